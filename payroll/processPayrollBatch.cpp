// The engine's batch work: payroll CFDI requests of the approved runs, the
// payslip prints asked for, the social-security movement files and the
// wage changes of a workbook. A batch runner calls them; no form does.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cfdi/print/entries/CfdiPrintEntries.h"
#include "core/foundation/KVR.AnsiText.h"
#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.Utils.h"
#include "core/foundation/KVR.Zip.h"
#include "core/session/KVR.ServerController.h"
#include "payroll/KVRPayrollMovementFiles.h"
#include "payroll/KVRPayrollStatements.h"
#include "payroll/processPayroll.h"

namespace kvr {

using namespace payroll;

namespace {

// Replaces from left to right and resumes the search after the text just put in, so a replacement
// that contains the searched text is not replaced again. `from` must not be empty: an empty one
// matches at any position and the loop would keep growing the text.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The session's own temporary folder when it names one, else the default one. PrintVoucher appends
// a file name to the result directly, so the folder has to end with its separator.
std::string TempDirOf(TKVRUserSession* s) {
  if (s && s->KVRServerController && !s->KVRServerController->TempDirectory.empty())
    return s->KVRServerController->TempDirectory;
  return DefaultTempDirectory();
}

// Removes a file of the temporary folder, quietly.
void RemoveFile(const std::string& path) {
  // The error_code overload reports a failure through `ec` instead of throwing, and a file that
  // does not exist is no error. AnswerVoucherRequests relies on this when it tries extensions that
  // may not have been written.
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

// Builds an archive of one entry wholly in memory, so no temporary file has to be removed
// afterwards. `entry` is the name the file has inside the archive.
std::string Zipped(const std::string& bytes, const std::string& entry) {
  TKVRMemoryStream source(bytes), zip;
  AddStreamToZip(source, entry, zip);
  return zip.Data();
}

// A period bound as a process row holds it: "YYYY-MM-DD" and a real day.
bool IsPeriodDate(const std::string& text) {
  // The length is tested first because the two dash positions are read by index. Each later check
  // relies on the one before it.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  // With these eight positions known to be digits, the std::stoi calls below cannot throw on the
  // text.
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return false;
  // The shape alone would let "2021-02-30" through; the calendar check refuses it.
  TKVRDateTime d;
  d.Year = std::stoi(text.substr(0, 4));
  d.Month = std::stoi(text.substr(5, 2));
  d.Day = std::stoi(text.substr(8, 2));
  return d.IsValid();
}

// The kinds of movement file: the movement date column, the layout, the
// file name's marker.
struct TFileKind {
  // Pasted into the SQL text by People, since a column name cannot be a bound parameter, so it has
  // to be a constant of this table. It is null for the kind that reads two date columns.
  const char* DateColumn;
  // Read by MovementFile when DateColumn is set; the kind without a column names its two layouts
  // there.
  TMovementLayout Layout;
  // Stands between the period and the new id in the file name.
  const char* Marker;
};
// The position is the `kind` that the four public methods pass to MovementFile: 0, 1, 2 and 3. A
// row moved here changes which file each of them writes.
const TFileKind kFileKinds[] = {
    {"Payroll_Date_Start", TMovementLayout::Hire, "_ALTAIMSS_"},
    {"Payroll_Date_End", TMovementLayout::Termination, "_BAJAIMSS_"},
    {"Payroll_Date_Change_Wage", TMovementLayout::WageChange, "_MODIFICACIONIMSS_"},
    {nullptr, TMovementLayout::SuaWageChange, "_MODIFICACIONES_SUA_IMSS_"},
};

// The people of a company whose movement date lies in the period, both
// ends included, the time of day left out; by worker key, so that a file comes out the same on
// every database.
std::vector<TMovementPerson> People(TStatements& st, const std::string& company,
                                    const char* dateColumn, const std::string& from,
                                    const std::string& to) {
  TKVRQuery q("datasetIMSS");
  // The company and the two bounds are bound values; just the column name is joined into the text.
  // DATE() cuts the time, so a termination at 2021-03-15 18:30 still falls in a period that ends
  // on 2021-03-15. A worker with a null date fails BETWEEN, and so does the empty row the LEFT
  // JOIN gives for a company without workers. Id breaks ties between equal codes.
  st.Open(q,
          std::string("SELECT L.[Payroll_Employer_Record] AS [rp], C.[Payroll_Social_Security] AS [nss], "
                      "C.[Last_Name] AS [Apellido_paterno], C.[Maternal_Last_Name] AS [Apellido_materno], "
                      "C.[First_Names] AS [nombre], C.[Curp] AS [curp], C.[Tax_Id] AS [rfc], "
                      "C.[Payroll_Integrated_Daily_Wage] AS [SBC], "
                      "C.[Payroll_IMSS_Tipo_Trabajador] AS [Tipo_Trabajador], "
                      "C.[Payroll_IMSS_Tipo_Salario] AS [Tipo_Salario], "
                      "C.[Payroll_IMSS_Semana_Jornada_Reducida] AS [Semana], C.[") +
              dateColumn +
              "] AS [Fecha_movimiento], C.[Payroll_IMSS_UMF] AS [UMF], C.[Payroll_IMSS_Guia] AS [Guia], "
              "C.[Payroll_IMSS_Causa_Baja] AS [Causa], C.[Code] AS [Code] "
              "FROM *database*.[legal_entities] L "
              "LEFT JOIN *database*.[contacts_legal_entities] C ON C.[Company]=L.[Company] "
              "WHERE L.[Company]=? AND DATE(C.[" +
              dateColumn + "]) BETWEEN ? AND ? ORDER BY C.[Code], C.[Id]",
          {company, from, to});
  std::vector<TMovementPerson> out;
  // The aliases given in the statement are the names read here, so the two lists have to change
  // together.
  for (q.First(); !q.Eof(); q.Next()) {
    TMovementPerson p;
    p.EmployerRecord = Text(q, "rp");
    p.SocialSecurity = Text(q, "nss");
    p.LastName = Text(q, "Apellido_paterno");
    p.MaternalLastName = Text(q, "Apellido_materno");
    p.FirstNames = Text(q, "nombre");
    p.Curp = Text(q, "curp");
    p.IntegratedDailyWage = Amount(q, "SBC");
    p.WorkerType = Integer(q, "Tipo_Trabajador");
    p.WageType = Integer(q, "Tipo_Salario");
    p.ReducedWeek = Integer(q, "Semana");
    p.Cause = Integer(q, "Causa");
    p.MovementDate = DayOf(q, "Fecha_movimiento").At;
    p.FamilyMedicineUnit = Text(q, "UMF");
    p.Guide = Text(q, "Guia");
    p.Code = Text(q, "Code");
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace

// ---- payroll CFDI requests

std::string TProcessPayroll::Post_Payslip_EInvoice(const std::string& UniqueId,
                                                   const std::string& SourceText,
                                                   const std::string& CompanyId,
                                                   const std::string& PayslipId) {
  // Failures are answered as text, not thrown, so Execute_Bulk tests the answer before it commits
  // its transaction.
  try {
    TStatements st(KVRUserSession, "processSalesInvoices");
    // A new id matches no row, so an empty UniqueId ends in an insert. A caller that passes the
    // same id again reaches the existing row instead of adding a second one.
    const std::string unique = UniqueId.empty() ? st.NewId() : UniqueId;
    TKVRQuery row("datasetElectronicInvoice");
    st.Open(row,
            "SELECT [Id], [Status] FROM *database*.[electronic_invoice] WHERE [Company]=? AND "
            "[Unique_Id]=?",
            {CompanyId, unique});
    if (!row.IsEmpty()) {
      row.First();
      // A request the outside services have taken is theirs.
      if (Integer(row, "Status") >= 10) return "OK";
      // The status is tested again inside the statement: a request that reached 10 after the read
      // above keeps its text.
      st.Exec(
          "UPDATE *database*.[electronic_invoice] SET [Type_Code]='ECfdi33Eg', [Source_Text]=?, "
          "[Source_Type]='PYIn1', [Last_Status]='OK', [Source_Id]=?, [Status]=10 WHERE [Id]=? AND "
          "[Status]<10",
          {SourceText, PayslipId, Text(row, "Id")});
    } else {
      // The new request starts at 10, the same value the update gives, so from then on a repeated
      // call leaves it alone.
      st.Exec(
          "INSERT INTO *database*.[electronic_invoice] ([Id],[Company],[Unique_Id],[Type_Code],"
          "[Source_Text],[Source_Type],[Last_Status],[Source_Id],[Status]) VALUES "
          "(?,?,?,'ECfdi33Eg',?,'PYIn1','OK',?,10)",
          {st.NewId(), CompanyId, unique, SourceText, PayslipId});
    }
    return "OK";
  } catch (const std::exception&) {
    // The exception's own text is left out; the caller puts the request's unique id before this
    // answer.
    return "Error: Post electronic_invoice";
  }
}

std::string TProcessPayroll::Execute_Bulk() {
  // Failures pile up here, one per line, so the previous call's must go first.
  FAnswerBulk.clear();
  TStatements st(KVRUserSession, "processPayroll");
  TKVRQuery runs("datasetPaychecks_Master");
  st.Open(runs,
          "SELECT *limitmssql100* [Id], [Number], [Company] FROM *database*.[payroll_paychecks_master] WHERE "
          "[Status]=10 ORDER BY [Number], [Id] *limit100*",
          {});
  struct TRun {
    std::string Id, Number;
  };
  // The runs are copied out before any update, so the loop works on a fixed list while its own
  // statements change the status the query selects by.
  std::vector<TRun> list;
  for (runs.First(); !runs.Eof(); runs.Next())
    list.push_back({Text(runs, "Id"), std::to_string(Integer(runs, "Number"))});
  for (const TRun& run : list) {
    TKVRQuery slips("datasetPaychecks_Employee");
    st.Open(slips,
            "SELECT [Id], [Paycheck_Number], [Company], [Source_Text], [Status] FROM "
            "*database*.[payroll_paychecks_employee] WHERE [Paycheck_Id]=? ORDER BY [Id]",
            {run.Id});
    struct TSlip {
      std::string Id, Number, Company, Source;
    };
    // The payslips still to be sent. Those at another status neither get a request nor hold the
    // run back.
    std::vector<TSlip> due;
    for (slips.First(); !slips.Eof(); slips.Next())
      if (Integer(slips, "Status") == 10)
        due.push_back({Text(slips, "Id"), std::to_string(Integer(slips, "Paycheck_Number")), Text(slips, "Company"),
                       Text(slips, "Source_Text")});
    // Moves the run from 10 to 70. The status test leaves a run alone that has meanwhile moved on.
    const auto runDone = [&] {
      return st.Exec("UPDATE *database*.[payroll_paychecks_master] SET [Status]=70 WHERE [Id]=? AND [Status]=10",
                     {run.Id});
    };
    // Once false it stays false for this run. If the second of three payslips fails, the third is
    // still sent but does not close the run; the next call finds just the second one due and
    // closes the run with it.
    bool allSent = true;
    for (size_t i = 0; i < due.size(); ++i) {
      const TSlip& slip = due[i];
      // Run 7, payslip 3 with id k3m8p2q7rs gives "PY7-3-k3m8p2q7rs". It is built from stored
      // values alone, so a later try for the same payslip finds the same request.
      const std::string unique = "PY" + run.Number + "-" + slip.Number + "-" + slip.Id;
      const TKVRDateTime now = TKVRDateTime::Now();
      // The CFDI's own date form: "YYYY-MM-DDThh:mm:ss".
      const std::string when = ReplaceAll(DateToYMD(now), "/", "-") + "T" + TimeToHHMMSS(now);
      // Each mark in the text gets the same moment. The payslip row keeps the mark itself, so a
      // later try is dated anew.
      const std::string text = ReplaceAll(slip.Source, "**fecha**", when);
      // The request and the payslip's 70 together, or neither; with the
      // run's last payslip, the run's 70 too once every one before it went.
      std::string status;
      // The try covers one payslip: whatever it throws becomes that payslip's status, and the loop
      // goes on to the next one.
      try {
        TKVRDBTransaction tx(st.Connection());
        status = Post_Payslip_EInvoice(unique, text, slip.Company, slip.Id);
        if (IsOk(status)) {
          // No row updated means the payslip left 10 after it was read. The commit is then
          // skipped, and the request just written goes with the transaction.
          if (st.Exec("UPDATE *database*.[payroll_paychecks_employee] SET [Status]=70 WHERE "
                      "[Id]=? AND [Status]=10",
                      {slip.Id}) != 1)
            status = "Error: el recibo ya no está aprobado";
          else {
            // Has to come before the commit, so that the run's status belongs to the same
            // transaction as its last payslip.
            if (allSent && i + 1 == due.size()) runDone();
            tx.Commit();
          }
        }
      } catch (const std::exception& e) {
        status = "Error: " + ClassNameOf(e) + " " + e.what();
      }
      // Adds a line such as "PY1-2-p2: Error: Post electronic_invoice" to the answer.
      if (!IsOk(status)) {
        allSent = false;
        FAnswerBulk += (FAnswerBulk.empty() ? "" : "\n") + unique + ": " + status;
      }
    }
    // A run with a payslip left behind stays approved for the next call,
    // which finds only that one at 10; one with none at 10 is done alone.
    if (due.empty()) try {
        runDone();
      } catch (const std::exception& e) {
        FAnswerBulk += (FAnswerBulk.empty() ? "" : "\n") + std::string("PY") + run.Number + ": Error: " +
                       ClassNameOf(e) + " " + e.what();
      }
  }
  // Comes after the runs, so a run sent in this same call is already at 70 when a print request
  // for it is looked at. Failures of the prints are told in their own request rows, not in this
  // method's answer.
  AnswerVoucherRequests();
  return FAnswerBulk.empty() ? "OK" : FAnswerBulk;
}

// Prints the run each request names through PrintVoucher, which leaves the paths in FPrinted,
// attaches those files and closes the request at 70, or at 9 with the reason.
std::string TProcessPayroll::AnswerVoucherRequests() {
  TStatements st(KVRUserSession, "processPayroll");
  TStatements files(KVRUserSession, Name + " Execute_Bulk");
  TKVRQuery requests("datasetProcess");
  st.Open(requests,
          "SELECT *limitmssql100* [Id], [Company], [Parameters_0] FROM *database*.[process] WHERE [Status]=10 AND "
          "[Process_Type]='PayVoucher' ORDER BY [Request_DateTime], [Id] *limit100*",
          {});
  struct TRequest {
    std::string Id, Company, Number;
  };
  std::vector<TRequest> list;
  for (requests.First(); !requests.Eof(); requests.Next())
    list.push_back({Text(requests, "Id"), Text(requests, "Company"), Text(requests, "Parameters_0")});
  for (const TRequest& r : list) {
    TKVRQuery run("datasetPaychecks_Master");
    // Parameters_0 holds the run's number, not its id, and the number is looked up within the
    // request's company.
    st.Open(run,
            "SELECT [Id] FROM *database*.[payroll_paychecks_master] WHERE [Number]=? AND [Company]=?",
            {r.Number, r.Company});
    if (run.RecordCount() != 1) continue;  // tried again at the next call
    run.First();
    const std::string printed = PrintVoucher(Text(run, "Id"));
    // PrintVoucher answers a path, an empty text or a text that starts with "Error". The empty one
    // passes here and is refused below, where FPrinted is found empty.
    std::string outcome = printed.rfind("Error", 0) == 0 ? "Error" : "OK";
    if (outcome == "OK") {
      try {
        TKVRDBTransaction tx(files.Connection());
        const std::string now = TKVRDateTime::Now().SQLText();
        if (FPrinted.empty()) throw EKVRPayrollError("la nómina no tiene recibos procesados");
        for (const std::string& pdf : FPrinted) {
          std::string bytes;
          // PrintVoucher also lists the path of a payslip that had no CFDI row, for which no file
          // was made. One such payslip fails the request as a whole, and the attachments inserted
          // before it are not committed.
          if (!ReadFileBytes(pdf, bytes) || bytes.empty())
            throw EKVRPayrollError("no se encontró " + pdf);
          const std::string name = ExtractFileName(pdf);
          // The archive's entry keeps the full name, while File_Name drops the four characters of
          // ".pdf". The size is taken from the file on disk, so the removal has to wait until
          // after this.
          files.Exec(
              "INSERT INTO *database*.[attachments] ([Id],[Link_Id],[Company],[File],[File_Name],"
              "[File_Size],[File_DateTime],[File_Type]) VALUES (?,?,?,?,?,?,?,'std')",
              {files.NewId(), r.Id, r.Company, TKVRValue::Text(Zipped(bytes, name)),
               name.substr(0, name.size() - 4), FileSizeKB(pdf), now});
        }
        // The commit depends on the request still being at 10; if it is not, the attachments
        // inserted above are dropped with the transaction.
        if (files.Exec("UPDATE *database*.[process] SET [Status]=70, [Last_Status_Info]='OK' WHERE "
                       "[Id]=? AND [Status]=10",
                       {r.Id}) == 1)
          tx.Commit();
      } catch (const std::exception&) {
        outcome = "Error: Anexa PDF";
      }
    }
    // Every file of the prints goes, attached or not.
    for (const std::string& pdf : FPrinted) {
      const std::string base = pdf.substr(0, pdf.size() - 4);
      // The print can leave a workbook and a PDF made from it beside the PDF itself; names that do
      // not exist are passed over.
      for (const char* ext : {".pdf", ".xls", ".xlsx", ".xls.pdf", ".xlsx.pdf"}) RemoveFile(base + ext);
    }
    // Runs after the attachments' transaction has ended, so the failure stays recorded although
    // the attachments do not.
    if (outcome != "OK")
      st.Exec("UPDATE *database*.[process] SET [Status]=9, [Last_Status_Info]=? WHERE [Id]=? AND "
              "[Status]=10",
              {outcome, r.Id});
  }
  return "OK";
}

// Prints the processed payslips of one run to the temporary folder. Answers the last PDF's path,
// an empty text when there was nothing to print, or a text that starts with "Error". The files are
// left to the caller, who finds their paths in FPrinted.
std::string TProcessPayroll::PrintVoucher(const std::string& Paycheck_Master_Id) {
  FPrinted.clear();
  if (!KVRUserSession) return "Error: EKVRPayrollError KVRUserSession no asignada";
  // Kept because the loop below switches the session to each CFDI's company; it is put back both
  // at the normal end and in the handler.
  const std::string company = KVRUserSession->CompanyId();
  try {
    TStatements st(KVRUserSession, Name + " PrintVoucher");
    TKVRQuery run("datasetPaychecks_Master");
    st.Open(run, "SELECT [Id], [Status] FROM *database*.[payroll_paychecks_master] WHERE [Id]=?",
            {Paycheck_Master_Id});
    if (run.IsEmpty()) return "Error: No existe el registro";
    run.First();
    if (Integer(run, "Status") < 70) return "Error: La nómina no ha sido aprobada";
    TKVRQuery slips("datasetPaychecks_Employee");
    // The range is inclusive: a payslip at 74 is printed, one at 75 is not.
    st.Open(slips,
            "SELECT [Id] FROM *database*.[payroll_paychecks_employee] WHERE [Paycheck_Id]=? AND "
            "[Status] BETWEEN 70 AND 74 ORDER BY [Id]",
            {Paycheck_Master_Id});
    std::vector<std::string> ids;
    for (slips.First(); !slips.Eof(); slips.Next()) ids.push_back(Text(slips, "Id"));
    const std::string temp = TempDirOf(KVRUserSession);
    for (const std::string& id : ids) {
      TKVRQuery cfdi("datasetElectronicInvoice");
      st.Open(cfdi,
              "SELECT [Id], [Company], [XML], [Source_Text] FROM *database*.[electronic_invoice] "
              "WHERE [Source_Id]=? ORDER BY [Id]",
              {id});
      // A new id for each payslip keeps the prints apart in a folder that other work may share.
      const std::string base = temp + st.NewId();
      if (!cfdi.IsEmpty()) {
        cfdi.First();
        // The printing takes that company's templates.
        KVRUserSession->SetCompanyId(Text(cfdi, "Company"));
        CreateCFDIPDFXLS_File(*KVRUserSession, base, Text(cfdi, "XML"), Text(cfdi, "Source_Text"),
                              Text(cfdi, "Id"), false, false, "", "");
      }
      // Listed even if no CFDI row was found, so that AnswerVoucherRequests notices the absent
      // file and fails the request.
      FPrinted.push_back(base + ".pdf");
    }
    KVRUserSession->SetCompanyId(company);
    return FPrinted.empty() ? std::string() : FPrinted.back();
  } catch (const std::exception& e) {
    KVRUserSession->SetCompanyId(company);
    return "Error: " + ClassNameOf(e) + " " + e.what();
  }
}

// ---- movement files

std::string TProcessPayroll::AltaIMSS_File(const std::string& processId) { return MovementFile(processId, 0); }
// The four public methods differ just in the index into kFileKinds.
std::string TProcessPayroll::BajaIMSS_File(const std::string& processId) { return MovementFile(processId, 1); }
std::string TProcessPayroll::ModificacionIMSS_File(const std::string& processId) {
  return MovementFile(processId, 2);
}
std::string TProcessPayroll::Modificaciones_SUA_IMSS_File(const std::string& processId) {
  return MovementFile(processId, 3);
}

// Reads the company and the period from the process row, builds the lines in memory, zips them and
// attaches the archive to that same row. A period without movements still gives an attachment,
// with an empty file in it.
std::string TProcessPayroll::MovementFile(const std::string& processId, int kind) {
  const TFileKind& k = kFileKinds[kind];
  const bool sua = k.DateColumn == nullptr;
  try {
    TStatements st(KVRUserSession,
                   sua ? "TProcessPayroll Alta_SUA_IMSS_File" : "TProcessPayroll AltaIMSS_File");
    TStatements files(KVRUserSession, "TProcessPayroll AltaIMSS_File");
    TKVRQuery process("datasetProcess");
    st.Open(process,
            "SELECT [Id], [Company], [Parameters_1], [Parameters_2] FROM *database*.[process] "
            "WHERE [Id]=?",
            {processId});
    if (process.IsEmpty()) return "Error: No se encontro el proceso con Id=" + processId;
    process.First();
    const std::string company = Text(process, "Company");
    const std::string from = Text(process, "Parameters_1"), to = Text(process, "Parameters_2");
    // The bounds go into the file's name: plain dates only.
    for (const std::string& bound : {from, to})
      if (!IsPeriodDate(bound)) return "Error: Periodo no válido: " + bound;
    // The lines are complete before anything is written, so a field that MovementLine refuses
    // leaves no attachment.
    std::vector<std::string> lines;
    if (!sua) {
      for (const TMovementPerson& p : People(st, company, k.DateColumn, from, to))
        lines.push_back(MovementLine(k.Layout, p));
    } else {
      // Wage changes first, then terminations.
      for (const TMovementPerson& p : People(st, company, "Payroll_Date_Change_Wage", from, to))
        lines.push_back(MovementLine(TMovementLayout::SuaWageChange, p));
      // A worker with both movements in the period has a line in each part.
      for (const TMovementPerson& p : People(st, company, "Payroll_Date_End", from, to))
        lines.push_back(MovementLine(TMovementLayout::SuaTermination, p));
    }
    // For example "2021-03-01_2021-03-15_ALTAIMSS_", then a new id and ".txt".
    const std::string name = from + "_" + to + k.Marker + st.NewId() + ".txt";
    const std::string zip = Zipped(MovementFileBytes(lines), name);
    files.Exec(
        "INSERT INTO *database*.[attachments] ([Id],[Link_Id],[Company],[File],[File_Name],"
        "[File_Size],[File_DateTime],[File_Type],[Description]) VALUES (?,?,?,?,?,?,?,'std','')",
        {files.NewId(), processId, company, TKVRValue::Text(zip), name,
         static_cast<std::int64_t>(zip.size()), TKVRDateTime::Now().SQLText()});
    return "OK";
  } catch (const EKVRPayrollError& e) {
    // This handler has to stand before the std::exception one, which would take these errors too
    // and put the class name before a message meant to be shown as it is.
    const std::string what = e.what();
    // A field that does not fit, said as it is; a failed statement with
    // its status.
    if (what.rfind("Error: ", 0) == 0) return what;
    return "Error: " + ClassNameOf(e) + " " + what;
  } catch (const std::exception& e) {
    return "Error: " + ClassNameOf(e) + " " + e.what();
  }
}

}  // namespace kvr
