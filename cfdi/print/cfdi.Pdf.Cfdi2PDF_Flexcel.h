// The CFDI printout renderer: one object per printout. It fills the report
// tables of its data module from a CFD 2.x, CFDI 3.0/3.2 or 3.3 XML text and
// its source text (the filler chosen by the receipt's version), adds the
// complements, the validation result and the report's own SQL dataset, runs
// the template into the report workbook and prints the workbook's active
// sheet to PDF.
//
// Use: set StreamTemplate, ReportFlexCelVersion, XML_Text, FileName,
// FileNamePDF, SetIN1Text, Logo_Stream and SetValidationText (and, for an
// extra dataset, KVRDatabase, Datasets, CurrentRecordId, CompanyId); then
// CreateXLS_File and, when it answers "OK", CreatePDF_File. Fillers raise;
// only the template run answers a status text.
#pragma once

#include <string>

#include "cfdi/print/cfdi.Pdf.Cfdi2PDF_Flexcel_DM.h"
#include "cfdi/print/cfdi.Pdf.ReportFrame.h"

namespace kvr::xml {
class TXMLNode;
}

namespace kvr::cfdi {

enum class TReportFlexCelVersion { rfxVer3, rfxVer6 };

class TCfdi2Pdf_Flexcel : public TCfdiReportFrame {
 public:
  TCfdi2Pdf_Flexcel() = default;

  TReportFlexCelVersion ReportFlexCelVersion = TReportFlexCelVersion::rfxVer3;
  // The same text as XML_Text.
  std::string& XML_Validation() { return XML_Text; }

  std::string CreateXLS_File() override;
  void SetFlexCel6(bool ver6) override {
    ReportFlexCelVersion = ver6 ? TReportFlexCelVersion::rfxVer6 : TReportFlexCelVersion::rfxVer3;
  }

  TdmCfdi2PDF_Flexcel_DM& DM() { return FDataModule; }
  TReportDataModule& DataModule() override { return FDataModule; }

  void DefineReportTables();
  void FillCfd2xReportData();
  void FillCfdi32ReportData();
  void FillCfdi33ReportData();

  // Complements under Complemento, by node name.
  void FillComplementReportData(kvr::xml::TXMLNode& Complemento);
  void FillIneReportData(const std::string& XmlText);
  void FillNomina11ReportData();
  void FillNomina12Cfdi32ReportData();
  void FillNomina12Cfdi33ReportData();
  void FillPagos10ReportData();
  void FillComercioExterior11ReportData(const std::string& XmlText);
  void FillValidationReportData();
  void ClearReportTables();

  std::string QRCodeCfdi32Stream(const std::string& rfcEmisor, const std::string& rfcReceptor,
                                 const std::string& total, const std::string& uuid);
  std::string QRCodeCfdi33Stream(const std::string& rfcEmisor, const std::string& rfcReceptor,
                                 const std::string& total, const std::string& uuid,
                                 const std::string& sello);

 private:
  void FillNomina12(bool cfdi33);
  void DefineTables(
      std::initializer_list<TVirtualTable*> tables,
      const std::function<const std::vector<TReportFieldDef>&(const std::string&)>& fields);
  // The payroll tables take the payroll complements once per printout.
  bool FPayrollFilled = false;
  TdmCfdi2PDF_Flexcel_DM FDataModule;
};

// "01" -> "01-Efectivo" and the other payment codes of CFD 2.x and CFDI 3.2.
std::string PaymentMethodLabels(const std::string& metodoDePago);
// The four-decimal fixed-point amount (in ten-thousandths) of a total text
// for the amount in words, 0 when it is no number.
std::int64_t WordsAmount(const std::string& total);

}  // namespace kvr::cfdi
