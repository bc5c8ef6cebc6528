/*
 * Supplies the ground behaviour of a control: lookup of posted values, the checks that walk up the
 * parent chain, and the drawing of siblings as labelled fields. CheckEvent asks for a handler
 * first and then for ShownAndEnabled, while EventLettersHeld tests the rights letters alone.
 * Drawing runs from a container's RenderChildren to RenderControls, which calls each control's
 * Render.
 */
#include "core/web/Component.h"

#include "core/foundation/KVR.TextEncoding.h"
#include "core/web/AppForm.h"
#include "core/web/HtmlWriter.h"

namespace kvr::web {

std::string PostedValues::Get(std::string_view name) const {
  auto it = values_.find(std::string(name));
  // A missing name and an empty list both give an empty string, so a caller that must tell them
  // from a posted empty value asks Has first.
  return it == values_.end() || it->second.empty() ? std::string() : it->second.front();
}

const std::vector<std::string>* PostedValues::All(std::string_view name) const {
  auto it = values_.find(std::string(name));
  return it == values_.end() ? nullptr : &it->second;
}

Component::Component(TIWAppForm& owner, std::string name, Component* parent)
    : owner_(owner), name_(std::move(name)), parent_(parent), creation_index_(owner.NextCreationIndex()) {}

Component::~Component() = default;

TIWApplication& Component::App() const { return owner_.App(); }

bool Component::ShownAndEnabled() const {
  // Each parent is asked about its direct child on the path, so a button deep inside a tab page
  // fails here as soon as that page is not the active one.
  for (const Component* c = this; c; c = c->parent_)
    if (!c->Visible || !c->Enabled || (c->parent_ && !c->parent_->ShowsChild(*c)) ||
        (!c->Letters.empty() && !owner_.HoldsAnyLetter(c->Letters)))
      return false;
  return true;
}

const std::string& Component::LettersFor(const std::string&, const std::string&) const { return Letters; }

bool Component::EventLettersHeld(const std::string& event, const std::string& param) const {
  // LettersFor lets an override answer for the part that param names; the loop then starts at the
  // parent, since the control's own letters are settled here.
  if (const std::string& own = LettersFor(event, param); !own.empty() && !owner_.HoldsAnyLetter(own)) return false;
  for (const Component* c = parent_; c; c = c->parent_)
    if (!c->Letters.empty() && !owner_.HoldsAnyLetter(c->Letters)) return false;
  return true;
}

std::optional<std::string> Component::GetText(std::string_view prop) const {
  if (prop == "Hint") return Hint;
  return std::nullopt;
}

bool Component::SetText(std::string_view prop, const std::string& value) {
  if (prop == "Hint") {
    Hint = value;
    return true;
  }
  return false;
}

void Component::CheckEvent(const std::string& event, const std::string& param) const {
  if (!HasHandler(event)) throw EventRefused("Error: evento desconocido " + name_ + "." + event);
  if (!ShownAndEnabled()) throw EventRefused("Error: el control " + name_ + " no está disponible");
}

void RenderControls(HtmlWriter& w, const std::vector<const Component*>& controls) {
  // The box at `at` and the controls after it that sit beside it; `at` is
  // moved to the last one drawn.
  auto box = [&](size_t& at) {
    size_t last = at;
    while (last + 1 < controls.size() && controls[last + 1]->BesideBox) ++last;
    if (last == at) return controls[at]->Render(w);
    w.Open("div").Attr("class", "input-group input-group-sm flex-nowrap has-validation kvr-box-group");
    for (size_t k = at; k <= last; ++k) controls[k]->Render(w);
    w.Close();
    at = last;
  };
  for (size_t i = 0; i < controls.size(); ++i) {
    const Component* next = i + 1 < controls.size() ? controls[i + 1] : nullptr;
    if (next && controls[i]->LabelFor(next) == next) {
      w.Open("div").Attr("class", "kvr-field");
      controls[i]->RenderLabelOf(w, *next);
      // Steps over the caption's partner, and box may move i further. With a caption at 0, a box
      // at 1 and joined buttons at 2 and 3, i ends at 3 and nothing is drawn twice.
      ++i;
      box(i);
      w.Close();
    } else if (controls[i]->TakesLabel()) {
      box(i);
    } else {
      controls[i]->Render(w);
    }
  }
}

void Component::RenderChildren(HtmlWriter& w) const {
  std::vector<const Component*> children;
  // Hidden controls are dropped before pairing, so a caption pairs with the next visible sibling.
  for (const auto& c : owner_.Components())
    if (c->Parent() == this && c->Visible) children.push_back(c.get());
  RenderControls(w, children);
}


void Component::EventAttrs(HtmlWriter& w, std::string_view event, std::string_view param,
                           std::string_view trigger) const {
  w.Attr("hx-post", "$/event").Attr("hx-vals", EventVals(name_, event, param));
  if (!trigger.empty()) w.Attr("hx-trigger", trigger);
}

void Component::CommonAttrs(HtmlWriter& w, std::string_view base_class) const {
  w.Attr("id", name_);
  std::string cls(base_class);
  if (!Css.empty()) cls += (cls.empty() ? "" : " ") + Css;
  if (!cls.empty()) w.Attr("class", cls);
  if (!Hint.empty()) w.Attr("title", Hint);
}

}  // namespace kvr::web
