// Drawing a frame: the model and its mirror copies, culling and levels of detail, the
// drawing lists by draw style, the display items, the parts with their depth passes and
// transparency, the min/max labels of the fringe result and the bounding box. Every
// abortable step asks the view manager whether the user wants the drawing stopped.
#include <GL/gl.h>

#include <cfloat>
#include <vector>

#include "KxBoundingBox.h"
#include "KxClipPlaneManager.h"
#include "KxCutPlaneManager.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxDataState.h"
#include "KxDrawContext.h"
#include "KxFrame.h"
#include "KxFrameDrawPass.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxFrameSetPartAttributes.h"
#include "KxMath.h"
#include "KxMatrix4.h"
#include "KxMirrorHandler.h"
#include "KxPart.h"
#include "KxPartDrawSettings.h"
#include "KxPartIFS.h"
#include "KxPartScalarResult.h"
#include "KxPartitioner.h"
#include "KxPlane.h"
#include "KxRange.h"
#include "KxScalarSettings.h"
#include "KxString.h"

// ---------------------------------------------------------------- the view link

namespace {
// Set by KxSetFrameViewLink and read through the helpers below. Only the pointer is stored, and
// nothing here frees it, so the object must stay alive for as long as it is set. Each helper tests
// it for null, so a frame can be drawn with no link installed.
KxFrameViewLink* g_kxframedraw_link = nullptr;
}  // namespace

KxFrameViewLink::~KxFrameViewLink() = default;

void KxSetFrameViewLink(KxFrameViewLink* link)
{
  g_kxframedraw_link = link;
}

KxFrameViewLink* KxGetFrameViewLink()
{
  return g_kxframedraw_link;
}

// Without a view or a link the caller gets the values as KxFrameViewValues constructs them. A
// caller therefore never has to test for failure.
KxFrameViewValues KxGetFrameViewValues(KxView* view)
{
  KxFrameViewValues values;
  if (view && g_kxframedraw_link) g_kxframedraw_link->GetViewValues(view, &values);
  return values;
}

// With no link the answer is false, meaning no abort, so the drawing then runs to its end.
bool KxQueryFrameAbort(KxViewManager* manager, KxFrameAbortState* state)
{
  return g_kxframedraw_link && g_kxframedraw_link->QueryAbort(manager, state);
}

// An empty default body: a link that does not override it leaves the margins as
// KxLegendViewMargins constructs them, which is also what KxGetLegendViewMargins returns without a
// link.
void KxFrameViewLink::GetLegendViewMargins(KxView*, KxLegendViewMargins*) const {}

KxLegendViewMargins KxGetLegendViewMargins(KxView* view)
{
  KxLegendViewMargins margins;
  if (view && g_kxframedraw_link) g_kxframedraw_link->GetLegendViewMargins(view, &margins);
  return margins;
}

// ---------------------------------------------------------------- items and clip planes

void KxDisplayItem::Draw(KxDrawContext*, const KxViewSettings*, bool, const KxSceneItemDefinition*)
{}

// ---------------------------------------------------------------- helpers

namespace {

const char* const kxframedraw_File = "KxOFrame";
// Values above this bound count as undefined. FLT_MAX, about 3.40e38, lies above it and is used in
// this file as the mark for a missing value or an unset distance, so one comparison recognises it.
const float kxframedraw_Undefined = 2.99e38f;

KxFrameSetPartAttributes* kxframedraw_Attributes(const KxPart* part)
{
  return part ? part->GetAttributes() : nullptr;
}

// A part without attributes counts as visible, and so does a null pointer. Callers must therefore
// test the part for null themselves before they rely on the answer.
bool kxframedraw_Visible(const KxPart* part)
{
  const KxFrameSetPartAttributes* attributes = kxframedraw_Attributes(part);
  return !attributes || attributes->IsVisible();
}

// Multiplies onto the current OpenGL matrix, so the caller has to push first if the old matrix is
// needed again.
void kxframedraw_MultMatrix(const KxMatrix4& matrix)
{
  float m[16];
  matrix.Get(m);
  glMultMatrixf(m);
}

// The lists of one copy of the model, built from the cull array.
struct KxframedrawLists {
  // Each entry is a part index. Outside the move-as style the ordinary list has one entry per
  // part, with -1 for a part that is culled, invisible or held by another list; the other four
  // lists contain only real indices.
  KxIntArray ordinary, hiddenLines, none, transparent, hidden;
};

// Sorts the parts by draw style. A negative cull entry drops the part; zero or more keeps it. For
// example, with cull {0, -1, 2} and part 2 in style 4, ordinary becomes {0, -1, -1} and
// hiddenLines {2}. The result is false if any list failed to grow.
bool kxframedraw_BuildLists(KxFrame& frame, const KxIntArray& cull, const KxPartDrawSettings& view,
                            bool moveAs, KxframedrawLists& lists)
{
  const int n = cull.GetCount();
  bool ok = true;
  for (int i = 0; i < n; i++) {
    // Here the ordinary list is compact and has no -1 placeholders, so a position in it is not a
    // part index. Readers must use the stored value.
    if (moveAs) {
      // While the view moves only the ordinary list is drawn, in the move-as style.
      if (cull[i] >= 0) ok = lists.ordinary.Add(i) && ok;
      continue;
    }
    // The Add calls in this function stand to the left of "&& ok" so that they still run after an
    // earlier failure. With the operands swapped, one failed Add would stop all later parts from
    // being listed.
    KxPart* part = frame.GetPart(i);
    int entry = i;
    if (cull[i] < 0 || !part || !kxframedraw_Visible(part)) {
      entry = -1;
    } else {
      const KxFrameSetPartAttributes* attributes = kxframedraw_Attributes(part);
      switch (part->GetDrawStyle(view.viewDrawStyle)) {
        case 4:
          ok = lists.hiddenLines.Add(i) && ok;
          entry = -1;
          break;
        case 5:
          ok = lists.hidden.Add(i) && ok;
          entry = -1;
          break;
        case 6:
          ok = lists.none.Add(i) && ok;
          entry = -1;
          break;
        // Only a transparent, unshrunken part leaves the ordinary list here. Other parts of style
        // 0 keep their index in entry and are drawn with the ordinary ones.
        case 0:
          // Shrunken elements leave gaps of their own; they are not sorted.
          if (attributes && attributes->Display().transparent &&
              !attributes->Display().shrunkenElements) {
            ok = lists.transparent.Add(i) && ok;
            entry = -1;
          }
          break;
        default:
          break;
      }
    }
    ok = lists.ordinary.Add(entry) && ok;
  }
  return ok;
}

// The frame's box (cached, else the union of the parts' drawn boxes), grown by a
// thousandth of its largest side, with the frame set's colour and annotation switch.
void kxframedraw_DrawBox(KxFrame& frame, KxDrawContext* dc)
{
  KxBoundingBox box;
  if (!frame.GetBoundingBox(&box, 0, false, true, false)) return;
  // The margin keeps the box lines off faces that lie exactly on the bounds. A box whose largest
  // side is 500 grows by 0.5 on each of its six sides.
  const float grow = box.GetMaxExtent() / 1000.0f;
  box.min -= KxVector(grow, grow, grow);
  box.max += KxVector(grow, grow, grow);
  const KxFrameSet* frameSet = frame.GetFrameSet();
  static const unsigned char white[3] = {255, 255, 255};
  const unsigned char* color = frameSet ? frameSet->GetAttributes().m_ucBoundingBoxColor : white;
  const bool annotations = frameSet && frameSet->GetAttributes().m_bShowBBoxAnnotations;
  dc->SetLighting(false);
  box.Draw(dc, false, annotations, color);
}

// One copy of the model; false when aborted.
bool kxframedraw_DrawCopy(KxFrame& frame, KxDrawContext* dc, const KxFrameDrawPass& pass,
                          const KxPartDrawSettings& view, bool firstCopy)
{
  KxFrameSet* frameSet = frame.GetFrameSet();
  KxClipPlaneManager* clip = frameSet ? frameSet->GetClipPlaneManager() : nullptr;
  // The move-as style applies only while the user navigates. Mode 1 additionally brings up the
  // bounding box at the end of the copy, even if the frame set does not show it.
  const bool moveAs = pass.navigating && view.moveAsMode != 0;

  KxIntArray cull;
  KxframedrawLists lists;
  const int n = frame.GetNumParts();
  if (n > 0) {
    if (cull.Alloc(n, -1, true)) {
      // Zero means "draw at full detail". The steps below turn an entry into -1 to cull the part
      // or into a positive level of detail, and DrawParts later reads the level back from the same
      // array.
      for (int i = 0; i < n; i++) cull[i] = 0;
      if (view.viewFrustumCulling) frame.CullPartsByViewFrustum(dc, &cull);
      if (view.distanceCulling || view.partPixelSizeCulling)
        frame.CullPartsByDistanceAndSize(dc, pass.viewSettings, &cull);
      // Runs last because it skips entries already culled and replaces the zeros of the others
      // with a level. The return values of the three steps are not needed: a step that cannot work
      // returns before it has changed an entry.
      if (view.usePartLOD) frame.SelectPartLevelsOfDetail(dc, pass.viewSettings, &cull);
    }
    // A list that could not grow draws fewer parts for this repaint; nothing is lost.
    if (!kxframedraw_BuildLists(frame, cull, view, moveAs, lists))
      KxReportAllocError("KxFrame::Draw()", kxframedraw_File, __LINE__);
  }

  // Everything from here to the matching call with false is clipped: display items, particle
  // traces, parts and queued labels. The bounding box comes after that call and is drawn whole.
  if (clip) clip->ApplyClipPlanes(*dc, true);
  if (!frame.DrawCutPlanes(dc, pass) || !frame.DrawCutSurfaces(dc, pass) ||
      !frame.DrawIsoSurfaces(dc, pass) || !frame.DrawIsoVolumes(dc, pass))
    return false;
  // Particle traces are drawn in two stages. Stage 0 comes before the parts, stage 1 inside
  // DrawParts, after the opaque parts and before the transparent ones. The cast is needed because
  // the method takes a non-const pass.
  if (frameSet && !frameSet->DrawParticleTraces(dc, const_cast<KxFrameDrawPass*>(&pass), 0))
    return false;
  if (!frame.DrawParts(dc, pass.view, pass, cull, lists.ordinary, lists.hiddenLines, lists.none,
                       lists.transparent, lists.hidden))
    return false;
  // Mirror copies repeat the same values, so only copy 0 gets the labels; otherwise each extreme
  // would be marked once per copy.
  if (firstCopy) frame.DrawMinMaxLabels(dc);
  // The queue is emptied for each copy while that copy's matrix is still loaded. Labels left in it
  // would be drawn again, or drawn under the matrix of the next copy.
  dc->DrawQueuedLabels();
  dc->ClearQueuedLabels();
  if (clip) clip->ApplyClipPlanes(*dc, false);

  const bool showBox = frameSet && frameSet->GetAttributes().m_bShowBoundingBox;
  if (showBox || (pass.navigating && view.moveAsMode == 1)) {
    kxframedraw_DrawBox(frame, dc);
    // A second flush, because the box is drawn after the first one and its annotations may have
    // queued labels of their own.
    dc->DrawQueuedLabels();
    dc->ClearQueuedLabels();
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------- Draw

bool KxFrame::CheckAbort(const KxFrameDrawPass& pass)
{
  return pass.abortable && KxQueryFrameAbort(pass.abortState.viewManager, &pass.abortState);
}

// Returns false only when the drawing was aborted; a null draw context counts as done. On both
// ways out the matrix stack is back at its entry depth, the front face is counter-clockwise and
// the matrices are captured anew.
bool KxFrame::Draw(KxDrawContext* dc, KxView* view, void* request, bool abortable)
{
  if (!dc) return true;
  const KxFrameViewValues values = KxGetFrameViewValues(view);
  KxFrameDrawPass pass;
  pass.request = request;
  pass.viewManager = values.viewManager;
  pass.view = view;
  pass.viewSettings = values.settings;
  pass.navigating = values.navigating;
  pass.abortable = abortable;
  pass.abortState.abortable = abortable ? 1 : 0;
  pass.abortState.viewManager = values.viewManager;
  const KxPartDrawSettings settings = KxGetPartDrawSettings(values.settings);

  const KxMirrorHandler* mirror = m_pFrameSet ? m_pFrameSet->GetMirrorHandler() : nullptr;
  std::vector<KxMirrorCopy> copies;
  if (mirror) mirror->GetDrawnCopies(copies);
  // With no mirror handler, or one that reports no copies, a single default copy is put in so that
  // the loop still draws the model once.
  if (copies.empty()) copies.resize(1);

  int pushed = 0;
  bool aborted = false;
  for (const KxMirrorCopy& copy : copies) {
    const bool moved = copy.IsMoved();
    // A copy that mirrors turns its faces inside out; the front face follows.
    dc->SetClockwiseFrontFace(copy.reversed);
    if (moved) {
      glPushMatrix();
      pushed++;
      kxframedraw_MultMatrix(copy.matrix);
      // The draw context must see the new matrix before the copy is drawn, because the frustum,
      // the near plane and the eye position are asked of it during culling. The same holds after
      // the matrix is popped again.
      dc->CaptureMatrices();
    }
    if (!kxframedraw_DrawCopy(*this, dc, pass, settings, copy.copy == 0)) {
      aborted = true;
      break;
    }
    if (moved) {
      glPopMatrix();
      pushed--;
      dc->CaptureMatrices();
    }
  }

  // An abort leaves the loop before the pop, so the matrix of a moved copy is still on the stack.
  // Since every finished copy pops its own, at most one is left over here. The clip planes are
  // switched off as well, which DrawCopy could not do after its early return.
  if (aborted) {
    while (pushed-- > 0) glPopMatrix();
    KxClipPlaneManager* clip = m_pFrameSet ? m_pFrameSet->GetClipPlaneManager() : nullptr;
    if (clip) clip->ApplyClipPlanes(*dc, false);
  } else if (mirror) {
    // The plane previews belong to the model as it stands, not to its copies.
    dc->SetClockwiseFrontFace(false);
    mirror->DrawPlanes(dc, this);
  }
  dc->SetClockwiseFrontFace(false);
  dc->CaptureMatrices();
  return !aborted;
}

// ---------------------------------------------------------------- parts

void KxFrame::DrawDepthOnly(KxDrawContext* dc, const KxIntArray& parts, bool polygonOffset)
{
  if (!dc || parts.GetCount() == 0) return;
  const bool wasOffset = dc->IsPolygonOffset();
  if (wasOffset != polygonOffset) dc->SetPolygonOffset(polygonOffset);
  dc->SetColorMask(false);
  for (int i = 0; i < parts.GetCount(); i++) {
    const int index = parts[i];
    // An index outside the part range, including -1, is skipped rather than treated as an error.
    KxPart* part = index >= 0 && index < GetNumParts() ? GetPart(index) : nullptr;
    if (part) part->DrawPlainGeometry(*dc);
  }
  dc->SetColorMask(true);
  if (wasOffset != polygonOffset) dc->SetPolygonOffset(wasOffset);
}

namespace {

// Each listed part draws itself at level 0; false when aborted after one of them.
bool kxframedraw_DrawList(KxFrame& frame, KxDrawContext* dc, const KxFrameDrawPass& pass,
                          const KxIntArray& list)
{
  for (int i = 0; i < list.GetCount(); i++) {
    KxPart* part = list[i] >= 0 && list[i] < frame.GetNumParts() ? frame.GetPart(list[i]) : nullptr;
    if (part) part->Draw(*dc, pass.viewSettings, pass.navigating, true, 0);
    // The check follows the part, so at least one entry is handled before an abort can take
    // effect. This lets a repaint that is interrupted again and again still show something.
    if (KxFrame::CheckAbort(pass)) return false;
  }
  return true;
}

}  // namespace

// The order matters, since each stage relies on the depth left by those before it: depth-only
// parts, ordinary parts, the second stage of the particle traces, then the transparent parts.
// False means aborted; the lists come from kxframedraw_BuildLists and may be empty.
bool KxFrame::DrawParts(KxDrawContext* dc, KxView*, const KxFrameDrawPass& pass,
                        const KxIntArray& cull, const KxIntArray& ordinary,
                        const KxIntArray& hiddenLines, const KxIntArray& none,
                        const KxIntArray& transparent, const KxIntArray& hidden)
{
  if (!dc) return true;
  const KxPartDrawSettings view = KxGetPartDrawSettings(pass.viewSettings);
  const bool offset = view.polygonOffset;
  const bool obscure = view.hiddenLineObscure;

  // Parts in this list are never coloured. Their depth goes in first, so that they can cover all
  // the parts drawn afterwards.
  DrawDepthOnly(dc, hidden, offset);
  if (obscure) {
    DrawDepthOnly(dc, hiddenLines, offset);
    DrawDepthOnly(dc, none, offset);
  }
  for (int i = 0; i < ordinary.GetCount(); i++) {
    const int index = ordinary[i];
    if (index < 0) continue;
    KxPart* part = index < GetNumParts() ? GetPart(index) : nullptr;
    // A positive cull entry is the level of detail chosen for the part, so an entry of 2 draws
    // level 2. Zero, or an index past the end of the array, gives level 0, the full geometry.
    const int lod = index < cull.GetCount() && cull[index] > 0 ? cull[index] : 0;
    if (part) part->Draw(*dc, pass.viewSettings, pass.navigating, true, lod);
    if (CheckAbort(pass)) return false;
  }
  // The depth of these two lists is written only now, when the ordinary parts are already in the
  // picture, so it cannot hide them. Each list lays down its depth just before its own parts are
  // drawn.
  if (!obscure) {
    DrawDepthOnly(dc, hiddenLines, offset);
    if (!kxframedraw_DrawList(*this, dc, pass, hiddenLines)) return false;
    DrawDepthOnly(dc, none, offset);
    if (!kxframedraw_DrawList(*this, dc, pass, none)) return false;
  }
  if (m_pFrameSet && !m_pFrameSet->DrawParticleTraces(dc, const_cast<KxFrameDrawPass*>(&pass), 1))
    return false;
  // Transparent parts come last because they blend with the colours already in the buffer, so
  // whatever shines through them has to be there first.
  if (transparent.GetCount() == 0) return true;
  if (!view.fastTransparency) {
    const bool aborted = SortAndDrawSortedPolygons(transparent, dc, pass.viewSettings,
                                                   &pass.abortState, pass.abortable);
    // The sorted drawing reports true for an abort, the opposite of the methods here, hence the
    // negation. The report counts only if the pass may be aborted at all.
    return !(pass.abortable && aborted);
  }
  dc->SetTransparency(true);
  // With depth writes off the unsorted parts do not hide one another, whatever their order, while
  // the depth of the opaque parts still applies. The result is kept in a variable so that both
  // settings are restored after an abort too.
  dc->SetDepthMask(false);
  const bool completed = kxframedraw_DrawList(*this, dc, pass, transparent);
  dc->SetTransparency(false);
  dc->SetDepthMask(true);
  return completed;
}

// ---------------------------------------------------------------- culling

bool KxFrame::CullPartsByViewFrustum(KxDrawContext* dc, KxIntArray* cull)
{
  if (!dc || !cull) return false;
  KxPartitionerPlanes frustum;
  if (!dc->GetFrustumPlanes(&frustum, false) || frustum.GetNumPlanes() == 0) return false;
  const int n = GetNumParts() < cull->GetCount() ? GetNumParts() : cull->GetCount();
  for (int i = 0; i < n; i++) {
    KxPart* part = GetPart(i);
    KxBoundingBox box;
    // A part without a box cannot be tested and therefore stays in the drawing.
    if ((*cull)[i] < 0 || !part || !part->GetBoundingBox(box, 0, false, true)) continue;
    // The frustum planes and the box have to be in the same space for the test, so an active scene
    // transformation is applied to this local copy of the box.
    if (dc->IsSceneTransformActive()) box.Transform(dc->GetSceneTransform());
    if (!frustum.IntersectsBox(box)) (*cull)[i] = -1;
  }
  return true;
}

// Two independent tests share one loop: the distance of the box from the eye, and the pixels it
// covers on screen. Both only ever write -1, so a part culled earlier is never brought back. If
// the near plane is needed but not available, neither test runs.
bool KxFrame::CullPartsByDistanceAndSize(KxDrawContext* dc, const KxViewSettings* settings,
                                         KxIntArray* cull)
{
  if (!dc || !cull) return false;
  const KxPartDrawSettings view = KxGetPartDrawSettings(settings);
  const int minPixels = m_pFrameSet ? m_pFrameSet->GetAttributes().m_iMinNumPixelsPartBBCull : 20;
  KxPlane nearPlane;
  if (view.partPixelSizeCulling && !dc->GetNearFarPlanes(&nearPlane, nullptr)) return false;
  // Used by the pixel test alone. When that test is off the plane was never fetched, and these
  // numbers must not be used for anything else.
  const float nearEquation[4] = {nearPlane.a, nearPlane.b, nearPlane.c, nearPlane.d};
  KxVector eye;
  dc->GetEyePosition(&eye);

  const int n = GetNumParts() < cull->GetCount() ? GetNumParts() : cull->GetCount();
  for (int i = 0; i < n; i++) {
    KxPart* part = GetPart(i);
    if (!part) {
      (*cull)[i] = -1;
      continue;
    }
    const KxFrameSetPartAttributes* attributes = kxframedraw_Attributes(part);
    // An invisible part needs no test, because kxframedraw_BuildLists drops it by its visibility
    // when it sorts by draw style.
    if (attributes && !attributes->IsVisible()) continue;
    // A part without attributes gets FLT_MAX for both distances, which reads as "no bound" in the
    // two lines that follow.
    const float minDistance = attributes ? attributes->Display().minVisibleDistance : FLT_MAX;
    const float maxDistance = attributes ? attributes->Display().maxVisibleDistance : FLT_MAX;
    const bool minDefined = minDistance <= kxframedraw_Undefined;
    const bool maxDefined = maxDistance <= kxframedraw_Undefined;
    // A shortcut before the box is fetched: with no pixel limit and no distance bound, neither
    // test below could cull the part.
    if (minPixels < 1 && !minDefined && !maxDefined) continue;
    KxBoundingBox box;
    if (!part->GetBoundingBox(box, 0, false, true)) continue;

    if (view.distanceCulling && (minDefined || maxDefined)) {
      // With bounds of 10 and 100, a part at distance 5 or 150 is culled, while one at 10, 50 or
      // 100 stays. A side whose bound is undefined is not tested.
      const float d = box.GetDistance(eye);
      // A part exactly at its bound stays: the bounds are inclusive.
      if ((minDefined && minDistance > d && !KxFloatEqual(d, minDistance)) ||
          (maxDefined && maxDistance < d && !KxFloatEqual(d, maxDistance))) {
        (*cull)[i] = -1;
        continue;
      }
    }
    if (view.partPixelSizeCulling && (!attributes || attributes->Display().pixelSizeCulling) &&
        minPixels > 0) {
      // The value -1 stands for "area not known", and such a part stays. With a limit of 20, a box
      // covering 12 pixels is culled and one covering exactly 20 is kept.
      int pixels = -1;
      if (!box.GetProjectedArea(dc, nearEquation, &pixels)) pixels = -1;
      if (pixels >= 0 && pixels < minPixels) (*cull)[i] = -1;
    }
  }
  return true;
}

bool KxFrame::SelectPartLevelsOfDetail(KxDrawContext* dc, const KxViewSettings*, KxIntArray* cull)
{
  if (!dc || !cull) return false;
  KxVector eye;
  dc->GetEyePosition(&eye);
  const int n = GetNumParts() < cull->GetCount() ? GetNumParts() : cull->GetCount();
  for (int i = 0; i < n; i++) {
    KxPart* part = GetPart(i);
    // The level overwrites the zero of a part that is still drawn. Culled parts are passed over,
    // since a level written there would put them back into the drawing.
    if ((*cull)[i] >= 0 && part) (*cull)[i] = part->ChooseLODForEye(eye);
  }
  return true;
}

// ---------------------------------------------------------------- display items

bool KxFrame::DrawCutPlanes(KxDrawContext* dc, const KxFrameDrawPass& pass)
{
  KxCutPlaneManager* definitions = m_pFrameSet ? m_pFrameSet->GetCutPlaneManager() : nullptr;
  KxClipPlaneManager* clip = m_pFrameSet ? m_pFrameSet->GetClipPlaneManager() : nullptr;
  for (int i = 0; i < GetNumDisplayCutPlanes(); i++) {
    if (CheckAbort(pass)) return false;
    const KxCutPlane* definition =
        definitions && i < definitions->GetNumCutPlanes() ? definitions->GetCutPlane(i) : nullptr;
    const int clipID = definition ? definition->GetAssociatedClipPlaneID() : -1;
    // A plane that cuts along its own clip plane would be clipped away by it.
    if (clipID >= 0 && clip) clip->ApplyClipPlane(*dc, clipID, false);
    KxCutPlanePartAttributes* attributes = definitions && i < definitions->GetNumCutPlanes()
                                               ? definitions->GetCutPlaneAttributes(i)
                                               : nullptr;
    if (KxDisplayCutPlane* item = GetDisplayCutPlane(i)) {
      if (attributes)
        item->Draw(dc, pass.viewSettings, pass.navigating, *attributes);
      else
        item->Draw(dc, pass.viewSettings, pass.navigating, definition);
    }
    if (clipID >= 0 && clip) clip->ApplyClipPlane(*dc, clipID, true);
  }
  return true;
}

namespace {

// Shared loop for the cut surfaces, iso surfaces and iso volumes. The getter is passed as a member
// pointer, and a null item is skipped. The check comes before each item, so a pending abort stops
// the loop before anything is drawn.
template <class Item>
bool kxframedraw_DrawItems(int count, Item* (KxFrame::*get)(int), KxFrame& frame, KxDrawContext* dc,
                           const KxFrameDrawPass& pass)
{
  for (int i = 0; i < count; i++) {
    if (KxFrame::CheckAbort(pass)) return false;
    if (Item* item = (frame.*get)(i)) item->Draw(dc, pass.viewSettings, pass.navigating, nullptr);
  }
  return true;
}

}  // namespace

bool KxFrame::DrawCutSurfaces(KxDrawContext* dc, const KxFrameDrawPass& pass)
{
  return kxframedraw_DrawItems<KxDisplayCutSurface>(
      GetNumDisplayCutSurfaces(), &KxFrame::GetDisplayCutSurface, *this, dc, pass);
}

bool KxFrame::DrawIsoSurfaces(KxDrawContext* dc, const KxFrameDrawPass& pass)
{
  return kxframedraw_DrawItems<KxDisplayIsoSurface>(
      GetNumDisplayIsoSurfaces(), &KxFrame::GetDisplayIsoSurface, *this, dc, pass);
}

bool KxFrame::DrawIsoVolumes(KxDrawContext* dc, const KxFrameDrawPass& pass)
{
  return kxframedraw_DrawItems<KxDisplayIsoVolume>(GetNumDisplayIsoVolumes(),
                                                   &KxFrame::GetDisplayIsoVolume, *this, dc, pass);
}

// ---------------------------------------------------------------- ranges and labels

namespace {

// The mapping a result has in the first model of the state that holds it; 99 when none.
int kxframedraw_ScalarMapping(const KxDataState& state, const KxResultID& result)
{
  for (int i = 0; i < state.GetNumModels(); i++) {
    const KxDataFEMModel* model = state.GetModelAt(i);
    const KxDataScalarResult* data = model ? model->GetScalarResult(result) : nullptr;
    if (data) return data->GetResultMapping();
  }
  return 99;
}

// Null when there is no frame set or it has no settings for the result. Callers treat that as "no
// special settings" or as "nothing to show".
KxScalarSettings* kxframedraw_ScalarSettings(const KxFrameSet* frameSet, const KxResultID& result)
{
  if (!frameSet) return nullptr;
  const int index = frameSet->FindScalarSettingsIndex(result);
  return index >= 0 ? frameSet->GetScalarSettingsAt(index) : nullptr;
}

}  // namespace

// Looks in three places and stops at the first that yields a valid range: the parts of the frame,
// the data state, the display items. The range is reset at the start, so nothing from an earlier
// call is merged in.
bool KxFrame::GetScalarResultRange(const KxResultID& result, KxFloatRangeID* range)
{
  if (!range) return false;
  range->Reset();
  const KxScalarSettings* settings = kxframedraw_ScalarSettings(m_pFrameSet, result);
  // When the settings limit the range to visible items, hidden parts are skipped and the part is
  // also asked for a narrower range through the negated flag below. Without settings all parts
  // count.
  const bool visibleOnly = settings && settings->GetComputeMinMaxVisItems();
  const bool partFringeType = settings && settings->GetUsePartFringeType();
  for (int i = 0; i < GetNumParts(); i++) {
    const KxPart* part = GetPart(i);
    if (!part || !part->GetScalarResult()) continue;
    if (visibleOnly && !kxframedraw_Visible(part)) continue;
    const KxFrameSetPartAttributes* attributes = kxframedraw_Attributes(part);
    // Applies only if the settings let each part choose its own fringe type and this part has type
    // 1. DrawMinMaxLabels makes the same choice, so that range and labels are taken from the same
    // kind of values.
    const bool nodeAverage = partFringeType && attributes && attributes->GetFringesType() == 1;
    KxFloatRangeID partRange;
    if (part->GetScalarValueRange(result, partRange, !visibleOnly, nodeAverage))
      range->Merge(partRange);
  }
  if (!range->IsValid() && m_pDataState)
    m_pDataState->GetScalarRange(-1, result, *range,
                                 kxframedraw_ScalarMapping(*m_pDataState, result));
  if (!range->IsValid()) MergeItemScalarRanges(result, range);
  return range->IsValid();
}

// Builds the text and queues it; nothing is drawn until the draw context draws its queue. The
// item, subItem and partIndex arguments count from zero and are shown counting from one, whereas a
// user ID is shown as it is.
void KxFrame::DrawMinMaxLabel(KxDrawContext* dc, const KxString& format, bool isMax, float value,
                              const KxVector& position, int partIndex, int kind, int item,
                              int subItem, int userID)
{
  if (!dc) return;
  // The format is the draw context's checked copy of the view manager's: one number only.
  KxString text;
  text += isMax ? "Max: " : "Min: ";
  text += KxString::Formatted(~format, double(value));
  const bool identify = m_pFrameSet && m_pFrameSet->GetAttributes().m_bMinMaxLabels;
  if (identify) {
    static const char* const names[] = {
        "None",    "Node",         "Polygon",      "Polygon Edge",
        "Element", "Element Node", "Element Face", "Element Face Node"};
    text += "\n";
    text += kind >= 0 && kind < 8 ? names[kind] : "";
    text += " ";
    // Node 1042 gives "Node 1042". Without a user ID, item 4 of part 0 gives "Node 1:#5", that is
    // part, then item.
    if (kind == 1 || kind == 2 || kind == 4) {
      text += userID >= 0 ? KxString::Formatted("%d", userID)
                          : KxString::Formatted("%d:#%d", partIndex + 1, item + 1);
    } else if (kind >= 5 && kind <= 7) {
      text += userID >= 0 ? KxString::Formatted("%d.%d", userID, subItem + 1)
                          : KxString::Formatted("%d:#%d.%d", partIndex + 1, item + 1, subItem + 1);
    }
  }
  static const unsigned char red[3] = {255, 0, 0}, blue[3] = {0, 0, 255};
  dc->QueueLabelAt(text, position, isMax ? red : blue);
}

namespace {

// The three numbers together identify a labelled item within one part. The part index is not
// needed, since a new KxframedrawMinMax is made for every part.
struct KxframedrawMinMaxItem {
  int kind, item, subItem;
};

// Labels of one part: every item whose value equals a bound, at most three of each per
// part.
class KxframedrawMinMax {
 public:
  KxframedrawMinMax(KxFrame& frame, KxDrawContext* dc, const KxFloatRange& range, int partIndex,
                    const KxMatrix4* transform)
      : m_frame(frame), m_dc(dc), m_range(range), m_part(partIndex), m_transform(transform)
  {
    dc->GetNumberFormat(&m_format);
  }
  // Compares one value with both bounds of the range. The two tests are independent, so in a
  // constant field, where minimum and maximum are equal, the same item gets both labels. The
  // position is a copy, so transforming it does not touch the part's coordinates.
  void Test(float value, KxVector position, int kind, int item, int subItem, int userID)
  {
    if (value > kxframedraw_Undefined) return;
    if (m_transform) position.Transform(*m_transform);
    // A node is met once for every polygon around it: it is labelled once, so that the
    // three labels name three items.
    const KxframedrawMinMaxItem seen = {kind, item, subItem};
    // The count is tested first, which keeps the write below inside the array of three.
    if (m_maxCount < 3 && KxFloatEqual(value, m_range.max) && !Labelled(m_max, m_maxCount, seen)) {
      m_frame.DrawMinMaxLabel(m_dc, m_format, true, value, position, m_part, kind, item, subItem,
                              userID);
      m_max[m_maxCount++] = seen;
    }
    if (m_minCount < 3 && KxFloatEqual(value, m_range.min) && !Labelled(m_min, m_minCount, seen)) {
      m_frame.DrawMinMaxLabel(m_dc, m_format, false, value, position, m_part, kind, item, subItem,
                              userID);
      m_min[m_minCount++] = seen;
    }
  }
  // Lets the walks over polygons, nodes and elements stop early once no further label could be
  // added.
  bool Full() const { return m_maxCount >= 3 && m_minCount >= 3; }

 private:
  KxFrame& m_frame;
  KxDrawContext* m_dc;
  KxFloatRange m_range;
  int m_part;
  const KxMatrix4* m_transform;
  KxString m_format;
  int m_maxCount = 0;
  int m_minCount = 0;
  KxframedrawMinMaxItem m_max[3] = {};
  KxframedrawMinMaxItem m_min[3] = {};

  static bool Labelled(const KxframedrawMinMaxItem* items, int count,
                       const KxframedrawMinMaxItem& item)
  {
    for (int i = 0; i < count; i++)
      if (items[i].kind == item.kind && items[i].item == item.item &&
          items[i].subItem == item.subItem)
        return true;
    return false;
  }
};

// A missing array or an index out of range gives FLT_MAX, which KxframedrawMinMax::Test ignores.
// The label walks can therefore pass computed indices without checking them against the array.
float kxframedraw_Value(const KxFloatArray* values, int index)
{
  return values && index >= 0 && index < values->GetCount() ? (*values)[index] : FLT_MAX;
}

const KxDataFEMElements* kxframedraw_Elements(const KxPart& part)
{
  return part.GetFEMPart() ? part.GetFEMPart()->GetElements() : nullptr;
}

// Walks the polygons of a part with the values of mapping c. Node-like items are labelled
// at the node, element, face and polygon items at the polygon centre. An element-node or
// face-node label names the node by its place among the element's nodes, so both kinds
// name one corner alike.
void kxframedraw_PartLabels(KxPart& part, int c, const KxFloatArray* values,
                            KxframedrawMinMax& labels)
{
  const KxPartIFS* ifs = part.GetPartIFS();
  const KxVectorArray* coords = part.GetCurrentNodeCoordinates();
  if (!ifs || !coords) return;
  const KxDataFEMElements* elements = kxframedraw_Elements(part);
  const int numElements = elements ? elements->GetNumElements() : 0;
  // Mappings 2 to 5 store their values by element, so without elements there is nothing to look
  // up. The others need only nodes and polygons.
  if (c >= 2 && c <= 5 && numElements == 0) return;
  const int numCoords = coords->GetCount();
  for (int p = 0; p < ifs->GetNumPolygons() && !labels.Full(); p++) {
    const int count = ifs->GetPolygonNodeCount(p);
    const int* nodes = ifs->GetPolygonNodes(p);
    if (count < 1 || !nodes) continue;
    KxVector centre(0, 0, 0);
    int used = 0;
    // Nodes outside the coordinate array are left out of both the sum and the count, so the centre
    // is the mean of the valid nodes; a polygon without any is skipped.
    for (int j = 0; j < count; j++)
      if (nodes[j] >= 0 && nodes[j] < numCoords) {
        centre += (*coords)[nodes[j]];
        used++;
      }
    if (used == 0) continue;
    centre *= 1.0f / float(used);
    const int element = ifs->GetPolygonElement(p);
    const bool hasElement = element >= 0 && element < numElements;
    const int elementID = hasElement ? part.GetElementID(element, false) : -1;
    switch (c) {
      case 1:
      case 7:
        for (int j = 0; j < count; j++) {
          if (nodes[j] < 0 || nodes[j] >= numCoords) continue;
          // Mapping 1 has one value per node, mapping 7 one per polygon corner. For a polygon
          // starting at 12, corner 2 reads value 14 under mapping 7, yet the label still names the
          // node.
          const int index = c == 1 ? nodes[j] : ifs->GetPolygonStart(p) + j;
          labels.Test(kxframedraw_Value(values, index), (*coords)[nodes[j]], 1, nodes[j], -1,
                      part.GetNodeID(nodes[j], false));
        }
        break;
      case 2:
        if (hasElement)
          labels.Test(kxframedraw_Value(values, element), centre, 4, element, -1, elementID);
        break;
      case 3:
        for (int j = 0; hasElement && j < count; j++) {
          // The index runs over the nodes of all elements. If the element starts at 40 and the
          // index is 43, the value is read at 43 and subItem is 3, shown as node 4 of the element.
          const int index = part.GetPolygonNodeElementNode(p, j);
          if (index < 0 || nodes[j] < 0 || nodes[j] >= numCoords) continue;
          labels.Test(kxframedraw_Value(values, index), (*coords)[nodes[j]], 5, element,
                      index - elements->GetElementStart(element), elementID);
        }
        break;
      case 4:
        if (hasElement) {
          const int face = ifs->GetPolygonFace(p);
          // Face values lie one after another from the element's first surface. With a first index
          // of 60, face 2 reads value 62.
          const int first = elements->GetElementSurfaceStartIndex(element);
          if (first >= 0)
            labels.Test(kxframedraw_Value(values, first + face), centre, 6, element, face,
                        elementID);
        }
        break;
      case 5:
        if (hasElement) {
          const int first = elements->GetElementSurfaceNodeOffset(element, ifs->GetPolygonFace(p));
          for (int j = 0; first >= 0 && j < count; j++) {
            const int local = part.GetPolygonNodeElementNode(p, j);
            if (local < 0 || nodes[j] < 0 || nodes[j] >= numCoords) continue;
            // Value and name use different counts: the value is found by the corner's place on the
            // face, first + j, and the name by its place in the element, local minus the element's
            // start.
            labels.Test(kxframedraw_Value(values, first + j), (*coords)[nodes[j]], 7, element,
                        local - elements->GetElementStart(element), elementID);
          }
        }
        break;
      case 6:
        labels.Test(kxframedraw_Value(values, p), centre, 2, p, -1, -1);
        break;
      default:
        return;
    }
  }
}

// Labels from the data results alone: every display node (m = 1), every polygon's element
// at the polygon centre (m = 2) or every node of every element (m = 3).
void kxframedraw_DataLabels(KxPart& part, int m, const KxFloatArray* values,
                            KxframedrawMinMax& labels)
{
  // Element values need a place to put the label, and the polygon centres provide it, so the
  // polygon walk is reused. An element without a polygon gets no label.
  if (m == 2) {
    kxframedraw_PartLabels(part, 2, values, labels);
    return;
  }
  const KxVectorArray* coords = part.GetCurrentNodeCoordinates();
  if (!coords) return;
  const int numCoords = coords->GetCount();
  if (m == 1) {
    for (int i = 0; i < numCoords && !labels.Full(); i++)
      labels.Test(kxframedraw_Value(values, i), (*coords)[i], 1, i, -1, part.GetNodeID(i, false));
    return;
  }
  // Values here are numbered through the nodes of all elements. An element starting at 40 has the
  // value of its node j at 40 + j, and j also becomes the subItem of the label.
  const KxDataFEMElements* elements = kxframedraw_Elements(part);
  if (m != 3 || !elements) return;
  for (int e = 0; e < elements->GetNumElements() && !labels.Full(); e++) {
    const int* nodes = elements->GetElementNodes(e);
    const int count = elements->GetNumElementNodes(e);
    const int start = elements->GetElementStart(e);
    const int id = part.GetElementID(e, false);
    for (int j = 0; nodes && j < count; j++)
      if (nodes[j] >= 0 && nodes[j] < numCoords)
        labels.Test(kxframedraw_Value(values, start + j), (*coords)[nodes[j]], 5, e, j, id);
  }
}

}  // namespace

// Finds the bounds first, then walks every part again to mark the items that reach them. The range
// is common to the whole frame, so a part whose values stay inside it gets no label.
void KxFrame::DrawMinMaxLabels(KxDrawContext* dc)
{
  KxFrameGenerator* generator = m_pFrameSet ? m_pFrameSet->GetFrameGenerator() : nullptr;
  if (!dc || !generator || !m_pDataState) return;
  const KxResultID result = generator->GetFringeResultID();
  KxScalarSettings* settings = kxframedraw_ScalarSettings(m_pFrameSet, result);
  if (!settings || !settings->GetShowMinMaxLabels()) return;
  const int m = kxframedraw_ScalarMapping(*m_pDataState, result);
  if (m == 99) return;

  KxFloatRangeID range;
  // Chooses between two sources for the bounds: the range as displayed, which follows the
  // visibility and fringe type settings, or the value ranges stored with the data results of all
  // parts.
  const bool displayed = settings->GetMinMaxOfDisplayedRange();
  if (displayed) {
    if (!GetScalarResultRange(settings->GetResultID(), &range)) return;
  } else {
    for (int i = 0; i < GetNumParts(); i++) {
      const KxPart* part = GetPart(i);
      const KxDataPartScalarResult* data =
          part ? KxPartScalarResult::GetDataResult(part->GetScalarResult()) : nullptr;
      if (data) range.Merge(data->GetValueRange());
    }
    if (!range.IsValid()) return;
  }

  for (int i = 0; i < GetNumParts(); i++) {
    KxPart* part = GetPart(i);
    const KxDataPartScalarResult* data =
        part ? KxPartScalarResult::GetDataResult(part->GetScalarResult()) : nullptr;
    if (!data || !part->GetCurrentDisplayNodes(nullptr)) continue;
    const KxFrameSetPartAttributes* attributes = kxframedraw_Attributes(part);
    if (displayed && attributes && !attributes->IsVisible()) continue;
    // The values of the mapping the labels walk: the part's own fringe type may ask for
    // node averages; the data-result labels only read values of the metadata's mapping.
    int c = m;
    if (displayed && settings->GetUsePartFringeType() && attributes &&
        attributes->GetFringesType() == 1)
      c = 1;
    // The labels of the data results can walk only mappings 1 to 3, and the array must really be
    // in the mapping the walk expects, or the indices would point at values of other items.
    if (!displayed && (m < 1 || m > 3 || data->GetResultMapping() != m)) continue;
    const KxFloatArray* values = data->GetValuesForMapping(c);
    if (!values) continue;
    KxMatrix4 transform;
    // The coordinates are those of the part itself, so its total transformation, if it has one,
    // must be applied to put the labels where the part is drawn. The pointer refers to a local
    // matrix, which outlives the labels object.
    const bool transformed = part->GetTotalTransformation(transform);
    KxframedrawMinMax labels(*this, dc, range, i, transformed ? &transform : nullptr);
    if (displayed)
      kxframedraw_PartLabels(*part, c, values, labels);
    else
      kxframedraw_DataLabels(*part, m, values, labels);
  }
}
