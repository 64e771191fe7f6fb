#include "KxVectorDrawer.h"

#include <GL/gl.h>

#include <cmath>

#include "KxDrawContext.h"
#include "KxMaterial.h"
#include "KxShapes.h"
#include "KxVectorSettings.h"

KxVectorDrawer::KxVectorDrawer(int kind, const KxString& name) : KxContextObject(kind, name) {}

KxVectorDrawer::~KxVectorDrawer() = default;

void KxVectorDrawer::SetThreeDimensional(bool on)
{
  if (!m_drawing) m_threeD = on;
}

void KxVectorDrawer::SetArrowParameters(int lineWidth, int arrowType, float arrowSize)
{
  if (m_drawing) return;
  m_lineWidth = lineWidth;
  m_arrowType = arrowType;
  m_arrowSize = arrowSize;
}

void KxVectorDrawer::SetArrowGeometry(float shaftRadius, int style, float headRadius,
                                      float headLength)
{
  if (m_drawing) return;
  const bool known = (style >= 0 && style <= 3) || (style >= 101 && style <= 105);
  m_geometry.shaftRadius = shaftRadius < 0 ? 0.0f : shaftRadius;
  m_geometry.style = known ? style : 0;
  m_geometry.headRadius = headRadius < 0 ? 0.0f : headRadius;
  m_geometry.headLength = headLength < 0 ? 0.0f : headLength;
}

void KxVectorDrawer::DeriveArrowGeometry()
{
  float shaft = 0.02f + float(m_lineWidth - 1) * 0.25f * 0.05f;
  shaft = shaft < 0.02f ? 0.02f : (shaft > 0.07f ? 0.07f : shaft);
  SetArrowGeometry(shaft, m_arrowType, 0.07f * m_arrowSize, 0.2f * m_arrowSize);
}

void KxVectorDrawer::ConfigureStyle(bool threeD, int arrowType, bool arrowHeads, float arrowSize,
                                    int lineWidth, KxDrawContext& dc)
{
  if (!m_drawing) {
    m_threeD = threeD;
    SetArrowParameters(lineWidth, arrowHeads ? arrowType : 0, arrowSize);
  }
  if (m_threeD) {
    if (!m_drawing) DeriveArrowGeometry();
    dc.SetColorMaterialMode(GL_AMBIENT_AND_DIFFUSE);
    dc.SetColorMaterial(true);
    dc.SetLighting(true);
    KxGetDefaultMaterial().Apply();
  } else {
    dc.SetColorMaterial(false);
    dc.SetLighting(false);
  }
}

void KxVectorDrawer::ConfigureFromVectorSettings(const KxVectorSettings& settings, bool arrowHeads,
                                                 KxDrawContext& dc)
{
  ConfigureStyle(settings.GetVectorDrawMode() == 1, settings.GetVectorType(), arrowHeads,
                 settings.GetArrowSize(), settings.GetLineWidth(), dc);
}

bool KxVectorDrawer::SetVisibleRange(float min, float max)
{
  if (!(min >= 0.0f) || min > max) return false;
  m_visibleMin2 = min * min;
  m_visibleMax2 = max * max;
  return true;
}

bool KxVectorDrawer::SetClampRange(float min, float max)
{
  if (!(min >= 0.0f) || min > max) return false;
  m_clampMin = min;
  m_clampMax = max;
  m_clampMin2 = min * min;
  m_clampMax2 = max * max;
  return true;
}

bool KxVectorDrawer::SetScale(float scale)
{
  if (!(scale >= 0.0f)) return false;
  m_scale = scale;
  return true;
}

void KxVectorDrawer::SetOffset(const KxVector& offset)
{
  m_offset = offset;
  m_offsetOn = offset.x != 0.0f || offset.y != 0.0f || offset.z != 0.0f;
}

void KxVectorDrawer::SetNullThreshold(float length)
{
  const float l = length > 0.0f ? length : 0.0f;
  m_nullThreshold2 = l * l;
}

void KxVectorDrawer::SetNullVectorPoints(bool on, int size)
{
  m_nullPoints = on;
  m_pointSize = size <= 0 ? 1 : size;
}

bool KxVectorDrawer::Begin(KxDrawContext& dc)
{
  if (m_drawing) return false;
  dc.SetPointSize(m_pointSize);
  m_arrowsDrawn = 0;
  m_nullVectors = 0;
  if (!m_threeD) {
    dc.SetLineWidth(m_lineWidth);
    m_drawing = &dc;
    return true;
  }
  m_savedTwoSided = dc.GetSwitchState(KX_DS_TWO_SIDED_LIGHTING) == 1;
  m_savedNormalize = dc.GetSwitchState(KX_DS_NORMALIZE) == 1;
  dc.SetTwoSidedLighting(false);
  dc.SetNormalize(true);
  dc.SetSmoothShading(true);
  m_drawing = &dc;
  return true;
}

bool KxVectorDrawer::FilterAndScaleVector(const KxVector& in, KxVector* out) const
{
  // Undefined vectors (and NaN) are never drawn.
  const double l2 = double(in.x) * in.x + double(in.y) * in.y + double(in.z) * in.z;
  if (!(l2 < 2.99e38)) return false;
  KxVector w = in;
  if (m_offsetOn) w = w + m_offset;
  const float d = w.x * w.x + w.y * w.y + w.z * w.z;
  if (m_filter && (d < m_visibleMin2 || d > m_visibleMax2)) return false;
  float f = 0.0f;
  if (!m_clamp || (d >= m_clampMin2 && d <= m_clampMax2)) {
    w = w * m_scale;
    f = m_scale * m_scale * d;
  } else {
    const float g = std::sqrt(d);
    if (!(g > 0.0f)) {
      w = KxVector(0, 0, 0);
      f = 0.0f;
    } else if (d < m_clampMin2) {
      w = w * (m_clampMin * m_scale / g);
      f = m_scale * m_scale * m_clampMin2;
    } else {
      w = w * (m_clampMax * m_scale / g);
      f = m_scale * m_scale * m_clampMax2;
    }
  }
  if (out) *out = w;
  return f >= m_nullThreshold2 || m_nullPoints;
}

void KxVectorDrawer::DrawVector(KxDrawContext& dc, const KxVector& p, const KxVector& v)
{
  if (!m_drawing) return;
  const float l2 = v.x * v.x + v.y * v.y + v.z * v.z;
  if (!(l2 > m_nullThreshold2)) {
    if (m_nullPoints) {
      dc.SetLighting(false);
      glBegin(GL_POINTS);
      glVertex3f(p.x, p.y, p.z);
      glEnd();
    }
    m_nullVectors++;
    return;
  }
  if (m_threeD) {
    // A solid arrow scaled with the vector: shaft and head grow with its length.
    const float length = std::sqrt(l2);
    const bool centred = m_geometry.style >= 101;
    const KxVector tail = centred ? p - v * 0.5f : p;
    const KxVector tip = centred ? p + v * 0.5f : p + v;
    const float shaft = m_geometry.shaftRadius > 0.0f ? m_geometry.shaftRadius : 0.02f;
    dc.SetLighting(true);
    KxDrawSolidArrow(tail, tip, shaft * length, m_geometry.headLength,
                     m_geometry.headRadius / shaft, 20, true, true);
    m_arrowsDrawn++;
    return;
  }
  dc.SetLighting(false);
  const int t = m_arrowType;
  if (t >= 0 && t <= 4) {
    const KxVector tip = p + v;
    glBegin(GL_LINES);
    glVertex3f(p.x, p.y, p.z);
    glVertex3f(tip.x, tip.y, tip.z);
    glEnd();
    if (t != 0) KxDrawArrowHead(p, tip, m_arrowSize, t);
  } else if (t >= 101 && t <= 105) {
    const KxVector a = p - v * 0.5f, b = p + v * 0.5f;
    glBegin(GL_LINES);
    glVertex3f(a.x, a.y, a.z);
    glVertex3f(b.x, b.y, b.z);
    glEnd();
    if (t != 104) {
      KxDrawArrowHead(a, b, m_arrowSize, t);
      KxDrawArrowHead(b, a, m_arrowSize, t);
    }
  } else {
    return;
  }
  m_arrowsDrawn++;
}

void KxVectorDrawer::End(KxDrawContext& dc)
{
  if (!m_drawing) return;
  m_drawing = nullptr;
  if (m_threeD) {
    dc.SetTwoSidedLighting(m_savedTwoSided);
    dc.SetNormalize(m_savedNormalize);
  }
}
