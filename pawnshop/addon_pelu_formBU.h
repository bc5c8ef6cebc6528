// The pawn branches (main menu "Configuración Sucursales"): the list of the
// user's branches and the editor of a branch's name and of the two bank
// accounts of its daily cash closing. Branches are the business units of
// master data: none is made or deleted here, and a unit opened before it
// has its pawn row gets one (its Id, Company and Name).
#pragma once

#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TfrmAddon_pelu_BUEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmAddon_pelu_BUEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmAddon_pelu_BUEdit"; }
  web::TIWTabPage& tabUnidades;
  web::TIWGroupBox& grpUnidad;
  void IWAppFormRender() override;
};

class TfrmAddon_pelu_BUQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmAddon_pelu_BUQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmAddon_pelu_BUQuery"; }
  void IWAppFormRender() override;

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
  void gridDataQueryJQGridNavAddFunc() override {}
};

}  // namespace kvr
