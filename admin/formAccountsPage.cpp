#include "admin/formAccountsPage.h"

#include "core/KVR.Dataset.h"
#include "core/UserSessionUnit.h"
#include "core/web/Controls.h"

namespace kvr {

using namespace web;

std::string Trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 0x20) --e;
  return s.substr(b, e - b);
}

TfrmAccountsPage::TfrmAccountsPage(TIWApplication& app, std::string name) : TIWAppForm(app, std::move(name)) {}

TIWUserSession* TfrmAccountsPage::Data() const { return TIWUserSession::Of(App()); }

TIWRegion& TfrmAccountsPage::LoginCard(const char* region, const char* heading, const char* text) {
  auto& card = Add<TIWRegion>(region);
  card.Css = "kvr-login-card card shadow-sm mx-auto mt-5 p-4";
  auto& logo = Add<TIWImage>("imgLogo", &card);
  logo.ImageFile = "files/Logo-Sarvik-192x63.png";
  logo.AltText = "Sarvik";
  auto& head = Add<TIWLabel>(heading, &card);
  head.Caption = text;
  head.Css = "h4 d-block my-3";
  return card;
}

TIWEdit& TfrmAccountsPage::Field(Component& parent, const std::string& name, const std::string& label,
                                 const std::string& placeholder, const std::string& labelName) {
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

TIWButton& TfrmAccountsPage::BackBar(std::function<void()> onClick) {
  auto& bar = Add<TIWToolBar>("btnToolBar");
  auto& back = Add<TIWButton>("btnToolBarBack", &bar);
  back.Caption = "Regresar";
  back.Icon = "arrow-left";
  back.OnClick = std::move(onClick);
  return back;
}

std::string TfrmAccountsPage::FieldText(TDataSet& q, const char* name) {
  TField* f = q.FindField(name);
  return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}

void TfrmAccountsPage::Leave() {
  if (auto* data = Data()) data->GKVRIWFormsManager.IWFormDelete(Name());
  Release();
}

}  // namespace kvr
