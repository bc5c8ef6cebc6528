// Documents written by several sessions at once, each with its own
// connection: numbers never repeat and a company keeps one numbering row,
// the inventory's counter in that row goes on as before, and an editor
// whose document another session approved meanwhile writes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <mutex>
#include <set>
#include <thread>

#include "core/forms/KVRNextNumbers.h"
#include "documents/DocumentsTestFixture.h"

namespace kvr {
namespace {

using namespace web;
using namespace documents_testing;

// Each test gets its own kit, so company, rights and numbering row start afresh. The tests share
// the kit between threads, while each thread drives a HeadlessDriver of its own.
class DocumentsConcurrencyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, so nothing is seeded and the test body does not run.
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    SeedCompany(kit);
    GrantDocuments(kit);
  }
  // Creates `count` invoices through the list of its own session (the SI
  // list, which new sessions start on), each with a description; the
  // numbers they got, or a failure.
  void CreateInvoices(int count, std::latch& start, std::vector<long long>& numbers, std::string& failure) {
    // Built inside the thread, so that the session and its connection belong to this thread alone.
    HeadlessDriver d(kit);
    OpenSessionList(d);
    // The session is already open here. Waiting only now lets the threads ask for their first
    // numbers together, not spread out by the time each login takes.
    start.arrive_and_wait();
    // Stops at the first failure. The text goes back to the main thread, which does the asserting
    // once the threads are joined.
    for (int i = 0; i < count && failure.empty(); ++i) {
      auto a = d.Fire("gridDataQuery", "btn", "add");
      // Null when "add" did not open the editor, which is reported as a failure instead of being
      // dereferenced.
      auto* f = dynamic_cast<TfrmPurchasesSalesEdit*>(d.ActiveForm());
      if (a.Status != 200 || !f) {
        failure = "add: " + a.Error;
        break;
      }
      const std::string number = FieldText(f->dataset1, "Number");
      if (number.empty()) failure = "no number: " + kit.Data(d.App()).FatalError;
      for (const auto& n : a.Notifications)
        if (n.Kind == NotifyKind::Error) failure = n.Text;
      // Kept even when an error was notified, so that a number given twice still shows up in the
      // count.
      if (!number.empty()) numbers.push_back(std::stoll(number));
      // Typed into, so that back keeps it (one left untouched leaves no row).
      d.Set("ediDescription", "Factura " + number);
      // Going back returns to the list, where the next round's "add" is fired.
      if (d.Fire("btnToolBarBack", "click").Status != 200) failure = "back";
    }
  }
  testkit::TFormsTestKit kit;
};

TEST_F(DocumentsConcurrencyTest, EightSessionsCreatingFiftyInvoicesEachGetFourHundredNumbers) {
  // Eight threads of fifty invoices make 400 numbers, the figure the SQL checks below expect as
  // text.
  constexpr int kSessions = 8, kEach = 50;
  StartOnMenuList(kit, "frmPurchasesSalesQuerySI");
  // The latch count has to equal the number of threads that arrive; with fewer arrivals all of
  // them would wait forever.
  std::latch start(kSessions);
  // Both vectors get their full size before any thread starts and are not resized afterwards, so
  // the references handed to the threads stay valid. Each thread writes its own slot, which needs
  // no lock.
  std::vector<std::vector<long long>> numbers(kSessions);
  std::vector<std::string> failures(kSessions);
  std::vector<std::thread> threads;
  for (int k = 0; k < kSessions; ++k)
    threads.emplace_back([&, k] { CreateInvoices(kEach, start, numbers[k], failures[k]); });
  for (auto& t : threads) t.join();
  // The set drops repeated numbers. A size of 400 with 1 as the smallest and 400 as the largest
  // therefore proves that there is neither a duplicate nor a gap.
  std::set<long long> all;
  for (int k = 0; k < kSessions; ++k) {
    EXPECT_EQ(failures[k], "") << "session " << k;
    all.insert(numbers[k].begin(), numbers[k].end());
  }
  EXPECT_EQ(all.size(), static_cast<size_t>(kSessions * kEach));
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(*all.begin(), 1);
  EXPECT_EQ(*all.rbegin(), kSessions * kEach);
  // One numbering row whose counter stands at the last number given. A second row for the company
  // would make the count 2.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*), MAX([Sales_Invoice]) FROM *database*.[next_numbers]"), Rows{"1|400"});
  EXPECT_EQ(kit.Rows("SELECT COUNT(*), COUNT(DISTINCT [Number]) FROM *database*.[purchases_sales_master] WHERE "
                     "[Type_Code]='SI'"),
            Rows{"400|400"});
}

TEST_F(DocumentsConcurrencyTest, TheFirstDocumentsOfANewCompanyMakeOneRowBesideTheInventorysCounter) {
  // Four sessions give the company its first numbers at once: two invoices
  // and two inventory transactions, each counter from 1.
  constexpr int kRounds = 5;
  StartOnMenuList(kit, "frmPurchasesSalesQuerySI");
  // Whether two sessions meet while the row does not exist yet depends on timing, so the race is
  // run several times.
  for (int round = 0; round < kRounds; ++round) {
    // Without this the row of the round before would still be there and nobody would have to
    // create it.
    kit.Exec("DELETE FROM *database*.[next_numbers]");
    // Two invoice threads and two inventory threads arrive here.
    std::latch start(4);
    std::vector<long long> invoices[2], transactions[2];
    std::string failures[4];
    std::vector<std::thread> threads;
    for (int k = 0; k < 2; ++k)
      threads.emplace_back([&, k] { CreateInvoices(1, start, invoices[k], failures[k]); });
    for (int k = 0; k < 2; ++k)
      threads.emplace_back([&, k] {
        HeadlessDriver d(kit);
        d.NewSession();
        // Taken before the latch, so that only the numbering itself runs after the common start.
        auto& s = kit.Data(d.App()).KVRUserSession();
        start.arrive_and_wait();
        std::int64_t n = 0;
        const std::string status = NextNumber(s, "Inventory_Transactions", "c1", n);
        // Slots 0 and 1 belong to the invoice threads, 2 and 3 to these.
        if (status != "OK") failures[2 + k] = status;
        // Added on failure as well: n would then still be 0 or whatever the call left in it, and
        // the comparison with {1, 2} has a value to show.
        transactions[k].push_back(n);
      });
    for (auto& t : threads) t.join();
    for (const auto& f : failures) EXPECT_EQ(f, "") << "round " << round;
    std::set<long long> docs, moves;
    for (int k = 0; k < 2; ++k) {
      docs.insert(invoices[k].begin(), invoices[k].end());
      moves.insert(transactions[k].begin(), transactions[k].end());
    }
    // Each counter must have given 1 and 2 exactly once, although both counters live in the same
    // row and were started by competing sessions.
    EXPECT_EQ(docs, (std::set<long long>{1, 2})) << "round " << round;
    EXPECT_EQ(moves, (std::set<long long>{1, 2})) << "round " << round;
    EXPECT_EQ(kit.Rows("SELECT COUNT(*), MAX([Sales_Invoice]), MAX([Inventory_Transactions]) FROM "
                       "*database*.[next_numbers]"),
              Rows{"1|2|2"})
        << "round " << round;
    // The numbers begin at 1 again in the next round, so this round's invoices must not be left
    // holding them.
    kit.Exec("DELETE FROM *database*.[purchases_sales_master]");
  }
}

// Plays one situation in several variants: an editor is opened while the document is open, the
// status becomes 10 behind its back, and then the editor acts. Saving, rejecting, emptying the
// contact, recalculating a line and adding a line must each leave the stored rows as they were.
TEST_F(DocumentsConcurrencyTest, AStaleEditorWritesNothingOnceAnotherSessionApprovedTheDocument) {
  kit.Exec("INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Number],[Status],[DateTime],"
           "[Currency_Id],[Currency_Exchange],[Description],[Customer_Supplier_Contact_Legal_Entity_Id]) VALUES "
           "('si1','c1','SI',1,0,'2020-12-31 10:00:00','cmx',1,'Original','cust1')");
  kit.Exec("INSERT INTO *database*.[purchases_sales_detail] ([Id],[Company],[Purchases_Sales_Id],[Line],[Quantity],"
           "[BaseItem_Unit_Cost_Price],[BaseItem_Currency_Id],[Document_Tax_Sales1_Id]) VALUES "
           "('l1','c1','si1',1,1,100,'cmx','iva')");
  HeadlessDriver d(kit);
  OpenMenuList(kit, d, "frmPurchasesSalesQuerySI");
  ASSERT_EQ(d.Fire("gridDataQuery", "select", "si1").Status, 200);
  ASSERT_EQ(d.Fire("gridDataQuery", "btn", "edit").Status, 200);
  auto& f = dynamic_cast<TfrmPurchasesSalesEdit&>(*d.ActiveForm());
  // The other session approves it, with its own connection.
  std::thread other([this] {
    HeadlessDriver o(kit);
    OpenMenuList(kit, o, "frmPurchasesSalesQuerySI");
    // Express: the approval's checks of period, account and lines are not
    // what this test is about.
    kit.Data(o.App()).KVRUserSession().ParametersEntitySet("[PurchasesSales]\r\nSI_Express=on\r\n");
    o.Fire("gridDataQuery", "select", "si1");
    o.Fire("gridDataQuery", "btn", "edit");
    o.Fire("btnToolBarApprove", "click");
    o.Confirm(true);
  });
  // Joined before anything is read, so the approval is complete when the snapshots below are
  // taken.
  other.join();
  // Taken after the approval: this is the state the stale editor must not alter, totals included.
  const Rows stored = kit.Rows("SELECT [Status],[Description],[Total_Amount] FROM *database*.[purchases_sales_master]");
  const Rows lines = kit.Rows("SELECT [Quantity],[Document_Total_Amount] FROM *database*.[purchases_sales_detail]");
  // Columns are joined with "|", so the first three characters are the status 10 and its
  // separator. If the approval had not gone through, the rest of the test would prove nothing.
  ASSERT_EQ(stored.front().substr(0, 3), "10|");
  // This editor still shows the document open: what it saves and computes
  // now changes nothing.
  d.Set("ediDescription", "Cambiado");
  auto a = d.Fire("btnToolBarPost", "click");
  EXPECT_EQ(a.Status, 200) << a.Error;
  const bool told = std::any_of(a.Notifications.begin(), a.Notifications.end(), [](const Notification& n) {
    return n.Text == "El documento ya no es editable: otra sesión cambió su estado";
  });
  EXPECT_TRUE(told);
  EXPECT_EQ(kit.Rows("SELECT [Status],[Description],[Total_Amount] FROM *database*.[purchases_sales_master]"), stored);
  // The refused save also makes the editor read the document again: it now shows status 10, with
  // the field read-only and the save button disabled.
  EXPECT_EQ(FieldText(f.dataset1, "Status"), "10");
  EXPECT_TRUE(d.Get<TIWEdit>("ediDescription").ReadOnly);
  EXPECT_FALSE(f.btnToolBarPost.Enabled);
  // Nor does rejecting it from the page drawn before, nor emptying its
  // contact through a drop-down.
  kit.Exec("UPDATE *database*.[purchases_sales_master] SET [Customer_Supplier_Contact_Legal_Entity_Id]='cust1' WHERE "
           "[Id]='si1'");
  const Rows approved = kit.Rows("SELECT [Status],[Customer_Supplier_Contact_Legal_Entity_Id] FROM "
                                 "*database*.[purchases_sales_master]");
  // Step 0 rejects, step 1 empties the contact. Each step uses a new session whose editor is
  // opened before the status changes.
  for (int step = 0; step < 2; ++step) {
    HeadlessDriver r(kit);
    OpenMenuList(kit, r, "frmPurchasesSalesQuerySI");
    // A finished document may be rejected.
    kit.Exec(std::string("UPDATE *database*.[purchases_sales_master] SET [Status]=") + (step == 0 ? "7" : "0") +
             " WHERE [Id]='si1'");
    r.Fire("gridDataQuery", "select", "si1");
    r.Fire("gridDataQuery", "btn", "edit");
    // The click comes while the status is still 7, so the question is asked. The answer follows
    // after the status has become 10.
    if (step == 0) {
      EXPECT_EQ(r.Fire("btnToolBarReject", "click").Status, 200);
    }
    // The change made between drawing the page and acting on it, written straight to the table so
    // that the open editor is not told.
    kit.Exec("UPDATE *database*.[purchases_sales_master] SET [Status]=10 WHERE [Id]='si1'");
    if (step == 0) {
      EXPECT_EQ(r.Confirm(true).Status, 200);
    } else {
      r.Set("ddwContacts.$term", ">>-");
      EXPECT_EQ(r.Fire("ddwContacts", "search").Status, 200);
    }
    EXPECT_EQ(kit.Rows("SELECT [Status],[Customer_Supplier_Contact_Legal_Entity_Id] FROM "
                       "*database*.[purchases_sales_master]"),
              approved)
        << (step == 0 ? "reject" : ">>-");
  }
  // A recalculation and a new line asked from a page drawn before the
  // approval, in another editor.
  kit.Exec("UPDATE *database*.[purchases_sales_master] SET [Status]=0 WHERE [Id]='si1'");
  HeadlessDriver e(kit);
  OpenMenuList(kit, e, "frmPurchasesSalesQuerySI");
  e.Fire("gridDataQuery", "select", "si1");
  e.Fire("gridDataQuery", "btn", "edit");
  auto& g = dynamic_cast<TfrmPurchasesSalesEdit&>(*e.ActiveForm());
  e.Fire("tabsPager", "select", Index(g.tabsPager, g.tabDetails));
  e.Fire("gridItems", "select", "l1");
  e.Fire("gridItems", "btn", "edit");
  // The line is already being edited at this point, so the refusal has to come from the
  // recalculation and not from opening the line.
  kit.Exec("UPDATE *database*.[purchases_sales_master] SET [Status]=10 WHERE [Id]='si1'");
  e.Set("ediItemQty", "5");
  a = e.Fire("btnItemCalc", "click");
  EXPECT_EQ(a.Status, 200) << a.Error;
  // The quantity is still the one in the snapshot, not the 5 typed above.
  EXPECT_EQ(kit.Rows("SELECT [Quantity],[Document_Total_Amount] FROM *database*.[purchases_sales_detail]"), lines);
  EXPECT_EQ(FieldText(g.dataset1, "Status"), "10");
  // The line's edit is ended too, so the typed 5 cannot be posted by a later action.
  EXPECT_FALSE(IsEditing(g.datasetTransactions));
  kit.Exec("UPDATE *database*.[purchases_sales_master] SET [Status]=0 WHERE [Id]='si1'");
  HeadlessDriver h(kit);
  OpenMenuList(kit, h, "frmPurchasesSalesQuerySI");
  h.Fire("gridDataQuery", "select", "si1");
  h.Fire("gridDataQuery", "btn", "edit");
  auto& k = dynamic_cast<TfrmPurchasesSalesEdit&>(*h.ActiveForm());
  h.Fire("tabsPager", "select", Index(k.tabsPager, k.tabDetails));
  kit.Exec("UPDATE *database*.[purchases_sales_master] SET [Status]=10 WHERE [Id]='si1'");
  a = h.Fire("gridItems", "btn", "add");
  EXPECT_EQ(a.Status, 200) << a.Error;
  // The one line is l1, inserted at the start.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[purchases_sales_detail]"), Rows{"1"});
}

}  // namespace
}  // namespace kvr
