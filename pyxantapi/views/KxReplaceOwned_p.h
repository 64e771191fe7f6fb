#pragma once
// The rule of every setter that installs an owned manager, handler or control: the
// installed object is destroyed unless it is the one passed, and the new one is owned.

template <class T>
void KxReplaceOwned(T*& slot, T* object)
{
  if (object == slot) return;
  delete slot;
  slot = object;
}
