// The treasury editor's lines and approval on the forms test kit: numbers
// after the highest stored line, the documents and credit notes a line may
// take (statuses, paid-off documents, the switches, another contact's
// credit notes), the open balance a chosen document proposes (earlier
// approved ones counted, cancelled ones not, another currency at its
// rate), the smaller open balance of a credit note, the approval checks in
// their order, the approval road with a closed month, and cancellation.
#include <algorithm>

#include "tests/kit/AllOrNothing.h"
#include "tests/kit/MoneyInputCases.h"
#include "tests/kit/QueryPlans.h"
#include "treasury/TreasuryTestFixture.h"

namespace kvr::treasurytest {
namespace {

using namespace web;

// The helpers here lead to one line of a document, because nearly all that is tested depends on
// the line selected in gridItems.
class TreasuryLinesTest : public TreasuryTest {
 protected:
  // The editor of `id` on its "Documento" tab at line `line`.
  TfrmTreasuryEdit& AtLine(const std::string& kind, const std::string& id, int line) {
    // The order is fixed: the line is selected in the grid before its "Documento" tab is opened,
    // so that the tab's controls work on that line. Each call opens the editor anew and so reads
    // what the database holds at that moment.
    auto& f = Open(kind, id);
    Tab("tabDetails");
    Fire("gridItems", "select", LineId(id, line));
    LineTab(1);
    return f;
  }
  // Used where the order of a search's results is not under test. It works on its own copy, and
  // the expected lists have to be written in sorted order.
  static Rows Sorted(Rows r) {
    std::sort(r.begin(), r.end());
    return r;
  }
};

TEST_F(TreasuryLinesTest, NewLinesFollowTheHighestStoredLine) {
  Treasury("t1", "TrPa", 0, "pro1");
  auto& f = Open("TrPa", "t1");
  Tab("tabDetails");
  for (int i = 0; i < 3; ++i) Fire("gridItems", "btn", "add");
  // A new line is stored with amount 1, a description of one space, payment type 0 and the
  // header's company, before anything is typed.
  EXPECT_EQ(Lines("t1", "[Line],[Amount],[Description],[Payment_Type],[Company]"),
            (Rows{"1|1| |0|c1", "2|1| |0|c1", "3|1| |0|c1"}));
  auto& grid = d.Get<TIWGrid>("gridItems");
  ASSERT_EQ(grid.Source->RowCount(), 3u);
  Fire("gridItems", "select", grid.Source->RowKey(1));
  Fire("gridItems", "btn", "delete");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  Fire("gridItems", "btn", "add");
  // Not 3 again (the count plus one would repeat it).
  EXPECT_EQ(Lines("t1", "[Line]"), (Rows{"1", "3", "4"}));
  EXPECT_EQ(FieldText(f.datasetTransactions, "Line"), "4");
  // Deleting with no row chosen.
  grid.SelectedKey.clear();
  Fire("gridItems", "btn", "delete");
  EXPECT_EQ(Alert(), "No se seleccionó el renglon del registro");
}

TEST_F(TreasuryLinesTest, ALinesAmountTakesOnlyAnAmount) {
  Treasury("t1", "TrPa", 0, "pro1");
  Line("t1", 1, "", "5");
  AtLine("TrPa", "t1", 1);
  for (const auto& [typed, why] : testkit::NoAmounts()) {
    d.Set("ediAmount", typed);
    // A refused amount is not a failed request: the answer is 200 and the reason comes as a
    // notification. The texts are joined and compared whole, so a second message would fail the
    // test too.
    const EventAnswer a = d.Fire("btnToolBarPost", "click");
    ASSERT_EQ(a.Status, 200) << a.Error;
    std::string errors;
    for (const auto& n : a.Notifications) errors += n.Text;
    EXPECT_EQ(errors, "Error: importe no válido en Importe: " + why);
    EXPECT_EQ(Lines("t1", "[Line],[Amount]"), Rows{"1|5"}) << typed;
    // Closes what the refusal may have left open, so that the next text is tried on the editor
    // itself.
    d.App().CloseDialog();
  }
  // Outer spaces and the thousands separator are accepted: " 1,250.75 " is stored as 1250.75.
  d.Set("ediAmount", " 1,250.75 ");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(Lines("t1", "[Line],[Amount]"), Rows{"1|1250.75"});
}

TEST_F(TreasuryLinesTest, TheDocumentsAndCreditNotesALineMayTake) {
  // The purchase invoices after pi1 each test one condition: pis1 has status 1 and is allowed,
  // pi75 is cancelled, pi0 is a draft, pioff has its whole 1000 paid, picli belongs to another
  // contact and pix to another company.
  Doc("pi1", "PI", "pro1", "1000");
  Doc("pis1", "PI", "pro1", "1000", 1);  // sent to payment without approval
  Doc("pi75", "PI", "pro1", "1000", 75);
  Doc("pi0", "PI", "pro1", "1000", 0);
  Doc("pioff", "PI", "pro1", "1000", 70, "mxn", "1000", 1);
  Doc("pr1", "PR", "pro1", "1000");
  Doc("picli", "PI", "cli1", "1000");
  Doc("pix", "PI", "pro1", "1000", 70, "mxn", "NULL", 0, "c2");
  Doc("pc1", "PC", "pro1", "100");
  // The same status 1 that lets the invoice pis1 in keeps this credit note out.
  Doc("pcs1", "PC", "pro1", "100", 1);
  Doc("pccli", "PC", "cli1", "100");
  Doc("si1", "SI", "cli1", "1000");
  Doc("ss1", "SS", "cli1", "1000");
  Doc("sc1", "SC", "cli1", "100");
  Treasury("t1", "TrPa", 0, "pro1");
  Line("t1", 1, "", "1");
  Line("t1", 2, "pi1", "1");
  Treasury("c1d", "TrCo", 0, "cli1", "mxn", "1", "2030-03-10 09:00:00", "91");
  Line("c1d", 1, "", "1");
  const struct {
    const char* what;
    const char* kind;
    const char* id;
    const char* parameters;
    Rows documents;
  } cases[] = {
      {"a payment: processed and sent purchase invoices of the contact", "TrPa", "t1", "", {"pi1", "pis1"}},
      {"with the receipts' switch", "TrPa", "t1", "[frmTreasuryEdit]\nDocumentsTypeCode_PR=on\n",
       {"pi1", "pis1", "pr1"}},
      {"the shipments' switch does nothing to a payment", "TrPa", "t1", "[frmTreasuryEdit]\nDocumentsTypeCode_SS=on\n",
       {"pi1", "pis1"}},
      {"a document on another line of it goes with the switch", "TrPa", "t1",
       "[frmTreasuryEdit]\nSelectDocuments_ExcludePreviousSelectedRecord=on\n", {"pis1"}},
      {"a collection: sales invoices", "TrCo", "c1d", "", {"si1"}},
      {"with the shipments' switch", "TrCo", "c1d", "[frmTreasuryEdit]\nDocumentsTypeCode_SS=on\n", {"si1", "ss1"}},
  };
  for (const auto& c : cases) {
    AtLine(c.kind, c.id, 1);
    // Set after the editor is open and before the search, so the switches have to be read when the
    // search runs. Each case replaces the previous text, and an empty one turns the switches off.
    Parameters(c.parameters);
    EXPECT_EQ(Sorted(Search("ddwDocument", "abc")), c.documents) << c.what;
  }
  // Credit notes: processed ones only, of the contact unless "Documentos de
  // un tercero" is checked.
  AtLine("TrPa", "t1", 1);
  // The type is changed to 1 first, because the credit notes belong to that type's tab.
  d.Set("rgpPayment_Type", "1");
  Fire("rgpPayment_Type", "click");
  EXPECT_EQ(Sorted(Search("ddwCreditNotes", "abc")), Rows{"pc1"});
  d.SetChecked("chkThirdParty", true);
  Fire("chkThirdParty", "click");
  // Read without a save in between: the click on the box stores the line at once, and with it the
  // type chosen before.
  EXPECT_EQ(Lines("t1", "[Line],[Third_Party_Credit_Note],[Payment_Type]").front(), "1|1|1");
  EXPECT_EQ(Sorted(Search("ddwCreditNotes", "abc")), (Rows{"pc1", "pccli"}));
  // Another company's document is refused even when sent.
  d.Set("ddwDocument", "pix");
  EXPECT_NE(d.Fire("ddwDocument", "change").Status, 200);
  // The refusal has to leave the line as it was, without a document, and not merely answer with an
  // error.
  EXPECT_EQ(Lines("t1", "[Purchases_Sales_Id]").front(), "");
}

TEST_F(TreasuryLinesTest, AChosenDocumentProposesItsOpenBalance) {
  Doc("pi1", "PI", "pro1", "1000");
  Treasury("t1", "TrPa", 0, "pro1");
  Line("t1", 1, "", "1");
  // The proposal is the total less what approved or processed payments took, in the document's
  // currency: 1000 - 300 = 700, and 100 usd at 20 is 2000, so 1000 - 2000 = -1000. An overpaid
  // document gives a negative amount; it is not raised to 0.
  const struct {
    const char* what;
    int status;  // of the earlier payment; -1 none
    const char* currency;
    const char* rate;
    const char* amount;
    const char* proposed;
  } cases[] = {
      {"nothing paid before", -1, "mxn", "1", "0", "1000"},
      {"an approved payment not yet processed counts", 10, "mxn", "1", "300", "700"},
      {"a processed one", 70, "mxn", "1", "300", "700"},
      {"a cancelled one does not", 75, "mxn", "1", "300", "1000"},
      {"nor a draft", 0, "mxn", "1", "300", "1000"},
      {"another currency at its rate", 70, "usd", "20", "100", "-1000"},
  };
  for (const auto& c : cases) {
    // The earlier payment is removed and built again for each case, lines before header, so only
    // its status, currency and amount differ. The draft t1 remains, and the 1000 or 700 it holds
    // from the case before must not count against the next proposal.
    kit.Exec("DELETE FROM *database*.[treasury_detail] WHERE [Treasury_Id]='e1'");
    kit.Exec("DELETE FROM *database*.[treasury_master] WHERE [Id]='e1'");
    if (c.status >= 0) {
      Treasury("e1", "TrPa", c.status, "pro1", c.currency, c.rate, "2030-03-01 09:00:00", "50");
      Line("e1", 1, "pi1", c.amount);
    }
    AtLine("TrPa", "t1", 1);
    Choose("ddwDocument", "abc", "pi1");
    // Choosing the document is enough to store the line; no save is fired. The factor is 1 even
    // when 700 of 1000 is proposed.
    EXPECT_EQ(Lines("t1", "[Line],[Purchases_Sales_Id],[Amount],[Percent_Partial_Payment]"),
              Rows{std::string("1|pi1|") + c.proposed + "|1"})
        << c.what;
  }
}

TEST_F(TreasuryLinesTest, EveryLinesOpenBalanceStoredWithOneReadingOfTheLines) {
  Doc("pi1", "PI", "pro1", "1000");
  Doc("pi2", "PI", "pro1", "500");
  Doc("pi3", "PI", "pro1", "250");
  Treasury("e1", "TrPa", 70, "pro1", "mxn", "1", "2030-03-01 09:00:00", "50");
  Line("e1", 1, "pi2", "200");
  Treasury("t1", "TrPa", 0, "pro1");
  Line("t1", 1, "pi1", "1");
  Line("t1", 2, "", "7");
  Line("t1", 3, "pi2", "1");
  Line("t1", 4, "pi3", "1");
  auto& f = AtLine("TrPa", "t1", 2);
  // Each reading of the lines reopens their dataset (joins and computed
  // fields of every line): one per line would grow with the square.
  int readings = 0;
  // The handler already on the dataset is kept and called after counting, so the form behaves as
  // it does without the counter.
  const TDataSet::Event before = f.datasetTransactions.AfterOpen;
  f.datasetTransactions.AfterOpen = [&readings, before](TDataSet& ds) {
    ++readings;
    if (before) before(ds);
  };
  TKVRUserSession& session = kit.Data(d.App()).KVRUserSession();
  const Rows reads = testkit::ReadsWhile(session, "treasury_detail|purchases_sales_master",
                                         [&] { f.ApplyDocumentOpenBalances(); });
  // The document has four lines, three of them with a document. One opening has to serve them all,
  // so a count of 3 or 4 would mean that the lines are read again for each one.
  EXPECT_EQ(readings, 1);
  // Each of them by an index.
  EXPECT_FALSE(reads.empty());
  // treasury_master is not in the pattern above but is checked as well, since the reads of the
  // lines may join it. The check for a non-empty list comes first because without any reads these
  // comparisons would pass on nothing.
  for (const char* table : {"treasury_detail", "purchases_sales_master", "treasury_master"})
    EXPECT_EQ(testkit::FullScans(session, reads, table), Rows{}) << table;
  EXPECT_EQ(Lines("t1", "[Line],[Purchases_Sales_Id],[Amount]"),
            (Rows{"1|pi1|1000", "2||7", "3|pi2|300", "4|pi3|250"}));
  EXPECT_EQ(Exact("SELECT [Line],[Percent_Partial_Payment] FROM *database*.[treasury_detail] WHERE "
                  "[Treasury_Id]='t1' AND [Purchases_Sales_Id] IS NOT NULL ORDER BY [Line]"),
            (Rows{"1|1", "3|1", "4|1"}));
  // The line shown stays the one shown, in edit.
  EXPECT_EQ(FieldText(f.datasetTransactions, "Id"), LineId("t1", 2));
  // The method has to walk through the other lines and come back. Ending on another line, or out
  // of edit, would send the user's next typing to the wrong place.
  EXPECT_TRUE(IsEditing(f.datasetTransactions));
}

TEST_F(TreasuryLinesTest, ACreditNoteAppliesTheSmallerOpenBalance) {
  Doc("pi1", "PI", "pro1", "1000", 70, "mxn", "300");  // 700 open
  Doc("pi2", "PI", "pro1", "100", 70, "mxn", "70");    // 30 open
  Doc("pc1", "PC", "pro1", "80", 70, "mxn", "30");     // 50 open
  Treasury("t1", "TrPa", 0, "pro1");
  Line("t1", 1, "pi1", "1", 1);
  Line("t1", 2, "pi2", "1", 1);
  const struct {
    int line;
    const char* amount;
  } cases[] = {{1, "50"}, {2, "30"}};
  for (const auto& c : cases) {
    AtLine("TrPa", "t1", c.line);
    Choose("ddwCreditNotes", "abc", "pc1");
    LineTab(0);  // back to the grid: the line is stored
    // Lines come back ordered by number from 1, hence the index c.line - 1.
    EXPECT_EQ(Lines("t1", "[Line],[Credit_Note_Id],[Amount]")[c.line - 1],
              std::to_string(c.line) + "|pc1|" + c.amount);
  }
  // "Bancos" clears the credit note; "Anticipos" brings the payments' account.
  AtLine("TrPa", "t1", 1);
  // The same line goes through the types one after another. The advances account that type 2
  // brings has to be gone again once type 1 is chosen.
  const struct {
    const char* type;
    const char* stored;  // Payment_Type|Credit_Note_Id|advances account
    int tab;  // "Bancos", "Notas Credito", "Anticipos"
  } steps[] = {{"2", "2||adp", 2}, {"1", "1||", 1}, {"0", "0||", 0}};
  for (const auto& st : steps) {
    auto& f = AtLine("TrPa", "t1", 1);
    // The step before leaves no credit note on the line, so without this update the last step
    // would have nothing to drop.
    if (std::string(st.type) == "0") {
      // A credit note chosen first: "Bancos" drops it.
      kit.Exec("UPDATE *database*.[treasury_detail] SET [Credit_Note_Id]='pc1' WHERE [Id]='t1l1'");
      // The note was written behind the editor's back, so the form has to read its data again, and
      // then the tab and the line have to be chosen anew.
      Fire("btnToolBarRefresh", "click");
      Tab("tabDetails");
      Fire("gridItems", "select", LineId("t1", 1));
      LineTab(1);
    }
    d.Set("rgpPayment_Type", st.type);
    Fire("rgpPayment_Type", "click");
    // Only the type's own tab is open, and shown.
    TIWTabPage* pages[] = {&f.tabPayBank, &f.tabPayCreditNotes, &f.tabPayInAdvance};
    // Checks all three pages, so a tab left enabled from the previous type is caught as well as
    // one that did not open.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pages[i]->Enabled, i == st.tab) << st.type << " " << i;
    LineTab(0);
    EXPECT_EQ(Lines("t1", "[Payment_Type],[Credit_Note_Id],[Treasury_GL_Account_Receivable_Payable_Id]")[0],
              st.stored)
        << st.type;
  }
}

// Validate builds a fresh document for each case and calls the checks directly, without the button
// or its question. The tests that follow use the button itself.
class TreasuryApprovalTest : public TreasuryTest {
 protected:
  // A payment that passes every check, with `sql` applied ("$" its id).
  std::string Validate(const std::string& id, const std::string& sql) {
    Doc(id + "d", "PI", "pro1", "1000");
    // Numbered upwards: the newest heads its list.
    Treasury(id, "TrPa", 0, "pro1", "mxn", "1", "2030-03-10 09:00:00", std::to_string(100 + ++FNumber));
    // Nothing is saved through the editor here, so the total is written by hand to agree with the
    // single line of 300. The checks read the stored total and would otherwise stop at "Total Pago
    // = 0".
    kit.Exec("UPDATE *database*.[treasury_master] SET [Treasury_Amount]=300 WHERE [Id]='" + id + "'");
    Line(id, 1, id + "d", "300");
    // Splits the text at ";" and runs the pieces in order: "A;B" runs A and leaves "B", which has
    // no ";" and ends the loop. An empty text runs nothing. The inner loop ends because the ids
    // put in place of "$" contain none themselves.
    for (std::string s = sql; !s.empty();) {
      const size_t end = s.find(';');
      std::string one = s.substr(0, end);
      for (size_t at; (at = one.find('$')) != std::string::npos;) one.replace(at, 1, id);
      kit.Exec(one);
      s = end == std::string::npos ? "" : s.substr(end + 1);
    }
    // The editor is opened only after the statements have run, so that it loads the altered rows.
    auto& f = Open("TrPa", id);
    return f.ValidateTreasury(id);
  }

 private:
  int FNumber = 0;
};

TEST_F(TreasuryApprovalTest, TheChecksInTheirOrder) {
  const std::string T = "UPDATE *database*.[treasury_master] SET ";
  const std::string W = " WHERE [Id]='$'";
  const std::string L = "UPDATE *database*.[treasury_detail] SET ";
  const std::string LW = " WHERE [Treasury_Id]='$'";
  // Each case spoils a document that would pass, and most spoil one thing only. In the header the
  // first fault found is reported, as the case without contact and bank shows; within a line the
  // later message replaces the earlier. Both faults of the credit-note line are real, but only the
  // note is named.
  const struct {
    const char* what;
    std::string sql;
    const char* result;
  } cases[] = {
      {"everything in place", "", "OK"},
      {"nothing paid", T + "[Treasury_Amount]=0" + W, "Error: Total Pago = 0"},
      {"a closed month", T + "[DateTime]='2030-04-10 09:00:00'" + W, "Error: El periodo no esta abierto"},
      {"a month without its row", T + "[DateTime]='2030-06-10 09:00:00'" + W, "Error: El periodo no esta abierto"},
      {"May, written 05", T + "[DateTime]='2030-05-10 09:00:00'" + W, "OK"},
      {"no contact", T + "[Customer_Supplier_Contact_Legal_Entity_Id]=NULL" + W, "Error: No tiene contacto"},
      {"a contact of another company", T + "[Customer_Supplier_Contact_Legal_Entity_Id]='clx'" + W,
       "Error: contacto no existe"},
      {"no currency", T + "[Currency_Id]=''" + W, "Error: No tiene moneda"},
      {"another company's currency", T + "[Currency_Id]='mxx'" + W, "Error: La moneda no existe"},
      {"the local currency at 0.9999", T + "[Currency_Exchange]=0.9999" + W, "Error: Tipo de Cambio <> 1"},
      {"a foreign currency at 0", T + "[Currency_Id]='usd',[Currency_Exchange]=0" + W, "OK"},
      {"no bank", T + "[Treasury_Source_Bank_Id]=NULL" + W, "Error: No tiene cuenta de banco"},
      {"another company's bank", T + "[Treasury_Source_Bank_Id]='bkx'" + W, "Error: cuenta de banco no existe"},
      {"no account of ours", T + "[Treasury_Source_Our_Account_Id]=''" + W, "Error: No tiene nuestra cuenta de banco"},
      {"another company's account", T + "[Treasury_Source_Our_Account_Id]='toax'" + W,
       "Error: nuestra cuenta de banco no existe"},
      {"the contact before the bank", T + "[Customer_Supplier_Contact_Legal_Entity_Id]=NULL,[Treasury_Source_Bank_Id]=NULL" + W,
       "Error: No tiene contacto"},
      {"no lines", "DELETE FROM *database*.[treasury_detail]" + LW, "Error: No tiene partidas"},
      {"an advance without documents needs none",
       "DELETE FROM *database*.[treasury_detail]" + LW + ";" + T + "[Treasury_InAdvance]=1" + W, "OK"},
      {"a line without its document", L + "[Purchases_Sales_Id]=NULL" + LW, "Error: Línea 1 no selecciono documento"},
      {"a document that is not there", L + "[Purchases_Sales_Id]='nada'" + LW, "Error: Línea 1 le falta el documento"},
      {"a credit-note line: the later message wins",
       L + "[Line]=3,[Purchases_Sales_Id]=NULL,[Payment_Type]=1" + LW,
       "Error: Línea 3 le falta indicar nota de crédito"},
      {"an advance line without its account", L + "[Payment_Type]=2,[Treasury_GL_Account_Receivable_Payable_Id]='adx'" + LW,
       "Error: Línea 1 le falta indicar la cuenta de anticipos"},
      {"a bank line naming a credit note is not checked", L + "[Credit_Note_Id]='nada'" + LW, "OK"},
  };
  int n = 0;
  // Each case gets an id of its own, v1, v2 and so on, and its statements are limited to that id,
  // so no case spoils the next.
  for (const auto& c : cases) EXPECT_EQ(Validate("v" + std::to_string(++n), c.sql), c.result) << c.what;
}

TEST_F(TreasuryApprovalTest, TheReportingCurrencysRateOfTheDay) {
  // From here on the company has a reporting currency, and the same untouched document that passes
  // in the test above is refused until that currency has a rate for 10 March.
  kit.Exec("UPDATE *database*.[legal_entities] SET [GL_Reporting_Currency_Id]='rep' WHERE [Id]='c1'");
  EXPECT_EQ(Validate("v1", ""), "Error: No se tiene registrado el tipo de cambio de la moneda de reporteo");
  // A rate of 0 counts as no rate: the row is there for the right day and the message stays the
  // same.
  kit.Exec("INSERT INTO *database*.[currencies_exchanges] ([Id],[Company],[Currency],[Date],[Exchange]) VALUES "
           "('x0','c1','rep','2030-03-10',0)");
  EXPECT_EQ(Validate("v2", ""), "Error: No se tiene registrado el tipo de cambio de la moneda de reporteo");
  kit.Exec("UPDATE *database*.[currencies_exchanges] SET [Exchange]=21.5 WHERE [Id]='x0'");
  EXPECT_EQ(Validate("v3", ""), "OK");
}

TEST_F(TreasuryApprovalTest, ApprovingAsksChecksAndApprovesOrSaysWhy) {
  Doc("pi1", "PI", "pro1", "1000");
  // April is a closed month, so the question is asked and only its answer meets the refusal.
  Treasury("t1", "TrPa", 0, "pro1", "mxn", "1", "2030-04-10 09:00:00");
  Line("t1", 1, "pi1", "300");
  auto& f = Open("TrPa", "t1");
  // In a closed month: the alert, and the totals the button stored.
  Fire("btnToolBarApprove", "click");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  EXPECT_EQ(Alert(), "Error: El periodo no esta abierto");
  EXPECT_EQ(StatusOf("t1"), "0");
  // The total was not set when the document was made. It is 300 because the button stores the
  // document before it asks, and a refused approval does not take that back.
  EXPECT_EQ(Exact("SELECT [Treasury_Amount] FROM *database*.[treasury_master] WHERE [Id]='t1'"), Rows{"300"});
  // In March it is approved, by its user.
  kit.Exec("UPDATE *database*.[treasury_master] SET [DateTime]='2030-03-10 09:00:00' WHERE [Id]='t1'");
  // The date was changed directly in the database, so the editor has to load it before it is
  // approved again.
  Fire("btnToolBarRefresh", "click");
  Fire("btnToolBarApprove", "click");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  EXPECT_EQ(StatusOf("t1"), "10");
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[treasury_master] WHERE [Id]='t1' AND "
                     "[Approve_User_Id] IS NOT NULL AND [Approve_DateTime] IS NOT NULL"),
            Rows{"1"});
  EXPECT_FALSE(f.btnToolBarPost.Enabled);
}

// "Aprobar" stores what the user sees (the lines' factors, then the
// header), each in a transaction of its own, and asks; the approval is the
// answer's. A store that fails asks nothing.
TEST_F(TreasuryApprovalTest, ApprovalAndCancellationAreAllOrNothing) {
  Doc("pi1", "PI", "pro1", "1000");
  Treasury("t1", "TrPa", 0, "pro1");
  Line("t1", 1, "pi1", "300");
  // Two places to fail before the question: at the very first write, and at the third, when part
  // of the storing has already gone through.
  for (int k : {1, 3}) {
    Open("TrPa", "t1");
    // Set after the editor is open, so that the writes counted are those of the click.
    testkit::TFormsTestKit::FailNthWrite(kit.Data(d.App()).KVRUserSession(), k);
    EXPECT_NE(testkit::Told(d, d.Fire("btnToolBarApprove", "click")).find("Error"), std::string::npos) << k;
    EXPECT_EQ(d.App().Dialog(), nullptr) << k << ": no question after a failed store";
  }
  testkit::TAllOrNothing e;
  e.Tables = {"treasury_master", "treasury_detail", "purchases_sales_master", "log_updates"};
  // The click and its storing belong to the preparation, since they are transactions of their own.
  // What must go through whole or not at all is the answer to the question, and that alone is the
  // event.
  e.Arrange = [&]() -> TKVRUserSession& {
    Open("TrPa", "t1");
    Fire("btnToolBarApprove", "click");
    EXPECT_NE(d.App().Dialog(), nullptr) << "the question";
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] { return testkit::Told(d, d.Confirm(true)); };
  auto r = testkit::AllOrNothing(kit, e);
  EXPECT_GE(r.Writes, 3);
  EXPECT_EQ(StatusOf("t1"), "10");
  EXPECT_EQ(Exact("SELECT [Treasury_Amount] FROM *database*.[treasury_master] WHERE [Id]='t1' AND "
                  "[Approve_User_Id] IS NOT NULL"),
            Rows{"300"});
  // Processed, it is cancelled with its user and time.
  kit.Exec("UPDATE *database*.[treasury_master] SET [Status]=70 WHERE [Id]='t1'");
  // The same structure is used again with a new preparation and event; the tables stay as they
  // are. This time the click and its answer are both part of the event.
  e.Arrange = [&]() -> TKVRUserSession& {
    Open("TrPa", "t1");
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] { return testkit::FireAndConfirm(d, "btnToolBarCancel"); };
  r = testkit::AllOrNothing(kit, e);
  EXPECT_EQ(r.Told, "");
  // A processed document is cancelled to 15 and not to the 75 of a cancelled draft, so the two can
  // still be told apart afterwards.
  EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[treasury_master] WHERE [Id]='t1' AND "
                     "[Cancel_User_Id] IS NOT NULL AND [Cancel_DateTime] IS NOT NULL"),
            Rows{"15"});
}

TEST_F(TreasuryApprovalTest, AnApprovalEndedByACrashIsAllOrNothing) {
  Doc("pi1", "PI", "pro1", "1000");
  Treasury("t1", "TrPa", 0, "pro1");
  // Two lines on the same document, 300 and 200, so the approval has more than one line to carry
  // through before it is complete.
  Line("t1", 1, "pi1", "300");
  Line("t1", 2, "pi1", "200");
  testkit::TAllOrNothing e;
  e.Tables = {"treasury_master", "treasury_detail", "purchases_sales_master", "log_updates"};
  e.Arrange = [&]() -> TKVRUserSession& {
    Open("TrPa", "t1");
    Fire("btnToolBarApprove", "click");
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] { return testkit::Told(d, d.Confirm(true)); };
  testkit::CrashAllOrNothing(kit, e, [&] { EXPECT_EQ(StatusOf("t1"), "10"); });
}

TEST_F(TreasuryApprovalTest, CancellationByStatus) {
  // Drafts (0) and status 9 go to 75, processed documents (70) to 15. The others stay as they are:
  // an approved one not yet processed (10) cannot be cancelled, and cancelling a second time (75,
  // 15) changes nothing.
  const struct {
    int from;
    const char* to;
  } cases[] = {{0, "75"}, {9, "75"}, {70, "15"}, {10, "10"}, {75, "75"}, {15, "15"}, {1, "1"}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string id = "k" + std::to_string(++n);
    Treasury(id, "TrPa", c.from, "pro1", "mxn", "1", "2030-03-10 09:00:00", std::to_string(100 + n));
    auto& f = Open("TrPa", id);
    // Called directly, so the method itself has to leave the other statuses alone, whatever the
    // button allows.
    f.CancelTreasury();
    EXPECT_EQ(StatusOf(id), c.to) << c.from;
    // Where the status did not change, no cancelling user may be recorded either: the count is 0
    // for those and 1 for a real cancellation.
    EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[treasury_master] WHERE [Id]='" + id +
                       "' AND [Cancel_User_Id] IS NOT NULL"),
              Rows{std::string(c.to) == std::to_string(c.from) ? "0" : "1"})
        << c.from;
  }
  // A draft through the button and its question.
  Treasury("kb", "TrPa", 0, "pro1", "mxn", "1", "2030-03-10 09:00:00", "200");
  Open("TrPa", "kb");
  Fire("btnToolBarCancel", "click");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  EXPECT_EQ(StatusOf("kb"), "75");
}

}  // namespace
}  // namespace kvr::treasurytest
