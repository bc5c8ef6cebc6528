#include "core/web/Grid.h"

#include <algorithm>
#include <numeric>

#include "core/web/HtmlWriter.h"

namespace kvr::web {

namespace {
std::string Lower(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}
bool IsNumber(const std::string& s, size_t& out) {
  if (s.empty() || s.size() > 9 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  out = std::stoul(s);
  return true;
}
void Refuse(const std::string& name) { throw EventRefused("Error: valor no válido para " + name); }
}  // namespace

MemoryRowSource::MemoryRowSource(std::vector<std::string> fields, std::string key_field)
    : fields_(std::move(fields)), key_index_(-1) {
  key_index_ = FieldIndex(key_field);
  if (key_index_ < 0) throw std::invalid_argument("unknown key field " + key_field);
}

int MemoryRowSource::FieldIndex(const std::string& f) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i] == f) return static_cast<int>(i);
  return -1;
}

void MemoryRowSource::AddRow(std::vector<std::string> values) {
  values.resize(fields_.size());
  rows_.push_back(std::move(values));
  ApplyQuery(query_);
}

void MemoryRowSource::Clear() {
  rows_.clear();
  view_.clear();
}

void MemoryRowSource::ApplyQuery(const GridQuery& query) {
  query_ = query;
  view_.clear();
  for (size_t r = 0; r < rows_.size(); ++r) {
    bool keep = true;
    for (const auto& rule : query.Rules) {
      int f = FieldIndex(rule.Field);
      if (f < 0 || rule.Value.empty()) continue;
      if (Lower(rows_[r][f]).find(Lower(rule.Value)) == std::string::npos) keep = false;
    }
    if (keep) view_.push_back(r);
  }
  std::vector<std::pair<int, bool>> keys;
  if (query.Sort.empty() && !query.SortField.empty())
    keys.push_back({FieldIndex(query.SortField), query.SortDescending});
  for (const auto& item : query.Sort) keys.push_back({FieldIndex(item.Field), item.Descending});
  std::erase_if(keys, [](const auto& k) { return k.first < 0; });
  if (!keys.empty())
    std::stable_sort(view_.begin(), view_.end(), [&](size_t a, size_t b) {
      for (const auto& [f, desc] : keys) {
        const std::string &x = rows_[a][f], &y = rows_[b][f];
        if (x != y) return desc ? y < x : x < y;
      }
      return false;
    });
}

std::string MemoryRowSource::RowKey(size_t row) const { return rows_.at(view_.at(row))[key_index_]; }

std::string MemoryRowSource::Value(size_t row, const std::string& field) const {
  int f = FieldIndex(field);
  return f < 0 ? std::string() : rows_.at(view_.at(row))[f];
}

const GridColumn* TIWGrid::Column(const std::string& field) const {
  for (const auto& c : Columns)
    if (c.Field == field) return &c;
  return nullptr;
}

size_t TIWGrid::PageCount() const {
  size_t rows = Source ? Source->RowCount() : 0;
  size_t ps = std::max<size_t>(PageSize, 1);
  return std::max<size_t>(1, (rows + ps - 1) / ps);
}

void TIWGrid::Refresh() {
  if (Source) Source->ApplyQuery(Query);
  Page = std::min(Page, PageCount() - 1);
}

void TIWGrid::SortBy(const std::string& field, bool add) {
  auto& items = Query.Sort;
  // A query set up with only the single-column fields counts as that item.
  if (items.empty() && !Query.SortField.empty()) items.push_back({Query.SortField, Query.SortDescending});
  auto it = std::find_if(items.begin(), items.end(), [&](const GridSortItem& i) { return i.Field == field; });
  if (add) {
    if (it != items.end())
      it->Descending = !it->Descending;
    else
      items.push_back({field, false});
  } else {
    const bool again = items.size() == 1 && it != items.end();
    items = {{field, again ? !it->Descending : false}};
  }
  Query.SortField = items.front().Field;
  Query.SortDescending = items.front().Descending;
  Refresh();
  if (OnQueryChange) OnQueryChange();
}

bool TIWGrid::KeyOnPage(const std::string& key) const {
  if (!Source || key.empty()) return false;
  size_t ps = std::max<size_t>(PageSize, 1);
  size_t first = Page * ps, last = std::min(Source->RowCount(), first + ps);
  for (size_t r = first; r < last; ++r)
    if (Source->RowKey(r) == key) return true;
  return false;
}

void TIWGrid::ValidatePosted(const PostedValues& v) const {}

void TIWGrid::ApplyPosted(const PostedValues& v) {
  pending_rules_.clear();
  if (!ShownAndEnabled()) return;
  for (const auto& c : Columns) {
    if (!c.Searchable) continue;
    std::string name = Name() + ".$s." + c.Field;
    if (v.Has(name)) pending_rules_.push_back({c.Field, "cn", v.Get(name)});
  }
}

bool TIWGrid::HasHandler(const std::string& e) const {
  return e == "page" || e == "sort" || e == "sortadd" || e == "search" || (e == "select") ||
         (e == "dblclick" && OnDblClickRow) || (e == "btn" && OnButtonClick);
}

void TIWGrid::CheckEvent(const std::string& e, const std::string& p) const {
  Component::CheckEvent(e, p);
  size_t n = 0;
  if (e == "page" && !(IsNumber(p, n) && n < PageCount())) Refuse(Name());
  if (e == "sort" || e == "sortadd") {
    const GridColumn* c = Column(p);
    if (!c || !c->Sortable) Refuse(Name());
  }
  // Only a row the server showed on this page can be chosen.
  if ((e == "select" || e == "dblclick") && !KeyOnPage(p)) Refuse(Name());
  if (e == "btn" &&
      std::none_of(Buttons.begin(), Buttons.end(),
                   [&](const GridButton& b) { return b.Name == p && !b.Separator; }))
    Refuse(Name());
}

void TIWGrid::FireEvent(const std::string& e, const std::string& p) {
  if (e == "page") {
    Page = std::stoul(p);
  } else if (e == "sort" || e == "sortadd") {
    SortBy(p, e == "sortadd");
  } else if (e == "search") {
    Query.Rules = pending_rules_;
    Page = 0;
    Refresh();
    if (OnQueryChange) OnQueryChange();
  } else if (e == "select") {
    SelectedKey = p;
    if (OnSelectRow) OnSelectRow();
  } else if (e == "dblclick") {
    SelectedKey = p;
    if (OnDblClickRow) OnDblClickRow();
  } else if (e == "btn") {
    OnButtonClick(p);
  }
}

void TIWGrid::Render(HtmlWriter& w) const {
  bool live = ShownAndEnabled();
  w.Open("div");
  CommonAttrs(w, "kvr-grid");
  if (!Buttons.empty()) {
    w.Open("div").Attr("class", "btn-toolbar gap-1 mb-1");
    for (const auto& b : Buttons) {
      if (b.Separator) {
        w.Open("span").Attr("class", "vr mx-1").Attr("role", "separator").Close();
        continue;
      }
      w.Open("button").Attr("type", "button").Attr("class", "btn btn-sm btn-outline-secondary")
          .Attr("id", Name() + ".btn." + b.Name).AttrIf(!live, "disabled");
      if (!b.Hint.empty()) w.Attr("title", b.Hint);
      if (live) EventAttrs(w, "btn", b.Name);
      if (!b.Icon.empty()) w.Open("i").Attr("class", "bi bi-" + b.Icon).Close().Text(" ");
      w.Text(b.Caption).Close();
    }
    w.Close();
  }
  w.Open("table").Attr("class", "table table-sm table-hover table-bordered mb-1");
  w.Open("thead").Open("tr");
  for (const auto& c : Columns) {
    w.Open("th").Attr("scope", "col");
    if (c.Width > 0) w.Attr("style", "width:" + std::to_string(c.Width) + "px");
    if (c.Sortable && live) {
      // Shift+click: the browser script posts "sortadd" instead.
      w.Open("a").Attr("href", "#").Attr("class", "kvr-sort");
      EventAttrs(w, "sort", c.Field);
      w.Text(c.Caption);
      const auto& items = Query.Sort;
      for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].Field != c.Field) continue;
        w.Text(items[i].Descending ? " ▼" : " ▲");
        if (items.size() > 1) w.Open("sup").Text(std::to_string(i + 1)).Close();
      }
      if (items.empty() && Query.SortField == c.Field) w.Text(Query.SortDescending ? " ▼" : " ▲");
      w.Close();
    } else {
      w.Text(c.Caption);
    }
    w.Close();
  }
  w.Close();
  if (ShowSearch && live) {
    w.Open("tr").Attr("class", "kvr-search");
    for (const auto& c : Columns) {
      w.Open("th");
      if (c.Searchable) {
        std::string current;
        for (const auto& r : Query.Rules)
          if (r.Field == c.Field) current = r.Value;
        w.Void("input").Attr("type", "search").Attr("class", "form-control form-control-sm")
            .Attr("name", Name() + ".$s." + c.Field).Attr("value", current).Attr("aria-label", c.Caption);
        EventAttrs(w, "search", {}, "keyup[key=='Enter'], search");
      }
      w.Close();
    }
    w.Close();
  }
  w.Close();  // thead
  w.Open("tbody");
  size_t rows = Source ? Source->RowCount() : 0;
  size_t ps = std::max<size_t>(PageSize, 1);
  size_t first = std::min(Page * ps, rows), last = std::min(rows, first + ps);
  for (size_t r = first; r < last; ++r) {
    std::string key = Source->RowKey(r);
    w.Open("tr").Attr("data-key", key).AttrIf(key == SelectedKey, "class", "table-active");
    if (live) {
      EventAttrs(w, "select", key, "click");
    }
    for (const auto& c : Columns) {
      std::string v = Source->Value(r, c.Field);
      w.Open("td");
      if (c.ImageFor) {
        std::string img = c.ImageFor(v);
        if (!img.empty()) w.Void("img").Attr("src", "files/" + img).Attr("alt", v);
      } else {
        w.Text(v);
      }
      w.Close();
    }
    w.Close();
  }
  w.Close().Close();  // tbody, table
  size_t pages = PageCount();
  w.Open("nav").Attr("class", "d-flex align-items-center gap-2 small kvr-pager");
  auto pager_button = [&](const char* icon, size_t target, bool enabled) {
    w.Open("button").Attr("type", "button").Attr("class", "btn btn-sm btn-light").AttrIf(!enabled || !live, "disabled");
    if (enabled && live) EventAttrs(w, "page", std::to_string(target));
    w.Open("i").Attr("class", std::string("bi bi-") + icon).Close().Close();
  };
  pager_button("chevron-double-left", 0, Page > 0);
  pager_button("chevron-left", Page > 0 ? Page - 1 : 0, Page > 0);
  w.Open("span").Text(std::to_string(Page + 1) + " / " + std::to_string(pages) + " (" + std::to_string(rows) + ")").Close();
  pager_button("chevron-right", Page + 1, Page + 1 < pages);
  pager_button("chevron-double-right", pages - 1, Page + 1 < pages);
  w.Close();
  w.Close();
}

}  // namespace kvr::web
