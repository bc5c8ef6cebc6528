/*
 * Presents fuel stimulus amounts in three grids: a year by fuel and month, a month summed by
 * invoice, and the concepts of one invoice. The year and month boxes feed all of it: the button
 * opens the yearly grid, while choosing a tab opens the other two. The detail depends on the
 * summary, whose selected or first row names the invoice. A search in either of those grids runs
 * its statement again with bound conditions, and opening a dataset reloads its grid. The exports
 * write the datasets as they were last opened.
 */
#include "einvoice/formSatEstimulosFiscales.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "core/data/KVR.Database0.h"
#include "core/forms/KVR.Notify.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Money.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "einvoice/KVREInvoiceRules.h"
#include "einvoice/KVRRetentionRules.h"

namespace kvr {

using namespace web;

namespace {

const char* const kMonths[] = {"Enero", "Febrero", "Marzo",     "Abril",   "Mayo",      "Junio",
                               "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};

// What a grid column of the month's views is in the statement; the
// summary's amounts are its groups' sums.
const std::map<std::string, std::string> kSummaryColumns{
    {"UUID", "A.[UUID]"},          {"RFC", "A.[Sender_TaxId]"},         {"Sender_Name", "A.[Sender_Name]"},
    {"Fecha", "A.[DateTime]"},     {"Importe", "SUM(B.[Importe])"},     {"Cantidad", "SUM(B.[Cantidad])"},
    {"Estimulo", "SUM(B.[Estimulo])"}};
// The columns of amounts: compared as numbers, the typed one read as an amount.
bool IsAmount(const std::string& field) {
  return field == "Importe" || field == "Cantidad" || field == "Cuota" || field == "Estimulo";
}
// A search on a sum is a condition on the groups.
bool OnSums(const GridQuery& q) {
  for (const auto& r : q.Rules)
    if (const auto c = kSummaryColumns.find(r.Field); c != kSummaryColumns.end() && c->second.rfind("SUM(", 0) == 0)
      return true;
  return false;
}
// Like the summary's map, this is also the list of fields that may be searched or sorted; a field
// outside it is ignored. RFC is taken from the concept here, while the summary takes the sender's
// tax id from the register row.
const std::map<std::string, std::string> kDetailColumns{
    {"UUID", "A.[UUID]"},       {"Sender_Name", "A.[Sender_Name]"},
    {"NombreCombustible", "B.[NombreCombustible]"}, {"RFC", "B.[RFC]"},
    {"Fecha", "B.[Fecha]"},     {"Importe", "B.[Importe]"},
    {"Cantidad", "B.[Cantidad]"}, {"Cuota", "B.[Cuota]"},
    {"Estimulo", "B.[Estimulo]"}};

// The grid's search as a condition whose every value is bound: the typed
// text never becomes part of the statement. "%", "_" and "!" match only
// themselves.
std::string BoundSearch(const GridQuery& q, const std::map<std::string, std::string>& columns, TKVRSQLParams& params) {
  std::string out;
  const char* joint = q.GroupOp == GridGroupOp::Or ? " OR " : " AND ";
  for (const auto& r : q.Rules) {
    const auto c = columns.find(r.Field);
    // Column text comes from the map and never from the request, so an unknown field adds neither
    // a condition nor a parameter.
    if (c == columns.end()) continue;
    std::string like;
    // Puts "!" before each wildcard and before "!" itself, the escape character named in the LIKE
    // conditions: "50%_a" becomes "50!%!_a".
    for (char ch : r.Value) {
      if (ch == '%' || ch == '_' || ch == '!') like += '!';
      like += ch;
    }
    std::string cond;
    const std::string& col = c->second;
    if (r.Op == "cn") {
      cond = col + " LIKE ? ESCAPE '!'";
      params.Add("%" + like + "%");
    } else if (r.Op == "bw") {
      cond = col + " LIKE ? ESCAPE '!'";
      params.Add(like + "%");
    } else if (r.Op == "ew") {
      cond = col + " LIKE ? ESCAPE '!'";
      params.Add("%" + like);
    } else {
      static const std::map<std::string, std::string> ops{{"eq", "="}, {"ne", "<>"}, {"lt", "<"},
                                                          {"le", "<="}, {"gt", ">"}, {"ge", ">="}};
      const auto op = ops.find(r.Op);
      // An unknown operator is dropped before its value is added, which keeps the question marks
      // and the parameters equal in number.
      if (op == ops.end()) continue;
      TKVRMoney4 amount;
      if (!IsAmount(r.Field)) {
        cond = col + op->second + "?";
        // Parameters are appended in the order of the rules, after those the caller has already
        // put in, so they line up with the question marks from left to right.
        params.Add(r.Value);
      } else if (TKVRMoney4::TryParse(r.Value, amount)) {
        cond = col + op->second + "?";
        params.Add(TKVRValue::Real(amount.ToDouble()));
      } else {
        // With AND this empties the result; with OR the other rules can still find rows.
        cond = "1=0";  // no amount is what is not one
      }
    }
    out += (out.empty() ? "" : joint) + ("(" + cond + ")");
  }
  // The outer parentheses keep an OR search together when the caller joins it with AND. Without
  // them the second alternative would escape the company and date conditions. No usable rule gives
  // an empty text, and the caller then adds nothing.
  return out.empty() ? out : "(" + out + ")";
}

// A grouped statement sorts by its own output columns (byAlias).
std::string SortOf(const GridQuery& q, const std::map<std::string, std::string>& columns, bool byAlias = false) {
  if (q.SortField.empty() || !columns.count(q.SortField)) return {};
  // Sorting by Estimulo, descending, gives "[Estimulo] DESC" for the summary and "B.[Estimulo]
  // DESC" for the detail. An empty or unknown field has already returned without an ORDER BY.
  const std::string col = byAlias ? "[" + q.SortField + "]" : columns.at(q.SortField);
  return " ORDER BY " + col + (q.SortDescending ? " DESC" : " ASC");
}

}  // namespace

// MakePage runs as the initializer of cboYear and creates the components that the references after
// it look up by name. Members are initialized in the order of their declaration, so cboYear must
// be declared before those references and after the texts, datasets and row sources that MakePage
// uses.
TfrmSatEstimulosFiscales::TfrmSatEstimulosFiscales(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmSatEstimulosFiscales"),
      cboYear(MakePage()),
      cboMonth(dynamic_cast<TIWComboBox&>(*FindComponent("cboMonth"))),
      TabSumarizado(dynamic_cast<TIWTabPage&>(*FindComponent("TabSumarizado"))),
      gridSumarizado(dynamic_cast<TIWGrid&>(*FindComponent("gridSumarizado"))),
      TabDetalles(dynamic_cast<TIWTabPage&>(*FindComponent("TabDetalles"))),
      gridDetalles(dynamic_cast<TIWGrid&>(*FindComponent("gridDetalles"))) {}

TfrmSatEstimulosFiscales::~TfrmSatEstimulosFiscales() = default;

// Builds the statements, columns, filter boxes and both extra tabs, and returns the year box for
// the constructor to bind. The names given here must match those the constructor looks up, and
// each type must fit, since a reference cast throws on a mismatch.
TIWComboBox& TfrmSatEstimulosFiscales::MakePage() {
  std::string months, sum;
  // Builds the select list and the total from the same column names:
  // ",ca.[01_Estimulo],ca.[02_Estimulo]" and so on for the first,
  // "ca.[01_Estimulo]+ca.[02_Estimulo]" and so on for the second.
  for (int m = 1; m <= 12; ++m) {
    months += ",ca.[" + TwoDigits(m) + "_Estimulo]";
    sum += std::string(m == 1 ? "" : "+") + "ca.[" + TwoDigits(m) + "_Estimulo]";
  }
  // A plain sum: a month that is null leaves the total null.
  kvrtxtstrSQL01.SetTextString("SELECT *limitmssql* ca.[Año],ca.[NombreCombustible]" + months + ",ca.[Id],(" + sum +
                               ") AS [Total_Estimulo]\r\nFROM *database*.[electronic_invoice_combustibles_acumulado] "
                               "ca\r\nWHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  // The concepts of the session's company only; a concept without its
  // register row still counts, in the one group of the empty UUID.
  kvrtxtstrSQL02.SetTextString(
      "SELECT A.[UUID],MIN(A.[Sender_Name]) AS [Sender_Name],MIN(A.[DateTime]) AS [Fecha],MIN(A.[Sender_TaxId]) AS "
      "[RFC],SUM(B.[Importe]) AS [Importe],SUM(B.[Cantidad]) AS [Cantidad],SUM(B.[Estimulo]) AS [Estimulo],"
      "MIN(B.[Id]) AS [Id],MIN(B.[Electronic_Invoice_Id]) AS [Electronic_Invoice_Id]\r\n"
      "FROM *database*.[electronic_invoice_combustibles_conceptos] B\r\n"
      "LEFT JOIN *database*.[electronic_invoice] A ON A.[Id]=B.[Electronic_Invoice_Id]\r\n"
      "WHERE B.[Company]=? AND B.[fecha_uuid]>=? AND B.[fecha_uuid]<?");
  // The question marks stand for company, invoice, start and end, in that order, and OpenDetail
  // must bind them so. The end is exclusive. The text stops inside the WHERE so that a search can
  // be added with AND.
  kvrtxtstrSQL03.SetTextString(
      "SELECT A.[UUID],A.[Sender_Name],B.[Fecha],B.[NombreCombustible],B.[RFC],B.[Importe],B.[Cantidad],B.[Cuota],"
      "B.[Estimulo],B.[Id]\r\nFROM *database*.[electronic_invoice_combustibles_conceptos] B\r\n"
      "LEFT JOIN *database*.[electronic_invoice] A ON A.[Id]=B.[Electronic_Invoice_Id]\r\n"
      "WHERE B.[Company]=? AND B.[Electronic_Invoice_Id]=? AND B.[fecha_uuid]>=? AND B.[fecha_uuid]<?");

  KVRFormQuery.QuerySQL.SetText(kvrtxtstrSQL01.TextString());
  // The design statement: the yearly grid starts empty.
  KVRFormQuery.QueryFilter.SetText("ca.[Id]='***'");
  KVRFormQuery.QueryFastOrderByValue = "ca.[NombreCombustible]";
  OffersAdd = false;
  tabDataGrid.Caption = "Estímulos Fiscales";
  gridDataQuery.ShowSearch = false;
  gridDataQuery.Columns = {{"Año", "Año", 60}, {"NombreCombustible", "Descripción", 220}};
  for (int m = 1; m <= 12; ++m)
    gridDataQuery.Columns.push_back(AmountColumn(TwoDigits(m) + "_Estimulo", kMonths[m - 1], 90, "#,##0.00"));
  gridDataQuery.Columns.push_back(AmountColumn("Total_Estimulo", "Total", 100, "#,##0.00"));
  gridDataQuery.Columns.push_back({"Id", "Id", 80});
  // The template's grid gets no search at all; the year is its only filter and is bound by the
  // button.
  for (auto& c : gridDataQuery.Columns) c.Searchable = false;
  SQLColumns["Año"] = "ca.[Año]";
  SQLColumns["NombreCombustible"] = "ca.[NombreCombustible]";

  auto& filter = Add<TIWGroupBox>("GBoxEstimulos", &tabDataGrid);
  filter.HeaderCaption = "Filtro";
  Add<TIWLabel>("lblYear", &filter).Caption = "Año";
  auto& year = Add<TIWComboBox>("cboYear", &filter);
  year.AllowEmpty = false;
  Add<TIWLabel>("lblMonth", &filter).Caption = "Mes";
  auto& month = Add<TIWComboBox>("cboMonth", &filter);
  month.AllowEmpty = false;
  for (int m = 1; m <= 12; ++m) month.Items.emplace_back(TwoDigits(m), TwoDigits(m));
  month.Selected = "01";
  auto& view = Add<TIWButton>("btnEstimulosFiscalesView", &filter);
  view.Caption = "Aplicar Filtro";
  view.OnClick = [this] { btnEstimulosFiscalesViewJQButtonOptionsClick(); };
  auto& exportYear = Add<TIWButton>("btnExportEstimulosFiscales", &filter);
  exportYear.Caption = "Exporta XLS";
  exportYear.OnClick = [this] { btnExportEstimulosFiscalesJQButtonOptionsClick(); };

  auto page = [this](const char* name, const char* caption) -> TIWTabPage& {
    auto& p = Add<TIWTabPage>(name, &tabPager);
    p.Caption = caption;
    return p;
  };
  auto& summary = page("TabSumarizado", "Sumarizado");
  auto& sf = Add<TIWGroupBox>("grpFiltroSumarizado", &summary);
  sf.HeaderCaption = "Filtro";
  auto& es = Add<TIWButton>("BtnExportSumarizado", &sf);
  es.Caption = "Exporta XLS";
  es.OnClick = [this] { BtnExportSumarizadoJQButtonOptionsClick(); };
  auto& gs = Add<TIWGrid>("gridSumarizado", &summary);
  gs.Source = &summaryRows;
  gs.Columns = {{"UUID", "UUID", 240},
                {"RFC", "RFC", 110},
                {"Sender_Name", "Emisor", 200},
                {"Fecha", "Fecha", 130},
                AmountColumn("Importe", "Importe", 100, "#,##0.00"),
                AmountColumn("Cantidad", "Cantidad", 90, "#,##0.00"),
                AmountColumn("Estimulo", "Estimulo", 100, "#,##0.00"),
                {"Id", "Id", 80}};
  // Searching and sorting are offered only where the map has a column, which leaves out Id;
  // BoundSearch and SortOf would ignore it anyway.
  for (auto& c : gs.Columns) c.Searchable = c.Sortable = kSummaryColumns.count(c.Field) > 0;
  summaryRows.OnQuery = [this](const GridQuery& q) { gridSumarizadoDataSet_ProviderSearchSQL(q); };

  auto& detail = page("TabDetalles", "Detalle");
  auto& df = Add<TIWGroupBox>("grpFiltroDetalle", &detail);
  df.HeaderCaption = "Filtro";
  auto& ed = Add<TIWButton>("btnexportDetalle", &df);
  ed.Caption = "Exporta XLS";
  ed.OnClick = [this] { btnexportDetalleJQButtonOptionsClick(); };
  auto& gd = Add<TIWGrid>("gridDetalles", &detail);
  gd.Source = &detailRows;
  gd.Columns = {{"UUID", "UUID", 240},
                {"NombreCombustible", "NombreCombustible", 200},
                {"RFC", "RFC", 110},
                {"Sender_Name", "Sender_Name", 200},
                {"Fecha", "Fecha", 130},
                AmountColumn("Importe", "Importe", 100, "#,##0.00"),
                AmountColumn("Cantidad", "Cantidad", 90, "#,##0.00"),
                AmountColumn("Cuota", "Cuota", 90, "#,##0.000000"),
                AmountColumn("Estimulo", "Estimulo", 100, "#,##0.00"),
                {"Id", "Id", 80}};
  for (auto& c : gd.Columns) c.Searchable = c.Sortable = kDetailColumns.count(c.Field) > 0;
  detailRows.OnQuery = [this](const GridQuery& q) { gridDetallesDataSet_ProviderSearchSQL(q); };
  // Whoever opens a dataset gets its grid refreshed through these handlers, so OpenSummary and
  // OpenDetail do not reload the rows themselves.
  datasetSumarizado.AfterOpen = [this](TDataSet&) { summaryRows.Reload(); };
  datasetDetalles.AfterOpen = [this](TDataSet&) { detailRows.Reload(); };

  tabPager.OnChange = [this] { tabPagerJQTabOptionsSelect(); };
  return year;
}

// The years are filled on the first render only; filling them again would throw away the year the
// user has chosen. A CurrentYear above zero takes the place of the clock's year and has to be set
// before that render.
void TfrmSatEstimulosFiscales::IWAppFormRender() {
  if (!FYearsFilled) {
    // From the current year down to the first, with no gap.
    cboYear.Items = einvoice::ReportYears(CurrentYear > 0 ? CurrentYear : TKVRDateTime::Now().Year);
    if (!cboYear.Items.empty()) cboYear.Selected = cboYear.Items.front().Value;
    FYearsFilled = true;
  }
  TfrmTemplateQuery3::IWAppFormRender();
}

// Replaces the filter that kept the yearly grid empty with the chosen year, bound as a number. The
// month box plays no part here, because each row already carries all twelve months.
void TfrmSatEstimulosFiscales::btnEstimulosFiscalesViewJQButtonOptionsClick() {
  const int year = std::atoi(cboYear.Selected.c_str());
  KVRFormQuery.QuerySQL.SetText(kvrtxtstrSQL01.TextString());
  KVRFormQuery.QueryFilter.SetText("ca.[Año]=?");
  KVRFormQuery.QueryFilterValues = TKVRSQLParams{year};
  KVRFormQuery.OpenDatasets();
  // Moves to the first row only if the dataset really opened; the grid is reloaded either way, so
  // it does not go on showing the previous year.
  if (dataset0.Active()) dataset0.First();
  rows.Reload();
}

// Gives the first instant of the month and that of the next, for use as "from" inclusive and "to"
// exclusive, so no month lengths are needed. February 2030 gives 2030-02-01 to 2030-03-01, and
// December 2030 gives 2030-12-01 to 2031-01-01.
void TfrmSatEstimulosFiscales::MonthRange(std::string& from, std::string& to) const {
  int year = std::atoi(cboYear.Selected.c_str()), month = std::atoi(cboMonth.Selected.c_str());
  // A month that is missing or not a number reads as 0 and is taken as January.
  if (month < 1 || month > 12) month = 1;
  from = std::to_string(year) + "-" + TwoDigits(month) + "-01 00:00:00";
  to = month == 12 ? std::to_string(year + 1) + "-01-01 00:00:00"
                   : std::to_string(year) + "-" + TwoDigits(month + 1) + "-01 00:00:00";
}

// Called with no search when a tab is chosen and with one from the grid. It does nothing without a
// user session, which supplies the company.
void TfrmSatEstimulosFiscales::OpenSummary(const GridQuery* search) {
  if (!KVRUserSession) return;
  std::string from, to;
  MonthRange(from, to);
  TKVRSQLParams params{KVRUserSession->CompanyId(), from, to};
  // The line breaks at the end of the text are cut off so that the clauses added below continue
  // the last line.
  std::string sql = kvrtxtstrSQL02.TextString();
  while (!sql.empty() && (sql.back() == '\n' || sql.back() == '\r')) sql.pop_back();
  const std::string condition = search ? BoundSearch(*search, kSummaryColumns, params) : std::string();
  // A sum cannot be tested in WHERE, so one rule on an amount sends the whole condition to HAVING,
  // after the GROUP BY. A search on plain columns stays in WHERE and narrows the concepts before
  // they are summed. The condition is used in one place only, so its parameters match once.
  const bool onSums = search && OnSums(*search);
  if (!condition.empty() && !onSums) sql += " AND " + condition;
  sql += " GROUP BY A.[UUID]";
  if (!condition.empty() && onSums) sql += " HAVING " + condition;
  if (search) sql += SortOf(*search, kSummaryColumns, /*byAlias=*/true);
  const std::string st = KVRUserSession->OpenDataset(&datasetSumarizado, sql, "", "", Name() + " Sumarizado", params);
  // A failed opening is both logged in the session and shown to the user; the form stays usable.
  if (!IsOk(st)) {
    KVRUserSession->LogErrors.push_back(st);
    App().Notify(NotifyKind::Error, einvoice::NoticeText(st));
  }
}

// Reads the invoice from the summary dataset, so the summary should be open beforehand. Finding
// the row moves that dataset's cursor.
void TfrmSatEstimulosFiscales::OpenDetail(const GridQuery* search) {
  if (!KVRUserSession) return;
  // The CFDI of the summary row chosen, or of its first row.
  std::string cfdi;
  if (datasetSumarizado.Active() && !datasetSumarizado.IsEmpty()) {
    // The selected key is the smallest concept Id of its group, which stands for the whole summary
    // row. A key that is no longer in the summary leaves the invoice empty; there is no fall back
    // to the first row, which is used only when nothing is selected.
    if (!gridSumarizado.SelectedKey.empty()) {
      if (datasetSumarizado.Locate("Id", {gridSumarizado.SelectedKey}, TLocateOptions{}))
        cfdi = FieldText(datasetSumarizado, "Electronic_Invoice_Id");
    } else {
      datasetSumarizado.First();
      cfdi = FieldText(datasetSumarizado, "Electronic_Invoice_Id");
    }
  }
  std::string from, to;
  MonthRange(from, to);
  TKVRSQLParams params{KVRUserSession->CompanyId(), cfdi, from, to};
  std::string sql = kvrtxtstrSQL03.TextString();
  while (!sql.empty() && (sql.back() == '\n' || sql.back() == '\r')) sql.pop_back();
  if (search) {
    const std::string condition = BoundSearch(*search, kDetailColumns, params);
    // The detail has no groups, so every condition can join the WHERE, followed by the sort on the
    // real column.
    sql += (condition.empty() ? "" : " AND " + condition) + SortOf(*search, kDetailColumns);
  }
  const std::string st = KVRUserSession->OpenDataset(&datasetDetalles, sql, "", "", Name() + " Detalles", params);
  if (!IsOk(st)) {
    KVRUserSession->LogErrors.push_back(st);
    App().Notify(NotifyKind::Error, einvoice::NoticeText(st));
  }
}

void TfrmSatEstimulosFiscales::tabPagerJQTabOptionsSelect() {
  const auto pages = tabPager.Pages();
  const auto at = static_cast<size_t>(tabPager.ActivePage);
  // A negative page index turns into a very large number in the cast, so this one test covers both
  // ends.
  if (at >= pages.size()) return;
  // Choosing the tab queries again with the year and month now in the boxes, and without any
  // earlier search.
  if (pages[at] == &TabSumarizado) OpenSummary(nullptr);
  if (pages[at] == &TabDetalles) {
    // The detail can be chosen before the summary was ever shown; opening the summary first gives
    // it a row to take the invoice from.
    if (!datasetSumarizado.Active()) OpenSummary(nullptr);
    OpenDetail(nullptr);
  }
}

void TfrmSatEstimulosFiscales::gridSumarizadoDataSet_ProviderSearchSQL(const GridQuery& q) { OpenSummary(&q); }

void TfrmSatEstimulosFiscales::gridDetallesDataSet_ProviderSearchSQL(const GridQuery& q) { OpenDetail(&q); }

void TfrmSatEstimulosFiscales::btnExportEstimulosFiscalesJQButtonOptionsClick() {
  // Exports what the dataset holds, so a year newly picked in the box counts only once the filter
  // button has been pressed.
  DownloadGridXlsx(gridDataQuery, dataset0, "Estímulos Fiscales");
}

void TfrmSatEstimulosFiscales::BtnExportSumarizadoJQButtonOptionsClick() {
  // The dataset was opened with the grid's last search and sort, so the sheet follows them too.
  DownloadGridXlsx(gridSumarizado, datasetSumarizado, "Sumarizado");
}

void TfrmSatEstimulosFiscales::btnexportDetalleJQButtonOptionsClick() {
  // Covers the one invoice the detail was last opened for, not the whole month.
  DownloadGridXlsx(gridDetalles, datasetDetalles, "Detalle");
}

}  // namespace kvr
