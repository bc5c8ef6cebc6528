/*
 * Checks how an error or status text is cut down, and escaped for a page, before a user sees it,
 * and how a control's new notice takes the place of its pending one. The text tests call the
 * functions directly on literal inputs. The notice tests build a bare session, add notification
 * controls to its forms and read the queue back through the application, which holds the notices
 * of all forms together.
 */
#include "core/forms/KVR.Notify.h"

#include <gtest/gtest.h>

#include "core/forms/FormsTestSupport.h"
#include "core/web/Controls.h"

namespace kvr {
namespace {

// Everything up to and including the first "Error Code:" and the "Exception" mark goes, so "Error
// Code: 401 Exception: x" leaves ": x". The marks are case sensitive. A CRLF pair is removed
// without a blank in its place, while a lone CR or LF stays.
TEST(ExtractErrorText, Cuts) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"Error Code: 401 Exception: x", ": x"},
      {"line one\r\nline two", "line oneline two"},
      {"lone\rcr and lone\nlf", "lone\rcr and lone\nlf"},
      {"Something failed: Exception", ""},
      {"Error Code: a Error Code: b", " a Error Code: b"},
      {"an exception in lower case", "an exception in lower case"},
      {"Exception\r\n: y", ": y"},
      {"", ""},
  };
  for (const auto& k : cases) EXPECT_EQ(ExtractErrorText(k.in), k.want) << k.in;
  // The limit counts what is left after the mark: 12000 letters in, 9999 out.
  EXPECT_EQ(ExtractErrorText("Error Code:" + std::string(12000, 'z')), std::string(9999, 'z'));
  // Counted in characters, so a long Spanish text is not cut inside a letter.
  std::string accents;
  for (int i = 0; i < 10000; ++i) accents += "é";
  const std::string got = ExtractErrorText("Exception" + accents);
  // Each "é" takes two bytes in UTF-8, so 9999 characters are 19998 bytes; an odd size would mean
  // half a letter.
  EXPECT_EQ(got.size(), 9999u * 2);
}

TEST(StatusTextForPage, CutsBeforeTheStatementAndEscapes) {
  // The blank before "SQL:" goes with the statement.
  EXPECT_EQ(StatusTextForPage("Error:  q1 EMySQLError,<b>bad</b> & 'x' SQL:SELECT secret FROM t"),
            "Error:  q1 EMySQLError,&lt;b&gt;bad&lt;/b&gt; &amp; &#39;x&#39;");
  EXPECT_EQ(StatusTextForPage("OK"), "OK");
  // A data layer's failure as it comes: the statement is not shown.
  EXPECT_EQ(
      StatusTextForPage("Error:  qryBad ESQLiteError,no such table: m SQL:/*tag*/SELECT [Nope]"),
      "Error:  qryBad ESQLiteError,no such table: m");
  // A notice's text is escaped where it is drawn.
  EXPECT_EQ(StatusTextForNotice("Error:  q1 EMySQLError,<b>bad</b> SQL:SELECT secret FROM t"),
            "Error:  q1 EMySQLError,<b>bad</b>");
}

TEST(ShowNotify, OneNotificationReplacesThePendingOne) {
  testing::BareSession s;
  auto& form = s.Form("frmNotify");
  auto& noty = form.Add<web::TIWNotification>("JQNotificationNoty");
  ShowNotifyError(noty, "primero");
  ShowNotifySuccess(noty, "segundo");
  auto pending = s.app->PendingNotifications();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].Kind, web::NotifyKind::Success);
  EXPECT_EQ(pending[0].Text, "segundo");
  // An empty text does not clear the queue: it replaces "segundo" with an empty Information
  // notice.
  ShowNotifyInfo(noty, "");
  ASSERT_EQ(s.app->PendingNotifications().size(), 1u);
  EXPECT_EQ(s.app->PendingNotifications()[0].Kind, web::NotifyKind::Information);
  EXPECT_EQ(s.app->PendingNotifications()[0].Text, "");
}

// Closing a control's notice leaves the notices of other controls (one of
// the same name on another form among them) and of the server.
TEST(ShowNotify, ReplacesOnlyTheSameControlsNotice) {
  testing::BareSession s;
  auto& form = s.Form("frmNotify");
  auto& noty = form.Add<web::TIWNotification>("JQNotificationNoty");
  auto& other = form.Add<web::TIWNotification>("IWCGJQNotification1");
  auto& second = s.Form("frmOther");
  auto& sameName = second.Add<web::TIWNotification>("JQNotificationNoty");
  // Raised on the application and not through a control, so its Source is empty and it reads "=del
  // servidor" below.
  s.app->Notify(web::NotifyKind::Error, "del servidor");
  ShowNotifyError(noty, "uno");
  ShowNotifyInfo(other, "otro");
  sameName.ShowSuccess("otra forma");
  // The old notice is taken out and the new one added at the end, so "dos" comes last and not
  // where "uno" stood.
  ShowNotifySuccess(noty, "dos");
  std::vector<std::string> got;
  for (const auto& n : s.app->PendingNotifications()) got.push_back(n.Source + "=" + n.Text);
  EXPECT_EQ(got, (std::vector<std::string>{"=del servidor", "frmNotify.IWCGJQNotification1=otro",
                                           "frmOther.JQNotificationNoty=otra forma",
                                           "frmNotify.JQNotificationNoty=dos"}));
}

}  // namespace
}  // namespace kvr
