// The parts of a selection item that look the item up in a frame set. Item fields come
// from picks, stored selections and commands alike, so every index is checked against
// the list it indexes before use.
#include "KxDisplayItem.h"
#include "KxFrame.h"
#include "KxFrameSet.h"
#include "KxPart.h"
#include "KxSelection.h"

namespace {

KxFrame* kxselectitemframes_Frame(const KxFrameSet* frameSet, int index)
{
  if (!frameSet || index < 0 || index >= frameSet->GetNumFrames()) return nullptr;
  return frameSet->GetFrame(index);
}

KxPart* kxselectitemframes_Part(const KxFrame* frame, int index)
{
  if (!frame || index < 0 || index >= frame->GetNumParts()) return nullptr;
  return frame->GetPart(index);
}

// The position in the frame's list of the first part matching the key; -1 when none.
int kxselectitemframes_FindPartIndex(const KxFrame* frame, const KxIntQuad& key)
{
  const KxPart* found = frame->FindPartByID(key);
  for (int i = 0; found && i < frame->GetNumParts(); i++)
    if (frame->GetPart(i) == found) return i;
  return -1;
}

}  // namespace

int KxSelectItem::GetFramePartIndex(const KxFrameSet* frameSet) const
{
  if (ubPartType == KX_PART_OWNER_FRAME) return part.iIdx;
  const KxFrame* inFrame = kxselectitemframes_Frame(frameSet, frame.iIdx);
  if (!inFrame) return -1;
  const int owner = partTypeItem.iIdx;
  switch (ubPartType) {
    case KX_PART_OWNER_ISO_SURFACE:
      if (owner < 0 || owner >= inFrame->GetNumDisplayIsoSurfaces() ||
          !inFrame->GetDisplayIsoSurface(owner))
        return -1;
      break;
    case KX_PART_OWNER_CUT_PLANE:
      if (owner < 0 || owner >= inFrame->GetNumDisplayCutPlanes() ||
          !inFrame->GetDisplayCutPlane(owner))
        return -1;
      break;
    case KX_PART_OWNER_CUT_SURFACE:
      if (owner < 0 || owner >= inFrame->GetNumDisplayCutSurfaces() ||
          !inFrame->GetDisplayCutSurface(owner))
        return -1;
      break;
    default:
      return kxselectitemframes_FindPartIndex(inFrame, KxIntQuad());
  }
  // The computed scene items of a frame keep no display parts of their own, so a part of
  // one cannot be traced back to a frame part.
  return -1;
}

bool KxSelectItem::GetPosition(const KxFrameSet* frameSet, KxPartItem& scratch, int kind,
                               KxVector* out) const
{
  if (!GetPartItem(scratch, kind)) return false;
  KxPart* target =
      kxselectitemframes_Part(kxselectitemframes_Frame(frameSet, frame.iIdx), part.iIdx);
  if (!target) return false;
  return target->GetLocalPosition(kind, scratch, &intersectPoint, out);
}
