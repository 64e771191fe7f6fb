// The second half of the Fluent writer's Init: cell zones by part, every face of the cells
// once, and face zones keyed by what lies on either side of each face; and the accessors
// through which the case file and the Fluent file library read them.
#include <algorithm>
#include <cstring>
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

// Boundary parts whose elements lie on cells of more than one part.
std::map<int, bool> SplitParts(vis_Connect* c, int faceent, std::vector<int>* adj)
{
  std::map<int, int> seen;
  std::map<int, bool> split;
  int ne = 0;
  vis_ConnectNumber(c, 4, &ne);
  for (int e = 1; e <= ne; ++e) {
    if (ElemAssoc(c, 0, e) != 14) continue;
    int num = 0;
    vis_ConnectElemAdj(c, faceent, e, 1, &num, adj->data());
    if (num != 1) continue;
    const int part = ElemAssoc(c, 3, e), cellpart = ElemAssoc(c, 3, (*adj)[0]);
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

// One face of the scan: its record, and its face zone found or made by the key of what
// lies on either side. False after a face shared by too many elements.
bool ScanFace(vis_FLUENTLwt* p, int e, int f, const std::map<int, bool>& split,
              std::vector<int>* adj)
{
  vis_FLUENTLwtZones* z = p->zones;
  vis_Connect* c = p->mesh;
  vis_FLUENTLwtFaceRecord rec{e, f, 0, 0};
  int U = 0;
  vis_ConnectElemAdj(c, p->faceent, e, f, &U, adj->data());
  const int* A = adj->data();
  const auto boundary = [c](int el) { return ElemAssoc(c, 0, el) == 14; };
  if (U > 0 && !boundary(A[0]))
    rec.neighbour = A[0];
  else if (U > 1)
    rec.neighbour = A[1];
  int o = 0, S = 0;
  if (U == 1) {
    o = A[0];
  } else if (U == 2) {
    if (boundary(A[0]))
      S = ElemAssoc(c, 3, A[0]), o = A[1];
    else
      o = A[0], S = ElemAssoc(c, 3, A[1]);
  } else if (U == 3) {
    int cells = 0, bounds = 0;
    for (int k = 0; k < 3; ++k) {
      if (ElemAssoc(c, 0, A[k]) == 1) ++cells, o = A[k];
      if (boundary(A[k])) ++bounds, S = ElemAssoc(c, 3, A[k]);
    }
    if (cells != 1 || bounds != 2)
      return Fail(p, "Improper solid interface, element= %d", e), false;
  } else if (U > 3) {
    return Fail(p, "Excessive adjacency, element= %d", e), false;
  }
  const int V = o ? ElemAssoc(c, 3, o) : 0, J = o ? ElemAssoc(c, 0, o) : 0;
  const int X = o ? ElemAssoc(c, 12, o) : 0, E = ElemAssoc(c, 3, e);
  int R = 3, Hi = E, Lo = V;
  std::string namepart;
  if (J == 1) {
    Hi = std::max(V, E), Lo = std::min(V, E), R = S ? 14 : 2;
  } else if (J == 14) {
    R = X ? X : 3, Hi = V, Lo = E;
    namepart = PartName(z, ElemAssoc(c, 3, A[0]));
    // The cell zone of e is the one of its part.
    if (split.count(V)) namepart += "-" + PartName(z, E);
  }
  std::string key;
  vis_fwt::Format(&key, "%d %d %d %d", R, Hi, Lo, S);
  int shape = 0, maxi = 0, maxj = 0;
  vis_ConnectElemTopo(c, p->faceent, e, f, &shape, &maxi, &maxj);
  const int facetype = FaceType(shape);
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
    z->zoneids.push_back(J == 1 ? E : J == 14 ? ElemAssoc(c, 3, A[0]) : 0);
  } else {
    vis_FLUENTLwtFaceZoneData& fz = z->facezones[size_t(it->second)];
    if (fz.facetype > 0 && fz.facetype != facetype) fz.facetype = -1;
  }
  rec.zone = it->second;
  vis_FLUENTLwtFaceZoneData& fz = z->facezones[size_t(rec.zone)];
  std::vector<int> nodes;
  fz.counts.push_back(FaceNodes(c, p->faceent, e, f, &nodes));
  fz.records.push_back(int(z->faces.size()));
  z->faces.push_back(rec);
  return true;
}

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
  vis_Group* faces = vis_GroupBegin();
  if (!cells || !faces) {
    vis_GroupEnd(cells);
    vis_GroupEnd(faces);
    return vsy_record::report(&p->status, "vis_FLUENTLwtInit", SYS_ERROR_MEMORY, "");
  }
  vis_GroupDef(cells, ne, 4, 0);
  vis_GroupDef(faces, ne, 4, p->faceent);
  CellZones(p, cells);
  vis_ConnectSetParami(c, 27, 1);
  if (p->dim == 3)
    vis_ConnectFaceGroup(c, 0, cells, faces);
  else
    vis_ConnectEdgeGroup(c, 0, cells, faces);
  int members = 0;
  vis_GroupCount(faces, &members, &p->nf);
  const std::map<int, bool> split = SplitParts(c, p->faceent, &adj);
  // The face scan: a face shared by too many elements stops it, and no face zone is made.
  bool ok = true;
  for (int e = 1; e <= ne && ok; ++e) {
    int count = 0, last = 0;
    vis_GroupNumEntFlag(faces, e, &count, &last);
    for (int f = 1; f <= last && ok; ++f) {
      int flag = 0;
      vis_GroupGetEntFlag(faces, e, f, &flag);
      if (flag) ok = ScanFace(p, e, f, split, &adj);
    }
  }
  vis_GroupEnd(cells);
  vis_GroupEnd(faces);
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
  // A plane model in the x-z plane gives x and z.
  const int second = p->dim == 2 && p->ycount == 0 && p->zcount > 0 ? 2 : 1;
  for (int n = 1; n <= p->nn; ++n) {
    double x[3] = {0, 0, 0};
    vis_ConnectCoordsdv(p->mesh, 1, &n, x);
    xyz[size_t(p->dim) * size_t(n - 1)] = x[0];
    xyz[size_t(p->dim) * size_t(n - 1) + 1] = x[second];
    if (p->dim == 3) xyz[3 * size_t(n - 1) + 2] = x[2];
  }
}

}  // extern "C"
