/*
 * Chooses an axis's tick marks and keeps its range in step with the data. Callers set the ends
 * directly, or empty the automatic ends and widen them with data; ComputeTicks then rounds the
 * automatic ends, picks the step and writes the texts. Changing flags, step, scale or widening the
 * range doesn't refresh the ticks, so ComputeTicks must run afterwards. Range, step and first tick
 * are held in data units, while nice numbers are sought in displayed units.
 */
#include "KxPlotAxis.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "KxMath.h"

namespace {

// Matches the limit of 98 in ComputeTicks: 98 whole steps, one rounded-up step and the first tick
// make 100.
constexpr int kxplotaxis_MaxTicks = 100;

// 1, 2, 5 or 10 times a power of ten, at least x. The power is taken in double precision
// from single-precision exponents, the way the tick rule has always rounded.
float kxplotaxis_Nice(float x)
{
  // A zero or negative length gives 0, which ComputeTicks meets as a zero step and answers by
  // clearing the ticks.
  if (x < 0.0f || std::fabs(x) < 1e-30f) return 0.0f;
  const float e = std::floor(std::log10(x));
  const double p = std::pow(10.0, double(e));
  const double ratio = double(x) / p;
  // For x = 30, p is 10 and the ratio 3, so m is 5 and the result 50.
  const double m = ratio <= 1.0 ? 1.0 : ratio <= 2.0 ? 2.0 : ratio <= 5.0 ? 5.0 : 10.0;
  return float(m * p);
}

bool kxplotaxis_Finite(float v)
{
  return std::isfinite(v);
}

}  // namespace

int KxPlotTruncate(float v)
{
  if (!(v == v)) return 0;
  // 2147483520 is the largest float below 2^31. Casting a float beyond the int range is undefined,
  // so both ends are caught before the cast.
  if (v >= 2147483520.0f) return INT_MAX;
  if (v <= -2147483648.0f) return INT_MIN;
  return int(v);
}

void KxPlotCopyColor(unsigned char* to, const unsigned char* from)
{
  if (!from) return;
  for (int i = 0; i < 3; i++) to[i] = from[i];
}

// One channel more than 5 apart is enough to keep the colour. 254, 254, 254 against 255, 255, 255
// is close and becomes 1, 1, 1.
void KxPlotContrastColor(const unsigned char* rgb, const unsigned char* against, unsigned char* out)
{
  bool close = true;
  for (int i = 0; i < 3; i++)
    if (std::abs(int(rgb[i]) - int(against[i])) > 5) close = false;
  for (int i = 0; i < 3; i++) out[i] = close ? static_cast<unsigned char>(~rgb[i]) : rgb[i];
}

KxPlotAxis::KxPlotAxis()
{
  SetClassName("KxPlotAxis");
}

KxPlotAxis::~KxPlotAxis() = default;

void KxPlotAxis::SetTitle(const KxString& title)
{
  m_title = title;
  m_changed = true;
}

// The automatic flag stays as it is, so with an automatic minimum ComputeTicks may still round the
// value down to a whole step.
void KxPlotAxis::SetMinimum(float value)
{
  m_range.min = value;
  m_changed = true;
  ComputeTicks();
}

void KxPlotAxis::SetMaximum(float value)
{
  m_range.max = value;
  m_changed = true;
  ComputeTicks();
}

// Both ends are stored before the ticks are computed, so moving from 0..5 to 10..20 never passes
// through a reversed range.
void KxPlotAxis::SetRange(float min, float max)
{
  m_range.Set(min, max);
  ComputeTicks();
}

void KxPlotAxis::ResetAutoRange()
{
  // The ends are left inverted so that the first value compared with them replaces them.
  if (m_autoMin) m_range.min = 1e30f;
  if (m_autoMax) m_range.max = -1e30f;
}

// With both ends automatic and just reset, a first value of 5 gives the range 5 to 5.
void KxPlotAxis::WidenAutoMinimum(float value)
{
  if (!m_autoMin) return;
  if (value < m_range.min) m_range.min = value;
  if (value > m_range.max) m_range.max = value;
}

void KxPlotAxis::WidenAutoMaximum(float value)
{
  if (!m_autoMax) return;
  if (value < m_range.min) m_range.min = value;
  if (value > m_range.max) m_range.max = value;
}

bool KxPlotAxis::IncludeRange(const KxFloatRange& range)
{
  if (!range.IsValid()) return false;
  const KxFloatRange before = m_range;
  if (m_autoMin && range.min < m_range.min) m_range.min = range.min;
  if (m_autoMax && range.max > m_range.max) m_range.max = range.max;
  return m_range != before;
}

// Scale, offset, step and the present ticks are kept.
void KxPlotAxis::ResetScaling()
{
  m_range.Reset();
  m_crossValue = 0.0f;
  m_firstTick = 0.0f;
  m_showTickTexts = m_showTicks = m_showGrid = m_showTitle = true;
  m_autoMin = m_autoMax = m_autoStep = true;
  m_crossAtZero = m_includeZero = m_crossAtFirstTick = m_alignTicks = m_minMaxTexts = m_fixed =
      false;
}

float KxPlotAxis::GetCrossValueInRange(const KxFloatRange& otherRange) const
{
  float v = m_crossValue;
  if (v < otherRange.min) v = otherRange.min;
  if (v > otherRange.max) v = otherRange.max;
  return v;
}

void KxPlotAxis::SetCrossValue(float value)
{
  m_crossValue = value;
  m_changed = true;
}

void KxPlotAxis::GetScaleOffset(float* scale, float* offset) const
{
  if (scale) *scale = m_scale;
  if (offset) *offset = m_offset;
}

// Existing ticks keep the old mapping until ComputeTicks runs.
void KxPlotAxis::SetScaleOffset(float scale, float offset)
{
  m_scale = scale;
  m_offset = offset;
}

float KxPlotAxis::GetTickValue(int index) const
{
  // Repeated addition gives the same rounding as the text loop; index times step could differ in
  // the last digits. The index isn't checked against the tick count.
  float v = m_firstTick;
  for (int i = 0; i < index; i++) v += m_step;
  return v;
}

void KxPlotAxis::ClearTicks()
{
  m_tickCount = 0;
  m_tickTexts.Free();
  m_minText = KxString();
  m_maxText = KxString();
}

void KxPlotAxis::ComputeTicks()
{
  const float scale = m_scale;
  const float offset = m_offset;
  // d turns a data value into a displayed one, r turns it back.
  auto d = [scale, offset](float v) { return v * scale + offset; };
  auto r = [scale, offset](float w) { return (w - offset) / scale; };

  KxFloatRange& range = m_range;
  if (range.min > KX_FLOAT_UNDEFINED_LIMIT || range.max > KX_FLOAT_UNDEFINED_LIMIT ||
      (range.min == 1e30f && range.max == -1e30f))
    range.SetZero();
  // Reversed ends collapse to the minimum: 5..2 becomes 5..5, which is widened further down.
  if (range.min > range.max) range.max = range.min;

  // A zero scale makes every step displayed as 0, and the doubling below would never
  // bring the count down; non-finite input has no ticks to show either.
  if (scale == 0.0f || !kxplotaxis_Finite(scale) || !kxplotaxis_Finite(offset) ||
      !kxplotaxis_Finite(m_step) || !kxplotaxis_Finite(range.min) ||
      !kxplotaxis_Finite(range.max)) {
    ClearTicks();
    return;
  }

  // A step that isn't positive turns automatic steps on, and the flag stays on.
  if (!(m_step > 0.0f)) {
    m_autoStep = true;
    m_step = 1.0f / scale;
  }

  if (m_includeZero) {
    const float zero = r(0.0f);
    if (zero < range.min) range.min = zero;
    if (zero > range.max) range.max = zero;
  }

  // Equal ends would give a zero length and no step. At scale 1 and offset 0, 0..0 becomes 0..1
  // and 5..5 becomes 4.5..5.5.
  if (KxFloatEqual(range.min, range.max)) {
    if (range.max == r(0.0f)) {
      range.max = r(1.0f);
    } else {
      range.max += std::fabs(d(range.max)) * 0.1f / scale;
      range.min -= std::fabs(d(range.min)) * 0.1f / scale;
    }
  }

  const float length = range.max - range.min;
  if (m_autoStep)
    m_step = kxplotaxis_Nice(length / 10.0f * scale) / scale;
  else if (m_step > length)
    m_step = length;

  float s = m_step * scale;
  if (!kxplotaxis_Finite(s) || s == 0.0f || !kxplotaxis_Finite(length)) {
    ClearTicks();
    return;
  }

  if (m_autoMin && !m_fixed) {
    const float dmin = d(range.min);
    // Truncation goes towards zero, so a negative minimum needs one more step down: -2.5 with step
    // 1 gives -2, then -3.
    const int k = KxPlotTruncate(dmin / s);
    float m = float(k) * s;
    if (m > dmin) m -= s;
    range.min = r(m);
  }

  m_firstTick = range.min;
  // The first tick moves up to a whole step while the range stays: a minimum of 2.5 with step 1
  // starts the ticks at 3.
  if (m_alignTicks && !KxFloatEqual(range.min, r(0.0f))) {
    const float dmin = d(range.min);
    const int k = KxPlotTruncate(dmin / s);
    float m = float(k) * s;
    if (dmin > m) m += s;
    m_firstTick = r(m);
  }

  const float dfirst = d(m_firstTick);
  auto count = [&](float step) {
    return std::fabs(step) < 1e-30f ? INT_MAX : KxPlotTruncate((d(range.max) - dfirst) / step);
  };
  int n = count(s);
  bool doubled = false;
  // A range of 0..1000 with step 1 doubles to 16, where 62 steps fit.
  while (n > 98) {
    s *= 2.0f;
    if (!kxplotaxis_Finite(s)) {
      ClearTicks();
      return;
    }
    n = count(s);
    doubled = true;
  }

  const float dmax = d(range.max);
  if (m_autoMax && !m_fixed) {
    float t = float(n) * s + dfirst;
    // For 0.3..7.2 the step is 1 and the minimum 0; 7 whole steps end below 7.2, so an eighth
    // makes the maximum 8.
    if (dmax > t && !KxFloatEqual(dmax, t)) {
      n += 1;
      t += s;
    }
    range.max = r(t);
  } else {
    // Tries one step more and keeps it only if it lands on the end, which saves the last tick when
    // the quotient truncates just short of a whole number.
    n += 1;
    const float t = float(n) * s + dfirst;
    if (t > dmax && !KxFloatEqual(t, dmax)) n -= 1;
  }

  // The wider step also replaces one set by the caller, so that GetTickValue agrees with the
  // texts.
  if (doubled) m_step = s / scale;

  int ticks = n + 1;
  if (ticks > kxplotaxis_MaxTicks) ticks = kxplotaxis_MaxTicks;
  if (ticks < 0) ticks = 0;
  m_tickCount = ticks;

  m_tickTexts.Free();
  // Adding up steps can miss zero slightly; at step 0.1 a leftover of 3E-08 is below 0.0001 and
  // prints as 0.
  const float tiny = m_step * scale * 0.001f;
  float v = m_firstTick;
  for (int i = 0; i < ticks; i++) {
    const float shown = v * scale + offset;
    m_tickTexts.Add(std::fabs(shown) < tiny ? KxString::Formatted("%.5G", 0.0)
                                            : KxString::Formatted("%.5G", double(shown)));
    v += m_step;
  }
  // Taken from the array, so the count can't exceed the texts that GetTickText may index.
  m_tickCount = m_tickTexts.GetCount();

  if (m_minMaxTexts) {
    m_minText = KxString::Formatted("%.5G", double(d(range.min)));
    m_maxText = KxString::Formatted("%.5G", double(d(range.max)));
  }
}
