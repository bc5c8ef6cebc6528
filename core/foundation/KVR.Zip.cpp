/*
 * Builds, lists and inflates ZIP archives through libzip. Stream functions copy the whole archive
 * into memory first and touch their output only when the result is complete; ExtractZipEntry works
 * on files and removes what it wrote when it fails. Content is inflated in one place,
 * InflateEntry, which passes blocks to a caller's sink and applies the caps as it goes. The caps
 * are one process-wide value behind a mutex, to be set before the work they should govern.
 * Failures surface as EKVRZipError, while a plain false means an empty entry or a file that
 * already exists.
 */
#include "core/foundation/KVR.Zip.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

#include "core/foundation/KVR.IniTexts.h"
#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.Utils.h"

namespace kvr {
namespace {

// Serves both as the largest read buffer and as the size of one write to a target stream.
constexpr std::size_t kBlock = 1048576;

// Guards gLimits, which is copied in and out whole, so a reader cannot see one cap from an old
// setting and another from a new one.
std::mutex gLimitsMutex;
TKVRZipLimits gLimits;

std::string ZipErrorText(zip_error_t* error) { return zip_error_strerror(error); }

std::string ArchiveErrorText(zip_t* za) { return zip_strerror(za); }

// zip_discard drops pending changes instead of writing them, so an exception while an entry is
// being added abandons the new archive. After a successful zip_close the pointer must be released,
// or it would be freed twice.
struct ArchiveCloser {
  void operator()(zip_t* za) const { zip_discard(za); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

// Sources are reference counted: this gives up one reference, and the source lives on while an
// open archive holds another.
struct SourceFree {
  void operator()(zip_source_t* s) const { zip_source_free(s); }
};
using Source = std::unique_ptr<zip_source_t, SourceFree>;

struct FileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using EntryFile = std::unique_ptr<zip_file_t, FileCloser>;

// Opens an archive held in memory; the bytes must outlive it.
Archive OpenFromBytes(const std::string& bytes) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 leaves the bytes with the caller; libzip reads them in place and does not free them.
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!src) {
    const std::string text = ZipErrorText(&error);
    zip_error_fini(&error);
    throw EKVRZipError("Error: no se puede leer el archivo ZIP: " + text);
  }
  zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &error);
  if (!za) {
    // Only a successful open takes over the source, so after a failure it is still ours to free.
    // The message is copied before zip_error_fini, which may free its text.
    zip_source_free(src);
    const std::string text = ZipErrorText(&error);
    zip_error_fini(&error);
    throw EKVRZipError("Error: no se puede leer el archivo ZIP: " + text);
  }
  zip_error_fini(&error);
  return Archive(za);
}

// Reads entry `index` through `sink`, enforcing the caps on what it inflates.
template <typename Sink>
void InflateEntry(zip_t* za, zip_uint64_t index, Sink&& sink) {
  // One copy for the whole entry: a SetZipLimits call made meanwhile affects the next entry, not
  // this one.
  const TKVRZipLimits limits = ZipLimits();
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(za, index, 0, &st) != 0)
    throw EKVRZipError("Error: no se puede leer el archivo ZIP: " + ArchiveErrorText(za));
  // At least 1, because it is a divisor. An entry whose compressed size is unknown also counts as
  // 1 byte and so meets the ratio cap as soon as it passes RatioFreeBytes.
  const std::uint64_t compressed =
      (st.valid & ZIP_STAT_COMP_SIZE) ? std::max<std::uint64_t>(st.comp_size, 1) : 1;
  // The division drops the remainder and the cap itself is refused. With the default 250 and 10000
  // compressed bytes, 2499999 inflated bytes give 249 and pass, while 2500000 give 250 and throw.
  // Up to RatioFreeBytes the ratio is not looked at, since short repetitive texts compress very
  // well.
  auto check = [&](std::uint64_t inflated) {
    if (inflated > limits.MaxEntryBytes)
      throw EKVRZipError("Error: el archivo ZIP contiene un archivo demasiado grande");
    if (inflated > limits.RatioFreeBytes && inflated / compressed >= limits.MaxRatio)
      throw EKVRZipError("Error: el archivo ZIP tiene una compresión no válida");
  };
  if (st.valid & ZIP_STAT_SIZE)
    check(st.size);  // the stored size may lie: checked again while reading
  EntryFile file(zip_fopen_index(za, index, 0));
  if (!file) throw EKVRZipError("Error: no se puede leer el archivo ZIP: " + ArchiveErrorText(za));
  // A small entry is read through a buffer of its own size (the stored size
  // only sizes the buffer; what is read is still counted and checked): a
  // block of a megabyte cleared for each of many small entries costs more
  // than inflating them.
  std::size_t block = kBlock;
  // The extra byte leaves room beyond the stated size, and 4096 is the floor. An entry of 10000
  // bytes gets a buffer of 10001; one that states too little just takes more rounds of the loop.
  if ((st.valid & ZIP_STAT_SIZE) && st.size < kBlock)
    block = std::max<std::size_t>(static_cast<std::size_t>(st.size) + 1, 4096);
  std::string buffer(block, '\0');
  std::uint64_t total = 0;
  for (;;) {
    // A read can fail after earlier blocks have reached the sink, so a caller must be able to
    // throw away what it has collected.
    const zip_int64_t n = zip_fread(file.get(), buffer.data(), buffer.size());
    if (n < 0)
      throw EKVRZipError("Error: no se puede leer el archivo ZIP: " +
                         std::string(zip_file_strerror(file.get())));
    if (n == 0) break;
    total += static_cast<std::uint64_t>(n);
    // Checked before the sink runs, so the block that crosses a cap is not handed on.
    check(total);
    sink(buffer.data(), static_cast<std::size_t>(n));
  }
}

// The entry is inflated completely into `content` before `target` is touched. That is what keeps
// the target as it was after an error or an empty entry, at the cost of holding the archive and
// the entry in memory together.
bool UnzipFirst(TKVRStream& zipStream, TKVRStream& target, bool rewind) {
  zipStream.SetPosition(0);
  const std::string bytes = zipStream.ReadRest();
  if (bytes.empty()) throw EKVRZipError("Error: el archivo ZIP está vacío");
  Archive za = OpenFromBytes(bytes);
  if (zip_get_num_entries(za.get(), 0) < 1)
    throw EKVRZipError("Error: el archivo ZIP no tiene archivos");
  std::string content;
  InflateEntry(za.get(), 0, [&](const char* data, std::size_t n) { content.append(data, n); });
  if (content.empty()) return false;
  if (rewind) target.SetPosition(0);
  for (std::size_t done = 0; done < content.size(); done += kBlock)
    target.Write(content.data() + done, std::min(kBlock, content.size() - done));
  // Cut only after writing: a 16-byte target that receives 3 bytes would otherwise keep its last
  // 13.
  if (rewind) target.SetSize(content.size());
  return true;
}

// The entry's file-name part: after the last "/", "\" or drive ":".
std::string EntryFileName(std::string_view name) {
  const std::size_t cut = name.find_last_of("/\\:");
  return std::string(cut == std::string_view::npos ? name : name.substr(cut + 1));
}

// Looks at the path itself without following a symbolic link, so a dangling link counts as
// existing. A path that cannot be examined also counts, because only a definite "not found" gives
// false.
bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

// The whole text must be digits: from_chars takes no sign or blank for an unsigned value, and
// "64MB" stops before its end. The upper bound of 2^40 lets the caller shift the value left by 20
// bits, to 2^60 at most, without overflow.
std::uint64_t ParsePositive(const std::string& text, const char* key, std::uint64_t fallback) {
  if (text.empty()) return fallback;
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value == 0 || value > (1ULL << 40))
    throw EKVRZipError(std::string("Error: ") + key + " debe ser un número positivo");
  return value;
}

}  // namespace

TKVRZipLimits LoadZipLimits(const std::string& serverIniFileName) {
  TKVRZipLimits limits;
  const std::string text = ReadUtf8TextFile(serverIniFileName);
  // The key is in megabytes and the field in bytes, so the default is shifted down to pass as a
  // fallback and the outcome shifted up again: 64 becomes 67108864.
  limits.MaxEntryBytes =
      ParsePositive(IniTextReadString(text, "SarvikFrontEnd", "ZipMaxEntryMB", ""), "ZipMaxEntryMB",
                    limits.MaxEntryBytes >> 20)
      << 20;
  limits.MaxRatio = ParsePositive(IniTextReadString(text, "SarvikFrontEnd", "ZipMaxRatio", ""),
                                  "ZipMaxRatio", limits.MaxRatio);
  return limits;
}

void SetZipLimits(const TKVRZipLimits& limits) {
  std::lock_guard<std::mutex> lock(gLimitsMutex);
  gLimits = limits;
}

TKVRZipLimits ZipLimits() {
  std::lock_guard<std::mutex> lock(gLimitsMutex);
  return gLimits;
}

// Builds the new archive in memory and rewrites `zipStream` as the last step, so a throw from
// libzip leaves its bytes unchanged, though its position has moved.
bool AddStreamToZip(TKVRStream& source, const std::string& entryName, TKVRStream& zipStream) {
  source.SetPosition(0);
  zipStream.SetPosition(0);
  const std::string content = source.ReadRest();
  const std::string archive = zipStream.ReadRest();

  zip_error_t error;
  zip_error_init(&error);
  // The buffer source owns a copy of the archive: when an entry is added to
  // an existing archive, libzip keeps the unchanged part of the old bytes in
  // the new archive and frees them with it.
  void* copy = archive.empty() ? nullptr : std::malloc(archive.size());
  if (!archive.empty() && !copy)
    throw EKVRZipError("Error: no se puede escribir el archivo ZIP: sin memoria");
  if (copy) std::memcpy(copy, archive.data(), archive.size());
  // The 1 passes ownership of the copy to the source. If creating the source fails, the copy is
  // still ours, hence the free below.
  Source src(zip_source_buffer_create(copy, archive.size(), 1, &error));
  if (!src) {
    std::free(copy);
    throw EKVRZipError("Error: no se puede escribir el archivo ZIP: " + ZipErrorText(&error));
  }
  zip_source_keep(src.get());  // the archive hands it back when closed; we read the result from it
  // Without ZIP_CREATE the bytes must already be an archive, which is how other content is
  // refused.
  zip_t* raw =
      zip_open_from_source(src.get(), archive.empty() ? ZIP_CREATE | ZIP_TRUNCATE : 0, &error);
  if (!raw) {
    zip_source_free(src.get());  // drop the archive's reference
    const std::string text = ZipErrorText(&error);
    zip_error_fini(&error);
    throw EKVRZipError("Error: no se puede leer el archivo ZIP: " + text);
  }
  zip_error_fini(&error);
  // Declared after `src` and therefore destroyed first, giving up the archive's reference before
  // ours.
  Archive za(raw);
  // Only points at `content`, which libzip reads during zip_close; it must stay alive and
  // unchanged until then.
  zip_source_t* data = zip_source_buffer(za.get(), content.data(), content.size(), 0);
  if (!data)
    throw EKVRZipError("Error: no se puede escribir el archivo ZIP: " + ArchiveErrorText(za.get()));
  // No overwrite flag is given, so a name already in the archive yields a negative index. On
  // success the archive owns `data`; on failure we free it.
  const zip_int64_t index = zip_file_add(za.get(), entryName.c_str(), data, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(data);
    throw EKVRZipError("Error: no se puede agregar " + entryName +
                       " al archivo ZIP: " + ArchiveErrorText(za.get()));
  }
  if (zip_set_file_compression(za.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) != 0)
    throw EKVRZipError("Error: no se puede escribir el archivo ZIP: " + ArchiveErrorText(za.get()));
  // The compression and writing happen here, into `src`. If this fails, the handle stays open and
  // its deleter discards it.
  if (zip_close(za.get()) != 0)
    throw EKVRZipError("Error: no se puede escribir el archivo ZIP: " + ArchiveErrorText(za.get()));
  za.release();  // closed

  std::string result;
  if (zip_source_open(src.get()) != 0)
    throw EKVRZipError("Error: no se puede escribir el archivo ZIP");
  char buffer[65536];
  for (;;) {
    const zip_int64_t n = zip_source_read(src.get(), buffer, sizeof buffer);
    if (n < 0) {
      zip_source_close(src.get());
      throw EKVRZipError("Error: no se puede escribir el archivo ZIP");
    }
    if (n == 0) break;
    result.append(buffer, static_cast<std::size_t>(n));
  }
  zip_source_close(src.get());

  // Written over the old bytes from the start, then cut in case the new archive is shorter.
  zipStream.SetPosition(0);
  zipStream.Write(result);
  zipStream.SetSize(result.size());
  return true;
}

std::string ZipFirstEntryName(TKVRStream& zipStream) {
  zipStream.SetPosition(0);
  const std::string bytes = zipStream.ReadRest();
  if (bytes.empty()) throw EKVRZipError("Error: el archivo ZIP está vacío");
  Archive za = OpenFromBytes(bytes);
  if (zip_get_num_entries(za.get(), 0) < 1)
    throw EKVRZipError("Error: el archivo ZIP no tiene archivos");
  const char* name = zip_get_name(za.get(), 0, ZIP_FL_ENC_GUESS);
  if (!name) throw EKVRZipError("Error: no se puede leer el archivo ZIP: " + ArchiveErrorText(za.get()));
  // The pointer belongs to the archive; the returned string is built from it before `za` is
  // destroyed.
  return name;
}

bool UnzipFirstEntry(TKVRStream& zipStream, TKVRStream& target) {
  return UnzipFirst(zipStream, target, false);
}

bool UnzipFirstEntryRewind(TKVRStream& zipStream, TKVRStream& target) {
  return UnzipFirst(zipStream, target, true);
}

// Writes the entry under its own file-name part first and gives it the target's name afterwards.
// With entry "template.xlsx" and target "F/sub/r1.xlsx", it creates F/sub/template.xlsx, links it
// as F/sub/r1.xlsx and removes the first name. Both names must therefore be free, not just the
// final one.
bool ExtractZipEntry(const std::string& zipFileName, int index, const std::string& targetFileName) {
  int errorCode = 0;
  Archive za(zip_open(zipFileName.c_str(), ZIP_RDONLY, &errorCode));
  if (!za) {
    zip_error_t error;
    zip_error_init_with_code(&error, errorCode);
    const std::string text = ZipErrorText(&error);
    zip_error_fini(&error);
    throw EKVRZipError("Error: no se puede leer el archivo ZIP " + zipFileName + ": " + text);
  }
  if (index < 0 || index >= zip_get_num_entries(za.get(), 0))
    throw EKVRZipError("Error: el archivo ZIP no tiene el archivo número " + std::to_string(index));
  const char* stored = zip_get_name(za.get(), static_cast<zip_uint64_t>(index), ZIP_FL_ENC_GUESS);
  if (!stored)
    throw EKVRZipError("Error: no se puede leer el archivo ZIP: " + ArchiveErrorText(za.get()));
  const std::string entryName = EntryFileName(stored);
  // A stored name such as "folder/" leaves an empty name part and "folder/.." leaves "..", neither
  // of which can name a file.
  if (entryName.empty() || entryName == "." || entryName == "..")
    throw EKVRZipError("Error: el archivo ZIP no tiene un archivo en la posición " +
                       std::to_string(index));

  const bool renamed = !targetFileName.empty();
  const std::string folder = ExtractFilePath(renamed ? targetFileName : zipFileName);
  const std::string extracted = folder + entryName;
  const std::string final = renamed ? folder + ExtractFileName(targetFileName) : extracted;
  if (renamed && ExtractFileName(targetFileName).empty())
    throw EKVRZipError("Error: falta el nombre del archivo destino");
  // Asked before the folder is created, so this false leaves no trace on disk.
  if (Exists(extracted) || (renamed && Exists(final))) return false;

  if (!folder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
      throw EKVRZipError("Error: no se puede crear la carpeta " + folder + ": " + ec.message());
  }
  // O_EXCL makes the creation itself fail if the name has appeared since the check above; that
  // case returns false just like the check.
  int fd = ::open(extracted.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    throw EKVRZipError("Error: no se puede crear el archivo " + extracted + ": " +
                       std::strerror(errno));
  }
  try {
    InflateEntry(za.get(), static_cast<zip_uint64_t>(index), [&](const char* data, std::size_t n) {
      while (n > 0) {
        // write may take only part of the block, so the loop goes on from where it stopped and
        // repeats a call interrupted by a signal. A result of 0 is treated as failure, or the loop
        // could spin forever.
        const ssize_t w = ::write(fd, data, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) throw EKVRZipError("Error: no se puede escribir el archivo " + extracted);
        data += w;
        n -= static_cast<std::size_t>(w);
      }
    });
    // Some write errors are reported only on closing. Setting fd to -1 keeps the handler below
    // from closing the descriptor a second time.
    const int rc = ::close(fd);
    fd = -1;
    if (rc != 0) throw EKVRZipError("Error: no se puede escribir el archivo " + extracted);
  } catch (...) {
    // No half-written file stays behind.
    if (fd >= 0) ::close(fd);
    ::unlink(extracted.c_str());
    throw;
  }
  if (final != extracted) {
    // A hard link never replaces an existing file, unlike a rename.
    if (::link(extracted.c_str(), final.c_str()) != 0) {
      // Saved first, because unlink may overwrite errno.
      const int err = errno;
      ::unlink(extracted.c_str());
      if (err == EEXIST) return false;
      throw EKVRZipError("Error: no se puede renombrar el archivo a " + final + ": " +
                         std::strerror(err));
    }
    ::unlink(extracted.c_str());
  }
  return true;
}

// Compares whole parts between separators, so "a..b.xml" passes while "xl/../a.xml" is refused,
// even though that path would end inside the folder.
bool IsSafeZipEntryPath(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return false;
  if (path.front() == '/' || path.front() == '\\') return false;
  if (path.size() >= 2 && path[1] == ':') return false;
  std::size_t start = 0;
  // With <=, a path ending in a separator gets one last, empty part. After the final part `start`
  // is size + 1, which ends the loop.
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

namespace {

// Reads `n` bytes, at most 4, lowest first: 2E 00 gives 46. There is no bounds check here; callers
// make sure the bytes exist.
std::uint32_t Le(const std::string& b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int k = n - 1; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(b[at + k]);
  return v;
}

// Whether a name of the central directory (found through its end record)
// holds a NUL byte; an archive whose directory cannot be walked so is left
// to libzip to judge.
bool CentralNamesHoldNul(const std::string& b) {
  if (b.size() < 22) return false;
  std::size_t end = std::string::npos;
  const std::size_t lowest = b.size() > 22 + 65535 ? b.size() - 22 - 65535 : 0;
  // Searches backwards from the last place where the 22-byte end record fits, as far as its
  // longest comment of 65535 bytes allows. The condition tests before it decrements, so the first
  // position tried is size - 22 and `lowest` itself is included.
  for (std::size_t at = b.size() - 22 + 1; at-- > lowest;)
    if (Le(b, at, 4) == 0x06054b50) {
      end = at;
      break;
    }
  if (end == std::string::npos) return false;
  const std::uint32_t entries = Le(b, end + 10, 2);
  std::size_t at = Le(b, end + 16, 4);
  for (std::uint32_t k = 0; k < entries; ++k) {
    if (at + 46 > b.size() || Le(b, at, 4) != 0x02014b50) return false;
    const std::size_t n = Le(b, at + 28, 2), m = Le(b, at + 30, 2), c = Le(b, at + 32, 2);
    if (at + 46 + n > b.size()) return false;
    if (std::memchr(b.data() + at + 46, '\0', n)) return true;
    // Steps over the fixed 46 bytes, the name, the extra field and the entry's comment to reach
    // the next header.
    at += 46 + n + m + c;
  }
  return false;
}

}  // namespace

// All or nothing: a refusal at any entry throws, and the entries read before it are dropped.
std::vector<TKVRZipEntry> ReadZipEntries(const std::string& bytes, std::size_t maxEntries,
                                         std::uint64_t maxTotalBytes) {
  if (bytes.empty()) throw EKVRZipError("Error: el archivo ZIP está vacío");
  Archive za = OpenFromBytes(bytes);
  // libzip ends a name at a NUL byte, which could hide what follows it:
  // the central directory's own names are checked for one first.
  if (CentralNamesHoldNul(bytes))
    throw EKVRZipError("Error: el archivo ZIP contiene un nombre de archivo no válido");
  const zip_int64_t count = zip_get_num_entries(za.get(), 0);
  if (count < 0) throw EKVRZipError("Error: no se puede leer el archivo ZIP: " + ArchiveErrorText(za.get()));
  // Decided from the directory alone, before anything is inflated. Folder entries count here
  // although they are not returned.
  if (static_cast<std::uint64_t>(count) > maxEntries)
    throw EKVRZipError("Error: el archivo ZIP contiene demasiados archivos");
  std::vector<TKVRZipEntry> out;
  std::uint64_t total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    // The stored name's bytes as they are, so that a NUL inside is seen.
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za.get(), index, ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
      throw EKVRZipError("Error: no se puede leer el archivo ZIP: " + ArchiveErrorText(za.get()));
    const std::string name = st.name;
    if (!name.empty() && name.back() == '/') continue;
    if (!IsSafeZipEntryPath(name))
      throw EKVRZipError("Error: el archivo ZIP contiene un nombre de archivo no válido: " + name);
    TKVRZipEntry entry;
    entry.Name = name;
    InflateEntry(za.get(), index, [&](const char* data, std::size_t n) {
      // Runs across the entries and is tested before the append. Under a total of 1000, two
      // entries of 700 bytes fail in the second, at 1400.
      total += n;
      if (total > maxTotalBytes) throw EKVRZipError("Error: el archivo ZIP contiene demasiados datos");
      entry.Bytes.append(data, n);
    });
    out.push_back(std::move(entry));
  }
  return out;
}

}  // namespace kvr
