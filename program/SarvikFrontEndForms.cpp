/*
 * Makes the program's forms known in one call by running each subsystem's registration in turn.
 * The two steps that need a live server run first and are skipped for a null pointer; the last
 * step hands the core forms the function that prints a CFDI attachment.
 */
#include "program/SarvikFrontEndForms.h"

#include "addons/KVRAddonsForms.h"
#include "admin/KVRAccountsForms.h"
#include "admin/KVRAdminToolsForms.h"
#include "admin/KVRReportsForms.h"
#include "admin/KVRSecurityForms.h"
#include "cfdi/forms/KVRCfdiForms.h"
#include "cfdi/print/entries/CfdiPrintEntries.h"
#include "core/forms/ServerController.h"
#include "core/forms/KVRCfdiPrintHook.h"
#include "core/forms/formMain.h"
#include "core/forms/formTemplateQuery_Parent.h"
#include "documents/KVRDocumentsForms.h"
#include "einvoice/KVREInvoiceForms.h"
#include "ledger/KVRLedgerForms.h"
#include "masterdata/KVRMasterDataForms.h"
#include "payroll/KVRPayrollForms.h"
#include "pawnshop/KVRPawnshopForms.h"
#include "treasury/KVRTreasuryForms.h"

namespace kvr {

void RegisterProgramForms(TIWServerController* server) {
  if (server) {
    InstallMainForm(*server);
    RegisterAccountsForms(*server);
  }
  // Stands outside the null test, so the account menu forms exist even when the main form was not
  // installed.
  RegisterAccountsMenuForms();
  RegisterSecurityForms();
  RegisterAdminToolsForms();
  RegisterReportsForms();
  RegisterCfdiForms();
  RegisterMasterDataForms();
  RegisterDocumentsForms();
  RegisterEInvoiceForms();
  RegisterLedgerForms();
  RegisterPayrollForms();
  RegisterAddonsForms();
  RegisterPawnshopForms();
  RegisterTreasuryForms();
  RegisterTemplateQueryParentForm();
  // a "cfdi" attachment downloads with its printout
  SetCfdiAttachmentPrinter(&CreateCFDIPDFXLS_File);
}

}  // namespace kvr
