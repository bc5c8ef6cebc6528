/*
 * Seals a short text with AES-256-GCM under a key that lives only in this process, and opens it
 * again. Both directions take their key from ProcessKey and share one layout: a 12-byte IV, the
 * ciphertext, then a 16-byte tag. Text sealed before a restart therefore no longer opens.
 */
#include "admin/KVRSessionSecret.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace kvr {

namespace {

constexpr int kKeyLen = 32, kIvLen = 12, kTagLen = 16;

const unsigned char* ProcessKey() {
  static unsigned char key[kKeyLen];
  // Drawn once, at the first call; a failed draw is remembered, so later calls throw too.
  static const bool ready = RAND_bytes(key, kKeyLen) == 1;
  if (!ready) throw std::runtime_error("no random source for the session key");
  return key;
}

using Ctx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

}  // namespace

std::string SealSessionSecret(const std::string& APlain) {
  unsigned char iv[kIvLen];
  // GCM must not repeat an IV under one key, so each call draws its own.
  if (RAND_bytes(iv, kIvLen) != 1) throw std::runtime_error("no random source for the session key");
  Ctx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  std::string out(reinterpret_cast<char*>(iv), kIvLen);
  // GCM pads nothing: three bytes of text give 12 + 3 + 16 = 31.
  out.resize(kIvLen + APlain.size() + kTagLen);
  auto* dst = reinterpret_cast<unsigned char*>(out.data()) + kIvLen;
  int len = 0, fin = 0;
  // The tag exists only after EncryptFinal, hence the order.
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, ProcessKey(), iv) != 1 ||
      EVP_EncryptUpdate(ctx.get(), dst, &len, reinterpret_cast<const unsigned char*>(APlain.data()),
                        static_cast<int>(APlain.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), dst + len, &fin) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagLen, dst + APlain.size()) != 1)
    throw std::runtime_error("the session secret could not be sealed");
  return out;
}

std::string OpenSessionSecret(const std::string& ASealed) {
  // Exactly 28 bytes is a sealed empty text.
  if (ASealed.size() < static_cast<size_t>(kIvLen + kTagLen)) throw std::runtime_error("Error: no hay password de sesión");
  const auto* src = reinterpret_cast<const unsigned char*>(ASealed.data());
  const size_t n = ASealed.size() - kIvLen - kTagLen;
  std::string out(n, '\0');
  Ctx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  int len = 0, fin = 0;
  std::string tag = ASealed.substr(kIvLen + n);
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, ProcessKey(), src) != 1 ||
      EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len, src + kIvLen,
                        static_cast<int>(n)) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagLen, tag.data()) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + len, &fin) != 1) {
    // DecryptUpdate has already written text that DecryptFinal then rejects against the tag.
    WipeSessionSecret(out);
    throw std::runtime_error("Error: password de sesión no válido");
  }
  return out;
}

void WipeSessionSecret(std::string& ASecret) {
  // Unlike a plain memset, this call is not optimised away.
  if (!ASecret.empty()) OPENSSL_cleanse(ASecret.data(), ASecret.size());
  ASecret.clear();
}

}  // namespace kvr
