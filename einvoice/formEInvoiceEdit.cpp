/*
 * Shows one electronic invoice of the register, read only, with its related CFDIs, items, payments
 * and fuel lines, and offers downloads, mail, the addenda form and a cancellation request. The
 * constructor builds the pages and wires the handlers; the first render after the start opens the
 * related CFDIs and the payments, while items and fuel lines wait until their page is chosen. The
 * master record leaves out the long texts, so each download or mail reads its columns anew by id
 * and company. Printouts pass through files under a temporary base path, which are read into
 * memory and removed before anything is sent. Each render locks the record again and then decides
 * on the cancel button.
 */
#include "einvoice/formEInvoiceEdit.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cfdi/print/entries/CfdiPrintEntries.h"
#include "core/data/KVR.DBDriver.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/UserSessionUnit.h"
#include "core/forms/functionsSarvik.h"
#include "core/foundation/KVR.AnsiText.h"
#include "core/foundation/KVR.Base64.h"
#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.Zip.h"
#include "core/session/KVR.Rest.h"
#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "einvoice/KVREInvoiceRules.h"

namespace kvr {

using namespace web;
namespace fs = std::filesystem;

namespace {

// The section under which this form's parameters are stored. It differs from the name used for the
// letters, frmEInvoiceEdit; with another value here the reads would miss the stored parameters and
// fall back to their defaults.
const char* const kSection = "TfrmEInvoiceEdit";

// Gives empty text for a file that cannot be opened, which looks the same as an empty file. The
// callers that must tell them apart also ask whether the file exists.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The overload with an error code does not throw on a file-system error, so a printout that was
// not made, or a file still held, does not stop the click.
void RemoveQuietly(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

// The files a base path's actions leave behind.
void RemoveBase(const std::string& base) {
  // Tries the three extensions whether or not the action made them all: a PDF download writes no
  // .xml, for example.
  for (const char* ext : {".pdf", ".xls", ".xml"}) RemoveQuietly(base + ext);
}

// Empty text for a closed dataset, a column the query did not select, or a null. A forgotten
// column therefore raises no error: XML read from dataset1 gives \"\", because MasterSQL leaves it
// out.
std::string Text(const TDataSet& ds, const char* field) {
  TField* f = ds.Active() ? ds.FindField(field) : nullptr;
  return f && !f->IsNull() ? f->AsString() : std::string();
}

// A text file as the register writes them: UTF-8 with a byte-order mark,
// lines ending in CR LF.
std::string WithBom(const std::string& text) { return "\xEF\xBB\xBF" + NormalizeLinesCrLf(text); }

// A single entry packed in memory.
std::string ZipOf(const std::string& entry, const std::string& content) {
  // Both streams live in memory, so no temporary file is needed for an archive.
  TKVRMemoryStream source(content), zip;
  // Neither of the two handlers that build archives catches this, so the exception leaves the
  // click and nothing is sent.
  if (!AddStreamToZip(source, entry, zip))
    throw std::runtime_error("Error: no se pudo comprimir " + entry);
  return zip.Data();
}

TIWImageButton& ImageButton(TIWAppForm& form, const char* name, Component& parent,
                            const char* image, const char* hint) {
  auto& b = form.Add<TIWImageButton>(name, &parent);
  b.ImageFile = std::string("files/") + image + ".png";
  b.ImageFileHover = std::string("files/") + image + "_h.png";
  b.Hint = hint;
  b.Caption = hint;
  return b;
}

}  // namespace

// The initialisers create the controls, most of them with a page or group built earlier as parent.
// They run in the order the class declares the members, not in the order written here, so a parent
// has to be declared before its children.
TfrmEInvoiceEdit::TfrmEInvoiceEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmEInvoiceEdit"),
      tabFactura(AddTab("tabFactura", "Factura", true)),
      grpDocumento(AddGroup(tabFactura, "grpDocumento", "Documento")),
      grpEmisor(AddGroup(tabFactura, "grpEmisor", "Emisor")),
      grpReceptor(AddGroup(tabFactura, "grpReceptor", "Receptor")),
      grpCFDI(AddGroup(tabFactura, "grpCFDI", "CFDI")),
      btnDownloadXML(ImageButton(*this, "btnDownloadXML", grpCFDI, "_toolbar_xml", "Descargar")),
      btnDownloadPDF(ImageButton(*this, "btnDownloadPDF", grpCFDI, "_toolbar_pdf", "Descargar")),
      btnDownloadXls(ImageButton(*this, "btnDownloadXls", grpCFDI, "_toolbar_excel", "Descargar")),
      ediSendToEmail(AddEdit(grpCFDI, "ediSendToEmail", "Enviar email")),
      btnSendUserPass(Add<TIWButton>("btnSendUserPass", &grpCFDI)),
      chkAddendaMail(Add<TIWCheckBox>("chkAddendaMail", &grpCFDI)),
      tabRelacionados(AddTab("tabRelacionados", "CFDIs Relacionados")),
      IWCGJQGrid2(Add<TIWGrid>("IWCGJQGrid2", &tabRelacionados)),
      tabCuadricula(AddTab("tabCuadricula", "Cuadrícula")),
      gridItems(Add<TIWGrid>("gridItems", &tabCuadricula)),
      tabXMLAddenda(AddTab("tabXMLAddenda", "XML Addenda")),
      memoXMLAddenda(BindMemo(tabXMLAddenda, "memoXMLAddenda", "XML_Addenda", "XML Addenda")),
      btnXMLAddendaDownload(
          ImageButton(*this, "btnXMLAddendaDownload", tabXMLAddenda, "_toolbar_xml", "Descargar")),
      btnAddenda(Add<TIWButton>("btnAddenda", &tabXMLAddenda)),
      tabComplementos(AddTab("tabComplementos", "Complementos")),
      IWCGJQTabs2(Add<TIWTabs>("IWCGJQTabs2", &tabComplementos)),
      tabComplementoPago(Add<TIWTabPage>("tabComplementoPago", &IWCGJQTabs2)),
      TabPagos(Add<TIWTabs>("TabPagos", &tabComplementoPago)),
      tabCuadriculaPago(Add<TIWTabPage>("tabCuadriculaPago", &TabPagos)),
      GridPago(Add<TIWGrid>("GridPago", &tabCuadriculaPago)),
      tabPago(Add<TIWTabPage>("tabPago", &TabPagos)),
      grpDatosPago(AddGroup(tabPago, "grpDatosPago", "Datos del Pago")),
      grpDatosBancarios(AddGroup(tabPago, "grpDatosBancarios", "Datos Bancarios")),
      IWCGJQGrid1(Add<TIWGrid>("IWCGJQGrid1", &tabPago)),
      tabCadenas(Add<TIWTabPage>("tabCadenas", &TabPagos)),
      tabComplementoCombustibles(Add<TIWTabPage>("tabComplementoCombustibles", &IWCGJQTabs2)),
      gridCombustibles(Add<TIWGrid>("gridCombustibles", &tabComplementoCombustibles)),
      tabLog(AddTab("tabLog", "Log")),
      cboLog(Add<TIWComboBox>("cboLog", &tabLog)),
      btnDownloadLog(Add<TIWButton>("btnDownloadLog", &tabLog)) {
  // The long texts stay out of the record: the actions that need them read them.
  KVRFormEdit.MasterSQL.SetText(
      "SELECT *limitmssql* [Id], [Company], [Type_Code], [Source_Type], [Source_Text], "
      "[XML_Version], "
      "[XML_Addenda], [XML_Addenda_Type], [Serie], [Folio], [Number], [DateTime], [UUID], "
      "[Unique_Id], "
      "[Last_Status], [Sender_TaxId], [Sender_Name], [Receptor_TaxId], [Receptor_Name], "
      "[Currency_Id], "
      "[Currency_Exchange], [SubTotal], [Total_Amount], [Impuestos_Traslado_IVA], "
      "[Impuestos_Traslado_IEPS], "
      "[Impuestos_Retencion_IVA], [Impuestos_Retencion_ISR], [Cancel_Folio], [Cancel_DateTime], "
      "[Sat_Pac_Cfdi], [Status], [Status_SAT], [Status_SAT_69B]\r\n"
      "FROM *database*.[electronic_invoice]\r\nWHERE *filter*\r\n*limit*");
  // The id alone would open a row of any company.
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");

  // ---- "Factura", before the CFDI group (which the buttons made first).
  auto& documento = grpDocumento;
  BindText(documento, "ediSerie", "Serie", "Serie");
  BindText(documento, "ediNumber", "Number", "Número");
  BindText(documento, "ediFolio", "Folio", "Folio");
  BindText(documento, "ediDateTime", "DateTime", "Fecha");
  BindText(documento, "ediUUID", "UUID", "UUID");
  BindText(documento, "ediUnique_Id", "Unique_Id", "Ident. Unico");
  BindText(documento, "ediLast_Status", "Last_Status", "Estatus");
  auto& emisor = grpEmisor;
  BindText(emisor, "ediSender_TaxId", "Sender_TaxId", "RFC");
  BindText(emisor, "ediSender_Name", "Sender_Name", "Nombre");
  auto& receptor = grpReceptor;
  BindText(receptor, "ediReceptor_TaxId", "Receptor_TaxId", "RFC");
  BindText(receptor, "ediReceptor_Name", "Receptor_Name", "Nombre");
  // This group and the totals are held by local references, since the methods below have no need
  // of them.
  auto& cancelacion = AddGroup(tabFactura, "grpCancelacion", "Cancelación");
  BindText(cancelacion, "ediCancel_Folio", "Cancel_Folio", "Folio Cancelación");
  BindText(cancelacion, "ediCancel_DateTime", "Cancel_DateTime", "Fecha Cancelación");
  BindText(cancelacion, "ediStatus_SAT", "Status_SAT", "Status SAT");
  BindText(cancelacion, "ediStatus_SAT_69B", "Status_SAT_69B", "St. SAT 69B");
  auto& totales = AddGroup(tabFactura, "grpTotales", "Totales");
  BindText(totales, "ediCurrency_Id", "Currency_Id", "Moneda");
  BindText(totales, "ediCurrency_Exchange", "Currency_Exchange", "T.C.");
  BindText(totales, "ediSubTotal", "SubTotal", "Subtotal");
  BindText(totales, "ediImpuestos_Traslado_IVA", "Impuestos_Traslado_IVA", "Imp. Tras. IVA");
  BindText(totales, "ediImpuestos_Traslado_IEPS", "Impuestos_Traslado_IEPS", "Imp. Tras. IEPS");
  BindText(totales, "ediImpuestos_Retencion_IVA", "Impuestos_Retencion_IVA", "Imp. Ret. IVA");
  BindText(totales, "ediImpuestos_Retencion_ISR", "Impuestos_Retencion_ISR", "Imp. Ret. ISR");
  BindText(totales, "ediTotal_Amount", "Total_Amount", "Total");
  btnSendUserPass.Caption = "Send";
  btnSendUserPass.Icon = "envelope";
  chkAddendaMail.Caption = "Incluir Addenda";
  ediSendToEmail.MaxLength = 500;

  // ---- The grids.
  for (TIWGrid* g : {&IWCGJQGrid2, &gridItems, &GridPago, &IWCGJQGrid1, &gridCombustibles})
    g->ShowSearch = false;
  // Each grid draws from a rows object over a dataset, which is why every opening of those
  // datasets below is followed by Reload. Column names have to match the query's fields or
  // aliases; Tipo_Relacion is an alias joining the code and its description.
  IWCGJQGrid2.Source = &relacionadosRows;
  IWCGJQGrid2.Columns = {{"Tipo_Relacion", "Tipo Relacion", 20},
                         {"uuid", "UUID", 30},
                         {"Serie", "Serie", 6},
                         {"Number", "Número", 8},
                         {"DateTime", "Fecha", 16},
                         {"Sender_TaxId", "RFC", 13},
                         {"Sender_Name", "Emisor", 25},
                         {"Receptor_TaxId", "RFC Recep", 13},
                         {"Receptor_Name", "Receptor", 25},
                         {"Total_Amount", "Total", 12},
                         {"Currency_Id", "Moneda", 6}};
  // ClaveProducto and ClaveUnidad are aliases from FillDetail, each a code and its catalogue text
  // joined by a dash.
  gridItems.Source = &itemRows;
  gridItems.Columns = {{"Line", "Line", 4},
                       {"Cantidad", "Cantidad", 8},
                       {"Unidad", "Unidad", 8},
                       {"Description", "Description", 30},
                       {"NoIdentificacion", "NoIdentificacion", 12},
                       {"ClaveProducto", "ClaveProducto", 25},
                       {"ClaveUnidad", "ClaveUnidad", 15},
                       {"ValorUnitario", "ValorUnitario", 12},
                       {"Importe", "Importe", 12}};
  GridPago.Source = &pagosRows;
  // Id is among the columns because the selected row's key is used as the payment's Id, to find
  // its row and to open its details.
  GridPago.Columns = {{"FechaPago", "Fecha", 16},
                      {"Monto", "Monto", 12},
                      {"MonedaP", "Moneda", 6},
                      {"TipoCambioP", "Tipo Cambio", 8},
                      {"FormaDePagoP", "Forma Pago", 6},
                      {"NumOperacion", "No. Operación", 12},
                      {"RfcEmisorCtaOrd", "RFC Banco Emisor", 13},
                      {"CtaOrdenante", "Cta. Ordenante", 14},
                      {"CtaBeneficiario", "Cta. Beneficiario", 14},
                      {"Id", "Id", 10}};
  GridPago.OnSelectRow = [this] {};  // the chosen payment is the grid's selected row
  // The documents paid by the chosen payment. They are loaded when a page of TabPagos other than
  // the grid's is shown, not when a row is clicked.
  IWCGJQGrid1.Source = &pagosDetailRows;
  IWCGJQGrid1.Columns = {{"IdDocumento", "UUID", 30},
                         {"Serie", "Serie", 6},
                         {"Folio", "Folio", 8},
                         {"MetodoDePagoDR", "Metodo Pago", 6},
                         {"MonedaDR", "Moneda", 6},
                         {"NumParcialidad", "No.Parcialidad", 6},
                         {"ImpSaldoAnt", "Imp Saldo Ant", 12},
                         {"ImpPagado", "Imp Pagado", 12},
                         {"ImpSaldoInsoluto", "Imp Saldo Insoluto", 12}};
  gridCombustibles.Source = &combustiblesRows;
  gridCombustibles.Columns = {{"Line", "Line", 4},
                              {"Identificador", "Identificador", 12},
                              {"Fecha", "Fecha", 16},
                              {"NombreCombustible", "NombreCombustible", 15},
                              {"Cantidad", "Cantidad", 8},
                              {"ClaveEstacion", "ClaveEstacion", 10},
                              {"Unidad", "Unidad", 6},
                              {"ValorUnitario", "ValorUnitario", 10},
                              {"Importe", "Importe", 10},
                              {"Cuota", "Cuota", 8},
                              {"Estimulo", "Estimulo", 10},
                              {"TAR", "TAR", 6},
                              {"NoIdentificacion", "NoIdentificacion", 10},
                              {"FolioOperacion", "FolioOperacion", 10},
                              {"Traslados1Impuesto", "Traslados1Impuesto", 6},
                              {"Traslados1TasaoCuota", "Traslados1TasaoCuota", 8},
                              {"Traslados1Importe", "Traslados1Importe", 10},
                              {"Id", "Id", 10}};

  // ---- The complements' pages, the chosen payment's data from dsPagos.
  tabComplementoPago.Caption = "Complemento Pago";
  tabComplementoCombustibles.Caption = "Complemento Combustibles";
  tabCuadriculaPago.Caption = "Cuadrícula Pago";
  tabPago.Caption = "Pago";
  tabCadenas.Caption = "Cadenas, Certificados y Sellos";
  // The payment controls are bound to this source instead of the invoice record, so they show
  // whichever row datasetPagos stands on. Moving that dataset is what changes the payment shown.
  dsPagos.SetDataSet(&datasetPagos);
  auto& datos = grpDatosPago;
  BindText(datos, "ediFechaPago", "FechaPago", "Fecha", &dsPagos);
  BindText(datos, "ediMonto", "Monto", "Monto", &dsPagos);
  BindText(datos, "ediMonedaP", "MonedaP", "Moneda", &dsPagos);
  BindText(datos, "ediTipoCambioP", "TipoCambioP", "Tipo Cambio", &dsPagos);
  BindText(datos, "ediFormaDePagoP", "FormaDePagoP", "Forma Pago", &dsPagos);
  BindText(datos, "ediNumOperacion", "NumOperacion", "No. Operación", &dsPagos);
  auto& banco = grpDatosBancarios;
  BindText(banco, "ediNomBancoOrdExt", "NomBancoOrdExt", "Banco Ordenante", &dsPagos);
  BindText(banco, "ediRfcEmisorCtaOrd", "RfcEmisorCtaOrd", "RFC Banco Emisor", &dsPagos);
  BindText(banco, "ediCtaOrdenante", "CtaOrdenante", "Cta. Ordenante", &dsPagos);
  BindText(banco, "ediRfcEmisorCtaBen", "RfcEmisorCtaBen", "RFC Banco Beneficiario", &dsPagos);
  BindText(banco, "ediCtaBeneficiario", "CtaBeneficiario", "Cta. Beneficiario", &dsPagos);
  BindText(tabCadenas, "ediTipoCadPago", "TipoCadPago", "Tipo Cadena", &dsPagos);
  BindMemo(tabCadenas, "memoCertPago", "CertPago", "Certificado Pago", &dsPagos);
  BindMemo(tabCadenas, "memoCadPago", "CadPago", "Cadena Pago", &dsPagos);
  BindMemo(tabCadenas, "memoSelloPago", "SelloPago", "Sello Pago", &dsPagos);

  // ---- "XML Addenda" and "Log".
  memoXMLAddenda.Rows = 12;
  BindText(tabXMLAddenda, "ediXML_Addenda_Type", "XML_Addenda_Type", "Tipo Addenda");
  btnAddenda.Caption = "Generar";
  // The item's text is both value and label, so Selected holds exactly what FindLogEntry is given
  // later.
  for (const auto& e : einvoice::LogEntries()) cboLog.Items.push_back({e.Item, e.Item});
  cboLog.AllowEmpty = false;
  // With no empty choice allowed, the first entry is chosen from the start; front() needs the list
  // to have at least one.
  cboLog.Selected = einvoice::LogEntries().front().Item;
  btnDownloadLog.Caption = "Descargar archivo";
  btnDownloadLog.Icon = "download";

  // The three pagers are nested, and a change in an outer one does not mean a change in an inner
  // one. The outer handlers therefore call the inner handler themselves when its page comes into
  // view.
  tabsPager.OnChange = [this] { tabsPagerJQTabOptionsSelect(); };
  IWCGJQTabs2.OnChange = [this] { IWCGJQTabs2JQTabOptionsSelect(); };
  TabPagos.OnChange = [this] { IWCGJQTabs3JQTabOptionsSelect(); };
  btnAddenda.OnClick = [this] { btnAddendaJQButtonOptionsClick(); };
  btnDownloadPDF.OnClick = [this] { btnDownloadPDFClick(); };
  btnDownloadXls.OnClick = [this] { btnDownloadXlsClick(); };
  btnDownloadXML.OnClick = [this] { btnDownloadXMLClick(); };
  btnXMLAddendaDownload.OnClick = [this] { btnXMLAddendaDownloadClick(); };
  btnDownloadLog.OnClick = [this] { ibDownloadLogClick(); };
  btnSendUserPass.OnClick = [this] { btnSendeMailClick(); };
}

// Empty when no record is open; the methods that write, or open other rows by this id, check for
// that first.
std::string TfrmEInvoiceEdit::RecordIdText() const { return Text(dataset1, "Id"); }

// The base form renders first, and this method then has the last word on what is enabled. The part
// under FStarted runs once per form; the refresh, the lock and the buttons are looked at on each
// render.
void TfrmEInvoiceEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  // Until the form has started and has a session there is no record or parameter to read, so the
  // one-time part waits for a later render.
  if (!KVRFormEdit.Started() || !KVRUserSession) return;
  if (!FStarted) {
    FStarted = true;
    const auto pages = tabsPager.Pages();
    // ActivePage is an index, so the page is looked up by address; the form then opens on it
    // wherever it stands among the pages.
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i] == &tabFactura) tabsPager.ActivePage = static_cast<int>(i);
    // Filled in once, so that later renders do not overwrite an address the user has typed.
    ediSendToEmail.Text = einvoice::MailAddressFromSource(Text(dataset1, "Source_Text"));
    FLetters = UserSecurityPrivilages(*KVRUserSession, "frmEInvoiceEdit");
    // The address is locked when the parameter is \"true\" and the letters hold neither * nor 1.
    // With \"true\", the letters AE lock it while A1 leaves it open; with the default \"false\" it
    // stays open for all letters.
    if (FLetters.find('*') == std::string::npos &&
        KVRUserSession->ParametersDatabaseRead(kSection, "ediSendToEmail_SetSecurityExtra1",
                                               "false") == "true" &&
        FLetters.find('1') == std::string::npos)
      ediSendToEmail.Enabled = false;
    OpenRelated();
  }
  // Set by the addenda button, so that the record is read again after the other form may have
  // changed it. The flag is cleared first, so one request gives one refresh, and the lock below
  // comes after it to cover whatever state the refresh leaves.
  if (PleaseRefresh) {
    PleaseRefresh = false;
    KVRFormEdit.Refresh();
  }
  // The register is read only here: the processing outside writes it.
  if (!RecordReadOnly()) SetRecordReadOnly(true);
  // Cancel is switched off here with the rest, and ApplyCancelRule may switch it on again, so that
  // call has to stay after this loop.
  for (Component* b :
       {static_cast<Component*>(&btnToolBarPost), static_cast<Component*>(&btnToolBarDelete),
        static_cast<Component*>(&btnToolBarApprove), static_cast<Component*>(&btnToolBarCancel),
        static_cast<Component*>(&btnToolBarCloneMainRecord),
        static_cast<Component*>(&btnToolBarFinish), static_cast<Component*>(&btnToolBarReject)})
    b->Enabled = false;
  ApplyCancelRule();
}

// Collects the invoice's facts, the user's letters and two parameters, and leaves the decision to
// CancelButtonEnabled. It runs on each render, so a status changed by a refresh takes effect at
// once.
void TfrmEInvoiceEdit::ApplyCancelRule() {
  einvoice::TCancelButtonCase c;
  c.SourceType = Text(dataset1, "Source_Type");
  c.TypeCode = Text(dataset1, "Type_Code");
  // An empty status becomes 0 here, since atoi gives 0 for text without a number.
  c.Status = std::atoi(Text(dataset1, "Status").c_str());
  c.Letters = FLetters;
  c.CancelEnabledParameter =
      KVRUserSession->ParametersDatabaseRead(kSection, "btnToolBarCancel.Enabled", "true");
  c.SecurityExtra0Parameter = KVRUserSession->ParametersDatabaseRead(
      kSection, "btnToolBarCancel_SetSecurityExtra0", "false");
  // Without an open record the button stays off, whatever the rule would say.
  btnToolBarCancel.Enabled = !RecordIdText().empty() && einvoice::CancelButtonEnabled(c);
}

// Opens the two lists that belong to the invoice from the start, the related CFDIs and the
// payments. It is called once, from the first render after the start.
void TfrmEInvoiceEdit::OpenRelated() {
  const std::string id = RecordIdText();
  if (id.empty()) return;
  // The company belongs in the join's condition, not in the WHERE: a related uuid that the company
  // does not hold still gives a row, with the invoice columns empty. IFNULL keeps the joined text
  // from turning null, so a code 04 without a description shows as \"04-\". The company is the
  // first parameter because its mark comes first in the statement.
  const std::string company = KVRUserSession->CompanyId();
  // The related CFDIs are looked up in the company's own register.
  KVRUserSession->OpenDataset(
      &datasetRelacionados,
      "SELECT R.[TipoRelacion], CONCAT(IFNULL(R.[TipoRelacion],''),'-',IFNULL(T.[Descripcion],'')) "
      "AS "
      "Tipo_Relacion, R.[uuid], E.[Serie], E.[Number], E.[DateTime], E.[Sender_TaxId], "
      "E.[Sender_Name], "
      "E.[Receptor_TaxId], E.[Receptor_Name], E.[Total_Amount], E.[Currency_Id], R.[Id]\r\n"
      "FROM *database*.[electronic_invoice_cfdis_relacionados] R\r\n"
      "LEFT JOIN *globaldatabase*.[sat_tiporelacion] T ON T.[Id]=R.[TipoRelacion]\r\n"
      "LEFT JOIN *database*.[electronic_invoice] E ON E.[UUID]=R.[uuid] AND E.[Company]=?\r\n"
      "WHERE R.[electronic_invoice_id]=? ORDER BY R.[Id]",
      "", "", Name() + " Relacionados", {company, id});
  relacionadosRows.Reload();
  // Read now although the page may not be opened, because the payments' handler needs the rows to
  // pick a default. The order by date makes that default the earliest payment.
  KVRUserSession->OpenDataset(&datasetPagos,
                              "SELECT * FROM *database*.[electronic_invoice_pago_master] WHERE "
                              "[electronic_invoice_id]=? ORDER BY [FechaPago], [Id]",
                              "", "", Name() + " Pagos", {id});
  pagosRows.Reload();
}

void TfrmEInvoiceEdit::FillDetail() {
  // Rows that are already loaded are kept, so going back to the page costs no query. An invoice
  // without items is asked for again at each visit, as an empty dataset does not count as loaded.
  if (datasetItems.Active() && !datasetItems.IsEmpty() && !Text(datasetItems, "Id").empty()) return;
  datasetItems.Close();
  // Counts the queries sent, not the visits, since the early return above skips it.
  ++ItemsLoads;
  KVRUserSession->OpenDataset(
      &datasetItems,
      "SELECT D.[Line], D.[Cantidad], D.[Unidad], D.[Description], D.[NoIdentificacion], "
      "CONCAT(IFNULL(D.[SAT_ClaveProdServ],''),'-',IFNULL(P.[Descripcion],'')) AS ClaveProducto, "
      "CONCAT(IFNULL(D.[SAT_ClaveUnidad],''),'-',IFNULL(U.[Nombre],'')) AS ClaveUnidad, "
      "D.[ValorUnitario], "
      "D.[Importe], D.[Id]\r\nFROM *database*.[electronic_invoice_detail] D\r\n"
      "LEFT JOIN *globaldatabase*.[sat_claveprodserv] P ON P.[Id]=D.[SAT_ClaveProdServ]\r\n"
      "LEFT JOIN *globaldatabase*.[sat_claveunidad] U ON U.[Id]=D.[SAT_ClaveUnidad]\r\n"
      "WHERE D.[Electronic_Invoice_Id]=? ORDER BY D.[Line]",
      "", "", Name() + " FillDetail", {RecordIdText()});
  itemRows.Reload();
}

// Works as FillDetail does for the fuel lines. It is called on every change among the complement
// pages, so the early return is what keeps those moves from querying again.
void TfrmEInvoiceEdit::FillCombustibles() {
  if (datasetCombustibles.Active() && !datasetCombustibles.IsEmpty() &&
      !Text(datasetCombustibles, "Id").empty())
    return;
  datasetCombustibles.Close();
  ++CombustiblesLoads;
  KVRUserSession->OpenDataset(
      &datasetCombustibles,
      "SELECT * FROM *database*.[electronic_invoice_combustibles_conceptos] WHERE "
      "[electronic_invoice_id]=? ORDER BY [Line]",
      "", "", Name() + " Combustibles", {RecordIdText()});
  combustiblesRows.Reload();
}

// Loads what the newly shown page needs; the pages not named here have their data from the first
// render or from the record itself.
void TfrmEInvoiceEdit::tabsPagerJQTabOptionsSelect() {
  const auto pages = tabsPager.Pages();
  // A negative index turns into a very large number here and fails the range test below, so no
  // page is taken for it.
  const size_t i = static_cast<size_t>(tabsPager.ActivePage);
  if (i < pages.size() && pages[i] == &tabCuadricula) FillDetail();
  // The inner pager has not changed by itself, so its handler is run for the page it already
  // stands on.
  if (i < pages.size() && pages[i] == &tabComplementos) IWCGJQTabs2JQTabOptionsSelect();
}

void TfrmEInvoiceEdit::IWCGJQTabs2JQTabOptionsSelect() {
  // Loaded whichever complement page is active, the payments' page included.
  FillCombustibles();
  const auto pages = IWCGJQTabs2.Pages();
  const size_t i = static_cast<size_t>(IWCGJQTabs2.ActivePage);
  if (i < pages.size() && pages[i] == &tabComplementoPago) IWCGJQTabs3JQTabOptionsSelect();
}

// Keeps a payment chosen and brings its data to the page shown. The grid's own page gets its rows
// reloaded and no details; the other pages get the payment's fields and its documents.
void TfrmEInvoiceEdit::IWCGJQTabs3JQTabOptionsSelect() {
  // Without a choice the first row is taken, so that opening the payment page directly shows a
  // payment. A choice already made is left alone.
  if (GridPago.SelectedKey.empty() && pagosRows.RowCount() > 0)
    GridPago.SelectedKey = pagosRows.RowKey(0);
  const auto pages = TabPagos.Pages();
  // Still empty after the default means that there are no payments, and the other pages would have
  // nothing to show.
  if (GridPago.SelectedKey.empty()) {
    TabPagos.ActivePage = 0;  // no payments: the grid's page, empty
    return;
  }
  const size_t i = static_cast<size_t>(TabPagos.ActivePage);
  if (i < pages.size() && pages[i] == &tabCuadriculaPago) {
    pagosRows.Reload();
    return;
  }
  // Moves the dataset to the chosen row, which the bound fields follow through dsPagos. The
  // documents below are opened with the same key, so both parts show one payment.
  datasetPagos.Locate("Id", {GridPago.SelectedKey});
  KVRUserSession->OpenDataset(&datasetPagosDetail,
                              "SELECT * FROM *database*.[electronic_invoice_pago_detail] WHERE "
                              "[Electronic_invoice_pago_master_id]=? ORDER BY [Id]",
                              "", "", Name() + " PagosDetalle", {GridPago.SelectedKey});
  pagosDetailRows.Reload();
}

// ---- The cancellation request.

void TfrmEInvoiceEdit::IWCGJQShowMessageCancelJQShowMessageOptionsConfirm() {
  // Only a processed row asks for it, and only while it still stands at 70
  // in the database: one conditional update, in its own transaction.
  if (std::atoi(Text(dataset1, "Status").c_str()) != einvoice::kCancellableStatus) return;
  // The status test above works on the record as it was last read; the update below tests it again
  // in the database.
  const std::string id = RecordIdText();
  if (id.empty()) return;
  // Commit is reached after an OK alone, as the error path returns before it.
  TKVRDBTransaction tx(KVRUserSession->KVRDatabase().DBConnection());
  TKVRQuery q(Name() + " Cancel");
  // The first parameter is the new status and the last the one the row must still have. If other
  // processing has moved the row on since it was read, the condition matches nothing and that
  // newer status is not overwritten.
  const std::string status =
      KVRUserSession->ExecuteQuery(&q,
                                   "UPDATE *database*.[electronic_invoice] SET [Status]=? WHERE "
                                   "[Id]=? AND [Company]=? AND [Status]=?",
                                   {einvoice::kCancelRequestedStatus, id,
                                    KVRUserSession->CompanyId(), einvoice::kCancellableStatus});
  // Success is told by a text that begins with OK, so the beginning is compared and not the whole.
  if (status.rfind("OK", 0) != 0) {
    KVRUserSession->LogErrors.push_back(status);
    App().Notify(NotifyKind::Error, einvoice::NoticeText(status));
    return;
  }
  // Committed before the refresh, so that the record read again is the one stored. The lock is
  // then set anew, without waiting for the next render.
  tx.Commit();
  KVRFormEdit.Refresh();
  SetRecordReadOnly(true);
}

// ---- Addenda.

void TfrmEInvoiceEdit::btnAddendaJQButtonOptionsClick() {
  // Opens the addenda form on this invoice. Without a record there is nothing to hand over, and
  // the click does nothing.
  const std::string id = RecordIdText();
  if (id.empty()) return;
  // Asks for a new read of the record at a later render of this form, since the addenda may have
  // been generated meanwhile.
  PleaseRefresh = true;
  // The form is made by its registered name, so this code depends on the template class and not on
  // the form's own.
  TIWAppForm* f = CreateRegisteredForm(App(), "TfrmTemplateAddendas", this);
  auto* edit = dynamic_cast<TfrmTemplateEdit3*>(f);
  // The cast gives null both for a form that was not made and for one of another kind; in the
  // second case the form exists and has to be released. The request for a refresh is taken back,
  // as no other form will open.
  if (!edit) {
    PleaseRefresh = false;
    if (f) f->Release();
    ShowNotifyInfo(JQNotificationNoty, "Módulo no disponible");
    return;
  }
  // The id has to be in place before the form is opened, so that it starts on this invoice.
  edit->KVRFormEdit.CurrentId = id;
  OpenNewForm(*edit);
}

// ---- Downloads and mail.

bool TfrmEInvoiceEdit::ReadRow(TKVRQuery& q, const std::string& columns, const std::string& tag) {
  // Reads the given columns of the open invoice into q and returns true when there is a row. Id
  // and company go as parameters, while columns becomes part of the statement itself, so it has to
  // come from the code: the callers pass fixed text or the Column of a log entry.
  const std::string status = KVRUserSession->OpenDataset(
      &q,
      "SELECT " + columns + " FROM *database*.[electronic_invoice] WHERE [Id]=? AND [Company]=?",
      "", "", tag, {RecordIdText(), KVRUserSession->CompanyId()});
  if (status.rfind("OK", 0) == 0 && !q.IsEmpty()) return true;
  if (status.rfind("OK", 0) != 0) {
    // The statement goes to the log whole; the notice shows its reason.
    KVRUserSession->LogErrors.push_back(status);
    App().Notify(NotifyKind::Error, einvoice::NoticeText(status));
  }
  // An error has been told by now; a query that worked but found no row ends here without a
  // notice, and the caller simply stops.
  return false;
}

void TfrmEInvoiceEdit::Print(const std::string& base, const std::string& typeCode,
                             const std::string& xml, const std::string& source,
                             const std::string& id) {
  // A parameter read at each printout and passed on to either of the two print functions.
  const std::string suffix =
      KVRUserSession->ParametersDatabaseRead("CFDI_PDF_Suffix", "TfrmEInvoiceEdit_PDF_Show", "");
  // Nothing derived from std::exception leaves this method, so the callers learn of a failed
  // printout by looking for the file and not by a result.
  try {
    // The type code picks the printing: retentions have their own function, everything else takes
    // the ordinary one. Both get the same base path and write files beside it.
    if (einvoice::PrintsAsRetention(typeCode))
      CreateCFDIRetencionesPDFXLS_File(*KVRUserSession, base, xml, source, id, false, false, "",
                                       suffix);
    else
      CreateCFDIPDFXLS_File(*KVRUserSession, base, xml, source, id, false, false, "", suffix);
  } catch (const std::exception& e) {
    // No printout: the click gives nothing, as a missing template does.
    KVRUserSession->LogErrors.push_back(std::string("Error: ") + e.what());
  }
}

// The addenda's XML is taken when the box is ticked and there is one; otherwise the plain XML.
// With the box ticked and no addenda the user still gets the CFDI. The row must have been read
// with both columns, as a missing one would pass for an empty one.
std::string TfrmEInvoiceEdit::ChosenXml(const TKVRQuery& row) const {
  const std::string addenda = Text(row, "XML_Addenda");
  return chkAddendaMail.Checked && !addenda.empty() ? addenda : Text(row, "XML");
}

namespace {
// A base path without extension, to which the printing and the handlers add theirs. The new id
// keeps the files of two clicks apart. Directory and id are joined as they are, so the directory
// has to end in its separator.
std::string TempBase(TIWApplication& app, TKVRUserSession& s) {
  auto* us = TIWUserSession::Of(app);
  const std::string dir = us ? us->Services().TemporaryDirectory() : std::string();
  return dir + s.NewId10();
}
}  // namespace

// Prints to temporary files, takes the PDF into memory, removes the files and then sends it. The
// printout is made from the plain XML, whatever the addenda box says.
void TfrmEInvoiceEdit::btnDownloadPDFClick() {
  TKVRQuery row("TfrmEInvoiceEdit");
  if (!ReadRow(row, "[Type_Code], [XML], [Source_Text], [Company], [Id]", "TfrmEInvoiceEdit"))
    return;
  const std::string base = TempBase(App(), *KVRUserSession);
  const std::string xml = Text(row, "XML");
  Print(base, Text(row, "Type_Code"), xml, Text(row, "Source_Text"), Text(row, "Id"));
  std::string pdf = ReadBytes(base + ".pdf");
  // Asked before RemoveBase, which would make the answer false each time. Without a PDF nothing is
  // sent.
  const bool made = fs::exists(base + ".pdf");
  RemoveBase(base);
  if (made)
    App().SendContent(std::move(pdf), einvoice::DownloadName(xml) + ".pdf", "application/pdf");
}

// The same path as the PDF download, taking the workbook instead.
void TfrmEInvoiceEdit::btnDownloadXlsClick() {
  TKVRQuery row("TfrmEInvoiceEdit");
  if (!ReadRow(row, "[Type_Code], [XML], [Source_Text], [Company], [Id]", "TfrmEInvoiceEdit"))
    return;
  const std::string base = TempBase(App(), *KVRUserSession);
  const std::string xml = Text(row, "XML");
  Print(base, Text(row, "Type_Code"), xml, Text(row, "Source_Text"), Text(row, "Id"));
  std::string book = ReadBytes(base + ".xls");
  const bool made = fs::exists(base + ".xls");
  RemoveBase(base);
  // On disk the workbook ends in .xls, while the user receives it under .xlsx; the two extensions
  // are not interchangeable here.
  if (made) App().SendContent(std::move(book), einvoice::DownloadName(xml) + ".xlsx");
}

void TfrmEInvoiceEdit::btnDownloadXMLClick() {
  TKVRQuery row("TfrmEInvoiceEdit");
  if (!ReadRow(row, "[XML], [XML_Addenda], [Source_Text], [Id]", "TfrmEInvoiceEdit")) return;
  // The download's name is derived from the same text that is sent, so it fits the version chosen.
  // No temporary file is involved.
  const std::string xml = ChosenXml(row);
  App().SendContent(WithBom(xml), einvoice::DownloadName(xml) + ".xml", "application/xml");
}

void TfrmEInvoiceEdit::btnXMLAddendaDownloadClick() {
  TKVRQuery row("TfrmEInvoiceEdit");
  if (!ReadRow(row, "[XML_Addenda], [Id]", "TfrmEInvoiceEdit")) return;
  const std::string id = Text(row, "Id");
  // The archive and its entry are named after the row's id: an id X1 gives XMLAddendaX1.zip with
  // XMLAddendaX1.xml inside. An invoice without an addenda is not held back; its empty text goes
  // to ZipOf as it is.
  App().SendContent(ZipOf("XMLAddenda" + id + ".xml", Text(row, "XML_Addenda")),
                    "XMLAddenda" + id + ".zip", "application/zip");
}

void TfrmEInvoiceEdit::ibDownloadLogClick() {
  // The entry supplies the column to read and the names of the archive and its content, so a new
  // log needs an entry in that table and no change here. A selection it does not know ends the
  // click.
  const einvoice::TLogEntry* e = einvoice::FindLogEntry(cboLog.Selected);
  if (!e) return;
  TKVRQuery row(Name() + " btnDownloadLogClick");
  if (!ReadRow(row, std::string("[") + e->Column + "], [Id]", Name() + " btnDownloadLogClick"))
    return;
  const std::string id = Text(row, "Id");
  App().SendContent(ZipOf(einvoice::LogEntryName(*e, id), Text(row, e->Column)),
                    einvoice::LogArchiveName(*e, id), "application/zip");
}

void TfrmEInvoiceEdit::btnSendeMailClick() {
  const std::string to = ediSendToEmail.Text;
  // Blanks alone count as no address. Otherwise the text goes on as typed, since the trimmed copy
  // is used just for this test.
  if (TrimBlanks(to).empty()) return;
  TKVRQuery row("TfrmEInvoiceEdit");
  if (!ReadRow(
          row,
          "[Type_Code], [Serie], [Number], [Sender_Name], [Receptor_Name], [XML], [Source_Text], "
          "[XML_Addenda], [Company], [Id]",
          "TfrmEInvoiceEdit"))
    return;
  const std::string base = TempBase(App(), *KVRUserSession);
  // The addenda box decides for the whole mail: the attached XML, the printout and the file name
  // all come from this text. The PDF download differs, as it prints the plain XML.
  const std::string xml = ChosenXml(row);
  {
    // The inner block closes the stream, so the file is complete when it is encoded below.
    std::ofstream out(base + ".xml", std::ios::binary);
    out << WithBom(xml);
  }
  Print(base, Text(row, "Type_Code"), xml, Text(row, "Source_Text"), Text(row, "Id"));
  einvoice::TCfdiMailFacts facts;
  facts.From =
      KVRUserSession->KVRServerController ? KVRUserSession->KVRServerController->CFDIMailFrom : "";
  // The facts are gathered from the row just read, not from the open record, so a mail sent after
  // an outside change carries the current names and numbers.
  facts.To = to;
  facts.Serie = Text(row, "Serie");
  facts.Number = Text(row, "Number");
  facts.SenderName = Text(row, "Sender_Name");
  facts.ReceptorName = Text(row, "Receptor_Name");
  facts.FileName = einvoice::DownloadName(xml);
  // Both files are encoded into memory before RemoveBase deletes them; the order cannot be turned
  // round.
  facts.PdfBase64 = FileToBase64(base + ".pdf");
  facts.XmlBase64 = FileToBase64(base + ".xml");
  RemoveBase(base);
  // The reply is the mail service's; nothing of it is shown.
  try {
    // The temporary files are gone by now, so a failed call leaves none behind. A transport error
    // is logged and the user is not told; an exception of another kind is not caught here.
    KVRUserSession->RestClient().Send(krmPost, "Services/ServiceEmail/SendMail",
                                      KVRSendMailBody(einvoice::CfdiMailRequest(facts)), "");
  } catch (const EKVRRestTransportError& ex) {
    KVRUserSession->LogErrors.push_back(std::string("Error: ") + ex.what());
  }
}

}  // namespace kvr
