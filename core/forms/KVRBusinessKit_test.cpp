// The business kit of the edit base, as every subsystem's forms use it: the
// rules as tables, then a plain edit form (no catalogue) over the company's
// inventory transactions that declares a label, a picker through the
// registry, a delete probe, a writing button and group codes; the global
// writing rule; and the numbering step over a named next_numbers column.
#include "core/forms/KVRBusinessKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/data/KVR.DBDriver.h"
#include "core/forms/KVRCatalogue.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/forms/formTemplateEdit3.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/HeadlessDriver.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using namespace web;
using Rows = std::vector<std::string>;

// "User_Group_Code10" also contains a "1", so a search that began with the single digits would
// give BuUn01 for it.
TEST(BusinessKitRules, GroupCodeKindLooksForTenFirst) {
  struct Case {
    const char* text;
    const char* kind;
  } cases[] = {{"User_Group_Code10", "BuUn10"},
               {"User_Group_Code1", "BuUn01"},
               {"User_Group_Code2", "BuUn02"},
               {"User_Group_Code9", "BuUn09"},
               {"10", "BuUn10"},
               {"01", "BuUn01"},
               {"05", "BuUn05"},
               {"", "BuUn01"}};
  for (const auto& k : cases) EXPECT_EQ(GroupCodeKind("BuUn", k.text), k.kind) << k.text;
}

// The opening words and the final period appear only when there is an area, so an empty text can
// stand for "nothing refers to the record". A repeated area keeps its first place.
TEST(BusinessKitRules, TheGuardNamesEachAreaOnceInItsOrder) {
  const std::string prefix = "Error: El registro no puede ser borrado, se tiene información en: ";
  struct Case {
    std::vector<std::string> areas;
    std::string text;
  } cases[] = {
      {{}, ""},
      {{"Ventas/Compras"}, prefix + "Ventas/Compras."},
      {{"Ventas/Compras", "Pólizas"}, prefix + "Ventas/Compras, Pólizas."},
      {{"Ventas/Compras", "Pólizas", "Ventas/Compras"}, prefix + "Ventas/Compras, Pólizas."}};
  for (const auto& k : cases) EXPECT_EQ(DeleteGuardText(k.areas), k.text);
}

TEST(BusinessKitRules, LinkSourcesAndTheirIcons) {
  struct Case {
    TKVRLinkKind kind;
    const char* source;
    const char* icon;
  } cases[] = {{TKVRLinkKind::Person, "Person", "files/_grid_contacts_people.png"},
               {TKVRLinkKind::Entity, "Entity", "files/_grid_contacts_entities.png"},
               {TKVRLinkKind::Tag, "Tag", "files/_grid_tags.png"}};
  for (const auto& k : cases) {
    EXPECT_EQ(LinkSourceOf(k.kind), k.source);
    EXPECT_EQ(LinkSourceImage(k.source), k.icon);
  }
  EXPECT_EQ(LinkSourceImage("Otro"), "");
  EXPECT_EQ(FormNameOfClass("TfrmBanksQuery"), "frmBanksQuery");
  // Only the ends are trimmed; the blank between the words stays.
  EXPECT_EQ(TrimBlanks(" \t uno dos \r\n"), "uno dos");
}

// The company's warehouses, the picker's list (registered by the test).
const TKVRCatalogueDescriptor kWarehouses{"warehouses", TKVRCatalogueScope::Company, "Almacenes",
                                          {{"Description", "Descripción"}}, "Description", "", false,
                                          TQueryFormMode::kvrEditForm, "Description", "Almacén", "Almacén",
                                          {{"Description", "Descripción"}}};
// The editor type the list below is built over; the tests open the list but not this form.
class TfrmKitWarehousesEdit : public TfrmCatalogueEdit {
 public:
  explicit TfrmKitWarehousesEdit(TIWApplication& app) : TfrmCatalogueEdit(app, "frmKitWarehousesEdit", kWarehouses) {}
};
// Registered under its class name, which is all the picker of the movements form knows of it.
class TfrmKitWarehousesQuery : public TfrmCatalogueQueryOf<TfrmKitWarehousesEdit> {
 public:
  explicit TfrmKitWarehousesQuery(TIWApplication& app)
      : TfrmCatalogueQueryOf(app, "frmKitWarehousesQuery", kWarehouses) {}
  std::string ClassName() const override { return "TfrmKitWarehousesQuery"; }
};

// An editor of a subsystem's shape: its own SQL and tab, and the kit.
class TfrmKitMovementsEdit : public TfrmTemplateEdit3 {
 public:
  // btnRecalc is a reference member, so the button must be added in the initialiser list. With
  // `global` the form is the same except for the super-user rule declared at the end.
  explicit TfrmKitMovementsEdit(TIWApplication& app, bool global = false)
      : TfrmTemplateEdit3(app, "frmKitMovementsEdit"), btnRecalc(Add<TIWButton>("btnRecalc")) {
    KVRFormEdit.MasterSQL.SetText(
        "SELECT *limitmssql* *\r\nFROM *database*.[inventory_transactions]\r\nWHERE *filter*\r\n*limit*");
    // Both conditions matter: an Id alone would also open a record of another company.
    KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
    auto& tab = AddTab("tabMovement", "Movimiento", true);
    BindEdit(tab, "ediDescription", "Description", "Descripción");
    // The values follow the field order of TKVRLabelLookup: label column, size, key field, table,
    // scope and source field. For t1 the key w1 leads to the warehouse row "Central", which lands
    // in WarehouseName.
    AddLabel({"WarehouseName", 60, "Warehouse_Id", "warehouses", TKVRCatalogueScope::Company, "Description"});
    BindLabel(tab, "txtWarehouse", "WarehouseName", "Almacén");
    AddPicker(tab, "selectWarehouse", "TfrmKitWarehousesQuery", "Warehouse_Id");
    // No form is registered under this name. Declaring the picker still works; the failure shows
    // only at the click, as a notice.
    AddPicker(tab, "selectMissing", "TfrmNobodyRegisteredQuery", "Warehouse_Id_Destination");
    // "Partidas" is the word the refusal shows for the detail rows that hold this record's Id.
    AddDeleteProbe({"Partidas", "inventory_transactions_detail", "Inventory_Transaction_Id"});
    // With this prefix the drop-down for code 10 looks up kind "InTr10", the Code value the seeded
    // group codes carry.
    DeclareGroupCodes("InTr");
    AddGroupCodeDropDown(tab, 10, "Grupo 10");
    btnRecalc.Caption = "Recalcular";
    btnRecalc.OnClick = [this] { ++Recalculations; };
    // Ties the button to save: it is enabled and disabled with the record's post button.
    WritingButton(btnRecalc);
    if (global) WritesForSuperUsersOnly();
  }
  std::string ClassName() const override { return "TfrmKitMovementsEdit"; }
  TIWButton& btnRecalc;
  // Counts runs of the click handler, so a test can tell that a refused click did not reach it.
  int Recalculations = 0;
};

// Gives each test its own kit, driver and seeded rows, so a test may change rights, users and
// records without touching the next one. The rows are laid out so that each rule has one record
// that meets it and one that fails for a single reason.
class BusinessKitTest : public ::testing::Test {
 protected:
  // Runs once before the first test, so the picker's class name resolves in all of them.
  static void SetUpTestSuite() { RegisterForm<TfrmKitWarehousesQuery>("TfrmKitWarehousesQuery"); }
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, so nothing is seeded and the test body does not run.
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    // wx belongs to c2, yet t3 of company c1 points at it. This is the pair that shows a label
    // does not read another company's row.
    kit.Exec("INSERT INTO *database*.[warehouses] ([Id],[Company],[Description]) VALUES "
             "('w1','c1','Central'),('w2','c1','Norte'),('wx','c2','Otra empresa')");
    // t1 is open (status 0) and nothing refers to it, t2 has status 10, and t3 is open but has a
    // detail row.
    kit.Exec("INSERT INTO *database*.[inventory_transactions] ([Id],[Company],[Number],[Status],[Description],"
             "[Warehouse_Id],[User_Group_Code10]) VALUES ('t1','c1',1,0,'Abierto','w1','g10'),"
             "('t2','c1',2,10,'Aprobado','w2',NULL),('t3','c1',3,0,'Con partidas','wx',NULL)");
    // The one row that makes the delete guard refuse t3.
    kit.Exec("INSERT INTO *database*.[inventory_transactions_detail] ([Id],[Company],[Inventory_Transaction_Id],"
             "[Line]) VALUES ('l1','c1','t3',1)");
    // Only g10 fits both the company c1 and the kind InTr10: g01 differs in kind, gx in company.
    kit.Exec("INSERT INTO *database*.[group_codes] ([Id],[Company],[Code],[Item]) VALUES "
             "('g10','c1','InTr10','Diez'),('g01','c1','InTr01','Uno'),('gx','c2','InTr10','Ajeno')");
    // Rights are given per form name. "E" is the letter save depends on, as the writing button
    // test shows by taking it away.
    kit.Letters("frmKitMovementsEdit", "AEID");
    kit.Letters("frmKitWarehousesQuery", "A");
  }
  // Opens the movements form on one record in a session of its own. The factory captures by value
  // because the kit keeps it after this method returns, and it sets CurrentId before the first
  // page so that the record is loaded there. The cast to a reference throws if another form is
  // active, which fails the test at once.
  TfrmKitMovementsEdit& Open(const std::string& id, bool global = false) {
    kit.MainForm = [id, global](TIWApplication& app) -> TIWAppForm& {
      auto& f = app.CreateForm<TfrmKitMovementsEdit>(global);
      f.KVRFormEdit.CurrentId = id;
      return f;
    };
    d.NewSession();
    d.Page();
    return dynamic_cast<TfrmKitMovementsEdit&>(*d.ActiveForm());
  }
  // The texts are joined without a separator, so comparing the result with one message also fails
  // when a second notice with text comes along.
  std::string Notices(const EventAnswer& a) {
    std::string all;
    for (const auto& n : a.Notifications) all += n.Text;
    return all;
  }
  testkit::TFormsTestKit kit;
  // Built over `kit`, which must therefore stay declared before it: members are initialised in the
  // order of declaration.
  HeadlessDriver d{kit};
};

TEST_F(BusinessKitTest, LabelsFollowTheKeyAndItsCompany) {
  struct Case {
    const char* id;
    const char* label;
  } cases[] = {{"t1", "Central"}, {"t2", "Norte"}, {"t3", ""}};  // wx is another company's
  for (const auto& k : cases) {
    auto& f = Open(k.id);
    EXPECT_EQ(FieldText(f.dataset1Labels, "WarehouseName"), k.label) << k.id;
  }
}

TEST_F(BusinessKitTest, APickerOpensItsListByClassNameAndFillsTheLabel) {
  auto& f = Open("t1");
  d.Fire("selectWarehouse", "click");
  auto* list = dynamic_cast<TfrmKitWarehousesQuery*>(d.ActiveForm());
  ASSERT_NE(list, nullptr);
  // The first event marks the row, the second confirms the choice. Only then does control return
  // to the same editor object, where the new key w2 is stored and the label is filled again from
  // it.
  d.Fire("gridDataQuery", "select", "w2");
  d.Fire("gridDataQuery", "btn", "select");
  ASSERT_EQ(d.ActiveForm(), &f);
  EXPECT_EQ(FieldText(f.dataset1, "Warehouse_Id"), "w2");
  EXPECT_EQ(FieldText(f.dataset1Labels, "WarehouseName"), "Norte");
  // A list nobody registered is a notice, and the editor stays.
  EXPECT_EQ(Notices(d.Fire("selectMissing", "click")), "Módulo no disponible");
  EXPECT_EQ(d.ActiveForm(), &f);
}

TEST_F(BusinessKitTest, WritingButtonsFollowSaveAndForgedClicksAreRefused) {
  auto& open = Open("t1");
  EXPECT_TRUE(open.btnRecalc.Enabled);
  d.Fire("btnRecalc", "click");
  EXPECT_EQ(open.Recalculations, 1);
  auto& approved = Open("t2");  // status 10: no save, no writing button
  EXPECT_FALSE(approved.btnToolBarPost.Enabled);
  EXPECT_FALSE(approved.btnRecalc.Enabled);
  // The disabled state is enforced when the event arrives, not just drawn on the page: the answer
  // is not 200 and the handler's count stays 0.
  EXPECT_NE(d.Fire("btnRecalc", "click").Status, 200);
  EXPECT_EQ(approved.Recalculations, 0);
  // Set before Open, whose new session works with the changed rights. t1 still has status 0, so
  // only the missing letter can turn the button off.
  kit.Letters("frmKitMovementsEdit", "A");  // no "E": no save either
  auto& readOnly = Open("t1");
  EXPECT_FALSE(readOnly.btnRecalc.Enabled);
}

// t1 is open and the user holds all the letters used so far, so the super-user rule alone explains
// why save, delete and the writing button are off.
TEST_F(BusinessKitTest, AGlobalTableIsWrittenBySuperUsersOnly) {
  auto& shown = Open("t1", /*global=*/true);
  EXPECT_FALSE(shown.WritesAllowed());
  EXPECT_FALSE(shown.btnToolBarPost.Enabled);
  EXPECT_FALSE(shown.btnToolBarDelete.Enabled);
  EXPECT_FALSE(shown.btnRecalc.Enabled);
  EXPECT_TRUE(shown.RecordReadOnly());
  testkit::TKitUser super = kit.User();
  super.SuperUser = true;
  // The changed user is a copy, so it has to be signed in again, and the form opened anew, before
  // the rule sees it.
  kit.SignIn(super);
  auto& written = Open("t1", /*global=*/true);
  EXPECT_TRUE(written.WritesAllowed());
  EXPECT_TRUE(written.btnToolBarPost.Enabled);
  EXPECT_TRUE(written.btnRecalc.Enabled);
}

TEST_F(BusinessKitTest, TheDeleteGuardKeepsARecordOthersReferTo) {
  auto& f = Open("t3");
  d.Fire("btnToolBarDelete", "click");
  // Delete asks first. The guard's refusal comes with the answer to that question, and both the
  // row and the active form stay as they were.
  auto a = d.Confirm(true);
  EXPECT_EQ(Notices(a), "Error: El registro no puede ser borrado, se tiene información en: Partidas.");
  EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[inventory_transactions] WHERE [Id]='t3'"), Rows{"t3"});
  EXPECT_EQ(d.ActiveForm(), &f);
  // The counterpart: no detail row refers to t1, so the same two steps remove it.
  Open("t1");
  d.Fire("btnToolBarDelete", "click");
  d.Confirm(true);
  EXPECT_TRUE(kit.Rows("SELECT [Id] FROM *database*.[inventory_transactions] WHERE [Id]='t1'").empty());
}

TEST_F(BusinessKitTest, GroupCodesShowTheirItemAndOfferTheirKind) {
  auto& f = Open("t1");
  EXPECT_EQ(FieldText(f.dataset1, "User_Group_Code10_Description"), "Diez");
  // The term is set before the search event that reads it. An empty term does not narrow the list,
  // so what is missing from it was left out by kind or company.
  d.Set("ddwGroupCode10.$term", "");
  d.Fire("ddwGroupCode10", "search");
  Rows offered;
  for (const auto& i : d.Get<TIWCGDropDownDataLink>("ddwGroupCode10").Items)
    if (!i.Value.empty()) offered.push_back(i.Value);
  EXPECT_EQ(offered, Rows{"g10"}) << "kind InTr10 of the company only";
}

// NextNumber makes the company's row when there is none: next_numbers is not seeded, yet c1 counts
// 1, 2, 3 and c2 starts at 1 without disturbing it.
TEST_F(BusinessKitTest, TheNumberingStepCountsEachColumnOfTheCompanysRow) {
  auto& s = kit.Session();
  std::int64_t n = 0;
  for (std::int64_t want : {1, 2, 3}) {
    ASSERT_EQ(NextNumber(s, "Inventory_Transactions", "c1", n), "OK");
    EXPECT_EQ(n, want);
  }
  ASSERT_EQ(NextNumber(s, "Inventory_Transactions", "c2", n), "OK");
  EXPECT_EQ(n, 1) << "a company of its own starts at 1";
  EXPECT_EQ(kit.Rows("SELECT [Company],[Inventory_Transactions] FROM *database*.[next_numbers] ORDER BY [Company]"),
            (Rows{"c1|3", "c2|1"}));
  // Inside a transaction the caller gives up, the number is not taken.
  {
    // The transaction leaves its scope without a commit, which rolls it back. The variable n keeps
    // the 4 it was given, but the stored counter returns to 3, so the next call hands out 4 again.
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    ASSERT_EQ(NextNumber(s, "Inventory_Transactions", "c1", n), "OK");
    EXPECT_EQ(n, 4);
  }
  ASSERT_EQ(NextNumber(s, "Inventory_Transactions", "c1", n), "OK");
  EXPECT_EQ(n, 4);
  // A counter that is no plain name, or no column, is an error and 0.
  EXPECT_EQ(NextNumber(s, "Inventory_Transactions]=0 --", "c1", n).rfind("Error", 0), 0u);
  // A failed call sets n to 0, so a number from an earlier call cannot be taken for a new one.
  EXPECT_EQ(n, 0);
  EXPECT_EQ(NextNumber(s, "No_Such_Counter", "c1", n).rfind("Error", 0), 0u);
  EXPECT_EQ(n, 0);
  // This overload also takes the counter table's name, which goes through the same check as the
  // column's.
  EXPECT_EQ(NextNumber(s, "next_numbers] --", "Inventory_Transactions", "c1", n).rfind("Error", 0), 0u);
  EXPECT_EQ(NextNumber(s, "no_such_counters", "Inventory_Transactions", "c1", n).rfind("Error", 0), 0u);
  EXPECT_EQ(n, 0);
  // Still 4: none of the failed calls moved the counter.
  EXPECT_EQ(kit.Rows("SELECT [Inventory_Transactions] FROM *database*.[next_numbers] WHERE [Company]='c1'"),
            Rows{"4"});
}

TEST_F(BusinessKitTest, ANumberedRecordAndItsNumberAreStoredTogether) {
  auto& s = kit.Session();
  // Makes a store step for one Id. The step returns nothing, so throwing is its way to report a
  // failure; NumberAndStore turns the exception into an "Error" text and undoes the number. The Id
  // is captured by value because the step outlives this call.
  const auto insert = [&](const std::string& id) {
    return [&s, id](std::int64_t number) {
      TKVRQuery q("Kit");
      const std::string st = s.ExecuteQuery(
          &q, "INSERT INTO *database*.[inventory_transactions] ([Id],[Company],[Number],[Status]) VALUES (?,'c1',?,0)",
          {id, std::to_string(number)});
      if (st.rfind("OK", 0) != 0) throw std::runtime_error(st);
    };
  };
  ASSERT_EQ(NumberAndStore(s, "Inventory_Transactions", "c1", insert("n1")), "OK");
  // A record that cannot be stored (its key is taken) gives its number back,
  // and the error says why; so does a store that fails in its own words.
  EXPECT_EQ(NumberAndStore(s, "Inventory_Transactions", "c1", insert("n1")).rfind("Error", 0), 0u);
  EXPECT_EQ(NumberAndStore(s, "Inventory_Transactions", "c1",
                           [](std::int64_t) { throw std::runtime_error("sin almacén"); }),
            "Error: sin almacén");
  ASSERT_EQ(NumberAndStore(s, "Inventory_Transactions", "c1", insert("n2")), "OK");
  // Both failed stores in between had taken number 2 and given it back, so n2 gets 2 and the
  // series has no gap.
  EXPECT_EQ(kit.Rows("SELECT [Id],[Number] FROM *database*.[inventory_transactions] WHERE [Id] IN ('n1','n2') ORDER BY [Id]"),
            (Rows{"n1|1", "n2|2"}));
  // A counter that fails is taken again, a few times, then its error stands.
  int tries = 0;
  // This overload takes the counter as a function that fills in the number and returns a status.
  // When each try fails, the store step must not run, since it would have no number to write.
  EXPECT_EQ(NumberAndStore(
                s, [&](std::int64_t&) { ++tries; return std::string("Error: ocupado"); },
                [](std::int64_t) { FAIL() << "nothing to store without a number"; }),
            "Error: ocupado");
  EXPECT_EQ(tries, kNumberingAttempts);
  // Inside the caller's transaction the step is taken once, and it is the
  // caller's to keep or give up.
  tries = 0;
  {
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    // Here the failing counter is asked just once, against kNumberingAttempts outside a
    // transaction, so `tries` ends at 1.
    EXPECT_EQ(NumberAndStore(
                  s, [&](std::int64_t&) { ++tries; return std::string("Error: ocupado"); }, [](std::int64_t) {}),
              "Error: ocupado");
    // "OK" means stored within the open transaction only. The block ends without a commit, so n3
    // and its number 3 are both undone.
    ASSERT_EQ(NumberAndStore(s, "Inventory_Transactions", "c1", insert("n3")), "OK");
  }
  EXPECT_EQ(tries, 1);
  // 2 and not 3, because the number n3 had taken was rolled back with the caller's transaction.
  EXPECT_EQ(kit.Rows("SELECT [Inventory_Transactions] FROM *database*.[next_numbers] WHERE [Company]='c1'"),
            Rows{"2"});
}

TEST_F(BusinessKitTest, ALockedWriteRechecksTheStatusAndWritesAllOrNothing) {
  auto& s = kit.Session();
  // Makes a write step that returns ExecuteQuery's status; the locked write takes that status as
  // the verdict on the step.
  const auto describe = [&](const std::string& id, const std::string& text) {
    return [&s, id, text] {
      TKVRQuery q("Kit");
      return s.ExecuteQuery(&q, "UPDATE *database*.[inventory_transactions] SET [Description]=? WHERE [Id]=?",
                            {text, id});
    };
  };
  const std::string missing = "Error: no existe", closed = "Error: cerrado";
  EXPECT_EQ(InOpenRecord(s, "inventory_transactions", "t1", "Kit", missing, closed, describe("t1", "Escrito")), "OK");
  // From Status 10 on, for no row of the company, and for a table that is
  // no plain name the step never runs.
  const auto never = [] { ADD_FAILURE() << "the step ran"; return std::string("OK"); };
  EXPECT_EQ(InOpenRecord(s, "inventory_transactions", "t2", "Kit", missing, closed, never), closed);
  EXPECT_EQ(InOpenRecord(s, "inventory_transactions", "nada", "Kit", missing, closed, never), missing);
  // This row has status 0, so only its company can be the reason for the "missing" answer. A
  // foreign record is reported just like one that does not exist.
  kit.Exec("INSERT INTO *database*.[inventory_transactions] ([Id],[Company],[Number],[Status]) VALUES "
           "('tx','c2',9,0)");
  EXPECT_EQ(InOpenRecord(s, "inventory_transactions", "tx", "Kit", missing, closed, never), missing);
  EXPECT_EQ(InOpenRecord(s, "inventory_transactions] --", "t1", "Kit", missing, closed, never).rfind("Error", 0), 0u);
  // The rule is the caller's: here only an approved record may change.
  EXPECT_EQ(InLockedRecord(
                s, "inventory_transactions", "t2", "Kit", missing,
                [](std::int64_t status) { return status < 10 ? std::string("Error: sin aprobar") : std::string(); },
                describe("t2", "Revisado")),
            "OK");
  // A step that fails, in its words or by throwing, leaves nothing written.
  const auto failing = [&](bool throws) {
    return [&s, throws]() -> std::string {
      TKVRQuery q("Kit");
      s.ExecuteQuery(&q, "UPDATE *database*.[inventory_transactions] SET [Description]='A medias' WHERE [Id]='t1'");
      if (throws) throw std::runtime_error("sin almacén");
      return "Error: fallo";
    };
  };
  // The first way to fail returns an error text, the second throws; both must undo the update
  // already made.
  EXPECT_EQ(InOpenRecord(s, "inventory_transactions", "t1", "Kit", missing, closed, failing(false)), "Error: fallo");
  EXPECT_EQ(InOpenRecord(s, "inventory_transactions", "t1", "Kit", missing, closed, failing(true)),
            "Error: sin almacén");
  // t1 shows the first write, "Escrito", and not "A medias", so both failing steps were rolled
  // back without losing the earlier success.
  EXPECT_EQ(kit.Rows("SELECT [Id],[Description] FROM *database*.[inventory_transactions] WHERE [Id] IN ('t1','t2') "
                     "ORDER BY [Id]"),
            (Rows{"t1|Escrito", "t2|Revisado"}));
}

TEST_F(BusinessKitTest, TheLockedRowsAreReadWholeUnderTheLockByAnyKey) {
  auto& s = kit.Session();
  // Keeps the transaction open for the whole test, so the locks taken by the calls below belong to
  // it and end with it.
  TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
  // Another key than the record's Id, a range among it, the columns named.
  TKVRQuery q("Kit");
  // A key entry without a comparison means equality. Company c1 with Number >= 2 leaves t2 (2) and
  // t3 (3) and drops t1 (1).
  ASSERT_EQ(LockedRows(s, q, "inventory_transactions", {{"Company", "c1"}, {"Number", "2", ">="}}, "Number",
                       {"Id", "Description"}, "Kit", "Kit rows"),
            "OK");
  std::vector<std::string> read;
  for (q.First(); !q.Eof(); q.Next())
    read.push_back(q.FieldByName("Id").AsString() + "|" + q.FieldByName("Description").AsString());
  // Sorted before comparing, because the call is given no order for its rows.
  std::sort(read.begin(), read.end());
  EXPECT_EQ(read, (Rows{"t2|Aprobado", "t3|Con partidas"}));
  // No column named: the whole row; a key of no row: no rows.
  TKVRQuery whole("Kit");
  ASSERT_EQ(LockedRows(s, whole, "inventory_transactions", {{"Id", "t1"}}, "Status", {}, "Kit", "Kit row"), "OK");
  ASSERT_FALSE(whole.IsEmpty());
  // Warehouse_Id was not asked for by name, so reading it shows that the empty column list gave
  // the whole row.
  EXPECT_EQ(whole.FieldByName("Warehouse_Id").AsString(), "w1");
  TKVRQuery none("Kit");
  ASSERT_EQ(LockedRows(s, none, "inventory_transactions", {{"Id", "nada"}}, "Status", {}, "Kit", "Kit row"), "OK");
  // A key that matches nothing is still "OK"; the caller has to check IsEmpty to learn that there
  // is no row.
  EXPECT_TRUE(none.IsEmpty());
  // A name that is not a plain identifier, an unknown comparison or no key
  // at all is refused before any statement runs; a value is only a value.
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"inventory_transactions] --", "Status"}, {"inventory_transactions", "Status]=0 --"}};
  // Each pair spoils one name and leaves the other plain, so a refusal can be traced to the table
  // or to the column.
  for (const auto& [table, touched] : refused) {
    TKVRQuery r("Kit");
    EXPECT_EQ(LockedRows(s, r, table, {{"Id", "t1"}}, touched, {}, "Kit", "Kit row").rfind("Error", 0), 0u) << table;
  }
  TKVRQuery r("Kit");
  EXPECT_EQ(LockedRows(s, r, "inventory_transactions", {{"Id] OR 1=1 --", "t1"}}, "Status", {}, "Kit", "x").rfind("Error", 0), 0u);
  EXPECT_EQ(LockedRows(s, r, "inventory_transactions", {{"Id", "t1", "<>"}}, "Status", {}, "Kit", "x").rfind("Error", 0), 0u);
  // Without a key the statement would have no condition and would reach every row of the table.
  EXPECT_EQ(LockedRows(s, r, "inventory_transactions", {}, "Status", {}, "Kit", "x").rfind("Error", 0), 0u);
  EXPECT_EQ(LockedRows(s, r, "inventory_transactions", {{"Id", "t1"}}, "Status", {"Id], [Status"}, "Kit", "x").rfind("Error", 0), 0u);
  TKVRQuery odd("Kit");
  // The quotes are part of the value looked for, so the call succeeds and finds no row, where a
  // condition read as SQL would have matched them all.
  ASSERT_EQ(LockedRows(s, odd, "inventory_transactions", {{"Id", "t1' OR '1'='1"}}, "Status", {}, "Kit", "x"), "OK");
  EXPECT_TRUE(odd.IsEmpty());
}

TEST_F(BusinessKitTest, TheNumberingStepCountsAColumnOfALockedRow) {
  auto& s = kit.Session();
  // s1 starts from a null counter and s2 from 41, the two starting points the step has to handle.
  kit.Exec("INSERT INTO *database*.[series] ([Id],[Company],[Serie],[Next_Number]) VALUES "
           "('s1','c1','A',NULL),('s2','c1','B',41)");
  std::int64_t n = 0;
  for (std::int64_t want : {1, 2, 3}) {
    ASSERT_EQ(NextRowCounter(s, "series", "Next_Number", "Id", "s1", n), "OK");
    EXPECT_EQ(n, want) << "an empty counter counts from 0";
  }
  ASSERT_EQ(NextRowCounter(s, "series", "Next_Number", "Id", "s2", n), "OK");
  EXPECT_EQ(n, 42);
  // A rolled-back event gives its number back.
  {
    // Rolled back at the end of the block: n shows 4 but the row keeps 3.
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    ASSERT_EQ(NextRowCounter(s, "series", "Next_Number", "Id", "s1", n), "OK");
    EXPECT_EQ(n, 4);
  }
  // No row of that key: an error, nothing made; names that are no plain
  // identifiers never reach a statement.
  EXPECT_EQ(NextRowCounter(s, "series", "Next_Number", "Id", "nada", n).rfind("Error", 0), 0u);
  EXPECT_EQ(n, 0);
  // Table, column and key name are spoiled one at a time, so each of the three has to be checked
  // by itself.
  for (const auto& [table, column, key] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"series; DROP TABLE x", "Next_Number", "Id"}, {"series", "Next_Number]=0 --", "Id"}, {"series", "Next_Number", "Id]='s1' OR 1=1 --"}}) {
    EXPECT_EQ(NextRowCounter(s, table, column, key, "s1", n).rfind("Error", 0), 0u) << table << column << key;
    EXPECT_EQ(n, 0);
  }
  // s1 stands at 3 and s2 at 42, so neither the rolled-back count nor the refused calls left a
  // trace.
  EXPECT_EQ(kit.Rows("SELECT [Id],[Next_Number] FROM *database*.[series] ORDER BY [Id]"), (Rows{"s1|3", "s2|42"}));
}

}  // namespace
}  // namespace kvr
