// The money movements of a branch ("Movimientos de Dinero") and the editor
// of one: the cashier picks an active contract, sees what it owes on the
// working date, chooses the kind and the payment method, types the amount
// received and confirms; the payment goes to the engine as one event
// (PayPawnMovement) and the ticket prints from memory.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/data/KVR.Dataset.h"
#include "core/forms/formTemplateEdit3.h"
#include "pawnshop/KVRPawnBranchQuery.h"

namespace kvr {

class TKVRDatasetRowSource;
namespace buttonlistselect {
class TKVRIWButtonListSelect;
}

class TfrmMovtosEmpenoQuery : public TfrmPawnBranchQuery {
 public:
  explicit TfrmMovtosEmpenoQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmMovtosEmpenoQuery"; }
  void IWAppFormRender() override;
  // A movement is taken at a branch, against the cashier's cut there.
  bool AddsMovements() const;

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
  void gridDataQueryJQGridNavAddFunc() override;
};

class TfrmMovtosEmpenoEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmMovtosEmpenoEdit(web::TIWApplication& app);
  ~TfrmMovtosEmpenoEdit() override;
  std::string ClassName() const override { return "TfrmMovtosEmpenoEdit"; }
  void IWAppFormRender() override;

  web::TIWTabPage& tabContrato;
  web::TIWTabPage& tabVencimientos;
  web::TIWTabPage& tabMovimientos;
  web::TIWGroupBox* grpImporte = nullptr;
  web::TIWComboBox *cboMovto = nullptr, *cboFormaPago = nullptr;
  web::TIWEdit *ediReferencia = nullptr, *ediImporte = nullptr, *ediCambio = nullptr;
  web::TIWButton* btnPrint = nullptr;
  web::TIWGrid *gridVencimientos = nullptr, *gridMovimientos = nullptr;
  // The chosen contract (dataset1Aux.Id).
  std::string ContractId() const;

 protected:
  void btnToolBarApproveJQButtonOptionsClick() override;
  void btnToolBarRefreshJQButtonOptionsClick() override;
  void IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() override;

 private:
  double WorkingDate() const;
  int MovementStatus() const;
  void ShowContract();
  void FillLabels();
  void Llena_Vencimientos();
  TKVRMemTable dataset1Aux{"dataset1Aux"};
  TDataSource dsAux{"dsAux"};
  TKVRQuery datasetVencimientos{"datasetVencimientos"};
  TKVRQuery datasetMovimientos{"datasetMovimientos"};
  std::unique_ptr<TKVRDatasetRowSource> FScheduleRows, FMovementRows;
  // The contract's data and amounts as shown, by control.
  std::map<std::string, web::TIWEdit*> FShown;
  // The payment the cashier was asked to confirm, as it was checked: the
  // confirmation applies this one, and none when the form changed since.
  struct TPendingPayment {
    std::string Movement, Contract, Kind, Method, Reference, Typed;
    bool operator==(const TPendingPayment&) const = default;
  };
  std::optional<TPendingPayment> FPending;
  TPendingPayment Typed() const;
};

}  // namespace kvr
