// The treasury side of a branch's day: its deposit or withdrawal posted as
// an approved bank transaction on the branch's own account (and posted back
// when the day is reopened), the transfer to the corporate account prepared
// for the bank-transaction editor, the cash drawer that reopens a closed
// day, and the add-on settings these read (entity parameters, group
// "PELU"): `TreasuryPostingCompanies`, `TreasuryTypeCompanies`,
// `ReceivableContactGroups`.
//
// Each call is one transaction, or joins the caller's: a failure midway
// leaves no bank transaction, no type and no number used.
#pragma once

#include <string>

namespace kvr {

class TKVRUserSession;
struct TKVRClosingDay;

// The message of a branch without its bank accounts, shown to the user.
extern const char* const kDailyTreasuryNoAccounts;

// The company's place (1 to 3) in `TreasuryTypeCompanies`, 0 when absent.
int DailyTreasuryTypePosition(TKVRUserSession& s, const std::string& company);
// Whether the company's branch closings are posted to treasury.
bool DailyTreasuryPosts(TKVRUserSession& s, const std::string& company);
// The contact group of the company's receivable pickers ("" for none):
// `ReceivableContactGroups` holds pairs "company:group" separated by commas,
// semicolons or blanks.
std::string DailyReceivableContactGroup(TKVRUserSession& s, const std::string& company);

// Posts the day's `Deposito_retiro` into treasury, `Tipo_Registro` "0", or
// posts it back, "1" (the amount negated, the reversal's reference): "OK"
// (posted, or nothing to post: amount 0, no master row, or a cash count
// already closed), the error of a branch without its account ("Error:
// Faltan configurar las cuentas bancarias de la sucursal para realizar el
// registro.") or "Error" when a statement failed. Inside a caller's
// transaction anything but "OK" must not be committed.
std::string Registra_tesoreria(TKVRUserSession& s, const TKVRClosingDay& day, const std::string& Tipo_Registro);

// The numbered transfer (status 0) from the branch's account to the
// corporate account, its amount left to the user: "OK" with `id` set, or
// kDailyTreasuryNoAccounts, or the numbering's error.
std::string PrepareDailyBankDeposit(TKVRUserSession& s, const TKVRClosingDay& day, std::string& id);

// The branch's own account ("" when not set).
std::string DailyBranchAccount(TKVRUserSession& s, const std::string& branch);

// The cash drawer: the day's concept, origin and count lines set open again
// (an invoiced line keeps its invoice) and, when the day was closed and the
// company posts to treasury, its posting reversed; all of it or nothing.
// "OK" with `wasClosed`, or the reversal's error (nothing changed).
std::string ReopenDailyClosing(TKVRUserSession& s, const TKVRClosingDay& day, bool& wasClosed);

}  // namespace kvr
