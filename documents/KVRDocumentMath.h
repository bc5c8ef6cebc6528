// The arithmetic of document lines and totals, apart from the database.
//
// A line is computed in doubles, step by step as the documents have always
// been computed: every rounding is DocumentRoundTo, and unit prices keep six
// decimals. The one fixed-point part of a line is its running IEPS sum. The
// document totals are sums in the amount type, rounded after every addition.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/foundation/KVR.Money.h"

namespace kvr {

// x rounded to d decimals (d from -20 to 20, else std::invalid_argument):
// y = x * 10^d; below 2^52 in magnitude y becomes the nearest whole number,
// ties to the even one (larger values stay); the result is y times the
// double nearest to 10^-d. With d = 2: 12.345 -> 12.34, 0.135 -> 0.14,
// 0.145 -> 0.14 (its product with 100 lies just below the half).
double DocumentRoundTo(double x, int d);

// The decimals of amounts from a text (the "PurchasesSales" / "Decimals"
// parameter, the SAT decimals of a currency): a whole number from -20 to
// 20, blanks around allowed; any other text reads `fallback`.
int DocumentDecimals(const std::string& text, int fallback = 2);

// A stored amount as the documents show it: `decimals` decimals (0 to 4),
// halves to even, "," between thousands ("-1,234.50"); a text that is no
// number is shown as it is, an empty one stays empty.
std::string DocumentAmountText(const std::string& stored, int decimals = 2);

// An amount rounded to d decimals, halves to even: d of 4 or more leaves it
// as it is, a negative d rounds to tens, hundreds, ...
TKVRMoney4 RoundAmountTo(TKVRMoney4 amount, int d);

// A tax row as the line calculation reads it.
struct TKVRTaxRow {
  std::string Id;
  std::string Tax_Type;                      // "IVA", "IEPS" or another
  double Percentage = 0;                     // the rate in percent (16)
  double SAT_TasaOCuota_ValorMaximo = 0;     // the SAT rate (0.16)
  std::string SAT_Impuesto_Id, SAT_TipoFactor;
};

// One tax slot of a line.
struct TKVRTaxSlot {
  std::string Id;
  double Base = 0, Amount = 0, Percentage = 0;
  std::string Impuestos, TipoFactor;
  bool Computed = false;  // set by the calculation that reached the slot
};

// What the calculation reads and writes of a line once its prices are known.
struct TKVRLineAmounts {
  double Quantity = 0;
  double Document_Unit_Cost_Price = 0;
  double Document_Discount_Amount = 0;
  std::array<TKVRTaxSlot, 3> Sales;      // transferred taxes 1 to 3
  std::array<TKVRTaxSlot, 2> Retention;  // withheld taxes 1 and 2
  double Document_Subtotal = 0;
  double Document_Tax_Sales_Total = 0;
  double Document_Tax_Retentions_Total = 0;
  double Document_Total_Amount = 0;
};

// The unit prices of a line: the local price from the item price and its
// rate, the document price from the local price and the document's rate (a
// rate of 0 keeps the local price), both to six decimals.
struct TKVRLinePrices {
  double Local_Unit_Cost_Price = 0;
  double Document_Unit_Cost_Price = 0;
};
TKVRLinePrices LinePrices(double itemPrice, double itemRate, double documentRate);

// The subtotal, taxes and totals of a line, rounded to n decimals. A sales
// line is computed whole: IEPS first, then IVA on a base that carries the
// IEPS, then the withheld taxes; a slot whose tax is not found among `taxes`
// (ids compared without regard to case; an empty id is never found), or
// whose tax is neither IEPS nor IVA, keeps what it holds. A purchase line
// keeps its tax amounts; its IEPS is part of its subtotal and comes out of
// its transferred taxes again.
void CalcLineAmounts(bool sales, int n, const std::vector<TKVRTaxRow>& taxes, TKVRLineAmounts& line);

// The five totals of a document from its lines.
struct TKVRDocumentTotals {
  TKVRMoney4 Total_Subtotal, Total_Discount, Total_Tax_Sales, Total_Tax_Retentions, Total_Amount;
};
struct TKVRLineTotals {
  double Document_Subtotal = 0, Document_Discount_Amount = 0, Document_Tax_Sales_Total = 0,
         Document_Tax_Retentions_Total = 0, Document_Total_Amount = 0;
};
// Each sum rounded to n decimals after every line, in the order given.
TKVRDocumentTotals SumDocumentTotals(const std::vector<TKVRLineTotals>& lines, int n);

}  // namespace kvr
