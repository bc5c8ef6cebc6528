// The retention certificate renderer: one object per printout of a CFDI of
// retentions and payment information 1.0. It fills the certificate's report
// tables (with its dividends, interests and retirement-plan complements),
// opens the report's own SQL dataset and runs the template on the frame the
// CFDI renderer shares, into a workbook and a PDF (or streams).
//
// Use as the CFDI renderer: StreamTemplate, ReportFlexCelVersion, XML_Text,
// FileName, FileNamePDF, SetIN1Text, Logo_Stream, SetValidationText (and the
// report's dataset); CreateXLS_File, then CreatePDF_File when it answered
// "OK". The fillers raise; the template run answers a status text.
#pragma once

#include <string>

#include "cfdi/model/cfdi.Main.h"
#include "cfdi/print/CfdiQRContent.h"
#include "cfdi/print/cfdi.Pdf.CfdiRet2PDF_Flexcel_DM.h"
#include "cfdi/print/cfdi.Pdf.ReportFrame.h"

namespace kvr::cfdi {

enum class TReportFlexCelVersionRet { rfxVer3Ret, rfxVer6Ret };

class TCfdiRetencionesPDF_Flexcel : public TCfdiReportFrame {
 public:
  TCfdiRetencionesPDF_Flexcel() = default;

  TReportFlexCelVersionRet ReportFlexCelVersion = TReportFlexCelVersionRet::rfxVer3Ret;
  // The same text as XML_Text.
  std::string& XML_Validation() { return XML_Text; }

  std::string CreateXLS_File() override;
  void SetFlexCel6(bool ver6) override {
    ReportFlexCelVersion =
        ver6 ? TReportFlexCelVersionRet::rfxVer6Ret : TReportFlexCelVersionRet::rfxVer3Ret;
  }
  TReportDataModule& DataModule() override { return FDataModule; }
  TdmCfdiRetencionesPDF_Flexcel_DM& DM() { return FDataModule; }

  void FillRetencionesReportData();
  void FillDividendosReportData();
  void FillInteresesReportData();
  void FillPlanesderetiroReportData();

  // The QR picture of a stamped certificate: a 200 x 200 BMP file.
  std::string QRCodeRetencionesStream(const std::string& rfcEmisor,
                                      const TRetencionesQRReceptor& receptor,
                                      const std::string& montoTotOperacion,
                                      const std::string& uuid);

  // The retention loader the interests and retirement-plan fillers use.
  TCfdiRetPago1 CFD;

 private:
  // Each complement kind fills once: its filler walks every complement of the kind.
  bool FDividendosFilled = false, FInteresesFilled = false, FPlanesFilled = false;
  TdmCfdiRetencionesPDF_Flexcel_DM FDataModule;
};

// CveRetenc and CveTipDivOUtil with their keys written out ("14" ->
// "14-Dividendos o utilidades distribuídas"), key after key in table order.
std::string RetentionKeyTexts(const std::string& cveRetenc);
std::string DividendTypeTexts(const std::string& cveTipDivOUtil);

// The stamp's original string by the TimbreFiscalDigital 1.0 rule, from the
// stamp element's XML text: "||version|UUID|FechaTimbrado|selloCFD|noCertificadoSAT||".
std::string StampOriginalString10(const std::string& stampXml);

}  // namespace kvr::cfdi
