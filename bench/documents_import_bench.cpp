// A sales order made from a 50- and a 500-line quotation as the document editor does
// it (the origin found and checked, the empty header fields filled, every
// line copied into its empty fields and added after the highest line,
// through the program's session on SQLite in one guarded transaction, the
// editor's datasets read again), against the same rows inserted with raw
// sqlite3 prepared statements, each prepared once, and the order's header
// and lines (with the names the grid shows) read again, in the same run; the
// raw side leaves out the editor's other lists read again. The
// order is emptied between runs (untimed). The counters give both times and
// their ratio (reported, not gated).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/RawSqliteBeside.h"
#include "core/session/KVR.UserSession.h"
#include "documents/DocumentsTestFixture.h"

namespace {

using namespace kvr;
using namespace kvr::documents_testing;
using Clock = std::chrono::steady_clock;


// Owns one prepared statement and finalizes it on destruction. Bind resets it and sets its
// parameters, then either Rows reads the result or Done runs a write.
struct Statement {
  sqlite3_stmt* st = nullptr;
  Statement(sqlite3* db, const std::string& sql) {
    // A failed prepare leaves st null, so the message and the SQL are printed here, where the
    // cause, such as a column the schema lacks, is still known.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
      std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(db), sql.c_str());
  }
  ~Statement() { sqlite3_finalize(st); }
  Statement& Bind(std::initializer_list<std::string> values) {
    sqlite3_reset(st);
    int i = 0;
    // SQLite keeps its own copy of each text, so the bound strings may die after the call.
    for (const auto& v : values) sqlite3_bind_text(st, ++i, v.c_str(), -1, SQLITE_TRANSIENT);
    return *this;
  }
  // The cells as texts; `nulls` marks the null ones.
  std::vector<std::vector<std::string>> Rows(std::vector<std::vector<bool>>* nulls = nullptr) {
    std::vector<std::vector<std::string>> out;
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::vector<std::string> row;
      std::vector<bool> isNull;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const unsigned char* t = sqlite3_column_text(st, c);
        row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
        // SQLite returns a null pointer for a null cell. Recording it separates null from empty
        // text, since both are "" in the row; nulls[r][c] describes out[r][c] as long as the
        // caller passes an empty list.
        isNull.push_back(t == nullptr);
      }
      out.push_back(std::move(row));
      if (nulls) nulls->push_back(std::move(isNull));
    }
    return out;
  }
  // For statements that return no rows: true only when the step completes, so a lock or constraint
  // error gives false. An UPDATE that matches no row still gives true.
  bool Done() { return sqlite3_step(st) == SQLITE_DONE; }
};

void BM_ImportOriginLines(benchmark::State& state) {
  const int kLines = static_cast<int>(state.range(0));
  testkit::TFormsTestKit kit;
  if (kit.Skip()) {
    state.SkipWithError(kit.Why().c_str());
    return;
  }
  SeedCompany(kit);
  GrantDocuments(kit);
  // Type SQ and number 1 are what both sides look the quotation up by: the program as "SQ1", the
  // raw side as two parameters.
  kit.Exec("INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Number],[Status],[DateTime],"
           "[Currency_Id],[Currency_Exchange],[Description],[Notes]) VALUES ('sq','c1','SQ',1,10,"
           "'2020-12-31 10:00:00','cmx',1,'Cotización','Notas')");
  for (int i = 1; i <= kLines; ++i)
    kit.Exec("INSERT INTO *database*.[purchases_sales_detail] ([Id],[Company],[Purchases_Sales_Id],[Line],[Item_Id],"
             "[Quantity],[BaseItem_Unit_Cost_Price],[Document_Unit_Cost_Price],[BaseItem_Currency_Id],"
             "[Document_Tax_Sales1_Id],[Description],[Auxiliary_Business_Unit_Id]) VALUES ('q" +
             std::to_string(i) + "','c1','sq'," + std::to_string(i) + ",'it1'," + std::to_string(1 + i % 7) + "," +
             std::to_string(10 + i * 0.37) + "," + std::to_string(10 + i * 0.37) +
             ",'cmx','iva','Línea de la cotización','bu1')");
  web::HeadlessDriver d(kit);
  OpenMenuList(kit, d, "frmPurchasesSalesQuerySO");
  d.Fire("gridDataQuery", "btn", "add");
  auto* editor = dynamic_cast<TfrmPurchasesSalesEdit*>(d.ActiveForm());
  if (!editor) {
    state.SkipWithError("the editor did not open");
    return;
  }
  // Both sides import into this one order, and putBack empties it by this Id.
  const std::string order = editor->KVRFormEdit.CurrentId;
  // Undoes an import so that the next run meets the same order: no lines, so numbering starts
  // again at 1, and an empty description and notes to fill. Without it the lines would pile up and
  // later runs would do different work.
  auto putBack = [&] {
    kit.Exec("DELETE FROM *database*.[purchases_sales_detail] WHERE [Purchases_Sales_Id]='" + order + "'");
    kit.Exec("UPDATE *database*.[purchases_sales_master] SET [Description]=NULL,[Notes]=NULL WHERE [Id]='" + order +
             "'");
  };
  // The return value is fixed and says nothing about success; the line count taken before the
  // timing does that.
  auto program = [&] {
    editor->ImportOriginDocument("SQ1");
    return true;
  };

  TKVRUserSession& s = kit.Session();
  const std::string file = s.KVRDatabase().DBConnectionProperties.Server + "/" + kit.EntityDatabase() + ".db";
  sqlite3* raw = bench::OpenRawBeside(file, "e", *kit.Session().KVRDatabase().DBConnection());
  // Both connections write to the same file, so this one waits up to 15 seconds for a lock before
  // giving up.
  sqlite3_busy_timeout(raw, 15000);
  std::vector<std::string> columns;
  {
    Statement info(raw, "PRAGMA e.table_info(purchases_sales_detail)");
    // Cell 1 of a table_info row is the column's name. The names come in table order, the order of
    // SELECT *, so one index serves both columns and the cells of a line.
    for (const auto& r : info.Rows()) columns.push_back(r[1]);
  }
  // Columns Id and Line would give "Id","Line" and ?,? here. The quotes keep a name that is also
  // an SQL keyword valid.
  std::string names, marks;
  for (const auto& c : columns) {
    names += std::string(names.empty() ? "" : ",") + "\"" + c + "\"";
    marks += std::string(marks.empty() ? "" : ",") + "?";
  }
  // Lives outside the lambda, so new Ids go on from run to run: with 50 lines the check uses r1 to
  // r50 and the first timed run r51 to r100.
  int added = 0;
  // The order's lines as the editor's grid reads them, prepared once.
  Statement shown(raw,
                  "SELECT D.*, I.Item_Number, I.Description AS Full_Description, C.Name AS Auxiliary_Contact, B.Name "
                  "AS Auxiliary_BU, P.Description AS Auxiliary_Project, G.Account AS Auxiliary_Account FROM "
                  "e.purchases_sales_detail D LEFT JOIN e.items I ON I.Id=D.Item_Id LEFT JOIN "
                  "e.contacts_legal_entities C ON C.Id=D.Auxiliary_Contact_Id LEFT JOIN e.business_units B ON "
                  "B.Id=D.Auxiliary_Business_Unit_Id LEFT JOIN e.projects P ON P.Id=D.Auxiliary_Project_Id LEFT "
                  "JOIN e.gl_accounts G ON G.Id=D.Auxiliary_Account_Id WHERE D.Purchases_Sales_Id=? ORDER BY "
                  "D.Line, D.Id");
  auto rawSide = [&] {
    Statement origin(raw, "SELECT Id,Status,Treasury_Paid_Off FROM e.purchases_sales_master WHERE Type_Code=? AND "
                          "Number=? AND Company=?"),
        masters(raw, "SELECT * FROM e.purchases_sales_master WHERE Id=?"),
        header(raw, "UPDATE e.purchases_sales_master SET Currency_Id=?,Currency_Exchange=?,Description=?,Notes=?,"
                    "Status=0 WHERE Id=? AND Status<10"),
        last(raw, "SELECT MAX(Line) FROM e.purchases_sales_detail WHERE Purchases_Sales_Id=?"),
        lines(raw, "SELECT * FROM e.purchases_sales_detail WHERE Purchases_Sales_Id=? ORDER BY Line,Id"),
        insert(raw, "INSERT INTO e.purchases_sales_detail (" + names + ") VALUES (" + marks + ")");
    // Taking the write lock at the start keeps the highest line number valid until the new lines
    // are in: no other connection can add one in between.
    sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    const auto found = origin.Bind({"SQ", "1", "c1"}).Rows();
    if (found.empty()) return false;
    masters.Bind({found[0][0]}).Rows();
    masters.Bind({order}).Rows();
    if (!header.Bind({"cmx", "1", "Cotización", "Notas", order}).Done()) return false;
    const auto top = last.Bind({order}).Rows();
    // MAX over no lines still returns one row, holding null, which reads as "": numbering then
    // starts at 1. A highest line of 12 gives 13.
    long long line = top.empty() || top[0][0].empty() ? 1 : std::stoll(top[0][0]) + 1;
    std::vector<std::vector<bool>> nulls;
    // The origin's lines are all in memory before the first insert, so the inserts into the same
    // table can't affect the reading.
    const auto rows = lines.Bind({found[0][0]}).Rows(&nulls);
    for (size_t r = 0; r < rows.size(); ++r) {
      // The statement was stepped for the previous line and must be reset before it takes new
      // values. A reset keeps the old bindings, so every column is bound again below, nulls
      // included.
      sqlite3_reset(insert.st);
      for (size_t c = 0; c < columns.size(); ++c) {
        const int at = static_cast<int>(c) + 1;
        const std::string& name = columns[c];
        std::string v = rows[r][c];
        // The columns the copy must change are tested before the null case: the quotation's lines
        // are seeded without Status or Purchases_Detail_Source_Id, and a null there must still be
        // replaced. The source Id is the origin line's first cell.
        if (name == "Id") v = "r" + std::to_string(++added);
        else if (name == "Purchases_Sales_Id") v = order;
        else if (name == "Line") v = std::to_string(line);
        else if (name == "Status") v = "0";
        else if (name == "Purchases_Detail_Source_Id") v = rows[r][0];
        else if (nulls[r][c]) {
          // An empty cell that was null is stored as null again; falling through would bind "" and
          // turn it into empty text.
          sqlite3_bind_null(insert.st, at);
          continue;
        }
        sqlite3_bind_text(insert.st, at, v.c_str(), -1, SQLITE_TRANSIENT);
      }
      ++line;
      if (!insert.Done()) return false;
    }
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    // The order as the editor shows it again: its header and its lines.
    masters.Bind({order}).Rows();
    // The reread is part of the measured work, and the order must show at least as many lines as
    // the origin has.
    return shown.Bind({order}).Rows().size() >= rows.size();
  };
  // Counts only lines that carry a source Id, so a line added without its link to the quotation
  // shows up as missing.
  auto count = [&] {
    return kit.Rows("SELECT COUNT(*) FROM *database*.[purchases_sales_detail] WHERE [Purchases_Sales_Id]='" + order +
                    "' AND [Purchases_Detail_Source_Id] IS NOT NULL")[0];
  };
  // Both sides add every origin line.
  program();
  // The count has to be taken before putBack deletes the lines, and the order must be empty again
  // before the raw side runs.
  const std::string programLines = count();
  putBack();
  const bool rawDone = rawSide();
  const std::string rawLines = count();
  putBack();
  // Both counts must equal kLines, so the two times compare the same amount of work.
  if (!rawDone || programLines != std::to_string(kLines) || rawLines != programLines) {
    state.SkipWithError(("a side did not add every line: " + programLines + " / " + rawLines).c_str());
    // The statement shown is still open and is finalized only when the function ends.
    // sqlite3_close would refuse for that reason; the v2 form lets the connection go once its last
    // statement is finalized.
    sqlite3_close_v2(raw);
    return;
  }
  double programTime = 0, rawTime = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(bench::Ours(program));
    auto t1 = Clock::now();
    // Emptying the order falls between t1 and t2, so neither side is charged for it, and the raw
    // side starts from the same empty order as the program.
    putBack();
    auto t2 = Clock::now();
    benchmark::DoNotOptimize(bench::Reference(rawSide));
    auto t3 = Clock::now();
    putBack();
    programTime += std::chrono::duration<double, std::milli>(t1 - t0).count();
    rawTime += std::chrono::duration<double, std::milli>(t3 - t2).count();
  }
  sqlite3_close_v2(raw);
  const double n = static_cast<double>(state.iterations());
  state.counters["lines"] = kLines;
  state.counters["program_ms"] = programTime / n;
  state.counters["raw_sqlite3_ms"] = rawTime / n;
  // Program time over raw time: 40 ms against 10 ms gives 4. A raw time of zero reports 0 instead
  // of dividing.
  state.counters["ratio"] = rawTime > 0 ? programTime / rawTime : 0;
}
BENCHMARK(BM_ImportOriginLines)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

KVR_BESIDE_MAIN()
