// The configuration form: the company's parameter text (`legal_entities`
// of the session's company) and the tenant database's one (the
// `database_config` row of the session's tenant, written on save when the
// tenant has none yet). Saving hands the company's text to the session at
// once; the database's text takes effect at the next company choice.
#pragma once

#include <string>

#include "core/forms/formTemplateEdit3.h"

namespace kvr {

namespace web {
class TIWGroupBox;
class TIWMemo;
class TIWTabPage;
}  // namespace web

class TfrmConfigEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmConfigEdit(web::TIWApplication& app);
  ~TfrmConfigEdit() override;
  std::string ClassName() const override { return "TfrmConfigEdit"; }

  TKVRQuery datasetGlobalConfig{"datasetGlobalConfig"};
  TDataSource dsGlobalConfig{"dsGlobalConfig"};

  web::TIWTabPage& tabConfigEntity;
  web::TIWGroupBox& grpConfigEntity;
  web::TIWMemo& memConfigEntity;
  web::TIWTabPage& tabConfigDatabase;
  web::TIWGroupBox& grpConfigDatabase;
  web::TIWMemo& memConfigDatabase;

  void IWAppFormRender() override;

 protected:
  void btnToolBarPostJQButtonOptionsClick() override;
  void btnToolBarBackJQButtonOptionsClick() override;

 private:
  // The database text, when it is being edited or inserted.
  void PostGlobalConfig();
  // The session's company parameters from the company's saved text.
  void TakeEntityParameters();
  TKVRDBFieldLink lnkEntity{ds1, "Config_File"};
  TKVRDBFieldLink lnkDatabase{dsGlobalConfig, "Config_File"};
};

}  // namespace kvr
