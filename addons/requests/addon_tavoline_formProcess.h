// The tavoline customer's batch processes (trial balances, ledger extracts,
// vendor and bank sheets, CFDI references and links, journal exports),
// queued as `process` rows of the company: the list and the request form,
// whose parameters' captions and required values follow the type.
#pragma once

#include "addons/requests/KVRProcessRequest.h"

namespace kvr {

// Every type of the list, in the order of the list "Type"; the two not
// offered (rows of them still list and open) carry no caption.
const std::vector<TKVRRequestType>& TavolineRequestTypes();
// The first missing parameter's alert for a request, or empty.
std::string TavolineMissingParameter(const std::string& type, const std::array<std::string, 5>& params);

class TfrmProcessTavolineEdit : public TKVRProcessRequestEdit {
 public:
  explicit TfrmProcessTavolineEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmProcessTavolineEdit"; }

 protected:
  // The captions, and Param 0 read-only for the types that fill it.
  void ShowType() override;
  std::string MissingParameter() const override;
  void SetLabels(const std::string& type) override;
  // Choosing a type saves the request, with the entity code in Param 0 for
  // the types that take it.
  void cboTypeChange() override;
};

class TfrmProcessTavolineQuery : public TKVRProcessRequestQuery {
 public:
  explicit TfrmProcessTavolineQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmProcessTavolineQuery"; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

}  // namespace kvr
