// The operations menu of one branch ("Operación Prendaria"): its contracts,
// money movements, cash cuts (the user's own), master cash box and
// settings, each opened for the branch; and the session's working date,
// on which every pawn form works, set or taken back to the server's date
// by a user with the edit right on this form.
#pragma once

#include "core/forms/formTemplateEdit3.h"

namespace kvr {

class TfrmMenuOP : public TfrmTemplateEdit3 {
 public:
  explicit TfrmMenuOP(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmMenuOP"; }

  web::TIWTabPage& tabOperacion;
  web::TIWGroupBox& grpOpciones;
  web::TIWLabel& lblOpciones;
  web::TIWTabPage& tabFechaTrabajo;
  // The working date shown and typed (one date-time field, DateTime).
  TKVRMemTable datasetDateTime{"datasetDateTime"};
  TDataSource dsDateTime{"dsDateTime"};
  web::TIWEdit* dtpFechaTrabajo = nullptr;
  web::TIWButton& btnContratos;
  web::TIWButton& btnMovimientosDinero;
  web::TIWButton& btnInventarios;
  web::TIWButton& btnReportes;
  web::TIWButton& btnAperturaCierreCaja;
  web::TIWButton& btnCajaMaestra;
  web::TIWButton& btnConfiguracionSucursal;
  web::TIWButton* btnCambiarFecha = nullptr;
  web::TIWButton* btnTomarFechaServidor = nullptr;

  void IWAppFormRender() override;

 protected:
  virtual void btnCambiarFechaClick();
  virtual void btnTomarFechaServidorClick();

 private:
  std::string Branch() const;
  double& WorkingDateTime() const;
  // A list of another unit of the pawnshop by its class name, for the branch.
  void OpenBranchList(const std::string& className, const std::string& branchColumn);
};

}  // namespace kvr
