/*
 * Builds the building blocks from which account pages are put together: the session keep-alive in
 * the constructor, then a card, fields and links on it. LoginCard comes first, since the helpers
 * after it take a parent to place their controls on. They return references to the new controls,
 * so a page can go on setting them.
 */
#include "admin/formAccountsPage.h"

#include "core/forms/UserSessionUnit.h"
#include "core/web/Controls.h"

namespace kvr {

using namespace web;

// Narrows the range [b, e) from both ends: " ana " gives b = 1, e = 4 and "ana". A text of blanks
// only ends with b == e and comes back empty. The casts matter where char is signed: the bytes of
// an accented UTF-8 letter would be negative there and be cut off as blanks.
std::string Trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 0x20) --e;
  return s.substr(b, e - b);
}

TfrmAccountsPage::TfrmAccountsPage(TIWApplication& app, std::string name) : TIWAppForm(app, std::move(name)) {
  // A session nobody signed in to ends a few minutes after its last
  // request; a user who takes his time over the page keeps it.
  Add<TIWKeepAlive>("keepAlive");
}

TIWUserSession* TfrmAccountsPage::Data() const { return TIWUserSession::Of(App()); }

TIWRegion& TfrmAccountsPage::LoginCard(const char* region, const char* heading, const char* text) {
  auto& card = Add<TIWRegion>(region);
  card.Css = "kvr-login-card card shadow-sm mx-auto mt-5 p-4";
  auto& logo = Add<TIWImage>("imgLogo", &card);
  logo.ImageFile = "files/Logo-Sarvik-192x63.png";
  logo.AltText = "Sarvik";
  auto& head = Add<TIWLabel>(heading, &card);
  head.Caption = text;
  // The page's one title.
  head.HeadingLevel = 1;
  head.Css = "kvr-title my-3";
  return card;
}

TIWEdit& TfrmAccountsPage::Field(Component& parent, const std::string& name, const std::string& label,
                                 const std::string& placeholder, const std::string& labelName) {
  // An edit "X" gets the label "lblX" when labelName is empty.
  Add<TIWLabel>(labelName.empty() ? "lbl" + name : labelName, &parent).Caption = label;
  auto& e = Add<TIWEdit>(name, &parent);
  e.Placeholder = placeholder;
  return e;
}

TIWComboBox& TfrmAccountsPage::LanguageChoice(Component& parent) {
  Add<TIWLabel>("lblLanguage", &parent).Caption = "Idioma";
  auto& c = Add<TIWComboBox>("cboLanguage", &parent);
  c.Items = {{"0", "Español - Spanish"}, {"1", "Ingles - English"}};
  c.Selected = "0";
  c.AllowEmpty = false;
  return c;
}

TIWLabel& TfrmAccountsPage::Link(Component& parent, const char* name, const char* caption,
                                 std::function<void()> onClick) {
  auto& l = Add<TIWLabel>(name, &parent);
  l.Caption = caption;
  l.Css = "link-primary d-block";
  l.OnClick = std::move(onClick);
  return l;
}

TIWLink& TfrmAccountsPage::PageLink(Component& parent, const char* name, const char* caption, const char* url) {
  auto& l = Add<TIWLink>(name, &parent);
  l.Caption = caption;
  l.Css = "link-primary d-block";
  l.URL = url;
  return l;
}

}  // namespace kvr
