// The browser flows' one test server. Each flow starts it with its options in
// KVR_FLOW, words separated by spaces, "\n" in a value standing for a line
// break:
//   users=<name:password,...>  demo users the back-end stand-in adds
//   ini=<lines>     lines of the front end's server.ini, [SarvikFrontEnd] first
//   files           the company files under the stand-in's folder
//   temp            the temporary folder under the stand-in's folder
//   templates       CfdiTemplatesDir from KVR_CFDI_TEMPLATES, when it is set
//   seed=<a,b>      demo rows: demo-reports, contract-reports
//   main-form       the main form's routing
//   forms=<a,b>     the forms registered: program (all of them), accounts,
//                   security, cfdi, masterdata, documents, einvoice, reports,
//                   payroll
//   db-ini-file     the databases' db.ini path written to KVR_DB_INI_FILE
//   process[=optional]  the process server's stand-in (KVR_PROCESS_STANDIN)
//                   cycling on the same databases; optional: only when set
//   later           GET "test/later" moves the clock two hours on
//   hook=<name>     a flow's own steps, linked into the server from the flow's
//                   folder (AddFlowHook)
// KVR_SERVER_INI_EXTRA, when set, adds its lines to server.ini. The server
// prints "PORT <n>" once listening and stops when its standard input closes.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/forms/ServerController.h"
#include "core/web/ServerControllerBase.h"
#include "standins/StandinProcess.h"

namespace kvr::flowserver {

class TFlowOptions {
 public:
  static TFlowOptions Parse(const std::string& text);
  bool Has(const std::string& key) const { return values_.count(key) > 0; }
  std::string Get(const std::string& key) const;
  // The comma-separated items of a key's value.
  std::vector<std::string> List(const std::string& key) const;

 private:
  std::map<std::string, std::string> values_;
};

// What a hook sees of a flow on the back-end stand-in.
struct TFlowContext {
  const TFlowOptions& Options;
  standin_testing::StandinProcess& Backend;
  // server.ini's lines after the stand-in's address and PINs; a hook's
  // Prepare may add to them.
  std::string Ini;
  // Lines for the [Path] section that closes server.ini.
  std::string PathLines;
  TIWServerController* Server = nullptr;  // set once made, for Register
  std::filesystem::path DbIni() const { return Backend.Dir() / "db.ini"; }
};

// A flow's own steps. A flow on the back-end stand-in may run steps before
// the stand-in starts, before the front end is made (its rows, its settings)
// and after its forms are registered (forms of its own). A flow on a server
// of its own (the forms test kit's) makes that server instead.
struct TFlowHook {
  std::function<void()> BeforeBackend;
  std::function<void(TFlowContext&)> Prepare;
  std::function<void(TFlowContext&)> Register;
  std::function<std::unique_ptr<web::TIWServerControllerBase>()> OwnServer;
};

// Registers a hook by name; answers true, so that a hook's source can
// register itself as it loads.
bool AddFlowHook(const std::string& name, TFlowHook hook);

}  // namespace kvr::flowserver
