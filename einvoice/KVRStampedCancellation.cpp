/*
 * Cancels a stamped document and its register row in one database transaction.
 * CancelStampedDocument reads the document's status under a lock, lets PaymentCancelStatus turn it
 * into the target status, and writes that to the document and then to the first electronic_invoice
 * row that names it as source. Check turns a failed status into an exception, so a failure at one
 * step skips Commit and comes back as text.
 */
#include "einvoice/KVRStampedCancellation.h"

#include <cstdlib>
#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "einvoice/KVRPaymentComplementRules.h"

namespace kvr::einvoice {

namespace {
void Check(const std::string& status) {
  if (!IsOk(status)) throw std::runtime_error(status);
}
}  // namespace

std::string CancelStampedDocument(TKVRUserSession& s, const std::string& table, const std::string& id,
                                  const std::string& queryName) {
  const std::string company = s.CompanyId();
  try {
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    TKVRQuery q(queryName);
    // A document without a status stands at 0.
    bool found = false;
    std::int64_t stored = 0;
    Check(LockedStatus(s, table, id, queryName, found, stored));
    // -1 stands for a document that was not found; like a status for which PaymentCancelStatus
    // answers a negative, it ends in an empty return before anything is written.
    const int from = found ? static_cast<int>(stored) : -1;
    const int to = from < 0 ? -1 : PaymentCancelStatus(from);
    if (to < 0) return {};
    const std::string now = TKVRDateTime::Now().SQLText();
    Check(s.ExecuteQuery(&q,
                         "UPDATE *database*.[" + table +
                             "] SET [Status]=?,[Cancel_User_Id]=?,[Cancel_DateTime]=? WHERE [Id]=? AND [Company]=? "
                             "AND COALESCE([Status],0)=?",
                         {to, s.UserId(), now, id, company, from}));
    // The first stamped row follows, from the status it stands at.
    Check(s.OpenDataset(&q,
                        "SELECT [Id],[Status] FROM *database*.[electronic_invoice] WHERE [Source_Id]=? AND "
                        "[Company]=? ORDER BY [Id]",
                        "", "", queryName, {id, company}));
    if (!q.IsEmpty()) {
      // Copied out first, because the same q is reused for the UPDATE below.
      const std::string row = FieldText(q, "Id"), rowStatus = FieldText(q, "Status");
      TKVRSQLParams params{to, now, s.UserId(), row, company};
      // In SQL, NULL = ? is never true, so an empty status needs IS NULL, which has no
      // placeholder: five parameters then, six with a stored status.
      if (!rowStatus.empty()) params.Add(std::atoi(rowStatus.c_str()));
      Check(s.ExecuteQuery(&q,
                           "UPDATE *database*.[electronic_invoice] SET [Status]=?,[Cancel_DateTime]=?,"
                           "[Cancel_User_Id]=?,[Cancel_Folio]=[Unique_Id] WHERE [Id]=? AND [Company]=? AND " +
                               std::string(rowStatus.empty() ? "[Status] IS NULL" : "[Status]=?"),
                           params));
    }
    tx.Commit();
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

}  // namespace kvr::einvoice
