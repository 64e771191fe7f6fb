/*
 * Keeps a block of values for each entity of a model, with a flag per entity that says whether
 * data has been stored. A definition fixes the entity count, the parent and child kinds and the
 * data type; the value arrays follow at the first store, clear or fill, through vis_state::size.
 * Plain states use flat arrays indexed by id, element states with child points or sections go
 * through an offset table, and face and edge states pass their values to an element data object
 * and walk the flagged faces. Section counts must therefore be set before the first store.
 */
#include "vis/vis_State.h"

#include "vis/vis_ElemDat.h"
#include "vis/vis_Derive_p.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Group.h"
#include "vis/vis_Shape.h"
#include "vis/vis_StateFill_p.h"
#include "vis/vis_State_p.h"
#include "vsy/vsy_CVect.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_Mem_p.h"
#include "vsy/vsy_Pack.h"
#include "vsy/vsy_RecordError_p.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vis_state {

// Largest running total kept in 32-bit offsets; past it state_SizeOffsets changes to 64-bit ones.
// The value set here lies below 2147483647, so a total that has not passed it fits an int.
int64_t longOffsetLimit = 2000000000;

}  // namespace vis_state

namespace {

using vsy_record::report;
using vsy_record::reportInt;

constexpr int kStateNode = 1;
constexpr int kStateEdge = 2;
constexpr int kStateFace = 3;
constexpr int kStateElem = 4;
constexpr int kStateParticle = 13;
constexpr int kStateMode = 14;

// Tells which parent and child kinds can be combined; vis_StateDef refuses the rest. An element
// (4) takes child 0, 1 or 12, while a node (1) with child 1 is refused.
bool state_PairHeld(int parent, int child)
{
  switch (parent) {
    case kStateNode:
    case kStateParticle:
    case kStateMode:
      return child == 0;
    case kStateEdge:
    case kStateFace:
      return child == 0 || child == 1;
    case kStateElem:
      return child == 0 || child == 1 || child == 12;
    default:
      return false;
  }
}

// Drops the values and the sizes but keeps the definition, the stat flags and the section counts,
// so the state can be sized again. plainstore has to go to 0 together with the arrays, because
// state_Set writes through them without a null test while it is set.
void state_FreeValues(vis_State* p)
{
  vsy_Free(p->freal);
  vsy_Free(p->fimag);
  vsy_Free(p->dreal);
  vsy_Free(p->dimag);
  vsy_Free(p->offsets);
  vsy_Free(p->loffsets);
  p->freal = p->fimag = nullptr;
  p->dreal = p->dimag = nullptr;
  p->offsets = nullptr;
  p->loffsets = nullptr;
  p->nvalues = 0;
  p->useoffsets = 0;
  p->lngoffsets = 0;
  p->sized = 0;
  p->maxvals = 0;
  p->maxsects = 0;
  p->maxpts = 1;
  p->plainstore = 0;
}

// Everything the state owns.
void state_FreeAll(vis_State* p)
{
  state_FreeValues(p);
  vsy_Free(p->nsects);
  vsy_Free(p->laypos);
  vsy_Free(p->stat);
  vsy_CVectEnd(p->layers);
  vis_ElemDatEnd(p->elemdat);
  vis_GroupEnd(p->entgroup);
  // The recorded size must return to 0 with the pointer, or vis_state::work would answer the next
  // small request with null.
  for (int k = 0; k < 3; ++k) {
    vsy_Free(p->work[k]);
    p->work[k] = nullptr;
    p->nwork[k] = 0;
  }
  p->nsects = nullptr;
  p->laypos = nullptr;
  p->stat = nullptr;
  p->layers = nullptr;
  p->elemdat = nullptr;
  p->entgroup = nullptr;
  p->sectflag = 0;
}

// A zero-filled array of n elements of size bytes; NULL when it does not fit.
void* state_Zeroed(int64_t n, size_t size)
{
  // Dividing SIZE_MAX tests the product without forming it, since a wrapped product would give an
  // array far too small for n elements.
  if (n < 0 || static_cast<uint64_t>(n) > SIZE_MAX / size) return nullptr;
  return vsy_mem::Zeroed(static_cast<size_t>(n) * size);
}

bool state_HasGridFun(vis_State* p, const char* fn)
{
  if (p->gridfun) return true;
  report(p, fn, SYS_ERROR_NULLOBJECT, "GridFun object");
  return false;
}

// Sizes face and edge states: their values live in the element data.
bool state_SizeFaces(vis_State* p, const char* fn)
{
  // The element with the most points on its flagged faces decides the sizes. Flagged faces of 4
  // and 3 points give 7, and with three values per point maxvals becomes 21. Faces that are not
  // flagged add nothing.
  if (!state_HasGridFun(p, fn)) return false;
  int maxt = 0;
  for (int id = 1; id <= p->nument; ++id) {
    const int nf = vis_state::faceCount(p, id);
    int t = 0;
    for (int j = 1; j <= nf; ++j) {
      int flag = 0;
      vis_GroupGetEntFlag(p->entgroup, id, j, &flag);
      if (flag) t += vis_state::facePoints(p, id, j);
    }
    if (t > maxt) maxt = t;
  }
  p->maxpts = maxt;
  const int per = p->datatype == 2 ? 9 : p->ncomp;
  p->maxvals = per * maxt;
  p->maxsects = 1;
  return true;
}

// Sizes element states with child points or sections: one offset per entity.
bool state_SizeOffsets(vis_State* p, const char* fn)
{
  if (p->childtype != 0 && !state_HasGridFun(p, fn)) return false;
  // Ids start at 1 and entry id + 1 holds the end of entity id, hence nument + 2 entries. Entries
  // 0 and 1 stay 0 from the zero fill. Two elements of 12 and 6 values give 0, 0, 12, 18.
  int* off = static_cast<int*>(state_Zeroed(int64_t(p->nument) + 2, sizeof(int)));
  if (!off) {
    report(p, fn, SYS_ERROR_MEMORY, "Malloc state");
    return false;
  }
  int64_t* loff = nullptr;
  int64_t total = 0;
  int maxpts = 0, maxsects = 0;
  int64_t maxvals = 0;
  for (int id = 1; id <= p->nument; ++id) {
    int pts = 1;
    if (p->childtype == 1)
      vis_GridFunElemNum(p->gridfun, 1, id, &pts);
    else if (p->childtype == 12)
      vis_state::pointCount(p, id, &pts);
    // A negative count would make the offsets run backwards; taken as 0 it gives the entity an
    // empty span.
    if (pts < 0) pts = 0;
    const int s = p->nsects ? p->nsects[id] : 1;
    if (pts > maxpts) maxpts = pts;
    if (s > maxsects) maxsects = s;
    const int64_t n = int64_t(s) * pts * p->ncomp;
    // maxvals allows nine values per point for data type 2, whereas the offsets advance by the
    // ncomp values that are really stored. The two counts must not be mixed up.
    const int64_t need = p->datatype == 2 ? int64_t(s) * pts * 9 : n;
    if (need > maxvals) maxvals = need;
    total += n;
    // The total is tested before it is narrowed to int below, so the int table never receives one
    // above the limit. Entries 0 to id are already final and are copied; entry id + 1 then goes
    // straight into the wide table.
    if (!loff && total > vis_state::longOffsetLimit) {
      loff = static_cast<int64_t*>(state_Zeroed(int64_t(p->nument) + 2, sizeof(int64_t)));
      if (!loff) {
        vsy_Free(off);
        report(p, fn, SYS_ERROR_MEMORY, "Malloc state");
        return false;
      }
      for (int k = 0; k <= id; ++k) loff[k] = off[k];
      vsy_Free(off);
      off = nullptr;
    }
    if (loff)
      loff[id + 1] = total;
    else
      off[id + 1] = static_cast<int>(total);
  }
  // maxvals is kept as an int, and the limit of half the int range means that twice its value, as
  // for real and imaginary pairs, still fits.
  if (maxvals > 0x7fffffff / 2) {
    vsy_Free(off);
    vsy_Free(loff);
    report(p, fn, SYS_ERROR_MEMORY, "Malloc state");
    return false;
  }
  p->offsets = off;
  p->loffsets = loff;
  p->lngoffsets = loff ? 1 : 0;
  p->useoffsets = 1;
  p->maxpts = maxpts;
  p->maxsects = maxsects;
  p->maxvals = static_cast<int>(maxvals);
  // The extra value keeps the array length above 0 even when no entity has a point or a section.
  p->nvalues = total + 1;
  return true;
}

// Makes a value array of nvalues zeros unless it is already there. Repeated calls are therefore
// harmless to stored values, and size() can ask for the arrays of the current complex mode before
// each general store.
template <typename T>
bool state_Alloc(vis_State* p, T** a)
{
  if (*a) return true;
  *a = static_cast<T*>(state_Zeroed(p->nvalues, sizeof(T)));
  return *a != nullptr;
}

// Stores count values from a caller buffer into storage at start by the
// complex mode.
template <typename S, typename T>
void state_Put(const vis_State* p, S* re, S* im, int64_t start, int64_t count, const T* v)
{
  // The choice is made at compile time: a double going into single storage passes through narrow,
  // while equal or wider storage takes a plain cast.
  auto conv = [](T x) -> S {
    if constexpr (sizeof(S) < sizeof(T))
      return vis_state::narrow(static_cast<double>(x));
    else
      return static_cast<S>(x);
  };
  // Mode 5 reads interleaved pairs: the values 1, 2, 3, 4 with start 6 put 1 and 3 into re[6] and
  // re[7], and 2 and 4 into im[6] and im[7]. Here count is the number of pairs. Mode 3 fills the
  // imaginary array alone, the remaining modes the real one.
  if (p->complexmode == 5) {
    for (int64_t i = 0; i < count; ++i) {
      re[start + i] = conv(v[2 * i]);
      im[start + i] = conv(v[2 * i + 1]);
    }
  } else {
    S* dst = p->complexmode == 3 ? im : re;
    for (int64_t i = 0; i < count; ++i) dst[start + i] = conv(v[i]);
  }
}

// Stores one entity after sizing.
template <typename T>
void state_StoreEntity(vis_State* p, int id, const T* values)
{
  if (vis_state::isFaceState(p)) {
    const int nf = vis_state::faceCount(p, id);
    // Position in the caller's buffer, which holds the flagged faces one after the other in
    // ascending face number. A face that is not flagged takes no room in it. A flagged face of 4
    // points with 3 components moves it on by 12, or by 24 in mode 5.
    size_t at = 0;
    for (int j = 1; j <= nf; ++j) {
      int flag = 0;
      vis_GroupGetEntFlag(p->entgroup, id, j, &flag);
      if (!flag) continue;
      if constexpr (sizeof(T) == sizeof(double))
        vis_ElemDatSetDatadv(p->elemdat, id, j, values + at);
      else
        vis_ElemDatSetData(p->elemdat, id, j, values + at);
      at += size_t(p->cplxstride) * p->ncomp * vis_state::facePoints(p, id, j);
    }
  } else {
    int64_t start, count;
    vis_state::span(p, id, &start, &count);
    if (p->spre == 4)
      state_Put(p, p->dreal, p->dimag, start, count, values);
    else
      state_Put(p, p->freal, p->fimag, start, count, values);
  }
  p->stat[id] = 1;
}

// Every store that is not a real value of a sized plain state: the id check,
// sizing on first need, offsets, sections, complex parts and face or edge
// states. Kept out of line so that the plain store needs no frame.
template <typename T>
[[gnu::noinline]] void state_SetGeneral(vis_State* p, const char* fn, int id, const T* values)
{
  if (id < 1 || id > p->nument) return reportInt(p, fn, SYS_ERROR_VALUE, "id= %d", id);
  if (!vis_state::size(p, fn)) return;
  state_StoreEntity(p, id, values);
}

// The common case of a sized plain state of real values, stored directly: a
// reader delivering one entity at a time stores nearly every value so. The
// id test is one unsigned comparison (0 and negative ids wrap above nument);
// plainstore stands for the state's kind and sizing.
template <typename T>
[[gnu::always_inline]] inline void state_Set(vis_State* p, const char* fn, int id, const T* values)
{
  const int pre = p->plainstore;
  // A pending ierr keeps a store off this path, so it reaches size(), which reports the error and
  // refuses the store.
  if (__builtin_expect(static_cast<unsigned>(id) - 1u < static_cast<unsigned>(p->nument) &&
                           pre != 0 && p->ierr == 0,
                       1)) {
    // A scalar in single precision first, without a loop.
    if (__builtin_expect(pre == 1, 1)) {
      if constexpr (sizeof(T) == sizeof(float))
        p->freal[id] = values[0];
      else
        p->freal[id] = vis_state::narrowFlat(values[0]);
      p->stat[id] = 1;
      return;
    }
    const int c = p->ncomp;
    const size_t start = size_t(c) * size_t(id);
    if (pre == 4) {
      double* d = p->dreal + start;
      for (int k = 0; k < c; ++k) d[k] = static_cast<double>(values[k]);
    } else {
      float* f = p->freal + start;
      for (int k = 0; k < c; ++k) {
        if constexpr (sizeof(T) == sizeof(float))
          f[k] = values[k];
        else
          f[k] = vis_state::narrow(values[k]);
      }
    }
    p->stat[id] = 1;
    return;
  }
  state_SetGeneral(p, fn, id, values);
}

bool state_NeedElement(vis_State* p, const char* fn)
{
  if (p->parenttype == kStateElem) return true;
  report(p, fn, SYS_ERROR_OPERATION, "Section specified for non-element state");
  return false;
}

// Refuses states that are neither face nor edge states. With store set the report is made on the
// state; queries pass false, and their report carries the function name without the state.
bool state_NeedFace(vis_State* p, const char* fn, bool store)
{
  if (vis_state::isFaceState(p)) return true;
  if (store)
    report(p, fn, SYS_ERROR_OPERATION, "ElemEnt specified for non-face/edge state");
  else
    vsy_ErrorReport(fn, SYS_ERROR_OPERATION, "ElemEnt specified for non-face/edge state");
  return false;
}

// An int array of nument + 1 entries, all at value.
int* state_IntArray(int nument, int value)
{
  int* a = static_cast<int*>(state_Zeroed(int64_t(nument) + 1, sizeof(int)));
  if (a)
    for (int i = 0; i <= nument; ++i) a[i] = value;
  return a;
}

// The layer codes get their container on first need, so a state without any keeps layers null,
// which the queries test. It is sized nument + 1 because it is indexed by id from 1.
bool state_MakeLayers(vis_State* p)
{
  if (p->layers) return true;
  p->layers = vsy_CVectBegin();
  if (!p->layers) return false;
  vsy_CVectDef(p->layers, p->nument + 1);
  return true;
}

template <typename T>
void state_SetElemEnt(vis_State* p, const char* fn, int id, int no, const T* values)
{
  if (!state_NeedFace(p, fn, true)) return;
  if (id < 1 || id > p->nument) return reportInt(p, fn, SYS_ERROR_VALUE, "id= %d", id);
  // A first store goes through vis_StateClear, which checks the mesh and the entity count before
  // it sizes the state. When the mesh is missing or the counts differ, sized stays 0 and nothing
  // is stored.
  if (!p->sized) {
    vis_StateClear(p);
    if (!p->sized) return;
  }
  if constexpr (sizeof(T) == sizeof(double))
    vis_ElemDatSetDatadv(p->elemdat, id, no, values);
  else
    vis_ElemDatSetData(p->elemdat, id, no, values);
  // The element data object keeps its own error. It is passed on in the name of this state, and
  // the element is not marked as holding data.
  const int e = vis_ElemDatError(p->elemdat);
  if (e != 0) return report(p, fn, e, "");
  p->stat[id] = 1;
}

}  // namespace

namespace vis_state {

bool isFaceState(const vis_State* p)
{
  return p->parenttype == kStateEdge || p->parenttype == kStateFace;
}

// Recomputes the shortcut that state_Set trusts without further tests: 0 sends stores to the
// general path, 1 means single-precision scalars, 2 or 4 the storage precision with ncomp values
// each. Three components in single precision give 2, a double scalar gives 4. It has to run after
// each change to the sizing, the arrays or the complex mode.
void notePlain(vis_State* p)
{
  const bool made = p->spre == 4 ? p->dreal != nullptr : p->freal != nullptr;
  const bool plain = p->sized && !p->useoffsets && p->complexmode == 1 && !isFaceState(p) && made;
  p->plainstore = !plain ? 0 : p->spre == 2 && p->ncomp == 1 ? 1 : p->spre;
}

int faceCount(vis_State* p, int id)
{
  // A mesh detached after the values were stored leaves no faces to walk.
  if (!p->gridfun) return 0;
  int n = 0;
  vis_GridFunElemNum(p->gridfun, p->parenttype, id, &n);
  return n;
}

// A face holds one point unless the child type is 1; then its shape in the mesh gives the count.
// Without a mesh such a face counts 0 points.
int facePoints(vis_State* p, int id, int no)
{
  if (p->childtype != 1) return 1;
  if (!p->gridfun) return 0;
  int shape = 0, maxi = 0, maxj = 0, n = 0;
  vis_GridFunElemTopo(p->gridfun, p->parenttype, id, no, &shape, &maxi, &maxj);
  vis_ShapeNumNode(shape, maxi, maxj, 0, &n);
  return n;
}

// Prepares the state for a store in two steps. The sizes are worked out once, while the arrays are
// looked at on each call, because a change to complex mode 3 or 5 after the sizing needs an
// imaginary array of the same length. Face and edge states skip the second step, as their values
// live in the element data.
bool size(vis_State* p, const char* fn)
{
  if (!p->sized) {
    bool ok;
    if (isFaceState(p)) {
      ok = state_SizeFaces(p, fn);
    } else if (p->parenttype == kStateElem && (p->childtype != 0 || p->sectflag)) {
      ok = state_SizeOffsets(p, fn);
    } else {
      p->maxpts = 1;
      p->maxsects = 1;
      p->maxvals = p->datatype == 2 ? 9 : p->ncomp;
      // Entry 0 is an unused block, so an id indexes the array without subtracting 1. With 3
      // components entity 2 starts at 6, and 10 entities need 33 values.
      p->nvalues = (int64_t(p->nument) + 1) * p->ncomp;
      ok = true;
    }
    if (!ok) return false;
    p->sized = 1;
  }
  if (!isFaceState(p)) {
    const bool re = p->complexmode != 3, im = p->complexmode == 3 || p->complexmode == 5;
    bool ok = true;
    if (p->spre == 4) {
      if (re) ok = state_Alloc(p, &p->dreal) && ok;
      if (im) ok = state_Alloc(p, &p->dimag) && ok;
    } else {
      if (re) ok = state_Alloc(p, &p->freal) && ok;
      if (im) ok = state_Alloc(p, &p->fimag) && ok;
    }
    // Kept in ierr as well as reported, so that state_Set leaves its short path while the error is
    // pending.
    if (!ok) p->ierr = SYS_ERROR_MEMORY;
  }
  notePlain(p);
  if (p->ierr != 0) {
    report(p, fn, p->ierr, "Malloc state");
    return false;
  }
  return true;
}

// Gives the place of an entity's values within one part. The count does not include the doubling
// of mode 5, where the caller's buffer holds twice as many values. With offsets it can be 0, for
// an entity without points or sections. The id must already have been checked.
void span(const vis_State* p, int id, int64_t* start, int64_t* count)
{
  if (p->useoffsets) {
    const int64_t a = p->lngoffsets ? p->loffsets[id] : p->offsets[id];
    const int64_t b = p->lngoffsets ? p->loffsets[id + 1] : p->offsets[id + 1];
    *start = a;
    *count = b - a;
  } else {
    *start = int64_t(p->ncomp) * id;
    *count = p->ncomp;
  }
}

void pointCount(vis_State* p, int id, int* n)
{
  // Integration points come from a slot that not every mesh fills.
  vis_GridFunSlot slot = nullptr;
  // The slot is not called here; it only shows whether the mesh can answer for single elements.
  // When it is empty, child type 1 falls back to vis_GridFunElemNum and child type 12 is left with
  // 0 points.
  vis_GridFunGet(p->gridfun, p->childtype == 12 ? 28 : 20, &slot);
  *n = 0;
  if (!slot) {
    if (p->childtype == 1) vis_GridFunElemNum(p->gridfun, 1, id, n);
    return;
  }
  if (p->childtype == 12)
    vis_GridFunNumEIP(p->gridfun, id, n);
  else
    vis_GridFunElemNodeSize(p->gridfun, id, n);
}

// Returns scratch buffer k with room for n doubles. A buffer grows but does not shrink, and its
// contents are not cleared. Growing may move it, so a pointer from an earlier call with the same k
// must not be used after a larger request. The new pointer goes through w first, so a failed
// request does not overwrite the stored one with null.
double* work(vis_State* p, int k, size_t n)
{
  if (n <= p->nwork[k]) return p->work[k];
  if (n > SIZE_MAX / sizeof(double)) return nullptr;
  double* w = static_cast<double*>(vsy_Realloc(p->work[k], n * sizeof(double)));
  if (!w) return nullptr;
  p->work[k] = w;
  p->nwork[k] = n;
  return w;
}

// Used by queries before they write any output, so a bad id leaves the caller's arrays untouched.
// A count below 1 is an error here, unlike in vis_StateSetDataArray, where 0 stands for all
// entities.
bool checkIds(const vis_State* p, const char* fn, int n, const int* ids)
{
  if (n < 1) {
    vsy_record::reportQueryInt(fn, SYS_ERROR_VALUE, "nix= %d", n);
    return false;
  }
  // The range of the whole list first, in a loop without early exits that
  // the compiler can vectorise; the walk that finds the first bad index runs
  // only when there is one.
  int lo = ids[0], hi = ids[0];
  for (int i = 1; i < n; ++i) {
    lo = std::min(lo, ids[i]);
    hi = std::max(hi, ids[i]);
  }
  if (lo >= 1 && hi <= p->nument) return true;
  for (int i = 0; i < n; ++i)
    if (ids[i] < 1 || ids[i] > p->nument) {
      char msg[64];
      vsy_CFormatString(msg, sizeof msg, "ix[%d]= %d", i, ids[i]);
      vsy_ErrorReport(fn, SYS_ERROR_VALUE, msg);
      return false;
    }
  return true;
}

// No group at all means no restriction, so every id counts as a member.
bool inGroup(vis_Group* group, int id)
{
  if (!group) return true;
  int v = 0;
  vis_GroupGetIndex(group, id, &v);
  return v != 0;
}

void unsize(vis_State* p)
{
  state_FreeValues(p);
}

// For its lifetime the view makes the state deliver its values as they are stored: the derived
// quantity becomes the data type itself, and section 0 stops selectedHasSection from rejecting an
// element. With pairs set the complex mode is 5 as well. The previous settings are saved first and
// put back by the destructor, so the state has to outlive the view.
StoredView::StoredView(vis_State* p, bool pairs)
    : m_p(p),
      m_mode(p->complexmode),
      m_derive(p->derive),
      m_nderive(p->nderive),
      m_derivetype(p->derivetype),
      m_section(p->section)
{
  if (pairs) vis_StateSetComplexMode(p, 5);
  p->derive = p->datatype;
  p->nderive = p->ncomp;
  p->derivetype = p->datatype;
  p->section = 0;
}

StoredView::~StoredView()
{
  // The mode goes back through its setter because the element data, cplxstride and plainstore have
  // to follow it; assigning the field alone would leave them set for pairs.
  if (m_p->complexmode != m_mode) vis_StateSetComplexMode(m_p, m_mode);
  m_p->derive = m_derive;
  m_p->nderive = m_nderive;
  m_p->derivetype = m_derivetype;
  m_p->section = m_section;
}

// An element with 2 sections passes for selected section 2 and fails for 3. A selection of 0 or
// less passes for any element, as does a state without section counts.
bool selectedHasSection(const vis_State* p, int id)
{
  if (!p->nsects || p->section <= 0) return true;
  return p->nsects[id] >= p->section;
}

}  // namespace vis_state

extern "C" {

vis_State* vis_StateBegin(void)
{
  vis_State* p = static_cast<vis_State*>(vsy_Malloc(sizeof(vis_State)));
  if (!p) {
    vsy_ErrorReport("State", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  vis_StateConstruct(p);
  return p;
}

// Sets up a state in memory supplied by the caller. Earlier contents are overwritten without being
// freed, so a state already in use must be destructed first. The zero fill leaves nument at 0,
// which makes each id fail the range test until vis_StateDef has run.
void vis_StateConstruct(vis_State* p)
{
  if (!p) {
    vsy_ErrorReport("State", SYS_ERROR_MEMORY, "Creation Failure");
    return;
  }
  std::memset(p, 0, sizeof *p);
  p->pre = 2;
  p->spre = 2;
  p->cplxstride = 1;
  p->complexmode = 1;
  p->nparts = 1;
  p->maxpts = 1;
  p->section = 1;
  p->elemrule = 8;
  p->noderule = 8;
  p->midsiderule = 19;
  p->sortelemmean = 1;
  p->listwidth = 13;
  p->zerofill = 1;
  p->grouprange[0] = 0.0f;
  p->grouprange[1] = 1.0f;
}

// Frees what the state owns but not the structure itself, which suits a state set up by
// vis_StateConstruct. Objects and hash tables attached by the setters are borrowed and stay with
// their owner.
void vis_StateDestruct(vis_State* p)
{
  state_FreeAll(p);
}

void vis_StateEnd(vis_State* p)
{
  if (!p) return;
  vis_StateDestruct(p);
  vsy_Free(p);
}

int vis_StateError(vis_State* p)
{
  return vsy_record::takeError(p);
}

// The precision takes effect at the next vis_StateDef, which copies pre to spre. Values already
// stored keep their precision, because the code that handles them goes by spre.
void vis_StatePre(vis_State* p, int pre)
{
  if (pre != 2 && pre != 4) return reportInt(p, "vis_StatePre", SYS_ERROR_VALUE, "ipre= %d", pre);
  p->pre = pre;
}

void vis_StateGetPre(vis_State* p, int* pre)
{
  *pre = p->pre;
}

void vis_StateSetObject(vis_State* p, int objecttype, void* object)
{
  switch (objecttype) {
    case 2070:
      p->gridfun = static_cast<vis_GridFun*>(object);
      // The element data holds its own reference to the mesh and has to hear of a new one.
      // vis_StateDef does the same for element data made after the mesh was attached.
      if (p->elemdat) vis_ElemDatSetObject(p->elemdat, 2070, object);
      return;
    case 2090:
      p->dircosstate = static_cast<vis_State*>(object);
      return;
    case 2091:
      p->rotangstate = static_cast<vis_State*>(object);
      return;
    case 2110:
      p->idtran = static_cast<vis_IdTran*>(object);
      return;
    case 2580:
      p->auxobject = object;
      return;
    default:
      return reportInt(p, "vis_StateSetObject", SYS_ERROR_OBJECTTYPE, "objecttype= %d", objecttype);
  }
}

void vis_StateGetObject(vis_State* p, int objecttype, void** object)
{
  switch (objecttype) {
    case 2070:
      *object = p->gridfun;
      return;
    case 2090:
      *object = p->dircosstate;
      return;
    case 2091:
      *object = p->rotangstate;
      return;
    case 2110:
      *object = p->idtran;
      return;
    case 2580:
      *object = p->auxobject;
      return;
    default:
      return reportInt(p, "vis_StateGetObject", SYS_ERROR_OBJECTTYPE, "objecttype= %d", objecttype);
  }
}

void vis_StateSetHashTable(vis_State* p, int type, void* table)
{
  if (type == 2100)
    p->csyshash = static_cast<vsy_HashTable*>(table);
  else if (type == 2540)
    p->elemdathash = static_cast<vsy_HashTable*>(table);
  else
    reportInt(p, "vis_StateSetHashTable", SYS_ERROR_OBJECTTYPE, "type= %d", type);
}

void vis_StateGetHashTable(vis_State* p, int type, void** table)
{
  if (type == 2100)
    *table = p->csyshash;
  else if (type == 2540)
    *table = p->elemdathash;
  else
    reportInt(p, "vis_StateGetHashTable", SYS_ERROR_OBJECTTYPE, "type= %d", type);
}

// Switches are taken as given, while values that pick a rule or a width are checked against their
// range. A refused value leaves the previous setting in place.
void vis_StateSetParami(vis_State* p, int type, int iparam)
{
  const char* fn = "vis_StateSetParami";
  switch (type) {
    case 2:
      p->sortdesc = iparam;
      return;
    case 3:
      p->mapskipzero = iparam;
      return;
    case 4:
      p->sortabs = iparam;
      return;
    case 5:
      p->sortelemmean = iparam;
      return;
    case 6:
      if (iparam < 8 || iparam > 13) return reportInt(p, fn, SYS_ERROR_ENUM, "iparam= %d", iparam);
      p->elemrule = iparam;
      return;
    case 7:
      // Takes 1, 8 to 12 and 14. The value 13, which the element rule above accepts, is refused
      // here.
      if (iparam != 1 && iparam != 14 && (iparam < 8 || iparam > 12))
        return reportInt(p, fn, SYS_ERROR_ENUM, "iparam= %d", iparam);
      p->noderule = iparam;
      return;
    case 15:
      p->extentskipzero = iparam;
      return;
    case 16:
      if (iparam < 9 || iparam > 25) return reportInt(p, fn, SYS_ERROR_VALUE, "iparam= %d", iparam);
      p->listwidth = iparam;
      return;
    case 17:
      p->mapskipnodata = iparam;
      return;
    case 18:
      if (iparam != 19 && iparam != 20)
        return reportInt(p, fn, SYS_ERROR_ENUM, "iparam= %d", iparam);
      p->midsiderule = iparam;
      return;
    default:
      return reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", type);
  }
}

// Returns 0 when the state matches and 1 when it does not; code is written in the second case
// only. A 0 for the count or for one of the kinds matches anything. The type is compared with the
// components of the quantity now derived, not of the stored one, so the answer can change with the
// derive setting.
int vis_StateCheck(vis_State* p, int nument, int parenttype, int childtype, int type, int* code)
{
  if (!p) {
    *code = SYS_ERROR_NULLOBJECT;
    return 1;
  }
  bool ok = (nument == 0 || nument == p->nument) &&
            (parenttype == 0 || parenttype == p->parenttype) &&
            (childtype == 0 || childtype == p->childtype);
  // Stays -1 for types without an expected component count, and those pass without a comparison.
  int want = -1;
  switch (type) {
    case 0:
      want = 1;
      break;
    case 1:
      want = 3;
      break;
    case 2:
    case 9:
      want = 6;
      break;
    case 5:
      want = 8;
      break;
    case 3:
      want = 9;
      break;
    default:
      break;
  }
  if (want >= 0 && p->nderive != want) ok = false;
  if (ok) return 0;
  *code = SYS_ERROR_VALUE;
  return 1;
}

// Changes how values are exchanged and stored from now on. Modes 3 and 5 mark the state as
// complex; a return to mode 1 does not take that back, but vis_StateDef does. No array is made
// here: the next size() call adds what the mode needs. Until then the refreshed plainstore keeps
// modes other than 1 off the short path of state_Set.
void vis_StateSetComplexMode(vis_State* p, int mode)
{
  p->complexmode = mode;
  if (p->elemdat) vis_ElemDatSetComplexMode(p->elemdat, mode);
  if (mode == 3 || mode == 5) {
    p->complex = 1;
    p->nparts = 2;
  }
  p->cplxstride = mode == 5 ? 2 : 1;
  vis_state::notePlain(p);
}

void vis_StateGetComplexMode(vis_State* p, int* mode)
{
  *mode = p->complexmode;
}

void vis_StateGetComplex(vis_State* p, int* complex)
{
  *complex = p->complex;
}

void vis_StateSetEngStrain(vis_State* p, int flag)
{
  p->engstrain = flag;
}

void vis_StateGetEngStrain(vis_State* p, int* flag)
{
  *flag = p->engstrain;
}

void vis_StateSetMagPhase(vis_State* p, int flag)
{
  p->magphase = flag;
}

void vis_StateGetMagPhase(vis_State* p, int* flag)
{
  *flag = p->magphase;
}

void vis_StateSetIntData(vis_State* p, int flag)
{
  p->intdata = flag;
}

void vis_StateGetIntData(vis_State* p, int* flag)
{
  *flag = p->intdata;
}

void vis_StateSetTriads(vis_State* p, int flag)
{
  p->triads = flag;
}

void vis_StateGetTriads(vis_State* p, int* flag)
{
  *flag = p->triads;
}

void vis_StateGetSectFlag(vis_State* p, int* flag)
{
  *flag = p->sectflag;
}

void vis_StateGetLayerFlag(vis_State* p, int* flag)
{
  *flag = p->layers || p->laypos ? 1 : 0;
}

// Starts a new definition. Refused arguments leave the old one whole; accepted ones discard
// values, stat flags, sections, layers and work buffers, and return the state to real mode 1.
// Attached objects and the settings of vis_StateSetParami stay. No value array is made yet, so
// that section counts and flagged faces can still be given before the sizing.
void vis_StateDef(vis_State* p, int nument, int parenttype, int childtype, int datatype)
{
  const char* fn = "vis_StateDef";
  if (nument < 1) return reportInt(p, fn, SYS_ERROR_VALUE, "nument= %d", nument);
  if (!state_PairHeld(parenttype, childtype)) {
    char msg[64];
    vsy_CFormatString(msg, sizeof msg, "parenttype= %d, childtype= %d", parenttype, childtype);
    return report(p, fn, SYS_ERROR_ENUM, msg);
  }
  const int ncomp = vis_derive::components(datatype);
  if (ncomp == 0) return reportInt(p, fn, SYS_ERROR_ENUM, "datatype= %d", datatype);
  // Everything new is made before the old is freed, so a failure keeps the
  // previous definition.
  unsigned char* stat =
      static_cast<unsigned char*>(state_Zeroed(int64_t(nument) + 1, sizeof(unsigned char)));
  vis_ElemDat* elemdat = nullptr;
  vis_Group* entgroup = nullptr;
  const bool face = parenttype == kStateEdge || parenttype == kStateFace;
  if (face && stat) {
    elemdat = vis_ElemDatBegin();
    entgroup = vis_GroupBegin();
  }
  if (!stat || (face && (!elemdat || !entgroup))) {
    vsy_Free(stat);
    vis_ElemDatEnd(elemdat);
    vis_GroupEnd(entgroup);
    return report(p, fn, SYS_ERROR_MEMORY, "Malloc state");
  }
  state_FreeAll(p);
  p->stat = stat;
  p->nument = nument;
  p->parenttype = parenttype;
  p->childtype = childtype;
  p->datatype = datatype;
  p->ncomp = ncomp;
  p->spre = p->pre;
  p->engstrain = 0;
  p->magphase = 0;
  p->intdata = 0;
  p->complex = 0;
  p->complexmode = 1;
  p->cplxstride = 1;
  p->nparts = 1;
  p->derive = datatype;
  p->derivetype = datatype;
  p->nderive = ncomp;
  p->systemtype = parenttype;
  if (face) {
    p->elemdat = elemdat;
    p->entgroup = entgroup;
    vis_ElemDatPre(elemdat, p->spre);
    vis_ElemDatDef(elemdat, nument, parenttype, childtype, datatype);
    if (p->gridfun) vis_ElemDatSetObject(elemdat, 2070, p->gridfun);
    vis_GroupDef(entgroup, nument, kStateElem, parenttype);
  }
}

void vis_StateGetDef(vis_State* p, int* nument, int* parenttype, int* childtype, int* datatype)
{
  *nument = p->nument;
  *parenttype = p->parenttype;
  *childtype = p->childtype;
  *datatype = p->datatype;
}

// Sets the values and stat flags to 0 and sizes the state if that has not happened. With a mesh
// attached, the entity count must equal the number of nodes for a node state and of elements for
// the element, face and edge states. Particle and mode states are not compared with the mesh.
void vis_StateClear(vis_State* p)
{
  const char* fn = "vis_StateClear";
  if (p->nument == 0) return report(p, fn, SYS_ERROR_OPERATION, "No entities defined");
  const bool face = vis_state::isFaceState(p);
  if ((p->childtype != 0 || face) && !state_HasGridFun(p, fn)) return;
  if (p->gridfun && p->parenttype != kStateParticle && p->parenttype != kStateMode) {
    int n = 0;
    vis_GridFunNumber(p->gridfun, p->parenttype == kStateNode ? kStateNode : kStateElem, &n);
    if (n != p->nument) return report(p, fn, SYS_ERROR_OPERATION, "Entity number mismatch");
  }
  std::memset(p->stat, 0, size_t(p->nument) + 1);
  if (!vis_state::size(p, fn)) return;
  if (face) {
    vis_ElemDatClear(p->elemdat);
    return;
  }
  // Covers the unused block of entry 0 too. Each array that exists is cleared whatever the current
  // mode, so an imaginary part stored earlier does not survive.
  const size_t n = static_cast<size_t>(p->nvalues);
  if (p->spre == 4) {
    if (p->dreal) std::memset(p->dreal, 0, n * sizeof(double));
    if (p->dimag) std::memset(p->dimag, 0, n * sizeof(double));
  } else {
    if (p->freal) std::memset(p->freal, 0, n * sizeof(float));
    if (p->fimag) std::memset(p->fimag, 0, n * sizeof(float));
  }
}

void vis_StateSetData(vis_State* p, int id, const float* values)
{
  state_Set(p, "vis_StateSetData", id, values);
}

void vis_StateSetDatadv(vis_State* p, int id, const double* values)
{
  state_Set(p, "vis_StateSetDatadv", id, values);
}

}  // extern "C"

namespace {

// Scalars first..last-1 of a caller buffer into their places, skipping entries marked
// with the all-ones pattern; the bits are moved, so every float arrives unchanged.
void state_PutUnmarkedScalars(const float* values, float* out, unsigned char* stat, int first,
                              int last)
{
  for (int k = first; k < last; ++k) {
    // The marker has to be compared as an integer: read as a float, the all-ones pattern is a NaN,
    // and a NaN is not equal even to itself.
    uint32_t bits;
    std::memcpy(&bits, values + k, sizeof bits);
    if (bits == 0xffffffffu) continue;
    std::memcpy(out + k, values + k, sizeof(float));
    stat[k] = 1;
  }
}

}  // namespace

extern "C" {

// Stores many entities from one packed buffer: with n = 0 every entity in id order, otherwise
// those listed in ids. An entity whose first value has all bits set is skipped, but it still takes
// up its room in the buffer. The whole list is checked before anything is written, so a bad id
// changes no value.
void vis_StateSetDataArray(vis_State* p, int n, const int* ids, const float* values)
{
  const char* fn = "vis_StateSetDataArray";
  if (n < 0) return reportInt(p, fn, SYS_ERROR_VALUE, "n= %d", n);
  if (n > 0)
    for (int i = 0; i < n; ++i)
      if (ids[i] < 1 || ids[i] > p->nument) {
        char msg[64];
        vsy_CFormatString(msg, sizeof msg, "ix[%d]= %d", i, ids[i]);
        return report(p, fn, SYS_ERROR_VALUE, msg);
      }
  if (!vis_state::size(p, fn)) return;
  if (vis_state::isFaceState(p)) return;
  if (n == 0 && !p->useoffsets && p->complexmode == 1 && p->spre != 4 && p->ncomp == 1) {
    // Every scalar in order into single storage, in one pass: groups of eight that hold
    // no entry marked to be skipped are moved whole, the others entry by entry. The
    // values are moved as bits, so every float arrives unchanged.
    float* out = p->freal + 1;
    // Both targets are moved past the unused entry 0, so index i serves the buffer, the storage
    // and the flags alike: values[0] belongs to entity 1.
    unsigned char* stat = p->stat + 1;
    const int total = p->nument;
    int i = 0;
#if defined(__SSE2__)
    const __m128i ones = _mm_set1_epi32(-1);
    const uint64_t set = 0x0101010101010101ull;
    // With 19 entities this loop handles 16, and the call after it takes the last 3. Without SSE2
    // that call does all the work from i = 0.
    for (; i + 8 <= total; i += 8) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + i + 4));
      // The integer comparison fills a lane with ones where the marker stands, so one marked entry
      // among the eight makes the mask nonzero and sends the group through the loop that skips it.
      if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi32(a, ones), _mm_cmpeq_epi32(b, ones)))) {
        state_PutUnmarkedScalars(values, out, stat, i, i + 8);
        continue;
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), a);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), b);
      std::memcpy(stat + i, &set, sizeof set);
    }
#endif
    state_PutUnmarkedScalars(values, out, stat, i, total);
    return;
  }
  if (n == 0 && !p->useoffsets && p->complexmode == 1 && p->spre != 4) {
    // Every entity in order into single storage: block copies of chunks that
    // hold no entity marked to be skipped, entity by entity otherwise.
    const int c = p->ncomp;
    // Working in chunks confines the cost of a marked entity to its own chunk. With 5000 entities
    // and a mark on 3000, only 2049 to 4096 go one by one, while the chunks before and after are
    // copied whole.
    constexpr int kChunk = 2048;
    for (int first = 1; first <= p->nument; first += kChunk) {
      const int last = first + kChunk - 1 < p->nument ? first + kChunk - 1 : p->nument;
      const float* in = values + size_t(first - 1) * size_t(c);
      // Only the first entry of each entity is looked at.
      uint32_t marked = 0;
      const int m = last - first + 1;
      for (int i = 0; i < m; ++i) {
        uint32_t bits;
        std::memcpy(&bits, in + size_t(i) * size_t(c), sizeof bits);
        marked |= bits == 0xffffffffu ? 1u : 0u;
      }
      const bool skip = marked != 0;
      if (!skip) {
        std::memcpy(p->freal + size_t(first) * size_t(c), in,
                    size_t(last - first + 1) * size_t(c) * sizeof(float));
        std::memset(p->stat + first, 1, size_t(last - first + 1));
        continue;
      }
      for (int id = first; id <= last; ++id) {
        const float* v = values + size_t(id - 1) * size_t(c);
        uint32_t bits;
        std::memcpy(&bits, v, sizeof bits);
        if (bits == 0xffffffffu) continue;
        std::memcpy(p->freal + size_t(id) * size_t(c), v, size_t(c) * sizeof(float));
        p->stat[id] = 1;
      }
    }
    return;
  }
  const int count = n == 0 ? p->nument : n;
  size_t at = 0;
  const bool plain = !p->useoffsets;
  // Room one entity takes in the caller's buffer when no offsets are used: 3 components take 3
  // values, or 6 in mode 5.
  const int64_t per = int64_t(p->cplxstride) * p->ncomp;
  for (int i = 0; i < count; ++i) {
    const int id = n == 0 ? i + 1 : ids[i];
    int64_t start, c;
    if (plain) {
      start = int64_t(p->ncomp) * id;
      c = p->ncomp;
    } else {
      vis_state::span(p, id, &start, &c);
    }
    uint32_t bits;
    std::memcpy(&bits, values + at, sizeof bits);
    if (c > 0 && bits != 0xffffffffu) {
      if (p->spre == 4)
        state_Put(p, p->dreal, p->dimag, start, c, values + at);
      else if (p->complexmode == 1)
        std::memcpy(p->freal + start, values + at, size_t(c) * sizeof(float));
      else
        state_Put(p, p->freal, p->fimag, start, c, values + at);
      p->stat[id] = 1;
    }
    // Moves on for a skipped entity as well, since the buffer keeps its room. With offsets the
    // step follows the entity's own count, so an empty one takes nothing.
    at += size_t(plain ? per : int64_t(p->cplxstride) * c);
  }
}

}  // extern "C"

namespace vis_state {

// Lends out the single-precision storage, from entity 1 on, for the caller to fill directly. Null
// means that the state does not qualify or could not be sized: it must be real, without offsets or
// sections, and not sized before, so no stored value can be overwritten. The stat flags are not
// set here; FinishFill has to follow once the values are in place.
float* FillValues(vis_State* p, const char* fn)
{
  if (p->nument < 1 || isFaceState(p) || p->useoffsets || p->nsects || p->sectflag ||
      (p->parenttype == kStateElem && p->childtype != 0) || p->complexmode != 1 || p->spre != 2 ||
      p->sized)
    return nullptr;
  if (!size(p, fn)) return nullptr;
  return p->freal + p->ncomp;
}

// Derives the stat flags from the values written through FillValues. An entity whose first value
// carries the all-ones marker gets zeros and flag 0, any other gets flag 1. One that was never
// written still holds the zeros of the allocation and so counts as stored.
void FinishFill(vis_State* p)
{
  const size_t c = size_t(p->ncomp);
  for (int id = 1; id <= p->nument; ++id) {
    float* v = p->freal + size_t(id) * c;
    uint32_t bits;
    std::memcpy(&bits, v, sizeof bits);
    if (bits == 0xffffffffu) {
      std::memset(v, 0, c * sizeof(float));
      p->stat[id] = 0;
    } else {
      p->stat[id] = 1;
    }
  }
}

// Gives direct access to the stored values from entity 1 on, or null when they cannot be read as
// they stand: the state must be real and sized, without offsets or sections, derive nothing else,
// and be stored in the precision asked for. The storage still belongs to the state, so the pointer
// ends with the next freeing of the values, for example by vis_StateDef.
const void* StoredValues(vis_State* p, int pre)
{
  if (!p->sized || p->nument < 1 || isFaceState(p) || p->useoffsets || p->nsects || p->complex ||
      p->complexmode != 1 || p->derive != p->datatype || p->spre != pre)
    return nullptr;
  if (pre == 2) return p->freal ? p->freal + p->ncomp : nullptr;
  return p->dreal ? p->dreal + p->ncomp : nullptr;
}

}  // namespace vis_state

extern "C" {

// Marks the faces or edges of an element that carry data. This has to come before vis_StateSetData
// for that element, because the store walks the flagged faces alone and would find none.
void vis_StateSetDataEnt(vis_State* p, int id, int n, const int* nos)
{
  const char* fn = "vis_StateSetDataEnt";
  if (!state_NeedFace(p, fn, true)) return;
  if (id < 1 || id > p->nument) return reportInt(p, fn, SYS_ERROR_VALUE, "id= %d", id);
  for (int i = 0; i < n; ++i) vis_GroupSetEntFlag(p->entgroup, id, nos[i], 1);
  // Faces flagged after the sizing count in the sizes from now on.
  if (p->sized) state_SizeFaces(p, fn);
}

// Lists the flagged faces in ascending number, the order in which vis_StateSetData expects their
// values. The caller's array needs room for all of them.
void vis_StateDataEnt(vis_State* p, int id, int* n, int* nos)
{
  const char* fn = "vis_StateDataEnt";
  if (!state_NeedFace(p, fn, false)) return;
  if (id < 1 || id > p->nument) return vsy_record::reportQueryInt(fn, 1, "id= %d", id);
  if (!p->gridfun) return vsy_ErrorReport(fn, SYS_ERROR_NULLOBJECT, "GridFun object");
  const int nf = vis_state::faceCount(p, id);
  int k = 0;
  for (int j = 1; j <= nf; ++j) {
    int flag = 0;
    vis_GroupGetEntFlag(p->entgroup, id, j, &flag);
    if (flag) nos[k++] = j;
  }
  *n = k;
}

void vis_StateSetDataElemEnt(vis_State* p, int id, int no, const float* values)
{
  state_SetElemEnt(p, "vis_StateSetDataElemEnt", id, no, values);
}

void vis_StateSetDataElemEntdv(vis_State* p, int id, int no, const double* values)
{
  state_SetElemEnt(p, "vis_StateSetDataElemEntdv", id, no, values);
}

// Returns an entity to the state of having no data. One without data is left alone at once.
void vis_StateClearData(vis_State* p, int id)
{
  const char* fn = "vis_StateClearData";
  if (id < 1 || id > p->nument) return reportInt(p, fn, SYS_ERROR_VALUE, "id= %d", id);
  if (!p->stat[id]) return;
  if (vis_state::isFaceState(p)) {
    // Zero every flagged face or edge of the element, in both parts.
    const int nf = vis_state::faceCount(p, id);
    // Both parts of a complex state become 0.
    if (p->complex) vis_ElemDatSetComplexMode(p->elemdat, 5);
    for (int j = 1; j <= nf; ++j) {
      int flag = 0;
      vis_GroupGetEntFlag(p->entgroup, id, j, &flag);
      if (!flag) continue;
      // Room for a pair per component at each point. The extra value keeps the request above 0:
      // for a face without points, work() could otherwise return its null starting pointer, which
      // would be reported as a lack of memory.
      const size_t need =
          size_t(2) * size_t(p->ncomp) * size_t(vis_state::facePoints(p, id, j)) + 1;
      double* z = vis_state::work(p, 0, need);
      if (!z) return report(p, fn, SYS_ERROR_MEMORY, "Malloc state");
      std::memset(z, 0, need * sizeof(double));
      vis_ElemDatSetDatadv(p->elemdat, id, j, z);
    }
    vis_ElemDatSetComplexMode(p->elemdat, p->complexmode);
  } else {
    int64_t start, count;
    vis_state::span(p, id, &start, &count);
    for (int64_t i = start; i < start + count; ++i) {
      // Goes by the arrays that exist rather than by the mode, so a part stored under another mode
      // is zeroed too.
      if (p->freal) p->freal[i] = 0;
      if (p->fimag) p->fimag[i] = 0;
      if (p->dreal) p->dreal[i] = 0;
      if (p->dimag) p->dimag[i] = 0;
    }
  }
  p->stat[id] = 0;
}

// An entity that lacks the selected section reads as having no data, even when its other sections
// have been stored.
void vis_StateDataStat(vis_State* p, int n, const int* ids, int* stat)
{
  if (!vis_state::checkIds(p, "vis_StateDataStat", n, ids)) return;
  for (int i = 0; i < n; ++i)
    stat[i] = vis_state::selectedHasSection(p, ids[i]) ? p->stat[ids[i]] : 0;
}

// For a face or edge state the answer is the flag set by vis_StateSetDataEnt, not the stat flag of
// the element. Node, particle and mode states answer 1.
void vis_StateDataStatElemEnt(vis_State* p, int id, int no, int* stat)
{
  const char* fn = "vis_StateDataStatElemEnt";
  if (p->parenttype != kStateNode && (id < 1 || id > p->nument))
    return vsy_record::reportQueryInt(fn, SYS_ERROR_VALUE, "id= %d", id);
  if (p->parenttype == kStateElem) {
    vis_StateDataStat(p, 1, &id, stat);
  } else if (vis_state::isFaceState(p)) {
    int flag = 0;
    vis_GroupGetEntFlag(p->entgroup, id, no, &flag);
    *stat = flag ? 1 : 0;
  } else {
    *stat = 1;
  }
}

// Counts by the same rule as vis_StateDataStat; the test for a selected section is left out of the
// loop when it could not reject an entity.
void vis_StateNumDataStat(vis_State* p, int* n)
{
  int k = 0;
  if (!p->nsects || p->section <= 0) {
    // Every entity has the selected section: a plain count of the flags.
    for (int id = 1; id <= p->nument; ++id) k += p->stat[id] != 0;
  } else {
    for (int id = 1; id <= p->nument; ++id)
      if (p->stat[id] && vis_state::selectedHasSection(p, id)) ++k;
  }
  *n = k;
}

// Section counts enter the offsets, so they are refused once the state is sized. The first call
// gives every element 1 section and sets sectflag, which makes size() build an offset table even
// for child type 0. A count of 0 is allowed and leaves the element with an empty span.
void vis_StateSetDataSect(vis_State* p, int id, int nsecs)
{
  const char* fn = "vis_StateSetDataSect";
  if (!state_NeedElement(p, fn)) return;
  if (p->sized)
    return reportInt(p, fn, SYS_ERROR_OPERATION, "Number of sections redefined, id= %d", id);
  if (id < 1 || id > p->nument || nsecs < 0) {
    char msg[64];
    vsy_CFormatString(msg, sizeof msg, "id= %d, nsecs= %d", id, nsecs);
    return report(p, fn, SYS_ERROR_VALUE, msg);
  }
  if (!p->nsects) {
    p->nsects = state_IntArray(p->nument, 1);
    if (!p->nsects) return report(p, fn, SYS_ERROR_MEMORY, "Malloc state");
    p->sectflag = 1;
  }
  p->nsects[id] = nsecs;
}

namespace {

// Shared checks of the per-element queries: report only.
bool state_CheckSectQuery(const vis_State* p, const char* fn, int n, const int* ids)
{
  return vis_state::checkIds(p, fn, n, ids);
}

}  // namespace

void vis_StateDataSect(vis_State* p, int n, const int* ids, int* nsecs)
{
  if (!state_CheckSectQuery(p, "vis_StateDataSect", n, ids)) return;
  for (int i = 0; i < n; ++i) nsecs[i] = p->nsects ? p->nsects[ids[i]] : 1;
}

// Can be changed after the sizing, unlike the section count, because no offset depends on it. It
// is used by vis_StateDataLayers for elements without explicit codes.
void vis_StateSetDataLayPos(vis_State* p, int id, int laypos)
{
  const char* fn = "vis_StateSetDataLayPos";
  if (!state_NeedElement(p, fn)) return;
  if (id < 1 || id > p->nument || laypos < 0) {
    char msg[64];
    vsy_CFormatString(msg, sizeof msg, "id= %d, laypos= %d", id, laypos);
    return report(p, fn, SYS_ERROR_VALUE, msg);
  }
  if (!p->laypos) {
    p->laypos = state_IntArray(p->nument, 0);
    if (!p->laypos) return report(p, fn, SYS_ERROR_MEMORY, "Malloc state");
  }
  p->laypos[id] = laypos;
}

void vis_StateDataLayPos(vis_State* p, int n, const int* ids, int* laypos)
{
  if (!state_CheckSectQuery(p, "vis_StateDataLayPos", n, ids)) return;
  for (int i = 0; i < n; ++i) laypos[i] = p->laypos ? p->laypos[ids[i]] : 0;
}

// Reads one code and one number for each section of the element, so the section counts must have
// been set before; they decide how far the two arrays are read.
void vis_StateSetDataLayers(vis_State* p, int id, const int* codes, const int* numbers)
{
  const char* fn = "vis_StateSetDataLayers";
  if (!state_NeedElement(p, fn)) return;
  if (!p->nsects) return report(p, fn, SYS_ERROR_OPERATION, "Number of sections not defined");
  if (id < 1 || id > p->nument) return reportInt(p, fn, SYS_ERROR_VALUE, "id= %d", id);
  if (!state_MakeLayers(p)) return report(p, fn, SYS_ERROR_MEMORY, "Malloc state");
  for (int i = 0; i < p->nsects[id]; ++i) {
    int code = 0;
    vsy_PackTypeNum(codes[i], numbers[i], &code);
    vsy_CVectSetOne(p->layers, id, i, code);
  }
}

// Explicit codes win over the layer position; without either, each section gets code 0 and its own
// number. Both output arrays need room for the element's section count.
void vis_StateDataLayers(vis_State* p, int id, int* codes, int* numbers)
{
  const char* fn = "vis_StateDataLayers";
  if (id < 1 || id > p->nument)
    return vsy_record::reportQueryInt(fn, SYS_ERROR_VALUE, "id= %d", id);
  const int ns = p->nsects ? p->nsects[id] : 1;
  int stored = 0;
  if (p->layers) vsy_CVectNum(p->layers, id, &stored);
  if (p->layers && stored > 0) {
    for (int i = 0; i < ns; ++i) {
      int code = 0;
      // Sections past the stored codes are unpacked from 0, so every output entry is still
      // written.
      if (i < stored) vsy_CVectGetOne(p->layers, id, i, &code);
      vsy_UnpackTypeNum(code, &codes[i], &numbers[i]);
    }
    return;
  }
  const int lp = p->laypos ? p->laypos[id] : 0;
  static const int kPos2[] = {7, 8}, kPos5[] = {7, 1}, kPos6[] = {1, 8}, kPos3[] = {7, 1, 8},
                   kPos11[] = {7, 9, 1, 10, 8};
  const int* cycle = nullptr;
  int len = 1;
  switch (lp) {
    case 2:
      cycle = kPos2, len = 2;
      break;
    case 5:
      cycle = kPos5, len = 2;
      break;
    case 6:
      cycle = kPos6, len = 2;
      break;
    case 3:
      cycle = kPos3, len = 3;
      break;
    case 11:
      cycle = kPos11, len = 5;
      break;
    default:
      break;
  }
  // The codes repeat in cycles, and the number counts the cycles from 1. Position 3 with 6
  // sections gives the codes 7, 1, 8, 7, 1, 8 and the numbers 1, 1, 1, 2, 2, 2. A position without
  // a cycle repeats itself with the numbers 1, 2, 3 and so on.
  for (int i = 0; i < ns; ++i) {
    codes[i] = cycle ? cycle[i % len] : lp;
    numbers[i] = i / len + 1;
  }
}

// Sets section counts and layer positions for all elements at once from one packed integer each,
// in id order; 0 means one section at position 0. The optional codes follow each other without
// gaps, as many per element as it has sections, and an element packed as 0 takes none of them.
void vis_StateSetSectLayers(vis_State* p, const int* packed, const int* codes)
{
  const char* fn = "vis_StateSetSectLayers";
  if (!p->nsects) p->nsects = state_IntArray(p->nument, 1);
  if (!p->laypos) p->laypos = state_IntArray(p->nument, 0);
  if (!p->nsects || !p->laypos) return report(p, fn, SYS_ERROR_MEMORY, "Malloc state");
  p->sectflag = 1;
  size_t at = 0;
  for (int i = 1; i <= p->nument; ++i) {
    const int v = packed[i - 1];
    if (v == 0) {
      p->nsects[i] = 1;
      p->laypos[i] = 0;
      continue;
    }
    int lp = 0, ns = 0;
    vsy_UnpackTypeNum(v, &lp, &ns);
    p->nsects[i] = ns;
    p->laypos[i] = lp;
    if (codes) {
      if (!state_MakeLayers(p)) return report(p, fn, SYS_ERROR_MEMORY, "Malloc state");
      vsy_CVectSet(p->layers, i, ns, codes + at);
      at += size_t(ns);
    }
  }
}

}  // extern "C"
