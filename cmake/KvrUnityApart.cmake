# Sources that compile on their own in a unity build (KVR_UNITY): each
# defines a file-local helper or constant (an anonymous-namespace function,
# a `static` one or a constant) under a name that another source of its
# library also defines, so the two cannot share a batch. Of each such set of
# sources one stays in the batches; the others are listed here. Two more
# (cfdi.Sellado.Certificates.cpp, KVR.Email.cpp) give a class their header
# declares a member of an anonymous-namespace type, which GCC refuses
# (-Wsubobject-linkage) once the source is not the compilation's own. A source
# added to a library with a file-local name another one already has fails
# the unity builds (the thread-sanitizer build of the tests is one) with a
# redefinition or an ambiguous call: give it a name of its own, or list it.
set(KVR_UNITY_APART
  addons/realestate/KVRContractNumbering.cpp
  addons/realestate/KVRTemplateValues.cpp
  addons/realestate/addon_brendal_formContratos.cpp
  addons/realestate/addon_brendal_formFunctions.cpp
  addons/realestate/addon_brendal_formInmuebles.cpp
  addons/realestate/addon_brendal_formMantenimiento.cpp
  addons/realestate/addon_brendal_formMovtosDinero.cpp
  addons/realestate/addon_brendal_formReestructuraContratos.cpp
  admin/formImportDataFilesEdit.cpp
  admin/formReportsEdit.cpp
  admin/formTools.cpp
  cfdi/addenda/cfdi.Addendas.AmericanStandard.cpp
  cfdi/addenda/cfdi.Addendas.COMFU.cpp
  cfdi/addenda/cfdi.Addendas.Cinepolis.cpp
  cfdi/addenda/cfdi.Addendas.Colgate.cpp
  cfdi/addenda/cfdi.Addendas.Deloitte.cpp
  cfdi/addenda/cfdi.Addendas.Disney.cpp
  cfdi/addenda/cfdi.Addendas.Femsa.cpp
  cfdi/addenda/cfdi.Addendas.Ford.cpp
  cfdi/addenda/cfdi.Addendas.HomeDepot.cpp
  cfdi/addenda/cfdi.Addendas.Lowes.cpp
  cfdi/addenda/cfdi.Addendas.Mabe.cpp
  cfdi/addenda/cfdi.Addendas.Nestle.cpp
  cfdi/addenda/cfdi.Addendas.Pepsico.cpp
  cfdi/addenda/cfdi.Addendas.ProcterGamble.cpp
  cfdi/addenda/cfdi.Addendas.SorianaRemision.cpp
  cfdi/addenda/cfdi.Addendas.Yanfeng.cpp
  cfdi/model/cfdi.Sellado.Certificates.cpp
  cfdi/model/cfdi.Standard.cfdv22_32_DataBinding.cpp
  cfdi/model/cfdi.Standard.cfdv33_DataBinding.cpp
  cfdi/print/cfdi.Pdf.FillerSupport.cpp
  cfdi/print/numwords/NumW_Deu.cpp
  cfdi/print/numwords/NumW_Eng.cpp
  cfdi/print/numwords/NumW_Fra.cpp
  cfdi/print/numwords/NumW_Ita.cpp
  cfdi/print/numwords/NumW_Trk.cpp
  core/forms/KVRIWFormEdit.cpp
  core/forms/KVRIWFormQuery.cpp
  core/forms/KVRReportRuns.cpp
  core/forms/formMainMenu.cpp
  core/forms/formTemplateEdit3.cpp
  core/forms/formTemplateEdit3Attachments.cpp
  core/foundation/KVR.IdManager.cpp
  core/foundation/KVR.RecoveryThrottle.cpp
  core/report/PdfWriter.cpp
  core/report/TemplateReport.cpp
  core/session/KVR.Email.cpp
  core/session/KVR.Rest.cpp
  core/web/HttpFront.cpp
  core/web/MultiSelect.cpp
  documents/addon_ulbo_formPurchasesSalesEdit_Comisiones.cpp
  documents/formValidatePurchasesEdit.cpp
  documents/processInventoryPS.cpp
  documents/processPurchasesSalesFunctions.cpp
  einvoice/formCfdiValidationEdit.cpp
  einvoice/formEInvoiceEdit.cpp
  einvoice/formSatPagosEditLines.cpp
  einvoice/formSatPagosEditSat.cpp
  ledger/formBalancesDocuments.cpp
  ledger/formGLClearing.cpp
  ledger/formGLExchangeRates.cpp
  ledger/formGLJournalsEntryEditZRK.cpp
  masterdata/KVRProjectsMasterDataForms.cpp
  masterdata/formContactsLegalEntity.cpp
  masterdata/formContactsPeople.cpp
  masterdata/formFixedAssetsItemsEdit.cpp
  masterdata/formGLAccounts.cpp
  masterdata/formLegalEntities.cpp
  masterdata/formProjectsEdit.cpp
  pawnshop/KVRMonthlyReports.cpp
  pawnshop/KVRPawnDailyDemo.cpp
  pawnshop/KVRPawnImport.cpp
  pawnshop/addon_pelu_formWendropMensuales.cpp
  pawnshop/addon_pelu_functions.cpp
  pawnshop/closing/KVRDailyConfirm.cpp
  pawnshop/closing/KVRDailyDemoArchives.cpp
  pawnshop/closing/KVRDailyLoad.cpp
  pawnshop/closing/KVRDailyReportSamples.cpp
  pawnshop/closing/KVRDailyReports.cpp
  pawnshop/closing/KVRDailyTreasury.cpp
  pawnshop/closing/KVRDailyXmlCheck.cpp
  pawnshop/closing/KVRGlobalInvoices.cpp
  pawnshop/closing/addon_pelu_formResumenStatus.cpp
  pawnshop/closing/addon_pelu_formVentasSucursales.cpp
  pawnshop/engine/KVRPawnCharges.cpp
  pawnshop/engine/addon_pelu_MovsEmpeno.cpp
  pawnshop/report/KVROPReport.cpp
  payroll/formPayrollPreSets.cpp
  payroll/formPayrollSettlements.cpp
  payroll/processPayroll.cpp
  payroll/processPayrollWages.cpp
  standins/BackendStandin.cpp
  standins/KVRCfdiRegister.cpp
  standins/KVRTestCfdi.cpp
  treasury/formTreasuryBankStatementClearing.cpp
  treasury/formTreasuryEditApproval.cpp
  treasury/formTreasuryEditLines.cpp
  treasury/formTreasuryPaymentRequest.cpp
  treasury/formTreasuryWizard.cpp
)
