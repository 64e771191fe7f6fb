/*
 * Serves a millisecond tick from the steady clock or an installed replacement, and calendar time
 * broken down from one reading of the system's real-time clock.
 */
#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace platform {

uint32_t MonotonicMs()
{
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  // Keeps the low 32 bits: 4294967296 ms reads as 0.
  return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

namespace {
std::atomic<TimeSource> g_clock_source{nullptr};
}  // namespace

void SetTimeSource(TimeSource source)
{
  g_clock_source.store(source);
}

uint32_t TimeMs()
{
  // Loaded once, so a source cleared by another thread between the test and the call cannot become
  // a null call.
  TimeSource source = g_clock_source.load();
  return source ? source() : MonotonicMs();
}

namespace {
WallTime Convert(bool local)
{
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm t{};
  time_t secs = ts.tv_sec;
  if (local)
    localtime_r(&secs, &t);
  else
    gmtime_r(&secs, &t);
  WallTime w;
  w.year = t.tm_year + 1900;
  w.month = t.tm_mon + 1;
  w.day = t.tm_mday;
  w.dayOfWeek = t.tm_wday;
  w.hour = t.tm_hour;
  w.minute = t.tm_min;
  w.second = t.tm_sec;
  // Cut, not rounded: 999999999 ns gives 999, never 1000.
  w.millisecond = static_cast<int>(ts.tv_nsec / 1000000);
  return w;
}
}  // namespace

WallTime LocalTime()
{
  return Convert(true);
}
WallTime UtcTime()
{
  return Convert(false);
}

void SleepMs(uint32_t ms)
{
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace platform
