/*
 * Turns the facts of a bank transaction into account lines or a single refusal text, touching no
 * storage. The plan comes from one if-chain whose first matching branch decides, so it holds
 * either a refusal or lines. The remaining functions are independent of it and of each other, and
 * need no order of calls.
 */
#include "treasury/KVRBankTransactionRules.h"

#include <cstdio>

namespace kvr {

TBankLinesPlan PlanBankTransactionLines(const TBankTransactionFacts& f) {
  TBankLinesPlan plan;
  if (f.Amount <= TKVRMoney4()) {
    plan.Refusal = "Monto de la operación no válido";
  } else if (!f.TypeFound) {
    plan.Refusal = "Debe indicar el Tipo de Transacción";
  } else if (f.Type.empty()) {
    plan.Refusal = "El Tipo de Transacción no es Válido";
  } else if (f.Type != "Deposit" && f.Type != "WithDrawal" && f.Type != "Transfer") {
    plan.Refusal = "El Tipo de Transacción debe ser Depósito, Retiro o Transferencia";
  } else if (!f.DestinationFound) {
    plan.Refusal = "La cuenta destino no existe";
  } else if (f.Type == "Deposit") {
    plan.Lines = {{f.Destination, true, f.Amount}};
  } else if (f.Type == "WithDrawal") {
    plan.Lines = {{f.Destination, false, f.Amount}};
  } else if (!f.OriginFound) {
    // Reached only by "Transfer": a deposit or a withdrawal is planned without asking whether the
    // origin exists.
    plan.Refusal = "La cuenta origen +no existe";
  } else {
    plan.Lines = {{f.Origin, false, f.Amount}, {f.Destination, true, f.Amount}};
  }
  return plan;
}

std::string BankLineReference(const std::string& reference) {
  // Characters, not bytes: a cut never splits an accented letter.
  size_t chars = 0, i = 0;
  // Stops at the first byte of character 81, so `i` is the byte length of the 80 before it; 85
  // two-byte letters give 160. A shorter text runs to its end and is kept whole.
  for (; i < reference.size(); ++i) {
    if ((static_cast<unsigned char>(reference[i]) & 0xC0) == 0x80) continue;
    if (chars == kBankReferenceLength) break;
    ++chars;
  }
  return reference.substr(0, i);
}

std::string BankTransactionTypeLabel(const std::string& type) {
  if (type == "Deposit") return "Depósito";
  if (type == "WithDrawal") return "Retiro";
  if (type == "Transfer") return "Transferencia";
  return {};
}

bool LastMomentOfMonth(int year, int month, std::string& moment) {
  // On false `moment` keeps its old value. The year's range keeps the "%04d" field at four digits.
  if (month < 1 || month > 12 || year < 1 || year > 9999) return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int days = kDays[month - 1];
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) days = 29;
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d 23:59:59.999", year, month, days);
  moment = text;
  return true;
}

const std::vector<TTransactionTypeCode>& TreasuryTransactionTypeCodes() {
  // Built on the first call and kept for the program's life, so the returned reference stays
  // valid. Only the last three codes are kinds that PlanBankTransactionLines accepts.
  static const std::vector<TTransactionTypeCode> codes = {
      {"TrCo", "Cobranza"},   {"TrPa", "Pagos"},      {"Other", "Otros"},     {"BgBal", "Saldo Inicial"},
      {"Adjust", "Ajuste"},   {"Deposit", "Deposito"}, {"WithDrawal", "Retiro"}, {"Transfer", "Transferencia"}};
  return codes;
}

}  // namespace kvr
