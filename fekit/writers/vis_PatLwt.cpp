// The Patran neutral file of a model: the writer's life cycle, the packet conventions, the
// Patran node order, and the title, summary, node, element, frame and end packets.
#include "writers/vis_PatLwt.h"
#include "vis_FwtKinds.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "vdm/vdm_Format.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_GridFunIds.h"
#include "vis/vis_Model.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_MachInfo.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_MemUtil.h"
#include "vsy/vsy_RecordError_p.h"
#include "writers/vis_PatLwt_p.h"

using vis_fwt::Print;

namespace vis_patlwt {

// Every packet opens with this card: the type in 2 columns, then eight fields of 8. In the data
// packets kc must equal the number of lines printed after the card; a wrong count would make a
// reader take data for the next header. Values of more than eight digits widen their field and
// shift the rest.
void Header(FILE* f, int it, int id, int iv, int kc, int n1, int n2, int n3, int n4, int n5)
{
  Print(f, "%2d%8d%8d%8d%8d%8d%8d%8d%8d\n", it, id, iv, kc, n1, n2, n3, n4, n5);
}

std::string Real(double x)
{
  char text[40];
  vdm_FormatExp(x, 16, 2, 1, 0, text);
  return text;
}

// Starts a new line after each fifth value and after the last, so n = 6 gives lines of 5 and 1,
// and n = 5 leaves no blank line. This matches the (n + 4) / 5 in the callers' card counts. With n
// = 0 nothing is printed, not even a line end.
void Reals(FILE* f, const double* x, int n)
{
  for (int k = 0; k < n; ++k) {
    Print(f, "%s", Real(x[k]).c_str());
    if (k % 5 == 4 || k == n - 1) Print(f, "\n");
  }
}

// Besides maxj = 0, the orders must agree in one pair: 3, 3, 2 and 3, 2, 2 pass, while 3, 2, 0 is
// refused.
bool Carried(int shape, int maxi, int maxj, int maxk)
{
  if (shape == 8 || shape == 9 || maxi > 3) return false;
  return maxj == 0 || maxj == maxi || maxk == maxj;
}

// Shape 0 shares code 2 with the line because WriteElements doubles its single node. Shape 5 has
// the hexahedron's code 8 because it is turned into one before it is written. A shape outside the
// table gives 0.
int PatranShape(int shape)
{
  static const int kCodes[8] = {2, 2, 3, 4, 5, 8, 7, 8};
  return shape >= 0 && shape <= 7 ? kCodes[shape] : 0;
}

namespace {

// Entry k of the Patran list comes from entry pos[k] of the kit's list; just the first count
// positions are used.
struct OrderRow {
  int count;
  int pos[27];
};

// Rows by kit shape 1 (line) to 7 (hexahedron); pyramids are hexahedra by then and have
// no row (count 0).
const OrderRow kLinearLagrange[7] = {
    {2, {0, 1}},
    {3, {0, 1, 2}},
    {4, {0, 1, 3, 2}},
    {4, {0, 1, 2, 3}},
    {0, {}},
    {6, {0, 1, 2, 3, 4, 5}},
    {8, {0, 1, 3, 2, 4, 5, 7, 6}},
};
// The line row turns end, middle, end into end, end, middle. The wedge row moves entries 12 to 14
// ahead of 9 to 11, and the hexahedron row moves 16 to 19 ahead of 12 to 15.
const OrderRow kSerendipity[7] = {
    {3, {0, 2, 1}},
    {6, {0, 1, 2, 3, 4, 5}},
    {8, {0, 1, 2, 3, 4, 5, 6, 7}},
    {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    {0, {}},
    {15, {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 14, 9, 10, 11}},
    {20, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 17, 18, 19, 12, 13, 14, 15}},
};
// These lists arrive numbered row by row and leave with corners first, then midsides, then inner
// nodes. For the nine-node quadrilateral that is 0, 2, 8, 6, then 1, 5, 7, 3, then 4. The wedge
// row has no place for entries 7, 9 and 10.
const OrderRow kQuadraticLagrange[7] = {
    {3, {0, 2, 1}},
    {6, {0, 2, 5, 1, 4, 3}},
    {9, {0, 2, 8, 6, 1, 5, 7, 3, 4}},
    {10, {0, 2, 5, 9, 1, 4, 3, 6, 7, 8}},
    {0, {}},
    {15, {0, 2, 5, 12, 14, 17, 1, 4, 3, 6, 8, 11, 13, 16, 15}},
    {27, {0,  2,  8,  6,  18, 20, 26, 24, 1,  5,  7,  3,  9, 11,
          17, 15, 19, 23, 25, 21, 13, 4,  22, 12, 14, 10, 16}},
};

const OrderRow* OrderOf(int shape, int maxi, int maxj, int maxk)
{
  // The rows are indexed by shape - 1, so shape 0 must leave here; its node list then stays as it
  // is.
  if (shape < 1 || shape > 7) return nullptr;
  if ((maxi == 0 || maxi == 2) && maxj == 2) return &kLinearLagrange[shape - 1];
  if (maxi == 3 && maxj == 0) return &kSerendipity[shape - 1];
  if (maxi == 3 && maxj != 0 && maxk == 0) return &kQuadraticLagrange[shape - 1];
  // A full Lagrange solid (third order as the second) has the same Patran order: in the
  // kit's own order the file would give its nodes to the wrong places.
  if (maxi == 3 && shape >= 4 && maxj == 3 && maxk == 3) return &kQuadraticLagrange[shape - 1];
  return nullptr;
}

}  // namespace

// Serves both the node ids of an element and the corner marks of NodeFlags, so that a load's flags
// line up with the ids in the element packet. Linear quadrilateral ids 11, 12, 13, 14 come out as
// 11, 12, 14, 13. The arrays must not overlap, and out needs room for n entries. Returns the
// number of entries written.
int PatranOrder(int shape, int maxi, int maxj, int maxk, int n, const int* in, int* out)
{
  const OrderRow* row = OrderOf(shape, maxi, maxj, maxk);
  bool fits = row && row->count > 0;
  for (int k = 0; fits && k < row->count; ++k) fits = row->pos[k] < n;
  // A list too short for its row (its orders and its node count disagree) is kept as it
  // is: the row would read entries the element does not have.
  if (!fits) {
    std::copy(in, in + n, out);
    return n;
  }
  for (int k = 0; k < row->count; ++k) out[k] = in[row->pos[k]];
  return row->count;
}

// Uses the same nodeflag as the lookup of whole elements in WriteElements, so a node has one
// number throughout the file.
int NodeId(vis_PatLwt* p, int index)
{
  int id = 0;
  vis_GridFunNodeIds(p->gridfun, p->nodeflag, 1, &index, &id);
  return id;
}

// Loads and components refer to an element by this number alone, so all packets have to take it
// from here.
int ElemId(vis_PatLwt* p, int index)
{
  return vis_fwt::ElemNumber(p->elemnums, p->gridfun, p->elemflag, index);
}

// A result of 0 marks an index to be passed over; the load and component writers test it before
// they write anything about the node. ElemKind plays the same part for elements.
int NodeKind(vis_PatLwt* p, int index)
{
  int kind = 0;
  vis_GridFunNodeAssoc(p->gridfun, 0, 1, &index, &kind);
  return kind;
}

int ElemKind(vis_PatLwt* p, int index)
{
  int kind = 0;
  vis_GridFunElemAssoc(p->gridfun, 0, 1, &index, &kind);
  return kind;
}

}  // namespace vis_patlwt

namespace vis_patlwt {
namespace {

int TableCount(vis_Model* model, int type)
{
  vsy_HashTable* table = nullptr;
  vis_ModelGetHashTable(model, type, &table);
  int count = 0;
  if (table) vsy_HashTableCount(table, &count);
  return count;
}

void WriteSummary(vis_PatLwt* p, vis_Model* model)
{
  FILE* f = p->file;
  // The last count is of table 2100, the one WriteFrames goes through. A table the model lacks
  // counts as 0.
  Header(f, 26, 0, 0, 1, p->numnodes, p->numelems, TableCount(model, 2310), TableCount(model, 2300),
         TableCount(model, 2100));
  // Both texts start empty, so the line keeps its column widths even if a call fills nothing in.
  char date[256] = "", time[256] = "";
  int status = 0;
  vsy_MachInfoDate(&status, date);
  vsy_MachInfoTime(&status, time);
  Print(f, "%-12s%8s%12s\n", date, time, "3.0");
}

void WriteNodes(vis_PatLwt* p)
{
  FILE* f = p->file;
  vis_Connect* c = p->connect;
  int numnodes = 0;
  vis_ConnectNumber(c, 1, &numnodes);
  for (int i = 1; i <= numnodes; ++i) {
    int kind = 0, cid = 0, permanent = 0;
    vis_ConnectNodeAssoc(c, 0, 1, &i, &kind);
    if (kind == 0) continue;
    vis_ConnectNodeAssoc(c, 4, 1, &i, &cid);
    vis_ConnectNodeAssoc(c, 7, 1, &i, &permanent);
    // Two lines follow: the three coordinates, then the card with the node's frame and its six
    // flags.
    Header(f, 1, NodeId(p, i), 0, 2);
    double x[3];
    vis_ConnectCoordsdv(c, 1, &i, x);
    Reals(f, x, 3);
    int flags[6];
    // The packed number is split because the card has one column for each of the six flags.
    vsy_DigitsToFlags(6, permanent, flags);
    Print(f, "%1dG%8d%8d%8d  %1d%1d%1d%1d%1d%1d\n", 1, 6, 0, cid, flags[0], flags[1], flags[2],
          flags[3], flags[4], flags[5]);
  }
}

void WriteElements(vis_PatLwt* p)
{
  FILE* f = p->file;
  vis_Connect* c = p->connect;
  int numelems = 0, maxnodes = 0;
  vis_ConnectNumber(c, 4, &numelems);
  vis_ConnectMaxElemNode(c, &maxnodes);
  // Room for a pyramid grown into a hexahedron and for a face list of the reduction.
  const size_t room = size_t(std::max(maxnodes, kMaxNodes)) + 1;
  std::vector<int> nodes(room), ids(room), order(room);
  vis_fwt::LeftOut notCarried(
      "of an order or with absent midside nodes that the element packets do not hold");
  // The packets hold no absent midside node: such an element is written by its corners as
  // the linear element of its shape.
  vis_fwt::AbsentMidsides byCorners;
  for (int e = 1; e <= numelems; ++e) {
    int feature = 0;
    vis_ConnectElemAssoc(c, 0, 1, &e, &feature);
    if (feature == 0) continue;
    int shape = 0, maxi = 0, maxj = 0, maxk = 0;
    vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
    int n = 0;
    vis_ConnectElemNodeSize(c, e, &n);
    // Checked before the node list is fetched, because nodes has room for a limited number of
    // entries. An element that fails is passed over without a message.
    if (n <= 0 || size_t(n) >= room) continue;
    vis_ConnectElemNode(c, e, &n, nodes.data());
    // Absent midside nodes are marked in the upper 16 bits of maxj. The cut to corners has to come
    // before the Carried test, which compares maxj with the other orders and would be misled by
    // those bits.
    const bool absent = (unsigned(maxj) >> 16) != 0;
    if (absent && vis_fwt::CornersOnly(shape, &maxi, &maxj, &maxk, &n, nodes.data()))
      byCorners.Add(ElemId(p, e));
    if (!Carried(shape, maxi, maxj, maxk)) {
      notCarried.Add(ElemId(p, e));
      continue;
    }
    int special = 0;
    vis_ConnectElemAssoc(c, 12, 1, &e, &special);
    // This step and the pyramid step below may change the shape, the count and the node list
    // together. They therefore come before the id lookup, the header and the choice of node order,
    // which use the results.
    if (feature == 14 && special == 37)
      vis_ShapeReduce(&shape, &maxi, &maxj, &maxk, &n, nodes.data());
    if (shape == 5) vis_ShapePyrToHex(&shape, maxi, &n, nodes.data());
    vis_GridFunNodeIds(p->gridfun, p->nodeflag, n, nodes.data(), ids.data());
    const int eid = ElemId(p, e);
    int pid = 0;
    vis_ConnectElemAssoc(c, 2, 1, &e, &pid);
    // An element without a pid gets its mid with a minus sign, so mid 7 is written as -7; with
    // neither it gets 1.
    if (pid == 0) {
      int mid = 0;
      vis_ConnectElemAssoc(c, 1, 1, &e, &mid);
      pid = mid != 0 ? -mid : 1;
    }
    // A one-node element is written as a bar with both ends at the same node: 17 becomes 17, 17.
    // This must come before the header, which holds n and the line count made from it.
    if (n == 1) ids[1] = ids[0], n = 2;
    // One line of element data, then ten ids to a line: 20 nodes give (20 + 9) / 10 + 1 = 3.
    Header(f, 2, eid, PatranShape(shape), (n + 9) / 10 + 1);
    const std::string zero = Real(0.0);
    Print(f, "%8d%8d%8d%8d", n, 0, pid, 0);
    Print(f, "%s%s%s\n", zero.c_str(), zero.c_str(), zero.c_str());
    const int written = PatranOrder(shape, maxi, maxj, maxk, n, ids.data(), order.data());
    for (int k = 0; k < written; ++k) {
      Print(f, "%8d", order[size_t(k)]);
      if (k % 10 == 9 || k == written - 1) Print(f, "\n");
    }
  }
  notCarried.Report("vis_PatLwtWriteModel");
  byCorners.Report("vis_PatLwtWriteModel");
}

void WriteFrames(vis_PatLwt* p)
{
  FILE* f = p->file;
  vis_fwt::EachEntry<vis_CoordSys>(p->csys, [f](int key, vis_CoordSys* cs) {
    int type = 0;
    vis_CoordSysInq(cs, &type);
    double o[3], t[9];
    vis_CoordSysGetOriginTriaddv(cs, o, t);
    Header(f, 5, key, type, 4);
    // A frame is given by three points and its nine axis values. The second point lies one unit
    // from the origin along the third axis, the third along the first axis. With origin 1, 2, 3
    // and unit axes they are 1, 2, 4 and 2, 2, 3. The 18 values fill lines of 5, 5, 5 and 3, the
    // four lines the header announces.
    const double b[3] = {o[0] + t[6], o[1] + t[7], o[2] + t[8]};
    const double c[3] = {o[0] + t[0], o[1] + t[1], o[2] + t[2]};
    const double card1[5] = {o[0], o[1], o[2], b[0], b[1]};
    const double card2[5] = {b[2], c[0], c[1], c[2], t[0]};
    Reals(f, card1, 5);
    Reals(f, card2, 5);
    Reals(f, t + 1, 5);
    Reals(f, t + 6, 3);
  });
}

}  // namespace
}  // namespace vis_patlwt

extern "C" {

vis_PatLwt* vis_PatLwtBegin(void)
{
  return vis_fwt::BeginWriter(vis_PatLwtConstruct);
}

// Clears the whole writer, so the pointers, counts and status start at zero. Calling it on a
// writer that already holds elemnums would lose that table without freeing it.
void vis_PatLwtConstruct(vis_PatLwt* p)
{
  if (!p) return vsy_ErrorReport("PatLwt", SYS_ERROR_MEMORY, "Creation Failure");
  std::memset(static_cast<void*>(p), 0, sizeof *p);
}

// Frees the element number table, and clears the pointer so that a second call does no harm. The
// coordinate system table came from the model and is not freed here.
void vis_PatLwtDestruct(vis_PatLwt* p)
{
  p->status.ierr = 0;
  delete p->elemnums;
  p->elemnums = nullptr;
}

void vis_PatLwtEnd(vis_PatLwt* p)
{
  vis_fwt::EndWriter(p, vis_PatLwtDestruct);
}

int vis_PatLwtError(vis_PatLwt* p)
{
  return vsy_record::takeError(&p->status);
}

void vis_PatLwtWriteModel(vis_PatLwt* p, vis_Model* model, const char* path)
{
  if (!vis_fwt::Start(model, path, "w", "vis_PatLwtWriteModel", p)) return;
  // Cleared first so that a table from an earlier model cannot remain when this model has none.
  p->csys = nullptr;
  vis_ModelGetHashTable(model, 2100, &p->csys);

  FILE* f = p->file;
  vis_patlwt::Header(f, 25, 0, 0, 1);
  Print(f, "%s\n", "Patran neutral file");
  vis_patlwt::WriteSummary(p, model);
  // Without a connectivity the node and element packets are left out, but the case packets below
  // are still written.
  if (p->connect) {
    vis_patlwt::WriteNodes(p);
    vis_patlwt::WriteElements(p);
  }
  if (p->csys) vis_patlwt::WriteFrames(p);
  vis_patlwt::WriteCasePackets(p, model);
  vis_patlwt::Header(f, 99, 0, 0, 1);
  // Buffered text may fail to reach the disk until the file is closed, so the note on materials
  // depends on this result.
  if (vis_fwt::Close(f, path, "vis_PatLwtWriteModel", &p->status))
    vis_fwt::ReportNoMaterials(model, "vis_PatLwtWriteModel",
                               "the neutral file holding the mesh without them");
  p->file = nullptr;
}

}  // extern "C"
