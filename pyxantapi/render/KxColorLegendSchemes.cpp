// The fifteen colouring schemes of the colour legend: a continuous colour per relative
// position, the colour stops of interpolated legends, the default above and below
// colours, and the fixed colour lists of schemes 0 and 1 for small level counts.
#include <cmath>

#include "KxColorLegend.h"
#include "KxMath.h"

namespace {

// An array type cannot be assigned, so colours are copied through kxcls_Copy; an entry of a list
// decays to the byte pointer that the helpers take.
typedef unsigned char kxcls_RGB[3];

const kxcls_RGB kxcls_kBlue = {0, 0, 255}, kxcls_kCyan = {0, 255, 255}, kxcls_kGreen = {0, 255, 0},
                kxcls_kYellow = {255, 255, 0}, kxcls_kRed = {255, 0, 0},
                kxcls_kWhite = {255, 255, 255};

// GetSchemeColor and CreateInterpolatedLevels both pass over this list with the literal last index
// 10 (11 and 3 for the two lists below), so a change of length must be made in both places too.
const kxcls_RGB kxcls_kList11[11] = {
    {0, 0, 0},     {16, 80, 79},  {27, 159, 155},  {96, 213, 87},   {170, 234, 37}, {240, 215, 16},
    {255, 167, 0}, {255, 64, 17}, {252, 137, 125}, {255, 200, 200}, {255, 255, 255}};
const kxcls_RGB kxcls_kList12[12] = {{0, 0, 0},     {18, 0, 130},  {95, 0, 142},   {159, 0, 146},
                                     {193, 6, 135}, {225, 48, 65}, {240, 86, 0},   {240, 126, 0},
                                     {255, 166, 0}, {255, 205, 0}, {255, 237, 94}, {255, 255, 255}};
const kxcls_RGB kxcls_kList13[4] = {{0, 0, 0}, {218, 20, 5}, {210, 210, 30}, {218, 218, 218}};

// Fixed level colours of scheme 0 for 1..13 levels, lowest level first, one list after
// the other (list n starts at entry n (n - 1) / 2).
const kxcls_RGB kxcls_kFixed[91] = {
    // 1
    {0, 0, 255},
    // 2
    {0, 0, 255},
    {255, 0, 0},
    // 3
    {0, 0, 255},
    {0, 255, 0},
    {255, 0, 0},
    // 4
    {0, 0, 255},
    {0, 255, 255},
    {255, 255, 0},
    {255, 0, 0},
    // 5
    {0, 0, 255},
    {0, 255, 255},
    {0, 255, 0},
    {255, 255, 0},
    {255, 0, 0},
    // 6
    {0, 0, 255},
    {0, 185, 255},
    {0, 255, 255},
    {0, 255, 0},
    {255, 186, 0},
    {255, 0, 0},
    // 7
    {0, 0, 255},
    {0, 185, 255},
    {0, 255, 255},
    {0, 255, 0},
    {255, 255, 0},
    {255, 186, 0},
    {255, 0, 0},
    // 8
    {0, 0, 255},
    {0, 120, 255},
    {0, 200, 255},
    {0, 255, 255},
    {0, 255, 0},
    {255, 255, 0},
    {255, 185, 0},
    {255, 0, 0},
    // 9
    {0, 0, 255},
    {0, 120, 255},
    {0, 200, 255},
    {0, 255, 255},
    {0, 255, 0},
    {255, 255, 0},
    {255, 200, 0},
    {255, 120, 0},
    {255, 0, 0},
    // 10
    {0, 0, 255},
    {0, 100, 255},
    {0, 160, 255},
    {0, 210, 255},
    {0, 255, 255},
    {0, 255, 0},
    {255, 255, 0},
    {255, 200, 0},
    {255, 120, 0},
    {255, 0, 0},
    // 11
    {0, 0, 255},
    {0, 100, 255},
    {0, 160, 255},
    {0, 210, 255},
    {0, 255, 255},
    {0, 255, 0},
    {255, 255, 0},
    {255, 210, 0},
    {255, 160, 0},
    {255, 100, 0},
    {255, 0, 0},
    // 12
    {0, 0, 255},
    {0, 90, 255},
    {0, 140, 255},
    {0, 180, 255},
    {0, 220, 255},
    {0, 255, 255},
    {0, 255, 0},
    {255, 255, 0},
    {255, 210, 0},
    {255, 160, 0},
    {255, 100, 0},
    {255, 0, 0},
    // 13
    {0, 0, 255},
    {0, 90, 255},
    {0, 140, 255},
    {0, 180, 255},
    {0, 220, 255},
    {0, 255, 255},
    {0, 255, 0},
    {255, 255, 0},
    {255, 220, 0},
    {255, 180, 0},
    {255, 140, 0},
    {255, 90, 0},
    {255, 0, 0}};

// Above and below colours of each scheme.
const kxcls_RGB kxcls_kAbove[15] = {
    {255, 0, 0},   {0, 0, 255},     {255, 255, 255}, {0, 0, 0},       {255, 0, 0},
    {0, 0, 255},   {0, 255, 0},     {255, 0, 0},     {255, 255, 255}, {255, 0, 0},
    {255, 255, 0}, {255, 255, 255}, {255, 255, 255}, {218, 218, 218}, {255, 255, 255}};
// Indexed by scheme number like the table above. Scheme 14 has white in both tables, so there only
// the alphas tell below from above.
const kxcls_RGB kxcls_kBelow[15] = {{0, 0, 255},   {255, 0, 0}, {0, 0, 0},      {255, 255, 255},
                                    {0, 0, 255},   {255, 0, 0}, {0, 0, 255},    {255, 255, 0},
                                    {0, 255, 255}, {0, 255, 0}, {255, 0, 0},    {0, 0, 0},
                                    {0, 0, 0},     {0, 0, 0},   {255, 255, 255}};

// A channel computed in float, truncated toward zero into a byte. Rounding can leave a
// computed channel a hair outside 0..255; those are held to the byte range rather than
// converted out of range.
unsigned char kxcls_T(float v)
{
  // Written as a negated test so that NaN, which fails every comparison, gives 0 and never reaches
  // the cast.
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<unsigned char>(v);
}

void kxcls_Set(unsigned char* rgb, float r, float g, float b)
{
  rgb[0] = kxcls_T(r);
  rgb[1] = kxcls_T(g);
  rgb[2] = kxcls_T(b);
}

void kxcls_Copy(unsigned char* to, const unsigned char* from)
{
  to[0] = from[0];
  to[1] = from[1];
  to[2] = from[2];
}

// The quadratic pieces of schemes 0 and 1 with the single-precision constants they
// are defined with.
float kxcls_RisingQuadratic(float t)
{
  // A parabola that is 0 at t = 0 and reaches its peak of 255 at t = 0.35, where the next piece
  // takes over. At t = 0.175 it gives 191.25, stored as 191.
  return (1.0f / (0.35f * 0.35f)) * t * (t - 0.7f) * -255.0f;
}
float kxcls_FallingQuadratic(float t)
{
  // The mirror piece: about 255 at t = 0.65, falling ever faster to about 0 at t = 1. Rounding can
  // push either end slightly past the byte range, which kxcls_T absorbs.
  return ((t - 0.65f) * (t - 0.65f) - 0.12250002f) * 8.163264f * -255.0f;
}

// Interpolates linearly between neighbouring list entries. k is the last index, not the count, and
// t must already lie in 0..1, since i is not checked. With kxcls_kList13, k = 3 and t = 0.5, n is
// 1.5, so the result lies halfway between entries 1 and 2: {214, 115, 17}.
void kxcls_ListColor(const kxcls_RGB* list, int k, float t, unsigned char* rgb)
{
  const float n = t * float(k);
  const int i = int(std::floor(n));
  // At t = 1, i is already k; j stays there instead of reading one entry past the list.
  const int j = i < k ? i + 1 : i;
  const float f = n - std::floor(n);
  for (int c = 0; c < 3; c++)
    rgb[c] = kxcls_T(float(list[i][c]) + float(int(list[j][c]) - int(list[i][c])) * f);
}

}  // namespace

namespace {

// Truncation toward zero; a ramp over an empty interval (or far outside it) gives no
// number an int can hold, and such a result reads as 0 rather than being converted.
int kxcls_Trunc(float v)
{
  // 2147483520 is the largest float below 2^31; the int maximum itself would round up to 2^31 as a
  // float and let an unconvertible value through. NaN fails both comparisons and gives 0.
  return v > -2147483520.0f && v < 2147483520.0f ? int(v) : 0;
}

}  // namespace

// The result is not held to 0..255: for 0..10, x = 5 rising gives 127, but x = 20 gives 510 rising
// and -255 falling. Callers that need a byte must limit it themselves.
int KxColorRampLinear(float from, float to, float x, bool rising)
{
  const float f = (x - from) / (to - from);
  return kxcls_Trunc(rising ? f * 255.0f : (1.0f - f) * 255.0f);
}

// Both curves are flat at their 255 end: rising runs from 0 at from to 255 at to, falling from 255
// to 0. For 0..10 and x = 5 either one gives 191, where the linear ramp gives 127. Outside the
// interval the parabola simply continues, without limits.
int KxColorRampQuadratic(float from, float to, float x, bool rising)
{
  const float l = to - from, d = x - from;
  if (rising) return kxcls_Trunc((1.0f / (l * l)) * d * (d - 2.0f * l) * -255.0f);
  return kxcls_Trunc((d * d - l * l) * (1.0f / (l * l)) * -255.0f);
}

// SetColoring stores any number unchecked, so code that picks colours goes through here; an
// unknown number colours as scheme 0 while the member keeps its value.
int KxColorLegend::EffectiveScheme() const
{
  return m_iColoring >= 0 && m_iColoring < kNumSchemes ? m_iColoring : 0;
}

// An unknown scheme leaves both outputs untouched, so the caller must preset them. Either pointer
// may be null.
void KxColorLegend::GetSchemeAboveBelowColors(int scheme, unsigned char* above,
                                              unsigned char* below)
{
  if (scheme < 0 || scheme >= kNumSchemes) return;
  if (above) kxcls_Copy(above, kxcls_kAbove[scheme]);
  if (below) kxcls_Copy(below, kxcls_kBelow[scheme]);
}

// Scheme 14 fades from transparent to opaque white, so the below side continues its transparent
// end.
void KxColorLegend::GetSchemeAboveBelowAlphas(int scheme, unsigned char* above,
                                              unsigned char* below)
{
  if (above) *above = 255;
  if (below) *below = scheme == 14 ? 0 : 255;
}

// Positions outside 0..1 take the colour of the nearer end. The alpha is optional and stays 255
// except in scheme 14; rgb is required.
void KxColorLegend::GetSchemeColor(float t, unsigned char* rgb, unsigned char* alpha)
{
  if (alpha) *alpha = 255;
  if (!(t > 0.0f)) t = 0.0f;  // NaN too
  if (t > 1.0f) t = 1.0f;
  switch (EffectiveScheme()) {
    case 0:
    case 1:
      // Blue to cyan, to green, to yellow, to red, with one channel moving per piece. At t = 0.425
      // the second piece is half done and gives {0, 255, 127}, which scheme 1 turns into {127,
      // 255, 0}.
      if (t < 0.35f)
        kxcls_Set(rgb, 0, kxcls_RisingQuadratic(t), 255);
      else if (t < 0.5f)
        kxcls_Set(rgb, 0, 255, (1.0f - (t - 0.35f) / 0.15f) * 255.0f);
      else if (t < 0.65f)
        kxcls_Set(rgb, (t - 0.5f) / 0.14999998f * 255.0f, 255, 0);
      else
        kxcls_Set(rgb, 255, kxcls_FallingQuadratic(t), 0);
      // The reverted rainbow is the same with red and blue exchanged.
      if (EffectiveScheme() == 1) {
        const unsigned char red = rgb[0];
        rgb[0] = rgb[2];
        rgb[2] = red;
      }
      break;
    case 2:
      kxcls_Set(rgb, t * 255.0f, t * 255.0f, t * 255.0f);
      break;
    case 3: {
      const float v = (1.0f - t) * 255.0f;
      kxcls_Set(rgb, v, v, v);
      break;
    }
    case 4:
      kxcls_Set(rgb, t * 255.0f, 0, (1.0f - t) * 255.0f);
      break;
    case 5:
      kxcls_Set(rgb, (1.0f - t) * 255.0f, 0, t * 255.0f);
      break;
    case 6:
      kxcls_Set(rgb, 0, t * 255.0f, (1.0f - t) * 255.0f);
      break;
    case 7:
      kxcls_Set(rgb, 255, (1.0f - t) * 255.0f, 0);
      break;
    case 8:
      // Four equal quarters through cyan, blue, red, yellow and white. At t = 0.375, u is 0.5 and
      // the colour is {127, 0, 127}.
      if (t < 0.25f)
        kxcls_Set(rgb, 0, (1.0f - 4.0f * t) * 255.0f, 255);
      else if (t < 0.5f) {
        const float u = 4.0f * (t - 0.25f);
        kxcls_Set(rgb, u * 255.0f, 0, (1.0f - u) * 255.0f);
      } else if (t < 0.75f)
        kxcls_Set(rgb, 255, 4.0f * (t - 0.5f) * 255.0f, 0);
      else
        kxcls_Set(rgb, 255, 255, 4.0f * (t - 0.75f) * 255.0f);
      break;
    case 9:
      if (t < 0.5f)
        kxcls_Set(rgb, 2.0f * t * 255.0f, 255, 0);
      else
        kxcls_Set(rgb, 255, (1.0f - 2.0f * (t - 0.5f)) * 255.0f, 0);
      break;
    case 10:
      kxcls_Set(rgb, 255, t * 255.0f, 0);
      break;
    case 11:
      kxcls_ListColor(kxcls_kList11, 10, t, rgb);
      break;
    case 12:
      kxcls_ListColor(kxcls_kList12, 11, t, rgb);
      break;
    case 13:
      kxcls_ListColor(kxcls_kList13, 3, t, rgb);
      break;
    case 14:
      kxcls_Copy(rgb, kxcls_kWhite);
      // The position shows only in the alpha, so a caller that passes null gets plain white for
      // every t.
      if (alpha) *alpha = kxcls_T(t * 255.0f);
      break;
  }
}

void KxColorLegend::GetFixedLevelColor(int index, int count, unsigned char* rgb) const
{
  const int scheme = EffectiveScheme();
  // rgb keeps its old contents when no fixed list applies.
  if ((scheme != 0 && scheme != 1) || count < 1 || count > 13 || index < 0 || index >= count)
    return;
  // Scheme 1 has no lists of its own; it reads those of scheme 0 from the far end.
  const int entry = scheme == 0 ? index : count - 1 - index;
  // For 4 levels the list starts at 4 * 3 / 2 = 6, so index 1 reads entry 7, cyan; in scheme 1 it
  // reads entry 8, yellow.
  kxcls_Copy(rgb, kxcls_kFixed[count * (count - 1) / 2 + entry]);
}

// With a fixed list the index decides and value is ignored; otherwise value decides and the index
// plays no part. The fixed path does not write alpha, so the caller should preset it.
void KxColorLegend::GetLevelColor(int index, int count, float value, unsigned char* rgb,
                                  bool normalize, unsigned char* alpha)
{
  const int scheme = EffectiveScheme();
  if (count <= 13 && (scheme == 0 || scheme == 1)) {
    GetFixedLevelColor(index, count, rgb);
    return;
  }
  float t = value;
  if (normalize) {
    const float length = m_range.GetLength();
    // Avoids dividing by an empty range; rgb and alpha are then left as they were. For a range of
    // 10..30, value 15 becomes t = 0.25.
    if (KxIsZero(length)) return;
    t = (value - m_range.min) / length;
  }
  GetSchemeColor(t, rgb, alpha);
}

// Discards the existing levels, including individually specified colours, and enters the scheme's
// stops in ascending order. The last stop uses the range maximum itself, so that rounding cannot
// put it beside the end.
void KxColorLegend::CreateInterpolatedLevels()
{
  m_aLevels.SetSize(0);
  const float lo = m_range.min, hi = m_range.max, length = m_range.GetLength();
  unsigned char rgb[3];
  switch (EffectiveScheme()) {
    case 0:
    case 1: {
      // The extra stops at 12.5 and 87.5 approximate the curved pieces of GetSchemeColor by
      // straight ones, so the two differ between ends: at 12.5 percent the green is 128 here and
      // 149 there.
      const float percent[7] = {0.0f, 12.5f, 35.0f, 50.0f, 65.0f, 87.5f, 100.0f};
      const kxcls_RGB stops[7] = {{0, 0, 255},   {0, 128, 255}, {0, 255, 255}, {0, 255, 0},
                                  {255, 255, 0}, {255, 128, 0}, {255, 0, 0}};
      // The percentages are symmetric about 50, so reading the stops backwards is enough to mirror
      // the legend.
      const bool mirrored = EffectiveScheme() == 1;
      for (int i = 0; i < 7; i++) {
        const float v = i == 0 ? lo : (i == 6 ? hi : lo + length / 100.0f * percent[i]);
        SetColorAtValue(v, stops[mirrored ? 6 - i : i], 255);
      }
      break;
    }
    case 8: {
      const unsigned char* stops[4] = {kxcls_kCyan, kxcls_kBlue, kxcls_kRed, kxcls_kYellow};
      SetColorAtValue(lo, stops[0], 255);
      for (int i = 1; i < 4; i++) SetColorAtValue(lo + length * 0.25f * float(i), stops[i], 255);
      SetColorAtValue(hi, kxcls_kWhite, 255);
      break;
    }
    case 9:
      SetColorAtValue(lo, kxcls_kGreen, 255);
      SetColorAtValue(lo + length * 0.5f, kxcls_kYellow, 255);
      SetColorAtValue(hi, kxcls_kRed, 255);
      break;
    case 11:
    case 12:
    case 13: {
      const int scheme = EffectiveScheme();
      const kxcls_RGB* list =
          scheme == 11 ? kxcls_kList11 : (scheme == 12 ? kxcls_kList12 : kxcls_kList13);
      const int k = scheme == 11 ? 10 : (scheme == 12 ? 11 : 3);
      for (int i = 0; i <= k; i++)
        SetColorAtValue(i == k ? hi : lo + length * float(i) / float(k), list[i], 255);
      break;
    }
    case 14:
      SetColorAtValue(lo, kxcls_kWhite, 0);
      SetColorAtValue(hi, kxcls_kWhite, 255);
      break;
    // These schemes are linear in t over their whole length, so two stops reproduce them.
    default:  // 2..7 and 10: the two ends of the continuous colours
      GetSchemeColor(0.0f, rgb, nullptr);
      SetColorAtValue(lo, rgb, 255);
      GetSchemeColor(1.0f, rgb, nullptr);
      SetColorAtValue(hi, rgb, 255);
      break;
  }
}

// Recolours the existing levels without moving their boundaries; false only when there are none.
bool KxColorLegend::UpdateLevelColors(bool reverse, bool keepSpecified)
{
  const int n = m_aLevels.GetSize();
  if (n == 0) return false;
  const int scheme = EffectiveScheme();
  unsigned char rgb[3] = {0, 0, 0}, alpha = 255;
  // A single level has no relative position, as n - 1 would be a zero divisor. Scheme 1 needs its
  // own red because the one-entry fixed list holds blue, whichever end it is read from.
  if (n == 1) {
    if (scheme == 0)
      kxcls_Copy(rgb, kxcls_kBlue);
    else if (scheme == 1)
      kxcls_Copy(rgb, kxcls_kRed);
    else
      GetSchemeColor(0.0f, rgb, nullptr);
    KxColorLegendLevel& level = m_aLevels[0];
    level.SetColor(rgb, 255);
    level.ClearColorSpecified();
    return true;
  }
  if (reverse) {
    unsigned char t[3];
    kxcls_Copy(t, m_belowColor);
    kxcls_Copy(m_belowColor, m_aboveColor);
    kxcls_Copy(m_aboveColor, t);
  }
  for (int i = 0; i < n; i++) {
    KxColorLegendLevel& level = m_aLevels[i];
    // A skipped level still counts in n and in the positions, so the others get the same colours
    // as if it were not specified.
    if (keepSpecified && level.IsColorSpecified()) continue;
    // With 5 levels of scheme 4 reversed, level 0 takes p = 4, t = 1 and becomes red instead of
    // blue.
    const int p = reverse ? n - 1 - i : i;
    if (n <= 13 && (scheme == 0 || scheme == 1)) {
      GetFixedLevelColor(p, n, rgb);
      alpha = 255;
    } else
      GetSchemeColor(float(p) / float(n - 1), rgb, &alpha);
    level.SetColor(rgb, alpha);
    // Must follow SetColor, so that the level ends up unmarked and a later pass with keepSpecified
    // may recolour it.
    level.ClearColorSpecified();
  }
  m_bNeedsUpdate = true;
  return true;
}

void KxColorLegend::SetColoring(int scheme, bool setAboveBelow)
{
  // Stored first, because the level colouring below reads the scheme from the member.
  m_iColoring = scheme;
  if (setAboveBelow) {
    // These presets are what an unknown scheme number ends up with: opaque black on both sides.
    unsigned char above[3] = {0, 0, 0}, below[3] = {0, 0, 0}, aboveAlpha = 255, belowAlpha = 255;
    GetSchemeAboveBelowColors(scheme, above, below);
    GetSchemeAboveBelowAlphas(scheme, &aboveAlpha, &belowAlpha);
    SetAboveColor(above, aboveAlpha);
    SetBelowColor(below, belowAlpha);
  }
  // Interpolated legends get new stops, since their number depends on the scheme; in level mode
  // the levels stay and those with a specified colour keep it.
  if (m_iLegendMode != MODE_LEVELS)
    CreateInterpolatedLevels();
  else
    UpdateLevelColors(false, true);
}
