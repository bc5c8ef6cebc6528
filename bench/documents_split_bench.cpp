// The shipment's split over its stock batches as the approval runs it
// (TProcessInventoryPS::Split_SS through the program's session on SQLite: the
// stock check, then each line placed on its item's kardex entries oldest
// first, its pieces cloned and their amounts shared, in one transaction) for
// a 200-line shipment over 2000 kardex entries, against the same reads and
// writes as raw sqlite3 prepared statements in the same run. The document is
// put back between runs (untimed). The counters give both times and their
// ratio (reported, not gated).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/RawSqliteBeside.h"
#include "core/foundation/KVR.Money.h"
#include "core/session/KVR.UserSession.h"
#include "documents/processInventoryPS.h"
#include "tests/kit/FormsTestKit.h"

namespace {

using namespace kvr;
using Clock = std::chrono::steady_clock;

// Seeds one shipment and its stock, then lets the program and a hand-written SQLite version split
// it in turn. Both sides work on the same rows, so the document has to be restored after each
// split before the other side may start. One untimed pass of each comes first and must leave the
// same line count, otherwise nothing is measured. Statement wraps the prepared statements of the
// raw side, and Money turns the text they return into exact amounts for comparing and subtracting.
constexpr int kItems = 20, kLinesPerItem = 10, kEntriesPerItem = 100;

// Owns one prepared statement from constructor to destructor. If preparing fails, st stays null
// and the SQL is printed; finalizing null does nothing.
struct Statement {
  sqlite3_stmt* st = nullptr;
  Statement(sqlite3* db, const std::string& sql) {
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
      std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(db), sql.c_str());
  }
  ~Statement() { sqlite3_finalize(st); }
  // The reset has to come first, because SQLite refuses new bindings on a statement that has been
  // stepped and not reset. Parameters count from 1, hence ++i before use. SQLITE_TRANSIENT makes
  // SQLite copy the text, so the temporary strings of the call may go away.
  Statement& Bind(std::initializer_list<std::string> values) {
    sqlite3_reset(st);
    int i = 0;
    for (const auto& v : values) sqlite3_bind_text(st, ++i, v.c_str(), -1, SQLITE_TRANSIENT);
    return *this;
  }
  // Steps to the end and keeps the whole result in memory, so later writes can't disturb a read in
  // progress. NULL and empty text both come back as "".
  std::vector<std::vector<std::string>> Rows() {
    std::vector<std::vector<std::string>> out;
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const unsigned char* t = sqlite3_column_text(st, c);
        row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
      }
      out.push_back(std::move(row));
    }
    return out;
  }
  // For statements that return no rows: one step, true if it ran to completion.
  bool Done() { return sqlite3_step(st) == SQLITE_DONE; }
};

// Text that doesn't parse becomes a default amount instead of an error, so a NULL sum, read as "",
// takes that path too.
TKVRMoney4 Money(const std::string& s) {
  TKVRMoney4 m;
  return TKVRMoney4::TryParse(s, m) ? m : TKVRMoney4();
}

void BM_SplitShipment200Over2000Entries(benchmark::State& state) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) {
    state.SkipWithError(kit.Why().c_str());
    return;
  }
  kit.Exec("INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Number],[Status],[DateTime]) "
           "VALUES ('ss','c1','SS',1,0,'2021-01-01 00:00:00')");
  for (int i = 0; i < kItems; ++i) {
    const std::string item = "it" + std::to_string(i);
    kit.Exec("INSERT INTO *database*.[items] ([Id],[Company],[Item_Number],[Inventory_Control],[PR_WareHouse]) "
             "VALUES ('" + item + "','c1','N" + std::to_string(i) + "','NOR','w1')");
    std::string values;
    for (int e = 0; e < kEntriesPerItem; ++e) {
      char when[32];
      // Days stop at 28 so that the date exists in every month. Insertion order is not date order:
      // entry 0 is 2020-01-01 00:00 and the next oldest is entry 84, at 12:00 that day, so sorting
      // by DateTime matters. No two of an item's 100 entries share a time.
      std::snprintf(when, sizeof when, "2020-%02d-%02d %02d:00:00", 1 + e % 12, 1 + e % 28, e % 24);
      values += std::string(values.empty() ? "" : ",") + "('k" + std::to_string(i) + "_" + std::to_string(e) +
                "','c1','" + item + "','w1','" + when + "',2,'b" + std::to_string(e) + "','S" + std::to_string(e) + "')";
    }
    kit.Exec("INSERT INTO *database*.[inventory_kardex] ([Id],[Company],[Item_Id],[Warehouse_Id],[DateTime],"
             "[Stock_OnHand],[Stock_Batch],[Item_Serial]) VALUES " + values);
    for (int l = 0; l < kLinesPerItem; ++l) {
      const int line = i * kLinesPerItem + l + 1;
      kit.Exec("INSERT INTO *database*.[purchases_sales_detail] ([Id],[Company],[Purchases_Sales_Id],[Line],[Item_Id],"
               "[Quantity],[Document_Discount_Amount],[SAT_Cfdi_Amount],[Document_Subtotal]) VALUES ('l" +
               std::to_string(line) + "','c1','ss'," + std::to_string(line) + ",'" + item + "',3,1.5,300,300)");
    }
  }
  constexpr int kLines = kItems * kLinesPerItem;
  // The shipment as it was before a split.
  auto putBack = [&] {
    // Clones are recognised by a line number above 200, so they go first; the update then restores
    // the seeded values on the lines that are left.
    kit.Exec("DELETE FROM *database*.[purchases_sales_detail] WHERE [Purchases_Sales_Id]='ss' AND [Line]>" +
             std::to_string(kLines));
    kit.Exec("UPDATE *database*.[purchases_sales_detail] SET [Quantity]=3,[Stock_Batch]=NULL,[Identification]=NULL,"
             "[Document_Discount_Amount]=1.5,[SAT_Cfdi_Amount]=300 WHERE [Purchases_Sales_Id]='ss'");
  };
  TKVRUserSession& s = kit.Session();
  auto program = [&] {
    TProcessInventoryPS p;
    p.SetKVRUserSession(&s);
    return p.Split_SS("ss") == "OK";
  };

  const std::string file = s.KVRDatabase().DBConnectionProperties.Server + "/" + kit.EntityDatabase() + ".db";
  sqlite3* raw = bench::OpenRawBeside(file, "e", *kit.Session().KVRDatabase().DBConnection());
  sqlite3_busy_timeout(raw, 15000);
  // The clone: every column of the line under a new id.
  std::string columns;
  {
    // Column 1 of table_info is the name. Each name gets a leading comma, so the same string fits
    // after "Id" in the insert list and after "?" in the select list of the clone statement.
    Statement info(raw, "PRAGMA e.table_info(purchases_sales_detail)");
    for (const auto& r : info.Rows())
      if (r[1] != "Id") columns += "," + r[1];
  }
  // Kept outside the lambda so that the ids go on from run to run: the first run uses c1 to c200,
  // the next starts at c201.
  int cloned = 0;
  auto rawSide = [&] {
    // Prepared anew on each call, so the raw time includes preparing and finalizing these
    // statements as well as running them.
    Statement doc(raw, "SELECT Id,Type_Code,Number,Company,DateTime FROM e.purchases_sales_master WHERE Id=? AND "
                       "Company=?"),
        stockLines(raw, "SELECT Id,Line,Item_Id,Quantity FROM e.purchases_sales_detail WHERE Purchases_Sales_Id=? "
                        "ORDER BY Line,Id"),
        item(raw, "SELECT Inventory_Control,PR_WareHouse FROM e.items WHERE Id=?"),
        stock(raw, "SELECT SUM(Stock_OnHand) FROM e.inventory_kardex WHERE Item_Id=? AND Warehouse_Id=?"),
        highest(raw, "SELECT MAX(Line) FROM e.purchases_sales_detail WHERE Purchases_Sales_Id=?"),
        lines(raw, "SELECT * FROM e.purchases_sales_detail WHERE Purchases_Sales_Id=? ORDER BY Line,Id"),
        entries(raw, "SELECT Stock_Batch,Item_Serial,Stock_OnHand FROM e.inventory_kardex WHERE Item_Id=? AND "
                     "Warehouse_Id=? AND Stock_OnHand>0 ORDER BY DateTime,Id"),
        source(raw, "SELECT * FROM e.purchases_sales_detail WHERE Id=?"),
        clone(raw, "INSERT INTO e.purchases_sales_detail (Id" + columns + ") SELECT ?" + columns +
                       " FROM e.purchases_sales_detail WHERE Id=?"),
        write(raw, "UPDATE e.purchases_sales_detail SET Quantity=?,Stock_Batch=?,Identification=?,"
                   "Document_Discount_Amount=?,SAT_Cfdi_Amount=? WHERE Id=?"),
        numbered(raw, "UPDATE e.purchases_sales_detail SET Quantity=?,Stock_Batch=?,Identification=?,"
                      "Document_Discount_Amount=?,SAT_Cfdi_Amount=?,Line=? WHERE Id=?");
    doc.Bind({"ss", "c1"}).Rows();
    // Compares each line by itself with the item's total in its warehouse: here 3 against 100
    // entries of 2, or 200. Nothing has been written yet, so a refusal leaves the document as it
    // was.
    for (const auto& l : stockLines.Bind({"ss"}).Rows()) {
      const auto it = item.Bind({l[2]}).Rows();
      const auto onHand = stock.Bind({l[2], it[0][1]}).Rows();
      if (Money(onHand[0][0]) < Money(l[3])) return false;
    }
    long long next = std::stoll(highest.Bind({"ss"}).Rows()[0][0]);
    doc.Bind({"ss", "c1"}).Rows();
    // IMMEDIATE takes the write lock at the start, so the lines read below can't be changed by
    // another connection before they are rewritten.
    sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // The full list is fetched before the first insert; a scan still open could otherwise meet the
    // clones and split them again.
    const auto all = lines.Bind({"ss"}).Rows();
    int idCol = 0, itemCol = 0, qtyCol = 0, discCol = 0, satCol = 0;
    // SELECT * follows the table's own column order, so the positions are looked up by name.
    for (int c = 0; c < sqlite3_column_count(lines.st); ++c) {
      const std::string n = sqlite3_column_name(lines.st, c);
      if (n == "Id") idCol = c;
      if (n == "Item_Id") itemCol = c;
      if (n == "Quantity") qtyCol = c;
      if (n == "Document_Discount_Amount") discCol = c;
      if (n == "SAT_Cfdi_Amount") satCol = c;
    }
    for (const auto& l : all) {
      const auto it = item.Bind({l[itemCol]}).Rows();
      struct Piece {
        TKVRMoney4 q;
        std::string batch, serial;
      };
      std::vector<Piece> pieces;
      TKVRMoney4 rest = Money(l[qtyCol]);
      for (const auto& e : entries.Bind({l[itemCol], it[0][1]}).Rows()) {
        // Stops once the line is covered. For a quantity of 3, the first entry gives 2 and leaves
        // 1, the second gives 1 and leaves 0, and the third ends the loop.
        if (!(rest > TKVRMoney4())) break;
        const TKVRMoney4 have = Money(e[2]), take = rest <= have ? rest : have;
        pieces.push_back({take, e[0], e[1]});
        rest -= take;
      }
      std::vector<TKVRMoney4> q;
      for (const auto& p : pieces) q.push_back(p.q);
      // The shares come back in the order of q, so disc[i] and sat[i] belong to pieces[i].
      const auto disc = ShareByQuantity(Money(l[discCol]), q), sat = ShareByQuantity(Money(l[satCol]), q);
      for (size_t i = 0; i < pieces.size(); ++i) {
        std::string id = l[idCol];
        Statement* w = &write;
        // The first piece stays on the original row; a further piece needs a row of its own. The
        // source row is read for its cost alone and its result is dropped. By the time the clone
        // is made the original already holds the first piece's values, so the update that follows
        // must overwrite all the split columns.
        if (i > 0) {
          source.Bind({l[idCol]}).Rows();
          id = "c" + std::to_string(++cloned);
          clone.Bind({id, l[idCol]}).Done();
          w = &numbered;
        }
        // Bound by hand because Bind takes text only, while quantity and amounts go in as doubles.
        sqlite3_reset(w->st);
        sqlite3_bind_double(w->st, 1, pieces[i].q.ToDouble());
        sqlite3_bind_text(w->st, 2, pieces[i].batch.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(w->st, 3, pieces[i].serial.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(w->st, 4, disc[i].ToDouble());
        sqlite3_bind_double(w->st, 5, sat[i].ToDouble());
        // The two updates differ from parameter 6 on: write has the id there, numbered has the
        // line at 6 and the id at 7.
        int at = 6;
        if (i > 0) sqlite3_bind_int64(w->st, at++, ++next);
        sqlite3_bind_text(w->st, at, id.c_str(), -1, SQLITE_TRANSIENT);
        if (!w->Done()) return false;
      }
    }
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    return true;
  };
  auto count = [&] {
    return kit.Rows("SELECT COUNT(*) FROM *database*.[purchases_sales_detail] WHERE [Purchases_Sales_Id]='ss'")[0];
  };
  // Both sides split every line of 3 into 2 and 1.
  const bool programSplit = program();
  const std::string programLines = count();
  putBack();
  const bool rawSplit = rawSide();
  const std::string rawLines = count();
  putBack();
  // 200 lines of 3 over entries of 2 must give 400 rows on both sides. The raw count also tests
  // putBack, since clones left from the program's pass would raise it.
  if (!programSplit || !rawSplit || programLines != std::to_string(2 * kLines) || rawLines != programLines) {
    state.SkipWithError(("a side did not split every line: " + programLines + " / " + rawLines).c_str());
    sqlite3_close(raw);
    return;
  }
  double programTime = 0, rawTime = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(program());
    auto t1 = Clock::now();
    // Falls between t1 and t2, so neither total includes it. The benchmark's own time column does,
    // which is why the counters are the figures to compare.
    putBack();
    auto t2 = Clock::now();
    benchmark::DoNotOptimize(rawSide());
    auto t3 = Clock::now();
    putBack();
    programTime += std::chrono::duration<double, std::milli>(t1 - t0).count();
    rawTime += std::chrono::duration<double, std::milli>(t3 - t2).count();
  }
  sqlite3_close(raw);
  const double n = static_cast<double>(state.iterations());
  state.counters["lines"] = kLines;
  state.counters["kardex_entries"] = kItems * kEntriesPerItem;
  // Totals over all iterations divided by their number, so these are means per split; the ratio
  // needs no division, as the count cancels out.
  state.counters["program_ms"] = programTime / n;
  state.counters["raw_sqlite3_ms"] = rawTime / n;
  state.counters["ratio"] = rawTime > 0 ? programTime / rawTime : 0;
}
BENCHMARK(BM_SplitShipment200Over2000Entries)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

KVR_BESIDE_MAIN()
