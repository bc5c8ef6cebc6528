// The event dispatcher, render rule, sessions and controls, driven headless.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "core/web/HeadlessDriver.h"
#include "core/web/HtmlWriter.h"
#include "tests/e2e/DemoForms.h"

namespace kvr::web {
namespace {

using demo::TfrmDemo;
using demo::TfrmSecond;

// Runs each test against its own controller, session and hand-moved clock, without a browser. A
// test stages posted values with Set or SetChecked, sends them with Fire, and reads the answer
// (status, error, page, out-of-band part, triggers) next to the live form objects behind it.
// Staged values go with the next event and are not sent again, so a test that needs a value twice
// sets it twice. Time stands still unless the test adds to `now`.
class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda reads `now` at each call, so adding to the member moves the controller's time at
    // once. It is installed before the session opens, so the session starts on the test's clock.
    c.SetClock([this] { return now; });
    d.NewSession();
  }
  // The cast to a reference throws std::bad_cast when another form is in front, so Demo() serves
  // only while frmDemo is the active form. Tests that open a second form keep a reference or ask
  // ActiveForm() instead.
  TfrmDemo& Demo() { return dynamic_cast<TfrmDemo&>(*d.ActiveForm()); }
  // The order of these members matters: the controller's clock reads `now`, and the driver is
  // built on the controller. Members are destroyed in reverse, so the driver goes first and `now`
  // outlives both.
  std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  demo::DemoController c;
  HeadlessDriver d{c};
};

// Follows one event through: the posted text lands in the box, the handler copies it into a
// caption, and the answer carries the new page. The caption holds the text raw, and escaping takes
// place when the page is written.
TEST_F(Dispatch, EventAppliesValuesRunsHandlerAndRerenders) {
  d.Set("edtName", "Ana <b>");
  auto a = d.Fire("btnGreet", "click");
  ASSERT_EQ(a.Status, 200) << a.Error;
  EXPECT_EQ(Demo().lblGreeting.Caption, "Hola, Ana <b>");
  EXPECT_NE(a.Html.find("Hola, Ana &lt;b&gt;"), std::string::npos);
  // The same text stands in the edit box as well as in the greeting, so its absence in raw form
  // covers both places.
  EXPECT_EQ(a.Html.find("Ana <b>"), std::string::npos);
  ASSERT_EQ(a.Notifications.size(), 1u);
  EXPECT_EQ(a.Notifications[0].Kind, NotifyKind::Success);
  EXPECT_NE(a.Oob.find("Saludo listo"), std::string::npos);
  // The notice names its control, for the page to keep one per control in
  // sight; the server's own notice of a failed handler names none.
  EXPECT_EQ(a.Notifications[0].Source, "frmDemo.ntfMain");
  EXPECT_NE(a.Oob.find("data-kind=\"success\" data-source=\"frmDemo.ntfMain\""), std::string::npos) << a.Oob;
  // The handler of btnBoom throws, and the notice made from that exception has an empty Source.
  // The page attribute is then left out altogether, not written empty.
  auto failed = d.Fire("btnBoom", "click");
  ASSERT_EQ(failed.Notifications.size(), 1u);
  EXPECT_EQ(failed.Notifications[0].Source, "");
  EXPECT_EQ(failed.Oob.find("data-source"), std::string::npos) << failed.Oob;
}

TEST_F(Dispatch, NavigationAndDownloadTriggersAreAsciiJson) {
  // The triggers travel in an HTTP header: every address as JSON, ASCII only.
  const std::string url = "https://example.mx/adiós?\"x\"=1\\";
  // The address holds a non-ASCII letter, double quotes and a backslash, which JSON must escape.
  // Replacing OnClick lets the test use the button for its own action.
  Demo().btnGreet.OnClick = [&] { d.App().GoToURL(url); };
  auto a = d.Fire("btnGreet", "click");
  ASSERT_EQ(a.Status, 200) << a.Error;
  // The loop variable is unsigned on purpose. Where plain char is signed, a byte such as 0xC3
  // would be negative, compare as less than 0x80 and slip through.
  for (unsigned char c : a.Triggers) EXPECT_LT(c, 0x80) << a.Triggers;
  // Parsing the header back shows that the escapes lose nothing: the address comes out equal to
  // the one given to GoToURL.
  const auto triggers = nlohmann::json::parse(a.Triggers);
  EXPECT_EQ(triggers.at("kvr-navigate").get<std::string>(), url);
}

// Each case differs in one point from a request the server would take, so a refusal can be laid to
// that point. The cases run in one session, one after another, and must leave no trace in it.
TEST_F(Dispatch, RefusesWhatTheServerDidNotOffer) {
  struct Case {
    const char* what;
    // The values are built when the case runs, not when the table is written, because they hold
    // the security token of the application they are sent to.
    std::function<PostedValues(TIWApplication&)> values;
  };
  // Builds a complete request for frmDemo with the session's own token. An empty p is left out, so
  // the request then has no parameter instead of an empty one.
  auto base = [](TIWApplication& app, const char* c, const char* e, const char* p = "") {
    PostedValues v;
    v.Add("token", app.SecurityToken());
    v.Add("form", "frmDemo");
    v.Add("c", c);
    v.Add("e", e);
    if (*p) v.Add("p", p);
    // A marker value: edtName starts empty, so finding "changed" in it later would show that a
    // refused request had applied its values.
    v.Add("edtName", "changed");
    return v;
  };
  // Values at the edges: 46 rows by 10 give pages 0 to 4, so page 5 is the first one out of range.
  // The last three cases rebuild the request entry by entry, since they drop or replace a value
  // that base has already added.
  std::vector<Case> cases = {
      {"hidden button", [&](auto& app) { return base(app, "btnHidden", "click"); }},
      {"disabled button", [&](auto& app) { return base(app, "btnDisabled", "click"); }},
      {"unknown component", [&](auto& app) { return base(app, "btnNope", "click"); }},
      {"unknown event", [&](auto& app) { return base(app, "btnGreet", "dblclick"); }},
      {"label without handler", [&](auto& app) { return base(app, "lblStatus", "click"); }},
      {"confirm never opened", [&](auto& app) { return base(app, "msgDelete", "ok", "abc"); }},
      {"grid row not on page", [&](auto& app) { return base(app, "gridItems", "select", "id40"); }},
      {"grid page out of range", [&](auto& app) { return base(app, "gridItems", "page", "5"); }},
      {"grid sort on unknown column", [&](auto& app) { return base(app, "gridItems", "sort", "Id"); }},
      {"grid button not offered", [&](auto& app) { return base(app, "gridItems", "btn", "delete"); }},
      {"timer not running", [&](auto& app) { return base(app, "tmrOnce", "timer"); }},
      {"combo value not offered", [&](auto& app) { auto v = base(app, "btnGreet", "click"); v.Add("cmbColour", "G"); return v; }},
      {"radio index out of range", [&](auto& app) { auto v = base(app, "btnGreet", "click"); v.Add("rgMode", "2"); return v; }},
      {"missing token", [&](auto& app) { auto v = base(app, "btnGreet", "click"); PostedValues w; for (auto& [k, vs] : v.Map()) if (k != "token") w.Add(k, vs[0]); return w; }},
      {"wrong token", [&](auto& app) { auto v = base(app, "btnGreet", "click"); PostedValues w; for (auto& [k, vs] : v.Map()) w.Add(k, k == "token" ? std::string(32, '0') : vs[0]); return w; }},
      {"form not active", [&](auto& app) { auto v = base(app, "btnGreet", "click"); PostedValues w; for (auto& [k, vs] : v.Map()) w.Add(k, k == "form" ? "frmSecond" : vs[0]); return w; }},
  };
  for (const auto& cs : cases) {
    auto a = d.FireRaw(cs.values(d.App()));
    EXPECT_NE(a.Status, 200) << cs.what;
    // Finding the prefix at position 0 means that the message starts with "Error: ". Any non-200
    // status passes here, since the cases do not share one code by contract.
    EXPECT_EQ(a.Error.rfind("Error: ", 0), 0u) << cs.what << ": " << a.Error;
    EXPECT_EQ(Demo().edtName.Text, "") << cs.what << ": a refused event applied values";
  }
  EXPECT_EQ(Demo().Forbidden, 0);
  // The same request with what the server offered passes.
  d.Set("cmbColour", "B");
  // Index 2 was refused above and 1 is taken here. This second half shows that the refusals came
  // from the values themselves and not from a request that could not pass anyway.
  d.Set("rgMode", "1");
  ASSERT_EQ(d.Fire("btnGreet", "click").Status, 200);
  EXPECT_EQ(Demo().cmbColour.Selected, "B");
  EXPECT_EQ(Demo().rgMode.ItemIndex, 1);
}

// Opens a dialog three ways and answers it. A confirmation must bring the token that the server
// made when it opened the dialog, while an alert needs none.
TEST_F(Dispatch, ConfirmRunsOnlyForTheDialogTheServerOpened) {
  ASSERT_EQ(d.Fire("btnDelete", "click").Status, 200);
  ASSERT_NE(d.App().Dialog(), nullptr);
  // Copied as a string because the dialog is gone after a good answer, and the token is sent once
  // more below.
  std::string token = d.App().Dialog()->Token;
  // A wrong token leaves the dialog open, which is why the right token still works two lines
  // further on.
  EXPECT_NE(d.Fire("msgDelete", "ok", "forged").Status, 200);
  EXPECT_EQ(Demo().lblStatus.Caption, "");
  auto a = d.Fire("msgDelete", "ok", token);
  ASSERT_EQ(a.Status, 200) << a.Error;
  EXPECT_EQ(Demo().lblStatus.Caption, "Borrado");
  EXPECT_EQ(d.App().Dialog(), nullptr);
  // Emptied so that a second run of the confirm handler would show as "Borrado" again.
  Demo().lblStatus.Caption.clear();
  EXPECT_NE(d.Fire("msgDelete", "ok", token).Status, 200) << "a token serves once";
  EXPECT_EQ(Demo().lblStatus.Caption, "");
  d.Fire("btnDelete", "click");
  // Confirm answers the dialog now open, so the test need not read the new token itself.
  ASSERT_EQ(d.Confirm(false).Status, 200);
  EXPECT_EQ(Demo().lblStatus.Caption, "Cancelado");
  // An alert closes with its button and runs neither handler.
  Demo().lblStatus.Caption.clear();
  Demo().msgDelete.ShowMessage("Hecho");
  ASSERT_NE(d.App().Dialog(), nullptr);
  // An alert has no cancel, so that event is refused and the alert stays open. The OK after it
  // carries no token and closes it.
  EXPECT_NE(d.Fire("msgDelete", "cancel").Status, 200);
  ASSERT_EQ(d.Fire("msgDelete", "ok").Status, 200);
  EXPECT_EQ(d.App().Dialog(), nullptr);
  EXPECT_EQ(Demo().lblStatus.Caption, "");
}

TEST_F(Dispatch, PromptBringsTheTypedTextOnlyWithItsToken) {
  std::vector<std::string> answers;
  int cancelled = 0;
  // These handlers hold references to locals of the test, so they may run only while the test body
  // does.
  Demo().msgDelete.OnPrompt = [&](const std::string& str) { answers.push_back(str); };
  Demo().msgDelete.OnCancel = [&] { ++cancelled; };
  // The third case below has 8 characters and fits, and the text of 11 is one too many.
  Demo().msgDelete.PromptMaxLength = 10;
  Demo().btnGreet.OnClick = [&] { Demo().msgDelete.ShowPrompt("eMail?", "ana@x.mx"); };
  auto opened = d.Fire("btnGreet", "click");
  ASSERT_EQ(opened.Status, 200) << opened.Error;
  // The box, outside the form, travels with the OK only.
  EXPECT_NE(opened.Oob.find("id=\"kvr-dialog-str\" name=\"str\""), std::string::npos) << opened.Oob;
  EXPECT_NE(opened.Oob.find("value=\"ana@x.mx\""), std::string::npos);
  // The answer's include list names the form and the prompt box together. The box stands outside
  // the form, so without its own entry the typed text would not be posted.
  EXPECT_NE(opened.Oob.find("#kvr-form, #kvr-dialog-str"), std::string::npos);
  const std::string token = d.App().Dialog()->Token;
  struct Case {
    const char* what;
    std::string param, str;
    int status;
  } cases[] = {
      {"a forged token", "forged", "x", 403},
      {"a text over the limit", token, "12345678901", 403},
      {"the prompt's own token", token, "o'hara\\\"", 200},
      {"the same token again", token, "again", 403},
  };
  // The order of the cases counts, since they share one open prompt. The two refusals leave it
  // open, the third answers it and uses up the token, and the fourth sends that same token again
  // and gets 403.
  for (const auto& c : cases) {
    // Set again for each case, because a staged value goes out with one event.
    d.Set("str", c.str);
    EXPECT_EQ(d.Fire("msgDelete", "ok", c.param).Status, c.status) << c.what;
  }
  // Exactly one answer came in, with its apostrophe, backslash and quote unchanged.
  EXPECT_EQ(answers, std::vector<std::string>{"o'hara\\\""});
  EXPECT_EQ(Demo().lblStatus.Caption, "") << "a prompt's OK is not a confirmation";
  // Cancel runs the cancel handler and takes no text; a confirmation's OK
  // never reaches the prompt handler.
  d.Fire("btnGreet", "click");
  d.Set("str", "ignored");
  ASSERT_EQ(d.Confirm(false).Status, 200);
  EXPECT_EQ(cancelled, 1);
  // The same control now shows a confirmation. The posted "ignored" must not land in `answers`,
  // which the count of 2 at the end also proves.
  Demo().msgDelete.ShowConfirm();
  d.Set("str", "ignored");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  EXPECT_EQ(Demo().lblStatus.Caption, "Borrado");
  d.Fire("btnGreet", "click");
  // OK on an empty box is an answer like any other: the prompt handler runs with an empty string,
  // unlike cancel, which runs OnCancel.
  ASSERT_EQ(d.Answer("").Status, 200);
  EXPECT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers.back(), "");
}

TEST_F(Dispatch, CopyAsksTheBrowserForTheUsersOwnClipboard) {
  // The server names the input; its text never travels in the header.
  Demo().edtName.Text = "secreto.token.firma";
  // CopyToClipboard is given the name of the control and not its text. The answer passes that name
  // on under "kvr-copy", and the browser takes the text from its own input.
  Demo().btnGreet.OnClick = [&] { d.App().CopyToClipboard("edtName"); };
  auto a = d.Fire("btnGreet", "click");
  ASSERT_EQ(a.Status, 200) << a.Error;
  EXPECT_EQ(a.Copy, "edtName");
  EXPECT_EQ(nlohmann::json::parse(a.Triggers).at("kvr-copy").get<std::string>(), "edtName");
  EXPECT_EQ(a.Triggers.find("secreto"), std::string::npos);
  // With a handler that asks for nothing, the next answer must have an empty Copy. The request
  // belongs to one answer and does not stay with the session.
  Demo().btnGreet.OnClick = [] {};
  EXPECT_EQ(d.Fire("btnGreet", "click").Copy, "") << "asked once, copied once";
}

// RenderCount goes up when the render handler runs, which is not the same as the page being drawn.
// The answer to btnPing below holds new HTML while the count stays the same.
TEST_F(Dispatch, RenderHandlerRunsWhenAFormBecomesActiveOnly) {
  TfrmDemo& demo = Demo();
  // Opening the session has made the form active but has not run its render handler yet. The first
  // full page does that.
  EXPECT_EQ(demo.RenderCount, 0);
  d.Page();
  EXPECT_EQ(demo.RenderCount, 1);  // full request
  d.Fire("btnGreet", "click");
  EXPECT_EQ(demo.RenderCount, 1);  // same form stays active
  d.Fire("btnOpenSecond", "click");
  // This reference is good until btnClose is fired: that event releases the form and the session
  // then holds one form only.
  auto& second = dynamic_cast<TfrmSecond&>(*d.ActiveForm());
  EXPECT_EQ(second.RenderCount, 1);
  auto a = d.Fire("btnPing", "click");
  EXPECT_EQ(second.RenderCount, 1);
  EXPECT_NE(a.Html.find("pong"), std::string::npos);
  EXPECT_NE(d.Fire("btnGreet", "click").Status, 200) << "the covered form takes no events";
  d.Fire("btnClose", "click");
  EXPECT_EQ(d.ActiveForm(), &demo);
  EXPECT_EQ(demo.RenderCount, 2);  // uncovered
  EXPECT_EQ(d.App().FormCount(), 1u);  // the released form is gone
}

// An upload answered as a full page request runs the render handler after
// its completion; a plain one does not.
TEST_F(Dispatch, FullPageUploadCompletionRendersTheForm) {
  TfrmDemo& demo = Demo();
  d.Page();
  ASSERT_EQ(demo.RenderCount, 1);
  // Makes a real file of one byte in the test's temporary directory and describes it as an upload.
  // The stream is a temporary, so it is closed and the byte written before the description is
  // returned. The size given, 1, must match what was written.
  auto file = [this](const char* name) {
    const std::string path = testing::TempDir() + name;
    std::ofstream(path) << "x";
    return std::vector<UploadedFile>{{name, path, 1}};
  };
  ASSERT_EQ(d.Upload("uplFile", file("a.txt")).Status, 200);
  EXPECT_EQ(demo.RenderCount, 1);
  // From here the completion is answered as a full page request, so the second upload takes the
  // count from 1 to 2 where the first left it alone.
  demo.uplFile.FullPageCompletion = true;
  ASSERT_EQ(d.Upload("uplFile", file("b.txt")).Status, 200);
  EXPECT_EQ(demo.RenderCount, 2);
  EXPECT_EQ(demo.lblUpload.Caption, "Recibido: b.txt");
}

TEST_F(Dispatch, ReleasedFormIsNeverActiveNorShown) {
  // The form is created, shown and released without any request in between, so the active form
  // must be right at once and not only after the next event.
  auto& second = d.App().CreateForm<TfrmSecond>();
  second.Show();
  second.Release();
  EXPECT_EQ(d.ActiveForm(), &Demo());
  // The released object can still be called here, and it refuses to be shown by throwing
  // std::logic_error.
  EXPECT_THROW(second.Show(), std::logic_error);
}

// Separates a failing handler from a refused request. The request was valid, so the status stays
// 200 and the message comes as a notification, while a refusal has another status and puts its
// text in Error.
TEST_F(Dispatch, HandlerExceptionBecomesErrorNotification) {
  auto a = d.Fire("btnBoom", "click");
  ASSERT_EQ(a.Status, 200);
  ASSERT_EQ(a.Notifications.size(), 1u);
  EXPECT_EQ(a.Notifications[0].Text, "Error: falla provocada");
  EXPECT_EQ(d.Fire("btnGreet", "click").Status, 200);  // the session goes on
}

// A browser sends nothing for an unchecked box, which looks the same as a box that was not part of
// the request. So there are three cases to tell apart: posted checked, posted unchecked and
// absent, and absent must keep the state.
TEST_F(Dispatch, CheckBoxTellsUncheckedFromNotPosted) {
  d.SetChecked("chkActive", true);
  d.Fire("btnGreet", "click");
  EXPECT_TRUE(Demo().chkActive.Checked);
  d.Fire("btnGreet", "click");  // not posted: unchanged
  EXPECT_TRUE(Demo().chkActive.Checked);
  d.SetChecked("chkActive", false);
  d.Fire("btnGreet", "click");
  EXPECT_FALSE(Demo().chkActive.Checked);
}

// Walks one grid through its events in order, each step starting from the state left by the one
// before: last page, row selection, search, sort, then a button.
TEST_F(Dispatch, GridPagesSortsSearchesAndSelects) {
  auto& g = Demo().gridItems;
  EXPECT_EQ(g.PageCount(), 5u);  // 46 rows by 10
  // Pages count from 0, so 4 is the fifth and last page.
  ASSERT_EQ(d.Fire("gridItems", "page", "4").Status, 200);
  EXPECT_EQ(g.Page, 4u);
  auto a = d.Fire("gridItems", "select", "idx");
  ASSERT_EQ(a.Status, 200) << a.Error;
  EXPECT_EQ(Demo().lblStatus.Caption, "Fila idx");
  // The data has a row with script markup in it. It must reach the page escaped, apostrophes
  // included, and the raw tag must appear nowhere in the answer.
  EXPECT_NE(a.Html.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"), std::string::npos);
  EXPECT_EQ(a.Html.find("<script>alert"), std::string::npos);
  // Search boxes post under the grid's name, "$s" and the field. The value travels as an ordinary
  // posted value, and the "search" event then applies it.
  d.Set("gridItems.$s.Description", "artículo 1");
  ASSERT_EQ(d.Fire("gridItems", "search").Status, 200);
  // The search started on page 4. With 11 rows left there are only pages 0 and 1, so the grid goes
  // back to the first page.
  EXPECT_EQ(g.Page, 0u);
  EXPECT_EQ(g.Source->RowCount(), 11u);  // 1, 10..19
  // The first click sorts by Code upwards and the second turns it round. Of the rows left by the
  // search, id19 then comes first.
  ASSERT_EQ(d.Fire("gridItems", "sort", "Code").Status, 200);
  ASSERT_EQ(d.Fire("gridItems", "sort", "Code").Status, 200);
  EXPECT_TRUE(g.Query.SortDescending);
  EXPECT_EQ(g.Source->RowKey(0), "id19");
  EXPECT_NE(d.Fire("gridItems", "select", "id30").Status, 200) << "filtered out";
  ASSERT_EQ(d.Fire("gridItems", "btn", "refresh").Status, 200);
  EXPECT_EQ(Demo().lblStatus.Caption, "Botón refresh");
}

// Plain header clicks sort by one column; Shift+clicks ("sortadd") add
// further ones in order, each turning round when added again.
TEST_F(Dispatch, GridSortsByAnOrderedListOfColumns) {
  auto& g = Demo().gridItems;
  // Two rows with equal descriptions, so that only the second sort column can decide between them.
  Demo().rows.AddRow({"dupA", "Z01", "Mismo"});
  Demo().rows.AddRow({"dupB", "Z02", "Mismo"});
  // The list grows as follows: Description up; then Code up added; then Code turned to down; then
  // Description turned to down. Turning a column round keeps its place, so Description still
  // leads.
  ASSERT_EQ(d.Fire("gridItems", "sort", "Description").Status, 200);
  ASSERT_EQ(d.Fire("gridItems", "sortadd", "Code").Status, 200);
  ASSERT_EQ(d.Fire("gridItems", "sortadd", "Code").Status, 200);
  ASSERT_EQ(d.Fire("gridItems", "sortadd", "Description").Status, 200);
  EXPECT_EQ(g.Query.Sort, (std::vector<GridSortItem>{{"Description", true}, {"Code", true}}));
  // SortField and SortDescending give the first entry of the list, for code that knows a single
  // sort column.
  EXPECT_EQ(g.Query.SortField, "Description");
  EXPECT_TRUE(g.Query.SortDescending);
  // Downwards by description, "Mismo" comes first, and downwards by code Z02 stands before Z01, so
  // dupB leads.
  EXPECT_EQ(g.Source->RowKey(0), "dupB");
  EXPECT_EQ(g.Source->RowKey(1), "dupA");
  // A plain click drops the whole list and starts afresh upwards, although Code was sorted
  // downwards a moment ago.
  ASSERT_EQ(d.Fire("gridItems", "sort", "Code").Status, 200);
  EXPECT_EQ(g.Query.Sort, (std::vector<GridSortItem>{{"Code", false}}));
  EXPECT_EQ(g.Source->RowKey(0), "id1");
  EXPECT_NE(d.Fire("gridItems", "sortadd", "Id").Status, 200);
  // Buttons carry their hint; a divider takes no click.
  g.Buttons.push_back({"sep", "", "", "", true});
  g.Buttons.push_back({"xlsx", "Excel", "", "Descargar"});
  const std::string page = d.Page();
  EXPECT_NE(page.find("title=\"Descargar\""), std::string::npos);
  EXPECT_NE(d.Fire("gridItems", "btn", "sep").Status, 200);
  EXPECT_EQ(d.Fire("gridItems", "btn", "xlsx").Status, 200);
}

// A grid takes only what its page offers now: a button that needs a row
// until a row of the shown page is chosen, one that needs a choice from the
// first choice on (on any page), a double click only with a handler, and
// each drawn live exactly when it is taken.
TEST_F(Dispatch, GridTakesOnlyTheButtonsAndClicksItsPageOffers) {
  // The steps form one story and depend on their order. Each sends one event and then checks three
  // things: whether it was taken, whether a refused one left the handlers alone, and whether the
  // page drawn afterwards shows each button live or disabled to match.
  auto& g = Demo().gridItems;
  int opened = 0, chosen = 0;
  g.Buttons.push_back({"edit", "Editar", "pencil"});
  g.Buttons.back().NeedsSelection = true;
  g.Buttons.push_back({"choose", "Elegir", "check"});
  g.Buttons.back().NeedsChoice = true;
  // `opened` counts edit clicks here and double clicks in the handler set later; `chosen` counts
  // choose clicks. A comparison adds 1 when true and 0 when false.
  g.OnButtonClick = [&](const std::string& b) {
    opened += b == "edit";
    chosen += b == "choose";
  };
  struct Step {
    const char* what;
    std::function<void()> before;
    const char* e;
    const char* p;
    bool taken;
    bool edit_live;    // the edit button drawn live afterwards
    bool choose_live;  // and the one that needs a choice
  } steps[] = {
      {"edit before any row is chosen", [] {}, "btn", "edit", false, false, false},
      {"choose before any row is chosen", [] {}, "btn", "choose", false, false, false},
      {"double click without a handler", [] {}, "dblclick", "id1", false, false, false},
      {"a row of the page", [] {}, "select", "id2", true, true, true},
      {"edit with the row chosen", [] {}, "btn", "edit", true, true, true},
      {"the chosen row paged away",
       [&] { ASSERT_EQ(d.Fire("gridItems", "page", "3").Status, 200); }, "btn", "edit", false,
       false, true},
      {"the choice stands on another page", [] {}, "btn", "choose", true, false, true},
      {"double click with a handler", [&] { g.OnDblClickRow = [&] { ++opened; }; }, "dblclick",
       "id31", true, true, true},
      {"edit switched off", [&] {
         // The edit button is the last but one, since choose was added after it. It is looked up
         // by index because a reference into the vector would not survive another push_back.
         g.Buttons[g.Buttons.size() - 2].Enabled = false;
         ASSERT_EQ(d.Fire("gridItems", "select", "id31").Status, 200);
       }, "btn", "edit", false, false, true},
      {"switched on again", [&] { g.Buttons[g.Buttons.size() - 2].Enabled = true; }, "btn", "edit", true, true,
       true},
  };
  for (const auto& st : steps) {
    st.before();
    // Taken after the step's preparation, so that only the event under test can change the sum.
    const int before = opened + chosen;
    const auto a = d.Fire("gridItems", st.e, st.p);
    EXPECT_EQ(a.Status == 200, st.taken) << st.what << ": " << a.Error;
    if (!st.taken) {
      EXPECT_EQ(opened + chosen, before) << st.what;
    }
    // The page draws each button live exactly while it is taken.
    const std::string page = d.Page();
    for (auto [id, live] : {std::pair{"id=\"gridItems.btn.edit\"", st.edit_live},
                            std::pair{"id=\"gridItems.btn.choose\"", st.choose_live}}) {
      // The text from the id up to the next '>' is the rest of the start tag. A "disabled" is seen
      // only if it is written after the id attribute.
      const size_t at = page.find(id);
      ASSERT_NE(at, std::string::npos);
      const std::string tag = page.substr(at, page.find('>', at) - at);
      EXPECT_EQ(tag.find("disabled") == std::string::npos, live) << st.what << " " << id;
    }
  }
  // The three are: edit with the row chosen, the double click on id31, and edit after it was
  // switched on again. The double click also chooses its row, which makes edit live again on page
  // 3.
  EXPECT_EQ(opened, 3);
  EXPECT_EQ(chosen, 1);
  EXPECT_NE(d.Page().find("data-kvr-opens"), std::string::npos) << "rows offer the double click";
}

// Numbers stand right-aligned (amounts in their format, others as stored),
// dates as the date boxes take them, a value its column names otherwise
// with the value kept as the cell's title.
TEST_F(Dispatch, GridShowsNumbersRightAlignedAndDatesAsTheBoxesTakeThem) {
  // Number takes the format when there is one. Values without one, in exponent form or empty come
  // back as stored. A DateTime at midnight shows the day alone, and a Date drops its time. A Text
  // value ignores the format even when it looks like a number. -0.125 lies exactly between two
  // results and is expected as -0.12.
  const struct {
    const char* value;
    GridValueKind kind;
    const char* format;
    const char* shown;
  } cases[] = {
      {"1234567.5", GridValueKind::Number, "#,##0.00", "1,234,567.50"},
      {"-0.125", GridValueKind::Number, "#,##0.00", "-0.12"},
      {"2.5", GridValueKind::Number, "#,##0.0000", "2.5000"},
      {"23.25", GridValueKind::Number, "", "23.25"},  // a quantity: as stored
      {"1e+20", GridValueKind::Number, "#,##0.00", "1e+20"},
      {"", GridValueKind::Number, "#,##0.00", ""},
      {"2026-03-04 00:00:00", GridValueKind::DateTime, "", "2026-03-04"},
      {"2026-03-04T09:30:00", GridValueKind::DateTime, "", "2026-03-04 09:30:00"},
      {"2026-03-04 09:30:00", GridValueKind::Date, "", "2026-03-04"},
      {"2026-03-04", GridValueKind::Date, "", "2026-03-04"},
      {"1234.5", GridValueKind::Text, "#,##0.00", "1234.5"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GridDisplayText(c.value, c.kind, c.format), c.shown) << c.value;

  // A source that knows the types of its fields, so that plain columns can take their kind from
  // it. Amount is reported as Text here and still comes out as 1,500.00, because AmountColumn
  // gives the column its own kind and format.
  struct Typed : MemoryRowSource {
    using MemoryRowSource::MemoryRowSource;
    GridValueKind KindOf(const std::string& f) const override {
      return f == "Qty" ? GridValueKind::Number : f == "Day" ? GridValueKind::DateTime : GridValueKind::Text;
    }
  } rows({"Id", "Qty", "Amount", "Day", "Field"}, "Id");
  rows.AddRow({"r1", "7.5", "1500", "2026-01-02 00:00:00", "Price_Level_B"});
  auto& g = Demo().gridItems;
  // The grid keeps the address of this local source, so `rows` must outlive each page drawn from
  // it.
  g.Source = &rows;
  g.Columns = {{"Qty", "Cantidad"}, AmountColumn("Amount", "Importe"), {"Day", "Fecha"}, {"Field", "Campo"}};
  // Turns a stored value into the words shown and passes other values through unchanged. Where the
  // two differ, the cell keeps the stored value in its title.
  g.Columns.back().TextFor = [](const std::string& f) { return f == "Price_Level_B" ? "Precio B" : f; };
  g.Refresh();
  const std::string page = d.Page();
  for (const char* part : {"<th scope=\"col\" class=\"text-end\">", "<td class=\"text-end kvr-num\">7.5</td>",
                           "<td class=\"text-end kvr-num\">1,500.00</td>", "<td>2026-01-02</td>",
                           "<td title=\"Price_Level_B\">Precio B</td>"})
    EXPECT_NE(page.find(part), std::string::npos) << part;
}

// Grouped rows: a heading where the value changes, a footer after each
// group with its label and the group's sum, the whole group's even when a
// page shows only part of it.
TEST_F(Dispatch, GridGroupsRowsWithTheirTotals) {
  // Two groups of two rows, with sums that are easy to tell apart: 100.25 + 50.5 = 150.75 for
  // Prenda, and 1000 plus an empty amount = 1,000.00 for Remate. The empty amount adds nothing.
  MemoryRowSource rows({"Id", "Tipo", "Peso", "Prestamo"}, "Id");
  rows.AddRow({"a", "Prenda", "2", "100.25"});
  rows.AddRow({"b", "Prenda", "3", "50.5"});
  rows.AddRow({"c", "Remate", "1", "1000"});
  rows.AddRow({"d", "Remate", "1", ""});
  auto& g = Demo().gridItems;
  g.Source = &rows;
  g.Columns = {{"Tipo", "Tipo"}, {"Peso", "Peso"}, AmountColumn("Prestamo", "Prestamo")};
  g.Grouping = {"Tipo", "Peso", "Total Préstamo", "Prestamo"};
  // Three rows to a page split the second group: a, b and c stand on the first page and d alone on
  // the second.
  g.PageSize = 3;
  g.Refresh();
  auto count = [](const std::string& page, const std::string& part) {
    size_t n = 0;
    for (size_t at = page.find(part); at != std::string::npos; at = page.find(part, at + 1)) ++n;
    return n;
  };
  std::string page = d.Page();
  EXPECT_EQ(count(page, "class=\"kvr-grid-group\""), 2u);
  EXPECT_EQ(count(page, "Total Préstamo"), 1u) << "the second group goes on";
  EXPECT_NE(page.find("<td class=\"text-end kvr-num\">150.75</td>"), std::string::npos);
  // The total closes its group: it stands after the heading Prenda and before the heading Remate.
  EXPECT_LT(page.find(">Prenda</th>"), page.find("150.75"));
  EXPECT_LT(page.find("150.75"), page.find(">Remate</th>"));
  // Page 1 shows only row d, whose amount is empty. The total of 1,000.00 there can come only from
  // row c on the page before.
  g.Page = 1;
  page = d.Page();
  EXPECT_EQ(count(page, "class=\"kvr-grid-group\""), 1u) << "the group named again on its next page";
  const size_t footer = page.find("kvr-grid-total");
  ASSERT_NE(footer, std::string::npos);
  // Searched from the footer onwards, so that an amount in an ordinary row above it could not
  // satisfy the check.
  EXPECT_NE(page.find("1,000.00", footer), std::string::npos);
  g.Grouping = {};
  EXPECT_EQ(d.Page().find("kvr-grid-total"), std::string::npos);
}

// The search dialog sends all its rules in one event: the group, then
// field,op,value per rule, each part URI-encoded. Anything the dialog could
// not have sent is refused with nothing applied.
TEST_F(Dispatch, GridSearchDialogJoinsRulesAndRefusesForgedOnes) {
  auto& g = Demo().gridItems;
  // The text of this event is well formed; what is lacking is a button with OpensSearch, so the
  // grid has offered no dialog.
  EXPECT_NE(d.Fire("gridItems", "searchrules", "AND;Code,eq,C05").Status, 200) << "no dialog offered yet";
  g.Buttons.push_back({"search", "Buscar", "search", "Buscar Registros"});
  g.Buttons.back().OpensSearch = true;
  std::string page = d.Page();
  EXPECT_NE(page.find("data-kvr-open=\"gridItems.dlg\""), std::string::npos);
  EXPECT_NE(page.find("id=\"gridItems.dlg\" class=\"kvr-backdrop kvr-search d-none\""), std::string::npos);
  EXPECT_NE(page.find("<option value=\"eq\" selected>igual a</option>"), std::string::npos) << "default operator";
  EXPECT_NE(d.Fire("gridItems", "btn", "search").Status, 200) << "the dialog opens in the browser";

  // Code C05, or a description holding "ículo 4": 4, 40..45.
  auto a = d.Fire("gridItems", "searchrules", "OR;Code,eq,c05;Description,cn,%C3%ADculo%204");
  ASSERT_EQ(a.Status, 200) << a.Error;
  EXPECT_EQ(g.Query.GroupOp, GridGroupOp::Or);
  EXPECT_EQ(g.Query.Rules, (std::vector<GridSearchRule>{{"Code", "eq", "c05"}, {"Description", "cn", "ículo 4"}}));
  EXPECT_EQ(g.Source->RowCount(), 8u);
  EXPECT_NE(a.Html.find("value=\"ículo 4\""), std::string::npos) << "the dialog keeps its rules";
  EXPECT_NE(a.Html.find("<option value=\"OR\" selected>"), std::string::npos);
  EXPECT_EQ(a.Html.find("name=\"gridItems.$s.Description\" value=\"ículo 4\""), std::string::npos)
      << "the tool bar shows no rule of the dialog";
  // Ten descriptions hold a 4, and of those only 4 and 14 have a code below C20. Both rules must
  // hold under AND.
  ASSERT_EQ(d.Fire("gridItems", "searchrules", "AND;Description,cn,4;Code,lt,C20").Status, 200);
  EXPECT_EQ(g.Source->RowCount(), 2u);  // 4, 14
  // The count of 2 is the yardstick for the refusals below: a forged search that was applied would
  // most likely move it.
  const size_t filtered = g.Source->RowCount();

  // The loop runs to the limit inclusive, so the text holds one rule more than the dialog allows.
  const std::string many = [] {
    std::string p = "AND";
    for (size_t i = 0; i <= TIWGrid::kMaxSearchRules; ++i) p += ";Code,cn,C";
    return p;
  }();
  std::string longest;
  // Each "%C3%B1" is one character, two bytes when decoded and six when sent. A value of exactly
  // the limit in such characters must pass, so the limit counts characters and not bytes.
  for (size_t i = 0; i < TIWGrid::kMaxSearchValueChars; ++i) longest += "%C3%B1";
  struct Case {
    const char* what;
    // Each text breaks one rule of the format: a name or operator that is not offered, a wrong
    // number of parts, a bad escape, bytes that are not UTF-8, or a size over the limit. The last
    // one is the longest value allowed plus one character.
    std::string p;
  } refused[] = {
      {"column not in the grid", "AND;Id,eq,id1"},
      {"unknown operator", "AND;Code,like,C"},
      {"unknown group", "XOR;Code,eq,C05"},
      {"group in lower case", "or;Code,eq,C05"},
      {"no rule", "OR"},
      {"empty", ""},
      {"empty rule", "AND;"},
      {"rule without value", "AND;Code,eq"},
      {"rule with a fourth part", "AND;Code,eq,C05,x"},
      {"raw blank", "AND;Code,eq,C 05"},
      {"broken escape", "AND;Code,eq,C%G5"},
      {"cut escape", "AND;Code,eq,C%4"},
      {"not UTF-8", "AND;Code,eq,%C3"},
      {"control character", "AND;Code,eq,C%0005"},
      {"more rules than offered", many},
      {"value too long", "AND;Code,cn," + longest + "x"},
  };
  for (const auto& c : refused) {
    auto r = d.Fire("gridItems", "searchrules", c.p);
    EXPECT_EQ(r.Status, 403) << c.what;
    EXPECT_EQ(r.Error.rfind("Error: ", 0), 0u) << c.what << ": " << r.Error;
    EXPECT_EQ(g.Source->RowCount(), filtered) << c.what << ": a refused search applied";
  }
  // The most the dialog sends passes.
  std::string most = "OR";
  // Both limits at once: as many rules as allowed, each with a value of full length. No
  // description equals that value, so "not equal" holds for each row and all 46 stay.
  for (size_t i = 0; i < TIWGrid::kMaxSearchRules; ++i) most += ";Description,ne," + longest;
  ASSERT_EQ(d.Fire("gridItems", "searchrules", most).Status, 200);
  EXPECT_EQ(g.Source->RowCount(), 46u);
  // Column 1 is Description. The same column was searched without trouble above, so the refusal
  // comes from this switch alone, which is put back for the steps that follow.
  g.Columns[1].Searchable = false;
  EXPECT_NE(d.Fire("gridItems", "searchrules", "AND;Description,cn,x").Status, 200) << "column not searchable";
  g.Columns[1].Searchable = true;

  // Reset clears every rule; a tool bar search joins its boxes by AND and
  // leaves the empty ones out.
  ASSERT_EQ(d.Fire("gridItems", "searchrules", "OR;Code,eq,C05;Code,eq,C06").Status, 200);
  ASSERT_EQ(g.Source->RowCount(), 2u);
  ASSERT_EQ(d.Fire("gridItems", "searchreset").Status, 200);
  EXPECT_TRUE(g.Query.Rules.empty());
  EXPECT_EQ(g.Query.GroupOp, GridGroupOp::And);
  EXPECT_EQ(g.Source->RowCount(), 46u);
  // Sets OR with two rules again so that the tool bar search has something to replace. Afterwards
  // the group is AND and the one rule comes from the filled box, with the operator "cn".
  ASSERT_EQ(d.Fire("gridItems", "searchrules", "OR;Code,eq,C05;Code,eq,C06").Status, 200);
  d.Set("gridItems.$s.Code", "");
  d.Set("gridItems.$s.Description", "4");
  ASSERT_EQ(d.Fire("gridItems", "search").Status, 200);
  EXPECT_EQ(g.Query.GroupOp, GridGroupOp::And);
  EXPECT_EQ(g.Query.Rules, (std::vector<GridSearchRule>{{"Description", "cn", "4"}}));
  EXPECT_EQ(g.Source->RowCount(), 10u);  // 4, 14, 24, 34, 40..45
  // Switching the search off takes the dialog out of the page and refuses its events, even though
  // the button with OpensSearch is still in the list.
  g.ShowSearch = false;
  EXPECT_EQ(d.Page().find("gridItems.dlg"), std::string::npos);
  EXPECT_NE(d.Fire("gridItems", "searchreset").Status, 200) << "no search offered";
}

// The timer event counts as offered only while the timer runs. btnTimer starts it, the first tick
// is taken, and the same event sent again is refused because the timer has stopped.
TEST_F(Dispatch, TimerTicksOnlyWhileStarted) {
  d.Fire("btnTimer", "click");
  auto a = d.Fire("tmrOnce", "timer");
  ASSERT_EQ(a.Status, 200) << a.Error;
  EXPECT_EQ(Demo().lblStatus.Caption, "Tic");
  EXPECT_NE(d.Fire("tmrOnce", "timer").Status, 200);
}

TEST_F(Dispatch, SessionsTimeOutByTheirOwnTimeOut) {
  // User data that counts its own destruction, to show that the session's data is really freed and
  // not just hard to find.
  struct Freed : TIWUserSessionBase {
    Freed(TIWApplication& app, int& n) : TIWUserSessionBase(app), n_(n) {}
    ~Freed() override { ++n_; }
    int& n_;
  };
  int freed = 0;
  std::string id = d.App().AppID();
  // The session owns the data through the unique_ptr, so the data goes when the session object
  // does.
  d.App().SetData(std::make_unique<Freed>(d.App(), freed));
  HeadlessDriver other(c);
  other.NewSession();
  // Signing in gives this session the longer timeout, while the one in `d` keeps the short one.
  other.App().SignedIn();
  // At 1:59 both sessions live. Two seconds more make 2:01, past the limit of the session that is
  // not signed in. Looking it up at 1:59 did not prolong it, or it would still be found.
  now += std::chrono::minutes(1) + std::chrono::seconds(59);
  EXPECT_NE(c.FindSession(id), nullptr);
  EXPECT_EQ(c.SweepExpired(), 0u);
  now += std::chrono::seconds(2);
  EXPECT_EQ(c.FindSession(id), nullptr);
  EXPECT_NE(c.FindSession(other.App().AppID()), nullptr);
  // The driver holds a reference of its own, which would keep the session object alive after the
  // sweep and leave `freed` at 0.
  d.Drop();  // the test's own reference
  EXPECT_EQ(c.SweepExpired(), 1u);
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(c.SessionCount(), 1u);
  // Together this makes 59:01 since the sign-in, and the next step makes 60:02. The session is
  // found at the first and gone at the second, and the lookups in between have not restarted its
  // time.
  now += std::chrono::minutes(57);  // 59 minutes idle
  EXPECT_NE(c.FindSession(other.App().AppID()), nullptr);
  now += std::chrono::minutes(1) + std::chrono::seconds(1);
  EXPECT_EQ(c.FindSession(other.App().AppID()), nullptr);
}

TEST_F(Dispatch, EndingRedirectsOnlyToConfiguredOrLocalAddresses) {
  // The one absolute address that is allowed. Apart from it, a redirect must stay below the
  // application's own path. A double slash is refused at the start, where a browser would read a
  // host name after it, and also further in.
  c.Settings.CloseSessionURL = "https://example.test/bye";
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {{"/Sarvik/FrontEnd/", true},      {"/Sarvik/FrontEnd/$/Start", true},
               {"https://example.test/bye", true}, {"https://evil.test/", false},
               {"//evil.test/x", false},           {"/Sarvik/FrontEnd//evil.test", false},
               {"/other/", false},                 {"", false}};
  for (const auto& cs : cases) EXPECT_EQ(c.RedirectAllowed(cs.url), cs.ok) << cs.url;
  // A refused address throws and does not end the session, so the accepted call after it still has
  // a session to end.
  EXPECT_THROW(d.App().TerminateAndRedirect("https://evil.test/"), std::invalid_argument);
  d.App().TerminateAndRedirect("https://example.test/bye");
  // The session ends with the answer to this event: it carries the redirect and reports the end,
  // and the controller then counts no sessions.
  auto a = d.Fire("btnGreet", "click");
  EXPECT_TRUE(a.SessionEnded);
  EXPECT_EQ(a.Redirect, "https://example.test/bye");
  EXPECT_EQ(c.SessionCount(), 0u);
}

// Texts can be reached by component and property name. SetText tells by its result whether the
// control has such a text, and GetText returns no value for the same names that SetText refuses.
TEST_F(Dispatch, DisplayTextsByName) {
  auto& f = *d.ActiveForm();
  struct Case {
    const char* comp;
    const char* prop;
    bool settable;
  } cases[] = {{"btnGreet", "Caption", true},    {"btnGreet", "Hint", true},     {"lblStatus", "Caption", true},
               {"grpData", "HeaderCaption", true}, {"uplFile", "DragText", true}, {"uplFile", "UploadButtonText", true},
               {"msgDelete", "Title", true},     {"edtName", "Placeholder", true}, {"btnGreet", "Text", false},
               {"grpData", "Caption", false}};
  for (const auto& cs : cases) {
    Component* comp = f.FindComponent(cs.comp);
    ASSERT_NE(comp, nullptr);
    EXPECT_EQ(comp->SetText(cs.prop, "Nuevo"), cs.settable) << cs.comp << "." << cs.prop;
    // The "?" stands in for a missing value, so a text that was not kept shows up as a mismatch.
    if (cs.settable) EXPECT_EQ(comp->GetText(cs.prop).value_or("?"), "Nuevo");
    else EXPECT_FALSE(comp->GetText(cs.prop).has_value());
  }
  EXPECT_EQ(f.FindComponent("gridItems")->ClassName(), "TIWGrid");
  // Creation indexes grow in the order in which the form adds its controls, and the tool bar was
  // added before the button.
  EXPECT_LT(f.FindComponent("tlbMain")->CreationIndex(), f.FindComponent("btnGreet")->CreationIndex());
  // Names are unique within a form, since events and lookups find a control by its name. Adding a
  // second btnGreet throws.
  EXPECT_THROW(f.Add<TIWButton>("btnGreet"), std::invalid_argument);
}

TEST_F(Dispatch, PageAddressStartsItsForm) {
  // The binding is a function that creates the form, called when a session needs it. `app` is the
  // session that asked, so the new form belongs to that session.
  c.BindPageAddress("account/create", [](TIWApplication& app) -> TIWAppForm& { return app.CreateForm<TfrmSecond>(); });
  HeadlessDriver other(c);
  other.NewSession("127.0.0.1", "account/create");
  EXPECT_EQ(other.ActiveForm()->Name(), "frmSecond");
  other.Page("account/create");  // the new session's page itself
  // The request for the page of the address the session was opened with must show the form already
  // there. A second form would make the count 2.
  EXPECT_EQ(other.App().FormCount(), 1u);
}

TEST_F(Dispatch, PageAddressOpensItsFormInAnOpenSessionOnce) {
  c.BindPageAddress("account/create", [](TIWApplication& app) -> TIWAppForm& { return app.CreateForm<TfrmSecond>(); });
  d.Page();
  ASSERT_EQ(d.ActiveForm()->Name(), "frmDemo");
  d.Page("account/create");
  EXPECT_EQ(d.ActiveForm()->Name(), "frmSecond") << "the address opens its form in the session it joins";
  // The count is kept as it stands, so the check is on growth: reloading the address must not
  // stack another copy of the form.
  const size_t forms = d.App().FormCount();
  d.Page("account/create");
  EXPECT_EQ(d.App().FormCount(), forms) << "a reload shows the same form";
  ASSERT_EQ(d.Fire("btnClose", "click").Status, 200);
  EXPECT_EQ(d.ActiveForm()->Name(), "frmDemo");
  d.Page();
  EXPECT_EQ(d.ActiveForm()->Name(), "frmDemo") << "other addresses keep the active form";
  d.Page("account/create");
  EXPECT_EQ(d.ActiveForm()->Name(), "frmSecond") << "closed, it opens again at its address";
}

TEST_F(Dispatch, AnAlertClosesWhateverControlRaisedIt) {
  // Raised on a grid (no message control), and on a control the form no
  // longer has: its button closes it, and a reload does not bring it back.
  for (const char* component : {"gridItems", "lblGone"}) {
    d.App().ShowMessage(component, "No se encontro el registro");
    // The posted value shows that closing an alert is a full event: what the user typed is applied
    // and not lost.
    d.Set("edtName", "Ana");
    auto a = d.Fire(component, "ok");
    EXPECT_EQ(a.Status, 200) << component << ": " << a.Error;
    EXPECT_EQ(d.App().Dialog(), nullptr) << component;
    EXPECT_EQ(Demo().edtName.Text, "Ana") << component;
    EXPECT_EQ(d.Page().find("No se encontro el registro"), std::string::npos) << component;
  }
  // An alert answers only to its own control, and a confirmation only with its token.
  d.App().ShowMessage("gridItems", "Hecho");
  EXPECT_NE(d.Fire("msgDelete", "ok").Status, 200);
  EXPECT_NE(d.App().Dialog(), nullptr);
  // Closes the alert from the server side, because the refused answer above left it open and the
  // next part needs a fresh confirmation.
  d.App().CloseDialog();
  ASSERT_EQ(d.Fire("btnDelete", "click").Status, 200);
  // An alert would take this OK without a token. The dialog open now is a confirmation, so it is
  // refused and the status label stays empty.
  EXPECT_NE(d.Fire("msgDelete", "ok").Status, 200);
  EXPECT_EQ(Demo().lblStatus.Caption, "");
}

// A frame with fixed parts and an Act that writes down what reaches it. The company name has
// markup in it to check the escaping. A step with a key can be gone back to, while the one with
// the empty key is the page shown.
struct TestShell : TIWAppShell {
  ShellFrame Frame(TIWApplication&) const override {
    return {"Producto",
            "Compañía <b>",
            "Ana López",
            {{"Menú", "home"}, {"Lista", "list"}, {"Registro", ""}},
            {{"leave", "Salir", "x"}}};
  }
  void Act(TIWApplication&, const std::string& action) override { acted.push_back(action); }
  std::vector<std::string> acted;
};

TEST_F(Dispatch, TheFrameShowsItsPartsAndTakesOnlyItsOwnActions) {
  auto owned = std::make_unique<TestShell>();
  // The application takes ownership of the shell; this reference stays good while that shell
  // remains in place.
  TestShell& shell = *owned;
  d.App().Shell = std::move(owned);
  const std::string page = d.Page();
  // The event data is JSON inside an HTML attribute, so its quotes must appear as &quot;.
  for (const char* part : {"Producto", "Compañía &lt;b&gt;", "Ana López", "aria-current=\"page\">Registro</li>",
                           "hx-vals=\"{&quot;c&quot;:&quot;$shell&quot;,&quot;e&quot;:&quot;act&quot;,&quot;p&quot;:&quot;leave&quot;}\""})
    EXPECT_NE(page.find(part), std::string::npos) << part;
  EXPECT_LT(page.find("Menú"), page.find("Lista"));
  // The steps before the page shown are links back to them.
  for (const char* step : {"home", "list"})
    EXPECT_NE(page.find("hx-vals=\"{&quot;c&quot;:&quot;$shell&quot;,&quot;e&quot;:&quot;act&quot;,&quot;p&quot;:&quot;" +
                        std::string(step) + "&quot;}\""),
              std::string::npos)
        << step;
  EXPECT_NE(page.find(">Lista</a></li>"), std::string::npos);
  // Anything but an offered action is refused, with nothing applied.
  d.Set("edtName", "x");
  // An unknown action and a known one sent with the wrong event are both refused. The text staged
  // just before must not reach the box in either case.
  EXPECT_EQ(d.Fire(kShellComponent, "act", "nope").Status, 403);
  EXPECT_NE(d.Fire(kShellComponent, "click", "leave").Status, 200);
  EXPECT_EQ(Demo().edtName.Text, "");
  EXPECT_TRUE(shell.acted.empty());
  // An offered one runs; what the user typed stays with the form.
  d.Set("edtName", "Ana");
  auto a = d.Fire(kShellComponent, "act", "leave");
  ASSERT_EQ(a.Status, 200) << a.Error;
  EXPECT_EQ(shell.acted, std::vector<std::string>{"leave"});
  EXPECT_EQ(Demo().edtName.Text, "Ana");
  EXPECT_NE(a.Html.find("kvr-appbar"), std::string::npos) << "every answer carries the frame";
  // So does a step's link; the page shown offers none.
  EXPECT_EQ(d.Fire(kShellComponent, "act", "list").Status, 200);
  // An empty key belongs to the page shown, so it is no action although it appears in the list of
  // steps.
  EXPECT_EQ(d.Fire(kShellComponent, "act", "").Status, 403);
  EXPECT_EQ(shell.acted, (std::vector<std::string>{"leave", "list"}));
}

// A box that takes digits only.
class DigitsEdit : public TIWEdit {
 public:
  using TIWEdit::TIWEdit;

 protected:
  // An empty result means the text is taken; anything else is the message for the user. An empty
  // text passes because it has no character outside the digits, while "12a" fails at its last one.
  std::string Refusal(const std::string& text, const std::string& caption) const override {
    return text.find_first_not_of("0123456789") == std::string::npos ? std::string()
                                                                    : "Error: solo dígitos en " + caption;
  }
};

TEST_F(Dispatch, ATextABoxDoesNotTakeIsKeptAndRefusedOnlyByWhatAppliesIt) {
  auto owned = std::make_unique<TestShell>();
  TestShell& shell = *owned;
  d.App().Shell = std::move(owned);
  // The label is added just before the box, and its caption, "Cantidad", is how the message below
  // names the box.
  auto& label = Demo().Add<TIWLabel>("lblDigits");
  label.Caption = "Cantidad";
  auto& box = Demo().Add<DigitsEdit>("edtDigits");
  int saves = 0;
  auto& save = Demo().Add<TIWButton>("btnSaveDigits");
  // This flag marks a button whose handler relies on the values. With a refused text on the form
  // its click is answered with a notice and OnClick does not run.
  save.ValidatesInput = true;
  save.OnClick = [&] { ++saves; };
  d.Page();
  // The shell's actions go through with the text kept, marked and named.
  d.Set("edtDigits", "12a");
  auto a = d.Fire(kShellComponent, "act", "leave");
  ASSERT_EQ(a.Status, 200) << a.Error;
  EXPECT_EQ(shell.acted, std::vector<std::string>{"leave"});
  EXPECT_EQ(box.Text, "") << "never taken";
  // Text holds the last value taken and Shown what the user sees. They differ while a refused text
  // is waiting to be corrected.
  EXPECT_EQ(box.Shown(), "12a");
  EXPECT_NE(a.Html.find("is-invalid"), std::string::npos);
  EXPECT_NE(a.Html.find("solo dígitos en Cantidad"), std::string::npos);
  // What applies the values is refused with a notice, its handler not run.
  d.Set("edtDigits", "12a");
  a = d.Fire("btnSaveDigits", "click");
  ASSERT_EQ(a.Status, 200);
  ASSERT_EQ(a.Notifications.size(), 1u);
  EXPECT_EQ(a.Notifications[0].Text, "Error: solo dígitos en Cantidad");
  EXPECT_EQ(saves, 0);
  // Corrected, it is taken and the mark goes.
  d.Set("edtDigits", "12");
  a = d.Fire("btnSaveDigits", "click");
  EXPECT_TRUE(a.Notifications.empty());
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(box.Text, "12");
  EXPECT_EQ(a.Html.find("is-invalid"), std::string::npos);
}

// Editable cells: what a cell takes reaches the source with any event; a
// text it does not take stays in it, marked, and refuses what applies the
// values, naming row and column; a column that is not editable takes
// nothing posted.
TEST_F(Dispatch, AnEditableGridTakesItsCellsAndHoldsWhatTheyRefuse) {
  MemoryRowSource rows({"Id", "Sku", "Qty", "Code"}, "Id");
  rows.AddRow({"a", "", "", "X"});
  rows.AddRow({"b", "", "", "Y"});
  auto& grid = Demo().Add<TIWGrid>("gridEdit");
  grid.Columns = {{"Sku", "SKU"}, {"Qty", "Cantidad"}, {"Code", "Código"}};
  // Two of the three columns can be edited. Code stays read-only, for the checks that its cells
  // are neither drawn as inputs nor changed by a posted value.
  grid.Columns[0].Editable = grid.Columns[1].Editable = true;
  grid.Columns[1].Kind = GridValueKind::Number;
  grid.Source = &rows;
  int saves = 0;
  auto& save = Demo().Add<TIWButton>("btnSaveCells");
  save.ValidatesInput = true;
  save.OnClick = [&] { ++saves; };
  auto page = d.Page();
  // A cell posts under the grid's name, "$c", the field and the row's key. From these parts the
  // grid finds the place in the source.
  EXPECT_NE(page.find("name=\"gridEdit.$c.Sku.a\""), std::string::npos);
  EXPECT_EQ(page.find("name=\"gridEdit.$c.Code.a\""), std::string::npos);
  const auto rowAt = page.find("id=\"gridEdit.r.a\"");
  ASSERT_NE(rowAt, std::string::npos);
  EXPECT_EQ(page.substr(rowAt, page.find('>', rowAt) - rowAt).find("data-kvr-row"), std::string::npos)
      << "rows of an editable grid are not chosen by a click";

  // An empty refusal marks a case that must be taken. Rows in the messages count from 1, so the
  // row with key b is "fila 2". The control character is given with an explicit length of 2.
  struct Case {
    const char* what;
    std::string cell, value, refusal;
  } cases[] = {
      {"a text", "gridEdit.$c.Sku.a", "1002003", ""},
      {"a number with decimals", "gridEdit.$c.Qty.b", "-2.5", ""},
      {"an empty number", "gridEdit.$c.Qty.a", "", ""},
      {"no number", "gridEdit.$c.Qty.a", "dos",
       "Error: la celda de la fila 1, columna \"Cantidad\" admite solo un número"},
      {"two points", "gridEdit.$c.Qty.b", "1.2.3",
       "Error: la celda de la fila 2, columna \"Cantidad\" admite solo un número"},
      {"a line break would open a section", "gridEdit.$c.Sku.b", "1\r\n[Addenda_ADO]",
       "Error: la celda de la fila 2, columna \"SKU\" no puede tener saltos de línea"},
      {"another control character", "gridEdit.$c.Sku.a", std::string("A\x01", 2),
       "Error: la celda de la fila 1, columna \"SKU\" tiene un carácter de control no válido"},
  };
  for (const auto& c : cases) {
    // Puts known values back before each case, so that "7" or "S" afterwards means the source was
    // not touched.
    rows.SetValue(0, "Qty", "7");
    rows.SetValue(1, "Qty", "7");
    rows.SetValue(0, "Sku", "S");
    rows.SetValue(1, "Sku", "S");
    const int before = saves;
    d.Set(c.cell, c.value);
    const auto a = d.Fire("btnSaveCells", "click");
    ASSERT_EQ(a.Status, 200) << c.what;
    // The four characters of ".$c." are skipped and the next three read, as both field names have
    // three letters: "gridEdit.$c.Sku.a" gives "Sku". The last letter of the name is the row key.
    const std::string field = c.cell.substr(c.cell.find(".$c.") + 4, 3) == "Qty" ? "Qty" : "Sku";
    const size_t row = c.cell.back() == 'a' ? 0 : 1;
    if (c.refusal.empty()) {
      EXPECT_TRUE(a.Notifications.empty()) << c.what;
      EXPECT_EQ(saves, before + 1) << c.what;
      // This holds for the empty number too: it replaces the 7 with an empty value instead of
      // being ignored.
      EXPECT_EQ(rows.Value(row, field), c.value) << c.what;
    } else {
      ASSERT_EQ(a.Notifications.size(), 1u) << c.what;
      EXPECT_EQ(a.Notifications[0].Text, c.refusal) << c.what;
      EXPECT_EQ(saves, before) << c.what;
      EXPECT_EQ(rows.Value(row, field), field == "Qty" ? "7" : "S") << c.what << ": never taken";
      EXPECT_NE(a.Html.find("kvr-cell is-invalid"), std::string::npos) << c.what;
      // Corrected, the cell is taken and the mark goes.
      d.Set(c.cell, "5");
      const auto b = d.Fire("btnSaveCells", "click");
      EXPECT_TRUE(b.Notifications.empty()) << c.what;
      EXPECT_EQ(rows.Value(row, field), "5") << c.what;
      EXPECT_EQ(b.Html.find("is-invalid"), std::string::npos) << c.what;
    }
  }
  // A forged cell of a column that is not editable changes nothing.
  d.Set("gridEdit.$c.Code.a", "Z");
  ASSERT_EQ(d.Fire("btnSaveCells", "click").Status, 200);
  EXPECT_EQ(rows.Value(0, "Code"), "X");
}

TEST_F(Dispatch, WorkbooksOfXlsxContentAreOfferedAsXlsx) {
  // Four signature bytes and four more, with the length given so that each string holds exactly 8
  // bytes. The first is the start of a ZIP file, which an xlsx workbook is; the second is that of
  // the older binary format.
  const std::string zip("PK\x03\x04rest", 8), ole("\xD0\xCF\x11\xE0rest", 8);
  struct Case {
    const char* name;
    std::string content;
    const char* offered;
  };
  // The name changes only when both hold: it ends in .xls and the content is ZIP. The added letter
  // follows the case of the ending, and a bare "xls" without a dot is no ending.
  const std::vector<Case> cases = {{"Lista.xls", zip, "Lista.xlsx"}, {"LISTA.XLS", zip, "LISTA.XLSX"},
                                   {"Lista.xls", ole, "Lista.xls"},  {"Lista.xlsx", zip, "Lista.xlsx"},
                                   {"Lista.zip", zip, "Lista.zip"},  {"xls", zip, "xls"}};
  for (const auto& cs : cases) {
    const std::string address = d.App().SendContent(cs.content, cs.name);
    // The address is the prefix "$/file/" followed by the id of the download, and TakeDownload
    // wants the id alone.
    auto got = d.App().TakeDownload(address.substr(std::string("$/file/").size()));
    ASSERT_TRUE(got) << cs.name;
    EXPECT_EQ(got->FileName, cs.offered) << cs.name << " " << cs.content.substr(0, 2);
  }
  // A file on disk is named by its bytes too; the file keeps its own name.
  const std::string path = "/tmp/kvr-dispatch-" + RandomHex(6) + ".xls";
  std::ofstream(path, std::ios::binary) << zip;
  const std::string address = d.App().SendFile(path, "Reporte.xls");
  auto got = d.App().TakeDownload(address.substr(std::string("$/file/").size()));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->FileName, "Reporte.xlsx");
  EXPECT_EQ(got->ContentType, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
  EXPECT_EQ(got->Path, path);
  std::remove(path.c_str());
}

// Controls as the keyboard and the eye meet them.
class TfrmLook : public TIWAppForm {
 public:
  // The controls are built in the order of the member declarations, so tabs must come before its
  // pages and each page before what stands on it. The order also shows on the page, where a
  // caption is tied to the input that follows it.
  explicit TfrmLook(TIWApplication& app)
      : TIWAppForm(app, "frmLook"),
        tabs(Add<TIWTabs>("tabs")),
        page1(Add<TIWTabPage>("page1", &tabs)),
        page2(Add<TIWTabPage>("page2", &tabs)),
        lblName(Add<TIWLabel>("lblName", &page1)),
        edtName(Add<TIWEdit>("edtName", &page1)),
        lblHead(Add<TIWLabel>("lblHead", &page1)),
        edtOther(Add<TIWEdit>("edtOther", &page1)),
        lblLink(Add<TIWLabel>("lblLink", &page1)),
        lnkPage(Add<TIWLink>("lnkPage", &page1)),
        btnIdle(Add<TIWButton>("btnIdle", &page1)),
        grid(Add<TIWGrid>("grid", &page1)),
        menu(Add<TIWMenu>("menu")),
        rows({"Id", "Text"}, "Id") {
    page1.Caption = "Uno";
    page2.Caption = "Dos";
    lblName.Caption = "Nombre";
    lblHead.Caption = "Encabezado";
    lblHead.HeadingLevel = 2;
    lblLink.Caption = "Abrir";
    lblLink.OnClick = [] {};
    lnkPage.Caption = "Cuenta";
    lnkPage.URL = "LoginCreateAccount.html";
    btnIdle.Caption = "Sin acción";
    // Both texts have 100 characters, but the second takes two bytes for each. A cut made by bytes
    // would leave a different number of them.
    rows.AddRow({"r1", std::string(100, 'a')});
    rows.AddRow({"r2", [] { std::string s; for (int i = 0; i < 100; ++i) s += "ñ"; return s; }()});
    grid.Source = &rows;
    grid.Columns = {{"Text", "Texto"}};
    // Dividers stand at the start, doubled in the middle and at the end. Only the place between
    // "go" and "stop" deserves one, so the four should be drawn as a single divider.
    grid.Buttons = {{"s0", "", "", "", true}, {"go", "Ir", "play"}, {"s1", "", "", "", true},
                    {"s2", "", "", "", true}, {"stop", "Alto", "stop"}, {"s3", "", "", "", true}};
    grid.OnButtonClick = [](const std::string&) {};
    grid.OnDblClickRow = [] {};
    // Three levels of menu. An entry without a key is a heading or plain text, and mnuInvoice is
    // the only one that can be chosen.
    menu.SetItems({{"", "Módulos", {{"", "Ventas", {{"", "Módulo de Clientes", {}}, {"mnuInvoice", "Facturas", {}}}}}}});
    menu.OnClick = [](const std::string&) {};
  }
  TIWTabs& tabs;
  TIWTabPage& page1;
  TIWTabPage& page2;
  TIWLabel& lblName;
  TIWEdit& edtName;
  TIWLabel& lblHead;
  TIWEdit& edtOther;
  TIWLabel& lblLink;
  TIWLink& lnkPage;
  TIWButton& btnIdle;
  TIWGrid& grid;
  TIWMenu& menu;
  MemoryRowSource rows;
};

// Moves on by one position after each hit, so hits that overlap would be counted too.
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(Dispatch, ControlsDrawForTheKeyboardAndTheEye) {
  auto& f = d.App().CreateForm<TfrmLook>();
  f.Show();
  std::string html = f.RenderHtml();
  struct Case {
    const char* what;
    std::string part;
    bool present;
  };
  // Each case is a piece of markup that must be there or, with `present` false, must not. The
  // pieces are compared letter by letter, so the order of the attributes counts as well.
  const std::vector<Case> cases = {
      {"a caption names the input after it", "<div class=\"kvr-field\"><label id=\"lblName\" class=\"form-label kvr-label\" for=\"edtName\">Nombre</label><input id=\"edtName\"", true},
      {"a heading names no input", "<h2 id=\"lblHead\" class=\"kvr-label\">Encabezado</h2><input id=\"edtOther\"", true},
      {"a caption with a handler is a link", "<a href=\"#\" id=\"lblLink\"", true},
      {"a link to an address is a plain link", "<a href=\"LoginCreateAccount.html\" id=\"lnkPage\" class=\"kvr-label kvr-link\">Cuenta</a>", true},
      {"a button without a handler is off", "id=\"btnIdle\" class=\"btn btn-sm btn-outline-primary kvr-button\" type=\"button\" disabled>", true},
      {"two pages to choose: a row of tabs", "role=\"tablist\"", true},
      {"a long value shows its start", ">" + std::string(60, 'a') + "…</summary>", true},
      {"and the whole on demand", "<div class=\"kvr-long-value\">" + std::string(100, 'a') + "</div>", true},
      {"the filter filters on Enter without eval", "hx-trigger=\"kvr-enter, search\"", true},
      {"no trigger filter that needs eval", "[key", false},
      {"rows the keyboard reaches and opens", "tabindex=\"0\" data-kvr-row=\"\" data-kvr-opens=\"\"", true},
      {"a caption row is text", "<li class=\"kvr-menu-caption\">Módulo de Clientes</li>", true},
  };
  for (const auto& cs : cases) EXPECT_EQ(html.find(cs.part) != std::string::npos, cs.present) << cs.what;
  // A long value is cut by characters, never inside one.
  std::string enye;
  // Sixty letters of two bytes are 120 bytes. The shown start must hold all sixty, as it does for
  // the plain letters above.
  for (int i = 0; i < 60; ++i) enye += "ñ";
  EXPECT_NE(html.find(">" + enye + "…</summary>"), std::string::npos);
  EXPECT_EQ(Count(html, "role=\"separator\""), 1u) << "a divider stands only between two buttons";
  EXPECT_EQ(Count(html, "class=\"kvr-menu-link\""), 1u) << "only the entry with a key is a link";
  // One page left to choose: no row of tabs, its caption labels the sheet.
  f.page2.Enabled = false;
  html = f.RenderHtml();
  EXPECT_EQ(html.find("role=\"tablist\""), std::string::npos);
  EXPECT_NE(html.find("<span class=\"nav-link active\" id=\"tabs.tab0\">"), std::string::npos);
  EXPECT_EQ(html.find("id=\"tabs.tab1\""), std::string::npos);
  EXPECT_NE(d.Fire("tabs", "select", "1").Status, 200) << "a switched-off page cannot be chosen";
  EXPECT_NE(d.Fire("btnIdle", "click").Status, 200);
}

// Pages are put in front by caption or by page, in the order the user sees
// them (a page moved to the end counts there).
TEST_F(Dispatch, TabsShowPagesByCaptionAndByPage) {
  // The form is not shown here: the tab methods work on the pages themselves and need no
  // rendering.
  auto& f = d.App().CreateForm<TfrmLook>();
  EXPECT_EQ(f.tabs.ActiveCaption(), "Uno");
  EXPECT_TRUE(f.tabs.ShowPage("Dos"));
  EXPECT_EQ(f.tabs.ActivePage, 1);
  EXPECT_FALSE(f.tabs.ShowPage("Tres"));
  EXPECT_EQ(f.tabs.ActivePage, 1) << "an unknown caption changes nothing";
  // The order becomes "Dos", "Uno", so page1 is now number 1. ActivePage counts places as the user
  // sees them and not the order of creation.
  f.tabs.MovePageToEnd(f.page1);
  EXPECT_TRUE(f.tabs.ShowPage(f.page1));
  EXPECT_EQ(f.tabs.ActivePage, 1);
  EXPECT_EQ(f.tabs.ActiveCaption(), "Uno");
  EXPECT_FALSE(f.tabs.ShowPage(f.lblName)) << "not a page of these tabs";
  // With no page at that index, ActiveCaption gives back its argument.
  f.tabs.ActivePage = 5;
  EXPECT_EQ(f.tabs.ActiveCaption("Grid"), "Grid") << "no page in front";
}

// A box and its magnifier, drop-downs with and without a term box.
class TfrmPick : public TIWAppForm {
 public:
  explicit TfrmPick(TIWApplication& app)
      : TIWAppForm(app, "frmPick"),
        lblTax(Add<TIWLabel>("lblTax")),
        txtTax(Add<TIWEdit>("txtTax")),
        btnTax(Add<TIWImageButton>("btnTax")),
        btnAlone(Add<TIWImageButton>("btnAlone")),
        lblPay(Add<TIWLabel>("lblPay")),
        cboPay(Add<TIWComboBox>("cboPay")),
        lblFind(Add<TIWLabel>("lblFind")),
        cboFind(Add<TIWComboBox>("cboFind")),
        grid(Add<TIWGrid>("grid")),
        rows({"Id", "Text"}, "Id") {
    // The key is two long ids joined by a bar, long enough to be shortened in its cell.
    rows.AddRow({"e1234567-89ab-cdef-0123-456789abcdef|c1234567-89ab-cdef-0123-456789abcdef", "Uno"});
    grid.Source = &rows;
    grid.Columns = {{"Text", "Empresa"}, {"Id", "Id"}};
    lblTax.Caption = "Ventas 1";
    // Both buttons come after txtTax and are marked as belonging beside a box, so both should end
    // up in its group.
    for (auto* b : {&btnTax, &btnAlone}) {
      b->ImageFile = "search_24.gif";
      b->Hint = "Buscar";
      b->BesideBox = true;
      b->OnClick = [] {};
    }
    lblPay.Caption = "Forma de Pago";
    // The list brings an empty choice of its own, so the control must not add a second.
    cboPay.Items = {{"", ""}, {"Pago en una sola exhibición", "Pago en una sola exhibición"}};
    lblFind.Caption = "Moneda";
    cboFind.Items = {{"cur1", "USD | Dólar"}};
    cboFind.Selected = "cur1";
    // A handler for searches is what gives this drop-down its term box, even when the handler does
    // nothing.
    cboFind.OnSearch = [](const std::string&) {};
  }
  TIWLabel& lblTax;
  TIWEdit& txtTax;
  TIWImageButton& btnTax;
  TIWImageButton& btnAlone;
  TIWLabel& lblPay;
  TIWComboBox& cboPay;
  TIWLabel& lblFind;
  TIWComboBox& cboFind;
  TIWGrid& grid;
  MemoryRowSource rows;
};

TEST_F(Dispatch, APickerSitsBesideItsBoxAndADropDownOffersOneEmptyChoice) {
  auto& f = d.App().CreateForm<TfrmPick>();
  f.Show();
  const std::string html = f.RenderHtml();
  // Label over box and magnifier, the magnifier joined to the box; a second
  // button beside the same box joins it too.
  EXPECT_NE(html.find("<div class=\"kvr-field\"><label id=\"lblTax\" class=\"form-label kvr-label\" for=\"txtTax\">"
                      "Ventas 1</label><div class=\"input-group input-group-sm flex-nowrap has-validation kvr-box-group\">"
                      "<input id=\"txtTax\""),
            std::string::npos)
      << html;
  const size_t group = html.find("kvr-box-group");
  // The group ends at the first pair of closing tags after it starts. A button between the two
  // positions is inside the group.
  const size_t end = html.find("</div></div>", group);
  for (const char* b : {"id=\"btnTax\"", "id=\"btnAlone\""}) {
    const size_t at = html.find(b);
    EXPECT_TRUE(at > group && at < end) << b;
  }
  EXPECT_NE(html.find("alt=\"Buscar\""), std::string::npos) << "the magnifier is named by its hint";
  // "Forma de Pago" holds its own empty choice: one, not two.
  const size_t pay = html.find("id=\"cboPay\"");
  // Counts only between the id of this drop-down and its closing tag, as the other drop-down on
  // the form may have an empty choice too.
  EXPECT_EQ(Count(html.substr(pay, html.find("</select>", pay) - pay), "<option value=\"\""), 1u);
  // A searched drop-down says what to type and shows the current value.
  EXPECT_NE(html.find("placeholder=\"Escriba para buscar\""), std::string::npos);
  EXPECT_NE(html.find("<option value=\"cur1\" selected>USD | Dólar</option>"), std::string::npos) << html;
  // A long id is cut in its cell, whole in its title.
  EXPECT_NE(html.find("<td class=\"kvr-key\" title=\"e1234567-89ab-cdef-0123-456789abcdef|c1234567"), std::string::npos);
  EXPECT_EQ(Count(html, "kvr-key"), 1u) << "only the key column";
  // With the choice fixed, no term box.
  f.cboFind.Enabled = false;
  EXPECT_EQ(f.RenderHtml().find("Escriba para buscar"), std::string::npos);
}

TEST_F(Dispatch, DialogsFocusTheirRefusingButtonUnlessTold) {
  // The start tag of a dialog button.
  auto tag = [](const std::string& oob, const std::string& id) {
    const size_t at = oob.find("id=\"" + id + "\"");
    if (at == std::string::npos) return std::string();
    const size_t start = oob.rfind('<', at);
    return oob.substr(start, oob.find('>', at) - start);
  };
  std::string oob = d.Fire("btnDelete", "click").Oob;
  EXPECT_NE(tag(oob, "kvr-dialog-cancel").find("data-kvr-focus"), std::string::npos);
  EXPECT_NE(tag(oob, "kvr-dialog-cancel").find("data-kvr-escape"), std::string::npos);
  EXPECT_EQ(tag(oob, "kvr-dialog-ok").find("data-kvr-focus"), std::string::npos);
  // Answers the open dialog first, so the next click opens a new one that takes up the changed
  // setting.
  d.Confirm(false);
  // Moves the first focus from the cancel button to the confirming one. Exactly one of them has
  // it, so both are checked.
  Demo().msgDelete.FocusOnConfirm = true;
  oob = d.Fire("btnDelete", "click").Oob;
  EXPECT_NE(tag(oob, "kvr-dialog-ok").find("data-kvr-focus"), std::string::npos) << "the confirming button";
  EXPECT_EQ(tag(oob, "kvr-dialog-cancel").find("data-kvr-focus"), std::string::npos);
  // An alert: its one button takes the focus and answers Escape.
  d.Confirm(false);
  Demo().msgDelete.ShowMessage("Hecho");
  // The alert was raised outside any event, so an unrelated click is sent to get an answer that
  // carries the dialog.
  oob = d.Fire("btnGreet", "click").Oob;
  EXPECT_NE(tag(oob, "kvr-dialog-ok").find("data-kvr-focus"), std::string::npos);
  EXPECT_NE(tag(oob, "kvr-dialog-ok").find("data-kvr-escape"), std::string::npos);
}

}  // namespace
}  // namespace kvr::web
