// The daily operations workbook of a report date: for every branch, sector
// and the whole company the day's and the month-to-date sums of the daily
// records per ramo, the side services, the cash drawers, the one-day pawns
// and the operating result with the bank-transfer layouts that fund the
// branches short of cash. Built in memory from the template
// "Op_Prendaria.xls" and stored zipped ("Reporte_OP.xlsx") in a `process` row.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/data/KVR.DBTypes.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Money.h"

namespace kvr {

class TKVRUserSession;
class TDataSet;
namespace report {
struct Workbook;
}

inline constexpr const char* kOPTemplateName = "Op_Prendaria.xls";
inline constexpr const char* kOPArchiveEntry = "Reporte_OP.xlsx";
inline constexpr const char* kOPProcessType = "Reporte OP";
inline constexpr const char* kOPAmountFormat = "#,##0.00_);[Red](#,##0.00);#,##_)";

// One branch of the operating summary (the in-memory table the rows and the
// side sheets fill and the result sheets read).
struct TOPBranchSummary {
  std::string UN, id, Fecha;
  TKVRMoney4 Alhajas_Deposito, Alhajas_Retiro, Alhajas_Empeno;
  TKVRMoney4 Autos_Deposito, Autos_Retiro, Autos_Empeno;
  TKVRMoney4 Varios_Deposito, Varios_Retiro, Varios_Empeno;
  TKVRMoney4 Plata_Deposito, Plata_Retiro, Plata_Empeno;
  TKVRMoney4 Dinero_Deposito, Dinero_Retiro, MonederoCFE_Bonificacion, MonederoCFE_Redencion;
  TKVRMoney4 Comercializadora_Total, Resultado_Global;
  TKVRMoney4 Venta_Laboratorio_un_dia, Venta_Laboratorio_Capital_un_dia, Ventas_Capital_un_dia,
      Ventas_comision_un_dia, Ventas_Interes_un_dia, Ventas_Remanente_un_dia, Ventas_IVA_un_dia,
      Egresos_Empeno_un_dia;
};

// The summary table: one row per branch label, case folded, in label order.
class TOPSummaryTable {
 public:
  void Clear() { FRows.clear(); }
  TOPBranchSummary* Find(const std::string& un);
  // The row of the label, added (zeros) when missing.
  TOPBranchSummary& Row(const std::string& un, bool& added);
  std::vector<const TOPBranchSummary*> InOrder() const;
  std::size_t Size() const { return FRows.size(); }

 private:
  std::map<std::string, TOPBranchSummary> FRows;
};

// The one-day amounts a day row hands to the summary.
struct TOPDayAmounts {
  TKVRMoney4 VentaLaboratorio, VentaLaboratorioUnDia, VentaLaboratorioCapitalUnDia, VentasCapitalUnDia,
      VentasComisionUnDia, VentasInteresUnDia, VentasRemanenteUnDia, VentasIvaUnDia, EgresosEmpenoUnDia;
};
// The summary step of a branch's day row: ramo text decides the group.
void AddDayRowToSummary(TOPSummaryTable& t, const std::string& key, const std::string& branchId,
                        const std::string& dayYYYYMMDD, const std::string& ramo, TKVRMoney4 cash,
                        TKVRMoney4 pawns, const TOPDayAmounts& day);

// The report parameters of the `[Datos]` text.
struct TOPParams {
  std::string Company, User, Sector, SoloSectorSeleccionado, Fecha, Dia, DiasMes;
  std::string HojaSectorSucursal, DineroExpress, MonederoCFE, Comercializadora, HojaResultadoOperativo,
      CapturaCartera, Contabilidad;
};
TOPParams ReadOPParams(const std::string& iniText);
// The `[Datos]` text the report form writes, line by line (CR LF).
std::string OPParamsText(const TOPParams& p);
// dd/mm/yyyy, the short date format the form writes and the driver reads.
bool ParseOPDate(const std::string& text, TKVRDateTime& out);
std::string OPDateText(const TKVRDateTime& d);
int OPDaysInMonth(int year, int month);

// A sum row of the section statements as the row writer reads it.
using TOPSums = std::map<std::string, TKVRMoney4>;
// The columns D to AB of a row (index 0 is D), as the row writer computes
// them; `rowType` 1 day, 2 month to date, 3 overdue (column AA).
std::vector<TKVRMoney4> OPRowFigures(const TOPSums& sums, int rowType);

// Every stored column the section statements sum.
std::vector<std::string> OPSummedColumns();

// The wholesale figures of a branch for a report date.
struct TOPWholesale {
  TKVRMoney4 PreviousMonth, Sale1, Sale2, Estimate;
};
// Previous month of a date: December of the year before for January.
void OPPreviousMonth(int year, int month, int& pyear, int& pmonth);
TKVRMoney4 OPWholesaleEstimate(TKVRMoney4 s0, TKVRMoney4 s1, TKVRMoney4 s2, bool moreSales,
                              TKVRMoney4 typedEstimate);

// A sheet name the workbook takes: cut to 31 characters, characters a sheet
// name cannot hold replaced, kept unique with "~2", "~3".
std::string OPSheetName(const std::vector<std::string>& taken, const std::string& wanted);

// The transfer sheet of an account text: a slash means "Banamex", else "SPEI".
std::string OPTransferSheet(const std::string& account);

// The outcome of a run.
struct TOPRunResult {
  bool Ok = false;
  std::string Message;  // the user's message when not Ok
  std::string Archive;  // the ZIP archive stored in the row
};

// The driver: a run reads the parameters, builds the workbook from the
// template at `templatePath` and stores the archive in the process row
// `processId` (status 70). A failure stores status 9 and the error.
class TOPReport {
 public:
  TOPReport(TKVRUserSession& session, std::string templatePath);
  ~TOPReport();
  TOPRunResult OPReport(const std::string& iniFile, const std::string& vid);

  // The report state every writer reads.
  int vWS_Activa = 0;
  std::string vCompany, vUser, vSoloSectorSeleccionado, vDia, vDiasMes, vHojasSectorSucursal,
      vDineroExpress, vMonederoCFE, vComercializadora, vHojaResultado, vCapturaCarteras,
      vContabilidad, vSeguridadGrupo, vSectorSelec, vCompanyName;
  TKVRDateTime vFecha;
  TOPSummaryTable VirtualTable04;

  // Fills in the days branches did not capture, carrying the portfolio forward.
  void CapturaNoCapturados();

 private:
  struct Impl;
  std::unique_ptr<Impl> F;
  TKVRUserSession& FSession;
  std::string FTemplatePath;
};

// Day, month or year number as plain digits.
std::string WordToString(int vword);
// The server's temporary folder, ending with a separator.
std::string GetTempDirectory();

}  // namespace kvr

namespace kvr {

// The demo user's first run of the workbook, for `today`, so that the report
// form's run list is not empty at the first sign-in: a `process` row of
// `userId` made and run once (a second call adds nothing). What was done,
// a line each; a failed run raises.
std::vector<std::string> SeedDemoOPReport(TKVRUserSession& s, const std::string& userId, const TKVRDateTime& today,
                                          const std::string& templatePath);

}  // namespace kvr
