// Ticks, sleeping and the calendar. SYSTEMTIME <-> FILETIME is plain proleptic Gregorian
// arithmetic on 100-ns ticks since 1601, the range a FILETIME can hold (years 1601-30827).
#include <time.h>

#include <thread>

#include "ce/system.h"
#include "kernel/clock.h"
#include "kernel/result.h"

namespace ce {
namespace {

// FILETIME counts 100-ns ticks, so one second is ten million of them.
constexpr uint64_t kTicksPerSecond = 10'000'000ull;
constexpr uint64_t kTicksPerDay = 86'400ull * kTicksPerSecond;
// The ticks from 1601-01-01 to the Unix epoch, 1970-01-01, which is 11,644,473,600 seconds.
constexpr uint64_t kUnixEpochTicks = 11'644'473'600ull * kTicksPerSecond;
// The largest FILETIME accepted; FileTimeToSystemTime refuses any value with the top bit set.
constexpr uint64_t kLastFileTime = 0x7FFFFFFFFFFFFFFFull;

bool IsLeap(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int64_t year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // month must be 1-12. TicksFromSystemTime checks the month before calling here, relying on ||
  // evaluating left to right.
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Days from 1601-01-01 to the date (civil-from-days inverse, Hinnant's algorithm, shifted).
int64_t DaysFrom1601(int64_t year, int month, int day) {
  // Counting the year from March puts the leap day at its end, so the day-of-year formula needs no
  // leap test. Traced for 1601-01-01: year becomes 1600, era 4, year_of_era 0, day_of_year 306,
  // days_from_1970 -134774, and the result is 0.
  year -= month <= 2;
  int64_t era = (year >= 0 ? year : year - 399) / 400;
  int64_t year_of_era = year - era * 400;
  int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  int64_t days_from_1970 = era * 146097 + day_of_era - 719468;
  return days_from_1970 + 134774;  // 1601-01-01 is 134774 days before 1970-01-01
}

void CivilFromDays(int64_t days_from_1601, int64_t* year, int* month, int* day) {
  // z counts days from 0000-03-01, where the era arithmetic starts. Day 0 traces to era 4,
  // day_of_era 306 and mp 10, which gives 1601-01-01.
  int64_t z = days_from_1601 - 134774 + 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t day_of_era = z - era * 146097;
  int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  // mp is the month counted from March, 0-11. Values 10 and 11 are January and February of the
  // next year, hence the +1 on the year.
  int64_t mp = (5 * day_of_year + 2) / 153;
  *day = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
  *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *year = year_of_era + era * 400 + (*month <= 2);
}

Result<uint64_t> TicksFromSystemTime(const SYSTEMTIME& st) {
  // wDayOfWeek is neither checked nor used; the date alone sets the day.
  if (st.wYear < 1601 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
      st.wDay > DaysInMonth(st.wYear, st.wMonth) || st.wHour > 23 || st.wMinute > 59 ||
      st.wSecond > 59 || st.wMilliseconds > 999)
    return Error{ERROR_INVALID_PARAMETER};
  uint64_t days = static_cast<uint64_t>(DaysFrom1601(st.wYear, st.wMonth, st.wDay));
  return days * kTicksPerDay +
         ((st.wHour * 60ull + st.wMinute) * 60ull + st.wSecond) * kTicksPerSecond +
         st.wMilliseconds * kTicksPerMillisecond;
}

SYSTEMTIME SystemTimeFromTicks(uint64_t ticks) {
  SYSTEMTIME st{};
  // ticks is unsigned, so days is never negative and the date is never before 1601.
  int64_t days = static_cast<int64_t>(ticks / kTicksPerDay);
  uint64_t rest = ticks % kTicksPerDay;
  int64_t year;
  int month, day;
  CivilFromDays(days, &year, &month, &day);
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  // SYSTEMTIME counts Sunday as 0, so day 0 gives 1.
  st.wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
  st.wHour = static_cast<WORD>(rest / (3600 * kTicksPerSecond));
  st.wMinute = static_cast<WORD>(rest / (60 * kTicksPerSecond) % 60);
  st.wSecond = static_cast<WORD>(rest / kTicksPerSecond % 60);
  st.wMilliseconds = static_cast<WORD>(rest / kTicksPerMillisecond % 1000);
  return st;
}

// The host's offset of local time from UTC at that moment, in ticks.
int64_t LocalOffsetTicks(uint64_t utc_ticks) {
  // Times before 1970 give negative Unix seconds, which the signed arithmetic keeps.
  time_t seconds = static_cast<time_t>((static_cast<int64_t>(utc_ticks) -
                                        static_cast<int64_t>(kUnixEpochTicks)) /
                                       static_cast<int64_t>(kTicksPerSecond));
  tm local;
  // If the host cannot convert the moment, local time is taken to equal UTC.
  if (!localtime_r(&seconds, &local)) return 0;
  // tm_gmtoff is seconds east of UTC, so it is added to UTC to get local time.
  return static_cast<int64_t>(local.tm_gmtoff) * static_cast<int64_t>(kTicksPerSecond);
}

}  // namespace
}  // namespace ce

using namespace ce;

// Truncated to 32 bits, the count wraps back to 0 about every 49.7 days.
extern "C" DWORD GetTickCount() { return static_cast<DWORD>(MonotonicMilliseconds()); }

extern "C" void Sleep(DWORD dwMilliseconds) {
  constexpr DWORD kForever = 0xFFFFFFFFu;  // INFINITE: even virtual time cannot pass that
  // With the test clock on, a finite sleep advances virtual time at once instead of waiting; the
  // yield gives other threads a chance to see the new time.
  if (TestClock::Enabled() && dwMilliseconds != kForever) {
    TestClock::Advance(dwMilliseconds);
    std::this_thread::yield();
    return;
  }
  if (dwMilliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  timespec wait{static_cast<time_t>(dwMilliseconds / 1000),
                static_cast<long>(dwMilliseconds % 1000) * 1'000'000L};
  // When nanosleep is interrupted it writes the time left into wait, so the loop resumes with the
  // remainder until the full period has passed.
  while (nanosleep(&wait, &wait) != 0) {
  }
}

extern "C" void GetSystemTime(LPSYSTEMTIME lpSystemTime) {
  if (lpSystemTime) *lpSystemTime = SystemTimeFromTicks(SystemTimeNow());
}

extern "C" void GetLocalTime(LPSYSTEMTIME lpSystemTime) {
  if (!lpSystemTime) return;
  // The offset is taken at the current UTC moment, so the daylight saving in force now is the one
  // applied.
  uint64_t utc = SystemTimeNow();
  *lpSystemTime = SystemTimeFromTicks(static_cast<uint64_t>(static_cast<int64_t>(utc) + LocalOffsetTicks(utc)));
}

extern "C" BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime) {
  if (!lpSystemTime || !lpFileTime) return Fail(ERROR_INVALID_PARAMETER);
  Result<uint64_t> ticks = TicksFromSystemTime(*lpSystemTime);
  if (!ticks) return Fail(ticks.error());
  // The 64-bit count is split into two 32-bit halves, the low half first.
  lpFileTime->dwLowDateTime = static_cast<DWORD>(*ticks);
  lpFileTime->dwHighDateTime = static_cast<DWORD>(*ticks >> 32);
  return TRUE;
}

extern "C" BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime) {
  if (!lpFileTime || !lpSystemTime) return Fail(ERROR_INVALID_PARAMETER);
  uint64_t ticks = (static_cast<uint64_t>(lpFileTime->dwHighDateTime) << 32) | lpFileTime->dwLowDateTime;
  if (ticks > kLastFileTime) return Fail(ERROR_INVALID_PARAMETER);
  *lpSystemTime = SystemTimeFromTicks(ticks);
  return TRUE;
}
