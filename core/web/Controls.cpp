/*
 * Implements the concrete controls: labels, text boxes, choices, buttons, containers, tabs,
 * dialogs, timers, uploads, menus and a PDF box. Input controls check a posted value in
 * ValidatePosted and store it in ApplyPosted; events pass CheckEvent before FireEvent runs the
 * handler, and several handlers rely on the values applied before them. Render then writes the
 * current state as HTML, with the htmx attributes that post the next event. The edit, check, combo
 * and radio inputs test ShownAndEnabled both when drawing and when applying, so a box drawn
 * disabled also ignores what is posted for it.
 */
#include "core/web/Controls.h"

#include <tuple>
#include <algorithm>
#include <utility>

#include "core/web/AppForm.h"
#include "core/web/Application.h"
#include "core/web/HtmlWriter.h"

namespace kvr::web {

namespace {
// Shared text-property plumbing: a table of word -> member.
template <class T>
std::optional<std::string> GetFrom(const T& self, std::string_view prop,
                                   std::initializer_list<std::pair<std::string_view, std::string T::*>> table) {
  for (auto& [word, member] : table)
    if (prop == word) return self.*member;
  // The qualified call reaches the base version directly. A plain virtual call would land in the
  // override that called this helper and recurse without end.
  return self.Component::GetText(prop);
}
template <class T>
bool SetIn(T& self, std::string_view prop, const std::string& value,
           std::initializer_list<std::pair<std::string_view, std::string T::*>> table) {
  // The first matching word wins and the value is stored as given; a word outside the table goes
  // on to Component, whose false result tells the caller that no property took the text.
  for (auto& [word, member] : table)
    if (prop == word) {
      self.*member = value;
      return true;
    }
  return self.Component::SetText(prop, value);
}
// Turns a failed check into a refusal. It is called from ValidatePosted and CheckEvent methods,
// before any state changes.
void RefuseUnless(bool ok, const std::string& what) {
  if (!ok) throw EventRefused("Error: valor no válido para " + what);
}
}  // namespace

// ---- label
std::optional<std::string> TIWLabel::GetText(std::string_view p) const { return GetFrom<TIWLabel>(*this, p, {{"Caption", &TIWLabel::Caption}}); }
bool TIWLabel::SetText(std::string_view p, const std::string& v) { return SetIn<TIWLabel>(*this, p, v, {{"Caption", &TIWLabel::Caption}}); }
void TIWLabel::FireEvent(const std::string& e, const std::string&) {
  if (e == "click" && OnClick) OnClick();
}
const Component* TIWLabel::LabelFor(const Component* next) const {
  // A clickable label or a heading stands on its own and is not merged into a field, even when an
  // input follows it.
  if (OnClick || HeadingLevel > 0 || !next) return nullptr;
  // When FocusControl is set it decides alone: a label that names another control does not become
  // the caption of its neighbour.
  if (FocusControl) return FocusControl == next ? next : nullptr;
  return next->TakesLabel() ? next : nullptr;
}
void TIWLabel::RenderLabelOf(HtmlWriter& w, const Component& control) const {
  w.Open("label");
  CommonAttrs(w, "form-label kvr-label");
  w.Attr("for", control.Name()).TextLines(Caption).Close();
}
void TIWLabel::Render(HtmlWriter& w) const {
  // The order of the branches is the priority: a usable click handler beats a heading level, and a
  // heading beats FocusControl. A label whose handler cannot run now falls through to the later
  // branches and, if none fits, ends as a greyed span.
  if (OnClick && ShownAndEnabled()) {
    w.Open("a").Attr("href", "#");
    CommonAttrs(w, "kvr-label kvr-link");
    EventAttrs(w, "click");
  } else if (HeadingLevel >= 1 && HeadingLevel <= 6) {
    // Builds the tag from one digit, so level 3 gives "h3"; the range test above keeps the sum
    // within '1' to '6'.
    w.Open(std::string("h") + static_cast<char>('0' + HeadingLevel));
    CommonAttrs(w, "kvr-label");
  } else if (FocusControl && FocusControl->Visible) {
    w.Open("label");
    CommonAttrs(w, "form-label kvr-label");
    w.Attr("for", FocusControl->Name());
  } else {
    w.Open("span");
    CommonAttrs(w, OnClick ? "kvr-label kvr-link text-body-secondary" : "kvr-label");
    w.AttrIf(bool(OnClick), "aria-disabled", "true");
  }
  w.TextLines(Caption).Close();
}
void TIWLink::Render(HtmlWriter& w) const {
  // Without an address the link is drawn by the label's own code, click handler included.
  if (URL.empty()) return TIWLabel::Render(w);
  w.Open("a").Attr("href", URL);
  CommonAttrs(w, "kvr-label kvr-link");
  w.Text(Caption).Close();
}

// ---- edit and memo
std::optional<std::string> TIWEdit::GetText(std::string_view p) const {
  // "Text" stays out of the table because it is read through Value(), while SetText writes the
  // Text member.
  if (p == "Text") return Value();
  return GetFrom<TIWEdit>(*this, p, {{"Placeholder", &TIWEdit::Placeholder}});
}
bool TIWEdit::SetText(std::string_view p, const std::string& v) {
  if (p == "Text") {
    Text = v;
    return true;
  }
  return SetIn<TIWEdit>(*this, p, v, {{"Placeholder", &TIWEdit::Placeholder}});
}
// One test for validating, applying, the change event and the held text, so these four agree on
// when the box belongs to the user.
bool TIWEdit::Accepts() const { return ShownAndEnabled() && !ReadOnly && !(DataField && DataField->ReadOnly()); }
void TIWEdit::ValidatePosted(const PostedValues& v) const {
  // A name that was not posted means the page did not send this box, which differs from an empty
  // text: the stored value is left as it is.
  if (!Accepts() || !v.Has(Name())) return;
  if (MaxLength > 0) {
    std::string s = v.Get(Name());
    size_t chars = 0;
    // Counts UTF-8 characters instead of bytes. Continuation bytes have the form 10xxxxxx, so the
    // mask gives 0x80 and they add nothing: "año" takes four bytes and counts as three.
    for (unsigned char c : s) chars += (c & 0xC0) != 0x80;
    RefuseUnless(chars <= MaxLength, Name());
  }
}
void TIWEdit::ApplyPosted(const PostedValues& v) {
  // Values of read-only, hidden or disabled inputs are the server's, never the browser's.
  if (!Accepts() || !v.Has(Name())) return;
  std::string s = v.Get(Name());
  // A text the box does not take never reaches its value: it stays in the
  // box, marked, for the user to correct.
  if (!Refusal(s, CaptionText()).empty()) {
    // The field or Text keeps its earlier value; HeldRefusal works out the message again from this
    // copy when it is needed.
    held_ = std::move(s);
    return;
  }
  // An accepted text ends an earlier refusal, so the error mark disappears at the next drawing.
  held_.reset();
  if (DataField) {
    // The field is written only when the text differs, so posting a form without changes makes no
    // SetText call on it.
    if (DataField->GetText() != s) DataField->SetText(s);
  } else {
    Text = std::move(s);
  }
}
void TIWEdit::FireEvent(const std::string& e, const std::string&) {
  if (e == "change" && OnChange) OnChange();
}
// Finds the words a refusal uses for this box: the caption control if one is set, else the label
// drawn with it, else the control's name.
std::string TIWEdit::CaptionText() const {
  const Component* caption = CaptionControl;
  if (!caption) {
    // The caption drawn as its label: the control made just before it on
    // the same container, when that one names it.
    const Component* before = nullptr;
    // Remembers the latest sibling seen before this control. Controls of other containers made in
    // between are passed over, since they are not drawn next to it.
    for (const auto& c : Owner().Components()) {
      if (c.get() == this) break;
      if (c->Parent() == Parent()) before = c.get();
    }
    if (before && before->LabelFor(this) == this) caption = before;
  }
  // A caption control without a "Caption" text, or with an empty one, falls back to the name, so
  // the message still says which box it means.
  if (caption)
    if (auto c = caption->GetText("Caption"); c && !c->empty()) return *c;
  return Name();
}
// The message is built on each call and not stored, so it follows a caption that changed after the
// text was held.
std::string TIWEdit::HeldRefusal() const {
  // A box the user can no longer type into holds nothing of his.
  return held_ && Accepts() ? Refusal(*held_, CaptionText()) : std::string();
}
// Only the box's own change is stopped here; a button that needs valid input asks the form through
// TIWButton::EventRefusal.
std::string TIWEdit::EventRefusal(const std::string& e) const {
  return e == "change" ? HeldRefusal() : std::string();
}
void TIWEdit::InvalidAttrs(HtmlWriter& w) const {
  if (HeldRefusal().empty()) return;
  // The id must match the one InvalidFeedback writes, or the browser cannot tie the explanation to
  // the box.
  w.Attr("aria-invalid", "true").Attr("aria-describedby", Name() + ".$why");
}
void TIWEdit::InvalidFeedback(HtmlWriter& w) const {
  std::string why = HeldRefusal();
  if (why.empty()) return;
  // Searching backwards from position 0 is a test for the prefix alone. Its seven characters are
  // cut because the red text under the box already reads as an error.
  if (why.rfind("Error: ", 0) == 0) why.erase(0, 7);
  w.Open("div").Attr("class", "invalid-feedback").Attr("id", Name() + ".$why").Text(why).Close();
}
void TIWEdit::Render(HtmlWriter& w) const {
  w.Void("input");
  const bool invalid = !HeldRefusal().empty();
  CommonAttrs(w, invalid ? "form-control form-control-sm kvr-edit is-invalid" : "form-control form-control-sm kvr-edit");
  // A password never travels back to the browser.
  w.Attr("name", Name()).Attr("type", InputType()).Attr("value", InputValue());
  ExtraInputAttrs(w);
  w.AttrIf(!Placeholder.empty(), "placeholder", Placeholder);
  w.AttrIf(MaxLength > 0, "maxlength", std::to_string(MaxLength));
  w.AttrIf(ShowsReadOnly(), "readonly");
  w.AttrIf(!ShownAndEnabled(), "disabled");
  InvalidAttrs(w);
  // Uses the same test as ApplyPosted, so a box whose value would be ignored does not post a
  // change either.
  if (OnChange && Accepts()) EventAttrs(w, "change", {}, "change");
  // Has to come last: it opens a new element, and attributes written after that would no longer
  // belong to the input.
  InvalidFeedback(w);
}
void TIWMemo::Render(HtmlWriter& w) const {
  w.Open("textarea");
  CommonAttrs(w, "form-control form-control-sm kvr-memo");
  w.Attr("name", Name()).Attr("rows", std::to_string(Rows));
  w.AttrIf(!Placeholder.empty(), "placeholder", Placeholder);
  w.AttrIf(ShowsReadOnly(), "readonly");
  w.AttrIf(!ShownAndEnabled(), "disabled");
  if (OnChange && Accepts()) EventAttrs(w, "change", {}, "change");
  // A textarea has no value attribute; its content is the text between the tags.
  w.Text(Value()).Close();
}

// ---- check box: a hidden marker tells "unchecked" from "not posted"
std::optional<std::string> TIWCheckBox::GetText(std::string_view p) const { return GetFrom<TIWCheckBox>(*this, p, {{"Caption", &TIWCheckBox::Caption}}); }
bool TIWCheckBox::SetText(std::string_view p, const std::string& v) { return SetIn<TIWCheckBox>(*this, p, v, {{"Caption", &TIWCheckBox::Caption}}); }
void TIWCheckBox::ApplyPosted(const PostedValues& v) {
  // For a box named A, "A.$" alone unticks it, "A.$" together with "A" ticks it, and a post with
  // neither leaves Checked alone.
  if (!ShownAndEnabled() || !v.Has(Name() + ".$")) return;
  Checked = v.Has(Name());
}
void TIWCheckBox::FireEvent(const std::string& e, const std::string&) {
  if (e == "click" && OnClick) OnClick();
}
void TIWCheckBox::Render(HtmlWriter& w) const {
  w.Open("div").Attr("class", "form-check kvr-check");
  // The marker is posted even when the box is disabled, while browsers leave a disabled box out.
  // ApplyPosted therefore tests ShownAndEnabled first; otherwise a disabled tick would be read as
  // cleared.
  w.Void("input").Attr("type", "hidden").Attr("name", Name() + ".$").Attr("value", "1");
  w.Void("input");
  CommonAttrs(w, "form-check-input");
  w.Attr("type", "checkbox").Attr("name", Name()).Attr("value", "1");
  w.AttrIf(Checked, "checked").AttrIf(!ShownAndEnabled(), "disabled");
  // The event is called click on the server but hangs on the browser's change, so it is posted
  // once the tick has its new state.
  if (OnClick && ShownAndEnabled()) EventAttrs(w, "click", {}, "change");
  w.Open("label").Attr("class", "form-check-label").Attr("for", Name()).Text(Caption).Close();
  w.Close();
}

// ---- combo box
std::optional<std::string> TIWComboBox::GetText(std::string_view p) const {
  return GetFrom<TIWComboBox>(*this, p, {{"InputTooShortText", &TIWComboBox::InputTooShortText}});
}
bool TIWComboBox::SetText(std::string_view p, const std::string& v) {
  return SetIn<TIWComboBox>(*this, p, v, {{"InputTooShortText", &TIWComboBox::InputTooShortText}});
}
// The comparison comes before the subtraction because both sizes are unsigned and would wrap. With
// a minimum of 3, the term "ñu" counts as two characters and one is missing.
size_t TIWComboBox::MissingTermCharacters() const {
  size_t chars = 0;
  for (unsigned char c : SearchTerm)
    if ((c & 0xC0) != 0x80) ++chars;
  return chars >= MinimumInputLength ? 0 : MinimumInputLength - chars;
}
bool TIWComboBox::Offers(const std::string& value) const {
  // AllowEmpty alone decides about the empty value; the list is not searched for it.
  if (value.empty()) return AllowEmpty;
  return std::any_of(Items.begin(), Items.end(), [&](const ListItem& i) { return i.Value == value; });
}
int TIWComboBox::ItemIndex() const {
  // Reads the value once and compares it with each item. With duplicate values the first position
  // is given, and -1 means that the current value is not in the list.
  std::string v = Value();
  for (size_t i = 0; i < Items.size(); ++i)
    if (Items[i].Value == v) return static_cast<int>(i);
  return -1;
}
void TIWComboBox::ValidatePosted(const PostedValues& v) const {
  if (!ShownAndEnabled() || !v.Has(Name())) return;
  // The check runs against Items as they are now, so the list must still hold the choices that
  // were drawn when the post arrives.
  RefuseUnless(Offers(v.Get(Name())), Name());
}
void TIWComboBox::ApplyPosted(const PostedValues& v) {
  // The term is taken before the test for the choice, so a post that carries just the term still
  // updates the search.
  if (ShownAndEnabled() && v.Has(Name() + ".$term")) SearchTerm = v.Get(Name() + ".$term");
  if (!ShownAndEnabled() || !v.Has(Name())) return;
  std::string s = v.Get(Name());
  // A read-only field fails both branches: the posted choice is dropped and Selected is not
  // touched.
  if (DataField && !DataField->ReadOnly()) {
    const std::string now = DataField->GetText();
    // Tells an untouched list from a real choice. Say the field holds "7", which is not listed,
    // and the first item is "1": the browser shows and posts "1" by itself. That equals the pair
    // noted by Render, so the field keeps "7".
    const bool asDrawn = drawn_ && drawn_->first == now && drawn_->second == s;
    if (now != s && !asDrawn) DataField->SetText(s);
  } else if (!DataField) {
    Selected = std::move(s);
  }
}
void TIWComboBox::FireEvent(const std::string& e, const std::string&) {
  if (e == "change" && OnChange) OnChange();
  // The handler gets the stored SearchTerm and not the event's parameter, so ApplyPosted must run
  // first or it would search for the previous term.
  if (e == "search" && OnSearch) OnSearch(SearchTerm);
}
void TIWComboBox::Render(HtmlWriter& w) const {
  w.Open("div").Attr("class", "kvr-combo");
  if (OnSearch && ShownAndEnabled()) {
    // The term box and the choice below it read as one control: the hint
    // says what to type, the choice shows the current value.
    w.Void("input").Attr("type", "search").Attr("class", "form-control form-control-sm kvr-combo-term")
        .Attr("name", Name() + ".$term").Attr("id", Name() + ".$term").Attr("value", SearchTerm)
        .Attr("placeholder", "Escriba para buscar").Attr("aria-label", "Escriba para buscar")
        .Attr("autocomplete", "off");
    // htmx restarts the delay at each new input, so a search is posted when typing pauses;
    // "changed" skips input that leaves the text the same. The browser's own search event posts
    // without waiting.
    EventAttrs(w, "search", {}, "input changed delay:" + std::to_string(SearchDelayMs) + "ms, search");
    if (const size_t missing = MissingTermCharacters(); missing > 0) {
      std::string hint = InputTooShortText;
      // Puts the number of missing characters in place of the first "%d"; a text without that mark
      // is shown unchanged.
      if (const size_t at = hint.find("%d"); at != std::string::npos) hint.replace(at, 2, std::to_string(missing));
      w.Open("small").Attr("class", "form-text kvr-combo-hint").Text(hint).Close();
    }
  }
  w.Open("select");
  CommonAttrs(w, "form-select form-select-sm");
  w.Attr("name", Name()).AttrIf(!ShownAndEnabled(), "disabled");
  if (OnChange && ShownAndEnabled()) EventAttrs(w, "change", {}, "change");
  std::string v = Value();
  // One empty choice, whether the list holds its own or not.
  const bool listed_empty = std::any_of(Items.begin(), Items.end(), [](const ListItem& i) { return i.Value.empty(); });
  const bool empty_drawn = AllowEmpty && !listed_empty;
  if (empty_drawn) w.Open("option").Attr("value", "").AttrIf(v.empty(), "selected").Text(EmptyText).Close();
  // What the browser shows: the value's choice, else the first one.
  const bool listed = (empty_drawn && v.empty()) ||
                      std::any_of(Items.begin(), Items.end(), [&v](const ListItem& i) { return i.Value == v; });
  // Notes the value and the choice the browser will show for it, for the next ApplyPosted. With
  // items A and B, no empty choice and value C, the pair is C and A; if an empty choice was drawn
  // or the list is empty, the second part is empty.
  drawn_.emplace(v, listed ? v : empty_drawn || Items.empty() ? std::string() : Items.front().Value);
  std::string group;
  bool in_group = false;
  for (const auto& item : Items) {
    // A group opens whenever the name changes, so items of one group must stand together: the
    // order A, B, A draws three groups. An empty name closes the open group and leaves the item
    // outside.
    if (item.Group != group) {
      if (in_group) w.Close();
      group = item.Group;
      in_group = !group.empty();
      if (in_group) w.Open("optgroup").Attr("label", group);
    }
    w.Open("option").Attr("value", item.Value).AttrIf(item.Value == v, "selected");
    if (!item.Icon.empty()) w.Attr("data-icon", item.Icon);
    w.Text(item.Text).Close();
  }
  // The last group has no later item to close it. It must end before the two calls below, which
  // close the select and its div.
  if (in_group) w.Close();
  w.Close().Close();
}

// ---- radio group
void TIWRadioGroup::ValidatePosted(const PostedValues& v) const {
  if (!ShownAndEnabled() || !v.Has(Name())) return;
  std::string s = v.Get(Name());
  // The tests run from left to right, so std::stoul sees one to five digits and can neither throw
  // nor overflow. With three columns "2" passes and "3" is refused.
  bool ok = !s.empty() && s.size() < 6 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
            std::stoul(s) < Columns.size();
  RefuseUnless(ok, Name());
}
void TIWRadioGroup::ApplyPosted(const PostedValues& v) {
  if (!ShownAndEnabled() || !v.Has(Name())) return;
  // Relies on ValidatePosted having refused anything but a short number, as std::stoi throws on
  // other text. ItemIndex is set even when a field is bound.
  ItemIndex = std::stoi(v.Get(Name()));
  if (DataField && !DataField->ReadOnly()) DataField->SetText(std::to_string(ItemIndex));
}
void TIWRadioGroup::FireEvent(const std::string& e, const std::string&) {
  if (e == "click" && OnClick) OnClick();
}
void TIWRadioGroup::Render(HtmlWriter& w) const {
  w.Open("div");
  CommonAttrs(w, "kvr-radio");
  int current = ItemIndex;
  if (DataField) {
    std::string t = DataField->GetText();
    // A bound field decides the mark in place of ItemIndex. Text that is empty, not numeric or
    // longer than five digits gives -1, which matches no position, so no choice is marked.
    current = (!t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }) && t.size() < 6)
                  ? std::stoi(t) : -1;
  }
  for (size_t i = 0; i < Columns.size(); ++i) {
    // Each choice needs its own id for its label, such as "R.0" and "R.1" for a group R, while the
    // shared name makes the browser treat them as one group.
    std::string id = Name() + "." + std::to_string(i);
    w.Open("div").Attr("class", "form-check form-check-inline");
    w.Void("input").Attr("class", "form-check-input").Attr("type", "radio").Attr("id", id).Attr("name", Name())
        .Attr("value", std::to_string(i)).AttrIf(static_cast<int>(i) == current, "checked").AttrIf(!ShownAndEnabled(), "disabled");
    if (OnClick && ShownAndEnabled()) EventAttrs(w, "click", {}, "change");
    w.Open("label").Attr("class", "form-check-label").Attr("for", id).Text(Columns[i]).Close();
    w.Close();
  }
  w.Close();
}

// ---- buttons
std::optional<std::string> TIWButton::GetText(std::string_view p) const { return GetFrom<TIWButton>(*this, p, {{"Caption", &TIWButton::Caption}}); }
bool TIWButton::SetText(std::string_view p, const std::string& v) { return SetIn<TIWButton>(*this, p, v, {{"Caption", &TIWButton::Caption}}); }
void TIWButton::FireEvent(const std::string& e, const std::string&) {
  if (e == "click" && OnClick) OnClick();
}
// Buttons without ValidatesInput run even while a box holds a text it did not take; the others ask
// the form for a refusal first.
std::string TIWButton::EventRefusal(const std::string& e) const {
  return ValidatesInput && e == "click" ? Owner().InputRefusal() : std::string();
}
void TIWButton::ButtonAttrs(HtmlWriter& w, std::string_view base_class) const {
  CommonAttrs(w, base_class);
  // Without type "button" a browser treats the element as a submit button of the form around it.
  w.Attr("type", "button").AttrIf(!Live(), "disabled");
  // A button that shows only its icon is named by its hint.
  w.AttrIf(Caption.empty() && !Hint.empty(), "aria-label", Hint);
  w.AttrIf(Default, "data-kvr-default");
  // The same test as for "disabled" above, so the look of the button and its ability to post
  // cannot disagree.
  if (Live()) EventAttrs(w, "click");
}
void TIWButton::Render(HtmlWriter& w) const {
  w.Open("button");
  // A button with its own Css loses the outline class, so two colour styles do not compete;
  // CommonAttrs then adds Css to the shorter list.
  ButtonAttrs(w, Css.empty() ? "btn btn-sm btn-outline-primary kvr-button" : "btn btn-sm kvr-button");
  // The icon is hidden from screen readers, and the space after it is written just when a caption
  // follows.
  if (!Icon.empty())
    w.Open("i").Attr("class", "bi bi-" + Icon).Attr("aria-hidden", "true").Close().Text(Caption.empty() ? "" : " ");
  w.Text(Caption).Close();
}
void TIWImageButton::Render(HtmlWriter& w) const {
  w.Open("button");
  ButtonAttrs(w, "btn btn-sm btn-link kvr-imagebutton");
  // Named under files/ or with that folder already (the pickers' images).
  auto under = [](const std::string& f) { return f.rfind("files/", 0) == 0 ? f : "files/" + f; };
  // "ver.png" becomes "files/ver.png", while "files/ver.png" stays as it is. The alternative text
  // falls from caption to hint to name, so the picture is described even when no text was set.
  w.Void("img").Attr("src", under(ImageFile)).Attr("alt", !Caption.empty() ? Caption : !Hint.empty() ? Hint : Name());
  if (!ImageFileHover.empty()) w.Attr("data-hover", under(ImageFileHover));
  w.Close();
}

void TIWImage::FireEvent(const std::string& e, const std::string&) {
  if (e == "click" && OnClick) OnClick();
}
void TIWImage::Render(HtmlWriter& w) const {
  w.Void("img");
  CommonAttrs(w, "kvr-image");
  w.Attr("src", ImageFile).Attr("alt", AltText);
  // A size of zero writes no attribute, which leaves the browser to use the picture's natural
  // size.
  w.AttrIf(Width > 0, "width", std::to_string(Width)).AttrIf(Height > 0, "height", std::to_string(Height));
  if (OnClick && ShownAndEnabled()) EventAttrs(w, "click");
}

// ---- containers
void TIWToolBar::Render(HtmlWriter& w) const {
  w.Open("div");
  CommonAttrs(w, "btn-toolbar gap-1 kvr-toolbar");
  w.Attr("role", "toolbar");
  // The children must be written between Open and Close to end up inside this element; the other
  // containers below do the same.
  RenderChildren(w);
  w.Close();
}
void TIWRegion::Render(HtmlWriter& w) const {
  w.Open("div");
  CommonAttrs(w, "kvr-region");
  RenderChildren(w);
  w.Close();
}
std::optional<std::string> TIWGroupBox::GetText(std::string_view p) const { return GetFrom<TIWGroupBox>(*this, p, {{"HeaderCaption", &TIWGroupBox::HeaderCaption}}); }
bool TIWGroupBox::SetText(std::string_view p, const std::string& v) { return SetIn<TIWGroupBox>(*this, p, v, {{"HeaderCaption", &TIWGroupBox::HeaderCaption}}); }
void TIWGroupBox::Render(HtmlWriter& w) const {
  if (Folding) {
    // The open attribute is written at each drawing; whether the user folded the box is not kept
    // here.
    w.Open("details").AttrIf(true, "open");
    CommonAttrs(w, "border rounded p-2 kvr-groupbox kvr-folding");
    w.Open("summary").Attr("class", "fs-6 px-1").Text(HeaderCaption).Close();
    RenderChildren(w);
    w.Close();
    return;
  }
  w.Open("fieldset");
  CommonAttrs(w, "border rounded p-2 kvr-groupbox");
  w.Open("legend").Attr("class", "fs-6 w-auto px-1").Text(HeaderCaption).Close();
  RenderChildren(w);
  w.Close();
}
std::optional<std::string> TIWTabPage::GetText(std::string_view p) const { return GetFrom<TIWTabPage>(*this, p, {{"Caption", &TIWTabPage::Caption}}); }
bool TIWTabPage::SetText(std::string_view p, const std::string& v) { return SetIn<TIWTabPage>(*this, p, v, {{"Caption", &TIWTabPage::Caption}}); }
void TIWTabPage::Render(HtmlWriter& w) const {
  w.Open("div");
  CommonAttrs(w, "kvr-tabpage");
  w.Attr("role", "tabpanel");
  RenderChildren(w);
  w.Close();
}

// Sets the order that ActivePage and the posted tab numbers count in: first the pages that were
// not moved, as the form lists them, then the moved ones in the order of their moves. Pages P, Q
// and R with P moved give Q, R, P.
std::vector<Component*> TIWTabs::Pages() const {
  std::vector<Component*> out, last(moved_.size(), nullptr);
  for (const auto& c : Owner().Components()) {
    if (c->Parent() != this) continue;
    auto it = std::find(moved_.begin(), moved_.end(), c.get());
    if (it == moved_.end())
      out.push_back(c.get());
    else
      last[static_cast<size_t>(it - moved_.begin())] = c.get();
  }
  // A moved page that the form no longer lists leaves its slot null and is skipped. The pointers
  // kept in moved_ are just compared here, not followed.
  for (auto* c : last)
    if (c) out.push_back(c);
  return out;
}
std::string TIWTabs::ActiveCaption(std::string_view none) const {
  const auto pages = Pages();
  // A number outside the pages, such as -1 or any number when there are no pages, gives the
  // caller's own text.
  if (ActivePage < 0 || static_cast<size_t>(ActivePage) >= pages.size()) return std::string(none);
  return pages[static_cast<size_t>(ActivePage)]->GetText("Caption").value_or("");
}
// Switches the page without calling OnChange, which is left to the user's own selection in
// FireEvent. Among equal captions the first page is taken; without a match the active page stays.
bool TIWTabs::ShowPage(std::string_view caption) {
  const auto pages = Pages();
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i]->GetText("Caption").value_or("") == caption) {
      ActivePage = static_cast<int>(i);
      return true;
    }
  return false;
}
// Compares addresses, so it finds the right page even when two captions are equal or the language
// texts changed them.
bool TIWTabs::ShowPage(const Component& page) {
  const auto pages = Pages();
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i] == &page) {
      ActivePage = static_cast<int>(i);
      return true;
    }
  return false;
}
void TIWTabs::MovePageToEnd(Component& page) {
  if (page.Parent() != this) return;
  // Removing the page first keeps it in the list once, and a page moved a second time goes behind
  // the others. Page numbers shift with this while ActivePage keeps its number.
  moved_.erase(std::remove(moved_.begin(), moved_.end(), &page), moved_.end());
  moved_.push_back(&page);
}
// Component::ShownAndEnabled asks this for each step up the parents, so controls on the other
// pages ignore posted values, and the base CheckEvent refuses their events.
bool TIWTabs::ShowsChild(const Component& child) const {
  auto pages = Pages();
  return ActivePage >= 0 && static_cast<size_t>(ActivePage) < pages.size() && pages[ActivePage] == &child;
}
void TIWTabs::CheckEvent(const std::string& e, const std::string& p) const {
  Component::CheckEvent(e, p);
  auto pages = Pages();
  // Digits and length are tested before std::stoul, and the range before the page is looked up, so
  // no step can throw or read past the end. With three pages "2" may pass and "3" is refused.
  bool ok = !p.empty() && p.size() < 6 && std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
            std::stoul(p) < pages.size() && Selectable(*pages[std::stoul(p)]);
  RefuseUnless(ok, Name());
}
void TIWTabs::FireEvent(const std::string& e, const std::string& p) {
  if (e != "select") return;
  // The tab shown already is inert: a second click changes nothing.
  if (std::stoi(p) == ActivePage) return;
  // Set before OnChange so that the handler already finds the new page active. The conversion
  // relies on CheckEvent having let through digits alone.
  ActivePage = std::stoi(p);
  if (OnChange) OnChange();
}
void TIWTabs::Render(HtmlWriter& w) const {
  w.Open("div");
  CommonAttrs(w, "kvr-tabs");
  auto pages = Pages();
  // One page to show needs no row of tabs to choose from: its caption stands
  // over it as the sheet's label.
  const bool strip = std::count_if(pages.begin(), pages.end(), [](const Component* p) { return Selectable(*p); }) > 1;
  // A row of tabs and a single caption exclude each other, but both can be missing: if no valid,
  // visible page is active and there is no row, just an empty sheet is drawn.
  const bool lone = !strip && ActivePage >= 0 && static_cast<size_t>(ActivePage) < pages.size() &&
                    pages[ActivePage]->Visible;
  if (lone) {
    const Component& page = *pages[ActivePage];
    w.Open("div").Attr("class", "nav nav-tabs kvr-tabs-one");
    w.Open("span").Attr("class", "nav-link active").Attr("id", Name() + ".tab" + std::to_string(ActivePage));
    w.Text(page.GetText("Caption").value_or(page.Name())).Close().Close();
  }
  if (strip) {
    w.Open("ul").Attr("class", "nav nav-tabs").Attr("role", "tablist");
    for (size_t i = 0; i < pages.size(); ++i) {
      // Hidden pages are skipped while i still counts them, so the number posted means the same
      // page in CheckEvent. With the middle one of three hidden, the tabs post 0 and 2.
      if (!pages[i]->Visible) continue;
      auto caption = pages[i]->GetText("Caption").value_or(pages[i]->Name());
      const bool active = static_cast<int>(i) == ActivePage;
      const bool live = ShownAndEnabled() && pages[i]->Enabled;
      w.Open("li").Attr("class", "nav-item").Attr("role", "presentation");
      w.Open("a").Attr("class", std::string("nav-link") + (active ? " active" : "") + (live ? "" : " disabled"))
          .Attr("href", "#").Attr("id", Name() + ".tab" + std::to_string(i)).Attr("role", "tab")
          .Attr("aria-selected", active ? "true" : "false");
      // The active tab and the disabled ones get no event attributes, so clicking them posts
      // nothing.
      if (live && !active) EventAttrs(w, "select", std::to_string(i));
      w.AttrIf(!live, "aria-disabled", "true").AttrIf(!live, "tabindex", "-1");
      w.Text(caption).Close().Close();
    }
    w.Close();
  }
  w.Open("div").Attr("class", strip || lone ? "tab-content kvr-tab-content kvr-sheet" : "tab-content kvr-sheet");
  // Inputs on the other pages are therefore not posted, and the Has tests in their ApplyPosted
  // leave their values alone.
  if (ActivePage >= 0 && static_cast<size_t>(ActivePage) < pages.size() && pages[ActivePage]->Visible)
    pages[ActivePage]->Render(w);  // only the active page travels
  w.Close().Close();
}

// ---- message control
std::optional<std::string> TIWMessageBox::GetText(std::string_view p) const {
  return GetFrom<TIWMessageBox>(*this, p, {{"Title", &TIWMessageBox::Title}, {"Text", &TIWMessageBox::Text}});
}
bool TIWMessageBox::SetText(std::string_view p, const std::string& v) {
  return SetIn<TIWMessageBox>(*this, p, v, {{"Title", &TIWMessageBox::Title}, {"Text", &TIWMessageBox::Text}});
}
void TIWMessageBox::ShowMessage(const std::string& text) { App().ShowMessage(Name(), text, Title); }
void TIWMessageBox::ShowConfirm(const std::string& text) {
  // An empty argument falls back to the Text property, which the language texts can set;
  // ShowMessage and ShowPrompt pass their argument on unchanged.
  App().ShowConfirm(Name(), text.empty() ? Text : text, Title, OkCaption, CancelCaption, FocusOnConfirm);
}
void TIWMessageBox::ShowPrompt(const std::string& text, const std::string& defaultText) {
  App().ShowPrompt(Name(), text, Title, defaultText, OkCaption, CancelCaption);
}
void TIWMessageBox::ValidatePosted(const PostedValues& v) const {
  const OpenDialog* d = App().Dialog();
  // "str" is a name shared by the message boxes, so the length is checked just when the open
  // dialog is a prompt of this one.
  if (!d || !d->Prompt || d->Component != Name() || !v.Has("str")) return;
  const std::string s = v.Get("str");
  size_t chars = 0;
  for (unsigned char c : s) chars += (c & 0xC0) != 0x80;
  RefuseUnless(chars <= PromptMaxLength, Name());
}
// Kept until FireEvent hands it to OnPrompt and clears it; a post without "str" leaves an empty
// answer.
void TIWMessageBox::ApplyPosted(const PostedValues& v) { FAnswer = v.Get("str"); }
void TIWMessageBox::CheckEvent(const std::string& e, const std::string& p) const {
  // The base check is not called, so a missing handler is no reason to refuse: a dialog must close
  // even when nothing listens to its answer.
  if (e != "ok" && e != "cancel") throw EventRefused("Error: evento desconocido " + Name() + "." + e);
  const OpenDialog* d = App().Dialog();
  // An alert is closed by its button without a token; a confirmation answers only with its own.
  if (d && !d->Confirm && d->Component == Name() && e == "ok") return;
  // Whatever is not the ok of an alert has to be accepted by the application with the token in p,
  // or it is refused before FireEvent can run a handler.
  if (!App().ConsumeConfirm(Name(), p)) throw EventRefused("Error: confirmación no solicitada");
}
void TIWMessageBox::FireEvent(const std::string& e, const std::string&) {
  const OpenDialog* d = App().Dialog();
  if (d && !d->Confirm && d->Component == Name()) {
    App().CloseDialog();  // an alert's button only closes it
    return;
  }
  // Read before CloseDialog, and reduced to a bool on the next line, so the pointer is not used
  // after the dialog is closed.
  const OpenDialog* answered = App().Answered();
  const bool prompt = answered && answered->Prompt && answered->Component == Name();
  // Closing comes before the handlers, so a handler may open a new dialog without this call
  // closing it again.
  App().CloseDialog();
  // The ok of a prompt goes to OnPrompt alone; OnConfirm is not called for it, even when OnPrompt
  // is not set.
  if (e == "ok" && prompt) {
    // Empties FAnswer before the handler starts, so the typed text is handed over once and is gone
    // even if the handler throws.
    if (OnPrompt) OnPrompt(std::exchange(FAnswer, {}));
  } else if (e == "ok" && OnConfirm) {
    OnConfirm();
  }
  if (e == "cancel" && OnCancel) OnCancel();
  FAnswer.clear();
}

// The form's name in front keeps notices from controls of the same name on different forms apart.
std::string TIWNotification::NotifySource() const { return Owner().Name() + "." + Name(); }
void TIWNotification::ShowError(const std::string& t) { App().Notify(NotifyKind::Error, t, NotifySource()); }
void TIWNotification::ShowSuccess(const std::string& t) { App().Notify(NotifyKind::Success, t, NotifySource()); }
void TIWNotification::ShowInfo(const std::string& t) { App().Notify(NotifyKind::Information, t, NotifySource()); }

// ---- timer: a new element per start, so the browser arms it once
void TIWTimer::CheckEvent(const std::string& e, const std::string& p) const {
  // Visible and the containers are not asked, unlike in the base check: a timer shows nothing, so
  // Enabled alone decides here and in Render.
  if (!HasHandler(e)) throw EventRefused("Error: evento desconocido " + Name() + "." + e);
  if (!Enabled) throw EventRefused("Error: el control " + Name() + " no está disponible");
}
void TIWTimer::FireEvent(const std::string& e, const std::string&) {
  if (e != "timer" || !OnTimer) return;
  // The number is part of the element's id, so "T.t0" becomes "T.t1" and the browser sees a new
  // element. It is raised before the handler so that it counts even if OnTimer throws.
  ++generation_;  // a timer still enabled after its tick fires again
  OnTimer();
}
void TIWTimer::Render(HtmlWriter& w) const {
  if (!Enabled) return;
  w.Open("div").Attr("id", Name() + ".t" + std::to_string(generation_)).Attr("class", "kvr-timer d-none");
  // An interval of zero or less becomes 1 ms.
  EventAttrs(w, "timer", {}, "load delay:" + std::to_string(std::max(Interval, 1)) + "ms");
  w.Close();
}

// ---- keep-alive: a quiet ping of the page's session
void TIWKeepAlive::Render(HtmlWriter& w) const {
  if (!ShownAndEnabled()) return;
  // The interval is divided down to whole seconds: 2500 gives 2, and 400 gives 0, which is raised
  // to 1. With the swap set to none, the reply changes nothing on the page.
  w.Open("div").Attr("id", Name()).Attr("class", "kvr-keepalive d-none").Attr("aria-hidden", "true")
      .Attr("hx-post", "$/alive").Attr("hx-trigger", "every " + std::to_string(std::max(Interval / 1000, 1)) + "s")
      .Attr("hx-swap", "none").Attr("hx-include", "#kvr-form input[name='token']").Attr("data-kvr-quiet", "");
  w.Close();
}

// ---- file upload
std::optional<std::string> TIWFileUpload::GetText(std::string_view p) const {
  return GetFrom<TIWFileUpload>(*this, p, {{"Caption", &TIWFileUpload::Caption}, {"DragText", &TIWFileUpload::DragText},
                                           {"Tip", &TIWFileUpload::Tip}, {"UploadButtonText", &TIWFileUpload::UploadButtonText}});
}
bool TIWFileUpload::SetText(std::string_view p, const std::string& v) {
  return SetIn<TIWFileUpload>(*this, p, v, {{"Caption", &TIWFileUpload::Caption}, {"DragText", &TIWFileUpload::DragText},
                                            {"Tip", &TIWFileUpload::Tip}, {"UploadButtonText", &TIWFileUpload::UploadButtonText}});
}
bool TIWFileUpload::ExtensionAllowed(const std::string& original) const {
  // An empty list allows any file; with a list, a name without a dot is refused.
  if (AllowedExtensions.empty()) return true;
  // The last dot counts, so "a.tar.GZ" is judged as ".gz".
  auto dot = original.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = original.substr(dot);
  // Only the name's ending is lowered, so AllowedExtensions must hold lower-case entries with
  // their dot. Taking unsigned char matters because std::tolower is undefined for negative values,
  // which bytes of accented letters can be.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::find(AllowedExtensions.begin(), AllowedExtensions.end(), ext) != AllowedExtensions.end();
}
void TIWFileUpload::Render(HtmlWriter& w) const {
  w.Open("div");
  CommonAttrs(w, "kvr-upload");
  w.Open("label").Attr("class", "form-label").Attr("for", Name() + ".$file").Text(Caption).Close();
  w.Void("input").Attr("class", "form-control form-control-sm").Attr("type", "file").Attr("id", Name() + ".$file")
      .Attr("name", UploadFieldName()).AttrIf(Multiple, "multiple").AttrIf(!ShownAndEnabled(), "disabled");
  if (!AllowedExtensions.empty()) {
    // Joins the entries with commas, as in ".pdf,.png". The browser uses this to filter its file
    // dialog, but a user can still choose another file; the test of the name is ExtensionAllowed.
    std::string accept;
    for (const auto& e : AllowedExtensions) accept += (accept.empty() ? "" : ",") + e;
    w.Attr("accept", accept);
  }
  if (ShownAndEnabled())
    w.Attr("hx-post", "$/upload/" + Name()).Attr("hx-encoding", "multipart/form-data").Attr("hx-trigger", "change")
        .Attr("hx-include", "#kvr-form");
  if (!Tip.empty()) w.Open("div").Attr("class", "form-text").Text(Tip).Close();
  w.Close();
}

// ---- menu
namespace {
const MenuItem* FindItem(const std::vector<MenuItem>& items, const std::string& name) {
  for (const auto& i : items) {
    // Searches depth first, an entry before its children, and the first match wins. An empty name
    // would match the first nameless caption, which is why CheckEvent also asks for a non-empty
    // parameter. The pointer holds until the list is changed.
    if (i.Name == name) return &i;
    if (auto* f = FindItem(i.Items, name)) return f;
  }
  return nullptr;
}
using ItemAttrs = std::function<void(HtmlWriter&, const MenuItem&)>;

// An entry: a link when it has a name, a caption row when it has not (a
// caption that only repeats its submenu's name is left out).
void RenderEntry(HtmlWriter& w, const MenuItem& i, const std::string& parent_caption, const ItemAttrs& attrs) {
  // An entry with children is drawn as a group without a link, even if it has a name; this agrees
  // with CheckEvent, which refuses such entries.
  if (!i.Items.empty()) {
    w.Open("li").Attr("class", "kvr-menu-group");
    w.Open("span").Attr("class", "kvr-menu-group-title").Text(i.Caption).Close();
    w.Open("ul").Attr("class", "kvr-menu-list");
    for (const auto& sub : i.Items) RenderEntry(w, sub, i.Caption, attrs);
    w.Close().Close();
  } else if (!i.Name.empty()) {
    w.Open("li").Open("a").Attr("class", "kvr-menu-link").Attr("href", "#");
    attrs(w, i);
    w.Text(i.Caption).Close().Close();
  } else if (i.Caption != parent_caption) {
    w.Open("li").Attr("class", "kvr-menu-caption").Text(i.Caption).Close();
  }
}
}  // namespace
const MenuItem* TIWMenu::Find(const std::string& name) const { return FindItem(Items(), name); }
std::vector<MenuItem>& TIWMenu::EditItems() {
  // The list may be shared with other menus, so the first edit makes a private copy. Later calls
  // return that same copy until SetItems or ShareItems replaces it.
  if (!own_ || items_ != own_) {
    own_ = std::make_shared<std::vector<MenuItem>>(*items_);
    items_ = own_;
  }
  return *own_;
}
void TIWMenu::SetItems(std::vector<MenuItem> items) {
  own_ = std::make_shared<std::vector<MenuItem>>(std::move(items));
  items_ = own_;
}
void TIWMenu::ShareItems(std::shared_ptr<const std::vector<MenuItem>> items) {
  // Letting go of the private list makes the next EditItems copy the shared one instead of writing
  // to it.
  own_.reset();
  // A null list becomes an empty one, because items_ is dereferenced without a test in EditItems.
  items_ = items ? std::move(items) : std::make_shared<const std::vector<MenuItem>>();
}
void TIWMenu::CheckEvent(const std::string& e, const std::string& p) const {
  Component::CheckEvent(e, p);
  const MenuItem* i = Find(p);
  // Lets through just named entries without children, so an unknown name, a group or an empty
  // parameter does not reach OnClick.
  RefuseUnless(i && i->Items.empty() && !p.empty(), Name());
}
void TIWMenu::FireEvent(const std::string& e, const std::string& p) {
  if (e == "click" && OnClick) OnClick(p);
}
void TIWMenu::Render(HtmlWriter& w) const {
  // Worked out once for the whole menu, since ShownAndEnabled walks up the parents and the answer
  // is the same for each entry.
  const bool live = ShownAndEnabled() && OnClick;
  const ItemAttrs attrs = [this, live](HtmlWriter& wr, const MenuItem& i) {
    if (live)
      EventAttrs(wr, "click", i.Name);
    else
      wr.Attr("aria-disabled", "true");
  };
  w.Open("nav");
  CommonAttrs(w, "kvr-menubar");
  const std::vector<MenuItem>& items = Items();
  for (size_t t = 0; t < items.size(); ++t) {
    const MenuItem& top = items[t];
    // The caption is replaced by position, which leaves a shared list untouched; when the top
    // entries change places, the keys of TopCaptions have to follow.
    const auto own = TopCaptions.find(t);
    const std::string& caption = own != TopCaptions.end() ? own->second : top.Caption;
    w.Open("section").Attr("class", "kvr-menu-section");
    w.Open("h2").Attr("class", "kvr-menu-section-title").Text(caption).Close();
    w.Open("div").Attr("class", "kvr-modules");
    // The entries of the top menu itself share one card; each submenu is a
    // module card of its own.
    bool plain_open = false;
    for (size_t m = 0; m < top.Items.size(); ++m) {
      const MenuItem& module = top.Items[m];
      if (module.Items.empty()) {
        // Neighbouring plain entries share the open card. Two plain entries, a submenu and one
        // more plain entry give three cards: plain, module, plain.
        if (!plain_open) {
          w.Open("div").Attr("class", "card kvr-module kvr-module-plain").Open("ul").Attr("class", "kvr-menu-list");
          plain_open = true;
        }
        RenderEntry(w, module, top.Caption, attrs);
        continue;
      }
      // The list and its card must be closed before the submenu starts, or the module would be
      // nested inside them.
      if (plain_open) {
        w.Close().Close();
        plain_open = false;
      }
      // Built from the positions, so a module keeps its id between drawings as long as the entries
      // keep their places.
      w.Open("details").Attr("class", "card kvr-module")
          .Attr("id", Name() + ".m" + std::to_string(t) + "." + std::to_string(m));
      w.Open("summary").Attr("class", "card-header kvr-module-title").Text(module.Caption).Close();
      w.Open("ul").Attr("class", "kvr-menu-list card-body");
      for (const auto& i : module.Items) RenderEntry(w, i, module.Caption, attrs);
      w.Close().Close();
    }
    // Covers a section that ends with plain entries, where no submenu follows to close their card.
    if (plain_open) w.Close().Close();
    w.Close().Close();
  }
  w.Close();
}

void TIWPdfViewer::Render(HtmlWriter& w) const {
  // pdf.js (assets/pdfjs, loaded by kvr.js) draws the pages into the box;
  // the bar has its zoom and the page count, no button that opens a file.
  w.Open("div");
  // Without an address an empty frame is drawn, with neither the bar nor the data attribute that
  // names a document.
  CommonAttrs(w, URL.empty() ? "kvr-pdf kvr-pdf-empty border rounded" : "kvr-pdf border rounded");
  w.AttrIf(!URL.empty(), "data-kvr-pdf", URL);
  if (!URL.empty()) {
    w.Open("div").Attr("class", "kvr-pdf-bar btn-toolbar gap-1 p-1 border-bottom");
    for (const auto& [step, icon, hint] : {std::tuple{"-1", "zoom-out", "Reducir"}, std::tuple{"1", "zoom-in", "Ampliar"}}) {
      w.Open("button").Attr("type", "button").Attr("class", "btn btn-sm btn-outline-secondary")
          .Attr("data-kvr-pdf-zoom", step).Attr("title", hint).Attr("aria-label", hint);
      w.Open("i").Attr("class", std::string("bi bi-") + icon).Attr("aria-hidden", "true").Close();
      w.Close();
    }
    // Left empty because the number of pages is not known when this is drawn on the server.
    w.Open("span").Attr("class", "kvr-pdf-count small text-secondary align-self-center ms-2").Close();
    w.Close();
  }
  w.Open("div").Attr("class", "kvr-pdf-pages").Attr("role", "document").Attr("aria-label", Name()).Close();
  w.Close();
}

}  // namespace kvr::web
