/*
 * Exercises the id generator mostly with clocks the test controls, so full seconds, waits and
 * clock jumps happen on demand instead of in real time. Many ids are judged by decoding them:
 * CounterOf and SecondOf take the number apart again, and string comparison shows the order. The
 * test at the end runs on the system clock and compares against readings taken around the draw.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "core/foundation/KVR.IdManager.h"
#include "tests/TempDir.h"

namespace kvr {
namespace {

// Calendar parts to seconds since 2000, worked out separately from LocalSecondsSince2000 so that
// fixed dates need no clock or time zone.
std::int64_t Seconds(int y, unsigned mo, unsigned d, int h, int mi, int s) {
  using namespace std::chrono;
  const sys_days day = year{y} / month{mo} / std::chrono::day{d};
  return (day - sys_days(year{2000} / January / 1)).count() * 86400LL + h * 3600 + mi * 60 + s;
}

// A clock that stands still unless the test or a waiting generator moves it.
struct StillClock {
  std::int64_t now = 0;
  int waits = 0;
  // Both functions hold a pointer to this object, so it has to outlive the generator using them.
  TKVRIdClock Clock() {
    return TKVRIdClock{[this] { return now; }, [this] { ++waits, ++now; }};
  }
};

std::uint64_t CounterOf(const std::string& id) {
  // For 850816680000142, / 100 drops the start part 42, and % 10000 leaves counter 1.
  return *TKVRIdManager::DecodeId10(id) / 100 % 10000;
}
std::uint64_t SecondOf(const std::string& id) { return *TKVRIdManager::DecodeId10(id) / 1000000; }

TEST(IdManager, EncodesTheWorkedExampleAndTheEdges) {
  const std::int64_t a = Seconds(2026, 12, 17, 9, 58, 0);
  EXPECT_EQ(a, 850816680);
  struct Case {
    std::int64_t seconds;
    int counter;
    int part;
    const char* id;
  };
  const Case cases[] = {
      {850816680, 1, 42, "arsvmagbj2"},
      {0, 0, 0, "0000000000"},
      {0, 0, 34, "000000000z"},  // the last digit
      {0, 0, 35, "0000000010"},
      {2758547352, 9999, 99, nullptr},  // the last second that fits: checked by decoding
  };
  for (const auto& c : cases) {
    const std::string id = TKVRIdManager::EncodeId10(c.seconds, c.counter, c.part);
    // A null id marks a case with no text to compare; only the round trip is checked.
    if (c.id) {
      EXPECT_EQ(id, c.id);
    }
    const std::uint64_t n =
        static_cast<std::uint64_t>(c.seconds) * 1000000 + c.counter * 100 + c.part;
    EXPECT_EQ(TKVRIdManager::DecodeId10(id), n) << id;
  }
  EXPECT_EQ(TKVRIdManager::DecodeId10("arsvmagbj2"), 850816680000142u);
  // One deviation each: the missing digit w, upper case, nine characters, eleven characters.
  for (const auto& bad : {"arsvmagbjw", "ARSVMAGBJ2", "arsvmagbj", "arsvmagbj22"})
    EXPECT_FALSE(TKVRIdManager::DecodeId10(bad)) << bad;
}

TEST(IdManager, RefusesTimesTheFormatCannotHold) {
  EXPECT_THROW(TKVRIdManager::EncodeId10(-1, 1, 0), std::out_of_range);
  // 2758547353 * 1000000 + 5156 * 100 + 25 is 2758547353515625, the first number that needs eleven
  // digits; one less still fits.
  EXPECT_THROW(TKVRIdManager::EncodeId10(2758547353, 5156, 25), std::out_of_range);  // = 35^10
  EXPECT_NO_THROW(TKVRIdManager::EncodeId10(2758547353, 5156, 24));
  EXPECT_THROW(TKVRIdManager::EncodeId10(9999999999, 0, 0), std::out_of_range);
  EXPECT_THROW(TKVRIdManager::EncodeId10(0, 10000, 0), std::out_of_range);
  StillClock still;
  still.now = -5;  // a clock before 2000
  TKVRIdManager ids(still.Clock(), 0);
  // The constructor accepts such a clock; the refusal comes when the second is encoded.
  EXPECT_THROW(ids.NewId10(), std::out_of_range);
}

TEST(IdManager, FirstIdStartPartAndCounterCycle) {
  StillClock still;
  still.now = Seconds(2026, 12, 17, 9, 58, 0);
  TKVRIdManager example(still.Clock(), 0, 42);
  EXPECT_EQ(example.NewId10(), "arsvmagbj2");

  TKVRIdManager byStart(still.Clock(), 850816717);
  EXPECT_EQ(byStart.StartPart(), 17);

  // A clock that moves every call: the counter runs 1..9999, 0, 1 without waiting.
  std::int64_t t = 1000;
  TKVRIdManager moving(TKVRIdClock{[&] { return t++; }, [] { FAIL() << "no wait expected"; }}, 0,
                       5);
  std::string previous;
  for (int i = 1; i <= 10001; ++i) {
    const std::string id = moving.NewId10();
    ASSERT_EQ(id.size(), 10u);
    ASSERT_EQ(id.find_first_not_of("0123456789abcdefghijklmnopqrstuvxyz"), std::string::npos) << id;
    ASSERT_EQ(CounterOf(id), static_cast<std::uint64_t>(i % 10000)) << i;
    // Holds even when the counter drops from 9999 to 0, because the second has moved on and
    // outranks it.
    ASSERT_LT(previous, id);
    previous = id;
  }
}

TEST(IdManager, IdsOfOneSecondGrowAndAFullSecondLendsTheNextUpToTheLead) {
  StillClock still;
  still.now = 850816680;
  TKVRIdManager ids(still.Clock(), 0);
  std::set<std::string> seen;
  std::string previous;
  for (int i = 0; i < 10000; ++i) {
    const std::string id = ids.NewId10();
    ASSERT_LT(previous, id);  // 1..9999 then 0: the last one is the only one smaller
    // Emptied after counter 9999 (i = 9998), so that the last id, with counter 0, is compared with
    // an empty text and passes.
    previous = i < 9998 ? id : "";
    seen.insert(id);
  }
  // The second is full: the burst goes on in the next one without waiting.
  const std::string next = ids.NewId10();
  EXPECT_EQ(still.waits, 0);
  EXPECT_EQ(SecondOf(next), 850816681u);
  EXPECT_EQ(CounterOf(next), 1u);
  seen.insert(next);
  // Up to the lead: the clock's second and kMaxLeadSeconds more, full.
  const int lead = static_cast<int>(TKVRIdManager::kMaxLeadSeconds);
  // 10001 ids are drawn already; the loop brings them to 310000, which fills 31 seconds.
  for (int i = 10001; i < 10000 * (lead + 1); ++i) {
    const std::string id = ids.NewId10();
    ASSERT_TRUE(seen.insert(id).second) << id;
  }
  EXPECT_EQ(still.waits, 0);
  const std::string past = ids.NewId10();
  EXPECT_EQ(still.waits, 1);  // past the lead the clock is awaited
  // The wait moved the clock by one, to 850816681, so the generator may step from 850816710 to
  // 850816711.
  EXPECT_EQ(SecondOf(past), 850816680u + lead + 1);
  EXPECT_TRUE(seen.insert(past).second);
  EXPECT_EQ(seen.size(), 10000u * (lead + 1) + 1);
}

TEST(IdManager, AClockThatGoesBackNeverRepeatsIds) {
  std::int64_t now = 850816680;
  int waits = 0;
  TKVRIdManager ids(TKVRIdClock{[&] { return now; }, [&] { ++waits, ++now; }}, 0);
  std::set<std::string> seen;
  for (int i = 0; i < 5; ++i) seen.insert(ids.NewId10());
  now -= 3600;  // daylight saving ends
  for (int i = 0; i < 25000; ++i) {
    const std::string id = ids.NewId10();
    ASSERT_TRUE(seen.insert(id).second) << id;
    ASSERT_GE(SecondOf(id), 850816680u);
  }
  EXPECT_EQ(waits, 0);
  // This is id 25006: two full seconds took 20000, so the third is in use.
  EXPECT_EQ(SecondOf(ids.NewId10()), 850816682u);
}

TEST(IdManager, StartPartSetting) {
  kvr::testing::TempDir dir;
  EXPECT_EQ(ReadIdStartPartSetting(dir.File("server.ini")), std::nullopt);
  EXPECT_EQ(ReadIdStartPartSetting(dir.Write("server.ini", "[SarvikFrontEnd]\nuri=/\n")),
            std::nullopt);
  EXPECT_EQ(ReadIdStartPartSetting(dir.Write("server.ini", "[SarvikFrontEnd]\nIdStartPart=07\n")),
            7);
  for (const char* bad : {"100", "x", "-1", "4.5"})
    EXPECT_THROW(ReadIdStartPartSetting(
                     dir.Write("server.ini", std::string("[SarvikFrontEnd]\nIdStartPart=") + bad)),
                 std::invalid_argument)
        << bad;
  // The constructor checks the range itself, for callers that do not read the part from an ini
  // file.
  EXPECT_THROW(TKVRIdManager(StillClock{}.Clock(), 0, 100), std::invalid_argument);
}

TEST(IdManager, SystemClockGivesIdsOfNow) {
  TKVRIdManager ids;
  const std::int64_t before = LocalSecondsSince2000();
  const std::string id = ids.NewId10();
  const std::int64_t after = LocalSecondsSince2000();
  // Bracketed by two readings, so a second that turns during the test does not matter.
  EXPECT_GE(static_cast<std::int64_t>(SecondOf(id)), before);
  EXPECT_LE(static_cast<std::int64_t>(SecondOf(id)), after);
  EXPECT_EQ(CounterOf(id), 1u);
}

}  // namespace
}  // namespace kvr
