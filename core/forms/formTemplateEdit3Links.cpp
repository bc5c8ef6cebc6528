// The base edit form's links to other forms and to the outside: the report
// list that queues report runs for the process server and downloads their
// results, the forms opened from this one on the open-forms stack, the
// drop-down searches and the master's calculated fields.
#include <cstdint>
#include <cstdio>
#include <exception>

#include "core/KVR.Database0.h"
#include "core/KVR.DateTime.h"
#include "core/KVR.Notify.h"
#include "core/KVR.UserSession.h"
#include "core/KVR.Utils.h"
#include "core/forms/KVR.IWFormsManager.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/forms/KVRReportRuns.h"
#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"

namespace kvr {

using namespace web;

void TfrmTemplateEdit3::BindLinks() {
  cboReports.Visible = false;
  cboReports.AllowEmpty = false;
  cboReports.OnChange = [this] { cboReportsJQComboBoxExOptionsSelect(); };
  btnToolBarReport.OnClick = [this] { btnToolBarReportJQButtonOptionsClick(); };
  // The report request form is not part of this module yet.
  btnToolBarReport.Enabled = false;
  dataset1.OnCalcFields = [this](TDataSet& ds) { dataset1CalcFields(ds); };
}

// ---- reports

void TfrmTemplateEdit3::btnToolBarReportJQButtonOptionsClick() { OpenReportRequest(); }

void TfrmTemplateEdit3::OpenReportRequest() {
  if (!dataset1.FindField("Id") || RecordId().empty()) {
    IWCGJQShowMessage.ShowMessage("No se encontro el id del registro");
    return;
  }
  ShowNotifyInfo(JQNotificationNoty, "Módulo no disponible");
}

void TfrmTemplateEdit3::LoadReportsList() {
  if (!KVRUserSession || !dataset1.FindField("Id") || KVRUserSession->CompanyId().empty()) return;
  cboReports.Items.clear();
  const std::string id = RecordId();
  AppendReportItems(*KVRUserSession, Name(), &id, cboReports.Items);
  AppendReportEditorItems(cboReports.Items);
  cboReports.Selected = ";;";
}

void TfrmTemplateEdit3::cboReportsJQComboBoxExOptionsSelect() {
  const int index = cboReports.ItemIndex();
  if (index >= 0) {
    const ListItem item = cboReports.Items[static_cast<size_t>(index)];
    const std::string kind = item.Value.substr(0, 2);
    if (kind == "@@") {
      RequestReportRun();
    } else if (kind == "##") {
      if (item.Icon == kReportIconDownload) DownloadReportResult(item.Value.substr(2, 10));
    } else if (kind == "&&") {
      LoadReportsList();
    } else if (kind == ";;") {
      OpenReportRequest();
    }
  }
  if (cboReports.Items.size() >= 2) cboReports.Selected = cboReports.Items[cboReports.Items.size() - 2].Value;
}

void TfrmTemplateEdit3::RequestReportRun() {
  const std::string reportId = cboReports.Selected.substr(0, 2) == "@@" ? cboReports.Selected.substr(2, 10) : "";
  if (reportId.empty() || !KVRUserSession) return;
  const std::string status = QueueReportRun(*KVRUserSession, Name(), {reportId, RecordId(), ""});
  if (status != "OK") {
    App().Notify(NotifyKind::Error, status);
    return;
  }
  IWCGJQShowMessage.ShowMessage("La solicitud del reporte ya fue enviada, espere y consulte el resultado posteriormente");
}

void TfrmTemplateEdit3::DownloadReportResult(const std::string& ProcessId) {
  if (!KVRUserSession) return;
  // Sent from memory under a one-time address of this session: two sessions
  // fetching the same run never share a file, and nothing stays behind.
  std::string archive = ReportRunArchive(*KVRUserSession, ProcessId);
  if (!archive.empty())
    App().SendContent(std::move(archive), KVRUserSession->EntityId() + ProcessId + ".zip", "application/zip");
}

// ---- other forms

namespace {

// A form opened from `from` works in the same session and on the same stack.
template <class Form>
void OpenFrom(TfrmTemplateEdit3& from, Form& to) {
  if (from.FormsManager) from.FormsManager->Push(to);
  to.FormsManager = from.FormsManager;
  if (!to.KVRUserSession) to.KVRUserSession = from.KVRUserSession;
  if (!to.FatalErrorText) to.FatalErrorText = from.FatalErrorText;
}

}  // namespace

void TfrmTemplateEdit3::OpenNewForm(TIWAppForm& Newform, bool /*DisableSelectUnselect*/) {
  if (FormsManager) FormsManager->Push(Newform);
  Newform.Show();
}

void TfrmTemplateEdit3::AssignShowQueryAndSelectForm(TKVRIWButtonListSelect& Sender, TfrmTemplateQuery3& forma) {
  OpenFrom(*this, forma);
  forma.KVRFormQuery.LinkQueryListSelect = &Sender;
  Sender.SetFormQuery(&forma);
  forma.Show();
}

void TfrmTemplateEdit3::ShowInsertForm(TfrmTemplateEdit3& IWform) {
  OpenFrom(*this, IWform);
  IWform.KVRFormEdit.MasterFixFields.Lines = {KVRFormEdit.DetailDataKeyField};
  IWform.KVRFormEdit.MasterFixFieldsValues.Lines = {RecordId()};
  IWform.Show();
  RefreshAfterEditDetails = true;
  IWform.KVRFormEdit.InsertRecord();
}

void TfrmTemplateEdit3::ShowEditForm(TfrmTemplateEdit3& IWform, const std::string& ACurrId) {
  OpenFrom(*this, IWform);
  IWform.KVRFormEdit.MasterFixFields.Lines = {KVRFormEdit.DetailDataKeyField};
  IWform.KVRFormEdit.MasterFixFieldsValues.Lines = {RecordId()};
  if (FRecordReadOnly) {
    // The detail's record is read-only from its start on (its fields exist
    // only once its engine opened it).
    if (IWform.KVRFormEdit.Started()) IWform.SetRecordReadOnly(true);
    auto before = IWform.KVRFormEdit.OnAfterStart;
    IWform.KVRFormEdit.OnAfterStart = [&IWform, before](TKVRIWFormEdit& e) {
      if (before) before(e);
      IWform.SetRecordReadOnly(true);
    };
  }
  IWform.Show();
  IWform.KVRFormEdit.CurrentId = ACurrId;
  RefreshAfterEditDetails = true;
}

// ---- drop-downs and calculated fields

namespace {

// Calls `step` for every extra dataset that feeds the drop-down's list.
template <class Step>
void ForEachListDataset(TKVRIWFormEdit& engine, const TIWCGDropDownDataLink& dd, Step step) {
  if (!dd.ListSource) return;
  for (int i = 0; i < engine.ExtraDatasets.Count(); ++i) {
    auto& item = engine.ExtraDatasets.Items(i);
    if (!item.Datasource || item.Datasource->Name != dd.ListSource->Name) continue;
    if (!dynamic_cast<TKVRQuery*>(item.Datasource->DataSet())) continue;
    step(i, item);
  }
}

bool Editing(const TDataSet& ds) {
  return ds.State() == TDataSetState::dsEdit || ds.State() == TDataSetState::dsInsert;
}

}  // namespace

void TfrmTemplateEdit3::DropDownFilter(Component* Sender, TDataSet* /*ADataSet*/, std::string& ATerm,
                                       const std::string& AExtraFilter) {
  auto* dd = dynamic_cast<TIWCGDropDownDataLink*>(Sender);
  if (!dd) return;
  ForEachListDataset(KVRFormEdit, *dd, [&](int i, auto&) { KVRFormEdit.OpenExtraDatasetKeywords(i, ATerm, AExtraFilter); });
}

void TfrmTemplateEdit3::KVRFormEditDropDawnDataLinkFilterDataSet(Component* Sender, TDataSet* ADataSet,
                                                                 std::string& ATerm) {
  // No lookups on closed records.
  if (dataset1.FindField("Id") && dataset1.FindField("Status") && !StatusBelow10()) return;
  if (ATerm.rfind(">>", 0) != 0) {
    DropDownFilter(Sender, ADataSet, ATerm, "");
    return;
  }
  if (ATerm != ">>-") return;
  auto* dd = dynamic_cast<TIWCGDropDownDataLink*>(Sender);
  if (!dd) return;
  // Clearing posts the record: only for a record that may change, by a user
  // who may edit it.
  if (FRecordReadOnly || !(IsAdministrator() || HasLetter('E'))) throw EventRefused("Error: acción no disponible");
  ForEachListDataset(KVRFormEdit, *dd, [&](int i, formedit::TExtraDatasetsItem& item) {
    TDataSource* source = item.MasterDatasource ? item.MasterDatasource : KVRFormEdit.MasterDataSource();
    TDataSet* master = source ? source->DataSet() : nullptr;
    if (!master || !master->Active()) return;
    if (!Editing(*master)) master->Edit();
    if (!Editing(*master)) return;
    if (TField* f = master->FindField(dd->FieldName())) f->SetAsString("");
    master->Post();
    KVRFormEdit.RefreshExtraDataset(i);
  });
}

void TfrmTemplateEdit3::dataset1CalcFields(TDataSet& /*DataSet*/) { KVRFormEdit.LookupFillCalculatedFields(); }

}  // namespace kvr
