// The journal editor's line tools: clone a line, delete all lines, reverse
// the journal, download the grid, change a line's document number after
// approval, and the apportionment of a line over business units or
// projects through the documents' apportionment form.
#include <stdexcept>

#include "core/data/KVR.Database0.h"
#include "core/forms/functionsSarvik.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "ledger/formGLJournalsEntryEdit.h"

namespace kvr {

using namespace web;

namespace {

// What a copy of a line takes; its amounts in other currencies, taxes, user
// fields and dates stay empty.
constexpr const char* kCloned =
    "[Company],[Id_Journal],[Account],[Description],[Debit],[Credit],[Auxiliary1],[Auxiliary2],[Auxiliary3],"
    "[Project],[Contact],[Business_Unit],[Cost_Center],[Item],[Units],[Units2],[User_Field1],[Document],[Date],"
    "[Net_Days],[Warehouse],[Inventory],[SAT_Cfdi_UUID],[SAT_Cfdi_Amount],[SAT_Cfdi_TaxId],[SAT_Cfdi_Id]";

}  // namespace

// ---- clone, delete all, reverse

void TfrmGLJournalsEntryEdit::gridItemsJQGridCustomButtons0ClickButton() {
  if (HeaderStatus() >= 10 || gridItems.SelectedKey.empty() || !KVRUserSession) return;
  // The copy is made by the database from the stored row, so values still in edit have to be
  // posted first or the copy would miss them.
  PostCurrentLine();
  TKVRUserSession& s = *KVRUserSession;
  const std::string source = gridItems.SelectedKey, copy = s.NewId10();
  const std::string status = InOpenJournal([&] {
    std::int64_t line = 0;
    std::string st = NextLineNumber(line);
    if (!IsOk(st)) return st;
    TKVRQuery q(Name());
    // The same list names the columns of the INSERT and of the SELECT, so a value can't land in
    // another column. The first two parameters supply the new Id and Line, which is why neither
    // may appear in kCloned.
    st = s.ExecuteQuery(&q,
                        std::string("INSERT INTO *database*.[gl_journals_detail] ([Id],[Line],") + kCloned +
                            ") SELECT ?,?," + kCloned +
                            " FROM *database*.[gl_journals_detail] WHERE [Id]=? AND [Id_Journal]=?",
                        {copy, line, source, HeaderId()});
    // An INSERT from a SELECT that finds no row is no SQL error. The count turns a source line
    // that is gone into a failure instead of a clone that quietly did nothing.
    if (IsOk(st) && q.RowsAffected() != 1) return std::string("Error: No se seleccionó el renglon del registro");
    return st;
  });
  if (!IsOk(status)) return ShowError(status);
  // The lines are read again before the copy is selected, because it is not among the loaded rows
  // until then.
  ReloadLines();
  SelectLine(copy);
  FillLabels();
}

void TfrmGLJournalsEntryEdit::gridItemsJQGridCustomButtons1ClickButton() {
  if (HeaderStatus() >= 10) return;
  IWCGJQShowMessageDeleteAll.ShowConfirm();
}

void TfrmGLJournalsEntryEdit::DeleteAllLines() {
  // The edit is dropped and not posted, since its line is about to be deleted with the rest.
  if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
  const std::string status = InOpenJournal([&] {
    TKVRQuery q(Name());
    return KVRUserSession->ExecuteQuery(&q, "DELETE FROM *database*.[gl_journals_detail] WHERE [Id_Journal]=?",
                                        {HeaderId()});
  });
  if (!IsOk(status)) ShowError(status);
  // Runs after a failure too, so the grid comes back with no line selected in both cases.
  gridItems.SelectedKey.clear();
  KVRFormEdit.Refresh();
  FillLabels();
}

void TfrmGLJournalsEntryEdit::gridItemsJQGridCustomButtons3ClickButton() {
  if (HeaderStatus() >= 10 || !KVRUserSession) return;
  // ReadLines works on what is stored, so the line in edit must be posted first or it would be
  // turned round with its old amounts.
  PostCurrentLine();
  TKVRUserSession& s = *KVRUserSession;
  // Debits stay debits: every amount takes its sign the other way, all
  // lines or none.
  const std::string status = InOpenJournal([&] {
    std::vector<TGLJournalLine> lines;
    std::string st = ReadLines(HeaderId(), lines);
    if (!IsOk(st)) return st;
    TKVRQuery q(Name());
    for (const auto& l : lines) {
      // A line with a debit of 100 and a credit of 0 ends with -100 and 0, and a second run brings
      // back 100. The reporting and source amounts turn in the same statement, so the three pairs
      // of a line stay in step.
      st = s.ExecuteQuery(&q,
                          "UPDATE *database*.[gl_journals_detail] SET [Debit]=?,[Credit]=?,[Reporting_Debit]=?,"
                          "[Reporting_Credit]=?,[Source_Debit]=?,[Source_Credit]=? WHERE [Id]=?",
                          {(-l.Debit).ToText(), (-l.Credit).ToText(), (-l.ReportingDebit).ToText(),
                           (-l.ReportingCredit).ToText(), (-l.SourceDebit).ToText(), (-l.SourceCredit).ToText(), l.Id});
      if (!IsOk(st)) return st;
    }
    return std::string("OK");
  });
  if (!IsOk(status)) ShowError(status);
  KVRFormEdit.Refresh();
  FillLabels();
}

void TfrmGLJournalsEntryEdit::gridItemsJQGridCustomButtons6ClickButton() {
  PostCurrentLine();
  DownloadGridXlsx(gridItems, datasetTransactions, tabGrid.Caption);
}

// ---- the document number of an approved journal's line

void TfrmGLJournalsEntryEdit::btnDocumentNoChangeJQButtonOptionsClick() {
  // The test is the other way round from that of the tools above: this one is for journals of
  // status 10 and more, whose lines those tools leave alone.
  if (HeaderStatus() < 10) return;
  IWCGJQShowMessageDocumentNo.ShowPrompt("Nuevo No Documento: ?", "");
}

void TfrmGLJournalsEntryEdit::ChangeDocumentNumber(const std::string& answer) {
  if (!KVRUserSession || HeaderStatus() < 10) return;
  // A result of 0 ends the call with nothing written, so 0 can't be set as a document number this
  // way.
  const std::int32_t number = GLDocumentNumberAnswer(answer);
  if (number == 0) return;
  const std::string line = FieldText(datasetTransactions, "Id");
  if (line.empty()) return;
  const std::string status = InJournal(
      [&] {
        TKVRQuery q(Name());
        std::string st = KVRUserSession->ExecuteQuery(
            &q, "UPDATE *database*.[gl_journals_detail] SET [Document]=? WHERE [Id]=? AND [Id_Journal]=?",
            {std::to_string(number), line, HeaderId()});
        // A line that is no longer in this journal gives an UPDATE without an SQL error; the count
        // turns that into a message.
        if (IsOk(st) && q.RowsAffected() != 1) st = "Error: No se seleccionó el renglon del registro";
        return st;
      },
      /*approved=*/true);
  if (!IsOk(status)) return ShowError(status);
  ReloadLines();
  App().Notify(NotifyKind::Success, "Actualizado: " + answer);
}

// ---- apportionment

void TfrmGLJournalsEntryEdit::btnBUapportionmentJQButtonOptionsClick() { Apportionment("JE-BU"); }
void TfrmGLJournalsEntryEdit::btnPJapportionmentJQButtonOptionsClick() { Apportionment("JE-PJ"); }

void TfrmGLJournalsEntryEdit::Apportionment(const std::string& kind) {
  if (HeaderStatus() >= 10 || !datasetTransactions.Active() || datasetTransactions.IsEmpty()) return;
  // The other form reads the line from the table by its Id, so what is in edit here has to be
  // stored before it opens.
  PostCurrentLine();
  const std::string line = FieldText(datasetTransactions, "Id");
  PleaseSave = true;
  // The documents' form, by its class name; its own fields by name.
  auto* form = dynamic_cast<TfrmTemplateEdit3*>(OpenRegisteredForm("TfrmPurchasesSalesEditApportionment"));
  // A form that is missing or of another base class gives null here, and the call ends before its
  // fields are touched.
  if (!form) return;
  form->OpenedWith["AuxiliaryType"] = kind;
  // The line becomes the master record of the opened form: *currentid* in this statement stands
  // for the line's Id, handed over just below.
  form->KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[gl_journals_detail] WHERE [Id]='*currentid*'");
  form->KVRFormEdit.CurrentId = line;
}

}  // namespace kvr
