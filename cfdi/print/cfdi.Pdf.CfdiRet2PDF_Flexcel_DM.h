// The report tables of a retention certificate's printout: the data module
// with its six datasets (the certificate, its withheld taxes, the report's
// query dataset1 and the dividends, interests and retirement-plan
// complements) and their data sources, and the tables' field lists.
#pragma once

#include <string>
#include <vector>

#include "cfdi/print/cfdi.Pdf.ReportTables.h"

namespace kvr::cfdi {

class TdmCfdiRetencionesPDF_Flexcel_DM : public TReportDataModule {
 public:
  TdmCfdiRetencionesPDF_Flexcel_DM();

  TVirtualTable& datasetRetenciones;
  TVirtualTable& datasetRetencionesImpuestosRetenidos;
  TVirtualTable& dataset1;
  TVirtualTable& datasetRetencionesDividendos;
  TVirtualTable& datasetRetencionesIntereses;
  TVirtualTable& datasetRetencionesPlanesdeRetiro;
};

// The fields of one of the five tables, in order.
const std::vector<TReportFieldDef>& RetencionesFields(const std::string& table);

}  // namespace kvr::cfdi
