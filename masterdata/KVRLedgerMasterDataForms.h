// The ledger and finance catalogues of master data: chart of accounts,
// currencies, taxes, units of measure, own bank accounts, exchange rates and
// business units (with the sector form that links them), and the rules
// their forms share.
#pragma once

#include <string>
#include <vector>

#include "core/data/KVR.DBTypes.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRDataControls.h"
#include "masterdata/KVRMasterDataKit.h"

namespace kvr {

class TKVRUserSession;
namespace formedit {
class TExtraDatasetsItem;
}

// Registers the lists (menu and pickers) and edit forms of these catalogues.
void RegisterLedgerMasterDataForms();

// A drop-down's list as an extra dataset of `form`: `sql` (with *filter*)
// searched by `filter` (the typed words as *keywords*), the record's own
// row found by `currentFilter` (*masterdataid* is the record's `field`).
formedit::TExtraDatasetsItem& AddDropDownList(TfrmTemplateEdit3& form, TKVRQuery& list,
                                              TDataSource& source, const std::string& sql,
                                              const std::string& filter,
                                              const std::string& currentFilter,
                                              const std::string& field);

// The Id of a row that `sql` (values bound) finds and that is not `ownId`;
// empty when none. A failing statement raises its status.
std::string OtherRowId(TKVRUserSession& s, const std::string& sql, const TKVRSQLParams& values,
                       const std::string& ownId, const std::string& tag);

// Whether a database error text is the refusal of a unique index: one of
// `markers` (index names as MariaDB names them, "table.column" as SQLite
// does) follows the engine's own wording.
bool UniqueIndexRefusal(const std::string& error, const std::vector<std::string>& markers);

// Links a sector and a business unit of `company` unless the pair is linked
// already (values bound).
void AddSectorLink(TKVRUserSession& s, const std::string& sectorId, const std::string& unitId,
                   const std::string& company);

// An edit form of these catalogues. A record unique by a key of its own
// (the account number, the rate's currency and day) is checked before save
// and before back (where back saves); the unique index's refusal when two
// sessions save at once gives the same alert.
class TfrmLedgerEdit : public TfrmMasterDataEdit {
 public:
  TfrmLedgerEdit(web::TIWApplication& app, const TKVRMasterDataPair& pair,
                 std::string duplicateAlert = {}, std::vector<std::string> indexMarkers = {});

 protected:
  void btnToolBarPostJQButtonOptionsClick() override;
  void btnToolBarBackJQButtonOptionsClick() override;
  // Whether another row of the company holds the record's key.
  virtual bool Duplicate() { return false; }
  // False (and the alert) when Duplicate().
  bool KeyIsFree();
  // Pending edits through the engine, the check first: false (the alert or
  // the error shown) when they did not reach the table.
  bool PostChecked();
  // The tab "Campos de Usuario": ten texts, `dates` dates and the ten group
  // codes as drop-downs, each with its catalogue button.
  web::TIWTabPage& AddUserFieldsTab(int dates, const std::string& catalogueCaption = {});

 private:
  // Runs `post`; the unique index's refusal becomes the alert (false).
  template <class F>
  bool Guarded(F&& post);
  std::string FDuplicateAlert;
  std::vector<std::string> FIndexMarkers;
};

// A business unit's sectors, or a sector's business units: the pick row of
// the picker (BU_Id, BU_Description, ...), the links of the record and the
// picker `selectPeople` that adds one.
class TfrmSectorLinksEdit : public TfrmLedgerEdit {
 public:
  using TfrmLedgerEdit::TfrmLedgerEdit;
  TKVRMemTable datasetPick{"datasetPick"};
  TDataSource dsPick{"dsPick"};
  TKVRQuery datasetLinks{"datasetLinks"};
  TDataSource dsLinks{"dsLinks"};
  TKVRDatasetRowSource linkRows{datasetLinks, "Id"};
  TKVRIWButtonListSelect* selectPeople = nullptr;

 protected:
  // The pick row and the links as the next two extra datasets, the tab
  // `tab` with the grid `grid` of the links' `field`, and the picker of
  // `list` (its `listDescription` copied). On a business unit the picked
  // row is a sector (`recordIsUnit`), on a sector a business unit.
  void DeclareSectorLinks(const std::string& tab, const std::string& caption,
                          const std::string& grid, const std::string& linksSQL,
                          const std::string& field, const std::string& fieldCaption,
                          const std::string& list, const std::string& listDescription,
                          bool recordIsUnit);
  void FirstRender() override;
  virtual void selectPeopleClick();
  virtual void selectPeopleAfterSelect();

 private:
  std::string FList;
  bool FRecordIsUnit = false;
  int FLinksIndex = -1;
};

}  // namespace kvr
