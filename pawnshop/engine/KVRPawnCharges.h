// The arithmetic of a pawn contract, with no database in sight: its due-date
// schedule, what it owes on a working date, how a payment is named and
// whether it settles the contract, the credit an advance earns, and which
// running sums of a cash cut a counted movement adds to. The contract engine
// (addon_pelu_MovsEmpeno.h) reads the rows, calls these and writes.
//
// Amounts are TKVRMoney4. R(x), the rounding of a computed charge, is the
// double x × 100 rounded to the nearest whole number, halves to even, as
// cents; a currency product (an amount times a rate held as an amount) is
// rounded once to four decimals before it goes on.
#pragma once

#include <string>
#include <vector>

#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Money.h"

namespace kvr {

// R(x).
TKVRMoney4 PawnRound(double x);

// A calendar day as a whole day number (the OLE day: 0 is 1899-12-30), and back.
int PawnDayNumber(const TKVRDateTime& d);
TKVRDateTime PawnDayOfNumber(int day);

// A weekly schedule, or a per-day charge, needs the branch's days per week.
inline constexpr const char* kPawnNoDaysPerWeek =
    "La sucursal no tiene configurados los días por semana";

// What the schedule is built from: the loan (the pledges' sum), the
// contract's rates in percent per period, the branch's VAT in percent and
// days per week, the term's periods and periodicity ("Semana": weekly;
// anything else: daily), and the day the loan starts.
struct TKVRPawnScheduleInput {
  TKVRMoney4 Prestamo;
  double Interes = 0, Almacenaje = 0, Seguro = 0;
  double BranchIva = 0;
  int DiasPorSemana = 0;
  int Numero_periodos = 0;
  std::string Periodicidad;
  int Fecha_inicio = 0;  // day number
};

// One due date: what is owed for the periods up to it, cumulatively.
struct TKVRPawnDueRow {
  int Fecha_vencimiento = 0;  // day number
  TKVRMoney4 Capital, Intereses, Almacenaje, Seguro, Iva;
};

// "OK" with one row per period (none for 0 periods), or kPawnNoDaysPerWeek
// for a weekly term at a branch without its days per week.
std::string PawnSchedule(const TKVRPawnScheduleInput& in, std::vector<TKVRPawnDueRow>& rows);

// What the charges of a working date are computed from.
struct TKVRPawnChargesInput {
  TKVRMoney4 Prestamo;
  double Interes = 0, Almacenaje = 0;  // the contract's rates per period
  double Iva = 0;                      // the contract's VAT, for late charges
  int Dias_gracia = 0;
  std::vector<TKVRPawnDueRow> Rows;  // the schedule, any order
  std::string CargosPorIntereses;    // the branch's late-charge mode; "Día": per day
  int DiasPorSemana = 0;
  double ComisionExtemporaneo = 0;  // percent of the loan
  TKVRMoney4 InteresesAFavor;       // the credits written so far
  // What the customer has paid towards the contract and still has in
  // favour: its advances and its part redemptions.
  TKVRMoney4 Anticipos;
  TKVRDateTime Working;  // the working date-time
};

struct TKVRPawnCharges {
  TKVRMoney4 Interes_normal, Almacenaje_normal, Iva_normal;
  TKVRMoney4 Cargo_intereses, Cargo_almacenaje, Cargo_comision, Cargo_Iva;
  TKVRMoney4 Intereses_a_Favor;
  TKVRMoney4 Total_Refrendo, Total_Liquidacion;
  bool Overdue = false;  // past the last due date
  // What the counter takes: the totals less what the customer has in
  // favour (the advances, and the credits the totals do not deduct yet),
  // never below 0; and what that favour exceeds the renewal by, carried
  // into the successor of a renewal.
  TKVRMoney4 Anticipos, Saldo_a_favor;
  TKVRMoney4 Liquidacion_neta, Refrendo_neto, Sobrante_refrendo;
};

// What a contract owes on the working date. A contract with a due date on
// or after it owes that row's charges (credits not deducted); past its last
// due date it owes the last row's charges, less the credits, plus (mode
// "Día") the late charges per day since that date and the commission once
// the grace days are over. "OK"; "Error" without schedule rows;
// kPawnNoDaysPerWeek for per-day charges at a branch without its days. `out`
// holds zeros unless the answer is "OK".
std::string PawnChargesAt(const TKVRPawnChargesInput& in, TKVRPawnCharges& out);

// The payment kinds a cashier chooses.
inline constexpr const char* kPawnLiquidacion = "Liquidación";
inline constexpr const char* kPawnRefrendo = "Refrendo";
inline constexpr const char* kPawnAnticipo = "Anticipo";
inline constexpr const char* kPawnReimpresion = "Reimpresión contrato";

// Refusals of a payment, in the system's words.
inline constexpr const char* kPawnChooseKind = "Seleccione el tipo de movimiento.";
inline constexpr const char* kPawnChooseMethod = "Seleccione la forma de pago.";
inline constexpr const char* kPawnBadPayment =
    "El importe de pago indicado no es correcto, verifique.";
inline constexpr const char* kPawnRenewalMismatch =
    "El importe de refrendo no coincide con el total requerido";
// A payment above what redeeming the contract takes; the maximum follows.
inline constexpr const char* kPawnAboveBalance =
    "El importe excede el saldo para liquidar el contrato, el máximo es ";

// A payment as it is booked: its movement's concept, whether it settles the
// contract, whether it renews it, its reprint fee; or the refusal.
struct TKVRPawnPayment {
  std::string Refusal;  // empty when the payment goes ahead
  std::string Concepto;
  bool Full = false;
  bool Renewal = false;
  TKVRMoney4 Reposicion_contrato;
};

// Timely when there is no late interest. A "Liquidación" of exactly the
// amount to redeem (net of what the customer has in favour) settles the
// contract, a shorter one stays a part payment; a "Refrendo" must be exactly
// the net amount to renew (0 when the favour covers it); neither an
// "Anticipo" nor a "Liquidación" may pass the net amount to redeem. The method must be one a cut counts.
TKVRPawnPayment PawnClassifyPayment(const std::string& kind, const std::string& method,
                                    TKVRMoney4 amount, const TKVRPawnCharges& charges);

// The credit an advance earns: one period's interest on it.
TKVRMoney4 PawnCredit(TKVRMoney4 advance, double interes);

// The running sums of a cash cut that the postings add to.
struct TKVRPawnCutSums {
  TKVRMoney4 Refrendo_Normal, Refrendo_Extemporaneo, Liquidacion_Normal,
      Liquidacion_extemporanea, Anticipo, Reimpresion_contrato;
  TKVRMoney4 Efectivo, TarjetaC, TarjetaD, Cobro_en_linea_C, Cobro_en_linea_D, Deposito_foraneo,
      Cheque;
  TKVRMoney4 Contratos_Nuevos, Efectivo_Pagado, Cheque_pagado;
};

// The columns of those sums, as the cut's table names them.
struct TKVRPawnCutColumn {
  const char* Name;
  TKVRMoney4 TKVRPawnCutSums::*Sum;
};
const std::vector<TKVRPawnCutColumn>& PawnCutSumColumns();

// Whether a payment method is one the cut counts (each lands in one column;
// "Depósito Bancario" in the foreign deposits').
bool PawnKnownMethod(const std::string& method);

// Counts one movement: the loan of a new contract ("nuevo contrato" in its
// concept) into the new loans and, below the branch's limit, the cash paid
// out (else the cheques); any other movement's payment into every kind its
// concept names and into its method's column.
void PawnCountMovement(TKVRPawnCutSums& sums, const std::string& concepto,
                       const std::string& method, TKVRMoney4 abono, TKVRMoney4 prestamo,
                       TKVRMoney4 cashLimit);

}  // namespace kvr
