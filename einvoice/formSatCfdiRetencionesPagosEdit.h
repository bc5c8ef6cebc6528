// The retention and payment certificate editor: one numbered document
// (sat_cfdi_retenciones_pagos_master, type "RetPa") with its withheld-tax
// lines, its dividends and interests complements (plain columns) and its
// retirement-plan row with up to three contributions. The process server
// stamps an approved document (Status 10) into a register row whose
// Source_Id is the document.
//
// Extra datasets, in their fixed order: 0 the lines, 1 the retirement row,
// 2 the contributions of that row (its statement names the row once the
// contributions' tab is chosen). Every event that writes is one transaction
// that locks the document's row and finds it below Status 10.
#pragma once

#include <functional>
#include <string>

#include "core/forms/KVRDataControls.h"
#include "core/forms/formTemplateEdit3.h"

namespace kvr {

namespace web {
class TIWGrid;
class TIWMessageBox;
class TIWTabs;
}  // namespace web

class TfrmSatCfdiRetencionesPagosEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmSatCfdiRetencionesPagosEdit(web::TIWApplication& app);
  ~TfrmSatCfdiRetencionesPagosEdit() override;
  std::string ClassName() const override { return "TfrmSatCfdiRetencionesPagosEdit"; }

  TKVRQuery datasetTransactions{"datasetTransactions"};
  TDataSource dsTransactions{"dsTransactions"};
  TKVRDatasetRowSource lineRows{datasetTransactions, "Id"};
  TKVRQuery datasetRetiros{"datasetRetiros"};
  TDataSource dsRetiros{"dsRetiros"};
  TKVRQuery datasetRetirosDetail{"datasetRetirosDetail"};
  TDataSource dsRetirosDetail{"dsRetirosDetail"};
  TKVRDatasetRowSource contributionRows{datasetRetirosDetail, "Id"};

  web::TIWTabPage& tabRetPago;
  web::TIWTabs& tabsItems;
  web::TIWGrid& gridItems;
  web::TIWTabs& IWCGJQTabs1;
  web::TIWTabs& tabComplementoPlanesRetiro;
  web::TIWGrid& gridRetiros;
  web::TIWMessageBox& IWCGJQShowMessageDeleteLine;
  web::TIWMessageBox& IWCGJQShowMessageDeleteRetiro;

  int HeaderStatus() const;
  std::string HeaderId() const;
  // Cancels from the stored status, with the stamped register row.
  void CancelDocument();

 protected:
  bool NewRecordUntouched() override;
  virtual void KVRFormEditAfterInsert();
  void btnToolBarPostJQButtonOptionsClick() override;
  void btnToolBarRefreshJQButtonOptionsClick() override;
  void IWCGJQShowMessageCancelJQShowMessageOptionsConfirm() override;
  virtual void btnInsertItemsJQButtonOptionsClick();
  virtual void btnDeleteItemsJQButtonOptionsClick();
  virtual void btnEditJQButtonOptionsClick();
  virtual void tabsItemsJQTabOptionsSelect();
  virtual void ChkBoxRetirosAsyncChange();
  virtual void IWCGJQTabs1JQTabOptionsSelect();
  virtual void tabComplementoPlanesRetiroJQTabOptionsSelect();
  virtual void cmbRetirosSistemaFinancAsyncChange();
  virtual void cmbRetirosTipoAportacionAsyncChange();
  virtual void girdRetirosJQGridNavAddFunc();
  virtual void girdRetirosJQGridNavEditFunc();
  virtual void gridRetirosJQGridNavDelFunc();

 private:
  web::TIWTabPage& MakePage();
  void MakeDocument(web::TIWTabPage& tab);
  void MakeLines(web::TIWTabPage& tab);
  void MakeComplements(web::TIWTabPage& tab);
  // Status below 10, a record that may change, save offered.
  bool Editable() const;
  // Runs `step` in one transaction that has locked the document's row and
  // found it below Status 10: "OK", or the refusal or error, and then
  // nothing is written.
  std::string InOpenDocument(const std::function<std::string()>& step);
  void ShowError(const std::string& status);
  void AddItemLine();
  std::string PostItemLine();
  void ReloadLines();
  bool LocateLine(const std::string& id);
  void ShowTab(web::TIWTabs& tabs, const char* caption);
  std::string TabCaption(const web::TIWTabs& tabs) const;
  std::string RetiroId() const;
  void OpenRetiro();
  std::string PostRetiro();
  void LoadContributions();
  std::string PostContribution();
  void DetailButtonsSettings();
  std::string FLastTabItem;
  bool FNumberingFailed = false;
};

}  // namespace kvr
