/*
 * Fires a control's event and checks both the answer and the database connection for signs that it
 * ran, and looks for the disabled mark in a page's HTML.
 */
#include "tests/kit/LetterRefusal.h"

#include "core/web/ServerControllerBase.h"

namespace kvr::testkit {

std::string RefusedForLetters(TFormsTestKit& kit, web::HeadlessDriver& d, const std::string& control,
                              const std::string& event, const std::string& param) {
  TKVRUserSession& s = kit.Data(d.App()).KVRUserSession();
  TFormsTestKit::FailNthWrite(s, 1);
  const auto a = d.Fire(control, event, param);
  // Any write would have used up the armed failure, so one still pending proves that none was
  // attempted, even behind a correct 403.
  const bool wrote = !TFormsTestKit::FailurePending(s);
  TFormsTestKit::ClearFailure(s);
  std::string why;
  if (a.Status != 403 || a.Error != web::kAccessDenied)
    why = control + " " + event + " answered " + std::to_string(a.Status) + " " + a.Error;
  if (wrote) why += (why.empty() ? control + " " + event : std::string()) + " wrote";
  return why;
}

bool DrawnDisabled(const std::string& page, const std::string& name) {
  const size_t at = page.find("id=\"" + name + "\"");
  if (at == std::string::npos) return false;
  // Only the tag's text from its id to the next '>' is searched, so the mark must follow the id.
  // An unknown name answers false.
  const size_t end = page.find('>', at);
  return page.substr(at, end - at).find("disabled") != std::string::npos;
}

}  // namespace kvr::testkit
