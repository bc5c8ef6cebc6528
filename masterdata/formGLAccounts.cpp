/*
 * Builds the edit form and the list of the ledger's account catalogue, together with the pair that
 * registers both. The constructor wires the controls to three drop-down lists, the account record
 * (dataset1), the exceptions query and a one-row picker table; the handlers further down do the
 * work when a control fires. The record's Grouper_Type decides which table describes an
 * exception's auxiliary and which selection form opens. Exceptions are rows of their own table
 * that refer to the account's Id, so the account is posted before one is added, and after each
 * change the list is read again through ExceptionsOpen.
 */
#include "masterdata/formGLAccounts.h"

#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "masterdata/KVRLedgerMasterDataForms.h"

namespace kvr {

using namespace web;

namespace {

using K = TKVRCatalogueFieldKind;

const char* const kDuplicate = "Error: La cuenta ya existe en el catálogo";
const char* const kNoRow = "No se seleccionó el renglon del registro";
// How the unique index on (Company, Account) names itself in a refusal.
const std::vector<std::string> kAccountIndex = {"gl_accounts_company_account_unique",
                                                "gl_accounts.Account"};

// The auxiliaries' table and description column of a grouping type; types
// 3 to 5 read their description from the ledger auxiliaries.
struct TAuxiliarySource {
  const char* table;
  const char* description;
};
// Both names are spliced into the join of ExceptionsOpen as literals. The default catches whatever
// is not 1 or 2, so that join has a table and a column for any number GrouperType returns.
TAuxiliarySource AuxiliarySource(int type) {
  switch (type) {
    case 1:
      return {"items", "Description"};
    case 2:
      return {"contacts_legal_entities", "Name"};
    default:
      return {"gl_auxiliaries", "Description"};
  }
}

}  // namespace

// In the combos the first text is the stored value and the second the label, so a Balance of "0"
// shows as Resultados and "2" as Órden. The parent account, the currency and the grouping code are
// missing from Fields because the constructor binds them as drop-downs. Grouper_Desc is no column
// of gl_accounts but an alias that the query in TfrmGLAccountsQuery computes, so the two must keep
// the same name.
const TKVRMasterDataPair kGLAccountsPair{
    .QueryClass = "TfrmGLAccountsQuery",
    .EditClass = "TfrmGLAccountsEdit",
    .Catalogue = {
        .Table = "gl_accounts",
        .Scope = TKVRCatalogueScope::Company,
        .ListCaption = "Cuentas Contables",
        .Columns = {{"Account", "Cuenta"},
                    {"Description", "Descripción"},
                    {"Balance", "Clasificación"},
                    {"Creditor", "Acreedora"},
                    {"Summary", "Cta Resumen"},
                    {"Grouper_Desc", "Agrupador"}},
        .FastFilter = "Description",
        .FormMode = TQueryFormMode::kvrEditANDSelectForm,
        .CurrentIdDataFieldDescription = "Description",
        .TabCaption = "Cuenta",
        .GroupCaption = "Cuenta",
        .Fields = {
            {"Account", "Cuenta", K::Edit, 15},
            {"Description", "Descripción", K::Edit, 80},
            {"Level", "Nivel", K::Number},
            {"Creditor", "Naturaleza", K::Combo, 0, {}, {{"0", "Deudora"}, {"1", "Acreedora"}}},
            {"Balance",
             "Clasificación",
             K::Combo,
             0,
             {},
             {{"1", "Balance"}, {"0", "Resultados"}, {"2", "Órden"}}},
            {"Summary", "Tipo", K::Combo, 0, {}, {{"1", "Resumen"}, {"0", "Acepta Datos"}}},
            {"Account_Type",
             "Tipo de Cuenta",
             K::Combo,
             0,
             {},
             {{"0", "Activo"},
              {"1", "Pasivo"},
              {"2", "Capital"},
              {"3", "Ingresos"},
              {"4", "Costos"},
              {"5", "Gastos"},
              {"6", "Orden Deudora"},
              {"7", "Orden Acreedora"}}},
            {"InActive_Record", "Cuenta Inactiva", K::CheckBox},
            {"Fast_View_Visible", "Visible en Vista Rápida", K::CheckBox},
            {"Auxiliaries_Manage", "Usa Auxiliares", K::CheckBox}}}};

// The control members are references, initialized in the order the class declares them and not in
// the order of this list. Several depend on an earlier one: btnGrouperNo asks ediGrouperNo for its
// parent, and the two pages need tabsExceptions. Moving a declaration in the header can therefore
// make one of them use a reference that is not bound yet.
TfrmGLAccountsEdit::TfrmGLAccountsEdit(TIWApplication& app)
    : TfrmLedgerEdit(app, kGLAccountsPair, kDuplicate, kAccountIndex),
      tabGrouper(AddTab("tabGrouper", "Agrupadores")),
      ragAuxiliary(Add<TIWRadioGroup>("ragAuxiliary", &tabGrouper)),
      ediGrouperNo(AddEdit(
          AddGroup(tabGrouper, "grpGrouperDefault", "Código  Agrupador por defecto para la cuenta"),
          "ediGrouperNo", "Código")),
      btnGrouperNo(Add<TIWButton>("btnGrouperNo", ediGrouperNo.Parent())),
      btnAddExept(Add<TIWButton>("btnAddExept", &tabGrouper)),
      btnEdit(Add<TIWButton>("btnEdit", &tabGrouper)),
      btnDeleteExept(Add<TIWButton>("btnDeleteExept", &tabGrouper)),
      btnLinkExcept(Add<TKVRIWButtonListSelect>("btnLinkExcept", &tabGrouper)),
      tabsExceptions(Add<TIWTabs>("tabsExceptions", &tabGrouper)),
      tabExceptionsGrid(Add<TIWTabPage>("tabExceptionsGrid", &tabsExceptions)),
      tabException(Add<TIWTabPage>("tabException", &tabsExceptions)),
      gridExceptions(Add<TIWGrid>("gridExceptions", &tabExceptionsGrid)),
      ediGrouperNoAux(AddEdit(AddGroup(tabException, "grpException", "Excepción del Auxiliar"),
                              "ediGrouperNoAux", "Código")),
      btnGrouperNoAux(Add<TIWButton>("btnGrouperNoAux", ediGrouperNoAux.Parent())),
      ddwSATCodAgrupadorExecpcion(
          Add<TIWCGDropDownDataLink>("ddwSATCodAgrupadorExecpcion", ediGrouperNoAux.Parent())),
      IWCGJQShowMessageDeleteException(Add<TIWMessageBox>("IWCGJQShowMessageDeleteException")) {
  // The drop-downs' lists, in the order the engine opens them.
  AddDropDownList(
      *this, datasetParents, dsParents,
      "SELECT [Account], [Description], [Grouper_Id], [Id], CONCAT_WS(' | ', [Account], "
      "[Description], [Grouper_Id]) AS [AccountDesc] FROM *database*.[gl_accounts] WHERE "
      "*filter* ORDER BY [Account]",
      "[Company]='*company*' AND ([Account] LIKE '%*keywords*%' OR [Description] LIKE "
      "'%*keywords*%')",
      "[Company]='*company*' AND [Id]='*masterdataid*'", "Parent_Account_Id");
  // As with the parent accounts, the first filter matches the typed keywords and the second finds
  // the single row with a given Id. The parentheses around the OR matter: AND binds tighter, so
  // without them a match on the description would bring in rows of other companies.
  AddDropDownList(*this, datasetCurrencies, dsCurrencies,
                  "SELECT [Code], [Description], [SAT_Moneda_Id], [Id], CONCAT_WS(' | ', [Code], "
                  "[Description], [SAT_Moneda_Id]) AS [CurrencyDesc] FROM *database*.[currencies] "
                  "WHERE *filter* ORDER BY [Code]",
                  "[Company]='*company*' AND ([Code] LIKE '%*keywords*%' OR [Description] LIKE "
                  "'%*keywords*%')",
                  "[Company]='*company*' AND [Id]='*masterdataid*'", "Currency");
  // The grouping codes come from the global database and have no company condition. GrouperDesc
  // joins code and description, so code 102 with description Bancos reads "102 | Bancos";
  // CONCAT_WS leaves out a null part together with its separator.
  const std::string groupers =
      "SELECT [Codigo_agrupador], [Descripcion], [Id], CONCAT_WS(' | ', [Codigo_agrupador], "
      "[Descripcion]) AS [GrouperDesc] FROM *globaldatabase*.[sat_cuentas_codigos_agrupadores] "
      "WHERE *filter* ORDER BY [Codigo_agrupador]";
  AddDropDownList(*this, datasetGroupers, dsGroupers, groupers,
                  "[Codigo_agrupador] LIKE '%*keywords*%' OR [Descripcion] LIKE '%*keywords*%'",
                  "[Id]='*masterdataid*'", "Grouper_Id");
  // The field stores the Id of the chosen row, while the user sees AccountDesc.
  BindDropDown(grpCatalogue, "ddwParent_Account_Id", "Parent_Account_Id", "Sub Cta De", dsParents,
               "Id", "AccountDesc");
  BindDropDown(grpCatalogue, "ddwCurrency", "Currency", "Moneda", dsCurrencies, "Id",
               "CurrencyDesc");

  // User fields and "GlAc" group codes.
  DeclareGroupCodes("GlAc");
  AddUserFieldsTab(6);

  // The grouping type, the default grouping code and the exceptions.
  ragAuxiliary.Columns = {"0.Cuenta Contable", "1.Producto",  "2.Contacto",
                          "3.Banco",           "4.U.Negocio", "5.Proyecto"};
  // The digit in front of each caption is the button's position and also the Grouper_Type that
  // AuxiliarySource and btnLinkExceptClick switch on: 1.Producto leads to items, 2.Contacto to
  // contacts_legal_entities. Reordering the captions would change the meaning of stored records.
  // The radio group gets a plain pointer to the link, so the form keeps ownership in
  // FGrouperTypeLink.
  FGrouperTypeLink = std::make_unique<TKVRDBFieldLink>(ds1, "Grouper_Type");
  ragAuxiliary.DataField = FGrouperTypeLink.get();
  ragAuxiliary.OnClick = [this] { ragAuxiliaryClick(); };
  BindDropDown(*ediGrouperNo.Parent(), "ddwGrouper_Id", "Grouper_Id", "Código Agrupador",
               dsGroupers, "Id", "GrouperDesc");
  btnGrouperNo.Icon = "check";
  btnGrouperNo.Hint = "Asignar el código agrupador";
  btnGrouperNo.OnClick = [this] { btnGrouperNoJQButtonOptionsClick(); };
  btnAddExept.Caption = "Excepción";
  btnAddExept.Icon = "plus";
  // The visible button and the hidden picker share one handler, so both ways of adding an
  // exception post the account first.
  btnAddExept.OnClick = [this] { btnLinkExceptClick(); };
  btnEdit.Caption = "Editar Excep";
  btnEdit.OnClick = [this] { btnEditJQButtonOptionsClick(); };
  btnDeleteExept.Caption = "Excepción";
  btnDeleteExept.Icon = "minus";
  btnDeleteExept.OnClick = [this] { btnDeleteExeptJQButtonOptionsClick(); };
  IWCGJQShowMessageDeleteException.Text = "¿Borrar la excepción?";
  // The confirmation gets the same Letters as the post button, since confirming writes to the
  // database just as posting does.
  NeedsLetters(IWCGJQShowMessageDeleteException, btnToolBarPost.Letters);
  // Runs in a later event than the click that asked the question, so the button's state is checked
  // again before anything is deleted. The id comes from FDeleteExceptionId, not from the grid, and
  // is cleared afterwards so that a second confirmation finds nothing to delete.
  IWCGJQShowMessageDeleteException.OnConfirm = [this] {
    if (!btnDeleteExept.Enabled) throw EventRefused("Error: acción no disponible");
    if (!FDeleteExceptionId.empty())
      DeleteRecord("gl_accounts_grouper_exception", FDeleteExceptionId);
    FDeleteExceptionId.clear();
    gridExceptions.SelectedKey.clear();
    ExceptionsOpen();
  };

  // The picker's fields must exist before the table is opened, which FirstRender or PickerEdit
  // does.
  datasetPicker.AddField("Link_Id", TFieldType::ftString, 10);
  datasetPicker.AddField("Link_Description", TFieldType::ftString, 120);
  dsPicker.SetDataSet(&datasetPicker);
  // The hidden picker: the chosen auxiliary lands in the picker row.
  btnLinkExcept.Visible = false;
  btnLinkExcept.SetDataSource(&dsPicker);
  btnLinkExcept.DataField = "Link_Id";
  btnLinkExcept.DataFieldDescription = "Link_Description";
  btnLinkExcept.KVRUserSession = KVRUserSession;
  btnLinkExcept.OnClick = [this] { btnLinkExceptClick(); };
  btnLinkExcept.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { btnLinkExceptAfterSelect(); };

  tabExceptionsGrid.Caption = "Cuadrícula";
  tabException.Caption = "Excepción";
  tabsExceptions.OnChange = [this] { tabsExceptionsJQTabOptionsSelect(); };
  dsExceptions.SetDataSet(&datasetExceptions);
  gridExceptions.Source = &exceptionRows;
  gridExceptions.ShowSearch = false;
  gridExceptions.Buttons.clear();
  gridExceptions.Columns = {{"Aux_Description", "Auxiliar", 250},
                            {"Grouper_Description", "Código Agrupador Excepción", 250},
                            {"Id", "Id", 80}};
  // The rows keep the order given by the query in ExceptionsOpen, by exception Id.
  for (auto& c : gridExceptions.Columns) c.Sortable = c.Searchable = false;
  BindTextOf(dsExceptions, *ediGrouperNoAux.Parent(), "txtAux_Description", "Aux_Description",
             "Auxiliar");
  btnGrouperNoAux.Icon = "check";
  btnGrouperNoAux.Hint = "Asignar el código agrupador";
  btnGrouperNoAux.OnClick = [this] { btnGrouperNoAuxJQButtonOptionsClick(); };
  // The drop-down writes the Id of a grouping code into Link_Id, the same column in which
  // btnLinkExcept leaves the Id of an auxiliary. What the column holds thus depends on which
  // control wrote last, and each handler reads it right after its own control has fired.
  ddwSATCodAgrupadorExecpcion.SetDataField(dsPicker, "Link_Id");
  ddwSATCodAgrupadorExecpcion.ListSource = &dsGroupers;
  ddwSATCodAgrupadorExecpcion.KeyField = "Id";
  ddwSATCodAgrupadorExecpcion.ListField = "GrouperDesc";
  ddwSATCodAgrupadorExecpcion.OnFilterDataSet = [this](TIWCGDropDownDataLink& s, TDataSet* ds,
                                                       std::string& term) {
    KVRFormEditDropDawnDataLinkFilterDataSet(&s, ds, term);
  };
  ddwSATCodAgrupadorExecpcion.OnChange = [this] {
    ddwSATCodAgrupadorExecpcionJQDropDownOptionsChange();
  };
  tabsPager.OnChange = [this] { tabsPagerJQTabOptionsSelect(); };

  // btnEdit is not in this list: its click only moves to the detail page and writes nothing.
  for (Component* b : std::initializer_list<Component*>{
           &btnGrouperNo, &btnAddExept, &btnDeleteExept, &btnLinkExcept, &btnGrouperNoAux,
           &ddwSATCodAgrupadorExecpcion, &ragAuxiliary})
    WritingButton(*b);

  // Each probe gives a caption, a table and the column in which that table refers to an account. A
  // new table that refers to accounts needs a probe here as well.
  AddDeleteProbe({"Ventas/Compras", "purchases_sales_detail", "Auxiliary_Account_Id"});
  AddDeleteProbe({"Ventas/Compras", "purchases_sales_master", "GL_Account_Receivable_Payable_Id"});
  AddDeleteProbe({"Pólizas", "gl_journals_detail", "Account"});
}

TfrmGLAccountsEdit::~TfrmGLAccountsEdit() = default;

void TfrmGLAccountsEdit::FirstRender() {
  TfrmLedgerEdit::FirstRender();
  tabsExceptions.ActivePage = 0;
  // The picker is opened once and then stays open; the exceptions are read after the base form has
  // rendered, because their query needs the record's Id and Grouper_Type.
  if (!datasetPicker.Active()) datasetPicker.Open();
  ExceptionsOpen();
}

int TfrmGLAccountsEdit::GrouperType() const {
  // An empty, non-numeric or overflowing text counts as type 0, as std::stoi reports the last two
  // by exceptions derived from std::exception. Leading digits are enough for it, so "3x" would
  // give 3.
  const std::string t = FieldText(dataset1, "Grouper_Type");
  try {
    return t.empty() ? 0 : std::stoi(t);
  } catch (const std::exception&) {
    return 0;
  }
}

// ---- the account number, unique in the company

bool TfrmGLAccountsEdit::Duplicate() {
  if (!KVRUserSession) return false;
  // The record's own Id is passed along so that saving an account under its unchanged number does
  // not count as a duplicate. The company is the session's, so the same number may exist in
  // another company.
  return !OtherRowId(*KVRUserSession,
                     "SELECT [Account], [Id] FROM *database*.[gl_accounts] WHERE [Account]=? AND "
                     "[Company]=?",
                     {TKVRValue::Text(FieldText(dataset1, "Account")),
                      TKVRValue::Text(KVRUserSession->CompanyId())},
                     FieldText(dataset1, "Id"), Name())
              .empty();
}

// ---- the default grouping code, typed

std::string TfrmGLAccountsEdit::FindGrouper(const std::string& column, const std::string& value) {
  // Returns the Id of the matching grouping code, or an empty string when the value is empty or
  // nothing matches; callers take empty as "change nothing". The value is bound as a parameter,
  // but a column name cannot be, so it is spliced into the SQL and has to be a fixed name such as
  // the "Codigo_agrupador" and "Id" passed here.
  if (!KVRUserSession || value.empty()) return {};
  TKVRQuery q("Grouper");
  const std::string status = KVRUserSession->OpenDataset(
      &q,
      "SELECT [Id] FROM *globaldatabase*.[sat_cuentas_codigos_agrupadores] WHERE [" + column +
          "]=?",
      "", "", Name(), {TKVRValue::Text(value)});
  // A status that does not begin with "OK" is an error text. It is thrown, so a failed query is
  // not mistaken for an unknown code.
  if (status.rfind("OK", 0) != 0) throw std::runtime_error(status);
  return q.IsEmpty() ? std::string() : FieldText(q, "Id");
}

void TfrmGLAccountsEdit::btnGrouperNoJQButtonOptionsClick() {
  if (RecordReadOnly() || !dataset1.Active()) return;
  const std::string grouper = FindGrouper("Codigo_agrupador", TrimBlanks(ediGrouperNo.Text));
  if (!grouper.empty()) {
    // What was typed goes through the engine (check, log) before the code
    // is written straight to the table.
    if (!PostChecked()) return;
    // PostChecked has just posted the record, so it must be put back into edit state before
    // Grouper_Id can be set.
    if (EnsureEditing()) {
      dataset1.FieldByName("Grouper_Id").SetAsString(grouper);
      dataset1.Post();
      // Counted from zero, 2 is the place of datasetGroupers among the lists the constructor adds.
      // Adding a list before it would shift this number.
      KVRFormEdit.RefreshExtraDataset(2);
    }
  }
  // Also reached when the code was not found, but not when PostChecked refused the record.
  AlwaysEditMode();
}

// ---- the exceptions

void TfrmGLAccountsEdit::PickerEdit() {
  // Leaves the picker with exactly one row in edit state: the first call appends it, later calls
  // edit that same row. A row already being edited is left alone, so values written to it are not
  // lost.
  if (!datasetPicker.Active()) datasetPicker.Open();
  if (IsEditing(datasetPicker)) return;
  if (datasetPicker.IsEmpty())
    datasetPicker.Append();
  else
    datasetPicker.Edit();
}

void TfrmGLAccountsEdit::ExceptionsOpen() {
  if (!KVRUserSession || !dataset1.Active()) return;
  // The rows are chosen by account alone; the type only decides where Aux_Description is read
  // from. Both joins are LEFT so that an exception stays listed when it has no grouping code yet
  // or its auxiliary is not in the joined table.
  const TAuxiliarySource aux = AuxiliarySource(GrouperType());
  const std::string status = KVRUserSession->OpenDataset(
      &datasetExceptions,
      std::string("SELECT exc.[Id], aux.[") + aux.description +
          "] AS [Aux_Description], CONCAT_WS(' ', grp.[Codigo_agrupador], grp.[Descripcion]) AS "
          "[Grouper_Description], exc.[Grouper_Id], exc.[Auxiliary_Id] FROM "
          "*database*.[gl_accounts_grouper_exception] exc LEFT JOIN "
          "*globaldatabase*.[sat_cuentas_codigos_agrupadores] grp ON grp.[Id]=exc.[Grouper_Id] "
          "LEFT JOIN *database*.[" +
          aux.table +
          "] aux ON aux.[Id]=exc.[Auxiliary_Id] WHERE exc.[Account_Id]=? ORDER BY exc.[Id]",
      "", "", Name() + ":exceptions", {TKVRValue::Text(FieldText(dataset1, "Id"))});
  // Unlike the handlers that write, a failure here is logged and not thrown, and the grid's row
  // source is reloaded in either case.
  if (status.rfind("OK", 0) != 0) KVRUserSession->LogErrors.push_back(status);
  exceptionRows.Reload();
}

void TfrmGLAccountsEdit::tabsPagerJQTabOptionsSelect() {
  const auto pages = tabsPager.Pages();
  // A negative ActivePage becomes a huge number in the cast, so the single comparison with size()
  // rejects it too.
  const auto active = static_cast<size_t>(tabsPager.ActivePage);
  if (active >= pages.size() || pages[active] != &tabGrouper || GrouperType() == 0) return;
  PickerEdit();
  tabsExceptions.ActivePage = 0;
  ExceptionsOpen();
}

// A new type changes the table that describes the auxiliaries, so the click goes through the same
// steps as entering the tab: picker in edit state, grid page in front, exceptions read again.
void TfrmGLAccountsEdit::ragAuxiliaryClick() { tabsPagerJQTabOptionsSelect(); }

void TfrmGLAccountsEdit::btnLinkExceptClick() {
  if (RecordReadOnly() || !dataset1.Active()) return;
  // The account must be stored before an exception names it.
  if (!PostChecked()) return;
  // The picker row must be in edit state before the selection form opens, since the choice is
  // written into it.
  PickerEdit();
  switch (GrouperType()) {
    case 1:
      // The description column differs between the two selection forms, so it is set together with
      // the form's class.
      btnLinkExcept.FormQueryFieldDescription = "Item_Description";
      AssignShowQueryAndSelectForm(btnLinkExcept, "TfrmItemsQuery");
      break;
    case 2:
      btnLinkExcept.FormQueryFieldDescription = "Name";
      AssignShowQueryAndSelectForm(btnLinkExcept, "TfrmContactsLegalEntityQuery");
      break;
    default:
      break;
  }
}

void TfrmGLAccountsEdit::btnLinkExceptAfterSelect() {
  if (!KVRUserSession || !dataset1.Active()) return;
  // Posting first makes the choice part of the picker row before Link_Id is read from it.
  if (IsEditing(datasetPicker)) datasetPicker.Post();
  const std::string linked = FieldText(datasetPicker, "Link_Id");
  const std::string account = FieldText(dataset1, "Id");
  std::string company = FieldText(dataset1, "Company");
  if (company.empty()) company = KVRUserSession->CompanyId();
  if (linked.empty() || account.empty()) return;
  TKVRQuery q("AddException");
  const std::string status = KVRUserSession->OpenDataset(
      &q,
      "SELECT * FROM *database*.[gl_accounts_grouper_exception] WHERE [Account_Id]=? AND "
      "[Auxiliary_Id]=? AND [Company]=?",
      "", "", Name(),
      {TKVRValue::Text(account), TKVRValue::Text(linked), TKVRValue::Text(company)});
  if (status.rfind("OK", 0) != 0) throw std::runtime_error(status);
  // The row is added only if this account has none for the auxiliary, so choosing the same one
  // twice leaves a single exception. Grouper_Id is not set here; it is filled later through
  // SetExceptionGrouper.
  if (q.IsEmpty()) {
    q.Append();
    q.FieldByName("Auxiliary_Id").SetAsString(linked);
    q.FieldByName("Account_Id").SetAsString(account);
    q.FieldByName("Company").SetAsString(company);
    q.FieldByName("Id").SetAsString(KVRUserSession->NewId10());
    q.Post();
  }
  q.Close();
  ExceptionsOpen();
}

void TfrmGLAccountsEdit::tabsExceptionsJQTabOptionsSelect() {
  // Returning to the grid page reads the list again and drops the selection. The detail page needs
  // a current row: the selected one if Locate finds it, otherwise the first after a fresh read.
  // With no exceptions at all the form goes back to the grid page, so the detail is not shown
  // empty.
  if (tabsExceptions.ActivePage == 0) {
    ExceptionsOpen();
    gridExceptions.SelectedKey.clear();
  } else {
    const TLocateOptions exact{true, false};
    if (!datasetExceptions.Active()) {
      tabsExceptions.ActivePage = 0;
    } else if (!gridExceptions.SelectedKey.empty() &&
               datasetExceptions.Locate("Id", {gridExceptions.SelectedKey}, exact)) {
      // the selected row is the exception shown
    } else {
      ExceptionsOpen();
      datasetExceptions.First();
      if (datasetExceptions.IsEmpty())
        tabsExceptions.ActivePage = 0;
      else
        gridExceptions.SelectedKey = FieldText(datasetExceptions, "Id");
    }
  }
  // A code typed for one exception must not remain in the box when another is shown.
  ediGrouperNoAux.Text.clear();
}

void TfrmGLAccountsEdit::btnEditJQButtonOptionsClick() {
  // Without this check the detail page would fall back to the first exception, and the user would
  // edit a row that was not chosen.
  if (gridExceptions.SelectedKey.empty()) return;
  tabsExceptions.ActivePage = 1;
  tabsExceptionsJQTabOptionsSelect();
}

void TfrmGLAccountsEdit::btnDeleteExeptJQButtonOptionsClick() {
  tabsExceptions.ActivePage = 0;
  // Locate confirms that the selected key is still among the rows read, as the grid's key can
  // outlast the row it came from.
  if (gridExceptions.SelectedKey.empty() || !datasetExceptions.Active() ||
      !datasetExceptions.Locate("Id", {gridExceptions.SelectedKey}, TLocateOptions{true, false})) {
    IWCGJQShowMessage.ShowMessage(kNoRow);
    return;
  }
  if (RecordReadOnly()) return;
  // The id is kept apart because the answer arrives later, when the grid's selection may have
  // changed.
  FDeleteExceptionId = gridExceptions.SelectedKey;
  IWCGJQShowMessageDeleteException.ShowConfirm();
}

void TfrmGLAccountsEdit::SetExceptionGrouper(const std::string& grouperId) {
  if (!KVRUserSession || RecordReadOnly()) return;
  const std::string id = gridExceptions.SelectedKey;
  if (id.empty()) return;
  TKVRQuery q("ExceptionGrouper");
  // The row is looked up by its Id and the account's Id together, so a key that belongs to another
  // account finds nothing and changes nothing.
  const std::string status = KVRUserSession->OpenDataset(
      &q,
      "SELECT * FROM *database*.[gl_accounts_grouper_exception] WHERE [Id]=? AND [Account_Id]=?",
      "", "", Name(), {TKVRValue::Text(id), TKVRValue::Text(FieldText(dataset1, "Id"))});
  if (status.rfind("OK", 0) != 0) throw std::runtime_error(status);
  if (q.IsEmpty()) return;
  q.Edit();
  q.FieldByName("Grouper_Id").SetAsString(grouperId);
  q.Post();
  ExceptionsOpen();
  // Reading the list again loses the cursor position; Locate puts it back so that the detail page
  // goes on showing the exception just changed.
  datasetExceptions.Locate("Id", {id}, TLocateOptions{true, false});
}

void TfrmGLAccountsEdit::btnGrouperNoAuxJQButtonOptionsClick() {
  const std::string grouper =
      FindGrouper("Codigo_agrupador", TrimBlanks(ediGrouperNoAux.Text));
  if (!grouper.empty()) SetExceptionGrouper(grouper);
}

void TfrmGLAccountsEdit::ddwSATCodAgrupadorExecpcionJQDropDownOptionsChange() {
  if (IsEditing(datasetPicker)) datasetPicker.Post();
  const std::string picked = FieldText(datasetPicker, "Link_Id");
  if (picked.empty()) return;
  // Looking the picked Id up in the catalogue before saving ensures that only an existing grouping
  // code reaches the exception; any other Id gives an empty result and is ignored.
  const std::string grouper = FindGrouper("Id", picked);
  if (!grouper.empty()) SetExceptionGrouper(grouper);
}

// ---- the list

TfrmGLAccountsQuery::TfrmGLAccountsQuery(TIWApplication& app) : TfrmMasterDataQueryOf(app) {
  // The LEFT JOIN keeps accounts without a grouping code in the list.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT A.[Account], A.[Description], A.[Balance], A.[Creditor], A.[Summary], A.[Company], "
      "A.[Id], C.[Codigo_agrupador], CONCAT_WS(' ', C.[Codigo_agrupador], C.[Descripcion]) AS "
      "[Grouper_Desc]\r\nFROM *database*.[gl_accounts] A LEFT JOIN "
      "*globaldatabase*.[sat_cuentas_codigos_agrupadores] C ON A.[Grouper_Id]=C.[Id]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*");
  KVRFormQuery.QueryFilter.SetText("A.[Company]='*company*'");
  KVRFormQuery.QueryFastOrderByValue = "A.[Account]";
  KVRFormQuery.Filters = {FastTextFilter("Description")};
  // front() relies on the line above having put a filter in the list. The column is qualified with
  // A because the joined query reads two tables.
  KVRFormQuery.Filters.front().SQL.SetText("A.[Description] *operator1* '*value1*'");
  // Maps the grid's fields to qualified columns; a bare Id would be ambiguous, as both tables have
  // one. Grouper_Desc maps to the code alone, not to the joined text that the grid shows.
  SQLColumns = {{"Account", "A.[Account]"},
                {"Description", "A.[Description]"},
                {"Grouper_Desc", "C.[Codigo_agrupador]"},
                {"Id", "A.[Id]"}};
  // These three columns hold stored codes such as "0" and "1", not the labels a user would type,
  // and they have no entry in SQLColumns.
  for (auto& c : gridDataQuery.Columns)
    if (c.Field == "Balance" || c.Field == "Creditor" || c.Field == "Summary") c.Searchable = false;
}

}  // namespace kvr
