// The overlays a view draws itself over the scene, in window pixels: the one column of
// colour legends of the current and the superimposed frame sets, the view information
// (title, description, state information, frame counter), the border of the current
// view and the debug lines.
#include <GL/gl.h>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <new>
#include <vector>

#include "KxBitmapFont.h"
#include "KxColorLegend.h"
#include "KxColorLegendHandler.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataState.h"
#include "KxDrawContext.h"
#include "KxFrame.h"
#include "KxFrameSet.h"
#include "KxNavigationCube.h"
#include "KxNavigationHandler.h"
#include "KxOverlayText.h"
#include "KxPixelFormat.h"
#include "KxPyxantAPIInstance.h"
#include "KxRange.h"
#include "KxRenderContextWin.h"
#include "KxView.h"

#include <cfloat>

#include <algorithm>

#include <vector>
#include "KxViewManager.h"
#include "platform/Clock.h"

namespace {

// Draws one frame set's share of the legend column, starting at index `first` of
// `total`, then the frame set's legends that keep their own place.
void kxviewov_DrawLegendList(KxView* view, KxDrawContext* dc, KxFrameSet* frameSet,
                             KxColorLegendArray& legends, int first, int total,
                             const unsigned char* textColor)
{
  dc->PushPixelProjection();
  dc->SelectFrameSetDisplayLists(frameSet->GetID());
  // Only legends of type 0 have scalar settings, found by result ID in this frame set. A null
  // legend, another type or an ID without settings gives null, which is handed on to the drawing
  // calls.
  auto settingsOf = [frameSet](KxColorLegend* legend) -> KxScalarSettings* {
    if (!legend || legend->GetLegendType() != 0) return nullptr;
    const int index = frameSet->FindScalarSettingsIndex(legend->GetResultID());
    return index >= 0 ? frameSet->GetScalarSettingsAt(index) : nullptr;
  };
  for (int i = 0; i < legends.GetSize(); i++) {
    KxColorLegend* legend = legends.GetAt(i);
    // The slot in the shared column is first + i out of total: with first 2 and total 6, the
    // second legend here takes index 3.
    frameSet->DrawColorLegend(dc, legend, first + i, total, textColor, settingsOf(legend), view);
  }
  if (KxColorLegendHandler* handler = frameSet->GetColorLegendHandler())
    for (int i = 0; i < handler->GetNumLegends(); i++) {
      KxColorLegend* legend = handler->GetLegend(i);
      // This pass draws only legends with a place of their own, so automatically placed ones are
      // skipped, as are those with display mode 2.
      if (!legend || GetDisplayMode(legend) == 2 || legend->GetAutoPlacement()) continue;
      legend->Draw(dc, settingsOf(legend), textColor, legend->GetTextRightSide());
    }
  dc->PopProjection();
}

int kxviewov_NumDigits(int n)
{
  int digits = 1;
  // 120 is divided to 12 and then to 1, which counts 3 digits. Values below 10, zero included,
  // count as 1.
  for (; n >= 10; n /= 10) digits++;
  return digits;
}

}  // namespace

bool KxView::DrawLegends(KxDrawContext* dc)
{
  KxFrameSet* frameSet = GetCurrentFrameSet();
  // Having nothing to draw counts as success; false is returned only when the arrays below cannot
  // be allocated.
  if (!dc || !frameSet || !m_settings.GetShowLegend()) return true;
  KxColorLegendArray current;
  frameSet->GetVisibleColorLegends(&current);
  const int numSuper = m_superimposedFrameSets.GetSize();
  std::unique_ptr<KxColorLegendArray[]> others;
  if (numSuper > 0) {
    // The nothrow form gives null instead of an exception, and this comes before any drawing, so a
    // failure leaves no partial column.
    others.reset(KxAllocationFailsNow() ? nullptr
                                        : new (std::nothrow) KxColorLegendArray[numSuper]);
    if (!others) return false;
  }
  // The full count must be known before the first legend is drawn, since every call receives it.
  // With 2 current legends and superimposed sets of 1 and 3, the total is 6 and the lists start at
  // 0, 2 and 3. A null frame set leaves its array empty and adds nothing.
  int total = current.GetSize();
  for (int i = 0; i < numSuper; i++) {
    KxFrameSet* other = m_superimposedFrameSets[i];
    if (other) other->GetVisibleColorLegends(&others[i]);
    total += others[i].GetSize();
  }
  const unsigned char* textColor = m_settings.GetDrawSettings().GetTextColor();
  kxviewov_DrawLegendList(this, dc, frameSet, current, 0, total, textColor);
  int first = current.GetSize();
  for (int i = 0; i < numSuper; i++) {
    KxFrameSet* other = m_superimposedFrameSets[i];
    if (!other) continue;
    kxviewov_DrawLegendList(this, dc, other, others[i], first, total, textColor);
    first += others[i].GetSize();
  }
  return true;
}

void KxView::DrawViewInfo(KxDrawContext* dc)
{
  if (!dc) return;
  KxFrameSet* frameSet = GetCurrentFrameSet();
  KxFrame* frame = GetCurrentFrame();
  KxInfoBox& infoBox = m_settings.GetInfoBox();
  const bool showTitle = m_settings.GetShowTitle();
  const bool showStateInfo = m_settings.GetShowStateInfo();
  // The frame number and the description take no part in this test, so on their own they do not
  // bring up any drawing.
  if (!infoBox.GetShow() && !showTitle && !showStateInfo) return;

  // The state text's rows at the lower left, laid out first so that the info box keeps
  // clear of them.
  struct StatePiece {
    float x, y;
    KxString text;
    bool rightAligned;
  };
  std::vector<StatePiece> pieces;
  const bool showFrameNumber = m_settings.GetShowFrameNumber();
  KxBitmapFont* font = dc->GetBitmapFont(2);
  // If one of these is missing, the list of pieces stays empty, but the info box, title and
  // description below are still handled.
  if (frameSet && frame && font && (showStateInfo || showFrameNumber)) {
    const float line = float(font->GetTextHeight(KxString("A")) + 2);
    float x = 15.0f, y = 10.0f;
    const KxAxisCross& axes = m_settings.GetAxisCross();
    // The text starts to the right of the fixed axis cross. A visible navigation cube at anchor 2
    // then replaces this start instead of adding to it: offset 10 and width 80 give x = 105.
    if (axes.GetShowFixed()) x = float(axes.GetFixedSize()[0] + 15);
    if (m_navigationCube && m_navigationCube->IsVisible() && m_navigationCube->GetAnchor() == 2) {
      int ox = 0, oy = 0, w = 0, h = 0;
      m_navigationCube->GetAnchorOffset(&ox, &oy);
      m_navigationCube->GetViewportSize(&w, &h);
      x = float(ox + 15 + w);
      y = 10.0f;
    }
    const KxDataState* state = frame->GetDataState();
    const KxDataStateInfo* info = state ? state->GetStateInfo() : nullptr;
    if (showStateInfo && info) {
      const int type = m_settings.GetStateInfoType();
      bool nameDrawn = false;
      // Types 1, 3 and 4 show the name, types 2 and 4 the reference value. Type 1 falls back to
      // the value when the name is blank, which is why nameDrawn is kept.
      if ((type == 1 || type == 3 || type == 4) && !info->m_sName.IsBlank()) {
        pieces.push_back({x, 10.0f, info->m_sName, false});
        nameDrawn = true;
        // The y position moves up only for rows that exist, so no gap is left: with a line of 14
        // the name is at 10, the value at 24 and the frame counter at 38, or the counter at 10 if
        // it is alone.
        y = 10.0f + line;
      }
      if ((type == 2 || type == 4 || (type == 1 && !nameDrawn)) &&
          info->m_fReferenceValue <= 2.99e38f && info->m_refType != 3) {
        const KxString name = info->GetReferenceTypeName();
        pieces.push_back({x, y,
                          KxString::Formatted(u"%s: %g  ", ~name, double(info->m_fReferenceValue)),
                          false});
        y += line;
      }
    }
    const int n = m_animationControl.GetTotalNumFrames();
    const int k = m_animationControl.GetCurrentFrameNumber();
    // A single frame needs no counter. The frame number counts from 0 and is printed from 1.
    if (showFrameNumber && n > 1 && k >= 0) {
      const KxString label("Frame: ");
      pieces.push_back({x, y, label, false});
      // Room is reserved for as many digits as the total has, and the number ends at this x. With
      // 120 frames three digit widths are kept, so "/120" stays in place while the number grows
      // from 1 to 120.
      const float a = x + float(font->GetTextWidth(label)) +
                      float(kxviewov_NumDigits(n) * font->GetTextWidth(KxString("0")));
      pieces.push_back({a, y, KxString::Formatted("%d", k + 1), true});
      pieces.push_back({a, y, KxString::Formatted("/%d", n), false});
    }
  }
  KxRect stateArea;
  if (!pieces.empty()) {
    const float height = float(font->GetTextHeight(KxString("A")) + 2);
    // The rectangle starts inverted so that the first piece sets all four sides; it is left at its
    // default when there are no pieces.
    stateArea = KxRect(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (const StatePiece& piece : pieces) {
      const float width = float(font->GetTextWidth(piece.text));
      // A right-aligned piece extends to the left of its x, so its width is subtracted here to
      // match the alignment used when it is drawn below.
      const float left = piece.rightAligned ? piece.x - width : piece.x;
      stateArea.x0 = std::min(stateArea.x0, left);
      stateArea.x1 = std::max(stateArea.x1, left + width);
      stateArea.y0 = std::min(stateArea.y0, piece.y);
      stateArea.y1 = std::max(stateArea.y1, piece.y + height);
    }
  }
  // The area is handed over even without state text, so one from an earlier drawing does not
  // linger. It must precede infoBox.Draw, which is to keep clear of it.
  infoBox.SetClearArea(stateArea);
  if (infoBox.GetShow()) infoBox.Draw(dc);

  dc->PushPixelProjection();
  dc->SetDepthTest(false);
  dc->SetDepthMask(false);
  dc->SetColor(m_settings.GetDrawSettings().GetTextColor());
  dc->SetLighting(false);

  // Names and descriptions are shown as they are: never used as a format.
  const KxString title = GetName(), description = GetDescription();
  const bool drawTitle = showTitle && !title.IsBlank();
  const bool drawDescription = m_settings.GetShowDescription() && !description.IsBlank();
  if (drawTitle || drawDescription) {
    KxBitmapFont* titleFont = dc->GetBitmapFont(5);
    float y = float(dc->GetWindowSize().second - 10);
    const float step = titleFont ? float(titleFont->GetTextHeight(KxString(" "))) : 0.0f;
    if (drawTitle) {
      KxDrawOverlayTextAligned(titleFont, 15.0f, y, title, KX_ALIGN_LEFT, KX_ALIGN_TOP);
      // The position drops only after a drawn title, so a description alone takes the top row. In
      // a window 600 high with a step of 16, the title is at 590 and the description at 574.
      y -= step;
    }
    if (drawDescription)
      KxDrawOverlayTextAligned(titleFont, 15.0f, y, description, KX_ALIGN_LEFT, KX_ALIGN_TOP);
  }

  for (const StatePiece& piece : pieces) {
    if (piece.rightAligned)
      KxDrawOverlayTextAligned(font, piece.x, piece.y, piece.text, KX_ALIGN_RIGHT, 0);
    else
      KxDrawOverlayTextAt(font, piece.x, piece.y, piece.text);
  }
  // Depth testing and writing are switched on here whatever they were before, so a caller that had
  // them off has to set them again.
  dc->SetDepthTest(true);
  dc->SetDepthMask(true);
  dc->PopProjection();
}

void KxView::DrawBorder(KxDrawContext* dc)
{
  if (!dc) return;
  // GL centres a line on its coordinates, so moving it inwards by half its width keeps it in the
  // window: width 4 gives lines at 2 that cover 0 to 4.
  const int half = m_borderWidth / 2;
  const KxIntCoord2D size = dc->GetWindowSize();
  const float W = float(size.first), H = float(size.second), h = float(half);
  dc->PushPixelProjection();
  dc->SetLineWidth(m_borderWidth);
  dc->SetColor(m_borderColor);
  dc->SetDepthTest(false);
  // Each line runs the full length of the window, so neighbouring lines overlap and fill the
  // corners.
  glBegin(GL_LINES);
  glVertex2f(0.0f, h);
  glVertex2f(W, h);
  glVertex2f(W - h, 0.0f);
  glVertex2f(W - h, H);
  glVertex2f(0.0f, H - h);
  glVertex2f(W, H - h);
  glVertex2f(h, 0.0f);
  glVertex2f(h, H);
  glEnd();
  dc->SetDepthTest(true);
  dc->PopProjection();
}

void KxView::DrawDebugInfo(KxDrawContext* dc, int startTime)
{
  if (!dc) return;
  dc->PushPixelProjection();
  dc->SetDepthTest(false);
  dc->SetDepthMask(false);
  dc->SetColor(m_settings.GetDrawSettings().GetTextColor());
  dc->SetLighting(false);
  KxBitmapFont* font = dc->GetBitmapFont(0);
  const float x = float(m_viewport[2] - 170);
  float y = float(m_viewport[3] - 10);
  // Each call moves y down by 10 pixels, so the order of the calls is the order on screen, and a
  // line left out below leaves no gap.
  auto line = [&](const KxString& text) {
    KxDrawOverlayTextAt(font, x, y, text);
    y -= 10.0f;
  };

  // The indices are checked before the frame set is fetched; the line above the ID prints them as
  // they are, even when they are not valid.
  const KxFrameSet* current = IsValidFrameIndex(m_current.frameSetIndex, m_current.frameIndex)
                                  ? GetCurrentFrameSet()
                                  : nullptr;
  KxPyxantAPIInstance* instance = KxAPIGetInstance();
  line(KxString::Formatted("Draw count: %d", m_drawCount));
  line(KxString::Formatted("Curr. FS / F: %d / %d", m_current.frameSetIndex, m_current.frameIndex));
  line(KxString::Formatted("Curr. FS ID: %d", current ? current->GetID() : -1));
  line(KxString::Formatted("#FrameSets: %d", m_frameSets.GetSize()));
  // Texts are arguments, never formats.
  line(KxString::Formatted(u"ViewTitle: %s", ~GetName()));
  const KxString appName = instance ? instance->GetAppName() : KxString("");
  line(KxString::Formatted(u"AppName: %s", ~appName));
  line(KxString::Formatted("InstanceID: %d", instance ? instance->GetInstanceID() : -1));
  line(KxString::Formatted("View ID: %d", m_id));
  line(KxString::Formatted("Active View ID: %d",
                           m_viewManager ? m_viewManager->GetCurrentViewID() : -1));
  // The cast turns a start time that is negative as an int back into the unsigned value that the
  // elapsed time is computed from.
  line(KxString::Formatted(
      "Draw time (approx.): %d",
      int(platform::ElapsedMs(static_cast<uint32_t>(startTime), platform::TimeMs()))));
  line(KxString::Formatted("Clip pl: %g - %g", double(m_near), double(m_far)));
  line(KxString::Formatted("Frust (l,b): %g - %g", double(m_frustum.x0), double(m_frustum.y0)));
  line(KxString::Formatted("Frust (r,t): %g - %g", double(m_frustum.x1), double(m_frustum.y1)));
  const float zoom = m_navigationHandler ? m_navigationHandler->GetZoomFactor() : 1.0f;
  line(KxString::Formatted("Zoom factor: %g", double(zoom)));
  KxVector eye, up;
  dc->GetEyePosition(&eye);
  line(KxString::Formatted("Eye: <%g,%g,%g>", double(eye.x), double(eye.y), double(eye.z)));
  const KxVector rotation =
      m_navigationHandler ? m_navigationHandler->GetRotationPoint() : KxVector(0, 0, 0);
  line(KxString::Formatted("RotPoint: <%g,%g,%g>", double(rotation.x), double(rotation.y),
                           double(rotation.z)));
  float fovX = 0.0f;
  const float fovY = GetFieldOfView(&fovX);
  line(KxString::Formatted("FOV y: %gdeg (x: %gdeg)", double(fovY), double(fovX)));
  line(KxString::Formatted("VP size: x:%d, y:%d", m_viewport[2], m_viewport[3]));
  dc->GetUpDirection(&up);
  line(KxString::Formatted("Up: <%g,%g,%g>", double(up.x), double(up.y), double(up.z)));

  // The pixel format: a generic (software) format is no hardware.
  const KxRenderContextWin* rc = dynamic_cast<const KxRenderContextWin*>(dc->GetRenderContext());
  // Another kind of render context makes the cast give null and the format 0. The descriptor is
  // then not queried, and the lines below print NO and zero bits instead of reading it unfilled.
  const int format = rc ? rc->GetPixelFormatNumber() : 0;
  KxPixelFormatDescriptor pfd;
  const bool described = format > 0 && KxGetPixelFormatDescriptor(format, &pfd);
  const bool hardware = described && !(pfd.flags & KX_PFD_GENERIC_FORMAT);
  line(KxString::Formatted(u"PixForm: %d (HW: %s)", format, hardware ? u"YES" : u"NO"));
  const GLubyte* renderer = glGetString(GL_RENDERER);
  // glGetString can return null, for instance without a current GL context, so an empty text
  // stands in.
  const KxString rendererText(renderer ? reinterpret_cast<const char*>(renderer) : "");
  line(KxString::Formatted(u"Rend: %s", ~rendererText));
  line(KxString::Formatted("DBits: %d  CBits: %d", described ? int(pfd.depthBits) : 0,
                           described ? int(pfd.colorBits) : 0));
  if (described && (pfd.flags & KX_PFD_STEREO)) line(KxString("Stereo: YES"));
  // Times above this limit are not printed, and a NaN fails the comparison as well. The frame's
  // own interval follows only when the current indices are valid and give a frame.
  if (m_current.particleTraceTime <= 2.99e38f) {
    line(KxString::Formatted("PT Time: %g", double(m_current.particleTraceTime)));
    KxFrame* frame = IsValidFrameIndex(m_current.frameSetIndex, m_current.frameIndex)
                         ? GetCurrentFrame()
                         : nullptr;
    KxFloatRange interval;
    if (frame) {
      frame->GetParticleTraceTimeRange(&interval);
      line(KxString::Formatted("F PT int: %g - %g", double(interval.min), double(interval.max)));
    }
  }
  dc->SetDepthTest(true);
  dc->SetDepthMask(true);
  dc->PopProjection();
}
