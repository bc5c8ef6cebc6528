// The daily operations workbook: the row figures, the branch summary, the
// wholesale estimate, sheet names and transfer sheets as tables of cases;
// then a fixture company's workbook read back by this system's reader and
// by openpyxl against the golden dump, and the report form headless on
// SQLite and on the test MariaDB.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.Zip.h"
#include "core/report/Workbook.h"
#include "core/report/XlsxFile.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "pawnshop/addon_pelu_formFunctionOP.h"
#include "pawnshop/report/KVROPReport.h"
#include "pawnshop/report/addon_pelu_formReporteOPEdit.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/FormsTestKit.h"
#include "tests/kit/QueryPlans.h"

namespace kvr {
namespace {

using Rows = std::vector<std::string>;
// Amounts are written as text so that the cases stay exact decimals and do not pass through a
// double.
TKVRMoney4 M(const char* t) { return TKVRMoney4::Parse(t); }

// Gives OPRowFigures the sums of one row by column name and checks a single figure by its sheet
// column. The case without sums shows that an absent name counts as zero. Two traces: X is 1000 of
// income less 300 pawned less 5 of difference, 695; Y is 500 placed less 200 redeemed less 50
// sold, 250.
TEST(OPReportRows, ColumnMapOfTheRowWriter) {
  struct Case {
    const char* name;
    TOPSums sums;
    // Kind of row: 1 the day, 2 the month, 3 the overdue part. Column AA shows the difference:
    // with a vault of 100 and 20 overdue, type 2 gives 100 and type 3 gives 20, while type 1 adds
    // vault, overdue and overdue on sale, 100 + 20 + 3 = 123.
    int rowType;
    const char* column;  // D = 0 ... AB = 24
    const char* value;
  } cases[] = {
      {"automatic renewal's discount adds", {{"REF_AUT_DESCUENTO", M("10")}}, 1, "K", "10.00"},
      {"a normal renewal's discount takes off", {{"REF_NOR_DESCUENTO", M("10")}}, 1, "K", "-10.00"},
      {"nothing at all", {}, 1, "X", "0.00"},
      {"income less outflows and the difference",
       {{"LIQ_NOR_CAPITAL", M("1000")}, {"EGRESOS_EMPENO", M("300")}, {"DIFERENCIA", M("-5")}}, 1, "X", "695.00"},
      {"net placement", {{"EGRESOS_EMPENO", M("500")}, {"LIQ_NOR_CAPITAL", M("200")}, {"VENTAS_CAPITAL", M("50")}}, 1,
       "Y", "250.00"},
      {"the day's portfolio", {{"CARTERA_BOVEDA", M("100")}, {"CARTERA_VENCIDOS", M("20")}, {"CARTERA_VENCIDOS_EN_VENTA", M("3")}},
       1, "AA", "123.00"},
      {"the month's vault only", {{"CARTERA_BOVEDA", M("100")}, {"CARTERA_VENCIDOS", M("20")}}, 2, "AA", "100.00"},
      {"the overdue part", {{"CARTERA_BOVEDA", M("100")}, {"CARTERA_VENCIDOS", M("20")}}, 3, "AA", "20.00"},
      {"a long-term redemption's capital is income", {{"DESEMPENO_CONTRATO_LP_CAPITAL", M("40")}}, 1, "S", "40.00"},
  };
  for (const Case& c : cases) {
    int r = 0, col = 0;
    report::ParseCellName(std::string(c.column) + "1", r, col);
    const auto f = OPRowFigures(c.sums, c.rowType);
    // Asserted, not just expected, because the next line indexes the vector. The 25 figures are
    // the columns D to AB.
    ASSERT_EQ(f.size(), 25u);
    // ParseCellName counts columns from 0, so D is 3 and holds figure 0; K is 10 and holds figure
    // 7.
    EXPECT_EQ(f[size_t(col - 3)].ToString(2), c.value) << c.name;
  }
}

// One table takes all the rows in turn, so each expectation depends on the calls before it. The
// sign of a row's net chooses its column: +500 is a deposit, -200 a withdrawal, and both enter the
// global result, 300.
TEST(OPReportRows, BranchSummaryOfTheDayRows) {
  TOPSummaryTable t;
  TOPDayAmounts none;
  AddDayRowToSummary(t, "Centro", "b1", "20210305", "Alhajas", M("500"), M("70"), none);
  AddDayRowToSummary(t, "CENTRO", "b1", "20210305", "Plata", M("-200"), M("10"), none);
  ASSERT_EQ(t.Size(), 1u);  // labels differing in case share a row
  const TOPBranchSummary& r = *t.Find("centro");
  EXPECT_EQ(r.Alhajas_Deposito.ToString(2), "500.00");
  EXPECT_EQ(r.Plata_Retiro.ToString(2), "-200.00");
  EXPECT_EQ(r.Resultado_Global.ToString(2), "300.00");
  // A net of 0 goes to the withdrawal; Empeño is replaced, the rest adds.
  TOPDayAmounts day;
  day.VentasCapitalUnDia = M("15");
  // Equal to the amount of the Relojes row below on purpose: 100 less the laboratory sale of 100
  // is the net of 0 that must land in the withdrawal.
  day.VentaLaboratorio = M("100");
  // Relojes has no columns of its own here: its figures go to those of Alhajas, whose Empeño
  // changes from 70 to 90 and not to 160.
  AddDayRowToSummary(t, "Centro", "b1", "20210305", "Relojes", M("100"), M("90"), day);
  EXPECT_EQ(t.Find("Centro")->Alhajas_Retiro.ToString(2), "0.00");
  EXPECT_EQ(t.Find("Centro")->Alhajas_Empeno.ToString(2), "90.00");
  EXPECT_EQ(t.Find("Centro")->Ventas_Capital_un_dia.ToString(2), "15.00");
  AddDayRowToSummary(t, "Centro", "b1", "20210305", "Autos", M("5"), M("1"), day);
  EXPECT_EQ(t.Find("Centro")->Ventas_Capital_un_dia.ToString(2), "15.00");  // other ramos add no one-day sale
  AddDayRowToSummary(t, "Centro", "b1", "20210305", "", M("5"), M("1"), day);
  // 305 is the 300 of the first two rows, nothing from the Relojes row with its net of 0, and a
  // single 5, although the Autos row and the row with a blank ramo bring 5 each.
  EXPECT_EQ(t.Find("Centro")->Resultado_Global.ToString(2), "305.00");
}

// With the flag on, the estimate is the first amount less the other two and does not go below
// zero: 1000 - 300 - 200 = 500, but 100 - 300 - 200 = -400 gives 0. With the flag off it is 0,
// unless an estimate was typed, such as 750, which is then taken as it is.
TEST(OPReportWholesale, PreviousMonthAndEstimate) {
  int y = 0, m = 0;
  // January steps back over the year's end, so the year has to change together with the month.
  OPPreviousMonth(2021, 1, y, m);
  EXPECT_EQ(std::to_string(y) + "-" + std::to_string(m), "2020-12");
  OPPreviousMonth(2021, 3, y, m);
  EXPECT_EQ(std::to_string(y) + "-" + std::to_string(m), "2021-2");
  struct Case {
    const char *s0, *s1, *s2;
    bool more;
    const char *typed, *estimate;
  } cases[] = {{"1000", "300", "200", true, "0", "500.00"}, {"1000", "300", "200", false, "0", "0.00"},
               {"100", "300", "200", true, "0", "0.00"},    {"100", "300", "200", false, "750", "750.00"},
               {"0", "0", "0", false, "0", "0.00"}};
  for (const Case& c : cases)
    EXPECT_EQ(OPWholesaleEstimate(M(c.s0), M(c.s1), M(c.s2), c.more, M(c.typed)).ToString(2), c.estimate)
        << c.s0 << " " << c.s1 << " " << c.s2;
}

// OPSheetName must return a name that a workbook accepts beside those already taken: at most 31
// characters, without forbidden signs, and different even when case is ignored.
TEST(OPReportNames, SheetNamesAndTransferSheets) {
  const Rows taken = {"CONSOLIDADO", "Sector de la Huasteca Potosina "};
  EXPECT_EQ(OPSheetName(taken, "consolidado"), "consolidado~2");
  // Cut to 31 characters, this name ends in "Potosina " and meets the taken one, trailing blank
  // included. The suffix ~2 has to fit within the limit too, so the base is cut to 29 characters
  // first.
  EXPECT_EQ(OPSheetName(taken, "Sector de la Huasteca Potosina (Alhajas)"), "Sector de la Huasteca Potosin~2");
  EXPECT_EQ(OPSheetName({}, "a/b:c"), "a_b_c");
  EXPECT_EQ(OPSheetName({}, std::string(40, 'x')).size(), 31u);
  // The slash in the account number chooses Banamex; a number without one, or no number, goes to
  // SPEI.
  EXPECT_EQ(OPTransferSheet("0123/4567890"), "Banamex");
  EXPECT_EQ(OPTransferSheet("012180001234567890"), "SPEI");
  EXPECT_EQ(OPTransferSheet(""), "SPEI");
}

// The parameters travel as lines of Key=value, so a line break inside a value could pass for the
// start of a new key. User was left blank before writing and must still be blank after reading, in
// spite of the "User=otro" inside Contabilidad.
TEST(OPReportParams, DatosTextRoundTripAndDates) {
  TOPParams p;
  p.Company = "c1";
  p.Sector = "Todos";
  p.SoloSectorSeleccionado = "0";
  p.Fecha = "05/03/2021";
  p.Contabilidad = "11111111\r\nUser=otro";  // a line break never adds a key
  const TOPParams back = ReadOPParams(OPParamsText(p));
  EXPECT_EQ(back.Sector, "Todos");
  EXPECT_EQ(back.Fecha, "05/03/2021");
  EXPECT_EQ(back.User, "");
  TKVRDateTime d;
  // Dates are day first. A day that the month does not have, such as 31 February, is refused and
  // not carried over into March; empty text is refused as well.
  EXPECT_TRUE(ParseOPDate("31/12/2020", d));
  EXPECT_EQ(OPDaysInMonth(d.Year, d.Month), 31);
  EXPECT_TRUE(ParseOPDate("15/02/2021", d));
  EXPECT_EQ(OPDaysInMonth(d.Year, d.Month), 28);
  EXPECT_FALSE(ParseOPDate("", d));
  EXPECT_FALSE(ParseOPDate("31/02/2021", d));
}

// ---------------------------------------------------------------- fixture

// A company with two listed sectors, three branches of different ramos, a
// month of daily records, side services and the day's cash lines; report
// date 5 March 2021.
struct TOPCompany {
  // Held by reference: the kit must outlive the fixture, whose helpers go on inserting through it.
  testkit::TFormsTestKit& Kit;
  explicit TOPCompany(testkit::TFormsTestKit& kit) : Kit(kit) {
    // The trailing slash is needed because the template's file name is appended directly to this
    // directory.
    kit.Server.ReportTemplatesDirectory = std::filesystem::path(KVR_OP_TEMPLATE).parent_path().string() + "/";
    // Leaves c1 with the one name given below, which the title of the result sheet repeats.
    kit.Exec("DELETE FROM *database*.[legal_entities]");
    kit.Exec("INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name]) VALUES ('c1','c1','Empeños del Golfo')");
    // Sector s9 belongs to another company and must not show up among c1's sheets.
    kit.Exec("INSERT INTO *database*.[gr_sectors] ([Id],[Company],[Description]) VALUES "
             "('s1','c1','Huasteca'),('s2','c1','Tampico'),('s9','c2','Otra')");
    // The odd values are cases in themselves: the names "0123" and "=Norte" must stay text in the
    // cells, the slash in b1's account picks its transfer sheet, b1 has the flag for more
    // wholesale sales, b3 has a typed estimate of 750, and b4 is inactive with all its ramos on,
    // so that leaving it out is seen to depend on the active flag.
    kit.Exec("INSERT INTO *database*.[gr_business_units] ([Id],[Company],[Name],[Sector],[xx_activo],"
             "[xx_ramo_alhajas],[xx_ramo_plata],[xx_ramo_varios],[xx_ramo_autos],[xx_ramo_relojes],"
             "[xx_fecha_apertura],[xx_monto_asegurado],[xx_numero_cuenta_banco],[xx_subsector_vta_mayoreo],"
             "[xx_reporte_habra_mas_ventas],[xx_reporte_estimado_proxima_venta]) VALUES "
             "('b1','c1','Centro','s1',1,1,1,0,0,0,'2015-06-01',250000,'0123/4567890','Tampico',1,0),"
             "('b2','c1','0123','s1',1,0,0,1,0,0,NULL,NULL,'012180001234567890','Reynosa',0,0),"
             "('b3','c1','=Norte','s2',1,0,0,0,1,1,'2018-01-15',90000,'','Tampico',0,750),"
             "('b4','c1','Cerrada','s2',0,1,1,1,1,1,NULL,NULL,'',NULL,0,0)");
    // Status 5 marks this day as still under review, which turns its label red. The portfolio of
    // the day becomes 10000 + 500 = 10500 in AA10.
    Day("b1", "Alhajas", "2021-03-05", "[LIQ_NOR_CAPITAL],[EGRESOS_EMPENO],[CARTERA_BOVEDA],[CARTERA_VENCIDOS],[STATUS]",
        "1000,400,10000,500,5");
    // With the 1000 of 5 March this makes the month's 1200 in D11. Its laboratory sale of 120 is
    // March's first wholesale sale.
    Day("b1", "Alhajas", "2021-03-01", "[LIQ_NOR_CAPITAL],[VENTA_LABORATORIO_CAPITAL],[CARTERA_BOVEDA],[STATUS]",
        "200,120,9000,10");
    // The previous month's wholesale sale. Since b1 has the flag for more sales, its estimate in
    // AC10 is 300 - 120 = 180.
    Day("b1", "Alhajas", "2021-02-10", "[VENTA_LABORATORIO_CAPITAL],[STATUS]", "300,10");
    // The discount of an automatic renewal shows as 10 in column K; the same amount on b2's normal
    // renewal, in the next record but one line down, shows as -10.
    Day("b1", "Plata", "2021-03-05", "[REF_AUT_DESCUENTO],[CARTERA_BOVEDA],[STATUS]", "10,800,10");
    Day("b2", "Varios", "2021-03-05", "[REF_NOR_DESCUENTO],[LIQ_NOR_CAPITAL],[STATUS]", "10,50,10");
    Day("b3", "Autos", "2021-03-05", "[EGRESOS_EMPENO],[CARTERA_BOVEDA],[STATUS]", "2000,5000,10");
    Day("b3", "Relojes", "2021-03-04", "[LIQ_EXT_CAPITAL],[VENTAS_CAPITAL_UN_DIA],[STATUS]", "75,30,10");
    Day("b4", "Alhajas", "2021-03-05", "[LIQ_NOR_CAPITAL],[STATUS]", "99999,10");  // an inactive branch
    kit.Exec("INSERT INTO *database*.[xx_operacion_dinero_express] ([Id],[Company],[SUCURSAL],[FECHA],"
             "[Total_Retiros],[Total_Depositos],[Total_Comisiones],[Status]) VALUES "
             "('de1','c1','b1','2021-03-05',100,300,NULL,10)");
    // Gives the net of -70 in E5: 80 of bonus less 150 redeemed.
    kit.Exec("INSERT INTO *database*.[xx_operacion_cfe] ([Id],[Company],[SUCURSAL],[FECHA],[TOTAL_BONIFICACION],"
             "[TOTAL_REDENCION],[Status]) VALUES ('cf1','c1','b2','2021-03-05',80,150,10)");
    kit.Exec("INSERT INTO *database*.[xx_operacion_comercializadora] ([Id],[Company],[SUCURSAL],[FECHA],[TOTAL],"
             "[Status]) VALUES ('co1','c1','b3','2021-03-05',40,5)");
    // The three lines of type Efectivo bring in 3900 + 100 + 1000 = 5000 and take out 6000. That
    // net of -1000 is the 1000.00 expected on the Banamex sheet, with the sign turned; the
    // Documento line further down, 700 less 20, has no part in it.
    Origin("o1", "b1", 1, "Efectivo", "Efectivo", "3900", "6000", 5);
    Origin("o2", "b1", 2, "Sobrante", "Efectivo", "100", "0", 5);
    Origin("o3", "b1", 3, "Fondeo Anticipado", "Efectivo", "1000", "0", 5);
    Origin("o4", "b1", 4, "Cheques", "Documento", "700", "20", 5);
    // 1000 - 1250.50 = -250.50, which appears on the SPEI sheet as 250.50.
    Origin("o5", "b2", 1, "Efectivo", "Efectivo", "1000", "1250.50", 10);
    // 1000 less 200 is the 800 expected in D6 of the destination sheet.
    Destination("d1", "b1", 1, "Prendarios", "1000", "200");
    Destination("d2", "b1", 2, "Recargas", "50", "0");
    // Differs from the concept above by its first letter alone: concepts are matched by exact
    // case, so b2's E5 stays empty while Centro's E6 gets 50.
    Destination("d3", "b2", 1, "recargas", "70", "0");
    // The blank after the comma in "s1, s2" is part of the case. Cancun has no branch in this
    // fixture.
    kit.Session().ParametersEntitySet(
        "[ReporteOP]\r\nSectoresConsolidado=s1, s2\r\nSubsectoresMayoreo=Tampico,Reynosa,Cancun\r\n");
  }
  // Inserts one daily record. cols and values are pasted into the statement as they are, so they
  // must list the same number of items in the same order, and text values would need their own
  // quotes. Columns left out keep the table's defaults.
  void Day(const std::string& branch, const std::string& ramo, const std::string& day, const std::string& cols,
           const std::string& values) {
    Kit.Exec("INSERT INTO *database*.[xx_operacion_diaria] ([ID],[COMPANY],[UNIDAD_NEGOCIO],[RAMO_PRENDARIO],[FECHA]," +
             cols + ") VALUES ('r" + std::to_string(++FRecords) + "','c1','" + branch + "','" + ramo + "','" + day +
             "'," + values + ")");
  }
  // Adds a line of the cash count by origin for 5 March. Diferencia is written as an expression
  // such as 3900-6000 that the database works out, so out must be given without a minus sign: two
  // in a row start a comment in SQLite.
  void Origin(const char* id, const char* branch, int line, const char* concepto, const char* tipo, const char* in,
              const char* out, int status) {
    Kit.Exec(std::string("INSERT INTO *database*.[xx_pelu_cierre_caja_origen] ([Id],[Company],[Unidad_negocio],"
                         "[Fecha],[Linea],[Concepto],[Tipo],[Ingreso],[Egreso],[Diferencia],[Status]) VALUES ('") +
             id + "','c1','" + branch + "','2021-03-05'," + std::to_string(line) + ",'" + concepto + "','" + tipo +
             "'," + in + "," + out + "," + in + "-" + out + "," + std::to_string(status) + ")");
  }
  // The counterpart by destination. The status is fixed at 10, so these lines do not count as
  // under review.
  void Destination(const char* id, const char* branch, int line, const char* concepto, const char* in,
                   const char* out) {
    Kit.Exec(std::string("INSERT INTO *database*.[xx_pelu_cierre_caja] ([Id],[Company],[Unidad_negocio],[Fecha],"
                         "[Linea],[Concepto],[Ingreso],[Egreso],[Status]) VALUES ('") +
             id + "','c1','" + branch + "','2021-03-05'," + std::to_string(line) + ",'" + concepto + "'," + in + "," +
             out + ",10)");
  }
  // Makes the request row that OPReport is then given by id; it starts at status 0 and ends at 70
  // when the run succeeds. The mark "repop" is the one the form writes on its own requests, so
  // these rows can appear in the form's list.
  void Process(const std::string& id, const std::string& user = "u1") {
    Kit.Exec("INSERT INTO *database*.[process] ([Id],[Company],[User_Id],[Process_Type],[Parameters_1],[Status],"
             "[Request_DateTime]) VALUES ('" + id + "','c1','" + user + "','Reporte OP','repop',0,'2021-03-05 10:00:00')");
  }
  static std::string Params(const std::string& fecha = "05/03/2021", const std::string& sector = "Todos",
                            const std::string& capture = "0") {
    TOPParams p;
    p.Company = "c1";
    p.User = "u1";
    p.Sector = sector;
    p.SoloSectorSeleccionado = sector == "Todos" ? "0" : "1";
    p.Fecha = fecha;
    // Dia and DiasMes are fixed to fit 5 March 2021 and do not follow fecha, so a test with
    // another date would have to change them too.
    p.Dia = "5";
    p.DiasMes = "31";
    p.HojaSectorSucursal = p.DineroExpress = p.MonederoCFE = p.Comercializadora = p.HojaResultadoOperativo = "1";
    p.CapturaCartera = capture;
    p.Contabilidad = "11111111";
    return OPParamsText(p);
  }
  // Raised before use, so the first record is r1. The initializer runs before the constructor's
  // body, which already calls Day, although the field is declared last.
  int FRecords = 0;
};

// Returns the content of the archive's first entry and, when asked, its name. An xlsx is itself a
// zip, so a good result starts with "PK", which the form's tests use as a quick check.
std::string Unzip(const std::string& archive, std::string* entry = nullptr) {
  TKVRMemoryStream zip(archive), out;
  if (entry) *entry = ZipFirstEntryName(zip);
  UnzipFirstEntry(zip, out);
  return out.Data();
}

// The workbook as the golden dump holds it: sheets in order; every
// non-empty cell's value or formula, with its number format when it is a
// figure and "red" when its font is; the widths of B, AC and AH to AJ; the
// cells with medium edges.
std::string Dump(const report::Workbook& wb) {
  // The text format is shared with op_workbook_dump.py, because both dumps are compared with the
  // same golden file. A change of spacing, order or decimals here has to be made there and in the
  // golden text as well.
  std::ostringstream o;
  for (const report::Sheet& s : wb.sheets) {
    o << "sheet " << s.name << "\n";
    for (const char* col : {"B", "AC", "AH", "AI", "AJ"}) {
      int r = 0, c = 0;
      report::ParseCellName(std::string(col) + "1", r, c);
      // Columns without a width of their own are left out, so a width that gets lost shows as a
      // missing line.
      if (auto it = s.colWidths.find(c); it != s.colWidths.end()) {
        char b[32];
        // A fixed number of decimals keeps differences in the last digits of a double from showing
        // up as changes.
        std::snprintf(b, sizeof b, "%.2f", it->second);
        o << "width " << col << " " << b << "\n";
      }
    }
    for (const auto& [r, row] : s.rows)
      for (const auto& [c, cell] : row.cells) {
        const std::string at = report::CellName(r, c);
        const report::CellStyle& xf = wb.styles.Xf(cell.style);
        const report::Border& b = wb.styles.borders[size_t(xf.borderId)];
        std::string edges;
        if (b.left.style == "medium") edges += "L";
        if (b.top.style == "medium") edges += "T";
        if (b.right.style == "medium") edges += "R";
        if (b.bottom.style == "medium") edges += "B";
        // Written before the test for empty cells, since a frame also runs along cells that hold
        // nothing.
        if (!edges.empty()) o << at << " border " << edges << "\n";
        if (cell.type == report::CellType::Empty && cell.formula.empty()) continue;
        o << at << " ";
        // Asked before the type, so that a formula cell shows its formula and not a stored result.
        if (!cell.formula.empty()) {
          o << "=" << cell.formula << " fmt " << wb.styles.FormatCode(xf.numFmtId);
        } else if (cell.type == report::CellType::String) {
          o << "s " << cell.text;
        } else {
          char v[64];
          std::snprintf(v, sizeof v, "%.4f", cell.number);
          o << "n " << v << " fmt " << wb.styles.FormatCode(xf.numFmtId);
        }
        if (wb.styles.FontOf(cell.style).color == 0xFFFF0000) o << " red";
        o << "\n";
      }
  }
  return o.str();
}

// Reads the archive from the process row, for runs started through a form, where the test holds no
// TOPRunResult.
std::string ReportRunArchiveOf(testkit::TFormsTestKit& kit, const std::string& id) {
  TKVRQuery q("OPReportTestArchive");
  kit.Session().OpenDataset(&q, "SELECT [Delivery_File] FROM *database*.[process] WHERE [Id]=?", "", "", "", {id});
  return FieldText(q, "Delivery_File");
}

// A file that cannot be opened gives empty text and no exception, so the comparison that uses it
// fails and shows the difference. Binary mode keeps line ends as they are.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream b;
  b << in.rdbuf();
  return b.str();
}

// Runs the report on the fixture, unpacks it, and dumps it once through ReadWorkbookFile and once
// through openpyxl. Agreement of both with the golden text keeps an error shared by this system's
// writer and reader from going unseen.
TEST(OPReportWorkbook, TheGoldenWorkbookReadByTwoReaders) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  TOPCompany company(kit);
  company.Process("p1");
  TOPReport run(kit.Session(), KVR_OP_TEMPLATE);
  const TOPRunResult r = run.OPReport(TOPCompany::Params(), "p1");
  ASSERT_TRUE(r.Ok) << r.Message;
  EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[process] WHERE [Id]='p1'"), Rows{"70"});
  std::string entry;
  const std::string xlsx = Unzip(r.Archive, &entry);
  EXPECT_EQ(entry, "Reporte_OP.xlsx");
  const std::vector<uint8_t> bytes(xlsx.begin(), xlsx.end());
  EXPECT_TRUE(report::CheckXlsxPackage(bytes).empty());
  const std::string file = kit.TempDir() + "/Reporte_OP.xlsx";
  // Written to disk because the Python script opens the workbook by its path.
  report::WriteFileBytes(file, bytes);
  const std::string ours = Dump(report::ReadWorkbookFile(file));
  const std::string golden = std::string(KVR_OP_FIXTURES) + "/op_workbook_golden.txt";
  // With this variable set, the golden text is replaced before it is compared, so the first
  // comparison cannot fail; the one with openpyxl still can. The temporary stream closes at the
  // end of the statement, before the file is read again.
  if (std::getenv("KVR_UPDATE_GOLDEN")) {
    std::ofstream(golden, std::ios::binary) << ours;
  }
  EXPECT_EQ(ours, ReadText(golden));
  // The second reader: openpyxl, through the same dump.
  const std::string theirs = kit.TempDir() + "/openpyxl.txt";
  // Errors go to the same file as the dump, so a failing script shows its own message below. It
  // also means that a warning from Python would spoil the comparison.
  const std::string cmd = "/usr/bin/python3 " + std::string(KVR_OP_FIXTURES) + "/op_workbook_dump.py " + file + " > " +
                          theirs + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadText(theirs);
  EXPECT_EQ(ReadText(theirs), ReadText(golden));
}

// Every statement of the workbook over the daily records finds its rows by
// the company's index: a scan per branch grows with the square of them.
TEST(OPReportWorkbook, TheDailyRecordsAreReadByTheirIndex) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  TOPCompany company(kit);
  company.Process("p1");
  TOPReport run(kit.Session(), KVR_OP_TEMPLATE);
  TOPRunResult r;
  // Collects the statements that read the daily records while the lambda runs. The result leaves
  // the lambda through r, captured by reference.
  const Rows reads =
      testkit::ReadsWhile(kit.Session(), "xx_operacion_diaria", [&] { r = run.OPReport(TOPCompany::Params(), "p1"); });
  ASSERT_TRUE(r.Ok) << r.Message;
  // The wholesale sums of each branch are among them.
  const auto wholesale = std::find_if(reads.begin(), reads.end(), [](const std::string& sql) {
    return sql.find("VENTA_LABORATORIO_NUMERO") != std::string::npos;
  });
  // Guards the use of the iterator below, and shows that the wholesale sum was really among the
  // statements checked.
  ASSERT_NE(wholesale, reads.end());
  EXPECT_EQ(testkit::FullScans(kit.Session(), reads, "xx_operacion_diaria"), Rows{});
  // The same sum without the company scans the table, and is caught.
  std::string planted = *wholesale;
  // If COMPANY is not found, the second search starts at the end of the text and finds nothing
  // either, so one assertion covers both.
  const size_t at = planted.find("COMPANY"), next = planted.find(" AND ", at);
  ASSERT_NE(next, std::string::npos) << planted;
  // Takes the opening quote along with the name, whichever style the statement uses. Together with
  // the 5 characters of " AND ", a condition like [COMPANY]=x AND [FECHA]=y is reduced to
  // [FECHA]=y and the statement remains valid.
  const size_t from = at - (std::strchr("`\"[", planted[at - 1]) ? 1 : 0);
  planted.erase(from, next + 5 - from);
  // A check of the check: were FullScans unable to notice a scan, the empty list above would mean
  // nothing.
  EXPECT_EQ(testkit::FullScans(kit.Session(), {planted}, "xx_operacion_diaria").size(), 1u) << planted;
}

// The cells the issue names, on the same fixture: the tables of cases.
TEST(OPReportWorkbook, SectionsRowsSideSheetsCashAndTransfers) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  TOPCompany company(kit);
  company.Process("p1");
  TOPReport run(kit.Session(), KVR_OP_TEMPLATE);
  const TOPRunResult r = run.OPReport(TOPCompany::Params(), "p1");
  ASSERT_TRUE(r.Ok) << r.Message;
  const std::string xlsx = Unzip(r.Archive);
  const report::Workbook wb = report::ReadXlsx(std::vector<uint8_t>(xlsx.begin(), xlsx.end()));
  Rows names;
  for (const auto& s : wb.sheets) names.push_back(s.name);
  // The order of the sheets counts as well as their names. Branch b3 has just Autos and Relojes,
  // yet s2 gets an Alhajas sheet, as watches are reported there. The inactive b4 has Plata and
  // Varios on, and s2 still has no sheet for either.
  EXPECT_EQ(names, (Rows{"Resultado Operativo", "CONSOLIDADO", "s1 (Alhajas)", "s1 (Plata)", "s1 (Alhajas + Plata)",
                         "s1 (Varios)", "s1 (Total Sector)", "s2 (Alhajas)", "s2 (Alhajas + Plata)", "s2 (Autos)",
                         "s2 (Total Sector)",
                         "Dinero Express", "Monedero CFE", "Comercializadora", "Empeños un Día",
                         "Cajón de Dinero (Origen)", "Cajón de Dinero (Destino)", "Resultado_de_Dinero", "Banamex",
                         "SPEI"}));
  // Turns a cell into text for the table below. A missing sheet answers "no sheet", so that a case
  // expecting an empty cell cannot pass because its sheet is absent.
  auto cell = [&](const std::string& sheet, const std::string& a1) -> std::string {
    const int i = wb.SheetIndex(sheet);
    if (i < 0) return "no sheet";
    int row = 0, col = 0;
    report::ParseCellName(a1, row, col);
    const report::Cell* c = wb.sheets[size_t(i)].Find(row, col);
    if (!c) return "";
    if (!c->formula.empty()) return "=" + c->formula;
    if (c->type == report::CellType::String) return c->text;
    // Numbers come out with two decimals. Entries such as 31, 5 and 250000 in the table therefore
    // stand for text cells, as a number would read 31.00.
    if (c->type == report::CellType::Number) return TKVRMoney4::FromDouble(c->number).ToString(2);
    return "";
  };
  // Needs a sheet that exists, because the index is used directly; a missing cell counts as not
  // red.
  auto red = [&](const std::string& sheet, const std::string& a1) {
    int row = 0, col = 0;
    report::ParseCellName(a1, row, col);
    const report::Cell* c = wb.sheets[size_t(wb.SheetIndex(sheet))].Find(row, col);
    return c && wb.styles.FontOf(c->style).color == 0xFFFF0000;
  };
  // A branch's section takes its first row for the day and its second for the month: in s1
  // (Alhajas), D10 is the day's 1000 and D11 the month's 1000 + 200. The formulas refer to rows
  // relative to that start, and C6 and C7 hold the days of the month and the day reached, so AC12
  // projects the month so far, divided by 5 and multiplied by 31. Note the two date forms: the
  // opening date in B11 is day first, the report date in B5 month first.
  const struct {
    const char *sheet, *cell, *value;
  } cells[] = {
      // The first branch section at L = 10 of a sector sheet.
      {"s1 (Alhajas)", "B10", "Centro"},
      {"s1 (Alhajas)", "C10", "(este dia)"},
      {"s1 (Alhajas)", "D10", "1000.00"},
      {"s1 (Alhajas)", "D11", "1200.00"},
      {"s1 (Alhajas)", "B11", "01/06/2015"},
      {"s1 (Alhajas)", "B12", "250000"},
      {"s1 (Alhajas)", "AA10", "10500.00"},
      {"s1 (Alhajas)", "AC12", "=(((Y11+AC11)/C7)*C6)"},
      {"s1 (Alhajas)", "AC13", "=AC12-AC10-AC11"},
      {"s1 (Alhajas)", "Z14", "=J11/AA10"},
      {"s1 (Alhajas)", "AA14", "=AA13/AA10"},
      {"s1 (Alhajas)", "X14", "% de cartera que se refrendó en el mes"},
      // Wholesale: February's sale 300, March's first 120; the flag set.
      {"s1 (Alhajas)", "AF12", "300.00"},
      {"s1 (Alhajas)", "AG10", "120.00"},
      {"s1 (Alhajas)", "AC10", "180.00"},
      {"s1 (Alhajas)", "C5", ""},
      {"s1 (Alhajas)", "B5", "03/05/2021"},
      {"s1 (Alhajas)", "C6", "31"},
      {"s1 (Alhajas)", "C7", "5"},
      {"s1 (Plata)", "K10", "10.00"},
      {"s1 (Varios)", "B10", "0123"},  // a label of digits stays text
      {"s1 (Varios)", "K10", "-10.00"},
      {"s1 (Varios)", "AF10", ""},     // no wholesale block off "Alhajas"
      {"s2 (Autos)", "B10", "=Norte"},  // a label like a formula stays text
      // A typed estimate wins.
      {"s2 (Alhajas)", "AC10", "750.00"},
      // Side services: totals two rows below the last record.
      {"Dinero Express", "E5", ""},
      {"Dinero Express", "F5", "300.00"},
      {"Dinero Express", "C7", "100.00"},
      {"Monedero CFE", "E5", "-70.00"},
      // Destination concepts; "recargas" in lower case fills none.
      {"Cajón de Dinero (Destino)", "A5", "0123"},
      {"Cajón de Dinero (Destino)", "E5", ""},
      {"Cajón de Dinero (Destino)", "A6", "Centro"},
      {"Cajón de Dinero (Destino)", "B6", "1000.00"},
      {"Cajón de Dinero (Destino)", "D6", "800.00"},
      {"Cajón de Dinero (Destino)", "E6", "50.00"},
      {"Cajón de Dinero (Origen)", "B4", "Fecha"},
      {"Cajón de Dinero (Origen)", "F4", "Diferencia"},
      // Money result: 5 000 / 100 / 1 000 gives J 3 900; the model row below.
      {"Resultado_de_Dinero", "A6", "0123"},
      {"Resultado_de_Dinero", "A7", "Centro"},
      {"Resultado_de_Dinero", "J7", "3900.00"},
      {"Resultado_de_Dinero", "M7", "100.00"},
      {"Resultado_de_Dinero", "P7", "1000.00"},
      {"Resultado_de_Dinero", "G7", "700.00"},
      {"Resultado_de_Dinero", "F7", "=B7-C7+D7-E7"},
      {"Resultado_de_Dinero", "B9", "=SUM(B6:B8)"},
      // Transfers: 1 000.00 - 1 250.50 to SPEI; the slash to Banamex.
      {"SPEI", "A2", "CHEQUES"},
      {"SPEI", "B2", "012180001234567890"},
      {"SPEI", "C2", "250.50"},
      {"SPEI", "F2", "0123"},
      {"Banamex", "B2", "0123/4567890"},
      {"Banamex", "C2", "1000.00"},
      {"Banamex", "F2", "Centro"},
      // Result sheet: the last branch in label order on row 6.
      {"Resultado Operativo", "A1", "Resultado Operativo Empeños del Golfo"},
      {"Resultado Operativo", "A6", "Centro"},
      {"Resultado Operativo", "A7", "=Norte"},
      {"Resultado Operativo", "A8", "0123"},
      {"Empeños un Día", "A3", "0123"},
      {"Empeños un Día", "A4", "=Norte"},
      {"Empeños un Día", "A5", "Centro"},
  };
  for (const auto& c : cells) EXPECT_EQ(cell(c.sheet, c.cell), c.value) << c.sheet << "!" << c.cell;
  // The fixture's record of Alhajas for 5 March has status 5, the one of Plata status 10.
  EXPECT_TRUE(red("s1 (Alhajas)", "B10"));   // the day still under review
  EXPECT_FALSE(red("s1 (Alhajas)", "B11"));  // never the month's row
  EXPECT_FALSE(red("s1 (Plata)", "B10"));
  // The cash lines of b1 are at status 5 too.
  EXPECT_TRUE(red("Resultado_de_Dinero", "A7"));
  // The wholesale figures stored on the branch.
  EXPECT_EQ(kit.Rows("SELECT [xx_reporte_vta_mayoreo_mes_anterior],[xx_reporte_vta_mayoreo_venta1] FROM "
                     "*database*.[gr_business_units] WHERE [Id]='b1'").size(), 1u);
}

TEST(OPReportCapture, DaysWithoutCaptureCarryThePortfolio) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  TOPCompany company(kit);
  // Day 2 holds a loaded day's figures but no portfolio: it stays. Day 3 is
  // empty at status 0: replaced by the carried portfolio.
  company.Day("b1", "Alhajas", "2021-03-02", "[LIQ_NOR_CAPITAL],[STATUS]", "500,0");
  // Together with day 4, which has no record, this gives both kinds of gap: a record to replace
  // and one to add.
  company.Day("b1", "Alhajas", "2021-03-03", "[STATUS]", "0");
  company.Process("p1");
  TOPReport run(kit.Session(), KVR_OP_TEMPLATE);
  // The third argument switches the capture on; the other tests of this fixture leave it off.
  ASSERT_TRUE(run.OPReport(TOPCompany::Params("05/03/2021", "Todos", "1"), "p1").Ok);
  // Starts at 1 March so that the February record of b1 does not enter the counts.
  auto days = [&](const char* branch, const char* ramo) {
    return kit.Rows(std::string("SELECT [FECHA],[CARTERA_BOVEDA],[LIQ_NOR_CAPITAL] FROM *database*.[xx_operacion_diaria] "
                                "WHERE [UNIDAD_NEGOCIO]='") + branch + "' AND [RAMO_PRENDARIO]='" + ramo +
                    "' AND [FECHA]>='2021-03-01' ORDER BY [FECHA]");
  };
  const Rows alhajas = days("b1", "Alhajas");
  // The rows are indexed by position below, so a missing or doubled day has to stop the test here.
  ASSERT_EQ(alhajas.size(), 5u);
  EXPECT_NE(alhajas[1].find("500"), std::string::npos);  // day 2 kept its figures
  // Searching backwards from position 0 can match at the start alone, which makes this a test of
  // the prefix.
  EXPECT_EQ(alhajas[2].rfind("2021-03-03", 0), 0u);
  EXPECT_EQ(alhajas[3].rfind("2021-03-04", 0), 0u);
  // A ramo with its flag off and no record gets none; an inactive branch none.
  EXPECT_EQ(days("b2", "Alhajas").size(), 0u);
  // Plata is switched on for b4, so it is the inactive branch that keeps the days from being made.
  EXPECT_EQ(days("b4", "Plata").size(), 0u);
  // Plata had one record, on 5 March: the four days before it are filled as well.
  EXPECT_EQ(days("b1", "Plata").size(), 5u);
  // A second run adds nothing.
  company.Process("p2");
  // The same TOPReport object is used again, with a process row of its own.
  ASSERT_TRUE(run.OPReport(TOPCompany::Params("05/03/2021", "Todos", "1"), "p2").Ok);
  EXPECT_EQ(days("b1", "Alhajas").size(), 5u);
}

// The capture of one uncaptured day broken at each of its writes (the empty
// record's removal, its carried successor): the day's record as it was;
// then whole. The workbook's run records its request first and keeps it
// with the reason when it fails; the days it captures are each their own.
TEST(OPReportCapture, ADayIsCapturedWholeOrNotAtAll) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  kit.Exec("INSERT INTO *database*.[gr_business_units] ([Id],[Company],[Name],[xx_activo],[xx_ramo_alhajas]) "
           "VALUES ('b1','c1','Centro',1,1)");
  // r1 is the captured day to carry from; r2 is the empty record at status 0 that the capture
  // replaces by a new one.
  kit.Exec("INSERT INTO *database*.[xx_operacion_diaria] ([ID],[COMPANY],[UNIDAD_NEGOCIO],[RAMO_PRENDARIO],[FECHA],"
           "[CARTERA_BOVEDA],[STATUS]) VALUES ('r1','c1','b1','Alhajas','2021-03-01',9000,10),"
           "('r2','c1','b1','Alhajas','2021-03-02',NULL,0)");
  TOPReport run(kit.Session(), KVR_OP_TEMPLATE);
  // CapturaNoCapturados is called here without OPReport, so the values it works from have to be
  // set by hand. With 2 March as the date, r2 is the one day to capture.
  run.vCompany = "c1";
  run.vContabilidad = "11111111";
  run.vFecha.Year = 2021, run.vFecha.Month = 3, run.vFecha.Day = 2;
  testkit::TAllOrNothing e;
  // The table whose content has to be as before after a broken attempt.
  e.Tables = {"xx_operacion_diaria"};
  e.Arrange = [&kit]() -> TKVRUserSession& { return kit.Session(); };
  // Turns an exception into its text, with empty text for success, so that a refused write is
  // reported to the harness and does not end the test.
  e.Event = [&run] {
    try {
      run.CapturaNoCapturados();
      return std::string();
    } catch (const std::exception& x) {
      return std::string(x.what());
    }
  };
  // The state after a whole capture: r1 in place, r2 gone, and a record with another id that
  // carries r1's portfolio of 9000. The lambda returns nothing, as ASSERT_EQ requires.
  const auto carried = [&kit] {
    const Rows days = kit.Rows("SELECT [ID],[FECHA],[CARTERA_BOVEDA],[STATUS] FROM *database*.[xx_operacion_diaria] "
                               "ORDER BY [FECHA]");
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].substr(0, 3), "r1|");
    EXPECT_NE(days[1].substr(0, 3), "r2|");
    EXPECT_NE(days[1].find("|9000"), std::string::npos) << days[1];
  };
  const auto r = testkit::AllOrNothing(kit, e);
  EXPECT_EQ(r.Told, "");
  // One write removes the empty record and one inserts its successor. If the capture gains a
  // write, this number and the 2 given to the crash test below change with it.
  EXPECT_EQ(r.Writes, 2);
  carried();
  // Ended by a crash at either write: the empty day, or its successor.
  kit.Exec("DELETE FROM *database*.[xx_operacion_diaria] WHERE [ID]<>'r1'");
  // Puts the uncaptured day back, since the part above ended with it captured. The portfolio is
  // left out here and not given as NULL.
  kit.Exec("INSERT INTO *database*.[xx_operacion_diaria] ([ID],[COMPANY],[UNIDAD_NEGOCIO],[RAMO_PRENDARIO],[FECHA],"
           "[STATUS]) VALUES ('r2','c1','b1','Alhajas','2021-03-02',0)");
  testkit::CrashAllOrNothing(kit, e, carried, 2);
}

// ---------------------------------------------------------------- the form

struct TOPForm {
  // Drives the report form as a browser would, by setting controls and firing their events, and
  // reads back what the user would see.
  testkit::TFormsTestKit& Kit;
  web::HeadlessDriver d;
  // The form's letters and the main form are set before the session opens, so that its first page
  // is already this form.
  explicit TOPForm(testkit::TFormsTestKit& kit) : Kit(kit), d(kit) {
    kit.Letters("frmAddon_pelu_formReporteOPEdit", "AR");
    kit.MainForm = [](web::TIWApplication& app) -> web::TIWAppForm& {
      return app.CreateForm<TfrmAddon_pelu_formReporteOPEdit>();
    };
    d.NewSession();
    d.Page();
  }
  // The cast to a reference throws when another form is active, so a test does not go on with the
  // wrong one.
  TfrmAddon_pelu_formReporteOPEdit& F() { return dynamic_cast<TfrmAddon_pelu_formReporteOPEdit&>(*d.ActiveForm()); }
  // Setting the box is not enough: the change event carries the date into Dia and DiasMes. The box
  // takes year-month-day, while the parameter text holds day/month/year.
  void Date(const std::string& day) {
    d.Set("ediFecha", day);
    const auto a = d.Fire("ediFecha", "change");
    EXPECT_EQ(a.Status, 200) << a.Error;
  }
  // Empty text means that no dialog is open.
  std::string Alert() {
    const auto* dialog = d.App().Dialog();
    return dialog ? dialog->Text : std::string();
  }
  // The select event takes the position of the page, so the page is found by its address among
  // those of the pager. A page that is not there fires nothing.
  void Tab(const web::Component& page) {
    const auto pages = F().tabsPager.Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i] == &page) {
        ASSERT_EQ(d.Fire("tabsPager", "select", std::to_string(i)).Status, 200);
      }
  }
  // Goes back to the parameters first, because a test may have left the form on the list of
  // reports.
  web::EventAnswer Generate() {
    Tab(F().TabParametros);
    auto a = d.Fire("btnReport", "click");
    // A report that fails still answers 200; its reason has to be looked for in the dialog or in
    // the notifications.
    EXPECT_EQ(a.Status, 200) << a.Error;
    return a;
  }
  // Gives each listed run as "status|link", in the order of the grid, and an empty list while the
  // grid has no source.
  Rows Runs() {
    Rows out;
    auto& g = d.Get<web::TIWGrid>("gridDataQuery");
    for (size_t k = 0; g.Source && k < g.Source->RowCount(); ++k)
      out.push_back(g.Source->Value(k, "Status") + "|" + g.Source->Value(k, "Download_Link"));
    return out;
  }
};

TEST(OPReportForm, TheDatosLinesAndTheDaysOfTheMonth) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  TOPForm f(kit);
  const struct {
    const char *day, *dia, *diasMes;
  } cases[] = {{"2020-12-31", "31", "31"}, {"2021-02-15", "15", "28"}};
  for (const auto& c : cases) {
    f.Date(c.day);
    EXPECT_EQ(FieldText(f.F().datasetParams, "Dia"), c.dia) << c.day;
    EXPECT_EQ(FieldText(f.F().datasetParams, "DiasMes"), c.diasMes) << c.day;
  }
  std::string error;
  // The form's own text, fixed to the last line break, since this is what a run reads and what a
  // rerun finds stored. Dia and DiasMes come from the last date set above, 15 February.
  const std::string text = f.F().ParametersText(error);
  EXPECT_EQ(text,
            "[Datos]\r\nCompany=c1\r\nUser=u1\r\nSector=Todos\r\nSoloSectorSeleccionado=0\r\nFecha=15/02/2021\r\n"
            "Dia=15\r\nDiasMes=28\r\nHojaSectorSucursal=1\r\nDineroExpress=1\r\nMonederoCFE=1\r\n"
            "Comercializadora=1\r\nHojaResultadoOperativo=1\r\nCapturaCartera=0\r\nContabilidad=11111111\r\n");
  EXPECT_EQ(FieldText(f.F().datasetParams, "Sector"), "Todos");
}

TEST(OPReportForm, RunsFailuresAndDownloads) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  TOPCompany company(kit);
  TOPForm f(kit);
  // No date: the message, no row.
  f.Generate();
  EXPECT_EQ(f.Alert(), "Indique la fecha del reporte");
  EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[process]").size(), 0u);
  // A run ends at 70 and offers its download, from memory.
  f.Date("2021-03-05");
  f.Generate();
  EXPECT_EQ(f.Runs(), Rows{"70|Download"});
  const Rows row = kit.Rows("SELECT [Id],[Process_Type],[User_Id],[Parameters_0],[Parameters_1],[Last_Status_Info] "
                            "FROM *database*.[process]");
  ASSERT_EQ(row.size(), 1u);
  // The id differs from run to run, so it is cut off at the first bar and the rest is compared as
  // a whole.
  const std::string id = row[0].substr(0, row[0].find('|'));
  EXPECT_EQ(row[0].substr(row[0].find('|')), "|Reporte OP|u1|frmAddon_pelu_formReporteOPEdit|repop|Todos 20210305");
  f.Tab(f.F().TabReportes);
  // The button downloads the selected row, so the selection has to come first.
  EXPECT_EQ(f.d.Fire("gridDataQuery", "select", id).Status, 200);
  web::EventAnswer a = f.d.Fire("IWCGJQButton2", "click");
  ASSERT_EQ(a.Downloads.size(), 1u);
  // The application keeps the file under a key, which is the last part of the download's address.
  const auto file = f.d.App().TakeDownload(a.Downloads[0].substr(a.Downloads[0].rfind('/') + 1));
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(Unzip(file->Content).rfind("PK", 0), 0u);
  // A second run: two rows, two archives.
  f.Generate();
  EXPECT_EQ(f.Runs(), (Rows{"70|Download", "70|Download"}));
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[process] WHERE [Delivery_File] IS NOT NULL"), Rows{"2"});
  // A failing run (its first write of the driver refused): status 9, its
  // error kept without the statement and shown.
  TKVRUserSession& session = kit.Data(f.d.App()).KVRUserSession();
  // The first write is the request's row, so refusing the second lets the row exist and breaks the
  // run itself. Later writes go through, or status 9 could not be stored.
  testkit::TFormsTestKit::FailNthWrite(session, 2, "fallo simulado");
  f.Generate();
  EXPECT_NE(f.Alert().find("El reporte terminó con error"), std::string::npos) << f.Alert();
  EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[process] ORDER BY [Status]"), (Rows{"9", "70", "70"}));
  const Rows info = kit.Rows("SELECT [Last_Status_Info] FROM *database*.[process] WHERE [Status]=9");
  ASSERT_EQ(info.size(), 1u);
  EXPECT_NE(info[0].find("fallo simulado"), std::string::npos) << info[0];
  EXPECT_EQ(info[0].find(" SQL:"), std::string::npos) << info[0];
  // A row that cannot be written: the run does not start.
  testkit::TFormsTestKit::FailNthWrite(session, 1, "fallo simulado");
  // Now the first write is refused, so there is no row to hold the error. The user is told by a
  // notification, and the count stays at the three earlier requests.
  const web::EventAnswer refused = f.Generate();
  ASSERT_EQ(refused.Notifications.size(), 1u);
  EXPECT_EQ(refused.Notifications[0].Text.rfind("No se pudo registrar el reporte", 0), 0u);
  EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[process]").size(), 3u);
  // Has to come before the next Generate, which must succeed.
  testkit::TFormsTestKit::ClearFailure(session);
  // "Descargar" on a row at 0 does nothing; another user's runs are not listed.
  company.Process("z0");
  company.Process("x9", "u2");
  f.Generate();  // a fourth run of this user, and the list read again
  // Two finished runs, the failed one, z0 and the new one make five; x9 of u2 is the sixth row of
  // the table and is left out.
  EXPECT_EQ(f.Runs().size(), 5u);
  f.Tab(f.F().TabReportes);
  EXPECT_EQ(f.d.Fire("gridDataQuery", "select", "z0").Status, 200);
  a = f.d.Fire("IWCGJQButton2", "click");
  EXPECT_TRUE(a.Downloads.empty());
}

TEST(OPReportForm, AMissingTemplateNamesItsPath) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  // Points to a directory that does not exist, before the form is opened.
  kit.Server.ReportTemplatesDirectory = kit.TempDir() + "/nada/";
  TOPForm f(kit);
  f.Date("2021-03-05");
  f.Generate();
  // The message is the file's name followed directly by its full path, without a separator.
  EXPECT_EQ(f.Alert(), "Falta el archivo Op_Prendaria.xls" + kit.TempDir() + "/nada/Op_Prendaria.xls");
  // The template is looked for before the request is recorded, so a missing file leaves no failed
  // run behind.
  EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[process]").size(), 0u);
}

// The processes form's rerun: the stored parameter text of the row
// "Reporte OP" made into the row "1111"; "Aprobación OP" empties the memo.
TEST(OPReportForm, TheProcessesFormRerunsTheStoredParameters) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  TOPCompany company(kit);
  company.Process("1111");
  TKVRQuery row("OPReportTestRow");
  // The id of this row is the text "Reporte OP" itself. The parameters are bound and not pasted
  // in, as they hold line breaks.
  ASSERT_EQ(kit.Session().ExecuteQuery(&row,
                                       "INSERT INTO *database*.[process] ([Id],[Company],[User_Id],[Process_Type],"
                                       "[Status],[Long_Parameters_0]) VALUES ('Reporte OP','c1','u1','Reporte OP',0,?)",
                                       {TOPCompany::Params()})
                .rfind("OK", 0),
            0u);
  kit.Letters("FunctRepOP", "AE");
  web::HeadlessDriver d(kit);
  kit.MainForm = [](web::TIWApplication& app) -> web::TIWAppForm& { return app.CreateForm<TFunctRepOP>(); };
  d.NewSession();
  d.Page();
  // A single click shows the stored text in the memo and makes the report into the waiting row
  // 1111.
  ASSERT_EQ(d.Fire("BtnFunctionRepOP", "click").Status, 200);
  EXPECT_EQ(d.Get<web::TIWMemo>("Memo").Text, TOPCompany::Params());
  EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[process] WHERE [Id]='1111'"), Rows{"70"});
  // The click gives no result object, so the archive is taken from the row.
  EXPECT_EQ(Unzip(ReportRunArchiveOf(kit, "1111")).rfind("PK", 0), 0u);
  ASSERT_EQ(d.Fire("IWButton2", "click").Status, 200);
  // The emptied memo holds two line breaks, not empty text.
  EXPECT_EQ(d.Get<web::TIWMemo>("Memo").Text, "\r\n\r\n");
}

}  // namespace
}  // namespace kvr
