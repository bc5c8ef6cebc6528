// The quorin customer's batch processes: its trial balances and its ledger
// report, queued as `process` rows of the company. Each type needs its
// three parameters.
#pragma once

#include "addons/requests/KVRProcessRequest.h"

namespace kvr {

const std::vector<TKVRRequestType>& QuorinRequestTypes();

class TfrmProcessQuorinEdit : public TKVRProcessRequestEdit {
 public:
  explicit TfrmProcessQuorinEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmProcessQuorinEdit"; }

 protected:
  std::string MissingParameter() const override;
  void SetLabels(const std::string& type) override;
};

// All three types are listed, so that a submitted trial balance can be
// followed like the ledger report; oldest request first.
class TfrmProcessQuorinQuery : public TKVRProcessRequestQuery {
 public:
  explicit TfrmProcessQuorinQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmProcessQuorinQuery"; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

}  // namespace kvr
