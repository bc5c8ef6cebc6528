// Business units: the list, restricted to the user's own units when the
// company asks for it (every business-unit picker opens this list), and the
// unit's edit form with its invoicing settings, "BuUn" group codes, its
// sectors, the ledger mirror (auxiliaries of type "4") and the delete
// guard. The sector form lists and links its business units from the other
// side.
#pragma once

#include "core/forms/KVRDataControls.h"
#include "masterdata/KVRMasterDataKit.h"
#include "masterdata/formCatalogues.h"

namespace kvr {

extern const TKVRMasterDataPair kBusinessUnitsPair;

// The list filter of business units for the signed-in user (macro dialect).
std::string BusinessUnitsVisibilityFilter(const TKVRUserSession& s);

class TfrmBusinessUnitsEdit : public TfrmMasterDataEdit {
 public:
  explicit TfrmBusinessUnitsEdit(web::TIWApplication& app);
  TKVRQuery datasetCertificates{"datasetCertificates"};
  TDataSource dsCertificates{"dsCertificates"};
  // The pick row of the sector picker (BU_Id, BU_Description, ...).
  TKVRMemTable datasetPick{"datasetPick"};
  TDataSource dsPick{"dsPick"};
  TKVRQuery datasetSectors{"datasetSectors"};
  TDataSource dsSectors{"dsSectors"};
  TKVRDatasetRowSource sectorRows{datasetSectors, "Id"};
  TKVRQuery datasetSeries{"datasetSeries"};
  TDataSource dsSeries{"dsSeries"};
  web::TIWTabPage& tabSectors;
  web::TIWGrid& gridSectors;
  TKVRIWButtonListSelect& selectPeople;

 protected:
  void FirstRender() override;
  virtual void selectPeopleClick();
  virtual void selectPeopleAfterSelect();
};

class TfrmBusinessUnitsQuery
    : public TfrmMasterDataQueryOf<kBusinessUnitsPair, TfrmBusinessUnitsEdit> {
 public:
  explicit TfrmBusinessUnitsQuery(web::TIWApplication& app);
  // The visibility filter, again at every render.
  void IWAppFormRender() override;
};

class TfrmSectorsEdit : public TfrmMasterDataEdit {
 public:
  explicit TfrmSectorsEdit(web::TIWApplication& app);
  TKVRMemTable datasetPick{"datasetPick"};
  TDataSource dsPick{"dsPick"};
  TKVRQuery datasetUnits{"datasetUnits"};
  TDataSource dsUnits{"dsUnits"};
  TKVRDatasetRowSource unitRows{datasetUnits, "Id"};
  web::TIWTabPage& tabBusinessUnits;
  web::TIWGrid& gridBusinessUnits;
  TKVRIWButtonListSelect& selectPeople;

 protected:
  void FirstRender() override;
  virtual void selectPeopleClick();
  virtual void selectPeopleAfterSelect();
};
using TfrmSectorsQuery = TfrmMasterDataQueryOf<kSectorsPair, TfrmSectorsEdit>;

}  // namespace kvr
