// The rules of the document editor that are data: the receivable or payable
// account by a partner's role, the group-code kinds of lines, the columns a
// cloned line copies, the defaults an item gives a line, and the texts the
// lists and the line grid show.
#pragma once

#include <string>
#include <vector>

#include "core/foundation/KVR.Money.h"

namespace kvr {

// The company's default account column (legal_entities) for a partner of
// role `role` (0 to 6) on a sales or purchase document; `foreign` is the
// partner's Local_Foreigner not 0 (roles 5 and 6 choose by it). Empty for
// role 0 and any other value.
std::string ReceivablePayableColumn(bool sales, int role, bool foreign);

// The kind of a line group code (Detail_User_Group_Code1..6): the document
// type code, or "All" when the company shares line group codes among every
// type, then the number of the button condition or column name ("10"
// looked for first) and "D".
std::string LineGroupCodeKind(const std::string& prefix, const std::string& text, bool global);

// The columns a cloned line takes from its line (Company, the document, the
// item, quantities and prices, the dimensions, the CFDI and the user
// fields); a sales line also its tax ids, rates, amounts and totals, a
// purchase line only its first transferred tax.
const std::vector<std::string>& CloneLineColumns(bool sales);

// The item column whose price a line of `typeCode` takes when its item is
// chosen: "Price_Level_" and the contact's level (A to E, "A" for anything
// else) for SO, SS, SI and SC; empty for quotations and purchases, which
// keep their price.
std::string ItemPriceColumn(const std::string& typeCode, const std::string& priceLevel);
// The item's account a line of `typeCode` takes: GL_Account_Sales (SQ, SO,
// SS, SI), GL_Account_Sales_Credit (SC), GL_Account_Purchases (PO, PR, PI),
// GL_Account_Purchases_Credit (PC); empty for any other code.
std::string ItemAccountColumn(const std::string& typeCode);

// The description the line grid shows: the line's description, after the
// item's description and ", " when the item has one, and after its number
// and "-" when it has that too.
std::string LineItemDescription(const std::string& description, const std::string& fullDescription,
                                const std::string& itemNumber);

// A reference to an origin document as the user types it: "SQ123", "so 5",
// or "IC" and a company's two-character trade name before it ("ICABSO123").
// The type code is upper-cased; the number is the value of the digits at
// the start of the next nine characters, after blanks and a sign; whatever
// follows the digits is ignored.
struct TOriginReference {
  bool Intercompany = false;
  std::string TradeName;
  std::string TypeCode;
  long long Number = 0;
  // One of the nine document types and a number other than 0.
  bool Acceptable() const;
};
// `fixedType` set (the receipt's import of inventory lines): the type is
// that and the text after "IC" and the trade name holds only the number.
TOriginReference ParseOriginReference(const std::string& text, const std::string& fixedType = "");

// Why an origin cannot be imported into a document of `targetType`, or
// empty: a paid-only rule for an order into a shipment (`ordersPaidOnly`),
// cancelled (75) and unapproved (below 10) origins by the company's
// settings. A refusal without its own message is "Error en documento origen ".
struct TImportSettings {
  bool OrdersPaidOnly = false, CancelledOff = false, DraftsOff = false;
};
std::string ImportRefusal(const TOriginReference& ref, const std::string& targetType, int originStatus,
                          bool originPaid, const TImportSettings& settings);

// `total` in `parts` equal shares taken at `decimals` (0 to 4), the
// rounding remainder on the last share, so that the shares add up to the
// total; no share for fewer than one part.
std::vector<TKVRMoney4> EvenShares(TKVRMoney4 total, int parts, int decimals);
// `amount` spread in proportion to `bases`: each share amount × basis ÷ the
// sum of the bases, rounded to four decimals. Empty when the bases add up
// to 0: there is nothing to prorate by.
std::vector<TKVRMoney4> ProratedShares(TKVRMoney4 amount, const std::vector<TKVRMoney4>& bases);

}  // namespace kvr
