#include <gtest/gtest.h>

#include <random>
#include <set>

#include "core/foundation/KVR.Scrambler.h"
#include "tests/TempDir.h"

namespace kvr {
namespace {

using kvr::testing::TempDir;

const std::string kBase64Chars =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";

TEST(Scrambler, BuiltInSettingsHaveTheChosenProperties) {
  const TKVRScramblerSettings s;
  EXPECT_NO_THROW(ValidateScramblerSettings(s));
  EXPECT_EQ(s.ReferenceAlphabet.substr(63), "+/");
  const std::set<unsigned> keys{s.DatabasePasswordKey, s.SessionPasswordKey, s.EntityPinKey,
                                s.CertificateKey};
  EXPECT_EQ(keys.size(), 4u);
  for (unsigned k : keys) EXPECT_TRUE(k >= 2 && k <= 63) << k;
}

TEST(Scrambler, StoredFormatStaysTheSame) {
  // Values stored by earlier versions must keep reading back.
  EXPECT_EQ(ScrambleText("Sarvik2026", 23), std::string("byf3=dSWn7Z3V/aa"));
  EXPECT_EQ(UnscrambleText(std::string("byf3=dSWn7Z3V/aa"), 23), "Sarvik2026");
}

TEST(Scrambler, EmptyTextStaysEmpty) {
  EXPECT_EQ(ScrambleText("", 23), "");
  EXPECT_EQ(UnscrambleText("", 23), "");
}

TEST(Scrambler, EveryTextOfBase64CharactersComesBackUnderEveryKey) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<std::size_t> pick(0, kBase64Chars.size() - 1);
  std::vector<std::string> texts{"MIIEvQIBADANBgkqhkiG9w0BAQEFAASC", "+/=", "Secreto2026",
                                 "ñandú €"};
  for (int n = 0; n < 200; ++n) {
    std::string t;
    for (std::size_t len = n % 41; len > 0; --len) t += kBase64Chars[pick(rng)];
    texts.push_back(t);
  }
  for (unsigned key : {0u, 1u, 2u, 11u, 23u, 37u, 51u, 63u, 64u, 65u, 1000u, 65535u})
    for (const auto& t : texts) {
      const std::string s = ScrambleText(t, static_cast<std::uint16_t>(key));
      EXPECT_EQ(UnscrambleText(s, static_cast<std::uint16_t>(key)), t) << key << " " << t;
    }
}

TEST(Scrambler, KeysSelectRotations) {
  const std::string text = "ContraseñaDeLaBase";
  const std::string k1 = ScrambleText(text, 1);
  EXPECT_EQ(ScrambleText(text, 64), k1);
  EXPECT_EQ(ScrambleText(text, 65), k1);
  EXPECT_EQ(ScrambleText(text, 40000), k1);
  EXPECT_EQ(ScrambleText(text, 0), k1);  // key 0 differs only by its 64th place
  std::set<std::string> results;
  for (std::uint16_t k = 2; k <= 63; ++k) results.insert(ScrambleText(text, k));
  EXPECT_EQ(results.size(), 62u);
  // Another key gives another text, or a refusal when what comes out is no
  // Base64 (a pad character in the middle).
  for (std::uint16_t other : {2, 37, 63}) {
    try {
      EXPECT_NE(UnscrambleText(ScrambleText(text, 23), other), text);
    } catch (const EKVRScrambleError&) {
    }
  }
}

TEST(Scrambler, TextsThatCannotComeBackAreRefused) {
  struct Case {
    std::string text;
    std::uint16_t key;
  };
  const Case cases[] = {
      {">>>", 23},               // Base64 "Pj4+": the 64th reference character
      {"???", 23},               // Base64 "Pz8/": the 65th
      {"~", 1},                  // Base64 "fg==" is fine, but "~~~" is "fn5+"
      {"~~~", 64},  {"???", 0},  // key 0 has 64 places: "/" still has none
      {"中文", 23},              // outside the code page
  };
  for (const auto& c : cases) {
    if (c.text == "~") {
      EXPECT_EQ(UnscrambleText(ScrambleText(c.text, c.key), c.key), c.text);
      continue;
    }
    EXPECT_THROW(ScrambleText(c.text, c.key), EKVRScrambleError) << c.text << " " << c.key;
  }
  EXPECT_EQ(UnscrambleText(ScrambleText(">>>", 0), 0), ">>>");  // "+" has a place under key 0
}

TEST(Scrambler, ForeignScrambledTextsAreRefused) {
  const TKVRScramblerSettings s;
  const std::string lastTwo = s.ScrambleAlphabet.substr(63);
  EXPECT_THROW(UnscrambleText("!!!!", 23), EKVRScrambleError);
  EXPECT_THROW(UnscrambleText(std::string(4, lastTwo[0]), 23), EKVRScrambleError);
  EXPECT_THROW(UnscrambleText(std::string(4, lastTwo[1]), 1), EKVRScrambleError);
  EXPECT_THROW(UnscrambleText(ScrambleText("abcd", 23).substr(0, 3), 23), EKVRScrambleError);
}

TEST(Scrambler, RandomStoredValuesGiveATextOrARefusal) {
  // Bounded fuzzing of what a database row may hold in a scrambled column.
  std::mt19937 rng(99);
  const std::string pool = kBase64Chars + "!*\r\n \xC3\xB1";
  for (int round = 0; round < 3000; ++round) {
    std::string stored;
    for (std::size_t len = rng() % 24; len > 0; --len) stored += pool[rng() % pool.size()];
    try {
      const std::string text = UnscrambleText(stored, static_cast<std::uint16_t>(rng() % 70));
      (void)text;
    } catch (const EKVRScrambleError&) {
    }
  }
}

TEST(Scrambler, SettingsFromServerIni) {
  TempDir dir;
  const TKVRScramblerSettings defaults;
  const auto missing = LoadScramblerSettings(dir.File("server.ini"));
  EXPECT_EQ(missing.ReferenceAlphabet, defaults.ReferenceAlphabet);
  EXPECT_EQ(missing.DatabasePasswordKey, defaults.DatabasePasswordKey);

  const std::string ref = "=" + kBase64Chars.substr(0, 64);
  std::string scr(kBase64Chars.rbegin(), kBase64Chars.rend());
  const auto custom = LoadScramblerSettings(dir.Write(
      "server.ini", "[SarvikFrontEnd]\nScrambleReferenceAlphabet=" + ref + "\nScrambleAlphabet=" +
                        scr + "\nScrambleKeyDatabasePassword=5\nScrambleKeyEntityPin=\n"));
  EXPECT_EQ(custom.ReferenceAlphabet, ref);
  EXPECT_EQ(custom.ScrambleAlphabet, scr);
  EXPECT_EQ(custom.DatabasePasswordKey, 5);
  EXPECT_EQ(custom.EntityPinKey, defaults.EntityPinKey);
  // Under key 1 the place of each Base64 character in the reference alphabet
  // selects the same place of the scramble alphabet.
  EXPECT_EQ(ScrambleText("A", 1, custom),
            (std::string{scr[17], scr[17], scr[0], scr[0]}));  // "QQ=="

  for (const char* bad : {"ScrambleAlphabet=ABC", "ScrambleReferenceAlphabet=" /* set below */,
                          "ScrambleKeyCertificate=70000", "ScrambleKeyCertificate=x1"}) {
    std::string line = bad;
    if (line == "ScrambleReferenceAlphabet=") line += std::string(65, 'A');
    EXPECT_THROW(LoadScramblerSettings(dir.Write("server.ini", "[SarvikFrontEnd]\n" + line + "\n")),
                 EKVRScrambleError)
        << line;
  }
}

TEST(Scrambler, ServerWideSettingsCanBeReplaced) {
  const TKVRScramblerSettings before = ScramblerSettings();
  TKVRScramblerSettings other;
  other.ScrambleAlphabet = std::string(kBase64Chars.rbegin(), kBase64Chars.rend());
  SetScramblerSettings(other);
  EXPECT_EQ(ScrambleText("x", 5), ScrambleText("x", 5, other));
  EXPECT_NE(ScrambleText("x", 5), ScrambleText("x", 5, before));
  TKVRScramblerSettings broken;
  broken.ScrambleAlphabet = "short";
  EXPECT_THROW(SetScramblerSettings(broken), EKVRScrambleError);
  SetScramblerSettings(before);
  EXPECT_EQ(ScrambleText("x", 5), ScrambleText("x", 5, before));
}

}  // namespace
}  // namespace kvr
