// Drawing one frame of a frame set in a view: the per-context display lists, the hooks
// and callbacks around the frame, the part-buffer cache, the queued labels and the legend
// column; the particle traces the frame asks for; which colour legends are shown.
#include <GL/gl.h>

#include "KxAnimationFrame.h"
#include "KxAnnotationManager.h"
#include "KxColorLegend.h"
#include "KxColorLegendHandler.h"
#include "KxDisplayListArray.h"
#include "KxDrawContext.h"
#include "KxFrameDrawPass.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxFrameSetPartAttributes.h"
#include "KxIntPairArray.h"
#include "KxDisplayParticleTraceGeometry.h"
#include "KxParticleTraceManager.h"
#include "KxPartDrawSettings.h"
#include "KxRange.h"
#include "KxPart.h"
#include "KxPrimitiveManager.h"
#include "KxRenderContext.h"
#include "KxScalarSettings.h"
#include "KxVBO.h"

bool KxFrameSet::UpdateDisplayLists(KxDrawContext* context, bool force)
{
  if (!context) return false;
  // Selecting fails when this context has no lists for the frame set yet. They are then added and
  // selected again, because the lists fetched below are whichever ones are current in the context.
  if (!context->SelectFrameSetDisplayLists(m_iID)) {
    if (!context->AddFrameSetDisplayLists(m_iID) || !context->SelectFrameSetDisplayLists(m_iID))
      return false;
  }
  KxFrameSetDisplayLists* lists = context->GetCurrentFrameSetDisplayLists();
  if (!lists) return false;
  UpdatePartDisplayLists(context, &lists->GetMaterialLists(), force);
  // Legend and image textures are renewed as their change counters move.
  UpdateLegendDisplayLists(context, &lists->GetLegendTextures(), force);
  UpdateImageDisplayLists(context, &lists->GetImageTextures(), force);
  return true;
}

namespace {

// Highlight-present flag: some record asks for a highlight, or the part at its index in
// the frame is highlighted.
bool kxfsdraw_HighlightPresent(const KxFrameSet& frameSet, const KxFrame* frame)
{
  for (int i = 0; i < frameSet.GetNumPartAttributes(); i++) {
    const KxFrameSetPartAttributes* attributes = frameSet.GetPartAttributes(i);
    if (!attributes) continue;
    if (attributes->Display().highlight) return true;
    // The record index doubles as the part index. With no frame, or fewer parts than records, only
    // the record's own highlight counts.
    const KxPart* part = frame && i < frame->GetNumParts() ? frame->GetPart(i) : nullptr;
    if (part && part->IsHighlighted()) return true;
  }
  return false;
}

// Releases the cached part buffers and marks every state for building. Frame index and stamp both
// go to -1, which records the cache as dropped.
void kxfsdraw_DropCache(KxFrameSetCtxObj& object, KxDrawContext* context)
{
  // Already dropped: repeated calls, as on each step of a running animation, return here without
  // releasing again.
  if (object.GetFrameIndex() == -1 && object.GetContentStamp() == -1) return;
  object.ReleaseAll(context->GetRenderContext());
  object.SetAllStates(KX_VBO_STATE_BUILD);
  object.SetFrameIndex(-1);
  object.SetContentStamp(-1);
}

}  // namespace

// Draws in a fixed order: opening hooks, primitives, the frame, closing hooks, annotations, queued
// labels, then legends. A missing or out-of-range frame index is no failure; the rest is still
// drawn. With strict set, a false result from the hooks or the frame ends the draw with false;
// otherwise drawing goes on.
bool KxFrameSet::DrawFrame(KxDrawContext* context, KxView* view,
                           const KxAnimationFrame* animationFrame, bool skipLegends, bool strict)
{
  if (!context) return false;
  const int index = animationFrame ? animationFrame->GetFrameIndex() : -1;
  KxFrame* frame = index >= 0 && index < GetNumFrames() ? GetFrame(index) : nullptr;
  const KxFrameViewValues values = KxGetFrameViewValues(view);

  context->SetHighlightPresent(kxfsdraw_HighlightPresent(*this, frame));
  // A strict draw that ended early may have left labels queued, so the queue is emptied before
  // anything new is drawn.
  context->ClearQueuedLabels();

  if (!CallDrawHooks(true, context, view, index, strict) && strict) return false;
  context->SetDither(values.dithering);
  context->SetDepthTest(values.useZBuffer);
  if (m_pPrimitiveManager) m_pPrimitiveManager->Draw(context, view, this);

  KxFrameSetCtxObj* cache = context->FindFrameSetCtxObj(m_iID);
  bool cacheInUse = false;
  if (cache) {
    // Starts as not in use, so the branch that drops the cache leaves it that way.
    cache->SetInUse(false);
    // A single frame never counts as animating, so its buffers stay cached even while the
    // animation runs.
    const bool animating = GetNumFrames() > 1 && values.animationRunning;
    if (!values.useCachedBuffers || animating || !frame) {
      kxfsdraw_DropCache(*cache, context);
    } else {
      cache->SetInUse(true);
      // The cache records one frame index and one stamp. Going from frame 3 to frame 4, or a
      // changed m_iDrawGeneration, makes all its buffers due for building.
      if (cache->GetContentStamp() != m_iDrawGeneration || cache->GetFrameIndex() != index)
        cache->SetAllStates(KX_VBO_STATE_BUILD);
      cacheInUse = true;
    }
  }

  if (frame) {
    const bool drawn =
        frame->Draw(context, view, const_cast<KxAnimationFrame*>(animationFrame), strict);
    if (!drawn && strict) return false;
  }
  if (cacheInUse) {
    // Recorded only after the frame has been drawn. A strict failure returns earlier and leaves
    // the old values, so a mismatch is seen again on the next draw and the rebuild is requested
    // once more.
    cache->SetContentStamp(m_iDrawGeneration);
    cache->SetFrameIndex(index);
  }

  if (!CallDrawHooks(false, context, view, index, strict) && strict) return false;
  if (frame && m_pAnnotationManager) m_pAnnotationManager->Draw(context, view, frame);
  // Labels queued by the steps above are drawn together here, after the frame and annotations.
  context->DrawQueuedLabels();
  context->ClearQueuedLabels();

  if (skipLegends || !values.showLegend) return true;
  KxColorLegendArray legends;
  GetVisibleColorLegends(&legends);
  // Every path from here must reach PopProjection, so do not return from within the legend loops.
  context->PushPixelProjection();
  const int n = legends.GetSize();
  for (int j = 0; j < n; j++) {
    KxColorLegend* legend = legends.GetAt(j);
    KxScalarSettings* settings = nullptr;
    // Only legends of type 0 belong to a scalar result and can have scalar settings; the others
    // are drawn with null.
    if (legend->GetLegendType() == 0) {
      const int s = FindScalarSettingsIndex(legend->GetResultID());
      settings = s >= 0 ? GetScalarSettingsAt(s) : nullptr;
    }
    DrawColorLegend(context, legend, j, n, values.textColor, settings, view);
  }
  // Legends placed by hand are drawn where they were put, whatever their display mode.
  KxColorLegendHandler* handler = GetColorLegendHandler();
  for (int i = 0; handler && i < handler->GetNumLegends(); i++) {
    KxColorLegend* legend = handler->GetLegend(i);
    // Automatically placed legends were drawn by the loop above, since GetVisibleColorLegends adds
    // no others; skipping them here keeps a legend from being drawn twice. The position -1 passed
    // below marks a legend outside the column.
    if (!legend || legend->GetNumLevelColors() < 1 || legend->GetAutoPlacement()) continue;
    KxScalarSettings* settings = nullptr;
    if (legend->GetLegendType() == 0) {
      const int s = FindScalarSettingsIndex(legend->GetResultID());
      settings = s >= 0 ? GetScalarSettingsAt(s) : nullptr;
    }
    DrawColorLegend(context, legend, -1, n, values.textColor, settings, view);
  }
  context->PopProjection();
  return true;
}

// Draws the traces belonging to one pass. Having nothing to draw counts as success; false means
// only that the draw was aborted. Index i refers to the same trace in the manager and in each
// frame.
bool KxFrameSet::DrawParticleTraces(KxDrawContext* context, KxFrameDrawPass* state, int pass)
{
  KxParticleTraceManager* manager = m_pParticleTraceManager;
  if (!context || !state || !manager || manager->GetNumParticleTraces() == 0) return true;
  const KxAnimationFrame* animationFrame = static_cast<const KxAnimationFrame*>(state->request);
  const int index = animationFrame ? animationFrame->GetFrameIndex() : -1;
  KxFrame* current = index >= 0 && index < GetNumFrames() ? GetFrame(index) : nullptr;
  const KxFrameViewValues view = KxGetFrameViewValues(state->view);
  const int moveAsMode = KxGetPartDrawSettings(state->viewSettings).moveAsMode;
  KxParticleTraceDrawInfo info;
  info.currentTime = animationFrame ? animationFrame->GetTime() : 0.0f;
  info.cylinderImpostors = manager->GetCylinderImpostors();
  info.numSteps = view.animationTotalFrames;
  info.currentStep = view.animationCurrentFrame;
  // The range stays zero unless the current frame supplies one.
  info.timeRange.SetZero();
  if (current) {
    KxFloatRange range;
    if (current->GetParticleTraceTimeRange(&range)) info.timeRange = range;
  }
  info.modelExtent = current ? current->GetParticleTraceModelSize() : 0.0f;
  for (int i = 0; i < manager->GetNumParticleTraces(); i++) {
    const KxParticleTraceAttributes* attributes = manager->GetAttributes(i);
    const KxParticleTraceSettings* definition = manager->GetParticleTrace(i);
    if (!attributes || !definition ||
        !(attributes->showTrace || attributes->showStartPosition || attributes->showTail))
      continue;
    // Comets (style 4) blend over the parts: they belong to the transparent pass.
    const int style = attributes->drawStyle;
    // The test uses the stored style, before any change for navigation below. A comet therefore
    // stays in pass 1 even while it is drawn with style 2.
    if ((pass == 0 && style == 4) || (pass == 1 && style != 4)) continue;
    // A transient trace shows its pieces of every frame, the others only the current one.
    const bool transient = definition->GetTransient();
    // With five frames and index 2, a transient trace visits frames 0 to 4 and any other trace
    // only frame 2.
    const int first = transient ? 0 : index;
    const int last = transient ? GetNumFrames() - 1 : index;
    // A transient trace can still be drawn without a current frame; its pieces then all count as
    // not current.
    if (!transient && !current) continue;
    // A copy takes the temporary style, so the manager's attributes keep the style that was set.
    KxParticleTraceAttributes drawn = *attributes;
    if (state->navigating && moveAsMode != 0) drawn.drawStyle = 2;
    const KxResultID& scalar = definition->GetMapScalarResult();
    const KxResultID& vector = definition->GetMapVectorResult();
    // A default result ID means that nothing is mapped, so no legend or vector settings are looked
    // up.
    info.legend = scalar != KxResultID() ? GetColorLegend(0, scalar) : nullptr;
    info.vectorSettings = vector != KxResultID() ? GetVectorSettings(vector) : nullptr;
    for (int c = first; c <= last; c++) {
      // Checked before every frame's piece, so a long transient trace can stop midway. The shader
      // programs are released on this exit just as at the normal end.
      if (state->abortable && KxFrame::CheckAbort(*state)) {
        KxParticleTraceManager::ReleaseShaderPrograms(context);
        return false;
      }
      KxFrame* frame = GetFrame(c);
      // A frame may hold fewer traces than the manager; it is then skipped for this one.
      if (!frame || i >= frame->GetNumDisplayParticleTraces()) continue;
      KxDisplayParticleTrace* trace = frame->GetDisplayParticleTrace(i);
      if (!trace) continue;
      info.isCurrentFrame = frame == current;
      trace->Draw(context, drawn, info);
    }
  }
  KxParticleTraceManager::ReleaseShaderPrograms(context);
  return true;
}

// Appends the automatically placed legends to show, without clearing the array. Their order is the
// order of the column in DrawFrame: part legend, item-colour legend, then the scalar legends by
// sorted result. Display mode 2 hides a legend, mode 1 shows it whatever the mapping, and other
// modes depend on what is in use.
void KxFrameSet::GetVisibleColorLegends(KxColorLegendArray* legends)
{
  KxColorLegendHandler* handler = GetColorLegendHandler();
  if (!legends || !handler) return;
  const KxResultID fringe =
      m_pFrameGenerator ? m_pFrameGenerator->GetFringeResultID() : KxResultID();
  const KxResultID contour =
      m_pFrameGenerator ? m_pFrameGenerator->GetContourResultID() : KxResultID();
  const int mapping = GetFringeMappingState();
  KxIntPairArray used, itemResults;
  GetItemResultIDs(&used, true);
  GetItemResultIDs(&itemResults, false);
  // One part record with contour lines is enough to make the contour result count as shown.
  bool contourShown = false;
  for (int i = 0; i < GetNumPartAttributes() && !contourShown; i++) {
    const KxFrameSetPartAttributes* attributes = GetPartAttributes(i);
    contourShown = attributes && attributes->Fringe().contourLines;
  }

  // A legend without level colours has nothing to draw and is left out even in mode 1.
  const auto drawable = [](const KxColorLegend* legend) {
    return legend && legend->GetNumLevelColors() > 0 && legend->GetDisplayMode() != 2;
  };
  // The part legend (kind 2) and the item-colour legend (kind 1).
  for (int kind = 2; kind >= 1; kind--) {
    KxColorLegend* legend = handler->Find(kind, KxResultID());
    const int wanted = kind == 2 ? 2 : 1;
    if (drawable(legend) && (mapping == wanted || legend->GetDisplayMode() == 1) &&
        legend->GetAutoPlacement())
      legends->Add(legend);
  }

  // Sorting fixes the order of the scalar legends. Only results in this list are considered, so
  // mode 1 does not bring up the legend of a result missing from it.
  used.Sort();
  for (int i = 0; i < used.GetCount(); i++) {
    const KxResultID r = used.Get(i);
    KxColorLegend* legend = handler->Find(0, r);
    if (!drawable(legend)) continue;
    if (legend->GetDisplayMode() != 1) {
      const bool usedByItem = itemResults.Find(r) >= 0;
      bool needed = true;
      // The fringe result needs its legend when mapping is 0, when an item uses it, or when it is
      // also the contour result and lines are shown. With mapping 2 and no item using it, only the
      // contour case can keep it. Any other result is dropped only if it is the contour result, no
      // lines are shown and no item uses it.
      if (r == fringe)
        needed = mapping == 0 || usedByItem || (r == contour && contourShown);
      else
        needed = !(r == contour && !contourShown && !usedByItem);
      if (!needed) continue;
    }
    if (legend->GetAutoPlacement()) legends->Add(legend);
  }
}
