// "Cambiar estatus de contratos": the signed contracts (status 10), and one
// contract with its property, its open instalments and the button that
// reopens it for restructuring (status 5). The reopening is a conditional
// update in one transaction: a contract no longer stored at 10 (cancelled
// by another session since this form loaded it) stays as it is.
#pragma once

#include <string>

#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRDataControls.h"
#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TKVRUserSession;

namespace web {
class TIWGrid;
class TIWButton;
}  // namespace web

// What a contract's forms show of its property and the property's
// development; empty texts for a missing property, development or value.
struct TContractProperty {
  std::string Tipo, EdificioCasa, Departamento, Status, Moneda, PrecioContado, PrecioPlazos;
  std::string CentroCostosId, CentroCostosNombre;
};
// The property `propertyId` of the session's company, read with the tag
// `tag`; prices shown "#,##0.00".
TContractProperty ReadContractProperty(TKVRUserSession& s, const std::string& propertyId, const std::string& tag);

// The answer when the stored contract is no longer signed.
extern const char* const kContractNoLongerSigned;

class TfrmReestructuraContratosEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmReestructuraContratosEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmReestructuraContratosEdit"; }

  // 0: the link row, in memory; 1: the contract's open instalments.
  TKVRMemTable datasetLinkId{"datasetLinkId"};
  TDataSource dsLinkId{"dsLinkId"};
  TKVRQuery datasetReestructura{"datasetReestructura"};
  TDataSource dsReestructura{"dsReestructura"};
  TKVRDatasetRowSource restructureRows{datasetReestructura, "Id"};
  web::TIWGrid* gridReestructura = nullptr;
  web::TIWButton* btnReestructura = nullptr;

  // Reopens the signed contract for restructuring and closes the form;
  // nothing for a contract not loaded at status 10.
  void btnReestructuraClick();

 protected:
  void IWAppFormRender() override;

 private:
  bool Offered() const;
  void FillDisplay();
};

class TfrmReestructuraContratosQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmReestructuraContratosQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmReestructuraContratosQuery"; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

}  // namespace kvr
