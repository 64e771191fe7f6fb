#include "KxFlipbookAnimation.h"

#include "KxOGLExtensions.h"
#include "KxRenderContext.h"

KxFlipbookAnimation::KxFlipbookAnimation() = default;

KxFlipbookAnimation::~KxFlipbookAnimation() = default;

bool KxFlipbookAnimation::CanUse(KxRenderContext* rc)
{
  return rc && !rc->IsStereo() && KxOGLExtensions::IsFBOSupported(rc->GetExtensions());
}

bool KxFlipbookAnimation::SetEnabled(KxRenderContext* rc, bool enabled)
{
  if (!enabled) {
    Release(rc);
    return true;
  }
  if (!CanUse(rc)) return false;
  m_enabled = true;
  return true;
}

void KxFlipbookAnimation::Release(KxRenderContext*)
{
  // The frame textures and buffers are made by the recording, which keeps none yet.
  m_width = m_height = 0;
  m_currentFrame = -1;
  m_enabled = false;
}
