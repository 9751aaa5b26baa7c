/*
 * Tests the conversion between SYSTEMTIME and FILETIME in both directions, using known dates that
 * reach from the 1601 epoch to the end of year 9999. It also checks that dates or times that
 * cannot exist are refused with ERROR_INVALID_PARAMETER, and that local time differs from system
 * time by the host's zone offset.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

#include "ce/system.h"

namespace {

// Joins the two 32-bit halves into one 64-bit count of 100-nanosecond intervals since 1601-01-01.
uint64_t Ticks(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Builds the halves in brace order, low first, which matches FILETIME's field order.
FILETIME FromTicks(uint64_t ticks) {
  return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

struct DateCase {
  SYSTEMTIME time;  // wDayOfWeek as FileTimeToSystemTime gives it
  uint64_t ticks;
};

// The 1601 epoch is 0 ticks; the third field of each SYSTEMTIME is the day of week, so every row
// records a known weekday.
const DateCase kDates[] = {
    {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
    {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ull},
    {{2000, 2, 2, 29, 12, 34, 56, 789}, 125963012967890000ull},
    {{2001, 1, 1, 1, 0, 0, 0, 0}, 126227808000000000ull},
    {{9999, 12, 5, 31, 23, 59, 59, 999}, 2650467743999990000ull},
};

TEST(Time, SystemTimeAndFileTimeConvertBothWays) {
  for (const DateCase& date : kDates) {
    FILETIME file_time{};
    ASSERT_TRUE(SystemTimeToFileTime(&date.time, &file_time)) << date.time.wYear;
    EXPECT_EQ(Ticks(file_time), date.ticks) << date.time.wYear;

    SYSTEMTIME back{};
    FILETIME source = FromTicks(date.ticks);
    ASSERT_TRUE(FileTimeToSystemTime(&source, &back));
    // memcmp covers the whole struct, so the day of week computed on the way back is checked too.
    EXPECT_EQ(std::memcmp(&back, &date.time, sizeof back), 0)
        << date.time.wYear << ": got " << back.wYear << "-" << back.wMonth << "-" << back.wDay
        << " day of week " << back.wDayOfWeek;
  }
}

TEST(Time, ImpossibleDatesAndTimesAreRefused) {
  // Each row breaks one rule: a year before 1601, month 13 or 0, February 29 in 2001 and in 1900
  // (a century year not divisible by 400), April 31, day 0, hour 24, minute 60, second 60,
  // millisecond 1000, and year 30828.
  const SYSTEMTIME bad[] = {
      {1600, 12, 0, 31, 0, 0, 0, 0},  {2001, 13, 0, 1, 0, 0, 0, 0},  {2001, 0, 0, 1, 0, 0, 0, 0},
      {2001, 2, 0, 29, 0, 0, 0, 0},   {1900, 2, 0, 29, 0, 0, 0, 0},  {2001, 4, 0, 31, 0, 0, 0, 0},
      {2001, 1, 0, 0, 0, 0, 0, 0},    {2001, 1, 0, 1, 24, 0, 0, 0},  {2001, 1, 0, 1, 0, 60, 0, 0},
      {2001, 1, 0, 1, 0, 0, 60, 0},   {2001, 1, 0, 1, 0, 0, 0, 1000}, {30828, 1, 0, 1, 0, 0, 0, 0},
  };
  for (const SYSTEMTIME& time : bad) {
    FILETIME file_time{};
    SetLastError(0);
    EXPECT_FALSE(SystemTimeToFileTime(&time, &file_time)) << time.wYear << "-" << time.wMonth << "-" << time.wDay;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  // 2000 is divisible by 400, so its February 29 is accepted; the day of week given as 0 is not
  // checked.
  SYSTEMTIME leap{2000, 2, 0, 29, 0, 0, 0, 0};
  FILETIME file_time{};
  EXPECT_TRUE(SystemTimeToFileTime(&leap, &file_time));

  // A count with the top bit set is refused.
  FILETIME too_late = FromTicks(0x8000000000000000ull);
  SYSTEMTIME out{};
  EXPECT_FALSE(FileTimeToSystemTime(&too_late, &out));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(Time, LocalTimeIsTheSystemTimeMovedByTheHostsZone) {
  SYSTEMTIME utc{}, local{};
  GetSystemTime(&utc);
  GetLocalTime(&local);
  FILETIME utc_time{}, local_time{};
  ASSERT_TRUE(SystemTimeToFileTime(&utc, &utc_time));
  ASSERT_TRUE(SystemTimeToFileTime(&local, &local_time));
  int64_t difference = static_cast<int64_t>(Ticks(local_time)) - static_cast<int64_t>(Ticks(utc_time));
  time_t now = time(nullptr);
  tm host;
  localtime_r(&now, &host);
  // Ticks divided by 1e7 give seconds, which are compared with the host's offset; 5 seconds of
  // slack covers the moment between the calls.
  EXPECT_NEAR(static_cast<double>(difference) / 1e7, static_cast<double>(host.tm_gmtoff), 5.0);
}

}  // namespace
