/*
 * Builds and copies animation steps, values that pair a frame set index with a frame index and
 * carry a display time and particle step count.
 */
#include "KxAnimationFrame.h"

KxAnimationFrame::KxAnimationFrame()
{
  SetClassName("KxAnimationFrame");
}

KxAnimationFrame::KxAnimationFrame(int frameSetIndex, int frameIndex)
    : m_frameSetIndex(frameSetIndex), m_frameIndex(frameIndex)
{
  SetClassName("KxAnimationFrame");
}

// The KxObject base starts fresh instead of being copied, so the class name has to be set again
// here; the error state does carry over.
KxAnimationFrame::KxAnimationFrame(const KxAnimationFrame& other)
    : KxObject(),
      KxErrorBase(other),
      m_frameSetIndex(other.m_frameSetIndex),
      m_frameIndex(other.m_frameIndex),
      m_time(other.m_time),
      m_particleSteps(other.m_particleSteps)
{
  SetClassName("KxAnimationFrame");
}

KxAnimationFrame& KxAnimationFrame::operator=(const KxAnimationFrame& other)
{
  if (this == &other) return *this;
  KxErrorBase::operator=(other);
  m_frameSetIndex = other.m_frameSetIndex;
  m_frameIndex = other.m_frameIndex;
  m_time = other.m_time;
  m_particleSteps = other.m_particleSteps;
  return *this;
}
