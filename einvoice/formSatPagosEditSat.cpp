// The payment complement's related CFDI ("CFDIs Relacionados"), the data
// of a third party ("Por Cuenta de Terceros") and the stamped CFDI's tab
// "SAT": the PDF in the viewer page, the workbook, the XML archive and the
// mail whose subject and body the user writes.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cfdi/print/entries/CfdiPrintEntries.h"
#include "core/data/KVR.DBDriver.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/UserSessionUnit.h"
#include "core/foundation/KVR.AnsiText.h"
#include "core/foundation/KVR.Base64.h"
#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.Utils.h"
#include "core/foundation/KVR.Zip.h"
#include "core/session/KVR.Rest.h"
#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "einvoice/KVREInvoiceRules.h"
#include "einvoice/KVRPaymentComplementRules.h"
#include "einvoice/formSatPagosEdit.h"
#include "einvoice/formTemplatePDFViewer.h"

namespace kvr {

using namespace web;
namespace fs = std::filesystem;

namespace {

// Serves three pages of the payment form: related CFDI, third-party data and delivery of the
// stamped CFDI. The first two edit their own datasets, datasetCfdiRelacionados and
// datasetTerceros, and store them inside InOpenDocument, mostly when the user changes page;
// tabsPagerJQTabOptionsSelect loads a page's data on entry and posts third-party data on leaving.
// The download and mail handlers share one path: StampedRow rereads the row and tests its status,
// PrintCfdi writes files under a unique base name, and the results are sent or shown. Temporary
// files are removed by the handlers, except a PDF passed to the viewer.
constexpr const char* kGrid = "Cuadrícula";
constexpr const char* kCfdi = "CFDI";
constexpr const char* kNoRowSelected = "No se seleccionó el renglon del registro";

// A file that cannot be opened gives an empty string, just as an empty file does.
// btnDownloadXlsClick therefore asks separately whether the file exists.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Removes whatever a printing or a mail may have left under one base name. The error_code form of
// remove does not throw, so a file that was not made is no obstacle.
void RemoveBase(const std::string& base) {
  std::error_code ec;
  for (const char* ext : {".pdf", ".xls", ".xml"}) fs::remove(base + ext, ec);
}

// A text file as the register writes them: UTF-8 with a byte-order mark,
// lines ending in CR LF.
std::string WithBom(const std::string& text) { return "\xEF\xBB\xBF" + NormalizeLinesCrLf(text); }

TIWImageButton& ImageButton(TIWAppForm& form, const char* name, Component& parent, const char* image,
                            const char* hint) {
  auto& b = form.Add<TIWImageButton>(name, &parent);
  // The name passed in is a stem: "_toolbar_xml" becomes files/_toolbar_xml_d.png, and
  // files/_toolbar_xml_h.png while the pointer is over it.
  b.ImageFile = std::string("files/") + image + "_d.png";
  b.ImageFileHover = std::string("files/") + image + "_h.png";
  b.Hint = hint;
  b.Caption = hint;
  return b;
}

}  // namespace

// ---- the page

void TfrmSatPagosEdit::MakeRelacionados(TIWTabPage& tab) {
  auto& type = AddGroup(tab, "grpTipoRelacion", "CFDi's Relacionados");
  BindDropDown(type, "ddwTipoRelacion", "SAT_TipoRelacion_Id", "Tipo Relación", dsSATCfdiRelacion, "Id",
               "TipoRelacionDesc");
  auto& tabs = Add<TIWTabs>("tabsRelacionados", &tab);
  auto& grid = Add<TIWTabPage>("tabRelacionadosGrid", &tabs);
  grid.Caption = kGrid;
  auto& form = Add<TIWTabPage>("tabRelacionadosCfdi", &tabs);
  form.Caption = kCfdi;
  tabs.OnChange = [this] { TabRelacionadosGridJQTabOptionsSelect(); };
  auto& g = Add<TIWGrid>("GridRelacionados", &grid);
  g.Source = &relatedRows;
  g.ShowSearch = false;
  g.Columns = {{"Serie", "Serie", 60},       {"Folio", "Folio", 70}, {"datetime", "Fecha", 130},
               {"Receptor", "Receptor", 200}, {"Total", "Total", 100}, {"Moneda", "Moneda", 60},
               {"uuid", "uuid", 240},         {"Id", "Id", 80}};
  for (auto& c : g.Columns) c.Sortable = c.Searchable = false;
  g.Buttons = {{"add", "", "plus", "Agregar Registro"},
               {"edit", "", "pencil", "Editar Registro"},
               {"delete", "", "trash", "Borrar Registro"},
               {"reload", "", "arrow-clockwise", "Recargar"}};
  // Adding, editing and deleting stop at a header status of 10 or more. Reloading is allowed in
  // any state, as it only reads the rows again.
  g.OnButtonClick = [this](const std::string& b) {
    if (b == "add") {
      if (HeaderStatus() >= 10) return;
      RelacionadoAdd();
      if (!GridRelacionados.SelectedKey.empty()) ShowRelatedTab(kCfdi);
    } else if (b == "edit") {
      if (HeaderStatus() >= 10 || GridRelacionados.SelectedKey.empty()) return;
      ShowRelatedTab(kCfdi);
      // The tab handler is called directly so that the row is located and opened for editing as
      // part of this click.
      TabRelacionadosGridJQTabOptionsSelect();
    } else if (b == "delete") {
      if (HeaderStatus() >= 10) return;
      const std::string key = GridRelacionados.SelectedKey;
      // The row is looked for before the question is put, so a key whose row has gone since the
      // last refresh gets the message instead of a confirmation.
      if (key.empty() || !datasetCfdiRelacionados.Active() ||
          !datasetCfdiRelacionados.Locate("Id", {key}, TLocateOptions{})) {
        IWCGJQShowMessage.ShowMessage(kNoRowSelected);
        return;
      }
      // The box is fetched by name at the click, because it is created further down, after this
      // handler is set.
      if (Open()) Made<TIWMessageBox>("IWCGJQShowMessageDeleteRelated").ShowConfirm();
    } else if (b == "reload") {
      KVRFormEdit.RefreshExtraDataset(3);
    }
  };
  WritingGridButtons(g, {"add", "delete"});
  auto& confirm = Add<TIWMessageBox>("IWCGJQShowMessageDeleteRelated");
  NeedsLetters(confirm, btnToolBarPost.Letters);
  confirm.Text = "¿Desea borrar el renglón seleccionado?";
  confirm.OkCaption = "Borrar";
  confirm.OnConfirm = [this] {
    // Tested again on the answer: the document may have been closed between the question and the
    // click on "Borrar".
    if (!Open()) throw EventRefused("Error: acción no disponible");
    DeleteSelectedRelated();
  };

  auto& box = AddGroup(form, "grpCfdiRelacionado", "Cfdi Relacionado");
  auto& drop = Add<TIWLabel>("lblCfdiRelacionado", &box);
  drop.Caption = "Cfdi Relacionado";
  auto& d = Add<TIWCGDropDownDataLink>("ddwCfdiRelacionado", &box);
  // The list shows CfdiDesc, but the row stores the Id of the chosen CFDI. Both names must match
  // the columns of the list behind dsCfdiRelacionadosList.
  d.SetDataField(dsCfdiRelacionados, "electronic_invoice_id");
  d.ListSource = &dsCfdiRelacionadosList;
  d.KeyField = "Id";
  d.ListField = "CfdiDesc";
  d.OnFilterDataSet = [this](TIWCGDropDownDataLink& s, TDataSet* ds, std::string& term) {
    KVRFormEditDropDawnDataLinkFilterDataSet(&s, ds, term);
  };
  // A choice is stored at once, without waiting for the user to leave the page.
  d.OnChange = [this] { PostRelated(); };
  BindText(box, "txtRelSerie", "Serie", "Serie / Folio", &dsCfdiRelacionados);
  BindText(box, "txtRelFolio", "Folio", "", &dsCfdiRelacionados);
  BindText(box, "txtRelFecha", "datetime", "Fecha", &dsCfdiRelacionados);
  BindText(box, "txtRelReceptor", "Receptor", "Receptor", &dsCfdiRelacionados);
  BindText(box, "txtRelTotal", "Total", "Total", &dsCfdiRelacionados);
  BindText(box, "txtRelMoneda", "Moneda", "Moneda", &dsCfdiRelacionados);
}

void TfrmSatPagosEdit::MakeTerceros(TIWTabPage& tab) {
  auto& tabs = Add<TIWTabs>("tabSubTerceros", &tab);
  tabs.OnChange = [this] { tabSubTercerosJQTabOptionsSelect(); };
  // Makes a page with one group in it and returns the group, not the page. A page that needs a
  // second group has to be looked up by name, as the taxes page is below.
  auto page = [&](const char* name, const char* caption, const char* group, const char* groupCaption)
      -> TIWGroupBox& {
    auto& p = Add<TIWTabPage>(name, &tabs);
    p.Caption = caption;
    return AddGroup(p, group, groupCaption);
  };
  auto& fiscal = page("tabTercerosFiscal", "Información Fiscal", "grpTercerosFiscal", "Terceros - Información Fiscal");
  const struct {
    const char* Field;
    const char* Caption;
    size_t Width;
  } texts[] = {{"rfc", "RFC", 15},           {"nombre", "Nombre", 100},        {"calle", "Calle", 120},
               {"noExterior", "No. Exterior", 15}, {"noInterior", "No. Interior", 15}, {"colonia", "Colonia", 80},
               {"localidad", "Localidad", 80}, {"referencia", "Referencia", 120}, {"municipio", "Deleg/Mpio", 80},
               {"estado", "Estado", 25},      {"pais", "País", 25},              {"codigoPostal", "C.P.", 5}};
  // Each entry gives a box named after its field, such as ediTer_rfc for rfc, limited to the width
  // in the table: 15 characters for rfc, 5 for codigoPostal.
  for (const auto& t : texts)
    BindEdit(fiscal, std::string("ediTer_") + t.Field, t.Field, t.Caption, &dsTerceros).MaxLength = t.Width;
  auto& part = page("tabTercerosParte", "Parte", "grpTercerosParte", "Terceros - Parte");
  BindNumber(part, "ediTer_cantidad", "cantidad", "Cantidad", &dsTerceros);
  BindEdit(part, "ediTer_unidad", "unidad", "Unidad", &dsTerceros).MaxLength = 10;
  BindEdit(part, "ediTer_noIdentificacion", "noIdentificacion", "No. Identificación", &dsTerceros).MaxLength = 30;
  BindEdit(part, "ediTer_descripcion", "descripcion", "Descripción", &dsTerceros).MaxLength = 200;
  BindMoney(part, "ediTer_valorUnitario", "valorUnitario", "Valor Unitario", &dsTerceros);
  BindMoney(part, "ediTer_importe", "importe", "Importe", &dsTerceros);
  auto& taxes = page("tabTercerosImpuestos", "Impuestos", "grpTercerosTraslados", "Terceros - Impuestos Trasladados");
  // The number is part of the column name: n = 2 binds Traslado2impuesto, Traslado2tasa and
  // Traslado2importe. The table must have a set of columns for every number the loop reaches, here
  // 1 to 3.
  for (int n = 1; n <= 3; ++n) {
    const std::string k = std::to_string(n);
    BindCombo(taxes, "cboTer_Traslado" + k + "impuesto", "Traslado" + k + "impuesto", "Impto.  " + k,
              {{"IVA", "IVA"}, {"IEPS", "IEPS"}}, &dsTerceros);
    BindNumber(taxes, "ediTer_Traslado" + k + "tasa", "Traslado" + k + "tasa", "Impto. Tasa " + k, &dsTerceros);
    BindMoney(taxes, "ediTer_Traslado" + k + "importe", "Traslado" + k + "importe", "Impto. Importe " + k,
               &dsTerceros);
  }
  // The name must be the one given to page() above; the result of the cast is used without a test.
  auto& impuestos = *dynamic_cast<TIWTabPage*>(FindComponent("tabTercerosImpuestos"));
  auto& withheld = AddGroup(impuestos, "grpTercerosRetenidos", "Terceros - Impuestos Retenidos");
  for (int n = 1; n <= 2; ++n) {
    const std::string k = std::to_string(n);
    BindCombo(withheld, "cboTer_Retencion" + k + "impuesto", "Retencion" + k + "impuesto", "Impto. Retenido " + k,
              {{"ISR", "ISR"}, {"IVA", "IVA"}}, &dsTerceros);
    BindMoney(withheld, "ediTer_Retencion" + k + "importe", "Retencion" + k + "importe",
               "Impto. Retenido Importe " + k, &dsTerceros);
  }
}

// The buttons are made whatever the state of the CFDI. Each handler does its own check through
// StampedRow when it is clicked.
void TfrmSatPagosEdit::MakeSat(TIWTabPage& tab) {
  auto& files = AddGroup(tab, "grpCFDI", "CFDI");
  Add<TIWLabel>("lblDescargar", &files).Caption = "Descargar";
  ImageButton(*this, "btnDownloadXML", files, "_toolbar_xml", "XML").OnClick = [this] { btnDownloadXMLClick(); };
  ImageButton(*this, "btnDownloadPDF", files, "_toolbar_pdf", "PDF").OnClick = [this] { btnDownloadPDFClick(); };
  ImageButton(*this, "btnDownloadXls", files, "_toolbar_excel", "Excel").OnClick = [this] { btnDownloadXlsClick(); };
  auto& mail = AddGroup(tab, "grpEmail", "Enviar email del CFDI");
  AddEdit(mail, "ediSendToEmail", "Enviar a:");
  AddEdit(mail, "ediEmailSubject", "Asunto");
  Add<TIWMemo>("ediEmailBody", &mail);
  auto& send = Add<TIWButton>("btnSendEMail", &mail);
  send.Caption = "Send";
  send.OnClick = [this] { btnSendEMailClick(); };
}

// ---- the tabs of the page

void TfrmSatPagosEdit::tabsPagerJQTabOptionsSelect() {
  const auto pages = tabsPager.Pages();
  // A negative ActivePage turns into a very large number here, so the comparison with pages.size()
  // covers both ends of the range.
  const auto at = static_cast<size_t>(tabsPager.ActivePage);
  // Returns early because OpenTerceros rereads the row and opens it for editing; the PostTerceros
  // at the end is meant for the other pages, where it stores what was typed before leaving this
  // one.
  if (at < pages.size() && pages[at] == &tabTerceros) return OpenTerceros();
  if (at < pages.size() && pages[at] == &tabRelacionados) {
    KVRFormEdit.RefreshExtraDataset(3);
    // The related page is entered on its grid, with the rows just reread.
    ShowRelatedTab(kGrid);
  }
  if (at < pages.size() && pages[at] == &tabSAT) KVRFormEdit.RefreshExtraDataset(1);
  PostTerceros();
}

// ---- related CFDI

void TfrmSatPagosEdit::FillCFDiRelacionados(TDataSet& row) {
  std::string serie, folio, moneda, date, uuid, total, receptor;
  const std::string cfdi = FieldText(row, "electronic_invoice_id");
  if (!cfdi.empty() && KVRUserSession) {
    TKVRQuery q(Name());
    // Without exactly one match the values stay empty, so the columns are cleared rather than left
    // from another CFDI: Folio 0, Total 0.0000, the rest blank. A failed lookup shows no message.
    if (IsOk(KVRUserSession->OpenDataset(&q,
                                       "SELECT [Serie],[Number],[Currency_Id],[DateTime],[UUID],[Receptor_Name],"
                                       "[Receptor_TaxId],[Total_Amount] FROM *database*.[electronic_invoice] WHERE "
                                       "[Id]=? AND [company]=?",
                                       "", "", Name() + " :related", {cfdi, KVRUserSession->CompanyId()})) &&
        q.RecordCount() == 1) {
      serie = FieldText(q, "Serie");
      folio = FieldText(q, "Number");
      moneda = FieldText(q, "Currency_Id");
      date = FieldText(q, "DateTime");
      uuid = FieldText(q, "UUID");
      receptor = FieldText(q, "Receptor_Name");
      TKVRMoney4 t;
      if (TKVRMoney4::TryParse(FieldText(q, "Total_Amount"), t)) total = t.ToString(4);
    }
  }
  row.FieldByName("Serie").SetAsString(serie);
  row.FieldByName("Folio").SetAsInteger(std::atoll(folio.c_str()));
  row.FieldByName("Moneda").SetAsString(moneda);
  row.FieldByName("datetime").SetAsString(date);
  row.FieldByName("uuid").SetAsString(uuid);
  row.FieldByName("Total").SetAsString(total.empty() ? "0.0000" : total);
  row.FieldByName("Receptor").SetAsString(receptor);
}

std::string TfrmSatPagosEdit::RelatedTabCaption() const {
  return tabsRelacionados.ActiveCaption(kGrid);
}

void TfrmSatPagosEdit::ShowRelatedTab(const char* caption) {
  tabsRelacionados.ShowPage(caption);
}

// Stores the related row being edited; with nothing pending it returns at once. Any refusal
// cancels the edit and is shown here, so callers get no result to test.
void TfrmSatPagosEdit::PostRelated() {
  if (!IsEditing(datasetCfdiRelacionados)) return;
  const std::string status = InOpenDocument([this] {
    // A related CFDI is a payment CFDI of this company.
    const std::string cfdi = FieldText(datasetCfdiRelacionados, "electronic_invoice_id");
    // An empty id is let through, because RelacionadoAdd creates its rows without a CFDI and the
    // user picks one afterwards.
    if (!cfdi.empty()) {
      TKVRQuery q(Name());
      const std::string st = KVRUserSession->OpenDataset(
          &q, "SELECT [Id] FROM *database*.[electronic_invoice] WHERE [Id]=? AND [Company]=?", "", "",
          Name() + " :related cfdi", {cfdi, KVRUserSession->CompanyId()});
      if (!IsOk(st)) return st;
      if (q.IsEmpty()) return std::string("Error: El CFDI relacionado no es de la empresa");
    }
    datasetCfdiRelacionados.Post();
    return std::string("OK");
  });
  if (!IsOk(status)) {
    if (IsEditing(datasetCfdiRelacionados)) datasetCfdiRelacionados.Cancel();
    ShowError(status);
  }
}

void TfrmSatPagosEdit::RelacionadoAdd() {
  if (!Open() || !KVRUserSession) return;
  // Stores the row in hand before the refresh below replaces the rows. If it is refused, it has
  // been cancelled with its message and the new row is still added.
  PostRelated();
  TKVRUserSession& s = *KVRUserSession;
  const std::string id = s.NewId10();
  std::string company = FieldText(dataset1, "Company");
  if (company.empty()) company = s.CompanyId();
  const std::string status = InOpenDocument([&] {
    TKVRQuery q(Name());
    return s.ExecuteQuery(&q,
                          "INSERT INTO *database*.[sat_payments_master_cfdirelacionados] ([Id],[company],"
                          "[sat_payments_id],[electronic_invoice_id]) VALUES (?,?,?,'')",
                          {id, company, HeaderId()});
  });
  if (!IsOk(status)) return ShowError(status);
  KVRFormEdit.RefreshExtraDataset(3);
  // The Id was made before the insert, so the new row can be selected and found again after the
  // refresh. It is opened for editing at once, ready for a CFDI to be chosen.
  GridRelacionados.SelectedKey = id;
  if (datasetCfdiRelacionados.Locate("Id", {id}, TLocateOptions{}) && Open()) datasetCfdiRelacionados.Edit();
}

// On the grid page it posts first and rereads second, so the rows shown include the last change.
// On the CFDI page it needs a selected row that still exists and otherwise goes back to the grid.
void TfrmSatPagosEdit::TabRelacionadosGridJQTabOptionsSelect() {
  if (RelatedTabCaption() == kGrid) {
    PostRelated();
    KVRFormEdit.RefreshExtraDataset(3);
    return;
  }
  const std::string key = GridRelacionados.SelectedKey;
  if (key.empty() || !datasetCfdiRelacionados.Active() ||
      !datasetCfdiRelacionados.Locate("Id", {key}, TLocateOptions{})) {
    ShowRelatedTab(kGrid);
    return;
  }
  // Extra dataset 4 is the one the drop-down's search also opens; it is renewed on entry, so the
  // list does not keep the result of an earlier search.
  KVRFormEdit.RefreshExtraDataset(4);
  if (Open() && !IsEditing(datasetCfdiRelacionados)) datasetCfdiRelacionados.Edit();
}

void TfrmSatPagosEdit::ddwCfdiRelacionadoDataLinkFilterDataSet(Component*, TDataSet*, std::string& ATerm) {
  // The term and the customer's RFC enter the statement bound.
  const std::string rfc = datasetContacts.Active() && !datasetContacts.IsEmpty()
                              ? FieldText(datasetContacts, "Tax_Id")
                              : CustomerRfc();
  KVRFormEdit.OpenExtraDatasetSearch(4, ATerm, rfc);
}

void TfrmSatPagosEdit::DeleteSelectedRelated() {
  const std::string id = GridRelacionados.SelectedKey;
  if (id.empty() || !KVRUserSession) return;
  // The pending edit is dropped first, so that a later post does not aim at a deleted row.
  if (IsEditing(datasetCfdiRelacionados)) datasetCfdiRelacionados.Cancel();
  const std::string status = InOpenDocument([&] {
    TKVRQuery q(Name());
    // Document and company are part of the condition, so a key that belongs to another payment
    // deletes nothing.
    return KVRUserSession->ExecuteQuery(&q,
                                        "DELETE FROM *database*.[sat_payments_master_cfdirelacionados] WHERE [Id]=? "
                                        "AND [sat_payments_id]=? AND [company]=?",
                                        {id, HeaderId(), KVRUserSession->CompanyId()});
  });
  if (!IsOk(status)) ShowError(status);
  GridRelacionados.SelectedKey.clear();
  KVRFormEdit.RefreshExtraDataset(3);
}

// ---- third parties

void TfrmSatPagosEdit::OpenTerceros() {
  if (!KVRUserSession) return;
  // Only an open document may get a new row. A closed one skips this block but is still read
  // below, so its stored data can be seen without being edited.
  if (Open()) {
    TKVRUserSession& s = *KVRUserSession;
    // One row per document: made the first time, inside the document's
    // step (and the unique index keeps a second one out).
    const std::string status = InOpenDocument([&] {
      TKVRQuery q(Name());
      std::string st = s.OpenDataset(&q,
                                     "SELECT [Id] FROM *database*.[sat_payments_master_por_cuenta_de_terceros] "
                                     "WHERE [sat_payments_id]=?",
                                     "", "", Name() + " :terceros", {HeaderId()});
      // Two cases end here: a failed query returns its error, and a row already present returns
      // the query's own success, so nothing is inserted.
      if (!IsOk(st) || !q.IsEmpty()) return st;
      return s.ExecuteQuery(&q,
                            "INSERT INTO *database*.[sat_payments_master_por_cuenta_de_terceros] ([Id],[Company],"
                            "[sat_payments_id]) VALUES (?,?,?)",
                            {s.NewId10(), s.CompanyId(), HeaderId()});
    });
    if (!IsOk(status)) ShowError(status);
  }
  KVRFormEdit.RefreshExtraDataset(6);
  if (Open() && datasetTerceros.Active() && !datasetTerceros.IsEmpty()) datasetTerceros.Edit();
}

// Called when the user moves between the inner pages and when another main page is opened. It is
// the step that writes the third-party boxes to the database.
void TfrmSatPagosEdit::PostTerceros() {
  if (!IsEditing(datasetTerceros)) return;
  const std::string status = InOpenDocument([this] {
    datasetTerceros.Post();
    return std::string("OK");
  });
  if (!IsOk(status)) {
    if (IsEditing(datasetTerceros)) datasetTerceros.Cancel();
    return ShowError(status);
  }
  // Post ends edit mode, so the row is opened again for the user to go on typing on the next inner
  // page.
  if (Open() && datasetTerceros.Active() && !datasetTerceros.IsEmpty()) datasetTerceros.Edit();
}

void TfrmSatPagosEdit::tabSubTercerosJQTabOptionsSelect() { PostTerceros(); }

// ---- the stamped CFDI

bool TfrmSatPagosEdit::SatOpen() const {
  const bool stamped = datasetEInvoice.Active() && !datasetEInvoice.IsEmpty();
  return einvoice::PaymentDownloadsOpen(stamped,
                                        stamped ? std::atoi(FieldText(datasetEInvoice, "Status").c_str()) : 0);
}

// Reads the CFDI made from this payment into the caller's query and says whether it may be
// delivered. A true answer also means KVRUserSession is set, which is why the callers use it
// without a test. A failed query is shown; a missing row or a closed gate returns false silently.
bool TfrmSatPagosEdit::StampedRow(TKVRQuery& row) {
  if (!KVRUserSession) return false;
  // The columns are those PrintCfdi and the XML handlers read from the row; one removed here would
  // be missing there. Should several rows match, the one with the lowest Id is used.
  const std::string status = KVRUserSession->OpenDataset(
      &row,
      "SELECT [Id],[Status],[XML],[Source_Text],[Type_Code] FROM *database*.[electronic_invoice] WHERE "
      "[Source_Id]=? AND [Company]=? ORDER BY [Id]",
      "", "", Name() + " :stamped", {HeaderId(), KVRUserSession->CompanyId()});
  if (!IsOk(status)) {
    ShowError(status);
    return false;
  }
  // The gate, as the stored row stands now.
  return !row.IsEmpty() && einvoice::PaymentDownloadsOpen(true, std::atoi(FieldText(row, "Status").c_str()));
}

// Callers append a file name directly, so the directory must already end in a separator. Without a
// web session the result is empty and the path becomes relative.
std::string TfrmSatPagosEdit::TempDirectory() const {
  auto* us = TIWUserSession::Of(const_cast<TfrmSatPagosEdit*>(this)->App());
  return us ? us->Services().TemporaryDirectory() : std::string();
}

// Turns an exception from the printing into the same kind of text as a returned error, so the
// download handlers have one result to compare with "OK".
std::string TfrmSatPagosEdit::PrintCfdi(const std::string& base, const TKVRQuery& row, const std::string& suffix) {
  try {
    return CreateCFDIPDFXLS_File(*KVRUserSession, base, FieldText(row, "XML"), FieldText(row, "Source_Text"),
                                 FieldText(row, "Id"), false, false, "", suffix);
  } catch (const std::exception& e) {
    return std::string("Error: ") + e.what();
  }
}

void TfrmSatPagosEdit::btnDownloadPDFClick() {
  TKVRQuery row(Name());
  if (!StampedRow(row)) return;
  TKVRUserSession& s = *KVRUserSession;
  // Fresh ids in the name keep two downloads from sharing files. From an id such as 0123456789 the
  // two cuts take 678 and 78; substr throws if the id is shorter than its start position.
  const std::string base = TempDirectory() + s.EntityId() + s.CompanyId() + s.NewId10() +
                           s.NewId10().substr(6, 3) + s.NewId10().substr(7, 2);
  const std::string suffix = s.ParametersDatabaseRead("CFDI_PDF_Suffix", "TfrmPurchasesSalesEdit_PDF_Show", "");
  const std::string result = PrintCfdi(base, row, suffix);
  if (result != "OK") {
    // A printing that fails part way may already have written a file, so the base name is cleared
    // before the error is shown.
    RemoveBase(base);
    return ShowError(result);
  }
  // The viewer takes the file into the session's memory at its first
  // render and removes it from disk; what else the printing left goes now.
  std::error_code ec;
  fs::remove(base + ".xls", ec);
  if (!fs::exists(base + ".pdf")) return;
  auto& viewer = App().CreateForm<TfrmTemplatePDFViewer>();
  // The name is set before the form is opened, since the viewer loads the file at its first
  // render. The PDF must therefore stay on disk when this method ends.
  viewer.FPDFFileName = base + ".pdf";
  OpenNewForm(viewer);
}

void TfrmSatPagosEdit::btnDownloadXlsClick() {
  TKVRQuery row(Name());
  if (!StampedRow(row)) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string base = TempDirectory() + s.CompanyId() + s.NewId10();
  const std::string result = PrintCfdi(base, row, "");
  if (result != "OK") {
    RemoveBase(base);
    return ShowError(result);
  }
  std::string book = ReadBytes(base + ".xls");
  // Existence is noted before RemoveBase deletes the file; asked afterwards, it would always be
  // false. An existing but empty workbook is still sent, while a missing one sends nothing.
  const bool made = fs::exists(base + ".xls");
  RemoveBase(base);
  // Only the last part of the path becomes the download's name, which keeps the server's directory
  // out of it.
  if (made) App().SendContent(std::move(book), fs::path(base).filename().string() + ".xls");
}

void TfrmSatPagosEdit::btnDownloadXMLClick() {
  TKVRQuery row(Name());
  if (!StampedRow(row)) return;
  const std::string id = FieldText(row, "Id");
  // The archive is built in memory from the stored XML, so this handler has no temporary file to
  // remove.
  TKVRMemoryStream source(WithBom(FieldText(row, "XML"))), zip;
  if (!AddStreamToZip(source, einvoice::PaymentXmlEntryName(id), zip))
    return ShowError("Error: no se pudo comprimir " + einvoice::PaymentXmlEntryName(id));
  App().SendContent(zip.Data(), einvoice::PaymentXmlArchiveName(id), "application/zip");
}

void TfrmSatPagosEdit::btnSendEMailClick() {
  const std::string to = ediSendToEmail.Text;
  // A recipient of nothing but blanks ends the click before any query or printing.
  if (TrimBlanks(to).empty()) return;
  TKVRQuery row(Name());
  if (!StampedRow(row)) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string base = TempDirectory() + s.NewId10();
  const std::string xml = FieldText(row, "XML");
  {
    // The block closes the stream, and so flushes the file, before FileToBase64 reads it further
    // down.
    std::ofstream out(base + ".xml", std::ios::binary);
    out << WithBom(xml);
  }
  PrintCfdi(base, row, "");
  einvoice::TPaymentMailFacts facts;
  facts.From = s.KVRServerController ? s.KVRServerController->CFDIMailFrom : "";
  facts.To = to;
  facts.Subject = ediEmailSubject.Text;
  facts.Body = ediEmailBody.Text;
  facts.FileName = einvoice::DownloadName(xml);
  // Both files are read into the request before RemoveBase deletes them; the order cannot be
  // turned round.
  facts.PdfBase64 = FileToBase64(base + ".pdf");
  facts.XmlBase64 = FileToBase64(base + ".xml");
  RemoveBase(base);
  // The reply is the mail service's; nothing of it is shown.
  try {
    s.RestClient().Send(krmPost, "Services/ServiceEmail/SendMail", KVRSendMailBody(einvoice::PaymentMailRequest(facts)),
                        "");
  } catch (const EKVRRestTransportError& ex) {
    // A transport failure is added to the session's LogErrors and not shown on the page. Other
    // kinds of exception are not caught here and pass on to the caller.
    s.LogErrors.push_back(std::string("Error: ") + ex.what());
  }
}

}  // namespace kvr
