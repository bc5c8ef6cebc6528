// The journal editor's currency amounts and approval: the local amounts of
// a line from its source ones, the reporting amounts of every line at the
// posting date's rate, the source-currency check and the approval rules in
// their order, each failing rule an alert that ends the approval.
#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "ledger/formGLJournalsEntryEdit.h"

namespace kvr {

using namespace web;

namespace {

// A line's fields, found once for a read of many lines.
struct TLineFields {
  // Pointers are borrowed from the dataset, so a TLineFields must not outlive it. One stays null
  // when the dataset has no such column, which TextOf and LineOf allow for.
  const TField *Id, *Line, *Type, *SourceCurrency, *Debit, *Credit, *ReportingDebit, *ReportingCredit, *SourceDebit,
      *SourceCredit, *SourceRate, *ReportingRate;
  explicit TLineFields(const TDataSet& ds)
      : Id(ds.FindField("Id")),
        Line(ds.FindField("Line")),
        Type(ds.FindField("User_Field1")),
        SourceCurrency(ds.FindField("Source_Currency_Id")),
        Debit(ds.FindField("Debit")),
        Credit(ds.FindField("Credit")),
        ReportingDebit(ds.FindField("Reporting_Debit")),
        ReportingCredit(ds.FindField("Reporting_Credit")),
        SourceDebit(ds.FindField("Source_Debit")),
        SourceCredit(ds.FindField("Source_Credit")),
        SourceRate(ds.FindField("Source_Currency_Exchange")),
        ReportingRate(ds.FindField("Reporting_Currency_Exchange")) {}
};

// A missing column and a database null both read as empty text, so callers need only test for
// empty.
std::string TextOf(const TField* f) { return f == nullptr || f->IsNull() ? std::string() : f->AsString(); }

// Converts the row the dataset stands on; moving the dataset and calling again with the same
// fields gives the next line. A missing or null Line becomes 0. The two rates are held
// differently: the source rate goes through GLRateMicrosOf, the reporting rate is money like the
// amounts.
TGLJournalLine LineOf(const TLineFields& f) {
  TGLJournalLine l;
  l.Id = TextOf(f.Id);
  l.Line = f.Line && !f.Line->IsNull() ? f.Line->AsInteger() : 0;
  l.Type = GLLineTypeOf(TextOf(f.Type));
  l.SourceCurrencyId = TextOf(f.SourceCurrency);
  l.Debit = GLMoneyOf(f.Debit);
  l.Credit = GLMoneyOf(f.Credit);
  l.ReportingDebit = GLMoneyOf(f.ReportingDebit);
  l.ReportingCredit = GLMoneyOf(f.ReportingCredit);
  l.SourceDebit = GLMoneyOf(f.SourceDebit);
  l.SourceCredit = GLMoneyOf(f.SourceCredit);
  l.SourceRateMicros = GLRateMicrosOf(f.SourceRate);
  l.ReportingRate = GLMoneyOf(f.ReportingRate);
  return l;
}

// For a single row: the columns are looked up by name at each call, which a loop avoids by keeping
// one TLineFields.
TGLJournalLine LineOf(const TDataSet& ds) { return LineOf(TLineFields(ds)); }

// The day of a stored date or date-time ("YYYY-MM-DD"), empty for none.
std::string DayOf(const std::string& stored) {
  // Also keeps the loop below within the text, since it reads ten characters.
  if (stored.size() < 10) return {};
  // Positions 4 and 7 must be dashes and the other eight digits: "2024-03-05 14:20:00" gives
  // "2024-03-05", while "05/03/2024" stops at its first slash and gives empty.
  for (size_t i = 0; i < 10; ++i)
    if (i == 4 || i == 7 ? stored[i] != '-' : (stored[i] < '0' || stored[i] > '9')) return {};
  return stored.substr(0, 10);
}

}  // namespace

// Returns "OK" or the error status of the read. The list is cleared first, so a failed read leaves
// it empty rather than holding an earlier journal's lines. Calculate_Reporting_values calls it
// inside its transaction, ItemCheckSourceCurrency on its own.
std::string TfrmGLJournalsEntryEdit::ReadLines(const std::string& journalId, std::vector<TGLJournalLine>& lines) {
  lines.clear();
  TKVRQuery q(Name() + " :lines");
  const std::string status = KVRUserSession->OpenDataset(
      &q,
      "SELECT [Id],[Line],[User_Field1],[Source_Currency_Id],[Debit],[Credit],[Reporting_Debit],[Reporting_Credit],"
      "[Source_Debit],[Source_Credit],[Source_Currency_Exchange],[Reporting_Currency_Exchange]\r\n"
      "FROM *database*.[gl_journals_detail] WHERE [Id_Journal]=? ORDER BY [Line],[Id]",
      "", "", Name() + " :lines", {journalId});
  if (!IsOk(status)) return status;
  lines.reserve(static_cast<size_t>(q.RecordCount()));
  // Looked up only once the query is open, because the columns come with its result.
  const TLineFields fields(q);
  for (q.First(); !q.Eof(); q.Next()) lines.push_back(LineOf(fields));
  return "OK";
}

// The header's own Company decides, and the session's company stands in when the header has none.
// Empty means no currency was found, and ReportingRate then answers 0.
std::string TfrmGLJournalsEntryEdit::ReportingCurrencyId() {
  if (!KVRUserSession) return {};
  std::string company = FieldText(dataset1, "Company");
  if (company.empty()) company = KVRUserSession->CompanyId();
  TKVRQuery q(Name());
  if (!IsOk(KVRUserSession->OpenDataset(&q, "SELECT [GL_Reporting_Currency_Id] FROM *database*.[legal_entities] WHERE [Id]=?",
                                      "", "", Name() + " :reporting", {company})))
    return {};
  return FieldText(q, "GL_Reporting_Currency_Id");
}

// The currency marked Local_Currency = 1 for the journal's company, or empty when none is found.
// It uses the session without testing it, so the caller must have done so, as
// Calculate_Local_values does.
std::string TfrmGLJournalsEntryEdit::LocalCurrencyId() {
  std::string company = FieldText(dataset1, "Company");
  if (company.empty()) company = KVRUserSession->CompanyId();
  TKVRQuery q(Name());
  if (!IsOk(KVRUserSession->OpenDataset(&q,
                                      "SELECT [Id] FROM *database*.[currencies] WHERE [Company]=? AND [Local_Currency]=1",
                                      "", "", Name() + " :local", {company})))
    return {};
  return FieldText(q, "Id");
}

TKVRMoney4 TfrmGLJournalsEntryEdit::ReportingRate(const std::string& currencyId) {
  // The day of the posting date, bound as a date: the same on every server.
  const std::string day = DayOf(FieldText(dataset1, "DateTime_Posting"));
  // A missing currency, posting date or session ends here with 0, the same answer as a day without
  // a stored rate, so callers have one case to test.
  if (currencyId.empty() || day.empty() || !KVRUserSession) return {};
  TKVRQuery q(Name());
  // The date must match exactly: a rate stored for the day before is not carried forward.
  if (!IsOk(KVRUserSession->OpenDataset(
          &q, "SELECT [Exchange] FROM *database*.[currencies_exchanges] WHERE [Currency]=? AND [Date]=? AND [Company]=?",
          "", "", Name() + " :rate", {currencyId, day, KVRUserSession->CompanyId()})) ||
      q.IsEmpty())
    return {};
  return GLMoneyOf(q.FindField("Exchange"));
}

void TfrmGLJournalsEntryEdit::PostLineInJournal() {
  if (!IsEditing(datasetTransactions)) return;
  // The post runs inside the step, so the stored status is checked under the lock before the line
  // is written.
  const std::string status = InOpenJournal([this] {
    datasetTransactions.Post();
    return std::string("OK");
  });
  if (!IsOk(status)) {
    // The refused change is still pending in the dataset, so it is dropped before the stored lines
    // are loaded again.
    datasetTransactions.Cancel();
    ReloadLines();
    ShowError(status);
  }
  // Reached after success and failure alike, so the line tabs go on working on a line in edit.
  EditLine();
}

void TfrmGLJournalsEntryEdit::ediSourceDebitJQEventsChange() { Calculate_Local_values(); }

// Works on a copy of the current line, writes the results back to the dataset and saves at once
// through PostLineInJournal. Nothing happens when the journal is closed to changes or
// GLLocalValuesApply refuses the line's type or currency mode.
void TfrmGLJournalsEntryEdit::Calculate_Local_values() {
  if (!KVRUserSession || !datasetTransactions.Active() || datasetTransactions.IsEmpty()) return;
  const TGLLineType type = GLLineTypeOf(FieldText(datasetTransactions, "User_Field1"));
  if (!Open() || !GLLocalValuesApply(HeaderStatus(), MultiCurrencyText(), type)) return;
  TGLJournalLine line = LineOf(datasetTransactions);
  GLCalculateLocalValues(line, LocalCurrencyId());
  EditLine();
  // EditLine may leave the dataset out of edit, and setting fields needs it in edit.
  if (!IsEditing(datasetTransactions)) return;
  // Only the local amounts and the source rate are carried back; any other change to the copy is
  // not stored.
  datasetTransactions.FieldByName("Debit").SetAsString(line.Debit.ToText());
  datasetTransactions.FieldByName("Credit").SetAsString(line.Credit.ToText());
  datasetTransactions.FieldByName("Source_Currency_Exchange").SetAsString(GLRateText(line.SourceRateMicros));
  PostLineInJournal();
}

void TfrmGLJournalsEntryEdit::Calculate_Reporting_values() {
  if (!KVRUserSession || !dataset1.Active() || dataset1.IsEmpty() || FNumberingFailed) return;
  // Spares a transaction when there is nothing to do. InOpenJournal still checks the stored
  // status, which may have moved on since the header was loaded.
  if (MultiCurrencyText() == "false" || HeaderStatus() >= 10) return;
  const std::string currency = ReportingCurrencyId();
  // A rate of 0 is passed on as it is; GLCalculateReportingValues decides what the lines get then.
  const TKVRMoney4 rate = ReportingRate(currency);
  TKVRUserSession& s = *KVRUserSession;
  const std::string status = InOpenJournal([&] {
    std::vector<TGLJournalLine> lines;
    // Read inside the transaction, so the amounts are computed from the lines as stored and not
    // from the grid's rows.
    std::string st = ReadLines(HeaderId(), lines);
    if (!IsOk(st)) return st;
    // Kept for comparison, so that only altered lines are written: if one line of five changes,
    // one UPDATE runs.
    const std::vector<TGLJournalLine> before = lines;
    GLCalculateReportingValues(lines, currency, rate);
    TKVRQuery q(Name());
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i] == before[i]) continue;
      const auto& l = lines[i];
      // Local and source amounts are written along with the reporting ones. A further field
      // changed by GLCalculateReportingValues would have to be added here to be stored.
      st = s.ExecuteQuery(&q,
                          "UPDATE *database*.[gl_journals_detail] SET [Debit]=?,[Credit]=?,[Source_Debit]=?,"
                          "[Source_Credit]=?,[Reporting_Debit]=?,[Reporting_Credit]=?,[Reporting_Currency_Exchange]=? "
                          "WHERE [Id]=?",
                          {l.Debit.ToText(), l.Credit.ToText(), l.SourceDebit.ToText(), l.SourceCredit.ToText(),
                           l.ReportingDebit.ToText(), l.ReportingCredit.ToText(), l.ReportingRate.ToText(), l.Id});
      // Ends the step with the error, which also undoes the lines already updated: a failure on
      // the third line leaves the first two as they were.
      if (!IsOk(st)) return st;
    }
    return std::string("OK");
  });
  if (!IsOk(status)) ShowError(status);
  // The updates went straight to the table, so the lines dataset is reloaded before the totals are
  // summed again.
  ReloadLines();
  FillLabels();
}

// The result is "OK" or a text to show, either the read error or the finding of
// GLCheckSourceCurrency; the approval displays it unchanged.
std::string TfrmGLJournalsEntryEdit::ItemCheckSourceCurrency(const std::string& JournalId) {
  std::vector<TGLJournalLine> lines;
  const std::string status = ReadLines(JournalId, lines);
  if (!IsOk(status)) return status;
  return GLCheckSourceCurrency(lines);
}

// Goes from the batch to its year and month, then to the period. A batch of 2024, month 3, needs a
// row for 2024 and 3 with Closed = 0; no row, a closed one or a failed read all answer false.
bool TfrmGLJournalsEntryEdit::PeriodOpen() {
  TKVRUserSession& s = *KVRUserSession;
  const std::string company = s.CompanyId(), batch = FieldText(dataset1, "Id_Batch");
  std::string year, month;
  TKVRQuery q(Name() + " :period");
  if (!batch.empty() &&
      IsOk(s.OpenDataset(&q, "SELECT [Year],[Month] FROM *database*.[gl_batches] WHERE [Id]=? AND [Company]=?", "", "",
                       Name() + " :period", {batch, company}))) {
    year = TrimBlanks(FieldText(q, "Year"));
    month = TrimBlanks(FieldText(q, "Month"));
  }
  // Without a batch's year and month there is no period: a period row left
  // without them ("- No Selection -") opens nothing.
  if (year.empty() || month.empty()) return false;
  return IsOk(s.OpenDataset(&q,
                          "SELECT [Id] FROM *database*.[gl_open_periods] WHERE [Company]=? AND [Year]=? AND "
                          "[Month]=? AND [Closed]=0",
                          "", "", Name() + " :period", {company, year, month})) &&
         !q.IsEmpty();
}

void TfrmGLJournalsEntryEdit::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() {
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  // 1. What is stored counts: lookups, header (its unsaved changes go) and totals.
  KVRFormEdit.Refresh();
  // Sets Totals, which the balance rule reads next.
  FillLabels();
  // 2. Balance: the exact difference of the exact sums, no tolerance.
  if (!Totals.Diff().IsZero()) return IWCGJQShowMessage.ShowMessage("Error: La póliza no cuadra");
  // 3. The batch's period is open.
  if (!PeriodOpen()) return IWCGJQShowMessage.ShowMessage("Error: El periodo no esta abierto");
  // 4. The posting date; it stays saved whatever follows.
  if (DayOf(FieldText(dataset1, "DateTime_Posting")).empty()) {
    if (!EnsureEditing()) return;
    // Must come before the rate rule, since ReportingRate takes its day from this field and would
    // answer 0 without it.
    dataset1.FieldByName("DateTime_Posting").SetAsString(TKVRDateTime::Now().SQLText());
    const std::string posted = PostOrDrop();
    if (posted != "OK") return ShowError(posted);
  }
  // 5. The reporting currency's rate of that day.
  const std::string reporting = ReportingCurrencyId();
  // A company without a reporting currency skips this rule; with one, a missing rate arrives as 0
  // and is refused.
  if (!reporting.empty() && ReportingRate(reporting) <= TKVRMoney4())
    return IWCGJQShowMessage.ShowMessage("Error: No se tiene registrado el tipo de cambio de la moneda de reporteo");
  // 6. Every line's source currency and rate.
  if (MultiCurrency()) {
    const std::string check = ItemCheckSourceCurrency(HeaderId());
    if (!IsOk(check)) return IWCGJQShowMessage.ShowMessage(check);
  }
  // 7. A ledger of the company.
  TKVRQuery q(Name() + " :ledger");
  // The id must belong to a ledger of the session's company, so a filled field alone does not
  // pass.
  if (!IsOk(s.OpenDataset(&q, "SELECT [Id] FROM *database*.[gl_ledgers] WHERE [Id]=? AND [Company]=?", "", "",
                        Name() + " :ledger", {FieldText(dataset1, "Ledger"), s.CompanyId()})) ||
      q.IsEmpty())
    return IWCGJQShowMessage.ShowMessage("Error: Debe indicar el Libro Contable");
  // 8. The approval.
  ApproveInTransaction();
}

void TfrmGLJournalsEntryEdit::ApproveInTransaction() {
  TKVRUserSession& s = *KVRUserSession;
  const std::string id = HeaderId(), company = s.CompanyId();
  // Declared outside the try block so that the refusal is shown after the transaction has ended.
  bool unbalanced = false;
  try {
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    TKVRQuery q(Name() + " :approve");
    // Setting Status to itself changes no data but locks the journal's row, so other work that
    // starts by locking it waits until this approval ends.
    std::string status = s.ExecuteQuery(
        &q, "UPDATE *database*.[gl_journals_master] SET [Status]=[Status] WHERE [Id]=? AND [Company]=?", {id, company});
    if (IsOk(status))
      status = s.OpenDataset(&q,
                             "SELECT SUM([Debit]) AS [D], SUM([Credit]) AS [C] FROM *database*.[gl_journals_detail] "
                             "WHERE [Id_Journal]=?",
                             "", "", Name() + " :approve", {id});
    if (!IsOk(status)) throw std::runtime_error(status);
    // A line saved meanwhile by another session counts too.
    unbalanced = !(GLMoneyOf(q.FindField("D")) - GLMoneyOf(q.FindField("C"))).IsZero();
    // Debits of 1500.00 against credits of 1499.99 differ by 0.01, so the block is left without a
    // commit.
    if (!unbalanced) {
      // The base approves only from 0, 1, 7 or 9 (as the row now reads).
      dataset1.Refresh();
      // The base approval writes within this transaction, so its changes hold only once the commit
      // below succeeds.
      TfrmTemplateEdit3::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm();
      tx.Commit();
    }
  } catch (const std::exception& e) {
    // An error from the lock, the sums or the base approval lands here; pending edits are dropped
    // before the form is read again, and the buttons are then set anew.
    const std::string why = DropChanges(e);
    KVRFormEdit.Refresh();
    ButtonsSettings();
    return ShowError(why);
  }
  if (unbalanced) {
    // Reloads the form and its totals so that the user sees the figures that caused the refusal.
    KVRFormEdit.Refresh();
    FillLabels();
    IWCGJQShowMessage.ShowMessage("Error: La póliza no cuadra");
  }
}

}  // namespace kvr
