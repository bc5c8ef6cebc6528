/*
 * Books a branch's daily cash movement as bank transactions, takes it back when the day is
 * reopened, and prepares transfers from the branch's account to the corporate one. The accounts
 * come from the branch's row and the transaction types from the company's place in a settings
 * list, with missing type rows made on first use. NumberAndStore supplies each transaction's
 * number and runs the inserts in its callback, where a failed statement throws. Reopening resets
 * the day's statuses before it calls the posting routine in reverse, because that routine skips a
 * day whose count is still closed.
 */
#include "pawnshop/closing/KVRDailyTreasury.h"

#include <cctype>
#include <stdexcept>
#include <vector>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Money.h"
#include "core/session/KVR.UserSession.h"
#include "pawnshop/closing/KVRDailyCash.h"
#include "pawnshop/closing/KVRDailyLoad.h"
#include "pawnshop/closing/KVRDailySteps.h"

namespace kvr {

// Returned when either the branch's own account or the corporate one is empty, since a transfer
// needs both ends.
const char* const kDailyTreasuryNoAccounts = "Error: Faltan configurar cuentas bancarias para realizar el registro.";

namespace {

using namespace dailysteps;

// Posting needs only the branch's own account, so this text is separate from the one for
// transfers.
const char* const kNoBranchAccount =
    "Error: Faltan configurar las cuentas bancarias de la sucursal para realizar el registro.";

// Goes through unsigned char because std::tolower is undefined for negative values, which accented
// bytes can be where char is signed.
std::string Lower(std::string t) {
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t;
}
// The items of a setting's list, separated by commas, semicolons or blanks.
std::vector<std::string> Items(const std::string& list) {
  std::vector<std::string> out;
  std::string item;
  // Runs one step past the end with a made-up comma, so the last item is stored without a
  // separator after it. Empty items are dropped: "a, b;;c" gives a, b and c.
  for (std::size_t k = 0; k <= list.size(); ++k) {
    const char c = k < list.size() ? list[k] : ',';
    if (c == ',' || c == ';' || std::isspace(static_cast<unsigned char>(c))) {
      if (!item.empty()) out.push_back(item);
      item.clear();
    } else {
      item += c;
    }
  }
  return out;
}

// Own is the account postings are booked on and transfers leave from; Corporate is where transfers
// arrive. Both are empty when the branch has no row.
struct TBranchAccounts {
  std::string Own, Corporate;
};
// Uses only the branch of `d`, so callers may leave the company and day empty.
TBranchAccounts Accounts(TKVRUserSession& s, const TKVRClosingDay& d) {
  TKVRQuery q("DailyTreasuryBranch");
  Open(s, q,
       "SELECT [xx_cuenta_cierre_caja_sucursal_a_corporativo],[xx_cuenta_cierre_caja_corporativo_destino] FROM "
       "*database*.[gr_business_units] WHERE [Id]=?",
       {d.Branch});
  if (q.IsEmpty()) return {};
  return {FieldText(q, "xx_cuenta_cierre_caja_sucursal_a_corporativo"),
          FieldText(q, "xx_cuenta_cierre_caja_corporativo_destino")};
}

// The company's three types by its place in the list; made where missing.
struct TTypes {
  std::string Deposit, Withdrawal, Transfer;
};
// A company outside the list's first three places gets empty ids and no rows are made. The lookup
// is by id alone, so a row already there is kept as it stands.
TTypes EnsureTypes(TKVRUserSession& s, const std::string& company) {
  const int n = DailyTreasuryTypePosition(s, company);
  if (n == 0) return {};
  const std::string suffix = std::to_string(n);
  const struct {
    std::string Id;
    const char *Description, *Type;
  } types[] = {{"Deposit" + suffix, "Depósito cuenta virtual OP", "Deposit"},
               {"WthDraw" + suffix, "Retiro cuenta virtual OP", "WithDrawal"},
               {"Transfer" + suffix, "Transferencia OP-Corporativo", "Transfer"}};
  for (const auto& t : types) {
    TKVRQuery q("DailyTreasuryType");
    Open(s, q, "SELECT [Id] FROM *database*.[treasury_transaction_types] WHERE [Id]=?", {t.Id});
    if (q.IsEmpty())
      Exec(s, "INSERT INTO *database*.[treasury_transaction_types] ([Id],[Description],[Type],[Company]) "
              "VALUES (?,?,?,?)",
           {t.Id, t.Description, t.Type, company});
  }
  return {types[0].Id, types[1].Id, types[2].Id};
}

// A company without types stores the default value here instead of an empty text as the type id.
TKVRValue TypeValue(const std::string& id) { return id.empty() ? TKVRValue() : TKVRValue::Text(id); }

}  // namespace

// Gives 1 to 3, or 0 when the company is not among the first three; case is ignored and the first
// match wins. With "aa, bb;cc", company "BB" gives 2 and so uses Deposit2, WthDraw2 and Transfer2.
// Reordering the setting therefore changes which type ids a company posts with.
int DailyTreasuryTypePosition(TKVRUserSession& s, const std::string& company) {
  const std::vector<std::string> list = Items(Lower(s.ParametersEntityRead("PELU", "TreasuryTypeCompanies", "")));
  for (std::size_t k = 0; k < list.size() && k < 3; ++k)
    if (list[k] == Lower(company)) return static_cast<int>(k) + 1;
  return 0;
}

bool DailyTreasuryPosts(TKVRUserSession& s, const std::string& company) {
  return DailyCompanyListed(s, "TreasuryPostingCompanies", company);
}

// Reads "company:group" pairs and returns the first match's group, or empty text. A blank inside a
// pair breaks it: "A: B" splits into "A:" and "B", and both are skipped.
std::string DailyReceivableContactGroup(TKVRUserSession& s, const std::string& company) {
  // The group is a code compared as stored: the list is read as written.
  for (const std::string& pair : Items(s.ParametersEntityReadAsIs("PELU", "ReceivableContactGroups", ""))) {
    const std::size_t colon = pair.find(':');
    if (colon == std::string::npos || colon + 1 >= pair.size()) continue;
    if (Lower(pair.substr(0, colon)) == Lower(company)) return pair.substr(colon + 1);
  }
  return {};
}

// A failed read and an account that is not configured both come back as empty text.
std::string DailyBranchAccount(TKVRUserSession& s, const std::string& branch) {
  try {
    return Accounts(s, {branch, "", ""}).Own;
  } catch (const std::exception&) {
    return {};
  }
}

// "0" posts the closing and "1" posts its reversal. Failures while reading or storing come back as
// a plain "Error", without the cause; only the missing account has its own text.
std::string Registra_tesoreria(TKVRUserSession& s, const TKVRClosingDay& d, const std::string& Tipo_Registro) {
  try {
    // Read first: on SQLite a transaction takes the write lock of the
    // databases attached when it starts, and a statement attaches its own.
    const std::string account = Accounts(s, d).Own;
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    {
      // Only the first line by Linea decides whether the count is closed. A day without count
      // lines goes on to the posting.
      TKVRQuery count("DailyTreasuryCount");
      Open(s, count,
           "SELECT [Status] FROM *database*.[xx_pelu_cierre_caja_desglose]" + kDayWhere + " ORDER BY [Linea]" + Lock(s),
           DayKey(d));
      // A closed count was posted by its closing already.
      if (!count.IsEmpty() && Whole(count, "Status") >= 10) return "OK";
    }
    // Stays zero when the day has no master row, and the day then ends as "OK" with nothing
    // booked.
    TKVRMoney4 amount;
    {
      TKVRQuery master("DailyTreasuryMaster");
      Open(s, master, "SELECT [Deposito_retiro] FROM *database*.[xx_operacion_diaria_master]" + kDayWhere + Lock(s),
           DayKey(d));
      if (!master.IsEmpty()) amount = Amount(master, "Deposito_retiro");
    }
    // Tested before the account, so a day with no money to move succeeds even where no account is
    // configured.
    if (amount.IsZero()) return "OK";
    if (account.empty()) return kNoBranchAccount;
    const bool closing = Tipo_Registro == "0";
    // The sign picks the direction and the stored amounts are positive. A Deposito_retiro of -250
    // closes as a withdrawal of 250; reversed it becomes +250, a deposit of 250 that cancels it.
    if (Tipo_Registro == "1") amount = -amount;
    const bool deposit = amount > TKVRMoney4();
    const TKVRMoney4 total = amount.Abs();
    const std::string reference =
        (closing ? (deposit ? "Depósito cierre del día " : "Retiro cierre del día ")
                 : "Reversión por apertura de cierre del día ") + d.Day;
    const std::string st = NumberAndStore(s, "Bank_Transactions", d.Company, [&](std::int64_t number) {
      const TTypes types = EnsureTypes(s, d.Company);
      const TKVRValue type = TypeValue(deposit ? types.Deposit : types.Withdrawal);
      const std::string id = s.NewId10();
      Exec(s,
           "INSERT INTO *database*.[bank_transaction_master] ([Id],[Company],[Number],[DateTime],"
           "[Treasury_Transaction_Type_Id],[Reference],[Destination_Account],[Total_Amount],[Status]) "
           "VALUES (?,?,?,?,?,?,?,?,10)",
           {id, d.Company, number, TKVRDateTime::Now().SQLText(), type, reference, account,
            TKVRValue::Text(total.ToText())});
      // The detail carries the amount in one of its two columns and zero in the other. The account
      // is the same for both directions, so these columns and the type tell them apart.
      Exec(s,
           "INSERT INTO *database*.[bank_transaction_detail] ([Id],[Company],[Bank_Transaction_Id],[Bank_account_id],"
           "[Treasury_Transaction_Type_Id],[Reference],[Deposit],[Withdrawal]) VALUES (?,?,?,?,?,?,?,?)",
           {s.NewId10(), d.Company, id, account, type, reference,
            TKVRValue::Text((deposit ? total : TKVRMoney4()).ToText()),
            TKVRValue::Text((deposit ? TKVRMoney4() : total).ToText())});
    });
    if (st != "OK") return "Error";
    tx.Commit();
    return "OK";
  } catch (const std::exception&) {
    return "Error";
  }
}

// Stores only the master row, with status 0 and no amount or detail. `id` is filled only after the
// store reports "OK", so it stays empty on every failure.
std::string PrepareDailyBankDeposit(TKVRUserSession& s, const TKVRClosingDay& d, std::string& id) {
  id.clear();
  TBranchAccounts accounts;
  try {
    accounts = Accounts(s, d);
  } catch (const std::exception& e) {
    return std::string("Error: ") + e.what();
  }
  if (accounts.Own.empty() || accounts.Corporate.empty()) return kDailyTreasuryNoAccounts;
  std::string made;
  const std::string st = NumberAndStore(s, "Bank_Transactions", d.Company, [&](std::int64_t number) {
    const TTypes types = EnsureTypes(s, d.Company);
    made = s.NewId10();
    Exec(s,
         "INSERT INTO *database*.[bank_transaction_master] ([Id],[Company],[Number],[DateTime],"
         "[Treasury_Transaction_Type_Id],[Origin_Account],[Destination_Account],[Status]) VALUES (?,?,?,?,?,?,?,0)",
         {made, d.Company, number, TKVRDateTime::Now().SQLText(), TypeValue(types.Transfer), accounts.Own,
          accounts.Corporate});
  });
  if (st != "OK") return st;
  id = made;
  return "OK";
}

// A failed statement throws out of this function, unlike in Registra_tesoreria, so callers must
// handle exceptions as well as the returned status. `wasClosed` tells what was found and can be
// true even when the reopening fails.
std::string ReopenDailyClosing(TKVRUserSession& s, const TKVRClosingDay& d, bool& wasClosed) {
  wasClosed = false;
  Accounts(s, d);  // attaches the company database before the transaction (see above)
  TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
  {
    TKVRQuery lines("DailyTreasuryLines");
    Open(s, lines, "SELECT [Status] FROM *database*.[xx_pelu_cierre_caja]" + kDayWhere + " ORDER BY [Linea]" + Lock(s),
         DayKey(d));
    // One line with status 10 or 11 is enough to count the day as closed. This must be read before
    // the updates below set the statuses to 0.
    for (lines.First(); !lines.Eof(); lines.Next())
      if (const long long st = Whole(lines, "Status"); st == 10 || st == 11) wasClosed = true;
  }
  // A line holding its invoice keeps it: reopened, it is not invoiced again.
  Exec(s, "UPDATE *database*.[xx_pelu_cierre_caja] SET [Status]=0" + kDayWhere +
              " AND ([Status] IS NULL OR [Status]<>12) AND ([purchases_sales_id] IS NULL OR [purchases_sales_id]='')",
       DayKey(d));
  Exec(s, "UPDATE *database*.[xx_pelu_cierre_caja_origen] SET [Status]=0" + kDayWhere, DayKey(d));
  // Has to come before the reversal: while the count's status is 10 or more, Registra_tesoreria
  // returns "OK" without booking anything.
  Exec(s, "UPDATE *database*.[xx_pelu_cierre_caja_desglose] SET [Status]=0" + kDayWhere, DayKey(d));
  if (wasClosed && DailyTreasuryPosts(s, d.Company)) {
    // Reopened without its posting taken back, the day would be posted twice.
    const std::string st = Registra_tesoreria(s, d, "1");
    // Leaves before the commit, so the status resets are not kept without their reversal.
    if (st != "OK") return st;
  }
  tx.Commit();
  return "OK";
}

}  // namespace kvr
