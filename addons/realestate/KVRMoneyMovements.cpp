/*
 * Carries a payment on a signed contract from registration through approval and invoicing, or to
 * cancellation. A payment is a group of movements sharing an Id_group, one for each schedule row
 * it pays, and their Status holds its state: 0 registered, 10 approved, 11 invoiced, 79 cancelled.
 * ApplyPayment writes the group, ApprovePayment wants it at 0, InvoicePayment at 10, and
 * CancelPayment takes any state but 79. Each of the four runs one transaction that starts with a
 * self-assigning UPDATE, so its locks are held before the state is read. A business refusal also
 * answers "OK"; the refusal text alone tells it from success.
 */
#include "addons/realestate/KVRMoneyMovements.h"

#include <map>
#include <stdexcept>

#include "addons/realestate/addon_brendal_formFunctions.h"
#include "cfdi/print/numwords/NumWords.h"
#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRJournalTemplateSettings.h"
#include "core/forms/KVRMoneyInput.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"

namespace kvr {

namespace {

// A failed statement ends the event; its transaction rolls back.
void Check(const std::string& status) {
  // The thrown text becomes the caller's return value through the catch blocks below, so it has to
  // read as a failed status: "Error: x" passes unchanged, any other failure text gets "Error: "
  // put in front.
  if (!IsOk(status)) throw std::runtime_error(status.rfind("Error", 0) == 0 ? status : "Error: " + status);
}

// Goes through PaymentAmount, so a null or empty column counts as zero in sums and differences.
TKVRMoney4 Money(const TDataSet& ds, const std::string& field) { return PaymentAmount(FieldText(ds, field)); }

// Keeps the first ten characters, the date without its time. Due dates and payment dates are
// compared as text further down, which follows the calendar only while both are written year first
// with zero-padded month and day.
std::string Day(const std::string& text) { return text.substr(0, 10); }

// One movement of a group, as stored.
struct TMovement {
  // ApplyPayment fills just one of IdContrato and IdAdicionales, depending on whose schedule the
  // paid row belongs to; IdMaster is the id of that schedule row, not of the contract.
  std::string Id, Company, IdContrato, IdAdicionales, IdMaster, Fecha, Forma, Moneda;
  // Importe is the part credited to this movement's schedule row; Total is the whole payment,
  // repeated on every movement of the group. A payment of 1,500.00 over two rows may hold 1,000.00
  // and 500.00 as Importe, and 1,500.00 twice as Total.
  TKVRMoney4 Importe, Total;
  int Status = 0;
};

// Limited to the session's company, so a group of another company reads as empty and the callers
// refuse it as not existing. A failed read throws, which means it has to be called inside the
// caller's try block.
std::vector<TMovement> ReadGroup(TKVRUserSession& s, const std::string& group, const std::string& tag) {
  TKVRQuery q(tag);
  Check(s.OpenDataset(&q,
                      "SELECT [Id],[Company],[Id_Contrato],[Id_Adicionales],[Id_master],[Fecha],[Forma_de_pago],"
                      "[Moneda],[Importe],[Total_Pago],[Status] FROM *database*.[xx_movtos_dinero] WHERE "
                      "[Id_group]=? AND [Company]=? ORDER BY [Id]",
                      "", "", tag, {group, s.CompanyId()}));
  std::vector<TMovement> out;
  for (q.First(); !q.Eof(); q.Next()) {
    TMovement m;
    m.Id = FieldText(q, "Id");
    m.Company = FieldText(q, "Company");
    m.IdContrato = FieldText(q, "Id_Contrato");
    m.IdAdicionales = FieldText(q, "Id_Adicionales");
    m.IdMaster = FieldText(q, "Id_master");
    m.Fecha = Day(FieldText(q, "Fecha"));
    m.Forma = FieldText(q, "Forma_de_pago");
    m.Moneda = FieldText(q, "Moneda");
    m.Importe = Money(q, "Importe");
    m.Total = Money(q, "Total_Pago");
    m.Status = static_cast<int>(PaymentAmount(FieldText(q, "Status")).ToDouble());
    out.push_back(std::move(m));
  }
  return out;
}

// The property type of the contract a movement belongs to (by its own
// schedule or by its additional properties' key).
std::string ContractType(TKVRUserSession& s, const TMovement& m) {
  // The filled key decides the lookup: a movement of the contract's own schedule finds the
  // contract by Id, one of the additional properties by Id_Adicionales.
  TKVRQuery q("MoneyMovementContract");
  const bool own = !m.IdContrato.empty();
  const std::string st = s.OpenDataset(
      &q,
      std::string("SELECT I.[Tipo] FROM *database*.[xx_contratos] C LEFT JOIN *database*.[xx_inmuebles] I ON "
                  "I.[Id]=C.[id_inmueble] WHERE C.[Company]=? AND ") +
          (own ? "C.[Id]=?" : "C.[Id_Adicionales]=?"),
      "", "", "MoneyMovementContract", {m.Company, own ? m.IdContrato : m.IdAdicionales});
  // A failed read and a contract without a property both give an empty type. ResidentialType says
  // false to that, so MovementJournalKey then picks the Iva variant of the template.
  return IsOk(st) && !q.IsEmpty() ? FieldText(q, "Tipo") : std::string();
}

// The schedule row of a movement: its due date, charge and status; false
// when it is not there.
struct TScheduleRow {
  std::string Due;
  TKVRMoney4 Cargos;
  int Status = 0;
};
// Unlike ReadGroup it does not throw: a failed read or a missing row gives false and leaves `row`
// untouched, and the callers then skip the early-payment journal for that movement.
bool ReadScheduleRow(TKVRUserSession& s, const std::string& id, TScheduleRow& row) {
  TKVRQuery q("MoneyMovementSchedule");
  if (!IsOk(s.OpenDataset(&q,
                        "SELECT [Fecha_Vencimiento],[Cargos],[Status] FROM *database*.[xx_programacion_de_cobros] "
                        "WHERE [Id]=?",
                        "", "", "MoneyMovementSchedule", {id})) ||
      q.RecordCount() != 1)
    return false;
  row.Due = Day(FieldText(q, "Fecha_Vencimiento"));
  row.Cargos = Money(q, "Cargos");
  row.Status = static_cast<int>(PaymentAmount(FieldText(q, "Status")).ToDouble());
  return true;
}

// Answers the journal generator's own status text without checking it; the `book` lambdas of the
// callers turn anything but "OK" into an exception, which keeps the transaction from committing.
std::string Book(TfrmFunctions& f, TKVRUserSession& s, const std::string& key, const std::string& movement) {
  return f.Genera_Poliza(TfrmFunctions::ReadTemplate(s, key), movement);
}

std::string Param(TKVRMoney4 m) { return m.ToString(4); }

// The schedule rows a group pays are locked before its movements, the order
// in which a payment being applied takes them: an approval or cancellation
// and a payment at once never wait on each other. The rows are read before
// the transaction (a movement never changes its row), so that its first
// statement writes: on SQLite a transaction that reads first may not write
// after another one.
std::vector<std::string> ScheduleRowsOf(TKVRUserSession& s, const std::string& group, const std::string& tag) {
  TKVRQuery q(tag);
  Check(s.OpenDataset(&q,
                      "SELECT DISTINCT [Id_master] FROM *database*.[xx_movtos_dinero] WHERE [Id_group]=? AND "
                      "[Company]=? ORDER BY [Id_master]",
                      "", "", tag, {group, s.CompanyId()}));
  std::vector<std::string> rows;
  for (q.First(); !q.Eof(); q.Next()) rows.push_back(FieldText(q, "Id_master"));
  return rows;
}
// Setting Abonos to itself changes no value but makes the database treat the row as written, which
// holds it until the transaction ends. Call it with the transaction already open; otherwise
// nothing stays held for the statements that follow. An empty list, as for an unknown group, does
// nothing.
void LockScheduleRows(TKVRUserSession& s, const std::vector<std::string>& rows, const std::string& tag) {
  TKVRQuery w(tag);
  for (const auto& id : rows)
    Check(s.ExecuteQuery(&w, "UPDATE *database*.[xx_programacion_de_cobros] SET [Abonos]=[Abonos] WHERE [Id]=?",
                         {id}));
}

}  // namespace

const std::vector<TKVRPaymentForm>& RealEstatePaymentForms() {
  // The position in this list is what TKVRPaymentInput.FormaPago carries (0 to 9), so reordering
  // the entries changes the meaning of an index a form already holds. Movements keep the Stored
  // text instead, and PaymentFormByStored finds their templates by it; changing such a text cuts
  // stored movements off from their journals.
  static const std::vector<TKVRPaymentForm> forms = {
      {"Bonificación", "Bonificación", "Boniiva", "Bonifica", "Canboniiva", "Canboni"},
      {"Cheque", "Cheque", "Cobrosiva", "Cobros", "Cancobiva", "Cancobros"},
      {"Cheque de Caja", "Cheque de Caja", "Cobrosiva", "Cobros", "Cancobiva", "Cancobros"},
      {"Cuenta por pagar", "Cuenta por Pagar", "Cxpiva", "Ctaxpagar", "Cancxpiva", "Cancxp"},
      {"Depósito en Garantía", "Depósito en Garantía", "Garaniva", "Garantia", "Cangariva", "Cangaran"},
      {"Orden de Pago", "Orden de Pago", "Cobrosiva", "Cobros", "Cancobiva", "Cancobros"},
      {"Otro Ingreso", "Otro Ingreso", "Cobrosiva", "Cobros", "Cancobiva", "Cancobros"},
      {"Transferencia Interbancaria", "Transferencia Interbancaria", "Cobrosiva", "Cobros", "Cancobiva",
       "Cancobros"},
      {"Transferencia Misma Institución", "Transferencia Misma Institución", "Cobrosiva", "Cobros", "Cancobiva",
       "Cancobros"},
      {"Transferencia Internacional", "Transferencia Internacional", "Cobrosiva", "Cobros", "Cancobiva",
       "Cancobros"},
  };
  return forms;
}

// Compares exactly, including case and accents. The pointer leads into the static list and stays
// valid for the life of the program; a text not in the list gives null.
const TKVRPaymentForm* PaymentFormByStored(const std::string& stored) {
  for (const auto& f : RealEstatePaymentForms())
    if (stored == f.Stored) return &f;
  return nullptr;
}

bool ResidentialType(const std::string& tipo) {
  return tipo == "Apartamento" || tipo == "Casa" || tipo == "Unidades";
}

// The variant without Iva needs both conditions: the movement pays the contract's own schedule and
// the property is of a housing type. An approval for a "Casa" on its own schedule gives Approve;
// the same "Casa" paid through the additional properties gives ApproveIva, and so does any other
// type. With `cancel` the same choice falls between Cancel and CancelIva. An unknown payment form
// gives an empty key.
std::string MovementJournalKey(const std::string& formaPago, bool ownSchedule, const std::string& tipo, bool cancel) {
  const TKVRPaymentForm* f = PaymentFormByStored(formaPago);
  if (!f) return {};
  const bool withoutIva = ownSchedule && ResidentialType(tipo);
  if (cancel) return withoutIva ? f->Cancel : f->CancelIva;
  return withoutIva ? f->Approve : f->ApproveIva;
}

// Reads stored numbers as well as amounts; statuses and receipt numbers pass through it too. Text
// that the fixed-point parser refuses gets a second try as a floating-point number, such as one
// with an exponent.
TKVRMoney4 PaymentAmount(const std::string& text) {
  TKVRMoney4 m;
  if (TKVRMoney4::TryParse(text, m)) return m;
  try {
    size_t used = 0;
    const double d = std::stod(text, &used);
    // The whole text must be a number: for "12abc" the conversion stops after 2 of 5 characters
    // and the value is not taken. Empty text makes std::stod throw, and both cases end as zero
    // rather than as an error.
    if (used == text.size()) return TKVRMoney4::FromDouble(d);
  } catch (const std::exception&) {
  }
  return {};
}

namespace {

// A payment is typed in cents, never negative.
constexpr TKVRMoneyBox kPaymentBox{.Decimals = 2, .Negative = false};

// The typed amount, or what is wrong with it ("está vacío" for no text).
std::string TypedAmount(const TKVRPaymentInput& in, TKVRMoney4& amount) {
  return ParseMoneyInput(in.Importe, amount, kPaymentBox);
}

}  // namespace

// Checks stop at the first problem, so the user sees one message at a time. ApplyPayment relies on
// an empty answer here: it then uses the amount without looking at the parse result again, and
// indexes the list of payment forms without a range check of its own.
std::string PaymentInputRefusal(const TKVRPaymentInput& in) {
  if (in.Fecha.empty()) return "Falta indicar la fecha de pago.";
  TKVRMoney4 amount;
  const std::string wrong = TypedAmount(in, amount);
  // Blank text is also reported as wrong by the parser, but it is let through here so that the
  // check for a positive amount answers with the plain message, without the parser's detail.
  if (!wrong.empty() && in.Importe.find_first_not_of(" \t") != std::string::npos)
    return "Debe indicar el importe: " + wrong;
  if (amount <= TKVRMoney4()) return "Debe indicar el importe";
  if (in.Banco.empty()) return "Debe indicar el banco (La cuenta contable)";
  if (in.FormaPago < 0 || in.FormaPago >= static_cast<int>(RealEstatePaymentForms().size()))
    return "Debe indicar la forma de pago";
  if (in.Cliente.empty()) return "Debe indicar el cliente";
  // One of the two references is enough, but a cheque number always brings the account number with
  // it, even when a tracking key is given as well.
  if (in.NumCheque.empty() && in.ClaveRastreo.empty()) return "Debe indicar el número de cheque o Clave de Rastreo";
  if (!in.NumCheque.empty() && in.NumCuenta.empty()) return "Debe indicar el número de cuenta del cheque";
  return {};
}

namespace {

// The contract's id and its additional properties' key (the contract's own
// id again when it has none, so that rows of no owner never count).
struct TContractKeys {
  std::string Id, Adicionales, Company, Status;
};
std::string ReadContract(TKVRUserSession& s, const std::string& contractId, TContractKeys& out) {
  TKVRQuery q("MoneyMovementContract");
  const std::string st = s.OpenDataset(
      &q, "SELECT [Id],[Company],[Id_Adicionales],[Status_contrato] FROM *database*.[xx_contratos] WHERE [Id]=? AND [Company]=?", "",
      "", "MoneyMovementContract", {contractId, s.CompanyId()});
  if (!IsOk(st)) return st;
  if (q.IsEmpty()) return "Error: el contrato no existe";
  out.Id = FieldText(q, "Id");
  out.Company = FieldText(q, "Company");
  out.Adicionales = FieldText(q, "Id_Adicionales");
  out.Status = FieldText(q, "Status_contrato");
  // With the contract's own id as fallback, the two ids in the kOpenRows filter are the same, and
  // the query simply returns the contract's own rows once.
  if (out.Adicionales.empty()) out.Adicionales = out.Id;
  return "OK";
}

// Shared by PendingBalance and ApplyPayment, so the balance shown and the balance enforced count
// the same rows. Rows already covered are left out, and a null charge or credit counts as 0. The
// order decides which debt is paid first: earliest due date, then payment number, with the id
// settling ties so that the split is repeatable.
const char* const kOpenRows =
    "SELECT [Id],[Id_master],[Cargos],[Abonos] FROM *database*.[xx_programacion_de_cobros] WHERE "
    "[Id_master] IN (?,?) AND [Company]=? AND COALESCE([Cargos],0)>COALESCE([Abonos],0) "
    "ORDER BY [Fecha_Vencimiento],[No_Pago],[Id]";

}  // namespace

// Takes no locks, so the figure can be outdated by the time a payment is sent; ApplyPayment adds
// up the rows again under its own lock. On an error the balance stays zero.
std::string PendingBalance(TKVRUserSession& s, const std::string& contractId, TKVRMoney4& balance) {
  balance = {};
  TContractKeys k;
  if (const std::string st = ReadContract(s, contractId, k); !IsOk(st)) return st;
  TKVRQuery q("MoneyMovementBalance");
  const std::string st = s.OpenDataset(&q, kOpenRows, "", "", "MoneyMovementBalance", {k.Id, k.Adicionales, k.Company});
  if (!IsOk(st)) return st;
  for (q.First(); !q.Eof(); q.Next()) balance += Money(q, "Cargos") - Money(q, "Abonos");
  return "OK";
}

// Spreads the amount over the open rows in due order, crediting each row and writing one movement
// for it. `group` is filled only when the payment was registered. The credit is taken at
// registration, before any approval, so a pending payment already lowers the balance open to the
// next one.
std::string ApplyPayment(TKVRUserSession& s, const TKVRPaymentInput& in, std::string& refusal, std::string& group) {
  refusal = PaymentInputRefusal(in);
  group.clear();
  if (!refusal.empty()) return "OK";
  TKVRMoney4 amount;
  TypedAmount(in, amount);
  const TKVRPaymentForm& form = RealEstatePaymentForms()[static_cast<size_t>(in.FormaPago)];
  TContractKeys k;
  if (const std::string st = ReadContract(s, in.ContractId, k); !IsOk(st)) return st;
  if (k.Status != "Firmado") {
    refusal = "El contrato no está firmado";
    return "OK";
  }
  try {
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    TKVRQuery q("MoneyMovementApply");
    // The open rows are locked before they are read: two payments at once
    // never credit one balance twice.
    Check(s.ExecuteQuery(&q,
                         "UPDATE *database*.[xx_programacion_de_cobros] SET [Abonos]=[Abonos] WHERE [Id_master] IN "
                         "(?,?) AND [Company]=?",
                         {k.Id, k.Adicionales, k.Company}));
    TKVRQuery rows("MoneyMovementApply");
    Check(s.OpenDataset(&rows, kOpenRows, "", "", "MoneyMovementApply", {k.Id, k.Adicionales, k.Company}));
    struct TOpen {
      std::string Id, Master;
      TKVRMoney4 Saldo;
    };
    std::vector<TOpen> open;
    TKVRMoney4 balance;
    for (rows.First(); !rows.Eof(); rows.Next()) {
      open.push_back({FieldText(rows, "Id"), FieldText(rows, "Id_master"), Money(rows, "Cargos") - Money(rows, "Abonos")});
      balance += open.back().Saldo;
    }
    // Paying the exact balance is allowed. Because the amount never exceeds the sum of the open
    // rows, the loop below always places all of it. Returning here leaves the transaction
    // uncommitted and `group` empty.
    if (balance < amount) {
      refusal = "El importe excede el saldo pendiente (" + balance.Format("#,##0.00") + ")";
      return "OK";
    }
    group = s.NewId10();
    TKVRMoney4 remaining = amount;
    for (const auto& row : open) {
      if (remaining <= TKVRMoney4()) break;
      // With 1,000.00, 1,000.00 and 500.00 open, a payment of 1,500.00 takes 1,000.00 from the
      // first row and 500.00 from the second; `remaining` is then zero and the third row gets no
      // movement.
      const TKVRMoney4 part = remaining <= row.Saldo ? remaining : row.Saldo;
      remaining -= part;
      Check(s.ExecuteQuery(&q,
                           "UPDATE *database*.[xx_programacion_de_cobros] SET [Abonos]=COALESCE([Abonos],0)+? "
                           "WHERE [Id]=?",
                           {Param(part), row.Id}));
      // Decides which of the two owner columns is filled, the other being null. Later steps depend
      // on that: the journal template and the contract lookup both go by which one is empty.
      const bool own = row.Master == k.Id;
      Check(s.ExecuteQuery(
          &q,
          "INSERT INTO *database*.[xx_movtos_dinero] ([Id],[Company],[Id_Contrato],[Id_Adicionales],[Id_master],"
          "[Id_group],[Numero_recibo],[Fecha],[Forma_de_pago],[Cuenta],[NumCuenta],[NumCheque],[ClaveRastreo],"
          "[PaisOrigen],[Referencia],[Importe],[Contacto],[Total_Pago],[Observaciones],[Moneda],[Tipo_Cambio],"
          "[Status]) VALUES (?,?,?,?,?,?,0,?,?,?,?,?,?,?,?,?,?,?,?,'MXP',1,0)",
          {s.NewId10(), k.Company, own ? TKVRValue::Text(k.Id) : TKVRValue::Null(),
           own ? TKVRValue::Null() : TKVRValue::Text(row.Master), row.Id, group, Day(in.Fecha), form.Stored,
           in.Banco, in.NumCuenta, in.NumCheque, in.ClaveRastreo, in.PaisOrigen, in.Referencia, Param(part),
           in.Cliente, Param(amount), in.Observaciones}));
    }
    tx.Commit();
  } catch (const std::exception& e) {
    // The id was handed out before the rows were written, so it is cleared again: the caller must
    // not hold the id of a group that was rolled back.
    group.clear();
    return e.what();
  }
  return "OK";
}

// Numbers the receipt, closes schedule rows paid in time and books the journals. The number and
// the message reach `out` only after the commit, so a failure leaves both empty.
std::string ApprovePayment(TKVRUserSession& s, const std::string& group, TKVRPaymentOutcome& out) {
  out = {};
  try {
    // The receipt number, the words, the status, the schedule rows closed
    // and every journal go together: a journal that fails leaves the
    // payment registered, without number, for the next try.
    const std::vector<std::string> rows = ScheduleRowsOf(s, group, "MoneyMovementApprove");
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    LockScheduleRows(s, rows, "MoneyMovementApprove");
    TKVRQuery q("MoneyMovementApprove");
    // The whole table is locked before its largest receipt is read, so that
    // the receipt numbers of approvals at once follow each other.
    Check(s.ExecuteQuery(&q, "UPDATE *database*.[xx_movtos_dinero] SET [Numero_recibo]=[Numero_recibo]"));
    const std::vector<TMovement> moves = ReadGroup(s, group, "MoneyMovementApprove");
    if (moves.empty()) {
      out.Refusal = "El pago no existe";
      return "OK";
    }
    // Every movement is checked before the first write to the group, so a payment already
    // approved, invoiced or cancelled gets no second receipt number.
    for (const auto& m : moves)
      if (m.Status != 0) {
        out.Refusal = "El pago ya no está pendiente de aprobar";
        return "OK";
      }
    Check(s.OpenDataset(&q, "SELECT MAX([Numero_recibo]) AS [Ultimo] FROM *database*.[xx_movtos_dinero]", "", "",
                        "MoneyMovementApprove"));
    // The maximum is taken over all companies, and registered movements hold 0: if the highest
    // receipt is 41, every movement of this group gets 42, and the first approval of all gets 1.
    const std::int64_t number = static_cast<std::int64_t>(PaymentAmount(FieldText(q, "Ultimo")).ToDouble()) + 1;
    for (const auto& m : moves) {
      // The words spell out the whole payment, not the movement's part, because the movements of a
      // group share one receipt.
      const std::string words = AmountToWords(m.Total.Raw(), m.Moneda);
      Check(s.ExecuteQuery(&q,
                           "UPDATE *database*.[xx_movtos_dinero] SET [Importe_en_letra]=?,[Numero_recibo]=?,"
                           "[Status]=10 WHERE [Id]=?",
                           {words, number, m.Id}));
    }
    TfrmFunctions f(s);
    const auto book = [&](const std::string& key, const std::string& movement) {
      const std::string answer = Book(f, s, key, movement);
      if (answer != "OK") throw std::runtime_error("Error al generar la pòliza. " + answer);
    };
    for (const auto& m : moves) {
      book(MovementJournalKey(m.Forma, m.IdAdicionales.empty(), ContractType(s, m), false), m.Id);
      TScheduleRow row;
      // What follows concerns payments made on or before the due date of a row not yet closed. A
      // late payment, a closed row or one that cannot be read gets just the approval journal
      // above.
      if (!ReadScheduleRow(s, m.IdMaster, row) || m.Fecha > row.Due || row.Status >= 10) continue;
      TKVRQuery sum("MoneyMovementApprove");
      if (IsOk(s.OpenDataset(&sum,
                           "SELECT SUM([Importe]) AS [Aprobado] FROM *database*.[xx_movtos_dinero] WHERE "
                           "[Id_master]=? AND [Status]=10",
                           "", "", "MoneyMovementApprove", {m.IdMaster})) &&
          (row.Cargos - Money(sum, "Aprobado")).IsZero())
        Check(s.ExecuteQuery(&q, "UPDATE *database*.[xx_programacion_de_cobros] SET [Status]=10 WHERE [Id]=?",
                             {m.IdMaster}));
      // Booked for a partial payment too; it does not depend on the row having been closed just
      // above.
      book("Venciant", m.Id);
    }
    tx.Commit();
    out.Number = number;
  } catch (const std::exception& e) {
    return e.what();
  }
  out.Message = "Póliza de cobranza generada";
  return "OK";
}

// Undoes a payment in any state before cancellation: each movement goes to 79 and its schedule row
// gets its credit back. A payment that was never approved has no journals, so none are reversed
// and `Message` stays empty.
std::string CancelPayment(TKVRUserSession& s, const std::string& group, TKVRPaymentOutcome& out) {
  out = {};
  bool booked = false;
  try {
    // The statuses, the credits taken back and the reversal journals go
    // together: a journal that fails leaves the payment as it was.
    const std::vector<std::string> rows = ScheduleRowsOf(s, group, "MoneyMovementCancel");
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    LockScheduleRows(s, rows, "MoneyMovementCancel");
    TKVRQuery q("MoneyMovementCancel");
    Check(s.ExecuteQuery(&q, "UPDATE *database*.[xx_movtos_dinero] SET [Status]=[Status] WHERE [Id_group]=? AND [Company]=?",
                         {group, s.CompanyId()}));
    const std::vector<TMovement> moves = ReadGroup(s, group, "MoneyMovementCancel");
    if (moves.empty()) {
      out.Refusal = "El pago no existe";
      return "OK";
    }
    for (const auto& m : moves)
      if (m.Status == 79) {
        out.Refusal = "El pago ya fue cancelado";
        return "OK";
      }
    // An invoiced payment was approved: its approval journals exist.
    booked = moves.front().Status == 10 || moves.front().Status == 11;
    for (const auto& m : moves) {
      Check(s.ExecuteQuery(&q, "UPDATE *database*.[xx_movtos_dinero] SET [Status]=79 WHERE [Id]=?", {m.Id}));
      // Takes back the movement's own part, not the payment's total: a row credited with 1,000.00,
      // of which 600.00 came from this movement, returns to 400.00. The status goes back to 0, and
      // the open part counts again in kOpenRows.
      Check(s.ExecuteQuery(&q,
                           "UPDATE *database*.[xx_programacion_de_cobros] SET [Status]=0,"
                           "[Abonos]=COALESCE([Abonos],0)-? WHERE [Id]=?",
                           {Param(m.Importe), m.IdMaster}));
    }
    if (booked) {
      TfrmFunctions f(s);
      const auto book = [&](const std::string& key, const std::string& movement) {
        if (Book(f, s, key, movement) != "OK") throw std::runtime_error("Error al generar la pòliza de cancelación");
      };
      for (const auto& m : moves) {
        book(MovementJournalKey(m.Forma, !m.IdContrato.empty(), ContractType(s, m), true), m.Id);
        TScheduleRow row;
        // Mirrors the date rule of the approval: a payment dated on the due date still counts as
        // made in time.
        if (ReadScheduleRow(s, m.IdMaster, row) && m.Fecha <= row.Due) book("Canvencant", m.Id);
      }
    }
    tx.Commit();
  } catch (const std::exception& e) {
    return e.what();
  }
  if (booked) out.Message = "Póliza de cancelación generada";
  return "OK";
}

// The payment form decides first and the typed references only for the remaining forms: "Orden de
// Pago" with a tracking key gives "Transferencia", with both references "Cheque". With neither the
// result is empty, which InvoicePayment stores as null.
std::string InvoicePaymentMethod(const std::string& formaPago, const std::string& numCheque,
                                 const std::string& claveRastreo) {
  if (formaPago == "Cheque" || formaPago == "Cheque de Caja") return "Cheque";
  if (formaPago == "Transferencia Interbancaria" || formaPago == "Transferencia Misma Institución" ||
      formaPago == "Transferencia Internacional")
    return "Transferencia";
  if (!numCheque.empty()) return "Cheque";
  if (!claveRastreo.empty()) return "Transferencia";
  return {};
}

std::string InvoiceLineText(int month, int year, const std::string& edificio, const std::string& departamento,
                            const std::string& desarrollo, const std::string& folio) {
  static const char* const months[] = {"ENERO ",     "FEBRERO ", "MARZO ",     "ABRIL ",
                                       "MAYO ",      "JUNIO ",   "JULIO ",     "AGOSTO ",
                                       "SEPTIEMBRE ", "OCTUBRE ", "NOVIEMBRE ", "DICIEMBRE "};
  // The names carry their own trailing space, so a month outside 1 to 12 drops out without leaving
  // a double space before the year.
  const std::string name = month >= 1 && month <= 12 ? months[month - 1] : "";
  // A missing value (null in the database) empties the text it is joined into.
  std::string text;
  if (!edificio.empty() && !departamento.empty())
    text = "PAGOS " + name + std::to_string(year) + " POR VENTA DE " + edificio + "-" + departamento;
  if (!desarrollo.empty()) text += " EN " + desarrollo + " SEGUN FOLIO ";
  // Month 3, year 2030, building "A", unit "101", development "Norte" and folio "F7" give "PAGOS
  // MARZO 2030 POR VENTA DE A-101 EN Norte SEGUN FOLIO F7". Without the unit the first part is
  // gone and the text starts at " EN Norte"; without the development the folio follows the first
  // part directly.
  return text + folio;
}

// Turns an approved payment into one sales invoice with a single line for the whole amount. The
// first row of the query is enough, since receipt number, total and contact are the same on every
// movement of the group.
std::string InvoicePayment(TKVRUserSession& s, const std::string& group, TKVRPaymentOutcome& out) {
  out = {};
  const std::string company = s.CompanyId();
  try {
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    TKVRQuery q("MoneyMovementInvoice");
    Check(s.ExecuteQuery(&q, "UPDATE *database*.[xx_movtos_dinero] SET [Status]=[Status] WHERE [Id_group]=? AND [Company]=?",
                         {group, company}));
    // The payment, its contract, property and development.
    Check(s.OpenDataset(
        &q,
        "SELECT M.[Status],M.[Numero_recibo],M.[Contacto],M.[Total_Pago],M.[Forma_de_pago],M.[NumCheque],"
        "M.[ClaveRastreo],C.[Folio_Fiscal],I.[Tipo],I.[Edificio_Casa],I.[Departamento],D.[Id] AS [Desarrollo_Id],"
        "D.[Nombre] AS [Desarrollo] FROM *database*.[xx_movtos_dinero] M "
        "LEFT JOIN *database*.[xx_contratos] C ON C.[Company]=M.[Company] AND (C.[Id]=M.[Id_Contrato] OR "
        "(M.[Id_Contrato] IS NULL AND C.[Id_Adicionales]=M.[Id_Adicionales])) "
        "LEFT JOIN *database*.[xx_inmuebles] I ON I.[Id]=C.[id_inmueble] "
        "LEFT JOIN *database*.[xx_centro_de_costos] D ON D.[Id]=I.[id_Centro_Costos] "
        "WHERE M.[Id_group]=? AND M.[Company]=? ORDER BY M.[Id]",
        "", "", "MoneyMovementInvoice", {group, company}));
    if (q.IsEmpty()) {
      out.Refusal = "El pago no existe";
      return "OK";
    }
    // Status 11, set at the end, fails this test, so a payment is not invoiced twice; the UPDATE
    // above has already locked the group when the status is read.
    if (PaymentAmount(FieldText(q, "Status")) != TKVRMoney4::FromInteger(10)) {
      out.Refusal = "Solo se factura un pago aprobado";
      return "OK";
    }
    // Everything needed is copied out of `q` here, because the same query object runs the inserts
    // further down.
    const TKVRMoney4 total = Money(q, "Total_Pago");
    const std::string contact = FieldText(q, "Contacto"), development = FieldText(q, "Desarrollo_Id");
    const std::string edificio = FieldText(q, "Edificio_Casa"), departamento = FieldText(q, "Departamento");
    const std::string desarrollo = FieldText(q, "Desarrollo"), tipo = FieldText(q, "Tipo");
    const std::string folio = FieldText(q, "Folio_Fiscal");
    const std::string method = InvoicePaymentMethod(FieldText(q, "Forma_de_pago"), FieldText(q, "NumCheque"),
                                                    FieldText(q, "ClaveRastreo"));
    const std::int64_t receipt = static_cast<std::int64_t>(Money(q, "Numero_recibo").ToDouble());
    // A missing value empties the description it is joined into.
    const bool whole = !desarrollo.empty() && !tipo.empty() && !edificio.empty() && !departamento.empty();
    const std::string description = whole ? desarrollo + " " + tipo + " " + edificio + " " + departamento : "";
    const std::string when = TKVRDateTime::Now().SQLText();
    // Cuts month and year out of the SQL text by position, so it depends on that text starting
    // with a four-digit year and a two-digit month.
    const std::string line = InvoiceLineText(std::stoi(when.substr(5, 2)), std::stoi(when.substr(0, 4)), edificio,
                                             departamento, desarrollo, folio);

    // Finds an id by its description within the company; with several matches the lowest id wins,
    // with none the result is empty and the invoice is still written.
    auto idOf = [&](const char* table, const char* description) {
      TKVRQuery r("MoneyMovementInvoice");
      Check(s.OpenDataset(&r,
                          std::string("SELECT [Id] FROM *database*.[") + table +
                              "] WHERE [Company]=? AND [Description]=? ORDER BY [Id]",
                          "", "", "MoneyMovementInvoice", {company, description}));
      return r.IsEmpty() ? std::string() : FieldText(r, "Id");
    };
    const std::string currency = idOf("currencies", "pesos"), tax = idOf("taxes", "exento");
    // The series as configured; the item a setting of the same section.
    const std::string serie = s.ParametersEntityReadAsIs("Invoice_real_state", "Id_serie", "");
    const std::string item = s.ParametersEntityReadAsIs("Invoice_real_state", "Id_item", "");

    std::int64_t number = 0;
    // Asked for after both refusals, so a payment that cannot be invoiced does not reach the
    // counter.
    Check(NextNumber(s, "Sales_Invoice", company, number));
    const std::string header = s.NewId10();
    Check(s.ExecuteQuery(
        &q,
        "INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Number],[DateTime],"
        "[Our_Reference],[Description],[Business_Unit_Id],[Serie],[Customer_Supplier_Contact_Legal_Entity_Id],"
        "[Currency_Id],[Currency_Exchange],[Total_Subtotal],[Total_Amount],[Payment_Method],[Payment_Form],[Status]) "
        "VALUES (?,?,'SI',?,?,?,?,?,?,?,?,1,?,?,?,'Pago en una sola exhibición',0)",
        {header, company, number, when, "Recibo No. " + std::to_string(receipt), description, development,
         serie.empty() ? TKVRValue::Null() : TKVRValue::Text(serie), contact, currency, total.ToDouble(),
         total.ToDouble(), method.empty() ? TKVRValue::Null() : TKVRValue::Text(method)}));
    // The line points to the header by the id generated above. Quantity is 1, so unit price,
    // subtotal and total all equal the payment's total, matching the header's amounts.
    Check(s.ExecuteQuery(
        &q,
        "INSERT INTO *database*.[purchases_sales_detail] ([Id],[Company],[Purchases_Sales_Id],[Line],[Item_Id],"
        "[Description],[Quantity],[BaseItem_Currency_Id],[BaseItem_Currency_Exchange],[BaseItem_Unit_Cost_Price],"
        "[Document_Tax_Sales1_Id],[Document_Unit_Cost_Price],[Document_Subtotal],[Document_Total_Amount],"
        "[Local_Unit_Cost_Price],[Auxiliary_Business_Unit_Id],[Auxiliary_Contact_Id]) "
        "VALUES (?,?,?,1,?,?,1,?,1,?,?,?,?,?,?,?,?)",
        {s.NewId10(), company, header, item, line, currency, total.ToDouble(), tax, total.ToDouble(),
         total.ToDouble(), total.ToDouble(), total.ToDouble(), development, contact}));
    Check(s.ExecuteQuery(&q, "UPDATE *database*.[xx_movtos_dinero] SET [Status]=11 WHERE [Id_group]=? AND [Company]=?",
                         {group, company}));
    tx.Commit();
    // Set after the commit, so the caller never receives the number or id of an invoice that was
    // rolled back.
    out.Number = number;
    out.InvoiceId = header;
  } catch (const std::exception& e) {
    return e.what();
  }
  return "OK";
}

}  // namespace kvr
