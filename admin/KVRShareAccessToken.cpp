/*
 * Builds the share-access token by writing its claims as JSON text and signing them with the
 * server's key. A key that is too short comes out of ShareTokenSigningKey empty, and
 * KVRShareAccessToken throws on one itself. The issue time is an argument, so signing never reads
 * ShareTokenClock.
 */
#include "admin/KVRShareAccessToken.h"

#include <ctime>
#include <stdexcept>

#include "core/foundation/KVR.JWT.h"
#include "core/session/KVR.ServerController.h"
#include "core/foundation/KVR.TextEncoding.h"
#include "core/session/KVR.UserSession.h"

namespace kvr {

// Returned by reference: assigning to it changes the clock for the whole process.
std::function<std::int64_t()>& ShareTokenClock() {
  static std::function<std::int64_t()> clock = [] {
    return static_cast<std::int64_t>(std::time(nullptr));
  };
  return clock;
}

std::int64_t ShareTokenNow() { return ShareTokenClock()(); }

std::string ShareTokenSigningKey(const TKVRUserSession& ASession) {
  const std::string key =
      ASession.KVRServerController ? ASession.KVRServerController->ShareAccessTokenKey : "";
  return key.size() < kMinShareKeyLength ? std::string() : key;
}

// Issued at 1000, the token carries exp 44200.
std::string KVRShareAccessToken(const std::string& AKey, std::int64_t AIssuedAt,
                                const std::string& AEntityId, const std::string& ASecurityGroupId,
                                const std::string& ASecurityGroupPin) {
  if (AKey.size() < kMinShareKeyLength) throw std::invalid_argument(kShareKeyMissing);
  // Written member by member: the order is the format's, not a map's.
  const std::string claims =
      "{\"exp\":" + std::to_string(AIssuedAt + kShareTokenLifetime) +
      ",\"TokenType\":\"ShareAccessGroup\",\"EntityId\":" + JsonQuote(AEntityId) +
      ",\"SecurityGroupId\":" + JsonQuote(ASecurityGroupId) +
      ",\"SecurityGroupPin\":" + JsonQuote(ASecurityGroupPin) + "}";
  return KVRJWTSignHS256(claims, AKey);
}

}  // namespace kvr
