#pragma once
// Kit-internal: binding a library's typed functions to the untyped slots of
// its operation table. vdm_LibSlot<F>::call takes the table's void* object
// and calls F with the library record, so every slot holds a function of
// exactly the slot's type.
#include "vdm/vdm_DataFun.h"

template <auto F>
struct vdm_LibSlot;

template <typename L, typename R, typename... A, R (*F)(L*, A...)>
struct vdm_LibSlot<F> {
  static R call(void* obj, A... args) { return F(static_cast<L*>(obj), args...); }
};

// Stores slot `type` through the untyped setter, for the slots without a
// typed one; Fn is the slot's function type.
template <typename Fn, auto F>
inline void vdm_LibSlotSet(vdm_DataFun* df, int type)
{
  const Fn fn = vdm_LibSlot<F>::call;
  vdm_DataFunSet(df, type, reinterpret_cast<vdm_DataFunSlot>(fn));
}
