/*
 * Runs the picker button: the constructor sets its icons and hint, the filter properties become
 * one SQL condition, and a click runs the callbacks before the linked query form is shown.
 */
#include "core/forms/KVRIWButtonListSelect.h"

#include <charconv>
#include <stdexcept>

#include "core/data/KVR.Database0.h"
#include "core/web/AppForm.h"

namespace kvr::buttonlistselect {

TKVRIWButtonListSelect::TKVRIWButtonListSelect(web::TIWAppForm& owner, std::string name,
                                               web::Component* parent)
    : web::TIWImageButton(owner, std::move(name), parent) {
  ImageFile = "files/search_24.gif";
  ImageFileHover = "files/search_24_h.gif";
  Hint = "Buscar";
}

TKVRIWButtonListSelect::~TKVRIWButtonListSelect() { FDataLink.SetDataSource(nullptr); }

namespace {
// The whole text must be consumed: "12.5" and "-3" pass, while "1e5", "+4" and "12 " fail.
bool PlainNumber(const std::string& v) {
  if (v.empty()) return false;
  double d = 0;
  auto r = std::from_chars(v.data(), v.data() + v.size(), d, std::chars_format::fixed);
  return r.ec == std::errc() && r.ptr == v.data() + v.size();
}
// The name enters the condition unquoted, so it is limited to ASCII letters, digits, underscore
// and dot; the dot admits "t.Name".
bool PlainFieldName(const std::string& f) {
  if (f.empty()) return false;
  for (char c : f)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
          c == '.'))
      return false;
  return true;
}
}  // namespace

std::string TKVRIWButtonListSelect::FilterCondition() const {
  if (FormQueryFilterField.empty() || FormQueryFilterValue.empty()) return {};
  if (!PlainFieldName(FormQueryFilterField))
    throw std::invalid_argument("Error: campo de filtro no válido: " + FormQueryFilterField);
  if (FormQueryFilterValueType == TLinkDataType::ldtNumber) {
    if (!PlainNumber(FormQueryFilterValue))
      throw std::invalid_argument("Error: el valor del filtro no es un número: " +
                                  FormQueryFilterValue);
    return FormQueryFilterField + "=" + FormQueryFilterValue;
  }
  // Field Qty with value 5 gives Qty='5' here, against Qty=5 for ldtNumber.
  return FormQueryFilterField + "='" + SQLQuoteValue(FormQueryFilterValue) + "'";
}

bool TKVRIWButtonListSelect::HasHandler(const std::string& e) const {
  // A button with nothing but a FormQuery still counts as clickable.
  return e == "click" && (OnClick || OnBeforeClick || FormQuery());
}

void TKVRIWButtonListSelect::FireEvent(const std::string& e, const std::string& p) {
  if (e == "click") {
    Click();
    return;
  }
  web::TIWImageButton::FireEvent(e, p);
}

void TKVRIWButtonListSelect::Click() {
  if (OnBeforeClick) OnBeforeClick(*this);
  if (OnClick) OnClick();
  // Read after both callbacks, so a handler can set or replace the form that this same click
  // shows.
  if (auto* f = FormQuery()) f->Show();
}

}  // namespace kvr::buttonlistselect
