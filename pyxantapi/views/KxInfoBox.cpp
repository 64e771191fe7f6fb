/*
 * Collects the texts of a view's info box, sizes the box to them and paints it through OpenGL.
 * Update copies names and result ranges into members, and layout, drawing and plain-text output
 * read those copies, so a changed frame or database shows up after the next Update. Draw and
 * HitTest both take the rectangle from ComputeLayout with the same row height. Draw then emits
 * rows under the conditions ComputeLayout counted them with, so the two must change together. In
 * user mode the caller's lines replace the collected texts, and WrapText breaks the ones with a
 * directive for counting and drawing alike.
 */
#include "KxInfoBox.h"

#include <GL/gl.h>

#include "KxBitmapFont.h"
#include "KxDataFEMModel.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxDisplayManager.h"
#include "KxDrawContext.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxIntPairArray.h"
#include "KxOverlayText.h"
#include "KxPyxantAPIInstance.h"
#include "KxRange.h"
#include "KxShapes.h"
#include "KxView.h"
#include "KxViewManager.h"
#include "KxViewSettings.h"
#include "platform/Clock.h"

namespace {

// Same values as the initializer of m_colors in the class, so ResetColors returns to the state
// after construction; change both together.
const unsigned char kxinfobox_defaultColors[13] = {0,  0,   200, 170, 50,  200, 255,
                                                   50, 200, 255, 255, 255, 255};
// Offsets into the 13 colour bytes. The fill takes four, its alpha at offset 3; frame, header and
// text take three each, so 4 + 3 * 3 = 13.
enum { kxinfobox_fill = 0, kxinfobox_frame = 4, kxinfobox_header = 7, kxinfobox_text = 10 };

// Measures through a bitmap font; no font measures every text as 0 wide.
class KxInfoBoxFontMeasure : public KxTextMeasure {
 public:
  explicit KxInfoBoxFontMeasure(KxBitmapFont* font) : m_font(font) {}
  int GetTextWidth(const KxString& text) override
  {
    return m_font ? m_font->GetTextWidth(text) : 0;
  }

 private:
  // Borrowed, not deleted here; the measure objects are locals that live for one call.
  KxBitmapFont* m_font;
};

// The zero padding keeps the text at ten characters, the shape of the "0000-00-00" sample that
// ComputeLayout measures to reserve room for it.
KxString kxinfobox_Date(const platform::WallTime& t)
{
  return KxString::Formatted("%04d-%02d-%02d", t.year, t.month, t.day);
}

KxString kxinfobox_Time(const platform::WallTime& t)
{
  return KxString::Formatted("%02d:%02d", t.hour, t.minute);
}

int kxinfobox_Width(KxBitmapFont* font, const KxString& text)
{
  return font ? font->GetTextWidth(text) : 0;
}

int kxinfobox_Max(int a, int b)
{
  return a > b ? a : b;
}

// A null on either side makes this a no-op, which is what lets the colour setters keep the old
// colour and the getters skip an output that is not wanted.
void kxinfobox_Copy(unsigned char* to, const unsigned char* from, int n)
{
  if (!to || !from) return;
  for (int i = 0; i < n; i++) to[i] = from[i];
}

// The first record of the list with the ID; null when none.
const KxDataResultInfo* kxinfobox_FindResult(const KxDataResultInfoINPArray* list, int id)
{
  for (int i = 0; list && i < list->GetSize(); i++) {
    const KxDataResultInfo* info = list->GetAt(i);
    if (info && info->GetID() == id) return info;
  }
  return nullptr;
}

// Update bakes the prefix into the stored lines, so switching the IDs on or off changes the texts
// only at the next Update.
KxString kxinfobox_IDPrefix(bool showIDs, int id)
{
  return showIDs ? KxString::Formatted("[%d] ", id) : KxString("");
}

}  // namespace

int KxGetMaxTextWidth(KxBitmapFont* font, const KxStringArray& texts)
{
  int widest = 0;
  for (int i = 0; i < texts.GetCount(); i++)
    widest = kxinfobox_Max(widest, kxinfobox_Width(font, texts[i]));
  return widest;
}

KxInfoBox::KxInfoBox()
{
  SetClassName("KxInfoBox");
}

// A box without an owner still changes its members; there is just no view to mark as changed.
void KxInfoBox::Touch()
{
  if (m_owner) m_owner->TouchView(true);
}

// Generates setters that store first and then touch the view, without comparing, so setting the
// same value again also touches it. The string setters pass their type as a const reference.
#define KXINFOBOX_SETTER(Name, Type, member) \
  void KxInfoBox::Name(Type value)           \
  {                                          \
    member = value;                          \
    Touch();                                 \
  }
KXINFOBOX_SETTER(SetShow, bool, m_show)
KXINFOBOX_SETTER(SetShowAppName, bool, m_showAppName)
KXINFOBOX_SETTER(SetShowViewTitle, bool, m_showViewTitle)
KXINFOBOX_SETTER(SetShowModelNames, bool, m_showModelNames)
KXINFOBOX_SETTER(SetShowDatabaseName, bool, m_showDatabaseName)
KXINFOBOX_SETTER(SetShowAnalysisTitle, bool, m_showAnalysisTitle)
KXINFOBOX_SETTER(SetShowCustom1, bool, m_showCustom1)
KXINFOBOX_SETTER(SetShowCustom2, bool, m_showCustom2)
KXINFOBOX_SETTER(SetShowResultNames, bool, m_showResultNames)
KXINFOBOX_SETTER(SetShowResultInfo, bool, m_showResultInfo)
KXINFOBOX_SETTER(SetShowIDs, bool, m_showIDs)
KXINFOBOX_SETTER(SetTransparent, bool, m_transparent)
KXINFOBOX_SETTER(SetWidth, int, m_width)
KXINFOBOX_SETTER(SetAutoWidth, bool, m_autoWidth)
KXINFOBOX_SETTER(SetUserMode, bool, m_userMode)
KXINFOBOX_SETTER(SetUserModeDateAndTime, bool, m_userModeDateAndTime)
KXINFOBOX_SETTER(SetCustom1, const KxString&, m_custom1)
KXINFOBOX_SETTER(SetCustom2, const KxString&, m_custom2)
#undef KXINFOBOX_SETTER

void KxInfoBox::AddCustomTextLine(const KxString& line)
{
  // The line is stored as given, without splitting. A line feed inside it survives here, but a
  // round trip through GetCustomText and SetCustomText turns it into two lines.
  m_customLines.Add(line);
  Touch();
}

void KxInfoBox::ClearCustomText()
{
  m_customLines.Free();
  Touch();
}

void KxInfoBox::SetCustomText(const KxString& text)
{
  // Example: "a\nb\n" has length 4; the line feeds at 1 and 3 yield "a" and "b" and leave start at
  // 4, so nothing is added after the loop.
  m_customLines.Free();
  const int n = text.GetLength();
  int start = 0;
  for (int i = 0; i < n; i++) {
    if (text[i] != u'\n') continue;
    m_customLines.Add(text.Mid(start, i - start));
    start = i + 1;
  }
  // The piece after a final line feed is no line, but an empty text is one.
  if (start < n || n == 0) m_customLines.Add(text.Mid(start, n - start));
  Touch();
}

KxString KxInfoBox::GetCustomText() const
{
  // A final line feed given to SetCustomText does not come back: "a\nb\n" is returned as "a\nb".
  KxString text("");
  for (int i = 0; i < m_customLines.GetCount(); i++) {
    if (i > 0) text += u'\n';
    text += m_customLines[i];
  }
  return text;
}

void KxInfoBox::SetBackgroundColor(const unsigned char* rgb, int alpha)
{
  kxinfobox_Copy(m_colors + kxinfobox_fill, rgb, 3);
  // The alpha is clamped to 0..255 before the cast, which would otherwise wrap it: 300 becomes
  // 255, -5 becomes 0. It is set even when rgb is null.
  m_colors[kxinfobox_fill + 3] = (unsigned char)(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha);
  Touch();
}

void KxInfoBox::GetBackgroundColor(unsigned char* rgb, unsigned char* alpha) const
{
  kxinfobox_Copy(rgb, m_colors + kxinfobox_fill, 3);
  if (alpha) *alpha = m_colors[kxinfobox_fill + 3];
}

void KxInfoBox::SetFrameColor(const unsigned char* rgb)
{
  kxinfobox_Copy(m_colors + kxinfobox_frame, rgb, 3);
  Touch();
}

void KxInfoBox::GetFrameColor(unsigned char* rgb) const
{
  kxinfobox_Copy(rgb, m_colors + kxinfobox_frame, 3);
}

void KxInfoBox::SetHeaderColor(const unsigned char* rgb)
{
  kxinfobox_Copy(m_colors + kxinfobox_header, rgb, 3);
  Touch();
}

void KxInfoBox::GetHeaderColor(unsigned char* rgb) const
{
  kxinfobox_Copy(rgb, m_colors + kxinfobox_header, 3);
}

void KxInfoBox::SetTextColor(const unsigned char* rgb)
{
  kxinfobox_Copy(m_colors + kxinfobox_text, rgb, 3);
  Touch();
}

void KxInfoBox::GetTextColor(unsigned char* rgb) const
{
  kxinfobox_Copy(rgb, m_colors + kxinfobox_text, 3);
}

void KxInfoBox::ResetColors()
{
  kxinfobox_Copy(m_colors, kxinfobox_defaultColors, 13);
  Touch();
}

// ---------------------------------------------------------------------------------------
// Update

void KxInfoBox::Update(KxView* view, KxFrameSet* frameSet, int frameIndex)
{
  // Every link from the view to the instance may be null; a break in the chain leaves the
  // application name empty.
  KxViewManager* manager = view ? view->GetViewManager() : nullptr;
  m_viewTitle = view ? view->GetName() : KxString("");
  KxDisplayManager* display = manager ? manager->GetDisplayManager() : nullptr;
  KxPyxantAPIInstance* instance = display ? display->GetInstance() : nullptr;
  m_appName = instance ? instance->GetAppName() : KxString("");
  // The lists are emptied before the early returns below, so models and results of an earlier
  // frame set do not linger. With a null frame set the database name and analysis title keep their
  // earlier values.
  m_modelLines.Free();
  m_resultLabels.Free();
  m_resultNames.Free();
  m_resultInfos.Free();

  KxDatabase* database = frameSet ? frameSet->GetDatabase() : nullptr;
  if (frameSet && (frameSet->GetNumFrames() < 1 || !database)) {
    // A case whose database went (removed, or failed to reload) names none.
    m_databaseName = KxString("");
    m_analysisTitle = KxString("");
  }
  if (!frameSet || frameSet->GetNumFrames() < 1 || !database) return;
  const KxString format = manager ? manager->GetValueFormat() : KxString("%g");
  const KxDatabaseMetaData* meta = database->GetMetaData();
  const KxFrameGenerator* generator = frameSet->GetFrameGenerator();

  m_databaseName = database->GetName();
  m_analysisTitle = meta ? meta->GetAnalysisTitle() : KxString("");

  // An index out of range, such as -1 for no current frame, gives no state: no model lines and no
  // ranges, while the result names below are still listed.
  KxFrame* frame = frameIndex >= 0 && frameIndex < frameSet->GetNumFrames()
                       ? frameSet->GetFrame(frameIndex)
                       : nullptr;
  const KxDataState* state = frame ? frame->GetDataState() : nullptr;
  for (int i = 0; state && i < state->GetNumModels(); i++) {
    const KxDataFEMModel* model = state->GetModelAt(i);
    if (!model) continue;
    // The name comes from the first metadata record with the model's ID. With IDs on, a model
    // without a record still gets a line, such as "[3] "; with IDs off its line is blank and is
    // left out.
    KxString line = kxinfobox_IDPrefix(m_showIDs, model->GetID());
    for (int k = 0; meta && k < meta->m_apFEMModelInfo.GetSize(); k++) {
      const KxDataFEMModelInfo* info = meta->m_apFEMModelInfo.GetAt(k);
      if (!info || info->GetID() != model->GetID()) continue;
      line += info->GetName();
      break;
    }
    if (!line.IsBlank()) m_modelLines.Add(line);
  }

  if (!generator) return;
  // One row of each kind; kind 0 scalar, 1 vector, 2 displacement.
  auto add = [&](const char* label, int kind, const KxIntCoord2D& key) {
    const KxDataResultInfoINPArray* list = !meta       ? nullptr
                                           : kind == 0 ? &meta->m_apScalarInfo
                                           : kind == 1 ? &meta->m_apVectorInfo
                                                       : &meta->m_apDisplacementInfo;
    const KxDataResultInfo* info = kxinfobox_FindResult(list, key.first);
    // Labels, names and infos each grow by one entry per call. Draw and GetInfoText index all
    // three by the count of the names, so an entry must never be skipped in just one of them.
    m_resultLabels.Add(KxString(label));
    // A result without a name (a file's result block may carry none) is marked like an
    // unknown one: a label with nothing after it reads as a drawing fault.
    const KxString name = info ? info->GetName() : KxString("");
    m_resultNames.Add(kxinfobox_IDPrefix(m_showIDs, key.first) +
                      (name.IsBlank() ? KxString("???") : name));
    KxString text("");
    KxFloatRangeID range;
    bool ok = false;
    // The scalar range needs the mapping type from the record, so a result without a record gets
    // no range. Its text stays empty but is still added, to keep the arrays parallel.
    if (state && info) {
      if (kind == 0)
        ok = state->GetScalarRange(-1, key, range, info->m_mappingType);
      else if (kind == 1)
        ok = state->GetVectorRange(-1, key, range);
      else
        ok = state->GetDisplacementRange(-1, key.first, range);
    }
    // The format was checked to take exactly one floating value when it was set.
    if (ok)
      text = KxString("min: ") + KxString::Formatted(~format, double(range.min)) +
             KxString("  max: ") + KxString::Formatted(~format, double(range.max));
    m_resultInfos.Add(text);
  };
  // A negative ID means that no result of this kind is chosen. The calls fix the order of the
  // rows: fringe, contour, vectors, displacement.
  if (generator->GetFringeResultID().first >= 0) add("Frin:", 0, generator->GetFringeResultID());
  if (generator->GetContourResultID().first >= 0) add("Cont:", 0, generator->GetContourResultID());
  const KxIntPairArray& vectors = generator->GetVectorResultIDs();
  for (int i = 0; i < vectors.GetCount(); i++) add("Vec:", 1, vectors.Get(i));
  // A displacement has a single ID; the -1 only fills the pair that the lambda takes, which passes
  // on key.first alone for this kind.
  if (generator->GetDisplacementResultID() >= 0)
    add("Disp:", 2, KxIntCoord2D(generator->GetDisplacementResultID(), -1));
}

// ---------------------------------------------------------------------------------------
// Layout and drawing

bool KxInfoBox::ComputeLayout(const int* windowSize, int rowHeight, KxRect* box, KxRect* textRect,
                              KxDrawContext* dc)
{
  const int W = windowSize[0], H = windowSize[1];
  // The configured width (at least 10), the width of a box of one row: a view that has
  // room for it beside its margins shows the box, also where that is more than the view's
  // right half (a quarter view of a small window).
  const int least = kxinfobox_Max(m_width, 10);
  if (least > W - 6) return false;
  KxBitmapFont* font = dc ? dc->GetBitmapFont(0) : nullptr;
  const bool measure = font && m_autoWidth;
  // Width of the label column, taken from "Cont:" plus a gap of 3 pixels. Draw computes the same
  // value to place the texts beside the labels.
  const int lw = kxinfobox_Width(font, KxString("Cont:")) + 3;
  int n = 0, t = 0;
  if (m_userMode) {
    // In user mode m_showAppName does not bring in the application name: it makes the first custom
    // line a headline followed by an empty row, which is the extra row counted here.
    n = m_customLines.GetCount() + (m_showAppName ? 1 : 0);
    for (int i = 0; measure && i < m_customLines.GetCount(); i++) {
      // A line that wraps adapts to the box, so it must not widen it.
      if (HasWrapDirective(m_customLines[i], nullptr)) continue;
      int w = kxinfobox_Width(font, m_customLines[i]);
      // The date stands at the right end of the first row, so that line needs room for both.
      if (i == 0 && m_userModeDateAndTime) w += kxinfobox_Width(font, KxString("0000-00-00"));
      t = kxinfobox_Max(t, w);
    }
  } else {
    // Blank texts take no row. Draw tests the same conditions; a row drawn but not counted here
    // would run out of the bottom of the box.
    const bool title = m_showViewTitle && !m_viewTitle.IsBlank();
    const bool database = m_showDatabaseName && !m_databaseName.IsBlank();
    const bool analysis = m_showAnalysisTitle && !m_analysisTitle.IsBlank();
    const bool custom1 = m_showCustom1 && !m_custom1.IsBlank();
    const bool custom2 = m_showCustom2 && !m_custom2.IsBlank();
    n = (m_showAppName ? 1 : 0) + (title ? 1 : 0) + (database ? 1 : 0) + (analysis ? 1 : 0) +
        (custom1 ? 1 : 0) + (custom2 ? 1 : 0);
    if (m_showModelNames) n += m_modelLines.GetCount();
    if (m_showResultNames) n += m_resultNames.GetCount();
    if (m_showResultInfo) n += m_resultInfos.GetCount();
    // Texts that stand beside a label add lw to their own width; the view title and custom strings
    // start at the left edge and do not.
    if (measure) {
      if (m_showAppName)
        t = kxinfobox_Width(font, m_appName) + kxinfobox_Width(font, KxString("  2001-08-29 "));
      if (m_showViewTitle) t = kxinfobox_Max(t, kxinfobox_Width(font, m_viewTitle));
      if (m_showAnalysisTitle) t = kxinfobox_Max(t, lw + kxinfobox_Width(font, m_analysisTitle));
      if (m_showDatabaseName) t = kxinfobox_Max(t, lw + kxinfobox_Width(font, m_databaseName));
      if (m_showCustom1) t = kxinfobox_Max(t, kxinfobox_Width(font, m_custom1));
      if (m_showCustom2) t = kxinfobox_Max(t, kxinfobox_Width(font, m_custom2));
      if (m_showModelNames) t = kxinfobox_Max(t, lw + KxGetMaxTextWidth(font, m_modelLines));
      if (m_showResultNames) t = kxinfobox_Max(t, lw + KxGetMaxTextWidth(font, m_resultNames));
      // Measures a fixed sample instead of the real ranges, so the box does not change its width
      // as the numbers change from frame to frame.
      if (m_showResultInfo && m_resultInfos.GetCount() > 0)
        t = kxinfobox_Max(
            t, lw + kxinfobox_Width(font, KxString("min: 0.000000000  max: 0.000000000")));
    }
  }
  // Of the 10 pixels, 6 are the side margins taken off for the text rectangle and 4 are slack. A
  // longest text of 200 with a configured width of 160 gives a box of 210 and a text width of 204.
  int b = kxinfobox_Max(least, t + 10);
  // A box as wide as its longest line stays within the view's right half all the same (a
  // long analysis title in a quarter view would reach over the state text at the lower
  // left and out of the view); its rows are cut at the box's edge.
  if (b > W / 2) b = kxinfobox_Max(least, W / 2);
  // Wrapped lines reserve the rows that drawing gives them, at the text width, so that
  // the rows stay inside the box.
  if (m_userMode && font) {
    // Must follow the final value of b, since the breaks depend on it; b - 6 is the width Draw
    // passes to WrapText. Each line is already in n once, so one that wraps into 3 rows adds 2.
    KxInfoBoxFontMeasure fontMeasure(font);
    for (int i = 0; i < m_customLines.GetCount(); i++)
      if (HasWrapDirective(m_customLines[i], nullptr))
        n += GetNumWrappedRows(m_customLines[i], &fontMeasure, b - 6) - 1;
  }
  // Over the state text the box would hide it: it stands on top of it instead.
  const float left = float(W - 3 - b);
  // Two pixels above the window's edge, unless a non-empty clear area overlaps the box
  // horizontally. In a window 1000 wide, a box of 210 starts at 787; a clear area reaching to x
  // 800 and up to y 40 lifts the bottom to 42.
  float bottom = 2.0f;
  if (m_clearArea.x1 > m_clearArea.x0 && m_clearArea.y1 > m_clearArea.y0 &&
      m_clearArea.x1 + 2.0f > left && m_clearArea.x0 < float(W - 3))
    bottom = m_clearArea.y1 + 2.0f;
  // Five rows of 13 pixels give a height of 65 + 6 = 71. The 6 covers the small gap under the
  // headings and the space below the last row.
  const float top = bottom + float(n * rowHeight + 6);
  if (top > float(H - 2)) return false;
  const KxRect outer(left, bottom, float(W - 3), top);
  if (box) *box = outer;
  // Only the sides are inset; the vertical limits are those of the box, and Draw places the first
  // row one row height below the top.
  if (textRect) *textRect = KxRect(outer.x0 + 3.0f, outer.y0, outer.x1 - 3.0f, outer.y1);
  return true;
}

bool KxInfoBox::HitTest(int x, int y, KxDrawContext* dc)
{
  if (!dc) return false;
  KxBitmapFont* font = dc->GetBitmapFont(0);
  // Has to be the row height Draw uses, or the tested area would differ from the painted box.
  // Without a font it is 1.
  const int h = (font ? font->GetTextHeight(KxString("A")) : 0) + 1;
  const KxIntCoord2D size = dc->GetWindowSize();
  const int window[2] = {size.first, size.second};
  KxRect box;
  if (!ComputeLayout(window, h, &box, nullptr, dc)) return false;
  // The edges count as inside. m_show is not consulted here or in Draw, so a hidden box has to be
  // ruled out by the caller.
  return float(x) >= box.x0 && float(x) <= box.x1 && float(y) >= box.y0 && float(y) <= box.y1;
}

void KxInfoBox::Draw(KxDrawContext* dc)
{
  if (!dc) return;
  KxBitmapFont* font = dc->GetBitmapFont(0);
  const int h = (font ? font->GetTextHeight(KxString("A")) : 0) + 1;
  const KxIntCoord2D size = dc->GetWindowSize();
  const int window[2] = {size.first, size.second};
  KxRect box, text;
  // Leaving before any state is changed keeps the projection push and pop paired.
  if (!ComputeLayout(window, h, &box, &text, dc)) return;

  // The box is painted over the scene: without the depth test nothing drawn earlier hides it, and
  // without depth writes it leaves no trace in the depth buffer. Both are switched on again at the
  // end.
  dc->SetDepthTest(false);
  dc->SetDepthMask(false);
  dc->SetLighting(false);
  dc->SetTransparency(m_transparent);
  dc->SetLineWidth(1);
  dc->SetLineSmooth(false);
  dc->PushPixelProjection();

  const unsigned char* fill = m_colors + kxinfobox_fill;
  glColor4ub(fill[0], fill[1], fill[2], fill[3]);
  glRectf(box.x0, box.y0, box.x1, box.y1);
  // Only the fill may blend with the scene; the outline is drawn opaque, after the fill so that it
  // is not covered.
  dc->SetTransparency(false);
  dc->SetColor(m_colors + kxinfobox_frame);
  KxDrawRectOutline(box.x0, box.y0, box.x1, box.y1);

  const float x = text.x0;
  const int w = int(text.x1 - text.x0);
  // Window y grows upwards, so rows go down by subtracting h.
  float y = text.y1 - float(h);
  const unsigned char* header = m_colors + kxinfobox_header;
  const unsigned char* plain = m_colors + kxinfobox_text;
  const platform::WallTime now = platform::LocalTime();
  if (m_userMode) {
    KxInfoBoxFontMeasure measure(font);
    for (int i = 0; i < m_customLines.GetCount(); i++) {
      dc->SetColor(i == 0 && m_showAppName ? header : plain);
      KxStringArray rows;
      // WrapText answers false for a line without a directive, which is then drawn as one row
      // exactly as stored.
      if (font && WrapText(m_customLines[i], &measure, w, &rows)) {
        for (int r = 0; r < rows.GetCount(); r++, y -= float(h))
          KxDrawOverlayTextAt(font, x, y, rows[r]);
      } else {
        KxDrawOverlayTextAt(font, x, y, m_customLines[i]);
        y -= float(h);
      }
      // The empty row under the headline, matching the extra row in ComputeLayout.
      if (i == 0 && m_showAppName) y -= float(h);
    }
    if (m_userModeDateAndTime) {
      dc->SetColor(header);
      // Date and time go to the right end of the first two rows, whatever lines were drawn there;
      // y is not used, as it already stands below the last line.
      const float first = text.y1 - float(h);
      KxDrawOverlayTextAligned(font, text.x1, first, kxinfobox_Date(now), KX_ALIGN_RIGHT, 0);
      KxDrawOverlayTextAligned(font, text.x1, first - float(h), kxinfobox_Time(now), KX_ALIGN_RIGHT,
                               0);
    }
  } else {
    dc->SetColor(header);
    if (m_showAppName || m_showViewTitle) {
      if (m_showAppName) {
        const KxString date = kxinfobox_Date(now);
        // The name is limited to what the date leaves free, less a gap of 4 pixels.
        KxDrawOverlayTextClipped(font, x, y, m_appName, w - kxinfobox_Width(font, date) - 4);
        KxDrawOverlayTextAligned(font, text.x1, y, date, KX_ALIGN_RIGHT, 0);
        y -= float(h);
      }
      if (m_showViewTitle && !m_viewTitle.IsBlank()) {
        KxDrawOverlayTextClipped(font, x, y, m_viewTitle, w);
        y -= float(h);
      }
      // This gap comes out of the 6 pixels that ComputeLayout adds to the rows, so it needs no row
      // of its own.
      y -= 2.0f;
    }
    dc->SetColor(plain);
    const KxString* customs[2] = {m_showCustom1 ? &m_custom1 : nullptr,
                                  m_showCustom2 ? &m_custom2 : nullptr};
    for (const KxString* custom : customs)
      if (custom && !custom->IsBlank()) {
        KxDrawOverlayTextClipped(font, x, y, *custom, w);
        y -= float(h);
      }
    const int lw = kxinfobox_Width(font, KxString("Cont:")) + 3;
    const float vx = x + float(lw);
    const int vw = w - lw;
    // Draws one value row and moves y on, which it captures by reference. A null label leaves the
    // label column alone, for a label that was already drawn on this row or for a continuation
    // row.
    auto row = [&](const char* label, const KxString& value) {
      if (label) KxDrawOverlayTextAt(font, x, y, KxString(label));
      KxDrawOverlayTextClipped(font, vx, y, value, vw);
      y -= float(h);
    };
    if (m_showDatabaseName && !m_databaseName.IsBlank()) row("DB:", m_databaseName);
    if (m_showAnalysisTitle && !m_analysisTitle.IsBlank()) row("AT:", m_analysisTitle);
    if (m_showModelNames && m_modelLines.GetCount() > 0) {
      // Drawn without moving y, so the label shares the row of the first model; further models
      // follow beneath it unlabelled.
      KxDrawOverlayTextAt(font, x, y, KxString("Mod:"));
      for (int i = 0; i < m_modelLines.GetCount(); i++) row(nullptr, m_modelLines[i]);
    }
    if ((m_showResultNames || m_showResultInfo) && m_resultNames.GetCount() > 0) {
      for (int i = 0; i < m_resultNames.GetCount(); i++) {
        // The label lands beside whichever row comes first. With names and ranges both on, that is
        // the name, and the range follows in a row without a label.
        KxDrawOverlayTextAt(font, x, y, m_resultLabels[i]);
        if (m_showResultNames) row(nullptr, m_resultNames[i]);
        if (m_showResultInfo) row(nullptr, m_resultInfos[i]);
      }
    }
  }
  dc->SetDepthTest(true);
  dc->SetDepthMask(true);
  dc->PopProjection();
}

void KxInfoBox::GetInfoText(KxStringArray* lines) const
{
  if (!lines) return;
  const platform::WallTime now = platform::LocalTime();
  if (m_userMode) {
    // The array may already hold lines of the caller, so the insert position counts from here.
    // With 2 lines present and 3 custom lines added, the date goes to index 3, after the first
    // custom line; with no custom lines it goes to the end.
    const int first = lines->GetCount();
    for (int i = 0; i < m_customLines.GetCount(); i++)
      lines->Add(HasWrapDirective(m_customLines[i], nullptr) ? StripWrapDirective(m_customLines[i])
                                                             : m_customLines[i]);
    if (m_userModeDateAndTime)
      lines->Insert(first + 1 <= lines->GetCount() ? first + 1 : lines->GetCount(),
                    kxinfobox_Date(now) + KxString(" ") + kxinfobox_Time(now));
    return;
  }
  if (m_showAppName) {
    lines->Add(m_appName);
    lines->Add(kxinfobox_Date(now));
  }
  if (m_showViewTitle && !m_viewTitle.IsBlank()) lines->Add(m_viewTitle);
  // Separates the headings from the rest, as the small gap does in the drawn box.
  if (m_showAppName || m_showViewTitle) lines->Add(KxString(""));
  if (m_showCustom1 && !m_custom1.IsBlank()) lines->Add(m_custom1);
  if (m_showCustom2 && !m_custom2.IsBlank()) lines->Add(m_custom2);
  if (m_showDatabaseName && !m_databaseName.IsBlank()) lines->Add("DB: " + m_databaseName);
  if (m_showAnalysisTitle && !m_analysisTitle.IsBlank()) lines->Add("AT: " + m_analysisTitle);
  // Unlike in the drawn box, each model line carries its label, so that it can be read on its own.
  for (int i = 0; m_showModelNames && i < m_modelLines.GetCount(); i++)
    lines->Add("Mod: " + m_modelLines[i]);
  if ((m_showResultNames || m_showResultInfo) && m_resultNames.GetCount() > 0)
    for (int i = 0; i < m_resultNames.GetCount(); i++) {
      if (m_showResultNames) lines->Add(m_resultLabels[i] + " " + m_resultNames[i]);
      if (m_showResultInfo) lines->Add(m_resultLabels[i] + m_resultInfos[i]);
    }
}

// ---------------------------------------------------------------------------------------
// Wrap directive

bool KxInfoBox::HasWrapDirective(const KxString& line, int* limit)
{
  if (line.IsBlank()) return false;
  // The search covers the whole line, so a directive is also recognised behind other text. An
  // opening without closing braces is ordinary text.
  const int open = line.Find(KxString("{{WRAP"), 0);
  if (open < 0) return false;
  const int from = open + 6;
  const int close = line.Find(KxString("}}"), from);
  if (close < 0) return false;
  const KxString number = line.Mid(from, close - from);
  // A missing or non-numeric count gives -1, which WrapText takes as no limit. In "{{WRAP}}" both
  // from and close are 6, so the number is empty.
  if (limit) *limit = !number.IsBlank() && number.IsNumeric(false) ? number.ToInt(-1) : -1;
  return true;
}

KxString KxInfoBox::StripWrapDirective(const KxString& line)
{
  if (!HasWrapDirective(line, nullptr)) return line;
  KxString t = line;
  // In "{{WRAP 2}}text" the search starts at 6, finds the braces at 8 and keeps the text from 10
  // on. Anything ahead of the directive is dropped with it.
  int pos = t.Find(KxString("{{WRAP"), 0) + 6;
  // Each round drops text in front of the reading position, so the loop ends.
  for (;;) {
    const int close = t.Find(KxString("}}"), pos);
    if (close < 0) break;
    t = t.Mid(close + 2);
    const int next = t.Find(KxString("}}"), 0);
    if (next < 0) break;
    pos = next + 2;
  }
  return t;
}

bool KxInfoBox::WrapText(const KxString& line, KxBitmapFont* font, int width, KxStringArray* rows)
{
  // With a null font every text measures 0, so for a positive width the whole text ends up in one
  // row.
  KxInfoBoxFontMeasure measure(font);
  return WrapText(line, &measure, width, rows);
}

bool KxInfoBox::WrapText(const KxString& line, KxTextMeasure* measure, int width,
                         KxStringArray* rows)
{
  int m = -1;
  if (!rows || !measure || !HasWrapDirective(line, &m)) return false;
  // Cleared only once the line is known to have a directive. A directive with no text behind it
  // returns true with no rows.
  rows->Free();
  const KxString t = StripWrapDirective(line);
  const int n = t.GetLength();
  if (n == 0) return true;
  const KxString ellipsis("...");
  // The current row is the half-open range from s to e. Both move forward only, as s takes over e
  // after each row. At 10 pixels a character and a width of 45, "abcdefgh" becomes "abc-", "def-"
  // and "gh".
  int s = 0, e = 0;
  // Every row takes at least one character, so there are at most n rows.
  for (int r = 1; (m <= 0 || r <= m) && r <= n; r++) {
    KxString row;
    if (r == m) {
      while (e < n && measure->GetTextWidth(t.Mid(s, e - s + 1) + ellipsis) < width) e++;
      // The last permitted row is measured with the ellipsis included, so possibly nothing fits;
      // one character is taken all the same. With a limit of 2, the example above ends in "d...".
      if (e == s) e = s + 1;
      row = t.Mid(s, e - s);
      if (e < n) row += ellipsis;
    } else {
      while (e < n && measure->GetTextWidth(t.Mid(s, e - s + 1)) < width) e++;
      if (e == n) {
        row = t.Mid(s, e - s);
      } else if (e > s && t[e - 1] == u' ') {
        // The row happens to end at a space, so no word is split and no hyphen is needed.
        row = t.Mid(s, e - s);
      } else if (e - s >= 2) {
        // The last character that fitted gives its place to the hyphen and opens the next row.
        // Needing two characters here guarantees that the row still consumes one.
        row = t.Mid(s, e - 1 - s) + KxString("-");
        e -= 1;
      } else {
        // Not even two characters fit: the row is one character, unhyphenated.
        e = s + 1;
        row = t.Mid(s, 1);
      }
    }
    rows->Add(row);
    s = e;
    if (e >= n) break;
  }
  return true;
}

int KxInfoBox::GetNumWrappedRows(const KxString& line, KxBitmapFont* font, int width)
{
  KxInfoBoxFontMeasure measure(font);
  return GetNumWrappedRows(line, &measure, width);
}

int KxInfoBox::GetNumWrappedRows(const KxString& line, KxTextMeasure* measure, int width)
{
  KxStringArray rows;
  if (!WrapText(line, measure, width, &rows)) return 1;
  // The floor of 1 covers a directive without text, which yields no rows; otherwise ComputeLayout,
  // which adds this count less one, would lose a row.
  return rows.GetCount() > 1 ? rows.GetCount() : 1;
}
