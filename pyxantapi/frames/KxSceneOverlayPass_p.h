#pragma once
// The draw pass that the annotation and primitive managers share: every visible element
// of a list is drawn in list order unless the draw context's frustum planes are at hand
// and the element reports itself outside them.
#include "KxDrawContext.h"  // eye, viewing direction and frustum planes
#include "KxPartitioner.h"  // KxPartitionerPlanes
#include "KxVector.h"       // eye and direction

class KxView;

// list: a pointer array of elements with IsVisible() and IsInFrustum(eye, direction,
// planes, view); draw: called with each element that passes.
template <class List, class Draw>
void KxDrawVisibleInFrustum(KxDrawContext* dc, KxView* view, const List& list, Draw draw)
{
  if (list.GetSize() == 0 || !dc) return;
  KxVector eye;
  KxVector direction;
  dc->GetEyePosition(&eye);
  dc->GetViewDirection(&direction);
  KxPartitionerPlanes planes;
  const bool havePlanes = dc->GetFrustumPlanes(&planes, false);
  for (int i = 0; i < list.GetSize(); i++) {
    auto* element = list[i];
    if (!element || !element->IsVisible()) continue;
    if (havePlanes && !element->IsInFrustum(eye, direction, &planes, view)) continue;
    draw(element);
  }
}
