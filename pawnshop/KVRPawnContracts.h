// The pawn contract in capture: the valuation of its pledges (pure, in the
// amount type) and the events the contract editor writes through, each one
// transaction that locks the contract row first and checks its stored
// status inside it:
//
//   a new contract  CreatePawnContract: the clerk's open cut of the branch
//                   and working date looked for first; only with one the
//                   contract is numbered (next_numbers.xx_contratos) and
//                   written with its start, VAT and cut; else nothing;
//   a pledge        AddPawnPledge: at most nine, the highest stored line + 1;
//                   DeletePawnPledge: the rest renumbered 1..n, the totals
//                   and the schedule recomputed;
//   a term          ChoosePawnTerm: the term, its loan share, every pledge
//                   loan above the new cap reset (the texts returned);
//   approval        ApprovePawnContract: loan, holder and term required,
//                   then the engine's approval in the same transaction.
//
// Statuses: "OK" (a refusal then in the out value's Refusal) or the text
// of a failure; nothing is written unless "OK".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Money.h"

namespace kvr {

class TKVRUserSession;
class TKVRQuery;

inline constexpr int kPawnMaxPledges = 9;
inline constexpr const char* kPawnNoOpenCut = "No se ha aperturado la caja.";
inline constexpr const char* kPawnTooManyPledges = "El máximo de prendas por contrato son 9";
inline constexpr const char* kPawnPledgesApproved =
    "Error, El contrato ya fue aprobado no se pueden modificar los datos de las prendas.";
inline constexpr const char* kPawnPhotosApproved =
    "Error, El contrato ya fue aprobado no se pueden agregar fotos.";
inline constexpr const char* kPawnTermApproved =
    "Error, El contrato ya fue aprobado no se puede cambiar el plazo.";
inline constexpr const char* kPawnNoAppraisalDivisor =
    "Falta configurar el cálculo de avalúo de la empresa";
inline constexpr const char* kPawnLoanAboveCap = "El préstamo excede el monto máximo permitido.";
// Follows kPawnLoanAboveCap with the most that may be lent.
inline constexpr const char* kPawnLoanCapIs = " Máximo: ";
inline constexpr const char* kPawnNoLoan = "El contrato debe tener importe de préstamo";
inline constexpr const char* kPawnNoHolder = "Indique el Pignorante del contrato";
inline constexpr const char* kPawnNoTerm = "Indique el plazo a aplicar";
inline constexpr const char* kPawnApprovalPrefix = "Error al generar los movimientos del contrato ";

// ---- valuation

// What values a pledge: its item's method and workmanship, the item's unit
// price and its carat row's prices per gram (texts as stored, missing = 0).
struct TKVRPawnItemPrices {
  std::string Method;   // xx_Valuation_method: "Peso" or another ("Unidad")
  std::string Hechura;  // xx_Tipo_Hechura: "FUN", "NOR", "HE"
  std::string Price_1, Precio_PF, Precio_HN, Precio_HE;
};
// The term's surcharges in percent (texts as stored, missing = 0).
struct TKVRPawnTermSurcharges {
  std::string Porcentaje_Fundicion, Porcentaje_HN, Porcentaje_HE;
};
// The price per gram of a weight-valued item, to four decimals: the carat
// price of its workmanship plus the term's surcharge; 0 for another type.
TKVRMoney4 PawnPricePerGram(const TKVRPawnItemPrices& item, const TKVRPawnTermSurcharges& term);

struct TKVRPawnValuation {
  TKVRMoney4 Avaluo, Prestamo;
  bool LoanSet = false;  // a unit-valued pledge's loan follows its appraisal
  std::string Refusal;   // the alert, when there is one
};
// A pledge valued on a change of quantity or weight. `calculoAvaluo` is the
// company's appraisal divisor (empty: no configuration row).
TKVRPawnValuation ValuePawnPledge(const TKVRPawnItemPrices& item, const TKVRPawnTermSurcharges& term,
                                  const std::string& cantidad, const std::string& peso,
                                  const std::string& calculoAvaluo);
// The appraisal of a unit-valued pledge from its typed loan.
TKVRMoney4 PawnAppraisalFromLoan(TKVRMoney4 loan, const std::string& calculoAvaluo);
// The most that may be lent on an appraisal at a share (a fraction), to
// four decimals.
TKVRMoney4 PawnLoanCap(TKVRMoney4 avaluo, const std::string& share);
// The share of the appraisal a term lends: its percentage ÷ 100 to four
// decimals, the whole appraisal (1) when that is 0 or empty.
std::string PawnLoanShare(const std::string& porcentajePrestamo);

// An item's path description: its ancestors' descriptions from level 1
// down, then its own, joined by blanks (`chain` holds them top-down, the
// item last); empty for a level outside 1..5 or an incomplete chain.
std::string PawnPathDescription(int level, const std::vector<std::string>& chain);
// The same, read from items_clasification; empty when the item is missing.
std::string PawnItemPathDescription(TKVRUserSession& s, const std::string& itemId);
// The same through `reads`, a dataset the caller keeps for a run of items.
std::string PawnItemPathDescription(TKVRUserSession& s, const std::string& itemId, TKVRQuery& reads);

// ---- events

struct TKVRPawnNewContract {
  std::string Refusal;
  std::string Id;
  std::int64_t Number = 0;
};
std::string CreatePawnContract(TKVRUserSession& s, const std::string& branch,
                               const std::string& userId, const TKVRDateTime& when,
                               TKVRPawnNewContract& out);

struct TKVRPawnNewPledge {
  std::string Refusal;
  std::string Id;
  std::int64_t Linea = 0;
};
std::string AddPawnPledge(TKVRUserSession& s, const std::string& contractId, TKVRPawnNewPledge& out);
std::string DeletePawnPledge(TKVRUserSession& s, const std::string& contractId,
                             const std::string& pledgeId, std::string& refusal,
                             double workingDateTime = 0);

// A pledge as the clerk captured it, valued and written: a weight-valued
// one's appraisal from quantity, weight and price per gram, its typed loan
// held to the cap (above it nothing is written and the refusal names the
// cap); a unit-valued one's appraisal from quantity and unit price and its
// loan from the divisor, or, when the clerk typed the loan, the appraisal
// from it. `alert` is what the clerk is told (the pledge is written all the same).
struct TKVRPawnPledgeInput {
  std::string Id;
  std::string Item;  // Id_item_clasification
  std::string Cantidad, Peso, Peso_otros, Prestamo, Promociones;
  bool LoanTyped = false;
  std::string Caracteristicas;
};
std::string SavePawnPledge(TKVRUserSession& s, const std::string& contractId,
                           const TKVRPawnPledgeInput& in, std::string& refusal, std::string& alert,
                           double workingDateTime = 0);

// A pledge's photo (slot 1 to 3) from an upload: the picture rule's
// refusal for anything but a whole jpg, jpeg or bmp picture, else written
// in one transaction as the readers of Foto1..Foto3 expect it: a JPEG as a
// Windows bitmap of 32 bits per pixel, a BMP as received. Nothing is
// written on a refusal or on an approved contract.
std::string StorePawnPledgePhoto(TKVRUserSession& s, const std::string& contractId,
                                 const std::string& pledgeId, int slot,
                                 const std::string& originalName, const std::string& bytes,
                                 std::string& refusal);

// The term chosen: `resets` the texts of the pledges whose loan went to 0.
std::string ChoosePawnTerm(TKVRUserSession& s, const std::string& contractId,
                           const std::string& termId, std::string& refusal,
                           std::vector<std::string>& resets, double workingDateTime = 0);

std::string ApprovePawnContract(TKVRUserSession& s, const std::string& contractId,
                                std::string& refusal, double workingDateTime = 0);

// ---- money movements at the counter

inline constexpr const char* kPawnShortRedemption =
    "El importe de liquidación indicado es menor al total requerido, verifique.";
inline constexpr const char* kPawnShortRenewal =
    "El importe de refrendo indicado es menor al total requerido, verifique";
inline constexpr const char* kPawnShortReprint =
    "El importe del pago indicado es menor al total requerido, verifique";
// A confirmation that no longer matches the payment it asked about.
inline constexpr const char* kPawnPaymentChanged =
    "El pago cambió después de revisarlo; apruébelo de nuevo.";
// An advance after which the customer's favour covers the renewal.
inline constexpr const char* kPawnAdvancesCoverRenewal =
    "Los anticipos cubren el refrendo: el contrato se refrendará en el siguiente proceso de "
    "Refrendos Automáticos";

// The fee for reprinting a contract: 30.00 on the ramo "Autos", else 2 %
// of the loan (a loan text that is no number counts 0).
TKVRMoney4 PawnReprintFee(const std::string& ramo, const std::string& loanText);

// What a payment of each kind must reach (the redemption and the renewal
// net of what the customer has in favour), and the most an advance may be
// (what redeeming takes).
struct TKVRPawnRequired {
  TKVRMoney4 Liquidacion, Refrendo, Reimpresion;
  TKVRMoney4 MaxAnticipo;
};
// The cashier's payment checked: the kind and method chosen, the typed
// amount (a text that is no number counts 0, rounded to four decimals)
// above 0 and not short of what the kind requires; a redemption or a
// renewal the customer's favour covers takes 0 (all typed goes back), an
// advance above the most it may be is refused with that most. `Apply` is
// what the engine receives (the requirement, or the advance as typed),
// `Change` what goes back to the customer.
struct TKVRPawnPaymentCheck {
  std::string Refusal;
  TKVRMoney4 Apply, Change;
};
TKVRPawnPaymentCheck PawnCheckPayment(const std::string& kind, const std::string& method,
                                      const std::string& typed, const TKVRPawnRequired& required);

// What a contract owes on the working date, as the money form shows it:
// the engine's charges, the form's totals and the engine's requirements.
struct TKVRPawnContractDue {
  bool Found = false;
  std::string Ramo;
  TKVRMoney4 Prestamo, Intereses, Almacenaje, InteresesExt, AlmacenajeExt, Comision, Iva;
  TKVRMoney4 TotalLiquidacion, TotalRefrendo, InteresesAFavor;
  // The advances and part redemptions paid, and all in favour the totals
  // do not deduct yet.
  TKVRMoney4 Anticipos, SaldoAFavor;
  // The favour covers the renewal: the next run of the automatic renewals
  // renews the contract.
  bool RenewalCovered = false;
  TKVRPawnRequired Required;
};
std::string PawnContractDue(TKVRUserSession& s, const std::string& contractId,
                            double workingDateTime, TKVRPawnContractDue& out);

// A new movement of the cashier `userId` at `branch`: the open cut of the
// working date looked for first; only with one the movement is written
// with the cut's next folio; else the refusal kPawnNoOpenCut and nothing.
struct TKVRPawnNewMovement {
  std::string Refusal;
  std::string Id, CutId;
  std::int64_t Folio = 0;
};
std::string CreatePawnMovement(TKVRUserSession& s, const std::string& branch,
                               const std::string& userId, const TKVRDateTime& when,
                               TKVRPawnNewMovement& out);

// The payment confirmed: in one transaction the movement (still below 10)
// and its contract (active) locked, the payment checked again against what
// the contract owes now, the contract written on the movement and the
// engine's payment and cut posting run. A refusal of the checks or of the
// engine writes nothing: "OK" with `refusal`, or the engine's text.
struct TKVRPawnCounterPayment {
  std::string MovementId, ContractId;
  std::string Kind, Method, Reference, Typed;
};
std::string PayPawnMovement(TKVRUserSession& s, const TKVRPawnCounterPayment& in, std::string& refusal,
                            TKVRMoney4& change, double workingDateTime = 0);

}  // namespace kvr
