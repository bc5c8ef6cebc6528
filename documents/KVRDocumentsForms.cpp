#include "documents/KVRDocumentsForms.h"

#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formMainMenu.h"
#include "documents/addon_ulbo_formPurchasesSalesEdit_Comisiones.h"
#include "documents/formDocumentsLinksEdit.h"
#include "documents/formDocumentsLinksQuery.h"
#include "documents/formDocumentsLinksSelectionEdit.h"
#include "documents/formExpensesEdit.h"
#include "documents/formExpensesQuery.h"
#include "documents/formPurchasesSalesEdit.h"
#include "documents/formPurchasesSalesEditApportionment.h"
#include "documents/formPurchasesSalesEditSATComplementos.h"
#include "documents/formPurchasesSalesQuery.h"
#include "documents/formValidatePurchasesEdit.h"

namespace kvr {

void RegisterDocumentsForms() {
  // One list for the nine menu rows: the menu sets each row's type, filter
  // and security name on it.
  RegisterMenuList<TfrmPurchasesSalesQuery>("TfrmPurchasesSalesQuery");
  // Other forms (the partner's fast view) open a document by its id.
  RegisterForm<TfrmPurchasesSalesEdit>("TfrmPurchasesSalesEdit");
  // The journal editor opens the split of a line by its class name.
  RegisterForm<TfrmPurchasesSalesEditApportionment>("TfrmPurchasesSalesEditApportionment");
  RegisterForm<TfrmPurchasesSalesEditSATComplementos>("TfrmPurchasesSalesEditSATComplementos");
  // The purchases menu's expense reports ("Gastos Reembolsables").
  RegisterMenuList<TfrmExpensesQuery>("TfrmExpensesQuery");
  RegisterForm<TfrmExpensesEdit>("TfrmExpensesEdit");
  // The register of document links ("Documentos Relacionados") and the
  // editor's link selection.
  RegisterMenuList<TfrmDocumentsLinksQuery>("TfrmDocumentsLinksQuery");
  RegisterForm<TfrmDocumentsLinksEdit>("TfrmDocumentsLinksEdit");
  RegisterForm<TfrmDocumentsLinksSelectionEdit>("TfrmDocumentsLinksSelectionEdit");
  // The customer add-on of the editor's "PopUp".
  RegisterForm<TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones>("TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones");
  // The tools menu's bulk check of purchase invoices ("Valida PI").
  RegisterMenuForm("TfrmValidatePurchasesEdit",
                   [](web::TIWApplication& app, TfrmMainMenu&, const TKVRMenuFormSettings&) -> web::TIWAppForm& {
                     return app.CreateForm<TfrmValidatePurchasesEdit>();
                   });
}

}  // namespace kvr
