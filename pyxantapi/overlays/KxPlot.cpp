/*
 * Lays out and draws a 2D plot with OpenGL inside a rectangle of a view, and keeps the list of
 * plots. Curves feed Update, which merges their ranges, computes the ticks and sets where the axes
 * cross; Layout then measures texts and decides which elements fit; Draw runs whichever of these
 * steps is due and paints back to front. Three mappings carry the geometry: the plot window in
 * pixels, the frame inside it, and the data window, which covers the frame in data units. Place
 * sets the first from the viewport and the placement, and Layout derives the other two from it, so
 * placement has to come before layout and layout before drawing. Except for the curves themselves,
 * everything is drawn in plot pixels, with ToPlot converting data values.
 */
#include "KxPlot.h"

#include <GL/gl.h>

#include <climits>
#include <cmath>

#include "KxBitmapFont.h"
#include "KxDrawContext.h"
#include "KxMath.h"
#include "KxShapes.h"

namespace {

// Room the frame keeps whatever else is shown, and the margin around it.
constexpr int kxplot_MinFrameRoom = 90;
// Together with the frame room this gives the 105 pixels (15 + 90) that Layout tests against in
// both directions.
constexpr int kxplot_Margin = 15;
// Place clamps corners to plus or minus 268435456, so a width or height is at most 536870912 and
// still leaves an int room for the margins and text sizes added to it.
constexpr long long kxplot_MaxPixel = 1 << 28;

int kxplot_Max(int a, int b)
{
  return a > b ? a : b;
}

bool kxplot_Defined(float v)
{
  // A NaN fails both comparisons, so it counts as undefined just like a value above the limit.
  return v <= KX_FLOAT_UNDEFINED_LIMIT && v == v;
}

void kxplot_FillRect(float x0, float y0, float x1, float y1)
{
  glBegin(GL_QUADS);
  glVertex2f(x0, y0);
  glVertex2f(x1, y0);
  glVertex2f(x1, y1);
  glVertex2f(x0, y1);
  glEnd();
}

void kxplot_SetColorAlpha(KxDrawContext* dc, const unsigned char* rgb, int alpha)
{
  // Bytes become the 0 to 1 floats that the colour call takes: an alpha of 170 turns into about
  // 0.667.
  const float rgba[4] = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, alpha / 255.0f};
  dc->SetColor4f(rgba);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// KxPlot

KxPlot::KxPlot(int id) : m_id(id), m_title(u"Default Plot Title"), m_legendTitle(u"Curve legend")
{
  SetClassName("KxPlot");
  // Both coordinates start undefined, so no marker line appears until SetMarkerPosition is called,
  // although the marker lines are switched on by default.
  m_markerPosition[0] = m_markerPosition[1] = KX_FLOAT_UNDEFINED;
  m_xAxis.SetTitle(KxString(u"X Axis"));
  m_yAxis.SetTitle(KxString(u"Y Axis"));
}

KxPlot::~KxPlot() = default;

void KxPlot::SetTitle(const KxString& title)
{
  m_title = title;
  // The height of the title decides how much room is left above the frame, so a new text needs a
  // new layout.
  m_layoutNeeded = true;
}

void KxPlot::SetShowTitle(bool on)
{
  m_showTitle = on;
  m_layoutNeeded = true;
}

void KxPlot::SetShowMarkerLines(bool show)
{
  m_showMarkerLines = show;
  // Switching off clears the vertical line as well, while the horizontal flag keeps its value.
  // DrawMarkerLines runs only when m_showMarkerLines is set, so the two direction flags have no
  // effect on their own.
  m_verticalMarkerLine = show;
}

void KxPlot::SetMarkerPosition(float x, float y)
{
  m_markerPosition[0] = x;
  m_markerPosition[1] = y;
}

void KxPlot::GetMarkerPosition(float* x, float* y) const
{
  // Either pointer may be null when only one coordinate is wanted.
  if (x) *x = m_markerPosition[0];
  if (y) *y = m_markerPosition[1];
}

void KxPlot::SetMarkerLineColor(const unsigned char* rgb)
{
  KxPlotCopyColor(m_markerLineColor, rgb);
}

void KxPlot::SetBackgroundColor(const unsigned char* rgb)
{
  // Colours do not mark the layout: no size depends on them, and Draw derives the contrast colours
  // anew each time.
  KxPlotCopyColor(m_background, rgb);
}

void KxPlot::SetTextColor(const unsigned char* rgb)
{
  KxPlotCopyColor(m_textColor, rgb);
}

void KxPlot::SetAxesColor(const unsigned char* rgb)
{
  KxPlotCopyColor(m_axesColor, rgb);
}

void KxPlot::SetAxesTextColor(const unsigned char* rgb)
{
  KxPlotCopyColor(m_axesTextColor, rgb);
}

void KxPlot::SetGridColor(const unsigned char* rgb)
{
  KxPlotCopyColor(m_gridColor, rgb);
}

void KxPlot::SetLegendBackgroundColor(const unsigned char* rgb)
{
  KxPlotCopyColor(m_legendBackground, rgb);
}

void KxPlot::SetLegendTextColor(const unsigned char* rgb)
{
  KxPlotCopyColor(m_legendTextColor, rgb);
}

void KxPlot::SetViewport(int x, int y, int width, int height)
{
  // Stored as two corners, not as a size: (10, 20, 300, 200) is kept as {10, 20, 310, 220}, which
  // is also what GetViewport returns.
  m_viewport[0] = x;
  m_viewport[1] = y;
  // The sums wrap instead of overflowing; Place keeps what it makes of them in range.
  m_viewport[2] = int(static_cast<unsigned>(x) + static_cast<unsigned>(width));
  m_viewport[3] = int(static_cast<unsigned>(y) + static_cast<unsigned>(height));
  Place();
}

void KxPlot::GetViewport(int* viewport) const
{
  if (!viewport) return;
  for (int i = 0; i < 4; i++) viewport[i] = m_viewport[i];
}

void KxPlot::SetPixelPlacement(const int* rect)
{
  // A null rectangle keeps the previous pixel corners but still switches the plot from relative to
  // pixel placement.
  if (rect)
    for (int i = 0; i < 4; i++) m_pixelPlacement[i] = rect[i];
  m_relative = false;
  Place();
}

void KxPlot::GetPixelPlacement(int* rect) const
{
  if (!rect) return;
  for (int i = 0; i < 4; i++) rect[i] = m_pixelPlacement[i];
}

void KxPlot::SetRelativePlacement(const KxRect& rect)
{
  m_relativePlacement = rect;
  m_relative = true;
  Place();
}

// Turns the current placement into the plot window. It has to run after each change of the
// viewport or of the placement, and it marks the layout because the frame and data windows are
// derived from the result.
void KxPlot::Place()
{
  // Coordinates are kept within a range where sizes and the layout's sums stay ints.
  long long r[4];
  if (m_relative) {
    // The subtraction is done in 64 bits, because the difference of two int corners may not fit an
    // int.
    const long long vx = m_viewport[0], vy = m_viewport[1];
    const float vw = float(static_cast<long long>(m_viewport[2]) - vx);
    const float vh = float(static_cast<long long>(m_viewport[3]) - vy);
    const KxRect& p = m_relativePlacement;
    // Maps -1..1 onto the viewport. With a viewport from x = 10 to 310, -1 gives 10, 1 gives 310,
    // and -0.5 gives 300 * 0.5 * 0.5 + 10 = 85.
    r[0] = KxPlotTruncate(vw * (p.x0 + 1.0f) * 0.5f) + vx;
    r[2] = KxPlotTruncate(vw * (p.x1 + 1.0f) * 0.5f) + vx;
    r[1] = KxPlotTruncate(vh * (p.y0 + 1.0f) * 0.5f) + vy;
    r[3] = KxPlotTruncate(vh * (p.y1 + 1.0f) * 0.5f) + vy;
  } else {
    for (int i = 0; i < 4; i++) r[i] = m_pixelPlacement[i];
  }
  int c[4];
  for (int i = 0; i < 4; i++)
    c[i] = int(r[i] < -kxplot_MaxPixel  ? -kxplot_MaxPixel
               : r[i] > kxplot_MaxPixel ? kxplot_MaxPixel
                                        : r[i]);
  // Reversed corners give a negative size here. Layout then finds less than 105 pixels and shows
  // no frame.
  const int width = c[2] - c[0];
  const int height = c[3] - c[1];
  m_plotWindow.SetOrigin(KxIntCoord2D(c[0], c[1]));
  m_plotWindow.SetSize(KxIntCoord2D(width, height));
  // One world unit is one pixel with the origin at the plot's lower left corner; the drawing
  // methods rely on this when they give offsets in pixels.
  m_plotWindow.SetWorldRange(0.0f, float(width), 0.0f, float(height));
  m_layoutNeeded = true;
}

// ---------------------------------------------------------------------------------------
// Curves

int KxPlot::AddCurve(KxPlotCurve* curve)
{
  if (!curve) return -1;
  const int index = m_curves.GetSize();
  // The array grows before the curve is stored, so on failure the plot has not taken the curve and
  // the caller still owns it.
  if (!m_curves.SetSize(index + 1)) return -1;
  // The slot was only just added, so there is no earlier curve to delete; SetCurve passes true
  // because it replaces one.
  m_curves.SetAt(index, curve, false);
  Update();
  return index;
}

bool KxPlot::SetCurve(int index, KxPlotCurve* curve)
{
  if (index < 0 || index >= m_curves.GetSize()) return false;
  // Storing the curve already there must not delete it.
  if (m_curves.GetAt(index) == curve) return true;
  m_curves.SetAt(index, curve, true);
  Update();
  return true;
}

int KxPlot::GetNumLegendCurves() const
{
  int n = 0;
  for (int i = 0; i < m_curves.GetSize(); i++)
    if (KxPlotCurve::IsInLegend(m_curves.GetAt(i))) n++;
  return n;
}

KxPlotCurve* KxPlot::GetCurve(int index) const
{
  if (index < 0 || index >= m_curves.GetSize()) return nullptr;
  return m_curves.GetAt(index);
}

int KxPlot::FindCurveIndexByName(const KxString& name, int start) const
{
  // A negative start searches from the beginning, and one past the end finds nothing. Passing the
  // last hit plus one continues to the next curve of the same name.
  for (int i = start < 0 ? 0 : start; i < m_curves.GetSize(); i++) {
    KxPlotCurve* c = m_curves.GetAt(i);
    if (c && c->GetName() == name) return i;
  }
  return -1;
}

bool KxPlot::RemoveCurve(int id)
{
  return m_curves.RemoveByID(id);
}

bool KxPlot::RemoveCurveAt(int index)
{
  if (index < 0 || index >= m_curves.GetSize()) return false;
  m_curves.RemoveAt(index, 1, true);
  return true;
}

void KxPlot::RemoveCurvesFrom(int index)
{
  if (index < 0) index = 0;
  // The test also keeps SetSize from growing the array when the index lies beyond its end. A
  // negative index was set to 0 above and drops every curve.
  if (index < m_curves.GetSize()) m_curves.SetSize(index);
}

// ---------------------------------------------------------------------------------------
// Update and layout

void KxPlot::Update()
{
  // The automatic limits and data ranges are rebuilt from nothing, so they can shrink again after
  // a curve was replaced or removed. Draw calls this by itself only when an axis is marked as
  // changed.
  m_xAxis.ResetAutoRange();
  m_yAxis.ResetAutoRange();
  m_xDataRange.Reset();
  m_yDataRange.Reset();
  for (int i = 0; i < m_curves.GetSize(); i++) {
    const KxPlotCurve* c = m_curves.GetAt(i);
    if (!c) continue;
    const KxFloatRangeID& xr = c->GetXRange();
    const KxFloatRangeID& yr = c->GetYRange();
    // Curves without a valid range are left out, separately for each direction, so that they
    // cannot distort the limits.
    if (xr.IsValid()) {
      m_xAxis.WidenAutoMinimum(xr.min);
      m_xAxis.WidenAutoMaximum(xr.max);
      m_xDataRange.Merge(xr);
    }
    if (yr.IsValid()) {
      m_yAxis.WidenAutoMinimum(yr.min);
      m_yAxis.WidenAutoMaximum(yr.max);
      m_yDataRange.Merge(yr);
    }
  }
  // Both axes need their ticks before the crossings are set, since each axis takes its crossing
  // from the other one.
  m_xAxis.ComputeTicks();
  m_yAxis.ComputeTicks();

  // The x axis line lies at some y value, so its crossing comes from the y axis: if the first y
  // tick is -2, the x axis is drawn at y = -2. The first tick takes precedence over zero, and with
  // neither option the crossing stays as it was set.
  if (m_xAxis.GetCrossAtFirstTick())
    m_xAxis.SetCrossValue(m_yAxis.GetFirstTick());
  else if (m_xAxis.GetCrossAtZero())
    m_xAxis.SetCrossValue(m_yAxis.ToData(0.0f));
  if (m_yAxis.GetCrossAtFirstTick())
    m_yAxis.SetCrossValue(m_xAxis.GetFirstTick());
  else if (m_yAxis.GetCrossAtZero())
    m_yAxis.SetCrossValue(m_xAxis.ToData(0.0f));

  // The tick texts may have changed in width, so the room for them must be measured again.
  m_layoutNeeded = true;
  // Cleared last, after the calls on the axes above, so that nothing done here leaves them marked
  // and makes the next Draw update again.
  m_xAxis.SetChanged(false);
  m_yAxis.SetChanged(false);
}

KxIntSize2D KxPlot::MeasureTextWithFont(KxDrawContext* dc, int font, const KxString& text)
{
  KxBitmapFont* f = dc ? dc->GetBitmapFont(font) : nullptr;
  // No context, no such font or an empty text measures 0 by 0, so Layout reserves no room for it
  // instead of failing.
  if (!f || text.IsEmpty()) return KxIntSize2D(0, 0);
  return f->GetTextSize(text);
}

bool KxPlot::DrawTextWithFont(KxDrawContext* dc, int font, float x, float y, const KxString& text,
                              int hAlign, int vAlign, int limit)
{
  KxBitmapFont* f = dc ? dc->GetBitmapFont(font) : nullptr;
  if (!f) return false;
  return f->DrawText(x, y, text, hAlign, vAlign, limit);
}

void KxPlot::LegendSize(KxDrawContext* dc, int* width, int* height) const
{
  const int font = m_fonts[KX_PLOT_FONT_LEGEND];
  int w = 0, h = 0;
  for (int i = 0; i < m_curves.GetSize(); i++) {
    const KxPlotCurve* c = m_curves.GetAt(i);
    if (!KxPlotCurve::IsInLegend(c)) continue;
    const KxIntSize2D size = MeasureTextWithFont(
        dc, font, m_useAlternativeNames ? c->GetAlternativeName() : c->GetName());
    // The widest name sets the width, while the heights add up with 4 pixels between rows. Two
    // names 60 and 80 wide and 12 high, under a title 70 wide and 12 high, need 80 + 22 + 8 = 110
    // by 3 * 16 + 8 = 56 pixels.
    w = kxplot_Max(w, size.width);
    h += size.height + 4;
  }
  // Room for the line sample left of each name: 20 pixels of line and 2 of gap, as DrawLegend
  // places them. It is added before the title is compared, since the title starts at the left
  // edge.
  w += 22;
  if (!m_legendTitle.IsEmpty()) {
    const KxIntSize2D size = MeasureTextWithFont(dc, font, m_legendTitle);
    w = kxplot_Max(w, size.width);
    h += size.height + 4;
  }
  *width = w + 8;
  *height = h + 8;
}

KxString KxPlot::AxisTitleText(const KxPlotAxis& axis, const KxFloatRangeID& data) const
{
  // The numbers are the extent of the data, not the limits of the axis, in the units the axis
  // displays. Layout and DrawAxisTitles both take the text from here, so the room measured matches
  // the text drawn.
  if (!m_rangesInAxisTitles) return axis.GetTitle();
  return KxString::Formatted(u"%s (min: %g, max: %g)", ~axis.GetTitle(),
                             double(axis.ToDisplayed(data.min)),
                             double(axis.ToDisplayed(data.max)));
}

// L, B, R and T are the borders around the frame. They start at the margin and grow for each
// element that still leaves the frame 90 pixels. The order is a priority: axis titles need the
// tick texts and the title needs the axis titles, while the legend is judged on its own.
void KxPlot::Layout(KxDrawContext* dc)
{
  const KxIntCoord2D size = m_plotWindow.GetSize();
  const int W = size.first, H = size.second;
  int L = kxplot_Margin, B = kxplot_Margin, R = kxplot_Margin, T = kxplot_Margin;
  for (bool& s : m_shows) s = false;

  if (W >= 105 && H >= 105) {
    m_shows[KX_PLOT_SHOWS_FRAME] = true;
    const int tickFont = m_fonts[KX_PLOT_FONT_TICKS];
    int xw = 0, xh = 0, yw = 0, yh = 0;
    if (m_xAxis.GetShowTickTexts())
      for (int i = 0; i < m_xAxis.GetTickCount(); i++) {
        const KxIntSize2D s = MeasureTextWithFont(dc, tickFont, m_xAxis.GetTickText(i));
        xw = kxplot_Max(xw, s.width);
        xh = kxplot_Max(xh, s.height);
      }
    if (m_yAxis.GetShowTickTexts())
      for (int i = 0; i < m_yAxis.GetTickCount(); i++) {
        const KxIntSize2D s = MeasureTextWithFont(dc, tickFont, m_yAxis.GetTickText(i));
        yw = kxplot_Max(yw, s.width);
        yh = kxplot_Max(yh, s.height);
      }
    (void)xw;
    (void)yh;
    // Both directions must fit or neither is shown. In a plot of 400 by 300 with y texts 40 wide
    // and x texts 12 high, 145 <= 400 and 117 <= 300 hold, so L becomes 55 and B becomes 27.
    if (yw + kxplot_Margin + kxplot_MinFrameRoom <= W && xh + 105 <= H) {
      L = yw + kxplot_Margin;
      B = xh + kxplot_Margin;
      m_shows[KX_PLOT_SHOWS_TICK_TEXTS] = true;
    }
    if (m_shows[KX_PLOT_SHOWS_TICK_TEXTS]) {
      const int tx = m_xAxis.GetShowTitle()
                         ? MeasureTextWithFont(dc, m_fonts[KX_PLOT_FONT_X_TITLE],
                                               AxisTitleText(m_xAxis, m_xDataRange))
                               .height
                         : 0;
      // The y title is drawn horizontally beside the tick texts, so its width counts against the
      // left border, whereas the x title costs height.
      const int ty = m_yAxis.GetShowTitle()
                         ? MeasureTextWithFont(dc, m_fonts[KX_PLOT_FONT_Y_TITLE],
                                               AxisTitleText(m_yAxis, m_yDataRange))
                               .width
                         : 0;
      // Continuing the example with a y title 60 wide and an x title 12 high: 60 + 55 + 90 = 205
      // and 12 + 27 + 90 = 129 fit, giving L = 115 and B = 39. The flag is set even when both
      // titles are switched off, which lets the plot title be considered.
      if (ty + L + kxplot_MinFrameRoom <= W && tx + B + kxplot_MinFrameRoom <= H) {
        L += ty;
        B += tx;
        m_shows[KX_PLOT_SHOWS_AXIS_TITLES] = true;
      }
    }
    if (m_shows[KX_PLOT_SHOWS_AXIS_TITLES] && m_showTitle) {
      const int th = MeasureTextWithFont(dc, m_fonts[KX_PLOT_FONT_TITLE], m_title).height;
      // A title 20 high needs 20 + 39 + 90 = 149 of the 300 pixels, so the top border becomes 35.
      if (th + B + kxplot_MinFrameRoom <= H) {
        T = th + kxplot_Margin;
        m_shows[KX_PLOT_SHOWS_TITLE] = true;
      }
    }
    if (m_showLegend) {
      int lw = 0, lh = 0;
      LegendSize(dc, &lw, &lh);
      // What is left for the legend once the left border and the smallest frame are taken: 400 -
      // 115 - 90 = 195 pixels in the example.
      const int room = W - L - kxplot_MinFrameRoom;
      if (room > lw) {
        float scale = 1.0f;
        if (lw > 0 && float(room) / float(lw) < 1.0f) scale = float(room) / float(lw);
        m_legendScale = scale;
        const int width = KxPlotTruncate(float(lw) * scale);
        // The legend is never taller than the frame. When it is cut here, DrawLegend leaves out
        // the rows that no longer fit.
        const int height = lh < H - B - T ? lh : H - B - T;
        // The 15 pixel margin is split into 7 right of the legend and 8 between it and the frame.
        // A legend 100 wide starts at x = 293, and the frame ends at 400 - 115 = 285. Its top edge
        // is level with the top of the frame.
        m_legendRect[0] = W - width - 7;
        m_legendRect[1] = H - T - height;
        m_legendRect[2] = width;
        m_legendRect[3] = height;
        R = width + kxplot_Margin;
        m_shows[KX_PLOT_SHOWS_LEGEND] = true;
      }
    }
  }

  const KxIntCoord2D origin = m_plotWindow.GetOrigin();
  if (m_shows[KX_PLOT_SHOWS_FRAME]) {
    // In the example the frame comes out as 400 - 115 - 115 = 170 by 300 - 35 - 39 = 226 pixels.
    const int fw = W - R - L, fh = H - T - B;
    const KxIntCoord2D frameOrigin(origin.first + L, origin.second + B);
    m_frameWindow.SetOrigin(frameOrigin);
    m_frameWindow.SetSize(KxIntCoord2D(fw, fh));
    m_frameWindow.SetWorldRange(0.0f, float(fw), 0.0f, float(fh));
    // The same rectangle as the frame, but its world range is that of the axes, so ToPlot can
    // convert between data values and pixels.
    m_dataWindow.SetOrigin(frameOrigin);
    m_dataWindow.SetSize(KxIntCoord2D(fw, fh));
    m_dataWindow.SetWorldRange(m_xAxis.GetMinimum(), m_xAxis.GetMaximum(), m_yAxis.GetMinimum(),
                               m_yAxis.GetMaximum());
  } else {
    m_frameWindow.Clear();
    m_dataWindow.Clear();
  }
  m_layoutNeeded = false;
}

void KxPlot::DeriveColors()
{
  KxPlotContrastColor(m_textColor, m_background, m_derived[0]);
  KxPlotContrastColor(m_axesColor, m_background, m_derived[1]);
  KxPlotContrastColor(m_axesTextColor, m_background, m_derived[2]);
  KxPlotContrastColor(m_legendTextColor, m_legendBackground, m_derived[3]);
}

KxVector2D KxPlot::ToPlot(float x, float y) const
{
  // With a frame starting at x = 115, 170 pixels wide, and an x axis from 0 to 10, the value 5
  // lands at 115 + 85 = 200.
  return m_plotWindow.MapFrom(x, y, m_dataWindow);
}

// ---------------------------------------------------------------------------------------
// Drawing

void KxPlot::SetDrawCallback(KxPlotDrawCallback callback, int argument, void* userData)
{
  m_callback = callback;
  m_callbackArgument = argument;
  m_callbackUserData = userData;
}

bool KxPlot::Draw(KxDrawContext* dc, KxView* view)
{
  if (!dc) return false;
  // Update comes first because it computes the ticks whose texts Layout measures, and because it
  // marks the layout itself.
  if (m_xAxis.IsChanged() || m_yAxis.IsChanged()) Update();
  if (m_layoutNeeded) Layout(dc);

  // The view's own viewport and projection, put back once the plot is drawn.
  const KxDrawContextViewState saved(*dc);
  // Read before any state is changed, because RunCallback resets the state and has to put this
  // setting back.
  const bool twoSided = dc->GetSwitchState(KX_DS_TWO_SIDED_LIGHTING) == 1;

  dc->SetDepthTest(false);
  dc->SetLighting(false);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  m_plotWindow.Apply(dc);

  const KxIntCoord2D size = m_plotWindow.GetSize();
  const float W = float(size.first), H = float(size.second);
  // Blending is needed only for a translucent background, and it is switched off again so that it
  // does not carry over to the elements that follow.
  if (m_alpha < 255) dc->SetTransparency(true);
  kxplot_SetColorAlpha(dc, m_background, m_alpha);
  kxplot_FillRect(0.0f, 0.0f, W, H);
  if (m_alpha < 255) dc->SetTransparency(false);

  // Has to come before any text or axis is drawn, the messages included, since they use the
  // derived colours.
  DeriveColors();
  m_plotWindow.Apply(dc);

  // The order is the stacking order: the grid lies under the axes and curves, and the marker lines
  // lie on top. Without a frame or without curves, a message takes the place of everything else.
  if (m_shows[KX_PLOT_SHOWS_FRAME] && m_curves.GetSize() > 0) {
    if (m_xAxis.GetShowGrid() || m_yAxis.GetShowGrid()) DrawGrid(dc);
    DrawAxes(dc);
    DrawCurves(dc);
    if (m_shows[KX_PLOT_SHOWS_TICK_TEXTS]) DrawTickTexts(dc);
    if (m_shows[KX_PLOT_SHOWS_AXIS_TITLES]) DrawAxisTitles(dc);
    if (m_shows[KX_PLOT_SHOWS_TITLE]) DrawTitleText(dc);
    if (m_shows[KX_PLOT_SHOWS_LEGEND]) DrawLegend(dc);
    if (m_showPointMarkers) DrawPointMarkers(dc);
    if (m_showMarkerLines) DrawMarkerLines(dc);
  } else if (m_curves.GetSize() > 0) {
    DrawMessage(dc, 0, u"No room to display curves");
  } else {
    DrawMessage(dc, m_fonts[KX_PLOT_FONT_TITLE], u"No plot data to display");
  }

  glMatrixMode(GL_MODELVIEW);
  // Popped before the callback runs, so the callback sees the view's own modelview matrix instead
  // of the identity used for the plot.
  glPopMatrix();
  RunCallback(dc, view, twoSided);

  saved.Restore(*dc, 0);
  return dc->ReapplyViewport();
}

void KxPlot::DrawMessage(KxDrawContext* dc, int font, const char16_t* text)
{
  const KxIntCoord2D size = m_plotWindow.GetSize();
  dc->SetColor(m_derived[0]);
  DrawTextWithFont(dc, font, size.first * 0.5f, size.second * 0.5f, KxString(text),
                   KX_ALIGN_HCENTER, KX_ALIGN_VCENTER, size.first);
}

void KxPlot::DrawGrid(KxDrawContext* dc)
{
  dc->SetColor(m_gridColor);
  dc->SetLineWidth(m_gridLineWidth);
  const KxFloatRange& xr = m_xAxis.GetRange();
  const KxFloatRange& yr = m_yAxis.GetRange();
  if (m_xAxis.GetShowGrid()) {
    float v = m_xAxis.GetFirstTick();
    // Each line is reached by adding the step to the previous value, so tick i lies at the first
    // tick plus i steps. DrawAxes and DrawTickTexts walk the ticks the same way, which keeps grid,
    // marks and texts aligned.
    for (int i = 0; i < m_xAxis.GetTickCount(); i++, v += m_xAxis.GetStep()) {
      // The line through zero is drawn solid.
      dc->SetLineStipple(std::fabs(v) < 1e-30f ? 0 : m_gridStipple);
      // The lines span the whole range of the other axis, that is, from edge to edge of the frame.
      const KxVector2D a = ToPlot(v, yr.min), b = ToPlot(v, yr.max);
      KxDrawLine(a.x, a.y, b.x, b.y);
    }
  }
  if (m_yAxis.GetShowGrid()) {
    float v = m_yAxis.GetFirstTick();
    for (int i = 0; i < m_yAxis.GetTickCount(); i++, v += m_yAxis.GetStep()) {
      dc->SetLineStipple(std::fabs(v) < 1e-30f ? 0 : m_gridStipple);
      const KxVector2D a = ToPlot(xr.min, v), b = ToPlot(xr.max, v);
      KxDrawLine(a.x, a.y, b.x, b.y);
    }
  }
  // The stipple stays in the context, so without this the axes drawn next would be dashed too.
  dc->SetLineStipple(0);
}

void KxPlot::DrawAxes(KxDrawContext* dc)
{
  dc->SetColor(m_derived[1]);
  dc->SetLineWidth(m_axisLineWidth);
  const KxFloatRange& xr = m_xAxis.GetRange();
  const KxFloatRange& yr = m_yAxis.GetRange();
  // The marks are centred on the axis line: a length of 5 reaches 2.5 pixels to either side.
  const float half = m_tickLength * 0.5f;

  const float xLineY = m_xAxis.GetCrossValueInRange(yr);
  KxVector2D a = ToPlot(xr.min, xLineY), b = ToPlot(xr.max, xLineY);
  KxDrawLine(a.x, a.y, b.x, b.y);
  if (m_xAxis.GetShowTicks()) {
    auto mark = [&](float v) {
      const KxVector2D p = ToPlot(v, xLineY);
      KxDrawLine(p.x, p.y - half, p.x, p.y + half);
    };
    float v = m_xAxis.GetFirstTick();
    for (int i = 0; i < m_xAxis.GetTickCount(); i++, v += m_xAxis.GetStep()) mark(v);
    if (m_xAxis.GetMinMaxTexts()) {
      mark(xr.min);
      mark(xr.max);
    }
  }

  const float yLineX = m_yAxis.GetCrossValueInRange(xr);
  a = ToPlot(yLineX, yr.min);
  b = ToPlot(yLineX, yr.max);
  KxDrawLine(a.x, a.y, b.x, b.y);
  if (m_yAxis.GetShowTicks()) {
    auto mark = [&](float v) {
      const KxVector2D p = ToPlot(yLineX, v);
      KxDrawLine(p.x - half, p.y, p.x + half, p.y);
    };
    float v = m_yAxis.GetFirstTick();
    for (int i = 0; i < m_yAxis.GetTickCount(); i++, v += m_yAxis.GetStep()) mark(v);
    if (m_yAxis.GetMinMaxTexts()) {
      mark(yr.min);
      mark(yr.max);
    }
  }
}

void KxPlot::DrawCurves(KxDrawContext* dc)
{
  // Curves draw themselves in data units, so the data mapping is applied for them alone. The plot
  // window must be applied again at the end, because the later elements are placed in plot pixels.
  m_dataWindow.Apply(dc);
  if (m_smoothLines) {
    dc->SetLineSmooth(true);
    dc->SetTransparency(true);
  }
  for (int i = 0; i < m_curves.GetSize(); i++) {
    KxPlotCurve* c = m_curves.GetAt(i);
    if (!c) continue;
    dc->SetLineStipple(c->GetLineStipple());
    c->Draw(dc, m_background);
  }
  dc->SetLineStipple(0);
  if (m_smoothLines) {
    dc->SetLineSmooth(false);
    dc->SetTransparency(false);
  }
  m_plotWindow.Apply(dc);
}

void KxPlot::DrawTickTexts(KxDrawContext* dc)
{
  const int font = m_fonts[KX_PLOT_FONT_TICKS];
  dc->SetColor(m_derived[2]);
  const KxFloatRange& xr = m_xAxis.GetRange();
  const KxFloatRange& yr = m_yAxis.GetRange();
  // Slightly more than half a tick mark: for a length of 5 the text starts 3.3 pixels from the
  // axis line, while the mark ends at 2.5.
  const float gap = m_tickLength / 1.5f;

  // Where the axes cross inside the frame, the tick text there would sit on the other
  // axis line and is left out.
  const float xLineY = m_xAxis.GetCrossValueInRange(yr);
  const float yLineX = m_yAxis.GetCrossValueInRange(xr);
  const bool xCrossesInside = !KxFloatEqual(xLineY, yr.min);
  const bool yCrossesInside = !KxFloatEqual(yLineX, xr.min);

  const float ty = ToPlot(xr.min, xLineY).y - gap;
  float v = m_xAxis.GetFirstTick();
  const int nx = m_xAxis.GetTickCount();
  for (int i = 0; i < nx; i++, v += m_xAxis.GetStep()) {
    // The continue still runs the loop's increment, so the values after the omitted text stay on
    // their ticks.
    if (xCrossesInside && KxFloatEqual(v, yLineX)) continue;
    DrawTextWithFont(dc, font, ToPlot(v, xLineY).x, ty, m_xAxis.GetTickText(i), KX_ALIGN_HCENTER,
                     KX_ALIGN_TOP, -1);
  }
  // Without any tick there is no last one, and nx - 1 would ask for index -1.
  if (m_xAxis.GetMinMaxTexts() && nx > 0) {
    const float first = m_xAxis.GetFirstTick(), last = m_xAxis.GetTickValue(nx - 1);
    if (xr.min != 0.0f && first / xr.min > 1.0001f)
      DrawTextWithFont(dc, font, ToPlot(xr.min, xLineY).x, ty, m_xAxis.GetMinimumText(),
                       KX_ALIGN_HCENTER, KX_ALIGN_TOP, -1);
    if (last != 0.0f && xr.max / last > 1.0001f)
      DrawTextWithFont(dc, font, ToPlot(xr.max, xLineY).x, ty, m_xAxis.GetMaximumText(),
                       KX_ALIGN_HCENTER, KX_ALIGN_TOP, -1);
  }

  const float tx = ToPlot(yLineX, yr.min).x - gap;
  v = m_yAxis.GetFirstTick();
  const int ny = m_yAxis.GetTickCount();
  for (int i = 0; i < ny; i++, v += m_yAxis.GetStep()) {
    if (yCrossesInside && KxFloatEqual(v, xLineY)) continue;
    DrawTextWithFont(dc, font, tx, ToPlot(yLineX, v).y, m_yAxis.GetTickText(i), KX_ALIGN_RIGHT,
                     KX_ALIGN_VCENTER, -1);
  }
  if (m_yAxis.GetMinMaxTexts() && ny > 0) {
    const float first = m_yAxis.GetFirstTick(), last = m_yAxis.GetTickValue(ny - 1);
    if (yr.min != 0.0f && first / yr.min > 1.0001f)
      DrawTextWithFont(dc, font, tx, ToPlot(yLineX, yr.min).y, m_yAxis.GetMinimumText(),
                       KX_ALIGN_RIGHT, KX_ALIGN_VCENTER, -1);
    if (last != 0.0f && yr.max / last > 1.0001f)
      DrawTextWithFont(dc, font, tx, ToPlot(yLineX, yr.max).y, m_yAxis.GetMaximumText(),
                       KX_ALIGN_RIGHT, KX_ALIGN_VCENTER, -1);
  }
}

void KxPlot::DrawAxisTitles(KxDrawContext* dc)
{
  dc->SetColor(m_derived[2]);
  const KxIntCoord2D origin = m_plotWindow.GetOrigin();
  const KxIntCoord2D frameOrigin = m_frameWindow.GetOrigin();
  const KxIntCoord2D frameSize = m_frameWindow.GetSize();
  // Both origins are window pixels; their difference is the position of the frame inside the plot,
  // which is what the text calls expect.
  const float fx = float(frameOrigin.first - origin.first);
  const float fy = float(frameOrigin.second - origin.second);
  if (m_xAxis.GetShowTitle())
    DrawTextWithFont(dc, m_fonts[KX_PLOT_FONT_X_TITLE], fx + frameSize.first * 0.5f, 5.0f,
                     AxisTitleText(m_xAxis, m_xDataRange), KX_ALIGN_HCENTER, KX_ALIGN_BOTTOM,
                     frameSize.first);
  if (m_yAxis.GetShowTitle())
    DrawTextWithFont(dc, m_fonts[KX_PLOT_FONT_Y_TITLE], 5.0f, fy + frameSize.second * 0.5f,
                     AxisTitleText(m_yAxis, m_yDataRange), KX_ALIGN_LEFT, KX_ALIGN_VCENTER,
                     frameSize.second);
}

void KxPlot::DrawTitleText(KxDrawContext* dc)
{
  dc->SetColor(m_derived[0]);
  const KxIntCoord2D size = m_plotWindow.GetSize();
  const float fx = float(m_frameWindow.GetOrigin().first - m_plotWindow.GetOrigin().first);
  // The title starts at the left edge of the frame and may run to the right edge of the plot,
  // above the legend.
  DrawTextWithFont(dc, m_fonts[KX_PLOT_FONT_TITLE], fx, float(size.second) - 5.0f, m_title,
                   KX_ALIGN_LEFT, KX_ALIGN_TOP, size.first - int(fx));
}

void KxPlot::DrawLegend(KxDrawContext* dc)
{
  const int font = m_fonts[KX_PLOT_FONT_LEGEND];
  const float s = m_legendScale;
  const float lx = float(m_legendRect[0]), ly = float(m_legendRect[1]);
  const float lw = float(m_legendRect[2]), lh = float(m_legendRect[3]);
  const float top = ly + lh;
  if (m_legendBox) {
    if (m_alpha < 255) dc->SetTransparency(true);
    kxplot_SetColorAlpha(dc, m_legendBackground, m_alpha);
    kxplot_FillRect(lx, ly, lx + lw, top);
    if (m_alpha < 255) dc->SetTransparency(false);
  }
  const float x = lx + 4.0f * s;
  const int titleLimit = KxPlotTruncate(lw - 8.0f * s);
  // A name loses the 22 pixels of the line sample in addition to the 4 pixels of padding on each
  // side that the title loses.
  const int nameLimit = KxPlotTruncate(lw - 8.0f * s - 22.0f * s);
  float rowTop = top - 4.0f;
  if (!m_legendTitle.IsEmpty()) {
    const int th = MeasureTextWithFont(dc, font, m_legendTitle).height;
    // If the title is too tall for the legend it is left out, and its room goes to the rows.
    if (float(th) <= lh - 8.0f) {
      dc->SetColor(m_derived[3]);
      DrawTextWithFont(dc, font, x, rowTop, m_legendTitle, KX_ALIGN_LEFT, KX_ALIGN_TOP, titleLimit);
      rowTop -= float(th + 4);
    }
  }
  const int n = GetNumLegendCurves();
  // Also guards the division by n below.
  if (n <= 0) return;
  float rowHeight = float(MeasureTextWithFont(dc, font, KxString(u"dummy")).height);
  // The height left is shared equally. In a legend 56 high whose title is 12 high, two curves
  // share 56 - 4 - 16 - 4 = 32 pixels, 16 each, unless the font needs more.
  const float share = (rowTop - ly - 4.0f) / float(n);
  if (share > rowHeight) rowHeight = share;
  KxBitmapFont* letters = dc->GetBitmapFont(font);
  for (int i = 0; i < m_curves.GetSize(); i++) {
    KxPlotCurve* c = m_curves.GetAt(i);
    if (!KxPlotCurve::IsInLegend(c)) continue;
    const float y = rowTop - rowHeight * 0.5f;
    // Stops at the first row that would cross the bottom edge. The negated form also ends the loop
    // if the comparison involves a NaN.
    if (!(y > ly + rowHeight * 0.5f)) break;
    dc->SetColor(m_derived[3]);
    DrawTextWithFont(dc, font, x + 22.0f * s, y,
                     m_useAlternativeNames ? c->GetAlternativeName() : c->GetName(), KX_ALIGN_LEFT,
                     KX_ALIGN_VCENTER, nameLimit);
    const bool code3 = c->GetStyleCode(1) == 3 || c->GetStyleCode(2) == 3;
    // The sample line is left out only when both style codes are 3, but one of them is enough to
    // enlarge the marker by 2 below.
    if (!(c->GetStyleCode(1) == 3 && c->GetStyleCode(2) == 3)) {
      dc->SetColor(c->GetLineColor());
      dc->SetLineWidth(c->GetLineWidth());
      if (m_stippledLegendLines) dc->SetLineStipple(c->GetLineStipple());
      KxDrawLine(x, y, x + 20.0f * s, y);
      dc->SetLineStipple(0);
    }
    KxMarkerStyle style;
    style.type = c->GetMarkerType();
    style.size = float(c->GetMarkerSize() + (code3 ? 2 : 0));
    KxPlotCopyColor(style.rgb, c->GetMarkerColor());
    KxDrawPointMarker(style, x + 10.0f * s, y, letters);
    rowTop -= rowHeight;
  }
}

void KxPlot::DrawPointMarkers(KxDrawContext* dc)
{
  // Without a count there is nothing to spread along the curve (and no step to take).
  if (m_markersPerCurve < 1) return;
  KxBitmapFont* letters = dc->GetBitmapFont(m_fonts[KX_PLOT_FONT_LEGEND]);
  for (int i = 0; i < m_curves.GetSize(); i++) {
    const KxPlotCurve* c = m_curves.GetAt(i);
    if (!KxPlotCurve::IsInLegend(c)) continue;
    const int n = c->GetNumPoints();
    // The count sets the spacing, not an exact number. With 3 per curve, 100 points give a step of
    // 33 and markers at 16, 49 and 82, whereas 11 points give a step of 3 and four markers at 1,
    // 4, 7 and 10. The lower bound of 1 keeps the loop advancing when a curve has fewer points
    // than markers.
    const int k = kxplot_Max(1, n / m_markersPerCurve);
    KxMarkerStyle style;
    style.type = c->GetMarkerType();
    style.size = float(c->GetMarkerSize());
    KxPlotCopyColor(style.rgb, c->GetMarkerColor());
    // Comparing k with n - p before adding keeps p + k from overflowing; when no further point
    // remains, p is set to n and the loop ends.
    for (int p = k / 2; p < n; p = k < n - p ? p + k : n) {
      float x = 0.0f, y = 0.0f;
      c->GetPoint(p, &x, &y);
      const KxVector2D at = ToPlot(x, y);
      KxDrawPointMarker(style, at.x, at.y, letters);
    }
  }
}

void KxPlot::DrawMarkerLines(KxDrawContext* dc)
{
  const KxFloatRange& xr = m_xAxis.GetRange();
  const KxFloatRange& yr = m_yAxis.GetRange();
  const float mx = m_markerPosition[0], my = m_markerPosition[1];
  dc->SetColor(m_markerLineColor);
  // A position outside the axis range is skipped, because ToPlot would place the line outside the
  // frame.
  if (m_verticalMarkerLine && kxplot_Defined(mx) && xr.Contains(mx)) {
    const KxVector2D a = ToPlot(mx, yr.min), b = ToPlot(mx, yr.max);
    KxDrawLine(a.x, a.y, b.x, b.y);
  }
  if (m_horizontalMarkerLine && kxplot_Defined(my) && yr.Contains(my)) {
    const KxVector2D a = ToPlot(xr.min, my), b = ToPlot(xr.max, my);
    KxDrawLine(a.x, a.y, b.x, b.y);
  }
}

void KxPlot::RunCallback(KxDrawContext* dc, KxView* view, bool twoSidedLighting)
{
  if (!m_callback) return;
  KxPlotCallbackInfo info;
  info.dc = dc;
  info.view = view;
  info.plot = this;
  // The callback gets copies of the mappings, so changing them does not affect the plot.
  info.plotWindow = m_plotWindow;
  info.dataWindow = m_dataWindow;
  info.frameWindow = m_frameWindow;
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // The callback starts from the context's reset state and white, whatever the plot drew last. The
  // state is reset again afterwards, so that its changes do not reach the rest of the view.
  dc->ResetState();
  const unsigned char white[3] = {255, 255, 255};
  dc->SetColor(white);
  m_callback(info, m_callbackArgument, m_callbackUserData);
  // Selected again because the callback may have left another matrix mode, and the pop has to
  // match the push above.
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  dc->ResetState();
  // The light model the view drew its scene with.
  dc->SetTwoSidedLighting(twoSidedLighting);
}

// ---------------------------------------------------------------------------------------
// KxPlotManager

KxPlotManager::KxPlotManager()
{
  SetClassName("KxPlotManager");
}

KxPlotManager::~KxPlotManager()
{
  // Gives up only the manager's references; a plot that a view still holds lives on.
  m_plots.RemoveAll();
}

KxPlot* KxPlotManager::GetPlot(int index) const
{
  if (index < 0 || index >= m_plots.GetSize()) return nullptr;
  return m_plots.GetAt(index);
}

int KxPlotManager::FindPlotIndexByTitle(const KxString& title, int start) const
{
  for (int i = start < 0 ? 0 : start; i < m_plots.GetSize(); i++) {
    KxPlot* p = m_plots.GetAt(i);
    if (p && p->GetTitle() == title) return i;
  }
  return -1;
}

int KxPlotManager::AddPlot(KxPlot* plot)
{
  if (!plot) return -1;
  // The reference is taken only once there is room, so a failure changes nothing.
  const int index = m_plots.GetSize();
  // A plot that already has an ID keeps it, and this does not check whether another plot has the
  // same one. The free ID is looked up before the list grows.
  const int id = plot->GetID() < 0 ? GetFreeId() : plot->GetID();
  if (!m_plots.SetSize(index + 1)) return -1;
  plot->SetID(id);
  m_plots.SetAt(index, plot);
  return index;
}

bool KxPlotManager::SetPlot(int index, KxPlot* plot)
{
  if (index < 0 || index >= m_plots.GetSize()) return false;
  // Storing the plot already in this slot changes nothing, so its reference is not touched.
  if (m_plots.GetAt(index) == plot) return true;
  m_plots.SetAt(index, plot);
  return true;
}

bool KxPlotManager::RemovePlot(int id)
{
  return m_plots.RemoveByID(id);
}

bool KxPlotManager::RemovePlotAt(int index)
{
  if (index < 0 || index >= m_plots.GetSize()) return false;
  m_plots.RemoveAt(index, 1, true);
  return true;
}

void KxPlotManager::RemovePlotsFrom(int index)
{
  if (index < 0) index = 0;
  // As with the curves, an index at or beyond the end must not make the list grow.
  if (index < m_plots.GetSize()) m_plots.SetSize(index);
}

KxString KxPlotManager::GetUniqueTitle(const KxString& base, bool numberFirst,
                                       bool parentheses) const
{
  const char16_t* format = parentheses ? u"%s (%d)" : u"%s %d";
  int number = 1;
  // With the base "Plot" already taken, the result is "Plot 2", then "Plot 3". With numberFirst
  // the search starts at "Plot 1" and the bare base is never returned.
  KxString out = numberFirst ? KxString::Formatted(format, ~base, number) : base;
  // The limit keeps number++ from overflowing.
  while (FindPlotIndexByTitle(out, 0) >= 0 && number < INT_MAX) {
    number++;
    // Built from the base each time and not from the last attempt, so numbers do not pile up as in
    // "Plot 2 3".
    out = KxString::Formatted(format, ~base, number);
  }
  return out;
}
