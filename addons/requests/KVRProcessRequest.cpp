/*
 * Joins the editor and list of outside process requests to the `process` table and puts checks in
 * front of the approval inherited from the template. Each render of a started form, and a type
 * change below status 10, ends in `ShowType`, where a derived form sets its captions. The post
 * hook stamps the request time. Approval takes two steps: the click checks the parameters, saves
 * and passes to the template's question, and the confirmation checks again before the template
 * approves. The list filters by company and the given types.
 */
#include "addons/requests/KVRProcessRequest.h"

#include "core/data/KVR.Dataset.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/functionsSarvik.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

namespace {

std::vector<ListItem> TypeItems(const std::vector<TKVRRequestType>& types) {
  std::vector<ListItem> items;
  for (const auto& t : types)
    if (!t.Caption.empty()) items.emplace_back(t.Type, t.Caption);
  return items;
}

}  // namespace

// `cboType` is a reference and must be bound in the initializer list, so the tab and group are
// created there too. The body gets the group back as the combo's parent.
TKVRProcessRequestEdit::TKVRProcessRequestEdit(TIWApplication& app, std::string name, const std::string& tabCaption,
                                               const std::vector<TKVRRequestType>& types)
    : TfrmTemplateEdit3(app, std::move(name)),
      cboType(BindCombo(AddGroup(AddTab("tabProcess", tabCaption, true), "grpParameters", "Parámetros"), "cboType",
                        "Process_Type", "Type", TypeItems(types))) {
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[process] WHERE *filter*");
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  DefaultApprovedStatus = 10;
  Component& group = *cboType.Parent();
  for (int i = 0; i < 5; ++i) {
    const std::string n = std::to_string(i);
    ediParam[i] = &BindEdit(group, "ediParam" + n, "Parameters_" + n, "Param " + n);
    ediParam[i]->MaxLength = 100;
    // Null when no label of that name is found, which is why `SetLabelTexts` tests each pointer.
    lblParam[i] = dynamic_cast<TIWLabel*>(FindComponent("lblParam" + n));
  }
  cboType.OnChange = [this] { cboTypeChange(); };
  dataset1.BeforePost = [this](TDataSet& ds) { dataset1BeforePost(ds); };
}

std::string TKVRProcessRequestEdit::ProcessType() const {
  return dataset1.Active() && dataset1.FindField("Process_Type") ? FieldText(dataset1, "Process_Type") : std::string();
}

// A closed dataset, a missing column and a null all read as 0, so a new request counts as open.
int TKVRProcessRequestEdit::Status() const {
  const TField* f = dataset1.Active() ? dataset1.FindField("Status") : nullptr;
  return f && !f->IsNull() ? static_cast<int>(f->AsInteger()) : 0;
}

std::string TKVRProcessRequestEdit::Param(int i) const {
  const std::string f = "Parameters_" + std::to_string(i);
  return dataset1.Active() && dataset1.FindField(f) ? FieldText(dataset1, f) : std::string();
}

void TKVRProcessRequestEdit::SetLabelTexts(const std::array<std::string, 5>& texts) {
  for (size_t i = 0; i < texts.size(); ++i)
    if (lblParam[i]) lblParam[i]->Caption = texts[i];
}

void TKVRProcessRequestEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  if (!KVRFormEdit.Started()) return;
  ShowType();
}

// From status 10 on the captions stay those of the stored type.
void TKVRProcessRequestEdit::cboTypeChange() {
  if (Status() >= 10) return;
  ShowType();
}

// Reads the status being posted: a post that already carries 10 keeps the earlier time, while one
// with null or 7 is stamped again.
void TKVRProcessRequestEdit::dataset1BeforePost(TDataSet& ds) {
  const TField* f = ds.FindField("Status");
  const int s = f && !f->IsNull() ? static_cast<int>(f->AsInteger()) : 0;
  if (s < 10 && ds.FindField("Request_DateTime")) ds.FieldByName("Request_DateTime").SetAsString(Clock().SQLText());
}

// `PostOrDrop` answers "OK" or the error text, which is shown to the user. When editing cannot
// start, nothing is notified here.
bool TKVRProcessRequestEdit::SaveNow() {
  if (!EnsureEditing()) return false;
  const std::string posted = PostOrDrop();
  if (posted != "OK") {
    App().Notify(NotifyKind::Error, posted);
    return false;
  }
  return true;
}

// The order matters: a missing parameter stops before the save, so nothing typed is stored, and a
// failed save stops before the question.
void TKVRProcessRequestEdit::btnToolBarApproveJQButtonOptionsClick() {
  // Offered only to the open request of a user with the approval letter.
  const int s = Status();
  if (!btnToolBarApprove.Enabled || (s != 0 && s != 1 && s != 7 && s != 9)) return;
  if (const std::string missing = MissingParameter(); !missing.empty()) {
    IWCGJQShowMessage.ShowMessage(missing);
    return;
  }
  if (!SaveNow()) return;
  TfrmTemplateEdit3::btnToolBarApproveJQButtonOptionsClick();
}

// The parameters are read again because they may have changed while the question stood open.
void TKVRProcessRequestEdit::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() {
  if (!btnToolBarApprove.Enabled) return;
  if (const std::string missing = MissingParameter(); !missing.empty()) {
    IWCGJQShowMessage.ShowMessage(missing);
    return;
  }
  TfrmTemplateEdit3::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm();
}

TKVRProcessRequestQuery::TKVRProcessRequestQuery(TIWApplication& app, std::string name,
                                                 const std::vector<std::string>& types, bool oldestFirst)
    : TfrmTemplateQuery3(app, std::move(name)) {
  std::string in;
  // `INM_Cobros` and `INM_Precio` give `'INM_Cobros','INM_Precio'`; the comma goes before each
  // type but the first.
  for (const auto& t : types) in += (in.empty() ? "'" : ",'") + t + "'";
  KVRFormQuery.QuerySQL.SetText(
      "SELECT [Status],[Process_Type],[Parameters_0],[Parameters_1],[Parameters_2],[Parameters_3],"
      "[Parameters_4],[Request_DateTime],[Last_Status_Info],[Id]\r\nFROM *database*.[process]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  KVRFormQuery.QueryFilter.SetText("[Company]='*company*' AND [Process_Type] IN (" + in + ")");
  // `[Id]` settles the order of requests with the same time.
  KVRFormQuery.QueryFastOrderByValue = oldestFirst ? "[Request_DateTime],[Id]" : "[Request_DateTime] DESC,[Id]";
  tabDataGrid.Caption = "Process";
}

GridColumn TKVRProcessRequestQuery::StatusColumn() {
  GridColumn status("Status", "St", 40);
  status.ImageFor = GridStatusImage;  // an empty status shows status 0's icon
  status.Searchable = false;
  return status;
}

std::vector<GridColumn> TKVRProcessRequestQuery::StatusListColumns() {
  std::vector<GridColumn> columns = {StatusColumn(), {"Process_Type", "Type", 90}};
  for (int i = 0; i < 5; ++i)
    columns.push_back({"Parameters_" + std::to_string(i), "Parameters_" + std::to_string(i), 90});
  columns.push_back({"Request_DateTime", "Request_DateTime", 140});
  columns.push_back({"Last_Status_Info", "Last_Status_Info", 250});
  columns.push_back({"Id", "Id", 80});
  return columns;
}

}  // namespace kvr
