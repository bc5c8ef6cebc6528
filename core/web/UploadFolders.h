// The server's temporary files of uploads, under the temporary folder: the
// raw bodies the HTTP front reads uploads into ("kvr-body-*") and the private
// folders a form gives one upload ("kvr-upload-*", mode 700). Both go when
// their request or their form is done; whatever a stopped server left of
// them goes at its next start.
#pragma once

#include <string>

namespace kvr::web {

inline constexpr const char* kUploadFolderPrefix = "kvr-upload-";
inline constexpr const char* kUploadBodyPrefix = "kvr-body-";

// A new folder of its own under `base` (mode 700, a name no other session or
// server process can have), with the trailing separator; empty when it
// cannot be made. `tag` (letters and digits) goes into the name.
std::string NewUploadFolder(const std::string& base, const std::string& tag = {});

// Removes what earlier runs left under `base`: the upload folders and raw
// bodies of this user; answers how many entries went.
int SweepUploadLeftovers(const std::string& base);

}  // namespace kvr::web
