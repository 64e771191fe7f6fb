#include "KxViewportMapping.h"

#include "KxDrawContext.h"

void KxViewportMapping::Clear()
{
  *this = KxViewportMapping();
}

void KxViewportMapping::SetOrigin(const KxIntCoord2D& origin)
{
  m_x0 = origin.first;
  m_y0 = origin.second;
  UpdateScale();
}

void KxViewportMapping::SetSize(const KxIntCoord2D& size)
{
  m_width = size.first;
  m_height = size.second;
  UpdateScale();
}

void KxViewportMapping::GetWorldRange(float& xmin, float& xmax, float& ymin, float& ymax) const
{
  xmin = m_xmin;
  xmax = m_xmax;
  ymin = m_ymin;
  ymax = m_ymax;
}

void KxViewportMapping::SetWorldRange(float xmin, float xmax, float ymin, float ymax)
{
  m_xmin = xmin;
  m_xmax = xmax;
  m_ymin = ymin;
  m_ymax = ymax;
  UpdateScale();
}

void KxViewportMapping::UpdateScale()
{
  m_xscale = m_width != 0 ? (m_xmax - m_xmin) / float(m_width) : 0.0f;
  m_yscale = m_height != 0 ? (m_ymax - m_ymin) / float(m_height) : 0.0f;
}

KxVector2D KxViewportMapping::MapFrom(float x, float y, const KxViewportMapping& other) const
{
  KxVector2D out(0.0f, 0.0f);
  // A scale of 0 has no pixels to go through; the division would give inf or NaN.
  if (other.m_xscale != 0.0f)
    out.x =
        ((x - other.m_xmin) / other.m_xscale + float(other.m_x0) - float(m_x0)) * m_xscale + m_xmin;
  if (other.m_yscale != 0.0f)
    out.y =
        ((y - other.m_ymin) / other.m_yscale + float(other.m_y0) - float(m_y0)) * m_yscale + m_ymin;
  return out;
}

bool KxViewportMapping::Apply(KxDrawContext* dc) const
{
  if (!dc) return false;
  // Always issued: the cache may still hold another mapping's rectangle of the same
  // numbers while GL was changed behind it.
  if (!dc->SetViewport(m_x0, m_y0, m_width, m_height, 1)) return false;
  if (!dc->SetProjection(-1.0f, 1.0f, false, KxRect(m_xmin, m_ymin, m_xmax, m_ymax), 1))
    return false;
  return dc->SetViewport(m_x0, m_y0, m_width, m_height, 1);
}
