// Small readers the document editor's sources share.
#pragma once

#include <string>

#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.Utils.h"
#include "core/web/Controls.h"
#include "documents/formPurchasesSalesEdit.h"

namespace kvr {

// One list of the editor: its dataset and the data source the controls
// and the engine name it by.
struct TfrmPurchasesSalesEdit::TList {
  TKVRQuery Query;
  TDataSource Source;
  TList(const std::string& dataset, const std::string& source) : Query(dataset), Source(source) {
    Source.SetDataSet(&Query);
  }
};

}  // namespace kvr

namespace kvr::documents_edit {

// A number of the current row: null and an empty text count as 0, and so
// does a text that is no number.
inline double Num(const TDataSet& ds, const std::string& field) {
  const TField* f = ds.Active() ? ds.FindField(field) : nullptr;
  if (!f || f->IsNull() || f->AsString().empty()) return 0;
  try {
    return f->AsFloat();
  } catch (const std::exception&) {
    return 0;
  }
}

inline int StatusOf(const TDataSet& ds) { return static_cast<int>(Num(ds, "Status")); }

inline int PageIndex(const web::TIWTabs& tabs, const web::Component& page) {
  const auto pages = tabs.Pages();
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i] == &page) return static_cast<int>(i);
  return -1;
}

inline void Replace(std::string& s, const std::string& from, const std::string& to) {
  for (size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size()) s.replace(p, from.size(), to);
}

}  // namespace kvr::documents_edit
