// Clearings: posted lines of one account whose debits and credits offset
// each other, held together under a numbered clearing ("CL", from
// next_numbers.GL_Clearing) and approved once they net to zero; and the
// lines of an account by clearing, or those no clearing holds.
#pragma once

#include <string>

#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TKVRUserSession;

namespace web {
class TIWButton;
class TIWComboBox;
class TIWGrid;
class TIWTabPage;
}  // namespace web

// "OK" when the lines the clearing holds net to zero exactly, else
// "Error: La suma de Cargos y Abonos no coincide" (or the failing status).
std::string ValidateClearing(TKVRUserSession& s, const std::string& vId_Master);

class TfrmGLClearingEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmGLClearingEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmGLClearingEdit"; }
  void IWAppFormRender() override;

  web::TIWTabPage& tabClearing;
  web::TIWTabPage& tabDetail;
  web::TIWGrid& gridDetail;
  TKVRQuery datasetDetail{"datasetDetail"};
  TKVRDatasetRowSource detailRows{datasetDetail, "Id"};
  // The account the lines were last loaded for.
  std::string Previous_Account;

  // The candidate lines: held by this clearing, or (while it is open) by none.
  void FillDetails();
  // Releases every line this clearing holds.
  std::string UnSelect_Clearing();
  // Takes the chosen line into the clearing, or releases it.
  void PinSelectedLine();

 protected:
  void btnToolBarDeleteJQButtonOptionsClick() override {}
  void IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() override;

 private:
  void KVRFormEditAfterInsert();
  void AccountChanged();
  int ClearingStatus();
  bool FStarted = false;
};

class TfrmClearingQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmClearingQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmClearingQuery"; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

class TfrmGLClearingGeneralQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmGLClearingGeneralQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmGLClearingGeneralQuery"; }
  void IWAppFormRender() override;

  web::TIWComboBox& ddwGLAccount;
  web::TIWComboBox& ddwClearing;
  web::TIWButton& btnNoClearing;

 private:
  void AccountChosen();
  // The chosen account's lines held by `clearing`, or held by none.
  void ShowLines(const std::string& clearing, bool free);
  bool FAccountsLoaded = false;
};

}  // namespace kvr
