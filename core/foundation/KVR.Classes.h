#pragma once
// Session-wide value records shared by the session, the data layer and the forms.
#include <string>

namespace kvr {

// Who is signed in and what company is being worked on; the data layer expands
// its macros from a copy of this record.
struct TKVRUserSesionParams {
  std::string User;
  std::string UserId;
  std::string UserEmail;
  std::string UserName;
  std::string UserLanguage;
  bool UserAdmin = false;
  bool UserSuperUser = false;
  std::string EntityId;
  std::string EntityDatabase;
  std::string CompanyId;
  std::string CompanyName;
  std::string BusinessUnitId;
  std::string GlobalDatabase;

  void Create(const std::string& AGlobalDatabase, const std::string& AEntityDatabase,
              const std::string& AEntityId, const std::string& ACompanyId,
              const std::string& AUserId, const std::string& ABusinessUnitId,
              const std::string& AUserLanguage);
  void Clear();
};

struct TKVREmailSendParams {
  std::string Send_From_email;
  std::string Send_ReplayTo;
  std::string Send_To_email;
  std::string Send_To_Cc;
  std::string Send_To_Bcc;
  std::string Send_Subject;
  std::string Send_Body;
};

}  // namespace kvr
