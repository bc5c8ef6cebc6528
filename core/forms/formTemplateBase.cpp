/*
 * Builds the components shared by the forms based on this template and runs their common
 * behaviour: rendering, permission letters, texts, the open-forms stack, reports and fatal errors.
 * The constructor makes the parts from a layout and borrows pointers into the user session; each
 * render then hands the work to RenderSteps, between releasing and applying the letters. A fatal
 * error is kept as one text in the session, and timerRestartAppAsyncTimer passes it to the error
 * form. OpenNewForm pushes a form on the session's stack, and CloseForm takes it off and shows the
 * one below.
 */
#include "core/forms/formTemplateBase.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "core/data/KVR.Dataset.h"
#include "core/forms/KVR.Notify.h"
#include "core/session/KVR.Rest.h"
#include "core/session/KVR.UserSession.h"
#include "core/forms/ServerController.h"
#include "core/forms/UserSessionUnit.h"
#include "core/forms/KVR.IWFormsManager.h"
#include "core/forms/KVR.IWLanguage.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/forms/KVRReportRuns.h"
#include "core/forms/formErrorRestart.h"
#include "core/forms/formMain.h"
#include "core/forms/formTemplateQuery3.h"
#include "core/forms/functionsSarvik.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"

namespace kvr {

using namespace web;

namespace {

const char* const kNoModule = "Módulo no disponible";
const char* const kReportRequestClass = "TfrmReportRequest";

// The shared parts, in page order around the layout's own; a list of
// references would need them made first, so each is made by the first
// reference member's initializer and the others find it.
TIWButton& MakeShared(TfrmTemplateBase& f, const TKVRFormLayout& layout) {
  auto& back = AddBarButton(f, "btnToolBarBack", "arrow-left", "Regresa pantalla anterior");
  // The layout's hooks run while the base is still under construction. They may add components to
  // the form, but must not touch the template's reference members or anything of the derived
  // class, which do not exist yet.
  if (layout.RecordButtons) layout.RecordButtons(f);
  AddBarButton(f, "btnToolBarReport", "printer", "Reportes");
  f.Add<TIWComboBox>("cboReports");
  if (layout.StatusItems) layout.StatusItems(f);
  f.Add<TIWLabel>("regionTitle");
  auto& bar = f.Add<TIWToolBar>("btnToolBarExtended");
  for (const auto& e : layout.Extended) {
    auto& b = f.Add<TIWButton>(e.Name, &bar);
    b.Icon = e.Icon;
    b.Hint = e.Hint;
  }
  if (layout.Body) layout.Body(f);
  f.Add<TIWLabel>("regionBottom");
  f.Add<TIWTimer>("timerRestartApp");
  f.Add<TIWMessageBox>("IWCGJQShowMessage");
  f.Add<TIWNotification>("JQNotificationNoty");
  return back;
}

}  // namespace

TIWButton& AddBarButton(TIWAppForm& f, const char* name, const char* icon, const char* hint) {
  auto& b = f.Add<TIWButton>(name);
  b.Icon = icon;
  b.Hint = hint;
  b.Tag = 99;  // the template's texts
  return b;
}

// Members are initialized in the order the class declares them, not in the order of this list.
// btnToolBarBack must therefore stay declared ahead of the other component references, or Made
// would look for parts MakeShared has not added yet.
TfrmTemplateBase::TfrmTemplateBase(TIWApplication& app, std::string name,
                                   const TKVRFormLayout& layout)
    : TIWAppForm(app, std::move(name)),
      btnToolBarBack(MakeShared(*this, layout)),
      btnToolBarReport(Made<TIWButton>("btnToolBarReport")),
      cboReports(Made<TIWComboBox>("cboReports")),
      regionTitle(Made<TIWLabel>("regionTitle")),
      btnToolBarExtended(Made<TIWToolBar>("btnToolBarExtended")),
      regionBottom(Made<TIWLabel>("regionBottom")),
      timerRestartApp(Made<TIWTimer>("timerRestartApp")),
      IWCGJQShowMessage(Made<TIWMessageBox>("IWCGJQShowMessage")),
      JQNotificationNoty(Made<TIWNotification>("JQNotificationNoty")) {
  for (const auto& e : layout.Extended) btnToolBarExtendedButtons.push_back(&Made<TIWButton>(e.Name));
  // The bar: back, the title and at its right the extended tool bar; the
  // form's own buttons on the line below.
  btnToolBarBack.Css = "btn-outline-secondary kvr-back";
  regionTitle.Css = "kvr-page-title";
  regionTitle.HeadingLevel = 1;
  regionTitle.Tag = 98;
  regionBottom.Css = "kvr-footer";
  regionBottom.Tag = 98;
  btnToolBarExtended.Css = "kvr-bar-end";
  btnToolBarExtended.Tag = 99;
  btnToolBarBack.OnClick = [this] { btnToolBarBackJQButtonOptionsClick(); };
  btnToolBarReport.OnClick = [this] { btnToolBarReportJQButtonOptionsClick(); };
  // The report request form belongs to the administration: without it the
  // button is shown but stays off.
  btnToolBarReport.Enabled = FormClassRegistered(kReportRequestClass);
  cboReports.Visible = false;
  cboReports.AllowEmpty = false;
  cboReports.OnChange = [this] { cboReportsJQComboBoxExOptionsSelect(); };
  timerRestartApp.Interval = 1;
  // Off until RestartPending or FailStart starts it; its tick opens the error form.
  timerRestartApp.Enabled = false;
  timerRestartApp.OnTimer = [this] { timerRestartAppAsyncTimer(); };
  // The three pointers lead into the session and are not owned here. Without a session they are
  // not set, which is why most methods test them before use.
  if (auto* us = TIWUserSession::Of(App())) {
    KVRUserSession = &us->KVRUserSession();
    FatalErrorText = &us->FatalError;
    FormsManager = &us->GKVRIWFormsManager;
  }
}

TfrmTemplateBase::~TfrmTemplateBase() = default;

void TfrmTemplateBase::IWAppFormCreate() {
  KVRLanguage = std::make_unique<TKVRIWLanguage>();
  KVRLanguage->KVRUserSession = KVRUserSession;
  PostDebugLog();
}

// The language object doubles as the mark of a first render: while it is missing, IWAppFormCreate
// runs first. Only RenderSteps is guarded, so an exception from the steps before it reaches the
// caller.
void TfrmTemplateBase::IWAppFormRender() {
  if (!KVRLanguage) IWAppFormCreate();
  ReleaseLetters();
  try {
    RenderSteps();
  } catch (const std::exception& e) {
    FatalFromException(e);
  }
  // Runs after a failed RenderSteps too, so the letters released above are applied again in either
  // case.
  ApplyLetters();
  if (regionTitle.Caption.empty()) regionTitle.Caption = DefaultTitle();
}

std::string TfrmTemplateBase::PageTitle() const {
  return regionTitle.Caption.empty() ? DefaultTitle() : regionTitle.Caption;
}

bool TfrmTemplateBase::IsAdministrator() const {
  return KVRUserSession && KVRUserSession->IsAdministrator();
}

// One matching letter is enough: with Permisions "EI", asking for "AE" is true and asking for "AD"
// is false. An empty request, an administrator, and a session without an entity database all get
// true. Otherwise the answer rests on what ReadPermisions read last.
bool TfrmTemplateBase::HoldsAnyLetter(const std::string& letters) const {
  if (letters.empty() || IsAdministrator()) return true;
  if (!KVRUserSession || KVRUserSession->EntityDatabase().empty()) return true;
  return Permisions.find_first_of(letters) != std::string::npos;
}

// Does nothing without a session or a configured host. Only transport errors are swallowed; any
// other exception goes on to the caller.
void TfrmTemplateBase::PostDebugLog() {
  if (!KVRUserSession) return;
  const TKVRUserSession& s = *KVRUserSession;
  if (s.RestClient().Host().empty()) return;
  const std::string notes =
      "EntityId:" + s.EntityId() + ", CompanyId:" + s.CompanyId() + ", UserId:" + s.UserId();
  try {
    s.RestClient().Send(krmPost, "Services/ServiceDebug/Log",
                        KVRLogRecordBody(App().Controller().Settings.AppName, App().SessionNumberText(),
                                         Name() + ".IWAppFormCreate", "Message", notes),
                        "");
  } catch (const EKVRRestTransportError&) {
    // The log is best effort: a silent back end must not stop the form.
  }
}

// A SecuritySelfName set beforehand, as a menu row can do, makes the form run under that name's
// rights; otherwise its own name is filled in and kept. The letters are cleared first, so those of
// an earlier read never outlast a missing session or database.
void TfrmTemplateBase::ReadPermisions() {
  if (SecuritySelfName.empty()) SecuritySelfName = Name();
  Permisions.clear();
  if (KVRUserSession && !KVRUserSession->EntityDatabase().empty())
    Permisions = UserSecurityPrivilages(*KVRUserSession, SecuritySelfName);
}

// Leaves accessPage as the one enabled page and makes it active by its index in Pages(). A page
// that is not among the tabs would leave them all disabled and ActivePage unchanged.
void TfrmTemplateBase::DenyAccess(TIWTabs& tabs, Component& accessPage) {
  const auto pages = tabs.Pages();
  for (size_t i = 0; i < pages.size(); ++i) {
    pages[i]->Enabled = pages[i] == &accessPage;
    if (pages[i] == &accessPage) tabs.ActivePage = static_cast<int>(i);
  }
  accessPage.Visible = true;
  btnToolBarExtended.Enabled = false;
}

// The text belongs to the session, so an error recorded by one form also stops the next one that
// asks. It is not cleared here.
bool TfrmTemplateBase::RestartPending() {
  if (!FatalErrorText || FatalErrorText->empty()) return false;
  timerRestartApp.Start();
  return true;
}

// Replaces any earlier text and leaves the opening of the error form to the timer, so the current
// step can still finish; FatalFromException opens it at once.
void TfrmTemplateBase::FailStart(const std::string& status) {
  if (FatalErrorText) *FatalErrorText = status;
  timerRestartApp.Start();
}

// Four passes over the same form, from ParentMode 3 down to 0, so a text set in a later pass
// replaces that of an earlier one. The object is left in mode 0, and must exist: IWAppFormCreate
// has to come first.
void TfrmTemplateBase::ApplyLanguage() {
  for (int mode : {3, 2, 1, 0}) {
    KVRLanguage->ParentMode = mode;
    KVRLanguage->ChangeLanguage(*this);
  }
}

void TfrmTemplateBase::FatalFromException(const std::exception& e) {
  PostDebugLog();
  const std::string text = "Form:" + Name() + " | " + ExceptionClassName(e) + " | " + e.what();
  if (FatalErrorText) *FatalErrorText = text;
  timerRestartAppAsyncTimer();
}

void TfrmTemplateBase::timerRestartAppAsyncTimer() {
  timerRestartApp.Stop();
  TfrmErrorRestart::Open(App(), FatalErrorText);
}

// Needs a user session: the pointer is used without a test.
void TfrmTemplateBase::ShowCompany() { regionBottom.Caption = CompanyBarCaption(*KVRUserSession); }

// ---- other forms

void TfrmTemplateBase::CloseForm() {
  // The entry goes off the stack first, so that the last form is then the one below. With an empty
  // stack IWFormLastForm is negative and nothing is shown. Members are still read after Release,
  // so the object has to outlive that call.
  if (FormsManager) FormsManager->IWFormDelete(Name());
  Release();
  if (FormsManager && FormsManager->IWFormLastForm() >= 0)
    if (auto* below = FormsManager->IWFormItems.Items(FormsManager->IWFormLastForm()).IWForm())
      below->Show();
}

void TfrmTemplateBase::btnToolBarBackJQButtonOptionsClick() { CloseForm(); }

void TfrmTemplateBase::OpenNewForm(TIWAppForm& Newform) {
  // Pushed before it is shown, so the new form is already the top of the stack when it appears.
  if (FormsManager) FormsManager->Push(Newform);
  Newform.Show();
}

TIWAppForm* TfrmTemplateBase::OpenRegisteredForm(const std::string& AClassName) {
  TIWAppForm* f = CreateRegisteredForm(App(), AClassName, this);
  if (!f) {
    ShowNotifyInfo(JQNotificationNoty, kNoModule);
    return nullptr;
  }
  OpenNewForm(*f);
  return f;
}

void TfrmTemplateBase::AssignShowQueryAndSelectForm(TKVRIWButtonListSelect& Sender,
                                                    TfrmTemplateQuery3& forma) {
  // The button and the list are linked both ways before Show, so the list knows from its first
  // render that it is picking for Sender.
  if (FormsManager) FormsManager->Push(forma);
  forma.KVRFormQuery.LinkQueryListSelect = &Sender;
  Sender.SetFormQuery(&forma);
  forma.Show();
}

TfrmTemplateQuery3* TfrmTemplateBase::AssignShowQueryAndSelectForm(TKVRIWButtonListSelect& Sender,
                                                                   const std::string& AClassName) {
  // The cast gives null both for an unknown class and for a form that is no list, so one notice
  // covers the two. The form has not been pushed yet, so Release alone is enough to drop it.
  TIWAppForm* f = CreateRegisteredForm(App(), AClassName, this);
  auto* list = dynamic_cast<TfrmTemplateQuery3*>(f);
  if (!list) {
    // A class that is no list cannot pick anything.
    if (f) f->Release();
    ShowNotifyInfo(JQNotificationNoty, kNoModule);
    return nullptr;
  }
  AssignShowQueryAndSelectForm(Sender, *list);
  return list;
}

void TfrmTemplateBase::btnToolBarExtendedSecurityClick() { OpenRegisteredForm("TfrmFormSecurity"); }

void TfrmTemplateBase::btnToolBarExtendedLanguageClick() {
  if (!OpenRegisteredForm("TfrmLanguageQuery")) return;
  // The list edits this form's texts: they are applied again at its return.
  KVRLanguage->ParentMode = 0;
  RefreshAfterLanguage = true;
}

// ---- reports

void TfrmTemplateBase::OpenReportRequest() {
  TIWAppForm* f = CreateRegisteredForm(App(), kReportRequestClass, this);
  if (!f) {
    ShowNotifyInfo(JQNotificationNoty, kNoModule);
    return;
  }
  // Shown without a push, unlike OpenNewForm, so this call adds no step to the stack.
  f->Show();
}

void TfrmTemplateBase::LoadReportsList() {
  const std::string* record = nullptr;
  // ReportListFor decides whether there is a list and sets the record it is for; when it refuses,
  // the items stay as they were.
  if (!KVRUserSession || !ReportListFor(record)) return;
  cboReports.Items.clear();
  AppendReportItems(*KVRUserSession, Name(), record, cboReports.Items);
  AppendOwnReportItems(cboReports.Items);
  AppendReportEditorItems(cboReports.Items);
  cboReports.Selected = ";;";
}

std::string TfrmTemplateBase::ChosenReportId() const {
  // "@@" followed by ten characters is a report: "@@0000000042" gives "0000000042". Any other
  // prefix, such as "##", gives an empty id, which QueueReportRun ignores.
  return cboReports.Selected.substr(0, 2) == "@@" ? cboReports.Selected.substr(2, 10)
                                                  : std::string();
}

void TfrmTemplateBase::cboReportsJQComboBoxExOptionsSelect() {
  const int index = cboReports.ItemIndex();
  if (index >= 0) {
    // A copy, because LoadReportsList clears the items while this one is in use.
    const ListItem item = cboReports.Items[static_cast<size_t>(index)];
    const std::string kind = item.Value.substr(0, 2);
    if (kind == "@@") {
      RequestReportRun();
    } else if (kind == "##") {
      // A run without the download icon is left alone: choosing it does nothing.
      if (item.Icon == kReportIconDownload) DownloadReportResult(item.Value.substr(2, 10));
    } else if (kind == "&&") {
      LoadReportsList();
    } else if (kind == ";;") {
      OpenReportRequest();
    }
  }
  // The selection moves to the last item but one, index 3 of 5, only after the choice was handled,
  // since ChosenReportId reads the selection.
  if (cboReports.Items.size() >= 2)
    cboReports.Selected = cboReports.Items[cboReports.Items.size() - 2].Value;
}

void TfrmTemplateBase::QueueReportRun(const std::string& ReportId, const std::string& RecordId,
                                      const std::string& ExtraFilter) {
  if (ReportId.empty() || !KVRUserSession) return;
  // The kvr:: prefix is needed: inside the class the plain name finds this method, which hides the
  // free function. Any status other than "OK" is shown to the user as the error text.
  const std::string status =
      kvr::QueueReportRun(*KVRUserSession, Name(), {ReportId, RecordId, ExtraFilter});
  if (status != "OK") {
    App().Notify(NotifyKind::Error, status);
    return;
  }
  IWCGJQShowMessage.ShowMessage(
      "La solicitud del reporte ya fue enviada, espere y consulte el resultado posteriormente");
}

void TfrmTemplateBase::DownloadReportResult(const std::string& ProcessId) {
  if (!KVRUserSession) return;
  // Sent from memory under a one-time address of this session: two sessions
  // fetching the same run never share a file, and nothing stays behind.
  std::string archive = ReportRunArchive(*KVRUserSession, ProcessId);
  // An empty archive sends nothing and gives no notice.
  if (!archive.empty())
    App().SendContent(std::move(archive), KVRUserSession->EntityId() + ProcessId + ".zip",
                      "application/zip");
}

void TfrmTemplateBase::DownloadGridXlsx(const web::TIWGrid& grid, TDataSet& dataset, const std::string& caption) {
  if (!KVRUserSession || !dataset.Active() || dataset.IsEmpty()) return;
  // The session's own directory takes precedence over the configured one. The file name is
  // appended to it directly, so either must end with its separator.
  std::string dir = App().Controller().Settings.TempDirectory;
  if (auto* us = TIWUserSession::Of(App())) dir = us->Services().TemporaryDirectory();
  // A name of its own per export; the file goes once its bytes are taken,
  // and the browser gets them from memory under this session's one-time
  // address.
  const std::string path = dir + KVRUserSession->EntityId() + KVRUserSession->NewId10() + ".xlsx";
  std::string bytes;
  try {
    ExportGridToExcel(grid, dataset, path, KVRUserSession->CompanyName(), caption);
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::exception&) {
    // Drops what a failed read may have left, so that no partial workbook is sent.
    bytes.clear();
  }
  // Runs after success and failure alike; the stream was closed at the end of the try block,
  // before the file is removed.
  std::remove(path.c_str());
  if (bytes.empty()) return;
  App().SendContent(std::move(bytes), caption + ".xlsx",
                    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
}

}  // namespace kvr
