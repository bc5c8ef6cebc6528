// Sales between branches: the seller's lines (numbered after the highest,
// removed only before the owner's closing took them), the owner's choice
// of the lines addressed to it, the two day lines' sums, every write
// refused once the day it hangs on is closed; and both wizard steps.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/data/KVR.Schema.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formTemplateQuery3.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "pawnshop/KVRPawnshopForms.h"
#include "pawnshop/addon_pelu_formWendropDiariosQuery.h"
#include "pawnshop/closing/KVRBranchSales.h"
#include "pawnshop/closing/KVRDailyCash.h"
#include "pawnshop/closing/KVRDailyClosingLines.h"
#include "pawnshop/closing/KVRDailyLoad.h"
#include "pawnshop/closing/addon_pelu_formCorteCajaEdit.h"
#include "pawnshop/closing/addon_pelu_formWendropDiariosWizardCierre.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using Rows = std::vector<std::string>;

// Builds the day as eight digits, year first, the key that TKVRClosingDay and
// EnsureDailyClosingLines take: 7 March 2026 gives "20260307". The zero padding matters, since
// "%d" would give "202637".
std::string Today() {
  const TKVRDateTime d = TKVRDateTime::Now();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.Year, d.Month, d.Day);
  return buf;
}

// Brings a stored decimal to two places, so that "100" and "100.0000" compare alike as "100.00".
// Text that does not parse comes back unchanged and shows up as it was read in a failed
// comparison.
std::string M(const std::string& stored) {
  TKVRMoney4 m;
  return TKVRMoney4::TryParse(stored, m) ? m.ToString(2) : stored;
}

// Seller b1 and owner b2 of company c1, today's lines of both made.
struct TTwoBranches {
  testkit::TFormsTestKit& Kit;
  // Both days share company and date and differ in the branch alone, so a sale can go from one to
  // the other within the same day.
  TKVRClosingDay Seller{"b1", "c1", Today()}, Owner{"b2", "c1", Today()};
  explicit TTwoBranches(testkit::TFormsTestKit& kit) : Kit(kit) {
    // The lines of both branches must stand before a sale is added: a new sale stores the id of
    // the seller's line, an applied one the id of the owner's line.
    for (const auto* d : {&Seller, &Owner}) {
      TKVRClosingLinesMade made;
      EXPECT_EQ(EnsureDailyClosingLines(kit.Session(), d->Branch, d->Company, d->Day, made), "OK");
    }
  }
  // Adds a line on the seller's side and expects success. A test of a refused line calls
  // AddBranchSale itself, because here the refusal would count as a failure.
  std::string Add() {
    std::string id;
    EXPECT_EQ(AddBranchSale(Kit.Session(), Seller, id), "OK");
    return id;
  }
  // The day's line of the concept of one branch: its id.
  std::string DayLine(const char* table, const std::string& branch) {
    // Finds the line by branch and concept without looking at the date. That is enough while a
    // test makes one day per branch; with a second day in the table the first row found would win.
    const Rows r = Kit.Rows(std::string("SELECT [Id] FROM *database*.[") + table + "] WHERE [Unidad_negocio]='" +
                            branch + "' AND [Concepto]='" + kBranchSalesConcept + "'");
    return r.empty() ? "" : r[0];
  }
  // Reads the difference through the id DayLine finds. A missing line gives empty text, which no
  // expected amount equals.
  std::string Line(const char* table, const std::string& branch) {
    const Rows r = Kit.Rows(std::string("SELECT [Diferencia] FROM *database*.[") + table + "] WHERE [Id]='" +
                            DayLine(table, branch) + "'");
    return r.empty() ? "" : r[0];
  }
  // Closes one side by writing status 10 straight into its lines, without running a closing. The
  // table picks the side: xx_pelu_cierre_caja for the seller, xx_pelu_cierre_caja_origen for the
  // owner.
  void CloseDay(const char* table, const std::string& branch) {
    Kit.Exec(std::string("UPDATE *database*.[") + table + "] SET [Status]=10 WHERE [Unidad_negocio]='" + branch + "'");
  }
  // The row comes back as one text with its columns joined by '|', an unset column leaving nothing
  // between the bars. A removed sale gives no rows, which is how the tests check a removal.
  Rows Sale(const std::string& id, const char* columns) {
    return Kit.Rows(std::string("SELECT ") + columns + " FROM *database*.[xx_pelu_cierre_caja_ventas] WHERE [Id]='" +
                    id + "'");
  }
};

TEST(BranchSales, ANewLineTakesTheHighestNumberPlusOne) {
  testkit::TFormsTestKit kit;
  // Leaves the test as skipped, with the kit's own reason, when the kit cannot run here. It has to
  // come before anything touches the session.
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  TTwoBranches t(kit);
  // The three lines get 1, 2 and 3. With 2 removed the highest is still 3, so the next is 4 and
  // the gap stays. Counting the rows instead would give 3 a second time.
  const std::string one = t.Add(), two = t.Add(), three = t.Add();
  EXPECT_EQ(RemoveBranchSale(kit.Session(), t.Seller, two), "OK");
  const std::string four = t.Add();
  EXPECT_EQ(kit.Rows("SELECT [Linea] FROM *database*.[xx_pelu_cierre_caja_ventas] ORDER BY [Linea]"),
            (Rows{"1", "3", "4"}));
  // A new line starts open, with status 0, and already hangs on the seller's day line; that link
  // is what later ties it to the seller's closing.
  EXPECT_EQ(t.Sale(four, "[Unidad_Negocio_origen],[Company],[Status],[Cierre_caja_origen_Id]"),
            Rows{"b1|c1|0|" + t.DayLine("xx_pelu_cierre_caja", "b1")});
  // A closed seller's day takes no new line.
  t.CloseDay("xx_pelu_cierre_caja", "b1");
  std::string none;
  // The refusal is told by an empty result, not by an exception, and the id passed in stays empty.
  // The count below shows that nothing was stored either.
  EXPECT_EQ(AddBranchSale(kit.Session(), t.Seller, none), "");
  EXPECT_EQ(none, "");
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[xx_pelu_cierre_caja_ventas]"), Rows{"3"});
}

// What each side may still do once a day or the sale is closed.
TEST(BranchSales, EachWriteIsRefusedOnceWhatItHangsOnIsClosed) {
  // The last three columns hold the answer expected from each call: "OK" when it is done, empty
  // when a closed day refuses it, or the message kBranchSaleApplied when the sale itself was
  // taken.
  const struct {
    const char* Name;
    const char* Closed;  // "seller", "owner", "sale" or ""
    const char* Remove;
    const char* Amounts;
    const char* Apply;
  } cases[] = {
      {"all open", "", "OK", "OK", "OK"},
      {"seller's day closed", "seller", "", "", "OK"},
      {"owner's day closed", "owner", "OK", "OK", ""},
      {"the owner's closing took the sale", "sale", kBranchSaleApplied, "", ""},
  };
  // A fresh database for each case, since a case closes a day or deletes the sale and would spoil
  // the next one.
  for (const auto& c : cases) {
    testkit::TFormsTestKit kit;
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    TTwoBranches t(kit);
    const std::string id = t.Add();
    // Owner and amounts are set while everything is open. The 100 stored here is what must survive
    // a refused write further down.
    ASSERT_EQ(SetBranchSaleOwner(kit.Session(), t.Seller, id, "b2"), "OK");
    ASSERT_EQ(StoreBranchSaleAmounts(kit.Session(), t.Seller, id, "100", "20"), "OK");
    const std::string closed = c.Closed;
    // Each closing touches different rows: the seller's day lines, the owner's day lines, or the
    // status of the sale itself with both days left open.
    if (closed == "seller") t.CloseDay("xx_pelu_cierre_caja", "b1");
    if (closed == "owner") t.CloseDay("xx_pelu_cierre_caja_origen", "b2");
    if (closed == "sale") kit.Exec("UPDATE *database*.[xx_pelu_cierre_caja_ventas] SET [Status]=10");
    // Applying comes first and removing last, because a removal deletes the row the other checks
    // read. The first case also shows that an applied sale with status 0 can still be changed and
    // removed by its seller.
    EXPECT_EQ(ApplyBranchSale(kit.Session(), t.Owner, id, true), c.Apply) << c.Name;
    // The expense is no number, yet the open cases expect "OK": unreadable text does not make the
    // write fail.
    EXPECT_EQ(StoreBranchSaleAmounts(kit.Session(), t.Seller, id, "300", "abc"), c.Amounts) << c.Name;
    const Rows amounts = t.Sale(id, "[Ingreso_Origen],[Egreso_Origen],[Diferencia_origen]");
    ASSERT_EQ(amounts.size(), 1u) << c.Name;
    // The text up to the first '|' is the income. It reads 300.00 when the write was accepted and
    // still 100.00 when it was refused.
    EXPECT_EQ(M(amounts[0].substr(0, amounts[0].find('|'))), std::string(c.Amounts) == "OK" ? "300.00" : "100.00")
        << c.Name;
    EXPECT_EQ(RemoveBranchSale(kit.Session(), t.Seller, id), c.Remove) << c.Name;
    // The answer alone is not trusted: after "OK" the row must be gone, after a refusal it must
    // still be there.
    EXPECT_EQ(t.Sale(id, "[Id]").size(), std::string(c.Remove) == "OK" ? 0u : 1u) << c.Name;
  }
}

TEST(BranchSales, TheOwnersChoiceAndItsAmounts) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  TTwoBranches t(kit);
  // Two sales of one seller go to different owners, so that the owner's sum and the seller's sum
  // come out different below. No day lines are made for b3.
  const std::string id = t.Add(), other = t.Add();
  ASSERT_EQ(SetBranchSaleOwner(kit.Session(), t.Seller, id, "b2"), "OK");
  ASSERT_EQ(SetBranchSaleOwner(kit.Session(), t.Seller, other, "b3"), "OK");
  ASSERT_EQ(StoreBranchSaleAmounts(kit.Session(), t.Seller, id, "150.5", "0.5"), "OK");
  ASSERT_EQ(StoreBranchSaleAmounts(kit.Session(), t.Seller, other, "99", "0"), "OK");
  // The id of the owner's day line. An applied sale stores it in Cierre_caja_destino_Id, and that
  // link is checked several times from here on.
  const std::string origin = t.DayLine("xx_pelu_cierre_caja_origen", "b2");
  // A sale addressed to another branch is not this owner's to apply.
  EXPECT_EQ(ApplyBranchSale(kit.Session(), t.Owner, other, true), "");
  EXPECT_EQ(ApplyBranchSale(kit.Session(), t.Owner, id, true), "OK");
  EXPECT_EQ(t.Sale(id, "[Aplicar],[Cierre_caja_destino_Id]"), Rows{"1|" + origin});
  // Compares the first ten characters, the date, so that a time of day stored behind it does not
  // matter.
  EXPECT_EQ(t.Sale(id, "[Fecha_aplicacion_destino]").at(0).substr(0, 10), DailyDayValue(t.Owner.Day));
  // The two sums take different sales. The owner's takes the applied one addressed to it: 150.50
  // less 0.50 is 150.00. The seller's takes both, applied or not: 150.50 + 99 = 249.50, less 0.50
  // is 249.00.
  StoreBranchSaleSums(kit.Session(), t.Owner);
  StoreBranchSaleSums(kit.Session(), t.Seller);
  // Reads the three amounts of a branch's sales line and brings each to two decimals. A missing
  // row makes at(0) throw, which fails the test.
  auto line = [&](const char* table, const std::string& branch) {
    const Rows r = kit.Rows(std::string("SELECT [Ingreso],[Egreso],[Diferencia] FROM *database*.[") + table +
                            "] WHERE [Unidad_negocio]='" + branch + "' AND [Concepto]='" + kBranchSalesConcept + "'");
    std::string out;
    std::string cell;
    // The bar added at the end closes the last cell; without it the difference would be collected
    // but never written to the result.
    for (char ch : r.at(0) + "|") {
      if (ch != '|') { cell += ch; continue; }
      out += (out.empty() ? "" : "|") + M(cell);
      cell.clear();
    }
    return out;
  };
  EXPECT_EQ(line("xx_pelu_cierre_caja_origen", "b2"), "150.50|0.50|150.00");
  EXPECT_EQ(line("xx_pelu_cierre_caja", "b1"), "249.50|0.50|249.00");

  // The owner's row stored: both differences; unapplied it hangs on nothing.
  TKVRReceivedSale row;
  // The owner may correct the seller's amounts while the seller's day is open: income goes from
  // 150.50 to 160, expense from 0.50 to 10. Aplicar false takes the sale out of the owner's
  // closing in the same write.
  row.IngresoOrigen = TKVRMoney4::FromInteger(160);
  row.EgresoOrigen = TKVRMoney4::FromInteger(10);
  row.IngresoDestino = TKVRMoney4::FromInteger(155);
  row.Aplicar = false;
  EXPECT_EQ(StoreReceivedBranchSale(kit.Session(), t.Owner, id, row), "OK");
  Rows stored = t.Sale(id, "[Ingreso_Origen],[Diferencia_origen],[Diferencia_Destino],[Aplicar],[Cierre_caja_destino_Id]");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(M(stored[0].substr(0, stored[0].find('|'))), "160.00");
  // The row ends in a bar because its last column is empty. Searching from the last character but
  // one skips that bar and finds the one before Aplicar, so the piece compared is "|0|".
  EXPECT_EQ(stored[0].substr(stored[0].rfind('|', stored[0].size() - 2)), "|0|");
  // Once the seller's day is closed the seller's amounts stand.
  ASSERT_EQ(ApplyBranchSale(kit.Session(), t.Owner, id, true), "OK");
  t.CloseDay("xx_pelu_cierre_caja", "b1");
  row.IngresoOrigen = TKVRMoney4::FromInteger(999);
  // With no value in Aplicar the stored choice stands. That is why the sale is still applied
  // afterwards, although the row object carried false a moment ago.
  row.Aplicar.reset();
  // The answer is the message about the seller's closed day, and the 999 does not reach the table:
  // the income read back is still 160.00.
  EXPECT_EQ(StoreReceivedBranchSale(kit.Session(), t.Owner, id, row), kBranchSaleSellerClosed);
  stored = t.Sale(id, "[Ingreso_Origen],[Aplicar],[Cierre_caja_destino_Id]");
  EXPECT_EQ(M(stored.at(0).substr(0, stored[0].find('|'))), "160.00");
  EXPECT_EQ(stored[0].substr(stored[0].find('|')), "|1|" + origin);
  // A new owner chosen takes the sale out of the former owner's closing.
  kit.Exec("UPDATE *database*.[xx_pelu_cierre_caja] SET [Status]=0");
  // The seller's day was put back to status 0 just before, so the choice is made on an open day.
  // The sale was applied by b2; with b3 chosen both the mark and the link to b2's line must be
  // cleared, or b2 would go on counting a sale no longer addressed to it.
  EXPECT_EQ(SetBranchSaleOwner(kit.Session(), t.Seller, id, "b3"), "OK");
  EXPECT_EQ(t.Sale(id, "[Unidad_Negocio_destino],[Aplicar],[Cierre_caja_destino_Id]"), Rows{"b3|0|"});
  // Neither side's day is open any more: the steps offer nothing.
  EXPECT_TRUE(BranchSalesDayOpen(kit.Session(), t.Owner, false));
  // The last argument goes with the side asked about: true with the seller's day, false with the
  // owner's. The owner's day still answers open just before, so the two false answers below come
  // from these closings.
  t.CloseDay("xx_pelu_cierre_caja", "b1");
  t.CloseDay("xx_pelu_cierre_caja_origen", "b2");
  EXPECT_FALSE(BranchSalesDayOpen(kit.Session(), t.Seller, true));
  EXPECT_FALSE(BranchSalesDayOpen(kit.Session(), t.Owner, false));
}

// A new line and the two day lines' sums, each broken at each of its
// writes: no line, no number taken, the sums as they were; then each whole.
TEST(BranchSales, ANewLineAndTheSumsAreAllOrNothing) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  TTwoBranches t(kit);
  // An applied sale of 100 less 20 gives both sums something to write: 80 on the seller's line and
  // 80 on the owner's.
  const std::string first = t.Add();
  ASSERT_EQ(SetBranchSaleOwner(kit.Session(), t.Seller, first, "b2"), "OK");
  ASSERT_EQ(StoreBranchSaleAmounts(kit.Session(), t.Seller, first, "100", "20"), "OK");
  ASSERT_EQ(ApplyBranchSale(kit.Session(), t.Owner, first, true), "OK");
  // Turns an outcome into text: empty when the run went well, the exception's message when a write
  // failed. The kit can then compare what was told with what was stored.
  const auto told = [](const std::function<std::string()>& run) {
    try {
      return run();
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
  };
  const std::function<std::string()> events[] = {
      [&] {
        // A refused line comes back as an empty id without throwing, so it is turned into a text
        // here; otherwise a refusal would pass for a success.
        std::string id;
        AddBranchSale(kit.Session(), t.Seller, id);
        return id.empty() ? std::string("sin renglón") : std::string();
      },
      [&] {
        StoreBranchSaleSums(kit.Session(), t.Seller);
        return std::string();
      },
      [&] {
        StoreBranchSaleSums(kit.Session(), t.Owner);
        return std::string();
      },
  };
  // The fewest writes each event must make, in the order of the events. An event that wrote
  // nothing would pass the all-or-nothing check without proving anything.
  const int least[] = {1, 2, 2};
  // Describes one event for the kit: the tables to compare, the session whose writes fail, and the
  // call to run.
  const auto event = [&](int k) {
    testkit::TAllOrNothing e;
    e.Tables = {"xx_pelu_cierre_caja_ventas", "xx_pelu_cierre_caja", "xx_pelu_cierre_caja_origen"};
    e.Arrange = [&kit]() -> TKVRUserSession& { return kit.Session(); };
    // The index is captured by value because the description is used after this lambda has
    // returned; a reference to its parameter would then point at nothing.
    e.Event = [&, k] { return told(events[k]); };
    return e;
  };
  // The new line runs first, so both sums are taken with two lines present. The second has neither
  // owner nor amounts and adds nothing to the 80.
  for (int k = 0; k < 3; ++k) {
    const auto r = testkit::AllOrNothing(kit, event(k));
    EXPECT_EQ(r.Told, "") << k;
    EXPECT_GE(r.Writes, least[k]) << k;
  }
  // The runs that failed used up no number: the line finally stored is 2, directly after the
  // first.
  EXPECT_EQ(kit.Rows("SELECT [Linea] FROM *database*.[xx_pelu_cierre_caja_ventas] ORDER BY [Linea]"),
            (Rows{"1", "2"}));
  // The seller's sales line and the owner's received line.
  EXPECT_EQ(M(t.Line("xx_pelu_cierre_caja", "b1")), "80.00");
  EXPECT_EQ(M(t.Line("xx_pelu_cierre_caja_origen", "b2")), "80.00");
  // A new line ended by a crash: stored with its number, or not at all.
  testkit::CrashAllOrNothing(kit, event(0), [&] {
    // The crash run ends with one more whole line, numbered 3, so an interrupted attempt leaves
    // neither a gap nor a duplicate.
    EXPECT_EQ(kit.Rows("SELECT [Linea] FROM *database*.[xx_pelu_cierre_caja_ventas] ORDER BY [Linea]"),
              (Rows{"1", "2", "3"}));
  }, 1);
}

// ---- the wizard's two steps

// The business units' list the seller's picker opens by name, over the
// group's branches (the master-data list is another library's).
class TfrmBranchesPick : public TfrmTemplateQuery3 {
 public:
  explicit TfrmBranchesPick(web::TIWApplication& app) : TfrmTemplateQuery3(app, "frmBranchesPick") {
    // The starred words are places the query form fills in. The filter narrows the list to the
    // session's company and the order falls back to the name.
    KVRFormQuery.QuerySQL.SetText("SELECT * FROM *database*.[gr_business_units] WHERE *filter* ORDER BY *orderby*");
    KVRFormQuery.QueryFilter.SetText("[Company]='*company*'");
    KVRFormQuery.QueryFastOrderByValue = "[Name]";
    gridDataQuery.Columns = {{"Name", "Nombre"}, {"Id", "Id"}};
  }
  // Answers with the class name the wizard's picker asks for, the same name under which Branches
  // registers this form.
  std::string ClassName() const override { return "TfrmBusinessUnitsQuery"; }
};

// Drives the wizard as a browser would. W is borrowed from the application and stays null when the
// form did not open, so each test checks it before use.
struct TWizard {
  testkit::TFormsTestKit& Kit;
  web::HeadlessDriver D;
  TfrmAddon_pelu_formWendropDiariosWizardCierre* W = nullptr;
  TWizard(testkit::TFormsTestKit& kit, const std::string& branch) : Kit(kit), D(kit) {
    // The way in is the user's: open the list, select the branch's row, press edit. The wizard is
    // then the active form.
    kit.OpenList<TfrmAddon_pelu_formWendropDiariosQuery>(D);
    EXPECT_EQ(D.Fire("gridDataQuery", "select", branch).Status, 200);
    EXPECT_EQ(D.Fire("gridDataQuery", "btn", "edit").Status, 200);
    W = dynamic_cast<TfrmAddon_pelu_formWendropDiariosWizardCierre*>(D.ActiveForm());
  }
  void Step(web::TIWTabPage& tab) {
    // The pager takes a position, not a page, so the page is looked up by address. The tests keep
    // working when pages are reordered.
    const auto pages = W->tabsPager.Pages();
    for (std::size_t at = 0; at < pages.size(); ++at)
      if (pages[at] == &tab) {
        EXPECT_EQ(D.Fire("tabsPager", "select", std::to_string(at)).Status, 200);
      }
  }
  int Fire(const std::string& c, const std::string& e, const std::string& p = {}) { return D.Fire(c, e, p).Status; }
  // The text of the dialog now open, or empty when there is none, so a missing message fails a
  // comparison without a null access.
  std::string Alert() {
    const auto* dialog = D.App().Dialog();
    return dialog ? dialog->Text : std::string();
  }
};

// Must run before the wizard is opened: it registers the forms, gives them their letters and
// stores the two branches. The names matter, as the steps show "Norte" and "Centro" where the
// sales hold b1 and b2.
void Branches(testkit::TFormsTestKit& kit) {
  RegisterPawnshopForms();
  RegisterForm<TfrmBranchesPick>("TfrmBusinessUnitsQuery");
  for (const char* f : {"frmAddon_pelu_formWendropDiariosQuery", "frmAddon_pelu_formWendropDiariosWizardCierre"})
    kit.Letters(f, "AEIDV");
  kit.Letters("frmBranchesPick", "A");
  kit.Exec("INSERT INTO *database*.[business_units] ([Id],[Company],[Code],[Name]) VALUES "
           "('b1','c1','B1','Norte'),('b2','c1','B2','Centro')");
  kit.Exec("INSERT INTO *database*.[gr_business_units] ([Id],[Company],[Name]) VALUES "
           "('b1','c1','Norte'),('b2','c1','Centro')");
  kit.Exec("INSERT INTO *database*.[security_group_business_units] ([Id],[Group_Id],[Business_Unit_Id]) "
           "VALUES ('s1','kgu1','b1'),('s2','kgu1','b2')");
}

TEST(BranchSales, TheSellersStep) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  Branches(kit);
  // No day lines are made by hand here, so the new sale below hangs on what the wizard itself
  // prepared for the day.
  TWizard w(kit, "b1");
  ASSERT_NE(w.W, nullptr);
  w.Step(w.W->tabVentas);
  // Nothing chosen to remove.
  EXPECT_EQ(w.Fire("btnDeleteItems", "click"), 200);
  EXPECT_EQ(w.Alert(), kBranchSaleNotChosen);
  // A line added, its owner chosen from the list, its amounts typed.
  EXPECT_EQ(w.Fire("btnInsertItems", "click"), 200);
  // Inserting stores the line at once and the form keeps its id. The edits that follow change this
  // stored line; there is no separate save.
  ASSERT_FALSE(w.W->vId_venta_sucursal_origen.empty());
  const std::string id = w.W->vId_venta_sucursal_origen;
  EXPECT_EQ(w.W->tabsItems->ActiveCaption(), "Ventas");
  EXPECT_EQ(w.Fire("selectsucursal", "click"), 200);
  ASSERT_NE(dynamic_cast<TfrmBranchesPick*>(w.D.ActiveForm()), nullptr);
  EXPECT_EQ(w.Fire("gridDataQuery", "select", "b2"), 200);
  EXPECT_EQ(w.Fire("gridDataQuery", "btn", "select"), 200);
  // Choosing in the list must return to the very same wizard object, not to a new one, or the id
  // of the line being edited would be lost.
  ASSERT_EQ(w.D.ActiveForm(), w.W);
  EXPECT_EQ(w.W->ediItemProdDesc->Text, "Centro");
  // Set fills the edit on the page and sends nothing; the change event fired below posts it. The
  // unreadable expense must not keep the income of 250 from being stored.
  w.D.Set("ediIngresoSucur", "250");
  w.D.Set("ediEgresoSucur", "abc");
  EXPECT_EQ(w.Fire("ediIngresoSucur", "change"), 200);
  const Rows stored = kit.Rows("SELECT [Linea],[Unidad_Negocio_destino],[Ingreso_Origen],[Egreso_Origen] FROM "
                               "*database*.[xx_pelu_cierre_caja_ventas]");
  ASSERT_EQ(stored.size(), 1u);
  // The first five characters, "1|b2|", are the line number and the owner chosen. The income then
  // runs from position 5 to the last bar.
  EXPECT_EQ(stored[0].substr(0, 5), "1|b2|");
  EXPECT_EQ(M(stored[0].substr(5, stored[0].rfind('|') - 5)), "250.00");
  // The seller's concept line and its step follow at once.
  EXPECT_EQ(TypedAmount(w.W->ConceptEdits[11][0]->Text).ToString(2), "250.00");
  // Back on the grid: the line stands, selected.
  EXPECT_EQ(w.Fire("tabsItems", "select", "0"), 200);
  EXPECT_EQ(w.W->ventasRows.RowCount(), 1u);
  EXPECT_EQ(w.W->gridItems.SelectedKey, id);

  // A second line left without its owner is dropped going back to the grid.
  EXPECT_EQ(w.Fire("btnInsertItems", "click"), 200);
  // Leaving the detail page is the moment the missing owner is noticed. The count of one shows
  // that the half-made line was deleted, while the first line stayed.
  EXPECT_EQ(w.Fire("tabsItems", "select", "0"), 200);
  EXPECT_EQ(w.Alert(), "Debe indicar la sucursal (Ventas otras sucursales)");
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[xx_pelu_cierre_caja_ventas]"), Rows{"1"});

  // "Quitar" asks, then removes; once the owner's closing took a line it
  // stays, with the owner's word.
  EXPECT_EQ(w.Fire("gridItems", "select", id), 200);
  EXPECT_EQ(w.Fire("btnDeleteItems", "click"), 200);
  // The sale is taken between the question and the answer. The removal must therefore look at the
  // status again when confirmed, not rely on what held when the button was pressed.
  kit.Exec("UPDATE *database*.[xx_pelu_cierre_caja_ventas] SET [Status]=10");
  EXPECT_EQ(w.D.Confirm(true).Status, 200);
  EXPECT_EQ(w.Alert(), kBranchSaleApplied);
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[xx_pelu_cierre_caja_ventas]"), Rows{"1"});
  kit.Exec("UPDATE *database*.[xx_pelu_cierre_caja_ventas] SET [Status]=0");
  EXPECT_EQ(w.Fire("btnDeleteItems", "click"), 200);
  EXPECT_EQ(w.D.Confirm(true).Status, 200);
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[xx_pelu_cierre_caja_ventas]"), Rows{"0"});
  // With its one sale gone, the seller's concept falls from 250.00 back to zero at once, without
  // leaving the step.
  EXPECT_EQ(TypedAmount(w.W->ConceptEdits[11][0]->Text).ToString(2), "0.00");
}

TEST(BranchSales, TheOwnersStep) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  Branches(kit);
  // The seller's side is done through the functions before the owner's wizard opens, so the sale
  // is already waiting when the step is shown.
  TTwoBranches t(kit);
  const std::string id = t.Add();
  ASSERT_EQ(SetBranchSaleOwner(kit.Session(), t.Seller, id, "b2"), "OK");
  ASSERT_EQ(StoreBranchSaleAmounts(kit.Session(), t.Seller, id, "300", "0"), "OK");
  TWizard w(kit, "b2");
  ASSERT_NE(w.W, nullptr);
  w.Step(w.W->tabVentasRecibidas);
  ASSERT_EQ(w.W->ventasOtrasRows.RowCount(), 1u);
  EXPECT_EQ(w.W->ventasOtrasRows.Value(0, "Sucursal_origen"), "Norte");
  EXPECT_EQ(w.Fire("btnSeleccOtras", "click"), 200);
  // Nothing is selected yet although the grid has a row: a single row is not taken as chosen by
  // itself.
  EXPECT_EQ(w.Alert(), "Seleccione renglón.");
  EXPECT_EQ(w.Fire("gridItems2", "select", id), 200);
  EXPECT_EQ(w.Fire("btnSeleccOtras", "click"), 200);
  const std::string origin = t.DayLine("xx_pelu_cierre_caja_origen", "b2");
  EXPECT_EQ(t.Sale(id, "[Aplicar],[Cierre_caja_destino_Id]"), Rows{"1|" + origin});
  EXPECT_EQ(w.W->ventasOtrasRows.Value(0, "Aplicar"), "1");
  // Applied, the sale counts on the money step.
  EXPECT_EQ(TypedAmount(w.W->OriginEdits[8][0]->Text).ToString(2), "300.00");
  // The cell typed waits for the step to store it.
  w.D.Set(w.W->gridItems2.CellName(id, "Ingreso_Origen"), "280");
  // Selecting the row posts the typed cell but stores nothing, so the table still reads 300.00.
  // Going to another step is what writes the 280, and the sum on the money step then follows.
  EXPECT_EQ(w.Fire("gridItems2", "select", id), 200);
  EXPECT_EQ(M(t.Sale(id, "[Ingreso_Origen]").at(0)), "300.00");
  w.Step(w.W->tabMovtosDinero);
  EXPECT_EQ(M(t.Sale(id, "[Ingreso_Origen]").at(0)), "280.00");
  EXPECT_EQ(TypedAmount(w.W->OriginEdits[8][0]->Text).ToString(2), "280.00");
  w.Step(w.W->tabVentasRecibidas);
  EXPECT_EQ(w.Fire("gridItems2", "select", id), 200);
  EXPECT_EQ(w.Fire("btnDeseleccOtras", "click"), 200);
  // Taking the sale back clears the mark and the link together, and its 280.00 leaves the owner's
  // sum.
  EXPECT_EQ(t.Sale(id, "[Aplicar],[Cierre_caja_destino_Id]"), Rows{"0|"});
  EXPECT_EQ(TypedAmount(w.W->OriginEdits[8][0]->Text).ToString(2), "0.00");
}

// The lists of the sales and the cut's view, opened by name.
TEST(BranchSales, TheSalesListAndTheCutsView) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  Branches(kit);
  // The cut's form gets the same letters as the editable forms, yet the record must open read only
  // with its save button off.
  kit.Letters("frmCorteCajaEdit", "AEIDV");
  kit.Exec("INSERT INTO *database*.[xx_pelu_corte] ([Id],[Company],[Unidad_negocio],[Numcorte],[Fecha],[Status]) "
           "VALUES ('k1','c1','b2',3,'2026-12-27',0)");
  kit.MainForm = [](web::TIWApplication& app) -> web::TIWAppForm& {
    auto& f = app.CreateForm<TfrmCorteCajaEdit>();
    // The id is set before the first page is drawn, so the form opens on this cut.
    f.KVRFormEdit.CurrentId = "k1";
    return f;
  };
  web::HeadlessDriver d(kit);
  d.NewSession();
  d.Page();
  auto* cut = dynamic_cast<TfrmCorteCajaEdit*>(d.ActiveForm());
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(d.Get<web::TIWEdit>("txtName").Value(), "Centro");
  EXPECT_EQ(d.Get<web::TIWEdit>("txtFecha").Value().substr(0, 10), "2026-12-27");
  EXPECT_TRUE(cut->RecordReadOnly());
  EXPECT_FALSE(cut->btnToolBarPost.Enabled);

  // The owner's hidden picker lists the sales addressed to it.
  TTwoBranches t(kit);
  const std::string id = t.Add();
  ASSERT_EQ(SetBranchSaleOwner(kit.Session(), t.Seller, id, "b2"), "OK");
  kit.Letters("frmVentasSucursalesQuery", "A");
  TWizard w(kit, "b2");
  ASSERT_NE(w.W, nullptr);
  // The page holding the picker is normally hidden; it is shown here so that its button can be
  // pressed.
  w.W->tabForm2->Visible = true;
  w.Step(w.W->tabVentasRecibidas);
  EXPECT_EQ(w.Fire("tabsItems2", "select", "1"), 200);
  EXPECT_EQ(w.Fire("selectId", "click"), 200);
  auto* list = dynamic_cast<TfrmVentasSucursalesQuery*>(w.D.ActiveForm());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->gridDataQuery.Source->RowCount(), 1u);
  EXPECT_EQ(list->gridDataQuery.Source->Value(0, "sucursal_origen"), "Norte");
  EXPECT_EQ(w.Fire("gridDataQuery", "select", id), 200);
  EXPECT_EQ(w.Fire("gridDataQuery", "btn", "select"), 200);
  // Choosing a row brings the whole sale into datasetaux, which the check reads back by its id.
  EXPECT_EQ(FieldText(w.W->datasetaux, "Id"), id);
}

// The demo's "Sucursal Centro" finds today's sale "Sucursal Norte" made of
// its goods on its step, and applies it.
TEST(BranchSales, TheDemoSaleForCentro) {
  testkit::TKitUser demo;
  demo.Company = "cmp0000001";
  testkit::TFormsTestKit kit(demo);
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  // The demo data has to be in the databases before the wizard opens, because the day and its
  // sales are read from them.
  LoadDemoData(kit.Session().KVRDatabase(), kit.GlobalDatabase(), kit.EntityDatabase(), DefaultSchemaDirectory());
  RegisterPawnshopForms();
  for (const char* f : {"frmAddon_pelu_formWendropDiariosQuery", "frmAddon_pelu_formWendropDiariosWizardCierre"})
    kit.Letters(f, "AEIDV");
  kit.Exec("INSERT INTO *database*.[security_group_business_units] ([Id],[Group_Id],[Business_Unit_Id]) "
           "VALUES ('s1','kgu1','bun0015001')");
  TWizard w(kit, "bun0015001");
  ASSERT_NE(w.W, nullptr);
  w.Step(w.W->tabVentasRecibidas);
  ASSERT_EQ(w.W->ventasOtrasRows.RowCount(), 1u);
  EXPECT_EQ(w.W->ventasOtrasRows.Value(0, "Sucursal_origen"), "Sucursal Norte");
  EXPECT_EQ(w.Fire("gridItems2", "select", "vts0018301"), 200);
  EXPECT_EQ(w.Fire("btnSeleccOtras", "click"), 200);
  // Applying the demo sale brings its 350.00 to the owner's sum, which runs the demo rows through
  // the same path as the sales made by hand.
  EXPECT_EQ(TypedAmount(w.W->OriginEdits[8][0]->Text).ToString(2), "350.00");
}

}  // namespace
}  // namespace kvr
