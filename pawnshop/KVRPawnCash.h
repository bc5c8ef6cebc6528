// The arithmetic of a branch's cash: the totals of a cash cut and what a
// transfer between cuts does to each of them, in the amount type, with no
// database in sight. The cut forms, the master cash box and the cut events
// (KVRPawnCuts.h) call it.
#pragma once

#include <string>

#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Money.h"

namespace kvr {

// The columns of a cut that its totals and the transfers read and write
// (an empty column counts as 0).
struct TKVRPawnCutAmounts {
  TKVRMoney4 Fondo_Inicial, Efectivo, Cheque, TarjetaC, TarjetaD, Cobro_en_linea_C,
      Cobro_en_linea_D, Deposito_foraneo, Efectivo_Pagado, Fondeo, Retiro;
};

struct TKVRPawnCutTotals {
  TKVRMoney4 Ingresos, Egresos, FondoFinal;
};

// Income is every payment method, expenses the loans paid out in cash; the
// final fund is the opening fund plus income minus expenses. Cheques paid
// out and the transfer columns are no part of them.
TKVRPawnCutTotals PawnCutTotals(const TKVRPawnCutAmounts& cut);

// The three transfers of the master cash box.
enum class TKVRPawnTransferKind {
  FondeoCajas,       // the master box into a cashier's open cut
  CajaCaja,          // one open cut of the branch into another
  FondeoCajaMaestra  // money from outside into the master box
};

// The cut the money leaves: cash out, withdrawals up.
void PawnTransferOut(TKVRPawnCutAmounts& cut, TKVRMoney4 amount);
// The cut the money enters: the first money of a cut without opening fund
// becomes that fund (and nothing else, so that it counts once); later money
// is cash and funding.
void PawnTransferIn(TKVRPawnCutAmounts& cut, TKVRMoney4 amount);

// The refusals of a transfer, in the system's words.
inline constexpr const char* kPawnBadAmount = "El importe indicado no es correcto, verifique.";
inline constexpr const char* kPawnNoCut = "Seleccione el corte.";
inline constexpr const char* kPawnSameCut = "El corte origen y destino deben ser distintos.";
inline constexpr const char* kPawnCutNotOpen =
    "El corte seleccionado no está abierto en la sucursal.";
inline constexpr const char* kPawnNoMasterCut = "La sucursal no tiene caja maestra.";

// A typed amount of a transfer: an amount in cents above 0, as money boxes
// read it ("1,000.50"; blanks around). Empty when it was read; otherwise the
// refusal, with what is wrong with the text after it ("... verifique.:
// \"1e3\" no es un número").
std::string ParsePawnTransferAmount(const std::string& text, TKVRMoney4& amount);

// The refusal of a transfer before anything is read (amount, the cuts
// chosen, origin and destination apart), or empty.
std::string PawnTransferRefusal(TKVRPawnTransferKind kind, const std::string& amountText,
                                const std::string& fromCutId, const std::string& toCutId);

// An amount as a column holds it: its text (exact), else 0.
TKVRMoney4 PawnAmountOf(const std::string& text);

// The working date of the pawn forms: the day of the session's when one is
// set (an OLE-style value other than 0) at the clock's time of day, else now.
TKVRDateTime PawnWorkingDate(double workingDateTime);
// "YYYY-MM-DD" of a date, as a cut's Fecha is stored and compared.
std::string PawnDayText(const TKVRDateTime& d);
// A day typed or stored as "YYYY-MM-DD" (a time may follow): false for any
// other text or a day that does not exist.
bool ParsePawnDay(const std::string& text, TKVRDateTime& day);

}  // namespace kvr
