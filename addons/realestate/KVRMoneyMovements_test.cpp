// Real-estate payments on a database (SQLite, then the test MariaDB): the
// input tests in their order, a payment spread over the open rows of both
// schedules by due date, the balance refusal, approval with its receipt
// number, amount in words, journal keys and the closing of paid rows,
// cancellation at every status, the sales invoice of an approved payment,
// each event all or nothing when broken at any of its writes (and the
// approval when the process ends there), and the form driven as a user
// would.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "addons/KVRAddonsForms.h"
#include "addons/realestate/KVRMoneyMovements.h"
#include "addons/realestate/addon_brendal_formMovtosDinero.h"
#include "admin/reports/KVRDemoReports.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRJournalTemplateSettings.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/FormsTestKit.h"
#include "tests/kit/MoneyInputCases.h"

namespace kvr {
namespace {

using Rows = std::vector<std::string>;

// ---- rules without a database

TEST(MoneyMovementRules, TheInputTestsInTheirOrder) {
  // An input that passes all the tests. The cases change a copy of it, so a refusal comes from the
  // change alone.
  TKVRPaymentInput ok;
  ok.ContractId = "k1";
  ok.Fecha = "2030-01-01";
  ok.Importe = "100";
  ok.Banco = "1105";
  ok.FormaPago = 0;
  ok.Cliente = "e1";
  ok.ClaveRastreo = "R1";
  EXPECT_EQ(PaymentInputRefusal(ok), "");
  // Several changes break two fields at once to show which is tested first: "no bank" also takes
  // the form away, and the answer is still about the bank. The lambdas capture nothing, which lets
  // them convert to the plain function pointer.
  struct Case {
    const char* what;
    void (*change)(TKVRPaymentInput&);
    const char* refusal;
  } cases[] = {
      {"everything missing", [](TKVRPaymentInput& i) { i = {}; }, "Falta indicar la fecha de pago."},
      {"no date", [](TKVRPaymentInput& i) { i.Fecha.clear(); }, "Falta indicar la fecha de pago."},
      {"not a number", [](TKVRPaymentInput& i) { i.Importe = "abc"; i.Banco.clear(); },
       "Debe indicar el importe: \"abc\" no es un número"},
      {"blank", [](TKVRPaymentInput& i) { i.Importe = "  "; }, "Debe indicar el importe"},
      {"zero", [](TKVRPaymentInput& i) { i.Importe = "0"; }, "Debe indicar el importe"},
      {"negative", [](TKVRPaymentInput& i) { i.Importe = "-5"; }, "Debe indicar el importe: \"-5\" no puede ser negativo"},
      {"hexadecimal", [](TKVRPaymentInput& i) { i.Importe = "0x1A"; }, "Debe indicar el importe: \"0x1A\" no es un número"},
      {"exponent", [](TKVRPaymentInput& i) { i.Importe = "1e3"; }, "Debe indicar el importe: \"1e3\" no es un número"},
      {"mills", [](TKVRPaymentInput& i) { i.Importe = "10.005"; }, "Debe indicar el importe: \"10.005\" tiene más de 2 decimales"},
      {"no bank", [](TKVRPaymentInput& i) { i.Banco.clear(); i.FormaPago = -1; },
       "Debe indicar el banco (La cuenta contable)"},
      {"no form", [](TKVRPaymentInput& i) { i.FormaPago = -1; i.Cliente.clear(); }, "Debe indicar la forma de pago"},
      {"no client", [](TKVRPaymentInput& i) { i.Cliente.clear(); i.ClaveRastreo.clear(); },
       "Debe indicar el cliente"},
      {"Bonificación without cheque or key", [](TKVRPaymentInput& i) { i.ClaveRastreo.clear(); },
       "Debe indicar el número de cheque o Clave de Rastreo"},
      {"deposit without cheque or key",
       [](TKVRPaymentInput& i) { i.FormaPago = 4; i.ClaveRastreo.clear(); },
       "Debe indicar el número de cheque o Clave de Rastreo"},
      {"cheque without its account", [](TKVRPaymentInput& i) { i.NumCheque = "55"; },
       "Debe indicar el número de cuenta del cheque"},
  };
  for (const auto& c : cases) {
    TKVRPaymentInput in = ok;
    c.change(in);
    EXPECT_EQ(PaymentInputRefusal(in), c.refusal) << c.what;
  }
  // Raw counts ten-thousandths: 1234.56789 is rounded at the fourth decimal to 1234.5679, hence
  // 12345679. The conversion does not apply the limit of two decimals; that belongs to
  // PaymentInputRefusal.
  EXPECT_EQ(PaymentAmount("1234.56789").Raw(), 12345679);
  // A text that only starts as a number gives 0, not the 12 it begins with.
  EXPECT_EQ(PaymentAmount("12x").Raw(), 0);
}

// The cases stand in the order of the drop-down, because the stored item is a position in that
// list. Moving a form in the table would change what a given FormaPago means.
TEST(MoneyMovementRules, TheKeysOfTheTenFormsByScheduleAndPropertyType) {
  struct Case {
    const char *stored, *approveHousing, *approveIva, *cancelHousing, *cancelIva;
  } cases[] = {
      {"Bonificación", "Bonifica", "Boniiva", "Canboni", "Canboniiva"},
      {"Cheque", "Cobros", "Cobrosiva", "Cancobros", "Cancobiva"},
      {"Cheque de Caja", "Cobros", "Cobrosiva", "Cancobros", "Cancobiva"},
      {"Cuenta por Pagar", "Ctaxpagar", "Cxpiva", "Cancxp", "Cancxpiva"},
      {"Depósito en Garantía", "Garantia", "Garaniva", "Cangaran", "Cangariva"},
      {"Orden de Pago", "Cobros", "Cobrosiva", "Cancobros", "Cancobiva"},
      {"Otro Ingreso", "Cobros", "Cobrosiva", "Cancobros", "Cancobiva"},
      {"Transferencia Interbancaria", "Cobros", "Cobrosiva", "Cancobros", "Cancobiva"},
      {"Transferencia Misma Institución", "Cobros", "Cobrosiva", "Cancobros", "Cancobiva"},
      {"Transferencia Internacional", "Cobros", "Cobrosiva", "Cancobros", "Cancobiva"},
  };
  // The loop below indexes both lists with the same i, so a different size has to end the test
  // here.
  ASSERT_EQ(RealEstatePaymentForms().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    EXPECT_STREQ(RealEstatePaymentForms()[i].Stored, c.stored);
    for (const char* housing : {"Apartamento", "Casa", "Unidades"}) {
      EXPECT_EQ(MovementJournalKey(c.stored, true, housing, false), c.approveHousing) << c.stored << housing;
      EXPECT_EQ(MovementJournalKey(c.stored, true, housing, true), c.cancelHousing) << c.stored << housing;
      // An additional property's row books with VAT whatever the contract's type.
      EXPECT_EQ(MovementJournalKey(c.stored, false, housing, false), c.approveIva) << c.stored;
      EXPECT_EQ(MovementJournalKey(c.stored, false, housing, true), c.cancelIva) << c.stored;
    }
    // The lower-case "casa" shows that the type is compared by exact case, and the empty text that
    // a property without a type books with VAT.
    for (const char* other : {"Bodega", "Estacionamiento", "casa", ""}) {
      EXPECT_EQ(MovementJournalKey(c.stored, true, other, false), c.approveIva) << c.stored << other;
      EXPECT_EQ(MovementJournalKey(c.stored, true, other, true), c.cancelIva) << c.stored << other;
    }
  }
  // Shown "Cuenta por pagar", stored and matched with a capital P only.
  EXPECT_STREQ(RealEstatePaymentForms()[3].Shown, "Cuenta por pagar");
  // Only the stored spelling finds the form: the shown one, with a small p, matches no entry and
  // gives no key.
  EXPECT_EQ(MovementJournalKey("Cuenta por pagar", true, "Casa", false), "");
}

// The form decides before the references: an interbank transfer with cheque 9 stays
// "Transferencia". Where the form does not decide, the cheque number goes before the tracking key,
// so "77" together with "R-1" gives "Cheque".
TEST(MoneyMovementRules, TheInvoicesPaymentMethodAndLineText) {
  struct Case {
    const char *forma, *cheque, *rastreo, *method;
  } cases[] = {
      {"Cheque", "", "", "Cheque"},
      {"Cheque de Caja", "", "", "Cheque"},
      {"Transferencia Interbancaria", "9", "", "Transferencia"},
      {"Transferencia Misma Institución", "", "", "Transferencia"},
      {"Transferencia Internacional", "", "", "Transferencia"},
      {"Otro Ingreso", "", "R-1", "Transferencia"},
      {"Cuenta por Pagar", "77", "R-1", "Cheque"},
      {"Bonificación", "", "", ""},
      {"Depósito en Garantía", "", "R", "Transferencia"},
      {"Orden de Pago", "1", "", "Cheque"},
  };
  for (const auto& c : cases) EXPECT_EQ(InvoicePaymentMethod(c.forma, c.cheque, c.rastreo), c.method) << c.forma;
  EXPECT_EQ(InvoiceLineText(3, 2021, "B", "204", "Torres", "F-9"),
            "PAGOS MARZO 2021 POR VENTA DE B-204 EN Torres SEGUN FOLIO F-9");
  // Without the building the whole sale part goes, month and year included. The leading space
  // stays because it belongs to the place part.
  EXPECT_EQ(InvoiceLineText(12, 2026, "", "204", "Torres", "F-9"), " EN Torres SEGUN FOLIO F-9");
  // The words between the department and the folio belong to the place part, so without a
  // development the folio follows the department directly.
  EXPECT_EQ(InvoiceLineText(9, 2026, "B", "204", "", "F-9"), "PAGOS SEPTIEMBRE 2026 POR VENTA DE B-204F-9");
  EXPECT_EQ(InvoiceLineText(1, 2026, "", "", "", ""), "");
}

// ---- on a database

class MoneyMovementsTest : public ::testing::Test {
 protected:
  // googletest calls this once for the suite, ahead of its first test, while SetUp runs again for
  // each test.
  static void SetUpTestSuite() { RegisterAddonsForms(); }
  // Stores one small company, c1, for each test, and a few rows of a second company, c2, that must
  // not show up in c1's lists. The tests count on these amounts and dates, so a change here moves
  // their expected texts.
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    // Both calls give a reference to a setting that outlives the test. They are put back to 0 each
    // time because a test further down leaves the payment pause at 200.
    JournalTemplateWaitMs() = 0;
    RealEstatePaymentPauseMs() = 0;
    // The letters are the rights on the two forms. One test narrows those of the edit form to show
    // what then stops being offered.
    for (const char* f : {"frmMovtosdeDineroQuery", "frmMovtosdeDineroEdit"}) kit.Letters(f, "AEIRVC");
    kit.Exec("INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name],[GL_Ledger_Id]) VALUES "
             "('c1','c1','Empresa','L1')");
    kit.Exec("INSERT INTO *database*.[gl_accounts] ([Id],[Company],[Account],[Description]) VALUES "
             "('a1','c1','1105','Bancos'),('a2','c1','1150','Clientes')");
    kit.Exec("INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Name]) VALUES "
             "('e1','c1','Compradora Uno'),('e9','c2','Ajena')");
    kit.Exec("INSERT INTO *database*.[xx_centro_de_costos] ([Id],[Company],[Numero_Centro_de_Costos],[Nombre]) "
             "VALUES ('cc1','c1','CC-1','Torres')");
    // The two types choose the two families of keys: the own rows of p1, a "Casa", book without
    // VAT, and those of p2, a "Bodega", with it.
    kit.Exec("INSERT INTO *database*.[xx_inmuebles] ([Id],[Company],[id_Centro_Costos],[Tipo],[Edificio_Casa],"
             "[Departamento],[Status_Inmueble]) VALUES ('p1','c1','cc1','Casa','B','204','Vendido'),"
             "('p2','c1','cc1','Bodega','','B-1','Vendido'),('p9','c2','','Casa','','','Vendido')");
    // k1 is the contract with an additional schedule, ad1. k3 is a draft that must take no
    // payment, and k9 is signed but belongs to the other company.
    kit.Exec("INSERT INTO *database*.[xx_contratos] ([Id],[Company],[Numero_Contrato],[Status],[Status_contrato],"
             "[id_inmueble],[Id_Adicionales],[Folio_Fiscal]) VALUES "
             "('k1','c1',7,10,'Firmado','p1','ad1','F-77'),('k2','c1',8,10,'Firmado','p2','','F-88'),"
             "('k3','c1',9,0,'Borrador','p1','',''),('k9','c2',1,10,'Firmado','p9','','')");
    kit.Exec("INSERT INTO *database*.[xx_clientes_firma] ([Id],[Company],[Id_Contrato],[Contacto]) VALUES "
             "('f1','c1','k1','e1'),('f2','c1','k2','e1')");
    // k1: one row paid, two open own rows and an open additional one
    // between them; k2: one open row. A row of no owner never counts.
    kit.Exec("INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],[No_Pago],"
             "[Fecha_Vencimiento],[Importe_Total],[Cargos],[Abonos],[Status]) VALUES "
             "('s0','c1','k1',0,'2030-01-01',50000,50000,50000,10),"
             "('s1','c1','k1',1,'2030-02-01',100000,100000,0,0),"
             "('a1','c1','ad1',1,'2030-02-15',50000,50000,0,0),"
             "('s2','c1','k1',2,'2030-03-01',100000,100000,0,0),"
             "('t1','c1','k2',1,'2020-03-01',1000,1000,0,0),"
             "('zz','c1','',1,'2020-01-01',999,999,0,0)");
    // Whatever form a test pays with, the templates of its four keys are there, so a missing
    // journal is something a test has to bring about itself.
    for (const auto& f : RealEstatePaymentForms())
      for (const char* key : {f.Approve, f.ApproveIva, f.Cancel, f.CancelIva}) Template(key);
    // These two keys are not in the table of forms. They are booked beside the form's own key when
    // the payment date lies before the due date of the row.
    Template("Venciant");
    Template("Canvencant");
  }
  // A journal of the key: its description names the key and the movement.
  void Template(const std::string& key) {
    TKVRQuery q("t");
    // Seven of the ten forms share the "Cobros" keys, so a key already stored is left as it is
    // instead of being inserted a second time.
    if (!kit.Rows("SELECT [Id] FROM *database*.[journals_config] WHERE [Id]='" + key + "'").empty()) return;
    // The debit on 1105 and the line on 1150 take the same amount, which keeps the journal
    // balanced. The space after the key matters: Journals cuts the description there to get the
    // key back.
    const std::string text =
        "[Asiento1]\r\nAsiento.Query1=SELECT [Id],[Fecha],[Importe] FROM *database*.[xx_movtos_dinero] WHERE "
        "[Id]='*currentid*'\r\nAsiento.Company=c1\r\nAsiento.1.Master.Description=" + key +
        " dataset(ds01,Id)\r\nAsiento.2.Detail.Account=1105\r\nAsiento.2.Detail.Type=Debit\r\n"
        "Asiento.2.Detail.Amount=dataset(ds01,Importe)\r\nAsiento.3.Detail.Account=1150\r\n"
        "Asiento.3.Detail.Amount=dataset(ds01,Importe)\r\n";
    // The text goes in as a parameter because it contains quotes of its own, around *currentid*.
    ASSERT_EQ(kit.Session().ExecuteQuery(
                  &q, "INSERT INTO *database*.[journals_config] ([Id],[Company],[Config]) VALUES (?,?,?)",
                  {key, "c1", text}),
              "OK");
  }
  // Rows as "a|b|c" with numbers and dates written alike on both servers:
  // no trailing decimal zeros, no midnight time.
  Rows R(const std::string& sql) {
    // Splits each row at the bars, rewrites field by field and joins it again with the same bars,
    // so the number and order of the columns stay as selected.
    Rows out;
    for (const auto& row : kit.Rows(sql)) {
      std::string all, field;
      // Finishes the field collected so far. It runs at each bar and once more after the last
      // character, since the last field has no bar behind it.
      auto flush = [&] {
        // The suffix has nine characters: "2030-01-15 00:00:00" becomes "2030-01-15". A time other
        // than midnight is kept and would show up in a comparison.
        if (field.size() > 9 && field.compare(field.size() - 9, 9, " 00:00:00") == 0) field.resize(field.size() - 9);
        // A date made of digits and hyphens passes this test as well, but it has no point and so
        // is left alone below.
        const bool number = !field.empty() && field.find_first_not_of("-0123456789.") == std::string::npos;
        // Zeros are taken off only behind a decimal point: "20000.5000" becomes "20000.5" and
        // "130000.0000" becomes "130000", while "100000" keeps its zeros. The loop stops at the
        // point at the latest, so the field is never emptied by it.
        if (number && field.find('.') != std::string::npos) {
          while (field.back() == '0') field.pop_back();
          if (field.back() == '.') field.pop_back();
        }
        all += field;
        field.clear();
      };
      for (char ch : row) {
        if (ch == '|') {
          flush();
          all += '|';
        } else {
          field += ch;
        }
      }
      flush();
      out.push_back(all);
    }
    return out;
  }
  // A valid payment by cheque unless told otherwise, with the cheque's number and account both
  // given as the input tests demand. Its date lies before the open rows of k1 and after the row of
  // k2, due in 2020, which decides whether "Venciant" is booked.
  TKVRPaymentInput Payment(const std::string& contract, const std::string& amount, int form = 1) {
    TKVRPaymentInput in;
    in.ContractId = contract;
    in.Fecha = "2030-01-15";
    in.Importe = amount;
    in.Banco = "1105";
    in.FormaPago = form;
    in.Cliente = "e1";
    in.NumCheque = "100";
    in.NumCuenta = "0123";
    in.PaisOrigen = "MX";
    return in;
  }
  // For payments that must go through: an error or a refusal is recorded as a failure of the test.
  // The group returned is the key that the approval, the cancellation and the invoice take.
  std::string Apply(const TKVRPaymentInput& in) {
    std::string refusal, group;
    EXPECT_EQ(ApplyPayment(kit.Session(), in, refusal, group), "OK");
    EXPECT_EQ(refusal, "");
    return group;
  }
  // The order by schedule row makes the result independent of the order of writing; a1 comes
  // before s2 in it.
  Rows Movements(const std::string& group) {
    return R("SELECT [Id_master],[Id_Contrato],[Id_Adicionales],[Importe],[Total_Pago],[Fecha],[Status],"
                    "[Numero_recibo] FROM *database*.[xx_movtos_dinero] WHERE [Id_group]='" + group +
                    "' ORDER BY [Id_master]");
  }
  // Credits and statuses of the schedule rows as one text, so that a single comparison also
  // catches a change on a row the event had no business with.
  std::string Abonos() {
    std::string all;
    for (const auto& r : R("SELECT [Id],[Abonos],[Status] FROM *database*.[xx_programacion_de_cobros] "
                                  "WHERE [Id]<>'zz' ORDER BY [Id]"))
      all += r + ";";
    return all;
  }
  // The journal number gives the order of booking, so the tests compare the sequence of keys and
  // not just the set.
  Rows Journals() {
    Rows out;
    for (const auto& r : R("SELECT [Description] FROM *database*.[gl_journals_master] ORDER BY [Number]"))
      out.push_back(r.substr(0, r.find(' ')));
    return out;
  }
  // Gives an empty text when no dialog is open, which a comparison with an expected message then
  // reports as a plain difference.
  std::string Alert() {
    const auto* dialog = d.App().Dialog();
    return dialog ? dialog->Text : std::string();
  }
  // For events that must be accepted. Tests of a refused click call the driver directly, since
  // this would record the refusal as a failure.
  web::EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << ": " << a.Error;
    return a;
  }
  // The tab control is told a position, so the page is looked up by name first and the tests do
  // not depend on the order of the tabs. A name that is not there fires nothing.
  void Page(const std::string& name) {
    const auto pages = d.Get<web::TIWTabs>("tabsPager").Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i]->Name() == name) Fire("tabsPager", "select", std::to_string(i));
  }
  // Declared ahead of the driver, which is built from it. Members are destroyed in reverse order,
  // so the driver goes while the kit still exists.
  testkit::TFormsTestKit kit;
  web::HeadlessDriver d{kit};
};

TEST_F(MoneyMovementsTest, APaymentIsSpreadOverBothSchedulesByDueDate) {
  // Amount, then the movements written (row, own contract, additional key, amount).
  // Over the balance of both schedules: refused with the balance, nothing written.
  TKVRMoney4 balance;
  // Counts 100000 of s1, 50000 of a1 and 100000 of s2. The paid s0 adds nothing, nor does the row
  // without an owner.
  ASSERT_EQ(PendingBalance(kit.Session(), "k1", balance), "OK");
  EXPECT_EQ(balance.ToString(2), "250000.00");
  std::string refusal, group;
  // One cent over the balance is enough for the refusal. The answer is still "OK", because a
  // refusal is not an error, so callers have to look at both.
  EXPECT_EQ(ApplyPayment(kit.Session(), Payment("k1", "250000.01"), refusal, group), "OK");
  EXPECT_EQ(refusal, "El importe excede el saldo pendiente (250,000.00)");
  EXPECT_EQ(group, "");
  EXPECT_TRUE(R("SELECT [Id] FROM *database*.[xx_movtos_dinero]").empty());
  // Amount, then the movements written (row, own contract, additional key,
  // part, whole payment, date, status, receipt), one after the other.
  struct Case {
    const char* amount;
    Rows movements;
  } cases[] = {
      {"100000", {"s1|k1||100000|100000|2030-01-15|0|0"}},
      {"20000.5", {"a1||ad1|20000.5|20000.5|2030-01-15|0|0"}},
      // The rest of the additional row, then all of s2: the whole balance.
      {"129999.5", {"a1||ad1|29999.5|129999.5|2030-01-15|0|0", "s2|k1||100000|129999.5|2030-01-15|0|0"}},
  };
  // The cases build on each other: 100000 fills s1, 20000.5 opens a1, and 129999.5 is the 29999.5
  // left on a1 plus the 100000 of s2. Run alone or in another order they would give other
  // movements.
  for (const auto& c : cases) {
    const std::string paid = Apply(Payment("k1", c.amount));
    ASSERT_FALSE(paid.empty()) << c.amount;
    EXPECT_EQ(Movements(paid), c.movements) << c.amount;
  }
  // The credits reach the charges, yet the status stays 0. Registering a payment moves credits
  // only, and closing a row is left to the approval.
  EXPECT_EQ(Abonos(), "a1|50000|0;s0|50000|10;s1|100000|0;s2|100000|0;t1|0|0;");
  // An unsigned contract takes no payment.
  EXPECT_EQ(ApplyPayment(kit.Session(), Payment("k3", "1"), refusal, group), "OK");
  // k3 has no open rows either, so this answer shows that the signature is tested before the
  // balance.
  EXPECT_EQ(refusal, "El contrato no está firmado");
}

TEST_F(MoneyMovementsTest, APaymentIsAllOrNothing) {
  // Two rows credited, two movements written, or none of it.
  testkit::TAllOrNothing e;
  // The tables the event writes to. One left out would let a half-stored payment go unnoticed
  // there.
  e.Tables = {"xx_programacion_de_cobros", "xx_movtos_dinero"};
  e.Arrange = [&]() -> TKVRUserSession& { return kit.Session(); };
  std::string group;
  // A refusal comes with the answer "OK", so it is handed on in place of the answer. An empty text
  // is then the only sign of a payment that went through.
  e.Event = [&] {
    std::string refusal;
    const std::string answer = ApplyPayment(kit.Session(), Payment("k1", "120000"), refusal, group);
    return answer != "OK" ? answer : refusal;
  };
  const auto r = testkit::AllOrNothing(kit, e);
  EXPECT_EQ(r.Told, "");
  // A lower bound on the writes that were broken, so the test cannot pass by having found hardly
  // anything to break.
  EXPECT_GE(r.Writes, 5);
  // The group was filled through the captured reference. Its two movements are 100000 on s1 and
  // 20000 on a1.
  EXPECT_EQ(Movements(group).size(), 2u);
}

TEST_F(MoneyMovementsTest, ApprovalNumbersWordsBooksAndClosesThePaidRows) {
  // The whole of s1 and part of a1, paid before both due dates.
  const std::string first = Apply(Payment("k1", "120000"));
  TKVRPaymentOutcome out;
  ASSERT_EQ(ApprovePayment(kit.Session(), first, out), "OK");
  EXPECT_EQ(out.Refusal, "");
  EXPECT_EQ(out.Message, "Póliza de cobranza generada");
  EXPECT_EQ(out.Number, 1);
  EXPECT_EQ(R("SELECT DISTINCT [Numero_recibo],[Status] FROM *database*.[xx_movtos_dinero] WHERE "
                     "[Id_group]='" + first + "'"),
            Rows{"1|10"});
  const Rows words = R("SELECT DISTINCT [Importe_en_letra] FROM *database*.[xx_movtos_dinero]");
  // A single distinct text over two movements: the words are those of the whole payment, 120000,
  // and not of the parts 100000 and 20000.
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0].rfind("ciento veinte mil ", 0), 0u) << words[0];
  // s1 (own, a house): "Cobros" then "Venciant"; a1 (additional): "Cobrosiva" then "Venciant".
  EXPECT_EQ(Journals(), (Rows{"Cobros", "Venciant", "Cobrosiva", "Venciant"}));
  // s1 is paid in full and closed; a1 is not.
  EXPECT_EQ(Abonos(), "a1|20000|0;s0|50000|10;s1|100000|10;s2|0|0;t1|0|0;");
  // Approving it again is refused and changes nothing.
  ASSERT_EQ(ApprovePayment(kit.Session(), first, out), "OK");
  EXPECT_EQ(out.Refusal, "El pago ya no está pendiente de aprobar");
  EXPECT_EQ(Journals().size(), 4u);

  // The bodega's row is due before the payment: "Cobrosiva" only, row left open.
  const std::string late = Apply(Payment("k2", "500"));
  ASSERT_EQ(ApprovePayment(kit.Session(), late, out), "OK");
  // The numbering goes on from the receipt of k1's payment although this one belongs to another
  // contract.
  EXPECT_EQ(out.Number, 2);
  EXPECT_EQ(Journals().back(), "Cobrosiva");
  EXPECT_EQ(Journals().size(), 5u);
  EXPECT_EQ(R("SELECT [Status] FROM *database*.[xx_programacion_de_cobros] WHERE [Id]='t1'"), Rows{"0"});

  // a1: 20000 invoiced earlier, then the rest approved: the invoiced part is
  // not in the sum that closes the row.
  kit.Exec("UPDATE *database*.[xx_movtos_dinero] SET [Status]=11 WHERE [Id_master]='a1'");
  // Exactly what is still open on a1, which falls due before s2. The row is then credited with its
  // full 50000, but only 30000 of that comes from movements at status 10, so it does not close.
  const std::string rest = Apply(Payment("k1", "30000"));
  ASSERT_EQ(ApprovePayment(kit.Session(), rest, out), "OK");
  EXPECT_EQ(out.Number, 3);
  EXPECT_EQ(R("SELECT [Status] FROM *database*.[xx_programacion_de_cobros] WHERE [Id]='a1'"), Rows{"0"});

  // A missing template: nothing is approved, the engine's answer is shown.
  kit.Exec("DELETE FROM *database*.[journals_config] WHERE [Id]='Cobrosiva'");
  // k2 belongs to a "Bodega", so its payment needs the template just deleted. 500 of its 1000 are
  // still open, enough for the 10.
  const std::string third = Apply(Payment("k2", "10"));
  const std::size_t booked = Journals().size();
  const std::string answer = ApprovePayment(kit.Session(), third, out);
  // Only the start is compared, since the text of the journal engine follows it.
  EXPECT_EQ(answer.rfind("Error al generar la pòliza. ", 0), 0u) << answer;
  // The variable still held 3 from the approval before. A failed approval must clear it, or the
  // caller would show a receipt number that was never given.
  EXPECT_EQ(out.Number, 0);
  EXPECT_EQ(R("SELECT DISTINCT [Status],[Numero_recibo] FROM *database*.[xx_movtos_dinero] WHERE [Id_group]='" +
              third + "'"),
            Rows{"0|0"});
  EXPECT_EQ(Journals().size(), booked);
}

// Approval and cancellation of a payment over two rows, each broken at every
// one of its writes: the payment, its schedule rows, the journals and the
// counters stay as they were, and the user gets the error; then ended by a
// crash at a write: all of it or none.
testkit::TAllOrNothing PaymentEvent(testkit::TFormsTestKit& kit, const std::string& group,
                                    std::string (*event)(TKVRUserSession&, const std::string&, TKVRPaymentOutcome&)) {
  // Describes either event for the all-or-nothing runs. The two share a signature, so the function
  // itself is passed in.
  testkit::TAllOrNothing e;
  // Counters and batches are included because a number used up by a failed event would leave a gap
  // even with the payment itself untouched.
  e.Tables = {"xx_movtos_dinero", "xx_programacion_de_cobros", "gl_journals_master", "gl_journals_detail",
              "gl_batches", "next_numbers"};
  e.Arrange = [&kit]() -> TKVRUserSession& { return kit.Session(); };
  // The group is copied into the lambda, which lives on after this function returns. The kit is
  // held by reference and belongs to the fixture.
  e.Event = [&kit, group, event] {
    TKVRPaymentOutcome out;
    const std::string answer = event(kit.Session(), group, out);
    return answer != "OK" ? answer : out.Refusal;
  };
  return e;
}

TEST_F(MoneyMovementsTest, ApprovalAndCancellationAreAllOrNothing) {
  const std::string group = Apply(Payment("k1", "120000"));
  auto r = testkit::AllOrNothing(kit, PaymentEvent(kit, group, ApprovePayment));
  EXPECT_EQ(r.Told, "");
  // Four journals with one header and two lines apiece are twelve rows already, before the
  // payment's own changes.
  EXPECT_GT(r.Writes, 10);
  EXPECT_EQ(R("SELECT DISTINCT [Status],[Numero_recibo] FROM *database*.[xx_movtos_dinero]"), Rows{"10|1"});
  EXPECT_EQ(Journals(), (Rows{"Cobros", "Venciant", "Cobrosiva", "Venciant"}));
  // Starts from the approved payment that the step before left behind, so the order of the two
  // events cannot be turned round.
  r = testkit::AllOrNothing(kit, PaymentEvent(kit, group, CancelPayment));
  EXPECT_EQ(r.Told, "");
  EXPECT_GT(r.Writes, 10);
  // Cancelling changes the status to 79 and leaves the receipt number in place, so the number is
  // not given out again by the largest-plus-one rule.
  EXPECT_EQ(R("SELECT DISTINCT [Status],[Numero_recibo] FROM *database*.[xx_movtos_dinero]"), Rows{"79|1"});
  // The reversals are added behind the original journals, in the same order of rows; nothing
  // booked is removed.
  EXPECT_EQ(Journals(), (Rows{"Cobros", "Venciant", "Cobrosiva", "Venciant", "Cancobros", "Canvencant", "Cancobiva",
                              "Canvencant"}));
}

TEST_F(MoneyMovementsTest, AnApprovalEndedByACrashIsStoredWholeOrNotAtAll) {
  const std::string group = Apply(Payment("k1", "120000"));
  // The last argument says what a whole approval looks like: both movements at status 10 with
  // receipt 1, and all four journals.
  testkit::CrashAllOrNothing(kit, PaymentEvent(kit, group, ApprovePayment), [&] {
    EXPECT_EQ(R("SELECT DISTINCT [Status],[Numero_recibo] FROM *database*.[xx_movtos_dinero]"), Rows{"10|1"});
    EXPECT_EQ(Journals(), (Rows{"Cobros", "Venciant", "Cobrosiva", "Venciant"}));
  });
}

// Each case pays 100000, which lands on s1 only because the cancellation of the case before gave
// the credit back. That leaves two reversal journals, both for an own row of a "Casa".
TEST_F(MoneyMovementsTest, CancellationAtEveryStatus) {
  struct Case {
    const char* what;
    int status;  // 0 registered, 10 approved, 11 invoiced
    Rows journals;
    const char* message;
  } cases[] = {
      {"registered", 0, {}, ""},
      {"approved", 10, {"Cancobros", "Canvencant"}, "Póliza de cancelación generada"},
      {"invoiced", 11, {"Cancobros", "Canvencant"}, "Póliza de cancelación generada"},
  };
  for (const auto& c : cases) {
    kit.Exec("DELETE FROM *database*.[gl_journals_master]");
    // Taken before the payment, so the comparison at the end covers the registration, the approval
    // and the cancellation together.
    const std::string before = Abonos();
    const std::string group = Apply(Payment("k1", "100000"));
    TKVRPaymentOutcome out;
    if (c.status >= 10) {
      ASSERT_EQ(ApprovePayment(kit.Session(), group, out), "OK");
    }
    // Set directly in the table, so the case needs none of the currency, tax or series rows an
    // invoice takes.
    if (c.status == 11) kit.Exec("UPDATE *database*.[xx_movtos_dinero] SET [Status]=11 WHERE [Id_group]='" + group + "'");
    // Clears what the approval booked. What Journals lists afterwards comes from the cancellation
    // alone.
    kit.Exec("DELETE FROM *database*.[gl_journals_master]");
    ASSERT_EQ(CancelPayment(kit.Session(), group, out), "OK") << c.what;
    EXPECT_EQ(out.Refusal, "") << c.what;
    EXPECT_EQ(out.Message, c.message) << c.what;
    EXPECT_EQ(Journals(), c.journals) << c.what;
    EXPECT_EQ(R("SELECT DISTINCT [Status] FROM *database*.[xx_movtos_dinero] WHERE [Id_group]='" + group + "'"),
              Rows{"79"})
        << c.what;
    // The credits are back, the row open again.
    EXPECT_EQ(Abonos(), before) << c.what;
    // A second cancel is refused.
    ASSERT_EQ(CancelPayment(kit.Session(), group, out), "OK");
    // Refused on status 79. Running a second time would take the same credit off the row twice.
    EXPECT_EQ(out.Refusal, "El pago ya fue cancelado");
  }
}

TEST_F(MoneyMovementsTest, AnApprovedPaymentBecomesOneSalesInvoice) {
  // Only cur1 fits: "Peso Mexicano" has another description and cur9 another company. The header
  // below has to name cur1.
  kit.Exec("INSERT INTO *database*.[currencies] ([Id],[Company],[Description]) VALUES ('cur1','c1','pesos'),"
           "('cur2','c1','Peso Mexicano'),('cur9','c2','pesos')");
  kit.Exec("INSERT INTO *database*.[taxes] ([Id],[Company],[Description]) VALUES ('tx1','c1','exento'),"
           "('tx2','c1','IVA Exento')");
  // The company's settings say which series and which item the invoice uses; the expected header
  // and line repeat both values.
  kit.Session().ParametersEntitySet("[Invoice_real_state]\r\nId_serie=INM\r\nId_item=itm1\r\n");
  // Form 2 is the cashier's cheque, stored as "Cheque" on the invoice. The amount covers s1 and
  // 30000 of a1, so two movements have to become a single line of 130000.
  TKVRPaymentInput in = Payment("k1", "130000", 2);
  const std::string group = Apply(in);
  // Stands in for an approval. The receipt number 57 is far from the counters, so "Recibo No. 57"
  // can only come from the payment.
  kit.Exec("UPDATE *database*.[xx_movtos_dinero] SET [Status]=10,[Numero_recibo]=57 WHERE [Id_group]='" + group + "'");
  TKVRPaymentOutcome out;
  // Broken at any write: no header, no line, no number taken, the payment
  // stays approved. Whole, a company without counters gets its row and
  // invoice 1.
  testkit::TAllOrNothing e;
  // The invoice books no journal, so the tables are the payment, the two of the invoice and the
  // counters.
  e.Tables = {"xx_movtos_dinero", "purchases_sales_master", "purchases_sales_detail", "next_numbers"};
  e.Arrange = [&]() -> TKVRUserSession& { return kit.Session(); };
  e.Event = [&] {
    const std::string answer = InvoicePayment(kit.Session(), group, out);
    return answer != "OK" ? answer : out.Refusal;
  };
  const auto r = testkit::AllOrNothing(kit, e);
  EXPECT_EQ(r.Told, "");
  // At least the number, the header, the line and the status of the group.
  EXPECT_GE(r.Writes, 4);
  EXPECT_EQ(out.Number, 1);
  EXPECT_EQ(R("SELECT [Sales_Invoice] FROM *database*.[next_numbers] WHERE [Company]='c1'"), Rows{"1"});
  const Rows header = R(
      "SELECT [Type_Code],[Number],[Our_Reference],[Description],[Business_Unit_Id],[Serie],"
      "[Customer_Supplier_Contact_Legal_Entity_Id],[Currency_Id],[Currency_Exchange],[Total_Subtotal],"
      "[Total_Amount],[Payment_Method],[Payment_Form],[Status],[Company] FROM *database*.[purchases_sales_master]");
  EXPECT_EQ(header, Rows{"SI|1|Recibo No. 57|Torres Casa B 204|cc1|INM|e1|cur1|1|130000|130000|Cheque|"
                         "Pago en una sola exhibición|0|c1"});
  const Rows line = R(
      "SELECT [Line],[Item_Id],[Quantity],[BaseItem_Currency_Id],[BaseItem_Currency_Exchange],"
      "[BaseItem_Unit_Cost_Price],[Document_Tax_Sales1_Id],[Document_Unit_Cost_Price],[Document_Subtotal],"
      "[Document_Total_Amount],[Local_Unit_Cost_Price],[Auxiliary_Business_Unit_Id],[Auxiliary_Contact_Id] FROM "
      "*database*.[purchases_sales_detail]");
  EXPECT_EQ(line, Rows{"1|itm1|1|cur1|1|130000|tx1|130000|130000|130000|130000|cc1|e1"});
  const Rows text = R("SELECT [Description] FROM *database*.[purchases_sales_detail]");
  ASSERT_EQ(text.size(), 1u);
  EXPECT_EQ(text[0].rfind("PAGOS ", 0), 0u) << text[0];
  // The text is checked in two pieces because the month and year between them are not set by the
  // test.
  EXPECT_NE(text[0].find(" POR VENTA DE B-204 EN Torres SEGUN FOLIO F-77"), std::string::npos) << text[0];
  // One distinct status: both movements of the group moved on, not only the first.
  EXPECT_EQ(R("SELECT DISTINCT [Status] FROM *database*.[xx_movtos_dinero]"), Rows{"11"});
  // Invoiced once: a second click is refused.
  ASSERT_EQ(InvoicePayment(kit.Session(), group, out), "OK");
  EXPECT_EQ(out.Refusal, "Solo se factura un pago aprobado");
  // The refusal alone would not show that nothing was written, so the headers are counted too.
  EXPECT_EQ(R("SELECT [Id] FROM *database*.[purchases_sales_master]").size(), 1u);

  // An empty series is not written; the counter goes on.
  kit.Session().ParametersEntitySet("[Invoice_real_state]\r\nId_item=itm1\r\n");
  // Form 6, "Otro Ingreso", has no method of its own, so the references decide. The helper fills
  // in cheque 100; the update below empties it and sets a tracking key, which makes the method
  // "Transferencia".
  const std::string second = Apply(Payment("k2", "1000", 6));
  kit.Exec("UPDATE *database*.[xx_movtos_dinero] SET [Status]=10,[Numero_recibo]=58,[NumCheque]='',"
           "[ClaveRastreo]='R-9' WHERE [Id_group]='" + second + "'");
  ASSERT_EQ(InvoicePayment(kit.Session(), second, out), "OK");
  // The earlier invoice took 1, and the refused second click used up no number.
  EXPECT_EQ(out.Number, 2);
  EXPECT_EQ(R("SELECT [Serie],[Payment_Method],[Our_Reference] FROM *database*.[purchases_sales_master] WHERE "
                     "[Number]=2"),
            Rows{"|Transferencia|Recibo No. 58"});
}

TEST_F(MoneyMovementsTest, TheFormAppliesApprovesInvoicesAndCancelsAsOffered) {
  kit.Exec("INSERT INTO *database*.[currencies] ([Id],[Company],[Description]) VALUES ('cur1','c1','pesos')");
  kit.Exec("INSERT INTO *database*.[taxes] ([Id],[Company],[Description]) VALUES ('tx1','c1','exento')");
  auto& list = kit.OpenList<TfrmMovtosdeDineroquery>(d);
  Rows listed;
  // Read in the order of the list, which puts the higher contract number first: 8 for k2, then 7
  // for k1.
  for (list.dataset0.First(); !list.dataset0.Eof(); list.dataset0.Next()) listed.push_back(FieldText(list.dataset0, "Id"));
  // The company's signed contracts only.
  EXPECT_EQ(listed, (Rows{"k2", "k1"}));
  Fire("gridDataQuery", "select", "k1");
  Fire("gridDataQuery", "btn", "edit");
  // The cast gives null when another form is active, so the check below ends the test before the
  // pointer is used.
  auto* edit = dynamic_cast<TfrmMovtosdeDineroEdit*>(d.ActiveForm());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(FieldText(edit->datasetInmuebles, "Nombre_centro_costos"), "Torres");
  // Both schedules' open rows, by due date.
  Rows pending;
  for (edit->datasetProgramacionDetail.First(); !edit->datasetProgramacionDetail.Eof();
       edit->datasetProgramacionDetail.Next())
    pending.push_back(FieldText(edit->datasetProgramacionDetail, "Id"));
  // The paid s0 is missing, and a1 stands between the two own rows because it falls due on 15
  // February.
  EXPECT_EQ(pending, (Rows{"s1", "a1", "s2"}));
  // e1, the one signer stored for k1. The signer of k2 has a row of its own and does not add a
  // second item here.
  EXPECT_EQ(edit->ComboCliente->Items.size(), 1u);
  // The bank's picker is offered on the read-only contract: it fills the payment.
  EXPECT_TRUE(edit->FindComponent("selectParentAccount")->Enabled);

  // Bad input: the alert, nothing stored.
  d.Set("ediImporte", "300000");
  Fire("btnAplicaPago", "click");
  EXPECT_EQ(Alert(), "Debe indicar el banco (La cuenta contable)");
  d.App().CloseDialog();
  // Does by hand what choosing an account in the picker leaves behind: the account in the
  // payment's dataset.
  edit->datasetDinero.Edit();
  edit->datasetDinero.FieldByName("Account_Description").SetAsString("1105");
  edit->datasetDinero.Post();
  Fire("btnAplicaPago", "click");
  EXPECT_EQ(Alert(), "Debe indicar la forma de pago");
  d.App().CloseDialog();
  d.Set("cboFormaPago", "7");
  d.Set("ComboCliente", "e1");
  d.Set("ediClaveRastreo", "TR-1");
  Fire("btnAplicaPago", "click");
  EXPECT_EQ(Alert(), "El importe excede el saldo pendiente (250,000.00)");
  EXPECT_TRUE(R("SELECT [Id] FROM *database*.[xx_movtos_dinero]").empty());
  d.App().CloseDialog();
  // An amount that is no amount in the user's format: refused saying why.
  for (const auto& [typed, why] : testkit::NoAmounts()) {
    // The kit pairs each typed text with the reason expected for it, and the alert puts the same
    // opening before that reason.
    d.Set("ediImporte", typed);
    Fire("btnAplicaPago", "click");
    EXPECT_EQ(Alert(), "Debe indicar el importe: " + why);
    d.App().CloseDialog();
  }
  EXPECT_TRUE(R("SELECT [Id] FROM *database*.[xx_movtos_dinero]").empty());
  EXPECT_EQ(Abonos(), "a1|0|0;s0|50000|10;s1|0|0;s2|0|0;t1|0|0;");
  // The separators of the user's format are accepted here. The amount pays s1 and a1 in full,
  // hence the two movements counted below.
  d.Set("ediImporte", "150,000.00");
  Fire("btnAplicaPago", "click");
  EXPECT_EQ(Alert(), "Pago registrado");
  d.App().CloseDialog();
  EXPECT_EQ(R("SELECT [Id] FROM *database*.[xx_movtos_dinero]").size(), 2u);
  // Emptied after a stored payment: another click on the button then meets the missing amount
  // instead of paying 150000 again.
  EXPECT_EQ(d.Get<web::TIWEdit>("ediImporte").Text, "");

  // One payment row; the offered actions follow its status.
  ASSERT_EQ(edit->datasetMovtosDinero.RecordCount(), 1);
  const std::string row = FieldText(edit->datasetMovtosDinero, "Id");
  // One digit per button, in the order approve, receipt, invoice, cancel: "1001" offers approving
  // and cancelling.
  auto offered = [&] {
    std::string s;
    for (const char* b : {"btnAprobar", "btnRecibo", "btnFactura", "btnCancelar"})
      s += d.Get<web::TIWButton>(b).Enabled ? "1" : "0";
    return s;
  };
  Page("tabAprobaciones");
  EXPECT_EQ(offered(), "0000");
  // A click the page did not offer is refused.
  EXPECT_NE(d.Fire("btnFactura", "click").Status, 200);
  Fire("gridMovimientos", "select", row);
  EXPECT_EQ(offered(), "1001");
  Fire("btnAprobar", "click");
  EXPECT_EQ(Alert(), "Póliza de cobranza generada");
  d.App().CloseDialog();
  // The approval leaves no row chosen, so nothing is offered until the payment is selected again.
  EXPECT_EQ(offered(), "0000");
  Fire("gridMovimientos", "select", row);
  // Approved: the receipt and the invoice become possible, and approving is over.
  EXPECT_EQ(offered(), "0111");
  // The receipt: its report run for the payment's number, downloaded from memory.
  SeedDemoReports(kit.Session().KVRDatabase(), kit.GlobalDatabase(), kit.EntityDatabase(), "c1");
  web::EventAnswer printed = Fire("btnRecibo", "click");
  ASSERT_EQ(printed.Downloads.size(), 1u) << Alert();
  // The download is asked for by the last part of its address, the piece behind the final slash.
  const auto file = d.App().TakeDownload(printed.Downloads[0].substr(printed.Downloads[0].rfind('/') + 1));
  ASSERT_TRUE(file.has_value());
  // The first two bytes of a zip file.
  EXPECT_EQ(file->Content.rfind("PK", 0), 0u);
  const Rows run = R("SELECT [Id],[Status],[Parameters_0],[Parameters_2] FROM *database*.[process] WHERE "
                     "[Parameters_1]='Recibos'");
  ASSERT_EQ(run.size(), 1u);
  EXPECT_EQ(file->FileName, run[0].substr(0, run[0].find('|')) + ".zip");
  // Compared without the Id, which differs from run to run and was checked as the file name just
  // above. The last value is the receipt number of the payment.
  EXPECT_EQ(run[0].substr(run[0].find('|')), "|70|frmMovtosdeDineroEdit|1");
  Fire("gridMovimientos", "select", row);
  Fire("btnFactura", "click");
  EXPECT_EQ(R("SELECT [Our_Reference],[Status] FROM *database*.[purchases_sales_master]"),
            Rows{"Recibo No. 1|0"});
  Fire("gridMovimientos", "select", row);
  // Invoiced: no second invoice is offered, but the receipt can still be printed and the payment
  // still be cancelled.
  EXPECT_EQ(offered(), "0101");
  Fire("btnCancelar", "click");
  EXPECT_EQ(Alert(), "Póliza de cancelación generada");
  d.App().CloseDialog();
  // Cancelled: nothing more is offered.
  Fire("gridMovimientos", "select", row);
  EXPECT_EQ(offered(), "0000");
  // The 100000 credited by the payment are off the row again.
  EXPECT_EQ(R("SELECT [Abonos] FROM *database*.[xx_programacion_de_cobros] WHERE [Id]='s1'"), Rows{"0"});
}

TEST_F(MoneyMovementsTest, TheChosenPaymentIsTheOneApprovedAfterARender) {
  // Two payments on the same contract, told apart by their amounts of 10 and 20, so approving the
  // wrong one would show in the final rows.
  Apply(Payment("k1", "10"));
  const std::string second = Apply(Payment("k1", "20"));
  kit.OpenList<TfrmMovtosdeDineroquery>(d);
  Fire("gridDataQuery", "select", "k1");
  Fire("gridDataQuery", "btn", "edit");
  auto* edit = dynamic_cast<TfrmMovtosdeDineroEdit*>(d.ActiveForm());
  ASSERT_NE(edit, nullptr);
  Page("tabAprobaciones");
  std::string row;
  for (edit->datasetMovtosDinero.First(); !edit->datasetMovtosDinero.Eof(); edit->datasetMovtosDinero.Next())
    if (FieldText(edit->datasetMovtosDinero, "Id_group") == second) row = FieldText(edit->datasetMovtosDinero, "Id");
  ASSERT_FALSE(row.empty());
  Fire("gridMovimientos", "select", row);
  // Draws the page between the choice and the click. If drawing moved the list to another row, the
  // approval would hit the payment of 10.
  d.Page();
  // The pause first: the event is to run again once it is over, nothing
  // written meanwhile.
  RealEstatePaymentPauseMs() = 200;
  // The answer asks for a retry after what is left of the 200 ms. The bound of 150 allows for the
  // time already passed.
  const web::EventAnswer paused = Fire("btnAprobar", "click");
  EXPECT_GE(paused.RetryAfterMs, 150);
  EXPECT_EQ(R("SELECT DISTINCT [Status] FROM *database*.[xx_movtos_dinero]"), Rows{"0"});
  std::this_thread::sleep_for(std::chrono::milliseconds(paused.RetryAfterMs));
  // The same click is sent again once the wait is over. Now it runs, and it answers without asking
  // for another retry.
  EXPECT_EQ(Fire("btnAprobar", "click").RetryAfterMs, 0);
  EXPECT_EQ(R("SELECT [Total_Pago],[Status] FROM *database*.[xx_movtos_dinero] ORDER BY [Total_Pago]"),
            (Rows{"10|0", "20|10"}));
}

// The journal engine's pause after each row it posts: the approval writes
// and commits at once, then its answer is held back for the whole pause and
// the session's other requests wait meanwhile; no worker sleeps, so the
// event itself returns long before the pause is over, and another session
// is answered at once.
TEST_F(MoneyMovementsTest, TheJournalPauseHoldsTheSessionAfterTheApprovalAndNoWorker) {
  constexpr int kWaitMs = 150;
  const std::string group = Apply(Payment("k1", "10"));
  kit.OpenList<TfrmMovtosdeDineroquery>(d);
  Fire("gridDataQuery", "select", "k1");
  Fire("gridDataQuery", "btn", "edit");
  auto* edit = dynamic_cast<TfrmMovtosdeDineroEdit*>(d.ActiveForm());
  ASSERT_NE(edit, nullptr);
  Page("tabAprobaciones");
  ASSERT_EQ(edit->datasetMovtosDinero.RecordCount(), 1);
  Fire("gridMovimientos", "select", FieldText(edit->datasetMovtosDinero, "Id"));
  // Opened before the pause is switched on, so that it owes nothing of its own when the two
  // sessions are compared.
  web::HeadlessDriver other{kit};
  kit.OpenList<TfrmMovtosdeDineroquery>(other);

  // Switched on for this one click and off right after it, so no other event of the test adds to
  // the pause.
  JournalTemplateWaitMs() = kWaitMs;
  const auto t0 = std::chrono::steady_clock::now();
  const web::EventAnswer approved = Fire("btnAprobar", "click");
  const auto took = std::chrono::steady_clock::now() - t0;
  JournalTemplateWaitMs() = 0;
  EXPECT_EQ(approved.RetryAfterMs, 0);
  EXPECT_EQ(Alert(), "Póliza de cobranza generada");
  // Written and committed before the pause: seen by another connection.
  EXPECT_EQ(R("SELECT [Status] FROM *database*.[xx_movtos_dinero] WHERE [Id_group]='" + group + "'"), Rows{"10"});
  // One pause per row posted, the counter step, and twice more for a new batch.
  const auto count = [&](const char* table) { return std::stoi(kit.Rows(std::string("SELECT COUNT(*) FROM *database*.[") + table + "]").at(0)); };
  const int masters = count("gl_journals_master"), lines = count("gl_journals_detail"), batches = count("gl_batches");
  ASSERT_GE(masters, 1);
  // An example: two journals of two lines in one new batch make 2 * 2 + 4 + 2 * 1 = 10 pauses, or
  // 1500 ms. The counts are read from the tables, so a change to the templates does not break the
  // sum.
  EXPECT_EQ(approved.AnswerPauseMs, kWaitMs * (2 * masters + lines + 2 * batches));
  // The pause is reported and not slept: the event has to come back in less time than it
  // announces.
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), approved.AnswerPauseMs)
      << "the event slept";
  // Its session waits; another session does not.
  EXPECT_GT(d.App().HoldFor(0).count(), 0);
  EXPECT_EQ(other.App().HoldFor(0).count(), 0);
  EXPECT_EQ(other.Fire("gridDataQuery", "select", "k1").Status, 200);
  // Waits out the whole pause, after which the session must be free without any further step.
  std::this_thread::sleep_for(std::chrono::milliseconds(approved.AnswerPauseMs));
  EXPECT_EQ(d.App().HoldFor(0).count(), 0);
  // Nothing owed any more: the next event answers at once.
  EXPECT_EQ(Fire("gridMovimientos", "select", FieldText(edit->datasetMovtosDinero, "Id")).AnswerPauseMs, 0);
}

TEST_F(MoneyMovementsTest, APaymentOnlyOnTheAdditionalScheduleIsListedWithTheContract) {
  // Fills s1 directly, which makes a1 the earliest open row and sends the payment of 100 there
  // alone.
  kit.Exec("UPDATE *database*.[xx_programacion_de_cobros] SET [Abonos]=[Cargos] WHERE [Id]='s1'");
  const std::string group = Apply(Payment("k1", "100"));
  // The contract column is empty and the additional key is filled. A list that looked only for the
  // contract's Id would miss this payment.
  EXPECT_EQ(Movements(group), Rows{"a1||ad1|100|100|2030-01-15|0|0"});
  kit.OpenList<TfrmMovtosdeDineroquery>(d);
  Fire("gridDataQuery", "select", "k1");
  Fire("gridDataQuery", "btn", "edit");
  auto* edit = dynamic_cast<TfrmMovtosdeDineroEdit*>(d.ActiveForm());
  ASSERT_NE(edit, nullptr);
  ASSERT_EQ(edit->datasetMovtosDinero.RecordCount(), 1);
  EXPECT_EQ(FieldText(edit->datasetMovtosDinero, "Id_group"), group);
  // The folio is the contract's, found although the movement itself does not name the contract.
  EXPECT_EQ(FieldText(edit->datasetMovtosDinero, "Folio_Fiscal"), "F-77");
  // Another contract does not list it.
  kit.OpenList<TfrmMovtosdeDineroquery>(d);
  Fire("gridDataQuery", "select", "k2");
  Fire("gridDataQuery", "btn", "edit");
  EXPECT_EQ(dynamic_cast<TfrmMovtosdeDineroEdit*>(d.ActiveForm())->datasetMovtosDinero.RecordCount(), 0);
}

TEST_F(MoneyMovementsTest, WithoutTheLettersNothingIsOffered) {
  // Replaces the wider rights given in SetUp; "A" still lets the form be opened.
  kit.Letters("frmMovtosdeDineroEdit", "A");
  // Called directly, so it does not pass through the form, and the approvals page has a payment to
  // choose.
  Apply(Payment("k1", "10"));
  kit.OpenList<TfrmMovtosdeDineroquery>(d);
  Fire("gridDataQuery", "select", "k1");
  Fire("gridDataQuery", "btn", "edit");
  auto* edit = dynamic_cast<TfrmMovtosdeDineroEdit*>(d.ActiveForm());
  ASSERT_NE(edit, nullptr);
  EXPECT_FALSE(d.Get<web::TIWButton>("btnAplicaPago").Enabled);
  Page("tabAprobaciones");
  // A registered row is chosen on purpose: with the full letters it would offer approving and
  // cancelling, so the disabled buttons come from the rights.
  Fire("gridMovimientos", "select", FieldText(edit->datasetMovtosDinero, "Id"));
  for (const char* b : {"btnAprobar", "btnRecibo", "btnFactura", "btnCancelar"})
    EXPECT_FALSE(d.Get<web::TIWButton>(b).Enabled) << b;
  // The click is sent all the same, and the status read below shows that it had no effect.
  EXPECT_NE(d.Fire("btnAprobar", "click").Status, 200);
  EXPECT_EQ(R("SELECT [Status] FROM *database*.[xx_movtos_dinero]"), Rows{"0"});
}

TEST_F(MoneyMovementsTest, TheDepositPickerListsTheCompanysDepositsAndFillsThePayment) {
  // d2 names a contact that is not stored, and d9 belongs to the other company.
  kit.Exec("INSERT INTO *database*.[xx_depositos_garantia] ([Id],[Company],[Contacto_Id],[Fecha],[Cuenta],"
           "[NumCuenta],[NumCheque],[ClaveRastreo],[PaisOrigen],[Referencia],[Importe]) VALUES "
           "('d1','c1','e1','2030-01-02','1105','0001','77','','MX','Dep 1',25000),"
           "('d2','c1','nadie','2030-01-05','1106','','','TR-2','US','Dep 2',100),"
           "('d9','c2','e9','2030-01-09','9999','','','','MX','Ajeno',1)");
  kit.Letters("frmaddon_brendal_formDepositosGarantiaDetalleQuery", "A");
  auto& picker = kit.OpenList<Tfrmaddon_brendal_formDepositosGarantiaDetalleQuery>(d);
  Rows listed;
  for (picker.dataset0.First(); !picker.dataset0.Eof(); picker.dataset0.Next())
    listed.push_back(FieldText(picker.dataset0, "Id"));
  // The later deposit comes first, 5 January before 2 January, and d9 is not listed.
  EXPECT_EQ(listed, (Rows{"d2", "d1"}));

  kit.OpenList<TfrmMovtosdeDineroquery>(d);
  Fire("gridDataQuery", "select", "k1");
  Fire("gridDataQuery", "btn", "edit");
  auto* edit = dynamic_cast<TfrmMovtosdeDineroEdit*>(d.ActiveForm());
  ASSERT_NE(edit, nullptr);
  EXPECT_FALSE(edit->BtnSelectDeposito->Enabled);
  d.Set("cboFormaPago", "4");
  // Setting the value alone does not enable the picker; the form reacts to the change event. Item
  // 4 is the guarantee deposit, the form the picker is meant for.
  Fire("cboFormaPago", "change");
  EXPECT_TRUE(edit->BtnSelectDeposito->Enabled);
  struct Case {
    const char *deposit, *shown;
  } cases[] = {{"d1", "1105|Compradora Uno|Dep 1|0001|77||MX|25000.00"},
               {"d2", "1106||Dep 2|||TR-2|US|100.00"},
               // Another company's deposit is not taken.
               {"d9", "1106||Dep 2|||TR-2|US|100.00"}};
  // The order counts: d9 has to leave the values of d2 standing, so it must run after it. For d2
  // the unknown contact gives an empty name while the other fields are still filled.
  for (const auto& c : cases) {
    // Does by hand what the picker does on a choice: the Id goes into the dataset, then the
    // handler is run to fetch the deposit's fields.
    edit->datasetDinero.Edit();
    edit->datasetDinero.FieldByName("Id_Deposito").SetAsString(c.deposit);
    edit->datasetDinero.Post();
    edit->BtnSelectDepositoAfterSelect();
    const std::string shown = FieldText(edit->datasetDinero, "Account_Description") + "|" +
                              FieldText(edit->datasetDinero, "Nombre_contacto_deposito") + "|" +
                              edit->ediReferencia->Text + "|" + edit->ediNumCuenta->Text + "|" +
                              edit->ediNumCheque->Text + "|" + edit->ediClaveRastreo->Text + "|" +
                              edit->ediPais->Text + "|" + edit->ediImporte->Text;
    EXPECT_EQ(shown, c.shown) << c.deposit;
  }
  d.Set("cboFormaPago", "1");
  Fire("cboFormaPago", "change");
  // Back on the cheque the picker is switched off again, so it follows the form of payment in both
  // directions.
  EXPECT_FALSE(edit->BtnSelectDeposito->Enabled);
}

}  // namespace
}  // namespace kvr
