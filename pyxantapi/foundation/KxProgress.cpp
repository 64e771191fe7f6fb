#include "KxProgress.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "KxFormatArgs_p.h"
#include "KxString.h"

namespace {

// Results far outside 0-100 (a caller's garbage) must not reach an int conversion that
// overflows; they saturate instead.
int SaturateToInt(double value)
{
  if (value >= double(INT_MAX)) return INT_MAX;
  if (value <= double(INT_MIN)) return INT_MIN;
  return int(value);
}

}  // namespace

KxProgress::KxProgress()
{
  SetClassName("KxProgress");
}

KxProgress::~KxProgress() = default;

void KxProgress::SetProgress(int) {}

bool KxProgress::IsAborted()
{
  return false;
}

void KxProgress::SetMessage(const KxString&) {}

int KxProgress::MapPercent(int p) const
{
  if (m_iRangeStart == 0 && m_iRangeEnd == 100) return p;
  // Single precision on purpose: the rounding of the reported percentages is part of
  // what the status bar shows.
  float span = float(double(m_iRangeEnd) - double(m_iRangeStart));  // no int overflow
  float scaled = span * (float(p) / 100.0f) + 0.5f;
  double whole = std::trunc(double(scaled)) + double(m_iRangeStart);
  return SaturateToInt(whole);
}

void KxProgressSetPercent(KxProgress* progress, int percent)
{
  if (!progress) return;
  progress->SetProgress(progress->MapPercent(percent));
}

void KxProgressSetStep(KxProgress* progress, int i, int n)
{
  if (!progress) return;
  // In 64 bits: readers count past 21 million items, where i * 100 would overflow an int.
  int64_t scaled = int64_t(i) * 100;
  int p = 100;
  if (n != 0 && scaled >= 0) p = SaturateToInt(double(scaled / n));
  progress->SetProgress(progress->MapPercent(p));
}

bool KxProgressSetPercentAndCheckAbort(KxProgress* progress, int percent)
{
  if (!progress) return false;
  if (progress->IsAborted()) return true;
  progress->SetProgress(progress->MapPercent(percent));
  return false;
}

bool KxProgressIsAborted(KxProgress* progress)
{
  return progress ? progress->IsAborted() : false;
}

void KxProgressMessage(KxProgress* progress, const KxString& message)
{
  if (progress) progress->SetMessage(message);
}

void KxProgressMessageF(KxProgress* progress, const char16_t* format, ...)
{
  if (!progress) return;
  KX_FORMAT_VARARGS(text, format);
  progress->SetMessage(text);
}

void KxProgressBeginSubRange(KxProgress* progress, KxProgressRange& saved, int startPercent,
                             int endPercent)
{
  if (!progress) {
    saved = KxProgressRange(0, 100);
    return;
  }
  KxProgressRange current = progress->GetRange();
  // Both ends map through the current range before it changes.
  int end = progress->MapPercent(endPercent);
  int start = progress->MapPercent(startPercent);
  progress->m_iRangeStart = start;
  progress->m_iRangeEnd = end;
  ++progress->m_iNesting;
  saved = current;
}

void KxProgressBeginSubRange(KxProgress* progress, KxProgressRange& saved,
                             const KxProgressRange& percents)
{
  KxProgressBeginSubRange(progress, saved, percents.m_iStart, percents.m_iEnd);
}

void KxProgressEndSubRange(KxProgress* progress, const KxProgressRange& saved)
{
  if (!progress) return;
  progress->m_iRangeStart = saved.m_iStart;
  progress->m_iRangeEnd = saved.m_iEnd;
  --progress->m_iNesting;
}

int KxProgressGetNesting(KxProgress* progress)
{
  return progress ? progress->GetNesting() : 0;
}
