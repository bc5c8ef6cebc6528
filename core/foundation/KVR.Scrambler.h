// The reversible scrambler for the secrets the system must keep (the database
// password of db.ini, the signed-in user's password in the browser session,
// the company PIN, the private keys of uploaded certificates).
//
// A text is turned into the Base64 of its single-byte (Windows-1252) form,
// and every Base64 character is replaced by the character at the same place
// in a rotation of the scramble alphabet chosen by the key. The rotation has
// 63 places for keys 1 to 64 (key 0: 64; keys above 64 act as 1), so the
// characters at places 64 and 65 of the reference alphabet cannot be
// represented. The built-in reference alphabet puts "+" and "/" there: every
// text made only of Base64 characters (every stored key) comes back whole. A
// text that cannot come back (one of those characters in its Base64 form, or
// a character outside the code page) is refused with EKVRScrambleError, never
// stored in a form that does not read back.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kvr {

class EKVRScrambleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The alphabets and the fixed key of each use. Server-wide, read from
// server.ini at start so that a site can match the values its outside
// services use; the built-in defaults are these values.
struct TKVRScramblerSettings {
  // 65 characters each: the Base64 alphabet and "=", each once.
  std::string ReferenceAlphabet =
      "5VuCkqJZoEQcBIF0MGbSxaA9D2z=vPspwT6ORYy48H7jfd1eXNLnrKiUghtm3Wl+/";
  std::string ScrambleAlphabet =
      "4z7j=NvuVXlW50b/OHdqhSgwQJLc9krFGxPifAnRI6Y8ZTeyMaDt+mpBoC123sEKU";
  std::uint16_t DatabasePasswordKey = 23;
  std::uint16_t SessionPasswordKey = 37;
  std::uint16_t EntityPinKey = 11;
  std::uint16_t CertificateKey = 51;
};

// Throws EKVRScrambleError naming what is wrong (alphabet length, a missing or
// repeated character).
void ValidateScramblerSettings(const TKVRScramblerSettings& settings);

// Settings of server.ini, section "SarvikFrontEnd", keys
// "ScrambleReferenceAlphabet", "ScrambleAlphabet", "ScrambleKeyDatabasePassword",
// "ScrambleKeySessionPassword", "ScrambleKeyEntityPin", "ScrambleKeyCertificate";
// a missing or empty key keeps the built-in default. Invalid values:
// EKVRScrambleError.
TKVRScramblerSettings LoadScramblerSettings(const std::string& serverIniFileName);

// The server-wide settings: set once at start (validated), read by every
// session afterwards.
void SetScramblerSettings(const TKVRScramblerSettings& settings);
TKVRScramblerSettings ScramblerSettings();

// Under the server-wide alphabets.
std::string ScrambleText(std::string_view text, std::uint16_t key);
std::string UnscrambleText(std::string_view scrambled, std::uint16_t key);

// Under given alphabets (tests, tools).
std::string ScrambleText(std::string_view text, std::uint16_t key,
                         const TKVRScramblerSettings& settings);
std::string UnscrambleText(std::string_view scrambled, std::uint16_t key,
                           const TKVRScramblerSettings& settings);

}  // namespace kvr
