#include "KxNavigationCube.h"

KxNavigationCube::KxNavigationCube(KxView* view) : m_view(view)
{
  SetClassName("KxNavigationCube");
}

KxNavigationCube::~KxNavigationCube() = default;

void KxNavigationCube::GetAnchorOffset(int* x, int* y) const
{
  if (x) *x = m_anchorOffset[0];
  if (y) *y = m_anchorOffset[1];
}

void KxNavigationCube::SetAnchorOffset(int x, int y)
{
  m_anchorOffset[0] = x;
  m_anchorOffset[1] = y;
}

void KxNavigationCube::GetViewportSize(int* width, int* height) const
{
  if (width) *width = m_viewportSize[0];
  if (height) *height = m_viewportSize[1];
}

void KxNavigationCube::SetViewportSize(int width, int height)
{
  m_viewportSize[0] = width;
  m_viewportSize[1] = height;
}

bool KxNavigationCube::GetViewport(int viewWidth, int viewHeight, int* viewport) const
{
  const int w = m_viewportSize[0], h = m_viewportSize[1];
  if (w < 1 || h < 1 || viewWidth < 1 || viewHeight < 1) return false;
  // Widened: sizes and offsets come from settings and must not overflow.
  long long x, y;
  switch (m_anchor) {
    case 0:
      x = m_anchorOffset[0];
      y = (long long)viewHeight - m_anchorOffset[1] - h;
      break;
    case 1:
      x = (long long)viewWidth - m_anchorOffset[0] - w;
      y = (long long)viewHeight - m_anchorOffset[1] - h;
      break;
    case 2:
      x = m_anchorOffset[0];
      y = m_anchorOffset[1];
      break;
    case 3:
      x = (long long)viewWidth - m_anchorOffset[0] - w;
      y = m_anchorOffset[1];
      break;
    default:
      return false;
  }
  if (x < 0) x = 0;
  if (x > viewWidth - 1) x = viewWidth - 1;
  if (y < 0) y = 0;
  if (y > viewHeight - 1) y = viewHeight - 1;
  if (x + w > viewWidth || y + h > viewHeight) return false;
  if (viewport) {
    viewport[0] = int(x);
    viewport[1] = int(y);
    viewport[2] = w;
    viewport[3] = h;
  }
  return true;
}

bool KxNavigationCube::IsInside(int x, int y, int viewWidth, int viewHeight) const
{
  int vp[4];
  if (!GetViewport(viewWidth, viewHeight, vp)) return false;
  const long long by = (long long)viewHeight - y - 1;
  return x >= vp[0] && (long long)x < (long long)vp[0] + vp[2] && by >= vp[1] &&
         by < (long long)vp[1] + vp[3];
}
