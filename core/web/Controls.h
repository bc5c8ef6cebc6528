// The controls forms are made of. Each renders itself through HtmlWriter and
// names its display texts; handlers are plain callables the form binds to
// its own member functions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <memory>

#include "core/web/Component.h"

namespace kvr::web {


// A link between a data-aware control and a dataset field.
class FieldLink {
 public:
  virtual ~FieldLink() = default;
  virtual std::string GetText() const = 0;
  virtual void SetText(const std::string& value) = 0;
  virtual bool ReadOnly() const { return false; }
};

class TIWLabel : public Component {
 public:
  using Component::Component;
  std::string ClassName() const override { return "TIWLabel"; }
  std::string Caption;
  // The input this caption names. Without one, a caption drawn right before
  // an input of the same container names that input.
  Component* FocusControl = nullptr;
  // 1 to 6: the caption is a heading of that level (and names no input).
  int HeadingLevel = 0;
  std::vector<std::string> TextNames() const override { return {"Caption", "Hint"}; }
  std::optional<std::string> GetText(std::string_view prop) const override;
  bool SetText(std::string_view prop, const std::string& value) override;
  // A caption with a handler is drawn as a link, so that the keyboard
  // reaches it.
  Handler OnClick;
  bool HasHandler(const std::string& e) const override { return e == "click" && OnClick; }
  void FireEvent(const std::string& e, const std::string& p) override;
  const Component* LabelFor(const Component* next) const override;
  void RenderLabelOf(HtmlWriter& w, const Component& control) const override;
  void Render(HtmlWriter& w) const override;
};

// A link to an address under the URL base (URL: the browser goes there),
// or, without one, a link whose click is an event of the form.
class TIWLink : public TIWLabel {
 public:
  using TIWLabel::TIWLabel;
  std::string ClassName() const override { return "TIWLink"; }
  std::string URL;
  bool HasHandler(const std::string& e) const override { return URL.empty() && TIWLabel::HasHandler(e); }
  const Component* LabelFor(const Component*) const override { return nullptr; }
  void Render(HtmlWriter& w) const override;
};

class TIWEdit : public Component {
 public:
  using Component::Component;
  std::string ClassName() const override { return "TIWEdit"; }
  std::string Text;
  std::string Placeholder;
  bool ReadOnly = false;
  bool Password = false;
  size_t MaxLength = 0;  // 0: no limit
  FieldLink* DataField = nullptr;
  Handler OnChange;  // posts an event of its own only when set
  // The caption that names the box in its refusals (its label); the name
  // without one.
  const Component* CaptionControl = nullptr;
  std::vector<std::string> TextNames() const override { return {"Text", "Placeholder", "Hint"}; }
  std::optional<std::string> GetText(std::string_view prop) const override;
  bool SetText(std::string_view prop, const std::string& value) override;
  bool IsInput() const override { return true; }
  bool TakesLabel() const override { return true; }
  void ValidatePosted(const PostedValues& v) const override;
  void ApplyPosted(const PostedValues& v) override;
  bool HasHandler(const std::string& e) const override { return e == "change" && OnChange; }
  void FireEvent(const std::string& e, const std::string& p) override;
  void Render(HtmlWriter& w) const override;
  std::string Value() const { return DataField ? DataField->GetText() : Text; }
  // Neither typed into nor posted: read-only, or bound to a field that is.
  bool ShowsReadOnly() const { return ReadOnly || (DataField && DataField->ReadOnly()); }
  // A posted text the box does not take is kept, shown marked and named in
  // its refusal; the value stays what it was.
  std::string HeldRefusal() const override;
  void DropHeldText() override { held_.reset(); }
  std::string EventRefusal(const std::string& e) const override;
  // What the box shows: a kept text, else its value.
  std::string Shown() const { return held_ ? *held_ : Value(); }
  std::string CaptionText() const;

 protected:
  bool Accepts() const;
  // The input's type and the text its value attribute carries; a box of
  // dates draws the browser's date picker.
  virtual std::string InputType() const { return Password ? "password" : "text"; }
  virtual std::string InputValue() const { return Password ? std::string() : Shown(); }
  // Attributes a kind of box adds to its input.
  virtual void ExtraInputAttrs(HtmlWriter& w) const {}
  // Why `text` does not fit the box, as the refusal that names it by
  // `caption`; empty when it fits (any text, by default).
  virtual std::string Refusal(const std::string& text, const std::string& caption) const { return {}; }
  void InvalidAttrs(HtmlWriter& w) const;
  void InvalidFeedback(HtmlWriter& w) const;

 private:
  std::optional<std::string> held_;
};

class TIWMemo : public TIWEdit {
 public:
  using TIWEdit::TIWEdit;
  std::string ClassName() const override { return "TIWMemo"; }
  int Rows = 4;
  void Render(HtmlWriter& w) const override;
};

class TIWCheckBox : public Component {
 public:
  using Component::Component;
  std::string ClassName() const override { return "TIWCheckBox"; }
  std::string Caption;
  bool Checked = false;
  Handler OnClick;
  std::vector<std::string> TextNames() const override { return {"Caption", "Hint"}; }
  std::optional<std::string> GetText(std::string_view prop) const override;
  bool SetText(std::string_view prop, const std::string& value) override;
  bool IsInput() const override { return true; }
  void ApplyPosted(const PostedValues& v) override;
  bool HasHandler(const std::string& e) const override { return e == "click" && OnClick; }
  void FireEvent(const std::string& e, const std::string& p) override;
  void Render(HtmlWriter& w) const override;
};

struct ListItem {
  ListItem() = default;
  ListItem(std::string value, std::string text, std::string group = {}, std::string icon = {})
      : Value(std::move(value)), Text(std::move(text)), Group(std::move(group)), Icon(std::move(icon)) {}
  std::string Value;
  std::string Text;
  std::string Group;  // combo boxes show items of one group under one heading
  std::string Icon;   // an image under files/ shown beside the item; empty: none
};

// A drop-down list. A posted value must be one of the offered items. With
// OnSearch set it offers typed-term search: the handler refills Items.
// A field whose value is none of the choices shows the browser's first
// choice; that choice posted back while the field still holds the value
// drawn is no change of the field (nobody picked it).
class TIWComboBox : public Component {
 public:
  using Component::Component;
  std::string ClassName() const override { return "TIWComboBox"; }
  std::vector<ListItem> Items;
  std::string Selected;  // value of the chosen item; empty: none
  bool AllowEmpty = true;
  std::string EmptyText;  // what the empty choice shows ("-- No Selection --")
  FieldLink* DataField = nullptr;
  Handler OnChange;
  std::function<void(const std::string& term)> OnSearch;
  std::string SearchTerm;
  // The search asks for this many characters first: until the term has
  // them it shows InputTooShortText, its "%d" the characters still missing.
  size_t MinimumInputLength = 0;
  std::string InputTooShortText = "Escriba %d caracteres extra";
  // The quiet time after typing before the term is searched.
  int SearchDelayMs = 400;
  // The characters still missing from the term (0 when it may be searched).
  size_t MissingTermCharacters() const;
  std::vector<std::string> TextNames() const override { return {"Hint", "InputTooShortText"}; }
  std::optional<std::string> GetText(std::string_view prop) const override;
  bool SetText(std::string_view prop, const std::string& value) override;
  bool IsInput() const override { return true; }
  bool TakesLabel() const override { return true; }
  void ValidatePosted(const PostedValues& v) const override;
  void ApplyPosted(const PostedValues& v) override;
  bool HasHandler(const std::string& e) const override {
    return (e == "change" && OnChange) || (e == "search" && OnSearch);
  }
  void FireEvent(const std::string& e, const std::string& p) override;
  void Render(HtmlWriter& w) const override;
  int ItemIndex() const;
  std::string Value() const { return DataField ? DataField->GetText() : Selected; }
  bool Offers(const std::string& value) const;

 private:
  // The field's value when the page was drawn and the choice it showed.
  mutable std::optional<std::pair<std::string, std::string>> drawn_;
};

class TIWRadioGroup : public Component {
 public:
  using Component::Component;
  std::string ClassName() const override { return "TIWRadioGroup"; }
  std::vector<std::string> Columns;  // the choices' texts
  int ItemIndex = -1;
  FieldLink* DataField = nullptr;  // holds the chosen index as text
  Handler OnClick;
  bool IsInput() const override { return true; }
  void ValidatePosted(const PostedValues& v) const override;
  void ApplyPosted(const PostedValues& v) override;
  bool HasHandler(const std::string& e) const override { return e == "click" && OnClick; }
  void FireEvent(const std::string& e, const std::string& p) override;
  void Render(HtmlWriter& w) const override;
};

class TIWButton : public Component {
 public:
  using Component::Component;
  std::string ClassName() const override { return "TIWButton"; }
  std::string Caption;
  std::string Icon;  // a bootstrap-icons name, for example "save"
  // Enter in an input of the form clicks the form's default button.
  bool Default = false;
  // A button without a handler is drawn switched off: it has nothing to do.
  Handler OnClick;
  // The click applies the form's values (a save, a calculation): refused,
  // naming the box, while a box holds a text it did not take.
  bool ValidatesInput = false;
  std::vector<std::string> TextNames() const override { return {"Caption", "Hint"}; }
  std::optional<std::string> GetText(std::string_view prop) const override;
  bool SetText(std::string_view prop, const std::string& value) override;
  std::string EventRefusal(const std::string& e) const override;
  bool HasHandler(const std::string& e) const override { return e == "click" && OnClick; }
  void FireEvent(const std::string& e, const std::string& p) override;
  void Render(HtmlWriter& w) const override;

 protected:
  bool Live() const { return OnClick && ShownAndEnabled(); }
  // The start tag's attributes every button shares.
  void ButtonAttrs(HtmlWriter& w, std::string_view base_class) const;
};

class TIWImageButton : public TIWButton {
 public:
  using TIWButton::TIWButton;
  std::string ClassName() const override { return "TIWImageButton"; }
  std::string ImageFile;       // under files/
  std::string ImageFileHover;  // shown while the pointer is over it
  void Render(HtmlWriter& w) const override;
};

class TIWImage : public Component {
 public:
  using Component::Component;
  std::string ClassName() const override { return "TIWImage"; }
  std::string ImageFile;  // address relative to the URL base, e.g. "files/logo.png"
  std::string AltText;
  int Width = 0, Height = 0;
  Handler OnClick;
  bool HasHandler(const std::string& e) const override { return e == "click" && OnClick; }
  void FireEvent(const std::string& e, const std::string& p) override;
  void Render(HtmlWriter& w) const override;
};

// A tool bar holds buttons; an item taken out is neither shown nor fired.
class TIWToolBar : public Component {
 public:
  using Component::Component;
  std::string ClassName() const override { return "TIWToolBar"; }
  void RemoveItem(Component& item) { item.Visible = false; }
  void Render(HtmlWriter& w) const override;
};

class TIWRegion : public Component {
 public:
  using Component::Component;
  std::string ClassName() const override { return "TIWRegion"; }
  void Render(HtmlWriter& w) const override;
};

class TIWGroupBox : public Component {
 public:
  using Component::Component;
  std::string ClassName() const override { return "TIWGroupBox"; }
  std::string HeaderCaption;
  // A section the user folds and unfolds by its caption (in the browser
  // alone); drawn unfolded.
  bool Folding = false;
  std::vector<std::string> TextNames() const override { return {"HeaderCaption", "Hint"}; }
  std::optional<std::string> GetText(std::string_view prop) const override;
  bool SetText(std::string_view prop, const std::string& value) override;
  void Render(HtmlWriter& w) const override;
};

// Tabs: each page is a region placed on the tab control. The row of tabs
// is drawn only while there are two pages or more to choose from.
class TIWTabs : public Component {
 public:
  using Component::Component;
  std::string ClassName() const override { return "TIWTabs"; }
  int ActivePage = 0;
  Handler OnChange;
  // Pages in creation order, except those moved to the end (in move order).
  std::vector<Component*> Pages() const;
  void MovePageToEnd(Component& page);
  // The caption of the page in front; `none` when no page is.
  std::string ActiveCaption(std::string_view none = {}) const;
  // Puts in front the page of that caption, or that page; false, and
  // nothing changed, when the control has none such.
  bool ShowPage(std::string_view caption);
  bool ShowPage(const Component& page);
  // Shown and switched on: a page the user can choose.
  static bool Selectable(const Component& page) { return page.Visible && page.Enabled; }
  bool ShowsChild(const Component& child) const override;
  void CheckEvent(const std::string& e, const std::string& p) const override;
  bool HasHandler(const std::string& e) const override { return e == "select"; }
  void FireEvent(const std::string& e, const std::string& p) override;
  void Render(HtmlWriter& w) const override;

 private:
  std::vector<const Component*> moved_;
};

class TIWTabPage : public TIWRegion {
 public:
  using TIWRegion::TIWRegion;
  std::string ClassName() const override { return "TIWTabPage"; }
  std::string Caption;
  std::vector<std::string> TextNames() const override { return {"Caption", "Hint"}; }
  std::optional<std::string> GetText(std::string_view prop) const override;
  bool SetText(std::string_view prop, const std::string& value) override;
  void Render(HtmlWriter& w) const override;
};

// The message control: alerts, confirmations and prompts. The answers of a
// confirmation reach OnConfirm / OnCancel, and the OK of a prompt OnPrompt
// with the typed text, only for a dialog this control opened, with its
// one-shot token.
class TIWMessageBox : public Component {
 public:
  using Component::Component;
  std::string ClassName() const override { return "TIWMessageBox"; }
  std::string Title;
  std::string Text;
  std::string OkCaption = "Aceptar";
  std::string CancelCaption = "Cancelar";
  // A confirmation opens with the focus on its refusing button unless this
  // is set.
  bool FocusOnConfirm = false;
  Handler OnConfirm;
  Handler OnCancel;
  // The OK of a prompt: the text of its box, posted as "str" (at most
  // PromptMaxLength characters; a longer one is refused). Its cancel goes
  // to OnCancel.
  std::function<void(const std::string& str)> OnPrompt;
  size_t PromptMaxLength = 250;
  std::vector<std::string> TextNames() const override { return {"Title", "Text"}; }
  std::optional<std::string> GetText(std::string_view prop) const override;
  bool SetText(std::string_view prop, const std::string& value) override;
  void ShowMessage(const std::string& text);
  // Opens the confirmation with Text (or `text` when given).
  void ShowConfirm(const std::string& text = {});
  // Opens a prompt: `text` over a text box that starts with `defaultText`.
  void ShowPrompt(const std::string& text, const std::string& defaultText = {});
  bool IsInput() const override { return true; }
  void ValidatePosted(const PostedValues& v) const override;
  void ApplyPosted(const PostedValues& v) override;
  void CheckEvent(const std::string& e, const std::string& p) const override;
  bool HasHandler(const std::string& e) const override { return e == "ok" || e == "cancel"; }
  void FireEvent(const std::string& e, const std::string& p) override;
  void Render(HtmlWriter& w) const override {}

 private:
  std::string FAnswer;
};

// Browser notifications of the form (error, success, information). On
// screen the control's notices of an answer take the place of those it
// showed before; notices of different controls stack.
class TIWNotification : public Component {
 public:
  using Component::Component;
  std::string ClassName() const override { return "TIWNotification"; }
  void ShowError(const std::string& text);
  void ShowSuccess(const std::string& text);
  void ShowInfo(const std::string& text);
  // The source its notices carry: the form's name and the control's.
  std::string NotifySource() const;
  void Render(HtmlWriter& w) const override {}
};

// A browser timer: while enabled, the browser posts its tick after Interval.
class TIWTimer : public Component {
 public:
  using Component::Component;
  std::string ClassName() const override { return "TIWTimer"; }
  int Interval = 1000;  // ms
  Handler OnTimer;
  void Start() { Enabled = true; ++generation_; }
  void Stop() { Enabled = false; }
  void CheckEvent(const std::string& e, const std::string& p) const override;
  bool HasHandler(const std::string& e) const override { return e == "timer" && OnTimer; }
  void FireEvent(const std::string& e, const std::string& p) override;
  void Render(HtmlWriter& w) const override;

 private:
  unsigned generation_ = 0;
};

// Keeps its session alive while its page is shown (a sign-in page, whose
// session nobody signed in to would end after a few idle minutes): the
// browser posts a ping with the page's token every Interval; nothing else
// travels, nothing is redrawn, and the page shows no sign of it.
class TIWKeepAlive : public Component {
 public:
  using Component::Component;
  std::string ClassName() const override { return "TIWKeepAlive"; }
  int Interval = 60000;  // ms
  void Render(HtmlWriter& w) const override;
};

// File upload, owned end to end by the web layer. Each upload gets a
// private folder of its own (mode 700, a name the server chooses) under
// TargetFolder, or under the server's temporary folder when that is empty;
// the request's files (this control's only, within MaxFiles, MaxFileSize
// and AllowedExtensions) are stored there under server-chosen names. Then
// OnComplete runs with UploadedFiles filled: OriginalName is the browser's
// name, to show or keep as data, never to use as a path; StoredPath is the
// file to read. When OnComplete returns, or throws, or the upload is refused
// before it, the folder goes with every file in it and UploadedFiles is
// emptied: a handler that keeps a file keeps its bytes.
class TIWFileUpload : public Component {
 public:
  using Component::Component;
  std::string ClassName() const override { return "TIWFileUpload"; }
  std::string Caption = "Subir archivo";
  std::string DragText;
  std::string Tip;
  std::string UploadButtonText = "Seleccionar";
  bool Multiple = false;
  size_t MaxFiles = 1;
  uint64_t MaxFileSize = 10 * 1024 * 1024;
  std::vector<std::string> AllowedExtensions;  // lower case with the dot; empty: any
  std::string TargetFolder;                    // where uploads get their folders; empty: the server's temporary folder
  // Chooses the stored name of a file (without folder); default: random,
  // with the original's plain extension.
  std::function<std::string(const std::string& original)> StoredName;
  Handler OnComplete;
  // The completion is answered as a full page request: the form's render
  // handler runs after OnComplete, so the page shows what the upload changed.
  bool FullPageCompletion = false;
  std::vector<UploadedFile> UploadedFiles;
  std::vector<std::string> TextNames() const override { return {"Caption", "DragText", "Tip", "UploadButtonText"}; }
  std::optional<std::string> GetText(std::string_view prop) const override;
  bool SetText(std::string_view prop, const std::string& value) override;
  bool HasHandler(const std::string& e) const override { return e == "upload"; }
  bool ExtensionAllowed(const std::string& original) const;
  // The field name of this control's files in an upload. The page posts the
  // whole form, other uploads' chosen files included; only these are read.
  std::string UploadFieldName() const { return Name() + ".$file"; }
  void Render(HtmlWriter& w) const override;
};

// An entry of a menu: with a name it can be chosen; with items it is a
// submenu; with neither it is a caption row.
struct MenuItem {
  std::string Name;
  std::string Caption;
  std::vector<MenuItem> Items;
};

// A menu drawn as a page: each top-level menu a section, each of its
// submenus a module card (collapsed on a phone), deeper submenus headed
// lists; caption rows are text, not links.
class TIWMenu : public Component {
 public:
  using Component::Component;
  std::string ClassName() const override { return "TIWMenu"; }
  // The entries. Pages that show the same menu share one tree, which is
  // never changed once a menu holds it: Items reads it, EditItems gives this
  // menu a copy of its own to change, ShareItems takes a shared one.
  const std::vector<MenuItem>& Items() const { return *items_; }
  std::vector<MenuItem>& EditItems();
  void SetItems(std::vector<MenuItem> items);
  void ShareItems(std::shared_ptr<const std::vector<MenuItem>> items);
  const std::shared_ptr<const std::vector<MenuItem>>& SharedItems() const { return items_; }
  // Captions of top-level menus that this page alone shows (the user's
  // name beside a shared caption), by position.
  std::map<size_t, std::string> TopCaptions;
  std::function<void(const std::string& item_name)> OnClick;
  const MenuItem* Find(const std::string& name) const;
  void CheckEvent(const std::string& e, const std::string& p) const override;
  bool HasHandler(const std::string& e) const override { return e == "click" && OnClick; }
  void FireEvent(const std::string& e, const std::string& p) override;
  void Render(HtmlWriter& w) const override;

 private:
  std::shared_ptr<const std::vector<MenuItem>> items_ = std::make_shared<const std::vector<MenuItem>>();
  std::shared_ptr<std::vector<MenuItem>> own_;  // items_ when it is this menu's own copy
};

// Shows a PDF the session keeps for its pages (an address from
// TIWApplication::CacheFile), drawn by pdf.js in the page; an empty URL is
// an empty viewer.
class TIWPdfViewer : public Component {
 public:
  using Component::Component;
  std::string ClassName() const override { return "TIWPdfViewer"; }
  std::string URL;
  void Render(HtmlWriter& w) const override;
};

}  // namespace kvr::web
