#pragma once
// The one home of the text encodings the system writes: JSON through
// nlohmann-json (more to come here as the other copies move in).
#include <nlohmann/json_fwd.hpp>
#include <string>

// A JSON document as text; invalid UTF-8 bytes in its strings are replaced
// (U+FFFD) rather than refused.
std::string KVRJSONDump(const nlohmann::json& AValue);
std::string KVRJSONDump(const nlohmann::ordered_json& AValue);
