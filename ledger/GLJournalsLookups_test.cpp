// The journal editor's lookups on the forms test kit: the group-code kinds
// of the header and the lines, what a cost centre, a CFDI and a bank account
// copy, the CFDI kinds that can be chosen, the searches' limits and their
// minimum of three characters, and typed texts that stay texts.
#include "ledger/GLJournalsTestFixture.h"

#include "core/data/KVR.Database0.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formTemplateQuery3.h"
#include "core/web/Grid.h"

namespace kvr::ledgertest {
namespace {

using namespace web;

// The group codes' list as far as the editor opens it.
class TestGroupCodesQuery : public TfrmTemplateQuery3 {
 public:
  explicit TestGroupCodesQuery(TIWApplication& app) : TfrmTemplateQuery3(app, "frmGroupCodesQuery") {
    KVRFormQuery.QuerySQL.SetText("SELECT [Item],[Id] FROM *database*.[group_codes] WHERE *filter*");
    gridDataQuery.Columns = {{"Item", "Item"}, {"Id", "Id"}};
  }
  std::string ClassName() const override { return "TfrmGroupCodesQuery"; }
};

// The tests start from one journal, "j1" in status 0, whose single line "j1l1" debits 10 on
// account a1. At opens its editor on the first call and then keeps it, so what a test did earlier
// is still there later.
class GLJournalsLookupsTest : public GLJournalsTest {
 protected:
  void SetUp() override {
    GLJournalsTest::SetUp();
    // GTEST_SKIP in the base SetUp leaves that function alone, not this one. Without this check
    // the inserts below would run on a kit that asked to be skipped.
    if (IsSkipped()) return;
    Journal("j1", 0);
    Line("j1", 1, "10", "0");
  }
  // "j1" on its tab `pager` (and line tab `items`, line 1 chosen).
  TfrmGLJournalsEntryEdit& At(int pager, int items = -1) {
    // The list and the editor are opened on the first call. Later calls reuse the editor, so it
    // has to be the active form again by then: a test that opened another list must go back first.
    auto& f = opened ? *opened : Open("j1");
    opened = &f;
    static const char* const kTabs[] = {"tabJournalEntry", "tabDetails", "tabTreasury", "tabUserFields"};
    Tab(kTabs[pager]);
    if (items >= 0) {
      Fire("tabsItems", "select", "0");
      Fire("gridItems", "select", LineId("j1", 1));
      Fire("tabsItems", "select", std::to_string(items));
    }
    return f;
  }
  // The choices a drop-down offers after searching `term`.
  Rows Search(const std::string& dropDown, const std::string& term) {
    d.Set(dropDown + ".$term", term);
    last = Fire(dropDown, "search");
    Rows out;
    for (const auto& i : d.Get<TIWCGDropDownDataLink>(dropDown).Items)
      if (!i.Value.empty()) out.push_back(i.Value);
    return out;
  }
  // How many rows the drop-down's list holds after searching `term`.
  size_t Found(const std::string& dropDown, const std::string& term) {
    Search(dropDown, term);
    const TDataSource* list = d.Get<TIWCGDropDownDataLink>(dropDown).ListSource;
    // Counts the records of the list's data set, not the choices in Items. A missing source or a
    // closed data set counts as 0, the same as a search that finds nothing.
    return list && list->DataSet() && list->DataSet()->Active() ? static_cast<size_t>(list->DataSet()->RecordCount()) : 0;
  }
  void Choose(const std::string& dropDown, const std::string& term, const std::string& value) {
    Search(dropDown, term);
    d.Set(dropDown, value);
    Fire(dropDown, "change");
  }
  // Writes the rows in one INSERT. `row` gets 0 to count-1 and returns a whole tuple with its
  // parentheses; a count of 0 would leave VALUES with nothing after it, so it must be at least 1.
  void Many(const std::string& table, const std::string& columns, int count,
            const std::function<std::string(int)>& row) {
    std::string values;
    for (int i = 0; i < count; ++i) values += (i ? "," : "") + row(i);
    kit.Exec("INSERT INTO *database*.[" + table + "] (" + columns + ") VALUES " + values);
  }
  TfrmGLJournalsEntryEdit* opened = nullptr;
  EventAnswer last;
};

TEST_F(GLJournalsLookupsTest, GroupCodeKindsOfTheHeaderAndOfTheLines) {
  // Each description contains "Grupo", so the search term matches the six rows and the result
  // depends on kind and company. "g3h" has the header's kind for code 3 and "gx" is another
  // company's GlJe10; neither may show up.
  kit.Exec("INSERT INTO *database*.[group_codes] ([Id],[Company],[Code],[Item]) VALUES "
           "('g10','c1','GlJe10','Grupo diez'),('g01','c1','GlJe01','Grupo uno'),('g3d','c1','GlJe03D','Grupo tres'),"
           "('g3a','c1','All03D','Grupo tres común'),('g3h','c1','GlJe03','Grupo tres cabecera'),"
           "('gx','c2','GlJe10','Grupo ajeno')");
  const struct {
    const char* what;
    const char* parameters;
    int pager, items;
    const char* dropDown;
    Rows offered;
  } cases[] = {
      {"header code 10", "", 3, -1, "ddwGroupCode10", {"g10"}},
      {"header code 1", "", 3, -1, "ddwGroupCode01", {"g01"}},
      {"line code 3", "", 1, 5, "ddwGroupCodeDet03", {"g3d"}},
      {"line code 3, shared kinds", "[Global]\nGlobalDetailGroupCodes=true\n", 1, 5, "ddwGroupCodeDet03", {"g3a"}},
  };
  for (const auto& c : cases) {
    List();
    // From the second case on the editor is already open. The last case therefore shows that the
    // changed parameter turns GlJe03D into All03D without opening the journal again.
    Parameters(c.parameters);
    At(c.pager, c.items);
    EXPECT_EQ(Search(c.dropDown, "Grupo"), c.offered) << c.what;
  }
  // The catalogue buttons open the list of their kind.
  RegisterForm<TestGroupCodesQuery>("TfrmGroupCodesQuery");
  // A header code looks for GlJe and its two digits, a line code adds a D, and the shared
  // parameter puts All in place of GlJe: line code 6 then gives All06D.
  const struct {
    int pager, items;
    const char* button;
    const char* parameters;
    const char* kind;
  } buttons[] = {{3, -1, "btnCatalogGroupCodes10", "", "GlJe10"},
                 {1, 5, "btnCatalogGroupCodesDet03", "", "GlJe03D"},
                 {1, 5, "btnCatalogGroupCodesDet06", "[Global]\nGlobalDetailGroupCodes=true\n", "All06D"}};
  for (const auto& b : buttons) {
    Parameters(b.parameters);
    At(b.pager, b.items);
    Fire(b.button, "click");
    auto* list = dynamic_cast<TestGroupCodesQuery*>(d.ActiveForm());
    ASSERT_NE(list, nullptr) << b.button;
    EXPECT_EQ(list->KVRFormQuery.QueryFilter[0], "[Company]='*company*' AND [Code]='" + std::string(b.kind) + "'");
    EXPECT_EQ(list->KVRFormQuery.MasterFixFieldsValues[0], b.kind);
    Fire("btnToolBarBack", "click");
  }
  UnregisterFormClass("TfrmGroupCodesQuery");
}

TEST_F(GLJournalsLookupsTest, ACostCentreSetsItsProjectsPartnerAndUnitOrEmptiesThem) {
  kit.Exec("INSERT INTO *database*.[projects] ([Id],[Company],[Code],[Description],"
           "[Customer_Supplier_Contact_Legal_Entity_Id],[Business_Unit_Id]) VALUES ('pj1','c1','P1','Obra','ct1','bu1')");
  kit.Exec("INSERT INTO *database*.[cost_centers] ([Id],[Company],[Code],[Description],[Project_Id]) VALUES "
           "('cc1','c1','CC1','Centro con obra','pj1'),('cc2','c1','CC2','Centro sin obra',NULL),"
           "('ccx','c2','CCX','Centro ajeno','pj1')");
  At(1, 1);
  Choose("ddwTransCostCenter", "Centro", "cc1");
  // Lines reads the table and no save button was pressed, so the change event itself writes the
  // line. The path is cc1 to its project pj1, and from there to ct1 and bu1.
  EXPECT_EQ(Lines("j1", "[Cost_Center],[Project],[Contact],[Business_Unit]"), Rows{"cc1|pj1|ct1|bu1"});
  EXPECT_EQ(Search("ddwTransCostCenter", "Centro"), (Rows{"cc1", "cc2"})) << "the company's own";
  // cc2 is chosen while the line still holds the values of cc1, so "cc2|||" proves that the three
  // fields are emptied and not just left as they were.
  Choose("ddwTransCostCenter", "Centro", "cc2");
  EXPECT_EQ(Lines("j1", "[Cost_Center],[Project],[Contact],[Business_Unit]"), Rows{"cc2|||"});
}

TEST_F(GLJournalsLookupsTest, OnlyIncomeAndExpenseCFDICanBeChosen) {
  // e1 and e2 are of kinds that can be offered, e3 and e4 of kinds that cannot, and e5 has e1's
  // kind but another company. The five UUIDs match the term, so the text does not narrow the
  // result.
  kit.Exec("INSERT INTO *database*.[electronic_invoice] ([Id],[Company],[Type_Code],[UUID],[Sender_TaxId],"
           "[Receptor_TaxId]) VALUES ('e1','c1','ECfdi33In','UUID-A','AAA010101AAA','BBB010101BBB'),"
           "('e2','c1','ECfdi32EgR','UUID-B','CCC010101CCC','AAA010101AAA'),"
           "('e3','c1','ECfdi33Pa','UUID-C','AAA010101AAA','DDD010101DDD'),"
           "('e4','c1','ECfdiRet','UUID-D','AAA010101AAA','DDD010101DDD'),"
           "('e5','c2','ECfdi33In','UUID-E','XXX010101XXX','YYY010101YYY')");
  auto& f = At(1, 2);
  EXPECT_EQ(Search("ddwTransUUID", "UUID"), (Rows{"e1", "e2"}));
  const auto& items = d.Get<TIWCGDropDownDataLink>("ddwTransUUID").Items;
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items[0].Text, "UUID-A | AAA010101AAA | BBB010101BBB");
  d.Set("ddwTransUUID", "e2");
  Fire("ddwTransUUID", "change");
  EXPECT_EQ(Lines("j1", "[SAT_Cfdi_Id],[SAT_Cfdi_UUID],[SAT_Cfdi_TaxId]"), Rows{"e2|UUID-B|CCC010101CCC"});
  // A payment CFDI the page never offered is refused.
  d.Set("ddwTransUUID", "e3");
  // d.Fire is called directly because the fixture's Fire expects status 200. The two checks after
  // it make sure that neither the table nor the data set took e3.
  EXPECT_NE(d.Fire("ddwTransUUID", "change").Status, 200);
  EXPECT_EQ(Lines("j1", "[SAT_Cfdi_Id]"), Rows{"e2"});
  EXPECT_EQ(FieldText(f.datasetTransactions, "SAT_Cfdi_Id"), "e2");
}

TEST_F(GLJournalsLookupsTest, SearchesKeepTheirLimitsAndNeedThreeCharacters) {
  auto pad = [](int i) { return std::to_string(1000 + i); };
  Many("electronic_invoice", "[Id],[Company],[Type_Code],[UUID]", 120,
       [&](int i) { return "('e" + pad(i) + "','c1','ECfdi33In','UUID-" + pad(i) + "')"; });
  Many("items", "[Id],[Company],[Item_Number],[Description]", 260,
       [&](int i) { return "('i" + pad(i) + "','c1','IT" + pad(i) + "','Tornillo " + pad(i) + "')"; });
  Many("gl_auxiliaries", "[Id],[Company],[Auxiliary],[Description],[Type]", 110,
       [&](int i) { return "('x" + pad(i) + "','c1','X','Auxiliar " + pad(i) + "','0')"; });
  Many("gl_batches", "[Id],[Company],[Batch],[Year],[Month],[Description]", 60,
       [&](int i) { return "('bb" + pad(i) + "','c1'," + pad(i) + ",'2029','01','Lote " + pad(i) + "')"; });
  Many("banks", "[Id],[Company],[Bank],[Description]", 60,
       [&](int i) { return "('k" + pad(i) + "','c1','B','Banco " + pad(i) + "')"; });
  Many("gl_accounts", "[Id],[Company],[Account],[Description],[Summary]", 300,
       [&](int i) { return "('ac" + pad(i) + "','c1','6" + pad(i) + "','Gasto " + pad(i) + "',0)"; });
  // Five tables hold more matches than their search returns: 120 CFDI give 100, 260 items 250, 110
  // auxiliaries 100, 60 batches 50 and 60 banks 50. The 300 accounts come back in full, so a limit
  // of 250 there would fail.
  const struct {
    int pager, items;
    const char* dropDown;
    const char* term;
    size_t offered;
  } cases[] = {{1, 2, "ddwTransUUID", "UUID", 100},        {1, 1, "ddwTransItem", "Tornillo", 250},
               {1, 1, "ddwTransAux1", "Auxiliar", 100},    {0, -1, "ddwBatch", "Lote", 50},
               {2, -1, "ddwTreasurySourceBank", "Banco", 50}, {1, 1, "ddwTransGLAccount", "Gasto", 300}};
  for (const auto& c : cases) {
    At(c.pager, c.items);
    EXPECT_EQ(Found(c.dropDown, c.term), c.offered) << c.dropDown;
  }
  // Batches newest first.
  At(0);
  EXPECT_EQ(Search("ddwBatch", "Marzo"), Rows{"b03"});
  // Two characters ask for one more and search nothing.
  At(1, 1);
  // The choices of the earlier search are still there, and the refused search must leave them. The
  // notice counts the missing characters: 3 - 2 = 1 for "To" and 3 - 0 = 3 for an empty text.
  const size_t before = d.Get<TIWCGDropDownDataLink>("ddwTransItem").Items.size();
  Search("ddwTransItem", "To");
  EXPECT_EQ(Notices(last), "Escriba 1 caracteres extra");
  EXPECT_EQ(d.Get<TIWCGDropDownDataLink>("ddwTransItem").Items.size(), before);
  Search("ddwTransItem", "");
  EXPECT_EQ(Notices(last), "Escriba 3 caracteres extra");
  // Summary accounts are never offered.
  EXPECT_EQ(Found("ddwTransGLAccount", "Activo"), 0u);
}

TEST_F(GLJournalsLookupsTest, ATypedSearchIsATextEvenWithAQuoteOrAnAsterisk) {
  // The names as typed: through the quoting helper, as every value is.
  kit.Exec("INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Code],[Name],[Tax_Id]) VALUES "
           "('ct1','c1','C1','" + SQLQuoteValue("O'Brien *company* y Cía") + "','OBR010101AAA'),"
           "('ct2','c1','C2','Otro','OTR010101AAA'),('ctx','c2','CX','" + SQLQuoteValue("O'Brien *company* ajeno") +
           "','XXX010101XXX')");
  At(1, 1);
  // Put into the statement as text, "*company*" would be replaced by the company's id, and the
  // last term could make the condition true for other contacts. Sent as values, the first three
  // find ct1 by its name and the last finds nothing.
  for (const char* term : {"O'Brien", "*company*", "Brien *comp", "' OR '1'='1"}) {
    const Rows offered = Search("ddwTransContact", term);
    EXPECT_EQ(last.Status, 200) << term;
    EXPECT_EQ(offered, std::string(term).find("OR") == std::string::npos ? Rows{"ct1"} : Rows{}) << term;
    // The text travels as a value: the statement never holds it.
    auto* list = dynamic_cast<TKVRQuery*>(d.Get<TIWCGDropDownDataLink>("ddwTransContact").ListSource->DataSet());
    ASSERT_NE(list, nullptr);
    // The first two characters are cut so that "O'Brien" is looked for as "Brien", which would be
    // found even if the quote had been doubled in the statement.
    EXPECT_EQ(list->SQLSent().find(std::string(term).substr(2)), std::string::npos) << list->SQLSent();
  }
}

TEST_F(GLJournalsLookupsTest, OneOfTheCompanysBankAccountsGivesItsBankAndNumber) {
  // The account number is a text with a leading zero, which must survive the copy. "oax" matches
  // the same search but belongs to c2.
  kit.Exec("INSERT INTO *database*.[treasury_our_account] ([Id],[Company],[Description],[Bank_Id],[Account_Number])"
           " VALUES ('oa1','c1','Cuenta de cheques','bk1','0123456789'),('oax','c2','Cuenta de cheques ajena','bkx','9')");
  kit.Exec("INSERT INTO *database*.[banks] ([Id],[Company],[Bank],[Description]) VALUES ('bk1','c1','002','Banco Uno')");
  auto& f = At(2);
  EXPECT_EQ(Search("ddwOurBankAccount", "Cuenta"), Rows{"oa1"});
  d.Set("ddwOurBankAccount", "oa1");
  Fire("ddwOurBankAccount", "change");
  EXPECT_EQ(FieldText(f.dataset1, "Treasury_Source_Bank_Id"), "bk1");
  EXPECT_EQ(FieldText(f.dataset1, "Treasury_Source_Bank_Account"), "0123456789");
  // Saved with the header.
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(kit.Rows("SELECT [Treasury_Source_Our_Account_Id],[Treasury_Source_Bank_Id],[Treasury_Source_Bank_Account] "
                     "FROM *database*.[gl_journals_master] WHERE [Id]='j1'"),
            Rows{"oa1|bk1|0123456789"});
  // The catalogue buttons open lists of other libraries by name.
  At(1, 1);
  // Fire also expects status 200, so a list that cannot be opened has to end in a notice and not
  // in a failed event.
  EXPECT_NE(Notices(Fire("btnCatalogItems", "click")).find("Módulo no disponible"), std::string::npos);
}

}  // namespace
}  // namespace kvr::ledgertest
