/*
 * Turns a compact token into claims and a signature that can be checked, and signs claims into a
 * new token. Decode splits the text at its dots, decodes the parts and keeps three things for
 * later: the claims as kind and text, the raw signature bytes, and the signed text exactly as
 * received. The claim readers work on the stored claims and do not check the signature; a caller
 * that has to rely on them must call VerifySignature and look at its result. Signing and verifying
 * share one HMAC helper, so both work on raw bytes and base64url is applied outside it.
 */
#include "core/foundation/KVR.JWT.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <cctype>
#include <charconv>
#include <nlohmann/json.hpp>

#include "core/foundation/KVR.TextEncoding.h"

namespace {

// A character's position is its 6-bit value; DecodeChar must give the same values back, with "-"
// at 62 and "_" at 63.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Returns -1 for a character outside the alphabet, which includes "+", "/" and a "=" in the middle
// of the text.
int DecodeChar(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

// Returns the raw digest, cut to the length the hash really gives: 32 bytes for SHA-256 out of the
// larger buffer.
std::string Hmac(const EVP_MD* AHash, const std::string& AKey, const std::string& AData) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> out{};
  unsigned int length = 0;
  if (HMAC(AHash, AKey.data(), static_cast<int>(AKey.size()),
           reinterpret_cast<const unsigned char*>(AData.data()), AData.size(), out.data(),
           &length) == nullptr) {
    throw EKVRJWTError("Error: HMAC failed");
  }
  return std::string(reinterpret_cast<const char*>(out.data()), length);
}

nlohmann::json DecodeJSONObject(const std::string& APart, const char* AWhat) {
  // With exceptions switched off, bad JSON comes back as a discarded value, so it ends in the same
  // EKVRJWTError as valid JSON that is no object.
  auto value = nlohmann::json::parse(KVRBase64UrlDecode(APart), nullptr, false);
  if (value.is_discarded() || !value.is_object()) {
    throw EKVRJWTError(std::string("Error: token ") + AWhat + " is not a JSON object");
  }
  return value;
}

TKVRJWTClaim ToClaim(const nlohmann::json& AValue) {
  TKVRJWTClaim claim;
  if (AValue.is_string()) {
    claim.kind = TKVRJWTClaim::Kind::String;
    claim.text = AValue.get<std::string>();
  } else if (AValue.is_boolean()) {
    claim.kind = TKVRJWTClaim::Kind::Boolean;
    claim.text = AValue.get<bool>() ? "true" : "false";
  } else if (AValue.is_number()) {
    claim.kind = TKVRJWTClaim::Kind::Number;
    claim.text = KVRJSONDump(AValue);
  } else if (AValue.is_null()) {
    // The text stays empty, so ClaimText gives the same for null and for a missing claim; HasClaim
    // tells them apart.
    claim.kind = TKVRJWTClaim::Kind::Null;
  } else {
    claim.kind = TKVRJWTClaim::Kind::Structured;
    claim.text = KVRJSONDump(AValue);
  }
  return claim;
}

}  // namespace

std::string KVRBase64UrlEncode(const std::string& ABytes) {
  std::string out;
  out.reserve((ABytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Going through unsigned char keeps bytes from 0x80 up positive; a negative char would set the
  // higher bits when shifted and combined.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(ABytes[k]); };
  for (; i + 3 <= ABytes.size(); i += 3) {
    const unsigned v = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One byte left gives two characters and two bytes give three, without padding. Bytes FB FF make
  // v = 0xFBFF00, whose top three groups are 62, 63 and 60: "-_8".
  const std::size_t rest = ABytes.size() - i;
  if (rest == 1) {
    const unsigned v = byte(i) << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
  } else if (rest == 2) {
    const unsigned v = (byte(i) << 16) | (byte(i + 1) << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
  }
  return out;
}

std::string KVRBase64UrlDecode(const std::string& AText) {
  std::string text = AText;
  while (!text.empty() && text.back() == '=') text.pop_back();
  // A single character beyond groups of four carries 6 bits, too few for a byte, so no encoder
  // produces such a length.
  if (text.size() % 4 == 1) throw EKVRJWTError("Error: token part is not base64url");
  std::string out;
  out.reserve(text.size() * 3 / 4);
  unsigned buffer = 0;
  int bits = 0;
  // Bits collect until a byte is full: four characters leave 6, 4, 2 and 0 bits waiting. Older
  // bits stay in the buffer and are masked off by 0xFF, and what waits after the last character is
  // dropped.
  for (char c : text) {
    const int v = DecodeChar(c);
    if (v < 0) throw EKVRJWTError("Error: token part is not base64url");
    buffer = (buffer << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return out;
}

TKVRJWT TKVRJWT::Decode(const std::string& AToken) {
  const std::size_t first = AToken.find('.');
  // Without the check for npos, first + 1 would wrap to 0 and search the token from its start.
  const std::size_t second = first == std::string::npos ? first : AToken.find('.', first + 1);
  // Exactly two dots are required and the first two parts must not be empty; an empty signature
  // passes here and fails later in VerifySignature.
  if (first == std::string::npos || second == std::string::npos ||
      AToken.find('.', second + 1) != std::string::npos || first == 0 || second == first + 1) {
    throw EKVRJWTError("Error: not a compact token of three parts");
  }
  TKVRJWT jwt;
  const nlohmann::json header = DecodeJSONObject(AToken.substr(0, first), "header");
  const nlohmann::json payload =
      DecodeJSONObject(AToken.substr(first + 1, second - first - 1), "payload");
  jwt.FSignature = KVRBase64UrlDecode(AToken.substr(second + 1));
  auto alg = header.find("alg");
  // A missing "alg", or one that is no string, leaves the algorithm empty, which VerifySignature
  // reports as UnknownAlgorithm.
  if (alg != header.end() && alg->is_string()) jwt.FAlgorithm = alg->get<std::string>();
  // The HMAC covers these very characters. Encoding the parsed JSON again could change blanks or
  // member order and break a good signature.
  jwt.FSigningInput = AToken.substr(0, second);
  jwt.FPayloadJSON = KVRJSONDump(payload);
  for (auto it = payload.begin(); it != payload.end(); ++it) jwt.FClaims[it.key()] = ToClaim(*it);
  return jwt;
}

bool TKVRJWT::HasClaim(const std::string& AName) const { return FClaims.count(AName) > 0; }

std::string TKVRJWT::ClaimText(const std::string& AName) const {
  auto it = FClaims.find(AName);
  return it == FClaims.end() ? std::string() : it->second.text;
}

bool TKVRJWT::ClaimBool(const std::string& AName) const {
  auto it = FClaims.find(AName);
  if (it == FClaims.end()) return false;
  const TKVRJWTClaim& claim = it->second;
  switch (claim.kind) {
    case TKVRJWTClaim::Kind::Boolean:
      return claim.text == "true";
    case TKVRJWTClaim::Kind::Number:
      // The number is compared as text, so 0 and 0.0 are false and 0.5 is true.
      return claim.text != "0" && claim.text != "0.0";
    case TKVRJWTClaim::Kind::String: {
      std::string lower;
      for (char c : claim.text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return lower == "true" || lower == "1";
    }
    default:
      return false;
  }
}

std::optional<std::int64_t> TKVRJWT::ClaimInt(const std::string& AName) const {
  auto it = FClaims.find(AName);
  if (it == FClaims.end()) return std::nullopt;
  const TKVRJWTClaim& claim = it->second;
  if (claim.kind != TKVRJWTClaim::Kind::Number && claim.kind != TKVRJWTClaim::Kind::String) {
    return std::nullopt;
  }
  std::int64_t value = 0;
  const char* begin = claim.text.data();
  const char* end = begin + claim.text.size();
  auto [ptr, ec] = std::from_chars(begin, end, value);
  // Text without leading digits, such as "soon", and numbers beyond 64 bits end here.
  if (ec != std::errc() || ptr == begin) return std::nullopt;
  // A fractional NumericDate counts by its whole seconds.
  if (ptr != end && !(claim.kind == TKVRJWTClaim::Kind::Number && *ptr == '.')) return std::nullopt;
  return value;
}

bool TKVRJWT::Expired(std::int64_t ANowUnixSeconds) const {
  auto exp = ClaimInt("exp");
  // A missing or unreadable "exp" counts as expired. The second named by "exp" itself is still
  // valid: 100 expires at 101.
  return !exp || *exp < ANowUnixSeconds;
}

TKVRJWTSignature TKVRJWT::VerifySignature(const std::string& AKey) const {
  const EVP_MD* hash = nullptr;
  if (FAlgorithm == "HS256")
    hash = EVP_sha256();
  else if (FAlgorithm == "HS384")
    hash = EVP_sha384();
  else if (FAlgorithm == "HS512")
    hash = EVP_sha512();
  else if (FAlgorithm.size() == 5 &&
           (FAlgorithm.rfind("RS", 0) == 0 || FAlgorithm.rfind("PS", 0) == 0))
    return TKVRJWTSignature::RsaAlgorithm;
  else
    return TKVRJWTSignature::UnknownAlgorithm;
  const std::string expected = Hmac(hash, AKey, FSigningInput);
  // The lengths are compared first because CRYPTO_memcmp reads the same number of bytes from both
  // sides. It takes the same time wherever the first difference lies.
  if (expected.size() != FSignature.size() ||
      CRYPTO_memcmp(expected.data(), FSignature.data(), expected.size()) != 0) {
    return TKVRJWTSignature::Mismatch;
  }
  return TKVRJWTSignature::Valid;
}

// The claims are signed without being parsed, so a text that is no JSON object gives a token that
// Decode refuses.
std::string KVRJWTSignHS256(const std::string& AClaimsJSON, const std::string& AKey) {
  const std::string input =
      KVRBase64UrlEncode(R"({"typ":"JWT","alg":"HS256"})") + "." + KVRBase64UrlEncode(AClaimsJSON);
  return input + "." + KVRBase64UrlEncode(Hmac(EVP_sha256(), AKey, input));
}
