/*
 * Shows a session's fatal error text and lets the user restart in a new session. The constructor
 * points the page at the session's fatal text, Open may replace that pointer, and rendering reads
 * it, shows it without its statement and logs it whole.
 */
#include "core/forms/formErrorRestart.h"

#include "core/forms/UserSessionUnit.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/ServerControllerBase.h"

namespace kvr {

using namespace web;

// Cuts at the first " SQL:": "Timeout SQL:SELECT 1" gives "Timeout". Without the marker find
// returns npos and the whole text stays.
std::string FatalTextForPage(const std::string& text) { return text.substr(0, text.find(" SQL:")); }

TfrmErrorRestart::TfrmErrorRestart(TIWApplication& app)
    : TIWAppForm(app, "frmErrorRestart"),
      lblError(Add<TIWLabel>("lblError")),
      btnRefreshApp(Add<TIWButton>("btnRefreshApp")),
      lblErrorDetail(Add<TIWLabel>("lblErrorDetail")) {
  Title = "Sarvik FrontEnd";
  lblError.Caption = "App connection error, please restart";
  lblError.Css = "kvr-error-text d-block my-3";
  btnRefreshApp.Caption = "Refresh App";
  btnRefreshApp.Css = "btn-primary";
  btnRefreshApp.OnClick = [this] { btnRefreshAppClick(); };
  lblErrorDetail.Css = "kvr-error-text d-block my-3";
  if (auto* us = TIWUserSession::Of(App())) FatalErrorText = &us->FatalError;
}

TfrmErrorRestart& TfrmErrorRestart::Open(TIWApplication& app, std::string* fatalErrorText) {
  auto& page = app.CreateForm<TfrmErrorRestart>();
  if (fatalErrorText) page.FatalErrorText = fatalErrorText;
  page.Show();
  return page;
}

void TfrmErrorRestart::IWAppFormRender() {
  const std::string text = FatalErrorText ? *FatalErrorText : std::string();
  lblErrorDetail.Caption = FatalTextForPage(text);
  // The whole text, statement included, goes only to the server's logs.
  if (!FLogged && !text.empty()) {
    // Set before the call, so that repeated renders of this page log the text once.
    FLogged = true;
    if (auto* us = TIWUserSession::Of(App())) us->Services().LogFatalError(App(), text);
  }
}

void TfrmErrorRestart::btnRefreshAppClick() {
  std::string base = App().Controller().Settings.URLBase;
  // Leaves one slash before the start path: "/app" becomes "/app/$/Start".
  if (base.empty() || base.back() != '/') base += '/';
  // A new session starts there.
  App().TerminateAndRedirect(base + "$/Start");
}

}  // namespace kvr
