/*
 * Holds the display settings of a vector result and derives the length factor for its vectors.
 * Many setters go through three small helpers that compare, store and report a change. The
 * automatic factor is kept as state: SetModelExtent computes it through ComputeAutoScaleFactor,
 * SetMaxVectorModelExtRatio rescales it in place, and GetEffectiveScale picks it or the manual
 * factor.
 */
#include "KxVectorSettings.h"

#include "KxMath.h"

namespace {

template <class T>
bool kxvs_Store(T& field, const T& value)
{
  if (field == value) return false;
  field = value;
  return true;
}

// A value within the tolerance of the stored one is dropped: the old value stays and the result is
// false.
bool kxvs_StoreFloat(float& field, float value)
{
  if (KxFloatEqual(field, value)) return false;
  field = value;
  return true;
}

// One differing bound is enough to replace both, so the two are stored as a pair.
bool kxvs_StoreRange(KxFloatRange& range, float min, float max)
{
  if (KxFloatEqual(range.min, min) && KxFloatEqual(range.max, max)) return false;
  range.Set(min, max);
  return true;
}

}  // namespace

KxVectorSettings::KxVectorSettings()
{
  SetClassName("KxVectorSettings");
  m_modelBox.Reset();
}

KxVectorSettings::~KxVectorSettings() = default;

bool KxVectorSettings::SetShowVectors(bool on)
{
  return kxvs_Store(m_bShowVectors, on);
}
bool KxVectorSettings::SetVectorDrawMode(int mode)
{
  return kxvs_Store(m_iVectorDrawMode, mode);
}
bool KxVectorSettings::SetVectorType(int type)
{
  return kxvs_Store(m_iVectorType, type);
}
bool KxVectorSettings::SetArrowSize(float size)
{
  return kxvs_StoreFloat(m_fArrowSize, size);
}
bool KxVectorSettings::SetLineWidth(int width)
{
  return kxvs_Store(m_iLineWidth, width);
}
bool KxVectorSettings::SetColorMode(int mode)
{
  return kxvs_Store(m_iColorMode, mode);
}
bool KxVectorSettings::SetShowOnlyRefNodes(bool on)
{
  return kxvs_Store(m_bShowOnlyRefNodes, on);
}
bool KxVectorSettings::SetNullVectorPoints(bool on)
{
  return kxvs_Store(m_bNullVectorPoints, on);
}
bool KxVectorSettings::SetAutoScale(bool on)
{
  return kxvs_Store(m_bAutoScale, on);
}
bool KxVectorSettings::SetClamp(bool on)
{
  return kxvs_Store(m_bClamp, on);
}
bool KxVectorSettings::SetFilter(bool on)
{
  return kxvs_Store(m_bFilter, on);
}

bool KxVectorSettings::SetNullVectorPointSize(int size)
{
  return kxvs_Store(m_iNullVectorPointSize, size);
}

bool KxVectorSettings::SetNullVectorThreshold(float threshold)
{
  return kxvs_StoreFloat(m_fNullVectorThreshold, threshold);
}

bool KxVectorSettings::SetVectorColor(const unsigned char* rgb)
{
  if (!rgb) return false;
  if (m_ubVectorColor[0] == rgb[0] && m_ubVectorColor[1] == rgb[1] && m_ubVectorColor[2] == rgb[2])
    return false;
  for (int i = 0; i < 3; i++) m_ubVectorColor[i] = rgb[i];
  return true;
}

// Exact comparison keeps even a tiny change of the factor, which kxvs_StoreFloat would drop.
bool KxVectorSettings::SetVectorScaleFactor(float factor)
{
  if (factor == m_fScaleFactor) return false;
  m_fScaleFactor = factor;
  return true;
}

bool KxVectorSettings::SetDisplayOffsetVector(const KxVector& offset)
{
  if (m_displayOffset.IsEqual(offset)) return false;
  m_displayOffset = offset;
  return true;
}

bool KxVectorSettings::SetClampRange(float min, float max)
{
  return kxvs_StoreRange(m_clampRange, min, max);
}

bool KxVectorSettings::SetVisibleRange(float min, float max)
{
  return kxvs_StoreRange(m_visibleRange, min, max);
}

bool KxVectorSettings::SetMaxVectorModelExtRatio(float ratio)
{
  if (ratio < 0.0f) return false;
  // Dividing out the old ratio leaves diagonal / maxLength, which the new ratio then multiplies: a
  // factor of 0.5 at ratio 0.2 becomes 2.5, then 1.0 at ratio 0.4. The test avoids a division by
  // zero.
  if (!KxFloatEqual(m_fMaxVectorModelExtRatio, 0.0f))
    m_fAutoScaleFactor /= m_fMaxVectorModelExtRatio;
  m_fMaxVectorModelExtRatio = ratio;
  m_fAutoScaleFactor *= ratio;
  return true;
}

bool KxVectorSettings::ComputeAutoScaleFactor(const KxBoundingBox& box, float maxLength)
{
  const float diagonal = box.IsValid() ? box.GetDiagonal() : 0.0f;
  // With diagonal 10, ratio 0.2 and maxLength 4 the factor is 0.5, so the longest vector is drawn
  // 2 long, a fifth of the diagonal. An invalid box counts as diagonal 0 and gives 1.
  m_fAutoScaleFactor =
      diagonal > 0.0f && maxLength > 0.0f ? diagonal * m_fMaxVectorModelExtRatio / maxLength : 1.0f;
  return true;
}

void KxVectorSettings::SetModelExtent(const KxBoundingBox& box, float maxLength)
{
  m_modelBox = box;
  m_fMaxLength = maxLength;
  ComputeAutoScaleFactor(box, maxLength);
}

// Under automatic scaling both the manual factor and resultScaleFactor are left out.
float KxVectorSettings::GetEffectiveScale(float resultScaleFactor) const
{
  return m_bAutoScale ? m_fAutoScaleFactor : m_fScaleFactor * resultScaleFactor;
}
