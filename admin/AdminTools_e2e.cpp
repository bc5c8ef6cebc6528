// The administration tools' server for the browser test: the forms test
// kit's SQLite databases with the real schema, a few inbound files and one
// process server; every session opens on the main menu as an administrator
// and super user of the company, whose mail parameters point at the SMTP
// stand-in (the test command's, or one of its own). GET "smtp-outbox" lists
// what the stand-in received from the mail test.
#include <filesystem>
#include <fstream>
#include <random>

#include "admin/KVRAdminToolsForms.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/session/KVR.UserSession.h"
#include "core/forms/UserSessionUnit.h"
#include "core/forms/formMainMenu.h"
#include "tests/TestSmtpServer.h"
#include "tests/e2e/FlowServer.h"
#include "tests/kit/FormsTestKit.h"

namespace {

// This run's sender: the stand-in may keep the messages of earlier runs.
const std::string kFrom =
    "herramientas" + std::to_string(std::random_device{}() % 1000000) + "@sarvik-demo.mx";

std::string MinutesAgo(int minutes) {
  return kvr::TKVRDateTime::FromSecondsSince2000(kvr::TKVRDateTime::Now().SecondsSince2000() -
                                                 minutes * 60)
      .SQLText();
}

std::unique_ptr<kvr::web::TIWServerControllerBase> AdminToolsServer() {
  kvr::testkit::TKitUser user;
  user.Administrator = true;
  user.SuperUser = true;
  user.CompanyName = "Empresa Demo SA de CV";
  auto server = std::make_unique<kvr::testkit::TFormsTestKit>(user);
  auto& kit = *server;
  kvr::RegisterAdminToolsForms();
  kit.Exec(
      "INSERT INTO *database*.[files_inbox] "
      "([Id],[Source],[Action],[File_Name],[File_Layout],[Upload_DateTime],"
      "[Process_DateTime],[Status],[Last_Status],[File_Text],[Company]) VALUES "
      "('fib0000001','email','ImportCfdi','A1001.xml','CFDI33','2021-03-05 10:31:00','2021-03-05 "
      "10:32:10',70,'OK',"
      "'<cfdi:Comprobante/>','c1'),"
      "('fib0000002','ftp','ImportCsv','movimientos.csv','BankCSV','2021-03-31 "
      "08:00:00',NULL,9,'Error: sin datos',"
      "'','c1')");
  kit.Exec(
      "INSERT INTO *globaldatabase*.[process_server] ([Id],[Last_DateTime],[Last_Status]) VALUES "
      "('1','" +
      MinutesAgo(3) + "','OK')");
  auto& smtp = kvr::testing::TestSmtpServer::Shared();
  const std::string email =
      "[EMail]\r\nHost=" + smtp.Host + "\r\nPort=" + std::to_string(smtp.Port("plain")) +
      "\r\nUseTLS=STD\r\nConnectTimeout=2000\r\nFrom_Name=Sarvik Demo\r\nFrom_EMail=" + kFrom +
      "\r\n";
  kit.MainForm = [email](kvr::web::TIWApplication& app) -> kvr::web::TIWAppForm& {
    // What the main form's routing loads before it opens the menu.
    kvr::TIWUserSession::Of(app)->KVRUserSession().ParametersGlobalSet(email);
    return app.CreateForm<kvr::TfrmMainMenu>();
  };
  kit.BindContentHandler("smtp-outbox", [&smtp] {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& s : smtp.Sessions()) {
      if (s["mail_from"] != kFrom) continue;
      for (const auto& m : s["messages"]) {
        const std::string file = smtp.Dir + "/outbox/" + m.get<std::string>();
        auto parsed = kvr::testing::TestSmtpServer::ParseEml(file);
        out.push_back({{"file", m},
                       {"exists", std::filesystem::exists(file)},
                       {"rcpt", s["rcpt"]},
                       {"subject", parsed["headers"]["Subject"][0]},
                       {"body", parsed["body"]}});
      }
    }
    return out.dump();
  });
  return server;
}

const bool kRegistered = kvr::flowserver::AddFlowHook("admin-tools", {.OwnServer = AdminToolsServer});

}  // namespace
