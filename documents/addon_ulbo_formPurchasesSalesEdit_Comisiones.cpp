/*
 * Shows and saves add-on data kept beside a sales document: the commission row of an invoice, the
 * header's user fields and group codes, and the same kind of fields for one line at a time.
 * MakePage builds the controls during construction, and the first render runs Start, which finds
 * the invoice, opens the rows and decides which tabs show. The controls edit dataset buffers, but
 * the code here does not post them: it reads the values out, writes its own UPDATE statements in a
 * transaction, cancels the buffers and opens the rows again. TypeCode and FInvoiceId steer most of
 * these steps.
 */
#include "documents/addon_ulbo_formPurchasesSalesEdit_Comisiones.h"

#include <functional>
#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "documents/PurchasesSalesEditHelpers.h"

namespace kvr {

using namespace web;
using documents_edit::PageIndex;
using documents_edit::StatusOf;

namespace {

// Turns a status text into an exception, so that a failed statement leaves the block before its
// Commit is reached.
void Check(const std::string& status) {
  if (!IsOk(status)) throw std::runtime_error(status);
}
// Cleared fields are stored as NULL, not as empty text.
TKVRValue TextOrNull(const std::string& v) { return v.empty() ? TKVRValue::Null() : TKVRValue::Text(v); }

// Column names of xx_com_facturas that are spliced into the UPDATE as they stand, so they have to
// remain fixed literals. The values travel as parameters.
const char* const kParties[] = {"Ejecutivo", "Agente", "Agencia", "Split_Ejecutivo"};
const char* const kFlags[] = {"Comision_agente", "Comision_Agencia", "Split", "Cliente_nuevo", "Provincia",
                              "Pago_adelantado", "Online", "No_Calcular", "Pagado"};

// Each name brings its own leading comma, so the result has to follow a first column in the
// SELECT. The same holds for GroupCodes.
std::string UserFields() {
  std::string out;
  for (int i = 1; i <= 10; ++i) out += ",[User_Field" + std::to_string(i) + "]";
  return out;
}
std::string GroupCodes() {
  std::string out;
  for (int i = 1; i <= 10; ++i) out += ",[User_Group_Code" + std::to_string(i) + "]";
  return out;
}

// What a line takes here: its six user fields and six group codes.
std::vector<std::string> LineColumns() {
  std::vector<std::string> out;
  for (int i = 1; i <= 6; ++i) out.push_back("Detail_User_Field" + std::to_string(i));
  for (int i = 1; i <= 6; ++i) out.push_back("Detail_User_Group_Code" + std::to_string(i));
  return out;
}

}  // namespace

// MakePage creates the controls and Made then looks them up by name, so tabDocument must be
// initialised before the others. C++ follows the order in which the class declares its members,
// not the order of this list: keep tabDocument declared ahead of them.
TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones::TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones(
    TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmAddon_ulbo_formPurchasesSalesEdit_Comisiones"),
      tabDocument(MakePage()),
      tabUserFields(Made<TIWTabPage>("tabUserFields")),
      tabComisiones(Made<TIWTabPage>("tabComisiones")),
      tabCreditNote(Made<TIWTabPage>("tabCreditNote")),
      chkCancela(Made<TIWCheckBox>("chkCancela")),
      chkIngreso(Made<TIWCheckBox>("chkIngreso")),
      lblInvoice(Made<TIWEdit>("ediInvoice")),
      gridItems(Made<TIWGrid>("gridItems")),
      tabsItems(Made<TIWTabs>("tabsItems")),
      tabItemsGrid(Made<TIWTabPage>("tabItemsGrid")),
      tabLineUserFields(Made<TIWTabPage>("tabLineUserFields")),
      btnEdit(Made<TIWButton>("btnEdit")) {
  // MakePage bound the controls to these sources. Here the sources get the datasets that OpenRows
  // and OpenLines fill later.
  dsComisiones.SetDataSet(&datasetComisiones);
  dsEditable.SetDataSet(&dataset1Editable);
  dsTransactions.SetDataSet(&datasetTransactions);
  gridItems.Source = &lineRows;
  gridItems.Columns = {{"Line", "Ln.", 40},
                       {"Item_Description", "Producto", 250},
                       {"Quantity", "Cantidad", 80},
                       {"Document_Unit_Cost_Price", "Costo", 90},
                       {"Document_Tax_Sales_Total", "Impues. Venta", 90},
                       {"Document_Tax_Retentions_Total", "Impues. Retenido", 90},
                       {"Document_Total_Amount", "Total", 100},
                       {"SAT_Cfdi_UUID", "No Fact - UUID", 150},
                       {"Auxiliary_Contact", "Contacto", 150},
                       {"Auxiliary_BU", "U.Negocio", 120},
                       {"Auxiliary_Project", "Proyecto", 120},
                       {"Auxiliary_Account", "Cuenta", 100},
                       {"Id", "Id", 80}};
  // The grid keeps the order of the query in OpenLines.
  for (auto& c : gridItems.Columns) c.Sortable = c.Searchable = false;
  gridItems.Buttons.clear();
  btnEdit.OnClick = [this] { btnEditJQButtonOptionsClick(); };
  tabsItems.OnChange = [this] { tabsItemsJQTabOptionsSelect(); };
  tabsPager.OnChange = [this] { tabsPagerJQTabOptionsSelect(); };
}

void TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones::tabsPagerJQTabOptionsSelect() {
  // A change to another main tab leaves the line in edit, so its typed values are still there for
  // the save button.
  if (tabsPager.ActivePage != PageIndex(tabsPager, tabDocument)) return;
  // Back on "Documento": the line being edited saved, the grid in front.
  SaveLine();
  ShowLineTab(false);
  if (!datasetTransactions.Active()) return;
  // SaveLine has cancelled the line's buffer, so the rows are read again to show what was stored.
  OpenLines();
  datasetTransactions.First();
  gridItems.SelectedKey = datasetTransactions.IsEmpty() ? std::string() : FieldText(datasetTransactions, "Id");
}

// Uses find and not the index operator, which would add an empty entry for an unknown name and is
// not available in a const method.
std::string TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones::Label(const std::string& name) const {
  const auto it = FLabels.find(name);
  return it == FLabels.end() ? std::string() : it->second;
}

// Runs from the constructor's initialiser list, before any document is loaded. It may create and
// bind controls, but whatever depends on the document has to wait for a handler or for Start.
TIWTabPage& TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones::MakePage() {
  // Start and the save read Type_Code, Number, Status, Our_Reference, Salesperson_Buyer and Id
  // from this row, so these columns must stay in the list even where no control shows them.
  KVRFormEdit.MasterSQL.SetText(
      "SELECT [Type_Code],[Number],[DateTime],[Customer_Supplier_Contact_Legal_Entity_Id]" + UserFields() +
      ",[Company],[Id],[Our_Reference],[Status],[Salesperson_Buyer] FROM *database*.[purchases_sales_master] "
      "WHERE *filter*");
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  auto& doc = AddTab("tabDocument", "Documento", /*opensFirst=*/true);
  auto& box = AddGroup(doc, "grpDocument", "Documento");
  BindText(box, "ediType_Code", "Type_Code", "Transaction");
  BindText(box, "ediNumber", "Number", "");
  BindText(box, "ediDateTime", "DateTime", "Fecha/Hora");
  Add<TIWLabel>("lblNameContact", &box);
  auto& products = AddGroup(doc, "grpProducts", "Productos");
  Add<TIWButton>("btnEdit", &products).Caption = "Editar Prod";
  auto& items = Add<TIWTabs>("tabsItems", &products);
  auto& gridPage = Add<TIWTabPage>("tabItemsGrid", &items);
  gridPage.Caption = "Cuadrícula";
  Add<TIWGrid>("gridItems", &gridPage);
  auto& linePage = Add<TIWTabPage>("tabLineUserFields", &items);
  linePage.Caption = "Campos Usuario de la Línea";
  auto& lineBox = AddGroup(linePage, "grpLineUserFields", "Campos Usuario de la Línea");
  // Bound to the line dataset: typing changes that row's buffer, from which TakeLine later
  // collects the values.
  for (int i = 1; i <= 6; ++i)
    BindEdit(lineBox, "ediDetail_User_Field" + std::to_string(i), "Detail_User_Field" + std::to_string(i),
             "Campo " + std::to_string(i), &dsTransactions)
        .MaxLength = 80;
  // A code picker over the company's codes of the kind the type gives
  // ("SI01" .. for the header, "SI01D" .. for a line), its text beside it.
  auto codePicker = [this](Component& parent, const std::string& name, TDataSource* source, const std::string& field,
                           const std::string& label, std::function<std::string()> kind) {
    // The label's name has to match a key of FLabels. "User_Group_Code3" gives
    // lblNameUser_Group_Code3, filled by FillLabels; "LineGroupCode3" gives lblNameLineGroupCode3,
    // filled by FillLabelsTransactions.
    auto& l = Add<TIWLabel>("lblName" + label, &parent);
    l.Caption = "";
    auto& pick = Add<TKVRIWButtonListSelect>(name, &parent);
    pick.SetDataSource(source);
    pick.DataField = field;
    pick.FormQueryFieldKey = "Id";
    pick.FormQueryFieldDescription = "Item";
    pick.FormQueryFilterField = "Code";
    pick.KVRUserSession = KVRUserSession;
    // Choosing a code changes the add-on's data: the save's letter.
    NeedsLetters(pick, btnToolBarPost.Letters);
    // The kind is a function called at the click, because TypeCode is not known yet while the page
    // is built. It is captured by value, since the handler outlives this call.
    pick.OnClick = [this, &pick, kind] {
      if (!RecordShown()) return;
      pick.FormQueryFilterValue = kind();
      AssignShowQueryAndSelectForm(pick, "TfrmGroupCodesQuery");
    };
    // Header and line pickers share this handler, so both sets of names are read again.
    // FillLabelsTransactions returns at once when there is no line.
    pick.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) {
      FillLabels();
      FillLabelsTransactions();
    };
  };
  auto& names = AddGroup(linePage, "grpLineNames", "Renglón");
  // These names are the keys FillLabelsTransactions uses, with "lblNameLine" in front. A name
  // changed in one place only leaves its label empty.
  for (const char* n : {"Product", "Measure", "Currency", "BU", "Project", "Contact", "Account", "TaxSales1",
                        "TaxSales2", "TaxRet1", "TaxRet2"})
    Add<TIWLabel>(std::string("lblNameLine") + n, &names).Caption = "";
  // With TypeCode "SI" the third picker offers the codes of kind "SI03D". WriteLine checks the
  // same kind again when it stores the line.
  for (int i = 1; i <= 6; ++i)
    codePicker(lineBox, "selectGroupCodeDet" + std::to_string(i), &dsTransactions,
               "Detail_User_Group_Code" + std::to_string(i), "LineGroupCode" + std::to_string(i),
               [this, i] { return TypeCode + TwoDigits(i) + "D"; });
  auto& fields = AddTab("tabUserFields", "Campos de Usuario");
  auto& userBox = AddGroup(fields, "grpUserFields", "Campos de Usuario");
  for (int i = 1; i <= 10; ++i)
    BindEdit(userBox, "ediUser_Field" + std::to_string(i), "User_Field" + std::to_string(i),
             "Campo " + std::to_string(i), &dsEditable)
        .MaxLength = 40;
  auto& codeBox = AddGroup(fields, "grpUserGroupCodes", "Códigos de Grupo");
  for (int i = 1; i <= 10; ++i)
    codePicker(codeBox, "selectGroupCode" + std::to_string(i), &dsEditable, "User_Group_Code" + std::to_string(i),
               "User_Group_Code" + std::to_string(i), [this, i] { return TypeCode + TwoDigits(i); });
  auto& com = AddTab("tabComisiones", "Comisiones");
  auto& parties = AddGroup(com, "grpParties", "Comisiones");
  BindText(parties, "ediId", "Id", "Id", &dsComisiones);
  BindText(parties, "ediStatus", "Status", "Status", &dsComisiones);
  // The third member restricts the picker to contacts whose Role_Salesperson is 1. The two agent
  // lookups list contacts without that condition.
  const struct {
    const char* field;
    const char* caption;
    bool salesperson;
  } lookups[] = {{"Ejecutivo", "Ejecutivo", true},
                 {"Agente", "Agente", false},
                 {"Agencia", "Agencia", false},
                 {"Split_Ejecutivo", "Ejecutivo (Split)", true}};
  for (const auto& l : lookups) {
    BindText(parties, std::string("edi") + l.field, l.field, l.caption, &dsComisiones);
    auto& pick = Add<TKVRIWButtonListSelect>(std::string("select") + l.field, &parties);
    pick.SetDataSource(&dsComisiones);
    pick.DataField = l.field;
    pick.FormQueryFieldKey = "Id";
    pick.FormQueryFieldDescription = "Full_Name";
    pick.KVRUserSession = KVRUserSession;
    if (l.salesperson) {
      pick.FormQueryFilterField = "Role_Salesperson";
      pick.FormQueryFilterValue = "1";
    }
    NeedsLetters(pick, btnToolBarPost.Letters);
    pick.OnClick = [this, &pick] { AssignShowQueryAndSelectForm(pick, "TfrmContactsLegalEntityQuery"); };
    pick.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { FillLabels(); };
    // The label of Split_Ejecutivo is named the other way round, Ejecutivo_Split. FillLabels makes
    // the same swap, so the two must change together.
    Add<TIWLabel>(std::string("lblName") + (std::string(l.field) == "Split_Ejecutivo" ? "Ejecutivo_Split" : l.field),
                  &parties)
        .Caption = "";
  }
  // The save goes by kFlags, not by this table: a flag added here needs its entry there too, or
  // its tick is not stored.
  const struct {
    const char* field;
    const char* caption;
  } flags[] = {{"Comision_agente", "Comisión Agente"}, {"Comision_Agencia", "Comision Agencia"},
               {"Split", "Comisión ejecutivo"},       {"Cliente_nuevo", "Cliente Nuevo"},
               {"Provincia", "Provincia"},            {"Pago_adelantado", "Pago por Adelantado"},
               {"Online", "On line"},                 {"No_Calcular", "No Calcular"},
               {"Pagado", "Pagado"}};
  auto& marks = AddGroup(com, "grpFlags", "Condiciones");
  for (const auto& f : flags)
    BindCheckBox(marks, std::string("chk") + f.field, f.field, f.caption, &dsComisiones);
  auto& note = AddTab("tabCreditNote", "Nota Crédito");
  auto& noteBox = AddGroup(note, "grpCreditNote", "Nota Crédito");
  // Not bound to a dataset. Start writes the invoice number or a notice into it.
  AddEdit(noteBox, "ediInvoice", "Factura").ReadOnly = true;
  Add<TIWCheckBox>("chkCancela", &noteBox).Caption = "Cancela la factura";
  Add<TIWCheckBox>("chkIngreso", &noteBox).Caption = "Considera la nota como ingreso";
  return doc;
}

// The gate for code that uses the session or the current document; both can be missing before the
// form has started.
bool TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones::RecordShown() const {
  return KVRUserSession && dataset1.Active() && !dataset1.IsEmpty();
}

// Adds the user's right to RecordShown: the letters required are those of the save button, so
// whoever cannot save does not get the rows in edit either.
bool TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones::MayEdit() const {
  return RecordShown() && HoldsAnyLetter(btnToolBarPost.Letters);
}

// Reads both header rows anew and drops whatever their buffers held. It needs TypeCode, and for a
// credit note also FInvoiceId, so Start sets these first.
void TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones::OpenRows() {
  TKVRUserSession& s = *KVRUserSession;
  const std::string id = FieldText(dataset1, "Id"), company = s.CompanyId();
  // The commission row carries the invoice's id as its own. An invoice uses its own id, a credit
  // note that of the invoice it refers to.
  const std::string invoice = TypeCode == "SI" ? id : FInvoiceId;
  if (datasetComisiones.Active()) datasetComisiones.Close();
  // Without an invoice the commission dataset stays closed, which is why other methods ask for
  // Active() before they read it.
  if (!invoice.empty())
    Check(s.OpenDataset(&datasetComisiones,
                        "SELECT * FROM *database*.[xx_com_facturas] WHERE [Id]=? AND ([Company]=? OR [Company] IS NULL)",
                        "", "", Name() + ":comisiones", {invoice, company}));
  if (dataset1Editable.Active()) dataset1Editable.Close();
  Check(s.OpenDataset(&dataset1Editable,
                      "SELECT [Id]" + UserFields() + GroupCodes() +
                          " FROM *database*.[purchases_sales_master] WHERE [Id]=? AND [Company]=?",
                      "", "", Name() + ":header", {id, company}));
  for (auto* ds : {static_cast<TDataSet*>(&datasetComisiones), static_cast<TDataSet*>(&dataset1Editable)})
    if (ds->Active() && !ds->IsEmpty() && MayEdit()) ds->Edit();
}

// Prepares the form for the document, once, from the first render. The order matters: the invoice
// is found first, then the rows are opened with its id, then a missing commission row is added,
// and the tabs and labels follow from the result. A failing statement throws, and the render logs
// it.
void TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones::Start() {
  TKVRUserSession& s = *KVRUserSession;
  // A type set before the start is kept; otherwise the document's own is taken.
  if (TypeCode.empty()) TypeCode = FieldText(dataset1, "Type_Code");
  const std::string company = s.CompanyId();
  FInvoiceId.clear();
  if (TypeCode == "SI") {
    FInvoiceId = FieldText(dataset1, "Id");
    FInvoiceStatus = StatusOf(dataset1);
    FInvoiceNumber = FieldText(dataset1, "Number");
    FInvoiceSalesperson = FieldText(dataset1, "Salesperson_Buyer");
  } else if (TypeCode == "SC") {
    // A credit note names its invoice by number in Our_Reference. With no reference or no match
    // FInvoiceId stays empty, and the commission part stays out of use.
    const std::string ref = FieldText(dataset1, "Our_Reference");
    TKVRQuery q(Name());
    if (!ref.empty())
      Check(s.OpenDataset(&q,
                          "SELECT [Id],[Number],[Status],[Salesperson_Buyer] FROM *database*.[purchases_sales_master] "
                          "WHERE [Company]=? AND [Type_Code]='SI' AND [Number]=? ORDER BY [Id]",
                          "", "", Name() + ":invoice", {company, ref}));
    // If several invoices carry the number, the one with the lowest Id is taken, as the query
    // sorts by it.
    if (q.Active() && !q.IsEmpty()) {
      FInvoiceId = FieldText(q, "Id");
      FInvoiceStatus = StatusOf(q);
      FInvoiceNumber = FieldText(q, "Number");
      FInvoiceSalesperson = FieldText(q, "Salesperson_Buyer");
    }
  }
  OpenRows();
  // An invoice taken beyond approval gets its commission row once.
  if (!FInvoiceId.empty() && datasetComisiones.Active() && datasetComisiones.IsEmpty() && FInvoiceStatus > 10 &&
      MayEdit()) {
    // The commission row takes the invoice's salesperson as its first Ejecutivo. A blank number or
    // salesperson is stored as NULL.
    TKVRQuery q(Name());
    Check(s.ExecuteQuery(&q,
                         "INSERT INTO *database*.[xx_com_facturas] ([Id],[Company],[Factura],[Ejecutivo]) VALUES "
                         "(?,?,?,?)",
                         {FInvoiceId, company, TextOrNull(FInvoiceNumber), TextOrNull(FInvoiceSalesperson)}));
    // Opened again so that the row just added is shown and goes into edit like an existing one.
    OpenRows();
  }
  const bool sales = TypeCode == "SI" || TypeCode == "SC";
  // The status of the document on screen. For a credit note that is the note's own status, while
  // the test above used the invoice's.
  const bool beyond = StatusOf(dataset1) >= 10;
  if (sales) OpenLines();
  tabComisiones.Visible = sales && beyond && TypeCode == "SI";
  tabCreditNote.Visible = beyond && TypeCode == "SC";
  tabUserFields.Visible = sales && beyond;
  tabLineUserFields.Visible = sales && beyond;
  // Follows the same condition as the line page, which is the page the button opens.
  btnEdit.Enabled = sales && beyond;
  FillLabels();
  lblInvoice.Text = TypeCode == "SC" && FInvoiceId.empty() ? "Factura Inexistente" : FInvoiceNumber;
  // The two ticks are columns of the commission row, so without that row there is nothing to tick.
  chkCancela.Enabled = chkIngreso.Enabled = !FInvoiceId.empty() && datasetComisiones.Active() &&
                                            !datasetComisiones.IsEmpty();
  // The columns hold the id of a credit note, not a flag: any text in them counts as ticked.
  if (chkCancela.Enabled) {
    chkCancela.Checked = !FieldText(datasetComisiones, "Nota_Credito_Cancela").empty();
    chkIngreso.Checked = !FieldText(datasetComisiones, "Nota_Credito_Ingreso").empty();
  }
}

// Closes and reopens the lines, so a line still in edit loses its buffer; callers save or take it
// first. The left joins keep a line whose item, contact or project is not found. An item "Cable"
// with the line text "rojo" reads "Cable, rojo"; an empty item text becomes NULL, which CONCAT_WS
// skips along with its separator.
void TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones::OpenLines() {
  TKVRUserSession& s = *KVRUserSession;
  if (datasetTransactions.Active()) datasetTransactions.Close();
  Check(s.OpenDataset(
      &datasetTransactions,
      "SELECT D.*, I.[Description] AS [Full_Description], "
      "CONCAT_WS(', ', NULLIF(I.[Description],''), D.[Description]) AS [Item_Description], "
      "C.[Name] AS [Auxiliary_Contact], B.[Name] AS [Auxiliary_BU], P.[Description] AS [Auxiliary_Project], "
      "A.[Account] AS [Auxiliary_Account] FROM *database*.[purchases_sales_detail] D\r\n"
      "LEFT JOIN *database*.[items] I ON I.[Id]=D.[Item_Id]\r\n"
      "LEFT JOIN *database*.[contacts_legal_entities] C ON C.[Id]=D.[Auxiliary_Contact_Id]\r\n"
      "LEFT JOIN *database*.[business_units] B ON B.[Id]=D.[Auxiliary_Business_Unit_Id]\r\n"
      "LEFT JOIN *database*.[projects] P ON P.[Id]=D.[Auxiliary_Project_Id]\r\n"
      "LEFT JOIN *database*.[gl_accounts] A ON A.[Id]=D.[Auxiliary_Account_Id]\r\n"
      "WHERE D.[Purchases_Sales_Id]=? AND D.[Company]=? ORDER BY D.[Line],D.[Id]",
      "", "", Name() + ":lines", {FieldText(dataset1, "Id"), s.CompanyId()}));
  // The grid draws from lineRows and not from the dataset, so it has to be told of the new rows.
  lineRows.Reload();
}

// Looks up the names behind the header's ids and puts them into the labels. The ids come from the
// edit buffers, so a party or code just picked shows its name before it is saved.
void TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones::FillLabels() {
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  // Table and column come from the literals below, the id and the company go in as parameters. An
  // empty id needs no query, and an id not found in this company gives an empty text.
  auto read = [&](const char* table, const char* column, const std::string& id) {
    if (id.empty()) return std::string();
    TKVRQuery q(Name() + " FillLabels");
    Check(s.OpenDataset(&q,
                        std::string("SELECT [") + column + "] AS [Text] FROM *database*.[" + table +
                            "] WHERE [Id]=? AND [Company]=?",
                        "", "", Name() + " FillLabels", {id, s.CompanyId()}));
    return q.IsEmpty() ? std::string() : FieldText(q, "Text");
  };
  FLabels["Contact"] =
      read("contacts_legal_entities", "Name", FieldText(dataset1, "Customer_Supplier_Contact_Legal_Entity_Id"));
  if (datasetComisiones.Active() && !datasetComisiones.IsEmpty())
    for (const char* p : kParties)
      FLabels[std::string(p) == "Split_Ejecutivo" ? "Ejecutivo_Split" : p] =
          read("contacts_legal_entities", "Name", FieldText(datasetComisiones, p));
  if (dataset1Editable.Active() && !dataset1Editable.IsEmpty())
    for (int i = 1; i <= 10; ++i) {
      const std::string f = "User_Group_Code" + std::to_string(i);
      FLabels[f] = read("group_codes", "Item", FieldText(dataset1Editable, f));
    }
  // FLabels also keeps the line's names under "Line...", so they are written again here. An entry
  // without a label component is skipped by the null cast.
  for (const auto& [name, text] : FLabels)
    if (auto* l = dynamic_cast<TIWLabel*>(FindComponent("lblName" + name))) l->Caption = text;
}

// The counterpart of FillLabels for the current line, with each name read by a query of its own.
void TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones::FillLabelsTransactions() {
  if (!KVRUserSession || !datasetTransactions.Active() || datasetTransactions.IsEmpty()) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string tag = Name() + " FillLabelsTransactions";
  // One record by its id, of the company unless `anyCompany` (currencies).
  auto read = [&](const std::string& table, const std::string& text, const std::string& id, bool anyCompany = false) {
    if (id.empty()) return std::string();
    TKVRQuery q(tag);
    Check(s.OpenDataset(&q,
                        "SELECT " + text + " AS [Text] FROM *database*.[" + table + "] WHERE [Id]=?" +
                            (anyCompany ? "" : " AND [Company]=?"),
                        "", "", tag,
                        anyCompany ? TKVRSQLParams{id} : TKVRSQLParams{id, s.CompanyId()}));
    return q.IsEmpty() ? std::string() : FieldText(q, "Text");
  };
  const TDataSet& l = datasetTransactions;
  // Collected in a local map first: if one of the queries throws, neither FLabels nor the labels
  // have been half changed.
  std::map<std::string, std::string> labels;
  labels["Product"] = read("items", "[Description]", FieldText(l, "Item_Id"));
  // Two steps: the item gives its measurement id, and that id gives the text. If the item has
  // none, the inner call returns an empty text and the outer one asks nothing.
  labels["Measure"] = read("measurements", "[Description]",
                           read("items", "[Measurement_Id]", FieldText(l, "Item_Id")));
  // Currencies are read by id alone, without the company condition.
  labels["Currency"] = read("currencies", "[Description]", FieldText(l, "BaseItem_Currency_Id"), true);
  labels["BU"] = read("business_units", "[Name]", FieldText(l, "Auxiliary_Business_Unit_Id"));
  labels["Project"] = read("projects", "[Description]", FieldText(l, "Auxiliary_Project_Id"));
  labels["Contact"] = read("contacts_legal_entities", "[Name]", FieldText(l, "Auxiliary_Contact_Id"));
  labels["Account"] = read("gl_accounts", "CONCAT([Account],' ',[Description])", FieldText(l, "Auxiliary_Account_Id"));
  for (const auto& [label, field] : {std::pair{"TaxSales1", "Document_Tax_Sales1_Id"},
                                     std::pair{"TaxSales2", "Document_Tax_Sales2_Id"},
                                     std::pair{"TaxRet1", "Document_Tax_Retention1_Id"},
                                     std::pair{"TaxRet2", "Document_Tax_Retention2_Id"}})
    labels[label] = read("taxes", "[Description]", FieldText(l, field));
  for (int i = 1; i <= 6; ++i)
    labels["GroupCode" + std::to_string(i)] =
        read("group_codes", "[Item]", FieldText(l, "Detail_User_Group_Code" + std::to_string(i)));
  // The line's own names apart from the header's (its "Contact" is the
  // line's contact).
  for (const auto& [name, text] : labels) {
    FLabels["Line" + name] = text;
    if (auto* label = dynamic_cast<TIWLabel*>(FindComponent("lblNameLine" + name))) label->Caption = text;
  }
}

// Takes the typed values out of the line in edit and releases the line. An empty lineId tells the
// caller that no line was in edit, and nothing is to be written then.
std::map<std::string, std::string> TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones::TakeLine(std::string& lineId) {
  std::map<std::string, std::string> values;
  lineId.clear();
  TDataSet& l = datasetTransactions;
  if (!l.Active() || l.IsEmpty() || l.State() == TDataSetState::dsBrowse) return values;
  // Id and values have to be read before the Cancel, which throws the typed values away.
  lineId = FieldText(l, "Id");
  for (const std::string& c : LineColumns()) values[c] = FieldText(l, c);
  // Whatever else the buffer holds is let go: only these columns are written.
  l.Cancel();
  return values;
}

// Refuses an id that is not a code of this company and of this kind, so a code of kind "SI03D"
// cannot end up in the header's third field, which takes "SI03". An empty id passes, as it clears
// the field.
void TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones::CheckGroupCode(const std::string& id, const std::string& kind) {
  if (id.empty()) return;
  TKVRUserSession& s = *KVRUserSession;
  TKVRQuery q(Name());
  Check(s.OpenDataset(&q, "SELECT [Id] FROM *database*.[group_codes] WHERE [Id]=? AND [Company]=? AND [Code]=?", "",
                      "", Name() + ":codes", {id, s.CompanyId(), kind}));
  if (q.IsEmpty()) throw std::runtime_error("Error: Código de grupo inexistente");
}

// Writes the twelve columns of one line inside the caller's transaction and throws on a refused
// code or a failed statement. The save may call it without asking first, since an empty id writes
// nothing.
void TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones::WriteLine(const std::string& lineId,
                                                                 const std::map<std::string, std::string>& values) {
  if (lineId.empty()) return;
  TKVRUserSession& s = *KVRUserSession;
  TKVRSQLParams params;
  std::string set;
  for (const std::string& c : LineColumns()) {
    // A column absent from the map counts as empty and is stored as NULL.
    const std::string v = values.count(c) ? values.at(c) : std::string();
    // "Detail_User_Group_Code" has 22 characters, so the rest of the name is the number:
    // "Detail_User_Group_Code4" gives 4 and, for an invoice, the kind "SI04D".
    if (c.rfind("Detail_User_Group_Code", 0) == 0)
      CheckGroupCode(v, TypeCode + TwoDigits(std::stoi(c.substr(22))) + "D");
    set += std::string(set.empty() ? "" : ",") + "[" + c + "]=?";
    params.Add(TextOrNull(v));
  }
  // The parameters follow the order of the question marks: twelve column values, then line,
  // document and company.
  params.Add(lineId);
  params.Add(FieldText(dataset1, "Id"));
  params.Add(s.CompanyId());
  TKVRQuery q(Name());
  Check(s.ExecuteQuery(&q,
                       "UPDATE *database*.[purchases_sales_detail] SET " + set +
                           " WHERE [Id]=? AND [Purchases_Sales_Id]=? AND [Company]=?",
                       params));
}

// Stores the line when the user leaves it, in a transaction of its own and apart from the save
// button. An error becomes a notice and is not passed on, so the callers go on to reload the lines
// and show what is stored.
void TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones::SaveLine() {
  if (!MayEdit()) return;
  std::string lineId;
  // The line is out of edit from here on, whether the write below succeeds or not.
  const auto values = TakeLine(lineId);
  if (lineId.empty()) return;
  TKVRUserSession& s = *KVRUserSession;
  try {
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    WriteLine(lineId, values);
    tx.Commit();
  } catch (const std::exception& e) {
    App().Notify(NotifyKind::Error, StatusTextForNotice(e.what()));
  }
}

void TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones::ShowLineTab(bool lineTab) {
  tabsItems.ActivePage = PageIndex(tabsItems, lineTab ? tabLineUserFields : tabItemsGrid);
}

void TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones::btnEditJQButtonOptionsClick() {
  // The page is hidden when the document is not a sales type or its status is below 10, and then a
  // click does nothing.
  if (gridItems.SelectedKey.empty() || !tabLineUserFields.Visible) return;
  ShowLineTab(true);
  // The handler is called directly, because it is the one that moves to the selected line and puts
  // it into edit.
  tabsItemsJQTabOptionsSelect();
}

// Handles both directions: going to the grid saves the line and reloads the rows, going to the
// field page puts the selected line into edit.
void TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones::tabsItemsJQTabOptionsSelect() {
  TDataSet& l = datasetTransactions;
  if (tabsItems.ActivePage == PageIndex(tabsItems, tabItemsGrid)) {
    SaveLine();
    if (l.Active()) OpenLines();
    // With nothing selected, opening the field page next falls back on the first line.
    gridItems.SelectedKey.clear();
    return;
  }
  // There is no line to show fields for, so the grid page comes back to the front.
  if (!l.Active() || l.IsEmpty()) {
    ShowLineTab(false);
    return;
  }
  // A line already in edit is left alone, as moving to another row or starting over would lose
  // what was typed.
  if (l.State() == TDataSetState::dsBrowse) {
    // Without a selection, or with a key no longer among the rows, the first line is taken and the
    // grid's selection is set to it.
    if (gridItems.SelectedKey.empty() || !l.Locate("Id", {gridItems.SelectedKey}, TLocateOptions{true, false})) {
      l.First();
      gridItems.SelectedKey = FieldText(l, "Id");
    }
    // Without the right to save, the line's values are shown but not put into edit.
    if (MayEdit()) l.Edit();
  }
  FillLabelsTransactions();
}

void TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones::IWAppFormRender() {
  // Read before the base render, which may start the form. Comparing this with Started()
  // afterwards is what makes Start run on that one render and not on later ones.
  const bool first = !KVRFormEdit.Started();
  TfrmTemplateEdit3::IWAppFormRender();
  tabAttachments.Visible = false;
  // Repeated on each render after the base's, so that these actions stay off whatever the base has
  // set for the document's status.
  for (auto* b : {&btnToolBarDelete, &btnToolBarCloneMainRecord, &btnToolBarApprove, &btnToolBarCancel,
                  &btnToolBarFinish, &btnToolBarReject})
    b->Enabled = false;
  if (first && KVRFormEdit.Started() && KVRUserSession && dataset1.Active() && !dataset1.IsEmpty()) {
    try {
      Start();
    } catch (const std::exception& e) {
      // A failed start is logged and the form is still drawn, with the controls left as far as
      // Start got.
      KVRUserSession->LogErrors.push_back(Name() + " " + e.what());
    }
  }
  // The save is offered whatever the document's status (to holders of its
  // letter): what it writes is the add-on's own data.
  btnToolBarPost.Enabled = RecordShown();
  // Comes last because it works on the Enabled values set just above.
  ApplyLetters();
}

// Saves the line in edit, the commission row and the header's fields in one transaction, so a
// refused contact or code keeps all of them from being committed. Afterwards it cleans up in the
// same way for success and failure: buffers cancelled, rows reopened, grid in front, one notice.
void TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones::btnToolBarPostJQButtonOptionsClick() {
  if (!RecordShown()) throw EventRefused("Error: acción no disponible");
  TKVRUserSession& s = *KVRUserSession;
  const std::string id = FieldText(dataset1, "Id"), company = s.CompanyId();
  const bool sales = TypeCode == "SI" || TypeCode == "SC";
  std::string lineId;
  // Taken before the transaction, so the line's buffer is released even when the save fails.
  const auto line = TakeLine(lineId);
  std::string failure;
  try {
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    // Does nothing when no line was in edit.
    if (sales) WriteLine(lineId, line);
    TKVRQuery q(Name());
    // Skipped for a credit note without an invoice and for an invoice that has no commission row.
    if (!FInvoiceId.empty() && datasetComisiones.Active() && !datasetComisiones.IsEmpty()) {
      TKVRSQLParams values;
      std::string set;
      for (const char* p : kParties) {
        // Reads the edit buffer, so this is the value on screen and not yet the stored one.
        const std::string party = FieldText(datasetComisiones, p);
        // Only a partner of the company.
        if (!party.empty()) {
          Check(s.OpenDataset(&q, "SELECT [Id] FROM *database*.[contacts_legal_entities] WHERE [Id]=? AND [Company]=?",
                              "", "", Name() + " FillLabels", {party, company}));
          if (q.IsEmpty()) throw std::runtime_error("Error: Contacto inexistente");
        }
        // The parties come first and leave the text non-empty, which is why the flags after them
        // can each start with a comma. Text and parameters grow together and must keep the same
        // order.
        set += std::string(set.empty() ? "" : ",") + "[" + p + "]=?";
        values.Add(TextOrNull(party));
      }
      for (const char* f : kFlags) {
        set += std::string(",[") + f + "]=?";
        // Whatever is not exactly "1", null included, is stored as 0.
        values.Add(FieldText(datasetComisiones, f) == "1" ? "1" : "0");
      }
      if (TypeCode == "SC") {
        set += ",[Nota_Credito_Ingreso]=?,[Nota_Credito_Cancela]=?";
        // A tick stores this note's id and a cleared one stores NULL, which Start reads back as
        // not ticked.
        values.Add(TextOrNull(chkIngreso.Checked ? id : ""));
        values.Add(TextOrNull(chkCancela.Checked ? id : ""));
      }
      // The row's key is the invoice's id, also when the document on screen is the credit note.
      values.Add(FInvoiceId);
      Check(s.ExecuteQuery(&q, "UPDATE *database*.[xx_com_facturas] SET " + set + " WHERE [Id]=?", values));
    }
    if (sales && dataset1Editable.Active() && !dataset1Editable.IsEmpty()) {
      TKVRSQLParams values;
      std::string set;
      // The ten text fields go in first, so the group codes below can begin with a comma.
      for (int i = 1; i <= 10; ++i) {
        const std::string f = "User_Field" + std::to_string(i);
        set += std::string(set.empty() ? "" : ",") + "[" + f + "]=?";
        values.Add(TextOrNull(FieldText(dataset1Editable, f)));
      }
      for (int i = 1; i <= 10; ++i) {
        const std::string f = "User_Group_Code" + std::to_string(i);
        const std::string code = FieldText(dataset1Editable, f);
        // For a credit note the second code has to be of kind "SC02"; a code of another kind stops
        // the whole save.
        CheckGroupCode(code, TypeCode + TwoDigits(i));
        set += ",[" + f + "]=?";
        values.Add(TextOrNull(code));
      }
      values.Add(id);
      values.Add(company);
      Check(s.ExecuteQuery(&q, "UPDATE *database*.[purchases_sales_master] SET " + set + " WHERE [Id]=? AND [Company]=?",
                           values));
    }
    tx.Commit();
  } catch (const std::exception& e) {
    // Kept as text and not thrown on, so that the cleanup below runs for both outcomes.
    failure = e.what();
  }
  // The values have been written by the UPDATE statements or refused, so the buffers are dropped
  // before the rows are opened again.
  for (auto* ds : {static_cast<TDataSet*>(&datasetComisiones), static_cast<TDataSet*>(&dataset1Editable)})
    if (ds->Active() && ds->State() != TDataSetState::dsBrowse) ds->Cancel();
  // After a failure the base record has not changed and needs no reading.
  if (failure.empty()) KVRFormEdit.Refresh();
  // Saved or not, the form shows what is stored.
  OpenRows();
  // TakeLine has cancelled the line, so the rows are read again even when nothing was written.
  if (sales) OpenLines();
  ShowLineTab(false);
  gridItems.SelectedKey.clear();
  // Runs after OpenRows, so the names match the ids read back and not those typed before a failed
  // save.
  FillLabels();
  App().Notify(failure.empty() ? NotifyKind::Success : NotifyKind::Error,
               failure.empty() ? std::string("Grabado") : StatusTextForNotice(failure));
}

}  // namespace kvr
