/*
 * Keeps the depreciation schedules of a fixed asset, one for accounting and one for tax, and
 * builds the asset's edit form around them. Both schedules live in one table and pass through the
 * same code: each has a TScheduleView, and the named button and tab handlers forward to methods
 * that take that view. A change goes to the table first; Fill then recomputes the running columns
 * in a transaction and reloads the grid. A line being edited sits in a small memory table until
 * WriteBack stores it, so WriteBack has to run before FillEdit empties that table. The view's
 * vLastTabDepreciation carries the sub-tab from one event to the next and decides whether
 * WriteBack has anything to do.
 */
#include "masterdata/formFixedAssetsItemsEdit.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <unordered_set>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

namespace {

constexpr const char* kNoLineSelected = "No se seleccionó el renglón del registro";
// This caption and the next double as state: vLastTabDepreciation holds one of them, and WriteBack
// compares it with kDetailCaption. Assign the constants, not a literal text, or a changed caption
// would stop detail edits from being stored.
constexpr const char* kGridCaption = "Cuadrícula";
constexpr const char* kDetailCaption = "Detalle";

// A missing field, a null, an empty text and an unreadable number all give 0, so a caller can't
// tell a blank parameter from a real zero.
double Number(const TDataSet& ds, const std::string& field) {
  const TField* f = ds.FindField(field);
  if (!f || f->IsNull() || f->AsString().empty()) return 0;
  try {
    return f->AsFloat();
  } catch (const std::exception&) {
    return 0;
  }
}

// A stored date ("aaaa-mm-dd", a time may follow); empty or unreadable: none.
std::optional<TKVRDateTime> DateOf(const std::string& text) {
  TKVRDateTime d;
  // Ten characters are the least that hold a full date, and the check keeps the fixed positions
  // read below, up to index 9, inside the text.
  if (text.size() < 10) return std::nullopt;
  // Reads n digits from a fixed position and fails on the first character that isn't one. On
  // failure out keeps a partial number, which does no harm because sscanf then has to fill all
  // three parts or the date is dropped.
  auto digits = [&](std::size_t at, std::size_t n, int& out) {
    out = 0;
    for (std::size_t i = at; i < at + n; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      out = out * 10 + (text[i] - '0');
    }
    return true;
  };
  // Read as "%4d-%2d-%2d" reads the stored forms: digits where they stand.
  if (!digits(0, 4, d.Year) || text[4] != '-' || !digits(5, 2, d.Month) || text[7] != '-' ||
      !digits(8, 2, d.Day)) {
    // The slower way takes parts without leading zeros: "2024-1-5 10:00" fails above, where "1-"
    // isn't two digits, and is read here as 5 January 2024.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d", &d.Year, &d.Month, &d.Day) != 3)
      return std::nullopt;
  }
  // Digits in the right places aren't enough: a text such as "2024-13-01" gets this far and is
  // left to the calendar check.
  if (!d.IsValid()) return std::nullopt;
  return d;
}

// Cuts the SQL text to its first ten characters, which is the width of the Date field in the edit
// tables.
std::string DateText(const TKVRDateTime& d) { return d.SQLText().substr(0, 10); }

// No date is stored as a null, not as the zero date, so that DateOf and the readers see it as
// empty again.
TKVRValue DateValue(const std::optional<TKVRDateTime>& d) {
  return d ? TKVRValue::Text(d->SQLText()) : TKVRValue::Null();
}

// Keeps a blank amount apart from zero: nothing becomes null, while an amount of 0 is written as
// 0.
TKVRValue MoneyValue(const std::optional<TKVRMoney4>& v) {
  return v ? TKVRValue::Real(Money4ToDouble(*v)) : TKVRValue::Null();
}

// A line of Status 10 or more.
bool Locked(const TDataSet& line) {
  // A missing, null, empty or unreadable status counts as unlocked. For a null this agrees with
  // COALESCE([Status],0)<10 in the delete statements: 9 can still be deleted, 10 can't.
  const TField* f = line.FindField("Status");
  if (!f || f->IsNull() || f->AsString().empty()) return false;
  try {
    return f->AsInteger() >= 10;
  } catch (const std::exception&) {
    return false;
  }
}

// The zero date of the date scale, which an empty start date counts as.
TKVRDateTime ZeroDate() { return TKVRDateTime{}; }

// Accounting and tax lines share this table and differ in Depreciation_Amortization_Type, so a
// statement on a whole schedule has to filter on both the asset and the type.
const char* const kLines = "*database*.[fixed_assets_depreciation_amortization]";

// The order of a stored schedule: by line and id (ids compared as the
// tables' collation does, without ASCII case), then, for the accounting
// schedule, by date with empty dates first. Sorted here rather than by the
// database, so that empty dates come first on every provider, and a read of
// a long schedule needs no sort in the database.
void SortStoredOrder(std::vector<TKVRDepreciationLine>& lines, bool accounting) {
  // Compares byte by byte with A-Z lowered, so "a2" comes before "B1" although 'B' is the smaller
  // byte. The bytes are taken as unsigned, which puts non-ASCII ones after ASCII. When one id
  // begins the other, the shorter comes first.
  auto folded = [](const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
      unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
      if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
      if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
      if (x != y) return x < y;
    }
    return a.size() < b.size();
  };
  // std::sort doesn't keep the order of equal elements, so lines that share a number are settled
  // by id; otherwise their order, and the balances computed from it, could differ between two
  // reads.
  std::sort(lines.begin(), lines.end(),
            [&](const TKVRDepreciationLine& a, const TKVRDepreciationLine& b) {
              if (a.Line != b.Line) return a.Line < b.Line;
              return folded(a.Id, b.Id);
            });
  if (accounting) SortAccountingOrder(lines);
}

}  // namespace

// ---- the stored schedules

std::string ReadStoredDepreciation(TKVRUserSession& s, const TKVRDepreciationSchedule& schedule,
                                   std::vector<TKVRDepreciationLine>& lines) {
  // Emptied before the query, so a failed read leaves the caller with no lines, not with those of
  // an earlier call.
  lines.clear();
  TKVRQuery q("DepreciationLines");
  const std::string status = s.OpenDataset(
      &q,
      std::string("SELECT [Id],[Line],[Date],[Period],[Status],[Period_Depreciation],"
                  "[Last_Book_Value],[Total_Depreciation],[New_Book_Value] FROM ") +
          kLines +
          " WHERE [Fixed_Asset_Id]=? AND [Depreciation_Amortization_Type]=?",
      "", "", "frmFixedAssetsItemsEdit :Fill", {schedule.AssetId, schedule.Type()});
  if (!IsOk(status)) return status;
  // Null and empty text stay blank and aren't turned into 0, so the recompute receives the same
  // difference between "no amount" and "zero" that the table holds.
  auto money = [&](const TField& f) -> std::optional<TKVRMoney4> {
    if (f.IsNull()) return std::nullopt;
    // A number is never blank; only a text needs the look.
    const TKVRValue& v = f.Value();
    if (v.kind == TKVRValue::Kind::Text && v.s.empty()) return std::nullopt;
    return Money4FromDouble(f.AsFloat());
  };
  // Unlike the amounts, whole numbers have no blank state in a line: a null Line, Period or Status
  // is read as 0, and a status of 0 means unlocked.
  auto whole = [](const TField& f) { return static_cast<int>(f.IsNull() ? 0 : f.AsInteger()); };
  // The fields once, not by name per line.
  const TField &id = q.FieldByName("Id"), &line = q.FieldByName("Line"),
               &date = q.FieldByName("Date"), &period = q.FieldByName("Period"),
               &state = q.FieldByName("Status"), &amount = q.FieldByName("Period_Depreciation"),
               &last = q.FieldByName("Last_Book_Value"), &total = q.FieldByName("Total_Depreciation"),
               &next = q.FieldByName("New_Book_Value");
  lines.reserve(static_cast<std::size_t>(q.RecordCount()));
  // The field references taken above follow the cursor, so each pass reads the values of the
  // current row through them.
  for (q.First(); !q.Eof(); q.Next()) {
    TKVRDepreciationLine l;
    l.Id = id.IsNull() ? std::string() : id.AsString();
    l.Line = whole(line);
    // An unreadable date is treated like an empty one and doesn't fail the read.
    l.Date = date.IsNull() ? std::nullopt : DateOf(date.AsString());
    l.Period = whole(period);
    l.Status = whole(state);
    l.PeriodDepreciation = money(amount);
    l.LastBookValue = money(last);
    l.TotalDepreciation = money(total);
    l.NewBookValue = money(next);
    lines.push_back(std::move(l));
  }
  // The query has no ORDER BY, so the rows are in no set order until this sort. The recompute
  // carries balances from line to line and depends on it.
  SortStoredOrder(lines, schedule.Accounting);
  return "OK";
}

// Reads the schedule, recomputes it in memory and writes back just the lines that came out
// different, all inside one transaction. An error returns before Commit. The caller may pass null
// for written if the number of changed lines doesn't matter.
std::string RecomputeStoredDepreciation(TKVRUserSession& s,
                                        const TKVRDepreciationSchedule& schedule, size_t* written) {
  // Set to 0 at the start so that each early return reports no lines written.
  if (written) *written = 0;
  TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
  std::vector<TKVRDepreciationLine> lines;
  std::string status = ReadStoredDepreciation(s, schedule, lines);
  if (!IsOk(status)) return status;
  // Works on lines in place and returns the positions of those it changed. The positions refer to
  // the sorted vector, so lines mustn't be reordered between here and the loop.
  const auto changed = RecomputeDepreciation(schedule.Value, lines);
  TKVRQuery exec("DepreciationRecompute");
  for (size_t i : changed) {
    const auto& l = lines[i];
    // Writes the line number and the three running columns. Date, Period and Period_Depreciation
    // are entered or generated data, which a recompute leaves as they are.
    status = s.ExecuteQuery(&exec,
                            std::string("UPDATE ") + kLines +
                                " SET [Line]=?,[Last_Book_Value]=?,[Total_Depreciation]=?,"
                                "[New_Book_Value]=? WHERE [Id]=?",
                            {l.Line, MoneyValue(l.LastBookValue), MoneyValue(l.TotalDepreciation),
                             MoneyValue(l.NewBookValue), l.Id});
    if (!IsOk(status)) return status;
  }
  tx.Commit();
  if (written) *written = changed.size();
  return "OK";
}

// Swaps the unlocked part of a schedule for freshly generated lines and keeps the locked ones. The
// lines in fresh must already have unique ids, because the id is both stored and used to tell a
// new line from a kept one. Delete, read and writes share one transaction, which is committed
// after the last write.
std::string ReplaceStoredDepreciation(TKVRUserSession& s, const TKVRDepreciationSchedule& schedule,
                                      const std::vector<TKVRDepreciationLine>& fresh) {
  TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
  TKVRQuery exec("DepreciationCalc");
  // The status test spares lines of status 10 or more; a null status counts as 0, so such a line
  // is removed too.
  std::string status =
      s.ExecuteQuery(&exec,
                     std::string("DELETE FROM ") + kLines +
                         " WHERE [Fixed_Asset_Id]=? AND [Depreciation_Amortization_Type]=? AND "
                         "COALESCE([Status],0)<10",
                     {schedule.AssetId, schedule.Type()});
  if (!IsOk(status)) return status;
  // The locked lines the delete kept and the new ones, recomputed together
  // here as a read-back of the whole schedule would be: the new lines go in
  // once, with their running columns, and only the few kept lines are read.
  std::vector<TKVRDepreciationLine> lines;
  // Has to follow the delete. Read earlier, the removed lines would count as kept, and the loop
  // below would send updates for rows that are gone.
  status = ReadStoredDepreciation(s, schedule, lines);
  if (!IsOk(status)) return status;
  const std::size_t kept = lines.size();
  std::unordered_set<std::string> keptIds;
  for (const auto& l : lines) keptIds.insert(l.Id);
  // Taken by value because date and status are adjusted before the line is moved into the joint
  // list; the caller's vector stays unchanged.
  for (auto l : fresh) {
    // As the table gives them back: the date without its time, status 0.
    if (l.Date) l.Date = DateOf(l.Date->SQLText());
    l.Status = 0;
    lines.push_back(std::move(l));
  }
  // With no locked lines the list holds just the generated ones, in the order they were produced.
  // Once kept lines stand in front of them, the two groups have to be merged into schedule order
  // before the balances run through.
  if (kept > 0) SortStoredOrder(lines, schedule.Accounting);
  // The recompute returns positions; a flag per line lets the loop below ask about any line
  // directly while it walks all of them in order.
  std::vector<bool> changed(lines.size(), false);
  for (std::size_t i : RecomputeDepreciation(schedule.Value, lines)) changed[i] = true;
  const std::string update = std::string("UPDATE ") + kLines +
                             " SET [Line]=?,[Last_Book_Value]=?,[Total_Depreciation]=?,"
                             "[New_Book_Value]=? WHERE [Id]=?";
  const std::string insert =
      std::string("INSERT INTO ") + kLines +
      " ([Id],[Company],[Fixed_Asset_Id],[Depreciation_Amortization_Type],[Line],[Date],"
      "[Period],[Last_Book_Value],[Period_Depreciation],[Total_Depreciation],"
      "[New_Book_Value],[Status]) VALUES (?,?,?,?,?,?,?,?,?,?,?,0)";
  const std::string type = schedule.Type();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& l = lines[i];
    // A kept line is already in the table and needs an update if its running columns changed; a
    // new one needs an insert whether it changed or not. With 2 locked lines and 12 fresh ones
    // that makes 12 inserts and at most 2 updates.
    if (kept > 0 && keptIds.count(l.Id)) {
      if (!changed[i]) continue;
      status = s.ExecuteQuery(&exec, update,
                              {l.Line, MoneyValue(l.LastBookValue), MoneyValue(l.TotalDepreciation),
                               MoneyValue(l.NewBookValue), l.Id});
    } else {
      // Eleven parameters for twelve columns: Status is the literal 0 at the end of the statement,
      // so a new line starts unlocked.
      status = s.ExecuteQuery(
          &exec, insert,
          {l.Id, schedule.Company, schedule.AssetId, type, l.Line, DateValue(l.Date), l.Period,
           MoneyValue(l.LastBookValue), MoneyValue(l.PeriodDepreciation),
           MoneyValue(l.TotalDepreciation), MoneyValue(l.NewBookValue)});
    }
    if (!IsOk(status)) return status;
  }
  tx.Commit();
  return "OK";
}

// ---- the pair

const TKVRMasterDataPair kFixedAssetsItemsPair{
    .QueryClass = "TfrmFixedAssetsItemsQuery",
    .EditClass = "TfrmFixedAssetsItemsEdit",
    .Catalogue = {
        .Table = "fixed_assets_items",
        .Scope = TKVRCatalogueScope::Company,
        .ListCaption = "Activos Fijos",
        .Columns = {{"Item_Number", "No. Activo"},
                    {"Description", "Descripción"},
                    {"Serial_Number", "No. de Serie"},
                    {"Adquisition_Date", "Fecha Adquisición"},
                    {"Adquisition_Cost", "Costo Adquisición", 0, TKVRCatalogueColumnKind::Text, "#,##0.00"}},
        .FastFilter = "Description",
        .Order = "[Description]",
        .Limit = true,
        .CurrentIdDataFieldDescription = "Description",
        .TabCaption = "Activo Fijo",
        .GroupCaption = "Generales",
        .Fields = {
            {"Item_Number", "No. Activo", TKVRCatalogueFieldKind::Edit, 20},
            {"Description", "Descripción", TKVRCatalogueFieldKind::Edit, 80},
            {"Description_Detailed", "Descripción Detallada", TKVRCatalogueFieldKind::Memo, 400},
            {"Serial_Number", "No. de Serie", TKVRCatalogueFieldKind::Edit, 40},
            {"Adquisition_Date", "Fecha Adquisición", TKVRCatalogueFieldKind::Date},
            {"Adquisition_Cost", "Costo Adquisición", TKVRCatalogueFieldKind::Number},
            {"Customs_Declaration", "Pedimento", TKVRCatalogueFieldKind::Edit, 50},
            {"Depreciation_Amortization_Total_Accounting", "Dep´n Acum. Contable",
             TKVRCatalogueFieldKind::Text},
            {"Depreciation_Amortization_Total_Tax", "Dep´n Acum. Fiscal",
             TKVRCatalogueFieldKind::Text},
            {"Notes", "Notas", TKVRCatalogueFieldKind::Memo}}}};

// One schedule's controls: the tab, its buttons, the sub-tabs with the
// grid and the detail, the parameters and the generate button.
struct TfrmFixedAssetsItemsEdit::TScheduleView {
  bool Accounting = true;
  // This pointer and the next two refer to datasets that are members of the form; the view doesn't
  // own them. Rows, below, is the view's own and reads from Lines.
  TKVRQuery* Lines = nullptr;
  TKVRMemTable* Edit = nullptr;
  TDataSource* EditSource = nullptr;
  std::unique_ptr<TKVRDatasetRowSource> Rows;
  TIWTabPage* Page = nullptr;
  TIWTabs* SubTabs = nullptr;
  TIWTabPage* GridPage = nullptr;
  TIWTabPage* DetailPage = nullptr;
  TIWGrid* Grid = nullptr;
  TIWButton *Insert = nullptr, *Remove = nullptr, *EditButton = nullptr, *Calc = nullptr;
  TIWMessageBox* ConfirmDelete = nullptr;
  std::vector<TIWEdit*> DetailEdits;  // Fecha, Periodo, Depreciación Periodo
  // The detail edits hold plain pointers to these links, so the links must live as long as the
  // view. Each has its own allocation, which keeps its address when the vector grows.
  std::vector<std::unique_ptr<TKVRDBFieldLink>> Links;
  // The sub-tab that was open before the current event. By the time a tab handler runs, ActivePage
  // is already the new page, so this is what tells that a detail line is being left and needs
  // storing.
  std::string vLastTabDepreciation = kGridCaption;
  std::string PendingDelete;  // the line the confirmation is about
  // The asset's fields of this schedule.
  std::string Suffix() const { return Accounting ? "Accounting" : "Tax"; }
};

// Builds the general fields, then both schedule tabs through one local function, then the linked
// assets, and connects the handlers last, when the controls they use exist.
TfrmFixedAssetsItemsEdit::TfrmFixedAssetsItemsEdit(TIWApplication& app)
    : TfrmMasterDataEdit(app, kFixedAssetsItemsPair),
      FAccounting(std::make_unique<TScheduleView>()),
      FTax(std::make_unique<TScheduleView>()) {
  KVRFormEdit.MasterSQL.SetText(
      "SELECT * FROM *database*.[fixed_assets_items] WHERE [Id]='*currentid*'");

  // The account and the parent asset are stored as ids. These two memory fields hold the readable
  // text for them, which FillLabels looks up.
  dataset1Labels.AddField("GLAccountFixedAsset", TFieldType::ftString, 100);
  dataset1Labels.AddField("FixedAssetParentDescription", TFieldType::ftString, 100);
  BindLabel(grpCatalogue, "txtGLAccountFixedAsset", "GLAccountFixedAsset", "Cuenta Contable");
  auto& account = AddPicker(grpCatalogue, "selectGLAccount", "TfrmGLAccountsQuery", "GL_Account_Id",
                            "", "Description");
  BindLabel(grpCatalogue, "txtFixedAssetParent", "FixedAssetParentDescription", "Antecesor");
  auto& parent = AddPicker(grpCatalogue, "selectFixedAssetItemParent", "TfrmFixedAssetsItemsQuery",
                           "fixed_asset_item_parent_id", "", "Description");
  // Runs after either picker has made its choice, so that the label follows the new id; without it
  // the text of the former account or parent would stay.
  for (auto* p : {&account, &parent})
    p->OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { FillLabels(); };

  dsDepreciationAccounting.SetDataSet(&datasetDepreciationAccounting);
  dsDepreciationTax.SetDataSet(&datasetDepreciationTax);
  dsAccountingEdit.SetDataSet(&datasetAccountingEdit);
  dsTaxEdit.SetDataSet(&datasetTaxEdit);
  dsFixedAssetLinked.SetDataSet(&datasetFixedAssetLinked);

  auto schedule = [&](TScheduleView& v, bool accounting, TKVRQuery& lines, TKVRMemTable& edit,
                      TDataSource& editSource, const char* pageName, const char* caption,
                      const char* subTabs, const char* infoCaption, const char* calcCaption) {
    v.Accounting = accounting;
    v.Lines = &lines;
    v.Edit = &edit;
    v.EditSource = &editSource;
    // Rows are keyed by Id, so the grid's SelectedKey is a line id, and the other methods can pass
    // it straight to Locate.
    v.Rows = std::make_unique<TKVRDatasetRowSource>(lines, "Id");
    const std::string s = accounting ? "Accounting" : "Tax";
    edit.AddField("Line", TFieldType::ftInteger);
    edit.AddField("Date", TFieldType::ftString, 10);
    edit.AddField("Period", TFieldType::ftInteger);
    edit.AddField("Depreciation", TFieldType::ftFloat);
    // FillEdit clears the grid selection once the line is loaded, so this field is then what
    // records which line the detail shows; WriteBack takes its key from it.
    edit.AddField("Id", TFieldType::ftString, 10);

    v.Page = &AddTab(pageName, caption);
    auto& box = AddGroup(*v.Page, "grpItems" + s, "Partidas");
    // Button and grid names don't follow one pattern across the two schedules, so they are spelled
    // out here and not built from the suffix.
    v.Insert = &Add<TIWButton>(
        accounting ? "btnInsertDepreciationAccounting" : "btnInsertDepreciationTax", &box);
    v.Remove = &Add<TIWButton>(accounting ? "btnDeleteItems" : "btnDeleteDepreciationTax", &box);
    v.EditButton = &Add<TIWButton>(accounting ? "btnEdit" : "btnEditDepreciationTax", &box);
    v.Insert->Caption = "Agregar";
    v.Insert->Icon = "plus";
    v.Remove->Caption = "Quitar";
    v.Remove->Icon = "dash";
    v.EditButton->Caption = "Editar Ln.";
    v.EditButton->Icon = "pencil";
    // The edit button is left out because it also serves to look at a line: on a locked line the
    // detail opens read only.
    for (auto* b : {v.Insert, v.Remove}) WritingButton(*b);
    // The order of the next two pages matters: the grid becomes page 0 and the detail page 1, the
    // numbers that ShowSubTab and SubTabSelect use.
    v.SubTabs = &Add<TIWTabs>(subTabs, &box);
    v.GridPage = &Add<TIWTabPage>("tabGrid" + s, v.SubTabs);
    v.GridPage->Caption = kGridCaption;
    v.DetailPage = &Add<TIWTabPage>("tabDetail" + s, v.SubTabs);
    v.DetailPage->Caption = kDetailCaption;
    v.Grid = &Add<TIWGrid>(
        accounting ? "gridDepreciationAccountingTable" : "gridDepreciationTaxTable", v.GridPage);
    v.Grid->Source = v.Rows.get();
    v.Grid->PageSize = 12;
    v.Grid->ShowSearch = false;
    v.Grid->Buttons.clear();
    v.Grid->Columns = {{"Line", "Ln."},
                       {"Date", "Fecha"},
                       {"Period", "Periodo"},
                       AmountColumn("Last_Book_Value", "Valor Inicial"),
                       AmountColumn("Period_Depreciation", "Depreciación"),
                       AmountColumn("New_Book_Value", "Valor Final"),
                       AmountColumn("Total_Depreciation", "Depreciación Acum."),
                       {"Id", "Id"}};
    for (auto& c : v.Grid->Columns) c.Sortable = c.Searchable = false;
    BindTextOf(editSource, *v.DetailPage, "txtLine" + s, "Line", "Línea");
    const struct {
      const char* field;
      const char* caption;
      TKVRDBEditKind kind;
    } detail[] = {{"Date", "Fecha", TKVRDBEditKind::Date},
                  {"Period", "Periodo", TKVRDBEditKind::Number},
                  {"Depreciation", "Depreciación Periodo", TKVRDBEditKind::Number}};
    for (const auto& f : detail) {
      auto& label = Add<TIWLabel>(std::string("lbl") + f.field + s, v.DetailPage);
      label.Caption = f.caption;
      auto& e = Add<TIWDBEdit>(std::string("edi") + f.field + s, v.DetailPage);
      e.Kind = f.kind;
      v.Links.push_back(std::make_unique<TKVRDBFieldLink>(editSource, f.field));
      e.DataField = v.Links.back().get();
      v.DetailEdits.push_back(&e);
    }

    auto& info = AddGroup(*v.Page, "grpInfo" + s, infoCaption);
    BindCombo(info, "cmbMethod" + s, "Depreciation_Amortization_Method_" + s, "Método Depreciación",
              {{"LR", "Línea Recta"}});
    BindNumber(info, "ediValue" + s, "Depreciation_Amortization_Value_" + s, "Valor Depreciable");
    // Here the two schedules differ: accounting is given a number of periods, tax a factor. Calc
    // reads the same two fields by their full names, so a renamed column has to change in both
    // places.
    if (accounting)
      BindNumber(info, "ediPeriods" + s, "Depreciation_Amortization_Period_" + s,
                 "Periodos a depreciar");
    else
      BindNumber(info, "ediFactor" + s, "Depreciation_Amortization_Factor_" + s, "Factor de Dep´n");
    BindDate(info, "ediStart" + s, "Depreciation_Amortization_Period_Start_Date_" + s,
             "Fecha Inicio Dep´n");
    BindCombo(info, "cmbPeriodType" + s, "Depreciation_Amortization_Period_Type_" + s,
              "Tipo Periodo", {{"Month", "Mensual"}, {"Year", "Anual"}});
    BindNumber(info, "ediResidual" + s, "Depreciation_Amortization_Residual_Value_" + s,
               "Valor Residual");
    v.Calc = &Add<TIWButton>(accounting ? "btnCalcAccounting" : "btnCalcTax", &info);
    v.Calc->Caption = calcCaption;
    v.Calc->Icon = "calculator";
    WritingButton(*v.Calc);
    // There is one box per schedule, so its confirm handler knows which schedule the answer
    // belongs to.
    v.ConfirmDelete = &Add<TIWMessageBox>(accounting ? "IWCGJQShowMessageDeleteAccounting"
                                                     : "IWCGJQShowMessageDeleteTax");
    v.ConfirmDelete->Text = "¿Desea borrar el renglón seleccionado?";
    // Confirming a deletion asks for the same letters as saving the record.
    NeedsLetters(*v.ConfirmDelete, btnToolBarPost.Letters);
  };
  schedule(*FAccounting, true, datasetDepreciationAccounting, datasetAccountingEdit,
           dsAccountingEdit, "tabDepreciationAccounting", "Tabla de Depreciación Contable",
           "tabAccountingDepreciationTable", "Información Contable",
           "Calcular Depreciación Contable");
  schedule(*FTax, false, datasetDepreciationTax, datasetTaxEdit, dsTaxEdit, "tabDepreciationTax",
           "Tabla de Depreciación Fiscal", "tabTaxDepreciationTable", "Información Fiscal",
           "Calcular Depreciación Fiscal");

  auto& linked = AddTab("tabFixedAssetsLinked", "Activos Fijos Vinculados");
  auto& linkedBox = AddGroup(linked, "grpFixedAssetsLinked", "Activos Fijos Relacionados");
  auto& grid = Add<TIWGrid>("gridFixedAssetLinked", &linkedBox);
  grid.Source = &linkedRows;
  grid.ShowSearch = false;
  grid.Buttons.clear();
  // The columns come from the catalogue, but OpenLinked lists its own in the SELECT. A column
  // added to the catalogue has to be added there as well to have data in this grid.
  for (const auto& c : kFixedAssetsItemsPair.Catalogue.Columns)
    grid.Columns.push_back({c.Field, c.Caption});
  grid.Columns.push_back({"Id", "Id"});

  tabsPager.OnChange = [this] { tabsPagerJQTabOptionsSelect(); };
  FAccounting->SubTabs->OnChange = [this] { tabAccountingDepreciationTableJQTabOptionsSelect(); };
  FTax->SubTabs->OnChange = [this] { tabTaxDepreciationTableJQTabOptionsSelect(); };
  FAccounting->Calc->OnClick = [this] { btnCalcAccountingJQButtonOptionsClick(); };
  FTax->Calc->OnClick = [this] { btnCalcTaxJQButtonOptionsClick(); };
  FAccounting->Insert->OnClick = [this] { btnInsertDepreciationAccountingJQButtonOptionsClick(); };
  FTax->Insert->OnClick = [this] { btnInsertDepreciationTaxJQButtonOptionsClick(); };
  FAccounting->EditButton->OnClick = [this] { btnEditJQButtonOptionsClick(); };
  FTax->EditButton->OnClick = [this] { btnEditDepreciationTaxJQButtonOptionsClick(); };
  FAccounting->Remove->OnClick = [this] { btnDeleteItemsJQButtonOptionsClick(); };
  FTax->Remove->OnClick = [this] { btnDeleteDepreciationTaxJQButtonOptionsClick(); };
  for (TScheduleView* v : {FAccounting.get(), FTax.get()}) {
    // The pointer v is captured by value, as the loop variable is gone when the user answers. The
    // view it points to belongs to the form and outlives the handler.
    v->ConfirmDelete->OnConfirm = [this, v] {
      // The id is taken and cleared before anything else, so a repeated confirmation finds it
      // empty and does nothing. Whether lines may be changed is asked again too, because the
      // form's state may differ from when the question was shown.
      const std::string id = v->PendingDelete;
      v->PendingDelete.clear();
      if (id.empty() || !LinesWritable() || !KVRUserSession) return;
      TKVRQuery exec("DepreciationDelete");
      // The statement repeats the asset and status conditions, so a line that became locked while
      // the question was open is kept.
      const std::string status = KVRUserSession->ExecuteQuery(
          &exec,
          std::string("DELETE FROM ") + kLines +
              " WHERE [Id]=? AND [Fixed_Asset_Id]=? AND COALESCE([Status],0)<10",
          {id, FieldText(dataset1, "Id")});
      if (!IsOk(status)) return App().Notify(NotifyKind::Error, status);
      // The selected row no longer exists; the handler called next then recomputes and reloads,
      // because the lines after the deleted one have new balances.
      v->Grid->SelectedKey.clear();
      if (v->Accounting)
        datasetDepreciationAccountingAfterDelete();
      else
        datasetDepreciationTaxAfterDelete();
    };
  }
}

// Defined here, not in the header, because the unique_ptr members need the complete TScheduleView,
// which this file defines.
TfrmFixedAssetsItemsEdit::~TfrmFixedAssetsItemsEdit() = default;

// The common gate for changes to the lines: saving is enabled, the record isn't read only and it
// is open. The handlers ask it themselves at the moment they act and don't rely on the state of a
// button.
bool TfrmFixedAssetsItemsEdit::LinesWritable() const {
  return btnToolBarPost.Enabled && !RecordReadOnly() && dataset1.Active();
}

void TfrmFixedAssetsItemsEdit::FirstRender() {
  TfrmMasterDataEdit::FirstRender();
  // This call and the next return at once unless dataset1 is active, so the base class goes first.
  // The schedules aren't loaded here but when their tab is opened.
  FillLabels();
  OpenLinked();
}

void TfrmFixedAssetsItemsEdit::FillLabels() {
  if (!KVRUserSession || !dataset1.Active()) return;
  if (!dataset1Labels.Active()) dataset1Labels.Open();
  // Keeps the label table at one row: inserted the first time, edited after that. If it is already
  // in an edit state, that edit is continued.
  if (!IsEditing(dataset1Labels)) {
    if (dataset1Labels.IsEmpty())
      dataset1Labels.Insert();
    else
      dataset1Labels.Edit();
  }
  // Looks up one id and returns its code and description with two spaces between, for example
  // "1200  Equipo". An empty id or a row not found gives an empty text; a failed query does too
  // and is logged, so a missing label doesn't interrupt the form. Table and column names come from
  // the two calls below, while the id and company go in as parameters.
  auto label = [&](const char* table, const char* keyField, const char* code) {
    const std::string key = FieldText(dataset1, keyField);
    if (key.empty()) return std::string();
    TKVRQuery q("Labels");
    const std::string status = KVRUserSession->OpenDataset(
        &q,
        std::string("SELECT [") + code + "],[Description] FROM *database*.[" + table +
            "] WHERE [Id]=? AND [Company]=?",
        "", "", Name() + " Labels", {key, KVRUserSession->CompanyId()});
    if (!IsOk(status)) {
      KVRUserSession->LogErrors.push_back(Name() + " Labels: " + status);
      return std::string();
    }
    if (!q.Active() || q.IsEmpty()) return std::string();
    return FieldText(q, code) + "  " + FieldText(q, "Description");
  };
  dataset1Labels.FieldByName("GLAccountFixedAsset")
      .SetAsString(label("gl_accounts", "GL_Account_Id", "Account"));
  dataset1Labels.FieldByName("FixedAssetParentDescription")
      .SetAsString(label("fixed_assets_items", "fixed_asset_item_parent_id", "Item_Number"));
  dataset1Labels.Post();
}

void TfrmFixedAssetsItemsEdit::OpenLinked() {
  if (!KVRUserSession || !dataset1.Active()) return;
  const std::string id = FieldText(dataset1, "Id");
  // The id is passed twice: first as the parent to look for, then to leave out the asset itself,
  // which would otherwise be listed if it were its own parent.
  KVRUserSession->OpenDataset(
      &datasetFixedAssetLinked,
      "SELECT [Item_Number],[Description],[Serial_Number],[Adquisition_Date],[Adquisition_Cost],"
      "[Id] FROM *database*.[fixed_assets_items] WHERE [fixed_asset_item_parent_id]=? AND "
      "[Company]=? AND [Id]<>? ORDER BY [Description]",
      "", "", Name() + " :FixedAssetLinked", {id, KVRUserSession->CompanyId(), id});
  linkedRows.Reload();
}

// Gathers the schedule's key and parameters from dataset1 at each call, so a changed value takes
// part in the next recompute without being cached anywhere.
TKVRDepreciationSchedule TfrmFixedAssetsItemsEdit::ScheduleOf(const TScheduleView& v) const {
  TKVRDepreciationSchedule s;
  s.Accounting = v.Accounting;
  s.AssetId = FieldText(dataset1, "Id");
  s.Company = FieldText(dataset1, "Company");
  // A record that has no company yet takes the session's, so that the lines inserted for it carry
  // one.
  if (s.Company.empty() && KVRUserSession) s.Company = KVRUserSession->CompanyId();
  // Straight line is the only method; an asset that never chose one has it.
  s.Method = FieldText(dataset1, "Depreciation_Amortization_Method_" + v.Suffix());
  if (s.Method.empty()) s.Method = "LR";
  s.Value = Number(dataset1, "Depreciation_Amortization_Value_" + v.Suffix());
  return s;
}

void TfrmFixedAssetsItemsEdit::ShowMainTab(Component& page) {
  tabsPager.ShowPage(page);
}

// Moves the page and nothing more. Callers set vLastTabDepreciation themselves, and they have to
// do it after WriteBack, which still needs the old value.
void TfrmFixedAssetsItemsEdit::ShowSubTab(TScheduleView& v, bool detail) {
  v.SubTabs->ActivePage = detail ? 1 : 0;
}

// ---- generate

void TfrmFixedAssetsItemsEdit::Calc(TScheduleView& v) {
  // Generates the lines in memory, gives them ids, and then replaces the unlocked stored ones in a
  // single call.
  if (!KVRUserSession || !LinesWritable()) return;
  const TKVRDepreciationSchedule schedule = ScheduleOf(v);
  if (schedule.AssetId.empty()) return;
  const std::string s = v.Suffix();
  const auto start =
      DateOf(FieldText(dataset1, "Depreciation_Amortization_Period_Start_Date_" + s))
          .value_or(ZeroDate());
  const std::string type = FieldText(dataset1, "Depreciation_Amortization_Period_Type_" + s);
  std::vector<TKVRDepreciationLine> fresh;
  // The generators return a text that explains a refusal, or an empty one when the lines were
  // made. A refusal ends here, before anything is deleted, so the stored schedule stays as it was.
  // The number of periods is cut to a whole number, 12.9 to 12, while the tax factor keeps its
  // decimals.
  const std::string refusal =
      v.Accounting
          ? AccountingDepreciationSchedule(
                schedule.Value,
                static_cast<int>(Number(dataset1, "Depreciation_Amortization_Period_Accounting")),
                start, type, fresh)
          : TaxDepreciationSchedule(schedule.Value,
                                    Number(dataset1, "Depreciation_Amortization_Factor_Tax"), start,
                                    type, fresh);
  if (!refusal.empty()) return App().Notify(NotifyKind::Error, refusal);
  for (auto& l : fresh) l.Id = KVRUserSession->NewId10();
  const std::string status = ReplaceStoredDepreciation(*KVRUserSession, schedule, fresh);
  // A failure is reported, but the method goes on, so that the grid is refilled from what the
  // table really holds.
  if (!IsOk(status)) App().Notify(NotifyKind::Error, status);
  v.Grid->SelectedKey.clear();
  Fill(v);
  ShowMainTab(*v.Page);
}

void TfrmFixedAssetsItemsEdit::DepreciationAccountingCalc() { Calc(*FAccounting); }
void TfrmFixedAssetsItemsEdit::DepreciationTaxCalc() { Calc(*FTax); }
void TfrmFixedAssetsItemsEdit::btnCalcAccountingJQButtonOptionsClick() {
  DepreciationAccountingCalc();
}
void TfrmFixedAssetsItemsEdit::btnCalcTaxJQButtonOptionsClick() { DepreciationTaxCalc(); }

// ---- recompute and show

void TfrmFixedAssetsItemsEdit::Fill(TScheduleView& v) {
  // The path back to the screen after each change: recompute if the lines may be written, then
  // reload the dataset and the grid. If the recompute fails, the error is shown and the stored
  // lines are still loaded.
  if (!KVRUserSession || !dataset1.Active()) return;
  const TKVRDepreciationSchedule schedule = ScheduleOf(v);
  // A record that may not change is shown as stored.
  if (LinesWritable()) {
    const std::string status = RecomputeStoredDepreciation(*KVRUserSession, schedule);
    if (!IsOk(status)) App().Notify(NotifyKind::Error, status);
  }
  // After the recompute Line is the position in the schedule's order.
  const std::string status = KVRUserSession->OpenDataset(
      v.Lines,
      std::string("SELECT * FROM ") + kLines +
          " WHERE [Fixed_Asset_Id]=? AND [Depreciation_Amortization_Type]=?",
      "", "", Name() + (v.Accounting ? " :FillAccountingDataset" : " :FillTaxDataset"),
      {schedule.AssetId, schedule.Type()});
  if (!IsOk(status)) App().Notify(NotifyKind::Error, status);
  v.Rows->Reload();
}

void TfrmFixedAssetsItemsEdit::FillAccountingDataset() { Fill(*FAccounting); }
void TfrmFixedAssetsItemsEdit::FillTaxDataset() { Fill(*FTax); }
void TfrmFixedAssetsItemsEdit::datasetDepreciationAccountingAfterDelete() {
  FillAccountingDataset();
}
void TfrmFixedAssetsItemsEdit::datasetDepreciationTaxAfterDelete() { FillTaxDataset(); }

void TfrmFixedAssetsItemsEdit::tabsPagerJQTabOptionsSelect() {
  const auto pages = tabsPager.Pages();
  const auto at = static_cast<size_t>(tabsPager.ActivePage);
  // Guards the index below; a negative ActivePage becomes a very large number in the cast and is
  // caught as well.
  if (at >= pages.size()) return;
  // Just the page being opened is refreshed. A new depreciable value therefore reaches the other
  // schedule's balances when its tab is opened or another action fills it.
  if (pages[at] == FAccounting->Page) FillAccountingDataset();
  if (pages[at] == FTax->Page) FillTaxDataset();
  if (pages[at]->Name() == "tabFixedAssetsLinked") OpenLinked();
}

// ---- lines

void TfrmFixedAssetsItemsEdit::AddLine(TScheduleView& v) {
  if (!KVRUserSession || !LinesWritable()) return;
  const TKVRDepreciationSchedule schedule = ScheduleOf(v);
  if (schedule.AssetId.empty()) return;
  // The detail may still hold an edited line. It is stored first, because FillEdit at the end
  // empties the edit table.
  WriteBack(v);
  TKVRQuery count(Name());
  std::string status = KVRUserSession->OpenDataset(
      &count,
      std::string("SELECT COUNT(*) AS [Lines] FROM ") + kLines +
          " WHERE [Fixed_Asset_Id]=? AND [Depreciation_Amortization_Type]=?",
      "", "", Name(), {schedule.AssetId, schedule.Type()});
  if (!IsOk(status)) return App().Notify(NotifyKind::Error, status);
  // Locked lines are counted too, so with 12 stored lines the new one gets number 13. That number
  // is provisional: the line has no date yet, and in the accounting schedule lines without a date
  // sort first, so the recompute in Fill may renumber it.
  const std::int64_t n = count.IsEmpty() ? 0 : count.FieldByName("Lines").AsInteger();
  const std::string id = KVRUserSession->NewId10();
  TKVRQuery exec(Name());
  status = KVRUserSession->ExecuteQuery(
      &exec,
      std::string("INSERT INTO ") + kLines +
          " ([Id],[Company],[Fixed_Asset_Id],[Depreciation_Amortization_Type],[Line],[Status]) "
          "VALUES (?,?,?,?,?,0)",
      {id, schedule.Company, schedule.AssetId, schedule.Type(), n + 1});
  if (!IsOk(status)) return App().Notify(NotifyKind::Error, status);
  // Fill has to come before FillEdit, which finds the new line in the reloaded dataset by the key
  // selected here.
  Fill(v);
  v.Grid->SelectedKey = id;
  ShowSubTab(v, true);
  v.vLastTabDepreciation = kDetailCaption;
  FillEdit(v);
}

void TfrmFixedAssetsItemsEdit::DepreciationAccountingAdd() { AddLine(*FAccounting); }
void TfrmFixedAssetsItemsEdit::DepreciationTaxAdd() { AddLine(*FTax); }
void TfrmFixedAssetsItemsEdit::btnInsertDepreciationAccountingJQButtonOptionsClick() {
  DepreciationAccountingAdd();
}
void TfrmFixedAssetsItemsEdit::btnInsertDepreciationTaxJQButtonOptionsClick() {
  DepreciationTaxAdd();
}

void TfrmFixedAssetsItemsEdit::FillEdit(TScheduleView& v) {
  TKVRMemTable& e = *v.Edit;
  if (!e.Active()) e.Open();
  // Drops an edit that wasn't posted, so callers that want to keep the user's input must have
  // called WriteBack before.
  if (IsEditing(e)) e.Cancel();
  e.EmptyTable();
  // Locate also moves the dataset to the line, and the copying below reads from that position. If
  // nothing is found, the edit table stays empty.
  const bool found = v.Lines->Active() && !v.Grid->SelectedKey.empty() &&
                     v.Lines->Locate("Id", {v.Grid->SelectedKey}, TLocateOptions{});
  if (!found) return;
  const TDataSet& l = *v.Lines;
  e.Append();
  e.FieldByName("Id").SetAsString(FieldText(l, "Id"));
  e.FieldByName("Line").SetValue(l.FieldByName("Line").Value());
  const auto date = DateOf(FieldText(l, "Date"));
  // A line without a date leaves the field null and doesn't show a zero date.
  if (date) e.FieldByName("Date").SetAsString(DateText(*date));
  e.FieldByName("Period").SetValue(l.FieldByName("Period").Value());
  e.FieldByName("Depreciation").SetValue(l.FieldByName("Period_Depreciation").Value());
  e.Post();
  const bool locked = Locked(l);
  // Set anew for each line loaded, because the same edits serve locked and unlocked lines in turn.
  for (auto* edit : v.DetailEdits) edit->ReadOnly = locked || !LinesWritable();
  // The line is now identified by the Id in the edit table. With the selection cleared, the next
  // edit or removal needs a new pick in the grid.
  v.Grid->SelectedKey.clear();
}

void TfrmFixedAssetsItemsEdit::FillAccountingEdit() { FillEdit(*FAccounting); }
void TfrmFixedAssetsItemsEdit::FillTaxEdit() { FillEdit(*FTax); }

// Stores the line shown in the detail, and does nothing unless the detail was the last open
// sub-tab. That makes it possible to call it at the start of any action without knowing where the
// user was.
void TfrmFixedAssetsItemsEdit::WriteBack(TScheduleView& v) {
  if (v.vLastTabDepreciation != kDetailCaption) return;
  TKVRMemTable& e = *v.Edit;
  if (!e.Active() || !KVRUserSession) return;
  // Posts what was typed, so that the values read below are the entered ones.
  if (IsEditing(e)) e.Post();
  const std::string id = FieldText(e, "Id");
  if (id.empty() || !LinesWritable()) return;
  TKVRQuery line(Name());
  // The row is read again and not taken from the grid's dataset, since it may have changed or
  // gone. After Calc has replaced the lines, for example, the edit table can still hold an old id;
  // no row matches it, and the method ends without writing.
  std::string status = KVRUserSession->OpenDataset(
      &line,
      std::string("SELECT [Id],[Status] FROM ") + kLines + " WHERE [Id]=? AND [Fixed_Asset_Id]=?",
      "", "", Name(), {id, FieldText(dataset1, "Id")});
  if (!IsOk(status) || line.RecordCount() != 1) return;
  // A locked line is shown, never written.
  if (Locked(line)) return;
  const auto date = DateOf(FieldText(e, "Date"));
  TKVRQuery exec(Name());
  // Writes the three entered columns. A date that can't be read is stored as null. The line number
  // and balances are left to Fill, since a changed amount or date can shift the lines that follow.
  status = KVRUserSession->ExecuteQuery(
      &exec,
      std::string("UPDATE ") + kLines +
          " SET [Date]=?,[Period]=?,[Period_Depreciation]=? WHERE [Id]=?",
      {DateValue(date), e.FieldByName("Period").Value(), e.FieldByName("Depreciation").Value(),
       id});
  if (!IsOk(status)) return App().Notify(NotifyKind::Error, status);
  Fill(v);
}

void TfrmFixedAssetsItemsEdit::SubTabSelect(TScheduleView& v) {
  // Comes first, while vLastTabDepreciation still names the page being left. From the grid to the
  // detail it does nothing; on the way back it stores the line, and then the grid is filled again.
  WriteBack(v);
  if (v.SubTabs->ActivePage == 0) {
    Fill(v);
    v.vLastTabDepreciation = kGridCaption;
    return;
  }
  const bool selected = v.Lines->Active() && !v.Grid->SelectedKey.empty() &&
                        v.Lines->Locate("Id", {v.Grid->SelectedKey}, TLocateOptions{});
  // The detail needs a line to show. Without a valid selection the user is put back on the grid,
  // and the recorded tab goes with it so that no write is attempted later.
  if (!selected) {
    ShowSubTab(v, false);
    v.vLastTabDepreciation = kGridCaption;
    return;
  }
  v.vLastTabDepreciation = kDetailCaption;
  FillEdit(v);
}

void TfrmFixedAssetsItemsEdit::tabAccountingDepreciationTableJQTabOptionsSelect() {
  SubTabSelect(*FAccounting);
}
void TfrmFixedAssetsItemsEdit::tabTaxDepreciationTableJQTabOptionsSelect() { SubTabSelect(*FTax); }

void TfrmFixedAssetsItemsEdit::EditLine(TScheduleView& v) {
  // The selection is checked before anything is stored or shown, so without a line the button has
  // no effect. WriteBack may reload the dataset and lose its position, which is why FillEdit
  // locates the line again.
  const bool selected = v.Lines->Active() && !v.Grid->SelectedKey.empty() &&
                        v.Lines->Locate("Id", {v.Grid->SelectedKey}, TLocateOptions{});
  if (!selected) return;
  WriteBack(v);
  ShowSubTab(v, true);
  v.vLastTabDepreciation = kDetailCaption;
  FillEdit(v);
}

void TfrmFixedAssetsItemsEdit::btnEditJQButtonOptionsClick() { EditLine(*FAccounting); }
void TfrmFixedAssetsItemsEdit::btnEditDepreciationTaxJQButtonOptionsClick() { EditLine(*FTax); }

// Asks for confirmation; the deletion itself is done by the OnConfirm handler set in the
// constructor. The line is located after WriteBack, as that may have reloaded the dataset.
void TfrmFixedAssetsItemsEdit::RemoveLine(TScheduleView& v) {
  WriteBack(v);
  ShowSubTab(v, false);
  v.vLastTabDepreciation = kGridCaption;
  const bool found = v.Lines->Active() && !v.Grid->SelectedKey.empty() &&
                     v.Lines->Locate("Id", {v.Grid->SelectedKey}, TLocateOptions{});
  if (!found) return IWCGJQShowMessage.ShowMessage(kNoLineSelected);
  // A locked line or a read-only record ends the action without a message or a question.
  if (Locked(*v.Lines) || !LinesWritable()) return;
  // The answer arrives in a later event, when the dataset may stand on another line, so the id is
  // kept here and not read again then.
  v.PendingDelete = FieldText(*v.Lines, "Id");
  v.ConfirmDelete->ShowConfirm();
}

void TfrmFixedAssetsItemsEdit::btnDeleteItemsJQButtonOptionsClick() { RemoveLine(*FAccounting); }
void TfrmFixedAssetsItemsEdit::btnDeleteDepreciationTaxJQButtonOptionsClick() { RemoveLine(*FTax); }

}  // namespace kvr
