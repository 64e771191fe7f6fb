// Picking of a frame: its parts and display items, in the order the pick target mode
// asks for, in the model and in every mirrored or repeated copy of it.
#include "KxFrame.h"
#include "KxClipPlaneManager.h"
#include "KxDisplayParticleTrace.h"
#include "KxParticleTraceManager.h"
#include "KxFrameSet.h"
#include "KxMatrix4.h"
#include "KxMirrorHandler.h"
#include "KxPart.h"
#include "KxSelection.h"

namespace {

const int kxframepick_Surface = 0;
const int kxframepick_Outline = 3;
const int kxframepick_AnyStyle = 7;

// Appends the hits of one list of display items, tagged with the item's index and the
// ID and change counter of the definition it was computed from.
template <class A>
bool kxframepick_Items(A* list, const KxRaySpecification& ray, KxPickResult* result)
{
  bool hit = false;
  for (int i = 0; list && i < list->GetSize(); i++) {
    KxDisplayItem* item = list->GetAt(i);
    if (!item) continue;
    KxPickResult hits;
    if (!item->Pick(ray, &hits)) continue;
    hit = true;
    for (int h = 0; h < hits.GetNumItems(); h++) {
      KxPickItem tagged = *hits.GetItem(h);
      tagged.partTypeItem.iIdx = i;
      tagged.partTypeItem.iID = item->GetDefinitionID();
      tagged.iPartTypeVersion = item->GetDefinitionChangeCounter();
      result->Add(tagged);
    }
  }
  return hit;
}

// The ray of a copy: origin and direction carried through the inverse of the matrix.
// False when the matrix cannot be inverted (that copy is not picked).
bool kxframepick_InverseRay(KxRaySpecification& ray, const KxMatrix4& matrix)
{
  KxMatrix4 inverse;
  if (!matrix.Invert(inverse)) return false;
  ray.rayPoint.Transform(inverse);
  ray.rayVect.TransformVector(inverse);
  return true;
}

}  // namespace

bool KxFrame::Pick(KxRaySpecification* ray, KxPickResult* result)
{
  if (!ray) {
    if (result) result->Clear();
    return false;
  }
  return Pick(*ray, result);
}

bool KxFrame::PickItems(const KxRaySpecification& ray, KxPickResult* result)
{
  if (!result) return false;
  bool hit = kxframepick_Items(m_pDisplayCutPlanes, ray, result);
  hit |= kxframepick_Items(m_pDisplayCutSurfaces, ray, result);
  hit |= kxframepick_Items(m_pDisplayIsoSurfaces, ray, result);
  hit |= kxframepick_Items(m_pDisplayIsoVolumes, ray, result);
  return hit;
}

bool KxFrame::PickPartsByStyle(const KxRaySpecification& ray, KxPickResult* result, int style)
{
  if (!result) return false;
  bool hit = false;
  for (int i = 0; i < m_apParts.GetSize(); i++) {
    KxPart* part = m_apParts.GetAt(i);
    if (!part) continue;
    // The part's own draw style, not a view's override.
    int partStyle = part->GetDrawStyle(kxframepick_AnyStyle);
    if (partStyle == kxframepick_Outline && style != kxframepick_Outline) continue;
    if (style != kxframepick_AnyStyle && partStyle != style) continue;
    KxPickResult hits;
    if (!part->Pick(ray, &hits)) continue;
    hit = true;
    // A part behind another one must not win the pick for being drawn later.
    for (int h = 0; h < hits.GetNumItems(); h++) result->AddIfCloser(*hits.GetItem(h));
  }
  return hit;
}

bool KxFrame::Pick(const KxRaySpecification& ray, KxPickResult* result)
{
  if (!result) return false;
  result->Clear();
  KxMirrorHandler* mirror = m_pFrameSet ? m_pFrameSet->GetMirrorHandler() : nullptr;
  std::vector<KxMirrorCopy> copies;
  if (mirror) mirror->GetDrawnCopies(copies);
  if (copies.empty()) copies.resize(1);
  int mode = ray.pickScope;
  bool anyHit = false;
  // What the enabled clip planes cut away cannot be picked. Every copy is drawn with the
  // planes set under its own matrix, so they stay as they are for the copies' rays.
  KxRaySpecification clipped = ray;
  const KxClipPlaneManager* clip = m_pFrameSet ? m_pFrameSet->GetClipPlaneManager() : nullptr;
  for (int i = 0; clip && i < clip->GetNumClipPlanes(); i++) {
    const KxClipPlane* plane = clip->GetClipPlane(i);
    if (!plane || !plane->IsEnabled()) continue;
    const float* e = plane->GetEquation();
    clipped.AddClipPlane(KxPlane(e[0], e[1], e[2], e[3]));
  }
  for (const KxMirrorCopy& copy : copies) {
    const bool moved = copy.IsMoved();
    KxRaySpecification local = clipped;
    if (moved && !kxframepick_InverseRay(local, copy.matrix)) continue;
    KxPickResult hits;
    hits.SetKeepAll(result->GetKeepAll());
    // Display items are picked as before: a cut plane lies on its own associated clip
    // plane, which is off while the item is drawn.
    KxRaySpecification items = local;
    items.numClipPlanes = 0;
    // Non-outline parts are every style but 3 (PickPartsByStyle with "any").
    bool hit = false;
    switch (mode) {
      case 0:
        hit = PickPartsByStyle(local, &hits, kxframepick_AnyStyle);
        hit |= PickPartsByStyle(local, &hits, kxframepick_Outline);
        hit |= PickItems(items, &hits);
        break;
      case 1:
      case 2:
        hit = PickPartsByStyle(local, &hits, kxframepick_Surface);
        hit |= PickItems(items, &hits);
        if (!hit) {
          hit = PickPartsByStyle(local, &hits, kxframepick_AnyStyle);
          if (mode == 2) hit |= PickPartsByStyle(local, &hits, kxframepick_Outline);
        }
        break;
      case 3:
        hit = PickPartsByStyle(local, &hits, kxframepick_Surface);
        hit |= PickItems(items, &hits);
        break;
      case 4:
        hit = PickPartsByStyle(local, &hits, kxframepick_AnyStyle);
        hit |= PickItems(items, &hits);
        break;
      case 5:
        hit = PickPartsByStyle(local, &hits, kxframepick_AnyStyle);
        if (!hit) hit = PickPartsByStyle(local, &hits, kxframepick_Outline);
        break;
      case 6:
        hit = PickItems(items, &hits);
        break;
      default:
        break;
    }
    if (!hit) continue;
    anyHit = true;
    // Back where the copy is seen: the hit carried by the copy's matrix, the exact
    // inverse of what was done to the ray.
    for (int h = 0; moved && h < hits.GetNumItems(); h++)
      hits.GetItem(h)->intersectPoint.Transform(copy.matrix);
    // A click selects what the user sees: of the hits of every part, item and copy only
    // the nearest stay (mirror and repeat matrices are rigid, so distances compare).
    for (int h = 0; h < hits.GetNumItems(); h++) result->AddIfCloser(*hits.GetItem(h));
  }
  for (int h = 0; h < result->GetNumItems(); h++) result->GetItem(h)->frame.iID = m_iStateID;
  return anyHit;
}

bool KxFrame::PickParticleTraces(const KxRaySpecification& ray, float time, KxPickResult* result)
{
  const KxParticleTraceManager* manager =
      m_pFrameSet ? m_pFrameSet->GetParticleTraceManager() : nullptr;
  if (!result || !manager) return false;
  const float modelSize = GetParticleTraceModelSize();
  bool hit = false;
  for (int i = 0; i < GetNumDisplayParticleTraces(); i++) {
    const KxDisplayParticleTrace* trace = GetDisplayParticleTrace(i);
    const KxParticleTraceAttributes* attributes =
        i < manager->GetNumParticleTraces() ? manager->GetAttributes(i) : nullptr;
    if (!trace || !attributes) continue;
    KxPickResult hits;
    // An incremental trace is hit only where the particle has been by the time given.
    if (!trace->Pick(*attributes, modelSize, ray, trace->FindPointAtTime(time), &hits)) continue;
    hit = true;
    for (int h = 0; h < hits.GetNumItems(); h++) {
      KxPickItem tagged = *hits.GetItem(h);
      tagged.partTypeItem.iIdx = i;
      tagged.partTypeItem.iID = trace->GetSettings().GetID();
      tagged.iPartTypeVersion = trace->GetSettings().GetChangeCounter();
      result->Add(tagged);
    }
  }
  return hit;
}
