#include "KxVectorSettings.h"

KxVectorSettings::KxVectorSettings()
{
  SetClassName("KxVectorSettings");
  m_modelBox.Reset();
}

KxVectorSettings::~KxVectorSettings() = default;

bool KxVectorSettings::SetVectorScaleFactor(float factor)
{
  if (factor == m_fScaleFactor) return false;
  m_fScaleFactor = factor;
  return true;
}

void KxVectorSettings::SetModelExtent(const KxBoundingBox& box, float maxLength)
{
  m_modelBox = box;
  m_fMaxLength = maxLength;
  float diagonal = box.IsValid() ? box.GetDiagonal() : 0.0f;
  m_fAutoScaleFactor = diagonal > 0.0f && maxLength > 0.0f ? diagonal / (20.0f * maxLength) : 1.0f;
}
