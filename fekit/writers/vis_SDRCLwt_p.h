#pragma once
/* The universal-file writer's object and the dataset steps of its model
 * pass. Internal to the writer's files. */
#include <cstdio>
#include <string>

#include "vis_FwtContract.h"
#include "vis_FwtKinds.h"
#include "vis_SDRCLwt.h"

struct vis_GridFun;
struct vis_Connect;
struct vis_GProp;
struct vis_Units;
struct vsy_HashTable;

struct vis_SDRCLwt {
  vis_fwt::Status status;
  vis_GridFun* gridfun;  // borrowed while a write runs
  vis_Connect* connect;
  vis_Units* units;
  vsy_HashTable* coordsys;
  int numnodes;
  int numelems;
  int nodeflag;  // 1: nodes written by index (a user id repeats)
  int elemflag;
  // The numbers of the elements, only those of repeating ids numbered anew (made by each
  // write, freed by Destruct).
  vis_fwt::ElemNumbers* elemnums;
  int solution;  // defaults of a later WriteState
  int analysis;
  int nonlinear;
  int numresults;  // result datasets this object has written
};

namespace vis_sdrclwt {

// The line before and after every dataset.
constexpr char kDelimiter[] = "    -1\n";

/* Model text on a record of its own: one line of at most 80 characters that
   can never be taken for a dataset delimiter. */
std::string RecordText(const char* text);

void Header(vis_SDRCLwt* p, FILE* f, vis_GProp* gprop);
void Units(vis_SDRCLwt* p, FILE* f);
void NodesElems(vis_SDRCLwt* p, FILE* f);
void CoordSys(vis_SDRCLwt* p, FILE* f);
void Groups(vis_SDRCLwt* p, FILE* f, vsy_HashTable* nodesets, vsy_HashTable* elemsets);
void Loads(vis_SDRCLwt* p, FILE* f, vsy_HashTable* lcases);
void Restraints(vis_SDRCLwt* p, FILE* f, vsy_HashTable* rcases);
void Constraints(vis_SDRCLwt* p, FILE* f, vsy_HashTable* mcases);

/* The kit node order of an element's data in the order of dataset 2412 for
   the same shape and node count (lagrange: the low bits of maxj are set);
   false when the element table has no order for it. */
bool NodeOrder(int shape, int n, bool lagrange, const int** order);

/* The node and element kinds (association 0) through the grid function. */
int NodeKind(vis_GridFun* gf, int index);
int ElemKind(vis_GridFun* gf, int index);
int NodeId(vis_SDRCLwt* p, int index);
int ElemId(vis_SDRCLwt* p, int index);

}  // namespace vis_sdrclwt
