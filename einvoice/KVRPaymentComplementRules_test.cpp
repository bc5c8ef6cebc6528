// The payment complement's rules as tables: the cancellation's statuses,
// the balance of a line, the register rows a line may pick, the rates that
// may be typed, the line numbers, the gate of the stamped CFDI, the archive
// names and the mail the user writes.
#include "einvoice/KVRPaymentComplementRules.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/session/KVR.Rest.h"

namespace kvr::einvoice {
namespace {

TEST(PaymentCancelStatus, EditingAndErrorCancelProcessedAsksEveryOtherStays) {
  // The values 69 and 75 sit just outside the range that asks for a cancellation. 15 gives -1, so
  // a cancellation already asked for is not asked for again.
  const struct {
    int from, to;
  } cases[] = {{0, 75}, {9, 75}, {70, 15}, {72, 15}, {74, 15}, {1, -1}, {10, -1},
               {11, -1}, {19, -1}, {15, -1}, {75, -1}, {69, -1}};
  for (const auto& c : cases) EXPECT_EQ(PaymentCancelStatus(c.from), c.to) << c.from;
}

TEST(PaymentBalance, BeforeMinusPaidEmptyAsZeroNegativeKeptNoRounding) {
  // Balances are compared as text with four decimals, so a lost last digit shows: 0.0001 less
  // 0.0002 must read -0.0001. "abc" cannot be parsed and counts as zero, which leaves -5.0000.
  const struct {
    const char *before, *paid, *left;
  } cases[] = {{"1000", "400", "600.0000"},     {"1000", "1200", "-200.0000"}, {"", "250", "-250.0000"},
               {"100.1234", "", "100.1234"},    {"abc", "5", "-5.0000"},      {"0.0001", "0.0002", "-0.0001"},
               {"2382870", "1000000", "1382870.0000"}};
  for (const auto& c : cases)
    EXPECT_EQ(PaymentBalance(c.before, c.paid).ToString(4), c.left) << c.before << " - " << c.paid;
}

TEST(PaymentCfdiFilter, TheCustomersRfcBoundUnlessThirdPartiesStampedOrStatusOne) {
  const std::string own = PaymentCfdiFilter(false), any = PaymentCfdiFilter(true);
  // The whole text is compared, trailing space included, so any change to the filter's wording has
  // to be made here too.
  const std::string statuses = "AND (([Status]>=70 AND [Status]<75) OR [Status]=1) ";
  EXPECT_EQ(own, "[Company]='*company*' AND [Receptor_TaxId]=? " + statuses);
  EXPECT_EQ(any, "[Company]='*company*' " + statuses);
  EXPECT_EQ(any.find('?'), std::string::npos) << "nothing to bind with third parties";
}

TEST(RatesThatMayBeTyped, PesosAreNotTypedALineInThePaymentsCurrencyNeither) {
  EXPECT_FALSE(PaymentRateEditable("MXN"));
  EXPECT_TRUE(PaymentRateEditable("USD"));
  // An empty currency is not "MXN", so its rate stays open to typing.
  EXPECT_TRUE(PaymentRateEditable(""));
  const struct {
    const char *cfdi, *payment;
    bool editable;
  } lines[] = {{"MXN", "MXN", false}, {"USD", "MXN", true}, {"USD", "USD", false}, {"", "MXN", true}};
  for (const auto& l : lines) EXPECT_EQ(LineRateEditable(l.cfdi, l.payment), l.editable) << l.cfdi << "/" << l.payment;
}

TEST(NextPaymentLine, AfterTheHighestStoredNeverTheCount) {
  // Lines 1, 2, 3 with line 1 deleted: two stored, the next is 4 (not 3).
  const struct {
    // A highest number below zero is treated as no lines at all, so -2 gives 1 and not -1.
    std::int64_t highest, next;
  } cases[] = {{0, 1}, {1, 2}, {3, 4}, {-2, 1}};
  for (const auto& c : cases) EXPECT_EQ(NextPaymentLine(c.highest), c.next) << c.highest;
}

// Status 72 can still be cancelled by PaymentCancelStatus, yet its files are closed: the gate
// takes 70 and 75 exactly, not the range between them. In the last row status 70 alone is not
// enough without a stamped row.
TEST(PaymentDownloadsOpen, StampedOrCancelledOnly) {
  const struct {
    bool stamped;
    int status;
    bool open;
  } cases[] = {{true, 70, true}, {true, 75, true}, {true, 72, false}, {true, 15, false},
               {true, 0, false}, {false, 70, false}};
  for (const auto& c : cases) EXPECT_EQ(PaymentDownloadsOpen(c.stamped, c.status), c.open) << c.status;
}

TEST(PaymentXmlArchive, NamedAfterTheRegisterRow) {
  // The archive and its entry differ only in the extension.
  EXPECT_EQ(PaymentXmlArchiveName("k7m2q9r4t1"), "XMLk7m2q9r4t1.zip");
  EXPECT_EQ(PaymentXmlEntryName("k7m2q9r4t1"), "XMLk7m2q9r4t1.xml");
}

TEST(PaymentMailRequest, TheUsersSubjectAndBodyStayValidJson) {
  TPaymentMailFacts f;
  f.From = "cfdi@example.mx";
  f.To = "a@example.mx; b@example.mx";
  f.Subject = "Pago \"PA-2\" \\ diciembre";
  f.Body = "Línea 1\r\nLínea 2\t\"fin\"";
  f.FileName = "PA2-EKU9003173C9-COSC8001137NA-7F8C83B51894";
  f.PdfBase64 = "UERG";
  const auto json = nlohmann::json::parse(KVRSendMailBody(PaymentMailRequest(f)));
  // dump escapes the values again, which is why the expected texts below carry doubled
  // backslashes. Accented letters are written unescaped, so "Línea" can be searched for as it
  // stands.
  const std::string dump = json.dump();
  EXPECT_NE(dump.find("Pago \\\"PA-2\\\" \\\\ diciembre"), std::string::npos) << dump;
  EXPECT_NE(dump.find("Línea 1\\r\\nLínea 2\\t\\\"fin\\\""), std::string::npos) << dump;
  EXPECT_NE(dump.find(f.FileName + ".pdf"), std::string::npos);
  EXPECT_NE(dump.find(f.FileName + ".xml"), std::string::npos);
  EXPECT_NE(dump.find("a@example.mx; b@example.mx"), std::string::npos);
}

}  // namespace
}  // namespace kvr::einvoice
