/*
 * Keeps the range, the ordered levels and the end colours of a colour legend in step while callers
 * edit them, and copies them to and from property groups. Editing methods change the levels or
 * colours and raise m_bNeedsUpdate, many of them together with m_bModified through SetBothFlags;
 * Update then rebuilds the colour table and after it the texture. SplitLevelAt is the building
 * block of SetLevelStep, on which SetSteppedLevels and SetAnchoredLevels rest after clearing the
 * list. Sets and parts legends also resize their ramp and colour table when a level count is set
 * outright. Reading a settings group depends on order: the mode comes first, the single properties
 * next and the range last.
 */
#include "KxColorLegend.h"

#include <cmath>
#include <new>

#include "KxAPIPropertyIDs.h"
#include "KxArray.h"
#include "KxColor.h"
#include "KxMath.h"
#include "KxPropertyGroupAPI.h"
#include "KxRGBImage.h"

namespace {

const char* const kColorLegendFile = "KxOColorLegend";
// Counts that arrive in settings groups (files) are held to these bounds.
const int kColorLegendMaxLevels = 100000;

void kxcl_CopyRGB(unsigned char* to, const unsigned char* from)
{
  to[0] = from[0];
  to[1] = from[1];
  to[2] = from[2];
}

KxColor3ub kxcl_Color3ub(const unsigned char* rgb)
{
  return KxColor3ub(rgb[0], rgb[1], rgb[2]);
}

void kxcl_FromColor3ub(unsigned char* rgb, const KxColor3ub& c)
{
  rgb[0] = c.r;
  rgb[1] = c.g;
  rgb[2] = c.b;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// KxColorLegendLevel

KxColorLegendLevel::KxColorLegendLevel()
    : m_topColor{255, 255, 255},
      m_ubTopAlpha(255),
      m_bottomColor{255, 255, 255},
      m_ubBottomAlpha(255),
      m_range(0.0f, 1.0f),
      m_fSize(-1.0f),
      m_bColorSpecified(false),
      m_iLevelID(-1)
{}

// Equal colours at both ends give the level one flat colour over its whole interval.
void KxColorLegendLevel::SetColor(const unsigned char* rgb, unsigned char alpha)
{
  SetTopColor(rgb, alpha);
  SetBottomColor(rgb, alpha);
}

void KxColorLegendLevel::SetTopColor(const unsigned char* rgb, unsigned char alpha)
{
  kxcl_CopyRGB(m_topColor, rgb);
  m_ubTopAlpha = alpha;
  m_bColorSpecified = true;
}

void KxColorLegendLevel::SetBottomColor(const unsigned char* rgb, unsigned char alpha)
{
  kxcl_CopyRGB(m_bottomColor, rgb);
  m_ubBottomAlpha = alpha;
  m_bColorSpecified = true;
}

bool KxColorLegendLevel::ApplyPropertyGroup(const KxPropertyGroup& group)
{
  // Each getter receives the present value as its fallback, so a property the group lacks writes
  // the old value back.
  kxcl_FromColor3ub(m_topColor, group.GetColor3ub(KX_PC_LL_TOP_COLOR, kxcl_Color3ub(m_topColor)));
  kxcl_FromColor3ub(m_bottomColor,
                    group.GetColor3ub(KX_PC_LL_BOTTOM_COLOR, kxcl_Color3ub(m_bottomColor)));
  m_range.min = group.GetFloat(KX_PF_LL_RANGE_MIN, m_range.min);
  m_range.max = group.GetFloat(KX_PF_LL_RANGE_MAX, m_range.max);
  m_fSize = group.GetFloat(KX_PF_LL_SIZE, m_fSize);
  m_iLevelID = group.GetInt(KX_PI_LL_LEVEL_ID, m_iLevelID);
  m_sName = group.GetString(KX_PS_LL_LEVEL_NAME, m_sName);
  m_ubTopAlpha = static_cast<unsigned char>(group.GetInt(KX_PI_LL_TOP_ALPHA, m_ubTopAlpha));
  m_ubBottomAlpha =
      static_cast<unsigned char>(group.GetInt(KX_PI_LL_BOTTOM_ALPHA, m_ubBottomAlpha));
  // A level that comes from stored settings keeps its colours through re-colouring.
  m_bColorSpecified = true;
  return true;
}

bool KxColorLegendLevel::GetPropertyGroup(KxPropertyGroupAPI* group, int frameSetID, int legendType,
                                          const KxResultID& resultID, int levelIndex) const
{
  if (!group) return false;
  group->SetClass(KX_CT_COLOR_LEGEND_LEVEL);
  // The first four IDs match the path of the legend's own settings group; the fifth tells the
  // levels of one legend apart.
  group->SetObjectID(0, frameSetID);
  group->SetObjectID(1, legendType);
  group->SetObjectID(2, resultID.first);
  group->SetObjectID(3, resultID.second);
  group->SetObjectID(4, levelIndex);
  // The setter stands to the left of "&& ok" in the lines below so that it still runs after an
  // earlier failure. Written the other way round, the first failure would skip the remaining
  // properties.
  bool ok = group->SetColor3ub(KX_PC_LL_TOP_COLOR, kxcl_Color3ub(m_topColor), true);
  ok = group->SetColor3ub(KX_PC_LL_BOTTOM_COLOR, kxcl_Color3ub(m_bottomColor), true) && ok;
  ok = group->SetFloat(KX_PF_LL_RANGE_MIN, m_range.min, true) && ok;
  ok = group->SetFloat(KX_PF_LL_RANGE_MAX, m_range.max, true) && ok;
  ok = group->SetFloat(KX_PF_LL_SIZE, m_fSize, true) && ok;
  ok = group->SetBool(KX_PB_LL_COLOR_SPECIFIED, m_bColorSpecified, true) && ok;
  ok = group->SetInt(KX_PI_LL_LEVEL_ID, m_iLevelID, true) && ok;
  ok = group->SetString(KX_PS_LL_LEVEL_NAME, m_sName, true) && ok;
  ok = group->SetInt(KX_PI_LL_TOP_ALPHA, m_ubTopAlpha, true) && ok;
  ok = group->SetInt(KX_PI_LL_BOTTOM_ALPHA, m_ubBottomAlpha, true) && ok;
  return ok;
}

// ---------------------------------------------------------------------------------------
// Construction

KxColorLegend::KxColorLegend()
    : m_sAboveText("Above"), m_sBelowText("Below"), m_sUndefinedText("Undefined")
{
  SetClassName("KxColorLegend");
  // Without an image the legend still works as far as its tables go; it is never drawn
  // textured and answers the undefined colour where the texture would be read.
  m_pImage = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxRGBImage();
  if (m_pImage)
    KxRefCountClass::AddRef(m_pImage);
  else
    KxReportAllocError("KxColorLegend::KxColorLegend()", kColorLegendFile, __LINE__);
  // Virtual, but called during construction it runs this class's version, even when the object
  // under construction is of a derived class. The levels must exist before Update, which builds
  // the tables.
  CreateInterpolatedLevels();
  Update();
}

KxColorLegend::~KxColorLegend()
{
  // The image is reference counted, so the legend gives back its one reference instead of deleting
  // it. The two tables are plain arrays, and delete[] does nothing for one that is null.
  KxRefCountClass::Release(m_pImage);
  delete[] m_pubColorTable;
  delete[] m_pfTexCoords;
}

int GetDisplayMode(const KxColorLegend* legend)
{
  return legend ? legend->GetDisplayMode() : 2;
}

bool KxColorLegend::Update()
{
  // An empty list in levels mode counts as success, but m_bNeedsUpdate stays set, so a call after
  // levels have been added still does the building.
  if (m_iLegendMode == MODE_LEVELS && m_aLevels.GetSize() == 0) return true;
  if (!UpdateColorTable()) return false;
  // The colour table is built before the texture. Parts legends stop after the table: the
  // short-circuit keeps UpdateTexture from being called for them.
  if (m_iLegendType != TYPE_PARTS && !UpdateTexture()) return false;
  m_bNeedsUpdate = false;
  return true;
}

// ---------------------------------------------------------------------------------------
// Plain settings with side effects

void KxColorLegend::SetAboveColor(const unsigned char* rgb, unsigned char alpha)
{
  kxcl_CopyRGB(m_aboveColor, rgb);
  m_ubAboveAlpha = alpha;
  // Raises the rebuild flag alone; m_bModified stays as it was. SetBelowColor and
  // SetUndefinedColor do the same.
  m_bNeedsUpdate = true;
}

void KxColorLegend::SetBelowColor(const unsigned char* rgb, unsigned char alpha)
{
  kxcl_CopyRGB(m_belowColor, rgb);
  m_ubBelowAlpha = alpha;
  m_bNeedsUpdate = true;
}

void KxColorLegend::SetUndefinedColor(const unsigned char* rgb)
{
  kxcl_CopyRGB(m_undefinedColor, rgb);
  m_bNeedsUpdate = true;
}

void KxColorLegend::SetLegendType(int type)
{
  // Setting the same type again must not raise the flags, as that would force a rebuild for
  // nothing.
  if (type == m_iLegendType) return;
  m_iLegendType = type;
  SetBothFlags();
}

void KxColorLegend::SetMaxNumTickMarks(int count)
{
  if (count >= 1) m_iMaxNumTickMarks = count;
}

void KxColorLegend::SetDrawPosition(float x, float y)
{
  m_drawPosition[0] = x;
  m_drawPosition[1] = y;
}

void KxColorLegend::SetDrawSize(float w, float h)
{
  m_drawSize[0] = w;
  m_drawSize[1] = h;
}

void KxColorLegend::SetNumInterpContLevels(int count)
{
  // Stored as given. The clamping to 1..GetMaxRampTexels() takes place in ApplyPropertyGroup, not
  // here.
  m_iNumInterpContLevels = count;
  SetBothFlags();
}

// The constant term comes first in the argument list. With a constant of 32 and a factor of 1.8,
// ScaleValue turns 100 into 212. No flag is raised, and the range and the levels keep their
// unscaled values.
void KxColorLegend::SetUserScaling(float constantTerm, float firstDegreeTerm)
{
  m_fScaleConstantTerm = constantTerm;
  m_fScaleFirstDegreeTerm = firstDegreeTerm;
}

void KxColorLegend::GetUserScaling(float* constantTerm, float* firstDegreeTerm) const
{
  if (constantTerm) *constantTerm = m_fScaleConstantTerm;
  if (firstDegreeTerm) *firstDegreeTerm = m_fScaleFirstDegreeTerm;
}

int KxColorLegend::GetImageChangeCount() const
{
  return m_pImage ? m_pImage->GetChangeCount() : 0;
}

// ---------------------------------------------------------------------------------------
// Range, scale and mode

bool KxColorLegend::SetRange(const KxFloatRange& range, bool remapLevels)
{
  // Both ends are copied because the corrections below may move them, and because the caller may
  // pass m_range itself. What is compared, stored and used for remapping is the corrected pair.
  float lo = range.min, hi = range.max;
  if (KxFloatEqual(lo, hi)) {
    // A field of one value gets a narrow band around it, so that the labels read that
    // value: a range to twice it or to 1 would show values that occur nowhere. The band
    // is just wide enough that the two ends no longer compare equal.
    const float v = 0.5f * lo + 0.5f * hi;
    // The band scales with the value: (5, 5) becomes about 4.99995 to 5.00005, while (0, 0)
    // becomes -1e-6 to 1e-6, since a relative width would vanish at zero. Halving each end before
    // adding keeps the midpoint of two very large values from overflowing.
    const float d = KxIsZero(v) ? 1e-6f : std::fabs(v) * 1e-5f;
    lo = v - d;
    hi = v + d;
  }
  // A logarithm needs positive ends. A range of -5 to 10 becomes 1e-30 to 10; one of -5 to 0 has
  // no positive part and is replaced by 1e-10 to 1. This follows the equal-ends step, which can
  // itself push the lower end below zero.
  if (m_bLogarithmicMode && lo < 1e-30f) {
    if (hi < 1e-30f)
      lo = 1e-10f, hi = 1.0f;
    else
      lo = 1e-30f;
  }
  // The test is exact and uses the corrected ends, so passing (5, 5) twice returns false the
  // second time, leaving flags and levels untouched.
  if (lo == m_range.min && hi == m_range.max) return false;

  // The old minimum and length are taken before m_range is overwritten, because the remapping
  // needs both scales. Going from 0..10 to 100..200, a level 2..4 becomes 120..140. An old length
  // of zero skips the remapping, which divides by it.
  const float oldMin = m_range.min, oldLength = m_range.GetLength();
  if (remapLevels && oldLength != 0.0f) {
    const double newLength = double(hi - lo);
    for (int i = 0; i < m_aLevels.GetSize(); i++) {
      KxFloatRange& r = m_aLevels[i].m_range;
      r.min = float(double(r.min - oldMin) / double(oldLength) * newLength) + lo;
      r.max = float(double(r.max - oldMin) / double(oldLength) * newLength) + lo;
    }
  }
  m_range.Set(lo, hi);
  // In logarithmic mode the levels are laid out afresh over the new range, which replaces the
  // linearly remapped bounds computed above.
  if (m_bLogarithmicMode) MakeRegularLevels();
  SetBothFlags();
  return true;
}

bool KxColorLegend::SetLogarithmicMode(bool on, bool apply)
{
  if (on == m_bLogarithmicMode) return false;
  // The flag must change before SetRange runs, because SetRange corrects a range without positive
  // ends only while logarithmic mode is on.
  m_bLogarithmicMode = on;
  if (apply) {
    SetRange(m_range, true);
    // Needed in addition to SetRange, which returns early when the range already fits and lays out
    // levels only in logarithmic mode. Switching back to linear therefore also gives levels of
    // equal width here.
    MakeRegularLevels();
  }
  SetBothFlags();
  return true;
}

void KxColorLegend::ClearLevels()
{
  // Scalar legends keep ramp and table here, as their size is not tied to the level count in this
  // code. For the other types the image object stays and gives up its contents, and a table for
  // zero level colours is left.
  if (!IsScalar()) {
    if (m_pImage) m_pImage->Free();
    m_iRampTexels = 0;
    SetNumLevelColors(0);
  }
  SetBothFlags();
  m_aLevels.SetSize(0);
}

void KxColorLegend::SetLevelMode(int mode)
{
  if (mode == m_iLegendMode) return;
  m_iLegendMode = mode;
  // Leaving levels mode discards the current levels: the scheme's colour stops take their place.
  // Entering it starts from ten regular levels instead.
  if (mode != MODE_LEVELS) {
    CreateInterpolatedLevels();
    return;
  }
  ClearLevels();
  if (!IsScalar()) {
    // Sets and parts legends hold one ramp texel and one level colour per level, so both sizes
    // must match the ten levels made below.
    SetRampTexels(10);
    SetNumLevelColors(10);
  }
  SetBothFlags();
  if (m_aLevels.SetSize(10)) {
    MakeRegularLevels();
    // The arguments mean not reversed, and keep colours marked as specified. Freshly made levels
    // carry no such mark and take their colours from the scheme.
    UpdateLevelColors(false, true);
  }
}

bool KxColorLegend::SetNumLevels(int count, bool regular)
{
  // An unchanged count is a no-op unless regular spacing is asked for; then the bounds are laid
  // out again even though the count stays.
  if (count == m_aLevels.GetSize() && !regular) return true;
  if (!IsScalar()) {
    SetRampTexels(count);
    SetNumLevelColors(count);
  }
  SetBothFlags();
  // When the list cannot be resized, the flags are already up and the ramp and table of a sets or
  // parts legend have already been sized for the new count.
  if (!m_aLevels.SetSize(count)) return false;
  if (regular) MakeRegularLevels();
  UpdateLevelColors(false, true);
  return true;
}

void KxColorLegend::MakeRegularLevels()
{
  const int count = m_aLevels.GetSize();
  if (count == 0) return;
  if (!m_bLogarithmicMode) {
    // Running sums, so that neighbouring bounds stay exactly equal.
    const float step = m_range.GetLength() / float(count);
    // Both sums start one step apart and grow by the same step, so one level's upper bound is the
    // same float as the next one's lower bound. Over 0..10 with 4 levels the step is 2.5, giving
    // 0..2.5 up to 7.5..10.
    float lo = m_range.min, hi = m_range.min + step;
    for (int i = 0; i < count; i++) {
      m_aLevels[i].m_range.Set(lo, hi);
      lo += step;
      hi += step;
    }
    return;
  }
  // Needs both range ends above zero, which SetRange sees to while logarithmic mode is on. The
  // levels are equally wide in the exponent: 1..1000 with 3 levels gives d = 1 and the intervals
  // 1..10, 10..100 and 100..1000. A shared bound comes from the same expression on both sides, so
  // neighbours meet exactly.
  const float logMin = std::log10(m_range.min);
  const double d = double(std::log10(m_range.max) - logMin) / double(count);
  for (int i = 0; i < count; i++)
    m_aLevels[i].m_range.Set(float(std::pow(10.0, double(i) * d + double(logMin))),
                             float(std::pow(10.0, double(i + 1) * d + double(logMin))));
}

// ---------------------------------------------------------------------------------------
// Levels

void KxColorLegend::SetLevel(int index, const KxColorLegendLevel& level)
{
  // Replaces the whole level, including its range, size, ID and name. The index is not checked.
  m_aLevels[index] = level;
  SetBothFlags();
}

namespace {

// Builds a level identified by its ID rather than by a value interval. The range stays at the
// default 0..1 and the size at -1, so GetLevelSize gives such levels a height of 1 each. SetColor
// also marks the colour as specified, which protects it from re-colouring by the scheme.
KxColorLegendLevel kxcl_NamedLevel(int levelID, const KxString& name, const unsigned char* rgb)
{
  KxColorLegendLevel level;
  level.SetColor(rgb, 255);
  level.SetLevelID(levelID);
  level.SetName(name);
  return level;
}

}  // namespace

void KxColorLegend::SetLevel(int index, int levelID, const KxString& name, const unsigned char* rgb)
{
  // The old level's range and size are lost as well, since a newly built level overwrites it.
  // Unlike the overload above, this one leaves m_bModified alone.
  m_aLevels[index] = kxcl_NamedLevel(levelID, name, rgb);
  m_bNeedsUpdate = true;
}

bool KxColorLegend::AddLevel(const KxColorLegendLevel& level)
{
  SetBothFlags();
  // A negative result from Add counts as failure; the flags have been raised by then.
  return m_aLevels.Add(level) >= 0;
}

bool KxColorLegend::AddLevel(int levelID, const KxString& name, const unsigned char* rgb)
{
  return AddLevel(kxcl_NamedLevel(levelID, name, rgb));
}

// Mind the argument order: the top colour and maximum come before the bottom colour and minimum,
// the reverse of SetRange(lo, hi).
bool KxColorLegend::AddLevel(const unsigned char* topRGB, float max, const unsigned char* bottomRGB,
                             float min)
{
  KxColorLegendLevel level;
  level.SetTopColor(topRGB, 255);
  level.SetBottomColor(bottomRGB, 255);
  level.SetRange(min, max);
  return AddLevel(level);
}

bool KxColorLegend::InsertLevel(int index, int levelID, const KxString& name,
                                const unsigned char* rgb)
{
  // A negative index inserts at the front, and one at or past the end appends. With 3 levels, both
  // 3 and 7 append.
  if (index < 0) index = 0;
  if (index >= m_aLevels.GetSize()) return AddLevel(levelID, name, rgb);
  SetBothFlags();
  return m_aLevels.InsertAt(index, kxcl_NamedLevel(levelID, name, rgb));
}

void KxColorLegend::RemoveLevel(int index)
{
  m_aLevels.RemoveAt(index);
  SetBothFlags();
}

bool KxColorLegend::SplitLevelAt(float value)
{
  if (!m_range.Contains(value)) return false;
  // The ends of the range are bounds already, so there is nothing to split and the call succeeds.
  // On an empty list this means that no level is made, which SetLevelStep handles in its branch
  // for fewer than two levels.
  if (KxFloatEqual(value, m_range.min) || KxFloatEqual(value, m_range.max)) return true;
  if (m_aLevels.GetSize() == 0) {
    KxColorLegendLevel lower, upper;
    lower.SetRange(m_range.min, value);
    upper.SetRange(value, m_range.max);
    if (m_aLevels.Add(lower) >= 0) m_aLevels.Add(upper);
  } else {
    for (int i = 0; i < m_aLevels.GetSize(); i++) {
      if (!m_aLevels[i].m_range.Contains(value)) continue;
      // The new upper part has default colours and no specified mark, so UpdateLevelColors below
      // colours it from the scheme, while the lower part keeps its colours if they were specified.
      KxColorLegendLevel upper;
      upper.SetRange(value, m_aLevels[i].m_range.max);
      // The lower part is shortened only once the insertion has succeeded; otherwise the level
      // goes on covering its full interval and no gap opens. Splitting 4..10 at 6 gives 4..6 and
      // 6..10.
      if (m_aLevels.InsertAt(i + 1, upper)) m_aLevels[i].m_range.max = value;
      break;
    }
  }
  UpdateLevelColors(false, true);
  SetBothFlags();
  return true;
}

bool KxColorLegend::SplitLevelsAt(KxFloatArray values)
{
  // Stops at the first value outside the range; the splits made before it stay.
  for (int i = 0; i < values.GetCount(); i++)
    if (!SplitLevelAt(values[i])) return false;
  SetBothFlags();
  return true;
}

bool KxColorLegend::SetColorAtValue(float value, const unsigned char* rgb, unsigned char alpha)
{
  if (!m_range.Contains(value)) return false;
  if (m_aLevels.GetSize() == 0) {
    KxColorLegendLevel lower, upper;
    // With no levels yet, the given colour is joined to the below and above colours at the range
    // ends. A value at one end needs a single level; a value in between needs two that meet in the
    // given colour.
    if (KxFloatEqual(value, m_range.min)) {
      lower.SetRange(m_range.min, m_range.max);
      lower.SetBottomColor(rgb, alpha);
      lower.SetTopColor(m_aboveColor, m_ubAboveAlpha);
      m_aLevels.Add(lower);
    } else if (KxFloatEqual(value, m_range.max)) {
      lower.SetRange(m_range.min, m_range.max);
      lower.SetBottomColor(m_belowColor, m_ubBelowAlpha);
      lower.SetTopColor(rgb, alpha);
      m_aLevels.Add(lower);
    } else {
      lower.SetRange(m_range.min, value);
      lower.SetBottomColor(m_belowColor, m_ubBelowAlpha);
      lower.SetTopColor(rgb, alpha);
      upper.SetRange(value, m_range.max);
      upper.SetBottomColor(rgb, alpha);
      upper.SetTopColor(m_aboveColor, m_ubAboveAlpha);
      if (m_aLevels.Add(lower) >= 0) m_aLevels.Add(upper);
    }
  } else {
    for (int i = 0; i < m_aLevels.GetSize(); i++) {
      KxColorLegendLevel& level = m_aLevels[i];
      // A value on an inner bound belongs to two levels: it is the maximum of one and the minimum
      // of the next. Colouring both ends keeps the colour continuous there.
      if (KxFloatEqual(level.m_range.min, value)) {
        level.SetBottomColor(rgb, alpha);
      } else if (KxFloatEqual(level.m_range.max, value)) {
        // The scan goes on: the next level may start at this bound.
        level.SetTopColor(rgb, alpha);
      } else if (level.m_range.Contains(value)) {
        // The value lies inside the level, which is cut so that both parts meet in the given
        // colour. A level 0..10 from blue to red, given green at 5, becomes blue to green and
        // green to red. The upper part must take the old top colour before the insertion, since
        // the reference may dangle afterwards and the lower part's top colour is then overwritten.
        KxColorLegendLevel upper;
        upper.SetRange(value, level.m_range.max);
        upper.SetBottomColor(rgb, alpha);
        upper.SetTopColor(level.m_topColor, level.m_ubTopAlpha);
        if (m_aLevels.InsertAt(i + 1, upper)) {
          KxColorLegendLevel& lower = m_aLevels[i];  // the list may have moved
          lower.m_range.max = value;
          lower.SetTopColor(rgb, alpha);
        }
        m_bNeedsUpdate = true;
        return true;
      }
    }
  }
  SetBothFlags();
  return true;
}

bool KxColorLegend::SetLevelStep(float step)
{
  // Written as a negated comparison so that NaN is rejected along with zero and negative steps.
  if (!(step > 0.0f)) return false;
  if (m_aLevels.GetSize() < 2) {
    // A step below the resolution of the values would never move on.
    for (float v = m_range.min + step; v < m_range.max - 0.01f * step; v += step) {
      SplitLevelAt(v);
      if (v + step == v) break;
    }
    return true;
  }
  if (m_aLevels.GetSize() > 2) {
    if (!IsScalar()) {
      SetRampTexels(2);
      SetNumLevelColors(2);
    }
    SetBothFlags();
    if (m_aLevels.SetSize(2)) UpdateLevelColors(false, true);
  }
  // The bound between the first two levels is the fixed point, and steps go out from it both ways.
  // In the range 0..10 with two levels meeting at 4, a step of 3 adds 7 and then 1, so the levels
  // at the ends may be narrower than the step.
  const float anchor = m_aLevels[1].m_range.min;
  for (float v = anchor + step; v < m_range.max; v += step) {
    SplitLevelAt(v);
    if (v + step == v) break;
  }
  for (float v = anchor - step; v > m_range.min; v -= step) {
    SplitLevelAt(v);
    if (v - step == v) break;
  }
  return true;
}

bool KxColorLegend::SetSteppedLevels(float anchor, float step)
{
  // The list must be empty before the split: the split then leaves two levels meeting at the
  // anchor, which is the state from which SetLevelStep counts outward.
  ClearLevels();
  // An anchor outside the range moves by whole steps, which keeps the grid it defines. With range
  // 0..10 and step 3, an anchor of 20 moves 4 steps to 8, and one of -5 moves 2 steps to 1. If the
  // step is wider than the range the anchor can jump across it; the Contains test then returns
  // false, with the levels already cleared.
  if (anchor > m_range.max)
    anchor -= (std::floor((anchor - m_range.max) / step) + 1.0f) * step;
  else if (anchor < m_range.min)
    anchor += (std::floor((m_range.min - anchor) / step) + 1.0f) * step;
  if (!m_range.Contains(anchor) || !SplitLevelAt(anchor) || !SetLevelStep(step)) return false;
  SetBothFlags();
  return true;
}

bool KxColorLegend::SetAnchoredLevels(float anchor, int count)
{
  m_range.Clamp(anchor);
  const float length = m_range.GetLength();
  // One level has no inner bound: no step fits, which a step of the largest float says
  // without dividing by zero.
  const float step = count == 1 ? KX_FLOAT_UNDEFINED : length / float(count - 1);
  ClearLevels();
  if (!SplitLevelAt(anchor) || !SetLevelStep(step)) return false;
  // The first try divides by count - 1 because an anchor inside the range usually leaves a partial
  // level at each end: range 0..10, count 5 and anchor 3 give bounds at 0.5, 3, 5.5 and 8, so five
  // levels. An anchor at 0 has no partial level and yields only four, so the second try uses
  // length / count, here 2, and gives five.
  if (m_aLevels.GetSize() != count) {
    ClearLevels();
    if (!SplitLevelAt(anchor) || !SetLevelStep(length / float(count))) return false;
  }
  SetBothFlags();
  return true;
}

float KxColorLegend::GetLevelStep() const
{
  const int count = m_aLevels.GetSize();
  if (count < 2) return m_range.GetLength();
  if (count == 2) return GetLevelSize(0);
  // The first and last levels may be cut short by the range, so the comparison covers the inner
  // ones alone. Level sizes 1, 3, 3 and 2 give a step of 3. Two levels have no inner one, and the
  // first level's size is returned.
  const float s = GetLevelSize(1);
  for (int i = 2; i <= count - 2; i++)
    if (!KxFloatEqual(GetLevelSize(i), s)) return KX_FLOAT_UNDEFINED;
  return s;
}

float KxColorLegend::GetLevelSize(int index) const
{
  const KxColorLegendLevel& level = m_aLevels[index];
  // An explicit size wins over the interval length, and an interval without positive length counts
  // as 1, so the result is above zero in each case. Named levels without a value interval of their
  // own can thus still be given a height.
  if (level.m_fSize > 0.0f) return level.m_fSize;
  const float length = level.m_range.GetLength();
  return length > 0.0f ? length : 1.0f;
}

float KxColorLegend::GetTotalLevelSize(bool drawnOnly) const
{
  int count = m_aLevels.GetSize();
  // Counts from the first level on, so the limit leaves out levels at the upper end of the list.
  if (drawnOnly && m_iMaxNumDrawLevels < count) count = m_iMaxNumDrawLevels;
  float total = 0.0f;
  for (int i = 0; i < count; i++) total += GetLevelSize(i);
  return total;
}

bool KxColorLegend::FindLevel(float value, KxColorLegendLevel* out, int* index) const
{
  for (int i = 0; i < m_aLevels.GetSize(); i++) {
    // The first matching level in list order wins. Either output may be null, and both stay
    // untouched when no level contains the value.
    if (!m_aLevels[i].m_range.Contains(value)) continue;
    if (out) *out = m_aLevels[i];
    if (index) *index = i;
    return true;
  }
  return false;
}

bool KxColorLegend::GetLevelIDs(KxIntArray* ids) const
{
  const int count = m_aLevels.GetSize();
  // Succeeds without looking at ids, which may then even be null; an array passed in keeps its old
  // contents, so callers should go by GetNumLevels().
  if (count == 0) return true;
  if (!ids || !ids->Resize(count, -1, true)) return false;
  for (int i = 0; i < count; i++) (*ids)[i] = m_aLevels[i].m_iLevelID;
  return true;
}

unsigned short KxColorLegend::GetLevelCodeByID(int levelID) const
{
  // The first level with the ID wins when IDs repeat: a match at index 2 gives code 5. An unknown
  // ID gives 0, the undefined code.
  for (int i = 0; i < m_aLevels.GetSize(); i++)
    if (m_aLevels[i].m_iLevelID == levelID) return GetLevelCode(i);
  return 0;
}

void KxColorLegend::SetEqualLevelSizes()
{
  for (int i = 0; i < m_aLevels.GetSize(); i++) m_aLevels[i].m_fSize = 1.0f;
}

void KxColorLegend::SetAboveBelowFromLevels()
{
  const int count = m_aLevels.GetSize();
  if (count == 0) return;
  kxcl_CopyRGB(m_belowColor, m_aLevels[0].m_bottomColor);
  kxcl_CopyRGB(m_aboveColor, m_aLevels[count - 1].m_topColor);
  // Only the colours come from the end levels. Both alphas become opaque, whatever the alphas of
  // those levels are.
  m_ubBelowAlpha = m_ubAboveAlpha = 255;
  m_bNeedsUpdate = true;
}

// ---------------------------------------------------------------------------------------
// Settings groups

bool KxColorLegend::GetPropertyGroup(KxPropertyGroupAPI* group, int frameSetID)
{
  if (!group) return false;
  KxPropertyGroupAPI& g = *group;
  g.SetClass(KX_CT_COLOR_LEGEND_SETTINGS);
  g.SetObjectID(0, frameSetID);
  g.SetObjectID(1, m_iLegendType);
  g.SetObjectID(2, m_resultID.first);
  g.SetObjectID(3, m_resultID.second);
  bool ok = g.SetInt(KX_PI_CL_NUM_LEVELS, m_aLevels.GetSize(), true);
  ok = g.SetColor3ub(KX_PC_CL_UNDEFINED_COLOR, kxcl_Color3ub(m_undefinedColor), true) && ok;
  ok = g.SetColor3ub(KX_PC_CL_BELOW_COLOR, kxcl_Color3ub(m_belowColor), true) && ok;
  ok = g.SetColor3ub(KX_PC_CL_ABOVE_COLOR, kxcl_Color3ub(m_aboveColor), true) && ok;
  ok = g.SetInt(KX_PI_CL_DRAW_ABOVE_BELOW_COLORS, m_iDrawAboveBelow, true) && ok;
  ok = g.SetBool(KX_PB_CL_DRAW_UNDEFINED_COLOR, m_bDrawUndefined, true) && ok;
  ok = g.SetString(KX_PS_CL_ABOVE_COLOR_TEXT, m_sAboveText, true) && ok;
  ok = g.SetString(KX_PS_CL_BELOW_COLOR_TEXT, m_sBelowText, true) && ok;
  ok = g.SetString(KX_PS_CL_UNDEFINED_COLOR_TEXT, m_sUndefinedText, true) && ok;
  ok = g.SetInt(KX_PI_CL_LEGEND_MODE, m_iLegendMode, true) && ok;
  ok = g.SetFloat(KX_PF_CL_RANGE_MIN, m_range.min, true) && ok;
  ok = g.SetFloat(KX_PF_CL_RANGE_MAX, m_range.max, true) && ok;
  ok = g.SetBool(KX_PB_CL_TEXTURED_FRINGES, m_bTexturedFringes, true) && ok;
  ok = g.SetString(KX_PS_CL_DESCRIPTION, m_sDescription, true) && ok;
  ok = g.SetBool(KX_PB_CL_AUTO_DESCRIPTION, m_bAutoDescription, true) && ok;
  ok = g.SetInt(KX_PI_CL_MAX_NUM_DRAW_LEVELS, m_iMaxNumDrawLevels, true) && ok;
  ok = g.SetInt(KX_PI_CL_MAX_NUM_TICKMARKS, m_iMaxNumTickMarks, true) && ok;
  ok = g.SetFloat(KX_PF_CL_MIN_TICK_MARK_TEXT_DIST, m_fMinTickMarkTextDist, true) && ok;
  ok = g.SetInt(KX_PI_CL_DISPLAY_MODE, m_iDisplayMode, true) && ok;
  ok = g.SetFloat(KX_PF_CL_DRAW_POSITION_X, m_drawPosition[0], true) && ok;
  ok = g.SetFloat(KX_PF_CL_DRAW_POSITION_Y, m_drawPosition[1], true) && ok;
  ok = g.SetFloat(KX_PF_CL_DRAW_SIZE_X, m_drawSize[0], true) && ok;
  ok = g.SetFloat(KX_PF_CL_DRAW_SIZE_Y, m_drawSize[1], true) && ok;
  ok = g.SetBool(KX_PB_CL_AUTO_PLACEMENT, m_bAutoPlacement, true) && ok;
  ok = g.SetFloat(KX_PF_CL_SCALE_FIRST_DEGREE_TERM, m_fScaleFirstDegreeTerm, true) && ok;
  ok = g.SetFloat(KX_PF_CL_SCALE_CONSTANT_TERM, m_fScaleConstantTerm, true) && ok;
  ok = g.SetBool(KX_PB_CL_DRAW_TICKMARKS, m_bDrawTickMarks, true) && ok;
  ok = g.SetBool(KX_PB_CL_LOGARITHMIC_MODE, m_bLogarithmicMode, true) && ok;
  ok = g.SetInt(KX_PI_CL_NUM_INTERP_CONT_LEVELS, m_iNumInterpContLevels, true) && ok;
  ok = g.SetInt(KX_PI_CL_LEGEND_COLORING, m_iColoring, true) && ok;
  ok = g.SetInt(KX_PI_CL_ABOVE_ALPHA, m_ubAboveAlpha, true) && ok;
  ok = g.SetInt(KX_PI_CL_BELOW_ALPHA, m_ubBelowAlpha, true) && ok;
  ok = g.SetBool(KX_PB_CL_DRAW_TEXT_CONTRAST_COLOR, m_bTextContrastColor, true) && ok;
  return ok;
}

bool KxColorLegend::AddPropertyGroups(KxPropertyGroup* parent, int frameSetID)
{
  if (!parent) return false;
  {
    // The smart pointer holds this function's reference, so the early returns need no cleanup of
    // their own. The settings group goes in first, followed by the levels in list order.
    KxRefPtr<KxPropertyGroupAPI> group(new (std::nothrow) KxPropertyGroupAPI());
    if (!group || !GetPropertyGroup(group.get(), frameSetID) || !parent->AddSubGroup(group.get()))
      return false;
  }
  for (int i = 0; i < m_aLevels.GetSize(); i++) {
    KxRefPtr<KxPropertyGroupAPI> group(new (std::nothrow) KxPropertyGroupAPI());
    if (!group ||
        !m_aLevels[i].GetPropertyGroup(group.get(), frameSetID, m_iLegendType, m_resultID, i) ||
        !parent->AddSubGroup(group.get()))
      return false;
  }
  return true;
}

namespace {

// Counts in settings groups come from files: out-of-range ones are held to the bounds
// and reported, and the group still applies.
int kxcl_ClampCount(int value, int low, int high, int id)
{
  if (value >= low && value <= high) return value;
  const int clamped = value < low ? low : high;
  KxReportDebugError("KxColorLegend::ApplyPropertyGroup()", kColorLegendFile, __LINE__,
                     "Property %d: %d clamped to %d", id, value, clamped);
  return clamped;
}

}  // namespace

bool KxColorLegend::ApplyPropertyGroup(const KxPropertyGroup& group)
{
  // The mode has to come before the loop because a change of mode replaces the levels, and because
  // the level count and colouring cases below depend on it. If the mode is unchanged, the existing
  // levels stay.
  SetLevelMode(group.GetInt(KX_PI_CL_LEGEND_MODE, MODE_LEVELS));
  for (int i = 0; i < group.GetNumProperties(); i++) {
    const KxPropertyValue& v = *group.GetPropertyByIndex(i);
    switch (v.GetID()) {
      case KX_PI_CL_NUM_LEVELS:
        // With interpolated colours the number of levels follows from the scheme, so a stored
        // count is passed over.
        if (m_iLegendMode == MODE_LEVELS)
          SetNumLevels(kxcl_ClampCount(v.GetInt(), 0, kColorLegendMaxLevels, v.GetID()), true);
        break;
      case KX_PC_CL_UNDEFINED_COLOR:
        kxcl_FromColor3ub(m_undefinedColor, v.GetColor3ub());
        m_bNeedsUpdate = true;
        break;
      case KX_PI_CL_DRAW_ABOVE_BELOW_COLORS:
        m_iDrawAboveBelow = v.GetInt();
        break;
      case KX_PB_CL_DRAW_UNDEFINED_COLOR:
        m_bDrawUndefined = v.GetBool() != 0;
        break;
      case KX_PB_CL_TEXTURED_FRINGES:
        m_bTexturedFringes = v.GetBool() != 0;
        break;
      case KX_PB_CL_AUTO_DESCRIPTION:
        m_bAutoDescription = v.GetBool() != 0;
        break;
      case KX_PI_CL_MAX_NUM_DRAW_LEVELS:
        m_iMaxNumDrawLevels = v.GetInt();
        break;
      case KX_PI_CL_DISPLAY_MODE:
        m_iDisplayMode = v.GetInt();
        break;
      case KX_PB_CL_AUTO_PLACEMENT:
        m_bAutoPlacement = v.GetBool() != 0;
        break;
      case KX_PB_CL_DRAW_TICKMARKS:
        m_bDrawTickMarks = v.GetBool() != 0;
        break;
      case KX_PF_CL_MIN_TICK_MARK_TEXT_DIST:
        m_fMinTickMarkTextDist = v.GetFloat();
        break;
      case KX_PB_CL_DRAW_TEXT_CONTRAST_COLOR:
        m_bTextContrastColor = v.GetBool() != 0;
        break;
      case KX_PS_CL_ABOVE_COLOR_TEXT:
        m_sAboveText = v.GetString();
        break;
      case KX_PS_CL_BELOW_COLOR_TEXT:
        m_sBelowText = v.GetString();
        break;
      case KX_PS_CL_UNDEFINED_COLOR_TEXT:
        m_sUndefinedText = v.GetString();
        break;
      case KX_PS_CL_DESCRIPTION:
        m_sDescription = v.GetString();
        break;
      case KX_PI_CL_MAX_NUM_TICKMARKS:
        SetMaxNumTickMarks(v.GetInt());
        break;
      case KX_PB_CL_LOGARITHMIC_MODE: {
        const bool on = v.GetBool() != 0;
        if (on != m_bLogarithmicMode) {
          // The same steps as SetLogarithmicMode(on, true): the flag first, then the range
          // correction, then the new layout of the levels.
          m_bLogarithmicMode = on;
          SetRange(m_range, true);
          MakeRegularLevels();
          SetBothFlags();
        }
        break;
      }
      case KX_PI_CL_NUM_INTERP_CONT_LEVELS:
        // With the default texture width of 1024 the upper bound is 819, the integer part of 1024
        // * 0.8.
        m_iNumInterpContLevels = kxcl_ClampCount(v.GetInt(), 1, GetMaxRampTexels(), v.GetID());
        SetBothFlags();
        break;
      case KX_PI_CL_LEGEND_COLORING:
        m_iColoring = v.GetInt();
        // A new scheme brings its own colour stops, so interpolated levels are made anew. In
        // levels mode the intervals stay and just the colours not marked as specified change.
        if (m_iLegendMode != MODE_LEVELS)
          CreateInterpolatedLevels();
        else
          UpdateLevelColors(false, true);
        break;
      default:
        break;
    }
  }
  unsigned char rgb[3];
  kxcl_FromColor3ub(rgb, group.GetColor3ub(KX_PC_CL_ABOVE_COLOR, kxcl_Color3ub(m_aboveColor)));
  SetAboveColor(rgb, m_ubAboveAlpha);
  kxcl_FromColor3ub(rgb, group.GetColor3ub(KX_PC_CL_BELOW_COLOR, kxcl_Color3ub(m_belowColor)));
  SetBelowColor(rgb, m_ubBelowAlpha);
  // Written straight to the members; the colour setters above have already raised the rebuild
  // flag.
  m_ubAboveAlpha = static_cast<unsigned char>(group.GetInt(KX_PI_CL_ABOVE_ALPHA, m_ubAboveAlpha));
  m_ubBelowAlpha = static_cast<unsigned char>(group.GetInt(KX_PI_CL_BELOW_ALPHA, m_ubBelowAlpha));
  m_drawPosition[0] = group.GetFloat(KX_PF_CL_DRAW_POSITION_X, m_drawPosition[0]);
  m_drawPosition[1] = group.GetFloat(KX_PF_CL_DRAW_POSITION_Y, m_drawPosition[1]);
  m_drawSize[0] = group.GetFloat(KX_PF_CL_DRAW_SIZE_X, m_drawSize[0]);
  m_drawSize[1] = group.GetFloat(KX_PF_CL_DRAW_SIZE_Y, m_drawSize[1]);
  m_fScaleConstantTerm = group.GetFloat(KX_PF_CL_SCALE_CONSTANT_TERM, m_fScaleConstantTerm);
  m_fScaleFirstDegreeTerm =
      group.GetFloat(KX_PF_CL_SCALE_FIRST_DEGREE_TERM, m_fScaleFirstDegreeTerm);
  // The range comes last, when the level count and logarithmic mode are settled, so the levels
  // just made are carried over to it: ten levels of width 0.1 over 0..1 become ten of width 5 over
  // 0..50. An end that the group lacks keeps its present value.
  SetRange(KxFloatRange(group.GetFloat(KX_PF_CL_RANGE_MIN, m_range.min),
                        group.GetFloat(KX_PF_CL_RANGE_MAX, m_range.max)),
           true);
  return true;
}
