// The workbench's look behind a balance: the processed lines of the current
// auxiliary or account, and the documents of its auxiliaries with their
// review marks, netting and renumbering.
#include <cstdint>
#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/KVRBusinessKit.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "ledger/KVRJournalRules.h"
#include "ledger/KVRTrialBalanceRules.h"
#include "ledger/formBalances.h"
#include "ledger/formGLJournalsEntryEdit.h"

namespace kvr {

using namespace web;

namespace {

// The line column of each auxiliary kind of cboType.
const char* const kAuxColumns[] = {"Contact",    "Item",       "Business_Unit", "Project",
                                   "Auxiliary1", "Auxiliary2", "Auxiliary3",    "Cost_Center"};
// It opens with AND and names the alias d, so it can stand only after a condition already written,
// in a statement that calls the lines d. Both ends belong to the range: statuses 70 and 79 are
// kept, 69 and 80 are not.
constexpr const char* kProcessed = " AND d.[Status]>=70 AND d.[Status]<=79";
// The number NetDocuments gives to the lines it nets. The same value serves there as the exclusion
// that keeps a netted line from being netted again.
constexpr const char* kNetted = "ESPECIAL";

// The condition on an auxiliary column: its value, or none set.
std::string AuxiliaryIs(const std::string& column, const std::string& value, TKVRSQLParams& values) {
  // An empty value asks for the lines without an auxiliary, stored as NULL or as an empty text,
  // and adds nothing to the values. Otherwise one value is appended for the one "?" returned. The
  // marks are matched by position, so a caller must call this exactly where the text goes into its
  // statement: after adding the values of earlier marks and before adding those of later ones.
  if (value.empty()) return " AND (" + column + " IS NULL OR " + column + "='')";
  values.Add(value);
  return " AND " + column + "=?";
}

// The line columns whose auxiliary's name the lists show, under the
// column's own name.
const char* const kNamedAuxiliaries[] = {"Business_Unit", "Contact",    "Item",       "Project",
                                         "Cost_Center",   "Auxiliary1", "Auxiliary2", "Auxiliary3"};

// The processed lines (70 to 79) that `where` keeps, by journal number,
// at most 15 000 (the report takes them all), with their reporting, source
// and tax amounts and the names of their auxiliaries.
std::string LinesStatement(const std::string& auxColumn, const std::string& where) {
  // Each auxiliary gets its own join under its own alias: "Contact" gives x_Contact, matched on
  // the line's Contact and company. The column called Contact in the result is therefore the
  // description, while the code of the current kind comes back as Auxiliary. They are left joins,
  // so a line without that auxiliary stays in the list with an empty name.
  std::string names, joins;
  for (const char* c : kNamedAuxiliaries) {
    const std::string a = std::string("x_") + c;
    names += ", " + a + ".[Description] AS " + c;
    joins += " LEFT JOIN *database*.[gl_auxiliaries] " + a + " ON " + a + ".[Id]=d.[" + c + "] AND " + a +
             ".[Company]=d.[Company]";
  }
  // Callers rely on several names here: d and ga appear in their conditions, Id is the key of the
  // row sources, and Id_Master is the journal the editor opens. The two limit marks must each stay
  // in the text, because btnTransViewJQButtonOptionsClick looks them up to build the report's
  // statement.
  return "SELECT *limitmssql15000* d.[Reviewed], d.[" + auxColumn +
         "] AS Auxiliary, d.[Id_Journal] AS Id_Master, d.[Id], m.[Number], m.[Date] AS Journal_Date, m.[Type_Doc], "
         "m.[Reference], m.[Description] AS Journal_Description, d.[Line], d.[Account], d.[Status], d.[Description] "
         "AS Transaction_Description, d.[Debit], d.[Credit], d.[Reporting_Debit], d.[Reporting_Credit], "
         "d.[Reporting_Currency_Exchange], d.[Source_Currency_Id], d.[Source_Currency_Exchange], d.[Source_Debit], "
         "d.[Source_Credit], d.[Source_Amount], cur.[Code] AS SourceCurrencyCode, d.[Tax1_Amount], d.[Tax2_Amount], "
         "d.[Document], d.[DATE] AS Date, d.[Net_Days], d.[YEAR] AS Year, d.[MONTH] AS Month, "
         "ga.[Account] AS Account_Number, ga.[Description] AS Account_Description" +
         names +
         " FROM *database*.[gl_journals_detail] d LEFT JOIN *database*.[gl_journals_master] m ON "
         "m.[Id]=d.[Id_Journal] LEFT JOIN *database*.[gl_accounts] ga ON ga.[Id]=d.[Account] LEFT JOIN "
         "*database*.[currencies] cur ON cur.[Id]=d.[Source_Currency_Id]" +
         joins + " WHERE " + where + kProcessed + " ORDER BY m.[Number], d.[Line], d.[Id] *limit15000*";
}

GridColumn Amount(const char* field, const char* caption) { return AmountColumn(field, caption, 110); }

}  // namespace

// The name is joined into the statements as text, since a column can't be passed as a "?" value;
// it comes from the fixed table and not from anything typed.
std::string TfrmBalances::AuxiliaryColumn() const {
  // The range test guards the array: 7 gives Cost_Center, while -1 or 8 would fall outside it and
  // gives Contact. A kind added to cboType needs its column in the table, at the same index, and a
  // higher bound here.
  return vCurrentAuxType >= 0 && vCurrentAuxType < 8 ? kAuxColumns[vCurrentAuxType] : "Contact";
}

// Fills the captions, choices, columns and handlers of the two tabs and opens no data itself. The
// datasets are opened later by the handlers set here.
void TfrmBalances::SetUpDocumentTabs() {
  tabTransactions.Caption = "Transacciones";
  // The ids, not the captions, are what btnTransViewJQButtonOptionsClick compares: "0" takes the
  // auxiliary within the account, "1" the whole account, and another value the typed range of
  // accounts.
  grpCurrAuxAcct.Items = {ListItem{"0", "Auxiliar Selec."}, ListItem{"1", "Cuenta Selec."},
                          ListItem{"2", "Rango Cuentas"}};
  grpCurrAuxAcct.AllowEmpty = false;
  grpCurrAuxAcct.Selected = "0";
  // "1" turns the month's condition from "=" to "<=", so the whole year means the year up to the
  // applied month.
  grpMonthYear.Items = {ListItem{"0", "Mes Actual"}, ListItem{"1", "Año Completo"}};
  grpMonthYear.AllowEmpty = false;
  grpMonthYear.Selected = "0";
  btnTransView.Caption = "Aplicar Filtro";
  btnTransView.OnClick = [this] { btnTransViewJQButtonOptionsClick(); };
  // Shared by the two export buttons. The handlers below capture it by value because this local is
  // gone when the method returns, long before a click; the grids and datasets they pass are
  // members of the form.
  auto exporting = [this](TIWGrid& grid, TDataSet& ds, const std::string& caption) {
    // Exporting needs an administrator or the letter X among the user's rights; others get the
    // notice and no file.
    if (!IsAdministrator() && !HasLetter('X')) {
      IWCGJQShowMessage.ShowMessage("Acceso denegado");
      return;
    }
    DownloadGridXlsx(grid, ds, caption);
  };
  btnExportTrans.Caption = "Exporta XLS";
  btnExportTrans.OnClick = [this, exporting] { exporting(gridTrans, datasetTrans, tabTransactions.Caption); };
  btnEditJournal.Caption = "Ver Póliza";
  btnEditJournal.OnClick = [this] { btnEditJournalJQButtonOptionsClick(); };
  // The grid reads through transRows, so the row source is reloaded whenever the dataset opens,
  // whichever code opened it.
  datasetTrans.AfterOpen = [this](TDataSet&) { transRows.Reload(); };
  gridTrans.Source = &transRows;
  gridTrans.Columns = {{"Year", "Año", 50},
                       {"Month", "Mes", 40},
                       {"Account_Number", "Cuenta", 100},
                       {"Account_Description", "Descripción", 180},
                       {"Number", "Número", 70},
                       {"Line", "Ln.", 40},
                       {"Journal_Date", "Fecha Póliza", 100},
                       {"Type_Doc", "Tipo Doc.", 60},
                       {"Reference", "Referencia", 100},
                       {"Journal_Description", "Desc. Póliza", 180},
                       {"Transaction_Description", "Desc. Transacción", 180},
                       Amount("Debit", "Cargos"),
                       Amount("Credit", "Abonos"),
                       Amount("Reporting_Debit", "Reporte Cargos"),
                       Amount("Reporting_Credit", "Reporte Abonos"),
                       {"Reporting_Currency_Exchange", "Reporteo T.C.", 80},
                       Amount("Source_Debit", "Origen Cargos"),
                       Amount("Source_Credit", "Origen Abonos"),
                       {"SourceCurrencyCode", "Origen Moneda", 60},
                       {"Source_Currency_Exchange", "Origen TC", 80},
                       Amount("Tax1_Amount", "Impuesto1"),
                       Amount("Tax2_Amount", "Impuesto2"),
                       {"Contact", "Contacto", 150},
                       {"Item", "Producto", 150},
                       {"Business_Unit", "U.Negocio", 150},
                       {"Project", "Proyecto", 150},
                       {"Cost_Center", "C. Costos", 150},
                       {"Auxiliary", "Auxiliar", 90},
                       {"Auxiliary1", "Auxiliar 1", 150},
                       {"Auxiliary2", "Auxiliar 2", 150},
                       {"Auxiliary3", "Auxiliar 3", 150},
                       {"Document", "Documento", 90},
                       {"Date", "Date", 90},
                       {"Id", "Id", 80}};
  // Picked by position: 0 and 1 are Year and Month. Inserting or moving columns at the front means
  // changing these indexes too.
  gridTrans.Columns[0].Sortable = gridTrans.Columns[1].Sortable = false;

  tabDocuments.Caption = "Documents";
  // The auxiliary's description stands alone; the choice has its own caption.
  lblAllDocs.Caption = "Activos / Todos";
  cboAllDocs.Items = {ListItem{"0", "Activos con saldo"}, ListItem{"1", "Todos"}};
  cboAllDocs.AllowEmpty = false;
  cboAllDocs.Selected = "0";
  // "1" leaves out the auxiliary's condition, both in the list of documents and in the lines of
  // the chosen one.
  cboDocAux.Items = {ListItem{"0", "Auxiliar Seleccionado"}, ListItem{"1", "Todos los Auxiliares"}};
  cboDocAux.AllowEmpty = false;
  cboDocAux.Selected = "0";
  btnDocsView.Caption = "Aplicar Filtro";
  btnDocsView.OnClick = [this] { btnDocsViewJQButtonOptionsClick(); };
  btnExportDocs.Caption = "Exporta XLS";
  btnExportDocs.OnClick = [this, exporting] { exporting(gridDocs, datasetDocs, tabDocuments.Caption); };
  btnDocOK.Caption = "Marcar OK";
  btnDocOK.OnClick = [this] { MarkDocument(1); };
  btnUnMark.Caption = "Desmarcar OK";
  btnUnMark.OnClick = [this] { MarkDocument(0); };
  btnDocNetting.Caption = "Neteo Todos";
  IWCGJQShowMessageNetting.Text = "Desea netear los documentos no marcados como revisados?";
  IWCGJQShowMessageNetting.OkCaption = "Sí";
  IWCGJQShowMessageNetting.CancelCaption = "No";
  IWCGJQShowMessageNetting.OnConfirm = [this] { NetDocuments(); };
  // The click only asks; NetDocuments runs from OnConfirm, once the user has accepted.
  btnDocNetting.OnClick = [this] { IWCGJQShowMessageNetting.ShowConfirm(); };
  btnChangeDocNo.Caption = "Cambia No";
  // The current row is taken before the prompt because the answer arrives later, in OnPrompt.
  // ChangeDocumentNumber then works on the vCurrentDoc stored here, not on whatever row the grid
  // has selected by that time.
  btnChangeDocNo.OnClick = [this] {
    CurrentDocumentRow();
    IWCGJQShowMessageDocNo.ShowPrompt("Nuevo No Documento: ?", "");
  };
  IWCGJQShowMessageDocNo.OnPrompt = [this](const std::string& answer) { ChangeDocumentNumber(answer); };
  // The group sums shown exactly as amounts, whatever type the database
  // gives a sum.
  for (const char* f : {"Doc_Debit", "Doc_Credit", "Doc_Balance"})
    datasetDocs.AddField(f, TFieldType::ftString, 30, TFieldKind::fkCalculated);
  // Runs for each row and derives the three shown texts from the statement's sums. The grid's
  // columns must name the Doc_ fields, although their captions keep the Tot names.
  datasetDocs.OnCalcFields = [](TDataSet& ds) {
    ds.FieldByName("Doc_Debit").SetAsString(GLAmountOf(ds, "TotDebit").ToString(4));
    ds.FieldByName("Doc_Credit").SetAsString(GLAmountOf(ds, "TotCredit").ToString(4));
    ds.FieldByName("Doc_Balance").SetAsString(GLAmountOf(ds, "TotBalance").ToString(4));
  };
  datasetDocs.AfterOpen = [this](TDataSet&) { docRows.Reload(); };
  tabDocsGrid.Caption = "Documentos";
  tabDocsTrans.Caption = "Transacciones del Documento";
  // The lines of a document are loaded when their page is shown, not when the list is opened, so
  // they follow the row chosen at that moment.
  tabsDocs.OnChange = [this] {
    const auto pages = tabsDocs.Pages();
    const int active = tabsDocs.ActivePage;
    // The sign is tested before the cast, since -1 as size_t would be a huge number; both tests
    // come before pages[active] is read.
    if (active >= 0 && static_cast<size_t>(active) < pages.size() && pages[active] == &tabDocsTrans)
      tabsDocsJQTabOptionsSelect();
  };
  datasetDocsTrans.AfterOpen = [this](TDataSet&) { docTransRows.Reload(); };
  gridDocTrans.Source = &docTransRows;
  GridColumn reviewed{"Reviewed", "Reviewed", 70};
  reviewed.CheckBox = true;
  gridDocTrans.Columns = {reviewed,
                          {"Document", "Documento", 90},
                          {"Year", "Año", 50},
                          {"Month", "Mes", 40},
                          {"Account_Number", "Cuenta", 100},
                          {"Account_Description", "Descripción", 180},
                          {"Number", "Número", 70},
                          {"Line", "Ln.", 40},
                          {"Journal_Date", "Fecha Póliza", 100},
                          {"Type_Doc", "Tipo Doc.", 60},
                          {"Reference", "Referencia", 100},
                          {"Journal_Description", "Desc. Póliza", 180},
                          {"Transaction_Description", "Desc. Transacción", 180},
                          Amount("Debit", "Cargos"),
                          Amount("Credit", "Abonos"),
                          {"Contact", "Contacto", 150},
                          {"Item", "Producto", 150},
                          {"Business_Unit", "U.Negocio", 150},
                          {"Project", "Proyecto", 150},
                          {"Auxiliary", "Auxiliar", 90},
                          {"Auxiliary1", "Auxiliar 1", 150},
                          {"Auxiliary2", "Auxiliar 2", 150},
                          {"Date", "Date", 90},
                          {"Id", "Id", 80}};
  // Year and Month again, here at 2 and 3 because Reviewed and Document stand before them.
  gridDocTrans.Columns[2].Sortable = gridDocTrans.Columns[3].Sortable = false;
  gridDocs.Source = &docRows;
  gridDocs.Columns = {{"Document", "Documento", 100},
                      {"Account_Number", "Cuenta", 100},
                      {"Account_Description", "Descripción", 180},
                      Amount("Doc_Balance", "TotBalance"),
                      Amount("Doc_Debit", "TotDebit"),
                      Amount("Doc_Credit", "TotCredit"),
                      {"Contact", "Contacto", 150},
                      {"Item", "Producto", 150},
                      {"Business_Unit", "U.Negocio", 150},
                      {"Project", "Proyecto", 150},
                      {"Auxiliary", "Auxiliar", 100},
                      {"Reviewed", "Reviewed", 70}};
}

void TfrmBalances::btnEditJournalJQButtonOptionsClick() {
  // The tests run left to right: a row must be selected and the dataset open before Locate is
  // tried. Locate also moves the dataset to the chosen line, which the read of Id_Master below
  // depends on.
  if (gridTrans.SelectedKey.empty() || !datasetTrans.Active() || !datasetTrans.Locate("Id", {gridTrans.SelectedKey})) {
    IWCGJQShowMessage.ShowMessage("No se seleccionó el renglon del registro");
    return;
  }
  auto& editor = App().CreateForm<TfrmGLJournalsEntryEdit>();
  // The editor gets the id of the journal, not of the line, and gets it before the form is opened.
  editor.KVRFormEdit.CurrentId = FieldText(datasetTrans, "Id_Master");
  OpenNewForm(editor);
}

// Works by moving the dataset's cursor. The statements of both tabs read the field Auxiliary from
// the row where that cursor stands, so this decides which auxiliary they are limited to.
bool TfrmBalances::CurrentAuxiliaryRow() {
  if (!datasetAuxiliary.Active() || datasetAuxiliary.IsEmpty()) return false;
  if (gridAuxiliary.SelectedKey.empty()) {
    datasetAuxiliary.First();
    return true;
  }
  datasetAuxiliary.Locate("Id", {gridAuxiliary.SelectedKey});
  return true;
}

// Besides filling vCurrentDoc it leaves datasetDocs on the document's row, from which MarkDocument
// then reads the account and the auxiliary. When it returns false, vCurrentDoc keeps its former
// value.
bool TfrmBalances::CurrentDocumentRow() {
  if (!datasetDocs.Active() || datasetDocs.IsEmpty()) return false;
  if (gridDocs.SelectedKey.empty())
    datasetDocs.First();
  else if (!datasetDocs.Locate("Document", {gridDocs.SelectedKey}))
    return false;
  vCurrentDoc = FieldText(datasetDocs, "Document");
  return true;
}

void TfrmBalances::btnTransViewJQButtonOptionsClick() {
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  // The month is the one last applied to the trial balance, held in vMonth, not the one now shown
  // in cboMonth. atoi drops the leading zero: "03" gives 3.
  const int year = std::atoi(cboYear.Selected.c_str()), month = std::atoi(vMonth.c_str());
  // These three values answer the first three marks of the condition below; each later condition
  // appends its own in the order of the text.
  TKVRSQLParams values{s.CompanyId(), year, month};
  std::string where = "d.[Company]=? AND d.[YEAR]=? AND d.[MONTH]" + std::string(grpMonthYear.Selected == "1" ? "<=?" : "=?");
  const std::string scope = grpCurrAuxAcct.Selected;
  // Scope "0" passes through this line and the next test as well, so it keeps the lines of the
  // auxiliary within the current account, not those it has in other accounts. The auxiliary's
  // value is added before the account's, as their marks stand in the text.
  if (scope == "0") where += AuxiliaryIs("d.[" + AuxiliaryColumn() + "]", FieldText(datasetAuxiliary, "Auxiliary"), values);
  if (scope == "0" || scope == "1") {
    where += " AND d.[Account]=?";
    values.Add(vCurrentAccountId);
  } else {
    // Both bounds whole numbers above 0, or every account.
    const auto bound = [](const std::string& t) {
      // stol stops at the first character that isn't a digit, so the count it used is compared
      // with the length: "12a" reads 12 from 2 of 3 characters and is refused. An empty text,
      // letters or a number too large make it throw, which also ends as an empty bound. What
      // passes is returned as typed, without its outer blanks.
      const std::string v = TrimBlanks(t);
      try {
        size_t used = 0;
        return std::stol(v, &used) > 0 && used == v.size() ? v : std::string();
      } catch (const std::exception&) {
        return std::string();
      }
    };
    // With 1100 and 1999 the accounts from 1100 to 1999 are kept, both included. With 1100 and a
    // blank, no range is applied at all: a single bound isn't used by itself.
    const std::string from = bound(ediAcctFrom.Text), to = bound(ediAcctTo.Text);
    if (!from.empty() && !to.empty()) {
      where += " AND ga.[Account]>=? AND ga.[Account]<=?";
      values.Add(from);
      values.Add(to);
    }
  }
  const std::string sql = LinesStatement(AuxiliaryColumn(), where);
  const std::string st = s.OpenDataset(&datasetTrans, sql, "", "", Name() + " Transactions", values);
  // A failure goes to the session's log and the method carries on, so the report's statement is
  // still set and the grid reloaded.
  if (!IsOk(st)) s.LogErrors.push_back(Name() + " Transactions: " + st);
  // A report sees every line: the statement without its limit.
  std::string report = GLStatementWithLiterals(sql, values);
  // Each mark occurs once in the statement. The search has to find it, since replace throws when
  // given the position of a failed find; a limit renamed in LinesStatement must be renamed here
  // too.
  for (const std::string mark : {"*limitmssql15000*", "*limit15000*"})
    report.replace(report.find(mark), mark.size(), " ");
  Report_SQL03 = report;
  transRows.Reload();
}

// Groups the processed lines by document, auxiliary of the current kind and account, and sums each
// group. Reviewed is the group's lowest mark, so it shows 0 as soon as one of its lines holds 0.
void TfrmBalances::btnDocsViewJQButtonOptionsClick() {
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  const int year = std::atoi(cboYear.Selected.c_str()), month = std::atoi(cboMonth.Selected.c_str());
  const std::string column = "d.[" + AuxiliaryColumn() + "]";
  // The year is passed twice because the condition below has two marks for it. For March 2024 it
  // keeps January to March of 2024 and all earlier years, but not April 2024, so the sums are
  // balances accumulated up to the month and not the month's movements.
  TKVRSQLParams values{s.CompanyId(), vCurrentAccountId, year, month, year};
  std::string where = "d.[Company]=? AND d.[Account]=? AND ((d.[YEAR]=? AND d.[MONTH]<=?) OR d.[YEAR]<?)";
  if (cboDocAux.Selected != "1") where += AuxiliaryIs(column, FieldText(datasetAuxiliary, "Auxiliary"), values);
  // The names of a group's auxiliaries (one line's, when its lines differ).
  std::string names, joins;
  // The names aren't part of the grouping, so each has to be reduced to one value per group, which
  // MIN does.
  for (const char* c : {"Business_Unit", "Contact", "Item", "Project"}) {
    const std::string a = std::string("x_") + c;
    names += ", MIN(" + a + ".[Description]) AS " + c;
    joins += " LEFT JOIN *database*.[gl_auxiliaries] " + a + " ON " + a + ".[Id]=d.[" + c + "] AND " + a +
             ".[Company]=d.[Company]";
  }
  // The group's own auxiliary of the current kind, which the actions use.
  const std::string sql =
      "SELECT d.[Document] AS Document, " + column +
          " AS Auxiliary, d.[Account] AS Account, MIN(ga.[Account]) AS Account_Number, MIN(ga.[Description]) AS "
          "Account_Description, SUM(d.[Debit]) AS TotDebit, SUM(d.[Credit]) AS TotCredit, "
          "SUM(d.[Debit])-SUM(d.[Credit]) AS TotBalance, MIN(d.[Reviewed]) AS Reviewed" +
          names + " FROM *database*.[gl_journals_detail] d LEFT JOIN *database*.[gl_accounts] ga ON "
          "ga.[Id]=d.[Account]" + joins + " WHERE " +
          where + kProcessed + " GROUP BY d.[Document], " + column + ", d.[Account]" +
          (cboAllDocs.Selected == "1" ? "" : " HAVING SUM(d.[Debit])-SUM(d.[Credit])<>0") + " ORDER BY d.[Document], " +
          column;
  const std::string st = s.OpenDataset(&datasetDocs, sql, "", "", Name() + " Documents", values);
  if (!IsOk(st)) s.LogErrors.push_back(Name() + " Documents: " + st);
  // Kept with the values in place of the marks, and set whether or not the opening succeeded.
  DocumentsStatement = GLStatementWithLiterals(sql, values);
  // Goes back to the list, so the page with one document's lines doesn't stay in front after the
  // list has changed.
  tabsDocs.ShowPage(tabDocsGrid);
  docRows.Reload();
}

void TfrmBalances::tabsDocsJQTabOptionsSelect() {
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  // Refreshes vCurrentDoc from the grid before it goes into the values below.
  CurrentDocumentRow();
  const int year = std::atoi(cboYear.Selected.c_str());
  // Bounded by the year alone: with March 2024 chosen, the document's lines of later months of
  // 2024 appear here, though the list's sums stop at March.
  TKVRSQLParams values{s.CompanyId(), vCurrentAccountId, vCurrentDoc, year, year};
  std::string where = "d.[Company]=? AND d.[Account]=? AND d.[Document]=? AND (d.[YEAR]=? OR d.[YEAR]<?)";
  if (cboDocAux.Selected != "1")
    where += AuxiliaryIs("d.[" + AuxiliaryColumn() + "]", FieldText(datasetAuxiliary, "Auxiliary"), values);
  const std::string st = s.OpenDataset(&datasetDocsTrans, LinesStatement(AuxiliaryColumn(), where), "", "",
                                       Name() + " Transactions Docs", values);
  if (!IsOk(st)) s.LogErrors.push_back(Name() + " Transactions Docs: " + st);
  docTransRows.Reload();
}

// Account and auxiliary come from the document's own row, not from the auxiliary grid, so the
// right lines are marked when the list covers all auxiliaries.
void TfrmBalances::MarkDocument(int reviewed) {
  if (!KVRUserSession || !CurrentDocumentRow()) return;
  TKVRUserSession& s = *KVRUserSession;
  TKVRSQLParams values{reviewed, s.CompanyId(), FieldText(datasetDocs, "Account")};
  // The column goes without the d. prefix used elsewhere because the UPDATE gives its table no
  // alias. The document is added after this call, since its mark comes last.
  const std::string aux = AuxiliaryIs("[" + AuxiliaryColumn() + "]", FieldText(datasetDocs, "Auxiliary"), values);
  values.Add(vCurrentDoc);
  TKVRQuery q(Name());
  const std::string st = s.ExecuteQuery(
      &q, "UPDATE *database*.[gl_journals_detail] SET [Reviewed]=? WHERE [Company]=? AND [Account]=?" + aux +
              " AND [Document]=?",
      values);
  if (!IsOk(st)) App().Notify(NotifyKind::Error, StatusTextForNotice(st));
}

void TfrmBalances::NetDocuments() {
  if (!KVRUserSession || !datasetDocs.Active()) return;
  TKVRUserSession& s = *KVRUserSession;
  std::string st = "OK";
  {
    // Every listed document, or none.
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    // The status is tested before each row: the first failed update ends the loop, and Commit is
    // then not reached.
    for (datasetDocs.First(); IsOk(st) && !datasetDocs.Eof(); datasetDocs.Next()) {
      // kNetted goes in twice: here as the new number, and last as the number to leave out. An
      // unreviewed line of document 1042 ends with ESPECIAL as its Document and 1042 in
      // Detail_User_Field6; a second run would otherwise overwrite that 1042 with ESPECIAL.
      TKVRSQLParams values{kNetted, s.CompanyId(), FieldText(datasetDocs, "Account")};
      const std::string aux = AuxiliaryIs("[" + AuxiliaryColumn() + "]", FieldText(datasetDocs, "Auxiliary"), values);
      values.Add(FieldText(datasetDocs, "Document"));
      values.Add(kNetted);
      TKVRQuery q(Name());
      // The former number is saved by the first assignment and replaced by the second. That order
      // matters on a database that assigns from left to right, as MySQL does, where the reverse
      // would save the new number.
      st = s.ExecuteQuery(&q,
                          "UPDATE *database*.[gl_journals_detail] SET [Detail_User_Field6]=[Document], [Document]=? "
                          "WHERE [Company]=? AND [Account]=?" +
                              aux + " AND ([Reviewed]=0 OR [Reviewed] IS NULL) AND [Document]=? AND [Document]<>?",
                          values);
    }
    if (IsOk(st)) tx.Commit();
  }
  // Reopens the list on success and on failure alike, so it shows what the database now holds. It
  // must come after the loop, which walks this same dataset.
  btnDocsViewJQButtonOptionsClick();
  if (!IsOk(st)) {
    App().Notify(NotifyKind::Error, StatusTextForNotice(st));
    return;
  }
  IWCGJQShowMessage.ShowMessage("Fueron neteados!");
}

void TfrmBalances::ChangeDocumentNumber(const std::string& answer) {
  // A whole number other than 0 that fits the lines' Document.
  const std::int32_t number = GLDocumentNumberAnswer(answer);
  // An answer that can't be used comes back as 0 and ends the method without a message, as does an
  // empty list.
  if (number == 0 || !KVRUserSession || !datasetDocs.Active() || datasetDocs.IsEmpty()) return;
  TKVRUserSession& s = *KVRUserSession;
  // Returns to the row of the document stored when the prompt was opened; its account and
  // auxiliary are read next. If the list no longer holds it, nothing is changed.
  if (!datasetDocs.Locate("Document", {vCurrentDoc})) return;
  // The values follow the marks: new number, company, account, the auxiliary if it has one, and
  // last the old number.
  TKVRSQLParams values{std::to_string(number), s.CompanyId(), FieldText(datasetDocs, "Account")};
  const std::string aux = AuxiliaryIs("[" + AuxiliaryColumn() + "]", FieldText(datasetDocs, "Auxiliary"), values);
  values.Add(vCurrentDoc);
  TKVRQuery q(Name());
  const std::string st = s.ExecuteQuery(&q,
                                        "UPDATE *database*.[gl_journals_detail] SET [Detail_User_Field6]=[Document], "
                                        "[Document]=? WHERE [Company]=? AND [Account]=?" +
                                            aux + " AND [Document]=?",
                                        values);
  // The old number may be gone from the list now, so it is read again before either notice is
  // given.
  btnDocsViewJQButtonOptionsClick();
  if (!IsOk(st)) {
    App().Notify(NotifyKind::Error, StatusTextForNotice(st));
    return;
  }
  App().Notify(NotifyKind::Success, "Actualizado: " + answer);
}

}  // namespace kvr
