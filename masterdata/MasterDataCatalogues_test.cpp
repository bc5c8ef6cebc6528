// The catalogues of master data through the headless driver, on SQLite and
// MariaDB: every menu key opens its list; which lists stop at the row limit
// and which list every company's rows; no statement keeps "*orderby*"; the
// group-code types open the codes of a kind; the SAT catalogues are written
// by super users only, a new row keyed by its SAT key; the lists with a
// behaviour of their own; the plain demo user on the demo rights.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Schema.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formMainMenu.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "masterdata/KVRMasterDataForms.h"
#include "masterdata/formGroupCodes.h"
#include "masterdata/formSATCatalogues.h"
#include "tests/kit/FormsTestKit.h"
#include "tests/kit/LetterRefusal.h"

namespace kvr {
namespace {

using namespace web;

// Plays a browser against the catalogue forms: events go in through a headless driver, and the
// answer's status, the active form and the stored rows are checked. A test first settles who is
// signed in or which rights letters the user has, because the lists decide from that what they
// offer. It then opens a list, from the main menu or as the session's first form, and both ways
// start a new session. From there events move from list to edit form and back within that session.
// The tables of cases hold the facts that differ from one catalogue to the next, and the loops
// over them hold the behaviour that is common.
class MasterDataCataloguesTest : public ::testing::Test {
 protected:
  // Runs once, before the first test: the helpers create lists by class name from the registry,
  // which has to know them by then.
  static void SetUpTestSuite() { RegisterMasterDataForms(); }
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
  }
  // A super user with the company's administration (no letters needed).
  void SignInSuper() {
    // The flags go on a copy of the kit's user, and they count only once that copy is passed to
    // SignIn, so a list has to be opened after this call.
    auto u = kit.User();
    u.SuperUser = true;
    u.Administrator = true;
    kit.SignIn(u);
  }
  // For events that must succeed: any status but 200 is recorded as a failure, and the test goes
  // on. Where a refusal such as 403 is the expected result, the tests call d.Fire directly
  // instead.
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << " " << p << ": " << a.Error;
    return a;
  }
  // A new session on the main menu, the limit of its lists `limit`.
  TfrmMainMenu& Menu(int limit = 500) {
    // Set ahead of NewSession and the first Page, since this factory makes the form the session
    // starts on.
    kit.MainForm = [](TIWApplication& app) -> TIWAppForm& {
      return app.CreateForm<TfrmMainMenu>();
    };
    d.NewSession();
    d.Page();
    // The limit sits on the session's own database object, so it can be set only once the session
    // exists, and it has to be set again for each new one. It must be in place before the list
    // runs its query.
    kit.Data(d.App()).KVRUserSession().KVRDatabase().QueryLimitRows = limit;
    return dynamic_cast<TfrmMainMenu&>(*d.ActiveForm());
  }
  // A list by its menu key, or by its class name as a picker opens it.
  TfrmTemplateQuery3* Open(const std::string& keyOrClass, int limit = 500) {
    // Each call begins another session, so a form pointer kept from an earlier Open belongs to a
    // session that is no longer the driver's current one.
    auto& menu = Menu(limit);
    TIWAppForm* f = nullptr;
    // The first letter picks the way in: "TfrmSATmonedaQuery" is created from the registry like a
    // lookup, while "frmSATmonedaQuery" goes through the menu. The two can differ for one user, as
    // the demo user's test shows.
    if (keyOrClass[0] == 'T') {
      f = CreateRegisteredForm(d.App(), keyOrClass);
      if (f) menu.OpenNewForm(*f);
    } else {
      f = menu.LaunchMenuKey(keyOrClass);
    }
    // The page is drawn before FatalError is read, so that an error met while drawing is caught
    // here too.
    d.Page();
    EXPECT_EQ(kit.Data(d.App()).FatalError, "") << keyOrClass;
    // Null when the menu opened nothing or the form is no such list. The demo user's test relies
    // on that null to show a menu key refused, so callers that need the list assert on it.
    return dynamic_cast<TfrmTemplateQuery3*>(f);
  }
  // A registered list as the session's first form.
  TfrmTemplateQuery3& OpenClass(const std::string& cls) {
    // The name is captured by value because the kit keeps the factory after this function has
    // returned.
    kit.MainForm = [cls](TIWApplication& app) -> TIWAppForm& {
      return *CreateRegisteredForm(app, cls);
    };
    d.NewSession();
    d.Page();
    // The cast is to a reference, so a first form of another type throws std::bad_cast here and no
    // null comes back to be checked.
    return dynamic_cast<TfrmTemplateQuery3&>(*d.ActiveForm());
  }
  // Reads the keys from the grid's source, not from the drawn page: the types list gives 30 keys
  // here although Proj03 has to be paged to before it can be selected. The order is the list's
  // own, so tests can compare it.
  std::vector<std::string> Listed() {
    auto& g = d.Get<TIWGrid>("gridDataQuery");
    std::vector<std::string> out;
    for (size_t r = 0; r < g.Source->RowCount(); ++r) out.push_back(g.Source->RowKey(r));
    return out;
  }
  void ExecFile(const std::string& file) {
    std::ifstream in(DefaultSchemaDirectory() + "/" + file);
    std::stringstream text;
    text << in.rdbuf();
    // A file that can't be opened gives an empty text and is caught here. The assertion leaves
    // this helper only, so the calling test still runs on with the failure recorded.
    ASSERT_FALSE(text.str().empty()) << file;
    for (const auto& sql : SplitSQLStatements(text.str())) kit.Exec(sql);
  }

  // Declared before the driver, which is built from it. Members are destroyed in reverse order, so
  // the driver also goes first.
  testkit::TFormsTestKit kit;
  HeadlessDriver d{kit};
};

// Every list of the subsystem's menu keys (and the group codes, which have
// none): its table, a column to fill, and how many of four rows it shows
// under a row limit of 3 when two of them are another company's.
struct TListCase {
  // A menu key, or a class name beginning with T where the list has no key. Open tells them apart
  // by that letter.
  const char* key;
  const char* table;
  const char* column;
  // With rows k1 and k2 in c1, k3 and k4 in c2 and a limit of 3: 2 means the list keeps to the
  // company, 3 that it takes any company's rows up to the limit, and 4 that it has neither bound.
  // A 2 says nothing about the limit, which two rows don't reach.
  size_t shown;
};
const TListCase kLists[] = {
    {"frmSectorsQuery", "*database*.[sectors]", "Description", 2},
    {"frmSeriesQuery", "*database*.[series]", "Serie", 2},
    {"frmSATmonedaQuery", "*globaldatabase*.[sat_moneda]", "c_Moneda", 3},
    {"frmGLAccountsGrouperQuery", "*globaldatabase*.[sat_cuentas_codigos_agrupadores]",
     "Codigo_agrupador", 4},
    {"frmActivitiesTypesQuery", "*database*.[activities_types]", "Description", 4},
    {"frmSATclaveunidadQuery", "*globaldatabase*.[sat_claveunidad]", "c_ClaveUnidad", 3},
    {"frmTagsQuery", "*database*.[tags]", "Description", 4},
    {"frmSATimpuestosQuery", "*globaldatabase*.[sat_impuesto]", "c_Impuesto", 3},
    {"frmSATtipofactorQuery", "*globaldatabase*.[sat_tipofactor]", "c_TipoFactor", 3},
    {"frmSATclaveprodservQuery", "*globaldatabase*.[sat_claveprodserv]", "c_ClaveProdServ", 3},
    {"frmWarehousesQuery", "*database*.[warehouses]", "Description", 2},
    {"frmBanksQuery", "*database*.[banks]", "Description", 2},
    {"frmSATformapagoQuery", "*globaldatabase*.[sat_formapago]", "c_FormaPago", 3},
    {"frmSATmetodopagoQuery", "*globaldatabase*.[sat_metodopago]", "c_MetodoPago", 3},
    {"frmSATusoCFDIQuery", "*globaldatabase*.[sat_usocfdi]", "c_UsoCFDI", 3},
    {"frmSATpaisQuery", "*globaldatabase*.[sat_pais]", "c_Pais", 3},
    {"frmSATregimenfiscalQuery", "*globaldatabase*.[sat_regimenfiscal]", "c_RegimenFiscal", 3},
    {"frmSATExtrasTipoActividadQuery", "*globaldatabase*.[satxx_extras_tipo_actividad]",
     "Tipo_Actividad", 3},
    {"frmGLLedgersQuery", "*database*.[gl_ledgers]", "Ledger", 2},
    {"TfrmGroupCodesQuery", "*database*.[group_codes]", "Item", 2},
    {"frmDocumentsRelationsTypesQuery", "*database*.[documents_relations_types]", "Code", 3},
    {"frmItemsAliasQuery", "*database*.[items_code_alias]", "Alias_Number", 2},
    {"frmProjectsStatusQuery", "*database*.[projects_status]", "Description", 2},
    {"frmSATtiporelacionQuery", "*globaldatabase*.[sat_tiporelacion]", "c_TipoRelacion", 3},
    {"frmSATAduanasQuery", "*globaldatabase*.[sat_aduana]", "c_Aduana", 3},
    {"frmSATcodigopostalQuery", "*globaldatabase*.[sat_codigopostal]", "c_CodigoPostal", 3},
    {"frmSATnumpedimentoaduanaQuery", "*globaldatabase*.[sat_numpedimentoaduana]", "c_Aduana", 3},
    {"frmSATpatenteaduanalQuery", "*globaldatabase*.[sat_patenteaduanal]", "c_PatenteAduanal", 3},
    {"frmSATtipodecomprobanteQuery", "*globaldatabase*.[sat_tipodecomprobante]",
     "c_TipoDeComprobante", 3},
    {"frmSATEstimulosFiscalesCuotasQuery", "*database*.[sat_estimulos_fiscales_cuotas]", "Tipo", 3},
    {"frmGLAccountsQuery", "*database*.[gl_accounts]", "Account", 2},
    {"frmCurrenciesQuery", "*database*.[currencies]", "Description", 2},
    {"frmTaxesQuery", "*database*.[taxes]", "Description", 2},
    {"frmMeasurementsQuery", "*database*.[measurements]", "Description", 2},
    {"frmTreasuryOurAccountsQuery", "*database*.[treasury_our_account]", "Description", 2},
    {"frmCurrenciesExchangesQuery", "*database*.[currencies_exchanges]", "Currency", 2},
    {"frmBusinessUnitsQuery", "*database*.[business_units]", "Name", 2},
};

// A table may stand in kLists just once, since a second case on it would insert k1 to k4 again.
// The user is a super user so that rights hide no list and the counts depend on scope and limit
// alone.
TEST_F(MasterDataCataloguesTest, EachMenuKeyOpensItsListCappedAndScopedAsItsPartSays) {
  SignInSuper();
  for (const auto& k : kLists) {
    const std::string t = k.table;
    // True when the name begins with the macro. Tables of the global database are filled without a
    // Company, so both the column and its value are left out of the insert below.
    const bool global = t.rfind("*globaldatabase*", 0) == 0;
    for (int i = 1; i <= 4; ++i) {
      const std::string v = "k" + std::to_string(i);
      // For the sectors and i = 3 this gives ([Id],[Company],[Description]) VALUES
      // ('k3','c2','k3'). The value serves as key and as content, so a sort by the filled column
      // has distinct values to work on.
      kit.Exec("INSERT INTO " + t + " ([Id]," + (global ? "" : "[Company],") + "[" + k.column +
               "]) VALUES ('" + v + "'," +
               (global   ? ""
                : i <= 2 ? "'c1',"
                         : "'c2',") +
               "'" + v + "')");
    }
    // One less than the rows inserted, so that a list that stops at the limit can be told from one
    // that doesn't.
    auto* list = Open(k.key, 3);
    ASSERT_NE(list, nullptr) << k.key;
    ASSERT_EQ(d.ActiveForm(), list) << k.key;
    // Compares the opened class with the menu's dispatch table. A case opened by class name, with
    // no row there, skips the comparison.
    if (const auto* row = FindMenuDispatchRow(k.key)) {
      EXPECT_EQ(list->ClassName(), row->ClassName) << k.key;
    }
    EXPECT_TRUE(list->KVRFormQuery.Started()) << k.key;
    EXPECT_EQ(Listed().size(), k.shown) << k.key;
    // The order macro never reaches the database: not at the start, not
    // after a sort by any column.
    EXPECT_EQ(list->dataset0.SQLSent().find("*orderby*"), std::string::npos) << k.key;
    // A sort builds the statement anew, so the macro, the company's scope and the row limit are
    // checked again after each column and not just at the start.
    for (const auto& c : list->gridDataQuery.Columns) {
      Fire("gridDataQuery", "sort", c.Field);
      EXPECT_EQ(list->dataset0.SQLSent().find("*orderby*"), std::string::npos)
          << k.key << " " << c.Field;
      EXPECT_EQ(Listed().size(), k.shown) << k.key << " sorted by " << c.Field;
    }
    // The edit form of a new row starts on its table.
    if (list->AddOffered()) {
      Fire("gridDataQuery", "btn", "add");
      EXPECT_NE(dynamic_cast<TfrmTemplateEdit3*>(d.ActiveForm()), nullptr) << k.key;
      EXPECT_EQ(kit.Data(d.App()).FatalError, "") << k.key;
    }
  }
}

// The kind chosen in the first list has to travel to the second one and on into a new row. The
// three rows differ so that one alone fits: p1 has another kind and x3 another company.
TEST_F(MasterDataCataloguesTest, TheTypesListOpensTheGroupCodesOfAKind) {
  kit.Letters("frmGroupCodesQueryTypes", "AE");
  kit.Letters("frmGroupCodesQuery", "AEI");
  kit.Letters("frmGroupCodesEdit", "AEI");
  kit.Exec(
      "INSERT INTO *database*.[group_codes] ([Id],[Company],[Code],[Item]) VALUES "
      "('p3','c1','Proj03','Alta'),('p1','c1','Proj01','Interno'),('x3','c2','Proj03','Ajena')");
  auto* types = Open("frmGroupCodesQueryTypes");
  ASSERT_NE(types, nullptr);
  auto rows = Listed();
  ASSERT_EQ(rows.size(), 30u) << "five families, 01 to 06 each";
  EXPECT_EQ(rows.front(), "AcHi01");
  EXPECT_EQ(rows.back(), "Proj06");
  EXPECT_EQ(d.Get<TIWGrid>("gridDataQuery").Source->Value(0, "Description"),
            "Activities History 01");
  // Nothing chosen: the edit button is not offered yet, and nothing opens.
  EXPECT_EQ(d.Fire("gridDataQuery", "btn", "edit").Status, 403);
  EXPECT_EQ(d.ActiveForm(), types);
  // Pages count from 0. The row has to be on the current page before it can be selected.
  Fire("gridDataQuery", "page", "1");  // Proj03 is on the second page
  Fire("gridDataQuery", "select", "Proj03");
  Fire("gridDataQuery", "btn", "edit");
  auto* codes = dynamic_cast<TfrmGroupCodesQuery*>(d.ActiveForm());
  ASSERT_NE(codes, nullptr);
  EXPECT_EQ(codes->regionTitle.Caption, "Proj03");
  EXPECT_EQ(Listed(), std::vector<std::string>{"p3"}) << "the kind's codes of the company";
  // The test fills in the Item alone. The query below shows that the new row took its Code from
  // the kind on show and its Company from the session.
  Fire("gridDataQuery", "btn", "add");
  d.Set("ediItem", "Media");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(kit.Rows("SELECT [Code],[Company] FROM *database*.[group_codes] WHERE [Item]='Media'"),
            std::vector<std::string>{"Proj03|c1"});
}

// With the letter A alone the kind can be selected but not opened. The button is tried both as
// drawn and as an event, and the double click too, because it is a second way to the same form.
TEST_F(MasterDataCataloguesTest, AReaderOfTheTypesListOpensNoKindToMaintain) {
  kit.Letters("frmGroupCodesQueryTypes", "A");
  auto* types = Open("frmGroupCodesQueryTypes");
  ASSERT_NE(types, nullptr);
  Fire("gridDataQuery", "select", "AcHi01");
  EXPECT_TRUE(testkit::DrawnDisabled(d.Page(), "gridDataQuery.btn.edit"));
  EXPECT_EQ(testkit::RefusedForLetters(kit, d, "gridDataQuery", "btn", "edit"), "");
  EXPECT_NE(d.Fire("gridDataQuery", "dblclick", "AcHi01").Status, 200);
  EXPECT_EQ(d.ActiveForm(), types);
}

// The single-key SAT catalogues: the list's class, the table, the key.
struct TSATCase {
  // The class name, as OpenClass hands it to the registry.
  const char* list;
  const char* table;
  // Names the column and, behind "edi", the edit on the form: c_Pais is typed into "edic_Pais". A
  // key column renamed in the form must be renamed here too.
  const char* key;
};
const TSATCase kSAT[] = {
    {"TfrmSATmonedaQuery", "sat_moneda", "c_Moneda"},
    {"TfrmSATclaveunidadQuery", "sat_claveunidad", "c_ClaveUnidad"},
    {"TfrmSATimpuestosQuery", "sat_impuesto", "c_Impuesto"},
    {"TfrmSATtipofactorQuery", "sat_tipofactor", "c_TipoFactor"},
    {"TfrmSATclaveprodservQuery", "sat_claveprodserv", "c_ClaveProdServ"},
    {"TfrmSATformapagoQuery", "sat_formapago", "c_FormaPago"},
    {"TfrmSATmetodopagoQuery", "sat_metodopago", "c_MetodoPago"},
    {"TfrmSATusoCFDIQuery", "sat_usocfdi", "c_UsoCFDI"},
    {"TfrmSATpaisQuery", "sat_pais", "c_Pais"},
    {"TfrmSATregimenfiscalQuery", "sat_regimenfiscal", "c_RegimenFiscal"},
    {"TfrmSATextrasTipoActividadQuery", "satxx_extras_tipo_actividad", "Tipo_Actividad"},
    {"TfrmSATtiporelacionQuery", "sat_tiporelacion", "c_TipoRelacion"},
    {"TfrmSATcodigopostalQuery", "sat_codigopostal", "c_CodigoPostal"},
    {"TfrmSATpatenteaduanalQuery", "sat_patenteaduanal", "c_PatenteAduanal"},
    {"TfrmSATtipodecomprobanteQuery", "sat_tipodecomprobante", "c_TipoDeComprobante"},
};

// Goes through one life of a key per catalogue: stored, refused a second time, then locked. Z9 can
// be used for each case because each has a table of its own.
TEST_F(MasterDataCataloguesTest, ASuperUsersNewSATRowIsKeyedByItsCodeAndATakenCodeIsRefused) {
  SignInSuper();
  for (const auto& k : kSAT) {
    const std::string table = std::string("*globaldatabase*.[") + k.table + "]";
    auto& list = OpenClass(k.list);
    ASSERT_TRUE(list.AddOffered()) << k.list;
    // A new row: its Id is the key, trimmed.
    Fire("gridDataQuery", "btn", "add");
    // The blanks are there to be trimmed. Were they kept, the later "Z9" would not meet the stored
    // key as its duplicate.
    d.Set(std::string("edi") + k.key, " Z9 ");
    Fire("btnToolBarPost", "click");
    Fire("btnToolBarBack", "click");
    ASSERT_EQ(d.ActiveForm(), &list) << k.list;
    // The same key again: refused, nothing written, the form stays open.
    Fire("gridDataQuery", "btn", "add");
    d.Set(std::string("edi") + k.key, "Z9");
    // The refusal arrives as a notification in an answer with status 200, so the checking Fire is
    // right here and the text has to be looked at.
    auto a = Fire("btnToolBarPost", "click");
    ASSERT_FALSE(a.Notifications.empty()) << k.list;
    EXPECT_EQ(a.Notifications.back().Text, "Error: La clave ya existe en el catálogo") << k.list;
    // One row with Id "Z9" proves two things together: the first save put the trimmed key into
    // both columns, and the second save added nothing.
    EXPECT_EQ(kit.Rows("SELECT [Id] FROM " + table + " WHERE [" + k.key + "]='Z9'"),
              std::vector<std::string>{"Z9"})
        << k.list;
    // Refresh comes before Back so that the refused entry is no longer pending when the form
    // closes, since leaving a form can try to save it.
    Fire("btnToolBarRefresh", "click");
    Fire("btnToolBarBack", "click");
    ASSERT_EQ(d.ActiveForm(), &list) << k.list;
    // The key of a row that exists stays as it is.
    Fire("gridDataQuery", "select", "Z9");
    Fire("gridDataQuery", "btn", "edit");
    // The Id is the key itself, so changing the key of a stored row would part the two. The edit
    // is therefore read-only once the row exists.
    EXPECT_TRUE(d.Get<TIWEdit>(std::string("edi") + k.key).ReadOnly) << k.list;
  }
}

// Viewing and writing are checked apart. The edit form opens and closes with status 200 for these
// users, while add, save, delete and clone answer 403.
TEST_F(MasterDataCataloguesTest, OthersListPickAndViewTheSATCatalogueButEveryWriteIsAForgedEvent) {
  kit.Exec(
      "INSERT INTO *globaldatabase*.[sat_moneda] ([Id],[c_Moneda],[Descripcion]) VALUES "
      "('MXN','MXN','Peso')");
  struct Who {
    const char* name;
    bool administrator;
  } users[] = {{"a plain user", false}, {"a tenant administrator", true}};
  for (const auto& w : users) {
    auto u = kit.User();
    u.Administrator = w.administrator;
    kit.SignIn(u);
    // The full letters are given on purpose: whatever is refused afterwards is refused because the
    // user is no super user, not for want of a letter.
    for (const char* f : {"frmSATmonedaQuery", "frmSATmonedaEdit"}) kit.Letters(f, "AEIDRX");
    auto& list = OpenClass("TfrmSATmonedaQuery");
    EXPECT_EQ(Listed(), std::vector<std::string>{"MXN"}) << w.name;
    EXPECT_FALSE(list.AddOffered()) << w.name;
    EXPECT_EQ(d.Fire("gridDataQuery", "btn", "add").Status, 403) << w.name;
    Fire("gridDataQuery", "select", "MXN");
    Fire("gridDataQuery", "btn", "edit");
    auto* edit = dynamic_cast<TfrmMasterDataEdit*>(d.ActiveForm());
    ASSERT_NE(edit, nullptr) << w.name;
    EXPECT_FALSE(edit->WritesAllowed());
    d.Set("ediDescripcion", "Cambiada");
    for (const char* b : {"btnToolBarPost", "btnToolBarDelete", "btnToolBarCloneMainRecord"})
      EXPECT_EQ(d.Fire(b, "click").Status, 403) << w.name << " " << b;
    // Set once more so that a change is pending when Back is fired. Back must then leave the form
    // without storing it, which the "Peso" below confirms.
    d.Set("ediDescripcion", "Cambiada");
    Fire("btnToolBarBack", "click");
    EXPECT_EQ(kit.Rows("SELECT [Descripcion] FROM *globaldatabase*.[sat_moneda]"),
              std::vector<std::string>{"Peso"})
        << w.name;
  }
  // The company's own quota table stays writable by the rights letters.
  kit.Letters("frmSATEstimulosFiscalesCuotasQuery", "AEI");
  kit.Letters("frmSATEstimulosFiscalesCuotasEdit", "AEI");
  auto& quotas = OpenClass("TfrmSATEstimulosFiscalesCuotasQuery");
  EXPECT_TRUE(quotas.AddOffered());
}

TEST_F(MasterDataCataloguesTest, ListsWithABehaviourOfTheirOwn) {
  SignInSuper();
  // Quotas of every company, newest first.
  kit.Exec(
      "INSERT INTO *database*.[sat_estimulos_fiscales_cuotas] ([Id],[Company],[Tipo],[Fecha]) "
      "VALUES "
      "('q1','c1','ESTIMULO','2024-01-01'),('q2','c2','ESTIMULO','2024-03-01'),('q3','c1','"
      "ESTIMULO','2024-02-01')");
  Open("frmSATEstimulosFiscalesCuotasQuery");
  // q2 belongs to c2 and is listed all the same, and it leads because its Fecha is the latest.
  // Insertion order would have given q1, q2, q3.
  EXPECT_EQ(Listed(), (std::vector<std::string>{"q2", "q3", "q1"}));
  Fire("gridDataQuery", "btn", "add");
  d.Set("cboTipo", "ESTIMULO");
  d.Set("datFecha", "2024-04-01");
  d.Set("numPorcentaje_Estimulo", "12.5");
  Fire("btnToolBarPost", "click");
  // The Company was not typed, it comes from the session. The percentage keeps its decimal.
  EXPECT_EQ(kit.Rows("SELECT [Tipo],[Porcentaje_Estimulo],[Company] FROM "
                     "*database*.[sat_estimulos_fiscales_cuotas] "
                     "WHERE [Fecha]='2024-04-01'"),
            std::vector<std::string>{"ESTIMULO|12.5|c1"});

  // Customs offices: nothing opens.
  kit.Exec(
      "INSERT INTO *globaldatabase*.[sat_aduana] ([Id],[c_Aduana],[Descripcion]) VALUES "
      "('24','24','NUEVO LAREDO')");
  auto* aduanas = Open("frmSATAduanasQuery");
  ASSERT_NE(aduanas, nullptr);
  // Even a super user is offered neither button here, so the refusal comes from the list itself
  // and not from the rights.
  EXPECT_FALSE(aduanas->AddOffered());
  EXPECT_FALSE(aduanas->EditOffered());
  Fire("gridDataQuery", "select", "24");
  EXPECT_EQ(d.Fire("gridDataQuery", "btn", "edit").Status, 403);
  EXPECT_EQ(d.ActiveForm(), aduanas);

  // The SAT grouping codes: listed, never edited; add makes the company's own.
  kit.Exec(
      "INSERT INTO *globaldatabase*.[sat_cuentas_codigos_agrupadores] "
      "([Id],[Codigo_agrupador],[Descripcion]) "
      "VALUES ('102','102','Bancos')");
  auto* grouper = Open("frmGLAccountsGrouperQuery");
  ASSERT_NE(grouper, nullptr);
  EXPECT_FALSE(grouper->EditOffered());
  // Here the add button leads to another table than the one listed: the row goes to
  // gl_accounts_grouper in the company's database, and the global table just supplies the code 102
  // it names.
  Fire("gridDataQuery", "btn", "add");
  d.Set("ediDescription", "Bancos propios");
  d.Set("ediGrouper", "102");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(kit.Rows("SELECT [Grouper],[Company] FROM *database*.[gl_accounts_grouper]"),
            std::vector<std::string>{"102|c1"});

  // Item aliases: the item and the partner by name, chosen among the company's.
  kit.Exec(
      "INSERT INTO *database*.[items] ([Id],[Company],[Item_Number],[Description]) VALUES "
      "('i1','c1','A-1','Tornillo'),('i9','c2','Z-9','Ajeno')");
  kit.Exec(
      "INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Code],[Name],[Tax_Id]) "
      "VALUES "
      "('e1','c1','CL1','Cliente Uno','XAXX010101000')");
  kit.Exec(
      "INSERT INTO *database*.[items_code_alias] "
      "([Id],[Company],[Item_Id],[Contact_Legal_Entity_Id],"
      "[Alias_Number],[Alias_Description]) VALUES ('a1','c1','i1','e1','T-100','Tornillo del "
      "cliente')");
  Open("frmItemsAliasQuery");
  EXPECT_EQ(Listed(), std::vector<std::string>{"a1"});
  auto& g = d.Get<TIWGrid>("gridDataQuery");
  // Neither value is a column of the alias row, which holds just the ids i1 and e1. They come from
  // the joined item and partner.
  EXPECT_EQ(g.Source->Value(0, "Item_Number") + "|" + g.Source->Value(0, "name"),
            "A-1|Cliente Uno");
  // The search text of a column is set first, the search event then applies it. The partner's name
  // isn't in the alias table, so the filter has to work on the join.
  d.Set("gridDataQuery.$s.name", "Uno");
  Fire("gridDataQuery", "search");
  EXPECT_EQ(Listed(), std::vector<std::string>{"a1"}) << "searched by a joined column";
  Fire("gridDataQuery", "btn", "add");
  // An empty term asks for the whole choice, which makes the absence of i9, an item of c2,
  // meaningful. An entry reads value, blank, text: "i1" and "A-1 | Tornillo".
  d.Set("ddwItem_Id.$term", "");
  Fire("ddwItem_Id", "search");
  std::vector<std::string> offered;
  for (const auto& i : d.Get<TIWCGDropDownDataLink>("ddwItem_Id").Items)
    offered.push_back(i.Value + " " + i.Text);
  EXPECT_EQ(offered, std::vector<std::string>{"i1 A-1 | Tornillo"});
  // Chosen after the search, which is what put i1 among the rows the drop-down offers.
  d.Set("ddwItem_Id", "i1");
  d.Set("ediAlias_Number", "T-200");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(kit.Rows("SELECT [Item_Id],[Company] FROM *database*.[items_code_alias] WHERE "
                     "[Alias_Number]='T-200'"),
            std::vector<std::string>{"i1|c1"});
}

TEST_F(MasterDataCataloguesTest, ThePlainDemoUserOpensACatalogueAndSavesARow) {
  // No letters are granted through the kit in this test: what the user may do comes from the rows
  // these two files insert.
  ExecFile("demo/entity/01_core/0001_demo.sql");
  ExecFile("demo/entity/03_masterdata/0001_masterdata.sql");
  // The ids have to be those used in the demo files, or the user would match none of the rights
  // and rows loaded above.
  testkit::TKitUser demo;
  demo.Account = "usuario";
  demo.Id = "usr0000002";
  demo.Name = "Usuario Demo";
  demo.Company = "cmp0000001";
  kit.SignIn(demo);
  auto* banks = Open("frmBanksQuery");
  ASSERT_NE(banks, nullptr);
  EXPECT_EQ(Listed(), std::vector<std::string>{"bnk0000001"});
  Fire("gridDataQuery", "btn", "add");
  d.Set("ediDescription", "Banorte");
  d.Set("ediBank", "072");
  Fire("btnToolBarPost", "click");
  const auto id =
      kit.Rows("SELECT [Id] FROM *database*.[banks] WHERE [Bank]='072' AND [Company]='cmp0000001'");
  ASSERT_EQ(id.size(), 1u);
  // Saving a bank also writes a row of type 3 with the same Id to the auxiliaries, carrying the
  // bank's description. The query goes by that Id, so a mirror under another one would fail.
  EXPECT_EQ(kit.Rows("SELECT [Type],[Description] FROM *database*.[gl_auxiliaries] WHERE [Id]='" +
                     id[0] + "'"),
            std::vector<std::string>{"3|Banorte"});
  // The SAT lists are the super user's module; as a lookup they show, and only that.
  EXPECT_EQ(Open("frmSATmonedaQuery"), nullptr);
  kit.Exec(
      "INSERT INTO *globaldatabase*.[sat_moneda] ([Id],[c_Moneda],[Descripcion]) VALUES "
      "('MXN','MXN','Peso')");
  auto* moneda = Open("TfrmSATmonedaQuery");
  ASSERT_NE(moneda, nullptr);
  EXPECT_TRUE(moneda->KVRFormQuery.Started());
  EXPECT_FALSE(moneda->AddOffered());
  EXPECT_FALSE(moneda->EditOffered()) << "the demo group looks at the list only";
}

}  // namespace
}  // namespace kvr
