// Sales one branch makes of another branch's goods. The seller records each
// sale as a line hanging on its day's concept line "Ventas de Terceros (Suc.
// propias)"; the owner applies the lines addressed to it to its day's origin
// line of that concept. Every write is one transaction that locks the day's
// line it hangs on and the sale itself and checks both again: a day closed,
// or a sale the owner's closing took (status 10), in the meantime is seen.
//
// The answers: "OK" when written, "" when the step does nothing (a closed
// day, a sale of another branch), else the text to tell the user.
#pragma once

#include <optional>
#include <string>

#include "core/foundation/KVR.Money.h"

namespace kvr {

class TKVRUserSession;
struct TKVRClosingDay;

inline constexpr const char* kBranchSalesConcept = "Ventas de Terceros (Suc. propias)";
inline constexpr const char* kBranchSaleNotChosen = "No se seleccionó el renglon del registro";
inline constexpr const char* kBranchSaleApplied = "La venta ya fue aplicada por la sucursal destino";
inline constexpr const char* kBranchSaleSellerClosed =
    "La sucursal que vendió ya cerró su día: la venta conserva sus importes";

// The sales lines with the names of both branches ("Sucursal_origen",
// "Sucursal_destino"), the table as [v]; the caller adds WHERE and ORDER BY.
inline constexpr const char* kBranchSalesSelect =
    "SELECT [v].*,[o].[Name] AS [Sucursal_origen],[d].[Name] AS [Sucursal_destino] "
    "FROM *database*.[xx_pelu_cierre_caja_ventas] [v] "
    "LEFT JOIN *database*.[gr_business_units] [o] ON [o].[Id]=[v].[Unidad_Negocio_origen] "
    "LEFT JOIN *database*.[gr_business_units] [d] ON [d].[Id]=[v].[Unidad_Negocio_destino] ";

// The seller's side, on the seller's day.
// A new line numbered after the highest of the concept line's lines.
std::string AddBranchSale(TKVRUserSession& s, const TKVRClosingDay& seller, std::string& id);
// The owning branch; a change of owner takes the sale out of the former
// owner's closing.
std::string SetBranchSaleOwner(TKVRUserSession& s, const TKVRClosingDay& seller, const std::string& id,
                               const std::string& owner);
// The amounts typed (fixed format, anything else 0) and their difference.
std::string StoreBranchSaleAmounts(TKVRUserSession& s, const TKVRClosingDay& seller, const std::string& id,
                                   const std::string& ingreso, const std::string& egreso);
std::string RemoveBranchSale(TKVRUserSession& s, const TKVRClosingDay& seller, const std::string& id);
// A sale whose owner was never chosen is dropped; true when it was.
bool DropUnaddressedBranchSale(TKVRUserSession& s, const TKVRClosingDay& seller, const std::string& id);

// The owner's side, on the owner's day.
// Applied, the sale hangs on the owner's day line and carries the day it
// was applied on.
std::string ApplyBranchSale(TKVRUserSession& s, const TKVRClosingDay& owner, const std::string& id, bool apply);
struct TKVRReceivedSale {
  TKVRMoney4 IngresoOrigen, EgresoOrigen, IngresoDestino, EgresoDestino;
  // Unset: the stored choice stands.
  std::optional<bool> Aplicar;
};
// The owner's row as its grid holds it. The seller's amounts are kept once
// the seller's day is closed (kBranchSaleSellerClosed, the rest written).
std::string StoreReceivedBranchSale(TKVRUserSession& s, const TKVRClosingDay& owner, const std::string& id,
                                    const TKVRReceivedSale& row);

// Whether the seller's concept line (`seller` true) or the owner's origin
// line of the day is there and open: what the steps offer.
bool BranchSalesDayOpen(TKVRUserSession& s, const TKVRClosingDay& day, bool seller);

// The day's two lines of the concept take the sums of their sales (only
// while open): the seller's concept line those hanging on it, the owner's
// origin line those applied to it.
void StoreBranchSaleSums(TKVRUserSession& s, const TKVRClosingDay& day);

}  // namespace kvr
