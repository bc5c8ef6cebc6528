// The rules of bank transactions as calculations: which account lines a
// transaction writes (or why it writes none), the reference a line keeps,
// the label of a kind, and the last moment of a month a new account
// movement is dated at.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/foundation/KVR.Money.h"

namespace kvr {

// What the checks read of the stored transaction: its amount, its type row
// (found or not, and its Type code) and whether each account exists.
struct TBankTransactionFacts {
  TKVRMoney4 Amount;
  bool TypeFound = false;
  std::string Type;
  bool DestinationFound = false;
  std::string Destination;
  bool OriginFound = false;
  std::string Origin;
};

struct TBankAccountLine {
  std::string Account;
  bool Deposit = false;  // else a withdrawal
  TKVRMoney4 Amount;
};

// The lines in writing order, or the first refusal as the user reads it
// (then no line). Only the exact codes "Deposit", "WithDrawal" and
// "Transfer" write lines: a part of one ("Trans") is refused, never taken
// for a kind that writes nothing.
struct TBankLinesPlan {
  std::string Refusal;
  std::vector<TBankAccountLine> Lines;
};
TBankLinesPlan PlanBankTransactionLines(const TBankTransactionFacts& facts);

// The reference of a transaction and of its account lines: as many
// characters as both columns hold.
inline constexpr std::size_t kBankReferenceLength = 80;
// The header's reference as a line keeps it: whole, up to the columns' width.
std::string BankLineReference(const std::string& reference);

// "Depósito", "Retiro" or "Transferencia" for the three codes; empty for
// any other.
std::string BankTransactionTypeLabel(const std::string& type);

// The last moment (23:59:59.999) of `month` of `year` as stored
// ("2020-02-29 23:59:59.999"); false for a month outside 1..12.
bool LastMomentOfMonth(int year, int month, std::string& moment);

// The transaction-type catalogue's codes with their captions, in order.
struct TTransactionTypeCode {
  const char* Code;
  const char* Caption;
};
const std::vector<TTransactionTypeCode>& TreasuryTransactionTypeCodes();

}  // namespace kvr
