// The kit of the base edit form: tabs, groups, the field bindings that own
// their links, and the record helpers of handlers that change the record
// themselves.
#include <stdexcept>
#include <type_traits>

#include "core/forms/formTemplateEdit3.h"
#include "core/web/Controls.h"

namespace kvr {

using namespace web;

// Builds the controls of an edit form and ties them to record fields. Most Bind methods create the
// control through Labelled, which puts a caption label ahead of it, then pass it to Bound, which
// makes the field link, gives the control a plain pointer to it and leaves ownership with FLinks.
// The date, number and money builders refine the edit that BindEdit returns. Handlers that change
// the record call EnsureEditing first, set their fields, then call PostOrDrop, which answers "OK"
// or a text to show and turns to DropChanges when the post throws.
TIWTabPage& TfrmTemplateEdit3::AddTab(const std::string& name, const std::string& caption,
                                      bool opensFirst) {
  auto& tab = Add<TIWTabPage>(name, &tabsPager);
  tab.Caption = caption;
  if (opensFirst) tab.Tag = 1;
  return tab;
}

TIWGroupBox& TfrmTemplateEdit3::AddGroup(Component& parent, const std::string& name,
                                         const std::string& caption) {
  auto& group = Add<TIWGroupBox>(name, &parent);
  group.HeaderCaption = caption;
  return group;
}

// The type test inside runs at compile time, so a control that is no TIWEdit needs no
// CaptionControl member to be built here.
template <class T>
T& TfrmTemplateEdit3::Labelled(Component& parent, const std::string& name,
                               const std::string& caption) {
  // "ediType" gets "lblType": the control's name without its prefix.
  const std::string label = name.size() > 3 ? "lbl" + name.substr(3) : "lbl" + name;
  // The label has to exist before the control's CaptionControl can point at it. A name of three
  // characters or fewer is kept whole: "Qty" gives "lblQty".
  auto& l = Add<TIWLabel>(label, &parent);
  l.Caption = caption;
  T& control = Add<T>(name, &parent);
  // The label names the box in its refusals, in the user's language.
  if constexpr (std::is_base_of_v<TIWEdit, T>) control.CaptionControl = &l;
  return control;
}

// A null source means the form's own ds1. The control does not own its link, so FLinks must keep
// the link for as long as the control uses DataField.
template <class T>
T& TfrmTemplateEdit3::Bound(T& control, const std::string& field, TDataSource* source) {
  auto link = std::make_unique<TKVRDBFieldLink>(source ? *source : ds1, field);
  // Taken before the move below, which leaves the local pointer empty.
  control.DataField = link.get();
  FLinks.push_back(std::move(link));
  return control;
}

// The object built is a TIWDBEdit although the return type is its base. BindDate, BindNumber and
// BindMoney cast back to it without a check, so another type here would break them.
TIWEdit& TfrmTemplateEdit3::BindEdit(Component& parent, const std::string& name,
                                     const std::string& field, const std::string& caption,
                                     TDataSource* source) {
  return Bound(Labelled<TIWDBEdit>(parent, name, caption), field, source);
}

TIWMemo& TfrmTemplateEdit3::BindMemo(Component& parent, const std::string& name,
                                     const std::string& field, const std::string& caption,
                                     TDataSource* source) {
  return Bound(Labelled<TIWMemo>(parent, name, caption), field, source);
}

TIWCheckBox& TfrmTemplateEdit3::BindCheckBox(Component& parent, const std::string& name,
                                             const std::string& field, const std::string& caption,
                                             TDataSource* source) {
  // A check box carries its own caption, so it gets no separate label.
  auto& c = Add<TIWDBCheckBox>(name, &parent);
  c.Caption = caption;
  return Bound(c, field, source);
}

TIWComboBox& TfrmTemplateEdit3::BindCombo(Component& parent, const std::string& name,
                                          const std::string& field, const std::string& caption,
                                          std::vector<ListItem> items, TDataSource* source) {
  auto& c = Labelled<TIWComboBox>(parent, name, caption);
  c.Items = std::move(items);
  return Bound(c, field, source);
}

// Two sources meet here: ds1 holds the field that stores the key, list supplies the choices. The
// link is made by SetDataField, so nothing is added to FLinks. The control keeps the address of
// list, which must outlive it.
TIWCGDropDownDataLink& TfrmTemplateEdit3::BindDropDown(Component& parent, const std::string& name,
                                                       const std::string& field,
                                                       const std::string& caption,
                                                       TDataSource& list,
                                                       const std::string& keyField,
                                                       const std::string& listField) {
  auto& d = Labelled<TIWCGDropDownDataLink>(parent, name, caption);
  d.SetDataField(ds1, field);
  d.ListSource = &list;
  d.KeyField = keyField;
  d.ListField = listField;
  return d;
}

TIWEdit& TfrmTemplateEdit3::BindDate(Component& parent, const std::string& name,
                                     const std::string& field, const std::string& caption,
                                     TDataSource* source) {
  auto& e = static_cast<TIWDBEdit&>(BindEdit(parent, name, field, caption, source));
  e.Kind = TKVRDBEditKind::Date;
  e.Placeholder = "aaaa-mm-dd";
  return e;
}

TIWEdit& TfrmTemplateEdit3::BindNumber(Component& parent, const std::string& name,
                                       const std::string& field, const std::string& caption,
                                       TDataSource* source, const std::string& mask) {
  auto& e = static_cast<TIWDBEdit&>(BindEdit(parent, name, field, caption, source));
  e.Kind = TKVRDBEditKind::Number;
  e.SetMask(mask);
  // Appends to classes already set: empty gives "text-end", "wide" gives "wide text-end".
  e.Css += e.Css.empty() ? "text-end" : " text-end";
  return e;
}

TIWEdit& TfrmTemplateEdit3::BindMoney(Component& parent, const std::string& name,
                                      const std::string& field, const std::string& caption,
                                      TDataSource* source, const std::string& mask) {
  auto& e = static_cast<TIWDBEdit&>(BindEdit(parent, name, field, caption, source));
  e.Kind = TKVRDBEditKind::Money;
  e.SetMask(mask);
  e.Css += e.Css.empty() ? "text-end" : " text-end";
  return e;
}

TIWEdit& TfrmTemplateEdit3::BindText(Component& parent, const std::string& name,
                                     const std::string& field, const std::string& caption,
                                     TDataSource* source, const std::string& mask) {
  // Only a masked text goes through BindNumber, which also makes it a number and aligns it to the
  // right.
  auto& e = mask.empty() ? BindEdit(parent, name, field, caption, source)
                         : BindNumber(parent, name, field, caption, source, mask);
  e.ReadOnly = true;
  return e;
}

TIWEdit& TfrmTemplateEdit3::AddEdit(Component& parent, const std::string& name,
                                    const std::string& caption) {
  return Labelled<TIWEdit>(parent, name, caption);
}

// Builds a plain TIWEdit instead of a TIWDBEdit, so its result must not be cast the way BindDate
// does.
TIWEdit& TfrmTemplateEdit3::BindTextOf(TDataSource& source, Component& parent, const std::string& name,
                                       const std::string& field, const std::string& caption) {
  auto& e = Labelled<TIWEdit>(parent, name, caption);
  auto link = std::make_unique<TKVRDBFieldLink>(source, field);
  e.DataField = link.get();
  FLinks.push_back(std::move(link));
  e.ReadOnly = true;
  return e;
}

// True means the dataset is now in edit or insert state. A closed dataset or a read-only record is
// turned away before Edit is tried.
bool TfrmTemplateEdit3::EnsureEditing() {
  if (!dataset1.Active() || FRecordReadOnly) return false;
  auto editing = [this] {
    return dataset1.State() == TDataSetState::dsEdit || dataset1.State() == TDataSetState::dsInsert;
  };
  if (!editing()) dataset1.Edit();
  // The state is read again because Edit may leave it unchanged.
  return editing();
}

std::string TfrmTemplateEdit3::PostOrDrop() {
  // Refused input returns before Post and without Cancel, so the record stays in its state and the
  // user can correct the entry.
  if (std::string why = InputRefusal(); !why.empty()) return why;
  try {
    KVRFormEdit.Post();
  } catch (const std::exception& e) {
    return DropChanges(e);
  }
  AlwaysEditMode();
  return "OK";
}

std::string TfrmTemplateEdit3::DropChanges(const std::exception& e) {
  // Only an edit of an existing record is cancelled; a record being inserted keeps its state and
  // values.
  if (dataset1.State() == TDataSetState::dsEdit) {
    dataset1.Cancel();
    AlwaysEditMode();
  }
  const std::string what = e.what();
  // Searching backwards from position 0 tests the prefix only: "timeout" becomes "Error: timeout",
  // while "Error: timeout" stays as it is.
  return what.rfind("Error", 0) == 0 ? what : "Error: " + what;
}

}  // namespace kvr
