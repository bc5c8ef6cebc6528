// The base of every edit form: the edit engine over dataset1, the toolbar of
// record actions enabled by the record's Status and the user's rights
// letters, the standard tabs (comments, attachments, access denied), the
// confirmations and the status workflow, and the kit a business form is
// declared with: tabs, groups, one-call field bindings and record helpers.
//
// A business form derives from it, declares its SQL and controls in its
// constructor, and overrides the handlers it extends, calling the base
// where it keeps the base's behaviour (IWAppFormRender always).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRBusinessKit.h"
#include "core/forms/KVRDataControls.h"
#include "core/forms/KVRIWFormEdit.h"
#include "core/forms/formTemplateBase.h"

namespace kvr {

namespace web {
class TIWCheckBox;
class TIWEdit;
class TIWFileUpload;
class TIWGrid;
class TIWGroupBox;
class TIWImage;
class TIWMemo;
class TIWRegion;
class TIWTabPage;
class TIWTabs;
class TIWTimer;
struct ListItem;
}  // namespace web

namespace buttonlistselect {
class TKVRIWButtonListSelect;
}  // namespace buttonlistselect
using buttonlistselect::TKVRIWButtonListSelect;

class TfrmTemplateEdit3 : public TfrmTemplateBase {
 public:
  TfrmTemplateEdit3(web::TIWApplication& app, std::string name);
  ~TfrmTemplateEdit3() override;

  std::string ClassName() const override { return "TfrmTemplateEdit3"; }

  // ---- The record and its engine.
  TKVRQuery dataset1{"dataset1"};
  TDataSource ds1{"ds1"};
  TKVRIWFormEdit KVRFormEdit;

  // ---- Components of the form resource.
  web::TIWButton& btnToolBarPost;
  web::TIWButton& btnToolBarRefresh;
  web::TIWButton& btnToolBarDelete;
  web::TIWButton& btnToolBarCloneMainRecord;
  web::TIWButton& btnToolBarCancel;
  web::TIWButton& btnToolBarFinish;
  web::TIWButton& btnToolBarApprove;
  web::TIWButton& btnToolBarReject;
  web::TIWRegion& regionSeparatorStatus;
  web::TIWImage& imaStatus;
  web::TIWImage& imaModuleIcon;
  // The tabs: a descendant's first (AddTab), then comments, then attachments.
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
  web::TIWLabel& lblCorner;
  // Spare datasets and timer for descendants.
  TKVRQuery datasetReportsExecute{"datasetReportsExecute"};
  TKVRQuery datasetProcessBackend{"datasetProcessBackend"};
  web::TIWTimer& timerReload;
  web::TIWMessageBox& IWCGJQShowMessageDelete;
  web::TIWMessageBox& IWCGJQShowMessageApprove;
  web::TIWMessageBox& IWCGJQShowMessageCancel;
  web::TIWMessageBox& IWCGJQShowMessageClone;
  web::TIWMessageBox& IWCGJQShowMessageReject;
  web::TIWMessageBox& IWCGJQShowMessageFinish;
  web::TIWMessageBox& IWCGJQShowMessageDeleteAttachment;

  // ---- The business kit's datasets (core/forms/KVRBusinessKit.h).
  // The labels row (one row, never saved) and, with DeclareLinks, the pick
  // row of the link pickers (Link_Id, Link_Description) and the record's
  // links with their icon (Link_Source_Image).
  TKVRMemTable dataset1Labels{"dataset1Labels"};
  TDataSource dsLabels{"dsLabels"};
  TKVRMemTable datasetLinkPick{"datasetLinkPick"};
  TDataSource dsLinkPick{"dsLinkPick"};
  TKVRQuery datasetLinks{"datasetLinks"};
  TDataSource dsLinks{"dsLinks"};
  // The group codes (DeclareGroupCodes): opened with the record's codes,
  // whose Item fills the calculated descriptions; a drop-down's search
  // opens it with the codes of the drop-down's kind.
  TKVRQuery datasetGroupCodes{"datasetGroupCodes"};
  TDataSource dsGroupCodes{"dsGroupCodes"};
  // The group-code prefix of the drop-downs and catalogue buttons ("BuUn").
  std::string vGroupCodePrefix;

  // ---- Public fields.
  // The status approve writes (10 from the start on) and cancel writes (75);
  // a descendant may change them after the base render.
  int DefaultApprovedStatus = 0;
  int DefaultCancelStatus = 0;
  // A failed start, or a fatal text the session holds already, does not
  // open the restart page.
  bool TurnOffFatalErrorRestart = false;
  // Set when a detail editor opens from this form; the next render
  // refreshes the detail dataset.
  bool RefreshAfterEditDetails = false;
  // True while a clone runs.
  bool Cloning = false;
  // Free for descendants; the base neither sets nor reads them.
  bool DeleteConfirmed = false, AutoClose = false, PreventBugDataset = false;

  // ---- Operations other forms and descendants call.
  // The toolbar by the record's Status and the rights letters; after a
  // descendant changed the Status itself.
  // The caption each field of the record shows on this form (its label, a
  // check box's own caption), by field name: how the change list names
  // the fields.
  std::map<std::string, std::string> FieldCaptions() const;
  void ButtonsSettings();
  // Keeps an editable record in edit state.
  void AlwaysEditMode();
  // Every edit, memo (except Tag 44) and data-aware combo box of the form
  // becomes read-only; each control so changed gets Tag 33.
  void ReadOnlyMode_ON();
  // True while the record may not change (set by ButtonsSettings).
  bool RecordReadOnly() const { return FRecordReadOnly; }
  // Deletes the row `RecordId` of `Table` (a plain identifier) of the
  // company database.
  void DeleteRecord(const std::string& Table, const std::string& RecordId);
  // Forms opened from this one go on the session's open-forms stack.
  using TfrmTemplateBase::OpenNewForm;
  void OpenNewForm(web::TIWAppForm& Newform, bool DisableSelectUnselect);
  void AssignQueryCalendar(web::Component* /*Sender*/, web::TIWAppForm& /*forma*/) {}
  // A detail row's editor: its fixed field is this record's id under the
  // engine's DetailDataKeyField; a read-only record opens it read-only.
  void ShowEditForm(TfrmTemplateEdit3& IWform, const std::string& ACurrId);
  void ShowInsertForm(TfrmTemplateEdit3& IWform);
  // The search of a TIWCGDropDownDataLink with an extra filter: the typed
  // term re-opens the extra datasets that feed its list.
  void DropDownFilter(web::Component* Sender, TDataSet* ADataSet, std::string& ATerm,
                      const std::string& AExtraFilter);
  // The same with the term and the extra condition bound as values, never
  // part of the statement (TKVRIWFormEdit::OpenExtraDatasetSearch).
  void DropDownSearch(web::Component* Sender, const std::string& ATerm, const std::string& AExtraFilter);
  // The file an attachment row holds, as uploaded; false for an unknown kind
  // or a damaged value.
  static bool AttachmentFileBytes(const TDataSet& row, std::string& bytes);
  // A "cfdi" attachment's archive as downloaded: its XML and the printout
  // of it (when the print writes one), each named after the tenant and the record.
  std::string CfdiAttachmentWithPrintout(const std::string& stored);

  // ---- The business kit's operations.
  // The labels from the record's keys: a key that is empty or finds no row
  // gives an empty label, and so does a failing statement, whose status
  // goes to the session's error list.
  void FillLabels();
  // Whether this user writes the record at all: a form declared
  // WritesForSuperUsersOnly (a global table) only for super users.
  virtual bool WritesAllowed() const;
  // Links the picked row (Link_Id of the pick row) to the record as `kind`,
  // unless the same record, linked row and company have a link already;
  // then the link list again.
  void AddLink(TKVRLinkKind kind);
  // The delete guard: the refusal text, the failing probe's status, or
  // empty when nothing refers to the record.
  std::string DeleteGuard();

 protected:
  // The columns a copy of another record (the clone, a descendant's
  // imports) never takes from its source: they keep what the target holds.
  // The workflow's user and time stamps; descendants add their own.
  virtual std::vector<std::string> ColumnsACopyLeaves() const;
  // The blank writable fields of `target` take the values of `source`'s
  // fields of the same name, except the columns above. False when the two
  // share no field.
  bool CopyAsNewRecord(TDataSet& source, TDataSet& target) const;

  // ---- The kit. A tab of the form (Tag 1: the one that opens first).
  web::TIWTabPage& AddTab(const std::string& name, const std::string& caption,
                          bool opensFirst = false);
  // A group box with its caption on `parent`.
  web::TIWGroupBox& AddGroup(web::Component& parent, const std::string& name,
                             const std::string& caption);
  // Field bindings: one call makes a label captioned `caption` (named "lbl"
  // + the control's name without its three-letter prefix: "ediType" gets
  // "lblType") and the control on `parent`, bound to `field` of dataset1
  // (or of the current row of `source`, an extra dataset's, when given)
  // through a link the form owns. Typing into a bound control puts the
  // record into edit mode; a record that may not change keeps its values.
  web::TIWEdit& BindEdit(web::Component& parent, const std::string& name, const std::string& field,
                         const std::string& caption, TDataSource* source = nullptr);
  web::TIWMemo& BindMemo(web::Component& parent, const std::string& name, const std::string& field,
                         const std::string& caption, TDataSource* source = nullptr);
  // The check box's own caption; the field holds "1" checked, "0" not.
  web::TIWCheckBox& BindCheckBox(web::Component& parent, const std::string& name,
                                 const std::string& field, const std::string& caption,
                                 TDataSource* source = nullptr);
  // A fixed list: the field holds the chosen item's value.
  web::TIWComboBox& BindCombo(web::Component& parent, const std::string& name,
                              const std::string& field, const std::string& caption,
                              std::vector<web::ListItem> items, TDataSource* source = nullptr);
  // The rows of `list` (an extra dataset's source): the field holds the
  // chosen row's `keyField`, the row's `listField` is shown; typed terms
  // search through KVRFormEditDropDawnDataLinkFilterDataSet.
  TIWCGDropDownDataLink& BindDropDown(web::Component& parent, const std::string& name,
                                      const std::string& field, const std::string& caption,
                                      TDataSource& list, const std::string& keyField = "Id",
                                      const std::string& listField = "Description");
  // A date "aaaa-mm-dd" (a time may follow); another text is refused.
  web::TIWEdit& BindDate(web::Component& parent, const std::string& name, const std::string& field,
                         const std::string& caption, TDataSource* source = nullptr);
  // A number with "." as the decimal point, right-aligned; another text is
  // refused. With a display mask ("#,##0.00", "#,##0.000000") the box shows
  // the field with the mask's decimals and takes no more than those;
  // without one it shows the number as stored, its thousands grouped.
  web::TIWEdit& BindNumber(web::Component& parent, const std::string& name,
                           const std::string& field, const std::string& caption,
                           TDataSource* source = nullptr, const std::string& mask = {});
  // An amount as the money boxes read it ("1,500.50", "-3.25"), right-
  // aligned; another text is refused saying what is wrong with it. Shown
  // and taken with the mask's decimals (at most four): two when none is given.
  web::TIWEdit& BindMoney(web::Component& parent, const std::string& name,
                          const std::string& field, const std::string& caption,
                          TDataSource* source = nullptr, const std::string& mask = "#,##0.00");
  // Shown, never typed into; with a display mask, a number as the mask
  // writes it, right-aligned.
  web::TIWEdit& BindText(web::Component& parent, const std::string& name, const std::string& field,
                         const std::string& caption, TDataSource* source = nullptr,
                         const std::string& mask = {});
  // A labelled edit bound to no field, for what a form computes or asks.
  web::TIWEdit& AddEdit(web::Component& parent, const std::string& name, const std::string& caption);
  // A labelled read-only text of a field of another of the form's data
  // sources (a labels row, a pick row), through a link the form owns.
  web::TIWEdit& BindTextOf(TDataSource& source, web::Component& parent, const std::string& name,
                           const std::string& field, const std::string& caption);
  // Every data field of the record read-only (or writable again): bound
  // controls keep the stored values and the toolbar offers no save.
  void SetRecordReadOnly(bool on);

  // ---- The business kit's declarations, in the constructor
  // (core/forms/KVRBusinessKit.h).
  void AddLabel(TKVRLabelLookup lookup);
  // The labels row's field shown read-only, labelled.
  web::TIWEdit& BindLabel(web::Component& parent, const std::string& name, const std::string& labelField,
                          const std::string& caption);
  void AddDeleteProbe(TKVRDeleteProbe probe);
  // A picker writing the chosen row's key into `dataField` of the record
  // (and its `listDescription` column into `dataFieldDescription` when
  // given); the list is `className`, opened through the registry. A choice
  // refreshes the labels.
  TKVRIWButtonListSelect& AddPicker(web::Component& parent, const std::string& name, const std::string& className,
                                    const std::string& dataField, const std::string& dataFieldDescription = {},
                                    const std::string& listDescription = "Description");
  // The link rows of the record: `table` with the owner column `ownerField`.
  void DeclareLinks(const std::string& table, const std::string& ownerField);
  // A link picker of a kind: posts the record first (so that it exists),
  // opens the people, partner or tag list and links the chosen row.
  TKVRIWButtonListSelect& AddLinkButton(web::Component& parent, const std::string& name, TKVRLinkKind kind);
  // The group codes of the record's User_Group_Code1..count, kinds `prefix`
  // + "01" ..: the calculated descriptions User_Group_CodeN_Description and
  // one extra dataset (the next index) that fills them and feeds the
  // drop-downs.
  void DeclareGroupCodes(const std::string& prefix, int count = 10);
  // Group code `n` (1..10) picked from the group-code list of its kind.
  TKVRIWButtonListSelect& AddGroupCodeButton(web::Component& parent, int n);
  // Group code `n` chosen in a drop-down (ddwGroupCode01 ..) of its kind.
  TIWCGDropDownDataLink& AddGroupCodeDropDown(web::Component& parent, int n, const std::string& caption);
  // The button that opens the group codes of kind `n` for maintenance.
  TKVRConditionButton& AddGroupCodeCatalogButton(web::Component& parent, int n);
  // The extra dataset of the group codes; -1 before DeclareGroupCodes.
  int GroupCodesDatasetIndex() const { return FGroupCodesIndex; }
  // A button of the form that writes: enabled exactly when save is, so that
  // a click the page no longer offers is refused as forged.
  void WritingButton(web::Component& button);
  // The same for a button of a grid (its name among the grid's buttons).
  void WritingButton(web::TIWGrid& grid, const std::string& button);
  // The buttons of a grid of the form that write (add, delete, a
  // calculation), by name: offered exactly when save is, the same way.
  void WritingGridButtons(web::TIWGrid& grid, const std::vector<std::string>& buttons);
  // The record is a global table's (the SAT catalogues): shown to everyone,
  // written by super users only.
  void WritesForSuperUsersOnly() { FSuperUsersWrite = true; }
  // A drop-down of `field` over the rows of another table (one more extra
  // dataset): the typed words are searched with LIKE in the searched
  // columns; the record's own row is found by its key.
  TIWCGDropDownDataLink& AddListDropDown(web::Component& parent, const std::string& name, const std::string& field,
                                         const std::string& caption, const TKVRListLookup& list);
  // A picture upload into the blob `field`: one file of the extensions jpg,
  // jpeg, bmp or png that decodes as its type; the record is posted
  // directly and the received file goes with the upload. The stored
  // picture shows beside it ("img" + field).
  web::TIWFileUpload& AddPictureUpload(web::Component& parent, const std::string& name, const std::string& field,
                                       const std::string& caption);
  // Loads the first received file of `upload` into the blob `field` and
  // posts the record directly: "OK", or the reason nothing changed.
  std::string StorePicture(web::TIWFileUpload& upload, const std::string& field,
                           const std::vector<std::string>& extensions);
  // The business kit's group-code handlers a form may extend: the pickers'
  // one handler, the drop-downs' one search handler, the catalogue buttons'
  // one handler.
  virtual void selectGroupCodeClick(TKVRIWButtonListSelect& Sender);
  // The business kit at every render, after the toolbar: the writing rules
  // and the pictures; again by a form that changed the toolbar after the
  // base render.
  void ApplyBusinessKit();
  // The writing buttons (WritingButton, WritingGridButtons) take the save
  // button's state.
  void FollowSaveButton();
  virtual void ddwGroupCode01DataLinkFilterDataSet(web::Component* Sender, TDataSet* ADataSet, std::string& ATerm);
  virtual void btnCatalogGroupCodes01JQButtonOptionsClick(TKVRConditionButton& Sender);
  // The group-code list of one kind for browsing and maintenance: new codes
  // get the kind ("Módulo no disponible" without the list).
  void OpenGroupCodesList(const std::string& kind);

  // ---- Record helpers for handlers that change the record themselves.
  // The record in edit (or insert) state; false when it may not change.
  bool EnsureEditing();
  // Posts the record through the engine (change log, fixed fields): "OK",
  // or the error text, and then the changes that did not reach the table
  // are dropped again, so that the form shows what is stored.
  std::string PostOrDrop();
  // Drops what did not reach the table (a row being inserted keeps what was
  // typed, for the next try) and answers `e` as an error text.
  std::string DropChanges(const std::exception& e);
  // A new record the user has not changed (the defaults and fixed fields set
  // at insert are no change), which back drops instead of saving; a record
  // stored at insert counts only while nothing refers to it. A descendant
  // with more of its own (lines kept in another table) adds its own test.
  virtual bool NewRecordUntouched();
  // Deletes the shown record and its attachments in one transaction.
  void DeleteShownRecord();
  // Back that drops a change whose save was refused for `why`: the notice
  // says nothing was saved and why ("No se guardaron los cambios: ..."),
  // the changes go and the form closes.
  void LeaveUnsaved(const std::string& why);

  // ---- Handlers a descendant may extend (calling these) or replace.
  void IWAppFormCreate() override;
  virtual void IWAppFormDestroy();
  // Ends the browser session ("Logout"); for descendants with a close image.
  virtual void imaCloseAsyncClick();
  // Record actions. The toolbar's clicks only open the confirmations; a
  // confirmation that arrives when its button is no longer offered is
  // refused before these run, so they keep only their own preconditions.
  virtual void btnToolBarPostJQButtonOptionsClick();
  virtual void btnToolBarRefreshJQButtonOptionsClick();
  void btnToolBarBackJQButtonOptionsClick() override;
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
  virtual void dataset1CalcFields(TDataSet& DataSet);
  // Attachments and comments of the shown record. The upload handler reads
  // the files the web layer stored for the upload; they are gone after it.
  virtual void btnAttachmentsUploadJQFileUploadOptionsComplete();
  virtual void gridAttachmentsJQGridCustomButtons0ClickButton();
  virtual void gridAttachmentsJQGridNavDelFunc();
  virtual void btnCommentAddJQButtonOptionsClick();
  // The extended tool bar.
  virtual void btnToolBarExtendedPropertiesClick();
  virtual void btnToolBarExtendedImportDataClick();
  virtual void btnToolBarExtendedLogChangesClick();
  virtual void btnToolBarExtendedIWCGJQToolBarButtons5Click() {}
  virtual void btnToolBarExtendedAttachemtsClick() {}
  virtual void btnToolBarExtendedLayoutClick() {}
  // The search of a TIWCGDropDownDataLink: a term re-opens the extra
  // datasets that feed its list; ">>-" clears the bound field (needs the
  // edit right and a record that may change).
  virtual void KVRFormEditDropDawnDataLinkFilterDataSet(web::Component* Sender, TDataSet* ADataSet,
                                                        std::string& ATerm);
  void OpenReportRequest() override;
  void RequestReportRun() override;

  void OpenAttachmentsAndComments();

 private:
  void RenderSteps() override;
  void RenderRecord();
  // The caption of the form's first own tab.
  std::string DefaultTitle() const override;
  bool ReportListFor(const std::string*& record) override;
  bool StatusBelow10() const;
  std::string RecordId() const;
  bool AttachmentsLocked() const;
  // Puts the record into edit state for a step of the workflow; a record
  // the engine keeps closed (Status 10 or more, or read-only) opens only for
  // the cancel of a processed document.
  bool EditForWorkflow(bool cancelOfProcessed);
  void Workflow(int status, const char* user, const char* when, const char* notice);
  void FirstStart();
  void CheckComponentNames();
  void CloneDetails(const std::string& oldId, const std::string& newId);
  void CopyCloneInto(const std::string& oldId, const std::string& newId);
  template <class T>
  T& Labelled(web::Component& parent, const std::string& name, const std::string& caption);
  // Binds `control` to `field` through a link the form owns.
  template <class T>
  T& Bound(T& control, const std::string& field, TDataSource* source);
  void LinkListOpen();
  bool FRecordReadOnly = false;
  std::string FReportRecord;
  std::vector<std::unique_ptr<web::FieldLink>> FLinks;
  // The business kit's declarations.
  std::vector<TKVRLabelLookup> FLabels;
  std::vector<TKVRDeleteProbe> FProbes;
  std::vector<web::Component*> FWritingButtons;
  std::vector<std::pair<web::TIWGrid*, std::string>> FWritingGridButtons;
  bool FSuperUsersWrite = false;
  std::string FLinkTable, FLinkOwner;
  int FGroupCodesIndex = -1;
  std::vector<std::pair<web::TIWImage*, std::string>> FPictures;
  std::vector<std::unique_ptr<TKVRQuery>> FListQueries;
  std::vector<std::unique_ptr<TDataSource>> FListSources;
};

}  // namespace kvr
