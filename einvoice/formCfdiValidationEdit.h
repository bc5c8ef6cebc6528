// The validation of a received CFDI: the user uploads a supplier's XML
// (usually with the supplier's PDF), the back end validates it, the form
// checks that the company issued or received it and that the register does
// not hold it yet, shows its data, the supplier's PDF and one printed with
// the company's template, and on save has the back end insert it into the
// register, the other uploaded files attached to the new row. The form
// keeps nothing of its own in the database, and no uploaded file on disk:
// what it keeps (the XML, the files, the PDFs shown) it keeps in memory.
#pragma once

#include <string>

#include "core/forms/formTemplateEdit3.h"

namespace kvr {

namespace web {
class TIWPdfViewer;
}

class TfrmCfdiValidationEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmCfdiValidationEdit(web::TIWApplication& app);
  ~TfrmCfdiValidationEdit() override;
  std::string ClassName() const override { return "TfrmCfdiValidationEdit"; }

  void IWAppFormRender() override;

  // The CFDI shown (one row per validated upload, the last one current) and
  // every file uploaded since the form was last cleared.
  TKVRMemTable datasetCFDI{"datasetCFDI"};
  TDataSource dsCFDI{"dsCFDI"};
  TKVRMemTable datasetFiles{"datasetFiles"};
  // The bytes of the last recognised CFDI XML: what save sends.
  std::string tmpXMLFile;
  bool vStarted = false;

  web::TIWTabPage& tabValidacion;
  web::TIWLabel& lblStatus;
  web::TIWLabel& lblListaNegra;
  web::TIWGroupBox& grpReceptor;
  web::TIWGroupBox& grpTotales;
  web::TIWFileUpload& btnUploadCFDI;
  web::TIWTabs& TabGeneral;
  web::TIWTabPage& TabPDFTercero;
  web::TIWPdfViewer& viewerPDFVendor;
  web::TIWTabPage& TabPDFSarvik;
  web::TIWPdfViewer& viewerPDFCompany;
  web::TIWTabPage& TabValidacionMemo;
  web::TIWMemo& MemoValidacion;
  web::TIWTabPage& TabPDFValidacion;
  web::TIWPdfViewer& viewerPDFValidation;

  // The checks of an uploaded CFDI text: "OK", or the reason it fails.
  std::string CargaCFDI33(const std::string& text);
  std::string CargaCFDI32(const std::string& text);
  void SaveCFDI();
  void ClearForm();

 protected:
  void btnUploadCFDIJQFileUploadOptionsComplete();
  void btnToolBarPostJQButtonOptionsClick() override;
  void btnToolBarRefreshJQButtonOptionsClick() override;

 private:
  // The validation service's reply for the text; the error count it gives
  // (with the company-RFC check), and the reply itself.
  int Validate(const std::string& service, const std::string& text, std::string& reply);
  void CompanyPdf(const std::string& text);
  void ShowPdf(web::TIWPdfViewer& viewer, std::string bytes, const std::string& name);
  void ActivateTab(web::TIWTabs& tabs, web::Component& page);
  bool Duplicate(const std::string& uuid);
  void NewCfdiRow();
  void SetField(const char* field, const std::string& value);
};

}  // namespace kvr
