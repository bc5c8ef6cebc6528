/*
 * Computes trial balance figures from a row already read, builds the matching SQL columns for the
 * database to evaluate, and rewrites statement text for reporting columns or literal values.
 * Column names take their two digits from GLPeriodCode, the form GLUseReportingColumns recognises.
 * The month columns must therefore be in the statement before the switch runs. No function keeps
 * state between calls.
 */
#include "ledger/KVRTrialBalanceRules.h"

#include <cctype>

#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"

namespace kvr {

TGLPeriodFigures GLPeriodFigures(const TGLBalancePeriods& row, int period, bool creditor) {
  TGLPeriodFigures f;
  if (period < 0 || period > 13) return f;
  TKVRMoney4 dsum, csum;
  // The sums include the period itself, and the opening balance takes its movements off again. A
  // creditor with 1000 credited in period 0 and 300 debited in period 1 opens period 1 with (1000
  // - 0) - (300 - 300) = 1000 and closes it with 700.
  for (int p = 0; p <= period; ++p) {
    dsum = dsum + row.Debits[p];
    csum = csum + row.Credits[p];
  }
  f.Debits = row.Debits[period];
  f.Credits = row.Credits[period];
  if (creditor) {
    f.BeginCredits = (csum - f.Credits) - (dsum - f.Debits);
    f.EndCredits = csum - dsum;
  } else {
    f.BeginDebits = (dsum - f.Debits) - (csum - f.Credits);
    f.EndDebits = dsum - csum;
  }
  return f;
}

std::string GLPeriodCode(int period) {
  if (period < 0 || period > 13) return {};
  return std::string(period < 10 ? "0" : "") + std::to_string(period);
}

std::string GLMonthColumns(int period, bool auxiliary) {
  const std::string mm = GLPeriodCode(period);
  if (mm.empty()) return {};
  std::string d, c;
  for (int p = 0; p < period; ++p) {
    const std::string code = GLPeriodCode(p);
    // Without COALESCE a single NULL period would turn the whole sum into NULL.
    d += std::string(d.empty() ? "" : " + ") + "COALESCE(gl_balances.Debits" + code + ",0)";
    c += std::string(c.empty() ? "" : " + ") + "COALESCE(gl_balances.Credits" + code + ",0)";
  }
  // Period 0 has no earlier columns; an empty sum would leave "()" in the statement.
  if (d.empty()) d = c = "0";
  const std::string md = "COALESCE(gl_balances.Debits" + mm + ",0)";
  const std::string mc = "COALESCE(gl_balances.Credits" + mm + ",0)";
  // The balance here is debits minus credits for every account, unlike GLPeriodFigures, which
  // turns it for creditors.
  std::string out = "(" + d + ") - (" + c + ") AS TB_Month_Begin, '" + mm + "' AS TB_Month, " + md +
                    " AS TB_Month_Debits, " + mc + " AS TB_Month_Credits, (" + d + ") - (" + c + ") + (" + md +
                    " - " + mc + ") AS TB_Month_End";
  if (auxiliary)
    out += ", (" + d + ") AS TB_Debits_Month_Begin, (" + c + ") AS TB_Credits_Month_Begin, (" + d + ") + " + md +
           " AS TB_Debits_Month_End, (" + c + ") + " + mc + " AS TB_Credits_Month_End";
  return out;
}

std::string GLUseReportingColumns(const std::string& sql) {
  static const std::string kTable = "gl_balances.";
  std::string out;
  out.reserve(sql.size() + 64);
  size_t i = 0;
  while (i < sql.size()) {
    const size_t at = sql.find(kTable, i);
    if (at == std::string::npos) break;
    // Only the table's own name, not the tail of a longer one.
    const bool own = at == 0 || !(std::isalnum(static_cast<unsigned char>(sql[at - 1])) || sql[at - 1] == '_');
    size_t name = at + kTable.size();
    const bool bracket = name < sql.size() && sql[name] == '[';
    if (bracket) ++name;
    // Copied before the test of the name, so that a longer table name passes through unchanged and
    // the search still moves on.
    out.append(sql, i, name - i);
    i = name;
    if (!own) continue;
    for (const char* side : {"Debits", "Credits"}) {
      const std::string s = side;
      // Exactly two digits must end the name. A column already switched has "_" after the side, so
      // a second run changes nothing.
      if (sql.compare(name, s.size(), s) == 0 && name + s.size() + 2 <= sql.size() &&
          std::isdigit(static_cast<unsigned char>(sql[name + s.size()])) &&
          std::isdigit(static_cast<unsigned char>(sql[name + s.size() + 1])) &&
          (name + s.size() + 2 == sql.size() ||
           !(std::isalnum(static_cast<unsigned char>(sql[name + s.size() + 2])) || sql[name + s.size() + 2] == '_'))) {
        out += s + "_Reporting";
        // The scan resumes at the digits, which the next append copies: Debits03 becomes
        // Debits_Reporting03.
        i = name + s.size();
        break;
      }
    }
  }
  out.append(sql, i, std::string::npos);
  return out;
}

TKVRMoney4 GLAmountOf(TDataSet& ds, const std::string& field) {
  TField* f = ds.FindField(field);
  if (!f || f->IsNull()) return {};
  if (f->Value().kind == TKVRValue::Kind::Float) return TKVRMoney4::FromDouble(f->Value().f);
  TKVRMoney4 m;
  return TKVRMoney4::TryParse(f->AsString(), m) ? m : TKVRMoney4();
}

TKVRMoney4 GLExpectedEndingBalance(TKVRMoney4 beginning, TKVRMoney4 debits, TKVRMoney4 credits, bool creditor,
                                   bool netActivity) {
  // Net activity overrides the creditor side: 100, debits 30 and credits 50 give 80 instead of
  // 120.
  const TKVRMoney4 end = (netActivity || !creditor) ? beginning + debits - credits : beginning - debits + credits;
  return end.RoundTo(2, TKVRRounding::HalfEven);
}

std::string GLStatementWithLiterals(const std::string& sql, const TKVRSQLParams& values) {
  std::string out;
  size_t next = 0;
  bool quoted = false;
  for (char c : sql) {
    // A doubled quote inside a text flips this twice and so leaves it quoted.
    if (c == '\'') quoted = !quoted;
    if (c != '?' || quoted || next >= values.Values().size()) {
      out += c;
      continue;
    }
    const TKVRValue& v = values.Values()[next++];
    switch (v.kind) {
      case TKVRValue::Kind::Null: out += "NULL"; break;
      case TKVRValue::Kind::Integer: out += std::to_string(v.i); break;
      case TKVRValue::Kind::Float: out += TKVRMoney4::FromDouble(v.f).ToString(4); break;
      case TKVRValue::Kind::Text: out += "'" + SQLQuoteValue(v.s) + "'"; break;
    }
  }
  return out;
}

int GLMonthNumber(const std::string& text) {
  // Two characters at most, all digits, keep std::stoi from throwing.
  if (text.empty() || text.size() > 2) return -1;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
  const int m = std::stoi(text);
  return m <= 13 ? m : -1;
}

}  // namespace kvr
