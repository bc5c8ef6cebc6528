/*
 * Turns the bytes of an uploaded report ZIP into the database rows of one branch's day. The
 * archive is first read in memory, then a copy is put in the entity's folder, and then one
 * transaction locks the master row, clears what may be replaced, inserts sale lines and records
 * and updates each complete record by the result of its approval check. The small query helpers
 * throw on failure, so a database error leaves the transaction before its commit and ends in one
 * catch that removes the copy and returns the message. The flags of kept ramos link the stored day
 * to the reader, which skips the reports of those ramos.
 */
#include "pawnshop/closing/KVRDailyLoad.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Money.h"
#include "core/session/KVR.UserSession.h"
#include "pawnshop/addon_pelu_functions.h"
#include "pawnshop/closing/KVRDailyReports.h"

namespace kvr {

namespace {

using M = TKVRMoney4;

void Exec(TKVRUserSession& s, const std::string& sql, const TKVRSQLParams& values) {
  TKVRQuery q("DailyLoad");
  const std::string st = s.ExecuteQuery(&q, sql, values);
  // Any status that begins with "OK" passes here, while Open accepts only the exact word. Throwing
  // is what carries a failed statement out of the transaction in LoadDailyArchive.
  if (st.rfind("OK", 0) != 0) throw std::runtime_error(st);
}

void Open(TKVRUserSession& s, TKVRQuery& q, const std::string& sql, const TKVRSQLParams& values) {
  const std::string st = s.OpenDataset(&q, sql, "", "", "DailyLoad", values);
  if (st != "OK") throw std::runtime_error(st);
}

// A missing column and a null both read as empty text, so a caller cannot tell them apart.
std::string Text(const TDataSet& ds, const std::string& name) {
  TField* f = ds.FindField(name);
  return f && !f->IsNull() ? f->AsString() : std::string();
}

// Missing and null read as 0, so a stored record with a null STATUS counts as replaceable unless
// it holds an invoice.
long long Int(const TDataSet& ds, const std::string& name) {
  TField* f = ds.FindField(name);
  return f && !f->IsNull() ? static_cast<long long>(std::llround(f->AsFloat())) : 0;
}

// The amount is bound as the text of a TKVRMoney4, so the statement gets a decimal figure and not
// the binary double the reader worked with.
TKVRValue Money(double v) { return TKVRValue::Text(M::FromDouble(v).ToText()); }
// A zero mark is stored as NULL, not as 0.
TKVRValue Mark(int v) { return v ? TKVRValue::Int(v) : TKVRValue::Null(); }

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  // An existing path is a failure and is not overwritten.
  if (std::filesystem::exists(path, ec)) return false;  // never over another day's archive
  {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  // The size is compared after the block above has closed the stream, because the destructor
  // flushes the last bytes without reporting an error. A failed size query does not equal the byte
  // count either, so it also gives false.
  return std::filesystem::file_size(path, ec) == bytes.size();
}

// The stored records of the day that no load changes: posted ones, those
// whose global invoice was issued and those that hold an invoice.
bool KeptRecord(long long status, const std::string& invoice) {
  // The statuses a load writes itself (0, 10 and 11) fall outside this test, so a day can be
  // loaded again until a record moves on to 12, to 70 or more, or gets an invoice.
  return status >= 70 || status == 12 || !invoice.empty();
}

}  // namespace

// "20240305" gives "2024-03-05"; a text of another length comes back unchanged.
std::string DailyDayValue(const std::string& day) {
  return day.size() == 8 ? day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6, 2) : day;
}

// Adding 1 to the date's day number lets month ends and leap years roll over: "20240229" gives
// "2024-03-01". The day must be a full yyyymmdd, which LoadDailyArchive checks before it calls.
std::string DailyNextDayValue(const std::string& day) {
  TKVRDateTime d;
  d.Year = std::atoi(day.substr(0, 4).c_str());
  d.Month = std::atoi(day.substr(4, 2).c_str());
  d.Day = std::atoi(day.substr(6, 2).c_str());
  d.Hour = d.Minute = d.Second = d.Millisecond = 0;
  const TKVRDateTime next = TKVRDateTime::FromOleDate(d.ToOleDate() + 1);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", next.Year, next.Month, next.Day);
  return buf;
}

bool DailyCompanyListed(TKVRUserSession& s, const std::string& listName, const std::string& company) {
  const std::string list = Lower(s.ParametersEntityRead("PELU", listName, ""));
  const std::string wanted = Lower(company);
  std::string item;
  for (std::size_t k = 0; k <= list.size(); ++k) {
    // One position past the end is read as a comma, so the last id of the list is compared like
    // the others. Two separators in a row give an empty item, which is skipped; an empty company
    // is therefore not found in any list.
    const char c = k < list.size() ? list[k] : ',';
    if (c == ',' || c == ';' || std::isspace(static_cast<unsigned char>(c))) {
      if (!item.empty() && item == wanted) return true;
      item.clear();
    } else {
      item += c;
    }
  }
  return false;
}

std::string LoadDailyArchive(TKVRUserSession& s, const std::string& branch, const std::string& day,
                             const std::string& archive, TKVRDailyLoadOutcome& out) {
  out = {};
  // The length is checked first because the substr calls on the day further down rely on eight
  // characters.
  if (day.size() != 8) return "Falta especificar la fecha";
  TKVRQuery bu("DailyLoadBranch");
  try {
    Open(s, bu, "SELECT * FROM *database*.[gr_business_units] WHERE [Id]=?", {branch});
  } catch (const std::exception& e) {
    return std::string("Error: ") + e.what();
  }
  if (bu.IsEmpty()) return "Registro Inexistente";
  const std::string company = Text(bu, "COMPANY");
  const long long generaSi = Int(bu, "xx_genera_si");
  TKVRDailyLoadContext ctx;
  ctx.Day = day;
  // The column name follows from the ramo's name, for example "xx_ramo_alhajas". Any value but 1,
  // null included, means the branch does not work that ramo.
  for (int r = 0; r < 5; ++r) ctx.Works[r] = Int(bu, Lower(std::string("xx_ramo_") + kDailyRamos[r])) == 1;
  ctx.Format61 = DailyCompanyListed(s, "Format61Companies", company);
  const bool cfdiOn = s.ParametersEntityRead("PELU", "generateCFDI", "off") == "on";

  // The archive is read before anything is kept or written.
  TKVRDailyReading probe;
  if (!ReadDailyArchive(archive, ctx, probe)) return probe.Error;
  // The flags the first reading was made with; they are compared below to decide whether that
  // reading still holds.
  const std::array<bool, 5> probedKept = ctx.Kept;
  const std::string folder = s.EntityFilesDirectoryPath() + s.CompanyId() + "/" + day.substr(0, 6) + "/";
  // The new id in the name keeps two loads of the same day from meeting on one path. The folder
  // ends in the month, so day 20240305 goes under "202403/".
  const std::string stored = folder + company + "_" + branch + "_" + day + "_" + s.NewId10() + ".zip";
  if (!WriteFile(stored, archive)) {
    std::error_code ec;
    std::filesystem::remove(stored, ec);
    return "No se pudo grabar el archivo en el servidor.";
  }

  // Together these bound a half-open range, so a stored date that carries a time of day is still
  // found within its day.
  const std::string from = DailyDayValue(day), to = DailyNextDayValue(day);
  TKVRDBConnection* cn = s.KVRDatabase().DBConnection();
  bool anyOfThisLoad = false;
  try {
    TKVRDBTransaction tx(cn);
    // The day's master row first: it is what two loads of one day meet on
    // (on SQLite the write takes the database's lock for the transaction).
    TKVRQuery master("DailyLoadMaster");
    const std::string locked = LockedRows(
        s, master, "xx_operacion_diaria_master",
        {{"Unidad_negocio", branch}, {"Company", company}, {"Fecha", from, ">="}, {"Fecha", to, "<"}}, "Status", {"Id"},
        "DailyLoad", "DailyLoad");
    if (locked != "OK") throw std::runtime_error(locked);
    // The id is fixed before the insert because the records below refer to it in IDMASTER. A
    // master row that exists keeps its id, goes back to status 0 and points to the new archive.
    out.MasterId = master.IsEmpty() ? s.NewId10() : Text(master, "Id");
    if (master.IsEmpty())
      Exec(s,
           "INSERT INTO *database*.[xx_operacion_diaria_master] ([Id],[Company],[Unidad_negocio],[Fecha],"
           "[Status],[Nombre_Archivo]) VALUES (?,?,?,?,0,?)",
           {out.MasterId, company, branch, from, stored});
    else
      Exec(s,
           "UPDATE *database*.[xx_operacion_diaria_master] SET [Nombre_Archivo]=?,[Status]=0 WHERE [Id]=?",
           {stored, out.MasterId});

    // What stays of the day decides which ramos the reports may fill.
    TKVRQuery day0("DailyLoadDay");
    Open(s, day0,
         "SELECT [ID],[RAMO_PRENDARIO],[STATUS],[PURCHASES_SALES_ID] FROM *database*.[xx_operacion_diaria] "
         "WHERE [UNIDAD_NEGOCIO]=? AND [COMPANY]=? AND [FECHA]>=? AND [FECHA]<?",
         {branch, company, from, to});
    // The ids are collected first and deleted after the loop, so that no row is removed while the
    // dataset is being walked.
    std::vector<std::string> cleared;
    for (day0.First(); !day0.Eof(); day0.Next()) {
      // A ramo name outside the five gives -1: such a record, when kept, blocks no ramo, and
      // otherwise it is deleted like the rest.
      const int r = DailyRamoIndex(Text(day0, "RAMO_PRENDARIO"));
      if (KeptRecord(Int(day0, "STATUS"), Text(day0, "PURCHASES_SALES_ID"))) {
        if (r >= 0) ctx.Kept[r] = true;
      } else {
        cleared.push_back(Text(day0, "ID"));
      }
    }
    for (const auto& id : cleared) Exec(s, "DELETE FROM *database*.[xx_operacion_diaria] WHERE [ID]=?", {id});
    // Sale lines go only where the ramo is free. Those of an earlier load have status 0 and are
    // cleared here; lines at 10 or above stay.
    for (int r = 0; r < 5; ++r)
      if (!ctx.Kept[r])
        Exec(s,
             "DELETE FROM *database*.[xx_operacion_diaria_5_1] WHERE [Unidad_Negocio]=? AND [Company]=? AND "
             "[Fecha]>=? AND [Fecha]<? AND [Ramo_prendario]=? AND ([Status] IS NULL OR [Status]<10)",
             {branch, company, from, to, kDailyRamos[r]});

    // The first reading stands unless a stored record of the day is kept:
    // what the reports fill depends only on the archive and the context.
    TKVRDailyReading reading;
    // If Alhajas is kept, say, the flags differ from the first reading and the archive is read
    // again with that ramo left out. Otherwise the first result is moved over and must not be used
    // afterwards.
    if (ctx.Kept == probedKept)
      reading = std::move(probe);
    else if (!ReadDailyArchive(archive, ctx, reading))
      throw std::runtime_error(reading.Error);
    out.Memo = reading.Messages;

    // The sale lines go in by statements of many rows each (the same rows,
    // in the same order, as one statement a row would write).
    constexpr std::size_t kSalesPerInsert = 50;
    // 120 sales go in as statements of 50, 50 and 20 rows. A row binds 12 values and has its
    // status as a literal 0, so a full statement carries 600 parameters.
    for (std::size_t at = 0; at < reading.Sales.size(); at += kSalesPerInsert) {
      const std::size_t n = std::min(kSalesPerInsert, reading.Sales.size() - at);
      std::string sql =
          "INSERT INTO *database*.[xx_operacion_diaria_5_1] ([Id],[Company],[Unidad_Negocio],[Fecha],"
          "[Ramo_prendario],[Tipo_Venta],[Num_Contrato],[Capital],[Interes],[Comision],[Iva_Rendimiento],"
          "[Remanente],[Status]) VALUES ";
      sql.reserve(sql.size() + n * 28);
      TKVRSQLParams values;
      for (std::size_t k = 0; k < n; ++k) {
        const TKVRDailySaleRow& sale = reading.Sales[at + k];
        sql += k ? ",(?,?,?,?,?,?,?,?,?,?,?,?,0)" : "(?,?,?,?,?,?,?,?,?,?,?,?,0)";
        values.Add(s.NewId10());
        values.Add(company);
        values.Add(branch);
        values.Add(from);
        values.Add(kDailyRamos[sale.Ramo]);
        values.Add(sale.TipoVenta);
        values.Add(sale.Contrato);
        // This order must follow the column list above, where interest comes before commission.
        for (const double amount : {sale.Capital, sale.Interes, sale.Comision, sale.Iva, sale.Remanente})
          values.Add(Money(amount));
      }
      Exec(s, sql, values);
    }

    TPELU_Utilities check;
    check.KVRUserSession = &s;
    for (int r = 0; r < 5; ++r) {
      if (!reading.Records[r]) continue;
      const TKVRDailyRecordValues& rec = *reading.Records[r];
      const std::string ramo = kDailyRamos[r];
      // All three summaries are needed before a record is inserted; the memo names the ones that
      // are missing and the loop goes on to the next ramo.
      if (!(rec.F23 && rec.F23A && rec.F31)) {
        // An incomplete record is not kept.
        if (!rec.F23) out.Memo.push_back("Faltó formato 23 en el ramo " + ramo);
        if (!rec.F23A) out.Memo.push_back("Faltó formato 23A en el ramo " + ramo);
        if (!rec.F31) out.Memo.push_back("Faltó formato 31 en el ramo " + ramo);
        continue;
      }
      const std::string id = s.NewId10();
      std::string columns = "[ID],[COMPANY],[UNIDAD_NEGOCIO],[FECHA],[RAMO_PRENDARIO],[NOTAS],[LAST_STATUS],"
                            "[STATUS],[F23_PROCESADO],[F23A_PROCESADO],[F31_PROCESADO],[IDMASTER]";
      // The marks follow the column list: NOTAS and STATUS are literals, so the 12 columns take 10
      // bound values. The loop below adds a column, a mark and a value in the same turn to keep
      // the three in step.
      std::string marks = "?,?,?,?,?,' ',?,0,?,?,?,?";
      TKVRSQLParams values = {id, company, branch, from, ramo, rec.LastStatus, Mark(rec.F23), Mark(rec.F23A),
                              Mark(rec.F31), rec.Finished ? TKVRValue::Text(out.MasterId) : TKVRValue::Null()};
      for (const auto& [column, value] : rec.Values) {
        // The names are the reader's own fixed columns.
        columns += ",[" + column + "]";
        marks += ",?";
        values.Add(Money(value));
      }
      Exec(s, "INSERT INTO *database*.[xx_operacion_diaria] (" + columns + ") VALUES (" + marks + ")", values);
      anyOfThisLoad = anyOfThisLoad || rec.Finished;

      std::string statusText, log;
      M diferencia, total;
      // The check works by the record's id, so it has to come after the insert. A result other
      // than "OK" does not fail the load: the record stays at status 0 with the findings added to
      // its log.
      const std::string result = check.ApproveOP(id, false, false, statusText, log, diferencia, total);
      const TKVRDateTime now = TKVRDateTime::Now();
      char clock[16];
      std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", now.Hour, now.Minute, now.Second);
      char today[16];
      std::snprintf(today, sizeof today, "%04d-%02d-%02d", now.Year, now.Month, now.Day);
      if (result != "OK") {
        TKVRQuery stored0("DailyLoadLog");
        Open(s, stored0, "SELECT [LOG] FROM *database*.[xx_operacion_diaria] WHERE [ID]=?", {id});
        const std::string logText = Text(stored0, "LOG") + "\nUsuario... " + s.UserId() + "\nFecha..... " +
                                    DailyLogMoment(now) + "\n" + log;
        Exec(s,
             "UPDATE *database*.[xx_operacion_diaria] SET [TIPO_APROBACION]='',[LOG]=?,[LAST_EDIT_USER]=?,"
             "[LAST_EDIT_DATE]=?,[LAST_EDIT_TIME]=? WHERE [ID]=?",
             {logText, s.UserId(), today, clock, id});
        continue;
      }
      // With CFDI off, a day with invoiceable income gets 0 in both statuses and one without gets
      // 10 in both. With CFDI on, a branch whose xx_genera_si is 1 gets 11 and others 0, and the
      // -1 leaves STATUS_XMLS out of the update.
      int status = 0, statusXmls = -1;
      if (!cfdiOn) {
        const TKVRDailyColumn col = [&rec](std::string_view c) { return rec.Get(std::string(c)); };
        const bool income = !DailyInvoiceableIncome(col).IsZero();
        status = income ? 0 : 10;
        statusXmls = income ? 0 : 10;
      } else if (generaSi == 1) {
        status = 11;
      }
      // Both bounds are exclusive: a difference of 0.99 is stored in DIFERENCIA, one of 1.00 is
      // not. T_DIFERENCIA takes the total in either case.
      const bool small = diferencia > M::FromInteger(-1) && diferencia < M::FromInteger(1);
      Exec(s,
           std::string("UPDATE *database*.[xx_operacion_diaria] SET ") + (small ? "[DIFERENCIA]=?," : "") +
               "[T_DIFERENCIA]=?,[TIPO_APROBACION]='ARCHIVO',[STATUS_REPORTES]=10,[LAST_EDIT_USER]=?,"
               "[LAST_EDIT_DATE]=?,[LAST_EDIT_TIME]=?,[STATUS]=?" +
               (statusXmls >= 0 ? ",[STATUS_XMLS]=?" : "") + " WHERE [ID]=?",
           [&] {
             // The values are added in the order of the marks, under the same two conditions that
             // put the optional columns into the statement.
             TKVRSQLParams p;
             if (small) p.Add(TKVRValue::Text(diferencia.ToText()));
             p.Add(TKVRValue::Text(total.ToText()));
             p.Add(s.UserId());
             p.Add(std::string(today));
             p.Add(std::string(clock));
             p.Add(status);
             if (statusXmls >= 0) p.Add(statusXmls);
             p.Add(id);
             return p;
           }());
    }
    tx.Commit();
  } catch (const std::exception& e) {
    std::error_code ec;
    std::filesystem::remove(stored, ec);
    // The outcome is emptied so that the caller gets no memo or master id from a load that was not
    // committed.
    out = {};
    const std::string what = e.what();
    return what.rfind("Error", 0) == 0 ? what : "Error: " + what;
  }
  // A day that kept nothing of this archive keeps no copy of it.
  out.StoredArchive = stored;
  // Only a finished record counts, that is, one that at least one dated report of its own ramo has
  // filled.
  if (!anyOfThisLoad) {
    std::error_code ec;
    std::filesystem::remove(stored, ec);
    out.StoredArchive.clear();
  }
  return "OK";
}

}  // namespace kvr
