#pragma once
// Internal to the Patran writer: the object, the packet header and real fields, the Patran
// node order, and the load packets of the model pass.
#include <cstdio>
#include <string>

#include "vis_FwtContract.h"

struct vis_GridFun;
struct vis_Connect;
struct vis_Model;
struct vsy_HashTable;

struct vis_PatLwt : vis_fwt::Writer {
  vsy_HashTable* csys;
  // The loaded faces and edges of elements written by their corners (absent midside
  // nodes), whose loads the packets leave out: counted over one write.
  vis_fwt::Tally* cornerloads;
};

namespace vis_patlwt {

// The largest node list an element of the kit holds; the Patran orders read no further.
constexpr int kMaxNodes = 64;

void Header(FILE* f, int it, int id, int iv, int kc, int n1 = 0, int n2 = 0, int n3 = 0, int n4 = 0,
            int n5 = 0);
// One 16-character real field.
std::string Real(double x);
// n real fields, five to a card; a line feed after every fifth and the last.
void Reals(FILE* f, const double* x, int n);

// The Patran shape code of a kit shape (0 to 7); 0 for any other.
int PatranShape(int shape);
// Writes the n entries of a kit node list (or per-node flags) in Patran node order into out
// and returns the number written; entries are taken as they are outside the reordered
// cases.
int PatranOrder(int shape, int maxi, int maxj, int maxk, int n, const int* in, int* out);

// Whether packet 02 can carry an element of the shape and orders: no polygons or
// polyhedra, no order above quadratic, and the orders of a serendipity or Lagrange
// element. The load packets leave out what the element packets left out, and the loads of
// elements of absent midside nodes, which the element packets write by their corners.
bool Carried(int shape, int maxi, int maxj, int maxk);

int NodeId(vis_PatLwt* p, int index);
int ElemId(vis_PatLwt* p, int index);
int NodeKind(vis_PatLwt* p, int index);
int ElemKind(vis_PatLwt* p, int index);

// Packets 06 to 17 and 21 of the model pass, in the order the neutral file keeps them.
void WriteCasePackets(vis_PatLwt* p, vis_Model* model);

}  // namespace vis_patlwt
