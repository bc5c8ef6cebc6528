#include "core/forms/formTemplateEdit3.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/KVR.Base64.h"
#include "core/KVR.DBDriver.h"
#include "core/KVR.DateTime.h"
#include "core/KVR.Rest.h"
#include "core/KVR.ServerController.h"
#include "core/KVR.Streams.h"
#include "core/KVR.UserSession.h"
#include "core/KVR.Zip.h"
#include "core/ServerController.h"
#include "core/UserSessionUnit.h"
#include "core/forms/KVR.IWFormsManager.h"
#include "core/forms/KVR.IWLanguage.h"
#include "core/forms/formErrorRestart.h"
#include "core/forms/formLogChanges.h"
#include "core/functionsSarvik.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

namespace {

std::string NowText() {
  const TKVRDateTime t = TKVRDateTime::Now();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.Year, t.Month, t.Day, t.Hour, t.Minute,
                t.Second);
  return buf;
}

TIWButton& ToolButton(TIWAppForm& f, const char* name, const char* icon, const char* hint) {
  auto& b = f.Add<TIWButton>(name);
  b.Icon = icon;
  b.Hint = hint;
  b.Tag = 99;
  return b;
}

}  // namespace

TfrmTemplateEdit3::TfrmTemplateEdit3(TIWApplication& app, std::string name)
    : TIWAppForm(app, std::move(name)),
      KVRFormEdit(*this),
      btnToolBarBack(ToolButton(*this, "btnToolBarBack", "arrow-left", "Regresa pantalla anterior")),
      btnToolBarPost(ToolButton(*this, "btnToolBarPost", "save", "Guardar en la base de datos")),
      btnToolBarRefresh(
          ToolButton(*this, "btnToolBarRefresh", "arrow-clockwise", "Refrescar nuevamente los datos del registro")),
      btnToolBarDelete(ToolButton(*this, "btnToolBarDelete", "trash", "Eliminar el registro de la base de datos")),
      btnToolBarCloneMainRecord(ToolButton(*this, "btnToolBarCloneMainRecord", "files", "Copia identica del registro")),
      btnToolBarCancel(ToolButton(*this, "btnToolBarCancel", "x-octagon", "Cancelar la operación")),
      btnToolBarFinish(ToolButton(*this, "btnToolBarFinish", "flag", "Terminar edición, solicitar aprobación")),
      btnToolBarApprove(ToolButton(*this, "btnToolBarApprove", "check2-circle", "Aprobar definitivamente el registro")),
      btnToolBarReject(ToolButton(*this, "btnToolBarReject", "hand-thumbs-down", "Rechazar")),
      btnToolBarReport(ToolButton(*this, "btnToolBarReport", "printer", "Reportes")),
      regionSeparatorStatus(Add<TIWRegion>("regionSeparatorStatus")),
      imaStatus(Add<TIWImage>("imaStatus", &regionSeparatorStatus)),
      imaModuleIcon(Add<TIWImage>("imaModuleIcon")),
      regionTitle(Add<TIWLabel>("regionTitle")),
      btnToolBarExtended(Add<TIWToolBar>("btnToolBarExtended")),
      btnToolBarExtendedButtons{},
      tabsPager(Add<TIWTabs>("tabsPager")),
      tabComments(Add<TIWTabPage>("tabComments", &tabsPager)),
      btnTemplateApprove(Add<TIWButton>("btnTemplateApprove", &tabComments)),
      btnTemplateReject(Add<TIWButton>("btnTemplateReject", &tabComments)),
      tabAttachments(Add<TIWTabPage>("tabAttachments", &tabsPager)),
      gridAttachments(Add<TIWGrid>("gridAttachments", &tabAttachments)),
      btnAttachmentsUpload(Add<TIWFileUpload>("btnAttachmentsUpload", &tabAttachments)),
      memComment(Add<TIWMemo>("memComment", &tabComments)),
      btnCommentAdd(Add<TIWButton>("btnCommentAdd", &tabComments)),
      gridComments(Add<TIWGrid>("gridComments", &tabComments)),
      tabAccessDeny(Add<TIWTabPage>("tabAccessDeny", &tabsPager)),
      lblAccessDeny(Add<TIWLabel>("lblAccessDeny", &tabAccessDeny)),
      regionBottom(Add<TIWLabel>("regionBottom")),
      lblCorner(Add<TIWLabel>("lblCorner")),
      IWCGJQShowMessage(Add<TIWMessageBox>("IWCGJQShowMessage")),
      IWCGJQShowMessageDelete(Add<TIWMessageBox>("IWCGJQShowMessageDelete")),
      IWCGJQShowMessageApprove(Add<TIWMessageBox>("IWCGJQShowMessageApprove")),
      IWCGJQShowMessageCancel(Add<TIWMessageBox>("IWCGJQShowMessageCancel")),
      IWCGJQShowMessageClone(Add<TIWMessageBox>("IWCGJQShowMessageClone")),
      IWCGJQShowMessageReject(Add<TIWMessageBox>("IWCGJQShowMessageReject")),
      IWCGJQShowMessageFinish(Add<TIWMessageBox>("IWCGJQShowMessageFinish")),
      IWCGJQShowMessageDeleteAttachment(Add<TIWMessageBox>("IWCGJQShowMessageDeleteAttachment")),
      JQNotificationNoty(Add<TIWNotification>("JQNotificationNoty")),
      timerRestartApp(Add<TIWTimer>("timerRestartApp")),
      timerReload(Add<TIWTimer>("timerReload")) {
  ds1.SetDataSet(&dataset1);
  KVRFormEdit.SetMasterDataSource(&ds1);
  imaStatus.ImageFile = "files/_grid_flag_blue.png";
  imaModuleIcon.ImageFile = "files/_module_config.png";
  imaModuleIcon.Visible = false;
  // One bar: the record buttons, the status icon and the title, the
  // extended tool bar at the right end.
  regionSeparatorStatus.Css = "kvr-bar-item";
  regionTitle.Css = "kvr-bar-item";
  btnToolBarExtended.Css = "kvr-bar-end";
  regionTitle.Tag = 98;
  regionBottom.Tag = 98;
  lblCorner.Tag = 98;
  btnToolBarExtended.Tag = 99;
  static const char* const kExtended[6][3] = {
      {"btnToolBarExtendedProperties", "info-circle", "Propiedades"},
      {"btnToolBarExtendedImportData", "upload", "Importar Datos"},
      {"btnToolBarExtendedLogChanges", "clock-history", "Lista de Cambios"},
      {"btnToolBarExtendedSecurity", "shield-lock", "Seguridad"},
      {"btnToolBarExtendedLanguage", "translate", "Idioma"},
      {"btnToolBarExtendedPopUp", "window", "PopUp"}};
  for (int i = 0; i < 6; ++i) {
    auto& b = Add<TIWButton>(kExtended[i][0], &btnToolBarExtended);
    b.Icon = kExtended[i][1];
    b.Hint = kExtended[i][2];
    btnToolBarExtendedButtons[i] = &b;
  }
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
  lblAccessDeny.Tag = 99;
  btnTemplateApprove.Caption = "Aprobar";
  btnTemplateReject.Caption = "Rechazar";
  timerRestartApp.Interval = 1;
  timerRestartApp.Enabled = false;
  timerRestartApp.OnTimer = [this] { timerRestartAppAsyncTimer(); };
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
  IWCGJQShowMessageDeleteAttachment.OnConfirm = [this] {
    if (AttachmentsLocked()) throw EventRefused("Error: acción no disponible");
    if (datasetAttachments.Active() &&
        datasetAttachments.Locate("Id", {gridAttachments.SelectedKey}, TLocateOptions{true, false})) {
      datasetAttachments.Delete();
      attachmentRows.Reload();
    }
  };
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
  btnToolBarPost.OnClick = [this] { btnToolBarPostJQButtonOptionsClick(); };
  btnToolBarRefresh.OnClick = [this] { btnToolBarRefreshJQButtonOptionsClick(); };
  btnToolBarBack.OnClick = [this] { btnToolBarBackJQButtonOptionsClick(); };
  btnToolBarDelete.OnClick = [this] { btnToolBarDeleteJQButtonOptionsClick(); };
  btnToolBarCloneMainRecord.OnClick = [this] { btnToolBarCloneMainRecordJQButtonOptionsClick(); };
  btnToolBarFinish.OnClick = [this] { btnToolBarFinishJQButtonOptionsClick(); };
  btnToolBarApprove.OnClick = [this] { btnToolBarApproveJQButtonOptionsClick(); };
  btnToolBarReject.OnClick = [this] { btnToolBarRejectJQButtonOptionsClick(); };
  btnToolBarCancel.OnClick = [this] { btnToolBarCancelJQButtonOptionsClick(); };
  // The answer of a confirmation counts only while its button is still offered
  // (the record's status or the rights may have changed since it opened).
  auto offered = [this](TIWButton& b, void (TfrmTemplateEdit3::*h)()) {
    return [this, &b, h] {
      if (!b.Enabled || !b.Visible) throw EventRefused("Error: acción no disponible");
      (this->*h)();
    };
  };
  IWCGJQShowMessageDelete.OnConfirm =
      offered(btnToolBarDelete, &TfrmTemplateEdit3::IWCGJQShowMessageDeleteJQShowMessageOptionsConfirm);
  IWCGJQShowMessageFinish.OnConfirm =
      offered(btnToolBarFinish, &TfrmTemplateEdit3::IWCGJQShowMessageFinishJQShowMessageOptionsConfirm);
  IWCGJQShowMessageApprove.OnConfirm =
      offered(btnToolBarApprove, &TfrmTemplateEdit3::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm);
  IWCGJQShowMessageReject.OnConfirm =
      offered(btnToolBarReject, &TfrmTemplateEdit3::IWCGJQShowMessageRejectJQShowMessageOptionsConfirm);
  IWCGJQShowMessageCancel.OnConfirm =
      offered(btnToolBarCancel, &TfrmTemplateEdit3::IWCGJQShowMessageCancelJQShowMessageOptionsConfirm);
  IWCGJQShowMessageClone.OnConfirm =
      offered(btnToolBarCloneMainRecord, &TfrmTemplateEdit3::IWCGJQShowMessageCloneJQShowMessageOptionsConfirm);
  IWCGJQShowMessageApprove.OnCancel = [this] { IWCGJQShowMessageApproveJQShowMessageOptionsCancel(); };
  IWCGJQShowMessageReject.OnCancel = [this] { IWCGJQShowMessageApproveJQShowMessageOptionsCancel(); };
  IWCGJQShowMessageFinish.OnCancel = [this] { IWCGJQShowMessageApproveJQShowMessageOptionsCancel(); };
  IWCGJQShowMessageDelete.OnCancel = [this] { IWCGJQShowMessageDeleteJQShowMessageOptionsCancel(); };
  IWCGJQShowMessageCancel.OnCancel = [this] { IWCGJQShowMessageCancelJQShowMessageOptionsCancel(); };
  if (auto* us = dynamic_cast<TIWUserSession*>(App().Data())) {
    KVRUserSession = &us->KVRUserSession();
    FatalErrorText = &us->FatalError;
  }
  dataset1.BeforeDelete = [this](TDataSet&) { dataset1BeforeDelete(); };
  BindLinks();
}

TfrmTemplateEdit3::~TfrmTemplateEdit3() { IWAppFormDestroy(); }

void TfrmTemplateEdit3::IWAppFormCreate() {
  KVRFormEdit.SetKVRUserSession(KVRUserSession);
  KVRLanguage = std::make_unique<TKVRIWLanguage>();
  KVRLanguage->KVRUserSession = KVRUserSession;
  // The engine appends the change log through the browser session's dataset.
  if (auto* us = dynamic_cast<TIWUserSession*>(App().Data()); us && KVRUserSession == &us->KVRUserSession())
    KVRUserSession->LogChangesDataset = us->datasetLogChanges.get();
  PostDebugLog();
}

void TfrmTemplateEdit3::IWAppFormDestroy() { KVRLanguage.reset(); }

void TfrmTemplateEdit3::PostDebugLog() {
  if (!KVRUserSession || KVRUserSession->RestClient().Host().empty()) return;
  const TKVRUserSession& s = *KVRUserSession;
  const std::string notes = "EntityId:" + s.EntityId() + ", CompanyId:" + s.CompanyId() + ", UserId:" + s.UserId();
  try {
    s.RestClient().Send(
        krmPost, "Services/ServiceDebug/Log",
        KVRLogRecordBody(App().Controller().Settings.AppName, App().SessionNumberText(),
                         Name() + ".IWAppFormCreate", "Message", notes),
        "");
  } catch (const EKVRRestTransportError&) {
    // The log is best effort: a silent back end must not stop the form.
  }
}

void TfrmTemplateEdit3::imaCloseAsyncClick() { App().Terminate("Logout"); }

bool TfrmTemplateEdit3::IsAdministrator() const { return KVRUserSession && KVRUserSession->IsAdministrator(); }

void TfrmTemplateEdit3::IWAppFormRender() {
  if (!KVRLanguage) IWAppFormCreate();
  try {
    RenderSteps();
  } catch (const std::exception& e) {
    FatalFromException(e);
  }
}

void TfrmTemplateEdit3::FatalFromException(const std::exception& e) {
  PostDebugLog();
  const std::string text = "Form:" + Name() + " | " + ExceptionClassName(e) + " | " + e.what();
  if (FatalErrorText) *FatalErrorText = text;
  timerRestartAppAsyncTimer();
}

void TfrmTemplateEdit3::RenderSteps() {
  if (SecuritySelfName.empty()) SecuritySelfName = Name();
  Permisions.clear();
  if (KVRUserSession && !KVRUserSession->EntityDatabase().empty())
    Permisions = UserSecurityPrivilages(*KVRUserSession, SecuritySelfName);
  const bool admin = IsAdministrator();
  if (!admin && !HasLetter('A')) {
    for (auto* page : tabsPager.Pages()) page->Enabled = false;
    tabAccessDeny.Enabled = true;
    tabAccessDeny.Visible = true;
    const auto pages = tabsPager.Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i] == &tabAccessDeny) tabsPager.ActivePage = static_cast<int>(i);
    for (auto* b : {&btnToolBarPost, &btnToolBarRefresh, &btnToolBarDelete, &btnToolBarFinish, &btnToolBarApprove,
                    &btnToolBarReject, &btnToolBarCancel, &btnToolBarCloneMainRecord})
      b->Enabled = false;
    btnToolBarExtended.Enabled = false;
    IWCGJQShowMessage.ShowMessage("Acceso denegado");
    return;
  }
  tabAccessDeny.Visible = false;
  if (!KVRUserSession) throw std::runtime_error(Name() + "-KVRFormEdit.KVRUserSession=nil");
  if (FatalErrorText && !FatalErrorText->empty() && !TurnOffFatalErrorRestart) {
    timerRestartApp.Start();
    return;
  }
  if (!KVRFormEdit.Started()) {
    // A descendant's tabs first, then comments, then attachments; a tab with
    // Tag 1 starts active (the last one), else the first tab shown.
    Component* active = nullptr;
    tabsPager.MovePageToEnd(tabComments);
    tabsPager.MovePageToEnd(tabAttachments);
    const auto pages = tabsPager.Pages();
    for (auto* p : pages)
      if (p->Tag == 1) active = p;
    if (!active || !active->Visible)
      for (auto* p : pages)
        if (p->Visible) {
          active = p;
          break;
        }
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i] == active) tabsPager.ActivePage = static_cast<int>(i);
    const std::string status = KVRFormEdit.Start();
    if (status != "OK" && !TurnOffFatalErrorRestart) {
      if (FatalErrorText) *FatalErrorText = status;
      timerRestartApp.Start();
      return;
    }
    FirstStart();
  }
  ButtonsSettings();
  if (RefreshAfterLanguage) KVRLanguage->ChangeLanguage(*this);
  if (RefreshAfterEditDetails) {
    if (auto* d = KVRFormEdit.DetailDataSource(); d && d->DataSet()) d->DataSet()->Refresh();
    RefreshAfterEditDetails = false;
  }
  if (KVRUserSession->IsSuperUser()) CheckComponentNames();
  if (dataset1.FindField("Id") && !KVRUserSession->CompanyId().empty()) {
    OpenAttachmentsAndComments();
  } else {
    tabAttachments.Enabled = false;
    btnAttachmentsUpload.Enabled = false;
  }
  AlwaysEditMode();
  if (!admin) {
    if (!HasLetter('E')) btnToolBarPost.Enabled = false;
    if (!HasLetter('D')) btnToolBarDelete.Enabled = false;
    if (!HasLetter('F')) btnToolBarFinish.Enabled = false;
    if (!HasLetter('V')) {
      btnToolBarApprove.Enabled = false;
      btnToolBarReject.Enabled = false;
    }
    if (!HasLetter('C')) btnToolBarCancel.Enabled = false;
    if (!HasLetter('5') && !HasLetter('6')) {
      btnTemplateApprove.Enabled = false;
      btnTemplateReject.Enabled = false;
    }
  }
}

void TfrmTemplateEdit3::FirstStart() {
  TKVRUserSession& s = *KVRUserSession;
  regionBottom.Caption = "(" + s.EntityDatabase() + ") " + s.CompanyName().substr(0, 60);
  // Uploads of the company wait in a folder of their own.
  if (s.KVRServerController && !s.KVRServerController->TempDirectory.empty() && !s.EntityId().empty() &&
      KVRValidIdClaim(s.EntityId())) {
    std::string dir = s.KVRServerController->TempDirectory;
    if (dir.back() != '/') dir += '/';
    dir += s.EntityId() + "/";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!ec) btnAttachmentsUpload.TargetFolder = dir;
  }
  // From the general to the specific: later passes override earlier ones.
  for (int mode : {3, 2, 1, 0}) {
    KVRLanguage->ParentMode = mode;
    KVRLanguage->ChangeLanguage(*this);
  }
  DefaultApprovedStatus = 10;
  DefaultCancelStatus = 75;
  LoadReportsList();
  for (const auto& c : Components()) {
    if (auto* drop = dynamic_cast<TIWComboBox*>(c.get()); drop && drop->OnSearch) drop->AllowEmpty = true;
    // Data-aware drop-downs without a search handler of their own search
    // through the form's.
    if (auto* dd = dynamic_cast<TIWCGDropDownDataLink*>(c.get()); dd && !dd->OnFilterDataSet)
      dd->OnFilterDataSet = [this](TIWCGDropDownDataLink& s, TDataSet* ds, std::string& term) {
        KVRFormEditDropDawnDataLinkFilterDataSet(&s, ds, term);
      };
  }
  PostDebugLog();
}

// Controls that still carry a default name show up in the language list.
void TfrmTemplateEdit3::CheckComponentNames() {
  std::vector<std::string> list;
  KVRLanguage->CreateLanguageFile(*this, list);
  std::string finding;
  for (const auto& line : list)
    if (line.find("IWLabel") != std::string::npos) finding = "IWLabel.name in form |";
  for (const auto& line : list)
    if (line.find("IWRegion") != std::string::npos) finding = "IWRegion.name in form |";
  if (!finding.empty()) App().Notify(NotifyKind::Information, "Error:" + finding);
}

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

void TfrmTemplateEdit3::SetRecordReadOnly(bool on) {
  FRecordReadOnly = on;
  for (int i = 0; i < dataset1.FieldCount(); ++i)
    if (dataset1.Field(i).FieldKind == TFieldKind::fkData) dataset1.Field(i).ReadOnly = on;
}

void TfrmTemplateEdit3::ButtonsSettings() {
  if (!IsAdministrator())
    for (int i = 3; i < 6; ++i) btnToolBarExtended.RemoveItem(*btnToolBarExtendedButtons[i]);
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
    const int s = f->IsNull() ? 0 : static_cast<int>(f->AsInteger());
    imaStatus.ImageFile = GetGridStatusIcon(s);
    imaStatus.Visible = true;
    regionSeparatorStatus.Visible = true;
    const bool v = HasLetter('V') || HasLetter('*'), fl = HasLetter('F');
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
    if ((s >= 10 && s <= 19) || (s >= 70 && s <= 75)) SetRecordReadOnly(true);
  } else {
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
}

void TfrmTemplateEdit3::AlwaysEditMode() {
  if (!dataset1.Active() || FRecordReadOnly) return;
  if (dataset1.State() == TDataSetState::dsEdit || dataset1.State() == TDataSetState::dsInsert) return;
  if (dataset1.IsEmpty()) return;
  TField* f = dataset1.FindField("Status");
  if (!f || f->IsNull() || f->AsInteger() < 10) dataset1.Edit();
}

// ---- record actions

bool TfrmTemplateEdit3::StatusBelow10() const {
  TField* f = dataset1.FindField("Status");
  return !f || f->IsNull() || f->AsInteger() < 10;
}

void TfrmTemplateEdit3::btnToolBarPostJQButtonOptionsClick() {
  if (FRecordReadOnly || !StatusBelow10()) return;
  KVRFormEdit.Post();
  AlwaysEditMode();
  App().Notify(NotifyKind::Success, "Guardado");
}

void TfrmTemplateEdit3::btnToolBarRefreshJQButtonOptionsClick() {
  KVRFormEdit.Refresh();
  AlwaysEditMode();
  App().Notify(NotifyKind::Success, "Refrescado");
}

void TfrmTemplateEdit3::CloseForm() {
  if (FormsManager) FormsManager->IWFormDelete(Name());
  Release();
  if (FormsManager && FormsManager->IWFormLastForm() >= 0)
    if (auto* below = FormsManager->IWFormItems.Items(FormsManager->IWFormLastForm()).IWForm()) below->Show();
}

void TfrmTemplateEdit3::btnToolBarBackJQButtonOptionsClick() {
  const bool editing = dataset1.State() == TDataSetState::dsEdit || dataset1.State() == TDataSetState::dsInsert;
  if (!FRecordReadOnly && StatusBelow10() && editing) {
    // A failed save keeps the form open with its changes, so nothing is lost.
    KVRFormEdit.Post();
  }
  CloseForm();
}

void TfrmTemplateEdit3::btnToolBarDeleteJQButtonOptionsClick() { IWCGJQShowMessageDelete.ShowConfirm(); }
void TfrmTemplateEdit3::btnToolBarCloneMainRecordJQButtonOptionsClick() { IWCGJQShowMessageClone.ShowConfirm(); }
void TfrmTemplateEdit3::btnToolBarFinishJQButtonOptionsClick() { IWCGJQShowMessageFinish.ShowConfirm(); }
void TfrmTemplateEdit3::btnToolBarApproveJQButtonOptionsClick() { IWCGJQShowMessageApprove.ShowConfirm(); }
void TfrmTemplateEdit3::btnToolBarRejectJQButtonOptionsClick() { IWCGJQShowMessageReject.ShowConfirm(); }
void TfrmTemplateEdit3::btnToolBarCancelJQButtonOptionsClick() { IWCGJQShowMessageCancel.ShowConfirm(); }

void TfrmTemplateEdit3::IWCGJQShowMessageApproveJQShowMessageOptionsCancel() {
  App().Notify(NotifyKind::Error, "Operacion cancelada");
}
void TfrmTemplateEdit3::IWCGJQShowMessageDeleteJQShowMessageOptionsCancel() {
  App().Notify(NotifyKind::Error, "Operacion cancelada");
}
void TfrmTemplateEdit3::IWCGJQShowMessageCancelJQShowMessageOptionsCancel() {
  App().Notify(NotifyKind::Error, "Operacion cancelada");
}

void TfrmTemplateEdit3::dataset1BeforeDelete() {
  if (dataset1.State() == TDataSetState::dsInsert) Release();
}

void TfrmTemplateEdit3::IWCGJQShowMessageDeleteJQShowMessageOptionsConfirm() {
  if (dataset1.State() == TDataSetState::dsInsert) {
    CloseForm();
    return;
  }
  const std::string id = dataset1.FindField("Id") ? dataset1.FieldByName("Id").AsString() : KVRFormEdit.CurrentId;
  // The record and its attachments go together or not at all: one
  // transaction around both (the engine's delete joins it).
  TKVRDBTransaction tx(KVRUserSession->KVRDatabase().DBConnection());
  TKVRQuery att("AttachmentsDeleteLinks");
  KVRUserSession->OpenDataset(&att, "SELECT * FROM *database*.[attachments] WHERE [Link_Id]='*currentid*'", "", id,
                              Name() + ":AttachmentsDeleteLinks");
  if (att.Active())
    while (!att.IsEmpty()) {
      att.First();
      att.Delete();
    }
  KVRFormEdit.Delete();
  tx.Commit();
  CloseForm();
}

bool TfrmTemplateEdit3::EditForWorkflow() {
  if (dataset1.State() != TDataSetState::dsEdit && dataset1.State() != TDataSetState::dsInsert) {
    if (FRecordReadOnly) SetRecordReadOnly(false);
    if (!StatusBelow10()) {
      // The engine keeps records at 10 or more out of edit state; the
      // workflow itself (cancel of a processed document) may still change it.
      KVRFormEdit.SetMasterDataSource(nullptr);
      dataset1.Edit();
      KVRFormEdit.SetMasterDataSource(&ds1);
    } else {
      dataset1.Edit();
    }
  }
  return dataset1.State() == TDataSetState::dsEdit || dataset1.State() == TDataSetState::dsInsert;
}

void TfrmTemplateEdit3::Workflow(int status, const char* user, const char* when, const char* notice) {
  if (!EditForWorkflow()) return;
  dataset1.FieldByName("Status").SetAsInteger(status);
  if (TField* f = dataset1.FindField(user)) f->SetAsString(KVRUserSession->UserId());
  if (TField* f = dataset1.FindField(when)) f->SetAsString(NowText());
  KVRFormEdit.Post();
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
  if (s != 0 && s != 1 && s != 7 && s != 9) return;
  Workflow(DefaultApprovedStatus, "Approve_User_Id", "Approve_DateTime", "Aprobado");
}

void TfrmTemplateEdit3::IWCGJQShowMessageRejectJQShowMessageOptionsConfirm() {
  TField* f = dataset1.FindField("Status");
  if (!f) return;
  const int s = f->IsNull() ? 0 : static_cast<int>(f->AsInteger());
  if (s != 0 && s != 1 && s != 7 && s != 9) return;
  Workflow(8, "Approve_User_Id", "Approve_DateTime", "Rechazado");
}

void TfrmTemplateEdit3::IWCGJQShowMessageCancelJQShowMessageOptionsConfirm() {
  TField* f = dataset1.FindField("Status");
  if (!f || !dataset1.FindField("Cancel_User_Id") || !dataset1.FindField("Cancel_DateTime")) return;
  const int s = f->IsNull() ? 0 : static_cast<int>(f->AsInteger());
  if (s == 15 || s == 75) return;
  if (!EditForWorkflow()) return;
  f->SetAsInteger(DefaultCancelStatus);
  dataset1.FieldByName("Cancel_User_Id").SetAsString(KVRUserSession->UserId());
  dataset1.FieldByName("Cancel_DateTime").SetAsString(NowText());
  KVRFormEdit.Post();
  KVRFormEdit.Refresh();
  App().Notify(NotifyKind::Information, "Cancelado");
}

// ---- clone

namespace {

// The user and time columns of the status workflow: a copy starts
// unfinished, unapproved and not cancelled.
constexpr const char* kWorkflowStamps[] = {"Finish_User_Id", "Finish_DateTime",  "Approve_User_Id",
                                           "Approve_DateTime", "Cancel_User_Id", "Cancel_DateTime"};

// The blank writable fields of the target take the source's values, except
// the workflow stamps, which keep what the new row holds. False when the two
// share no field.
bool CopyAsNewRecord(TDataSet& source, TDataSet& target) {
  std::vector<std::pair<TField*, TKVRValue>> kept;
  for (const char* name : kWorkflowStamps)
    if (TField* f = target.FindField(name)) kept.emplace_back(f, f->Value());
  const bool shared = TKVRDatabase0::CopyIntoBlankFields(source, target);
  for (auto& [f, v] : kept) f->SetValue(v);
  return shared;
}

void OpenForClone(TKVRUserSession& s, TKVRQuery& q, const std::string& sql, const std::string& filter,
                  const std::string& id, const std::string& tag) {
  const std::string status = s.OpenDataset(&q, sql, filter, id, tag);
  if (status != "OK") throw std::runtime_error(FatalTextForPage(status));
}

}  // namespace

void TfrmTemplateEdit3::IWCGJQShowMessageCloneJQShowMessageOptionsConfirm() {
  Cloning = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{Cloning};
  const std::string oldId = KVRFormEdit.CurrentId;
  // Changes not yet saved are saved first where the record may change, as
  // back does, so the copy holds what the user sees.
  if (dataset1.State() == TDataSetState::dsEdit || dataset1.State() == TDataSetState::dsInsert) {
    if (!FRecordReadOnly && StatusBelow10())
      KVRFormEdit.Post();
    else
      KVRFormEdit.CancelEditRecord();
  }
  SetRecordReadOnly(false);
  KVRFormEdit.InsertRecord();
  KVRFormEdit.Post();
  const std::string newId = KVRFormEdit.CurrentId;
  try {
    CopyCloneInto(oldId, newId);
  } catch (...) {
    // No half copy stays: the new record goes again and the form shows the original.
    TKVRQuery gone("CloneUndo");
    if (KVRUserSession->OpenDataset(&gone, KVRFormEdit.MasterSQL.Text(), KVRFormEdit.MasterFilter.Text(), newId,
                                    Name() + ":Clone Record") == "OK" &&
        !gone.IsEmpty())
      gone.Delete();
    KVRFormEdit.CurrentId = oldId;
    KVRFormEdit.Start();
    throw;
  }
  KVRFormEdit.CurrentId = newId;
  Cloning = false;
  KVRFormEdit.Start();
  KVRFormEdit.Refresh();
  AlwaysEditMode();
  App().Notify(NotifyKind::Success, "Documento Clonado...");
}

void TfrmTemplateEdit3::CopyCloneInto(const std::string& oldId, const std::string& newId) {
  TKVRUserSession& s = *KVRUserSession;
  const std::string tag = Name() + ":Clone Record";
  TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
  TKVRQuery source("CloneSource"), target("CloneTarget");
  OpenForClone(s, source, KVRFormEdit.MasterSQL.Text(), KVRFormEdit.MasterFilter.Text(), oldId, tag);
  OpenForClone(s, target, KVRFormEdit.MasterSQL.Text(), KVRFormEdit.MasterFilter.Text(), newId, tag);
  if (!source.IsEmpty() && !target.IsEmpty()) {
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
  if (!KVRFormEdit.DetailDataSource() || KVRFormEdit.DetailDataKeyField.empty()) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string tag = Name() + ":Clone Record";
  TKVRQuery source("CloneDetailSource"), target("CloneDetailTarget");
  OpenForClone(s, source, KVRFormEdit.DetailDataSQLEdit.Text(), "", oldId, tag);
  OpenForClone(s, target, KVRFormEdit.DetailDataSQLEdit.Text(), "", newId, tag);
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
    if (!ds || !ds->Active() || ds->Eof()) return std::string();
    return " | \nDetail Id:" + ds->FieldByName("Id").AsString();
  });
  IWCGJQShowMessage.ShowMessage(text);
}

void TfrmTemplateEdit3::btnToolBarExtendedImportDataClick() {
  if (!IsAdministrator() && !HasLetter('I')) {
    IWCGJQShowMessage.ShowMessage("Acceso denegado");
    return;
  }
  // The import forms are not part of this module yet.
  App().Notify(NotifyKind::Information, "Módulo no disponible");
}

// The security and language forms are not part of this module yet.
void TfrmTemplateEdit3::btnToolBarExtendedSecurityClick() {
  App().Notify(NotifyKind::Information, "Módulo no disponible");
}
void TfrmTemplateEdit3::btnToolBarExtendedLanguageClick() {
  App().Notify(NotifyKind::Information, "Módulo no disponible");
}

void TfrmTemplateEdit3::DeleteRecord(const std::string& Table, const std::string& RecordId) {
  if (!KVRValidDatabaseName(Table)) return;
  TKVRQuery q(Name());
  KVRUserSession->OpenDataset(&q, "SELECT * FROM *database*.[" + Table + "] WHERE [Id]='" + SQLQuoteValue(RecordId) + "'",
                              "", "", Name());
  if (q.Active() && q.RecordCount() > 0) q.Delete();
}

// ---- attachments and comments

namespace {

// A stored or uploaded file name that names no folder of its own.
bool PlainFileName(const std::string& n) {
  if (n.empty() || n == "." || n == "..") return false;
  if (n.find_first_of("/\\:") != std::string::npos) return false;
  if (n.find("..") != std::string::npos) return false;
  for (unsigned char c : n)
    if (c < 0x20) return false;
  return true;
}

bool InflateZlib(const std::string& in, std::string& out, std::uint64_t cap) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  char buf[16384];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    out.append(buf, sizeof buf - z.avail_out);
    if (out.size() > cap) rc = Z_MEM_ERROR;
  }
  inflateEnd(&z);
  return rc == Z_STREAM_END;
}

}  // namespace

std::string TfrmTemplateEdit3::RecordId() const {
  TField* f = dataset1.FindField("Id");
  return f && !f->IsNull() ? f->AsString() : std::string();
}

bool TfrmTemplateEdit3::AttachmentsLocked() const { return FRecordReadOnly || !StatusBelow10(); }

void TfrmTemplateEdit3::OpenAttachmentsAndComments() {
  const std::string id = TKVRDatabase0::SQLPreFix(RecordId());
  KVRUserSession->OpenDataset(&datasetAttachments,
                              "SELECT [File],[Description],[File_Name],[File_Size],[File_Version],[File_DateTime],"
                              "[File_Type],[Link_Id],[Link_Source],[Company],[Id] FROM *database*.[attachments] "
                              "WHERE [Link_Id]='*currentid*'",
                              "", id, Name() + " Attachments");
  const std::string status = KVRUserSession->OpenDataset(
      &datasetComments,
      "SELECT cmm.[Comment_Type], cmm.[Approve_Number], cmm.[Comment], cmm.[DateTime], cmm.[User_Id], "
      "cmm.[Link_Id], cmm.[Company], cmm.[Id], usr.[Name] FROM *database*.[comments] cmm "
      "LEFT JOIN *globaldatabase*.[users] usr ON cmm.[User_Id]=usr.[Id] "
      "WHERE cmm.[Company]='*company*' AND cmm.[Link_Id]='*currentid*' ORDER BY cmm.[DateTime] DESC",
      "", id, Name() + " Comments");
  // Without the users of the global database the comments still show, without the author's name.
  if (status.rfind("OK", 0) != 0)
    KVRUserSession->OpenDataset(&datasetComments,
                                "SELECT cmm.[Comment_Type], cmm.[Approve_Number], cmm.[Comment], cmm.[DateTime], "
                                "cmm.[User_Id], cmm.[Link_Id], cmm.[Company], cmm.[Id] FROM *database*.[comments] cmm "
                                "WHERE cmm.[Company]='*company*' AND cmm.[Link_Id]='*currentid*' "
                                "ORDER BY cmm.[DateTime] DESC",
                                "", id, Name() + " Comments");
  attachmentRows.Reload();
  commentRows.Reload();
  // The grid's delete only while the record may change.
  gridAttachments.Buttons = {{"download", "Download", "download"}};
  if (!AttachmentsLocked()) gridAttachments.Buttons.push_back({"delete", "Eliminar", "trash"});
}

void TfrmTemplateEdit3::btnAttachmentsUploadJQFileUploadOptionsComplete() {
  // The record's attachments stay within their total (server.ini
  // AttachmentsMaxRecordMB): what it holds and what came now. Over it,
  // nothing of this upload is stored.
  const std::uint64_t cap = KVRUserSession && KVRUserSession->KVRServerController
                                ? KVRUserSession->KVRServerController->AttachmentsMaxRecordBytes
                                : 0;
  if (cap > 0) {
    std::uint64_t total = 0;
    for (const auto& up : btnAttachmentsUpload.UploadedFiles) total += up.Size;
    if (datasetAttachments.Active())
      for (datasetAttachments.First(); !datasetAttachments.Eof(); datasetAttachments.Next()) {
        const TField& size = datasetAttachments.FieldByName("File_Size");
        if (!size.IsNull())
          total += static_cast<std::uint64_t>(std::max<std::int64_t>(size.AsInteger(), 0));
      }
    if (total > cap) {
      for (const auto& up : btnAttachmentsUpload.UploadedFiles) {
        std::error_code ec;
        std::filesystem::remove(up.StoredPath, ec);
      }
      btnAttachmentsUpload.UploadedFiles.clear();
      const std::string limit = cap >= 1024 * 1024 ? std::to_string(cap / (1024 * 1024)) + " MB"
                                                   : std::to_string((cap + 1023) / 1024) + " KB";
      App().Notify(NotifyKind::Error,
                   "Error: los adjuntos del registro excederían el total permitido (" + limit +
                       "); no se guardó ningún archivo");
      return;
    }
  }
  std::vector<std::string> refused;
  for (const auto& up : btnAttachmentsUpload.UploadedFiles) {
    // The stored copy has a name of the server's choosing; the browser's
    // name is only kept as the row's file name, never used as a path.
    const std::string name = up.OriginalName;
    std::string bytes;
    {
      std::ifstream in(up.StoredPath, std::ios::binary);
      std::ostringstream ss;
      ss << in.rdbuf();
      bytes = ss.str();
    }
    std::error_code ec;
    if (!PlainFileName(name)) {
      refused.push_back(name);
      std::filesystem::remove(up.StoredPath, ec);
      continue;
    }
    const std::string kind = bytes.find("<cfdi:Comprobante") != std::string::npos ? "cfdi" : "std";
    TKVRMemoryStream src(bytes), zip;
    if (!AddStreamToZip(src, name, zip)) {
      refused.push_back(name);
      std::filesystem::remove(up.StoredPath, ec);
      continue;
    }
    datasetAttachments.Append();
    datasetAttachments.FieldByName("File").SetValue(TKVRValue::Text(zip.Data()));
    datasetAttachments.FieldByName("File_Name").SetAsString(name);
    datasetAttachments.FieldByName("File_Size").SetAsInteger(static_cast<std::int64_t>(zip.Data().size()));
    datasetAttachments.FieldByName("File_DateTime").SetAsString(NowText());
    datasetAttachments.FieldByName("File_Type").SetAsString(kind);
    datasetAttachments.FieldByName("Description").SetAsString("");
    datasetAttachments.FieldByName("Company").SetAsString(KVRUserSession->CompanyId());
    datasetAttachments.FieldByName("Id").SetAsString(KVRUserSession->NewId10());
    datasetAttachments.FieldByName("Link_Id").SetAsString(RecordId());
    datasetAttachments.Post();
    std::filesystem::remove(up.StoredPath, ec);
  }
  btnAttachmentsUpload.UploadedFiles.clear();
  datasetAttachments.Refresh();
  attachmentRows.Reload();
  if (!refused.empty()) App().Notify(NotifyKind::Error, "Error: nombre de archivo no válido: " + refused.front());
}

bool TfrmTemplateEdit3::AttachmentFileBytes(const TDataSet& row, std::string& bytes) {
  const std::string kind = row.FieldByName("File_Type").AsString();
  const std::string stored = row.FieldByName("File").AsString();
  if (kind == "b64z") {
    std::string utf16;
    if (!InflateZlib(stored, utf16, ZipLimits().MaxEntryBytes)) return false;
    std::string b64;
    for (size_t i = 0; i + 1 < utf16.size(); i += 2) b64 += utf16[i];
    bytes = DecodeBase64(b64);
    return true;
  }
  TKVRMemoryStream zip(stored), out;
  if (!UnzipFirstEntryRewind(zip, out)) return false;
  bytes = out.Data();
  return true;
}

void TfrmTemplateEdit3::gridAttachmentsJQGridCustomButtons0ClickButton() {
  if (!datasetAttachments.Active() ||
      !datasetAttachments.Locate("Id", {gridAttachments.SelectedKey}, TLocateOptions{true, false})) {
    IWCGJQShowMessage.ShowMessage("No se seleccionó el renglon del registro");
    return;
  }
  const std::string name = datasetAttachments.FieldByName("File_Name").AsString();
  const std::string kind = datasetAttachments.FieldByName("File_Type").AsString();
  // Sent from memory under a one-time address of this session, so two
  // sessions downloading the same record never share a file.
  if (kind == "b64z") {
    std::string bytes;
    if (!AttachmentFileBytes(datasetAttachments, bytes)) {
      App().Notify(NotifyKind::Error, "Error: archivo dañado");
      return;
    }
    App().SendContent(std::move(bytes), name);
    return;
  }
  // "std", and "cfdi" without its printout: the stored archive itself.
  App().SendContent(datasetAttachments.FieldByName("File").AsString(), name + ".zip", "application/zip");
}

void TfrmTemplateEdit3::gridAttachmentsJQGridNavDelFunc() {
  if (!datasetAttachments.Active() ||
      !datasetAttachments.Locate("Id", {gridAttachments.SelectedKey}, TLocateOptions{true, false})) {
    IWCGJQShowMessage.ShowMessage("No se seleccionó el renglon del registro");
    return;
  }
  if (AttachmentsLocked()) return;
  IWCGJQShowMessageDeleteAttachment.ShowConfirm();
}

void TfrmTemplateEdit3::btnCommentAddJQButtonOptionsClick() {
  std::string text = memComment.Value();
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= 0x20) --e;
  text = text.substr(b, e - b);
  if (text.empty() || !datasetComments.Active()) return;
  TKVRQuery c("comments");
  KVRUserSession->OpenDataset(&c, "SELECT * FROM *database*.[comments] WHERE [Id]='*currentid*'", "", "-", Name() + " Comments");
  c.Append();
  c.FieldByName("Comment").SetAsString(text);
  c.FieldByName("DateTime").SetAsString(NowText());
  c.FieldByName("User_Id").SetAsString(KVRUserSession->UserId());
  c.FieldByName("Link_Id").SetAsString(RecordId());
  c.FieldByName("Company").SetAsString(KVRUserSession->CompanyId());
  c.FieldByName("Id").SetAsString(KVRUserSession->NewId10());
  c.Post();
  datasetComments.Refresh();
  commentRows.Reload();
}

void TfrmTemplateEdit3::btnToolBarExtendedLogChangesClick() {
  auto& f = App().CreateForm<TfrmLogChanges>();
  f.KVRUserSession = KVRUserSession;
  f.FatalErrorText = FatalErrorText;
  f.FormsManager = FormsManager;
  f.SetRecord(Name(), RecordId());
  if (FormsManager) FormsManager->Push(f);
  f.Show();
}

void TfrmTemplateEdit3::timerRestartAppAsyncTimer() {
  timerRestartApp.Stop();
  TfrmErrorRestart::Open(App(), FatalErrorText);
}

}  // namespace kvr
