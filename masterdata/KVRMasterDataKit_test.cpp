// The master-data kit on the forms test kit: a pair of the kit's over
// the company's business units with every hook: labels from empty, missing
// and failing keys, the ledger mirror, the delete guard with a failing
// probe, the three group-code variants and the writing buttons that follow
// the save button.
#include "masterdata/KVRMasterDataKit.h"

#include <gtest/gtest.h>

#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "masterdata/KVRMasterDataForms.h"
#include "masterdata/formGroupCodes.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using namespace web;
using S = TKVRCatalogueScope;

// The kit's rules (group-code kinds, the guard's refusal, link sources) are
// the forms library's: core/forms/KVRBusinessKit_test.cpp.

// A pair of the kit's over the company's business units.
const TKVRMasterDataPair kUnitsPair{
    .QueryClass = "TfrmKitUnitsQuery",
    .EditClass = "TfrmKitUnitsEdit",
    .Catalogue = {.Table = "business_units",
                  .Scope = S::Company,
                  .ListCaption = "Unidades",
                  .Columns = {{"Code", "Código"}, {"Name", "Nombre"}},
                  .Order = "*orderby*",
                  .Fields = {{"Code", "Código"}, {"Name", "Nombre"}}},
    .Mirror = {.Type = "4", .AuxiliaryField = "Code", .DescriptionField = "Name"}};

// One form that carries the business kit's helpers the tests need: two labels, a picker, two
// delete probes and ten group codes, over the fields of kUnitsPair.
class TfrmKitUnitsEdit : public TfrmMasterDataEdit {
 public:
  explicit TfrmKitUnitsEdit(TIWApplication& app) : TfrmMasterDataEdit(app, kUnitsPair) {
    // The key in Certificate_Id is looked up in certificates within the user's company, and Number
    // becomes the label's text. Unit u3 holds cer9, a certificate of company c2, so its label
    // stays empty.
    AddLabel({"CertificateNumber", 40, "Certificate_Id", "certificates", S::Company, "Number"});
    // The table does not exist on purpose: each lookup with a key fails, which must leave the
    // label empty and the form open.
    AddLabel({"Broken", 40, "Certificate_Id", "no_such_table", S::Company, "Description"});
    BindLabel(grpCatalogue, "txtCertificate", "CertificateNumber", "Certificado");
    // The list is named by its class name alone. The test of the writing buttons relies on this
    // name having no form behind it, so that a click is answered with a notification.
    AddPicker(grpCatalogue, "selectCertificate", "TfrmCertificatesQuery", "Certificate_Id", "",
              "Number");
    // The order of the probes is the order of their captions in the refusal: a unit found by both
    // gives "Sectores, Seguridad.".
    AddDeleteProbe({"Sectores", "sectors_link_business_units", "Business_Unit_Id"});
    AddDeleteProbe({"Seguridad", "security_group_business_units", "Business_Unit_Id"});
    // The prefix of the ten kinds: a field's number is added with two digits, so field 1 takes
    // "BuUn01" and field 10 "BuUn10".
    DeclareGroupCodes("BuUn");
    auto& tab = AddTab("tabUserFields", "Campos de Usuario");
    // The three variants name their controls differently, which the tests must follow: for field 3
    // the picker is selectGroupCode3, without a zero, while the catalogue button is
    // btnCatalogGroupCodes03; the drop-downs are padded too, as in ddwGroupCode05.
    for (int n = 1; n <= 10; ++n) {
      AddGroupCodeButton(tab, n);
      AddGroupCodeDropDown(tab, n, "Grupo");
      AddGroupCodeCatalogButton(tab, n);
    }
  }
  using TfrmMasterDataEdit::DeleteGuard;
};
using TfrmKitUnitsQuery = TfrmMasterDataQueryOf<kUnitsPair, TfrmKitUnitsEdit>;

// The same units with a probe that cannot look.
const TKVRMasterDataPair kBrokenPair{.QueryClass = "TfrmKitBrokenQuery",
                                     .EditClass = "TfrmKitBrokenEdit",
                                     .Catalogue = kUnitsPair.Catalogue};
class TfrmKitBrokenEdit : public TfrmMasterDataEdit {
 public:
  // The first probe can look and finds nothing for u4, so the outcome rests on the second one,
  // whose statement fails.
  explicit TfrmKitBrokenEdit(TIWApplication& app) : TfrmMasterDataEdit(app, kBrokenPair) {
    AddDeleteProbe({"Sectores", "sectors_link_business_units", "Business_Unit_Id"});
    AddDeleteProbe({"Nada", "no_such_table", "Business_Unit_Id"});
  }
};
using TfrmKitBrokenQuery = TfrmMasterDataQueryOf<kBrokenPair, TfrmKitBrokenEdit>;

// Items with their tag links and the guard over documents and journals.
const TKVRMasterDataPair kItemsPair{.QueryClass = "TfrmKitItemsQuery",
                                    .EditClass = "TfrmKitItemsEdit",
                                    .Catalogue = {.Table = "items",
                                                  .Scope = S::Company,
                                                  .ListCaption = "Productos",
                                                  .Columns = {{"Item_Number", "Número"}},
                                                  .Fields = {{"Description", "Descripción"}}}};
class TfrmKitItemsEdit : public TfrmMasterDataEdit {
 public:
  explicit TfrmKitItemsEdit(TIWApplication& app) : TfrmMasterDataEdit(app, kItemsPair) {
    // Links are rows of items_links whose Item_Id holds the item's Id; AddLink writes them and
    // datasetLinks reads them back.
    DeclareLinks("items_links", "Item_Id");
    AddLinkButton(grpCatalogue, "selectTags", TKVRLinkKind::Tag);
    // Each probe names its own column, since the two tables call the item differently: Item_Id in
    // the documents, Item in the journals.
    AddDeleteProbe({"Ventas/Compras", "purchases_sales_detail", "Item_Id"});
    AddDeleteProbe({"Pólizas", "gl_journals_detail", "Item"});
  }
  using TfrmMasterDataEdit::DeleteGuard;
};

class MasterDataKitTest : public ::testing::Test {
 protected:
  // The group-code pickers open the group-code list by its class name.
  static void SetUpTestSuite() { RegisterMasterDataForms(); }
  // GTEST_SKIP returns from SetUp, so nothing below runs when the kit cannot start. The four units
  // cover the cases of a key: u1 has a certificate of its company, u2 an empty key, u3 another
  // company's certificate and u4 a key without a row.
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    kit.Exec(
        "INSERT INTO *database*.[business_units] ([Id],[Company],[Code],[Name],[Certificate_Id]) "
        "VALUES "
        "('u1','c1','MTZ','Matriz','cer1'),('u2','c1','NTE','Norte',''),('u3','c1','SUR','Sur','"
        "cer9'),"
        "('u4','c1','OTE','Oriente','nada')");
    kit.Exec(
        "INSERT INTO *database*.[certificates] ([Id],[Company],[Number]) VALUES "
        "('cer1','c1','30001'),('cer9','c2','30009')");
    // Two rows share kind BuUn10 in c1. The others each differ in one respect, number (g01),
    // company (x10) or prefix (i10), so a list that drops one of these conditions shows a row too
    // many.
    kit.Exec(
        "INSERT INTO *database*.[group_codes] ([Id],[Company],[Code],[Item]) VALUES "
        "('g01','c1','BuUn01','Uno'),('g10','c1','BuUn10','Diez'),('g10b','c1','BuUn10','Diez B'),"
        "('x10','c2','BuUn10','Ajeno'),('i10','c1','Item10','De productos')");
    Letters("AEID");
  }
  // Letters are kept by form name, the class name without its "T", so a list and its edit form can
  // hold different ones. The items form is not among these; its tests set their own.
  void Letters(const std::string& letters) {
    for (const char* f : {"frmKitUnitsQuery", "frmKitUnitsEdit", "frmKitBrokenQuery",
                          "frmKitBrokenEdit", "frmGroupCodesQuery", "frmGroupCodesEdit"})
      kit.Letters(f, letters);
  }
  // For events that must succeed. A test that expects a refusal calls d.Fire itself, because this
  // one reports any status other than 200.
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << ": " << a.Error;
    return a;
  }
  // Opens a unit of the list.
  template <class TList = TfrmKitUnitsQuery>
  TfrmMasterDataEdit& Open(const std::string& id) {
    // Goes the way a user does: opens the list, selects the row by its Id and presses its edit
    // button. A notification on the way counts as a failure, and the form returned is the driver's
    // active one.
    kit.OpenList<TList>(d);
    Fire("gridDataQuery", "select", id);
    auto a = Fire("gridDataQuery", "btn", "edit");
    for (auto& n : a.Notifications) ADD_FAILURE() << id << ": " << n.Text;
    auto* f = dynamic_cast<TfrmMasterDataEdit*>(d.ActiveForm());
    EXPECT_NE(f, nullptr) << id << ": " << kit.Data(d.App()).FatalError;
    return *f;
  }
  // The pager's event takes a position, so the tab is searched by name and its index sent; tabs
  // can be reordered without touching the tests. A name that no page has fires nothing.
  void ShowTab(const std::string& name) {
    const auto pages = d.Get<TIWTabs>("tabsPager").Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i]->Name() == name) Fire("tabsPager", "select", std::to_string(i));
  }
  // Takes the row keys from the grid's source in its order, so comparing the result checks both
  // which rows are listed and how they are sorted.
  std::vector<std::string> Listed() {
    auto& g = d.Get<TIWGrid>("gridDataQuery");
    std::vector<std::string> out;
    for (size_t r = 0; r < g.Source->RowCount(); ++r) out.push_back(g.Source->RowKey(r));
    return out;
  }

  testkit::TFormsTestKit kit;
  // Built on kit, so it must stay declared after it: members are constructed in the order of
  // declaration and destroyed in reverse.
  HeadlessDriver d{kit};
};

TEST_F(MasterDataKitTest, LabelsOfEmptyMissingAndFailingKeysAreEmpty) {
  struct Case {
    const char* id;
    const char* number;
  } cases[] = {{"u1", "30001"}, {"u2", ""}, {"u3", ""}, {"u4", ""}};
  for (const auto& k : cases) {
    // Emptied before each unit, so an error logged for the one before cannot count for this one.
    kit.Session().LogErrors.clear();
    auto& f = Open(k.id);
    EXPECT_EQ(kit.Data(d.App()).FatalError, "") << k.id;
    // Read straight after opening, with no event in between: the labels must already be filled by
    // the first render.
    EXPECT_EQ(f.dataset1Labels.FieldByName("CertificateNumber").AsString(), k.number)
        << k.id << ": first render";
    EXPECT_EQ(d.Get<TIWEdit>("txtCertificate").Value(), k.number) << k.id;
    EXPECT_EQ(f.dataset1Labels.FieldByName("Broken").AsString(), "") << k.id;
    EXPECT_EQ(f.tabsPager.Pages()[static_cast<size_t>(f.tabsPager.ActivePage)], &f.tabCatalogue)
        << k.id;
    // A key that is looked for with a failing statement leaves its reason.
    const auto& errors = kit.Data(d.App()).KVRUserSession().LogErrors;
    // rfind with position 0 asks whether the text starts with the prefix; the database's own
    // message after it is left open.
    const bool logged =
        !errors.empty() && errors.back().rfind("frmKitUnitsEdit Labels: Error", 0) == 0;
    // Only u2 has an empty key, for which no statement runs and nothing is logged. The keys of the
    // other three all reach no_such_table and fail there, even where the certificate itself was
    // found.
    EXPECT_EQ(logged, std::string(k.id) != "u2") << k.id;
  }
}

TEST_F(MasterDataKitTest, AfterPostTheRecordIsMirroredIntoTheLedgerAuxiliaries) {
  auto& f = Open("u2");
  d.Set("ediName", "Norte Dos");
  Fire("btnToolBarPost", "click");
  // The ledger row takes the unit's own Id. Its texts come from the pair's mirror: Code gives NTE,
  // Name the new name, and 4 is the mirror's Type.
  EXPECT_EQ(kit.Rows("SELECT [Auxiliary],[Description],[Type],[Company] FROM "
                     "*database*.[gl_auxiliaries] WHERE "
                     "[Id]='u2'"),
            std::vector<std::string>{"NTE|Norte Dos|4|c1"});
  d.Set("ediName", "Norte Tres");
  Fire("btnToolBarPost", "click");
  // The second save must update the row of the first: a second row under the same Id would give
  // two results here.
  EXPECT_EQ(kit.Rows("SELECT [Description] FROM *database*.[gl_auxiliaries] WHERE [Id]='u2'"),
            std::vector<std::string>{"Norte Tres"});
  EXPECT_EQ(f.KVRFormEdit.CurrentId, "u2");
}

TEST_F(MasterDataKitTest, TheDeleteGuardKeepsARecordOthersReferTo) {
  // u1 is found twice in the sectors and once in security, u3 once in the sectors, u2 nowhere. The
  // two rows of u1 must still name "Sectores" only once.
  kit.Exec(
      "INSERT INTO *database*.[sectors_link_business_units] "
      "([Id],[Sector_Id],[Business_Unit_Id],[Company]) VALUES "
      "('l1','s1','u1','c1'),('l2','s2','u1','c1'),('l3','s1','u3','c1')");
  kit.Exec(
      "INSERT INTO *database*.[security_group_business_units] ([Id],[Group_Id],[Business_Unit_Id]) "
      "VALUES "
      "('b1','g1','u1')");
  const std::string prefix = "Error: El registro no puede ser borrado, se tiene información en: ";
  struct Case {
    const char* id;
    std::string refusal;
  } cases[] = {{"u1", prefix + "Sectores, Seguridad."}, {"u3", prefix + "Sectores."}, {"u2", ""}};
  for (const auto& k : cases) {
    Open(k.id);
    Fire("btnToolBarDelete", "click");
    // The delete button only asks. The guard's answer and the deletion come with the confirmation,
    // so the notifications are read from this answer.
    auto a = d.Confirm(true);
    ASSERT_EQ(a.Status, 200) << k.id << ": " << a.Error;
    const bool kept = !kit.Rows("SELECT [Id] FROM *database*.[business_units] WHERE [Id]='" +
                                std::string(k.id) + "'")
                           .empty();
    // Checked in the table and not only by the message: a refused record is still there, and u2,
    // which nothing refers to, is gone.
    EXPECT_EQ(kept, !k.refusal.empty()) << k.id;
    if (k.refusal.empty()) continue;
    ASSERT_EQ(a.Notifications.size(), 1u) << k.id;
    EXPECT_EQ(a.Notifications[0].Text, k.refusal) << k.id;
  }
  // A probe that cannot look keeps the record and says why.
  kit.Letters("frmKitBrokenEdit", "AEID");
  auto& broken = Open<TfrmKitBrokenQuery>("u4");
  Fire("btnToolBarDelete", "click");
  auto a = d.Confirm(true);
  ASSERT_EQ(a.Notifications.size(), 1u);
  EXPECT_EQ(a.Notifications[0].Text.rfind("Error", 0), 0u) << a.Notifications[0].Text;
  EXPECT_NE(a.Notifications[0].Text.find("no_such_table"), std::string::npos)
      << a.Notifications[0].Text;
  EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[business_units] WHERE [Id]='u4'"),
            std::vector<std::string>{"u4"});
  // The refused deletion also leaves the user on the record's form and does not return to the
  // list.
  EXPECT_EQ(d.ActiveForm(), &broken);
}

TEST_F(MasterDataKitTest, GroupCodePickerTenListsAndCreatesOnlyItsKind) {
  auto& unit = Open("u2");
  ShowTab("tabUserFields");
  Fire("selectGroupCode10", "click");
  auto* list = dynamic_cast<TfrmGroupCodesQuery*>(d.ActiveForm());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"g10", "g10b"}))
      << "kind BuUn10 of the company only";
  // Only Item is typed for the new row. Code and Company must come from the list's kind and the
  // user's company, which the query below confirms as "BuUn10|c1".
  Fire("gridDataQuery", "btn", "add");
  d.Set("ediItem", "Diez C");
  Fire("btnToolBarPost", "click");
  Fire("btnToolBarBack", "click");
  EXPECT_EQ(kit.Rows("SELECT [Code],[Company] FROM *database*.[group_codes] WHERE [Item]='Diez C'"),
            std::vector<std::string>{"BuUn10|c1"});
  // Going back must return to the same list object, still in picking mode, or the selection that
  // follows would have no form to answer to.
  ASSERT_EQ(d.ActiveForm(), list);
  Fire("gridDataQuery", "select", "g10b");
  Fire("gridDataQuery", "btn", "select");
  ASSERT_EQ(d.ActiveForm(), &unit);
  // The pick fills both the key and its description on the unit before anything is saved.
  EXPECT_EQ(unit.dataset1.FieldByName("User_Group_Code10").AsString(), "g10b");
  EXPECT_EQ(unit.dataset1.FieldByName("User_Group_Code10_Description").AsString(), "Diez B");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(kit.Rows("SELECT [User_Group_Code10] FROM *database*.[business_units] WHERE [Id]='u2'"),
            std::vector<std::string>{"g10b"});
  // Saving must not lose the description, which belongs to the form's dataset and is not among the
  // columns the test reads from the table.
  EXPECT_EQ(unit.dataset1.FieldByName("User_Group_Code10_Description").AsString(), "Diez B")
      << "after the save";
  // A pick for field 10 leaves field 1 alone, although the two names share their beginning.
  EXPECT_EQ(unit.dataset1.FieldByName("User_Group_Code1_Description").AsString(), "");
}

TEST_F(MasterDataKitTest, GroupCodeDropDownsAndCatalogButtonsTakeTheKindOfTheirField) {
  Open("u2");
  ShowTab("tabUserFields");
  struct Case {
    const char* dropDown;
    std::vector<std::string> offered;
  } cases[] = {
      {"ddwGroupCode10", {"g10", "g10b"}}, {"ddwGroupCode01", {"g01"}}, {"ddwGroupCode05", {}}};
  for (const auto& k : cases) {
    // An empty search term offers all codes of the field's kind. Field 05 has none, so its list
    // must be empty and not fall back to other kinds.
    d.Set(std::string(k.dropDown) + ".$term", "");
    Fire(k.dropDown, "search");
    std::vector<std::string> offered;
    // Entries with an empty value are passed over, so that a blank choice does not count as a
    // code.
    for (const auto& i : d.Get<TIWCGDropDownDataLink>(k.dropDown).Items)
      if (!i.Value.empty()) offered.push_back(i.Value);
    EXPECT_EQ(offered, k.offered) << k.dropDown;
  }
  Fire("btnCatalogGroupCodes10", "click");
  auto* list = dynamic_cast<TfrmGroupCodesQuery*>(d.ActiveForm());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"g10", "g10b"}));
  // The catalogue button opens the same list class as the picker; the title shows that the kind
  // was handed over.
  EXPECT_EQ(list->regionTitle.Caption, "BuUn10");
  Fire("gridDataQuery", "btn", "add");
  d.Set("ediItem", "Once");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(kit.Rows("SELECT [Code] FROM *database*.[group_codes] WHERE [Item]='Once'"),
            std::vector<std::string>{"BuUn10"});
}

TEST_F(MasterDataKitTest, TheFormsWritingButtonsFollowTheSaveButton) {
  struct Case {
    const char* letters;
    bool writes;
  } cases[] = {{"A", false}, {"AE", true}};
  for (const auto& k : cases) {
    // Sets both forms of the pair, so the list gets its letters back on the next line; with "A"
    // alone the case is about the edit form.
    Letters(k.letters);
    kit.Letters("frmKitUnitsQuery", "AE");  // the list opens the unit
    auto& f = Open("u2");
    EXPECT_EQ(f.btnToolBarPost.Enabled, k.writes) << k.letters;
    auto check = [&](const char* b) {
      EXPECT_EQ(dynamic_cast<Component&>(*f.FindComponent(b)).Enabled, k.writes)
          << k.letters << " " << b;
      if (!k.writes) {
        // The disabled state is enforced on the server as well: an event sent past the page is
        // answered with 403.
        EXPECT_EQ(d.Fire(b, "click").Status, 403) << k.letters << " " << b << ": a forged click";
      }
    };
    check("selectCertificate");
    ShowTab("tabUserFields");
    check("selectGroupCode3");
    check("btnCatalogGroupCodes03");
  }
  // A picker of a subsystem that has not landed says so.
  ShowTab("tabCatalogue");
  // Runs on the form of the last case, "AE", where the picker is enabled and the click gets
  // through.
  auto a = Fire("selectCertificate", "click");
  ASSERT_EQ(a.Notifications.size(), 1u);
  EXPECT_EQ(a.Notifications[0].Text, "Módulo no disponible");
}

TEST_F(MasterDataKitTest, ALinkIsAddedOnceAndShownWithTheIconOfItsKind) {
  kit.Exec(
      "INSERT INTO *database*.[items] ([Id],[Company],[Item_Number]) VALUES ('it1','c1','A-1')");
  kit.Letters("frmKitItemsEdit", "AE");
  auto& f = kit.App().CreateForm<TfrmKitItemsEdit>();
  // The form is driven without a browser session here, so the record must be set before the first
  // render, which starts the engine on it.
  f.KVRFormEdit.CurrentId = "it1";
  f.IWAppFormRender();
  ASSERT_TRUE(f.KVRFormEdit.Started());
  // Stands in for a picker's answer: the chosen Id goes into the single row of datasetLinkPick,
  // appended the first time and edited afterwards. AddLink then takes it from there.
  auto pick = [&](const char* id) {
    if (!f.datasetLinkPick.Active()) f.datasetLinkPick.Open();
    if (f.datasetLinkPick.IsEmpty())
      f.datasetLinkPick.Append();
    else
      f.datasetLinkPick.Edit();
    f.datasetLinkPick.FieldByName("Link_Id").SetAsString(id);
    f.datasetLinkPick.Post();
  };
  pick("t1");
  f.AddLink(TKVRLinkKind::Tag);
  // The same tag again must not add a second row, so two links are expected in all, one tag and
  // one person.
  f.AddLink(TKVRLinkKind::Tag);
  pick("p1");
  f.AddLink(TKVRLinkKind::Person);
  EXPECT_EQ(kit.Rows("SELECT [Link_Id],[Link_Source],[Company] FROM *database*.[items_links] WHERE "
                     "[Item_Id]='it1' "
                     "ORDER BY [Link_Id]"),
            (std::vector<std::string>{"p1|Person|c1", "t1|Tag|c1"}));
  ASSERT_EQ(f.datasetLinks.RecordCount(), 2);
  for (f.datasetLinks.First(); !f.datasetLinks.Eof(); f.datasetLinks.Next())
    EXPECT_EQ(f.datasetLinks.FieldByName("Link_Source_Image").AsString(),
              LinkSourceImage(f.datasetLinks.FieldByName("Link_Source").AsString()));
}

TEST_F(MasterDataKitTest, TheGuardNamesDocumentsAndJournalsInTheirOrder) {
  kit.Exec(
      "INSERT INTO *database*.[items] ([Id],[Company],[Item_Number]) VALUES "
      "('it1','c1','A-1'),('it2','c1','B-2')");
  // The journals are filled before the documents, yet the refusal names the documents first: the
  // order is that of the probes, not of the data.
  kit.Exec(
      "INSERT INTO *database*.[gl_journals_detail] ([Id],[Company],[Item]) VALUES "
      "('j1','c1','it1'),('j2','c1','it2')");
  kit.Exec(
      "INSERT INTO *database*.[purchases_sales_detail] ([Id],[Company],[Item_Id]) VALUES "
      "('d1','c1','it1')");
  kit.Letters("frmKitItemsEdit", "AED");
  const std::string prefix = "Error: El registro no puede ser borrado, se tiene información en: ";
  for (const auto& [id, refusal] :
       {std::pair{"it1", prefix + "Ventas/Compras, Pólizas."}, {"it2", prefix + "Pólizas."}}) {
    auto& f = kit.App().CreateForm<TfrmKitItemsEdit>();
    f.KVRFormEdit.CurrentId = id;
    f.IWAppFormRender();
    // The guard is asked directly, without deleting: it returns the whole refusal as text. For
    // it2, which only a journal names, that is the prefix and "Pólizas.".
    EXPECT_EQ(f.DeleteGuard(), refusal) << id;
  }
}

}  // namespace
}  // namespace kvr
