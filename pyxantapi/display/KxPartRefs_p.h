#pragma once
// Helpers of the display-part classes for the counted members they hold.
#include <new>

#include "KxObject.h"

// Counted replacement of a held reference: nothing for the held object, else the old one
// released and the new one (null allowed) referenced.
template <class T>
void KxPartReplaceRef(T*& held, T* object)
{
  if (held == object) return;
  KxRefCountClass::Release(held);
  held = object;
  KxRefCountClass::AddRef(held);
}

// A fresh object, or null when it cannot be allocated (or a test makes it fail).
template <class T>
T* KxPartNew()
{
  return KxAllocationFailsNow() ? nullptr : new (std::nothrow) T;
}
