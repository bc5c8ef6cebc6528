// The base list form over the test catalogue, through the dispatcher: rights
// on add and edit (forged clicks refused), open and back on the stack, a
// new record with the list's fixed fields, the search (tool bar and dialog,
// rules joined by AND or OR) and the sort kept to the grid's columns, the
// xlsx export, the list as a record picker, and the template list of the
// shared texts.
#include "core/forms/formTemplateQuery3.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "core/foundation/KVR.DateTime.h"
#include "core/forms/BaseFormsTestFixture.h"
#include "core/forms/formMainMenu.h"
#include "core/forms/formTemplateQuery_Parent.h"
#include "core/report/XlsxFile.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "tests/kit/LetterRefusal.h"

namespace kvr {
namespace {

using namespace web;
using testing::BaseEditTest;

// Two ways in share one database: tests that post events use the driver d and Start(), while tests
// that need a form without a page request build it with the base fixture's App() and Open().
// MainForm must be set before a session opens, because the session takes its first form from it.
class BaseQueryTest : public BaseEditTest {
 protected:
  void SetUp() override {
    BaseEditTest::SetUp();
    // Sessions open on the catalogue's list; new records get the code "NUEVO".
    db.MainForm = [](TIWApplication& app) -> TIWAppForm& {
      auto& f = app.CreateForm<testing::TfrmTestCatalogueQuery>();
      // The two delimited lists pair up by position, so the first field, Code, takes the first
      // value, NUEVO. A field added to one list needs its value at the same place in the other.
      f.KVRFormQuery.MasterFixFields.SetDelimitedText("Code");
      f.KVRFormQuery.MasterFixFieldsValues.SetDelimitedText("NUEVO");
      return f;
    };
  }
  // The letters are set before the session opens, so the list is created under them. The page is
  // then drawn because the first render decides what the grid offers; before it the add, edit and
  // select switches still hold their initial true.
  void Start(const std::string& letters) {
    Letters(letters);
    d.NewSession();
    d.Page();
  }
  // The cast is unchecked, so this may be called only while the list is the active form. Once an
  // edit form is on top, go back first.
  testing::TfrmTestCatalogueQuery& List() { return static_cast<testing::TfrmTestCatalogueQuery&>(*d.ActiveForm()); }
  // Reads through the grid's row source and not the dataset, so the result has the order and the
  // rows that the grid shows. A NULL code comes out as an empty string.
  std::vector<std::string> Codes() {
    std::vector<std::string> out;
    auto& g = List().gridDataQuery;
    for (size_t r = 0; r < g.Source->RowCount(); ++r) out.push_back(g.Source->Value(r, "Code"));
    return out;
  }
  // The file the last answer offered, if any.
  std::optional<PreparedDownload> Download(const EventAnswer& a) {
    if (a.Downloads.empty()) return std::nullopt;
    // The last segment of the link is the key of the download: a link ending in "/abc" gives
    // "abc". In a link without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole
    // text is used.
    return d.App().TakeDownload(a.Downloads.back().substr(a.Downloads.back().rfind('/') + 1));
  }
  TKVRIWFormsManager& Forms() { return db.Data(d.App()).GKVRIWFormsManager; }
  // The driver is built on db, which belongs to the base class and is therefore constructed before
  // d and destroyed after it.
  HeadlessDriver d{db};
};

TEST_F(BaseQueryTest, RightsOnAddAndEditAndForgedClicksRefused) {
  Record("q1", "0");
  Record("q2", "10");
  // Add asks I and edit E: without the letter the button is drawn disabled
  // and a click posted anyway is refused before anything runs or is written.
  const struct {
    const char* letters;
    bool add, edit;
  } cases[] = {{"A", false, false}, {"AI", true, false}, {"AE", false, true}, {"AEI", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letters);
    Start(c.letters);
    EXPECT_EQ(d.ActiveForm()->Name(), "frmTestCatalogueQuery");
    EXPECT_EQ(db.Data(d.App()).FatalError, "");
    EXPECT_TRUE(List().KVRFormQuery.Started());
    EXPECT_EQ(List().gridDataQuery.Source->RowCount(), 2u);
    EXPECT_EQ(List().AddOffered(), c.add);
    EXPECT_EQ(List().EditOffered(), c.edit);
    // A row is chosen first because edit is not offered without one. Otherwise the edit button
    // could be disabled for lack of a row, and the check on the letters would prove nothing.
    ASSERT_EQ(d.Fire("gridDataQuery", "select", "q1").Status, 200);
    const std::string page = d.Page();
    EXPECT_EQ(testkit::DrawnDisabled(page, "gridDataQuery.btn.add"), !c.add);
    EXPECT_EQ(testkit::DrawnDisabled(page, "gridDataQuery.btn.edit"), !c.edit);
    if (!c.add) {
      // The helper answers with a text, and an empty one means the refusal went as expected;
      // anything else is printed by the failed comparison.
      EXPECT_EQ(testkit::RefusedForLetters(db, d, "gridDataQuery", "btn", "add"), "");
      EXPECT_EQ(d.ActiveForm()->Name(), "frmTestCatalogueQuery");
    }
    if (!c.edit) {
      EXPECT_EQ(testkit::RefusedForLetters(db, d, "gridDataQuery", "btn", "edit"), "");
      // Nor does the page offer the double click.
      EXPECT_EQ(d.Fire("gridDataQuery", "dblclick", "q1").Status, 403);
      EXPECT_EQ(d.ActiveForm()->Name(), "frmTestCatalogueQuery") << "no edit right: the row does not open";
    } else {
      ASSERT_EQ(d.Fire("gridDataQuery", "dblclick", "q1").Status, 200);
      EXPECT_EQ(d.ActiveForm()->Name(), "frmTestCatalogueEdit");
    }
    // Add is clicked just in the cases that must refuse it, so the two rows have to survive each
    // pass. A row written by one pass would also break the row count of 2 in the next.
    EXPECT_EQ(db.Rows("SELECT [Id] FROM *database*.[catalogue_test] ORDER BY [Id]"),
              (std::vector<std::string>{"q1", "q2"}));
  }
}

TEST_F(BaseQueryTest, WithoutAccessNothingIsOpened) {
  Record("q1", "0");
  // The letters for add and edit are there but A is not: neither of them opens the list by itself.
  Start("EI");
  EXPECT_FALSE(List().KVRFormQuery.Started());
  EXPECT_FALSE(List().dataset0.Active());
  EXPECT_TRUE(List().tabAccessDeny.Visible);
  // One message: the access-denied page alone, no alert and no tabs to choose.
  EXPECT_EQ(d.App().Dialog(), nullptr);
  const std::string html = List().RenderHtml();
  EXPECT_EQ(html.find("role=\"tablist\""), std::string::npos);
  // The caption is searched from the position of the access-deny mark onwards, so the same words
  // earlier in the page would not satisfy the check.
  const size_t at = html.find("kvr-access-deny");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(html.find("Acceso Denegado", at), std::string::npos);
}

TEST_F(BaseQueryTest, OpenEditBackAndNewRecordWithFixedFields) {
  Record("q1", "0");
  Start("AEI");
  ASSERT_TRUE(List().EditOffered());
  // The edit button is offered once a row is chosen, not before.
  EXPECT_EQ(d.Fire("gridDataQuery", "btn", "edit").Status, 403);
  EXPECT_EQ(d.ActiveForm()->Name(), "frmTestCatalogueQuery");
  ASSERT_EQ(d.Fire("gridDataQuery", "select", "q1").Status, 200);
  auto opened = d.Fire("gridDataQuery", "btn", "edit");
  ASSERT_EQ(opened.Status, 200) << opened.Error;
  ASSERT_EQ(d.ActiveForm()->Name(), "frmTestCatalogueEdit");
  // This reference is read before the Back click and not after it, since Back takes the edit form
  // off the stack.
  auto& edit = static_cast<TfrmTemplateEdit3&>(*d.ActiveForm());
  EXPECT_EQ(edit.dataset1.FieldByName("Code").AsString(), "C-q1");
  EXPECT_EQ(Forms().IWFormBreadCrumb(), "frmTestCatalogueQuery->frmTestCatalogueEdit");
  ASSERT_EQ(d.Fire("btnToolBarBack", "click").Status, 200);
  EXPECT_EQ(d.ActiveForm()->Name(), "frmTestCatalogueQuery");
  EXPECT_EQ(Forms().IWFormBreadCrumb(), "frmTestCatalogueQuery");

  ASSERT_EQ(d.Fire("gridDataQuery", "btn", "add").Status, 200);
  ASSERT_EQ(d.ActiveForm()->Name(), "frmTestCatalogueEdit");
  // Nothing is typed into the new record before it is posted, so its code can only come from the
  // fixed fields set in SetUp.
  auto saved = d.Fire("btnToolBarPost", "click");
  ASSERT_EQ(saved.Status, 200) << saved.Error;
  ASSERT_FALSE(saved.Notifications.empty());
  EXPECT_EQ(saved.Notifications.back().Text, "Guardado");
  // Leaving out q1 makes the new row the whole result, so this checks the preset code and also
  // that a single row was inserted.
  EXPECT_EQ(db.Rows("SELECT [Code] FROM *database*.[catalogue_test] WHERE [Id]<>'q1'"),
            std::vector<std::string>{"NUEVO"});
  ASSERT_EQ(d.Fire("btnToolBarBack", "click").Status, 200);
  EXPECT_EQ(List().gridDataQuery.Source->RowCount(), 2u) << "the list refreshes after the edit";
}

TEST_F(BaseQueryTest, SearchStaysOnTheGridColumnsWithQuotedValues) {
  Record("q1", "0");
  Record("q2", "0");
  Start("A");
  auto& l = List();
  GridQuery q;
  q.Rules = {{"Code", "cn", "q2"}};
  EXPECT_EQ(l.SearchCondition(q), "([Code] LIKE '%q2%')");
  // One usable rule and three that must drop out or stay harmless text: the first value tries to
  // close its quote, Company is not a column of the grid, the third field name tries to close its
  // bracket, and "drop" is not a search operator. With the quotes doubled, the first value stays
  // one literal.
  q.Rules = {{"Code", "eq", "x' OR '1'='1"}, {"Company", "eq", "c2"}, {"Code]=1 OR [Code", "eq", "x"},
             {"Code", "drop", "x"}};
  const std::string cond = l.SearchCondition(q);
  EXPECT_EQ(cond.find("Company"), std::string::npos) << cond;
  EXPECT_EQ(cond.find("drop"), std::string::npos) << cond;
  d.Set("gridDataQuery", "");
  // The filter is handed straight to the engine here, and it takes effect when the datasets are
  // opened again. Further down ApplyQuery goes the grid's way, which also records the condition in
  // ExtraFilter.
  l.KVRFormQuery.SetExtraFilter(cond);
  l.KVRFormQuery.OpenDatasets();
  EXPECT_EQ(l.dataset0.RecordCount(), 0) << "the quoted value matches no row";
  q.Rules = {{"Code", "cn", "q2"}};
  l.rows.ApplyQuery(q);
  EXPECT_EQ(l.dataset0.RecordCount(), 1);
  EXPECT_EQ(l.ExtraFilter, "([Code] LIKE '%q2%')");
}

// The search dialog's rules: joined by AND or by OR, values quoted, and the
// list's own filter (its company) holding over an OR group.
TEST_F(BaseQueryTest, DialogSearchJoinsItsRulesAndKeepsTheListFilter) {
  Record("s1", "0");
  Record("s2", "10");
  Record("s3", "0");
  // The doubled quote is SQL's escape, so the stored code is O'Brien with one quote. Its status
  // stays 0, which the AND search below relies on.
  db.Exec("UPDATE *database*.[catalogue_test] SET [Code]='O''Brien' WHERE [Id]='s3'");
  // This row belongs to company c2 and has both the code C-s1 and the status 10, so it would match
  // either rule of the OR search if the company filter did not hold.
  db.Exec("INSERT INTO *database*.[catalogue_test] ([Id],[Code],[Status],[Company]) VALUES ('o1','C-s1',10,'c2')");
  Start("A");
  auto& l = List();
  const std::vector<GridSearchRule> quoted = {{"Code", "cn", "o'b"}, {"Status", "eq", "0"}};
  struct Case {
    GridGroupOp op;
    std::vector<GridSearchRule> rules;
    std::string condition;
  } cases[] = {
      {GridGroupOp::And, quoted, "([Code] LIKE '%o''b%') AND ([Status]='0')"},
      {GridGroupOp::Or, quoted, "(([Code] LIKE '%o''b%') OR ([Status]='0'))"},
      {GridGroupOp::Or,
       {{"Code", "bw", "C-"}, {"Code", "ew", "s2"}, {"Status", "ge", "10"}},
       "(([Code] LIKE 'C-%') OR ([Code] LIKE '%s2') OR ([Status]>='10'))"},
      {GridGroupOp::Or, {{"Code", "ne", "x"}, {"Company", "eq", "c2"}}, "([Code]<>'x')"},
      {GridGroupOp::Or, {}, ""},
  };
  // Rules on columns outside the grid are dropped before joining: with Code and Company under OR,
  // one rule is left and it gets no group parentheses. With no rules the condition is empty, not
  // "()".
  for (const auto& c : cases) {
    GridQuery q;
    q.GroupOp = c.op;
    q.Rules = c.rules;
    EXPECT_EQ(l.SearchCondition(q), c.condition);
  }

  // Through the grid: the other company's row matches both rules and stays
  // out; a quote in a value finds its row; a forged column changes nothing.
  auto a = d.Fire("gridDataQuery", "searchrules", "OR;Code,eq,C-s1;Status,eq,10");
  ASSERT_EQ(a.Status, 200) << a.Error;
  // The outer parentheses matter because AND binds tighter than OR. Without them, company AND code
  // OR status would let the c2 row in through its status of 10.
  EXPECT_EQ(l.ExtraFilter, "(([Code]='C-s1') OR ([Status]='10'))");
  // s1 matches by its code and s2 by its status of 10. s3, with the code O'Brien and status 0,
  // matches neither rule.
  EXPECT_EQ(Codes(), (std::vector<std::string>{"C-s1", "C-s2"}));
  ASSERT_EQ(d.Fire("gridDataQuery", "searchrules", "AND;Code,cn,o'b;Status,le,0").Status, 200);
  // s3 alone satisfies both rules. The search text is o'b in lower case, so the match also depends
  // on the database comparing without regard to case.
  EXPECT_EQ(Codes(), std::vector<std::string>{"O'Brien"});
  EXPECT_EQ(d.Fire("gridDataQuery", "searchrules", "OR;Company,eq,c2").Status, 403);
  // The refused search must leave the former one in force, so the list still shows its single row.
  EXPECT_EQ(Codes(), std::vector<std::string>{"O'Brien"});
  ASSERT_EQ(d.Fire("gridDataQuery", "searchreset").Status, 200);
  EXPECT_EQ(l.ExtraFilter, "");
  EXPECT_EQ(Codes(), (std::vector<std::string>{"C-s1", "C-s2", "O'Brien"}));
  // An empty box of the tool bar is no rule: a row without a code stays.
  db.Exec("UPDATE *database*.[catalogue_test] SET [Code]=NULL WHERE [Id]='s2'");
  d.Set("gridDataQuery.$s.Code", "");
  ASSERT_EQ(d.Fire("gridDataQuery", "search").Status, 200);
  // A condition such as [Code] LIKE '%%' looks as if it matched everything, but it is not true for
  // NULL and would drop s2. The empty box must therefore give no condition at all.
  EXPECT_EQ(l.ExtraFilter, "");
  EXPECT_EQ(Codes(), (std::vector<std::string>{"C-s1", "", "O'Brien"}));
}

TEST_F(BaseQueryTest, SortsByOneOrMoreGridColumnsAndKeepsTheLastOrder) {
  Record("a1", "10");
  Record("a2", "0");
  Record("a3", "10");
  Start("A");
  auto& l = List();
  ASSERT_EQ(d.Fire("gridDataQuery", "sort", "Status").Status, 200);
  EXPECT_EQ(l.KVRFormQuery.QueryFastOrderByValue, "[Status] asc");
  // Just the first row is checked, because a1 and a3 tie on status 10 and their order is not
  // settled by this sort.
  EXPECT_EQ(Codes().front(), "C-a2");
  // Shift+click adds Code, a second one turns it round; Status stays first.
  ASSERT_EQ(d.Fire("gridDataQuery", "sortadd", "Code").Status, 200);
  ASSERT_EQ(d.Fire("gridDataQuery", "sortadd", "Code").Status, 200);
  EXPECT_EQ(l.KVRFormQuery.QueryFastOrderByValue, "[Status] asc, [Code] desc");
  // Status puts a2 with its 0 first; the two rows with 10 then follow by code descending, a3
  // before a1.
  EXPECT_EQ(Codes(), (std::vector<std::string>{"C-a2", "C-a3", "C-a1"}));
  const std::string page = d.Page();
  EXPECT_NE(page.find("Estatus<i class=\"bi bi-caret-up-fill\" aria-hidden=\"true\"></i><sup>1</sup>"),
            std::string::npos);
  EXPECT_NE(page.find("Código<i class=\"bi bi-caret-down-fill\" aria-hidden=\"true\"></i><sup>2</sup>"),
            std::string::npos);
  // A plain click sorts by that column alone; again: the other way.
  ASSERT_EQ(d.Fire("gridDataQuery", "sort", "Code").Status, 200);
  ASSERT_EQ(d.Fire("gridDataQuery", "sort", "Code").Status, 200);
  EXPECT_EQ(l.KVRFormQuery.QueryFastOrderByValue, "[Code] desc");
  EXPECT_EQ(Codes(), (std::vector<std::string>{"C-a3", "C-a2", "C-a1"}));
  // No sort items left: the list keeps its last order.
  l.gridDataQuerySort({});
  EXPECT_EQ(l.KVRFormQuery.QueryFastOrderByValue, "[Code] desc");
  EXPECT_EQ(Codes().front(), "C-a3");
  // Only the grid's own sortable columns reach the order.
  EXPECT_NE(d.Fire("gridDataQuery", "sortadd", "Company").Status, 200);
  // Column 1 is Status. It is switched off after the clicks that sort by it, so that the third
  // case below is refused for the flag and not for an unknown name.
  l.gridDataQuery.Columns[1].Sortable = false;
  struct Case {
    // The flag of an item means descending. Unusable items are skipped one by one and the rest
    // keep their order: an empty field followed by Code descending still gives "[Code] desc".
    std::vector<GridSortItem> items;
    std::string order;
  } cases[] = {
      {{{"Code", false}, {"Company", true}}, "[Code] asc"},
      {{{"Code] desc; DROP TABLE x; --", false}}, ""},
      {{{"Status", true}}, ""},
      {{{"", false}, {"Code", true}}, "[Code] desc"},
  };
  for (const auto& c : cases) EXPECT_EQ(l.SortOrder(c.items), c.order) << c.order;
}

TEST_F(BaseQueryTest, ExportsTheGridToXlsxOnlyWithTheExportRight) {
  Record("x1", "10");
  Record("x2", "0");
  // x2 gets no code and a date with a time, so one row covers both the empty cell and the date
  // cell of the sheet.
  db.Exec("UPDATE *database*.[catalogue_test] SET [Code]=NULL, [Finish_DateTime]='2021-03-05 10:20:30' "
          "WHERE [Id]='x2'");
  Start("A");
  auto a = d.Fire("gridDataQuery", "btn", "download");
  // The missing right is answered with status 200 and a dialog, not with an error status, so the
  // dialog and the absent file are what show the refusal.
  ASSERT_EQ(a.Status, 200) << a.Error;
  ASSERT_NE(d.App().Dialog(), nullptr);
  EXPECT_EQ(d.App().Dialog()->Text, "Acceso denegado");
  EXPECT_FALSE(Download(a));

  d.App().CloseDialog();
  Administrator(false, false, "Empresa Uno");
  Letters("AX");
  d.Page();
  auto& l = List();
  // The caption is used twice: as the name of the file and as the title row of the sheet.
  l.tabDataGrid.Caption = "Catálogo";
  l.gridDataQuery.Columns.push_back({"Finish_DateTime", "Terminado"});
  // Sorting by code fixes which row comes first: x2, whose code is NULL, lands in sheet row 4 and
  // x1 in row 5.
  ASSERT_EQ(d.Fire("gridDataQuery", "sort", "Code").Status, 200);
  a = d.Fire("gridDataQuery", "btn", "download");
  ASSERT_EQ(a.Status, 200) << a.Error;
  auto file = Download(a);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->FileName, "Catálogo.xlsx");
  EXPECT_TRUE(std::filesystem::is_empty(db.Server.TempDirectory)) << "the written file is removed once taken";
  const std::vector<uint8_t> bytes(file->Content.begin(), file->Content.end());
  EXPECT_TRUE(report::CheckXlsxPackage(bytes).empty());
  const report::Workbook wb = report::ReadXlsx(bytes);
  ASSERT_EQ(wb.sheets.size(), 1u);
  const report::Sheet& sh = wb.sheets[0];
  auto text = [&](int r, int col) { return wb.DisplayText(sh, r, col); };
  // Rows and columns count from 0. Row 0 holds the company, 1 the title, 2 the date, 3 the
  // headings, and the data starts at row 4.
  EXPECT_EQ(text(0, 0), "Empresa Uno");
  EXPECT_EQ(text(1, 0), "Catálogo");
  EXPECT_EQ(text(2, 0).rfind("Fecha: 20", 0), 0u) << text(2, 0);
  // The date is the day of the run, so its value cannot be fixed here; the prefix and the length
  // of a yyyy/mm/dd date are compared instead.
  EXPECT_EQ(text(2, 0).size(), std::string("Fecha: 2021/03/05").size());
  EXPECT_EQ(wb.styles.FontOf(sh.Find(0, 0)->style).name, "Times New Roman");
  EXPECT_EQ(wb.styles.FontOf(sh.Find(0, 0)->style).color, 0xFF000080u);
  EXPECT_EQ(text(3, 0), "Código");
  EXPECT_EQ(text(3, 1), "Estatus");
  EXPECT_EQ(text(3, 2), "Terminado");
  EXPECT_EQ(wb.styles.fills[wb.styles.Xf(sh.Find(3, 0)->style).fillId].color, 0xFF1E63AEu);
  // The list's order (nulls first), typed values, an empty cell for null.
  EXPECT_EQ(sh.Find(4, 0), nullptr);
  ASSERT_NE(sh.Find(4, 1), nullptr);
  EXPECT_EQ(sh.Find(4, 1)->type, report::CellType::Number);
  EXPECT_EQ(sh.Find(4, 1)->number, 0);
  ASSERT_NE(sh.Find(4, 2), nullptr);
  // A date is stored as a number and its cell style makes it readable, so the type and the
  // displayed text are checked separately.
  EXPECT_EQ(sh.Find(4, 2)->type, report::CellType::Number);
  EXPECT_EQ(text(4, 2), "2021/03/05 10:20:30");
  EXPECT_EQ(text(5, 0), "C-x1");
  EXPECT_EQ(sh.Find(5, 1)->number, 10);
  EXPECT_EQ(sh.Find(5, 2), nullptr);
  // Two records from row 4 end at row 5, so nothing is written below the data.
  EXPECT_EQ(sh.UsedRange().r2, 5);
  // Without a company name the titles move up a row.
  Administrator(false);
  auto plain = Download(d.Fire("gridDataQuery", "btn", "download"));
  ASSERT_TRUE(plain);
  const report::Workbook wb2 =
      report::ReadXlsx(std::vector<uint8_t>(plain->Content.begin(), plain->Content.end()));
  EXPECT_EQ(wb2.DisplayText(wb2.sheets[0], 0, 0), "Catálogo");
  // Without the company row the title is at row 0, the date at 1 and the headings at 2, one less
  // than before.
  EXPECT_EQ(wb2.DisplayText(wb2.sheets[0], 2, 0), "Código");

  // A column the list does not have, and an empty list: no file, no message.
  l.gridDataQuery.Columns.push_back({"Nope", "No"});
  a = d.Fire("gridDataQuery", "btn", "download");
  EXPECT_FALSE(Download(a));
  // The unknown column is taken away again, so that in the next step the empty result alone
  // explains the missing file.
  l.gridDataQuery.Columns.pop_back();
  d.Set("gridDataQuery.$s.Code", "ninguno");
  ASSERT_EQ(d.Fire("gridDataQuery", "search").Status, 200);
  ASSERT_EQ(l.dataset0.RecordCount(), 0);
  a = d.Fire("gridDataQuery", "btn", "download");
  EXPECT_FALSE(Download(a));
  EXPECT_TRUE(a.Notifications.empty());
  EXPECT_EQ(d.App().Dialog(), nullptr);
  EXPECT_TRUE(std::filesystem::is_empty(db.Server.TempDirectory));
}

TEST_F(BaseQueryTest, ButtonsPropertiesAndModulesNotYetThere) {
  Record("p1", "10");
  Record("p2", "0");
  Start("AEI");
  const std::string page = d.Page();
  EXPECT_NE(page.find("title=\"Descargar xlsx\""), std::string::npos);
  EXPECT_NE(page.find("title=\"Buscar Registros\" data-kvr-open=\"gridDataQuery.dlg\""), std::string::npos);
  EXPECT_EQ(page.find("Deseleccionar"), std::string::npos) << "unselect is only a divider";
  EXPECT_EQ(page.find(">Select<"), std::string::npos) << "no picker: select is a divider";
  EXPECT_NE(d.Fire("gridDataQuery", "btn", "select").Status, 200);
  EXPECT_NE(d.Fire("gridDataQuery", "btn", "unselect").Status, 200);
  ASSERT_EQ(d.Fire("gridDataQuery", "select", "p1").Status, 200);
  ASSERT_EQ(d.Fire("btnToolBarExtendedProperties", "click").Status, 200);
  ASSERT_NE(d.App().Dialog(), nullptr);
  EXPECT_EQ(d.App().Dialog()->Text, "Id:p1 | Status:10");
  d.App().CloseDialog();
  auto a = d.Fire("btnToolBarExtendedSecurity", "click");
  // The button itself works and answers 200; that the module is not available is told by a
  // notification, not by a dialog.
  ASSERT_EQ(a.Status, 200) << a.Error;
  ASSERT_EQ(a.Notifications.size(), 1u);
  EXPECT_EQ(a.Notifications[0].Text, "Módulo no disponible");
  EXPECT_EQ(a.Notifications[0].Kind, NotifyKind::Information);
  EXPECT_NE(d.Fire("btnToolBarExtendedLanguage", "click").Status, 200) << "administrators only";
}

// A list opened by a record picker of an edit form: the picker's mode and
// filter, the filter value preset on new records, and select.
TEST_F(BaseQueryTest, PickerFilterFixesNewRecordsAndSelectCopiesTheRow) {
  Record("k1", "15");
  Record("k2", "0");
  Letters("AEI");
  auto& edit = Open("k2");
  auto& button = edit.Add<TKVRIWButtonListSelect>("btnPickStatus");
  // The button is bound to the edit form's record k2, and the list's key field is Code, so
  // choosing a row copies that row's code into the Code of k2.
  button.SetDataSource(&edit.ds1);
  button.DataField = "Code";
  button.FormQueryFieldKey = "Code";
  button.FormQueryFieldDescription.clear();
  // A number goes into the condition bare, as in Status=15, and a string is quoted with its own
  // quotes doubled: 1'5 becomes '1''5'. The preset for new records keeps the raw value, with its
  // type beside it as # or S.
  struct Case {
    TLinkDataType type;
    std::string value, condition, types;
  } cases[] = {
      {TLinkDataType::ldtNumber, "15", "[Company]='*company*' AND Status=15", "#"},
      {TLinkDataType::ldtString, "1'5", "[Company]='*company*' AND Status='1''5'", "S"},
  };
  for (const auto& c : cases) {
    button.FormQueryFilterField = "Status";
    button.FormQueryFilterValue = c.value;
    button.FormQueryFilterValueType = c.type;
    auto& list = App().CreateForm<testing::TfrmTestCatalogueQuery>();
    // The list and the button are linked both ways before the render, because the render builds
    // the filter and the presets from the button.
    list.KVRFormQuery.LinkQueryListSelect = &button;
    button.SetFormQuery(&list);
    list.IWAppFormRender();
    EXPECT_EQ(fatal, "");
    EXPECT_EQ(list.KVRFormQuery.QueryFilter.Text(), c.condition);
    EXPECT_EQ(list.KVRFormQuery.MasterFixFields.DelimitedText(), "Status");
    EXPECT_EQ(list.KVRFormQuery.MasterFixFieldsValues.DelimitedText(), c.value);
    EXPECT_EQ(list.KVRFormQuery.MasterFixFieldsValuesTypes.DelimitedText(), c.types);
    if (c.type == TLinkDataType::ldtNumber) {
      EXPECT_EQ(list.dataset0.RecordCount(), 1);
      EXPECT_TRUE(list.SelectOffered());
      list.gridDataQuery.SelectedKey = "k1";
      list.gridDataQueryJQGridCustomButtonsSelect();
      // k1 is the one row with status 15, so its code C-k1 now stands in the record of k2.
      EXPECT_EQ(edit.dataset1.FieldByName("Code").AsString(), "C-k1");
    } else {
      EXPECT_EQ(list.dataset0.RecordCount(), 0);
      EXPECT_FALSE(list.SelectOffered()) << "no rows to choose";
      list.Release();
    }
  }
}

TEST_F(BaseQueryTest, TemplateListOfTheSharedTexts) {
  RegisterTemplateQueryParentForm();
  EXPECT_TRUE(MenuFormRegistered("TfrmTemplateQuery_Parent"));
  // The pointer is dereferenced on the next line, so a missing row has to end the test here.
  ASSERT_NE(FindMenuDispatchRow("frmTemplateQuery_Parent"), nullptr);
  EXPECT_EQ(FindMenuDispatchRow("frmTemplateQuery_Parent")->ClassName, "TfrmTemplateQuery_Parent");
  db.Exec("INSERT INTO *globaldatabase*.[config] ([Id],[Config_File]) VALUES ('abc','x')");
  Administrator(true);
  auto& f = App().CreateForm<TfrmTemplateQuery_Parent>();
  f.IWAppFormRender();
  EXPECT_EQ(fatal, "");
  EXPECT_EQ(f.Name(), "frmTemplateQuery_Parent");
  EXPECT_TRUE(f.dataset0.Active());
  // The dataset is open but has no rows, even though a row was inserted into config above and the
  // user is an administrator.
  EXPECT_EQ(f.dataset0.RecordCount(), 0);
  EXPECT_FALSE(f.AddOffered());
  EXPECT_FALSE(f.EditOffered());
  std::string buttons;
  for (const auto& b : f.gridDataQuery.Buttons) buttons += (b.Separator ? "-" : "") + b.Name + " ";
  // Separators are written with a leading dash. Add and edit do not appear at all, and select and
  // unselect are there just as dividers.
  EXPECT_EQ(buttons, "refresh search -sep1 download -sep2 -select -unselect ");
  f.btnToolBarExtendedButtons[2]->OnClick();
  ASSERT_EQ(App().PendingNotifications().size(), 1u);
  EXPECT_EQ(App().PendingNotifications()[0].Text, "Módulo no disponible");
  f.btnInsertClick();
  EXPECT_EQ(f.dataset0.RecordCount(), 0);
}

// The report list of a list: quick reports of the form, today's runs of
// the form, the list as xlsx and the editor items; runs are queued for the
// grid's chosen row with the list's search.
TEST_F(BaseQueryTest, ReportListQueuesRunsAndDownloadsFinishedOnes) {
  // The first report has no short title, so the list shows its title cut to 15 characters,
  // "Listado complet". The second has a short title but its FastDropdownReport is 0, and it does
  // not appear.
  db.Exec(
      "INSERT INTO *database*.[reports] ([Id],[Company],[Title],[Title_Short],[Form],[FastDropdownReport]) "
      "VALUES ('rep0000001','c1','Listado completo de códigos','','frmTestCatalogueQuery',1),"
      "('rep0000002','c1','Otro','Corto','frmTestCatalogueQuery',0)");
  // Today's runs, the newest first; another list's run is not shown.
  const TKVRDateTime now = TKVRDateTime::Now();
  char today[16];
  std::snprintf(today, sizeof today, "%04d-%02d-%02d", now.Year, now.Month, now.Day);
  // The runs differ in what the list must tell apart: run0000010 has status 10 and no file,
  // run0000070 has status 70 and a file, and run0000099 belongs to another form although it is the
  // latest.
  db.Exec(std::string("INSERT INTO *database*.[process] ([Id],[Company],[Process_Type],[Parameters_0],"
                      "[Parameters_2],[Request_DateTime],[Status],[Delivery_File]) VALUES "
                      "('run0000010','c1','Report','frmTestCatalogueQuery','y','") +
          today + " 00:00:01',10,NULL),('run0000070','c1','Report','frmTestCatalogueQuery','x','" + today +
          " 00:00:02',70,'PK-zip'),('run0000099','c1','Report','frmOther','y','" + today + " 00:00:03',70,NULL)");
  Record("r1", "0");
  Start("AX");
  auto& l = List();
  std::string items;
  // The first two characters of a value tell its kind. Runs, marked ##, are compared by icon and
  // the other items by text.
  for (const auto& i : l.cboReports.Items)
    items += i.Value.substr(0, 2) + ":" + (i.Value[0] == '#' ? i.Icon : i.Text) + "|";
  EXPECT_EQ(items,
            "@@:Listado complet|##:files/_grid_download.png|##:files/process_filled-16.png|!!:Listado a xlsx "
            "|;;:+Reportes|&&:Actualizar Lista|");
  EXPECT_EQ(l.cboReports.Selected, ";;");
  EXPECT_FALSE(l.cboReports.Visible);

  // After each choice the box must fall back to ";;", so that choosing the same item again counts
  // as a new choice.
  auto choose = [&](const std::string& value) {
    l.cboReports.Selected = value;
    l.cboReportsJQComboBoxExOptionsSelect();
    EXPECT_EQ(l.cboReports.Selected, ";;") << value;
    return d.Page();
  };
  struct Case {
    std::string value;
    bool download;
  } cases[] = {{"##run0000070", true}, {"##run0000010", false}, {"!!", true}};
  for (const auto& c : cases) {
    choose(c.value);
    // Taking the triggers also empties them; otherwise the file of the finished run would be
    // counted again for the unfinished one, which must give 0.
    auto downloads = d.App().TakeDownloadTriggers();
    EXPECT_EQ(downloads.size(), c.download ? 1u : 0u) << c.value;
  }
  // A run needs a chosen row; then one process row and one queue row.
  choose("@@rep0000001");
  ASSERT_NE(d.App().Dialog(), nullptr);
  EXPECT_EQ(d.App().Dialog()->Text, "No se seleccionó el renglon del registro");
  d.App().CloseDialog();
  // The search is set directly on the form and must arrive unchanged in Parameters_5 of the queued
  // run.
  l.ExtraFilter = "([Code] LIKE '%r%')";
  l.gridDataQuery.SelectedKey = "r1";
  choose("@@rep0000001");
  ASSERT_NE(d.App().Dialog(), nullptr);
  EXPECT_EQ(d.App().Dialog()->Text,
            "La solicitud del reporte ya fue enviada, espere y consulte el resultado posteriormente");
  const auto queued = db.Rows(
      "SELECT [Parameters_0],[Parameters_1],[Parameters_2],[Parameters_4],[Parameters_5],[Status],[User_Id],"
      "[Company],[Id] FROM *database*.[process] WHERE [Parameters_1]='rep0000001'");
  ASSERT_EQ(queued.size(), 1u);
  // Rows joins the columns with "|" and Id is selected last, so the text after the last bar is the
  // id of the new process.
  const std::string pid = queued[0].substr(queued[0].rfind('|') + 1);
  EXPECT_EQ(queued[0],
            "frmTestCatalogueQuery|rep0000001|r1|frmTestCatalogueQuery|([Code] LIKE '%r%')|10|u1|c1|" + pid);
  EXPECT_EQ(
      db.Rows("SELECT [Entity_Id],[Priority],[Process_Report_Id],[Status] FROM *globaldatabase*.[reports]"),
      std::vector<std::string>{"e1|9|" + pid + "|10"});
  // Both rows must carry the same request time, so one moment has to be written to both tables and
  // not read from the clock twice.
  EXPECT_EQ(db.Rows("SELECT [DateTime_Request] FROM *globaldatabase*.[reports]"),
            db.Rows("SELECT [Request_DateTime] FROM *database*.[process] WHERE [Id]='" + pid + "'"));
  // The run is listed once the list is loaded again.
  choose("&&");
  // The list had six items; the run just queued makes the seventh.
  EXPECT_EQ(l.cboReports.Items.size(), 7u);
}

}  // namespace
}  // namespace kvr
