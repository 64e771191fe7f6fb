#pragma once
// Clocks and sleeping. The millisecond clock is 32-bit and wraps after about 49.7 days,
// like the system clock the program was designed around: measure spans with ElapsedMs,
// whose unsigned subtraction stays right across the wrap.
#include <cstdint>

namespace platform {

// Milliseconds of a monotonic clock, truncated to 32 bits.
uint32_t MonotonicMs();

// The millisecond clock the library's timing reads (stopwatches, animation delays). It is
// MonotonicMs unless a source is set; tests set one to step time by hand. Null restores
// the monotonic clock. The source may be read from any thread.
typedef uint32_t (*TimeSource)();
void SetTimeSource(TimeSource source);
uint32_t TimeMs();

// Span from `from` to `to` on the 32-bit clock, correct across one wrap.
inline uint32_t ElapsedMs(uint32_t from, uint32_t to)
{
  return to - from;
}

// Calendar time with milliseconds.
struct WallTime {
  int year = 0, month = 0, day = 0;  // month 1..12, day 1..31
  int dayOfWeek = 0;                 // 0 = Sunday
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};
WallTime LocalTime();
WallTime UtcTime();

void SleepMs(uint32_t ms);

}  // namespace platform
