#include "KxWindowMap.h"

#include "KxDrawContext.h"

void KxWindowMap::Clear()
{
  *this = KxWindowMap();
}

void KxWindowMap::SetOrigin(const int* origin)
{
  if (origin) SetOrigin(origin[0], origin[1]);
}

void KxWindowMap::SetSize(const int* size)
{
  if (size) SetSize(size[0], size[1]);
}

void KxWindowMap::SetOrigin(int x, int y)
{
  m_origin[0] = x;
  m_origin[1] = y;
  UpdatePerPixel();
}

void KxWindowMap::SetSize(int width, int height)
{
  m_size[0] = width;
  m_size[1] = height;
  UpdatePerPixel();
}

void KxWindowMap::SetWindow(float xmin, float xmax, float ymin, float ymax)
{
  m_xmin = xmin;
  m_xmax = xmax;
  m_ymin = ymin;
  m_ymax = ymax;
  UpdatePerPixel();
}

void KxWindowMap::UpdatePerPixel()
{
  m_xPerPixel = m_size[0] != 0 ? (m_xmax - m_xmin) / float(m_size[0]) : 0.0f;
  m_yPerPixel = m_size[1] != 0 ? (m_ymax - m_ymin) / float(m_size[1]) : 0.0f;
}

bool KxWindowMap::Apply(KxDrawContext* dc) const
{
  if (!dc) return false;
  // Always issued: the cache may still hold another map's rectangle of the same numbers
  // while GL was changed behind it.
  if (!dc->SetViewport(m_origin[0], m_origin[1], m_size[0], m_size[1], 1)) return false;
  return dc->SetProjection(-1.0f, 1.0f, false, KxRect(m_xmin, m_ymin, m_xmax, m_ymax), 1);
}

KxVector2D KxWindowMap::MapFrom(float x, float y, const KxWindowMap& other) const
{
  KxVector2D out(0.0f, 0.0f);
  // A factor of 0 has no pixels to go through; the division would give inf or NaN.
  if (other.m_xPerPixel != 0.0f)
    out.x =
        ((x - other.m_xmin) / other.m_xPerPixel + float(other.m_origin[0]) - float(m_origin[0])) *
            m_xPerPixel +
        m_xmin;
  if (other.m_yPerPixel != 0.0f)
    out.y =
        ((y - other.m_ymin) / other.m_yPerPixel + float(other.m_origin[1]) - float(m_origin[1])) *
            m_yPerPixel +
        m_ymin;
  return out;
}
