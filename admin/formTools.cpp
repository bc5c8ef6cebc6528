#include "admin/formTools.h"

#include <cctype>
#include <climits>
#include <stdexcept>

#include "core/session/KVR.Email.h"
#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"

namespace kvr {

using namespace web;

namespace {

const char* const kSubject = "Prueba del EMail";
const char* const kBody = "Esta es una prueba del servicio de envío de email";

std::string Trimmed(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A whole number as a setting holds it: an optional sign and digits.
int WholeNumber(const std::string& text, const char* key) {
  const std::string t = Trimmed(text);
  std::size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
  long long v = 0;
  bool ok = i < t.size();
  for (; ok && i < t.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(t[i])) || v > INT_MAX)
      ok = false;
    else
      v = v * 10 + (t[i] - '0');
  }
  if (!ok || v > INT_MAX)
    throw std::invalid_argument(std::string("Error: el parámetro EMail/") + key + " \"" + text +
                                "\" no es un número entero");
  return static_cast<int>(t[0] == '-' ? -v : v);
}

void SetLines(TKVRTextStore& store, const char* text) { store.SetTextString(text); }

TIWEdit& LabelledEdit(TIWAppForm& form, Component& parent, const char* name, const char* caption) {
  form.Add<TIWLabel>(std::string("lbl") + (name + 3), &parent).Caption = caption;
  return form.Add<TIWEdit>(name, &parent);
}

TIWButton& Button(TIWAppForm& form, Component& parent, const char* name, const char* caption) {
  auto& b = form.Add<TIWButton>(name, &parent);
  b.Caption = caption;
  return b;
}

}  // namespace

TfrmTools::TfrmTools(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmTools"),
      tabEmail(AddTab("tabEmail", "Prueba eMail", true)),
      grpSendEmail(AddGroup(tabEmail, "grpSendEmail", "Probar envio de correo")),
      ediSendToEmail(LabelledEdit(*this, grpSendEmail, "ediSendToEmail", "Enviar a:")),
      IWCGJQButton1(Button(*this, grpSendEmail, "IWCGJQButton1", "Prueba eMail")),
      grpEmailAnswer(AddGroup(tabEmail, "grpEmailAnswer", "Respuesta del email")),
      memoTestEMail(Add<TIWMemo>("memoTestEMail", &grpEmailAnswer)),
      tabCFDI(AddTab("tabCFDI", "Prueba CFDI")),
      grpOrigin(AddGroup(tabCFDI, "grpOrigin", "Origen")),
      btnClear(Button(*this, grpOrigin, "btnClear", "Limpiar")),
      btnFillEjemplo(Button(*this, grpOrigin, "btnFillEjemplo", "Mostrar Ejemplo")),
      cboLlenarEjemplo(Add<TIWComboBox>("cboLlenarEjemplo", &grpOrigin)),
      memoIN1Nomina(Add<TIWMemo>("memoIN1Nomina", &grpOrigin)),
      grpSystemAnswer(AddGroup(tabCFDI, "grpSystemAnswer", "Respuesta del Sistema")),
      btnProbar(Button(*this, grpSystemAnswer, "btnProbar", "Probar")),
      comboTipoPrueba(Add<TIWComboBox>("comboTipoPrueba", &grpSystemAnswer)),
      chkOpenSSl(Add<TIWCheckBox>("chkOpenSSl", &grpSystemAnswer)),
      chkURLPROD(Add<TIWCheckBox>("chkURLPROD", &grpSystemAnswer)),
      memoRespuestaPrueba(Add<TIWMemo>("memoRespuestaPrueba", &grpSystemAnswer)),
      tabActiveFunctions(AddTab("tabActiveFunctions", "Activar funciones")),
      btnAllowConfig(Button(*this, tabActiveFunctions, "btnAllowConfig", "Allow config edition")) {
  KVRFormEdit.MasterSQL.SetText(
      "SELECT [Id],[Company] FROM *database*.[legal_entities] WHERE [Id]='*company*'");
  ediSendToEmail.Text = "usuario@ejemplo.mx";
  IWCGJQButton1.OnClick = [this] { IWCGJQButton1JQButtonOptionsClick(); };
  memoTestEMail.ReadOnly = true;
  memoTestEMail.Rows = 16;
  memoTestEMail.Tag = 44;  // an answer, not a field: never made read-only by the base
  btnClear.OnClick = [this] { btnClearJQButtonOptionsClick(); };
  btnFillEjemplo.OnClick = [this] { btnFillEjemploJQButtonOptionsClick(); };
  cboLlenarEjemplo.Items = {{"IN1 Estandar", "IN1 Estandar"},
                            {"IN1 Nómina", "IN1 Nómina"},
                            {"XML Estandar", "XML Estandar"},
                            {"XML Nomina", "XML Nomina"}};
  memoIN1Nomina.Rows = 16;
  memoIN1Nomina.Tag = 44;
  comboTipoPrueba.Items = {{"Genera XML (Solo nodo nómina)", "Genera XML (Solo nodo nómina)"},
                           {"Genera XML Completo", "Genera XML Completo"},
                           {"Genera XML y Timbra con PAC", "Genera XML y Timbra con PAC"},
                           {"Timbrar desde un XML", "Timbrar desde un XML"}};
  comboTipoPrueba.Selected = comboTipoPrueba.Items[0].Value;
  comboTipoPrueba.AllowEmpty = false;
  chkOpenSSl.Caption = "Timbrar con OpenSSL";
  chkURLPROD.Caption = "Usar URL de PROD";
  memoRespuestaPrueba.Rows = 16;
  memoRespuestaPrueba.Tag = 44;
  SetLines(kvrtxtstrINIValido, ToolsExampleSourceText());
  SetLines(kvrtxtstrININominaValido, ToolsExamplePayrollSourceText());
  SetLines(kvrtxtstrXMLValido, ToolsExampleXml());
  SetLines(kvrtxtstrXMLNominaValido, ToolsExamplePayrollXml());
}

TfrmTools::~TfrmTools() = default;

void TfrmTools::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  for (auto* b : {&btnToolBarPost, &btnToolBarRefresh, &btnToolBarDelete, &btnToolBarApprove,
                  &btnToolBarCancel})
    b->Enabled = false;
}

void TfrmTools::IWCGJQButton1JQButtonOptionsClick() {
  memoTestEMail.Text.clear();
  const std::string to = ediSendToEmail.Text;
  if (Trimmed(to).empty() || !KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  std::string memo;
  auto line = [&](const std::string& text) {
    memo += text + "\r\n";
    memoTestEMail.Text = memo;
  };
  auto read = [&](const char* key, const char* def) {
    return s.ParametersGlobalRead("EMail", key, def);
  };
  const std::string host = read("Host", ""), user = read("Username", ""), port = read("Port", "25"),
                    timeout = read("ConnectTimeout", "1000"), tls = Upper(read("UseTLS", "STD")),
                    fromName = read("From_Name", ""), fromEmail = read("From_EMail", "");
  TKVReMail mail;
  if (s.IsSuperUser()) {
    // The password itself is never shown.
    for (const std::string& text :
         {std::string("Super User:"), "Host:" + host, "Username:" + user,
          std::string("Password:********"), "Port:" + port, "ConnectTimeout:" + timeout,
          "UseTLS:" + tls, std::string("--------------------"), std::string()})
      line(text);
  }
  mail.Server_Host = host;
  mail.Server_Username = user;
  mail.Server_Password = s.ParametersGlobalReadAsIs("EMail", "Password", "");
  mail.Server_Port = WholeNumber(port, "Port");
  mail.Server_ConnectTimeout = WholeNumber(timeout, "ConnectTimeout");
  if (tls == "STD")
    mail.Server_UseTLS = emailSTD;
  else if (tls == "TLS")
    mail.Server_UseTLS = emailTLS;
  else if (tls == "SSL")
    mail.Server_UseTLS = emailSSL;
  if (s.KVRServerController) mail.Server_CAFile = s.KVRServerController->SMTPCAFile;
  line("From_Name:" + fromName);
  line("From_EMail:" + fromEmail);
  line("");
  line("Send To:" + to);
  mail.Send_From_Name = fromName;
  mail.Send_From_email = fromEmail;
  mail.Send_To_email = to;
  mail.Send_Subject = kSubject;
  mail.Send_Body = kBody;
  mail.AddMail();
  const std::string status = mail.SendMail();
  line("");
  line(status.rfind("OK", 0) == 0 ? std::string("Enviado.") : "--> " + status);
  line("");
}

void TfrmTools::btnClearJQButtonOptionsClick() {
  memoIN1Nomina.Text.clear();
  memoRespuestaPrueba.Text.clear();
  memoRespuestaPrueba.Css.clear();
}

void TfrmTools::btnFillEjemploJQButtonOptionsClick() {
  const int index = cboLlenarEjemplo.ItemIndex();
  if (index < 0) return;
  const TKVRTextStore* stores[] = {&kvrtxtstrINIValido, &kvrtxtstrININominaValido,
                                   &kvrtxtstrXMLValido, &kvrtxtstrXMLNominaValido};
  memoIN1Nomina.Text = stores[index]->TextString();
  memoRespuestaPrueba.Text.clear();
  memoRespuestaPrueba.Css.clear();
  // The source texts build a whole CFDI; the XML examples are stamped as they are.
  comboTipoPrueba.Selected = comboTipoPrueba.Items[index < 2 ? 1 : 3].Value;
}

}  // namespace kvr
