/*
 * Checks with a temporary ini file that a good file takes effect and that one bad value leaves the
 * earlier settings standing.
 */
#include <gtest/gtest.h>

#include "core/foundation/KVR.CoreSettings.h"
#include "core/foundation/KVR.Scrambler.h"
#include "core/foundation/KVR.Zip.h"
#include "tests/TempDir.h"

namespace kvr {
namespace {

TEST(CoreSettings, AppliesAllOrNothing) {
  kvr::testing::TempDir dir;
  const TKVRScramblerSettings builtIn;
  EXPECT_EQ(ApplyCoreSettings(dir.File("server.ini")).IdStartPart, std::nullopt);
  EXPECT_EQ(ScramblerSettings().ScrambleAlphabet, builtIn.ScrambleAlphabet);

  const std::string ini = dir.Write(
      "server.ini", "[SarvikFrontEnd]\nIdStartPart=31\nZipMaxEntryMB=8\nScrambleKeyEntityPin=9\n");
  EXPECT_EQ(ApplyCoreSettings(ini).IdStartPart, 31);
  EXPECT_EQ(ZipLimits().MaxEntryBytes, 8u << 20);
  EXPECT_EQ(ScramblerSettings().EntityPinKey, 9);

  // Both other values are valid and differ from the ones in force, so a setter run before the
  // IdStartPart check would show below.
  dir.Write("server.ini",
            "[SarvikFrontEnd]\nZipMaxEntryMB=16\nScrambleKeyEntityPin=12\nIdStartPart=x\n");
  EXPECT_THROW(ApplyCoreSettings(ini), std::invalid_argument);
  EXPECT_EQ(ZipLimits().MaxEntryBytes, 8u << 20);  // nothing applied
  EXPECT_EQ(ScramblerSettings().EntityPinKey, 9);

  // Puts the defaults back, since the settings outlive this test.
  SetScramblerSettings(builtIn);
  SetZipLimits(TKVRZipLimits{});
}

}  // namespace
}  // namespace kvr
