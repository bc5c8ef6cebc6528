// Share-access tokens: their one writer (the group form and the tenant form
// both issue through it), the length a share-token key needs before anyone
// signs or verifies with it, and the clock issuer and verifier read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace kvr {

class TKVRUserSession;

// A shorter key could be guessed, and tokens forged with it.
constexpr std::size_t kMinShareKeyLength = 16;
// A token lives twelve hours.
constexpr std::int64_t kShareTokenLifetime = 43200;
// What an issuer shows when the server holds no key it may sign with.
inline constexpr const char* kShareKeyMissing = "Error: ShareAccessTokenKey no configurado";

// Whole seconds since 1970-01-01 00:00 UTC. Tests put their own clock here.
std::function<std::int64_t()>& ShareTokenClock();
std::int64_t ShareTokenNow();

// The session's server's share-token key when it is long enough to sign and
// verify with; empty otherwise.
std::string ShareTokenSigningKey(const TKVRUserSession& ASession);

// The compact token: header {"typ":"JWT","alg":"HS256"}, then the claims in
// this fixed order: exp (AIssuedAt + 43200, a JSON number), TokenType
// "ShareAccessGroup", EntityId, SecurityGroupId, SecurityGroupPin (JSON
// strings), HMAC-SHA-256 under AKey. Throws std::invalid_argument for a key
// shorter than kMinShareKeyLength: no token is made with it.
std::string KVRShareAccessToken(const std::string& AKey, std::int64_t AIssuedAt,
                                const std::string& AEntityId, const std::string& ASecurityGroupId,
                                const std::string& ASecurityGroupPin);

}  // namespace kvr
