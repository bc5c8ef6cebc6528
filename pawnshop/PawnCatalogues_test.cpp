// The pawn catalogues, the classification tree and the branch forms on the
// forms test kit: each of the nine lists with its columns, filter and order
// and its add, edit and delete; the term editor's ramo selector and its
// whole numbers; a list opened as a picker with its caller's filter; the
// tree's node insertion and the node editor's valuation; the branch list of
// the user's business units, its editor and the branch settings.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/foundation/KVR.Money.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "pawnshop/KVRPawnshopForms.h"
#include "pawnshop/addon_pelu_formBU.h"
#include "pawnshop/addon_pelu_formCatalogues.h"
#include "pawnshop/addon_pelu_formUnidadNegocioConfigEdit.h"
#include "pawnshop/formItemsClasification.h"
#include "tests/kit/FormsTestKit.h"
#include "tests/kit/MoneyInputCases.h"

namespace kvr {
namespace {

using namespace web;
using Rows = std::vector<std::string>;

// A term keeps its ramo as five flag columns in the order Alhajas, Autos, Plata, Relojes, Varios.
// Reading goes through them and the last flag equal to 1 names the ramo: 1,0,1,0,0 gives Plata,
// not Alhajas. A 2 does not count as set, so 0,2,0,0,0 gives an empty name.
TEST(PawnCatalogueRules, TheRamoOfATermsFlags) {
  struct Case {
    std::vector<int> flags;
    const char* ramo;
  } cases[] = {{{1, 0, 0, 0, 0}, "Alhajas"}, {{0, 0, 0, 0, 1}, "Varios"},
               {{1, 0, 1, 0, 0}, "Plata"},  // several: the last one stays
               {{1, 1, 1, 1, 1}, "Varios"},  {{0, 0, 0, 0, 0}, ""},
               {{0, 2, 0, 0, 0}, ""}};
  for (const auto& k : cases) EXPECT_EQ(RamoOfFlags(k.flags), k.ramo);
  // Writing sets one flag at most, so the two functions undo each other only for rows with a
  // single flag: 1,0,1,0,0 reads as Plata and goes back as 0,0,1,0,0. The parentheses around the
  // expected vector keep the commas in its braces from splitting the macro's arguments.
  EXPECT_EQ(FlagsOfRamo("Plata"), (std::vector<int>{0, 0, 1, 0, 0}));
  EXPECT_EQ(FlagsOfRamo(""), (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(FlagsOfRamo("Oro"), (std::vector<int>{0, 0, 0, 0, 0}))
      << "a ramo of its own matches no flag";
}

TEST(PawnCatalogueRules, NodesWorkmanshipAndNames) {
  // With nothing chosen the new node is a root at level 1; otherwise it sits one level below the
  // chosen one, so 4 gives 5. Level 5 is the deepest: a node at 5, or beyond it at 6, takes no
  // child. A node marked as last level refuses one at any depth, as the row with level 2 shows.
  struct Node {
    bool chosen;
    int level;
    bool last;
    bool refused;
    int newLevel;
  } nodes[] = {{false, 0, false, false, 1}, {true, 1, false, false, 2}, {true, 4, false, false, 5},
               {true, 5, false, true, 0},   {true, 6, false, true, 0},  {true, 2, true, true, 0}};
  for (const auto& k : nodes) {
    const auto n = NewNodeUnder(k.chosen, k.level, k.last);
    EXPECT_EQ(n.Refused, k.refused) << k.level << " " << k.last;
    // The level of a refused node is not looked at, so the 0 in the refused rows is just filler.
    if (!k.refused) {
      EXPECT_EQ(n.Level, k.newLevel) << k.level;
    }
  }
  // The list shows code and name together while the table stores the code. The item for HE is
  // padded with four spaces before its dash; the padding must not reach the code, and must come
  // back when the code is turned into an item, or the text would no longer equal the item in the
  // list.
  struct Hechura {
    const char *item, *code, *shown;
  } types[] = {{"FUN - Fundición", "FUN", "FUN - Fundición"},
               {"NOR - Hechura Normal", "NOR", "NOR - Hechura Normal"},
               {"HE    - Hechura Especial", "HE", "HE    - Hechura Especial"}};
  for (const auto& k : types) {
    EXPECT_EQ(TipoHechuraCode(k.item), k.code);
    EXPECT_EQ(TipoHechuraItem(k.code), k.shown);
  }
  // A row without a type, or with a code the list does not know, is shown as FUN.
  EXPECT_EQ(TipoHechuraItem(""), "FUN - Fundición");
  EXPECT_EQ(TipoHechuraItem("XYZ"), "FUN - Fundición");
  // The parent's name comes first, then a space, then the node's own. Without a parent's name the
  // space goes too, so a root reads "Alhajas" with no leading blank.
  EXPECT_EQ(DetailedDescription("Anillos", "Anillo de oro"), "Anillos Anillo de oro");
  EXPECT_EQ(DetailedDescription("", "Alhajas"), "Alhajas");
}

// The company's rows and another company's: "a2" Alfa and "a1" Zeta of c1,
// "x1" of c2.
struct TCatalogue {
  // The middle part of the class name: the test builds "Tfrm" + list + "Query" from it and
  // compares that with ClassName(). It also picks out IRDinero and SubTiposVenta, which need extra
  // seed data, so a change here has to be made in those comparisons as well.
  const char* list;
  // A factory rather than a form, because a form can only be built inside a running application;
  // the kit calls it when a session needs its main form.
  std::function<TIWAppForm&(TIWApplication&)> make;
  const char* queryForm;
  const char* editForm;
  // Goes into the SQL text as it stands, between brackets, so it must be the exact table name.
  const char* table;
  // Serves twice: as the column in the SQL, and after "edi" as the name of the edit box, so Nombre
  // leads to ediNombre.
  const char* nameField;  // Descripcion or Nombre
  // Compared as a whole, so it checks the filter and the order together: x1 appears just in the
  // lists that show other companies' rows too.
  Rows listed;            // the keys in the list's order
  Rows columns;           // the grid's fields
};

// Wraps the creation of one form class in a function that returns the base type, so that forms of
// different classes fit in one table. Nothing is built until the function is called with an
// application.
template <class T>
std::function<TIWAppForm&(TIWApplication&)> Make() {
  return [](TIWApplication& app) -> TIWAppForm& { return app.CreateForm<T>(); };
}

// Built on the first call and kept for the rest of the run. A new catalogue is covered by adding
// its row here, as long as its table has the columns Id, Company, Clave and Status that the seed
// insert fills.
const std::vector<TCatalogue>& Catalogues() {
  static const std::vector<TCatalogue> all = {
      {"Plazos",
       Make<TfrmPlazosQuery>(),
       "frmPlazosQuery",
       "frmPlazosEdit",
       "xx_pelu_plazos",
       "Descripcion",
       {"a1", "a2"},
       {"Clave", "Descripcion", "Id"}},
      // Every company's: "Ajeno" of c2 among them.
      {"Ramos",
       Make<TfrmRamosQuery>(),
       "frmRamosQuery",
       "frmRamosEdit",
       "xx_pelu_ramos",
       "Descripcion",
       {"x1", "a2", "a1"},
       {"Clave", "Descripcion", "Id"}},
      {"TipoContrato",
       Make<TfrmTipoContratoQuery>(),
       "frmTipoContratoQuery",
       "frmTipoContratoEdit",
       "xx_pelu_tipo_contrato",
       "Descripcion",
       {"a1", "a2"},
       {"Clave", "Descripcion", "Id"}},
      {"TipoProducto",
       Make<TfrmTipoProductoQuery>(),
       "frmTipoProductoQuery",
       "frmTipoProductoEdit",
       "xx_pelu_tipo_producto",
       "Descripcion",
       {"a2", "a1"},
       {"Clave", "Descripcion", "Id"}},
      {"Valuadores",
       Make<TfrmValuadoresQuery>(),
       "frmValuadoresQuery",
       "frmValuadoresEdit",
       "xx_pelu_valuadores",
       "Nombre",
       {"a2", "a1"},
       {"Clave", "Nombre", "Id"}},
      {"Kilataje",
       Make<TfrmKilatajeQuery>(),
       "frmKilatajeQuery",
       "frmKilatajeEdit",
       "xx_pelu_peso",
       "Descripcion",
       {"a2", "a1"},
       {"Clave", "Descripcion", "Id"}},
      // By type first: a1 is of type "A".
      {"IRDinero",
       Make<TfrmIRDineroQuery>(),
       "frmIRDineroQuery",
       "frmIRDineroEdit",
       "xx_pelu_ir_dinero",
       "Descripcion",
       {"a1", "a2"},
       {"Clave", "Descripcion", "Id", "Tipo", "Status"}},
      {"TiposVenta",
       Make<TfrmTiposVentaQuery>(),
       "frmTiposVentaQuery",
       "frmTiposVentaEdit",
       "xx_pelu_tipos_venta",
       "Descripcion",
       {"a2", "a1"},
       {"Clave", "Descripcion", "Id", "Status"}},
      // Every company's, by the sale type's name then their own.
      {"SubTiposVenta",
       Make<TfrmSubTiposVentaQuery>(),
       "frmSubTiposVentaQuery",
       "frmSubTiposVentaEdit",
       "xx_pelu_sub_tipos_venta",
       "Descripcion",
       {"x1", "a2", "a1"},
       {"Tipo_Clave", "Tipo_Descripcion", "Tipo_Status", "Clave", "Descripcion", "Status", "Id"}},
  };
  return all;
}

class PawnCataloguesTest : public ::testing::Test {
 protected:
  // Derived fixtures inherit this, and the test framework runs it once for each suite, so the
  // registration is repeated within one process and has to bear that.
  static void SetUpTestSuite() { RegisterPawnshopForms(); }
  void SetUp() override {
    // The skip ends this SetUp and keeps the test body from running, but it does not end the SetUp
    // of a derived fixture that called it. Derived ones must ask IsSkipped() themselves before
    // they touch the database.
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
  }
  // For events that must succeed. It reports any status other than 200 and goes on, so the trace
  // still shows what followed. Where a test expects a refusal it calls d.Fire directly, since this
  // would count the 403 as a failure.
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << ": " << a.Error;
    return a;
  }
  // Reads the keys from the grid's data source in row order, so comparing the result with a list
  // of keys checks the order as well as the content.
  Rows Listed() {
    auto& g = d.Get<TIWGrid>("gridDataQuery");
    Rows out;
    for (size_t r = 0; r < g.Source->RowCount(); ++r) out.push_back(g.Source->RowKey(r));
    return out;
  }
  // Joins the texts with a bar, none giving an empty string. Comparing with "Guardado" therefore
  // also fails when a second notice comes along, as in "Guardado|otro".
  std::string Notices(const EventAnswer& a) {
    std::string out;
    for (const auto& n : a.Notifications) out += (out.empty() ? "" : "|") + n.Text;
    return out;
  }
  // Empty when no dialog is open, which lets the cases state "no alert" as an empty text.
  std::string Alert() {
    const auto* dialog = d.App().Dialog();
    return dialog ? dialog->Text : std::string();
  }
  // The factory has to be in place before the session starts, and the page is requested before the
  // active form is read. Each call begins a new session: selections and open editors of the
  // previous one are left behind, while the rows in the database stay.
  TIWAppForm& OpenForm(std::function<TIWAppForm&(TIWApplication&)> make) {
    kit.MainForm = std::move(make);
    d.NewSession();
    d.Page();
    return *d.ActiveForm();
  }
  // The driver is built on the kit, so the kit must be declared first: members are constructed in
  // the order of declaration and destroyed in reverse, which keeps the kit alive for as long as
  // the driver uses it.
  testkit::TFormsTestKit kit;
  HeadlessDriver d{kit};
};

TEST_F(PawnCataloguesTest, EachCatalogueListsAddsEditsAndDeletes) {
  for (const auto& c : Catalogues()) {
    SCOPED_TRACE(c.list);
    const std::string t = std::string("*database*.[") + c.table + "]";
    const std::string name = c.nameField;
    // All the catalogues run in one test on one database, so each round clears what the one before
    // left.
    kit.Exec("DELETE FROM " + t);
    // The sale types are emptied in each round because the subtypes refer to them: the TiposVenta
    // round, which comes just before, leaves rows here that would mix with the t1 and t9 inserted
    // below.
    kit.Exec("DELETE FROM *database*.[xx_pelu_tipos_venta]");
    // The names run against the keys: a1 has the lower Clave, A1, but the later name, Zeta. A list
    // ordered by name gives a2, a1 and one ordered by Clave gives a1, a2, so the two cannot be
    // mistaken for each other.
    kit.Exec("INSERT INTO " + t + " ([Id],[Company],[Clave],[" + name +
             "],[Status]) VALUES ('a2','c1','B2','Alfa',0),"
             "('a1','c1','A1','Zeta',0),('x1','c2','X1','Ajeno',0)");
    // Gives a1 the type A and the others B. Ordered by type, a1 leads although its name Zeta comes
    // after Alfa; ordered by name alone the list would start with a2.
    if (std::string(c.list) == "IRDinero")
      kit.Exec("UPDATE " + t + " SET [Tipo]=CASE WHEN [Id]='a1' THEN 'A' ELSE 'B' END");
    if (std::string(c.list) == "SubTiposVenta") {
      kit.Exec(
          "INSERT INTO *database*.[xx_pelu_tipos_venta] ([Id],[Company],[Clave],[Descripcion]) "
          "VALUES "
          "('t1','c1','T1','Mostrador'),('t9','c2','T9','Ajena')");
      // Puts x1 under Ajena and the other two under Mostrador. Sorted by the sale type's name
      // first, x1 leads, followed by Alfa (a2) and Zeta (a1) within Mostrador.
      kit.Exec("UPDATE " + t + " SET [Id_tipo_venta]=CASE WHEN [Id]='x1' THEN 't9' ELSE 't1' END");
    }
    kit.Letters(c.queryForm, "AEID");
    kit.Letters(c.editForm, "AEID");
    auto& list = OpenForm(c.make);
    auto* query = dynamic_cast<TfrmTemplateQuery3*>(&list);
    // A fatal assertion leaves the whole test, so the catalogues after the failing one are not
    // tried in that run; the scoped trace tells which one it was.
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->ClassName(), "Tfrm" + std::string(c.list) + "Query");
    EXPECT_EQ(list.Name(), c.queryForm);
    EXPECT_EQ(Listed(), c.listed);
    Rows columns;
    for (const auto& col : query->gridDataQuery.Columns) columns.push_back(col.Field);
    EXPECT_EQ(columns, c.columns);

    // A new row: its company and a record id of its own.
    Fire("gridDataQuery", "btn", "add");
    ASSERT_NE(dynamic_cast<TfrmCatalogueEdit*>(d.ActiveForm()), nullptr);
    EXPECT_EQ(d.ActiveForm()->Name(), c.editForm);
    d.Set("ediClave", "N1");
    d.Set(std::string("edi") + name, "Nuevo");
    EXPECT_EQ(Notices(Fire("btnToolBarPost", "click")), "Guardado");
    // The kit returns a row as its columns joined with bars. With an id of ten characters and the
    // company c1 that makes 10 + 1 + 2 = 13 characters, and the part from position 10 on is "|c1".
    // The id is generated, so its length is checked and not its value.
    const Rows made = kit.Rows("SELECT [Id],[Company] FROM " + t + " WHERE [Clave]='N1' AND [" +
                               name + "]='Nuevo'");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].size(), 13u) << "a ten-character id and the company";
    EXPECT_EQ(made[0].substr(10), "|c1");
    // Goes back to the list first, because the next events are meant for the list's grid.
    Fire("btnToolBarBack", "click");

    // An existing one changed, then deleted.
    Fire("gridDataQuery", "select", "a1");
    Fire("gridDataQuery", "btn", "edit");
    d.Set(std::string("edi") + name, "Zeta cambiada");
    Fire("btnToolBarPost", "click");
    EXPECT_EQ(kit.Rows("SELECT [" + name + "] FROM " + t + " WHERE [Id]='a1'"),
              Rows{"Zeta cambiada"});
    // Deleting takes two steps: the click puts the question and the confirmation carries it out,
    // so the table is read after the answer.
    Fire("btnToolBarDelete", "click");
    EXPECT_EQ(d.Confirm(true).Status, 200);
    EXPECT_EQ(kit.Rows("SELECT [Id] FROM " + t + " WHERE [Id]='a1'"), Rows{});
  }
}

TEST_F(PawnCataloguesTest, TheSearchedListsMatchTheTextInClaveOrDescripcion) {
  // t1 matches "may" through its Clave, t3 through its Descripcion alone. t9 has the Clave MAY as
  // well but belongs to c2, so it shows that searching does not widen the company filter.
  kit.Exec(
      "INSERT INTO *database*.[xx_pelu_tipos_venta] ([Id],[Company],[Clave],[Descripcion]) VALUES "
      "('t1','c1','MAY','Mayoreo'),('t2','c1','MOS','Mostrador'),('t3','c1','OTR','Remate may'),"
      "('t9','c2','MAY','Ajena')");
  kit.Letters("frmTiposVentaQuery", "A");
  auto& list = dynamic_cast<TfrmTiposVentaQuery&>(OpenForm(Make<TfrmTiposVentaQuery>()));
  // The small "may" finds the capital MAY, so case does not matter. An empty text restores the
  // full list. The text with a quote must be searched as plain text: it finds nothing, and Fire
  // makes sure that the refresh still answers 200 instead of failing on broken SQL.
  struct Case {
    const char* text;
    Rows keys;
  } cases[] = {{"", {"t1", "t2", "t3"}}, {"may", {"t1", "t3"}}, {"MOS", {"t2"}}, {"x'", {}}};
  for (const auto& k : cases) {
    // The text is put straight into the form's query settings; it takes effect when the refresh
    // runs the query again.
    list.KVRFormQuery.QueryFastFilterValue = k.text;
    Fire("gridDataQuery", "btn", "refresh");
    EXPECT_EQ(Listed(), k.keys) << k.text;
  }
}

TEST_F(PawnCataloguesTest, TheTermsRamoSelectorAndItsWholeNumbers) {
  kit.Letters("frmPlazosQuery", "AEI");
  kit.Letters("frmPlazosEdit", "AE");
  // p1 starts with two ramos set, Alhajas and Plata, and p2 with none. The last two columns of p1
  // hold values that the form has no control for, to see whether saving keeps them.
  kit.Exec(
      "INSERT INTO *database*.[xx_pelu_plazos] "
      "([Id],[Company],[Clave],[Descripcion],[Numero_periodos],"
      "[Alhajas],[Autos],[Plata],[Relojes],[Varios],[Dias_gracia_liquidacion],[Unidad_Negocio]) "
      "VALUES "
      "('p1','c1','P1','Dos "
      "ramos',4,1,0,1,0,0,3,'b1'),('p2','c1','P2','Ninguno',4,0,0,0,0,0,NULL,NULL)");
  // The cases run in order on the same two rows. The third relies on the second having left p2
  // without a ramo.
  struct Case {
    const char* id;
    const char* shown;   // what the list offers when the term opens
    const char* chosen;  // what the user leaves chosen
    const char* flags;   // Alhajas|Autos|Plata|Relojes|Varios after saving
  } cases[] = {{"p1", "Plata", "Plata", "0|0|1|0|0"},
               {"p2", "", "", "0|0|0|0|0"},
               {"p2", "", "Autos", "0|1|0|0|0"},
               {"p1", "Plata", "", "0|0|0|0|0"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.id) + " " + k.chosen);
    // Saving reduces p1 to one flag or none, so the pair is set again before each case that opens
    // it; without this the last case would not start from two flags.
    if (std::string(k.id) == "p1")
      kit.Exec("UPDATE *database*.[xx_pelu_plazos] SET [Alhajas]=1,[Plata]=1 WHERE [Id]='p1'");
    OpenForm(Make<TfrmPlazosQuery>());
    Fire("gridDataQuery", "select", k.id);
    Fire("gridDataQuery", "btn", "edit");
    auto* f = dynamic_cast<TfrmPlazosEdit*>(d.ActiveForm());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->cboRamo.Selected, k.shown);
    d.Set("cboRamo", k.chosen);
    EXPECT_EQ(Notices(Fire("btnToolBarPost", "click")), "Guardado");
    // In the first case the user changes nothing, yet the save turns 1|0|1|0|0 into 0|0|1|0|0: the
    // five flags are rewritten from the one ramo chosen, so the Alhajas flag is lost.
    EXPECT_EQ(
        kit.Rows(
            "SELECT [Alhajas],[Autos],[Plata],[Relojes],[Varios] FROM *database*.[xx_pelu_plazos] "
            "WHERE [Id]='" +
            std::string(k.id) + "'"),
        Rows{k.flags});
    EXPECT_EQ(f->cboRamo.Selected, k.chosen) << "the list shows what was saved";
  }
  // The columns the form does not show are written back as they were.
  EXPECT_EQ(
      kit.Rows("SELECT [Dias_gracia_liquidacion],[Unidad_Negocio] FROM *database*.[xx_pelu_plazos] "
               "WHERE [Id]='p1'"),
      Rows{"3|b1"});
  // A whole number may not be negative; nothing is saved.
  for (const char* bad : {"-1", "-30"}) {
    // Opens the term afresh for each value, so the refused entry of the previous round does not
    // linger in the editor.
    OpenForm(Make<TfrmPlazosQuery>());
    Fire("gridDataQuery", "select", "p2");
    Fire("gridDataQuery", "btn", "edit");
    d.Set("numNumero_periodos", bad);
    EXPECT_EQ(Notices(Fire("btnToolBarPost", "click")),
              "Error: No Periodos debe ser un número entero no negativo")
        << bad;
    EXPECT_EQ(kit.Rows("SELECT [Numero_periodos] FROM *database*.[xx_pelu_plazos] WHERE [Id]='p2'"),
              Rows{"4"});
  }
}

TEST_F(PawnCataloguesTest, RatesAndPricesShowTheirDecimals) {
  kit.Letters("frmKilatajeQuery", "AE");
  kit.Letters("frmKilatajeEdit", "AE");
  // Precio_HE is left out of the insert and so stays NULL. Its box must be empty, not "0.00", so
  // that a missing price can be told from a price of zero.
  kit.Exec(
      "INSERT INTO *database*.[xx_pelu_peso] "
      "([Id],[Company],[Clave],[Descripcion],[Precio_PF],[Precio_HN]) "
      "VALUES ('k1','c1','14K','Oro 14 kilates',800,850.5)");
  OpenForm(Make<TfrmKilatajeQuery>());
  Fire("gridDataQuery", "select", "k1");
  Fire("gridDataQuery", "btn", "edit");
  EXPECT_EQ(d.Get<TIWEdit>("numPrecio_PF").Value(), "800.00");
  EXPECT_EQ(d.Get<TIWEdit>("numPrecio_HN").Value(), "850.50");
  EXPECT_EQ(d.Get<TIWEdit>("numPrecio_HE").Value(), "");
  // What the page shows comes back unchanged; a typed price is stored.
  d.Set("numPrecio_PF", "800.00");
  d.Set("numPrecio_HN", "875.25");
  Fire("btnToolBarPost", "click");
  const Rows stored =
      kit.Rows("SELECT [Precio_PF],[Precio_HN] FROM *database*.[xx_pelu_peso] WHERE [Id]='k1'");
  ASSERT_EQ(stored.size(), 1u);
  // The two prices come back as one text joined by a bar, so it is cut there. They are compared as
  // amounts rather than as text because the number of decimals the database writes is not the
  // point: 800 and 800.0000 are the same price.
  EXPECT_EQ(TKVRMoney4::Parse(stored[0].substr(0, stored[0].find('|'))),
            TKVRMoney4::FromInteger(800));
  EXPECT_EQ(TKVRMoney4::Parse(stored[0].substr(stored[0].find('|') + 1)),
            TKVRMoney4::Parse("875.25"));
}

// An editor of another subsystem's shape that picks a term with a filter of
// its own, as the contract editor does.
class TfrmTermPickerEdit : public TfrmTemplateEdit3 {
 public:
  // Works on a row of the classification table and uses its xx_Id_peso column to receive the key
  // of the chosen term. The column normally holds a weight grade; here it is merely a place where
  // the picked key can be read back.
  explicit TfrmTermPickerEdit(TIWApplication& app) : TfrmTemplateEdit3(app, "frmTermPickerEdit") {
    KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[items_clasification] WHERE *filter*");
    KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*'");
    auto& tab = AddTab("tabPicker", "Contrato", true);
    auto& b = AddPicker(tab, "selectPlazo", "TfrmPlazosQuery", "xx_Id_peso", "", "Descripcion");
    // The handler runs long after the constructor has returned. Capturing b by reference is still
    // valid, because it refers to the button owned by the form and not to a local object.
    b.OnClick = [this, &b] {
      auto* list = AssignShowQueryAndSelectForm(b, "TfrmPlazosQuery");
      // Without a list there is nothing to filter, so the handler stops here.
      if (!list) return;
      // Replaces the list's own filter after the list is created and before its rows are shown.
      // The company condition has to be repeated because the new text takes the place of the old
      // one; leaving it out would let p9 of c2 in.
      list->KVRFormQuery.QueryFilter.SetText(
          "[Company]='*company*' AND [Plata]=1 AND ([Unidad_Negocio]=? OR [Unidad_Negocio] IS "
          "NULL)");
      // One value for the one question mark in the filter; their number and order must agree.
      list->KVRFormQuery.QueryFilterValues = {"b1"};
    };
  }
};

TEST_F(PawnCataloguesTest, AListOpenedAsAPickerKeepsItsCallersFilter) {
  kit.Letters("frmTermPickerEdit", "AE");
  kit.Letters("frmPlazosQuery", "A");
  kit.Exec(
      "INSERT INTO *database*.[items_clasification] ([Id],[Company],[Level]) VALUES ('n1','c1',1)");
  // One row for each reason to be in or out: p1 has the branch b1, p2 has no branch and so counts
  // for all of them, p3 belongs to b2, p4 is not Plata, and p9 is another company's. That leaves
  // p1 and p2.
  kit.Exec(
      "INSERT INTO *database*.[xx_pelu_plazos] "
      "([Id],[Company],[Clave],[Descripcion],[Plata],[Alhajas],"
      "[Unidad_Negocio]) VALUES ('p1','c1','P1','Plata aquí',1,0,'b1'),('p2','c1','P2','Plata en "
      "todas',1,0,NULL),"
      "('p3','c1','P3','Plata en "
      "otra',1,0,'b2'),('p4','c1','P4','Alhajas',0,1,NULL),('p9','c2','P9','Ajena',1,0,NULL)");
  auto& editor = OpenForm([](TIWApplication& app) -> TIWAppForm& {
    auto& f = app.CreateForm<TfrmTermPickerEdit>();
    // The editor needs to know its record before its page is built, so the id is set inside the
    // factory.
    f.KVRFormEdit.CurrentId = "n1";
    return f;
  });
  Fire("selectPlazo", "click");
  ASSERT_NE(dynamic_cast<TfrmPlazosQuery*>(d.ActiveForm()), nullptr);
  EXPECT_EQ(Listed(), (Rows{"p1", "p2"}));
  Fire("gridDataQuery", "select", "p2");
  Fire("gridDataQuery", "btn", "select");
  // Compares addresses: the same editor object comes back after the choice, with whatever had been
  // entered in it, and not a new one.
  ASSERT_EQ(d.ActiveForm(), &editor);
  // The key is read from the editor's dataset; nothing has been posted at this point.
  EXPECT_EQ(FieldText(dynamic_cast<TfrmTemplateEdit3&>(editor).dataset1, "xx_Id_peso"), "p2");
}

class PawnTreeTest : public PawnCataloguesTest {
 protected:
  void SetUp() override {
    PawnCataloguesTest::SetUp();
    // The base SetUp may have skipped the test; going on would run the inserts without a usable
    // database.
    if (IsSkipped()) return;
    for (const char* f :
         {"frmItemsClasificationQuery", "frmItemsClasificationEdit", "frmKilatajeQuery"})
      kit.Letters(f, "AEI");
    // The ramo's key equals the Ramo_Id of the nodes, but its description is "Alhajas finas", so a
    // test can tell whether a form shows the looked-up name or just the key.
    kit.Exec(
        "INSERT INTO *database*.[xx_pelu_ramos] ([Id],[Company],[Clave],[Descripcion]) VALUES "
        "('Alhajas','c1','ALH','Alhajas finas')");
    kit.Exec(
        "INSERT INTO *database*.[xx_pelu_peso] "
        "([Id],[Company],[Clave],[Descripcion],[Precio_PF],[Precio_HN],"
        "[Precio_HE],[Precio_Compra]) VALUES ('k14','c1','14K','Oro 14 kilates',800,850,900,750)");
    // n1 is a root, n4 stands at level 4 and still takes a child, n5 is at the deepest level, and
    // nl is closed by its last-level mark although it is only at level 2. nx belongs to another
    // company. The levels are stored values and need not follow the parents: n4 hangs directly
    // from n1.
    kit.Exec(
        "INSERT INTO *database*.[items_clasification] "
        "([Id],[Company],[Parent],[Level],[Last_level],"
        "[Description],[Description_detailed],[Ramo_Id]) VALUES "
        "('n1','c1',NULL,1,0,'Alhajas','Alhajas','Alhajas'),('n4','c1','n1',4,0,'Anillos','Alhajas "
        "Anillos','Alhajas'),"
        "('n5','c1','n4',5,0,'Oro','Anillos Oro','Alhajas'),('nl','c1','n1',2,1,'Cadenas','Alhajas "
        "Cadenas','Alhajas'),"
        "('nx','c2',NULL,1,0,'Ajena','Ajena',NULL)");
  }
  // New nodes get generated keys, so they are found by leaving out the five seeded ones. A change
  // to the seeded nodes has to be repeated in this list.
  Rows Nodes() {
    return kit.Rows(
        "SELECT [Parent],[Level],[Ramo_Id],[Last_level],[Company] FROM "
        "*database*.[items_clasification] "
        "WHERE [Id] NOT IN ('n1','n4','n5','nl','nx')");
  }
};

TEST_F(PawnTreeTest, TheListsAddInsertsANodeUnderTheChosenOne) {
  // A row reads parent, level, ramo, last level, company. Under n4 it is "n4|5|Alhajas|0|c1":
  // level 4 + 1, with the ramo taken over from the parent. With nothing chosen the parent and the
  // ramo are empty and the level is 1.
  struct Case {
    const char* chosen;  // "" none
    Rows made;           // the new node, or none
    const char* alert;
  } cases[] = {{"", {"|1||0|c1"}, ""},
               {"n4", {"n4|5|Alhajas|0|c1"}, ""},
               {"n5", {}, kNoMoreLevels},
               {"nl", {}, kNoMoreLevels}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.chosen);
    kit.Exec(
        "DELETE FROM *database*.[items_clasification] WHERE [Id] NOT IN "
        "('n1','n4','n5','nl','nx')");
    auto& list = OpenForm(Make<TfrmItemsClasificationQuery>());
    EXPECT_EQ(Listed(), (Rows{"n1", "n4", "nl", "n5"})) << "by the name shown, the company's own";
    if (*k.chosen) Fire("gridDataQuery", "select", k.chosen);
    Fire("gridDataQuery", "btn", "add");
    // The node is already stored when the editor opens, before any save, so it is looked for right
    // after the click.
    EXPECT_EQ(Nodes(), k.made);
    EXPECT_EQ(Alert(), k.alert);
    if (k.made.empty()) {
      EXPECT_EQ(d.ActiveForm(), &list);
      continue;
    }
    // The stored node is open in its editor; left untouched, Back takes it
    // away again, as every untouched new record.
    auto* editor = dynamic_cast<TfrmItemsClasificationEdit*>(d.ActiveForm());
    ASSERT_NE(editor, nullptr);
    // Takes the one character after the first bar: for "n4|5|Alhajas|0|c1" the bar is at 2 and the
    // result is "5"; for "|1||0|c1" it is at 0 and the result is "1". One character is enough
    // because levels end at 5.
    EXPECT_EQ(FieldText(editor->dataset1, "Level"), k.made[0].substr(k.made[0].find('|') + 1, 1));
    EXPECT_EQ(FieldText(editor->dataset1Labels, "DescriParent"), *k.chosen ? "Anillos" : "");
    Fire("btnToolBarBack", "click");
    EXPECT_EQ(Nodes(), Rows{});
  }
}

TEST_F(PawnTreeTest, TheNodeEditorsValuation) {
  kit.Exec(
      "INSERT INTO *database*.[items_clasification] "
      "([Id],[Company],[Parent],[Level],[Last_level],[Description],"
      "[Ramo_Id],[xx_Valuation_method],[xx_Id_peso],[xx_Tipo_Hechura]) VALUES "
      "('v1','c1','n4',5,1,'Anillo de oro','Alhajas','',NULL,NULL)");
  OpenForm(Make<TfrmItemsClasificationQuery>());
  Fire("gridDataQuery", "select", "v1");
  Fire("gridDataQuery", "btn", "edit");
  auto* f = dynamic_cast<TfrmItemsClasificationEdit*>(d.ActiveForm());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(FieldText(f->dataset1Labels, "DescriParent"), "Anillos");
  EXPECT_EQ(FieldText(f->dataset1Labels, "DescriRamo"), "Alhajas finas");
  // No method yet: the weight controls show.
  EXPECT_TRUE(f->grpValuacion.Visible);
  EXPECT_TRUE(f->cboTipoHechura->Visible);
  EXPECT_FALSE(f->numPrice_1->Visible);
  // The weight grade picked from its list, with its prices.
  d.Set("cboValuation_method", "Peso");
  // Setting the value does not by itself make the form react; the change event is what switches
  // the controls between weight and price.
  Fire("cboValuation_method", "change");
  Fire("selectPeso", "click");
  ASSERT_NE(dynamic_cast<TfrmKilatajeQuery*>(d.ActiveForm()), nullptr);
  Fire("gridDataQuery", "select", "k14");
  Fire("gridDataQuery", "btn", "select");
  ASSERT_EQ(d.ActiveForm(), f);
  EXPECT_EQ(FieldText(f->dataset1Labels, "Descripcion_peso"), "Oro 14 kilates");
  EXPECT_EQ(d.Get<TIWEdit>("txtPrecio_HE").Value(), "900.00");
  // Must be the item's full text with its padding, as the list offers it; the table then receives
  // the bare code HE.
  d.Set("cboTipoHechura", "HE    - Hechura Especial");
  EXPECT_EQ(Notices(Fire("btnToolBarPost", "click")), "Guardado");
  // The detailed description is worked out on saving from the parent's name and the node's own,
  // "Anillos" and "Anillo de oro"; the inserted row had none.
  EXPECT_EQ(
      kit.Rows(
          "SELECT [xx_Valuation_method],[xx_Id_peso],[xx_Tipo_Hechura],[Description_detailed] FROM "
          "*database*.[items_clasification] WHERE [Id]='v1'"),
      Rows{"Peso|k14|HE|Anillos Anillo de oro"});
  EXPECT_EQ(f->cboTipoHechura->Selected, "HE    - Hechura Especial");
  // Per unit: the suggested price in place of the weight; the type emptied, the grade kept.
  d.Set("cboValuation_method", "Unidad");
  Fire("cboValuation_method", "change");
  EXPECT_FALSE(f->cboTipoHechura->Visible);
  EXPECT_FALSE(f->selectPeso->Visible);
  EXPECT_TRUE(f->numPrice_1->Visible);
  d.Set("numPrice_1", "3500");
  Fire("btnToolBarPost", "click");
  // The last column is empty: leaving the weight method clears the type of workmanship, while k14
  // stays in the row even though its picker is hidden.
  EXPECT_EQ(kit.Rows("SELECT [xx_Valuation_method],[xx_Id_peso],[xx_Tipo_Hechura] FROM "
                     "*database*.[items_clasification] WHERE [Id]='v1'"),
            Rows{"Unidad|k14|"});
  // Not the last level: the valuation hides, its columns stay.
  d.SetChecked("chkLast_level", false);
  Fire("chkLast_level", "click");
  EXPECT_FALSE(f->grpValuacion.Visible);
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(kit.Rows("SELECT [Last_level],[xx_Valuation_method],[xx_Id_peso] FROM "
                     "*database*.[items_clasification] "
                     "WHERE [Id]='v1'"),
            Rows{"0|Unidad|k14"});
}

// The prices of a weight grade and a node's suggested price are money: a
// text that is no amount is refused saying what is wrong, nothing stored;
// an amount in the shown format is stored.
TEST_F(PawnTreeTest, ThePriceBoxesTakeOnlyAmounts) {
  kit.Letters("frmKilatajeEdit", "AE");
  // The method is Unidad from the start because the suggested price box is shown under that method
  // and hidden under Peso.
  kit.Exec(
      "INSERT INTO *database*.[items_clasification] "
      "([Id],[Company],[Parent],[Level],[Last_level],[Description],"
      "[Ramo_Id],[xx_Valuation_method],[Price_1]) VALUES "
      "('v1','c1','n4',5,1,'Anillo de oro','Alhajas','Unidad',3500)");
  // The caption is part of the expected message, so it must match the label of the box in the
  // form. Stored reads back the one column that the box writes.
  const struct {
    std::function<TIWAppForm&(TIWApplication&)> List;
    const char *Row, *Box, *Caption, *Stored;
  } boxes[] = {
      {Make<TfrmKilatajeQuery>(), "k14", "numPrecio_PF", "Fundición",
       "SELECT [Precio_PF] FROM *database*.[xx_pelu_peso] WHERE [Id]='k14'"},
      {Make<TfrmItemsClasificationQuery>(), "v1", "numPrice_1", "Precio Sugerido",
       "SELECT [Price_1] FROM *database*.[items_clasification] WHERE [Id]='v1'"},
  };
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.Box);
    OpenForm(b.List);
    Fire("gridDataQuery", "select", b.Row);
    Fire("gridDataQuery", "btn", "edit");
    const Rows before = kit.Rows(b.Stored);
    // Zero means that the box sets no limit, and then no text counts as too long.
    const size_t longest = d.Get<TIWEdit>(b.Box).MaxLength;
    for (const auto& [typed, why] : testkit::NoAmounts()) {
      d.Set(b.Box, typed);
      if (longest && typed.size() > longest) {
        // Longer than the box lets one type: the page refuses it itself.
        EXPECT_EQ(d.Fire("btnToolBarPost", "click").Status, 403) << typed;
      } else {
        EXPECT_EQ(Notices(Fire("btnToolBarPost", "click")),
                  std::string("Error: importe no válido en ") + b.Caption + ": " + why);
      }
      EXPECT_EQ(kit.Rows(b.Stored), before) << typed;
      // The refused post may leave its dialog open, so it is closed before the form is used again.
      // The refresh then reloads the stored row, so each wrong text is tried against the same
      // starting state.
      d.App().CloseDialog();
      Fire("btnToolBarRefresh", "click");
    }
    // Surrounding spaces and the thousands comma are accepted. The same amount then reads "1250.5"
    // as plain money text, without trailing zeros, and "1250.50" in the box, which shows two
    // decimals and no comma.
    d.Set(b.Box, " 1,250.50 ");
    EXPECT_EQ(Notices(Fire("btnToolBarPost", "click")), "Guardado");
    const Rows after = kit.Rows(b.Stored);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(TKVRMoney4::Parse(after[0]).ToText(), "1250.5");
    EXPECT_EQ(d.Get<TIWEdit>(b.Box).Value(), "1250.50");
  }
}

class PawnBranchesTest : public PawnCataloguesTest {
 protected:
  void SetUp() override {
    PawnCataloguesTest::SetUp();
    if (IsSkipped()) return;
    for (const char* f :
         {"frmAddon_pelu_BUQuery", "frmAddon_pelu_BUEdit", "frmUnidadNegocioConfigEdit",
          "frmTreasuryOurAccountsQuery", "frmWarehousesQuery"})
      kit.Letters(f, "AE");
    // Units of the user's group in c1 and c2, one of c1 outside it.
    kit.Exec(
        "INSERT INTO *database*.[business_units] ([Id],[Company],[Code],[Name]) VALUES "
        "('b1','c1','B1','Sucursal Centro'),('b2','c1','B2','Sucursal "
        "Norte'),('b3','c1','B3','Otra'),"
        "('b9','c2','B9','Ajena')");
    // The group holds b1, b2 and b9. b3 is of the right company but outside the group, and b9 is
    // in the group but of another company, so a list that applies both conditions shows b1 and b2.
    kit.Exec(
        "INSERT INTO *database*.[security_group_business_units] "
        "([Id],[Group_Id],[Business_Unit_Id]) VALUES "
        "('s1','kgu1','b1'),('s2','kgu1','b2'),('s9','kgu1','b9')");
    // Just b1 gets a pawn row here, under the same key as its unit and with a shorter name,
    // "Centro". b2 is left without one for the tests that create or insert it themselves.
    kit.Exec(
        "INSERT INTO *database*.[gr_business_units] "
        "([Id],[Company],[Name],[xx_numcorte],[xx_almacen_Id]) VALUES "
        "('b1','c1','Centro',3,'w1')");
    kit.Exec(
        "INSERT INTO *database*.[treasury_our_account] ([Id],[Company],[Description]) VALUES "
        "('t1','c1','Cuenta sucursal'),('t2','c1','Cuenta corporativa')");
    kit.Exec(
        "INSERT INTO *database*.[warehouses] ([Id],[Company],[Description]) VALUES "
        "('w1','c1','Bóveda'),"
        "('w2','c1','Venta')");
  }
};

// The own-account and warehouse lists of master data, by their class names.
const TKVRCatalogueDescriptor kAccounts{.Table = "treasury_our_account",
                                        .ListCaption = "Cuentas",
                                        .Columns = {{"Description", "Descripción"}},
                                        .FormMode = TQueryFormMode::kvrEditANDSelectForm,
                                        .CurrentIdDataFieldDescription = "Description"};
// One descriptor serves both the list and its editor, so the two cannot disagree about the table
// or its columns.
const TKVRCatalogueDescriptor kWarehouses{.Table = "warehouses",
                                          .ListCaption = "Almacenes",
                                          .Columns = {{"Description", "Descripción"}},
                                          .FormMode = TQueryFormMode::kvrEditANDSelectForm,
                                          .CurrentIdDataFieldDescription = "Description"};
class TfrmTestAccountsEdit : public TfrmCatalogueEdit {
 public:
  explicit TfrmTestAccountsEdit(TIWApplication& app)
      : TfrmCatalogueEdit(app, "frmTreasuryOurAccountsEdit", kAccounts) {}
};
// The template argument ties the list to the editor it opens. The form name passed to the base
// must be the one that the fixture gives its letters to.
class TfrmTestAccountsQuery : public TfrmCatalogueQueryOf<TfrmTestAccountsEdit> {
 public:
  explicit TfrmTestAccountsQuery(TIWApplication& app)
      : TfrmCatalogueQueryOf(app, "frmTreasuryOurAccountsQuery", kAccounts) {}
};
class TfrmTestWarehousesEdit : public TfrmCatalogueEdit {
 public:
  explicit TfrmTestWarehousesEdit(TIWApplication& app)
      : TfrmCatalogueEdit(app, "frmWarehousesEdit", kWarehouses) {}
};
class TfrmTestWarehousesQuery : public TfrmCatalogueQueryOf<TfrmTestWarehousesEdit> {
 public:
  explicit TfrmTestWarehousesQuery(TIWApplication& app)
      : TfrmCatalogueQueryOf(app, "frmWarehousesQuery", kWarehouses) {}
};

TEST_F(PawnBranchesTest, TheListShowsTheUsersBranchesAndOpeningOneMakesItsPawnRow) {
  // The branch editor asks for the list by this class name, so the test's own class is registered
  // under it, whatever its C++ name, and before the picker is clicked.
  RegisterForm<TfrmTestAccountsQuery>("TfrmTreasuryOurAccountsQuery");
  auto& list = dynamic_cast<TfrmAddon_pelu_BUQuery&>(OpenForm(Make<TfrmAddon_pelu_BUQuery>()));
  EXPECT_EQ(Listed(), (Rows{"b1", "b2"})) << "by name: the branch's own for b1, the unit's for b2";
  EXPECT_FALSE(list.AddOffered());
  EXPECT_EQ(d.Fire("gridDataQuery", "btn", "add").Status, 403) << "a forged add";
  // A unit without its pawn row gets one as it opens.
  Fire("gridDataQuery", "select", "b2");
  Fire("gridDataQuery", "btn", "edit");
  auto* f = dynamic_cast<TfrmAddon_pelu_BUEdit*>(d.ActiveForm());
  ASSERT_NE(f, nullptr);
  // Opening the editor is enough to create the row: it takes the unit's key, company and name, and
  // nothing has been saved yet.
  EXPECT_EQ(
      kit.Rows("SELECT [Id],[Company],[Name] FROM *database*.[gr_business_units] WHERE [Id]='b2'"),
      Rows{"b2|c1|Sucursal Norte"});
  EXPECT_FALSE(f->btnToolBarDelete.Enabled);
  EXPECT_FALSE(f->btnToolBarCloneMainRecord.Enabled);
  // Either account picked refreshes both names.
  kit.Exec(
      "UPDATE *database*.[gr_business_units] SET [xx_cuenta_cierre_caja_corporativo_destino]='t2' "
      "WHERE [Id]='b2'");
  Fire("selectCuentaSucursal", "click");
  Fire("gridDataQuery", "select", "t1");
  Fire("gridDataQuery", "btn", "select");
  ASSERT_EQ(d.ActiveForm(), f);
  EXPECT_EQ(d.Get<TIWEdit>("txtCuentaSucursal").Value(), "Cuenta sucursal");
  // The table already holds t2, but the open editor loaded its row before that update, so the box
  // is still empty.
  EXPECT_EQ(d.Get<TIWEdit>("txtCuentaCorporativa").Value(), "");
  Fire("btnToolBarPost", "click");
  Fire("btnToolBarRefresh", "click");
  Fire("selectCuentaCorporativa", "click");
  Fire("gridDataQuery", "select", "t2");
  Fire("gridDataQuery", "btn", "select");
  EXPECT_EQ(d.Get<TIWEdit>("txtCuentaSucursal").Value(), "Cuenta sucursal");
  EXPECT_EQ(d.Get<TIWEdit>("txtCuentaCorporativa").Value(), "Cuenta corporativa");
  d.Set("ediName", "Norte Plaza");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(kit.Rows("SELECT [Name],[xx_cuenta_cierre_caja_sucursal_a_corporativo],"
                     "[xx_cuenta_cierre_caja_corporativo_destino] FROM "
                     "*database*.[gr_business_units] WHERE [Id]='b2'"),
            Rows{"Norte Plaza|t1|t2"});
  // The name edited here belongs to the pawn row; the unit keeps its own, and the two may differ
  // from now on.
  EXPECT_EQ(kit.Rows("SELECT [Name] FROM *database*.[business_units] WHERE [Id]='b2'"),
            Rows{"Sucursal Norte"});
  // The registry outlives the test, so the name is released for whatever runs next.
  UnregisterFormClass("TfrmTreasuryOurAccountsQuery");
}

TEST_F(PawnBranchesTest, TheBranchSettingsShowTheWarehousesByName) {
  RegisterForm<TfrmTestWarehousesQuery>("TfrmWarehousesQuery");
  // Opens the settings of one branch in a new session. The inner function is kept by the kit after
  // this call returns, so it takes the id by value; a reference to the parameter would be left
  // dangling.
  auto open = [&](const char* id) -> TfrmUnidadNegocioConfigEdit& {
    return dynamic_cast<TfrmUnidadNegocioConfigEdit&>(
        OpenForm([id](TIWApplication& app) -> TIWAppForm& {
          auto& f = app.CreateForm<TfrmUnidadNegocioConfigEdit>();
          f.KVRFormEdit.CurrentId = id;
          return f;
        }));
  };
  kit.Exec(
      "INSERT INTO *database*.[gr_business_units] ([Id],[Company],[Name]) VALUES "
      "('b2','c1','Norte')");
  // b2 has no warehouse set, so both boxes must be empty rather than show a key or fail the
  // lookup. It is checked before b1 is opened, since that starts another session.
  auto& unset = open("b2");
  EXPECT_EQ(unset.grpSucursal.HeaderCaption, "Norte");
  EXPECT_EQ(d.Get<TIWEdit>("txtAlmacen").Value(), "");
  EXPECT_EQ(d.Get<TIWEdit>("txtAlmacenVenta").Value(), "");
  auto& f = open("b1");
  EXPECT_EQ(f.grpSucursal.HeaderCaption, "Centro");
  EXPECT_EQ(d.Get<TIWEdit>("txtAlmacen").Value(), "Bóveda");
  EXPECT_EQ(d.Get<TIWEdit>("txtNumcorte").Value(), "3");
  EXPECT_TRUE(d.Get<TIWEdit>("txtNumcorte").ShowsReadOnly()) << "only openings count the cuts";
  Fire("selectAlmacenVenta", "click");
  Fire("gridDataQuery", "select", "w2");
  Fire("gridDataQuery", "btn", "select");
  EXPECT_EQ(d.Get<TIWEdit>("txtAlmacenVenta").Value(), "Venta");
  d.Set("cboDias_por_semana", "8");
  d.Set("numIva", "16");
  d.Set("numFondo_operativo", "20000.5");
  EXPECT_EQ(Notices(Fire("btnToolBarPost", "click")), "Guardado");
  // The number of cuts is still 3 after the save: its box is read-only and the post must write it
  // back unchanged.
  const Rows stored = kit.Rows(
      "SELECT [xx_dias_por_semana],[xx_almacen_venta_Id],[xx_numcorte] FROM "
      "*database*.[gr_business_units] WHERE [Id]='b1'");
  EXPECT_EQ(stored, Rows{"8|w2|3"});
  EXPECT_EQ(d.Get<TIWEdit>("numFondo_operativo").Value(), "20000.50");
  EXPECT_FALSE(f.btnToolBarDelete.Enabled);
  UnregisterFormClass("TfrmWarehousesQuery");
}

TEST_F(PawnBranchesTest, TheBranchsMoneyBoxesTakeOnlyAmounts) {
  OpenForm([](TIWApplication& app) -> TIWAppForm& {
    auto& form = app.CreateForm<TfrmUnidadNegocioConfigEdit>();
    form.KVRFormEdit.CurrentId = "b1";
    return form;
  });
  // Runs the query on each call, so the same function gives the state before and after. The row
  // has two amounts joined by a bar.
  const auto stored = [&] {
    return kit.Rows("SELECT [xx_fondo_operativo],[xx_monto_prestamo_efectivo] FROM *database*.[gr_business_units] "
                    "WHERE [Id]='b1'");
  };
  const Rows before = stored();
  // There is no branch for overlong texts as with the price boxes: each wrong text is expected to
  // reach the form and come back with its reason, and both amounts must stay as they were.
  for (const auto& [typed, why] : testkit::NoAmounts()) {
    d.Set("numFondo_operativo", typed);
    EXPECT_EQ(Notices(Fire("btnToolBarPost", "click")), "Error: importe no válido en Fondo Operativo: " + why);
    EXPECT_EQ(stored(), before) << typed;
    d.App().CloseDialog();
    Fire("btnToolBarRefresh", "click");
  }
  // In the format amounts are shown in.
  d.Set("numFondo_operativo", " 1,500.50 ");
  // A minus sign, a thousands comma and missing decimals are all taken as an amount: "-2,000" is
  // stored as -2000. The form sets no lower limit on this box.
  d.Set("numMonto_prestamo_efectivo", "-2,000");
  EXPECT_EQ(Notices(Fire("btnToolBarPost", "click")), "Guardado");
  const Rows after = stored();
  ASSERT_EQ(after.size(), 1u);
  const size_t bar = after[0].find('|');
  EXPECT_EQ(TKVRMoney4::Parse(after[0].substr(0, bar)).ToText(), "1500.5");
  EXPECT_EQ(TKVRMoney4::Parse(after[0].substr(bar + 1)).ToText(), "-2000");
  EXPECT_EQ(d.Get<TIWEdit>("numFondo_operativo").Value(), "1500.50");
}

}  // namespace
}  // namespace kvr
