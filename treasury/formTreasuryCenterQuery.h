// The list of the company's treasury centres (menu "frmTreasuryCenterQuery"),
// also the sales and purchase document editor's picker of a centre.
#pragma once

#include <string>

#include "treasury/formTreasuryCenterEdit.h"

namespace kvr {

class TfrmTreasuryCenterQuery : public TfrmCatalogueQueryOf<TfrmTreasuryCenterEdit> {
 public:
  explicit TfrmTreasuryCenterQuery(web::TIWApplication& app)
      : TfrmCatalogueQueryOf(app, "frmTreasuryCenterQuery", kTreasuryCenterCatalogue) {}
  std::string ClassName() const override { return "TfrmTreasuryCenterQuery"; }
};

}  // namespace kvr
