/*
 * Fills the daily and monthly operation tables with demo data for the company's active branches: a
 * row per branch, ramo and day from the first of the month to today, plus last month's monthly
 * row. Today's new rows are left open and the earlier ones approved. Rows already present are
 * skipped, so a second run on the same day adds none. All of it runs in one transaction, and a
 * failed statement throws before the commit.
 */
#include "pawnshop/KVRPawnDailyDemo.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/session/KVR.UserSession.h"
#include "pawnshop/addon_pelu_formCatalogues.h"

namespace kvr {

namespace {

const char* const kTag = "SeedDemoDailyRecords";

// Turns a status text into an exception, so that a failure stops the seeding. A text that merely
// begins with OK passes.
void Check(const std::string& status) {
  if (status.rfind("OK", 0) != 0) throw std::runtime_error(std::string(kTag) + ": " + status);
}

std::string Day(int year, int month, int day) {
  char buf[36];  // room for any int in each field
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
  return buf;
}

// Exactly midnight, so that the day added in NextDay starts from a whole date.
TKVRDateTime Date(int year, int month, int day) {
  TKVRDateTime d;
  d.Year = year;
  d.Month = month;
  d.Day = day;
  d.Hour = d.Minute = d.Second = d.Millisecond = 0;
  return d;
}

// The day after `year-month-day`, as text.
std::string NextDay(int year, int month, int day) {
  // An OLE date counts days, so adding 1 carries over month and year ends: 2024-12-31 gives
  // 2025-01-01.
  const TKVRDateTime n = TKVRDateTime::FromOleDate(Date(year, month, day).ToOleDate() + 1);
  return Day(n.Year, n.Month, n.Day);
}

bool Exists(TKVRUserSession& s, const std::string& sql, const TKVRSQLParams& values) {
  TKVRQuery q(kTag);
  Check(s.OpenDataset(&q, sql, "", "", kTag, values));
  return !q.IsEmpty();
}

void Exec(TKVRUserSession& s, const std::string& sql, const TKVRSQLParams& values) {
  TKVRQuery q(kTag);
  Check(s.ExecuteQuery(&q, sql, values));
}

// The columns of a day: a redemption, a renewal, a sale and a pawn, whose
// format-23 totals are the same sums (the sales ten above when `off`); the
// vault portfolio falls by the day's net placement (200) from 26 400 on the
// month's first day, as the fixed demo days of 26 and 27 December have it.
const char* const kColumns =
    "[ID],[COMPANY],[UNIDAD_NEGOCIO],[FECHA],[RAMO_PRENDARIO],[STATUS],[STATUS_REPORTES],"
    "[STATUS_XMLS],[TIPO_APROBACION],[EDICION],[F23_PROCESADO],[F23A_PROCESADO],[F31_PROCESADO],"
    "[LIQ_NOR_CAPITAL],[LIQ_NOR_RENDIMIENTO],[LIQ_NOR_IVA],[REF_NOR_RENDIMIENTO],[REF_NOR_IVA],"
    "[VENTAS_CAPITAL_NORMAL],[VENTAS_COMISION_NORMAL],[VENTAS_IVA_NORMAL],[EGRESOS_EMPENO],"
    "[CARTERA_BOVEDA],[COLOCACION_TOTAL],[TOTAL_LIQUIDACION_NOR_F23],[TOTAL_REFRENDO_NOR_F23],"
    "[TOTAL_VENTAS_F23],[TOTAL_INGRESOS_F23],[TOTAL_EGRESOS_F23],[TOTAL_DIFERENCIA_F23],"
    "[LAST_STATUS],[NOTAS],[LOG]";

}  // namespace

std::vector<std::string> SeedDemoDailyRecords(TKVRUserSession& s, const TKVRDateTime& today) {
  std::vector<std::string> done;
  const std::string company = s.CompanyId();
  TKVRDBTransaction tx(s.KVRDatabase().DBConnection());

  struct Branch {
    std::string Id;
    std::vector<std::string> Ramos;
  };
  std::vector<Branch> branches;
  {
    TKVRQuery q(kTag);
    Check(s.OpenDataset(&q,
                        "SELECT [Id],[xx_ramo_alhajas],[xx_ramo_autos],[xx_ramo_plata],[xx_ramo_relojes],"
                        "[xx_ramo_varios] FROM *database*.[gr_business_units] WHERE [Company]=? AND "
                        "[xx_activo]=1 ORDER BY [Id]",
                        "", "", kTag, {company}));
    const char* const flags[] = {"xx_ramo_alhajas", "xx_ramo_autos", "xx_ramo_plata", "xx_ramo_relojes",
                                 "xx_ramo_varios"};
    // Flags and ramos are paired by position, so `flags` must keep the order of kPawnRamos; the
    // double bound keeps the index inside both. A branch with no flag at 1 gets no daily rows but
    // still its monthly one.
    for (q.First(); !q.Eof(); q.Next()) {
      Branch b{FieldText(q, "Id"), {}};
      for (size_t i = 0; i < kPawnRamos.size() && i < 5; ++i)
        if (q.FieldByName(flags[i]).AsInteger() == 1) b.Ramos.push_back(kPawnRamos[i]);
      branches.push_back(std::move(b));
    }
  }

  // The fixed demo days were written on a day of their own: one of them
  // still open before today would be the day the closing opens, ahead of
  // today's. Earlier open days are approved from their files, as the seeded
  // ones are.
  const std::string todayText = Day(today.Year, today.Month, today.Day);
  for (const auto& b : branches) {
    TKVRQuery open(kTag);
    Check(s.OpenDataset(&open,
                        "SELECT [ID] FROM *database*.[xx_operacion_diaria] WHERE [COMPANY]=? AND "
                        "[UNIDAD_NEGOCIO]=? AND [STATUS]=0 AND [FECHA]<? ORDER BY [ID]",
                        "", "", kTag, {company, b.Id, todayText}));
    // The ids are gathered first, so that no update runs while the dataset over the same rows is
    // being walked.
    std::vector<std::string> ids;
    for (open.First(); !open.Eof(); open.Next()) ids.push_back(FieldText(open, "ID"));
    for (const auto& id : ids) {
      Exec(s,
           "UPDATE *database*.[xx_operacion_diaria] SET [STATUS]=10,[STATUS_REPORTES]=10,[STATUS_XMLS]=10,"
           "[TIPO_APROBACION]='ARCHIVO' WHERE [ID]=? AND [COMPANY]=?",
           {id, company});
      done.push_back("earlier open day approved: " + id);
    }
  }

  // The placeholders stand, in the order of kColumns, for id, company, branch, day, ramo, two
  // statuses, portfolio, sales, income and difference. The fixed amounts agree with each other:
  // 2000 + 250 + 40 = 2290 redeemed, 500 + 80 = 580 renewed, and 3000 pawned - 2000 - 1200 = -200
  // net placement.
  const std::string insertDay = std::string("INSERT INTO *database*.[xx_operacion_diaria] (") + kColumns +
                                ") VALUES (?,?,?,?,?,?,?,10,'ARCHIVO',0,1,1,1,2000,250,40,500,80,1200,300,"
                                "48,3000,?,-200,2290,580,?,?,3000,?,'ARCHIVOS PROCESADOS','','')";
  for (const auto& b : branches) {
    for (const auto& ramo : b.Ramos) {
      for (int d = 1; d <= today.Day; ++d) {
        const std::string day = Day(today.Year, today.Month, d);
        // The range runs from the day up to but not including the next, so a stored date with a
        // time of day also counts. The check is per ramo, so one switched on later gets its
        // missing days.
        if (Exists(s,
                   "SELECT [ID] FROM *database*.[xx_operacion_diaria] WHERE [COMPANY]=? AND "
                   "[UNIDAD_NEGOCIO]=? AND [RAMO_PRENDARIO]=? AND [FECHA]>=? AND [FECHA]<?",
                   {company, b.Id, ramo, day, NextDay(today.Year, today.Month, d)}))
          continue;
        const bool open = d == today.Day;
        // The sales in format 23: 1548 as the amounts sum, 1558 on the open day.
        const std::int64_t ventas = open ? 1558 : 1548;
        const std::string id = s.NewId10();
        // On day 5 the portfolio is 26400 - 1000 = 25400. An approved day has income 2290 + 580 +
        // 1548 = 4418 and difference 1418; the open day has 4428 and 1428.
        Exec(s, insertDay,
             {id, company, b.Id, day, ramo, TKVRValue::Int(open ? 0 : 10),
              open ? TKVRValue::Null() : TKVRValue::Int(10), TKVRValue::Int(26400 - 200 * d),
              TKVRValue::Int(ventas), TKVRValue::Int(2290 + 580 + ventas),
              TKVRValue::Int(2290 + 580 + ventas - 3000)});
        done.push_back((open ? "open day " : "approved day ") + day + " " + ramo + " of " + b.Id + ": " + id);
        if (open) {
          const std::string line = s.NewId10();
          // The line's capital 1200, commission 300 and VAT 48 repeat those of the day's row and
          // sum to 1548; the interest of 35 is outside that sum.
          Exec(s,
               "INSERT INTO *database*.[xx_operacion_diaria_5_1] ([Id],[Company],[Fecha],[Unidad_Negocio],"
               "[Ramo_prendario],[Tipo_Venta],[Num_Contrato],[Capital],[Interes],[Comision],"
               "[Iva_Rendimiento],[Remanente],[Status]) VALUES (?,?,?,?,?,'Ventas Normal','A-000123',"
               "1200,35,300,48,0,0)",
               {line, company, day, b.Id, ramo});
          done.push_back("sale line " + line + " of " + day + " " + ramo);
        }
      }
    }
    // Last month's monthly row.
    const int year = today.Month == 1 ? today.Year - 1 : today.Year;
    const int month = today.Month == 1 ? 12 : today.Month - 1;
    char yyyy[12], mm[12];  // room for any int
    std::snprintf(yyyy, sizeof yyyy, "%04d", year);
    std::snprintf(mm, sizeof mm, "%02d", month);
    // Year and month are compared as padded texts, such as 02, and the insert must store them in
    // the same form for the next run to find the row.
    if (!Exists(s,
                "SELECT [id] FROM *database*.[xx_operacion_mensual] WHERE [Company]=? AND "
                "[Unidad_negocio]=? AND [Anio]=? AND [Mes]=?",
                {company, b.Id, std::string(yyyy), std::string(mm)})) {
      const std::string id = s.NewId10();
      // The upload date is the first of the current month, thus after the month reported on.
      Exec(s,
           "INSERT INTO *database*.[xx_operacion_mensual] ([id],[Company],[Unidad_negocio],[Anio],[Mes],"
           "[Nombre_Archivo],[Status],[LAST_UPLOAD_FILE],[ALHAJAS_EGRESOS_EMPENO],[ALHAJAS_CARTERA_BOVEDA],"
           "[ALHAJAS_CARTERA_VENCIDOS_EN_VENTA],[ALHAJAS_CARTERA_VENCIDOS],[LOG]) VALUES "
           "(?,?,?,?,?,?,0,?,3800.5,215000,18000,9500,'')",
           {id, company, b.Id, std::string(yyyy), std::string(mm),
            company + "_" + b.Id + "_" + yyyy + mm + "_" + id + ".zip",
            Day(today.Year, today.Month, 1) + " 09:30:00"});
      done.push_back(std::string("monthly row ") + yyyy + "-" + mm + " of " + b.Id + ": " + id);
    }
  }
  // The list is returned after the commit, so its texts describe rows that are stored.
  tx.Commit();
  return done;
}

}  // namespace kvr
