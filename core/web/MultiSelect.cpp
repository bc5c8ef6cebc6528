#include "core/web/MultiSelect.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "core/web/HtmlWriter.h"

namespace kvr::web {

namespace {

std::string Count(std::string text, size_t n) {
  const std::string mark = "{count}";
  if (const auto at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), std::to_string(n));
  return text;
}

std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

bool TIWMultiSelect::Matches(const MultiSelectOption& o) const {
  return SearchTerm.empty() || Lower(o.Caption).find(Lower(SearchTerm)) != std::string::npos;
}

std::string TIWMultiSelect::AvailableText() const {
  const auto n = static_cast<size_t>(std::count_if(Options.begin(), Options.end(), [](const auto& o) { return !o.Selected; }));
  if (n == 0) return Texts.NoneAvailable;
  return Count(n == 1 ? Texts.AvailableOne : Texts.AvailableMany, n);
}

std::string TIWMultiSelect::SelectedText() const {
  const auto n = static_cast<size_t>(std::count_if(Options.begin(), Options.end(), [](const auto& o) { return o.Selected; }));
  return n == 0 ? Texts.NoneSelected : Count(Texts.Selected, n);
}

std::string TIWMultiSelect::MatchesText() const {
  if (SearchTerm.empty()) return {};
  const auto n = static_cast<size_t>(std::count_if(Options.begin(), Options.end(), [this](const auto& o) { return Matches(o); }));
  if (n == 0) return Texts.NoMatch;
  return Count(n == 1 ? Texts.MatchesOne : Texts.MatchesMany, n);
}

void TIWMultiSelect::ValidatePosted(const PostedValues& v) const {
  if (!ShownAndEnabled() || !v.Has(Name() + ".$")) return;
  const auto* posted = v.All(Name());
  if (!posted) return;
  std::set<std::string> offered;
  for (const auto& o : Options) offered.insert(o.Value);
  for (const auto& p : *posted)
    if (!offered.count(p)) throw EventRefused("Error: valor no ofrecido en " + Name());
}

void TIWMultiSelect::ApplyPosted(const PostedValues& v) {
  if (!ShownAndEnabled() || !v.Has(Name() + ".$")) return;
  std::set<std::string> chosen;
  if (const auto* posted = v.All(Name())) chosen.insert(posted->begin(), posted->end());
  for (auto& o : Options) o.Selected = chosen.count(o.Value) > 0;
  if (v.Has(Name() + ".q")) SearchTerm = v.Get(Name() + ".q");
}

void TIWMultiSelect::FireEvent(const std::string& e, const std::string&) {
  // Only the options the search shows are chosen or left at once.
  if (e == "selectall" || e == "deselectall")
    for (auto& o : Options)
      if (Matches(o)) o.Selected = e == "selectall";
}

void TIWMultiSelect::Render(HtmlWriter& w) const {
  const bool live = ShownAndEnabled();
  w.Open("div");
  CommonAttrs(w, "kvr-multiselect d-flex flex-column gap-1");
  w.Void("input").Attr("type", "hidden").Attr("name", Name() + ".$").Attr("value", "1");
  w.Open("div").Attr("class", "input-group input-group-sm");
  w.Void("input").Attr("type", "search").Attr("class", "form-control").Attr("name", Name() + ".q")
      .Attr("id", Name() + "_search").Attr("value", SearchTerm).Attr("placeholder", Texts.Search)
      .Attr("aria-label", Texts.Search).AttrIf(!live, "disabled");
  auto button = [&](const std::string& event, const std::string& caption, const std::string& id) {
    w.Open("button").Attr("type", "button").Attr("class", "btn btn-sm btn-outline-secondary").Attr("id", id);
    w.AttrIf(!live, "disabled");
    if (live) EventAttrs(w, event);
    w.Text(caption).Close();
  };
  button("search", Texts.Search, Name() + "_find");
  button("selectall", Texts.SelectAll, Name() + "_all");
  button("deselectall", Texts.DeselectAll, Name() + "_none");
  w.Close();
  if (!SearchTerm.empty()) w.Open("div").Attr("class", "small kvr-multiselect-matches").Text(MatchesText()).Close();
  // The split in twelfths of the grid (the page allows no inline style).
  const int left = static_cast<int>(std::clamp(SplitRatio, 1.0 / 12, 11.0 / 12) * 12 + 0.5);
  w.Open("div").Attr("class", "row g-2");
  auto pane = [&](bool selected, int width) {
    w.Open("div").Attr("class", "col-" + std::to_string(width));
    w.Open("div").Attr("class", std::string("border rounded p-1 kvr-multiselect-") + (selected ? "selected" : "available"));
    w.Open("div").Attr("class", "fw-semibold small").Text(selected ? SelectedText() : AvailableText()).Close();
    for (size_t i = 0; i < Options.size(); ++i) {
      const auto& o = Options[i];
      if (o.Selected != selected) continue;
      const std::string id = Name() + "_" + std::to_string(i);
      // A hidden option keeps its tick: it is posted all the same.
      w.Open("div").Attr("class", "form-check").AttrIf(!Matches(o), "hidden");
      w.Void("input").Attr("class", "form-check-input").Attr("type", "checkbox").Attr("id", id)
          .Attr("name", Name()).Attr("value", o.Value).AttrIf(o.Selected, "checked").AttrIf(!live, "disabled");
      w.Open("label").Attr("class", "form-check-label").Attr("for", id).Text(o.Caption).Close();
      w.Close();
    }
    w.Close();
    w.Close();
  };
  pane(false, left);
  pane(true, 12 - left);
  w.Close();
  w.Close();
}

}  // namespace kvr::web
