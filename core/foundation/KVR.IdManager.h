// Record ids: every table is keyed by a 10-character text made here, from the
// local wall-clock time, a counter and the moment the server started.
//
// The number N = A B C (16 decimal digits: A = whole seconds since
// 2000-01-01 00:00:00 local time, 10 digits; B = the counter 1..9999, 0, ...,
// 4 digits; C = the server's start part, 2 digits) is written as ten base-35
// digits of "0123456789abcdefghijklmnopqrstuvxyz" (no "w"), most significant
// first, so ids compare as texts like the numbers they encode.
//
// Two ids of one generator never repeat: a second holds at most 10000 ids
// (the counter's cycle). A burst that fills its second goes on in the
// following seconds, up to kMaxLeadSeconds ahead of the clock, and only then
// waits for the clock: a posting of many thousand rows does not stop every
// session of the server for the rest of a second, and ids still grow. (A
// server restarted within the lead, with the same start part, could meet the
// ids its predecessor drew ahead; the lead is short beside a restart.) When
// the clock goes back, ids keep the latest second already used (and move on
// by themselves when that second is full) until the clock catches up.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace kvr {

// The time source of a generator; tests inject their own.
struct TKVRIdClock {
  // Whole seconds from 2000-01-01 00:00:00 to now, both as local wall-clock
  // time (no time-zone conversion).
  std::function<std::int64_t()> Now;
  // Pauses until the clock may show the next second.
  std::function<void()> Wait;

  static TKVRIdClock System();
};

// Whole seconds from 2000-01-01 00:00:00 to the current local wall-clock time.
std::int64_t LocalSecondsSince2000();

// The start part of server.ini ("IdStartPart" in [SarvikFrontEnd], 0 to 99):
// empty when it is not set, so that the start moment gives it. A value that
// is not a number from 0 to 99: std::invalid_argument.
std::optional<int> ReadIdStartPartSetting(const std::string& serverIniFileName);

class TKVRIdManager {
 public:
  // How far the seconds of a burst may run ahead of the clock.
  static constexpr std::int64_t kMaxLeadSeconds = 30;

  // The system clock; the start moment is now; the start part, when not given,
  // is the last two digits of the start moment's seconds since 2000.
  explicit TKVRIdManager(std::optional<int> startPart = std::nullopt);
  TKVRIdManager(TKVRIdClock clock, std::int64_t startSecondsSince2000,
                std::optional<int> startPart = std::nullopt);
  TKVRIdManager(const TKVRIdManager&) = delete;
  TKVRIdManager& operator=(const TKVRIdManager&) = delete;

  // A new id. Safe to call from any number of threads. A clock outside the
  // years the format can hold (before 2000, after 2087-05-31 15:09:12):
  // std::out_of_range.
  std::string NewId10();

  int StartPart() const { return startPart_; }
  std::int64_t StartSecondsSince2000() const { return FUserSessionStartDateTime; }

  // The id of a time, counter and start part (std::out_of_range when the
  // number does not fit ten digits or a part is out of its range).
  static std::string EncodeId10(std::int64_t secondsSince2000, int counter, int startPart);
  // The number an id encodes; empty for a text that is not an id.
  static std::optional<std::uint64_t> DecodeId10(std::string_view id);

 private:
  TKVRIdClock clock_;
  std::mutex mutex_;
  int FNewIdAutoCount = 0;
  std::int64_t FUserSessionStartDateTime;
  int startPart_;
  std::int64_t second_;  // the second the latest id carries
  int idsInSecond_ = 0;  // ids made with that second
  std::int64_t latestClock_;  // the latest second the clock has shown
};

}  // namespace kvr
