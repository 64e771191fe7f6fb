#include "KxScalarSettings.h"

#include "KxMath.h"

KxScalarSettings::KxScalarSettings()
{
  SetClassName("KxScalarSettings");
}

KxScalarSettings::~KxScalarSettings() = default;

bool KxScalarSettings::SetShowFilterRange(bool on)
{
  if (on == m_bShowFilterRange) return false;
  m_bShowFilterRange = on;
  return true;
}

bool KxScalarSettings::SetInvertedFiltering(bool on)
{
  if (on == m_bInvertedFiltering) return false;
  m_bInvertedFiltering = on;
  return true;
}

bool KxScalarSettings::SetVisibleRange(float min, float max)
{
  if (KxFloatEqual(min, m_visibleRange.min) && KxFloatEqual(max, m_visibleRange.max)) return false;
  m_visibleRange.Set(min, max);
  return true;
}
