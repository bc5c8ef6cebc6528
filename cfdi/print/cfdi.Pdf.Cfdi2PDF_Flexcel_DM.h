// The report tables of a CFDI printout: the data module with its 23
// components (tables, the report's query dataset1 and two data sources) and
// the field lists that the renderer and the complement fillers give them.
// Templates bind to these component and field names as spelled here.
#pragma once

#include <string>
#include <vector>

#include "cfdi/print/cfdi.Pdf.ReportTables.h"

namespace kvr::cfdi {

class TdmCfdi2PDF_Flexcel_DM : public TReportDataModule {
 public:
  TdmCfdi2PDF_Flexcel_DM();

  TVirtualTable& datasetConceptos;
  TVirtualTable& datasetComprobante;
  TVirtualTable& datasetInformacionAduanera;
  TVirtualTable& datasetImpuestos;
  TVirtualTable& dataset1;
  TVirtualTable& datasetValidation;
  TVirtualTable& datasetVerificaErrores;
  TVirtualTable& datasetVerificaObservaciones;
  TVirtualTable& datasetVerificaAprobados;
  TVirtualTable& datasetNomina;
  TVirtualTable& datasetPercepciones;
  TVirtualTable& datasetDeducciones;
  TVirtualTable& datasetIncapacidades;
  TVirtualTable& datasetHorasExtras;
  TVirtualTable& datasetNominaSubcontratacion;
  TVirtualTable& datasetJubilacion;
  TVirtualTable& datasetIndemnizacion;
  TVirtualTable& datasetOtrosPagos;
  TVirtualTable& datasetPago10_master;
  TVirtualTable& datasetPago10_detail;
  TVirtualTable& datasetComplemento;

  // The report's query runs in step with the concepts, and while it is open
  // only the scrolled concept's customs rows show.
  void datasetConceptosAfterScroll(TVirtualTable& DataSet);

  // As the base, and the report's query in step with the concepts when open.
  kvr::report::ReportData ReportTables() const override;

 private:
  TVirtualTable& Make(const char* name);
};

// Field lists, in order.
const std::vector<TReportFieldDef>& ComprobanteFields();
const std::vector<TReportFieldDef>& ConceptosFields();
const std::vector<TReportFieldDef>& InformacionAduaneraFields();
const std::vector<TReportFieldDef>& ImpuestosFields();
const std::vector<TReportFieldDef>& ValidationFields();
const std::vector<TReportFieldDef>& VerificaFields();
const std::vector<TReportFieldDef>& ComplementoFields();
const std::vector<TReportFieldDef>& Nomina11Fields(const std::string& table);
// Payroll 1.2; `cfdi33` adds the columns read from the source text.
const std::vector<TReportFieldDef>& Nomina12Fields(const std::string& table, bool cfdi33);
const std::vector<TReportFieldDef>& Pago10Fields(const std::string& table);

}  // namespace kvr::cfdi
