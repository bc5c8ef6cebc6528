/*
 * Collects the SELECTs a callback sends through the session's connection, then asks that same
 * connection for each one's plan and picks out the rows that scan the table whole. ReadsWhile
 * borrows the driver's failure plan as a recorder, and its result is the input of FullScans. The
 * SQL is matched as text, so the helpers find its verb and the names a plan may use for the table.
 */
#include "tests/kit/QueryPlans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"

namespace kvr::testkit {

namespace {

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// The first word after the caller's tag.
std::string Verb(const std::string& sql) {
  const size_t tag = sql.find("*/");
  std::istringstream words(sql.substr(tag == std::string::npos ? 0 : tag + 2));
  std::string first;
  words >> first;
  return Upper(first);
}

// The table's name and, when the statement gives one, its alias.
std::vector<std::string> NamesOf(const std::string& sql, const std::string& table) {
  std::vector<std::string> names{table};
  size_t at = sql.find(table);
  if (at == std::string::npos) return names;
  at += table.size();
  while (at < sql.size() && std::strchr("`\"] \t\r\n", sql[at])) ++at;
  // The closing quote and blanks are already skipped: "`t` AS o, x" leaves "AS o, x", and the
  // alias comes out as "o".
  std::istringstream rest(sql.substr(at));
  std::string a;
  rest >> a;
  if (Upper(a) == "AS") rest >> a;
  a = a.substr(0, a.find_first_of(",)"));
  static const char* const kKeywords[] = {"WHERE", "INNER", "LEFT", "JOIN", "GROUP", "ORDER", "ON", "SET"};
  const std::string upper = Upper(a);
  // In "FROM t WHERE" the next word is a keyword, not an alias. The alias keeps its own spelling
  // because plan names are compared exactly.
  if (!a.empty() && std::none_of(std::begin(kKeywords), std::end(kKeywords),
                                 [&](const char* k) { return upper == k; }))
    names.push_back(a);
  return names;
}

}  // namespace

std::vector<std::string> ReadsWhile(TKVRUserSession& session, const std::string& table,
                                    const std::function<void()>& run) {
  std::vector<std::string> seen;
  TKVRFailurePlan watch;
  watch.Nth = 1 << 30;  // never reached: the plan only collects
  watch.Pattern = table;
  watch.Seen = &seen;
  TKVRDBConnection& c = *session.KVRDatabase().DBConnection();
  // The plan holds a pointer to the local list, so ClearFailure has to run before this function
  // returns.
  c.FailStatement(watch);
  run();
  c.ClearFailure();
  std::vector<std::string> reads;
  for (auto& sql : seen)
    if (Verb(sql) == "SELECT") reads.push_back(std::move(sql));
  return reads;
}

std::vector<std::string> FullScans(TKVRUserSession& session, const std::vector<std::string>& statements,
                                   const std::string& table) {
  TKVRDBConnection& c = *session.KVRDatabase().DBConnection();
  const bool mysql = c.ProviderName() == TKVRDBProviderName::KVRMySQL;
  std::vector<std::string> out;
  for (const auto& sql : statements) {
    const std::vector<std::string> names = NamesOf(sql, table);
    auto named = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) != names.end(); };
    // Every value a text: a NULL would let MariaDB answer "Impossible WHERE".
    const std::vector<TKVRValue> params(static_cast<size_t>(std::count(sql.begin(), sql.end(), '?')),
                                        TKVRValue::Text("0"));
    TKVRDBResult plan;
    c.Query((mysql ? "EXPLAIN " : "EXPLAIN QUERY PLAN ") + sql, params, plan);
    // A missing column yields Columns.size(), an index past the end; callers must test for it
    // before reading a row, since ADD_FAILURE does not stop the function.
    auto column = [&](const char* n) {
      for (size_t k = 0; k < plan.Columns.size(); ++k)
        if (plan.Columns[k].Name == n) return k;
      ADD_FAILURE() << "no column " << n << " in the plan of " << sql;
      return plan.Columns.size();
    };
    if (mysql) {
      // A small table is read whole even where an index serves: what
      // counts is that no index could (the rows a large one would scan).
      const size_t t = column("table"), type = column("type"), keys = column("possible_keys");
      if (t >= plan.Columns.size() || type >= plan.Columns.size() || keys >= plan.Columns.size()) continue;
      for (const auto& r : plan.Rows)
        if (named(r[t].AsString()) && r[type].AsString() == "ALL" && r[keys].AsString().empty())
          out.push_back(r[t].AsString() + " ALL: " + sql);
    } else {
      const size_t d = column("detail");
      if (d >= plan.Columns.size()) continue;
      for (const auto& r : plan.Rows) {
        std::istringstream words(r[d].AsString());
        std::string verb, name;
        words >> verb >> name;
        // SQLite words the line "SCAN TABLE t" or "SCAN t", depending on its version; both leave
        // "t".
        if (name == "TABLE") words >> name;
        // With no dot, rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
        name = name.substr(name.rfind('.') + 1);  // "schema.table"
        // A "SEARCH" line passes; a "SCAN" that walks an index still counts.
        if (verb == "SCAN" && named(name)) out.push_back(r[d].AsString() + ": " + sql);
      }
    }
  }
  return out;
}

}  // namespace kvr::testkit
