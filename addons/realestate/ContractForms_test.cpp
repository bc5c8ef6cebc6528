// The sale contract forms on a database (SQLite, then the test MariaDB),
// driven as a user would: the company's contracts listed, a new contract
// priced, scheduled, linked to its buyer, numbered over every company and
// signed with its journal; the checks that keep a contract from signing;
// the property conflicts; cancellation; the hand editing of the schedule
// and its restructuring; the additional properties with their totals and
// journal; the prints run at once and sent as one zip.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "addons/KVRAddonsForms.h"
#include "addons/realestate/addon_brendal_formContratos.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRJournalTemplateSettings.h"
#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.Zip.h"
#include "core/report/ImportWorkbook.h"
#include "core/report/XlsxFile.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/FormsTestKit.h"
#include "tests/kit/MoneyInputCases.h"

namespace kvr {
namespace {

using Rows = std::vector<std::string>;

// A journal template over the contract (or the additional item) of `key`,
// written with "~" for "*".
std::string Template(const std::string& key, const std::string& table) {
  // The inner quotes are doubled because this text sits inside an SQL literal. "~" stands in where
  // the stored template needs its own asterisks: `*database*` is also the token of the seeding
  // statements, so SetUp inserts the row first and swaps "~" for "*" afterwards. The journal it
  // describes is 100 on account 1105 against 100 on 4100, with a description of `key`, a blank and
  // the row's Id, which is how the tests tell which template ran.
  return "('" + key + "','c1','*OpenBracket*Asiento1*CloseBracket*\nAsiento.Query1=SELECT `Id`,''2025-01-10'' AS "
         "`Fecha`,100 AS `Importe` FROM ~database~.`" + table + "` WHERE `Id`=''~currentid~''\nAsiento.Company=c1\n"
         "Asiento.1.Master.Description=" + key + " dataset(ds01,Id)\n"
         "Asiento.2.Detail.Account=1105\nAsiento.2.Detail.Type=Debit\nAsiento.2.Detail.Amount=dataset(ds01,Importe)\n"
         "Asiento.3.Detail.Account=4100\nAsiento.3.Detail.Amount=dataset(ds01,Importe)\n')";
}

// Shared ground for the contract tests: a freshly seeded company, a headless browser on it, and
// helpers that act through component events but check the result with SQL. Reading the tables
// instead of the form shows what was really stored, not what the editor still holds in memory.
class ContractFormsTest : public ::testing::Test {
 protected:
  // Runs once for each suite, and the derived suites inherit it, so one run of the whole program
  // registers the forms several times in the same process. Registration has to tolerate that.
  static void SetUpTestSuite() { RegisterAddonsForms(); }
  void SetUp() override {
    // A skip in SetUp leaves at once, so none of the seeding below runs, and the test body is not
    // entered either.
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    // The call returns a reference, so this changes the setting itself, and nothing in the fixture
    // puts the old value back.
    JournalTemplateWaitMs() = 0;
    // The editor's C is what enables cancelling; the cancellation test takes it away and gives it
    // back.
    for (const char* f : {"frmContratosQuery", "frmContratosEdit", "frmInmueblesQuery",
                          "frmContactsLegalEntityQuery", "frmContactsPeopleQuery"})
      kit.Letters(f, "AEIDC");
    kit.Exec("INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name],[GL_Ledger_Id]) VALUES "
             "('c1','c1','Empresa','L1')");
    // The two accounts that the journal templates post to; they have to agree with the numbers in
    // Template().
    kit.Exec("INSERT INTO *database*.[gl_accounts] ([Id],[Company],[Account]) VALUES "
             "('a1','c1','1105'),('a2','c1','4100')");
    kit.Exec("INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Name]) VALUES "
             "('e1','c1','Compradora Uno')");
    kit.Exec("INSERT INTO *database*.[xx_centro_de_costos] ([Id],[Company],[Numero_Centro_de_Costos],[Nombre]) "
             "VALUES ('cc1','c1','CC-1','Torres')");
    // The types matter as much as the prices. The dwellings (Apartamento, Casa) sign with the
    // Firmado template, while the Bodega signs with Firmaiva. pA's two prices differ so that a
    // test can tell which one was taken, and pS is already sold because k1 holds it.
    kit.Exec("INSERT INTO *database*.[xx_inmuebles] ([Id],[Company],[id_Centro_Costos],[Tipo],[Edificio_Casa],"
             "[Departamento],[Status_Inmueble],[Precio_Contado],[Precio_Plazos]) VALUES "
             "('pA','c1','cc1','Apartamento','A','101','Disponible',100000,120000),"
             "('pB','c1','cc1','Bodega','A','B-1','Disponible',1000,1000),"
             "('pC','c1','cc1','Casa','C-1','','Disponible',300000,330000),"
             "('pE','c1','cc1','Estacionamiento','A','E-1','Disponible',20000,22000),"
             "('pS','c1','cc1','Casa','C-2','','Vendido',400000,440000)");
    // Each contract has a part: k1 is signed and can be cancelled, k2 is the draft most tests work
    // on, and k3 is "En Firma" with number 41, so its property cannot be taken. kX belongs to
    // another company and has the largest number, 57, so the next one must be 58; numbering within
    // c1 alone would give 42.
    kit.Exec("INSERT INTO *database*.[xx_contratos] ([Id],[Company],[Numero_Contrato],[Status],[Status_contrato],"
             "[id_inmueble],[Precio_pactado],[Pago_a_la_firma]) VALUES "
             "('k1','c1',12,10,'Firmado','pS',400000,0),('k2','c1',0,0,'Borrador','pB',1000,100),"
             "('k3','c1',41,0,'En Firma','pC',330000,0),('kX','c2',57,10,'Firmado','',0,0)");
    // The row's Id is the key under which the forms look the template up: Firmado and Firmaiva for
    // the contract, the same names with Ad for its additional items.
    kit.Exec(std::string("INSERT INTO *database*.[journals_config] ([Id],[Company],[Config]) VALUES ") +
             Template("Firmado", "xx_contratos") + "," + Template("Firmaiva", "xx_contratos") + "," +
             Template("FirmadoAd", "xx_contratos_adicionales") + "," +
             Template("FirmaivaAd", "xx_contratos_adicionales"));
    // Must come after the insert: only now do the stored templates get the asterisks of their own
    // placeholders.
    kit.Exec("UPDATE *database*.[journals_config] SET [Config]=REPLACE([Config],'~','*')");
  }
  // For events that should succeed: an error notification fails the test. Where a refusal is
  // expected, the tests call d.Fire directly and look at the notifications themselves.
  web::EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << ": " << a.Error;
    for (const auto& n : a.Notifications)
      EXPECT_NE(n.Kind, web::NotifyKind::Error) << c << " " << e << ": " << n.Text;
    return a;
  }
  // Gives an empty text when no dialog is open, so comparing with "" checks that nothing was said.
  // Tests close a dialog once they have read it, or its text could be taken for the answer to the
  // next event.
  std::string Alert() {
    const auto* dialog = d.App().Dialog();
    return dialog ? dialog->Text : std::string();
  }
  // On a mismatch the message names the form that is in front and the alert it shows, which
  // usually tells why the editor was not reached.
  TfrmContratosEdit& Edit() {
    auto* f = dynamic_cast<TfrmContratosEdit*>(d.ActiveForm());
    EXPECT_NE(f, nullptr) << (d.ActiveForm() ? d.ActiveForm()->ClassName() : "none") << " " << Alert();
    return *f;
  }
  // Goes through the list again each time, so the editor loads the contract anew. Tests rely on
  // this to pick up rows changed by kit.Exec and to drop text that was typed but refused.
  void Open(const std::string& id) {
    kit.OpenList<TfrmContratosQuery>(d);
    Fire("gridDataQuery", "select", id);
    Fire("gridDataQuery", "btn", "edit");
  }
  // The tab event takes a position, not a name, so the page is looked up first. A name that
  // matches no page fires nothing, and the test simply stays where it was.
  void ShowTab(const std::string& name, const std::string& tabs = "tabsPager") {
    const auto pages = d.Get<web::TIWTabs>(tabs).Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i]->Name() == name) Fire(tabs, "select", std::to_string(i));
  }
  // The picker's grid has the same name as the contract list's; which one answers depends on the
  // form in front. The first click must therefore open the picker before the row is selected, and
  // "select" then returns to the editor.
  void Pick(const std::string& button, const std::string& id) {
    Fire(button, "click");
    Fire("gridDataQuery", "select", id);
    Fire("gridDataQuery", "btn", "select");
  }
  std::string Contract(const std::string& id, const std::string& columns) {
    const Rows r = kit.Rows("SELECT " + columns + " FROM *database*.[xx_contratos] WHERE [Id]='" + id + "'");
    return r.empty() ? "<none>" : r[0];
  }
  // at(0) throws for an unknown Id, so a mistyped property ends the test instead of comparing with
  // an empty status.
  std::string Property(const std::string& id) {
    return kit.Rows("SELECT [Status_Inmueble] FROM *database*.[xx_inmuebles] WHERE [Id]='" + id + "'").at(0);
  }
  // `master` is either a contract's Id or its Id_Adicionales: both schedules live in this one
  // table, told apart by that key. The date breaks ties between rows that share a number.
  Rows Schedule(const std::string& master) {
    return kit.Rows("SELECT [No_Pago],[Fecha_Vencimiento],[Importe_Total],[Cargos] FROM "
                    "*database*.[xx_programacion_de_cobros] WHERE [Id_master]='" + master +
                    "' ORDER BY [No_Pago],[Fecha_Vencimiento]");
  }
  // Parsing and printing again removes trailing zeros, so a stored 29500.0000 and 29500 compare
  // equal whatever number of decimals the database prints.
  static std::string Money(const std::string& text) { return TKVRMoney4::Parse(text).ToText(); }
  // "No|date|amount" with the amount in its shortest form.
  Rows Plain(const Rows& rows) {
    Rows out;
    for (const auto& r : rows) {
      // Cuts at the first three bars, which leaves the Cargos column out. For example
      // "1|2025-01-31 00:00:00|29500.0000|29500.0000" becomes "1|2025-01-31|29500", and a row
      // without a due date shows "-".
      const auto a = r.find('|'), b = r.find('|', a + 1), c = r.find('|', b + 1);
      const std::string date = r.substr(a + 1, b - a - 1);
      out.push_back(r.substr(0, a) + "|" + (date.empty() ? "-" : date.substr(0, 10)) + "|" +
                    Money(r.substr(b + 1, c - b - 1)));
    }
    return out;
  }
  size_t Journals() { return kit.Rows("SELECT [Id] FROM *database*.[gl_journals_master]").size(); }
  // Declared before the driver because the driver is built on it: members are constructed in this
  // order and destroyed in the reverse one, so the kit outlives the driver.
  testkit::TFormsTestKit kit;
  web::HeadlessDriver d{kit};
};

// One contract goes through its whole life in a single editor, so each step starts from what the
// step before it stored; moving a block changes the amounts and alerts expected further down.
TEST_F(ContractFormsTest, ANewContractPricedScheduledLinkedNumberedOverEveryCompanyAndSigned) {
  kit.OpenList<TfrmContratosQuery>(d);
  auto* list = dynamic_cast<TfrmTemplateQuery3*>(d.ActiveForm());
  Rows listed;
  for (list->dataset0.First(); !list->dataset0.Eof(); list->dataset0.Next())
    listed.push_back(FieldText(list->dataset0, "Id"));
  // Sorted because only the set of contracts matters here, not the list's order. kX is absent
  // since it belongs to company c2.
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (Rows{"k1", "k2", "k3"}));

  Fire("gridDataQuery", "btn", "add");
  auto& f = Edit();
  Pick("selectinmueble", "pA");
  // The picker must give back the same editor object, because `f` is used for the rest of the
  // test.
  ASSERT_EQ(&Edit(), &f);
  EXPECT_EQ(FieldText(f.dataset1, "Inmueble_tipo"), "Apartamento");
  EXPECT_EQ(FieldText(f.dataset1, "Nombre_centro_costos"), "Torres");
  // Choosing the property has already stored the new contract, without any save, so its row can be
  // queried by this Id from here on.
  const std::string id = FieldText(f.dataset1, "Id");
  ASSERT_EQ(Contract(id, "[id_inmueble]"), "pA");

  // Priced: an empty payment form takes the term price, "Contado" the cash price.
  d.Set("ediImporteDescto", "1,500.50");
  Fire("ediImporteDescto", "change");
  // With no payment form the term price counts: 120000 - 1500.50 = 118499.50. The comma in the
  // typed amount is the thousands separator.
  EXPECT_EQ(Money(FieldText(f.dataset1, "Precio_pactado")), "118499.5");
  // The discount's percentage of the list price with its two decimals, right-aligned.
  {
    const std::string html = f.RenderHtml();
    // Returns the whole opening tag of the element: back from its id to "<" and forward to ">". A
    // box that is not rendered gives an empty text, so the checks on it fail instead of matching
    // another element.
    const auto tag = [&html](const std::string& box) {
      const size_t at = html.find("id=\"" + box + "\"");
      return at == std::string::npos ? std::string() : html.substr(html.rfind('<', at), html.find('>', at) - html.rfind('<', at));
    };
    // 1500.50 of the list price of 120000 is 1.2504 per cent, shown as 1.25.
    EXPECT_NE(tag("txtDescuento").find("value=\"1.25\""), std::string::npos) << tag("txtDescuento");
    EXPECT_NE(tag("txtDescuento").find("text-end"), std::string::npos) << tag("txtDescuento");
    EXPECT_NE(tag("ediImporteDescto").find("text-end"), std::string::npos) << tag("ediImporteDescto");
  }
  d.Set("cboFormaPago", "Contado");
  Fire("cboFormaPago", "change");
  // The discount stays and the base changes to the cash price: 100000 - 1500.50 = 98499.50.
  EXPECT_EQ(Money(FieldText(f.dataset1, "Precio_pactado")), "98499.5");

  // Scheduled: no instalments is refused and stores nothing; then three.
  ShowTab("tabDatosProgramacion");
  d.Set("ediPagoFirma", "10000");
  d.Set("ediFechaPrimerPago", "2025-01-31");
  d.Set("cboFrecuencia", "Mensual");
  // Zero is tried first, while the schedule is still empty, so the check that follows shows that
  // the refusal wrote nothing, not even the row of the signing payment.
  d.Set("ediNumeroPagos", "0");
  Fire("BtnCorrida", "click");
  EXPECT_EQ(Alert(), "Debe indicar el número de pagos");
  EXPECT_TRUE(Schedule(id).empty());
  d.App().CloseDialog();
  d.Set("ediNumeroPagos", "3");
  Fire("BtnCorrida", "click");
  // After the 10000 at signing, 88499.50 is left for three payments. A third is 29499.83, so the
  // first two are 29500 and the last takes what remains, 29499.50. Row 0 is the payment at
  // signing, undated because the contract has no signing date yet. From 31 January the dates go to
  // 28 February and then stay on the 28th.
  EXPECT_EQ(Plain(Schedule(id)), (Rows{"0|-|10000", "1|2025-01-31|29500", "2|2025-02-28|29500",
                                       "3|2025-03-28|29499.5"}));
  // The computed text and the box on the page are checked separately, since the box only agrees if
  // the calculation also refreshed it.
  EXPECT_EQ(f.DiferenciaText(), "0.00");
  EXPECT_EQ(d.Get<web::TIWEdit>("txtDiferencia").Text, "0.00");
  // Recalculating replaces every row.
  Fire("BtnCorrida", "click");
  // Row 0 and three instalments; eight rows would mean that the second calculation had added to
  // the first.
  EXPECT_EQ(Schedule(id).size(), 4u);

  // The buyer linked twice is one row.
  ShowTab("tabFirmas");
  for (int i = 0; i < 2; ++i) {
    // The partners' list belongs to another library: its choice as it lands.
    if (!f.datasetLinkId.Active()) f.datasetLinkId.Open();
    // The first pass inserts the link row and the second edits the same one, so the handler below
    // receives the same partner twice.
    if (f.datasetLinkId.IsEmpty()) f.datasetLinkId.Insert();
    else f.datasetLinkId.Edit();
    f.datasetLinkId.FieldByName("Link_Id").SetAsString("e1");
    f.datasetLinkId.Post();
    f.linkClientesAfterSelect();
  }
  EXPECT_EQ(kit.Rows("SELECT [Contacto] FROM *database*.[xx_clientes_firma] WHERE [Id_Contrato]='" + id + "'"),
            Rows{"e1"});
  // The buyer's category and shares, typed on "Editar", are saved with the contract.
  const std::string client =
      kit.Rows("SELECT [Id] FROM *database*.[xx_clientes_firma] WHERE [Id_Contrato]='" + id + "'").at(0);
  Fire("gridClientes", "select", client);
  ShowTab("pageEditar", "tabsClientes");
  d.Set("cboCategoria", "Copropietario");
  d.Set("ediPorcentajeEsc", "50");
  // The contract's own save must also store the buyer's row that is still being edited, and then
  // take the buyer tabs back to their first page.
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(kit.Rows("SELECT [Categoria],[Porcentaje_Esc] FROM *database*.[xx_clientes_firma] WHERE [Id]='" + client +
                     "'"),
            Rows{"Copropietario|50"});
  EXPECT_EQ(d.Get<web::TIWTabs>("tabsClientes").ActivePage, 0);

  // "Firmado" without a signing date: stored, not signed, not numbered.
  ShowTab("tabContratos");
  d.Set("cboStatusContrato", "Firmado");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(Alert(), "Debe indicar la fecha de firma del contrato");
  EXPECT_EQ(Contract(id, "[Status_contrato],[Numero_Contrato]"), "Firmado|");
  d.App().CloseDialog();

  // With the date: the largest number of every company plus one, the
  // property sold, the journal of a dwelling booked.
  d.Set("ediFechaFirma", "2025-01-10");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(Alert(), "Se generó la póliza correspondiente.");
  // 57 + 1: the largest number is kX's, in the other company. Status 10 is what marks the contract
  // as signed, beside the text in Status_contrato; the earlier attempt had stored only the text.
  EXPECT_EQ(Contract(id, "[Status],[Status_contrato],[Numero_Contrato]"), "10|Firmado|58");
  EXPECT_EQ(Property("pA"), "Vendido");
  // An Apartamento books the Firmado template; the Id after the name comes from the template's own
  // query.
  EXPECT_EQ(kit.Rows("SELECT [Description] FROM *database*.[gl_journals_master]"), Rows{"Firmado " + id});
  // Signed: read-only, no save offered.
  EXPECT_FALSE(d.Get<web::TIWButton>("btnToolBarPost").Enabled);
  EXPECT_EQ(Journals(), 1u);
}

// Everything here happens in one database, so numbers and journals carry over from block to block:
// k2 takes 58, the new contract 59, and the single journal counted at the end is k2's.
TEST_F(ContractFormsTest, WhatKeepsAContractFromSigningAndWhatNumbersIt) {
  // 100 + 899.99 = 999.99 against the agreed price of 1000: a difference of one cent, enough to
  // stop the signature.
  kit.Exec("INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],[No_Pago],"
           "[Importe_Total],[Cargos],[Abonos],[Status]) VALUES ('s0','c1','k2',0,100,100,0,0),"
           "('s1','c1','k2',1,899.99,899.99,0,0)");
  // A date not typed aaaa-mm-dd is refused, naming its box, before anything is stored.
  Open("k2");
  d.Set("cboStatusContrato", "Firmado");
  d.Set("ediFechaFirma", "01/02/2025");
  // Calls the driver directly because an error notification is the expected outcome, which Fire
  // would report as a failure.
  auto refused = d.Fire("btnToolBarPost", "click");
  ASSERT_FALSE(refused.Notifications.empty());
  EXPECT_NE(refused.Notifications[0].Text.find("Fecha Firma"), std::string::npos) << refused.Notifications[0].Text;
  EXPECT_EQ(Contract("k2", "[Status],[Status_contrato],COALESCE([Numero_Contrato],0)"), "0|Borrador|0");
  struct Case {
    const char *what, *fix, *status, *date, *alert, *stored;
  } cases[] = {
      {"a difference of 0.01", "", "Firmado", "2025-02-01", "La programación de cobros tiene diferencias. Verifique",
       "0|Borrador|0"},
      {"no difference, En Firma: numbered, not signed",
       "UPDATE *database*.[xx_programacion_de_cobros] SET [Importe_Total]=900,[Cargos]=900 WHERE [Id]='s1'",
       "En Firma", "", "", "0|En Firma|58"},
      {"Firmado with its number: a Bodega books Firmaiva", "", "Firmado", "2025-02-01",
       "Se generó la póliza correspondiente.", "10|Firmado|58"},
  };
  // The cases follow one another on the same contract: the second one's statement raises the row
  // to 900, which settles the difference for the third as well, and the third must keep the 58
  // given by the second instead of drawing another number.
  for (const auto& c : cases) {
    if (*c.fix) kit.Exec(c.fix);
    Open("k2");
    d.Set("cboStatusContrato", c.status);
    d.Set("ediFechaFirma", c.date);
    Fire("btnToolBarPost", "click");
    // "En Firma" expects an empty alert: the number is given without a dialog.
    EXPECT_EQ(Alert(), c.alert) << c.what;
    EXPECT_EQ(Contract("k2", "[Status],[Status_contrato],COALESCE([Numero_Contrato],0)"), c.stored) << c.what;
    d.App().CloseDialog();
  }
  EXPECT_EQ(kit.Rows("SELECT [Description] FROM *database*.[gl_journals_master]"), Rows{"Firmaiva k2"});
  EXPECT_EQ(Property("pB"), "Vendido");

  // A new contract saved "En Firma" before it was ever stored stays
  // unnumbered; the next save numbers it.
  kit.OpenList<TfrmContratosQuery>(d);
  Fire("gridDataQuery", "btn", "add");
  // Taken from the open dataset, as the contract has no row in the database yet.
  const std::string fresh = FieldText(Edit().dataset1, "Id");
  d.Set("cboStatusContrato", "En Firma");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(Contract(fresh, "[Status_contrato],COALESCE([Numero_Contrato],0)"), "En Firma|0");
  Fire("btnToolBarPost", "click");
  // 58 already went to k2, so the next number is 59.
  EXPECT_EQ(Contract(fresh, "[Status_contrato],[Numero_Contrato]"), "En Firma|59");

  // A journal that fails leaves the contract unsigned, its property
  // available, and says why: the signature and its journal go together.
  kit.Exec("DELETE FROM *database*.[journals_config] WHERE [Id]='Firmado'");
  // k3's property is a Casa, which needs the template just deleted, so the signature gets as far
  // as its journal and fails there.
  Open("k3");
  // One payment of the full 330000 matches the agreed price, so the check on differences passes
  // and only the journal can stop the save.
  kit.Exec("INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],[No_Pago],"
           "[Importe_Total],[Cargos],[Abonos],[Status]) VALUES ('t1','c1','k3',1,330000,330000,0,0)");
  d.Set("cboStatusContrato", "Firmado");
  d.Set("ediFechaFirma", "2025-02-01");
  auto a = d.Fire("btnToolBarPost", "click");
  // rfind with position 0 tests the beginning of the text; the reason that follows the fixed words
  // is left open.
  EXPECT_EQ(Alert().rfind("Error al generar la póliza. ", 0), 0u) << Alert();
  for (const auto& n : a.Notifications) EXPECT_NE(n.Text, "Guardado");
  // Back to the state before the save, with its old number 41: even the status text, which a
  // refusal for a missing date does store, is undone here.
  EXPECT_EQ(Contract("k3", "[Status],[Status_contrato],[Numero_Contrato]"), "0|En Firma|41");
  EXPECT_EQ(Property("pC"), "Disponible");
  EXPECT_EQ(Journals(), 1u);
}

// Every event of the contract editor that writes more than one row, broken
// at each of its writes in turn: the contract, its schedule, its property,
// its additional items and its journals stay as they were and the user is
// told; the last run, unbroken, leaves the whole result.
struct TContractEvent {
  const char* what;
  // The tables that are compared after a broken run. A table the event writes but that is not
  // named here could keep half a result unnoticed.
  std::vector<std::string> tables;
  std::function<void()> arrange;      // with the form open
  std::function<std::string()> fire;  // what the user was told
  std::string told;                   // ... in the unbroken run
  // Checks on the stored rows, run once after the unbroken run.
  std::function<void()> full;
};

// The parameter is a position in the list from Events(), not the event itself: the events capture
// the fixture and need its seeded database, neither of which exists when the parameters are
// generated.
class ContractEventTest : public ContractFormsTest, public ::testing::WithParamInterface<int> {
 protected:
  // The event as the kit runs it: on k2's editor (or where its steps go).
  testkit::TAllOrNothing OnTheKit(const TContractEvent& c) {
    testkit::TAllOrNothing e;
    // The change log goes with the rows it tells of.
    e.Tables = c.tables;
    e.Tables.push_back("log_updates");
    // Both lambdas depend on `c`: this one holds a reference to it, so the list of events must
    // outlive the returned object, and the tests keep it in a local variable for that reason. k2
    // is opened first in every run; an event on another contract moves on from there in its own
    // steps.
    e.Arrange = [this, &c]() -> TKVRUserSession& {
      Open("k2");
      c.arrange();
      return kit.Data(d.App()).KVRUserSession();
    };
    e.Event = c.fire;
    return e;
  }
  std::vector<TContractEvent> Events() {
    // Seeds rows with fixed Ids as well as building the list, so it is called once per test. 100 +
    // 500 + 400 equals k2's price of 1000, which lets the signature event pass the check on
    // differences.
    kit.Exec("INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],[No_Pago],"
             "[Fecha_Vencimiento],[Importe_Total],[Cargos],[Abonos],[Status]) VALUES "
             "('s0','c1','k2',0,'2025-01-01',100,100,0,0),('s1','c1','k2',1,'2025-02-01',500,500,0,0),"
             "('s2','c1','k2',2,'2025-03-01',400,400,0,0)");
    // k4, a draft holding the parking place; k1 signed with one charged item.
    kit.Exec("INSERT INTO *database*.[xx_contratos] ([Id],[Company],[Numero_Contrato],[Status],[Status_contrato],"
             "[id_inmueble]) VALUES ('k4','c1',0,0,'Borrador','pE')");
    // Additional price and signing payment of zero, with no schedule rows under ad1, make the
    // additional difference zero, and the date is set; with these the journal of k1's item is not
    // refused.
    kit.Exec("UPDATE *database*.[xx_contratos] SET [Id_Adicionales]='ad1',[Fecha_Firma_Adicionales]='2025-01-10',"
             "[Precio_Pactado_Adicionales]=0,[Pago_a_la_firma_Adicionales]=0 WHERE [Id]='k1'");
    kit.Exec("INSERT INTO *database*.[xx_contratos_adicionales] ([Id],[Company],[Id_Master],[Id_Inmueble],"
             "[Precio_pactado],[Aplicar_Costo],[Fecha_aplicacion],[Status]) VALUES "
             "('i1','c1','k1','pE',20000,1,'2025-01-01',0),('i2','c1','k2','pB',50,1,'2025-01-01',0)");
    // The stored totals agree with the only item, i2 at 50, so deleting it must bring them to
    // exactly 0.
    kit.Exec("UPDATE *database*.[xx_contratos] SET [Otros_cargos]=50,[Precio_Pactado_Adicionales]=50,"
             "[Id_Adicionales]='ad2' WHERE [Id]='k2'");
    const std::vector<std::string> journals = {"gl_journals_master", "gl_journals_detail", "gl_batches",
                                               "next_numbers"};
    // Takes the list by value and adds the tables a journal writes, for the events that book one.
    auto with = [&](std::vector<std::string> t) {
      t.insert(t.end(), journals.begin(), journals.end());
      return t;
    };
    // Builds the closure that runs the event later, once per broken write. The captured pointers
    // are to string literals, which last as long as the program.
    auto fire = [this](const char* component, const char* event = "click", const char* param = "") {
      return [this, component, event, param] { return testkit::FireAndConfirm(d, component, event, param); };
    };
    auto numbers = [this](const std::string& master) {
      return kit.Rows("SELECT [Id],[No_Pago] FROM *database*.[xx_programacion_de_cobros] WHERE [Id_master]='" + master +
                      "' ORDER BY [No_Pago]");
    };
    // The order counts: the suites below pick their events by position, so a new event belongs at
    // the end, with the range widened.
    return {
        {"the schedule calculated with the terms",
         {"xx_contratos", "xx_programacion_de_cobros"},
         [this] {
           // k2 has 1000 - 100 = 900 left, three payments of 300. The terms are only typed here,
           // not saved; the calculation has to store them itself.
           ShowTab("tabDatosProgramacion");
           d.Set("ediFechaPrimerPago", "2025-01-31");
           d.Set("cboFrecuencia", "Mensual");
           d.Set("ediNumeroPagos", "3");
         },
         fire("BtnCorrida"), "",
         [this] {
           // The day lost at the month's end stays lost.
           EXPECT_EQ(Plain(Schedule("k2")), (Rows{"0|-|100", "1|2025-01-31|300", "2|2025-02-28|300",
                                                  "3|2025-03-28|300"}));
           // The typed terms were written together with the rows; "Mensual" is kept as the
           // frequency value 1.
           EXPECT_EQ(Contract("k2", "[Numero_de_pagos],[Valor_Frecuencia]"), "3|1");
         }},
        {"a signature with its number, its property and its journal",
         with({"xx_contratos", "xx_inmuebles", "xx_programacion_de_cobros"}),
         [this] {
             d.Set("cboStatusContrato", "Firmado");
           d.Set("ediFechaFirma", "2025-02-01");
         },
         fire("btnToolBarPost"), "Guardado | Se generó la póliza correspondiente.",
         [this] {
           EXPECT_EQ(Contract("k2", "[Status],[Status_contrato],[Numero_Contrato]"), "10|Firmado|58");
           EXPECT_EQ(Property("pB"), "Vendido");
           EXPECT_EQ(kit.Rows("SELECT [Description] FROM *database*.[gl_journals_master]"), Rows{"Firmaiva k2"});
         }},
        {"a schedule row deleted, the others renumbered",
         {"xx_programacion_de_cobros"},
         [this] {
           ShowTab("tabProgramacion");
           // With s1 gone, s2 moves from number 2 to 1. The delete and the renumbering are
           // separate writes, so a break between them would leave a gap.
           Fire("gridCobros", "select", "s1");
         },
         fire("btnDeleteCobros"), "", [this, numbers] { EXPECT_EQ(numbers("k2"), (Rows{"s0|0", "s2|1"})); }},
        {"the property taken from a draft",
         {"xx_contratos"},
         [this] {
           // The picker is opened while arranging, so that only the final choice is the event
           // under test. pE belongs to the draft k4, hence two contracts change: one loses the
           // property and the other gets it.
           Fire("selectinmueble", "click");
           Fire("gridDataQuery", "select", "pE");
         },
         fire("gridDataQuery", "btn", "select"), "",
         [this] {
           EXPECT_EQ(Contract("k4", "COALESCE([id_inmueble],'')"), "");
           EXPECT_EQ(Contract("k2", "[id_inmueble]"), "pE");
         }},
        {"a charged item deleted with the contract's totals",
         {"xx_contratos", "xx_contratos_adicionales"},
         [this] {
           ShowTab("tabAdicionales");
           Fire("gridAdicionales", "select", "i2");
         },
         fire("btnDeleteAdicionales"), "",
         [this] {
           EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[xx_contratos_adicionales] WHERE [Id]='i2'").size(), 0u);
           EXPECT_EQ(Money(Contract("k2", "[Otros_cargos]")), "0");
         }},
        {"an item added with the contract's pending terms",
         {"xx_contratos", "xx_contratos_adicionales"},
         [this] {
           // Typed and left unsaved: adding an item first has to store what is pending in the
           // contract, so the reference and the new item must land together.
           d.Set("ediReferenciaBancaria", "REF-1");
           ShowTab("tabAdicionales");
         },
         fire("btnAddAdicionales"), "",
         [this] {
           // The seeded i2 and the new one.
           EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[xx_contratos_adicionales] WHERE [Id_Master]='k2'").size(),
                     2u);
           EXPECT_EQ(Contract("k2", "[Referencia_bancaria]"), "REF-1");
         }},
        {"the journal of a charged item with its property sold",
         with({"xx_inmuebles", "xx_contratos_adicionales"}),
         [this] {
           // Leaves k2 for the signed contract, the one on which a journal for the items can be
           // booked.
           Open("k1");
           ShowTab("tabAdicionales");
           ShowTab("pageCobrosAdicionales", "TabGridAdicionales");
         },
         fire("btnGeneraPoliza"), "Se generó la póliza correspondiente.",
         [this] {
           EXPECT_EQ(Property("pE"), "Vendido");
           EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[xx_contratos_adicionales] WHERE [Id]='i1'"),
                     Rows{"10"});
           // pE is an Estacionamiento, so its item books the FirmaivaAd template; the name ends
           // with the item's Id, not the contract's.
           EXPECT_EQ(kit.Rows("SELECT [Description] FROM *database*.[gl_journals_master]"), Rows{"FirmaivaAd i1"});
         }},
        {"a signed contract cancelled with its property freed",
         {"xx_contratos", "xx_inmuebles"},
         [this] { Open("k1"); },
         fire("btnToolBarCancel"), "Contrato Cancelado",
         [this] {
           // Cancelling also empties the contract's property, while the property itself goes from
           // sold back to available.
           EXPECT_EQ(Contract("k1", "[Status],[Status_contrato],COALESCE([id_inmueble],'')"), "79|Cancelado|");
           EXPECT_EQ(Property("pS"), "Disponible");
         }},
      };
  }
};

TEST_P(ContractEventTest, IsStoredWholeOrNotAtAll) {
  const std::vector<TContractEvent> events = Events();
  const TContractEvent& c = events.at(static_cast<size_t>(GetParam()));
  SCOPED_TRACE(c.what);
  const auto r = testkit::AllOrNothing(kit, OnTheKit(c));
  EXPECT_EQ(r.Told, c.told);
  // An event with a single write could not be left half done, so this makes sure that the test had
  // something to break.
  EXPECT_GT(r.Writes, 1);
  c.full();
}

// The end is exclusive: positions 0 to 7, the eight events of the list. An event added without
// raising it would not be run.
INSTANTIATE_TEST_SUITE_P(EveryEvent, ContractEventTest, ::testing::Range(0, 8));

// The contract's schedule built, an item added and the cancellation, each
// ended by a crash at one of its writes: all of it or none (the signature's
// crash test is below).
class ContractEventCrashTest : public ContractEventTest {};

TEST_P(ContractEventCrashTest, IsStoredWholeOrNotAtAll) {
  const std::vector<TContractEvent> events = Events();
  const TContractEvent& c = events.at(static_cast<size_t>(GetParam()));
  SCOPED_TRACE(c.what);
  testkit::CrashAllOrNothing(kit, OnTheKit(c), c.full, 2);
}

// Positions in Events(): 0 the schedule, 5 the added item, 7 the cancellation. They have to be
// adjusted if the list is reordered.
INSTANTIATE_TEST_SUITE_P(LargestEvents, ContractEventCrashTest, ::testing::Values(0, 5, 7));

// In restructuring: a row added and renumbered by due date, a row deleted
// and the rest renumbered, and the save that signs the contract again.
TEST_F(ContractFormsTest, EachRestructuringEventIsStoredWholeOrNotAtAll) {
  // s0 is settled, with 100 paid of 100 and status 10; the three rows together match k2's price of
  // 1000.
  kit.Exec("INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],[No_Pago],"
           "[Fecha_Vencimiento],[Importe_Total],[Cargos],[Abonos],[Status]) VALUES "
           "('s0','c1','k2',0,'2025-01-01',100,100,100,10),('s1','c1','k2',1,'2025-02-01',500,500,0,0),"
           "('s2','c1','k2',2,'2025-03-01',400,400,0,0)");
  // Status 5 is what opens the restructuring tab, even though the text still says "Firmado".
  kit.Exec("UPDATE *database*.[xx_contratos] SET [Status]=5,[Status_contrato]='Firmado',[Numero_Contrato]=7 "
           "WHERE [Id]='k2'");
  struct Case {
    const char *what, *component;
    std::string select;
    Rows numbers;
  } cases[] = {
      {"a row deleted", "btnDeleteReestructura", "s1", {"s0|0", "s2|1"}},
      // Due today, after the others.
      {"a row added", "btnInsertReestructura", "", {"s0|0", "s2|1", "new|2"}},
  };
  // The cases build on each other: the first ends with s1 deleted for good, which is why the
  // second expects only s0, s2 and the new row.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::TAllOrNothing e;
    e.Tables = {"xx_programacion_de_cobros", "log_updates"};
    e.Arrange = [&]() -> TKVRUserSession& {
      Open("k2");
      ShowTab("tabReestructura");
      // Adding needs no selected row, so that case leaves the Id empty.
      if (!c.select.empty()) Fire("gridReestructura", "select", c.select);
      return kit.Data(d.App()).KVRUserSession();
    };
    e.Event = [&] { return testkit::FireAndConfirm(d, c.component); };
    const auto r = testkit::AllOrNothing(kit, e);
    EXPECT_EQ(r.Told, "");
    EXPECT_GT(r.Writes, 1);
    // The added row gets a generated Id, so any Id that was not seeded is shown as "new" to make
    // the result comparable.
    const Rows stored = kit.Rows("SELECT CASE WHEN [Id] IN ('s0','s1','s2') THEN [Id] ELSE 'new' END,[No_Pago] FROM "
                                 "*database*.[xx_programacion_de_cobros] WHERE [Id_master]='k2' ORDER BY [No_Pago]");
    EXPECT_EQ(stored, c.numbers);
  }
}

// The signature ended by a crash at one of its writes: the database holds
// the draft as it was or the signed contract with its journal.
TEST_F(ContractFormsTest, ASignatureEndedByACrashIsStoredWholeOrNotAtAll) {
  // 100 + 900 = 1000, the agreed price, so nothing but the crash keeps the contract from being
  // signed.
  kit.Exec("INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],[No_Pago],"
           "[Importe_Total],[Cargos],[Abonos],[Status]) VALUES ('s0','c1','k2',0,100,100,0,0),"
           "('s1','c1','k2',1,900,900,0,0)");
  testkit::TAllOrNothing e;
  // Everything a signature touches, down to the counter of the journal numbers and the change log;
  // a table left out could differ after the crash without being noticed.
  e.Tables = {"xx_contratos",       "xx_inmuebles", "xx_programacion_de_cobros", "gl_journals_master",
              "gl_journals_detail", "gl_batches",   "next_numbers",              "log_updates"};
  e.Arrange = [&]() -> TKVRUserSession& {
    Open("k2");
    d.Set("cboStatusContrato", "Firmado");
    d.Set("ediFechaFirma", "2025-02-01");
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] { return testkit::FireAndConfirm(d, "btnToolBarPost"); };
  testkit::CrashAllOrNothing(kit, e, [&] {
    EXPECT_EQ(Contract("k2", "[Status],[Numero_Contrato]"), "10|58");
    EXPECT_EQ(Property("pB"), "Vendido");
    EXPECT_EQ(kit.Rows("SELECT [Description] FROM *database*.[gl_journals_master]"), Rows{"Firmaiva k2"});
  });
}

// The contract's amounts read as every money box reads money: a text that
// is no amount in the user's format is refused saying why, and nothing is
// stored; a grouped amount is taken. Rates stay plain numbers with their
// decimals.
TEST_F(ContractFormsTest, TheContractsMoneyBoxesTakeOnlyAmounts) {
  Open("k2");
  const std::string before = Contract("k2", "[Importe_descuento],[Pago_a_la_firma],[Deposito_garantia]");
  // Each entry pairs a text that is no amount with the reason the user must read. The discount is
  // checked as soon as its box changes, the other three boxes only when the contract is saved.
  for (const auto& [typed, why] : testkit::NoAmounts()) {
    d.Set("ediImporteDescto", typed);
    auto a = d.Fire("ediImporteDescto", "change");
    ASSERT_FALSE(a.Notifications.empty()) << typed;
    EXPECT_EQ(a.Notifications[0].Text, "Error: importe no válido en Importe Descuento: " + why);
    ShowTab("tabDatosProgramacion");
    for (const auto& [box, caption] : {std::pair{"ediPagoFirma", "Pago a la Firma"},
                                        std::pair{"ediDepositoGarantia", "Depósito en garantía"},
                                        std::pair{"ediImporteLiquidacion", "Importe Liquidación"}}) {
      // Opened anew for each box, so that it is the only one with a bad text and the first
      // notification must name it, not one left over from the previous turn.
      Open("k2");
      ShowTab("tabDatosProgramacion");
      d.Set(box, typed);
      a = d.Fire("btnToolBarPost", "click");
      ASSERT_FALSE(a.Notifications.empty()) << box << " " << typed;
      EXPECT_EQ(a.Notifications[0].Text, std::string("Error: importe no válido en ") + caption + ": " + why);
    }
    // Drops the refused text before the next discount is typed.
    Open("k2");
  }
  EXPECT_EQ(Contract("k2", "[Importe_descuento],[Pago_a_la_firma],[Deposito_garantia]"), before);
  ShowTab("tabDatosProgramacion");
  d.Set("ediPagoFirma", "1,500.50");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(Money(Contract("k2", "[Pago_a_la_firma]")), "1500.5");
  // A rate keeps the decimals an amount box would refuse; it takes no
  // exponent or hexadecimal either.
  Open("k2");
  d.Set("ediTipoCambio", "17.123456");
  Fire("btnToolBarPost", "click");
  // Nine characters are the number with its six decimals; zeros the database may add after them
  // are ignored.
  EXPECT_EQ(Contract("k2", "[Tipo_de_cambio]").substr(0, 9), "17.123456");
  // An exponent, a hexadecimal number, and seven decimals, one more than the box takes.
  for (const char* typed : {"1e3", "0x1A", "17.1234567"}) {
    Open("k2");
    d.Set("ediTipoCambio", typed);
    EXPECT_EQ(d.Fire("btnToolBarPost", "click").Notifications.at(0).Kind, web::NotifyKind::Error) << typed;
  }
  EXPECT_EQ(Contract("k2", "[Tipo_de_cambio]").substr(0, 9), "17.123456");
  // Shown with its six decimals, right-aligned.
  Open("k2");
  const std::string html = d.ActiveForm()->RenderHtml();
  const size_t box = html.find("id=\"ediTipoCambio\"");
  ASSERT_NE(box, std::string::npos);
  // This piece starts at the id, so the value and the class are found only if they are rendered
  // after it in the tag.
  const std::string tag = html.substr(box, html.find('>', box) - box);
  EXPECT_NE(tag.find("value=\"17.123456\""), std::string::npos) << tag;
  EXPECT_NE(tag.find("text-end"), std::string::npos) << tag;
}

// Whether a property can be taken depends on the contract that holds it: the draft k2 gives it up,
// while k3, already "En Firma", keeps it.
TEST_F(ContractFormsTest, ThePropertyChosenAndTheContractCancelled) {
  kit.OpenList<TfrmContratosQuery>(d);
  Fire("gridDataQuery", "btn", "add");
  auto& f = Edit();
  // Held by an unsigned contract: taken from it.
  Pick("selectinmueble", "pB");
  const std::string id = FieldText(f.dataset1, "Id");
  EXPECT_EQ(Contract("k2", "COALESCE([id_inmueble],'')"), "");
  EXPECT_EQ(Contract(id, "[id_inmueble]"), "pB");
  // Held by a contract "En Firma": this one keeps none, the conflict is shown.
  Pick("selectinmueble", "pC");
  EXPECT_EQ(Alert(), "EL inmueble esta asignado al contrato 41. Verifique");
  // The refused choice also costs this contract the pB it had before: it ends up without a
  // property.
  EXPECT_EQ(Contract(id, "COALESCE([id_inmueble],'')"), "");
  EXPECT_EQ(Contract("k3", "[id_inmueble]"), "pC");
  d.App().CloseDialog();

  // A signed contract cancelled: its property free again; a user without
  // the letter C is refused.
  kit.Letters("frmContratosEdit", "AEID");
  Open("k1");
  EXPECT_FALSE(d.Get<web::TIWButton>("btnToolBarCancel").Enabled);
  EXPECT_EQ(Contract("k1", "[Status]"), "10");
  kit.Letters("frmContratosEdit", "AEIDC");
  Open("k1");
  EXPECT_FALSE(d.Get<web::TIWButton>("btnToolBarApprove").Enabled);
  Fire("btnToolBarCancel", "click");
  // The click only asks; nothing is cancelled until the question is answered with yes.
  auto a = d.Confirm(true);
  EXPECT_EQ(Contract("k1", "[Status],[Status_contrato],COALESCE([id_inmueble],'')"), "79|Cancelado|");
  EXPECT_EQ(Property("pS"), "Disponible");
  ASSERT_FALSE(a.Notifications.empty());
  EXPECT_EQ(a.Notifications.back().Text, "Contrato Cancelado");
  EXPECT_FALSE(d.Get<web::TIWButton>("btnToolBarCancel").Enabled);
}

TEST_F(ContractFormsTest, HandEditingTheScheduleAndRestructuringIt) {
  kit.Exec("INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],[No_Pago],"
           "[Fecha_Vencimiento],[Importe_Total],[Cargos],[Abonos],[Status]) VALUES "
           "('s0','c1','k2',0,'2025-01-01',100,100,100,10),('s1','c1','k2',1,'2025-02-01',500,500,0,0),"
           "('s2','c1','k2',2,'2025-03-01',400,400,0,0)");
  Open("k2");
  auto& f = Edit();
  // The restructuring tab is not offered outside status 5.
  EXPECT_FALSE(d.Get<web::TIWTabPage>("tabReestructura").Visible);
  ShowTab("tabProgramacion");
  // 1000 - (100 + 500 + 400) = 0.
  EXPECT_EQ(d.Get<web::TIWEdit>("txtDiferenciaCobros").Text, "0.00");
  // A settled row is not deleted here.
  Fire("gridCobros", "select", "s0");
  Fire("btnDeleteCobros", "click");
  EXPECT_EQ(Alert(), "El registro no puede ser eliminado ya que esta saldado");
  d.App().CloseDialog();
  // A row added by hand is 99 until the sums renumber the list.
  f.btnInsertCobrosClick();
  EXPECT_EQ(kit.Rows("SELECT [No_Pago] FROM *database*.[xx_programacion_de_cobros] WHERE [Id_master]='k2' AND "
                     "[Importe_Total]=0"),
            Rows{"99"});
  // Recalculating the sums also renumbers: the 99 sorts last and becomes 3.
  f.calcula_suma_pagos();
  EXPECT_EQ(kit.Rows("SELECT [No_Pago] FROM *database*.[xx_programacion_de_cobros] WHERE [Id_master]='k2' ORDER BY "
                     "[No_Pago]"),
            (Rows{"0", "1", "2", "3"}));
  // Row 0 changed: the contract's signing payment follows; a negative
  // difference is shown in red.
  Fire("gridCobros", "select", "s0");
  d.Set("ediPago", "300");
  Fire("ediPago", "change");
  // The signing payment is kept twice, in row 0 and in the contract, and both must agree; the
  // difference then becomes 1000 - 300 - (500 + 400) = -200.
  EXPECT_EQ(Money(Contract("k2", "[Pago_a_la_firma]")), "300");
  EXPECT_EQ(f.DiferenciaText(), "-200.00");
  EXPECT_EQ(d.Get<web::TIWEdit>("txtDiferenciaCobros").Css, "text-danger");
  // Row 0 is left out of the sum.
  EXPECT_EQ(d.Get<web::TIWEdit>("txtSumaParcialidades").Text, "900.00");

  // In restructuring the settled row goes, and an added row takes its place by due date.
  kit.Exec("UPDATE *database*.[xx_contratos] SET [Status]=5,[Status_contrato]='Firmado' WHERE [Id]='k2'");
  // The form works out which tab to offer when it loads, so the contract is reopened after its
  // status was changed directly.
  Open("k2");
  EXPECT_TRUE(d.Get<web::TIWTabPage>("tabReestructura").Visible);
  EXPECT_FALSE(d.Get<web::TIWTabPage>("tabProgramacion").Visible);
  ShowTab("tabReestructura");
  // The same row that the schedule tab refused to delete because it is settled.
  Fire("gridReestructura", "select", "s0");
  Fire("btnDeleteReestructura", "click");
  EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[xx_programacion_de_cobros] WHERE [Id]='s0'").size(), 0u);
  // The zero amount still marks the row added by hand; an early date should bring it to the front
  // at the next renumbering.
  kit.Exec("UPDATE *database*.[xx_programacion_de_cobros] SET [Fecha_Vencimiento]='2020-01-01' WHERE "
           "[Importe_Total]=0");
  Fire("btnInsertReestructura", "click");
  const Rows order = kit.Rows("SELECT [No_Pago],[Importe_Total] FROM *database*.[xx_programacion_de_cobros] WHERE "
                              "[Id_master]='k2' ORDER BY [No_Pago]");
  // s1, s2, the row added by hand and the one just inserted. Asserted, because the next check
  // reads the first row.
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(Money(order[0].substr(2)), "0");  // the row dated 2020 comes first
  // A schedule that matches its price signs the contract again.
  kit.Exec("UPDATE *database*.[xx_programacion_de_cobros] SET [Importe_Total]=0,[Cargos]=0 WHERE [Id_master]='k2'");
  // The 300 set as the signing payment and this 700 make up the price of 1000.
  kit.Exec("UPDATE *database*.[xx_programacion_de_cobros] SET [Importe_Total]=700,[Cargos]=700 WHERE [Id]='s1'");
  Open("k2");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(Contract("k2", "[Status],[Status_contrato]"), "10|Firmado");
  // Signing again after a restructuring books no journal.
  EXPECT_EQ(Journals(), 0u);
}

TEST_F(ContractFormsTest, AdditionalPropertiesTheirTotalsScheduleAndJournal) {
  Open("k2");
  auto& f = Edit();
  ShowTab("tabAdicionales");
  // No additional key yet: the calculation is refused.
  ShowTab("pageDatosAdicionales", "TabGridAdicionales");
  Fire("btnCalculaProgAdicionales", "click");
  EXPECT_EQ(Alert(), "Agregue primero un inmueble adicional");
  d.App().CloseDialog();
  ShowTab("pageCuadricula", "TabGridAdicionales");
  Fire("btnAddAdicionales", "click");
  // The first item creates the key that ties the items' own schedule to the contract; without it
  // there is nothing to attach the rows to, hence the refusal above.
  const std::string key = Contract("k2", "[Id_Adicionales]");
  ASSERT_FALSE(key.empty());
  // A property that is another contract's main property is refused.
  Pick("btnSelectAdicionalInmueble", "pE");
  // Set directly in the table, so that the conflict appears after this item has already chosen pE
  // once.
  kit.Exec("UPDATE *database*.[xx_contratos] SET [id_inmueble]='pE' WHERE [Id]='k3'");
  // Left pending while the picker is opened and the choice refused; the price must survive that
  // and be stored when the page is left.
  d.Set("ediPrecioPactadoAd", "100");
  Fire("btnSelectAdicionalInmueble", "click");
  auto* picker = dynamic_cast<TfrmTemplateQuery3*>(d.ActiveForm());
  ASSERT_NE(picker, nullptr);
  Fire("gridDataQuery", "select", "pE");
  Fire("gridDataQuery", "btn", "select");
  EXPECT_EQ(Alert(), "EL inmueble esta asignado a otro contrato. Verifique");
  d.App().CloseDialog();
  // Gives k3 its own property back, so that the conflict does not affect the later steps.
  kit.Exec("UPDATE *database*.[xx_contratos] SET [id_inmueble]='pC' WHERE [Id]='k3'");
  ShowTab("pageCuadricula", "TabGridAdicionales");  // leaving the page stores the item
  EXPECT_EQ(kit.Rows("SELECT [Id_Inmueble],[Precio_pactado],[Aplicar_Costo] FROM "
                     "*database*.[xx_contratos_adicionales] WHERE [Id_Master]='k2'").size(), 1u);
  // The second item reuses the key; charged at 50: the totals are 150.
  Fire("btnAddAdicionales", "click");
  EXPECT_EQ(Contract("k2", "[Id_Adicionales]"), key);
  d.Set("ediPrecioPactadoAd", "50");
  d.SetChecked("chkAplicarCosto", true);
  // pB is the main property of k2 itself; the refusal above was about another contract's.
  Pick("btnSelectAdicionalInmueble", "pB");
  // 100 for the first item plus 50 for the second.
  EXPECT_EQ(Money(Contract("k2", "[Otros_cargos]")), "150");
  EXPECT_EQ(Money(Contract("k2", "[Precio_Pactado_Adicionales]")), "150");
  // Ordered by price, the charged item at 50 comes first and the one at 100 second; the two Ids
  // are cut out below on that assumption.
  const Rows items = kit.Rows("SELECT [Id],[Aplicar_Costo] FROM *database*.[xx_contratos_adicionales] WHERE "
                              "[Id_Master]='k2' ORDER BY [Precio_pactado]");
  ASSERT_EQ(items.size(), 2u);
  const std::string charged = items[0].substr(0, items[0].find('|'));
  const std::string free = items[1].substr(0, items[1].find('|'));
  EXPECT_EQ(items[0].substr(charged.size()), "|1");

  // Its schedule, built on the additional terms.
  ShowTab("pageDatosAdicionales", "TabGridAdicionales");
  d.Set("ediFechaPrimerPagoAd", "2025-03-31");
  d.Set("ediFechaFirmaAd", "2025-03-01");
  d.Set("cboFrecuenciaAd", "Bimestral");
  d.Set("ediNumeroPagosAd", "2");
  Fire("btnCalculaProgAdicionales", "click");
  // The total of 150 gives two payments of 75, and row 0 is the additional signing payment, zero,
  // on its own signing date. From 31 March two months lead to 30 May, not the 31st: the step
  // passes through April, where the last day is lost and not regained.
  EXPECT_EQ(Plain(Schedule(key)), (Rows{"0|2025-03-01|0", "1|2025-03-31|75", "2|2025-05-30|75"}));
  EXPECT_EQ(f.DiferenciaAdicionalesText(), "0.00");
  EXPECT_EQ(d.Get<web::TIWTabs>("TabGridAdicionales").ActiveCaption(), "Programacion de Cobros Adicionales");
  // A row changed by hand is stored at once; the difference follows, in red below zero.
  const std::string second =
      kit.Rows("SELECT [Id] FROM *database*.[xx_programacion_de_cobros] WHERE [Id_master]='" + key + "' AND "
               "[No_Pago]=2").at(0);
  Fire("gridCobrosAdicionales", "select", second);
  d.Set("ediPagoAd", "80");
  Fire("ediPagoAd", "change");
  EXPECT_EQ(Money(kit.Rows("SELECT [Cargos] FROM *database*.[xx_programacion_de_cobros] WHERE [Id]='" + second + "'")
                      .at(0)),
            "80");
  // The rows now add up to 75 + 80 = 155 against 150.
  EXPECT_EQ(f.DiferenciaAdicionalesText(), "-5.00");
  EXPECT_EQ(d.Get<web::TIWEdit>("txtDiferenciaCobrosAd").Css, "text-danger");
  d.Set("ediPagoAd", "75");
  Fire("ediPagoAd", "change");
  EXPECT_EQ(f.DiferenciaAdicionalesText(), "0.00");

  // Journal: "En Firma" does nothing; signed, one entry per charged item, once.
  kit.Exec("UPDATE *database*.[xx_contratos] SET [Status_contrato]='En Firma' WHERE [Id]='k2'");
  Open("k2");
  ShowTab("tabAdicionales");
  ShowTab("pageCobrosAdicionales", "TabGridAdicionales");
  EXPECT_FALSE(d.Get<web::TIWButton>("btnGeneraPoliza").Enabled);
  // Signed without the additional signing date, or with a difference: refused with its alert.
  struct Refusal {
    const char *fix, *alert;
  } refusals[] = {
      {"UPDATE *database*.[xx_contratos] SET [Fecha_Firma_Adicionales]=NULL WHERE [Id]='k2'",
       "Debe indicar la fecha de firma de los ADICIONALES"},
      {"UPDATE *database*.[xx_contratos] SET [Fecha_Firma_Adicionales]='2025-03-01',[Precio_Pactado_Adicionales]=151 "
       "WHERE [Id]='k2'",
       "La programación de cobros ADICIONALES tiene diferencias. Verifique"},
  };
  // Each round signs the contract directly in the table and then spoils one thing. The second
  // statement puts back the date that the first removed and raises the total to 151 against rows
  // of 150, so that only the difference is left to refuse.
  for (const auto& r : refusals) {
    kit.Exec("UPDATE *database*.[xx_contratos] SET [Status_contrato]='Firmado',[Status]=10,[Numero_Contrato]=9 WHERE "
             "[Id]='k2'");
    kit.Exec(r.fix);
    Open("k2");
    ShowTab("tabAdicionales");
    ShowTab("pageCobrosAdicionales", "TabGridAdicionales");
    Fire("btnGeneraPoliza", "click");
    EXPECT_EQ(Alert(), r.alert);
    d.App().CloseDialog();
  }
  EXPECT_EQ(Journals(), 0u);
  // Back to the total the schedule adds up to, with the date already in place: now nothing stands
  // in the way of the journal.
  kit.Exec("UPDATE *database*.[xx_contratos] SET [Precio_Pactado_Adicionales]=150 WHERE [Id]='k2'");
  kit.Exec("UPDATE *database*.[xx_contratos] SET [Status_contrato]='Firmado',[Status]=10,[Numero_Contrato]=9 WHERE "
           "[Id]='k2'");
  Open("k2");
  ShowTab("tabAdicionales");
  ShowTab("pageCobrosAdicionales", "TabGridAdicionales");
  Fire("btnGeneraPoliza", "click");
  EXPECT_EQ(Alert(), "Se generó la póliza correspondiente.");
  // Only the charged item is booked, but both properties count as sold. pB is a Bodega, so the
  // template is FirmaivaAd.
  EXPECT_EQ(kit.Rows("SELECT [Description] FROM *database*.[gl_journals_master]"), Rows{"FirmaivaAd " + charged});
  EXPECT_EQ(Property("pB"), "Vendido");
  EXPECT_EQ(Property("pE"), "Vendido");
  d.App().CloseDialog();
  // A repeated click must find the item already booked and add nothing.
  Fire("btnGeneraPoliza", "click");
  EXPECT_EQ(Journals(), 1u);
  // Signed: the items are not deleted.
  ShowTab("pageCuadricula", "TabGridAdicionales");
  EXPECT_FALSE(d.Get<web::TIWButton>("btnDeleteAdicionales").Enabled);

  // Deleting while editable: the charged item lowers the totals, the other not.
  kit.Exec("UPDATE *database*.[xx_contratos] SET [Status_contrato]='Borrador',[Status]=0 WHERE [Id]='k2'");
  // The order matters for the totals: the uncharged item leaves 150 as it is, then the charged one
  // takes off its 50, leaving 100.
  for (const auto& [item, total] : {std::pair{free, "150"}, std::pair{charged, "100"}}) {
    Open("k2");
    ShowTab("tabAdicionales");
    Fire("gridAdicionales", "select", item);
    Fire("btnDeleteAdicionales", "click");
    d.Confirm(true);
    EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[xx_contratos_adicionales] WHERE [Id]='" + item + "'").size(), 0u);
    EXPECT_EQ(Money(Contract("k2", "[Otros_cargos]")), total) << item;
  }
}

// A report definition of this test: the schedule on a one-sheet workbook.
std::string ScheduleWorkbook() {
  report::Workbook wb;
  report::Sheet& s = wb.AddSheet("Cobros");
  s.SetString(0, 0, "No");
  s.SetString(0, 1, "Importe");
  s.SetString(1, 0, "<#dataset1.No_Pago>");
  s.SetString(1, 1, "<#dataset1.Importe_Total>");
  // The range covers the row with the two tags: rows count from 0 in the calls above, so their row
  // 1 is the sheet's row 2. It must be moved along with the tags.
  wb.names.push_back({"__dataset1__", -1, "Cobros!$A$2:$B$2"});
  const auto bytes = report::WriteXlsx(wb);
  // The report stores its template zipped, so the workbook is packed in memory and the bytes are
  // returned as a string.
  TKVRMemoryStream source(std::string(bytes.begin(), bytes.end())), zip;
  AddStreamToZip(source, "cobros.xlsx", zip);
  return zip.Data();
}

TEST_F(ContractFormsTest, PrintsRunAtOnceAndSendOneZipOrSayWhyNot) {
  kit.Exec("INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],[No_Pago],"
           "[Importe_Total],[Cargos],[Abonos],[Status]) VALUES ('s0','c1','k2',0,100,100,0,0),"
           "('s1','c1','k2',1,900,900,0,0)");
  TKVRQuery q("seed");
  // The template is binary, so it is passed as a parameter instead of being written into the
  // statement. The two reports share the workbook and differ only in their query.
  ASSERT_EQ(kit.Session().ExecuteQuery(&q,
                                       "INSERT INTO *database*.[reports] ([Id],[Company],[Title],[Form],[Type],"
                                       "[Template],[Template_File_Name]) VALUES (?,?,?,?,?,?,?),(?,?,?,?,?,?,?)",
                                       {"cobros", "c1", "Cobros", "frmContratosEdit", "Flex6xlsx", ScheduleWorkbook(),
                                        "cobros.xlsx", "edocuenta", "c1", "Estado", "frmContratosEdit", "Flex6xlsx",
                                        ScheduleWorkbook(), "cobros.xlsx"}),
            "OK");
  // The first query picks the contract through the current Id; the second reads a table that does
  // not exist, so its run is bound to fail.
  ASSERT_EQ(kit.Session().ExecuteQuery(&q,
                                       "INSERT INTO *database*.[reports_config] ([Id],[Id_Report],[Item],[Type],"
                                       "[SQL_Text]) VALUES (?,?,?,?,?),(?,?,?,?,?)",
                                       {"rc1", "cobros", "ds01", "Query",
                                        "SELECT [No_Pago],[Importe_Total] FROM *database*.[xx_programacion_de_cobros] "
                                        "WHERE [Id_master]='*currentid*' ORDER BY [No_Pago]",
                                        "rc2", "edocuenta", "ds01", "Query", "SELECT * FROM *database*.[no_such_table]"}),
            "OK");
  Open("k2");
  ShowTab("tabProgramacion");
  auto a = Fire("btnDownloadFile", "click");
  ASSERT_EQ(a.Downloads.size(), 1u) << Alert();
  // The download is offered as a path whose last part is the key under which the application holds
  // the file.
  const auto file = d.App().TakeDownload(a.Downloads[0].substr(a.Downloads[0].rfind('/') + 1));
  ASSERT_TRUE(file.has_value());
  // The run records its form, report and contract in Parameters_0, _1 and _2. It is looked up by
  // report, so that the later failing run is told apart.
  const Rows run = kit.Rows("SELECT [Id],[Status],[Parameters_0],[Parameters_2] FROM *database*.[process] WHERE "
                            "[Parameters_1]='cobros'");
  ASSERT_EQ(run.size(), 1u);
  // The zip takes the Id of its run as its name, which ties the file sent to the row in the
  // process table.
  EXPECT_EQ(file->FileName, run[0].substr(0, run[0].find('|')) + ".zip");
  EXPECT_EQ(run[0].substr(run[0].find('|')), "|70|frmContratosEdit|k2");
  TKVRMemoryStream zip(file->Content), xlsx;
  ASSERT_TRUE(UnzipFirstEntryRewind(zip, xlsx));
  const auto wb = report::ReadWorkbookBytes(xlsx.Data(), kit.TempDir());
  ASSERT_FALSE(wb.sheets.empty());
  const auto preview = report::PreviewSheet(wb, wb.sheets[0], 10);
  std::string cells;
  for (const auto& row : preview.Rows)
    for (const auto& cell : row.Values) cells += cell + ";";
  // The 900 exists only in row s1, so finding it shows that the query's rows reached the sheet,
  // not just the headings.
  EXPECT_NE(cells.find("900"), std::string::npos) << cells;

  // The second schedule report is the company's setting; none, no run.
  auto& f = Edit();
  // Called before the setting exists, so this must start nothing; the same call after it starts
  // one run. With the first print that makes two, where three would mean that the unset report had
  // run too.
  f.BtnPrintCobrosClick();
  kit.Data(d.App()).KVRUserSession().ParametersEntitySet("[RealEstate]\nSecondScheduleReport=cobros\n");
  f.BtnPrintCobrosClick();
  EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[process]").size(), 2u);

  // A failing run: nothing sent, its text shown without the statement.
  ShowTab("tabEstadoCuenta");
  a = Fire("IWImageButton1", "click");
  EXPECT_TRUE(a.Downloads.empty());
  EXPECT_FALSE(Alert().empty());
  // The cause is shown to the user, but the part that would quote the database statement is cut
  // off.
  EXPECT_EQ(Alert().find(" SQL:"), std::string::npos) << Alert();
  // A failed run stays recorded with status 9, where the successful one above ended with 70.
  EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[process] WHERE [Parameters_1]='edocuenta'"), Rows{"9"});
}

}  // namespace
}  // namespace kvr
