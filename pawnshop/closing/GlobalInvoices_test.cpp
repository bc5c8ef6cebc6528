// The global invoices of closed days: a ramo record's lines and header, a
// day's other income split out at 16 % to the cent, the refusals that leave
// an invoiced record alone, the general-public customer made once, each
// invoice broken at any write leaving nothing, and "Facturas Globales".
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Schema.h"
#include "core/foundation/KVR.Money.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/HeadlessDriver.h"
#include "pawnshop/KVRPawnshopForms.h"
#include "pawnshop/addon_pelu_formFunctionOP.h"
#include "pawnshop/closing/KVRGlobalInvoices.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using Rows = std::vector<std::string>;

// Each cell of stored decimals after the first `keep` to two places, alike
// on both databases.
Rows M(const Rows& rows, int keep = 0) {
  Rows out;
  for (const auto& r : rows) {
    std::string line, cell;
    int column = 0;
    // Runs one step past the end so that the last cell, which has no bar after it, is written out
    // too.
    for (std::size_t at = 0; at <= r.size(); ++at)
      if (at == r.size() || r[at] == '|') {
        TKVRMoney4 m;
        // With keep = 1, "3|10|11.6" becomes "3|10.00|11.60": the line number stays as it is.
        // Cells that don't parse as money are copied unchanged.
        line += (line.empty() ? "" : "|") + (column++ >= keep && TKVRMoney4::TryParse(cell, m) ? m.ToString(2) : cell);
        cell.clear();
      } else {
        cell += r[at];
      }
    out.push_back(line);
  }
  return out;
}

// Stores what both kinds of invoice look up: currency, tax, business unit with its series, and
// items. A case that needs one of them absent deletes it afterwards through Prepare.
void Company(testkit::TFormsTestKit& kit) {
  kit.Exec("INSERT INTO *database*.[currencies] ([Id],[Company],[Code]) VALUES ('mxn','c1','MXN')");
  kit.Exec("INSERT INTO *database*.[taxes] ([Id],[Company],[Description]) VALUES ('iva16','c1','IVA 16')");
  kit.Exec("INSERT INTO *database*.[business_units] ([Id],[Company],[Code],[Name],[Serie]) VALUES "
           "('b1','c1','B1','Sucursal Centro','SC')");
  // The unit has a different name in each table, and the expected texts tell them apart: a ramo
  // invoice says "Centro", the other income "Sucursal Centro".
  kit.Exec("INSERT INTO *database*.[gr_business_units] ([Id],[Company],[Name]) VALUES ('b1','c1','Centro')");
  // The ids follow the order of the list, it1 for "Recargas de Tiempo Aire" to it5 for "Seguros de
  // Autos". Expected invoice lines name these ids, so a new item belongs at the end.
  int n = 0;
  for (const char* item : {"Recargas de Tiempo Aire", "Certificados de Garantía", "Cobro de Servicios",
                           "Comisiones de Autos", "Seguros de Autos"})
    kit.Exec(std::string("INSERT INTO *database*.[items] ([Id],[Company],[Description]) VALUES ('it") +
             std::to_string(++n) + "','c1','" + item + "')");
}

// A statement run before the case: SQL, or "fail:<table>" for the next
// read of that table failing as the driver's own error would.
void Prepare(testkit::TFormsTestKit& kit, const char* setup) {
  if (!setup) return;
  const std::string what = setup;
  if (what.rfind("fail:", 0) != 0) return kit.Exec(what);
  TKVRFailurePlan plan;
  // The quotes on both sides, in either database's style, make the whole table name match: "items"
  // doesn't hit a longer name that contains it.
  plan.Pattern = "[\"`]" + what.substr(5) + "[\"`]";
  // The plan waits for a statement that names the table, so that table's rows must be seeded
  // before this call. What the cases insert afterwards goes to other tables.
  kit.Session().KVRDatabase().DBConnection()->FailStatement(plan);
}

// `columns` and `values` are SQL fragments that each begin with a comma and must agree in order
// and number. `ramo` is a complete SQL literal with its quotes, so "''" stores an empty ramo.
// Status 11 is the one that waits for an invoice.
void Record(testkit::TFormsTestKit& kit, const std::string& id, const std::string& columns,
            const std::string& values, const char* ramo = "'Alhajas'", int status = 11) {
  kit.Exec("INSERT INTO *database*.[xx_operacion_diaria] ([ID],[COMPANY],[UNIDAD_NEGOCIO],[FECHA],[RAMO_PRENDARIO],"
           "[STATUS]" + columns + ") VALUES ('" + id + "','c1','b1','2026-12-27'," + ramo + "," +
           std::to_string(status) + values + ")");
}

TEST(GlobalInvoices, TheInvoiceOfARamoRecord) {
  const struct {
    const char* Name;
    const char* Columns;
    const char* Values;
    Rows Lines;   // Line|Description ending|net|tax|gross
    Rows Header;  // subtotal|tax|total
  } cases[] = {
      {"a day of nothing", "", "", {}, {}},
      {"sales split out", ",[TOTAL_VENTAS_F23]", ",116",
       {"1|ventas de prendas usadas efectuadas a público en general|100.00|16.00|116.00"}, {"100.00|16.00|116.00"}},
      {"settlements with their tax", ",[LIQ_NOR_CFDI],[LIQ_NOR_IVA]", ",580,80",
       {"1|operaciones de desempeño|500.00|80.00|580.00"}, {"500.00|80.00|580.00"}},
      {"numbered without gaps", ",[REP_CONTRATO_CFDI],[REP_CONTRATO_IVA],[REF_EXT_CFDI],[REF_EXT_IVA]",
       ",11.6,1.6,23.2,3.2",
       {"1|operaciones de reimpresión|10.00|1.60|11.60", "2|operaciones de refrendo extemporáneo|20.00|3.20|23.20"},
       {"30.00|4.80|34.80"}},
  };
  for (const auto& c : cases) {
    testkit::TFormsTestKit kit;
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    Company(kit);
    Record(kit, "r1", c.Columns, c.Values);
    EXPECT_EQ(Genera_SI_OP(kit.Session(), "r1"), "OK") << c.Name;
    const Rows record = kit.Rows("SELECT [STATUS],[Purchases_sales_Id] FROM *database*.[xx_operacion_diaria]");
    const Rows header = kit.Rows(
        "SELECT [Total_Subtotal],[Total_Tax_Sales],[Total_Amount] FROM *database*.[purchases_sales_master]");
    EXPECT_EQ(M(header), c.Header) << c.Name;
    Rows lines;
    // Keeps the first column as stored, so that the line number compares as "1" and not "1.00".
    for (const auto& l : M(kit.Rows("SELECT [Line],[Description],[Document_Subtotal],[Document_Tax_Sales1_Amount],"
                                    "[Document_Total_Amount] FROM *database*.[purchases_sales_detail] ORDER BY [Line]"), 1)) {
      const std::string prefix = "Factura global del ramo Alhajas que ampara ";
      const auto at = l.find(prefix);
      // Only the ending is compared, which keeps the table of cases short. A description without
      // the prefix stays whole and so fails against the expected line.
      lines.push_back(at == std::string::npos ? l : l.substr(0, at) + l.substr(at + prefix.size()));
    }
    EXPECT_EQ(lines, c.Lines) << c.Name;
    // A record with no amounts is still closed, at 12, but holds no invoice id. The empty header
    // and lines were compared just above.
    if (c.Lines.empty()) {
      EXPECT_EQ(record, Rows{"12|"}) << c.Name;
      continue;
    }
    // The record must hold the id of the very document that was made, not just some id.
    EXPECT_EQ(record, Rows{"12|" + kit.Rows("SELECT [Id] FROM *database*.[purchases_sales_master]").at(0)}) << c.Name;
    EXPECT_EQ(kit.Rows("SELECT [Type_Code],[Number],[Serie],[Our_Reference],[Description],[Business_Unit_Id],"
                       "[Currency_Id],[Payment_Method],[Payment_Form],[Status] FROM *database*.[purchases_sales_master]"),
              Rows{"SI|1|SC|Factura OP Alhajas|Centro - Factura Global del Ramo Alhajas del día 27/12/2026|b1|mxn|"
                   "No Identificado|Pago en una sola exhibición|14"})
        << c.Name;
    // DISTINCT gives a single row only when all lines of the invoice agree on tax, currency and
    // unit, so this covers the two-line case as well.
    EXPECT_EQ(kit.Rows("SELECT DISTINCT [Document_Tax_Sales1_Id],[BaseItem_Currency_Id],[Auxiliary_Business_Unit_Id] "
                       "FROM *database*.[purchases_sales_detail]"),
              Rows{"iva16|mxn|b1"})
        << c.Name;
  }
}

TEST(GlobalInvoices, ARecordNotWaitingIsRefused) {
  // The refusals come in two kinds. A record that can't be invoiced goes to 9 with the reason in
  // Last_Status, while one that already has its invoice keeps its status and gets no note.
  const struct {
    const char* Name;
    const char* Ramo;
    int Status;
    // An SQL literal, NULL or a quoted id. The id alone is enough to refuse: the record at status
    // 11 that holds 'ps9' is turned away just like the one at 12.
    const char* Invoice;
    const char* Setup;
    const char* Answer;
    const char* Stored;  // status|note after
  } cases[] = {
      {"open", "'Alhajas'", 0, "NULL", nullptr, "ERROR", "9|\rPara generar la SI el registro debe estar en status 11 "},
      {"no ramo", "''", 11, "NULL", nullptr, "ERROR", "9|\rFalta Ramo Prendario"},
      {"invoiced", "'Alhajas'", 12, "'ps9'", nullptr, "ERROR: el registro ya tiene su factura global", "12|"},
      {"holding an invoice", "'Alhajas'", 11, "'ps9'", nullptr, "ERROR: el registro ya tiene su factura global", "11|"},
      {"no currency", "'Alhajas'", 11, "NULL", "DELETE FROM *database*.[currencies]",
       "No existe currencies  con Code \"MXN\". Darlo de alta.",
       "9|\rNo existe currencies  con Code \"MXN\". Darlo de alta."},
      {"currencies not read", "'Alhajas'", 11, "NULL", "fail:currencies", "ERROR al abrir currencies",
       "9|\rERROR al abrir currencies"},
  };
  // A new kit for each case, because a setup may delete rows or leave a planned failure behind.
  for (const auto& c : cases) {
    testkit::TFormsTestKit kit;
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    Company(kit);
    Prepare(kit, c.Setup);
    Record(kit, "r1", ",[TOTAL_VENTAS_F23],[Purchases_sales_Id]", std::string(",116,") + c.Invoice, c.Ramo, c.Status);
    EXPECT_EQ(Genera_SI_OP(kit.Session(), "r1"), c.Answer) << c.Name;
    // COALESCE turns a note that was never written into an empty text, so an untouched record
    // reads "12|" or "11|". Written notes begin with a carriage return.
    EXPECT_EQ(kit.Rows("SELECT [STATUS],COALESCE([Last_Status],'') FROM *database*.[xx_operacion_diaria]"),
              Rows{c.Stored})
        << c.Name;
    EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[purchases_sales_master]"), Rows{"0"}) << c.Name;
  }
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  // An id that matches no record gives the plain "ERROR".
  EXPECT_EQ(Genera_SI_OP(kit.Session(), "nada"), "ERROR");
}

TEST(GlobalInvoices, TheCustomerIsMadeOnceAndEachInvoiceTakesTheNextNumber) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  Company(kit);
  // Without a row of numbers the first invoice has to start the count itself, at 1.
  kit.Exec("DELETE FROM *database*.[next_numbers]");
  Record(kit, "r1", ",[TOTAL_VENTAS_F23]", ",50");
  Record(kit, "r2", ",[LIQ_NOR_CFDI],[LIQ_NOR_IVA]", ",116,16", "'Plata'");
  EXPECT_EQ(Genera_SI_OP(kit.Session(), "r1"), "OK");
  EXPECT_EQ(Genera_SI_OP(kit.Session(), "r2"), "OK");
  // A second run finds nothing waiting.
  EXPECT_EQ(Genera_SI_OP(kit.Session(), "r2"), "ERROR: el registro ya tiene su factura global");
  EXPECT_EQ(kit.Rows("SELECT [Number] FROM *database*.[purchases_sales_master] ORDER BY [Number]"), (Rows{"1", "2"}));
  // Sales_Invoice holds the last number used, not the next one: after invoices 1 and 2 it is 2.
  EXPECT_EQ(kit.Rows("SELECT [Sales_Invoice] FROM *database*.[next_numbers] WHERE [Company]='c1'"), Rows{"2"});
  EXPECT_EQ(kit.Rows("SELECT [Name],[Tax_Id] FROM *database*.[contacts_legal_entities] WHERE [Company]='c1'"),
            Rows{"VENTA AL PUBLICO EN GENERAL|XAXX010101000"});
  // The single contact stored proves it was made once; this proves that both invoices point to the
  // same one.
  EXPECT_EQ(kit.Rows("SELECT COUNT(DISTINCT [Customer_Supplier_Contact_Legal_Entity_Id]) FROM "
                     "*database*.[purchases_sales_master]"),
            Rows{"1"});
}

// The day's closing lines of other income.
struct TOtherIncome {
  testkit::TFormsTestKit& Kit;
  // Gives each line its Id and its Linea, so Statuses() lists them in the order in which the case
  // added them.
  int Lines = 0;
  explicit TOtherIncome(testkit::TFormsTestKit& kit) : Kit(kit) {
    kit.Exec("INSERT INTO *database*.[xx_operacion_diaria_master] ([Id],[Company],[Unidad_negocio],[Fecha],[Status]) "
             "VALUES ('m1','c1','b1','2026-12-27',11)");
  }
  // `ingreso` goes into the SQL unquoted, as a number. Neither text is escaped, so `concepto` must
  // not contain a quote.
  void Line(const char* concepto, const char* ingreso, int status = 11) {
    ++Lines;
    Kit.Exec("INSERT INTO *database*.[xx_pelu_cierre_caja] ([Id],[Company],[Unidad_negocio],[Fecha],[Linea],[Concepto],"
             "[Ingreso],[Status]) VALUES ('l" + std::to_string(Lines) + "','c1','b1','2026-12-27'," +
             std::to_string(Lines) + ",'" + concepto + "'," + ingreso + "," + std::to_string(status) + ")");
  }
  // The date is passed without dashes, while the rows store it as 2026-12-27; both must mean the
  // same day or Run finds no lines.
  std::string Run() { return Genera_SI_Otros_Ingresos(Kit.Session(), "b1", "c1", "20261227", "m1"); }
  Rows Statuses() {
    return Kit.Rows("SELECT [Status] FROM *database*.[xx_pelu_cierre_caja] ORDER BY [Linea]");
  }
};

TEST(GlobalInvoices, TheOtherIncomeOfADay) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  Company(kit);
  TOtherIncome day(kit);
  day.Line("Recargas", "10");
  // The lower-case spelling must find the same item as "Recargas", it1.
  day.Line("recargas", "20");
  day.Line("Telemedic", "0.004");  // less than a cent: no line, still waiting
  day.Line("Efectivo", "500");     // not other income
  day.Line("Telemedic", "11.6");
  // Invoiced before its day was reopened and closed again: invoiced once.
  day.Line("Certificados", "99");
  kit.Exec("UPDATE *database*.[xx_pelu_cierre_caja] SET [purchases_sales_id]='ps9' WHERE [Concepto]='Certificados'");
  EXPECT_EQ(day.Run(), "OK");
  // Each line is split by itself and the header adds them up: 8.62 + 17.24 + 10.00 = 35.86 net and
  // 1.38 + 2.76 + 1.60 = 5.74 tax, 41.60 in all.
  EXPECT_EQ(M(kit.Rows("SELECT [Status],[Our_Reference],[Description],[Total_Subtotal],[Total_Tax_Sales],"
                       "[Total_Amount] FROM *database*.[purchases_sales_master]"), 1),
            Rows{"14|Factura Otros Ingresos |Sucursal Centro - Venta Mostrador del día 27/12/2026|35.86|5.74|41.60"});
  EXPECT_EQ(M(kit.Rows("SELECT [Line],[Item_Id],[Description],[Document_Subtotal],[Document_Tax_Sales1_Amount],"
                       "[Document_Total_Amount] FROM *database*.[purchases_sales_detail] ORDER BY [Line]"), 3),
            (Rows{"1|it1| del día 27/12/2026|8.62|1.38|10.00", "2|it1| del día 27/12/2026|17.24|2.76|20.00",
                  "3|it5| del día 27/12/2026|10.00|1.60|11.60"}));
  // In the order added: the two recargas and the 11.6 are invoiced at 12. The 0.004, the Efectivo
  // line and the one that already holds an invoice stay at 11.
  EXPECT_EQ(day.Statuses(), (Rows{"12", "12", "11", "11", "12", "11"}));
  // The earlier invoice id must survive the run; overwriting it would cut the line off from its
  // own document.
  EXPECT_EQ(kit.Rows("SELECT [purchases_sales_id] FROM *database*.[xx_pelu_cierre_caja] WHERE [Concepto]='Certificados'"),
            Rows{"ps9"});
  // The day's master moves on to 12 even though some of its lines still stand at 11.
  EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[xx_operacion_diaria_master]"), Rows{"12"});
  // Only the line below a cent waits: nothing to invoice, no document.
  EXPECT_EQ(day.Run(), "OK");
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[purchases_sales_master]"), Rows{"1"});
  // The second run changes the third line only, from 11 to 12: with nothing to invoice, the amount
  // below a cent is closed without a document. Efectivo and Certificados are left alone again.
  EXPECT_EQ(day.Statuses(), (Rows{"12", "12", "12", "11", "12", "11"}));
}

TEST(GlobalInvoices, ADayOfOtherIncomeWithoutAnInvoice) {
  // A missing item is noted on the day's master as 9, whereas a table that can't be read leaves
  // the master waiting at 11. Genera_SI_OP differs here: it puts its record at 9 in both
  // situations.
  const struct {
    const char* Name;
    const char* Setup;
    const char* Ingreso;
    const char* Answer;
    const char* Lines;
    const char* Master;
  } cases[] = {
      {"a day of nothing", nullptr, "0", "OK", "12", "12"},
      {"the item of Telemedic missing", "DELETE FROM *database*.[items] WHERE [Description]='Seguros de Autos'", "30",
       "No existe item con descripcion \"Seguros de Autos\". Darlo de alta.", "11", "9"},
      {"items not read", "fail:items", "30", "ERROR al abrir items recargas", "11", "11"},
      {"currencies not read", "fail:currencies", "30", "ERROR al abrir currencies", "11", "11"},
  };
  for (const auto& c : cases) {
    testkit::TFormsTestKit kit;
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    Company(kit);
    Prepare(kit, c.Setup);
    TOtherIncome day(kit);
    // The day has only this line, yet the missing item of Telemedic stops it, so an item can be
    // required without a line that uses it.
    day.Line("Recargas", c.Ingreso);
    EXPECT_EQ(day.Run(), c.Answer) << c.Name;
    EXPECT_EQ(day.Statuses(), Rows{c.Lines}) << c.Name;
    EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[xx_operacion_diaria_master]"), Rows{c.Master}) << c.Name;
    EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[purchases_sales_master]"), Rows{"0"}) << c.Name;
  }
}

// Each invoice broken at each of its writes: no document, no number used,
// no customer made, its sources waiting; then each runs whole. And ended by
// a crash at a write: all of it or none.
TOtherIncome WaitingDay(testkit::TFormsTestKit& kit) {
  Company(kit);
  // The last number used is 7, so the next invoices must be 8 and 9; a number lost to a broken run
  // would show as a gap.
  kit.Exec("INSERT INTO *database*.[next_numbers] ([Id],[Company],[Sales_Invoice]) VALUES ('n1','c1',7)");
  // Two amounts, hence two invoice lines: sales of 116 and settlements of 580 with 80 of tax.
  Record(kit, "r1", ",[TOTAL_VENTAS_F23],[LIQ_NOR_CFDI],[LIQ_NOR_IVA]", ",116,580,80");
  TOtherIncome day(kit);
  day.Line("Recargas", "10");
  day.Line("Servicios", "20");
  return day;
}

// Describes one invoice for the all-or-nothing checks. The list must name each table an invoice
// writes to, since a leftover in a table not listed here would go unnoticed.
testkit::TAllOrNothing InvoiceEvent(testkit::TFormsTestKit& kit, std::function<std::string()> run) {
  testkit::TAllOrNothing e;
  e.Tables = {"xx_operacion_diaria",    "xx_operacion_diaria_master", "xx_pelu_cierre_caja",
              "next_numbers",           "purchases_sales_master",     "purchases_sales_detail",
              "contacts_legal_entities"};
  // Adds no rows: the sources were stored beforehand by WaitingDay.
  e.Arrange = [&kit]() -> TKVRUserSession& { return kit.Session(); };
  // The event reports success as an empty text, so "OK" is turned into one and any other answer is
  // passed on as the error. `run` is moved into the lambda because the event is used after this
  // function returns.
  e.Event = [run = std::move(run)] {
    const std::string answer = run();
    return answer == "OK" ? std::string() : answer;
  };
  return e;
}

TEST(GlobalInvoices, EachInvoiceIsAllOrNothing) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  TOtherIncome day = WaitingDay(kit);
  // The order fixes the numbers: the ramo invoice runs first and takes 8, the other income takes
  // 9. Both lambdas refer to `kit` and `day`, which live to the end of the test.
  const std::function<std::string()> events[] = {[&] { return Genera_SI_OP(kit.Session(), "r1"); },
                                                 [&] { return day.Run(); }};
  for (const auto& event : events) {
    const auto r = testkit::AllOrNothing(kit, InvoiceEvent(kit, event));
    EXPECT_EQ(r.Told, "");
    // Makes sure there were several writes to break; with none the check would pass without
    // proving anything.
    EXPECT_GE(r.Writes, 4);
  }
  const Rows statuses = kit.Rows("SELECT [STATUS] FROM *database*.[xx_operacion_diaria]");
  EXPECT_EQ(statuses, Rows{"12"});
  EXPECT_EQ(day.Statuses(), (Rows{"12", "12"}));
  // No gap after 7, so the broken runs used up no number.
  EXPECT_EQ(kit.Rows("SELECT [Number] FROM *database*.[purchases_sales_master] ORDER BY [Number]"), (Rows{"8", "9"}));
  // Two lines for the ramo record and two for the other income.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[purchases_sales_detail]"), Rows{"4"});
  // Both invoices share the customer, and no broken run left a second one.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[contacts_legal_entities]"), Rows{"1"});
  // The day's 10.00 and 20.00: the header is the sum of its lines.
  EXPECT_EQ(M(kit.Rows("SELECT [Total_Subtotal],[Total_Tax_Sales],[Total_Amount] FROM *database*.[purchases_sales_master] "
                       "WHERE [Our_Reference]='Factura Otros Ingresos '")),
            Rows{"25.86|4.14|30.00"});
}

TEST(GlobalInvoices, AnInvoiceEndedByACrashIsStoredWholeOrNotAtAll) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  // The returned helper isn't needed here, only the rows it stored.
  WaitingDay(kit);
  // The closing checks describe the invoice stored whole: the record at 12 and one document with
  // number 8, the next after 7.
  testkit::CrashAllOrNothing(kit, InvoiceEvent(kit, [&] { return Genera_SI_OP(kit.Session(), "r1"); }), [&] {
    EXPECT_EQ(kit.Rows("SELECT [STATUS] FROM *database*.[xx_operacion_diaria]"), Rows{"12"});
    EXPECT_EQ(kit.Rows("SELECT [Number] FROM *database*.[purchases_sales_master]"), Rows{"8"});
  });
}

TEST(GlobalInvoices, TheFunctionsTabInvoicesWhatWaits) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  RegisterPawnshopForms();
  kit.Letters("FunctRepOP", "AEIDV");
  Company(kit);
  Record(kit, "r1", ",[TOTAL_VENTAS_F23]", ",116");
  // Status 10 isn't waiting, so this record must appear neither in the memo nor among the
  // invoices.
  Record(kit, "r2", ",[TOTAL_VENTAS_F23]", ",116", "'Plata'", 10);
  TOtherIncome day(kit);
  day.Line("Certificados", "58");
  // Set before NewSession, so that the session opens on this form.
  kit.MainForm = [](web::TIWApplication& app) -> web::TIWAppForm& { return app.CreateForm<TFunctRepOP>(); };
  web::HeadlessDriver d(kit);
  d.NewSession();
  d.Page();
  // Gives null when another form is active, which the assertion below catches before `form` is
  // used.
  auto* form = dynamic_cast<TFunctRepOP*>(d.ActiveForm());
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(d.Fire("btnFacturasGlobales", "click").Status, 200);
  // One line for each source, with the ramo or "Otros Ingresos", the unit, the day and the answer,
  // joined by a line break with none at the end. Plata's absence shows that its record was
  // skipped.
  EXPECT_EQ(form->Memo.Text,
            "Alhajas - Centro - 27/12/2026: OK\r\nOtros Ingresos - Centro - 27/12/2026: OK");
  EXPECT_EQ(kit.Rows("SELECT [Our_Reference],[Status] FROM *database*.[purchases_sales_master] ORDER BY [Number]"),
            (Rows{"Factura OP Alhajas|14", "Factura Otros Ingresos |14"}));
  // The first click moved the sources to 12, so a second one finds nothing and makes no further
  // document.
  ASSERT_EQ(d.Fire("btnFacturasGlobales", "click").Status, 200);
  EXPECT_EQ(form->Memo.Text, "No hay registros pendientes de facturar");
}

// The demo's closed day of "Sucursal Norte" waits for its invoices.
TEST(GlobalInvoices, TheDemoDayWaitingForItsInvoices) {
  testkit::TKitUser demo;
  // Must be set before the kit is built from this user; the form then works on the demo's company.
  demo.Company = "cmp0000001";
  testkit::TFormsTestKit kit(demo);
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  LoadDemoData(kit.Session().KVRDatabase(), kit.GlobalDatabase(), kit.EntityDatabase(), DefaultSchemaDirectory());
  RegisterPawnshopForms();
  kit.Letters("FunctRepOP", "AEIDV");
  kit.MainForm = [](web::TIWApplication& app) -> web::TIWAppForm& { return app.CreateForm<TFunctRepOP>(); };
  web::HeadlessDriver d(kit);
  d.NewSession();
  d.Page();
  auto* form = dynamic_cast<TFunctRepOP*>(d.ActiveForm());
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(d.Fire("btnFacturasGlobales", "click").Status, 200);
  // Looks for the two lines anywhere in the memo instead of comparing it whole, so other waiting
  // days in the demo data don't break the test.
  for (const char* line : {"Alhajas - Sucursal Norte - 26/12/2026: OK", "Otros Ingresos - Sucursal Norte - 26/12/2026: OK"})
    EXPECT_NE(form->Memo.Text.find(line), std::string::npos) << form->Memo.Text;
  // Filtered by unit, type and status to keep other documents of the demo out, and sorted by
  // amount because the order of invoicing isn't what is tested.
  EXPECT_EQ(M(kit.Rows("SELECT [Total_Amount] FROM *database*.[purchases_sales_master] WHERE [Business_Unit_Id]="
                       "'bun0018301' AND [Type_Code]='SI' AND [Status]=14 ORDER BY [Total_Amount]")),
            (Rows{"466.00", "1972.00"}));
}

}  // namespace
}  // namespace kvr
