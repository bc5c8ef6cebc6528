// The base edit form's links to other forms and to the outside: the report
// list of the record, the detail editors opened from this one on the
// open-forms stack, the drop-down searches and the master's calculated
// fields.
#include <cstdint>
#include <cstdio>
#include <exception>

#include "core/data/KVR.Database0.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/forms/KVR.Notify.h"
#include "core/session/KVR.UserSession.h"
#include "core/foundation/KVR.Utils.h"
#include "core/forms/KVR.IWFormsManager.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/forms/KVRReportRuns.h"
#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"

namespace kvr {

using namespace web;

// ---- reports

bool TfrmTemplateEdit3::ReportListFor(const std::string*& record) {
  if (!dataset1.FindField("Id") || KVRUserSession->CompanyId().empty()) return false;
  // Only the runs of the shown record.
  FReportRecord = RecordId();
  record = &FReportRecord;
  return true;
}

void TfrmTemplateEdit3::OpenReportRequest() {
  if (!dataset1.FindField("Id") || RecordId().empty()) {
    IWCGJQShowMessage.ShowMessage("No se encontro el id del registro");
    return;
  }
  FReportRequest = {RecordId(), "", Name(), "", "", "", ""};
  TfrmTemplateBase::OpenReportRequest();
}

void TfrmTemplateEdit3::RequestReportRun() { QueueReportRun(ChosenReportId(), RecordId(), ""); }

// ---- other forms

void TfrmTemplateEdit3::OpenNewForm(TIWAppForm& Newform, bool /*DisableSelectUnselect*/) {
  OpenNewForm(Newform);
}

void TfrmTemplateEdit3::ShowInsertForm(TfrmTemplateEdit3& IWform) {
  if (FormsManager) FormsManager->Push(IWform);
  IWform.KVRFormEdit.MasterFixFields.Lines = {KVRFormEdit.DetailDataKeyField};
  IWform.KVRFormEdit.MasterFixFieldsValues.Lines = {RecordId()};
  IWform.Show();
  RefreshAfterEditDetails = true;
  IWform.KVRFormEdit.InsertRecord();
}

void TfrmTemplateEdit3::ShowEditForm(TfrmTemplateEdit3& IWform, const std::string& ACurrId) {
  if (FormsManager) FormsManager->Push(IWform);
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

void TfrmTemplateEdit3::DropDownFilter(Component* Sender, TDataSet* /*ADataSet*/,
                                       std::string& ATerm, const std::string& AExtraFilter) {
  auto* dd = dynamic_cast<TIWCGDropDownDataLink*>(Sender);
  if (!dd) return;
  ForEachListDataset(KVRFormEdit, *dd, [&](int i, auto&) {
    KVRFormEdit.OpenExtraDatasetKeywords(i, ATerm, AExtraFilter);
  });
}

void TfrmTemplateEdit3::DropDownSearch(Component* Sender, const std::string& ATerm,
                                       const std::string& AExtraFilter) {
  auto* dd = dynamic_cast<TIWCGDropDownDataLink*>(Sender);
  if (!dd) return;
  ForEachListDataset(KVRFormEdit, *dd, [&](int i, auto&) {
    KVRFormEdit.OpenExtraDatasetSearch(i, ATerm, AExtraFilter);
  });
}

void TfrmTemplateEdit3::KVRFormEditDropDawnDataLinkFilterDataSet(Component* Sender,
                                                                 TDataSet* ADataSet,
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
  if (FRecordReadOnly || !(IsAdministrator() || HasLetter('E')))
    throw EventRefused("Error: acción no disponible");
  ForEachListDataset(KVRFormEdit, *dd, [&](int i, formedit::TExtraDatasetsItem& item) {
    TDataSource* source =
        item.MasterDatasource ? item.MasterDatasource : KVRFormEdit.MasterDataSource();
    TDataSet* master = source ? source->DataSet() : nullptr;
    if (!master || !master->Active()) return;
    if (!Editing(*master)) master->Edit();
    if (!Editing(*master)) return;
    if (TField* f = master->FindField(dd->FieldName())) f->SetAsString("");
    master->Post();
    KVRFormEdit.RefreshExtraDataset(i);
  });
}

void TfrmTemplateEdit3::dataset1CalcFields(TDataSet& /*DataSet*/) {
  KVRFormEdit.LookupFillCalculatedFields();
}

}  // namespace kvr
