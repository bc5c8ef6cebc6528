// What the base edit form does with what the user typed, and how back
// leaves: a box holding a text it does not take traps nobody (only the
// events that apply it are refused, naming the box by its label), back
// always leaves (a refused save is a notice and its changes go), and a new
// record nobody changed leaves no row, also when the form stored it at
// insert for a number.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/forms/KVRBusinessKit.h"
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

// How the test form stores a new record.
enum class TNewKind { Plain, NumberedAtInsert };

// An editor over the company's inventory transactions: a number and a date
// on its first tab, notes on the second, a calculation button, and a rule
// of its own before a post (a description "X" is refused as the user's).
class TfrmBackMovementsEdit : public TfrmTemplateEdit3 {
 public:
  TfrmBackMovementsEdit(TIWApplication& app, TNewKind kind)
      : TfrmTemplateEdit3(app, "frmBackMovementsEdit"), btnRecalc(Add<TIWButton>("btnRecalc")) {
    KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[inventory_transactions] WHERE *filter*");
    KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
    KVRFormEdit.MasterFixFields.SetDelimitedText("Type_Code");
    KVRFormEdit.MasterFixFieldsValues.SetDelimitedText("ENT");
    auto& tab = AddTab("tabMovement", "Movimiento", true);
    BindEdit(tab, "ediDescription", "Description", "Descripción");
    BindNumber(tab, "numStatusShown", "User_Field1", "Precio B");
    BindNumber(tab, "numAmount", "User_Field2", "Importe", nullptr, "#,##0.00");
    BindNumber(tab, "numRate", "User_Field3", "Tasa", nullptr, "#,##0.000000");
    BindMoney(tab, "monTotal", "User_Field4", "Total");
    BindNumber(tab, "numYear", "User_Field5", "Año", nullptr, "0");
    BindDate(tab, "datDateTime", "DateTime", "Fecha");
    // The fixed type is none of the choices: the page shows the empty one.
    BindCombo(tab, "cboType", "Type_Code", "Tipo", {{"SAL", "Salida"}, {"TRA", "Traspaso"}});
    auto& other = AddTab("tabOther", "Otros");
    BindMemo(other, "memNotes", "Notes", "Notas");
    btnRecalc.Caption = "Recalcular";
    btnRecalc.ValidatesInput = true;
    btnRecalc.OnClick = [this] { ++Recalculations; };
    dataset1.BeforePost = [](TDataSet& ds) {
      if (FieldText(ds, "Description") == "X") throw UserRefusal("Error: La descripción X no se admite");
    };
    if (kind == TNewKind::NumberedAtInsert)
      KVRFormEdit.OnAfterInsert = [this](TKVRIWFormEdit&) {
        std::int64_t number = 0;
        ASSERT_EQ(NextNumber(*KVRUserSession, "Inventory_Transactions", KVRUserSession->CompanyId(), number), "OK");
        dataset1.FieldByName("Number").SetAsInteger(number);
        ASSERT_EQ(PostOrDrop(), "OK");
      };
  }
  std::string ClassName() const override { return "TfrmBackMovementsEdit"; }
  TIWButton& btnRecalc;
  int Recalculations = 0;
};

class BaseEditBackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    kit.Exec("INSERT INTO *database*.[inventory_transactions] ([Id],[Company],[Number],[Status],[Description],"
             "[User_Field1]) VALUES ('t1','c1',1,0,'Abierto','5')");
    kit.Letters("frmBackMovementsEdit", "AEID");
  }
  // The editor as the session's first form over `id`, or a new record.
  TfrmBackMovementsEdit& Open(const std::string& id, TNewKind kind = TNewKind::Plain) {
    kit.MainForm = [id, kind](TIWApplication& app) -> TIWAppForm& {
      auto& f = app.CreateForm<TfrmBackMovementsEdit>(kind);
      if (id.empty())
        f.KVRFormEdit.InsertRecord();
      else
        f.KVRFormEdit.CurrentId = id;
      return f;
    };
    d.NewSession();
    d.Page();
    return dynamic_cast<TfrmBackMovementsEdit&>(*d.ActiveForm());
  }
  // The index of a tab page, as the tab control's select event names it.
  static std::string PageOf(const TfrmTemplateEdit3& f, const std::string& name) {
    const auto pages = f.tabsPager.Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i]->Name() == name) return std::to_string(i);
    return "none";
  }
  static std::string Errors(const EventAnswer& a) {
    std::string all;
    for (const auto& n : a.Notifications)
      if (n.Kind == NotifyKind::Error) all += n.Text;
    return all;
  }
  Rows Stored(const std::string& columns = "[User_Field1]") {
    return kit.Rows("SELECT " + columns + " FROM *database*.[inventory_transactions] WHERE [Id]='t1'");
  }
  size_t Count() { return kit.Rows("SELECT [Id] FROM *database*.[inventory_transactions]").size(); }
  testkit::TFormsTestKit kit;
  HeadlessDriver d{kit};
};

TEST_F(BaseEditBackTest, ABadValueIsHeldAndRefusedOnlyByWhatAppliesIt) {
  auto& f = Open("t1");
  const std::string refusal = "Error: número no válido en Precio B: abc";
  // Each event with "abc" in the box: whether it goes through.
  const struct {
    const char* component;
    const char* event;
    bool runs;
  } events[] = {{"tabsPager", "select", true},          {"tabsPager", "select", true},
                {"btnRecalc", "click", false},          {"btnToolBarPost", "click", false},
                {"btnToolBarCloneMainRecord", "click", false}, {"btnToolBarExtendedProperties", "click", true},
                {"btnToolBarRefresh", "click", true}};
  const std::string movement = PageOf(f, "tabMovement");
  for (const auto& e : events) {
    const std::string param = std::string(e.component) == "tabsPager" ? movement : "";
    d.Set("numStatusShown", "abc");
    d.Set("ediDescription", "Cambiado");
    const EventAnswer a = d.Fire(e.component, e.event, param);
    ASSERT_EQ(a.Status, 200) << e.component << ": " << a.Error;
    EXPECT_EQ(Errors(a), e.runs ? "" : refusal) << e.component;
    EXPECT_EQ(Stored(), Rows{"5"}) << e.component << ": the bad text never reaches the record";
    if (std::string(e.component) == "btnToolBarRefresh") {
      EXPECT_EQ(d.Get<TIWEdit>("numStatusShown").Shown(), "5") << "refresh drops what was typed";
      EXPECT_EQ(a.Html.find("is-invalid"), std::string::npos);
    } else {
      // The box keeps the text, marked and named, for the user to correct.
      EXPECT_EQ(d.Get<TIWEdit>("numStatusShown").Shown(), "abc") << e.component;
      EXPECT_NE(a.Html.find("is-invalid"), std::string::npos) << e.component;
      EXPECT_NE(a.Html.find("número no válido en Precio B: abc"), std::string::npos) << e.component;
    }
    d.App().CloseDialog();
  }
  EXPECT_EQ(f.Recalculations, 0);
  // Corrected, it is taken: the calculation and the save run.
  d.Set("numStatusShown", "12.5");
  EXPECT_EQ(Errors(d.Fire("btnRecalc", "click")), "");
  EXPECT_EQ(f.Recalculations, 1);
  d.Set("ediDescription", "Cambiado");
  EXPECT_EQ(Errors(d.Fire("btnToolBarPost", "click")), "");
  EXPECT_EQ(Stored("[User_Field1],[Description]"), Rows{"12.5|Cambiado"});
  // A bad date is named the same way.
  d.Set("datDateTime", "31/12/2026");
  EXPECT_EQ(Errors(d.Fire("btnToolBarPost", "click")), "Error: fecha no válida en Fecha (aaaa-mm-dd): 31/12/2026");
}

TEST_F(BaseEditBackTest, BackAlwaysLeavesAndSavesOnlyWhatItMay) {
  const struct {
    const char* name;
    const char* description;
    const char* number;  // the box's text
    const char* stored;  // the row afterwards (Description|User_Field1)
    const char* error;   // the notice back gives
  } cases[] = {
      {"a change is saved", "Nuevo", "7", "Nuevo|7", ""},
      {"a bad number", "Nuevo", "abc", "Abierto|5", "No se guardaron los cambios: número no válido en Precio B: abc"},
      {"the form's own rule", "X", "7", "Abierto|5", "No se guardaron los cambios: La descripción X no se admite"},
  };
  for (const auto& k : cases) {
    kit.Exec("UPDATE *database*.[inventory_transactions] SET [Description]='Abierto',[User_Field1]='5'");
    auto& f = Open("t1");
    d.Set("ediDescription", k.description);
    d.Set("numStatusShown", k.number);
    const EventAnswer a = d.Fire("btnToolBarBack", "click");
    ASSERT_EQ(a.Status, 200) << k.name << ": " << a.Error;
    EXPECT_EQ(Errors(a), k.error) << k.name;
    EXPECT_NE(d.ActiveForm(), &f) << k.name << ": back left";
    EXPECT_EQ(Stored("[Description],[User_Field1]"), Rows{k.stored}) << k.name;
  }
}

// A number box shows its thousands grouped, right-aligned; posted back as
// shown it changes nothing, and a number typed grouped is taken.
TEST_F(BaseEditBackTest, ANumberBoxShowsItsThousandsGrouped) {
  kit.Exec("UPDATE *database*.[inventory_transactions] SET [User_Field1]='18500.5'");
  auto& f = Open("t1");
  const std::string html = f.RenderHtml();
  const size_t at = html.find("id=\"numStatusShown\"");
  ASSERT_NE(at, std::string::npos);
  const std::string box = html.substr(html.rfind('<', at), html.find('>', at) - html.rfind('<', at));
  EXPECT_NE(box.find("value=\"18,500.5\""), std::string::npos) << box;
  EXPECT_NE(box.find("text-end"), std::string::npos) << box;
  d.SetAsShown();
  EXPECT_EQ(Errors(d.Fire("btnToolBarPost", "click")), "");
  EXPECT_EQ(Stored(), Rows{"18500.5"});
  EXPECT_TRUE(kit.Rows("SELECT [Field_Name] FROM *database*.[log_updates] WHERE [Field_Name]='User_Field1'").empty());
  for (const auto& [typed, stored] : std::vector<std::pair<std::string, std::string>>{
           {"1,234,567.25", "1234567.25"}, {"-2,000", "-2000"}, {"75", "75"}}) {
    d.Set("numStatusShown", typed);
    EXPECT_EQ(Errors(d.Fire("btnToolBarPost", "click")), "") << typed;
    EXPECT_EQ(Stored(), Rows{stored}) << typed;
  }
  // A comma out of place is no number.
  d.Set("numStatusShown", "12,34");
  EXPECT_EQ(Errors(d.Fire("btnToolBarPost", "click")), "Error: número no válido en Precio B: 12,34");
}

// A box with a display mask shows its field with the mask's decimals;
// posted back as shown, the stored text stays as it was (no write, not
// rounded), and what is typed is taken as typed, within those decimals.
TEST_F(BaseEditBackTest, AMaskedBoxShowsItsDecimalsAndKeepsTheStoredValue) {
  const std::string stored = "3000.000000|0.160000|1234.5678";
  const std::string columns = "[User_Field2],[User_Field3],[User_Field4]";
  const auto reset = [&] {
    kit.Exec("UPDATE *database*.[inventory_transactions] SET [User_Field2]='3000.000000',[User_Field3]='0.160000',"
             "[User_Field4]='1234.5678',[User_Field5]='2030'");
  };
  reset();
  auto& f = Open("t1");
  const std::string html = f.RenderHtml();
  for (const auto& [box, shown] : std::vector<std::pair<std::string, std::string>>{
           {"numAmount", "3,000.00"}, {"numRate", "0.160000"}, {"monTotal", "1,234.57"}, {"numYear", "2030"}}) {
    const size_t at = html.find("id=\"" + box + "\"");
    ASSERT_NE(at, std::string::npos) << box;
    const std::string tag = html.substr(html.rfind('<', at), html.find('>', at) - html.rfind('<', at));
    EXPECT_NE(tag.find("value=\"" + shown + "\""), std::string::npos) << tag;
    EXPECT_NE(tag.find("text-end"), std::string::npos) << tag;
  }
  // Posted back as shown: nothing changes, and back leaves without a word.
  d.SetAsShown();
  EXPECT_EQ(Errors(d.Fire("btnToolBarPost", "click")), "");
  EXPECT_EQ(Stored(columns), Rows{stored});
  EXPECT_TRUE(kit.Rows("SELECT [Field_Name] FROM *database*.[log_updates] WHERE [Field_Name] LIKE 'User_Field%'")
                  .empty());
  d.SetAsShown();
  EXPECT_EQ(Errors(d.Fire("btnToolBarBack", "click")), "");
  EXPECT_NE(d.ActiveForm(), &f);
  EXPECT_EQ(Stored(columns), Rows{stored});

  const struct {
    const char* box;
    const char* typed;
    const char* stored;  // the three fields afterwards, or the refusal
    const char* error;
  } cases[] = {
      {"numAmount", "3,000.5", "3000.5|0.160000|1234.5678", ""},
      {"numAmount", "-1,250", "-1250|0.160000|1234.5678", ""},
      {"numAmount", "2,000.500000", "2000.500000|0.160000|1234.5678", ""},
      {"numAmount", "3000", stored.c_str(), ""},
      {"numAmount", "1,234.567", stored.c_str(),
       "Error: número no válido en Importe: \"1,234.567\" tiene más de 2 decimales"},
      {"numAmount", "12,34", stored.c_str(), "Error: número no válido en Importe: 12,34"},
      {"numRate", "0.16", stored.c_str(), ""},
      {"numRate", "0.175", "3000.000000|0.175|1234.5678", ""},
      {"numRate", "0.1234567", stored.c_str(),
       "Error: número no válido en Tasa: \"0.1234567\" tiene más de 6 decimales"},
      {"monTotal", "1,234.57", stored.c_str(), ""},
      {"monTotal", "99.5", "3000.000000|0.160000|99.5", ""},
      {"monTotal", "1,234.575", stored.c_str(),
       "Error: importe no válido en Total: \"1,234.575\" tiene más de 2 decimales"},
      // A mask without decimals: a whole number, not grouped.
      {"numYear", "2031", stored.c_str(), ""},
      {"numYear", "2030.5", stored.c_str(), "Error: número no válido en Año: \"2030.5\" no admite decimales"},
  };
  for (const auto& c : cases) {
    reset();
    Open("t1");
    d.SetAsShown({{c.box, c.typed}});
    const EventAnswer a = d.Fire("btnToolBarPost", "click");
    ASSERT_EQ(a.Status, 200) << c.typed << ": " << a.Error;
    EXPECT_EQ(Errors(a), c.error) << c.box << " " << c.typed;
    EXPECT_EQ(Stored(columns), Rows{c.stored}) << c.box << " " << c.typed;
    if (*c.error) {
      EXPECT_EQ(d.Get<TIWEdit>(c.box).Shown(), c.typed) << "the refused text stays as typed";
    }
  }
}

TEST_F(BaseEditBackTest, ANewRecordNobodyChangedLeavesNoRow) {
  const struct {
    const char* name;
    TNewKind kind;
    const char* typed;  // the description typed, "" for none
    size_t added;       // rows afterwards
  } cases[] = {{"plain, untouched", TNewKind::Plain, "", 0},
               {"plain, typed into", TNewKind::Plain, "Entrada", 1},
               {"numbered at insert, untouched", TNewKind::NumberedAtInsert, "", 0},
               {"numbered at insert, typed into", TNewKind::NumberedAtInsert, "Entrada", 1}};
  for (const auto& k : cases) {
    kit.Exec("DELETE FROM *database*.[inventory_transactions] WHERE [Id]<>'t1'");
    const size_t before = Count();
    auto& f = Open("", k.kind);
    const std::string id = f.KVRFormEdit.CurrentId;
    EXPECT_EQ(Count(), before + (k.kind == TNewKind::NumberedAtInsert ? 1 : 0)) << k.name;
    // The browser posts every control as it shows it: the defaults, and a
    // choice that is not the stored value, unchanged.
    d.SetAsShown({{"ediDescription", k.typed}});
    ASSERT_EQ(d.Fire("tabsPager", "select", PageOf(f, "tabOther")).Status, 200) << k.name;
    d.SetAsShown();
    const EventAnswer a = d.Fire("btnToolBarBack", "click");
    ASSERT_EQ(a.Status, 200) << k.name << ": " << a.Error;
    EXPECT_EQ(Errors(a), "") << k.name;
    EXPECT_NE(d.ActiveForm(), &f) << k.name;
    EXPECT_EQ(Count(), before + k.added) << k.name;
    if (k.added) {
      EXPECT_EQ(kit.Rows("SELECT [Description],[Type_Code] FROM *database*.[inventory_transactions] WHERE [Id]='" +
                         id + "'"),
                Rows{std::string(k.typed) + "|ENT"})
          << k.name;
    }
  }
  // The numbers the dropped records took are not given again.
  auto& f = Open("", TNewKind::NumberedAtInsert);
  EXPECT_EQ(FieldText(f.dataset1, "Number"), "3");
}

// A date box draws the browser's picker over the stored moment; posting it
// back as shown changes nothing, a time the picker writes with a "T" (and
// without its seconds) is taken.
TEST_F(BaseEditBackTest, ADatePickerShowsTheStoredMomentAndPostingItBackChangesNothing) {
  const struct {
    const char* stored;
    const char* type;
    const char* shown;   // the input's value
    const char* posted;
    const char* after;   // the stored text afterwards, its first 16 characters
    bool logged;         // a change of DateTime in the change log
  } cases[] = {
      {"2024-05-01 00:00:00", "date", "2024-05-01", "2024-05-01", "2024-05-01", false},
      {"2024-05-01 10:30:15", "datetime-local", "2024-05-01T10:30:15", "2024-05-01T10:30:15", "2024-05-01 10:30",
       false},
      {"2024-05-01 10:30:15", "datetime-local", "2024-05-01T10:30:15", "2024-05-02T11:00", "2024-05-02 11:00", true},
      {"2024-05-01 00:00:00", "date", "2024-05-01", "2024-06-30", "2024-06-30", true},
  };
  for (const auto& k : cases) {
    kit.Exec("DELETE FROM *database*.[log_updates]");
    kit.Exec(std::string("UPDATE *database*.[inventory_transactions] SET [DateTime]='") + k.stored + "'");
    Open("t1");
    const std::string page = d.Page();
    const size_t at = page.find("id=\"datDateTime\"");
    ASSERT_NE(at, std::string::npos);
    const std::string input = page.substr(page.rfind('<', at), page.find('>', at) - page.rfind('<', at));
    EXPECT_NE(input.find(std::string("type=\"") + k.type + "\""), std::string::npos) << input;
    EXPECT_NE(input.find(std::string("value=\"") + k.shown + "\""), std::string::npos) << input;
    d.Set("datDateTime", k.posted);
    const EventAnswer a = d.Fire("btnToolBarBack", "click");
    ASSERT_EQ(a.Status, 200) << k.posted << ": " << a.Error;
    EXPECT_EQ(Errors(a), "") << k.posted;
    EXPECT_EQ(Stored("[DateTime]").at(0).substr(0, 16).substr(0, std::string(k.after).size()), k.after) << k.posted;
    EXPECT_EQ(kit.Rows("SELECT [Field_Name] FROM *database*.[log_updates] WHERE [Field_Name]='DateTime'").size(),
              k.logged ? 1u : 0u)
        << k.posted;
  }
}

TEST_F(BaseEditBackTest, TheActiveTabIsInertAndARefusalOfTheUsersIsNoReport) {
  auto& f = Open("t1");
  int changes = 0;
  f.tabsPager.OnChange = [&] { ++changes; };
  const std::string active = std::to_string(f.tabsPager.ActivePage);
  EXPECT_EQ(d.Fire("tabsPager", "select", active).Status, 200);
  EXPECT_EQ(changes, 0) << "a second click on the tab shown changes nothing";
  const std::string other = PageOf(f, "tabOther");
  EXPECT_EQ(d.Fire("tabsPager", "select", other).Status, 200);
  EXPECT_EQ(changes, 1);
  // The page draws the active tab without an event to post.
  const std::string page = d.Page();
  const size_t at = page.find("id=\"tabsPager.tab" + other + "\"");
  ASSERT_NE(at, std::string::npos);
  const std::string tab = page.substr(page.rfind('<', at), page.find('>', at) - page.rfind('<', at));
  EXPECT_EQ(tab.find("hx-post"), std::string::npos) << tab;
  // A rule the user broke reaches him as a notice, never the exception log.
  const size_t reports = kit.ExceptionReports();
  ASSERT_EQ(d.Fire("tabsPager", "select", PageOf(f, "tabMovement")).Status, 200);
  d.Set("ediDescription", "X");
  const EventAnswer a = d.Fire("btnToolBarPost", "click");
  EXPECT_EQ(Errors(a), "Error: La descripción X no se admite");
  EXPECT_EQ(kit.ExceptionReports(), reports);
}

}  // namespace
}  // namespace kvr
