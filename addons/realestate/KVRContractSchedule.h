// The arithmetic of a sale contract: its agreed price from the property's
// prices and the typed terms, and its collection schedule (the signing row
// 0, the instalments 1..n and the optional settlement row n + 1). Amounts in
// four-decimal fixed point; instalments in whole units, halves to the even
// unit, the remainder on the last one; month steps keep the day of the
// month, clamped at a shorter month's end and never regained.
#pragma once

#include <string>
#include <vector>

#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Money.h"

namespace kvr::realestate {

// The month step a frequency name writes into the contract; -1 for
// "Manual" and for a name it does not know (the typed step stays).
int FrequencyMonths(const std::string& frecuencia);
// `d` advanced by `months` one-month steps, each keeping the day of the
// month of the step before and clamping it to the last day of a shorter
// month; the time of day unchanged.
TKVRDateTime AddMonthsClamped(TKVRDateTime d, int months);

struct TScheduleTerms {
  TKVRMoney4 Price, AtSigning, Settlement;
  int Payments = 0;
  bool HasSigningDate = false;
  TKVRDateTime SigningDate, FirstDue;
  int Step = 0;  // months between instalments
};
struct TScheduleRow {
  int No = 0;
  bool HasDue = false;
  TKVRDateTime Due;
  TKVRMoney4 Amount;
};
// Price − signing payment − settlement.
TKVRMoney4 ScheduleBalance(const TScheduleTerms& t);
// The rows of a schedule, row 0 first. Payments must be above 0.
std::vector<TScheduleRow> BuildSchedule(const TScheduleTerms& t);

// An amount as the form shows it: two decimals, "," between thousands
// ("0.00", "-1,234.50").
std::string AmountText(const TKVRMoney4& m);
// A stored amount or number (empty as 0).
TKVRMoney4 StoredAmount(const std::string& text);

struct TContractPriceInput {
  std::string FormaDePago;
  TKVRMoney4 PrecioContado, PrecioPlazos, Descuento, PrecioPactadoBefore;
  double CargoPorFinanciamiento = 0;  // percent
  double PorcentajeEnganche = 0;      // percent
};
struct TContractPrice {
  TKVRMoney4 ListPrice, ImporteDescuento, ImporteCargo, PrecioPactado, ImporteEnganche;
  double Descuento = 0;  // percent of the list price
};
// The list price is the cash price for "Contado" and "Contado Diferido",
// the term price otherwise; the down payment comes from the agreed price
// held before this calculation.
TContractPrice ComputeContractPrice(const TContractPriceInput& in);

// The template key of the signing journal of a property type: "Firmado"
// (or the additional variant's "FirmadoAd") for the housing types,
// "Firmaiva" ("FirmaivaAd") for the others.
std::string SigningTemplateKey(const std::string& tipo, bool additional = false);

}  // namespace kvr::realestate
