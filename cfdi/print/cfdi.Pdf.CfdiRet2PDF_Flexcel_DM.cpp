/*
 * Describes the columns of the retention printout's tables and builds the data module that holds
 * them. RetencionesFields answers from one fixed map keyed by table name, while the constructor
 * creates the tables through AddTable and publishes five of them under data source names. The
 * table dataset1 is of the Query kind and has no column list here, because its columns come with
 * the result of the report's SQL. The names are plain strings shared with the fillers, so a rename
 * has to be made everywhere at once.
 */
#include "cfdi/print/cfdi.Pdf.CfdiRet2PDF_Flexcel_DM.h"

#include <map>

namespace kvr::cfdi {

namespace {

// Builds one text column; only text columns carry a size, and the money and blob helpers below
// pass 0.
TReportFieldDef S(const char* n, int size) { return {n, TReportFieldKind::Text, size}; }
TReportFieldDef C(const char* n) { return {n, TReportFieldKind::Money, 0}; }
TReportFieldDef B(const char* n) { return {n, TReportFieldKind::Blob, 0}; }

}  // namespace

const std::vector<TReportFieldDef>& RetencionesFields(const std::string& table) {
  // Built on the first call and kept until the program ends, so the reference handed out stays
  // valid and callers need no copy.
  static const std::map<std::string, std::vector<TReportFieldDef>> f = {
      {"datasetRetenciones",
       {S("Version", 3),
        S("FolioInt", 20),
        S("sello", 500),
        S("NumCert", 20),
        S("Cert", 99),
        S("FechaExp", 30),
        S("CveRetenc", 200),
        S("DescRetenc", 100),
        S("Emisor_RFCEmisor", 15),
        S("Emisor_NomDenRazSocE", 300),
        S("Emisor_CURPE", 20),
        S("Receptor_Nacionalidad", 10),
        S("Receptor_Nacional_RFCRecep", 15),
        S("Receptor_Nacional_NomDenRazSocR", 300),
        S("Receptor_Nacional_CURPR", 20),
        S("Receptor_Extranjero_NumRegIdTrib", 20),
        S("Receptor_Extranjero_NomDenRazSocR", 300),
        S("Periodo_MesIni", 2),
        S("Periodo_MesFin", 2),
        S("Periodo_Ejerc", 4),
        C("Totales_montoTotOperacion"),
        C("Totales_montoTotGrav"),
        C("Totales_montoTotExent"),
        C("Totales_montoTotRet"),
        S("TimbreFiscalDigital_UUID", 99),
        S("TimbreFiscalDigital_FechaTimbrado", 99),
        S("TimbreFiscalDigital_noCertificadoSAT", 99),
        S("TimbreFiscalDigital_selloSAT", 500),
        B("TimbreFiscalDigital_CodigoDeBarras"),
        // the stamp's whole original string
        {"TimbreFiscalDigital_CadenaOriginalTFD", TReportFieldKind::Memo, 0},
        B("Logo"),
        S("Total_En_Letra", 500)}},
      {"datasetRetencionesImpuestosRetenidos",
       {C("BaseRet"), S("Impuesto", 15), C("montoRet"), S("TipoPagoRet", 20)}},
      {"datasetRetencionesDividendos",
       {S("Version", 5), S("Dividendos_DividOUtil_CveTipDivOUtil", 100),
        C("Dividendos_DividOUtil_MontISRAcredRetMexico"),
        C("Dividendos_DividOUtil_MontISRAcredRetExtranjero"),
        C("Dividendos_DividOUtil_MontRetExtDivExt"), S("Dividendos_DividOUtil_TipoSocDistrDiv", 20),
        C("Dividendos_DividOUtil_MontISRAcredNal"), C("Dividendos_DividOUtil_MontDivAcumNal"),
        C("Dividendos_DividOUtil_MontDivAcumExt"), C("Dividendos_Remanente_ProporcionRem")}},
      {"datasetRetencionesIntereses",
       {S("Version", 5), S("SistFinanciero", 2), S("RetiroAORESRetInt", 2),
        S("OperFinancDerivad", 2), C("MontIntNominal"), C("MontIntReal"), C("Perdida")}},
      {"datasetRetencionesPlanesdeRetiro",
       {S("Version", 4), S("SistemaFinanc", 2), C("MontTotAportAnioInmAnterior"),
        C("MontIntRealesDevengAniooInmAnt"), S("HuboRetirosAnioInmAntPer", 2),
        C("MontTotRetiradoAnioInmAntPer"), C("MontTotExentRetiradoAnioInmAnt"),
        C("MontTotExedenteAnioInmAnt"), S("HuboRetirosAnioInmAnt", 2),
        C("MontTotRetiradoAnioInmAnt"), S("NumReferencia", 100), S("TipoAportacionODeposito", 1),
        C("MontAportODep"), S("RFCFiduciaria", 100)}},
  };
  // An unknown name raises std::out_of_range instead of giving an empty list; that includes
  // "dataset1", which has no entry in the map.
  return f.at(table);
}

// The reference members are bound here for the module's whole life, so a table returned by
// AddTable must keep its address while later tables are added. Keep the initialisers in the order
// of the declarations, which is the order in which they run.
TdmCfdiRetencionesPDF_Flexcel_DM::TdmCfdiRetencionesPDF_Flexcel_DM()
    : datasetRetenciones(AddTable("datasetRetenciones")),
      datasetRetencionesImpuestosRetenidos(AddTable("datasetRetencionesImpuestosRetenidos")),
      dataset1(AddTable("dataset1", TVirtualTable::TTableKind::Query)),
      datasetRetencionesDividendos(AddTable("datasetRetencionesDividendos")),
      datasetRetencionesIntereses(AddTable("datasetRetencionesIntereses")),
      datasetRetencionesPlanesdeRetiro(AddTable("datasetRetencionesPlanesdeRetiro")) {
  // datasetRetenciones gets no source here; it is reached through its member.
  AddSource("dsRetencionesImpuestosRetenidos", datasetRetencionesImpuestosRetenidos);
  // OpenReportDatasets looks sources up as "ds" plus the item's index, so dataset1 serves the
  // report's dataset item 1. Under another name that item would find no table and its SQL would
  // not be run.
  AddSource("ds1", dataset1);
  AddSource("dsRetencionesDividendos", datasetRetencionesDividendos);
  AddSource("dsRetencionesIntereses", datasetRetencionesIntereses);
  AddSource("dsRetencionesPlanesdeRetiro", datasetRetencionesPlanesdeRetiro);
}

}  // namespace kvr::cfdi
