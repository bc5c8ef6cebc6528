// The daily operation record's arithmetic: the totals the review form shows
// beside the stored columns, and the approval check that decides whether a
// record balances against the pawn system's own summary (format 23).
//
//   DailyRecordTotals   the 32 calculated fields, in the order each may read
//                       the ones before it; amounts summed in TKVRMoney4,
//                       the sales total's last steps and the difference
//                       without the wholesale sale in doubles (as the screen
//                       has always shown them);
//   TPELU_Utilities     ApproveOP: the record read by id, its totals, the
//                       previous day (a date one day earlier, bound), the
//                       format flags, the format-23 comparisons, the VAT and
//                       capital cross-checks and the portfolio; "OK" with the
//                       day's rounding adjustment, or "ERROR" with the log.
//                       It writes no status: its callers approve.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/foundation/KVR.Money.h"

namespace kvr {

class TDataSet;
struct TKVRDateTime;
class TKVRUserSession;

// A column of the record as a double; a null column reads 0.
using TKVRDailyColumn = std::function<double(std::string_view column)>;

// One calculated field and its value.
using TKVRDailyTotal = std::pair<const char*, double>;

// The 32 calculated fields of a record, in their order.
std::vector<TKVRDailyTotal> DailyRecordTotals(const TKVRDailyColumn& column);
// The current record of `ds` through DailyRecordTotals.
std::vector<TKVRDailyTotal> DailyRecordTotals(const TDataSet& ds);
// Their values written into the dataset's fields of the same names (those it
// has); a field that is not there is left out.
void WriteDailyRecordTotals(TDataSet& ds);

// The status text of a record: "Aprobado", "Contabilizado", "Abierto" or
// empty, with " Con Aprobación Especial" when it was specially approved.
std::string DailyRecordStatusText(long long status, long long specialApproval);

// The income of the day that global invoices must cover (the charges of the
// redemptions and renewals), accumulated in doubles as it always was and
// then taken to the amount type.
TKVRMoney4 DailyInvoiceableIncome(const TKVRDailyColumn& column);

// What an accepted approval writes besides its approval fields: the
// statuses (-1: left as they are), whether the lines for missing XMLs go to
// the log, and the message (none under special approval).
struct TKVRApprovalStatuses {
  int Status = -1, StatusReportes = -1, StatusXmls = -1;
  bool MissingXmls = false;
  std::string Message;
};
// `cfdiOn`: the company issues the global invoices itself (entity setting
// "generateCFDI" of "PELU" is "on"); `generaSi`: the branch's days become
// global invoices; `statusXmls` as stored (null as 0); `day` the record's
// date (the XMLs are required from 1 September 2014 on).
TKVRApprovalStatuses DailyApprovalStatuses(bool special, bool cfdiOn, TKVRMoney4 income,
                                           long long generaSi, long long statusXmls, int year,
                                           int month, int day);

class TPELU_Utilities {
 public:
  TPELU_Utilities();
  ~TPELU_Utilities();
  TPELU_Utilities(const TPELU_Utilities&) = delete;
  TPELU_Utilities& operator=(const TPELU_Utilities&) = delete;
  TKVRUserSession* KVRUserSession = nullptr;

  // "OK" or "ERROR". On the three early failures (the record could not be
  // read, there is none, it has no ramo) `log` holds only that reason and the
  // two amounts are left as they were; a failed rule gives the log in double
  // quotes and 0 in both amounts.
  std::string ApproveOP(const std::string& id, bool Aprobacion_Especial, bool Aprobacion_Boveda,
                        std::string& Status, std::string& log, TKVRMoney4& Diferencia,
                        TKVRMoney4& TotalDiferencia);

 private:
  // The approval's reads, kept from one record to the next: each opens
  // again on the fields it has.
  struct TApprovalReads;
  std::unique_ptr<TApprovalReads> FReads;
};

// The review form's approval of a record, as one business event in one
// transaction that locks the record and checks its stored status: the
// day's sales sums, the editor and the notes stored first; a record at 10 or
// more goes no further (nothing to say); ApproveOP; refused, its log appended
// after a user and a date line ("No se pudo aprobar el registro"); accepted,
// the adjustment, the approval kind, the log line, the statuses of the
// decision tables and the moment ("Registro Aprobado", or the XMLs missing).
// "OK" with `message` (empty when nothing was asked), or a text beginning
// "Error" with nothing written.
struct TKVRDailyApproval {
  std::string Result;   // what ApproveOP answered, empty when not asked
  std::string Message;  // the alert for the user
};
std::string ApproveDailyRecord(TKVRUserSession& s, const std::string& id, bool special,
                               bool boveda, const std::string& notes, TKVRDailyApproval& out);

// The review's guarded actions on a record, each in one transaction that
// checks the stored status: reopen an approved record (status 10 only),
// reopen one of 10 or more, enable editing (any status: 0 and EDICION 1), and
// special approval (the approval without its format, total and portfolio
// rules, then its log line whatever the approval did). "OK" with the alert
// in `message` (empty when the status did not allow the action), or a text
// beginning "Error" with nothing written.
enum class TKVRDailyAction { ReopenApproved, ReopenPosted, EnableEditing, SpecialApproval };
std::string DailyGuardedAction(TKVRUserSession& s, const std::string& id, TKVRDailyAction action,
                               std::string& message);
// An adjustment amount as money boxes read it ("1,000.50", "-2"), empty as
// 0. Empty when it was read; otherwise what is wrong with the text.
std::string ParseDailyAdjustment(const std::string& typed, TKVRMoney4& amount);
// Adds the amounts to the format-23 layaway, sales and income totals of an
// open record and logs who did it; an approved record is refused.
std::string AdjustDailyIncome(TKVRUserSession& s, const std::string& id, TKVRMoney4 apartados,
                              TKVRMoney4 ventas, std::string& message);

// The interest of the day's sale lines by kind, positive and negative apart:
// Normal, Fundición (the laboratory's), Apartado, Internet, then the totals;
// a line of exactly 0 counts in neither. Order: NormalPositivo,
// NormalNegativo, FundicionPositivo, ..., TotalPositivo, TotalNegativo.
struct TKVRSaleInterests {
  TKVRMoney4 Values[10];
};
std::string DailySaleInterests(TKVRUserSession& s, const std::string& day, const std::string& branch,
                               const std::string& ramo, TKVRSaleInterests& out);

// The day's stored archive for a download: the stored path, else the bare
// name in the entity's files folder, else (`companyFolders`, the reports'
// archive) in its company's period folder (company id, then yyyymm). Only a
// file whose real path lies inside the files folder counts; empty when none
// does. `bare` gets the stored name without its folders.
std::string DailyArchivePath(const std::string& stored, const std::string& filesDir,
                             const std::string& company, int year, int month, bool companyFolders,
                             std::string& bare);

// "dd/mm/yyyy hh:nn:ss": the moments the review writes into its log.
std::string DailyLogMoment(const TKVRDateTime& t);

}  // namespace kvr
