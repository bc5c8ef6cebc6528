// The JSON value helpers for callers that already hold a parsed document.
// Kept apart from KVR.Rest.h so that only these callers see nlohmann.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "core/foundation/KVR.TextEncoding.h"  // KVRJSONDump

// AValue == nullptr stands for an absent value (gives ADefault).
std::string JSONValueOrDefault(const nlohmann::json* AValue, const std::string& APath,
                               const std::string& ADefault);
std::string JSONValueAsText(const nlohmann::json& AValue);
