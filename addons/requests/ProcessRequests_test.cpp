// The request forms of the outside process server's batch jobs on a
// database (SQLite, then the test MariaDB), driven as a user would: which
// rows each list shows, a type chosen and stored at once, the captions and
// the entity code by type, the required parameters' alerts in their order,
// an untyped request refused, and an approved request taken by the process
// server's stand-in, whose outcome the list shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "addons/KVRAddonsForms.h"
#include "addons/realestate/addon_brendal_formProcess.h"
#include "addons/requests/addon_quorin_formProcess.h"
#include "addons/requests/addon_tavoline_formProcess.h"
#include "addons/requests/addon_tavoline_formTables.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRAddonSettings.h"
#include "core/forms/functionsSarvik.h"
#include "core/forms/formMainMenu.h"
#include "core/web/Controls.h"
#include "core/web/HeadlessDriver.h"
#include "tests/TempDir.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using Rows = std::vector<std::string>;
// 30 years with 8 leap days are 10958 days, times 86400 seconds. Adding 3600 * hour gives the
// stamps the tests expect, so hour 1 reads 2030-01-01 01:00:00.
const std::int64_t k2030 = 946771200;  // 2030-01-01 00:00:00, seconds since 2000

// Each test gets its own kit and driver, but the entity code is static state shared by the whole
// program, so it is set before and cleared after each test.
class ProcessRequestsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterAddonsForms(); }
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    TavolineEntityCode() = "ENT-07";
    // Every list and editor the tests open gets the same five letters, so a refusal here comes
    // from the request's own checks and not from a missing right.
    for (const char* f : {"frmaddon_brendal_formProcessQuery", "frmAddon_brendal_formProcessEdit",
                          "frmProcessTavolineQuery", "frmProcessTavolineEdit", "frmProcessQuorinQuery",
                          "frmProcessQuorinEdit", "frmBankKeysQuery", "frmBankKeysEdit",
                          "addon_tavoline_frmRefCdisQuery", "addon_tavoline_frmRefCdisEdit",
                          "frmaddon_dulve_formExternalJournalsImportDetailQuery"})
      kit.Letters(f, "AEIDV");
  }
  void TearDown() override { TavolineEntityCode().clear(); }
  // The status check does not stop the test: a refused event is reported with its control and
  // event names and the test goes on, so later failures may follow from the first one reported.
  web::EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << ": " << a.Error;
    return a;
  }
  // No open dialog reads as an empty text, so a comparison with an expected alert fails plainly
  // instead of following a null pointer.
  std::string Alert() {
    const auto* dialog = d.App().Dialog();
    return dialog ? dialog->Text : std::string();
  }
  // Keeps the dataset's order, so the comparisons check the sorting as well as which rows are
  // shown. It leaves the list's cursor at the end.
  Rows Listed() {
    Rows out;
    auto* list = dynamic_cast<TfrmTemplateQuery3*>(d.ActiveForm());
    for (list->dataset0.First(); !list->dataset0.Eof(); list->dataset0.Next())
      out.push_back(FieldText(list->dataset0, "Id"));
    return out;
  }
  // A new request from the list, its saves stamped with `hour` of 2030-01-01.
  template <class TList>
  TKVRProcessRequestEdit& NewRequest(int hour = 1) {
    // The form exists only after the "add" event, so the clock is replaced afterwards and before
    // any save. The cast to a reference throws if another kind of form came up. The lambda holds
    // `hour` by value because it is called after this function has returned.
    kit.OpenList<TList>(d);
    Fire("gridDataQuery", "btn", "add");
    auto& edit = dynamic_cast<TKVRProcessRequestEdit&>(*d.ActiveForm());
    edit.Clock = [hour] { return TKVRDateTime::FromSecondsSince2000(k2030 + 3600 * hour); };
    return edit;
  }
  template <class TList>
  TKVRProcessRequestEdit& Open(const std::string& id, int hour = 1) {
    kit.OpenList<TList>(d);
    // The row is selected first because the edit button works on the selected row.
    Fire("gridDataQuery", "select", id);
    Fire("gridDataQuery", "btn", "edit");
    auto& edit = dynamic_cast<TKVRProcessRequestEdit&>(*d.ActiveForm());
    edit.Clock = [hour] { return TKVRDateTime::FromSecondsSince2000(k2030 + 3600 * hour); };
    return edit;
  }
  // Setting the value and firing the change are separate steps; the form's type handler runs on
  // the event.
  void ChooseType(const std::string& type) {
    d.Set("cboType", type);
    Fire("cboType", "change");
  }
  std::string Label(int i) { return d.Get<web::TIWLabel>("lblParam" + std::to_string(i)).Caption; }
  // The stored requests: "type|p0|status|request time".
  Rows Stored() {
    // Columns are joined with "|" and a null reads as nothing, so a request that was never
    // approved shows "||" between its first parameter and its time.
    return kit.Rows("SELECT [Process_Type],[Parameters_0],[Status],[Request_DateTime] FROM *database*.[process] "
                    "ORDER BY [Request_DateTime],[Id]");
  }
  // An alert left from an earlier click would be read as this one's, so it is closed first. The
  // text is copied before the confirmation, which is given just for the approval question; any
  // other alert is returned as the reason for the refusal. The caller can thus tell from the text
  // whether the request went through.
  std::string Approve() {
    d.App().CloseDialog();
    Fire("btnToolBarApprove", "click");
    const std::string alert = Alert();
    if (alert == "Desea Aprobar el documento!") d.Confirm(true);
    return alert;
  }
  // The driver is built on the kit, so the kit must be declared first: members are constructed in
  // this order and destroyed in reverse.
  testkit::TFormsTestKit kit;
  web::HeadlessDriver d{kit};
};

TEST_F(ProcessRequestsTest, RealEstateRequestsAreStoredByTheirTypeAndNeedOne) {
  // One row for each way in or out of the list: r1 and r2 belong, r2 with a null status; r3 has a
  // type of another form and r4 another company. Newest first puts February's r2 before January's
  // r1.
  kit.Exec("INSERT INTO *database*.[process] ([Id],[Company],[Process_Type],[Request_DateTime],[Status]) VALUES "
           "('r1','c1','INM_Cobros','2029-01-01 10:00:00',70),('r2','c1','INM_Precio','2029-02-01 10:00:00',NULL),"
           "('r3','c1','Report','2029-03-01 10:00:00',70),('r4','c2','INM_Cobros','2029-04-01 10:00:00',10)");
  kit.OpenList<Tfrmaddon_brendal_formProcessQuery>(d);
  EXPECT_EQ(Listed(), (Rows{"r2", "r1"}));

  // Without a type: refused, nothing stored.
  NewRequest<Tfrmaddon_brendal_formProcessQuery>();
  d.Set("ediParam0", "cobranza.xlsx");
  EXPECT_EQ(Approve(), "Seleccione el tipo de proceso");
  // The three are r1, r2 and r3, so the refused request added no row.
  EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[process] WHERE [Company]='c1'").size(), 3u);

  // The chosen type is stored at once, stamped; each open save stamps again.
  ChooseType("INM_Precio");
  // The file name was typed before the refusal and went in with the type's save, so it identifies
  // the new row.
  const Rows mine = kit.Rows("SELECT [Id] FROM *database*.[process] WHERE [Parameters_0]='cobranza.xlsx'");
  ASSERT_EQ(mine.size(), 1u);
  // 33 characters are 10 of type, 2 of company, 19 of date and time and 2 bars; what may follow
  // the seconds is not compared.
  EXPECT_EQ(kit.Rows("SELECT [Process_Type],[Company],[Request_DateTime] FROM *database*.[process] WHERE [Id]='" +
                     mine[0] + "'").at(0).substr(0, 33),
            "INM_Precio|c1|2030-01-01 01:00:00");
  auto& edit = dynamic_cast<TKVRProcessRequestEdit&>(*d.ActiveForm());
  // One hour later than the first save. The approval saves while the status is still below 10, so
  // the stored time must move to 02:00 and then stay there with status 10.
  edit.Clock = [] { return TKVRDateTime::FromSecondsSince2000(k2030 + 3600 * 2); };
  EXPECT_EQ(Approve(), "Desea Aprobar el documento!");
  EXPECT_EQ(kit.Rows("SELECT [Status],[Request_DateTime] FROM *database*.[process] WHERE [Id]='" + mine[0] + "'")
                .at(0).substr(0, 22),
            "10|2030-01-01 02:00:00");
  // Approved: a type change stores nothing.
  ChooseType("INM_Cobros");
  EXPECT_EQ(kit.Rows("SELECT [Process_Type] FROM *database*.[process] WHERE [Id]='" + mine[0] + "'"),
            Rows{"INM_Precio"});
}

TEST_F(ProcessRequestsTest, TavolineTypesTakeTheEntityCodeAndTheirCaptions) {
  // `code` tells whether choosing the type puts the entity code over the first parameter,
  // `readOnly` whether that field is then locked. They differ for ZRK_CanZRK and ZRK_CanVen, which
  // are filled but stay editable.
  struct Case {
    const char* type;
    bool code, readOnly;
    std::array<const char*, 5> labels;
  } cases[] = {
      {"ZRK_Aux1", true, true, {"Entidad", "Hoja a Procesar", "Batch", "Descripción", ""}},
      {"ZRK_Ref", true, true, {"Entidad", "Hoja a Procesar", "", "", ""}},
      {"ZRK_Vendor", true, true, {"Entidad", "Hoja a Procesar", "", "", ""}},
      {"ZRK_Bank", true, true, {"Entidad", "Hoja a Procesar", "", "", ""}},
      {"ZRK_GLTit", true, true, {"Entidad", "Año", "Mes", "", ""}},
      {"ZRK_FixDes", true, true, {"Entidad", "Año", "Mes", "", ""}},
      {"ZRK_EndBal", true, true, {"Entidad", "Año", "Mes", "Versión", ""}},
      {"ZRK_MovBal", true, true, {"Entidad", "Año", "Mes", "Versión", ""}},
      {"ZRKCollect", true, true, {"Entidad", "Hoja a Procesar", "Periodo yyyymm", "Nombre Archivo", ""}},
      {"ZRK_Vir", true, true, {"Entidad", "Hoja a Procesar", "Periodo yyyymm", "Nombre Archivo", ""}},
      {"ZRK_CanZRK", true, false, {"Entidad", "Param 1", "Param 2", "Param 3", "Param 4"}},
      {"ZRK_CanVen", true, false, {"Entidad", "Param 1", "Param 2", "Param 3", "Param 4"}},
      {"ZRKLinkCfdi", false, false, {"Emitidos / Recibidos", "Año", "UUID (Opc)", "", ""}},
      {"ZRKCfdiFillUF", false, false, {"Año", "", "", "", ""}},
      {"ZRK_RefEg", false, false, {"Param 0", "Param 1", "Param 2", "Param 3", "Param 4"}},
  };
  for (const auto& c : cases) {
    // `Stored` reads the whole table, so the previous case's row has to go first.
    kit.Exec("DELETE FROM *database*.[process]");
    NewRequest<TfrmProcessTavolineQuery>();
    // Typed before the type is chosen, so the stored row shows whether the change replaced it with
    // ENT-07 or kept it.
    d.Set("ediParam0", "typed");
    ChooseType(c.type);
    EXPECT_EQ(Stored(), Rows{std::string(c.type) + "|" + (c.code ? "ENT-07" : "typed") + "||2030-01-01 01:00:00"})
        << c.type;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Label(i), c.labels[static_cast<size_t>(i)]) << c.type << " " << i;
    EXPECT_EQ(d.Get<web::TIWEdit>("ediParam0").ReadOnly, c.readOnly) << c.type;
  }
  // The two types not offered still list and open with their captions.
  kit.Exec("DELETE FROM *database*.[process]");
  // g1 has a type this list covers; q1 is of the same company but has a Quorin type, so it must
  // not appear.
  kit.Exec("INSERT INTO *database*.[process] ([Id],[Company],[Process_Type],[Request_DateTime]) VALUES "
           "('g1','c1','ZRK_GapBal','2029-01-01 10:00:00'),('q1','c1','Qrn_GLRep','2029-01-02 10:00:00')");
  kit.OpenList<TfrmProcessTavolineQuery>(d);
  EXPECT_EQ(Listed(), Rows{"g1"});
  Open<TfrmProcessTavolineQuery>("g1");
  // No type was chosen here, so the caption comes from the render after opening.
  EXPECT_EQ(Label(3), "Versión");
  // From status 10 on a type change does nothing.
  kit.Exec("UPDATE *database*.[process] SET [Status]=10,[Parameters_0]='x' WHERE [Id]='g1'");
  // Opened again because the form reads the status from its loaded record. Had the type change
  // run, the 'x' would have become ENT-07.
  Open<TfrmProcessTavolineQuery>("g1");
  ChooseType("ZRK_Aux1");
  EXPECT_EQ(kit.Rows("SELECT [Process_Type],[Parameters_0] FROM *database*.[process] WHERE [Id]='g1'"),
            Rows{"ZRK_GapBal|x"});
}

TEST_F(ProcessRequestsTest, TheRequiredParametersInTheirOrder) {
  const std::string sheetBatch = "Falta información (Hoja a procesar, Batch o descripción)";
  const std::string sheetPeriod = "Falta información (Hoja a procesar, Periodo)";
  const std::string sheet = "Indique el nombre de la Hoja a procesar";
  const std::string yearMonth = "Indique el Año y/o Mes a procesar";
  const std::string version = "Indique el Año, Mes y/o Versión a procesar";
  const std::string which = "Indique si se procesan CFDIs Emitidos o Recibidos";
  const std::string year = "Indique el año a procesar";
  // The parameters stand in field order, 0 to 4, and an empty alert means the request is complete.
  // The empty type comes with five filled parameters to show that the type is asked for first. For
  // ZRKLinkCfdi the direction is checked before the year: with both empty the alert is `which`.
  // "EMITIDOS" and "Recibidos" pass, while "emitido" without its final s does not.
  struct Case {
    const char* type;
    std::array<std::string, 5> params;
    std::string alert;
  } cases[] = {
      {"", {"a", "b", "c", "d", "e"}, "Seleccione el tipo de proceso"},
      {"ZRK_Aux1", {"E", "h", "b", "", ""}, sheetBatch},
      {"ZRK_Aux1", {"E", "h", "b", "d", ""}, ""},
      {"ZRKCollect", {"E", "h", "", "", ""}, sheetPeriod},
      {"ZRK_Vir", {"E", "", "202101", "", ""}, sheetPeriod},
      {"ZRK_Vir", {"E", "h", "202101", "", ""}, ""},
      {"ZRK_Ref", {"E", "", "", "", ""}, sheet},
      {"ZRK_Bank", {"E", "h", "", "", ""}, ""},
      {"ZRK_GLTit", {"E", "2021", "", "", ""}, yearMonth},
      {"ZRK_FixDes", {"E", "", "3", "", ""}, yearMonth},
      {"ZRK_BegBal", {"E", "2021", "3", "", ""}, version},
      {"ZRK_GapBal", {"E", "2021", "3", "1", ""}, ""},
      {"ZRKLinkCfdi", {"EMITIDOS", "", "", "", ""}, year},
      {"ZRKLinkCfdi", {"Recibidos", "2021", "", "", ""}, ""},
      {"ZRKLinkCfdi", {"emitido", "2021", "", "", ""}, which},
      {"ZRKLinkCfdi", {"", "", "", "", ""}, which},
      {"ZRKCfdiFillUF", {"", "", "", "", ""}, year},
      {"ZRK_CanZRK", {"", "", "", "", ""}, ""},
      {"ZRK_CanVen", {"", "", "", "", ""}, ""},
      {"ZRK_RefEg", {"", "", "", "", ""}, ""},
      // Spaces count as typed: no trimming.
      {"ZRK_Ref", {"E", " ", "", "", ""}, ""},
  };
  // Calls the check directly, without a form or a stored row, so the table covers the rules alone.
  for (const auto& c : cases)
    EXPECT_EQ(TavolineMissingParameter(c.type, c.params), c.alert) << c.type << " " << c.params[0];

  // On the form: the alert asks nothing and keeps the status; the complete
  // request is approved.
  NewRequest<TfrmProcessTavolineQuery>();
  ChooseType("ZRKLinkCfdi");
  d.Set("ediParam0", "EMITIDOS");
  EXPECT_EQ(Approve(), year);
  // The row exists because choosing the type saved it. Its first parameter is empty because the
  // refused click stopped before saving what was typed. COALESCE turns the null status into 0.
  EXPECT_EQ(kit.Rows("SELECT COALESCE([Status],0),[Parameters_0] FROM *database*.[process]"), Rows{"0|"});
  d.Set("ediParam0", "EMITIDOS");
  d.Set("ediParam1", "2021");
  EXPECT_EQ(Approve(), "Desea Aprobar el documento!");
  EXPECT_EQ(kit.Rows("SELECT [Status],[Parameters_0],[Parameters_1] FROM *database*.[process]"),
            Rows{"10|EMITIDOS|2021"});
}

TEST_F(ProcessRequestsTest, QuorinRequestsNeedTheirThreeParametersAndAllThreeTypesList) {
  // Hour 3 here and hour 1 for the second request, so the order by request time is the reverse of
  // the order of creation.
  NewRequest<TfrmProcessQuorinQuery>(3);
  d.Set("cboType", "Qrn_GLRep");
  Fire("cboType", "change");
  // The quorin type change neither saves nor fills.
  EXPECT_TRUE(Stored().empty());
  EXPECT_EQ(Label(0), "GL Report");
  EXPECT_EQ(Label(3), "");
  d.Set("ediParam0", "glrep.xlsx");
  d.Set("ediParam1", "2021");
  // Only the month is missing, but a single alert names all three parameters.
  EXPECT_EQ(Approve(), "Falta información (Trial Balance, Año, Mes)");
  // Neither the type change nor the refused approval has saved, so the approval that follows
  // writes the row for the first time.
  EXPECT_TRUE(Stored().empty());
  d.Set("ediParam2", "4");
  EXPECT_EQ(Approve(), "Desea Aprobar el documento!");
  EXPECT_EQ(Stored(), Rows{"Qrn_GLRep|glrep.xlsx|10|2030-01-01 03:00:00"});

  NewRequest<TfrmProcessQuorinQuery>(1);
  d.Set("cboType", "Qrn_Bal1");
  Fire("cboType", "change");
  EXPECT_EQ(Label(0), "Trial Balance");
  // Any text will do: the check asks that the three are filled, not that the year or month is a
  // number.
  for (int i = 0; i < 3; ++i) d.Set("ediParam" + std::to_string(i), "v");
  EXPECT_EQ(Approve(), "Desea Aprobar el documento!");
  // Oldest request first; a submitted trial balance is followed too.
  kit.OpenList<TfrmProcessQuorinQuery>(d);
  const Rows ids = kit.Rows("SELECT [Id] FROM *database*.[process] ORDER BY [Request_DateTime]");
  EXPECT_EQ(Listed(), ids);
  // Equal lists could both be empty or short, so the count is checked as well.
  EXPECT_EQ(ids.size(), 2u);
}

TEST_F(ProcessRequestsTest, AnApprovedRequestReachesTheProcessServer) {
  const char* standin = std::getenv("KVR_PROCESS_STANDIN");
  ASSERT_TRUE(standin && *standin);
  testing::TempDir dir;
  kit.WriteDbIni(dir.Dir() + "db.ini");
  // The command line below names no entity database; this row in the global database does.
  kit.Exec("INSERT INTO *globaldatabase*.[entities] ([Id],[Entity],[Database_Connection],[FrontEnd_InActive]) "
           "VALUES ('e1','Kit','" + kit.EntityDatabase() + "',0)");
  NewRequest<TfrmProcessTavolineQuery>();
  // This type has no required parameters, so the type alone is enough to approve.
  ChooseType("ZRK_CanZRK");
  EXPECT_EQ(Approve(), "Desea Aprobar el documento!");
  const std::string out = dir.Dir() + "standin.out";
  // The quotes keep paths with spaces whole. Both output streams go to one file, which is printed
  // if the run fails.
  const std::string cmd = std::string("'") + standin + "' --db-ini '" + dir.Dir() + "db.ini' --server-id t1 " +
                          "--temp-dir '" + dir.Dir() + "temp' --once > '" + out + "' 2>&1";
  // `system` returns when the command has ended, so the outcome can be queried right after it.
  const int rc = std::system(cmd.c_str());
  std::ifstream in(out);
  ASSERT_EQ(rc, 0) << std::string(std::istreambuf_iterator<char>(in), {});
  const std::string text = "Error: El servidor de procesos de prueba no ejecuta este tipo de proceso: ZRK_CanZRK";
  // The run itself ends with 0 although the request ends with status 9: a type it does not execute
  // is recorded on the row and is no failure of the program.
  EXPECT_EQ(kit.Rows("SELECT [Status],[Last_Status_Info] FROM *database*.[process]"), Rows{"9|" + text});
  // The list shows it: the failed status's icon and the server's message.
  auto& list = kit.OpenList<TfrmProcessTavolineQuery>(d);
  ASSERT_EQ(Listed().size(), 1u);
  EXPECT_EQ(FieldText(list.dataset0, "Last_Status_Info"), text);
  const auto& icon = list.gridDataQuery.Columns.at(0).ImageFor;
  EXPECT_EQ(icon("9"), GridStatusImage("9"));
  // Were every status to give the same icon, the comparison before this one would still pass.
  EXPECT_NE(icon("9"), icon(""));
  EXPECT_EQ(icon(""), GridStatusImage("0"));
}

TEST_F(ProcessRequestsTest, TheTavolineTablesAndTheDulveList) {
  // b2 is inserted before b1, so the expected order cannot come from insertion. b9 has the lowest
  // key and would be listed first if the company were ignored.
  kit.Exec("INSERT INTO *database*.[xx_bank_key] ([Id],[Company],[Bank_Key],[Name],[SAT_code]) VALUES "
           "('b2','c1','20','Banco Dos','012'),('b1','c1','10','Banco Uno','002'),('b9','c2','05','Ajeno','014')");
  kit.OpenList<TfrmBankKeysQuery>(d);
  EXPECT_EQ(Listed(), (Rows{"b1", "b2"}));
  // The references of every company, newest process first.
  kit.Exec("INSERT INTO *database*.[xx_refcfdi] ([Id],[Company],[UUID],[FechaProceso],[Total]) VALUES "
           "('f1','c1','U-1','2021-01-01 10:00:00',10),('f2','c2','U-2','2021-02-01 10:00:00',20)");
  kit.OpenList<Taddon_tavoline_frmRefCdisQuery>(d);
  EXPECT_EQ(Listed(), (Rows{"f2", "f1"}));
  // j1 is of month 1 and comes before j2 of month 2, though it is inserted after it; j9 is left
  // out by its company.
  kit.Exec("INSERT INTO *database*.[gl_journals_import_detail] ([Id],[Company],[Anio],[Mes],[Tipo_Poliza],"
           "[NumUnidenPol],[Debe]) VALUES ('j2','c1',2021,2,'D','1',5),('j1','c1',2021,1,'D','9',7),"
           "('j9','c2',2021,1,'D','1',1)");
  kit.OpenList<Tfrmaddon_dulve_formExternalJournalsImportDetailQuery>(d);
  EXPECT_EQ(Listed(), (Rows{"j1", "j2"}));

  // The menu key opens the dulve list for the dulve entity's sessions only;
  // the others get the ledger's list (not in this test's program).
  kit.MainForm = [](web::TIWApplication& app) -> web::TIWAppForm& { return app.CreateForm<TfrmMainMenu>(); };
  // The empty entry stands for the session's own entity, whose id is known only once the session
  // exists; it is put in below. That round must open the dulve list and "other" must not.
  for (const std::string& dulve : {std::string("other"), std::string()}) {
    d.NewSession();
    d.Page();
    auto* menu = dynamic_cast<TfrmMainMenu*>(d.ActiveForm());
    ASSERT_NE(menu, nullptr);
    TfrmMainMenu::DulveEntityId() = dulve.empty() ? kit.Session().EntityId() : dulve;
    web::TIWAppForm* form = nullptr;
    {
      // The menu is called directly and not through a fired event, so the kit and application are
      // made current just for this call.
      web::CurrentScope scope(&kit, &d.App());
      form = menu->LaunchMenuKey("frmExternalJournalsImportDetailQuery");
    }
    // Casting a null form gives null, so a key that opens nothing also counts as not the dulve
    // list.
    EXPECT_EQ(dynamic_cast<Tfrmaddon_dulve_formExternalJournalsImportDetailQuery*>(form) != nullptr, dulve.empty());
  }
  // The entity id is static and would carry over into tests that run later.
  TfrmMainMenu::DulveEntityId().clear();
}

}  // namespace
}  // namespace kvr
