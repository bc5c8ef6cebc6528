// JSON Web Tokens in the compact serialisation (three base64url parts joined
// by dots): decoding of the claims, HMAC signing and verification.
//
// The session reads the claims of the tokens the back end returned to its own
// requests without verifying them (it holds no key for them); share-access
// tokens are verified with the share-token key (VerifySignature).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

// The text is not a compact token, or a part does not decode.
class EKVRJWTError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TKVRJWTClaim {
  enum class Kind { String, Number, Boolean, Null, Structured };
  Kind kind = Kind::Null;
  std::string text;  // a string's content, a number's text, "true"/"false"; JSON for the rest
};

enum class TKVRJWTSignature {
  Valid,            // HS256/HS384/HS512 and the HMAC matches
  Mismatch,         // an HMAC algorithm, but another signature
  RsaAlgorithm,     // RS*/PS*: never accepted here
  UnknownAlgorithm  // "none", a missing "alg" or any other name
};

class TKVRJWT {
 public:
  // Splits and decodes header and claims; both must be JSON objects and the
  // signature part valid base64url. Throws EKVRJWTError otherwise.
  static TKVRJWT Decode(const std::string& AToken);

  const std::string& Algorithm() const { return FAlgorithm; }
  const std::map<std::string, TKVRJWTClaim>& Claims() const { return FClaims; }
  const std::string& PayloadJSON() const { return FPayloadJSON; }

  bool HasClaim(const std::string& AName) const;
  // Empty when missing or null.
  std::string ClaimText(const std::string& AName) const;
  // true for JSON true, a non-zero number, or the texts "true"/"1" (any case).
  bool ClaimBool(const std::string& AName) const;
  // A whole number (or a number text); nullopt otherwise.
  std::optional<std::int64_t> ClaimInt(const std::string& AName) const;
  // Past "exp", or no "exp" at all.
  bool Expired(std::int64_t ANowUnixSeconds) const;

  TKVRJWTSignature VerifySignature(const std::string& AKey) const;

 private:
  std::string FAlgorithm;
  std::string FSigningInput;
  std::string FSignature;
  std::string FPayloadJSON;
  std::map<std::string, TKVRJWTClaim> FClaims;
};

// Header {"typ":"JWT","alg":"HS256"}, the claims as given (a JSON object text,
// member order kept), HMAC-SHA-256 keyed with the UTF-8 bytes of AKey.
std::string KVRJWTSignHS256(const std::string& AClaimsJSON, const std::string& AKey);

std::string KVRBase64UrlEncode(const std::string& ABytes);
// Accepts padding or none; throws EKVRJWTError on any other character.
std::string KVRBase64UrlDecode(const std::string& AText);
