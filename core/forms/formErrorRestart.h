// The page a browser session lands on after a fatal error of one of its base
// forms: it shows the error and restarts the application in a new session.
#pragma once

#include <string>

#include "core/web/AppForm.h"

namespace kvr {

namespace web {
class TIWButton;
class TIWLabel;
}  // namespace web

class TfrmErrorRestart : public web::TIWAppForm {
 public:
  explicit TfrmErrorRestart(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmErrorRestart"; }

  web::TIWLabel& lblError;
  web::TIWButton& btnRefreshApp;
  web::TIWLabel& lblErrorDetail;
  // The browser session's fatal error text; taken from the browser session
  // when the opener does not give it.
  std::string* FatalErrorText = nullptr;

  void IWAppFormRender() override;
  virtual void btnRefreshAppClick();

  // Creates the page in `app`, over the given fatal text, and shows it.
  static TfrmErrorRestart& Open(web::TIWApplication& app, std::string* fatalErrorText);

 private:
  bool FLogged = false;
};

// A fatal error text as a page shows it: without the statement that failed.
// The page's writer escapes it.
std::string FatalTextForPage(const std::string& text);

}  // namespace kvr
