// The reference lists, the white-list wizard and the fuel-stimulus report
// through the headless driver, on SQLite and MariaDB.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/formMainMenu.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "core/web/MultiSelect.h"
#include "einvoice/KVREInvoiceForms.h"
#include "einvoice/formEInvoiceLists.h"
#include "einvoice/formSATWizardWhiteList.h"
#include "einvoice/formSatEstimulosFiscales.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using namespace web;
using Rows = std::vector<std::string>;

// Drives the e-invoice list, wizard and report forms without a browser and checks their effects
// both on the form objects and in the database. Tests seed rows through Received, Concept, Fuel or
// plain SQL, open a form in a new session with Start, send events with Fire, then compare grid
// rows, exported workbooks or stored rows. Rows are seeded before the form that reads them is
// started. Companies c1 and c2 appear side by side so that a missing company filter shows up as
// extra rows.
class FuelStimulusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and the test body does not run, so nothing below may be needed
    // for a skipped test.
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    // GoogleTest builds a new fixture and calls SetUp for each test, while the static lets the
    // forms be registered only once per process.
    static bool registered = (RegisterEInvoiceForms(), true);
    (void)registered;
    for (const char* f : {"frmBlackListQuery", "frmBlackListEdit", "frmSATListaNegraQuery", "frmSatListaNegraEdit",
                          "frmElectronicInvoiceWhiteListQuery", "frmElectronicInvoiceWhiteListEdit",
                          "frmSATWizardWhiteListEdit", "frmSatEstimulosFiscales"})
      kit.Letters(f, "AEIDRX");
  }
  // A status other than 200 is recorded as a failure but the test goes on. Steps that may be
  // refused call d.Fire directly instead.
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << " " << p << ": " << a.Error;
    return a;
  }
  // Makes T the main form of a new session and returns it once the page has been loaded. The
  // optional callback runs right after the form is created and before it is handed over, early
  // enough to set a field such as CurrentYear.
  template <class T>
  T& Start(std::function<void(T&)> before = {}) {
    kit.MainForm = [before](TIWApplication& app) -> TIWAppForm& {
      auto& f = app.CreateForm<T>();
      if (before) before(f);
      return f;
    };
    d.NewSession();
    d.Page();
    // The cast gives null when another form became active, and the message then carries the
    // session's FatalError to explain why.
    auto* f = dynamic_cast<T*>(d.ActiveForm());
    EXPECT_NE(f, nullptr) << kit.Data(d.App()).FatalError;
    return *f;
  }
  // Values keep the grid's row order, so comparing the result also checks the sorting.
  Rows Listed(TfrmTemplateQuery3& list, const std::string& field) {
    Rows out;
    for (size_t r = 0; r < list.rows.RowCount(); ++r) out.push_back(list.rows.Value(r, field));
    return out;
  }
  // A selected option gets a "+" after its caption: a ticked MAGNA reads "MAGNA+".
  static Rows Captions(const TIWMultiSelect& s) {
    Rows out;
    for (const auto& o : s.Options) out.push_back(o.Caption + (o.Selected ? "+" : ""));
    return out;
  }
  // The id is reused in the UUID and the sender's name, so r1 can be recognised later as
  // "UUID-r1". Arguments are joined into the SQL text and must not contain quotes.
  void Received(const std::string& id, const std::string& company, const std::string& type = "ECfdi33InR") {
    kit.Exec("INSERT INTO *database*.[electronic_invoice] ([Id],[Company],[Type_Code],[UUID],[Sender_Name],"
             "[Sender_TaxId],[DateTime]) VALUES ('" + id + "','" + company + "','" + type + "','UUID-" + id +
             "','Gasolinera " + id + "','GAS010101AAA','2030-03-05 10:00:00')");
  }
  // The text is bound as a parameter because a test passes one with quotes in it, which would end
  // an SQL literal. Rows go to company c1.
  void Concept(const std::string& cfdi, const std::string& text) {
    TKVRQuery q("t");
    ASSERT_EQ(kit.Session().ExecuteQuery(&q,
                                         "INSERT INTO *database*.[electronic_invoice_detail] ([Id],[Company],"
                                         "[Electronic_Invoice_Id],[description]) VALUES (?,?,?,?)",
                                         {kit.Session().NewId10(), "c1", cfdi, text}),
              "OK");
  }
  // One moment fills both date columns. The quantity is fixed at 10, so two concepts summed give
  // 20, and the two amounts go in unquoted as numbers.
  void Fuel(const std::string& id, const std::string& cfdi, const std::string& company, const std::string& name,
            const std::string& when, const std::string& importe, const std::string& estimulo) {
    kit.Exec("INSERT INTO *database*.[electronic_invoice_combustibles_conceptos] ([Id],[Company],"
             "[Electronic_Invoice_Id],[NombreCombustible],[Fecha],[fecha_uuid],[RFC],[Importe],[Cantidad],[Cuota],"
             "[Estimulo]) VALUES ('" + id + "','" + company + "','" + cfdi + "','" + name + "','" + when + "','" +
             when + "','GAS010101AAA'," + importe + ",10,0.5," + estimulo + ")");
  }
  // A workbook the download sent, its cells read back by openpyxl: one
  // line per row, cells joined by "|".
  Rows Workbook(const EventAnswer& a) {
    // The download's key is the 32 characters after the 7-character marker. An answer without the
    // marker gives an empty result, which is how a test sees that nothing was exported.
    const auto p = a.Triggers.find("$/file/");
    if (p == std::string::npos) return {};
    auto dl = d.App().TakeDownload(a.Triggers.substr(p + 7, 32));
    if (!dl) return {};
    const std::string file = kit.TempDir() + "read.xlsx", out = kit.TempDir() + "read.txt";
    std::ofstream(file, std::ios::binary) << dl->Content;
    std::ofstream(kit.TempDir() + "read.py")
        << "import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\n"
           "with open(sys.argv[2], 'w') as f:\n"
           "  for r in ws.iter_rows(values_only=True):\n"
           "    f.write('|'.join('' if v is None else str(v) for v in r) + '\\n')\n";
    // Needs /usr/bin/python3 with openpyxl installed. The exit code is 0 only if the script read
    // the workbook and wrote the text file.
    EXPECT_EQ(std::system(("/usr/bin/python3 '" + kit.TempDir() + "read.py' '" + file + "' '" + out + "'").c_str()),
              0);
    Rows lines;
    std::ifstream in(out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // The file name goes in front, so the sheet's own lines start at index 1.
    lines.insert(lines.begin(), dl->FileName);
    return lines;
  }

  // The driver below is built on this kit, so the kit must be declared first; members are
  // destroyed in reverse order and the driver goes before it.
  testkit::TFormsTestKit kit;
  HeadlessDriver d{kit};
};

TEST_F(FuelStimulusTest, TheListsShowTheirPartsRows) {
  // Z is inserted before A, so the expected order can only come from sorting by tax id, not from
  // the order of insertion.
  kit.Exec("INSERT INTO *database*.[electronic_invoice_blacklist] ([Id],[Company],[Sender_TaxId],[BlackList_Date]) "
           "VALUES ('b1','c1','ZZZ010101AAA','2030-01-01'),('b2','c1','AAA010101AAA','2030-01-02'),"
           "('b3','c1','MMM010101AAA',NULL),('b4','c2','BBB010101AAA','2030-01-01')");
  auto& black = Start<TfrmBlackListQuery>();
  EXPECT_EQ(Listed(black, "Sender_TaxId"), (Rows{"AAA010101AAA", "ZZZ010101AAA"}))
      << "without a date, or of another company: not listed";
  // Only the date changes, which shows that the missing date alone had kept b3 out.
  kit.Exec("UPDATE *database*.[electronic_invoice_blacklist] SET [BlackList_Date]='2030-02-01' WHERE [Id]='b3'");
  auto& again = Start<TfrmBlackListQuery>();
  EXPECT_EQ(Listed(again, "Sender_TaxId"), (Rows{"AAA010101AAA", "MMM010101AAA", "ZZZ010101AAA"}));

  // Here w2 goes in first and belongs to c2, so the result proves both the order by Id and the
  // absence of a company filter.
  kit.Exec("INSERT INTO *database*.[electronic_invoice_whitelist] ([Id],[Company],[Description],[Type],[White_List]) "
           "VALUES ('w2','c2','DIESEL','ESTIMULO',1),('w1','c1','MAGNA','ESTIMULO',0)");
  auto& white = Start<TfrmElectronicInvoiceWhiteListQuery>();
  EXPECT_EQ(Listed(white, "Id"), (Rows{"w1", "w2"})) << "every company's rows, by Id";
}

TEST_F(FuelStimulusTest, TheSatBlackListIsReadOnlyButForSuperUsers) {
  kit.Exec("INSERT INTO *globaldatabase*.[sat_lista_negra] ([Id],[RFC],[Entidad_legal]) VALUES "
           "('n1','AAA010101AAA','Empresa Fantasma')");
  // Both users are administrators and differ only in SuperUser, so that flag alone decides. The
  // read-only case runs first, while the stored name is still the original one.
  const struct {
    bool super;
    bool writes;
  } cases[] = {{false, false}, {true, true}};
  for (const auto& c : cases) {
    auto u = kit.User();
    u.Administrator = true;
    u.SuperUser = c.super;
    kit.SignIn(u);
    auto& list = Start<TfrmListaNegraQuery>();
    EXPECT_EQ(Listed(list, "RFC"), Rows{"AAA010101AAA"}) << c.super;
    EXPECT_EQ(list.AddOffered(), c.writes) << c.super;
    Fire("gridDataQuery", "select", "n1");
    Fire("gridDataQuery", "btn", "edit");
    auto* edit = dynamic_cast<TfrmSatListaNegraEdit*>(d.ActiveForm());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->btnToolBarPost.Enabled, c.writes) << c.super;
    // The value is sent even when posting is disabled, so the check below covers the server's
    // refusal and not just the look of the button.
    d.Set("ediEntidad_legal", c.super ? "Nombre nuevo" : "Forjado");
    d.Fire("btnToolBarPost", "click");  // refused when it is not offered
    EXPECT_EQ(kit.Rows("SELECT [Entidad_legal] FROM *globaldatabase*.[sat_lista_negra] WHERE [Id]='n1'"),
              Rows{c.super ? "Nombre nuevo" : "Empresa Fantasma"})
        << c.super;
  }
}

TEST_F(FuelStimulusTest, TheWizardOffersStoredEntriesThenNewConceptsThenNewFuelNames) {
  {
    auto& empty = Start<TfrmSATWizardWhiteListEdit>();
    EXPECT_TRUE(empty.WhiteListSelect.Options.empty()) << "no received CFDI, no rows";
    // Saving an empty list must still answer 200 and insert nothing.
    Fire("btnToolBarPost", "click");
    EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[electronic_invoice_whitelist]"), Rows{"0"});
  }
  Received("r1", "c1");
  Received("r2", "c1", "ECfdi33In");  // issued: not read
  Received("rx", "c2");
  Concept("r1", "MAGNA");
  Concept("r1", "Aceite 'Premium'");
  Concept("r1", "DIESEL");
  Concept("r2", "EMITIDO");
  // DIESEL is now both a concept and a fuel name, while PREMIUM is a fuel name only.
  Fuel("f1", "r1", "c1", "DIESEL", "2030-03-05 10:00:00", "100", "5");
  Fuel("f2", "r1", "c1", "PREMIUM", "2030-03-05 10:00:00", "100", "5");
  // MAGNA is stored already, so its concept on r1 must not be offered a second time.
  kit.Exec("INSERT INTO *database*.[electronic_invoice_whitelist] ([Id],[Company],[Description],[Type],[Grouper],"
           "[White_List]) VALUES ('w1','c1','MAGNA','ESTIMULO','GASOLINA',1)");
  auto& f = Start<TfrmSATWizardWhiteListEdit>();
  EXPECT_EQ(Captions(f.WhiteListSelect),
            (Rows{"MAGNA+", "Aceite 'Premium'", "DIESEL", "DIESEL", "PREMIUM"}))
      << "a stored text once with its tick; a text both a concept and a fuel name twice";
  // Untick the stored entry, tick the quoted text and one DIESEL.
  auto& s = d.Get<TIWMultiSelect>("WhiteListSelect");
  d.Set("WhiteListSelect.$", "1");
  // Only Options[1], the quoted text, is sent as selected. MAGNA, ticked until now, is left out
  // and is therefore stored with White_List 0.
  d.Set("WhiteListSelect", s.Options[1].Value);
  Fire("btnToolBarPost", "click");
  // Each new option is inserted, ticked or not. The ticked one gets the grouper DIESEL; the
  // unticked new ones get none.
  EXPECT_EQ(kit.Rows("SELECT [Description],[Type],[White_List],[Grouper] FROM *database*.[electronic_invoice_whitelist] "
                     "WHERE [Company]='c1' ORDER BY [Description],[White_List]"),
            (Rows{"Aceite 'Premium'|ESTIMULO|1|DIESEL", "DIESEL|ESTIMULO|0|", "DIESEL|ESTIMULO|0|",
                  "MAGNA|ESTIMULO|0|GASOLINA", "PREMIUM|ESTIMULO|0|"}))
      << "unticking keeps the grouper";
  EXPECT_EQ(Captions(f.WhiteListSelect).size(), 5u) << "every text is a stored entry now, none new";
  // Ticking the stored entry gives "DIESEL" whatever its grouper was.
  d.ClearValues();
  d.Set("WhiteListSelect.$", "1");
  // A stored entry is selected by its row Id. The earlier values were cleared first so that w1 is
  // sent alone.
  d.Set("WhiteListSelect", "w1");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(kit.Rows("SELECT [White_List],[Grouper] FROM *database*.[electronic_invoice_whitelist] WHERE [Id]='w1'"),
            Rows{"1|DIESEL"});
  // A value the page never offered is refused.
  d.ClearValues();
  d.Set("WhiteListSelect.$", "1");
  d.Set("WhiteListSelect", "forged");
  // Uses the driver directly, since Fire would count the expected refusal as a failure.
  EXPECT_NE(d.Fire("btnToolBarPost", "click").Status, 200);
}

TEST_F(FuelStimulusTest, AWizardSaveBrokenMidwayLeavesTheListAsItWas) {
  Received("r1", "c1");
  Concept("r1", "MAGNA");
  Concept("r1", "PREMIUM");
  Concept("r1", "DIESEL");
  Start<TfrmSATWizardWhiteListEdit>();
  // This is the connection of the open session, so the simulated failure hits the form's own
  // statements. It exists only after Start.
  TKVRDBConnection& cn = *kit.Data(d.App()).KVRUserSession().KVRDatabase().DBConnection();
  // The pattern confines the failure to inserts into the white list. Three concepts mean three
  // such inserts for the save to undo together.
  cn.FailStatement({2, R"(INSERT\s.*electronic_invoice_whitelist)", "simulated failure"});
  d.Set("WhiteListSelect.$", "1");
  // Even the failed save answers 200, so the outcome has to be read from the transaction state and
  // the table.
  const auto a = Fire("btnToolBarPost", "click");
  cn.ClearFailure();
  EXPECT_FALSE(cn.InTransaction());
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[electronic_invoice_whitelist]"), Rows{"0"}) << "all or none";
}

TEST_F(FuelStimulusTest, TheReportReadsTheYearTheMonthAndTheCfdiOfTheCompany) {
  // MAGNA adds up to 12 times 1, or 12. DIESEL has eleven months of 2 and one null, and the 2029
  // row must drop out when 2030 is chosen.
  kit.Exec("INSERT INTO *database*.[electronic_invoice_combustibles_acumulado] ([Id],[Año],[NombreCombustible],"
           "[01_Estimulo],[02_Estimulo],[03_Estimulo],[04_Estimulo],[05_Estimulo],[06_Estimulo],[07_Estimulo],"
           "[08_Estimulo],[09_Estimulo],[10_Estimulo],[11_Estimulo],[12_Estimulo]) VALUES "
           "('a1',2030,'MAGNA',1,1,1,1,1,1,1,1,1,1,1,1),('a2',2030,'DIESEL',2,2,2,2,2,2,2,2,2,2,2,NULL),"
           "('a3',2029,'DIESEL',9,9,9,9,9,9,9,9,9,9,9,9)");
  Received("r1", "c1");
  Received("r2", "c1");
  // In March, r1 sums to 100 + 50 = 150, and the two concepts without a register row to 10 + 20 =
  // 30.
  Fuel("f1", "r1", "c1", "DIESEL", "2030-03-05 10:00:00", "100", "5");
  Fuel("f2", "r1", "c1", "MAGNA", "2030-03-06 10:00:00", "50", "2");
  Fuel("f3", "r2", "c1", "DIESEL", "2030-04-01 10:00:00", "70", "3");    // another month
  Fuel("f4", "gone1", "c1", "DIESEL", "2030-03-07 10:00:00", "10", "1");  // no register row
  Fuel("f5", "gone2", "c1", "DIESEL", "2030-03-08 10:00:00", "20", "1");  // no register row
  Fuel("f6", "rx", "c2", "DIESEL", "2030-03-05 10:00:00", "999", "99");   // another company
  // Fixing the current year keeps the list of years, 2031 down to 2005, independent of the clock.
  auto& f = Start<TfrmSatEstimulosFiscales>([](TfrmSatEstimulosFiscales& r) { r.CurrentYear = 2031; });
  EXPECT_EQ(f.cboYear.Items.front().Value, "2031") << "the current year first, and chosen";
  EXPECT_EQ(f.cboYear.Selected, "2031");
  EXPECT_EQ(f.cboYear.Items.back().Value, "2005");
  EXPECT_EQ(f.rows.RowCount(), 0u) << "empty until the filter is applied";
  // Applies the filter with 2031 still chosen, a year with no rows, so the grid stays empty for
  // another reason than before.
  Fire("btnEstimulosFiscalesView", "click");
  EXPECT_EQ(f.rows.RowCount(), 0u);
  EXPECT_EQ(Workbook(Fire("btnExportEstimulosFiscales", "click")), Rows{}) << "an empty grid exports nothing";
  d.Set("cboYear", "2030");
  d.Set("cboMonth", "03");
  Fire("btnEstimulosFiscalesView", "click");
  ASSERT_EQ(Listed(f, "NombreCombustible"), (Rows{"DIESEL", "MAGNA"}));
  EXPECT_EQ(Listed(f, "Total_Estimulo")[0], "") << "a null month leaves the total null";
  // Compared as a number because the two databases may write the same total with different
  // decimals.
  EXPECT_EQ(std::stod(Listed(f, "Total_Estimulo")[1]), 12.0);
  const Rows year = Workbook(Fire("btnExportEstimulosFiscales", "click"));
  // At least four lines: the file name, a heading and the two fuels.
  ASSERT_GE(year.size(), 4u);
  EXPECT_EQ(year[0], "Estímulos Fiscales.xlsx");
  EXPECT_NE(year.back().find("MAGNA"), std::string::npos);

  // The pager is told an index, so the page is looked up by address and the tests do not depend on
  // the order of the tabs.
  auto tab = [&](TIWTabPage& page) {
    const auto pages = f.tabPager.Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i] == &page) Fire("tabPager", "select", std::to_string(i));
  };
  tab(f.TabSumarizado);
  // Were the two concepts without a register row listed apart, the later would overwrite the
  // earlier and leave 10 or 20, not 30.
  std::map<std::string, double> summary;  // UUID -> Importe
  for (size_t r = 0; r < f.summaryRows.RowCount(); ++r)
    summary[f.summaryRows.Value(r, "UUID")] = std::stod(f.summaryRows.Value(r, "Importe"));
  EXPECT_EQ(summary, (std::map<std::string, double>{{"", 30.0}, {"UUID-r1", 150.0}}))
      << "concepts without a register row fall into one row with no UUID; a CFDI's concepts are summed; another "
         "company's and another month's are absent";
  const Rows sheet = Workbook(Fire("BtnExportSumarizado", "click"));
  ASSERT_FALSE(sheet.empty());
  EXPECT_EQ(sheet[0], "Sumarizado.xlsx");

  // The detail of the chosen summary row.
  for (size_t r = 0; r < f.summaryRows.RowCount(); ++r)
    if (f.summaryRows.Value(r, "UUID") == "UUID-r1") Fire("gridSumarizado", "select", f.summaryRows.RowKey(r));
  tab(f.TabDetalles);
  Rows detail;
  for (size_t r = 0; r < f.detailRows.RowCount(); ++r) detail.push_back(f.detailRows.Value(r, "NombreCombustible"));
  // Sorted here so that the check does not depend on the order of the detail rows.
  std::sort(detail.begin(), detail.end());
  EXPECT_EQ(detail, (Rows{"DIESEL", "MAGNA"}));
  EXPECT_EQ(Workbook(Fire("btnexportDetalle", "click")).at(0), "Detalle.xlsx");
  // A search typed into the detail grid is a bound value: a quote finds nothing and breaks nothing.
  GridQuery q;
  // Pasted into the SQL, this text would make the condition true for every row; as a value it
  // matches no fuel name.
  q.Rules = {{"NombreCombustible", "cn", "MAG' OR '1'='1"}};
  f.detailRows.ApplyQuery(q);
  EXPECT_EQ(f.detailRows.RowCount(), 0u);
  // The same operator with a plain value finds MAGNA, so the zero above came from the value and
  // not from a search that never matches.
  q.Rules = {{"NombreCombustible", "cn", "MAG"}};
  f.detailRows.ApplyQuery(q);
  EXPECT_EQ(f.detailRows.RowCount(), 1u);
  // The amounts are 100 and 50. Compared as text, "100" comes before "60" and no row would be
  // found.
  q.Rules = {{"Importe", "gt", "60"}};
  f.detailRows.ApplyQuery(q);
  EXPECT_EQ(f.detailRows.RowCount(), 1u) << "an amount compared as a number";

  // The summary's sums search and sort as its other columns.
  for (const char* field : {"Importe", "Cantidad", "Estimulo"}) {
    const auto& c = *std::find_if(f.gridSumarizado.Columns.begin(), f.gridSumarizado.Columns.end(),
                                  [&](const GridColumn& g) { return g.Field == field; });
    EXPECT_TRUE(c.Searchable && c.Sortable) << field;
  }
  tab(f.TabSumarizado);
  auto uuids = [&] {
    Rows out;
    for (size_t r = 0; r < f.summaryRows.RowCount(); ++r) out.push_back(f.summaryRows.Value(r, "UUID"));
    return out;
  };
  // The sums are, for UUID-r1, Importe 150, Cantidad 20 and Estimulo 7; for the row without UUID,
  // 30, 20 and 2. The bounds 30 and 7 are used with "le" and "ge" to show that they are included.
  // "cn" looks at the digits: 150 contains a 5 and 30 does not.
  const struct {
    const char* field;
    const char* op;
    const char* value;
    Rows shown;
  } searches[] = {
      {"Importe", "gt", "100", {"UUID-r1"}},  // 150 and 30: more than 100 only as a number
      {"Importe", "le", "30", {""}},
      {"Cantidad", "eq", "20", {"UUID-r1", ""}},
      {"Estimulo", "ge", "7", {"UUID-r1"}},
      {"Estimulo", "lt", "diez", {}},  // no amount
      {"Importe", "cn", "5", {"UUID-r1"}},
  };
  for (const auto& c : searches) {
    GridQuery s;
    s.Rules = {{c.field, c.op, c.value}};
    // Descending order puts 150 before 30, which fixes the result where both rows match. Sorted as
    // text, "30" would come first.
    s.SortField = "Importe";
    s.SortDescending = true;
    f.summaryRows.ApplyQuery(s);
    EXPECT_EQ(uuids(), c.shown) << c.field << " " << c.op << " " << c.value;
  }
  // Has no rules, so both rows return after the last search, ordered by Estimulo with 2 before 7.
  GridQuery sorted;
  sorted.SortField = "Estimulo";
  f.summaryRows.ApplyQuery(sorted);
  EXPECT_EQ(uuids(), (Rows{"", "UUID-r1"}));
}

}  // namespace
}  // namespace kvr
