#include "cfdi/forms/KVRAddendaInfo.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "core/foundation/KVR.IniTexts.h"

namespace kvr {

namespace {

// One lock per file, for as long as the server runs (a company's file is
// one path; the table stays as small as the companies saved).
std::mutex& FileLock(const std::string& path) {
  static std::mutex tableLock;
  static std::map<std::string, std::unique_ptr<std::mutex>> locks;
  std::lock_guard<std::mutex> g(tableLock);
  auto& m = locks[std::filesystem::path(path).lexically_normal().string()];
  if (!m) m = std::make_unique<std::mutex>();
  return *m;
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string ReadAddendaInfo(const std::string& path) { return ReadUtf8TextFile(path); }

bool WriteAddendaInfo(const std::string& path, const std::string& section,
                      const std::vector<std::pair<std::string, std::string>>& values) {
  for (const auto& [key, value] : values)
    if (key.find_first_of("\r\n") != std::string::npos ||
        value.find_first_of("\r\n") != std::string::npos)
      throw std::invalid_argument("AddendaInfo: a line break in " + key);
  std::lock_guard<std::mutex> turn(FileLock(path));
  TKVRMemIni ini;
  ini.LoadText(ReadUtf8TextFile(path));
  for (const auto& [key, value] : values) ini.WriteString(section, key, value);
  const std::string text = ini.GetText();
  // Beside the file, so that the rename stays on its file system.
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
  ::close(fd);
  if (!written || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace kvr
