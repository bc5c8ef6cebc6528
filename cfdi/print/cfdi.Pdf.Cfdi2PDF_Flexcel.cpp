/*
 * Takes one receipt from XML text to a filled report workbook. The tables get their columns, a
 * filler picked by the receipt's version loads them, the report's own datasets are opened, and the
 * template run answers a status text. These steps share the tables of the data module, so
 * definition comes before filling, and clearing waits until the template has read the rows. Small
 * helpers turn payment codes into labels and totals into fixed-point amounts.
 */
#include "cfdi/print/cfdi.Pdf.Cfdi2PDF_Flexcel.h"

#include "cfdi/model/cfdi.Main.h"
#include "cfdi/model/cfdi.XmlText.h"
#include "cfdi/print/CfdiQRContent.h"

namespace kvr::cfdi {

std::string PaymentMethodLabels(const std::string& metodoDePago) {
  static const std::pair<const char*, const char*> kLabels[] = {
      {"01", "01-Efectivo"},
      {"02", "02-Cheque nominativo"},
      {"03", "03-Transferencia electrónica de fondos"},
      {"04", "04-Tarjeta de Crédito"},
      {"05", "05-Monedero Electrónico"},
      {"06", "06-Dinero Electrónico"},
      {"08", "08-Vales de Despensa"},
      {"28", "28-Tarjeta de Débito"},
      {"29", "29-Tarjeta de Servicios"},
      {"99", "99-Otros"},
  };
  std::string s = metodoDePago;
  // Each pass works on the text left by the one before, so a list is labelled in place: "01,03"
  // becomes "01-Efectivo,03-Transferencia electrónica de fondos". A code without an entry, such as
  // "07", stays as it is.
  for (auto& [code, label] : kLabels) s = ReplaceAll(s, code, label);
  return s;
}

// "1234.56" gives 12345600.
std::int64_t WordsAmount(const std::string& total) { return TCurrency::FromText(total).Value; }

std::string TCfdi2Pdf_Flexcel::CreateXLS_File() {
  if (FileNamePDF.empty()) FileNamePDF = FileName + ".pdf";
  DefineReportTables();
  const std::string version = CfdiVersionOf(XML_Text);
  // A version outside the cases named here, an empty one included, takes the CFDI 3.2 filler.
  if (version == "2.0" || version == "2.2")
    FillCfd2xReportData();
  else if (version == "3.3")
    FillCfdi33ReportData();
  else
    FillCfdi32ReportData();
  FillValidationReportData();
  OpenReportDatasets(CurrentRecordId);
  std::string result = ReportFlexCelVersion == TReportFlexCelVersion::rfxVer3
                           ? CreateXLS_Ver3_File()
                           : CreateXLS_Ver6_File();
  // The status is already held in result, so the rows can go. A filler that raises skips this
  // step; the next DefineReportTables then empties the receipt tables.
  ClearReportTables();
  return result;
}

void TCfdi2Pdf_Flexcel::DefineReportTables() {
  auto& dm = FDataModule;
  auto define = [](TVirtualTable& t, const std::vector<TReportFieldDef>& fields, bool dropFields) {
    t.Close();
    t.EmptyTable();
    // Needed for tables that are defined again on every call, whose old columns would otherwise
    // stand beside the new ones.
    if (dropFields) t.ClearFields();
    t.AddFields(fields);
  };
  // a renderer defines its tables once: a second call keeps their fields
  if (dm.datasetComprobante.Fields().empty()) {
    define(dm.datasetComprobante, ComprobanteFields(), false);
    define(dm.datasetConceptos, ConceptosFields(), false);
    define(dm.datasetInformacionAduanera, InformacionAduaneraFields(), false);
    // Joins customs rows to the current concept: with the concept of Item 2 current, the rows of
    // Item 2 belong to it.
    dm.datasetInformacionAduanera.MasterSource = &dm.datasetConceptos;
    dm.datasetInformacionAduanera.IndexFieldNames = "Item";
    dm.datasetInformacionAduanera.MasterFields = "Item";
    define(dm.datasetImpuestos, ImpuestosFields(), false);
    define(dm.datasetValidation, ValidationFields(), false);
  } else {
    for (auto* t : {&dm.datasetComprobante, &dm.datasetConceptos, &dm.datasetInformacionAduanera,
                    &dm.datasetImpuestos, &dm.datasetValidation}) {
      t->Close();
      t->EmptyTable();
    }
  }
  for (auto* t :
       {&dm.datasetVerificaErrores, &dm.datasetVerificaObservaciones, &dm.datasetVerificaAprobados})
    define(*t, VerificaFields(), true);
  dm.datasetComplemento.Close();
  dm.datasetComplemento.EmptyTable();
  if (dm.datasetComplemento.Fields().empty()) dm.datasetComplemento.AddFields(ComplementoFields());
  dm.datasetComplemento.Open();
}

void TCfdi2Pdf_Flexcel::DefineTables(
    std::initializer_list<TVirtualTable*> tables,
    const std::function<const std::vector<TReportFieldDef>&(const std::string&)>& fields) {
  for (auto* t : tables) {
    t->Close();
    t->ClearFields();
    // The component name is the key of the layout, so renaming a component breaks the lookup.
    t->AddFields(fields(t->Name));
    t->Open();
  }
}

void TCfdi2Pdf_Flexcel::ClearReportTables() {
  auto& dm = FDataModule;
  for (auto* t : {&dm.datasetComprobante, &dm.datasetConceptos, &dm.datasetInformacionAduanera,
                  &dm.datasetImpuestos, &dm.datasetPago10_master, &dm.datasetPago10_detail,
                  &dm.datasetNomina, &dm.datasetPercepciones, &dm.datasetDeducciones,
                  &dm.datasetIncapacidades, &dm.datasetHorasExtras, &dm.datasetJubilacion,
                  &dm.datasetIndemnizacion, &dm.datasetOtrosPagos, &dm.datasetComplemento}) {
    t->Close();
    t->EmptyTable();
  }
  // The query is only closed; from then on scrolling the concepts leaves it and the customs filter
  // alone.
  dm.dataset1.Close();
}

std::string TCfdi2Pdf_Flexcel::QRCodeCfdi32Stream(const std::string& rfcEmisor,
                                                  const std::string& rfcReceptor,
                                                  const std::string& total,
                                                  const std::string& uuid) {
  // The leading :: selects the free function. Without it the name would resolve to this method,
  // which would call itself without end.
  return ::QRCodeCfdi32Stream(rfcEmisor, rfcReceptor, total, uuid);
}

std::string TCfdi2Pdf_Flexcel::QRCodeCfdi33Stream(const std::string& rfcEmisor,
                                                  const std::string& rfcReceptor,
                                                  const std::string& total, const std::string& uuid,
                                                  const std::string& sello) {
  return ::QRCodeCfdi33Stream(rfcEmisor, rfcReceptor, total, uuid, sello);
}

}  // namespace kvr::cfdi
