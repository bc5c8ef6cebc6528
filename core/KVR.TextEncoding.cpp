/*
 * Turns JSON values into compact text.
 */
#include "core/KVR.TextEncoding.h"

#include <nlohmann/json.hpp>

std::string KVRJSONDump(const nlohmann::json& AValue) {
  // An indent of -1 keeps everything on one line; false leaves non-ASCII characters unescaped.
  return AValue.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string KVRJSONDump(const nlohmann::ordered_json& AValue) {
  return AValue.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
