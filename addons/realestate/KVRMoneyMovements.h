// The payments buyers make on signed real-estate contracts, as events on a
// session: a payment is spread over the open rows of the contract's
// schedules (its own and its additional properties') by due date, each part
// one row of xx_movtos_dinero sharing the payment's group id; approval gives
// the group its receipt number and its amount in words and books its
// journals; cancellation takes the credits back (and books the reversals of
// a booked payment); an approved payment becomes a sales invoice.
//
// What each event guards:
// - Every write of an event goes in one transaction that reads the stored
//   status inside it: a payment credits its rows and writes its movements
//   together; a group changes status once, whoever clicks twice.
// - Receipt numbers are the table's largest plus one over every company of
//   the database, taken while the table is locked for the approving
//   transaction: two approvals at once never share a number.
// - Approval and cancellation book their journals through the journal
//   engine inside the event's transaction: the receipt number, the
//   statuses, the schedule changes and the journals are stored together or
//   not at all, and a failing journal is the answer shown.
// - The schedule rows of a group are locked before its movements, in the
//   order a payment being applied takes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/foundation/KVR.Money.h"

namespace kvr {

class TKVRUserSession;

// One of the ten payment forms of the drop-down: the text shown, the text
// stored, and the journal keys of approval and cancellation with and
// without VAT.
struct TKVRPaymentForm {
  const char* Shown;
  const char* Stored;
  const char* ApproveIva;
  const char* Approve;
  const char* CancelIva;
  const char* Cancel;
};
const std::vector<TKVRPaymentForm>& RealEstatePaymentForms();
// The form whose stored text is `stored` (exact), or nullptr.
const TKVRPaymentForm* PaymentFormByStored(const std::string& stored);
// Housing ("Apartamento", "Casa", "Unidades") books without VAT.
bool ResidentialType(const std::string& tipo);
// The journal key of a movement: its form's approval (or cancellation) key,
// without VAT when it lies on the contract's own schedule of a housing
// property; empty for a form outside the table.
std::string MovementJournalKey(const std::string& formaPago, bool ownSchedule, const std::string& tipo, bool cancel);

// A typed amount: the number of the text, 0 when it is none.
TKVRMoney4 PaymentAmount(const std::string& text);

// What "Aplicar Pago" takes.
struct TKVRPaymentInput {
  std::string ContractId;
  std::string Fecha;  // aaaa-mm-dd
  std::string Importe;
  std::string Banco;  // the bank's ledger account (shown as the bank)
  int FormaPago = -1;  // item of the drop-down, -1 none
  std::string Cliente;
  std::string Referencia, NumCuenta, NumCheque, ClaveRastreo, PaisOrigen, Observaciones;
};
// The first input test that fails, in the form's order, or "".
std::string PaymentInputRefusal(const TKVRPaymentInput& in);

// The open balance of both schedules of a contract (charges over credits of
// the rows not paid in full).
std::string PendingBalance(TKVRUserSession& s, const std::string& contractId, TKVRMoney4& balance);

// Applies a payment: "OK" with `refusal` empty and the group id, or "OK"
// with the refusal the user gets (nothing written), or the error text of a
// failed write (nothing written either).
std::string ApplyPayment(TKVRUserSession& s, const TKVRPaymentInput& in, std::string& refusal, std::string& group);

// The outcome of an approval, a cancellation or an invoice.
struct TKVRPaymentOutcome {
  std::string Refusal;  // the event was not run: nothing written
  std::string Message;  // what the user is told after it ran
  std::int64_t Number = 0;  // the receipt, the invoice
  std::string InvoiceId;
};

// Approves the registered (0) group: "OK", or the error of a failed write or
// journal ("Error al generar la pòliza. " and the engine's answer), with
// nothing written.
std::string ApprovePayment(TKVRUserSession& s, const std::string& group, TKVRPaymentOutcome& out);
// Cancels the group (0, 10 or 11): the reversal journals of a booked one;
// "OK", or the error of a failed write or journal ("Error al generar la
// pòliza de cancelación"), with nothing written.
std::string CancelPayment(TKVRUserSession& s, const std::string& group, TKVRPaymentOutcome& out);

// The invoice's payment method by the payment's form and references ("" for
// none).
std::string InvoicePaymentMethod(const std::string& formaPago, const std::string& numCheque,
                                 const std::string& claveRastreo);
// The invoice line's text for the header's month and year; an empty
// building or department leaves out the sale, an empty development the
// place, the folio always ends it.
std::string InvoiceLineText(int month, int year, const std::string& edificio, const std::string& departamento,
                            const std::string& desarrollo, const std::string& folio);
// Writes the approved (10) group's sales invoice: its number, header, line
// and the group's status 11 in one transaction.
std::string InvoicePayment(TKVRUserSession& s, const std::string& group, TKVRPaymentOutcome& out);

}  // namespace kvr
