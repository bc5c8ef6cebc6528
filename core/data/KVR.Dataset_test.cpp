/*
 * Checks datasets through a four-row in-memory table, then through a small dataset that opens with
 * whatever columns a test gives it, and last the search for a statement's first FROM table. The
 * table tests write a record between Edit or Append and Post or Cancel, then read the outcome from
 * fields, counts, event logs and a link that records its callbacks. The column tests reopen a
 * dataset and compare the fields' names, positions and addresses. Later steps of a test start from
 * the record and state that earlier ones left.
 */
#include <gtest/gtest.h>

#include "core/data/KVR.Dataset.h"

namespace kvr {
namespace {

// Post leaves the new row current and the table in browse, so after several calls the last row
// added is the current one.
void AddRow(TKVRMemTable& t, const std::string& id, const std::string& name, std::int64_t qty) {
  t.Append();
  t.FieldByName("Id").SetAsString(id);
  t.FieldByName("Name").SetAsString(name);
  t.FieldByName("Qty").SetAsInteger(qty);
  t.Post();
}

// The rows tell rules apart: "Beto" and "bea" sort and match differently with and without regard
// to case, "O'Brien" needs its quote doubled in a filter, and a Qty of 0 must not pass for null.
// Each test gets a fresh table.
class MemTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.AddField("Id", TFieldType::ftString, 10);
    t.AddField("Name", TFieldType::ftString, 50);
    t.AddField("Qty", TFieldType::ftInteger);
    t.Open();
    AddRow(t, "a", "Ana", 1);
    AddRow(t, "b", "Beto", 5);
    AddRow(t, "c", "bea", 10);
    AddRow(t, "d", "O'Brien", 0);
  }
  TKVRMemTable t{"virtualTable"};
};

TEST_F(MemTableTest, StatesAndNull) {
  EXPECT_EQ(t.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(t.RecordCount(), 4);
  t.First();
  EXPECT_THROW(t.FieldByName("Name").SetAsString("x"), EKVRDatasetError);  // not editing
  t.Edit();
  EXPECT_EQ(t.State(), TDataSetState::dsEdit);
  t.FieldByName("Qty").Clear();
  EXPECT_TRUE(t.FieldByName("Qty").IsNull());
  // Null reads as 0 here, so it takes IsNull to tell it from a stored 0. OldValue still gives the
  // stored 1 while the edit buffer holds null.
  EXPECT_EQ(t.FieldByName("Qty").AsInteger(), 0);
  EXPECT_EQ(t.FieldByName("Qty").OldValue().AsString(), "1");
  t.Cancel();
  EXPECT_EQ(t.FieldByName("Qty").AsInteger(), 1);
  t.Insert();
  EXPECT_EQ(t.State(), TDataSetState::dsInsert);
  EXPECT_TRUE(t.FieldByName("Id").IsNull());
  t.Cancel();
  EXPECT_EQ(t.RecordCount(), 4);
  // In browse a write is refused whatever its text. The same text is tried again in edit below,
  // where its not being a number is what makes it fail.
  EXPECT_THROW(t.FieldByName("Qty").SetAsString("12x"), EKVRDatasetError);
  t.Edit();
  EXPECT_THROW(t.FieldByName("Qty").SetAsString("12x"), EKVRDatasetError);
  t.FieldByName("Qty").SetAsString("12");
  t.Post();
  EXPECT_EQ(t.FieldByName("Qty").AsInteger(), 12);
  t.Close();
  EXPECT_FALSE(t.Active());
  t.Open();  // the in-memory table keeps its rows
  EXPECT_EQ(t.RecordCount(), 4);
  // Set only now, when the stored rows all have an Id. The blank record then fails in Post, which
  // must leave the insert open so that the field can be filled in and posted again.
  t.FieldByName("Id").Required = true;
  t.Append();
  EXPECT_THROW(t.Post(), EKVRDatasetError);
  EXPECT_EQ(t.State(), TDataSetState::dsInsert);
  t.Cancel();
}

TEST_F(MemTableTest, EventsInOrder) {
  std::vector<std::string> log;
  auto on = [&](const char* name) { return [&log, name](TDataSet&) { log.push_back(name); }; };
  t.BeforePost = on("BeforePost");
  t.AfterPost = on("AfterPost");
  t.AfterInsert = on("AfterInsert");
  t.OnNewRecord = on("OnNewRecord");
  t.BeforeDelete = on("BeforeDelete");
  t.AfterDelete = on("AfterDelete");
  t.AfterScroll = on("AfterScroll");
  // Name alone gets a handler, so writing Id logs nothing. The text is read from the field inside
  // the handler, which shows that the new value is already in place when OnChange runs.
  t.FieldByName("Name").OnChange = [&](TField& f) { log.push_back("Change:" + f.AsString()); };
  t.Append();
  t.FieldByName("Id").SetAsString("e");
  t.FieldByName("Name").SetAsString("Eva");
  t.Post();
  // Gives the first AfterScroll of the list, as the posted "e" was current; the second comes from
  // the delete, which makes "b" current.
  t.First();
  t.Delete();
  const std::vector<std::string> want = {"OnNewRecord",  "AfterInsert", "Change:Eva",
                                         "BeforePost",   "AfterPost",   "AfterScroll",
                                         "BeforeDelete", "AfterDelete", "AfterScroll"};
  EXPECT_EQ(log, want);
  EXPECT_EQ(t.FieldByName("Id").AsString(), "b");
  // Scrolling while editing posts first.
  log.clear();
  t.Edit();
  t.FieldByName("Name").SetAsString("Bob");
  t.Next();
  EXPECT_EQ(log,
            (std::vector<std::string>{"Change:Bob", "BeforePost", "AfterPost", "AfterScroll"}));
  // A failing before-post handler leaves the record in edit.
  t.BeforePost = [](TDataSet&) { throw EKVRDatasetError("refused"); };
  t.Edit();
  t.FieldByName("Name").SetAsString("X");
  EXPECT_THROW(t.Post(), EKVRDatasetError);
  EXPECT_EQ(t.State(), TDataSetState::dsEdit);
}

// Works on its own table m. The handler fills Double for the current record, so 4 and 5 give 8 and
// 10, and moving between the records must show each one's own result.
TEST_F(MemTableTest, CalculatedFields) {
  TKVRMemTable m("m");
  m.AddField("Qty", TFieldType::ftInteger);
  m.AddField("Double", TFieldType::ftInteger, 0, TFieldKind::fkCalculated);
  int calls = 0;
  m.OnCalcFields = [&](TDataSet& ds) {
    // Checked only to be above zero, which leaves open how often the dataset recalculates.
    ++calls;
    ds.FieldByName("Double").SetAsInteger(ds.FieldByName("Qty").AsInteger() * 2);
    EXPECT_THROW(ds.FieldByName("Qty").SetAsInteger(1),
                 EKVRDatasetError);  // data fields are read-only here
  };
  m.Open();
  m.Append();
  m.FieldByName("Qty").SetAsInteger(4);
  m.Post();
  EXPECT_EQ(m.FieldByName("Double").AsInteger(), 8);
  m.Append();
  m.FieldByName("Qty").SetAsInteger(5);
  m.Post();
  m.First();
  EXPECT_EQ(m.FieldByName("Double").AsInteger(), 8);
  m.Next();
  EXPECT_EQ(m.FieldByName("Double").AsInteger(), 10);
  EXPECT_GT(calls, 0);
  EXPECT_FALSE(m.FieldByName("Double").CanModify());
}

TEST_F(MemTableTest, FilterExpressions) {
  struct Case {
    const char* filter;
    int count;
  };
  // Worked from Ana 1, Beto 5, bea 10 and O'Brien 0. The star in 'b*' is a wildcard and finds Beto
  // and bea; "Qty >= 1 and Qty < 10" finds 1 and 5; '%e%' finds all but Ana. An empty filter lets
  // all four through.
  const std::vector<Case> cases = {
      {"Name = 'ana'", 1},          {"Name = 'b*'", 2},
      {"Name <> 'Ana'", 3},         {"Qty > 1", 2},
      {"Qty >= 1 and Qty < 10", 2}, {"Qty = 0 or Name = 'Beto'", 2},
      {"not (Qty > 1)", 2},         {"Name like '%e%'", 3},
      {"Name not like 'B%'", 2},    {"Id in ('a','c','z')", 2},
      {"Id not in ('a')", 3},       {"Name = 'O''Brien'", 1},
      {"[Name] = \"BEA\"", 1},      {"Qty is null", 0},
      {"Qty is not null", 4},       {"", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    t.SetFilter(c.filter);
    t.SetFiltered(true);
    EXPECT_EQ(t.RecordCount(), c.count);
    t.SetFiltered(false);
    EXPECT_EQ(t.RecordCount(), 4);
  }
  t.SetFilter("Qty > 1");
  t.SetFiltered(true);
  // An unknown field, an unclosed string and an unclosed parenthesis must each fail in SetFilter
  // itself, and leave the view at Beto and bea.
  EXPECT_THROW(t.SetFilter("Nope = 1"), EKVRDatasetError);
  EXPECT_THROW(t.SetFilter("Name = 'x"), EKVRDatasetError);
  EXPECT_THROW(t.SetFilter("(Qty > 1"), EKVRDatasetError);
  EXPECT_EQ(t.Filter(), "Qty > 1");  // a bad expression leaves the old one in force
  EXPECT_EQ(t.RecordCount(), 2);
}

TEST_F(MemTableTest, LocateAndNavigation) {
  // The options are CaseInsensitive, then PartialKey. With the defaults, as in the next call,
  // "BETO" does not find Beto.
  EXPECT_TRUE(t.Locate("Name", {"BETO"}, {true, false}));
  EXPECT_EQ(t.RecNo(), 2);
  EXPECT_FALSE(t.Locate("Name", {"BETO"}));
  EXPECT_EQ(t.RecNo(), 2);  // a failed locate does not move
  // Values are given as text, one for each field named, so "10" has to match the integer 10.
  EXPECT_TRUE(t.Locate("Name;Qty", {"bea", "10"}));
  EXPECT_EQ(t.FieldByName("Id").AsString(), "c");
  EXPECT_TRUE(t.Locate("Name", {"O'B"}, {false, true}));
  EXPECT_THROW(t.Locate("Name;Qty", {"x"}), EKVRDatasetError);
  t.Last();
  EXPECT_TRUE(t.Eof());
  t.Next();
  EXPECT_TRUE(t.Eof());
  t.First();
  EXPECT_TRUE(t.Bof());
  int seen = 0;
  // Reaches four only if Eof stays false on the last row and turns true on the Next past it. Last,
  // in contrast, sets Eof at once.
  for (t.First(); !t.Eof(); t.Next()) ++seen;
  EXPECT_EQ(seen, 4);
  t.SetRecNo(3);
  EXPECT_EQ(t.FieldByName("Id").AsString(), "c");
  t.EmptyTable();
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_EQ(t.RecNo(), 0);
  EXPECT_THROW(t.Delete(), EKVRDatasetError);
  t.Edit();  // editing an empty table inserts
  EXPECT_EQ(t.State(), TDataSetState::dsInsert);
  t.Cancel();
}

TEST_F(MemTableTest, IndexOrdersTheView) {
  // Walking the view moves the current record, so checks of that record have to come before the
  // call to ids.
  auto ids = [&] {
    std::string out;
    for (t.First(); !t.Eof(); t.Next()) out += t.FieldByName("Id").AsString();
    return out;
  };
  ASSERT_TRUE(t.Locate("Id", {"c"}));
  // Blind to case, bea sorts between Ana and Beto; by plain character codes it would come after
  // O'Brien and give "abdc".
  t.SetIndexFieldNames("Name");
  EXPECT_EQ(t.FieldByName("Id").AsString(), "c");  // the current record stays current
  EXPECT_EQ(ids(), "acbd");                        // Ana, bea, Beto, O'Brien
  AddRow(t, "e", "Aaron", 3);
  EXPECT_EQ(t.FieldByName("Id").AsString(), "e");
  EXPECT_EQ(ids(), "eacbd");
  // Qty 0, 1, 3, 5, 10 gives d, a, e, b, c. Once the filter is on, d and a drop out and the rest
  // keep that order.
  t.SetIndexFieldNames("Qty;Id");
  EXPECT_EQ(ids(), "daebc");
  t.SetFilter("Qty > 1");
  t.SetFiltered(true);
  EXPECT_EQ(ids(), "ebc");
  EXPECT_THROW(t.SetIndexFieldNames("Nope"), EKVRDatasetError);
  // Without an index the rows return to the order they were added in: "e" is last, though the
  // index by Name had shown it first.
  t.SetIndexFieldNames("");
  t.SetFiltered(false);
  EXPECT_EQ(ids(), "abcde");
}

// EditingChanged asks Editing() during the callback, so the log shows the state the link sees at
// that moment.
class RecordingLink : public TDataLink {
 public:
  std::vector<std::string> log;

 protected:
  void ActiveChanged() override { log.push_back("active"); }
  void DataSetChanged() override { log.push_back("changed"); }
  void EditingChanged() override { log.push_back(Editing() ? "editing" : "browsing"); }
  void RecordChanged(TField* f) override {
    log.push_back("record:" + (f ? f->FieldName : std::string()));
  }
  void DataSetScrolled() override { log.push_back("scrolled"); }
};

TEST_F(MemTableTest, DataSourcesNotifyTheirLinks) {
  // Declared outside the source's scope, so that the source is destroyed while the link is still
  // attached to it.
  auto link = std::make_unique<RecordingLink>();
  {
    TDataSource ds("dsMaster");
    link->SetDataSource(&ds);
    ds.SetDataSet(&t);
    EXPECT_TRUE(link->Active());
    int dataChanges = 0;
    ds.OnDataChange = [&](TDataSource&, TField*) { ++dataChanges; };
    link->log.clear();
    // Scrolls from the last row, where set-up left the table, to the first. The later Post reports
    // the return to browse before the changed data.
    t.First();
    t.Edit();
    t.FieldByName("Name").SetAsString("Ann");
    t.Post();
    EXPECT_EQ(link->log, (std::vector<std::string>{"scrolled", "editing", "record:Name", "browsing",
                                                   "changed"}));
    EXPECT_GT(dataChanges, 0);
    link->log.clear();
    // Moves made while controls are disabled are not queued: two calls to Next give a single
    // "changed" on enabling. The calls are counted, so nested pairs work.
    t.DisableControls();
    t.Next();
    t.Next();
    EXPECT_TRUE(link->log.empty());
    t.EnableControls();
    EXPECT_EQ(link->log, (std::vector<std::string>{"changed"}));
  }
  // The source is gone: the link and the dataset forgot it.
  EXPECT_EQ(link->DataSource(), nullptr);
  // Would reach a destroyed source if the table still held its address.
  t.Next();
  // A link that outlives the dataset's source of a destroyed dataset.
  auto mem = std::make_unique<TKVRMemTable>("temp");
  TDataSource ds2;
  ds2.SetDataSet(mem.get());
  link->SetDataSource(&ds2);
  // The dataset goes before its source here. The source must drop its pointer, and the link,
  // though still attached, then counts as inactive.
  mem.reset();
  EXPECT_EQ(ds2.DataSet(), nullptr);
  EXPECT_FALSE(link->Active());
}

// A dataset whose open gives the columns it is told.
class TColumnsDataSet : public TDataSet {
 public:
  using TDataSet::TDataSet;
  std::vector<TKVRDBColumn> Columns;

 protected:
  // Columns is read anew at each open, so a test changes it between Close and Open. The single row
  // has one value per column.
  void DoOpen(std::vector<Row>& rows) override {
    SetDataColumns(Columns);
    rows.assign(1, Row(Columns.size()));
  }
};

std::vector<TKVRDBColumn> ColumnsNamed(const std::vector<std::string>& names) {
  std::vector<TKVRDBColumn> out;
  for (const auto& n : names) out.push_back({n, TFieldType::ftString, 0, "main", "t", n});
  return out;
}

std::vector<std::string> FieldNames(const TDataSet& ds) {
  std::vector<std::string> out;
  for (int i = 0; i < ds.FieldCount(); ++i) out.push_back(ds.Field(i).FieldName);
  return out;
}

TEST(DataColumns, NamesAreFoundBlindToCaseAndRepeatedOnesNumbered) {
  TColumnsDataSet ds("ds");
  // Repeats are counted without regard to case but keep their own spelling: "id" becomes "id_1"
  // and the last "Id" becomes "Id_2".
  ds.Columns = ColumnsNamed({"Id", "Amount", "id", "AMOUNT", "Id"});
  ds.Open();
  EXPECT_EQ(FieldNames(ds), (std::vector<std::string>{"Id", "Amount", "id_1", "AMOUNT_1", "Id_2"}));
  for (const auto& [name, index] : std::vector<std::pair<std::string, int>>{
           {"ID", 0}, {"amount", 1}, {"Id_1", 2}, {"amount_1", 3}, {"ID_2", 4}}) {
    ASSERT_NE(ds.FindField(name), nullptr) << name;
    EXPECT_EQ(ds.FindField(name)->Index(), index) << name;
  }
  EXPECT_EQ(ds.FindField("Id_3"), nullptr);
  EXPECT_EQ(ds.FindField(""), nullptr);
  // A wide record: every one of its columns found, none taken for another.
  TColumnsDataSet wide("wide");
  std::vector<std::string> names;
  // The names share a long beginning and differ only in their digits, so near matches have to be
  // told apart.
  for (int i = 0; i < 300; ++i) names.push_back("COLUMNA_" + std::to_string(i));
  wide.Columns = ColumnsNamed(names);
  wide.Open();
  for (int i = 0; i < 300; ++i) {
    const TField* f = wide.FindField("columna_" + std::to_string(i));
    ASSERT_NE(f, nullptr) << i;
    EXPECT_EQ(f->Index(), i);
  }
  EXPECT_EQ(wide.FindField("COLUMNA_300"), nullptr);
  // Only A to Z fold: the signs beside them and accented letters stay what
  // they are, at every place of a long name.
  TColumnsDataSet signs("signs");
  signs.Columns = ColumnsNamed({"A@[Z`{", "LONG_NAME_OF_SEVENTEEN", "AÑO", "año_2"});
  signs.Open();
  // Flipping one bit turns A to Z into small letters, but would also turn "@" into "`", "[" into
  // "{" and, in UTF-8, "Ñ" into "ñ"; the misses listed here catch that. The long name is tried
  // with its last letter in the other case and with it cut off.
  for (const auto& [name, found] : std::vector<std::pair<std::string, bool>>{
           {"a@[z`{", true}, {"a`{z@[", false}, {"A@[Z`[", false}, {"long_name_of_seventeen", true},
           {"LONG_NAME_OF_SEVENTEEn", true}, {"LONG_NAME_OF_SEVENTEE", false}, {"aÑo", true},
           {"año", false}, {"AÑO_2", false}, {"AñO_2", true}})
    EXPECT_EQ(signs.FindField(name) != nullptr, found) << name;
}

TEST(DataColumns, OpeningAgainKeepsTheFieldsAndFollowsNewColumns) {
  TColumnsDataSet ds("ds");
  ds.Columns = ColumnsNamed({"Id", "Name", "Qty"});
  ds.Open();
  TField& calc = ds.AddField("Total", TFieldType::ftFloat, 0, TFieldKind::fkCalculated);
  // The addresses are kept to tell a field that survived reopening from a new one of the same
  // name.
  TField* id = ds.FindField("Id");
  TField* qty = ds.FindField("Qty");
  ds.Close();
  // The same columns, a table of another database: the same fields, described anew.
  ds.Columns = ColumnsNamed({"Id", "Name", "Qty"});
  ds.Columns[2].Type = TFieldType::ftInteger;
  ds.Columns[2].BaseSchema = "other";
  ds.Open();
  EXPECT_EQ(ds.FindField("id"), id);
  EXPECT_EQ(ds.FindField("QTY"), qty);
  EXPECT_EQ(qty->DataType, TFieldType::ftInteger);
  EXPECT_EQ(qty->OriginSchema, "other");
  EXPECT_EQ(ds.FindField("total"), &calc);
  ds.Close();
  // Other columns: those of the same name kept, the gone one no longer found,
  // the calculated field after the data ones.
  ds.Columns = ColumnsNamed({"QTY", "Price", "Id"});
  ds.Open();
  // The kept field holds on to its first spelling, "Qty", though the column now comes as "QTY".
  // Positions do follow the columns: Id moves from 0 to 2.
  EXPECT_EQ(FieldNames(ds), (std::vector<std::string>{"Qty", "Price", "Id", "Total"}));
  EXPECT_EQ(ds.FindField("Qty"), qty);
  EXPECT_EQ(ds.FindField("Id"), id);
  EXPECT_EQ(ds.FindField("Id")->Index(), 2);
  EXPECT_EQ(ds.FindField("Name"), nullptr);
  EXPECT_EQ(ds.FindField("Total"), &calc);
  EXPECT_EQ(calc.Index(), 3);
  ds.Close();
  // Fewer columns than before: the rest are gone.
  ds.Columns = ColumnsNamed({"Qty"});
  ds.Open();
  EXPECT_EQ(FieldNames(ds), (std::vector<std::string>{"Qty", "Total"}));
  EXPECT_EQ(ds.FindField("Price"), nullptr);
}

TEST(SQLFirstFromTable, FindsTheUpdateTable) {
  struct Case {
    const char* sql;
    const char* schema;
    const char* table;
  };
  // In turn: a leading comment and backquotes; a FROM inside a subquery, which must not yield
  // "other"; the word inside a string; small letters with extra blanks; and no FROM at all, which
  // gives empty names.
  const std::vector<Case> cases = {
      {"/*tag*/SELECT * FROM `ent1`.`items` WHERE 1=1", "ent1", "items"},
      {"SELECT [a].*, (SELECT x FROM other) AS y FROM \"e\".\"items\" [a] JOIN \"e\".\"g\" ON 1=1",
       "e", "items"},
      {"SELECT 'from x' AS t, b FROM items WHERE 1", "", "items"},
      {"select c from    db.tab", "db", "tab"},
      {"SELECT 1", "", ""},
  };
  for (const auto& c : cases) {
    std::string s, t;
    SQLFirstFromTable(c.sql, s, t);
    EXPECT_EQ(s, c.schema) << c.sql;
    EXPECT_EQ(t, c.table) << c.sql;
  }
}

}  // namespace
}  // namespace kvr
