#pragma once
// Kit-internal: storing an object in a list that is to own it.
#include "vsy/vsy_List.h"

namespace vsy_list {

// Stores object at position: true when the list holds it, false when it could not grow
// to the position and the object is still the caller's to end.
inline bool Enter(vsy_List* list, int position, void* object)
{
  vsy_ListInsert(list, position, object);
  if (!vsy_ListError(list)) return true;
  void* held = nullptr;
  vsy_ListGet(list, position, &held);
  return held == object;
}

}  // namespace vsy_list
