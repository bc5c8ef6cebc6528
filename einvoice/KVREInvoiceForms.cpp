#include "einvoice/KVREInvoiceForms.h"

#include "core/forms/formMainMenu.h"
#include "einvoice/formCfdiValidationEdit.h"
#include "einvoice/formEInvoiceEdit.h"
#include "einvoice/formEInvoiceQuery.h"
#include "einvoice/formSatPagosEdit.h"
#include "einvoice/formSatPagosQuery.h"
#include "einvoice/formTemplatePDFViewer.h"

namespace kvr {

void RegisterEInvoiceForms() {
  // The six register rows of the menu share the list; each sets its type
  // codes and security name before the first render.
  RegisterMenuList<TfrmEInvoiceQuery>("TfrmEInvoiceQuery");
  RegisterForm<TfrmEInvoiceEdit>("TfrmEInvoiceEdit");
  RegisterForm<TfrmTemplatePDFViewer>("TfrmTemplatePDFViewer");
  RegisterMenuList<TfrmSatPagosQuery>("TfrmSatPagosQuery");
  RegisterForm<TfrmSatPagosEdit>("TfrmSatPagosEdit");
  RegisterForm<TfrmCfdiValidationEdit>("TfrmCfdiValidationEdit");
  RegisterMenuForm(
      "TfrmCfdiValidationEdit",
      [](web::TIWApplication& app, TfrmMainMenu&, const TKVRMenuFormSettings&) -> web::TIWAppForm& {
        return app.CreateForm<TfrmCfdiValidationEdit>();
      });
}

}  // namespace kvr
