// The second half of the Fluent writer's Init: cell zones by part, every face of the cells
// once, and face zones keyed by what lies on either side of each face; and the accessors
// through which the case file and the Fluent file library read them.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "vis/vis_Connect.h"
#include "vis/vis_Group.h"
#include "vis/vis_Shape.h"
#include "vis_FLUENTLwt_p.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_RecordError_p.h"

namespace vis_fluentlwt {
namespace {

// Fluent zone type word and boundary type code by the kit's boundary kind (special type of
// a boundary element).
struct Boundary {
  const char* word;
  int code;
};
const Boundary kBoundary[38] = {{"wall", 3},
                                {"wall", 3},
                                {"interior", 2},
                                {"wall", 3},
                                {"pressure-inlet", 4},
                                {"pressure-outlet", 5},
                                {"wall", 3},
                                {"symmetry", 7},
                                {"periodic-shadow", 8},
                                {"pressure-far-field", 9},
                                {"velocity-inlet", 10},
                                {"periodic", 12},
                                {"fan", 14},
                                {"mass-flow-inlet", 20},
                                {"interface", 24},
                                {"parent", 31},
                                {"outflow", 36},
                                {"axis", 37},
                                {"wall", 3},
                                {"axis", 37},
                                {"wall", 3},
                                {"pressure-far-field", 9},
                                {"wall", 3},
                                {"wall", 3},
                                {"velocity-inlet", 10},
                                {"outflow", 36},
                                {"velocity-inlet", 10},
                                {"outflow", 36},
                                {"wall", 3},
                                {"axis", 37},
                                {"wall", 3},
                                {"wall", 3},
                                {"wall", 3},
                                {"wall", 3},
                                {"wall", 3},
                                {"axis", 37},
                                {"outflow", 36},
                                {"wall", 3}};

// A kind without a row (negative, or beyond the table) is written as a wall.
const Boundary& BoundaryRow(int r)
{
  return r >= 0 && r < 38 ? kBoundary[r] : kBoundary[3];
}

int CellType(int shape)
{
  switch (shape) {
    case 2:
      return 1;
    case 3:
      return 3;
    case 4:
      return 2;
    case 5:
      return 5;
    case 6:
      return 6;
    case 7:
      return 4;
    case 9:
      return 7;
    default:
      return 0;
  }
}

int FaceType(int shape)
{
  switch (shape) {
    case 1:
      return 2;
    case 2:
      return 3;
    case 3:
      return 4;
    case 8:
      return 5;
    default:
      return 0;
  }
}

std::string PartName(const vis_FLUENTLwtZones* z, int part)
{
  auto it = z->partnames.find(part);
  return it == z->partnames.end() ? std::string() : it->second;
}

void CellZones(vis_FLUENTLwt* p, vis_Group* cells)
{
  vis_FLUENTLwtZones* z = p->zones;
  vis_Connect* c = p->mesh;
  int ne = 0;
  vis_ConnectNumber(c, 4, &ne);
  std::map<int, int> zoneof;
  for (int e = 1; e <= ne; ++e) {
    if (ElemAssoc(c, 0, e) != 1) continue;
    vis_GroupSetIndex(cells, e, 1);
    zoneof.emplace(ElemAssoc(c, 3, e), 0);
  }
  for (auto& [part, zone] : zoneof) {
    zone = int(z->cellzones.size());
    z->cellzones.emplace_back();
    z->cellzones.back().part = part;
  }
  for (int e = 1; e <= ne; ++e) {
    if (ElemAssoc(c, 0, e) != 1) continue;
    vis_FLUENTLwtCellZoneData& cz = z->cellzones[size_t(zoneof[ElemAssoc(c, 3, e)])];
    int shape = 0, maxi = 0, maxj = 0, maxk = 0;
    vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
    const int type = CellType(shape);
    if (cz.elems.empty())
      cz.elemtype = type;
    else if (cz.elemtype != type)
      cz.elemtype = 0;
    cz.zonetype = ElemAssoc(c, 12, e) == 1 ? 1 : 17;
    cz.elems.push_back(e);
    cz.types.push_back(type);
  }
  int first = 1;
  for (vis_FLUENTLwtCellZoneData& cz : z->cellzones) {
    cz.first = first;
    for (size_t k = 0; k < cz.elems.size(); ++k)
      vis_ConnectSetElemAssoc(c, 15, cz.elems[k], first + int(k));
    first += int(cz.elems.size());
    std::string name;
    vis_fwt::Format(&name, "fluid %s", PartName(z, cz.part).c_str());
    z->zonenames.push_back(name);
    z->zoneids.push_back(cz.part);
  }
  p->zc = int(z->cellzones.size());
}

// The associations the face scan reads for every face, fetched once: feature kind, part
// and special type by element (1-based).
struct Assocs {
  std::vector<int> feature, part, special;
};

Assocs FetchAssocs(vis_Connect* c, int ne)
{
  Assocs a;
  std::vector<int> ids(size_t(ne) + 1);
  for (int e = 0; e <= ne; ++e) ids[size_t(e)] = e;
  const auto fetch = [&](int type, std::vector<int>* values) {
    values->assign(size_t(ne) + 1, 0);
    if (ne > 0) vis_ConnectElemAssoc(c, type, ne, ids.data() + 1, values->data() + 1);
  };
  fetch(0, &a.feature);
  fetch(3, &a.part);
  fetch(12, &a.special);
  return a;
}

// The elements other than e that share its face f, increasing; returns their number.
using AdjacentFn = std::function<int(int e, int f, std::vector<int>* adj)>;

// Boundary parts whose elements lie on cells of more than one part.
std::map<int, bool> SplitParts(const Assocs& as, int ne, const AdjacentFn& adjacent,
                               std::vector<int>* adj)
{
  std::map<int, int> seen;
  std::map<int, bool> split;
  for (int e = 1; e <= ne; ++e) {
    if (as.feature[size_t(e)] != 14) continue;
    if (adjacent(e, 1, adj) != 1) continue;
    const int part = as.part[size_t(e)], cellpart = as.part[size_t((*adj)[0])];
    auto it = seen.find(part);
    if (it == seen.end())
      seen.emplace(part, cellpart);
    else if (it->second != cellpart)
      split[part] = true;
  }
  return split;
}

void Fail(vis_FLUENTLwt* p, const char* format, int e)
{
  vsy_record::reportInt(&p->status, "vis_FLUENTLwtInit", SYS_ERROR_OPERATION, format, e);
}

// What the scan knows of face f of cell e: the U elements A that share it (increasing), its
// node count and its face shape.
struct ScannedFace {
  int e, f;
  const int* A;
  int U;
  int count;
  int shape;
};

// One face of the scan: its record, and its face zone found or made by the key of what
// lies on either side. False after a face shared by too many elements.
bool ScanFace(vis_FLUENTLwt* p, const ScannedFace& s, const std::map<int, bool>& split,
              const Assocs& as)
{
  vis_FLUENTLwtZones* z = p->zones;
  const int e = s.e, U = s.U;
  const int* A = s.A;
  vis_FLUENTLwtFaceRecord rec{e, s.f, 0, 0};
  const auto feature = [&as](int el) { return as.feature[size_t(el)]; };
  const auto partof = [&as](int el) { return as.part[size_t(el)]; };
  const auto boundary = [&](int el) { return feature(el) == 14; };
  if (U > 0 && !boundary(A[0]))
    rec.neighbour = A[0];
  else if (U > 1)
    rec.neighbour = A[1];
  int o = 0, S = 0;
  if (U == 1) {
    o = A[0];
  } else if (U == 2) {
    if (boundary(A[0]))
      S = partof(A[0]), o = A[1];
    else
      o = A[0], S = partof(A[1]);
  } else if (U == 3) {
    int cells = 0, bounds = 0;
    for (int k = 0; k < 3; ++k) {
      if (feature(A[k]) == 1) ++cells, o = A[k];
      if (boundary(A[k])) ++bounds, S = partof(A[k]);
    }
    if (cells != 1 || bounds != 2)
      return Fail(p, "Improper solid interface, element= %d", e), false;
  } else if (U > 3) {
    return Fail(p, "Excessive adjacency, element= %d", e), false;
  }
  const int V = o ? partof(o) : 0, J = o ? feature(o) : 0;
  const int X = o ? as.special[size_t(o)] : 0, E = partof(e);
  int R = 3, Hi = E, Lo = V;
  std::string namepart;
  if (J == 1) {
    Hi = std::max(V, E), Lo = std::min(V, E), R = S ? 14 : 2;
  } else if (J == 14) {
    R = X ? X : 3, Hi = V, Lo = E;
    namepart = PartName(z, partof(A[0]));
    // The cell zone of e is the one of its part.
    if (split.count(V)) namepart += "-" + PartName(z, E);
  }
  const std::array<int, 4> key{R, Hi, Lo, S};
  const int facetype = FaceType(s.shape);
  auto it = z->keys.find(key);
  if (it == z->keys.end()) {
    it = z->keys.emplace(key, int(z->facezones.size())).first;
    z->facezones.emplace_back();
    vis_FLUENTLwtFaceZoneData& fz = z->facezones.back();
    const Boundary& row = BoundaryRow(R);
    fz.bctype = row.code;
    fz.facetype = facetype;
    std::string name;
    if (J == 1 && S != 0)
      vis_fwt::Format(&name, "%s %s-%s", "interior", "interface", PartName(z, S).c_str());
    else if (J == 1 && Lo == Hi)
      vis_fwt::Format(&name, "%s %s-%d", "interior", "default_interior", Hi);
    else if (J == 1)
      vis_fwt::Format(&name, "%s %s-%d-%d", "interior", "interface", Hi, Lo);
    else if (J == 14)
      vis_fwt::Format(&name, "%s %s", row.word, namepart.c_str());
    else
      vis_fwt::Format(&name, "%s %s-%d", "wall", "default_exterior", Hi);
    z->zonenames.push_back(name);
    z->zoneids.push_back(J == 1 ? E : J == 14 ? partof(A[0]) : 0);
  } else {
    vis_FLUENTLwtFaceZoneData& fz = z->facezones[size_t(it->second)];
    if (fz.facetype > 0 && fz.facetype != facetype) fz.facetype = -1;
  }
  rec.zone = it->second;
  vis_FLUENTLwtFaceZoneData& fz = z->facezones[size_t(rec.zone)];
  fz.counts.push_back(s.count);
  fz.records.push_back(int(z->faces.size()));
  z->faces.push_back(rec);
  return true;
}

// The faces of a mesh of linear elements (shapes 1 to 7) with distinct corners, matched by
// their corner sets once: every face's corners sorted, bucketed by its lowest corner. The
// elements that share a face are then those of its bucket with the same other corners,
// which is what the connectivity's face adjacency (faces matched by their corners) gives,
// without its search through the nodes' element lists for every face.
class FaceTable {
 public:
  // False when the mesh holds what the table does not model (polygons, polyhedra, higher
  // orders, repeated corners): the connectivity's adjacency serves then.
  bool Build(vis_Connect* c, int ne, int nn)
  {
    if (ne >= (1 << 28)) return false;
    int maxn = 0;
    vis_ConnectMaxElemNode(c, &maxn);
    std::vector<int> list(size_t(std::max(maxn, 8)) + 2);
    m_topo.assign(size_t(ne) + 1, 0);
    m_at.assign(size_t(ne) + 2, 0);
    m_nodes.reserve(8 * size_t(ne));
    for (int e = 1; e <= ne; ++e) {
      int shape = -1, maxi = 0, maxj = 0, maxk = 0, n = 0;
      vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
      vis_ConnectElemNodeSize(c, e, &n);
      if (n < 1 || size_t(n) + 2 > list.size()) return false;
      vis_ConnectElemNode(c, e, &n, list.data());
      const int t = TopoOf(c, e, shape, maxi, maxj, maxk, n);
      if (t < 0) return false;
      for (int k = 0; k < n; ++k) {
        if (list[size_t(k)] < 1 || list[size_t(k)] > nn) return false;
        for (int j = 0; j < k; ++j)
          if (list[size_t(j)] == list[size_t(k)]) return false;
      }
      m_topo[size_t(e)] = static_cast<unsigned char>(t);
      m_nodes.insert(m_nodes.end(), list.begin(), list.begin() + n);
      m_at[size_t(e) + 1] = m_nodes.size();
    }
    // Buckets by lowest corner: counted, then filled in element order, so that each
    // bucket lists its elements increasing.
    m_start.assign(size_t(nn) + 2, 0);
    int key[4];
    for (int e = 1; e <= ne; ++e)
      for (int f = 1; f <= Faces(e); ++f) ++m_start[size_t(Key(e, f, key)) + 1];
    for (size_t v = 1; v < m_start.size(); ++v) m_start[v] += m_start[v - 1];
    m_entries.resize(m_start.back());
    std::vector<uint32_t> fill(m_start.begin(), m_start.end() - 1);
    for (int e = 1; e <= ne; ++e)
      for (int f = 1; f <= Faces(e); ++f) {
        const int v = Key(e, f, key);
        m_entries[fill[size_t(v)]++] = {key[1], key[2], key[3], e};
      }
    return true;
  }

  int Faces(int e) const { return m_topos[m_topo[size_t(e)]].faces; }
  int Count(int e, int f) const { return m_topos[m_topo[size_t(e)]].count[f - 1]; }
  int Shape(int e, int f) const { return m_topos[m_topo[size_t(e)]].shape[f - 1]; }

  int Adjacent(int e, int f, std::vector<int>* adj) const
  {
    adj->clear();
    if (f < 1 || f > Faces(e)) return 0;
    int key[4];
    const int v = Key(e, f, key);
    for (uint32_t k = m_start[size_t(v)]; k < m_start[size_t(v) + 1]; ++k) {
      const Entry& x = m_entries[k];
      if (x.b != key[1] || x.c != key[2] || x.d != key[3] || x.e == e) continue;
      // An element with two faces of the same corners is one neighbour.
      if (adj->empty() || adj->back() != x.e) adj->push_back(x.e);
    }
    return int(adj->size());
  }

 private:
  struct Topo {
    int shape0, maxi, maxj, maxk, nodes;
    int faces;
    int corners[6];
    int pos[6][4];  // corner positions of each face in the node list
    int count[6];   // nodes of each face
    int shape[6];   // face shape
  };
  struct Entry {
    int b, c, d;  // the face's corners after its lowest, increasing (d 0 for a triangle)
    int e;
  };

  // The index of the topology of element e (a sample of it), made on first sight; -1 when
  // the table does not model it.
  int TopoOf(vis_Connect* c, int e, int shape, int maxi, int maxj, int maxk, int n)
  {
    for (size_t t = 0; t < m_topos.size(); ++t) {
      const Topo& x = m_topos[t];
      if (x.shape0 == shape && x.maxi == maxi && x.maxj == maxj && x.maxk == maxk && x.nodes == n)
        return int(t);
    }
    if (shape < 1 || shape > 7 || maxi != 2 || m_topos.size() >= 255) return -1;
    int corners = 0;
    vis_ShapeNumCorner(shape, n, &corners);
    if (corners != n) return -1;
    Topo x{};
    x.shape0 = shape, x.maxi = maxi, x.maxj = maxj, x.maxk = maxk, x.nodes = n;
    vis_ConnectElemNum(c, 3, e, &x.faces);
    if (x.faces < 0 || x.faces > 6 || (shape == 1) != (x.faces == 0)) return -1;
    std::vector<int> face;
    for (int f = 1; f <= x.faces; ++f) {
      // The corners the adjacency matches a face of e by, and those it asks of a
      // neighbour: the same set, three or four of the element's nodes.
      int num = 0, pos[kMaxFaceCorners] = {}, asked[kMaxFaceCorners] = {};
      vis_ConnectElemCorn(c, 3, e, f, &num, pos);
      int fs = -1, fi = 0, fj = 0, numasked = 0;
      vis_ShapeFaceTopology(shape, maxi, maxj, maxk, f - 1, &fs, &fi, &fj);
      if (fs < 0 || (num != 3 && num != 4)) return -1;
      vis_ShapeFaceCorners(shape, maxi, maxj, maxk, f - 1, &numasked, asked);
      if (numasked != num) return -1;
      for (int k = 0; k < num; ++k) {
        x.pos[f - 1][k] = pos[k] - 1;
        if (pos[k] < 1 || pos[k] > n) return -1;
        if (std::find(asked, asked + num, pos[k] - 1) == asked + num) return -1;
      }
      x.corners[f - 1] = num;
      int ts = 0, ti = 0, tj = 0;
      vis_ConnectElemTopo(c, 3, e, f, &ts, &ti, &tj);
      if (ts == 8) return -1;
      x.shape[f - 1] = ts;
      x.count[f - 1] = FaceNodes(c, 3, e, f, &face);
    }
    m_topos.push_back(x);
    return int(m_topos.size()) - 1;
  }

  // The sorted corners of face f of e in key (the fourth 0 for a triangle); returns the
  // lowest.
  int Key(int e, int f, int key[4]) const
  {
    const Topo& t = m_topos[m_topo[size_t(e)]];
    const int* list = &m_nodes[m_at[size_t(e)]];
    const int num = t.corners[f - 1];
    for (int k = 0; k < num; ++k) {
      int v = list[t.pos[f - 1][k]], j = k;
      for (; j > 0 && key[j - 1] > v; --j) key[j] = key[j - 1];
      key[j] = v;
    }
    if (num == 3) key[3] = 0;
    return key[0];
  }

  static constexpr int kMaxFaceCorners = 32;
  std::vector<Topo> m_topos;
  std::vector<unsigned char> m_topo;  // by element
  std::vector<size_t> m_at;           // first node of each element in m_nodes
  std::vector<int> m_nodes;
  std::vector<uint32_t> m_start;  // first entry of each node's bucket
  std::vector<Entry> m_entries;
};

}  // namespace

void BuildZones(vis_FLUENTLwt* p)
{
  vis_FLUENTLwtZones* z = p->zones;
  vis_Connect* c = p->mesh;
  int ne = 0, maxadj = 0;
  vis_ConnectNumber(c, 4, &ne);
  vis_ConnectMaxNodeElem(c, &maxadj);
  std::vector<int> adj(size_t(maxadj) + 2);
  vis_Group* cells = vis_GroupBegin();
  if (!cells) return vsy_record::report(&p->status, "vis_FLUENTLwtInit", SYS_ERROR_MEMORY, "");
  vis_GroupDef(cells, ne, 4, 0);
  CellZones(p, cells);
  vis_ConnectSetParami(c, 27, 1);
  const Assocs as = FetchAssocs(c, ne);
  // The face scan: a face shared by too many elements stops it, and no face zone is made.
  // Each face of the cells is scanned once, from the lowest cell that has it.
  bool ok = true;
  FaceTable table;
  if (p->dim == 3 && table.Build(c, ne, p->nn)) {
    vis_GroupEnd(cells);
    const AdjacentFn adjacent = [&table](int e, int f, std::vector<int>* a) {
      return table.Adjacent(e, f, a);
    };
    const std::map<int, bool> split = SplitParts(as, ne, adjacent, &adj);
    int faces = 0;
    for (int e = 1; e <= ne; ++e) {
      if (as.feature[size_t(e)] != 1) continue;
      for (int f = 1; f <= table.Faces(e); ++f) {
        const int U = table.Adjacent(e, f, &adj);
        int lowest = 0;
        for (int k = 0; k < U && !lowest; ++k)
          if (as.feature[size_t(adj[size_t(k)])] == 1) lowest = adj[size_t(k)];
        if (lowest && lowest < e) continue;
        ++faces;
        if (ok)
          ok = ScanFace(p, {e, f, adj.data(), U, table.Count(e, f), table.Shape(e, f)}, split, as);
      }
    }
    p->nf = faces;
  } else {
    vis_Group* faces = vis_GroupBegin();
    if (!faces) {
      vis_GroupEnd(cells);
      return vsy_record::report(&p->status, "vis_FLUENTLwtInit", SYS_ERROR_MEMORY, "");
    }
    vis_GroupDef(faces, ne, 4, p->faceent);
    if (p->dim == 3)
      vis_ConnectFaceGroup(c, 0, cells, faces);
    else
      vis_ConnectEdgeGroup(c, 0, cells, faces);
    int members = 0;
    vis_GroupCount(faces, &members, &p->nf);
    const AdjacentFn adjacent = [c, p](int e, int f, std::vector<int>* a) {
      int num = 0;
      vis_ConnectElemAdj(c, p->faceent, e, f, &num, a->data());
      return num;
    };
    const std::map<int, bool> split = SplitParts(as, ne, adjacent, &adj);
    std::vector<int> nodes;
    for (int e = 1; e <= ne && ok; ++e) {
      int count = 0, last = 0;
      vis_GroupNumEntFlag(faces, e, &count, &last);
      for (int f = 1; f <= last && ok; ++f) {
        int flag = 0;
        vis_GroupGetEntFlag(faces, e, f, &flag);
        if (!flag) continue;
        const int U = adjacent(e, f, &adj);
        int shape = 0, maxi = 0, maxj = 0;
        vis_ConnectElemTopo(c, p->faceent, e, f, &shape, &maxi, &maxj);
        ok = ScanFace(p, {e, f, adj.data(), U, FaceNodes(c, p->faceent, e, f, &nodes), shape},
                      split, as);
      }
    }
    vis_GroupEnd(cells);
    vis_GroupEnd(faces);
  }
  if (!ok) {
    z->facezones.clear();
    z->faces.clear();
    z->keys.clear();
    z->zonenames.resize(size_t(p->zc));
    z->zoneids.resize(size_t(p->zc));
    return;
  }
  int first = 1;
  for (vis_FLUENTLwtFaceZoneData& fz : z->facezones) {
    fz.first = first;
    first += int(fz.records.size());
  }
  p->zf = int(z->facezones.size());
}

}  // namespace vis_fluentlwt

using vis_fluentlwt::ElemAssoc;

namespace vis_fluentlwt_access {

const vis_FLUENTLwtCellZoneData* CellZone(vis_FLUENTLwt* p, int zone)
{
  if (!p->zones || zone < 1 || zone > p->zc) return nullptr;
  return &p->zones->cellzones[size_t(zone - 1)];
}

const vis_FLUENTLwtFaceZoneData* FaceZone(vis_FLUENTLwt* p, int zone)
{
  if (!p->zones || zone < 1 || zone > p->zf) return nullptr;
  return &p->zones->facezones[size_t(zone - 1)];
}

void Name(vis_FLUENTLwt* p, int index, char* name)
{
  const std::string& s = p->zones->zonenames[size_t(index - 1)];
  const size_t n = std::min<size_t>(s.size(), 255);
  std::memcpy(name, s.data(), n);
  name[n] = '\0';
}

}  // namespace vis_fluentlwt_access

using namespace vis_fluentlwt_access;

extern "C" {

void vis_FLUENTLwtDimension(vis_FLUENTLwt* p, int* dim)
{
  *dim = p->dim;
}

void vis_FLUENTLwtNumEntities(vis_FLUENTLwt* p, int* cells, int* faces, int* nodes)
{
  *cells = p->nc;
  *faces = p->nf;
  *nodes = p->nn;
}

void vis_FLUENTLwtNumCellZone(vis_FLUENTLwt* p, int* num)
{
  *num = p->zc;
}

void vis_FLUENTLwtCellZoneParam(vis_FLUENTLwt* p, int zone, int* first, int* last, int* zonetype,
                                int* elemtype)
{
  const vis_FLUENTLwtCellZoneData* cz = CellZone(p, zone);
  if (!cz) return;
  *first = cz->first;
  *last = cz->first + int(cz->elems.size()) - 1;
  *zonetype = cz->zonetype;
  *elemtype = cz->elemtype;
}

void vis_FLUENTLwtCellZoneType(vis_FLUENTLwt* p, int zone, int* types)
{
  const vis_FLUENTLwtCellZoneData* cz = CellZone(p, zone);
  if (cz) std::copy(cz->types.begin(), cz->types.end(), types);
}

void vis_FLUENTLwtCellZoneElem(vis_FLUENTLwt* p, int zone, int* elems)
{
  const vis_FLUENTLwtCellZoneData* cz = CellZone(p, zone);
  if (cz) std::copy(cz->elems.begin(), cz->elems.end(), elems);
}

void vis_FLUENTLwtCellZoneModelElem(vis_FLUENTLwt* p, int zone, int* elems)
{
  const vis_FLUENTLwtCellZoneData* cz = CellZone(p, zone);
  if (!cz) return;
  for (size_t k = 0; k < cz->elems.size(); ++k)
    elems[k] = p->zones->modelelems[size_t(cz->elems[k] - 1)];
}

void vis_FLUENTLwtCellZoneName(vis_FLUENTLwt* p, int zone, char* name)
{
  if (CellZone(p, zone)) Name(p, zone, name);
}

void vis_FLUENTLwtCellZoneId(vis_FLUENTLwt* p, int zone, int* id)
{
  if (CellZone(p, zone)) *id = p->zones->zoneids[size_t(zone - 1)];
}

void vis_FLUENTLwtNumFaceZone(vis_FLUENTLwt* p, int* num)
{
  *num = p->zf;
}

void vis_FLUENTLwtFaceZoneParam(vis_FLUENTLwt* p, int zone, int* first, int* last, int* bctype,
                                int* facetype)
{
  const vis_FLUENTLwtFaceZoneData* fz = FaceZone(p, zone);
  if (!fz) return;
  *first = fz->first;
  *last = fz->first + int(fz->records.size()) - 1;
  *bctype = fz->bctype;
  *facetype = std::max(fz->facetype, 0);
}

void vis_FLUENTLwtFaceZoneType(vis_FLUENTLwt* p, int zone, int* counts)
{
  const vis_FLUENTLwtFaceZoneData* fz = FaceZone(p, zone);
  if (fz) std::copy(fz->counts.begin(), fz->counts.end(), counts);
}

void vis_FLUENTLwtFaceZone(vis_FLUENTLwt* p, int zone, int* nodes, int* cell0, int* cell1)
{
  const vis_FLUENTLwtFaceZoneData* fz = FaceZone(p, zone);
  if (!fz) return;
  vis_Connect* c = p->mesh;
  std::vector<int> list;
  size_t at = 0;
  for (size_t k = 0; k < fz->records.size(); ++k) {
    const vis_FLUENTLwtFaceRecord& r = p->zones->faces[size_t(fz->records[k])];
    const int n = vis_fluentlwt::FaceNodes(c, p->faceent, r.owner, r.local, &list);
    int shape = 0, maxi = 0, maxj = 0;
    vis_ConnectElemTopo(c, p->faceent, r.owner, r.local, &shape, &maxi, &maxj);
    if (shape == 1) vis_ShapeReverse(2, list.data());
    int first = r.neighbour ? ElemAssoc(c, 15, r.neighbour) : 0;
    int second = ElemAssoc(c, 15, r.owner);
    if (first == 0) {
      if (shape == 1)
        vis_ShapeReverse(2, list.data());
      else
        vis_ShapeFlipFace(shape, shape == 8 ? n + 1 : maxi, maxj, list.data());
      first = second;
      second = 0;
    }
    std::copy(list.begin(), list.end(), nodes + at);
    at += size_t(n);
    cell0[k] = first;
    cell1[k] = second;
  }
}

void vis_FLUENTLwtFaceZoneName(vis_FLUENTLwt* p, int zone, char* name)
{
  if (FaceZone(p, zone)) Name(p, p->zc + zone, name);
}

void vis_FLUENTLwtFaceZoneId(vis_FLUENTLwt* p, int zone, int* id)
{
  if (FaceZone(p, zone)) *id = p->zones->zoneids[size_t(p->zc + zone - 1)];
}

void vis_FLUENTLwtCoordsdv(vis_FLUENTLwt* p, double* xyz)
{
  if (!p->mesh) return;
  // A plane model gives the two coordinates its plane does not hold, in their order.
  const int first = p->dim == 2 && p->planeaxis == 0 ? 1 : 0;
  const int second = p->dim == 2 && p->planeaxis != 2 ? 2 : 1;
  for (int n = 1; n <= p->nn; ++n) {
    double x[3] = {0, 0, 0};
    vis_ConnectCoordsdv(p->mesh, 1, &n, x);
    xyz[size_t(p->dim) * size_t(n - 1)] = x[first];
    xyz[size_t(p->dim) * size_t(n - 1) + 1] = x[second];
    if (p->dim == 3) xyz[3 * size_t(n - 1) + 2] = x[2];
  }
}

}  // extern "C"
