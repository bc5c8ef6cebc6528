/*
 * Runs a session's SQL by first copying the session parameters into its own database object, so a
 * changed parameter takes effect at the next statement. Record ids come from the generator passed
 * in or from one shared by the process.
 */
#include "core/KVR.UserSession.h"

#include "core/KVR.Database0.h"
#include "core/KVR.IdManager.h"

namespace kvr {

namespace {
TKVRIdManager& ProcessIds() {
  // Built at first use; a function-local static is initialised once even when several threads
  // arrive together.
  static TKVRIdManager ids;
  return ids;
}
}  // namespace

// A generator passed in is not owned and must outlive the session.
TKVRUserSession::TKVRUserSession(TKVRIdManager* ids)
    : FDatabase(std::make_unique<TKVRDatabase0>()), FIds(ids ? ids : &ProcessIds()) {}

// Defined here because unique_ptr needs the complete TKVRDatabase0 to delete it.
TKVRUserSession::~TKVRUserSession() = default;

void TKVRUserSession::SetLanguage(const std::string& AIniText) { MemIniLoadText(FLanguage, AIniText); }
void TKVRUserSession::SetLanguageGlobal(const std::string& AIniText) { MemIniLoadText(FLanguageGlobal, AIniText); }

void TKVRUserSession::CopyParams() {
  auto& p = FDatabase->DatabaseParams;
  p.EntityDatabase = Params.EntityDatabase;
  p.EntityId = Params.EntityId;
  p.CompanyId = Params.CompanyId;
  p.UserId = Params.UserId;
  p.BusinessUnitId = Params.BusinessUnitId;
  // An empty global name keeps the one the database object has; the fields above are copied even
  // when empty.
  if (!Params.GlobalDatabase.empty()) p.GlobalDatabase = Params.GlobalDatabase;
}

std::string TKVRUserSession::OpenDataset(TDataSet* Dataset, const std::string& SQL, const std::string& Filter,
                                         const std::string& CurrentId, const std::string& Reference) {
  CopyParams();
  return FDatabase->OpenDataset(Dataset, SQL, Filter, CurrentId, Reference);
}

std::string TKVRUserSession::ExecuteQuery(TDataSet* Dataset, const std::string& SQL) {
  CopyParams();
  return FDatabase->ExecuteQuery(Dataset, SQL);
}

std::string TKVRUserSession::NewId10() { return FIds->NewId10(); }

}  // namespace kvr
