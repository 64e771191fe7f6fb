// Histories: life cycle, definition, the entity and step tables, storing
// values, sections and layers, status flags and the independent variable.
#include "vis/vis_History.h"

#include "vis/vis_Derive_p.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_History_p.h"
#include "vsy/vsy_CVect.h"
#include "vsy/vsy_DblVec.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_FltVec.h"
#include "vsy/vsy_IntHash.h"
#include "vsy/vsy_IntVec.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_Pack.h"
#include "vsy/vsy_RecordError_p.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace {

using vsy_record::report;
using vsy_record::reportInt;

// Steps added to every value block when the registered steps outgrow it.
constexpr int kHistStepGrowth = 100;

// An ipre of 4 selects double storage; the other accepted value, 2, selects float. Array sizes and
// the casts in the read and write paths must agree with this choice, which is why vis_HistoryPre
// refuses to change it while values are held.
size_t hist_ElemSize(const vis_History* p)
{
  return p->ipre == 4 ? sizeof(double) : sizeof(float);
}

// Keeps scalarstore in step with the precision, complex mode and the
// largest step of a slot.
// Keeps faststep in step with scalarstore and the last step found; called
// wherever either changes.
void hist_NoteFastStep(vis_History* p)
{
  // INT64_MIN lies outside the range of int, so while the fast store is off no step number can
  // match faststep. One comparison in hist_SetData then covers the precision, the complex mode,
  // the slot sizes and the step together. Step 0 is left out because it means that no step number
  // was given.
  p->faststep =
      p->scalarstore && p->lastpos >= 1 && p->laststep != 0 ? int64_t(p->laststep) : INT64_MIN;
}

void hist_NoteScalarStore(vis_History* p)
{
  // maxvals is the largest count of any slot, so a value of 1 means that every entered slot holds
  // one value per step. Right after a definition it is 0, and the fast store stays off until the
  // first entity is entered.
  p->scalarstore = p->maxvals == 1 && p->complexmode == 1 ? p->ipre : 0;
  hist_NoteFastStep(p);
}

// Stored elements of one step of a slot.
int64_t hist_StepValues(const vis_History* p, int slot)
{
  // The product is taken in 64 bits because three int factors can overflow an int. With 8 points,
  // 6 rows and 2 sections a step takes 96 elements.
  return int64_t(p->npts[slot]) * p->nrows * p->nsecs[slot];
}

// Also used for the Block and pointer tables, where the zero fill gives null pointers. A zero
// entry in the tables means a slot that has not been entered.
template <typename T>
T* hist_NewInts(size_t n)
{
  auto* a = static_cast<T*>(vsy_Malloc(sizeof(T) * n));
  if (a) std::memset(a, 0, sizeof(T) * n);
  return a;
}

// Frees the values and status arrays of every slot.
void hist_FreeBlocks(vis_History* p)
{
  // blocks and stats are created and released together, so testing one of them is enough. The loop
  // runs over nument, which must still be the count the tables were made with.
  if (!p->blocks) return;
  for (int s = 1; s <= p->nument; ++s) {
    vsy_Free(p->blocks[s].re);
    vsy_Free(p->blocks[s].im);
    p->blocks[s] = vis_hist::Block{nullptr, nullptr};
    vsy_Free(p->stats[s]);
    p->stats[s] = nullptr;
  }
}

// Releases everything the history owns but the name of the independent
// variable.
void hist_Release(vis_History* p)
{
  hist_FreeBlocks(p);
  vsy_Free(p->blocks);
  vsy_Free(p->stats);
  vsy_Free(p->slotidx);
  vsy_Free(p->npts);
  vsy_Free(p->nsecs);
  vsy_Free(p->laypos);
  vsy_Free(p->laywork);
  vsy_IntHashEnd(p->slotmap);
  vsy_CVectEnd(p->layers);
  vsy_IntHashEnd(p->stepmap);
  vsy_IntVecEnd(p->stepnums);
  vsy_FltVecEnd(p->findep);
  vsy_DblVecEnd(p->dindep);
  vsy_IntVecEnd(p->ranks);
  p->blocks = nullptr;
  p->stats = nullptr;
  p->slotidx = p->npts = p->nsecs = p->laypos = p->laywork = nullptr;
  p->nlaywork = 0;
  p->slotmap = nullptr;
  p->layers = nullptr;
  p->stepmap = nullptr;
  p->stepnums = nullptr;
  p->findep = nullptr;
  p->dindep = nullptr;
  p->ranks = nullptr;
  // The remembered slot and step refer to the tables just freed. They must be reset before
  // faststep is recomputed, otherwise the next scalar store could take the fast path into them.
  p->lastslot = p->laststep = p->lastpos = 0;
  hist_NoteFastStep(p);
}

// Only the narrowing from double to float goes through vis_hist::toFloat; the other combinations
// lose nothing in a plain cast.
template <typename S, typename In>
inline S hist_ToStore(In v)
{
  if constexpr (sizeof(S) == sizeof(float) && sizeof(In) == sizeof(double)) {
    return vis_hist::toFloat(v);
  } else {
    return static_cast<S>(v);
  }
}

// Writes one step of V elements at element offset base in the current
// complex mode.
template <typename S, typename In>
void hist_Write(const vis_History* p, vis_hist::Block& b, int64_t base, int64_t v, const In* values)
{
  // The offset is added only to an array that exists, since in modes other than 5 one of the two
  // parts may never have been created.
  S* re = static_cast<S*>(b.re) + (b.re ? base : 0);
  S* im = static_cast<S*>(b.im) + (b.im ? base : 0);
  // In mode 5 the input interleaves the parts: values[0] and values[1] are the real and imaginary
  // part of element 0, so the caller supplies 2 * v numbers. Otherwise v numbers go to a single
  // part, the imaginary one in mode 3.
  if (p->complexmode == 5) {
    for (int64_t i = 0; i < v; ++i) {
      re[i] = hist_ToStore<S>(values[2 * i]);
      im[i] = hist_ToStore<S>(values[2 * i + 1]);
    }
  } else {
    S* dst = p->complexmode == 3 ? im : re;
    for (int64_t i = 0; i < v; ++i) dst[i] = hist_ToStore<S>(values[i]);
  }
}

// Creates the arrays the current complex mode writes (storing step 6).
bool hist_EnsureArrays(vis_History* p, const char* fn, int slot)
{
  vis_hist::Block& b = p->blocks[slot];
  const bool wantRe = p->complexmode != 3;
  const bool wantIm = p->complexmode == 3 || p->complexmode == 5;
  if ((b.re || !wantRe) && (b.im || !wantIm)) return true;
  // Room is made for all maxstp steps at once, so later stores at known steps need no allocation.
  // For example, 10 steps of 96 floats take 3840 bytes.
  const size_t bytes = size_t(p->maxstp) * size_t(hist_StepValues(p, slot)) * hist_ElemSize(p);
  for (int part = 0; part < 2; ++part) {
    void*& a = part == 0 ? b.re : b.im;
    // A part that already exists is left alone. A real history later switched to mode 3 or 5 thus
    // keeps its real values and only gains the imaginary array.
    if (a || !(part == 0 ? wantRe : wantIm)) continue;
    a = vsy_Malloc(bytes > 0 ? bytes : 1);
    if (!a) {
      report(p, fn, SYS_ERROR_MEMORY, "Malloc data pointer");
      return false;
    }
    // Steps that are never stored for this entity read as zero.
    std::memset(a, 0, bytes);
  }
  return true;
}

// Storing steps 1 to 6: the step position and the slot of entity index,
// entered when new (with nsecs sections; 0 when none were given).
bool hist_Enter(vis_History* p, const char* fn, int istep, int index, int nsecs, int* slot,
                int* pos)
{
  if (!p->slotmap) {
    report(p, fn, SYS_ERROR_OPERATION, "");
    return false;
  }
  // A step number of 0 means no step was given: position 1 is used and nothing is registered in
  // the step table. Any other number is registered before the index is checked, so a rejected
  // index can still leave a new step behind.
  int t = 1;
  if (istep != 0 && !(t = vis_hist::registerStep(p, fn, istep))) return false;
  if (index < 1) {
    reportInt(p, fn, SYS_ERROR_VALUE, "index= %d", index);
    return false;
  }
  int s = vis_hist::slotOf(p, index);
  if (s == 0) {
    if (p->entcount == p->nument) {
      reportInt(p, fn, SYS_ERROR_OPERATION, "index= %d", index);
      return false;
    }
    int points = 1;
    // With a child type the number of points differs per element and comes from the grid
    // functions. The callback is looked up first so that its absence is reported and not called
    // through. Without a child type each entity has one point.
    if (p->subtype == 1) {
      vis_GridFunSlot nodeSize = nullptr;
      if (p->gridfun) vis_GridFunGet(p->gridfun, 20, &nodeSize);
      if (!nodeSize) {
        report(p, fn, SYS_ERROR_NULLOBJECT, "GridFun object");
        return false;
      }
      points = 0;
      vis_GridFunElemNodeSize(p->gridfun, index, &points);
      if (points < 1) {
        reportInt(p, fn, SYS_ERROR_VALUE, "index= %d", index);
        return false;
      }
    }
    const int secs = nsecs > 0 ? nsecs : 1;
    const int64_t v = int64_t(points) * p->nrows * secs;
    // Callers size buffers from twice the largest step of an entity.
    if (v > INT_MAX / 2) {
      report(p, fn, SYS_ERROR_MEMORY, "Malloc data pointer");
      return false;
    }
    // Slots are handed out in order of first appearance, from 1. If indices 7, 3 and 9 arrive in
    // that order they get slots 1, 2 and 3. All checks come before this line, so a rejected entity
    // uses up no slot.
    s = ++p->entcount;
    p->slotidx[s] = index;
    vsy_IntHashInsert(p->slotmap, index, s);
    p->lastslot = s;
    p->npts[s] = points;
    p->nsecs[s] = secs;
    if (points > p->maxpts) p->maxpts = points;
    p->dimpts = p->maxpts;
    if (secs > p->maxsects) p->maxsects = secs;
    if (v > p->maxvals) p->maxvals = int(v);
    // Must follow the update of maxvals: the first entity with more than one value per step has to
    // switch the scalar store off before the next store is made.
    hist_NoteScalarStore(p);
    p->blocks[s] = vis_hist::Block{nullptr, nullptr};
  } else if (nsecs > 0) {
    // The section count fixes the size of a slot's arrays, so it can be given only when the entity
    // is entered. A value store enters the entity with one section, hence the count has to come
    // before the first store.
    reportInt(p, fn, SYS_ERROR_OPERATION, "Number of sections redefined, id= %d", index);
    return false;
  }
  if (!hist_EnsureArrays(p, fn, s)) return false;
  *slot = s;
  *pos = t;
  return true;
}

// The slot and position of a store that continues the previous one: the
// same step number and the entity stored last or the one after it, with its
// arrays made. Reading a file step by step, nearly every store is one.
[[gnu::always_inline]] inline bool hist_FastSlot(vis_History* p, int istep, int index, int* slot,
                                                 int* pos)
{
  // A remembered position of 0 means no step is cached. Step 0 is turned away because hist_Enter
  // maps it to position 1 whatever step was stored last.
  if (!p->lastpos || istep != p->laststep || istep == 0 || index < 1) return false;
  int s = p->lastslot + 1;
  if (s > p->entcount || p->slotidx[s] != index) {
    // After the next slot fails, the slot stored last is tried, for a repeated store to one
    // entity, and then slot 1, for a new pass over the entities. Anything else is left to the hash
    // lookup in hist_Enter.
    s = s > 1 && p->slotidx[s - 1] == index ? s - 1 : p->slotidx[1] == index ? 1 : 0;
    if (!s) return false;
  }
  const vis_hist::Block& b = p->blocks[s];
  // The arrays needed by the mode must exist already, because this path never allocates. Mode 3
  // always goes through hist_Enter.
  if (p->complexmode == 1 ? !b.re : p->complexmode == 5 ? !b.re || !b.im : true) return false;
  p->lastslot = s;
  *slot = s;
  *pos = p->lastpos;
  return true;
}

// Tries the cached slot first and enters the entity only when that fails. A section count of 0 is
// passed on, so a known entity is accepted and a new one gets one section.
template <typename In>
[[gnu::noinline]] void hist_SetDataGeneral(vis_History* p, const char* fn, int istep, int index,
                                           const In* values)
{
  int slot = 0, pos = 0;
  if (!hist_FastSlot(p, istep, index, &slot, &pos) &&
      !hist_Enter(p, fn, istep, index, 0, &slot, &pos))
    return;
  const int64_t v = hist_StepValues(p, slot);
  if (v == 1 && p->complexmode == 1) {
    // One real value: the common scalar store.
    if (p->ipre == 4)
      static_cast<double*>(p->blocks[slot].re)[pos - 1] = double(values[0]);
    else
      static_cast<float*>(p->blocks[slot].re)[pos - 1] = hist_ToStore<float>(values[0]);
    return;
  }
  // Positions count from 1, while the values of consecutive steps lie one after another from
  // offset 0. With 96 values per step, position 3 starts at element 192.
  if (p->ipre == 4)
    hist_Write<double>(p, p->blocks[slot], int64_t(pos - 1) * v, v, values);
  else
    hist_Write<float>(p, p->blocks[slot], int64_t(pos - 1) * v, v, values);
}

// One real value per entity (every slot so far holds one per step) for the
// entity after the one stored last, at the same step: a reader delivering a
// scalar result step by step stores nearly every value so. Everything else
// takes the general road, kept out of line so that this one needs no frame.
// The slot after the last one is always readable (the tables have a spare
// entry, 0 with no values), and an entered slot holds an index of 1 or more,
// so the slot test needs no count test.
template <typename In>
[[gnu::always_inline]] inline void hist_SetData(vis_History* p, const char* fn, int istep,
                                                int index, const In* values)
{
  const int s = p->lastslot + 1;
  if (int64_t(istep) == p->faststep && p->slotidx[s] == index) {
    void* re = p->blocks[s].re;
    // A slot can be entered without a real array, for instance when it was first stored in mode 3.
    // The general path then creates the array.
    if (re) {
      p->lastslot = s;
      if (p->scalarstore == 4)
        static_cast<double*>(re)[p->lastpos - 1] = double(values[0]);
      else
        static_cast<float*>(re)[p->lastpos - 1] = hist_ToStore<float>(values[0]);
      return;
    }
  }
  hist_SetDataGeneral(p, fn, istep, index, values);
}

// Entity index to slot for the layer functions (code 8 "index= %d").
int hist_LayerSlot(vis_History* p, const char* fn, int index)
{
  const int s = p->slotmap ? vis_hist::slotOf(p, index) : 0;
  if (s == 0) reportInt(p, fn, SYS_ERROR_OPERATION, "index= %d", index);
  return s;
}

// Registers the step if it is new, so the independent variable may be set before any entity data.
// Only the vector for the current precision is created, on first use.
void hist_SetIndep(vis_History* p, const char* fn, int istep, double value)
{
  const int pos = vis_hist::registerStep(p, fn, istep);
  if (!pos) return;
  if (p->ipre == 4) {
    if (!p->dindep && (p->dindep = vsy_DblVecBegin())) vsy_DblVecDef(p->dindep, p->maxstp);
    if (p->dindep) vsy_DblVecSet(p->dindep, pos, value);
  } else {
    if (!p->findep && (p->findep = vsy_FltVecBegin())) vsy_FltVecDef(p->findep, p->maxstp);
    if (p->findep) vsy_FltVecSet(p->findep, pos, hist_ToStore<float>(value));
  }
}

// Looks the step up without registering it. An unknown step is reported and leaves *value
// unchanged, while a known step whose value was never set can still succeed.
bool hist_Indep(vis_History* p, const char* fn, int istep, double* value)
{
  const int pos = vis_hist::positionOf(p, istep);
  if (!pos) {
    reportInt(p, fn, SYS_ERROR_VALUE, "istep= %d", istep);
    return false;
  }
  *value = vis_hist::indepAt(p, pos);
  return true;
}

}  // namespace

namespace vis_hist {

// Returns 0 for an entity that was not entered. Entities are usually visited in slot order, so the
// last slot, its successor and slot 1 are compared before the hash is asked. A hit updates
// lastslot, which the fast stores rely on too; hence the non-const history.
int slotOf(vis_History* p, int index)
{
  const int s = p->lastslot;
  if (s >= 1 && s <= p->entcount) {
    if (p->slotidx[s] == index) return s;
    if (s < p->entcount && p->slotidx[s + 1] == index) return p->lastslot = s + 1;
  }
  if (p->entcount >= 1 && p->slotidx[1] == index) return p->lastslot = 1;
  int v = 0;
  vsy_IntHashLookup(p->slotmap, index, &v);
  if (v) p->lastslot = v;
  return v;
}

int positionOf(vis_History* p, int istep)
{
  if (!p->stepmap) return 0;
  if (p->lastpos >= 1 && p->laststep == istep) return p->lastpos;
  // Guesses that steps are visited in order and wraps to the first one after the last. With 3
  // registered steps, position 2 leads to a guess of 3, and position 3 to a guess of 1.
  const int next = p->lastpos + 1 <= p->stepcount ? p->lastpos + 1 : 1;
  int s = 0, pos = 0;
  if (next <= p->stepcount) {
    vsy_IntVecGet(p->stepnums, next, &s);
    if (s == istep) pos = next;
  }
  if (!pos) vsy_IntHashLookup(p->stepmap, istep, &pos);
  if (pos) {
    p->laststep = istep;
    p->lastpos = pos;
    // laststep and lastpos change here even on a pure read, so faststep must follow. Otherwise a
    // later scalar store would pair the old step number with the new position.
    hist_NoteFastStep(p);
  }
  return pos;
}

// Gives 0 for a position outside the registered steps.
int stepAt(vis_History* p, int position)
{
  int s = 0;
  if (p->stepnums && position >= 1 && position <= p->stepcount)
    vsy_IntVecGet(p->stepnums, position, &s);
  return s;
}

// Reads the vector that matches the precision, and gives 0 when none has been created.
double indepAt(vis_History* p, int position)
{
  if (p->ipre == 4) {
    double d = 0;
    if (p->dindep) vsy_DblVecGet(p->dindep, position, &d);
    return d;
  }
  float f = 0;
  if (p->findep) vsy_FltVecGet(p->findep, position, &f);
  return double(f);
}

// Returns the position of istep, counted from 1, or 0 after reporting a failure under the caller's
// name fn. A known step keeps its position, so registering it again is harmless. Positions follow
// the order of registration, not the step numbers.
int registerStep(vis_History* p, const char* fn, int istep)
{
  const int known = positionOf(p, istep);
  if (known) return known;
  if (p->stepcount == p->maxstp) {
    if (p->maxstp > INT_MAX - 2 * kHistStepGrowth) {
      report(p, fn, SYS_ERROR_MEMORY, "Realloc data pointer");
      return 0;
    }
    // Every slot's arrays grow to the new capacity; a slot that cannot grow
    // keeps its values and the capacity stays, so everything stored stays
    // readable and the step is not registered.
    const int grown = p->maxstp + kHistStepGrowth;
    const size_t el = hist_ElemSize(p);
    // Reallocation suffices because steps are the outermost dimension: existing values keep their
    // offsets. A history defined for 10 steps grows to 110 when the eleventh arrives. Slots
    // without arrays are skipped and get the new capacity when hist_EnsureArrays makes them.
    for (int s = 1; s <= p->entcount; ++s) {
      const size_t v = size_t(hist_StepValues(p, s));
      const size_t oldBytes = size_t(p->maxstp) * v * el, newBytes = size_t(grown) * v * el;
      for (int part = 0; part < 2; ++part) {
        void*& a = part == 0 ? p->blocks[s].re : p->blocks[s].im;
        if (!a) continue;
        void* g = vsy_Realloc(a, newBytes > 0 ? newBytes : 1);
        if (!g) {
          report(p, fn, SYS_ERROR_MEMORY, "Realloc data pointer");
          return 0;
        }
        // Realloc leaves the added part undefined; clearing it keeps the rule that steps not
        // stored read as zero.
        std::memset(static_cast<char*>(g) + oldBytes, 0, newBytes - oldBytes);
        a = g;
      }
    }
    // Raised only after every slot has grown. If a later slot fails, the earlier ones are merely
    // larger than maxstp says, and a later attempt resizes them again.
    p->maxstp = grown;
  }
  if (!p->stepmap) {
    p->stepmap = vsy_IntHashBegin();
    p->stepnums = vsy_IntVecBegin();
    if (!p->stepmap || !p->stepnums) {
      vsy_IntHashEnd(p->stepmap);
      vsy_IntVecEnd(p->stepnums);
      p->stepmap = nullptr;
      p->stepnums = nullptr;
      report(p, fn, SYS_ERROR_MEMORY, "Realloc data pointer");
      return 0;
    }
    vsy_IntHashDef(p->stepmap, p->maxstp);
    vsy_IntVecDef(p->stepnums, p->maxstp);
  }
  // stepnums maps position to step number and stepmap the reverse. Both must hold the new pair
  // before stepcount makes the position visible.
  const int pos = p->stepcount + 1;
  vsy_IntVecSet(p->stepnums, pos, istep);
  vsy_IntHashInsert(p->stepmap, istep, pos);
  if (vsy_IntVecError(p->stepnums) || vsy_IntHashError(p->stepmap)) {
    report(p, fn, SYS_ERROR_MEMORY, "Realloc data pointer");
    return 0;
  }
  p->stepcount = pos;
  // Until the first step is registered numstp is the count given in the definition; from then on
  // it is the number of registered steps. A history defined for 50 steps reports 1 after its first
  // step, while maxstp remains 50.
  p->numstp = pos;
  p->laststep = istep;
  p->lastpos = pos;
  hist_NoteFastStep(p);
  return pos;
}

// Values per point in a delivery: the stored components once the history has been marked complex,
// otherwise those of the derived type.
int perPoint(const vis_History* p)
{
  return p->complex ? p->nrows : p->nderive;
}

// Numbers per element in a delivery: mode 5 interleaves the real and imaginary parts.
int stride(const vis_History* p)
{
  return p->complexmode == 5 ? 2 : 1;
}

// An upper bound that holds for every entity, since it combines the largest point count, section
// count and component count. The factor 2 leaves room for complex pairs and the 1 keeps the result
// above zero. With 8 points, 2 sections and 6 components it gives 2 * 96 + 1 = 193.
size_t maxDelivery(const vis_History* p)
{
  const size_t per = size_t(p->nderive > p->nrows ? p->nderive : p->nrows);
  const size_t derived = size_t(p->dimpts) * size_t(p->maxsects) * per;
  const size_t stored = size_t(p->maxvals);
  return 2 * (derived > stored ? derived : stored) + 1;
}

// Writes straight to a slot and position the caller already knows. It neither enters entities nor
// registers steps and does not check the two numbers. In mode 5 values must hold interleaved
// pairs.
bool storeAt(vis_History* p, const char* fn, int slot, int position, const double* values)
{
  if (!hist_EnsureArrays(p, fn, slot)) return false;
  const int64_t v = hist_StepValues(p, slot);
  if (p->ipre == 4)
    hist_Write<double>(p, p->blocks[slot], int64_t(position - 1) * v, v, values);
  else
    hist_Write<float>(p, p->blocks[slot], int64_t(position - 1) * v, v, values);
  return true;
}

// An allocated array counts as values even if nothing was written to it, because its element size
// is already fixed. Values of the independent variable count as well, since they live in a vector
// chosen by precision.
bool holdsValues(const vis_History* p)
{
  if (p->blocks)
    for (int s = 1; s <= p->entcount; ++s)
      if (p->blocks[s].re || p->blocks[s].im) return true;
  int top = -1;
  if (p->findep) vsy_FltVecMaxIndex(p->findep, &top);
  if (top >= 1) return true;
  if (p->dindep) vsy_DblVecMaxIndex(p->dindep, &top);
  return top >= 1;
}

}  // namespace vis_hist

extern "C" {

vis_History* vis_HistoryBegin(void)
{
  auto* p = static_cast<vis_History*>(vsy_Malloc(sizeof(vis_History)));
  // A failed allocation is passed on deliberately: the constructor reports it and the caller
  // receives NULL.
  vis_HistoryConstruct(p);
  return p;
}

void vis_HistoryEnd(vis_History* p)
{
  if (!p) return;
  vis_HistoryDestruct(p);
  vsy_Free(p);
}

void vis_HistoryConstruct(vis_History* p)
{
  if (!p) return vsy_ErrorReport("History", SYS_ERROR_MEMORY, "Creation Failure");
  // Expects raw storage: whatever the structure owned before would be lost here. The zero fill
  // makes all tables absent, and functions test slotmap to see whether the history has been
  // defined.
  std::memset(static_cast<void*>(p), 0, sizeof *p);
  p->ipre = 2;
  p->complexmode = 1;
  hist_NoteScalarStore(p);
  p->listwidth = 13;
  p->section = 1;
}

void vis_HistoryDestruct(vis_History* p)
{
  hist_Release(p);
  vsy_Free(p->indepname);
  p->indepname = nullptr;
}

int vis_HistoryError(vis_History* p)
{
  return vsy_record::takeError(p);
}

// Only the pointer is kept. Neither a new definition nor the destructor frees these objects, so
// the caller keeps ownership and must keep them alive while the history uses them.
void vis_HistorySetObject(vis_History* p, int objecttype, void* object)
{
  switch (objecttype) {
    case 2070:
      p->gridfun = static_cast<vis_GridFun*>(object);
      return;
    case 2110:
      p->idtran = object;
      return;
    case 2090:
      p->dircosstate = object;
      return;
    case 2091:
      p->rotangstate = object;
      return;
    case 2580:
      p->auxobject = object;
      return;
    default:
      reportInt(p, "vis_HistorySetObject", SYS_ERROR_OBJECTTYPE, "objecttype= %d", objecttype);
  }
}

void vis_HistoryGetObject(vis_History* p, int objecttype, void** object)
{
  switch (objecttype) {
    case 2070:
      *object = p->gridfun;
      return;
    case 2110:
      *object = p->idtran;
      return;
    case 2090:
      *object = p->dircosstate;
      return;
    case 2091:
      *object = p->rotangstate;
      return;
    case 2580:
      *object = p->auxobject;
      return;
    default:
      reportInt(p, "vis_HistoryGetObject", SYS_ERROR_OBJECTTYPE, "objecttype= %d", objecttype);
  }
}

void vis_HistorySetHashTable(vis_History* p, int type, void* table)
{
  if (type == 2100)
    p->csyshash = table;
  else if (type == 2540)
    p->elemdathash = table;
  else
    reportInt(p, "vis_HistorySetHashTable", SYS_ERROR_OBJECTTYPE, "type= %d", type);
}

void vis_HistorySetParami(vis_History* p, int type, int iparam)
{
  const char* fn = "vis_HistorySetParami";
  if (type == 1) {
    // The width is kept within 10 to 25; a value outside is reported and the old width stays.
    if (iparam < 10 || iparam > 25) return reportInt(p, fn, SYS_ERROR_VALUE, "iparam= %d", iparam);
    p->listwidth = iparam;
  } else if (type == 2) {
    p->listbystep = iparam;
  } else {
    reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", type);
  }
}

void vis_HistoryPre(vis_History* p, int ipre)
{
  const char* fn = "vis_HistoryPre";
  if (ipre != 2 && ipre != 4) return reportInt(p, fn, SYS_ERROR_VALUE, "ipre= %d", ipre);
  // Stored arrays keep the element size they were made with; reading them
  // in the other precision would misread them.
  if (ipre != p->ipre && vis_hist::holdsValues(p))
    return reportInt(p, fn, SYS_ERROR_OPERATION, "ipre= %d", ipre);
  p->ipre = ipre;
  hist_NoteScalarStore(p);
}

void vis_HistoryGetPre(vis_History* p, int* ipre)
{
  *ipre = p->ipre;
}

void vis_HistoryDef(vis_History* p, int numstp, int nument, int parenttype, int childtype,
                    int datatype)
{
  const char* fn = "vis_HistoryDef";
  // Counts near the int limit could never be stored and would overflow the
  // step growth and the per-slot tables.
  if (numstp < 1 || numstp > INT_MAX - 2 * kHistStepGrowth)
    return reportInt(p, fn, SYS_ERROR_VALUE, "numstp= %d", numstp);
  // INT_MAX is excluded because the tables have entries past nument and slot numbers are advanced
  // by one.
  if (nument < 1 || nument == INT_MAX)
    return reportInt(p, fn, SYS_ERROR_VALUE, "nument= %d", nument);
  if ((parenttype != 1 && parenttype != 4) || (childtype != 0 && childtype != 1)) {
    char msg[64];
    vsy_CFormatString(msg, sizeof msg, "parenttype= %d, childtype= %d", parenttype, childtype);
    return report(p, fn, SYS_ERROR_ENUM, msg);
  }
  const int nrows = vis_derive::components(datatype);
  if (nrows == 0) return reportInt(p, fn, SYS_ERROR_ENUM, "datatype= %d", datatype);
  // The new tables are made before the old ones go, so that a definition
  // that runs out of memory keeps the previous one.
  const size_t n1 = size_t(nument) + 1;
  // A spare slot after the last one for the scalar store's look-ahead.
  int* slotidx = hist_NewInts<int>(n1 + 1);
  int* npts = hist_NewInts<int>(n1);
  int* nsecs = hist_NewInts<int>(n1);
  int* laypos = hist_NewInts<int>(n1);
  auto* blocks = hist_NewInts<vis_hist::Block>(n1 + 1);
  auto* stats = hist_NewInts<int*>(n1);
  vsy_IntHash* slotmap = vsy_IntHashBegin();
  if (slotmap) vsy_IntHashDef(slotmap, nument);
  if (!slotidx || !npts || !nsecs || !laypos || !blocks || !stats || !slotmap ||
      vsy_IntHashError(slotmap)) {
    vsy_Free(slotidx);
    vsy_Free(npts);
    vsy_Free(nsecs);
    vsy_Free(laypos);
    vsy_Free(blocks);
    vsy_Free(stats);
    vsy_IntHashEnd(slotmap);
    return reportInt(p, fn, SYS_ERROR_MEMORY, "nument= %d", nument);
  }
  // Must run before nument is overwritten, since the old slots are freed by the old count. It also
  // drops the step tables and the independent variable, but not its name.
  hist_Release(p);
  p->numstp = p->maxstp = numstp;
  p->nument = nument;
  p->enttype = parenttype;
  // A child type equal to the parent means plain entity data and is stored as 0, so a node history
  // with childtype 1 has one point per entity. Only an element history with node children keeps
  // subtype 1.
  p->subtype = childtype == parenttype ? 0 : childtype;
  p->datatype = datatype;
  p->nrows = nrows;
  // Derivation starts out as the stored type itself, so values are delivered as stored until
  // another type is chosen.
  p->derive = datatype;
  p->nderive = nrows;
  p->engstrain = 0;
  p->slotidx = slotidx;
  p->npts = npts;
  p->nsecs = nsecs;
  p->laypos = laypos;
  p->blocks = blocks;
  p->stats = stats;
  p->slotmap = slotmap;
  p->maxpts = 0;
  p->dimpts = 1;
  p->maxvals = 0;
  hist_NoteScalarStore(p);
  p->maxsects = 0;
  p->stepcount = 0;
  p->entcount = 0;
}

void vis_HistoryGetDef(vis_History* p, int* numstp, int* nument, int* enttype, int* subtype,
                       int* datatype)
{
  *numstp = p->numstp;
  *nument = p->nument;
  *enttype = p->enttype;
  *subtype = p->subtype;
  *datatype = p->datatype;
}

void vis_HistorySetComplexMode(vis_History* p, int mode)
{
  p->complexmode = mode;
  hist_NoteScalarStore(p);
  // The complex mark is sticky: going back to mode 1 to store real parts does not clear it. Real
  // and imaginary parts can therefore be stored in two passes, in modes 1 and 3.
  if (mode == 3 || mode == 5) p->complex = 1;
}

void vis_HistoryGetComplexMode(vis_History* p, int* mode)
{
  *mode = p->complexmode;
}

void vis_HistoryGetComplex(vis_History* p, int* complex)
{
  *complex = p->complex;
}

void vis_HistorySetEngStrain(vis_History* p, int flag)
{
  p->engstrain = flag;
}

void vis_HistoryGetEngStrain(vis_History* p, int* flag)
{
  *flag = p->engstrain;
}

// Drops the stored data, entities and steps but keeps the definition, the table allocations and
// the step capacity, so the history can be refilled without a new vis_HistoryDef. Does nothing
// before the first definition.
void vis_HistoryClear(vis_History* p)
{
  if (!p->slotmap) return;
  hist_FreeBlocks(p);
  const size_t n1 = size_t(p->nument) + 1;
  std::memset(p->slotidx, 0, n1 * sizeof(int));
  std::memset(p->npts, 0, n1 * sizeof(int));
  std::memset(p->nsecs, 0, n1 * sizeof(int));
  std::memset(p->laypos, 0, n1 * sizeof(int));
  vsy_IntHashClear(p->slotmap);
  if (p->layers) vsy_CVectClear(p->layers);
  p->entcount = 0;
  p->maxpts = 0;
  if (p->stepmap) vsy_IntHashClear(p->stepmap);
  if (p->stepnums) vsy_IntVecClear(p->stepnums);
  p->stepcount = 0;
  if (p->ipre == 4 && p->dindep) vsy_DblVecClear(p->dindep);
  if (p->ipre != 4 && p->findep) vsy_FltVecClear(p->findep);
  if (p->ranks) vsy_IntVecClear(p->ranks);
  // The caches must go with the tables. A remembered step would otherwise be found by positionOf
  // although it is no longer registered.
  p->lastslot = p->laststep = p->lastpos = 0;
  hist_NoteFastStep(p);
}

void vis_HistorySetData(vis_History* p, int istep, int index, const float* values)
{
  hist_SetData(p, "vis_HistorySetData", istep, index, values);
}

void vis_HistorySetDatadv(vis_History* p, int istep, int index, const double* values)
{
  hist_SetData(p, "vis_HistorySetDatadv", istep, index, values);
}

void vis_HistorySetDataStat(vis_History* p, int index, const int* stat)
{
  const char* fn = "vis_HistorySetDataStat";
  // The entity must have been entered by a store or a section definition; status flags do not
  // enter it.
  const int s = p->slotmap ? vis_hist::slotOf(p, index) : 0;
  if (s == 0) return reportInt(p, fn, SYS_ERROR_VALUE, "index= %d", index);
  // One flag per component of each point; steps and sections do not enter into the count. An
  // entity of 8 points and 6 rows reads 48 ints from stat.
  const int n = p->npts[s] * p->nrows;
  int* flags = static_cast<int*>(vsy_Malloc(sizeof(int) * size_t(n)));
  if (!flags) return report(p, fn, SYS_ERROR_MEMORY, "Malloc data pointer");
  std::memcpy(flags, stat, sizeof(int) * size_t(n));
  // The old flags are freed only after the copy exists, so running out of memory keeps them.
  vsy_Free(p->stats[s]);
  p->stats[s] = flags;
}

void vis_HistorySetDataSect(vis_History* p, int index, int nsecs)
{
  const char* fn = "vis_HistorySetDataSect";
  if (p->enttype == 1)
    return report(p, fn, SYS_ERROR_OPERATION, "Section specified for node state");
  if (nsecs < 1) {
    char msg[64];
    vsy_CFormatString(msg, sizeof msg, "id= %d, nsecs= %d", index, nsecs);
    return report(p, fn, SYS_ERROR_VALUE, msg);
  }
  int slot = 0, pos = 0;
  // Step 0 registers no step. The call enters the entity with its section count and creates its
  // arrays; the slot and position returned are not needed.
  hist_Enter(p, fn, 0, index, nsecs, &slot, &pos);
}

void vis_HistoryDataSect(vis_History* p, int nix, const int* ix, int* nsecs)
{
  const char* fn = "vis_HistoryDataSect";
  if (nix < 1) return reportInt(p, fn, SYS_ERROR_VALUE, "nix= %d", nix);
  // Stops at the first unknown entity, leaving the counts before it filled in and the rest
  // untouched.
  for (int i = 0; i < nix; ++i) {
    const int s = p->slotmap ? vis_hist::slotOf(p, ix[i]) : 0;
    if (s == 0) return reportInt(p, fn, SYS_ERROR_VALUE, "id= %d", ix[i]);
    nsecs[i] = p->nsecs[s];
  }
}

void vis_HistorySetDataLayPos(vis_History* p, int index, int laypos)
{
  const char* fn = "vis_HistorySetDataLayPos";
  if (p->enttype == 1)
    return report(p, fn, SYS_ERROR_OPERATION, "Section specified for node state");
  const int s = hist_LayerSlot(p, fn, index);
  if (s) p->laypos[s] = laypos;
}

void vis_HistoryDataLayPos(vis_History* p, int index, int* laypos)
{
  const char* fn = "vis_HistoryDataLayPos";
  if (p->enttype == 1)
    return report(p, fn, SYS_ERROR_OPERATION, "Section specified for node state");
  const int s = hist_LayerSlot(p, fn, index);
  if (s) *laypos = p->laypos[s];
}

void vis_HistorySetDataLayers(vis_History* p, int index, const int* codes, const int* numbers)
{
  const char* fn = "vis_HistorySetDataLayers";
  if (p->enttype != 4)
    return report(p, fn, SYS_ERROR_OPERATION, "Section specified for non-element state");
  const int s = hist_LayerSlot(p, fn, index);
  if (!s) return;
  // The number of layers is the section count of the entity, so codes and numbers must each hold
  // that many entries and the sections must be set first.
  const int n = p->nsecs[s];
  // The work array only grows here and is shared with vis_HistoryDataLayers, which unpacks through
  // it. Its size therefore covers every list stored so far.
  if (n > p->nlaywork) {
    auto* w = static_cast<int*>(vsy_Realloc(p->laywork, sizeof(int) * size_t(n)));
    if (!w) return report(p, fn, SYS_ERROR_MEMORY, "Malloc data pointer");
    p->laywork = w;
    p->nlaywork = n;
  }
  if (!p->layers) {
    p->layers = vsy_CVectBegin();
    if (!p->layers) return report(p, fn, SYS_ERROR_MEMORY, "Malloc data pointer");
    vsy_CVectDef(p->layers, p->nument + 1);
  }
  for (int i = 0; i < n; ++i) vsy_PackTypeNum(codes[i], numbers[i], &p->laywork[i]);
  vsy_CVectSet(p->layers, s, n, p->laywork);
}

void vis_HistoryDataLayers(vis_History* p, int index, int* codes, int* numbers)
{
  const char* fn = "vis_HistoryDataLayers";
  if (p->enttype != 4)
    return report(p, fn, SYS_ERROR_OPERATION, "Section specified for non-element state");
  const int s = hist_LayerSlot(p, fn, index);
  if (!s) return;
  const int n = p->nsecs[s];
  int stored = 0;
  if (p->layers) vsy_CVectNum(p->layers, s, &stored);
  if (stored > 0 && stored <= n && stored <= p->nlaywork) {
    vsy_CVectGet(p->layers, s, &stored, p->laywork);
    for (int i = 0; i < stored; ++i) vsy_UnpackTypeNum(p->laywork[i], &codes[i], &numbers[i]);
    return;
  }
  // Without a stored list the layers are made up from the layer position. For 2 the codes
  // alternate: four sections give codes 7, 8, 7, 8 with numbers 1, 1, 2, 2. For 3 they run in
  // triples: six sections give 7, 1, 8, 7, 1, 8 with numbers 1, 1, 1, 2, 2, 2. Any other value is
  // itself the code of every section, numbered from 1.
  const int lp = p->laypos[s];
  for (int i = 0; i < n; ++i) {
    if (lp == 2) {
      codes[i] = i % 2 == 0 ? 7 : 8;
      numbers[i] = i / 2 + 1;
    } else if (lp == 3) {
      codes[i] = i % 3 == 0 ? 7 : i % 3 == 1 ? 1 : 8;
      numbers[i] = i / 3 + 1;
    } else {
      codes[i] = lp;
      numbers[i] = i + 1;
    }
  }
}

void vis_HistorySetIndep(vis_History* p, int istep, float value)
{
  hist_SetIndep(p, "vis_HistorySetIndep", istep, double(value));
}

void vis_HistorySetIndepdv(vis_History* p, int istep, double value)
{
  hist_SetIndep(p, "vis_HistorySetIndepdv", istep, value);
}

void vis_HistoryIndep(vis_History* p, int istep, float* value)
{
  double d = 0;
  // *value is written only on success, so an unknown step leaves the caller's number as it was.
  if (hist_Indep(p, "vis_HistoryIndep", istep, &d)) *value = hist_ToStore<float>(d);
}

void vis_HistoryIndepdv(vis_History* p, int istep, double* value)
{
  hist_Indep(p, "vis_HistoryIndepdv", istep, value);
}

void vis_HistoryAllIndep(vis_History* p, float* values)
{
  // Walks by position, so the values come in order of registration and the array must hold numstp
  // of them. Before any step is registered this is the defined count, and the values are 0 if none
  // has been set.
  for (int t = 1; t <= p->numstp; ++t) values[t - 1] = hist_ToStore<float>(vis_hist::indepAt(p, t));
}

void vis_HistoryAllIndepdv(vis_History* p, double* values)
{
  for (int t = 1; t <= p->numstp; ++t) values[t - 1] = vis_hist::indepAt(p, t);
}

void vis_HistorySetIndepName(vis_History* p, const char* name)
{
  if (!p->indepname) {
    p->indepname = static_cast<char*>(vsy_Malloc(81));
    if (!p->indepname)
      return report(p, "vis_HistorySetIndepName", SYS_ERROR_MEMORY, "Malloc data pointer");
  }
  // strncpy writes no terminator when the name has 80 or more characters, so the last byte is set
  // by hand. A null name is stored as an empty one.
  std::strncpy(p->indepname, name ? name : "", 80);
  p->indepname[80] = 0;
}

// The buffer must hold 81 bytes, the longest stored name with its terminator.
void vis_HistoryGetIndepName(vis_History* p, char* name)
{
  if (p->indepname)
    std::strcpy(name, p->indepname);
  else
    name[0] = 0;
}

void vis_HistoryGetNumIndex(vis_History* p, int* nument)
{
  *nument = p->nument;
}

void vis_HistoryGetAllIndex(vis_History* p, int* n, int* indices)
{
  *n = p->nument;
  // Covers every defined slot, not just the entered ones, so the array must hold nument entries.
  // Slots still free give 0: with 5 defined and 2 entered, the last three are 0.
  for (int s = 1; s <= p->nument; ++s) indices[s - 1] = p->slotidx ? p->slotidx[s] : 0;
}

void vis_HistoryGetNumStep(vis_History* p, int* numstp)
{
  *numstp = p->numstp;
}

void vis_HistoryGetAllStep(vis_History* p, int* n, int* steps)
{
  *n = p->numstp;
  // Step numbers come in order of registration. While none is registered, numstp is the defined
  // count and every entry is 0.
  for (int t = 1; t <= p->numstp; ++t) steps[t - 1] = vis_hist::stepAt(p, t);
}

void vis_HistoryGetIndex(vis_History* p, int slot, int* index)
{
  // Accepts any defined slot, so one that has not been entered yet gives index 0 without an error.
  if (slot < 1 || slot > p->nument || !p->slotidx)
    return reportInt(p, "vis_HistoryGetIndex", SYS_ERROR_VALUE, "in= %d", slot);
  *index = p->slotidx[slot];
}

void vis_HistoryGetStep(vis_History* p, int position, int* istep)
{
  // Unlike vis_HistoryGetIndex, this is limited to what was registered: a position within the
  // defined count but beyond the registered steps is an error.
  if (position < 1 || position > p->stepcount)
    return reportInt(p, "vis_HistoryGetStep", SYS_ERROR_VALUE, "is= %d", position);
  *istep = vis_hist::stepAt(p, position);
}

}  // extern "C"
