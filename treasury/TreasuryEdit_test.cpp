// The treasury editor's header on the forms test kit: numbering per kind at
// creation with the company's and the kind's defaults (kept as typed), a
// failed counter that stores nothing, the exchange rate of the document's
// day, the contact's currency and beneficiary saved at once, the advance
// without documents (in one transaction, broken halfway by the database),
// the totals by payment type and decimals, a document frozen by approval,
// the lists of each kind and an editor opened by record id.
#include "tests/kit/AllOrNothing.h"
#include "treasury/TreasuryTestFixture.h"

#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/forms/functionsSarvik.h"
#include "treasury/KVRTreasuryForms.h"
#include "treasury/formTreasuryCenterQuery.h"

namespace kvr::treasurytest {
namespace {

using namespace web;

// These tests share one pattern: rows go straight into the database through kit, events are fired
// at the form, and the tables are read back with kit.Rows or Exact. An expectation on a table
// therefore proves what was stored, while one on a control or dataset proves what the form holds.
// Within a test the database keeps its rows, so a loop's later cases start from what the earlier
// ones left.
class TreasuryEditTest : public TreasuryTest {
 public:
  // Googletest runs this once, before the first test of the suite. The registration lets
  // OpenedByRecordIdItTakesTheStoredKind create the editor from its class name alone.
  static void SetUpTestSuite() { RegisterTreasuryForms(); }

 protected:
  // Takes a table out of reach so that statements on it fail, and brings it back with the
  // arguments swapped. The branches differ because MySQL accepts the database name before the new
  // name too; otherwise the bare name is given.
  void Rename(const std::string& from, const std::string& to) {
    kit.Exec("ALTER TABLE *database*.[" + from + "] RENAME TO " + (MySQL() ? "*database*.[" + to + "]" : "[" + to + "]"));
  }
};

TEST_F(TreasuryEditTest, NewDocumentsAreNumberedPerKindAndStoredAtOnceWithTheCompanysDefaults) {
  // The order of the cases matters, since the counters build up: the first collection leaves "1|"
  // (no payment counted yet, so that column is empty), the payment makes it "1|1", and the second
  // collection makes it "2|1" without touching the payments.
  const struct {
    const char* kind;
    const char* number;
    const char* counters;  // Treasury_Collect|Treasury_Payment
    const char* title;
  } cases[] = {
      {"TrCo", "1", "1|", "Cobranza"},  // the company's first makes its counter row
      {"TrPa", "1", "1|1", "Pagos"},    // payments count apart
      {"TrCo", "2", "2|1", "Cobranza"},
  };
  for (const auto& c : cases) {
    auto& f = New(c.kind);
    const std::string id = f.KVRFormEdit.CurrentId;
    // No save is fired between New and this query, so the row it finds was written by the creation
    // itself. Status 0 is the draft every new document starts with here, and the bank and its
    // account number come along with the company's own account toa1.
    EXPECT_EQ(Exact("SELECT [Type_Code],[Number],[Status],[Company],[Currency_Id],[Currency_Exchange],"
                    "[Treasury_Source_Bank_Id],[Treasury_Source_Our_Account_Id],[Treasury_Source_Bank_Account],"
                    "[Treasury_InAdvance] FROM *database*.[treasury_master] WHERE [Id]='" + id + "'"),
              Rows{std::string(c.kind) + "|" + c.number + "|0|c1|mxn|1|bk1|toa1|0123456789|0"})
        << c.kind;
    EXPECT_EQ(kit.Rows("SELECT [Treasury_Collect],[Treasury_Payment] FROM *database*.[next_numbers] WHERE "
                       "[Company]='c1'"),
              Rows{c.counters});
    EXPECT_EQ(f.regionTitle.Caption, c.title);
    // The name used for security carries the kind, so collections and payments are two separate
    // forms in that respect although one class serves both. The parameters' section in the next
    // test is named the same way.
    EXPECT_EQ(f.SecuritySelfName, std::string("frmTreasuryEdit") + c.kind);
    EXPECT_EQ(f.vGroupCodePrefix, c.kind);
    EXPECT_FALSE(FieldText(f.dataset1, "DateTime").empty());
    // Treasury documents are never deleted from the editor.
    EXPECT_FALSE(f.btnToolBarDelete.Enabled);
    Fire("btnToolBarBack", "click");
  }
  // Three documents of two kinds leave a single row: the counters are columns of the company's
  // row, not a row per kind.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[next_numbers]"), Rows{"1"});
}

TEST_F(TreasuryEditTest, TheKindsDefaultsArriveAsTypedAndOnlyInTheirKind) {
  // The section's name is the form's name plus the kind, "frmTreasuryEdit" + "TrPa". A collection
  // looks for its own section, finds none in this text and falls back on the company's account, so
  // the second case shows that nothing leaks from one kind to the other.
  const std::string ini =
      "[frmTreasuryEditTrPa]\nDefault_Treasury_Beneficiary=Proveedor DEL Norte SA\n"
      "Default_Treasury_Beneficiary_Tax_Id=PNO030303CCC\nDefault_Treasury_Type=Tr\n"
      "Default_Treasury_Source_Our_Account_Id=toa2\nDefault_Treasury_Source_Bank_Id=bk2\n"
      "Default_Treasury_Beneficiary_Bank_Account=CLABE0123\n";
  const struct {
    const char* kind;
    const char* stored;
  } cases[] = {
      // Names and tax ids keep their capitals; the kind of movement is one the combo offers.
      {"TrPa", "Proveedor DEL Norte SA|PNO030303CCC|Tr|toa2|bk2|0123456789|CLABE0123"},
      // A collection reads its own section: only the company's account.
      {"TrCo", "|||toa1|bk1|0123456789|"},
  };
  for (const auto& c : cases) {
    List(c.kind);
    // The parameters have to be in place before "add": the defaults are written with the new
    // record, and a change made afterwards would come too late for it.
    Parameters(ini);
    Fire("gridDataQuery", "btn", "add");
    auto* f = dynamic_cast<TfrmTreasuryEdit*>(d.ActiveForm());
    // The cast gives null when another form is active, for example the list after a failed "add".
    // ASSERT leaves the test here, before f is dereferenced below.
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(kit.Rows("SELECT [Treasury_Beneficiary],[Treasury_Beneficiary_Tax_Id],[Treasury_Type],"
                       "[Treasury_Source_Our_Account_Id],[Treasury_Source_Bank_Id],[Treasury_Source_Bank_Account],"
                       "[Treasury_Beneficiary_Bank_Account] FROM *database*.[treasury_master] WHERE [Id]='" +
                       f->KVRFormEdit.CurrentId + "'"),
              Rows{c.stored})
        << c.kind;
  }
  List("TrPa");
  Parameters(ini);
  Fire("gridDataQuery", "btn", "add");
  // The loop ended on a collection, so a fresh payment is made for this check. It reads the combo
  // and not the table: a stored type that the combo did not offer would pass the query above and
  // still not be shown.
  EXPECT_EQ(d.Get<TIWComboBox>("cboTreasury_Type").Value(), "Tr");
}

TEST_F(TreasuryEditTest, TheCompanysCurrencyAndAccountOrPesosWithoutItsRow) {
  // The cases pile up, as no change is undone. The currency removed in the second case is still
  // absent in the third, whose result therefore begins with an empty field. An empty currency on
  // the company's row stays empty; the fallback "MXN" comes only when the row itself is gone, and
  // then account and bank are empty as well.
  const struct {
    const char* what;
    const char* sql;
    const char* stored;  // Currency_Id|Treasury_Source_Our_Account_Id|Treasury_Source_Bank_Id
  } cases[] = {
      {"the company's", nullptr, "mxn|toa1|bk1"},
      {"no currency on the company row: none", "UPDATE *database*.[legal_entities] SET [Currency_Id]=NULL WHERE [Id]='c1'",
       "|toa1|bk1"},
      {"an own account of another company names no bank",
       "UPDATE *database*.[legal_entities] SET [Treasury_Source_Bank_Account_Id]='toax' WHERE [Id]='c1'", "|toax|"},
      {"no company row: pesos", "DELETE FROM *database*.[legal_entities] WHERE [Id]='c1'", "MXN||"},
  };
  for (const auto& c : cases) {
    // The first case has no statement and runs on the company's row as the fixture made it.
    if (c.sql) kit.Exec(c.sql);
    auto& f = New("TrPa");
    EXPECT_EQ(kit.Rows("SELECT [Currency_Id],[Treasury_Source_Our_Account_Id],[Treasury_Source_Bank_Id] FROM "
                       "*database*.[treasury_master] WHERE [Id]='" + f.KVRFormEdit.CurrentId + "'"),
              Rows{c.stored})
        << c.what;
  }
}

TEST_F(TreasuryEditTest, AFailedCounterStoresNothingAndNothingHereWrites) {
  // With its table renamed, the counter can neither be read nor raised, which makes "add" fail at
  // the numbering. The name is restored right after that one event, because the second try at the
  // end needs the table.
  Rename("next_numbers", "next_numbers_off");
  List("TrPa");
  auto a = Fire("gridDataQuery", "btn", "add");
  Rename("next_numbers_off", "next_numbers");
  auto* f = dynamic_cast<TfrmTreasuryEdit*>(d.ActiveForm());
  ASSERT_NE(f, nullptr);
  EXPECT_NE(Notices(a).find("Error"), std::string::npos) << Notices(a);
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[treasury_master]"), Rows{"0"});
  // The editor is open but has no record behind it, so saving must be off; otherwise a later save
  // could store a document without a number.
  EXPECT_FALSE(f->btnToolBarPost.Enabled);
  Tab("tabDetails");
  // A line added now would belong to no header. The event is sent regardless of what the page
  // shows, its refusal is read from the status, and the count below confirms that no orphan line
  // was written.
  EXPECT_NE(d.Fire("gridItems", "btn", "add").Status, 200);
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[treasury_detail]"), Rows{"0"});
  // The next try numbers 1.
  Fire("btnToolBarBack", "click");
  Fire("gridDataQuery", "btn", "add");
  // Without a WHERE this also proves that there is just one document. Its number 1 shows that the
  // failed try used up no number.
  EXPECT_EQ(kit.Rows("SELECT [Number] FROM *database*.[treasury_master]"), Rows{"1"});
}

TEST_F(TreasuryEditTest, TheRateOfTheDocumentsDayOrOneForTheLocalCurrency) {
  // Two of the three rows are there to be ignored: the 3 for the local currency, which must stay
  // at 1, and the 99 of company c2, on a day for which c1 has no rate.
  kit.Exec("INSERT INTO *database*.[currencies_exchanges] ([Id],[Company],[Currency],[Date],[Exchange]) VALUES "
           "('x1','c1','usd','2030-03-10',17.85),('x2','c1','mxn','2030-03-10',3),('x3','c2','usd','2030-03-11',99)");
  Treasury("t1", "TrPa", 0, "pro1", "mxn", "1");
  auto& f = Open("TrPa", "t1");
  // Each step changes one control and keeps the rest. The three date steps run with the usd chosen
  // in the first, and the last returns to mxn on 10 March, the very day that has a row of 3 for
  // it.
  const struct {
    const char* what;
    const char* control;
    const char* value;
    const char* rate;
  } steps[] = {
      {"a foreign currency on a day with its rate", "ddwCurrency", "usd", "17.85"},
      {"another day without one: 0", "ediDateTime", "2030-03-11", "0"},
      {"another company's rate of that day is not this one's", "ediDateTime", "2030-03-11 10:30", "0"},
      {"back to the day of the rate, whatever the time", "ediDateTime", "2030-03-10 23:59", "17.85"},
      {"the local currency is 1, whatever its rows say", "ddwCurrency", "mxn", "1"},
  };
  for (const auto& s : steps) {
    if (std::string(s.control) == "ddwCurrency") {
      Choose(s.control, std::string(s.value) == "usd" ? "USD" : "MXN", s.value);
    } else {
      d.Set(s.control, s.value);
      Fire(s.control, "change");
    }
    // Amounts are compared, not texts, so 17.85 equals 17.8500. A day without a rate must give 0
    // and not keep the rate of the day before.
    EXPECT_EQ(TreasuryMoneyOf(f.dataset1.FindField("Currency_Exchange")), TKVRMoney4::Parse(s.rate)) << s.what;
  }
  // Saved with the header.
  Choose("ddwCurrency", "USD", "usd");
  Fire("btnToolBarPost", "click");
  // The steps ended on mxn at 1, so choosing USD once more has to fetch 17.85 again before the
  // save stores both fields.
  EXPECT_EQ(Exact("SELECT [Currency_Id],[Currency_Exchange] FROM *database*.[treasury_master] WHERE [Id]='t1'"),
            Rows{"usd|17.85"});
  // Shown as rates are: six decimals, right-aligned.
  const std::string html = f.RenderHtml();
  const size_t box = html.find("id=\"txtCurrency_Exchange\"");
  ASSERT_NE(box, std::string::npos);
  // Cuts the text from the id to the end of that tag, so that another control's value or class
  // cannot satisfy the checks. Both attributes have to follow the id in the tag to be found.
  const std::string tag = html.substr(box, html.find('>', box) - box);
  EXPECT_NE(tag.find("value=\"17.850000\""), std::string::npos) << tag;
  EXPECT_NE(tag.find("text-end"), std::string::npos) << tag;
}

TEST_F(TreasuryEditTest, AChangeOfContactIsSavedAtOnceWithItsCurrencyRateAndBeneficiary) {
  kit.Exec("INSERT INTO *database*.[currencies_exchanges] ([Id],[Company],[Currency],[Date],[Exchange]) VALUES "
           "('x1','c1','usd','2030-03-10',20)");
  Treasury("t1", "TrPa", 0, "cli1");
  Open("TrPa", "t1");
  // The order shows what is kept and what is replaced. After pro1 the document is in usd at 20;
  // cli2 has no currency, so these two stay, but its empty bank, account and beneficiary overwrite
  // those of pro1. Keeping the old ones would leave the document paying the previous contact.
  const struct {
    const char* contact;
    const char* stored;
  } cases[] = {
      {"pro1", "pro1|usd|20|bk1|777|Proveedor DEL Norte|PNO030303CCC"},
      // No currency on the contact: the document keeps its own.
      {"cli2", "cli2|usd|20||||CDO020202BBB"},
      {"cli1", "cli1|mxn|1|bk2|555|Cliente Uno|CUN010101AAA"},
  };
  for (const auto& c : cases) {
    // Leaves a typed change pending on the form, so the contact is changed while the header has
    // other unsaved edits. No save button is pressed before the query.
    d.Set("ediDescription", std::string("sin guardar ") + c.contact);
    Choose("ddwContacts", std::string(c.contact).substr(0, 3), c.contact);
    EXPECT_EQ(Exact("SELECT [Customer_Supplier_Contact_Legal_Entity_Id],[Currency_Id],[Currency_Exchange],"
                    "[Treasury_Beneficiary_Bank_Id],[Treasury_Beneficiary_Bank_Account],[Treasury_Beneficiary],"
                    "[Treasury_Beneficiary_Tax_Id] FROM *database*.[treasury_master] WHERE [Id]='t1'"),
              Rows{c.stored})
        << c.contact;
  }
  // A contact of another company is not offered.
  d.Set("ddwContacts", "clx");
  EXPECT_NE(d.Fire("ddwContacts", "change").Status, 200);
}

TEST_F(TreasuryEditTest, AnAdvanceWithoutDocumentsDropsTheLinesInOneTransaction) {
  Doc("pi1", "PI", "pro1", "1000");
  Treasury("t1", "TrPa", 0, "pro1");
  Line("t1", 1, "pi1", "300");
  Line("t1", 2, "pi1", "200", 1);
  // The lines go with the header's change, or stay, all of them.
  testkit::TAllOrNothing e;
  e.Tables = {"treasury_master", "treasury_detail", "log_updates"};
  // Opening the editor belongs to the preparation, and the session returned is that of the form
  // just opened. Only the click in Event is the step tried.
  e.Arrange = [&]() -> TKVRUserSession& {
    Open("TrPa", "t1");
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] {
    d.SetChecked("chkPaymentInAdvance", true);
    return testkit::Told(d, d.Fire("chkPaymentInAdvance", "click"));
  };
  // At least two writes, the lines' removal and the header's change. With a single write there
  // would be no halfway point to break, and the test would prove nothing.
  EXPECT_GE(testkit::AllOrNothing(kit, e).Writes, 2);
  auto& f = *dynamic_cast<TfrmTreasuryEdit*>(d.ActiveForm());
  // The lines go, the payments' advances account comes, the bank total is
  // the advance, the others 0.
  EXPECT_EQ(Lines("t1"), Rows{});
  // The bank total is 0 here because no amount has been typed yet; the 500 of the dropped lines
  // must not remain in it.
  EXPECT_EQ(Exact("SELECT [Treasury_InAdvance],[Treasury_GL_Account_Receivable_Payable_Id],[Treasury_Amount],"
                  "[Treasury_Amount_Credit_Notes],[Treasury_Amount_InAdvance] FROM *database*.[treasury_master] "
                  "WHERE [Id]='t1'"),
            Rows{"1|adp|0|0|0"});
  // The advance's amount is typed once the box is checked; the save makes
  // it the bank total.
  d.Set("ediInAdvanceAmount", "1234.5");
  Fire("btnToolBarPost", "click");
  // The typed 1234.5 becomes the bank total, while Treasury_Amount_InAdvance stays 0. That column
  // adds up lines of the advance type, and this document has no lines.
  EXPECT_EQ(Exact("SELECT [Treasury_InAdvance],[Treasury_GL_Account_Receivable_Payable_Id],[Treasury_Amount],"
                  "[Treasury_Amount_Credit_Notes],[Treasury_Amount_InAdvance] FROM *database*.[treasury_master] "
                  "WHERE [Id]='t1'"),
            Rows{"1|adp|1234.5|0|0"});
  // The sheet shows the amount as it writes amounts: grouped, two decimals.
  const std::string html = f.RenderHtml();
  const size_t box = html.find("id=\"ediInAdvanceAmount\"");
  ASSERT_NE(box, std::string::npos);
  const std::string tag = html.substr(box, html.find('>', box) - box);
  EXPECT_NE(tag.find("value=\"1,234.50\""), std::string::npos) << tag;
  EXPECT_NE(tag.find("text-end"), std::string::npos) << tag;
  EXPECT_TRUE(f.ediInAdvanceAmount.Enabled);
  EXPECT_TRUE(f.ddwGLAccount.Enabled);
  // Unchecking clears nothing.
  d.SetChecked("chkPaymentInAdvance", false);
  Fire("chkPaymentInAdvance", "click");
  Fire("btnToolBarPost", "click");
  EXPECT_FALSE(f.ediInAdvanceAmount.Enabled);
  // The typed amount has a column of its own, Treasury_InAdvance_Amount_Payment, apart from the
  // totals. It and the account survive the unchecking, although the boxes for them are disabled.
  EXPECT_EQ(Exact("SELECT [Treasury_InAdvance],[Treasury_GL_Account_Receivable_Payable_Id],"
                  "[Treasury_InAdvance_Amount_Payment] FROM *database*.[treasury_master] WHERE [Id]='t1'"),
            Rows{"0|adp|1234.5"});
}

TEST_F(TreasuryEditTest, SavingRecalculatesFactorsAndTotalsAsTheCompanyRoundsThem) {
  Doc("pi1", "PI", "pro1", "1000");
  Doc("pi0", "PI", "pro1", "0");
  Doc("pc1", "PC", "pro1", "100");
  Treasury("t1", "TrPa", 0, "pro1");
  Line("t1", 1, "pi1", "250.0049");
  Line("t1", 2, "pi0", "10");
  Line("t1", 3, "", "0.0051");
  Line("t1", 4, "pi1", "60.0005", 1, "pc1");
  Line("t1", 5, "pi1", "40", 2, "", "adp");
  Line("t1", 6, "pi1", "999", 7);
  Open("TrPa", "t1");
  // At three decimals 60.0005 lies exactly between two values and is expected as 60, not 60.001;
  // at four it is kept whole. "dos" is no number and gives the same totals as no setting at all.
  const struct {
    const char* decimals;  // of "PurchasesSales"
    const char* totals;    // bank|credit notes|advances
  } cases[] = {
      {nullptr, "260.01|60|40"},  // 250.00, +10 = 260.00, +0.0051 = 260.01; 60.0005 → 60.00
      {"3", "260.01|60|40"},      // 250.005, 260.005, 260.0101 → 260.01
      {"4", "260.01|60.0005|40"},
      {"dos", "260.01|60|40"},
  };
  for (const auto& c : cases) {
    Parameters(c.decimals ? std::string("[PurchasesSales]\nDecimals=") + c.decimals + "\n" : std::string());
    Fire("btnToolBarPost", "click");
    EXPECT_EQ(Exact("SELECT [Treasury_Amount],[Treasury_Amount_Credit_Notes],[Treasury_Amount_InAdvance] FROM "
                    "*database*.[treasury_master] WHERE [Id]='t1'"),
              Rows{c.totals})
        << (c.decimals ? c.decimals : "default");
  }
  // Each line's share of its document, ten decimals; 1 without a total.
  const Rows factors = kit.Rows(
      "SELECT [Line],[Percent_Partial_Payment] FROM *database*.[treasury_detail] WHERE [Treasury_Id]='t1' ORDER BY "
      "[Line]");
  const char* expected[] = {"0.2500049", "1", "1", "0.0600005", "0.04", "0.999"};
  // The loop below indexes expected, which has six entries, by the number of rows read, so a
  // different count has to end the test here.
  ASSERT_EQ(factors.size(), 6u);
  for (size_t i = 0; i < factors.size(); ++i) {
    std::int64_t got = 0, want = 0;
    const std::string v = factors[i].substr(factors[i].find('|') + 1);
    // Both texts become integers at the same scale before they are compared, so trailing zeros in
    // what the database returns make no difference.
    ASSERT_TRUE(TryParseScaledDecimal(v, 9, got)) << v;
    ASSERT_TRUE(TryParseScaledDecimal(expected[i], 9, want));
    EXPECT_EQ(got, want) << "line " << i + 1;
  }
}

TEST_F(TreasuryEditTest, AnApprovedDocumentIsFrozenAndAForgedClickChangesNothing) {
  Doc("pi1", "PI", "pro1", "1000");
  Treasury("t1", "TrPa", 10, "pro1");
  Line("t1", 1, "pi1", "300");
  auto& f = Open("TrPa", "t1");
  EXPECT_FALSE(f.btnToolBarPost.Enabled);
  EXPECT_FALSE(f.chkPaymentInAdvance.Enabled);
  EXPECT_FALSE(f.rgpPayment_Type.Enabled);
  Tab("tabDetails");
  for (const auto& b : f.gridItems.Buttons)
    if (b.Name != "edit") {
      EXPECT_FALSE(b.Enabled) << b.Name;
    }
  // From here on the events are sent although their controls are disabled. The form itself has to
  // refuse them, as a disabled control on the page does not stop a request from arriving.
  EXPECT_NE(d.Fire("gridItems", "btn", "add").Status, 200);
  EXPECT_NE(d.Fire("chkPaymentInAdvance", "click").Status, 200);
  EXPECT_NE(d.Fire("btnItemCalc", "click").Status, 200);
  d.Set("ddwContacts", "cli1");
  d.Fire("ddwContacts", "change");
  d.Set("ddwDocument.$term", "PI 1");
  d.Fire("ddwDocument", "search");
  EXPECT_NE(d.Fire("btnToolBarPost", "click").Status, 200);
  EXPECT_EQ(Lines("t1"), Rows{"1|300"});
  // No status is asked of the contact's change above; what counts is that pro1 is still stored and
  // the status is still 10.
  EXPECT_EQ(kit.Rows("SELECT [Customer_Supplier_Contact_Legal_Entity_Id],[Status] FROM *database*.[treasury_master]"),
            Rows{"pro1|10"});
  EXPECT_TRUE(Offered(*f.ddwDocument.ListSource).size() <= 1);
}

TEST_F(TreasuryEditTest, EachListShowsItsKindHighestFirstAndOpensItsKindsEditor) {
  Treasury("p1", "TrPa", 0, "pro1", "mxn", "1", "2030-03-10 09:00:00", "1");
  Treasury("p2", "TrPa", 70, "pro1", "mxn", "1", "2030-03-11 09:00:00", "2");
  Treasury("c1d", "TrCo", 10, "cli1", "mxn", "1", "2030-03-12 09:00:00", "7");
  // With number 99 this document of company c2 would head the payments' list if the list did not
  // keep to its own company.
  kit.Exec("INSERT INTO *database*.[treasury_master] ([Id],[Company],[Type_Code],[Number],[Status]) VALUES "
           "('px','c2','TrPa',99,0)");
  const struct {
    const char* kind;
    Rows rows;
    const char* editor;
  } cases[] = {{"TrPa", {"p2", "p1"}, "frmTreasuryEditTrPa"}, {"TrCo", {"c1d"}, "frmTreasuryEditTrCo"}};
  for (const auto& c : cases) {
    auto& l = List(c.kind);
    // The list's tab reads "Pagos" for collections too, unlike the editor, whose title changes
    // with the kind.
    EXPECT_EQ(l.tabDataGrid.Caption, "Pagos");
    Rows keys;
    for (size_t r = 0; r < l.rows.RowCount(); ++r) keys.push_back(l.rows.RowKey(r));
    EXPECT_EQ(keys, c.rows) << c.kind;
    // The status column draws the status's icon.
    EXPECT_EQ(l.gridDataQuery.Columns[0].Caption, "St");
    EXPECT_EQ(l.gridDataQuery.Columns[0].ImageFor(l.rows.Value(0, "Status")),
              GridStatusImage(l.rows.Value(0, "Status")));
    Fire("gridDataQuery", "select", c.rows[0]);
    Fire("gridDataQuery", "btn", "edit");
    auto* f = dynamic_cast<TfrmTreasuryEdit*>(d.ActiveForm());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->SecuritySelfName, c.editor);
    EXPECT_FALSE(f->btnToolBarDelete.Enabled) << "a treasury document is never deleted from its editor";
    EXPECT_EQ(FieldText(f->dataset1, "Id"), c.rows[0]);
  }
}

// A form of another library opens the editor by record id (the partner's
// fast view does so): its fixed value is then no kind, and the stored
// record's serves.
TEST_F(TreasuryEditTest, OpenedByRecordIdItTakesTheStoredKind) {
  Treasury("p1", "TrPa", 0, "pro1");
  Treasury("c1d", "TrCo", 0, "cli1");
  auto& opener = Open("TrCo", "c1d");
  auto* form = CreateRegisteredForm(d.App(), "TfrmTreasuryEdit", &opener);
  auto* edit = dynamic_cast<TfrmTreasuryEdit*>(form);
  ASSERT_NE(edit, nullptr);
  opener.ShowEditForm(*edit, "p1");
  d.Page();
  ASSERT_EQ(d.ActiveForm(), edit);
  // The opener is a collection's editor, and its record id "c1d" ends up where the kind's code is
  // expected. As that is no kind, the editor has to read Type_Code from record p1.
  EXPECT_EQ(edit->KVRFormEdit.MasterFixFieldsValues[0], "c1d");
  // Compares addresses: Kind() has to return the one shared description of payments, not an equal
  // copy. Title, security name and group prefix below must follow from it and not from the opener,
  // which is a collection.
  EXPECT_EQ(edit->Kind(), &TreasuryPayment());
  EXPECT_EQ(edit->regionTitle.Caption, "Pagos");
  EXPECT_EQ(edit->SecuritySelfName, "frmTreasuryEditTrPa");
  EXPECT_EQ(edit->vGroupCodePrefix, "TrPa");
  EXPECT_EQ(FieldText(edit->dataset1, "Number"), "90");
}

// The treasury centres: the company's own, a new one stored from its edit
// form, and the editor's "Ctro Pago" offering it.
TEST_F(TreasuryEditTest, TreasuryCentresOfTheCompany) {
  kit.Exec("INSERT INTO *database*.[treasury_center] ([Id],[Company],[Description]) VALUES "
           "('tc1','c1','Matriz'),('tcx','c2','Ajeno')");
  kit.Letters("frmTreasuryCenterQuery", "AEIDRX");
  kit.Letters("frmTreasuryCenterEdit", "AEIDRX");
  auto& centres = kit.OpenList<TfrmTreasuryCenterQuery>(d);
  EXPECT_EQ(centres.tabDataGrid.Caption, "Centro de Tesorería");
  Rows keys;
  for (size_t r = 0; r < centres.rows.RowCount(); ++r) keys.push_back(centres.rows.RowKey(r));
  EXPECT_EQ(keys, Rows{"tc1"});
  Fire("gridDataQuery", "btn", "add");
  ASSERT_NE(dynamic_cast<TfrmTreasuryCenterEdit*>(d.ActiveForm()), nullptr);
  d.Set("ediDescription", "Sucursal Norte");
  Fire("btnToolBarPost", "click");
  // The new centre's id is not known to the test, so the row is found by excluding the two
  // inserted above. Only the description was typed; the company was filled in by the form.
  EXPECT_EQ(kit.Rows("SELECT [Company],[Description] FROM *database*.[treasury_center] WHERE [Id] NOT IN "
                     "('tc1','tcx')"),
            Rows{"c1|Sucursal Norte"});
  Treasury("t1", "TrPa", 0, "pro1");
  Open("TrPa", "t1");
  Tab("tabTreasuryCenter");
  EXPECT_EQ(Search("ddwTreasuryCenter", "Matr"), Rows{"tc1"});
  // Only the number of matches is checked, again because the new id is unknown. "Ajeno" exists,
  // but in company c2, so the search below has to come back empty.
  EXPECT_EQ(Search("ddwTreasuryCenter", "Sucursal").size(), 1u);
  EXPECT_EQ(Search("ddwTreasuryCenter", "Ajeno"), Rows{});
  Choose("ddwTreasuryCenter", "Matr", "tc1");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(kit.Rows("SELECT [Treasury_Center_Id] FROM *database*.[treasury_master] WHERE [Id]='t1'"), Rows{"tc1"});
}

}  // namespace
}  // namespace kvr::treasurytest
