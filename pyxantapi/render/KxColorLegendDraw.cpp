// Drawing of a colour legend into the 2D overlay of a view: description, the boxes of
// undefined, above and below values, the colour bar with tick lines and labels, and the
// filter-range marks. Coordinates are window pixels with y upwards; the caller has set
// up the pixel projection.
#include <GL/gl.h>

#include <cmath>

#include "KxBitmapFont.h"
#include "KxColorLegend.h"
#include "KxDrawContext.h"
#include "KxMath.h"
#include "KxRect.h"
#include "KxScalarSettings.h"
#include "KxShapes.h"

namespace {

// Height in the legend texture at which all four corners of the bar are sampled, so that only s
// varies along the bar.
const float kLegendBarT = 0.0125f;
// A box thus leaves 4 pixels free before whatever comes next.
const float kLegendBoxSlot = 20.0f;    // height taken by one box, gap included
const float kLegendBoxHeight = 16.0f;  // height of the box itself
const float kLegendRowGap = 2.0f;      // between the labels of two named rows
const int kLegendBaselineAlign = 3;    // vertical alignment on the baseline
const unsigned char kLegendWhite[3] = {255, 255, 255};

// Zero without a font, so that callers can do their layout sums before they test for one.
float kxcld_FontHeight(KxBitmapFont* font)
{
  return font ? float(font->GetLineHeight()) : 0.0f;
}

// Where the ticks and labels of a bar go, on its right or its left.
struct kxcld_TickPlace {
  float tickA, tickB, labelX;
  int align;
  // All distances follow from the bar's width. A bar from x 100 to 120 gets ticks from 120 to 125
  // and labels starting at 130 on its right, or ticks from 95 to 100 and labels ending at 92 on
  // its left.
  kxcld_TickPlace(const KxRect& bar, bool textRight)
  {
    const float w = bar.x1 - bar.x0;
    if (textRight) {
      tickA = bar.x1;
      tickB = bar.x1 + w / 4.0f;
      labelX = bar.x1 + w / 2.0f;
      align = KX_ALIGN_LEFT;
    } else {
      tickA = bar.x0 - w / 4.0f;
      tickB = bar.x0;
      labelX = bar.x0 - 0.4f * w;
      align = KX_ALIGN_RIGHT;
    }
  }
};

}  // namespace

// Uses the context's number format as it is, or "%g" without a context; the extra digits of
// LabelFormat are not applied here.
KxString KxColorLegend::FormatValue(KxDrawContext* context, float value, const KxString& unit)
{
  KxString format("%g");
  if (context) context->GetNumberFormat(&format);
  return FormatLabel(format, value, unit);
}

// The format must take exactly one double, since the unit is passed as the second argument for the
// appended " %s".
KxString KxColorLegend::FormatLabel(const KxString& format, float value, const KxString& unit) const
{
  float shown = ScaleValue(value);
  // Tick values are built up by repeated addition, so a value near zero may carry a rounding
  // residue; it is shown as a plain 0.
  if (KxIsZero(shown)) shown = 0.0f;
  return KxString::Formatted(~(format + KxString(" %s")), double(shown), ~unit);
}

// Picks enough digits to tell neighbouring labels apart. With a largest label of 100000 and a step
// of 0.5 the ratio is 200000, its logarithm about 5.3, and the result is 6 + 1 = 7 digits, so
// "%.7g" prints 100000.5 where "%g" would round it.
KxString KxColorLegend::LabelFormat(KxDrawContext* context, float step) const
{
  KxString format("%g");
  if (context) context->GetNumberFormat(&format);
  // A format set in the context takes precedence over the computed one.
  if (format != KxString("%g")) return format;
  const float lo = ScaleValue(m_range.min), hi = ScaleValue(m_range.max);
  const double magnitude = std::fmax(std::fabs(double(lo)), std::fabs(double(hi)));
  // The step is measured between two scaled values, in the units that the labels show, because
  // ScaleValue may change its size.
  const double shownStep = std::fabs(double(ScaleValue(m_range.min + step)) - double(lo));
  // The negated comparisons also catch NaN. A zero step, as DrawAt passes when no level has a
  // positive length, ends here with "%g".
  if (!(shownStep > 0.0) || !(magnitude > shownStep) || !std::isfinite(magnitude)) return format;
  // One digit for the step itself beyond those that reach down to it from the largest
  // label; a float holds no more than nine.
  const double digits = std::ceil(std::log10(magnitude / shownStep)) + 1.0;
  // "%g" already gives six digits.
  if (!(digits > 6.0)) return format;
  return KxString::Formatted("%%.%dg", digits < 9.0 ? int(digits) : 9);
}

// Setting 1 forces the boxes, setting 2 asks for them when a colour differs from the end of the
// bar it adjoins, and other values give none. One differing channel at either end brings both
// boxes.
bool KxColorLegend::NeedsAboveBelowBoxes() const
{
  if (!IsScalar()) return false;
  if (m_iDrawAboveBelow == 1) return true;
  if (m_iDrawAboveBelow != 2 || HasNoColorTables()) return false;
  // The colour table holds three bytes per entry, and the level colours start at entry 3. With 5
  // level colours they are entries 3 to 7, so the last one is at m_iNumLevelColors + 2.
  const unsigned char* first = m_pubColorTable + 9;
  const unsigned char* last = m_pubColorTable + 3 * (m_iNumLevelColors + 2);
  for (int c = 0; c < 3; c++)
    if (m_belowColor[c] != first[c] || m_aboveColor[c] != last[c]) return true;
  return false;
}

bool KxColorLegend::Draw(KxDrawContext* context, KxScalarSettings* filterSettings,
                         const unsigned char* textColor, bool textRight)
{
  return DrawAt(context, m_drawPosition, m_drawSize, filterSettings, textColor, textRight);
}

// Fills the box with the colour of a code, then draws outline and label in the text colour. DrawAt
// passes code 0 for undefined, 1 for below and 2 for above.
void KxColorLegend::DrawColorBox(KxDrawContext* context, const KxRect& box,
                                 const unsigned char* textColor, unsigned short code,
                                 const KxString& text)
{
  if (!textColor) textColor = kLegendWhite;
  if (m_bTexturedFringes) {
    context->BindLegendTexture(true, m_iHandlerIndex);
    float s = 0.0f, t = 0.0f;
    GetCodeTexCoord(code, &s, &t);
    // One texture coordinate serves all corners of the rectangle, which gives it a uniform colour.
    glTexCoord2f(s, t);
  } else {
    context->SetTexturing(false);
    ApplyCodeColor(code, 255);
  }
  glRectf(box.x0, box.y0, box.x1, box.y1);
  // Texturing must be off before the outline, or its lines would be textured too.
  context->SetTexturing(false);
  context->SetColor(textColor);
  KxDrawRectOutline(box.x0, box.y0, box.x1, box.y1);
  KxBitmapFont* font = context->GetBitmapFont(0);
  if (font && !text.IsBlank())
    font->DrawText(box.x1 + kxcld_FontHeight(font), box.y1 - (box.y1 - box.y0) / 2.0f, text,
                   KX_ALIGN_LEFT, KX_ALIGN_VCENTER, -1, nullptr, false, m_bTextContrastColor);
}

// Darkens the part of the bar that the filter hides and marks the filter's bounds in magenta. The
// scale affects the thickness of the marks, not their position.
void KxColorLegend::DrawFilterRange(KxDrawContext* context, const KxRect& bar,
                                    KxScalarSettings* settings, float scale)
{
  const float length = m_range.GetLength();
  // The length is a divisor below, so an empty or NaN range is turned away here.
  if (!settings || !settings->GetShowFilterRange() || !(length > 0.0f)) return;
  const KxFloatRange& visible = settings->GetVisibleRange();
  const float height = bar.y1 - bar.y0;
  // Maps a value to a y inside the bar, by logarithms in logarithmic mode. A linear range of 0 to
  // 50 on a bar from y 100 to 300 puts 20 at 180; values outside the range land on the nearer end.
  auto toY = [&](float v) {
    float y;
    if (m_bLogarithmicMode)
      y = (std::log10(v) - std::log10(m_range.min)) /
              (std::log10(m_range.max) - std::log10(m_range.min)) * height +
          bar.y0;
    else
      y = (v - m_range.min) / length * height + bar.y0;
    // In logarithmic mode a negative bound gives NaN and a zero bound minus infinity; the negated
    // test sends both to the bottom of the bar.
    if (!(y > bar.y0)) y = bar.y0;  // NaN too
    if (y > bar.y1) y = bar.y1;
    return y;
  };
  const float yLo = toY(visible.min), yHi = toY(visible.max);

  context->SetTexturing(false);
  context->SetTransparency(true);
  glColor4f(0.1f, 0.1f, 0.1f, 0.5f);
  // Inverted filtering hides what lies between the bounds, so the middle is shaded instead of the
  // two ends.
  if (settings->GetInvertedFiltering())
    glRectf(bar.x0, yLo, bar.x1, yHi);
  else {
    glRectf(bar.x0, bar.y0, bar.x1, yLo);
    glRectf(bar.x0, yHi, bar.x1, bar.y1);
  }
  context->SetTransparency(false);

  const unsigned char magenta[3] = {255, 0, 255};
  context->SetColor(magenta);
  const float mark = 2.0f * scale;
  // A bound beyond the legend's range gets no mark, although its clamped y would lie on the bar's
  // end. At scale 1 a mark reaches 2 pixels to either side of its bound, cut off at the bar's end.
  if (visible.min >= m_range.min)
    glRectf(bar.x0, yLo - mark > bar.y0 ? yLo - mark : bar.y0, bar.x1, yLo + mark);
  if (visible.max <= m_range.max)
    glRectf(bar.x0, yHi - mark, bar.x1, yHi + mark < bar.y1 ? yHi + mark : bar.y1);
}

void KxColorLegend::DrawTickMarks(KxDrawContext* context, const KxRect& bar,
                                  const unsigned char* textColor, float scale, bool textRight)
{
  if (!textColor) textColor = kLegendWhite;
  const kxcld_TickPlace place(bar, textRight);
  KxBitmapFont* font = context->GetBitmapFont(0);
  // Labels are aligned on the baseline, so half a font height is taken off to centre them on their
  // ticks.
  const float halfFont = kxcld_FontHeight(font) * scale * 0.5f;
  const float lo = m_range.min, hi = m_range.max, length = m_range.GetLength();
  if (!(length > 0.0f)) return;
  const float step = KxNiceNumber(length / float(m_iMaxNumTickMarks));
  if (KxIsZero(step)) return;
  // Counts stay in floating point: the tick count comes from settings, and a quotient
  // beyond the int range must not be converted.
  const double count = std::trunc(double(length / step));
  const float height = bar.y1 - bar.y0;
  const float dy = step / length * height;
  if (context->GetWindowSize().second < 1) return;
  const KxString format = LabelFormat(context, step);

  context->SetColor(textColor);
  // Starting at the bar's lower end keeps the first label clear of the end label there.
  float lastLabelY = bar.y0;
  // Draws the tick line in any case, but its label only if it keeps the minimum distance from the
  // last label below and from the upper limit. With a distance of 10 and ticks 6 pixels apart,
  // every second tick is labelled. Ticks must therefore come in ascending order.
  auto tick = [&](float y, float v, float upper) {
    KxDrawLine(place.tickA, y, place.tickB, y);
    const float ly = y - halfFont;
    if (font && ly - lastLabelY > m_fMinTickMarkTextDist && upper - ly > m_fMinTickMarkTextDist) {
      font->DrawText(place.labelX, ly, FormatLabel(format, v, KxString()), place.align,
                     kLegendBaselineAlign, -1, nullptr, false, m_bTextContrastColor);
      lastLabelY = ly;
    }
  };

  // Without zero inside the range, ticks start at the first multiple of the step that lies at
  // least 0.3 steps above the lower bound. For 12 to 48 with step 10 that gives 20, 30 and 40;
  // from 18 the first would be 30, as 20 is too close to the end.
  if ((lo > 0.0f && hi > 0.0f) || (lo < 0.0f && hi < 0.0f)) {
    float v = std::trunc(lo / step) * step;
    if (lo > v) v += step;
    if (lo + 0.3f * step > v) v += step;
    float y = (v - lo) / length * height + bar.y0;
    for (double i = 0; i < count; i++) {
      if (!(v < hi - 0.3f * step)) break;
      tick(y, v, bar.y1);
      y += dy;
      v += step;
    }
  } else {
    // Otherwise ticks run upwards from zero first, then the negative ones are drawn. For -25 to 40
    // with step 10 the first loop gives 0, 10, 20 and 30, the second -20 and -10.
    const float yZero = (0.0f - lo) / length * height + bar.y0;
    float v = 0.0f, y = yZero;
    for (double i = 0; i < count; i++) {
      if (!(std::fabs(v) < hi - 0.2f * step)) break;
      tick(y, v, bar.y1);
      y += dy;
      v += step;
    }
    const double below = std::trunc(double(std::fabs(lo) / step));
    v = -float(below) * step;
    if (lo > v) v += step;
    if (lo + 0.2f * step > v) v += step;
    // The second run starts again at the bottom, so the label distance is reset; yZero as its
    // upper limit keeps its labels clear of the one at zero.
    lastLabelY = bar.y0;
    y = (v - lo) / length * height + bar.y0;
    for (double i = 0; i < below; i++) {
      // Stops short of zero, also when v has gathered a rounding error on the way.
      if (!(v < -0.2f * step)) break;
      tick(y, v, yZero);
      y += dy;
      v += step;
    }
  }

  if (m_bDrawEndLabels) {
    KxDrawLine(place.tickA, bar.y0, place.tickB, bar.y0);
    KxDrawLine(place.tickA, bar.y1, place.tickB, bar.y1);
    if (font) {
      font->DrawText(place.labelX, bar.y0 - halfFont, FormatLabel(format, lo, KxString()),
                     place.align, kLegendBaselineAlign, -1, nullptr, false, m_bTextContrastColor);
      font->DrawText(place.labelX, bar.y1 - halfFont, FormatLabel(format, hi, KxString()),
                     place.align, kLegendBaselineAlign, -1, nullptr, false, m_bTextContrastColor);
    }
  }
}

// Lays the legend out by shrinking y0 and y1 as parts are placed; the bar gets what remains. With
// y from 100 to 300, no description and all three boxes, undefined takes 284 to 300, above 264 to
// 280, below 100 to 116, and the bar 120 to 260. A false result comes before any drawing state is
// touched.
bool KxColorLegend::DrawAt(KxDrawContext* context, const float* position, const float* size,
                           KxScalarSettings* filterSettings, const unsigned char* textColor,
                           bool textRight)
{
  if (!context || !position || !size) return false;
  float x0 = position[0], y0 = position[1];
  float x1 = position[0] + size[0], y1 = position[1] + size[1];
  const int count = m_aLevels.GetSize();
  // A legend whose tables or image could not be made draws nothing.
  if (count == 0 || HasNoColorTables() || !m_pImage) return false;
  if (!textColor) textColor = kLegendWhite;

  // Depth test and depth mask are switched on again at the end, whatever they were before; the
  // other settings made here stay in force for the caller.
  context->SetDepthTest(false);
  context->SetDepthMask(false);
  context->SetLighting(false);
  context->SetLineSmooth(false);
  context->SetSmoothShading(true);
  context->SetLineWidth(1);
  KxBitmapFont* font = context->GetBitmapFont(0);

  if (!m_sDescription.IsBlank()) {
    context->SetTexturing(false);
    context->SetColor(textColor);
    const float step = float(font ? font->GetTextHeight(KxString("X")) : 0) + 3.0f;
    const char16_t* text = ~m_sDescription;
    const int length = m_sDescription.GetLength();
    int lines = 0;
    // The test includes start == length, so a trailing newline counts as one more, empty line.
    // Three lines with a text height of 12 take 3 * 15 = 45 pixels off the top.
    for (int start = 0; start <= length;) {
      int end = start;
      while (end < length && text[end] != u'\n') end++;
      KxString line;
      line.Set(text + start, end - start);
      if (font)
        font->DrawText(textRight ? x0 : x1, y1 - float(lines) * step, line,
                       textRight ? KX_ALIGN_LEFT : KX_ALIGN_RIGHT, KX_ALIGN_VCENTER, -1, nullptr,
                       true, m_bTextContrastColor);
      lines++;
      start = end + 1;
    }
    y1 -= float(lines) * step;
  }

  if (m_bTexturedFringes) context->SetModulateTexture(false);  // decal

  if (m_bDrawUndefined && IsScalar()) {
    DrawColorBox(context, KxRect(x0, y1 - kLegendBoxHeight, x1, y1), textColor, 0,
                 m_sUndefinedText);
    y1 -= kLegendBoxSlot;
  }
  if (NeedsAboveBelowBoxes()) {
    // Both boxes are computed before y0 and y1 move, since the bar has to begin beyond them.
    const KxRect above(x0, y1 - kLegendBoxHeight, x1, y1);
    const KxRect below(x0, y0, x1, y0 + kLegendBoxHeight);
    y0 += kLegendBoxSlot;
    y1 -= kLegendBoxSlot;
    DrawColorBox(context, above, textColor, 2, m_sAboveText);
    DrawColorBox(context, below, textColor, 1, m_sBelowText);
  }

  const KxRect bar(x0, y0, x1, y1);
  const float height = y1 - y0, rangeLength = m_range.GetLength();
  const bool translucent = HasTranslucency();
  if (m_iLegendMode != MODE_LEVELS) {
    if (translucent) {
      const unsigned char black[3] = {0, 0, 0};
      context->SetColor(black);  // a translucent texel shows black behind it
    }
    if (m_bTexturedFringes) {
      context->BindLegendTexture(true, m_iHandlerIndex);
      // As in the colour table, the first three entries are not level colours, so the bar runs
      // from entry 3 to the last level entry.
      const float sLow = m_pfTexCoords[3], sHigh = m_pfTexCoords[m_iNumLevelColors + 2];
      glBegin(GL_QUADS);
      glTexCoord2f(sLow, kLegendBarT);
      glVertex2f(x0, y0);
      glTexCoord2f(sLow, kLegendBarT);
      glVertex2f(x1, y0);
      glTexCoord2f(sHigh, kLegendBarT);
      glVertex2f(x1, y1);
      glTexCoord2f(sHigh, kLegendBarT);
      glVertex2f(x0, y1);
      glEnd();
      context->SetTexturing(false);
    } else if (rangeLength > 0.0f) {
      context->SetTexturing(false);
      glBegin(GL_QUADS);
      for (int i = 0; i < count; i++) {
        // Smooth shading blends from the level's bottom colour to its top colour; a level with two
        // equal colours appears as a flat band.
        const KxColorLegendLevel& level = m_aLevels[i];
        const float ya = (level.m_range.min - m_range.min) / rangeLength * height + y0;
        const float yb = (level.m_range.max - m_range.min) / rangeLength * height + y0;
        glColor3ubv(level.m_bottomColor);
        glVertex2f(x0, ya);
        glVertex2f(x1, ya);
        glColor3ubv(level.m_topColor);
        glVertex2f(x1, yb);
        glVertex2f(x0, yb);
      }
      glEnd();
    }
    if (filterSettings) DrawFilterRange(context, bar, filterSettings, 1.0f);
    if (m_bDrawTickMarks) DrawTickMarks(context, bar, textColor, 1.0f, textRight);
  } else {
    // The drawing limit applies to named rows alone; a scalar legend keeps all its levels. A
    // negative limit counts as 0.
    int m = !IsScalar() && count > m_iMaxNumDrawLevels
                ? (m_iMaxNumDrawLevels > 0 ? m_iMaxNumDrawLevels : 0)
                : count;
    float total = 0.0f;
    if (IsScalar()) {
      total = GetTotalLevelSize(false);
    } else {
      // A named row is as tall as its label and a gap, or it is not drawn: the rows that
      // do not fit are summed up in the last one drawn.
      const float pitch = font ? float(font->GetTextHeight(KxString(u"X"))) + kLegendRowGap : 0.0f;
      int fit = 0;
      float smallest = 0.0f;
      for (int i = 0; i < m; i++) {
        const float s = GetLevelSize(i);
        smallest = i == 0 || s < smallest ? s : smallest;
        // Tests the smallest row as it would be with row i added, before total includes it. With
        // equal rows, a height of 100 and a pitch of 20, five rows fit, as a sixth would leave
        // 16.7 for each. The first row is accepted at any height.
        if (i > 0 && smallest / (total + s) * height < pitch) break;
        total += s;
        fit = i + 1;
      }
      m = fit;
    }
    const bool cut = m < count && !IsScalar();
    // The bounds' labels get the digits that the narrowest drawn level needs.
    float narrowest = 0.0f;
    for (int i = 0; i < m; i++) {
      const float s = m_aLevels[i].m_range.GetLength();
      if (s > 0.0f && (narrowest == 0.0f || s < narrowest)) narrowest = s;
    }
    const KxString format = LabelFormat(context, narrowest);
    const kxcld_TickPlace place(bar, textRight);

    context->SetTexturing(false);
    // The black backing is opaque, so translucent levels blend with black and not with the scene
    // behind the legend.
    if (translucent) {
      context->SetTransparency(true);
      glColor3ub(0, 0, 0);
      glRectf(x0, y0, x1, y1);
    }
    // The lower and upper y of each drawn level.
    double logStep = 0.0, logLength = 1.0;
    // In logarithmic mode the drawn levels share the height equally: logLength cancels out in
    // levelY, and 4 levels on a height of 200 get 50 each.
    if (m_bLogarithmicMode && m > 0) {
      logLength = double(std::log10(m_range.max)) - double(std::log10(m_range.min));
      logStep = logLength / double(m);
    }
    float sum = 0.0f;
    // In linear mode this reads the running sum, so levels must be visited in order, with the size
    // of level i added after the call. The sum is set back to 0 before the second pass.
    auto levelY = [&](int i, float* ya, float* yb) {
      if (m_bLogarithmicMode) {
        *ya = float(double(i) * logStep / logLength * double(height)) + y0;
        *yb = float(double(i + 1) * logStep / logLength * double(height)) + y0;
      } else {
        *ya = y0 + sum / total * height;
        *yb = y0 + (sum + GetLevelSize(i)) / total * height;
      }
    };
    glBegin(GL_QUADS);
    for (int i = 0; i < m; i++) {
      const KxColorLegendLevel& level = m_aLevels[i];
      float ya, yb;
      levelY(i, &ya, &yb);
      sum += GetLevelSize(i);
      glColor4f(level.m_bottomColor[0] / 255.0f, level.m_bottomColor[1] / 255.0f,
                level.m_bottomColor[2] / 255.0f, level.m_ubBottomAlpha / 255.0f);
      glVertex2f(x0, ya);
      glVertex2f(x1, ya);
      glColor4f(level.m_topColor[0] / 255.0f, level.m_topColor[1] / 255.0f,
                level.m_topColor[2] / 255.0f, level.m_ubTopAlpha / 255.0f);
      glVertex2f(x1, yb);
      glVertex2f(x0, yb);
    }
    glEnd();
    if (translucent) context->SetTransparency(false);
    context->SetColorMaterial(true);
    context->SetColor(textColor);

    if (m_bDrawEndLabels) {
      KxDrawLine(x0, y0, x1, y0);
      KxDrawLine(place.tickA, y0, place.tickB, y0);
      if (font && IsScalar() && m_aLevels[0].m_sName.IsEmpty())
        font->DrawText(place.labelX, y0, FormatLabel(format, m_range.min, KxString()), place.align,
                       KX_ALIGN_VCENTER, -1, nullptr, false, m_bTextContrastColor);
    }
    // Without end labels the last drawn level is left out, as its upper edge is the end of the
    // bar.
    const int k = m_bDrawEndLabels ? m : m - 1;
    float lastLabelY = y0;
    sum = 0.0f;
    for (int j = 0; j < k; j++) {
      const KxColorLegendLevel& level = m_aLevels[j];
      float ya, yb;
      levelY(j, &ya, &yb);
      sum += GetLevelSize(j);
      // An unnamed scalar level is labelled with its upper bound at its upper edge, other levels
      // with their name or ID at mid-height.
      if (IsScalar() && level.m_sName.IsEmpty()) {
        KxString text = FormatLabel(format, level.m_range.max, KxString());
        // Level 0 gets "A : ", level 2 gets "C : "; the last drawn level has no letter.
        if (m_bLetterPrefixes && j < m - 1)
          text = KxString::Formatted("%c : ", int('A' + j)) + text;
        if (font &&
            ((yb - lastLabelY > m_fMinTickMarkTextDist && y1 - yb > m_fMinTickMarkTextDist) ||
             j == k - 1)) {
          font->DrawText(place.labelX, yb, text, place.align, KX_ALIGN_VCENTER, -1, nullptr, false,
                         m_bTextContrastColor);
          lastLabelY = yb;
        }
      } else if (font) {
        KxString text = level.m_sName.IsEmpty() ? KxString(level.m_iLevelID) : level.m_sName;
        // With 12 levels of which 5 are drawn, the fifth row reads "... #12".
        if (cut && j == m - 1) text = KxString::Formatted("... #%d", count);
        font->DrawText(place.labelX, (ya + yb) / 2.0f, text, place.align, KX_ALIGN_VCENTER, -1,
                       nullptr, false, m_bTextContrastColor);
      }
      KxDrawLine(x0, yb, x1, yb);
      KxDrawLine(place.tickA, yb, place.tickB, yb);
    }
    if (filterSettings) DrawFilterRange(context, bar, filterSettings, 1.0f);
  }

  // The outline comes last so that the fills do not cover it.
  context->SetColor(textColor);
  KxDrawRectOutline(x0, y0, x1, y1);
  context->SetDepthTest(true);
  context->SetDepthMask(true);
  return true;
}
