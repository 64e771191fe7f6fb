// Writing the zone's boundary conditions: the model's load cases as BCs with data sets of
// load values, then one BC per group of boundary elements (by code and part) that no load
// case took.
#include <cgnslib.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "vdm/vdm_CGNSVLib_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Enum.h"
#include "vis/vis_LCase.h"
#include "vis/vis_Model.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"

namespace {

const char* const kCgBCWrite = "vdm_CGNSVLibWriteModel";

const int kCgBoundaryEnum = 23;

void CgBCWriteFail(vdm_CGNSVLib* p, const std::string& message)
{
  vdm_CGNSVLib_WriteFail(p, kCgBCWrite, message);
}

// The name of a boundary-feature code; codes past the kit's names go by their number.
std::string CgBCCodeName(int code)
{
  const char* name = vis_EnumName(kCgBoundaryEnum, code);
  return name ? std::string(name) : CgText("%d", code);
}

int CgShapeOf(vis_Connect* c, int e)
{
  int shape = -1, a = 0, b = 0, d = 0;
  vis_ConnectTopology(c, e, &shape, &a, &b, &d);
  return shape;
}

int CgAssoc(vis_Connect* c, int type, int e)
{
  int v = 0;
  vis_ConnectElemAssoc(c, type, 1, &e, &v);
  return v;
}

// Whether an element of this shape takes distributed loads of the entity type: lines take
// edge loads, triangles and quadrilaterals face loads, solids both.
bool CgShapeFits(int shape, int enttype)
{
  if (shape == 4 || shape == 5 || shape == 6 || shape == 7 || shape == 9) return true;
  return enttype == 2 ? shape == 1 : shape == 2 || shape == 3;
}

// The lowest face (edge) of a flag word, 0 for none.
int CgFirstFlagged(int flags)
{
  for (int j = 0; j < 32; ++j)
    if (flags & (1 << j)) return j + 1;
  return 0;
}

struct CgLoadName {
  const char* name;
  int ncomp;                    // arrays written, one per leading value of the first node
  const char* const* suffixes;  // appended to the name, one per array
};

const char* const kCgOne[1] = {""};
const char* const kCgAxes[3] = {"X", "Y", "Z"};
// A radiation load holds the sink temperature, then the emissivity.
const char* const kCgRadiation[2] = {"Temperature", "Emissivity"};

// Distributed types 1 to 10; types 3 to 5 carry one value per node, so each is one array.
// Heat convection (6) has no array form and is never written.
const CgLoadName kCgDistNames[10] = {{"Traction", 3, kCgAxes}, {"Pressure", 1, kCgOne},
                                     {"TangForce", 1, kCgOne}, {"TangMoment", 1, kCgOne},
                                     {"HeatFlux", 1, kCgOne},  {nullptr, 0, nullptr},
                                     {"Moment", 3, kCgAxes},   {"Scalar", 1, kCgOne},
                                     {"Vector", 3, kCgAxes},   {"HeatRadiation", 2, kCgRadiation}};
const CgLoadName kCgConcNames[6] = {{"Force", 3, kCgAxes}, {"Moment", 3, kCgAxes},
                                    {"Heat", 1, kCgOne},   {"Temperature", 1, kCgOne},
                                    {"Scalar", 1, kCgOne}, {"Vector", 3, kCgAxes}};

// Whether a distributed type has an array form.
bool CgDistWritten(int t)
{
  return t >= 1 && t <= 10 && kCgDistNames[t - 1].name;
}

// Where a load case's arrays go: base, zone, BC, data set and the BCData's type.
struct CgBCDataAt {
  int b, z, bc, ds;
  CGNS_ENUMT(BCDataType_t) type;
};

// The arrays of one load type under the load case's BCData: one RealSingle value per
// listed entity, three arrays for vector loads.
bool CgWriteLoadArrays(vdm_CGNSVLib* p, const CgBCDataAt& at, const CgLoadName& n,
                       const std::vector<float>& values, size_t count)
{
  if (cg_goto(p->fileIndex, at.b, "Zone_t", at.z, "ZoneBC_t", 1, "BC_t", at.bc, "BCDataSet_t",
              at.ds, "BCData_t", int(at.type), "end") != CG_OK)
    return false;
  const cgsize_t dim = cgsize_t(count);
  std::vector<float> one(count);
  for (int k = 0; k < n.ncomp; ++k) {
    for (size_t i = 0; i < count; ++i) one[i] = values[i * 3 + size_t(k)];
    std::string name = std::string(n.name) + n.suffixes[k];
    std::replace(name.begin(), name.end(), '/', '.');
    if (cg_array_write(name.c_str(), CGNS_ENUMV(RealSingle), 1, &dim, one.data()) != CG_OK)
      return false;
  }
  return true;
}

struct CgLoadSurvey {
  int conc[7] = {0};
  int face[11] = {0};
  int edge[11] = {0};
  bool nodal = false, faces = false, edges = false;
};

CgLoadSurvey CgSurvey(vis_LCase* lc)
{
  CgLoadSurvey s;
  for (int t = 1; t <= 6; ++t) {
    vis_LCaseConcMax(lc, t, &s.conc[t]);
    s.nodal = s.nodal || s.conc[t] > 0;
  }
  for (int t = 1; t <= 10; ++t) {
    vis_LCaseDistMax(lc, 3, t, &s.face[t]);
    vis_LCaseDistMax(lc, 2, t, &s.edge[t]);
    s.faces = s.faces || s.face[t] > 0;
    s.edges = s.edges || s.edge[t] > 0;
  }
  return s;
}

// A BC with a point list, its location and one data set of the given type; the BC's and
// the data set's indices, false on a CGNS failure.
bool CgLoadBC(vdm_CGNSVLib* p, int b, int z, const std::string& name, CGNS_ENUMT(BCType_t) type,
              CGNS_ENUMT(GridLocation_t) location, CGNS_ENUMT(BCDataType_t) data,
              const std::vector<cgsize_t>& points, int* bc, int* ds)
{
  return cg_boco_write(p->fileIndex, b, z, name.c_str(), type, CGNS_ENUMV(PointList),
                       cgsize_t(points.size()), points.data(), bc) == CG_OK &&
         cg_boco_gridlocation_write(p->fileIndex, b, z, *bc, location) == CG_OK &&
         cg_dataset_write(p->fileIndex, b, z, *bc, "Dataset", type, ds) == CG_OK &&
         cg_bcdata_write(p->fileIndex, b, z, *bc, *ds, data) == CG_OK;
}

// Distributed loads of one load case on faces (enttype 3) or edges (2); false on a CGNS
// failure. Only boundary elements that were written take part.
bool CgWriteDistCase(vdm_CGNSVLib* p, int b, int z, vis_Connect* c, vis_LCase* lc,
                     const CgLoadSurvey& s, int enttype, const std::string& name,
                     std::vector<char>& lcBits, std::set<std::string>& used)
{
  int numElems = 0;
  vis_ConnectNumber(c, 4, &numElems);
  const int* max = enttype == 3 ? s.face : s.edge;
  // The case's type: the lowest written type on the first element loaded with one; heat
  // convection has no array form.
  int first = 0, type = 0;
  for (int e = 1; e <= numElems && !type; ++e)
    for (int t = 1; t <= 10 && !type; ++t) {
      if (!CgDistWritten(t) || max[t] < e) continue;
      int flags = 0;
      vis_LCaseDistFlag(lc, enttype, e, t, &flags);
      if (flags) first = e, type = t;
    }
  if (!type) return true;
  std::vector<int> listed;
  int code = 0;
  for (int e = first; e <= numElems; ++e) {
    int flags = 0;
    vis_LCaseDistFlag(lc, enttype, e, type, &flags);
    if (!flags || !CgShapeFits(CgShapeOf(c, e), enttype) || CgAssoc(c, 0, e) != 14) continue;
    if (size_t(e) > p->cgnsElemNum.size() || p->cgnsElemNum[size_t(e - 1)] <= 0) continue;
    code = CgAssoc(c, 12, e);
    listed.push_back(e);
    lcBits[size_t(e - 1)] = 1;
  }
  if (listed.empty()) return true;
  std::vector<cgsize_t> points;
  for (int e : listed) points.push_back(p->cgnsElemNum[size_t(e - 1)]);
  int bc = 0, ds = 0;
  const std::string bcName = vdm_CGNSVLib_UniqueName(used, name, "");
  // Edge loads say so by their location: read back at cell centres they would be taken
  // for face loads, which line elements cannot hold.
  const CGNS_ENUMT(GridLocation_t) location =
      enttype == 2 ? CGNS_ENUMV(EdgeCenter) : CGNS_ENUMV(CellCenter);
  if (!CgLoadBC(p, b, z, bcName, CGNS_ENUMT(BCType_t)(vdm_CGNSVLib_BCTypeOfCode(code)), location,
                CGNS_ENUMV(Neumann), points, &bc, &ds))
    return false;
  std::vector<float> buf(size_t(p->writeMaxNodes + 1) * 6), values(listed.size() * 3);
  for (int r = 1; r <= 10; ++r) {
    if (!CgDistWritten(r) || max[r] <= 0) continue;
    std::fill(values.begin(), values.end(), 0.f);
    for (size_t i = 0; i < listed.size(); ++i) {
      // The values of the element's first face (edge) that carries this type.
      int flags = 0;
      vis_LCaseDistFlag(lc, enttype, listed[i], r, &flags);
      const int no = CgFirstFlagged(flags);
      if (!no) continue;
      std::fill(buf.begin(), buf.end(), 0.f);
      vis_LCaseDist(lc, enttype, listed[i], no, r, 0, buf.data());
      std::copy(buf.begin(), buf.begin() + 3, values.begin() + std::ptrdiff_t(i * 3));
    }
    if (!CgWriteLoadArrays(p, {b, z, bc, ds, CGNS_ENUMV(Neumann)}, kCgDistNames[r - 1], values,
                           listed.size()))
      return false;
  }
  return true;
}

// Nodal loads of one load case; false on a CGNS failure.
bool CgWriteConcCase(vdm_CGNSVLib* p, int b, int z, vis_Connect* c, vis_LCase* lc,
                     const CgLoadSurvey& s, const std::string& name, std::set<std::string>& used)
{
  int numNodes = 0;
  vis_ConnectNumber(c, 1, &numNodes);
  int first = 0, type = 0;
  for (int n = 1; n <= numNodes && !type; ++n) {
    int ntypes = 0, types[8] = {0};
    vis_LCaseConcType(lc, n, &ntypes, types);
    if (ntypes > 0) first = n, type = types[0];
  }
  if (!type) return true;
  std::vector<int> listed;
  for (int n = first; n <= numNodes; ++n) {
    int flag = 0;
    vis_LCaseConcFlag(lc, n, type, &flag);
    if (flag) listed.push_back(n);
  }
  const std::vector<cgsize_t> points(listed.begin(), listed.end());
  int bc = 0, ds = 0;
  const std::string bcName = vdm_CGNSVLib_UniqueName(used, name, "");
  if (!CgLoadBC(p, b, z, bcName, CGNS_ENUMV(BCTypeUserDefined), CGNS_ENUMV(Vertex),
                CGNS_ENUMV(Dirichlet), points, &bc, &ds))
    return false;
  std::vector<float> values(listed.size() * 3);
  for (int r = 1; r <= 6; ++r) {
    if (s.conc[r] <= 0) continue;
    std::fill(values.begin(), values.end(), 0.f);
    for (size_t i = 0; i < listed.size(); ++i) {
      int flag = 0;
      vis_LCaseConcFlag(lc, listed[i], r, &flag);
      if (!flag) continue;
      float v[12] = {0};  // room for complex pairs
      vis_LCaseConc(lc, listed[i], r, v);
      std::copy(v, v + 3, values.begin() + std::ptrdiff_t(i * 3));
    }
    if (!CgWriteLoadArrays(p, {b, z, bc, ds, CGNS_ENUMV(Dirichlet)}, kCgConcNames[r - 1], values,
                           listed.size()))
      return false;
  }
  return true;
}

}  // namespace

int vdm_CGNSVLib_BCTypeOfCode(int code)
{
  for (const vdm_CGNSVLibBCRow& r : vdm_CGNSVLibBCTable)
    for (int i = 0; i < r.ncodes; ++i)
      if (r.codes[i] == code) return r.type;
  return int(CGNS_ENUMV(BCTypeNull));
}

void vdm_CGNSVLib_AddBCElement(vdm_CGNSVLib*, vis_Connect* c, vdm_CGNSVLibBCGroups& groups, int e,
                               int nameCode)
{
  if (CgAssoc(c, 0, e) != 14) return;
  int code = CgAssoc(c, 12, e);
  if (code == 0 && nameCode != 0) code = nameCode;
  const std::string key = CgText("%d %d", code, CgAssoc(c, 3, e));
  groups[key].push_back(e);
}

void vdm_CGNSVLib_WriteLoadCases(vdm_CGNSVLib* p, int b, int z, vis_Connect* c, vis_Model* model,
                                 std::vector<char>& lcBits, std::set<std::string>& used)
{
  vsy_HashTable* table = nullptr;
  vis_ModelGetHashTable(model, 2320, &table);
  if (!table) return;
  int numElems = 0;
  vis_ConnectNumber(c, 4, &numElems);
  lcBits.resize(size_t(std::max(numElems, 0)), 0);
  // The keys first: a failure report must not run inside the table's iteration.
  std::vector<std::pair<int, vis_LCase*>> cases;
  vsy_HashTableInitIterOrder(table);
  for (;;) {
    int key = 0;
    void* data = nullptr;
    vsy_HashTableNextIter(table, &key, &data);
    if (!data) break;
    cases.emplace_back(key, static_cast<vis_LCase*>(data));
  }
  for (const auto& kc : cases) {
    vis_LCase* lc = kc.second;
    const CgLoadSurvey s = CgSurvey(lc);
    // A case without loads, or with only heat convection, writes nothing; a case mixing
    // nodal and distributed loads, or face and edge loads, has no single BC form: it is
    // reported and the next case is written.
    if ((s.nodal && (s.faces || s.edges)) || (s.faces && s.edges)) {
      vdm_CGNSVLib_Fail(p, kCgBCWrite, SYS_ERROR_OPERATION,
                        CgText("LCase %d mixes %s loads, not written", kc.first,
                               s.nodal ? "nodal and distributed" : "face and edge")
                            .c_str());
      continue;
    }
    char lname[81] = {0};
    vis_LCaseGetName(lc, lname);
    const std::string name = lname[0] ? std::string(lname) : CgText("LCase-%d", kc.first);
    const bool ok = s.nodal
                        ? CgWriteConcCase(p, b, z, c, lc, s, name, used)
                        : CgWriteDistCase(p, b, z, c, lc, s, s.faces ? 3 : 2, name, lcBits, used);
    if (!ok) return CgBCWriteFail(p, "Unable to save LCase");
  }
}

void vdm_CGNSVLib_WriteBCs(vdm_CGNSVLib* p, int b, int z, vis_Connect* c,
                           const vdm_CGNSVLibBCGroups& groups, const std::vector<char>& lcBits,
                           std::set<std::string>& used)
{
  int numNodes = 0;
  vis_ConnectNumber(c, 1, &numNodes);
  std::vector<char> marked;
  std::vector<int> list(size_t(p->writeMaxNodes) + 1);
  for (const auto& g : groups) {
    std::vector<cgsize_t> points;
    bool kept = false;
    if (p->bcVertex) marked.assign(size_t(std::max(numNodes, 0)) + 1, 0);
    for (int e : g.second) {
      if (size_t(e) <= lcBits.size() && lcBits[size_t(e - 1)]) continue;
      kept = true;
      if (p->bcVertex) {
        int n = 0;
        vis_ConnectElemNode(c, e, &n, list.data());
        for (int i = 0; i < n; ++i)
          if (list[size_t(i)] >= 1 && list[size_t(i)] <= numNodes) marked[size_t(list[i])] = 1;
      } else {
        points.push_back(p->cgnsElemNum[size_t(e - 1)]);
      }
    }
    if (!kept) continue;
    if (p->bcVertex)
      for (int n = 1; n <= numNodes; ++n)
        if (marked[size_t(n)]) points.push_back(n);
    int code = 0, part = 0;
    std::sscanf(g.first.c_str(), "%d %d", &code, &part);
    char pname[81] = {0};
    vis_ConnectPartName(c, part, pname);
    const std::string codeName = CgBCCodeName(code);
    const std::string name = vdm_CGNSVLib_UniqueName(
        used, (pname[0] ? std::string(pname) : CgText("%d", part)) + "-" + codeName, "", 31);
    const CGNS_ENUMT(BCType_t) type = CGNS_ENUMT(BCType_t)(vdm_CGNSVLib_BCTypeOfCode(code));
    int bc = 0;
    bool ok = false;
    if (p->bcVertex) {
      ok = cg_boco_write(p->fileIndex, b, z, name.c_str(), type, CGNS_ENUMV(PointList),
                         cgsize_t(points.size()), points.data(), &bc) == CG_OK &&
           cg_boco_gridlocation_write(p->fileIndex, b, z, bc, CGNS_ENUMV(Vertex)) == CG_OK;
    } else {
      ok = cg_boco_write(p->fileIndex, b, z, name.c_str(), type, CGNS_ENUMV(ElementList),
                         cgsize_t(points.size()), points.data(), &bc) == CG_OK;
    }
    if (!ok)
      return CgBCWriteFail(p, CgText("Unable to write boundary condition %s", codeName.c_str()));
  }
}
