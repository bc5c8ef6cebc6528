// The retention certificate editor through the headless driver, on SQLite
// and MariaDB: numbering, cancellation with the stamped row, the lines and
// a forged "Quitar", typed amounts, the retirement row and its three
// contributions, a closed document.
#include "einvoice/formSatCfdiRetencionesPagosEdit.h"

#include <gtest/gtest.h>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/formMainMenu.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "einvoice/KVREInvoiceForms.h"
#include "einvoice/MoneyBoxTestSupport.h"
#include "einvoice/formSatCfdiRetencionesPagosQuery.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/FormsTestKit.h"
#include "tests/kit/LetterRefusal.h"

namespace kvr {
namespace {

using namespace web;
using Rows = std::vector<std::string>;

// Documents are seeded by SQL, reached through the list as a user would reach them, and checked by
// reading the tables again, so a test proves what was stored and not merely what the form shows.
class RetencionesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    // SetUp runs before each test, but the static initializer registers the forms just once in the
    // process.
    static bool registered = (RegisterEInvoiceForms(), true);
    (void)registered;
    for (const char* f : {"frmSatCfdiRetencionesPagosQuery", "frmSatCfdiRetencionesPagosEdit"})
      kit.Letters(f, "AEIDFVCRX");
    // One contact for each of two companies; c1 is the company the tests expect new documents to
    // belong to.
    kit.Exec("INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Code],[Name],[Tax_Id],[Curp]) VALUES "
             "('cli1','c1','CLI-1','Cliente Uno','CUN010101AAA','CURP1'),('clx','c2','CLI-X','Ajeno','AJE010101AAA','')");
  }
  // Writes the document straight into its table, so a test can start from whatever status it
  // needs. The number is 5 for each one and the retirement complement is off.
  void Doc(const std::string& id, int status, const std::string& company = "c1") {
    kit.Exec("INSERT INTO *database*.[sat_cfdi_retenciones_pagos_master] ([Id],[Company],[Type_Code],[Number],"
             "[DateTime],[Status],[RetirosActivos]) VALUES ('" +
             id + "','" + company + "','RetPa',5,'2030-03-01 10:00:00'," + std::to_string(status) + ",'0')");
  }
  // Expects the event to be accepted with status 200. Tests where a refusal is a legitimate answer
  // call d.Fire directly instead.
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << " " << p << ": " << a.Error;
    return a;
  }
  // MainForm has to be set before NewSession, because the session starts on the form it creates.
  // The settings of the menu's dispatch row are applied as well, so the list behaves as if opened
  // from the menu.
  TfrmSatCfdiRetencionesPagosQuery& List() {
    kit.MainForm = [](TIWApplication& app) -> TIWAppForm& {
      auto& list = app.CreateForm<TfrmSatCfdiRetencionesPagosQuery>();
      ApplyMenuFormSettings(list, FindMenuDispatchRow("frmSatCfdiRetencionesPagosQuery")->Settings);
      return list;
    };
    d.NewSession();
    d.Page();
    auto* l = dynamic_cast<TfrmSatCfdiRetencionesPagosQuery*>(d.ActiveForm());
    EXPECT_NE(l, nullptr);
    return *l;
  }
  TfrmSatCfdiRetencionesPagosEdit& New() {
    List();
    Fire("gridDataQuery", "btn", "add");
    auto* f = dynamic_cast<TfrmSatCfdiRetencionesPagosEdit*>(d.ActiveForm());
    EXPECT_NE(f, nullptr) << kit.Data(d.App()).FatalError;
    return *f;
  }
  // The list is opened and reloaded first so that rows inserted by SQL are there to be selected.
  // The select event must come before edit, which opens the selected row.
  TfrmSatCfdiRetencionesPagosEdit& Open(const std::string& id) {
    auto& list = List();
    list.KVRFormQuery.OpenDatasets();
    list.rows.Reload();
    Fire("gridDataQuery", "select", id);
    Fire("gridDataQuery", "btn", "edit");
    auto* f = dynamic_cast<TfrmSatCfdiRetencionesPagosEdit*>(d.ActiveForm());
    EXPECT_NE(f, nullptr) << kit.Data(d.App()).FatalError;
    return *f;
  }
  // Finds the page by its caption and sends its index, so tests do not depend on the order of the
  // tabs. A caption that matches no page fires nothing.
  void Tab(TIWTabs& tabs, const std::string& caption) {
    const auto pages = tabs.Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i]->GetText("Caption").value_or("") == caption) Fire(tabs.Name(), "select", std::to_string(i));
  }
  std::string Cell(const std::string& sql) {
    const Rows r = kit.Rows(sql);
    return r.empty() ? std::string("<none>") : r[0];
  }
  // The text is copied before the dialog is closed, and closing it leaves the next event without
  // an open dialog. With no dialog the result is empty.
  std::string Alert() {
    const auto* dialog = d.App().Dialog();
    std::string text = dialog ? dialog->Text : std::string();
    d.App().CloseDialog();
    return text;
  }
  static std::string Notices(const EventAnswer& a) {
    std::string all;
    for (const auto& n : a.Notifications) all += (all.empty() ? "" : " | ") + n.Text;
    return all;
  }

  // The kit must stay declared before the driver, which is built on it: members are constructed in
  // this order and destroyed in reverse.
  testkit::TFormsTestKit kit;
  HeadlessDriver d{kit};
};

// The first read comes before any save, so the row, its type, number 1 and its date must already
// have been written by the add itself.
TEST_F(RetencionesTest, NewDocumentsAreNumberedPerCompanyAndStoredAtOnce) {
  auto& f = New();
  const std::string first = FieldText(f.dataset1, "Id");
  EXPECT_EQ(Cell("SELECT [Type_Code],[Number],[Status],[Company] FROM *database*.[sat_cfdi_retenciones_pagos_master] "
                 "WHERE [Id]='" + first + "'"),
            "RetPa|1|0|c1")
      << "stored before any save";
  EXPECT_NE(Cell("SELECT [DateTime] FROM *database*.[sat_cfdi_retenciones_pagos_master] WHERE [Id]='" + first + "'"),
            "");
  d.Set("ediDescription", "Primera");
  Fire("btnToolBarPost", "click");
  // Another session of the company takes the next number.
  auto& g = New();
  // The counter holds the last number given, not the next one: after documents 1 and 2 it reads 2.
  EXPECT_EQ(FieldText(g.dataset1, "Number"), "2");
  EXPECT_EQ(kit.Rows("SELECT [Sat_Cfdi_Retenciones_Pagos] FROM *database*.[next_numbers] WHERE [Company]='c1'"),
            Rows{"2"})
      << "one counter row for the company";
}

// Statuses 0 and 9 go to 75, statuses 70, 72 and 74 go to 15, and 10, 15 and 75 stay as they are.
// The case from 0 has no register row, so a cancellation must also work without one.
TEST_F(RetencionesTest, CancellationFollowsTheStoredStatusOnTheDocumentAndItsStampedRow) {
  const struct {
    int from, document;
    bool stamped;
  } cases[] = {{0, 75, false}, {9, 75, true},  {70, 15, true}, {72, 15, true},
               {74, 15, true}, {10, 10, true}, {15, 15, true}, {75, 75, true}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string id = "ret" + std::to_string(++n);
    Doc(id, c.from);
    if (c.stamped)
      kit.Exec("INSERT INTO *database*.[electronic_invoice] ([Id],[Company],[Type_Code],[Source_Id],[Status],"
               "[Unique_Id]) VALUES ('s" + id + "','c1','ECfdiRet','" + id + "'," + std::to_string(c.from) +
               ",'UNQ-" + id + "')");
    auto& f = Open(id);
    // Where the toolbar offers no cancel the confirmation is answered as a
    // forged click would be: nothing changes either way.
    if (d.Fire("btnToolBarCancel", "click").Status == 200) d.Confirm(true);
    // This runs after the toolbar's own cancel, so a document that has already moved is cancelled
    // a second time and must not move again: 70 becomes 15, and 15 stays 15.
    f.CancelDocument();
    const bool moved = c.document != c.from;
    // The cancelling user is recorded only when the status moves, so a document left at 10 reads
    // "10|" with nothing after the bar.
    EXPECT_EQ(Cell("SELECT [Status],[Cancel_User_Id] FROM *database*.[sat_cfdi_retenciones_pagos_master] WHERE "
                   "[Id]='" + id + "'"),
              std::to_string(c.document) + "|" + (moved ? kit.Session().UserId() : ""))
        << c.from;
    if (c.stamped) {
      // The register row takes the same status as its document, and its own Unique_Id becomes the
      // cancel folio: "15|UNQ-ret3" for the third case, "10|" for the one that stays.
      EXPECT_EQ(
          Cell("SELECT [Status],[Cancel_Folio] FROM *database*.[electronic_invoice] WHERE [Id]='s" +
               id + "'"),
          std::to_string(c.document) + "|" + (moved ? "UNQ-" + id : ""))
          << c.from;
    }
  }
}

TEST_F(RetencionesTest, ACancellationWithItsRegisterRowIsAllOrNothing) {
  Doc("ret1", 72);
  kit.Exec("INSERT INTO *database*.[electronic_invoice] ([Id],[Company],[Type_Code],[Source_Id],[Status],[Unique_Id]) "
           "VALUES ('s1','c1','ECfdiRet','ret1',72,'UNQ-1')");
  testkit::TAllOrNothing e;
  e.Tables = {"sat_cfdi_retenciones_pagos_master", "electronic_invoice"};
  // Open starts a new session, so the user session is taken from the application afterwards and
  // handed to the helper.
  e.Arrange = [&]() -> TKVRUserSession& {
    Open("ret1");
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] { return testkit::FireAndConfirm(d, "btnToolBarCancel"); };
  testkit::AllOrNothing(kit, e);
  // Once the helper is done the cancellation must stand in full: both rows moved from 72 to 15 and
  // the folio filled.
  EXPECT_EQ(Cell("SELECT [Status] FROM *database*.[sat_cfdi_retenciones_pagos_master] WHERE [Id]='ret1'"), "15");
  EXPECT_EQ(Cell("SELECT [Status],[Cancel_Folio] FROM *database*.[electronic_invoice] WHERE [Id]='s1'"), "15|UNQ-1");
}

TEST_F(RetencionesTest, LinesAreAddedEditedAndQuitarRemovesOnlyALineOfTheDocument) {
  Doc("ret1", 0);
  Doc("ret2", 0);
  // This line has the same company but another document, so a check on the company alone would not
  // protect it from the deletion tried below.
  kit.Exec("INSERT INTO *database*.[sat_cfdi_retenciones_pagos_detail] ([Id],[Company],"
           "[Sat_Cfdi_Retenciones_Pagos_Id],[Impuesto]) VALUES ('other','c1','ret2','01')");
  auto& f = Open("ret1");
  Fire("btnInsertItems", "click");
  Fire("btnInsertItems", "click");
  // Sorted by Id, which need not be the order in which the two lines were added; the test relies
  // only on having two distinct keys.
  const Rows lines = kit.Rows("SELECT [Id] FROM *database*.[sat_cfdi_retenciones_pagos_detail] WHERE "
                              "[Sat_Cfdi_Retenciones_Pagos_Id]='ret1' ORDER BY [Id]");
  ASSERT_EQ(lines.size(), 2u);
  Fire("gridItems", "select", lines[0]);
  Tab(f.tabsItems, "Documento");
  d.Set("cboImpuesto", "02");
  d.Set("edimontoRet", "16.5");
  // Going back to the grid's tab is what stores the line here, since no save button is pressed
  // between the typing and the check.
  Tab(f.tabsItems, "Cuadrícula");
  // (The amount compared in cents: MariaDB keeps the column's four decimals.)
  EXPECT_EQ(Cell("SELECT [Impuesto],ROUND([montoRet]*100) FROM *database*.[sat_cfdi_retenciones_pagos_detail] WHERE "
                 "[Id]='" + lines[0] + "'"),
            "02|1650");
  // "Quitar" on a key that is not among the document's lines.
  f.gridItems.SelectedKey = "other";
  // The refusal comes at the click, as an alert and without a confirmation, because the key set on
  // the grid is not found among the lines of ret1.
  Fire("btnDeleteItems", "click");
  EXPECT_EQ(Alert(), "No se seleccionó el renglon del registro");
  EXPECT_EQ(Cell("SELECT COUNT(*) FROM *database*.[sat_cfdi_retenciones_pagos_detail] WHERE [Id]='other'"), "1");
  // The same button with a key of the document does ask first, and the line goes only after the
  // confirmation. The edited line must survive.
  Fire("gridItems", "select", lines[1]);
  Fire("btnDeleteItems", "click");
  d.Confirm(true);
  EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[sat_cfdi_retenciones_pagos_detail] WHERE "
                     "[Sat_Cfdi_Retenciones_Pagos_Id]='ret1'"),
            Rows{lines[0]});
}

TEST_F(RetencionesTest, TheTotalsAndTheWithheldAmountTakeOnlyAmounts) {
  Doc("ret1", 0);
  // These amounts, 5 and 2 with 3 on the line below, are the "500|200|300" in cents that must
  // still be stored after each refused entry.
  kit.Exec("UPDATE *database*.[sat_cfdi_retenciones_pagos_master] SET [montoTotOperacion]=5,[montoTotRet]=2 "
           "WHERE [Id]='ret1'");
  kit.Exec("INSERT INTO *database*.[sat_cfdi_retenciones_pagos_detail] ([Id],[Company],"
           "[Sat_Cfdi_Retenciones_Pagos_Id],[Impuesto],[montoRet]) VALUES ('l1','c1','ret1','01',3)");
  auto& f = Open("ret1");
  // (Compared in cents: MariaDB keeps the columns' decimals.)
  auto stored = [&] {
    // The join has no condition between the two tables, but each is pinned to one Id, so the
    // result is a single row.
    return Cell("SELECT ROUND(M.[montoTotOperacion]*100),ROUND(M.[montoTotRet]*100),ROUND(D.[montoRet]*100) FROM "
                "*database*.[sat_cfdi_retenciones_pagos_master] M, *database*.[sat_cfdi_retenciones_pagos_detail] D "
                "WHERE M.[Id]='ret1' AND D.[Id]='l1'");
  };
  const struct {
    const char *box, *caption, *held;
    bool line;
  } boxes[] = {{"edimontoTotOperacion", "Total Operación", "5", false},
               {"edimontoTotRet", "Total Retenido", "2", false},
               {"edimontoRet", "Monto Retenido", "3", true}};
  for (const auto& b : boxes) {
    // The withheld amount belongs to a line, so a line has to be selected and its tab opened
    // before the box can be typed in.
    if (b.line) {
      Fire("gridItems", "select", "l1");
      Tab(f.tabsItems, "Documento");
    }
    einvoicetest::ExpectMoneyBoxRefusals(d, b.box, b.caption, b.held, stored, "500|200|300");
  }
  // Surrounding spaces and thousands separators are accepted, and so is a negative amount: "
  // 1,500.50 " is stored as 150050 cents and "-0.25" as -25.
  d.Set("edimontoTotOperacion", " 1,500.50 ");
  d.Set("edimontoTotRet", "-0.25");
  Fire("btnToolBarPost", "click");
  Fire("gridItems", "select", "l1");
  Tab(f.tabsItems, "Documento");
  d.Set("edimontoRet", "1,234.56");
  // The toolbar's save has to store the line being edited too, without a change of tab.
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(stored(), "150050|-25|123456");
}

// Covers the limits of the complement: ticking twice must not make a second row, and the three
// contributions are counted in the table.
TEST_F(RetencionesTest, OneRetirementRowAndAtMostThreeContributions) {
  Doc("ret1", 0);
  auto& f = Open("ret1");
  Tab(f.tabsPager, "Complementos");
  Tab(f.IWCGJQTabs1, "Planes de Retiro");
  for (int tick = 0; tick < 2; ++tick) {
    d.SetChecked("ChkBoxRetiros", true);
    Fire("ChkBoxRetiros", "click");
  }
  const Rows retiro = kit.Rows(
      "SELECT [Id] FROM *database*.[sat_cfdi_retenciones_pagos_retiros] WHERE [sat_cfdi_retenciones_pagos_Id]='ret1'");
  ASSERT_EQ(retiro.size(), 1u) << "two ticks, one row";
  EXPECT_EQ(f.gridRetiros.Source->RowCount(), 0u) << "empty until its tab is chosen";
  Tab(f.tabComplementoPlanesRetiro, "Cuadrícula");
  auto count = [&] {
    return Cell("SELECT COUNT(*) FROM *database*.[sat_cfdi_retenciones_pagos_retiros_detail] WHERE "
                "[sat_cfdi_retenciones_pagos_retiros_Id]='" + retiro[0] + "'");
  };
  // The grid's tab is chosen before each add; choosing it is what ties the contributions'
  // statement to the retirement row.
  for (int i = 0; i < 3; ++i) {
    Tab(f.tabComplementoPlanesRetiro, "Cuadrícula");
    Fire("gridRetiros", "btn", "add");
  }
  EXPECT_EQ(count(), "3");
  Tab(f.tabComplementoPlanesRetiro, "Cuadrícula");
  // The fourth add is answered normally and refused through a notice, so the event still returns
  // 200 and the count is what proves that nothing was written.
  const auto a = Fire("gridRetiros", "btn", "add");
  EXPECT_NE(Notices(a).find("Error: No se pueden registrar más de 3 aportaciones / depósitos"), std::string::npos)
      << Notices(a);
  EXPECT_EQ(count(), "3");
  Fire("gridRetiros", "select", f.gridRetiros.Source->RowKey(0));
  Fire("gridRetiros", "btn", "delete");
  d.Confirm(true);
  EXPECT_EQ(count(), "2");
  Tab(f.tabComplementoPlanesRetiro, "Cuadrícula");
  // The limit applies to the contributions that exist, not to the adds made so far: three less one
  // is two, so one more fits.
  Fire("gridRetiros", "btn", "add");
  EXPECT_EQ(count(), "3") << "one more after a deletion";
}

TEST_F(RetencionesTest, AReaderChangesNoLineRetirementOrContribution) {
  Doc("ret1", 0);
  // The complement is marked active although it has no row, so the check below shows that no
  // refused event created one.
  kit.Exec("UPDATE *database*.[sat_cfdi_retenciones_pagos_master] SET [RetirosActivos]='1' WHERE [Id]='ret1'");
  // Only the editor's letters are narrowed, so the list can still open the document.
  kit.Letters("frmSatCfdiRetencionesPagosEdit", "AR");
  auto& f = Open("ret1");
  const std::string page = d.Page();
  EXPECT_TRUE(testkit::DrawnDisabled(page, "btnInsertItems"));
  EXPECT_TRUE(testkit::DrawnDisabled(page, "btnDeleteItems"));
  // The events are sent whether or not the page would offer them. The "ok" of both delete dialogs
  // is among them although neither dialog was shown, so each handler must be guarded by itself and
  // not just the button leading to it.
  const struct {
    const char* control;
    const char* event;
    const char* param;
  } refused[] = {{"btnInsertItems", "click", ""},
                 {"btnDeleteItems", "click", ""},
                 {"IWCGJQShowMessageDeleteLine", "ok", ""},
                 {"ChkBoxRetiros", "click", ""},
                 {"cmbRetirosSistemaFinanc", "change", ""},
                 {"ediNumReferencia", "change", ""},
                 {"gridRetiros", "btn", "add"},
                 {"gridRetiros", "btn", "delete"},
                 {"cmbRetirosTipoAportacion", "change", ""},
                 {"IWCGJQShowMessageDeleteRetiro", "ok", ""}};
  // The helper returns an empty text when the event was refused as expected; anything else is
  // shown as the failure.
  for (const auto& r : refused) EXPECT_EQ(testkit::RefusedForLetters(kit, d, r.control, r.event, r.param), "");
  EXPECT_EQ(Cell("SELECT COUNT(*) FROM *database*.[sat_cfdi_retenciones_pagos_retiros]"), "0");
  EXPECT_EQ(f.dataset1.FieldByName("Status").AsString(), "0");
}

TEST_F(RetencionesTest, AnApprovedDocumentTakesNoLineAndNoContribution) {
  Doc("ret1", 10);
  // The retirement row is already there, so a refused contribution cannot be put down to its
  // absence.
  kit.Exec("INSERT INTO *database*.[sat_cfdi_retenciones_pagos_retiros] ([Id],[Company],"
           "[sat_cfdi_retenciones_pagos_Id]) VALUES ('r1','c1','ret1')");
  auto& f = Open("ret1");
  // Fired on the driver itself, since an event on a closed document need not answer 200; the
  // counts below decide.
  d.Fire("btnInsertItems", "click");
  f.gridRetiros.SelectedKey.clear();
  d.Fire("gridRetiros", "btn", "add");
  EXPECT_EQ(Cell("SELECT COUNT(*) FROM *database*.[sat_cfdi_retenciones_pagos_detail]"), "0");
  EXPECT_EQ(Cell("SELECT COUNT(*) FROM *database*.[sat_cfdi_retenciones_pagos_retiros_detail]"), "0");
  // Another company's document never opens here.
  Doc("retx", 0, "c2");
  auto& list = List();
  list.KVRFormQuery.OpenDatasets();
  list.rows.Reload();
  // Two documents are stored, one for each company, and the list shows just the one of c1.
  EXPECT_EQ(list.rows.RowCount(), 1u);
}

}  // namespace
}  // namespace kvr
