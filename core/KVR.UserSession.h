#pragma once
// The state of one signed-in user: the session parameters, the session's own
// database object and the language texts, and the roads every form takes to
// run SQL (OpenDataset, ExecuteQuery) and to get record ids (NewId10).
#include <memory>
#include <string>

#include "core/KVR.Classes.h"
#include "core/KVR.IniTexts.h"

namespace kvr {

class TDataSet;
class TKVRDatabase0;
class TKVRIdManager;

class TKVRUserSession {
 public:
  // `ids` is the server's id generator; without one the process-wide
  // generator is used.
  explicit TKVRUserSession(TKVRIdManager* ids = nullptr);
  ~TKVRUserSession();
  TKVRUserSession(const TKVRUserSession&) = delete;
  TKVRUserSession& operator=(const TKVRUserSession&) = delete;

  TKVRDatabase0& KVRDatabase() const { return *FDatabase; }
  // The dataset the change log appends through; not owned.
  TDataSet* LogChangesDataset = nullptr;

  TKVRUserSesionParams Params;
  const std::string& User() const { return Params.User; }
  const std::string& UserId() const { return Params.UserId; }
  const std::string& EntityId() const { return Params.EntityId; }
  const std::string& EntityDatabase() const { return Params.EntityDatabase; }
  const std::string& CompanyId() const { return Params.CompanyId; }
  const std::string& BusinessUnitId() const { return Params.BusinessUnitId; }
  const std::string& GlobalDatabase() const { return Params.GlobalDatabase; }
  const std::string& UserLanguage() const { return Params.UserLanguage; }
  bool IsAdministrator() const { return Params.UserAdmin; }
  bool IsSuperUser() const { return Params.UserSuperUser; }

  const TKVRMemIni& Language() const { return FLanguage; }
  const TKVRMemIni& LanguageGlobal() const { return FLanguageGlobal; }
  void SetLanguage(const std::string& AIniText);
  void SetLanguageGlobal(const std::string& AIniText);

  // Copies the session parameters into the database object, then runs the
  // statement; "OK" or a text beginning "Error".
  std::string OpenDataset(TDataSet* Dataset, const std::string& SQL, const std::string& Filter,
                          const std::string& CurrentId, const std::string& Reference);
  std::string ExecuteQuery(TDataSet* Dataset, const std::string& SQL);
  std::string NewId10();

 private:
  void CopyParams();
  std::unique_ptr<TKVRDatabase0> FDatabase;
  TKVRIdManager* FIds;
  TKVRMemIni FLanguage, FLanguageGlobal;
};

}  // namespace kvr
