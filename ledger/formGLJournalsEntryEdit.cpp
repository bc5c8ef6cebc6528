// The journal editor's page, its datasets, the numbering of a new journal,
// the totals, the line tabs and the grid's add, edit and delete, the toolbar
// steps before the base form's and the delete of a journal with its lines.
// The currency amounts and the approval rules are in
// formGLJournalsEntryEditAmounts.cpp, the line tools and the lookups'
// handlers in formGLJournalsEntryEditTools.cpp.
#include "ledger/formGLJournalsEntryEdit.h"

#include <algorithm>
#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/forms/KVR.Notify.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "ledger/KVRJournalSteps.h"

namespace kvr {

using namespace web;

namespace {

// The caption is also the key of the page: ShowItemsTab, ItemsTabCaption and vLastTabItem all
// compare or pass this text. MakeLineTabs builds the page from the same constant, so a change of
// wording here stays consistent, while a literal typed elsewhere would not match.
constexpr const char* kGrid = "Cuadrícula";
// Names the line's main page in the same way, and serves a second time as the label of the line
// number on that page.
constexpr const char* kForm = "Partida";
constexpr const char* kNoLineSelected = "No se seleccionó el renglon del registro";
constexpr const char* kCatalogHint = "Abrir Catálogo";
// Rates and the treasury total show six decimals; units and percentages two
// at least and up to six.
constexpr const char* kRate = "#,##0.000000";
constexpr const char* kQuantity = "#,##0.00####";

// The lines with the names the grid shows.
const char* const kLinesSQL =
    "SELECT D.*, A.[Account] AS [AccountAccount], A.[Description] AS [AccountDescription], "
    "I.[Description] AS [Item_Desc], C.[Name] AS [CLE_Name], B.[Name] AS [BU_Name], "
    "P.[Description] AS [PJ_Desc], CC.[Description] AS [CC_Desc], CU.[Code] AS [Currency_code], "
    "CONCAT_WS(' ', A.[Account], A.[Description], D.[Description]) AS [Full_Description]\r\n"
    "FROM *database*.[gl_journals_detail] D\r\n"
    "LEFT JOIN *database*.[gl_accounts] A ON A.[Id]=D.[Account]\r\n"
    "LEFT JOIN *database*.[items] I ON I.[Id]=D.[Item]\r\n"
    "LEFT JOIN *database*.[contacts_legal_entities] C ON C.[Id]=D.[Contact]\r\n"
    "LEFT JOIN *database*.[business_units] B ON B.[Id]=D.[Business_Unit]\r\n"
    "LEFT JOIN *database*.[projects] P ON P.[Id]=D.[Project]\r\n"
    "LEFT JOIN *database*.[cost_centers] CC ON CC.[Id]=D.[Cost_Center]\r\n"
    "LEFT JOIN *database*.[currencies] CU ON CU.[Id]=D.[Source_Currency_Id]\r\n"
    "WHERE *filter*\r\nORDER BY D.[Line], D.[Id]";

}  // namespace

// ---- the page

TfrmGLJournalsEntryEdit::TfrmGLJournalsEntryEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmGLJournalsEntryEdit"),
      tabJournalEntry(MakeTabs()),
      tabDetails(Made<TIWTabPage>("tabDetails")),
      tabTreasury(Made<TIWTabPage>("tabTreasury")),
      tabUserFields(Made<TIWTabPage>("tabUserFields")),
      tabsItems(Made<TIWTabs>("tabsItems")),
      tabGrid(Made<TIWTabPage>("tabGrid")),
      tabForm(Made<TIWTabPage>("tabForm")),
      tabSAT(Made<TIWTabPage>("tabSAT")),
      tabDocument(Made<TIWTabPage>("tabDocument")),
      tabCurrency(Made<TIWTabPage>("tabCurrency")),
      tabDetailUserFields(Made<TIWTabPage>("tabDetailUserFields")),
      gridItems(Made<TIWGrid>("gridItems")),
      cboTypeDetail(Made<TIWComboBox>("cboTypeDetail")),
      ediDebit(Made<TIWEdit>("ediDebit")),
      ediCredit(Made<TIWEdit>("ediCredit")),
      ediSourceDebit(Made<TIWEdit>("ediSourceDebit")),
      ediSourceCredit(Made<TIWEdit>("ediSourceCredit")),
      ediSourceCurrencyExchange(Made<TIWEdit>("ediSourceCurrencyExchange")),
      ediRepoDebit(Made<TIWEdit>("ediRepoDebit")),
      ediRepoCredit(Made<TIWEdit>("ediRepoCredit")),
      ediRepoCurrencyExchange(Made<TIWEdit>("ediRepoCurrencyExchange")),
      ddwSourceCurrencyId(Made<TIWCGDropDownDataLink>("ddwSourceCurrencyId")),
      ddwTransGLAccount(Made<TIWCGDropDownDataLink>("ddwTransGLAccount")),
      ddwTransCostCenter(Made<TIWCGDropDownDataLink>("ddwTransCostCenter")),
      ddwTransUUID(Made<TIWCGDropDownDataLink>("ddwTransUUID")),
      ddwOurBankAccount(Made<TIWCGDropDownDataLink>("ddwOurBankAccount")),
      btnBatches(Made<TIWButton>("btnBatches")),
      btnBUapportionment(Made<TIWButton>("btnBUapportionment")),
      btnPJapportionment(Made<TIWButton>("btnPJapportionment")),
      btnDocumentNoChange(Made<TIWButton>("btnDocumentNoChange")),
      IWCGJQShowMessageDeleteLine(Made<TIWMessageBox>("IWCGJQShowMessageDeleteLine")),
      IWCGJQShowMessageDeleteAll(Made<TIWMessageBox>("IWCGJQShowMessageDeleteAll")),
      IWCGJQShowMessageDocumentNo(Made<TIWMessageBox>("IWCGJQShowMessageDocumentNo")) {
  // The components that the initialisers above ask for by name are added in MakeTabs(), which runs
  // while tabJournalEntry is initialised. C++ initialises members in the order the class declares
  // them, so tabJournalEntry has to stay declared ahead of the other references. What is left for
  // the body is handlers, grid columns and texts.
  KVRFormEdit.OnAfterInsert = [this](TKVRIWFormEdit&) { KVRFormEditAfterInsert(); };
  timerReload.OnTimer = [this] { timerReloadAsyncTimer(); };
  tabsItems.OnChange = [this] { tabsItemsJQTabOptionsSelect(); };
  // A line of a journal that may not change never enters edit.
  datasetTransactions.AfterEdit = [this](TDataSet& ds) {
    if (!Open()) ds.Cancel();
  };
  datasetTransactions.AfterInsert = [this](TDataSet& ds) {
    if (!Open()) ds.Cancel();
  };
  // Reopening the dataset is thus enough to bring the grid up to date; ReloadLines counts on it
  // and never touches lineRows itself.
  datasetTransactions.AfterOpen = [this](TDataSet&) { lineRows.Reload(); };

  gridItems.Source = &lineRows;
  gridItems.ShowSearch = false;
  gridItems.Columns = {{"Line", "Ln.", 40},
                       {"Full_Description", "Descripción", 260},
                       {"Debit", "Cargos"},
                       {"Credit", "Abonos"},
                       {"Reporting_Debit", "Cargos Reporteo"},
                       {"Reporting_Credit", "Abonos Reporteo"},
                       {"Reporting_Currency_Exchange", "T.C. Reporteo"},
                       {"Source_Debit", "Cargos Origen"},
                       {"Source_Credit", "Abonos Origen"},
                       {"Source_Currency_Exchange", "Tipo de Cambio"},
                       {"Currency_code", "Moneda Origen"},
                       {"Item_Desc", "Producto"},
                       {"CLE_Name", "Contacto"},
                       {"BU_Name", "U.Negocio"},
                       {"PJ_Desc", "Proyecto"},
                       {"CC_Desc", "Centro Costos"},
                       {"AccountAccount", "Cuenta"},
                       {"Id", "Id", 80}};
  // The rows keep the order of kLinesSQL, by Line and then Id. The loop takes each column by
  // reference, as a copy would leave the grid's own columns unchanged.
  for (auto& c : gridItems.Columns) c.Sortable = c.Searchable = false;
  // The navigator, then the tools, each an icon whose title is its tooltip.
  gridItems.Buttons = {{"add", "", "plus", "Agregar Registro"},
                       {"edit", "", "pencil", "Editar Registro"},
                       {"delete", "", "trash", "Borrar Registro"},
                       {"clone", "", "files", "Clonar"},
                       {"deleteall", "", "dash-circle", "Borrar Todos"},
                       {"sep1", "", "", "", true},
                       {"reverse", "", "arrow-left-right", "Reversar póliza"},
                       {"import", "", "arrow-up-circle", "Importar desde archivo"},
                       {"sep2", "", "", "", true},
                       {"xlsx", "", "download", "Descargar xlsx"}};
  // A button is known by its name, here and in ApplyWritingGridButtons, so a renamed one has to be
  // changed in the list above, in this chain and, for "edit" and "xlsx", in that method too. The
  // names all differ, so one click runs at most one branch.
  gridItems.OnButtonClick = [this](const std::string& b) {
    if (b == "add") gridItemsJQGridNavAddFunc();
    if (b == "edit") gridItemsJQGridNavEditFunc();
    if (b == "delete") gridItemsJQGridNavDelFunc();
    if (b == "clone") gridItemsJQGridCustomButtons0ClickButton();
    if (b == "deleteall") gridItemsJQGridCustomButtons1ClickButton();
    if (b == "reverse") gridItemsJQGridCustomButtons3ClickButton();
    if (b == "import") gridItemsJQGridCustomButtons4ClickButton();
    if (b == "xlsx") gridItemsJQGridCustomButtons6ClickButton();
  };

  IWCGJQShowMessageDeleteLine.Text = "¿Desea borrar el renglón seleccionado?";
  IWCGJQShowMessageDeleteLine.OkCaption = "Borrar";
  // The answer arrives in a later event than the question, and the journal may have stopped being
  // open in between, so Open() is asked again before anything is deleted.
  IWCGJQShowMessageDeleteLine.OnConfirm = [this] {
    if (!Open()) throw EventRefused("Error: acción no disponible");
    DeleteSelectedLine();
  };
  IWCGJQShowMessageDeleteAll.Text = "Desea borrar todas las partidas de esta póliza?";
  IWCGJQShowMessageDeleteAll.OkCaption = "Sí";
  IWCGJQShowMessageDeleteAll.CancelCaption = "No";
  IWCGJQShowMessageDeleteAll.OnConfirm = [this] {
    if (!Open()) throw EventRefused("Error: acción no disponible");
    DeleteAllLines();
  };
  // Open() is not asked here, unlike in the two confirmations above: the document number is
  // changed from Status 10 on, where Open() is false by definition.
  IWCGJQShowMessageDocumentNo.OnPrompt = [this](const std::string& answer) { ChangeDocumentNumber(answer); };

  btnBUapportionment.OnClick = [this] { btnBUapportionmentJQButtonOptionsClick(); };
  btnPJapportionment.OnClick = [this] { btnPJapportionmentJQButtonOptionsClick(); };
  btnDocumentNoChange.OnClick = [this] { btnDocumentNoChangeJQButtonOptionsClick(); };
  // The two source amounts and their rate share one handler, so a change in any of the three leads
  // to the same recalculation step.
  for (TIWEdit* e : {&ediSourceDebit, &ediSourceCredit, &ediSourceCurrencyExchange})
    e->OnChange = [this] { ediSourceDebitJQEventsChange(); };
  ddwTransCostCenter.OnChange = [this] { ddwTransCostCenterJQDropDownOptionsChange(); };
  ddwTransUUID.OnChange = [this] { ddwTransUUIDJQDropDownOptionsChange(); };
  ddwOurBankAccount.OnChange = [this] { ddwOurBankAccountJQDropDownOptionsChange(); };
  WritingButton(btnBUapportionment);
  WritingButton(btnPJapportionment);
}

TfrmGLJournalsEntryEdit::~TfrmGLJournalsEntryEdit() = default;

// Runs from the constructor's initialiser list, before the constructor body and before the
// references declared after tabJournalEntry are bound. Code in here therefore reaches components
// through FindComponent or the reference that Add returns, not through members such as gridItems
// or tabDetails.
TIWTabPage& TfrmGLJournalsEntryEdit::MakeTabs() {
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[gl_journals_master] WHERE [Id]='*currentid*'");
  // A journal of another company never opens here.
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  KVRFormEdit.CurrentIdDataFieldDescription = "Number";
  dsTransactions.SetDataSet(&datasetTransactions);
  dsCurrencies.SetDataSet(&datasetCurrencies);
  dsReportingCurrency.SetDataSet(&datasetReportingCurrency);
  dsGroupCodesDet.SetDataSet(&datasetGroupCodesDet);
  KVRFormEdit.SetDetailDataSource(&dsTransactions);
  KVRFormEdit.DetailDataKeyField = "Id_Journal";
  KVRFormEdit.DetailDataSQLEdit.SetText(
      "SELECT * FROM *database*.[gl_journals_detail] WHERE [Id_Journal] = '*currentid*'");
  dataset1.AddField("Batch_Description", TFieldType::ftString, 100, TFieldKind::fkCalculated);
  // These are text fields, not numbers, because FillLabels stores amounts that GLAmountShown has
  // already formatted. Calculations use the Totals member instead.
  for (const char* f : {"Total_Debits", "Total_Credits", "Total_Diff", "TotalReporting_Debits",
                        "TotalReporting_Credits", "TotalReporting_Diff"})
    dataset1Labels.AddField(f, TFieldType::ftString, 40);

  // Extra dataset 0: the lines, with the names the grid shows.
  auto& lines = KVRFormEdit.ExtraDatasets.Add();
  lines.SQL.SetText(kLinesSQL);
  // The condition needs the prefix D, the alias kLinesSQL gives the detail table; several joined
  // tables take part in that query.
  lines.FilterCurRec.SetText("D.[Id_Journal]='*currentid*'");
  lines.Datasource = &dsTransactions;
  // Extra dataset 1: the header's group codes, kinds "GlJe01" .. "GlJe10".
  DeclareGroupCodes("GlJe");

  auto& tab = AddTab("tabJournalEntry", "Póliza", /*opensFirst=*/true);
  AddTab("tabDetails", "Detalles");
  AddTab("tabTreasury", "Bancos");
  AddTab("tabUserFields", "Campos de Usuario");
  // The pages built next take their lists by position, from Items(2) up to Items(19), so the
  // lookups must exist before MakeHeader, MakeLineTabs and MakeTreasury run. A dataset added ahead
  // of them would shift the positions, and drop-downs would offer rows of the wrong list.
  DeclareLookups();
  MakeHeader();
  MakeLineTabs();
  MakeTreasury();
  MakeUserFields();
  Add<TIWMessageBox>("IWCGJQShowMessageDeleteLine");
  Add<TIWMessageBox>("IWCGJQShowMessageDeleteAll");
  NeedsLetters(Add<TIWMessageBox>("IWCGJQShowMessageDocumentNo"), "0");
  return tab;
}

// className is captured by value because the click comes long after this call, and the caller's
// string, have gone.
TIWButton& TfrmGLJournalsEntryEdit::CatalogButton(Component& parent, const std::string& name,
                                                  const std::string& className) {
  auto& b = Add<TIWButton>(name, &parent);
  b.Icon = "list-ul";
  b.Hint = kCatalogHint;
  // The list for browsing and maintenance; the field itself is chosen in
  // its drop-down.
  b.OnClick = [this, className] { OpenRegisteredForm(className); };
  // Drawn joined to its drop-down, as one control.
  b.BesideBox = true;
  return b;
}

// The label's name comes from the control's by swapping the first three letters: "ddwTransItem"
// gets "lblTransItem". The name therefore needs a prefix of exactly three letters; one shorter
// than that makes substr throw. The stored value is the Id of the chosen row, and listField is
// just the text shown for it.
TIWCGDropDownDataLink& TfrmGLJournalsEntryEdit::LineDropDown(Component& parent, const std::string& name,
                                                              const std::string& field, const std::string& caption,
                                                              TDataSource& list, const std::string& listField) {
  Add<TIWLabel>("lbl" + name.substr(3), &parent).Caption = caption;
  auto& d = Add<TIWCGDropDownDataLink>(name, &parent);
  d.SetDataField(dsTransactions, field);
  d.ListSource = &list;
  d.KeyField = "Id";
  d.ListField = listField;
  return d;
}

// The page is found by its name and used without a check, so AddTab must already have run with the
// very same name. MakeLineTabs, MakeTreasury and MakeUserFields rest on the same condition.
void TfrmGLJournalsEntryEdit::MakeHeader() {
  auto& tab = *dynamic_cast<TIWTabPage*>(FindComponent("tabJournalEntry"));
  auto& doc = AddGroup(tab, "grpDocument", "Documento");
  BindText(doc, "txtNumber", "Number", "Póliza");
  BindDate(doc, "ediDate", "Date", "Fecha/Hora").Placeholder = "aaaa-mm-dd";
  BindEdit(doc, "ediType_Doc", "Type_Doc", "Tipo Doc.").MaxLength = 2;

  auto& batch = AddGroup(tab, "grpBatch", "Lote de Contabilización");
  BindDropDown(batch, "ddwBatch", "Id_Batch", "Lote", *KVRFormEdit.ExtraDatasets.Items(15).Datasource, "Id",
               "ListText");
  CatalogButton(batch, "btnBatches", "TfrmGLBatchesQuery");
  BindDropDown(batch, "ddwLedger", "Ledger", "Libro Contable", *KVRFormEdit.ExtraDatasets.Items(16).Datasource, "Id",
               "Description");
  BindDate(batch, "ediDateTime_Posting", "DateTime_Posting", "Fecha/Hora");

  auto& refs = AddGroup(tab, "grpReferences", "Referencias");
  BindEdit(refs, "ediReference", "Reference", "Referencia").MaxLength = 15;
  BindEdit(refs, "ediDescription", "Description", "Descripción").MaxLength = 80;

  // The names bound in these two groups are the text fields MakeTabs adds to dataset1Labels, which
  // FillLabels fills; they are not columns of the journal.
  auto& local = AddGroup(tab, "grpTotals", "Totales Moneda Nacional");
  BindLabel(local, "txtTotal_Debits", "Total_Debits", "Cargos");
  BindLabel(local, "txtTotal_Credits", "Total_Credits", "Abonos");
  BindLabel(local, "txtTotal_Diff", "Total_Diff", "Diferencia");
  auto& rep = AddGroup(tab, "grpTotalsReporting", "Totales Moneda de Reporte");
  BindLabel(rep, "txtTotalReporting_Debits", "TotalReporting_Debits", "Cargos");
  BindLabel(rep, "txtTotalReporting_Credits", "TotalReporting_Credits", "Abonos");
  BindLabel(rep, "txtTotalReporting_Diff", "TotalReporting_Diff", "Diferencia");
}

void TfrmGLJournalsEntryEdit::MakeLineTabs() {
  auto& details = *dynamic_cast<TIWTabPage*>(FindComponent("tabDetails"));
  auto& tabs = Add<TIWTabs>("tabsItems", &details);
  auto page = [&](const char* name, const char* caption) -> TIWTabPage& {
    auto& p = Add<TIWTabPage>(name, &tabs);
    p.Caption = caption;
    return p;
  };
  auto& grid = page("tabGrid", kGrid);
  auto& form = page("tabForm", kForm);
  auto& sat = page("tabSAT", "SAT");
  auto& document = page("tabDocument", "Document");
  auto& currency = page("tabCurrency", "Asientos");
  auto& userFields = page("tabDetailUserFields", "Campos de Usuario de la Línea");
  Add<TIWGrid>("gridItems", &grid);
  auto& ex = KVRFormEdit.ExtraDatasets;
  // Gives the data source of an extra dataset by its position, so the numbers passed below depend
  // on the order in which MakeTabs declares the datasets.
  auto list = [&](int i) -> TDataSource& { return *ex.Items(i).Datasource; };

  // "Partida": the account, the amounts in three currencies, the auxiliaries.
  auto& account = AddGroup(form, "grpAccount", "Cuenta");
  LineDropDown(account, "ddwTransGLAccount", "Account", "Cuenta", list(6));
  BindEdit(account, "ediTransDescription", "Description", "Descripción", &dsTransactions).MaxLength = 80;
  BindText(account, "txtTransLine", "Line", kForm, &dsTransactions);
  // The type is kept in the line's User_Field1. The codes on the left are what is stored and what
  // GLLineTypeOf reads back to decide the locks, so they can't be changed like the captions on the
  // right without losing the meaning of stored lines.
  BindCombo(account, "cboTypeDetail", "User_Field1", "Tipo",
            {{"STD", "Estandard"}, {"LocalOnly", "Solo Moneda Local"}, {"ReportOnly", "Solo Moneda Reporte"}},
            &dsTransactions);
  auto& local = AddGroup(form, "grpLocal", "Moneda Local");
  BindMoney(local, "ediDebit", "Debit", "Cargo", &dsTransactions);
  BindMoney(local, "ediCredit", "Credit", "Abono", &dsTransactions);

  auto& aux = AddGroup(form, "grpAuxiliaries", "Auxiliares");
  LineDropDown(aux, "ddwTransItem", "Item", "Prod./Serv.", list(7));
  CatalogButton(aux, "btnCatalogItems", "TfrmItemsQuery");
  LineDropDown(aux, "ddwTransCostCenter", "Cost_Center", "Centro Costos", list(8));
  CatalogButton(aux, "btnCatalogCostCenters", "TfrmCostCentersQuery");
  LineDropDown(aux, "ddwTransContact", "Contact", "Contacto", list(9));
  CatalogButton(aux, "btnCatalogContacts", "TfrmContactsLegalEntityQuery");
  LineDropDown(aux, "ddwTransBusinessUnit", "Business_Unit", "Unidad Negocio", list(10));
  auto& bu = Add<TIWButton>("btnBUapportionment", &aux);
  bu.BesideBox = true;
  bu.Icon = "diagram-3";
  bu.Hint = "Prorrateo por Unidad de Negocio";
  CatalogButton(aux, "btnCatalogBusinessUnits", "TfrmBusinessUnitsQuery");
  LineDropDown(aux, "ddwTransProject", "Project", "Proyecto", list(11));
  auto& pj = Add<TIWButton>("btnPJapportionment", &aux);
  pj.BesideBox = true;
  pj.Icon = "diagram-3";
  pj.Hint = "Prorrateo por Proyecto";
  CatalogButton(aux, "btnCatalogProjects", "TfrmProjectsQuery");
  // Auxiliary n takes its list from position 11 + n: the first from 12, the second from 13, the
  // third from 14. One catalogue button, placed after the first, serves all three.
  for (int n = 1; n <= 3; ++n) {
    LineDropDown(aux, "ddwTransAux" + std::to_string(n), "Auxiliary" + std::to_string(n), "Aux" + std::to_string(n),
                 list(11 + n));
    if (n == 1) CatalogButton(aux, "btnCatalogAuxiliaries", "TfrmGLAuxiliariesQuery");
  }
  auto& units = AddGroup(form, "grpUnits", "Unidades");
  BindNumber(units, "ediUnits", "Units", "Unidades 1", &dsTransactions, kQuantity);
  BindNumber(units, "ediUnits2", "Units2", "Unidades 2", &dsTransactions, kQuantity);

  auto& source = AddGroup(form, "grpSource", "Moneda Origen");
  BindMoney(source, "ediSourceDebit", "Source_Debit", "Cargo", &dsTransactions);
  BindMoney(source, "ediSourceCredit", "Source_Credit", "Abono", &dsTransactions);
  BindNumber(source, "ediSourceCurrencyExchange", "Source_Currency_Exchange", "T.C.", &dsTransactions, kRate);
  LineDropDown(source, "ddwSourceCurrencyId", "Source_Currency_Id", "Moneda", list(2));
  auto& reporting = AddGroup(form, "grpReporting", "Moneda Reporteo");
  BindMoney(reporting, "ediRepoDebit", "Reporting_Debit", "Cargo", &dsTransactions);
  BindMoney(reporting, "ediRepoCredit", "Reporting_Credit", "Abono", &dsTransactions);
  // This rate is shown, not entered: ApplyLineLocks keeps the control read-only whatever the
  // line's type or the journal's status.
  BindText(reporting, "ediRepoCurrencyExchange", "Reporting_Currency_Exchange", "T.C.", &dsTransactions, kRate);
  BindTextOf(list(3), reporting, "txtReportingCurrency", "ListText", "Moneda");

  // "SAT": the line's CFDI.
  auto& cfdi = AddGroup(sat, "grpCfdi", "CFDI - XML");
  LineDropDown(cfdi, "ddwTransUUID", "SAT_Cfdi_Id", "UUID", list(5));
  BindText(cfdi, "txtSAT_Cfdi_TaxId", "SAT_Cfdi_TaxId", "RFC", &dsTransactions);

  // "Document": its number may change after approval.
  auto& doc = AddGroup(document, "grpTransDocument", "Documento");
  BindEdit(doc, "ediTransDocument", "Document", "Documento", &dsTransactions).MaxLength = 10;
  BindDate(doc, "ediTransDate", "Date", "Fecha", &dsTransactions);
  BindNumber(doc, "ediTransNet_Days", "Net_Days", "Días Crédito", &dsTransactions, "#,##0");
  NeedsLetters(Add<TIWButton>("btnDocumentNoChange", &doc), "0").Caption = "Cambiar No Doc";

  // "Asientos": the taxes of the line.
  for (int n = 1; n <= 3; ++n) {
    const std::string k = std::to_string(n);
    auto& tax = AddGroup(currency, "grpTax" + k, "Impuesto " + k);
    BindMoney(tax, "ediTax" + k + "_Amount", "Tax" + k + "_Amount", "Importe", &dsTransactions);
    BindNumber(tax, "ediTax" + k + "_Percentage", "Tax" + k + "_Percentage", "Porcentaje", &dsTransactions,
               kQuantity);
  }

  // The line's own user fields and group codes ("GlJe01D" .. "GlJe06D").
  for (int n = 1; n <= 6; ++n)
    BindEdit(userFields, "ediDetail_User_Field" + std::to_string(n), "Detail_User_Field" + std::to_string(n),
             "Campo " + TwoDigits(n), &dsTransactions)
        .MaxLength = 80;
  for (int n = 1; n <= 3; ++n)
    BindDate(userFields, "ediDetail_User_Date" + std::to_string(n), "Detail_User_Date" + std::to_string(n),
             "Fecha " + TwoDigits(n), &dsTransactions);
  // Control names carry two digits and the fields one, so the first turn binds ddwGroupCodeDet01
  // to Detail_User_Group_Code1. The six drop-downs share one list, dsGroupCodesDet, which is why
  // the filter handler is handed the drop-down that asks along with the dataset.
  for (int n = 1; n <= 6; ++n) {
    auto& d = LineDropDown(userFields, "ddwGroupCodeDet" + TwoDigits(n), "Detail_User_Group_Code" + std::to_string(n),
                           "Grupo " + TwoDigits(n), dsGroupCodesDet, "Item");
    d.OnFilterDataSet = [this](TIWCGDropDownDataLink& s, TDataSet* ds, std::string& term) {
      ddwGroupCodeDet01DataLinkFilterDataSet(&s, ds, term);
    };
    auto& b = Add<TKVRConditionButton>("btnCatalogGroupCodesDet" + TwoDigits(n), &userFields);
    b.Icon = "list-ul";
    b.Hint = "Códigos de Grupo " + TwoDigits(n);
    // The button carries its own number as text, "01" to "06", so a single click handler can serve
    // all six.
    b.OnClickCondition = TwoDigits(n);
    // The capture refers to the button itself and not to the local reference, so it remains valid
    // after this turn of the loop for as long as the button exists.
    b.OnClick = [this, &b] { btnCatalogGroupCodesDet01JQButtonOptionsClick(b); };
    WritingButton(b);
  }
}

void TfrmGLJournalsEntryEdit::MakeTreasury() {
  auto& tab = *dynamic_cast<TIWTabPage*>(FindComponent("tabTreasury"));
  auto& ex = KVRFormEdit.ExtraDatasets;
  auto& source = AddGroup(tab, "grpTreasurySource", "Documento Origen");
  BindDropDown(source, "ddwOurBankAccount", "Treasury_Source_Our_Account_Id", "Cuenta", *ex.Items(19).Datasource,
               "Id", "ListText");
  BindDropDown(source, "ddwTreasurySourceBank", "Treasury_Source_Bank_Id", "Banco Origen", *ex.Items(17).Datasource,
               "Id", "Description");
  BindCombo(source, "cboTreasury_Type", "Treasury_Type", "Operación", {{"Tr", "Tr"}, {"Ch", "Ch"}});
  BindEdit(source, "ediTreasury_Check_Number", "Treasury_Check_Number", "No.").MaxLength = 20;
  BindDate(source, "ediTreasury_Date", "Treasury_Date", "Fecha");
  // Null stands where the line fields pass &dsTransactions, since this amount belongs to the
  // journal and not to a line. It has to be written out because the format follows it in the
  // argument list.
  BindNumber(source, "ediTreasury_Amount", "Treasury_Amount", "Total", nullptr, kRate);
  auto& beneficiary = AddGroup(tab, "grpBeneficiary", "Beneficiario");
  BindDropDown(beneficiary, "ddwTreasuryBeneficiaryBank", "Treasury_Beneficiary_Bank_Id", "Banco",
               *ex.Items(18).Datasource, "Id", "Description");
  BindEdit(beneficiary, "ediTreasury_Beneficiary_Bank_Account", "Treasury_Beneficiary_Bank_Account", "Cuenta")
      .MaxLength = 50;
  BindEdit(beneficiary, "ediTreasury_Beneficiary", "Treasury_Beneficiary", "Beneficiario").MaxLength = 120;
  BindEdit(beneficiary, "ediTreasury_Beneficiary_Tax_Id", "Treasury_Beneficiary_Tax_Id", "RFC").MaxLength = 15;
}

void TfrmGLJournalsEntryEdit::MakeUserFields() {
  auto& tab = *dynamic_cast<TIWTabPage*>(FindComponent("tabUserFields"));
  auto& fields = AddGroup(tab, "grpUserFields", "Campos de Usuario");
  for (int n = 1; n <= 10; ++n)
    BindEdit(fields, "ediUser_Field" + std::to_string(n), "User_Field" + std::to_string(n), "Campo " + TwoDigits(n))
        .MaxLength = 80;
  auto& dates = AddGroup(tab, "grpUserDates", "Fechas de Usuario");
  for (int n = 1; n <= 6; ++n)
    BindDate(dates, "ediUser_Date" + std::to_string(n), "User_Date" + std::to_string(n), "Fecha " + TwoDigits(n));
  auto& codes = AddGroup(tab, "grpUserGroupCodes", "Códigos de Grupo");
  // The ten numbers go with the kinds "GlJe01" to "GlJe10" that MakeTabs declares; the line's own
  // codes are a separate set of six.
  for (int n = 1; n <= 10; ++n) {
    AddGroupCodeDropDown(codes, n, "Grupo " + TwoDigits(n));
    AddGroupCodeCatalogButton(codes, n);
  }
}

// ---- state

std::string TfrmGLJournalsEntryEdit::HeaderId() const {
  // The Id of the row in dataset1 comes first; CurrentId stands in when the row gives none.
  const std::string id = FieldText(dataset1, "Id");
  return id.empty() ? KVRFormEdit.CurrentId : id;
}

// Gives 0 when the dataset is closed, the field is missing or null, or its value can't be read as
// a number. A result below 10 is therefore no proof that a journal is loaded; Open() adds that
// check, and code that tests the status alone has to cope with an empty dataset.
int TfrmGLJournalsEntryEdit::HeaderStatus() const {
  const TField* f = dataset1.Active() ? dataset1.FindField("Status") : nullptr;
  if (!f || f->IsNull()) return 0;
  try {
    return static_cast<int>(f->AsInteger());
  } catch (const std::exception&) {
    return 0;
  }
}

// The gate for changing lines. It needs a loaded journal below Status 10 that is not read-only and
// was numbered without failure. The toolbar's Post button takes part as well, so whatever disables
// that button closes the lines too.
bool TfrmGLJournalsEntryEdit::Open() const {
  return dataset1.Active() && !dataset1.IsEmpty() && HeaderStatus() < 10 && btnToolBarPost.Enabled &&
         !RecordReadOnly() && !FNumberingFailed;
}

std::string TfrmGLJournalsEntryEdit::MultiCurrencyText() const {
  return KVRUserSession ? KVRUserSession->ParametersEntityRead("formGLJournalsEntryEdit", "MultiCurrency", "false")
                        : std::string("false");
}

// The parameter has to read exactly "true": other spellings such as "TRUE" or "1" count as a
// single currency, as does a missing session.
bool TfrmGLJournalsEntryEdit::MultiCurrency() const { return MultiCurrencyText() == "true"; }

void TfrmGLJournalsEntryEdit::ShowError(const std::string& status) {
  // rfind with position 0 tests just the start of the text, so "sin datos" becomes "Error: sin
  // datos" while "Error: sin datos" is left as it is and doesn't get the word twice.
  App().Notify(NotifyKind::Error, StatusTextForNotice(status.rfind("Error", 0) == 0 ? status : "Error: " + status));
}

std::string TfrmGLJournalsEntryEdit::InOpenJournal(const std::function<std::string()>& step) {
  return InJournal(step, false);
}

// Without a session the step is not run at all, and the refusal comes back as a status text like
// any other, so callers need a single IsOk test. InOpenJournal is the same call with approved set
// to false.
std::string TfrmGLJournalsEntryEdit::InJournal(const std::function<std::string()>& step, bool approved) {
  if (!KVRUserSession) return "Error: sin sesión";
  return InJournalTransaction(*KVRUserSession, HeaderId(), Name(), step, approved);
}

// To be called from inside a step given to InOpenJournal or InJournal: the session is used without
// a check here because those have already made it. The number in line may be used only when the
// returned status is ok.
std::string TfrmGLJournalsEntryEdit::NextLineNumber(std::int64_t& line) {
  return NextJournalLine(*KVRUserSession, HeaderId(), Name(), line);
}

// ---- render and reload

void TfrmGLJournalsEntryEdit::IWAppFormRender() {
  // Taken before the base form renders, since that call may start the form. False here and true
  // afterwards marks the first successful render, so the block for opening tabs, the currency
  // setting and the first totals runs once.
  const bool started = KVRFormEdit.Started();
  TfrmTemplateEdit3::IWAppFormRender();
  if (!KVRFormEdit.Started()) return;  // no access, or the start failed
  if (!started) {
    ShowHeaderTab();
    ShowItemsTab(kGrid);
    vGroupCodePrefix = "GlJe";
    ApplyMultiCurrencyAtStart();
    FillLabels();
  }
  // Both flags are cleared before they are acted on, so a request counts for one render. If both
  // are set, this render starts the timer and PleaseSave waits for the next one.
  if (PreventBugDataset) {
    PreventBugDataset = false;
    timerReload.Start();
  } else if (PleaseSave) {
    PleaseSave = false;
    ReloadLines();
    ShowItemsTab(kGrid);
    vLastTabItem = kGrid;
    ShowHeaderTab();
  }
  if (FNumberingFailed) {
    // Nothing was stored: nothing here may write.
    for (auto* b : {&btnToolBarPost, &btnToolBarDelete, &btnToolBarFinish, &btnToolBarApprove, &btnToolBarReject,
                    &btnToolBarCancel, &btnToolBarCloneMainRecord})
      b->Enabled = false;
    ApplyBusinessKit();
  }
  // Comes after the block above because it reads btnToolBarPost.Enabled, which that block may just
  // have switched off.
  ApplyWritingGridButtons();
  // The one change after approval: from Status 10 on.
  btnDocumentNoChange.Enabled = dataset1.Active() && !dataset1.IsEmpty() && HeaderStatus() >= 10;
  ApplyLineLocks();
}

// Two questions decide the buttons: may the journal be changed, and is there a stored one to look
// at. With a stored journal at Status 10, "edit" and "xlsx" stay enabled, as they can show and
// download, while add, delete, clone, delete all, reverse and import are disabled. Separators are
// left alone.
void TfrmGLJournalsEntryEdit::ApplyWritingGridButtons() {
  const bool writes = btnToolBarPost.Enabled && !FNumberingFailed && HeaderStatus() < 10;
  const bool stored = dataset1.Active() && !dataset1.IsEmpty() && !FNumberingFailed;
  for (auto& b : gridItems.Buttons) {
    if (b.Name == "edit" || b.Name == "xlsx")
      b.Enabled = stored;
    else if (!b.Separator)
      b.Enabled = writes;
  }
}

// Stopped first, so one start gives one run. It puts the header and the current line back into
// edit when the journal is below Status 10, and skips a dataset already in edit. For a line, the
// AfterEdit handler still has the last word and cancels if Open() is false.
void TfrmGLJournalsEntryEdit::timerReloadAsyncTimer() {
  timerReload.Stop();
  if (!dataset1.Active()) return;
  const bool open = HeaderStatus() < 10;
  if (open && !dataset1.IsEmpty() && !RecordReadOnly() && !IsEditing(dataset1)) dataset1.Edit();
  if (open && datasetTransactions.Active() && !datasetTransactions.IsEmpty() && !IsEditing(datasetTransactions))
    datasetTransactions.Edit();
}

// ---- a new journal

void TfrmGLJournalsEntryEdit::KVRFormEditAfterInsert() {
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string company = s.CompanyId();
  TKVRQuery le(Name());
  // The company's own ledger is the default. A failed read, or a company without one, leaves the
  // text empty and the journal is created all the same.
  std::string ledger;
  if (IsOk(s.OpenDataset(&le, "SELECT [GL_Ledger_Id] FROM *database*.[legal_entities] WHERE [Id]=?", "", "",
                       Name() + " :company", {company})))
    ledger = FieldText(le, "GL_Ledger_Id");
  // The number and the journal go together: a failed step stores neither.
  const std::string status = NumberNewJournal(s, [&](std::int64_t number) {
    // Number, Status and Ledger are set whatever the new row holds, while Date and Company are
    // filled only when empty, so values already there survive. The date keeps the first ten
    // characters of the SQL text, yyyy-mm-dd, without the time.
    dataset1.FieldByName("Number").SetAsInteger(number);
    if (FieldText(dataset1, "Date").empty()) dataset1.FieldByName("Date").SetAsString(TKVRDateTime::Now().SQLText().substr(0, 10));
    dataset1.FieldByName("Status").SetAsInteger(0);
    dataset1.FieldByName("Ledger").SetAsString(ledger);
    if (FieldText(dataset1, "Company").empty()) dataset1.FieldByName("Company").SetAsString(company);
    KVRFormEdit.Post();
  });
  if (!IsOk(status)) {
    // Drops the row that was being inserted. The flag then makes Open() false at once, so no line
    // can be added to a journal that has no stored header, and the next render switches the
    // toolbar off.
    if (IsEditing(dataset1)) dataset1.Cancel();
    FNumberingFailed = true;
    ShowError(status);
    return;
  }
  KVRFormEdit.Refresh();
}

// ---- totals

void TfrmGLJournalsEntryEdit::dataset1CalcFields(TDataSet& DataSet) {
  TfrmTemplateEdit3::dataset1CalcFields(DataSet);
  // The totals follow each calculation of the header's fields. FillLabels writes to dataset1Labels
  // and not to dataset1, so it doesn't set off another calculation of the dataset it is called
  // for.
  FillLabels();
}

// Adds up the stored lines in the database, so a line still in edit counts with its last saved
// amounts. That is why PostCurrentLine calls this after its Post, and why adding and deleting
// lines end with it.
void TfrmGLJournalsEntryEdit::FillLabels() {
  if (!KVRUserSession) return;
  TKVRMemTable& l = dataset1Labels;
  // dataset1Labels holds a single row: it is inserted the first time and edited from then on, so
  // the labels have one current record to show.
  if (!l.Active()) l.Open();
  if (!IsEditing(l)) {
    if (l.IsEmpty())
      l.Insert();
    else
      l.Edit();
  }
  // Reset before the query, so a journal without an Id, or a failed read, shows zeros and not the
  // sums of the time before.
  Totals = {};
  const std::string id = dataset1.Active() ? FieldText(dataset1, "Id") : std::string();
  if (!id.empty()) {
    TKVRQuery q(Name() + " FillLabels");
    const std::string status = KVRUserSession->OpenDataset(
        &q,
        "SELECT SUM([Debit]) AS [D], SUM([Credit]) AS [C], SUM([Reporting_Debit]) AS [RD], "
        "SUM([Reporting_Credit]) AS [RC] FROM *database*.[gl_journals_detail] WHERE [Id_Journal]=?",
        "", "", Name() + " FillLabels", {id});
    // SUM over no lines still returns one row, holding nulls, so IsEmpty does not catch a journal
    // without lines; that case goes through GLMoneyOf.
    if (IsOk(status) && q.Active() && !q.IsEmpty()) {
      Totals.Debits = GLMoneyOf(q.FindField("D"));
      Totals.Credits = GLMoneyOf(q.FindField("C"));
      Totals.ReportingDebits = GLMoneyOf(q.FindField("RD"));
      Totals.ReportingCredits = GLMoneyOf(q.FindField("RC"));
    } else if (!IsOk(status)) {
      // A failed read is logged and not shown, and the labels are still written below, with zeros.
      KVRUserSession->LogErrors.push_back(Name() + " FillLabels: " + status);
    }
  }
  l.FieldByName("Total_Debits").SetAsString(GLAmountShown(Totals.Debits));
  l.FieldByName("Total_Credits").SetAsString(GLAmountShown(Totals.Credits));
  l.FieldByName("Total_Diff").SetAsString(GLAmountShown(Totals.Diff()));
  l.FieldByName("TotalReporting_Debits").SetAsString(GLAmountShown(Totals.ReportingDebits));
  l.FieldByName("TotalReporting_Credits").SetAsString(GLAmountShown(Totals.ReportingCredits));
  l.FieldByName("TotalReporting_Diff").SetAsString(GLAmountShown(Totals.ReportingDiff()));
  l.Post();
}

// ---- the lines and their tabs

void TfrmGLJournalsEntryEdit::ReloadLines() {
  // The line shown stays the one shown (a change dropped is read again).
  const std::string keep = datasetTransactions.Active() ? FieldText(datasetTransactions, "Id") : std::string();
  // An unsaved change is dropped here. A caller that wants it kept has to call PostCurrentLine
  // first, as AddNewLine and the tab handler do. The Id is read before this point because the
  // refresh loses the position.
  if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
  KVRFormEdit.RefreshExtraDataset(0);  // the grid's rows follow (AfterOpen)
  if (!keep.empty()) LocateLine(keep);
}

// Returns false for an empty id, a closed dataset or a line that isn't there; a line that is
// already current is accepted without a search.
bool TfrmGLJournalsEntryEdit::LocateLine(const std::string& id) {
  if (id.empty() || !datasetTransactions.Active()) return false;
  if (FieldText(datasetTransactions, "Id") == id) return true;
  return datasetTransactions.Locate("Id", {id}, TLocateOptions{});
}

void TfrmGLJournalsEntryEdit::EditLine() {
  if (Open() && datasetTransactions.Active() && !datasetTransactions.IsEmpty() && !IsEditing(datasetTransactions))
    datasetTransactions.Edit();
}

// Saves the line in edit and puts it back into edit, so the page's fields stay usable. If the Post
// fails, the change is dropped, the reason is shown and the line is left out of edit. Nothing is
// returned, so callers carry on with their next step in either case.
void TfrmGLJournalsEntryEdit::PostCurrentLine() {
  if (!datasetTransactions.Active() || datasetTransactions.IsEmpty()) return;
  if (HeaderStatus() >= 10) return;
  if (IsEditing(datasetTransactions)) {
    try {
      datasetTransactions.Post();
    } catch (const std::exception& e) {
      datasetTransactions.Cancel();
      ShowError(e.what());
      return;
    }
    FillLabels();  // a saved line counts in the totals
  }
  EditLine();
}

std::string TfrmGLJournalsEntryEdit::ItemsTabCaption() const {
  return tabsItems.ActiveCaption(kGrid);
}

void TfrmGLJournalsEntryEdit::ShowItemsTab(const std::string& caption) {
  tabsItems.ShowPage(caption);
}

void TfrmGLJournalsEntryEdit::ShowHeaderTab() {
  tabsPager.ShowPage(tabJournalEntry);
}

void TfrmGLJournalsEntryEdit::tabsItemsJQTabOptionsSelect() {
  // Before the first change of tab nothing is recorded, and the form opens on the grid, so an
  // empty value counts as the grid.
  if (vLastTabItem.empty()) vLastTabItem = kGrid;
  const std::string caption = ItemsTabCaption();
  if (caption == kGrid) {
    // The order matters: ReloadLines cancels a pending edit, so the line has to be saved before
    // it. The selection is cleared afterwards, which means that leaving the grid again without a
    // choice opens the first line.
    PostCurrentLine();
    ReloadLines();
    gridItems.SelectedKey.clear();
    vLastTabItem = caption;
    return;
  }
  // Coming from the grid, the selected row decides the line. With no selection the lines are read
  // again and the first becomes both current and selected; a journal without lines sends the user
  // back to the grid, since the other pages would have nothing to show.
  if (vLastTabItem == kGrid) {
    if (!gridItems.SelectedKey.empty()) {
      if (LocateLine(gridItems.SelectedKey)) EditLine();
    } else {
      ReloadLines();
      if (datasetTransactions.IsEmpty()) {
        ShowItemsTab(kGrid);
        vLastTabItem = kGrid;
        return;
      }
      datasetTransactions.First();
      gridItems.SelectedKey = FieldText(datasetTransactions, "Id");
      EditLine();
    }
    // Done when a line is entered from the grid. Moving between the line's own pages keeps the
    // same line, so the other branch leaves these datasets alone.
    KVRFormEdit.RefreshExtraDatasetGroupNo(2);
  } else {
    EditLine();
  }
  // The locks of the line's type; below Status 10 they clear what the type
  // does not carry.
  if (MultiCurrency() && HeaderStatus() < 10 && IsEditing(datasetTransactions)) {
    // The zeros go into the line in edit and reach the database with its next Post. With
    // ZeroLocalAndSource, for example, a line with Debit 100, Source_Debit 5 and Reporting_Debit 7
    // keeps just the 7. Assigning fields needs the edit state, hence the IsEditing test above.
    const TGLLineLocks locks = GLLineLocksFor(true, GLLineTypeOf(FieldText(datasetTransactions, "User_Field1")));
    auto zero = [this](std::initializer_list<const char*> fields) {
      for (const char* f : fields) datasetTransactions.FieldByName(f).SetAsInteger(0);
    };
    if (locks.ZeroSourceAndReporting) zero({"Source_Debit", "Source_Credit", "Reporting_Debit", "Reporting_Credit"});
    if (locks.ZeroLocalAndSource) zero({"Debit", "Credit", "Source_Debit", "Source_Credit"});
  }
  vLastTabItem = caption;
}

void TfrmGLJournalsEntryEdit::ApplyMultiCurrencyAtStart() {
  if (MultiCurrency()) return;
  // One currency: the line type has no say.
  cboTypeDetail.Enabled = false;
  // Unbinding the box from User_Field1, besides disabling it, keeps it from writing a type into
  // the line. ApplyLineLocks and the tab handler ask MultiCurrency() for themselves.
  cboTypeDetail.DataField = nullptr;
}

void TfrmGLJournalsEntryEdit::ApplyLineLocks() {
  const bool open = HeaderStatus() < 10 && !RecordReadOnly();
  // A journal that may not change shows its lines as they are.
  if (datasetTransactions.Active())
    for (int i = 0; i < datasetTransactions.FieldCount(); ++i)
      if (datasetTransactions.Field(i).FieldKind == TFieldKind::fkData) datasetTransactions.Field(i).ReadOnly = !open;
  // A control is writable when the journal is open and the line's type allows it; either one alone
  // is not enough. The locks are worked out again at each render, so they follow a change of line
  // or of type.
  const TGLLineLocks locks =
      GLLineLocksFor(MultiCurrency(), GLLineTypeOf(FieldText(datasetTransactions, "User_Field1")));
  ediDebit.ReadOnly = ediCredit.ReadOnly = !open || !locks.LocalWritable;
  ediRepoDebit.ReadOnly = ediRepoCredit.ReadOnly = !open || !locks.ReportingWritable;
  ediSourceDebit.ReadOnly = ediSourceCredit.ReadOnly = !open || !locks.SourceWritable;
  ediSourceCurrencyExchange.ReadOnly = !open || !locks.SourceRateWritable;
  ediRepoCurrencyExchange.ReadOnly = true;
  ddwSourceCurrencyId.Enabled = locks.SourceCurrencyEnabled;
}

void TfrmGLJournalsEntryEdit::AddNewLine() {
  if (!Open() || !KVRUserSession) return;
  // Saved first, because the ReloadLines further down would discard an edit still pending.
  PostCurrentLine();
  TKVRUserSession& s = *KVRUserSession;
  // The Id is made here and not by the database, so SelectLine can find the new row after the
  // reload.
  const std::string id = s.NewId10();
  std::string company = FieldText(dataset1, "Company");
  if (company.empty()) company = s.CompanyId();
  // The line number is fetched in the same step as the insert that uses it, and a failure to get
  // it ends the step before anything is written. The amounts start at 0 and not at null.
  const std::string status = InOpenJournal([&] {
    std::int64_t line = 0;
    const std::string st = NextLineNumber(line);
    if (!IsOk(st)) return st;
    TKVRQuery q(Name());
    return s.ExecuteQuery(&q,
                          "INSERT INTO *database*.[gl_journals_detail] ([Id],[Id_Journal],[Company],[Line],"
                          "[Description],[Debit],[Credit],[Reporting_Debit],[Reporting_Credit],[Source_Debit],"
                          "[Source_Credit]) VALUES (?,?,?,?,' ',0,0,0,0,0,0)",
                          {id, HeaderId(), company, line});
  });
  if (!IsOk(status)) return ShowError(status);
  // Reload first, then select: SelectLine searches the grid's rows and the dataset, and the new
  // line is in neither until they are read again.
  ReloadLines();
  SelectLine(id);
  FillLabels();
}

// Pages count from 0: row 25 with a page size of 10 gives 25 / 10 = 2, the third page. The max
// keeps a page size of 0 from dividing by zero. An id that is not among the rows leaves the page
// as it was.
void TfrmGLJournalsEntryEdit::SelectLine(const std::string& id) {
  gridItems.SelectedKey = id;
  // The page that shows it.
  for (size_t r = 0; r < lineRows.RowCount(); ++r)
    if (lineRows.RowKey(r) == id) gridItems.Page = r / std::max<size_t>(gridItems.PageSize, 1);
  LocateLine(id);
}

void TfrmGLJournalsEntryEdit::gridItemsJQGridNavAddFunc() {
  if (HeaderStatus() >= 10) return;
  ShowItemsTab(kGrid);
  // Recorded by hand together with the tab, so the next change of tab knows which page it comes
  // from and takes the right branch in tabsItemsJQTabOptionsSelect.
  vLastTabItem = kGrid;
  AddNewLine();
}

// Also serves journals from Status 10 on: PostCurrentLine and EditLine then do nothing, and the
// line is shown without entering edit. The selected row wins over whatever line was current
// before, whose changes are saved first.
void TfrmGLJournalsEntryEdit::gridItemsJQGridNavEditFunc() {
  if (gridItems.SelectedKey.empty()) return;
  PostCurrentLine();
  ShowItemsTab(kForm);
  vLastTabItem = kForm;
  if (LocateLine(gridItems.SelectedKey)) {
    EditLine();
    KVRFormEdit.RefreshExtraDatasetGroupNo(2);
  }
}

void TfrmGLJournalsEntryEdit::gridItemsJQGridNavDelFunc() {
  if (HeaderStatus() >= 10) return;
  ShowItemsTab(kGrid);
  vLastTabItem = kGrid;
  if (gridItems.SelectedKey.empty() || !datasetTransactions.Active()) {
    IWCGJQShowMessage.ShowMessage(kNoLineSelected);
    return;
  }
  // A pending edit is dropped, not saved, before moving to the selected line. Nothing is deleted
  // in this method; it asks, and DeleteSelectedLine does the work once the user confirms.
  if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
  if (!LocateLine(gridItems.SelectedKey)) {
    IWCGJQShowMessage.ShowMessage(kNoLineSelected);
    return;
  }
  if (Open()) IWCGJQShowMessageDeleteLine.ShowConfirm();
}

void TfrmGLJournalsEntryEdit::DeleteSelectedLine() {
  const std::string id = gridItems.SelectedKey;
  if (id.empty()) return;
  if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
  // The condition on Id_Journal ties the delete to the journal on screen: a key belonging to
  // another journal matches no row. After a failure the message is shown, and the selection, lines
  // and totals are still refreshed, so the grid shows what is stored.
  const std::string status = InOpenJournal([&] {
    TKVRQuery q(Name());
    return KVRUserSession->ExecuteQuery(
        &q, "DELETE FROM *database*.[gl_journals_detail] WHERE [Id]=? AND [Id_Journal]=?", {id, HeaderId()});
  });
  if (!IsOk(status)) ShowError(status);
  gridItems.SelectedKey.clear();
  ReloadLines();
  FillLabels();
}

// ---- the toolbar

void TfrmGLJournalsEntryEdit::btnToolBarPostJQButtonOptionsClick() {
  // Below Status 10 the line in edit is saved and the reporting values are worked out before the
  // base form's step. From 10 on all of that is skipped and the base form alone handles the click.
  if (HeaderStatus() < 10) {
    PostCurrentLine();
    Calculate_Reporting_values();
    ShowHeaderTab();
    ShowItemsTab(kGrid);
    vLastTabItem = kGrid;
  }
  TfrmTemplateEdit3::btnToolBarPostJQButtonOptionsClick();
  // Read again because the reporting amounts may have been recalculated since the line was saved.
  FillLabels();
}

void TfrmGLJournalsEntryEdit::btnToolBarFinishJQButtonOptionsClick() {
  if (HeaderStatus() >= 10) return;
  PostCurrentLine();
  Calculate_Reporting_values();
  TfrmTemplateEdit3::btnToolBarFinishJQButtonOptionsClick();
}

void TfrmGLJournalsEntryEdit::btnToolBarApproveJQButtonOptionsClick() {
  if (HeaderStatus() >= 10) return;
  PostCurrentLine();
  // Approval works out the reporting values only when a reporting currency is set, whereas Post
  // and Finish call the calculation without asking.
  if (!ReportingCurrencyId().empty()) Calculate_Reporting_values();
  TfrmTemplateEdit3::btnToolBarApproveJQButtonOptionsClick();
}

void TfrmGLJournalsEntryEdit::IWCGJQShowMessageDeleteJQShowMessageOptionsConfirm() {
  // A journal still being inserted has no stored lines to remove, so the base form's own handling
  // is enough.
  if (dataset1.State() == TDataSetState::dsInsert || !KVRUserSession) {
    TfrmTemplateEdit3::IWCGJQShowMessageDeleteJQShowMessageOptionsConfirm();
    return;
  }
  // DeleteGuard gives the reason against deleting, or an empty text when there is none. It is
  // asked before the transaction begins, so a refusal touches nothing.
  if (const std::string refusal = DeleteGuard(); !refusal.empty()) {
    JQNotificationNoty.ShowInfo(refusal);
    return;
  }
  // The lines, the attachments and the header together, or nothing.
  TKVRDBTransaction tx(KVRUserSession->KVRDatabase().DBConnection());
  try {
    TKVRQuery q(Name());
    const std::string status = KVRUserSession->ExecuteQuery(
        &q, "DELETE FROM *database*.[gl_journals_detail] WHERE [Id_Journal]=?", {HeaderId()});
    // ExecuteQuery reports failure as a status and does not leave the block by itself; throwing
    // skips both the header's delete and the Commit. The lines go first so that the header is not
    // removed while lines still refer to it.
    if (!IsOk(status)) throw std::runtime_error(status);
    TfrmTemplateEdit3::IWCGJQShowMessageDeleteJQShowMessageOptionsConfirm();
    tx.Commit();
  } catch (const std::exception& e) {
    // The journal stays as it is stored.
    if (Released()) return;
    KVRFormEdit.Refresh();
    ShowError(e.what());
  }
}

}  // namespace kvr
