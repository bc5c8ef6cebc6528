/*
 * Breaks a form event at its database writes, one after another, and checks that the listed tables
 * keep their earlier rows or, where allowed, hold the full result. A first unbroken run counts the
 * writes; later runs put the starting rows back, arrange again and fail the next write in line.
 * The crash variant ends a forked child at a write instead and reads the tables over a new
 * connection. Snapshots carry both: values to restore from, sorted texts to compare. The same code
 * turns a form's answers into the text the user was told, which a failed run must not leave empty.
 */
#include "tests/kit/AllOrNothing.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <thread>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Dataset.h"

namespace kvr::testkit {

namespace {

const std::string kGlobal = "*globaldatabase*.";

// The cast to unsigned char is needed because tolower is undefined for negative values, which
// plain char can give for bytes above 127.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Brackets the bare name but leaves the database marker outside: "*globaldatabase*.users" becomes
// "*globaldatabase*.[users]", and "users" becomes "*database*.[users]".
std::string Qualified(const std::string& table) {
  if (table.rfind(kGlobal, 0) == 0) return kGlobal + "[" + table.substr(kGlobal.size()) + "]";
  return "*database*.[" + table + "]";
}

// The rows of one table: their values to put back, and their texts sorted,
// to compare whatever order the database gives them in.
struct TTable {
  std::vector<std::string> Columns;
  // Kept in the order read, with cells in the order of Columns. Sorting the texts breaks any match
  // by index between Rows and Texts.
  std::vector<std::vector<TKVRValue>> Rows;
  std::vector<std::string> Texts;
  std::vector<std::string> Compared;  // the texts without the event's outcome columns
};
using TSnapshot = std::map<std::string, TTable>;

// Columns in `outcome` are named "table.column", spelled exactly as the table is listed and the
// field is named. They are left out of Compared only, so Restore still notices a change in them.
TSnapshot Snapshot(TFormsTestKit& kit, const std::vector<std::string>& tables,
                   const std::vector<std::string>& outcome = {}) {
  const std::set<std::string> skipped(outcome.begin(), outcome.end());
  TSnapshot out;
  for (const auto& table : tables) {
    TKVRQuery q("kit");
    const std::string status = kit.Session().OpenDataset(&q, "SELECT * FROM " + Qualified(table), "", "", "kit");
    if (status != "OK") throw std::runtime_error(table + ": " + status);
    // Makes the entry even for a table without rows, which the later at(table) lookups rely on.
    TTable& t = out[table];
    for (int i = 0; i < q.FieldCount(); ++i) t.Columns.push_back(q.Field(i).FieldName);
    for (q.First(); !q.Eof(); q.Next()) {
      std::vector<TKVRValue> row;
      std::string text, compared;
      for (int i = 0; i < q.FieldCount(); ++i) {
        const TKVRValue& v = q.Field(i).Value();
        row.push_back(v);
        // Values are quoted and NULL is not, so a null, an empty string and the text NULL stay
        // apart: a=NULL, a='' and a='NULL'.
        const std::string cell =
            (i ? "|" : "") + t.Columns[i] + "=" + (v.IsNull() ? std::string("NULL") : "'" + v.AsString() + "'");
        text += cell;
        if (!skipped.count(table + "." + t.Columns[i])) compared += cell;
      }
      t.Rows.push_back(std::move(row));
      t.Texts.push_back(std::move(text));
      t.Compared.push_back(std::move(compared));
    }
    std::sort(t.Texts.begin(), t.Texts.end());
    std::sort(t.Compared.begin(), t.Compared.end());
  }
  return out;
}

// Puts back the starting rows of the tables that changed.
void Restore(TFormsTestKit& kit, const TSnapshot& start, const TSnapshot& now) {
  for (const auto& [table, t] : start) {
    if (now.at(table).Texts == t.Texts) continue;
    // Emptying the table and inserting the saved rows also undoes updates and removes added rows,
    // without having to know any key. Tables are handled in order of name, not in the order the
    // test listed them.
    kit.Exec("DELETE FROM " + Qualified(table));
    std::string columns, marks;
    for (const auto& c : t.Columns) {
      columns += (columns.empty() ? "[" : ",[") + c + "]";
      marks += marks.empty() ? "?" : ",?";
    }
    // For columns A and B of table t this gives INSERT INTO *database*.[t] ([A],[B]) VALUES (?,?).
    // Binding the saved values, rather than their texts, keeps nulls as nulls.
    const std::string sql = "INSERT INTO " + Qualified(table) + " (" + columns + ") VALUES (" + marks + ")";
    for (const auto& row : t.Rows) {
      TKVRSQLParams values;
      for (const auto& v : row) values.Add(v);
      TKVRQuery q("kit");
      const std::string status = kit.Session().ExecuteQuery(&q, sql, values);
      if (status != "OK") throw std::runtime_error(table + ": " + status);
    }
  }
}

// What differs between two snapshots, one line per row gone or come; with
// `compared`, without the event's outcome columns.
std::string Differences(const TSnapshot& want, const TSnapshot& got, bool compared = false) {
  std::string out;
  for (const auto& [table, wanted] : want) {
    const auto& w = compared ? wanted.Compared : wanted.Texts;
    const auto& g = compared ? got.at(table).Compared : got.at(table).Texts;
    std::vector<std::string> gone, come;
    // set_difference needs both lists sorted and counts duplicates: a row present twice before and
    // once after is reported lost once. An updated row shows as one lost and one gained.
    std::set_difference(w.begin(), w.end(), g.begin(), g.end(), std::back_inserter(gone));
    std::set_difference(g.begin(), g.end(), w.begin(), w.end(), std::back_inserter(come));
    for (const auto& r : gone) out += "  " + table + " lost: " + r + "\n";
    for (const auto& r : come) out += "  " + table + " gained: " + r + "\n";
  }
  return out;
}

// The table a write statement writes, as the tables are named in a
// TAllOrNothing ("*globaldatabase*.name" for the global database).
std::string WrittenTable(const TFormsTestKit& kit, const std::string& sql) {
  static const std::regex head(
      R"(^\s*(/\*[^*]*\*/)?\s*(INSERT\s+(IGNORE\s+)?INTO|UPDATE|DELETE\s+FROM|REPLACE\s+INTO)\s+)", std::regex::icase);
  std::smatch m;
  // A statement not recognised gives "?", which is on no list, so CountWrites reports it instead
  // of passing over it.
  if (!std::regex_search(sql, m, head)) return "?";
  std::vector<std::string> parts;
  // The pattern is anchored at the start, so the length of the match is also the position where
  // the table's name begins.
  size_t i = m.length(0);
  while (i < sql.size()) {
    const char c = sql[i];
    // Zero stands for an unquoted name, which is read up to the first character that is not a
    // letter, digit or underscore.
    const char close = c == '[' ? ']' : c == '`' ? '`' : c == '"' ? '"' : 0;
    std::string part;
    if (close) {
      const size_t end = sql.find(close, i + 1);
      if (end == std::string::npos) break;
      part = sql.substr(i + 1, end - i - 1);
      i = end + 1;
    } else {
      while (i < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_')) part += sql[i++];
    }
    if (part.empty()) break;
    parts.push_back(part);
    if (i < sql.size() && sql[i] == '.') {
      ++i;
      continue;
    }
    break;
  }
  if (parts.empty()) return "?";
  const std::string table = parts.back();
  // With "kvrglobal" as the global database, [kvrglobal].[users] gives the parts kvrglobal and
  // users and so "*globaldatabase*.users". The comparison ignores case; the table's own spelling
  // is kept and has to match the list.
  if (parts.size() > 1 && Lower(parts[parts.size() - 2]) == Lower(kit.GlobalDatabase())) return kGlobal + table;
  return table;
}

// A snapshot's texts written for another process: one row a line, the
// table first; line ends, tabs and backslashes escaped.
std::string Escaped(const std::string& s) {
  // The backslash is escaped as well, so that a real line break and the two characters \n in a
  // value do not come out alike.
  std::string out;
  for (char c : s) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

// Rows start with a tab and table names do not, which is how ReadTexts tells them apart. A table
// without rows still gets its name line.
void WriteTexts(const TSnapshot& s, const std::string& path) {
  std::ofstream out(path, std::ios::trunc);
  for (const auto& [table, t] : s) {
    out << table << "\n";
    for (const auto& r : t.Texts) out << "\t" << Escaped(r) << "\n";
  }
}

// The texts of a snapshot another process wrote (values not kept).
TSnapshot ReadTexts(const std::string& path) {
  TSnapshot s;
  std::ifstream in(path);
  std::string line, table;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] != '\t') {
      table = line;
      // Naming the key creates the entry, so an empty table is counted among those read.
      s[table];
    } else {
      s[table].Texts.push_back(line.substr(1));
    }
  }
  // Sorted anew because escaping can change the order: a line break sorts before any letter, its
  // escaped form starts with a backslash, which sorts after the capitals. The texts stay escaped.
  for (auto& [table, t] : s) std::sort(t.Texts.begin(), t.Texts.end());
  return s;
}

std::string Shown(const std::string& sql) { return sql.size() > 300 ? sql.substr(0, 300) + " …" : sql; }

// The first run: the event's writes, each on a listed table.
std::vector<std::string> CountWrites(TFormsTestKit& kit, const TAllOrNothing& e, std::string& told) {
  std::vector<std::string> seen;
  TKVRUserSession& session = e.Arrange();
  // With INT_MAX as the write to fail, none does in practice; the plan serves to collect the
  // statements in `seen`.
  session.KVRDatabase().DBConnection()->FailStatement({INT_MAX, kKVRWriteStatements, "", false, {}, &seen});
  told = e.Event();
  // The plan points at this function's own vector, so it has to be dropped before the function
  // returns.
  session.KVRDatabase().DBConnection()->ClearFailure();
  const std::set<std::string> listed(e.Tables.begin(), e.Tables.end());
  for (size_t k = 0; k < seen.size(); ++k) {
    // Snapshots cover only the listed tables, so a half-done change to another table would go
    // unnoticed in the runs that follow.
    const std::string table = WrittenTable(kit, seen[k]);
    EXPECT_TRUE(listed.count(table)) << "write " << k + 1 << " is on a table not listed (" << table
                                     << "): " << Shown(seen[k]);
  }
  return seen;
}

void RestoreIfChanged(TFormsTestKit& kit, const TSnapshot& start, const std::vector<std::string>& tables) {
  Restore(kit, start, Snapshot(kit, tables));
}

}  // namespace

namespace {

void Add(std::string& told, const std::string& text) {
  if (!text.empty()) told += (told.empty() ? "" : " | ") + text;
}

// True for a dialog that waits for a decision. Told closes plain messages but leaves these open,
// for FireAndConfirm to answer.
bool Asks(web::HeadlessDriver& d) {
  const auto* dialog = d.App().Dialog();
  return dialog && (dialog->Confirm || dialog->Prompt);
}

}  // namespace

// Joins the error, the notifications and a plain dialog's text with " | ". An empty result means
// that the user was shown nothing, except perhaps a question still open.
std::string Told(web::HeadlessDriver& d, const web::EventAnswer& a) {
  std::string told;
  if (a.Status != 200) Add(told, a.Error.empty() ? "status " + std::to_string(a.Status) : a.Error);
  for (const auto& n : a.Notifications) Add(told, n.Text);
  if (d.App().Dialog() && !Asks(d)) {
    Add(told, d.App().Dialog()->Text);
    d.App().CloseDialog();
  }
  return told;
}

// Prompts get `answer` and confirmations a yes. At most three questions are answered, so an event
// that keeps asking cannot loop forever; a fourth stays open.
std::string FireAndConfirm(web::HeadlessDriver& d, const std::string& component, const std::string& event,
                           const std::string& param, const std::string& answer) {
  std::string told = Told(d, d.Fire(component, event, param));
  // A confirmation may lead to another (a question after the checks).
  for (int i = 0; i < 3 && Asks(d); ++i)
    Add(told, Told(d, d.App().Dialog()->Prompt ? d.Answer(answer) : d.Confirm(true)));
  return told;
}

TAllOrNothingResult AllOrNothing(TFormsTestKit& kit, const TAllOrNothing& e) {
  TAllOrNothingResult result;
  const TSnapshot start = Snapshot(kit, e.Tables);
  const std::vector<std::string> writes = CountWrites(kit, e, result.Told);
  result.Writes = static_cast<int>(writes.size());
  // The rows the unbroken run added to each table.
  std::map<std::string, long> added;
  for (const auto& [table, t] : Snapshot(kit, e.Tables))
    added[table] = static_cast<long>(t.Texts.size()) - static_cast<long>(start.at(table).Texts.size());
  EXPECT_GT(result.Writes, 0) << "the event wrote nothing";
  const std::string message = "fallo simulado de la base de datos";
  for (int k = 1; k <= result.Writes; ++k) {
    SCOPED_TRACE("write " + std::to_string(k) + " of " + std::to_string(result.Writes) + " failed: " +
                 Shown(writes[k - 1]));
    // The rows go back before Arrange, so that each run starts from the same tables and write k is
    // the same statement as in the counting run.
    RestoreIfChanged(kit, start, e.Tables);
    TKVRUserSession& session = e.Arrange();
    // What Arrange wrote (a new record stored at once) stays; the event's own
    // writes must not.
    const TSnapshot before = Snapshot(kit, e.Tables, e.Outcome);
    TKVRDBConnection& cn = *session.KVRDatabase().DBConnection();
    // Errors logged by earlier runs stay in the list, so only growth past this size counts against
    // the current one.
    const size_t fatal = kit.LoggedFatalErrors.size();
    cn.FailStatement({k, kKVRWriteStatements, message});
    const std::string told = e.Event();
    // A plan still pending means that write k was never tried, so the run would have proved
    // nothing.
    EXPECT_FALSE(cn.FailurePending()) << "the event stopped before this write";
    cn.ClearFailure();
    EXPECT_FALSE(cn.InTransaction()) << "a transaction stayed open";
    EXPECT_EQ(kit.LoggedFatalErrors.size(), fatal) << "the session ended: " << kit.LoggedFatalErrors.back();
    const TSnapshot after = Snapshot(kit, e.Tables, e.Outcome);
    // Outcome columns are left out here, so an event may record its failure in them without
    // counting as a leftover.
    const std::string diff = Differences(before, after, true);
    // An event that is retried but left no change falls through to the checks below, where the
    // user must have been told. If the unbroken run added three rows, the retry must add three
    // too: one or six fails.
    if (e.Retried && !diff.empty()) {
      // Taken again: the full result, once.
      for (const auto& [table, t] : after)
        EXPECT_EQ(static_cast<long>(t.Texts.size()) - static_cast<long>(before.at(table).Texts.size()), added[table])
            << table << ": not the full result once\n" << diff;
      EXPECT_EQ(told, result.Told) << "taken again, the user is told as by the unbroken run";
      continue;
    }
    EXPECT_FALSE(told.empty()) << "the user was told nothing";
    EXPECT_EQ(diff, "") << "the tables differ from their rows before; the user was told: " << told;
  }
  // The last run is unbroken and its rows stay, so the caller can check the full result; Told is
  // taken from this run.
  RestoreIfChanged(kit, start, e.Tables);
  e.Arrange();
  result.Told = e.Event();
  return result;
}

void CrashAllOrNothing(TFormsTestKit& kit, const TAllOrNothing& e, const std::function<void()>& full, int kills) {
  // Distinct exit codes let the parent tell a child stopped at the write from one that ran past it
  // or threw.
  enum : int { kCrashed = 71, kFinished = 72, kBroken = 73 };
  const TSnapshot start = Snapshot(kit, e.Tables);
  std::string told;
  const int writes = static_cast<int>(CountWrites(kit, e, told).size());
  ASSERT_GT(writes, 0) << "the event wrote nothing";
  std::map<std::string, size_t> fullCounts;
  for (const auto& [table, t] : Snapshot(kit, e.Tables)) fullCounts[table] = t.Texts.size();
  RestoreIfChanged(kit, start, e.Tables);

  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  // The last write is always among those tried, the others are drawn at random. The set keeps them
  // distinct, so its size must be capped at the number of writes or the loop would not end: five
  // writes and kills of three give write 5 and two others, kills of nine give all five.
  std::set<int> at{writes};
  while (static_cast<int>(at.size()) < std::min(kills, writes))
    at.insert(std::uniform_int_distribution<int>(1, writes)(random));
  for (const int k : at) {
    SCOPED_TRACE("the process ended at write " + std::to_string(k) + " of " + std::to_string(writes) +
                 " (seed " + std::to_string(seed) + ")");
    // No connection of this process may serve the child: it would write on
    // the parent's socket, and its end would not end its transaction.
    const std::string file = kit.TempDir() + "rows-before-the-crash.txt";
    // Removes the rows of the round before, so that a child failing early cannot leave them to be
    // read as its own; a missing file reads as no tables and fails the size check.
    std::filesystem::remove(file);
    kit.ReleaseConnections();
    const pid_t child = fork();
    ASSERT_GE(child, 0) << "fork";
    if (child == 0) {
      int code = kBroken;
      try {
        TKVRUserSession& session = e.Arrange();
        // Written after Arrange, so its rows count as there before the event. The stream closes
        // inside WriteTexts, which matters because _exit flushes nothing.
        WriteTexts(Snapshot(kit, e.Tables), file);
        TKVRFailurePlan plan{k, kKVRWriteStatements};
        // Runs in place of write k and ends the process without destructors, so no rollback or
        // commit is sent; the database just sees the connection drop.
        plan.Instead = [] { _exit(kCrashed); };
        session.KVRDatabase().DBConnection()->FailStatement(plan);
        e.Event();
        code = kFinished;
      } catch (...) {
      }
      // Leaves by _exit in any case, so the child never returns into the parent's test run or its
      // exit handlers.
      _exit(code);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    pid_t done = 0;
    // Polls, since a blocking waitpid would hang with a stuck child: 0 means still running, and
    // the loop gives up at the deadline.
    while ((done = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (done == 0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ADD_FAILURE() << "the child did not end within two minutes";
      continue;
    }
    ASSERT_TRUE(WIFEXITED(status)) << "the child died otherwise: " << status;
    EXPECT_EQ(WEXITSTATUS(status), kCrashed) << "the child did not reach the write (71 ended there, 72 "
                                                "finished, 73 raised)";
    // The database as a new connection finds it, beside the rows the
    // child found once it had arranged.
    kit.ReleaseConnections();
    const TSnapshot now = Snapshot(kit, e.Tables);
    TSnapshot nowTexts;
    for (const auto& [table, t] : now) {
      // The child's file holds escaped texts, so this side is escaped and sorted in the same way
      // before the two are compared.
      TTable& escaped = nowTexts[table];
      for (const auto& r : t.Texts) escaped.Texts.push_back(Escaped(r));
    }
    for (auto& [table, t] : nowTexts) std::sort(t.Texts.begin(), t.Texts.end());
    const TSnapshot before = ReadTexts(file);
    ASSERT_EQ(before.size(), e.Tables.size()) << "the child wrote no rows before its event";
    const std::string diff = Differences(before, nowTexts);
    // Row counts decide whether everything arrived; the contents are left to full(), which runs
    // while the rows are still in place.
    if (!diff.empty()) {  // not none of it: then all of it
      for (const auto& [table, t] : now)
        EXPECT_EQ(t.Texts.size(), fullCounts[table]) << table << ": neither the rows before nor the full result\n"
                                                      << diff;
      full();
    }
    // Uses the unescaped snapshot, which matches the texts in `start`. It was read before full(),
    // so a change full() makes to a table that was unchanged is not put back.
    Restore(kit, start, now);
  }
}

// Builds the case of a grid's add button whose new record takes a number. The event holds kit and
// d by reference, so both must outlive the returned object.
TAllOrNothing NumberedAdd(TFormsTestKit& kit, web::HeadlessDriver& d,
                          std::vector<std::string> tables,
                          std::function<TKVRUserSession&()> arrange, std::string numbers,
                          std::string number) {
  TAllOrNothing e;
  e.Tables = std::move(tables);
  e.Retried = true;
  e.Arrange = std::move(arrange);
  e.Event = [&kit, &d, numbers = std::move(numbers), number = std::move(number)] {
    const std::string told = Told(d, d.Fire("gridDataQuery", "btn", "add"));
    const std::vector<std::string> stored = kit.Rows(numbers);
    // A broken run may have stored nothing, which is accepted; if there are rows, they must be
    // exactly the one expected number, so a retry that stored twice or skipped a number fails.
    if (!stored.empty()) {
      EXPECT_EQ(stored, std::vector<std::string>{number}) << "numbered once";
    }
    return told;
  };
  return e;
}

}  // namespace kvr::testkit
