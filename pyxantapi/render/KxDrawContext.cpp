#include "KxDrawContext.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <climits>
#include <cmath>

#include "KxMath.h"
#include "KxVector.h"

KxDrawContext::KxDrawContext()
{
  SetClassName("KxDrawContext");
  for (int& v : m_viewport) v = INT_MAX;
  for (int i = 0; i < 16; i++) m_projection[i] = m_modelView[i] = 0.0;
}

KxDrawContext::~KxDrawContext() = default;

void KxDrawContext::ReadViewport()
{
  glGetIntegerv(GL_VIEWPORT, m_viewport);
}

void KxDrawContext::CaptureMatrices()
{
  glGetDoublev(GL_MODELVIEW_MATRIX, m_modelView);
}

void KxDrawContext::CaptureProjectionMatrix()
{
  glGetDoublev(GL_PROJECTION_MATRIX, m_projection);
}

KxIntCoord2D KxDrawContext::GetWindowSize() const
{
  return KxIntCoord2D(m_viewport[2], m_viewport[3]);
}

bool KxDrawContext::ProjectPoint(const KxVector& point, int* pixel, double* depth) const
{
  GLdouble x = 0, y = 0, z = 0;
  if (gluProject(point.x, point.y, point.z, m_modelView, m_projection, m_viewport, &x, &y, &z) !=
      GL_TRUE)
    return false;
  // Outside this range the pixel would not fit an int after rounding (or is NaN).
  if (!(x <= 2147483646.0 && x >= -2147483645.0 && y <= 2147483646.0 && y >= -2147483645.0))
    return false;
  if (pixel) {
    pixel[0] = int(x + 0.5);
    pixel[1] = int(y + 0.5);
  }
  if (depth) *depth = z;
  return true;
}

void KxDrawContext::SetColor(const unsigned char* rgb)
{
  glColor3ubv(rgb);
}

bool KxDrawContext::DrawAxisLabels(const KxVector& start, const KxVector& end,
                                   const unsigned char* rgb, int count, float startValue,
                                   float scale, KxString format, bool skipZero)
{
  KxVector segment = end - start;
  float length = segment.Length();
  if (KxIsZero(length)) return false;
  float span = length * scale;
  float step = KxNiceNumber(span / float(count > 0 ? count : 1));
  if (!(step > 0.0f) || !(span > 0.0f)) return true;
  KxString labelFormat = KxString(" ") + format;
  // The bound on the number of labels guards against a step lost in float rounding.
  float value = std::ceil(startValue / step) * step;
  for (int n = 0; n < 10000; n++, value += step) {
    float fraction = (value - startValue) / span;
    if (!(fraction <= 0.99f)) break;
    float shown = std::fabs(value) < 1e-6f ? 0.0f : value;
    if (skipZero && shown == 0.0f) continue;
    DrawLabel(start + segment * fraction, KxString::Formatted(~labelFormat, double(shown)), rgb);
  }
  return true;
}

// The glyphs of a label come from the bitmap fonts of the overlay layer; here the label
// gets its colour and raster position, where the font draws it.
void KxDrawContext::DrawLabel(const KxVector& position, const KxString& text,
                              const unsigned char* rgb)
{
  (void)text;
  if (rgb) SetColor(rgb);
  glRasterPos3f(position.x, position.y, position.z);
}
