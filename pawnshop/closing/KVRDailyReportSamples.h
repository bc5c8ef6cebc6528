// Sample report files of a branch's day, as the pawn operations system
// writes them: one report of every kind with zero amounts, and a day whose
// reports balance against their own summaries (the sample archive of the
// demo, the tests and the benchmark).
#pragma once

#include <array>
#include <string>
#include <vector>

namespace kvr {

struct TKVRDailySampleReport {
  std::string Name, Text;
};

// One report of every kind for `ramo` (a name of kDailyRamos) and `day`
// (yyyymmdd), its amounts 0: the movement reports, the four sale types of
// the remnant sales and of the sales-tax report, the summaries 23 and 23A,
// the portfolio and the layaway agreements (format 74).
std::vector<TKVRDailySampleReport> DailySampleKinds(const std::string& day, const std::string& ramo);

// A day that the approval check accepts: per ramo worked, a renewal, a
// redemption, loans (one of them a one-day loan), `salesRows` normal sales
// and the portfolio that follows from `previousPortfolio` (the ramo's
// portfolio of the day before); formats 23 and 31 per ramo, and 23A for all
// unless `with23A` is false.
struct TKVRDailySampleDay {
  std::string Day;
  std::array<bool, 5> Ramos{};
  int SalesRows = 3;
  std::array<double, 5> PreviousPortfolio{};
  bool With23A = true;
  bool LoansOnly = false;  // only the loans and the portfolio: nothing to invoice
};
std::vector<TKVRDailySampleReport> DailySampleReports(const TKVRDailySampleDay& day);

// The reports packed in one ZIP archive, each under its name.
std::string DailySampleArchive(const std::vector<TKVRDailySampleReport>& reports);

}  // namespace kvr
