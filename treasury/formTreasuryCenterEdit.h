// The treasury centres: a company's catalogue of the centres that treasury
// documents and sales and purchase documents name in their
// Treasury_Center_Id (the document editor picks from the list by its class
// name). Everything it does is the base forms'.
#pragma once

#include <string>

#include "core/forms/KVRCatalogue.h"

namespace kvr {

extern const TKVRCatalogueDescriptor kTreasuryCenterCatalogue;

class TfrmTreasuryCenterEdit : public TfrmCatalogueEdit {
 public:
  explicit TfrmTreasuryCenterEdit(web::TIWApplication& app)
      : TfrmCatalogueEdit(app, "frmTreasuryCenterEdit", kTreasuryCenterCatalogue) {}
  std::string ClassName() const override { return "TfrmTreasuryCenterEdit"; }
};

}  // namespace kvr
