// Dependencies point down. Every library includes only its own files and
// those of the libraries its layer stands on (the table below), and links
// nothing else of the project; a test or a program includes only files of
// the libraries on its link line. Which file belongs to which library comes
// from the build's list of targets (kvr_targets.txt, written by CMake): a
// source or a listed header is its target's, a header is its same-named
// source's; any other header is test support.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kvr {
namespace {

namespace fs = std::filesystem;
using Names = std::set<std::string>;

// The layers: each library with the libraries it may include and link.
const Names kFoundation = {"kvr_foundation"};
const Names kBelowForms = {"kvr_session", "kvr_data", "kvr_web", "kvr_report", "kvr_foundation"};
const Names kCfdi = {"kvr_cfdi_model",   "kvr_cfdi_complements", "kvr_cfdi_print",
                     "kvr_cfdi_addenda", "kvr_cfdi_data",        "kvr_cfdi_print_entries"};
// Beside the CFDI libraries, what every subsystem may stand on as well: the
// report engine (the forms that print at once run it).
const Names kSubsystemExtras = {"kvr_reports"};
const std::map<std::string, Names> kLayers = {
    {"kvr_foundation", {}},
    {"kvr_data", {"kvr_foundation"}},
    {"kvr_session", {"kvr_data", "kvr_foundation"}},
    {"kvr_web", {"kvr_foundation"}},
    {"kvr_report", {"kvr_foundation"}},
    {"kvr_cfdi_model", {"kvr_foundation"}},
    {"kvr_cfdi_complements", {"kvr_cfdi_model", "kvr_foundation"}},
    {"kvr_cfdi_addenda",
     {"kvr_cfdi_print", "kvr_cfdi_complements", "kvr_cfdi_model", "kvr_report", "kvr_foundation"}},
    {"kvr_cfdi_print", {"kvr_cfdi_complements", "kvr_cfdi_model", "kvr_report", "kvr_foundation"}},
    {"kvr_cfdi_data", {"kvr_cfdi_model", "kvr_data", "kvr_foundation"}},
    {"kvr_cfdi_print_entries",
     {"kvr_cfdi_print", "kvr_cfdi_complements", "kvr_cfdi_model", "kvr_report", "kvr_session",
      "kvr_data", "kvr_foundation"}},
    {"kvr_reports",
     {"kvr_cfdi_print", "kvr_cfdi_complements", "kvr_cfdi_model", "kvr_report", "kvr_session",
      "kvr_data", "kvr_foundation"}},
    {"kvr_forms", kBelowForms},
    {"kvr_standins",
     {"kvr_cfdi_complements", "kvr_cfdi_model", "kvr_session", "kvr_data", "kvr_foundation"}},
};
// The subsystem folders: each one library on the forms, the CFDI libraries
// and what the forms stand on; never on another subsystem.
const Names kSubsystemFolders = {"admin",  "masterdata", "cfdi/forms", "documents", "einvoice",
                                 "ledger", "treasury",   "payroll",    "addons",    "pawnshop"};
// The folders whose every source and header lies in a library's own folder:
// the application core, the program and the subsystems, CFDI's included.
const std::vector<std::string> kLibraryTrees = {"core",     "program",   "admin",    "masterdata",
                                                "cfdi",     "documents", "einvoice", "ledger",
                                                "treasury", "payroll",   "addons",   "pawnshop"};
// Libraries whose link line holds no server and no database client.
const Names kPlainLibraries = {"kvr_foundation",       "kvr_report",     "kvr_cfdi_model",
                               "kvr_cfdi_complements", "kvr_cfdi_print", "kvr_cfdi_addenda"};
const Names kServersAndClients = {"Poco::Net",          "Poco::NetSSL",       "Poco::Util",
                                  "PkgConfig::MARIADB", "PkgConfig::SQLITE3", "PkgConfig::ODBC",
                                  "SQLite::SQLite3"};

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string item;
  std::istringstream in(s);
  while (std::getline(in, item, sep))
    if (!item.empty()) out.push_back(item);
  return out;
}

// The file of an `#include "..."` line; empty for any other line.
std::string QuotedInclude(const std::string& line) {
  std::size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return {};
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return {};
  i = line.find_first_not_of(" \t", i + 7);
  if (i == std::string::npos || line[i] != '"') return {};
  const std::size_t end = line.find('"', i + 1);
  return end == std::string::npos ? std::string() : line.substr(i + 1, end - i - 1);
}

struct Target {
  std::string kind, name, folder;  // folder relative to the source tree
  std::vector<std::string> sources;
  std::vector<std::string> links;  // as CMake lists them (project libraries and imported targets)
};

class Layers : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* src = std::getenv("KVR_SOURCE_DIR");
    const char* bin = std::getenv("KVR_BINARY_DIR");
    ASSERT_TRUE(src && bin) << "KVR_SOURCE_DIR and KVR_BINARY_DIR name the trees";
    root_ = fs::path(src).lexically_normal();
    std::ifstream in(fs::path(bin) / "kvr_targets.txt");
    ASSERT_TRUE(in) << "no kvr_targets.txt in " << bin;
    for (std::string line; std::getline(in, line);) {
      auto cols = Split(line, '\t');
      if (line.empty()) continue;
      while (cols.size() < 5) cols.emplace_back();
      Target t{cols[0], cols[1], Relative(cols[2]), {}, Split(cols[4], ';')};
      for (const auto& s : Split(cols[3], ';')) {
        fs::path p(s);
        // A unity build's batch sources (KVR_UNITY) only include the
        // target's own sources, which the list names too.
        if (p.parent_path().filename() == "Unity" && p.filename().string().rfind("unity_", 0) == 0) continue;
        t.sources.push_back(Relative((p.is_absolute() ? p : fs::path(cols[2]) / p).string()));
      }
      targets_.push_back(t);
    }
    ASSERT_FALSE(targets_.empty());
    for (const auto& t : targets_) {
      if (t.kind == "library") libraries_[t.name] = &t;
      if (t.kind == "library")
        for (const auto& s : t.sources) owner_[s] = t.name;
    }
    // A header belongs to the library of its same-named source.
    for (const auto& [file, lib] : std::map<std::string, std::string>(owner_)) {
      const fs::path p(file);
      if (p.extension() != ".cpp") continue;
      const std::string header = fs::path(p).replace_extension(".h").string();
      if (fs::exists(root_ / header) && !owner_.count(header)) owner_[header] = lib;
    }
  }

  std::string Relative(const std::string& path) const {
    return fs::path(path).lexically_normal().lexically_relative(root_).string();
  }

  // The project's own files a file includes (relative to the source tree).
  std::vector<std::string> Includes(const std::string& file) const {
    std::vector<std::string> out;
    std::ifstream in(root_ / file);
    for (std::string line; std::getline(in, line);) {
      const std::string inc = QuotedInclude(line);
      if (inc.empty()) continue;
      if (fs::exists(root_ / inc))
        out.push_back(fs::path(inc).lexically_normal().string());
      else if (fs::exists(root_ / fs::path(file).parent_path() / inc))
        out.push_back((fs::path(file).parent_path() / inc).lexically_normal().string());
    }
    return out;
  }

  // The libraries a library may include and link, by the table.
  bool Allowed(const Target& lib, Names& allowed, std::string& why) const {
    auto it = kLayers.find(lib.name);
    if (it != kLayers.end()) {
      allowed = it->second;
      return true;
    }
    if (kSubsystemFolders.count(lib.folder)) {
      allowed = kBelowForms;
      allowed.insert("kvr_forms");
      allowed.insert(kCfdi.begin(), kCfdi.end());
      allowed.insert(kSubsystemExtras.begin(), kSubsystemExtras.end());
      return true;
    }
    // The program's list of forms stands on top: it registers every subsystem.
    if (lib.name == "kvr_program") {
      for (const auto& [name, target] : libraries_)
        if (name != lib.name) allowed.insert(name);
      return true;
    }
    why = lib.name + " (" + lib.folder + ") has no place in the layer table of " + __FILE__;
    return false;
  }

  // The project libraries on a target's link line, through the libraries it links.
  Names LinkClosure(const Target& t) const {
    Names seen;
    std::vector<std::string> todo = t.links;
    while (!todo.empty()) {
      std::string n = todo.back();
      todo.pop_back();
      auto it = libraries_.find(n);
      if (it == libraries_.end() || !seen.insert(n).second) continue;
      todo.insert(todo.end(), it->second->links.begin(), it->second->links.end());
    }
    return seen;
  }
  Names ImportedClosure(const Target& t) const {
    Names out(t.links.begin(), t.links.end());
    for (const auto& lib : LinkClosure(t))
      out.insert(libraries_.at(lib)->links.begin(), libraries_.at(lib)->links.end());
    return out;
  }

  fs::path root_;
  std::vector<Target> targets_;
  std::map<std::string, const Target*> libraries_;
  std::map<std::string, std::string> owner_;  // file -> library
};

TEST_F(Layers, LibrariesIncludeAndLinkOnlyTheLayersBelow) {
  int files = 0;
  for (const auto& [name, lib] : libraries_) {
    Names allowed;
    std::string why;
    if (!Allowed(*lib, allowed, why)) {
      ADD_FAILURE() << why;
      continue;
    }
    for (const auto& l : lib->links)
      if (l.rfind("kvr_", 0) == 0 && l != "kvr_options" && !allowed.count(l))
        ADD_FAILURE() << name << " links " << l << ", which is not below it";
    for (const auto& [file, owner] : owner_) {
      if (owner != name) continue;
      ++files;
      for (const auto& inc : Includes(file)) {
        auto o = owner_.find(inc);
        if (o == owner_.end())
          ADD_FAILURE() << file << " (" << name << ") includes " << inc
                        << ", which belongs to no library: test support, or a header to list "
                           "with its library's sources";
        else if (o->second != name && !allowed.count(o->second))
          ADD_FAILURE() << file << " (" << name << ") includes " << inc << " of " << o->second
                        << ", which is not below it";
      }
    }
  }
  EXPECT_GT(files, 100) << "the manifest lists the libraries' files";
}

TEST_F(Layers, TestsAndProgramsIncludeOnlyWhatTheyLink) {
  for (const auto& t : targets_) {
    if (t.kind == "library") continue;
    const Names linked = LinkClosure(t);
    for (const auto& file : t.sources) {
      if (owner_.count(file)) continue;  // a library's own file
      for (const auto& inc : Includes(file)) {
        auto o = owner_.find(inc);
        if (o != owner_.end() && !linked.count(o->second))
          ADD_FAILURE() << file << " (" << t.name << ") includes " << inc << " of " << o->second
                        << ", which it does not link";
      }
    }
  }
}

// The names a library folder keeps for its tests, fuzz targets, test
// programs and benchmarks, built by test targets (the fuzz targets only in
// the fuzz build).
bool TestSourceName(const std::string& file) {
  for (const char* end : {"_test.cpp", "_fuzz.cpp", "_e2e.cpp", "_e2e_main.cpp", "_bench.cpp"}) {
    const std::string e(end);
    if (file.size() >= e.size() && file.compare(file.size() - e.size(), e.size(), e) == 0) return true;
  }
  return false;
}

// A library is a folder: it takes every source of its folder and of the
// folders below that hold no library of their own (tests and test support
// apart, which its test targets build), one library a folder; no source of
// the core, the program or a subsystem lies where no library would build it.
TEST_F(Layers, EverySourceLiesInTheFolderOfItsLibrary) {
  std::map<std::string, std::string> folderLibrary;
  for (const auto& [name, lib] : libraries_) {
    auto [it, fresh] = folderLibrary.emplace(lib->folder, name);
    if (!fresh && it->second != name)
      ADD_FAILURE() << "the folder " << lib->folder << " holds two libraries: " << it->second
                    << " and " << name;
  }
  Names builtByTests;
  for (const auto& t : targets_)
    if (t.kind != "library") builtByTests.insert(t.sources.begin(), t.sources.end());
  int seen = 0;
  for (const auto& tree : kLibraryTrees) {
    if (!fs::exists(root_ / tree)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root_ / tree)) {
      const fs::path& p = entry.path();
      if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h")) continue;
      const std::string file = Relative(p.string());
      ++seen;
      // The library of the nearest folder up that has one.
      std::string library;
      for (fs::path folder = fs::path(file).parent_path(); !folder.empty(); folder = folder.parent_path())
        if (auto it = folderLibrary.find(folder.string()); it != folderLibrary.end()) {
          library = it->second;
          break;
        }
      if (library.empty()) {
        ADD_FAILURE() << file << " lies in the folder of no library";
        continue;
      }
      auto owner = owner_.find(file);
      if (owner != owner_.end() && owner->second != library)
        ADD_FAILURE() << file << " lies in the folder of " << library << " but belongs to "
                      << owner->second;
      else if (owner == owner_.end() && p.extension() == ".cpp" && !builtByTests.count(file) &&
               !TestSourceName(file))
        ADD_FAILURE() << file << " is built by no target: " << library
                      << " takes every source of its folder but tests";
    }
  }
  EXPECT_GT(seen, 300) << "the source trees were read";
}

// The program stands on top: no file of the core or of a subsystem, a test's
// or a browser flow's hook among them, includes one of the program's; what a
// flow needs of the program the flows' test server links.
TEST_F(Layers, NothingBelowTheProgramIncludesIt) {
  for (const auto& tree : kLibraryTrees) {
    if (tree == "program" || !fs::exists(root_ / tree)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root_ / tree)) {
      const fs::path& p = entry.path();
      if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h")) continue;
      const std::string file = Relative(p.string());
      for (const auto& inc : Includes(file))
        if (inc.rfind("program/", 0) == 0) ADD_FAILURE() << file << " includes " << inc << " of the program above it";
    }
  }
}

// A form reaches its session and what it needs of the server controller
// through TIWUserSession::Of and Services(); only the web layer and the forms
// library know the classes behind them.
TEST_F(Layers, NoDowncastToTheSessionOrTheControllerAboveTheForms) {
  const std::vector<std::string> casts = {"dynamic_cast<TIWUserSession", "dynamic_cast<TIWServerController",
                                          "dynamic_cast<kvr::TIWUserSession",
                                          "dynamic_cast<kvr::TIWServerController"};
  for (const auto& tree : kLibraryTrees) {
    if (!fs::exists(root_ / tree)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root_ / tree)) {
      const fs::path& p = entry.path();
      if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h")) continue;
      const std::string file = Relative(p.string());
      if (file.rfind("core/web/", 0) == 0 || file.rfind("core/forms/", 0) == 0) continue;
      std::ifstream in(p);
      int n = 0;
      for (std::string line; std::getline(in, line);) {
        ++n;
        for (const auto& c : casts)
          if (line.find(c) != std::string::npos) ADD_FAILURE() << file << ":" << n << " " << c;
      }
    }
  }
}

TEST_F(Layers, PlainLibrariesLinkNoServerAndNoDatabaseClient) {
  for (const auto& name : kPlainLibraries) {
    auto it = libraries_.find(name);
    if (it == libraries_.end()) continue;  // not landed yet
    for (const auto& l : ImportedClosure(*it->second))
      EXPECT_FALSE(kServersAndClients.count(l)) << name << " links " << l;
  }
}

}  // namespace
}  // namespace kvr
