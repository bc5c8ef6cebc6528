// The two entries through which the system prints a CFDI or a retention
// certificate, and the SAT descriptions they add to a CFDI's source text.
//
// Each entry chooses the company's template for the kind of document (the
// template joined to the company row, an alias row of `reports`, an archive
// of the global files directory, and last the default template of the
// server's CFDI templates folder), hands everything to a renderer and
// leaves base path + ".xls" (the report workbook) and ".pdf". The result is
// "OK" only when the PDF exists afterwards, else "Error" followed by the
// last status. A failure inside a report filler or the PDF export raises.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace kvr {

class TKVRDatabase0;
class TKVRUserSession;

namespace cfdi {
class TCfdiReportFrame;
}

std::string CreateCFDIPDFXLS_File(TKVRUserSession& Session, const std::string& BasePath,
                                  const std::string& XmlText, const std::string& SourceText,
                                  const std::string& RecordId, bool SkipCompanyTemplate,
                                  bool Validation, const std::string& ValidationText,
                                  const std::string& Suffix);

std::string CreateCFDIRetencionesPDFXLS_File(TKVRUserSession& Session, const std::string& BasePath,
                                             const std::string& XmlText,
                                             const std::string& SourceText,
                                             const std::string& RecordId, bool SkipCompanyTemplate,
                                             bool Validation, const std::string& ValidationText,
                                             const std::string& Suffix);

// The source text rewritten as sections and "key=value" lines, with the
// description keys of the SAT catalogues (global database, rows keyed by the
// code in `Id`): the code, "-" and the description when exactly one row has
// that code, else the code alone.
std::string FillIniDescriptions(const std::string& SourceText, TKVRDatabase0& Database);

// The renderer the retention entry prints with: TCfdiRetencionesPDF_Flexcel
// unless another is set (tests); an empty factory restores it.
using TRetentionRendererFactory = std::function<std::unique_ptr<cfdi::TCfdiReportFrame>()>;
void SetRetentionRendererFactory(TRetentionRendererFactory factory);

// File names of the default templates in the CFDI templates folder.
inline constexpr const char* kDefaultTemplateCfdi33 = "Default_CFDI33.zip";
inline constexpr const char* kDefaultTemplateCfdi32 = "Default_CFDI32.zip";
inline constexpr const char* kDefaultTemplateCfd2x = "Default_CFD2x.zip";
inline constexpr const char* kDefaultTemplatePagos10 = "Default_Pagos10.zip";
inline constexpr const char* kDefaultTemplateNomina12 = "Default_Nomina12.zip";
inline constexpr const char* kDefaultTemplateRetenciones10 = "Default_Retenciones10.zip";

}  // namespace kvr
