// The base of every edit form: the edit engine over dataset1, the toolbar of
// record actions enabled by the record's Status and the user's rights
// letters, the standard tabs, the confirmations and the fatal-error restart.
// A business form derives from it, declares its SQL and controls, and
// overrides the handlers it extends (calling the base where it keeps it).
#pragma once

#include <memory>
#include <string>

#include "core/KVR.Dataset.h"
#include "core/forms/KVRDataControls.h"
#include "core/forms/KVRIWFormEdit.h"
#include "core/web/AppForm.h"

namespace kvr {

class TKVRIWLanguage;
class TKVRIWFormsManager;
class TKVRUserSession;
class TfrmTemplateQuery3;
namespace buttonlistselect {
class TKVRIWButtonListSelect;
}

namespace web {
class TIWButton;
class TIWFileUpload;
class TIWGrid;
class TIWImage;
class TIWMemo;
class TIWLabel;
class TIWMessageBox;
class TIWNotification;
class TIWRegion;
class TIWTabPage;
class TIWTabs;
class TIWTimer;
class TIWToolBar;
}  // namespace web

class TfrmTemplateEdit3 : public web::TIWAppForm {
 public:
  TfrmTemplateEdit3(web::TIWApplication& app, std::string name);
  ~TfrmTemplateEdit3() override;

  std::string ClassName() const override { return "TfrmTemplateEdit3"; }

  TKVRQuery dataset1{"dataset1"};
  TDataSource ds1{"ds1"};
  TKVRIWFormEdit KVRFormEdit;

  web::TIWButton& btnToolBarBack;
  web::TIWButton& btnToolBarPost;
  web::TIWButton& btnToolBarRefresh;
  web::TIWButton& btnToolBarDelete;
  web::TIWButton& btnToolBarCloneMainRecord;
  web::TIWButton& btnToolBarCancel;
  web::TIWButton& btnToolBarFinish;
  web::TIWButton& btnToolBarApprove;
  web::TIWButton& btnToolBarReject;
  web::TIWButton& btnToolBarReport;
  web::TIWRegion& regionSeparatorStatus;
  web::TIWImage& imaStatus;
  web::TIWImage& imaModuleIcon;
  web::TIWLabel& regionTitle;
  web::TIWToolBar& btnToolBarExtended;
  web::TIWButton* btnToolBarExtendedButtons[6];
  web::TIWTabs& tabsPager;
  web::TIWTabPage& tabComments;
  web::TIWButton& btnTemplateApprove;
  web::TIWButton& btnTemplateReject;
  web::TIWTabPage& tabAttachments;
  web::TIWGrid& gridAttachments;
  web::TIWFileUpload& btnAttachmentsUpload;
  TKVRQuery datasetAttachments{"datasetAttachments"};
  TDataSource dsAttachments{"dsAttachments"};
  TKVRDatasetRowSource attachmentRows{datasetAttachments, "Id"};
  web::TIWMemo& memComment;
  web::TIWButton& btnCommentAdd;
  web::TIWGrid& gridComments;
  TKVRQuery datasetComments{"datasetComments"};
  TDataSource dsComments{"dsComments"};
  TKVRDatasetRowSource commentRows{datasetComments, "Id"};
  web::TIWTabPage& tabAccessDeny;
  web::TIWLabel& lblAccessDeny;
  web::TIWLabel& regionBottom;
  web::TIWLabel& lblCorner;
  // Spare datasets for descendants.
  TKVRQuery datasetReportsExecute{"datasetReportsExecute"};
  TKVRQuery datasetProcessBackend{"datasetProcessBackend"};
  web::TIWMessageBox& IWCGJQShowMessage;
  web::TIWMessageBox& IWCGJQShowMessageDelete;
  web::TIWMessageBox& IWCGJQShowMessageApprove;
  web::TIWMessageBox& IWCGJQShowMessageCancel;
  web::TIWMessageBox& IWCGJQShowMessageClone;
  web::TIWMessageBox& IWCGJQShowMessageReject;
  web::TIWMessageBox& IWCGJQShowMessageFinish;
  web::TIWMessageBox& IWCGJQShowMessageDeleteAttachment;
  web::TIWNotification& JQNotificationNoty;
  web::TIWTimer& timerRestartApp;
  web::TIWTimer& timerReload;

  std::unique_ptr<TKVRIWLanguage> KVRLanguage;
  // The session this form works in, and the browser session's fatal error
  // text; taken from the browser session at creation.
  TKVRUserSession* KVRUserSession = nullptr;
  std::string* FatalErrorText = nullptr;
  // The session's open-forms stack, when the session keeps one.
  TKVRIWFormsManager* FormsManager = nullptr;

  std::string SecuritySelfName;
  std::string Permisions;
  int DefaultApprovedStatus = 0;
  int DefaultCancelStatus = 0;
  bool TurnOffFatalErrorRestart = false;
  bool RefreshAfterLanguage = false;
  bool RefreshAfterEditDetails = false;
  bool Cloning = false;
  bool DeleteConfirmed = false, AutoClose = false, PreventBugDataset = false;

  virtual void IWAppFormCreate();
  void IWAppFormRender() override;
  virtual void IWAppFormDestroy();
  // Opens the restart page of the session's fatal error.
  virtual void timerRestartAppAsyncTimer();
  // Ends the browser session ("Logout"); for descendants with a close image.
  virtual void imaCloseAsyncClick();
  // Posts the form's record to the back end's debug log (the reply is not read).
  void PostDebugLog();

  // Record actions. The toolbar's clicks only open the confirmations; a
  // confirmation that arrives when its button is no longer offered is refused
  // before these run, so they keep only their own preconditions.
  virtual void btnToolBarPostJQButtonOptionsClick();
  virtual void btnToolBarRefreshJQButtonOptionsClick();
  virtual void btnToolBarBackJQButtonOptionsClick();
  virtual void btnToolBarDeleteJQButtonOptionsClick();
  virtual void btnToolBarCloneMainRecordJQButtonOptionsClick();
  virtual void btnToolBarFinishJQButtonOptionsClick();
  virtual void btnToolBarApproveJQButtonOptionsClick();
  virtual void btnToolBarRejectJQButtonOptionsClick();
  virtual void btnToolBarCancelJQButtonOptionsClick();
  virtual void IWCGJQShowMessageDeleteJQShowMessageOptionsConfirm();
  virtual void IWCGJQShowMessageFinishJQShowMessageOptionsConfirm();
  virtual void IWCGJQShowMessageApproveJQShowMessageOptionsConfirm();
  virtual void IWCGJQShowMessageRejectJQShowMessageOptionsConfirm();
  virtual void IWCGJQShowMessageCancelJQShowMessageOptionsConfirm();
  virtual void IWCGJQShowMessageCloneJQShowMessageOptionsConfirm();
  virtual void IWCGJQShowMessageApproveJQShowMessageOptionsCancel();
  virtual void IWCGJQShowMessageDeleteJQShowMessageOptionsCancel();
  virtual void IWCGJQShowMessageCancelJQShowMessageOptionsCancel();
  virtual void dataset1BeforeDelete();
  void DeleteRecord(const std::string& Table, const std::string& RecordId);

  // Attachments and comments of the shown record.
  void OpenAttachmentsAndComments();
  virtual void btnAttachmentsUploadJQFileUploadOptionsComplete();
  virtual void gridAttachmentsJQGridCustomButtons0ClickButton();
  virtual void gridAttachmentsJQGridNavDelFunc();
  virtual void btnCommentAddJQButtonOptionsClick();
  virtual void btnToolBarExtendedLogChangesClick();

  // The extended tool bar.
  virtual void btnToolBarExtendedPropertiesClick();
  virtual void btnToolBarExtendedImportDataClick();
  virtual void btnToolBarExtendedSecurityClick();
  virtual void btnToolBarExtendedLanguageClick();
  virtual void btnToolBarExtendedIWCGJQToolBarButtons5Click() {}
  virtual void btnToolBarExtendedAttachemtsClick() {}
  virtual void btnToolBarExtendedLayoutClick() {}
  // The file an attachment row holds, as uploaded; false for an unknown kind
  // or a damaged value.
  static bool AttachmentFileBytes(const TDataSet& row, std::string& bytes);
  // A "cfdi" attachment's archive as downloaded: its XML and the printout
  // of it (when the print writes one), each named after the tenant and the record.
  std::string CfdiAttachmentWithPrintout(const std::string& stored);

  void ButtonsSettings();
  void AlwaysEditMode();
  // Every edit, memo (except Tag 44) and data-aware combo box of the form
  // becomes read-only; each control so changed gets Tag 33.
  void ReadOnlyMode_ON();
  // True while the record may not change (set by ButtonsSettings).
  bool RecordReadOnly() const { return FRecordReadOnly; }
  bool IsAdministrator() const;
  bool HasLetter(char letter) const { return Permisions.find(letter) != std::string::npos; }

  // ---- Links to other forms and the outside (formTemplateEdit3Links.cpp):
  // the report list and report runs, the forms opened from this one, the
  // drop-down searches and the master's calculated fields.

  // Report list: "@@" + report id queues a run, "##" + process id downloads
  // a finished run, ";;" opens the report request, "&&" loads the list again.
  // Kept hidden by the base; filled all the same.
  web::TIWComboBox& cboReports = Add<web::TIWComboBox>("cboReports");
  virtual void btnToolBarReportJQButtonOptionsClick();
  virtual void cboReportsJQComboBoxExOptionsSelect();
  void OpenReportRequest();
  void LoadReportsList();
  void RequestReportRun();
  void DownloadReportResult(const std::string& ProcessId);

  // Forms opened from this one go on the session's open-forms stack.
  void OpenNewForm(web::TIWAppForm& Newform, bool DisableSelectUnselect = false);
  void AssignShowQueryAndSelectForm(buttonlistselect::TKVRIWButtonListSelect& Sender, TfrmTemplateQuery3& forma);
  void AssignQueryCalendar(web::Component* /*Sender*/, web::TIWAppForm& /*forma*/) {}
  // A detail row's editor: its fixed field is this record's id under the
  // engine's DetailDataKeyField; a read-only record opens it read-only.
  void ShowEditForm(TfrmTemplateEdit3& IWform, const std::string& ACurrId);
  void ShowInsertForm(TfrmTemplateEdit3& IWform);

  // The search of a TIWCGDropDownDataLink: a term re-opens the extra datasets
  // that feed its list; ">>-" clears the bound field (needs the edit right
  // and a record that may change).
  virtual void KVRFormEditDropDawnDataLinkFilterDataSet(web::Component* Sender, TDataSet* ADataSet,
                                                        std::string& ATerm);
  void DropDownFilter(web::Component* Sender, TDataSet* ADataSet, std::string& ATerm,
                      const std::string& AExtraFilter);
  virtual void dataset1CalcFields(TDataSet& DataSet);
  // Binds the handlers above; run once by the constructor.
  void BindLinks();

 private:
  void RenderSteps();
  void SetRecordReadOnly(bool on);
  void FatalFromException(const std::exception& e);
  bool StatusBelow10() const;
  std::string RecordId() const;
  bool AttachmentsLocked() const;
  bool EditForWorkflow();
  void Workflow(int status, const char* user, const char* when, const char* notice);
  void CloseForm();
  void FirstStart();
  void CheckComponentNames();
  void CloneDetails(const std::string& oldId, const std::string& newId);
  void CopyCloneInto(const std::string& oldId, const std::string& newId);
  bool FRecordReadOnly = false;
};

}  // namespace kvr
