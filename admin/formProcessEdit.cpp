#include "admin/formProcessEdit.h"

#include "admin/formProcessQuery.h"
#include "core/forms/KVR.Notify.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"

namespace kvr {

using namespace web;

namespace {

std::vector<ListItem> KindItems() {
  std::vector<ListItem> items;
  for (const auto& k : ProcessKinds()) items.emplace_back(k.Type, k.Caption);
  return items;
}

const char* const kPayRequest = "TrPayReq";
// The approval levels of a payment request, by their rights letters.
const char* const kFirstLevel = "5";
const char* const kSecondLevel = "6";

}  // namespace

TfrmProcessEdit::TfrmProcessEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmProcessEdit"),
      cboProcess_Type(
          BindCombo(AddGroup(AddTab("tabProcess", "Procesos", true), "grpParameters", "Parámetros"),
                    "cboProcess_Type", "Process_Type", "Proceso", KindItems())) {
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[process] WHERE [Id]='*currentid*'");
  Component& group = *cboProcess_Type.Parent();
  for (int i = 0; i < 10; ++i) {
    const std::string n = std::to_string(i);
    ediParam[i] = &BindEdit(group, "ediParameters_" + n, "Parameters_" + n, "Param " + n);
    ediParam[i]->MaxLength = 100;
    lblParam[i] = dynamic_cast<TIWLabel*>(FindComponent("lblParameters_" + n));
  }
  BindText(group, "txtRequest_DateTime", "Request_DateTime", "Fecha/Hora Solicitud");
  auto& result = AddTab("tabResult", "Resultado");
  BindText(result, "txtDelivery_DateTime", "Delivery_DateTime", "Fecha/Hora Entrega");
  BindText(result, "txtRequest_DateTime2", "Request_DateTime", "Fecha/Hora Solicitud");
  BindText(result, "txtLast_Status_Info", "Last_Status_Info", "Último Estatus");
  cboProcess_Type.OnChange = [this] { cboProcess_TypeChange(); };
  btnTemplateApprove.OnClick = [this] { btnTemplateApproveJQButtonOptionsClick(); };
  btnTemplateReject.OnClick = [this] { btnTemplateRejectJQButtonOptionsClick(); };
}

std::string TfrmProcessEdit::ProcessType() const {
  const TField* f = dataset1.Active() ? dataset1.FindField("Process_Type") : nullptr;
  return f ? f->AsString() : std::string();
}

std::string TfrmProcessEdit::JobId() const {
  const TField* f = dataset1.Active() ? dataset1.FindField("Id") : nullptr;
  return f ? f->AsString() : std::string();
}

int TfrmProcessEdit::Status() const {
  const TField* f = dataset1.Active() ? dataset1.FindField("Status") : nullptr;
  return f && !f->IsNull() ? static_cast<int>(f->AsInteger()) : 0;
}

void TfrmProcessEdit::SetProcessParamCaptions(const std::string& AProcessType) {
  const auto captions = ProcessParamCaptions(AProcessType);
  for (int i = 0; i < 10; ++i)
    if (lblParam[i]) lblParam[i]->Caption = captions[static_cast<size_t>(i)];
}

void TfrmProcessEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  // A report's parameters are statement text its runner executes: only the
  // report request writes them.
  if (ProcessType() == "Report") {
    ReadOnlyMode_ON();
    for (auto* b : {&btnToolBarPost, &btnToolBarApprove, &btnToolBarCloneMainRecord})
      b->Enabled = false;
  }
  SetProcessParamCaptions(ProcessType());
}

void TfrmProcessEdit::cboProcess_TypeChange() {
  if (!EnsureEditing()) return;
  SetProcessParamCaptions(ProcessType());
}

void TfrmProcessEdit::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() {
  // From 10 on the job is the process server's; a report is queued by its
  // request only.
  const int s = Status();
  if ((s != 0 && s != 1 && s != 7 && s != 9) || ProcessType() == "Report") return;
  if (!EnsureEditing()) return;
  dataset1.FieldByName("Request_DateTime").SetAsString(Clock().SQLText());
  const std::string posted = PostOrDrop();
  if (posted != "OK") {
    ShowNotifyError(JQNotificationNoty, posted);
    return;
  }
  TfrmTemplateEdit3::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm();
}

bool TfrmProcessEdit::SetStoredStatus(int status) {
  TKVRQuery row(Name());
  KVRUserSession->OpenDataset(&row, "SELECT * from *database*.[process] where [Id]='*currentid*';",
                              "", JobId(), Name() + " btnTemplateApproveJQButtonOptionsClick");
  if (!row.Active() || row.IsEmpty()) return false;
  row.Edit();
  row.FieldByName("Status").SetAsInteger(status);
  row.Post();
  return true;
}

void TfrmProcessEdit::AddApprovalComment(int number) {
  std::string text = memComment.Value();
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= 0x20) --e;
  TKVRQuery c("comments");
  KVRUserSession->OpenDataset(&c, "SELECT * FROM *database*.[comments] WHERE [Id]='*currentid*'",
                              "", "-", Name() + " Comments");
  if (!c.Active()) return;
  c.Append();
  c.FieldByName("Comment_Type").SetAsString(kPayRequest);
  c.FieldByName("Approve_Number").SetAsInteger(number);
  c.FieldByName("Comment").SetAsString(text.substr(b, e - b));
  c.FieldByName("DateTime").SetAsString(Clock().SQLText());
  c.FieldByName("User_Id").SetAsString(KVRUserSession->UserId());
  c.FieldByName("Link_Id").SetAsString(JobId());
  c.FieldByName("Company").SetAsString(KVRUserSession->CompanyId());
  c.FieldByName("Id").SetAsString(KVRUserSession->NewId10());
  c.Post();
}

void TfrmProcessEdit::RefreshAfterApproval() {
  if (datasetComments.Active()) datasetComments.Refresh();
  KVRFormEdit.Refresh();
  commentRows.Reload();
  ButtonsSettings();
}

void TfrmProcessEdit::btnTemplateApproveJQButtonOptionsClick() {
  if (ProcessType() != kPayRequest) return;
  if (Status() < 20) {
    int number = 0;
    if (HoldsAnyLetter(kFirstLevel) && SetStoredStatus(20)) number = 1;
    if (HoldsAnyLetter(kSecondLevel) && SetStoredStatus(21)) number = 2;
    AddApprovalComment(number);
    RefreshAfterApproval();
  }
  if (Status() == 20) {
    int number = 0;
    if (HoldsAnyLetter(kSecondLevel) && SetStoredStatus(21)) number = 2;
    AddApprovalComment(number);
    RefreshAfterApproval();
  }
}

void TfrmProcessEdit::btnTemplateRejectJQButtonOptionsClick() {
  if (ProcessType() != kPayRequest) return;
  const int s = Status();
  if (!((s >= 20 && s <= 28) || s == 10)) return;
  if (!SetStoredStatus(29)) return;
  AddApprovalComment(9);
  RefreshAfterApproval();
}

}  // namespace kvr
