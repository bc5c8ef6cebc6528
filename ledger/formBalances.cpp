/*
 * Shows a company's trial balance for a chosen year, month and filter, leads from an account to
 * its auxiliaries, transactions and documents, and stores the balance as a named version in
 * trial_balances. Applying the filter sets vMonth, completes the SQL template and opens the query;
 * as rows are read, CalcMonthFields turns their fourteen period columns into the month's figures.
 * TabChanged hands the selected account on through vCurrentAccountId and loads a tab's data when
 * it is shown. Sending walks the rows that dataset0 holds, so the filter must be applied first,
 * and it runs the auxiliary breakdown again for accounts that are split.
 */
#include "ledger/formBalances.h"

#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/KVRBusinessKit.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/forms/functionsSarvik.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "ledger/KVRJournalRules.h"
#include "ledger/KVRTrialBalanceRules.h"

namespace kvr {

using namespace web;

namespace {

// Reads an amount without raising an error: a missing field, a null or a text that doesn't parse
// counts as zero. A floating value is converted directly and not by way of its text.
TKVRMoney4 Amount(TDataSet& ds, const std::string& name) {
  TField* f = ds.FindField(name);
  if (!f || f->IsNull()) return {};
  if (f->Value().kind == TKVRValue::Kind::Float) return TKVRMoney4::FromDouble(f->Value().f);
  TKVRMoney4 m;
  return TKVRMoney4::TryParse(f->AsString(), m) ? m : TKVRMoney4();
}

}  // namespace

// Creates the controls, then wires them to the queries and handlers. A page must be initialised
// before the controls that take its address as their parent, and C++ follows the order of the
// members in the class, not the order of this list. The controls wrapped in NeedsLetters with E
// are those that change data.
TfrmBalances::TfrmBalances(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmBalances"),
      cboCurrency(Add<TIWComboBox>("cboCurrency", &tabDataGrid)),
      cboYear(Add<TIWComboBox>("cboYear", &tabDataGrid)),
      cboMonth(Add<TIWComboBox>("cboMonth", &tabDataGrid)),
      cboFilterAux(Add<TIWComboBox>("cboFilterAux", &tabDataGrid)),
      ediGroupCode1(Add<TIWEdit>("ediGroupCode1", &tabDataGrid)),
      selectTrialFilter(Add<TKVRIWButtonListSelect>("selectTrialFilter", &tabDataGrid)),
      ediAcctFrom(Add<TIWEdit>("ediAcctFrom", &tabDataGrid)),
      ediAcctTo(Add<TIWEdit>("ediAcctTo", &tabDataGrid)),
      btnTrialBalanceView(Add<TIWButton>("btnTrialBalanceView", &tabDataGrid)),
      btnExportBalances(Add<TIWButton>("btnExportBalances", &tabDataGrid)),
      tabAuxiliary(Add<TIWTabPage>("tabAuxiliary", &tabPager)),
      cboType(Add<TIWComboBox>("cboType", &tabAuxiliary)),
      btnAuxView(Add<TIWButton>("btnAuxView", &tabAuxiliary)),
      btnExportAuxiliary(Add<TIWButton>("btnExportAuxiliary", &tabAuxiliary)),
      gridAuxiliary(Add<TIWGrid>("gridAuxiliary", &tabAuxiliary)),
      tabTransactions(Add<TIWTabPage>("tabTransactions", &tabPager)),
      grpCurrAuxAcct(Add<TIWComboBox>("grpCurrAuxAcct", &tabTransactions)),
      grpMonthYear(Add<TIWComboBox>("grpMonthYear", &tabTransactions)),
      lblType(Add<TIWLabel>("lblType", &tabTransactions)),
      btnTransView(Add<TIWButton>("btnTransView", &tabTransactions)),
      btnExportTrans(Add<TIWButton>("btnExportTrans", &tabTransactions)),
      btnEditJournal(Add<TIWButton>("btnEditJournal", &tabTransactions)),
      gridTrans(Add<TIWGrid>("gridTrans", &tabTransactions)),
      tabDocuments(Add<TIWTabPage>("tabDocuments", &tabPager)),
      lblDocAux(Add<TIWLabel>("lblDocAux", &tabDocuments)),
      lblAllDocs(Add<TIWLabel>("lblAllDocs", &tabDocuments)),
      cboAllDocs(Add<TIWComboBox>("cboAllDocs", &tabDocuments)),
      cboDocAux(Add<TIWComboBox>("cboDocAux", &tabDocuments)),
      btnDocsView(Add<TIWButton>("btnDocsView", &tabDocuments)),
      btnExportDocs(Add<TIWButton>("btnExportDocs", &tabDocuments)),
      btnDocOK(NeedsLetters(Add<TIWButton>("btnDocOK", &tabDocuments), "E")),
      btnUnMark(NeedsLetters(Add<TIWButton>("btnUnMark", &tabDocuments), "E")),
      btnDocNetting(NeedsLetters(Add<TIWButton>("btnDocNetting", &tabDocuments), "E")),
      btnChangeDocNo(NeedsLetters(Add<TIWButton>("btnChangeDocNo", &tabDocuments), "E")),
      tabsDocs(Add<TIWTabs>("tabsDocs", &tabDocuments)),
      tabDocsGrid(Add<TIWTabPage>("tabDocsGrid", &tabsDocs)),
      gridDocs(Add<TIWGrid>("gridDocs", &tabDocsGrid)),
      tabDocsTrans(Add<TIWTabPage>("tabDocsTrans", &tabsDocs)),
      gridDocTrans(Add<TIWGrid>("gridDocTrans", &tabDocsTrans)),
      IWCGJQShowMessageNetting(NeedsLetters(Add<TIWMessageBox>("IWCGJQShowMessageNetting"), "E")),
      IWCGJQShowMessageDocNo(NeedsLetters(Add<TIWMessageBox>("IWCGJQShowMessageDocNo"), "E")),
      tabTools(Add<TIWTabPage>("tabTools", &tabPager)),
      grpSendTrial(Add<TIWGroupBox>("grpSendTrial", &tabTools)),
      ediPermanentVer(Add<TIWEdit>("ediPermanentVer", &grpSendTrial)),
      ediPermanentYear(Add<TIWEdit>("ediPermanentYear", &grpSendTrial)),
      ediPermanentMonth(Add<TIWEdit>("ediPermanentMonth", &grpSendTrial)),
      btnSendTrial(NeedsLetters(Add<TIWButton>("btnSendTrial", &grpSendTrial), "E")) {
  // One row per account: its number, nature and the period sums, and at
  // the marker the applied month's columns for report templates. No row
  // limit: a version sent from it must hold every account.
  kvrtxtstrSQL01 =
      "SELECT gl_accounts.[Account] AS Account_Number, gl_accounts.[Description] AS "
      "Account_Description, gl_accounts.[Creditor] AS Account_Creditor, gl_accounts.[Grouper_Type] AS AccountGrouper_Type, gl_balances.[Account] AS Account, "
      "MIN(gl_balances.[Year]) AS Year, MIN(gl_auxiliaries.[Auxiliary]) AS Auxiliary_Code, MIN(gl_auxiliaries.[Description]) AS Auxiliary_Description, "
      "MIN(gl_balances.[Id]) AS Id/*sqlmonth*/, SUM(gl_balances.[Units00]) AS Units00, SUM(gl_balances.[Units01]) AS Units01, SUM(gl_balances.[Units02]) AS Units02, SUM(gl_balances.[Units03]) AS Units03, SUM(gl_balances.[Units04]) AS Units04, SUM(gl_balances.[Units05]) AS Units05, SUM(gl_balances.[Units06]) AS Units06, SUM(gl_balances.[Units07]) AS Units07, SUM(gl_balances.[Units08]) AS Units08, SUM(gl_balances.[Units09]) AS Units09, SUM(gl_balances.[Units10]) AS Units10, SUM(gl_balances.[Units11]) AS Units11, SUM(gl_balances.[Units12]) AS Units12, SUM(gl_balances.[Units13]) AS Units13, SUM(gl_balances.[Debits00]) AS Debits00, SUM(gl_balances.[Debits01]) AS Debits01, SUM(gl_balances.[Debits02]) AS Debits02, SUM(gl_balances.[Debits03]) AS Debits03, SUM(gl_balances.[Debits04]) AS Debits04, SUM(gl_balances.[Debits05]) AS Debits05, SUM(gl_balances.[Debits06]) AS Debits06, SUM(gl_balances.[Debits07]) AS Debits07, SUM(gl_balances.[Debits08]) AS Debits08, SUM(gl_balances.[Debits09]) AS Debits09, SUM(gl_balances.[Debits10]) AS Debits10, SUM(gl_balances.[Debits11]) AS Debits11, SUM(gl_balances.[Debits12]) AS Debits12, SUM(gl_balances.[Debits13]) AS Debits13, SUM(gl_balances.[Credits00]) AS Credits00, SUM(gl_balances.[Credits01]) AS Credits01, SUM(gl_balances.[Credits02]) AS Credits02, SUM(gl_balances.[Credits03]) AS Credits03, SUM(gl_balances.[Credits04]) AS Credits04, SUM(gl_balances.[Credits05]) AS Credits05, SUM(gl_balances.[Credits06]) AS Credits06, SUM(gl_balances.[Credits07]) AS Credits07, SUM(gl_balances.[Credits08]) AS Credits08, SUM(gl_balances.[Credits09]) AS Credits09, SUM(gl_balances.[Credits10]) AS Credits10, SUM(gl_balances.[Credits11]) AS Credits11, SUM(gl_balances.[Credits12]) AS Credits12, SUM(gl_balances.[Credits13]) AS Credits13\r\n"
      "FROM *database*.[gl_balances] gl_balances LEFT JOIN *database*.[gl_accounts] gl_accounts ON "
      "gl_accounts.[Id]=gl_balances.[Account] LEFT JOIN *database*.[gl_auxiliaries] gl_auxiliaries ON "
      "gl_auxiliaries.[Id]=gl_balances.[Auxiliary] AND gl_auxiliaries.[Company]=gl_balances.[Company]\r\n"
      "WHERE *filter*\r\n"
      "GROUP BY gl_balances.[Account], gl_accounts.[Account], gl_accounts.[Description], gl_accounts.[Creditor], "
      "gl_accounts.[Grouper_Type]\r\n"
      "ORDER BY *orderby*";
  // kvrtxtstrSQL01 keeps its marks for the month, the filter and the order. Each apply starts from
  // it again and writes the completed text to QuerySQL, so one month's columns don't pile up on
  // another's.
  KVRFormQuery.QuerySQL.SetText(kvrtxtstrSQL01);
  // Nothing until a period is applied.
  KVRFormQuery.QueryFilter.SetText("1=2");
  // Takes the place of *orderby*. The statement groups its rows, so a column used here has to be
  // in its GROUP BY list.
  KVRFormQuery.QueryFastOrderByValue = "gl_accounts.[Account]";
  // The balances are the process server's.
  OffersAdd = false;
  tabDataGrid.Caption = "Balanza Comprobación";
  const int year = TKVRDateTime::Now().Year;
  cboYear.Items = GLYearChoices(year);
  cboYear.Items.insert(cboYear.Items.begin(), ListItem{std::to_string(year), std::to_string(year)});
  cboYear.Selected = std::to_string(year);
  // The texts are the values as well, and ReportingCurrency compares with "Moneda Reporte":
  // changing the label here means changing it there.
  cboCurrency.Items = {ListItem{"Moneda Local", "Moneda Local"}, ListItem{"Moneda Reporte", "Moneda Reporte"}};
  cboCurrency.AllowEmpty = false;
  cboCurrency.Selected = "Moneda Local";
  cboMonth.Items = GLMonthChoices();
  cboMonth.Selected = "00";
  // These words are keys, not just labels: kFilterKinds, TabChanged and the auxiliary query
  // compare with them letter by letter.
  for (const char* k : {"Todos", "Contacto", "Producto", "U.Negocio", "Proyecto", "Sector", "Centro de Costos"})
    cboFilterAux.Items.push_back(ListItem{k, k});
  cboFilterAux.AllowEmpty = false;
  cboFilterAux.Selected = "Todos";
  // A picked id belongs to one kind, so a contact's id must not stay behind when the kind becomes
  // Producto.
  cboFilterAux.OnChange = [this] { SetFilterRecord("", ""); };
  ediGroupCode1.ReadOnly = true;
  ediGroupCode1.Placeholder = "Filtro del Auxiliar";
  // A dataset in memory with one record, which holds the picked id and its description. The picker
  // writes to it and the queries read the id from it.
  datasetFilter.AddField("Filter_Id", TFieldType::ftString, 10);
  datasetFilter.AddField("Filter_Desc", TFieldType::ftString, 80);
  dsFilter.SetDataSet(&datasetFilter);
  selectTrialFilter.SetDataSource(&dsFilter);
  selectTrialFilter.DataField = "Filter_Id";
  selectTrialFilter.DataFieldDescription = "Filter_Desc";
  selectTrialFilter.FormQueryMode = TQueryFormMode::kvrSelectForm;
  selectTrialFilter.Icon = "search";
  selectTrialFilter.BesideBox = true;
  selectTrialFilter.OnClick = [this] { selectTrialFilterClick(); };
  // Stores the pick and shows its description in the read-only box, then applies the filter at
  // once. With no id the trial balance stays as it was.
  selectTrialFilter.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) {
    SetFilterRecord(FieldText(datasetFilter, "Filter_Id"), FieldText(datasetFilter, "Filter_Desc"));
    if (!FieldText(datasetFilter, "Filter_Id").empty()) btnTrialBalanceViewJQButtonOptionsClick();
  };
  // Creates the one record at the start, so a later click on the picker finds a row to edit.
  SetFilterRecord("", "");
  ediAcctFrom.Placeholder = "Cuenta Desde";
  ediAcctTo.Placeholder = "Cuenta Hasta";
  btnTrialBalanceView.Caption = "Aplicar Filtro";
  btnTrialBalanceView.OnClick = [this] { btnTrialBalanceViewJQButtonOptionsClick(); };
  {
    // The base's handler is copied before it is replaced, so the new one can still pass on the
    // buttons it doesn't treat itself. The copy may be empty, and calling an empty std::function
    // throws, hence the test.
    auto base = gridDataQuery.OnButtonClick;
    gridDataQuery.OnButtonClick = [this, base](const std::string& b) {
      if (b == "print" || b == "select") {
        OpenReportRequest();
        return;
      }
      if (base) base(b);
    };
  }
  btnExportBalances.Caption = "Exporta XLS";
  btnExportBalances.OnClick = [this] { gridDataQueryJQGridCustomButtonsDownload(); };
  tabAuxiliary.Caption = "Auxiliar";
  // The values are the positions "0" to "7", taken from the list's size before each addition. They
  // index kAuxTypes, so both lists must keep the same order: "Centro de Costos" is 7 and reads CC.
  for (const char* t : {"Contactos", "Productos", "U.Negocio", "Proyectos", "Aux 1", "Aux2", "Aux3", "Centro de Costos"})
    cboType.Items.push_back(ListItem{std::to_string(cboType.Items.size()), t});
  cboType.AllowEmpty = false;
  cboType.Selected = "0";
  btnAuxView.Caption = "Aplicar Filtro";
  btnAuxView.OnClick = [this] { btnAuxViewJQButtonOptionsClick(); };
  btnExportAuxiliary.Caption = "Exporta XLS";
  // Exporting needs the letter X or an administrator; others get the message and no download.
  btnExportAuxiliary.OnClick = [this] {
    if (!IsAdministrator() && !HasLetter('X')) {
      IWCGJQShowMessage.ShowMessage("Acceso denegado");
      return;
    }
    DownloadGridXlsx(gridAuxiliary, datasetAuxiliary, tabAuxiliary.Caption);
  };
  datasetAuxiliary.AfterOpen = [this](TDataSet&) { auxiliaryRows.Reload(); };
  gridAuxiliary.Source = &auxiliaryRows;
  gridAuxiliary.Columns = {{"Year", "Año", 50},
                           {"Month", "Mes", 40},
                           {"Account_Number", "Cuenta", 110},
                           {"Account_Description", "Descripción", 200},
                           AmountColumn("Month_Begin_Debits", "Inicial Cargos", 110),
                           AmountColumn("Month_Begin_Credits", "Inicial Abonos", 110),
                           AmountColumn("Month_Debits", "Cargos", 110),
                           AmountColumn("Month_Credits", "Abonos", 110),
                           AmountColumn("Month_End_Debits", "Final Cargos", 110),
                           AmountColumn("Month_End_Credits", "Final Abonos", 110),
                           {"Auxiliary_Code", "Aux. Código", 100},
                           {"Auxiliary_Description", "Aux. Descripción", 200},
                           {"Id", "Id", 80}};
  // The breakdown is for one year and one month, so these two columns hold the same value in each
  // row.
  gridAuxiliary.Columns[0].Sortable = gridAuxiliary.Columns[1].Sortable = false;
  SetUpDocumentTabs();
  tabTools.Caption = "Herramientas";
  grpSendTrial.HeaderCaption = "Enviar balanza definitiva a fiscal";
  ediPermanentVer.Placeholder = "Versión";
  ediPermanentVer.MaxLength = 50;
  ediPermanentYear.Placeholder = "Año";
  ediPermanentMonth.Placeholder = "Mes";
  // Year and month are filled in from the filter by ToolsShown; the user types just the version's
  // name.
  ediPermanentYear.ReadOnly = ediPermanentMonth.ReadOnly = true;
  btnSendTrial.Caption = "Enviar permanente a fiscal";
  btnSendTrial.OnClick = [this] { btnSendTrialJQButtonOptionsClick(); };
  // The form starts on the trial balance, and TabChanged needs to know the tab the user comes
  // from.
  FLastTab = &tabDataGrid;
  tabPager.OnChange = [this] { TabChanged(); };
  // CalcMonthFields writes to these fields by name in both datasets, so the two need the same set.
  // They hold amounts as text with four decimals.
  for (const char* f : {"Month_Debits", "Month_Credits", "Month_Begin_Debits", "Month_Begin_Credits",
                        "Month_End_Debits", "Month_End_Credits"})
    dataset0.AddField(f, TFieldType::ftString, 30, TFieldKind::fkCalculated);
  dataset0.AddField("Month", TFieldType::ftString, 2, TFieldKind::fkCalculated);
  for (const char* f : {"Month_Debits", "Month_Credits", "Month_Begin_Debits", "Month_Begin_Credits",
                        "Month_End_Debits", "Month_End_Credits"})
    datasetAuxiliary.AddField(f, TFieldType::ftString, 30, TFieldKind::fkCalculated);
  datasetAuxiliary.AddField("Month", TFieldType::ftString, 2, TFieldKind::fkCalculated);
  // One method serves both datasets, so an account and its breakdown get their month figures by
  // the same rule.
  dataset0.OnCalcFields = [this](TDataSet& ds) { CalcMonthFields(ds); };
  datasetAuxiliary.OnCalcFields = [this](TDataSet& ds) { CalcMonthFields(ds); };
  gridDataQuery.Columns = {{"Year", "Año", 50},
                           {"Month", "Mes", 40},
                           {"Account_Number", "Cuenta", 110},
                           {"Account_Description", "Descripción", 240},
                           AmountColumn("Month_Begin_Debits", "Inicial Cargos", 110),
                           AmountColumn("Month_Begin_Credits", "Inicial Abonos", 110),
                           AmountColumn("Month_Debits", "Cargos", 110),
                           AmountColumn("Month_Credits", "Abonos", 110),
                           AmountColumn("Month_End_Debits", "Final Cargos", 110),
                           AmountColumn("Month_End_Credits", "Final Abonos", 110),
                           {"Auxiliary_Code", "Aux. Código", 100},
                           {"Auxiliary_Description", "Aux. Descripción", 200},
                           {"Id", "Id", 80}};
  // The comparison is made first and its result goes to both flags, so the account number is the
  // one column that can be sorted and searched.
  for (auto& c : gridDataQuery.Columns) c.Sortable = c.Searchable = c.Field == "Account_Number";
  // The period is chosen in the parameter box; the grid has no search of its own.
  gridDataQuery.ShowSearch = false;
}

// Adapts the toolbar after the base has rendered, because it works on the buttons found there:
// adding and editing go away, and Imprimir and Select are put in, both of which open the report
// request.
void TfrmBalances::IWAppFormRender() {
  TfrmTemplateQuery3::IWAppFormRender();
  auto& b = gridDataQuery.Buttons;
  // A form whose access is refused keeps the base's buttons.
  if (tabAccessDeny.Visible) return;
  b.erase(std::remove_if(b.begin(), b.end(),
                         [](const GridButton& x) { return x.Name == "add" || x.Name == "edit"; }),
          b.end());
  // An empty handler, so a double click on a row does nothing.
  gridDataQuery.OnDblClickRow = Handler();
  // Where the base puts its Select (a divider when it offers none).
  auto at = std::find_if(b.begin(), b.end(), [](const GridButton& x) { return x.Name == "select"; });
  // erase returns the position after the removed button, so the new Select lands in the old one's
  // place. Where there was none, the position is the end and the buttons are appended.
  if (at != b.end()) at = b.erase(at);
  at = b.insert(at, GridButton{"select", "Select", "pin", "Select"});
  // insert puts the new button before the given position, so Imprimir comes directly before
  // Select.
  b.insert(at, GridButton{"print", "Imprimir", "printer", "Imprimir"});
}

// Works out the month's figures for the current row of either dataset. The period comes from
// vMonth, which the apply button sets, and not from the month box, so a new choice there doesn't
// change the figures before it is applied. All fourteen periods go to GLPeriodFigures together
// with the account's nature.
void TfrmBalances::CalcMonthFields(TDataSet& ds) {
  const int period = vMonth.empty() ? 0 : std::atoi(vMonth.c_str());
  TGLBalancePeriods row;
  for (int p = 0; p <= 13; ++p) {
    // The names are built from the period's code, Debits00 to Debits13, so the statements must
    // give their sums exactly these aliases.
    row.Debits[p] = Amount(ds, "Debits" + GLPeriodCode(p));
    row.Credits[p] = Amount(ds, "Credits" + GLPeriodCode(p));
  }
  TField* creditor = ds.FindField("Account_Creditor");
  // The flag may arrive as a number or as a word: null, empty, "0" and "false" mean not a
  // creditor, and other values mean creditor.
  const bool isCreditor = creditor && !creditor->IsNull() && creditor->AsString() != "0" &&
                          creditor->AsString() != "" && creditor->AsString() != "false";
  const TGLPeriodFigures f = GLPeriodFigures(row, period, isCreditor);
  ds.FieldByName("Month").SetAsString(GLPeriodCode(period));
  ds.FieldByName("Month_Debits").SetAsString(f.Debits.ToString(4));
  ds.FieldByName("Month_Credits").SetAsString(f.Credits.ToString(4));
  ds.FieldByName("Month_Begin_Debits").SetAsString(f.BeginDebits.ToString(4));
  ds.FieldByName("Month_Begin_Credits").SetAsString(f.BeginCredits.ToString(4));
  ds.FieldByName("Month_End_Debits").SetAsString(f.EndDebits.ToString(4));
  ds.FieldByName("Month_End_Credits").SetAsString(f.EndCredits.ToString(4));
}

namespace {

// The balance type and the picker of each filter kind.
struct TFilterKind {
  // An empty ClassName marks a kind that has no picker. Description is the picker's field whose
  // value is shown beside the choice.
  const char *Kind, *Type, *ClassName, *Description;
};
const TFilterKind kFilterKinds[] = {{"Todos", "CO", "", ""},
                                    {"Contacto", "CT", "TfrmContactsLegalEntityQuery", "Name"},
                                    {"Producto", "IT", "TfrmItemsQuery", "Item_Description"},
                                    {"U.Negocio", "BU", "TfrmBusinessUnitsQuery", "Name"},
                                    {"Proyecto", "PJ", "TfrmProjectsQuery", "Description"},
                                    {"Sector", "BU", "TfrmSectorsQuery", "Description"},
                                    {"Centro de Costos", "CC", "TfrmCostCentersQuery", "Description"}};

const TFilterKind& FilterKind(const std::string& kind) {
  for (const auto& k : kFilterKinds)
    if (kind == k.Kind) return k;
  return kFilterKinds[0];
}

}  // namespace

// Builds the condition that replaces *filter*. It becomes part of the statement's text, so the
// text values go through SQLQuoteValue. One balance type is selected in each case, since the rows
// of several types would otherwise be added together in the sums. For company c1, Contacto, 2024
// and id x it asks for Company 'c1', Type 'CT', Year 2024 and Auxiliary 'x'.
std::string TfrmBalances::TrialBalanceFilter(const std::string& company, int year, const std::string& from,
                                             const std::string& to, const std::string& kind,
                                             const std::string& filterId) {
  const TFilterKind& k = FilterKind(kind);
  std::string filter = "gl_balances.[Company]='" + SQLQuoteValue(company) + "' AND gl_balances.[Type]='" + k.Type +
                       "' AND gl_balances.[Year]=" + std::to_string(year);
  // The account range includes both ends and applies when both are given; one end alone adds no
  // condition.
  if (!from.empty() && !to.empty())
    filter += " AND gl_accounts.[Account]>='" + SQLQuoteValue(from) + "' AND gl_accounts.[Account]<='" +
              SQLQuoteValue(to) + "'";
  // The picked id is a sector's, while the balances carry business units, so the link table
  // translates it.
  if (std::string(k.Kind) == "Sector")
    filter += " AND gl_balances.[Auxiliary] IN (SELECT [Business_Unit_Id] FROM *database*.[sectors_link_business_units] "
              "WHERE [Sector_Id]='" + SQLQuoteValue(filterId) + "')";
  else if (std::string(k.Kind) != "Todos")
    filter += " AND gl_balances.[Auxiliary]='" + SQLQuoteValue(filterId) + "'";
  return filter;
}

// Keeps the filter at a single record: the first call inserts it, later ones change it. Two empty
// texts clear the filter.
void TfrmBalances::SetFilterRecord(const std::string& id, const std::string& description) {
  if (!datasetFilter.Active()) datasetFilter.Open();
  if (datasetFilter.IsEmpty())
    datasetFilter.Insert();
  else
    datasetFilter.Edit();
  datasetFilter.FieldByName("Filter_Id").SetAsString(id);
  datasetFilter.FieldByName("Filter_Desc").SetAsString(description);
  datasetFilter.Post();
  ediGroupCode1.Text = description;
}

void TfrmBalances::selectTrialFilterClick() {
  const TFilterKind& k = FilterKind(cboFilterAux.Selected);
  if (!*k.ClassName) return;
  selectTrialFilter.FormQueryFieldDescription = k.Description;
  // The picker puts its result in this dataset's fields, so the record has to be in edit state
  // before it opens.
  if (!IsEditing(datasetFilter)) datasetFilter.Edit();
  AssignShowQueryAndSelectForm(selectTrialFilter, k.ClassName);
}

// Applies the filter box. vMonth must be set before the query opens, because the calculated fields
// read it while the rows are fetched. The same statement is then kept for the report.
void TfrmBalances::btnTrialBalanceViewJQButtonOptionsClick() {
  const std::string month = cboMonth.Selected.empty() ? std::string("00") : cboMonth.Selected;
  const int period = std::atoi(month.c_str());
  // A month for which GLPeriodCode has no code falls back to 00, so vMonth holds a usable code
  // from here on.
  vMonth = GLPeriodCode(period).empty() ? std::string("00") : GLPeriodCode(period);
  const int year = std::atoi(cboYear.Selected.c_str());
  const std::string sql = GLPlaceMonthColumns(kvrtxtstrSQL01, std::atoi(vMonth.c_str()), false);
  // The month's columns are put in first, so the change to the reporting currency covers them
  // along with the period sums.
  KVRFormQuery.QuerySQL.SetText(ReportingCurrency() ? GLUseReportingColumns(sql) : sql);
  KVRFormQuery.QueryFilter.SetText(
      TrialBalanceFilter(KVRUserSession ? KVRUserSession->CompanyId() : std::string(), year, ediAcctFrom.Text,
                         ediAcctTo.Text, cboFilterAux.Selected, FieldText(datasetFilter, "Filter_Id")));
  KVRFormQuery.OpenDatasets();
  rows.Reload();
  // The report gets the statement with its marks filled in, under the same conditions and order as
  // the grid. The limit marks become empty, and *database* is left in place.
  std::string report = KVRFormQuery.QuerySQL.Text();
  for (const auto& [mark, text] : std::vector<std::pair<std::string, std::string>>{
           {"*filter*", KVRFormQuery.QueryFilter.Text()},
           {"*orderby*", KVRFormQuery.QueryFastOrderByValue},
           {"*limitmssql*", ""},
           {"*limit*", ""}})
    if (const size_t at = report.find(mark); at != std::string::npos) report.replace(at, mark.size(), text);
  Report_SQL01 = report;
}

bool TfrmBalances::ReportingCurrency() const { return cboCurrency.Selected == "Moneda Reporte"; }

// Loads what the newly shown tab needs. The account is taken from the trial balance when the user
// comes from there; coming from another tab keeps the current account and its breakdown.
void TfrmBalances::TabChanged() {
  const auto pages = tabPager.Pages();
  const int active = tabPager.ActivePage;
  if (active < 0 || static_cast<size_t>(active) >= pages.size()) return;
  const Component* shown = pages[active];
  if (shown == &tabAuxiliary && FLastTab == &tabDataGrid) {
    // The selected row of the trial balance, or its first.
    if (dataset0.Active() && !dataset0.IsEmpty()) {
      // The grid's key is the row's Id, the lowest balance id of the account's group. With no
      // selection, or a key that isn't among the rows, the first row is used.
      if (gridDataQuery.SelectedKey.empty() || !dataset0.Locate("Id", {gridDataQuery.SelectedKey})) dataset0.First();
      vCurrentAccountId = FieldText(dataset0, "Account");
    }
    // A filter kind forces its type of breakdown.
    static const std::map<std::string, std::string> forced = {
        {"Contacto", "0"}, {"Producto", "1"}, {"U.Negocio", "2"}, {"Proyecto", "3"}, {"Sector", "2"}};
    const auto f = forced.find(cboFilterAux.Selected);
    if (f != forced.end()) cboType.Selected = f->second;
    if (cboFilterAux.Selected != "Centro de Costos") cboType.Enabled = btnAuxView.Enabled = f == forced.end();
    btnAuxViewJQButtonOptionsClick();
  }
  if (shown == &tabTransactions) {
    // Going directly from the trial balance to the transactions passes over the auxiliary tab, so
    // the account and its breakdown are loaded here before a row of it is used.
    if (FLastTab == &tabDataGrid) {
      if (dataset0.Active() && !dataset0.IsEmpty()) {
        if (gridDataQuery.SelectedKey.empty() || !dataset0.Locate("Id", {gridDataQuery.SelectedKey}))
          dataset0.First();
        vCurrentAccountId = FieldText(dataset0, "Account");
      }
      btnAuxViewJQButtonOptionsClick();
    }
    CurrentAuxiliaryRow();
    for (const auto& i : cboType.Items)
      if (i.Value == cboType.Selected) lblType.Caption = i.Text;
    btnTransViewJQButtonOptionsClick();
  }
  if (shown == &tabDocuments) {
    // The documents belong to the breakdown's current row, so that row is settled before its
    // description is shown and the documents are read.
    CurrentAuxiliaryRow();
    lblDocAux.Caption = FieldText(datasetAuxiliary, "Auxiliary_Description");
    btnDocsViewJQButtonOptionsClick();
  }
  if (shown == &tabTools) ToolsShown();
  // Set last, because the tests above need the tab that was left. The cast gives null for a
  // component that isn't a tab page.
  FLastTab = dynamic_cast<const TIWTabPage*>(shown);
}

namespace {

// cboType's kinds: the balance type each one reads.
const char* const kAuxTypes[] = {"CT", "IT", "BU", "PJ", "A1", "A2", "A3", "CC"};

}  // namespace

// Reads the breakdown of the account in vCurrentAccountId, one row per auxiliary. Callers set the
// account first; the type, year, month, currency and picked record come from the controls. The
// values must be added in the order of the question marks in the statement.
void TfrmBalances::btnAuxViewJQButtonOptionsClick() {
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  // Without a choice the index is -1, and an index outside 0 to 7 asks for XX, which isn't one of
  // the types in kAuxTypes.
  const int index = cboType.Selected.empty() ? -1 : std::atoi(cboType.Selected.c_str());
  vCurrentAuxType = index;
  const std::string type = index >= 0 && index < 8 ? kAuxTypes[index] : "XX";
  // Three kinds by fourteen periods make 42 columns, the first being SUM(gl_balances.[Units00]) AS
  // Units00. CalcMonthFields finds the debits and credits by these aliases.
  std::string sums;
  for (const char* kind : {"Units", "Debits", "Credits"})
    for (int p = 0; p <= 13; ++p)
      sums += std::string(", SUM(gl_balances.[") + kind + GLPeriodCode(p) + "]) AS " + kind + GLPeriodCode(p);
  // One account: every kind groups by its auxiliaries, ordered by their names.
  const std::string sql =
      "SELECT gl_accounts.[Account] AS Account_Number, gl_accounts.[Description] AS Account_Description, "
      "gl_accounts.[Creditor] AS Account_Creditor, gl_balances.[Account] AS Account, gl_balances.[Auxiliary] AS "
      "Auxiliary, gl_auxiliaries.[Auxiliary] AS Auxiliary_Code, gl_auxiliaries.[Description] AS "
      "Auxiliary_Description, MIN(gl_balances.[Year]) AS Year, MIN(gl_balances.[Id]) AS Id/*sqlmonth*/" +
      sums +
      " FROM *database*.[gl_balances] gl_balances LEFT JOIN *database*.[gl_accounts] gl_accounts ON "
      "gl_accounts.[Id]=gl_balances.[Account] LEFT JOIN *database*.[gl_auxiliaries] gl_auxiliaries ON "
      "gl_auxiliaries.[Id]=gl_balances.[Auxiliary] AND gl_auxiliaries.[Company]=gl_balances.[Company] WHERE "
      "gl_balances.[Company]=? AND gl_balances.[Type]=? AND gl_balances.[Year]=? AND gl_balances.[Account]=? "
      "*auxiliary* GROUP BY gl_balances.[Account], gl_accounts.[Account], gl_accounts.[Description], gl_accounts.[Creditor], "
      "gl_balances.[Auxiliary], gl_auxiliaries.[Auxiliary], gl_auxiliaries.[Description] ORDER BY "
      "gl_auxiliaries.[Description], gl_balances.[Auxiliary]";
  // The trial balance's filter record limits the breakdown too.
  TKVRSQLParams values{s.CompanyId(), type, std::atoi(cboYear.Selected.c_str()), vCurrentAccountId};
  // The month columns of the selected month, with the cumulative sides.
  const std::string month = cboMonth.Selected.empty() ? std::string("00") : cboMonth.Selected;
  std::string statement = GLPlaceMonthColumns(sql, GLMonthNumber(month) < 0 ? 0 : GLMonthNumber(month), true),
              auxiliary;
  if (cboFilterAux.Selected == "Sector")
    auxiliary = "AND gl_balances.[Auxiliary] IN (SELECT [Business_Unit_Id] FROM *database*.[sectors_link_business_units] "
                "WHERE [Sector_Id]=?)";
  else if (!cboFilterAux.Selected.empty() && cboFilterAux.Selected != "Todos")
    auxiliary = "AND gl_balances.[Auxiliary]=?";
  // The extra condition holds the last question mark of the statement, so its value is added last,
  // and just when the condition is there; otherwise marks and values wouldn't match in number.
  if (!auxiliary.empty()) values.Add(FieldText(datasetFilter, "Filter_Id"));
  // 11 is the length of *auxiliary*. The mark has to go even when there is no condition, or it
  // would stay in the SQL.
  statement.replace(statement.find("*auxiliary*"), 11, auxiliary);
  const std::string st = s.OpenDataset(&datasetAuxiliary,
                                       ReportingCurrency() ? GLUseReportingColumns(statement) : statement, "", "",
                                       Name() + " Auxiliaries", values);
  // The failure goes to the session's log and isn't returned, so a caller that depends on the rows
  // has to look at the dataset, as SendSplitAccount does.
  if (!IsOk(st)) s.LogErrors.push_back(Name() + " Auxiliaries: " + st);
  // A report gets the breakdown as it was read, its values as literals.
  Report_SQL02 = GLStatementWithLiterals(ReportingCurrency() ? GLUseReportingColumns(statement) : statement, values);
  auxiliaryRows.Reload();
}

// Copies the filter's year and month and proposes a name for the version: 2024 and 02 give
// "202402-A". A name already in the box is kept.
void TfrmBalances::ToolsShown() {
  ediPermanentYear.Text = cboYear.Selected;
  ediPermanentMonth.Text = cboMonth.Selected.empty() ? std::string("00") : cboMonth.Selected;
  if (ediPermanentVer.Text.empty()) ediPermanentVer.Text = ediPermanentYear.Text + ediPermanentMonth.Text + "-A";
}

namespace {

// Key under which SendSplitAccount collects auxiliaries without a grouper; it is turned back into
// an empty code before the row is written.
constexpr const char* kNoException = "9999999999";

// Follows the rule of CalcMonthFields for the account's nature, so sending picks the side that the
// figures were worked out for.
bool IsCreditor(TDataSet& ds) {
  const std::string v = FieldText(ds, "Account_Creditor");
  return !v.empty() && v != "0" && v != "false";
}

}  // namespace

// Writes one row of a version and returns its status; the caller's transaction decides whether it
// stays. The figures must come in the order beginning balance, debits, credits, ending balance,
// and the array's type fixes their number at four. An empty grouper is stored as null, and amounts
// are passed as text with four decimals.
std::string TfrmBalances::InsertVersionRow(const std::string& version, int year, const std::string& month,
                                           const std::string& account, const std::string& grouper,
                                           const TKVRMoney4 (&figures)[4]) {
  TKVRUserSession& s = *KVRUserSession;
  TKVRQuery q(Name());
  return s.ExecuteQuery(
      &q,
      "INSERT INTO *database*.[trial_balances] ([Id],[Company],[Trial_Balance_Version],[Year],[Month],[Account],"
      "[Exception_Grouper_Id],[Beginning_Balance],[Debits],[Credits],[Ending_Balance]) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
      {s.NewId10(), s.CompanyId(), version, year, GLMonthNumber(month), account,
       grouper.empty() ? TKVRValue() : TKVRValue::Text(grouper), figures[0].ToString(4), figures[1].ToString(4),
       figures[2].ToString(4), figures[3].ToString(4)});
}

// Sends one account as several rows, one per grouper of its auxiliaries. If auxiliaries A and B
// have grouper G1 and C has none, G1 gets the sum of A and B, and a row without a grouper gets C.
// It borrows the auxiliary tab's query, so that tab's account, type and rows are changed
// afterwards. A breakdown without rows writes nothing and counts as OK.
std::string TfrmBalances::SendSplitAccount(const std::string& account, int auxType, bool creditor, int year,
                                           const std::string& version, const std::string& month) {
  TKVRUserSession& s = *KVRUserSession;
  TKVRQuery ex(Name());
  std::string st = s.OpenDataset(
      &ex, "SELECT [Auxiliary_Id],[Grouper_Id] FROM *database*.[gl_accounts_grouper_exception] WHERE [Company]=? AND "
           "[Account_Id]=? ORDER BY [Auxiliary_Id]",
      "", "", Name() + " btnSendTrial", {s.CompanyId(), account});
  if (!IsOk(st)) return st;
  std::map<std::string, std::string> codeOf;
  // emplace keeps the first entry if an auxiliary comes twice.
  for (ex.First(); !ex.Eof(); ex.Next()) codeOf.emplace(FieldText(ex, "Auxiliary_Id"), FieldText(ex, "Grouper_Id"));
  // The account's breakdown as the auxiliary tab shows it.
  vCurrentAccountId = account;
  cboType.Selected = std::to_string(auxType);
  btnAuxViewJQButtonOptionsClick();
  // The breakdown's handler returns no status, so a dataset that isn't open is the sign of failure
  // here. The error text makes the caller roll back.
  if (!datasetAuxiliary.Active()) return "Error: " + Name() + " Auxiliaries";
  std::map<std::string, std::array<TKVRMoney4, 4>> totals;  // ascending code
  for (datasetAuxiliary.First(); !datasetAuxiliary.Eof(); datasetAuxiliary.Next()) {
    // A creditor account takes its beginning and ending balance from the credit side, others from
    // the debit side. The month's movements are taken from both sides either way.
    const TKVRMoney4 f[4] = {
        GLAmountOf(datasetAuxiliary, creditor ? "Month_Begin_Credits" : "Month_Begin_Debits"),
        GLAmountOf(datasetAuxiliary, "Month_Debits"), GLAmountOf(datasetAuxiliary, "Month_Credits"),
        GLAmountOf(datasetAuxiliary, creditor ? "Month_End_Credits" : "Month_End_Debits")};
    const auto code = codeOf.find(FieldText(datasetAuxiliary, "Auxiliary"));
    // An auxiliary without an exception and one whose exception has an empty grouper go to the
    // same total. A code met for the first time starts from zero amounts.
    auto& t = totals[code == codeOf.end() || code->second.empty() ? std::string(kNoException) : code->second];
    for (int i = 0; i < 4; ++i) t[i] += f[i];
  }
  for (const auto& [code, t] : totals) {
    // InsertVersionRow takes a plain array of four, so the std::array is copied into one.
    const TKVRMoney4 f[4] = {t[0], t[1], t[2], t[3]};
    st = InsertVersionRow(version, year, month, account, code == kNoException ? std::string() : code, f);
    if (!IsOk(st)) return st;
  }
  return "OK";
}

// Stores the trial balance in dataset0 as a version. The entries are checked first, then that the
// version is new for this company, year and month, and then the rows are written in one
// transaction.
void TfrmBalances::btnSendTrialJQButtonOptionsClick() {
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string version = ediPermanentVer.Text, month = ediPermanentMonth.Text;
  const int year = std::atoi(ediPermanentYear.Text.c_str());
  if (version.empty() || GLMonthNumber(month) < 0 || year <= 0) {
    App().Notify(NotifyKind::Error, "Error: Indique versión, año y mes");
    return;
  }
  TKVRQuery q(Name());
  std::string st = s.OpenDataset(
      &q, "SELECT COUNT(*) AS N FROM *database*.[trial_balances] WHERE [Company]=? AND [Trial_Balance_Version]=? AND "
          "[Year]=? AND [Month]=?",
      "", "", Name() + " btnSendTrial", {s.CompanyId(), version, year, GLMonthNumber(month)});
  if (!IsOk(st)) return;
  // Existing rows are not replaced: one row found under this version, year and month is enough to
  // refuse the send.
  if (q.FieldByName("N").AsInteger() > 0) {
    App().Notify(NotifyKind::Error, "Esta versión ya contiene datos, no se puede sobreescribir");
    return;
  }
  {
    // The whole version or nothing: a failed send can be sent again.
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    if (dataset0.Active())
      for (dataset0.First(); IsOk(st) && !dataset0.Eof(); dataset0.Next()) {
        const std::string account = FieldText(dataset0, "Account");
        const std::string grouping = FieldText(dataset0, "AccountGrouper_Type");
        const bool creditor = IsCreditor(dataset0);
        // The numbers here don't match the type's positions one to one: grouping 1 splits by type
        // 1, products (IT), and grouping 2 by type 0, contacts (CT).
        if (grouping == "1" || grouping == "2") {
          st = SendSplitAccount(account, grouping == "1" ? 1 : 0, creditor, year, version, month);
          continue;
        }
        // Every other grouping sends the account's own totals.
        const TKVRMoney4 f[4] = {creditor ? GLAmountOf(dataset0, "Month_Begin_Credits")
                                          : GLAmountOf(dataset0, "Month_Begin_Debits"),
                                 GLAmountOf(dataset0, "Month_Debits"), GLAmountOf(dataset0, "Month_Credits"),
                                 creditor ? GLAmountOf(dataset0, "Month_End_Credits")
                                          : GLAmountOf(dataset0, "Month_End_Debits")};
        st = InsertVersionRow(version, year, month, account, "", f);
      }
    // Leaving the block without Commit destroys the transaction object, which takes back the rows
    // already written for earlier accounts. The version then has no rows, so the check above lets
    // it be sent again.
    if (!IsOk(st)) {
      App().Notify(NotifyKind::Error, StatusTextForNotice(st));
      return;  // rolled back
    }
    tx.Commit();
  }
  App().Notify(NotifyKind::Success, "Se envió exitosamente");
}

}  // namespace kvr
