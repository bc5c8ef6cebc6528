/*
 * Checks the language texts against a form with one control of each specially handled class. The
 * tests cover applying a text with good and bad lines mixed, the section and text source for each
 * mode, the listing by Tag, and the error without a session. LangForm builds the form, and each
 * test sets the session's texts or the controls before calling the language object.
 */
#include <gtest/gtest.h>

#include "core/session/KVR.UserSession.h"
#include "core/forms/FormsTestSupport.h"
#include "core/forms/KVR.IWLanguage.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {
namespace {

using namespace web;

// The references are bound in the order of declaration, so the bare session must stand before the
// form and the form before its controls.
struct LangForm {
  testing::BareSession s;
  TKVRUserSession session;
  testing::BareForm& f;
  TIWLabel& lblTitle;
  TIWEdit& edtCode;
  TIWGrid& gridDataQuery;
  TIWMenu& mnuMain;
  TIWRadioGroup& rgKind;
  TIWGroupBox& grpMain;
  TIWFileUpload& upFile;
  LangForm(const std::string& name = "frmItemsEdit")
      : f(s.Form(name)),
        lblTitle(f.Add<TIWLabel>("lblTitle")),
        edtCode(f.Add<TIWEdit>("edtCode")),
        gridDataQuery(f.Add<TIWGrid>("gridDataQuery")),
        mnuMain(f.Add<TIWMenu>("mnuMain")),
        rgKind(f.Add<TIWRadioGroup>("rgKind")),
        grpMain(f.Add<TIWGroupBox>("grpMain")),
        upFile(f.Add<TIWFileUpload>("upFile")) {
    gridDataQuery.Columns = {{"Code", "Código"}, {"Description", "Descripción"}};
    // One top item with three children, so valid child indexes run from 0 to 2.
    mnuMain.SetItems({{"m0", "Archivo", {{"a", "Uno", {}}, {"b", "Dos", {}}, {"c", "Tres", {}}}}});
    rgKind.Columns = {"Uno", "Dos"};
  }
};

// Good lines stand after bad ones on purpose: they must still take effect, which shows that a bad
// line does not stop the loop.
TEST(Language, AppliesDisplayTextsAndSkipsBadLinesAlone) {
  LangForm t;
  t.session.SetLanguage(
      "[frmItemsEdit]\r\n"
      "lblTitle.Caption=Artículos~~nuevos\r\n"
      "gridDataQuery.Columns.2.Caption=out of range\r\n"
      "gridDataQuery.Columns.x.Caption=not a number\r\n"
      "gridDataQuery.Columns.1.Caption=Description\r\n"
      "mnuMain.Item2.0.3=fourth\r\n"
      "mnuMain.Item2.0.2=Three\r\n"
      "mnuMain.Item.0=File\r\n"
      "rgKind.Columns.1=Two\r\n"
      "grpMain.HeaderCaption=Data\r\n"
      "grpMain.Hint=not for a group box\r\n"
      "upFile.DragText=Drop here\r\n"
      "upFile.TargetFolder=/etc\r\n"
      "edtCode.Placeholder=code\r\n"
      "edtCode.DataField=Secret_Field\r\n"
      "frmItemsEdit.Title=own name does nothing\r\n"
      "lblMissing.Caption=nothing\r\n");
  TKVRIWLanguage lang;
  lang.KVRUserSession = &t.session;
  lang.ChangeLanguage(t.f);
  // "~~" has become CR LF.
  EXPECT_EQ(t.lblTitle.Caption, "Artículos\r\nnuevos");
  // Column 0 has no line of its own and keeps its caption; the lines for index 2 and "x" touched
  // neither column.
  EXPECT_EQ(t.gridDataQuery.Columns[0].Caption, "Código");
  EXPECT_EQ(t.gridDataQuery.Columns[1].Caption, "Description");
  EXPECT_EQ(t.mnuMain.Items()[0].Caption, "File");
  EXPECT_EQ(t.mnuMain.Items()[0].Items[2].Caption, "Three");
  // "Item2.0.3" names a fourth child where three exist, so it is dropped instead of adding one.
  EXPECT_EQ(t.mnuMain.Items()[0].Items.size(), 3u);
  EXPECT_EQ(t.rgKind.Columns[1], "Two");
  EXPECT_EQ(t.grpMain.HeaderCaption, "Data");
  // A group box takes HeaderCaption only, although it has a Hint.
  EXPECT_EQ(t.grpMain.Hint, "");
  EXPECT_EQ(t.upFile.DragText, "Drop here");
  // TargetFolder and DataField carry no display text, so lines naming them must leave the controls
  // unchanged.
  EXPECT_EQ(t.upFile.TargetFolder, "");
  EXPECT_EQ(t.edtCode.Placeholder, "code");
  EXPECT_EQ(t.edtCode.DataField, nullptr);
  // The form's own name does not lead to a component, so its Title cannot be set this way.
  EXPECT_EQ(t.f.Title, "");
}

TEST(Language, SectionChoiceByMode) {
  struct Case {
    const char* form;
    int mode;
    const char* section;
  };
  // "frmLogin" has neither word and shows the difference between modes 1 and 3: the edit template
  // against its own section. "frmItemsquery" checks that letter case does not count, and 7 stands
  // for any unknown mode, which acts like 0.
  const Case cases[] = {
      {"frmItemsQuery", 0, "frmItemsQuery"},
      {"frmItemsQuery", 1, "frmTemplateQuery_Parent"},
      {"frmItemsEdit", 1, "frmTemplateEdit_Parent"},
      {"frmLogin", 1, "frmTemplateEdit_Parent"},
      {"frmItemsQuery", 2, "frmItemsQuery"},
      {"frmItemsquery", 3, "frmTemplateQuery_Parent"},
      {"frmItemsEdit", 3, "frmTemplateEdit_Parent"},
      {"frmLogin", 3, "frmLogin"},
      {"frmItemsQuery", 7, "frmItemsQuery"},
  };
  for (const auto& c : cases) {
    TKVRIWLanguage lang;
    lang.ParentMode = c.mode;
    EXPECT_EQ(lang.SectionFor(c.form), c.section) << c.form << " " << c.mode;
  }
  // Modes 2 and 3 read the global text, 0 and 1 the company's.
  LangForm t("frmLogin");
  t.session.SetLanguage("[frmLogin]\r\nlblTitle.Caption=company\r\n");
  t.session.SetLanguageGlobal("[frmLogin]\r\nlblTitle.Caption=global\r\n");
  TKVRIWLanguage lang;
  lang.KVRUserSession = &t.session;
  // With this form name mode 3 reads the section "frmLogin", as mode 0 does, so only the source of
  // the text differs between the two calls.
  lang.ParentMode = 3;
  lang.ChangeLanguage(t.f);
  EXPECT_EQ(t.lblTitle.Caption, "global");
  lang.ParentMode = 0;
  lang.ChangeLanguage(t.f);
  EXPECT_EQ(t.lblTitle.Caption, "company");
}

TEST(Language, ListsTextsByTag) {
  LangForm t;
  // A single "~" is no line break and must come out unchanged.
  t.lblTitle.Caption = "Título~";
  t.lblTitle.Hint = "dos\r\nlíneas";
  t.edtCode.Hint = "";  // an empty caption and hint yield nothing
  // An emptied menu caption still gives a line, "mnuMain.Item2.0.1=", while the empty texts of
  // edtCode give none.
  t.mnuMain.EditItems()[0].Items[1].Caption = "";
  t.grpMain.HeaderCaption = "Datos";
  // Tag 99 moves the group box from the list of mode 0 to that of mode 1.
  t.grpMain.Tag = 99;
  // Tag 98 keeps the upload control out of the list in every mode.
  t.upFile.Tag = 98;
  TKVRIWLanguage lang;
  lang.KVRUserSession = &t.session;
  std::vector<std::string> own;
  lang.CreateLanguageFile(t.f, own);
  // Entries follow the order in which LangForm adds the controls, and the closing empty string is
  // part of the result.
  const std::vector<std::string> expected = {"lblTitle.Caption=Título~",
                                             "lblTitle.Hint=dos~~líneas",
                                             "gridDataQuery.Columns.0.Caption=Código",
                                             "gridDataQuery.Columns.1.Caption=Descripción",
                                             "mnuMain.Item.0=Archivo",
                                             "mnuMain.Item2.0.0=Uno",
                                             "mnuMain.Item2.0.1=",
                                             "mnuMain.Item2.0.2=Tres",
                                             "rgKind.Columns.0=Uno",
                                             "rgKind.Columns.1=Dos",
                                             ""};
  EXPECT_EQ(own, expected);

  std::vector<std::string> parent;
  lang.ParentMode = 1;
  lang.CreateLanguageFile(t.f, parent);
  EXPECT_EQ(parent, (std::vector<std::string>{"grpMain.HeaderCaption=Datos", ""}));
  std::vector<std::string> none;
  lang.ParentMode = 3;
  lang.CreateLanguageFile(t.f, none);
  // Mode 3 lists nothing, so not even the closing empty line is added.
  EXPECT_TRUE(none.empty());
}

TEST(Language, WithoutSessionBothRaise) {
  LangForm t;
  TKVRIWLanguage lang;
  std::vector<std::string> list;
  // Round 0 applies texts and round 1 lists them; both must throw the same message before doing
  // any work.
  for (int op = 0; op < 2; ++op) {
    try {
      op ? lang.CreateLanguageFile(t.f, list) : lang.ChangeLanguage(t.f);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "TKVRIWLanguage.KVRUserSession nil");
    }
  }
}

}  // namespace
}  // namespace kvr
