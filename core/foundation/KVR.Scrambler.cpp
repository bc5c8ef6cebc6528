#include "core/foundation/KVR.Scrambler.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <mutex>

#include "core/foundation/KVR.AnsiText.h"
#include "core/foundation/KVR.Base64.h"
#include "core/foundation/KVR.IniTexts.h"

namespace kvr {
namespace {

constexpr std::string_view kBase64Characters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";

void ValidateAlphabet(const std::string& alphabet, const char* name) {
  if (alphabet.size() != kBase64Characters.size())
    throw EKVRScrambleError(std::string("Error: ") + name + " debe tener 65 caracteres");
  std::string sorted = alphabet;
  std::string expected(kBase64Characters);
  std::sort(sorted.begin(), sorted.end());
  std::sort(expected.begin(), expected.end());
  if (sorted != expected)
    throw EKVRScrambleError(std::string("Error: ") + name +
                            " debe tener cada caracter de Base64 y \"=\" una sola vez");
}

// The rotation of the scramble alphabet that a key selects.
std::string_view Rotation(std::uint16_t key, const std::string& scramble,
                          std::array<char, 64>& buffer) {
  if (key == 0) return std::string_view(scramble).substr(0, 64);
  const std::size_t k = key > 64 ? 1 : key;
  std::size_t n = 0;
  for (std::size_t i = k - 1; i < 63; ++i) buffer[n++] = scramble[i];
  for (std::size_t i = 0; i + 1 < k; ++i) buffer[n++] = scramble[i];
  return std::string_view(buffer.data(), n);
}

std::mutex gSettingsMutex;
std::shared_ptr<const TKVRScramblerSettings> gSettings = std::make_shared<TKVRScramblerSettings>();

std::shared_ptr<const TKVRScramblerSettings> CurrentSettings() {
  std::lock_guard<std::mutex> lock(gSettingsMutex);
  return gSettings;
}

std::uint16_t ParseKey(const std::string& text, const char* name, std::uint16_t fallback) {
  if (text.empty()) return fallback;
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value > 65535)
    throw EKVRScrambleError(std::string("Error: ") + name + " debe ser un número de 0 a 65535");
  return static_cast<std::uint16_t>(value);
}

}  // namespace

void ValidateScramblerSettings(const TKVRScramblerSettings& settings) {
  ValidateAlphabet(settings.ReferenceAlphabet, "ScrambleReferenceAlphabet");
  ValidateAlphabet(settings.ScrambleAlphabet, "ScrambleAlphabet");
}

TKVRScramblerSettings LoadScramblerSettings(const std::string& serverIniFileName) {
  TKVRScramblerSettings s;
  const std::string text = ReadUtf8TextFile(serverIniFileName);
  auto read = [&](const char* key) { return IniTextReadString(text, "SarvikFrontEnd", key, ""); };
  if (auto v = read("ScrambleReferenceAlphabet"); !v.empty()) s.ReferenceAlphabet = v;
  if (auto v = read("ScrambleAlphabet"); !v.empty()) s.ScrambleAlphabet = v;
  s.DatabasePasswordKey = ParseKey(read("ScrambleKeyDatabasePassword"),
                                   "ScrambleKeyDatabasePassword", s.DatabasePasswordKey);
  s.SessionPasswordKey = ParseKey(read("ScrambleKeySessionPassword"), "ScrambleKeySessionPassword",
                                  s.SessionPasswordKey);
  s.EntityPinKey = ParseKey(read("ScrambleKeyEntityPin"), "ScrambleKeyEntityPin", s.EntityPinKey);
  s.CertificateKey =
      ParseKey(read("ScrambleKeyCertificate"), "ScrambleKeyCertificate", s.CertificateKey);
  ValidateScramblerSettings(s);
  return s;
}

void SetScramblerSettings(const TKVRScramblerSettings& settings) {
  ValidateScramblerSettings(settings);
  auto copy = std::make_shared<const TKVRScramblerSettings>(settings);
  std::lock_guard<std::mutex> lock(gSettingsMutex);
  gSettings = std::move(copy);
}

TKVRScramblerSettings ScramblerSettings() { return *CurrentSettings(); }

namespace {

std::string Scramble(std::string_view text, std::uint16_t key,
                     const TKVRScramblerSettings& settings) {
  bool lossless = true;
  const std::string ansi = Utf8ToAnsi(text, &lossless);
  if (!lossless)
    throw EKVRScrambleError("Error: el texto tiene caracteres que no se pueden guardar cifrados");
  const std::string base64 = EncodeBase64(ansi);
  std::array<char, 64> buffer{};
  const std::string_view rotation = Rotation(key, settings.ScrambleAlphabet, buffer);
  std::array<std::uint8_t, 256> place;
  place.fill(255);
  for (std::size_t i = 0; i < settings.ReferenceAlphabet.size(); ++i)
    place[static_cast<unsigned char>(settings.ReferenceAlphabet[i])] = static_cast<std::uint8_t>(i);
  std::string out;
  out.resize(base64.size());
  for (std::size_t i = 0; i < base64.size(); ++i) {
    const std::size_t p = place[static_cast<unsigned char>(base64[i])];
    if (p >= rotation.size())
      throw EKVRScrambleError("Error: el texto no se puede guardar cifrado con esta clave");
    out[i] = rotation[p];
  }
  return out;
}

std::string Unscramble(std::string_view scrambled, std::uint16_t key,
                       const TKVRScramblerSettings& settings) {
  std::array<char, 64> buffer{};
  const std::string_view rotation = Rotation(key, settings.ScrambleAlphabet, buffer);
  std::array<std::uint8_t, 256> place;
  place.fill(255);
  for (std::size_t i = 0; i < rotation.size(); ++i)
    place[static_cast<unsigned char>(rotation[i])] = static_cast<std::uint8_t>(i);
  std::string base64;
  base64.resize(scrambled.size());
  for (std::size_t i = 0; i < scrambled.size(); ++i) {
    const std::size_t p = place[static_cast<unsigned char>(scrambled[i])];
    if (p == 255) throw EKVRScrambleError("Error: el texto cifrado no es válido");
    base64[i] = settings.ReferenceAlphabet[p];
  }
  try {
    return Base64ToAnsiText(base64);
  } catch (const EKVRBase64Error&) {
    throw EKVRScrambleError("Error: el texto cifrado no es válido");
  }
}

}  // namespace

// The server-wide settings were validated when they were set.
std::string ScrambleText(std::string_view text, std::uint16_t key) {
  return Scramble(text, key, *CurrentSettings());
}

std::string UnscrambleText(std::string_view scrambled, std::uint16_t key) {
  return Unscramble(scrambled, key, *CurrentSettings());
}

std::string ScrambleText(std::string_view text, std::uint16_t key,
                         const TKVRScramblerSettings& settings) {
  ValidateScramblerSettings(settings);
  return Scramble(text, key, settings);
}

std::string UnscrambleText(std::string_view scrambled, std::uint16_t key,
                           const TKVRScramblerSettings& settings) {
  ValidateScramblerSettings(settings);
  return Unscramble(scrambled, key, settings);
}

}  // namespace kvr
