/*
 * Shows one company or person with its documents, payments, activities and open ledger items,
 * without letting the record be changed. The list form picks the partner; the edit form's first
 * render then runs three statements for that partner's Id and the session's company and reloads
 * the row sources behind the grids. Open items wait until a ledger account is chosen, because
 * their statement needs it. The buttons under the first three grids share one routine that finds
 * the selected row's Id and opens the matching edit form.
 */
#include "masterdata/formFastView.h"

#include <cstdlib>

#include "core/session/KVR.UserSession.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/functionsSarvik.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

namespace {
using K = TKVRCatalogueFieldKind;

const char* const kAddress = "Domicilio";
const char* const kNoRow = "No se seleccionó el renglon del registro";

// Takes the ready-made text filter and replaces only its condition, so the match is exact:
// "Last_Name" gives [Last_Name] = '*value1*'. The field name goes into the SQL as it stands and
// must therefore be a fixed column name.
formquery::TFilterCollectionItem EqualFilter(const std::string& field, const std::string& caption) {
  formquery::TFilterCollectionItem f = FastTextFilter(field, caption);
  f.SQL.SetText("[" + field + "] = '*value1*'");
  return f;
}

}  // namespace

// The fields that carry kAddress are grouped apart under that caption. The order is a placeholder
// in the statement, and FirstOrder supplies the name as its starting value. Full_Name is no table
// column but an alias computed by the list's statement.
const TKVRMasterDataPair kFastViewPair{
    .QueryClass = "TfrmFastViewQuery",
    .EditClass = "TfrmFastViewEdit",
    .Catalogue = {.Table = "contacts_legal_entities",
                  .Scope = TKVRCatalogueScope::Company,
                  .ListCaption = "Empresas / Personas",
                  .Columns = {{"Name", "Nombre"},
                              {"Trade_Name", "Nombre Comercial"},
                              {"Tax_Id", "RFC"}},
                  .Order = "*orderby*",
                  .Limit = true,
                  .CurrentIdDataFieldDescription = "Full_Name",
                  .TabCaption = "Contacto",
                  .GroupCaption = "Empresa / Persona física",
                  .Fields = {{"Name", "Nombre", K::Text},
                             {"Trade_Name", "Nombre Comercial", K::Text},
                             {"Tax_Id", "RFC", K::Text},
                             {"email", "eMail", K::Text},
                             {"Phone1", "Teléfono 1", K::Text},
                             {"Phone2", "Teléfono 2", K::Text},
                             {"Phone_Other", "Otro Teléfono", K::Text},
                             {"InActive", "Inactivo", K::CheckBox},
                             {"Street", "Calle", K::Text, 0, kAddress},
                             {"External_Number", "External No.", K::Text, 0, kAddress},
                             {"Internal_Number", "No. Interior", K::Text, 0, kAddress},
                             {"District", "Colonia", K::Text, 0, kAddress},
                             {"Place", "Ciudad", K::Text, 0, kAddress},
                             {"Reference", "Referencia", K::Text, 0, kAddress},
                             {"Town", "Municipio", K::Text, 0, kAddress},
                             {"State", "Estado", K::Text, 0, kAddress},
                             {"Country", "País", K::Text, 0, kAddress},
                             {"Zip_Code", "Código Postal", K::Text, 0, kAddress}}},
    .FirstOrder = "[Name]"};

TfrmFastViewQuery::TfrmFastViewQuery(TIWApplication& app) : TfrmMasterDataQueryOf(app) {
  // IFNULL keeps a missing trade name from making the whole Full_Name null in databases where
  // CONCAT passes nulls on; a partner "X" without one reads "X ()". The row limit has two
  // placeholders because SQL Server writes it after SELECT and other databases at the end of the
  // statement.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* [Name], [Trade_Name], CONCAT([Name],' (',IFNULL([Trade_Name],''),')') "
      "AS Full_Name, [Tax_Id], [Id]\r\nFROM *database*.[contacts_legal_entities]\r\nWHERE "
      "*filter*\r\nORDER BY *orderby*\r\n*limit*");
  // The assignment replaces the whole filter collection, so a filter set earlier by the base would
  // not survive it.
  KVRFormQuery.Filters = {EqualFilter("First_Names", "First Names"),
                          EqualFilter("Last_Name", "Last Name")};
}

// The flag is cleared after the base render, and the buttons are set again so that the toolbar
// reflects it. The test spares that work on renders where the flag is already off.
void TfrmFastViewQuery::IWAppFormRender() {
  TfrmMasterDataQueryOf::IWAppFormRender();
  // No partner is created from here.
  if (FAdd) {
    FAdd = false;
    SetGridButtons();
  }
}

// Members are initialised in the order the class declares them, not in the order written here.
// Each button asks its grid for the parent, and gridOpenItems asks selectGLAccount, so those must
// be declared first.
TfrmFastViewEdit::TfrmFastViewEdit(TIWApplication& app)
    : TfrmMasterDataEdit(app, kFastViewPair),
      gridDocuments(Add<TIWGrid>("gridDocuments", &AddTab("tabDocuments", "Compras/Ventas"))),
      btnPS(Add<TIWButton>("btnPS", gridDocuments.Parent())),
      gridTreasury(Add<TIWGrid>("gridTreasury", &AddTab("tabTreasury", "Pagos/Cobros"))),
      btnTreasury(Add<TIWButton>("btnTreasury", gridTreasury.Parent())),
      gridActivities(Add<TIWGrid>("gridActivities", &AddTab("tabActivities", "Actividades"))),
      btnActivities(Add<TIWButton>("btnActivities", gridActivities.Parent())),
      selectGLAccount(Add<TKVRIWButtonListSelect>(
          "selectGLAccount",
          &AddGroup(AddTab("tabAccounting", "Contabilidad"), "grpAccount", "Cuenta Contable"))),
      gridOpenItems(Add<TIWGrid>("gridOpenItems", selectGLAccount.Parent())) {
  // The descriptor's Full_Name belongs to the list's statement; this form describes its record by
  // the plain Name column instead.
  KVRFormEdit.CurrentIdDataFieldDescription = "Name";
  // The lambda captures nothing, so the icon function has to stay static.
  auto icon = [](const std::string& v) { return TIWCGJQGridOptionsColModel0GetImage(v); };
  for (auto* g : {&gridDocuments, &gridTreasury, &gridActivities, &gridOpenItems})
    g->ShowSearch = false;
  for (auto* b : {&btnPS, &btnTreasury, &btnActivities}) b->Caption = "Ver Oper.";
  // The column names must match the columns and aliases of the documents statement in OpenGrids; a
  // renamed alias there needs the same change here.
  gridDocuments.Source = &documentRows;
  gridDocuments.Columns = {{"Status", "St", 5},
                           {"Type_Code", "Tipo", 8},
                           {"Number", "Número", 10},
                           {"DateTime", "Fecha-Hora", 18},
                           {"Tax_Id", "RFC", 14},
                           {"Name", "Nombre", 30},
                           {"Description", "Descripción", 30},
                           AmountColumn("Total_Amount", "Total", 14),
                           {"Treasury_Description", "Centro de Pago", 20},
                           {"Our_Reference", "Nuestra Referencia", 14},
                           {"Treasury_Paid", "Pagado", 6},
                           {"Treasury_Paid_Off", "Pago Aplicado", 6},
                           {"Doc_Pago", "Doc. Pago", 14},
                           {"Id", "Id", 10}};
  // The icon is attached by position, so the status has to remain the first column. The same holds
  // for the payments grid below.
  gridDocuments.Columns[0].ImageFor = icon;
  gridTreasury.Source = &treasuryRows;
  // A row is one detail line of a payment, not a payment. A payment of 1000 split into 600 and 400
  // gives two rows, each with 1000 under "Pago Total" and its own share under "Parcial", so adding
  // up the total column would count it twice.
  gridTreasury.Columns = {{"TM_Status", "Status", 5},
                          {"Type_Code", "Tipo", 8},
                          {"Number", "Número", 10},
                          {"DateTime", "Fecha/Hora", 18},
                          {"Description", "Descripción", 30},
                          AmountColumn("Treasury_Amount", "Pago Total", 14),
                          AmountColumn("TD_Amount", "Parcial", 14),
                          {"PSM_Type_Code", "Origen", 8},
                          {"PSM_Number", "Origen Número", 10},
                          AmountColumn("PSM_Total_Amount", "Origen Total", 14),
                          {"Treasury_Description", "Centro de Pago", 20},
                          {"TM_Our_Reference", "TM_ Nta Ref.", 14},
                          {"Id", "Id", 10}};
  gridTreasury.Columns[0].ImageFor = icon;
  gridActivities.Source = &activityRows;
  gridActivities.Columns = {
      {"Start", "Fecha Inicio", 18}, {"Subject", "Asunto", 40}, {"Notes", "Notas", 40}, {"Id", "Id", 10}};
  // This source stays without rows until an account has been chosen; OpenGrids does not fill it.
  gridOpenItems.Source = &openItemRows;
  gridOpenItems.Columns = {{"Name", "Nombre", 30},
                           {"Document", "Documento", 12},
                           AmountColumn("Total_Debit", "Cargos", 14),
                           AmountColumn("Total_Credit", "Abonos", 14),
                           AmountColumn("Balance", "Saldo", 14),
                           {"First_Date", "Fecha", 12},
                           {"Net_Days", "Días", 6},
                           {"YEAR", "Año", 6},
                           {"MONTH", "Mes", 6}};

  // A small dataset with fields defined here holds the chosen account, so the choice never touches
  // the partner's record. "AcountId" is spelled this way wherever it is read, and a correction has
  // to reach all of those places.
  datasetAccount.AddField("AcountId", TFieldType::ftString, 10);
  datasetAccount.AddField("AccountDesc", TFieldType::ftString, 150);
  dsAccount.SetDataSet(&datasetAccount);
  BindTextOf(dsAccount, *selectGLAccount.Parent(), "txtAccountDesc", "AccountDesc", "Cuenta:");
  selectGLAccount.SetDataSource(&dsAccount);
  selectGLAccount.DataField = "AcountId";
  selectGLAccount.DataFieldDescription = "AccountDesc";
  selectGLAccount.FormQueryFieldDescription = "Description";
  // Only accounts flagged with Fast_View_Visible = 1 are offered by the selection form.
  selectGLAccount.FormQueryFilterField = "Fast_View_Visible";
  selectGLAccount.FormQueryFilterValue = "1";
  selectGLAccount.KVRUserSession = KVRUserSession;
  selectGLAccount.OnClick = [this] { selectGLAccountClick(); };
  // The open items are read after the selection and not on the click, since the account is known
  // only then.
  selectGLAccount.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) {
    selectGLAccountAfterSelect();
  };
  btnPS.OnClick = [this] { btnPSJQButtonOptionsClick(); };
  btnTreasury.OnClick = [this] { btnTreasuryJQButtonOptionsClick(); };
  btnActivities.OnClick = [this] { btnActivitiesJQButtonOptionsClick(); };
  tabAttachments.Visible = false;
}

// An empty status gives no icon. Other text goes through atoi, so "70" asks for the icon of 70,
// and text without leading digits asks for that of 0.
std::string TfrmFastViewEdit::TIWCGJQGridOptionsColModel0GetImage(const std::string& status) {
  return status.empty() ? std::string() : GetGridStatusIcon(std::atoi(status.c_str()));
}

// The lock is applied after the base render and again on each later one, so buttons that the base
// enables are switched off once more. Before the form has started there is no record to lock,
// hence the early return.
void TfrmFastViewEdit::IWAppFormRender() {
  TfrmMasterDataEdit::IWAppFormRender();
  if (!KVRFormEdit.Started()) return;
  // Nothing changes here.
  if (!RecordReadOnly()) SetRecordReadOnly(true);
  // The casts give the braced list a single element type, which the loop needs to deduce it.
  for (Component* b :
       {static_cast<Component*>(&btnToolBarCloneMainRecord),
        static_cast<Component*>(&btnToolBarDelete), static_cast<Component*>(&btnToolBarPost)})
    b->Enabled = false;
}

// The account dataset gets its one row here so that the controls bound to it have a record to show
// and write to. The grids come last because they need the Id of the record in dataset1.
void TfrmFastViewEdit::FirstRender() {
  TfrmMasterDataEdit::FirstRender();
  if (!datasetAccount.Active()) datasetAccount.Open();
  if (datasetAccount.IsEmpty()) {
    datasetAccount.Append();
    datasetAccount.Post();
  }
  OpenGrids();
}

// Does nothing without a session or an open record, as both supply the parameters. The values
// follow the order of the question marks, the partner first and the company second, and each row
// source is reloaded after its own dataset has been opened.
void TfrmFastViewEdit::OpenGrids() {
  if (!KVRUserSession || !dataset1.Active()) return;
  const std::string id = dataset1.FieldByName("Id").AsString();
  const std::string company = KVRUserSession->CompanyId();
  // The left joins keep documents that have no payment centre or payment. Doc_Pago joins the type
  // and number of the settling payment, "PA" and "15" giving "PA 15", and is an empty text when
  // there is none. This is the only one of the three statements with a row limit; the newest
  // documents come first, so the limit cuts off the oldest.
  KVRUserSession->OpenDataset(
      &datasetDocuments,
      "SELECT *limitmssql* A.[Type_Code], A.[Number], A.[DateTime], A.[Description], A.[Id], "
      "A.[Status], A.[Total_Amount], A.[Our_Reference], A.[Treasury_Paid], A.[Company], "
      "A.[Customer_Supplier_Contact_Legal_Entity_Id], A.[Treasury_Paid_Off], "
      "A.[Treasury_Paid_Off_Id], B.[Name], B.[Tax_Id], C.[Description] AS Treasury_Description, "
      "D.[Type_Code] AS TM_TypeCode, D.[Number] AS TM_Number, CASE WHEN D.[Id] IS NULL THEN '' "
      "ELSE CONCAT(IFNULL(D.[Type_Code],''),' ',IFNULL(D.[Number],'')) END AS Doc_Pago "
      "FROM *database*.[purchases_sales_master] A "
      "LEFT JOIN *database*.[contacts_legal_entities] B ON "
      "A.[Customer_Supplier_Contact_Legal_Entity_Id]=B.[Id] "
      "LEFT JOIN *database*.[treasury_center] C ON A.[Treasury_Center_Id]=C.[Id] "
      "LEFT JOIN *database*.[treasury_master] D ON A.[Treasury_Paid_Off_Id]=D.[Id] "
      "WHERE A.[Customer_Supplier_Contact_Legal_Entity_Id]=? AND A.[Company]=? "
      "ORDER BY A.[DateTime] DESC *limit*",
      "", "", Name() + ":documents", {id, company});
  documentRows.Reload();
  // The statement starts from the detail lines, so a payment without any does not appear. The
  // condition on TM also drops lines whose payment is missing, in spite of the left join, while a
  // line without a purchase or sale stays with empty origin columns.
  KVRUserSession->OpenDataset(
      &datasetTreasury,
      "SELECT TM.[Status] AS TM_Status, TM.[Type_Code], TM.[Number], TM.[DateTime], "
      "TM.[Our_Reference] AS TM_Our_Reference, TM.[Your_Reference] AS TM_Your_Reference, "
      "TM.[Description], TM.[Treasury_Amount], TM.[Id], TD.[Id] AS TD_Id, TD.[Amount] AS "
      "TD_Amount, "
      "CLE.[Tax_Id], CLE.[Name], TC.[Description] AS Treasury_Description, PSM.[Type_Code] AS "
      "PSM_Type_Code, PSM.[Number] AS PSM_Number, PSM.[Total_Amount] AS PSM_Total_Amount "
      "FROM *database*.[treasury_detail] TD "
      "LEFT JOIN *database*.[treasury_master] TM ON TD.[Treasury_Id]=TM.[Id] "
      "LEFT JOIN *database*.[purchases_sales_master] PSM ON TD.[Purchases_Sales_Id]=PSM.[Id] "
      "LEFT JOIN *database*.[contacts_legal_entities] CLE ON "
      "TM.[Customer_Supplier_Contact_Legal_Entity_Id]=CLE.[Id] "
      "LEFT JOIN *database*.[treasury_center] TC ON TM.[Treasury_Center_Id]=TC.[Id] "
      "WHERE TM.[Customer_Supplier_Contact_Legal_Entity_Id]=? AND TM.[Company]=? "
      "ORDER BY TM.[DateTime] DESC",
      "", "", Name() + ":treasury", {id, company});
  treasuryRows.Reload();
  KVRUserSession->OpenDataset(
      &datasetActivities,
      "SELECT [Subject], [Notes], [Start], [End], [Id] FROM *database*.[activities_history] "
      "WHERE [Contact_Legal_Entity_Id]=? AND [Company]=? ORDER BY [Start] DESC",
      "", "", Name() + ":activities", {id, company});
  activityRows.Reload();
}

// Makes sure again that the dataset is open and has a row, so that the selection has somewhere to
// write even if the state left by FirstRender is gone.
void TfrmFastViewEdit::selectGLAccountClick() {
  if (!datasetAccount.Active()) datasetAccount.Open();
  if (datasetAccount.IsEmpty()) {
    datasetAccount.Append();
    datasetAccount.Post();
  }
  AssignShowQueryAndSelectForm(selectGLAccount, "TfrmGLAccountsQuery");
}

// A pending edit is posted first, so the account read below is the one just selected and the
// dataset is back in browse state.
void TfrmFastViewEdit::selectGLAccountAfterSelect() {
  if (!KVRUserSession || !dataset1.Active()) return;
  if (datasetAccount.State() == TDataSetState::dsEdit ||
      datasetAccount.State() == TDataSetState::dsInsert)
    datasetAccount.Post();
  // The statement groups lines by document: debits of 1000 against credits of 400 leave a balance
  // of 600 and the document is listed, while 1000 against 1000 drops out. Credit balances count
  // too, so -250 is listed. The margin of 0.0001 on either side keeps rounding remainders from
  // passing as open items. The date shown is the earliest among the document's lines.
  const std::string account =
      datasetAccount.Active() ? datasetAccount.FieldByName("AcountId").AsString() : "";
  // A document is open while its debits and credits differ; posted lines
  // (70 up to 89) only.
  const std::string st = KVRUserSession->OpenDataset(
      &datasetOpenItems,
      "SELECT CLE.[Name], J.[Account], J.[Document], J.[Contact] AS Auxiliary, "
      "SUM(IFNULL(J.[Debit],0)) AS Total_Debit, SUM(IFNULL(J.[Credit],0)) AS Total_Credit, "
      "SUM(IFNULL(J.[Debit],0))-SUM(IFNULL(J.[Credit],0)) AS Balance, MIN(J.[DATE]) AS First_Date, "
      "MIN(J.[Net_Days]) AS Net_Days, MIN(J.[MONTH]) AS [MONTH], MIN(J.[YEAR]) AS [YEAR] "
      "FROM *database*.[gl_journals_detail] J "
      "LEFT JOIN *database*.[contacts_legal_entities] CLE ON J.[Contact]=CLE.[Id] "
      "WHERE J.[Account]=? AND J.[Contact]=? AND J.[Company]=? AND J.[Status]>=70 AND "
      "J.[Status]<90 "
      "GROUP BY J.[Account], J.[Contact], J.[Document], CLE.[Name] "
      "HAVING SUM(IFNULL(J.[Debit],0))-SUM(IFNULL(J.[Credit],0))>0.0001 OR "
      "SUM(IFNULL(J.[Debit],0))-SUM(IFNULL(J.[Credit],0))<-0.0001 "
      "ORDER BY J.[Account], CLE.[Name], J.[Document]",
      "", "", Name() + ":openitems",
      {account, dataset1.FieldByName("Id").AsString(), KVRUserSession->CompanyId()});
  // Success is a result that begins with "OK", whatever follows it; anything else is shown to the
  // user as it came.
  if (st.rfind("OK", 0) != 0) JQNotificationNoty.ShowError(st);
  openItemRows.Reload();
}

// Looks the selected key up among the rows now loaded, so a key left over from earlier contents
// finds nothing and ends in the notice. An empty key is never compared, and an empty Id in the
// matching row is treated like no selection.
void TfrmFastViewEdit::OpenSelected(TIWGrid& grid, TKVRDatasetRowSource& rows,
                                    const std::string& key, const std::string& editClass) {
  std::string id;
  for (size_t r = 0; r < rows.RowCount(); ++r)
    if (!grid.SelectedKey.empty() && rows.RowKey(r) == grid.SelectedKey) id = rows.Value(r, key);
  if (id.empty()) {
    JQNotificationNoty.ShowInfo(kNoRow);
    return;
  }
  // The form is created from its registered class name, so this code needs no header of the module
  // it opens.
  TIWAppForm* form = CreateRegisteredForm(App(), editClass, this);
  // The cast gives null both when no form was created and when the class is not an edit form, so
  // one test covers the two cases.
  auto* edit = dynamic_cast<TfrmTemplateEdit3*>(form);
  if (!edit) {
    App().Notify(NotifyKind::Error, "Módulo no disponible");
    return;
  }
  ShowEditForm(*edit, id);
}

void TfrmFastViewEdit::btnPSJQButtonOptionsClick() {
  OpenSelected(gridDocuments, documentRows, "Id", "TfrmPurchasesSalesEdit");
}
// The Id in this grid is that of the payment, not of the detail line (TD_Id), so any of its rows
// opens the whole payment.
void TfrmFastViewEdit::btnTreasuryJQButtonOptionsClick() {
  OpenSelected(gridTreasury, treasuryRows, "Id", "TfrmTreasuryEdit");
}
void TfrmFastViewEdit::btnActivitiesJQButtonOptionsClick() {
  OpenSelected(gridActivities, activityRows, "Id", "TfrmActivitiesHistoryEdit");
}

}  // namespace kvr
