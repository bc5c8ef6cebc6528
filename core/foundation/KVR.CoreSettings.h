// The server.ini settings of the core utilities, applied once at server start
// before any session exists: the scrambler's alphabets and keys, the ZIP
// inflation caps and the record ids' start part.
#pragma once

#include <optional>
#include <string>

namespace kvr {

struct TKVRCoreSettings {
  std::optional<int> IdStartPart;  // empty: taken from the start moment
};

// Reads and applies the scrambler settings and the ZIP caps of server.ini and
// answers what the id generator needs. A missing server.ini keeps every
// built-in default. An invalid value: an exception naming the key, and
// nothing applied.
TKVRCoreSettings ApplyCoreSettings(const std::string& serverIniFileName);

}  // namespace kvr
