// The pawn contract engine: every peso of a pawn contract passes through it.
// It posts a new loan with its bag, builds the due-date schedule, computes
// what a contract owes on the working date, applies payments and renewals,
// credits interest on advances, renews automatically, moves pledges into and
// out of stock and counts movements into the cashier's cash cut.
//
// A caller creates an engine, gives it the session (and the browser
// session's working date), sets the inputs an operation writes, calls the
// operation and reads the amounts it computed:
//
//   Taddon_pelu_MovsEmpeno e;
//   e.SetUserSession(*TIWUserSession::Of(App()));
//   e.Concepto = "Refrendo"; e.Metodo_pago = "Efectivo"; e.Importe_pago = total;
//   const std::string r = e.ApplyPaymentAndPost(movementId);  // "OK" or why not
//
// Every operation that writes is one transaction of its own (or joins the
// caller's): all of its rows, counters and folios are written, or none.
// Inside it the contract's row is locked first and its status checked again,
// so that two cashiers never both settle, renew or approve one contract;
// then the cash cut's row, then the counters. Money moves only on an active
// contract (status 10), approval only from 0, 1, 7 or 9.
//
// Answers: "OK"; a refusal in the system's words (nothing written); or a
// text beginning "Error" when the database failed (nothing written either;
// inside a caller's transaction the caller rolls back).
#pragma once

#include <string>

#include "core/foundation/KVR.Money.h"

namespace kvr {

class TKVRUserSession;
class TIWUserSession;

// Contract statuses.
inline constexpr int kPawnContractCapture = 0;
inline constexpr int kPawnContractActive = 10;
inline constexpr int kPawnContractClosed = 70;
inline constexpr int kPawnContractAutoRenewed = 74;
inline constexpr int kPawnContractShowcase = 75;
inline constexpr int kPawnContractImportedOnSale = 76;
inline constexpr int kPawnContractImportError = 9;

// The refusals the engine adds to the Part's texts.
inline constexpr const char* kPawnContractNotActive = "El contrato ya no está activo";
inline constexpr const char* kPawnContractApproved = "El contrato ya fue aprobado";
// What a contract's approval says when its pledges could not enter stock,
// before the reason.
inline constexpr const char* kPawnStockEntryPrefix = "Error al dar la entrada de las prendas al inventario ";
inline constexpr const char* kPawnMovementApplied = "El movimiento ya fue aplicado";

class Taddon_pelu_MovsEmpeno {
 public:
  Taddon_pelu_MovsEmpeno() = default;
  Taddon_pelu_MovsEmpeno(const Taddon_pelu_MovsEmpeno&) = delete;
  Taddon_pelu_MovsEmpeno& operator=(const Taddon_pelu_MovsEmpeno&) = delete;

  // The session every statement runs through; not owned.
  TKVRUserSession* KVRUserSession = nullptr;
  void SetKVRUserSession(TKVRUserSession* s) { KVRUserSession = s; }
  // The working date the operations date their rows with and compute on
  // (an OLE-style day; 0: none chosen, now).
  double WorkingDateTime = 0;
  // Both from the browser session.
  void SetUserSession(const TIWUserSession& session);

  // Inputs.
  std::string Concepto;     // the kind of the next movement
  std::string Metodo_pago;  // payment method of a payment
  std::string Referencia;   // its reference
  TKVRMoney4 Importe_pago;  // the amount paid

  // Outputs of Calcula_Intereses (and of every operation that computes the
  // charges first).
  TKVRMoney4 Interes_normal, Almacenaje_normal, Iva_normal;
  TKVRMoney4 Cargo_intereses, Cargo_almacenaje, Cargo_comision, Cargo_Iva;
  TKVRMoney4 Intereses_a_Favor;
  TKVRMoney4 Total_Refrendo, Total_Liquidacion;
  // What the counter takes and shows beside them: the customer's advances
  // and part redemptions, all they have in favour that the totals do not
  // deduct, the totals net of it (never below 0), and what it exceeds the
  // renewal by (carried into the successor of a renewal).
  TKVRMoney4 Anticipos, Saldo_a_favor;
  TKVRMoney4 Liquidacion_neta, Refrendo_neto, Sobrante_refrendo;

  // Kept for the callers; no operation reads it.
  std::string Corte;

  // The loan movement of a contract (its bag numbered first when it has
  // none), with the next folio of the contract's open cut and counted into
  // it; a contract gets one loan movement (a second call writes nothing).
  std::string Graba_Nuevo_Empeno(const std::string& Contrato_Id);
  // The due-date schedule of a contract being captured, rebuilt as a whole.
  std::string Calcula_Vencimientos(const std::string& Contrato_Id);
  // A contract copied into a renewal with its pledges, its ramo and its
  // schedule.
  std::string Clona_contrato(const std::string& Contrato_Id_Anterior,
                             const std::string& Contrato_Id_Nuevo);
  // What the contract owes on the working date (reads only).
  std::string Calcula_Intereses(const std::string& Contrato_Id);
  // Completes the payment movement the money form wrote: named by kind and
  // timeliness, booked; a full one (the net amount, what the customer has
  // in favour deducted) closes the contract; a renewal cancels it and opens
  // its successor with its loan movement and the favour left over. An
  // advance or a redemption above the net redemption is refused.
  std::string Aplica_Pagos(const std::string& Movto_Id);
  // One period's interest credited on each advance, once per working date.
  std::string Calcula_Intereses_a_Favor(const std::string& Contrato_Id);
  // Renews a contract whose advances and credits cover its renewal, the
  // surplus carried into the successor as an advance.
  std::string Refrendo_Automatico(const std::string& Contrato_Id);
  // The pledges into ("In") or out of ("Out") stock: the whole bag in the
  // vault, or with `Desglosar` each pledge in the sale warehouse.
  std::string Graba_Inventario(const std::string& Contrato_Id, const std::string& Tipo_movimiento,
                               const std::string& Desglosar);
  // Counts a movement into the running sums of its cut, once.
  std::string Graba_Corte(const std::string& Movto_Id);

  // The business events made of several of them, each one transaction.
  // The editor's approval: the loan movement with its bag and cut posting,
  // the bag into the vault, the contract active.
  std::string ApproveContract(const std::string& Contrato_Id);
  // A payment (a renewal by payment included) and its posting into the cut.
  std::string ApplyPaymentAndPost(const std::string& Movto_Id);
  // The bag out of the vault and each pledge into the sale warehouse; the
  // contract in the showcase.
  std::string MoveToShowcase(const std::string& Contrato_Id);
  // An imported contract's bag into the vault, and for one the former
  // system had on sale ("EnVenta") its pledges into the sale warehouse:
  // marked "Procesado" (status 10, or 76 on sale) with its stock, or, when
  // a step failed, "ImpError" (status 9) with the reasons in Last_Status and
  // no stock written. "OK", or the reasons.
  std::string EnterImportedStock(const std::string& Contrato_Id);
};

}  // namespace kvr
