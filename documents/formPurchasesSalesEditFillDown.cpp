// The "to all lines" buttons: one accounting dimension (or the cost centre
// with its project, contact and business unit) of the shown line or of the
// document copied into every line of the document; and a line's project,
// contact and business unit taken from its cost centre.
#include <stdexcept>

#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "documents/PurchasesSalesEditHelpers.h"
#include "documents/formPurchasesSalesEdit.h"

namespace kvr {

using namespace documents_edit;

void TfrmPurchasesSalesEdit::FillDownLines(const std::vector<std::pair<std::string, std::string>>& columns,
                                           bool fromLine) {
  if (StatusOf(dataset1) >= 10 || !DocumentOpen()) return;
  // The shown line is stored first, so that what it holds is what is copied.
  RecalcAndPostLine();
  PleaseSave = true;
  // The values as the editor holds them now: the shown line's, or the
  // document's with its changes not yet saved.
  std::vector<std::pair<std::string, std::string>> values;
  for (const auto& [target, source] : columns)
    values.emplace_back(target, FieldText(fromLine ? static_cast<TDataSet&>(datasetTransactions) : dataset1, source));
  const std::string id = HeaderId();
  // All the lines or none.
  WriteWhileOpen([this, &values, &id] {
    TKVRQuery q("FillDown");
    const std::string status = KVRUserSession->OpenDataset(
        &q,
        "SELECT [Id],[Purchases_Sales_Id],[Auxiliary_Account_Id],[Auxiliary_Business_Unit_Id],[Auxiliary_Project_Id],"
        "[Auxiliary_Contact_Id],[Auxiliary_Cost_Center_Id] FROM *database*.[purchases_sales_detail] WHERE "
        "[Purchases_Sales_Id]=?",
        "", "", Name() + " FillDown", {id});
    if (!IsOk(status)) throw std::runtime_error(status);
    for (q.First(); !q.Eof(); q.Next()) {
      q.Edit();
      for (const auto& [column, value] : values) {
        if (value.empty())
          q.FieldByName(column).Clear();
        else
          q.FieldByName(column).SetAsString(value);
      }
      q.Post();
    }
  });
  if (fromLine && datasetTransactions.Active() && !datasetTransactions.IsEmpty() && !IsEditing(datasetTransactions))
    datasetTransactions.Edit();
}

void TfrmPurchasesSalesEdit::UpdateCostCenterValues() {
  if (!DocumentOpen() || !datasetTransactions.Active() || datasetTransactions.IsEmpty()) return;
  const std::string tag = Name() + " UpdateCostCenterValues";
  const std::string company = KVRUserSession->CompanyId();
  std::string project, contact, unit;
  TKVRQuery center("CostCenter");
  if (IsOk(KVRUserSession->OpenDataset(&center,
                                     "SELECT [Project_Id] FROM *database*.[cost_centers] WHERE [Company]=? AND [Id]=?",
                                     "", "", tag,
                                     {company, FieldText(datasetTransactions, "Auxiliary_Cost_Center_Id")})) &&
      !center.IsEmpty())
    project = FieldText(center, "Project_Id");
  TKVRQuery p("CostCenterProject");
  if (!project.empty() &&
      IsOk(KVRUserSession->OpenDataset(&p,
                                     "SELECT [Customer_Supplier_Contact_Legal_Entity_Id],[Business_Unit_Id] FROM "
                                     "*database*.[projects] WHERE [Company]=? AND [Id]=?",
                                     "", "", tag, {company, project})) &&
      !p.IsEmpty()) {
    contact = FieldText(p, "Customer_Supplier_Contact_Legal_Entity_Id");
    unit = FieldText(p, "Business_Unit_Id");
  }
  WriteWhileOpen([this, &project, &contact, &unit] {
    if (!IsEditing(datasetTransactions)) datasetTransactions.Edit();
    for (const auto& [column, value] : {std::pair<const char*, const std::string*>{"Auxiliary_Project_Id", &project},
                                        {"Auxiliary_Contact_Id", &contact},
                                        {"Auxiliary_Business_Unit_Id", &unit}}) {
      if (value->empty())
        datasetTransactions.FieldByName(column).Clear();
      else
        datasetTransactions.FieldByName(column).SetAsString(*value);
    }
    datasetTransactions.Post();
  });
  if (!IsEditing(datasetTransactions) && DocumentOpen()) datasetTransactions.Edit();
}

}  // namespace kvr
