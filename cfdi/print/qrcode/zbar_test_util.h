// Test helper: decodes a picture with zbarimg and returns the payload bytes.
#pragma once

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

// Writes the picture (BMP or PGM bytes) to a temporary file and returns what
// `zbarimg --raw -Sbinary` prints: the payload bytes exactly, without a
// trailing newline; empty when nothing was decoded.
inline std::string ZbarDecode(const std::string& picture, const char* suffix = ".bmp") {
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/kvr-qr-XXXXXX" + suffix;
  const int fd = mkstemps(path.data(), static_cast<int>(std::char_traits<char>::length(suffix)));
  if (fd < 0) return "<mkstemps failed>";
  close(fd);
  std::ofstream(path, std::ios::binary) << picture;
  const std::string cmd = "zbarimg --raw -q -Sbinary '" + path + "' 2>/dev/null";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    pclose(p);
  }
  std::remove(path.c_str());
  return out;
}

// The bytes byte mode writes for a UTF-8 text whose characters are all below
// U+0100 (ISO 8859-1).
inline std::string Latin1Bytes(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      out.push_back(static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F)));
    } else {
      out.push_back('?');
    }
  }
  return out;
}
