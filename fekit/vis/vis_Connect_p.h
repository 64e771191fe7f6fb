#pragma once
// Kit-internal: the record of vis_Connect and the helpers its three source files
// share (storage and topology, associations, adjacency).
#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Assoc_p.h"
#include "vis/vis_ConnectGroup_p.h"

#include <stdint.h>

typedef struct vis_Assoc vis_Assoc;
typedef struct vis_CHash vis_CHash;
typedef struct vis_IdTran vis_IdTran;
typedef struct vis_State vis_State;
typedef struct vsy_BitVec vsy_BitVec;
typedef struct vsy_CVect vsy_CVect;
typedef struct vsy_HashTable vsy_HashTable;
typedef struct vsy_HeapInd vsy_HeapInd;
typedef struct vsy_IntVec vsy_IntVec;

// Node lists are stored in blocks of this many consecutive element ids.
constexpr int kConnectBlock = 65536;
constexpr int kConnectBlockShift = 16;
// Coordinate blocks grow up to this shift while only block 0 exists.
constexpr int kConnectCoordShiftMax = 16;
// Work tables of the polygon and polyhedron walks and of the neighbour
// comparisons; longer lists are refused with SYS_ERROR_OVERFLOW.
constexpr int kConnectPolyMax = 4096;
constexpr int kConnectAdjMax = 1024;

struct vis_Connect {
  int ierr;
  int ipre;
  int mode;
  int numelem, numface, numedge, numnode;
  int maxelemnode, maxnodeelem;
  int nodecap, elemcap;
  int defnode, defelem;
  int ndim;
  vis_GridFun* gridfun;
  vis_State* state;

  int numpartname;
  vsy_HashTable* partnamehash;
  vsy_IntVec* partnamevec;
  int numpartijk;
  vsy_HashTable* partijkhash;
  vsy_IntVec* partijkvec;

  vis_Assoc* nodeassoc[VIS_NUMASSOC];
  vis_Assoc* elemassoc[VIS_NUMASSOC];
  vis_CHash* elemedgeassoc[VIS_NUMASSOC];
  vis_CHash* elemfaceassoc[VIS_NUMASSOC];

  // Adjacency kernel; nodeelemsize and nodeelempntr also serve the dynamic
  // mode, where they hold dyncap + 1 entries.
  int kernelnumnode;
  int* nodeelem;
  int64_t* nodeelempntr;
  int* nodeelemsize;
  int dyncap;
  short* polyface;
  int64_t* polyfacepntr;

  int resizeflag;

  // Element topology, elemcap + 1 entries each (elnoind: elnoindcap + 1).
  signed char* elemshap;
  int* elemmaxi;
  int* elemmaxj;
  short* elemmaxk;
  int* elnosize;
  int* elnoind;
  int elnoindcap;

  // Node-list blocks.
  int* blockcap;
  int* blockused;
  int64_t elnocap;
  int64_t lngelemnode;
  int** elnoix;
  int numblock;
  int64_t* blockstart;

  vsy_CVect* dynelemnode;
  vsy_CVect* dynnodeelem;

  float** coords;
  double** coordd;
  int numcoordblock;

  int* eipsize;
  int64_t lngeip;
  int64_t* eipind;

  vis_IdTran* nodeidtran;
  vis_IdTran* elemidtran;

  vsy_BitVec* nodebits;
  vsy_HeapInd* nodeheap;
  vsy_BitVec* elembits;
  vsy_HeapInd* elemheap;

  int worksize;
  int* work1;
  int* work2;
  int nodebufsize;
  int* nodebuf;

  float tolerance;
  float param31;
  int facematch;
  int nextnode, nextelem;
  int coordshift, coordblock;
  double param32[3];
  int param34;
  int rebuild;
  // Settings of the group operations (vis_ConnectGroup.cpp).
  vis_ConnectGroupParam group;
  // Stored face normals and edge tangents (vis_ConnectNorm.cpp).
  vis_ConnectNormals normals;
  // Element and element-edge association types that the tessellation's
  // segments carry, and the most values one element holds of them.
  int numcarriedtype, maxcarriedval;
  int carriedtype[VIS_NUMASSOC];
  int numcarriededgetype, maxcarriededgeval;
  int carriededgetype[VIS_NUMASSOC];
};

namespace vis_connect {

// Stores the code and reports the formatted message under fn.
void Fail(vis_Connect* p, const char* fn, int code, const char* fmt, ...)
    __attribute__((format(printf, 4, 5)));
// Reports without storing (read-only queries).
void Warn(const char* fn, int code, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

// The grid function's slot as a function of type F, or nullptr when no grid
// function is attached or the slot is empty; obj receives its object. The
// common case, no grid function, is answered inline: every per-element
// query asks it first.
void* SlotOfGridFun(vis_Connect* p, int code, void** obj);
inline void* Slot(vis_Connect* p, int code, void** obj)
{
  return p->gridfun ? SlotOfGridFun(p, code, obj) : nullptr;
}
template <typename F>
F SlotAs(vis_Connect* p, int code, void** obj)
{
  return reinterpret_cast<F>(Slot(p, code, obj));
}

// Shape and orders of an element without checks (0 for absent arrays).
inline void Topo(const vis_Connect* p, int id, int* shape, int* maxi, int* maxj, int* maxk)
{
  *shape = p->elemshap ? p->elemshap[id] : -1;
  *maxi = p->elemmaxi ? p->elemmaxi[id] : 0;
  *maxj = p->elemmaxj ? p->elemmaxj[id] : 0;
  *maxk = p->elemmaxk ? p->elemmaxk[id] : 0;
}
// The element's node list: a pointer into the block store (static mode) or
// into buf (dynamic mode, or through a grid function). buf holds at least
// MaxElemNode entries. The id is not checked.
const int* ListOf(vis_Connect* p, int id, int* n, int* buf);
// Makes work1 and work2 hold at least n entries; false after reporting.
bool EnsureWork(vis_Connect* p, const char* fn, int n);
void FreeKernel(vis_Connect* p);
// Shrinks the element arrays, the last node-list block and the association
// lists to what is defined (before the kernel is built); false after a
// reported failure.
bool TrimStorage(vis_Connect* p);
// Whether node-to-element lists are available (built kernel or dynamic).
bool HasAdjacency(const vis_Connect* p);
// Whether the mesh keeps its elements' node lists in its own store (a static mesh without a
// grid function), so that a reader may fill them in place through StoreList.
inline bool ListsInStore(const vis_Connect* p)
{
  return p->mode == 0 && !p->gridfun && p->elemshap && p->elnosize && p->elnoind && p->elnoix;
}
// Element id's node list in the store of a mesh whose ListsInStore holds, n entries: zeros
// until set. A reader that builds lists from pieces met in any order (cells from their faces)
// writes them there instead of copying whole lists in, once every element has its topology
// (a new block moves the one before) and before the mesh is queried, and then calls
// FreeKernel as vis_ConnectSetElemNode would. Not for polygons and polyhedra, whose lists
// vis_ConnectSetElemNode also indexes. The id is not checked; BlockPtr is where the list
// stands in its block.
inline int* BlockPtr(vis_Connect* p, int id)
{
  return p->elnoix[(id - 1) >> kConnectBlockShift] + p->elnoind[id];
}
inline int* StoreList(vis_Connect* p, int id, int* n)
{
  *n = p->elnosize[id];
  return BlockPtr(p, id);
}
// Elements at a node: count and the i-th entry.
int NodeElemCount(const vis_Connect* p, int node);
int NodeElemAt(vis_Connect* p, int node, int i);
// Number of the edge (from 0) whose corners are the two nodes, or -1.
int EdgeOfNodes(vis_Connect* p, const int* nodes, int elem);
// Other elements holding all face corners / both edge ends, increasing.
void FaceElems(vis_Connect* p, int skip, int fshape, int n, const int* corners, int* num,
               int* elems);
void EdgeElems(vis_Connect* p, int skip, const int* ends, int* num, int* elems);
// 0-based position of the first node of distinct edge no (1-based) of a
// polygon or polyhedron, -1 when it has fewer edges.
int PolyEdge(vis_Connect* p, int id, int no);
// Association value of an element's user id or any other type, as the
// element getter answers it.
int ElemAssocValue(vis_Connect* p, int type, int index);
// vis_ConnectElemAssoc of the elements first .. first + n - 1, without an
// index list where the mesh keeps the list itself.
void ElemAssocRun(vis_Connect* p, int type, int first, int n, int* aids);
int NodeAssocValue(vis_Connect* p, int type, int index);
// Topology and node lists of the elements first .. first + count - 1, all of
// one shape and orders, their lists one after another in nodes: what
// vis_ConnectSetTopology and vis_ConnectSetElemNode give element by element.
// Elements appended to a static mesh, of a shape with a fixed node count, are
// set a node-list block at a time; any other run goes element by element and
// stops at the first element refused.
void SetElemRun(vis_Connect* p, int first, int count, int shape, int maxi, int maxj, int maxk,
                const int* nodes);
// Node lists read straight into the store, in two steps. ElemRunLists places the lists of
// count elements from first on (appended to a static mesh, of one shape with a fixed node
// count, all in first's node-list block) and gives where their count * n entries go, not
// cleared: the caller writes them there (a file read) and then calls SetElemRunPlaced with
// the same first and placed = count, setting the first count of them (fewer when it found
// a fault in the lists: the entries of the rest are cleared again). NULL, with nothing
// changed, for a run the store cannot place so (SetElemRun then takes lists from elsewhere)
// or after a reported failure. Nothing else may change the mesh between the two steps.
int* ElemRunLists(vis_Connect* p, int first, int count, int shape, int maxi, int maxj, int maxk);
void SetElemRunPlaced(vis_Connect* p, int first, int placed, int count, int shape, int maxi,
                      int maxj, int maxk);
// vis_ConnectSetElemAssoc of one value for the elements first ..
// first + count - 1, stored as runs where the list's form allows.
void SetElemAssocRun(vis_Connect* p, int type, int first, int count, int aid);
// vis_ConnectSetElemAssoc, written here where the list has room and form for
// the value (a user id kept in id tables as well goes through the call): for
// the several values a reader stores per element, each a few instructions
// where the type is known where it is called.
[[gnu::always_inline]] inline void SetElemAssocInline(vis_Connect* p, int type, int index, int aid)
{
  vis_Assoc* a = type >= 0 && type < VIS_NUMASSOC && index >= 1 ? p->elemassoc[type] : nullptr;
  if (a && (type != VIS_USERID || !p->elemidtran) && vis_assoc::SetInPlace(a, index, aid)) return;
  vis_ConnectSetElemAssoc(p, type, index, aid);
}
// vis_ConnectSetCoordsdv of the nodes first .. first + count - 1, their
// coordinates three by three in xyz; a static mesh takes them a block of
// its store at a time.
void SetCoordsRun(vis_Connect* p, int first, int count, const double* xyz);
// The same for vis_ConnectSetCoords.
void SetCoordsRun(vis_Connect* p, int first, int count, const float* xyz);
// Coordinates of the nodes first .. first + count - 1, three by three in xyz, as
// vis_ConnectAllCoordsdv gives them: a writer can take a mesh's coordinates a
// slice at a time instead of all of them in one more array.
void CoordsRundv(vis_Connect* p, int first, int count, double* xyz);
// Shapes and orders of the elements first .. first + count - 1, as
// vis_ConnectTopology gives them one by one (shape -1 and orders 0 where it
// answers nothing), orders three by three: a writer classifying a whole mesh
// reads it a slice at a time without a call per element.
void TopologyRun(vis_Connect* p, int first, int count, int* shapes, int* orders);
// Node lists of the elements first .. first + count - 1, as vis_ConnectElemNode
// gives them one by one (none where it answers nothing), one after another in
// nodes, which holds count * vis_ConnectMaxElemNode entries; element first + k
// has the entries starts[k] .. starts[k + 1] - 1.
void ElemNodeRun(vis_Connect* p, int first, int count, int* starts, int* nodes);
// vis_ConnectSetPartName for a part that has no name yet (none set, or an
// empty one); a named part keeps its name. One look-up of the part.
void NamePartOnce(vis_Connect* p, int partid, const char* name);
// Keeps the id tables current after a user id is set.
void NoteUserId(vis_Connect* p, bool node, int index, int id);

}  // namespace vis_connect
