#include "masterdata/KVRLedgerMasterDataForms.h"

#include <stdexcept>

#include "core/KVR.UserSession.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formMainMenu.h"
#include "masterdata/formBusinessUnits.h"
#include "masterdata/formCurrencies.h"
#include "masterdata/formCurrenciesExchanges.h"
#include "masterdata/formGLAccounts.h"
#include "masterdata/formTreasuryOurAccounts.h"

namespace kvr {

formedit::TExtraDatasetsItem& AddDropDownList(TfrmTemplateEdit3& form, TKVRQuery& list,
                                              TDataSource& source, const std::string& sql,
                                              const std::string& filter,
                                              const std::string& currentFilter,
                                              const std::string& field) {
  source.SetDataSet(&list);
  auto& item = form.KVRFormEdit.ExtraDatasets.Add();
  item.Datasource = &source;
  item.MasterDatasource = &form.ds1;
  item.MasterDataField = field;
  item.SQL.SetText(sql);
  item.Filter.SetText(filter);
  item.FilterCurRec.SetText(currentFilter);
  return item;
}

std::string OtherRowId(TKVRUserSession& s, const std::string& sql, const TKVRSQLParams& values,
                       const std::string& ownId, const std::string& tag) {
  TKVRQuery q("Duplicate");
  const std::string status = s.OpenDataset(&q, sql, "", "", tag, values);
  if (status.rfind("OK", 0) != 0) throw std::runtime_error(status);
  for (q.First(); !q.Eof(); q.Next()) {
    const TField* f = q.FindField("Id");
    const std::string id = f && !f->IsNull() ? f->AsString() : std::string();
    if (id != ownId) return id.empty() ? std::string("?") : id;
  }
  return {};
}

bool UniqueIndexRefusal(const std::string& error, const std::vector<std::string>& markers) {
  const bool unique = error.find("UNIQUE constraint failed") != std::string::npos ||
                      error.find("Duplicate entry") != std::string::npos;
  if (!unique) return false;
  for (const auto& m : markers)
    if (error.find(m) != std::string::npos) return true;
  return false;
}

void AddSectorLink(TKVRUserSession& s, const std::string& sectorId, const std::string& unitId,
                   const std::string& company) {
  if (sectorId.empty() || unitId.empty()) return;
  TKVRQuery q("SectorsEditAddLinkBU");
  const std::string status = s.OpenDataset(
      &q,
      "SELECT * FROM *database*.[sectors_link_business_units] WHERE [Sector_Id]=? AND "
      "[Business_Unit_Id]=? AND [Company]=?",
      "", "", "SectorsEditAddLinkBU",
      {TKVRValue::Text(sectorId), TKVRValue::Text(unitId), TKVRValue::Text(company)});
  if (status.rfind("OK", 0) != 0) throw std::runtime_error(status);
  if (!q.IsEmpty()) return;
  q.Append();
  q.FieldByName("Business_Unit_Id").SetAsString(unitId);
  q.FieldByName("Sector_Id").SetAsString(sectorId);
  q.FieldByName("Company").SetAsString(company);
  q.FieldByName("Id").SetAsString(s.NewId10());
  q.Post();
}

void RegisterLedgerMasterDataForms() {
  RegisterMenuList<TfrmGLAccountsQuery>("TfrmGLAccountsQuery");
  RegisterForm<TfrmGLAccountsEdit>("TfrmGLAccountsEdit");
  RegisterMenuList<TfrmCurrenciesQuery>("TfrmCurrenciesQuery");
  RegisterForm<TfrmCurrenciesEdit>("TfrmCurrenciesEdit");
  RegisterMenuList<TfrmTaxesQuery>("TfrmTaxesQuery");
  RegisterForm<TfrmTaxesEdit>("TfrmTaxesEdit");
  RegisterMenuList<TfrmMeasurementsQuery>("TfrmMeasurementsQuery");
  RegisterForm<TfrmMeasurementsEdit>("TfrmMeasurementsEdit");
  RegisterMenuList<TfrmTreasuryOurAccountsQuery>("TfrmTreasuryOurAccountsQuery");
  RegisterForm<TfrmTreasuryOurAccountsEdit>("TfrmTreasuryOurAccountsEdit");
  RegisterMenuList<TfrmCurrenciesExchangesQuery>("TfrmCurrenciesExchangesQuery");
  RegisterForm<TfrmCurrenciesExchangesEdit>("TfrmCurrenciesExchangesEdit");
  RegisterMenuList<TfrmBusinessUnitsQuery>("TfrmBusinessUnitsQuery");
  RegisterForm<TfrmBusinessUnitsEdit>("TfrmBusinessUnitsEdit");
  RegisterMenuList<TfrmSectorsQuery>("TfrmSectorsQuery");
  RegisterForm<TfrmSectorsEdit>("TfrmSectorsEdit");
}

}  // namespace kvr
