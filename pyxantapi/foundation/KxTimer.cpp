#include "KxTimer.h"

#include "KxString.h"
#include "KxTimer_p.h"
#include "KxTrace.h"
#include "platform/Clock.h"

namespace {

unsigned int ReadClock()
{
  return platform::TimeMs();
}

}  // namespace

void KxTimerSetClock(unsigned int (*clock)())
{
  platform::SetTimeSource(clock);
}

// --- KxTime --------------------------------------------------------------------------

void KxTime::SetNow(bool local)
{
  platform::WallTime t = local ? platform::LocalTime() : platform::UtcTime();
  year = t.year;
  month = t.month;
  day = t.day;
  hour = t.hour;
  minute = t.minute;
  second = t.second;
  millisecond = t.millisecond;
}

int KxTime::Compare(const KxTime& o) const
{
  const int a[7] = {year, month, day, hour, minute, second, millisecond};
  const int b[7] = {o.year, o.month, o.day, o.hour, o.minute, o.second, o.millisecond};
  for (int i = 0; i < 7; i++)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

KxString KxTime::ToISOText() const
{
  return KxString::Formatted("%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute,
                             second);
}

// --- KxTimer -------------------------------------------------------------------------
// The 1 ms timer-period request of the original clock has no counterpart here: the
// monotonic clock already has millisecond resolution.

KxTimer::KxTimer(bool start, bool highResolution) : m_highResolution(highResolution)
{
  if (start) Start();
}

KxTimer::~KxTimer() = default;

unsigned int KxTimer::Read() const
{
  return ReadClock();
}

void KxTimer::Start()
{
  unsigned int now = Read();
  if (m_highResolution)
    m_startTime = m_lapTime = now;
  else
    m_clockStart = m_clockLap = int(now);
}

unsigned int KxTimer::StartLap()
{
  unsigned int now = Read();
  if (m_highResolution) {
    m_lapTime = now;
    return now;
  }
  m_clockLap = int(now);
  return 0;
}

unsigned int KxTimer::GetElapsed() const
{
  unsigned int now = Read();
  if (m_highResolution) return now - m_startTime;
  // Whole seconds only, as the process clock of the low-resolution mode was read.
  return (now - unsigned(m_clockStart)) / 1000u * 1000u;
}

unsigned int KxTimer::GetLapElapsed(bool restartLap)
{
  unsigned int now = Read();
  unsigned int elapsed =
      m_highResolution ? now - m_lapTime : (now - unsigned(m_clockLap)) / 1000u * 1000u;
  if (restartLap) StartLap();
  return elapsed;
}

float KxTimer::GetElapsedSeconds() const
{
  return float(GetElapsed()) / 1000.0f;
}

float KxTimer::GetLapSeconds(bool restartLap)
{
  return float(GetLapElapsed(restartLap)) / 1000.0f;
}

KxString KxTimer::GetElapsedText() const
{
  return KxString::Formatted("%3.3f", double(GetElapsedSeconds()));
}

void KxTimer::PrintElapsed() const
{
  KxTraceMessage("Time used: %dms", int(GetElapsed()));
}

unsigned int KxTimer::GetTime()
{
  return ReadClock();
}

void KxTimer::Sleep(int ms)
{
  if (ms > 0) platform::SleepMs(unsigned(ms));
}
