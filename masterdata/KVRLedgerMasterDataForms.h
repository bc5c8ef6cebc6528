// The ledger and finance catalogues of master data: chart of accounts,
// currencies, taxes, units of measure, own bank accounts, exchange rates and
// business units (with the sector form that links them), and the rules
// their forms share.
#pragma once

#include <string>
#include <vector>

#include "core/KVR.DBTypes.h"
#include "core/KVR.Dataset.h"

namespace kvr {

class TKVRUserSession;
class TfrmTemplateEdit3;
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

}  // namespace kvr
