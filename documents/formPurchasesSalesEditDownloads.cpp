// The document's CFDI on "SAT", "Visor CFDI": its XML, PDF and workbook
// downloaded, the register's editor opened on it, and PDF and XML mailed
// through the back end, all once the register row (list 3) is processed (70)
// or cancelled (75). Printouts and XML are made in the server's temporary
// folder under names of our own, read into memory, sent under one-time
// addresses and removed at once; the browser gets them by CfdiFileName.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "cfdi/model/cfdi.Main.h"
#include "cfdi/print/entries/CfdiPrintEntries.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/UserSessionUnit.h"
#include "core/foundation/KVR.Base64.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.Rest.h"
#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/ServerControllerBase.h"
#include "documents/PurchasesSalesEditHelpers.h"
#include "documents/formPurchasesSalesEdit.h"
#include "documents/formPurchasesSalesEditSATComplementos.h"

namespace kvr {

using namespace web;

namespace {

// Delivers a document's electronic invoice to the user as a download, a mail or an opened record.
// Downloads and mail first pass through ReadDocumentCfdi, which rereads the register row, checks
// its status and hands over one TDocumentCfdi with XML, source text and file name. Printouts are
// then written under a fresh temporary base name, read into memory and deleted when the TTempFiles
// guard leaves scope. Printing errors go to the session's log instead of the screen. Selecting the
// SAT tab fills in the proposed mail texts that sending later picks up.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return in ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) : std::string();
}

// Removes the files of one action whatever happened.
struct TTempFiles {
  // Full path without extension. The guard must exist before printing starts, so that early
  // returns and exceptions also remove the files.
  std::string Base;
  ~TTempFiles() {
    // Most actions create only some of these; removing a file that does not exist just fails, and
    // the result is ignored.
    for (const char* ext : {".xml", ".pdf", ".xls"}) std::remove((Base + ext).c_str());
  }
};

}  // namespace

// Brings every line end to CRLF, whether it came as LF or CRLF, and ends the last line too: "a\nb"
// becomes "a\r\nb\r\n". Empty input stays empty. The mail body goes through it as well.
std::string CfdiXmlText(const std::string& xml) {
  std::string out, line;
  std::istringstream in(xml);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out += line + "\r\n";
  }
  return out;
}

// The list supplies only the id; the row itself is read again, so the status checked is the stored
// one and not what the list last showed. Use the result only after true: a refused status such as
// 71 has already been written to cfdi.
bool TfrmPurchasesSalesEdit::ReadDocumentCfdi(TDocumentCfdi& cfdi) {
  TDataSet* listed = ListDataset(3);
  if (!KVRUserSession || !listed || !listed->Active() || listed->IsEmpty()) return false;
  TKVRQuery q("TfrmEInvoiceEdit");
  const std::string status = KVRUserSession->OpenDataset(
      &q,
      "SELECT [Type_Code],[XML],[Source_Text],[Status],[Serie],[Number],[Sender_Name],[Receptor_Name],[Id] FROM "
      "*database*.[electronic_invoice] WHERE [Id]=? AND [Company]=?",
      "", "", "TfrmEInvoiceEdit", {FieldText(*listed, "Id"), KVRUserSession->CompanyId()});
  if (!IsOk(status) || q.IsEmpty()) return false;
  cfdi.Status = documents_edit::StatusOf(q);
  if (cfdi.Status != 70 && cfdi.Status != 75) return false;
  cfdi.TypeCode = FieldText(q, "Type_Code");
  cfdi.Xml = CfdiXmlText(FieldText(q, "XML"));
  cfdi.SourceText = FieldText(q, "Source_Text");
  cfdi.Id = FieldText(q, "Id");
  // Derived from the XML, so all formats of one CFDI share a base name and differ in their
  // extension.
  cfdi.FileName = cfdi::CfdiFileName(cfdi.Xml, "");
  return true;
}

// The folder is joined without a separator, so the setting has to end in one. A new id on each
// call keeps simultaneous actions from sharing files.
std::string TfrmPurchasesSalesEdit::CfdiTempBase() {
  std::string dir = App().Controller().Settings.TempDirectory;
  if (auto* us = TIWUserSession::Of(App())) dir = us->Services().TemporaryDirectory();
  return dir + KVRUserSession->EntityId() + KVRUserSession->NewId10();
}

void TfrmPurchasesSalesEdit::btnDownloadXMLClick() {
  TDocumentCfdi cfdi;
  if (!ReadDocumentCfdi(cfdi)) return;
  // UTF-8 with its byte-order mark, as the file is saved.
  App().SendContent("\xEF\xBB\xBF" + cfdi.Xml, cfdi.FileName + ".xml", "application/xml");
}

void TfrmPurchasesSalesEdit::DownloadPrintout(bool workbook) {
  TDocumentCfdi cfdi;
  if (!ReadDocumentCfdi(cfdi)) return;
  // The suffix selects another print template and applies to both PDF and workbook; by default it
  // is empty.
  const std::string suffix = KVRUserSession->ParametersDatabaseRead("CFDI_PDF_Suffix", "TfrmEInvoiceEdit_PDF_Show", "");
  TTempFiles files{CfdiTempBase()};
  // Lower-casing lets "ECfdiRet" and "eCFDIret" both match "ret" below. The cast to unsigned char
  // is needed because std::tolower is undefined for negative values.
  std::string lower = cfdi.TypeCode;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  try {
    // A retention certificate prints by its own entry; its workbook by the CFDI's.
    if (!workbook && lower.find("ret") != std::string::npos)
      CreateCFDIRetencionesPDFXLS_File(*KVRUserSession, files.Base, cfdi.Xml, cfdi.SourceText, cfdi.Id, false, false,
                                       "", suffix);
    else
      CreateCFDIPDFXLS_File(*KVRUserSession, files.Base, cfdi.Xml, cfdi.SourceText, cfdi.Id, false, false, "",
                            suffix);
  } catch (const std::exception& e) {
    KVRUserSession->LogErrors.push_back(Name() + " CFDI printout: " + e.what());
    return;  // nothing to send, nothing shown
  }
  // The bytes are copied out before the guard deletes the file. The workbook is written with the
  // extension .xls but sent as .xlsx with the matching content type.
  std::string bytes = ReadAll(files.Base + (workbook ? ".xls" : ".pdf"));
  // A printout that is missing or empty without an exception also ends quietly, so the browser
  // never gets an empty file.
  if (bytes.empty()) return;
  if (workbook)
    App().SendContent(std::move(bytes), cfdi.FileName + ".xlsx",
                      "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
  else
    App().SendContent(std::move(bytes), cfdi.FileName + ".pdf", "application/pdf");
}

void TfrmPurchasesSalesEdit::btnDownloadPDFClick() { DownloadPrintout(false); }
void TfrmPurchasesSalesEdit::btnDownloadXlsClick() { DownloadPrintout(true); }

void TfrmPurchasesSalesEdit::linkEInvoiceClick() {
  TDataSet* listed = ListDataset(3);
  const std::string id = listed && listed->Active() && !listed->IsEmpty() ? FieldText(*listed, "Id") : std::string();
  if (id.empty()) return;
  // The editor is created by its registered name, so this code does not depend on its class. When
  // the name is not registered, or the form is not a record editor, the user gets a notice.
  TIWAppForm* form = CreateRegisteredForm(App(), "TfrmEInvoiceEdit", this);
  auto* editor = dynamic_cast<TfrmTemplateEdit3*>(form);
  if (!editor) {
    // A form of another type was still created and has to be released here, since it will not be
    // opened.
    if (form) form->Release();
    JQNotificationNoty.ShowInfo("Módulo no disponible");
    return;
  }
  editor->KVRFormEdit.CurrentId = id;
  OpenNewForm(*editor, false);
}

void TfrmPurchasesSalesEdit::btnSendEMailClick() {
  auto* to = dynamic_cast<TIWEdit*>(FindComponent("ediEmailAddress"));
  // Checked before anything is read or printed: an address of blanks ends the action without a
  // message.
  if (!to || TrimBlanks(to->Text).empty()) return;
  TDocumentCfdi cfdi;
  if (!ReadDocumentCfdi(cfdi)) return;
  TTempFiles files{CfdiTempBase()};
  try {
    // The mailed PDF never takes the download's suffix.
    CreateCFDIPDFXLS_File(*KVRUserSession, files.Base, cfdi.Xml, cfdi.SourceText, cfdi.Id, false, false, "", "");
  } catch (const std::exception& e) {
    // The mail still goes, with an empty PDF.
    KVRUserSession->LogErrors.push_back(Name() + " CFDI printout: " + e.what());
  }
  TKVRMailRequest mail;
  // Without a server controller the sender is left at the request's default.
  if (KVRUserSession->KVRServerController) mail.From = KVRUserSession->KVRServerController->CFDIMailFrom;
  mail.ToMultiple = to->Text;
  if (auto* subject = dynamic_cast<TIWEdit*>(FindComponent("ediEmailSubject"))) mail.Subject = subject->Text;
  if (auto* body = dynamic_cast<TIWEdit*>(FindComponent("ediEmailBody"))) mail.Body = CfdiXmlText(body->Text);
  // Attachments are encoded into the request here, so the temporary files are no longer needed
  // when it is sent. If printing failed, ReadAll returns nothing and the PDF goes out empty.
  mail.FileAttachments.push_back({cfdi.FileName + ".pdf", EncodeBase64(ReadAll(files.Base + ".pdf"))});
  mail.FileAttachments.push_back({cfdi.FileName + ".xml", EncodeBase64("\xEF\xBB\xBF" + cfdi.Xml)});
  KVRUserSession->RestClient().Send(krmPost, "Services/ServiceEmail/SendMail", KVRSendMailBody(mail), "");
}

// Reads the listed row without checking its status, so texts are proposed even for a CFDI that
// cannot be sent yet. Series "A" and number 167 give the subject "CFDI Factura: A-167"; without a
// row it ends in "-0".
void TfrmPurchasesSalesEdit::FillCfdiMailTexts() {
  TDataSet* listed = ListDataset(3);
  const bool has = listed && listed->Active() && !listed->IsEmpty();
  const std::string serie = has ? FieldText(*listed, "Serie") : std::string();
  std::string number = has ? FieldText(*listed, "Number") : std::string();
  if (number.empty()) number = "0";
  if (auto* subject = dynamic_cast<TIWEdit*>(FindComponent("ediEmailSubject")))
    subject->Text = "CFDI Factura: " + serie + "-" + number;
  if (auto* body = dynamic_cast<TIWEdit*>(FindComponent("ediEmailBody")))
    body->Text = "Anexamos CFDI Factura\r\n\r\nEmisor: " + (has ? FieldText(*listed, "Sender_Name") : std::string()) +
                 "\r\nReceptor: " + (has ? FieldText(*listed, "Receptor_Name") : std::string()) +
                 "\r\nComprobante: " + serie + "-" + number + "\r\n";
}

void TfrmPurchasesSalesEdit::btnSATComplementosJQButtonOptionsClick() {
  auto& form = App().CreateForm<TfrmPurchasesSalesEditSATComplementos>();
  // Under the document's own rights.
  form.SecuritySelfName = SecuritySelfName;
  // The form works on the same document, so it gets the header's id before it is opened.
  form.KVRFormEdit.CurrentId = HeaderId();
  OpenNewForm(form, false);
}

void TfrmPurchasesSalesEdit::tabsPagerJQTabOptionsSelect() {
  const auto pages = tabsPager.Pages();
  const auto at = static_cast<size_t>(tabsPager.ActivePage);
  // A negative page turns into a huge value in the cast above, so this one comparison covers both
  // ends. An unknown page gives an empty name, which matches no branch.
  const std::string shown = at < pages.size() ? pages[at]->Name() : std::string();
  if (shown == "tabSAT") {
    // The proposed mail texts, again each time the tab opens.
    FillCfdiMailTexts();
    KVRFormEdit.RefreshExtraDataset(34);
    KVRFormEdit.RefreshExtraDataset(35);
  } else if (shown == "tabDetails") {
    ShowGridTab();
  } else if (shown == "tabInventory") {
    ShowInventoryGridTab();
  } else if (shown == "tabUserFields") {
    KVRFormEdit.RefreshExtraDataset(1);
  }
}

}  // namespace kvr
