// The developments of the company (main menu "Centros de Costo"): the list,
// which also serves as the development picker of the property form, and the
// editor of one development with its dates, characteristics, user fields
// and the companies that co-own it. A development still named by
// properties is not deleted.
#pragma once

#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRDataControls.h"
#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"

namespace kvr {

namespace web {
class TIWGrid;
class TIWButton;
}  // namespace web

class TfrmCentrodeCostosEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmCentrodeCostosEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmCentrodeCostosEdit"; }

  // The co-owners of the development (extra dataset 0) with the company's
  // name, and the one-row table the company picker writes into.
  TKVRQuery datasetCopropietarias{"datasetCopropietarias"};
  TDataSource dsCopropietarias{"dsCopropietarias"};
  TKVRDatasetRowSource coOwnerRows{datasetCopropietarias, "Id"};
  TKVRMemTable datasetLinkId{"datasetLinkId"};
  TDataSource dsLinkId{"dsLinkId"};
  web::TIWGrid* gridCopropietaria = nullptr;
  web::TIWButton* btnDeleteLink = nullptr;

  // The chosen company becomes a co-owner once, with share 0.
  void linkEntitiesAfterSelect();
  // The co-owner of the grid's row `id` is removed (nothing for an unknown row).
  void btnDeleteLinkClick(const std::string& id);

 protected:
  void IWAppFormRender() override;
  void btnToolBarPostJQButtonOptionsClick() override;

 private:
  void FillResponsable();
  bool FFirstRender = true;
};

class TfrmCentrodeCostosQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmCentrodeCostosQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmCentrodeCostosQuery"; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

}  // namespace kvr
