/*
 * The picker keeps the date in the inherited text and the time of day in a field of its own, and
 * joins them only when both are asked for. Stored values and posted ones go through the same
 * strict parser, but a posted one may hold the date alone.
 */
#include "cfdi/forms/KVRDatePicker.h"

#include "core/foundation/KVR.DateTime.h"
#include "core/web/HtmlWriter.h"

namespace kvr {

namespace {

bool Digits(const std::string& s, std::size_t at, std::size_t n, int& out) {
  out = 0;
  if (at + n > s.size()) return false;
  for (std::size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

// "yyyy-mm-dd", and with `withTime` " hh:nn:ss" after it.
bool Parse(const std::string& s, bool withTime, TKVRDateTime& d) {
  // The length is compared first, so that the fixed positions read after it exist.
  if (s.size() != (withTime ? 19u : 10u) || s[4] != '-' || s[7] != '-') return false;
  if (!Digits(s, 0, 4, d.Year) || !Digits(s, 5, 2, d.Month) || !Digits(s, 8, 2, d.Day))
    return false;
  if (withTime && (s[10] != ' ' || s[13] != ':' || s[16] != ':' || !Digits(s, 11, 2, d.Hour) ||
                   !Digits(s, 14, 2, d.Minute) || !Digits(s, 17, 2, d.Second)))
    return false;
  return d.IsValid();
}

}  // namespace

std::string TKVRDatePicker::DateTimeText() const {
  return Text.empty() ? std::string() : Text + " " + FTime;
}

bool TKVRDatePicker::SetDateTimeText(const std::string& text) {
  TKVRDateTime d;
  // "2024-03-05 14:30:00" is cut into its first 10 characters and, past the blank at index 10,
  // "14:30:00". A date alone sets the time to midnight, so no earlier time stays with it.
  if (Parse(text, true, d)) {
    Text = text.substr(0, 10);
    FTime = text.substr(11);
    return true;
  }
  if (!Parse(text, false, d)) return false;
  Text = text;
  FTime = "00:00:00";
  return true;
}

void TKVRDatePicker::ValidatePosted(const web::PostedValues& v) const {
  web::TIWEdit::ValidatePosted(v);
  // An empty text passes, since it stands for no date.
  if (!Accepts() || !v.Has(Name())) return;
  const std::string s = v.Get(Name());
  TKVRDateTime d;
  if (!s.empty() && !Parse(s, false, d))
    throw web::EventRefused("Error: fecha no válida: " + Name());
}

void TKVRDatePicker::Render(web::HtmlWriter& w) const {
  w.Void("input");
  CommonAttrs(w, "form-control form-control-sm kvr-edit");
  w.Attr("name", Name()).Attr("type", "date").Attr("value", Value());
  w.AttrIf(ShowsReadOnly(), "readonly");
  w.AttrIf(!ShownAndEnabled(), "disabled");
}

}  // namespace kvr
