// The development and property forms on a database (SQLite, then the test
// MariaDB), driven as a user would: the company's lists only, co-owners
// linked once and removed, the delete guards, and the deed rule: each of its
// alerts leaves the stored property and contract as they were, a complete
// deed books the journal of the property's type once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addons/KVRAddonsForms.h"
#include "addons/realestate/addon_brendal_formCentrodeCostos.h"
#include "addons/realestate/addon_brendal_formInmuebles.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRJournalTemplateSettings.h"
#include "core/foundation/KVR.Money.h"
#include "core/web/Controls.h"
#include "core/web/HeadlessDriver.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/FormsTestKit.h"
#include "tests/kit/MoneyInputCases.h"

namespace kvr {
namespace {

using Rows = std::vector<std::string>;
// The start of each delete guard's notice; a test appends what holds the record, so a development
// with properties gives this text plus "Inmuebles." and a property with a contract gives it plus
// "Contratos.".
const std::string kRefusal = "Error: El registro no puede ser borrado, se tiene información en: ";

// Every test gets a new fixture, and SetUp writes the same rows for it. Company c1 is the user's;
// c2 owns one development and one property that the lists must leave out. The properties differ on
// purpose: p1 has a contract with a balance open, p2 has neither development nor contract, p3 has
// a contract but an empty type.
class RealEstateFormsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterAddonsForms(); }
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and the test body is then not run, so none of the rows below
    // are written when the kit has no database to offer.
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    JournalTemplateWaitMs() = 0;
    // The list and the edit form of each pair are named separately, so both need their letters
    // before a test can go from one to the other.
    for (const char* f : {"frmCentrodeCostosQuery", "frmCentrodeCostosEdit", "frmInmueblesQuery", "frmInmueblesEdit"})
      kit.Letters(f, "AEID");
    kit.Exec("INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name],[GL_Ledger_Id]) VALUES "
             "('c1','c1','Empresa','L1')");
    // These are the two accounts that the journal template below posts to, 1105 in its second
    // entry and 1150 in its third.
    kit.Exec("INSERT INTO *database*.[gl_accounts] ([Id],[Company],[Account]) VALUES "
             "('a1','c1','1105'),('a2','c1','1150')");
    kit.Exec("INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Name]) VALUES "
             "('e1','c1','Socia Uno')");
    // cc2 belongs to c2, so a list that shows cc1 alone proves the company filter.
    kit.Exec("INSERT INTO *database*.[xx_centro_de_costos] ([Id],[Company],[Numero_Centro_de_Costos],[Nombre]) "
             "VALUES ('cc1','c1','CC-1','Torres'),('cc2','c2','CC-9','Ajena')");
    // p3 has an empty Tipo, on which the last part of TheDeedRule depends, and p2's price of 50000
    // is the one the price test tries to change.
    kit.Exec("INSERT INTO *database*.[xx_inmuebles] ([Id],[Company],[id_Centro_Costos],[Tipo],[Edificio_Casa],"
             "[Departamento],[Status_Inmueble],[Precio_Contado]) VALUES "
             "('p1','c1','cc1','Casa','C-7','','Vendido',900000),"
             "('p2','c1','','Bodega','','B-1','Disponible',50000),"
             "('p3','c1','cc1','','','X','Vendido',10),"
             "('p9','c2','cc2','Casa','','','Vendido',1)");
    // p2 is left without a contract for the "no contract" alert and for the delete that must
    // succeed. k3 has no schedule rows, so p3 has no charges open.
    kit.Exec("INSERT INTO *database*.[xx_contratos] ([Id],[Company],[Numero_Contrato],[Status],[Status_contrato],"
             "[id_inmueble]) VALUES ('k1','c1',7,10,'Firmado','p1'),('k3','c1',8,10,'Firmado','p3')");
    // k1 is charged 400000 + 500000 = 900000 and has paid 400000 + 100000 = 500000. The open
    // 400000 is what refuses the first deed; tests that need a paid contract set Abonos equal to
    // Cargos.
    kit.Exec("INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],[No_Pago],[Cargos],"
             "[Abonos],[Status]) VALUES ('s1','c1','k1',0,400000,400000,10),('s2','c1','k1',1,500000,100000,0)");
    // Written with "~" for "*" and turned at the end: the kit expands the macros it runs
    // (and a statement's CR LF, so the lines end in LF).
    kit.Exec(std::string("INSERT INTO *database*.[journals_config] ([Id],[Company],[Config]) VALUES ('Escritura','c1','") +
             "*OpenBracket*Asiento1*CloseBracket*\nAsiento.Query1=SELECT `Id`,`Fecha_escrituracion` AS `Fecha`,"
             "`Precio_Contado` FROM ~database~.`xx_inmuebles` WHERE `Id`=''~currentid~''\nAsiento.Company=c1\n"
             "Asiento.1.Master.Description=Escrituracion dataset(ds01,Id)\n"
             "Asiento.2.Detail.Account=1105\nAsiento.2.Detail.Type=Debit\n"
             "Asiento.2.Detail.Amount=dataset(ds01,Precio_Contado)\n"
             "Asiento.3.Detail.Account=1150\nAsiento.3.Detail.Amount=dataset(ds01,Precio_Contado)\n')");
    // After this the stored query reads *database* and *currentid* again, so these macros are left
    // for the journal engine to fill in when a deed is booked. The statement has no WHERE, so a
    // "~" meant literally in the template would be turned too.
    kit.Exec("UPDATE *database*.[journals_config] SET [Config]=REPLACE([Config],'~','*')");
  }
  // A status other than 200 is recorded with the control, the event and the error, but the test
  // goes on, so callers can still look at the answer.
  web::EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << ": " << a.Error;
    return a;
  }
  // The dialog's text, or an empty string when none is open. A dialog left open from an earlier
  // step would still be read here, so close it before checking that a step raised nothing.
  std::string Alert() {
    const auto* dialog = d.App().Dialog();
    return dialog ? dialog->Text : std::string();
  }
  // The ids in the order the list's dataset gives them. The active form must be a list, so call
  // this straight after OpenList; the walk leaves the dataset at its end.
  Rows Listed() {
    Rows out;
    auto* list = dynamic_cast<TfrmTemplateQuery3*>(d.ActiveForm());
    for (list->dataset0.First(); !list->dataset0.Eof(); list->dataset0.Next())
      out.push_back(FieldText(list->dataset0, "Id"));
    return out;
  }
  template <class TList>
  void Open(const std::string& id) {
    // The row is selected first because the edit button's event carries no id: it acts on the
    // list's chosen row.
    kit.OpenList<TList>(d);
    Fire("gridDataQuery", "select", id);
    Fire("gridDataQuery", "btn", "edit");
  }
  // A snapshot to compare before and after a refused deed: the property's status, deed number and
  // deed date, then "/", then the deed date of every contract, each closed by ";". With all
  // contracts in it, a date written to the wrong one shows up as well. An unknown property id
  // throws at at(0).
  std::string Stored(const std::string& property) {
    return kit.Rows("SELECT [Status_Inmueble],[Numero_escritura],[Fecha_escrituracion] FROM *database*.[xx_inmuebles] "
                    "WHERE [Id]='" + property + "'").at(0) +
           "/" +
           [&] {
             Rows r;
             // The fixed order keeps two snapshots comparable; without it the same rows could come
             // back in another order and look like a change.
             for (const auto& row : kit.Rows("SELECT [Fecha_Escrituracion] FROM *database*.[xx_contratos] ORDER BY [Id]"))
               r.push_back(row);
             std::string all;
             for (const auto& x : r) all += x + ";";
             return all;
           }();
  }
  size_t Journals() { return kit.Rows("SELECT [Id] FROM *database*.[gl_journals_master]").size(); }
  // The kit must stay declared before the driver: members are built in this order and destroyed in
  // reverse, and the driver is constructed from the kit.
  testkit::TFormsTestKit kit;
  web::HeadlessDriver d{kit};
};

// The picker's list is master data's; here the company it answers is put
// where the list puts it, and the notices come with the next request.
TEST_F(RealEstateFormsTest, ACoOwnerLinkedIsAllOrNothing) {
  testkit::TAllOrNothing e;
  e.Tables = {"xx_copropietarias"};
  TfrmCentrodeCostosEdit* edit = nullptr;
  std::string tab;
  e.Arrange = [&]() -> TKVRUserSession& {
    Open<TfrmCentrodeCostosQuery>("cc1");
    edit = dynamic_cast<TfrmCentrodeCostosEdit*>(d.ActiveForm());
    // The tab is looked up by name because the select event takes an index. The index is kept in
    // tab, since the event below selects the same tab again just to make the request that brings
    // the notices.
    const auto pages = d.Get<web::TIWTabs>("tabsPager").Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i]->Name() == "tabCopropietarias") Fire("tabsPager", "select", tab = std::to_string(i));
    // The picker's dataset holds one row: it is inserted when there is none and edited otherwise,
    // so Arrange can run again on a form that already has it.
    if (!edit->datasetLinkId.Active()) edit->datasetLinkId.Open();
    if (edit->datasetLinkId.IsEmpty()) edit->datasetLinkId.Insert();
    else edit->datasetLinkId.Edit();
    edit->datasetLinkId.FieldByName("Link_Id").SetAsString("e1");
    edit->datasetLinkId.Post();
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] {
    edit->linkEntitiesAfterSelect();
    return testkit::Told(d, d.Fire("tabsPager", "select", tab));
  };
  // Linking is a single write, the insert of the co-owner. If linking comes to store anything
  // more, this count changes and the new table belongs in e.Tables.
  EXPECT_EQ(testkit::AllOrNothing(kit, e).Writes, 1);
  EXPECT_EQ(kit.Rows("SELECT [Company],[Id_Centro_de_costos],[Contacto],[Porcentaje] FROM "
                     "*database*.[xx_copropietarias]"),
            Rows{"c1|cc1|e1|0"});
}

TEST_F(RealEstateFormsTest, DevelopmentsTheirCoOwnersAndTheirDeleteGuard) {
  kit.OpenList<TfrmCentrodeCostosQuery>(d);
  EXPECT_EQ(Listed(), Rows{"cc1"});
  Open<TfrmCentrodeCostosQuery>("cc1");
  auto* edit = dynamic_cast<TfrmCentrodeCostosEdit*>(d.ActiveForm());
  ASSERT_NE(edit, nullptr);
  const auto pages = d.Get<web::TIWTabs>("tabsPager").Pages();
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i]->Name() == "tabCopropietarias") Fire("tabsPager", "select", std::to_string(i));
  // Removing with an empty list does nothing.
  edit->btnDeleteLinkClick("");
  // An id that matches no row must be ignored just like an empty one.
  edit->btnDeleteLinkClick("nope");
  // The same company linked twice is one co-owner, with share 0.
  for (int i = 0; i < 2; ++i) {
    if (!edit->datasetLinkId.Active()) edit->datasetLinkId.Open();
    if (edit->datasetLinkId.IsEmpty()) edit->datasetLinkId.Insert();
    else edit->datasetLinkId.Edit();
    edit->datasetLinkId.FieldByName("Link_Id").SetAsString("e1");
    edit->datasetLinkId.Post();
    edit->linkEntitiesAfterSelect();
  }
  // The co-owner's id is not known beforehand, so it is read in the first column, cut off at the
  // first "|", and used below to select the row in the grid. For the rest of the row
  // "|c1|cc1|e1|0" is expected.
  const Rows owners = kit.Rows("SELECT [Id],[Company],[Id_Centro_de_costos],[Contacto],[Porcentaje] FROM "
                               "*database*.[xx_copropietarias]");
  ASSERT_EQ(owners.size(), 1u);
  const std::string owner = owners[0].substr(0, owners[0].find('|'));
  EXPECT_EQ(owners[0].substr(owner.size()), "|c1|cc1|e1|0");
  // The table stores the contact's id, e1; the name shown in the grid's dataset comes from the
  // contact's own row.
  EXPECT_EQ(FieldText(edit->datasetCopropietarias, "Nombre"), "Socia Uno");
  // Its share is typed on the chosen row and saved with the development.
  Fire("gridCopropietaria", "select", owner);
  d.Set("ediPorcentaje", "35.5");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(kit.Rows("SELECT [Porcentaje] FROM *database*.[xx_copropietarias]"), Rows{"35.5"});
  // The co-owner is chosen again after the save, because the delete button's event names no row.
  Fire("gridCopropietaria", "select", owner);
  Fire("btnDeleteLink", "click");
  EXPECT_TRUE(kit.Rows("SELECT [Id] FROM *database*.[xx_copropietarias]").empty());
  // Named by properties: not deleted.
  Fire("btnToolBarDelete", "click");
  // The button only asks; the guard answers once the question is confirmed. By now the co-owner is
  // gone, and p1 and p3 still name cc1.
  auto a = d.Confirm(true);
  ASSERT_EQ(a.Notifications.size(), 1u);
  EXPECT_EQ(a.Notifications[0].Text, kRefusal + "Inmuebles.");
  EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[xx_centro_de_costos] WHERE [Id]='cc1'").size(), 1u);
}

TEST_F(RealEstateFormsTest, TheCompanysPropertiesWithOrWithoutDevelopmentAndTheirDeleteGuard) {
  kit.OpenList<TfrmInmueblesQuery>(d);
  // p2 has no development and must be listed all the same, so a join that drops such properties
  // fails here. p9 belongs to c2 and must be absent. The order is checked too.
  EXPECT_EQ(Listed(), (Rows{"p2", "p3", "p1"}));
  // An empty refusal means the delete goes through: p1 is held by contract k1, while no contract
  // names p2.
  struct Case {
    const char *id, *refusal;
  } cases[] = {{"p1", "Contratos."}, {"p2", ""}};
  for (const auto& c : cases) {
    Open<TfrmInmueblesQuery>(c.id);
    Fire("btnToolBarDelete", "click");
    auto a = d.Confirm(true);
    const bool kept = !kit.Rows(std::string("SELECT [Id] FROM *database*.[xx_inmuebles] WHERE [Id]='") + c.id + "'").empty();
    EXPECT_EQ(kept, *c.refusal != 0) << c.id;
    if (*c.refusal) {
      ASSERT_EQ(a.Notifications.size(), 1u) << c.id;
      EXPECT_EQ(a.Notifications[0].Text, kRefusal + c.refusal);
    }
  }
}

// A property's prices, which the contracts price from, read as money.
TEST_F(RealEstateFormsTest, APropertysPricesTakeOnlyAmounts) {
  const Rows before = kit.Rows("SELECT [Precio_Contado] FROM *database*.[xx_inmuebles] WHERE [Id]='p2'");
  // Each pair is a text that is no amount and the reason the notice must give for it. The form is
  // opened anew each time, so a rejected text is not carried into the next round.
  for (const auto& [typed, why] : testkit::NoAmounts()) {
    Open<TfrmInmueblesQuery>("p2");
    d.Set("ediPrecioContado", typed);
    auto a = d.Fire("btnToolBarPost", "click");
    ASSERT_FALSE(a.Notifications.empty()) << typed;
    EXPECT_EQ(a.Notifications[0].Text, "Error: importe no válido en Precio Contado: " + why);
  }
  EXPECT_EQ(kit.Rows("SELECT [Precio_Contado] FROM *database*.[xx_inmuebles] WHERE [Id]='p2'"), before);
  Open<TfrmInmueblesQuery>("p2");
  d.Set("ediPrecioContado", "1,250,000.50");
  Fire("btnToolBarPost", "click");
  // Both sides are compared as money text, so the number of decimals a database returns does not
  // matter: 1250000.50 and 1250000.5 both give "1250000.5".
  EXPECT_EQ(TKVRMoney4::Parse(kit.Rows("SELECT [Precio_Contado] FROM *database*.[xx_inmuebles] WHERE [Id]='p2'").at(0))
                .ToText(),
            "1250000.5");
}

// The deed broken at each of its writes (the property, the contract's deed
// date, the journal with its batch and number): nothing stays and the user
// is told; unbroken, all of it.
TEST_F(RealEstateFormsTest, ADeedIsStoredWholeOrNotAtAll) {
  // Closes the 400000 still open on k1; without it each attempt would end in the "not paid" alert
  // and no deed would be written.
  kit.Exec("UPDATE *database*.[xx_programacion_de_cobros] SET [Abonos]=[Cargos]");
  testkit::TAllOrNothing e;
  // One save reaches all of these: the property, the contract, the journal's master and detail,
  // its batch, the number counters and the update log. A table that the deed starts writing to
  // must be added here to be covered.
  e.Tables = {"xx_inmuebles", "xx_contratos", "gl_journals_master", "gl_journals_detail", "gl_batches",
              "next_numbers", "log_updates"};
  e.Arrange = [&]() -> TKVRUserSession& {
    Open<TfrmInmueblesQuery>("p1");
    d.Set("cboStatusInmueble", "Escriturado");
    d.Set("ediNumeroEscritura", "E-100");
    d.Set("ediFechaEscrituracion", "2021-01-07");
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] { return testkit::FireAndConfirm(d, "btnToolBarPost"); };
  const auto r = testkit::AllOrNothing(kit, e);
  EXPECT_EQ(r.Told, "Guardado | Póliza de Escrituración generada");
  EXPECT_EQ(kit.Rows("SELECT [Status_Inmueble] FROM *database*.[xx_inmuebles] WHERE [Id]='p1'"), Rows{"Escriturado"});
  // Exactly one journal after all the attempts: the broken ones left none behind and the unbroken
  // one booked once.
  EXPECT_EQ(Journals(), 1u);
}

// The steps share one database and build on each other: the refused cases run from unpaid to paid,
// the first good deed needs k1's number put back, and the second save needs the property already
// deeded. Moving a step changes what the later ones find.
TEST_F(RealEstateFormsTest, TheDeedRule) {
  const std::string notPaid = "El inmueble aun no ha sido liquidado. No se puede cambiar el Status";
  const std::string noContract = "No hay contrato asociado con este inmueble. No se puede cambiar el Status";
  const std::string missing = "Falta indicar el numero de contrato, escritura y/o Fecha de escrituración";
  // fix is SQL run before the case, and its effect stays for the cases after it: k1 is paid from
  // the third case on. The alert pointers refer to the strings above, which must outlive the
  // array.
  struct Case {
    const char *what, *property, *fix, *number, *date, *alert;
  } refused[] = {
      {"more charges than payments", "p1", "", "E-100", "2021-01-07", notPaid.c_str()},
      {"no contract", "p2", "", "E-100", "2021-01-07", noContract.c_str()},
      {"no deed number", "p1", "UPDATE *database*.[xx_programacion_de_cobros] SET [Abonos]=[Cargos]", "", "2021-01-07",
       missing.c_str()},
      {"no deed date", "p1", "", "E-100", "", missing.c_str()},
      {"contract number 0", "p1", "UPDATE *database*.[xx_contratos] SET [Numero_Contrato]=0 WHERE [Id]='k1'", "E-100",
       "2021-01-07", missing.c_str()},
  };
  for (const auto& c : refused) {
    if (*c.fix) kit.Exec(c.fix);
    // Taken after the fix, so that the fix itself does not count as a change made by the refused
    // save.
    const std::string before = Stored(c.property);
    Open<TfrmInmueblesQuery>(c.property);
    d.Set("cboStatusInmueble", "Escriturado");
    d.Set("ediNumeroEscritura", c.number);
    d.Set("ediFechaEscrituracion", c.date);
    Fire("btnToolBarPost", "click");
    EXPECT_EQ(Alert(), c.alert) << c.what;
    EXPECT_EQ(Stored(c.property), before) << c.what;
    // The open form must fall back to the old status as well; otherwise it would still hold
    // "Escriturado" after the alert, and a later save could carry it along.
    EXPECT_EQ(FieldText(dynamic_cast<TfrmInmueblesEdit*>(d.ActiveForm())->dataset1, "Status_Inmueble"),
              c.property == std::string("p1") ? "Vendido" : "Disponible")
        << c.what;
  }
  EXPECT_EQ(Journals(), 0u);
  // Undoes the last case's fix; with number 0 the complete deed below would be refused as missing
  // data.
  kit.Exec("UPDATE *database*.[xx_contratos] SET [Numero_Contrato]=7 WHERE [Id]='k1'");

  // A date not typed aaaa-mm-dd is refused before anything is applied.
  Open<TfrmInmueblesQuery>("p1");
  const std::string before = Stored("p1");
  d.Set("cboStatusInmueble", "Escriturado");
  d.Set("ediNumeroEscritura", "E-100");
  d.Set("ediFechaEscrituracion", "07/01/2021");
  auto a = Fire("btnToolBarPost", "click");
  ASSERT_FALSE(a.Notifications.empty());
  EXPECT_NE(a.Notifications[0].Text.find("Fecha de Escrituración"), std::string::npos) << a.Notifications[0].Text;
  EXPECT_EQ(Stored("p1"), before);

  // Complete: the contract takes the date, the journal is booked, the property saved.
  d.Set("ediFechaEscrituracion", "2021-01-07");
  // The form is still the one that refused the date, with status and deed number as typed;
  // correcting the date alone must be enough.
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(Alert(), "Póliza de Escrituración generada");
  EXPECT_EQ(kit.Rows("SELECT [Status_Inmueble],[Numero_escritura] FROM *database*.[xx_inmuebles] WHERE [Id]='p1'"),
            Rows{"Escriturado|E-100"});
  // Only the first ten characters are compared, so a time part after the date makes no difference.
  EXPECT_EQ(kit.Rows("SELECT [Fecha_Escrituracion] FROM *database*.[xx_contratos] WHERE [Id]='k1'").at(0).substr(0, 10),
            "2021-01-07");
  // The template's "Escrituracion dataset(ds01,Id)" becomes "Escrituracion p1", and the journal's
  // date is the deed date that the template's query returns as Fecha.
  EXPECT_EQ(kit.Rows("SELECT [Description],[Date] FROM *database*.[gl_journals_master]"),
            Rows{"Escrituracion p1|2021-01-07"});
  EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[gl_journals_detail]").size(), 2u);

  // A second save of the deeded property books nothing.
  d.App().CloseDialog();
  d.Set("ediNumeroEscritura", "E-101");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(Alert(), "");
  EXPECT_EQ(Journals(), 1u);
  EXPECT_EQ(kit.Rows("SELECT [Numero_escritura] FROM *database*.[xx_inmuebles] WHERE [Id]='p1'"), Rows{"E-101"});

  // A type without a template key: the engine's answer is shown and the
  // deed is not stored without its journal (the property, the contract's
  // date stay as they were).
  const std::string p3 = Stored("p3");
  // p3 has contract k3 with number 8 and no charges, so the deed passes the balance, contract and
  // missing data checks and gets as far as the journal.
  Open<TfrmInmueblesQuery>("p3");
  d.Set("cboStatusInmueble", "Escriturado");
  d.Set("ediNumeroEscritura", "E-300");
  d.Set("ediFechaEscrituracion", "2021-02-01");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(Alert(), "Error desconocido");
  EXPECT_EQ(Stored("p3"), p3);
  EXPECT_EQ(Journals(), 1u);
}

}  // namespace
}  // namespace kvr
