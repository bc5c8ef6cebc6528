/*
 * Runs macro-dialect SQL for a session and answers the outcome as a status text. A statement
 * passes from OpenDataset or ExecuteQuery to the matching Params method, which connects if needed,
 * has ExpandSQLMacros rewrite it for the provider and runs it on the shared FConnection. Values
 * are encoded by SQLQuoteValue beforehand and decoded near the end of that rewrite, so the two
 * must change together. The connection settings have to be filled, by LoadINIFileParams or Create,
 * before the first statement, because that statement may open the connection.
 */
#include "core/KVR.Database0.h"

#include <cctype>
#include <fstream>

#include "core/KVR.AnsiText.h"
#include "core/KVR.DBDriver.h"
#include "core/KVR.Dataset.h"
#include "core/KVR.IniTexts.h"
#include "core/KVR.Scrambler.h"

namespace kvr {

namespace {

constexpr char kProtect = '\x1A';  // never typed into SQL; starts a protected character

// Goes through the text once, left to right, and never rescans what it inserted, so "to" may
// contain "from" without looping. Without a match s is left untouched.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  std::string out;
  std::size_t pos = 0, hit;
  bool any = false;
  while ((hit = s.find(from, pos)) != std::string::npos) {
    if (!any) { out.reserve(s.size()); any = true; }
    out.append(s, pos, hit - pos);
    out += to;
    pos = hit + from.size();
  }
  if (!any) return;
  out.append(s, pos, std::string::npos);
  s = std::move(out);
}

// Drops only the pair; a lone \r or \n stays in the text.
std::string RemoveCRLF(std::string s) {
  ReplaceAll(s, "\r\n", "");
  return s;
}

// Cuts control characters as well as blanks. The unsigned cast keeps UTF-8 bytes from 0x80 up from
// counting as negative and being cut; an all-blank text gives "".
std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// Ids from tokens and rows go into quoted literals; they must be plain.
bool IsSafeIdValue(const std::string& v) {
  if (v.size() > 64) return false;
  for (unsigned char c : v)
    if (!(std::isalnum(c) || c == '_' || c == '-')) return false;
  // An empty value passes too, so a session whose ids are not filled yet can still run statements.
  return true;
}

// These values replace their macros unquoted, so each must be plain before expansion starts. Empty
// database names pass. UserLanguage is left out because no macro inserts it.
void CheckParams(const TKVRUserSesionParams& p) {
  auto db = [](const std::string& what, const std::string& v) {
    if (!v.empty() && !IsSafeSQLIdentifier(v))
      throw EKVRDBError("EKVRDatabaseName", "invalid " + what + " name \"" + v + "\"");
  };
  db("database", p.EntityDatabase);
  db("global database", p.GlobalDatabase);
  auto id = [](const std::string& what, const std::string& v) {
    if (!IsSafeIdValue(v)) throw EKVRDBError("EKVRDatabaseName", "invalid " + what + " \"" + v + "\"");
  };
  id("company id", p.CompanyId);
  id("user id", p.UserId);
  id("entity id", p.EntityId);
  id("business unit id", p.BusinessUnitId);
}

// Reverses the pairs written by SQLQuoteValue, apart from the doubled single quotes, which SQL
// itself needs. It must run after the macro and bracket replacements, or a value's own '*' or '['
// would be rewritten as dialect text. A marker at the very end or before an unknown letter is kept
// as it is.
std::string ProtectedDecode(const std::string& s, TKVRDBProviderName provider) {
  if (s.find(kProtect) == std::string::npos) return s;
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != kProtect || i + 1 >= s.size()) { out += s[i]; continue; }
    switch (s[++i]) {
      case 'a': out += '*'; break;
      case 'b': out += '['; break;
      case 'c': out += ']'; break;
      // MySQL by default reads a backslash in a literal as an escape, so one in the value must
      // arrive as two.
      case 'd': out += provider == TKVRDBProviderName::KVRMySQL ? "\\\\" : "\\"; break;
      case 'e': out += kProtect; break;
      default: out += kProtect; out += s[i]; break;
    }
  }
  return out;
}

std::string UnscrambleDBPassword(const std::string& scrambled) {
  return UnscrambleText(scrambled, ScramblerSettings().DatabasePasswordKey);
}

// db.ini is plain text: a byte-order mark selects UTF-8 or UTF-16, otherwise
// the system's single-byte code page.
std::string ReadPlainTextFile(const std::string& fileName, bool& exists) {
  std::string bytes;
  exists = ReadFileBytes(fileName, bytes);
  // Lets the caller tell a missing file from an empty one.
  if (!exists) return {};
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return SanitizeUtf8(bytes.substr(3));
  bool le = bytes.compare(0, 2, "\xFF\xFE") == 0, be = bytes.compare(0, 2, "\xFE\xFF") == 0;
  if (!le && !be) return AnsiToUtf8(bytes);
  std::string out;
  // Starts behind the two-byte mark; an odd last byte is ignored.
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    unsigned cu = le ? (static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8)
                     : (static_cast<unsigned char>(bytes[i]) << 8 | static_cast<unsigned char>(bytes[i + 1]));
    unsigned cp = cu;
    // Characters above U+FFFF come as two units. For D83D DE00 the sum is 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600.
    if (cu >= 0xD800 && cu < 0xDC00 && i + 3 < bytes.size()) {
      unsigned lo = le ? (static_cast<unsigned char>(bytes[i + 2]) | static_cast<unsigned char>(bytes[i + 3]) << 8)
                       : (static_cast<unsigned char>(bytes[i + 2]) << 8 | static_cast<unsigned char>(bytes[i + 3]));
      if (lo >= 0xDC00 && lo < 0xE000) {
        cp = 0x10000 + ((cu - 0xD800) << 10) + (lo - 0xDC00);
        // Together with the loop's own step this passes both units of the pair.
        i += 2;
      }
    }
    // A surrogate still here had no partner and has no valid UTF-8 form, so the replacement
    // character stands in for it.
    if (cp >= 0xD800 && cp < 0xE000) cp = 0xFFFD;
    // Writes one to four UTF-8 bytes by size of the code point: 0xE9 takes the two-byte branch and
    // becomes C3 A9.
    if (cp < 0x80) out += static_cast<char>(cp);
    else if (cp < 0x800) { out += static_cast<char>(0xC0 | cp >> 6); out += static_cast<char>(0x80 | (cp & 0x3F)); }
    else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | cp >> 12);
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | cp >> 18);
      out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

std::string Upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// A missing file leaves all settings as they were. With a file, an absent text key such as Server
// or User resets its field to "", while an absent or unknown Provider and an absent or malformed
// Port keep the earlier value. Database is not read here.
void TKVRDBConnectionProperties::LoadINIFileParams(const std::string& AFile) {
  bool exists = false;
  std::string text = ReadPlainTextFile(AFile, exists);
  if (!exists) return;
  TKVRMemIni ini;
  ini.LoadText(text);
  const std::string provider = Upper(ini.ReadString("DatabaseConnection", "Provider", ""));
  if (provider == "MYSQL") ProviderName = TKVRDBProviderName::KVRMySQL;
  else if (provider == "MSSQL") ProviderName = TKVRDBProviderName::KVRSQLServer;
  else if (provider == "ORACLE") ProviderName = TKVRDBProviderName::KVROracle;
  else if (provider == "SQLLITE") ProviderName = TKVRDBProviderName::KVRSQLite;
  Server = ini.ReadString("DatabaseConnection", "Server", "");
  UserName = ini.ReadString("DatabaseConnection", "User", "");
  Password = ini.ReadString("DatabaseConnection", "Password", "");
  // A plain password wins; the scrambled one is read only when there is none.
  if (Password.empty()) {
    PasswordEncrypt = ini.ReadString("DatabaseConnection", "PasswordEncrypt", "");
    if (!PasswordEncrypt.empty()) Password = UnscrambleDBPassword(PasswordEncrypt);
  }
  const std::string port = ini.ReadString("DatabaseConnection", "Port", "");
  if (!port.empty()) {
    int v = 0;
    std::size_t used = 0;
    try {
      v = std::stoi(port, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    // The whole text has to be a number: "3306x" stops after 4 of 5 characters and is ignored.
    // After an exception used is 0, which can't match a non-empty text.
    if (used == port.size() && v >= 0) Port = v;
  }
  GlobalDatabase = ini.ReadString("GlobalDatabase", "Database", "");
  MonitorActive = Upper(ini.ReadString("DatabaseConnection", "Monitor", "off")) == "ON";
  ODBCDriver = ini.ReadString("DatabaseConnection", "ODBCDriver", "");
}

// Replaces each character that expansion would act on by kProtect and a letter, so a*b travels as
// a, kProtect, 'a', b and can't complete a macro name. kProtect itself is encoded too, or a value
// holding it would decode wrongly. The caller writes the surrounding quotes; a new letter here
// needs its case in ProtectedDecode.
std::string SQLQuoteValue(const std::string& value) {
  std::string out;
  out.reserve(value.size() + 8);
  for (char c : value) {
    switch (c) {
      case '*': out += kProtect; out += 'a'; break;
      case '[': out += kProtect; out += 'b'; break;
      case ']': out += kProtect; out += 'c'; break;
      case '\\': out += kProtect; out += 'd'; break;
      case kProtect: out += kProtect; out += 'e'; break;
      case '\'': out += "''"; break;
      default: out += c;
    }
  }
  return out;
}

std::string StatusTextForPage(const std::string& status) {
  // StatusError puts the statement last, behind this marker, so the cut drops it. A status without
  // the marker is kept whole.
  std::string cut = status.substr(0, status.find(" SQL:"));
  std::string out;
  out.reserve(cut.size());
  for (char c : cut) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// Stores both password forms as given; ConnectUniConnection chooses between them. ODBCDriver is
// not a parameter and keeps its value.
void TKVRDBConnectionProperties::Create(TKVRDBProviderName AProviderName, const std::string& AServer, int APort,
                                        const std::string& AUserName, const std::string& APassword,
                                        const std::string& APasswordEncrypt, const std::string& ADatabase,
                                        const std::string& AGlobalDatabase, bool AMonitorActive) {
  ProviderName = AProviderName;
  Server = AServer;
  Port = APort;
  UserName = AUserName;
  Password = APassword;
  PasswordEncrypt = APasswordEncrypt;
  Database = ADatabase;
  GlobalDatabase = AGlobalDatabase;
  MonitorActive = AMonitorActive;
}

// The connection object exists from the start but is not opened here; DBConnect does that,
// directly or on the first statement.
TKVRDatabase0::TKVRDatabase0() : FConnection(std::make_unique<TKVRDBConnection>()) {}
// Defined here because the header only forward-declares TKVRDBConnection, and unique_ptr needs the
// full type to delete it.
TKVRDatabase0::~TKVRDatabase0() = default;

std::string TKVRDatabase0::SQLPreFix(const std::string& vString) {
  std::string s = vString;
  ReplaceAll(s, "[", "*OpenBracket*");
  ReplaceAll(s, "]", "*CloseBracket*");
  ReplaceAll(s, "\\", "*BackSlash*");
  ReplaceAll(s, "/*", "*OpenComment*");
  ReplaceAll(s, "*/", "*CloseComment*");
  return s;
}

// The order of the steps matters: session macros first, then row limits and identifier quotes per
// provider, then the value markers, and the protected characters after those. Moving a decoding
// step up would expose value text to the replacements that follow it.
std::string TKVRDatabase0::ExpandSQLMacros(const std::string& SQL, const std::string& Filter,
                                           const std::string& CurrentId, TKVRDBProviderName ProviderName,
                                           const TKVRUserSesionParams& Params) const {
  CheckParams(Params);
  std::string s = SQL;
  // An empty filter becomes a true condition so that "WHERE *filter*" stays valid. It goes in
  // first, so macros inside the filter are expanded by the lines below.
  ReplaceAll(s, "*filter*", Filter.empty() ? std::string("1=1") : Filter);
  // Encoded but not enclosed in quotes: the statement writes '*currentid*' itself, and O'Neil then
  // gives 'O''Neil'.
  ReplaceAll(s, "*currentid*", SQLQuoteValue(CurrentId));
  ReplaceAll(s, "*company*", Params.CompanyId);
  ReplaceAll(s, "*user*", Params.UserId);
  ReplaceAll(s, "*userid*", Params.UserId);
  ReplaceAll(s, "*businessunit*", Params.BusinessUnitId);
  ReplaceAll(s, "*entityid*", Params.EntityId);
  ReplaceAll(s, "*database*", Params.EntityDatabase);
  ReplaceAll(s, "*globaldatabase*", Params.GlobalDatabase);
  const std::string limit = std::to_string(QueryLimitRows);
  // A statement may carry both limit macros, and each provider fills the one it can use and blanks
  // the other. With 500 rows, "SELECT *limitmssql* [Id] FROM [t] *limit*" ends in LIMIT 500 on
  // MySQL and starts with SELECT TOP 500 on SQL Server.
  switch (ProviderName) {
    case TKVRDBProviderName::KVRMySQL:
      ReplaceAll(s, "*limit*", "LIMIT " + limit);
      ReplaceAll(s, "*limitmssql*", "");
      ReplaceAll(s, "[", "`");
      ReplaceAll(s, "]", "`");
      break;
    case TKVRDBProviderName::KVRSQLServer:
      ReplaceAll(s, "*limitmssql*", "TOP " + limit);
      ReplaceAll(s, "*limit*", "");
      ReplaceAll(s, "`", "");
      break;
    case TKVRDBProviderName::KVROracle:
      // Either macro asks for a limit, which is applied by wrapping the whole statement. The test
      // must come before the macros are blanked, since they are its only sign.
      if (s.find("*limit*") != std::string::npos || s.find("*limitmssql*") != std::string::npos)
        s = "SELECT * FROM (" + s + ") WHERE ROWNUM<=" + limit;
      ReplaceAll(s, "*limitmssql*", "");
      ReplaceAll(s, "*limit*", "");
      ReplaceAll(s, "[", "\"");
      ReplaceAll(s, "]", "\"");
      break;
    case TKVRDBProviderName::KVRSQLite:
      ReplaceAll(s, "*limit*", "LIMIT " + limit);
      ReplaceAll(s, "*limitmssql*", "");
      ReplaceAll(s, "[", "\"");
      ReplaceAll(s, "]", "\"");
      break;
  }
  // Only now, after the bracket rewrite, may the markers turn into real brackets; earlier, a
  // value's "[" would become an identifier quote.
  ReplaceAll(s, "*OpenComment*", "/*");
  ReplaceAll(s, "*CloseComment*", "*/");
  ReplaceAll(s, "*OpenBracket*", "[");
  ReplaceAll(s, "*CloseBracket*", "]");
  ReplaceAll(s, "*BackSlash*", ProviderName == TKVRDBProviderName::KVRMySQL ? "\\\\" : "\\");
  s = ProtectedDecode(s, ProviderName);
  ReplaceAll(s, "\r\n", " ");
  return s;
}

// Unscrambles into a local copy, so Properties stays unchanged, and only when no plain password is
// given.
bool TKVRDatabase0::ConnectUniConnection(TKVRDBConnection& Connection, const TKVRDBConnectionProperties& Properties) {
  std::string password = Properties.Password;
  if (password.empty() && !Properties.PasswordEncrypt.empty()) password = UnscrambleDBPassword(Properties.PasswordEncrypt);
  Connection.Connect(Properties, password);
  return Connection.Connected();
}

bool TKVRDatabase0::DBConnect() {
  FConnection->SetMonitor(DBConnectionProperties.MonitorActive,
                          MonitorFileName.empty() ? std::string("sqlmonitor.log") : MonitorFileName);
  // Replaces any global database name set earlier on the session, so a different one has to be
  // assigned after connecting.
  DatabaseParams.GlobalDatabase = DBConnectionProperties.GlobalDatabase;
  const bool ok = ConnectUniConnection(*FConnection, DBConnectionProperties);
  // Every session runs with the server's permissive mode, also after a
  // reconnect; strict mode would refuse the rows the forms write.
  if (ok && FConnection->ProviderName() == TKVRDBProviderName::KVRMySQL) FConnection->Execute("SET sql_mode = ''", {});
  return ok;
}

// StatusTextForPage relies on the " SQL:" part standing last. Secrets are masked over the finished
// text, so the statement is covered as well as the message.
std::string TKVRDatabase0::StatusError(const TDataSet& ds, const std::string& cls, const std::string& msg,
                                       const std::string& sql) const {
  return FConnection->MaskSecrets(RemoveCRLF("Error:  " + ds.Name + " " + cls + "," + msg + " SQL:" + sql));
}

std::string TKVRDatabase0::OpenDataset(TDataSet* Dataset, const std::string& SQL, const std::string& Filter,
                                       const std::string& CurrentId, const std::string& Reference) {
  // In-memory tables need no connection. A null Dataset is passed on and answered with "Error:"
  // there.
  if (Dataset && !FConnection->Connected() && !dynamic_cast<TKVRMemTable*>(Dataset)) DBConnect();
  return OpenDatasetParams(Dataset, SQL, Filter, CurrentId, Reference, DatabaseParams);
}

// Failures while closing or opening the query come back as a status; a failed connect or a
// parameter refused by ExpandSQLMacros still raises, since both happen outside the try.
std::string TKVRDatabase0::OpenDatasetParams(TDataSet* Dataset, const std::string& SQL, const std::string& Filter,
                                             const std::string& CurrentId, const std::string& Reference,
                                             const TKVRUserSesionParams& ADatabaseParams) {
  if (!Dataset) return "Error:";
  if (!FConnection) return "Error: KVRDBConnection not defined";
  if (auto* mem = dynamic_cast<TKVRMemTable*>(Dataset)) {
    // In-memory tables only take the filter; no SQL is involved.
    mem->SetFilter(Filter);
    mem->SetFiltered(!Filter.empty());
    if (!mem->Active()) mem->Open();
    return "OK";
  }
  if (!FConnection->Connected()) DBConnect();
  auto* query = dynamic_cast<TKVRQuery*>(Dataset);
  // Other dataset kinds open themselves: SQL, Filter and the parameters are ignored, and their
  // exceptions reach the caller.
  if (!query) {
    Dataset->Open();
    return "OK";
  }
  query->Connection = FConnection.get();
  std::string text = Trim(SQL);
  // Blank SQL means the dataset's own statement is used.
  if (text.empty()) text = Trim(query->SQL);
  const std::string expanded = ExpandSQLMacros(text, Filter, CurrentId, FConnection->ProviderName(), ADatabaseParams);
  if (expanded.empty()) return "Error:";
  const std::string sent = "/*" + Reference + "*/" + expanded;
  query->SetSQLSent(sent);
  try {
    // An active query has to be closed first, or it would not run the new statement.
    if (query->Active()) query->Close();
    query->Open();
  } catch (const EKVRDBError& e) {
    return StatusError(*Dataset, e.ClassName, e.what(), sent);
  } catch (const std::exception& e) {
    return StatusError(*Dataset, "Exception", e.what(), sent);
  }
  return "OK";
}

std::string TKVRDatabase0::ExecuteQuery(TDataSet* Dataset, const std::string& SQL) {
  if (Dataset && !FConnection->Connected()) DBConnect();
  return ExecuteQueryParams(Dataset, SQL, DatabaseParams);
}

std::string TKVRDatabase0::ExecuteQueryParams(TDataSet* Dataset, const std::string& SQL,
                                              const TKVRUserSesionParams& ADatabaseParams) {
  if (!Dataset) return "Error:";
  if (!FConnection) return "Error: KVRDBConnection not defined";
  if (!FConnection->Connected()) DBConnect();
  auto* query = dynamic_cast<TKVRQuery*>(Dataset);
  // A wrong dataset kind raises here, unlike OpenDatasetParams, which opens it.
  if (!query) throw EKVRDBError("EKVRDatasetError", "ExecuteQuery needs a query dataset: " + Dataset->Name);
  std::string text = Trim(SQL);
  if (text.empty()) text = Trim(query->SQL);
  // There is no filter or current id on this path, so "*filter*" becomes 1=1 and matches every
  // row, and "*currentid*" becomes empty.
  const std::string expanded = ExpandSQLMacros(text, "", "", FConnection->ProviderName(), ADatabaseParams);
  query->Connection = FConnection.get();
  query->SetSQLSent(expanded);
  if (expanded.empty()) return "Error:";
  try {
    query->ExecSQL();
  } catch (const EKVRDBError& e) {
    return StatusError(*Dataset, e.ClassName, e.what(), expanded);
  } catch (const std::exception& e) {
    return StatusError(*Dataset, "Exception", e.what(), expanded);
  }
  return "OK";
}

// Claims that are absent leave their field as it was. Nothing is checked here; ExpandSQLMacros
// checks the names and ids each time they are used.
void TKVRDatabase0::AssignFromClaims(const std::map<std::string, std::string>& AUserIdentity) {
  auto take = [&](const char* claim, std::string& target) {
    auto it = AUserIdentity.find(claim);
    if (it != AUserIdentity.end()) target = it->second;
  };
  take("GlobalDatabase", DatabaseParams.GlobalDatabase);
  take("EntityDatabase", DatabaseParams.EntityDatabase);
  take("EntityId", DatabaseParams.EntityId);
  take("CompanyId", DatabaseParams.CompanyId);
  take("UserId", DatabaseParams.UserId);
  take("BusinessUnitId", DatabaseParams.BusinessUnitId);
  take("UserLanguage", DatabaseParams.UserLanguage);
}

// The result tells whether any field name matched, not whether a value was copied: it is true even
// if all matching targets were already filled. Existing target values win, and fields that can't
// be modified are skipped.
bool TKVRDatabase0::CopyIntoBlankFields(TDataSet& Source, TDataSet& Target) {
  bool matched = false;
  for (int i = 0; i < Source.FieldCount(); ++i) {
    TField& src = Source.Field(i);
    TField* dst = Target.FindField(src.FieldName);
    if (!dst) continue;
    matched = true;
    if (dst->AsString().empty() && dst->CanModify()) dst->SetValue(src.Value());
  }
  return matched;
}

}  // namespace kvr
