/*
 * Lists the company's payment requests and edits one of them beside the received CFDI that its
 * UUID points to. The edit form works with three datasets: the request in dataset1, the CFDI found
 * by UUID and company in datasetCfdi, and the CFDI's concept lines in datasetItems. A render of a
 * started form reopens the CFDI, while the lines wait until the grid tab is shown and are then
 * found by the Id of the open CFDI. The downloads start from that same Id and read the stored XML
 * again. A new request is numbered after insert, and a failure there disables the toolbar's record
 * buttons.
 */
#include "treasury/formTreasuryPaymentRequest.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "cfdi/print/entries/CfdiPrintEntries.h"

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/forms/UserSessionUnit.h"
#include "core/forms/functionsSarvik.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.Utils.h"
#include "core/foundation/KVR.Zip.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "treasury/KVRPaymentRequestRules.h"

namespace kvr {

using namespace web;

namespace {

// Marks a reason as an error once only: "timeout" becomes "Error: timeout", while "Error: timeout"
// comes back unchanged. This lets a text pass through here twice, as Print's result does when a
// download button reports it.
std::string AsError(const std::string& why) { return why.rfind("Error", 0) == 0 ? why : "Error: " + why; }

// A received CFDI (issued to the company): "ECfdi3", anything, "InR".
constexpr const char* kReceivedType = "ECfdi3%InR";

}  // namespace

TfrmTreasuryPaymentRequestQuery::TfrmTreasuryPaymentRequestQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmTreasuryPaymentRequestQuery") {
  // The CFDI's type is tested in the join and not in WHERE, so a request whose UUID finds no
  // received CFDI stays in the list with empty sender columns. Moving the test to WHERE would drop
  // those requests.
  KVRFormQuery.QuerySQL.SetText(
      std::string("SELECT *limitmssql* R.[Status],R.[Number],R.[DateTime],E.[Sender_TaxId],E.[Sender_Name],R.[PO],"
                  "R.[UUID],R.[Id]\r\n"
                  "FROM *database*.[treasury_payment_request] R\r\n"
                  "LEFT JOIN *database*.[electronic_invoice] E ON E.[UUID]=R.[UUID] AND E.[Company]=R.[Company] "
                  "AND E.[Type_Code] LIKE '") +
      kReceivedType + "'\r\nWHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  // Company and Number are columns of both joined tables, so the filter and the default order must
  // carry the alias R to be unambiguous.
  KVRFormQuery.QueryFilter.SetText("R.[Company]='*company*'");
  KVRFormQuery.QueryFastOrderByValue = "R.[Number]";
  KVRFormQuery.CurrentIdDataFieldDescription = "Number";
  tabDataGrid.Caption = "Requerimientos de Pago";
  GridColumn status{"Status", "St", 40};
  status.Sortable = false;
  status.ImageFor = GridStatusImage;
  gridDataQuery.Columns = {status,
                           {"Number", "Number", 70},
                           {"DateTime", "DateTime", 130},
                           {"Sender_TaxId", "Sender_TaxId", 110},
                           {"Sender_Name", "Sender_Name", 220},
                           {"PO", "PO", 100},
                           {"UUID", "UUID", 260},
                           {"Id", "Id", 80}};
  // Gives the qualified SQL column behind each grid column. Status, Number, DateTime, UUID and Id
  // are found in both tables, so a bare name in a condition or an order would be ambiguous; a
  // column added to the grid needs its entry here too.
  SQLColumns["Sender_TaxId"] = "E.[Sender_TaxId]";
  SQLColumns["Sender_Name"] = "E.[Sender_Name]";
  for (const char* c : {"Status", "Number", "DateTime", "PO", "UUID", "Id"}) SQLColumns[c] = std::string("R.[") + c + "]";
}

// The base class prepares first, and only then is the editor created and handed to the list as its
// edit form.
void TfrmTreasuryPaymentRequestQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmTreasuryPaymentRequestEdit>());
}

TfrmTreasuryPaymentRequestEdit::TfrmTreasuryPaymentRequestEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmTreasuryPaymentRequestEdit") {
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[treasury_payment_request] WHERE *filter*");
  // The company is part of the filter, so an Id by itself is not enough to open a request.
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  KVRFormEdit.CurrentIdDataFieldDescription = "Number";
  KVRFormEdit.OnAfterInsert = [this](TKVRIWFormEdit&) { KVRFormEditAfterInsert(); };
  // The controls bound to dsCfdi below show the row that OpenCfdi loads into this dataset; they
  // have no link to the request's own record.
  dsCfdi.SetDataSet(&datasetCfdi);
  // The grid reads itemRows and not the dataset itself, so the rows are reloaded each time
  // datasetItems opens.
  datasetItems.AfterOpen = [this](TDataSet&) { itemRows.Reload(); };

  auto& tab = AddTab("tabRequest", "Requerimiento de Pagos Proveedores", /*opensFirst=*/true);
  auto& request = AddGroup(tab, "grpRequest", "Requerimiento de Pago");
  // Bound without a source argument, these three belong to the request. The request and the CFDI
  // both have Number and DateTime fields, so leaving out &dsCfdi further down would quietly show
  // the wrong record's value.
  BindDate(request, "ediDateTime", "DateTime", "Fecha/Hora");
  BindText(request, "ediNumber", "Number", "Número");
  BindEdit(request, "ediPO", "PO", "PO / Ref.").MaxLength = 100;

  auto& cancel = AddGroup(tab, "grpCancel", "Cancelación");
  BindText(cancel, "ediCancel_Folio", "Cancel_Folio", "Folio", &dsCfdi);
  BindText(cancel, "ediCancel_DateTime", "Cancel_DateTime", "DateTime", &dsCfdi);
  BindText(cancel, "ediStatus_SAT", "Status_SAT", "Status SAT", &dsCfdi);
  BindText(cancel, "ediStatus_SAT_69B", "Status_SAT_69B", "St. SAT 69B", &dsCfdi);
  auto& totals = AddGroup(tab, "grpTotals", "Totales");
  BindText(totals, "ediCurrency_Id", "Currency_Id", "Currency", &dsCfdi);
  BindText(totals, "ediCurrency_Exchange", "Currency_Exchange", "Exchange", &dsCfdi);
  BindText(totals, "ediTotal_Amount", "Total_Amount", "Total Amount", &dsCfdi);
  BindText(totals, "ediImpuestos_Traslado_IVA", "Impuestos_Traslado_IVA", "Imp.Tras.IVA", &dsCfdi);
  BindText(totals, "ediSubTotal", "SubTotal", "SubTotal", &dsCfdi);
  BindText(totals, "ediImpuestos_Traslado_IEPS", "Impuestos_Traslado_IEPS", "Imp.Tras.IEPS", &dsCfdi);
  BindText(totals, "ediImpuestos_Retencion_IVA", "Impuestos_Retencion_IVA", "Imp.Ret.IVA", &dsCfdi);
  BindText(totals, "ediImpuestos_Retencion_ISR", "Impuestos_Retencion_ISR", "Imp.Ret.ISR", &dsCfdi);
  auto& receptor = AddGroup(tab, "grpReceptor", "Receptor");
  BindText(receptor, "ediReceptor_TaxId", "Receptor_TaxId", "Tax Id", &dsCfdi);
  BindText(receptor, "ediReceptor_Name", "Receptor_Name", "Name", &dsCfdi);
  auto& sender = AddGroup(tab, "grpSender", "Emisor");
  BindText(sender, "ediSender_TaxId", "Sender_TaxId", "Tax Id", &dsCfdi);
  BindText(sender, "ediSender_Name", "Sender_Name", "Name", &dsCfdi);
  auto& document = AddGroup(tab, "grpDocument", "Documento");
  BindText(document, "ediSerie", "Serie", "Serie / No.", &dsCfdi);
  // This is the CFDI's number, not the request's. Its caption is empty because the "Serie / No."
  // caption of the control before it covers both.
  BindText(document, "ediCfdiNumber", "Number", "", &dsCfdi);
  BindText(document, "ediCfdiDateTime", "DateTime", "Date Time", &dsCfdi);
  BindText(document, "ediUUID", "UUID", "UUID", &dsCfdi);
  BindText(document, "ediUnique_Id", "Unique_Id", "Unique Id", &dsCfdi);
  BindText(document, "ediLast_Status", "Last_Status", "Last Status", &dsCfdi);
  BindText(document, "ediFolio", "Folio", "Folio", &dsCfdi);

  auto& cfdi = AddGroup(tab, "grpCfdi", "CFDI");
  auto& download = AddGroup(cfdi, "grpDownload", "Descargar");
  auto& xml = Add<TIWImageButton>("btnDownloadXML", &download);
  xml.Caption = "XML";
  xml.ImageFile = "files/_toolbar_xml.png";
  xml.OnClick = [this] { btnDownloadXMLClick(); };
  auto& pdf = Add<TIWImageButton>("btnDownloadPDF", &download);
  pdf.Caption = "PDF";
  pdf.ImageFile = "files/_toolbar_pdf.png";
  pdf.OnClick = [this] { btnDownloadPDFClick(); };
  auto& xls = Add<TIWImageButton>("btnDownloadXls", &download);
  xls.Caption = "Excel";
  xls.ImageFile = "files/_toolbar_excel.png";
  xls.OnClick = [this] { btnDownloadXlsClick(); };
  // Sending by e-mail has no behaviour yet: the controls are shown only.
  auto& mail = AddGroup(cfdi, "grpEmail", "Enviar email");
  AddEdit(mail, "ediEmail", "Email");
  Add<TIWButton>("btnSendEmail", &mail).Caption = "Send";
  Add<TIWCheckBox>("chkAddenda", &mail).Caption = "Incluir Addenda";

  auto& gridTab = AddTab("tabGrid", "Cuadrícula");
  gridItems = &Add<TIWGrid>("gridItems", &gridTab);
  gridItems->Source = &itemRows;
  gridItems->ShowSearch = false;
  // ClaveProducto and Claveunidad are not stored columns: FillDetail's SELECT builds them under
  // exactly these names, so a change of name has to be made in both places.
  gridItems->Columns = {{"Line", "Line", 50},
                        {"Cantidad", "Cantidad", 80},
                        {"Unidad", "Unidad", 80},
                        {"Description", "Description", 240},
                        {"NoIdentificacion", "NoIdentificacion", 110},
                        {"ClaveProducto", "ClaveProducto", 200},
                        {"Claveunidad", "ClaveUnidad", 140},
                        {"ValorUnitario", "ValorUnitario", 100},
                        {"Importe", "Importe", 100},
                        {"Id", "Id", 80}};
  // With sorting and searching off, the lines stay in the order of FillDetail's query, which is by
  // Line.
  for (auto& c : gridItems->Columns) c.Sortable = c.Searchable = false;
  // Assigning OnChange replaces the handler already there, so the earlier one is copied, captured
  // by value and run first. Without this the pager would lose whatever it did on a page change
  // before.
  auto before = tabsPager.OnChange;
  tabsPager.OnChange = [this, before, &gridTab] {
    if (before) before();
    const auto pages = tabsPager.Pages();
    // ActivePage is checked at both ends before it is used as an index, so a negative value or one
    // past the last page does nothing. The page is then compared by address with the grid's tab,
    // which keeps working if tabs are added or reordered.
    if (tabsPager.ActivePage >= 0 && static_cast<size_t>(tabsPager.ActivePage) < pages.size() &&
        pages[static_cast<size_t>(tabsPager.ActivePage)] == &gridTab)
      FillDetail();
  };
}

// Finds the CFDI by the UUID and company of the request's row, taking the company from the record
// and not from the session. The type pattern limits the match to received documents. The values
// are bound as parameters, in the order of the question marks. A failed read is notified and the
// form stays open.
void TfrmTreasuryPaymentRequestEdit::OpenCfdi() {
  if (!KVRUserSession) return;
  const std::string uuid = dataset1.Active() ? FieldText(dataset1, "UUID") : std::string();
  const std::string company = dataset1.Active() ? FieldText(dataset1, "Company") : std::string();
  const std::string status = KVRUserSession->OpenDataset(
      &datasetCfdi,
      "SELECT [Serie],[Number],[Folio],[DateTime],[UUID],[Unique_Id],[Last_Status],[Sender_TaxId],[Sender_Name],"
      "[Receptor_TaxId],[Receptor_Name],[Currency_Id],[Currency_Exchange],[SubTotal],[Total_Amount],"
      "[Impuestos_Traslado_IVA],[Impuestos_Traslado_IEPS],[Impuestos_Retencion_IVA],[Impuestos_Retencion_ISR],"
      "[Cancel_Folio],[Cancel_DateTime],[Status],[Type_Code],[Company],[Status_SAT],[Status_SAT_69B],[Id]\r\n"
      "FROM *database*.[electronic_invoice] WHERE [UUID]=? AND [Company]=? AND [Type_Code] LIKE ?",
      "", "", Name() + " CFDI", {uuid, company, std::string(kReceivedType)});
  if (!IsOk(status)) App().Notify(NotifyKind::Error, AsError(status));
}

void TfrmTreasuryPaymentRequestEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  // Before the form has started there is no request whose CFDI could be looked up.
  if (!KVRFormEdit.Started()) return;
  // The flag is never cleared in this class, so after a failed numbering the buttons are disabled
  // again on each later render. This has to follow the base class's render, and ApplyBusinessKit
  // is called once the Enabled values are set.
  if (FNumberingFailed) {
    for (auto* b : {&btnToolBarPost, &btnToolBarDelete, &btnToolBarApprove, &btnToolBarFinish, &btnToolBarReject,
                    &btnToolBarCancel, &btnToolBarCloneMainRecord})
      b->Enabled = false;
    ApplyBusinessKit();
  }
  // Runs on every render of a started form, so the CFDI shown follows the row that dataset1 holds
  // at that moment.
  OpenCfdi();
}

// Called whenever the grid tab becomes the active page; FItemsLoaded turns the later visits into a
// quick return.
void TfrmTreasuryPaymentRequestEdit::FillDetail() {
  if (FItemsLoaded || !KVRUserSession) return;
  const std::string cfdiId = datasetCfdi.Active() && !datasetCfdi.IsEmpty() ? FieldText(datasetCfdi, "Id") : "";
  // The two CASE expressions join a SAT code to its catalogue text and avoid a stray dash when one
  // is missing: "H87" with "Pieza" gives "H87-Pieza", "H87" without a catalogue row gives "H87",
  // and neither gives an empty text. The left joins keep a line whose code is not in the
  // catalogues, and COALESCE turns the resulting nulls into empty strings. The catalogues come
  // from the global database, the lines from the company's.
  const std::string status = KVRUserSession->OpenDataset(
      &datasetItems,
      "SELECT D.*,"
      "CASE WHEN COALESCE(D.[SAT_ClaveProdServ],'')='' THEN COALESCE(P.[Descripcion],'') "
      "WHEN COALESCE(P.[Descripcion],'')='' THEN D.[SAT_ClaveProdServ] "
      "ELSE CONCAT(D.[SAT_ClaveProdServ],'-',P.[Descripcion]) END AS [ClaveProducto],"
      "CASE WHEN COALESCE(D.[SAT_ClaveUnidad],'')='' THEN COALESCE(U.[Nombre],'') "
      "WHEN COALESCE(U.[Nombre],'')='' THEN D.[SAT_ClaveUnidad] "
      "ELSE CONCAT(D.[SAT_ClaveUnidad],'-',U.[Nombre]) END AS [Claveunidad]\r\n"
      "FROM *database*.[electronic_invoice_detail] D\r\n"
      "LEFT JOIN *globaldatabase*.[sat_claveprodserv] P ON P.[c_ClaveProdServ]=D.[SAT_ClaveProdServ]\r\n"
      "LEFT JOIN *globaldatabase*.[sat_claveunidad] U ON U.[c_ClaveUnidad]=D.[SAT_ClaveUnidad]\r\n"
      "WHERE D.[Electronic_Invoice_Id]=? ORDER BY D.[Line]",
      "", "", Name() + " FillDetail", {cfdiId});
  if (!IsOk(status)) {
    App().Notify(NotifyKind::Error, AsError(status));
    return;
  }
  // Set only after a successful read, so a failed one is tried again the next time the tab is
  // shown.
  FItemsLoaded = true;
}

// Uses KVRUserSession without testing it, so a caller must have done that first, as the XML button
// does itself and the PDF button does through ReadCfdi. When no CFDI is shown or its row cannot be
// read, naming keeps its default values and a name is still worked out from the XMLFileName
// parameter.
std::string TfrmTreasuryPaymentRequestEdit::DownloadName() {
  TPaymentRequestCfdiNaming naming;
  if (datasetCfdi.Active() && !datasetCfdi.IsEmpty()) {
    TKVRQuery q(Name());
    const std::string status =
        KVRUserSession->OpenDataset(&q, "SELECT [XML],[Source_Text],[DateTime] FROM *database*.[electronic_invoice] WHERE [Id]=?",
                                    "", "", Name() + " DownloadName", {FieldText(datasetCfdi, "Id")});
    // The braces fill naming by position, and the order is source text, date, XML, which differs
    // from the order of the SELECT.
    if (IsOk(status) && !q.IsEmpty()) naming = {FieldText(q, "Source_Text"), FieldText(q, "DateTime"), FieldText(q, "XML")};
  }
  return PaymentRequestDownloadName(KVRUserSession->ParametersDatabaseRead("ProcessCfdi32Emission", "XMLFileName", ""),
                                    naming);
}

// Without a CFDI, xml and type stay empty and the download goes on with them. Only a failed read
// or a failed zip stops it, each with a notice.
void TfrmTreasuryPaymentRequestEdit::btnDownloadXMLClick() {
  if (!KVRUserSession) return;
  std::string xml, type;
  if (datasetCfdi.Active() && !datasetCfdi.IsEmpty()) {
    // OpenCfdi's SELECT leaves the XML out, so it is fetched here by Id when it is needed.
    TKVRQuery q(Name());
    const std::string status = KVRUserSession->OpenDataset(
        &q, "SELECT [XML],[Type_Code] FROM *database*.[electronic_invoice] WHERE [Id]=?", "", "",
        Name() + " btnDownloadXMLClick", {FieldText(datasetCfdi, "Id")});
    if (!IsOk(status)) {
      App().Notify(NotifyKind::Error, AsError(status));
      return;
    }
    if (!q.IsEmpty()) {
      xml = FieldText(q, "XML");
      type = FieldText(q, "Type_Code");
    }
  }
  // One name serves twice: a name of "A1" puts "A1.xml" inside "A1.zip".
  const std::string name = DownloadName();
  TKVRMemoryStream entry(PaymentRequestXmlBytes(type, xml));
  TKVRMemoryStream zip;
  if (!AddStreamToZip(entry, name + ".xml", zip)) {
    App().Notify(NotifyKind::Error, "Error: No se pudo crear el archivo zip");
    return;
  }
  App().SendContent(zip.Data(), name + ".zip", "application/zip");
}

// Returns true with the four strings untouched when no CFDI is shown, and also when its row is
// gone by the time it is read. The callers pass in empty strings, so untouched means empty. It
// also tests the session, which the callers go on to use without a test of their own once this
// returns true.
bool TfrmTreasuryPaymentRequestEdit::ReadCfdi(std::string& xml, std::string& source, std::string& type,
                                              std::string& id) {
  if (!KVRUserSession) return false;
  // A request whose UUID finds no CFDI prints an empty XML, and the
  // printing says why nothing came of it.
  if (!datasetCfdi.Active() || datasetCfdi.IsEmpty()) return true;
  TKVRQuery q(Name());
  const std::string status = KVRUserSession->OpenDataset(
      &q, "SELECT [XML],[Source_Text],[Type_Code],[Id] FROM *database*.[electronic_invoice] WHERE [Id]=?", "", "",
      Name() + " :cfdi", {FieldText(datasetCfdi, "Id")});
  if (!IsOk(status)) {
    App().Notify(NotifyKind::Error, AsError(status));
    return false;
  }
  if (q.IsEmpty()) return true;
  xml = FieldText(q, "XML");
  source = FieldText(q, "Source_Text");
  type = FieldText(q, "Type_Code");
  id = FieldText(q, "Id");
  return true;
}

namespace {

// Empty when the application has no user session. The callers put the file name straight after the
// result and add no separator of their own.
std::string TemporaryDirectoryOf(TIWApplication& app) {
  auto* us = TIWUserSession::Of(app);
  return us ? us->Services().TemporaryDirectory() : std::string();
}

// Binary mode keeps the bytes as they are on disk. A missing file gives an empty string, just as
// an empty file does, so the callers ask separately whether the file exists.
std::string BytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Tries all three extensions, because one printing may leave more than one file. The error_code
// form of remove does not throw, so a file that was never made or cannot be deleted does not
// disturb the download.
void RemovePrintout(const std::string& base) {
  std::error_code ec;
  for (const char* ext : {".pdf", ".xls", ".xlsx"}) std::filesystem::remove(base + ext, ec);
}

}  // namespace

void TfrmTreasuryPaymentRequestEdit::btnDownloadPDFClick() {
  std::string xml, source, type, id;
  if (!ReadCfdi(xml, source, type, id)) return;
  // The CFDI's type decides three things together: how the download is named, which suffix
  // parameter is read and which printing routine runs.
  const bool invoice = PaymentRequestPrintsAsInvoice(type);
  const std::string name = invoice ? PaymentRequestPdfBaseName(DownloadName()) : DownloadName();
  // On disk under a new id, never under a name from the CFDI's data.
  const std::string base = TemporaryDirectoryOf(App()) + KVRUserSession->NewId10();
  const std::string suffix = KVRUserSession->ParametersDatabaseRead(
      invoice ? "CFDI_PDF_Suffix" : "CFDIRetenciones_PDF_Suffix", "TfrmEInvoiceEdit_PDF_Show", "");
  const std::string result = Print(base, invoice, suffix, xml, source, id);
  // Anything but exactly "OK" is a reason to show. The files are removed on this path as well,
  // since a printing that fails midway may already have written some.
  if (result != "OK") {
    RemovePrintout(base);
    App().Notify(NotifyKind::Error, AsError(result));
    return;
  }
  // The content is read and the file's existence noted before the files are removed, and they are
  // removed before the answer is sent. What is sent comes from memory, so nothing stays on disk
  // afterwards for the sake of the download. If the printing left no PDF, nothing is sent.
  std::string pdf = BytesOf(base + ".pdf");
  const bool made = std::filesystem::exists(base + ".pdf");
  RemovePrintout(base);
  if (made) App().SendContent(std::move(pdf), name + ".pdf", "application/pdf");
}

void TfrmTreasuryPaymentRequestEdit::btnDownloadXlsClick() {
  std::string xml, source, type, id;
  if (!ReadCfdi(xml, source, type, id)) return;
  // The company's id and a new id make up the name, which serves both on disk and as the name of
  // the download. No data from the CFDI goes into it.
  const std::string file = KVRUserSession->CompanyId() + KVRUserSession->NewId10();
  const std::string base = TemporaryDirectoryOf(App()) + file;
  // Always goes through the invoice routine with an empty suffix, whatever type ReadCfdi returned.
  const std::string result = Print(base, /*asInvoice=*/true, "", xml, source, id);
  if (result != "OK") {
    RemovePrintout(base);
    App().Notify(NotifyKind::Error, AsError(result));
    return;
  }
  std::string book = BytesOf(base + ".xls");
  const bool made = std::filesystem::exists(base + ".xls");
  RemovePrintout(base);
  if (made) App().SendContent(std::move(book), file + ".xls");
}

// Turns an exception from the printing into a returned text, so the callers have a single failure
// path and always reach their clean-up. The base is passed without an extension, and the session
// must already have been tested.
std::string TfrmTreasuryPaymentRequestEdit::Print(const std::string& base, bool asInvoice, const std::string& suffix,
                                                  const std::string& xml, const std::string& source,
                                                  const std::string& id) {
  try {
    return asInvoice ? CreateCFDIPDFXLS_File(*KVRUserSession, base, xml, source, id, false, false, "", suffix)
                     : CreateCFDIRetencionesPDFXLS_File(*KVRUserSession, base, xml, source, id, false, false, "",
                                                        suffix);
  } catch (const std::exception& e) {
    return AsError(e.what());
  }
}

void TfrmTreasuryPaymentRequestEdit::KVRFormEditAfterInsert() {
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string company = s.CompanyId();
  std::string status;
  // The callback receives the new number, fills the row and posts it, so the row is stored while
  // NumberAndStore is still running. Posting after the call instead would separate handing out the
  // number from storing it.
  status = NumberAndStore(s, "Treasury_Payment_Request", company, [&](std::int64_t number) {
    dataset1.FieldByName("Number").SetAsInteger(number);
    // A date already on the record is kept; an empty one or "0" counts as not set and becomes the
    // current time. The company is likewise filled in only when it is empty, while the status
    // always starts at 0.
    if (FieldText(dataset1, "DateTime").empty() || FieldText(dataset1, "DateTime") == "0")
      dataset1.FieldByName("DateTime").SetAsString(TKVRDateTime::Now().SQLText());
    dataset1.FieldByName("Status").SetAsInteger(0);
    if (FieldText(dataset1, "Company").empty()) dataset1.FieldByName("Company").SetAsString(company);
    KVRFormEdit.Post();
  });
  if (!IsOk(status)) {
    // Cancel runs only if the row is still being edited, and drops the insert that got no number.
    // The flag then makes the next render disable the buttons, so the unnumbered record cannot be
    // posted from the toolbar.
    if (IsEditing(dataset1)) dataset1.Cancel();
    FNumberingFailed = true;
    App().Notify(NotifyKind::Error, AsError(status));
    return;
  }
  // Reached only on success, to show the record as it was stored.
  KVRFormEdit.Refresh();
}

}  // namespace kvr
