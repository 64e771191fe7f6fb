#include "KxSideBySideStereo.h"

#include "KxFlipbookAnimation.h"

KxSideBySideStereo::KxSideBySideStereo() = default;

KxSideBySideStereo::~KxSideBySideStereo() = default;

// Both draw into textures through a frame-buffer object on a context without stereo
// buffers of its own.
bool KxSideBySideStereo::IsPossible(KxRenderContext* rc)
{
  return KxFlipbookAnimation::CanUse(rc);
}

bool KxSideBySideStereo::SetActive(KxRenderContext* rc, bool active)
{
  if (!active) {
    Release(rc);
    return true;
  }
  if (!IsPossible(rc)) return false;
  m_active = true;
  return true;
}

void KxSideBySideStereo::GetSize(int* width, int* height) const
{
  if (width) *width = m_width;
  if (height) *height = m_height;
}

void KxSideBySideStereo::Release(KxRenderContext*)
{
  // The eye textures and buffers are made when the eyes are first drawn; none yet.
  m_width = m_height = 0;
  m_active = false;
}
