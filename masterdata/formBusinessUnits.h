// Business units: the list, restricted to the user's own units when the
// company asks for it (every business-unit picker opens this list), and the
// unit's edit form with its invoicing settings, "BuUn" group codes, its
// sectors, the ledger mirror (auxiliaries of type "4") and the delete
// guard. The sector form lists and links its business units from the other
// side.
#pragma once

#include "masterdata/KVRLedgerMasterDataForms.h"
#include "masterdata/formCatalogues.h"

namespace kvr {

extern const TKVRMasterDataPair kBusinessUnitsPair;

// The list filter of business units for the signed-in user (macro dialect).
std::string BusinessUnitsVisibilityFilter(const TKVRUserSession& s);

class TfrmBusinessUnitsEdit : public TfrmSectorLinksEdit {
 public:
  explicit TfrmBusinessUnitsEdit(web::TIWApplication& app);
  TKVRQuery datasetCertificates{"datasetCertificates"};
  TDataSource dsCertificates{"dsCertificates"};
  TKVRQuery datasetSeries{"datasetSeries"};
  TDataSource dsSeries{"dsSeries"};
};

class TfrmBusinessUnitsQuery
    : public TfrmMasterDataQueryOf<kBusinessUnitsPair, TfrmBusinessUnitsEdit> {
 public:
  explicit TfrmBusinessUnitsQuery(web::TIWApplication& app);
  // The visibility filter, again at every render.
  void IWAppFormRender() override;
};

class TfrmSectorsEdit : public TfrmSectorLinksEdit {
 public:
  explicit TfrmSectorsEdit(web::TIWApplication& app);
};
using TfrmSectorsQuery = TfrmMasterDataQueryOf<kSectorsPair, TfrmSectorsEdit>;

}  // namespace kvr
