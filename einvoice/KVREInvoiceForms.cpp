/*
 * Registers the electronic-invoicing forms by class name, in a single function. The lists go in
 * through RegisterMenuList and the other forms through RegisterForm. Three of those other forms
 * get a second entry through RegisterMenuForm, whose lambda creates the form and returns it to the
 * menu. Only the last of these lambdas hands the menu row's settings on to its form.
 */
#include "einvoice/KVREInvoiceForms.h"

#include "core/forms/formMainMenu.h"
#include "einvoice/formCfdiValidationEdit.h"
#include "einvoice/formEInvoiceEdit.h"
#include "einvoice/formEInvoiceLists.h"
#include "einvoice/formEInvoiceQuery.h"
#include "einvoice/formSATWizardWhiteList.h"
#include "einvoice/formSatCfdiRetencionesPagosEdit.h"
#include "einvoice/formSatCfdiRetencionesPagosQuery.h"
#include "einvoice/formSatEstimulosFiscales.h"
#include "einvoice/formSatPagosEdit.h"
#include "einvoice/formSatPagosQuery.h"
#include "einvoice/formTemplatePDFViewer.h"

namespace kvr {

// Each class name is written twice, as the template argument and as text. The compiler does not
// compare the two, so a misspelt text still builds; rename both together.
void RegisterEInvoiceForms() {
  // The six register rows of the menu share the list; each sets its type
  // codes and security name before the first render.
  RegisterMenuList<TfrmEInvoiceQuery>("TfrmEInvoiceQuery");
  RegisterForm<TfrmEInvoiceEdit>("TfrmEInvoiceEdit");
  RegisterForm<TfrmTemplatePDFViewer>("TfrmTemplatePDFViewer");
  RegisterMenuList<TfrmSatPagosQuery>("TfrmSatPagosQuery");
  RegisterForm<TfrmSatPagosEdit>("TfrmSatPagosEdit");
  RegisterForm<TfrmCfdiValidationEdit>("TfrmCfdiValidationEdit");
  // The lambda leaves its settings parameter unnamed, so a filter or security name on the menu row
  // is not applied here.
  RegisterMenuForm(
      "TfrmCfdiValidationEdit",
      [](web::TIWApplication& app, TfrmMainMenu&, const TKVRMenuFormSettings&) -> web::TIWAppForm& {
        return app.CreateForm<TfrmCfdiValidationEdit>();
      });
  // The reference lists.
  RegisterMenuList<TfrmBlackListQuery>("TfrmBlackListQuery");
  RegisterForm<TfrmBlackListEdit>("TfrmBlackListEdit");
  RegisterMenuList<TfrmListaNegraQuery>("TfrmListaNegraQuery");
  RegisterForm<TfrmSatListaNegraEdit>("TfrmSatListaNegraEdit");
  RegisterMenuList<TfrmElectronicInvoiceWhiteListQuery>("TfrmElectronicInvoiceWhiteListQuery");
  RegisterForm<TfrmElectronicInvoiceWhiteListEdit>("TfrmElectronicInvoiceWhiteListEdit");
  // The retention certificates.
  RegisterMenuList<TfrmSatCfdiRetencionesPagosQuery>("TfrmSatCfdiRetencionesPagosQuery");
  RegisterForm<TfrmSatCfdiRetencionesPagosEdit>("TfrmSatCfdiRetencionesPagosEdit");
  // The white-list wizard and the fuel-stimulus report.
  RegisterForm<TfrmSATWizardWhiteListEdit>("TfrmSATWizardWhiteListEdit");
  // The settings are ignored here too.
  RegisterMenuForm("TfrmSATWizardWhiteListEdit",
                   [](web::TIWApplication& app, TfrmMainMenu&, const TKVRMenuFormSettings&) -> web::TIWAppForm& {
                     return app.CreateForm<TfrmSATWizardWhiteListEdit>();
                   });
  RegisterForm<TfrmSatEstimulosFiscales>("TfrmSatEstimulosFiscales");
  RegisterMenuForm("TfrmSatEstimulosFiscales",
                   [](web::TIWApplication& app, TfrmMainMenu&, const TKVRMenuFormSettings& settings) -> web::TIWAppForm& {
                     auto& f = app.CreateForm<TfrmSatEstimulosFiscales>();
                     // The settings need an existing form, and they are applied before the return
                     // so that the caller receives it already configured.
                     ApplyMenuFormSettings(f, settings);
                     return f;
                   });
}

}  // namespace kvr
