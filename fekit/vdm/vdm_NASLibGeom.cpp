// The model blocks of an OUTPUT2 file: GEOM1 grid points and coordinate
// systems, GEOM2 element connectivity. Both read one entry at a time, so a
// block of millions of entries needs no more memory than its entry; every
// entry length comes from the record header or the element table and is
// checked against what the record holds before the words are used.
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_ConnOrder.h"
#include "vdm/vdm_NASLibModel_p.h"
#include "vdm/vdm_NASElemTable.h"
#include "vdm/vdm_NASFilDeferred.h"
#include "vdm/vdm_NASFilMesh.h"
#include "vdm/vdm_NASFilPropGen.h"
#include "vdm/vdm_NASLibio.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_EProp.h"
#include "vis/vis_GProp.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_IdTran_p.h"
#include "vis/vis_Shape.h"
#include "vis/vis_Triad.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The longest entry the readers take; longer explicit lengths are a
// damaged record.
constexpr int kGeomMaxEntry = 4096;
constexpr int kGeomMaxNodes = 64;

// One entry of a record: its words as integers, and the reals through the
// record reader's view of the last read.
struct GeomEntry {
  int w[kGeomMaxEntry];
  int count = 0;
  int status = 0;
};

void GeomSetError(vdm_NASLib* lib, const char* message)
{
  std::snprintf(lib->errmsg, sizeof lib->errmsg, "%s", message);
}

// Reads n words. Returns 1 with the entry when all n came, 0 when the
// record (status 1) or block (status 2) ended first, -1 on a read error.
int GeomRead(vdm_NASLib* lib, GeomEntry* e, int n)
{
  int err = 0;
  vdm_NASLibioRead(lib->io, e->w, n, 0, &e->count, &e->status, &err);
  if (err) return -1;
  return e->count == n ? 1 : 0;
}

// Passes over the rest of the current logical record. -1 on a read error;
// else 2 when the block ended there, 1 otherwise.
int GeomSkipRecord(vdm_NASLib* lib, int status)
{
  if (status == 1 || status == 2) return status;
  int count = 0, err = 0;
  vdm_NASLibioRead(lib->io, nullptr, 0, 1, &count, &status, &err);
  if (err) return -1;
  return status == 2 ? 2 : 1;
}

// Passes over the rest of the block from a read that left status (2: the
// block ended there). false on a read error.
bool GeomSkipBlock(vdm_NASLib* lib, int status)
{
  int count = 0, err = 0;
  while (status != 2) {
    vdm_NASLibioRead(lib->io, nullptr, 0, 1, &count, &status, &err);
    if (err) return false;
  }
  return true;
}

// The integer word k of the last read as a kit id. 8-byte files hold
// 64-bit words: ids beyond the kit's 32-bit ids are refused (0 returned,
// errmsg set) rather than cut to their low bits.
bool GeomId(vdm_NASLib* lib, const GeomEntry& e, int k, int* id)
{
  if (!lib->word64) {
    *id = e.w[k];
    return true;
  }
  int64_t v = 0;
  vdm_NASLibioGetLong(lib->io, k, &v);
  if (v > INT_MAX || v < INT_MIN) {
    char text[96];
    std::snprintf(text, sizeof text, "Id %lld does not fit 32 bits", static_cast<long long>(v));
    GeomSetError(lib, text);
    return false;
  }
  *id = int(v);
  return true;
}

// n reals from word k: 8-byte files through the reader's doubles, single
// precision from the words, double precision from word pairs.
void GeomReals(vdm_NASLib* lib, const GeomEntry& e, int k, int n, int precision, double* out)
{
  if (lib->word64) {
    vdm_NASLibioGetDoubles(lib->io, k, n, out);
    return;
  }
  if (precision == 2) {
    std::memcpy(out, &e.w[k], sizeof(double) * size_t(n));
    vdm_NASLibSwapDoubles(lib, out, n);
    return;
  }
  for (int j = 0; j < n; ++j) {
    float f;
    std::memcpy(&f, &e.w[k + j], 4);
    out[j] = f;
  }
}

// Integer word k of the entry just read, fallback past its words.
int GeomWord(const GeomEntry& e, int k, int words, int fallback = 0)
{
  return k >= 0 && k < words ? e.w[k] : fallback;
}

int GeomKitSysType(int nastype)
{
  return nastype == 1 ? 1 : nastype == 2 ? 2 : nastype == 3 ? 4 : 0;
}

// A system of the table from its origin and matrix: the matrix takes
// local to basic vectors, so its columns, stored one after the other, are
// the axes.
void GeomDefSystem(vdm_NASLib* lib, int id, int nastype, const double v[12])
{
  vdm_NASFil_DefCoordSysTriad(lib->csys, id, GeomKitSysType(nastype), v, v + 3);
}

int GeomNodeIndex(vdm_NASLib* lib, int id)
{
  int index = 0;
  if (id > 0) vis_IdTranIndex(lib->nodeidtran, id, &index);
  return index;
}

// A new node after the last: its id in the node table.
void GeomAddNode(vdm_NASLib* lib, int kind, int id, int cp, const double xyz[3], int cd, int ps)
{
  const int index = ++lib->frame.numnode;
  vis_IdTranSetId(lib->nodeidtran, index, id);
  vdm_NASFil_DefNode(lib->frame.connect, index, kind, id, cp, xyz, cd, ps, 0);
  if (cd > 0) lib->nodesys = 1;
}

// GeomAddNode of count grids (kind 1, no location system) after the last:
// the coordinates as one run, the ids as one where they count up.
void GeomAddNodeRun(vdm_NASLib* lib, int count, const int* ids, const double* xyz, const int* cds,
                    const int* pss)
{
  if (count <= 0) return;
  const int first = lib->frame.numnode + 1;
  lib->frame.numnode += count;
  vis_idtran::SetIds(lib->nodeidtran, first, count, ids);
  vis_Connect* c = lib->frame.connect;
  vis_connect::SetCoordsRun(c, first, count, xyz);
  for (int k = 0; k < count; ++k) {
    vis_ConnectSetNodeAssoc(c, VIS_USERID, first + k, ids[k]);
    if (cds[k] >= 0) vis_ConnectSetNodeAssoc(c, 4, first + k, cds[k]);
    if (pss[k] > 0) vis_ConnectSetNodeAssoc(c, 7, first + k, pss[k]);
    if (cds[k] > 0) lib->nodesys = 1;
  }
}

// Where the node ids, property and material of a record lie.
struct GeomLayout {
  int pid;    // word of the property id, -1 none
  int mid;    // word of the material id, -1 none
  int first;  // word of the first node
};

// The layouts that differ from (element id, property id, nodes); rows
// whose layout is not read yet give first -1 and are passed over.
GeomLayout GeomRecordLayout(const vdm_NASElemRow& r, int row)
{
  switch (row) {
    case 31:
    case 32:
      return {-1, -1, 1};  // CONM1, CONM2
    case 33:
      return {-1, 3, 1};  // CONROD
    case 9:
    case 11:
    case 13:
    case 15:
    case 17:
    case 19:
      return {-1, -1, 2};  // the scalar elements with their value in word 1
    case 87:
    case 88:
      return {1, -1, 3};  // CHEXAL, CPENTAL
    case 114:
      return {-1, -1, 1};  // MICPNT
    default:
      break;
  }
  if (r.code == 107) return {-1, 1, 2};                                      // CTRIAX6
  if (r.code == 11 || (r.code >= 669 && r.code <= 672)) return {-1, -1, 1};  // plot elements
  if (r.code == 60) return {1, -1, 2};                                       // CBUSH
  const bool weld = r.kittype == 4 && r.special == 2;
  const bool fastener = r.kittype == 9 && r.special == 3;
  if (weld || fastener) return {1, -1, 2};  // their node words: GeomWeldNodes
  if (r.kittype == 10 || r.kittype == 15) return {-1, -1, -1};
  return {1, -1, 2};
}

bool GeomIsWeld(const vdm_NASElemRow& r)
{
  return r.code == 559 || r.code == 564 || r.code == 562 || r.code == 565 || r.code == 566 ||
         r.code == 569 || r.code == 607;
}

// A weld's or fastener's ends: the patch node counts and end points.
struct GeomWeldEnds {
  int sizeA = 0, sizeB = 0, endA = 0, endB = 0;
  bool patch = false;
};

// The patch forms of the wide weld and fastener records: word 2 -1 has no
// patches. Otherwise, with word 23 set or word 24 clear, the patches are
// listed (word 6 set: as 6-bit places 1 to 32 among the 32 words from word
// 8, four a word in the two words after each of the counts of words 51,
// 54, 57, 60 for end A and 63, 66, 69, 72 for end B, the first place in the
// low bits; word 6 clear: the count of word 51 and its nodes from word 52,
// that of word 63 from word 64); else each patch is up to 16 nonzero words,
// from word 8 and from word 24. No patch node makes a line of words 4 and 5
// (8 and 9 without patches).
bool GeomPatchForms(vdm_NASLib* lib, const GeomEntry& e, int words, int* shape, int* maxi,
                    int* nodes, GeomWeldEnds* ends)
{
  auto word = [&](int k) { return GeomWord(e, k, words); };
  auto id = [&](int k, int* out) {
    *out = 0;
    return k >= words || GeomId(lib, e, k, out);
  };
  int count = 0;
  auto add = [&](int k) {
    int v = 0;
    if (!id(k, &v)) return false;
    if (v != 0 && count < kGeomMaxNodes) nodes[count++] = v;
    return true;
  };
  int sizes[2] = {0, 0};
  const bool none = word(2) == -1;
  for (int side = 0; side < 2 && !none; ++side) {
    const int before = count;
    if (word(23) != 0 || word(24) == 0) {
      if (word(6) != 0) {
        for (int c = 0; c < 4; ++c) {
          const int at = (side ? 63 : 51) + 3 * c;
          const int n = word(at);
          for (int j = 0; j < n && j < 8; ++j) {
            const int place = (unsigned(word(at + 1 + j / 4)) >> (6 * (j % 4))) & 63;
            if (place >= 1 && place <= 32 && !add(7 + place)) return false;
          }
        }
      } else {
        const int at = side ? 63 : 51;
        for (int j = 0; j < word(at) && at + 1 + j < words && j < kGeomMaxNodes; ++j)
          if (!add(at + 1 + j)) return false;
      }
    } else {
      for (int k = side ? 24 : 8; k < (side ? 40 : 24); ++k)
        if (!add(k)) return false;
    }
    sizes[side] = count - before;
  }
  if (count == 0) {
    *shape = 1, *maxi = 0;
    return id(none ? 8 : 4, &nodes[0]) && id(none ? 9 : 5, &nodes[1]);
  }
  ends->sizeA = sizes[0], ends->sizeB = sizes[1];
  if (!id(4, &ends->endA) || !id(5, &ends->endB)) return false;
  ends->patch = true;
  *shape = 0, *maxi = count;
  return true;
}

// The nodes of a weld or fastener entry of words words: a point, a line or
// the point cloud of its two patches. false when an id was refused.
bool GeomWeldNodes(vdm_NASLib* lib, const vdm_NASElemRow& r, const GeomEntry& e, int words,
                   int* shape, int* maxi, int* nodes, GeomWeldEnds* ends)
{
  auto id = [&](int k, int* out) {
    *out = 0;
    return k >= words || GeomId(lib, e, k, out);
  };
  int count = 0;
  // up to max nonzero ids from word first, or the single end when none
  auto patch = [&](int first, int max, int single) {
    int got = 0;
    for (int k = first; k < first + max && k < words; ++k) {
      int v = 0;
      if (!id(k, &v)) return -1;
      if (v != 0) nodes[count++] = v, ++got;
    }
    if (got == 0 && single != 0) nodes[count++] = single, got = 1;
    return got;
  };
  int a = 0, b = 0, g = 0;
  if (!id(4, &a) || !id(5, &b) || !id(2, &g)) return false;
  if (r.code == 569 || r.code == 607)
    return GeomPatchForms(lib, e, words, shape, maxi, nodes, ends);
  const int type = r.code == 565 || r.code == 566 ? 0 : GeomWord(e, 3, words);
  if (r.code != 565 && r.code != 566 && type != 0 && type != 100) {
    *shape = 1, *maxi = 0;
    if (type == 1 && a == 0) {
      *shape = 0, *maxi = 1;  // a point on word 2
      nodes[0] = g;
    } else if (type == 1 || type == 2) {
      nodes[0] = a, nodes[1] = b;
    } else if (!id(2, &nodes[0]) || !id(3, &nodes[1])) {
      return false;
    }
    return true;
  }
  int na = 8, nb = 8;
  if (r.code != 565 && r.code != 566) {
    const int sizes = GeomWord(e, 6, words);
    na = sizes / 10, nb = sizes % 10;
    if (na < 0 || na > 8 || nb < 0) na = nb = 0;
  }
  ends->sizeA = patch(8, na, r.code == 565 || r.code == 566 ? 0 : a);
  if (ends->sizeA < 0) return false;
  ends->sizeB = patch(16, nb, r.code == 565 || r.code == 566 ? 0 : b);
  if (ends->sizeB < 0) return false;
  ends->endA = a, ends->endB = b;
  ends->patch = true;
  *shape = 0, *maxi = count;
  return true;
}

// The shell layout states of the first record of a type: the words one
// record really takes. cur holds the record just read with words words.
int GeomShellWords(vdm_NASLib* lib, int code, int words, int nnode, const int* cur)
{
  std::vector<int> look(size_t(words) + 4);
  int m = 0, status = 0;
  const bool higher = code == 326 || code == 327;
  if (higher) {
    if (lib->elemstate1 < 0) {
      vdm_NASLibioPeekData(lib->io, look.data(), words + 4, &m, &status);
      int state = 0;
      if (m == 2)
        state = 1;
      else if (m == words + 4 && look[0] == look[size_t(words) + 2] &&
               look[1] == look[size_t(words) + 3])
        state = 2;
      lib->elemstate1 = state;
      if (state > 0) lib->elemstate2 = 1;
      if (state > 0) return words + state;
    }
    if (lib->elemstate1 > 0) return words + lib->elemstate1;
    if (lib->elemstate2 < 0) {
      vdm_NASLibioPeekData(lib->io, look.data(), words + 2, &m, &status);
      int state = 0;
      if (m == 1)
        state = 1;
      else if (m != words && m > 0 && (look[0] == 0 || look[0] == 1) && m > words + 1 &&
               (look[size_t(words) + 1] == 0 || look[size_t(words) + 1] == 1))
        state = 1;
      lib->elemstate2 = state;
    }
    return words + (lib->elemstate2 > 0 ? 1 : 0);
  }
  if (lib->elemstate1 < 0) {
    vdm_NASLibioPeekData(lib->io, look.data(), words + 2, &m, &status);
    int state = 0;
    if (m == 1) {
      state = 1;
    } else if (m > 0 && m != words) {
      bool same = true, shifted = true;
      for (int k = nnode + 3; k < words; ++k) {
        if (k >= m || cur[k] != look[size_t(k)]) same = false;
        if (k + 1 >= m || cur[k] != look[size_t(k) + 1]) shifted = false;
      }
      state = same ? 0 : shifted ? 1 : (look[0] < 0 ? 1 : 0);
    }
    lib->elemstate1 = state;
    if (state > 0) lib->elemstate2 = 1;
  }
  return words + (lib->elemstate1 > 0 ? 1 : 0);
}

// A heat boundary surface on the side of another element, made once every
// other element of the block exists.
struct GeomDeferredSide {
  int row, eid, eid2, side;
};

using GeomKindRun = vdm_NASLibKindRun;

// Makes element index of row with the node ids of nodes. false when the
// element could not be made (reported to errmsg). With run, the kind and
// property of the element join it instead of being stored at once.
// The library's counts and the kit types present (1, 2, 4, 5, 7) for count new elements
// of table row r.
void GeomCountElems(vdm_NASLib* lib, const vdm_NASElemRow* r, int count)
{
  // The acoustic pressure solids (hexahedron, pentahedron, tetrahedron,
  // pyramid), whose grids carry pressures.
  if (r->code == 9991 || r->code == 9992 || r->code == 9993 || r->code == 9946)
    lib->numfluidelem += count;
  else
    lib->numstructelem += count;
  if (r->system != 0) lib->elemsys = 1;
  static const int kinds[5] = {1, 2, 4, 5, 7};
  for (int k = 0; k < 5; ++k)
    if (r->kittype == kinds[k]) lib->kindflags[k] = 1;
}

// Whether element `index` holds the nodes given (in any order), as a definition of
// shape and orders would.
bool GeomSameNodes(vdm_NASLib* lib, int index, int shape, int maxi, int maxj, int maxk,
                   const int* nodes)
{
  int n = 0;
  vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
  int held = 0;
  vis_ConnectElemNodeSize(lib->frame.connect, index, &held);
  if (n <= 0 || n > kGeomMaxNodes || held != n) return n <= 0;
  int had[kGeomMaxNodes], want[kGeomMaxNodes];
  vis_ConnectElemNode(lib->frame.connect, index, &held, had);
  std::copy(nodes, nodes + n, want);
  std::sort(had, had + n);
  std::sort(want, want + n);
  return std::equal(had, had + n, want);
}

bool GeomDefElem(vdm_NASLib* lib, int row, int eid, int mid, int pid, int shape, int maxi, int maxj,
                 int maxk, int* nodes, GeomKindRun* run = nullptr)
{
  const vdm_NASElemRow* r = vdm_NASElemTableRow(row);
  int found = 0;
  vis_IdTranIndex(lib->elemidtran, eid, &found);
  if (found) {
    if (run && run->Holds(found)) run->Flush();
    int s = 0, i = 0, j = 0, k = 0;
    vis_ConnectTopology(lib->frame.connect, found, &s, &i, &j, &k);
    int ftype = 0;
    vis_ConnectElemAssoc(lib->frame.connect, VIS_FEATYPE, 1, &found, &ftype);
    if (ftype != 14) {
      if (s == shape) {
        // The same element again: the first definition stands. One of other nodes (a
        // damaged id makes one) leaves an element out, so the count is told once the
        // model is read.
        if (!GeomSameNodes(lib, found, shape, maxi, maxj, maxk, nodes) &&
            lib->repeatedelems++ == 0) {
          lib->repeatedelemid = eid;
          std::memcpy(lib->repeatedblock, lib->blockname, 8);
          lib->repeatedblock[8] = 0;
        }
        return true;
      }
      vis_IdTranSetId(lib->elemidtran2, found, 0);  // the later one takes the results
    }
  }
  const int index = lib->frame.numelem + 1;
  const int st = run ? vdm_NASFil_DefElemOwn(lib->frame.connect, index, row, eid, mid, shape, maxi,
                                             maxj, maxk, nodes)
                     : vdm_NASFil_DefElem(lib->frame.connect, index, row, eid, mid, pid, shape,
                                          maxi, maxj, maxk, nodes);
  if (run && st == 0) run->Add(lib->frame.connect, row, index, pid);
  if (st) {
    GeomSetError(lib, "Improper element");
    return false;
  }
  lib->frame.numelem = index;
  vis_IdTranSetId(lib->elemidtran, index, eid);
  vis_IdTranSetId(lib->elemidtran2, index, eid);
  GeomCountElems(lib, r, 1);
  if (r->kittype == 14) vis_ConnectSetElemAssoc(lib->frame.connect, 12, index, 6);
  if (lib->planetype) vis_ConnectSetElemAssoc(lib->frame.connect, 25, index, r->twod);
  // heat boundary surfaces
  if (r->kittype == 14 && r->special == 37) lib->kindflags[5] = 1;
  return true;
}

// GeomDefElem of count elements from numelem + 1 on, of one row, shape and
// orders, whose ids the element table does not hold and which differ from
// one another: the connectivity's part as one run, and the library's part
// (id tables, counts, the kinds present) once for the run where it is the
// same for every element. The rows whose elements carry more than that
// (heat boundary surfaces) go element by element.
bool GeomDefElemRun(vdm_NASLib* lib, int row, int count, const int* eids, const int* mids,
                    const int* pids, int shape, int maxi, int maxj, int maxk, int* nodes,
                    GeomKindRun* run)
{
  const vdm_NASElemRow* r = vdm_NASElemTableRow(row);
  int n = 0;
  vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
  if (count <= 0) return true;
  if (!r || !run || r->kittype == 14 || n <= 0) {
    for (int k = 0; k < count; ++k)
      if (!GeomDefElem(lib, row, eids[k], mids[k], pids[k], shape, maxi, maxj, maxk,
                       nodes + int64_t(k) * (n > 0 ? n : 0), run))
        return false;
    return true;
  }
  const int first = lib->frame.numelem + 1;
  if (vdm_NASFil_DefElemOwnRun(lib->frame.connect, first, count, row, eids, mids, shape, maxi, maxj,
                               maxk, nodes)) {
    GeomSetError(lib, "Improper element");
    return false;
  }
  for (int k = 0; k < count; ++k) run->Add(lib->frame.connect, row, first + k, pids[k]);
  lib->frame.numelem = first + count - 1;
  vis_idtran::SetIds(lib->elemidtran, first, count, eids);
  vis_idtran::SetIds(lib->elemidtran2, first, count, eids);
  GeomCountElems(lib, r, count);
  if (lib->planetype) vis_connect::SetElemAssocRun(lib->frame.connect, 25, first, count, r->twod);
  return true;
}

// Real word k of the entry just read, 0 past its words.
double GeomReal(vdm_NASLib* lib, const GeomEntry& e, int k, int words)
{
  double v = 0.0;
  if (k >= 0 && k < words) GeomReals(lib, e, k, 1, 1, &v);
  return v;
}

// Where a shell record keeps its material angle, offset, thickness flag and
// material system (-1 none).
struct GeomShellLayout {
  int code, angle, offset, tflag, matsys;
};

constexpr GeomShellLayout kGeomShells[] = {
    {177, 6, 7, 9, 14},     {367, 6, 7, 9, 14},     {282, 5, 6, 9, 13},   {385, 5, 6, 9, 13},
    {326, 14, 15, 16, 17},  {327, 8, 9, 13, 14},    {1691, 5, 6, 9, -1},  {9953, 5, 6, 9, -1},
    {1692, 6, 7, 9, -1},    {9954, 6, 7, 9, -1},    {1693, 8, 9, 13, -1}, {9955, 8, 9, 13, -1},
    {1694, 14, 15, 16, -1}, {9956, 14, 15, 16, -1},
};

// The word of a plane or axisymmetric solid's material angle, -1 none.
int GeomPlanarAngleWord(int code, int nnode)
{
  if (code == 984 || code == 985) return 6;
  if (code == 986 || code == 987) return 10;
  if (code >= 9901 && code <= 9904) return nnode + 3;
  if (code == 107 || (code >= 996 && code <= 999) || (code >= 980 && code <= 983)) return nnode + 2;
  return -1;
}

// An orientation by node, vector or system for the element just made.
int GeomOrient(vdm_NASLib* lib, int index, int g0, const double x[3], int cid)
{
  if (g0) lib->haveorient = 1;
  return vdm_NASFil_AddOrient(&lib->orientrecs, lib->frame.connect, index, g0, x, cid);
}

// What a record carries beyond its nodes, for element index just made from
// the entry of words words: the properties that scalar, mass and rod
// elements make themselves, bar, beam, bush and gap orientations and end
// offsets, shell thicknesses and offsets, material angles and systems.
// 0 or the builders' code.
int GeomElemData(vdm_NASLib* lib, int row, const vdm_NASElemRow& r, int index, const GeomEntry& e,
                 int words, int nnode)
{
  // Solids carry nothing beyond their nodes: the common case costs a test.
  if (r.kittype == 1 && !lib->defaultmatset && GeomPlanarAngleWord(r.code, nnode) < 0) return 0;
  if (!vdm_NASLibPropTables(lib)) return SYS_ERROR_MEMORY;
  vsy_Dictionary* dict = lib->propdict;
  vsy_Dictionary* values = lib->propvalues;
  vis_Connect* c = lib->frame.connect;
  auto R = [&](int k) { return GeomReal(lib, e, k, words); };
  auto W = [&](int k) { return GeomWord(e, k, words); };
  int code = 0;
  bool oriented = false;
  switch (row) {
    case 31: {  // CONM1
      double m[21];
      for (int k = 0; k < 21; ++k) m[k] = R(3 + k);
      code = vdm_NASFil_PropCONM1(dict, values, c, m);
      if (W(2)) vis_ConnectSetElemAssoc(c, 4, index, W(2));
      return code;
    }
    case 32: {  // CONM2: the products of inertia stored with the opposite sign
      const double x[3] = {R(4), R(5), R(6)};
      const double inertia[6] = {R(7), R(9), R(12), -R(8), -R(11), -R(10)};
      code = vdm_NASFil_PropCONM2(dict, values, c, R(3), x, inertia);
      if (W(2)) vis_ConnectSetElemAssoc(c, 4, index, W(2));
      return code;
    }
    case 33:  // CONROD
      return vdm_NASFil_PropCONROD(dict, values, c, W(3), R(4), R(5), R(6), R(7));
    default:
      break;
  }
  // Springs, dampers and scalar masses: variant 1 (rows 8, 16, 12) names
  // its property, 2 and 4 hold their value in word 1; 1 and 2 their
  // components in words 4 and 5.
  const bool first = row == 8 || row == 16 || row == 12;
  const bool fourth = row == 11 || row == 19 || row == 15;
  const int pid = first ? W(1) : 0, c1 = fourth ? 0 : W(4), c2 = fourth ? 0 : W(5);
  const double value = first ? 0.0 : R(1);
  if (row == 8 || row == 9 || row == 11)
    return vdm_NASFil_PropCELAS(dict, values, c, row, pid, value, row == 9 ? R(6) : 0.0,
                                row == 9 ? R(7) : 0.0, c1, c2);
  if (row == 16 || row == 17 || row == 19)
    return vdm_NASFil_PropCDAMP(dict, values, c, row, pid, value, c1, c2);
  if (row == 12 || row == 13 || row == 15)
    return vdm_NASFil_PropCMASS(dict, values, c, row, pid, value, c1, c2);
  static const double none[3] = {0.0, 0.0, 0.0};
  const double vec4[3] = {R(4), R(5), R(6)};
  switch (r.code) {
    case 180:
    case 261: {  // CBAR, CBEAM: end offsets, then the orientation
      const int at = r.code == 180 ? 10 : 12;
      const double wa[3] = {R(at), R(at + 1), R(at + 2)};
      const double wb[3] = {R(at + 3), R(at + 4), R(at + 5)};
      if ((code = vdm_NASFil_AddBeamOffsets(&lib->offsetrecs, index, wa, wb))) return code;
      if (r.code == 261) {
        const double vec6[3] = {R(6), R(7), R(8)};
        return W(9) != 0 && W(9) != 1 ? GeomOrient(lib, index, W(6), none, 0)
                                      : GeomOrient(lib, index, 0, vec6, 0);
      }
    }
      [[fallthrough]];
    case 298:
    case 60: {  // CBAR, CBEND, CBUSH: word 7 says what orients them
      const int flag = W(7);
      if (flag == -1) return GeomOrient(lib, index, 0, none, W(8));
      if (flag == 0 || flag == 1) return GeomOrient(lib, index, 0, vec4, 0);
      if (flag == 2) return GeomOrient(lib, index, W(4), none, 0);
      return 0;
    }
    case 104: {  // CGAP
      const int flag = W(7);
      if (flag == 0 || flag == 1)
        return W(8) < 0 ? GeomOrient(lib, index, 0, vec4, 0)
                        : GeomOrient(lib, index, 0, none, W(8));
      if (flag == 2) return GeomOrient(lib, index, W(4), none, 0);
      return 0;
    }
    case 218:  // CBUSH1D
      lib->havebush1d = 1;
      return 0;
    default:
      break;
  }
  int mcid = -1;
  double angle = 0.0;
  for (const GeomShellLayout& s : kGeomShells) {
    if (s.code != r.code) continue;
    // the records that may hold the flag and system words hold them when
    // the record has its tail word
    const bool tail = s.matsys < 0 || (lib->elemstate2 == 1 && words > s.matsys);
    angle = R(s.angle);
    if (s.matsys >= 0 && tail) mcid = GeomWord(e, s.matsys, words, -1);
    if (angle >= 512.0 && mcid == -1) {
      // a system id beyond any the kit holds names none
      const double system = std::floor(angle / 512.0) - 1.0;
      mcid = system < double(INT_MAX) ? int(system) : -1;
      angle = 0.0;
    }
    const int tri = r.shape == 2 ? 1 : 0;
    double t[4];
    for (int k = 0; k < 4; ++k) t[k] = R(10 + (tri && k == 3 ? 2 : k));
    for (double& v : t)
      if (v < 0.0) v = 0.0;
    const double offset = R(s.offset);
    if (offset != 0.0) lib->haveoffset = 1;
    const int tflag = tail ? W(s.tflag) : 0;
    if ((code = vdm_NASFil_AddShellThickness(&lib->thickrecs, index, tflag, t, offset)))
      return code;
    oriented = !(mcid < 0 && angle == 0.0);
    if (oriented) {
      lib->havematorient = 1;
      return vdm_NASFil_AddMatOrient(&lib->matorient, c, index, mcid, angle);
    }
    break;
  }
  const int aw = GeomPlanarAngleWord(r.code, nnode);
  if (aw >= 0 && R(aw) != 0.0) {
    lib->havematorient = 1;
    return vdm_NASFil_AddMatOrient(&lib->matorient, c, index, -1, R(aw));
  }
  // An earlier assignment of one system to all elements also holds for
  // the elements met after it.
  if (!oriented && lib->defaultmatset)
    return vdm_NASFil_AddMatOrient(&lib->matorient, c, index, lib->defaultmatsys, 0.0);
  return 0;
}

}  // namespace

double vdm_NASLibRecord::Real(const vdm_NASLib* lib, int k) const
{
  if (lib->word64 || precision != 2) return R(k);
  if (k < 0 || k + 1 >= Size()) return 0.0;
  double v;
  std::memcpy(&v, &w[size_t(k)], sizeof v);
  vdm_NASLibSwapDoubles(const_cast<vdm_NASLib*>(lib), &v, 1);
  return v;
}

void vdm_NASLibRecord::Text8(const vdm_NASLib* lib, int k, char text[9]) const
{
  // Four characters a word in either word size, in the file's byte order.
  for (int j = 0; j < 2; ++j) {
    unsigned char c[4] = {' ', ' ', ' ', ' '};
    if (k + j >= 0 && k + j < Size()) {
      const uint32_t v = lib->word64 ? t[size_t(k + j)] : uint32_t(w[size_t(k + j)]);
      for (int b = 0; b < 4; ++b) c[b] = (v >> (8 * b)) & 0xff;
      if (lib->swap)
        for (int b = 0; b < 2; ++b) std::swap(c[b], c[3 - b]);
    }
    std::memcpy(text + 4 * j, c, 4);
  }
  text[8] = 0;
}

int vdm_NASLibReadRecord(vdm_NASLib* lib, vdm_NASLibRecord* rec, int withheader)
{
  rec->w.clear();
  rec->r.clear();
  rec->t.clear();
  rec->last = false;
  rec->type = 0;
  rec->precision = 1;
  rec->length = 0;
  constexpr int kChunk = 1024;
  int ints[kChunk];
  float floats[kChunk];
  double doubles[kChunk];
  for (;;) {
    int count = 0, status = 0, err = 0;
    vdm_NASLibioRead(lib->io, ints, kChunk, 0, &count, &status, &err);
    if (err) return -1;
    if (count > kChunk) count = kChunk;
    if (lib->word64) {
      vdm_NASLibioGetDoubles(lib->io, 0, count, doubles);
      for (int k = 0; k < count; ++k) {
        int64_t v = 0;
        vdm_NASLibioGetLong(lib->io, k, &v);
        rec->w.push_back(v > INT_MAX || v < INT_MIN ? INT_MIN : int(v));
        rec->r.push_back(doubles[k]);
        const uint64_t u = uint64_t(v);
        rec->t.push_back(unsigned(lib->swap ? u >> 32 : u & 0xffffffffu));
      }
    } else {
      vdm_NASLibioGetFloats(lib->io, 0, count, floats);
      for (int k = 0; k < count; ++k) {
        rec->w.push_back(ints[k]);
        rec->r.push_back(double(floats[k]));
      }
    }
    if (status == 2) rec->last = true;
    if (status != 0) break;
  }
  if (rec->w.empty() && rec->last) return 0;
  if (withheader) {
    if (rec->Size() < 3) {
      rec->type = 0;
      rec->w.clear();
      rec->r.clear();
      rec->t.clear();
      return 1;
    }
    const int header[3] = {rec->w[0], rec->w[1], rec->w[2]};
    vdm_NASLibRecordKey(header, &rec->type, &rec->precision, &rec->length);
    rec->w.erase(rec->w.begin(), rec->w.begin() + 3);
    rec->r.erase(rec->r.begin(), rec->r.begin() + 3);
    if (!rec->t.empty()) rec->t.erase(rec->t.begin(), rec->t.begin() + 3);
  }
  return 1;
}

bool vdm_NASLibSkipRest(vdm_NASLib* lib)
{
  return GeomSkipBlock(lib, 0);
}

int vdm_NASLibNodeIndex(vdm_NASLib* lib, int id)
{
  return GeomNodeIndex(lib, id);
}

void vdm_NASLibAddNode(vdm_NASLib* lib, int kind, int id, int cp, const double xyz[3], int cd,
                       int ps)
{
  GeomAddNode(lib, kind, id, cp, xyz, cd, ps);
}

void vdm_NASLibAddNodeRun(vdm_NASLib* lib, int count, const int* ids, const double* xyz,
                          const int* cds, const int* pss)
{
  GeomAddNodeRun(lib, count, ids, xyz, cds, pss);
}

bool vdm_NASLibDefElem(vdm_NASLib* lib, int row, int eid, int mid, int pid, int shape, int maxi,
                       int maxj, int maxk, int* nodes, vdm_NASLibKindRun* run)
{
  return GeomDefElem(lib, row, eid, mid, pid, shape, maxi, maxj, maxk, nodes, run);
}

bool vdm_NASLibDefElemRun(vdm_NASLib* lib, int row, int count, const int* eids, const int* mids,
                          const int* pids, int shape, int maxi, int maxj, int maxk, int* nodes,
                          vdm_NASLibKindRun* run)
{
  return GeomDefElemRun(lib, row, count, eids, mids, pids, shape, maxi, maxj, maxk, nodes, run);
}

extern "C" {

void vdm_NASLibRecordKey(const int header[3], int* type, int* precision, int* length)
{
  if (header[0] == 65535 && header[1] == 65535 && header[2] == 65535) {
    *precision = 0;
    *type = 65535;
    *length = 0;
    return;
  }
  const int code = header[2];
  if (code > 10000) {
    const int q = code / 10000;
    *precision = q % 2 == 0 ? 2 : 1;
    *type = q % 2 == 0 ? code % 20000 : code % 10000;
    *length = code / 100000;
    return;
  }
  *precision = 1;
  *type = code;
  *length = 0;
}

void vdm_NASLibSwapDoubles(vdm_NASLib* lib, double* values, int count)
{
  if (!lib->swap) return;
  for (int k = 0; k < count; ++k) {
    unsigned char b[8], r[8];
    std::memcpy(b, &values[k], 8);
    // Each 4-byte word back to file order, then the 8-byte real reversed:
    // the two halves change places.
    for (int j = 0; j < 8; ++j) r[j] = b[(j + 4) % 8];
    std::memcpy(&values[k], r, 8);
  }
}

void vdm_NASLib_AddScalarPoints(vdm_NASLib* lib, int count, const int* ids)
{
  static const double origin[3] = {0.0, 0.0, 0.0};
  for (int k = 0; k < count; ++k)
    if (ids[k] > 0 && !GeomNodeIndex(lib, ids[k])) GeomAddNode(lib, 2, ids[k], 0, origin, -1, 0);
}

void vdm_NASLibReadGEOM1(vdm_NASLib* lib, int* error)
{
  *error = 0;
  GeomEntry* e = new GeomEntry;
  const bool gridsover = lib->gridsource == 2 || lib->gridsource == 3;
  // Coordinates by index without ids: the grid records give the nodes
  // again with their ids (in the same order), so none is left without one.
  if (lib->gridsource == 4) lib->frame.numnode = 0;
  for (;;) {
    const int got = GeomRead(lib, e, 3);
    if (got < 0) {
      *error = 1;
      break;
    }
    if (!got) {
      if (e->status == 2) {
        lib->csysfound = 1;
        break;
      }
      continue;  // a record shorter than its header
    }
    int type = 0, precision = 0, length = 0;
    const int header[3] = {e->w[0], e->w[1], e->w[2]};
    vdm_NASLibRecordKey(header, &type, &precision, &length);
    const int code = header[2];
    int entry = 0;
    if (type == 1 && !gridsover)
      entry = length ? length : (precision == 2 ? 11 : 8);
    else if (type >= 5 && type <= 7 && code < 10000)
      entry = length ? length : 6;
    else if (type >= 8 && type <= 10 && code != 453 && code != 457)
      entry = length ? length : (precision == 2 ? 22 : 13);
    // Code 453 under the key 427 holds the connection entries of part superelements (pairs
    // of grids the superelements share, which their ids already join): they are passed over,
    // never taken for boundary lists.
    if (code == 453 && header[0] != 453) entry = 0;
    if (code == 453 && header[0] == 453 && e->status == 0) {
      // superelement boundary lists: an id, then (word, node id) pairs to
      // a pair led by -1
      vdm_NASLibRecord rec;
      const int got = vdm_NASLibReadRecord(lib, &rec, 0);
      if (got < 0) {
        *error = 1;
        break;
      }
      for (int p = 0; p < rec.Size();) {
        std::vector<int>& list = lib->senodes[rec.I(p)];
        list.clear();
        for (p += 1; p + 1 < rec.Size() && rec.I(p) != -1; p += 2) list.push_back(rec.I(p + 1));
        p += 2;
      }
      if (got == 0 || rec.last) {
        lib->csysfound = 1;
        break;
      }
      continue;
    }
    if (code == 457) entry = length ? length : 7;
    const int minimum = code == 457 ? 7
                        : type == 1 ? (precision == 2 ? 10 : 7)
                        : type <= 7 ? 6
                                    : (precision == 2 ? 22 : 13);
    if (entry && (entry < minimum || entry > kGeomMaxEntry)) {
      GeomSetError(lib, "Improper record length");
      *error = 1;
      break;
    }
    int status = e->status;
    bool failed = false;
    while (entry && status == 0) {
      const int r = GeomRead(lib, e, entry);
      if (r < 0) {
        failed = true;
        break;
      }
      status = e->status;
      if (!r) break;
      int id = 0;
      if (type == 1) {
        int cp = e->w[1], kind = 1;
        if (!GeomId(lib, *e, 0, &id)) {
          failed = true;
          break;
        }
        if (cp == -1) cp = 0, kind = 2;
        double xyz[3];
        GeomReals(lib, *e, 2, 3, precision, xyz);
        const int at = lib->word64 || precision == 1 ? 5 : 8;
        int cd = e->w[at];
        const int ps = e->w[at + 1];
        if (id <= 0 || GeomNodeIndex(lib, id)) continue;
        // An output system of -1 marks a fluid point of a fluid-structure model: a grid at
        // its place like any other, which names no system its vectors are given in.
        GeomAddNode(lib, kind, id, cp, xyz, cd, ps);
        lib->gridsource = 1;
      } else if (code == 457) {
        // a placement; a superelement without a list gets its three nodes
        // of this model
        if (!lib->senodes.count(e->w[0])) lib->senodes[e->w[0]] = {e->w[4], e->w[5], e->w[6]};
        lib->seplace.insert(lib->seplace.end(), e->w, e->w + 7);
      } else if (type <= 7) {
        vdm_NASFil_DefCoordSysNodes(lib->csys, e->w[0], GeomKitSysType(e->w[1]), e->w[3], e->w[4],
                                    e->w[5]);
      } else {
        double p[9];
        GeomReals(lib, *e, 4, 9, precision, p);
        vdm_NASFil_DefCoordSysPoints(lib->csys, e->w[0], GeomKitSysType(e->w[1]), p, p + 3, p + 6,
                                     e->w[3]);
      }
    }
    if (failed) {
      *error = 1;
      break;
    }
    const int s = GeomSkipRecord(lib, status);
    if (s < 0) {
      *error = 1;
      break;
    }
    if (s == 2) {
      lib->csysfound = 1;
      break;
    }
  }
  delete e;
}

void vdm_NASLib_ReadGEOM2(vdm_NASLib* lib, int* error)
{
  *error = 0;
  GeomEntry* e = new GeomEntry;
  std::vector<GeomDeferredSide> sides;
  bool failed = false;
  for (;;) {
    const int got = GeomRead(lib, e, 3);
    if (got < 0) {
      failed = true;
      break;
    }
    if (!got) {
      if (e->status == 2) break;
      continue;
    }
    int type = 0, precision = 0, length = 0;
    const int header[3] = {e->w[0], e->w[1], e->w[2]};
    if (header[0] == 0 && header[1] == 0 && header[2] == 0 && e->status == 0) {
      // No record of elements has the key 0 0 0: passing over one of them as a record of
      // an unknown kind would leave its elements out without a word.
      int64_t at = 0;
      vdm_NASLibioTell(lib->io, &at);
      const int name = vdm_NASLibNameLength(lib->blockname);
      char text[120];
      std::snprintf(text, sizeof text,
                    "File damaged before byte %lld inside block %.*s: a record of elements "
                    "with the key 0 0 0",
                    static_cast<long long>(at), name, lib->blockname);
      GeomSetError(lib, text);
      failed = true;
      break;
    }
    vdm_NASLibRecordKey(header, &type, &precision, &length);
    lib->elemstate1 = lib->elemstate2 = -1;
    int status = e->status;
    if (type == 105) {
      // scalar points, one id an entry
      const int entry = length > 0 && length <= kGeomMaxEntry ? length : 1;
      while (status == 0 && lib->gridsource != 2) {
        const int r = GeomRead(lib, e, entry);
        if (r < 0) failed = true;
        status = e->status;
        if (r <= 0) break;
        int id = 0;
        if (!GeomId(lib, *e, 0, &id)) {
          failed = true;
          break;
        }
        vdm_NASLib_AddScalarPoints(lib, 1, &id);
      }
    }
    if (type == 408) {
      // convection: face, property, film and control points, eight ambient points; the
      // first ambient point stands for the face (the others repeat it where given)
      while (status == 0 && !failed) {
        const int r = GeomRead(lib, e, 12);
        if (r < 0) failed = true;
        status = e->status;
        if (r <= 0) break;
        int conv[3] = {};
        for (int k = 0; k < 3 && !failed; ++k)
          if (!GeomId(lib, *e, k == 2 ? 4 : k, &conv[k])) failed = true;
        lib->convs.insert(lib->convs.end(), conv, conv + 3);
      }
      if (failed) break;
    }
    const int row = type == 105 || type == 65535 || type == 408
                        ? -1
                        : vdm_NASElemTableFindCode(type, lib->flavour);
    const vdm_NASElemRow* r = row >= 0 ? vdm_NASElemTableRow(row) : nullptr;
    const GeomLayout layout = r ? GeomRecordLayout(*r, row) : GeomLayout{-1, -1, -1};
    if (r && (row == 84 || row == 85) && status == 0 && !failed) {
      // CRBE3, CRBE1: entries of their own lengths, the record read whole
      vdm_NASLibRecord rec;
      const int got = vdm_NASLibReadRecord(lib, &rec, 0);
      if (got < 0) {
        failed = true;
        break;
      }
      status = got == 0 || rec.last ? 2 : 1;
      std::vector<int> list;
      for (int p = 0, next = 0, entry = 1; p < rec.Size() && !failed; p = next, ++entry) {
        const char* why = nullptr;
        if (!vdm_NASLibRigidNodes(rec, r->code, p, &list, &next, &why)) {
          vdm_NASLibWarnRigid(lib, r->code, entry, rec.I(p), why);
          break;
        }
        if (list.empty() || int(list.size()) > kGeomMaxEntry) continue;
        if (!GeomDefElem(lib, row, rec.I(p), 0, 0, 0, int(list.size()), 0, 0, list.data()))
          failed = true;
      }
    } else if (r && layout.first < 0) {
      ++lib->skippedrecords;
    }
    if (r && layout.first >= 0 && !failed) {
      if (r->twod && !lib->planetype) {
        lib->planetype = r->twod;
        vis_GPropSetValuei(lib->gprop, 1, r->twod);
      }
      int words = r->words;
      if (length) {
        words = length;
        lib->elemstate1 = lib->elemstate2 = 1;
      } else {
        if (lib->flavour == 2 && r->code >= 9977 && r->code <= 9984) words += 2;
        if (lib->flavour == 7 && lib->version >= 6.0f && (r->code == 559 || r->code == 564))
          words += 4;
        if (lib->flavour == 7 && lib->version >= 13.0f && r->code == 986) words += 8;
      }
      int shape = r->shape, maxi = r->maxi, maxj = r->maxj, maxk = r->maxk;
      if (r->kittype == 14) shape = 1, maxi = 0;  // the surface services give the shape
      int nnode = 1;
      if (shape > 0 || maxi > 1) vis_ShapeNumNode(shape, maxi, maxj, maxk, &nnode);
      if (shape == 0 && maxi <= 1) nnode = 1;
      const bool shell = r->code == 326 || r->code == 327 || r->code == 177 || r->code == 367 ||
                         r->code == 282 || r->code == 385;
      if (words > kGeomMaxEntry || layout.first + nnode > words || nnode > kGeomMaxNodes) {
        GeomSetError(lib, "Improper record length");
        failed = true;
      }
      // Solids whose making touches nothing more of them gather their kind
      // into runs (see GeomElemData's first test).
      GeomKindRun kindrun;
      GeomKindRun* run = r->kittype == 1 && !lib->defaultmatset &&
                                 GeomPlanarAngleWord(r->code, nnode) < 0 && !GeomIsWeld(*r)
                             ? &kindrun
                             : nullptr;
      // A quadratic solid or shell without any of its mid-edge nodes is
      // made linear. When the row's order keeps the corners in place and
      // the mid-edge places among themselves, such an entry goes straight
      // to its corners: corners is their count, found by compacting a list
      // of that form once (0: every entry takes the general road).
      int corners = 0;
      if ((r->kittype == 1 || r->kittype == 2) && maxi == 3 && maxj == 0 && maxk == 0 &&
          nnode <= kGeomMaxNodes) {
        int probe[kGeomMaxNodes] = {}, pn = nnode, pi = maxi, pj = maxj;
        for (int k = 0; k < nnode; ++k) probe[k] = k + 1;
        vis_ShapeNumNode(shape, 2, 0, 0, &corners);
        for (int k = corners; k < nnode; ++k) probe[k] = 0;
        vis_ShapeSerCompact(shape, &pn, &pi, &pj, probe);
        if (pi != 2 || pn != corners || pj != 0 || corners <= 0 || corners >= nnode) corners = 0;
        if (corners && r->order) {
          int map[kGeomMaxNodes];
          bool keeps = vdm_ConnOrderGetMap(lib->frame.connorder, nnode, shape, r->order, map) == 0;
          for (int k = 0; keeps && k < nnode; ++k)
            keeps = k < corners ? map[k] == k : map[k] >= corners && map[k] < nnode;
          if (!keeps) corners = 0;
        }
      }
      // Node lists: a plain record's entries fill the first n places, the
      // other forms clear them first.
      int nodes[kGeomMaxNodes] = {}, src[kGeomMaxNodes] = {};
      bool first = true;
      while (!failed && status == 0) {
        vdm_NASLibioMark(lib->io);
        int rr = GeomRead(lib, e, words);
        if (rr < 0) {
          failed = true;
          break;
        }
        if (rr && first && shell && length == 0) {
          const int more = GeomShellWords(lib, r->code, words, nnode, e->w);
          if (more != words) {
            words = more;
            if (words > kGeomMaxEntry) {
              failed = true;
              break;
            }
            vdm_NASLibioRestore(lib->io);
            rr = GeomRead(lib, e, words);
            if (rr < 0) {
              failed = true;
              break;
            }
          }
        }
        first = false;
        status = e->status;
        if (!rr) break;
        int eid = 0;
        if (!GeomId(lib, *e, 0, &eid)) {
          failed = true;
          break;
        }
        int pid = 0, mid = 0;
        if (layout.pid >= 0 && !GeomId(lib, *e, layout.pid, &pid)) failed = true;
        if (layout.mid >= 0 && !GeomId(lib, *e, layout.mid, &mid)) failed = true;
        int sh = shape, mi = maxi, mj = maxj, mk = maxk, n = nnode;
        if (r->code == 405) {
          // CHBDYE: element id, the other element and its side
          sides.push_back({row, eid, e->w[1], e->w[2]});
          continue;
        }
        GeomWeldEnds ends;
        const bool plain = r->kittype != 14 && !GeomIsWeld(*r);
        if (!plain) {
          std::fill(nodes, nodes + kGeomMaxNodes, 0);
          std::fill(src, src + kGeomMaxNodes, 0);
        }
        if (r->kittype == 14) {
          // CHBDYG: the surface type and up to eight nodes from word 8;
          // CHBDYP: the type in word 2, nodes in words 5, 6 and the middle
          // node in word 10
          const int kind = e->w[2];
          int count = 0, st = 0;
          pid = r->code == 407 ? pid : 0;
          if (r->code == 406) {
            for (int k = 8; k < 16 && k < words; ++k)
              if (e->w[k] != 0 && GeomId(lib, *e, k, &src[count])) ++count;
            st = vdm_NASFil_AreaTopology(0, kind, count, src, &sh, &mi, &mj, &mk, nodes);
          } else {
            for (int k = 5; k < 7 && k < words; ++k)
              if (e->w[k] != 0 && GeomId(lib, *e, k, &src[count])) ++count;
            int gmid = 0;
            if (words > 10) GeomId(lib, *e, 10, &gmid);
            mk = 0;
            st = vdm_NASFil_PointLineTopology(0, kind, count, src, gmid, &sh, &mi, &mj, nodes);
          }
          if (st != 0) continue;  // a surface type no shape holds
        } else if (GeomIsWeld(*r)) {
          if (!GeomWeldNodes(lib, *r, *e, words, &sh, &mi, nodes, &ends)) {
            failed = true;
            break;
          }
          mj = mk = 0;
        } else {
          if (!lib->word64)
            std::memcpy(nodes, &e->w[layout.first], sizeof(int) * size_t(n));
          else
            for (int k = 0; k < n && !failed; ++k)
              if (!GeomId(lib, *e, layout.first + k, &nodes[k])) failed = true;
          if (failed) break;
          if (r->code == 60 && nodes[1] == 0) sh = 0, mi = 1;  // a grounded bush
          if ((r->kittype == 9 && (r->special == 0 || r->special == 4)) ||
              (r->kittype == 13 && r->special == 0))
            vdm_NASLib_AddScalarPoints(lib, n, nodes);
          if (r->kittype == 1 && sh == 3 && mi == 3 && mj == 3 && nodes[8] == 0) {
            mj = 0;  // the nine-node form without its centre
          } else if (corners &&
                     std::all_of(nodes + corners, nodes + n, [](int id) { return id <= 0; })) {
            mi = 2;  // the linear element, as compacting the ordered list makes it
          } else if (r->order) {
            vdm_ConnOrderPermute(lib->frame.connorder, n, sh, r->order, nodes);
          }
        }
        if (failed) break;
        const int before = lib->frame.numelem;
        if (!GeomDefElem(lib, row, eid, mid, pid, sh, mi, mj, mk, nodes, plain ? run : nullptr)) {
          failed = true;
          break;
        }
        if (lib->frame.numelem > before &&
            GeomElemData(lib, row, *r, lib->frame.numelem, *e, words, nnode)) {
          GeomSetError(lib, "Element data");
          failed = true;
          break;
        }
        if (ends.patch && lib->frame.numelem > before) {
          vdm_NASFil_SetEndTopology(lib->frame.connect, lib->frame.numelem, 0, ends.sizeA, 0,
                                    ends.sizeB, ends.endA, ends.endB);
          lib->haveweld = 1;
          if (ends.endA || ends.endB) lib->haveweldends = 1;
        }
        if ((r->code == 559 || r->code == 564) && (lib->flavour != 7 || lib->version < 6.0f) &&
            status == 0) {
          // a word after the entry that is no element id belongs to it
          int next = 0, m = 0, st = 0;
          vdm_NASLibioPeekData(lib->io, &next, 1, &m, &st);
          if (m == 1 && (next < 1 || next > 499999999)) {
            if (GeomRead(lib, e, 1) < 0) {
              failed = true;
              break;
            }
            status = e->status;
            lib->elemstate2 = 1;
          }
        }
      }
      const bool gathered = kindrun.count > 0;
      kindrun.Flush();
      if (!failed && gathered && vis_ConnectError(lib->frame.connect)) {
        GeomSetError(lib, "Improper element");
        failed = true;
      }
    }
    if (failed) break;
    const int s = GeomSkipRecord(lib, status);
    if (s < 0) {
      failed = true;
      break;
    }
    if (s == 2) break;
  }
  // The surfaces on sides of other elements come last.
  for (const GeomDeferredSide& d : sides) {
    if (failed) break;
    int sh = 0, mi = 0, mj = 0, mk = 0, nodes[kGeomMaxNodes] = {};
    if (vdm_NASFil_SideTopology(lib->frame.connect, 0, d.eid2, d.side, &sh, &mi, &mj, &mk, nodes))
      continue;  // no such element or side
    if (!GeomDefElem(lib, d.row, d.eid, 0, 0, sh, mi, mj, mk, nodes)) failed = true;
  }
  if (failed) *error = 1;
  delete e;
}

int vdm_NASLib_AddSuperElements(vdm_NASLib* lib)
{
  static const int row = 97;
  for (auto& [seid, ids] : lib->senodes) {
    if (ids.empty()) continue;
    const int index = lib->frame.numelem + 1;
    if (vdm_NASFil_DefElem(lib->frame.connect, index, row, seid, 0, 0, 0, int(ids.size()), 0, 0,
                           ids.data()))
      return SYS_ERROR_MEMORY;
    lib->frame.numelem = index;
    // no result table names it: the element ids stay free for the others
    vis_IdTranSetId(lib->elemidtran, index, 0);
    vis_IdTranSetId(lib->elemidtran2, index, 0);
    lib->seelem[seid] = index;
    if (!vdm_NASLibPropTables(lib)) return SYS_ERROR_MEMORY;
    if (const int code =
            vdm_NASFil_PropSUPER(lib->propdict, lib->propvalues, lib->frame.connect, seid))
      return code;
  }
  return 0;
}

void vdm_NASLib_PlaceExtSuper(vdm_NASLib* lib)
{
  vdm_NASLib* parent = lib->parent;
  if (!parent || !parent->frame.connect || !lib->frame.connect) return;
  const std::vector<int>& place = parent->seplace;
  size_t at = place.size();
  for (size_t k = 0; k + 7 <= place.size(); k += 7)
    if (place[k] == lib->seidself) {
      at = k;
      break;
    }
  if (at == place.size()) return;
  const auto elem = parent->seelem.find(lib->seidself);
  if (elem == parent->seelem.end()) return;
  // the three points of the superelement here and in the parent
  double own[9], there[9];
  for (int k = 0; k < 3; ++k) {
    int mine = 0, theirs = 0;
    vis_IdTranIndex(lib->nodeidtran, place[at + 1 + size_t(k)], &mine);
    vis_IdTranIndex(parent->nodeidtran, place[at + 4 + size_t(k)], &theirs);
    if (mine <= 0 || mine > lib->frame.numnode || theirs <= 0 || theirs > parent->frame.numnode)
      return;
    vis_ConnectCoordsdv(lib->frame.connect, 1, &mine, own + 3 * k);
    vis_ConnectCoordsdv(parent->frame.connect, 1, &theirs, there + 3 * k);
  }
  double shift[3], a[9] = {}, b[9] = {}, rot[9];
  for (int k = 0; k < 3; ++k) shift[k] = there[k] - own[k];
  int flag = 0;
  vis_TriadPointsdv(a, 0, own, own + 3, own + 6, &flag);
  vis_TriadPointsdv(b, 0, there, there + 3, there + 6, &flag);
  // the rotation takes each axis of the first triad to that of the second
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 3; ++k) sum += b[3 * k + i] * a[3 * k + j];
      rot[3 * i + j] = sum;
    }
  int index = elem->second, pid = 0;
  vis_ConnectElemAssoc(parent->frame.connect, VIS_PROPID, 1, &index, &pid);
  void* prop = nullptr;
  if (parent->eprops) vsy_HashTableLookup(parent->eprops, pid, &prop);
  if (!prop) return;
  vis_EPropSetValuedv(static_cast<vis_EProp*>(prop), 127, shift);
  // the property's origin holds three numbers: the first location point
  vis_EPropSetValuedv(static_cast<vis_EProp*>(prop), 128, own);
  vis_EPropSetValuedv(static_cast<vis_EProp*>(prop), 129, rot);
}

void vdm_NASLibReadCSTM(vdm_NASLib* lib, const int trailer[7], int* error)
{
  *error = 0;
  lib->csysread = 1;
  GeomEntry* e = new GeomEntry;
  bool failed = false, found = true;
  int status = 0;
  if (trailer[3] == 0 && trailer[4] == 0) {
    // one entry of 14 words a system
    while (status == 0) {
      const int r = GeomRead(lib, e, 14);
      if (r < 0) {
        failed = true;
        break;
      }
      status = e->status;
      if (!r) {
        if (e->count == 4) found = false;  // the rest of the table is not read
        break;
      }
      const int type = e->w[1];
      if (type >= 4 && type <= 8) continue;
      double v[12];
      GeomReals(lib, *e, 2, 12, 1, v);
      GeomDefSystem(lib, e->w[0], type, v);
    }
  } else if (trailer[5] == 12 * trailer[2] && trailer[6] == 0 && trailer[2] > 0) {
    const int n = trailer[2];
    int precision = trailer[4] == 2 ? 2 : 1;
    // the index record: id, type, a word, the 1-based place of the reals
    std::vector<int> index;
    for (int k = 0; k < n && status == 0; ++k) {
      const int r = GeomRead(lib, e, 4);
      if (r < 0) failed = true;
      status = e->status;
      if (r <= 0) break;
      index.insert(index.end(), e->w, e->w + 4);
    }
    int s = failed ? -1 : GeomSkipRecord(lib, status);
    status = s;
    if (s == 1) {
      int64_t start = 0;
      vdm_NASLibioTell(lib->io, &start);
      for (int pass = 0; pass < 2 && !failed; ++pass) {
        const int each = lib->word64 ? 12 : 12 * precision;
        std::vector<double> reals;
        status = 0;
        for (size_t k = 0; k < index.size() / 4 && status == 0; ++k) {
          const int r = GeomRead(lib, e, each);
          if (r < 0) failed = true;
          status = e->status;
          if (r <= 0) break;
          double v[12];
          GeomReals(lib, *e, 0, 12, lib->word64 ? 1 : precision, v);
          reals.insert(reals.end(), v, v + 12);
        }
        if (failed) break;
        bool redo = false;
        if (pass == 0 && precision == 1 && !lib->word64 && reals.size() >= 12)
          for (int k = 3; k < 12; ++k)
            if (reals[size_t(k)] < -1.0 || reals[size_t(k)] > 1.0) redo = true;
        if (redo) {
          // the singles were the halves of doubles
          precision = 2;
          vdm_NASLibioSeek(lib->io, start);
          continue;
        }
        for (size_t k = 0; k * 4 < index.size(); ++k) {
          // each system's reals start at the 1-based place its index entry
          // gives; a place outside the reals read leaves the system out
          const int64_t place = int64_t(index[k * 4 + 3]) - 1;
          if (place < 0 || place + 12 > int64_t(reals.size())) continue;
          GeomDefSystem(lib, index[k * 4], index[k * 4 + 1], &reals[size_t(place)]);
        }
        status = e->status;
        break;
      }
    }
    if (!failed && status != 2) {
      s = GeomSkipRecord(lib, status);
      if (s < 0) failed = true;
      status = s;
    }
  }
  if (failed) {
    *error = 1;
  } else {
    const bool read = GeomSkipBlock(lib, status);
    if (!read) *error = 1;
    if (found && read) lib->csysfound = 1;
  }
  delete e;
}

void vdm_NASLibReadGPL(vdm_NASLib* lib, int* error)
{
  *error = 0;
  GeomEntry* e = new GeomEntry;
  const bool over = lib->gridsource == 1 || lib->gridsource == 3;
  int count = 0, status = 0;
  bool failed = false;
  while (status == 0) {
    const int r = GeomRead(lib, e, 1);
    if (r < 0) failed = true;
    status = e->status;
    if (r <= 0) break;
    int id = 0;
    if (!GeomId(lib, *e, 0, &id)) {
      failed = true;
      break;
    }
    if (id <= 0) {
      GeomSetError(lib, "Improper Id");
      failed = true;
      break;
    }
    ++count;
    if (over) continue;
    vis_IdTranSetId(lib->nodeidtran, count, id);
    if (lib->gridsource == 0) {
      static const double origin[3] = {0.0, 0.0, 0.0};
      vis_ConnectSetCoordsdv(lib->frame.connect, count, origin);
    }
    vis_ConnectSetNodeAssoc(lib->frame.connect, VIS_USERID, count, id);
  }
  // the pairs of the next record and the rest of the block
  if (!failed && !GeomSkipBlock(lib, status)) failed = true;
  if (failed) {
    *error = 1;
  } else if (!over) {
    if (count > lib->frame.numnode) lib->frame.numnode = count;
    lib->gridsource = lib->gridsource == 2 || lib->gridsource == 4 ? 3 : 2;
  }
  delete e;
}

void vdm_NASLibReadGPDT(vdm_NASLib* lib, const int trailer[7], int* error)
{
  *error = 0;
  lib->csysread = 1;
  GeomEntry* e = new GeomEntry;
  const bool over = lib->gridsource == 1 || lib->gridsource == 3;
  bool dbl = trailer[2] == 10 && trailer[4] == 2;
  int entry = dbl ? 10 : 7, status = 0;
  bool failed = false, checked = dbl || lib->word64;
  int entries = 0;
  while (status == 0) {
    const int r = GeomRead(lib, e, entry);
    if (r < 0) failed = true;
    status = e->status;
    if (r <= 0) break;
    if (!checked) {
      checked = true;
      int next[3] = {}, m = 0, st = 0;
      vdm_NASLibioPeekData(lib->io, next, 3, &m, &st);
      auto out = [](int v, int low) { return v < low || v >= 500000000; };
      if (out(e->w[5], -1) || out(e->w[6], 0) || (m > 0 && out(next[0], 1)) ||
          (m > 1 && out(next[1], -1))) {
        // the coordinates were doubles: three more words complete the entry
        int keep[7];
        std::memcpy(keep, e->w, sizeof keep);
        const int r3 = GeomRead(lib, e, 3);
        if (r3 < 0) failed = true;
        status = e->status;
        if (r3 <= 0) break;
        const int extra[3] = {e->w[0], e->w[1], e->w[2]};
        std::memcpy(e->w, keep, sizeof keep);
        std::memcpy(e->w + 7, extra, sizeof extra);
        dbl = true;
        entry = 10;
      }
    }
    if (over) continue;
    const int index = e->w[0];
    ++entries;
    if (index < 1 || index > lib->frame.numnode + entries) {
      GeomSetError(lib, "Improper Id");
      failed = true;
      break;
    }
    int cp = e->w[1], kind = 1;
    if (cp == -1) cp = 0, kind = 2;
    double xyz[3];
    if (dbl && !lib->word64) {
      std::memcpy(xyz, &e->w[2], sizeof xyz);
      vdm_NASLibSwapDoubles(lib, xyz, 3);
    } else {
      GeomReals(lib, *e, 2, 3, 1, xyz);
    }
    const int at = dbl && !lib->word64 ? 8 : 5;
    int cd = e->w[at];
    const int ps = e->w[at + 1];
    if (cd == -1) cd = 0, kind = 2;
    vis_ConnectSetCoordsdv(lib->frame.connect, index, xyz);
    vis_ConnectSetNodeAssoc(lib->frame.connect, 0, index, kind);
    if (cp > 0) vis_ConnectSetNodeAssoc(lib->frame.connect, 9, index, cp);
    vis_ConnectSetNodeAssoc(lib->frame.connect, 4, index, cd);
    vis_ConnectSetNodeAssoc(lib->frame.connect, 7, index, ps);
    if (cd > 0) lib->nodesys = 1;
    if (index > lib->frame.numnode) lib->frame.numnode = index;
  }
  if (!failed && !GeomSkipBlock(lib, status)) failed = true;
  if (failed)
    *error = 1;
  else if (!over)
    lib->gridsource = lib->gridsource == 2 ? 3 : 4;
  delete e;
}

void vdm_NASLibReadBGPDT(vdm_NASLib* lib, const int trailer[7], int* error)
{
  *error = 0;
  GeomEntry* e = new GeomEntry;
  const bool over = lib->gridsource == 1 || lib->gridsource == 3;
  const int layout = trailer[4] == 1 ? 1 : trailer[4] == 2 ? 2 : 0;
  const int entry = layout == 1 ? 9 : layout == 2 ? 12 : 4;
  int count = 0, status = 0;
  bool failed = false;
  while (status == 0) {
    const int r = GeomRead(lib, e, entry);
    if (r < 0) failed = true;
    status = e->status;
    if (r <= 0) break;
    ++count;
    if (over) continue;
    int cd = e->w[0], kind = 1, id = 0;
    if (cd == -1) cd = 0, kind = 2;
    if (layout && !GeomId(lib, *e, 2, &id)) {
      failed = true;
      break;
    }
    double xyz[3];
    if (layout == 2 && !lib->word64) {
      std::memcpy(xyz, &e->w[6], sizeof xyz);
      vdm_NASLibSwapDoubles(lib, xyz, 3);
    } else {
      // the reals of 8-byte files through the reader's real access too
      GeomReals(lib, *e, layout ? 6 : 1, 3, 1, xyz);
    }
    if (id) vis_IdTranSetId(lib->nodeidtran, count, id);
    vis_ConnectSetCoordsdv(lib->frame.connect, count, xyz);
    vis_ConnectSetNodeAssoc(lib->frame.connect, 0, count, kind);
    vis_ConnectSetNodeAssoc(lib->frame.connect, 4, count, cd);
    if (id) vis_ConnectSetNodeAssoc(lib->frame.connect, VIS_USERID, count, id);
  }
  if (!failed && !GeomSkipBlock(lib, status)) failed = true;
  if (failed) {
    *error = 1;
  } else if (!over) {
    if (count > lib->frame.numnode) lib->frame.numnode = count;
    lib->gridsource = layout || lib->gridsource != 0 ? 3 : 2;
  }
  delete e;
}

}  // extern "C"
