// The expense reports' rules as tables: the cancellation's new status, what
// an uploaded receipt is, the register's answer and the exact amounts.
#include "documents/KVRExpenseRules.h"

#include <gtest/gtest.h>

#include "core/data/KVR.Dataset.h"

namespace kvr {
namespace {

// The rows that expect nullopt include 15 and 75, the statuses this step itself writes: a report
// it has already moved is not moved again by it.
TEST(ExpenseRules, CancellationMovesOnlyOpenAndStampedReports) {
  const struct {
    int status;
    std::optional<int> next;
  } cases[] = {{0, 75}, {9, 75}, {70, 15}, {1, std::nullopt},  {7, std::nullopt},
               {10, std::nullopt}, {15, std::nullopt}, {72, std::nullopt}, {75, std::nullopt}};
  // The status is streamed into the message so that a failing row names itself.
  for (const auto& c : cases) EXPECT_EQ(ExpenseCancelStatus(c.status), c.next) << c.status;
}

// The third row has no cfdi prefix and is recognised by its namespace alone. The PDF row carries
// version="3.3" and still stays "std": the version counts only once the text is known to be a
// CFDI.
TEST(ExpenseRules, AReceiptIsACfdiInAnyLetterCaseAndOnlyA33GoesToTheRegister) {
  const struct {
    const char* text;
    const char* type;
    bool send;
  } cases[] = {
      {"<?xml version=\"1.0\"?><cfdi:Comprobante Version=\"3.3\"/>", "cfdi", true},
      {"<CFDI:COMPROBANTE VERSION=\"3.3\" />", "cfdi", true},
      {"<Comprobante xmlns=\"http://www.sat.gob.mx/cfd/3\" version=\"3.2\"/>", "cfdi", false},
      {"<cfdi:Comprobante version=\"3.2\"/>", "cfdi", false},
      {"%PDF-1.4 version=\"3.3\"", "std", false},
      {"", "std", false},
  };
  for (const auto& c : cases) {
    const TExpenseReceiptKind k = ClassifyExpenseReceipt(c.text);
    EXPECT_EQ(k.FileType, c.type) << c.text;
    EXPECT_EQ(k.SendToRegister, c.send) << c.text;
  }
}

// Text after the id is dropped, and an id with a quote and blanks in it is refused whole, so no
// part of it reaches CfdiId.
TEST(ExpenseRules, TheRegistersAnswerGivesTheIdOrTheWholeRefusal) {
  const struct {
    const char* reply;
    const char* id;
    const char* refusal;
  } cases[] = {
      {"OK Id:k7m2q9r4t1", "k7m2q9r4t1", ""},
      {"OK Id:k7m2q9r4t1 más texto", "k7m2q9r4t1", ""},
      {"", "", "Error: El servicio no devolvió el registro del CFDI"},
      {"OK", "", "OK"},
      {"{\"error\": {\"code\": \"400-Bad Request\", \"message\": \"Error: no es un CFDI\"}}", "",
       "{\"error\": {\"code\": \"400-Bad Request\", \"message\": \"Error: no es un CFDI\"}}"},
      {"OK Id:ab' OR 1", "", "OK Id:ab' OR 1"},
  };
  for (const auto& c : cases) {
    const TExpenseInsertAnswer a = ReadExpenseInsertAnswer(c.reply);
    EXPECT_EQ(a.CfdiId, c.id) << c.reply;
    EXPECT_EQ(a.Refusal, c.refusal) << c.reply;
  }
}

TEST(ExpenseRules, AmountsAreReadExactlyAndSumWithoutRounding) {
  TKVRMemTable t("t");
  t.AddField("Amount", TFieldType::ftString, 40);
  t.Open();
  TKVRMoney4 sum;
  for (const char* v : {"10.5", "0.25", "", "abc", "0.0001"}) {
    t.Append();
    // For the empty entry the field is left as Append made it, which covers a row without an
    // amount.
    if (*v) t.FieldByName("Amount").SetAsString(v);
    t.Post();
    sum = sum + ExpenseAmountOf(t.FindField("Amount"));
  }
  // 10.5 + 0.25 + 0 + 0 + 0.0001, with the unset field and "abc" both counting 0.
  EXPECT_EQ(sum.ToText(), "10.7501");
  t.Append();
  t.FieldByName("Amount").SetAsFloat(0.1);
  t.Post();
  EXPECT_EQ(ExpenseAmountOf(t.FindField("Amount")).ToText(), "0.1");
  // A null pointer stands for a field the dataset does not have.
  EXPECT_EQ(ExpenseAmountOf(nullptr).ToText(), "0");
}

TEST(ExpenseRules, TheDuplicateNamesTheDocumentByTypeAndWholeNumber) {
  EXPECT_EQ(ExpenseDuplicateText("PI", "12"), "El comprobante ya esta incluido en otro documento = PI-12");
  EXPECT_EQ(ExpenseDuplicateText("SI", "7.0"), "El comprobante ya esta incluido en otro documento = SI-7");
}

}  // namespace
}  // namespace kvr
