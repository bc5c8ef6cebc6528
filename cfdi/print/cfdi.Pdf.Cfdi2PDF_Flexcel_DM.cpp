/*
 * Supplies the column layouts of the report tables and the data module that creates and links
 * those tables. A layout is built on first request, kept in a static local and handed out by
 * reference, so callers share one unchanging list. Payroll and payment layouts are looked up by
 * component name, which ties the names given in the constructor to the map keys. While the
 * report's query is open, scrolling the concepts moves the query and the customs filter along, and
 * ReportTables passes the same pairing of query and concepts on to the report.
 */
#include "cfdi/print/cfdi.Pdf.Cfdi2PDF_Flexcel_DM.h"

#include <map>

#include "core/foundation/KVR.Utils.h"

namespace kvr::cfdi {

namespace {

using K = TReportFieldKind;

// Only text columns carry a size; the other kinds pass 0.
TReportFieldDef T(const std::string& n, int size) { return {n, K::Text, size}; }
TReportFieldDef Money(const std::string& n) { return {n, K::Money, 0}; }
TReportFieldDef Float(const std::string& n) { return {n, K::Float, 0}; }
TReportFieldDef Int(const std::string& n) { return {n, K::Integer, 0}; }
TReportFieldDef Memo(const std::string& n) { return {n, K::Memo, 0}; }
TReportFieldDef Blob(const std::string& n) { return {n, K::Blob, 0}; }

// Suffixes shared by the issuer's two addresses and the receiver's one. Joined to a prefix they
// form the names templates bind to, so spelling and case must stay. The delivery address
// (EntregarEn) does not use them: its names are capitalised and listed separately.
const char* const kAddress[] = {"calle",     "noExterior",  "noInterior", "colonia",
                                "localidad", "referencia",  "municipio",  "estado",
                                "pais",      "codigoPostal"};

// Texts of 20 characters by name, the form of every payroll column.
std::vector<TReportFieldDef> Strings(std::initializer_list<std::pair<const char*, int>> list) {
  // The size comes with each name, from 2 for TipoNomina to 700 for Total_en_letra. Amounts and
  // dates are text here too, so a template gets them as the filler wrote them, not as numbers it
  // can add up.
  std::vector<TReportFieldDef> out;
  for (auto& [n, s] : list) out.push_back(T(n, s));
  return out;
}

}  // namespace

const std::vector<TReportFieldDef>& ComprobanteFields() {
  // The lambda runs once, on the first call, and the language makes that initialisation
  // thread-safe. The reference stays valid for the rest of the program, and since the list is
  // const a caller who needs other columns must copy it first.
  static const std::vector<TReportFieldDef> f = [] {
    std::vector<TReportFieldDef> v = {
        T("Version", 3), T("Serie", 25),
        // folio, names and payment conditions as long as the tax authority's schema allows
        T("folio", 40), T("fecha", 99), T("sello", 999), T("formaDePago", 99),
        T("formaDePagoDescripcion", 99), T("noCertificado", 20), T("certificado", 99),
        T("condicionesDePago", 1000), Money("Subtotal"), Money("Descuento"),
        T("MotivoDescuento", 99), T("TipoCambio", 99), T("Moneda", 99), Money("Total"),
        T("Total_En_Letra", 500), T("TipoDeComprobante", 99), T("TipoDeComprobanteDescripcion", 99),
        T("MetodoDePago", 99), T("MetodoDePagoDescripcion", 99), T("LugarExpedicion", 99),
        T("Confirmacion", 99), T("TipoRelacion", 99), T("TipoRelacionDescripcion", 99),
        T("CfdiRelacionados", 999), T("NumCtaPago", 99), T("Tipo", 99), T("FolioInterno", 99),
        T("Descripcion", 250), T("NuestraReferencia", 99), T("SuReferencia", 99),
        T("OrdenadoPor", 99), T("FolioFiscalOrig", 99), T("SerieFolioFiscalOrig", 99),
        T("FechaFolioFiscalOrig", 99), T("MontoFolioFiscalOrig", 99), T("Emisor_rfc", 99),
        T("Emisor_nombre", 254)};
    // Twenty columns, from Emisor_DomicilioFiscal_calle to Emisor_ExpedidoEn_codigoPostal. The
    // suffix is wrapped in std::string for the test because comparing two char pointers would
    // compare addresses, not text. A postal code gets 5 characters, the other parts 99.
    for (auto part : {"DomicilioFiscal", "ExpedidoEn"})
      for (auto a : kAddress)
        v.push_back(
            T(std::string("Emisor_") + part + "_" + a, std::string(a) == "codigoPostal" ? 5 : 99));
    for (auto t : {T("Emisor_RegimenFiscal", 99), T("Emisor_RegimenFiscalDescripcion", 99),
                   T("Receptor_rfc", 99), T("Receptor_nombre", 254),
                   T("Receptor_ResidenciaFiscal", 10), T("Receptor_NumRegIdTrib", 40),
                   T("Receptor_UsoCFDI", 10), T("Receptor_UsoCFDIDescripcion", 99)})
      v.push_back(t);
    // The same ten suffixes under one prefix, for example Receptor_Domicilio_calle.
    for (auto a : kAddress)
      v.push_back(
          T(std::string("Receptor_Domicilio_") + a, std::string(a) == "codigoPostal" ? 5 : 99));
    for (auto t :
         {Money("totalImpuestosRetenidos"), Money("totalImpuestosTrasladados"),
          Money("totalImpuestosTrasladados_IVA"), Money("totalImpuestosTrasladados_IEPS"),
          Money("totalImpuestosRetenidos_IVA"), Money("totalImpuestosRetenidos_ISR"),
          T("ListaImpuestosTrasladados", 500), T("ListaImpuestosRetenidos", 500),
          T("TimbreFiscalDigital_UUID", 99), T("TimbreFiscalDigital_FechaTimbrado", 99),
          T("TimbreFiscalDigital_noCertificadoSAT", 99), T("TimbreFiscalDigital_selloSAT", 500),
          T("TimbreFiscalDigital_RfcProvCertif", 13), Blob("TimbreFiscalDigital_CodigoDeBarras"),
          // a CFD 2.x prints its whole original string here
          Memo("TimbreFiscalDigital_CadenaOriginalTFD"), T("EntregarEn_Calle", 200)})
      v.push_back(t);
    // The street was added above with 200 characters. These eight take 100 each, and the postal
    // code takes 10, twice the width used for the addresses built from kAddress.
    for (auto n : {"NoExterior", "NoInterior", "Colonia", "Localidad", "Referencia", "Municipio",
                   "Estado", "Pais"})
      v.push_back(T(std::string("EntregarEn_") + n, 100));
    v.push_back(T("EntregarEn_CodigoPostal", 10));
    // Ninety-five free columns in three runs, each numbered from 1: 75 texts of 999 characters,
    // then 10 user fields and 10 group codes of 99. The upper bounds are the limit for a filler,
    // since a higher number has no column to go to.
    for (int i = 1; i <= 75; ++i) v.push_back(T("ExtrasTexto" + TwoDigits(i), 999));
    for (int i = 1; i <= 10; ++i) v.push_back(T("ExtrasCampoUsuario" + TwoDigits(i), 99));
    for (int i = 1; i <= 10; ++i) v.push_back(T("ExtrasCodigoGrupo" + TwoDigits(i), 99));
    v.push_back(Memo("ExtrasNotas"));
    v.push_back(Blob("Logo"));
    // As wide as the single column of ComplementoFields, so a text that fits one fits the other.
    // Changing one width means changing both.
    v.push_back(T("ExtrasComplemento", 10000));
    return v;
  }();
  return f;
}

const std::vector<TReportFieldDef>& ConceptosFields() {
  static const std::vector<TReportFieldDef> f = [] {
    // Descuento is text in a concept but money in the receipt row, so the two need different
    // setters in spite of the shared name. Item is the integer that customs rows refer to; without
    // it the link between the two tables has nothing to match.
    std::vector<TReportFieldDef> v = {T("ClaveProdServ", 30),
                                      T("ClaveProdServDescripcion", 150),
                                      T("noIdentificacion", 100),
                                      Float("Cantidad"),
                                      T("ClaveUnidad", 30),
                                      T("ClaveUnidadDescripcion", 99),
                                      T("Unidad", 99),
                                      T("descripcion", 1000),
                                      Money("valorUnitario"),
                                      Money("importe"),
                                      T("Descuento", 30),
                                      Int("Item"),
                                      T("CuentaPredial", 150)};
    for (int i = 1; i <= 10; ++i) v.push_back(T("ConceptoTexto" + TwoDigits(i), 500));
    // Adds the six columns of one tax slot. Taxes lie flat in the concept's row instead of in a
    // detail table, so one report line can show a concept together with its taxes. The rate is
    // stored as money like the base and the amount, not as a float.
    auto group = [&](const std::string& p) {
      v.push_back(Money(p + "Base"));
      v.push_back(T(p + "Impuestos", 5));
      v.push_back(T(p + "ImpuestosDescripcion", 99));
      v.push_back(T(p + "TipoFactor", 99));
      v.push_back(Money(p + "TasaOCuota"));
      v.push_back(Money(p + "Importe"));
    };
    // Twelve transferred and two withheld slots of six columns make 84, running from
    // ImpuestosTraslado1Base to ImpuestosRetencion2Importe. The slot number is written plainly,
    // without the TwoDigits form used for the ConceptoTexto columns. A filler must stop at 12 and
    // 2, as a further tax has no columns.
    for (int n = 1; n <= 12; ++n) group("ImpuestosTraslado" + std::to_string(n));
    for (int n = 1; n <= 2; ++n) group("ImpuestosRetencion" + std::to_string(n));
    v.push_back(T("Pedimento", 40));
    return v;
  }();
  return f;
}

const std::vector<TReportFieldDef>& InformacionAduaneraFields() {
  // Item repeats the number of the concept that the customs entry belongs to. Several rows may
  // carry the same Item, and the master link shows them together under that concept.
  static const std::vector<TReportFieldDef> f = {Int("Item"), T("numero", 99), T("fecha", 99),
                                                 T("aduana", 99)};
  return f;
}

const std::vector<TReportFieldDef>& ImpuestosFields() {
  // The rate is a float in this table, whereas the TasaOCuota columns of a concept are money.
  static const std::vector<TReportFieldDef> f = {T("tipo", 99), T("impuesto", 99),
                                                 T("impuestoDescripcion", 99), Float("tasa"),
                                                 Money("importe")};
  return f;
}

const std::vector<TReportFieldDef>& ValidationFields() {
  // The three counters share their names with the tables datasetVerificaErrores,
  // datasetVerificaObservaciones and datasetVerificaAprobados, whose rows hold the single findings
  // in the layout of VerificaFields.
  static const std::vector<TReportFieldDef> f = {
      Memo("ValidacionLog"),      Int("Errores"),         Int("Observaciones"), Int("Aprobados"),
      T("SelloEmisorValido", 50), T("SelloSATValido", 50)};
  return f;
}

const std::vector<TReportFieldDef>& VerificaFields() {
  // One layout serves three tables, so a column added here appears in errors, observations and
  // passed checks alike. The note is a memo because it carries no size, while the node, attribute
  // and value have fixed widths.
  static const std::vector<TReportFieldDef> f = {T("Nodo", 800), T("Atributo", 80), T("Valor", 500),
                                                 Memo("Nota")};
  return f;
}

const std::vector<TReportFieldDef>& ComplementoFields() {
  // The table has this one column, so complement text reaches the template as plain rows rather
  // than as separate fields.
  static const std::vector<TReportFieldDef> f = {T("Complemento", 10000)};
  return f;
}

const std::vector<TReportFieldDef>& Nomina11Fields(const std::string& table) {
  // The keys are component names of the data module. Payroll 1.1 uses five tables, and payroll 1.2
  // fills the same components with other columns, so the old fields must be cleared before either
  // layout is applied.
  static const std::map<std::string, std::vector<TReportFieldDef>> f = {
      {"datasetNomina", Strings({{"RegistroPatronal", 20},
                                 {"NumEmpleado", 15},
                                 {"CURP", 20},
                                 {"TipoRegimen", 5},
                                 {"NumSeguridadSocial", 15},
                                 {"FechaPago", 20},
                                 {"FechaInicialPago", 20},
                                 {"FechaFinalPago", 20},
                                 {"NumDiasPagados", 5},
                                 {"Departamento", 100},
                                 {"CLABE", 20},
                                 {"Banco", 5},
                                 {"FechaInicioRelLaboral", 20},
                                 {"Antiguedad", 5},
                                 {"Puesto", 100},
                                 {"TipoContrato", 50},
                                 {"TipoJornada", 50},
                                 {"PeriodicidadPago", 100},
                                 {"SalarioBaseCotApor", 20},
                                 {"RiesgoPuesto", 5},
                                 {"SalarioDiarioIntegrado", 20},
                                 {"PercepcionesTotalGravado", 20},
                                 {"PercepcionesTotalExento", 20},
                                 {"DeduccionesTotalGravado", 20},
                                 {"DeduccionesTotalExento", 20}})},
      {"datasetPercepciones", Strings({{"TipoPercepcion", 5},
                                       {"Clave", 20},
                                       {"Concepto", 100},
                                       {"ImporteGravado", 20},
                                       {"ImporteExento", 20}})},
      {"datasetDeducciones", Strings({{"TipoDeduccion", 5},
                                      {"Clave", 20},
                                      {"Concepto", 100},
                                      {"ImporteGravado", 20},
                                      {"ImporteExento", 20}})},
      {"datasetIncapacidades",
       Strings({{"DiasIncapacidad", 20}, {"TipoIncapacidad", 20}, {"Descuento", 20}})},
      {"datasetHorasExtras",
       Strings({{"Dias", 10}, {"TipoHoras", 10}, {"HorasExtra", 10}, {"ImportePagado", 20}})},
  };
  // A name without an entry, such as "datasetOtrosPagos", raises std::out_of_range instead of
  // yielding an empty layout.
  return f.at(table);
}

const std::vector<TReportFieldDef>& Nomina12Fields(const std::string& table, bool cfdi33) {
  // Builds the complete map for one receipt version. Both versions come from the same code, so a
  // column common to them is written once and only the additions for CFDI 3.3 are conditional.
  auto build = [](bool v33) {
    std::map<std::string, std::vector<TReportFieldDef>> m;
    auto nomina = Strings({{"TipoNomina", 2},
                           {"FechaPago", 20},
                           {"FechaInicialPago", 20},
                           {"FechaFinalPago", 20},
                           {"NumDiasPagados", 5},
                           {"TotalPercepciones", 20},
                           {"TotalDeducciones", 20},
                           {"TotalOtrosPagos", 20},
                           {"Emisor_Curp", 20},
                           {"RegistroPatronal", 20},
                           {"RfcPatronOrigen", 20},
                           {"OrigenRecurso", 20},
                           {"MontoRecursoPropio", 20},
                           {"Receptor_Curp", 20},
                           {"NumSeguridadSocial", 15},
                           {"FechaInicioRelLaboral", 20},
                           {"Antigüedad", 5},
                           {"TipoContrato", 50},
                           {"Sindicalizado", 5},
                           {"TipoJornada", 50},
                           {"TipoRegimen", 5},
                           {"NumEmpleado", 15},
                           {"Departamento", 100},
                           {"Puesto", 100},
                           {"RiesgoPuesto", 5},
                           {"PeriodicidadPago", 100},
                           {"Banco", 5},
                           {"CuentaBancaria", 20}});
    // Inserted between the two halves of the list so that it becomes column 29, right after
    // CuentaBancaria. The payroll row has 38 columns for CFDI 3.2 and 39 for 3.3, and the ones
    // after this point shift by one.
    if (v33) nomina.push_back(T("SalarioPeriodo", 20));
    for (auto t : Strings({{"SalarioBaseCotApor", 20},
                           {"SalarioDiarioIntegrado", 20},
                           {"ClaveEntFed", 10},
                           {"TotalSueldos", 20},
                           {"TotalSeparacionIndemnizacion", 20},
                           {"TotalJubilacionPensionRetiro", 20},
                           {"TotalGravado", 20},
                           {"TotalExento", 20},
                           {"TotalOtrasDeducciones", 20},
                           {"TotalImpuestosRetenidos", 20}}))
      nomina.push_back(t);
    m["datasetNomina"] = nomina;
    // Subcontracting, retirement, severance and other payments have a layout only for payroll 1.2;
    // Nomina11Fields has no entry for them.
    m["datasetNominaSubcontratacion"] = Strings({{"RfcLabora", 13}, {"PorcentajeTiempo", 10}});
    auto per = Strings({{"TipoPercepcion", 5},
                        {"Clave", 20},
                        {"Concepto", 100},
                        {"ImporteGravado", 20},
                        {"ImporteExento", 20}});
    // Cantidad stands before ValorMercado here, but it is the last column of deductions and of
    // other payments.
    if (v33) per.push_back(T("Cantidad", 20));
    per.push_back(T("ValorMercado", 20));
    per.push_back(T("PrecioAlOtorgarse", 20));
    m["datasetPercepciones"] = per;
    auto ded = Strings({{"TipoDeduccion", 5}, {"Clave", 20}, {"Concepto", 100}, {"Importe", 20}});
    if (v33) ded.push_back(T("Cantidad", 20));
    m["datasetDeducciones"] = ded;
    // The third column is ImporteMonetario, where payroll 1.1 has Descuento, so a template written
    // for one version does not find the other's amount. The overtime columns below are the same in
    // both.
    m["datasetIncapacidades"] =
        Strings({{"DiasIncapacidad", 20}, {"TipoIncapacidad", 20}, {"ImporteMonetario", 20}});
    m["datasetHorasExtras"] =
        Strings({{"Dias", 10}, {"TipoHoras", 10}, {"HorasExtra", 10}, {"ImportePagado", 20}});
    m["datasetJubilacion"] = Strings({{"TotalUnaExhibicion", 20},
                                      {"TotalParcialidad", 20},
                                      {"MontoDiario", 20},
                                      {"IngresoAcumulable", 20},
                                      {"IngresoNoAcumulable", 20}});
    m["datasetIndemnizacion"] = Strings({{"TotalPagado", 20},
                                         {"NumAñosServicio", 3},
                                         {"UltimoSueldoMensOrd", 20},
                                         {"IngresoAcumulable", 20},
                                         {"IngresoNoAcumulable", 20}});
    auto otros = Strings({{"TipoOtroPago", 20},
                          {"Clave", 20},
                          {"Concepto", 100},
                          {"Importe", 20},
                          {"SubsidioCausado", 20},
                          {"SaldoAFavor", 20},
                          {"Año", 4},
                          {"RemanenteSalFav", 20}});
    if (v33) otros.push_back(T("Cantidad", 20));
    m["datasetOtrosPagos"] = otros;
    return m;
  };
  // The first call builds both maps, whichever version it asks for; later calls only look up.
  static const auto f32 = build(false), f33 = build(true);
  // Both operands are lvalues of the same type, so the conditional yields a reference into the
  // static map and no map is copied. Returning from a temporary here would leave the caller with a
  // dangling reference. An unknown table name raises std::out_of_range.
  return (cfdi33 ? f33 : f32).at(table);
}

const std::vector<TReportFieldDef>& Pago10Fields(const std::string& table) {
  // The master row describes a payment and the detail row a document it pays. Amounts and exchange
  // rates are text in both, and the widest column holds the payment's total in words.
  static const std::map<std::string, std::vector<TReportFieldDef>> f = {
      {"datasetPago10_master", Strings({{"Version", 5},
                                        {"FechaPago", 20},
                                        {"FormaDePagoP", 30},
                                        {"MonedaP", 30},
                                        {"TipoCambioP", 15},
                                        {"Monto", 25},
                                        {"Total_en_letra", 700},
                                        {"NumOperacion", 120},
                                        {"RfcEmisorCtaOrd", 20},
                                        {"NomBancoOrdExt", 320},
                                        {"CtaOrdenante", 50},
                                        {"RfcEmisorCtaBen", 20},
                                        {"CtaBeneficiario", 50},
                                        {"TipoCadPago", 5},
                                        {"CertPago", 300},
                                        {"CadPago", 300},
                                        {"SelloPago", 300}})},
      {"datasetPago10_detail", Strings({{"IdDocumento", 40},
                                        {"Serie", 25},
                                        {"Folio", 40},
                                        {"MonedaDR", 5},
                                        {"TipoCambioDR", 15},
                                        {"MetodoDePagoDR", 25},
                                        {"NumParcialidad", 5},
                                        {"ImpSaldoAnt", 25},
                                        {"ImpPagado", 25},
                                        {"ImpSaldoInsoluto", 25}})},
  };
  return f.at(table);
}

// Members are initialised in the order the class declares them, and that is also the order in
// which components are created. The comma expressions slip a data source in between: dsConceptos
// is added just before datasetImpuestos, and ds1 just before datasetValidation. Each source needs
// its table's reference to be bound already, so moving a declaration can break this. With 21
// tables and 2 sources the module holds 23 components.
TdmCfdi2PDF_Flexcel_DM::TdmCfdi2PDF_Flexcel_DM()
    : datasetConceptos(Make("datasetConceptos")),
      datasetComprobante(Make("datasetComprobante")),
      datasetInformacionAduanera(Make("datasetInformacionAduanera")),
      datasetImpuestos((AddSource("dsConceptos", datasetConceptos), Make("datasetImpuestos"))),
      dataset1(AddTable("dataset1", TVirtualTable::TTableKind::Query)),
      datasetValidation((AddSource("ds1", dataset1), Make("datasetValidation"))),
      datasetVerificaErrores(Make("datasetVerificaErrores")),
      datasetVerificaObservaciones(Make("datasetVerificaObservaciones")),
      datasetVerificaAprobados(Make("datasetVerificaAprobados")),
      datasetNomina(Make("datasetNomina")),
      datasetPercepciones(Make("datasetPercepciones")),
      datasetDeducciones(Make("datasetDeducciones")),
      datasetIncapacidades(Make("datasetIncapacidades")),
      datasetHorasExtras(Make("datasetHorasExtras")),
      datasetNominaSubcontratacion(Make("datasetNominaSubcontratacion")),
      datasetJubilacion(Make("datasetJubilacion")),
      datasetIndemnizacion(Make("datasetIndemnizacion")),
      datasetOtrosPagos(Make("datasetOtrosPagos")),
      datasetPago10_master(Make("datasetPago10_master")),
      datasetPago10_detail(Make("datasetPago10_detail")),
      datasetComplemento(Make("datasetComplemento")) {
  // design-time links: the customs rows are the current concept's
  datasetInformacionAduanera.MasterSource = &datasetConceptos;
  // Both sides name the same column: while the concept of Item 3 is current, the customs rows of
  // Item 3 are the linked ones. DefineReportTables sets the same link again when it first gives
  // the tables their fields.
  datasetInformacionAduanera.MasterFields = "Item";
  datasetInformacionAduanera.IndexFieldNames = "Item";
  // The handler captures this and so works on the tables of this very object; it must not outlive
  // the module.
  datasetConceptos.AfterScroll = [this](TVirtualTable& t) { datasetConceptosAfterScroll(t); };
}

// Leaves the table kind at its default. dataset1 bypasses this helper because it must be created
// as a query.
TVirtualTable& TdmCfdi2PDF_Flexcel_DM::Make(const char* name) { return AddTable(name); }

void TdmCfdi2PDF_Flexcel_DM::datasetConceptosAfterScroll(TVirtualTable& DataSet) {
  // With the query closed there is nothing to keep in step, and the customs rows depend on the
  // master link alone.
  if (!dataset1.Active()) return;
  // Rows are paired by position, not by key: the third concept moves the query to its third
  // record. The query therefore has to return its rows in the order of the concepts.
  dataset1.SetRecNo(DataSet.RecNo());
  datasetInformacionAduanera.Filtered = true;
  // Item is an integer column, so its text goes into the expression unquoted, as in "Item=3". The
  // filter is replaced on each scroll, so the previous concept's rows drop out.
  datasetInformacionAduanera.SetFilter("Item=" + DataSet.AsString("Item"));
}

// Scrolling events act on the live tables, whereas the report works on the data returned here, so
// the pairing has to be recorded in that data as well. The entry is found by name and changed in
// place through a reference. With the query closed, the base's result is returned unchanged.
kvr::report::ReportData TdmCfdi2PDF_Flexcel_DM::ReportTables() const {
  kvr::report::ReportData data = TReportDataModule::ReportTables();
  // inside the concepts band the query's row is the concept's, as scrolling does
  if (dataset1.Active())
    for (auto& t : data.Tables())
      if (t.name == "dataset1") t.stepTable = "datasetConceptos";
  return data;
}

}  // namespace kvr::cfdi
