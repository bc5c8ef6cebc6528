// A plain page that shows one PDF and goes back to the form that opened
// it. The caller prints, opens the page on the session's open-forms stack
// and names the file (FPDFFileName); the first render takes the file into
// the session's memory, removes it from disk and shows it from there, at an
// address only this session can fetch.
#pragma once

#include <string>

#include "core/web/AppForm.h"

namespace kvr {

namespace web {
class TIWButton;
class TIWLabel;
class TIWPdfViewer;
class TIWTabPage;
class TIWTabs;
}  // namespace web

class TfrmTemplatePDFViewer : public web::TIWAppForm {
 public:
  explicit TfrmTemplatePDFViewer(web::TIWApplication& app);
  ~TfrmTemplatePDFViewer() override;
  std::string ClassName() const override { return "TfrmTemplatePDFViewer"; }
  std::string PageTitle() const override { return "PDF"; }

  // The PDF to show; the render turns "#", "+", "@" and "%" of its path
  // into "Z" (moving the file) before it takes it.
  std::string FPDFFileName;
  bool started = false;

  web::TIWLabel& regionTitle;
  web::TIWButton& btnToolBarBack;
  web::TIWTabs& tabsPDF;
  web::TIWTabPage& tabPDF;
  web::TIWPdfViewer& viewerPDF;
  web::TIWLabel& lblConexion;
  // The page's colours: the light theme "start" or the dark one; each
  // press of "Cambiar Tema" switches them.
  web::TIWButton& btnCambiarTema;
  std::string Theme = "start";

  void IWAppFormRender() override;
  void btnToolBarBackJQButtonOptionsClick();

  // The path with the four characters a viewer address cannot carry
  // turned into "Z".
  static std::string SafePdfPath(const std::string& path);
};

}  // namespace kvr
