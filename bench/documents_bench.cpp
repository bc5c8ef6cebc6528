// The recalculation of a 50- and a 500-line sales invoice as the document editor runs
// it (every line's maths read and written through the program's session on
// SQLite, in one guarded transaction, and the lines read again), against the
// same statements on raw sqlite3 prepared statements, each prepared once,
// in the same run. The counters give the time of each and their ratio
// (reported, not gated).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/RawSqliteBeside.h"
#include "core/session/KVR.UserSession.h"
#include "documents/DocumentsTestFixture.h"
#include "documents/KVRDocumentMath.h"

namespace {

using namespace kvr;
using namespace kvr::documents_testing;
using Clock = std::chrono::steady_clock;

// One prepared statement, reset and rebound for every use.
struct Statement {
  sqlite3_stmt* st = nullptr;
  Statement(sqlite3* db, const std::string& sql) { sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr); }
  ~Statement() { sqlite3_finalize(st); }
  // The reset comes first because SQLite refuses to bind to a statement that has been stepped and
  // not reset. Parameters count from 1, hence ++i. SQLITE_TRANSIENT makes SQLite copy each text,
  // so the temporary strings in the list need not outlive the call.
  Statement& Bind(std::initializer_list<std::string> values) {
    sqlite3_reset(st);
    int i = 0;
    for (const auto& v : values) sqlite3_bind_text(st, ++i, v.c_str(), -1, SQLITE_TRANSIENT);
    return *this;
  }
  // The rows' cells as texts, as the data layer reads them.
  std::vector<std::vector<std::string>> Rows() {
    std::vector<std::vector<std::string>> out;
    // A statement without result rows, such as an UPDATE, also runs here: its first step does the
    // work and the list comes back empty.
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const unsigned char* t = sqlite3_column_text(st, c);
        // The pointer holds only until the next step, so the text is copied. A null cell becomes
        // an empty string.
        row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
      }
      out.push_back(std::move(row));
    }
    return out;
  }
};

// std::stod throws on an empty string, and a null cell arrives as one, so it counts as 0.
double Number(const std::string& s) { return s.empty() ? 0 : std::stod(s); }

void BM_RecalculateAllLines(benchmark::State& state) {
  const int kLines = static_cast<int>(state.range(0));
  testkit::TFormsTestKit kit;
  if (kit.Skip()) {
    state.SkipWithError(kit.Why().c_str());
    return;
  }
  SeedCompany(kit);
  GrantDocuments(kit);
  kit.Exec("INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Number],[Status],[DateTime],"
           "[Currency_Id],[Currency_Exchange]) VALUES ('big','c1','SI',1,0,'2020-12-31 10:00:00','cmx',1)");
  const char* const taxes[][3] = {{"iva", "NULL", "NULL"}, {"ieps", "iva", "NULL"}, {"iva", "NULL", "risr"}};
  for (int i = 1; i <= kLines; ++i) {
    const auto& t = taxes[i % 3];
    // NULL stays unquoted so that the column gets a real null and not the text 'NULL'.
    auto quoted = [](const char* v) { return std::string(v) == "NULL" ? std::string(v) : "'" + std::string(v) + "'"; };
    kit.Exec("INSERT INTO *database*.[purchases_sales_detail] ([Id],[Company],[Purchases_Sales_Id],[Line],[Item_Id],"
             "[Quantity],[BaseItem_Unit_Cost_Price],[BaseItem_Currency_Id],[Document_Tax_Sales1_Id],"
             "[Document_Tax_Sales2_Id],[Document_Tax_Retention1_Id],[Description]) VALUES ('l" +
             std::to_string(i) + "','c1','big'," + std::to_string(i) + ",'it1'," + std::to_string(1 + i % 7) + "," +
             std::to_string(10 + i * 0.37) + ",'cmx'," + quoted(t[0]) + "," + quoted(t[1]) + "," + quoted(t[2]) +
             ",'Línea')");
  }
  web::HeadlessDriver d(kit);
  OpenMenuList(kit, d, "frmPurchasesSalesQuerySI");
  d.Fire("gridDataQuery", "select", "big");
  d.Fire("gridDataQuery", "btn", "edit");
  auto* editor = dynamic_cast<TfrmPurchasesSalesEdit*>(d.ActiveForm());
  // The cast gives null when another form is active. The record count proves that the editor
  // loaded the whole invoice before anything is timed.
  if (!editor || editor->datasetTransactions.RecordCount() != kLines) {
    state.SkipWithError("the invoice did not open with its lines");
    return;
  }
  auto program = [&] {
    editor->RecalculateAllLines();
    return editor->datasetTransactions.RecordCount();
  };

  TKVRUserSession& s = kit.Session();
  const std::string file = s.KVRDatabase().DBConnectionProperties.Server + "/" + kit.EntityDatabase() + ".db";
  sqlite3* raw = bench::OpenRawBeside(file, "e", *kit.Session().KVRDatabase().DBConnection());
  // The raw connection works on the same database file as the program's session, so it waits up to
  // 15 seconds for a lock instead of failing at once.
  sqlite3_busy_timeout(raw, 15000);
  const std::string lines =
      "SELECT D.*, I.Item_Number, I.Description AS Full_Description, C.Name AS Auxiliary_Contact, B.Name AS "
      "Auxiliary_BU, P.Description AS Auxiliary_Project, G.Account AS Auxiliary_Account FROM e.purchases_sales_detail D "
      "LEFT JOIN e.items I ON I.Id=D.Item_Id LEFT JOIN e.contacts_legal_entities C ON C.Id=D.Auxiliary_Contact_Id LEFT "
      "JOIN e.business_units B ON B.Id=D.Auxiliary_Business_Unit_Id LEFT JOIN e.projects P ON "
      "P.Id=D.Auxiliary_Project_Id LEFT JOIN e.gl_accounts G ON G.Id=D.Auxiliary_Account_Id WHERE "
      "D.Purchases_Sales_Id=? ORDER BY D.Line, D.Id";
  // The statements are local to the lambda, so preparing and finalizing them is part of each timed
  // run, and none is left open on the connection afterwards.
  auto rawSide = [&] {
    // Status is set to itself, so the row keeps its values; a document whose status is 10 or more
    // matches nothing.
    Statement guard(raw, "UPDATE e.purchases_sales_master SET Status=Status WHERE Id=? AND Company=? AND "
                         "COALESCE(Status,0)<10");
    Statement all(raw, lines), line(raw, "SELECT * FROM e.purchases_sales_detail WHERE Id=?"),
        doc(raw, "SELECT Currency_Id, Ext_Source_Total, Currency_Exchange, Type_Code, DateTime FROM "
                 "e.purchases_sales_master WHERE Id=?"),
        local(raw, "SELECT Id FROM e.currencies WHERE Company=? AND Local_Currency=1 ORDER BY Id"),
        code(raw, "SELECT Code FROM e.currencies WHERE Id=? AND Company=?"),
        currency(raw, "SELECT Local_Currency FROM e.currencies WHERE Id=? AND Company=?"),
        tax(raw, "SELECT Id, Tax_Type, Percentage, SAT_TasaOCuota_ValorMaximo, SAT_Impuesto_Id, SAT_TipoFactor FROM "
                 "e.taxes WHERE Company=? AND Id IN (?,?,?,?,?)"),
        write(raw, "UPDATE e.purchases_sales_detail SET BaseItem_Currency_Exchange=?, Local_Unit_Cost_Price=?, "
                   "Document_Unit_Cost_Price=?, Document_Subtotal=?, Document_Tax_Sales1_Amount=?, "
                   "Document_Tax_Sales2_Amount=?, Document_Tax_Sales_Total=?, Document_Tax_Retentions_Total=?, "
                   "Document_Total_Amount=? WHERE Id=?");
    // IMMEDIATE takes the write lock before the first read, so no other connection can write
    // between the reads and the updates based on them.
    sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    guard.Bind({"big", "c1"}).Rows();
    size_t done = 0;
    // Rows() has read the whole list before the first pass, so the updates below don't run under
    // an open cursor on the same table.
    for (const auto& row : all.Bind({"big"}).Rows()) {
      const std::string id = row[0];
      const auto l = line.Bind({id}).Rows();
      // The results of these four reads are dropped: they are here for their cost, repeated for
      // every line.
      doc.Bind({"big"}).Rows();
      local.Bind({"c1"}).Rows();
      code.Bind({"cmx", "c1"}).Rows();
      currency.Bind({"cmx", "c1"}).Rows();
      sqlite3_stmt* ls = line.st;
      // Finds a cell of the line by column name, since SELECT * fixes no positions here. The names
      // remain available after the last step, and an unknown name gives an empty string.
      auto column = [&](const char* name) {
        for (int c = 0; c < sqlite3_column_count(ls); ++c)
          if (std::string(sqlite3_column_name(ls, c)) == name) return l[0][c];
        return std::string();
      };
      // All five tax slots are bound even when empty; an empty one goes in as '' and so adds no
      // tax row for the seeded lines.
      const auto rows = tax.Bind({"c1", column("Document_Tax_Sales1_Id"), column("Document_Tax_Sales2_Id"),
                                  column("Document_Tax_Sales3_Id"), column("Document_Tax_Retention1_Id"),
                                  column("Document_Tax_Retention2_Id")})
                            .Rows();
      std::vector<TKVRTaxRow> found;
      for (const auto& t : rows) found.push_back({t[0], t[1], Number(t[2]), Number(t[3]), t[4], t[5]});
      TKVRLineAmounts a;
      const TKVRLinePrices p = LinePrices(Number(column("BaseItem_Unit_Cost_Price")), 1, 1);
      a.Quantity = Number(column("Quantity"));
      a.Document_Unit_Cost_Price = p.Document_Unit_Cost_Price;
      a.Sales[0].Id = column("Document_Tax_Sales1_Id");
      a.Sales[1].Id = column("Document_Tax_Sales2_Id");
      a.Retention[0].Id = column("Document_Tax_Retention1_Id");
      // The amounts are written into a, which is why the ids, quantity and price are set before
      // the call and the totals are read after it.
      CalcLineAmounts(true, 2, found, a);
      sqlite3_reset(write.st);
      // The order must match the SET list of the update, since the loop binds by position. The
      // leading 1 is BaseItem_Currency_Exchange: lines and invoice share the currency cmx.
      const double values[] = {1, p.Local_Unit_Cost_Price, p.Document_Unit_Cost_Price, a.Document_Subtotal,
                               a.Sales[0].Amount, a.Sales[1].Amount, a.Document_Tax_Sales_Total,
                               a.Document_Tax_Retentions_Total, a.Document_Total_Amount};
      for (int i = 0; i < 9; ++i) sqlite3_bind_double(write.st, i + 1, values[i]);
      sqlite3_bind_text(write.st, 10, id.c_str(), -1, SQLITE_TRANSIENT);
      // Only updates that run to completion count; a lock or constraint error leaves done short.
      if (sqlite3_step(write.st) == SQLITE_DONE) ++done;
    }
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    // The lines are read again after the commit, as part of the measured work. A shortfall in done
    // returns 0, which can't equal the expected line count.
    return all.Bind({"big"}).Rows().size() == done ? done : 0;
  };
  // One untimed run of each side checks that both handle every line, and also leaves the caches
  // warm for both.
  if (program() != kLines || rawSide() != static_cast<size_t>(kLines)) {
    state.SkipWithError("a side did not recalculate every line");
    sqlite3_close(raw);
    return;
  }
  double programTime = 0, rawTime = 0;
  long long turn = 0;
  for (auto _ : state) {
    // The two sides take turns at going first.
    const bool programFirst = turn++ % 2 == 0;
    for (int side = 0; side < 2; ++side) {
      // In the first iteration programFirst is true, so side 0 is the program and side 1 raw
      // SQLite; in the second it is false and the order flips. Over 5 iterations the program leads
      // 3 times.
      const bool ours = (side == 0) == programFirst;
      auto t0 = Clock::now();
      if (ours)
        benchmark::DoNotOptimize(bench::Ours(program));
      else
        benchmark::DoNotOptimize(bench::Reference(rawSide));
      (ours ? programTime : rawTime) += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
  }
  // sqlite3_close refuses a connection with open statements; the ones in rawSide were finalized
  // when it returned.
  sqlite3_close(raw);
  const double n = static_cast<double>(state.iterations());
  state.counters["lines"] = kLines;
  state.counters["program_ms"] = programTime / n;
  state.counters["raw_sqlite3_ms"] = rawTime / n;
  // Above 1 the program is slower: 30 ms against 10 ms gives 3. The test avoids dividing by zero.
  state.counters["ratio"] = rawTime > 0 ? programTime / rawTime : 0;
}
BENCHMARK(BM_RecalculateAllLines)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

KVR_BESIDE_MAIN()
