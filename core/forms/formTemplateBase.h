// What the two base forms share: the bar (back, reports, title, extended
// tool bar) and the form's bottom line, the session they work in, the
// rights letters, the language texts, the fatal-error restart, the report
// list with its queued runs, the forms of other libraries opened by class
// name, and the back end's debug log.
//
// TfrmTemplateEdit3 and TfrmTemplateQuery3 derive from it; business forms
// derive from those two and never from this class directly.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/web/AppForm.h"

namespace kvr {

class TKVRIWLanguage;
class TKVRIWFormsManager;
class TKVRUserSession;
class TfrmTemplateQuery3;
namespace buttonlistselect {
class TKVRIWButtonListSelect;
}

class TDataSet;

namespace web {
struct ListItem;
class Component;
class TIWButton;
class TIWGrid;
class TIWComboBox;
class TIWLabel;
class TIWMessageBox;
class TIWNotification;
class TIWTabs;
class TIWTimer;
class TIWToolBar;
}  // namespace web

class TfrmTemplateBase;

// One button of the extended tool bar: component name, icon, hint.
struct TKVRExtendedButton {
  const char* Name;
  const char* Icon;
  const char* Hint;
};

// How a base form lays out its page around the shared parts, which draw in
// the order they are made: its own bar items after "back" and after
// "reports", then its body (tabs) before the bottom line. Plain functions:
// they run inside the shared constructor, before the base form's own
// members exist, and only Add components (the base form then finds them by
// name).
struct TKVRFormLayout {
  void (*RecordButtons)(TfrmTemplateBase& form) = nullptr;
  void (*StatusItems)(TfrmTemplateBase& form) = nullptr;
  void (*Body)(TfrmTemplateBase& form) = nullptr;
  std::vector<TKVRExtendedButton> Extended;
};

// A bar button that shows only its icon; its hint is the user's description.
web::TIWButton& AddBarButton(web::TIWAppForm& form, const char* name, const char* icon,
                             const char* hint);

class TfrmTemplateBase : public web::TIWAppForm {
 public:
  ~TfrmTemplateBase() override;

  // ---- The shared components (the form resource's names).
  web::TIWButton& btnToolBarBack;
  web::TIWButton& btnToolBarReport;
  // The report list: "@@" + report id queues a run, "##" + process id
  // downloads a finished one, ";;" opens the report request, "&&" loads the
  // list again; a list form adds "!!", its rows as xlsx. Kept hidden by the
  // base forms; filled all the same.
  web::TIWComboBox& cboReports;
  web::TIWLabel& regionTitle;
  web::TIWToolBar& btnToolBarExtended;
  // The extended tool bar's buttons, in the layout's order.
  std::vector<web::TIWButton*> btnToolBarExtendedButtons;
  web::TIWLabel& regionBottom;
  web::TIWTimer& timerRestartApp;
  web::TIWMessageBox& IWCGJQShowMessage;
  web::TIWNotification& JQNotificationNoty;

  // ---- Public fields.
  // The form's key for rights and per-form company parameters; when empty
  // at render it becomes the form's component name.
  std::string SecuritySelfName;
  // The user's rights letters on SecuritySelfName, read again at every render.
  std::string Permisions;
  // When true every render applies the language texts again.
  bool RefreshAfterLanguage = false;
  // What a form of another library is opened with, by name, where its
  // opener cannot name the form's own fields (it opens it by class name):
  // set before the form's first render, read there.
  std::map<std::string, std::string> OpenedWith;

  // Every render: the first one creates the form's language applier and
  // posts the debug log; the steps of the form follow; an exception of
  // theirs becomes the session's fatal error text and the restart page.
  // Descendants override it and call it first.
  void IWAppFormRender() override;
  // regionTitle's caption; without one, what the form is by default
  // (DefaultTitle), which then becomes the caption.
  std::string PageTitle() const override;

  // What the report request form takes from the form that opens it: the
  // record (or the list's chosen row), a description of it, the form's
  // name, the list's filter condition and its report statements.
  struct TReportRequestContext {
    std::string CurrentId, CurrentRecordInfo, CurrentForm, CurrentExtraFilter, SQL01, SQL02, SQL03;
  };
  const TReportRequestContext& ReportRequestContext() const { return FReportRequest; }

  bool IsAdministrator() const;
  // The report list: the form's quick reports, today's runs, the form's own
  // items and the editor items, ";;" chosen. Nothing without a session or
  // while the form has no list (ReportListFor).
  void LoadReportsList();
  bool HasLetter(char letter) const { return Permisions.find(letter) != std::string::npos; }
  // The rule of every control that declares letters: administrators hold
  // them all; so does everyone while no company is open (no rights are
  // read then); else one of them must be among the user's letters.
  bool HoldsAnyLetter(const std::string& letters) const override;

  // The rows of `dataset` as `grid` shows them, to an xlsx sent as
  // `caption` + ".xlsx": the company's name and `caption` on its first rows
  // (ExportGridToExcel); a dataset without rows sends nothing.
  void DownloadGridXlsx(const web::TIWGrid& grid, TDataSet& dataset, const std::string& caption);

  // Pushes `Newform` on the session's open-forms stack and shows it.
  void OpenNewForm(web::TIWAppForm& Newform);
  // Opens a form of another library by its registered class name on the
  // stack; without such a class the notice "Módulo no disponible". Answers
  // the form, or nullptr.
  web::TIWAppForm* OpenRegisteredForm(const std::string& AClassName);
  // Opens `forma` as the picker of `Sender`: on the stack, in the button's
  // mode, its choice copied into the button's record.
  void AssignShowQueryAndSelectForm(buttonlistselect::TKVRIWButtonListSelect& Sender,
                                    TfrmTemplateQuery3& forma);
  // The same for a list of another library, by its registered class name
  // ("Módulo no disponible" when none); answers the list, or nullptr.
  TfrmTemplateQuery3* AssignShowQueryAndSelectForm(buttonlistselect::TKVRIWButtonListSelect& Sender,
                                                   const std::string& AClassName);

 protected:
  TfrmTemplateBase(web::TIWApplication& app, std::string name, const TKVRFormLayout& layout);

  // ---- What descendants use. Set from the browser session at creation;
  // null only for a form whose session holds no user session (a render then
  // fails with "<name>-KVRForm...KVRUserSession=nil").
  TKVRUserSession* KVRUserSession = nullptr;
  // The browser session's fatal error text, shared by all its forms.
  std::string* FatalErrorText = nullptr;
  // The session's open-forms stack.
  TKVRIWFormsManager* FormsManager = nullptr;
  // The form's language applier; made by IWAppFormCreate.
  std::unique_ptr<TKVRIWLanguage> KVRLanguage;

  // A component the layout made, by its name.
  template <class T>
  T& Made(const char* name) const {
    return dynamic_cast<T&>(*FindComponent(name));
  }

  // The form's own render steps (the two base forms').
  virtual void RenderSteps() = 0;
  // The title of a form whose title bar names none.
  virtual std::string DefaultTitle() const = 0;
  // A condition besides the rights letters that a form asks before it shows
  // anything (the super users' forms: UserSuperUser); without it only the
  // access-denied tab shows, as without "A". Administrators are not exempt.
  virtual bool FormAccessAllowed() const { return true; }

  // Handlers a descendant may extend (calling these) or replace.
  virtual void IWAppFormCreate();
  // Opens the restart page of the session's fatal error.
  virtual void timerRestartAppAsyncTimer();
  virtual void btnToolBarBackJQButtonOptionsClick();
  virtual void btnToolBarReportJQButtonOptionsClick() { OpenReportRequest(); }
  virtual void cboReportsJQComboBoxExOptionsSelect();
  // The security form of the administration (TfrmFormSecurity) for this
  // form's SecuritySelfName.
  virtual void btnToolBarExtendedSecurityClick();
  // The language list of the administration (TfrmLanguageQuery) for this form.
  virtual void btnToolBarExtendedLanguageClick();
  // The report request form of the administration (TfrmReportRequest,
  // opened by its class name: "Módulo no disponible" without it) for
  // FReportRequest, shown without entering the open-forms stack: its back
  // shows this form again.
  virtual void OpenReportRequest();
  TReportRequestContext FReportRequest;
  // Queues a run of the report chosen in the list (ChosenReportId) for the
  // record or the chosen row.
  virtual void RequestReportRun() = 0;
  // Whether the report list can be loaded now, and whose runs it lists:
  // `record` stays nullptr for every run of the form.
  virtual bool ReportListFor(const std::string*& record) = 0;
  // Items a form adds after today's runs.
  virtual void AppendOwnReportItems(std::vector<web::ListItem>&) {}

  // The report id of the list's chosen "@@" item, else empty.
  std::string ChosenReportId() const;

  // Posts the form's record to the back end's debug log; the reply is not
  // read, a silent back end changes nothing.
  void PostDebugLog();
  // The rights letters of the session's user on SecuritySelfName (empty
  // without a company; the name is the form's when none was given).
  void ReadPermisions();
  // No access: only `accessPage` of `tabs`, active, and the extended tool
  // bar off; the page is the one message (no alert besides it).
  void DenyAccess(web::TIWTabs& tabs, web::Component& accessPage);
  // True, with the restart timer running, when the session holds a fatal
  // error text already.
  bool RestartPending();
  // A start that did not answer "OK": its text becomes the session's fatal
  // error text and the restart timer runs.
  void FailStart(const std::string& status);
  // The language texts from the general to the specific: the template's
  // global texts, the form's global ones, the company's template texts, the
  // company's form texts.
  void ApplyLanguage();
  // The fatal text of an exception of a render, kept in the session, and
  // the restart page at once.
  void FatalFromException(const std::exception& e);
  // Queues a run of `ReportId` for `RecordId` with `ExtraFilter`; the
  // confirmation alert, or the failure's notice.
  void QueueReportRun(const std::string& ReportId, const std::string& RecordId,
                      const std::string& ExtraFilter);
  // Sends the archive of a finished run from memory; silent on any failure.
  void DownloadReportResult(const std::string& ProcessId);
  // Pops the form from the stack, releases it and shows the one below.
  void CloseForm();
  // The company line of the bottom bar.
  void ShowCompany();
};

}  // namespace kvr
