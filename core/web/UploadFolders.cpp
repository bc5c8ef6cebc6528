/*
 * Makes a private folder for each upload and later clears such folders, and raw upload bodies, out
 * of the same base. The two functions share no state: the sweep knows an entry by its name prefix
 * alone, so a new name must keep the prefix in front.
 */
#include "core/web/UploadFolders.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace kvr::web {

namespace fs = std::filesystem;

std::string NewUploadFolder(const std::string& base, const std::string& tag) {
  std::string dir = base.empty() ? std::string("/tmp/") : base;
  if (dir.back() != '/') dir += '/';
  std::error_code ec;
  fs::create_directories(dir, ec);
  // Only ASCII letters and digits pass, so the tag "a/../b" becomes "ab" and adds no path level.
  std::string safe;
  for (char c : tag)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) safe += c;
  // mkdtemp replaces the six X in place and needs them last, so the separator is added only
  // afterwards.
  std::string name = dir + kUploadFolderPrefix + safe + (safe.empty() ? "" : "-") + "XXXXXX";
  if (mkdtemp(name.data()) == nullptr) return {};  // mkdtemp makes it mode 700
  return name + "/";
}

int SweepUploadLeftovers(const std::string& base) {
  if (base.empty()) return 0;
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const bool folder = name.rfind(kUploadFolderPrefix, 0) == 0,
               body = name.rfind(kUploadBodyPrefix, 0) == 0;
    if (!folder && !body) continue;
    struct stat st {};
    // Only what this user made: a shared temporary folder holds others' files too.
    if (::lstat(it->path().c_str(), &st) != 0 || st.st_uid != ::geteuid()) continue;
    if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) continue;
    std::error_code gone;
    fs::remove_all(it->path(), gone);
    if (!gone) ++removed;
  }
  return removed;
}

}  // namespace kvr::web
