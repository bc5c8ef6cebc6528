// The real-estate batch jobs of the outside process server ("Procesos"):
// loading collections and updating property prices, queued as `process`
// rows of the company. The form stores the typed parameters unchanged; only
// a type is required, so that an approved request is one the server can run
// and the list shows.
#pragma once

#include "addons/requests/KVRProcessRequest.h"

namespace kvr {

const std::vector<TKVRRequestType>& RealEstateRequestTypes();

class TfrmAddon_brendal_formProcessEdit : public TKVRProcessRequestEdit {
 public:
  explicit TfrmAddon_brendal_formProcessEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmAddon_brendal_formProcessEdit"; }

 protected:
  std::string MissingParameter() const override;
  void SetLabels(const std::string&) override {}
  // The chosen type is stored at once.
  void cboTypeChange() override;
};

class Tfrmaddon_brendal_formProcessQuery : public TKVRProcessRequestQuery {
 public:
  explicit Tfrmaddon_brendal_formProcessQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "Tfrmaddon_brendal_formProcessQuery"; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

}  // namespace kvr
