/*
 * Takes uploaded files, checks the CFDI XML among them through a REST service and the company's
 * register, shows its data and PDFs, and saves it on request. The upload handler picks CargaCFDI32
 * or CargaCFDI33 by the version text; these call Validate and Duplicate and fill datasetCFDI,
 * after which CompanyPdf prints the company's own view. The files also go zipped into
 * datasetFiles. The caption of lblStatus carries the verdict to SaveCFDI, which goes on only at
 * "OK", sends tmpXMLFile and attaches the files typed "std". ClearForm empties this shared state.
 */
#include "einvoice/formCfdiValidationEdit.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cfdi/data/functionsSarvikCfdi.h"
#include "cfdi/model/cfdi.Main.h"
#include "cfdi/print/entries/CfdiPrintEntries.h"
#include "core/data/KVR.DBDriver.h"
#include "core/forms/UserSessionUnit.h"
#include "core/foundation/KVR.AnsiText.h"
#include "core/foundation/KVR.Base64.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Money.h"
#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.TextEncoding.h"
#include "core/foundation/KVR.Zip.h"
#include "core/session/KVR.Rest.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "einvoice/KVREInvoiceRules.h"

namespace kvr {

using namespace web;
namespace fs = std::filesystem;

namespace {

const char* const kNotValid = "CFDI No válido";
const char* const kLoadedBefore = "CFDI cargado previamente";
// Recognises a 3.2 document whose root does not carry the usual cfdi: prefix but which names its
// schema.
const char* const kSchema32 = "/sitio_internet/cfd/3/cfdv32.xsd";

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The uploaded bytes as text: UTF-8, else the single-byte code page.
std::string AsText(const std::string& bytes) {
  // A leading byte order mark is dropped first, so that the text starts at the XML itself. A
  // single-byte "Ñ" (0xD1) followed by a plain letter is not valid UTF-8, so such a file takes the
  // AnsiToUtf8 path.
  std::string text = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? bytes.substr(3) : bytes;
  if (IsValidUtf8(text)) return text;
  return AnsiToUtf8(text);
}

// An amount as the CFDI writes it; 0 when missing or not a number.
TKVRMoney4 Amount(const std::string& text) {
  TKVRMoney4 m;
  if (!TKVRMoney4::TryParse(text, m)) return TKVRMoney4();
  return m;
}

// An amount as the form shows it: to the cent, thousands grouped.
std::string Shown(const TKVRMoney4& amount) { return amount.Format("#,##0.00"); }
std::string Shown(const std::string& text) { return Shown(Amount(text)); }

// The exchange rate shown: a peso CFDI leaves it out, and its rate is 1.
std::string ShownExchange(const std::string& currency, const std::string& rate) {
  // Blanks and case don't count: " mxn " with no rate shows "1". A missing rate in another
  // currency, such as USD, goes through Amount and shows as zero.
  const std::string code = Upper(TrimBlanks(currency));
  const bool pesos = code.empty() || code == "MXN" || code == "MXP" || code == "MN" || code == "PESOS";
  if (TrimBlanks(rate).empty() && pesos) return "1";
  return Amount(rate).ToText();
}

// "aaaa-mm-ddThh:mm:ss" by its characters, as a timestamp text.
std::string CfdiDate(const std::string& f) {
  // Positions count, the separators are not looked at: "2020-03-05T10:20:30" becomes "2020-03-05
  // 10:20:30", and what follows the 19th character is dropped. A shorter text gives an empty date.
  if (f.size() < 19) return {};
  return f.substr(0, 4) + "-" + f.substr(5, 2) + "-" + f.substr(8, 2) + " " + f.substr(11, 2) +
         ":" + f.substr(14, 2) + ":" + f.substr(17, 2);
}

// Takes the last dot and keeps it: "Factura.01.XML" gives ".xml", a name without a dot gives an
// empty string.
std::string ExtensionOf(const std::string& name) {
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : Lower(name.substr(dot));
}

}  // namespace

// The controls are reference members, bound here for the form's life. C++ initialises them in the
// order the class declares them, not in the order of this list, so a container such as TabGeneral
// must stay declared before the pages and viewers placed in it.
TfrmCfdiValidationEdit::TfrmCfdiValidationEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmCfdiValidationEdit"),
      tabValidacion(AddTab("tabValidacion", "Validación CFDIs", true)),
      lblStatus(Add<TIWLabel>("lblStatus", &AddGroup(tabValidacion, "grpDocumento", "Documento"))),
      lblListaNegra(
          Add<TIWLabel>("lblListaNegra", &AddGroup(tabValidacion, "grpEmisor", "Emisor"))),
      grpReceptor(AddGroup(tabValidacion, "grpReceptor", "Receptor")),
      grpTotales(AddGroup(tabValidacion, "grpTotales", "Totales")),
      btnUploadCFDI(
          Add<TIWFileUpload>("btnUploadCFDI", &AddGroup(tabValidacion, "grpAcciones", "Acciones"))),
      TabGeneral(Add<TIWTabs>("TabGeneral", &tabValidacion)),
      TabPDFTercero(Add<TIWTabPage>("TabPDFTercero", &TabGeneral)),
      viewerPDFVendor(Add<TIWPdfViewer>("viewerPDFVendor", &TabPDFTercero)),
      TabPDFSarvik(Add<TIWTabPage>("TabPDFSarvik", &TabGeneral)),
      viewerPDFCompany(Add<TIWPdfViewer>("viewerPDFCompany", &TabPDFSarvik)),
      TabValidacionMemo(Add<TIWTabPage>("TabValidacionMemo", &TabGeneral)),
      MemoValidacion(Add<TIWMemo>("MemoValidacion", &TabValidacionMemo)),
      TabPDFValidacion(Add<TIWTabPage>("TabPDFValidacion", &TabGeneral)),
      viewerPDFValidation(Add<TIWPdfViewer>("viewerPDFValidation", &TabPDFValidacion)) {
  // The form reads no row of its own.
  KVRFormEdit.MasterSQL.SetText(
      "SELECT *limitmssql* [Id], [Company] FROM *database*.[electronic_invoice] WHERE "
      "*filter*\r\n*limit*");
  // 1=0 matches no row, so the master query comes back empty whatever the current id is.
  KVRFormEdit.MasterFilter.SetText("1=0 AND [Id]='*currentid*'");

  const std::pair<const char*, int> text[] = {
      {"Serie", 20},        {"Number", 40},         {"UUID", 40},           {"Sender_TaxId", 20},
      {"Sender_Name", 200}, {"Receptor_TaxId", 20}, {"Receptor_Name", 200}, {"Uso_CFDI", 50},
      {"Currency_Id", 20},  {"TipoComprobante", 20}};
  for (const auto& [name, size] : text) datasetCFDI.AddField(name, TFieldType::ftString, size);
  datasetCFDI.AddField("DateTime", TFieldType::ftDateTime);
  // The amounts are text because they are stored already formatted by Shown or ShownExchange;
  // don't calculate from them.
  for (const char* name :
       {"Currency_Exchange", "SubTotal", "Descuento", "Traslados", "Retenidos", "Total"})
    datasetCFDI.AddField(name, TFieldType::ftString, 30);
  dsCFDI.SetDataSet(&datasetCFDI);
  // File holds the zipped bytes and File_Size their zipped length, not the size of the upload;
  // File_Type is "std" or "cfdi" and decides at save what is attached.
  datasetFiles.AddField("File", TFieldType::ftBlob);
  datasetFiles.AddField("File_Name", TFieldType::ftString, 120);
  datasetFiles.AddField("File_Size", TFieldType::ftInteger);
  datasetFiles.AddField("File_Type", TFieldType::ftString, 5);

  auto& documento = *lblStatus.Parent();
  BindText(documento, "ediSerie", "Serie", "Serie / No.", &dsCFDI);
  BindText(documento, "ediNumber", "Number", "No.", &dsCFDI);
  BindText(documento, "ediDateTime", "DateTime", "Fecha", &dsCFDI);
  BindText(documento, "ediUUID", "UUID", "UUID", &dsCFDI);
  BindText(documento, "ediTipoComprobante", "TipoComprobante", "Tipo Comp.", &dsCFDI);
  lblStatus.Caption = ".";
  auto& emisor = *lblListaNegra.Parent();
  BindText(emisor, "ediSender_TaxId", "Sender_TaxId", "R.F.C.", &dsCFDI);
  BindText(emisor, "ediSender_Name", "Sender_Name", "Nombre", &dsCFDI);
  auto& receptor = grpReceptor;
  BindText(receptor, "ediReceptor_TaxId", "Receptor_TaxId", "R.F.C.", &dsCFDI);
  BindText(receptor, "ediReceptor_Name", "Receptor_Name", "Nombre", &dsCFDI);
  BindText(receptor, "ediUso_CFDI", "Uso_CFDI", "Uso CFDI", &dsCFDI);
  auto& totales = grpTotales;
  BindText(totales, "ediCurrency_Id", "Currency_Id", "Moneda", &dsCFDI);
  BindText(totales, "ediCurrency_Exchange", "Currency_Exchange", "T.C.", &dsCFDI);
  BindText(totales, "ediSubTotal", "SubTotal", "Subtotal", &dsCFDI);
  BindText(totales, "ediTraslados", "Traslados", "Imp. Trasl.", &dsCFDI);
  BindText(totales, "ediRetenidos", "Retenidos", "Imp. Ret.", &dsCFDI);
  BindText(totales, "ediDescuento", "Descuento", "Descuento", &dsCFDI);
  BindText(totales, "ediTotal", "Total", "Total", &dsCFDI);
  TabGeneral.Css = "mt-3";

  btnUploadCFDI.Caption = "Subir archivos";
  btnUploadCFDI.UploadButtonText = "Subir archivos";
  btnUploadCFDI.DragText = "Coloque aquí los archivos";
  btnUploadCFDI.Tip = "Coloque aquí los archivos";
  btnUploadCFDI.Multiple = true;
  btnUploadCFDI.MaxFiles = 10;
  btnUploadCFDI.FullPageCompletion = true;
  btnUploadCFDI.OnComplete = [this] { btnUploadCFDIJQFileUploadOptionsComplete(); };
  NeedsLetters(btnUploadCFDI, btnToolBarPost.Letters);

  TabPDFTercero.Caption = "PDF Tercero";
  TabPDFSarvik.Caption = "PDF Propio";
  TabValidacionMemo.Caption = "Validación";
  TabPDFValidacion.Caption = "PDF Validación";
  TabPDFValidacion.Visible = false;
  MemoValidacion.ReadOnly = true;
  MemoValidacion.Rows = 12;
}

// The application's cache holds the PDFs, so they would outlive the viewers if they were not
// dropped here.
TfrmCfdiValidationEdit::~TfrmCfdiValidationEdit() {
  for (TIWPdfViewer* v : {&viewerPDFVendor, &viewerPDFCompany, &viewerPDFValidation})
    if (!v->URL.empty()) App().ForgetCachedFile(v->URL);
}

void TfrmCfdiValidationEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  if (!vStarted) {
    if (!datasetCFDI.Active()) datasetCFDI.Open();
    if (!datasetFiles.Active()) datasetFiles.Open();
    tabAttachments.Visible = false;
    tabComments.Visible = false;
    vStarted = true;
  }
  for (Component* b :
       {static_cast<Component*>(&btnToolBarDelete), static_cast<Component*>(&btnToolBarApprove),
        static_cast<Component*>(&btnToolBarCancel),
        static_cast<Component*>(&btnToolBarCloneMainRecord),
        static_cast<Component*>(&btnToolBarFinish), static_cast<Component*>(&btnToolBarReject)})
    b->Enabled = false;
  // Saving inserts into the register, whatever the empty record says; the
  // upload and the save ask the save's letter.
  btnToolBarPost.Enabled = KVRUserSession != nullptr;
  btnUploadCFDI.Enabled = KVRUserSession != nullptr;
  ApplyLetters();
}

void TfrmCfdiValidationEdit::ActivateTab(TIWTabs& tabs, Component& page) {
  tabs.ShowPage(page);
}

// Gives the viewer a new cached PDF and drops the one it had, whose URL would otherwise be lost
// with the file still in the cache.
void TfrmCfdiValidationEdit::ShowPdf(TIWPdfViewer& viewer, std::string bytes,
                                     const std::string& name) {
  if (!viewer.URL.empty()) App().ForgetCachedFile(viewer.URL);
  viewer.URL = App().CacheFile(std::move(bytes), name, "application/pdf");
}

// ---- Upload.

void TfrmCfdiValidationEdit::btnUploadCFDIJQFileUploadOptionsComplete() {
  // IWAppFormRender enables the upload only with a session, and the code below uses KVRUserSession
  // without a null test, so a disabled upload must be refused before the loop.
  if (!btnUploadCFDI.Enabled) throw EventRefused("Error: acción no disponible");
  // The web layer's stored files are read here, during the handler; it
  // removes them afterwards.
  for (const UploadedFile& up : btnUploadCFDI.UploadedFiles) {
    std::error_code ec;
    if (!fs::is_regular_file(up.StoredPath, ec)) continue;
    const std::string ext = ExtensionOf(up.OriginalName);
    const std::string bytes = ReadBytes(up.StoredPath);
    // A file counts as an ordinary attachment until it is recognised as a CFDI; a failed check
    // sets it back to "std".
    std::string type = "std";
    if (ext == ".pdf") {
      ShowPdf(viewerPDFVendor, bytes, up.OriginalName);
      ActivateTab(TabGeneral, TabPDFTercero);
    }
    const std::string text = AsText(bytes);
    if (ext == ".xml" && (text.find("<cfdi:Comprobante") != std::string::npos ||
                          text.find(kSchema32) != std::string::npos)) {
      type = "cfdi";
      // The raw bytes, not the converted text, because SaveCFDI sends the XML as it was uploaded.
      tmpXMLFile = bytes;
      // Lowercase lets one kind of search find both version="3.2" and Version="3.3".
      const std::string lower = Lower(text);
      bool passed = false;
      // Pairs each version text with the member function that checks it. Both are tried, so a text
      // that holds both marks runs both checks, 3.2 first.
      for (const auto& [version, check] :
           {std::pair{"version=\"3.2\"", &TfrmCfdiValidationEdit::CargaCFDI32},
            std::pair{"version=\"3.3\"", &TfrmCfdiValidationEdit::CargaCFDI33}}) {
        if (lower.find(version) == std::string::npos) continue;
        const std::string status = (this->*check)(text);
        if (status != "OK") {
          IWCGJQShowMessage.ShowMessage(status);
          type = "std";
        } else {
          passed = true;
        }
      }
      // Both conditions are needed: with two checks run, one may pass while the other sets type
      // back to "std", and then nothing is printed.
      if (passed && type == "cfdi") CompanyPdf(text);
    }
    TKVRMemoryStream source(bytes), zip;
    if (!AddStreamToZip(source, up.OriginalName, zip))
      throw std::runtime_error("Error: no se pudo comprimir " + up.OriginalName);
    datasetFiles.Append();
    datasetFiles.FieldByName("File").SetAsString(zip.Data());
    datasetFiles.FieldByName("File_Name").SetAsString(up.OriginalName);
    datasetFiles.FieldByName("File_Size")
        .SetAsInteger(static_cast<std::int64_t>(zip.Data().size()));
    datasetFiles.FieldByName("File_Type").SetAsString(type);
    datasetFiles.Post();
  }
}

void TfrmCfdiValidationEdit::CompanyPdf(const std::string& text) {
  auto* us = TIWUserSession::Of(App());
  TKVRUserSession& s = *KVRUserSession;
  // Parts of fresh ids go into the name so that two prints of one company don't write over each
  // other. It has no extension: the .pdf and .xls of the print are looked for under this base.
  const std::string base = (us ? us->Services().TemporaryDirectory() : std::string()) +
                           s.EntityId() + s.CompanyId() + s.NewId10() + s.NewId10().substr(6, 3) +
                           s.NewId10().substr(7, 2);
  const std::string suffix =
      s.ParametersDatabaseRead("CFDI_PDF_Suffix", "TfrmInvoiceValidationEdit", "");
  // A failed print is logged and not passed on: the CFDI has already been validated, and the
  // upload can go on without this PDF.
  try {
    CreateCFDIPDFXLS_File(s, base, text, "", "", false, false, "", suffix);
  } catch (const std::exception& e) {
    s.LogErrors.push_back(std::string("Error: ") + e.what());
  }
  std::error_code ec;
  if (fs::exists(base + ".pdf", ec)) {
    ShowPdf(viewerPDFCompany, ReadBytes(base + ".pdf"),
            fs::path(base).filename().string() + ".pdf");
    // A supplier's PDF already loaded keeps its tab in front. One that comes later in the same
    // upload brings its own tab forward in the handler.
    if (viewerPDFVendor.URL.empty()) ActivateTab(TabGeneral, TabPDFSarvik);
  }
  // Runs after a failed print too, to clear what it may have left; with ec, a file that isn't
  // there raises nothing.
  for (const char* e : {".pdf", ".xls"}) fs::remove(base + e, ec);
}

// ---- The checks.

int TfrmCfdiValidationEdit::Validate(const std::string& service, const std::string& text,
                                     std::string& reply) {
  // Adds the party check to the service's own error count: Errors 0 with the company as issuer or
  // receiver gives 0, Errors 0 for a CFDI between others gives 1. Callers go on at 0 and refuse
  // anything else.
  TKVRQuery company("Upload XML");
  KVRUserSession->OpenDataset(&company,
                              "SELECT [Tax_Id] FROM *database*.[legal_entities] WHERE [Id]=?", "",
                              "", "Upload XML", {KVRUserSession->CompanyId()});
  const std::string rfc =
      company.Active() && !company.IsEmpty() ? company.FieldByName("Tax_Id").AsString() : "";
  const std::string body =
      "{\"XmlB64\":" + JsonQuote(Utf8TextToBase64(text)) + ",\"ResultType\":0}";
  reply = KVRUserSession->RestClient().Send(krmPost, service, body, "");
  // A member that can't be read comes back empty instead of throwing, which the starting value of
  // errors turns into a refusal.
  auto member = [&](const std::string& path) {
    try {
      return JSONValueOrDefault(reply, path, "");
    } catch (const EKVRJSONValueError&) {
      return std::string();
    }
  };
  // Stands unless the count is a number from first to last character: "0" gives 0, while an empty
  // text or "0x" keeps 9999, so an unreadable reply can't pass as free of errors.
  int errors = 9999;
  const std::string count = member("Errors");
  int n = 0;
  const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), n);
  if (!count.empty() && ec == std::errc() && end == count.data() + count.size()) errors = n;
  const std::string emisor = member("Cfdi.RfcEmisor"), receptor = member("Cfdi.RfcReceptor");
  // A company without a tax id is neither party of any CFDI.
  if (rfc.empty() || (rfc != emisor && rfc != receptor)) errors += 1;
  return errors;
}

bool TfrmCfdiValidationEdit::Duplicate(const std::string& uuid) {
  // The register of the session's company holds it already (once or more).
  TKVRQuery q(Name() + " Carga CFDI");
  const std::string status = KVRUserSession->OpenDataset(
      &q,
      "SELECT COUNT(*) AS N FROM *database*.[electronic_invoice] WHERE [UUID]=? AND [Company]=?",
      "", "", Name() + " Carga CFDI", {uuid, KVRUserSession->CompanyId()});
  // A failed query throws: answering false would pass for a CFDI that isn't registered yet.
  if (status.rfind("OK", 0) != 0) throw std::runtime_error(status);
  // COUNT gives one row even with no match, so N can be read without an IsEmpty test. An empty
  // UUID never counts as a duplicate.
  return !uuid.empty() && q.FieldByName("N").AsInteger() > 0;
}

// Leaves datasetCFDI in a state SetField can write to. A row still open from a load that threw
// before Post is reused, not doubled.
void TfrmCfdiValidationEdit::NewCfdiRow() {
  if (!datasetCFDI.Active()) datasetCFDI.Open();
  if (datasetCFDI.State() != TDataSetState::dsInsert &&
      datasetCFDI.State() != TDataSetState::dsEdit)
    datasetCFDI.Append();
}

void TfrmCfdiValidationEdit::SetField(const char* field, const std::string& value) {
  datasetCFDI.FieldByName(field).SetAsString(value);
}

// Validates first and touches the dataset only on success, so a refused CFDI leaves the data shown
// before it in place. The reason returned is the service's reply, or kNotValid when that is empty.
std::string TfrmCfdiValidationEdit::CargaCFDI33(const std::string& text) {
  std::string reply;
  if (Validate("Services/ServiceCFDI/Cfdi33Valida", text, reply) != 0) {
    lblStatus.Caption = kNotValid;
    MemoValidacion.Text = reply;
    ActivateTab(TabGeneral, TabValidacionMemo);
    return reply.empty() ? kNotValid : reply;
  }
  lblStatus.Caption = "OK";
  NewCfdiRow();
  cfdi::TCfdi33 c;
  c.LoadFromString(text);
  auto& d = *c.CFDPriv;
  // A registered CFDI still fills the form and returns "OK", so it is shown and printed; the
  // caption alone keeps it from being saved again.
  if (Duplicate(c.UUID)) lblStatus.Caption = kLoadedBefore;
  SetField("TipoComprobante", d.TipoDeComprobante());
  SetField("Serie", d.Serie());
  if (!d.Folio().empty()) SetField("Number", d.Folio());
  SetField("DateTime", CfdiDate(d.Fecha()));
  SetField("UUID", c.UUID);
  SetField("Sender_TaxId", d.Emisor()->Rfc());
  SetField("Sender_Name", d.Emisor()->Nombre());
  SetField("Receptor_TaxId", d.Receptor()->Rfc());
  SetField("Receptor_Name", d.Receptor()->Nombre());
  // The code gets its catalogue text when exactly one row answers: "G03" becomes "G03-" followed
  // by Descripcion. A failed or empty lookup is not an error and leaves the bare code.
  std::string uso = d.Receptor()->UsoCFDI();
  TKVRQuery q("sat_usocfdi");
  if (KVRUserSession
              ->OpenDataset(&q,
                            "SELECT [Descripcion] FROM *globaldatabase*.[sat_usocfdi] WHERE [Id]=?",
                            "", "", Name() + " Uso CFDI", {uso})
              .rfind("OK", 0) == 0 &&
      q.RecordCount() == 1)
    uso += "-" + q.FieldByName("Descripcion").AsString();
  SetField("Uso_CFDI", uso);
  SetField("Currency_Id", d.Moneda());
  SetField("Currency_Exchange", ShownExchange(d.Moneda(), d.TipoCambio()));
  SetField("SubTotal", Shown(d.SubTotal()));
  SetField("Descuento", Shown(d.Descuento()));
  SetField("Total", Shown(d.Total()));
  SetField("Traslados", Shown(d.Impuestos()->TotalImpuestosTrasladados()));
  SetField("Retenidos", Shown(d.Impuestos()->TotalImpuestosRetenidos()));
  datasetCFDI.Post();
  return "OK";
}

// Works like CargaCFDI33, but puts the service's reply straight into lblStatus, adds up the taxes
// from their lines and ends with a blacklist check.
std::string TfrmCfdiValidationEdit::CargaCFDI32(const std::string& text) {
  std::string reply;
  if (Validate("Services/ServiceCFDI/Cfdi32Valida", text, reply) != 0) {
    lblStatus.Caption = reply.empty() ? kNotValid : reply;
    return lblStatus.Caption;
  }
  lblStatus.Caption = "OK";
  NewCfdiRow();
  cfdi::TCfdi32 c;
  c.LoadFromString(text);
  auto& d = *c.CFDPriv;
  if (Duplicate(c.UUID)) lblStatus.Caption = kLoadedBefore;
  SetField("TipoComprobante", d.tipoDeComprobante());
  SetField("Serie", d.serie());
  SetField("Number", d.folio());
  SetField("DateTime", CfdiDate(d.fecha()));
  SetField("UUID", c.UUID);
  SetField("Sender_TaxId", d.Emisor()->rfc());
  SetField("Sender_Name", d.Emisor()->nombre());
  SetField("Receptor_TaxId", d.Receptor()->rfc());
  SetField("Receptor_Name", d.Receptor()->nombre());
  SetField("Currency_Id", d.Moneda());
  SetField("Currency_Exchange", ShownExchange(d.Moneda(), d.TipoCambio()));
  SetField("SubTotal", Shown(d.subTotal()));
  SetField("Descuento", Shown(d.descuento()));
  SetField("Total", Shown(d.total()));
  // Summed by kind, with blanks and case ignored: IVA 160.00 and IEPS 30.00 give "190.00" in
  // Traslados. Withheld amounts count for IVA and ISR; other kinds are left out of these sums.
  TKVRMoney4 transferred, withheld;
  auto taxes = d.Impuestos();
  auto traslados = taxes->Traslados();
  for (int i = 0; i < traslados->Count(); ++i) {
    auto t = traslados->Traslado(i);
    const std::string kind = Upper(TrimBlanks(t->impuesto()));
    if (kind == "IVA" || kind == "IEPS") transferred += Amount(t->importe());
  }
  auto retenciones = taxes->Retenciones();
  for (int i = 0; i < retenciones->Count(); ++i) {
    auto r = retenciones->Retencion(i);
    const std::string kind = Upper(TrimBlanks(r->impuesto()));
    if (kind == "IVA" || kind == "ISR") withheld += Amount(r->importe());
  }
  SetField("Traslados", Shown(transferred));
  SetField("Retenidos", Shown(withheld));
  datasetCFDI.Post();
  // Comes after Post, so the data still shows when this check fails. Its answer then replaces the
  // caption in lblStatus and so blocks the save, while the method still returns "OK" and the
  // company's PDF is printed.
  const std::string black = BlackList33(KVRUserSession->KVRDatabase(), c);
  if (black != "OK") {
    lblListaNegra.Caption = black;
    lblStatus.Caption = black;
  } else {
    lblListaNegra.Caption.clear();
  }
  return "OK";
}

// ---- Save and clear.

void TfrmCfdiValidationEdit::btnToolBarPostJQButtonOptionsClick() {
  if (!btnToolBarPost.Enabled) throw EventRefused("Error: acción no disponible");
  SaveCFDI();
  ClearForm();
}

void TfrmCfdiValidationEdit::btnToolBarRefreshJQButtonOptionsClick() { ClearForm(); }

// The back end inserts the register row first, because its id is the Link_Id the attachments need;
// the files follow in a transaction of this form.
void TfrmCfdiValidationEdit::SaveCFDI() {
  if (lblStatus.Caption != "OK") {
    IWCGJQShowMessage.ShowMessage(lblStatus.Caption);
    return;
  }
  const std::string body = "{\"XmlB64\":" + JsonQuote(EncodeBase64(tmpXMLFile)) + "}";
  const std::string reply = KVRUserSession->RestClient().Send(
      krmPost, "Services/ServiceCFDI/Cfdi33InsertToEInvoice", body, "Id");
  const std::string id = KVRInsertedEInvoiceId(reply);
  if (id.empty()) {
    // The back end refused it: say why (nothing was saved).
    IWCGJQShowMessage.ShowMessage(KVRRestReplyMessage(reply).empty()
                                      ? "Error: el CFDI no se registró"
                                      : KVRRestReplyMessage(reply));
    return;
  }
  // Covers the attachments alone: the register row came from the REST call and stays if they fail.
  TKVRDBTransaction tx(KVRUserSession->KVRDatabase().DBConnection());
  const std::string now = TKVRDateTime::Now().SQLText();
  for (datasetFiles.First(); !datasetFiles.Eof(); datasetFiles.Next()) {
    // A recognised XML is typed "cfdi" and goes in through the REST call, so it is not attached a
    // second time.
    if (datasetFiles.FieldByName("File_Type").AsString() != "std") continue;
    TKVRQuery q(Name() + " Invoice Validation");
    const std::string status =
        KVRUserSession->ExecuteQuery(&q,
                                     "INSERT INTO *database*.[attachments] "
                                     "([Id],[Company],[Link_Id],[File],[File_Name],[File_Size],"
                                     "[File_DateTime],[File_Type]) VALUES (?,?,?,?,?,?,?,'std')",
                                     {KVRUserSession->NewId10(), KVRUserSession->CompanyId(), id,
                                      TKVRValue::Text(datasetFiles.FieldByName("File").AsString()),
                                      datasetFiles.FieldByName("File_Name").AsString(),
                                      datasetFiles.FieldByName("File_Size").AsInteger(), now});
    // Returning before Commit drops the attachments already inserted too: if the third of four
    // fails, none is kept.
    if (status.rfind("OK", 0) != 0) {
      KVRUserSession->LogErrors.push_back(status);
      IWCGJQShowMessage.ShowMessage("Error: el CFDI se registró, sus archivos no: " +
                                    einvoice::NoticeText(status));
      return;
    }
  }
  tx.Commit();
  App().Notify(NotifyKind::Success, "Guardado");
}

void TfrmCfdiValidationEdit::ClearForm() {
  // clear() alone sets the length to zero and can leave the old characters in the buffer, so they
  // are overwritten first.
  std::fill(tmpXMLFile.begin(), tmpXMLFile.end(), '\0');
  tmpXMLFile.clear();
  // The URLs are cleared as well as forgotten, because the destructor and ShowPdf would otherwise
  // forget them again and CompanyPdf would still see a supplier's PDF.
  for (TIWPdfViewer* v : {&viewerPDFVendor, &viewerPDFCompany, &viewerPDFValidation}) {
    if (!v->URL.empty()) App().ForgetCachedFile(v->URL);
    v->URL.clear();
  }
  // An empty caption is not "OK", so the next save needs a new upload.
  lblStatus.Caption.clear();
  if (datasetFiles.Active()) datasetFiles.EmptyTable();
  if (datasetCFDI.Active()) {
    // A row still being written is cancelled before the table is emptied, so no half-filled record
    // stays open.
    if (datasetCFDI.State() == TDataSetState::dsInsert ||
        datasetCFDI.State() == TDataSetState::dsEdit)
      datasetCFDI.Cancel();
    datasetCFDI.EmptyTable();
  }
}

}  // namespace kvr
