/*
 * Fills or resets the session record as a whole: filling begins with a reset, so nothing of an
 * earlier session is left behind.
 */
#include "core/foundation/KVR.Classes.h"

namespace kvr {

void TKVRUserSesionParams::Create(const std::string& AGlobalDatabase,
                                  const std::string& AEntityDatabase, const std::string& AEntityId,
                                  const std::string& ACompanyId, const std::string& AUserId,
                                  const std::string& ABusinessUnitId,
                                  const std::string& AUserLanguage) {
  // User, UserEmail, UserName, CompanyName and both admin flags have no argument, so this returns
  // them to their defaults.
  Clear();
  GlobalDatabase = AGlobalDatabase;
  EntityDatabase = AEntityDatabase;
  EntityId = AEntityId;
  CompanyId = ACompanyId;
  UserId = AUserId;
  BusinessUnitId = ABusinessUnitId;
  UserLanguage = AUserLanguage;
}

void TKVRUserSesionParams::Clear() { *this = TKVRUserSesionParams{}; }

}  // namespace kvr
