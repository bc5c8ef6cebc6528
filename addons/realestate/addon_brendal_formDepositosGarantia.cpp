/*
 * Builds a form that lists the security deposits of one business partner and edits them one at a
 * time, plus the partner search that leads to it. The partner row is the master and is only shown;
 * the deposits are an extra dataset filtered by that partner and the company. What is typed stays
 * in the dataset until PostDeposit writes it with its own UPDATE, so the handlers that add, edit,
 * delete, leave the detail page or save the form call it first and stop on any answer but "OK". A
 * deposit can change only while its Status is below 10; the dataset checks this before editing,
 * and the UPDATE and DELETE check it again.
 */
#include "addons/realestate/addon_brendal_formDepositosGarantia.h"

#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/KVRCatalogue.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

namespace {

// The Id breaks ties, so deposits of the same date keep a stable order in the list.
const char* const kDepositsSQL =
    "SELECT * FROM *database*.[xx_depositos_garantia]\r\nWHERE *filter*\r\nORDER BY [Fecha],[Id]";

// Builds a date column that changes only the text shown, not the stored value.
GridColumn DayMonthYear(const char* field, const char* caption) {
  GridColumn c(field, caption, 90);
  c.TextFor = [](const std::string& v) {
    // Stored "aaaa-mm-dd": shown day/month/year.
    if (v.size() < 10 || v[4] != '-' || v[7] != '-') return v;
    // Only the first ten characters count: "2024-03-07" shows as "07/03/2024", and a time after
    // the date is dropped. Text without dashes at positions 4 and 7, an empty date included,
    // passes through unchanged.
    return v.substr(8, 2) + "/" + v.substr(5, 2) + "/" + v.substr(0, 4);
  };
  return c;
}

}  // namespace

// Wires the partner as master and the deposits as its detail, then builds two inner pages: the
// list, and the fields of the deposit the dataset stands on. The button handlers move between the
// two.
Tfrmaddon_brendal_formDepositosGarantiaEdit::Tfrmaddon_brendal_formDepositosGarantiaEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmaddon_brendal_formDepositosGarantiaEdit") {
  // The partner only shows here; its deposits are what this form writes.
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[contacts_legal_entities] WHERE *filter*");
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  KVRFormEdit.CurrentIdDataFieldDescription = "Name";

  dsDepositos.SetDataSet(&datasetDepositos);
  // The rest of the form rereads this dataset as number 0, so another extra dataset added ahead of
  // it would make those calls refresh the wrong one.
  auto& deposits = KVRFormEdit.ExtraDatasets.Add();
  deposits.SQL.SetText(kDepositsSQL);
  deposits.FilterCurRec.SetText("[Contacto_Id]='*currentid*' AND [Company]='*company*'");
  deposits.Datasource = &dsDepositos;
  // The grid reads from depositRows, so it has to be reloaded at each opening to show the rows
  // just read.
  datasetDepositos.AfterOpen = [this](TDataSet&) { depositRows.Reload(); };

  auto& tab = AddTab("tabEmpresa", "Empresa / Persona Física", true);
  auto& g = AddGroup(tab, "grpEmpresa", "Empresa / Persona Física");
  const std::pair<const char*, const char*> partner[] = {
      {"Name", "Nombre"},           {"Trade_Name", "Nombre Comercial"}, {"email", "eMail"},
      {"Phone1", "Teléfono 1"},     {"Phone2", "Teléfono 2"},           {"Phone_Other", "Otro Teléfono"},
      {"Street", "Calle"},          {"External_Number", "No. Exterior"}, {"Internal_Number", "No. Interior"},
      {"District", "Colonia"},      {"Place", "Localidad"},             {"Reference", "Referencia"},
      {"Town", "Municipio"},        {"State", "Estado"},                {"Country", "País"},
      {"Zip_Code", "Código Postal"},
  };
  // The field name also makes the control name, as "txt" + "Name" gives txtName.
  for (const auto& [field, caption] : partner) BindText(g, std::string("txt") + field, field, caption);

  TabDepositos = &Add<TIWTabs>("TabDepositos", &tab);
  tabDepositos = &Add<TIWTabPage>("tabDepositos", TabDepositos);
  tabDepositos->Caption = "Depósitos en Garantía";
  tabDetalle = &Add<TIWTabPage>("tabDetalle", TabDepositos);
  tabDetalle->Caption = "Detalle Depósito";
  TabDepositos->OnChange = [this] { TabDepositosJQTabOptionsSelect(); };

  btnEditDepositos = &Add<TIWButton>("btnEditDepositos", tabDepositos);
  btnEditDepositos->Caption = "Editar";
  btnDeleteDepositos = &Add<TIWButton>("btnDeleteDepositos", tabDepositos);
  btnDeleteDepositos->Caption = "Quitar";
  btnAddDepositos = &Add<TIWButton>("btnAddDepositos", tabDepositos);
  btnAddDepositos->Caption = "Agregar";
  for (auto* b : {btnEditDepositos, btnDeleteDepositos, btnAddDepositos}) WritingButton(*b);
  btnEditDepositos->OnClick = [this] { btnEditDepositosJQButtonOptionsClick(); };
  btnDeleteDepositos->OnClick = [this] { btnDeleteDepositosJQButtonOptionsClick(); };
  btnAddDepositos->OnClick = [this] { btnAddDepositosJQButtonOptionsClick(); };
  gridDepositos = &Add<TIWGrid>("gridDepositos", tabDepositos);
  gridDepositos->Source = &depositRows;
  gridDepositos->PageSize = 14;
  gridDepositos->ShowSearch = false;
  gridDepositos->Columns = {DayMonthYear("Fecha", "Fecha"),
                            {"Cuenta", "Cuenta Brendal", 110},
                            {"NumCuenta", "No. Cuenta", 140},
                            {"NumCheque", "No. Cheque", 110},
                            {"Referencia", "Referencia"},
                            AmountColumn("Importe", "Importe", 110),
                            {"Id", "Id", 80}};
  msgDeleteDeposito = &Add<TIWMessageBox>("msgDeleteDeposito");
  msgDeleteDeposito->Text = "¿Desea borrar el depósito seleccionado?";
  msgDeleteDeposito->OkCaption = "Borrar";
  msgDeleteDeposito->OnConfirm = [this] {
    // The row asked about, if it is still the partner's and still open.
    const std::string id = FPendingDelete;
    // Cleared before anything else, so a second confirmation finds no id and deletes nothing.
    FPendingDelete.clear();
    if (id.empty() || !KVRUserSession || !btnDeleteDepositos->Enabled) return;
    TKVRUserSession& s = *KVRUserSession;
    TKVRQuery q(Name());
    // The question and its answer are separate events, so the conditions are tested again in the
    // statement itself. A deposit whose Status reached 10 in between matches no row and stays. A
    // null Status counts as 0, the same reading as in DepositStatus.
    const std::string st = s.ExecuteQuery(
        &q,
        "DELETE FROM *database*.[xx_depositos_garantia] WHERE [Id]=? AND [Company]=? AND [Contacto_Id]=? AND "
        "COALESCE([Status],0)<10",
        {id, s.CompanyId(), FieldText(dataset1, "Id")});
    if (st != "OK") App().Notify(NotifyKind::Error, st);
    // Reread after a failure as well, so the list shows what is stored either way.
    KVRFormEdit.RefreshExtraDataset(0);
  };

  // These controls are bound to the current row of the deposits, not to the partner. Which deposit
  // they show depends on the last LocateDeposit.
  auto& d = AddGroup(*tabDetalle, "grpDetalle", "Detalle Depósito");
  BindDate(d, "ediFecha", "Fecha", "Fecha Depósito", &dsDepositos);
  BindText(d, "txtCuenta", "Cuenta", "Banco", &dsDepositos);
  selectParentAccount = &AddPicker(d, "selectParentAccount", "TfrmGLAccountsQuery", "Cuenta", "", "Account");
  selectParentAccount->SetDataSource(&dsDepositos);
  // Key and description are both the account itself, so the picker puts into Cuenta the same kind
  // of value that txtCuenta shows.
  selectParentAccount->FormQueryFieldKey = "Account";
  selectParentAccount->FormQueryFieldDescription = "Account";
  selectParentAccount->OnClick = [this] { selectParentAccountClick(); };
  BindEdit(d, "ediPaisOrigen", "PaisOrigen", "País Origen", &dsDepositos).MaxLength = 2;
  BindEdit(d, "ediClaveRastreo", "ClaveRastreo", "No. Clave Rastreo", &dsDepositos).MaxLength = 25;
  BindEdit(d, "ediNumCheque", "NumCheque", "No. de Cheque", &dsDepositos).MaxLength = 25;
  BindEdit(d, "ediNumCuenta", "NumCuenta", "No. de Cuenta", &dsDepositos).MaxLength = 25;
  BindEdit(d, "ediReferencia", "Referencia", "Referencia", &dsDepositos).MaxLength = 50;
  BindMoney(d, "ediImporte", "Importe", "Importe", &dsDepositos);
}

// The delete button is turned off after the inherited render, so nothing done to it there can
// outlast this.
void Tfrmaddon_brendal_formDepositosGarantiaEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  // The partner is never deleted from here.
  btnToolBarDelete.Enabled = false;
}

// Status of the current deposit as a whole number. No open dataset, no row or a null Status gives
// 0, which callers treat as open; 10 and above is closed.
int Tfrmaddon_brendal_formDepositosGarantiaEdit::DepositStatus() const {
  if (!datasetDepositos.Active() || datasetDepositos.IsEmpty()) return 0;
  const TField* f = datasetDepositos.FindField("Status");
  return f && !f->IsNull() ? static_cast<int>(f->AsFloat()) : 0;
}

// Besides answering, a true result leaves the dataset standing on that deposit, which
// DepositStatus and EditDepositIfOpen then read. An empty id answers false without moving.
bool Tfrmaddon_brendal_formDepositosGarantiaEdit::LocateDeposit(const std::string& id) {
  return !id.empty() && datasetDepositos.Active() && datasetDepositos.Locate("Id", {id}, {true, false});
}

// Opens the current deposit for typing, or locks it. Callers must place the dataset on the right
// row first.
void Tfrmaddon_brendal_formDepositosGarantiaEdit::EditDepositIfOpen() {
  if (!datasetDepositos.Active() || datasetDepositos.IsEmpty()) return;
  const bool open = DepositStatus() < 10 && WritesAllowed() && btnAddDepositos->Enabled;
  // Set in both directions on each call: the fields belong to the dataset and not to a row, so a
  // lock left by a closed deposit must be lifted when an open one follows.
  for (int i = 0; i < datasetDepositos.FieldCount(); ++i) datasetDepositos.Field(i).ReadOnly = !open;
  // Only a row at rest is put into edit; one already being edited is left as it is, with what was
  // typed.
  if (open && datasetDepositos.State() == TDataSetState::dsBrowse) datasetDepositos.Edit();
}

// Pages are selected by position, so the page is looked up among its siblings. One that is not
// there leaves the active page as it was.
void Tfrmaddon_brendal_formDepositosGarantiaEdit::ShowTab(TIWTabPage& page) {
  const auto pages = TabDepositos->Pages();
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i] == &page) TabDepositos->ActivePage = static_cast<int>(i);
}

// Saves the deposit being edited, if there is one. "OK" also means there was nothing to save; any
// other text is the reason for the caller to show. A refusal by InputRefusal comes before the edit
// is cancelled, so the typed values remain to be corrected.
std::string Tfrmaddon_brendal_formDepositosGarantiaEdit::PostDeposit() {
  if (!KVRUserSession || !datasetDepositos.Active()) return "OK";
  const TDataSetState state = datasetDepositos.State();
  if (state != TDataSetState::dsEdit && state != TDataSetState::dsInsert) return "OK";
  if (const std::string why = InputRefusal(); !why.empty()) return why;
  TKVRUserSession& s = *KVRUserSession;
  const std::string id = FieldText(datasetDepositos, "Id");
  // Written by its key as bound values, and only while it is still open: a
  // deposit a payment took meanwhile (10 or more) keeps what it holds.
  TKVRSQLParams values;
  // The order must match the SET list of the UPDATE, since the values are bound by position: eight
  // fields first, then the three keys of the WHERE.
  for (const char* f : {"Fecha", "Cuenta", "NumCuenta", "NumCheque", "ClaveRastreo", "PaisOrigen", "Referencia",
                        "Importe"}) {
    const TField* field = datasetDepositos.FindField(f);
    // An emptied box is bound as an empty TKVRValue and not as an empty string, which matters for
    // the date and the amount.
    if (!field || field->IsNull() || field->AsString().empty())
      values.Add(TKVRValue());
    else
      values.Add(field->AsString());
  }
  for (const std::string& v : {id, s.CompanyId(), FieldText(dataset1, "Id")}) values.Add(v);
  // The dataset gives up its own edit because the UPDATE does the writing. This has to follow the
  // copying of the values above, or the typed text would be lost.
  datasetDepositos.Cancel();
  TKVRQuery q(Name());
  const std::string st = s.ExecuteQuery(
      &q,
      "UPDATE *database*.[xx_depositos_garantia] SET [Fecha]=?,[Cuenta]=?,[NumCuenta]=?,[NumCheque]=?,"
      "[ClaveRastreo]=?,[PaisOrigen]=?,[Referencia]=?,[Importe]=? WHERE [Id]=? AND [Company]=? AND "
      "[Contacto_Id]=? AND COALESCE([Status],0)<10",
      values);
  if (st != "OK") {
    KVRFormEdit.RefreshExtraDataset(0);
    return st;
  }
  KVRFormEdit.RefreshExtraDataset(0);
  // Points the grid at the deposit just saved. Callers that need the user's earlier choice must
  // read SelectedKey before calling.
  if (gridDepositos) gridDepositos->SelectedKey = id;
  return "OK";
}

// Inserts the deposit at once with only its keys, then rereads the list and opens the new row for
// typing. The row is therefore stored before any detail is entered. Company and partner come from
// the master row, so the new deposit meets the filter of the list.
std::string Tfrmaddon_brendal_formDepositosGarantiaEdit::Deposito_Add() {
  if (!KVRUserSession || !dataset1.Active() || dataset1.IsEmpty()) return "OK";
  TKVRUserSession& s = *KVRUserSession;
  const std::string id = s.NewId10();
  TKVRQuery q(Name());
  const std::string st = s.ExecuteQuery(
      &q, "INSERT INTO *database*.[xx_depositos_garantia] ([Id],[Company],[Contacto_Id]) VALUES (?,?,?)",
      {id, FieldText(dataset1, "Company"), FieldText(dataset1, "Id")});
  if (st != "OK") return st;
  KVRFormEdit.RefreshExtraDataset(0);
  gridDepositos->SelectedKey = id;
  if (LocateDeposit(id)) EditDepositIfOpen();
  return "OK";
}

void Tfrmaddon_brendal_formDepositosGarantiaEdit::btnAddDepositosJQButtonOptionsClick() {
  if (!btnAddDepositos->Enabled) return;
  // The deposit in progress is saved first, because Deposito_Add rereads the list and moves to
  // another row.
  if (const std::string st = PostDeposit(); st != "OK") return App().Notify(NotifyKind::Error, st);
  if (const std::string st = Deposito_Add(); st != "OK") return App().Notify(NotifyKind::Error, st);
  ShowTab(*tabDetalle);
}

void Tfrmaddon_brendal_formDepositosGarantiaEdit::btnEditDepositosJQButtonOptionsClick() {
  // Read before PostDeposit, which on saving moves SelectedKey to the deposit it saved and would
  // open that one instead of the chosen one.
  const std::string id = gridDepositos->SelectedKey;
  if (id.empty()) return;
  if (const std::string st = PostDeposit(); st != "OK") return App().Notify(NotifyKind::Error, st);
  ShowTab(*tabDetalle);
  if (LocateDeposit(id)) EditDepositIfOpen();
}

// Only asks; the deletion itself runs when the message is confirmed. A closed deposit ends here
// without a question.
void Tfrmaddon_brendal_formDepositosGarantiaEdit::btnDeleteDepositosJQButtonOptionsClick() {
  if (const std::string st = PostDeposit(); st != "OK") return App().Notify(NotifyKind::Error, st);
  ShowTab(*tabDepositos);
  const std::string id = gridDepositos->SelectedKey;
  if (!LocateDeposit(id)) return IWCGJQShowMessage.ShowMessage("No se seleccionó el renglón del registro");
  if (DepositStatus() >= 10) return;
  // Kept for the confirmation, which arrives in a later event when the selection may have changed.
  FPendingDelete = id;
  msgDeleteDeposito->ShowConfirm();
}

// Entering the detail page opens the selected deposit; arriving at any other page saves the one
// being edited.
void Tfrmaddon_brendal_formDepositosGarantiaEdit::TabDepositosJQTabOptionsSelect() {
  const auto pages = TabDepositos->Pages();
  const size_t at = static_cast<size_t>(TabDepositos->ActivePage);
  if (at < pages.size() && pages[at] == tabDetalle) {
    if (LocateDeposit(gridDepositos->SelectedKey)) EditDepositIfOpen();
    return;
  }
  if (const std::string st = PostDeposit(); st != "OK") App().Notify(NotifyKind::Error, st);
}

void Tfrmaddon_brendal_formDepositosGarantiaEdit::selectParentAccountClick() {
  if (!datasetDepositos.Active() || datasetDepositos.IsEmpty() || DepositStatus() >= 10) return;
  EditDepositIfOpen();
  // Still at rest means the deposit could not be opened for writing, so the picker is not shown:
  // its choice would have no row in edit to go into.
  if (datasetDepositos.State() == TDataSetState::dsBrowse) return;
  AssignShowQueryAndSelectForm(*selectParentAccount, "TfrmGLAccountsQuery");
}

// The deposit goes first, and if it is refused the inherited save does not run.
void Tfrmaddon_brendal_formDepositosGarantiaEdit::btnToolBarPostJQButtonOptionsClick() {
  if (const std::string st = PostDeposit(); st != "OK") return App().Notify(NotifyKind::Error, st);
  TfrmTemplateEdit3::btnToolBarPostJQButtonOptionsClick();
}

Tfrmaddon_brendal_formDepositosGarantiaQuery::Tfrmaddon_brendal_formDepositosGarantiaQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmaddon_brendal_formDepositosGarantiaQuery") {
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* [Name],[Trade_Name],[Tax_Id],[Id]\r\nFROM *database*.[contacts_legal_entities]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  // The parentheses keep the company condition over both name searches; without them the OR would
  // also bring in partners of other companies by trade name.
  KVRFormQuery.QueryFilter.SetText(
      "[Company]='*company*' AND ([Name] LIKE '*fastfilter*' OR [Trade_Name] LIKE '*fastfilter*')");
  KVRFormQuery.QueryFastOrderByValue = "[Name]";
  KVRFormQuery.CurrentIdDataFieldDescription = "Name";
  // Makes a filter with a fixed condition that takes no typed value. Two filters may share a
  // column: Role_Customer_Debtor at 5 falls under "Customers", and at 6 under "Debtor".
  auto fixed = [](const char* caption, const char* field, const char* condition) {
    formquery::TFilterCollectionItem f;
    f.SQL.SetText(condition);
    f.Caption = caption;
    f.Field = field;
    f.Name = caption;
    f.FilterType = formquery::TFilterType::kvrFilterFix;
    return f;
  };
  // The partner's roles as this system keeps them: the customer/debtor and
  // supplier/creditor choices (5, 6) and the role boxes.
  KVRFormQuery.Filters = {FastTextFilter("Name", "Name"),
                          FastTextFilter("Trade_Name", "Trade Name"),
                          fixed("Customers", "Role_Customer_Debtor", "[Role_Customer_Debtor]=5"),
                          fixed("Suppliers", "Role_Supplier_Creditor", "[Role_Supplier_Creditor]=5"),
                          fixed("Salesperson", "Role_Salesperson", "[Role_Salesperson]=1"),
                          fixed("Is_Employee", "Role_Employee", "[Role_Employee]=1"),
                          fixed("Buyers", "Role_Buyer", "[Role_Buyer]=1"),
                          fixed("Debtor", "Role_Customer_Debtor", "[Role_Customer_Debtor]=6"),
                          fixed("Creditor", "Role_Supplier_Creditor", "[Role_Supplier_Creditor]=6")};
  tabDataGrid.Caption = "Empresas / Personas Físicas";
  gridDataQuery.Columns = {{"Name", "Nombre"}, {"Trade_Name", "Nombre Comercial"}, {"Tax_Id", "RFC", 120},
                           {"Id", "Id", 80}};
}

// Supplies the edit form of this file as the one the search opens, after the inherited
// preparation.
void Tfrmaddon_brendal_formDepositosGarantiaQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<Tfrmaddon_brendal_formDepositosGarantiaEdit>());
}

}  // namespace kvr
