// The tools form: a test e-mail sent with the SMTP settings of the global
// parameters (section "EMail"), the answer shown line by line, and the CFDI
// test tab with its example texts. It stores nothing.
#pragma once

#include <string>

#include "core/foundation/KVRTextStore.h"
#include "core/forms/formTemplateEdit3.h"

namespace kvr {

namespace web {
class TIWButton;
class TIWCheckBox;
class TIWComboBox;
class TIWEdit;
class TIWGroupBox;
class TIWMemo;
class TIWTabPage;
}  // namespace web

class TfrmTools : public TfrmTemplateEdit3 {
 public:
  explicit TfrmTools(web::TIWApplication& app);
  ~TfrmTools() override;
  std::string ClassName() const override { return "TfrmTools"; }

  web::TIWTabPage& tabEmail;
  web::TIWGroupBox& grpSendEmail;
  web::TIWEdit& ediSendToEmail;
  web::TIWButton& IWCGJQButton1;
  web::TIWGroupBox& grpEmailAnswer;
  web::TIWMemo& memoTestEMail;

  web::TIWTabPage& tabCFDI;
  web::TIWGroupBox& grpOrigin;
  web::TIWButton& btnClear;
  web::TIWButton& btnFillEjemplo;
  web::TIWComboBox& cboLlenarEjemplo;
  web::TIWMemo& memoIN1Nomina;
  web::TIWGroupBox& grpSystemAnswer;
  web::TIWButton& btnProbar;
  web::TIWComboBox& comboTipoPrueba;
  web::TIWCheckBox& chkOpenSSl;
  web::TIWCheckBox& chkURLPROD;
  web::TIWMemo& memoRespuestaPrueba;

  web::TIWTabPage& tabActiveFunctions;
  web::TIWButton& btnAllowConfig;

  // The examples of "Mostrar Ejemplo": a CFDI source text, a payroll CFDI
  // source text, a CFDI XML and a payroll CFDI XML.
  TKVRTextStore kvrtxtstrINIValido{"kvrtxtstrINIValido"};
  TKVRTextStore kvrtxtstrININominaValido{"kvrtxtstrININominaValido"};
  TKVRTextStore kvrtxtstrXMLValido{"kvrtxtstrXMLValido"};
  TKVRTextStore kvrtxtstrXMLNominaValido{"kvrtxtstrXMLNominaValido"};

  void IWAppFormRender() override;
  // The e-mail test. A Port or ConnectTimeout that is no whole number ends
  // it with an error before anything is sent.
  void IWCGJQButton1JQButtonOptionsClick();
  void btnClearJQButtonOptionsClick();
  void btnFillEjemploJQButtonOptionsClick();
};

// The texts of the four examples, in the order of the drop-down.
const char* ToolsExampleSourceText();
const char* ToolsExamplePayrollSourceText();
const char* ToolsExampleXml();
const char* ToolsExamplePayrollXml();

}  // namespace kvr
