// A branch's master cash box (its cut number 0): money from outside into
// it ("Fondeo Caja Maestra"), from it into a cashier's open cut ("Fondeo
// Cajas"), and from one open cut of the branch into another ("Caja - Caja").
// The approve button of the tool bar runs the transfer of the tab shown;
// it is on exactly while the user may edit the form, and the master box
// keeps its status 8. Each transfer is one event (KVRPawnCuts.h:
// TransferPawnCash); the form opens with the box made when the branch has
// none yet.
#pragma once

#include <string>

#include "core/forms/formTemplateEdit3.h"

namespace kvr {

class TfrmCajaMaestraEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmCajaMaestraEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmCajaMaestraEdit"; }

  // The branch whose master box the form shows; before its first render.
  void SetBranch(const std::string& branch);
  std::string vBU;

  // The transfer being entered: the cuts chosen (their Ids).
  TKVRMemTable datasetMaestra{"datasetMaestra"};
  TDataSource dsMaestra{"dsMaestra"};

  web::TIWTabPage& tabFondeoCajas;
  web::TIWTabPage& tabCajaCaja;
  web::TIWTabPage& tabFondeoCajaMaestra;
  web::TIWEdit* ediReferenciaFondeoCajas = nullptr;
  web::TIWEdit* ediImporteFondeoCajas = nullptr;
  web::TIWEdit* ediReferenciaCajaCaja = nullptr;
  web::TIWEdit* ediImporteCajaCaja = nullptr;
  web::TIWEdit* ediReferenciaCajaMaestra = nullptr;
  web::TIWEdit* ediImporteCajaMaestra = nullptr;
  TKVRIWButtonListSelect* selectCorte = nullptr;
  TKVRIWButtonListSelect* selectCorteOri = nullptr;
  TKVRIWButtonListSelect* selectCorteDst = nullptr;

  void IWAppFormRender() override;
  // Whether a transfer may start: a box shown (the letters are the
  // controls' own).
  bool TransfersAllowed() const;

 protected:
  void btnToolBarApproveJQButtonOptionsClick() override;
  // The transfer of the tab shown, not the approval of the box.
  void IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() override;
  // The branch's open cuts, for the three pickers.
  virtual void selectCorteClick(TKVRIWButtonListSelect& Sender);
  // The chosen cut's number, day, opening and user beside its picker.
  void ShowCut(const std::string& cutId, const std::string& suffix);

 private:
  void ClearEntry();
};

}  // namespace kvr
