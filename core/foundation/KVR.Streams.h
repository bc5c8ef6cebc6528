// Byte streams with a position and a size that can be changed, for the
// helpers that take "a stream" (ZIP archives held in memory, blobs, files).
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kvr {

class EKVRStreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TKVRStream {
 public:
  virtual ~TKVRStream() = default;
  // Up to `count` bytes from the position on; answers how many were read.
  virtual std::size_t Read(void* buffer, std::size_t count) = 0;
  // Writes at the position (a position beyond the end first fills with
  // zeros); EKVRStreamError when it cannot.
  virtual void Write(const void* buffer, std::size_t count) = 0;
  virtual std::uint64_t Size() const = 0;
  // Cuts or extends (with zeros); the position stays.
  virtual void SetSize(std::uint64_t size) = 0;
  virtual std::uint64_t Position() const = 0;
  virtual void SetPosition(std::uint64_t position) = 0;

  // Everything from the position to the end.
  std::string ReadRest();
  void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
};

class TKVRMemoryStream final : public TKVRStream {
 public:
  TKVRMemoryStream() = default;
  explicit TKVRMemoryStream(std::string bytes) : data_(std::move(bytes)) {}

  std::size_t Read(void* buffer, std::size_t count) override;
  using TKVRStream::Write;
  void Write(const void* buffer, std::size_t count) override;
  std::uint64_t Size() const override { return data_.size(); }
  void SetSize(std::uint64_t size) override;
  std::uint64_t Position() const override { return position_; }
  void SetPosition(std::uint64_t position) override { position_ = position; }

  const std::string& Data() const { return data_; }

 private:
  std::string data_;
  std::uint64_t position_ = 0;
};

class TKVRFileStream final : public TKVRStream {
 public:
  enum class Mode { Read, Create, ReadWrite };             // Create makes a new file or empties one
  TKVRFileStream(const std::string& fileName, Mode mode);  // EKVRStreamError when it cannot open
  ~TKVRFileStream() override;
  TKVRFileStream(const TKVRFileStream&) = delete;
  TKVRFileStream& operator=(const TKVRFileStream&) = delete;

  std::size_t Read(void* buffer, std::size_t count) override;
  using TKVRStream::Write;
  void Write(const void* buffer, std::size_t count) override;
  std::uint64_t Size() const override;
  void SetSize(std::uint64_t size) override;
  std::uint64_t Position() const override { return position_; }
  void SetPosition(std::uint64_t position) override { position_ = position; }

 private:
  int fd_;
  std::string fileName_;
  std::uint64_t position_ = 0;
};

}  // namespace kvr
