/*
 * Runs a list form's query against a test database, from the filter text it composes to the rows
 * it opens. FormQuery seeds two tables and ties session, data source and query together; its tests
 * set the query's texts, call Start and then look at both the rows and the SQL sent. Picker adds
 * an edit form and a select button on top, so that choosing a row in the list can be followed into
 * the edited record and, after Post, into the stored row. Database and objects are members of the
 * fixture, so each test starts from fresh ones while the cases inside one test share them.
 */
#include "core/forms/KVRIWFormQuery.h"

#include <gtest/gtest.h>

#include "core/forms/EngineTestFixture.h"
#include "core/forms/FormsTestSupport.h"

namespace kvr {
namespace {

class FormQuery : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from this SetUp alone, so a derived fixture has to ask IsSkipped before
    // it goes on.
    if (db.Skip()) GTEST_SKIP() << db.why;
    // The rows differ where the tests need it: i2 holds a quote, i3 has status 10 and i4 belongs
    // to company c2, which the fixed filter below must keep out of every result.
    db.Exec(
        "INSERT INTO *database*.[items_test] ([Id],[Code],[Description],[Status],[Company]) VALUES "
        "('i1','A1','Hammer',0,'c1'),('i2','A2','O''Brien',0,'c1'),('i3','A3','Nail',10,'c1'),"
        "('i4','A4','Other',0,'c2')");
    db.Exec(
        "INSERT INTO *database*.[groups_test] ([Id],[Description]) VALUES "
        "('A1','Tools'),('B2','Parts')");
    query.KVRUserSession = &db.session;
    src.SetDataSet(&list);
    query.SetQueryDataSource(&src);
    // The *fastfilter* macro stands inside a quoted literal, so what replaces it must have its own
    // quotes doubled.
    query.QuerySQL.SetText(
        "SELECT * FROM *database*.[items_test] WHERE *filter* AND [Description] LIKE "
        "'*fastfilter*' ORDER BY *orderby* "
        "*limit*");
    query.QueryFilter.SetText("[Company]='*company*'");
    query.QueryFastOrderByValue = "Id";
  }
  // Walks the open list from its first row and so leaves the cursor at the end.
  std::vector<std::string> Ids() {
    std::vector<std::string> out;
    for (list.First(); !list.Eof(); list.Next()) out.push_back(list.FieldByName("Id").AsString());
    return out;
  }
  // Members are destroyed in reverse order, so the database declared first outlives the list,
  // source and query that point into it.
  testing::EngineDB db;
  TKVRQuery list{"datasetQuery"};
  TDataSource src;
  TKVRIWFormQuery query{"frmItemsTestQuery"};
};

// Blanks and line breaks around each part are trimmed while those inside stay. Parentheses appear
// once there is an extra filter: a fixed "F" alone remains "F", an extra "X" alone becomes "(X)".
TEST_F(FormQuery, FilterComposition) {
  struct Case {
    const char* fixed;
    const char* extra;
    const char* filter;
  };
  const Case cases[] = {
      {"F", "X", "(F) AND (X)"},
      {"", "X", "(X)"},
      {"", "", ""},
      {"  F\r\n ", "", "F"},
      {"\r\nF", " X\r\nY ", "(F) AND (X\r\nY)"},
  };
  for (const auto& c : cases) {
    query.QueryFilter.SetText(c.fixed);
    query.SetExtraFilter(c.extra);
    EXPECT_EQ(query.BuildFilter(), c.filter) << c.fixed << "/" << c.extra;
  }
}

// Starts the same query again for each case without closing it, so each Start must take up the
// values just assigned. The rows prove the filter and the order, the sent text proves the quoting.
TEST_F(FormQuery, QuickFilterOrderAndTags) {
  struct Case {
    const char* fast;
    const char* order;
    std::vector<std::string> ids;
    const char* sent;  // a piece of the statement sent
  };
  // An empty quick filter collapses to '%', while "am" becomes '%am%' and finds just Hammer. A
  // typed "*filter*" must stay plain text: if it were expanded as a macro the statement would
  // change, whereas here it matches no description.
  const std::vector<Case> cases = {
      {"", "Id", {"i1", "i2", "i3"}, "LIKE '%' ORDER BY Id LIMIT 500"},
      {"am", "Id", {"i1"}, "LIKE '%am%'"},
      {"O'Brien", "Id", {"i2"}, "LIKE '%O''Brien%'"},
      {"*filter*", "Id", {}, "LIKE '%*filter*%'"},
      {"", "Code DESC", {"i3", "i2", "i1"}, "ORDER BY Code DESC"},
  };
  for (const auto& c : cases) {
    query.QueryFastFilterValue = c.fast;
    query.QueryFastOrderByValue = c.order;
    ASSERT_EQ(query.Start(), "OK") << c.fast;
    EXPECT_TRUE(query.Started());
    EXPECT_EQ(Ids(), c.ids) << c.fast;
    // rfind with position 0 is a starts-with test; the statement carries the query's name in a
    // leading comment.
    EXPECT_EQ(list.SQLSent().rfind("/*frmItemsTestQuery:query*/SELECT", 0), 0u);
    EXPECT_NE(list.SQLSent().find(c.sent), std::string::npos) << list.SQLSent();
  }
  query.Close();
  EXPECT_FALSE(query.Started());
  EXPECT_FALSE(list.Active());
  // No order leaves the macro; an order that is not a column list never reaches SQL.
  query.QueryFastOrderByValue = "";
  EXPECT_NE(query.BuildSQL().find("*orderby*"), std::string::npos);
  query.QueryFastOrderByValue = "Id; DROP TABLE x";
  EXPECT_EQ(query.OpenDatasets().rfind("Error: ", 0), 0u);
}

// Opens an extra dataset beside the list and checks that Edit leaves both in browse state.
TEST_F(FormQuery, ListAndExtrasAreReadOnly) {
  TKVRQuery extra{"qryGroups"};
  TDataSource es;
  es.SetDataSet(&extra);
  query.ExtraDatasets.Add();  // without a data source: nothing opened
  auto& item = query.ExtraDatasets.Add();
  item.SetDatasource(&es);
  item.SQL.SetText("SELECT * FROM *database*.[groups_test] WHERE *filter*");
  item.Filter.SetText("[Id]<>'B2'");
  ASSERT_EQ(query.Start(), "OK");
  // Extras are numbered from 0 and the item without a data source counts, so the second one added
  // is tagged extras1.
  EXPECT_EQ(extra.SQLSent().rfind("/*frmItemsTestQuery:extras1*/", 0), 0u);
  // The item's own filter drops B2 and leaves A1.
  EXPECT_EQ(extra.RecordCount(), 1);
  list.Edit();
  EXPECT_EQ(list.State(), TDataSetState::dsBrowse);
  extra.Edit();
  EXPECT_EQ(extra.State(), TDataSetState::dsBrowse);
  item.SQL.SetText("SELECT * FROM *database*.[missing]");
  // A failing extra makes the whole opening fail, and the message names the dataset it happened
  // in.
  EXPECT_EQ(query.OpenDatasets().rfind("Error:  qryGroups ", 0), 0u);
}

// A picker on an edit form's record: choosing and removing a row.
class Picker : public FormQuery {
 protected:
  void SetUp() override {
    FormQuery::SetUp();
    // The base may have skipped the test, and without this check the code below would go on to use
    // a database that is not there.
    if (IsSkipped()) return;
    edit.SetKVRUserSession(&db.session);
    es.SetDataSet(&dataset1);
    edit.SetMasterDataSource(&es);
    edit.MasterSQL.SetText("SELECT * FROM *database*.[items_test] WHERE [Id]='*currentid*'");
    button.SetDataSource(&es);
    button.DataField = "Group_Id";
    button.DataFieldDescription = "Description";
    // SelectRecord and UnSelectRecord both report through this handler, which is why one counter
    // serves both.
    button.OnAfterSelect = [this](TKVRIWFormQuery& sender) {
      EXPECT_EQ(&sender, &query);
      ++selected;
    };
    query.LinkQueryListSelect = &button;
    query.QuerySQL.SetText("SELECT * FROM *database*.[groups_test] WHERE *filter*");
    // Without the company condition the list shows both groups, so the Locate below can reach B2.
    query.QueryFilter.Clear();
    ASSERT_EQ(query.Start(), "OK");
    // SelectRecord copies from the current row, so B2/Parts is what the tests expect to find
    // stored.
    list.Locate("Id", {"B2"});
  }
  // Reads the table itself and not the edit form's dataset, so a value seen here has really been
  // posted. Columns are joined with "|" and a NULL shows as nothing, as in "|Nail".
  std::string Stored(const std::string& id) {
    return db
        .Rows("SELECT [Group_Id],[Description] FROM *database*.[items_test] WHERE [Id]='" + id +
              "'")
        .at(0);
  }
  testing::BareSession s;
  // The form is held by the session above and the button further down by this form, hence the
  // references and the order of declaration.
  testing::BareForm& form = s.Form("frmItemsTestEdit");
  TKVRIWFormEdit edit{form};
  TKVRQuery dataset1{"dataset1"};
  TDataSource es;
  TKVRIWButtonListSelect& button = form.Add<TKVRIWButtonListSelect>("btnGroup");
  int selected = 0;
};

// Each case loads a record, selects the list's current row into it, posts and compares the stored
// columns. An empty field name on the button means that part is not copied: i2 gets the key B2 but
// keeps its description O'Brien.
TEST_F(Picker, SelectAndUnselect) {
  struct Case {
    const char* id;
    const char* data_field;
    const char* description_field;
    const char* after;  // stored Group_Id|Description after select and post
    int events;
  };
  const Case cases[] = {
      {"i1", "Group_Id", "Description", "B2|Parts", 1},
      {"i2", "Group_Id", "", "B2|O'Brien", 1},
      {"i1", "", "Description", "|Parts", 0},         // Group_Id emptied before
      {"i3", "Group_Id", "Description", "|Nail", 0},  // status 10: nothing copied
  };
  for (const auto& c : cases) {
    edit.CurrentId = c.id;
    ASSERT_EQ(edit.Start(), "OK");
    button.DataField = c.data_field;
    button.DataFieldDescription = c.description_field;
    // The first case has already stored B2 in i1, so the column is emptied directly in the table
    // and Refresh brings the edit form in line with it.
    if (!*c.data_field) {
      db.Exec("UPDATE *database*.[items_test] SET [Group_Id]=NULL WHERE [Id]='i1'");
      edit.Refresh();
    }
    // The name is built from id and field, which gives each case a picker form of its own;
    // SelectRecord must then drop the button's link to it.
    button.SetFormQuery(&s.Form(std::string("frmPick") + c.id + c.data_field));
    selected = 0;
    query.SelectRecord();
    EXPECT_EQ(button.FormQuery(), nullptr);
    EXPECT_EQ(selected, c.events) << c.id;
    edit.Post();
    EXPECT_EQ(Stored(c.id), c.after) << c.id;
  }
  // Removing the choice empties both fields and fires even when already empty.
  edit.CurrentId = "i1";
  ASSERT_EQ(edit.Start(), "OK");
  button.DataField = "Group_Id";
  button.DataFieldDescription = "Description";
  for (int round = 1; round <= 2; ++round) {
    selected = 0;
    query.UnSelectRecord();
    EXPECT_EQ(selected, 1);
    edit.Post();
    EXPECT_EQ(Stored("i1"), "|");
  }
  query.LinkQueryListSelect = nullptr;
  query.UnSelectRecord();  // without a linked button nothing happens
  // Still the 1 from the second round, because the counter is not reset before the call.
  EXPECT_EQ(selected, 1);
}

// Uses a new button on another form, since the fixture's own button has had its fields changed and
// would not show the defaults.
TEST_F(Picker, ButtonDefaultsClickOrderAndFilter) {
  auto& picker = s.Form("frmGroupsQuery");
  testing::BareForm& f = s.Form("frmOther");
  auto& b = f.Add<TKVRIWButtonListSelect>("btnDefault");
  EXPECT_EQ(b.Width, 24);
  EXPECT_EQ(b.Height, 24);
  EXPECT_EQ(b.ImageFile, "files/search_24.gif");
  EXPECT_EQ(b.ImageFileHover, "files/search_24_h.gif");
  EXPECT_EQ(b.FormQueryFieldKey, "Id");
  EXPECT_EQ(b.FormQueryFieldDescription, "Description");
  EXPECT_EQ(b.FormQueryMode, TQueryFormMode::kvrEditANDSelectForm);
  EXPECT_EQ(b.FormQueryFilterValueType, TLinkDataType::ldtString);
  EXPECT_FALSE(b.HasHandler("click"));

  std::vector<std::string> order;
  b.OnBeforeClick = [&](TKVRIWButtonListSelect& sender) {
    EXPECT_EQ(&sender, &b);
    order.push_back("before");
  };
  // The picker is assigned inside OnClick and shown after the handler returns, so a handler can
  // still decide which form the click opens.
  b.OnClick = [&] {
    order.push_back("click:" + std::string(s.app->ActiveForm() == &picker ? "shown" : "not shown"));
    b.SetFormQuery(&picker);
  };
  b.Click();
  EXPECT_EQ(order, (std::vector<std::string>{"before", "click:not shown"}));
  EXPECT_EQ(s.app->ActiveForm(), &picker);
  picker.Release();
  // Release alone is not the end of the form; the link is checked after the released forms have
  // been freed.
  s.app->FreeReleasedForms();
  EXPECT_EQ(b.FormQuery(), nullptr);  // a freed picker is no dangling reference

  struct Case {
    const char* field;
    const char* value;
    TLinkDataType type;
    const char* condition;  // empty: refused
  };
  // A string value is quoted with its quotes doubled, while a number goes in bare and must
  // therefore be nothing but a number. A field that is not a plain name is refused whatever the
  // value.
  const Case cases[] = {
      {"Code", "SaIn01", TLinkDataType::ldtString, "Code='SaIn01'"},
      {"Code", "O'Brien", TLinkDataType::ldtString, "Code='O''Brien'"},
      {"Kind", "1", TLinkDataType::ldtNumber, "Kind=1"},
      {"Kind", "1.5", TLinkDataType::ldtNumber, "Kind=1.5"},
      {"Kind", "1 OR 1=1", TLinkDataType::ldtNumber, ""},
      {"Kind;x", "1", TLinkDataType::ldtNumber, ""},
  };
  for (const auto& c : cases) {
    b.FormQueryFilterField = c.field;
    b.FormQueryFilterValue = c.value;
    b.FormQueryFilterValueType = c.type;
    if (*c.condition)
      EXPECT_EQ(b.FilterCondition(), c.condition);
    else
      EXPECT_THROW(b.FilterCondition(), std::invalid_argument) << c.value;
  }
  // An empty value yields no condition and no exception, even with the refused field "Kind;x"
  // still set from the last case.
  b.FormQueryFilterValue = "";
  EXPECT_EQ(b.FilterCondition(), "");
}

}  // namespace
}  // namespace kvr
