// Base of every control a form owns: name, tag, owner, creation order, class
// name, the display texts that the language texts may set, and the hooks the
// event dispatcher calls (posted values, events, rendering).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kvr::web {

using Handler = std::function<void()>;

class HtmlWriter;
class TIWAppForm;
class TIWApplication;

// A file an upload stored, under the name the server chose.
struct UploadedFile {
  std::string OriginalName;
  std::string StoredPath;
  std::uint64_t Size = 0;
};

// Values of one request: name -> every value posted under it, in order.
class PostedValues {
 public:
  void Add(std::string name, std::string value) { values_[std::move(name)].push_back(std::move(value)); }
  // Replaces every value posted under `name` by `value`.
  void Set(const std::string& name, std::string value) { values_[name] = {std::move(value)}; }
  bool Has(std::string_view name) const { return values_.find(std::string(name)) != values_.end(); }
  // First value, or empty.
  std::string Get(std::string_view name) const;
  const std::vector<std::string>* All(std::string_view name) const;
  const std::map<std::string, std::vector<std::string>>& Map() const { return values_; }

 private:
  std::map<std::string, std::vector<std::string>> values_;
};

// A refusal of the dispatcher or of a control: the event is not run and no
// posted value is applied.
class EventRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A refusal the user caused inside a handler (a key left empty, a rule of
// the form): shown as an error notice, never reported as an exception.
class UserRefusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Component;

// Draws controls in order; a caption and the input it names become one field
// (a <div class="kvr-field"> holding a <label for> and the input), which the
// page lays out in columns. The controls after a box that sit beside it
// (`BesideBox`) join it in one input group.
void RenderControls(HtmlWriter& w, const std::vector<const Component*>& controls);

class Component {
 public:
  Component(TIWAppForm& owner, std::string name, Component* parent);
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  const std::string& Name() const { return name_; }
  TIWAppForm& Owner() const { return owner_; }
  Component* Parent() const { return parent_; }
  int CreationIndex() const { return creation_index_; }
  virtual std::string ClassName() const = 0;

  int Tag = 0;
  bool Visible = true;
  bool Enabled = true;
  std::string Hint;
  std::string Css;  // extra CSS classes
  // Drawn joined to the box drawn right before it, in that box's field (a
  // picker's magnifier, a button that fills the box): label, box and
  // button read as one control.
  bool BesideBox = false;
  // The rights letters a control that writes needs, any one of them; empty
  // for a control that only reads. Declared once where the control is made:
  // a user who holds none of them sees the control disabled, and the
  // dispatcher refuses its events ("Acceso Denegado"). The letters of a
  // container hold for everything placed on it.
  std::string Letters;
  // Set by the form while it keeps the control off for want of its letters
  // (TIWAppForm::ApplyLetters).
  bool OffForLetters = false;

  // Visible and enabled, together with every container above it, and shown
  // by each of them (a tab control shows only its active page); none of
  // them asks for letters the form's user lacks.
  bool ShownAndEnabled() const;
  // The letters an event of this name needs: the control's own, unless a
  // part of it (a grid's button) declares its own.
  virtual const std::string& LettersFor(const std::string& event, const std::string& param) const;
  // Whether the form's user may run the event: he holds the letters of the
  // control's event and those of every container above it.
  bool EventLettersHeld(const std::string& event, const std::string& param) const;
  virtual bool ShowsChild(const Component& child) const { return true; }

  // Display texts by property word ("Caption", "Hint", "Title", "Text", ...).
  virtual std::vector<std::string> TextNames() const { return {"Hint"}; }
  virtual std::optional<std::string> GetText(std::string_view prop) const;
  virtual bool SetText(std::string_view prop, const std::string& value);

  // Input controls take their value from the values posted with an event.
  // Validate throws EventRefused for a value the server never offered;
  // Apply runs only after every control of the form validated.
  virtual bool IsInput() const { return false; }
  virtual void ValidatePosted(const PostedValues& values) const {}
  virtual void ApplyPosted(const PostedValues& values) {}
  // A typed text the control kept without taking it (a number box holding
  // "abc"): the refusal that names it by its caption, empty when it holds
  // none. The box shows the text marked until the user corrects it.
  virtual std::string HeldRefusal() const { return {}; }
  // Forgets a kept text (the record was read again).
  virtual void DropHeldText() {}
  // The refusal of an event that applies the form's values (a save, a
  // calculation, a box's own change) while a text it needs is held; empty
  // for the events that go through whatever was typed (navigation, refresh,
  // back, the shell's actions).
  virtual std::string EventRefusal(const std::string& event) const { return {}; }

  // Whether an event of this name may reach the control now; throws
  // EventRefused with the reason otherwise. The default asks for a handler,
  // and for the control and its containers to be shown and enabled.
  virtual void CheckEvent(const std::string& event, const std::string& param) const;
  virtual bool HasHandler(const std::string& event) const { return false; }
  virtual void FireEvent(const std::string& event, const std::string& param) {}

  virtual void Render(HtmlWriter& w) const = 0;
  // Containers render the controls placed on them.
  void RenderChildren(HtmlWriter& w) const;

  // Inputs a <label for> can name (the element whose id is Name()).
  virtual bool TakesLabel() const { return false; }
  // A caption that names `next`, the control drawn right after it, and is
  // drawn with it as one field; nullptr when it names none.
  virtual const Component* LabelFor(const Component* next) const { return nullptr; }
  // Draws this caption as the label of `control`.
  virtual void RenderLabelOf(HtmlWriter& w, const Component& control) const { Render(w); }

 protected:
  // The attributes of an element that posts an event of this control.
  void EventAttrs(HtmlWriter& w, std::string_view event, std::string_view param = {},
                  std::string_view trigger = {}) const;
  void CommonAttrs(HtmlWriter& w, std::string_view base_class) const;
  TIWApplication& App() const;

 private:
  TIWAppForm& owner_;
  std::string name_;
  Component* parent_;
  int creation_index_;
};

// Declares where a control is made the rights letters its events need (any
// one of them, see Component::Letters); answers the control.
template <class T>
T& NeedsLetters(T& control, std::string letters) {
  control.Letters = std::move(letters);
  return control;
}

}  // namespace kvr::web
