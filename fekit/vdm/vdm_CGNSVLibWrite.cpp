// Writing a kit model and its result states into a CGNS file opened with status 2: one
// base, one unstructured zone, one section per element group, flow solutions per step.
#include <cgnslib.h>

#include <algorithm>
#include <cstring>
#include <map>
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
#include "vis/vis_GridFun.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"
#include "vis/vis_Units.h"
#include "vsy/vsy_Error.h"

namespace {

const char* const kCgWriteModel = "vdm_CGNSVLibWriteModel";
const char* const kCgWriteState = "vdm_CGNSVLibWriteState";

const int kShapeDimension[10] = {0, 1, 2, 2, 3, 3, 3, 3, 2, 3};

void CgWriteFail(vdm_CGNSVLib* p, const char* fn, const std::string& message)
{
  vdm_CGNSVLib_Fail(p, fn, SYS_ERROR_FILE, (message + "\nCGNS Error: " + cg_get_error()).c_str());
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

struct CgElem {
  int id;
  int shape;
  int boundary;
  int poly;  // index of the node list kept for a polygon or polyhedron, else -1
  const vdm_CGNSVLibElemRow* row;
};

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

// data holds each element as its type (MIXED) or node count (NGON_n, NFACE_n) and its
// entries; the file takes the entries with the offset of each element's start, the
// counts of polygon and polyhedron sections left out.
bool CgWriteSection(vdm_CGNSVLib* p, const std::string& name, CGNS_ENUMT(ElementType_t) type,
                    int64_t start, int64_t end, int nbndry, const std::vector<cgsize_t>& data)
{
  const bool mixed = type == CGNS_ENUMV(MIXED);
  // A MIXED section's entries are the data as they stand; only the offsets are made.
  std::vector<cgsize_t> conn, offsets{0};
  if (!mixed) conn.reserve(data.size());
  offsets.reserve(size_t(end - start + 2));
  int npe[64] = {0};
  for (int t = 0; t < 64; ++t) cg_npe(CGNS_ENUMT(ElementType_t)(t), &npe[t]);
  for (size_t i = 0; i < data.size();) {
    if (mixed) {
      const cgsize_t t = data[i];
      i += 1 + size_t(t >= 0 && t < 64 ? std::max(npe[t], 0) : 0);
      offsets.push_back(cgsize_t(i));
      continue;
    }
    const cgsize_t n = data[i];
    conn.insert(conn.end(), data.begin() + std::ptrdiff_t(i + 1),
                data.begin() + std::ptrdiff_t(i + 1 + size_t(n)));
    offsets.push_back(cgsize_t(conn.size()));
    i += 1 + size_t(n);
  }
  int s = 0;
  if (cg_poly_section_write(p->fileIndex, 1, 1, name.c_str(), type, cgsize_t(start), cgsize_t(end),
                            nbndry, mixed ? data.data() : conn.data(), offsets.data(), &s) == CG_OK)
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

// The model's sections, the element numbering and the zone's cells; false on a reported
// failure.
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
  p->writeElems.clear();
  p->writeCells.clear();
  p->numWritten = 0;

  // Classification: group key part + 1; polygons and polyhedra get keys of their own
  // above every standard group, so part 0 polygons never share a section with solids.
  int cellDim = 0, maxpart = 0, planar = 0, lastWritten = 0;
  std::vector<int> key(size_t(numElems), 0), part(size_t(numElems), 0);
  // Shape and element-table row of each written element, asked of the mesh once.
  std::vector<signed char> shapes(size_t(numElems), -1);
  std::vector<const vdm_CGNSVLibElemRow*> rows(size_t(numElems), nullptr);
  // Every element's shape, orders, part and kind asked of the mesh in one call each; the
  // table row looked up only where the shape or orders change.
  const size_t ne = size_t(std::max(numElems, 0));
  std::vector<int> allShapes(ne), allOrders(ne * 3), allParts(ne), allKinds(ne);
  if (numElems > 0) {
    vis_ConnectAllShape(c, allShapes.data());
    vis_ConnectAllOrder(c, allOrders.data());
    vis_ConnectElemAssocArray(c, 3, allParts.data());
    vis_ConnectElemAssocArray(c, 0, allKinds.data());
  }
  int rowKey[4] = {-2, 0, 0, 0};
  const vdm_CGNSVLibElemRow* rowOfKey = nullptr;
  for (int e = 1; e <= numElems; ++e) {
    const int shape = allShapes[size_t(e - 1)];
    const int* o = &allOrders[size_t(e - 1) * 3];
    if (shape < 0 || shape > 9) continue;
    cellDim = std::max(cellDim, kShapeDimension[shape]);
    if (shape != rowKey[0] || o[0] != rowKey[1] || o[1] != rowKey[2] || o[2] != rowKey[3]) {
      rowOfKey = CgWriteRow(shape, o[0], o[1], o[2]);
      rowKey[0] = shape, rowKey[1] = o[0], rowKey[2] = o[1], rowKey[3] = o[2];
    }
    const vdm_CGNSVLibElemRow* row = rowOfKey;
    if (!row) continue;
    shapes[size_t(e - 1)] = static_cast<signed char>(shape);
    rows[size_t(e - 1)] = row;
    lastWritten = e;
    physDim = std::max(physDim, kShapeDimension[shape]);
    const int pid = allParts[size_t(e - 1)];
    part[size_t(e - 1)] = std::max(pid, 0);
    key[size_t(e - 1)] = std::max(pid, 0) + 1;
    maxpart = std::max(maxpart, key[size_t(e - 1)]);
  }
  // The planar formulation is the last written element's.
  if (lastWritten) vis_ConnectElemAssoc(c, 25, 1, &lastWritten, &planar);
  std::vector<std::pair<int, int>> order;  // (group key, element)
  order.reserve(size_t(numElems));
  for (int e = 1; e <= numElems; ++e) {
    int& k = key[size_t(e - 1)];
    if (!k) continue;
    const int shape = shapes[size_t(e - 1)];
    if (shape == 8) k = maxpart + 1 + part[size_t(e - 1)];
    if (shape == 9) k = 2 * (maxpart + 1) + part[size_t(e - 1)];
    order.emplace_back(k, e);
  }
  // Elements are in ascending number already: a stable placement by key sorts the pairs
  // (a mesh whose keys ascend with the numbers, as one of a single part, is sorted).
  if (!std::is_sorted(order.begin(), order.end(),
                      [](const std::pair<int, int>& a, const std::pair<int, int>& b) {
                        return a.first < b.first;
                      })) {
    int maxKey = 0;
    for (const auto& o : order) maxKey = std::max(maxKey, o.first);
    std::vector<size_t> at(size_t(maxKey) + 2, 0);
    for (const auto& o : order) ++at[size_t(o.first) + 1];
    for (size_t k2 = 1; k2 < at.size(); ++k2) at[k2] += at[k2 - 1];
    std::vector<std::pair<int, int>> sorted(order.size());
    for (const auto& o : order) sorted[at[size_t(o.first)]++] = o;
    order.swap(sorted);
  }
  if (order.empty()) {
    vdm_CGNSVLib_Fail(p, fn, SYS_ERROR_FILE, "No supported element");
    return false;
  }

  // The groups, boundary elements first (highest number first), then the others.
  int maxNodes = 1;
  vis_ConnectMaxElemNode(c, &maxNodes);
  p->writeMaxNodes = std::max(maxNodes, 1);
  std::vector<int> list(size_t(p->writeMaxNodes) + 1);
  std::vector<std::vector<CgElem>> groups;
  std::vector<std::vector<int>> polyNodes;
  int topDim = 0;
  for (size_t i = 0; i < order.size();) {
    size_t j = i, last = i;
    while (last < order.size() && order[last].first == order[i].first) ++last;
    std::vector<CgElem> g;
    g.reserve(last - i);
    while (j < last) {
      CgElem x{};
      x.id = order[j].second;
      int n = 0;
      x.shape = shapes[size_t(x.id - 1)];
      x.row = rows[size_t(x.id - 1)];
      x.boundary = allKinds[size_t(x.id - 1)] == 14;
      // Polygons and polyhedra keep their node lists for the face matching; the others
      // are asked again while their section is written.
      x.poly = -1;
      if (x.shape == 8 || x.shape == 9) {
        vis_ConnectElemNode(c, x.id, &n, list.data());
        x.poly = int(polyNodes.size());
        polyNodes.emplace_back(list.begin(), list.begin() + std::max(n, 0));
      }
      topDim = std::max(topDim, kShapeDimension[x.shape]);
      g.push_back(std::move(x));
      ++j;
    }
    // Boundary elements first, highest number first; the others keep their ascending
    // order.
    if (std::any_of(g.begin(), g.end(), [](const CgElem& x) { return x.boundary != 0; })) {
      std::vector<CgElem> placed;
      placed.reserve(g.size());
      for (auto it = g.rbegin(); it != g.rend(); ++it)
        if (it->boundary) placed.push_back(std::move(*it));
      for (CgElem& x : g)
        if (!x.boundary) placed.push_back(std::move(x));
      g.swap(placed);
    }
    groups.push_back(std::move(g));
    i = j;
  }

  // The zone's cells: the written elements of the highest dimension that are no boundary
  // elements, in element-number order; their count is the zone's and an element field
  // holds one value for each of them, in that order.
  int64_t ncells = 0, ncellsAll = 0;
  for (const auto& g : groups)
    for (const CgElem& x : g)
      if (kShapeDimension[x.shape] == topDim) {
        ++ncellsAll;
        if (!x.boundary) ++ncells;
      }
  if (ncells == 0) ncells = ncellsAll;

  // A model's dimension may be lower than its coordinates say: nonzero y or z values raise
  // the physical dimension, so no coordinate direction is lost.
  std::vector<double> xyz(size_t(numNodes) * 3);
  if (numNodes > 0) vis_ConnectAllCoordsdv(c, xyz.data());
  for (size_t n = 0; n < size_t(numNodes) && physDim < 3; ++n) {
    if (xyz[n * 3 + 2] != 0) physDim = 3;
    if (xyz[n * 3 + 1] != 0) physDim = std::max(physDim, 2);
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
  {
    static const char* const kNames[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
    std::vector<double> dv;
    std::vector<float> fv;
    for (int d = 0; d < std::min(physDim, 3); ++d) {
      int ci = 0;
      int rc = 0;
      if (p->doublePrecision) {
        dv.resize(size_t(numNodes));
        for (int n = 0; n < numNodes; ++n) dv[size_t(n)] = xyz[size_t(n) * 3 + size_t(d)];
        rc = cg_coord_write(p->fileIndex, b, z, CGNS_ENUMV(RealDouble), kNames[d], dv.data(), &ci);
      } else {
        fv.resize(size_t(numNodes));
        for (int n = 0; n < numNodes; ++n) fv[size_t(n)] = float(xyz[size_t(n) * 3 + size_t(d)]);
        rc = cg_coord_write(p->fileIndex, b, z, CGNS_ENUMV(RealSingle), kNames[d], fv.data(), &ci);
      }
      if (rc != CG_OK) {
        CgWriteFail(p, fn, CgText("Unable to write %s", kNames[d]));
        return false;
      }
    }
  }

  std::set<std::string> used;
  vdm_CGNSVLibBCGroups bcGroups;
  auto groupName = [&](const CgElem& first, int counter) {
    const int pid = part[size_t(first.id - 1)];
    if (pid == 0) return CgText("section-%d", counter);
    char name[81] = {0};
    vis_ConnectPartName(c, pid, name);
    return name[0] ? std::string(name) : CgText("partid-%d", pid);
  };
  std::map<std::vector<int>, CgStoredFace> faces;
  int64_t k = 0, start = 1;
  int counter = 1;
  std::vector<int> fileNodes(size_t(p->writeMaxNodes)), src, fileOrder;
  const vdm_CGNSVLibElemRow* mapRow = nullptr;
  bool direct = false;
  std::vector<cgsize_t> data;
  std::vector<size_t> polyGroups;
  p->writeElems.reserve(order.size());
  for (size_t gi2 = 0; gi2 < groups.size(); ++gi2) {
    const auto& g = groups[gi2];
    const int shape = g.front().shape;
    int nbnd = 0;
    for (const CgElem& x : g) nbnd += x.boundary;
    data.clear();
    data.reserve(g.size() * size_t(1 + p->writeMaxNodes));
    std::string suffix;
    CGNS_ENUMT(ElementType_t) type = CGNS_ENUMV(MIXED);
    if (shape == 9) {
      polyGroups.push_back(gi2);
      // Faces only polyhedra have, each once, oriented with its smallest nodes ascending.
      suffix = "-IF";
      type = CGNS_ENUMV(NGON_n);
      nbnd = 0;
      int64_t kk = k;
      for (const CgElem& x : g)
        for (std::vector<int>& f : vdm_FaceLoops(polyNodes[size_t(x.poly)])) {
          auto ins = faces.emplace(CgFaceKey(f), CgStoredFace{int(kk + 1), 0});
          if (!ins.second) continue;
          ++kk;
          if (CgFaceReversed(f)) std::reverse(f.begin() + 1, f.end());
          data.push_back(cgsize_t(f.size()));
          for (int n : f) data.push_back(n);
        }
      if (data.empty()) continue;
      k = kk;
    } else {
      if (shape == 8) {
        suffix = "-Pg";
        type = CGNS_ENUMV(NGON_n);
      }
      int nameCode = 0;
      if (part[size_t(g.front().id - 1)] != 0)
        vdm_CGNSVLib_BCCodeFromName(p, groupName(g.front(), counter).c_str(), &nameCode);
      for (size_t i = 0; i < g.size(); ++i) {
        const CgElem& x = g[i];
        p->cgnsElemNum[size_t(x.id - 1)] = int(++k);
        if (x.boundary) vdm_CGNSVLib_AddBCElement(p, c, bcGroups, x.id, nameCode);
        p->writeElems.push_back(x.id);
        if (shape == 8) {
          const std::vector<int>& nodes = polyNodes[size_t(x.poly)];
          std::vector<int> f(nodes.begin(), nodes.end() - (nodes.size() > 1 ? 1 : 0));
          faces.emplace(CgFaceKey(f), CgStoredFace{int(k), CgFaceReversed(f)});
          data.push_back(cgsize_t(f.size()));
          for (int n : f) data.push_back(n);
        } else {
          const int nn = x.row->nodes;
          int n = 0;
          if (src.size() < size_t(std::max(nn, p->writeMaxNodes)) + 1)
            src.assign(size_t(std::max(nn, p->writeMaxNodes)) + 1, 0);
          vis_ConnectElemNode(c, x.id, &n, src.data());
          // A list shorter than the type's reads as zeros beyond its end.
          std::fill(src.begin() + std::max(n, 0), src.begin() + std::max(nn, std::max(n, 0)), 0);
          if (x.row != mapRow) {
            mapRow = x.row;
            direct = CgFileOrder(p->frame.connorder, nn, x.shape, x.row->variant, &fileOrder);
          }
          const size_t at = data.size();
          data.resize(at + 1 + size_t(nn));
          data[at] = x.row->type;
          cgsize_t* to = &data[at + 1];
          if (direct) {
            for (int q = 0; q < nn; ++q) to[fileOrder[size_t(q)]] = src[size_t(q)];
            continue;
          }
          fileNodes.resize(std::max(fileNodes.size(), size_t(nn)));
          vdm_ConnOrderConvertBack(p->frame.connorder, nn, x.shape, x.row->variant, src.data(),
                                   fileNodes.data());
          for (int q = 0; q < nn; ++q) to[q] = fileNodes[size_t(q)];
        }
      }
    }
    const std::string name = vdm_CGNSVLib_UniqueName(used, groupName(g.front(), counter), suffix);
    if (!CgWriteSection(p, name, type, start, k, nbnd, data)) return false;
    start = k + 1;
    ++counter;
  }
  for (size_t gi2 : polyGroups) {
    const auto& g = groups[gi2];
    data.clear();
    for (const CgElem& x : g) {
      const auto fl = vdm_FaceLoops(polyNodes[size_t(x.poly)]);
      data.push_back(cgsize_t(fl.size()));
      for (const std::vector<int>& f : fl) {
        const CgStoredFace& s = faces[CgFaceKey(f)];
        data.push_back((CgFaceReversed(f) ^ s.reversed) ? -cgsize_t(s.number) : s.number);
      }
      p->cgnsElemNum[size_t(x.id - 1)] = int(++k);
    }
    const int pid = part[size_t(g.front().id - 1)];
    const std::string name =
        pid == 0 ? vdm_CGNSVLib_UniqueName(used, CgText("section-%d", counter), "")
                 : vdm_CGNSVLib_UniqueName(used, groupName(g.front(), counter), "-Ph");
    if (!CgWriteSection(p, name, CGNS_ENUMV(NFACE_n), start, k, 0, data)) return false;
    start = k + 1;
    ++counter;
  }
  p->numWritten = int(k);

  // Cells in CGNS element order.
  std::vector<std::pair<int, int>> cells;
  for (const auto& g : groups)
    for (const CgElem& x : g)
      if (kShapeDimension[x.shape] == topDim && (!x.boundary || ncells == ncellsAll))
        cells.emplace_back(p->cgnsElemNum[size_t(x.id - 1)], x.id);
  if (!std::is_sorted(cells.begin(), cells.end())) std::sort(cells.begin(), cells.end());
  p->writeCells.reserve(cells.size());
  for (const auto& cl : cells) p->writeCells.push_back(cl.second);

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

// One field of solution sol: values (one per entity) of component comp. Returns false on
// a reported failure; a field written before keeps its values.
bool CgWriteField(vdm_CGNSVLib* p, int sol, const std::string& base, const char* suffix,
                  const std::vector<double>& values)
{
  const std::string sfx = suffix;
  const std::string name = base.substr(0, 32 - sfx.size()) + sfx;
  // The CGNS library replaces a field written again under the same name; the first
  // values stay, as for a field it refuses as a duplicate.
  if (!p->writtenFields.insert({sol, name}).second) return true;
  int f = 0, rc = 0;
  if (p->doublePrecision) {
    rc = cg_field_write(p->fileIndex, 1, 1, sol, CGNS_ENUMV(RealDouble), name.c_str(),
                        values.data(), &f);
  } else {
    std::vector<float> fv(values.begin(), values.end());
    rc = cg_field_write(p->fileIndex, 1, 1, sol, CGNS_ENUMV(RealSingle), name.c_str(), fv.data(),
                        &f);
  }
  if (rc == CG_OK || std::strstr(cg_get_error(), "Duplicate child")) return true;
  CgWriteFail(p, kCgWriteState, CgText("Unable to write %s", name.c_str()));
  return false;
}

}  // namespace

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
  CgWriteMesh(p, model, static_cast<vis_Connect*>(obj));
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
      return CgWriteFail(p, fn, CgText("Unable to write FlowSolution %s", solName.c_str()));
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
  // Each component of every entity in an array of its own, written as one field.
  const size_t stride = size_t(ncomp);
  std::vector<std::vector<double>> comps(stride, std::vector<double>(count, 0.0));
  std::vector<double> work(size_t(p->writeMaxNodes) * 12 + 12);
  int ndat = 0, npts = 0, nsec = 0;
  if (nodal && count > 0) vis_StateDataNum(state, 1, &ndat, &npts, &nsec);
  if (nodal && ndat >= 1 && ndat <= 6) {
    // Nodes in blocks: one value row of ndat values each.
    const size_t block = 16384;
    std::vector<int> ids(block);
    std::vector<double> rows(block * size_t(ndat));
    const size_t take = std::min(stride, size_t(ndat));
    for (size_t i0 = 0; i0 < count; i0 += block) {
      const size_t m = std::min(block, count - i0);
      for (size_t i = 0; i < m; ++i) ids[i] = int(i0 + i) + 1;
      vis_StateDatadv(state, int(m), ids.data(), rows.data());
      for (size_t cpt = 0; cpt < take; ++cpt) {
        double* to = comps[cpt].data() + i0;
        for (size_t i = 0; i < m; ++i) to[i] = rows[i * size_t(ndat) + cpt];
      }
    }
  }
  for (size_t i = 0; i < count && !(nodal && ndat >= 1 && ndat <= 6); ++i) {
    if (nodal) {
      const int n = int(i) + 1;
      vis_StateDatadv(state, 1, &n, work.data());
    } else {
      vis_StateDataElemdv(state, cells[i], work.data());
    }
    for (size_t cpt = 0; cpt < stride; ++cpt) comps[cpt][i] = work[cpt];
  }
  for (int cpt = 0; cpt < ncomp; ++cpt)
    CgWriteField(p, sol, base, suffixes[cpt], comps[size_t(cpt)]);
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
