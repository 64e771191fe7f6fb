#pragma once
// Kit-internal: the contact pair's record, shared by its store and listing
// functions and its geometric queries.
#include "vis/vis_CPair.h"
#include "vis/vis_GridFun.h"
#include "vsy/vsy_HashTable.h"

#include <vector>

typedef struct vsy_ADTree vsy_ADTree;
typedef struct vsy_Concat vsy_Concat;
typedef struct vsy_IntHash vsy_IntHash;

namespace vis_cpair {

constexpr int kNumValueTypes = 10;
constexpr int kObjectGridFun = 2070;
constexpr int kObjectASurf = 2660;
// Face and edge numbers live in one bit each of a 32-bit flag word.
constexpr int kMaxNumber = 32;

// A master or slave face/edge entry (element index, flag word), or a slave
// node entry (node index, value).
struct ElemEntry {
  int index;
  unsigned flags;
};
struct NodeEntry {
  int index;
  double value;
};

struct ValueSlot {
  int flag;
  void* data;
};

}  // namespace vis_cpair

struct vis_CPair {
  int ierr;
  int mastent;
  int slavent;
  int ctype;
  char* name;
  int maxmastindex;
  int maxslavindex;
  int numvaluetypes;
  int slotindex[vis_cpair::kNumValueTypes];
  int lengths[vis_cpair::kNumValueTypes];
  vis_cpair::ValueSlot slots[vis_cpair::kNumValueTypes];
  vsy_HashTable* master;
  vsy_HashTable* slave;
  vsy_Concat* pool;
  vsy_ADTree* tree;
  vsy_IntHash* slavenodes;
  int asid;
  int searchbuilt;
  vis_IdTran* masterfaces;
  // Six values (lower, upper corner) per entry of the master-face table.
  double* masterboxes;
  vis_GridFun* gridfun;
};

namespace vis_cpair {

// The element indices of a table in its walk order (ascending).
std::vector<int> TableKeys(vsy_HashTable* t);
// The nodes of face or edge no of element e for the kind (ElemCon).
std::vector<int> FaceNodes(vis_GridFun* gf, int kind, int e, int no);
// The same into a list the caller keeps between calls.
void FaceNodes(vis_GridFun* gf, int kind, int e, int no, std::vector<int>& nodes);
// The list's room for any face or edge of the grid function's elements, and
// FaceNodes with that room known.
int FaceRoom(vis_GridFun* gf);
void FaceNodes(vis_GridFun* gf, int kind, int e, int no, int room, std::vector<int>& nodes);
// Checks the grid function, the element index and the face or edge number
// for the kind, reporting under fn; true when all hold.
bool CheckFace(vis_CPair* p, const char* fn, int kind, int e, int no);
// The number of faces or edges of element e for the kind, at most 32.
int FaceCount(vis_GridFun* gf, int kind, int e);

}  // namespace vis_cpair
