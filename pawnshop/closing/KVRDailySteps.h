// The steps the daily closing's events are written with (the cash figures,
// the sales between branches, the treasury posting, the confirmation, the
// global invoices): a statement that fails ends the event by throwing its
// status, so the transaction around it rolls back. Internal to the pawnshop
// library.
#pragma once

#include <cctype>
#include <stdexcept>
#include <string>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.Money.h"
#include "core/session/KVR.UserSession.h"
#include "pawnshop/closing/KVRDailyCash.h"
#include "pawnshop/closing/KVRDailyLoad.h"

namespace kvr::dailysteps {

// The rows of one branch's day: bound by `DayKey`.
inline const std::string kDayWhere = " WHERE [Unidad_negocio]=? AND [Company]=? AND [Fecha]>=? AND [Fecha]<?";
inline TKVRSQLParams DayKey(const TKVRClosingDay& d) {
  return {d.Branch, d.Company, DailyDayValue(d.Day), DailyNextDayValue(d.Day)};
}

inline void Open(TKVRUserSession& s, TKVRQuery& q, const std::string& sql, const TKVRSQLParams& values) {
  const std::string st = s.OpenDataset(&q, sql, "", "", "DailyClosing", values);
  if (st != "OK") throw std::runtime_error(st);
}
inline void Exec(TKVRUserSession& s, const std::string& sql, const TKVRSQLParams& values) {
  TKVRQuery q("DailyClosingWrite");
  const std::string st = s.ExecuteQuery(&q, sql, values);
  if (st.rfind("OK", 0) != 0) throw std::runtime_error(st);
}
// On the server a read inside the transaction takes the rows' lock and sees
// them as they stand; SQLite's transaction holds the write lock throughout.
inline std::string Lock(TKVRUserSession& s) {
  TKVRDBConnection* cn = s.KVRDatabase().DBConnection();
  return cn && cn->ProviderName() == TKVRDBProviderName::KVRMySQL ? " FOR UPDATE" : "";
}

// The day's lines of one set in their order, locked while the caller's
// transaction runs, so a closing in between is seen.
inline void DayLines(TKVRUserSession& s, TKVRQuery& q, const std::string& table, const TKVRClosingDay& d) {
  Open(s, q, "SELECT * FROM *database*.[" + table + "]" + kDayWhere + " ORDER BY [Linea]" + Lock(s), DayKey(d));
}

// A stored whole number; null, empty or a missing column as 0.
inline long long Whole(const TDataSet& ds, const std::string& field) {
  TField* f = ds.FindField(field);
  return f && !f->IsNull() && !f->AsString().empty() ? static_cast<long long>(f->AsFloat()) : 0;
}
// A stored amount; null (or a missing column) as 0.
inline TKVRMoney4 Amount(const TDataSet& ds, const std::string& field) {
  TField* f = ds.FindField(field);
  if (!f || f->IsNull()) return {};
  TKVRMoney4 m;
  if (TKVRMoney4::TryParse(f->AsString(), m)) return m;
  return TKVRMoney4::FromDouble(f->AsFloat());
}
// An amount as the statement binds it, exact.
inline TKVRValue Bound(const TKVRMoney4& m) { return TKVRValue::Text(m.ToText()); }

inline bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k]))) return false;
  return true;
}

}  // namespace kvr::dailysteps
