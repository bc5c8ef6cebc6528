/*
 * Loads the connection settings from an ini file and gives cell values their text form and
 * equality. LoadINIFileParams decodes the file to UTF-8, parses it and fills the properties,
 * unscrambling the password when no plain one is given. TKVRValue carries a kind that says which
 * of its members holds the value; AsString and the comparison both choose by it, and the
 * comparison falls back on AsString when the kinds differ.
 */
#include "core/data/KVR.DBTypes.h"

#include <cctype>
#include <charconv>

#include "core/foundation/KVR.AnsiText.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/foundation/KVR.Scrambler.h"
#include "core/foundation/KVR.TextEncoding.h"

namespace kvr {

namespace {

// db.ini is plain text: a byte-order mark selects UTF-8 or UTF-16, otherwise
// the system's single-byte code page.
std::string ReadPlainTextFile(const std::string& fileName, bool& exists) {
  std::string bytes;
  exists = ReadFileBytes(fileName, bytes);
  if (!exists) return {};
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return SanitizeUtf8(bytes.substr(3));
  bool le = bytes.compare(0, 2, "\xFF\xFE") == 0, be = bytes.compare(0, 2, "\xFE\xFF") == 0;
  if (!le && !be) return AnsiToUtf8(bytes);
  std::string out;
  // Starts behind the two mark bytes and reads two bytes a turn; an odd last byte is ignored.
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    unsigned cu =
        le ? (static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8)
           : (static_cast<unsigned char>(bytes[i]) << 8 | static_cast<unsigned char>(bytes[i + 1]));
    unsigned cp = cu;
    if (cu >= 0xD800 && cu < 0xDC00 && i + 3 < bytes.size()) {
      unsigned lo = le ? (static_cast<unsigned char>(bytes[i + 2]) |
                          static_cast<unsigned char>(bytes[i + 3]) << 8)
                       : (static_cast<unsigned char>(bytes[i + 2]) << 8 |
                          static_cast<unsigned char>(bytes[i + 3]));
      if (lo >= 0xDC00 && lo < 0xE000) {
        // Joins a surrogate pair into one code point: D83D and DE00 give 10000 + F400 + 200 =
        // 1F600, all in hex. The extra step then skips the second half.
        cp = 0x10000 + ((cu - 0xD800) << 10) + (lo - 0xDC00);
        i += 2;
      }
    }
    // A half without its partner is no character, so the replacement character takes its place and
    // the output stays valid UTF-8.
    if (cp >= 0xD800 && cp < 0xE000) cp = 0xFFFD;
    AppendUtf8(out, cp);
  }
  return out;
}

std::string Upper(std::string s) {
  // The cast matters: toupper is undefined for the negative values a plain char can have.
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string UnscrambleDBPassword(const std::string& scrambled) {
  return UnscrambleText(scrambled, ScramblerSettings().DatabasePasswordKey);
}

}  // namespace

// Leaves ODBCDriver and ODBCAttributes as they were, and stores APasswordEncrypt without
// unscrambling it into Password.
void TKVRDBConnectionProperties::Create(TKVRDBProviderName AProviderName,
                                        const std::string& AServer, int APort,
                                        const std::string& AUserName, const std::string& APassword,
                                        const std::string& APasswordEncrypt,
                                        const std::string& ADatabase,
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

// A file that can't be read changes nothing. Once it is read, a missing Server, User or Password
// entry empties its field, while a missing or unusable Provider or Port keeps the earlier value.
// Database is not read here, so the caller sets it.
void TKVRDBConnectionProperties::LoadINIFileParams(const std::string& AFile) {
  bool exists = false;
  std::string text = ReadPlainTextFile(AFile, exists);
  if (!exists) return;
  TKVRMemIni ini;
  ini.LoadText(text);
  const std::string provider = Upper(ini.ReadString("DatabaseConnection", "Provider", ""));
  if (provider == "MYSQL")
    ProviderName = TKVRDBProviderName::KVRMySQL;
  else if (provider == "MSSQL")
    ProviderName = TKVRDBProviderName::KVRSQLServer;
  else if (provider == "ORACLE")
    ProviderName = TKVRDBProviderName::KVROracle;
  else if (provider == "SQLLITE")
    ProviderName = TKVRDBProviderName::KVRSQLite;
  Server = ini.ReadString("DatabaseConnection", "Server", "");
  UserName = ini.ReadString("DatabaseConnection", "User", "");
  Password = ini.ReadString("DatabaseConnection", "Password", "");
  // A plain password wins; the scrambled one is then not even read, and PasswordEncrypt keeps what
  // it held.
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
    // The whole text must be a number: "3306x" stops after 4 of 5 characters and is refused, as is
    // "-1". After an exception used is 0, which can't equal the size of a text that isn't empty.
    if (used == port.size() && v >= 0) Port = v;
  }
  GlobalDatabase = ini.ReadString("GlobalDatabase", "Database", "");
  MonitorActive = Upper(ini.ReadString("DatabaseConnection", "Monitor", "off")) == "ON";
  ODBCDriver = ini.ReadString("DatabaseConnection", "ODBCDriver", "");
  ODBCAttributes = ini.ReadString("DatabaseConnection", "ODBCAttributes", "");
}

// ---- values --------------------------------------------------------------

std::string TKVRValue::AsString() const {
  switch (kind) {
    case Kind::Null:
      // Null and an empty text look alike in this form; IsNull tells them apart.
      return {};
    case Kind::Integer:
      return std::to_string(i);
    case Kind::Float: {
      char buf[64];
      // Writes the shortest digits that read back as the same double, whatever the locale: 0.1
      // gives "0.1" and 2.0 gives "2".
      auto r = std::to_chars(buf, buf + sizeof buf, f);
      return std::string(buf, r.ptr);
    }
    case Kind::Text:
      return s;
  }
  return {};
}

bool TKVRValue::operator==(const TKVRValue& o) const {
  // Values of different kinds are equal when their texts are: the integer 2 matches the text "2"
  // but not "2.0". A null never equals a value of another kind, not even an empty text.
  if (kind != o.kind) return !IsNull() && !o.IsNull() && AsString() == o.AsString();
  switch (kind) {
    case Kind::Null:
      // Two nulls are equal here, unlike in SQL.
      return true;
    case Kind::Integer:
      return i == o.i;
    case Kind::Float:
      return f == o.f;
    case Kind::Text:
      return s == o.s;
  }
  return false;
}

}  // namespace kvr
