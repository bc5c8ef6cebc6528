// Every write of the program under the rights letters, for every form the
// main menu opens, not for a list of buttons someone remembered. On SQLite
// and on MariaDB.
//
// A reader (letters A and R, no writing letter) opens each form as the
// menu does and fires every event of every control the page offers him,
// answering yes to each confirmation; the data layer's failure hook stands
// guard on his connection, so that the first statement that would write is
// seen (and fails: the walk changes nothing for the forms after it). No
// event may write, except the short table of what a reader may write, each
// with its reason. Then, for each letter, a user who holds every letter but
// that one is refused ("Acceso Denegado", nothing written) on every control
// that declares it.
//
// The walk is tested too: a list with one undeclared writing button fails it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/forms/KVR.IWFormsManager.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/formMainMenu.h"
#include "core/forms/formTemplateQuery3.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "program/SarvikFrontEndForms.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

// What a reader may write, by menu key and event ("key component.event"),
// each with its reason.
const std::map<std::string, std::string> kReaderWrites = {
};

// The menu rows whose writing controls do not declare their letters yet:
// their writes are reported, not failed.
const std::set<std::string> kWaiting = {
};

const char* const kAllLetters = "AEIDFVCRX0156";
const char* const kWritingLetters = "EIDFVCX0156";

struct TWalkEvent {
  std::string Component, Event, Param;
  std::string Text() const { return Component + "." + Event + (Param.empty() ? "" : "(" + Param + ")"); }
};

// The events a control takes now, as its page offers them.
void EventsOf(const web::Component& c, std::vector<TWalkEvent>& out) {
  if (!c.ShownAndEnabled()) return;
  if (dynamic_cast<const web::TIWMessageBox*>(&c) || dynamic_cast<const web::TIWFileUpload*>(&c)) return;
  if (c.Name() == "timerRestartApp") return;
  if (const auto* grid = dynamic_cast<const web::TIWGrid*>(&c)) {
    if (grid->OnButtonClick)
      for (const auto& b : grid->Buttons)
        if (!b.Separator && !b.OpensSearch && b.Enabled) out.push_back({c.Name(), "btn", b.Name});
    return;
  }
  if (const auto* tabs = dynamic_cast<const web::TIWTabs*>(&c)) {
    const auto pages = tabs->Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (web::TIWTabs::Selectable(*pages[i])) out.push_back({c.Name(), "select", std::to_string(i)});
    return;
  }
  for (const char* e : {"click", "change", "timer"})
    if (c.HasHandler(e)) out.push_back({c.Name(), e, {}});
}

// The controls that declare letters, each with one event of theirs.
struct TDeclared {
  TWalkEvent Event;
  std::string Letters;
};
std::vector<TDeclared> DeclaredOn(const web::TIWAppForm& f) {
  std::vector<TDeclared> out;
  for (const auto& c : f.Components()) {
    if (const auto* grid = dynamic_cast<const web::TIWGrid*>(c.get()))
      for (const auto& b : grid->Buttons)
        if (!b.Letters.empty()) out.push_back({{c->Name(), "btn", b.Name}, b.Letters});
    if (c->Letters.empty()) continue;
    std::string event = "click";
    for (const char* e : {"click", "change", "ok", "timer", "upload", "select"})
      if (c->HasHandler(e)) {
        event = e;
        break;
      }
    out.push_back({{c->Name(), event, {}}, c->Letters});
  }
  return out;
}

// One session walking forms one after the other.
class TWalk {
 public:
  using TOpen = std::function<web::TIWAppForm*(TfrmMainMenu&)>;
  explicit TWalk(testkit::TFormsTestKit& kit) : kit_(kit), d_(kit) {
    kit_.MainForm = [](web::TIWApplication& app) -> web::TIWAppForm& { return app.CreateForm<TfrmMainMenu>(); };
    Fresh();
  }

  // The events of the form that wrote for a reader.
  std::vector<std::string> Writes;
  // Controls checked refused for want of their letter.
  int Refusals = 0;

  // Walks the form `open` makes; false when it makes none.
  bool Form(const std::string& key, const TOpen& open) {
    web::TIWAppForm* f = Launch(open);
    if (!f) return false;
    auto* base = dynamic_cast<TfrmTemplateBase*>(f);
    const std::string security = base ? base->SecuritySelfName : std::string();
    std::vector<TWalkEvent> events;
    for (const auto& c : f->Components()) EventsOf(*c, events);
    TKVRFormRef ref(f);
    for (const auto& e : events) {
      if (!ref) {
        f = Launch(open);
        if (!f) break;
        ref = TKVRFormRef(f);
      }
      if (!f->FindComponent(e.Component) || !f->FindComponent(e.Component)->ShownAndEnabled()) continue;
      if (Wrote(e)) Writes.push_back(key + " " + e.Text());
      Restore(ref);
    }
    if (!base) return Close(ref);
    if (!ref && !(f = Launch(open))) return true;
    ref = TKVRFormRef(f);
    // Every letter but one: the controls that need only that one refuse.
    const auto declared = DeclaredOn(*f);
    for (const char* l = kWritingLetters; *l; ++l) {
      std::vector<TWalkEvent> refused;
      for (const auto& c : declared)
        if (c.Letters.find_first_not_of(*l) == std::string::npos) refused.push_back(c.Event);
      if (refused.empty()) continue;
      std::string letters = kAllLetters;
      letters.erase(letters.find(*l), 1);
      kit_.Letters(security, letters);
      d_.Page();
      for (const auto& e : refused) {
        Arm();
        const auto a = d_.Fire(e.Component, e.Event, e.Param);
        EXPECT_EQ(a.Status, 403) << key << " " << e.Text() << " without " << *l;
        EXPECT_EQ(a.Error, web::kAccessDenied) << key << " " << e.Text() << " without " << *l;
        EXPECT_TRUE(Disarm()) << key << " " << e.Text() << " wrote without " << *l;
        ++Refusals;
      }
    }
    return Close(ref);
  }

  TfrmMainMenu& Menu() { return *menu_; }

 private:
  void Fresh() {
    d_.NewSession();
    d_.Page();
    menu_ = dynamic_cast<TfrmMainMenu*>(d_.ActiveForm());
    if (!menu_) throw std::runtime_error("the session starts on no menu");
  }
  TIWUserSession& Data() { return kit_.Data(d_.App()); }
  web::TIWAppForm* Launch(const TOpen& open) {
    d_.App().TakeNotifications();
    web::TIWAppForm* f = nullptr;
    {
      web::CurrentScope scope(&kit_, &d_.App());
      f = open(*menu_);
    }
    // The reader's letters before the form's first render (a form first
    // shown without A keeps its tabs off).
    if (auto* base = dynamic_cast<TfrmTemplateBase*>(f))
      kit_.Letters(base->SecuritySelfName.empty() ? f->Name() : base->SecuritySelfName, "AR");
    if (f) d_.Page();
    Data().FatalError.clear();
    if (f && d_.ActiveForm() == f) return f;
    // A form that hands over at once (or none): nothing of it stays.
    TKVRFormRef none;
    Restore(none);
    return nullptr;
  }
  void Arm() { testkit::TFormsTestKit::FailNthWrite(Data().KVRUserSession(), 1, "walk: a reader wrote"); }
  // True when nothing was written since Arm.
  bool Disarm() {
    TKVRUserSession& s = Data().KVRUserSession();
    const bool clean = testkit::TFormsTestKit::FailurePending(s);
    testkit::TFormsTestKit::ClearFailure(s);
    return clean;
  }
  // Fires the event, and says yes to what it asks.
  bool Wrote(const TWalkEvent& e) {
    Arm();
    d_.Fire(e.Component, e.Event, e.Param);
    for (int round = 0; round < 3 && !d_.App().Terminated(); ++round) {
      const web::OpenDialog* dialog = d_.App().Dialog();
      if (!dialog) break;
      if (dialog->Prompt)
        d_.Answer("1");
      else
        d_.Confirm(true);
    }
    return !Disarm();
  }
  // Back to the form walked (when it still lives) with nothing above it.
  void Restore(TKVRFormRef& ref) {
    Data().FatalError.clear();
    if (d_.App().Terminated()) {
      Fresh();
      ref = TKVRFormRef();
      return;
    }
    d_.App().CloseDialog();
    web::TIWAppForm* ours = ref.Get();
    if (ours && ours->Released()) ours = nullptr;
    if (d_.ActiveForm() == ours) return;
    for (int i = 0; i < 16; ++i) {
      web::TIWAppForm* top = d_.ActiveForm();
      if (!top || top == menu_ || top == ours) break;
      top->Release();
    }
    Data().GKVRIWFormsManager.IWFormItems.Clear();
    if (ours) {
      Data().GKVRIWFormsManager.Push(*ours);
      ours->Show();
    } else {
      menu_->Show();
      ref = TKVRFormRef();
    }
    d_.Page();
    Data().FatalError.clear();
  }
  bool Close(TKVRFormRef& ref) {
    if (web::TIWAppForm* f = ref.Get()) f->Release();
    ref = TKVRFormRef();
    Restore(ref);
    return true;
  }

  testkit::TFormsTestKit& kit_;
  web::HeadlessDriver d_;
  TfrmMainMenu* menu_ = nullptr;
};

TEST(WriteRights, NoReaderWritesAndEveryDeclaredLetterIsAsked) {
  testkit::TFormsTestKit kit;  // a plain user: no administrator, no super user
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  RegisterProgramForms(nullptr);
  TWalk walk(kit);
  int forms = 0;
  for (const auto& row : MenuDispatchTable()) {
    if (row.Special == TKVRMenuDispatchRow::CloseSession || row.Special == TKVRMenuDispatchRow::Logout) continue;
    if (walk.Form(row.Key, [&](TfrmMainMenu& m) { return m.LaunchMenuKey(row.Key); })) ++forms;
  }
  std::set<std::string> waitingSeen, allowedSeen;
  for (const auto& w : walk.Writes) {
    const std::string key = w.substr(0, w.find(' '));
    if (kReaderWrites.count(w)) {
      allowedSeen.insert(w);
    } else if (kWaiting.count(key)) {
      waitingSeen.insert(key);
      std::printf("waiting: %s\n", w.c_str());
    } else {
      ADD_FAILURE() << w << " writes for a reader: declare the letter it needs where the control is made";
    }
  }
  for (const auto& [w, why] : kReaderWrites)
    if (!allowedSeen.count(w)) ADD_FAILURE() << w << " (" << why << ") writes no more: take it out of the table";
  for (const auto& k : kWaiting)
    if (!waitingSeen.count(k)) ADD_FAILURE() << k << " writes nothing for a reader now: take it out of the waiting table";
  EXPECT_GT(forms, 50);
  EXPECT_GT(walk.Refusals, 0);
  ::testing::Test::RecordProperty("Forms", forms);
  ::testing::Test::RecordProperty("Refusals", walk.Refusals);
  std::printf("%d forms walked, %d declared controls refused without their letter\n", forms, walk.Refusals);
}

// A list with one writing button that declares its letter and one that
// forgets to.
class TfrmWalkPlantQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmWalkPlantQuery(web::TIWApplication& app)
      : TfrmTemplateQuery3(app, "frmWalkPlantQuery"),
        btnDeclared(web::NeedsLetters(Add<web::TIWButton>("btnDeclared", &tabDataGrid), "E")),
        btnPlanted(Add<web::TIWButton>("btnPlanted", &tabDataGrid)) {
    KVRFormQuery.QuerySQL.SetText("SELECT * FROM *database*.[security_groups] WHERE *filter* ORDER BY *orderby*");
    KVRFormQuery.QueryFilter.SetText("1=1");
    gridDataQuery.Columns = {{"Group_Name", "Grupo"}, {"Id", "Id"}};
    for (auto* b : {&btnDeclared, &btnPlanted})
      b->OnClick = [this, b] {
        TKVRQuery q(Name());
        KVRUserSession->ExecuteQuery(&q, "INSERT INTO *database*.[security_groups] ([Id],[Group_Name],"
                                         "[Administrator]) VALUES ('" + b->Name() + "','x',0)");
      };
  }
  web::TIWButton& btnDeclared;
  web::TIWButton& btnPlanted;
};

TEST(WriteRights, AnUndeclaredWritingButtonFailsTheWalk) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  RegisterProgramForms(nullptr);
  TWalk walk(kit);
  ASSERT_TRUE(walk.Form("plant", [](TfrmMainMenu& m) -> web::TIWAppForm* {
    auto& f = m.App().CreateForm<TfrmWalkPlantQuery>();
    m.OpenNewForm(f);
    return &f;
  }));
  EXPECT_EQ(walk.Writes, std::vector<std::string>{"plant btnPlanted.click"});
  EXPECT_EQ(walk.Refusals, 3) << "btnDeclared and the list's edit without E, its add without I";
  EXPECT_TRUE(kit.Rows("SELECT [Id] FROM *database*.[security_groups] WHERE [Id] LIKE 'btn%'").empty());
}

}  // namespace
}  // namespace kvr
