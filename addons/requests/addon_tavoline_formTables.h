// The tavoline customer's two small tables: its bank keys (the customer's
// key of a bank beside the bank's code in the tax authority's catalogue)
// and the CFDI references its batch processes load, shown here, written
// outside the front end.
#pragma once

#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TfrmBankKeysEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmBankKeysEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmBankKeysEdit"; }
};

class TfrmBankKeysQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmBankKeysQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmBankKeysQuery"; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

// Every column of a reference beside its label, shown, never typed into:
// the rows belong to the batch processes that load them.
class Taddon_tavoline_frmRefCdisEdit : public TfrmTemplateEdit3 {
 public:
  explicit Taddon_tavoline_frmRefCdisEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "Taddon_tavoline_frmRefCdisEdit"; }
};

class Taddon_tavoline_frmRefCdisQuery : public TfrmTemplateQuery3 {
 public:
  explicit Taddon_tavoline_frmRefCdisQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "Taddon_tavoline_frmRefCdisQuery"; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

// The dulve customer's list of the lines imported from its outside
// accounting system; a row opens in the ledger's editor of that customer
// (by class name: "Módulo no disponible" when the ledger is not there).
class Tfrmaddon_dulve_formExternalJournalsImportDetailQuery : public TfrmTemplateQuery3 {
 public:
  explicit Tfrmaddon_dulve_formExternalJournalsImportDetailQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "Tfrmaddon_dulve_formExternalJournalsImportDetailQuery"; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

}  // namespace kvr
