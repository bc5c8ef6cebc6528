// Company settings: every company of the company database listed; the
// signed-in company's row holds the company-wide defaults (accounts by
// partner role and nationality, ledger, currencies, business unit,
// warehouse, bank account, printout templates, payroll employer data, the
// seal certificate, the PAC account, foreign-trade keys and the BMP logo).
// Another company's row shows only its identity. A row is its own owner
// (Company = Id). The PAC password is written, never shown, and logged as
// "***".
#pragma once

#include "masterdata/KVRMasterDataKit.h"

namespace kvr {

extern const TKVRMasterDataPair kLegalEntitiesPair;

class TfrmLegalEntitiesEdit : public TfrmMasterDataEdit {
 public:
  explicit TfrmLegalEntitiesEdit(web::TIWApplication& app);

  web::TIWGroupBox& grpLogo;
  web::TIWCheckBox& ediViewLogo;
  web::TIWFileUpload& btnUploadFileImport;
  web::TIWImage& imgLogo;
  web::TIWTabPage& tabAccounting;
  web::TIWTabPage& tabReports;
  web::TIWTabPage& tabTreasury;
  web::TIWTabPage& tabSATComplements;
  web::TIWEdit& ediPAC_Password;
  // The five report pickers' and the certificate picker's buttons.
  std::vector<TKVRIWButtonListSelect*> reportPickers;
  TKVRIWButtonListSelect* selectCertificates = nullptr;

  // The tabs of the company's settings: shown only on the session's own
  // company.
  std::vector<web::TIWTabPage*> SettingsTabs() const;

  void btnUploadFileImportJQFileUploadOptionsComplete();
  void ediViewLogoClick();
  void selectCFDIReportClick(TKVRIWButtonListSelect& Sender);
  void selectCertificatesClick(TKVRIWButtonListSelect& Sender);

 protected:
  void FirstRender() override;
  void btnToolBarPostJQButtonOptionsClick() override;
};

class TfrmLegalEntitiesQuery
    : public TfrmMasterDataQueryOf<kLegalEntitiesPair, TfrmLegalEntitiesEdit> {
 public:
  explicit TfrmLegalEntitiesQuery(web::TIWApplication& app);
};

}  // namespace kvr
