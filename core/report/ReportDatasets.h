// The definitions of a report's own SQL datasets, as the report engine and
// the CFDI printout renderers carry them: statement and filter lines, an
// optional master/detail link to another item, and the data source of the
// renderer's data module the item is bound to.
//
// Contract:
// - TDatasetCollectionItems owns its items; Add() appends a new empty item
//   and answers a reference that stays valid until Clear() or the
//   collection's end (items are never moved).
// - Items(i) and operator[] take a 0-based index; an index outside
//   0..Count()-1 throws std::out_of_range.
// - An item's SQL and Filter start empty. SetSQL and SetFilter replace the
//   lines with a copy of the given ones; a null list leaves them empty.
// - MasterSource is the index of the master item (0 when unset, which is
//   never a link for item 0: a renderer ignores a link to the item itself).
// - DataSource names the data source of the data module the renderer bound
//   the item to ("ds1"); empty means none. Renderers assign it; callers that
//   only define the datasets leave it alone.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kvr::report {

class TDatasetCollectionItem {
 public:
  std::vector<std::string> SQL;
  std::vector<std::string> Filter;
  int MasterSource = 0;
  std::string MasterFields;
  std::string DetailFields;
  std::string DataSource;

  void SetSQL(const std::vector<std::string>* lines);
  void SetFilter(const std::vector<std::string>* lines);
  // The lines as one text, joined by CR LF (no line break after the last).
  std::string SQLText() const;
  std::string FilterText() const;
};

class TDatasetCollectionItems {
 public:
  TDatasetCollectionItems() = default;
  TDatasetCollectionItems(const TDatasetCollectionItems&) = delete;
  TDatasetCollectionItems& operator=(const TDatasetCollectionItems&) = delete;

  TDatasetCollectionItem& Add();
  // Clears the collection and adds one item per item of `source` with a
  // copy of its SQL and Filter lines only (no link, no data source).
  void AssignSQLAndFilters(const TDatasetCollectionItems& source);
  TDatasetCollectionItem& Items(int index);
  const TDatasetCollectionItem& Items(int index) const;
  TDatasetCollectionItem& operator[](int index) { return Items(index); }
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() { items_.clear(); }

 private:
  std::vector<std::unique_ptr<TDatasetCollectionItem>> items_;
};

// Lines of a text split at CR LF, CR or LF (an empty text gives no lines).
std::vector<std::string> SplitTextLines(const std::string& text);

}  // namespace kvr::report
