#include <gtest/gtest.h>

#include <string>

#include "core/foundation/KVR.RecoveryThrottle.h"

namespace kvr {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;

struct FakeClock {
  std::chrono::steady_clock::time_point now{};
  TKVRRecoveryThrottle::Clock Get() {
    return [this] { return now; };
  }
};

TEST(RecoveryThrottle, OneRecoveryOfAnEmailWithinTheWindow) {
  FakeClock clock;
  TKVRRecoveryThrottle t({}, clock.Get());
  struct Case {
    const char* what;
    seconds advance;
    const char* email;
    const char* address;
    bool admitted;
  } cases[] = {
      {"the first", seconds(0), "rosa@example.mx", "10.0.0.1", true},
      {"again at once", seconds(0), "rosa@example.mx", "10.0.0.2", false},
      {"the same written otherwise", seconds(10), " ROSA@Example.MX ", "10.0.0.3", false},
      {"another e-mail is free", seconds(0), "tere@example.mx", "10.0.0.3", true},
      {"a second short of the window", minutes(15) - seconds(11), "rosa@example.mx", "10.0.0.4",
       false},
      {"the window over", seconds(1), "rosa@example.mx", "10.0.0.4", true},
      {"and it starts again", seconds(1), "rosa@example.mx", "10.0.0.5", false},
  };
  for (const auto& c : cases) {
    clock.now += c.advance;
    EXPECT_EQ(t.Admit(c.email, c.address), c.admitted) << c.what;
  }
}

TEST(RecoveryThrottle, AFewFromOneAddressWithinAnHour) {
  FakeClock clock;
  TKVRRecoveryThrottle t({}, clock.Get());
  for (int i = 0; i < 5; ++i) {
    if (i > 0) clock.now += minutes(10);
    EXPECT_TRUE(t.Admit("u" + std::to_string(i) + "@example.mx", "10.0.0.1")) << i;
  }
  EXPECT_FALSE(t.Admit("u5@example.mx", "10.0.0.1")) << "the sixth within the hour";
  EXPECT_TRUE(t.Admit("u5@example.mx", "10.0.0.2"))
      << "another address, and the refusal counted nothing";
  // The hour slides: the first one ages out first, then the next.
  clock.now += minutes(19);
  EXPECT_FALSE(t.Admit("u6@example.mx", "10.0.0.1")) << "a minute short of the first one's hour";
  clock.now += minutes(1);
  EXPECT_TRUE(t.Admit("u6@example.mx", "10.0.0.1"));
  EXPECT_FALSE(t.Admit("u7@example.mx", "10.0.0.1"));
  clock.now += minutes(10);
  EXPECT_TRUE(t.Admit("u7@example.mx", "10.0.0.1"));
}

TEST(RecoveryThrottle, SettingsOfNoLimitAndAFullTable) {
  FakeClock clock;
  TKVRRecoveryThrottle free({0, 0, 100}, clock.Get());
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(free.Admit("rosa@example.mx", "10.0.0.1")) << i;

  TKVRRecoveryThrottle small({15, 5, 2}, clock.Get());
  EXPECT_TRUE(small.Admit("a@example.mx", "10.0.0.1"));
  EXPECT_TRUE(small.Admit("b@example.mx", "10.0.0.2"));
  // Full of live entries: a new e-mail waits rather than pushing one out.
  EXPECT_FALSE(small.Admit("c@example.mx", "10.0.0.3"));
  EXPECT_FALSE(small.Admit("a@example.mx", "10.0.0.1"));
  clock.now += minutes(60);
  EXPECT_TRUE(small.Admit("c@example.mx", "10.0.0.3")) << "the old ones are forgotten";
  EXPECT_TRUE(small.Admit("a@example.mx", "10.0.0.1"));
}

}  // namespace
}  // namespace kvr
