/*
 * Copies a registered CFDI onto a journal line as one of its documents, and finds out whether a
 * user has administrator rights. AddLineDocument works in one transaction: it finds the line
 * within the session's company, locks the journal's row and judges its Status, looks for the UUID
 * among the line's documents, reads the company's tax id and the CFDI, then inserts. One query
 * object serves these reads in turn, so values needed later are copied out before the next read.
 * Both functions answer a status text and give their result through a bool reference.
 */
#include "ledger/KVRJournalDocuments.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"

namespace kvr {

namespace {

// The cast goes through unsigned char because std::toupper is undefined for negative values, which
// a char above 127 can be.
std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

}  // namespace

std::string AddLineDocument(TKVRUserSession& s, const std::string& lineId, bool& added) {
  added = false;
  const std::string tag = "AddLineDocument";
  TKVRQuery q(tag);
  try {
    // Every return before tx.Commit() leaves the transaction uncommitted, the "OK" ones included.
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    // The journal's row is held while the line gains its document, so that
    // an approval in between waits.
    std::string status = s.OpenDataset(&q,
                                       "SELECT D.[SAT_Cfdi_UUID], M.[Id] AS [Journal], M.[Company], M.[Status] "
                                       "FROM *database*.[gl_journals_detail] D JOIN *database*.[gl_journals_master] M "
                                       "ON M.[Id]=D.[Id_Journal] WHERE D.[Id]=? AND M.[Company]=?",
                                       "", "", tag, {lineId, s.CompanyId()});
    if (!IsOk(status)) return status;
    if (q.IsEmpty()) return "Error: La partida no existe";
    const std::string journal = FieldText(q, "Journal");
    const std::string company = FieldText(q, "Company");
    const std::string uuid = FieldText(q, "SAT_Cfdi_UUID");
    // Status is judged from this locked read, not from the join above, which may be outdated by
    // the time the lock is granted.
    status = LockedRows(s, q, "gl_journals_master", {{"Id", journal}}, "Status", {"Status"}, tag, tag);
    if (!IsOk(status)) return status;
    const std::string st = FieldText(q, "Status");
    // An empty Status counts as open. Text that is no number makes std::stod throw, and the catch
    // below turns that into an error answer.
    if (!st.empty() && std::stod(st) >= 10) return "Error: acción no disponible";
    if (uuid.empty()) return "OK";
    status = s.OpenDataset(&q, "SELECT [SAT_Cfdi_UUID] FROM *database*.[gl_journals_detail_documents] WHERE [Id_Detail]=?",
                           "", "", tag, {lineId});
    if (!IsOk(status)) return status;
    for (q.First(); !q.Eof(); q.Next())
      if (Upper(FieldText(q, "SAT_Cfdi_UUID")) == Upper(uuid)) return "OK";
    status = s.OpenDataset(&q, "SELECT [Tax_Id] FROM *database*.[legal_entities] WHERE [Id]=?", "", "", tag, {company});
    if (!IsOk(status)) return status;
    const std::string ownTaxId = q.IsEmpty() ? std::string() : FieldText(q, "Tax_Id");
    // A CFDI of any company: the UUID names it.
    status = s.OpenDataset(&q,
                           "SELECT [UUID],[Total_Amount],[Sender_TaxId],[Receptor_TaxId],[Currency_Id],"
                           "[Currency_Exchange] FROM *database*.[electronic_invoice] WHERE [UUID]=?",
                           "", "", tag, {uuid});
    if (!IsOk(status)) return status;
    // No CFDI, or several with the same UUID, is not an error: the answer is "OK" with `added`
    // still false.
    if (q.RecordCount() != 1) return "OK";
    auto zero = [](const std::string& v) { return v.empty() ? std::string("0") : v; };
    const std::string sender = FieldText(q, "Sender_TaxId");
    // The tax id stored is the other party's: with own id A, a CFDI from A to B stores B and one
    // from C to A stores C. An unknown own id falls back to the sender.
    const TKVRSQLParams row{s.NewId10(),
                            company,
                            lineId,
                            FieldText(q, "UUID"),
                            !ownTaxId.empty() && sender == ownTaxId ? FieldText(q, "Receptor_TaxId") : sender,
                            zero(FieldText(q, "Total_Amount")),
                            FieldText(q, "Currency_Id"),
                            zero(FieldText(q, "Currency_Exchange"))};
    TKVRQuery w(tag + " insert");
    status = s.ExecuteQuery(&w,
                            "INSERT INTO *database*.[gl_journals_detail_documents] ([Id],[Company],[Id_Detail],"
                            "[SAT_Cfdi_UUID],[SAT_Cfdi_TaxId],[SAT_Cfdi_Amount],[SAT_Cfdi_Currency],"
                            "[SAT_Cfdi_Exchange]) VALUES (?,?,?,?,?,?,?,?)",
                            row);
    if (!IsOk(status)) return status;
    tx.Commit();
    // Set after the commit, so a commit that throws leaves it false.
    added = true;
    return "OK";
  } catch (const std::exception& e) {
    return std::string("Error: ") + e.what();
  }
}

std::string MayMarkJournalVirtual(TKVRUserSession& s, bool& may) {
  may = false;
  TKVRQuery q("MayMarkJournalVirtual");
  const std::string status = s.OpenDataset(&q,
                                           "SELECT COUNT(*) AS [N] FROM *database*.[security_user_groups] U JOIN "
                                           "*database*.[security_groups] G ON G.[Id]=U.[Group_Id] "
                                           "WHERE U.[User_Id]=? AND G.[Administrator]=1",
                                           "", "", "MayMarkJournalVirtual", {s.UserId()});
  if (!IsOk(status)) return status;
  const std::string n = FieldText(q, "N");
  // The count is compared as text; a user in two administrator groups gives "2" and passes like
  // "1".
  may = !n.empty() && n != "0";
  return "OK";
}

}  // namespace kvr
