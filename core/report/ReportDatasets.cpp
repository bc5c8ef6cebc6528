/*
 * Keeps a list of dataset items, each with its SQL and filter as lines of text, and turns such
 * lines into one text and back. Join and SplitTextLines are near inverses: empty lines at the end
 * can be lost on the way.
 */
#include "core/report/ReportDatasets.h"

#include <stdexcept>

namespace kvr::report {

namespace {

// Breaks go between lines only: "a" and "b" give "a\r\nb", and an empty list gives "".
std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += "\r\n";
    out += lines[i];
  }
  return out;
}

}  // namespace

// Null empties the list.
void TDatasetCollectionItem::SetSQL(const std::vector<std::string>* lines) {
  SQL.clear();
  if (lines) SQL = *lines;
}

void TDatasetCollectionItem::SetFilter(const std::vector<std::string>* lines) {
  Filter.clear();
  if (lines) Filter = *lines;
}

std::string TDatasetCollectionItem::SQLText() const { return Join(SQL); }
std::string TDatasetCollectionItem::FilterText() const { return Join(Filter); }

// Each item is its own heap object, so the returned reference survives growth of the list.
TDatasetCollectionItem& TDatasetCollectionItems::Add() {
  items_.push_back(std::make_unique<TDatasetCollectionItem>());
  return *items_.back();
}

void TDatasetCollectionItems::AssignSQLAndFilters(const TDatasetCollectionItems& source) {
  // Without this, Clear would empty the source before it is copied.
  if (&source == this) return;
  Clear();
  for (const auto& from : source.items_) {
    auto& item = Add();
    item.SQL = from->SQL;
    item.Filter = from->Filter;
  }
}

TDatasetCollectionItem& TDatasetCollectionItems::Items(int index) {
  if (index < 0 || index >= Count())
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  return *items_[size_t(index)];
}

const TDatasetCollectionItem& TDatasetCollectionItems::Items(int index) const {
  return const_cast<TDatasetCollectionItems*>(this)->Items(index);
}

std::vector<std::string> SplitTextLines(const std::string& text) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      out.push_back(cur);
      cur.clear();
      // A CR LF pair is one break, so "a\r\n\r\nb" gives "a", "" and "b".
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  // a text ending in a line break has no empty last line, as a string list reads it
  if (!cur.empty() || (text.back() != '\n' && text.back() != '\r')) out.push_back(cur);
  return out;
}

}  // namespace kvr::report
