/*
 * Offers the company's white list texts in a multi-select, together with concept and fuel names
 * from its received invoices that are not stored yet, and writes the ticks back. The options are
 * the state shared by the two halves: FillWhiteList builds them as text, id and tick, and
 * SaveItemsWhiteList stores them in one transaction. After a save, failed or not, the options are
 * read again from the database. The template's own record stays empty throughout, so the buttons
 * are set by hand after each render, refresh and save.
 */
#include "einvoice/formSATWizardWhiteList.h"

#include <set>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVR.Notify.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/MultiSelect.h"
#include "einvoice/KVREInvoiceRules.h"

namespace kvr {

using namespace web;

namespace {

// The received CFDI of the company: 3.2 and 3.3, income and egress.
constexpr const char* kReceived =
    "SELECT [id] FROM *database*.[electronic_invoice] WHERE [company]=? AND "
    "[type_code] IN ('ECfdi32InR','ECfdi32EgR','ECfdi33InR','ECfdi33EgR')";

}  // namespace

// MakePage runs inside the initializer list: the base form is complete by then, so tabs and
// controls can be added, but MakePage must not use WhiteListSelect, which is still waiting for its
// result.
TfrmSATWizardWhiteListEdit::TfrmSATWizardWhiteListEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmSATWizardWhiteListEdit"), WhiteListSelect(MakePage()) {}

TIWMultiSelect& TfrmSATWizardWhiteListEdit::MakePage() {
  // No record: the row asked for never exists.
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[electronic_invoice_whitelist] WHERE *filter*");
  KVRFormEdit.MasterFilter.SetText("[Id]='***'");
  auto& tab = AddTab("tabWizard", "Wizard Lista Blanca", /*opensFirst=*/true);
  auto& list = Add<TIWMultiSelect>("WhiteListSelect", &tab);
  list.SplitRatio = 0.5;
  return list;
}

void TfrmSATWizardWhiteListEdit::WizardButtons() {
  for (auto* b : {&btnToolBarDelete, &btnToolBarApprove, &btnToolBarCancel, &btnToolBarCloneMainRecord})
    b->Enabled = false;
  // The lookup may find no such tab, hence the null test.
  if (auto* attachments = FindComponent("tabAttachments")) attachments->Visible = false;
  // Saving writes the white list, whatever the empty record says (under
  // the save's own letter).
  btnToolBarPost.Enabled = true;
  // Comes after the save button is switched on, so that the letters can still take it away.
  ApplyLetters();
}

// The buttons are set after the base render so that its own settings do not win. Each render also
// refills the options, so ticks not saved by then give way to the stored ones.
void TfrmSATWizardWhiteListEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  WizardButtons();
  FillWhiteList();
}

void TfrmSATWizardWhiteListEdit::btnToolBarRefreshJQButtonOptionsClick() {
  FillWhiteList();
  WizardButtons();
}

void TfrmSATWizardWhiteListEdit::btnToolBarPostJQButtonOptionsClick() {
  // The button's state is tested on the event as well, so a click on a disabled save ends here
  // before anything is written.
  if (!btnToolBarPost.Enabled) throw EventRefused("Error: acción no disponible");
  // A failed save does not end the handler: the status is logged and shown, and the list is still
  // read again.
  const std::string status = SaveItemsWhiteList();
  if (!IsOk(status)) {
    if (KVRUserSession) KVRUserSession->LogErrors.push_back(status);
    // The prefix is added only where it is lacking: "Error: sin sesión" stays as it is, while
    // "timeout" becomes "Error: timeout".
    App().Notify(NotifyKind::Error, einvoice::NoticeText(status.rfind("Error", 0) == 0 ? status : "Error: " + status));
  }
  // As after the page's own submit: the list again from what is stored.
  FillWhiteList();
  WizardButtons();
}

// Stored rows come first, then new concept texts, then new fuel names. Without a session, or when
// the first read fails, the list stays empty. A failure inside offerNew leaves only that lambda,
// so the second source is still tried.
void TfrmSATWizardWhiteListEdit::FillWhiteList() {
  WhiteListSelect.Options.clear();
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string company = s.CompanyId(), tag = Name() + " FillWhiteList";
  auto fail = [&](const std::string& st) {
    s.LogErrors.push_back(tag + ": " + st);
    App().Notify(NotifyKind::Error, einvoice::NoticeText(st.rfind("Error", 0) == 0 ? st : "Error: " + st));
  };
  TKVRQuery q(tag);
  std::string st = s.OpenDataset(&q,
                                 "SELECT [Id],[Description],[White_List] FROM *database*.[electronic_invoice_whitelist] "
                                 "WHERE [Company]=? ORDER BY [Description],[Id]",
                                 "", "", tag, {company});
  if (!IsOk(st)) return fail(st);
  // Only a White_List that reads "1" gives a ticked option.
  for (q.First(); !q.Eof(); q.Next()) {
    WhiteListSelect.Options.push_back(
        {FieldText(q, "Description"), FieldText(q, "Id"), FieldText(q, "White_List") == "1"});
  }
  // The statement passed in must hold exactly one question mark, the company's, which kReceived
  // supplies; column names the field to read from its rows.
  auto offerNew = [&](const std::string& sql, const char* column) {
    TKVRQuery texts(tag);
    std::string r = s.OpenDataset(&texts, sql, "", "", tag, {company});
    if (!IsOk(r)) return fail(r);
    // One query object serves all the lookups, which run once for each distinct text.
    TKVRQuery found(tag);
    for (texts.First(); !texts.Eof(); texts.Next()) {
      const std::string text = FieldText(texts, column);
      // The text bound: a quote in a concept is looked up as any other.
      r = s.OpenDataset(&found,
                        "SELECT [Id] FROM *database*.[electronic_invoice_whitelist] WHERE [Company]=? AND "
                        "[Description]=?",
                        "", "", tag, {company, text});
      if (!IsOk(r)) return fail(r);
      // A new text starts unticked under a fresh id. That id is in no row yet, which is how the
      // save tells an insert from an update.
      if (found.IsEmpty()) WhiteListSelect.Options.push_back({text, s.NewId10(), false});
    }
  };
  offerNew(std::string("SELECT DISTINCT [description] FROM *database*.[electronic_invoice_detail] WHERE "
                       "[Electronic_Invoice_Id] IN (") +
               kReceived + ") ORDER BY [description]",
           "description");
  offerNew(std::string("SELECT DISTINCT [NombreCombustible] FROM *database*.[electronic_invoice_combustibles_conceptos] "
                       "WHERE [Electronic_Invoice_Id] IN (") +
               kReceived + ") ORDER BY [NombreCombustible]",
           "NombreCombustible");
}

// Returns "OK" or an error text and shows nothing itself; the caller logs and notifies. An empty
// list is a success that opens no transaction.
std::string TfrmSATWizardWhiteListEdit::SaveItemsWhiteList() {
  if (!KVRUserSession) return "Error: sin sesión";
  if (WhiteListSelect.Options.empty()) return "OK";
  TKVRUserSession& s = *KVRUserSession;
  const std::string company = s.CompanyId(), tag = Name() + " SaveItemsWhiteList";
  // Each early return inside the block leaves before Commit, and that is what keeps the
  // all-or-none rule.
  try {
    // All the options or none of them.
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    TKVRQuery q(tag);
    for (const auto& o : WhiteListSelect.Options) {
      // Looked up by id and company together, so a row counts as existing only when it belongs to
      // this company.
      std::string st = s.OpenDataset(&q,
                                     "SELECT [Id] FROM *database*.[electronic_invoice_whitelist] WHERE [Id]=? AND "
                                     "[Company]=?",
                                     "", "", tag, {o.Value, company});
      if (!IsOk(st)) return st;
      if (!q.IsEmpty()) {
        // Ticking sets White_List to 1 and Grouper to DIESEL. Unticking sets White_List to 0 and
        // leaves Grouper alone, so a row ticked once keeps DIESEL, whereas a new unticked row gets
        // a null Grouper. New texts are inserted even when unticked, so the next fill reads them
        // from the table. The values follow the question marks: caption, id, company.
        st = o.Selected ? s.ExecuteQuery(&q,
                                         "UPDATE *database*.[electronic_invoice_whitelist] SET [Type]='ESTIMULO',"
                                         "[Description]=?,[White_List]=1,[Grouper]='DIESEL' WHERE [Id]=? AND [Company]=?",
                                         {o.Caption, o.Value, company})
                        : s.ExecuteQuery(&q,
                                         "UPDATE *database*.[electronic_invoice_whitelist] SET [Type]='ESTIMULO',"
                                         "[Description]=?,[White_List]=0 WHERE [Id]=? AND [Company]=?",
                                         {o.Caption, o.Value, company});
      } else {
        // A value that names a row of another company is never taken over:
        // the insert under that key fails and nothing is written.
        st = s.ExecuteQuery(&q,
                            "INSERT INTO *database*.[electronic_invoice_whitelist] ([Id],[Company],[Type],"
                            "[Description],[White_List],[Grouper]) VALUES (?,?,'ESTIMULO',?,?,?)",
                            {o.Value, company, o.Caption, o.Selected ? 1 : 0,
                             o.Selected ? TKVRValue::Text("DIESEL") : TKVRValue::Null()});
      }
      // One test serves both updates and the insert; the first failure stops the loop.
      if (!IsOk(st)) return st;
    }
    tx.Commit();
    return "OK";
  } catch (const std::exception& e) {
    // The transaction object is already destroyed when this handler runs. The exception becomes a
    // status with the same prefix rule, so the caller treats it like a failed statement.
    const std::string what = e.what();
    return what.rfind("Error", 0) == 0 ? what : "Error: " + what;
  }
}

}  // namespace kvr
