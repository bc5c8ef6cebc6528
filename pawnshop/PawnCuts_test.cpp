// Cash cuts and the master cash box on the forms test kit: the openings of
// a cut (first, same day again, an earlier one open, two users, no working
// date, a working date before the open cut), the totals and the stored
// final fund, closing and the closed cut read-only; the three transfers
// with and without opening fund and the branch's funds after them, each
// refusal with nothing written, the rights and forged clicks, the picker's
// open cuts only, and every write of an opening and a transfer failed in
// turn through the data layer's failure hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/data/KVR.DBDriver.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "pawnshop/KVRPawnBranchQuery.h"
#include "pawnshop/KVRPawnCuts.h"
#include "pawnshop/KVRPawnshopForms.h"
#include "pawnshop/addon_pelu_formCajaMaestraEdit.h"
#include "pawnshop/addon_pelu_formCorteEdit.h"
#include "pawnshop/addon_pelu_formCorteQuery.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using namespace web;
using Rows = std::vector<std::string>;

// Sets the date only; the time fields keep their defaults.
TKVRDateTime Day(int y, int m, int d) {
  TKVRDateTime t;
  t.Year = y;
  t.Month = m;
  t.Day = d;
  return t;
}

// Drives the real forms through a headless session. The Open helpers install a main form, start a
// new session and draw its first page; the query helpers then read the tables directly, so a test
// compares what the form shows with what is stored.
class PawnCutsTest : public ::testing::Test {
 protected:
  // gtest calls this once per suite, so it runs again for PawnMasterBoxTest, which inherits it.
  static void SetUpTestSuite() { RegisterPawnshopForms(); }
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    // Starts each test with the full set of letters; a test about rights narrows it afterwards.
    Letters("AEIDV");
    kit.Exec(
        "INSERT INTO *database*.[business_units] ([Id],[Company],[Code],[Name]) VALUES "
        "('b1','c1','B1','Sucursal Centro'),('b2','c1','B2','Sucursal Norte')");
    kit.Exec(
        "INSERT INTO *database*.[gr_business_units] ([Id],[Company],[Name]) VALUES "
        "('b1','c1','Sucursal Centro'),('b2','c1','Sucursal Norte')");
    kit.Exec(
        "INSERT INTO *database*.[security_group_business_units] "
        "([Id],[Group_Id],[Business_Unit_Id]) VALUES "
        "('s1','kgu1','b1')");
  }
  // Gives the three forms the same letters, so a picker or editor opened from another form works
  // under the same rights.
  void Letters(const std::string& letters) {
    for (const char* f : {"frmCorteQuery", "frmCorteEdit", "frmCajaMaestraEdit"})
      kit.Letters(f, letters);
  }
  // For events that must be accepted: any status but 200 fails the test. Where a refusal such as
  // 403 is expected, the tests call `d.Fire` directly.
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << ": " << a.Error;
    return a;
  }
  // The text of the dialog now open, be it a question or a result, and an empty string when there
  // is none. A dialog left open would be read again by the next check, which is why loops close
  // it.
  std::string Alert() {
    const auto* dialog = d.App().Dialog();
    return dialog ? dialog->Text : std::string();
  }
  // Joins the notices of one answer with bars, so a single comparison covers both text and count;
  // no notice gives an empty string.
  static std::string Notices(const EventAnswer& a) {
    std::string out;
    for (const auto& n : a.Notifications) out += (out.empty() ? "" : "|") + n.Text;
    return out;
  }
  // The user's cuts of `branch`, as the operations menu opens them.
  TfrmCorteQuery& OpenCuts(double working, const std::string& branch = "b1") {
    // The kit keeps this function beyond the call, so `branch` is captured by value; the reference
    // may name a temporary that is gone by then.
    kit.MainForm = [branch, this](TIWApplication& app) -> TIWAppForm& {
      auto& list = app.CreateForm<TfrmCorteQuery>();
      const std::string u = kit.User().Id;
      // Names and values are two comma lists matched by position: UNIDAD_NEGOCIO gets the branch,
      // ID_USUARIO the user.
      OpenListForBranch(list, branch, "[xx_pelu_corte].[Unidad_negocio]",
                        "UNIDAD_NEGOCIO,ID_USUARIO", branch + "," + u);
      // Narrows the branch's list to this user. The master box has no user, so this filter also
      // keeps it out.
      AddBoundFilter(list, "[xx_pelu_corte].[Id_Usuario]=?", u);
      return list;
    };
    d.NewSession();
    // The working date belongs to the session's data, so it is set after NewSession and before the
    // first page. 0 stands for no working date.
    kit.Data(d.App()).WorkingDateTime = working;
    d.Page();
    // A cast to a reference throws if another form is active, so a test cannot go on with the
    // wrong form.
    return dynamic_cast<TfrmCorteQuery&>(*d.ActiveForm());
  }
  // Opens the master box form as the main form of a new session. The branch is set before the
  // first page, and a branch without a box gets one on the way.
  TfrmCajaMaestraEdit& OpenBox(const std::string& branch = "b1") {
    kit.MainForm = [branch](TIWApplication& app) -> TIWAppForm& {
      auto& box = app.CreateForm<TfrmCajaMaestraEdit>();
      box.SetBranch(branch);
      return box;
    };
    d.NewSession();
    d.Page();
    return dynamic_cast<TfrmCajaMaestraEdit&>(*d.ActiveForm());
  }
  // Opens the editor directly on one record by setting CurrentId, with no list behind it.
  TfrmCorteEdit& OpenCut(const std::string& id) {
    kit.MainForm = [id](TIWApplication& app) -> TIWAppForm& {
      auto& f = app.CreateForm<TfrmCorteEdit>();
      f.KVRFormEdit.CurrentId = id;
      return f;
    };
    d.NewSession();
    d.Page();
    return dynamic_cast<TfrmCorteEdit&>(*d.ActiveForm());
  }
  // One string per cut of b1, its cells joined by bars. The master box, number 0, sorts first and
  // ends in a bare bar because it has no user: "0|2026-12-20|8|0|".
  Rows Cuts() {
    return kit.Rows(
        "SELECT [Numcorte],[Fecha],[Status],[Folio],[Id_Usuario] FROM *database*.[xx_pelu_corte] "
        "WHERE [Unidad_negocio]='b1' ORDER BY [Numcorte]");
  }
  // Numbers repeat from branch to branch, so the search is bound to b1. An unknown number gives an
  // empty string.
  std::string CutId(int number) {
    const Rows r = kit.Rows(
        "SELECT [Id] FROM *database*.[xx_pelu_corte] WHERE [Unidad_negocio]='b1' AND [Numcorte]=" +
        std::to_string(number));
    return r.empty() ? std::string() : r[0];
  }
  // The last number given out in b1; a refused opening must leave it unchanged.
  Rows Counter() {
    return kit.Rows("SELECT [xx_numcorte] FROM *database*.[gr_business_units] WHERE [Id]='b1'");
  }
  // The select event takes a position, so the page is looked up by name first. An unknown name
  // fires nothing and leaves the current tab in place.
  void ShowTab(const std::string& name) {
    const auto pages = d.Get<TIWTabs>("tabsPager").Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i]->Name() == name) Fire("tabsPager", "select", std::to_string(i));
  }
  // Closes the cut in the table alone, without the approval and so without a closing moment. The
  // branch is part of the condition because another branch may use the same number.
  void CloseCut(int number) {
    kit.Exec("UPDATE *database*.[xx_pelu_corte] SET [Status]=10 WHERE [Numcorte]=" +
             std::to_string(number) + " AND [Unidad_negocio]='b1'");
  }

  // Declared before the driver, which is built from it: members are made in this order and
  // destroyed in reverse.
  testkit::TFormsTestKit kit;
  HeadlessDriver d{kit};
};

// The cases share one database and run in order; each starts from the rows the one before it left,
// so they cannot be reordered or run alone.
TEST_F(PawnCutsTest, TheOpeningsOfACut) {
  const double dec20 = Day(2026, 12, 20).ToOleDate(), dec21 = Day(2026, 12, 21).ToOleDate();
  const std::string today = PawnDayText(TKVRDateTime::Now());
  // An open cut of the same day or later is refused with "Ya existe", one of an earlier day with
  // "No se ha cerrado". In each case that opens a cut, the new one must be the last of `cuts`,
  // since the loop reads its date from there.
  struct Case {
    const char* name;
    double working;
    std::function<void()> before;
    const char* alert;  // empty: opened
    Rows cuts;          // Numcorte|Fecha|Status|Folio|Id_Usuario afterwards
    const char* counter;
  } cases[] = {
      {"the first opening makes the master box",
       dec20,
       [] {},
       "",
       {"0|2026-12-20|8|0|", "1|2026-12-20|0|0|u1"},
       "1"},
      {"the same day again",
       dec20,
       [] {},
       "Ya existe una caja aperturada con el numero de corte 1",
       {"0|2026-12-20|8|0|", "1|2026-12-20|0|0|u1"},
       "1"},
      {"the next day with the cut still open",
       dec21,
       [] {},
       "No se ha cerrado la caja con el numero de corte 1",
       {"0|2026-12-20|8|0|", "1|2026-12-20|0|0|u1"},
       "1"},
      {"the next day once it is closed",
       dec21,
       [this] { CloseCut(1); },
       "",
       {"0|2026-12-20|8|0|", "1|2026-12-20|10|0|u1", "2|2026-12-21|0|0|u1"},
       "2"},
      {"another user of the branch takes the next number",
       dec21,
       [this] {
         // u2 opens through the function, without a form. A failed ASSERT in here leaves only this
         // lambda; the case goes on.
         TKVRPawnCutOpening o;
         ASSERT_EQ(OpenPawnCut(kit.Session(), "b1", "u2", Day(2026, 12, 21), o), "OK");
         EXPECT_EQ(o.Numcorte, 3);
         EXPECT_EQ(o.Refusal, "");
       },
       "Ya existe una caja aperturada con el numero de corte 2",
       {"0|2026-12-20|8|0|", "1|2026-12-20|10|0|u1", "2|2026-12-21|0|0|u1", "3|2026-12-21|0|0|u2"},
       "3"},
      {"no working date: today",
       0,
       [this] { CloseCut(2); },
       "",
       {"0|2026-12-20|8|0|", "1|2026-12-20|10|0|u1", "2|2026-12-21|10|0|u1", "3|2026-12-21|0|0|u2",
        "4|" + today + "|0|0|u1"},
       "4"},
      // A working date before the open cut opens no second one.
      {"an earlier working date",
       dec20,
       [] {},
       "Ya existe una caja aperturada con el numero de corte 4",
       {"0|2026-12-20|8|0|", "1|2026-12-20|10|0|u1", "2|2026-12-21|10|0|u1", "3|2026-12-21|0|0|u2",
        "4|" + today + "|0|0|u1"},
       "4"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    k.before();
    // A new session per case, so that no dialog or working date of the last one carries over.
    auto& list = OpenCuts(k.working);
    ASSERT_TRUE(list.AddOffered());
    auto a = Fire("gridDataQuery", "btn", "add");
    EXPECT_EQ(Notices(a), "");
    // The refusal is a dialog and not a notice, hence the two separate checks.
    EXPECT_EQ(Alert(), k.alert);
    EXPECT_EQ(Cuts(), k.cuts);
    EXPECT_EQ(Counter(), Rows{k.counter});
    // After a refusal the list must still be the active form; with no editor open, the rest of the
    // loop body does not apply.
    if (*k.alert) {
      EXPECT_EQ(d.ActiveForm(), &list);
      continue;
    }
    // The new cut is stored and shown; its moment is the working date.
    auto* cut = dynamic_cast<TfrmCorteEdit*>(d.ActiveForm());
    // ASSERT and not EXPECT, because the pointer is used on the next line.
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(FieldText(cut->dataset1, "Numcorte"), k.counter);
    // Skips the number and its bar: "1|2026-12-20|0|0|u1" gives "2026-12-20". This holds only
    // while the number has one digit.
    EXPECT_EQ(FieldText(cut->dataset1, "Apertura").substr(0, 10), k.cuts.back().substr(2, 10));
    EXPECT_EQ(FieldText(cut->dataset1Labels, "Business_units_name"), "Sucursal Centro");
    EXPECT_EQ(FieldText(cut->dataset1Labels, "User_name"), "ana");
    // Back must lead to the same list object, now filled with the new cut.
    Fire("btnToolBarBack", "click");
    EXPECT_EQ(d.ActiveForm(), &list);
    EXPECT_FALSE(list.dataset0.IsEmpty()) << "the list shows the new cut";
  }
  // The master box is no cut of the user: the list never shows it.
  auto& list = OpenCuts(0);
  // Compares row keys with the id of cut 0, which exists by now, so the check is not empty.
  for (size_t r = 0; r < list.gridDataQuery.Source->RowCount(); ++r)
    EXPECT_NE(list.gridDataQuery.Source->RowKey(r), CutId(0));
}

TEST_F(PawnCutsTest, NoOpeningWithoutABranchOrFromAPicker) {
  // The list is created without OpenListForBranch, so it knows no branch to open a cut for.
  kit.MainForm = [](TIWApplication& app) -> TIWAppForm& {
    return app.CreateForm<TfrmCorteQuery>();
  };
  d.NewSession();
  d.Page();
  auto& bare = dynamic_cast<TfrmCorteQuery&>(*d.ActiveForm());
  EXPECT_FALSE(bare.AddOffered());
  // The button is not offered, yet the event is sent all the same: the server has to refuse it,
  // not just hide it.
  EXPECT_EQ(d.Fire("gridDataQuery", "btn", "add").Status, 403);
  // Not even a master box may come out of the refused click.
  EXPECT_EQ(Cuts(), Rows{});
}

TEST_F(PawnCutsTest, TheTotalsOfACutAndItsStoredFinalFund) {
  // The figures are chosen to show what counts. Income is 2500 + 500 = 3000 and outgo 800, so the
  // paid cheque of 3000 stays out. The final fund is 1000 + 3000 - 800 = 3200; Fondeo 100 and
  // Retiro 200 do not enter it.
  kit.Exec(
      "INSERT INTO *database*.[xx_pelu_corte] "
      "([Id],[Company],[Unidad_negocio],[Numcorte],[Fecha],[Id_Usuario],"
      "[Status],[Fondo_Inicial],[Efectivo],[TarjetaC],[Efectivo_Pagado],[Cheque_pagado],[Fondeo],["
      "Retiro]) VALUES "
      "('k1','c1','b1',1,'2026-12-20','u1',0,1000,2500,500,800,3000,100,200)");
  auto& f = OpenCut("k1");
  EXPECT_EQ(d.Get<TIWEdit>("txtTotal_Ingresos").Value(), "3000.00");
  EXPECT_EQ(d.Get<TIWEdit>("txtTotal_Egresos").Value(), "800.00");
  EXPECT_EQ(d.Get<TIWEdit>("txtTotal_Fondo_Final").Value(), "3200.00");
  EXPECT_EQ(d.Get<TIWEdit>("txtFondo_Inicial").Value(), "1000.00");
  // The insert left Fondo_Final out, so a value found here was written by opening the form.
  const Rows stored =
      kit.Rows("SELECT [Fondo_Final] FROM *database*.[xx_pelu_corte] WHERE [Id]='k1'");
  ASSERT_EQ(stored.size(), 1u);
  // Compared as amounts, so the number of decimals in the stored text does not matter.
  EXPECT_EQ(TKVRMoney4::Parse(stored[0]), TKVRMoney4::FromInteger(3200))
      << "stored as soon as it is shown";
  // Nothing of a cut is typed, saved, deleted or copied from its form.
  for (const char* field : {"txtNumcorte", "txtFecha", "txtEfectivo", "txtFondo_Inicial"})
    EXPECT_TRUE(d.Get<TIWEdit>(field).ShowsReadOnly()) << field;
  // Approval is the one action left on an open cut, so the other buttons are off even though the
  // user holds all the letters.
  EXPECT_FALSE(f.btnToolBarPost.Enabled);
  EXPECT_FALSE(f.btnToolBarDelete.Enabled);
  EXPECT_FALSE(f.btnToolBarCloneMainRecord.Enabled);
  EXPECT_TRUE(f.btnToolBarApprove.Enabled);
}

TEST_F(PawnCutsTest, ApprovalClosesTheCutAndAClosedCutIsReadOnly) {
  // k1 is closed through the form; k2 stays open until another session closes it under a pending
  // question.
  kit.Exec(
      "INSERT INTO *database*.[xx_pelu_corte] "
      "([Id],[Company],[Unidad_negocio],[Numcorte],[Fecha],[Id_Usuario],"
      "[Status],[Fondo_Inicial]) VALUES ('k1','c1','b1',1,'2026-12-20','u1',0,500),"
      "('k2','c1','b1',2,'2026-12-20','u1',0,0)");
  auto& f = OpenCut("k1");
  // The click only asks; the cut is closed by the confirmation that follows.
  Fire("btnToolBarApprove", "click");
  EXPECT_EQ(Alert(), "Desea Aprobar el documento!");
  EXPECT_EQ(Notices(d.Confirm(true)), "Aprobado");
  const Rows closed =
      kit.Rows("SELECT [Status],[Cierre] FROM *database*.[xx_pelu_corte] WHERE [Id]='k1'");
  ASSERT_EQ(closed.size(), 1u);
  // The row reads as status, bar, moment: the first three characters are "10|" and the next ten
  // the day of closing.
  EXPECT_EQ(closed[0].substr(0, 3), "10|");
  EXPECT_EQ(closed[0].substr(3, 10), PawnDayText(TKVRDateTime::Now())) << "the closing moment";
  // The form already open turns read-only too, without being opened again.
  EXPECT_TRUE(f.RecordReadOnly());
  EXPECT_FALSE(f.btnToolBarApprove.Enabled);
  // Opened again: read-only, its approval refused as forged.
  auto& again = OpenCut("k1");
  EXPECT_TRUE(again.RecordReadOnly());
  EXPECT_FALSE(again.btnToolBarApprove.Enabled);
  EXPECT_EQ(d.Fire("btnToolBarApprove", "click").Status, 403);
  // A cut another session closed meanwhile is not closed again.
  auto& stale = OpenCut("k2");
  // The question is raised while k2 is still open and answered after the update below. The
  // confirmation therefore has to look at the stored status and not at the one the form loaded.
  Fire("btnToolBarApprove", "click");
  kit.Exec(
      "UPDATE *database*.[xx_pelu_corte] SET [Status]=10,[Cierre]='2026-12-20 18:00:00' WHERE "
      "[Id]='k2'");
  // No notice, and the closing moment of the other session stays; a second closing would overwrite
  // it.
  EXPECT_EQ(Notices(d.Confirm(true)), "");
  EXPECT_EQ(kit.Rows("SELECT [Cierre] FROM *database*.[xx_pelu_corte] WHERE [Id]='k2'"),
            Rows{"2026-12-20 18:00:00"});
  (void)stale;
}

// Adds stored cuts in each state a transfer can meet: master box, open, closed, and those of
// another branch. Amounts, BranchFunds and Transfers read the result from the tables; Choose and
// Transfer act as the user.
class PawnMasterBoxTest : public PawnCutsTest {
 protected:
  void SetUp() override {
    PawnCutsTest::SetUp();
    // GTEST_SKIP in the base leaves only the base's SetUp, so without this test the insert below
    // would run all the same.
    if (IsSkipped()) return;
    // The box of b1, its cuts A and B open, C closed, and an open cut of b2.
    kit.Exec(
        "INSERT INTO *database*.[xx_pelu_corte] "
        "([Id],[Company],[Unidad_negocio],[Numcorte],[Fecha],[Id_Usuario],"
        "[Status],[Folio]) VALUES ('m1','c1','b1',0,'2026-12-20',NULL,8,0),"
        "('ka','c1','b1',1,'2026-12-20','u1',0,0),('kb','c1','b1',2,'2026-12-20','u2',0,0),"
        "('kc','c1','b1',3,'2026-12-19','u1',10,0),('m2','c1','b2',0,'2026-12-20',NULL,8,0),"
        "('kn','c1','b2',1,'2026-12-20','u1',0,0)");
  }
  // Fondo_Inicial|Efectivo|Fondeo|Retiro of a cut, as amounts.
  std::string Amounts(const std::string& id) {
    const Rows r = kit.Rows(
        "SELECT [Fondo_Inicial],[Efectivo],[Fondeo],[Retiro] FROM *database*.[xx_pelu_corte] "
        "WHERE [Id]='" +
        id + "'");
    // Keeps a missing cut apart from one whose amounts are zero.
    if (r.empty()) return "none";
    std::string out, cell;
    // The added bar closes the last cell, so the loop puts out the fourth amount like the others.
    std::string row = r[0] + "|";
    for (char ch : row) {
      if (ch != '|') {
        cell += ch;
        continue;
      }
      // Each cell goes through an amount and back to text, which gives one spelling for equal
      // values: 300 + 300.50 reads "600.5".
      out += (out.empty() ? "" : "|") + PawnAmountOf(cell).ToText();
      cell.clear();
    }
    return out;
  }
  // The branch's final funds, the master box's included.
  TKVRMoney4 BranchFunds() {
    // A transfer inside the branch must not change this sum; only money brought into the master
    // box raises it.
    TKVRMoney4 sum;
    TKVRQuery q("funds");
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which this method cannot
    // do.
    EXPECT_EQ(kit.Session().OpenDataset(
                  &q, "SELECT * FROM *database*.[xx_pelu_corte] WHERE [Unidad_negocio]='b1'", "",
                  "", "t"),
              "OK");
    for (q.First(); !q.Eof(); q.Next()) sum += PawnCutTotals(PawnCutAmountsOf(q)).FondoFinal;
    return sum;
  }
  // Numcorte|NumcorteDst|Importe|Referencia|Company of each row of the box.
  Rows Transfers() {
    TKVRQuery q("transfers");
    // The order by Id need not be the order of the transfers, so the caller sorts before
    // comparing.
    EXPECT_EQ(kit.Session().OpenDataset(
                  &q, "SELECT * FROM *database*.[xx_pelu_caja_maestra] ORDER BY [Id]", "", "", "t"),
              "OK");
    Rows out;
    for (q.First(); !q.Eof(); q.Next())
      out.push_back(FieldText(q, "Numcorte") + "|" + FieldText(q, "NumcorteDst") + "|" +
                    PawnAmountOf(FieldText(q, "Importe")).ToText() + "|" +
                    FieldText(q, "Referencia") + "|" + FieldText(q, "Company"));
    return out;
  }
  // Writes the ids straight into the form's dataset, past the picker. That is how a closed,
  // foreign or unknown cut reaches the approval, which has to check it itself.
  void Choose(TfrmCajaMaestraEdit& box, const std::string& from, const std::string& to) {
    box.datasetMaestra.Edit();
    box.datasetMaestra.FieldByName("Numcorte").SetAsString(from);
    box.datasetMaestra.FieldByName("NumcorteDst").SetAsString(to);
    box.datasetMaestra.Post();
  }
  // The funding of cut ka from the master box, as the kit breaks it.
  testkit::TAllOrNothing Funding();
  // The transfer of a tab: its amount and reference typed, approved.
  EventAnswer Transfer(const std::string& tab, const std::string& suffix, const std::string& amount,
                       const std::string& reference = "ref") {
    // One approve button serves the three tabs, so the tab has to be shown before the click.
    ShowTab(tab);
    d.Set("ediImporte" + suffix, amount);
    d.Set("ediReferencia" + suffix, reference);
    // Fire expects the click to be accepted even for a bad amount; the verdict comes only with the
    // confirmation below.
    Fire("btnToolBarApprove", "click");
    return d.Confirm(true);
  }
};

TEST_F(PawnMasterBoxTest, EachTransferWithAndWithoutOpeningFund) {
  auto& box = OpenBox();
  // The form found the stored box and made no second one.
  EXPECT_EQ(FieldText(box.dataset1, "Id"), "m1");
  // Each case continues from the balances of the one before. `after` names the cuts checked in
  // that step, `transfers` the whole box table so far, and `cameIn` what entered from outside:
  // 10000, then 12000 for the rest.
  struct Case {
    const char* name;
    const char *tab, *suffix, *from, *to, *amount;
    std::vector<std::pair<std::string, std::string>>
        after;  // cut: Fondo_Inicial|Efectivo|Fondeo|Retiro
    Rows transfers;
    const char* cameIn;
  } cases[] = {
      {"Fondeo Caja Maestra, no opening fund",
       "tabFondeoCajaMaestra",
       "CajaMaestra",
       "",
       "",
       "10000",
       {{"m1", "10000|0|0|0"}},
       {"|m1|10000|ref|c1"},
       "10000"},
      {"Fondeo Caja Maestra again",
       "tabFondeoCajaMaestra",
       "CajaMaestra",
       "",
       "",
       "2000",
       {{"m1", "10000|2000|2000|0"}},
       {"|m1|2000|ref|c1", "|m1|10000|ref|c1"},
       "12000"},
      {"Fondeo Cajas into A, no opening fund",
       "tabFondeoCajas",
       "FondeoCajas",
       "",
       "ka",
       "5000",
       {{"m1", "10000|-3000|2000|5000"}, {"ka", "5000|0|0|0"}},
       {"|m1|2000|ref|c1", "m1|ka|5000|ref|c1", "|m1|10000|ref|c1"},
       "12000"},
      {"Fondeo Cajas into A again",
       "tabFondeoCajas",
       "FondeoCajas",
       "",
       "ka",
       "1000",
       {{"m1", "10000|-4000|2000|6000"}, {"ka", "5000|1000|1000|0"}},
       {"m1|ka|1000|ref|c1", "|m1|2000|ref|c1", "m1|ka|5000|ref|c1", "|m1|10000|ref|c1"},
       "12000"},
      {"Caja - Caja from A into B, no opening fund",
       "tabCajaCaja",
       "CajaCaja",
       "ka",
       "kb",
       "700",
       {{"ka", "5000|300|1000|700"}, {"kb", "700|0|0|0"}},
       {"m1|ka|1000|ref|c1", "|m1|2000|ref|c1", "m1|ka|5000|ref|c1", "|m1|10000|ref|c1"},
       "12000"},
      {"Caja - Caja from B into funded A",
       "tabCajaCaja",
       "CajaCaja",
       "kb",
       "ka",
       "300.50",
       {{"ka", "5000|600.5|1300.5|700"}, {"kb", "700|-300.5|0|300.5"}},
       {"m1|ka|1000|ref|c1", "|m1|2000|ref|c1", "m1|ka|5000|ref|c1", "|m1|10000|ref|c1"},
       "12000"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Chosen anew each time, because a successful transfer clears the entry.
    Choose(box, k.from, k.to);
    Transfer(k.tab, k.suffix, k.amount);
    EXPECT_EQ(Alert(), "Operación aprobada.");
    // Taking 700 from A leaves its Efectivo at 1000 - 700 = 300, and the amount becomes B's
    // opening fund. The 300.50 sent back finds A funded, so its Efectivo rises to 600.5 and its
    // Fondeo to 1300.5.
    for (const auto& [cut, amounts] : k.after) EXPECT_EQ(Amounts(cut), amounts) << cut;
    Rows transfers = Transfers();
    std::sort(transfers.begin(), transfers.end());
    Rows want = k.transfers;
    std::sort(want.begin(), want.end());
    // The last two cases expect the same rows as the fourth: a transfer between two cuts writes
    // nothing to the master box's table.
    EXPECT_EQ(transfers, want);
    EXPECT_EQ(BranchFunds(), TKVRMoney4::Parse(k.cameIn)) << "the funds add up to what came in";
    // The entry starts clean; the box stays at 8.
    EXPECT_EQ(FieldText(box.datasetMaestra, "NumcorteDst"), "");
    EXPECT_EQ(box.ediImporteCajaCaja->Text, "");
    EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[xx_pelu_corte] WHERE [Id]='m1'"),
              Rows{"8"});
    // Closed so that the next case does not read this answer as its own.
    d.App().CloseDialog();
  }
  // The stored final fund follows each transfer.
  const Rows final =
      kit.Rows("SELECT [Fondo_Final] FROM *database*.[xx_pelu_corte] WHERE [Id]='ka'");
  // 5000 + 600.5; the Fondeo of 1300.5 is already part of Efectivo and is not added again.
  EXPECT_EQ(TKVRMoney4::Parse(final[0]), TKVRMoney4::Parse("5600.5"));
}

TEST_F(PawnMasterBoxTest, EachRefusalWritesNothing) {
  auto& box = OpenBox();
  // An empty amount and a zero get the bare message; text that is no number, or a negative one, is
  // quoted in it. "1e3" is refused as well, so exponents do not count as numbers.
  struct Case {
    const char *tab, *suffix, *from, *to, *amount;
    std::string alert;
  } cases[] = {
      {"tabFondeoCajas", "FondeoCajas", "", "ka", "", kPawnBadAmount},
      {"tabFondeoCajas", "FondeoCajas", "", "ka", "mil", kPawnBadAmount + std::string(": \"mil\" no es un número")},
      {"tabFondeoCajas", "FondeoCajas", "", "ka", "0", kPawnBadAmount},
      {"tabFondeoCajas", "FondeoCajas", "", "ka", "-50",
       kPawnBadAmount + std::string(": \"-50\" no puede ser negativo")},
      {"tabFondeoCajaMaestra", "CajaMaestra", "", "", "1e3", kPawnBadAmount + std::string(": \"1e3\" no es un número")},
      {"tabFondeoCajas", "FondeoCajas", "", "", "100", kPawnNoCut},
      {"tabCajaCaja", "CajaCaja", "ka", "", "100", kPawnNoCut},
      {"tabCajaCaja", "CajaCaja", "", "kb", "100", kPawnNoCut},
      {"tabCajaCaja", "CajaCaja", "ka", "ka", "100", kPawnSameCut},
      // Chosen once, not open any more, or another branch's: found in the event itself.
      {"tabFondeoCajas", "FondeoCajas", "", "kc", "100", kPawnCutNotOpen},
      {"tabFondeoCajas", "FondeoCajas", "", "kn", "100", kPawnCutNotOpen},
      {"tabFondeoCajas", "FondeoCajas", "", "m1", "100", kPawnCutNotOpen},
      {"tabCajaCaja", "CajaCaja", "kc", "ka", "100", kPawnCutNotOpen},
      {"tabCajaCaja", "CajaCaja", "ka", "m2", "100", kPawnCutNotOpen},
      {"tabCajaCaja", "CajaCaja", "ka", "nada", "100", kPawnCutNotOpen},
  };
  // One string of five cuts' amounts, taken before the first case. Since no refusal may write, it
  // serves all the cases.
  const std::string before =
      Amounts("m1") + Amounts("ka") + Amounts("kb") + Amounts("kc") + Amounts("kn");
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.tab) + " '" + k.amount + "' " + k.from + ">" + k.to);
    Choose(box, k.from, k.to);
    Transfer(k.tab, k.suffix, k.amount);
    EXPECT_EQ(Alert(), k.alert);
    d.App().CloseDialog();
    EXPECT_EQ(Amounts("m1") + Amounts("ka") + Amounts("kb") + Amounts("kc") + Amounts("kn"),
              before);
    // The box table must stay empty too: a row there without changed amounts would also be a
    // partial write.
    EXPECT_EQ(Transfers(), Rows{});
  }
  // The master box of the form is the branch's: a box turned into another
  // branch's meanwhile takes nothing either.
  kit.Exec("UPDATE *database*.[xx_pelu_corte] SET [Unidad_negocio]='b9' WHERE [Id]='m1'");
  // The open form still holds m1, so the owner of the box has to be checked at the transfer and
  // not only when the form opens.
  Choose(box, "", "ka");
  Transfer("tabFondeoCajas", "FondeoCajas", "100");
  EXPECT_EQ(Alert(), kPawnNoMasterCut);
  EXPECT_EQ(Transfers(), Rows{});
}

TEST_F(PawnMasterBoxTest, TransfersNeedTheEditRightAndAForgedClickIsRefused) {
  // Without E the form can be seen, but nothing on it can be used.
  Letters("A");
  auto& shown = OpenBox();
  EXPECT_FALSE(shown.btnToolBarApprove.Enabled);
  EXPECT_FALSE(shown.selectCorte->Enabled);
  EXPECT_FALSE(shown.ediImporteFondeoCajas->Enabled);
  // A valid target is set past the disabled picker, so the missing right is what stands in the
  // way.
  Choose(shown, "", "ka");
  EXPECT_EQ(d.Fire("btnToolBarApprove", "click").Status, 403);
  EXPECT_EQ(d.Fire("selectCorte", "click").Status, 403);
  EXPECT_EQ(Transfers(), Rows{});
  // A new session is opened under the new letters; the form opened before is not used again.
  Letters("AE");
  auto& box = OpenBox();
  EXPECT_TRUE(box.btnToolBarApprove.Enabled) << "while the box stays at 8";
  EXPECT_TRUE(box.selectCorte->Enabled);
  EXPECT_FALSE(box.ediImporteFondeoCajas->ReadOnly);
  EXPECT_TRUE(box.ediImporteFondeoCajas->Enabled);
  // Saving and deleting stay off even with E: approving a transfer is the way to change the box
  // from here.
  EXPECT_FALSE(box.btnToolBarPost.Enabled);
  EXPECT_FALSE(box.btnToolBarDelete.Enabled);
  // A confirmation that arrives once the right is gone is refused.
  Choose(box, "", "ka");
  ShowTab("tabFondeoCajas");
  d.Set("ediImporteFondeoCajas", "100");
  // The question is asked while the user still has E; the letters change before the answer.
  Fire("btnToolBarApprove", "click");
  Letters("A");
  d.Page();
  // `d.Confirm` is checked directly, since the answer has to be 403.
  EXPECT_EQ(d.Confirm(true).Status, 403) << "the question asks E as its button";
  EXPECT_EQ(Transfers(), Rows{});
}

TEST_F(PawnMasterBoxTest, ThePickerOffersTheBranchsOpenCutsOnly) {
  auto& box = OpenBox();
  Fire("selectCorte", "click");
  auto* list = dynamic_cast<TfrmCorteQuery*>(d.ActiveForm());
  // Stops the test here if another form opened, as the pointer is used next.
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(list->AddOffered()) << "a picker opens no cut";
  Rows offered;
  // m1 is missing for its status 8, kc because it is closed, kn for its branch. kb belongs to u2
  // and is still offered: the picker goes by branch and not by user.
  for (size_t r = 0; r < list->gridDataQuery.Source->RowCount(); ++r)
    offered.push_back(list->gridDataQuery.Source->RowKey(r));
  std::sort(offered.begin(), offered.end());
  // The parentheses keep the macro from taking the comma inside the braces as the end of an
  // argument.
  EXPECT_EQ(offered, (Rows{"ka", "kb"}));
  // Two steps: the first event marks the row, the second takes it and closes the picker.
  Fire("gridDataQuery", "select", "kb");
  Fire("gridDataQuery", "btn", "select");
  ASSERT_EQ(d.ActiveForm(), &box);
  // The dataset keeps the id, while the labels show the number and date of the chosen cut.
  EXPECT_EQ(FieldText(box.datasetMaestra, "NumcorteDst"), "kb");
  EXPECT_EQ(d.Get<TIWEdit>("txtNumcorte").Value(), "2");
  EXPECT_EQ(d.Get<TIWEdit>("txtFecha").Value(), "2026-12-20");
  // The other tab's pickers fill their own labels.
  ShowTab("tabCajaCaja");
  // This picker fills the source, Numcorte, and the labels ending in Ori; the one above filled the
  // target, NumcorteDst.
  Fire("selectCorteOri", "click");
  Fire("gridDataQuery", "select", "ka");
  Fire("gridDataQuery", "btn", "select");
  EXPECT_EQ(FieldText(box.datasetMaestra, "Numcorte"), "ka");
  EXPECT_EQ(d.Get<TIWEdit>("txtNumcorteOri").Value(), "1");
  EXPECT_EQ(d.Get<TIWEdit>("txtUser_nameOri").Value(), "ana");
}

TEST_F(PawnMasterBoxTest, ABranchWithoutMasterBoxGetsOneWhenTheFormOpens) {
  // Takes away both cuts of b2 that SetUp stored, the box and the open one.
  kit.Exec("DELETE FROM *database*.[xx_pelu_corte] WHERE [Unidad_negocio]='b2'");
  auto& box = OpenBox("b2");
  const Rows made = kit.Rows(
      "SELECT [Id],[Numcorte],[Status],[Folio] FROM *database*.[xx_pelu_corte] WHERE "
      "[Unidad_negocio]='b2'");
  ASSERT_EQ(made.size(), 1u);
  // The first ten characters are the id. What remains is number 0, status 8 and folio 0, the state
  // of a new master box.
  EXPECT_EQ(made[0].substr(10), "|0|8|0");
  EXPECT_EQ(FieldText(box.dataset1, "Id"), made[0].substr(0, 10));
  // A second opening finds the box just made, so the count stays at one.
  OpenBox("b2");
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[xx_pelu_corte] WHERE [Unidad_negocio]='b2'"),
            Rows{"1"});
  // A branch id of the menu is a value, never SQL.
  auto& odd = OpenBox("b1' OR '1'='1");
  // Joined into the SQL text, this id would match every row. Taken as a value it names no branch,
  // so the form stays empty and cannot approve.
  EXPECT_TRUE(odd.dataset1.IsEmpty());
  EXPECT_FALSE(odd.btnToolBarApprove.Enabled);
}

// Broken at each of its writes, a transfer leaves both cuts and the master
// box's rows as they were and says why; then it runs whole. Ended by a
// crash at a write, it is stored whole or not at all.
testkit::TAllOrNothing PawnMasterBoxTest::Funding() {
  testkit::TAllOrNothing e;
  e.Tables = {"xx_pelu_corte", "xx_pelu_caja_maestra", "gr_business_units"};
  // Prepares all up to the question, so that the event consists of the confirmation alone.
  e.Arrange = [this]() -> TKVRUserSession& {
    auto& box = OpenBox();
    Choose(box, "", "ka");
    ShowTab("tabFondeoCajas");
    d.Set("ediImporteFondeoCajas", "5000");
    Fire("btnToolBarApprove", "click");
    // Fetched last, because OpenBox starts a new session and the event runs in that one.
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [this] {
    // The event reports success as an empty string. The approval's own message is therefore turned
    // into one, and any other text is passed on as the reason.
    const std::string told = testkit::Told(d, d.Confirm(true));
    return told == "Operación aprobada." ? std::string() : told;
  };
  return e;
}

TEST_F(PawnMasterBoxTest, ATransferIsAllOrNothing) {
  const auto r = testkit::AllOrNothing(kit, Funding());
  EXPECT_EQ(r.Told, "");
  // Two locks, the row of the box and the two cuts.
  EXPECT_GE(r.Writes, 5);
  // The box had no money of its own, so its Efectivo goes below zero; a transfer does not ask for
  // cover.
  EXPECT_EQ(Amounts("m1"), "0|-5000|0|5000");
  EXPECT_EQ(Amounts("ka"), "5000|0|0|0");
  EXPECT_EQ(Transfers().size(), 1u);
}

TEST_F(PawnMasterBoxTest, ATransferEndedByACrashIsStoredWholeOrNotAtAll) {
  // These are the amounts of a transfer stored whole, with both sides changed by the same 5000.
  testkit::CrashAllOrNothing(kit, Funding(), [&] {
    EXPECT_EQ(Amounts("m1"), "0|-5000|0|5000");
    EXPECT_EQ(Amounts("ka"), "5000|0|0|0");
  });
}

// Broken at each of its writes, an opening leaves no cut, no master box and
// the branch's counter as it was; then it runs whole.
TEST_F(PawnCutsTest, AnOpeningIsAllOrNothing) {
  testkit::TAllOrNothing e;
  e.Tables = {"xx_pelu_corte", "gr_business_units", "xx_pelu_caja_maestra"};
  e.Arrange = [&]() -> TKVRUserSession& {
    // The fixed working date gives the stored cut a date that can be written out in the last
    // check.
    OpenCuts(Day(2026, 12, 20).ToOleDate());
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] {
    // Opened, the cut's editor follows with nothing to tell.
    const std::string told = testkit::Told(d, d.Fire("gridDataQuery", "btn", "add"));
    // Success is read from the table and not from the answer. If there is neither a row nor a
    // message, "sin corte" keeps the silence from passing as success.
    if (!Cuts().empty()) return std::string();
    return told.empty() ? std::string("sin corte") : told;
  };
  const auto r = testkit::AllOrNothing(kit, e);
  EXPECT_EQ(r.Told, "");
  // The lock, the master box, the counter and the cut.
  EXPECT_GE(r.Writes, 4);
  EXPECT_EQ(Cuts(), (Rows{"0|2026-12-20|8|0|", "1|2026-12-20|0|0|u1"}));
}

TEST_F(PawnCutsTest, AMovementFolioIsTheCutsNextNumber) {
  // k1 starts from a stored 0, k2 from NULL.
  kit.Exec(
      "INSERT INTO *database*.[xx_pelu_corte] "
      "([Id],[Company],[Unidad_negocio],[Numcorte],[Status],[Folio]) "
      "VALUES ('k1','c1','b1',1,0,0),('k2','c1','b1',2,0,NULL)");
  std::int64_t folio = 0;
  // Each call stores the number it gives out, so the next one continues from there.
  for (std::int64_t want : {1, 2, 3}) {
    ASSERT_EQ(NextPawnCutFolio(kit.Session(), "k1", folio), "OK");
    EXPECT_EQ(folio, want);
  }
  ASSERT_EQ(NextPawnCutFolio(kit.Session(), "k2", folio), "OK");
  // `folio` still held 3 from k1, so the 1 shows that k2 counts on its own.
  EXPECT_EQ(folio, 1) << "an empty folio counts from 0";
  // `rfind` with position 0 finds the text only at the very start, so this asks whether the answer
  // begins with "Error".
  EXPECT_EQ(NextPawnCutFolio(kit.Session(), "nada", folio).rfind("Error", 0), 0u);
  // A failed call sets the number to 0 and does not leave the 1 from the call before.
  EXPECT_EQ(folio, 0);
  // The unknown cut has left no row and changed neither counter.
  EXPECT_EQ(kit.Rows("SELECT [Folio] FROM *database*.[xx_pelu_corte] ORDER BY [Id]"),
            (Rows{"3", "1"}));
}

}  // namespace
}  // namespace kvr
