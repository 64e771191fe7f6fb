#pragma once
// Kit-internal: the record of a result state and the helpers its source files
// share (definition and storage, data queries, element queries, extents,
// files and listings).
#include <stdint.h>

#include <cstddef>

#include "vis/vis_State.h"

struct vis_GridFun;
struct vis_IdTran;
struct vis_ElemDat;
struct vis_Group;
struct vsy_HashTable;
struct vsy_CVect;

struct vis_State {
  int ierr;
  int pre;
  // Precision of the storage: pre as it was at the definition.
  int spre;
  int nument;
  int parenttype;
  int childtype;
  int datatype;
  // Entries per component in caller buffers: 2 in complex mode 5.
  int cplxstride;
  int engstrain;
  int magphase;
  int intdata;
  int complexmode;
  int complex;
  int nparts;
  int triads;
  vis_GridFun* gridfun;
  vis_IdTran* idtran;
  vsy_HashTable* csyshash;
  vsy_HashTable* elemdathash;
  vis_State* dircosstate;
  vis_State* rotangstate;
  void* auxobject;
  // Face and edge states: their values and which faces or edges hold data.
  vis_ElemDat* elemdat;
  vis_Group* entgroup;
  float* freal;
  float* fimag;
  double* dreal;
  double* dimag;
  int64_t nvalues;
  // Element states with child points or sections locate each entity's values
  // through offsets (64-bit once the values pass the limit below).
  int useoffsets;
  int lngoffsets;
  int* offsets;
  int64_t* loffsets;
  int sectflag;
  int* nsects;
  int* laypos;
  vsy_CVect* layers;
  int ncomp;
  int maxpts;
  int maxvals;
  int maxsects;
  // 1 once the storage is sized (maxvals may stay 0 for elements without
  // sections).
  int sized;
  // One flag per entity, index = id (entry 0 unused).
  unsigned char* stat;
  // While a store of one entity can go straight into the real array (sized,
  // no offsets, complex mode 1, neither face nor edge state, the array made):
  // the storage precision (2 or 4), or 1 for single-precision scalars; else
  // 0. Kept by vis_state::notePlain wherever one of these changes.
  int plainstore;
  int derive;
  int nderive;
  int derivetype;
  int section;
  int system;
  int systemtype;
  int mapskipzero;
  int mapskipnodata;
  int elemrule;
  int noderule;
  int midsiderule;
  int sortdesc;
  int sortabs;
  int sortelemmean;
  int extentskipzero;
  int listwidth;
  int zerofill;
  float grouprange[2];
  // Work buffers of the queries, grown on demand and kept.
  double* work[3];
  size_t nwork[3];
};

namespace vis_state {

// Values past which the offsets become 64-bit; lowered by tests only.
extern int64_t longOffsetLimit;

// Sizes the storage (once) and allocates the value arrays that the complex
// mode needs; false after reporting "Malloc state" (or the missing grid
// function) under fn.
bool size(vis_State* p, const char* fn);
// Start and count of the stored values of entity id (not face or edge states).
void span(const vis_State* p, int id, int64_t* start, int64_t* count);
// Point count of face or edge no of element id (node count with child type 1).
int facePoints(vis_State* p, int id, int no);
// Points of element id of a state with child points (nodes or integration
// points), from the grid function; 0 when it cannot tell.
void pointCount(vis_State* p, int id, int* n);
// Faces or edges of element id.
int faceCount(vis_State* p, int id);
bool isFaceState(const vis_State* p);
// Refreshes plainstore from the fields it stands for.
void notePlain(vis_State* p);
// Grows work buffer k to n doubles; NULL when memory runs out.
double* work(vis_State* p, int k, size_t n);
// Double to single precision: magnitudes not above 1e-37 and values that
// are not numbers become 0.
inline float narrow(double v)
{
  return v > 1.0e-37 || v < -1.0e-37 ? static_cast<float>(v) : 0.0f;
}
// The same without branches, for stores one value at a time.
inline float narrowFlat(double v)
{
  const float f = static_cast<float>(v);
  return __builtin_expect(__builtin_fabs(v) > 1.0e-37, 1) ? f : 0.0f;
}
// Values one point delivers per part: the stored components, or the derived
// values of a real state with a derived quantity selected.
int perPoint(const vis_State* p);
// Values of one entity in the current selection, and its counts (ndat = 0
// with npts 0 after a report when the grid function is missing).
void dataNum(vis_State* p, const char* fn, int id, int* ndat, int* npts, int* nsec);
// Checks an id list of a query (reported only).
bool checkIds(const vis_State* p, const char* fn, int n, const int* ids);
// Whether entity id belongs to group (NULL: every entity).
bool inGroup(vis_Group* group, int id);
// Skipping sections: count of rows of entity id in the selection.
bool selectedHasSection(const vis_State* p, int id);
// Frees the values and offsets so that the section layout can be set anew;
// sections, layers and flags stay.
void unsize(vis_State* p);
// Gives dst (an element state) the section counts, layer positions and layer
// codes of src element by element; false after a report under fn.
bool copySections(vis_State* dst, vis_State* src, const char* fn);
// Saves the selections of a state and shows its stored values with all
// sections (and, with pairs, complex mode 5) until destroyed.
class StoredView {
 public:
  StoredView(vis_State* p, bool pairs);
  ~StoredView();
  StoredView(const StoredView&) = delete;
  StoredView& operator=(const StoredView&) = delete;

 private:
  vis_State* m_p;
  int m_mode, m_derive, m_nderive, m_derivetype, m_section;
};

}  // namespace vis_state
