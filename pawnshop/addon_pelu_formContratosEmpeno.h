// The pawn contracts of a branch ("Contratos") and the editor of one: its
// holder, ramo and term, its pledges (at most nine, valued by weight or by
// unit, the loan held to the term's cap) and its approval into a live loan.
// Every write goes through the events of KVRPawnContracts.h, one
// transaction each; the editor only shows and asks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/data/KVR.Dataset.h"
#include "core/forms/formTemplateEdit3.h"
#include "pawnshop/KVRPawnBranchQuery.h"

namespace kvr {

class TKVRDatasetRowSource;
namespace buttonlistselect {
class TKVRIWButtonListSelect;
}

class TfrmContratosEmpenoQuery : public TfrmPawnBranchQuery {
 public:
  explicit TfrmContratosEmpenoQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmContratosEmpenoQuery"; }
  // No add without a branch, nor from a picker.
  void IWAppFormRender() override;
  bool AddsContracts() const;

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
  // A new contract: numbered only when the clerk's cut is open.
  void gridDataQueryJQGridNavAddFunc() override;
};

class TfrmContratosEmpenoEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmContratosEmpenoEdit(web::TIWApplication& app);
  ~TfrmContratosEmpenoEdit() override;
  std::string ClassName() const override { return "TfrmContratosEmpenoEdit"; }
  void IWAppFormRender() override;

  web::TIWTabPage& tabContrato;
  web::TIWTabPage& tabPrendas;
  web::TIWTabPage& tabVencimientos;
  web::TIWGrid* gridVencimientos = nullptr;
  web::TIWGrid* gridTransactions = nullptr;
  web::TIWButton* btnAddTransaction = nullptr;
  web::TIWButton* btnDeleteTransaction = nullptr;
  web::TIWButton* btnEditTransaction = nullptr;
  web::TIWButton* btnSaveTransaction = nullptr;
  web::TIWEdit *ediCantidad = nullptr, *ediPeso = nullptr, *ediPesoOtros = nullptr,
               *ediPrestamoDetail = nullptr, *ediPromociones = nullptr, *ediCaracteristicas = nullptr,
               *txtDescriPrenda = nullptr, *txtAvaluo = nullptr, *txtPesoTotal = nullptr,
               *txtTotalDetail = nullptr;
  // The pledge tab's inner tabs: the grid, the pledge, its photos.
  web::TIWTabs* tabsDetalle = nullptr;
  web::TIWTabPage *tabCuadricula = nullptr, *tabPrenda = nullptr, *tabFotos = nullptr;
  buttonlistselect::TKVRIWButtonListSelect* selectItems = nullptr;
  // The holder's, the co-holder's and the beneficiary's lookups.
  buttonlistselect::TKVRIWButtonListSelect *selectCliente = nullptr, *selectCotitular = nullptr,
                                           *selectBeneficiario = nullptr;
  // The pledge's three photos: uploads and what they show.
  web::TIWFileUpload* btnUploadFoto[3] = {};
  web::TIWImage* imgFoto[3] = {};

 protected:
  void IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() override;

 private:
  bool Capturing() const;
  double WorkingDate() const;
  void ReloadPledges();
  void ReloadSchedule();
  void ShowPledge(const std::string& id);
  void ShowPhotos();
  void SaveCurrentPledge();
  void TermChosen();
  // The pledge being captured: its item, as the item picker writes it.
  TKVRMemTable datasetPledge{"datasetPledge"};
  TDataSource dsPledge{"dsPledge"};
  TKVRQuery datasetTransactionsDisplay{"datasettransactionsdisplay"};
  TKVRMemTable datasetPledgeGrid{"datasetPledgeGrid"};
  std::unique_ptr<TKVRDatasetRowSource> FPledgeRows;
  TKVRMemTable datasetSchedule{"datasetVencimientos"};
  std::unique_ptr<TKVRDatasetRowSource> FScheduleRows;
  std::string FPledgeId;
  std::string FTypedLoan;  // the loan as shown, to tell a typed one
  std::vector<std::unique_ptr<web::FieldLink>> FShown;
};

}  // namespace kvr
