// The steps the payroll's document forms share (the run, the settlements,
// the presets, the benefit tables): a record's status, a tab chosen or
// read by its page, a bound statement of the form, a record's stored
// status read inside the handler's transaction, and an amount as the
// forms show it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data/KVR.DBTypes.h"
#include "core/foundation/KVR.Money.h"

namespace kvr {

class TDataSet;
class TKVRQuery;
class TKVRUserSession;
namespace web {
class Component;
class FieldLink;
class TIWEdit;
class TIWTabs;
}  // namespace web

// The record's Status as a number; empty or no number: 0.
int RecordStatus(const TDataSet& ds);
// Shows `page` of `tabs`; the caption of the page shown.
void ShowPage(web::TIWTabs& tabs, const web::Component& page);
std::string ShownCaption(const web::TIWTabs& tabs);
// A statement of a form with its values bound: "OK" or the status.
std::string OpenBound(TKVRUserSession& s, TKVRQuery& q, const std::string& sql, const TKVRSQLParams& values,
                      const std::string& tag);
std::string ExecBound(TKVRUserSession& s, const std::string& sql, const TKVRSQLParams& values,
                      const std::string& tag);
// The stored Status of the row `id` of `table` (a plain identifier) of
// the company database; -1 when there is no such row. Raises on a failed
// statement.
int StoredStatus(TKVRUserSession& s, const std::string& table, const std::string& id, const std::string& tag);
// A new record of a payroll editor (a run, a settlement) numbered from the
// company's counter `column` and stored together through the shared
// numbering step: two first numbers of a company at once take it again
// instead of failing, and a record that is not stored gives its number
// back. `record` gets Number, Status 0 and, where empty, DateTime, Company
// and Id; `post` stores it ("OK" or the status). "OK" or the status.
std::string NumberAndStoreNewRecord(TKVRUserSession& s, const std::string& column, TDataSet& record,
                                    const std::string& id, const std::function<std::string()>& post);
// An amount with a thousands separator and two decimals ("1,000.75").
std::string AmountText(TKVRMoney4 amount);
// A read-only box of another data source shown as amounts are (grouped,
// two decimals, right-aligned; a text that is no amount as it is). The
// link `edit` reads through is kept in `links`, which the form owns and
// declares before its controls.
void ShowAsAmount(std::vector<std::unique_ptr<web::FieldLink>>& links, web::TIWEdit& edit);

}  // namespace kvr
