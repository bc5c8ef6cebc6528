/*
 * Owns the components of one web form and renders them as an HTML form. Adopt takes them in under
 * unique names; input checks, letter permissions and rendering then walk the same list in the
 * order of adoption.
 */
#include "core/web/AppForm.h"

#include <stdexcept>

#include "core/web/Application.h"
#include "core/web/HtmlWriter.h"

namespace kvr::web {

TIWAppForm::TIWAppForm(TIWApplication& app, std::string name) : app_(app), name_(std::move(name)) {}

TIWAppForm::~TIWAppForm() = default;

// Takes ownership of a component, which must not be null. Both checks come before the insertion,
// so a refused component leaves the form unchanged.
void TIWAppForm::Adopt(std::unique_ptr<Component> c) {
  if (c->Name().empty() || FindComponent(c->Name()))
    throw std::invalid_argument("duplicate or empty component name: " + c->Name());
  if (c->Parent() && &c->Parent()->Owner() != this) throw std::invalid_argument("parent of another form");
  components_.push_back(std::move(c));
}

Component* TIWAppForm::FindComponent(std::string_view name) const {
  for (const auto& c : components_)
    if (c->Name() == name) return c.get();
  return nullptr;
}

// Returns the first refusal in order of adoption, or an empty text when no component holds one.
std::string TIWAppForm::InputRefusal() const {
  for (const auto& c : components_)
    if (std::string why = c->HeldRefusal(); !why.empty()) return why;
  return {};
}

void TIWAppForm::DropHeldTexts() {
  for (const auto& c : components_) c->DropHeldText();
}

void TIWAppForm::Show() { app_.ShowForm(*this); }

// Only marks the form; the object and its components live on.
void TIWAppForm::Release() { released_ = true; }

void TIWAppForm::ApplyLetters() {
  for (const auto& c : components_)
    if (!c->Letters.empty() && c->Enabled && !HoldsAnyLetter(c->Letters)) {
      c->Enabled = false;
      // Marks what was disabled here, so that ReleaseLetters does not enable a component that was
      // already off for another reason.
      c->OffForLetters = true;
    }
}

void TIWAppForm::ReleaseLetters() {
  for (const auto& c : components_)
    if (c->OffForLetters) {
      c->Enabled = true;
      c->OffForLetters = false;
    }
}

std::string TIWAppForm::RenderHtml() const {
  HtmlWriter w;
  w.Open("form").Attr("id", "kvr-form").Attr("data-form", name_).Attr("autocomplete", "off");
  w.AttrIf(!Css.empty(), "class", Css);
  w.Void("input").Attr("type", "hidden").Attr("name", "form").Attr("value", name_);
  w.Void("input").Attr("type", "hidden").Attr("name", "token").Attr("value", app_.SecurityToken());
  if (!Title.empty()) w.Open("h1").Attr("class", "kvr-title").Text(Title).Close();
  std::vector<const Component*> top;
  // Only visible components without a parent are handed over as the top level.
  for (const auto& c : components_)
    if (!c->Parent() && c->Visible) top.push_back(c.get());
  RenderControls(w, top);
  w.Close();
  return w.Take();
}

}  // namespace kvr::web
