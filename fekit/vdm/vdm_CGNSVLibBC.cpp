// Boundary conditions of CGNS zones: the vertices a BC names become a node set of the BC's
// name and code, the boundary elements it names carry its code and join an element set,
// faces of structured cells join a face set, and its data sets become a load case.
#include <cgnslib.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "vdm/vdm_CGNSVLib_p.h"
#include "vdm/vdm_CaseData.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_LCase.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"

namespace {

const char* const kCgBCOpen = "vdm_CGNSVLibOpen";

void CgBCFail(vdm_CGNSVLib* p, const std::string& message)
{
  vdm_LibFrameFail(&p->frame, kCgBCOpen, SYS_ERROR_FILE, message.c_str());
}

// The node set of this name in the main record m, made on first use.
vis_IdTran* CgNodeSet(vdm_CGNSVLib* m, const std::string& name, int code)
{
  const auto it = m->nodeSetByName.find(name);
  if (it != m->nodeSetByName.end()) return it->second;
  if (!m->nodeSets) m->nodeSets = vsy_HashTableBegin();
  vis_IdTran* set = vis_IdTranBegin();
  if (!set || !m->nodeSets) {
    vis_IdTranEnd(set);
    return nullptr;
  }
  vis_IdTranSetName(set, name.c_str());
  vis_IdTranSetEntType(set, 1, 0);
  vis_IdTranSetType(set, 14);
  vis_IdTranSetSpec(set, code);
  vsy_HashTableInsert(m->nodeSets, int(m->nodeSetByName.size()) + 1, set);
  m->nodeSetByName[name] = set;
  return set;
}

// The BC's type name and code; a FamilySpecified BC takes its family's first BC.
void CgBCType(vdm_CGNSVLib* p, int zi, int bc, int type, std::string* name, int* code)
{
  const vdm_CGNSVLibBCRow* row = vdm_CGNSVLib_BCRow(type);
  *name = row->name;
  *code = row->codes[0];
  if (type != CGNS_ENUMV(FamilySpecified)) return;
  char family[64] = {0};
  if (cg_goto(p->fileIndex, p->base, "Zone_t", zi, "ZoneBC_t", 1, "BC_t", bc, "end") != CG_OK ||
      cg_famname_read(family) != CG_OK)
    return;
  *name = family;
  for (size_t f = 0; f < p->familyNames.size(); ++f) {
    if (p->familyNames[f] != family) continue;
    row = p->familyNumBCs[f] ? vdm_CGNSVLib_BCRow(p->familyBCTypes[f]) : &vdm_CGNSVLibBCDefault;
    *name = row->name;
    *code = row->codes[0];
    break;
  }
}

// The set number of a BC name; a new name takes the next number of its own counter.
int CgSetNumber(vdm_CGNSVLib* m, const std::string& name, int* counter, int code)
{
  const auto it = m->setNameIds.find(name);
  if (it != m->setNameIds.end()) return it->second;
  const int number = ++*counter;
  m->setNameIds[name] = number;
  m->setNumberCodes[number] = code;
  return number;
}

int CgElemKind(vis_Connect* c, int e)
{
  int kind = 0;
  vis_ConnectElemAssoc(c, 0, 1, &e, &kind);
  return kind;
}

// An element BC: a boundary element takes the BC's code and set number. An element of lower
// dimension than the cells (a face section without a boundary range, the usual layout of
// CGNS files) lies on the boundary the BC names, so it becomes a boundary element as well;
// cells stay as they are.
void CgElemBC(vdm_CGNSVLib* p, vdm_CGNSVLib* m, int e, int code, const std::string& name)
{
  if (p->externalConnect || !p->connect) return;
  const int kind = CgElemKind(p->connect, e);
  if (kind != 14 && kind != 2) return;
  const int number = CgSetNumber(m, name, &m->numElemSets, code);
  if (kind != 14) vis_ConnectSetElemAssoc(p->connect, 0, e, 14);
  vis_ConnectSetElemAssoc(p->connect, 12, e, code);
  m->elemBCSets[e] = number;
}

void CgFaceBC(vdm_CGNSVLib* p, vdm_CGNSVLib* m, int e, int face, int code, const std::string& name)
{
  if (p->externalConnect || !p->connect) return;
  const int number = CgSetNumber(m, name, &m->numFaceSets, code);
  if (!m->faceSets) m->faceSets = vsy_HashTableBegin();
  if (!m->faceSets) return;
  void* found = nullptr;
  vsy_HashTableLookup(m->faceSets, number, &found);
  auto* set = static_cast<vis_IdTran*>(found);
  if (!set) {
    set = vis_IdTranBegin();
    if (!set) return;
    int shape = 0, a = 0, b = 0, c = 0;
    vis_ConnectTopology(p->connect, e, &shape, &a, &b, &c);
    vis_IdTranSetName(set, name.c_str());
    vis_IdTranSetSpec(set, code);
    vis_IdTranSetEntType(set, 4, shape == 3 ? 2 : 3);
    vsy_HashTableInsert(m->faceSets, number, set);
  }
  int n = 0;
  vis_IdTranAddId(set, e);
  vis_IdTranInq(set, &n);
  vis_IdTranSetEnt(set, n, face);
}

// One entity a BC's points deliver: a model node (kind 1) or element (kind 4), with the face
// number for a face of a structured cell (0 otherwise).
struct CgBCEntity {
  int kind, number, face;
};

// The entities of a BC's points, in the order of its points (a range with its first index
// fastest); false when a point lies outside the zone.
bool CgWalkPoints(const vdm_CGNSVLib* p, int zi, int loc, bool range, const cgsize_t* pts,
                  int64_t npnts, std::vector<CgBCEntity>& out)
{
  const vdm_CGNSVLibZone& z = p->zones[size_t(zi - 1)];
  const bool structured = z.type == CGNS_ENUMV(Structured);
  const int dims = structured ? z.indexDim : 1;
  const int zoneElems =
      (size_t(zi) < p->zones.size() ? p->zones[size_t(zi)].elemStart : p->numElems) - z.elemStart;
  const int64_t vi = structured ? z.sizes[0] : z.numNodes;
  const int64_t vj = structured && dims > 1 ? z.sizes[1] : 1;
  const int64_t vk = structured && dims > 2 ? z.sizes[2] : 1;
  const int64_t ci = structured ? std::max<int64_t>(z.sizes[dims], 1) : 0;
  const int64_t cj = structured && dims > 1 ? std::max<int64_t>(z.sizes[dims + 1], 1) : 1;
  const int64_t ck = structured && dims > 2 ? std::max<int64_t>(z.sizes[dims + 2], 1) : 1;
  auto node = [&](int64_t i, int64_t j, int64_t k) {
    if (i < 1 || i > vi || j < 1 || j > vj || k < 1 || k > vk) return false;
    const int64_t raw = z.nodeStart + i + vi * ((j - 1) + vj * (k - 1));
    const int n = p->nodeMap[size_t(raw - 1)] + p->nodeOffset;
    if (n >= 1) out.push_back({1, n, 0});
    return true;
  };
  // An element by its local number in the zone (CGNS numbering in unstructured zones).
  auto elem = [&](int64_t local, int face) {
    if (local < 1) return false;
    int e = 0;
    if (!z.elemMap.empty()) {
      if (local > int64_t(z.elemMap.size())) return false;
      e = z.elemMap[size_t(local - 1)];
    } else {
      if (local > zoneElems) return false;
      e = z.elemStart + int(local) + p->elemOffset;
    }
    if (e >= 1) out.push_back({4, e, face});
    return true;
  };
  int64_t lo[3] = {1, 1, 1}, hi[3] = {1, 1, 1};
  if (range)
    for (int d = 0; d < dims; ++d) {
      lo[d] = std::min<int64_t>(pts[size_t(d)], pts[size_t(dims + d)]);
      hi[d] = std::max<int64_t>(pts[size_t(d)], pts[size_t(dims + d)]);
    }
  // Every index tuple of the points: a range's box, or the list's tuples.
  auto each = [&](auto fn) {
    if (range) {
      for (int64_t k = lo[2]; k <= hi[2]; ++k)
        for (int64_t j = lo[1]; j <= hi[1]; ++j)
          for (int64_t i = lo[0]; i <= hi[0]; ++i)
            if (!fn(i, j, k)) return false;
      return true;
    }
    for (int64_t q = 0; q < npnts; ++q) {
      const cgsize_t* t = &pts[size_t(q) * size_t(dims)];
      if (!fn(t[0], dims > 1 ? t[1] : 1, dims > 2 ? t[2] : 1)) return false;
    }
    return true;
  };
  // Ranges of vertex indices are bounded by the zone's vertices; an unstructured zone's
  // element ranges by its elements (the element lookup checks them).
  const int64_t lim[3] = {vi, vj, vk};
  if (range && (structured || loc == CGNS_ENUMV(Vertex)))
    for (int d = 0; d < dims; ++d)
      if (lo[d] < 1 || hi[d] > lim[d]) return false;
  if (loc == CGNS_ENUMV(Vertex)) return each(node);
  if (!structured) {
    if (loc != CGNS_ENUMV(CellCenter) && loc != CGNS_ENUMV(FaceCenter) &&
        loc != CGNS_ENUMV(EdgeCenter))
      return true;
    return each([&](int64_t i, int64_t, int64_t) { return elem(i, 0); });
  }
  if (loc == CGNS_ENUMV(FaceCenter) && dims == 2)
    return each([&](int64_t i, int64_t j, int64_t) {
      return i <= ci && j <= cj && elem(i + ci * (j - 1), 0);
    });
  if (loc == CGNS_ENUMV(EdgeCenter))
    return each([&](int64_t i, int64_t, int64_t) { return elem(i, 0); });
  const int dir = loc == CGNS_ENUMV(IFaceCenter)   ? 0
                  : loc == CGNS_ENUMV(JFaceCenter) ? 1
                  : loc == CGNS_ENUMV(KFaceCenter) ? 2
                                                   : -1;
  if (dir < 0 || dir >= dims || dims != 3) return true;
  // A face of the direction at vertex plane v is the low face of cell v, and the last plane
  // (one past the cells) the high face of the last cell.
  static const int kLowFace[3] = {5, 3, 1}, kHighFace[3] = {6, 4, 2};
  const int64_t cells[3] = {ci, cj, ck};
  return each([&](int64_t i, int64_t j, int64_t k) {
    int64_t ix[3] = {i, j, k};
    int face = kLowFace[dir];
    for (int d = 0; d < 3; ++d) {
      if (d == dir && ix[d] == cells[d] + 1) {
        ix[d] = cells[d];
        face = kHighFace[dir];
      }
      if (ix[d] < 1 || ix[d] > cells[d]) return false;
    }
    return elem(ix[0] + ci * (ix[1] - 1 + cj * (ix[2] - 1)), face);
  });
}

// The BC's data sets as one load case: each array a value per delivered entity, scalars
// and the X/Y/Z components of vectors.
bool CgBCLoads(vdm_CGNSVLib* p, vdm_CGNSVLib* m, int zi, int bc, const char* bcname, int loc,
               int ndatasets, const std::vector<CgBCEntity>& ents)
{
  if (p->externalConnect || !m->connect) return true;
  if (!m->loadCases) m->loadCases = vsy_HashTableBegin();
  if (!m->gridFun) {
    m->gridFun = vis_GridFunBegin();
    if (m->gridFun) vis_ConnectGridFun(m->connect, m->gridFun);
  }
  if (!m->loadCases || !m->gridFun) return true;
  vis_LCase* lc = nullptr;
  const int id = m->numLoadCases + 1;
  vdm_HashTableGetLCase(m->loadCases, m->gridFun, id, &lc);
  if (!lc) return true;
  m->numLoadCases = id;
  vis_LCaseSetId(lc, id);
  vis_LCaseSetName(lc, CgText("%s.%s", p->zones[size_t(zi - 1)].name, bcname).c_str());
  const int enttype = loc == CGNS_ENUMV(EdgeCenter) ? 2 : 3;
  // Room for three values (and their imaginary parts) at every node of the largest face.
  std::vector<float> dist(size_t(2 * 3 * 1024));
  for (int s = 1; s <= ndatasets; ++s) {
    char dsname[64] = {0};
    CGNS_ENUMT(BCType_t) dstype;
    int dirichlet = 0, neumann = 0;
    if (cg_dataset_read(p->fileIndex, p->base, zi, bc, s, dsname, &dstype, &dirichlet, &neumann) !=
        CG_OK)
      continue;
    for (int which = 2; which <= 3; ++which) {
      if ((which == 2 && !dirichlet) || (which == 3 && !neumann)) continue;
      auto there = [&] {
        return cg_goto(p->fileIndex, p->base, "Zone_t", zi, "ZoneBC_t", 1, "BC_t", bc,
                       "BCDataSet_t", s, "BCData_t", which, "end") == CG_OK;
      };
      int narrays = 0;
      if (!there() || cg_narrays(&narrays) != CG_OK || narrays <= 0) continue;
      struct Arr {
        int index;
        std::string name;
        int64_t count;
      };
      std::vector<Arr> arrays;
      std::map<std::string, int> groups;  // group name -> bits: 1, 2, 4 X/Y/Z, 8 scalar
      for (int a = 1; a <= narrays; ++a) {
        char an[64] = {0};
        CGNS_ENUMT(DataType_t) dt;
        int nd = 0;
        cgsize_t dims[12] = {0};
        if (cg_array_info(a, an, &dt, &nd, dims) != CG_OK || nd != 1) continue;
        const std::string name = an;
        // A value per delivered entity: any other length cannot be placed.
        if (int64_t(dims[0]) != int64_t(ents.size())) {
          CgBCFail(p, CgText("Invalid data set for zone= %d, BC= %d", zi, bc));
          return false;
        }
        arrays.push_back({a, name, int64_t(dims[0])});
        const char last = name.empty() ? 0 : name.back();
        if (name.size() > 1 && (last == 'X' || last == 'Y' || last == 'Z'))
          groups[name.substr(0, name.size() - 1)] |= 1 << (last - 'X');
        else
          groups[name] |= 8;
      }
      for (const Arr& a : arrays) {
        const char last = a.name.back();
        const bool component = a.name.size() > 1 && (last == 'X' || last == 'Y' || last == 'Z') &&
                               (groups[a.name.substr(0, a.name.size() - 1)] & 7) != 0 &&
                               groups.count(a.name) == 0;
        std::vector<float> v(size_t(a.count));
        if (!there() || cg_array_read_as(a.index, CGNS_ENUMV(RealSingle), v.data()) != CG_OK)
          continue;
        const int c = component ? last - 'X' : 0;
        for (size_t i = 0; i < ents.size(); ++i) {
          const CgBCEntity& en = ents[i];
          const int face = en.face > 0 ? en.face : 1;
          int size = 0;
          if (en.kind == 4) vis_ConnectElemNodeSize(m->connect, en.number, &size);
          if (size > int(dist.size() / 6)) continue;
          if (en.kind == 1) {
            float conc[3] = {0, 0, 0};
            if (!component) {
              vis_LCaseSetConc(lc, en.number, 3, &v[i]);
              continue;
            }
            int flag = 0;
            vis_LCaseConcFlag(lc, en.number, 1, &flag);
            if (flag) vis_LCaseConc(lc, en.number, 1, conc);
            conc[c] = v[i];
            vis_LCaseSetConc(lc, en.number, 1, conc);
          } else if (!component) {
            // The kit keeps a distributed value at each node of the face or edge: the
            // BC's one value goes to all of them.
            std::fill(dist.begin(), dist.end(), v[i]);
            vis_LCaseSetDist(lc, enttype, en.number, face, 2, dist.data());
          } else {
            std::fill(dist.begin(), dist.end(), 0.0f);
            vis_LCaseDist(lc, enttype, en.number, face, 1, 0, dist.data());
            for (size_t q = 0; q < dist.size() / 3; ++q) dist[3 * q + size_t(c)] = v[i];
            vis_LCaseSetDist(lc, enttype, en.number, face, 1, dist.data());
          }
        }
      }
    }
  }
  return true;
}

}  // namespace

void vdm_CGNSVLib_ReadBCs(vdm_CGNSVLib* p, int zi)
{
  if (zi < 1 || size_t(zi) > p->zones.size() || p->nodeMap.empty()) return;
  vdm_CGNSVLib* m = p->owner ? p->owner : p;
  const vdm_CGNSVLibZone& z = p->zones[size_t(zi - 1)];
  const bool structured = z.type == CGNS_ENUMV(Structured);
  const int dims = structured ? z.indexDim : 1;
  if (dims < 1 || dims > 3) return;
  int nbocos = 0;
  if (cg_nbocos(p->fileIndex, p->base, zi, &nbocos) != CG_OK)
    return CgBCFail(
        p, CgText("Unable to read nbocos for zone= %d\nCGNS Error: %s", zi, cg_get_error()));
  std::vector<CgBCEntity> ents;
  for (int bc = 1; bc <= nbocos; ++bc) {
    char bcname[64] = {0};
    CGNS_ENUMT(BCType_t) type;
    CGNS_ENUMT(PointSetType_t) ptype;
    cgsize_t npnts = 0, normalSize = 0;
    int normalIndex[3] = {0, 0, 0}, ndatasets = 0;
    CGNS_ENUMT(DataType_t) normalType;
    if (cg_boco_info(p->fileIndex, p->base, zi, bc, bcname, &type, &ptype, &npnts, normalIndex,
                     &normalSize, &normalType, &ndatasets) != CG_OK)
      return CgBCFail(p, CgText("Unable to read boco info for zone= %d, BC= %d\nCGNS Error: %s", zi,
                                bc, cg_get_error()));
    if (ptype != CGNS_ENUMV(PointList) && ptype != CGNS_ENUMV(PointRange)) continue;
    if (npnts > 2000000000) return CgBCFail(p, "Internal limit of 2000000000 reached");
    const bool range = ptype == CGNS_ENUMV(PointRange);
    CGNS_ENUMT(GridLocation_t) loc = CGNS_ENUMV(Vertex);
    if (cg_goto(p->fileIndex, p->base, "Zone_t", zi, "ZoneBC_t", 1, "BC_t", bc, "end") != CG_OK ||
        cg_gridlocation_read(&loc) != CG_OK)
      loc = CGNS_ENUMV(Vertex);
    // Every point names a vertex or element of the zone at most once over: more points than
    // the zone has (or a range of other than two) cannot be, and is refused before the
    // points are read.
    // Element locations name cells, faces or edges: at most twelve edges of each cell and
    // the zone's own elements. A list is stored in the file, four bytes at least an index.
    const int64_t zoneSize = loc == CGNS_ENUMV(Vertex)
                                 ? int64_t(z.numNodes)
                                 : 12 * int64_t(std::max(z.numElems, 1)) + int64_t(z.numNodes);
    if (npnts < 0 || (range && npnts != 2) || npnts > zoneSize ||
        (!range && 4 * int64_t(npnts) * dims > p->fileSize))
      return CgBCFail(p, CgText("Invalid number of points for zone= %d, BC= %d", zi, bc));
    std::vector<cgsize_t> pts(size_t(npnts) * size_t(dims));
    std::vector<double> normals(size_t(normalSize > 0 && normalSize <= 3 * npnts ? normalSize : 0));
    if (normalSize > 3 * npnts)
      return CgBCFail(p, CgText("Invalid normal list for zone= %d, BC= %d", zi, bc));
    if (npnts > 0 && cg_boco_read(p->fileIndex, p->base, zi, bc, pts.data(),
                                  normals.empty() ? nullptr : normals.data()) != CG_OK)
      return CgBCFail(p, CgText("Unable to read bc data for zone= %d, BC= %d\nCGNS Error: %s", zi,
                                bc, cg_get_error()));
    std::string typeName;
    int code = 0;
    CgBCType(p, zi, bc, int(type), &typeName, &code);
    const std::string setName = bcname[0] ? bcname : typeName;
    ents.clear();
    if (!CgWalkPoints(p, zi, int(loc), range, pts.data(), npnts, ents))
      return CgBCFail(p, CgText("Invalid point for zone= %d, BC= %d", zi, bc));
    vis_IdTran* set = nullptr;
    for (const CgBCEntity& en : ents) {
      if (en.kind == 1) {
        if (!set) set = CgNodeSet(m, setName, code);
        if (set) vis_IdTranAddId(set, en.number);
      } else if (en.face > 0) {
        CgFaceBC(p, m, en.number, en.face, code, setName);
      } else {
        CgElemBC(p, m, en.number, code, setName);
      }
    }
    if (ndatasets > 0 && !ents.empty() &&
        !CgBCLoads(p, m, zi, bc, bcname[0] ? bcname : typeName.c_str(), int(loc), ndatasets, ents))
      return;
  }
}

void vdm_CGNSVLib_BoundarySets(vdm_CGNSVLib* p)
{
  if (p->externalConnect || !p->connect || p->cellDim < 2 || p->decomposition < 0) return;
  int nn = 0, ne = 0;
  vis_ConnectGetDef(p->connect, &nn, &ne);
  // Faces and lines whose nodes all lie in a vertex BC's set are on that boundary. Only
  // faces, lines and boundary elements that are no interface element can be: they are
  // gathered once, and each set looks at those not yet taken.
  if (!p->nodeSetByName.empty()) {
    std::vector<int> candidates;
    for (int e = 1; e <= ne; ++e) {
      const int kind = CgElemKind(p->connect, e);
      if (kind != 14 && kind != 2 && kind != 4) continue;
      int bcode = 0;
      vis_ConnectElemAssoc(p->connect, 12, 1, &e, &bcode);
      if (kind == 14 && bcode == 11) continue;
      candidates.push_back(e);
    }
    std::vector<char> marked(size_t(nn) + 1, 0);
    std::vector<int> nodes(1024);
    for (const auto& s : p->nodeSetByName) {
      if (candidates.empty()) break;
      int n = 0, code = 0;
      int* ids = nullptr;
      vis_IdTranPtrIds(s.second, &n, &ids);
      vis_IdTranGetSpec(s.second, &code);
      for (int i = 0; i < n; ++i)
        if (ids[i] >= 1 && ids[i] <= nn) marked[size_t(ids[i])] = 1;
      size_t kept = 0;
      for (const int e : candidates) {
        int count = 0;
        vis_ConnectElemNodeSize(p->connect, e, &count);
        bool all = count >= 1;
        if (all) {
          if (size_t(count) > nodes.size()) nodes.resize(size_t(count));
          vis_ConnectElemNode(p->connect, e, &count, nodes.data());
          for (int i = 0; i < count && all; ++i)
            all =
                nodes[size_t(i)] >= 1 && nodes[size_t(i)] <= nn && marked[size_t(nodes[size_t(i)])];
        }
        if (!all) {
          candidates[kept++] = e;
          continue;
        }
        vis_ConnectSetElemAssoc(p->connect, 0, e, 14);
        vis_ConnectSetElemAssoc(p->connect, 12, e, code);
      }
      candidates.resize(kept);
      for (int i = 0; i < n; ++i)
        if (ids[i] >= 1 && ids[i] <= nn) marked[size_t(ids[i])] = 0;
    }
  }
  // The boundary elements an element BC named, by set number in element order.
  for (const auto& eb : p->elemBCSets) {
    if (!p->elemSets) p->elemSets = vsy_HashTableBegin();
    if (!p->elemSets) return;
    void* found = nullptr;
    vsy_HashTableLookup(p->elemSets, eb.second, &found);
    auto* set = static_cast<vis_IdTran*>(found);
    if (!set) {
      set = vis_IdTranBegin();
      if (!set) continue;
      std::string name;
      for (const auto& n : p->setNameIds)
        if (n.second == eb.second) name = n.first;
      vis_IdTranSetName(set, name.c_str());
      vis_IdTranSetSpec(set, p->setNumberCodes[eb.second]);
      vis_IdTranSetEntType(set, 4, 0);
      vsy_HashTableInsert(p->elemSets, eb.second, set);
    }
    vis_IdTranAddId(set, eb.first);
  }
}
