/*
 * Turns statements written in a macro dialect into the SQL of the connected provider, runs them on
 * datasets and reports the outcome as text. An open or execute connects on demand, picks the
 * statement, expands it through a small cache of recent expansions, hands the text and its bound
 * values to the query, and turns database errors into a masked status. Expansion depends on order:
 * the session's names and ids are checked before they are spliced in, macros come next, then the
 * provider's brackets and row limit, and last the protected characters of quoted values.
 * SQLQuoteValue and ProtectedDecode are the two halves of that protection and must keep the same
 * codes. The session parameters and the single connection are shared by the runs that take no
 * parameters of their own.
 */
#include "core/data/KVR.Database0.h"

#include <cctype>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <set>

#include "core/foundation/KVR.AnsiText.h"
#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/foundation/KVR.Scrambler.h"
#include "core/foundation/KVR.Unavailable.h"

namespace kvr {

namespace {

// A protected character is this byte plus a letter from a to e. The byte itself has a code too, so
// a value that contains it still decodes to what it was.
constexpr char kProtect = '\x1A';  // never typed into SQL; starts a protected character

// Scans once from left to right and never looks again at text it has put in, so the replacement
// may contain the searched text. Without a match the string is left untouched and nothing is
// allocated.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  // An empty search text would match at every position without moving forward, and the loop would
  // not end.
  if (from.empty()) return;
  std::string out;
  std::size_t pos = 0, hit;
  bool any = false;
  while ((hit = s.find(from, pos)) != std::string::npos) {
    if (!any) {
      out.reserve(s.size());
      any = true;
    }
    out.append(s, pos, hit - pos);
    out += to;
    pos = hit + from.size();
  }
  if (!any) return;
  out.append(s, pos, std::string::npos);
  s = std::move(out);
}

// Removes only the pair and puts nothing in its place; a lone line feed stays.
std::string RemoveCRLF(std::string s) {
  ReplaceAll(s, "\r\n", "");
  return s;
}

// Strips every byte up to the space, control characters included. The cast to unsigned keeps bytes
// from 0x80 up, as in UTF-8 text, from counting as negative and being cut off.
std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// Ids from tokens and rows go into quoted literals; they must be plain.
bool IsSafeIdValue(const std::string& v) {
  if (v.size() > 64) return false;
  // An empty value passes, so a session without, say, a business unit can still run statements.
  // The unsigned type matters because isalnum is undefined for negative values.
  for (unsigned char c : v)
    if (!(std::isalnum(c) || c == '_' || c == '-')) return false;
  return true;
}

// Checks what ExpandSQLMacros inserts without quoting. Blank names and ids are accepted; the user
// language is not checked because no macro inserts it.
void CheckParams(const TKVRUserSesionParams& p) {
  auto db = [](const std::string& what, const std::string& v) {
    if (!v.empty() && !IsSafeSQLIdentifier(v))
      throw EKVRDBError("EKVRDatabaseName", "invalid " + what + " name \"" + v + "\"");
  };
  db("database", p.EntityDatabase);
  db("global database", p.GlobalDatabase);
  auto id = [](const std::string& what, const std::string& v) {
    if (!IsSafeIdValue(v))
      throw EKVRDBError("EKVRDatabaseName", "invalid " + what + " \"" + v + "\"");
  };
  id("company id", p.CompanyId);
  id("user id", p.UserId);
  id("entity id", p.EntityId);
  id("business unit id", p.BusinessUnitId);
}

// Decodes in a single pass, so a decoded character is never taken for the start of another code.
// The codes must match those written by SQLQuoteValue.
std::string ProtectedDecode(const std::string& s, TKVRDBProviderName provider) {
  if (s.find(kProtect) == std::string::npos) return s;
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A protect byte at the very end has no letter after it and is copied as it stands.
    if (s[i] != kProtect || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    switch (s[++i]) {
      case 'a':
        out += '*';
        break;
      case 'b':
        out += '[';
        break;
      case 'c':
        out += ']';
        break;
      case 'd':
        // MySQL reads a backslash in a literal as an escape, so one backslash of the value has to
        // be sent as two.
        out += provider == TKVRDBProviderName::KVRMySQL ? "\\\\" : "\\";
        break;
      case 'e':
        out += kProtect;
        break;
      // An unknown letter is no code; both characters are kept, so nothing is lost.
      default:
        out += kProtect;
        out += s[i];
        break;
    }
  }
  return out;
}

// Gives back the plain characters for SQLPreFix's markers, so that SQLQuoteValue can then encode
// an id once. Every marker starts with an asterisk, hence the quick exit.
std::string UndoSQLPreFix(std::string s) {
  if (s.find('*') == std::string::npos) return s;
  ReplaceAll(s, "*OpenComment*", "/*");
  ReplaceAll(s, "*CloseComment*", "*/");
  ReplaceAll(s, "*OpenBracket*", "[");
  ReplaceAll(s, "*CloseBracket*", "]");
  ReplaceAll(s, "*BackSlash*", "\\");
  return s;
}

}  // namespace

// Returns the text without surrounding quotes, which the statement supplies. For example, O'Neil
// [x] becomes O''Neil, a space, the byte with b, x, and the byte with c; after expansion the
// brackets are back and the quote is still doubled.
std::string SQLQuoteValue(const std::string& value) {
  std::string out;
  out.reserve(value.size() + 8);
  for (char c : value) {
    switch (c) {
      case '*':
        out += kProtect;
        out += 'a';
        break;
      case '[':
        out += kProtect;
        out += 'b';
        break;
      case ']':
        out += kProtect;
        out += 'c';
        break;
      case '\\':
        out += kProtect;
        out += 'd';
        break;
      case kProtect:
        out += kProtect;
        out += 'e';
        break;
      case '\'':
        out += "''";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// "*limitN*" and "*limitmssqlN*" (N digits): a statement's own row limit in
// place of the session's. They become "*limit*" and "*limitmssql*"; the
// first N found is the limit.
std::string OwnLimit(std::string& s) {
  // For "*limit100*" the digits end at index 9, where the closing asterisk stands; they are cut
  // out, leaving "*limit*", and "100" is returned. An empty result means that the statement sets
  // no limit of its own.
  std::string found;
  // The longer macro is searched first, so its number wins when both carry one, wherever they
  // stand. The search for "*limit" also hits "*limitmssql*", but the m after it is no digit and
  // the hit is skipped.
  for (const char* macro : {"*limitmssql", "*limit"}) {
    const std::string m = macro;
    for (size_t p = s.find(m); p != std::string::npos; p = s.find(m, p + 1)) {
      size_t e = p + m.size();
      while (e < s.size() && s[e] >= '0' && s[e] <= '9') ++e;
      // Skips a hit without digits, without a closing asterisk, or with more than nine digits;
      // such text stays in the statement unchanged.
      if (e == p + m.size() || e >= s.size() || s[e] != '*' || e - p - m.size() > 9) continue;
      if (found.empty()) found = s.substr(p + m.size(), e - p - m.size());
      s.erase(p + m.size(), e - p - m.size());
    }
  }
  return found;
}

std::string TableNameCaseWarning(const std::string& server, const std::string& value) {
  if (Trim(value) != "0") return {};
  return "Warning: the MySQL server " + server +
         " compares table names by case (lower_case_table_names=0); tables spelled in two cases"
         " are not found: set lower_case_table_names=1";
}

// "OK", "Error: a" and "Error: b" in turn give "Error: a | Error: b". The comparison is exact, so
// "OK " with a space would be joined as a failure.
void JoinStatusText(std::string& joined, const std::string& status) {
  if (status == "OK") return;
  if (!joined.empty()) joined += " | ";
  joined += status;
}

std::string JoinedStatusResult(const std::string& joined) {
  return joined.empty() ? std::string("OK") : joined;
}

TKVRDatabase0::TKVRDatabase0() : FConnection(std::make_unique<TKVRDBConnection>()) {}
TKVRDatabase0::~TKVRDatabase0() = default;

// The markers hide these characters from the bracket rewrite: a[1] becomes
// a*OpenBracket*1*CloseBracket*, and ExpandSQLMacros restores the brackets once the provider's own
// quoting is done.
std::string TKVRDatabase0::SQLPreFix(const std::string& vString) {
  std::string s = vString;
  ReplaceAll(s, "[", "*OpenBracket*");
  ReplaceAll(s, "]", "*CloseBracket*");
  ReplaceAll(s, "\\", "*BackSlash*");
  ReplaceAll(s, "/*", "*OpenComment*");
  ReplaceAll(s, "*/", "*CloseComment*");
  return s;
}

std::string TKVRDatabase0::ExpandSQLMacros(const std::string& SQL, const std::string& Filter,
                                           const std::string& CurrentId,
                                           TKVRDBProviderName ProviderName,
                                           const TKVRUserSesionParams& Params) const {
  // Must come first: the names and ids below go into the text as they are, and this check is what
  // limits their characters.
  CheckParams(Params);
  std::string s = SQL;
  // An empty filter becomes a condition that is always true, so "WHERE *filter*" remains valid.
  // The filter goes in before the other macros, so macros inside it are expanded too.
  ReplaceAll(s, "*filter*", Filter.empty() ? std::string("1=1") : Filter);
  // Callers may hand the id already prepared with SQLPreFix; either way it is
  // quoted once, here.
  ReplaceAll(s, "*currentid*", SQLQuoteValue(UndoSQLPreFix(CurrentId)));
  ReplaceAll(s, "*company*", Params.CompanyId);
  ReplaceAll(s, "*user*", Params.UserId);
  ReplaceAll(s, "*userid*", Params.UserId);
  ReplaceAll(s, "*businessunit*", Params.BusinessUnitId);
  ReplaceAll(s, "*entityid*", Params.EntityId);
  ReplaceAll(s, "*database*", Params.EntityDatabase);
  ReplaceAll(s, "*globaldatabase*", Params.GlobalDatabase);
  // Has to run before the switch, which knows only the macros without a number.
  std::string limit = OwnLimit(s);
  if (limit.empty()) limit = std::to_string(QueryLimitRows);
  switch (ProviderName) {
    case TKVRDBProviderName::KVRMySQL:
      ReplaceAll(s, "*limit*", "LIMIT " + limit);
      ReplaceAll(s, "*limitmssql*", "");
      // Brackets are the dialect's identifier quotes; each provider gets its own kind here, while
      // brackets belonging to values are still hidden as markers or codes.
      ReplaceAll(s, "[", "`");
      ReplaceAll(s, "]", "`");
      break;
    case TKVRDBProviderName::KVRSQLServer:
      // SQL Server limits rows after SELECT, the others at the end or around the statement. A
      // statement can therefore carry both macros, and each provider fills one and drops the
      // other.
      ReplaceAll(s, "*limitmssql*", "TOP " + limit);
      ReplaceAll(s, "*limit*", "");
      ReplaceAll(s, "`", "");
      break;
    case TKVRDBProviderName::KVROracle:
      // Tests for the macros before they are removed below. The limit goes around the whole
      // statement because Oracle numbers rows before it sorts them; outside, it counts rows
      // already sorted. A limit of 100 gives SELECT * FROM (...) WHERE ROWNUM<=100.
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
  // Only now may markers turn back into characters; before the switch, a value's bracket would
  // have been rewritten as an identifier quote.
  ReplaceAll(s, "*OpenComment*", "/*");
  ReplaceAll(s, "*CloseComment*", "*/");
  ReplaceAll(s, "*OpenBracket*", "[");
  ReplaceAll(s, "*CloseBracket*", "]");
  ReplaceAll(s, "*BackSlash*", ProviderName == TKVRDBProviderName::KVRMySQL ? "\\\\" : "\\");
  // Comes after the last macro and marker replacement, so an asterisk from a quoted value cannot
  // complete one of them.
  s = ProtectedDecode(s, ProviderName);
  // A space rather than nothing, so that the words on either side of a line break stay apart.
  ReplaceAll(s, "\r\n", " ");
  return s;
}

// The key is everything the expansion depends on: texts, provider, row limit and the inserted
// parameters. A new macro that reads another parameter needs a field here as well, or a stale text
// would be returned.
std::string TKVRDatabase0::Expanded(const std::string& SQL, const std::string& Filter,
                                    const std::string& CurrentId,
                                    const TKVRUserSesionParams& Params) {
  const TKVRDBProviderName provider = FConnection->ProviderName();
  for (const auto& e : FExpansions)
    if (e.SQL == SQL && e.Filter == Filter && e.CurrentId == CurrentId && e.Provider == provider &&
        e.Limit == QueryLimitRows && e.Company == Params.CompanyId && e.User == Params.UserId &&
        e.BusinessUnit == Params.BusinessUnitId && e.Entity == Params.EntityId &&
        e.Database == Params.EntityDatabase && e.Global == Params.GlobalDatabase && !e.Result.empty())
      return e.Result;
  // Raises on an invalid name or id before any slot is touched, so a failed expansion is never
  // remembered.
  std::string result = ExpandSQLMacros(SQL, Filter, CurrentId, provider, Params);
  TExpansion& e = FExpansions[FNextExpansion];
  // The index runs from 0 to 31 and then starts again at 0, which overwrites the oldest entry.
  FNextExpansion = (FNextExpansion + 1) % std::size(FExpansions);
  e = {SQL,           Filter,        CurrentId, Params.CompanyId, Params.UserId,
       Params.BusinessUnitId, Params.EntityId, Params.EntityDatabase, Params.GlobalDatabase,
       provider,      QueryLimitRows, result};
  return result;
}

bool TKVRDatabase0::ConnectUniConnection(TKVRDBConnection& Connection,
                                         const TKVRDBConnectionProperties& Properties) {
  // A plain password takes precedence; the encrypted one is unscrambled only when the plain one is
  // empty.
  std::string password = Properties.Password;
  if (password.empty() && !Properties.PasswordEncrypt.empty())
    password = UnscrambleText(Properties.PasswordEncrypt, ScramblerSettings().DatabasePasswordKey);
  Connection.Connect(Properties, password);
  return Connection.Connected();
}

bool TKVRDatabase0::DBConnect() {
  FConnection->SetMonitor(
      DBConnectionProperties.MonitorActive,
      MonitorFileName.empty() ? ExecutableDirectory() + "sqlmonitor.log" : MonitorFileName);
  // Each connect sets the session's global database from the connection settings, replacing a
  // value set earlier by a claim or a setter.
  DatabaseParams.GlobalDatabase = DBConnectionProperties.GlobalDatabase;
  // Every connection of a session runs with the server's permissive mode,
  // also after a reconnect and whichever connection of the pool serves it;
  // strict mode would refuse the rows the forms write. A failure to set it
  // does not fail the connect; the monitor keeps the reason.
  if (DBConnectionProperties.ProviderName == TKVRDBProviderName::KVRMySQL)
    FConnection->SetSetupStatements({"SET sql_mode = ''"});
  else
    FConnection->SetSetupStatements({});
  const bool ok = ConnectUniConnection(*FConnection, DBConnectionProperties);
  if (ok && FConnection->ProviderName() == TKVRDBProviderName::KVRMySQL) WarnWhenTableNamesCompareByCase();
  return ok;
}

// Only informs: a failed query is traced and the connect still counts. An empty answer leaves the
// value blank, which gives no warning.
void TKVRDatabase0::WarnWhenTableNamesCompareByCase() {
  std::string value;
  try {
    TKVRDBResult r;
    FConnection->Query("SELECT @@lower_case_table_names", {}, r);
    if (!r.Rows.empty() && !r.Rows[0].empty()) value = r.Rows[0][0].AsString();
  } catch (const EKVRDBError& e) {
    FConnection->Trace(std::string("lower_case_table_names unknown: ") + e.what());
    return;
  }
  // The port is part of the key when it is set, so two servers on one host are each reported.
  const std::string server =
      DBConnectionProperties.Server +
      (DBConnectionProperties.Port ? PortSuffix(':', DBConnectionProperties.Port) : std::string());
  const std::string warning = TableNameCaseWarning(server, value);
  if (warning.empty()) return;
  FConnection->Trace(warning);
  // Once per server and process: every session connects.
  static std::mutex m;
  // Shared by all instances in the process, hence the lock. The trace above is written on every
  // connect; only the error stream is held to once.
  static std::set<std::string> warned;
  std::lock_guard<std::mutex> lock(m);
  if (warned.insert(server).second) std::cerr << warning << std::endl;
}

// Builds the failure text for a run. The statement is part of it, so the whole text goes through
// the connection's masking before it is returned.
std::string TKVRDatabase0::StatusError(const TDataSet& ds, const std::string& cls,
                                       const std::string& msg, const std::string& sql) const {
  return FConnection->MaskSecrets(
      RemoveCRLF("Error:  " + ds.Name + " " + cls + "," + msg + " SQL:" + sql));
}

std::string TKVRDatabase0::OpenDataset(TDataSet* Dataset, const std::string& SQL,
                                       const std::string& Filter, const std::string& CurrentId,
                                       const std::string& Reference, const TKVRSQLParams& Values) {
  // In-memory tables need no server, so they do not cause a connect. A null dataset is passed on
  // and answered there with "Error:".
  if (Dataset && !FConnection->Connected() && !dynamic_cast<TKVRMemTable*>(Dataset)) DBConnect();
  return OpenDatasetParams(Dataset, SQL, Filter, CurrentId, Reference, DatabaseParams, Values);
}

// Treats three kinds of dataset differently: in-memory tables are filtered, queries get the
// expanded statement, and others are simply opened. A connect or an expansion that raises does so
// outside the try block, so it reaches the caller as an exception and not as a status.
std::string TKVRDatabase0::OpenDatasetParams(TDataSet* Dataset, const std::string& SQL,
                                             const std::string& Filter,
                                             const std::string& CurrentId,
                                             const std::string& Reference,
                                             const TKVRUserSesionParams& ADatabaseParams,
                                             const TKVRSQLParams& Values) {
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
  if (!query) {
    Dataset->Open();
    return "OK";
  }
  // The connection first: a server without room refuses before the
  // dataset is touched, so that it keeps the rows it had.
  (void)FConnection->Driver();
  query->Connection = FConnection.get();
  query->Params = Values.Values();
  std::string text = Trim(SQL);
  // A blank statement means the one the query already holds.
  if (text.empty()) text = Trim(query->SQL);
  const std::string expanded = Expanded(text, Filter, CurrentId, ADatabaseParams);
  if (expanded.empty()) return "Error:";
  // The reference is added after expansion, so its text is not rewritten, and the same statement
  // opened under different references shares one remembered expansion.
  const std::string sent = "/*" + Reference + "*/" + expanded;
  query->SetSQLSent(sent);
  try {
    // An open query is closed first, so that the new statement and values are actually run.
    if (query->Active()) query->Close();
    query->Open();
  } catch (const EKVRDBError& e) {
    return StatusError(*Dataset, e.ClassName, e.what(), sent);
  } catch (const EKVRUnavailable&) {
    throw;  // not the statement's fault: the request is refused whole
  } catch (const std::exception& e) {
    return StatusError(*Dataset, "Exception", e.what(), sent);
  }
  return "OK";
}

std::string TKVRDatabase0::ExecuteQuery(TDataSet* Dataset, const std::string& SQL,
                                        const TKVRSQLParams& Values) {
  if (Dataset && !FConnection->Connected()) DBConnect();
  return ExecuteQueryParams(Dataset, SQL, DatabaseParams, Values);
}

// Works like OpenDatasetParams but sends no reference comment and has no filter or current id:
// "*filter*" becomes 1=1 and "*currentid*" becomes empty.
std::string TKVRDatabase0::ExecuteQueryParams(TDataSet* Dataset, const std::string& SQL,
                                              const TKVRUserSesionParams& ADatabaseParams,
                                              const TKVRSQLParams& Values) {
  if (!Dataset) return "Error:";
  if (!FConnection) return "Error: KVRDBConnection not defined";
  if (!FConnection->Connected()) DBConnect();
  auto* query = dynamic_cast<TKVRQuery*>(Dataset);
  // A dataset that is not a query cannot execute a statement; this raises instead of returning a
  // status.
  if (!query)
    throw EKVRDBError("EKVRDatasetError", "ExecuteQuery needs a query dataset: " + Dataset->Name);
  std::string text = Trim(SQL);
  if (text.empty()) text = Trim(query->SQL);
  const std::string expanded = Expanded(text, "", "", ADatabaseParams);
  query->Connection = FConnection.get();
  query->Params = Values.Values();
  query->SetSQLSent(expanded);
  if (expanded.empty()) return "Error:";
  try {
    query->ExecSQL();
  } catch (const EKVRDBError& e) {
    return StatusError(*Dataset, e.ClassName, e.what(), expanded);
  } catch (const EKVRUnavailable&) {
    throw;
  } catch (const std::exception& e) {
    return StatusError(*Dataset, "Exception", e.what(), expanded);
  }
  return "OK";
}

// A missing claim keeps the present value, while a claim that is present but empty clears it.
// Values are taken unchecked; CheckParams sees them when a statement is expanded.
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

// Fills gaps without overwriting: with a source of Name "A" and Qty 5, a target of Name "" and Qty
// 0 ends as "A" and 0. The result tells whether any field name matched, not whether a value was
// copied.
bool TKVRDatabase0::CopyIntoBlankFields(TDataSet& Source, TDataSet& Target) {
  bool matched = false;
  const int targetCount = Target.FieldCount();
  for (int i = 0; i < Source.FieldCount(); ++i) {
    TField& src = Source.Field(i);
    // Two reads of the same table list their columns in the same order: the
    // field at the same position is the one, found by name otherwise.
    TField* dst = nullptr;
    if (i < targetCount && Target.Field(i).FieldName == src.FieldName)
      dst = &Target.Field(i);
    else
      dst = Target.FindField(src.FieldName);
    if (!dst) continue;
    matched = true;
    // Blank: null or empty text (a number always has digits).
    const TKVRValue& now = dst->Value();
    const bool blank = now.IsNull() || (now.kind == TKVRValue::Kind::Text && now.s.empty());
    // A blank field that cannot be modified is passed over, though it still counts as matched.
    if (blank && dst->CanModify()) dst->SetValue(src.Value());
  }
  return matched;
}

}  // namespace kvr
