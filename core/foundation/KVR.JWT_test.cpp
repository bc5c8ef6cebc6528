/*
 * Checks decoding, claim reading, expiry and HMAC verification, starting from a published example
 * that does not depend on the signing code here. Other tokens come from KVRJWTSignHS256, from the
 * helper Token, which can pair a header with a hash that does not fit it, or from parts joined by
 * hand when they must be malformed. The last tests cover base64url by itself and then damage a
 * good token at random, to show that decoding fails with EKVRJWTError and nothing else.
 */
#include <gtest/gtest.h>
#include <openssl/hmac.h>

#include <random>

#include "core/foundation/KVR.JWT.h"

namespace kvr {
namespace {

// Computes the HMAC with the hash it is given, whatever algorithm the header names. That lets a
// test build tokens whose header and signature disagree.
std::string Token(const std::string& AHeader, const std::string& APayload, const EVP_MD* AHash,
                  const std::string& AKey) {
  const std::string input = KVRBase64UrlEncode(AHeader) + "." + KVRBase64UrlEncode(APayload);
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(AHash, AKey.data(), static_cast<int>(AKey.size()),
       reinterpret_cast<const unsigned char*>(input.data()), input.size(), mac, &length);
  return input + "." + KVRBase64UrlEncode(std::string(reinterpret_cast<char*>(mac), length));
}

TEST(TKVRJWT, PublishedHS256Example) {
  // The HMAC example of the JSON Web Signature standard (RFC 7515, A.1).
  const std::string token =
      "eyJ0eXAiOiJKV1QiLA0KICJhbGciOiJIUzI1NiJ9"
      ".eyJpc3MiOiJqb2UiLA0KICJleHAiOjEzMDA4MTkzODAsDQogImh0dHA6Ly9leGFtcGxlLmNvbS9pc19yb290Ijp0cnV"
      "lfQ"
      ".dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
  // The example gives its key in base64url; the HMAC needs the decoded bytes, not this text.
  const std::string key = KVRBase64UrlDecode(
      "AyM1SysPpbyDfgZld3umj1qzKObwVMkoqQ-EstJQLr_T-1qS0gZH75aKtMN3Yj0iPS4hcgUuTwjAzZr1Z9CAow");
  const TKVRJWT jwt = TKVRJWT::Decode(token);
  EXPECT_EQ(jwt.Algorithm(), "HS256");
  EXPECT_EQ(jwt.ClaimText("iss"), "joe");
  EXPECT_EQ(jwt.ClaimInt("exp"), 1300819380);
  EXPECT_TRUE(jwt.ClaimBool("http://example.com/is_root"));
  EXPECT_EQ(jwt.VerifySignature(key), TKVRJWTSignature::Valid);
  EXPECT_EQ(jwt.VerifySignature(key + "x"), TKVRJWTSignature::Mismatch);
  // The two calls stand on either side of the limit: the token is still good in the second named
  // by "exp" and expired one second later.
  EXPECT_TRUE(jwt.Expired(1300819381));
  EXPECT_FALSE(jwt.Expired(1300819380));
}

TEST(TKVRJWT, SignsAndReadsTheSessionClaims) {
  const std::string token = KVRJWTSignHS256(
      R"({"User":"juan","UserId":"0a1b2c3d4e","UserAdmin":true,"UserSuperUser":false,)"
      R"("CompanyName":"Cía \"Uno\"","exp":4102444800})",
      "key-22-characters-long");
  const TKVRJWT jwt = TKVRJWT::Decode(token);
  EXPECT_EQ(jwt.VerifySignature("key-22-characters-long"), TKVRJWTSignature::Valid);
  EXPECT_EQ(jwt.ClaimText("User"), "juan");
  EXPECT_EQ(jwt.ClaimText("CompanyName"), "Cía \"Uno\"");
  EXPECT_TRUE(jwt.ClaimBool("UserAdmin"));
  EXPECT_FALSE(jwt.ClaimBool("UserSuperUser"));
  EXPECT_FALSE(jwt.ClaimBool("Missing"));
  EXPECT_EQ(jwt.ClaimText("Missing"), "");
  EXPECT_FALSE(jwt.HasClaim("EntityId"));

  // Other claims under the same signature do not verify.
  const std::string other =
      KVRJWTSignHS256(R"({"User":"admin","UserAdmin":true})", "key-22-characters-long");
  // The header and claims of one token are joined to the signature of the other; the second substr
  // starts at the last dot and so brings the separator along. Both signatures are 32 bytes long,
  // so the mismatch comes from comparing the bytes and not from the length.
  const std::string forged = other.substr(0, other.rfind('.')) + token.substr(token.rfind('.'));
  EXPECT_EQ(TKVRJWT::Decode(forged).VerifySignature("key-22-characters-long"),
            TKVRJWTSignature::Mismatch);
}

TEST(TKVRJWT, AlgorithmsOfTheHeader) {
  const std::string payload = R"({"exp":4102444800})";
  const std::string key = "k";
  struct Case {
    std::string header;
    const EVP_MD* hash;
    // The third case carries a 32-byte SHA-256 signature under a header that calls for 64 bytes,
    // so it fails on length. From "none" down, the signature is made with the right key and still
    // does not count, because the algorithm name decides first; "hs256" shows that case matters.
    TKVRJWTSignature expected;
  } cases[] = {
      {R"({"alg":"HS384"})", EVP_sha384(), TKVRJWTSignature::Valid},
      {R"({"alg":"HS512"})", EVP_sha512(), TKVRJWTSignature::Valid},
      {R"({"alg":"HS512"})", EVP_sha256(), TKVRJWTSignature::Mismatch},
      {R"({"alg":"none"})", EVP_sha256(), TKVRJWTSignature::UnknownAlgorithm},
      {R"({"typ":"JWT"})", EVP_sha256(), TKVRJWTSignature::UnknownAlgorithm},
      {R"({"alg":"hs256"})", EVP_sha256(), TKVRJWTSignature::UnknownAlgorithm},
      {R"({"alg":"RS256"})", EVP_sha256(), TKVRJWTSignature::RsaAlgorithm},
      {R"({"alg":"PS512"})", EVP_sha256(), TKVRJWTSignature::RsaAlgorithm},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TKVRJWT::Decode(Token(c.header, payload, c.hash, key)).VerifySignature(key),
              c.expected)
        << c.header;
  }
}

TEST(TKVRJWT, MalformedTokensFail) {
  const std::string header = KVRBase64UrlEncode(R"({"alg":"HS256"})");
  const std::string claims = KVRBase64UrlEncode(R"({"a":1})");
  // The part "sig" is itself valid base64url, so the cases that use it fail because of the header,
  // the claims or the number of parts, and not because of the signature.
  const std::string bad[] = {
      "",
      "abc",
      header + "." + claims,
      header + "." + claims + ".sig.extra",
      "." + claims + ".sig",
      header + "..sig",
      header + "." + claims + ".s+g",                       // not the URL alphabet
      header + "." + KVRBase64UrlEncode("[1,2]") + ".sig",  // claims not an object
      header + "." + KVRBase64UrlEncode("{oops") + ".sig",
      KVRBase64UrlEncode("\"text\"") + "." + claims + ".sig",
  };
  for (const auto& token : bad) EXPECT_THROW(TKVRJWT::Decode(token), EKVRJWTError) << token;
  // An empty signature part still decodes (and then never verifies).
  EXPECT_EQ(TKVRJWT::Decode(header + "." + claims + ".").VerifySignature("k"),
            TKVRJWTSignature::Mismatch);
}

TEST(TKVRJWT, ExpiryAndNumbers) {
  const auto decode = [](const std::string& AClaims) {
    return TKVRJWT::Decode(KVRJWTSignHS256(AClaims, "k"));
  };
  // Time 0 is earlier than a real expiry, so these two are expired only because "exp" is missing
  // or is no number.
  EXPECT_TRUE(decode(R"({"TokenType":"ShareAccessGroup"})").Expired(0));
  EXPECT_TRUE(decode(R"({"exp":"soon"})").Expired(0));
  // 100.7 counts as 100, and 100 is not before 100, so the token still holds.
  EXPECT_FALSE(decode(R"({"exp":100.7})").Expired(100));
  EXPECT_TRUE(decode(R"({"exp":100})").Expired(101));
  EXPECT_EQ(decode(R"({"n":"42"})").ClaimInt("n"), 42);
  // A boolean is not turned into 0 or 1; ClaimInt takes numbers and number texts.
  EXPECT_EQ(decode(R"({"n":true})").ClaimInt("n"), std::nullopt);
  EXPECT_TRUE(decode(R"({"b":"TRUE"})").ClaimBool("b"));
  EXPECT_TRUE(decode(R"({"b":1})").ClaimBool("b"));
  EXPECT_FALSE(decode(R"({"b":"false"})").ClaimBool("b"));
}

TEST(KVRBase64Url, RoundTrip) {
  std::string bytes;
  // In round n the text is n bytes long, so lengths 0 to 69 pass through the three possible
  // remainders of a division by three, the empty text included. The bytes added wrap around at 256
  // and so include values above 127.
  for (int n = 0; n < 70; ++n) {
    EXPECT_EQ(KVRBase64UrlDecode(KVRBase64UrlEncode(bytes)), bytes);
    EXPECT_EQ(KVRBase64UrlEncode(bytes).find('='), std::string::npos);
    bytes += static_cast<char>(n * 37 + 250);
  }
  // These two bytes give both characters in which the URL alphabet differs from ordinary base64,
  // and a length that would otherwise need padding.
  EXPECT_EQ(KVRBase64UrlEncode("\xfb\xff"), "-_8");
  EXPECT_EQ(KVRBase64UrlDecode("-_8="), "\xfb\xff");
  // Five characters are one more than a group of four, a length that cannot come from whole bytes.
  EXPECT_THROW(KVRBase64UrlDecode("abcde"), EKVRJWTError);
}

TEST(TKVRJWT, DamagedTokensFailCleanly) {
  // Bounded fuzzing: any damage ends in a decoded token or EKVRJWTError.
  const std::string token = KVRJWTSignHS256(
      R"({"User":"juan","UserAdmin":true,"exp":4102444800,"n":[1,{"a":null}]})", "k");
  // The fixed seed repeats the same damage in each run, so a failure can be reproduced. Taking
  // remainders instead of a library distribution keeps the sequence the same across standard
  // libraries.
  std::mt19937 random(20261219);
  // Holds characters of the alphabet beside dots, padding, JSON punctuation, a control character
  // and a byte that is not valid UTF-8, so edits can hit the splitting, the base64url and the
  // JSON.
  const std::string alphabet = "AZaz09-_.=+/ {}\"\\\x01\xff";
  int decoded = 0;
  for (int round = 0; round < 5000; ++round) {
    std::string damaged = token;
    const int edits = 1 + static_cast<int>(random() % 4);
    // The loop stops once the token is empty, because the remainder by a size of 0 is undefined.
    for (int e = 0; e < edits && !damaged.empty(); ++e) {
      const std::size_t at = random() % damaged.size();
      switch (random() % 3) {
        case 0:
          damaged[at] = alphabet[random() % alphabet.size()];
          break;
        case 1:
          // Near the end fewer characters are left than asked for; erase then takes what there is.
          damaged.erase(at, 1 + random() % 8);
          break;
        default:
          damaged.insert(at, 1, alphabet[random() % alphabet.size()]);
          break;
      }
    }
    // Another exception type is not caught and fails the test. The results of the three reads are
    // ignored, as they need only return without throwing.
    try {
      const TKVRJWT jwt = TKVRJWT::Decode(damaged);
      jwt.VerifySignature("k");
      jwt.ClaimBool("UserAdmin");
      jwt.Expired(0);
      ++decoded;
    } catch (const EKVRJWTError&) {
    }
  }
  // Guards the test itself: if no damaged token decoded, the reads after Decode would never have
  // run.
  EXPECT_GT(decoded, 0);
}

}  // namespace
}  // namespace kvr
