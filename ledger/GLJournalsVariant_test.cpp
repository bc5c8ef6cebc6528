// The customer journal editor on the forms test kit: a new journal's number
// and ledger, the base approval alone, the line buttons (numbers after the
// highest line, the clone's UUID without its documents, the reverse, the
// account by its number), a line's CFDI and its documents, the virtual mark
// and its administrators, the labels, and an approved journal that refuses
// every writing control.
#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formTemplateQuery3.h"
#include "ledger/GLJournalsTestFixture.h"
#include "ledger/formGLJournalsEntryEditZRK.h"

namespace kvr::ledgertest {
namespace {

using namespace web;

// The lists the pickers open, as far as the editor uses them.
class TestAccountsQuery : public TfrmTemplateQuery3 {
 public:
  explicit TestAccountsQuery(TIWApplication& app) : TfrmTemplateQuery3(app, "frmGLAccountsQuery") {
    // The alias A is needed: the editor's filter for accounts names A.Summary, as the labels test
    // checks.
    KVRFormQuery.QuerySQL.SetText("SELECT A.[Account],A.[Id] FROM *database*.[gl_accounts] A WHERE *filter*");
    gridDataQuery.Columns = {{"Account", "Cuenta"}, {"Id", "Id"}};
  }
  std::string ClassName() const override { return "TfrmGLAccountsQuery"; }
};
class TestEInvoiceQuery : public TfrmTemplateQuery3 {
 public:
  explicit TestEInvoiceQuery(TIWApplication& app) : TfrmTemplateQuery3(app, "frmEInvoiceQuery") {
    KVRFormQuery.QuerySQL.SetText("SELECT [UUID],[Id] FROM *database*.[electronic_invoice] WHERE *filter*");
    gridDataQuery.Columns = {{"UUID", "UUID"}, {"Id", "Id"}};
  }
  std::string ClassName() const override { return "TfrmEInvoiceQuery"; }
};

// Runs the journal list with the ZRK editor in place of the base one, and with short lists for its
// account and CFDI pickers. Journals and lines are stored by SQL first; Variant then opens the
// editor, and OnLine brings one line to its tab.
class GLJournalsVariantTest : public GLJournalsTest {
 protected:
  void SetUp() override {
    GLJournalsTest::SetUp();
    if (IsSkipped()) return;
    // Set before a journal is opened: with this entity listed and the form registered, the list's
    // add and edit give the ZRK editor, which Variant insists on.
    kit.Server.JournalEditorVariantEntities = "e1";
    RegisterForm<TfrmGLJournalsEntryEditZRK>("TfrmGLJournalsEntryEditZRK");
    RegisterForm<TestAccountsQuery>("TfrmGLAccountsQuery");
    RegisterForm<TestEInvoiceQuery>("TfrmEInvoiceQuery");
    for (const char* f : {"frmGLJournalsEntryEditZRK", "frmGLAccountsQuery", "frmEInvoiceQuery"})
      kit.Letters(f, "AEIDFVCRX0");
    // This tax id is the receptor of e1 and the sender of e2 in the CFDI test, so there e1 is
    // received and e2 issued by the company.
    kit.Exec("UPDATE *database*.[legal_entities] SET [Tax_Id]='AAA010101AAA' WHERE [Id]='c1'");
  }
  // gtest calls TearDown after a skipped SetUp too, so this also runs when the three names were
  // not registered. The registry is not part of the fixture, and a name left in it could be found
  // by later tests.
  void TearDown() override {
    UnregisterFormClass("TfrmGLJournalsEntryEditZRK");
    UnregisterFormClass("TfrmGLAccountsQuery");
    UnregisterFormClass("TfrmEInvoiceQuery");
    kit.Server.JournalEditorVariantEntities.clear();
  }
  TfrmGLJournalsEntryEditZRK& Variant(const std::string& how, const std::string& id = {}) {
    List();
    if (!id.empty()) {
      // The list may have been opened before the journal was inserted by SQL. It is reloaded so
      // that the id is among its rows when it is selected.
      list->KVRFormQuery.OpenDatasets();
      list->rows.Reload();
      Fire("gridDataQuery", "select", id);
    }
    auto a = Fire("gridDataQuery", "btn", how);
    auto* f = dynamic_cast<TfrmGLJournalsEntryEditZRK*>(d.ActiveForm());
    EXPECT_NE(f, nullptr) << kit.Data(d.App()).FatalError << Notices(a) << " " << d.ActiveForm()->ClassName();
    return *f;
  }
  // The line tab by its caption.
  void Items(const std::string& caption) {
    const auto pages = d.Get<TIWTabs>("tabsItems").Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i]->GetText("Caption").value_or("") == caption) Fire("tabsItems", "select", std::to_string(i));
  }
  std::string ItemsShown() {
    auto& tabs = d.Get<TIWTabs>("tabsItems");
    return tabs.Pages()[static_cast<size_t>(tabs.ActivePage)]->GetText("Caption").value_or("");
  }
  // Line `id` chosen in the grid and shown on "Partida".
  void OnLine(const std::string& id) {
    // The order matters: the grid tab comes first, the line is selected there, and btnEdit then
    // shows the selected line.
    Items("Cuadrícula");
    Fire("gridItems", "select", id);
    Fire("btnEdit", "click");
  }
  Rows Documents(const std::string& line) {
    return kit.Rows("SELECT [SAT_Cfdi_UUID] FROM *database*.[gl_journals_detail_documents] WHERE [Id_Detail]='" +
                    line + "' ORDER BY [SAT_Cfdi_UUID]");
  }
};

TEST_F(GLJournalsVariantTest, ANewJournalIsNumberedWithTheCompanysLedgerAndApprovesUnbalancedInAClosedPeriod) {
  // The base form's approval alone: no balance, period or ledger rule.
  Journal("j1", 0, "b04");
  // j1 breaks three rules at once: its batch b04 is of April 2030, which the fixture closes for
  // c1, its one line debits 100 against no credit, and the update below takes its ledger away.
  Line("j1", 1, "100", "0");
  kit.Exec("UPDATE *database*.[gl_journals_master] SET [Ledger]=NULL WHERE [Id]='j1'");
  Variant("edit", "j1");
  Fire("btnToolBarApprove", "click");
  ASSERT_TRUE(d.App().Dialog() && d.App().Dialog()->Confirm);
  EXPECT_EQ(d.Confirm(true).Status, 200);
  EXPECT_EQ(Alert(), "");
  EXPECT_EQ(StatusOf("j1"), "10");
  Fire("btnToolBarBack", "click");
  // j1 already has number 90, yet the new journals get 1 and 2, so the number is not the company's
  // highest plus one. The row is read straight after "add", before a save: it is stored when the
  // editor opens.
  for (int n = 1; n <= 2; ++n) {
    auto& f = Variant("add");
    const std::string id = FieldText(f.dataset1, "Id");
    EXPECT_EQ(kit.Rows("SELECT [Number],[Status],[Ledger],[Company] FROM *database*.[gl_journals_master] WHERE [Id]='" +
                       id + "'"),
              Rows{std::to_string(n) + "|0|led1|c1"});
    Fire("btnToolBarBack", "click");
  }
}

TEST_F(GLJournalsVariantTest, TheLineButtonsNumberAfterTheHighestLineAndCloneWithoutDocuments) {
  Journal("j1", 0);
  Line("j1", 1, "100", "0");
  Line("j1", 3, "0", "40");
  kit.Exec("INSERT INTO *database*.[gl_journals_detail] ([Id],[Id_Journal],[Company],[Line]) VALUES "
           "('j1l5','j1','c1',5)");
  kit.Exec("UPDATE *database*.[gl_journals_detail] SET [SAT_Cfdi_UUID]='UUID-A',[SAT_Cfdi_TaxId]='BBB010101BBB',"
           "[SAT_Cfdi_Id]='e1',[Cost_Center]='cc1' WHERE [Id]='j1l3'");
  kit.Exec("INSERT INTO *database*.[gl_journals_detail_documents] ([Id],[Company],[Id_Detail],[SAT_Cfdi_UUID]) "
           "VALUES ('dA','c1','j1l3','UUID-A'),('d1','c1','j1l1','UUID-1')");
  auto& f = Variant("edit", "j1");
  // "Agregar": after the highest stored line, not after the count.
  Fire("btnInsertItems", "click");
  const std::string added = f.gridItems.SelectedKey;
  EXPECT_EQ(Lines("j1", "[Line],[Description],[Debit],[Credit]").back(), "6| |0|0");
  // "Clonar": the line's CFDI comes along, its documents and cost centre do not.
  Items("Cuadrícula");
  Fire("gridItems", "select", "j1l3");
  Fire("btnClone", "click");
  const std::string copy = f.gridItems.SelectedKey;
  ASSERT_NE(copy, "j1l3");
  EXPECT_EQ(ItemsShown(), "Partida");
  // The copy is numbered 7, after the line just added, and keeps the credit of 40 and the three
  // CFDI fields. The empty last cell is the cost centre cc1 that was left behind.
  EXPECT_EQ(Amounts("SELECT [Line],[Credit],[SAT_Cfdi_UUID],[SAT_Cfdi_TaxId],[SAT_Cfdi_Id],[Cost_Center] FROM "
                    "*database*.[gl_journals_detail] WHERE [Id]='" + copy + "'"),
            Rows{"7|40|UUID-A|BBB010101BBB|e1|"});
  EXPECT_EQ(Documents(copy), Rows{});
  // "Quitar": nothing chosen is an alert; a removed line leaves its documents.
  Items("Cuadrícula");
  // After the return to the grid tab no line is chosen, so the button has nothing to remove and
  // says so.
  Fire("btnDeleteItems", "click");
  EXPECT_EQ(Alert(), "No se seleccionó el renglon del registro");
  Fire("gridItems", "select", "j1l1");
  Fire("btnDeleteItems", "click");
  EXPECT_EQ(d.Confirm(true).Status, 200);
  EXPECT_EQ(Lines("j1", "[Line]"), (Rows{"3", "5", "6", "7"}));
  EXPECT_EQ(Documents("j1l1"), Rows{"UUID-1"});
  // "Reversar": the signs change, a null amount ends as 0, twice restores.
  const char* cols = "[Line],[Debit],[Credit]";
  Tab("tabTools");
  Fire("btnChange", "click");
  EXPECT_EQ(Lines("j1", cols), (Rows{"3|0|-40", "5|0|0", "6|0|0", "7|0|-40"}));
  Fire("btnChange", "click");
  EXPECT_EQ(Lines("j1", cols), (Rows{"3|0|40", "5|0|0", "6|0|0", "7|0|40"}));
  EXPECT_FALSE(added.empty());
}

TEST_F(GLJournalsVariantTest, AnAccountTypedByItsNumberIsTheCompanysPostingAccount) {
  Journal("j1", 0);
  // The line starts on a2 instead of the helper's default a1. A refused number then visibly leaves
  // a2, and "101.01" visibly changes it.
  Line("j1", 1, "10", "0", "mxn", "1", "STD", "a2");
  auto& f = Variant("edit", "j1");
  // The cases share one line and run in order: the last expects a1 because the third put it there.
  const struct {
    const char* typed;
    const char* stored;
    const char* label;
  } cases[] = {
      {"100", "a2", "401.01 Ventas"},     // a summary account: nothing changes
      {"999", "a2", "401.01 Ventas"},     // no such account
      {"101.01", "a1", "101.01 Caja"},    // the company's, not c2's of the same number
      {"' OR '1'='1", "a1", "101.01 Caja"},  // a typed text stays a text
  };
  for (const auto& c : cases) {
    OnLine("j1l1");
    d.Set("ediAccountNo", c.typed);
    Fire("btnAccountNo", "click");
    EXPECT_EQ(Lines("j1", "[Account]"), Rows{c.stored}) << c.typed;
    EXPECT_EQ(FieldText(f.datasetTransactionsLabels, "Account"), c.label) << c.typed;
  }
}

TEST_F(GLJournalsVariantTest, APickedCfdiGoesToTheLineAndAgregarUUIDListsItOnce) {
  kit.Exec("INSERT INTO *database*.[electronic_invoice] ([Id],[Company],[Type_Code],[UUID],[Total_Amount],"
           "[Sender_TaxId],[Receptor_TaxId],[Currency_Id],[Currency_Exchange]) VALUES "
           "('e1','c1','ECfdi32InR','UUID-R','116','CCC010101CCC','AAA010101AAA','MXN',1),"
           "('e2','c1','ECfdi33In','UUID-I','50','AAA010101AAA','BBB010101BBB','MXN',1)");
  Journal("j1", 0);
  Line("j1", 1, "116", "0");
  auto& f = Variant("edit", "j1");
  OnLine("j1l1");
  Items("SAT");
  // Only received CFDI are offered.
  Fire("selectCFDI", "click");
  auto* list = dynamic_cast<TestEInvoiceQuery*>(d.ActiveForm());
  ASSERT_NE(list, nullptr);
  EXPECT_NE(list->KVRFormQuery.QueryFilter.Text().find("Type_Code='ECfdi32InR'"), std::string::npos);
  Fire("gridDataQuery", "select", "e1");
  Fire("gridDataQuery", "btn", "select");
  ASSERT_EQ(d.ActiveForm(), &f);
  // The pick is already in the table without a save, and the tax id is that of e1's sender, not
  // the company's own.
  EXPECT_EQ(Lines("j1", "[SAT_Cfdi_Id],[SAT_Cfdi_UUID],[SAT_Cfdi_TaxId]"), Rows{"e1|UUID-R|CCC010101CCC"});
  EXPECT_EQ(Documents("j1l1"), Rows{}) << "not listed before Agregar UUID";
  for (int press = 0; press < 2; ++press) Fire("BtnInsertUUID", "click");
  EXPECT_EQ(Documents("j1l1"), Rows{"UUID-R"});
  EXPECT_EQ(d.Get<TIWGrid>("gridCFDIDetail").Source->RowCount(), 1u);
  // "Quitar UUID": nothing chosen is an alert; the chosen row goes.
  Fire("BtnDeleteUUID", "click");
  EXPECT_EQ(Alert(), "No se seleccionó el renglón del UUID");
  Fire("gridCFDIDetail", "select", d.Get<TIWGrid>("gridCFDIDetail").Source->RowKey(0));
  Fire("BtnDeleteUUID", "click");
  EXPECT_EQ(d.Confirm(true).Status, 200);
  EXPECT_EQ(Documents("j1l1"), Rows{});
}

TEST_F(GLJournalsVariantTest, OnlyAnAdministratorsVirtualMarkStays) {
  Journal("j1", 0);
  for (bool admin : {false, true}) {
    // The helper's insert does not set Virtual; this gives both rounds a stored 0 before the
    // editor reads it.
    kit.Exec("UPDATE *database*.[gl_journals_master] SET [Virtual]=0 WHERE [Id]='j1'");
    kit.CompanyAdministrator(admin);
    auto& f = Variant("edit", "j1");
    Tab("tabTools");
    // The tick is set on the control first and the click event then brings it to the editor, which
    // does not keep it when the user is no administrator: the data set still reads 0 after the
    // alert.
    d.SetChecked("ChkBVirtual", true);
    Fire("ChkBVirtual", "click");
    if (admin) {
      EXPECT_EQ(Alert(), "");
      EXPECT_EQ(FieldText(f.dataset1, "Virtual"), "1");
      EXPECT_EQ(kit.Rows("SELECT [Virtual] FROM *database*.[gl_journals_master] WHERE [Id]='j1'"), Rows{"0"})
          << "until saved";
      Fire("btnToolBarPost", "click");
      EXPECT_EQ(kit.Rows("SELECT [Virtual] FROM *database*.[gl_journals_master] WHERE [Id]='j1'"), Rows{"1"});
    } else {
      EXPECT_EQ(Alert(), "Se necesitan permisos de administrador para activar las pólizas virtuales");
      EXPECT_EQ(FieldText(f.dataset1, "Virtual"), "0");
      EXPECT_EQ(kit.Rows("SELECT [Virtual] FROM *database*.[gl_journals_master] WHERE [Id]='j1'"), Rows{"0"});
    }
    Fire("btnToolBarBack", "click");
  }
}

// The treasury tab's "Total" shows six decimals; posted back as shown it
// stays the stored value, a typed one is stored as typed.
TEST_F(GLJournalsVariantTest, TheTreasuryTotalShowsSixDecimals) {
  Journal("j1", 0);
  kit.Exec("UPDATE *database*.[gl_journals_master] SET [Treasury_Amount]=1234.5 WHERE [Id]='j1'");
  auto& f = Variant("edit", "j1");
  auto& total = d.Get<TIWEdit>("ediTreasury_Amount");
  EXPECT_EQ(total.Value(), "1234.500000");
  Tab("tabTreasury");
  d.Set("ediTreasury_Amount", "1234.500000");
  Fire("btnToolBarPost", "click");
  EXPECT_DOUBLE_EQ(std::stod(FieldText(f.dataset1, "Treasury_Amount")), 1234.5);
  Tab("tabTreasury");
  // Four decimals must survive: 0.1234 is stored as typed and comes back as 0.123400. An amount
  // kept to two decimals would fail here.
  d.Set("ediTreasury_Amount", "0.1234");
  Fire("btnToolBarPost", "click");
  const Rows stored = kit.Rows("SELECT [Treasury_Amount] FROM *database*.[gl_journals_master] WHERE [Id]='j1'");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_DOUBLE_EQ(std::stod(stored[0]), 0.1234);
  EXPECT_EQ(total.Value(), "0.123400");
  Tab("tabTreasury");
  d.Set("ediTreasury_Amount", "doce");
  // A text that is no number gives a notice with the field's name "Total" while the event itself
  // still answers 200. The shown value goes back to the last good one.
  EXPECT_NE(Notices(Fire("btnToolBarPost", "click")).find("Total"), std::string::npos);
  EXPECT_EQ(total.Value(), "0.123400");
}

TEST_F(GLJournalsVariantTest, TheLabelsShowTheBatchTotalsAndTheLinesNames) {
  kit.Exec("INSERT INTO *database*.[gl_batches] ([Id],[Company],[Batch],[Year],[Month],[Description],[Status]) "
           "VALUES ('bn','c1',9,'2020','11','Nomina',0)");
  Journal("j1", 0, "bn");
  Line("j1", 1, "100", "0");
  Line("j1", 2, "0", "60", "mxn", "1", "STD", "a2");
  auto& f = Variant("edit", "j1");
  // The label joins description, year and month without separators: Nomina, 2020 and 11.
  EXPECT_EQ(FieldText(f.dataset1Labels, "Batch"), "Nomina202011");
  EXPECT_EQ(FieldText(f.dataset1Labels, "GLLedger"), "Libro fiscal");
  EXPECT_EQ(FieldText(f.dataset1Labels, "Total_Diff"), GLAmountShown(TKVRMoney4::FromInteger(40)));
  // The account picked from its list: posting accounts only, its name shown.
  OnLine("j1l2");
  auto a = Fire("selectAccount", "click");
  auto* list = dynamic_cast<TestAccountsQuery*>(d.ActiveForm());
  ASSERT_NE(list, nullptr) << Notices(a) << kit.Data(d.App()).FatalError;
  EXPECT_NE(list->KVRFormQuery.QueryFilter.Text().find("A.Summary='0'"), std::string::npos);
  Fire("gridDataQuery", "select", "a4");
  Fire("gridDataQuery", "btn", "select");
  ASSERT_EQ(d.ActiveForm(), &f);
  // Stored as soon as it is picked, and the label follows with the number and description of a4.
  EXPECT_EQ(kit.Rows("SELECT [Account] FROM *database*.[gl_journals_detail] WHERE [Id]='j1l2'"), Rows{"a4"});
  EXPECT_EQ(FieldText(f.datasetTransactionsLabels, "Account"), "205.01 Acreedores");
}

TEST_F(GLJournalsVariantTest, WithoutLinesTheLineTabsGoBackToTheGrid) {
  Journal("j1", 0);
  Variant("edit", "j1");
  for (const char* tab : {"Partida", "SAT", "Documento"}) {
    // The event on an empty journal is accepted, but the editor itself moves back to the grid tab,
    // since there is no line to show.
    Items(tab);
    EXPECT_EQ(ItemsShown(), "Cuadrícula") << tab;
  }
}

TEST_F(GLJournalsVariantTest, AnApprovedJournalRefusesEveryWritingControl) {
  kit.Exec("INSERT INTO *database*.[electronic_invoice] ([Id],[Company],[Type_Code],[UUID]) VALUES "
           "('e1','c1','ECfdi32InR','UUID-R')");
  Journal("j1", 10);
  Line("j1", 1, "100", "0");
  // The line has a UUID without its id and without a listed document. BtnInsertUUID would thus
  // have something to add, which makes the empty Documents at the end a real check.
  kit.Exec("UPDATE *database*.[gl_journals_detail] SET [SAT_Cfdi_UUID]='UUID-R' WHERE [Id]='j1l1'");
  Variant("edit", "j1");
  OnLine("j1l1");
  const Rows before = Lines("j1", "[Line],[Account],[Debit],[Credit],[SAT_Cfdi_Id]");
  for (const char* control : {"btnInsertItems", "btnDeleteItems", "btnClone", "btnImportFile", "BtnInsertUUID",
                              "BtnDeleteUUID", "btnAccountNo", "btnChange", "selectAccount", "selectCFDI",
                              "selectBatch", "ChkBVirtual"}) {
    // d.Fire is used because Fire expects status 200. The class name is checked too, since
    // selectAccount and selectCFDI would open a list if they were let through.
    EXPECT_NE(d.Fire(control, "click").Status, 200) << control << ": a forged event on a disabled control";
    EXPECT_EQ(d.ActiveForm()->ClassName(), "TfrmGLJournalsEntryEditZRK") << control;
  }
  EXPECT_EQ(Lines("j1", "[Line],[Account],[Debit],[Credit],[SAT_Cfdi_Id]"), before);
  EXPECT_EQ(Documents("j1l1"), Rows{});
}

}  // namespace
}  // namespace kvr::ledgertest
