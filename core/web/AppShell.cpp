/*
 * Writes the bar and breadcrumbs around a session's active form, and tells whether an action name
 * belongs to that frame. Both functions work only on the ShellFrame they are given and keep
 * nothing between calls. The renderer gives menu choices and earlier crumbs an "act" event of
 * kShellComponent carrying the action's name; Offers looks a name up in the same two lists, so an
 * event can be checked against the frame as it stands when it arrives.
 */
#include "core/web/AppShell.h"

#include "core/web/HtmlWriter.h"

namespace kvr::web {

// The empty name is turned away first because the crumb of the page shown has an empty Action,
// which the second loop would otherwise match.
bool ShellFrame::Offers(const std::string& action) const {
  if (action.empty()) return false;
  for (const auto& a : UserActions)
    if (a.Name == action) return true;
  for (const auto& c : Crumbs)
    if (c.Action == action) return true;
  return false;
}

void RenderShellFrame(HtmlWriter& w, const ShellFrame& f) {
  w.Open("header").Attr("class", "navbar navbar-dark bg-primary kvr-appbar");
  w.Open("div").Attr("class", "container-fluid flex-nowrap gap-2");
  w.Open("span").Attr("class", "navbar-brand me-0 text-truncate");
  w.Open("i").Attr("class", "bi bi-grid-3x3-gap-fill me-2").Attr("aria-hidden", "true").Close();
  w.Text(f.Product).Close();
  if (!f.Company.empty()) {
    w.Open("span")
        .Attr("class", "navbar-text kvr-appbar-company text-truncate")
        .Attr("title", f.Company);
    w.Open("i").Attr("class", "bi bi-building me-1").Attr("aria-hidden", "true").Close();
    w.Text(f.Company).Close();
  }
  if (!f.User.empty()) {
    // A disclosure, not a script's drop-down: it opens and closes by itself
    // with the mouse and the keyboard.
    w.Open("details").Attr("class", "dropdown kvr-usermenu ms-auto");
    w.Open("summary")
        .Attr("class", "btn btn-sm btn-outline-light text-truncate")
        .Attr("title", f.User);
    w.Open("i").Attr("class", "bi bi-person-circle").Attr("aria-hidden", "true").Close();
    w.Open("span").Attr("class", "kvr-appbar-user ms-1").Text(f.User).Close();
    w.Close();
    // With no actions the list is left out, so the menu opens on nothing rather than on an empty
    // box.
    if (!f.UserActions.empty()) {
      w.Open("ul").Attr("class", "dropdown-menu dropdown-menu-end");
      for (const auto& a : f.UserActions) {
        // The id and the posted value both come from the action's name, so names must differ
        // within a frame, crumbs included, for the ids to stay unique.
        w.Open("li")
            .Open("button")
            .Attr("type", "button")
            .Attr("class", "dropdown-item")
            .Attr("id", std::string(kShellComponent) + "." + a.Name)
            .Attr("hx-post", "$/event")
            .Attr("hx-vals", EventVals(kShellComponent, "act", a.Name))
            .Attr("hx-include", "#kvr-form");
        if (!a.Icon.empty())
          w.Open("i")
              .Attr("class", "bi bi-" + a.Icon + " me-2")
              .Attr("aria-hidden", "true")
              .Close();
        // The first Close ends the button, the second its list item.
        w.Text(a.Caption).Close().Close();
      }
      w.Close();
    }
    w.Close();
  }
  w.Close().Close();  // container, header
  // The home page alone needs no breadcrumbs: its title says it.
  if (f.Crumbs.size() < 2) return;
  w.Open("nav").Attr("class", "kvr-crumbs").Attr("aria-label", "Ruta");
  w.Open("ol").Attr("class", "breadcrumb mb-0");
  // With crumbs Home, Orders and Edit, i = 2 is the last: it is plain text marked as the current
  // page, while 0 and 1 become links.
  for (size_t i = 0; i < f.Crumbs.size(); ++i) {
    const ShellCrumb& c = f.Crumbs[i];
    const bool last = i + 1 == f.Crumbs.size();
    w.Open("li")
        .Attr("class", last ? "breadcrumb-item active" : "breadcrumb-item")
        .AttrIf(last, "aria-current", "page");
    // An earlier crumb without an action is drawn as text too, since Offers would refuse the empty
    // name its click would post.
    if (!last && !c.Action.empty()) {
      // Back to that page, as its forms' own back buttons would go.
      w.Open("a")
          .Attr("href", "#")
          .Attr("class", "kvr-crumb")
          .Attr("id", std::string(kShellComponent) + "." + c.Action)
          .Attr("hx-post", "$/event")
          .Attr("hx-vals", EventVals(kShellComponent, "act", c.Action))
          .Attr("hx-include", "#kvr-form")
          .Text(c.Caption)
          .Close();
    } else {
      w.Text(c.Caption);
    }
    w.Close();
  }
  w.Close().Close();
}

}  // namespace kvr::web
