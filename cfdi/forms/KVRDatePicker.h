// A date chosen in the browser's own date picker. Its text is the date as
// "yyyy-mm-dd" (empty: none); a posted text that is no date is refused.
// The time of day it holds comes only from a stored value (AddendaInfo.dat
// keeps date and time).
#pragma once

#include <string>

#include "core/web/Controls.h"

namespace kvr {

class TKVRDatePicker : public web::TIWEdit {
 public:
  using web::TIWEdit::TIWEdit;
  std::string ClassName() const override { return "TKVRDatePicker"; }
  // "yyyy-mm-dd hh:nn:ss"; empty without a date.
  std::string DateTimeText() const;
  // Takes "yyyy-mm-dd hh:nn:ss" or "yyyy-mm-dd"; another text leaves the
  // picker as it was and answers false.
  bool SetDateTimeText(const std::string& text);
  void ValidatePosted(const web::PostedValues& v) const override;
  void Render(web::HtmlWriter& w) const override;

 private:
  std::string FTime = "00:00:00";
};

}  // namespace kvr
