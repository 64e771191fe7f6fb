// Boundary conditions of CGNS zones: the vertices a BC names become a node set of the BC's
// name and code.
#include <cgnslib.h>

#include <cstring>
#include <string>
#include <vector>

#include "vdm/vdm_CGNSVLib_p.h"
#include "vis/vis_IdTran.h"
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
    // Every point names a vertex of the zone at most once over: more points than vertices
    // (or a range of other than two) cannot be, and is refused before the points are read.
    if (npnts < 0 || (range && npnts != 2) || npnts > z.numNodes)
      return CgBCFail(p, CgText("Invalid number of points for zone= %d, BC= %d", zi, bc));
    CGNS_ENUMT(GridLocation_t) loc = CGNS_ENUMV(Vertex);
    if (cg_goto(p->fileIndex, p->base, "Zone_t", zi, "ZoneBC_t", 1, "BC_t", bc, "end") != CG_OK ||
        cg_gridlocation_read(&loc) != CG_OK)
      loc = CGNS_ENUMV(Vertex);
    // Face, cell and edge BCs name elements, which are not read as sets here.
    if (loc != CGNS_ENUMV(Vertex)) continue;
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
    vis_IdTran* set = CgNodeSet(m, bcname[0] ? bcname : typeName, code);
    if (!set) continue;
    const int64_t ni = structured ? z.sizes[0] : z.numNodes;
    const int64_t nj = structured && dims > 1 ? z.sizes[1] : 1;
    const int64_t nk = structured && dims > 2 ? z.sizes[2] : 1;
    auto add = [&](int64_t i, int64_t j, int64_t k) {
      if (i < 1 || i > ni || j < 1 || j > nj || k < 1 || k > nk) return false;
      const int64_t raw = z.nodeStart + i + ni * ((j - 1) + nj * (k - 1));
      const int node = p->nodeMap[size_t(raw - 1)] + p->nodeOffset;
      if (node >= 1) vis_IdTranAddId(set, node);
      return true;
    };
    bool ok = true;
    if (range) {
      int64_t lo[3] = {1, 1, 1}, hi[3] = {1, 1, 1};
      for (int d = 0; d < dims; ++d) {
        lo[d] = std::min<int64_t>(pts[size_t(d)], pts[size_t(dims + d)]);
        hi[d] = std::max<int64_t>(pts[size_t(d)], pts[size_t(dims + d)]);
      }
      const int64_t lim[3] = {ni, nj, nk};
      for (int d = 0; d < 3; ++d) ok = ok && lo[d] >= 1 && hi[d] <= lim[d];
      for (int64_t k = lo[2]; ok && k <= hi[2]; ++k)
        for (int64_t j = lo[1]; j <= hi[1]; ++j)
          for (int64_t i = lo[0]; i <= hi[0]; ++i) add(i, j, k);
    } else {
      // A structured zone's list holds one index tuple per point.
      for (cgsize_t q = 0; ok && q < npnts; ++q) {
        const cgsize_t* t = &pts[size_t(q) * size_t(dims)];
        ok = add(t[0], dims > 1 ? t[1] : 1, dims > 2 ? t[2] : 1);
      }
    }
    if (!ok) return CgBCFail(p, CgText("Invalid point for zone= %d, BC= %d", zi, bc));
  }
}
