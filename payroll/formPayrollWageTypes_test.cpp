// The wage-type catalogue through the headless driver, on SQLite and on
// MariaDB: the company's list in its order and under the three menu rows,
// the form's groups and help, a save that refuses a formula with a typo
// (the typed text kept) and takes it mended, the seven kinds, a deduction's
// two texts read as one, back that would save (a refused change dropped,
// saying so), and the rights letters.
#include <gtest/gtest.h>

#include "core/forms/formMainMenu.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "payroll/KVRPayrollForms.h"
#include "payroll/formPayrollWageTypesQuery.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using namespace web;
using Rows = std::vector<std::string>;

class WageTypesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    kit.Exec(
        "INSERT INTO *database*.[payroll_wage_types] "
        "([Id],[Company],[Code],[Description],[Type],[IDT],"
        "[Amount_Formula]) VALUES "
        "('w1','c1','P001','Sueldo','001','IG','DP*SP'),('w2','c1','D002','ISR','002','DT','"
        "ISR2018Q(TOTINGGR)'),"
        "('w3','c1','P019','Horas "
        "extra','019','IM','CANT*SP/4'),('w4','c1','O002','Subsidio','002','IO',''),"
        "('w5','c1','D','Solo letra','001','D',''),('x1','c2','P001','Ajeno','001','IG','1')");
    Letters("AEID");
  }
  void Letters(const std::string& letters) {
    kit.Letters("frmPayrollWageTypesQuery", letters);
    kit.Letters("frmPayrollWageTypesEdit", letters);
  }
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << ": " << a.Error;
    return a;
  }
  // The list as a menu row opens it.
  TfrmPayrollWageTypesQuery& OpenFromMenu(const std::string& key) {
    kit.MainForm = [key](TIWApplication& app) -> TIWAppForm& {
      auto& list = app.CreateForm<TfrmPayrollWageTypesQuery>();
      ApplyMenuFormSettings(list, FindMenuDispatchRow(key)->Settings);
      return list;
    };
    d.NewSession();
    d.Page();
    return dynamic_cast<TfrmPayrollWageTypesQuery&>(*d.ActiveForm());
  }
  Rows Listed() {
    auto& g = d.Get<TIWGrid>("gridDataQuery");
    Rows out;
    for (size_t r = 0; r < g.Source->RowCount(); ++r) out.push_back(g.Source->RowKey(r));
    return out;
  }
  TfrmPayrollWageTypesEdit& Edit() {
    return dynamic_cast<TfrmPayrollWageTypesEdit&>(*d.ActiveForm());
  }
  TfrmPayrollWageTypesEdit& Open(const std::string& id) {
    Fire("gridDataQuery", "select", id);
    Fire("gridDataQuery", "btn", "edit");
    return Edit();
  }
  std::string Alert() {
    const std::string text = d.App().Dialog() ? d.App().Dialog()->Text : std::string();
    d.App().CloseDialog();
    return text;
  }
  Rows Stored(const std::string& id) {
    return kit.Rows(
        "SELECT [IDT],[Code],[Quantity_Formula],[Amount_Formula],[Amount_Exempt_Formula],"
        "[Amount_Limit_Formula],[Amount_Limit_Type],[Wage_Special_Code] FROM "
        "*database*.[payroll_wage_types] WHERE [Id]='" +
        id + "'");
  }

  testkit::TFormsTestKit kit;
  HeadlessDriver d{kit};
};

TEST_F(WageTypesTest, TheListAndTheThreeMenuRows) {
  auto& list = OpenFromMenu("frmPayrollWageTypesQuery");
  ASSERT_TRUE(list.KVRFormQuery.Started()) << kit.Data(d.App()).FatalError;
  EXPECT_EQ(list.tabDataGrid.Caption, "Conceptos de Nómina");
  // By kind, descending (incomes first), then by code; another company's row is not there.
  EXPECT_EQ(Listed(), (Rows{"w4", "w3", "w1", "w2", "w5"}));
  auto& g = d.Get<TIWGrid>("gridDataQuery");
  std::vector<std::string> captions;
  for (const auto& c : g.Columns) captions.push_back(c.Caption);
  EXPECT_EQ(captions, (Rows{"IDGE", "Code", "Description", "Type", "Id"}));
  // The filtered rows show only the bare letter.
  OpenFromMenu("frmPayrollWageTypesQuery-Ded");
  EXPECT_EQ(Listed(), (Rows{"w5"}));
  OpenFromMenu("frmPayrollWageTypesQuery-Inc");
  EXPECT_EQ(Listed(), Rows{});
  // A registered list: the menu and every picker reach it by class name.
  RegisterPayrollForms();
  EXPECT_TRUE(MenuFormRegistered("TfrmPayrollWageTypesQuery"));
}

TEST_F(WageTypesTest, TheFormShowsItsGroupsAndTheFormulasHelp) {
  OpenFromMenu("frmPayrollWageTypesQuery");
  auto& f = Open("w1");
  EXPECT_EQ(f.tabWageType.Caption, "Concepto de Nómina");
  EXPECT_EQ(f.grpFormulas.HeaderCaption, "Fórmulas de Cálculo");
  EXPECT_EQ(f.grpHelp.HeaderCaption, "Ayuda de fórmulas");
  EXPECT_TRUE(f.memHelp.ReadOnly);
  EXPECT_NE(f.memHelp.Text.find("----Variables----\r\nDP-Días Periodo\r\n"), std::string::npos);
  EXPECT_NE(f.memHelp.Text.find("ConImp(Código del concepto)\r\nConCant(Código del concepto)"),
            std::string::npos);
  EXPECT_EQ(dynamic_cast<TIWLabel&>(*f.FindComponent("lblCode")).Caption, "Código ");
  EXPECT_EQ(dynamic_cast<TIWLabel&>(*f.FindComponent("lblIDT")).Caption, "IDGE");
  EXPECT_EQ(d.Get<TIWComboBox>("cboIDT").Items.size(), 7u);
  EXPECT_EQ(d.Get<TIWComboBox>("cboAmount_Limit_Type").Items.at(1).Text,
            "Importe Gravado es el excedente del tope sobre el exento");
}

// A formula with a typo is refused with its error, the typed text kept;
// mended, it is saved.
TEST_F(WageTypesTest, SaveRefusesAFormulaWithATypoAndKeepsTheText) {
  OpenFromMenu("frmPayrollWageTypesQuery");
  auto& f = Open("w1");
  struct Case {
    const char *control, *typed, *alert;
  } cases[] = {
      {"ediAmount_Formula", "DP*SPP",
       "Error: Fórmula no válida (Amount_Formula de P001), posición 4: nombre desconocido «SPP»"},
      {"ediAmount_Formula", "DP*",
       "Error: Fórmula no válida (Amount_Formula de P001), posición 4: falta un operando al final"},
      {"ediAmount_Formula", "15,5*SP",
       "Error: Fórmula no válida (Amount_Formula de P001), posición 3: carácter no permitido «,» "
       "(el separador decimal es el punto)"},
      {"ediQuantity_Formula", "CONCANT(H01",
       "Error: Fórmula no válida (Quantity_Formula de P001), posición 12: falta «)» tras el código "
       "de «CONCANT»"},
      {"ediAmount_Exempt_Formula", "(SP",
       "Error: Fórmula no válida (Amount_Exempt_Formula de P001), posición 4: falta cerrar el "
       "paréntesis abierto en la posición 1"},
      {"ediAmount_Limit_Formula", "SP)",
       "Error: Fórmula no válida (Amount_Limit_Formula de P001), posición 3: paréntesis de cierre "
       "«)» sin apertura"},
  };
  for (const auto& c : cases) {
    d.Set(c.control, c.typed);
    Fire("btnToolBarPost", "click");
    EXPECT_EQ(Alert(), c.alert) << c.typed;
    EXPECT_EQ(d.Get<TIWEdit>(c.control).Value(), c.typed) << "the text stays as typed";
    EXPECT_EQ(
        kit.Rows("SELECT [Amount_Formula] FROM *database*.[payroll_wage_types] WHERE [Id]='w1'"),
        Rows{"DP*SP"})
        << c.typed;
    // Refresh drops the refused edit and shows the stored record again.
    Fire("btnToolBarRefresh", "click");
  }
  d.Set("ediAmount_Formula", "DP * SP + conimp(P019)");
  d.Set("ediAmount_Limit_Formula", "  ");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(Alert(), "");
  EXPECT_EQ(
      kit.Rows("SELECT [Amount_Formula] FROM *database*.[payroll_wage_types] WHERE [Id]='w1'"),
      Rows{"DP * SP + conimp(P019)"});
  EXPECT_FALSE(f.RecordReadOnly());
}

TEST_F(WageTypesTest, TheKindIsOneOfSevenAndADeductionsTextsAreOneFormula) {
  OpenFromMenu("frmPayrollWageTypesQuery-Ded");
  auto& f = Open("w5");
  EXPECT_EQ(f.WageTypeRefusal(), "Error: IDGE debe ser IG, IE, IM, IO, DG, DE o DT");
  d.Set("ediDescription", "Préstamo");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(Alert(), "Error: IDGE debe ser IG, IE, IM, IO, DG, DE o DT");
  EXPECT_EQ(kit.Rows("SELECT [Description] FROM *database*.[payroll_wage_types] WHERE [Id]='w5'"),
            Rows{"Solo letra"});
  d.Set("cboIDT", "DG");
  // "SP*" alone is no formula, but a deduction's two texts are one.
  d.Set("ediAmount_Formula", "SP*");
  d.Set("ediAmount_Exempt_Formula", ")");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(Alert(),
            "Error: Fórmula no válida (Amount_Exempt_Formula de D), posición 1: falta un operando "
            "antes de «)»");
  d.Set("ediAmount_Exempt_Formula", "0.05");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(Alert(), "");
  EXPECT_EQ(Stored("w5"), Rows{"DG|D||SP*|0.05|||"});
}

// A new wage type from the menu row that sets IDT "I": left untouched with
// every value the page posts, back leaves no row and no alert; its kind must
// be chosen to save; back that would save a refused change leaves all the
// same, saying nothing was saved; back saves a good one.
TEST_F(WageTypesTest, ANewWageTypeAndBack) {
  auto count = [&] { return kit.Rows("SELECT COUNT(*) FROM *database*.[payroll_wage_types]"); };
  const Rows before = count();
  auto& list = OpenFromMenu("frmPayrollWageTypesQuery");
  Fire("gridDataQuery", "btn", "add");
  d.Page();
  d.SetAsShown();
  const EventAnswer left = Fire("btnToolBarBack", "click");
  EXPECT_EQ(Alert(), "");
  EXPECT_TRUE(left.Notifications.empty());
  EXPECT_EQ(d.ActiveForm(), &list);
  EXPECT_EQ(count(), before);

  Fire("gridDataQuery", "btn", "add");
  auto& f = Edit();
  std::string id = f.KVRFormEdit.CurrentId;
  d.Set("ediCode", "P099");
  d.Set("ediDescription", "Bono");
  d.Set("ediAmount_Formula", "SP*2");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(Alert(), "Error: IDGE debe ser IG, IE, IM, IO, DG, DE o DT");
  EXPECT_EQ(count(), before);
  d.Set("cboIDT", "IG");
  d.Set("ediAmount_Formula", "SP*2+");
  const EventAnswer dropped = Fire("btnToolBarBack", "click");
  EXPECT_EQ(Alert(), "");
  ASSERT_EQ(dropped.Notifications.size(), 1u);
  EXPECT_EQ(dropped.Notifications[0].Text,
            "No se guardaron los cambios: Fórmula no válida (Amount_Formula de P099), posición 6: falta un operando al "
            "final");
  EXPECT_EQ(d.ActiveForm(), &list) << "back leaves, the change dropped";
  EXPECT_EQ(count(), before);

  Fire("gridDataQuery", "btn", "add");
  id = Edit().KVRFormEdit.CurrentId;
  d.Set("ediCode", "P099");
  d.Set("cboIDT", "IG");
  d.Set("ediAmount_Formula", "SP*2");
  Fire("btnToolBarBack", "click");
  EXPECT_EQ(Stored(id), Rows{"IG|P099||SP*2||||"});
  EXPECT_EQ(
      kit.Rows("SELECT [Company] FROM *database*.[payroll_wage_types] WHERE [Id]='" + id + "'"),
      Rows{"c1"});
}

TEST_F(WageTypesTest, RightsLetters) {
  struct Case {
    const char* letters;
    bool access, add, save;
  } cases[] = {{"", false, false, false},
               {"A", true, false, false},
               {"AE", true, false, true},
               {"AEI", true, true, true}};
  for (const auto& k : cases) {
    Letters(k.letters);
    auto& list = OpenFromMenu("frmPayrollWageTypesQuery");
    EXPECT_EQ(list.KVRFormQuery.Started(), k.access) << k.letters;
    EXPECT_EQ(list.AddOffered(), k.add) << k.letters;
    if (!k.access || !list.EditOffered()) continue;
    auto& f = Open("w1");
    EXPECT_EQ(f.btnToolBarPost.Enabled, k.save) << k.letters;
  }
}

}  // namespace
}  // namespace kvr
