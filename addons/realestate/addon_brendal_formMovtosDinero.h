// The money movements of signed real-estate contracts (main menu
// "Movimientos de Dinero"): the list of the company's signed contracts and
// the form of one contract's payments: its open instalments (own and
// additional properties' schedules), the payment typed once and applied over
// them, and the payments with their actions (approve, receipt, invoice,
// cancel), offered by each payment's status and the user's letters and
// checked again when clicked. The contract itself is read-only here. Also
// the picker of the company's guarantee deposits.
//
// The events themselves are KVRMoneyMovements.h's.
#pragma once

#include <string>

#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRDataControls.h"
#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"

namespace kvr {

namespace web {
class TIWButton;
class TIWComboBox;
class TIWEdit;
class TIWGrid;
class TIWMemo;
}  // namespace web

class TfrmMovtosdeDineroEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmMovtosdeDineroEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmMovtosdeDineroEdit"; }

  // Extra datasets, in order: 0 the contract's property with its
  // development, 1 the open instalments of both schedules, 2 the company's
  // accounts, 3 the payments (one row per payment group), 4 the signing
  // clients.
  TKVRQuery datasetInmuebles{"datasetInmuebles"};
  TDataSource dsInmuebles{"dsInmuebles"};
  TKVRQuery datasetProgramacionDetail{"datasetProgramacionDetail"};
  TDataSource dsProgramacionDetail{"dsProgramacionDetail"};
  TKVRDatasetRowSource scheduleRows{datasetProgramacionDetail, "Id"};
  TKVRQuery datasetAccounts{"datasetAccounts"};
  TDataSource dsAccounts{"dsAccounts"};
  TKVRQuery datasetMovtosDinero{"datasetMovtosDinero"};
  TDataSource dsMovtosDinero{"dsMovtosDinero"};
  TKVRDatasetRowSource paymentRows{datasetMovtosDinero, "Id"};
  TKVRQuery datasetClientes{"datasetClientes"};
  TDataSource dsClientes{"dsClientes"};
  // The payment being typed: bank, date, client, deposit.
  TKVRMemTable datasetDinero{"datasetDinero"};
  TDataSource dsDinero{"dsDinero"};

  web::TIWComboBox* cboFormaPago = nullptr;
  web::TIWComboBox* ComboCliente = nullptr;
  web::TIWEdit *ediReferencia = nullptr, *ediNumCuenta = nullptr, *ediNumCheque = nullptr,
               *ediClaveRastreo = nullptr, *ediPais = nullptr, *ediImporte = nullptr;
  web::TIWMemo* ediObservaciones = nullptr;
  web::TIWButton *btnAplicaPago = nullptr, *btnAprobar = nullptr, *btnRecibo = nullptr, *btnFactura = nullptr,
                 *btnCancelar = nullptr;
  web::TIWGrid *gridProgramacion = nullptr, *gridMovimientos = nullptr;
  TKVRIWButtonListSelect* BtnSelectDeposito = nullptr;

  // The handlers, callable by tests as the page calls them.
  void btnAplicaPagoClick();
  void btnAprobarJQButtonOptionsClick();
  void btnCancelarJQButtonOptionsClick();
  void btnReciboJQButtonOptionsClick();
  void btnFacturaJQButtonOptionsClick();
  void gridMovimientosJQGridOptionsSelectRow();
  void BtnSelectDepositoAfterSelect();
  void ApagaFunciones();
  // The chosen payment's group ("" when no payment row is chosen).
  std::string ChosenGroup();

 protected:
  void IWAppFormRender() override;
  void btnToolBarRefreshJQButtonOptionsClick() override;

 private:
  // The open instalments and the payments read again, both schedules.
  void RefreshPayments();
  void FillClients();
  void AfterAction();
  std::string FPendingFilter, FPaymentsFilter;
};

class TfrmMovtosdeDineroquery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmMovtosdeDineroquery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmMovtosdeDineroquery"; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

class Tfrmaddon_brendal_formDepositosGarantiaDetalleQuery : public TfrmTemplateQuery3 {
 public:
  explicit Tfrmaddon_brendal_formDepositosGarantiaDetalleQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "Tfrmaddon_brendal_formDepositosGarantiaDetalleQuery"; }
};

}  // namespace kvr
