// The functions form's tab on a database (SQLite, then the test MariaDB):
// which schedule rows the due-date run books and with which template, each
// once, and a journal that fails leaving its row open, unbooked and listed
// in the closing alert, a due row booked whole or not at all when broken at
// any write; the contact synchronisation into two databases,
// twice, in place, and its refusals before anything is written.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "addons/KVRAddonsForms.h"
#include "addons/realestate/addon_brendal_formFunctions.h"
#include "core/forms/KVRAddonSettings.h"
#include "core/forms/KVRJournalTemplateSettings.h"
#include "core/web/Controls.h"
#include "core/web/HeadlessDriver.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using Rows = std::vector<std::string>;

// Each test starts from the same seeded company c1, with a second company c2 beside it whose rows
// must stay untouched by the due-date run. The driver d is built on kit, so kit has to be declared
// first: members are constructed in declaration order and destroyed in reverse.
class FunctionsTabTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterAddonsForms(); }
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    // The wait is a setting reached through a reference, so it outlives one test. It is set again
    // here before each one.
    JournalTemplateWaitMs() = 0;
    kit.Exec("INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name],[GL_Ledger_Id]) VALUES "
             "('c1','c1','Empresa','L1')");
    kit.Exec("INSERT INTO *database*.[gl_accounts] ([Id],[Company],[Account]) VALUES "
             "('a1','c1','1105'),('a2','c1','2090')");
    // The property type picks the template: p2, the Estacionamiento, goes by "Venciiva", while the
    // Casa p1 goes by "Vencidos".
    kit.Exec("INSERT INTO *database*.[xx_inmuebles] ([Id],[Company],[Tipo]) VALUES "
             "('p1','c1','Casa'),('p2','c1','Estacionamiento'),('p3','c1','Apartamento'),('p9','c2','Casa')");
    // Status 10 marks a signed contract. k2 with 5 is the unsigned one, and k9 belongs to c2.
    kit.Exec("INSERT INTO *database*.[xx_contratos] ([Id],[Company],[Numero_Contrato],[Status],[id_inmueble]) VALUES "
             "('k1','c1',1,10,'p1'),('k2','c1',2,5,'p3'),('k3','c1',3,10,'p2'),('k4','c1',4,10,'p3'),"
             "('k9','c2',9,10,'p9')");
    // k1 has two owners (booked once), k4 none.
    kit.Exec("INSERT INTO *database*.[xx_clientes_firma] ([Id],[Company],[Id_Contrato],[Contacto],[Categoria]) VALUES "
             "('f1','c1','k1','e1','Propietario'),('f2','c1','k1','e2','Propietario'),"
             "('f3','c1','k2','e1','Propietario'),('f4','c1','k3','e1','Propietario'),"
             "('f5','c1','k4','e1','Beneficiario'),('f9','c2','k9','e9','Propietario')");
    // Each row tests one condition of the run for 2030-02-01: s0 is already booked, s1 falls due
    // on that very day, s2 a day later, s3 has a NULL status that must count as open, s4 hangs on
    // the unsigned k2, s5 on k4 that has no Propietario, and s9 on the other company.
    kit.Exec("INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],[No_Pago],"
             "[Fecha_Vencimiento],[Cargos],[Abonos],[Status]) VALUES "
             "('s0','c1','k1',0,'2029-12-01',100,100,10),('s1','c1','k1',1,'2030-02-01',1000,0,0),"
             "('s2','c1','k1',2,'2030-02-02',1000,0,0),('s3','c1','k3',1,'2030-01-15',500,0,NULL),"
             "('s4','c1','k2',1,'2030-01-01',700,0,0),('s5','c1','k4',1,'2030-01-01',800,0,0),"
             "('s9','c2','k9',1,'2030-01-01',900,0,0)");
    // Both templates are the same but for their description, which starts with the template's own
    // key, so a journal's text tells which template booked it and for which schedule row. The
    // tokens are spelled with ~ for now, because *database* written here would be taken as part of
    // this INSERT and not stored as template text.
    for (const char* key : {"Vencidos", "Venciiva"})
      kit.Exec(std::string("INSERT INTO *database*.[journals_config] ([Id],[Company],[Config]) VALUES ('") + key +
               "','c1','*OpenBracket*Asiento1*CloseBracket*\nAsiento.Query1=SELECT `Id`,`Fecha_Vencimiento` AS "
               "`Fecha`,`Cargos` FROM ~database~.`xx_programacion_de_cobros` WHERE `Id`=''~currentid~''\n"
               "Asiento.Company=c1\nAsiento.1.Master.Description=" + key + " dataset(ds01,Id)\n"
               "Asiento.2.Detail.Account=1105\nAsiento.2.Detail.Type=Debit\n"
               "Asiento.2.Detail.Amount=dataset(ds01,Cargos)\n"
               "Asiento.3.Detail.Account=2090\nAsiento.3.Detail.Amount=dataset(ds01,Cargos)\n')");
    // Only now do the stored templates get their real tokens: ~database~ becomes *database* and
    // ~currentid~ becomes *currentid*. This has to follow both inserts.
    kit.Exec("UPDATE *database*.[journals_config] SET [Config]=REPLACE([Config],'~','*')");
  }
  // Ordering by number gives the order of posting, so the expected lists also check which row was
  // booked first.
  Rows Journals() { return kit.Rows("SELECT [Description] FROM *database*.[gl_journals_master] ORDER BY [Number]"); }
  // A NULL status reads as 0 here, so s3 shows as "s3|0" while it is open and "s3|10" once booked.
  Rows Statuses() {
    return kit.Rows("SELECT [Id],COALESCE([Status],0) FROM *database*.[xx_programacion_de_cobros] ORDER BY [Id]");
  }
  testkit::TFormsTestKit kit;
  web::HeadlessDriver d{kit};
};

TEST_F(FunctionsTabTest, TheDueRowsOfSignedContractsEachOnceByTheirPropertysTemplate) {
  kit.Letters("frmFunctions", "AE");
  // The form under test is made the session's main form, so it is the active one after the first
  // page. This has to be set before the session opens.
  kit.MainForm = [](web::TIWApplication& app) -> web::TIWAppForm& { return app.CreateForm<TfrmFunctionsForm>(); };
  d.NewSession();
  d.Page();
  // A cast to a reference throws when another form is active, so the test stops here instead of
  // working on the wrong form.
  auto& form = dynamic_cast<TfrmFunctionsForm&>(*d.ActiveForm());
  // The form's date comes from a replaceable function. Fixing it puts the boundary between s1, due
  // that day and booked, and s2, due the next day and left open.
  form.Today = [] { return std::string("2030-02-01"); };
  ASSERT_EQ(d.Fire("btnVencimientos", "click").Status, 200);
  ASSERT_NE(d.App().Dialog(), nullptr);
  // The whole text is compared: a failed row would add its own line after this sentence, so
  // equality also says that nothing failed.
  EXPECT_EQ(d.App().Dialog()->Text, "Proceso de vencimientos terminado.");
  // The house by "Vencidos", the parking space by "Venciiva", in contract order;
  // tomorrow's row, the unsigned contract's, the ownerless one's and another
  // company's stay open.
  EXPECT_EQ(Journals(), (Rows{"Vencidos s1", "Venciiva s3"}));
  EXPECT_EQ(Statuses(), (Rows{"s0|10", "s1|10", "s2|0", "s3|10", "s4|0", "s5|0", "s9|0"}));
  // Two journals of two lines each. Had the two owners of k1 each produced a booking, s1 alone
  // would bring four.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[gl_journals_detail]"), Rows{"4"});
  // A second run books nothing again.
  EXPECT_EQ(ProcesaVencimientos(kit.Session(), "2030-02-01"), 0);
  EXPECT_EQ(Journals().size(), 2u);
}

TEST_F(FunctionsTabTest, AFailedJournalLeavesItsRowOpenAndIsListed) {
  kit.Letters("frmFunctions", "AE");
  kit.MainForm = [](web::TIWApplication& app) -> web::TIWAppForm& { return app.CreateForm<TfrmFunctionsForm>(); };
  d.NewSession();
  d.Page();
  dynamic_cast<TfrmFunctionsForm&>(*d.ActiveForm()).Today = [] { return std::string("2030-02-01"); };
  // The failure is armed on the page's own session, since the click writes through that one and
  // not through kit.Session(). It comes after the page is loaded, so that the first write it meets
  // is one of the click's. Contract 1 is handled first, so s1 is the row that breaks.
  testkit::TFormsTestKit::FailNthWrite(kit.Data(d.App()).KVRUserSession(), 1, "simulated failure");
  ASSERT_EQ(d.Fire("btnVencimientos", "click").Status, 200);
  ASSERT_NE(d.App().Dialog(), nullptr);
  const std::string alert = d.App().Dialog()->Text;
  // Searching backwards from position 0 can only match at the start, which makes this a prefix
  // test. The alert names the contract and payment number, not the row's id.
  EXPECT_EQ(alert.rfind("Proceso de vencimientos terminado.\nContrato 1, pago 1: ", 0), 0u) << alert;
  // Some reason must follow the prefix. Its wording is left open.
  EXPECT_GT(alert.size(), std::string("Proceso de vencimientos terminado.\nContrato 1, pago 1: ").size()) << alert;
  std::vector<TKVRDueFailure> failures;
  // The failure of s1 does not stop the run: s3 comes after it and is still booked.
  EXPECT_EQ(Journals(), Rows{"Venciiva s3"});
  EXPECT_EQ(kit.Rows("SELECT COALESCE([Status],0) FROM *database*.[xx_programacion_de_cobros] WHERE [Id]='s1'"),
            Rows{"0"});
  // The next run books it.
  failures.clear();
  // This run uses the kit's session, on which no failure was armed. Only s1 is still open and due,
  // hence the count of 1.
  EXPECT_EQ(ProcesaVencimientos(kit.Session(), "2030-02-01", &failures), 1);
  EXPECT_TRUE(failures.empty());
  // The numbers follow the order of booking, not the contract order: s3 was posted in the first
  // run and s1 only in this one.
  EXPECT_EQ(Journals(), (Rows{"Venciiva s3", "Vencidos s1"}));
}

TEST_F(FunctionsTabTest, ADueRowIsBookedWholeOrNotAtAll) {
  // One row due by the 20th (the parking space's): its journal with its
  // lines, the batch, the counter and its status go together.
  kit.Letters("frmFunctions", "AE");
  kit.MainForm = [](web::TIWApplication& app) -> web::TIWAppForm& { return app.CreateForm<TfrmFunctionsForm>(); };
  testkit::TAllOrNothing e;
  // These are the tables one booking writes to, and so the ones that must all change together or
  // stay as they were.
  e.Tables = {"xx_programacion_de_cobros", "gl_journals_master", "gl_journals_detail", "gl_batches", "next_numbers"};
  bool opened = false;
  e.Arrange = [&]() -> TKVRUserSession& {
    // Arrange may be called many times, but the session and page are opened just once:
    // std::exchange returns the old value, false on the first call and true on later ones.
    if (!std::exchange(opened, true)) {
      d.NewSession();
      d.Page();
      // On 2030-01-20 only s3, due on the 15th, qualifies. With s1 due as well, a failure in one
      // row would still leave the other booked, and the tables would have changed rightly.
      dynamic_cast<TfrmFunctionsForm&>(*d.ActiveForm()).Today = [] { return std::string("2030-01-20"); };
    }
    // The session handed back is the one the click writes through, so that is where the writes can
    // be broken.
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] {
    // Event answers with an empty string for success and with the message otherwise. The closing
    // sentence alone is therefore turned into "", while an alert with a failed contract below it
    // is passed on.
    const std::string told = testkit::Told(d, d.Fire("btnVencimientos", "click"));
    return told == "Proceso de vencimientos terminado." ? std::string() : told;
  };
  const auto r = testkit::AllOrNothing(kit, e);
  EXPECT_EQ(r.Told, "");
  // Five tables take part, so fewer than five writes would mean that the booking was not really
  // exercised.
  EXPECT_GE(r.Writes, 5);
  EXPECT_EQ(Journals(), Rows{"Venciiva s3"});
  // s1 stays at 0 here because it falls due only on the first of February.
  EXPECT_EQ(Statuses(), (Rows{"s0|10", "s1|0", "s2|0", "s3|10", "s4|0", "s5|0", "s9|0"}));
}

TEST_F(FunctionsTabTest, ContactsSynchroniseIntoTheConfiguredDatabasesInPlace) {
  // The synchronisation compares the signed-in user's company name with the configured one, so the
  // name has to be set before the sign-in.
  testkit::TKitUser user = kit.User();
  user.CompanyName = "Empresa Demo";
  kit.SignIn(user);
  // e2 has blank fields, which must arrive blank, and e9 belongs to c2: contacts are copied for
  // both companies, each keeping its own company id.
  kit.Exec("INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Name],[Trade_Name],[Tax_Id],[Street],"
           "[District],[External_Number],[Internal_Number],[Phone1]) VALUES "
           "('e1','c1','Alba Ruiz','Alba','AARU800101AAA','Reforma','Centro','10','B','555-1'),"
           "('e2','c1','Zapata Rosa','','ZARO800101AAA','','','','',''),('e9','c2','Ajena','','','','','','','')");
  const std::string columns =
      " ([Id] VARCHAR(10) NOT NULL, [Name] VARCHAR(120), [Trade_Name] VARCHAR(120), [Tax_id] VARCHAR(15), "
      "[Address1] VARCHAR(120), [Address2] VARCHAR(60), [Outside_number] VARCHAR(15), [Internal_number] VARCHAR(15), "
      "[Phone1] VARCHAR(20), [Company] VARCHAR(10), [Last_edit_user] VARCHAR(10), PRIMARY KEY ([Id]))";
  for (const char* db : {"*globaldatabase*", "*database*"}) {
    kit.Exec(std::string("DROP TABLE IF EXISTS ") + db + ".[gr_contacts]");
    kit.Exec(std::string("CREATE TABLE ") + db + ".[gr_contacts]" + columns);
  }
  // The old row's key is upper case while the source has 'e1'. It must be found all the same and
  // updated in place, keeping its key, so the result shows "E1" with the new name.
  kit.Exec("INSERT INTO *globaldatabase*.[gr_contacts] ([Id],[Name]) VALUES ('E1','Nombre anterior')");
  auto contacts = [&](const char* db) {
    return kit.Rows(std::string("SELECT [Id],[Name],[Tax_id],[Address1],[Address2],[Outside_number],"
                                "[Internal_number],[Phone1],[Company],[Last_edit_user] FROM ") +
                    db + ".[gr_contacts] ORDER BY [Id]");
  };
  // Both targets are read before the first call: the entity database's table is empty, and the
  // global one holds just the old row.
  const Rows none = contacts("*database*");
  const Rows before = contacts("*globaldatabase*");

  // Refused before anything is written: another company's session, a name
  // that is no plain identifier among the targets, no targets at all.
  struct Refusal {
    std::string company;
    std::vector<std::string> targets;
    std::string answer;
  } refusals[] = {
      {"Otra Empresa", {kit.GlobalDatabase()}, "No hay bases de datos configuradas para sincronizar los contactos de esta empresa"},
      {"Empresa Demo", {}, "No hay bases de datos configuradas para sincronizar los contactos de esta empresa"},
      {"Empresa Demo", {kit.GlobalDatabase(), "x`; DROP TABLE y"},
       "Error: nombre de base de datos no permitido: x`; DROP TABLE y"},
  };
  for (const auto& r : refusals) {
    ContactSyncCompanyName() = r.company;
    ContactSyncDatabases() = r.targets;
    EXPECT_EQ(SincronizarContactos(kit.Session()), r.answer);
    EXPECT_EQ(contacts("*globaldatabase*"), before);
  }

  ContactSyncCompanyName() = "Empresa Demo";
  ContactSyncDatabases() = {kit.GlobalDatabase(), kit.EntityDatabase()};
  const Rows expected = {"E1|Alba Ruiz|AARU800101AAA|Reforma|Centro|10|B|555-1|c1|Sarvik",
                         "e2|Zapata Rosa|ZARO800101AAA||||||c1|Sarvik", "e9|Ajena|||||||c2|Sarvik"};
  // The second run must find the rows written by the first: still three in each target, with the
  // same values.
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(SincronizarContactos(kit.Session()), "Sincronización Terminada") << run;
    EXPECT_EQ(contacts("*globaldatabase*"), expected) << run;
    Rows own = expected;
    // The entity database had no earlier row, so there the key is the source's "e1". The rest of
    // the line is the same in both.
    own[0].replace(0, 2, "e1");
    EXPECT_EQ(contacts("*database*"), own) << run;
  }
  EXPECT_TRUE(none.empty());
  // These settings are shared by the whole process, so they are emptied again for the tests that
  // follow.
  ContactSyncCompanyName().clear();
  ContactSyncDatabases().clear();
  for (const char* db : {"*globaldatabase*", "*database*"}) kit.Exec(std::string("DROP TABLE ") + db + ".[gr_contacts]");
}

TEST_F(FunctionsTabTest, APawnContractCopiedOntoAnOpenOrNewContract) {
  // src is the closed source, number 3. open has status 0 and may be overwritten, while done has
  // status 10 and may not.
  kit.Exec("INSERT INTO *database*.[xx_pelu_contrato_master] ([Id],[Company],[NumContrato],[Status],[Id_Contacto],"
           "[Prestamo],[Interes],[Notas],[Id_Plazos]) VALUES ('src','c1',3,10,'h1',1500,4.5,'anillo','pl1'),"
           "('open','c1',55,0,'h2',1,1,'viejo','pl2'),('done','c1',60,10,'h3',2,2,'cerrado','pl3')");
  kit.Exec("INSERT INTO *database*.[xx_pelu_contrato_detail] ([Id],[Company],[Id_master],[Linea],[Tipo],[Peso],"
           "[Prestamo]) VALUES ('d1','c1','src',1,'Alhajas',3.5,1000),('d2','c1','src',2,'Relojes',0,500),"
           "('d3','c1','open',1,'Varios',1,1),('d4','c1','done',1,'Varios',2,2)");
  // The result is empty when no contract has that id, which is how a target that was not created
  // is recognised.
  auto master = [&](const std::string& id) {
    return kit.Rows("SELECT [NumContrato],COALESCE([Status],0),[Id_Contacto],[Prestamo],[Notas],[Id_Plazos],[Company] "
                    "FROM *database*.[xx_pelu_contrato_master] WHERE [Id]='" + id + "'");
  };
  auto lines = [&](const std::string& id) {
    return kit.Rows("SELECT [Linea],[Tipo],[Company] FROM *database*.[xx_pelu_contrato_detail] WHERE [Id_master]='" +
                    id + "' ORDER BY [Linea]");
  };
  const Rows closed = master("done");
  // First a source that does not exist, then a target that is closed. Neither call may leave a
  // trace in the target.
  struct Case {
    const char *from, *to, *answer;
  } refused[] = {{"none", "new", "No existe el contrato indicado"},
                 {"src", "done", "El nuevo contrato ya existe y no puede ser modificado"}};
  for (const auto& c : refused) EXPECT_EQ(Importa_Contrato(kit.Session(), c.from, c.to, "c1"), c.answer) << c.to;
  EXPECT_EQ(master("done"), closed);
  EXPECT_EQ(lines("done").size(), 1u);
  EXPECT_TRUE(master("new").empty());

  // Each copy broken at every one of its writes leaves the contracts and the
  // counter as they were; unbroken, it is whole.
  auto copy = [&](const char* to) {
    testkit::TAllOrNothing e;
    e.Tables = {"xx_pelu_contrato_master", "xx_pelu_contrato_detail", "next_numbers"};
    e.Arrange = [&]() -> TKVRUserSession& { return kit.Session(); };
    e.Event = [&, to] {
      const std::string answer = Importa_Contrato(kit.Session(), "src", to, "c1");
      return answer == "OK" ? std::string() : answer;
    };
    return e;
  };
  // An open target keeps its number and takes the source's lines in place of its own.
  EXPECT_EQ(testkit::AllOrNothing(kit, copy("open")).Told, "");
  ASSERT_EQ(master("open").size(), 1u);
  // Number 55 and status 0 are the target's own, and contact h1 comes from the source. Only the
  // first digit of the loan is compared, leaving its decimals out.
  EXPECT_EQ(master("open")[0].substr(0, 9), "55|0|h1|1");
  // The notes are the source's, but the terms id between the bars is blank: neither pl1 of the
  // source nor pl2 of the target is kept.
  EXPECT_NE(master("open")[0].find("|anillo||c1"), std::string::npos) << master("open")[0];
  const Rows copied = {"1|Alhajas|c1", "2|Relojes|c1"};
  // The target's former line, 'Varios', is gone.
  EXPECT_EQ(lines("open"), copied);
  // A new target is numbered by the company's counter.
  kit.Exec("INSERT INTO *database*.[next_numbers] ([Id],[Company],[xx_contratos]) VALUES ('n1','c1',7)");
  EXPECT_EQ(testkit::AllOrNothing(kit, copy("new")).Told, "");
  ASSERT_EQ(master("new").size(), 1u);
  // The copy starts open with status 0, though its source is closed with 10.
  EXPECT_EQ(master("new")[0].substr(0, 7), "8|0|h1|");
  EXPECT_EQ(lines("new"), copied);
}

TEST_F(FunctionsTabTest, TheConditionAndImageTests) {
  // The operand before the comparison is replaced by its value wherever its text occurs. In
  // "1+1=1+1" that text is "1+1", which stands on both sides, so both become 2.
  struct Case {
    const char *text, *evaluated;
  } cases[] = {
      {"2+3", "5"},              // no comparison: evaluated whole
      {"2+3=5", "5=5"},          //
      {"4*2>7", "8>7"},          //
      {"10/4<3", "2.5<3"},       //
      {"1+1=1+1", "2=2"},        // every occurrence of the operand
      {"=7", "=7"},              // no operand
  };
  for (const auto& c : cases) EXPECT_EQ(CondicionEvaluada(c.text), c.evaluated) << c.text;
  kit.Exec("INSERT INTO *database*.[xx_centro_de_costos] ([Id],[Company],[Nombre]) VALUES ('cc1','c1','Torres')");
  const std::string qr = ImagenQR64(kit.Session(), "cc1", "AAA010101AAA,XAXX010101000,1160.00,5E2D6AF0-7D5B-4E2A");
  // The bytes 0x42 0x4D begin with the bits 010000 100100, which are 16 and 36, or "Q" and "k" in
  // base64. The third character already depends on the next byte, so the test stops at two.
  EXPECT_EQ(qr.rfind("Qk", 0), 0u);  // a bitmap ("BM")
  // An unknown cost centre yields an empty string, even though the four fields of the code are
  // given.
  EXPECT_TRUE(ImagenQR64(kit.Session(), "nope", "a,b,c,d").empty());
}

}  // namespace
}  // namespace kvr
