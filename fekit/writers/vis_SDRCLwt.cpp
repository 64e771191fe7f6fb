/*
 * Writes a model as a universal file, a run of numbered datasets each set between delimiter lines.
 * vis_SDRCLwtWriteModel opens the file, stores the grid, connectivity, id flags and element
 * numbers in the writer object, and then calls the dataset writers in file order; these read the
 * object, so it has to be filled first. Describe maps an element to its file descriptor and node
 * order, and serves both the element dataset and NodeOrder. The writer owns just its element
 * numbers; the model's objects are borrowed for the length of a write. The functions at the end
 * run a whole begin, write, error and end sequence in one call.
 */
#include "vis_SDRCLwt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vdm/vdm_Format.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_GProp.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_GridFunIds.h"
#include "vis/vis_Model.h"
#include "vis/vis_SProp.h"
#include "vis/vis_Shape.h"
#include "vis/vis_Units.h"
#include "vis_FwtContract.h"
#include "vis_FwtKinds.h"
#include "vis_SDRCLwt_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"
#include "vsy/vsy_MachInfo.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

using vis_fwt::Print;

namespace {

// The text is right-aligned in a field wider than the requested width, 22 in 25 columns and 12 in
// 13, which keeps neighbouring numbers apart. Only an eol of exactly 1 ends the line.
void PutReal(FILE* f, double value, int width, int eol)
{
  char text[32];
  vdm_FormatExp(value, width, 2, 1, 0, text);
  Print(f, width == 22 ? "%25s" : "%13s", text);
  if (eol == 1) std::fputc('\n', f);
}

// A string value of the header's global property, or fallback when it holds none.
std::string GPropText(vis_GProp* g, int type, const char* fallback)
{
  // With no property object the flag stays 0, so the caller gets the fallback and needs no null
  // test of its own.
  int flag = 0;
  if (g) vis_GPropValueFlag(g, type, &flag);
  if (!flag) return fallback;
  char text[256] = {0};
  vis_GPropValueString(g, type, text);
  text[sizeof text - 1] = 0;
  return text;
}

// Node positions for the node lines of dataset 2412 (and the element-node results).
const int kSeq[20] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
// Entry k of a table is the place in the kit's list of the k-th node written. Here the corners 0,
// 1, 2 and midside nodes 3, 4, 5 become a walk round the edge: corner, midside, corner.
const int kTri6[6] = {0, 3, 1, 4, 2, 5};
// A Lagrange list runs row by row (0 1 2, then 3 4, then 5), so its corners are 0, 2 and 5 and the
// same walk needs another table.
const int kTri6Lag[6] = {0, 1, 2, 4, 5, 3};
const int kTri9[9] = {0, 3, 4, 1, 5, 6, 2, 7, 8};
const int kQuad8[8] = {0, 4, 1, 5, 2, 6, 3, 7};
const int kQuad12[12] = {0, 4, 5, 1, 6, 7, 2, 8, 9, 3, 10, 11};
const int kTet10[10] = {0, 4, 1, 5, 2, 6, 7, 8, 9, 3};
const int kTet10Lag[10] = {0, 1, 2, 4, 5, 3, 6, 7, 8, 9};
// The rising edges hold their inner nodes in pairs, 10 11, 12 13 and 14 15. They are written level
// by level, the first of each pair and then the second, with the apex last.
const int kTet16[16] = {0, 4, 5, 1, 6, 7, 2, 8, 9, 10, 12, 14, 11, 13, 15, 3};
const int kPyr13[13] = {0, 5, 1, 6, 2, 7, 3, 8, 9, 10, 11, 12, 4};
const int kPyr21[21] = {0, 5, 6, 1, 7, 8, 2, 9, 10, 3, 11, 12, 13, 15, 17, 19, 14, 16, 18, 20, 4};
const int kWedge15[15] = {0, 6, 1, 7, 2, 8, 12, 13, 14, 3, 9, 4, 10, 5, 11};
const int kHex20[20] = {0, 8, 1, 9, 2, 10, 3, 11, 16, 17, 18, 19, 4, 12, 5, 13, 6, 14, 7, 15};

// The FE descriptor of an element and its node positions in file order; false when the
// element has no descriptor.
struct Descriptor {
  int fe = 0;
  // Null means that the node list goes out unchanged at its full length, which may exceed the 20
  // entries of kSeq.
  const int* order = kSeq;
  int count = 0;  // node fields written
  bool beam = false;
};

// The shape picks the family, the node count the member, and feature and type2d the variant. A
// node count without a case is refused. d->fe is assigned only on paths that return true, so it
// must not be read after false.
bool Describe(int shape, int n, int feature, int type2d, int special, bool lagrange, Descriptor* d)
{
  d->order = kSeq;
  d->count = n;
  d->beam = false;
  // By the plane kind of a continuum element: axisymmetric, plane strain, other.
  const auto planar = [&](int axi, int strain, int stress, int shell) {
    // A four-node quadrilateral of feature 1 gets 84 for type2d 3, 54 for type2d 1 and 44
    // otherwise; with another feature it gets 94 whatever type2d says.
    if (feature != 1) return shell;
    return type2d == 3 ? axi : type2d == 1 ? strain : stress;
  };
  switch (shape) {
    case 0:
      if (n < 1) return false;
      if (feature == 10 && special == 2) {
        if (n < 2) return false;
        d->fe = 121, d->count = 2;
      } else if (feature == 10) {
        d->fe = 122;
        d->order = nullptr;  // the whole list in list order
      } else {
        d->fe = feature == 13 ? 161 : 181;
        d->count = 1;
      }
      return true;
    case 1:
      if (n < 2 || n > 4) return false;
      // These lines return before the beam flag is set, so no beam record follows their element
      // line. Only two or three nodes with type2d 3 have a descriptor.
      if (feature == 2) {
        if (type2d != 3 || n == 4) return false;
        d->fe = n == 2 ? 171 : 172;
        return true;
      }
      if (n == 2 && feature == 9) {
        d->fe = 136;
        return true;
      }
      d->fe = n == 2 ? 21 : n == 3 ? 24 : 25;
      d->beam = true;
      return true;
    case 2:
      if (n == 3)
        d->fe = planar(81, 51, 41, 91);
      else if (n == 6) {
        d->fe = planar(82, 52, 42, 92);
        d->order = lagrange ? kTri6Lag : kTri6;
      } else if (n == 9) {
        // The axisymmetric and plane strain kinds share one code here, as they do for the
        // twelve-node quadrilateral.
        d->fe = planar(53, 53, 43, 93);
        d->order = kTri9;
      } else
        return false;
      return true;
    case 3:
      if (n == 4)
        d->fe = planar(84, 54, 44, 94);
      else if (n == 8) {
        d->fe = planar(85, 55, 45, 95);
        d->order = kQuad8;
      } else if (n == 12) {
        d->fe = planar(56, 56, 46, 96);
        d->order = kQuad12;
      } else
        return false;
      return true;
    case 4:
      if (n == 4)
        d->fe = 111;
      else if (n == 10) {
        d->fe = 118;
        d->order = lagrange ? kTet10Lag : kTet10;
      } else if (n == 16) {
        d->fe = 126;
        d->order = kTet16;
      } else
        return false;
      return true;
    case 5:
      if (n == 5)
        d->fe = 119;
      else if (n == 13)
        d->fe = 120, d->order = kPyr13;
      else if (n == 21)
        d->fe = 125, d->order = kPyr21;
      else
        return false;
      return true;
    case 6:
      if (n == 6)
        d->fe = 112;
      else if (n == 15)
        d->fe = 113, d->order = kWedge15;
      else
        return false;
      return true;
    case 7:
      if (n == 8)
        d->fe = 115;
      else if (n == 20)
        d->fe = 116, d->order = kHex20;
      else
        return false;
      return true;
    default:
      return false;
  }
}

// Ids in lines of at most eight fields.
void PutIdLines(FILE* f, const int* ids, int n)
{
  for (int k = 0; k < n; ++k) {
    Print(f, "%10d", ids[k]);
    // The two conditions meet in one test, so 16 ids give two full lines and no empty third one.
    if ((k + 1) % 8 == 0 || k == n - 1) std::fputc('\n', f);
  }
}

}  // namespace

namespace vis_sdrclwt {

// The text is cut to 80 characters before the delimiter test. Only four blanks followed by -1
// match: "    -1 part" becomes "-1 part", while a -1 behind three blanks is kept as it is.
std::string RecordText(const char* text)
{
  std::string s = vis_fwt::LineText(text, 80, nullptr);
  // A record beginning like the delimiter would end the dataset for every reader.
  if (s.compare(0, 6, "    -1") == 0) s.erase(0, s.find_first_not_of(' '));
  return s;
}

bool NodeOrder(int shape, int n, bool lagrange, const int** order)
{
  Descriptor d;
  // Feature 1 is passed only to get through Describe, as the descriptor code is dropped and just
  // the order is used. Shape 0 is refused first, so the order handed back is never null; it points
  // to a constant table and must not be freed.
  if (shape < 1 || shape > 7 || !Describe(shape, n, 1, 0, 0, lagrange, &d)) return false;
  // Lines of more than three nodes and the cubic surfaces and solids have no data order.
  if ((shape == 1 && n > 3) || (shape == 2 && n > 6) || (shape == 3 && n > 8) ||
      (shape == 4 && n > 10) || (shape == 5 && n > 13))
    return false;
  *order = d.order;
  return true;
}

int NodeKind(vis_GridFun* gf, int index)
{
  int kind = 0;
  vis_GridFunNodeAssoc(gf, 0, 1, &index, &kind);
  return kind;
}

int ElemKind(vis_GridFun* gf, int index)
{
  int kind = 0;
  vis_GridFunElemAssoc(gf, 0, 1, &index, &kind);
  return kind;
}

int NodeId(vis_SDRCLwt* p, int index)
{
  // The same variable is input and output: the index goes in and the id replaces it. p->gridfun
  // and p->nodeflag must already be set.
  int id = index;
  vis_GridFunNodeIds(p->gridfun, p->nodeflag, 1, &id, &id);
  return id;
}

int ElemId(vis_SDRCLwt* p, int index)
{
  // Uses the numbers built at the start of the model write, so that elements carry the same id
  // wherever they are named.
  return vis_fwt::ElemNumber(p->elemnums, p->gridfun, p->elemflag, index);
}

void Header(vis_SDRCLwt*, FILE* f, vis_GProp* g)
{
  std::fputs(vis_sdrclwt::kDelimiter, f);
  std::fputs("   151\n", f);
  Print(f, "%s\n", RecordText(GPropText(g, 3, " ").c_str()).c_str());
  Print(f, "%s\n", RecordText(GPropText(g, 4, "NONE").c_str()).c_str());
  Print(f, "%s\n", RecordText(GPropText(g, 5, "NONE").c_str()).c_str());
  // Nine characters in a field of ten leave at least one blank between date and time.
  const std::string date = vis_fwt::LineText(GPropText(g, 8, " ").c_str(), 9, nullptr);
  const std::string time = vis_fwt::LineText(GPropText(g, 7, " ").c_str(), 9, nullptr);
  int version = 0;
  // Only the leading integer counts: "12.1" gives 12, and text without a number, like the blank
  // fallback, gives 0.
  if (std::sscanf(GPropText(g, 6, " ").c_str(), "%d", &version) != 1) version = 0;
  Print(f, "%10s%10s%10d\n", date.c_str(), time.c_str(), version);
  Print(f, "%10s%10s\n", date.c_str(), time.c_str());
  std::fputs("Korvanel\n", f);
  // Zeroed first, so a value that is not filled in prints as a blank field.
  char today[256] = {0}, now[256] = {0};
  int status = 0;
  vsy_MachInfoDate(&status, today);
  vsy_MachInfoTime(&status, now);
  Print(f, "%10s%10s%5d\n", today, now, 444);
  std::fputs(vis_sdrclwt::kDelimiter, f);
}

void Units(vis_SDRCLwt* p, FILE* f)
{
  vis_Units* u = p->units;
  std::fputs(vis_sdrclwt::kDelimiter, f);
  std::fputs("   164\n", f);
  int length = 0, mass = 0, temperature = 0;
  double massfactor = 0;
  vis_UnitsGetBase(u, 1, &length);
  vis_UnitsGetBase(u, 2, &mass);
  vis_UnitsGetBase(u, 4, &temperature);
  vis_UnitsGetFactor(u, 2, &massfactor);
  // Stays 9 for each pair of length and mass not listed below. For length 8 with mass 109 the
  // stored mass factor has to match as well, within about 2e-7 of its value, since the codes alone
  // do not settle the unit.
  int code = 9;
  if (length == 1 && mass == 101)
    code = 1;
  else if (length == 1 && mass == 107)
    code = 3;
  else if (length == 3 && mass == 101)
    code = 5;
  else if (length == 2 && mass == 101)
    code = 6;
  else if (length == 8 && mass == 109 &&
           std::fabs(massfactor - 175.12683524647636) < 3.502536704929527e-05)
    code = 7;
  else if (length == 3 && mass == 108)
    code = 8;
  else if (length == 3 && mass == 105)
    code = 10;
  const int mode = temperature == 301 || temperature == 303 ? 1 : 2;
  Print(f, "%10d%20s%10d\n", code, "", mode);
  // Starting at 1 keeps the reciprocals below finite when a factor is not supplied; the offset
  // starts at 0.
  double L = 1, M = 1, T = 1, O = 0;
  vis_UnitsGetBaseSIFactor(u, 1, &L);
  vis_UnitsGetBaseSIFactor(u, 2, &M);
  vis_UnitsGetBaseSIFactor(u, 4, &T);
  vis_UnitsGetBaseSIFactor(u, 5, &O);
  // For these unit codes the factor stored with the units replaces the base one. This has to
  // follow the base queries, which would otherwise overwrite it.
  if (length == 11) vis_UnitsGetFactor(u, 1, &L);
  if (mass == 109) vis_UnitsGetFactor(u, 2, &M);
  if (temperature == 305) {
    vis_UnitsGetFactor(u, 4, &T);
    vis_UnitsGetFactor(u, 5, &O);
  }
  // Factors are written as reciprocals: a length factor of 0.001 goes out as 1000. The second
  // field multiplies the reciprocals of length and mass, so with a mass factor of 1000 it is 1.
  // The offset is written as it is, on a line of its own.
  vis_SDRCLwtPutReal25(f, 1 / L, 0);
  vis_SDRCLwtPutReal25(f, (1 / L) * (1 / M), 0);
  vis_SDRCLwtPutReal25(f, 1 / T, 1);
  vis_SDRCLwtPutReal25(f, O, 1);
  std::fputs(vis_sdrclwt::kDelimiter, f);
}

void NodesElems(vis_SDRCLwt* p, FILE* f)
{
  vis_Connect* c = p->connect;
  int numnodes = 0;
  vis_ConnectNumber(c, 1, &numnodes);
  std::fputs(vis_sdrclwt::kDelimiter, f);
  std::fputs("  2411\n", f);
  for (int i = 1; i <= numnodes; ++i) {
    int kind = 0;
    vis_ConnectNodeAssoc(c, 0, 1, &i, &kind);
    // Nodes of kind 0 are left out; the others keep their ids, so gaps in the numbering can
    // appear.
    if (kind == 0) continue;
    double xyz[3] = {0, 0, 0};
    vis_ConnectCoordsdv(c, 1, &i, xyz);
    int system = 0, colour = 0;
    vis_ConnectNodeAssoc(c, 4, 1, &i, &system);
    vis_ConnectNodeAssoc(c, 5, 1, &i, &colour);
    Print(f, "%10d%10d%10d%10d\n", NodeId(p, i), 0, system, colour);
    vis_SDRCLwtPutReal25(f, xyz[0], 0);
    vis_SDRCLwtPutReal25(f, xyz[1], 0);
    vis_SDRCLwtPutReal25(f, xyz[2], 1);
  }
  std::fputs(vis_sdrclwt::kDelimiter, f);

  int numelems = 0, maxnodes = 0;
  vis_ConnectNumber(c, 4, &numelems);
  vis_ConnectMaxElemNode(c, &maxnodes);
  // At least 20 entries, because the serendipity expansion below may lengthen a list in place
  // beyond the longest one in the model.
  const size_t room = size_t(std::max(maxnodes, 20));
  int* nodes = static_cast<int*>(vsy_Malloc(room * sizeof(int)));
  int* ids = static_cast<int*>(vsy_Malloc(room * sizeof(int)));
  std::fputs(vis_sdrclwt::kDelimiter, f);
  std::fputs("  2412\n", f);
  for (int e = 1; nodes && ids && e <= numelems; ++e) {
    int feature = 0;
    vis_ConnectElemAssoc(c, 0, 1, &e, &feature);
    if (feature == 0) continue;
    int shape = 0, maxi = 0, maxj = 0, maxk = 0, n = 0;
    vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
    // Passed over before the node list is fetched; Describe has no case for these shapes either.
    if (shape == 8 || shape == 9) continue;
    vis_ConnectElemNode(c, e, &n, nodes);
    int special = 0, type2d = 0;
    vis_ConnectElemAssoc(c, 12, 1, &e, &special);
    vis_ConnectElemAssoc(c, 25, 1, &e, &type2d);
    // Changes the shape, the orders and the node list together, so it has to run before the
    // Lagrange test and the choice of descriptor, which read the new values.
    if (feature == 14 && special == 37) vis_ShapeReduce(&shape, &maxi, &maxj, &maxk, &n, nodes);
    // maxj holds two numbers, one in its low and one in its high 16 bits. A value of 3 has a
    // nonzero low half and counts as Lagrange; 0x20000 has only a high half and does not.
    const bool lagrange = (maxj & 0xffff) != 0;
    if (maxi == 3 && !lagrange && (maxj >> 16) != 0)
      vis_ShapeSerExpand(shape, &n, &maxi, &maxj, nodes);
    Descriptor d;
    // The count is compared with the buffer size before any reordering. An element without a
    // descriptor is passed over whole, so no partial record is left in the dataset.
    if (n < 0 || size_t(n) > room || !Describe(shape, n, feature, type2d, special, lagrange, &d))
      continue;
    // Indices become ids in place. This comes after the reduction and expansion, which work on the
    // list as the connectivity gave it; from here on the entries are no longer indices.
    vis_GridFunNodeIds(p->gridfun, p->nodeflag, n, nodes, nodes);
    int material = 0, property = 0;
    vis_ConnectElemAssoc(c, 1, 1, &e, &material);
    vis_ConnectElemAssoc(c, 2, 1, &e, &property);
    if (d.fe == 121 || d.fe == 122) material = 0;
    Print(f, "%10d%10d%10d%10d%10d%10d\n", ElemId(p, e), d.fe, property, material, 1,
          d.fe == 161 || d.fe == 181 ? 1 : n);
    // The beam record belongs between the element line and its node lines.
    if (d.beam) Print(f, "%10d%10d%10d\n", 0, 1, 1);
    // For a six-node triangle with ids 11 to 16 and kTri6, the file gets 11 14 12 15 13 16.
    if (d.order)
      for (int k = 0; k < d.count; ++k) ids[k] = nodes[d.order[k]];
    else
      std::memcpy(ids, nodes, size_t(d.count) * sizeof(int));
    PutIdLines(f, ids, d.count);
  }
  std::fputs(vis_sdrclwt::kDelimiter, f);
  vsy_Free(ids);
  vsy_Free(nodes);
}

void CoordSys(vis_SDRCLwt* p, FILE* f)
{
  // Kit types 1 to 3 are the file's 0 Cartesian, 1 cylindrical and 2 spherical; the others
  // have no type in the file and are left out, and without a system left no dataset is.
  bool header = false;
  // (The nodes naming one keep its id: the file then names a system it does not hold.)
  vis_fwt::Said leftOut(
      "coordinate system(s) left out, of a kind the universal file has no type for (system ids)");
  // The iteration position is kept in the table itself, so nothing else may iterate over it during
  // this loop. The first null data pointer ends the loop.
  vsy_HashTableInitIter(p->coordsys);
  for (;;) {
    int key = 0;
    void* data = nullptr;
    vsy_HashTableNextIter(p->coordsys, &key, &data);
    if (!data) break;
    vis_CoordSys* cs = static_cast<vis_CoordSys*>(data);
    int type = 0;
    vis_CoordSysInq(cs, &type);
    if (type < 1 || type > 3) {
      leftOut.Add(key);
      continue;
    }
    // Opened at the first system that can be written, so a table holding only other kinds leaves
    // no empty dataset behind.
    if (!header) {
      std::fputs(vis_sdrclwt::kDelimiter, f);
      std::fputs("    18\n", f);
      header = true;
    }
    double o[3] = {0, 0, 0}, axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    vis_CoordSysGetOriginTriaddv(cs, o, axes);
    Print(f, "%10d%10d%10d%10d%10d\n", key, type - 1, 0, 0, 1);
    Print(f, "COORDINATE SYSTEM %d\n", key);
    // Three points define the system: the origin, a point one unit along the first axis and one
    // along the third; the second axis follows from these. Origin (1, 2, 3) with unit axes gives 1
    // 2 3 2 2 3 on one line and 1 2 4 on the next.
    for (int k = 0; k < 3; ++k) vis_SDRCLwtPutReal13(f, o[k], 0);
    for (int k = 0; k < 3; ++k) vis_SDRCLwtPutReal13(f, o[k] + axes[k], k == 2);
    for (int k = 0; k < 3; ++k) vis_SDRCLwtPutReal13(f, o[k] + axes[6 + k], k == 2);
  }
  if (header) std::fputs(vis_sdrclwt::kDelimiter, f);
  leftOut.Report("vis_SDRCLwtWriteModel");
}

}  // namespace vis_sdrclwt

extern "C" {

void vis_SDRCLwtPutReal25(FILE* file, double value, int eol)
{
  PutReal(file, value, 22, eol);
}

void vis_SDRCLwtPutReal13(FILE* file, double value, int eol)
{
  PutReal(file, value, 12, eol);
}

vis_SDRCLwt* vis_SDRCLwtBegin(void)
{
  // The memory is raw and no constructor runs, so a field added to the struct needs its starting
  // value in vis_SDRCLwtConstruct. That function also reports a failed allocation, and null is
  // then returned.
  vis_SDRCLwt* p = static_cast<vis_SDRCLwt*>(vsy_Malloc(sizeof(vis_SDRCLwt)));
  vis_SDRCLwtConstruct(p);
  return p;
}

// Overwrites each pointer without releasing it, so it is for fresh memory or a destructed object;
// on one in use the element numbers would leak.
void vis_SDRCLwtConstruct(vis_SDRCLwt* p)
{
  if (!p) return vsy_ErrorReport("SDRCLwt", SYS_ERROR_MEMORY, "Creation Failure");
  p->status.ierr = 0;
  p->gridfun = nullptr;
  p->connect = nullptr;
  p->units = nullptr;
  p->coordsys = nullptr;
  p->numnodes = p->numelems = 0;
  p->nodeflag = p->elemflag = 0;
  p->elemnums = nullptr;
  p->solution = 1;
  p->analysis = 1;
  p->nonlinear = 0;
  p->numresults = 0;
}

void vis_SDRCLwtDestruct(vis_SDRCLwt* p)
{
  p->status.ierr = 0;
  // The one thing the writer owns. The grid, connectivity, units and coordinate systems belong to
  // the model and are not freed here.
  delete p->elemnums;
  p->elemnums = nullptr;
}

void vis_SDRCLwtEnd(vis_SDRCLwt* p)
{
  if (!p) return;
  vis_SDRCLwtDestruct(p);
  vsy_Free(p);
}

int vis_SDRCLwtError(vis_SDRCLwt* p)
{
  return vsy_record::takeError(&p->status);
}

void vis_SDRCLwtWriteModel(vis_SDRCLwt* p, vis_Model* model, const char* path)
{
  vis_fwt::Opening o;
  // On failure the writer keeps what an earlier write left in it, and the error is in p->status.
  if (!vis_fwt::Open(model, path, "w", "vis_SDRCLwtWriteModel", &p->status, &o)) return;
  FILE* f = o.file;
  p->gridfun = o.gridfun;
  p->connect = o.connect;
  // The flags come first, as both the building of element numbers and the node id lookup depend on
  // them.
  vis_GridFunIdDups(p->gridfun, &p->nodeflag, &p->elemflag);
  delete p->elemnums;
  p->elemnums = new vis_fwt::ElemNumbers();
  p->elemnums->Build(p->gridfun, p->elemflag);
  p->elemnums->Report("vis_SDRCLwtWriteModel");
  p->numnodes = o.numnodes;
  p->numelems = o.numelems;

  vsy_List* steps = nullptr;
  // Only the first step sets these three values. Without a step they stay as they were, which is
  // 1, 1 and 0 on a new writer.
  vis_ModelGetList(model, 2280, &steps);
  if (steps) {
    void* first = nullptr;
    vsy_ListGet(steps, 1, &first);
    if (first) {
      vis_SProp* sprop = static_cast<vis_SProp*>(first);
      vis_SPropInq(sprop, &p->solution);
      vis_SPropValueInteger(sprop, 0, &p->analysis);
      vis_SPropValueInteger(sprop, 16, &p->nonlinear);
    }
  }
  // Both lookups start from null, so an object or table the model does not supply reads as null
  // and its dataset is skipped below.
  const auto object = [&](int type) {
    void* v = nullptr;
    vis_ModelGetObject(model, type, &v);
    return v;
  };
  const auto table = [&](int type) {
    vsy_HashTable* t = nullptr;
    vis_ModelGetHashTable(model, type, &t);
    return t;
  };
  vis_sdrclwt::Header(p, f, static_cast<vis_GProp*>(object(2674)));
  p->units = static_cast<vis_Units*>(object(2640));
  if (p->units) vis_sdrclwt::Units(p, f);
  if (p->connect) vis_sdrclwt::NodesElems(p, f);
  p->coordsys = table(2100);
  if (p->coordsys) vis_sdrclwt::CoordSys(p, f);
  vsy_HashTable* nodesets = table(2113);
  vsy_HashTable* elemsets = table(2114);
  if (nodesets || elemsets) vis_sdrclwt::Groups(p, f, nodesets, elemsets);
  if (vsy_HashTable* lcases = table(2320)) vis_sdrclwt::Loads(p, f, lcases);
  if (vsy_HashTable* rcases = table(2330)) vis_sdrclwt::Restraints(p, f, rcases);
  vis_fwt::ReportSupports(model, p->gridfun, p->nodeflag, "vis_SDRCLwtWriteModel");
  if (vsy_HashTable* mcases = table(2550)) vis_sdrclwt::Constraints(p, f, mcases);
  // The note about materials is given only when closing succeeded, so it never describes a file
  // that failed.
  if (vis_fwt::Close(f, path, "vis_SDRCLwtWriteModel", &p->status))
    vis_fwt::ReportNoMaterials(model, "vis_SDRCLwtWriteModel",
                               "the universal file holding the mesh without them");
  // Borrowed pointers are dropped so that none outlives this write. The grid, flags and element
  // numbers stay until the next write replaces them.
  p->units = nullptr;
  p->coordsys = nullptr;
  p->connect = nullptr;
}

}  // extern "C"

namespace vis_sdrclwt {

int WriteModelOnce(vis_Model* model, const char* path)
{
  int code = 0;
  // A false result means that no writer could be made; errors of the write itself come back in
  // code.
  if (!vis_fwt::WriteWith(vis_SDRCLwtBegin, vis_SDRCLwtWriteModel, vis_SDRCLwtError, vis_SDRCLwtEnd,
                          model, path, &code))
    return SYS_ERROR_MEMORY;
  return code;
}

int WriteStateOnce(vis_State* state, vis_RProp* rprop, const char* path)
{
  vis_SDRCLwt* writer = vis_SDRCLwtBegin();
  if (!writer) return SYS_ERROR_MEMORY;
  vis_SDRCLwtWriteState(writer, state, rprop, path);
  // The error has to be read before the writer is ended, since its status is freed with it.
  const int code = vis_SDRCLwtError(writer);
  vis_SDRCLwtEnd(writer);
  return code;
}

}  // namespace vis_sdrclwt
