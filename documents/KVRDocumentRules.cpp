/*
 * Maps type codes, partner roles, item data and typed text to column names, line texts, origin
 * references, refusal messages and split amounts. The one state kept is the set of column lists in
 * CloneLineColumns, built on its first call and constant after that. The choosers of a column
 * answer an unknown code or role with an empty string, so callers test for it. For an import,
 * ParseOriginReference reads the text, Acceptable tests the result, and ImportRefusal then applies
 * the settings without repeating that test.
 */
#include "documents/KVRDocumentRules.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "core/forms/KVRBusinessKit.h"

namespace kvr {

std::string ReceivablePayableColumn(bool sales, int role, bool foreign) {
  // Customer / debtor (sales), supplier / creditor (purchases), national or
  // foreign.
  const char* const kSales[] = {"GL_Account_Receivable_Customer_National_Id",
                                "GL_Account_Receivable_Debtor_National_Id",
                                "GL_Account_Receivable_Customer_Foreigner_Id",
                                "GL_Account_Receivable_Debtor_Foreigner_Id"};
  const char* const kPurchases[] = {"GL_Account_Payable_Supplier_National_Id",
                                    "GL_Account_Payable_Creditor_National_Id",
                                    "GL_Account_Payable_Supplier_Foreigner_Id",
                                    "GL_Account_Payable_Creditor_Foreigner_Id"};
  // Both arrays keep one order, the two national accounts and then the same two for foreigners,
  // since the indexes below serve either array.
  const char* const* columns = sales ? kSales : kPurchases;
  switch (role) {
    case 1:
    case 2:
    case 3:
    case 4:
      // Roles 1 to 4 name the column outright and ignore `foreign`: role 3 reads columns[2], a
      // foreigner's account, even when `foreign` is false.
      return columns[role - 1];
    case 5:
      return columns[foreign ? 2 : 0];
    case 6:
      return columns[foreign ? 3 : 1];
    default:
      return {};
  }
}

std::string LineGroupCodeKind(const std::string& prefix, const std::string& text, bool global) {
  // With "PI" and "Detail_User_Group_Code2" GroupCodeKind gives "PI02", which becomes "PI02D";
  // with `global` the prefix gives way to "All" and the result is "All02D".
  return GroupCodeKind(global ? "All" : prefix, text) + "D";
}

const std::vector<std::string>& CloneLineColumns(bool sales) {
  // Must stand before the two lists below, which copy it as they are initialised. All three are
  // built on the first call whatever `sales` is, and the returned reference stays valid until the
  // program ends.
  static const std::vector<std::string> common = [] {
    std::vector<std::string> c{"Company",
                               "Purchases_Sales_Id",
                               "Item_Id",
                               "Quantity",
                               "Description",
                               "Measure_Id",
                               "Identification",
                               "BaseItem_Currency_Id",
                               "BaseItem_Currency_Exchange",
                               "BaseItem_Unit_Cost_Price",
                               "Document_Unit_Cost_Price",
                               "Document_Subtotal",
                               "Document_Total_Amount",
                               "Local_Unit_Cost_Price",
                               "Local_Subtotal",
                               "Local_Tax_Transfer1_Amount",
                               "Local_Tax_Transfer2_Amount",
                               "Local_Tax_Retention1_Amount",
                               "Local_Tax_Retention2_Amount",
                               "Local_Total_Amount",
                               "Customs",
                               "Customs_Declaration",
                               "Customs_Declaration_Date",
                               "Auxiliary_Cost_Center_Id",
                               "Auxiliary_Account_Id",
                               "Auxiliary_Business_Unit_Id",
                               "Auxiliary_Project_Id",
                               "Auxiliary_Contact_Id",
                               "SAT_Cfdi_UUID",
                               "SAT_Cfdi_Amount",
                               "SAT_Cfdi_TaxId",
                               "SAT_Cfdi_Id",
                               "SAT_ClaveProdServ",
                               "SAT_ClaveUnidad"};
    for (int n = 1; n <= 6; ++n) c.push_back("Detail_User_Group_Code" + std::to_string(n));
    for (int n = 1; n <= 6; ++n) c.push_back("Detail_User_Field" + std::to_string(n));
    for (int n = 1; n <= 3; ++n) c.push_back("Detail_User_Date" + std::to_string(n));
    return c;
  }();
  static const std::vector<std::string> salesColumns = [] {
    std::vector<std::string> c = common;
    for (int n = 1; n <= 3; ++n)
      for (const char* part : {"_Id", "_Percentage", "_Amount"})
        c.push_back("Document_Tax_Sales" + std::to_string(n) + part);
    c.push_back("Document_Tax_Sales_Total");
    for (int n = 1; n <= 2; ++n)
      for (const char* part : {"_Id", "_Amount"}) c.push_back("Document_Tax_Retention" + std::to_string(n) + part);
    c.push_back("Document_Tax_Retentions_Total");
    return c;
  }();
  static const std::vector<std::string> purchaseColumns = [] {
    std::vector<std::string> c = common;
    c.push_back("Document_Tax_Sales1_Id");
    return c;
  }();
  return sales ? salesColumns : purchaseColumns;
}

std::string ItemPriceColumn(const std::string& typeCode, const std::string& priceLevel) {
  if (typeCode != "SO" && typeCode != "SS" && typeCode != "SI" && typeCode != "SC") return {};
  // Any length but one falls to 'A' here, and the range test below does the same for a letter past
  // E: "c" gives Price_Level_C, "Z" gives Price_Level_A. The cast is needed because toupper is
  // undefined for negative values other than EOF.
  const char level = priceLevel.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(priceLevel[0]))) : 'A';
  return std::string("Price_Level_") + (level >= 'A' && level <= 'E' ? level : 'A');
}

std::string ItemAccountColumn(const std::string& typeCode) {
  if (typeCode == "SQ" || typeCode == "SO" || typeCode == "SS" || typeCode == "SI") return "GL_Account_Sales";
  if (typeCode == "SC") return "GL_Account_Sales_Credit";
  if (typeCode == "PO" || typeCode == "PR" || typeCode == "PI") return "GL_Account_Purchases";
  if (typeCode == "PC") return "GL_Account_Purchases_Credit";
  return {};
}

std::string LineItemDescription(const std::string& description, const std::string& fullDescription,
                                const std::string& itemNumber) {
  if (fullDescription.empty()) return description;
  if (itemNumber.empty()) return fullDescription + ", " + description;
  return itemNumber + "-" + fullDescription + ", " + description;
}

namespace {

constexpr const char* kOriginTypes[] = {"SQ", "SO", "SS", "SI", "SC", "PO", "PR", "PI", "PC"};

// The value of the digits at the start of `text` after blanks and a sign;
// 0 without digits. Nine digits at most fit, so no overflow.
long long LeadingNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  // The loop sets no limit on digits; ParseOriginReference keeps the value in range by passing
  // nine characters at most, blanks and sign included.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

}  // namespace

bool TOriginReference::Acceptable() const {
  return Number != 0 && std::any_of(std::begin(kOriginTypes), std::end(kOriginTypes),
                                    [this](const char* t) { return TypeCode == t; });
}

TOriginReference ParseOriginReference(const std::string& text, const std::string& fixedType) {
  TOriginReference ref;
  std::string rest = text;
  // Matches "IC" only at position 0 and only in capitals; "icABSO123" goes on as type "IC" with
  // number 0.
  if (text.rfind("IC", 0) == 0) {
    ref.Intercompany = true;
    ref.TradeName = text.substr(2, 2);
    // Eleven characters are the two of the type and nine of the number. The size test matters
    // because substr throws when its start lies past the end, as for "IC" or "ICA".
    rest = text.size() > 4 ? text.substr(4, 11) : std::string();
  }
  if (!fixedType.empty()) {
    ref.TypeCode = fixedType;
  } else {
    ref.TypeCode = rest.substr(0, 2);
    for (char& c : ref.TypeCode) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    rest = rest.size() > 2 ? rest.substr(2) : std::string();
  }
  ref.Number = LeadingNumber(rest.substr(0, 9));
  return ref;
}

std::string ImportRefusal(const TOriginReference& ref, const std::string& targetType, int originStatus,
                          bool originPaid, const TImportSettings& settings) {
  // The first match returns, so with every setting on, an unpaid and cancelled order bound for a
  // shipment gets this general text.
  if (settings.OrdersPaidOnly && ref.TypeCode == "SO" && targetType == "SS" && !originPaid)
    return "Error en documento origen ";
  if (settings.CancelledOff && originStatus == 75) return "Error: Documento origen cancelado ";
  if (settings.DraftsOff && originStatus < 10) return "Error: Documento origen sin aprobar ";
  return "";
}

std::vector<TKVRMoney4> EvenShares(TKVRMoney4 total, int parts, int decimals) {
  std::vector<TKVRMoney4> shares;
  // Guards the division below and back(), which needs at least one element.
  if (parts < 1) return shares;
  const TKVRMoney4 share = total.ScaledBy(1, parts, std::clamp(decimals, 0, 4));
  shares.assign(static_cast<size_t>(parts), share);
  // The last share takes what the others leave: 100 in 3 at 2 decimals is 33.33 twice and 100 -
  // 66.66 = 33.34. A single part gets the total itself, unrounded.
  shares.back() = total - share * static_cast<std::int64_t>(parts - 1);
  return shares;
}

std::vector<TKVRMoney4> ProratedShares(TKVRMoney4 amount, const std::vector<TKVRMoney4>& bases) {
  TKVRMoney4 sum;
  for (const auto& b : bases) sum += b;
  std::vector<TKVRMoney4> shares;
  // Covers an empty list as well as bases that cancel out, such as 5 and -5, and keeps a zero
  // divisor from the division below.
  if (sum.IsZero()) return shares;
  // Multiplying first keeps the precision: 1000 × 1 / 3 is 333.3333, while 1 / 3 rounded to 0.3333
  // first would give 333.3.
  for (const auto& b : bases) shares.push_back((amount * b) / sum);
  return shares;
}

}  // namespace kvr
