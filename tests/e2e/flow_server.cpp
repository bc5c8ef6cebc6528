// The browser flows' test server: the options each flow starts it with are
// read from KVR_FLOW (FlowServer.h).
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "addons/realestate/KVRContractReports.h"
#include "admin/KVRAccountsForms.h"
#include "admin/KVRReportsForms.h"
#include "admin/KVRSecurityForms.h"
#include "admin/reports/KVRDemoReports.h"
#include "cfdi/forms/KVRCfdiForms.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/formMain.h"
#include "documents/KVRDocumentsForms.h"
#include "einvoice/KVREInvoiceForms.h"
#include "masterdata/KVRMasterDataForms.h"
#include "payroll/KVRPayrollForms.h"
#include "program/SarvikFrontEndForms.h"
#include "tests/e2e/FlowServer.h"
#include "tests/e2e/ServeForBrowserTest.h"

extern char** environ;

namespace kvr::flowserver {

namespace {

// The map is made at its first use, because hooks register while the globals of other sources are
// being initialised, in an order the language does not fix between sources; a plain global here
// might not be constructed yet.
std::map<std::string, TFlowHook>& Hooks() {
  static std::map<std::string, TFlowHook> hooks;
  return hooks;
}

// Turns a backslash followed by n into a line break and copies everything else, a lone backslash
// at the end included; the test on i + 1 keeps the look-ahead inside the string.
std::string Unescaped(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Runs the registrations in the order the flow lists them. A name outside the table throws, so a
// mistyped flow ends at once instead of serving without its forms.
void RegisterForms(const std::vector<std::string>& names, TIWServerController& server) {
  const std::map<std::string, std::function<void()>> known = {
      {"program", [&server] { RegisterProgramForms(&server); }},
      {"accounts", [&server] { RegisterAccountsForms(server); }},
      {"security", [] { RegisterSecurityForms(); }},
      {"cfdi", [] { RegisterCfdiForms(); }},
      {"masterdata", [] { RegisterMasterDataForms(); }},
      {"documents", [] { RegisterDocumentsForms(); }},
      {"einvoice", [] { RegisterEInvoiceForms(); }},
      {"reports", [] { RegisterReportsForms(); }},
      {"payroll", [] { RegisterPayrollForms(); }},
  };
  for (const auto& name : names) {
    auto it = known.find(name);
    if (it == known.end()) throw std::runtime_error("forms=" + name + " names no forms");
    it->second();
  }
}

// With no names it returns before opening a connection. Names are taken in turn, so an unknown one
// throws after the earlier ones have been seeded.
void Seed(const std::vector<std::string>& names, const std::filesystem::path& dbIni) {
  if (names.empty()) return;
  TKVRDatabase0 db;
  db.DBConnectionProperties.LoadINIFileParams(dbIni.string());
  db.DBConnect();
  for (const auto& name : names) {
    if (name == "demo-reports")
      SeedDemoReports(db, "kvrglobal", "ent_demo", "cmp0000001");
    else if (name == "contract-reports")
      SeedContractReports(db, "kvrglobal", "ent_demo", "cmp0000001");
    else
      throw std::runtime_error("seed=" + name + " names no demo rows");
  }
}

// The process server's stand-in on the flow's databases; 0 when none runs.
pid_t StartProcessStandin(const TFlowOptions& options, const standin_testing::StandinProcess& backend) {
  if (!options.Has("process")) return 0;
  const char* program = std::getenv("KVR_PROCESS_STANDIN");
  if (!program) {
    if (options.Get("process") == "optional") return 0;
    throw std::runtime_error("KVR_PROCESS_STANDIN names no program");
  }
  std::filesystem::create_directories(backend.Dir() / "process");
  std::vector<std::string> args = {program,         "--db-ini", (backend.Dir() / "db.ini").string(),
                                   "--interval-ms", "300",      "--temp-dir",
                                   (backend.Dir() / "process").string()};
  // These pointers lead into the strings of args, which must stay unchanged until posix_spawn
  // returns; the closing null marks the end of the list.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so KVR_PROCESS_STANDIN has to hold a path; a failure comes
  // back as the return value.
  if (posix_spawn(&pid, program, nullptr, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error("the process stand-in did not start");
  return pid;
}

// The early return matters: kill with pid 0 would signal this server's whole process group.
// Waiting after the signal reaps the child and holds the caller until it is gone.
void StopProcessStandin(pid_t pid) {
  if (pid == 0) return;
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

// The pointer leads into the static map and stays valid when other hooks are added; null means
// that the flow asked for none.
const TFlowHook* Hook(const TFlowOptions& options) {
  if (!options.Has("hook")) return nullptr;
  auto it = Hooks().find(options.Get("hook"));
  if (it == Hooks().end()) throw std::runtime_error("hook=" + options.Get("hook") + " is not linked in");
  return &it->second;
}

// The steps build on one another: db.ini lies in the back end's folder, seeding and Prepare need
// it, and the front end is constructed from the finished server.ini.
int ServeOnTheStandin(const TFlowOptions& options, const TFlowHook* hook, int argc, char** argv) {
  if (hook && hook->BeforeBackend) hook->BeforeBackend();
  std::string users;
  for (const auto& user : options.List("users")) {
    // Splits at the first colon, so a password may hold others: "u1:a:b" becomes the line
    // "u1=a:b". A comma cannot occur in it, since List has already split there.
    const auto colon = user.find(':');
    if (colon == std::string::npos) throw std::runtime_error("users=" + user + " names no password");
    users += user.substr(0, colon) + "=" + user.substr(colon + 1) + "\n";
  }
  standin_testing::StandinProcess backend(users.empty() ? "" : "[DemoUsers]\n" + users);
  TFlowContext flow{options, backend, {}, {}, nullptr};
  if (options.Has("ini")) flow.Ini = options.Get("ini") + "\n";
  if (const std::string extra = Env("KVR_SERVER_INI_EXTRA"); !extra.empty()) flow.Ini += extra + "\n";
  // This opens a section, so it comes after the lines meant for the sections above; what Prepare
  // appends later falls under [Path] unless it opens a section itself.
  if (options.Has("files")) flow.Ini += "[Path]\nEntitiesFilesDir=" + (backend.Dir() / "files").string() + "/\n";
  std::string temp = "/tmp/";
  if (options.Has("temp")) {
    std::filesystem::create_directories(backend.Dir() / "temp");
    temp = (backend.Dir() / "temp").string() + "/";
  }
  Seed(options.List("seed"), flow.DbIni());
  if (hook && hook->Prepare) hook->Prepare(flow);
  if (options.Has("db-ini-file"))
    if (const char* file = std::getenv("KVR_DB_INI_FILE")) std::ofstream(file) << flow.DbIni().string();
  // From here on flow.Ini is spent: lines a hook adds to it in Register no longer reach the file.
  const auto ini = backend.WriteServerIni(flow.Ini, temp);
  // The file ends in its [Path] section.
  if (options.Has("templates"))
    if (const char* templates = std::getenv("KVR_CFDI_TEMPLATES")) flow.PathLines += "CfdiTemplatesDir=" + std::string(templates) + "\n";
  // Append mode keeps what WriteServerIni wrote; a plain open would empty the file first.
  if (!flow.PathLines.empty()) std::ofstream(ini, std::ios::app) << flow.PathLines;

  const pid_t processServer = StartProcessStandin(options, backend);
  int rc = 0;
  {
    TIWServerController server(ini.string());
    server.TokenRenewInterval = 0;
    std::atomic<int> later{0};
    if (options.Has("later")) {
      // The shift grows with each request: after three, the clock reads six hours ahead. The
      // counter is atomic so that a request can raise it while another thread reads the clock.
      server.SetClock([&later] { return std::chrono::steady_clock::now() + std::chrono::hours(2 * later.load()); });
      server.BindContentHandler("test/later", [&later] {
        ++later;
        return std::string("later");
      });
    }
    flow.Server = &server;
    if (options.Has("main-form")) InstallMainForm(server);
    RegisterForms(options.List("forms"), server);
    if (hook && hook->Register) hook->Register(flow);
    rc = testing::ServeUntilInputCloses(server, argc, argv);
  }
  StopProcessStandin(processServer);
  return rc;
}

}  // namespace

// Words split at white space first and are unescaped after, so a "\n" in a value does not end it.
// The first "=" parts key from value: "ini=A=1" gives key "ini" and value "A=1". A key given twice
// keeps its last value.
TFlowOptions TFlowOptions::Parse(const std::string& text) {
  TFlowOptions options;
  std::istringstream in(text);
  for (std::string word; in >> word;) {
    const auto eq = word.find('=');
    if (eq == std::string::npos)
      options.values_[word] = "";
    else
      options.values_[word.substr(0, eq)] = Unescaped(word.substr(eq + 1));
  }
  return options;
}

// An absent key and a key without a value both give an empty string; Has tells them apart.
std::string TFlowOptions::Get(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : it->second;
}

// Empty items are dropped, so "a,,b" gives two items and an absent key gives none.
std::vector<std::string> TFlowOptions::List(const std::string& key) const {
  std::vector<std::string> out;
  std::istringstream in(Get(key));
  for (std::string item; std::getline(in, item, ',');)
    if (!item.empty()) out.push_back(item);
  return out;
}

// A second hook under the same name replaces the first.
bool AddFlowHook(const std::string& name, TFlowHook hook) {
  Hooks()[name] = std::move(hook);
  return true;
}

}  // namespace kvr::flowserver

int main(int argc, char** argv) {
  using namespace kvr::flowserver;
  try {
    const TFlowOptions options = TFlowOptions::Parse(Env("KVR_FLOW"));
    const TFlowHook* hook = Hook(options);
    // With OwnServer the back-end options and the hook's other steps are not used.
    if (hook && hook->OwnServer) {
      auto server = hook->OwnServer();
      return kvr::testing::ServeUntilInputCloses(*server, argc, argv);
    }
    return ServeOnTheStandin(options, hook, argc, argv);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}
