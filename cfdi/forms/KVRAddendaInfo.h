// AddendaInfo.dat: the values the addenda capture remembers for a company,
// an INI file (UTF-8, CR LF lines) in the company's files directory, shared
// by every session of the company.
//
// Saves of one file take turns across the whole server, and each writes a
// temporary file beside it that then takes its place: a reader meets the
// file before or after a save, never half of one; the last save wins per
// key, and keys a save does not hold keep their values.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kvr {

// The file's text (empty when it does not exist or cannot be read).
std::string ReadAddendaInfo(const std::string& path);

// Writes the keys into `section`. False when the file could not be
// written; then it is as it was. A key or value holding a line break is
// refused (std::invalid_argument) before anything is written.
bool WriteAddendaInfo(const std::string& path, const std::string& section,
                      const std::vector<std::pair<std::string, std::string>>& values);

}  // namespace kvr
