// Writing a kit model and its result states into a CGNS file opened with status 2: one
// base, one unstructured zone, one section per element group, flow solutions per step.
#include <cgnslib.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "vdm/vdm_CGNSVLib.h"
#include "vdm/vdm_CGNSVLib_p.h"
#include "vdm/vdm_ConnOrder.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_FaceLoops_p.h"
#include "vdm/vdm_LibFrame_p.h"
#include "vdm/vdm_LibraryUtil.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"
#include "vis/vis_StateFill_p.h"
#include "vis/vis_Units.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem_p.h"

namespace {

const char* const kCgWriteModel = "vdm_CGNSVLibWriteModel";
const char* const kCgWriteState = "vdm_CGNSVLibWriteState";

const int kShapeDimension[10] = {0, 1, 2, 2, 3, 3, 3, 3, 2, 3};
// Nodes whose coordinates are read at a time while the coordinates are written: a slice
// small enough to stay in cache.
constexpr int kCgCoordSlice = 4096;
// Elements whose shapes and orders are read at a time while they are classified, and
// whose node lists are read at a time while their section is made.
constexpr int kCgTopoSlice = 4096;
constexpr int kCgNodeSlice = 1024;

void CgWriteFail(vdm_CGNSVLib* p, const char* fn, const std::string& message)
{
  vdm_CGNSVLib_WriteFail(p, fn, message);
}

// The element-table row a kit element is written with, NULL when none fits. Linear
// elements described with orders (2, 0, 0) are the linear rows.
const vdm_CGNSVLibElemRow* CgWriteRow(int shape, int maxi, int maxj, int maxk)
{
  if (shape == 8 || shape == 9) maxi = maxj = maxk = 0;
  if (maxi == 2 && maxj == 0 && maxk == 0) maxi = 0;
  for (const vdm_CGNSVLibElemRow& r : vdm_CGNSVLibElemTable)
    if (r.shape == shape && r.maxi == maxi && r.maxj == maxj && r.maxk == maxk) return &r;
  return nullptr;
}

// 1 when the face lists its three smallest nodes in descending cyclic order.
int CgFaceReversed(const std::vector<int>& face)
{
  if (face.size() < 3) return 0;
  std::vector<int> s(face);
  std::sort(s.begin(), s.end());
  const int tri[3] = {s[0], s[1], s[2]};
  return vdm_TriOrderReversed(int(face.size()), face.data(), tri);
}

std::vector<int> CgFaceKey(const std::vector<int>& face)
{
  // The whole sorted node list: faces that share their four smallest nodes stay apart.
  std::vector<int> k(face);
  std::sort(k.begin(), k.end());
  k.erase(std::unique(k.begin(), k.end()), k.end());
  return k;
}

struct CgStoredFace {
  int number;
  int reversed;
};

CGNS_ENUMT(MassUnits_t) CgMass(int code)
{
  switch (code) {
    case 101:
      return CGNS_ENUMV(Kilogram);
    case 102:
      return CGNS_ENUMV(Gram);
    case 104:
      return CGNS_ENUMV(Slug);
    case 103:
      return CGNS_ENUMV(PoundMass);
    default:
      return CGNS_ENUMV(MassUnitsUserDefined);
  }
}
CGNS_ENUMT(LengthUnits_t) CgLength(int code)
{
  switch (code) {
    case 1:
      return CGNS_ENUMV(Meter);
    case 2:
      return CGNS_ENUMV(Centimeter);
    case 3:
      return CGNS_ENUMV(Millimeter);
    case 9:
      return CGNS_ENUMV(Foot);
    case 8:
      return CGNS_ENUMV(Inch);
    default:
      return CGNS_ENUMV(LengthUnitsUserDefined);
  }
}
CGNS_ENUMT(TimeUnits_t) CgTime(int code)
{
  return code == 201 ? CGNS_ENUMV(Second) : CGNS_ENUMV(TimeUnitsUserDefined);
}
CGNS_ENUMT(TemperatureUnits_t) CgTemperature(int code)
{
  switch (code) {
    case 301:
      return CGNS_ENUMV(Kelvin);
    case 302:
      return CGNS_ENUMV(Celsius);
    case 303:
      return CGNS_ENUMV(Rankine);
    case 304:
      return CGNS_ENUMV(Fahrenheit);
    default:
      return CGNS_ENUMV(TemperatureUnitsUserDefined);
  }
}
CGNS_ENUMT(AngleUnits_t) CgAngle(int code)
{
  switch (code) {
    case 402:
      return CGNS_ENUMV(Degree);
    case 401:
      return CGNS_ENUMV(Radian);
    default:
      return CGNS_ENUMV(AngleUnitsUserDefined);
  }
}

// The file position of each of the n kit nodes of a type, as vdm_ConnOrderConvertBack
// places them; false unless the positions are a permutation of 0 .. n - 1 (the
// conversion is then made element by element).
bool CgFileOrder(vdm_ConnOrder* co, int n, int shape, int variant, std::vector<int>* order)
{
  order->assign(size_t(std::max(n, 0)), 0);
  if (n <= 0) return false;
  if (vdm_ConnOrderGetMap(co, n, shape, variant, order->data()) != SYS_ERROR_NONE) return false;
  // Points keep their single node whatever the table says.
  if (shape == 0)
    for (int j = 0; j < n; ++j) (*order)[size_t(j)] = j;
  std::vector<char> seen(size_t(n), 0);
  for (int t : *order) {
    if (t < 0 || t >= n || seen[size_t(t)]) return false;
    seen[size_t(t)] = 1;
  }
  return true;
}

// One section's entries in the form the CGNS library takes: the node (or face) numbers of
// every element and the offset of each element's start, one offset more than elements.
// Made for one section, written, then emptied for the next.
// Storage whose new entries are not cleared, for arrays written whole once sized (a
// section's entries, the coordinates, the classification): clearing them first would be
// one more pass over new memory.
// Their large blocks are advised as huge pages: written once page by page, they
// otherwise cost a page fault per 4 KiB.
template <class T>
using CgUncleared = vsy_mem::Uncleared<T, true>;
template <class T>
using CgArray = std::vector<T, CgUncleared<T>>;
using CgEntries = CgArray<cgsize_t>;

// A section's entries and offsets where they lie.
struct CgSectionView {
  const cgsize_t* conn;
  const cgsize_t* offsets;
};

struct CgSectionData {
  CgEntries conn, offsets{0};
  void Clear()
  {
    conn.clear();
    offsets.assign(1, 0);
  }
  void EndElement() { offsets.push_back(cgsize_t(conn.size())); }
  CgSectionView View() const { return {conn.data(), offsets.data()}; }
};

bool CgWriteSection(vdm_CGNSVLib* p, const std::string& name, CGNS_ENUMT(ElementType_t) type,
                    int64_t start, int64_t end, int nbndry, CgSectionView d)
{
  int s = 0;
  if (cg_poly_section_write(p->fileIndex, 1, 1, name.c_str(), type, cgsize_t(start), cgsize_t(end),
                            nbndry, d.conn, d.offsets, &s) == CG_OK)
    return true;
  CgWriteFail(p, kCgWriteModel, CgText("Unable to write %s", name.c_str()));
  return false;
}

bool CgWriteUnits(vdm_CGNSVLib* p, vis_Units* units)
{
  int code[7] = {0};
  for (int q : {1, 2, 3, 4, 6}) vis_UnitsGetBase(units, q, &code[q]);
  if (cg_goto(p->fileIndex, 1, "end") != CG_OK ||
      cg_dataclass_write(CGNS_ENUMV(Dimensional)) != CG_OK ||
      cg_units_write(CgMass(code[2]), CgLength(code[1]), CgTime(code[3]), CgTemperature(code[4]),
                     CgAngle(code[6])) != CG_OK) {
    CgWriteFail(p, kCgWriteModel, "Unable to write units");
    return false;
  }
  return true;
}

// An element's code in the classification: its element-table row plus one (0 for an
// element not written), with this bit for a boundary element.
constexpr int kCgBoundaryBit = 0x100;

// A run of the written order whose elements share a group key: one section (two for
// polyhedra).
struct CgGroup {
  size_t begin = 0, end = 0;  // positions in the written order
  int part = 0;
  int shape = 0;                  // 8 or 9 for polygons or polyhedra, else 0
  int nbnd = 0;                   // boundary elements
  size_t count = 0, entries = 0;  // elements, and their types and nodes in a MIXED section
};

// The model's sections, the element numbering and the zone's cells; false on a reported
// failure. Each element is asked of the mesh once for its classification and once more
// while its section is made; a section's arrays are made in the form the CGNS library
// takes and emptied after its write.
bool CgWriteMesh(vdm_CGNSVLib* p, vis_Model* model, vis_Connect* c)
{
  const char* fn = kCgWriteModel;
  vis_ConnectPolyAll(c);
  int numNodes = 0, numElems = 0, physDim = 0;
  vis_ConnectNumber(c, 1, &numNodes);
  vis_ConnectNumber(c, 4, &numElems);
  vis_ConnectDimension(c, &physDim);
  p->numNodes = numNodes;
  p->numElems = numElems;
  p->cgnsElemNum.assign(size_t(std::max(numElems, 0)), 0);
  p->writeCells.clear();
  p->numWritten = 0;

  // Classification: each element's part (0 for none) and code, the part ids and element
  // kinds asked of the mesh in one call each and rewritten in place; the table row
  // looked up only where the shape or orders change.
  const size_t ne = size_t(std::max(numElems, 0));
  CgArray<int> part(ne), code(ne);
  if (numElems > 0) {
    vis_ConnectElemAssocArray(c, 3, part.data());
    vis_ConnectElemAssocArray(c, 0, code.data());
  }
  const vdm_CGNSVLibElemRow* const table = vdm_CGNSVLibElemTable;
  int cellDim = 0, maxpart = 0, planar = 0, lastWritten = 0, topDim = 0;
  // Written elements per dimension, all and those that are no boundary elements.
  int64_t perDim[4] = {0, 0, 0, 0}, innerPerDim[4] = {0, 0, 0, 0};
  size_t written = 0;
  int rowKey[4] = {-2, 0, 0, 0};
  const vdm_CGNSVLibElemRow* rowOfKey = nullptr;
  auto rowOf = [&](int e) { return &table[(code[size_t(e - 1)] & (kCgBoundaryBit - 1)) - 1]; };
  auto isBoundary = [&](int e) { return (code[size_t(e - 1)] & kCgBoundaryBit) != 0; };
  // Group keys: part + 1; polygons and polyhedra get keys of their own above every
  // standard group, so part 0 polygons never share a section with solids.
  auto keyOf = [&](int e) {
    const size_t at = size_t(e - 1);
    if (!code[at]) return 0;
    const int shape = rowOf(e)->shape;
    return shape == 8   ? maxpart + 1 + part[at]
           : shape == 9 ? 2 * (maxpart + 1) + part[at]
                        : part[at] + 1;
  };
  // The written order: the element numbers themselves where the keys ascend with them
  // (as in a mesh of a single part), else the elements placed by key, stable. The groups
  // are the runs of one key in the written order.
  std::vector<CgGroup> groups;
  int lastKey = 0;
  // Element e at position i of the written order, of key k, its row and boundary flag.
  auto addToGroups = [&](size_t i, int e, int k, const vdm_CGNSVLibElemRow* row, bool boundary) {
    if (groups.empty() || k != lastKey) {
      groups.emplace_back();
      groups.back().begin = i;
      groups.back().part = part[size_t(e - 1)];
      groups.back().shape = row->shape == 8 || row->shape == 9 ? row->shape : 0;
      lastKey = k;
    }
    CgGroup& g = groups.back();
    g.end = i + 1;
    g.nbnd += boundary;
    ++g.count;
    g.entries += 1 + size_t(std::max(row->nodes, 0));
  };
  // A standard element's key does not depend on the highest part: while neither a polygon
  // nor a polyhedron has come and the keys ascend, the groups are made here.
  bool groupsMade = true;
  // Shapes and orders are read a slice of elements at a time.
  std::vector<int> sliceShape(kCgTopoSlice), sliceOrder(3 * kCgTopoSlice);
  for (int e = 1; e <= numElems; ++e) {
    const int inSlice = (e - 1) % kCgTopoSlice;
    if (inSlice == 0)
      vis_connect::TopologyRun(c, e, std::min(kCgTopoSlice, numElems - e + 1), sliceShape.data(),
                               sliceOrder.data());
    const size_t at = size_t(e - 1);
    const bool boundary = code[at] == 14;
    code[at] = 0;
    const int shape = sliceShape[size_t(inSlice)];
    const int* o = &sliceOrder[size_t(inSlice) * 3];
    if (shape < 0 || shape > 9) continue;
    cellDim = std::max(cellDim, kShapeDimension[shape]);
    if (shape != rowKey[0] || o[0] != rowKey[1] || o[1] != rowKey[2] || o[2] != rowKey[3]) {
      rowOfKey = CgWriteRow(shape, o[0], o[1], o[2]);
      rowKey[0] = shape, rowKey[1] = o[0], rowKey[2] = o[1], rowKey[3] = o[2];
    }
    if (!rowOfKey) continue;
    code[at] = int(rowOfKey - table) + 1 + (boundary ? kCgBoundaryBit : 0);
    lastWritten = e;
    ++written;
    const int dim = kShapeDimension[shape];
    physDim = std::max(physDim, dim);
    topDim = std::max(topDim, dim);
    ++perDim[dim];
    if (!boundary) ++innerPerDim[dim];
    part[at] = std::max(part[at], 0);
    maxpart = std::max(maxpart, part[at] + 1);
    if (groupsMade) {
      const int k = part[at] + 1;
      groupsMade = shape != 8 && shape != 9 && k >= lastKey;
      if (groupsMade) addToGroups(at, e, k, rowOfKey, boundary);
    }
  }
  if (written == 0) {
    vdm_CGNSVLib_Fail(p, fn, SYS_ERROR_FILE, "No supported element");
    return false;
  }
  // The planar formulation is the last written element's.
  vis_ConnectElemAssoc(c, 25, 1, &lastWritten, &planar);
  // Otherwise every key is known only now: whether they ascend with the element numbers
  // decides the written order, and the groups are made from that order.
  bool ascending = true;
  int maxKey = 0;
  if (!groupsMade) {
    for (int e = 1; e <= numElems; ++e)
      if (const int k = keyOf(e)) {
        ascending = ascending && k >= maxKey;
        maxKey = std::max(maxKey, k);
      }
  }
  std::vector<int> order;
  if (!ascending) {
    std::vector<size_t> at(size_t(maxKey) + 2, 0);
    for (int e = 1; e <= numElems; ++e) ++at[size_t(keyOf(e)) + 1];
    for (size_t k2 = 1; k2 < at.size(); ++k2) at[k2] += at[k2 - 1];
    order.resize(written);
    const size_t skipped = at[1];  // the elements not written hold key 0
    for (int e = 1; e <= numElems; ++e)
      if (const int k = keyOf(e)) order[at[size_t(k)]++ - skipped] = e;
  }
  const size_t positions = ascending ? ne : written;
  // The element at a position of the written order, 0 for one not written.
  auto elemAt = [&](size_t i) {
    const int e = ascending ? int(i) + 1 : order[i];
    return code[size_t(e - 1)] ? e : 0;
  };

  if (!groupsMade) {
    groups.clear();
    lastKey = 0;
    for (size_t i = 0; i < positions; ++i)
      if (const int e = elemAt(i)) addToGroups(i, e, keyOf(e), rowOf(e), isBoundary(e));
  }
  // Each element of a group in its section's order: boundary elements first, highest
  // number first, then the others in ascending order.
  auto eachOfGroup = [&](const CgGroup& g, auto&& fn) {
    if (g.nbnd)
      for (size_t i = g.end; i-- > g.begin;)
        if (const int e = elemAt(i))
          if (isBoundary(e)) fn(e);
    for (size_t i = g.begin; i < g.end; ++i)
      if (const int e = elemAt(i))
        if (!g.nbnd || !isBoundary(e)) fn(e);
  };

  int maxNodes = 1;
  vis_ConnectMaxElemNode(c, &maxNodes);
  p->writeMaxNodes = std::max(maxNodes, 1);
  std::vector<int> list(size_t(p->writeMaxNodes) + 1);
  // A polygon's or polyhedron's node list, asked of the mesh whenever it is needed.
  auto polyList = [&](int e) {
    int n = 0;
    vis_ConnectElemNode(c, e, &n, list.data());
    return std::vector<int>(list.begin(), list.begin() + std::max(n, 0));
  };

  // The zone's cells: the written elements of the highest dimension that are no boundary
  // elements, in element-number order; their count is the zone's and an element field
  // holds one value for each of them, in that order.
  const int64_t ncellsAll = perDim[topDim];
  const int64_t ncells = innerPerDim[topDim] ? innerPerDim[topDim] : ncellsAll;

  // One block of new memory holds each array handed whole to the CGNS library in turn: the
  // coordinate directions, then each standard section's entries and offsets, so the system
  // clears its pages once rather than once for every array.
  const size_t nn = size_t(std::max(numNodes, 0));
  const size_t valueBytes = p->doublePrecision ? sizeof(double) : sizeof(float);
  size_t blockBytes = nn * valueBytes * 3;
  for (const CgGroup& g : groups)
    if (g.shape == 0)
      blockBytes = std::max(blockBytes, (g.entries + g.count + 1) * sizeof(cgsize_t));
  CgArray<unsigned char> block(std::max<size_t>(blockBytes, 1));
  double* dv = reinterpret_cast<double*>(block.data());
  float* fv = reinterpret_cast<float*>(block.data());
  {
    // The coordinates are read once, a slice of nodes at a time, into the block one
    // direction after another. A model's dimension may be lower than its coordinates say:
    // nonzero y or z values raise the physical dimension, so no direction is lost.
    std::vector<double> slice(size_t(kCgCoordSlice) * 3);
    for (int64_t first = 1; first <= numNodes; first += kCgCoordSlice) {
      const int count = int(std::min<int64_t>(kCgCoordSlice, numNodes - first + 1));
      vis_connect::CoordsRundv(c, int(first), count, slice.data());
      for (size_t n = 0; n < size_t(count) && physDim < 3; ++n) {
        if (slice[n * 3 + 2] != 0) physDim = 3;
        if (slice[n * 3 + 1] != 0) physDim = std::max(physDim, 2);
      }
      for (size_t d = 0; d < 3; ++d) {
        const double* from = slice.data() + d;
        const size_t at = size_t(first - 1) + nn * d;
        if (p->doublePrecision)
          for (size_t n = 0; n < size_t(count); ++n) dv[at + n] = from[n * 3];
        else
          for (size_t n = 0; n < size_t(count); ++n) fv[at + n] = float(from[n * 3]);
      }
    }
  }
  physDim = std::max(physDim, cellDim);
  int b = 0, z = 0, gi = 0;
  if (cg_base_write(p->fileIndex, "Base", cellDim, physDim, &b) != CG_OK) {
    CgWriteFail(p, fn, "Unable to create CGNS Base");
    return false;
  }
  cgsize_t sizes[3] = {cgsize_t(numNodes), cgsize_t(ncells), 0};
  if (cg_zone_write(p->fileIndex, b, "Zone", sizes, CGNS_ENUMV(Unstructured), &z) != CG_OK) {
    CgWriteFail(p, fn, "Unable to create CGNS Zone");
    return false;
  }
  if (cg_grid_write(p->fileIndex, b, z, "GridCoordinates", &gi) != CG_OK) {
    CgWriteFail(p, fn, "Unable to create CGNS GridCoordinate");
    return false;
  }
  static const char* const kCoordNames[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
  for (int d = 0; d < std::min(physDim, 3); ++d) {
    const size_t at = nn * size_t(d);
    int ci = 0;
    const int rc = p->doublePrecision ? cg_coord_write(p->fileIndex, b, z, CGNS_ENUMV(RealDouble),
                                                       kCoordNames[d], dv + at, &ci)
                                      : cg_coord_write(p->fileIndex, b, z, CGNS_ENUMV(RealSingle),
                                                       kCoordNames[d], fv + at, &ci);
    if (rc != CG_OK) {
      CgWriteFail(p, fn, CgText("Unable to write %s", kCoordNames[d]));
      return false;
    }
  }

  std::set<std::string> used;
  vdm_CGNSVLibBCGroups bcGroups;
  auto groupName = [&](const CgGroup& g, int counter) {
    if (g.part == 0) return CgText("section-%d", counter);
    char name[81] = {0};
    vis_ConnectPartName(c, g.part, name);
    return name[0] ? std::string(name) : CgText("partid-%d", g.part);
  };
  std::map<std::vector<int>, CgStoredFace> faces;
  int64_t k = 0, start = 1;
  int counter = 1;
  std::vector<int> fileNodes(size_t(p->writeMaxNodes)), src, fileOrder;
  const vdm_CGNSVLibElemRow* mapRow = nullptr;
  bool direct = false;
  CgSectionData data;
  std::vector<size_t> polyGroups;
  std::vector<int> runStarts(size_t(kCgNodeSlice) + 1),
      runNodes(size_t(kCgNodeSlice) * size_t(p->writeMaxNodes));
  p->writeCells.reserve(size_t(ncells));
  // An element numbered in the file: a cell of the zone when it is one.
  auto numberedAs = [&](int e, const vdm_CGNSVLibElemRow* row, bool boundary) {
    p->cgnsElemNum[size_t(e - 1)] = int(++k);
    if (kShapeDimension[row->shape] == topDim && (!boundary || ncells == ncellsAll))
      p->writeCells.push_back(e);
  };
  auto numbered = [&](int e) { numberedAs(e, rowOf(e), isBoundary(e)); };
  for (size_t gi2 = 0; gi2 < groups.size(); ++gi2) {
    const CgGroup& g = groups[gi2];
    int nbnd = g.nbnd;
    data.Clear();
    std::string suffix;
    CGNS_ENUMT(ElementType_t) type = CGNS_ENUMV(MIXED);
    // The block's arrays for a standard group; the others' are taken once made.
    CgSectionView section{nullptr, nullptr};
    if (g.shape == 9) {
      polyGroups.push_back(gi2);
      // Faces only polyhedra have, each once, oriented with its smallest nodes ascending.
      suffix = "-IF";
      type = CGNS_ENUMV(NGON_n);
      nbnd = 0;
      int64_t kk = k;
      eachOfGroup(g, [&](int e) {
        for (std::vector<int>& f : vdm_FaceLoops(polyList(e))) {
          auto ins = faces.emplace(CgFaceKey(f), CgStoredFace{int(kk + 1), 0});
          if (!ins.second) continue;
          ++kk;
          if (CgFaceReversed(f)) std::reverse(f.begin() + 1, f.end());
          data.conn.insert(data.conn.end(), f.begin(), f.end());
          data.EndElement();
        }
      });
      if (data.offsets.size() == 1) continue;
      k = kk;
    } else {
      if (g.shape == 8) {
        suffix = "-Pg";
        type = CGNS_ENUMV(NGON_n);
      }
      int nameCode = 0;
      if (g.part != 0) vdm_CGNSVLib_BCCodeFromName(p, groupName(g, counter).c_str(), &nameCode);
      if (g.shape == 8) {
        eachOfGroup(g, [&](int e) {
          numbered(e);
          if (isBoundary(e)) vdm_CGNSVLib_AddBCElement(p, c, bcGroups, e, nameCode);
          const std::vector<int> nodes = polyList(e);
          std::vector<int> f(nodes.begin(), nodes.end() - (nodes.size() > 1 ? 1 : 0));
          faces.emplace(CgFaceKey(f), CgStoredFace{int(k), CgFaceReversed(f)});
          data.conn.insert(data.conn.end(), f.begin(), f.end());
          data.EndElement();
        });
      } else {
        // Each element's type and nodes where they go in the section, sized beforehand, in
        // the block: its entries, then its offsets.
        cgsize_t* to = reinterpret_cast<cgsize_t*>(block.data());
        cgsize_t* offset = to + g.entries;
        *offset = 0;
        section = {to, offset};
        size_t at = 0;
        // An element's type and its nn nodes put at the section's end in the file's node
        // order, by the map of the current row where it is a permutation.
        auto put = [&](const vdm_CGNSVLibElemRow* row, int nn, const int* nodes) {
          to[at] = row->type;
          cgsize_t* list = to + at + 1;
          if (direct) {
            const int* placeAt = fileOrder.data();
            for (int q = 0; q < nn; ++q) list[placeAt[q]] = nodes[q];
          } else {
            fileNodes.resize(std::max(fileNodes.size(), size_t(nn)));
            vdm_ConnOrderConvertBack(p->frame.connorder, nn, row->shape, row->variant, nodes,
                                     fileNodes.data());
            for (int q = 0; q < nn; ++q) list[q] = fileNodes[size_t(q)];
          }
          at += 1 + size_t(nn);
          *++offset = cgsize_t(at);
        };
        // An element numbered and placed in the section, whatever its list.
        auto place = [&](int e, int n, const int* nodes) {
          numbered(e);
          if (isBoundary(e)) vdm_CGNSVLib_AddBCElement(p, c, bcGroups, e, nameCode);
          const vdm_CGNSVLibElemRow* row = rowOf(e);
          const int nn = std::max(row->nodes, 0);
          if (!nodes || n < nn) {
            // A list shorter than the type's reads as zeros beyond its end.
            if (src.size() < size_t(std::max(nn, p->writeMaxNodes)) + 1)
              src.assign(size_t(std::max(nn, p->writeMaxNodes)) + 1, 0);
            if (!nodes)
              vis_ConnectElemNode(c, e, &n, src.data());
            else
              std::copy(nodes, nodes + std::max(n, 0), src.begin());
            std::fill(src.begin() + std::max(n, 0), src.begin() + nn, 0);
            nodes = src.data();
          }
          if (row != mapRow) {
            mapRow = row;
            direct = CgFileOrder(p->frame.connorder, nn, row->shape, row->variant, &fileOrder);
          }
          put(row, nn, nodes);
        };
        if (ascending && !g.nbnd) {
          // Elements in number order and no boundary element among them: their node lists
          // are read a slice of elements at a time, and an element of the last one's row
          // whose list is whole and whose node order is a permutation is put as it comes.
          for (size_t first = g.begin + 1; first <= g.end; first += size_t(kCgNodeSlice)) {
            const int count = int(std::min(size_t(kCgNodeSlice), g.end + 1 - first));
            vis_connect::ElemNodeRun(c, int(first), count, runStarts.data(), runNodes.data());
            for (int q = 0; q < count; ++q) {
              const int e = int(first) + q;
              const int cd = code[size_t(e - 1)];
              if (!cd) continue;
              const int* nodes = runNodes.data() + runStarts[size_t(q)];
              const int n = runStarts[size_t(q) + 1] - runStarts[size_t(q)];
              const vdm_CGNSVLibElemRow* row = &table[cd - 1];
              const int nn = std::max(row->nodes, 0);
              if (row != mapRow || !direct || n < nn) {
                place(e, n, nodes);
                continue;
              }
              numberedAs(e, row, false);
              put(row, nn, nodes);
            }
          }
        } else {
          eachOfGroup(g, [&](int e) {
            int n = 0;
            const int* nodes = nullptr;
            vis_ConnectElemNodePtr(c, e, &n, &nodes);
            place(e, n, nodes);
          });
        }
      }
    }
    const std::string name = vdm_CGNSVLib_UniqueName(used, groupName(g, counter), suffix);
    if (!section.conn) section = data.View();
    if (!CgWriteSection(p, name, type, start, k, nbnd, section)) return false;
    start = k + 1;
    ++counter;
  }
  for (size_t gi2 : polyGroups) {
    const CgGroup& g = groups[gi2];
    data.Clear();
    eachOfGroup(g, [&](int e) {
      for (const std::vector<int>& f : vdm_FaceLoops(polyList(e))) {
        const CgStoredFace& s = faces[CgFaceKey(f)];
        data.conn.push_back((CgFaceReversed(f) ^ s.reversed) ? -cgsize_t(s.number) : s.number);
      }
      data.EndElement();
      numbered(e);
    });
    const std::string name = g.part == 0
                                 ? vdm_CGNSVLib_UniqueName(used, CgText("section-%d", counter), "")
                                 : vdm_CGNSVLib_UniqueName(used, groupName(g, counter), "-Ph");
    if (!CgWriteSection(p, name, CGNS_ENUMV(NFACE_n), start, k, 0, data.View())) return false;
    start = k + 1;
    ++counter;
  }
  p->numWritten = int(k);
  // The section arrays go before the boundary conditions are written.
  data = CgSectionData();
  block = CgArray<unsigned char>();
  order = std::vector<int>();

  void* units = nullptr;
  vis_ModelGetObject(model, 2640, &units);
  if (units && !CgWriteUnits(p, static_cast<vis_Units*>(units))) return false;
  if (planar == 3 && cellDim == 2) {
    const float ref[2] = {0, 0}, axis[2] = {0, 1};
    if (cg_axisym_write(p->fileIndex, 1, ref, axis) != CG_OK) {
      CgWriteFail(p, fn, "Unable to write axisymmetric information");
      return false;
    }
  }
  // Load cases first: the boundary elements they take leave the ordinary BCs.
  std::vector<char> lcBits(size_t(numElems), 0);
  std::set<std::string> bcNames;
  vdm_CGNSVLib_WriteLoadCases(p, b, z, c, model, lcBits, bcNames);
  vdm_CGNSVLib_WriteBCs(p, b, z, c, bcGroups, lcBits, bcNames);
  vdm_CGNSVLib_WriteFlowEquations(p, model);
  return true;
}

// CGNS names of kit result types written without qualifiers.
const char* CgCgnsName(int type)
{
  static const struct {
    int type;
    const char* name;
  } kRows[] = {{4, "VEL"},
               {8, "Density"},
               {11, "Mach"},
               {12, "StreamFunction"},
               {13, "Entropy"},
               {15, "Temperature"},
               {19, "Pressure"},
               {33, "Momentum"},
               {71, "CoefPressure"},
               {85, "TurbulentEnergyKinetic"},
               {86, "TurbulentDissipationRate"},
               {88, "Enthalpy"},
               {89, "SpecificHeatVolume"},
               {97, "EnergyKinetic"},
               {123, "YPLS"},
               {153, "SkinFriction"},
               {154, "Vorticity"},
               {159, "ViscosityEddy"},
               {167, "Prandtl"},
               {168, "TurbulentDistance"}};
  for (const auto& r : kRows)
    if (r.type == type) return r.name;
  return nullptr;
}

std::string CgFieldBase(vis_RProp* rprop, int type)
{
  char abbrev[256] = {0};
  vdm_ResultNameAbbrev(type, 30, abbrev);
  int nqua = 0, iqua[4] = {0};
  char cqua[256] = {0};
  vis_RPropGetQual(rprop, &nqua, iqua, cqua);
  std::string qual = cqua;
  for (int i = 0; i < nqua && i < 4; ++i) {
    char q[256] = {0};
    vdm_DatasetCompName(iqua[i], q);
    qual += std::string("_") + q;
  }
  std::string name;
  if (type == 28)
    name = qual;
  else if (!qual.empty())
    name = abbrev + qual;
  else if (const char* cg = CgCgnsName(type))
    name = cg;
  else
    name = abbrev;
  std::replace(name.begin(), name.end(), ' ', '_');
  std::replace(name.begin(), name.end(), '/', '.');
  return name;
}

// The fields of one solution written a piece of entities at a time: every component's
// values of a piece are gathered into one buffer, used again for every piece, and go out
// through a partial write of the field, so no whole-state array of each component is made
// in new memory (making those arrays cost as much as the file writes themselves).
class CgFieldPieces {
 public:
  // Entities per piece: a partial write costs some tens of microseconds of its own, so the
  // pieces are large; a vector of a million nodes goes out in four.
  static constexpr size_t kPiece = 262144;

  CgFieldPieces(vdm_CGNSVLib* p, int sol, const std::string& solName, const std::string& base,
                const char* const* suffixes, size_t ncomp, size_t count)
      : m_p(p), m_sol(sol), m_solName(solName), m_count(count), m_piece(std::min(count, kPiece))
  {
    for (size_t c = 0; c < ncomp; ++c) {
      const std::string sfx = suffixes[c];
      m_names.push_back(base.substr(0, 32 - sfx.size()) + sfx);
      // The CGNS library replaces a field written again under the same name; the first
      // values stay, as for a field it refuses as a duplicate.
      m_write.push_back(p->writtenFields.insert({sol, m_names.back()}).second ? 1 : 0);
    }
    m_values.resize(std::max<size_t>(m_piece, 1) * ncomp);
    if (!p->doublePrecision) m_single.resize(std::max<size_t>(m_piece, 1));
  }

  size_t Piece() const { return m_piece; }
  // The values of component c for the entities of the piece being gathered.
  double* Component(size_t c) { return m_values.data() + c * m_piece; }

  // Writes the first n entities of the buffer as the entities from `first` (0-based) on.
  void Write(size_t first, size_t n)
  {
    for (size_t c = 0; c < m_names.size(); ++c) {
      if (!m_write[c]) continue;
      const void* data = Component(c);
      if (!m_p->doublePrecision) {
        std::copy(Component(c), Component(c) + n, m_single.begin());
        data = m_single.data();
      }
      const cgsize_t lo = cgsize_t(first) + 1, hi = cgsize_t(first + n);
      int f = 0;
      const int rc = m_count == 0 ? cg_field_write(m_p->fileIndex, 1, 1, m_sol, Type(),
                                                   m_names[c].c_str(), data, &f)
                                  : cg_field_partial_write(m_p->fileIndex, 1, 1, m_sol, Type(),
                                                           m_names[c].c_str(), &lo, &hi, data, &f);
      if (rc == CG_OK || std::strstr(cg_get_error(), "Duplicate child")) continue;
      CgWriteFail(m_p, kCgWriteState,
                  CgText("Unable to write field %s of %s", m_names[c].c_str(), m_solName.c_str()));
      m_write[c] = 0;  // reported once; the other components go on
    }
  }

 private:
  CGNS_ENUMT(DataType_t) Type() const
  {
    return m_p->doublePrecision ? CGNS_ENUMV(RealDouble) : CGNS_ENUMV(RealSingle);
  }

  vdm_CGNSVLib* m_p;
  int m_sol;
  std::string m_solName;
  size_t m_count, m_piece;
  std::vector<std::string> m_names;
  std::vector<char> m_write;
  CgArray<double> m_values;
  CgArray<float> m_single;
};

// Rows of `width` values into the first `take` components of the pieces' buffer, in one
// pass over the rows: a row's values go to their components together (a vector's three
// at once), single values widened.
template <typename T>
void CgSplitRows(const T* rows, size_t n, size_t width, size_t take, CgFieldPieces& pieces)
{
  if (take == 3 && width == 3) {
    double* x = pieces.Component(0);
    double* y = pieces.Component(1);
    double* z = pieces.Component(2);
    for (size_t i = 0; i < n; ++i, rows += 3) x[i] = rows[0], y[i] = rows[1], z[i] = rows[2];
    return;
  }
  for (size_t i = 0; i < n; ++i, rows += width)
    for (size_t c = 0; c < take; ++c) pieces.Component(c)[i] = double(rows[c]);
}

}  // namespace

void vdm_CGNSVLib_WriteFail(vdm_CGNSVLib* p, const char* fn, const std::string& message)
{
  std::string text = cg_get_error();
  // One file layer says why ("ADF 14: File too large"), the other only that its write
  // failed: the disk is then asked with a block of its own past the new file's end.
  // The library makes its file anew at the name: the file there is the one asked.
  const std::string written = !p->replace            ? std::string()
                              : p->replace->Beside() ? p->replace->WorkPath()
                                                     : p->path;
  const int fd = written.empty() ? -1 : open(written.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd >= 0) {
    const std::string disk = vsy_replace::WriteCause(fd);
    close(fd);
    if (disk != "a write failed" && text.find(disk) == std::string::npos) text += " (" + disk + ")";
  }
  p->writeFailed = 1;
  if (p->writeCause.empty()) p->writeCause = text;
  vdm_CGNSVLib_Fail(p, fn, SYS_ERROR_FILE, (message + "\nCGNS Error: " + text).c_str());
}

std::string vdm_CGNSVLib_UniqueName(std::set<std::string>& used, std::string base,
                                    const std::string& suffix, size_t limit)
{
  std::replace(base.begin(), base.end(), '/', '.');
  const size_t room = limit - suffix.size();
  std::string name = base.substr(0, room) + suffix;
  for (int n = 1; used.count(name); ++n) {
    const std::string tail = "." + std::to_string(n);
    name = base.substr(0, room - tail.size()) + tail + suffix;
  }
  used.insert(name);
  return name;
}

extern "C" {

void vdm_CGNSVLibWriteModel(vdm_CGNSVLib* p, vis_Model* model)
{
  const char* fn = kCgWriteModel;
  if (p->frame.open != 26 || p->frame.status != 2 || p->fileIndex <= 0)
    return vdm_CGNSVLib_Fail(p, fn, SYS_ERROR_FILE, "Dataset type not CGNS");
  void* obj = nullptr;
  if (model) vis_ModelGetObject(model, 2080, &obj);
  if (!obj) return vdm_CGNSVLib_Fail(p, fn, SYS_ERROR_FILE, "Model has no connect object");
  if (CgWriteMesh(p, model, static_cast<vis_Connect*>(obj)))
    p->modelWritten = 1;
  else
    p->writeFailed = 1;
}

void vdm_CGNSVLibWriteState(vdm_CGNSVLib* p, vis_RProp* rprop, vis_State* state)
{
  const char* fn = kCgWriteState;
  if (!rprop) return vdm_CGNSVLib_Fail(p, fn, SYS_ERROR_NULLOBJECT, "RProp object");
  void* gf = nullptr;
  if (state) vis_StateGetObject(state, 2070, &gf);
  if (!gf) return vdm_CGNSVLib_Fail(p, fn, SYS_ERROR_NULLOBJECT, "GridFun object");
  int id1 = 0, id2 = 0, id3 = 0, flag = 0;
  vis_RPropGetIds(rprop, &id1, &id2, &id3);
  float time = 0;
  vis_RPropValueFlag(rprop, 3, &flag);
  if (flag) {
    vis_RPropValueFloat(rprop, 3, &time);
    p->hasWrittenTimes = 1;
  }
  int nument = 0, parent = 0, child = 0, datatype = 0, cplx = 0, type = 0;
  vis_StateGetDef(state, &nument, &parent, &child, &datatype);
  if (datatype == 5 || datatype == 10) return;
  vis_RPropGetDef(rprop, &parent, &child);
  vis_RPropGetCplx(rprop, &cplx);
  if (cplx) return;
  vis_RPropGetType(rprop, &type);
  int numNodes = 0, numElems = 0;
  vis_GridFunNumber(static_cast<vis_GridFun*>(gf), 1, &numNodes);
  vis_GridFunNumber(static_cast<vis_GridFun*>(gf), 4, &numElems);

  const std::string ids = id3   ? CgText(":%d:%d:%d", id1, id2, id3)
                          : id2 ? CgText(":%d:%d", id1, id2)
                          : id1 ? CgText(":%d", id1)
                                : std::string();
  const bool nodal = parent == 1;
  const std::string solName = (nodal ? "FlowSolution.N" : "FlowSolution.E") + ids;
  int sol = 0;
  auto it = p->solutionNames.find(solName);
  if (it != p->solutionNames.end()) {
    sol = it->second;
  } else {
    if (cg_sol_write(p->fileIndex, 1, 1, solName.c_str(),
                     nodal ? CGNS_ENUMV(Vertex) : CGNS_ENUMV(CellCenter), &sol) != CG_OK)
      return CgWriteFail(p, fn, CgText("Unable to write flow solution %s", solName.c_str()));
    p->solutionNames[solName] = sol;
  }
  if (p->hasWrittenTimes) {
    if (p->writtenTimes.size() <= size_t(sol)) p->writtenTimes.resize(size_t(sol) + 1, 0.f);
    p->writtenTimes[size_t(sol)] = time;
  }
  const std::string base = CgFieldBase(rprop, type);

  static const char* const kVector[3] = {"X", "Y", "Z"};
  static const char* const kTensor[6] = {"XX", "YY", "ZZ", "XY", "YZ", "XZ"};
  const char* const* suffixes = nullptr;
  int ncomp = 0;
  if (datatype == 0) {
    static const char* const kScalar[1] = {""};
    suffixes = kScalar;
    ncomp = 1;
  } else if (datatype == 1 || (datatype == 9 && nodal)) {
    suffixes = kVector;
    ncomp = 3;
  } else if (datatype == 2) {
    suffixes = kTensor;
    ncomp = 6;
  }
  if (!ncomp || (parent != 1 && parent != 4)) return;
  if (nodal && numNodes != p->numNodes) return;
  if (!nodal && numElems != p->numElems) return;

  int system = 0;
  vis_StateGetSystem(state, &system);
  vis_StateTransform(state, 0, nullptr);
  const std::vector<int>& cells = p->writeCells;
  const size_t count = nodal ? size_t(numNodes) : cells.size();
  const size_t stride = size_t(ncomp);
  CgFieldPieces pieces(p, sol, solName, base, suffixes, stride, count);
  std::vector<double> work(size_t(p->writeMaxNodes) * 12 + 12);
  int ndat = 0, npts = 0, nsec = 0;
  if (nodal && count > 0) vis_StateDataNum(state, 1, &ndat, &npts, &nsec);
  const bool rows = nodal && ndat >= 1 && ndat <= 6;
  // A state that stores its rows one after the other, as they read, is split into the
  // components straight from its storage; any other nodal state a piece of rows of ndat
  // values at a time, an element state element by element.
  const size_t take = rows ? std::min(stride, size_t(ndat)) : stride;
  const void* single = rows ? vis_state::StoredValues(state, 2) : nullptr;
  const void* twice = rows && !single ? vis_state::StoredValues(state, 4) : nullptr;
  std::vector<int> numbers;
  std::vector<double> block;
  if (rows && !single && !twice) {
    numbers.resize(pieces.Piece());
    block.resize(pieces.Piece() * size_t(ndat));
  }
  // A state of no entities still writes its (empty) fields.
  size_t i0 = 0;
  do {
    const size_t m = std::min(pieces.Piece(), count - i0);
    if (single) {
      CgSplitRows(static_cast<const float*>(single) + i0 * size_t(ndat), m, size_t(ndat), take,
                  pieces);
    } else if (twice) {
      CgSplitRows(static_cast<const double*>(twice) + i0 * size_t(ndat), m, size_t(ndat), take,
                  pieces);
    } else if (rows) {
      for (size_t i = 0; i < m; ++i) numbers[i] = int(i0 + i) + 1;
      vis_StateDatadv(state, int(m), numbers.data(), block.data());
      CgSplitRows(block.data(), m, size_t(ndat), take, pieces);
    } else {
      for (size_t i = 0; i < m; ++i) {
        if (nodal) {
          const int n = int(i0 + i) + 1;
          vis_StateDatadv(state, 1, &n, work.data());
        } else {
          vis_StateDataElemdv(state, cells[i0 + i], work.data());
        }
        for (size_t cpt = 0; cpt < stride; ++cpt) pieces.Component(cpt)[i] = work[cpt];
      }
    }
    // Components the rows do not hold are zeros.
    for (size_t cpt = take; cpt < stride; ++cpt)
      std::fill(pieces.Component(cpt), pieces.Component(cpt) + m, 0.0);
    pieces.Write(i0, m);
    i0 += m;
  } while (i0 < count);
  vis_StateTransform(state, system, nullptr);
}

}  // extern "C"

// The iterative data of the states written: time values per solution and the solution
// names in index order.
void vdm_CGNSVLib_WriteIterativeData(vdm_CGNSVLib* p)
{
  if (!p->hasWrittenTimes || p->fileIndex <= 0) return;
  const int n = int(p->writtenTimes.size()) - 1;
  const int m = int(p->solutionNames.size());
  if (n <= 0 || m <= 0) return;
  const char* fn = "vdm_CGNSVLibClose";
  cgsize_t dim = n;
  if (cg_biter_write(p->fileIndex, 1, "BaseIterativeData", n) != CG_OK ||
      cg_goto(p->fileIndex, 1, "BaseIterativeData_t", 1, "end") != CG_OK ||
      cg_array_write("TimeValues", CGNS_ENUMV(RealSingle), 1, &dim, p->writtenTimes.data() + 1) !=
          CG_OK)
    return CgWriteFail(p, fn, "Unable to write BaseIterativeData");
  std::vector<char> names(size_t(m) * 32, ' ');
  for (const auto& s : p->solutionNames)
    if (s.second >= 1 && s.second <= m)
      std::memcpy(names.data() + size_t(s.second - 1) * 32, s.first.data(),
                  std::min<size_t>(s.first.size(), 32));
  cgsize_t dims[2] = {32, cgsize_t(m)};
  if (cg_ziter_write(p->fileIndex, 1, 1, "ZoneIterativeData") != CG_OK ||
      cg_goto(p->fileIndex, 1, "Zone_t", 1, "ZoneIterativeData_t", 1, "end") != CG_OK ||
      cg_array_write("FlowSolutionPointers", CGNS_ENUMV(Character), 2, dims, names.data()) != CG_OK)
    return CgWriteFail(p, fn, "Unable to write ZoneIterativeData");
}
