// The reading passes of a Fluent file: the first learns the declared counts, the byte order
// and the version and checks every face; the second builds the nodes, the cells and the
// faces; then the cells are assembled from their faces and the zones become sets.
#include "vdm/vdm_FLUENTLib_p.h"

#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_MeshDataset.h"
#include "vdm/vdm_ModelDataset.h"
#include "vdm/vdm_ModelTables.h"
#include "vdm/vdm_PropData.h"
#include "vdm/vdm_SetData.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_GProp.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_IdTran_p.h"
#include "vis/vis_Shape.h"
#include "vis/vis_Shape_p.h"
#include "vis/vis_Units.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_HashTable_p.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <type_traits>

namespace {

constexpr int kMaxFaceNodes = 1024;
// Nodes or faces read at a time.
constexpr int kFluItems = 4096;

// Cell element type -> kit shape (uniform zones; 7 is a polyhedron).
int FluCellShape(int type, bool mixed, int twod)
{
  switch (type) {
    case 1:
      return 2;
    case 2:
      return 4;
    case 3:
      return 3;
    case 4:
      return 7;
    case 5:
      return 5;
    case 6:
      return 6;
    case 7:
      return mixed && twod ? 8 : 9;
    case 0:
      return mixed ? (twod ? 8 : 9) : 0;
    default:
      return 0;
  }
}

// Zone type -> default set name and the kind code its set carries (vis_IdTranSetSpec).
struct FluZoneName {
  int type;
  const char* name;
  int spec;
};
constexpr FluZoneName kZoneNames[] = {
    {2, "interior", 2},
    {3, "wall", 3},
    {4, "pressure-inlet", 4},
    {5, "pressure-outlet", 5},
    {7, "symmetry", 7},
    {8, "periodic-shadow", 8},
    {9, "pressure-far-field", 9},
    {10, "velocity-inlet", 10},
    {12, "periodic", 11},
    {14, "fan", 12},
    {20, "mass-flow-inlet", 13},
    {24, "interface", 14},
    {31, "parent", 15},
    {36, "outflow", 16},
    {37, "axis", 17},
};

const FluZoneName* FluZoneRow(int type)
{
  for (const FluZoneName& z : kZoneNames)
    if (z.type == type) return &z;
  return nullptr;
}

int FluZoneSpec(int type)
{
  const FluZoneName* z = FluZoneRow(type);
  return z ? z->spec : 0;
}

// Bytes the file can hold at most once decompressed: its size, or a deflate stream's largest
// expansion of it. Counts read from the file are held against this before anything is sized
// from them.
int64_t FluByteBudget(const char* name)
{
  struct stat st {};
  std::string path = name;
  if (stat(path.c_str(), &st) != 0) {
    path += ".gz";
    if (stat(path.c_str(), &st) != 0) return 0;
  }
  int64_t size = int64_t(st.st_size);
  unsigned char magic[2] = {0, 0};
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    if (std::fread(magic, 1, 2, f) != 2) magic[0] = 0;
    std::fclose(f);
  }
  if (magic[0] == 0x1f && magic[1] == 0x8b) size *= 1100;
  return size;
}

// The opening of the section at column at of the line, as a refusal names it: its id and
// header list as written, up to where the header closes (or the line ends, or text no
// longer printable starts), closed again; a long one is cut.
std::string FluSectionHead(const char* line, int at)
{
  constexpr size_t kLongest = 80;
  std::string head;
  if (!line || at < 0 || int(std::strlen(line)) <= at) return head;
  int depth = 0;
  bool header = false;
  for (const char* c = line + at; *c && head.size() < kLongest; ++c) {
    if (*c < ' ' || *c > '~') break;
    head += *c;
    if (*c == '(') header = ++depth >= 2 || header;
    if (*c == ')' && (--depth == 0 || (header && depth == 1))) break;
  }
  while (!head.empty() && head.back() == ' ') head.pop_back();
  if (head.size() >= kLongest) head += " ...";
  for (; depth > 0; --depth) head += ')';
  return head;
}

// Why a section of items first ... last is refused: they are not a run within the count
// declared.
std::string FluOutsideCount(int first, int last, int count, const char* kind)
{
  return ": " + std::string(kind) + " " + std::to_string(first) + " to " + std::to_string(last) +
         " where " + std::to_string(count) + " are declared";
}

// Items first ... last of width values each, read many at a time: take(item, count, values)
// gets each run of whole items and answers false to stop. An item cut short ends the reading
// with an IO error, after the whole items before it were taken.
template <typename T, typename Take>
void FluReadItems(vdm_FLUENTLibReader& r, int first, int last, int width, Take take)
{
  std::vector<T> batch(size_t(std::min(kFluItems, last - first + 1)) * size_t(width));
  for (int i = first; i <= last;) {
    const int k = std::min(kFluItems, last - i + 1);
    int st = 1;
    int got = 0;
    if constexpr (std::is_same_v<T, int>)
      got = vdm_FLUENTLibioReadInts(r.io, batch.data(), k * width, &st);
    else
      got = vdm_FLUENTLibioReadReals(r.io, batch.data(), k * width, &st);
    r.Track(st);
    const int whole = got == k * width ? k : got / width;
    if (whole > 0 && !take(i, whole, batch.data())) return;
    i += whole;
    if (whole < k) return r.Fail(SYS_ERROR_FORMAT, "IO error");
  }
}

}  // namespace

void vdm_FLUENTLibReader::AddZone(int kind, int zone, int first, int last, int type)
{
  vdm_FLUENTLibZone z;
  z.kind = kind;
  z.id = zone;
  z.first = first;
  z.last = last;
  z.type = type;
  z.at = sectionat;
  z.head = sectionhead;
  s->zones.push_back(z);
}

void vdm_FLUENTLibReader::Comment()
{
  char text[256] = "";
  int st = 0;
  vdm_FLUENTLibioReadString(io, text, &st);
  char line[VDM_LIBFRAME_TEXT + 16];
  std::snprintf(line, sizeof line, "pass %d %s", pass, text);
  vdm_LibFrameSetText(&p->frame, line);
  if (vdm_LibFrameProgress(&p->frame)) {
    stop = true;
    return;
  }
  if (pass == 1) {
    if (std::strstr(text, "fluent")) {
      // The version keeps the text's first characters, as many as it holds before its
      // terminator; a shorter text leaves zeros after its own.
      std::memset(s->version, 0, sizeof s->version);
      std::memcpy(s->version, text, strnlen(text, sizeof s->version - 1));
      vis_GPropSetValuec(s->gprop, 6, s->version);
    }
    return;
  }
  const char* comma = std::strchr(text, ',');
  s->comment = comma ? std::string(text, size_t(comma - text)) : std::string();
}

void vdm_FLUENTLibReader::Dimension()
{
  int d = 0;
  if (!Int(&d)) return;
  if (s->lent) {
    if (d != s->dimension) Fail(SYS_ERROR_OPERATION, "Incompatible dimensions");
    return;
  }
  if (d != 2 && d != 3) return Fail(SYS_ERROR_FORMAT, "Bad dimension");
  s->dimension = d;
  s->twod = d == 2 ? 2 : 0;
  vis_ConnectSetDimension(c, d);
}

void vdm_FLUENTLibReader::Machine()
{
  int v[2] = {0, 0}, n = 0;
  if (!Header(false, v, 2, &n) || n < 2) return;
  vdm_FLUENTLibioSetParami(io, 1, v[1] == 1 ? 1 : 0);
}

void vdm_FLUENTLibReader::Nodes()
{
  int h[5] = {0, 0, 0, 0, 0}, n = 0;
  if (!Header(true, h, 5, &n) || n < 3) return;
  const int zone = h[0], first = h[1], last = h[2];
  nobody = zone == 0;
  if (zone == 0) {
    if (s->lent) {
      if (last != p->frame.numnode) Fail(SYS_ERROR_OPERATION, "Incompatible number of nodes");
      return;
    }
    if (last < 0) return FailFace(0);
    if (int64_t(last) > budget / 4) return FailCount(10, last, "nodes");
    // A count below the nodes read before leaves them without a place in the mesh.
    if (last < maxnode)
      return FailFaceAt(0, Place(),
                        ": it declares " + std::to_string(last) + " nodes where " +
                            std::to_string(maxnode) + " were read");
    p->frame.numnode = last;
    return;
  }
  if (first < 1 || last < first || last > p->frame.numnode)
    return FailFaceAt(0, Place(), FluOutsideCount(first, last, p->frame.numnode, "nodes"));
  if (!Body(false)) return;
  const int nd = s->dimension == 3 ? 3 : 2;
  // Plane nodes lie at z = 0.
  std::vector<double> xyz(nd == 3 ? 0 : size_t(std::min(kFluItems, last - first + 1)) * 3);
  FluReadItems<double>(*this, first, last, nd, [&](int from, int count, const double* v) {
    for (int q = 0; nd != 3 && q < count; ++q) {
      xyz[size_t(q) * 3] = v[size_t(q) * 2];
      xyz[size_t(q) * 3 + 1] = v[size_t(q) * 2 + 1];
      xyz[size_t(q) * 3 + 2] = 0;
    }
    vis_connect::SetCoordsRun(c, from, count, nd == 3 ? v : xyz.data());
    return true;
  });
  if (Failed()) return;
  maxnode = std::max(maxnode, last);
}

void vdm_FLUENTLibReader::Cells()
{
  int h[5] = {0, 0, 0, 0, 0}, n = 0;
  if (!Header(true, h, 5, &n) || n < 4) return;
  const int zone = h[0], first = h[1], last = h[2], type = h[3];
  nobody = zone == 0 || (n >= 5 && h[4] != 0);
  if (zone == 0) {
    // The arrays of pass 2 are sized from the count pass 1 kept.
    if (pass == 2) return;
    if (last < 0) return FailFace(0);
    if (int64_t(last) > budget / 4) return FailCount(12, last, "cells");
    s->numcells = last;
    // The counts per cell start again, made when a face is first read.
    s->cellfaces.clear();
    s->slotsum.clear();
    // Faces passed over before were not held against this count.
    if (facesskipped) rescan = true;
    cellsdeclared = true;
    return;
  }
  if (pass == 1) {
    // Polygons and polyhedra are sized from the faces pass 1 counts, so from here on every
    // face is read, and faces passed over before are read again.
    const int etype = n >= 5 ? h[4] : (s->twod ? 1 : 2);
    if (etype == 0 || etype == 7) {
      countfaces = true;
      if (facesskipped) rescan = true;
    }
    return;
  }
  if (first < 1 || last < first || last > s->numcells)
    return FailFaceAt(0, Place(), FluOutsideCount(first, last, s->numcells, "cells"));
  const int etype = n >= 5 ? h[4] : (s->twod ? 1 : 2);
  const bool mixed = etype == 0;
  if (mixed && !Body(true)) return;
  if (type == 32) {
    for (int i = first; i <= last; ++i) {
      int t = 0;
      if (mixed && !Int(&t)) return Fail(SYS_ERROR_FORMAT, "IO error");
      s->inactive[size_t(i)] = 1;
    }
    return;
  }
  AddZone(4, zone, first, last, type);
  const int spec = type == 17 ? 0 : 1;
  // The values every cell of the zone shares go to the elements made, as runs, also when
  // the section stops early.
  const int e0 = p->frame.numelem + 1;
  const auto shared = [&] {
    const int count = p->frame.numelem - e0 + 1;
    vis_connect::SetElemAssocRun(c, VIS_FEATYPE, e0, count, 1);
    vis_connect::SetElemAssocRun(c, VIS_PARTID, e0, count, zone);
    vis_connect::SetElemAssocRun(c, 12, e0, count, spec);
    if (s->twod) vis_connect::SetElemAssocRun(c, 25, e0, count, 2);
  };
  for (int i = first; i <= last; ++i) {
    int t = etype;
    if (mixed && !Int(&t)) return shared(), Fail(SYS_ERROR_FORMAT, "IO error");
    const int shape = FluCellShape(t, mixed, s->twod);
    if (shape == 0) return shared(), FailFace(0);
    const int e = ++p->frame.numelem;
    int maxi = 0;
    if (shape == 8 && size_t(i) < s->cellfaces.size()) maxi = s->cellfaces[size_t(i)] + 1;
    if (shape == 9 && size_t(i) < s->slotsum.size())
      maxi = int(std::min<int64_t>(s->slotsum[size_t(i)], 1 << 30));
    vis_ConnectSetTopology(c, e, shape, maxi, 0, 0);
    s->cellmap[size_t(i)] = e;
    vis_ConnectSetElemAssoc(c, VIS_USERID, e, i);
  }
  shared();
}

void vdm_FLUENTLibReader::Faces()
{
  int h[5] = {0, 0, 0, 0, 0}, n = 0;
  if (!Header(true, h, 5, &n) || n < 4) return;
  const int zone = h[0], first = h[1], last = h[2], type = h[3];
  nobody = zone == 0;
  if (zone == 0) {
    if (pass == 2) return;
    if (last < 0) return FailFace(last);
    if (int64_t(last) > budget / 4) return FailCount(13, last, "faces");
    s->numfaces = last;
    return;
  }
  const int ftype = n >= 5 ? h[4] : 0;
  if (first < 1 || last < first || last > s->numfaces)
    return FailFaceAt(first, Place(), FluOutsideCount(first, last, s->numfaces, "faces"));
  if (!Body(true)) return;
  if (pass == 2) {
    AddZone(3, zone, first, last, type);
    const int nn = ftype != 0 && ftype != 5 ? ftype : -1;
    s->faceruns.push_back({s->facesread + 1, type, zone, first, nn, int64_t(s->facenodes.size()),
                           int64_t(s->faceends.size()), sectionat});
  }
  // Why a face naming cells c0 and c1 is refused: cells must lie within the declared count;
  // a cell before any declaration cannot.
  const auto cellsWrong = [&](int c0, int c1) {
    const int cell = c0 < 0 || c0 > s->numcells ? c0 : c1;
    return ": its cell " + std::to_string(cell) + " is none of the " + std::to_string(s->numcells) +
           " cells declared";
  };
  // A face of a run read at once, named where it stands rather than where the run ends.
  const auto failRunFace = [&](int f, const std::string& why) {
    FailFaceAt(f, FacePlace(sectionat, sectionhead, ftype, f - first), why);
  };
  // Face f of nn nodes: its nodes and then its two cells; false after the report.
  const auto face = [&](int f, int nn, const int* nodes) {
    const int c0 = nodes[nn], c1 = nodes[nn + 1];
    if (c0 < 0 || c1 < 0 || c0 > s->numcells || c1 > s->numcells)
      return FailFaceAt(f, Place(), cellsWrong(c0, c1)), false;
    if (pass == 1) {
      ++facesscanned;
      ++faceendsscanned;
      facenodesscanned += nn;
      if (nn > 0)
        for (int cell : {c0, c1})
          if (cell) {
            s->cellfaces[size_t(cell)] += 1;
            s->slotsum[size_t(cell)] += nn + 1;
          }
      return true;
    }
    const int index = ++s->facesread;
    s->cell0.push_back(c0);
    s->cell1.push_back(c1);
    // Room for the lists was reserved by the first pass: node by node costs no range insert.
    for (int k = 0; k < nn; ++k) {
      s->facenodes.push_back(nodes[k]);
      lownode = std::min(lownode, nodes[k]);
      highnode = std::max(highnode, nodes[k]);
    }
    s->faceends.push_back(int64_t(s->facenodes.size()));
    s->faceindex[size_t(f)] = index;
    return true;
  };
  // Pass 2's faces k at a time, all of nn nodes, from first on: the same lists as face
  // by face, each list grown once; the faces before a bad one are kept.
  const auto faceRun = [&](int from, int nn, int k, const int* words) {
    const size_t w = size_t(nn) + 2;
    int good = 0;
    for (; good < k; ++good) {
      const int c0 = words[size_t(good) * w + size_t(nn)],
                c1 = words[size_t(good) * w + size_t(nn) + 1];
      if (c0 < 0 || c1 < 0 || c0 > s->numcells || c1 > s->numcells) break;
    }
    const size_t base = s->cell0.size(), nodebase = s->facenodes.size();
    for (auto* list : {&s->cell0, &s->cell1}) list->resize(base + size_t(good));
    s->facenodes.resize(nodebase + size_t(good) * size_t(nn));
    int* cell0 = s->cell0.data() + base;
    int* cell1 = s->cell1.data() + base;
    int* nodes = s->facenodes.data() + nodebase;
    int* index = s->faceindex.data();
    int read = s->facesread;
    int low = lownode, high = highnode;
    for (int q = 0; q < good; ++q) {
      const int* at = words + size_t(q) * w;
      const int f = from + q;
      cell0[q] = at[nn];
      cell1[q] = at[nn + 1];
      for (int m = 0; m < nn; ++m) {
        const int v = at[m];
        nodes[size_t(q) * size_t(nn) + size_t(m)] = v;
        low = std::min(low, v);
        high = std::max(high, v);
      }
      index[size_t(f)] = ++read;
    }
    lownode = low, highnode = high;
    s->facesread = read;
    if (good < k) {
      const int* at = words + size_t(good) * w;
      return failRunFace(from + good, cellsWrong(at[nn], at[nn + 1])), false;
    }
    return true;
  };
  // Pass 1's check and count of k faces of nn nodes from first on, as face by face.
  const auto faceScan = [&](int from, int nn, int k, const int* words) {
    const size_t w = size_t(nn) + 2;
    const int numcells = s->numcells;
    int* faces = s->cellfaces.data();
    int64_t* slots = s->slotsum.data();
    for (int q = 0; q < k; ++q) {
      const int c0 = words[size_t(q) * w + size_t(nn)], c1 = words[size_t(q) * w + size_t(nn) + 1];
      if (c0 < 0 || c1 < 0 || c0 > numcells || c1 > numcells)
        return failRunFace(from + q, cellsWrong(c0, c1)), false;
      ++facesscanned;
      facenodesscanned += nn;
      if (nn == 0) continue;
      for (const int cell : {c0, c1})
        if (cell) {
          faces[cell] += 1;
          slots[cell] += nn + 1;
        }
    }
    return true;
  };
  if (ftype != 0 && ftype != 5) {
    // Faces of one node count: read many at a time, each taken in turn as if read alone.
    if (ftype < 0 || ftype > kMaxFaceNodes) return FailFace(first);
    if (pass == 1 && SkipFaceBody(first, last, ftype)) return;
    CountFacesPerCell();
    FluReadItems<int>(*this, first, last, ftype + 2, [&](int from, int count, const int* v) {
      return pass == 2 ? faceRun(from, ftype, count, v) : faceScan(from, ftype, count, v);
    });
    return;
  }
  // A face's node count, then its nodes and its two cells, read together.
  CountFacesPerCell();
  int nodes[kMaxFaceNodes + 2];
  for (int f = first; f <= last; ++f) {
    int nn = ftype;
    if (!Int(&nn)) return Fail(SYS_ERROR_FORMAT, "IO error");
    if (nn < 0 || nn > kMaxFaceNodes) return FailFace(f);
    if (!Ints(nodes, nn + 2)) return Fail(SYS_ERROR_FORMAT, "IO error");
    if (!face(f, nn, nodes)) return;
  }
}

void vdm_FLUENTLibReader::CountFacesPerCell()
{
  // Made on the first face pass 1 reads: a case whose faces are all passed over needs none.
  if (pass == 1 && s->cellfaces.size() != size_t(s->numcells) + 1) {
    s->cellfaces.assign(size_t(s->numcells) + 1, 0);
    s->slotsum.assign(size_t(s->numcells) + 1, 0);
  }
}

bool vdm_FLUENTLibReader::SkipFaceBody(int first, int last, int nn)
{
  // Pass 1 wants only the counts of a binary run of one node count when no cell is sized
  // from its faces: pass 2 reads and checks every face against the same cell count. The
  // runs passed over must fit in the file before their counts size anything.
  if (!s->binary || countfaces || !cellsdeclared) return false;
  int order = -1;
  vdm_FLUENTLibioGetParami(io, 1, &order);
  const int64_t count = int64_t(last) - first + 1, words = count * (int64_t(nn) + 2);
  if (order == -1 || words >= INT32_MAX || skippedbytes + 4 * words > budget) return false;
  skippedbytes += 4 * words;
  facesscanned += count;
  facenodesscanned += count * nn;
  facesskipped = true;
  vdm_FLUENTLibioSkipValues(io, 1, int(words));
  return true;
}

void vdm_FLUENTLibReader::GridSize()
{
  int v[3] = {0, 0, 0}, n = 0;
  if (!Header(false, v, 3, &n) || n < 3) return Fail(SYS_ERROR_FORMAT, "");
  if (v[2] != p->frame.numnode) Fail(SYS_ERROR_OPERATION, "Incompatible grid size");
}

void vdm_FLUENTLibReader::FaceTree()
{
  int h[4] = {0, 0, 0, 0}, n = 0;
  if (!Header(true, h, 4, &n) || n < 2) return;
  if (!Body(true)) return;
  for (int parentface = h[0]; parentface <= h[1]; ++parentface) {
    int kids = 0;
    // Kid counts are decimal in text bodies.
    if (textmode) vdm_FLUENTLibioSetMode(io, 1);
    const bool ok = Int(&kids);
    if (textmode) vdm_FLUENTLibioSetMode(io, 2);
    if (!ok || kids < 0) return;
    for (int k = 0; k < kids; ++k) {
      int kid = 0;
      if (!Int(&kid)) return;
      if (kid < 1 || kid > s->numfaces) return FailFace(kid);
      // Kept by face number: the tree may come before the faces it names.
      if (s->parent.empty()) s->parent.assign(size_t(s->numfaces) + 1, 0);
      s->parent[size_t(kid)] = parentface;
    }
  }
}

void vdm_FLUENTLibReader::Partners()
{
  int h[3] = {0, 0, 0}, n = 0;
  if (!Header(false, h, 3, &n) || n < 3) return;
  if (!Body(true)) return;
  for (int i = 0; i < h[2]; ++i) {
    int a = 0, b = 0;
    if (!Int(&a) || !Int(&b)) return;
    for (int f : {a, b})
      if (f < 1 || f > s->numfaces) return FailFace(f);
    if (s->partner.empty()) s->partner.assign(size_t(s->numfaces) + 1, 0);
    s->partner[size_t(a)] = b;
  }
}

void vdm_FLUENTLibReader::ZoneName()
{
  Mode(1);
  if (!Enter()) return;
  int id = 0;
  char type[256] = "", name[256] = "";
  int st = 0;
  if (!Int(&id)) return;
  vdm_FLUENTLibioReadString(io, type, &st);
  Track(st);
  if (st != 1 && st != 6) return;
  vdm_FLUENTLibioReadString(io, name, &st);
  Track(st);
  if (st != 1 && st != 6) return;
  for (vdm_FLUENTLibZone& z : s->zones)
    if (z.id == id) z.name = name;
}

void vdm_FLUENTLibReader::Data(int64_t pos, int sid)
{
  int h[7] = {0, 0, 0, 0, 0, 0, 0}, n = 0;
  if (!Header(false, h, 7, &n) || n < 7) return;
  vdm_FLUENTLib_DataSection(p, pos, sid, h);
  if (!s->binary) return;
  // A binary body is passed over by seeking, once its values told the byte order.
  if (!Body(false)) return;
  const int64_t count = int64_t(h[2] > 0 ? h[2] : 0) * int64_t(h[6] - h[5] + 1);
  int64_t done = 0;
  for (int order = -1; done < count; ++done) {
    vdm_FLUENTLibioGetParami(io, 1, &order);
    if (order != -1) break;
    double v = 0;
    if (!Real(&v)) return;
  }
  if (count - done > 0 && count - done < INT32_MAX)
    vdm_FLUENTLibioSkipValues(io, 0, int(count - done));
}

void vdm_FLUENTLibReader::FailCount(int section, int count, const char* kind)
{
  struct stat st {};
  const int64_t size = stat(s->filename, &st) == 0 ? int64_t(st.st_size) : -1;
  // A compressed file holds more than its bytes: its count is only said to be wrong.
  if (FailBadField() || size != budget) return FailFace(section == 13 ? count : 0);
  const std::string cause = "File ends early at byte " + std::to_string(size) + ": section " +
                            std::to_string(section) + " declares " + std::to_string(count) + " " +
                            kind;
  vdm_FLUENTLib_Fail(p, SYS_ERROR_FORMAT, cause.c_str());
  stop = true;
}

std::string vdm_FLUENTLibReader::EndCause() const
{
  struct stat st {};
  const int64_t size = stat(s->filename, &st) == 0 ? int64_t(st.st_size) : 0;
  std::string cause = "File ends early at byte " + std::to_string(size) + " inside section " +
                      std::to_string(s->fullid);
  // The sections of nodes, cells, faces and their trees and data name their zone first.
  const int sid = s->fullid % 1000;
  if (headread && (sid == 10 || sid == 12 || sid == 13 || sid == 58 || sid == 59 || sid == 300))
    cause += " (zone " + std::to_string(headzone) + ")";
  return cause;
}

std::string vdm_FLUENTLibReader::PlaceAt(int64_t line, int64_t byte, int64_t at,
                                         const std::string& head)
{
  if (head.empty()) return "";
  int64_t size = 0;
  const int64_t opening = vdm_FLUENTLibioLineAt(io, at, &size);
  std::string text = line ? ", line= " + std::to_string(line) : ", byte= " + std::to_string(byte);
  text += ", section " + head;
  if (line != opening) text += " of line " + std::to_string(opening);
  return text;
}

std::string vdm_FLUENTLibReader::Place()
{
  if (sectionhead.empty()) return "";
  int64_t line = 0, byte = 0;
  vdm_FLUENTLibioGetPlace(io, &line, &byte);
  return PlaceAt(line, byte, sectionat, sectionhead);
}

std::string vdm_FLUENTLibReader::SectionPlace(int64_t at, const std::string& head)
{
  int64_t size = 0;
  return PlaceAt(vdm_FLUENTLibioLineAt(io, at, &size), 0, at, head);
}

std::string vdm_FLUENTLibReader::FacePlace(int64_t at, const std::string& head, int nn, int skip)
{
  if (head.empty()) return "";
  // The section read again from its opening: its id, its header, its body's opening, and
  // the faces before this one as the passes read them.
  vdm_FLUENTLibioSetPos(io, at);
  vdm_FLUENTLibioSetMode(io, 1);
  int st = 1, id = 0, x = 0;
  vdm_FLUENTLibioEnterList(io, &st);
  if (st == 1) vdm_FLUENTLibioReadInt(io, &id, &st);
  vdm_FLUENTLibioSetMode(io, 2);
  if (st == 1) vdm_FLUENTLibioEnterList(io, &st);
  while (st == 1) vdm_FLUENTLibioReadInt(io, &x, &st);
  const int binary = id >= 3000 ? 4 : id >= 2000 ? 3 : 0;
  if (st == 5) {
    st = 1;
    vdm_FLUENTLibioSetMode(io, binary ? binary : 2);
    vdm_FLUENTLibioEnterList(io, &st);
  }
  std::vector<int> words(kMaxFaceNodes + 2);
  for (int i = 0; i < skip && st == 1; ++i) {
    int count = nn;
    if (count < 0) vdm_FLUENTLibioReadInt(io, &count, &st);
    if (st == 1 && count >= 0 && count <= kMaxFaceNodes)
      vdm_FLUENTLibioReadInts(io, words.data(), count + 2, &st);
    else
      st = 3;
  }
  if (st != 1) return SectionPlace(at, head);
  int64_t line = 0, byte = 0;
  // A text face stands on the line of its first value, read; a binary one starts at the
  // byte of it.
  if (!binary) vdm_FLUENTLibioReadInt(io, &x, &st);
  vdm_FLUENTLibioGetPlace(io, &line, &byte);
  if (st != 1) return SectionPlace(at, head);
  return PlaceAt(line, byte, at, head);
}

std::string vdm_FLUENTLibReader::EndPlace()
{
  int64_t size = 0, counted = 0;
  vdm_FLUENTLibioLineAt(io, INT64_MAX, &size);
  const int64_t line = size > 0 ? vdm_FLUENTLibioLineAt(io, size - 1, &counted) : 1;
  std::string text =
      "; the file ends at line " + std::to_string(line) + " (byte " + std::to_string(size) + ")";
  if (!endhead.empty()) {
    int64_t before = 0;
    text += " inside section " + endhead + " of line " +
            std::to_string(vdm_FLUENTLibioLineAt(io, endat, &before));
  }
  return text;
}

void vdm_FLUENTLibReader::Run()
{
  for (;;) {
    if (Failed()) return;
    int64_t pos = 0;
    vdm_FLUENTLibioGetPos(io, &pos);
    depth = 0;
    headread = false;
    Mode(1);
    int st = 0;
    vdm_FLUENTLibioEnterList(io, &st);
    // A stream failure at the end of the last section is that section's, not the next pass's.
    if (st != 1 && vdm_FLUENTLibioError(io)) return Fail(SYS_ERROR_FORMAT, "IO error");
    if (st != 1) {
      // A section left at the end of the file is kept for what the file then lacks.
      if (ended && endhead.empty()) endhead = sectionhead, endat = sectionat;
      sectionhead.clear();
      FailBadField();
      return;
    }
    {
      char* line = nullptr;
      int column = 0;
      vdm_FLUENTLibioGetLine(io, &line);
      vdm_FLUENTLibioGetLineStart(io, &sectionat, &column);
      sectionhead = FluSectionHead(line, column - 1);
    }
    depth = 1;
    int id = 0;
    section = -1;
    if (!Int(&id)) {
      // Anything but a section id after an opening parenthesis is not a Fluent file.
      return Fail(SYS_ERROR_FORMAT, "IO error");
    }
    s->fullid = id;
    section = id;
    // An opening alone on its line is named by its id.
    if (sectionhead == "()") sectionhead = "(" + std::to_string(id) + " ...)";
    s->binary = id >= 3000 ? 4 : id >= 2000 ? 3 : 0;
    const int sid = id % 1000;
    const bool own = !s->lent;
    // Sections without a handler in this pass are passed over whole.
    if (sid == 0) {
      Comment();
    } else if (pass == 1) {
      if (sid == 4) Machine();
      if (sid == 12 && own) Cells();
      if (sid == 13 && own) Faces();
    } else if (sid == 10) {
      if (own)
        Nodes();
      else
        vdm_FLUENTLib_NodePositions(p, pos);
    } else if (own || (sid != 12 && sid != 13 && sid != 59 && sid != 62)) {
      switch (sid) {
        case 2:
          Dimension();
          break;
        case 4:
          Machine();
          break;
        case 12:
          Cells();
          break;
        case 13:
          Faces();
          break;
        case 33:
          GridSize();
          break;
        case 37:
          CaseVariables();
          break;
        case 39:
          ZoneConditions();
          break;
        case 45:
          ZoneName();
          break;
        case 59:
          FaceTree();
          break;
        case 62:
          Partners();
          break;
        case 300:
        case 314:
          Data(pos, sid);
          break;
        default:
          break;
      }
    }
    // The settings are free text read where it reads as the values looked for: what does
    // not is passed over.
    if (sid == 37 || sid == 39) {
      vdm_BadField passedOver;
      vdm_FLUENTLibioTakeBadField(io, &passedOver);
    }
    if (stop) return;
    End();
    if (stop) return;
    if (vdm_FLUENTLibioError(io)) return Fail(SYS_ERROR_FORMAT, "IO error");
  }
}

namespace {

// The run of face indexes met in increasing order.
struct FluRunCursor {
  const std::vector<vdm_FLUENTLibState::FaceRun>& runs;
  size_t at = 0;
  const vdm_FLUENTLibState::FaceRun& Of(int index)
  {
    // A section that read no face leaves a run that the next one starts with.
    while (at + 1 < runs.size() && runs[at + 1].from <= index) ++at;
    return runs[at];
  }
  // The Fluent face number of face index index of the run.
  static int Number(const vdm_FLUENTLibState::FaceRun& run, int index)
  {
    return run.number + (index - run.from);
  }
};

int FluFaceKind(int nf)
{
  return nf == 2 ? 1 : nf == 3 ? 2 : nf == 4 ? 3 : 8;
}

// Every cell's node list from its faces: fixed shapes place the faces' nodes in the shape's
// order; polygons chain their edges; polyhedra keep each face loop, closed by its first node.
// Fixed shapes are assembled straight in the mesh's node-list store; polygons and polyhedra
// (and every cell of a mesh without such a store) in side lists first.
void FluAssemble(vdm_FLUENTLibReader& r)
{
  vdm_FLUENTLibState* s = r.s;
  vis_Connect* c = r.c;
  const int ne = r.p->frame.numelem;
  const bool instore = vis_connect::ListsInStore(c);
  // The shape and first order of an element; the store's shapes are read without a call.
  const auto topology = [c](int e, int* maxi) {
    int sh = 0, mj = 0, mk = 0;
    vis_ConnectTopology(c, e, &sh, maxi, &mj, &mk);
    return sh;
  };
  const auto shapeOf = [c, instore, &topology](int e) {
    int maxi = 0;
    return instore ? int(c->elemshap[e]) : topology(e, &maxi);
  };
  const auto sided = [instore](int sh) { return !instore || sh == 8 || sh == 9; };
  // Per element with a side list, side by side as the faces reach them: where its list
  // starts, its shape and how far its list is filled. None when every list is in the store.
  struct Slot {
    int64_t off;
    int shape, fill;
  };
  static const int corners[8] = {0, 2, 3, 4, 4, 5, 6, 8};
  bool anyside = !instore;
  // The shape every element has (-1 when they differ), so that faces need not look it up.
  int common = ne >= 1 && instore ? shapeOf(1) : -1;
  for (int e = 1; e <= ne && !anyside; ++e) {
    const int sh = shapeOf(e);
    anyside = sided(sh);
    if (sh != common) common = -1;
  }
  std::vector<Slot> slots(anyside ? size_t(ne) + 2 : 0, Slot{0, 0, 0});
  for (int e = 1; anyside && e <= ne; ++e) {
    int maxi = 0;
    const int sh = topology(e, &maxi);
    slots[size_t(e)].shape = sh;
    // Polygon slots hold their edges as pairs until chained.
    const int size = !sided(sh) ? 0
                     : sh == 8  ? 2 * std::max(maxi - 1, 0)
                     : sh == 9  ? maxi
                                : corners[sh & 7];
    slots[size_t(e) + 1].off = slots[size_t(e)].off + size;
  }
  std::vector<int> lists(anyside ? size_t(slots[size_t(ne) + 1].off) : 0, 0);
  std::vector<int> flipped(static_cast<size_t>(kMaxFaceNodes));
  // One bit per element whose fixed-shape list is complete: small enough to stay in cache,
  // so faces that come after need not reach the list.
  std::vector<uint64_t> done(size_t(ne) / 64 + 1, 0);
  // The arrays the faces are offered to, read once per face rather than per offer.
  const int numcells = s->numcells;
  const unsigned char* inactive = s->inactive.data();
  const int* cellmap = s->cellmap.data();
  Slot* slot = slots.data();
  int* all = lists.data();
  const int* cells0 = s->cell0.data();
  const int* cells1 = s->cell1.data();
  // The element of a face's cell, 0 for none: a cell out of range, inactive or unmapped.
  const auto elemOfCell = [&](int cell) {
    return cell < 1 || cell > numcells || inactive[size_t(cell)] ? 0 : cellmap[size_t(cell)];
  };
  // Without a face tree or partners every face of a cell is made of its nodes: a face
  // that reaches a complete cell without being one of its faces names a cell it does not
  // bound (a cell number written wrong), which would leave a node of the mesh out.
  const bool plain = s->partner.empty() && s->parent.empty();
  const auto foreign = [plain](const int* face, int nf, const int* list, int N) {
    if (!plain) return false;
    for (int k = 0; k < nf; ++k)
      if (std::find(list, list + N, face[k]) == list + N) return true;
    return false;
  };
  // A quadrilateral given to a hexahedron's list of eight, read backwards for its second
  // cell; the element's bit marks the list complete once every node is known.
  const auto hexAdd = [](const int* face, bool reversed, int* list, uint64_t& doneword,
                         uint64_t donebit) {
    if (reversed)
      vis_shape::HexAddFace(face[3], face[2], face[1], face[0], list);
    else
      vis_shape::HexAddFace(face[0], face[1], face[2], face[3], list);
    if (std::all_of(list, list + 8, [](int v) { return v >= 1; })) doneword |= donebit;
  };
  // Quadrilaterals given to a mesh of hexahedra only, with no face tree or partner to
  // change what a face gives: each face to its two cells with nothing looked up per face.
  const auto hexRun = [&](const vdm_FLUENTLibState::FaceRun& run, int from, int to,
                          const int* face) {
    for (int i = from; i <= to; ++i, face += 4)
      for (int side = 0; side < 2; ++side) {
        const int e = elemOfCell(side ? cells1[size_t(i)] : cells0[size_t(i)]);
        if (!e) continue;
        uint64_t& doneword = done[size_t(e) >> 6];
        const uint64_t donebit = uint64_t(1) << (e & 63);
        int N = 0;
        int* list = vis_connect::StoreList(c, e, &N);
        if (doneword & donebit) {
          if (foreign(face, 4, list, N))
            return r.FailFaceOfCell(FluRunCursor::Number(run, i), run.zone, e), false;
          continue;
        }
        if (N == 8) hexAdd(face, side == 1, list, doneword, donebit);
      }
    return true;
  };
  const bool hexonly = !anyside && common == 7 && plain;
  // Run by run: a run covers the faces up to where the next one starts.
  const std::vector<vdm_FLUENTLibState::FaceRun>& faceruns = s->faceruns;
  for (size_t k = 0; k < faceruns.size(); ++k) {
    const vdm_FLUENTLibState::FaceRun& run = faceruns[k];
    const int from = k == 0 ? 1 : run.from;
    const int to =
        k + 1 < faceruns.size() ? std::min(faceruns[k + 1].from - 1, s->facesread) : s->facesread;
    if (run.type >= 1000 || from > to) continue;
    if (hexonly && run.nn == 4) {
      int nf = 0;
      if (!hexRun(run, from, to, s->facenodes.data() + s->FaceStart(run, from, &nf))) return;
      continue;
    }
    for (int i = from; i <= to; ++i) {
      int nf = 0;
      const int* face = s->facenodes.data() + s->FaceStart(run, i, &nf);
      if (nf == 0) continue;
      int c0 = cells0[size_t(i)], c1 = cells1[size_t(i)];
      const size_t number = size_t(FluRunCursor::Number(run, i));
      if (number < s->partner.size() && s->partner[number]) continue;
      if (number < s->parent.size() && s->parent[number]) {
        const int pf = s->parent[number];
        const int pi = size_t(pf) < s->faceindex.size() ? s->faceindex[size_t(pf)] : 0;
        if (pi) {
          const int p0 = s->cell0[size_t(pi)], p1 = s->cell1[size_t(pi)];
          if (c0 && (c0 == p0 || c0 == p1)) c0 = 0;
          if (c1 && (c1 == p0 || c1 == p1)) c1 = 0;
        }
      }
      // The face goes to its first cell as read and to its second the other way round.
      for (int side = 0; side < 2; ++side) {
        const bool reversed = side == 1;
        const int e = elemOfCell(side ? c1 : c0);
        if (!e) continue;
        const int sh = anyside ? slot[size_t(e)].shape : common >= 0 ? common : shapeOf(e);
        const bool poly = sh == 8 || sh == 9;
        // A fixed shape's list once complete takes no more faces.
        uint64_t& doneword = done[size_t(e) >> 6];
        const uint64_t donebit = uint64_t(1) << (e & 63);
        int N = 0;
        int* list = nullptr;
        if (sided(sh)) {
          list = all + slot[size_t(e)].off;
          N = int(slot[size_t(e) + 1].off - slot[size_t(e)].off);
        } else {
          list = vis_connect::StoreList(c, e, &N);
        }
        if (!poly && (doneword & donebit)) {
          if (foreign(face, nf, list, N)) return r.FailFaceOfCell(int(number), run.zone, e);
          continue;
        }
        const auto complete = [list, N] {
          return N > 0 && list[N - 1] >= 1 &&
                 std::all_of(list, list + N, [](int v) { return v >= 1; });
        };
        if (sh == 7) {
          // A hexahedron takes quadrilaterals only.
          if (nf == 4 && N == 8) hexAdd(face, reversed, list, doneword, donebit);
          continue;
        }
        if (sh == 8) {
          int& at = slot[size_t(e)].fill;
          if (nf == 2 && at + 2 <= N) {
            list[at++] = face[reversed ? 1 : 0];
            list[at++] = face[reversed ? 0 : 1];
          }
          continue;
        }
        if (sh == 9) {
          int& at = slot[size_t(e)].fill;
          if (at + nf + 1 > N) continue;
          for (int k = 0; k < nf; ++k) list[at++] = reversed ? face[k] : face[nf - 1 - k];
          list[at++] = reversed ? face[0] : face[nf - 1];
          continue;
        }
        // One buffer serves every reversed face.
        if (reversed) {
          if (flipped.size() < size_t(nf)) flipped.resize(size_t(nf));
          std::reverse_copy(face, face + nf, flipped.begin());
        }
        vis_ShapeAddFace(sh, FluFaceKind(nf), nf, reversed ? flipped.data() : face, N, list);
        if (complete()) doneword |= donebit;
      }
    }
  }
  std::vector<int> chain;
  for (int e = 1; e <= ne; ++e) {
    int n = 0;
    const int sh = anyside ? slots[size_t(e)].shape : common >= 0 ? common : shapeOf(e);
    int* list = nullptr;
    if (sided(sh)) {
      list = lists.data() + slots[size_t(e)].off;
      n = int(slots[size_t(e) + 1].off - slots[size_t(e)].off);
    }
    if (sh == 8) {
      // Edges head to tail into one loop, closed by its first node.
      const int ne2 = slots[size_t(e)].fill / 2;
      chain.clear();
      if (ne2 >= 3) {
        std::vector<char> used(size_t(ne2), 0);
        chain.push_back(list[0]);
        chain.push_back(list[1]);
        used[0] = 1;
        for (int step = 1; step < ne2; ++step) {
          const int tail = chain.back();
          bool found = false;
          // An edge met against the loop's direction still continues it.
          for (int k = 0; k < ne2 && !found; ++k)
            if (!used[size_t(k)] && (list[2 * k] == tail || list[2 * k + 1] == tail)) {
              used[size_t(k)] = 1;
              chain.push_back(list[2 * k] == tail ? list[2 * k + 1] : list[2 * k]);
              found = true;
            }
          if (!found) break;
        }
      }
      if (chain.size() != size_t(ne2) + 1 || chain.back() != chain.front()) return r.FailCell(e);
      n = int(chain.size());
      // Pass 1 counted every face met, partnered faces and tree kids too, which supply no
      // edge: the polygon takes the size of its loop.
      vis_ConnectSetParami(c, 22, 1);
      vis_ConnectSetTopology(c, e, 8, n, 0, 0);
      vis_ConnectSetParami(c, 22, 0);
      vis_ConnectSetElemNode(c, e, chain.data());
      continue;
    }
    // A fixed shape's list is complete once its bit is set: every entry came from a face,
    // and every face node was found in range before the assembly.
    const bool complete = sh == 9 ? n > 0 && slots[size_t(e)].fill == n
                                  : ((done[size_t(e) >> 6] >> (e & 63)) & 1) != 0;
    if (!complete) return r.FailCell(e);
    if (sided(sh)) vis_ConnectSetElemNode(c, e, list);
  }
  // The lists filled in the store, as vis_ConnectSetElemNode leaves the mesh.
  if (instore) vis_connect::FreeKernel(c);
}

// Whether a local face's n nodes are the nf nodes of a face, in any order. Closed loops
// repeat their first node: corners only are compared.
bool FluSameFace(const int* nodes, int n, const int* face, int nf)
{
  int m = n;
  if (m > 1 && nodes[m - 1] == nodes[0]) --m;
  int mf = nf;
  if (mf > 1 && face[mf - 1] == face[0]) --mf;
  if (m != mf) return false;
  for (int i = 0; i < mf; ++i)
    if (std::find(nodes, nodes + m, face[i]) == nodes + m) return false;
  return true;
}

// The local faces of the last linear solid shape met, as positions in its node list: a
// zone's faces mostly lie on cells of one shape, whose face tables are then made once.
struct FluFaceTables {
  int shape = -1, maxi = 0, maxj = 0, maxk = 0, faces = 0;
  std::vector<int> count, pos;  // per local face its node count and kMaxShapeNodes positions

  // The local face of linear solid element e whose nodes are those of the face; -1 for an
  // element of another kind.
  int Local(vis_Connect* c, int e, const int* face, int nf)
  {
    int sh = 0, mi = 0, mj = 0, mk = 0;
    vis_ConnectTopology(c, e, &sh, &mi, &mj, &mk);
    if (sh < 4 || sh > 7 || mi != 0 || mj != 0 || mk != 0) return -1;
    if (sh != shape || mi != maxi || mj != maxj || mk != maxk) {
      shape = sh, maxi = mi, maxj = mj, maxk = mk;
      vis_ShapeNumFace(sh, 0, &faces);
      count.assign(size_t(std::max(faces, 0)), 0);
      pos.assign(size_t(std::max(faces, 0)) * kShapeNodes, 0);
      for (int k = 0; k < faces; ++k)
        vis_ShapeFaceNodes(sh, mi, mj, mk, k, &count[size_t(k)], &pos[size_t(k) * kShapeNodes]);
    }
    int n = 0;
    const int* list = nullptr;
    vis_ConnectElemNodePtr(c, e, &n, &list);
    int nodes[kShapeNodes];
    for (int k = 0; k < faces; ++k) {
      int m = 0;
      const int* at = &pos[size_t(k) * kShapeNodes];
      for (int i = 0; i < count[size_t(k)] && i < kShapeNodes; ++i)
        if (list && at[i] >= 0 && at[i] < n) nodes[m++] = list[at[i]];
      if (FluSameFace(nodes, m, face, nf)) return k + 1;
    }
    return 0;
  }
  static constexpr int kShapeNodes = 8;  // room for a linear face
};

// The local face (edge) of an element whose nodes are those of the face.
int FluLocalFace(vis_Connect* c, int e, int enttype, const std::vector<int>& face,
                 FluFaceTables* tables)
{
  if (enttype == 3) {
    const int local = tables->Local(c, e, face.data(), int(face.size()));
    if (local >= 0) return local;
  }
  int local = 0;
  vdm_FLUENTLib_MatchFace(c, e, enttype, face.data(), int(face.size()), &local);
  return local;
}

// A zone id met twice keeps the later zone's set; the earlier one is ended.
void FluEnterSet(vdm_FLUENTLibReader& r, vsy_HashTable* table, int id, vis_IdTran* set)
{
  void* old = nullptr;
  vis_UProp* moved = nullptr;
  vsy_HashTableLookup(table, id, &old);
  if (old) {
    // A zone met again replaces its set; the boundary values the first set holds stay with
    // the zone, or end with the set when the new one brings its own.
    auto* before = static_cast<vis_IdTran*>(old);
    vis_UProp *values = nullptr, *own = nullptr;
    vis_IdTranGetUProp(before, &values);
    vis_IdTranGetUProp(set, &own);
    if (values && !own) {
      vis_IdTranSetUProp(set, values);
      vis_IdTranSetUProp(before, nullptr);
      moved = values;
    }
    vsy_HashTableRemove(table, id);
    vis_IdTranEndUProp(before);
    vis_IdTranEnd(before);
  }
  if (!vsy_hashtable::Enter(table, id, set)) {
    // Values taken over from the old set end with it; those the zone list holds stay there.
    if (moved) vis_IdTranEndUProp(set);
    vis_IdTranEnd(set);
    r.Fail(SYS_ERROR_MEMORY, "Creation Failure");
  }
}

void FluSets(vdm_FLUENTLibReader& r)
{
  vdm_FLUENTLibState* s = r.s;
  vis_Connect* c = r.c;
  const int enttype = s->twod ? 2 : 3;
  std::vector<int> face;
  FluFaceTables tables;
  for (const vdm_FLUENTLibZone& z : s->zones) {
    if (!z.name.empty()) vis_ConnectSetPartName(c, z.id, z.name.c_str());
    if (z.type == 2 || z.type == 31 || z.type >= 1000) continue;
    char name[1100];
    if (!z.name.empty()) {
      std::snprintf(name, sizeof name, "%s", z.name.c_str());
    } else {
      const FluZoneName* row = FluZoneRow(z.type);
      const bool known = z.type >= 0 && z.type <= 37;
      std::snprintf(name, sizeof name, "%s-%d", row ? row->name : known ? "" : "zone", z.id);
    }
    vis_IdTran* set = vis_IdTranBegin();
    if (!set) return r.Fail(SYS_ERROR_MEMORY, "Creation Failure");
    vis_IdTranSetName(set, name);
    if (z.kind == 4) {
      vis_IdTranSetEntType(set, 4, 0);
      vis_idtran::SetIdRun(set, 1, z.last - z.first + 1, z.first);
      FluEnterSet(r, s->elemsets, z.id, set);
      continue;
    }
    vis_IdTranSetEntType(set, 4, enttype);
    vis_IdTranSetType(set, 14);
    vis_IdTranSetSpec(set, FluZoneSpec(z.type));
    int k = 0;
    for (int f = z.first; f <= z.last; ++f) {
      const int i = s->faceindex[size_t(f)];
      if (!i) continue;
      const int cell = s->cell0[size_t(i)];
      // A face whose first cell made no element has nothing to name.
      if (cell < 1 || cell > s->numcells || s->inactive[size_t(cell)]) continue;
      const int e = s->cellmap[size_t(cell)];
      if (!e) continue;
      s->FaceNodes(i, &face);
      const int local = FluLocalFace(c, e, enttype, face, &tables);
      if (!local) continue;
      ++k;
      vis_IdTranSetId(set, k, e);
      vis_IdTranSetEnt(set, k, local);
    }
    // The set table ends the boundary values with the set once it holds the set.
    const auto values = s->zonevalues.find(z.id);
    if (values != s->zonevalues.end()) vis_IdTranSetUProp(set, values->second);
    FluEnterSet(r, s->facesets, z.id, set);
    void* held = nullptr;
    vsy_HashTableLookup(s->facesets, z.id, &held);
    if (values != s->zonevalues.end() && held == set) s->zonevalues.erase(values);
  }
}

// Every element takes the material of its zone's name and the property of its zone; a zone
// the settings name nothing for gives 0.
void FluAssignProperties(vdm_FLUENTLibReader& r)
{
  vdm_FLUENTLibState* s = r.s;
  std::map<int, int> material;
  for (const vdm_FLUENTLibZone& z : s->zones) {
    const auto name = s->zonematerial.find(z.name);
    if (name == s->zonematerial.end()) continue;
    const auto id = s->materialids.find(name->second);
    if (id != s->materialids.end()) material[z.id] = id->second;
  }
  // Elements of one zone follow each other: their values are stored a run of one part at
  // a time, the parts read a piece of elements at a time.
  const int ne = r.p->frame.numelem;
  constexpr int kPiece = 4096;
  std::vector<int> parts(static_cast<size_t>(std::min(kPiece, std::max(ne, 1))));
  int from = 0, count = 0;  // the piece held: elements from + 1 ... from + count
  const auto partOf = [&](int e) {
    if (e > from + count || e <= from) {
      from = e - 1;
      count = std::min(kPiece, ne - from);
      vis_connect::ElemAssocRun(r.c, VIS_PARTID, e, count, parts.data());
    }
    return parts[size_t(e - from - 1)];
  };
  for (int e = 1, next = 1; e <= ne; e = next) {
    const int part = partOf(e);
    for (next = e + 1; next <= ne && partOf(next) == part;) ++next;
    const auto m = material.find(part);
    const auto pid = s->zoneproperty.find(part);
    vis_connect::SetElemAssocRun(r.c, VIS_MATLID, e, next - e, m == material.end() ? 0 : m->second);
    vis_connect::SetElemAssocRun(r.c, VIS_PROPID, e, next - e,
                                 pid == s->zoneproperty.end() ? 0 : pid->second);
  }
}

// Boundary faces (one cell) as elements of their own.
void FluFaceElements(vdm_FLUENTLibReader& r)
{
  vdm_FLUENTLibState* s = r.s;
  vis_Connect* c = r.c;
  std::vector<int> face;
  FluRunCursor runs{s->faceruns};
  for (int i = 1; i <= s->facesread; ++i) {
    const vdm_FLUENTLibState::FaceRun& run = runs.Of(i);
    const int zt = run.type;
    if (zt == 31 || zt >= 1000) continue;
    const int c0 = s->cell0[size_t(i)], c1 = s->cell1[size_t(i)];
    if (c0 && c1) continue;
    int nf = 0;
    const int64_t at = s->FaceStart(run, i, &nf);
    face.assign(s->facenodes.begin() + at, s->facenodes.begin() + at + nf);
    if (nf < 2) continue;
    bool valid = true;
    for (int v : face) valid = valid && v >= 1 && v <= r.maxnode;
    if (!valid) continue;
    if (c0) std::reverse(face.begin(), face.end());
    const int shape = nf == 2 ? 1 : nf == 3 ? 2 : nf == 4 ? 3 : 8;
    if (shape == 8) face.push_back(face[0]);
    const int e = ++r.p->frame.numelem;
    vis_ConnectSetTopology(c, e, shape, shape == 8 ? nf + 1 : 0, 0, 0);
    vis_ConnectSetElemNode(c, e, face.data());
    vis_IdTranSetId(s->elemfaces, e, FluRunCursor::Number(run, i));
    vis_ConnectSetElemAssoc(c, VIS_USERID, e, s->numcells + i);
    vis_ConnectSetElemAssoc(c, VIS_PARTID, e, run.zone);
    vis_ConnectSetElemAssoc(c, VIS_FEATYPE, e, 14);
    vis_ConnectSetElemAssoc(c, 17, e, FluRunCursor::Number(run, i));
    vis_ConnectSetElemAssoc(c, 12, e, zt >= 0 && zt <= 37 ? zt : 0);
    if (s->twod) vis_ConnectSetElemAssoc(c, 25, e, 2);
  }
}

// The mesh lent by the case library: its cells and boundary-face elements tell an appended
// data file which zones are cell zones.
void FluLentMesh(vdm_FLUENTLib* p)
{
  vdm_FLUENTLibState* s = p->state;
  vis_Connect* c = p->frame.connect;
  int nn = 0, ne = 0;
  vis_ConnectNumber(c, 1, &nn);
  vis_ConnectNumber(c, 4, &ne);
  p->frame.numnode = nn;
  p->frame.numelem = ne;
  vis_ConnectDimension(c, &s->dimension);
  s->twod = s->dimension == 2 ? 2 : 0;
  int maxcell = 0;
  std::vector<int> eid(size_t(ne) + 1, 0), type(size_t(ne) + 1, 0), part(size_t(ne) + 1, 0),
      misc(size_t(ne) + 1, 0);
  for (int e = 1; e <= ne; ++e) {
    vis_ConnectElemAssoc(c, VIS_USERID, 1, &e, &eid[size_t(e)]);
    vis_ConnectElemAssoc(c, VIS_FEATYPE, 1, &e, &type[size_t(e)]);
    vis_ConnectElemAssoc(c, VIS_PARTID, 1, &e, &part[size_t(e)]);
    vis_ConnectElemAssoc(c, 17, 1, &e, &misc[size_t(e)]);
    if (type[size_t(e)] == 1) maxcell = std::max(maxcell, eid[size_t(e)]);
  }
  s->numcells = maxcell;
  s->cellmap.assign(size_t(maxcell) + 1, 0);
  for (int e = 1; e <= ne; ++e) {
    vdm_FLUENTLibZone z;
    z.id = part[size_t(e)];
    if (type[size_t(e)] == 1) {
      if (eid[size_t(e)] >= 1) s->cellmap[size_t(eid[size_t(e)])] = e;
      z.kind = 4;
    } else {
      vis_IdTranSetId(s->elemfaces, e, misc[size_t(e)]);
      z.kind = 3;
    }
    if (vdm_FLUENTLib_ZoneKind(s, z.id) == 0) s->zones.push_back(z);
  }
  if (p->parent && p->parent->state) s->domains = p->parent->state->domains;
}

// The model datasets of the directory.
void FluDefineModel(vdm_FLUENTLibReader& r)
{
  vdm_FLUENTLib* p = r.p;
  vdm_FLUENTLibState* s = r.s;
  if (p->frame.numnode <= 0 || p->frame.numelem <= 0)
    return r.Fail(SYS_ERROR_OPERATION, ("No nodes or elements defined" + r.EndPlace()).c_str());
  const bool dbl = (p->frame.flags & 0x10u) != 0;
  vdm_LibraryDefConnect(r.c, p->library, dbl ? 16 : 0, 0x431);
  vdm_LibraryDefGProp(s->gprop, p->library);
  vdm_LibraryDefUnits(s->units, p->library);
  int n = 0;
  vsy_HashTableCount(s->elemsets, &n);
  if (n) vdm_LibraryDefSets(s->elemsets, p->library, 1019);
  vsy_HashTableCount(s->facesets, &n);
  if (n) vdm_LibraryDefEntSets(s->facesets, p->library);
  vdm_LibraryDefMProp(p->library, s->mprops);
  vdm_LibraryDefEProp(p->library, s->eprops);
}

}  // namespace

int vdm_FLUENTLib_ZoneKind(const vdm_FLUENTLibState* s, int zoneid)
{
  for (const vdm_FLUENTLibZone& z : s->zones)
    if (z.id == zoneid) return z.kind;
  return 0;
}

void vdm_FLUENTLib_MatchFace(vis_Connect* c, int e, int enttype, const int* face, int nf,
                             int* local)
{
  *local = 0;
  int count = 0;
  vis_ConnectElemNum(c, enttype, e, &count);
  int maxn = 0;
  vis_ConnectMaxElemNode(c, &maxn);
  std::vector<int> nodes(size_t(std::max(maxn, 1)) + 1);
  for (int k = 1; k <= count; ++k) {
    int n = 0;
    vis_ConnectElemCon(c, enttype, e, k, &n, nodes.data());
    if (FluSameFace(nodes.data(), n, face, nf)) {
      *local = k;
      return;
    }
  }
}

void vdm_FLUENTLib_Fail(vdm_FLUENTLib* p, int code, const char* message)
{
  vdm_LibFrameFail(&p->frame, "vdm_FLUENTLib_Open", code, message);
}

void vdm_FLUENTLib_RefuseFile(vdm_FLUENTLib* p, int code, const char* filename)
{
  // Case and data files of the same solver also come as HDF5 files, which hold no sections
  // to read: the refusal names that form, so that the file is not taken for a damaged one.
  static const unsigned char kHdf5[8] = {0x89, 'H', 'D', 'F', '\r', '\n', 0x1a, '\n'};
  unsigned char head[8] = {};
  size_t got = 0;
  if (FILE* f = std::fopen(filename, "rb")) {
    got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
  }
  const char* format = got == sizeof head && std::memcmp(head, kHdf5, sizeof head) == 0
                           ? "This reader does not take the HDF5 form of case and data files; "
                             "filename= %s"
                           : "filename= %s";
  vdm_LibFrameFailText(&p->frame, "vdm_FLUENTLibOpen", code, format, filename);
}

void vdm_FLUENTLib_Open(vdm_FLUENTLib* p)
{
  vdm_FLUENTLibState* s = p->state;
  vdm_FLUENTLibReader r{p, s, s->io, nullptr};
  s->gprop = vis_GPropBegin();
  s->units = vis_UnitsBegin();
  s->elemsets = vsy_HashTableBegin();
  s->facesets = vsy_HashTableBegin();
  s->elemfaces = vis_IdTranBegin();
  s->links = vsy_DictionaryBegin();
  s->mprops = vsy_HashTableBegin();
  s->eprops = vsy_HashTableBegin();
  if (!s->gprop || !s->units || !s->elemsets || !s->facesets || !s->elemfaces || !s->links ||
      !s->mprops || !s->eprops)
    return vdm_FLUENTLib_Fail(p, SYS_ERROR_MEMORY, "Creation Failure");
  vis_GPropSetValuec(s->gprop, 5, "Fluent");
  vis_GPropSetValuei(s->gprop, 2, p->frame.open);
  r.budget = FluByteBudget(s->filename);
  // A file whose first section does not open at its first byte is not walked token by token.
  {
    char* line = nullptr;
    int st = 0;
    vdm_FLUENTLibioEnterList(s->io, &st);
    vdm_FLUENTLibioGetLine(s->io, &line);
    const char* at = line;
    while (at && (*at == ' ' || *at == '\t')) ++at;
    if (st != 1 || !at || *at != '(')
      return vdm_FLUENTLib_RefuseFile(p, SYS_ERROR_FORMAT, s->filename);
    vdm_FLUENTLibioRewind(s->io);
  }
  if (p->frame.connect) {
    s->lent = 1;
    s->meshready = true;
    r.c = p->frame.connect;
    FluLentMesh(p);
  } else {
    r.c = vis_ConnectBegin();
    if (!r.c) return vdm_FLUENTLib_Fail(p, SYS_ERROR_MEMORY, "Creation Failure");
    if (p->frame.flags & 0x10u) vis_ConnectPre(r.c, 4);
    vis_ConnectDef(r.c, 0, 0);
    vdm_LibFrameSetMesh(&p->frame, r.c);
    s->ownmesh = 1;
    r.pass = 1;
    r.Run();
    if (r.Failed()) return;
    if (r.rescan) {
      // A count the faces passed over depend on came after them: pass 1 reads every face.
      vdm_FLUENTLibioRewind(s->io);
      r.countfaces = true;
      r.facesscanned = 0;
      r.facenodesscanned = 0;
      r.faceendsscanned = 0;
      r.Run();
      if (r.Failed()) return;
    }
    vdm_FLUENTLibioRewind(s->io);
    s->faceindex.assign(size_t(s->numfaces) + 1, 0);
    s->cell0.assign(1, 0);
    s->cell1.assign(1, 0);
    s->faceruns.clear();
    s->faceends.clear();
    // The lists pass 2 fills, sized once from what pass 1 read (each face was
    // read from the file, so the counts are bounded by its size).
    for (auto* list : {&s->cell0, &s->cell1}) list->reserve(size_t(r.facesscanned) + 1);
    s->faceends.reserve(size_t(r.faceendsscanned));
    s->facenodes.reserve(size_t(r.facenodesscanned));
    s->cellmap.assign(size_t(s->numcells) + 1, 0);
    s->inactive.assign(size_t(s->numcells) + 1, 0);
    // Only polygons and polyhedra are sized from the faces counted.
    if (r.countfaces) {
      s->cellfaces.resize(size_t(s->numcells) + 1, 0);
      s->slotsum.resize(size_t(s->numcells) + 1, 0);
    }
  }
  r.pass = 2;
  r.Run();
  if (r.Failed()) return;
  vdm_FLUENTLib_CompleteLink(p);
  vdm_FLUENTLib_CellRuns(s);
  if (s->lent) return;
  // The lowest and highest node the faces hold say whether any is out of range; only then
  // is the first face holding one looked for.
  const bool inrange = r.lownode >= 1 && r.highnode <= r.maxnode;
  FluRunCursor runs{s->faceruns};
  for (int i = 1; !inrange && i <= s->facesread; ++i) {
    const vdm_FLUENTLibState::FaceRun& run = runs.Of(i);
    int nf = 0;
    const int* face = s->facenodes.data() + s->FaceStart(run, i, &nf);
    for (int k = 0; k < nf; ++k)
      if (face[k] < 1 || face[k] > r.maxnode)
        return r.FailFaceAt(FluRunCursor::Number(run, i), r.RunFacePlace(run, i),
                            ": its node " + std::to_string(face[k]) + " is none of the " +
                                std::to_string(r.maxnode) + " nodes read");
  }
  FluAssemble(r);
  if (r.Failed()) return;
  FluSets(r);
  vdm_FLUENTLib_ResolveLinks(p);
  if (p->frame.flags & 0x10000u) {
    FluFaceElements(r);
    // Element results declared while the cells were read cover the face elements too.
    for (int idst : s->elemdatasets) {
      vdm_Dataset* ds = nullptr;
      vdm_LibraryGetDataset(p->library, idst, &ds);
      if (!ds) continue;
      char name[256] = "";
      int64_t lrec = 0;
      int nrow = 0, ncol = 0, type = 0;
      vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
      vdm_DatasetDef(ds, name, int64_t(nrow) * p->frame.numelem, nrow, p->frame.numelem, type);
    }
  }
  FluAssignProperties(r);
  FluDefineModel(r);
  if (r.Failed()) return;
  vdm_LibraryGetNumDatasets(p->library, &s->numdatasets);
  p->frame.phase = 2;
  if (vdm_LibFrameProgress(&p->frame)) return;
  p->frame.phase = 3;
}
