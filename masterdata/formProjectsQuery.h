// The company's projects with their customer or supplier and status.
#pragma once

#include "masterdata/formProjectsEdit.h"

namespace kvr {

class TfrmProjectsQuery : public TfrmMasterDataQueryOf<kProjectsPair, TfrmProjectsEdit> {
 public:
  explicit TfrmProjectsQuery(web::TIWApplication& app);
};

}  // namespace kvr
