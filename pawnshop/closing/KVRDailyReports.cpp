#include "pawnshop/closing/KVRDailyReports.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "core/foundation/KVR.Zip.h"
#include "pawnshop/KVRMonthlyReports.h"

namespace kvr {

// The position of a name is the ramo's index in Works, Kept, Records and the tables below, so the
// order must not change on its own. The spelling matters too, because DailyRamoIndex compares
// stored names exactly.
const std::array<const char*, 5> kDailyRamos = {"Alhajas", "Plata", "Varios", "Relojes", "Autos"};

namespace {

using M = TKVRMoney4;

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Blanks and control characters off both ends.
std::string Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return std::string(s);
}

bool Has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

double Number(std::string_view cell) { return MonthlyNumber(cell); }

// The fixed-line reports write their amounts with blanks inside.
double NumberWithoutBlanks(std::string cell) {
  // "1 234.50" becomes "1234.50" before it is read as a number.
  cell.erase(std::remove(cell.begin(), cell.end(), ' '), cell.end());
  return MonthlyNumber(cell);
}

// Kind is the key by which the tables and tests below find a report, so a name changed here must
// be changed there as well. A longer phrase has to stand after the shorter one it contains:
// "CONVENIOS DE APARTADO LIQUIDADOS" also matches "CONVENIOS DE APARTADO" and wins only by coming
// later.
struct TKindRow {
  const char* Title;
  const char* Kind;
};
// Tested in this order; the last row found in the title wins.
const TKindRow kKinds[] = {
    {"RENOVACIONES EXTEMPORANEAS POR PERIODO", "Refrendo Extemporaneo"},
    {"RENOVACIONES AUTOMATICAS POR PERIODO", "Refrendo Automatico"},
    {"LIQUIDACIONES POR PERIODO", "Liquidacion Normal"},
    {"LIQUIDACIONES EXTEMPORANEAS POR PERIODO", "Liquidacion Extemporaneo"},
    {"CONVENIOS DE APARTADO", "Apartados"},
    {"REPORTE DE PRESTAMOS", "Egresos Empeno"},
    {"REMANENTES PAGADOS", "Egresos Remanente"},
    {"DETALLADO DE AMORTIZACIONES A PRESTAMOS A LARGO PLAZO", "Amortizaciones LP"},
    {"HISTORICO DE COLOCACION NETA Y TOTAL", "Cartera"},
    {"REAL DE COLOCACION NETA Y TOTAL", "Cartera"},
    {"RENOVACIONES POR PERIODO", "Refrendo Normal"},
    {"PAGOS A CUENTA POR PERIODO", "Abonos"},
    {"REPOSICIONES DE CONTRATO", "Reposicion Contrato"},
    {"DEVOLUCION DE PAGOS A CUENTA", "Egresos Devoluciones"},
    {"DETALLADO DE DESEMPENOS DE PRESTAMOS A LARGO PLAZO", "Desempeno Contratos LP"},
    {"DETALLADO DE PRESTAMOS LARGO PLAZO", "Prestamo LP"},
    {"PAGO DE DEVOLUCIONES DE APARTADO", "Devolucion Apartados"},
    {"RESUMEN DE OPERACIONES PARA", "Resumen formato 23"},
    {"CONVENIOS DE APARTADO LIQUIDADOS", "Apartados Liquidados"},
    {"RESUMEN DE OPERACIONES CONSOLIDADO", "Resumen formato 23A"},
    {"REPORTE DE VENTAS POR PERIODO PARA EL RAMO PRENDARIO", "Formato 6.1"},
};

// Cell is counted from 1, as get_column does.
struct TCell {
  int Cell;
  const char* Column;
};

// The per-row kinds whose cells replace the record's fields line by line.
const std::map<std::string, std::vector<TCell>>& SetCells() {
  // As each row overwrites the one before, what stays in the record is the last row ahead of the
  // first blank line.
  static const std::map<std::string, std::vector<TCell>> cells = {
      {"Refrendo Extemporaneo",
       {{2, "REF_EXT_CAPITAL"}, {3, "REF_EXT_RENDIMIENTO"}, {4, "REF_EXT_INTERES_A_FAVOR"},
        {5, "REF_EXT_DESCUENTO"}, {6, "REF_EXT_DESCUENTO_FIDELIDAD"}, {10, "REF_EXT_CARGO_EXT"},
        {11, "REF_EXT_IVA"}, {12, "REF_EXT_CFDI"}, {13, "REF_EXT_PAGOS_A_CUENTA"},
        {14, "REF_EXT_IMPORTE_DEV"}}},
      {"Refrendo Automatico",
       {{2, "REF_AUT_CAPITAL"}, {3, "REF_AUT_RENDIMIENTO"}, {4, "REF_AUT_INTERES_A_FAVOR"},
        {5, "REF_AUT_DESCUENTO"}, {9, "REF_AUT_IVA"}, {10, "REF_AUT_CFDI"},
        {11, "REF_AUT_PAGOS_A_CUENTA"}, {12, "REF_AUT_IMPORTE_DEV"}}},
      {"Refrendo Normal",
       {{1, "REF_NOR_CAPITAL"}, {2, "REF_NOR_RENDIMIENTO"}, {3, "REF_NOR_INTERES_A_FAVOR"},
        {4, "REF_NOR_DESCUENTO"}, {5, "REF_NOR_DESCUENTO_FIDELIDAD"}, {9, "REF_NOR_IVA"},
        {10, "REF_NOR_CFDI"}, {11, "REF_NOR_PAGOS_A_CUENTA"}, {12, "REF_NOR_IMPORTE_DEV"}}},
      {"Liquidacion Normal",
       {{2, "LIQ_NOR_CAPITAL"}, {3, "LIQ_NOR_RENDIMIENTO"}, {4, "LIQ_NOR_INTERES_A_FAVOR"},
        {5, "LIQ_NOR_DESCUENTO"}, {6, "LIQ_NOR_DESCUENTO_FIDELIDAD"}, {10, "LIQ_NOR_IVA"},
        {11, "LIQ_NOR_CFDI"}, {13, "LIQ_NOR_PAGOS_A_CUENTA"}}},
      {"Liquidacion Extemporaneo",
       {{2, "LIQ_EXT_CAPITAL"}, {3, "LIQ_EXT_RENDIMIENTO"}, {4, "LIQ_EXT_CARGO_EXT"},
        {5, "LIQ_EXT_INTERES_A_FAVOR"}, {6, "LIQ_EXT_DESCUENTO"}, {7, "LIQ_EXT_DESCUENTO_FIDELIDAD"},
        {11, "LIQ_EXT_IVA"}, {12, "LIQ_EXT_CFDI"}, {14, "LIQ_EXT_PAGOS_A_CUENTA"}}},
      {"Apartados", {{6, "APARTADOS_IMPORTE"}}},
      {"Apartados Liquidados", {{1, "APARTADOS_LIQUIDACION"}}},
      {"Devolucion Apartados", {{4, "APARTADOS_DEVOLUCION"}}},
      {"Abonos", {{7, "ABONOS_IMPORTE"}}},
      {"Reposicion Contrato", {{5, "REP_CONTRATO_MONTO"}, {6, "REP_CONTRATO_IVA"}}},
      {"Egresos Empeno", {{4, "EGRESOS_EMPENO"}}},
      {"Egresos Remanente", {{8, "EGRESOS_PAGO_REMANENTE"}}},
      {"Egresos Devoluciones", {{10, "EGRESOS_DEVOLUCIONES"}}},
      {"Amortizaciones LP", {{6, "AMORTIZA_CONTRATO_LP_CAPITAL"}, {9, "AMORTIZA_CONTRATO_LP_IVA"}}},
      {"Desempeno Contratos LP",
       {{2, "DESEMPENO_CONTRATO_LP_PRESTAMO"}, {4, "DESEMPENO_CONTRATO_LP_CAPITAL"},
        {7, "DESEMPENO_CONTRATO_LP_IVA"}, {8, "DESEMPENO_CONTRATO_LP_CFDI"}}},
      {"Prestamo LP", {{4, "PRESTAMOS_LP"}}},
  };
  return cells;
}

// The sales kinds and the word of their columns.
const std::map<std::string, std::string>& SalesWords() {
  // The word completes a column name: "VENTAS_CAPITAL_" and "APARTADO" give
  // VENTAS_CAPITAL_APARTADO. The laboratory kind goes to the FUNDICION columns.
  static const std::map<std::string, std::string> words = {
      {"Ventas Normal", "NORMAL"}, {"Ventas Apartado", "APARTADO"},
      {"Ventas Internet", "INTERNET"}, {"Venta Laboratorio", "FUNDICION"}};
  return words;
}
// These kinds share the words of the table above but are kept apart because they contribute only
// their IVA.
const std::map<std::string, std::string>& Sales61Words() {
  static const std::map<std::string, std::string> words = {
      {"Ventas Normal 6.1", "NORMAL"}, {"Ventas Apartado 6.1", "APARTADO"},
      {"Ventas Internet 6.1", "INTERNET"}, {"Venta Laboratorio 6.1", "FUNDICION"}};
  return words;
}

// The consolidated summary's lines and the cell of each ramo in it.
const std::map<int, const char*>& Lines23A() {
  static const std::map<int, const char*> lines = {
      {11, "TOTAL_LIQUIDACION_NOR_F23"}, {12, "TOTAL_LIQUIDACION_EXT_F23"},
      {13, "TOTAL_REFRENDO_NOR_F23"},    {14, "TOTAL_REFRENDO_EXT_F23"},
      {17, "TOTAL_ABONOS_F23"},          {18, "TOTAL_VENTAS_F23"},
      {19, "TOTAL_REPOSICION_CONTRATO_F23"}, {20, "TOTAL_APARTADOS_F23"},
      {21, "TOTAL_APARTADOS_F23"},       {22, "TOTAL_APARTADOS_F23"},
      {23, "TOTAL_DESEMPENOS_LP_F23"},   {24, "TOTAL_AMORTIZACIONES_F23"},
      {25, "TOTAL_INGRESOS_F23"},        {31, "TOTAL_PRESTAMO_LP_F23"},
      {37, "TOTAL_EGRESOS_F23"},         {39, "TOTAL_DIFERENCIA_F23"}};
  return lines;
}
// Alhajas, Plata, Varios, Relojes, Autos: the cells of the consolidated summary.
constexpr int k23ACell[5] = {2, 6, 4, 3, 5};

// Same order as TFile::OneDay and the parts in OneDayRule; Finish pairs them by index.
const char* const kSaleParts[5] = {"CAPITAL", "COMISION", "INTERES", "REMANENTE", "IVA"};

// A day/month/year date with an optional time, as days with a fraction.
bool ParseDayMonthYear(const std::string& text, double& days) {
  int d = 0, m = 0, y = 0, hh = 0, mm = 0, ss = 0;
  char rest[4] = {};
  // The last field catches one character after the seconds, so a count of 7 means trailing text
  // and is refused. The time may be missing, in which case its parts stay 0.
  const int n = std::sscanf(text.c_str(), " %d/%d/%d %d:%d:%d%1s", &d, &m, &y, &hh, &mm, &ss, rest);
  if (n < 3 || n == 7 || m < 1 || m > 12 || d < 1 || y < 1 || y > 9999) return false;
  if (n == 3) {
    // Nothing but blanks may follow the year.
    const auto last = text.find_last_of("0123456789");
    if (Trim(text.substr(last + 1)) != "") return false;
  }
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) return false;
  if (hh < 0 || hh > 23 || mm < 0 || mm > 59 || ss < 0 || ss > 59) return false;
  // Days from a fixed origin (civil calendar).
  const int yy = y - (m <= 2 ? 1 : 0);
  // The year is taken to begin in March, which puts the leap day at its end. For 1 March 2000 the
  // era is 5 and the rest is 0, giving 730485 days; noon would add 0.5. Callers use only the
  // difference of two such values.
  const int era = yy / 400;
  const int yoe = yy - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  days = era * 146097.0 + doe + (hh * 3600 + mm * 60 + ss) / 86400.0;
  return true;
}

// A type of its own lets ReadDailyReport turn just this error into a message while other
// exceptions pass through.
struct TDateError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The state of one report while its lines are walked, made anew for each report. It holds the
// context and the reading by reference, so what it puts into the records is seen by the reports
// that follow.
struct TFile {
  const TKVRDailyLoadContext& Ctx;
  TKVRDailyReading& R;
  std::string Name, ShownName;
  std::string Line4, Title, Kind, Ramo, HeadDate;
  int RamoIx = -1;
  // DatesOk lets data lines through, and DataOpen ends at the first blank data line. Create and
  // Update say whether the ramo's record has still to be made, and Touched tells Finish that this
  // report reached it.
  bool DatesOk = true, DataOpen = true, Create = false, Update = false, Touched = false;
  M OneDay[5];  // capital, commission, interest, remnant, IVA
  M OneDayLoan;
  std::array<std::optional<TKVRDailyRecordValues>, 5> Pending;  // the consolidated summary's
  // Comparing the texts is enough, since yyyymmdd sorts like the date.
  bool Before20161201() const { return Ctx.Day < "20161201"; }

  // Valid only once AtLine5 has found a ramo and DataLine has made sure its record exists; before
  // that the index may be -1 or the record empty.
  TKVRDailyRecordValues& Rec() { return *R.Records[RamoIx]; }

  static void Set(TKVRDailyRecordValues& r, const std::string& c, double v) { r.Values[c] = v; }
  // A column not yet present counts as 0, so the first Add works like a Set.
  static void Add(TKVRDailyRecordValues& r, const std::string& c, double v) { r.Values[c] = r.Get(c) + v; }

  void AtLine5(const std::string& line) {
    Title = Trim(Line4 + " " + line);
    const std::string upper = Upper(Title);
    Kind = DailyReportKind(Title, R.FormatLabel, Kind);
    Ramo = DailyReportRamo(Title);
    RamoIx = DailyRamoIndex(Ramo);
    const std::string date = DailyReportDate(Title, Kind);
    // A "real" portfolio must carry the same date in its head and its title. If not, clearing the
    // kind makes ReadDailyReport pass over all its data lines.
    if (Has(upper, "REAL DE COLOCACION NETA Y TOTAL") && HeadDate != date) {
      R.Messages.push_back("****ERROR  Verificar el rango de fechas del formato 31 para el ramo " + Ramo);
      Kind.clear();
    }
    const std::string shown = DailyShownDate(Ctx.Day);
    // Both sides are compared as dd/mm/yyyy text. A mismatch shuts out this report alone; the rest
    // of the archive is still read.
    if (date != shown) {
      R.Messages.push_back("ERROR!!!!!!! Las fechas del archivo " + ShownName + " son incorrectas.(" + shown +
                           " - " + date + ")");
      DatesOk = false;
    } else {
      DatesOk = true;
      SalesType(upper);
    }
    // The consolidated summary covers all ramos and needs none in its title. For any other report
    // an unknown ramo empties the kind, which drops the report.
    if (RamoIx < 0 || Kind == "Resumen formato 23A") {
      if (Kind != "Resumen formato 23A") Kind.clear();
      return;
    }
    // With neither Create nor Update set, DataLine ignores the report's lines.
    if (Ctx.Kept[RamoIx]) return;  // a stored record no report changes
    // Only a flag is set here, so a report without data lines does not bring a record into being.
    if (R.Records[RamoIx])
      Update = true;
    else
      Create = true;
  }

  // The remnant sales have no row in kKinds and get their kind only here, so one with an unknown
  // sale type stays without a kind and is dropped. A 6.1 report of a company not on the list keeps
  // the kind "Formato 6.1", which no table knows, and so fills no amounts.
  void SalesType(const std::string& upper) {
    if (Has(upper, "REMANENTES DE VENTAS POR PERIODO")) {
      if (Has(upper, "TIPO DE VENTA PORINTERNET")) Kind = "Ventas Internet";
      if (Has(upper, "TIPO DE VENTA APARTADO")) Kind = "Ventas Apartado";
      // Two sale types share this kind, which is why Sales adds their totals instead of replacing
      // them.
      if (Has(upper, "TIPO DE VENTA NORMAL") || Has(upper, "TIPO DE VENTA MISMO")) Kind = "Ventas Normal";
      if (Has(upper, "TIPO DE VENTA FUNDICION")) Kind = "Venta Laboratorio";
    }
    if (Has(upper, "REPORTE DE VENTAS POR PERIODO PARA EL RAMO PRENDARIO") && Ctx.Format61) {
      if (Has(upper, "TIPO DE VENTA PORINTERNET")) Kind = "Ventas Internet 6.1";
      if (Has(upper, "TIPO DE VENTA APARTADO")) Kind = "Ventas Apartado 6.1";
      if (Has(upper, "TIPO DE VENTA NORMAL")) Kind = "Ventas Normal 6.1";
      if (Has(upper, "TIPO DE VENTA FUNDICION")) Kind = "Venta Laboratorio 6.1";
    }
  }

  static TKVRDailyRecordValues NewRecord() {
    TKVRDailyRecordValues r;
    r.LastStatus = "\r\rARCHIVOS PROCESADOS";
    return r;
  }

  void Consolidated(int n, const std::string& line) {
    // At the first data line each free ramo that the branch works gets a working copy of its
    // record, or a new one, so values from reports read earlier are carried along.
    if (n == 9)
      for (int r = 0; r < 5; ++r) {
        if (!Ctx.Works[r] || Ctx.Kept[r]) continue;
        Pending[r] = R.Records[r] ? *R.Records[r] : NewRecord();
        Pending[r]->LastStatus += "\r" + R.FormatLabel + " Resumen formato 23A";
      }
    const auto& lines = Lines23A();
    const auto it = lines.find(n);
    for (int r = 0; r < 5; ++r) {
      if (!Pending[r]) continue;
      if (it != lines.end()) {
        const double v = NumberWithoutBlanks(get_column(line, k23ACell[r]));
        if (n == 21 || n == 22)
          Add(*Pending[r], it->second, v);
        else
          Set(*Pending[r], it->second, v);
      }
      Pending[r]->F23A = 1;
      if (n >= 45) {
        R.Records[r] = std::move(Pending[r]);
        Pending[r].reset();
      }
    }
  }

  void OneDayRule(int n, const std::string& line) {
    const std::string a = get_column(line, 12), b = get_column(line, 13);
    // A row with either of these cells empty has no dates to compare and does not count as
    // one-day.
    if (a.empty() || b.empty()) return;
    // For days before 1 December 2016 the dates stand in cells 12 and 13, from then on in 11 and
    // 12.
    const std::string first = Before20161201() ? a : get_column(line, 11);
    const std::string second = Before20161201() ? b : a;
    double d1 = 0, d2 = 0;
    for (const auto* cell : {&first, &second})
      if (!ParseDayMonthYear(*cell, cell == &first ? d1 : d2))
        throw TDateError("Error en el archivo " + ShownName + ", línea " + std::to_string(n) + ": '" + *cell +
                         "' no es una fecha válida");
    // The fraction is cut off first, so 12.9 days between the dates still count and 13 do not.
    if (std::trunc(d1 - d2) > 12) return;
    double interest = Number(get_column(line, 6));
    if (Before20161201()) interest += Number(get_column(line, 10));
    // The order is that of OneDay, not of the cells: commission is cell 7, the remnant 9 and IVA
    // 8.
    const double parts[5] = {Number(get_column(line, 4)), Number(get_column(line, 7)), interest,
                             Number(get_column(line, 9)), Number(get_column(line, 8))};
    for (int k = 0; k < 5; ++k) OneDay[k] += M::FromDouble(parts[k]);
  }

  void Sales(int n, const std::string& line, const std::string& word) {
    TKVRDailyRecordValues& rec = Rec();
    const bool summary = Has(Upper(line), "TOTAL:");
    // Runs before the summary test, so a row's amounts are already in OneDay when the laboratory
    // values are worked out at the end.
    if (Kind == "Venta Laboratorio") OneDayRule(n, line);
    // A detail line becomes a sale row and leaves the VENTAS columns alone; those are filled from
    // the line with "TOTAL:", so the amounts are not counted twice.
    if (!summary) {
      TKVRDailySaleRow s;
      s.Ramo = RamoIx;
      // The stored sale type is the plural "Ventas Laboratorio", unlike the kind the reader uses
      // inside.
      s.TipoVenta = Kind == "Venta Laboratorio" ? "Ventas Laboratorio" : Kind;
      s.Contrato = get_column(line, 1);
      s.Capital = Number(get_column(line, 4));
      s.Interes = Number(get_column(line, 6));
      s.Comision = Number(get_column(line, 7));
      s.Iva = Number(get_column(line, 8));
      s.Remanente = Number(get_column(line, 9));
      R.Sales.push_back(std::move(s));
    } else {
      double interest = Number(get_column(line, 6));
      if (Before20161201()) interest += Number(get_column(line, 10));
      const double capital = Number(get_column(line, 4)), commission = Number(get_column(line, 7)),
                   remnant = Number(get_column(line, 9)), iva = Number(get_column(line, 8));
      // Normal sales may come in two reports and must add up; the other types have their value
      // replaced. IVA is added for every type because the 6.1 reports go into the same columns.
      auto put = Kind == "Ventas Normal" ? &TFile::Add : &TFile::Set;
      put(rec, "VENTAS_CAPITAL_" + word, capital);
      put(rec, "VENTAS_COMISION_" + word, commission);
      put(rec, "VENTAS_INTERES_" + word, interest);
      put(rec, "VENTAS_REMANENTE_" + word, remnant);
      Add(rec, "VENTAS_IVA_" + word, iva);
    }
    if (Kind == "Venta Laboratorio") {
      // Capital, commission, interest and remnant, without IVA. With 5000 in cell 3 and 800 of
      // one-day sales, 4200 goes to VENTA_LABORATORIO and 800 to its one-day column. The values
      // are set anew at each row, so the last one stands.
      const M ccir = OneDay[0] + OneDay[1] + OneDay[2] + OneDay[3];
      Set(rec, "VENTA_LABORATORIO", Number(get_column(line, 3)) - ccir.ToDouble());
      Set(rec, "VENTA_LABORATORIO_CAPITAL", Number(get_column(line, 4)) - OneDay[0].ToDouble());
      Set(rec, "VENTA_LABORATORIO_UN_DIA", ccir.ToDouble());
      Set(rec, "VENTA_LABORATORIO_CAPITAL_UN_DIA", OneDay[0].ToDouble());
    }
  }

  void PerRow(int n, const std::string& line) {
    TKVRDailyRecordValues& rec = Rec();
    // The sales kinds leave here, before the general table, because only their total line may
    // reach the record's VENTAS columns.
    if (const auto w = SalesWords().find(Kind); w != SalesWords().end()) return Sales(n, line, w->second);
    if (const auto w = Sales61Words().find(Kind); w != Sales61Words().end()) {
      // A 6.1 report gives nothing but the IVA of its total line, added to what the remnant sales
      // of that type have put there.
      if (Has(Upper(line), "TOTAL:")) Add(rec, "VENTAS_IVA_" + w->second, Number(get_column(line, 8)));
      return;
    }
    if (const auto c = SetCells().find(Kind); c != SetCells().end())
      for (const auto& [cell, column] : c->second) Set(rec, column, Number(get_column(line, cell)));
    if (Kind == "Amortizaciones LP") {
      // The yield is the sum of two cells, which the one-cell table cannot express. The columns
      // set to 0 after it have no cell in this report.
      Set(rec, "AMORTIZA_CONTRATO_LP_RENDIMIENTO", Number(get_column(line, 7)) + Number(get_column(line, 8)));
      for (const char* z : {"AMORTIZA_CONTRATO_LP_INTERES_A_FAVOR", "AMORTIZA_CONTRATO_LP_DESCUENTO",
                            "AMORTIZA_CONTRATO_LP_PAGOS_A_CUENTA", "AMORTIZA_CONTRATO_LP_IMPORTE_DEV"})
        Set(rec, z, 0);
    } else if (Kind == "Desempeno Contratos LP") {
      Set(rec, "DESEMPENO_CONTRATO_LP_RENDIMIENTO", Number(get_column(line, 5)) + Number(get_column(line, 6)));
      for (const char* z : {"DESEMPENO_CONTRATO_LP_INTERES_A_FAVOR", "DESEMPENO_CONTRATO_LP_DESCUENTO",
                            "DESEMPENO_CONTRATO_LP_PAGOS_A_CUENTA", "DESEMPENO_CONTRATO_LP_IMPORTE_DEV"})
        Set(rec, z, 0);
    } else if (Kind == "Egresos Empeno") {
      const std::string mark = Upper(Trim(get_column(line, 9)));
      // The rows with these marks are added up over the whole report; Finish then moves the sum
      // from EGRESOS_EMPENO to its one-day column.
      if (mark == "DIARI" || mark == "COMPR") OneDayLoan += M::FromDouble(Number(get_column(line, 5)));
    }
  }

  void Fixed(int n, const std::string& line) {
    TKVRDailyRecordValues& rec = Rec();
    if (Kind == "Cartera") {
      static const std::map<int, const char*> lines = {
          {19, "COLOCACION_TOTAL"}, {21, "CARTERA_BOVEDA"}, {23, "CARTERA_VENCIDOS_EN_VENTA"}, {24, "CARTERA_VENCIDOS"}};
      if (const auto it = lines.find(n); it != lines.end()) Set(rec, it->second, Number(get_column(line, 2)));
      // Set from the first data line on, whether or not the lines with amounts follow. It is one
      // of the three marks without which LoadDailyArchive does not store the record.
      rec.F31 = 1;
      return;
    }
    const double v = NumberWithoutBlanks(get_column(line, 2));
    if (n == 31) Set(rec, "TOTAL_REFRENDO_AUT_F23", v);
    // The bank deposit is taken for these two ramos only, and for days from 25 April 2015 on.
    if (n == 126 && (Ramo == "Alhajas" || Ramo == "Varios") && Ctx.Day >= "20150425")
      Set(rec, "TOTAL_DEPOSITO_BANCARIO_F23", v);
    if (n == 152) Set(rec, "REP_CONTRATO_CFDI", v);
    rec.F23 = 1;
  }

  void DataLine(int n, const std::string& line) {
    // This has to come first, as the consolidated summary sets neither Create nor Update and would
    // be dropped by the next test.
    if (Kind == "Resumen formato 23A") return Consolidated(n, line);
    if (!Create && !Update) return;
    // The record is made at the first data line, and turning Create into Update keeps the next
    // line from replacing it with an empty one.
    if (Create) {
      R.Records[RamoIx] = NewRecord();
      Create = false;
      Update = true;
    }
    Touched = true;
    // A blank line ends the rows of a per-row report for good. The fixed-line reports go on, since
    // their values are found by line number.
    if (Trim(line).empty()) DataOpen = false;
    if (Kind == "Cartera" || Kind == "Resumen formato 23") return Fixed(n, line);
    if (DataOpen) PerRow(n, line);
  }

  void Finish() {
    // A consolidated summary never sets Touched, so it does not finish a record by itself.
    if (!Touched || !DatesOk) return;
    TKVRDailyRecordValues& rec = Rec();
    // The one-day part is taken out of the foundry column before the four types are summed: 1000
    // with 300 of one-day sales leaves 700 in the total and 300 in the one-day columns. In reports
    // without one-day sales OneDay is 0 and the totals are simply worked out again.
    for (int k = 0; k < 5; ++k) {
      const std::string p = kSaleParts[k];
      Add(rec, "VENTAS_" + p + "_FUNDICION", -OneDay[k].ToDouble());
      Set(rec, "VENTAS_" + p,
          rec.Get("VENTAS_" + p + "_NORMAL") + rec.Get("VENTAS_" + p + "_APARTADO") +
              rec.Get("VENTAS_" + p + "_INTERNET") + rec.Get("VENTAS_" + p + "_FUNDICION"));
      Add(rec, "VENTAS_" + p + "_FUNDICION_UN_DIA", OneDay[k].ToDouble());
      Set(rec, "VENTAS_" + p + "_UN_DIA", rec.Get("VENTAS_" + p + "_FUNDICION_UN_DIA"));
    }
    // Loans of 800 with 300 for one day become 500 here and 300 in the next column.
    Add(rec, "EGRESOS_EMPENO", -OneDayLoan.ToDouble());
    Add(rec, "EGRESOS_EMPENO_UN_DIA", OneDayLoan.ToDouble());
    rec.LastStatus += "\r" + R.FormatLabel + " " + Kind;
    rec.Finished = true;
  }
};

}  // namespace

// The match is exact, case included; any other text, the empty one too, gives -1.
int DailyRamoIndex(std::string_view ramo) {
  for (int r = 0; r < 5; ++r)
    if (ramo == kDailyRamos[r]) return r;
  return -1;
}

// A column that no report has filled reads as 0 and is not inserted by asking for it.
double TKVRDailyRecordValues::Get(const std::string& column) const {
  const auto it = Values.find(column);
  return it == Values.end() ? 0.0 : it->second;
}

// Columns count from 1; 0 gives "0" and a negative number an empty text. Past the last comma the
// last field is repeated, so column 5 of "a,b" is "b". Quotes have no special meaning.
std::string get_column(std::string_view vValue, int vColumn) {
  if (vColumn == 0) return "0";
  if (vColumn < 0) return "";
  std::string_view field;
  for (int k = 0; k < vColumn; ++k) {
    const auto comma = vValue.find(',');
    if (comma == std::string_view::npos) {
      field = vValue;
    } else {
      field = vValue.substr(0, comma);
      vValue.remove_prefix(comma + 1);
    }
  }
  return std::string(field);
}

// When no phrase matches, the kind passed in comes back, which lets a caller carry over what it
// already knows.
std::string DailyReportKind(std::string_view title, std::string_view formatLabel, std::string kind) {
  const std::string upper = Upper(title);
  const bool f74 = Has(Upper(formatLabel), "74");
  for (const auto& row : kKinds) {
    if (!Has(upper, row.Title)) continue;
    // A layaway agreement counts only under a format label with "74"; otherwise the kind is
    // emptied, though a later row that matches can still set it.
    if (std::string_view(row.Kind) == "Apartados" && !f74)
      kind.clear();
    else
      kind = row.Kind;
  }
  return kind;
}

std::string DailyReportRamo(std::string_view title) {
  const std::string lower = Lower(title);
  static const char* const kWords[5] = {"alhajas", "plata", "varios", "relojes", "autos"};
  std::string ramo;
  // If a title names more than one ramo, the last in the order of the table wins; if it names
  // none, the result is empty.
  for (int r = 0; r < 5; ++r)
    if (Has(lower, kWords[r])) ramo = kDailyRamos[r];
  return ramo;
}

std::string DailyReportDate(std::string_view title, std::string_view kind) {
  const std::string lower = Lower(title);
  // A text that is not there counts as position 0 (1-based positions).
  auto pos = [&lower](const char* s) -> std::size_t {
    const auto p = lower.find(s);
    return p == std::string::npos ? 0 : p + 1;
  };
  std::size_t p = 0;
  // A historic portfolio has its date behind "y el", a real one behind "entre". The number added
  // is the length of the words, so the position ends on the character right after them.
  if (kind == "Cartera")
    p = Has(Upper(title), "REAL DE COLOCACION NETA Y TOTAL") ? pos("entre") + 5 : pos("y el") + 4;
  else if (pos("entre el") > 0)
    p = pos("entre el") + 8;
  else if (pos("entre los dias") > 0)
    p = pos("entre los dias") + 14;
  else
    p = pos("entre") + 5;
  const std::string t(title);
  if (p == 0) p = 1;
  if (p > t.size()) return "";
  // Eleven characters are the blank and the ten of the date: "entre el 05/03/2024 y el" gives
  // "05/03/2024".
  return Trim(t.substr(p - 1, 11));
}

std::string DailyShownDate(const std::string& day) {
  // "20240305" becomes "05/03/2024"; a text of another length is returned as it is.
  if (day.size() != 8) return day;
  return day.substr(6, 2) + "/" + day.substr(4, 2) + "/" + day.substr(0, 4);
}

bool ReadDailyReport(const std::string& name, std::string_view text, const TKVRDailyLoadContext& ctx,
                     TKVRDailyReading& reading) {
  const auto slash = name.find_last_of("/\\");
  // The name shown in messages is the bare one, cut to 40 characters.
  TFile f{ctx, reading, name, name.substr(slash == std::string::npos ? 0 : slash + 1).substr(0, 40)};
  // A NUL byte marks the content as something other than text, and the archive is refused before a
  // line of it is read.
  if (text.find('\0') != std::string_view::npos) {
    reading.Error = "Error en el archivo " + f.ShownName + ": no es un reporte de texto";
    return false;
  }
  try {
    int n = 0;
    while (!text.empty()) {
      const auto eol = text.find('\n');
      std::string line(text.substr(0, eol));
      // The last line may lack its line break; the rest of the text is then taken whole and the
      // loop ends.
      text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      ++n;
      if (n == 1) {
        // The date follows the seven characters of "Fecha: "; a shorter line leaves it empty.
        f.HeadDate = line.size() > 7 ? line.substr(7, 10) : "";
        // Upper keeps the length, so the position also holds in the original line. Fifteen
        // characters are enough for "FORMATO 23A" and what little follows.
        if (const auto p = Upper(line).find("FORMATO"); p != std::string::npos) reading.FormatLabel = line.substr(p, 15);
      } else if (n == 4) {
        f.Line4 = line;
        f.Title = Trim(line);
        f.Kind = DailyReportKind(f.Title, reading.FormatLabel, f.Kind);
      } else if (n == 5) {
        f.AtLine5(line);
      }
      if (f.Kind.empty()) f.DatesOk = false;
      if (n >= 9 && f.DatesOk) f.DataLine(n, line);
    }
    // Runs once after the last line, because the one-day sums are complete only then.
    f.Finish();
  } catch (const TDateError& e) {
    reading.Error = e.what();
    return false;
  }
  return true;
}

bool ReadDailyArchive(const std::string& bytes, const TKVRDailyLoadContext& ctx, TKVRDailyReading& reading) {
  constexpr std::size_t kMaxEntries = 2000;
  constexpr std::uint64_t kMaxTotalBytes = 256ULL << 20;
  // Starts from an empty reading, so a caller may pass one that was used before.
  reading = {};
  std::vector<TKVRZipEntry> entries;
  try {
    entries = ReadZipEntries(bytes, kMaxEntries, kMaxTotalBytes);
  } catch (const EKVRZipError&) {
    reading.Error = "Archivo ZIP Inválido...";
    return false;
  }
  // The reports side by side by their bare names, a later one of a name
  // replacing an earlier one, read in the order of their names.
  std::map<std::string, std::string> reports;
  for (auto& e : entries) {
    // Both kinds of slash are accepted, so folders inside the archive do not matter.
    const auto slash = e.Name.find_last_of("/\\");
    std::string bare = e.Name.substr(slash == std::string::npos ? 0 : slash + 1);
    // Entries that are not .csv, in any letter case, are skipped without a message; the length
    // test protects the substr behind it.
    if (bare.size() < 4 || Upper(bare.substr(bare.size() - 4)) != ".CSV") continue;
    reports[bare] = std::move(e.Bytes);
  }
  // The first report that fails ends the reading, with its message in Error; what earlier reports
  // have filled is still there, so the result must not be used after false.
  for (const auto& [name, text] : reports)
    if (!ReadDailyReport(name, text, ctx, reading)) return false;
  return true;
}

}  // namespace kvr
