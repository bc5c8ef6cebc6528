/*
 * Shows a PDF from the session's cache and returns to the form below it on the stack. The viewer's
 * URL ties the steps together: while it is empty a render tries to load the named file, and once
 * it is set the back button and the destructor use it to drop the cached copy.
 */
#include "einvoice/formTemplatePDFViewer.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/forms/KVR.IWFormsManager.h"
#include "core/forms/UserSessionUnit.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"

namespace kvr {

using namespace web;
namespace fs = std::filesystem;

// Members are bound in the order the class declares them, and a parent must come before its child:
// tabPDF takes the address of tabsPDF, and viewerPDF that of tabPDF.
TfrmTemplatePDFViewer::TfrmTemplatePDFViewer(TIWApplication& app)
    : TIWAppForm(app, "frmTemplatePDFViewer"),
      regionTitle(Add<TIWLabel>("regionTitle")),
      btnToolBarBack(Add<TIWButton>("btnToolBarBack")),
      tabsPDF(Add<TIWTabs>("tabsPDF")),
      tabPDF(Add<TIWTabPage>("tabPDF", &tabsPDF)),
      viewerPDF(Add<TIWPdfViewer>("viewerPDF", &tabPDF)),
      lblConexion(Add<TIWLabel>("lblConexion")),
      btnCambiarTema(Add<TIWButton>("btnCambiarTema")) {
  regionTitle.Caption = "Sarvik FrontEnd";
  regionTitle.HeadingLevel = 2;
  btnToolBarBack.Caption = "Regresa";
  btnToolBarBack.Hint = "Regresa pantalla anterior";
  btnToolBarBack.Icon = "house";
  btnToolBarBack.OnClick = [this] { btnToolBarBackJQButtonOptionsClick(); };
  tabPDF.Caption = "PDF";
  lblConexion.Caption = "Conexión actual";
  btnCambiarTema.Caption = "Cambiar Tema";
  btnCambiarTema.Icon = "palette";
  btnCambiarTema.OnClick = [this] { Theme = Theme == "start" ? "dark" : "start"; };
}

TfrmTemplatePDFViewer::~TfrmTemplatePDFViewer() {
  // The session's copy goes with the page.
  if (!viewerPDF.URL.empty()) App().ForgetCachedFile(viewerPDF.URL);
}

// Only the part after the last slash changes, so the file stays in its directory:
// "/tmp/a#1/b+c.pdf" gives "/tmp/a#1/bZc.pdf".
std::string TfrmTemplatePDFViewer::SafePdfPath(const std::string& path) {
  std::string out = path;
  const auto name = out.find_last_of('/') == std::string::npos ? 0 : out.find_last_of('/') + 1;
  for (size_t i = name; i < out.size(); ++i)
    if (out[i] == '#' || out[i] == '+' || out[i] == '@' || out[i] == '%') out[i] = 'Z';
  return out;
}

void TfrmTemplatePDFViewer::IWAppFormRender() {
  if (auto* us = TIWUserSession::Of(App()))
    lblConexion.Caption = "Conexión actual: " + us->KVRUserSession().CompanyName() + " / " +
                          us->KVRUserSession().UserName();
  // Later renders skip this once the URL is set; a file that can't be opened leaves it empty, so
  // the next render tries again.
  if (!FPDFFileName.empty() && viewerPDF.URL.empty()) {
    std::error_code ec;
    const std::string safe = SafePdfPath(FPDFFileName);
    if (safe != FPDFFileName) {
      // A failed rename doesn't throw; the file is then read under its old name.
      fs::rename(FPDFFileName, safe, ec);
      if (!ec) FPDFFileName = safe;
    }
    std::ifstream in(FPDFFileName, std::ios::binary);
    if (in) {
      std::ostringstream bytes;
      bytes << in.rdbuf();
      in.close();
      viewerPDF.URL = App().CacheFile(bytes.str(), fs::path(FPDFFileName).filename().string(),
                                      "application/pdf");
      // The session keeps its own copy; nothing stays on disk.
      fs::remove(FPDFFileName, ec);
    }
  }
  tabsPDF.Css = Theme == "dark" ? "kvr-theme-dark" : "";
  started = true;
}

void TfrmTemplatePDFViewer::btnToolBarBackJQButtonOptionsClick() {
  std::error_code ec;
  if (!FPDFFileName.empty()) fs::remove(FPDFFileName, ec);
  if (!viewerPDF.URL.empty()) App().ForgetCachedFile(viewerPDF.URL);
  // Cleared so that the destructor doesn't forget the same copy again.
  viewerPDF.URL.clear();
  auto* us = TIWUserSession::Of(App());
  // This page leaves the stack before the last form is looked up, so the lookup finds the one
  // below.
  if (us) us->GKVRIWFormsManager.IWFormDelete(Name());
  // From here on only the local us is used, not the page's members.
  Release();
  if (us && us->GKVRIWFormsManager.IWFormLastForm() >= 0)
    if (auto* below =
            us->GKVRIWFormsManager.IWFormItems.Items(us->GKVRIWFormsManager.IWFormLastForm())
                .IWForm())
      below->Show();
}

}  // namespace kvr
