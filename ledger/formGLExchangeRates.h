// The ledger's multi-currency results: the exchange-difference requests the
// process server worked out ("GLExchRate": a request, its documents' summary
// rows "RevD" and their movements), checked and approved here with their
// gain and loss accounts; and the numbered revaluations ("RV", from
// next_numbers.GL_Revaluation) whose result lines come from outside.
#pragma once

#include <cstdint>
#include <string>

#include "core/forms/KVRDataControls.h"
#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TKVRUserSession;

// "OK", or the first reason the request `id` may not be approved: its gain
// account, then its loss account must exist (by id), and none of its rows
// may be in error (Status 9).
std::string ValidateExchangeRate(TKVRUserSession& s, const std::string& id);

class TfrmExchangeRateEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmExchangeRateEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmExchangeRateEdit"; }

  web::TIWTabPage& tabMaster;
  web::TIWTabPage& tabDocuments;
  web::TIWTabPage& tabDetail;
  web::TIWGrid& gridDocuments;
  web::TIWGrid& gridDetail;
  TKVRQuery datasetDocuments{"datasetDocuments"};
  TKVRQuery datasetDetail{"datasetDetail"};
  TKVRDatasetRowSource documentRows{datasetDocuments, "Id"};
  TKVRDatasetRowSource detailRows{datasetDetail, "Id"};

  // The request's process row into the labels: its time, document type,
  // year and month (empty when the row is missing).
  void FillLabels();
  std::string ValidateExchangeRate(const std::string& vId_Master);

 protected:
  void IWAppFormRender() override;
  void IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() override;

 private:
  void TabChanged();
  void OpenDocuments();
  bool FDocumentsOpened = false;
};

class TfrmExchangeRateQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmExchangeRateQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmExchangeRateQuery"; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

class TfrmGLAccountExchangeRateEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmGLAccountExchangeRateEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmGLAccountExchangeRateEdit"; }

  web::TIWGrid& gridDetail;
  TKVRQuery datasetDetail{"datasetDetail"};
  TKVRDatasetRowSource detailRows{datasetDetail, "Id"};

 protected:
  void IWAppFormRender() override;
  // The number, type, status and (when empty) the time, stored at once.
  virtual void KVRFormEditAfterInsert();

 private:
  void OpenDetail();
};

class TfrmGLAccountExchangeRateQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmGLAccountExchangeRateQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmGLAccountExchangeRateQuery"; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

}  // namespace kvr
