#include "core/foundation/KVR.Streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kvr {

std::string TKVRStream::ReadRest() {
  std::string out;
  const std::uint64_t size = Size();
  const std::uint64_t pos = Position();
  if (size > pos) out.reserve(static_cast<std::size_t>(size - pos));
  char buffer[65536];
  for (;;) {
    const std::size_t n = Read(buffer, sizeof buffer);
    if (n == 0) break;
    out.append(buffer, n);
  }
  return out;
}

std::size_t TKVRMemoryStream::Read(void* buffer, std::size_t count) {
  if (position_ >= data_.size()) return 0;
  const std::size_t n = std::min<std::uint64_t>(count, data_.size() - position_);
  std::memcpy(buffer, data_.data() + position_, n);
  position_ += n;
  return n;
}

void TKVRMemoryStream::Write(const void* buffer, std::size_t count) {
  if (count == 0) return;
  if (position_ > data_.size()) data_.resize(static_cast<std::size_t>(position_), '\0');
  const std::size_t pos = static_cast<std::size_t>(position_);
  if (pos + count > data_.size()) data_.resize(pos + count);
  std::memcpy(data_.data() + pos, buffer, count);
  position_ += count;
}

void TKVRMemoryStream::SetSize(std::uint64_t size) {
  data_.resize(static_cast<std::size_t>(size), '\0');
}

TKVRFileStream::TKVRFileStream(const std::string& fileName, Mode mode) : fileName_(fileName) {
  int flags = O_RDONLY;
  if (mode == Mode::Create) flags = O_RDWR | O_CREAT | O_TRUNC;
  if (mode == Mode::ReadWrite) flags = O_RDWR;
  fd_ = ::open(fileName.c_str(), flags | O_CLOEXEC, 0644);
  if (fd_ < 0)
    throw EKVRStreamError("No se puede abrir el archivo " + fileName + ": " + std::strerror(errno));
}

TKVRFileStream::~TKVRFileStream() { ::close(fd_); }

std::size_t TKVRFileStream::Read(void* buffer, std::size_t count) {
  for (;;) {
    const ssize_t n = ::pread(fd_, buffer, count, static_cast<off_t>(position_));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      throw EKVRStreamError("No se puede leer el archivo " + fileName_ + ": " +
                            std::strerror(errno));
    position_ += static_cast<std::uint64_t>(n);
    return static_cast<std::size_t>(n);
  }
}

void TKVRFileStream::Write(const void* buffer, std::size_t count) {
  const char* p = static_cast<const char*>(buffer);
  while (count > 0) {
    const ssize_t n = ::pwrite(fd_, p, count, static_cast<off_t>(position_));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      throw EKVRStreamError("No se puede escribir el archivo " + fileName_ + ": " +
                            std::strerror(errno));
    p += n;
    count -= static_cast<std::size_t>(n);
    position_ += static_cast<std::uint64_t>(n);
  }
}

std::uint64_t TKVRFileStream::Size() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) throw EKVRStreamError("No se puede leer el archivo " + fileName_);
  return static_cast<std::uint64_t>(st.st_size);
}

void TKVRFileStream::SetSize(std::uint64_t size) {
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
    throw EKVRStreamError("No se puede cambiar el tamaño del archivo " + fileName_ + ": " +
                          std::strerror(errno));
}

}  // namespace kvr
