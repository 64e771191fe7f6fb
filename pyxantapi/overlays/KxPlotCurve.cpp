/*
 * Stores a curve's points in parallel x and y arrays, with texts matched to them by index, and
 * draws them with immediate-mode OpenGL. Adding a point widens the ranges, while overwriting
 * points rebuilds them from scratch. Where the two arrays could differ in length, the shorter one
 * decides how many points count. Colours pass through the helpers shared with the axis code, which
 * also keep the curve visible against its background.
 */
#include "KxPlotCurve.h"

#include <GL/gl.h>

#include "KxDrawContext.h"
#include "KxPlotAxis.h"

KxPlotCurve::KxPlotCurve() : m_name(u"Curve name"), m_alternativeName(u"Curve")
{
  SetClassName("KxPlotCurve");
}

// Members are listed by hand, so a new one must be added here or copies will hold its default. The
// base is default-constructed, which is why the class name is set again.
KxPlotCurve::KxPlotCurve(const KxPlotCurve& other)
    : KxObject(),
      m_id(other.m_id),
      m_name(other.m_name),
      m_alternativeName(other.m_alternativeName),
      m_showPointTexts(other.m_showPointTexts),
      m_x(other.m_x),
      m_y(other.m_y),
      m_texts(other.m_texts),
      m_xRange(other.m_xRange),
      m_yRange(other.m_yRange),
      m_lineWidth(other.m_lineWidth),
      m_lineStipple(other.m_lineStipple),
      m_markerType(other.m_markerType),
      m_markerSize(other.m_markerSize),
      m_inLegend(other.m_inLegend),
      m_pointStep(other.m_pointStep)
{
  SetClassName("KxPlotCurve");
  KxPlotCopyColor(m_pointTextColor, other.m_pointTextColor);
  KxPlotCopyColor(m_lineColor, other.m_lineColor);
  KxPlotCopyColor(m_markerColor, other.m_markerColor);
  for (int i = 0; i < 3; i++) m_styleCodes[i] = other.m_styleCodes[i];
}

KxPlotCurve::~KxPlotCurve() = default;

int KxPlotCurve::AddPoint(float x, float y)
{
  const int index = m_y.GetCount();
  if (!m_x.Add(x)) return -1;
  if (!m_y.Add(y)) {
    // Takes the x back so that both arrays keep the same length and later points stay paired.
    m_x.Remove(m_x.GetCount() - 1, 1);
    return -1;
  }
  m_xRange.Update(x, index);
  m_yRange.Update(y, index);
  return m_y.GetCount();
}

int KxPlotCurve::AddPoint(float x, float y, const KxString& text)
{
  // The text goes to the slot of the new point, however many texts came before.
  const int index = m_y.GetCount();
  if (!SetPointText(index, text)) return -1;
  return AddPoint(x, y);
}

bool KxPlotCurve::SetPoint(int index, float x, float y)
{
  if (index < 0 || index >= m_x.GetCount() || index >= m_y.GetCount()) return false;
  m_x[index] = x;
  m_y[index] = y;
  // The old value may have been an extreme, so the range may have to shrink. This walks over all
  // points; for many changes SetPoints does it once.
  RecomputeRanges();
  return true;
}

bool KxPlotCurve::SetPoints(int count, const float* x, const float* y)
{
  if (count < 0 || (count > 0 && (!x || !y))) return false;
  // The new values are gathered aside first, so a failed allocation leaves the old points in
  // place. Texts aren't touched and go with the new points by index.
  KxFloatArray nx, ny;
  if (count > 0 && (!nx.Set(x, count) || !ny.Set(y, count))) return false;
  m_x = nx;
  m_y = ny;
  RecomputeRanges();
  return true;
}

bool KxPlotCurve::SetPoints(const KxFloatArray& x, const KxFloatArray& y)
{
  // Surplus values are dropped: 5 x and 3 y values give 3 points.
  const int n = x.GetCount() < y.GetCount() ? x.GetCount() : y.GetCount();
  return SetPoints(n, x.GetData(), y.GetData());
}

bool KxPlotCurve::GetPoint(int index, float* x, float* y) const
{
  if (index < 0 || index >= m_x.GetCount() || index >= m_y.GetCount()) return false;
  if (x) *x = m_x[index];
  if (y) *y = m_y[index];
  return true;
}

// The ranges may still name removed points; call RecomputeRanges if they must fit what is left.
void KxPlotCurve::SetNumPoints(int n, bool texts)
{
  if (n < 0) n = 0;
  if (n < m_x.GetCount()) m_x.Remove(n, -1);
  if (n < m_y.GetCount()) m_y.Remove(n, -1);
  if (texts && n < m_texts.GetCount()) m_texts.Remove(n, -1);
}

void KxPlotCurve::ClearPoints()
{
  m_x.Free();
  m_y.Free();
  m_texts.Free();
  m_xRange.Reset();
  m_yRange.Reset();
}

bool KxPlotCurve::SetPointText(int index, const KxString& text)
{
  if (index < 0) return false;
  return m_texts.SetGrow(index, text);
}

KxString KxPlotCurve::GetPointText(int index) const
{
  if (index < 0 || index >= m_texts.GetCount()) return KxString();
  return m_texts[index];
}

void KxPlotCurve::RecomputeRanges()
{
  // Without the reset, old extremes would survive, since updating only widens.
  m_xRange.Reset();
  m_yRange.Reset();
  const int n = m_x.GetCount() < m_y.GetCount() ? m_x.GetCount() : m_y.GetCount();
  for (int i = 0; i < n; i++) {
    m_xRange.Update(m_x[i], i);
    m_yRange.Update(m_y[i], i);
  }
}

// A null colour keeps the present one.
void KxPlotCurve::SetLineColor(const unsigned char* rgb)
{
  KxPlotCopyColor(m_lineColor, rgb);
}

void KxPlotCurve::SetMarkerColor(const unsigned char* rgb)
{
  KxPlotCopyColor(m_markerColor, rgb);
}

void KxPlotCurve::SetPointTextColor(const unsigned char* rgb)
{
  KxPlotCopyColor(m_pointTextColor, rgb);
}

void KxPlotCurve::GetMarker(int* type, int* size, unsigned char* rgb) const
{
  if (type) *type = m_markerType;
  if (size) *size = m_markerSize;
  if (rgb) KxPlotCopyColor(rgb, m_markerColor);
}

// Needs a current OpenGL context whose matrices already map data coordinates to the view.
void KxPlotCurve::Draw(KxDrawContext* dc, const unsigned char* background)
{
  if (!dc || !background) return;
  unsigned char rgb[3];
  KxPlotContrastColor(m_lineColor, background, rgb);
  dc->SetColor(rgb);
  dc->SetLineWidth(m_lineWidth);
  dc->SetCurrentFont(0);

  // A step below 1 would never advance through the points.
  const int step = m_pointStep > 0 ? m_pointStep : 1;
  const int n = m_x.GetCount() < m_y.GetCount() ? m_x.GetCount() : m_y.GetCount();
  if (n <= 0) return;
  glBegin(GL_LINE_STRIP);
  // Comparing step with the points left avoids overflowing i + step. With 10 points and step 4,
  // points 0, 4 and 8 are drawn and the loop ends.
  for (int i = 0; i < n; i = step < n - i ? i + step : n) glVertex2f(m_x[i], m_y[i]);
  glEnd();

  if (!m_showPointTexts || m_texts.GetCount() == 0) return;
  KxPlotContrastColor(m_pointTextColor, background, rgb);
  dc->SetColor(rgb);
  // Uses the same stepping as the line, so skipped points show no text; the text array may be
  // shorter or longer than the points.
  for (int i = 0; i < n && i < m_texts.GetCount(); i = step < n - i ? i + step : n)
    if (!m_texts[i].IsEmpty()) dc->DrawText2D(m_x[i], m_y[i], m_texts[i]);
}
