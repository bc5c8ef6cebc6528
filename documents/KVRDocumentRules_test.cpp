// The editor's rules as tables: the account by the partner's role, the
// group-code kinds of lines, the columns a cloned line copies and the
// defaults an item gives a line.
#include <gtest/gtest.h>

#include <algorithm>

#include "documents/KVRDocumentRules.h"
#include "documents/KVRDocumentTypes.h"

namespace kvr {
namespace {

// Sales role 1 and purchase role 4 with `foreign` set show that the flag has no say outside roles
// 5 and 6, which appear with both values. Roles 0, 7 and -1 have no case in the switch and want an
// empty string.
TEST(ReceivablePayableColumn, ByRoleSalesOrPurchaseNationalOrForeign) {
  const struct {
    bool sales;
    int role;
    bool foreign;
    const char* want;
  } cases[] = {
      {true, 0, false, ""},
      {true, 1, false, "GL_Account_Receivable_Customer_National_Id"},
      {true, 1, true, "GL_Account_Receivable_Customer_National_Id"},  // the role says national
      {true, 2, false, "GL_Account_Receivable_Debtor_National_Id"},
      {true, 3, false, "GL_Account_Receivable_Customer_Foreigner_Id"},
      {true, 4, false, "GL_Account_Receivable_Debtor_Foreigner_Id"},
      {true, 5, false, "GL_Account_Receivable_Customer_National_Id"},
      {true, 5, true, "GL_Account_Receivable_Customer_Foreigner_Id"},
      {true, 6, false, "GL_Account_Receivable_Debtor_National_Id"},
      {true, 6, true, "GL_Account_Receivable_Debtor_Foreigner_Id"},
      {true, 7, true, ""},
      {true, -1, false, ""},
      {false, 0, true, ""},
      {false, 1, false, "GL_Account_Payable_Supplier_National_Id"},
      {false, 2, false, "GL_Account_Payable_Creditor_National_Id"},
      {false, 3, false, "GL_Account_Payable_Supplier_Foreigner_Id"},
      {false, 4, true, "GL_Account_Payable_Creditor_Foreigner_Id"},
      {false, 5, false, "GL_Account_Payable_Supplier_National_Id"},
      {false, 5, true, "GL_Account_Payable_Supplier_Foreigner_Id"},
      {false, 6, false, "GL_Account_Payable_Creditor_National_Id"},
      {false, 6, true, "GL_Account_Payable_Creditor_Foreigner_Id"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReceivablePayableColumn(c.sales, c.role, c.foreign), c.want)
        << (c.sales ? "sales" : "purchase") << " role " << c.role << (c.foreign ? " foreign" : "");
}

// A column name and a bare number are both accepted as `text`, and a single digit is padded to
// two. "10" must give "SI10D" and not be taken for a 1, and an empty prefix leaves just "04D".
TEST(LineGroupCodeKind, TypeOrAllThenTheNumberAndD) {
  const struct {
    const char* prefix;
    const char* text;
    bool global;
    const char* want;
  } cases[] = {
      {"PI", "Detail_User_Group_Code2", false, "PI02D"}, {"PI", "Detail_User_Group_Code2", true, "All02D"},
      {"SO", "03", false, "SO03D"},                      {"SO", "06", true, "All06D"},
      {"SI", "Detail_User_Group_Code1", false, "SI01D"}, {"", "Detail_User_Group_Code4", false, "04D"},
      {"SI", "10", false, "SI10D"},
  };
  for (const auto& c : cases) EXPECT_EQ(LineGroupCodeKind(c.prefix, c.text, c.global), c.want) << c.text;
}

TEST(CloneLineColumns, SalesCopyTheirTaxesPurchasesOnlyTheFirstId) {
  auto has = [](const std::vector<std::string>& v, const std::string& c) {
    return std::find(v.begin(), v.end(), c) != v.end();
  };
  const auto& sales = CloneLineColumns(true);
  const auto& purchases = CloneLineColumns(false);
  // Columns of the common list, plus Document_Tax_Sales1_Id, which each list gets by its own code:
  // the sales loop over tax numbers, or the single name added for purchases.
  for (const char* c : {"Company", "Purchases_Sales_Id", "Item_Id", "Quantity", "Description", "BaseItem_Unit_Cost_Price",
                        "Document_Total_Amount", "SAT_Cfdi_Id", "SAT_Cfdi_UUID", "Auxiliary_Account_Id",
                        "Detail_User_Group_Code6", "Detail_User_Field1", "Detail_User_Date3", "Customs_Declaration_Date",
                        "Document_Tax_Sales1_Id"}) {
    EXPECT_TRUE(has(sales, c)) << c;
    EXPECT_TRUE(has(purchases, c)) << c;
  }
  // Tax columns of the sales list alone; Document_Tax_Sales1_Percentage is among them because a
  // purchase line takes the id of its first tax without the rate.
  for (const char* c : {"Document_Tax_Sales2_Id", "Document_Tax_Sales3_Amount", "Document_Tax_Sales1_Percentage",
                        "Document_Tax_Sales_Total", "Document_Tax_Retention1_Id", "Document_Tax_Retention2_Amount",
                        "Document_Tax_Retentions_Total"}) {
    EXPECT_TRUE(has(sales, c)) << c;
    EXPECT_FALSE(has(purchases, c)) << c;
  }
  // Never copied: the line's number and id are the copy's own, and what
  // belongs to the original only stays empty.
  for (const char* c : {"Id", "Line", "Line_Type_Code", "Quantity2", "Detail_Notes", "Stock_Batch", "Inventory_Stock_Id",
                        "Item_Serial", "SAT_CuentaPredial_Numero", "Barcode_Retailer", "SKU_Retailer",
                        "Document_Discount_Amount", "Document_Discount_Percentage", "GL_Tax1_Amount", "GL_Tax2_Amount",
                        "Document_Tax_Sales1_Base", "Document_Tax_Sales1_Impuestos", "Document_Tax_Sales1_TipoFactor",
                        "Document_Tax_Retention1_Base", "Document_Tax_Retention1_Percentage"}) {
    // Checks both lists, so adding one of these names to the common list fails twice.
    EXPECT_FALSE(has(sales, c)) << c;
    EXPECT_FALSE(has(purchases, c)) << c;
  }
}

// Price and account do not cover the same codes: SQ and the purchase types have an account but no
// price column. For the level, "" and "AB" fail the length test, "Z" fails the range, and "c" is
// upper-cased before the range is tested.
TEST(ItemDefaults, PriceByLevelAndAccountByType) {
  const struct {
    const char* type;
    const char* level;
    const char* price;
    const char* account;
  } cases[] = {
      {"SQ", "B", "", "GL_Account_Sales"},          {"SO", "B", "Price_Level_B", "GL_Account_Sales"},
      {"SS", "", "Price_Level_A", "GL_Account_Sales"}, {"SI", "E", "Price_Level_E", "GL_Account_Sales"},
      {"SI", "Z", "Price_Level_A", "GL_Account_Sales"}, {"SI", "c", "Price_Level_C", "GL_Account_Sales"},
      {"SI", "AB", "Price_Level_A", "GL_Account_Sales"}, {"SC", "D", "Price_Level_D", "GL_Account_Sales_Credit"},
      {"PO", "A", "", "GL_Account_Purchases"},      {"PR", "A", "", "GL_Account_Purchases"},
      {"PI", "A", "", "GL_Account_Purchases"},      {"PC", "A", "", "GL_Account_Purchases_Credit"},
      {"XX", "A", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ItemPriceColumn(c.type, c.level), c.price) << c.type << " " << c.level;
    EXPECT_EQ(ItemAccountColumn(c.type), c.account) << c.type;
  }
}

TEST(LineItemDescription, NumberItemAndLineDescription) {
  EXPECT_EQ(LineItemDescription("Pintura", "", ""), "Pintura");
  // The item number needs the item's description beside it; alone it is left out.
  EXPECT_EQ(LineItemDescription("Pintura", "", "P-1"), "Pintura");
  EXPECT_EQ(LineItemDescription("azul", "Pintura", ""), "Pintura, azul");
  EXPECT_EQ(LineItemDescription("azul", "Pintura", "P-1"), "P-1-Pintura, azul");
}

TEST(DocumentTypes, NineTypesEachWithItsCounter) {
  // Nine entries here and nine different codes found below mean that the table holds these codes
  // and no others.
  ASSERT_EQ(DocumentTypes().size(), 9u);
  const struct {
    const char* code;
    const char* counter;
    bool sales;
  } cases[] = {{"SQ", "Sales_Quotation", true},   {"SO", "Sales_Order", true},        {"SS", "Sales_Shipment", true},
               {"SI", "Sales_Invoice", true},     {"SC", "Sales_CreditNote", true},   {"PO", "Purchase_Order", false},
               {"PR", "Purchase_Receipt", false}, {"PI", "Purchase_Invoice", false}, {"PC", "Purchase_CreditNote", false}};
  for (const auto& c : cases) {
    const TKVRDocumentType* t = FindDocumentType(c.code);
    // Stops the test on a missing code, as the next line reads through the pointer.
    ASSERT_NE(t, nullptr) << c.code;
    // CounterColumn is a char pointer; EXPECT_STREQ compares the text, where EXPECT_EQ would
    // compare addresses.
    EXPECT_STREQ(t->CounterColumn, c.counter);
    EXPECT_EQ(IsSalesDocument(c.code), c.sales) << c.code;
  }
  // The lookup neither folds case nor accepts part of a code or a longer text that begins with
  // one.
  for (const char* bad : {"", "si", "S", "SIX", "c1"}) EXPECT_EQ(FindDocumentType(bad), nullptr) << bad;
}

// Traced through the parser: "PO 123" splits into "PO" and " 123", whose blank is skipped;
// "SI1234567890" has its number cut to 123456789; "ICAB SO123" spends the blank and the S on the
// type, so "O123" is left, which starts with no digit and gives 0.
TEST(ParseOriginReference, TypeNumberAndCompanyAsTyped) {
  const struct {
    const char* text;
    // With a fixed type no code is cut from the text, so "PR123" still starts with a letter and
    // gives 0, while "ICAB45" loses only "IC" and "AB".
    const char* fixedType;
    bool intercompany;
    const char* tradeName;
    const char* type;
    long long number;
    bool acceptable;
  } cases[] = {
      {"SQ123", "", false, "", "SQ", 123, true},
      {"so123", "", false, "", "SO", 123, true},  // upper-cased
      {"PO 123", "", false, "", "PO", 123, true},  // as the purchase-order prompt proposes it
      {"SQ12A", "", false, "", "SQ", 12, true},    // what follows the digits is ignored
      {"SI1234567890", "", false, "", "SI", 123456789, true},  // nine digits at most
      {"ICABSO123", "", true, "AB", "SO", 123, true},
      {"ICAB SO123", "", true, "AB", " S", 0, false},  // the type starts right after the trade name
      {"icABSO123", "", false, "", "IC", 0, false},    // only "IC" as typed marks another company
      {"XX123", "", false, "", "XX", 123, false},      // not one of the nine types
      {"Q 5", "", false, "", "Q ", 5, false},
      {"SO", "", false, "", "SO", 0, false},
      {"SO0", "", false, "", "SO", 0, false},
      {"", "", false, "", "", 0, false},
      {"123", "PR", false, "", "PR", 123, true},    // the receipt's import: only its number
      {"PR123", "PR", false, "", "PR", 0, false},
      {"ICAB45", "PR", true, "AB", "PR", 45, true},
      {"0", "PR", false, "", "PR", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // An empty `fixedType` takes the same path as leaving the argument out.
    const TOriginReference r = ParseOriginReference(c.text, c.fixedType);
    EXPECT_EQ(r.Intercompany, c.intercompany);
    EXPECT_EQ(r.TradeName, c.tradeName);
    EXPECT_EQ(r.TypeCode, c.type);
    EXPECT_EQ(r.Number, c.number);
    // Type and number must both pass: "XX123" has a number and fails on the type, "SO0" has the
    // type and fails on the number.
    EXPECT_EQ(r.Acceptable(), c.acceptable);
  }
}

// The draft limit is tried on both sides: 9 is refused, 10 is not. Rows with {} show that neither
// an unpaid order nor a cancelled origin is refused unless its setting is on.
TEST(ImportRefusal, PaidOrdersIntoShipmentsCancelledAndDraftOrigins) {
  const struct {
    const char* originType;
    const char* targetType;
    int status;
    bool paid;
    // Filled in field order: OrdersPaidOnly, CancelledOff, DraftsOff. Reordering those bools would
    // change what the rows test without a compile error.
    TImportSettings settings;
    const char* want;
  } cases[] = {
      {"SO", "SS", 10, false, {}, ""},
      {"SO", "SS", 10, false, {true, false, false}, "Error en documento origen "},
      {"SO", "SS", 10, true, {true, false, false}, ""},
      {"SO", "SI", 10, false, {true, false, false}, ""},  // only an order into a shipment
      {"SQ", "SS", 10, false, {true, false, false}, ""},
      {"SQ", "SO", 75, false, {}, ""},
      {"SQ", "SO", 75, false, {false, true, false}, "Error: Documento origen cancelado "},
      {"SQ", "SO", 9, false, {false, false, true}, "Error: Documento origen sin aprobar "},
      {"SQ", "SO", 10, false, {false, true, true}, ""},
      {"PO", "PR", 0, false, {false, false, false}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.originType) + " into " + c.targetType + " at " + std::to_string(c.status));
    TOriginReference ref;
    ref.TypeCode = c.originType;
    // Has no effect on the result: ImportRefusal reads only the type code of the reference.
    ref.Number = 1;
    EXPECT_EQ(ImportRefusal(ref, c.targetType, c.status, c.paid, c.settings), c.want);
  }
}

// The shares of a split and of a prorating always add up to what was spread.
TEST(Shares, EvenSharesCarryTheRemainderOnTheLast) {
  // How the last share comes out: 100 - 2 × 33.3333 = 33.3334; 0.02 / 3 rounds up to 0.01, so two
  // shares use up the total and 0 is left; -10 + 2 × 3.33 = -3.34, with the sign kept.
  const struct {
    const char* total;
    int parts, decimals;
    std::vector<std::string> want;
  } cases[] = {
      {"100", 3, 2, {"33.33", "33.33", "33.34"}},
      {"500", 2, 2, {"250", "250"}},
      {"100", 3, 4, {"33.3333", "33.3333", "33.3334"}},
      {"0.02", 3, 2, {"0.01", "0.01", "0"}},
      {"-10", 3, 2, {"-3.33", "-3.33", "-3.34"}},
      {"7", 1, 2, {"7"}},
      {"7", 0, 2, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.total) + " / " + std::to_string(c.parts));
    std::vector<std::string> got;
    for (const auto& m : EvenShares(TKVRMoney4::Parse(c.total), c.parts, c.decimals)) got.push_back(m.ToText());
    std::vector<std::string> want;
    // The expected text goes through Parse and ToText too, so "250" matches whatever number of
    // decimals ToText writes.
    for (const auto& w : c.want) want.push_back(TKVRMoney4::Parse(w).ToText());
    EXPECT_EQ(got, want);
  }
}

// Each row spreads 1000. Bases 2, 0 and 6 add up to 8, so the shares are 1000 × 2 / 8 = 250, then
// 0, then 1000 × 6 / 8 = 750; a zero basis keeps its place with a share of 0. Two zero bases give
// no share at all rather than two zeros.
TEST(Shares, ProratedByTheBasisAndNothingOnAZeroBasis) {
  const struct {
    std::vector<std::string> bases, want;
  } cases[] = {
      {{"100", "300", "600"}, {"100", "300", "600"}},
      {{"1", "1", "1"}, {"333.3333", "333.3333", "333.3333"}},
      {{"2", "0", "6"}, {"250", "0", "750"}},
      {{"0", "0"}, {}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    std::vector<TKVRMoney4> bases;
    for (const auto& b : c.bases) bases.push_back(TKVRMoney4::Parse(b));
    std::vector<std::string> got, want;
    for (const auto& m : ProratedShares(TKVRMoney4::Parse("1000"), bases)) got.push_back(m.ToText());
    for (const auto& w : c.want) want.push_back(TKVRMoney4::Parse(w).ToText());
    // Element by element, so this also checks that there is one share per basis, in the order of
    // the bases.
    EXPECT_EQ(got, want) << c.bases.size();
  }
}

}  // namespace
}  // namespace kvr
