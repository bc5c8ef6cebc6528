// Bare list and edit forms over a test table, driven headless: list, open,
// edit, save, delete, a lookup and a picker, with the open-forms stack.
#include <gtest/gtest.h>

#include "core/forms/BareTestForms.h"
#include "core/web/HeadlessDriver.h"

namespace kvr::bareforms {
namespace {

// Drives the items list, its edit form and the groups picker through a headless session. SetUp
// fills the tables and sets MainList before the session starts, and the first page render opens
// the list's data. The tests then fire control events by name and check the active form, the
// breadcrumb, the control values and the rows read straight from the database. Within a test each
// step builds on the ones before it, so the order of events matters.
class BareForms : public ::testing::Test {
 protected:
  void SetUp() override {
    if (db.Skip()) GTEST_SKIP() << db.Why();
    FillTestRows(db);
    db.MainForm = MainList;
    d.NewSession();
    d.Page();
  }
  // ASSERT_EQ leaves only this helper: on a status other than 200 the failure is recorded, html
  // keeps its former value and the calling test goes on with its next line.
  void Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    ASSERT_EQ(a.Status, 200) << c << " " << e << ": " << a.Error;
    html = a.Html;
  }
  std::string Active() const { return d.ActiveForm()->Name(); }
  std::string Crumb() { return Sess(d.App()).GKVRIWFormsManager.IWFormBreadCrumb(); }
  // A row comes back as one string, its columns joined by | and a NULL as an empty part. A deleted
  // record gives an empty vector.
  std::vector<std::string> Item(const std::string& id) {
    return db.Rows(
        "SELECT [Code],[Description],[Group_Id],[Type_Code],[Company] FROM *database*.[items_test] "
        "WHERE "
        "[Id]='" +
        id + "'");
  }

  // The sort makes the result independent of the order in which a save writes its log rows:
  // Description comes before Type_Code.
  std::vector<std::string> Log() {
    return db.Rows(
        "SELECT [Action_Type],[Field_Name],[Old_Value],[New_Value],[Form],[User_Id],[Company] "
        "FROM *database*.[log_updates] ORDER BY [Action_Type],[Field_Name]");
  }

  // db is declared before d because d is built on it and has to be destroyed first.
  testkit::TFormsTestKit db;
  HeadlessDriver d{db};
  std::string html;
};

TEST_F(BareForms, ListOpenEditSaveWithLookupAndPicker) {
  ASSERT_EQ(Active(), "frmTestItemsQuery");
  EXPECT_EQ(d.Get<TIWGrid>("gridDataQuery").Source->RowCount(), 2u);  // the company's rows only
  EXPECT_NE(d.Page().find("Hammer"), std::string::npos);

  Fire("gridDataQuery", "dblclick", "i1");
  ASSERT_EQ(Active(), "frmTestItemsEdit");
  EXPECT_EQ(Crumb(), "frmTestItemsQuery->frmTestItemsEdit");
  EXPECT_EQ(d.Get<TIWEdit>("edtCode").Value(), "A1");
  EXPECT_EQ(d.Get<TIWEdit>("edtGroupDescription").Value(), "Tools");

  d.Set("edtDescription", "Hammer XL");
  Fire("btnPost", "click");
  EXPECT_EQ(Item("i1"),
            std::vector<std::string>{"A1|Hammer XL|A1|SI|c1"});  // the list's fixed field too
  EXPECT_EQ(Log(),
            (std::vector<std::string>{"Edit|Description|Hammer|Hammer XL|frmTestItemsEdit|u1|c1",
                                      "Edit|Type_Code||SI|frmTestItemsEdit|u1|c1"}));

  // Saving leaves the edit form open, so the picker is opened from the same record.
  Fire("btnGroup", "click");
  ASSERT_EQ(Active(), "frmTestGroupsQuery");
  EXPECT_EQ(Crumb(), "frmTestItemsQuery->frmTestItemsEdit->frmTestGroupsQuery");
  EXPECT_TRUE(d.Get<TIWButton>("btnSelect").Visible);
  EXPECT_FALSE(d.Get<TIWButton>("btnNew").Visible);  // a select-only picker
  Fire("gridDataQuery", "select", "B2");
  Fire("btnSelect", "click");
  ASSERT_EQ(Active(), "frmTestItemsEdit");
  EXPECT_EQ(Crumb(), "frmTestItemsQuery->frmTestItemsEdit");
  EXPECT_EQ(d.Get<TIWEdit>("edtGroupId").Value(), "B2");
  EXPECT_EQ(d.Get<TIWEdit>("edtGroupDescription").Value(), "Parts");
  Fire("btnPost", "click");
  EXPECT_EQ(Item("i1"), std::vector<std::string>{"A1|Hammer XL|B2|SI|c1"});

  Fire("btnBack", "click");
  ASSERT_EQ(Active(), "frmTestItemsQuery");
  EXPECT_EQ(Crumb(), "frmTestItemsQuery");
  // The new text was saved after the list's first render, so finding it shows that the list read
  // its rows again.
  EXPECT_NE(d.Page().find("Hammer XL"), std::string::npos);
}

TEST_F(BareForms, NewRecordDeleteAndReadOnlyRecord) {
  Fire("btnNew", "click");
  ASSERT_EQ(Active(), "frmTestItemsEdit");
  // InsertRecord has already given the record its id before the first save; the id is kept to find
  // the row later in the table, the grid and the log.
  const std::string id = static_cast<TfrmTestItemsEdit&>(*d.ActiveForm()).KVRFormEdit.CurrentId;
  ASSERT_EQ(id.size(), 10u);
  d.Set("edtCode", "N9");
  d.Set("edtDescription", "Nuevo");
  Fire("btnPost", "click");
  EXPECT_EQ(Item(id), std::vector<std::string>{"N9|Nuevo||SI|c1"});
  Fire("btnBack", "click");
  EXPECT_EQ(d.Get<TIWGrid>("gridDataQuery").Source->RowCount(), 3u);

  Fire("gridDataQuery", "dblclick", id);
  EXPECT_EQ(d.Get<TIWEdit>("edtCode").Value(), "N9");
  Fire("btnDelete", "click");
  ASSERT_EQ(Active(), "frmTestItemsQuery");
  EXPECT_TRUE(Item(id).empty());
  EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM *database*.[log_updates] WHERE [Action_Type]='Delete' "
                    "AND [Record]='" +
                    id + "'"),
            std::vector<std::string>{"11"});  // ten columns and the calculated description
  EXPECT_EQ(d.Get<TIWGrid>("gridDataQuery").Source->RowCount(), 2u);

  // A record at status 10 takes no change from the form.
  Fire("gridDataQuery", "dblclick", "i3");
  d.Set("edtDescription", "changed");
  Fire("btnPost", "click");
  // Type_Code stays empty as well: the refused save does not write the list's fixed value SI
  // either.
  EXPECT_EQ(Item("i3"), std::vector<std::string>{"A3|Nail|A1||c1"});
}

}  // namespace
}  // namespace kvr::bareforms
