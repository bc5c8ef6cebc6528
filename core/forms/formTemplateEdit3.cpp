/*
 * Builds the record editing form on the shared base and drives one record through its life: start,
 * edit, save, status workflow, clone and delete. The layout adds the components, the constructor
 * binds them by name and attaches each button to its letters, its confirmation and its handler.
 * Each render reads the rights again, starts the engine KVRFormEdit once, sets the tool bar from
 * the Status field and puts an open record into edit state. The button handlers then work on
 * dataset1 through that engine. Status, FRecordReadOnly and the rights letters together decide
 * what may be written, so a change to one of these rules has to be followed through the render,
 * the workflow steps, back and clone.
 */
#include "core/forms/formTemplateEdit3.h"

#include "core/data/KVR.DBDriver.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/session/KVR.UserSession.h"
#include "core/forms/UserSessionUnit.h"
#include "core/forms/KVR.IWFormsManager.h"
#include "core/forms/KVR.IWLanguage.h"
#include "core/forms/formErrorRestart.h"
#include "core/forms/formTemplateQuery3.h"
#include "core/forms/functionsSarvik.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

namespace {

// The current moment as SQL text; the workflow steps and the cancel store it as a string in their
// time columns.
std::string NowText() { return TKVRDateTime::Now().SQLText(); }

// The edit form's page around the shared parts: the record buttons after
// back, the status icon before the title, the standard tabs as its body.
const TKVRFormLayout& EditLayout() {
  // Built at the first call and shared by all edit forms. The lambdas capture nothing, which lets
  // them convert to the plain function pointers TKVRFormLayout holds. The names given here are the
  // ones the constructor looks up with Made, so a component renamed or removed here must change
  // there too.
  static const TKVRFormLayout layout{
      [](TfrmTemplateBase& f) {
        AddBarButton(f, "btnToolBarPost", "save", "Guardar en la base de datos");
        AddBarButton(f, "btnToolBarRefresh", "arrow-clockwise", "Refrescar nuevamente los datos del registro");
        AddBarButton(f, "btnToolBarDelete", "trash", "Eliminar el registro de la base de datos");
        AddBarButton(f, "btnToolBarCloneMainRecord", "files", "Copia identica del registro");
        AddBarButton(f, "btnToolBarCancel", "x-octagon", "Cancelar la operación");
        AddBarButton(f, "btnToolBarFinish", "flag", "Terminar edición, solicitar aprobación");
        AddBarButton(f, "btnToolBarApprove", "check2-circle", "Aprobar definitivamente el registro");
        AddBarButton(f, "btnToolBarReject", "hand-thumbs-down", "Rechazar");
      },
      [](TfrmTemplateBase& f) {
        auto& region = f.Add<TIWRegion>("regionSeparatorStatus");
        f.Add<TIWImage>("imaStatus", &region);
        f.Add<TIWImage>("imaModuleIcon");
      },
      [](TfrmTemplateBase& f) {
        auto& tabs = f.Add<TIWTabs>("tabsPager");
        auto& comments = f.Add<TIWTabPage>("tabComments", &tabs);
        f.Add<TIWButton>("btnTemplateApprove", &comments);
        f.Add<TIWButton>("btnTemplateReject", &comments);
        auto& attachments = f.Add<TIWTabPage>("tabAttachments", &tabs);
        f.Add<TIWGrid>("gridAttachments", &attachments);
        f.Add<TIWFileUpload>("btnAttachmentsUpload", &attachments);
        f.Add<TIWMemo>("memComment", &comments);
        f.Add<TIWButton>("btnCommentAdd", &comments);
        f.Add<TIWGrid>("gridComments", &comments);
        auto& deny = f.Add<TIWTabPage>("tabAccessDeny", &tabs);
        f.Add<TIWLabel>("lblAccessDeny", &deny);
      },
      {{"btnToolBarExtendedProperties", "info-circle", "Propiedades"},
       {"btnToolBarExtendedImportData", "upload", "Importar Datos"},
       {"btnToolBarExtendedLogChanges", "clock-history", "Lista de Cambios"},
       {"btnToolBarExtendedSecurity", "shield-lock", "Seguridad"},
       {"btnToolBarExtendedLanguage", "translate", "Idioma"},
       {"btnToolBarExtendedPopUp", "window", "PopUp"}}};
  return layout;
}

}  // namespace

// The base constructor runs first and lets the layout create its components; only then can Made
// find them by name and bind the references. The components taken with Add are not part of the
// layout and are created here, after the shared parts.
TfrmTemplateEdit3::TfrmTemplateEdit3(TIWApplication& app, std::string name)
    : TfrmTemplateBase(app, std::move(name), EditLayout()),
      KVRFormEdit(*this),
      btnToolBarPost(Made<TIWButton>("btnToolBarPost")),
      btnToolBarRefresh(Made<TIWButton>("btnToolBarRefresh")),
      btnToolBarDelete(Made<TIWButton>("btnToolBarDelete")),
      btnToolBarCloneMainRecord(Made<TIWButton>("btnToolBarCloneMainRecord")),
      btnToolBarCancel(Made<TIWButton>("btnToolBarCancel")),
      btnToolBarFinish(Made<TIWButton>("btnToolBarFinish")),
      btnToolBarApprove(Made<TIWButton>("btnToolBarApprove")),
      btnToolBarReject(Made<TIWButton>("btnToolBarReject")),
      regionSeparatorStatus(Made<TIWRegion>("regionSeparatorStatus")),
      imaStatus(Made<TIWImage>("imaStatus")),
      imaModuleIcon(Made<TIWImage>("imaModuleIcon")),
      tabsPager(Made<TIWTabs>("tabsPager")),
      tabComments(Made<TIWTabPage>("tabComments")),
      btnTemplateApprove(Made<TIWButton>("btnTemplateApprove")),
      btnTemplateReject(Made<TIWButton>("btnTemplateReject")),
      tabAttachments(Made<TIWTabPage>("tabAttachments")),
      gridAttachments(Made<TIWGrid>("gridAttachments")),
      btnAttachmentsUpload(Made<TIWFileUpload>("btnAttachmentsUpload")),
      memComment(Made<TIWMemo>("memComment")),
      btnCommentAdd(Made<TIWButton>("btnCommentAdd")),
      gridComments(Made<TIWGrid>("gridComments")),
      tabAccessDeny(Made<TIWTabPage>("tabAccessDeny")),
      lblAccessDeny(Made<TIWLabel>("lblAccessDeny")),
      lblCorner(Add<TIWLabel>("lblCorner")),
      timerReload(Add<TIWTimer>("timerReload")),
      IWCGJQShowMessageDelete(Add<TIWMessageBox>("IWCGJQShowMessageDelete")),
      IWCGJQShowMessageApprove(Add<TIWMessageBox>("IWCGJQShowMessageApprove")),
      IWCGJQShowMessageCancel(Add<TIWMessageBox>("IWCGJQShowMessageCancel")),
      IWCGJQShowMessageClone(Add<TIWMessageBox>("IWCGJQShowMessageClone")),
      IWCGJQShowMessageReject(Add<TIWMessageBox>("IWCGJQShowMessageReject")),
      IWCGJQShowMessageFinish(Add<TIWMessageBox>("IWCGJQShowMessageFinish")),
      IWCGJQShowMessageDeleteAttachment(Add<TIWMessageBox>("IWCGJQShowMessageDeleteAttachment")) {
  // The engine works on dataset1 through ds1. EditForWorkflow takes this link away for a moment
  // and puts it back, so ds1 must stay the engine's master source for the rest of the form's life.
  ds1.SetDataSet(&dataset1);
  KVRFormEdit.SetMasterDataSource(&ds1);
  imaStatus.ImageFile = "files/_grid_flag_blue.png";
  imaModuleIcon.ImageFile = "files/_module_config.png";
  imaModuleIcon.Visible = false;
  Css = "kvr-form-base kvr-form-edit";
  regionSeparatorStatus.Css = "kvr-bar-item";
  lblCorner.Tag = 98;
  // The indexes follow the order of the extended buttons in EditLayout. ButtonsSettings counts on
  // the same order when it removes numbers 3 to 5, so a button inserted in the list shifts both
  // places.
  btnToolBarExtendedButtons[0]->OnClick = [this] { btnToolBarExtendedPropertiesClick(); };
  btnToolBarExtendedButtons[1]->OnClick = [this] { btnToolBarExtendedImportDataClick(); };
  btnToolBarExtendedButtons[2]->OnClick = [this] { btnToolBarExtendedLogChangesClick(); };
  btnToolBarExtendedButtons[3]->OnClick = [this] { btnToolBarExtendedSecurityClick(); };
  btnToolBarExtendedButtons[4]->OnClick = [this] { btnToolBarExtendedLanguageClick(); };
  btnToolBarExtendedButtons[5]->OnClick = [this] { btnToolBarExtendedIWCGJQToolBarButtons5Click(); };
  tabComments.Caption = "Comentarios";
  tabAttachments.Caption = "Documentos Anexos";
  tabAttachments.Tag = 99;
  tabAccessDeny.Caption = "Acceso Denegado";
  tabAccessDeny.Tag = 99;
  lblAccessDeny.Caption = "Acceso Denegado";
  lblAccessDeny.Css = "alert alert-warning kvr-access-deny";
  lblAccessDeny.Tag = 99;
  btnTemplateApprove.Caption = "Aprobar";
  btnTemplateReject.Caption = "Rechazar";
  timerReload.Interval = 1;
  timerReload.Enabled = false;
  dsAttachments.SetDataSet(&datasetAttachments);
  dsComments.SetDataSet(&datasetComments);
  gridAttachments.Tag = 99;
  gridAttachments.Source = &attachmentRows;
  gridAttachments.ShowSearch = false;
  gridAttachments.Columns = {{"File_Name", "Nombre Archivo", 200}, {"Description", "Descripción", 200},
                             {"File_Type", "Tipo", 50},           {"File_DateTime", "Fecha|Hora", 120},
                             {"Id", "Id", 80}};
  gridAttachments.Buttons = {{"download", "Download", "download"}, {"delete", "Eliminar", "trash"}};
  // The button's key, the first value of its entry in Buttons, arrives here. Delete asks
  // AttachmentsLocked before the question is shown, and the confirmation asks it again, because
  // the lock may have come in between.
  gridAttachments.OnButtonClick = [this](const std::string& b) {
    if (b == "download") gridAttachmentsJQGridCustomButtons0ClickButton();
    if (b == "delete") {
      if (AttachmentsLocked()) throw EventRefused("Error: acción no disponible");
      gridAttachmentsJQGridNavDelFunc();
    }
  };
  btnAttachmentsUpload.Tag = 99;
  btnAttachmentsUpload.DragText = "Coloque aquí los archivos";
  btnAttachmentsUpload.Tip = "Coloque aquí los archivos";
  btnAttachmentsUpload.UploadButtonText = "Subir archivos";
  btnAttachmentsUpload.Multiple = true;
  btnAttachmentsUpload.MaxFiles = 10;
  btnAttachmentsUpload.OnComplete = [this] { btnAttachmentsUploadJQFileUploadOptionsComplete(); };
  gridComments.Source = &commentRows;
  gridComments.ShowSearch = false;
  gridComments.Columns = {{"DateTime", "FechaHora", 15}, {"Comment", "Comentario", 50}, {"Name", "Nombre", 20},
                          {"Id", "Id", 10}};
  // Comments stay possible on a form made read-only.
  memComment.Tag = 44;
  btnCommentAdd.Caption = "Agregar";
  btnCommentAdd.OnClick = [this] { btnCommentAddJQButtonOptionsClick(); };
  IWCGJQShowMessageDeleteAttachment.Text = "¿Desea borrar el archivo anexo?";
  IWCGJQShowMessageDeleteAttachment.OkCaption = "Borrar";
  // Finds the row by the key selected in the grid rather than trusting the dataset's current
  // position. A closed dataset or a key that is gone deletes nothing. The rows are reloaded after
  // a delete so that the grid stops showing the removed file.
  IWCGJQShowMessageDeleteAttachment.OnConfirm = [this] {
    if (AttachmentsLocked()) throw EventRefused("Error: acción no disponible");
    if (datasetAttachments.Active() &&
        datasetAttachments.Locate("Id", {gridAttachments.SelectedKey}, TLocateOptions{true, false})) {
      datasetAttachments.Delete();
      attachmentRows.Reload();
    }
  };
  // A null caption leaves the message box's own one in place; the clone question passes null for
  // both.
  auto confirm = [](TIWMessageBox& m, const char* text, const char* ok, const char* cancel) {
    m.Text = text;
    if (ok) m.OkCaption = ok;
    if (cancel) m.CancelCaption = cancel;
  };
  confirm(IWCGJQShowMessageDelete, "¿Desea borrar el documento actual?", "Borrar", "Cancelar");
  confirm(IWCGJQShowMessageApprove, "Desea Aprobar el documento!", "Aprobar", "Cancelar");
  confirm(IWCGJQShowMessageReject, "Desea Rechazar el documento!", "Rechazar", "Cancelar");
  confirm(IWCGJQShowMessageFinish, "Desea Terminar la edición y solicitar la aprobación!", "Aprobar", "Cancelar");
  confirm(IWCGJQShowMessageCancel, "¿Desea cancelar el documento actual?", "Cancelar el documento",
          "Regresar sin cancelar");
  confirm(IWCGJQShowMessageClone, "Desea Clonar el documento!", nullptr, nullptr);
  IWCGJQShowMessageClone.FocusOnConfirm = true;
  using Handler = void (TfrmTemplateEdit3::*)();
  // Each action with the letters it needs (its confirmation's answer needs
  // the same): save E, delete D, clone I, finish F, approve and reject V,
  // cancel C; refresh only reads.
  const struct {
    // The table lives only as long as the constructor. What the handlers need later is therefore
    // taken out of it in the loop: the method pointers by value, the button as a reference to the
    // form's own component.
    TIWButton& button;
    Handler click;
    TIWMessageBox* confirmation;
    Handler confirm;
    const char* letters;
  } actions[] = {
      {btnToolBarPost, &TfrmTemplateEdit3::btnToolBarPostJQButtonOptionsClick, nullptr, nullptr, "E"},
      {btnToolBarRefresh, &TfrmTemplateEdit3::btnToolBarRefreshJQButtonOptionsClick, nullptr, nullptr, ""},
      {btnToolBarDelete, &TfrmTemplateEdit3::btnToolBarDeleteJQButtonOptionsClick, &IWCGJQShowMessageDelete,
       &TfrmTemplateEdit3::IWCGJQShowMessageDeleteJQShowMessageOptionsConfirm, "D"},
      {btnToolBarCloneMainRecord, &TfrmTemplateEdit3::btnToolBarCloneMainRecordJQButtonOptionsClick,
       &IWCGJQShowMessageClone, &TfrmTemplateEdit3::IWCGJQShowMessageCloneJQShowMessageOptionsConfirm, "I"},
      {btnToolBarFinish, &TfrmTemplateEdit3::btnToolBarFinishJQButtonOptionsClick, &IWCGJQShowMessageFinish,
       &TfrmTemplateEdit3::IWCGJQShowMessageFinishJQShowMessageOptionsConfirm, "F"},
      {btnToolBarApprove, &TfrmTemplateEdit3::btnToolBarApproveJQButtonOptionsClick, &IWCGJQShowMessageApprove,
       &TfrmTemplateEdit3::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm, "V"},
      {btnToolBarReject, &TfrmTemplateEdit3::btnToolBarRejectJQButtonOptionsClick, &IWCGJQShowMessageReject,
       &TfrmTemplateEdit3::IWCGJQShowMessageRejectJQShowMessageOptionsConfirm, "V"},
      {btnToolBarCancel, &TfrmTemplateEdit3::btnToolBarCancelJQButtonOptionsClick, &IWCGJQShowMessageCancel,
       &TfrmTemplateEdit3::IWCGJQShowMessageCancelJQShowMessageOptionsConfirm, "C"},
  };
  for (const auto& a : actions) {
    // Calls through a member pointer on this, so a handler that is virtual reaches the
    // descendant's override. Of the eight buttons, refresh and delete skip the input validation,
    // since neither stores what was typed.
    a.button.OnClick = [this, h = a.click] { (this->*h)(); };
    a.button.Letters = a.letters;
    // Every action but refresh applies what was typed.
    a.button.ValidatesInput = &a.button != &btnToolBarRefresh && &a.button != &btnToolBarDelete;
    // The answer of a confirmation counts only while its button is still
    // offered (the record's status or the rights may have changed since).
    if (a.confirmation) {
      // The answer carries the same letters as the button, so that a user who lost the right
      // between question and answer is held to it there as well.
      a.confirmation->Letters = a.letters;
      a.confirmation->OnConfirm = [this, &b = a.button, h = a.confirm] {
        if (!b.Enabled || !b.Visible) throw EventRefused("Error: acción no disponible");
        (this->*h)();
      };
    }
  }
  // The approval by comment: either approval level.
  btnTemplateApprove.Letters = btnTemplateReject.Letters = "56";
  // Approve, reject and finish share one handler for the user's no. The clone question gets none
  // here, so declining it gives no notice from this form.
  IWCGJQShowMessageApprove.OnCancel = [this] { IWCGJQShowMessageApproveJQShowMessageOptionsCancel(); };
  IWCGJQShowMessageReject.OnCancel = [this] { IWCGJQShowMessageApproveJQShowMessageOptionsCancel(); };
  IWCGJQShowMessageFinish.OnCancel = [this] { IWCGJQShowMessageApproveJQShowMessageOptionsCancel(); };
  IWCGJQShowMessageDelete.OnCancel = [this] { IWCGJQShowMessageDeleteJQShowMessageOptionsCancel(); };
  IWCGJQShowMessageCancel.OnCancel = [this] { IWCGJQShowMessageCancelJQShowMessageOptionsCancel(); };
  dsLabels.SetDataSet(&dataset1Labels);
  dsLinkPick.SetDataSet(&datasetLinkPick);
  dsLinks.SetDataSet(&datasetLinks);
  dsGroupCodes.SetDataSet(&datasetGroupCodes);
  dataset1.BeforeDelete = [this](TDataSet&) { dataset1BeforeDelete(); };
  dataset1.OnCalcFields = [this](TDataSet& ds) { dataset1CalcFields(ds); };
}

// A call made in a destructor does not reach a descendant's override, because that part of the
// object is already gone. Cleanup that belongs to a descendant needs its own destructor.
TfrmTemplateEdit3::~TfrmTemplateEdit3() { IWAppFormDestroy(); }

void TfrmTemplateEdit3::IWAppFormCreate() {
  // The engine gets the session before the base creates the language applier and before any render
  // can start the record. The change log dataset is lent only when the form's session is the one
  // the browser session holds; it stays owned by the browser session, the user session keeps a
  // bare pointer.
  KVRFormEdit.SetKVRUserSession(KVRUserSession);
  // The engine appends the change log through the browser session's dataset.
  if (auto* us = TIWUserSession::Of(App()); us && KVRUserSession == &us->KVRUserSession())
    KVRUserSession->LogChangesDataset = us->datasetLogChanges.get();
  TfrmTemplateBase::IWAppFormCreate();
}

// Releases the language applier ahead of time: as a member of the base it would otherwise outlive
// the members of this class.
void TfrmTemplateEdit3::IWAppFormDestroy() { KVRLanguage.reset(); }

void TfrmTemplateEdit3::imaCloseAsyncClick() { App().Terminate("Logout"); }

// The caption of the first page that is not one of the three standard tabs names the form. With
// pages "Comentarios" and "Cliente" the title is "Cliente". Visibility is not asked, so a hidden
// page counts too. Without such a caption the form's Title serves, and with an empty Title its
// component name.
std::string TfrmTemplateEdit3::DefaultTitle() const {
  for (const auto* page : tabsPager.Pages())
    if (page != &tabComments && page != &tabAttachments && page != &tabAccessDeny)
      if (auto caption = page->GetText("Caption"); caption && !caption->empty()) return *caption;
  return Title.empty() ? Name() : Title;
}

// The business kit comes last because it builds on the tool bar as the letters left it. It also
// runs when RenderRecord returned early, after a refused access or a failed start, so it cannot
// assume a started record.
void TfrmTemplateEdit3::RenderSteps() {
  RenderRecord();
  ApplyBusinessKit();
}

// The order of the steps matters: rights, access, session, first start, tool bar, detail refresh,
// attachments, edit state and finally the letters. A refused access, a pending restart or a failed
// start ends it early, and the steps after that point do not run.
void TfrmTemplateEdit3::RenderRecord() {
  ReadPermisions();
  const bool admin = IsAdministrator();
  // The comment tab's approval buttons are for descendants that bind them.
  btnTemplateApprove.Visible = bool(btnTemplateApprove.OnClick);
  btnTemplateReject.Visible = bool(btnTemplateReject.OnClick);
  // Rights are read only while a company is open; without one (the entity
  // access of the company choice) the check is skipped.
  const bool companyOpen = KVRUserSession && !KVRUserSession->EntityDatabase().empty();
  // With a company open, the letters "EI" are refused because "A" is missing; with "AEI" the form
  // opens. An administrator passes without "A", but a false FormAccessAllowed refuses
  // administrators as well.
  if (!FormAccessAllowed() || (!admin && companyOpen && !HasLetter('A'))) {
    // The tool bar is still drawn beside the access-denied tab, so its record buttons are switched
    // off one by one. This also makes the confirmations refuse a late answer, as they ask whether
    // their button is enabled.
    for (auto* b : {&btnToolBarPost, &btnToolBarRefresh, &btnToolBarDelete, &btnToolBarFinish, &btnToolBarApprove,
                    &btnToolBarReject, &btnToolBarCancel, &btnToolBarCloneMainRecord})
      b->Enabled = false;
    DenyAccess(tabsPager, tabAccessDeny);
    return;
  }
  tabAccessDeny.Visible = false;
  // A null session counts as no company open, so it can pass the access test above; it is stopped
  // here, before anything below uses the pointer.
  if (!KVRUserSession) throw std::runtime_error(Name() + "-KVRFormEdit.KVRUserSession=nil");
  // A restart already pending means the session holds a fatal text, so starting a record would be
  // pointless. A form with TurnOffFatalErrorRestart set goes on regardless.
  if (!TurnOffFatalErrorRestart && RestartPending()) return;
  if (!KVRFormEdit.Started()) {
    // A descendant's tabs first, then comments, then attachments; a tab with
    // Tag 1 starts active (the last one), else the first tab shown.
    Component* active = nullptr;
    tabsPager.MovePageToEnd(tabComments);
    tabsPager.MovePageToEnd(tabAttachments);
    // Read after the two moves, because ActivePage is an index into the final page order.
    const auto pages = tabsPager.Pages();
    for (auto* p : pages)
      if (p->Tag == 1) active = p;
    // With B and C both tagged 1, C is the choice as the last one. If C is hidden the choice falls
    // to the first visible page, not back to B. With no tagged and no visible page nothing is
    // chosen and ActivePage keeps its value.
    if (!active || !active->Visible)
      for (auto* p : pages)
        if (p->Visible) {
          active = p;
          break;
        }
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i] == active) tabsPager.ActivePage = static_cast<int>(i);
    const std::string status = KVRFormEdit.Start();
    // With TurnOffFatalErrorRestart set, a start that did not answer "OK" does not stop the
    // render: FirstStart and the steps after it still run, so such a form must cope with a record
    // that did not load.
    if (status != "OK" && !TurnOffFatalErrorRestart) {
      FailStart(status);
      return;
    }
    FirstStart();
  }
  // Runs at every render, not just at the first, because Status or the rights may have changed
  // since. It may lock the record, which is why it comes before AlwaysEditMode.
  ButtonsSettings();
  if (RefreshAfterLanguage) KVRLanguage->ChangeLanguage(*this);
  // A one-time request: the flag is cleared even when there is no detail dataset to refresh, so
  // the next render does not repeat it.
  if (RefreshAfterEditDetails) {
    if (auto* d = KVRFormEdit.DetailDataSource(); d && d->DataSet()) d->DataSet()->Refresh();
    RefreshAfterEditDetails = false;
  }
  if (KVRUserSession->IsSuperUser()) CheckComponentNames();
  // Attachments and comments hang on the record's id within a company. Without an Id field or an
  // open company, the attachments tab and its upload are switched off instead.
  if (dataset1.FindField("Id") && !KVRUserSession->CompanyId().empty()) {
    OpenAttachmentsAndComments();
  } else {
    tabAttachments.Enabled = false;
    btnAttachmentsUpload.Enabled = false;
  }
  AlwaysEditMode();
  // The tool bar as the letters leave it, before the business rules and
  // the descendants read it.
  ApplyLetters();
}

// Runs once, after the engine's start, so the dataset's fields can be used here. The entity id
// becomes part of the upload path; an empty one, or one KVRValidIdClaim rejects, leaves the upload
// folder as it was.
void TfrmTemplateEdit3::FirstStart() {
  TKVRUserSession& s = *KVRUserSession;
  ShowCompany();
  // The company's uploads get their folders under one of its own.
  if (auto* us = TIWUserSession::Of(App()); us && !s.EntityId().empty() && KVRValidIdClaim(s.EntityId()))
    btnAttachmentsUpload.TargetFolder = us->Services().TemporaryDirectory() + s.EntityId() + "/";
  ApplyLanguage();
  // These two assignments overwrite anything set before the first render. A descendant that
  // approves or cancels to other statuses has to set them after this point.
  DefaultApprovedStatus = 10;
  DefaultCancelStatus = 75;
  LoadReportsList();
  // Covers the components that exist at the first render; a drop-down added later gets neither the
  // empty choice nor the form's search. A search handler a descendant has already set is kept.
  for (const auto& c : Components()) {
    if (auto* drop = dynamic_cast<TIWComboBox*>(c.get()); drop && drop->OnSearch) drop->AllowEmpty = true;
    // Data-aware drop-downs without a search handler of their own search
    // through the form's.
    if (auto* dd = dynamic_cast<TIWCGDropDownDataLink*>(c.get()); dd && !dd->OnFilterDataSet)
      dd->OnFilterDataSet = [this](TIWCGDropDownDataLink& s, TDataSet* ds, std::string& term) {
        KVRFormEditDropDawnDataLinkFilterDataSet(&s, ds, term);
      };
  }
  FillLabels();
  PostDebugLog();
}

// Controls that still carry a default name show up in the language list.
void TfrmTemplateEdit3::CheckComponentNames() {
  std::vector<std::string> list;
  KVRLanguage->CreateLanguageFile(*this, list);
  // Holds one finding at most: a later match replaces an earlier one, and a region replaces a
  // label. A form with both kinds therefore reports regions first, and labels once those are
  // renamed.
  std::string finding;
  for (const auto& line : list)
    if (line.find("IWLabel") != std::string::npos) finding = "IWLabel.name in form |";
  for (const auto& line : list)
    if (line.find("IWRegion") != std::string::npos) finding = "IWRegion.name in form |";
  if (!finding.empty()) App().Notify(NotifyKind::Information, "Error:" + finding);
}

// Tag 33 marks the controls this call has switched, while those already read-only keep their own
// tag and stay distinguishable. Drop-downs without a data field are left alone because they do not
// write to the record. A control made data-aware or added after the call is not covered.
void TfrmTemplateEdit3::ReadOnlyMode_ON() {
  for (const auto& c : Components()) {
    if (auto* memo = dynamic_cast<TIWMemo*>(c.get())) {
      if (memo->Tag == 44 || memo->ReadOnly) continue;
      memo->ReadOnly = true;
      memo->Tag = 33;
    } else if (auto* edit = dynamic_cast<TIWEdit*>(c.get())) {
      if (edit->ReadOnly) continue;
      edit->ReadOnly = true;
      edit->Tag = 33;
    } else if (auto* combo = dynamic_cast<TIWComboBox*>(c.get())) {
      if (!combo->DataField || !combo->Enabled) continue;
      combo->Enabled = false;
      combo->Tag = 33;
    }
  }
}

// The flag and the fields move together: save, back, clone and AlwaysEditMode ask the flag, while
// the dataset itself enforces the fields. Calculated and lookup fields are left out, since they
// are not stored data.
void TfrmTemplateEdit3::SetRecordReadOnly(bool on) {
  FRecordReadOnly = on;
  for (int i = 0; i < dataset1.FieldCount(); ++i)
    if (dataset1.Field(i).FieldKind == TFieldKind::fkData) dataset1.Field(i).ReadOnly = on;
}

void TfrmTemplateEdit3::ButtonsSettings() {
  // Numbers 3 to 5 are security, language and pop-up in EditLayout's order; they are for
  // administrators.
  if (!IsAdministrator())
    for (int i = 3; i < 6; ++i) btnToolBarExtended.RemoveItem(*btnToolBarExtendedButtons[i]);
  // The arguments stand for save, delete, finish, approve, reject, cancel and clone, in this
  // order. Each call sets all seven, so nothing is left over from the status before.
  auto set = [this](bool post, bool del, bool fin, bool appr, bool rej, bool canc, bool clone) {
    btnToolBarPost.Enabled = post;
    btnToolBarDelete.Enabled = del;
    btnToolBarFinish.Enabled = fin;
    btnToolBarApprove.Enabled = appr;
    btnToolBarReject.Enabled = rej;
    btnToolBarCancel.Enabled = canc;
    btnToolBarCloneMainRecord.Enabled = clone;
  };
  if (TField* f = dataset1.FindField("Status")) {
    // A null Status counts as 0, an open record, as it does in StatusBelow10 and in the workflow
    // steps.
    const int s = f->IsNull() ? 0 : static_cast<int>(f->AsInteger());
    imaStatus.ImageFile = GetGridStatusIcon(s);
    imaStatus.Visible = true;
    regionSeparatorStatus.Visible = true;
    const bool v = HasLetter('V') || HasLetter('*'), fl = HasLetter('F');
    // The first match wins. At 0 with V and F, approve is offered and finish is not, since who may
    // approve need not ask for it; with F alone, finish is offered. At 7 with V both approve and
    // reject appear. Status 7 or 1 without V, or 8 with any letters, matches no branch before the
    // last: all seven buttons go off and the status icon is hidden.
    if ((s == 0 || s == 1 || s == 9) && v)
      set(true, true, false, true, false, true, true);
    else if ((s == 0 || s == 9) && fl)
      set(true, true, true, false, false, true, true);
    else if (s == 7 && v)
      set(true, true, false, true, true, true, true);
    else if (s == 0 || s == 9)
      set(true, true, false, false, false, true, true);
    else if (s >= 10 && s <= 19)
      set(false, false, false, false, false, false, true);
    else if (s == 75)
      set(false, false, false, false, false, false, true);
    else if (s >= 70 && s <= 74)
      set(false, false, false, false, false, true, true);
    else {
      set(false, false, false, false, false, false, false);
      imaStatus.Visible = false;
      regionSeparatorStatus.Visible = false;
    }
    // This sets the lock and never lifts it; the cancel step and the clone do that through
    // SetRecordReadOnly(false). Status 12 or 75 locks the fields, 9 or 69 does not.
    if ((s >= 10 && s <= 19) || (s >= 70 && s <= 75)) SetRecordReadOnly(true);
  } else {
    // A table without a Status column has no workflow, so finish, approve, reject and cancel go
    // off. Save, delete and clone keep their state unless the record was locked by other means;
    // clone stays possible even then, because it writes to a new record.
    if (FRecordReadOnly) {
      btnToolBarPost.Enabled = false;
      btnToolBarDelete.Enabled = false;
      btnToolBarCloneMainRecord.Enabled = true;
    }
    btnToolBarFinish.Enabled = false;
    btnToolBarApprove.Enabled = false;
    btnToolBarReject.Enabled = false;
    btnToolBarCancel.Enabled = false;
    imaStatus.Visible = false;
    regionSeparatorStatus.Visible = false;
  }
  btnToolBarReport.Visible = true;
  // A workflow step sets the toolbar within its event, without a render:
  // the writing buttons follow the save button at once.
  FollowSaveButton();
}

// Lets the user type without an edit button. It is called again after each save or refresh,
// because posting takes the dataset back to browse state. A status of 9 or null goes into edit, 10
// does not; a closed, locked, empty or already editing dataset is left as it is.
void TfrmTemplateEdit3::AlwaysEditMode() {
  if (!dataset1.Active() || FRecordReadOnly) return;
  if (dataset1.State() == TDataSetState::dsEdit || dataset1.State() == TDataSetState::dsInsert) return;
  if (dataset1.IsEmpty()) return;
  TField* f = dataset1.FindField("Status");
  if (!f || f->IsNull() || f->AsInteger() < 10) dataset1.Edit();
}

// ---- record actions

bool TfrmTemplateEdit3::StatusBelow10() const {
  // A table without Status, or a null one, counts as open for writing.
  TField* f = dataset1.FindField("Status");
  return !f || f->IsNull() || f->AsInteger() < 10;
}

void TfrmTemplateEdit3::btnToolBarPostJQButtonOptionsClick() {
  // A closed record is not saved and gives no notice. The test stands here as well as on the
  // button, so that a descendant calling the handler directly meets it too.
  if (FRecordReadOnly || !StatusBelow10()) return;
  // The save button refuses while a box holds a text it did not take; a
  // descendant that posts by other ways meets the same rule here.
  if (const std::string why = InputRefusal(); !why.empty()) return App().Notify(NotifyKind::Error, why);
  KVRFormEdit.Post();
  AlwaysEditMode();
  App().Notify(NotifyKind::Success, "Guardado");
}

void TfrmTemplateEdit3::btnToolBarRefreshJQButtonOptionsClick() {
  // The engine's refresh comes first, then the texts the boxes still hold are dropped; otherwise a
  // refused text would stay on screen above the reloaded value. The record then returns to edit
  // state.
  KVRFormEdit.Refresh();
  // What was typed and not taken goes with the rest of the unsaved changes.
  DropHeldTexts();
  AlwaysEditMode();
  App().Notify(NotifyKind::Success, "Refrescado");
}

// A row stored at insert counts as untouched only while DeleteGuard answers empty. Once another
// table refers to it, back must not delete it, even if none of its own fields were changed.
bool TfrmTemplateEdit3::NewRecordUntouched() {
  if (!KVRFormEdit.NewRecordUntouched()) return false;
  // A record stored at insert is untouched while nothing refers to it.
  return !KVRFormEdit.NewRecordStored() || DeleteGuard().empty();
}

void TfrmTemplateEdit3::DeleteShownRecord() {
  // Read before anything is deleted, because the field no longer shows this record afterwards. A
  // table without an Id field falls back on the engine's current id.
  const std::string id = dataset1.FindField("Id") ? dataset1.FieldByName("Id").AsString() : KVRFormEdit.CurrentId;
  // The record and its attachments go together or not at all: one
  // transaction around both (the engine's delete joins it).
  TKVRDBTransaction tx(KVRUserSession->KVRDatabase().DBConnection());
  // The links are found by the id handed to OpenDataset, which stands in for *currentid* in the
  // statement.
  TKVRQuery att("AttachmentsDeleteLinks");
  KVRUserSession->OpenDataset(&att, "SELECT * FROM *database*.[attachments] WHERE [Link_Id]='*currentid*'", "", id,
                              Name() + ":AttachmentsDeleteLinks");
  if (att.Active())
    while (!att.IsEmpty()) {
      // Each pass goes back to the first row and removes it, so three attachments take three
      // passes and the loop ends on the empty dataset. The commit comes after both deletes; an
      // exception from either leaves before it.
      att.First();
      att.Delete();
    }
  KVRFormEdit.Delete();
  tx.Commit();
}

void TfrmTemplateEdit3::btnToolBarBackJQButtonOptionsClick() {
  // Back always leaves. A new record nobody changed leaves no row: the
  // insert is dropped, or the row the form stored at insert is deleted (its
  // number is not given back). Otherwise pending changes are saved for whom
  // the save button is offered; a save that is refused (a box holding a text
  // it did not take, a rule of the form) is told as a notice, its changes are
  // dropped, and the form closes all the same.
  const bool untouched = NewRecordUntouched();
  // All three must hold: record not locked, status below 10, and either administrator or the
  // letter E. At status 10, or with the letters "AV", pending changes are dropped instead of
  // saved.
  const bool mayWrite = !FRecordReadOnly && StatusBelow10() && (IsAdministrator() || HasLetter('E'));
  // Four outcomes: an untouched stored row is deleted if the user may write and stays otherwise;
  // an untouched unsaved record, or one the user may not write, has its edit cancelled; an editing
  // record is saved; anything else has nothing pending and just closes.
  if (untouched && KVRFormEdit.NewRecordStored()) {
    if (mayWrite) DeleteShownRecord();
  } else if (untouched || !mayWrite) {
    KVRFormEdit.CancelEditRecord();
  } else if (IsEditing(dataset1)) {
    if (const std::string why = InputRefusal(); !why.empty()) {
      App().Notify(NotifyKind::Error, why);
      KVRFormEdit.CancelEditRecord();
    } else {
      try {
        KVRFormEdit.Post();
      } catch (const UserRefusal& refused) {
        App().Notify(NotifyKind::Error, refused.what());
        KVRFormEdit.CancelEditRecord();
      } catch (...) {
        // Not the user's doing: the server reports it, and the form closes.
        KVRFormEdit.CancelEditRecord();
        // The edit is cancelled before this, because CloseForm releases the form. Nothing after it
        // may use the form's members; the rethrow only passes on the exception already in flight.
        CloseForm();
        throw;
      }
    }
  }
  CloseForm();
}

// The six buttons from here to cancel only put the question; the work is in the matching Confirm
// handler, which runs when the user agrees and the button is still offered.
void TfrmTemplateEdit3::btnToolBarDeleteJQButtonOptionsClick() { IWCGJQShowMessageDelete.ShowConfirm(); }
void TfrmTemplateEdit3::btnToolBarCloneMainRecordJQButtonOptionsClick() { IWCGJQShowMessageClone.ShowConfirm(); }
void TfrmTemplateEdit3::btnToolBarFinishJQButtonOptionsClick() { IWCGJQShowMessageFinish.ShowConfirm(); }
void TfrmTemplateEdit3::btnToolBarApproveJQButtonOptionsClick() { IWCGJQShowMessageApprove.ShowConfirm(); }
void TfrmTemplateEdit3::btnToolBarRejectJQButtonOptionsClick() { IWCGJQShowMessageReject.ShowConfirm(); }
void TfrmTemplateEdit3::btnToolBarCancelJQButtonOptionsClick() { IWCGJQShowMessageCancel.ShowConfirm(); }

// The user's own "no" is news, not a fault: a plain notice.
void TfrmTemplateEdit3::IWCGJQShowMessageApproveJQShowMessageOptionsCancel() {
  App().Notify(NotifyKind::Information, "Operacion cancelada");
}
void TfrmTemplateEdit3::IWCGJQShowMessageDeleteJQShowMessageOptionsCancel() {
  App().Notify(NotifyKind::Information, "Operacion cancelada");
}
void TfrmTemplateEdit3::IWCGJQShowMessageCancelJQShowMessageOptionsCancel() {
  App().Notify(NotifyKind::Information, "Operacion cancelada");
}

// Deleting while the record is still being inserted ends the form, as there is no finished record
// left to show.
void TfrmTemplateEdit3::dataset1BeforeDelete() {
  if (dataset1.State() == TDataSetState::dsInsert) Release();
}

void TfrmTemplateEdit3::IWCGJQShowMessageDeleteJQShowMessageOptionsConfirm() {
  // A record still in insert state is simply left behind by closing: neither the delete guard nor
  // the attachments are asked for.
  if (dataset1.State() == TDataSetState::dsInsert) {
    CloseForm();
    return;
  }
  // The delete guard: a record other tables refer to stays.
  if (const std::string refusal = DeleteGuard(); !refusal.empty()) {
    JQNotificationNoty.ShowInfo(refusal);
    return;
  }
  DeleteShownRecord();
  CloseForm();
}

// Answers whether the record can be written now, putting it into edit state if need be. At status
// 7 it opens the record for any step. At status 12 it answers false to Workflow, but opens it for
// the cancel, which passes true. A record already being edited is accepted without a look at its
// status.
bool TfrmTemplateEdit3::EditForWorkflow(bool cancelOfProcessed) {
  if (dataset1.State() != TDataSetState::dsEdit && dataset1.State() != TDataSetState::dsInsert) {
    if (!StatusBelow10() || FRecordReadOnly) {
      // The engine keeps records at 10 or more out of edit state. Only the
      // cancel of a processed document may still change such a record; the
      // other steps of the workflow find it closed.
      if (!cancelOfProcessed) return false;
      // The fields are unlocked first, or the new status could not be written into them. The
      // engine's link is then taken off for the moment of Edit, so it does not see the change of
      // state and undo it, and is restored before the caller posts through the engine.
      if (FRecordReadOnly) SetRecordReadOnly(false);
      KVRFormEdit.SetMasterDataSource(nullptr);
      dataset1.Edit();
      KVRFormEdit.SetMasterDataSource(&ds1);
    } else {
      dataset1.Edit();
    }
  }
  return dataset1.State() == TDataSetState::dsEdit || dataset1.State() == TDataSetState::dsInsert;
}

// One step of the workflow, from the check of held texts to the notice. Callers make sure the
// Status field exists, since FieldByName is used for it; the user and time columns are optional
// and skipped when the table lacks them. Finishing an open record writes 7, the user's id and the
// moment in one post.
void TfrmTemplateEdit3::Workflow(int status, const char* user, const char* when, const char* notice) {
  if (const std::string why = InputRefusal(); !why.empty()) return App().Notify(NotifyKind::Error, why);
  if (!EditForWorkflow(false)) return;
  dataset1.FieldByName("Status").SetAsInteger(status);
  if (TField* f = dataset1.FindField(user)) f->SetAsString(KVRUserSession->UserId());
  if (TField* f = dataset1.FindField(when)) f->SetAsString(NowText());
  KVRFormEdit.Post();
  // Reads the stored row back before ButtonsSettings looks at Status, so that the tool bar follows
  // the new status within the same event. After an approval to 10 this is also where the fields
  // become read-only.
  dataset1.Refresh();
  ButtonsSettings();
  App().Notify(NotifyKind::Information, notice);
}

void TfrmTemplateEdit3::IWCGJQShowMessageFinishJQShowMessageOptionsConfirm() {
  if (!dataset1.FindField("Status")) return;
  Workflow(7, "Finish_User_Id", "Finish_DateTime", "Terminado");
}

void TfrmTemplateEdit3::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() {
  TField* f = dataset1.FindField("Status");
  if (!f) return;
  const int s = f->IsNull() ? 0 : static_cast<int>(f->AsInteger());
  // Approval starts from 0, 1, 7 or 9; any other status, such as 8 or 10, ends here without a
  // notice. The target is DefaultApprovedStatus, so a descendant changes the result without
  // replacing the method.
  if (s != 0 && s != 1 && s != 7 && s != 9) return;
  Workflow(DefaultApprovedStatus, "Approve_User_Id", "Approve_DateTime", "Aprobado");
}

void TfrmTemplateEdit3::IWCGJQShowMessageRejectJQShowMessageOptionsConfirm() {
  TField* f = dataset1.FindField("Status");
  if (!f) return;
  const int s = f->IsNull() ? 0 : static_cast<int>(f->AsInteger());
  if (s != 0 && s != 1 && s != 7 && s != 9) return;
  // Writes the same Approve_ columns as an approval. They tell who decided and when; the outcome,
  // 8 or DefaultApprovedStatus, is told by Status alone.
  Workflow(8, "Approve_User_Id", "Approve_DateTime", "Rechazado");
}

void TfrmTemplateEdit3::IWCGJQShowMessageCancelJQShowMessageOptionsConfirm() {
  TField* f = dataset1.FindField("Status");
  // Unlike the other steps, cancelling needs its user and time columns: a table without them
  // cannot be cancelled, because nobody could tell afterwards who did it.
  if (!f || !dataset1.FindField("Cancel_User_Id") || !dataset1.FindField("Cancel_DateTime")) return;
  const int s = f->IsNull() ? 0 : static_cast<int>(f->AsInteger());
  if (s == 15 || s == 75) return;
  // Passing true lets a processed record through, for example status 12 when a descendant offers
  // the button there. It also lifts the field lock; ButtonsSettings sets it again when it next
  // meets the cancelled status 75.
  if (!EditForWorkflow(true)) return;
  f->SetAsInteger(DefaultCancelStatus);
  dataset1.FieldByName("Cancel_User_Id").SetAsString(KVRUserSession->UserId());
  dataset1.FieldByName("Cancel_DateTime").SetAsString(NowText());
  KVRFormEdit.Post();
  KVRFormEdit.Refresh();
  App().Notify(NotifyKind::Information, "Cancelado");
}

// ---- clone

namespace {

// Turns a status other than "OK" into an exception, so a clone cannot go on with one of its
// datasets closed. The exception leaves CopyCloneInto before its commit and leads to the undo in
// the clone handler.
void OpenForClone(TKVRUserSession& s, TKVRQuery& q, const std::string& sql, const std::string& filter,
                  const std::string& id, const std::string& tag) {
  const std::string status = s.OpenDataset(&q, sql, filter, id, tag);
  if (status != "OK") throw std::runtime_error(FatalTextForPage(status));
}

}  // namespace

// The user and time columns of the status workflow: a copy starts
// unfinished, unapproved and not cancelled.
std::vector<std::string> TfrmTemplateEdit3::ColumnsACopyLeaves() const {
  return {"Finish_User_Id", "Finish_DateTime", "Approve_User_Id", "Approve_DateTime", "Cancel_User_Id",
          "Cancel_DateTime"};
}

bool TfrmTemplateEdit3::CopyAsNewRecord(TDataSet& source, TDataSet& target) const {
  // The copy fills fields that are still blank, and in a new record the workflow columns are
  // blank. Their values are therefore remembered and put back afterwards: with "U7" as the
  // source's Approve_User_Id and null in the target, the copy writes "U7" and the last loop
  // restores null. Columns the target lacks are skipped.
  std::vector<std::pair<TField*, TKVRValue>> kept;
  for (const std::string& name : ColumnsACopyLeaves())
    if (TField* f = target.FindField(name)) kept.emplace_back(f, f->Value());
  const bool shared = TKVRDatabase0::CopyIntoBlankFields(source, target);
  for (auto& [f, v] : kept) f->SetValue(v);
  return shared;
}

void TfrmTemplateEdit3::IWCGJQShowMessageCloneJQShowMessageOptionsConfirm() {
  // Cloning is true while the copy is made. The small guard object resets it on each way out,
  // exceptions included.
  Cloning = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{Cloning};
  // Kept now because the engine's CurrentId moves to the new record below, and the copy needs both
  // ids.
  const std::string oldId = KVRFormEdit.CurrentId;
  // Changes not yet saved are saved first where the record may change, as
  // back does, so the copy holds what the user sees.
  if (dataset1.State() == TDataSetState::dsEdit || dataset1.State() == TDataSetState::dsInsert) {
    if (!FRecordReadOnly && StatusBelow10())
      KVRFormEdit.Post();
    else
      KVRFormEdit.CancelEditRecord();
  }
  // Cloning is offered on locked records too, for example at status 10. Without this the fields
  // would stay read-only and the new record could not be filled.
  SetRecordReadOnly(false);
  KVRFormEdit.InsertRecord();
  // The new record is stored while still blank, so that CopyCloneInto can open it by its id as an
  // ordinary row.
  KVRFormEdit.Post();
  const std::string newId = KVRFormEdit.CurrentId;
  // The new row was stored before CopyCloneInto opened its transaction, so giving up that
  // transaction does not remove it. The handler deletes it explicitly.
  try {
    CopyCloneInto(oldId, newId);
  } catch (...) {
    // No half copy stays: the new record goes again and the form shows the original.
    TKVRQuery gone("CloneUndo");
    if (KVRUserSession->OpenDataset(&gone, KVRFormEdit.MasterSQL.Text(), KVRFormEdit.MasterFilter.Text(), newId,
                                    Name() + ":Clone Record") == "OK" &&
        !gone.IsEmpty())
      gone.Delete();
    // The id must point to the original again before Start, which loads the record by it. The
    // exception then goes on, so the failure is still reported.
    KVRFormEdit.CurrentId = oldId;
    KVRFormEdit.Start();
    throw;
  }
  KVRFormEdit.CurrentId = newId;
  // Reset before the restart, ahead of the guard object, so that the load of the finished copy
  // runs as that of an ordinary record.
  Cloning = false;
  KVRFormEdit.Start();
  KVRFormEdit.Refresh();
  AlwaysEditMode();
  App().Notify(NotifyKind::Success, "Documento Clonado...");
}

// Master and details are copied in one transaction. Source and target use the same statement and
// filter and differ only in the id, so the two have the same columns.
void TfrmTemplateEdit3::CopyCloneInto(const std::string& oldId, const std::string& newId) {
  TKVRUserSession& s = *KVRUserSession;
  const std::string tag = Name() + ":Clone Record";
  TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
  TKVRQuery source("CloneSource"), target("CloneTarget");
  OpenForClone(s, source, KVRFormEdit.MasterSQL.Text(), KVRFormEdit.MasterFilter.Text(), oldId, tag);
  OpenForClone(s, target, KVRFormEdit.MasterSQL.Text(), KVRFormEdit.MasterFilter.Text(), newId, tag);
  if (!source.IsEmpty() && !target.IsEmpty()) {
    // Status and Id are set before the copy, which fills what is still blank; the new record thus
    // keeps its own id and starts open at 0. If CopyAsNewRecord answers false the edit is dropped,
    // and the details are copied all the same.
    target.Edit();
    if (TField* f = target.FindField("Status")) f->SetAsInteger(0);
    if (TField* f = target.FindField("Id")) f->SetAsString(newId);
    if (CopyAsNewRecord(source, target))
      target.Post();
    else
      target.Cancel();
  }
  CloneDetails(oldId, newId);
  tx.Commit();
}

void TfrmTemplateEdit3::CloneDetails(const std::string& oldId, const std::string& newId) {
  // A form without a detail dataset, or without the name of the column linking it to the master,
  // has no details to copy.
  if (!KVRFormEdit.DetailDataSource() || KVRFormEdit.DetailDataKeyField.empty()) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string tag = Name() + ":Clone Record";
  TKVRQuery source("CloneDetailSource"), target("CloneDetailTarget");
  OpenForClone(s, source, KVRFormEdit.DetailDataSQLEdit.Text(), "", oldId, tag);
  OpenForClone(s, target, KVRFormEdit.DetailDataSQLEdit.Text(), "", newId, tag);
  // One new row per source row: three details of record "A1" become three more under "B2", each
  // with an id of its own. The link column is set before the copy; left blank, it would take the
  // source's value and tie the row to the old record.
  for (source.First(); !source.Eof(); source.Next()) {
    target.Append();
    if (TField* f = target.FindField("Id")) f->SetAsString(s.NewId10());
    if (TField* f = target.FindField("Status")) f->SetAsInteger(0);
    target.FieldByName(KVRFormEdit.DetailDataKeyField).SetAsString(newId);
    CopyAsNewRecord(source, target);
    target.Post();
  }
}

// ---- extended tool bar

void TfrmTemplateEdit3::btnToolBarExtendedPropertiesClick() {
  std::string text;
  // Each part on its own: the alert shows what could be read.
  auto add = [&text](auto&& part) {
    try {
      text += part();
    } catch (const std::exception&) {
    }
  };
  // A missing column gives no line at all, while a null value keeps its label: Status null reads
  // "Status:0", an empty Cancel_User_Id just "Cancel_User_Id:". The leading separator is in the
  // line itself, so a left-out part leaves no gap.
  auto line = [this](const char* field, const char* label, bool asNumber) {
    TField* f = dataset1.FindField(field);
    if (!f) return std::string();
    const std::string value = asNumber ? std::to_string(f->IsNull() ? 0 : f->AsInteger())
                                       : (f->IsNull() ? std::string() : f->AsString());
    return std::string(" | \n") + label + value;
  };
  add([this] { return "Id:" + RecordId(); });
  add([&] { return line("Status", "Status:", true); });
  add([&] { return line("Last_Status", "Last Status:", false); });
  add([&] { return line("Cancel_User_Id", "Cancel_User_Id:", false); });
  add([&] { return line("Cancel_DateTime", "Cancel_DateTime:", false); });
  add([this] {
    TDataSource* d = KVRFormEdit.DetailDataSource();
    TDataSet* ds = d ? d->DataSet() : nullptr;
    // With no detail dataset, a closed one or one standing at its end there is no current detail
    // row to name.
    if (!ds || !ds->Active() || ds->Eof()) return std::string();
    return " | \nDetail Id:" + ds->FieldByName("Id").AsString();
  });
  IWCGJQShowMessage.ShowMessage(text);
}

void TfrmTemplateEdit3::btnToolBarExtendedImportDataClick() {
  // The constructor gives the extended buttons no letters, so the handler asks for the right
  // itself. It needs I, the same letter as cloning, because both create records.
  if (!IsAdministrator() && !HasLetter('I')) {
    IWCGJQShowMessage.ShowMessage("Acceso denegado");
    return;
  }
  auto* f = OpenRegisteredForm("TfrmImportDataFilesQuery");
  auto* list = dynamic_cast<TfrmTemplateQuery3*>(f);
  // Null when the class is not registered, which OpenRegisteredForm has already told the user, and
  // also when the form opened is not a list.
  if (!list) return;
  // The imports of this form, and new ones for it.
  list->KVRFormQuery.MasterFixFields.SetDelimitedText("Form");
  list->KVRFormQuery.MasterFixFieldsValues.SetDelimitedText(Name());
  list->KVRFormQuery.QueryFilter.SetText("Form='" + SQLQuoteValue(Name()) + "'");
}


// Deletes by table and id alone: no delete guard is asked, attachments stay, and no transaction is
// opened here. A caller that needs these has to see to them. An id that is not found does nothing.
void TfrmTemplateEdit3::DeleteRecord(const std::string& Table, const std::string& RecordId) {
  // A table name goes into the statement as an identifier and cannot be quoted like a value, so it
  // must pass the name test first; one that fails ends the call silently.
  if (!KVRValidDatabaseName(Table)) return;
  TKVRQuery q(Name());
  KVRUserSession->OpenDataset(&q, "SELECT * FROM *database*.[" + Table + "] WHERE [Id]='" + SQLQuoteValue(RecordId) + "'",
                              "", "", Name());
  if (q.Active() && q.RecordCount() > 0) q.Delete();
}

}  // namespace kvr
