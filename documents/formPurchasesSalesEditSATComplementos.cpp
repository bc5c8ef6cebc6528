/*
 * Edits the complement data of one document: a header row with the CCE and INE fields, and, for
 * the goods row chosen in the grid, a complement row and some fields of the line itself. The first
 * render makes the header row if it is absent and fills the grid; a line tab then opens its data
 * through OpenLine. Typed values wait in three datasets until PostComplements stores them in one
 * transaction, after locking the document and checking its status. Save, Back and the return to
 * the goods tab all go through it. Values are stored only below Status 10, but the empty rows are
 * made at any status.
 */
#include "documents/formPurchasesSalesEditSATComplementos.h"

#include <map>
#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

namespace {

// Makes combo items whose two parts are the same text, so what the user sees is also what is
// stored.
std::vector<ListItem> Items(std::initializer_list<const char*> texts) {
  std::vector<ListItem> out;
  for (const char* t : texts) out.push_back({t, t});
  return out;
}

// Reads a number without throwing: a missing field, a NULL or a value that cannot be converted
// gives 0. DocumentOpen relies on this, so a NULL Status counts as below 10.
double Number(const TDataSet& ds, const char* field) {
  const TField* f = ds.FindField(field);
  if (!f || f->IsNull()) return 0;
  try {
    return f->AsFloat();
  } catch (const std::exception&) {
    return 0;
  }
}

// The goods page's name, used to create the page, to show it and to recognise it in the tab
// handler.
constexpr const char* kGoods = "tabPartidas";

}  // namespace

// Merges lines with the same Identification into one row, in order of first appearance. Lines A×2,
// B×1, A×3 give row 1 with A and 5, and row 2 with B and 1. Id and description come from the first
// line of the group, and later lines add only their quantity. Lines with an empty Identification
// share one key and so form one row.
std::vector<TGoodsRow> GroupGoods(const std::vector<TGoodsLine>& lines) {
  std::vector<TGoodsRow> rows;
  // Holds positions in rows and not pointers, since push_back may move the elements.
  std::map<std::string, size_t> at;
  for (const auto& l : lines) {
    auto found = at.find(l.Identification);
    if (found != at.end()) {
      rows[found->second].Quantity += l.Quantity;
      continue;
    }
    TGoodsRow r;
    r.Line = static_cast<int>(rows.size()) + 1;
    r.Id = l.Id;
    r.Identification = l.Identification;
    // Joins the parts that are not empty with single spaces: "P1", "" and "Azul" give "P1 Azul".
    for (const std::string* part : {&l.Identification, &l.ItemDescription, &l.Description})
      if (!part->empty()) r.FullDescription += (r.FullDescription.empty() ? "" : " ") + *part;
    r.Quantity = l.Quantity;
    // Taken before push_back, when the size is still the index the new row will get.
    at[l.Identification] = rows.size();
    rows.push_back(std::move(r));
  }
  return rows;
}

// The initializer of IWCGJQTabs1 runs MakePage, since the tab strip exists only after that, and
// gridGoods is then found among the controls it made. Members are initialized in declaration
// order, so in the class the datasets and data sources MakePage uses must come before IWCGJQTabs1,
// and gridGoods after it.
TfrmPurchasesSalesEditSATComplementos::TfrmPurchasesSalesEditSATComplementos(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmPurchasesSalesEditSATComplementos"),
      IWCGJQTabs1(*[this]() -> TIWTabs* {
        MakePage();
        return dynamic_cast<TIWTabs*>(FindComponent("IWCGJQTabs1"));
      }()),
      gridGoods(Made<TIWGrid>("gridGoods")) {
  IWCGJQTabs1.OnChange = [this] { IWCGJQTabs1JQTabOptionsSelect(); };
  gridGoods.Source = &goodsRows;
  gridGoods.ShowSearch = false;
  // The grid only lists and selects goods, so it has no buttons. Its SelectedKey, the Id of a
  // group's first line, is what the line tabs open.
  gridGoods.Buttons.clear();
  gridGoods.Columns = {{"Line", "Ln.", 40}, {"Full_Description", "Descripción", 300}, {"Quantity", "Cantidad"},
                       {"Id", "Id", 80}};
  for (auto& c : gridGoods.Columns) c.Sortable = c.Searchable = false;
}

TfrmPurchasesSalesEditSATComplementos::~TfrmPurchasesSalesEditSATComplementos() = default;

// Declares the queries, the fields of the tables filled by code, and all tabs and bound controls;
// returns the "CFDI" page. It runs inside the constructor's initializer list, before the
// constructor's body, so the grid's columns and the tab handler are not set yet.
TIWTabPage& TfrmPurchasesSalesEditSATComplementos::MakePage() {
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[purchases_sales_master] WHERE [Id]='*currentid*'");
  // The company is part of the filter as well as the id, and the header dataset below is filtered
  // the same way.
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  dsHeader.SetDataSet(&datasetHeader);
  dsGoods.SetDataSet(&datasetGoods);
  dsLineComplement.SetDataSet(&datasetLineComplement);
  dsLine.SetDataSet(&datasetLine);
  // No query defines these fields. ReadGoods fills them by name, and the grid's columns use the
  // same names, so the three places must agree.
  for (const char* f : {"Id", "Identification", "Full_Description"})
    datasetGoods.AddField(f, TFieldType::ftString, 400);
  datasetGoods.AddField("Line", TFieldType::ftInteger, 0);
  datasetGoods.AddField("Quantity", TFieldType::ftFloat, 0);
  dataset1Labels.AddField("Contact", TFieldType::ftString, 150);
  // The header row is loaded by the form kit as an extra dataset; the two line datasets are opened
  // by OpenLine instead.
  auto& header = KVRFormEdit.ExtraDatasets.Add();
  header.Datasource = &dsHeader;
  header.SQL.SetText("SELECT * FROM *database*.[purchases_sales_master_sat_complementos] WHERE *filter*");
  header.FilterCurRec.SetText("[Purchases_Sales_Id]='*currentid*' AND [Company]='*company*'");

  auto& cfdi = AddTab("tabCFDI", "CFDI", /*opensFirst=*/true);
  auto& doc = AddGroup(cfdi, "grpDocument", "Documento");
  BindText(doc, "txtType_Code", "Type_Code", "Transaction");
  BindText(doc, "txtNumber", "Number", "");
  BindText(doc, "txtDateTime", "DateTime", "Fecha/Hora");
  BindLabel(doc, "txtContact", "Contact", "Cte./Prov.");

  auto& cce = AddTab("tabCCE", "CCE");
  BindCheckBox(cce, "chkcceActivo", "cceActivo", "Agrega Complemento CCE", &dsHeader);
  auto& trade = AddGroup(cce, "grpCCE", "CCE - Comercio Exterior");
  BindCombo(trade, "cbocce_TipoOperacion", "cce_TipoOperacion", "Tipo Operación", Items({"2"}), &dsHeader);
  BindCombo(trade, "cbocce_ClaveDePedimento", "cce_ClaveDePedimento", "Clave de Pedimento", Items({"A1"}), &dsHeader);
  BindEdit(trade, "edicce_CertificadoOrigen", "cce_CertificadoOrigen", "Certificado Origen", &dsHeader);
  BindEdit(trade, "edicce_NumCertificadoOrigen", "cce_NumCertificadoOrigen", "NumCertificadoOrigen", &dsHeader);
  BindEdit(trade, "edicce_NumeroExportadorConfiable", "cce_NumeroExportadorConfiable", "Núm Exportador", &dsHeader);
  BindCombo(trade, "cbocce_Incoterm", "cce_Incoterm", "Incoterm",
            Items({"CFR", "CIF", "CPT", "CIP", "DAF", "DAP", "DAT", "DES", "DEQ", "DDU", "DDP", "EXW", "FCA", "FAS",
                   "FOB"}),
            &dsHeader);
  BindEdit(trade, "edicce_Subdivision", "cce_Subdivision", "Subdivisión", &dsHeader);
  BindEdit(trade, "edicce_Observaciones", "cce_Observaciones", "Observaciones", &dsHeader);
  BindNumber(trade, "edicce_TipoCambioUSD", "cce_TipoCambioUSD", "Tipo Cambio USD", &dsHeader, "#,##0.0000##");
  BindMoney(trade, "edicce_TotalUSD", "cce_TotalUSD", "Total USD", &dsHeader);
  BindEdit(AddGroup(cce, "grpCCEEmisor", "CCE - Emisor"), "edicceEmisor_Curp", "cceEmisor_Curp", "CURP", &dsHeader);
  BindEdit(AddGroup(cce, "grpCCEReceptor", "CCE - Receptor"), "edicceReceptor_NumRegIdTrib",
           "cceReceptor_NumRegIdTrib", "NumRegIdTrib", &dsHeader);
  auto& to = AddGroup(cce, "grpCCEDestinatario", "CCE - Destinatario");
  BindEdit(to, "edicceDestinatario_NumRegIdTrib", "cceDestinatario_NumRegIdTrib", "NumRegIdTrib", &dsHeader);
  BindEdit(to, "edicceDestinatario_Nombre", "cceDestinatario_Nombre", "Nombre", &dsHeader);
  auto& address = AddGroup(cce, "grpCCEDomicilio", "CCE - Destinatario - Domicilio");
  // Each suffix gives both the control's name and the column: "Calle" makes edicceDomicilio_Calle
  // bound to cceDomicilio_Calle. Changing a suffix therefore changes the column that is written.
  const std::pair<const char*, const char*> addressFields[] = {
      {"Calle", "Calle"},           {"NumeroExterior", "No. Ext"}, {"NumeroInterior", "No. Int."},
      {"Colonia", "Colonia"},       {"Localidad", "Localidad"},    {"Referencia", "Referencia"},
      {"Municipio", "Municipio"},   {"Estado", "Estado"},          {"Pais", "País"},
      {"CodigoPostal", "C.P."}};
  for (const auto& [f, caption] : addressFields)
    BindEdit(address, std::string("edicceDomicilio_") + f, std::string("cceDomicilio_") + f, caption, &dsHeader);
  auto& edit = Add<TIWButton>("btnEdit_CCE_Details", &cce);
  edit.Caption = "Editar Partidas Factura -->";
  edit.OnClick = [this] { btnEdit_CCE_DetailsJQButtonOptionsClick(); };

  auto& ine = AddTab("tabINE", "INE");
  auto& ineBox = AddGroup(ine, "grpINE", "Complemento INE - Instituto Nacional Electoral");
  BindCheckBox(ineBox, "chkineActivo", "ineActivo", "Agrega Complemento INE", &dsHeader);
  auto& ineFields = AddGroup(ine, "grpINEFields", "INE");
  BindCombo(ineFields, "cboine_TipoProceso", "ine_TipoProceso", "Tipo Proceso",
            Items({"Ordinario", "Precampaña", "Campaña"}), &dsHeader);
  BindCombo(ineFields, "cboine_TipoComite", "ine_TipoComite", "Tipo Comité",
            Items({"Ejecutivo Nacional", "Ejecutivo Estatal"}), &dsHeader);
  BindEdit(ineFields, "ediine_IdContabilidad", "ine_IdContabilidad", "Id Contabilidad", &dsHeader);
  BindCombo(ineFields, "cboineEntidad_ClaveEntidad", "ineEntidad_ClaveEntidad", "Clave Entidad",
            Items({"AGU", "BCN", "BCS", "CAM", "CHP", "CHH", "COA", "COL", "DIF", "DUR", "GUA", "GRO", "HID", "JAL",
                   "MEX", "MIC", "MOR", "NAY", "NLE", "OAX", "PUE", "QTO", "ROO", "SLP", "SIN", "SON", "TAB", "TAM",
                   "TLA", "VER", "YUC", "ZAC"}),
            &dsHeader);
  BindCombo(ineFields, "cboineEntidad_Ambito", "ineEntidad_Ambito", "Ámbito", Items({"Local", "Federal"}), &dsHeader);
  BindEdit(ineFields, "ediineEntidadContabilidad_IdContabilidad", "ineEntidadContabilidad_IdContabilidad",
           "Entidad IdContabilidad", &dsHeader);

  auto& lines = AddTab("tabPartidasFactura", "Partidas Factura");
  // The constructor finds this strip by its name to initialize IWCGJQTabs1.
  auto& tabs = Add<TIWTabs>("IWCGJQTabs1", &lines);
  auto page = [&](const char* name, const char* caption) -> TIWTabPage& {
    auto& p = Add<TIWTabPage>(name, &tabs);
    p.Caption = caption;
    return p;
  };
  auto& goods = page(kGoods, "Partidas");
  auto& lineCce = page("tabLineCCE", "CCE");
  auto& retail = page("tabLineDetallista", "Detallista");
  auto& predial = page("tabLineCuentaPredial", "CuentaPredial");
  Add<TIWGrid>("gridGoods", &goods);
  auto& merch = AddGroup(lineCce, "grpMercancias", "Mercancías");
  const std::pair<const char*, const char*> merchFields[] = {
      {"NoIdentificacion", "No. Ident"},           {"FraccionArancelaria", "Fracc. Arancelaria"},
      {"CantidadAduana", "Cantidad Aduana"},       {"UnidadAduana", "Unidad Aduana"},
      {"ValorUnitarioAduana", "Valor Unit. Aduana"}, {"ValorDolares", "Valor Dolares"}};
  // These fields belong to the line's complement row, opened by OpenLine, and not to the header
  // row used by the tabs above.
  for (const auto& [f, caption] : merchFields)
    BindEdit(merch, std::string("edicceMercancias_") + f, std::string("cceMercancias_") + f, caption,
             &dsLineComplement);
  auto& specific = AddGroup(lineCce, "grpDescripcionesEspecificas", "Descripciones Especificas");
  const std::pair<const char*, const char*> specificFields[] = {
      {"Marca", "Marca"}, {"Modelo", "Modelo"}, {"SubModelo", "SubModelo"}, {"NumeroSerie", "Número Serie"}};
  for (const auto& [f, caption] : specificFields)
    BindEdit(specific, std::string("edicceMercanciasDescripcionesEspecificas_") + f,
             std::string("cceMercanciasDescripcionesEspecificas_") + f, caption, &dsLineComplement);
  auto& product = AddGroup(retail, "grpProducto", "Producto");
  // This group and "Cuenta Predial" are bound to dsLine, so they edit the document's own line in
  // purchases_sales_detail and not a complement table.
  BindEdit(product, "ediBarcode_Retailer", "Barcode_Retailer", "Código de Barra", &dsLine).MaxLength = 13;
  BindEdit(product, "ediSKU_Retailer", "SKU_Retailer", "SKU Cliente", &dsLine).MaxLength = 15;
  BindEdit(AddGroup(predial, "grpCuentaPredial", "Cuenta Predial"), "ediSAT_CuentaPredial_Numero",
           "SAT_CuentaPredial_Numero", "Número", &dsLine);
  return cfdi;
}

// Gives the loaded row's Id, or the form's current id when no row is loaded.
std::string TfrmPurchasesSalesEditSATComplementos::DocumentId() const {
  const std::string id = FieldText(dataset1, "Id");
  return id.empty() ? KVRFormEdit.CurrentId : id;
}

// Judges by the status loaded in the form, which may be older than the stored one. That is enough
// to decide whether to go into edit; before writing, PostComplements checks the stored status
// under a lock.
bool TfrmPurchasesSalesEditSATComplementos::DocumentOpen() const {
  if (!dataset1.Active() || dataset1.IsEmpty() || RecordReadOnly()) return false;
  return Number(dataset1, "Status") < 10;
}

// Rebuilds the goods table from the stored lines. The LEFT JOIN keeps lines without an item, and
// ordering by Line and then Id fixes which line is the first of its group and so gives the group
// its Id.
void TfrmPurchasesSalesEditSATComplementos::ReadGoods() {
  std::vector<TGoodsLine> lines;
  TKVRQuery q(Name());
  const std::string status = KVRUserSession->OpenDataset(
      &q,
      "SELECT D.[Id], D.[Identification], D.[Quantity], D.[Description], I.[Description] AS [ItemDescription] "
      "FROM *database*.[purchases_sales_detail] D LEFT JOIN *database*.[items] I ON I.[Id]=D.[Item_Id] "
      "WHERE D.[Purchases_Sales_Id]=? ORDER BY D.[Line], D.[Id]",
      "", "", Name() + " Goods", {DocumentId()});
  // A failed query leaves lines empty, so the grid is emptied and does not keep old rows.
  if (IsOk(status))
    for (q.First(); !q.Eof(); q.Next())
      lines.push_back({FieldText(q, "Id"), FieldText(q, "Identification"), FieldText(q, "ItemDescription"),
                       FieldText(q, "Description"), Number(q, "Quantity")});
  // The table has to be open before it can be emptied and filled.
  if (!datasetGoods.Active()) datasetGoods.Open();
  datasetGoods.EmptyTable();
  for (const auto& r : GroupGoods(lines)) {
    datasetGoods.Append();
    datasetGoods.FieldByName("Id").SetAsString(r.Id);
    datasetGoods.FieldByName("Identification").SetAsString(r.Identification);
    datasetGoods.FieldByName("Full_Description").SetAsString(r.FullDescription);
    datasetGoods.FieldByName("Line").SetAsInteger(r.Line);
    datasetGoods.FieldByName("Quantity").SetAsFloat(r.Quantity);
    datasetGoods.Post();
  }
  // The grid's rows are reloaded after the whole table is filled.
  goodsRows.Reload();
}

// Runs on each render. Comparing Started before and after the base call finds the render that
// started the form, and the first block runs only then; the rest is repeated each time.
void TfrmPurchasesSalesEditSATComplementos::IWAppFormRender() {
  const bool started = KVRFormEdit.Started();
  TfrmTemplateEdit3::IWAppFormRender();
  if (!KVRFormEdit.Started()) return;
  if (!started) {
    tabAttachments.Visible = false;
    tabsPager.ActivePage = 0;
    // The page is looked up by name because its position depends on the other tabs; index 0 stays
    // if it is not found.
    for (size_t i = 0; i < tabsPager.Pages().size(); ++i)
      if (tabsPager.Pages()[i]->Name() == "tabCFDI") tabsPager.ActivePage = static_cast<int>(i);
    ShowLineTab(kGoods);
    // The contact's name.
    TKVRQuery c(Name() + " FillLabels");
    if (IsOk(KVRUserSession->OpenDataset(
            &c, "SELECT [Name] FROM *database*.[contacts_legal_entities] WHERE [Company]=? AND [Id]=?", "", "",
            Name() + " FillLabels",
            {KVRUserSession->CompanyId(), FieldText(dataset1, "Customer_Supplier_Contact_Legal_Entity_Id")}))) {
      if (!dataset1Labels.Active()) dataset1Labels.Open();
      // The label table holds a single row, so it is appended the first time and edited
      // afterwards.
      if (dataset1Labels.IsEmpty()) dataset1Labels.Append(); else dataset1Labels.Edit();
      dataset1Labels.FieldByName("Contact").SetAsString(FieldText(c, "Name"));
      dataset1Labels.Post();
    }
    // The document's header row, made once, whatever its status.
    if (datasetHeader.Active() && datasetHeader.IsEmpty() && dataset1.Active() && !dataset1.IsEmpty()) {
      TKVRQuery q(Name());
      // The document's id serves both as the row's own Id and as its link to the document.
      const std::string status = KVRUserSession->ExecuteQuery(
          &q,
          "INSERT INTO *database*.[purchases_sales_master_sat_complementos] ([Id],[Purchases_Sales_Id],[Company]) "
          "VALUES (?,?,?)",
          {DocumentId(), DocumentId(), FieldText(dataset1, "Company")});
      if (!IsOk(status)) App().Notify(NotifyKind::Error, StatusTextForNotice(status));
      // Loads the new row into datasetHeader, which was read while it was still empty; without it
      // the test below would find nothing to edit.
      KVRFormEdit.Refresh();
    }
    ReadGoods();
  }
  // Repeated on each render, so that the header row is in edit again after a save or a refresh, as
  // long as the document is open.
  if (DocumentOpen() && datasetHeader.Active() && !datasetHeader.IsEmpty() && !IsEditing(datasetHeader))
    datasetHeader.Edit();
  // Nothing of the document itself changes here.
  for (auto* b : {&btnToolBarDelete, &btnToolBarCloneMainRecord, &btnToolBarApprove, &btnToolBarCancel})
    b->Enabled = false;
}

// Stores what is in edit in the three datasets, all in one transaction. Returns "OK" or a text
// starting with "Error". When the form already knows the document is closed, the edits are
// cancelled and the answer is still "OK", so that leaving the form or changing tab goes on without
// an error.
std::string TfrmPurchasesSalesEditSATComplementos::PostComplements() {
  if (!KVRUserSession) return "Error: sin sesión";
  // Cancels the pending edits; datasets that are not in edit are left alone.
  auto drop = [this] {
    for (TDataSet* ds : std::initializer_list<TDataSet*>{&datasetHeader, &datasetLineComplement, &datasetLine})
      if (IsEditing(*ds)) ds->Cancel();
  };
  if (!DocumentOpen()) {
    drop();
    return "OK";
  }
  TKVRUserSession& s = *KVRUserSession;
  try {
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    // The document's row is locked and found still below 10 first.
    bool found = false;
    std::int64_t stored = 0;
    // The status loaded in the form may be out of date. If it was loaded as 0 and another session
    // has since set 10, stored is 10 and the write is refused. The lock is taken before the posts
    // so that the status checked is the one they are written under.
    const std::string status = LockedStatus(s, "purchases_sales_master", DocumentId(), Name(), found, stored);
    if (!IsOk(status)) throw std::runtime_error(status);
    if (!found || stored >= 10) {
      drop();
      return "Error: El documento ya no es editable: otra sesión cambió su estado";
    }
    // Commit comes after the last post, so a post that throws skips it.
    for (TDataSet* ds : std::initializer_list<TDataSet*>{&datasetHeader, &datasetLineComplement, &datasetLine})
      if (IsEditing(*ds)) ds->Post();
    tx.Commit();
  } catch (const std::exception& e) {
    drop();
    const std::string what = e.what();
    // Adds the prefix only when it is missing: "timeout" becomes "Error: timeout", while "Error:
    // timeout" stays as it is.
    return what.rfind("Error", 0) == 0 ? what : "Error: " + what;
  }
  // Posting ended the edits, so rows that are loaded go back into edit and the user can keep
  // typing.
  for (TDataSet* ds : std::initializer_list<TDataSet*>{&datasetHeader, &datasetLineComplement, &datasetLine})
    if (ds->Active() && !ds->IsEmpty() && DocumentOpen()) ds->Edit();
  return "OK";
}

void TfrmPurchasesSalesEditSATComplementos::btnToolBarPostJQButtonOptionsClick() {
  const std::string status = PostComplements();
  if (IsOk(status))
    App().Notify(NotifyKind::Success, "Guardado");
  else
    App().Notify(NotifyKind::Error, StatusTextForNotice(status));
}

// Saves before calling the base handler, which leaves the form. A failed save is notified but does
// not stop the return.
void TfrmPurchasesSalesEditSATComplementos::btnToolBarBackJQButtonOptionsClick() {
  const std::string status = PostComplements();
  if (!IsOk(status)) App().Notify(NotifyKind::Error, StatusTextForNotice(status));
  TfrmTemplateEdit3::btnToolBarBackJQButtonOptionsClick();
}

// The goods come from this form's own query, so they are read again after the base refresh. The
// goods tab is then shown, to choose a line from the new rows.
void TfrmPurchasesSalesEditSATComplementos::btnToolBarRefreshJQButtonOptionsClick() {
  TfrmTemplateEdit3::btnToolBarRefreshJQButtonOptionsClick();
  ReadGoods();
  ShowLineTab(kGoods);
}

// Only moves the pager to the lines' page; nothing is saved or opened here.
void TfrmPurchasesSalesEditSATComplementos::btnEdit_CCE_DetailsJQButtonOptionsClick() {
  for (size_t i = 0; i < tabsPager.Pages().size(); ++i)
    if (tabsPager.Pages()[i]->Name() == "tabPartidasFactura") tabsPager.ActivePage = static_cast<int>(i);
}

// Makes the line page with this name active; an unknown name changes nothing.
void TfrmPurchasesSalesEditSATComplementos::ShowLineTab(const std::string& name) {
  const auto pages = IWCGJQTabs1.Pages();
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i]->Name() == name) IWCGJQTabs1.ActivePage = static_cast<int>(i);
}

// Loads the complement row and the line itself for one detail Id, and puts both in edit if the
// document is open. The Id is that of the group's first line, so the other lines merged into the
// same goods row are not touched. Both datasets are reused from line to line, so pending edits
// must be posted before the call.
void TfrmPurchasesSalesEditSATComplementos::OpenLine(const std::string& id) {
  TKVRUserSession& s = *KVRUserSession;
  s.OpenDataset(&datasetLineComplement,
                "SELECT * FROM *database*.[purchases_sales_detail_sat_complementos] WHERE [Id]=? AND [Company]=?", "",
                "", Name(), {id, s.CompanyId()});
  if (datasetLineComplement.Active() && datasetLineComplement.IsEmpty()) {
    // The line's row, made when its tab first opens, whatever the status.
    TKVRQuery q(Name());
    // The line's id is used both as the row's own Id and as its link to the line. The dataset is
    // then opened again, since it was read before the row existed.
    s.ExecuteQuery(&q,
                   "INSERT INTO *database*.[purchases_sales_detail_sat_complementos] ([Id],"
                   "[Purchases_Sales_Detail_Id],[Company]) VALUES (?,?,?)",
                   {id, id, s.CompanyId()});
    s.OpenDataset(&datasetLineComplement,
                  "SELECT * FROM *database*.[purchases_sales_detail_sat_complementos] WHERE [Id]=? AND [Company]=?",
                  "", "", Name(), {id, s.CompanyId()});
  }
  // Filtering by the document as well keeps a line of another document from being opened here.
  s.OpenDataset(&datasetLine,
                "SELECT * FROM *database*.[purchases_sales_detail] WHERE [Id]=? AND [Purchases_Sales_Id]=?", "", "",
                Name(), {id, DocumentId()});
  if (DocumentOpen()) {
    // Both datasets are tested again because an open may have failed or found no row.
    if (datasetLineComplement.Active() && !datasetLineComplement.IsEmpty()) datasetLineComplement.Edit();
    if (datasetLine.Active() && !datasetLine.IsEmpty()) datasetLine.Edit();
  }
}

// Runs on a change of line tab. Returning to the goods saves the typed values and rebuilds the
// grid; going to another tab stores the previous line's edits and opens the selected line. Without
// a selected row the goods tab is shown again.
void TfrmPurchasesSalesEditSATComplementos::IWCGJQTabs1JQTabOptionsSelect() {
  const auto pages = IWCGJQTabs1.Pages();
  // A negative index turns into a huge size_t, fails the range test and is treated as the goods
  // page.
  const auto at = static_cast<size_t>(IWCGJQTabs1.ActivePage);
  const std::string shown = at < pages.size() ? pages[at]->Name() : std::string(kGoods);
  const std::string selected = gridGoods.SelectedKey;
  if (selected.empty()) {
    ShowLineTab(kGoods);
    return;
  }
  if (shown == kGoods) {
    // What was typed on the line tabs, saved while the document is open.
    const std::string status = PostComplements();
    if (!IsOk(status)) App().Notify(NotifyKind::Error, StatusTextForNotice(status));
    // Rebuilds the rows, after which the selection is set again from the copy taken above.
    ReadGoods();
    gridGoods.SelectedKey = selected;
    return;
  }
  // Besides checking that the row still exists, this puts datasetGoods on it, and its
  // Identification is read from there below.
  if (!datasetGoods.Locate("Id", {selected}, TLocateOptions{})) {
    ShowLineTab(kGoods);
    return;
  }
  // These edits belong to the line opened before, and OpenLine is about to load another into the
  // same datasets.
  if (IsEditing(datasetLineComplement) || IsEditing(datasetLine)) PostComplements();
  OpenLine(selected);
  // The identification is copied from the goods row each time the CCE tab opens, replacing what
  // the field held. It is done only in edit, so a closed document keeps its stored value; the copy
  // is stored at the next PostComplements.
  if (shown == "tabLineCCE" && IsEditing(datasetLineComplement))
    datasetLineComplement.FieldByName("cceMercancias_NoIdentificacion")
        .SetAsString(FieldText(datasetGoods, "Identification"));
}

}  // namespace kvr
