/*
 * Builds the main menu page of a session and opens the form behind each entry. The menu text is
 * parsed into a tree, translated for the session, and shared between menus whose captions are the
 * same; the super-user module is left out for other users. A click runs from menuMainItemLaunch to
 * LaunchMenuKey, which finds the key's dispatch row, checks the user's right to it, takes the
 * factory registered for the row's class and shows the new form on the open-forms stack. Factories
 * must be registered before their entries can open. Language changes are taken up at the menu's
 * next render.
 */
#include "core/forms/formMainMenu.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <sstream>

#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "core/forms/UserSessionUnit.h"
#include "core/forms/KVR.IWLanguage.h"
#include "core/forms/formMain.h"
#include "core/forms/KVRNamedRegistry.h"
#include "core/forms/formTemplateQuery3.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/ServerControllerBase.h"

namespace kvr {

namespace {

// The menu tree, two blanks of indent per level: "Caption|key" an entry,
// "#Caption" a title row, "!" before an entry that is never shown, a line
// without key and with deeper lines below it a submenu ("SU|SUModule" is a
// named submenu).
const char* const kMenuTree = R"TREE(
Módulos
  Mi Entidad Legal
    #Mi Entidad Legal
    Mis Entidades Legales|frmLegalEntityQuery
    Catálogos de Mis Entidades Legales
      #Catálogos de Mis Entidades Legales
      Sectores|frmSectorsQuery
      Unidades de Negocio|frmBusinessUnitsQuery
      Series Facturación|frmSeriesQuery
      Departamentos|frmDepartmentsQuery
      Certificados|frmCertificatesQuery
      Códigos de Grupo|frmGroupCodesQueryTypes
      Etiquetas|frmTagsQuery
      Configuración Global|frmConfigEdit
  Compras
    #Módulo de Proveedores
    Órdenes de Compra|frmPurchasesSalesQueryPO
    Recepción|frmPurchasesSalesQueryPR
    Facturas x Pagar|frmPurchasesSalesQueryPI
    Nota de Crédito|frmPurchasesSalesQueryPC
    Gastos Reembolsables|frmExpensesQuery
  Contabilidad
    #Módulo de Contabilidad
    !Cuentas Contables XXXXXXXXXXXX|frmAccountsQuery
    Lotes|frmGLBatchesQuery
    Periodos Abiertos|frmGLOpenPeriodsQuery
    !Parametros de Contabilización XXXX|frmJournalsConfigQuery
    Pólizas Contables|frmGLJournalsEntryQuery
    Balanzas de Comprobación|frmBalances
    Centro de Costos|frmCostCentersQuery
    Clearings
      Edición clearings|frmClearingQuery
      Consulta Clearings|frmClearingGeneralQuery
    Multi-Moneda
      !Cálculos Utilidad - Pérdida Cambiaria|frmExchangeRateQuery
      Revaluaciones|frmGLAccountExchangeRateQuery
    Catálogos de Contabilidad
      #Catálogos de Contabilidad
      Libros Contables|frmGLLedgersQuery
      Códigos Agrupadores|frmGLAccountsGrouperQuery
      Cuentas Contables|frmGLAccountsQuery
      Impuestos|frmTaxesQuery
      Auxiliares|frmGLAuxiliariesQuery
      Parametros de Contabilización|frmJournalsConfigQuery
  Contactos
    #Módulo de Contactos
    Entidades Legales|frmContactsLegalEntityQuery
    !Personas|frmContactsPeopleQuery
    Vista Rápida|frmFastView
    Actividades|frmActivitiesHistoryQuery
    Planeador de Actividades|frmActivitiesPlannerQuery
    Mensajes|frmMessagesQuery
    Catálogos de Contactos
      #Catálogos de Contactos
  Contratos
    #Módulo de Contratos
    Contratos|frmAgreementsQuery
    Cátalogos de Contratos
      #Catálogos de Contratos
      Tipos de Contrato|frmAgreementsTypesQuery
  Fiscal
    #Módulo Fiscal
    CFDIs Ingresos, Egresos
      #CFDIs Ingresos, Egresos
      CFDIs Emitidos|frmEInvoiceQueryIssued
      CFDIs Recibidos|frmEInvoiceQueryReceived
    CFDI Complemento Pagos
      #CFDI Complementos de Pago
      Editar Complemento Pagos|frmSatPagosQuery
      CFDIs Pago Emitidos|frmEInvoicePAIssued
      CFDIs Pago Recibidos|frmEInvoicePAReceived
    CFDI Retenciones e Inf. de Pago
      #CFDI Retenciones e Inf. de Pago
      Editar Retenciones e Inf. de Pago|frmSatCfdiRetencionesPagosQuery
      CFDIs Reten. Emitidos|frmEInvoiceRetIssued
      CFDIs Reten. Recibidos|frmEInvoiceRetRIssued
    CFDI Valida comprobante|frmCfdiValidationEdit
    RFCs Lista Negra|frmBlackListQuery
    Balanzas de Comprobación|frmTrialBalancesQuery
    Aprobar Balanza|frmApproveBalanceQuery
    Auxiliares Externos|frmExternalJournalsImportDetailQuery
    Estímulos Fiscales
      #Estímulos Fiscales
      Combustibles
        #Combustibles
        Consulta resumen|frmSatEstimulosFiscales
        Catálogos
          #Catálogos
          Wizard Lista Blanca|frmSATWizardWhiteListEdit
          !Listas Blancas Combustibles|frmElectronicInvoiceWhiteListQuery
          Cuotas Combustibles|frmSATEstimulosFiscalesCuotasQuery
  Materiales
    #Módulo de Materiales
    Productos/Servicios|frmItemsQuery
    Alias Productos/Servicios|frmItemsAliasQuery
    Movimientos Almacén|frmInventoriesTransactionsQuery
    Catálogos de Materiales
      #Catálogos de Materiales
      Unidades de Medida|frmMeasurementsQuery
      Almacenes|frmWarehousesQuery
      Lotes de Inventario|frmInventoriesBatchesQuery
    Activo Fijo|frmFixedAssetsItemsQuery
    Kardex|frmInventoryKardexQuery
  Nóminas
    #Módulo de Nóminas
    Recibos de Nómina|frmPayrollChecksQuery
    PreConfigurada|frmPayrollPreSetsQuery
    Finiquitos|frmPayrollSettlementsQuery
    Catálogos de Nómina
      #Catálogos e Nómina
      Tipos de Contrato|frmPayrollContractTypesQuery
      Tipos de Incapacidad|frmPayrollIncapacityTypesQuery
      Titulos del Puesto|frmPayrollJobTitlesQuery
      Regímenes de Contratación|frmPayrollTaxRegimesQuery
      Conceptos de Nómina|frmPayrollWageTypesQuery
      Tipos de Jornada|frmPayrollWorkingTimeQuery
      Prestaciones|frmPayrollBenefitsQuery
  Proyectos
    #Módulo de Proyectos
    Proyectos|frmProjectsQuery
    Actividades|frmActivitiesHistoryQuery
    Catálogos de Proyectos
      #Catálogos de Proyectos
      Prioridades|frmActivitiesPrioritiesQuery
      Tipos de Actividad|frmActivitiesTypesQuery
      Tarifas|frmProjectsRatesQuery
      Estatus Proyectos|frmProjectsStatusQuery
  Tesorería
    #Módulo de Tesorería
    Pagos|frmPaymentsQueryTrPa
    Cobranza|frmPaymentsQueryTrCo
    Movimientos Bancos|frmTreasuryBankTransactionsQuery
    Captura Movimientos|frmBanksTransactionQuery
    Estado Cuenta|frmBankBalanceQuery
    Estado de Cuenta Banco|frmTreasuryAccountBankStatementQuery
    Compensaciones - Clearings|frmTreasuryBankStatementClearingQuery
    Asistente Tesorería|frmTreasuryWizardQuery
    Requerimientos de Pago Proveedores|frmTreasuryPaymentRequestQuery
    Catálogos de Tesorería
      #Catálogos de Tesorería
      Bancos|frmBanksQuery
      Monedas|frmCurrenciesQuery
      Tipos de Cambio|frmCurrenciesExchangesQuery
      Centros de Tesorería|frmTreasuryCenterQuery
      Nuestras Cuentas|frmTreasuryOurAccountsQuery
      Cuentas Contactos|frmTreasuryContactsAccountsQuery
      Tipos de Transacción|frmTreasuryTransactionTypesQuery
  Ventas
    #Módulo de Clientes
    Oportunidades de Venta|frmSalesOpportunitiesQuery
    Cotizaciones|frmPurchasesSalesQuerySQ
    Órdenes de Venta/Pedido|frmPurchasesSalesQuerySO
    Entregas|frmPurchasesSalesQuerySS
    Facturas x Cobrar|frmPurchasesSalesQuerySI
    Notas de Crédito|frmPurchasesSalesQuerySC
    Catálogos de Clientes
      #Catálogos de Clientes
      Etapas de Venta|frmSalesStagesQuery
    Relación de Documentos
      #Relación de Documentos
      Documentos Relacionados|frmDocumentsLinksQuery
      Tipos de Relación|frmDocumentsRelationsTypesQuery
  Herramientas
    #Módulo de Herramientas
    Herramientas|frmTools
    Servidor de Procesos|frmProcessQuery
    Bandeja Entrada|frmFilesInBoxQuery
    Valida PI|frmValidatePurchasesEdit
  Seguridad
    #Módulo de Seguridad
    PIN de la Entidad|frmEntitiesPinEdit
    Grupos|frmSecurityUserGroups
  SU|SUModule
    #Módulo de Super Usuario
    Usuarios Globales|frmKVRStoreUsersQuery
    Entidades Globales|frmKVRStoreEntitiesQuery
    Traduce Template Query|frmTemplateQuery_Parent
    Traduce Template Edit|frmTemplateEdit_Parent
    Consola de Información|frmDeveloperConsole
    Traduce Menú Pricipal|MainMenuTranslate
    SAT Catálogos
      #SAT Catálogos
      Aduanas|frmSATAduanasQuery
      Código Postal|frmSATcodigopostalQuery
      Forma de Pago|frmSATformapagoQuery
      Impuestos|frmSATimpuestosQuery
      Listas Negras|frmSATListaNegraQuery
      Método de Pago|frmSATmetodopagoQuery
      Monedas|frmSATmonedaQuery
      No. Pedimento Aduana|frmSATnumpedimentoaduanaQuery
      Paises|frmSATpaisQuery
      Patente Aduana|frmSATpatenteaduanalQuery
      Productos/Servicios|frmSATclaveprodservQuery
      Regimenes Fiscales|frmSATregimenfiscalQuery
      Tipo de Actividad (Extra)|frmSATExtrasTipoActividadQuery
      Tipo de Comprobante|frmSATtipodecomprobanteQuery
      Tipos de Factor|frmSATtipofactorQuery
      Tipos de Relación|ccc
      Unidad|frmSATclaveunidadQuery
      Uso del CFDI|frmSATusoCFDIQuery
Adicionales
  Tarvolind - Integración Wendrop
    #Tarvolind - Integración Wendrop
    Integración Wendrop Diarios|addon_pelu_formMenu
    Integración Wendrop Mensuales|Addon_pelu_CargaArchivosMensuales
    Reportes
      #Reportes Integración Tarvolind
      Reporte Diario de Operación|frmReporteOPEdit
      Revisión Aprobados|frmVerificaAprobadosEdit
      Resumen Status|frmResumenStatusEdit
    Catálogos
      #Catálogos - Wendrop
      Configuración Sucursales|frmAddon_pelu_formBUQuery
  Sistema Prendario
    #Sistema Prendario
    Catálogos
      #Catálogo Sistema Prendario
      Kilataje|addon_pelu_frmKilatajeQuery
      Plazos|addon_pelu_frmPlazosQuery
      Ramos|addon_pelu_frmRamosQuery
      Garantías|frmItemsClasificationQuery
    Contratos Prendarios|PeluNuevoSisEmp
    Procesos|addon_Pelu_formFunctionOP
  Inmobiliario Brendal
    #Módulo Inmobiliario Brendal
    Centros de Costo|addon_brendal_frmCentrodeCostosQuery
    Inmuebles|addon_brendal_frmInmueblesQuery
    Contratos|addon_brendal_frmContratosQuery
    Movimientos de Dinero|addon_brendal_frmMovtosdeDineroQuery
    Funciones|addon_brendal_frmFunctions
    Cambiar estatus de contratos|addon_brendal_frmReestructuraContratosQuery
    Mantenimientos y Garantías|addon_brendal_frmMantenimientoQuery
    Depósitos en Garantía|addon_brendal_frmDepositosGarantiaQuery
    Procesos|addon_brendal_frmProcessQuery
  Tavoline
    #Tavoline
    Posting Keys|addon_tavoline_formPostingKeysQuery
    Bank Keys|addon_tavoline_formBankKeysQuery
    Process|addon_tavoline_formProcessTavolineQuery
    Journals Import|addon_tavoline_formJournalsImportDetailQuery
    RefCFDIs|addon_tavoline_formRefCdisQuery
  Quorin
    #Quorin
    Procesos|addon_quorin_formProcessQuorinQuery
Sesión
  Configuración Usuario|frmUserSettings
  Cambiar de Entidad|CloseSession
  Cerrar Sesión|Logout
)TREE";

// One row per menu key: the key, the form class that opens for it, the settings handed to that
// class's factory, two flags and the kind of launch. The settings are a fixed field, its value, an
// optional filter and a security name. One class may serve several keys: frmPurchasesSalesQuerySQ
// and frmPurchasesSalesQueryPO both open TfrmPurchasesSalesQuery, the first fixed to Type_Code SQ,
// the second to PO. CloseSession and Logout name no class, because LaunchMenuKey ends the session
// for them instead of opening a form.
const std::vector<TKVRMenuDispatchRow> kDispatch = {
  {"frmTemplateQuery_Parent", "TfrmTemplateQuery_Parent", {"", "", std::nullopt, ""}, true, false, TKVRMenuDispatchRow::Form},
  {"frmUserSettings", "TfrmUserSettings", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmEntitiesPinEdit", "TfrmEntitiesPinEdit", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmSecurityUserGroups", "TfrmSecurityUserGroups", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmKVRStoreUsersQuery", "TfrmKVRStoreUsersQuery", {"", "", std::nullopt, ""}, true, false, TKVRMenuDispatchRow::Form},
  {"frmKVRStoreEntitiesQuery", "TfrmKVRStoreEntitiesQuery", {"", "", std::nullopt, ""}, true, false, TKVRMenuDispatchRow::Form},
  {"frmConfigEdit", "TfrmConfigEdit", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmTools", "TfrmTools", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmTemplateEdit_Parent", "TfrmTemplateEdit_Parent", {"", "", std::nullopt, ""}, true, false, TKVRMenuDispatchRow::Form},
  {"frmProcessQuery", "TfrmProcessQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmDeveloperConsole", "TfrmDeveloperConsole", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmFilesInBoxQuery", "TfrmFilesInBoxQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmSectorsQuery", "TfrmSectorsQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmBusinessUnitsQuery", "TfrmBusinessUnitsQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmSeriesQuery", "TfrmSeriesQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmGLLedgersQuery", "TfrmGLLedgersQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmGLAccountsGrouperQuery", "TfrmGLAccountsGrouperQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmGLAccountsQuery", "TfrmGLAccountsQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmSATclaveprodservQuery", "TfrmSATclaveprodservQuery", {"", "", std::nullopt, ""}, false, true, TKVRMenuDispatchRow::Form},
  {"frmSATclaveunidadQuery", "TfrmSATclaveunidadQuery", {"", "", std::nullopt, ""}, false, true, TKVRMenuDispatchRow::Form},
  {"frmSATformapagoQuery", "TfrmSATformapagoQuery", {"", "", std::nullopt, ""}, false, true, TKVRMenuDispatchRow::Form},
  {"frmSATimpuestosQuery", "TfrmSATimpuestosQuery", {"", "", std::nullopt, ""}, false, true, TKVRMenuDispatchRow::Form},
  {"frmSATmetodopagoQuery", "TfrmSATmetodopagoQuery", {"", "", std::nullopt, ""}, false, true, TKVRMenuDispatchRow::Form},
  {"frmSATmonedaQuery", "TfrmSATmonedaQuery", {"", "", std::nullopt, ""}, false, true, TKVRMenuDispatchRow::Form},
  {"frmSATpaisQuery", "TfrmSATpaisQuery", {"", "", std::nullopt, ""}, false, true, TKVRMenuDispatchRow::Form},
  {"frmSATregimenfiscalQuery", "TfrmSATregimenfiscalQuery", {"", "", std::nullopt, ""}, false, true, TKVRMenuDispatchRow::Form},
  {"frmSATtipofactorQuery", "TfrmSATtipofactorQuery", {"", "", std::nullopt, ""}, false, true, TKVRMenuDispatchRow::Form},
  {"frmSATusoCFDIQuery", "TfrmSATusoCFDIQuery", {"", "", std::nullopt, ""}, false, true, TKVRMenuDispatchRow::Form},
  {"frmTreasuryOurAccountsQuery", "TfrmTreasuryOurAccountsQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmProjectsRatesQuery", "TfrmProjectsRatesQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmActivitiesTypesQuery", "TfrmActivitiesTypesQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmContactsPeopleQuery", "TfrmContactsPeopleQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmContactsLegalEntityQuery", "TfrmContactsLegalEntityQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmTagsQuery", "TfrmTagsQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmWarehousesQuery", "TfrmWarehousesQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmMeasurementsQuery", "TfrmMeasurementsQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmItemsQuery", "TfrmItemsQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmTaxesQuery", "TfrmTaxesQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmCurrenciesQuery", "TfrmCurrenciesQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmBanksQuery", "TfrmBanksQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmSATAduanasQuery", "TfrmSATAduanasQuery", {"", "", std::nullopt, ""}, false, true, TKVRMenuDispatchRow::Form},
  {"frmSATcodigopostalQuery", "TfrmSATcodigopostalQuery", {"", "", std::nullopt, ""}, false, true, TKVRMenuDispatchRow::Form},
  {"frmSATnumpedimentoaduanaQuery", "TfrmSATnumpedimentoaduanaQuery", {"", "", std::nullopt, ""}, false, true, TKVRMenuDispatchRow::Form},
  {"frmSATpatenteaduanalQuery", "TfrmSATpatenteaduanalQuery", {"", "", std::nullopt, ""}, false, true, TKVRMenuDispatchRow::Form},
  {"frmSATtipodecomprobanteQuery", "TfrmSATtipodecomprobanteQuery", {"", "", std::nullopt, ""}, false, true, TKVRMenuDispatchRow::Form},
  {"frmSATtiporelacionQuery", "TfrmSATtiporelacionQuery", {"", "", std::nullopt, ""}, false, true, TKVRMenuDispatchRow::Form},
  {"frmSATEstimulosFiscalesCuotasQuery", "TfrmSATEstimulosFiscalesCuotasQuery", {"", "", std::nullopt, ""}, false, true, TKVRMenuDispatchRow::Form},
  {"frmCostCentersQuery", "TfrmCostCentersQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmActivitiesHistoryQuery", "TfrmActivitiesHistoryQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmMessagesQuery", "TfrmMessagesQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmProjectsQuery", "TfrmProjectsQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmProjectsStatusQuery", "TfrmProjectsStatusQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmSalesStagesQuery", "TfrmSalesStagesQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmSalesOpportunitiesQuery", "TfrmSalesOpportunitiesQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmDocumentsRelationsTypesQuery", "TfrmDocumentsRelationsTypesQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmActivitiesPrioritiesQuery", "TfrmActivitiesPrioritiesQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmGroupCodesQueryTypes", "TfrmGroupCodesQueryTypes", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmInventoriesTransactionsQuery", "TfrmInventoriesTransactionsQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmFixedAssetsItemsQuery", "TfrmFixedAssetsItemsQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmInventoriesBatchesQuery", "TfrmInventoriesBatchesQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmInventoryKardexQuery", "TfrmInventoryKardexQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmItemsAliasQuery", "TfrmItemsAliasQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmAgreementsTypesQuery", "TfrmAgreementsTypesQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmAgreementsQuery", "TfrmAgreementsQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmCurrenciesExchangesQuery", "TfrmCurrenciesExchangesQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmCertificatesQuery", "TfrmCertificatesQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmValidatePurchasesEdit", "TfrmValidatePurchasesEdit", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmDocumentsLinksQuery", "TfrmDocumentsLinksQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmExpensesQuery", "TfrmExpensesQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmSatEstimulosFiscales", "TfrmSatEstimulosFiscales", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmSatCfdiRetencionesPagosQuery", "TfrmSatCfdiRetencionesPagosQuery", {"", "", std::nullopt, ""}, false, true, TKVRMenuDispatchRow::Form},
  {"frmSatPagosQuery", "TfrmSatPagosQuery", {"", "", std::nullopt, ""}, false, true, TKVRMenuDispatchRow::Form},
  {"frmElectronicInvoiceWhiteListQuery", "TfrmElectronicInvoiceWhiteListQuery", {"", "", std::nullopt, ""}, false, true, TKVRMenuDispatchRow::Form},
  {"frmSATWizardWhiteListEdit", "TfrmSATWizardWhiteListEdit", {"", "", std::nullopt, ""}, false, true, TKVRMenuDispatchRow::Form},
  {"frmBlackListQuery", "TfrmBlackListQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmCfdiValidationEdit", "TfrmCfdiValidationEdit", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmGLBatchesQuery", "TfrmGLBatchesQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmGLJournalsEntryQuery", "TfrmGLJournalsEntryQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmGLOpenPeriodsQuery", "TfrmGLOpenPeriodsQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmTrialBalancesQuery", "TfrmTrialBalancesQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmApproveBalanceQuery", "TfrmApproveBalanceQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmClearingQuery", "TfrmClearingQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmJournalsConfigQuery", "TfrmJournalsConfigQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmBalances", "TfrmBalances", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmGLAuxiliariesQuery", "TfrmGLAuxiliariesQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmExchangeRateQuery", "TfrmExchangeRateQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmGLAccountExchangeRateQuery", "TfrmGLAccountExchangeRateQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmTreasuryCenterQuery", "TfrmTreasuryCenterQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmTreasuryContactsAccountsQuery", "TfrmTreasuryContactsAccountsQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmTreasuryWizardQuery", "TfrmTreasuryWizardQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmTreasuryTransactionTypesQuery", "TfrmTreasuryTransactionTypesQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmTreasuryBankTransactionsQuery", "TfrmTreasuryBankTransactionsQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmBankBalanceQuery", "TfrmBankBalanceQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmTreasuryBankStatementClearingQuery", "TfrmTreasuryBankStatementClearingQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmTreasuryAccountBankStatementQuery", "TfrmTreasuryAccountBankStatementQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmTreasuryPaymentRequestQuery", "TfrmTreasuryPaymentRequestQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmDepartmentsQuery", "TfrmDepartmentsQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmPayrollJobTitlesQuery", "TfrmPayrollJobTitlesQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmPayrollContractTypesQuery", "TfrmPayrollContractTypesQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmPayrollWorkingTimeQuery", "TfrmPayrollWorkingTimeQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmPayrollTaxRegimesQuery", "TfrmPayrollTaxRegimesQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmPayrollIncapacityTypesQuery", "TfrmPayrollIncapacityTypesQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmPayrollChecksQuery", "TfrmPayrollChecksQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmPayrollPreSetsQuery", "TfrmPayrollPreSetsQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmPayrollBenefitsQuery", "TfrmPayrollBenefitsQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmPayrollSettlementsQuery", "TfrmPayrollSettlementsQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmItemsClasificationQuery", "TfrmItemsClasificationQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmLegalEntityQuery", "TfrmLegalEntitiesQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmSATExtrasTipoActividadQuery", "TfrmSATextrasTipoActividadQuery", {"", "", std::nullopt, ""}, false, true, TKVRMenuDispatchRow::Form},
  {"frmFastView", "TfrmFastViewQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmSATListaNegraQuery", "TfrmListaNegraQuery", {"", "", std::nullopt, ""}, false, true, TKVRMenuDispatchRow::Form},
  {"frmClearingGeneralQuery", "TfrmGLClearingGeneralQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"addon_tavoline_formPostingKeysQuery", "TfrmPostingKeysQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmBanksTransactionQuery", "TfrmBanksTransactionsQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"addon_brendal_frmCentrodeCostosQuery", "TfrmCentrodeCostosQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"addon_brendal_frmInmueblesQuery", "TfrmInmueblesQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"addon_brendal_frmContratosQuery", "TfrmContratosQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"addon_brendal_frmMovtosdeDineroQuery", "TfrmMovtosdeDineroquery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"addon_brendal_frmFunctions", "TfrmFunctions", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"addon_brendal_frmReestructuraContratosQuery", "TfrmReestructuraContratosQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"addon_brendal_frmMantenimientoQuery", "TfrmAddon_brendal_formMantenimientoQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"addon_brendal_frmDepositosGarantiaQuery", "Tfrmaddon_brendal_formDepositosGarantiaQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"addon_brendal_frmProcessQuery", "Tfrmaddon_brendal_formProcessQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"addon_tavoline_formProcessTavolineQuery", "TfrmProcessTavolineQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"addon_tavoline_formBankKeysQuery", "TfrmBankKeysQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"addon_tavoline_formRefCdisQuery", "Taddon_tavoline_frmRefCdisQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"addon_quorin_formProcessQuorinQuery", "TfrmProcessQuorinQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmAddon_pelu_formBUQuery", "TfrmAddon_pelu_BUQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"PeluNuevoSisEmp", "TfrmUnidadNegocioMenuOPQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"addon_pelu_frmIRDineroQuery", "TfrmIRDineroQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"addon_pelu_frmTiposVentaQuery", "TfrmTiposVentaQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"addon_pelu_frmSubTiposVentaQuery", "TfrmSubTiposVentaQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"addon_pelu_frmRamosQuery", "TfrmRamosQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"addon_pelu_frmTipoContratoQuery", "TfrmTipoContratoQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"addon_pelu_frmTipoProductoQuery", "TfrmTipoProductoQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"addon_pelu_frmValuadoresQuery", "TfrmValuadoresQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"addon_pelu_frmKilatajeQuery", "TfrmKilatajeQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"addon_pelu_frmPlazosQuery", "TfrmPlazosQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"addon_pelu_formContratosEmpenoQuery", "TfrmContratosEmpenoQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"addon_pelu_formMovtosEmpenoQuery", "TfrmMovtosEmpenoQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"addon_pelu_formMenu", "TfrmAddon_pelu_formWendropDiariosQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"Addon_pelu_CargaArchivosMensuales", "TfrmAddon_pelu_formWendropMensualesQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmReporteOPEdit", "TfrmAddon_pelu_formReporteOPEdit", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmResumenStatusEdit", "TfrmAddon_pelu_formResumenStatusEdit", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"addon_Pelu_formFunctionOP", "TFunctRepOP", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmPurchasesSalesQuerySQ", "TfrmPurchasesSalesQuery", {"Type_Code", "SQ", "A.[Company]='*company*' AND A.[Type_Code]='SQ'", "frmPurchasesSalesQuerySQ"}, false, false, TKVRMenuDispatchRow::Form},
  {"frmPurchasesSalesQuerySO", "TfrmPurchasesSalesQuery", {"Type_Code", "SO", "A.[Company]='*company*' AND A.[Type_Code]='SO'", "frmPurchasesSalesQuerySO"}, false, false, TKVRMenuDispatchRow::Form},
  {"frmPurchasesSalesQuerySS", "TfrmPurchasesSalesQuery", {"Type_Code", "SS", "A.[Company]='*company*' AND A.[Type_Code]='SS'", "frmPurchasesSalesQuerySS"}, false, false, TKVRMenuDispatchRow::Form},
  {"frmPurchasesSalesQuerySI", "TfrmPurchasesSalesQuery", {"Type_Code", "SI", "A.[Company]='*company*' AND A.[Type_Code]='SI'", "frmPurchasesSalesQuerySI"}, false, false, TKVRMenuDispatchRow::Form},
  {"frmPurchasesSalesQuerySC", "TfrmPurchasesSalesQuery", {"Type_Code", "SC", "A.[Company]='*company*' AND A.[Type_Code]='SC'", "frmPurchasesSalesQuerySC"}, false, false, TKVRMenuDispatchRow::Form},
  {"frmPurchasesSalesQueryPO", "TfrmPurchasesSalesQuery", {"Type_Code", "PO", "A.[Company]='*company*' AND A.[Type_Code]='PO'", "frmPurchasesSalesQueryPO"}, false, false, TKVRMenuDispatchRow::Form},
  {"frmPurchasesSalesQueryPR", "TfrmPurchasesSalesQuery", {"Type_Code", "PR", "A.[Company]='*company*' AND A.[Type_Code]='PR'", "frmPurchasesSalesQueryPR"}, false, false, TKVRMenuDispatchRow::Form},
  {"frmPurchasesSalesQueryPI", "TfrmPurchasesSalesQuery", {"Type_Code", "PI", "A.[Company]='*company*' AND A.[Type_Code]='PI'", "frmPurchasesSalesQueryPI"}, false, false, TKVRMenuDispatchRow::Form},
  {"frmPurchasesSalesQueryPC", "TfrmPurchasesSalesQuery", {"Type_Code", "PC", "A.[Company]='*company*' AND A.[Type_Code]='PC'", "frmPurchasesSalesQueryPC"}, false, false, TKVRMenuDispatchRow::Form},
  {"frmPaymentsQueryTrPa", "TfrmTreasuryQuery", {"Type_Code", "TrPa", "tm.[Company]='*company*' AND Type_Code='TrPa'", "frmTreasuryQueryTrPa"}, false, false, TKVRMenuDispatchRow::Form},
  {"frmPaymentsQueryTrCo", "TfrmTreasuryQuery", {"Type_Code", "TrCo", "tm.[Company]='*company*' AND Type_Code='TrCo'", "frmTreasuryQueryTrCo"}, false, false, TKVRMenuDispatchRow::Form},
  {"frmEInvoiceQueryIssued", "TfrmEInvoiceQuery", {"", "", "([Company]='*company*') AND ([Type_Code] IN ('ECfdi33In','ECfdi33Eg','ECfdi33Tr','ECfdi33No','ECfdi33Pa','ECfdi33*','ECfdi32In','ECfdi32Eg','ECfdi32Tr','ECfdi32*','ECfdi22In','ECfdi22Eg', 'ECfdi20In','ECfdi20Eg'  ))", "frmEInvoiceQueryIssued"}, false, false, TKVRMenuDispatchRow::Form},
  {"frmEInvoiceQueryReceived", "TfrmEInvoiceQuery", {"", "", "([Company]='*company*') AND ([Type_Code] IN ('ECfdi33InR','ECfdi33EgR','ECfdi33TrR','ECfdi33NoR','ECfdi33PaR','ECfdi32InR','ECfdi32EgR','ECfdi?R','ECfdi22InR','ECfdi22EgR', 'ECfdi20InR','ECfdi20EgR')) ", "frmEInvoiceQueryReceived"}, false, false, TKVRMenuDispatchRow::Form},
  {"frmEInvoicePAIssued", "TfrmEInvoiceQuery", {"", "", "([Company]='*company*') AND ([Type_Code] IN ('ECfdi33Pa'  ))", "frmEInvoiceQueryIssued"}, false, false, TKVRMenuDispatchRow::Form},
  {"frmEInvoicePAReceived", "TfrmEInvoiceQuery", {"", "", "([Company]='*company*') AND ([Type_Code] IN ('ECfdi33PaR'  ))", "frmEInvoiceQueryReceived"}, false, false, TKVRMenuDispatchRow::Form},
  {"frmEInvoiceRetIssued", "TfrmEInvoiceQuery", {"", "", "([Company]='*company*') AND ([Type_Code] IN ('ECfdiRet'  ))", "frmEInvoiceQueryIssued"}, false, false, TKVRMenuDispatchRow::Form},
  {"frmEInvoiceRetRIssued", "TfrmEInvoiceQuery", {"", "", "([Company]='*company*') AND ([Type_Code] IN ('ECfdiRetR'  ))", "frmEInvoiceQueryReceived"}, false, false, TKVRMenuDispatchRow::Form},
  {"frmPayrollWageTypesQuery", "TfrmPayrollWageTypesQuery", {"IDT", "I", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmPayrollWageTypesQuery-Inc", "TfrmPayrollWageTypesQuery", {"IDT", "I", "[IDT]='I'", ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmPayrollWageTypesQuery-Ded", "TfrmPayrollWageTypesQuery", {"IDT", "D", "[IDT]='D'", ""}, false, false, TKVRMenuDispatchRow::Form},
  {"frmExternalJournalsImportDetailQuery", "TfrmExternalJournalsImportDetailQuery", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::ExternalJournals},
  {"MainMenuTranslate", "TfrmLanguageQuery", {"", "", std::nullopt, ""}, true, true, TKVRMenuDispatchRow::MainMenuTranslate},
  {"CloseSession", "", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::CloseSession},
  {"Logout", "", {"", "", std::nullopt, ""}, false, false, TKVRMenuDispatchRow::Logout},
};

// The form factories by class name. The registry is built at the first call, so a registration
// made while another unit's statics are being initialised finds it ready, whatever the order of
// the units.
TKVRNamedRegistry<TKVRMenuFormFactory>& Forms() {
  static TKVRNamedRegistry<TKVRMenuFormFactory> r;
  return r;
}

// Must equal the key of the "SU" line in kMenuTree. ShowTree finds the module to hide by it and
// LaunchMenuKey the entries to refuse; with a different name in the tree, the module would stay on
// every user's page.
const char* const kSuperUserModule = "SUModule";

// Tells whether the key occurs at any depth below these items. LaunchMenuKey passes the items of
// the super-user module, so that an entry nested in a submenu, such as frmSATmonedaQuery under
// "SAT Catálogos", counts as part of the module.
bool InTree(const std::vector<web::MenuItem>& items, const std::string& key) {
  for (const auto& i : items) {
    if (i.Name == key || InTree(i.Items, key)) return true;
  }
  return false;
}

// Searches depth first, an item before its children, and returns the first match. A key may stand
// in the tree twice: for frmActivitiesHistoryQuery the entry under Contactos is found, not the one
// under Proyectos. The pointer goes into the given tree and is good only while that tree lives
// unchanged.
const web::MenuItem* FindNamed(const std::vector<web::MenuItem>& items, const std::string& name) {
  for (const auto& i : items) {
    if (i.Name == name) return &i;
    if (const auto* f = FindNamed(i.Items, name)) return f;
  }
  return nullptr;
}

}  // namespace

// Factories are kept by class name, not by menu key, so one registration serves each dispatch row
// that names the class. The name must match the row's spelling exactly, or LaunchMenuKey reports
// the module as not available.
void RegisterMenuForm(const std::string& AClassName, TKVRMenuFormFactory AFactory) {
  Forms().Set(AClassName, std::move(AFactory));
}
// After this, an entry of the class shows the notice of an unavailable module; forms already open
// are not touched.
void UnregisterMenuForm(const std::string& AClassName) { Forms().Erase(AClassName); }
bool MenuFormRegistered(const std::string& AClassName) { return Forms().Has(AClassName); }
// Returns the factory by value; the caller tests it for emptiness before calling it.
static TKVRMenuFormFactory FactoryOf(const std::string& AClassName) { return Forms().Find(AClassName); }

// Turns a dispatch row's settings into the state of a query form. LaunchMenuKey does not call it:
// it only hands the settings to the factory, which has the form in its hands. For
// frmPurchasesSalesQuerySQ it adds the fixed field Type_Code with the value SQ, sets the filter to
// that type and company, and gives the form the security name frmPurchasesSalesQuerySQ.
void ApplyMenuFormSettings(TfrmTemplateQuery3& AForm, const TKVRMenuFormSettings& ASettings) {
  if (!ASettings.MasterFixField.empty()) {
    // Field and value go into two parallel lists, so both are added together; one without the
    // other would shift the pairs that follow.
    AForm.KVRFormQuery.MasterFixFields.Add(ASettings.MasterFixField);
    AForm.KVRFormQuery.MasterFixFieldsValues.Add(ASettings.MasterFixFieldValue);
  }
  // A row without a filter leaves the one the form set for itself. That is the difference between
  // frmPayrollWageTypesQuery, which keeps it, and frmPayrollWageTypesQuery-Inc, which replaces it
  // with [IDT]='I'.
  if (ASettings.QueryFilter) AForm.KVRFormQuery.QueryFilter.SetText(*ASettings.QueryFilter);
  // Lets one class go by several security names: the purchase and sales lists share their class
  // but each has its own name.
  if (!ASettings.SecuritySelfName.empty()) AForm.SecuritySelfName = ASettings.SecuritySelfName;
}

// The table is constant and lives as long as the program, so references and row pointers taken
// from it stay good.
const std::vector<TKVRMenuDispatchRow>& MenuDispatchTable() { return kDispatch; }

// Compares the whole key, case included, and returns the first row that has it, or nullptr.
// Callers treat nullptr as an entry that has no form.
const TKVRMenuDispatchRow* FindMenuDispatchRow(const std::string& AKey) {
  for (const auto& r : kDispatch) {
    if (r.Key == AKey) return &r;
  }
  return nullptr;
}

// Parses kMenuTree into nested items, using the indent of each line as its depth. levels[d] points
// to the list that takes items of depth d, or is null where that list belongs to a hidden entry. "
// Lotes|frmGLBatchesQuery" has four blanks, so depth 2: it goes into levels[2], the items of
// Contabilidad, with the caption "Lotes" and the name frmGLBatchesQuery. Each call builds a fresh
// tree that the caller may change.
std::vector<web::MenuItem> MainMenuTree() {
  std::vector<web::MenuItem> root;
  std::vector<std::vector<web::MenuItem>*> levels{&root};
  std::istringstream in(kMenuTree);
  for (std::string line; std::getline(in, line);) {
    // The raw string begins with a line break, so its first line is empty; without this test the
    // search for the indent would give npos.
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    const size_t indent = line.find_first_not_of(' ');
    // Two blanks make one level; an odd blank is rounded down, so three blanks still mean depth 1.
    const size_t depth = indent / 2;
    std::string text = line.substr(indent);
    // Drops the lists deeper than this line, which must happen before the push below: growing the
    // parent's vector may move its items, and the pointers into them would dangle. After a line of
    // depth 3 there are five levels; "  Compras", of depth 1, cuts them to two, the root and the
    // items of Módulos. A line that skips a level gets null slots here and is left out.
    levels.resize(depth + 1);
    auto* parent = levels[depth];
    // Nothing is pushed for such a line, so its own deeper lines find null slots too and the whole
    // branch disappears.
    if (parent == nullptr) continue;  // below a hidden entry
    bool hidden = false;
    web::MenuItem item;
    if (text[0] == '!') {
      // The mark is removed first, so that a hidden line may still be a title or an entry.
      hidden = true;
      text.erase(0, 1);
    }
    if (text[0] == '#') {
      // A title row keeps an empty name, and a "|" in its text would be part of the caption.
      item.Caption = text.substr(1);
    } else {
      const size_t bar = text.find('|');
      // Without a bar, substr takes the whole text as the caption and the name stays empty: a
      // submenu such as "Clearings". With one, "SU|SUModule" gives the caption "SU" and the name
      // SUModule.
      item.Caption = text.substr(0, bar);
      if (bar != std::string::npos) item.Name = text.substr(bar + 1);
    }
    if (hidden) {
      // The null takes the place of the hidden entry's own list, so that deeper lines are skipped
      // instead of landing in the previous sibling.
      levels.push_back(nullptr);
      continue;
    }
    parent->push_back(std::move(item));
    // Taken after the push, since only the stored item's list may be filled; the local item has
    // been moved from.
    levels.push_back(&parent->back().Items);
  }
  return root;
}

namespace {
// Writes a tree as one string that serves as its identity in SharedMenuTree. A leaf with the name
// Logout and the caption "Cerrar Sesión" gives name, separator, caption, separator and "{}". It
// covers names, captions and nesting; two trees that differ in anything else would be taken for
// the same one.
void AppendTree(const std::vector<web::MenuItem>& items, std::string& key) {
  key += '{';
  for (const auto& i : items) {
    key += i.Name;
    // The separator keeps the name "ab" with the caption "c" apart from the name "a" with the
    // caption "bc".
    key += '\x1f';
    key += i.Caption;
    key += '\x1f';
    AppendTree(i.Items, key);
  }
  // The braces mark where a list ends; without them a child and a next sibling would give the same
  // string.
  key += '}';
}
}  // namespace

// Returns one shared, constant copy for equal trees, so that sessions with the same language and
// rights do not each hold the whole menu. The map keeps weak pointers: a tree lives only as long
// as some menu or static holds it, and is built again when it is next asked for. Callers that want
// a change must copy the tree first and share the result.
std::shared_ptr<const std::vector<web::MenuItem>> SharedMenuTree(const std::vector<web::MenuItem>& tree) {
  std::string key;
  AppendTree(tree, key);
  // The map belongs to the whole process, so lookup, clearing and insertion run under one lock.
  // The key is written before the lock is taken, which keeps the tree walk out of it.
  static std::mutex lock;
  static std::map<std::string, std::weak_ptr<const std::vector<web::MenuItem>>> trees;
  std::lock_guard<std::mutex> g(lock);
  // Creates an empty slot when the key is new; lock() on that slot then gives null, just as for an
  // expired tree.
  auto& kept = trees[key];
  // The lock() takes ownership in the same step as the test, so the tree cannot vanish between
  // finding it and returning it.
  if (auto shared = kept.lock()) return shared;
  // Trees no page shows any more go when new ones come.
  if (trees.size() > 64) std::erase_if(trees, [](const auto& e) { return e.second.expired(); });
  auto shared = std::make_shared<const std::vector<web::MenuItem>>(tree);
  // Looks the slot up again instead of using kept: the clearing above may have erased this key's
  // own slot, which is still expired at that point, and kept would then refer to nothing.
  trees[key] = shared;
  return shared;
}

// The one entity whose external journals open in a form of their own. The value is common to all
// sessions of the process; while it is empty, LaunchMenuKey opens the general form for everyone.
std::string& TfrmMainMenu::DulveEntityId() {
  static std::string id;
  return id;
}

namespace {
// The title before translation; LoadTexts puts it back before each new language.
const char* const kMenuTitle = "Menú principal";
// Each word is both the button's caption and the end of its component name: "Idioma" belongs to
// btnToolBarExtendedIdioma. The constructor and LoadTexts find the buttons again by that name.
const char* const kExtendedButtons[] = {"Plantilla", "Seguridad", "Idioma"};
}  // namespace

// Creates the controls with their own Spanish texts and registers the menu with the session's
// shell. Nothing here depends on the user: rights, company and translation wait for the first
// render, in IWAppFormRender.
TfrmMainMenu::TfrmMainMenu(web::TIWApplication& app)
    : web::TIWAppForm(app, "frmMainMenu"), GKVRLanguage(std::make_unique<TKVRIWLanguage>()) {
  Css = "kvr-form-base kvr-form-menu";
  regionTitle = &Add<web::TIWLabel>("regionTitle");
  regionTitle->HeadingLevel = 1;
  regionTitle->Css = "kvr-page-title";
  btnToolBarExtended = &Add<web::TIWToolBar>("btnToolBarExtended");
  btnToolBarExtended->Css = "kvr-bar-end";
  for (const char* b : kExtendedButtons) {
    // The toolbar is passed as the button's parent, so enabling or disabling btnToolBarExtended is
    // enough for the group.
    auto& btn = Add<web::TIWButton>(std::string("btnToolBarExtended") + b, btnToolBarExtended);
    // The menu's own template, security and language buttons have no
    // action; a click says so rather than nothing.
    btn.OnClick = [this] { JQNotificationNoty->ShowInfo("Módulo no disponible"); };
  }
  menuMain = &Add<web::TIWMenu>("menuMain");
  menuMain->Css = "kvr-mainmenu";
  // The control reports the name of the clicked entry, the part after "|" in kMenuTree.
  menuMain->OnClick = [this](const std::string& name) { menuMainItemLaunch(name); };
  regionBottom = &Add<web::TIWLabel>("regionBottom");
  regionBottom->Css = "kvr-menu-bottom";
  JQNotificationNoty = &Add<web::TIWNotification>("JQNotificationNoty");
  regionTitle->Caption = kMenuTitle;
  // Parsed once per process, by the first menu created. The static pointer also keeps this tree
  // alive in SharedMenuTree when no page shows it.
  static const auto untranslated = SharedMenuTree(MainMenuTree());
  FullTree = untranslated;
  menuMain->ShareItems(FullTree);
  // The cast relies on the names given in the loop above; both loops must run over the same list.
  for (const char* b : kExtendedButtons)
    static_cast<web::TIWButton*>(FindComponent(std::string("btnToolBarExtended") + b))->Caption = b;
  // The shell needs the menu for breadcrumbs and for the session entries of the user's menu. A
  // session without that shell works too, but has neither, and never sees a change of
  // LanguageVersion.
  if (auto* shell = TKVRSessionShell::Of(app)) {
    shell->Menu.Set(this);
    // Starts from the current count, so that language changes made before this menu existed do not
    // load the texts a second time after its first render.
    FLanguageVersion = shell->LanguageVersion;
  }
}

// Follows the translated title, which the shell shows as the first breadcrumb.
std::string TfrmMainMenu::PageTitle() const { return regionTitle->Caption; }

// Looks in the full tree, not in the menu shown, so the answer does not depend on the user's
// rights. Logout gives "Cerrar Sesión" until it is translated; an unknown key comes back as its
// own caption.
std::string TfrmMainMenu::EntryCaption(const std::string& AKey) const {
  const web::MenuItem* i = FindNamed(*FullTree, AKey);
  return i ? i->Caption : AKey;
}

// Loads all texts of the menu anew in the session's language. The order matters: first the Spanish
// texts, then the translation over them, then the shared copy, then the user's name, and last the
// display. Starting from the Spanish texts means that a caption missing in the new language shows
// in Spanish and not in the language used before.
void TfrmMainMenu::LoadTexts() {
  TIWUserSession* data = Session();
  if (data == nullptr) return;
  TKVRUserSession& s = data->KVRUserSession();
  regionTitle->Caption = kMenuTitle;
  for (const char* b : kExtendedButtons)
    static_cast<web::TIWButton*>(FindComponent(std::string("btnToolBarExtended") + b))->Caption = b;
  // Gives the menu a tree of its own to translate; the shared one is constant and other sessions
  // may be showing it.
  menuMain->SetItems(MainMenuTree());
  menuMain->TopCaptions.clear();
  // Must come after SetItems and before FullTree is taken, since it works on the controls of this
  // form.
  ApplyLanguage();
  FullTree = SharedMenuTree(menuMain->Items());  // keep the translated captions
  // The user's name after the texts, so that a translated caption keeps it.
  FUserCaption = FullTree->size() > 2 ? (*FullTree)[2].Caption + " (" + s.UserName() + ")" : std::string();
  // Needed even when the tree is complete already: it replaces the private copy by the shared one
  // and sets the user's caption.
  ShowTree();
}

// Puts FullTree on the page, without the super-user module unless the user is one, and records
// what it showed. IWAppFormRender compares that record with the menu and the user's rights to
// decide whether to call it again. FullTree itself stays whole, which LaunchMenuKey needs for its
// own check of the module.
void TfrmMainMenu::ShowTree() {
  TIWUserSession* data = Session();
  // Without session data the user counts as an ordinary one, so the module is hidden.
  const bool super = data != nullptr && data->KVRUserSession().IsSuperUser();
  // The super-user module is not even in the page for other users, so that
  // none of its entries can be clicked.
  std::shared_ptr<const std::vector<web::MenuItem>> shown = FullTree;
  if (!super && !FullTree->empty()) {
    // Only the direct children of the first top entry, "Módulos", are searched. The super-user
    // module must stay at that place in kMenuTree to be found.
    const auto& modules = (*FullTree)[0].Items;
    auto su = std::find_if(modules.begin(), modules.end(), [](const auto& m) { return m.Name == kSuperUserModule; });
    if (su != modules.end()) {
      // A copy, because FullTree is shared and constant. It has the same order, so the position
      // found in the original also fits the copy.
      std::vector<web::MenuItem> visible = *FullTree;
      visible[0].Items.erase(visible[0].Items.begin() + (su - modules.begin()));
      // Shared as well: ordinary users with the same captions get one reduced tree between them.
      shown = SharedMenuTree(visible);
    }
  }
  // Kept before the pointer is moved into the menu below; after that, shown is empty.
  FShown = shown;
  FShownSuper = super;
  menuMain->ShareItems(std::move(shown));
  menuMain->TopCaptions.clear();
  // Position 2 is the top entry "Sesión", the same one LoadTexts took the caption from. Removing
  // the super-user module does not shift it, since that module lies inside entry 0.
  if (!FUserCaption.empty()) menuMain->TopCaptions[2] = FUserCaption;
}

// Defined here, where KVR.IWLanguage.h is included, because destroying the language object needs
// its complete type.
TfrmMainMenu::~TfrmMainMenu() = default;

// The result is nullptr when the application holds no session data of this kind, so the methods
// here test it before use.
TIWUserSession* TfrmMainMenu::Session() const { return TIWUserSession::Of(App()); }

// Translates the form's present texts in four passes, one per ParentMode, over the whole form each
// time. It does not restore the Spanish texts first; LoadTexts does that when the language itself
// changes.
void TfrmMainMenu::ApplyLanguage() {
  TIWUserSession* data = Session();
  if (data == nullptr) return;
  GKVRLanguage->KVRUserSession = &data->KVRUserSession();
  // The order is fixed: each pass works on the texts the one before it left, and mode 0 has the
  // last word. It also leaves ParentMode at 0.
  for (int mode : {3, 2, 1, 0}) {
    GKVRLanguage->ParentMode = mode;
    GKVRLanguage->ChangeLanguage(*this);
  }
}

// Brings the menu up to date before it is written: the first render sets what depends on the user,
// later ones look for three kinds of change, namely edited menu texts, another language, and a
// tree or a right that no longer matches what is shown. A render without changes leaves the tree
// alone.
void TfrmMainMenu::IWAppFormRender() {
  TIWUserSession* data = Session();
  if (data == nullptr) return;
  TKVRUserSession& s = data->KVRUserSession();
  // Once per menu form. The company in the bottom bar is read only here; CloseSession releases
  // this form, and TfrmMain creates another menu for the next company.
  if (!Started) {
    // The three extended buttons are for administrators and super users.
    btnToolBarExtended->Enabled = s.IsAdministrator() || s.IsSuperUser();
    regionBottom->Caption = CompanyBarCaption(s);
    LoadTexts();
    Started = true;
  }
  // Set by LaunchMenuKey when the list of menu texts was opened. The translation is applied again
  // over the captions the menu has now.
  if (RefreshAfterLanguage) {
    ApplyLanguage();
    // The menu's items are the full tree at this point: only a super user can open that list, and
    // ShowTree leaves nothing out for him.
    FullTree = SharedMenuTree(menuMain->Items());
    RefreshAfterLanguage = false;
    ShowTree();
  }
  // The user chose another language: the menu's own texts, then the new ones.
  if (auto* shell = TKVRSessionShell::Of(App()); shell && shell->LanguageVersion != FLanguageVersion) {
    // Recorded before loading, so one change of language, or several since the last render, loads
    // the texts once.
    FLanguageVersion = shell->LanguageVersion;
    LoadTexts();
  }
  // The menu as FullTree has it, unless it shows that already.
  if (menuMain->SharedItems() != FShown || s.IsSuperUser() != FShownSuper) ShowTree();
}

// Finds an entry by its position in the menu, given after "=" as indexes in brackets, one per
// level. "item=Items[0].Items[1].OnClick" takes entry 0, "Módulos", and then its entry 1,
// "Compras". Positions count in the menu as this user sees it, without what ShowTree left out.
// Malformed or out-of-range input gives nullptr. The pointer holds until the menu's items are
// replaced.
const web::MenuItem* TfrmMainMenu::MenuItemFromEventParams(const std::string& AParam) const {
  std::string text = AParam;
  const size_t eq = text.find('=');
  if (eq == std::string::npos) return nullptr;
  // Keeps at most 999 characters after the sign; when "=" is the last character the text is empty
  // and no entry is found.
  text = text.substr(eq + 1, 999);
  // Drops the event's name and whatever follows it, so that brackets after it are not read as
  // positions.
  const size_t on = text.find(".OnClick");
  if (on != std::string::npos) text.resize(on);
  const std::vector<web::MenuItem>* level = &menuMain->Items();
  const web::MenuItem* item = nullptr;
  size_t pos = 0;
  bool any = false;
  while ((pos = text.find('[', pos)) != std::string::npos) {
    const size_t close = text.find(']', pos);
    // Refuses a bracket left open, an empty one and one with more than five characters. The
    // largest index is thus 99999, so the sum below cannot overflow.
    if (close == std::string::npos || close == pos + 1 || close - pos > 6) return nullptr;
    size_t index = 0;
    for (size_t i = pos + 1; i < close; ++i) {
      // Digits only: a sign, a blank or a letter refuses the whole parameter rather than this one
      // step.
      if (text[i] < '0' || text[i] > '9') return nullptr;
      // "12" is read as 1 and then 1 * 10 + 2.
      index = index * 10 + static_cast<size_t>(text[i] - '0');
    }
    // Tested before the access; an entry without children has an empty list, so any further index
    // ends here.
    if (level == nullptr || index >= level->size()) return nullptr;
    item = &(*level)[index];
    level = &item->Items;
    any = true;
    // Goes on behind the bracket, so text between two positions, such as ".Items", is skipped.
    pos = close + 1;
  }
  return any ? item : nullptr;
}

// Handles a click on the page. A name that is not in the menu shown is dropped without a word,
// which covers the super-user module for other users; a shown entry without a dispatch row gets a
// notice; the rest goes to LaunchMenuKey, which checks the user's right again, as the shell calls
// it directly.
void TfrmMainMenu::menuMainItemLaunch(const std::string& AItemName) {
  // The menu control lets through only names of the entries on the page.
  if (FindNamed(menuMain->Items(), AItemName) == nullptr) return;
  // An entry of the page whose key has no form: say so, rather than nothing.
  if (FindMenuDispatchRow(AItemName) == nullptr) {
    JQNotificationNoty->ShowInfo("Módulo no disponible");
    return;
  }
  LaunchMenuKey(AItemName);
}

// Signs the user out, empties the session's password and open-forms stack, and sends the browser
// to the closing address. It is a free function because the shell also needs it when there is no
// menu to ask.
void EndSessionToCloseAddress(web::TIWApplication& app) {
  // The application's own address serves when there is no session data, and so no services to name
  // another.
  std::string url = app.Controller().Settings.URLBase;
  if (auto* data = TIWUserSession::Of(app)) {
    data->KVRUserSession().Logout();
    data->PassEncrypt.clear();
    data->GKVRIWFormsManager.IWFormItems.Clear();
    url = data->Services().CloseSessionURL();
  }
  // Comes last: the address must have been read from the session's services, and the sign-out
  // done, before the application ends.
  app.TerminateAndRedirect(url);
}

// Opens a form as a step on the way from the menu. Without session data there is no stack, and the
// form is only shown.
void TfrmMainMenu::OpenNewForm(web::TIWAppForm& ANewform) {
  // Pushed before it is shown, so that the shell finds the active form on the stack and gives it a
  // place among the breadcrumbs that can be returned to.
  if (TIWUserSession* data = Session()) data->GKVRIWFormsManager.Push(ANewform);
  ANewform.Show();
}

// Opens the form of a key and returns it. The result is nullptr when no form was opened: the key
// is unknown, there is no session data, the user may not open it, no factory is registered, or the
// key ends the session. The page's clicks and the shell's user actions both come here, so the
// check of rights belongs in this method and not only in the display.
web::TIWAppForm* TfrmMainMenu::LaunchMenuKey(const std::string& AKey) {
  const TKVRMenuDispatchRow* row = FindMenuDispatchRow(AKey);
  if (row == nullptr) return nullptr;
  TIWUserSession* data = Session();
  if (data == nullptr) return nullptr;
  TKVRUserSession& s = data->KVRUserSession();
  // Every entry of the super-user module, not only the rows marked so.
  const web::MenuItem* su = FindNamed(*FullTree, kSuperUserModule);
  // Either the row's own mark or a place under the super-user module is enough.
  // frmDeveloperConsole has no mark in its row but stands in that module, so an ordinary user is
  // refused. The full tree is asked because the module is absent from the tree he is shown.
  const bool superOnly = row->SuperUserOnly || (su != nullptr && InTree(su->Items, AKey));
  // Refused without a notice, and before the switch below, so nothing has changed yet.
  if (superOnly && !s.IsSuperUser()) return nullptr;

  // The session entries are dealt with before a factory is looked for, since their rows have no
  // class name and would end in the notice of an unavailable module.
  switch (row->Special) {
    case TKVRMenuDispatchRow::CloseSession:
      // The same clearing as in EndSessionToCloseAddress, but without a redirect: the browser
      // session goes on, and TfrmMain routes it at its next render.
      s.Logout();
      data->PassEncrypt.clear();
      data->GKVRIWFormsManager.IWFormItems.Clear();
      // Comes after the clearing, and the method returns at once without touching the menu again.
      Release();
      return nullptr;
    case TKVRMenuDispatchRow::Logout:
      EndSessionToCloseAddress(App());
      return nullptr;
    default:
      break;
  }
  // A copy, as the next step may replace the class while the table stays constant.
  std::string cls = row->ClassName;
  // Three conditions must hold: the row is the external journals one, an entity has been set in
  // DulveEntityId, and the session is in that entity. The test for emptiness keeps a session
  // without an entity from matching an unset value.
  if (row->Special == TKVRMenuDispatchRow::ExternalJournals && !DulveEntityId().empty() &&
      s.EntityId() == DulveEntityId())
    cls = "Tfrmaddon_dulve_formExternalJournalsImportDetailQuery";
  // A key can have a row while its class has no factory in this program; the user is then told,
  // and no form is created.
  TKVRMenuFormFactory factory = FactoryOf(cls);
  if (!factory) {
    JQNotificationNoty->ShowInfo("Módulo no disponible");
    return nullptr;
  }
  // The factory receives the row's settings, so that a class shared by several keys can open as
  // the right one of them. It returns a reference and must therefore create a form or throw.
  web::TIWAppForm& form = factory(App(), *this, row->Settings);
  // A form without a title of its own is titled (and crumbed) as the entry
  // that opened it: "Cobranza" opens "Cobranza", not its tab's "Pagos".
  if (auto* base = dynamic_cast<TfrmTemplateBase*>(&form); base && base->regionTitle.Caption.empty())
    if (const web::MenuItem* entry = FindNamed(menuMain->Items(), AKey); entry && !entry->Caption.empty())
      base->regionTitle.Caption = entry->Caption;
  if (row->Special == TKVRMenuDispatchRow::MainMenuTranslate) {
    // The language list edits the menu's own texts: shown, not stacked.
    GKVRLanguage->ParentMode = 0;
    // Kept off the stack, so the shell shows it as the last breadcrumb without a link of its own.
    form.Show();
    // The texts may be edited while the list is open, so the menu translates itself again when it
    // is next rendered.
    RefreshAfterLanguage = true;
    return &form;
  }
  OpenNewForm(form);
  return &form;
}

}  // namespace kvr
