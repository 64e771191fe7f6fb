#pragma once
// Kit-internal: the record of a history and the helpers its source files
// share (storage, queries, step reduction, listings and copy).
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "vis/vis_History.h"

struct vis_GridFun;
struct vsy_IntHash;
struct vsy_IntVec;
struct vsy_FltVec;
struct vsy_DblVec;
struct vsy_CVect;

namespace vis_hist {

// The values of one slot: a real and an imaginary array of maxstp steps of
// npts x nrows x nsecs elements each (float for precision 2, double for 4),
// each made, zero-filled, by the first store that writes its part.
struct Block {
  void* re;
  void* im;
};

}  // namespace vis_hist

struct vis_History {
  int ierr;
  int ipre;
  int numstp;
  int maxstp;
  int nument;
  int enttype;
  int subtype;
  int datatype;
  int engstrain;
  int complexmode;
  int complex;
  vis_GridFun* gridfun;
  void* idtran;
  void* csyshash;
  void* elemdathash;
  void* dircosstate;
  void* rotangstate;
  void* auxobject;
  int listwidth;
  int listbystep;
  int stepcount;
  int entcount;
  // Per slot (index 1..nument, entry 0 unused): entity index, points,
  // sections, layer position, value block and status flags.
  int* slotidx;
  int* npts;
  int* nsecs;
  int* laypos;
  vis_hist::Block* blocks;
  int** stats;
  // Entity index -> slot; made by the definition (its presence means the
  // history is defined).
  vsy_IntHash* slotmap;
  vsy_CVect* layers;
  int* laywork;
  int nlaywork;
  int maxpts;
  int dimpts;
  int maxvals;
  int maxsects;
  // Step number -> position and back, made at the first registration.
  vsy_IntHash* stepmap;
  vsy_IntVec* stepnums;
  vsy_FltVec* findep;
  vsy_DblVec* dindep;
  int allsteps;
  char* indepname;
  vsy_IntVec* ranks;
  int nrows;
  int derive;
  int nderive;
  int section;
  int system;
  // The last slot and step found: stores and reads that walk entities or
  // steps in order hit them or their successors without a hash lookup.
  int lastslot;
  int laststep;
  int lastpos;
  // The precision (2 or 4) while every slot entered so far holds one value
  // per step and stores are real (complex mode 1), else 0: a scalar store
  // then needs no other test of the definition.
  int scalarstore;
  // The last step found while scalarstore is on (and that step is not 0),
  // else a value no int step number equals: one test then stands for the
  // three a scalar store continuing a step needs.
  int64_t faststep;
};

namespace vis_hist {

// Double to float, rounding to the nearest; magnitudes beyond the float
// range become infinite rather than undefined.
inline float toFloat(double v)
{
  // One test on the magnitude: values that are not numbers fail it and
  // convert as they are.
  if (__builtin_fabs(v) > double(FLT_MAX)) return v > 0 ? HUGE_VALF : -HUGE_VALF;
  return static_cast<float>(v);
}

// Slot of entity index, 0 when the history does not hold it.
int slotOf(vis_History* p, int index);
// Position of a registered step number, 0 when not registered.
int positionOf(vis_History* p, int istep);
// Step number of a position, 0 when unregistered.
int stepAt(vis_History* p, int position);
// Independent value of a position (0 when none was stored).
double indepAt(vis_History* p, int position);
// Registers a step number (growing the value blocks when needed); its
// position, or 0 after reporting "Realloc data pointer" under fn.
int registerStep(vis_History* p, const char* fn, int istep);
// Values per point one step delivers: the stored components for a complex
// history or a stored selection, else the derived values.
int perPoint(const vis_History* p);
// Entries in caller buffers per value: 2 in complex mode 5.
int stride(const vis_History* p);
// Most values one entity delivers at one step in the current selection,
// derived ones included, and never below the stored values of a step.
size_t maxDelivery(const vis_History* p);
// Appends the delivery of a slot at a position (both valid) to out and
// returns the end.
double* deliver(vis_History* p, int slot, int position, double* out);
float* deliver(vis_History* p, int slot, int position, float* out);
// Stores one step of a slot at a position from doubles in the layout of a
// store in the current complex mode; false after a report under fn.
bool storeAt(vis_History* p, const char* fn, int slot, int position, const double* values);
// Whether any value array or independent value exists.
bool holdsValues(const vis_History* p);

}  // namespace vis_hist
