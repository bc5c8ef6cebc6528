// One-entry ZIP archives (PKWARE format, Deflate): attachments, templates,
// uploaded spreadsheets and process deliveries kept in the database or handed
// to the browser; and the entries of an uploaded archive read in memory.
//
// Inflating is capped (TKVRZipLimits) so that an archive bomb ends in a clear
// error, not in a full disk or memory.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kvr {

class TKVRStream;

// An archive that cannot be read or written, an entry beyond the caps, an
// unusable entry name.
class EKVRZipError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TKVRZipLimits {
  std::uint64_t MaxEntryBytes = 512ULL << 20;  // inflated size of one entry
  std::uint64_t MaxRatio = 250;                // inflated / compressed bytes ...
  std::uint64_t RatioFreeBytes = 1ULL << 20;   // ... once more than this is inflated
};

// server.ini, section "SarvikFrontEnd": "ZipMaxEntryMB" (default 512) and
// "ZipMaxRatio" (default 250); a missing or empty key keeps the default, a
// value that is not a positive number: EKVRZipError.
TKVRZipLimits LoadZipLimits(const std::string& serverIniFileName);
// Server-wide caps: set at start, read by every session afterwards.
void SetZipLimits(const TKVRZipLimits& limits);
TKVRZipLimits ZipLimits();

// Adds the whole of `source` as entry `entryName` (Deflate) to the archive
// held in `zipStream`; an empty stream starts a new archive. Both streams are
// moved to their start first. Always true; a stream that is neither empty nor
// an archive, or a name already in it: EKVRZipError.
bool AddStreamToZip(TKVRStream& source, const std::string& entryName, TKVRStream& zipStream);

// Copies the first entry of the archive held in `zipStream` into `target` at
// its position, in blocks of 1 MiB. False, with `target` untouched, when the
// entry is empty. An empty stream, an archive without entries or an entry
// beyond the caps: EKVRZipError (and `target` untouched).
bool UnzipFirstEntry(TKVRStream& zipStream, TKVRStream& target);
// The same written from the start of `target`, which is then cut at the
// copied length so that no earlier bytes remain behind it.
bool UnzipFirstEntryRewind(TKVRStream& zipStream, TKVRStream& target);

// The name the first entry of the archive held in `zipStream` is stored
// under, as stored (folders and all: check it before using it as a path).
// An empty stream, one that is no archive or an archive without entries:
// EKVRZipError.
std::string ZipFirstEntryName(TKVRStream& zipStream);

// Extracts entry `index` of the archive file: only the file-name part of the
// entry's stored name is used (whatever folders it names). With a target
// name, into the folder of `targetFileName` (created when missing) and
// renamed to its file-name part; without one, next to the archive. False, and
// nothing written, when the extracted or the final file already exists.
bool ExtractZipEntry(const std::string& zipFileName, int index,
                     const std::string& targetFileName = "");

// True for an entry path that stays inside the folder it is extracted into:
// not empty, not absolute, no drive letter, no ".." part (with "/" or "\" as
// separators). Code that extracts with folders must check every path with it.
bool IsSafeZipEntryPath(std::string_view path);

// One entry of an archive read in memory.
struct TKVRZipEntry {
  std::string Name;
  std::string Bytes;
};

// Every file entry of the archive held in `bytes`, in the archive's order,
// read in memory (nothing is written to disk): folder entries (names ending
// in "/") are skipped; each entry inflated under the caps; at most
// `maxEntries` entries and `maxTotalBytes` inflated in all. Not an archive,
// more entries, an entry name that IsSafeZipEntryPath refuses (absolute,
// "..", a drive, a NUL byte), or beyond a cap: EKVRZipError in Spanish.
std::vector<TKVRZipEntry> ReadZipEntries(const std::string& bytes, std::size_t maxEntries,
                                         std::uint64_t maxTotalBytes);

}  // namespace kvr
