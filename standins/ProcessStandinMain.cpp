// kvr_process_standin --db-ini <file> [--server-id <id>] [--interval-ms <n>]
//                     [--temp-dir <dir>] [--pac-dir <dir>] [--once]
//
// The process server's stand-in, a test and demo peer on the front end's
// db.ini (never the product). Each cycle it
//   1. writes its heartbeat: the `process_server` row of its id;
//   2. takes the global report queue's rows at 10 by `Priority` and
//      `DateTime_Request`: a queue row whose `Entity_Database` is no tenant's
//      `Database_Connection` (or no plain name) ends at 9 and nothing runs;
//      otherwise the row and its `process` row are claimed (10 to 11 only
//      where still 10, so two stand-ins never run one report twice), the
//      report runs through the report loader with that database, the row's
//      `Company` and `User_Id`, and both rows end at 70 with the archive or
//      at 9 with the text;
//   3. runs the payroll's batch work in every active tenant, through the
//      payroll engine on a session of the tenant's own: the approved runs
//      become payroll CFDI requests and the "PayVoucher" requests get their
//      PDFs (Execute_Bulk), then each queued `process` row of a payroll
//      kind, claimed 10 to 11, ends at 70 "OK" or at 9 with the engine's
//      text: "PaySDI" (the integrated daily wages as of Parameters_1,
//      "YYYYMMDD"), "PayIMSSAlt", "PayIMSSBaj", "PayIMSSMod", "PaySUAMod"
//      (the movement files of the period Parameters_1 to Parameters_2,
//      "YYYY-MM-DD", attached to the row) and "PayWageMod" (the wage
//      changes of the workbook zipped in the row's first attachment);
//      then stamps the payslips' CFDI requests that call wrote (register
//      rows at 10 with source "PYIn1", claimed to 11): the payroll CFDI 3.3
//      with its payroll complement 1.2 made from the request's source
//      text, sealed with the company's key and stamped by the test PAC,
//      ends at 70 with its XML and UUID, or at 9 with the reason;
//   4. walks the active tenants: `process` rows at 10 of any kind but
//      "Report" (run through the queue), "TrPayReq" (approved further in
//      its form) and the payroll's, and `Import_data_files` rows at 10,
//      each claimed and ended at 9 with the text that this stand-in does
//      not run them;
//   5. stamps, in every active tenant, the approved sales invoices and
//      credit notes (10, claimed to 11 where still 10): their CFDI 3.3 sealed
//      with the company's stored certificate and key and stamped by this
//      stand-in's own test PAC (its key kept in --pac-dir, the db.ini's
//      folder by default) goes to the register, the document to 70; a
//      failure leaves the document at 9 with the reason;
//   6. carries out the CFDI cancellations the register asked for: a register
//      row at 15 becomes 75 (only where it still stands at 15) with an
//      acknowledgement of this stand-in's own in `XML_Cancel` and
//      "Cancelado" in `Status_SAT`; a document at 15 whose stamped CFDI is
//      so cancelled becomes 75 too;
//   7. in each active tenant, processes the approved collections and
//      payments (treasury_master at 10): each one, in one transaction,
//      becomes 70 and adds each line's amount (times the document's rate
//      when its currency is not the settled document's, as the open balance
//      counts it) to the settled document's Treasury_Paid_Payments, a
//      credit-note line's also to its credit note's; a document paid in full
//      is marked paid off by it. A cancellation request (15) becomes 75 and
//      takes those amounts back;
//   7. in each active tenant, processes the approved bank transactions
//      (bank_transaction_master at 10), in number order, each in one
//      transaction: every line takes its account's highest Line + 1, the
//      header's DateTime and the balance carried from the account's last
//      line (Beginning_Balance, Ending_Balance), and ends at 70 with its
//      header;
//   8. in each active tenant, posts the approved journals (gl_journals_master
//      at 10) by number, each in one transaction or not at all: its lines
//      take the year and month of its batch and status 70, the header 70,
//      and each line's debit, credit, units and reporting amounts are added
//      into the period's columns of its gl_balances rows: "CO" (the account)
//      and "CT", "IT", "BU", "PJ", "CC", "A1" to "A3" (the line's contact,
//      item, business unit, project, cost centre and auxiliaries 1 to 3,
//      when set), by ledger and business unit. A journal without a batch,
//      in a period not open or whose debits and credits differ ends at 9
//      with the reason in Last_Status, and nothing else is written.
// A row that fails never stops the cycle. --once runs one cycle and ends;
// otherwise SIGTERM or SIGINT ends it after the cycle under way.
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <tuple>
#include <thread>
#include <vector>

#include "admin/reports/processOrchestra.h"
#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.IdManager.h"
#include "core/foundation/KVR.Money.h"
#include "core/foundation/KVR.TextEncoding.h"
#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "payroll/processPayroll.h"
#include "standins/KVRStampDocuments.h"
#include "standins/KVRTestCfdi.h"

namespace {

using namespace kvr;

std::atomic<bool> g_stop{false};

void OnStop(int) { g_stop = true; }

const char* const kNotRun =
    "Error: El servidor de procesos de prueba no ejecuta este tipo de proceso: ";

void Log(const std::string& text) { std::cout << "kvr_process_standin: " << text << std::endl; }

std::string Now() { return TKVRDateTime::Now().SQLText(); }

class TProcessStandin {
 public:
  TProcessStandin(const std::string& dbIni, std::string serverId, const std::string& tempDir,
                  const std::string& pacDir)
      : FServerId(std::move(serverId)), FDbIni(dbIni), FPac(StandinPacSigner(pacDir)) {
    FDb.DBConnectionProperties.LoadINIFileParams(dbIni);
    FGlobal = FDb.DBConnectionProperties.GlobalDatabase;
    if (FGlobal.empty() || !KVRValidDatabaseName(FGlobal))
      throw std::runtime_error("db.ini names no usable global database: " + dbIni);
    FDb.DBConnect();
    FServer.TempDirectory = tempDir;
    FServer.CfdiTemplatesDirectory = StandinCfdiTemplatesDirectory();
    FDb.KVRServerController = &FServer;
  }

  void Cycle() {
    int done = 0;
    try {
      done += RunQueuedReports();
      done += ForEachTenant([this](const std::string& db) { return RunPayroll(db); });
      // The payslips' requests the bulk call just wrote, stamped this cycle.
      done += ForEachTenant([this](const std::string& db) { return FStamper.StampPayslipsWaiting(db); });
      done += EndTenantJobs();
      done += ForEachTenant([this](const std::string& db) { return FStamper.StampWaiting(db); });
      done += ForEachTenant([this](const std::string& db) { return FStamper.StampPaymentsWaiting(db); });
      done += ForEachTenant([this](const std::string& db) { return FStamper.StampRetentionsWaiting(db); });
      done += ForEachTenant([this](const std::string& db) {
        return CancelCfdi(db) + FStamper.FollowCancellations(db);
      });
    } catch (const std::exception& e) {
      // The cycle's own reads failed (the database went away): the next
      // cycle tries again.
      Log(std::string("cycle: ") + e.what());
    }
    Heartbeat("OK: " + std::to_string(done));
  }

 private:
  TKVRUserSesionParams Params(const std::string& entity = {}) const {
    TKVRUserSesionParams p;
    p.GlobalDatabase = FGlobal;
    p.EntityDatabase = entity;
    return p;
  }
  // A statement that must work; raises with its status text.
  std::int64_t Exec(const std::string& sql, const TKVRSQLParams& values,
                    const std::string& entity = {}) {
    TKVRQuery q("ProcessStandin");
    const std::string status = FDb.ExecuteQueryParams(&q, sql, Params(entity), values);
    if (status != "OK") throw std::runtime_error(status);
    return q.RowsAffected();
  }
  void Open(TKVRQuery& q, const std::string& sql, const TKVRSQLParams& values,
            const std::string& entity = {}) {
    const std::string status =
        FDb.OpenDatasetParams(&q, sql, "", "", "ProcessStandin", Params(entity), values);
    if (status != "OK") throw std::runtime_error(status);
  }

  void Heartbeat(const std::string& status) {
    try {
      if (Exec("UPDATE *globaldatabase*.[process_server] SET [Last_DateTime]=?, [Last_Status]=? "
               "WHERE [Id]=?",
               {Now(), status, FServerId}) == 0)
        Exec(
            "INSERT INTO *globaldatabase*.[process_server] ([Id],[Last_DateTime],[Last_Status]) "
            "VALUES (?,?,?)",
            {FServerId, Now(), status});
    } catch (const std::exception& e) {
      Log(std::string("heartbeat: ") + e.what());
    }
  }

  // A tenant's database: a plain name that some tenant holds.
  bool KnownDatabase(const std::string& name) {
    if (!KVRValidDatabaseName(name)) return false;
    TKVRQuery q("ProcessStandin");
    Open(q, "SELECT [Id] FROM *globaldatabase*.[entities] WHERE [Database_Connection]=?", {name});
    return !q.IsEmpty();
  }

  // 10 to `to` only where the row still stands at 10.
  bool Claim(const std::string& table, const std::string& id, int to,
             const std::string& entity = {}) {
    const std::string where = entity.empty() ? "*globaldatabase*" : "*database*";
    return Exec("UPDATE " + where + ".[" + table + "] SET [Status]=? WHERE [Id]=? AND [Status]=10",
                {to, id}, entity) == 1;
  }

  int RunQueuedReports() {
    TKVRQuery queue("ProcessStandin");
    Open(queue,
         "SELECT [Id],[Entity_Database],[Entity_Id],[Process_Report_Id] FROM "
         "*globaldatabase*.[reports] "
         "WHERE [Status]=10 ORDER BY [Priority],[DateTime_Request]",
         {});
    struct Row {
      std::string Id, Database, EntityId, ProcessId;
    };
    std::vector<Row> rows;
    for (queue.First(); !queue.Eof(); queue.Next())
      rows.push_back({queue.FieldByName("Id").AsString(),
                      queue.FieldByName("Entity_Database").AsString(),
                      queue.FieldByName("Entity_Id").AsString(),
                      queue.FieldByName("Process_Report_Id").AsString()});
    int done = 0;
    for (const Row& r : rows) {
      if (g_stop) break;
      try {
        if (!KnownDatabase(r.Database)) {
          if (Claim("reports", r.Id, 9))
            Log("queue row " + r.Id + ": no tenant has the database, nothing run");
          continue;
        }
        if (!Claim("reports", r.Id, 11)) continue;  // another server took it
        ++done;
        RunReport(r.Id, r.Database, r.EntityId, r.ProcessId);
      } catch (const std::exception& e) {
        Log("queue row " + r.Id + ": " + e.what());
        try {
          Exec("UPDATE *globaldatabase*.[reports] SET [Status]=9 WHERE [Id]=?", {r.Id});
        } catch (const std::exception&) {
        }
      }
    }
    return done;
  }

  void RunReport(const std::string& queueId, const std::string& database,
                 const std::string& entityId, const std::string& processId) {
    if (!Claim("process", processId, 11, database)) {
      // No waiting process row behind the queue row: nothing to run.
      Exec("UPDATE *globaldatabase*.[reports] SET [Status]=9 WHERE [Id]=?", {queueId});
      Log("queue row " + queueId + ": its process row " + processId + " does not wait at 10");
      return;
    }
    TReportRunResult result;
    std::string requested;
    try {
      TKVRQuery row("ProcessStandin");
      Open(row, "SELECT * FROM *database*.[process] WHERE [Id]=?", {processId}, database);
      requested = row.FieldByName("Request_DateTime").AsString();
      if (row.FieldByName("Process_Type").AsString() != "Report") {
        result.Status = kNotRun + row.FieldByName("Process_Type").AsString();
      } else {
        FDb.DatabaseParams = Params(database);
        FDb.DatabaseParams.EntityId = entityId;
        FDb.DatabaseParams.CompanyId = row.FieldByName("Company").AsString();
        FDb.DatabaseParams.UserId = row.FieldByName("User_Id").AsString();
        result = RunReportProcessRow(FDb, row);
      }
    } catch (const std::exception& e) {
      result.Status = std::string("Error: ") + e.what();
    }
    const bool ok = result.Status == "OK";
    if (ok)
      Exec(
          "UPDATE *database*.[process] SET [Status]=70, [Last_Status_Info]='OK', "
          "[Delivery_File]=?, "
          "[Delivery_DateTime]=?, [Process_Time]=? WHERE [Id]=?",
          {TKVRValue::Text(result.Archive), Now(), ProcessSecondsSince(requested), processId},
          database);
    else
      Exec(
          "UPDATE *database*.[process] SET [Status]=9, [Last_Status_Info]=?, "
          "[Delivery_DateTime]=?, "
          "[Process_Time]=0 WHERE [Id]=?",
          {result.Status, Now(), processId}, database);
    Exec("UPDATE *globaldatabase*.[reports] SET [Status]=? WHERE [Id]=?", {ok ? 70 : 9, queueId});
    Log("report " + processId + " of " + database + ": " + (ok ? "70" : "9 " + result.Status));
  }

  // The payroll's batch work of one tenant, on a session of its own.
  int RunPayroll(const std::string& database) {
    TKVRQuery entity("ProcessStandin");
    Open(entity, "SELECT [Id] FROM *globaldatabase*.[entities] WHERE [Database_Connection]=?",
         {database});
    if (entity.IsEmpty()) return 0;
    TKVRUserSession session;
    session.KVRServerController = &FServer;
    session.KVRDatabase().DBConnectionProperties.LoadINIFileParams(FDbIni);
    session.SetGlobalDatabase(FGlobal);
    session.KVRDatabase().DBConnect();
    session.LoginEntity(database, "", "", entity.FieldByName("Id").AsString());
    TProcessPayroll engine;
    engine.KVRUserSession = &session;
    engine.Name = "kvr_process_standin";
    int done = 0;
    try {
      const std::string answer = engine.Execute_Bulk();
      if (answer != "OK") Log("payroll of " + database + ": " + answer);
    } catch (const std::exception& e) {
      Log("payroll of " + database + ": " + e.what());
    }
    TKVRQuery jobs("ProcessStandin");
    Open(jobs,
         "SELECT [Id],[Process_Type],[Request_DateTime] FROM *database*.[process] WHERE [Status]=10 "
         "AND [Process_Type] IN ('PaySDI','PayIMSSAlt','PayIMSSBaj','PayIMSSMod','PaySUAMod',"
         "'PayWageMod') ORDER BY [Request_DateTime],[Id]",
         {}, database);
    std::vector<std::pair<std::string, std::string>> rows;
    for (jobs.First(); !jobs.Eof(); jobs.Next())
      rows.emplace_back(jobs.FieldByName("Id").AsString(),
                        jobs.FieldByName("Process_Type").AsString());
    for (const auto& [id, kind] : rows) {
      if (g_stop) break;
      try {
        if (!Claim("process", id, 11, database)) continue;
        std::string status;
        try {
          if (kind == "PaySDI") status = engine.Execute_Bulk_Employee_SDI(id);
          else if (kind == "PayIMSSAlt") status = engine.AltaIMSS_File(id);
          else if (kind == "PayIMSSBaj") status = engine.BajaIMSS_File(id);
          else if (kind == "PayIMSSMod") status = engine.ModificacionIMSS_File(id);
          else if (kind == "PaySUAMod") status = engine.Modificaciones_SUA_IMSS_File(id);
          else status = engine.Wage_modification_process(id);
        } catch (const std::exception& e) {
          status = std::string("Error: ") + e.what();
        }
        const bool ok = status == "OK";
        Exec("UPDATE *database*.[process] SET [Status]=?, [Last_Status_Info]=?, "
             "[Delivery_DateTime]=? WHERE [Id]=?",
             {ok ? 70 : 9, status, Now(), id}, database);
        Log("payroll job " + id + " (" + kind + ") of " + database + ": " +
            (ok ? "70" : "9 " + status));
        ++done;
      } catch (const std::exception& e) {
        Log("payroll job " + id + " of " + database + ": " + e.what());
      }
    }
    return done;
  }

  int EndTenantJobs() {
    return ForEachTenant([this](const std::string& db) { return EndJobs(db); });
  }

  // Runs `step` on every active tenant's database; a tenant that fails is
  // logged and the others go on.
  template <class Step>
  int ForEachTenant(Step step) {
    TKVRQuery tenants("ProcessStandin");
    Open(tenants,
         "SELECT [Database_Connection] FROM *globaldatabase*.[entities] WHERE "
         "COALESCE([FrontEnd_InActive],0)=0 "
         "ORDER BY [Id]",
         {});
    std::vector<std::string> databases;
    for (tenants.First(); !tenants.Eof(); tenants.Next()) {
      const std::string name = tenants.FieldByName("Database_Connection").AsString();
      if (KVRValidDatabaseName(name)) databases.push_back(name);
    }
    int done = 0;
    for (const std::string& database : databases) {
      if (g_stop) break;
      try {
        done += step(database);
      } catch (const std::exception& e) {
        Log("tenant " + database + ": " + e.what());
      }
    }
    return done;
  }

  int EndJobs(const std::string& database) {
    int done = 0;
    TKVRQuery jobs("ProcessStandin");
    Open(jobs,
         "SELECT [Id],[Process_Type] FROM *database*.[process] WHERE [Status]=10 AND "
         "COALESCE([Process_Type],'') NOT IN ('Report','TrPayReq','PayVoucher','PaySDI',"
         "'PayIMSSAlt','PayIMSSBaj','PayIMSSMod','PaySUAMod','PayWageMod')",
         {}, database);
    std::vector<std::pair<std::string, std::string>> rows;
    for (jobs.First(); !jobs.Eof(); jobs.Next())
      rows.emplace_back(jobs.FieldByName("Id").AsString(),
                        jobs.FieldByName("Process_Type").AsString());
    for (const auto& [id, kind] : rows) {
      try {
        if (!Claim("process", id, 11, database)) continue;
        Exec(
            "UPDATE *database*.[process] SET [Status]=9, [Last_Status_Info]=?, "
            "[Delivery_DateTime]=? WHERE [Id]=?",
            {kNotRun + kind, Now(), id}, database);
        Log("job " + id + " (" + kind + ") of " + database + ": 9");
        ++done;
      } catch (const std::exception& e) {
        Log("job " + id + " of " + database + ": " + e.what());
      }
    }
    done += ProcessTreasury(database);
    done += ProcessBankTransactions(database);
    done += PostJournals(database);
    TKVRQuery imports("ProcessStandin");
    Open(imports, "SELECT [Id] FROM *database*.[Import_data_files] WHERE [Status]=10", {},
         database);
    std::vector<std::string> ids;
    for (imports.First(); !imports.Eof(); imports.Next())
      ids.push_back(imports.FieldByName("Id").AsString());
    for (const auto& id : ids) {
      try {
        if (!Claim("Import_data_files", id, 11, database)) continue;
        const std::string text = std::string(kNotRun) + "Import";
        Exec(
            "UPDATE *database*.[Import_data_files] SET [Status]=9, [Last_Status_Info]=?, "
            "[Import_Log]=? "
            "WHERE [Id]=?",
            {text, text, id}, database);
        Log("import " + id + " of " + database + ": 9");
        ++done;
      } catch (const std::exception& e) {
        Log("import " + id + " of " + database + ": " + e.what());
      }
    }
    return done;
  }

  // The register rows whose cancellation was asked for (15): each ends at
  // 75 with an acknowledgement of this stand-in's own, by an update that
  // takes the row only while it still stands at 15.
  int CancelCfdi(const std::string& database) {
    TKVRQuery rows("ProcessStandin");
    Open(rows,
         "SELECT [Id],[UUID],[Sender_TaxId],[Receptor_TaxId] FROM *database*.[electronic_invoice] "
         "WHERE [Status]=15",
         {}, database);
    struct Row {
      std::string Id, UUID, Sender, Receptor;
    };
    std::vector<Row> list;
    for (rows.First(); !rows.Eof(); rows.Next())
      list.push_back({rows.FieldByName("Id").AsString(), rows.FieldByName("UUID").AsString(),
                      rows.FieldByName("Sender_TaxId").AsString(),
                      rows.FieldByName("Receptor_TaxId").AsString()});
    int done = 0;
    for (const Row& r : list) {
      try {
        const std::string when = TKVRDateTime::Now().SQLText();
        std::string stamp = when;
        if (stamp.size() > 10) stamp[10] = 'T';
        const std::string ack =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Acuse Fecha=\"" + XmlAttr(stamp) +
            "\" RfcEmisor=\"" + XmlAttr(r.Sender) + "\" RfcReceptor=\"" + XmlAttr(r.Receptor) +
            "\" Origen=\"kvr_process_standin\"><Folios><UUID>" + XmlAttr(r.UUID) +
            "</UUID><EstatusUUID>201</EstatusUUID></Folios></Acuse>";
        if (Exec("UPDATE *database*.[electronic_invoice] SET [Status]=75, [XML_Cancel]=?, "
                 "[Status_SAT]='Cancelado', [Cancel_DateTime]=COALESCE([Cancel_DateTime],?) "
                 "WHERE [Id]=? AND [Status]=15",
                 {ack, when, r.Id}, database) == 1) {
          Log("cfdi " + r.Id + " of " + database + ": cancelled (75)");
          ++done;
        }
      } catch (const std::exception& e) {
        Log("cfdi " + r.Id + " of " + database + ": " + e.what());
      }
    }
    return done;
  }

  static std::string XmlAttr(const std::string& text) { return XmlEscape(text, TXmlMode::Attribute); }

  static TKVRMoney4 MoneyOf(const TField& f) {
    if (f.IsNull()) return {};
    if (f.Value().kind == TKVRValue::Kind::Float) return TKVRMoney4::FromDouble(f.Value().f);
    TKVRMoney4 m;
    return TKVRMoney4::TryParse(f.AsString(), m) ? m : TKVRMoney4();
  }
  static std::int64_t RateMicrosOf(const TField& f) {
    if (f.IsNull()) return 0;
    if (f.Value().kind == TKVRValue::Kind::Float)
      return std::llround(f.Value().f * 1000000);
    std::int64_t v = 0;
    return TryParseScaledDecimal(f.AsString(), 6, v) ? v : 0;
  }

  // Approved treasury documents processed, cancellation requests answered.
  int ProcessTreasury(const std::string& database) {
    TKVRQuery docs("ProcessStandin");
    Open(docs,
         "SELECT [Id],[Status] FROM *database*.[treasury_master] WHERE [Status] IN (10,15) "
         "ORDER BY [Number],[Id]",
         {}, database);
    std::vector<std::pair<std::string, int>> rows;
    for (docs.First(); !docs.Eof(); docs.Next())
      rows.emplace_back(docs.FieldByName("Id").AsString(),
                        static_cast<int>(docs.FieldByName("Status").AsInteger()));
    int done = 0;
    for (const auto& [id, status] : rows) {
      if (g_stop) break;
      try {
        if (ProcessTreasuryDocument(database, id, status)) ++done;
      } catch (const std::exception& e) {
        Log("treasury " + id + " of " + database + ": " + e.what());
      }
    }
    return done;
  }

  // One document in one transaction: its status moves only where it still
  // stands at `from`, and every settled document's paid amount with it.
  bool ProcessTreasuryDocument(const std::string& database, const std::string& id, int from) {
    const bool cancel = from == 15;
    TKVRDBTransaction tx(FDb.DBConnection());
    if (Exec("UPDATE *database*.[treasury_master] SET [Status]=? WHERE [Id]=? AND [Status]=?",
             {cancel ? 75 : 70, id, from}, database) != 1)
      return false;  // another server took it, or it moved on
    TKVRQuery lines("ProcessStandin");
    Open(lines,
         "SELECT d.[Amount],d.[Payment_Type],d.[Purchases_Sales_Id],d.[Credit_Note_Id],"
         "t.[Currency_Exchange],t.[Currency_Id] AS [T_Currency],p.[Currency_Id] AS [P_Currency] "
         "FROM *database*.[treasury_detail] d "
         "JOIN *database*.[treasury_master] t ON t.[Id]=d.[Treasury_Id] "
         "LEFT JOIN *database*.[purchases_sales_master] p ON p.[Id]=d.[Purchases_Sales_Id] "
         "WHERE d.[Treasury_Id]=? ORDER BY d.[Line],d.[Id]",
         {id}, database);
    struct Apply {
      std::string Document;
      TKVRMoney4 Amount;
    };
    std::vector<Apply> applies;
    for (lines.First(); !lines.Eof(); lines.Next()) {
      TKVRMoney4 amount = MoneyOf(lines.FieldByName("Amount"));
      if (lines.FieldByName("T_Currency").AsString() != lines.FieldByName("P_Currency").AsString())
        amount = amount.ScaledBy(RateMicrosOf(lines.FieldByName("Currency_Exchange")), 1000000);
      const std::string document = lines.FieldByName("Purchases_Sales_Id").AsString();
      if (!document.empty()) applies.push_back({document, amount});
      if (lines.FieldByName("Payment_Type").AsInteger() == 1 &&
          !lines.FieldByName("Credit_Note_Id").AsString().empty())
        applies.push_back({lines.FieldByName("Credit_Note_Id").AsString(), amount});
    }
    for (const Apply& a : applies) {
      TKVRQuery doc("ProcessStandin");
      Open(doc,
           "SELECT [Total_Amount],[Treasury_Paid_Payments],[Treasury_Paid_Off_Id] FROM "
           "*database*.[purchases_sales_master] WHERE [Id]=?",
           {a.Document}, database);
      if (doc.IsEmpty()) continue;
      const TKVRMoney4 total = MoneyOf(doc.FieldByName("Total_Amount"));
      const TKVRMoney4 paid =
          MoneyOf(doc.FieldByName("Treasury_Paid_Payments")) + (cancel ? -a.Amount : a.Amount);
      const bool off = !total.IsZero() && paid >= total;
      // Taken back, a document stays paid off only by another document.
      const std::string offBy = off ? (cancel ? doc.FieldByName("Treasury_Paid_Off_Id").AsString() : id) : "";
      Exec("UPDATE *database*.[purchases_sales_master] SET [Treasury_Paid_Payments]=?,"
           "[Treasury_Paid_Off]=?,[Treasury_Paid_Off_Id]=?,[Treasury_Paid]=? WHERE [Id]=?",
           {TKVRValue::Real(paid.ToDouble()), off ? 1 : 0,
            offBy.empty() ? TKVRValue() : TKVRValue::Text(offBy), off ? 1 : 0, a.Document},
           database);
    }
    tx.Commit();
    Log("treasury " + id + " of " + database + ": " + (cancel ? "75" : "70"));
    return true;
  }

  // Approved bank transactions processed, in number order.
  int ProcessBankTransactions(const std::string& database) {
    TKVRQuery headers("ProcessStandin");
    Open(headers,
         "SELECT [Id] FROM *database*.[bank_transaction_master] WHERE [Status]=10 ORDER BY [Number],[Id]", {},
         database);
    std::vector<std::string> ids;
    for (headers.First(); !headers.Eof(); headers.Next()) ids.push_back(headers.FieldByName("Id").AsString());
    int done = 0;
    for (const auto& id : ids) {
      if (g_stop) break;
      try {
        if (ProcessBankTransaction(database, id)) ++done;
      } catch (const std::exception& e) {
        Log("bank transaction " + id + " of " + database + ": " + e.what());
      }
    }
    return done;
  }

  // One transaction in one database transaction: each of its lines takes
  // its account's next line number, the header's date and the balance
  // carried from the account's last line; the lines and the header end at 70.
  bool ProcessBankTransaction(const std::string& database, const std::string& id) {
    TKVRDBTransaction tx(FDb.DBConnection());
    if (Exec("UPDATE *database*.[bank_transaction_master] SET [Status]=70 WHERE [Id]=? AND [Status]=10", {id},
             database) != 1)
      return false;  // another server took it
    TKVRQuery header("ProcessStandin");
    Open(header, "SELECT [DateTime] FROM *database*.[bank_transaction_master] WHERE [Id]=?", {id}, database);
    const std::string when = header.IsEmpty() ? Now() : header.FieldByName("DateTime").AsString();
    TKVRQuery lines("ProcessStandin");
    Open(lines,
         "SELECT [Id],[Bank_account_id],[Deposit],[Withdrawal] FROM *database*.[bank_transaction_detail] "
         "WHERE [Bank_Transaction_Id]=? ORDER BY [Id]",
         {id}, database);
    struct Row {
      std::string Id, Account;
      TKVRMoney4 Deposit, Withdrawal;
    };
    std::vector<Row> rows;
    for (lines.First(); !lines.Eof(); lines.Next())
      rows.push_back({lines.FieldByName("Id").AsString(), lines.FieldByName("Bank_account_id").AsString(),
                      MoneyOf(lines.FieldByName("Deposit")), MoneyOf(lines.FieldByName("Withdrawal"))});
    for (const Row& r : rows) {
      TKVRQuery last("ProcessStandin");
      Open(last,
           "SELECT MAX([Line]) AS [Line] FROM *database*.[bank_transaction_detail] WHERE [Bank_account_id]=? "
           "AND [Line] IS NOT NULL",
           {r.Account}, database);
      const std::int64_t line = last.IsEmpty() || last.FieldByName("Line").IsNull()
                                    ? 0
                                    : last.FieldByName("Line").AsInteger();
      TKVRMoney4 begin;
      if (line > 0) {
        Open(last,
             "SELECT [Ending_Balance] FROM *database*.[bank_transaction_detail] WHERE [Bank_account_id]=? AND "
             "[Line]=?",
             {r.Account, line}, database);
        if (!last.IsEmpty()) begin = MoneyOf(last.FieldByName("Ending_Balance"));
      }
      const TKVRMoney4 end = begin + r.Deposit - r.Withdrawal;
      Exec("UPDATE *database*.[bank_transaction_detail] SET [Line]=?,[DateTime]=?,[Beginning_Balance]=?,"
           "[Ending_Balance]=?,[Reconciliation]=0,[Record_Cancelled]=0,[Status]=70 WHERE [Id]=?",
           {line + 1, when, begin.ToString(4), end.ToString(4), r.Id}, database);
    }
    tx.Commit();
    Log("bank transaction " + id + " of " + database + ": 70");
    return true;
  }

  // Approved journals posted into the period balances, in number order.
  int PostJournals(const std::string& database) {
    TKVRQuery headers("ProcessStandin");
    Open(headers, "SELECT [Id] FROM *database*.[gl_journals_master] WHERE [Status]=10 ORDER BY [Number],[Id]", {},
         database);
    std::vector<std::string> ids;
    for (headers.First(); !headers.Eof(); headers.Next()) ids.push_back(headers.FieldByName("Id").AsString());
    int done = 0;
    for (const auto& id : ids) {
      if (g_stop) break;
      try {
        std::string reason;
        if (PostJournal(database, id, reason)) {
          ++done;
        } else if (!reason.empty()) {
          Exec("UPDATE *database*.[gl_journals_master] SET [Status]=9,[Last_Status]=? WHERE [Id]=? AND [Status]=10",
               {reason.substr(0, 100), id}, database);
          Log("journal " + id + " of " + database + ": 9 " + reason);
          ++done;
        }
      } catch (const std::exception& e) {
        // The transaction rolled back: the journal stays at 10 for the next cycle.
        Log("journal " + id + " of " + database + ": " + e.what());
      }
    }
    return done;
  }

  struct TBalanceSums {
    TKVRMoney4 Units, Debits, Credits, ReportingDebits, ReportingCredits;
  };

  // One journal in one transaction. False with `reason` empty when another
  // server took it; false with the reason when it cannot be posted (nothing
  // written).
  bool PostJournal(const std::string& database, const std::string& id, std::string& reason) {
    TKVRDBTransaction tx(FDb.DBConnection());
    TKVRQuery q("ProcessStandin");
    Open(q, "SELECT [Company],[Ledger],[Id_Batch],[Status] FROM *database*.[gl_journals_master] WHERE [Id]=?", {id},
         database);
    if (q.IsEmpty() || q.FieldByName("Status").AsInteger() != 10) return false;
    const std::string company = q.FieldByName("Company").AsString();
    const std::string ledger = q.FieldByName("Ledger").AsString();
    const std::string batch = q.FieldByName("Id_Batch").AsString();
    std::string year, month;
    if (!batch.empty()) {
      Open(q, "SELECT [Year],[Month] FROM *database*.[gl_batches] WHERE [Id]=? AND [Company]=?", {batch, company},
           database);
      if (!q.IsEmpty()) year = q.FieldByName("Year").AsString(), month = q.FieldByName("Month").AsString();
    }
    if (year.empty()) {
      reason = "Error: La póliza no tiene lote";
      return false;
    }
    if (month.size() == 1) month = "0" + month;
    const bool monthOk = month.size() == 2 && std::isdigit(static_cast<unsigned char>(month[0])) &&
                         std::isdigit(static_cast<unsigned char>(month[1])) && std::stoi(month) <= 13;
    Open(q,
         "SELECT [Id] FROM *database*.[gl_open_periods] WHERE [Company]=? AND [Year]=? AND [Month]=? AND "
         "COALESCE([Closed],0)=0",
         {company, year, month}, database);
    if (!monthOk || year.size() != 4 || q.IsEmpty()) {
      reason = "Error: El periodo " + year + "-" + month + " no está abierto";
      return false;
    }
    Open(q,
         "SELECT [Account],[Contact],[Item],[Business_Unit],[Project],[Cost_Center],[Auxiliary1],[Auxiliary2],"
         "[Auxiliary3],[Units],[Debit],[Credit],[Reporting_Debit],[Reporting_Credit] "
         "FROM *database*.[gl_journals_detail] WHERE [Id_Journal]=? ORDER BY [Line],[Id]",
         {id}, database);
    // Key: type, account, auxiliary, business unit (the ledger is the journal's).
    std::map<std::tuple<std::string, std::string, std::string, std::string>, TBalanceSums> sums;
    TKVRMoney4 debits, credits;
    static const std::pair<const char*, const char*> kKinds[] = {
        {"CT", "Contact"},  {"IT", "Item"},       {"BU", "Business_Unit"}, {"PJ", "Project"},
        {"CC", "Cost_Center"}, {"A1", "Auxiliary1"}, {"A2", "Auxiliary2"},    {"A3", "Auxiliary3"}};
    int lines = 0;
    for (q.First(); !q.Eof(); q.Next()) {
      ++lines;
      const TBalanceSums line{MoneyOf(q.FieldByName("Units")), MoneyOf(q.FieldByName("Debit")),
                              MoneyOf(q.FieldByName("Credit")), MoneyOf(q.FieldByName("Reporting_Debit")),
                              MoneyOf(q.FieldByName("Reporting_Credit"))};
      debits = debits + line.Debits;
      credits = credits + line.Credits;
      const std::string account = q.FieldByName("Account").AsString();
      const std::string unit = q.FieldByName("Business_Unit").AsString();
      auto add = [&](const std::string& type, const std::string& auxiliary) {
        TBalanceSums& s = sums[{type, account, auxiliary, unit}];
        s.Units = s.Units + line.Units;
        s.Debits = s.Debits + line.Debits;
        s.Credits = s.Credits + line.Credits;
        s.ReportingDebits = s.ReportingDebits + line.ReportingDebits;
        s.ReportingCredits = s.ReportingCredits + line.ReportingCredits;
      };
      add("CO", "");
      for (const auto& [type, column] : kKinds) {
        const std::string auxiliary = q.FieldByName(column).AsString();
        if (!auxiliary.empty()) add(type, auxiliary);
      }
    }
    if (lines == 0 || !(debits - credits).IsZero()) {
      reason = "Error: La póliza no cuadra: Cargos " + debits.ToString(4) + ", Abonos " + credits.ToString(4);
      return false;
    }
    // Claimed first, so that a second server finds nothing to post.
    if (Exec("UPDATE *database*.[gl_journals_master] SET [Status]=70,[Last_Status]=? WHERE [Id]=? AND [Status]=10",
             {std::string("OK"), id}, database) != 1)
      return false;
    Exec("UPDATE *database*.[gl_journals_detail] SET [YEAR]=?,[MONTH]=?,[Status]=70 WHERE [Id_Journal]=?",
         {std::stoi(year), std::stoi(month), id}, database);
    const std::string mm = month;
    // The amounts travel as exact decimal texts and are added as decimals.
    std::string set;
    for (const char* column : {"Units", "Debits", "Credits", "Debits_Reporting", "Credits_Reporting"})
      set += std::string(set.empty() ? "" : ",") + "[" + column + mm + "]=COALESCE([" + column + mm +
             "],0)+CAST(? AS DECIMAL(18,4))";
    for (const auto& [key, s] : sums) {
      const auto& [type, account, auxiliary, unit] = key;
      TKVRSQLParams values{s.Units.ToString(4), s.Debits.ToString(4), s.Credits.ToString(4),
                           s.ReportingDebits.ToString(4), s.ReportingCredits.ToString(4)};
      TKVRSQLParams keyValues{company, std::stoi(year), type, account, auxiliary, ledger, unit};
      TKVRSQLParams update = values;
      for (const auto& v : keyValues.Values()) update.Add(v);
      if (Exec("UPDATE *database*.[gl_balances] SET " + set +
                   " WHERE [Company]=? AND [Year]=? AND [Type]=? AND [Account]=? AND [Auxiliary]=? AND [Ledger]=? "
                   "AND [Business_Unit]=?",
               update, database) == 0) {
        TKVRSQLParams insert{FIds.NewId10()};
        for (const auto& v : keyValues.Values()) insert.Add(v);
        for (const auto& v : values.Values()) insert.Add(v);
        Exec("INSERT INTO *database*.[gl_balances] ([Id],[Company],[Year],[Type],[Account],[Auxiliary],[Ledger],"
             "[Business_Unit],[Units" + mm + "],[Debits" + mm + "],[Credits" + mm + "],[Debits_Reporting" + mm +
                 "],[Credits_Reporting" + mm + "]) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
             insert, database);
      }
    }
    tx.Commit();
    Log("journal " + id + " of " + database + ": 70");
    return true;
  }

  std::string FServerId;
  std::string FDbIni;
  std::string FGlobal;
  TKVRServerController FServer;
  TKVRDatabase0 FDb;
  // Two stand-ins started in one second make different ids: the process id
  // gives the start part.
  TKVRIdManager FIds{static_cast<int>(::getpid() % 100)};
  testcfdi::TTestSigner FPac;
  TDocumentStamper FStamper{FDb, FPac, FGlobal};
};

}  // namespace

int main(int argc, char** argv) {
  std::string dbIni, serverId = "1", tempDir, pacDir;
  int intervalMs = 2000;
  bool once = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool value = i + 1 < argc;
    if (a == "--once")
      once = true;
    else if (a == "--db-ini" && value)
      dbIni = argv[++i];
    else if (a == "--server-id" && value)
      serverId = argv[++i];
    else if (a == "--temp-dir" && value)
      tempDir = argv[++i];
    else if (a == "--pac-dir" && value)
      pacDir = argv[++i];
    else if (a == "--interval-ms" && value)
      intervalMs = std::atoi(argv[++i]);
    else
      dbIni.clear(), i = argc;
  }
  if (dbIni.empty() || serverId.empty() || serverId.size() > 10 || intervalMs < 10) {
    std::cerr
        << "usage: kvr_process_standin --db-ini <file> [--server-id <id>] [--interval-ms <n>] "
           "[--temp-dir <dir>] [--pac-dir <dir>] [--once]\n";
    return 2;
  }
  std::signal(SIGTERM, OnStop);
  std::signal(SIGINT, OnStop);
  namespace fs = std::filesystem;
  // The PDF conversions' files go to a folder of this process alone.
  std::string base = tempDir.empty() ? fs::temp_directory_path().string() : tempDir;
  std::string own = (fs::path(base) / ("kvr-process-standin-XXXXXX")).string();
  fs::create_directories(base);
  if (!mkdtemp(own.data())) {
    std::cerr << "kvr_process_standin: cannot make a folder under " << base << "\n";
    return 1;
  }
  int rc = 0;
  try {
    if (pacDir.empty()) pacDir = fs::absolute(dbIni).parent_path().string();
    TProcessStandin standin(dbIni, serverId, own + "/", pacDir);
    Log("server " + serverId + " on " + dbIni + (once ? " (one cycle)" : ""));
    do {
      standin.Cycle();
      if (once) break;
      for (int waited = 0; waited < intervalMs && !g_stop; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (!g_stop);
  } catch (const std::exception& e) {
    std::cerr << "kvr_process_standin: " << e.what() << std::endl;
    rc = 1;
  }
  std::error_code ec;
  fs::remove_all(own, ec);
  return rc;
}
