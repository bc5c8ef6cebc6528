#include "addons/realestate/KVRContractNumbering.h"

#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/session/KVR.UserSession.h"

namespace kvr::realestate {

namespace {

void Check(const std::string& status) {
  if (status != "OK") throw std::runtime_error(status.rfind("Error", 0) == 0 ? status : "Error: " + status);
}

std::int64_t IntOf(const TDataSet& q, const std::string& field) {
  const std::string text = FieldText(q, field);
  return text.empty() ? 0 : std::stoll(text);
}

}  // namespace

namespace {

// One try: "OK", or raises with the status of the statement that failed.
void TakeOnce(TKVRUserSession& s, TKVRDBConnection* cn, const std::string& contractId, std::int64_t& number,
              bool& own) {
  TKVRDBTransaction tx(cn);
  own = tx.Own();
  const bool server = cn && cn->ProviderName() == TKVRDBProviderName::KVRMySQL;
  TKVRQuery q("ContractNumber");
  if (server) {
    // The locking read of the numbers comes first: sessions queue on it in
    // one order, and a second one reads the number the first has written.
    Check(s.OpenDataset(&q, "SELECT MAX([Numero_Contrato]) AS [Largest] FROM *database*.[xx_contratos] FOR UPDATE",
                        "", "", "ContractNumber :largest"));
  } else {
    // A write first: SQLite takes the database's write lock before anything
    // is read.
    Check(s.ExecuteQuery(&q, "UPDATE *database*.[xx_contratos] SET [Numero_Contrato]=[Numero_Contrato] WHERE [Id]=?",
                         {contractId}));
    Check(s.OpenDataset(&q, "SELECT MAX([Numero_Contrato]) AS [Largest] FROM *database*.[xx_contratos]", "", "",
                        "ContractNumber :largest"));
  }
  const std::int64_t next = (q.IsEmpty() ? 0 : IntOf(q, "Largest")) + 1;
  Check(s.OpenDataset(&q, "SELECT [Numero_Contrato] FROM *database*.[xx_contratos] WHERE [Id]=?", "", "",
                      "ContractNumber :stored", {contractId}));
  if (q.IsEmpty()) return;
  if (const std::int64_t held = IntOf(q, "Numero_Contrato"); held > 0) {
    number = held;
    return;
  }
  Check(s.ExecuteQuery(&q, "UPDATE *database*.[xx_contratos] SET [Numero_Contrato]=? WHERE [Id]=?",
                       {TKVRValue::Int(next), contractId}));
  tx.Commit();
  number = next;
}

}  // namespace

std::string TakeContractNumber(TKVRUserSession& s, const std::string& contractId, std::int64_t& number) {
  TKVRDBConnection* cn = s.KVRDatabase().DBConnection();
  std::string why;
  for (int attempt = 1; attempt <= kNumberingAttempts; ++attempt) {
    number = 0;
    bool own = true;
    try {
      TakeOnce(s, cn, contractId, number, own);
      return "OK";
    } catch (const std::exception& e) {
      number = 0;
      why = e.what();
      if (why.rfind("Error", 0) != 0) why = "Error: " + why;
    }
    // A step the server broke is taken again, unless it ran in the
    // caller's transaction, which is the caller's to give up.
    const bool broken = why.find("Deadlock") != std::string::npos || why.find("40001") != std::string::npos ||
                        why.find("locked") != std::string::npos;
    if (!own || !broken) break;
    WaitBeforeNumberingAgain(attempt);
  }
  return why;
}

}  // namespace kvr::realestate
