// The projects' share of master data: rates, tasks and activities, the
// projects that send approved activities into sales shipments, cost
// centres, agreements and the customer-relationship forms. One entry point
// registers them all; the rules they share stand here too.
#pragma once

#include <map>
#include <string>

#include "core/data/KVR.DBTypes.h"
#include "core/forms/functionsSarvik.h"
#include "core/web/Grid.h"

namespace kvr {

// Every list of the share for the menu and pickers, every edit form by name.
void RegisterProjectsMasterDataForms();

// A grid's search over the columns in `columns` (grid field -> qualified
// column, "PJ.[Description]") as one condition with "?" for each value,
// the values appended to `values`; rules on other fields are left out.
// Empty without a usable rule.
std::string BoundGridSearch(const web::GridQuery& query,
                            const std::map<std::string, std::string>& columns,
                            TKVRSQLParams& values);

// The links of one record of `table` (owner column `ownerField`, both
// plain identifiers): people, partners and tags with their LinkTo text;
// the statement takes the owner's id three times ("?"). Links of any other
// source are not listed.
std::string LinksListSQL(const std::string& table, const std::string& ownerField);

// A grid cell's image under files/ from an icon path the helpers give
// ("files/_grid_tags.png" -> "_grid_tags.png"); the status icon of a status
// text is core/functionsSarvik's GridStatusImage.
std::string GridImage(const std::string& path);

}  // namespace kvr
