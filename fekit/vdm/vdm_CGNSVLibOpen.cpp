// The CGNS open: the file, its base and the base's zones into one kit model, zone by zone
// in four passes (sizes, coordinates, interfaces, elements), then the model datasets.
// Every CGNS call takes cgsize_t (32 bits in the installed build); counts are widened to 64
// bits here and checked against the 2000000000 limits and against the zone sizes before
// node numbers are formed from them.
#include <cgns_io.h>
#include <cgnslib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <type_traits>
#include <vector>

#include "vdm/vdm_CGNSVLib_p.h"
#include "vdm/vdm_CaseData.h"
#include "vdm/vdm_ConnOrder.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_Format.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_MeshDataset.h"
#include "vdm/vdm_ModelTables.h"
#include "vdm/vdm_PropData.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_GProp.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_LCase.h"
#include "vdm/vdm_ModelDataset.h"
#include "vsy/vsy_List.h"
#include "vis/vis_Units.h"
#include "vis/vis_SProp.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Mem_p.h"
#include "vsy/vsy_Path.h"

namespace {

constexpr int64_t kCgLimit = 2000000000;
const char* const kCgOpen = "vdm_CGNSVLibOpen";
const char* const kCgBase = "vdm_CGNSVLib_Open";

void CgFail(vdm_CGNSVLib* p, int code, const std::string& message, const char* fn = kCgOpen)
{
  vdm_CGNSVLib_Fail(p, fn, code, message.c_str());
}

void CgFailCgns(vdm_CGNSVLib* p, const std::string& message, const char* fn = kCgOpen)
{
  vdm_CGNSVLib_Fail(p, fn, SYS_ERROR_FILE, (message + "\nCGNS Error: " + cg_get_error()).c_str());
}

void CgProgress(vdm_CGNSVLib* p, const std::string& text)
{
  vdm_LibFrameSetText(&p->frame, text.c_str());
}

// The vertex count of a zone from its sizes, 0 for a zone type of neither kind.
int64_t CgZoneVertices(const vdm_CGNSVLibZone& z)
{
  if (z.type == CGNS_ENUMV(Unstructured)) return z.sizes[0];
  if (z.type != CGNS_ENUMV(Structured)) return 0;
  if (z.indexDim < 1 || z.indexDim > 3) return 0;
  // Each size is at most the limit: a product past it stops before it could overflow.
  int64_t n = 1;
  for (int d = 0; d < z.indexDim; ++d) {
    n *= z.sizes[d];
    if (n > kCgLimit) return kCgLimit + 1;
  }
  return n;
}

// Reads name and sizes of zone zi (1-based) into z; false after reporting.
bool CgReadZoneRecord(vdm_CGNSVLib* p, int zi, vdm_CGNSVLibZone& z)
{
  cgsize_t sz[9] = {0};
  char name[64] = {0};
  if (cg_zone_read(p->fileIndex, p->base, zi, name, sz) != CG_OK) {
    CgFailCgns(p, CgText("Unable to read information for zone= %d", zi));
    return false;
  }
  std::snprintf(z.name, sizeof z.name, "%s", name);
  for (int k = 0; k < 9; ++k) z.sizes[k] = sz[k];
  CGNS_ENUMT(ZoneType_t) type;
  if (cg_zone_type(p->fileIndex, p->base, zi, &type) != CG_OK) {
    CgFailCgns(p, CgText("Unable to read zone type for zone= %d", zi));
    return false;
  }
  z.type = int(type);
  return true;
}

void CgReadZoneSize(vdm_CGNSVLib* p, int zi)
{
  vdm_CGNSVLibZone& z = p->zones[size_t(zi - 1)];
  if (!CgReadZoneRecord(p, zi, z)) return;
  z.nodeStart = int(p->nodeCount);
  const int dims = z.type == CGNS_ENUMV(Structured) ? z.indexDim : 1;
  for (int k = 0; k < 3; ++k)
    if (z.sizes[k] > kCgLimit || z.sizes[k] < 0 ||
        (k < dims && z.type == CGNS_ENUMV(Structured) && z.sizes[k] < 1))
      return CgFail(p, SYS_ERROR_FILE,
                    z.sizes[k] > kCgLimit ? std::string("Internal node limit of 2000000000 reached")
                                          : CgText("Invalid size for zone= %d", zi));
  const int64_t n = CgZoneVertices(z);
  if (n > kCgLimit || p->nodeCount + n > kCgLimit)
    return CgFail(p, SYS_ERROR_FILE, "Internal node limit of 2000000000 reached");
  z.numNodes = int(n);
  p->nodeCount += n;
  p->zoneByName[z.name] = zi;
}

// The vertices a coordinate array is read in at a time, into a buffer the pieces share: a
// buffer of the whole array would be new memory to clear and fill, read back from memory
// rather than the cache as its values are placed.
constexpr int64_t kCgCoordPiece = int64_t(1) << 16;

// Reads the n coordinate arrays of zone zi into xyz (3 per vertex, each array in its slot,
// the directions the file lacks zero), settled where asked; false after reporting. Each
// array is checked once and read in slabs of whole rows of its last index (rmax the zone's
// sizes, dims of them).
template <typename T>
bool CgPlaceCoords(vdm_CGNSVLib* p, int zi, int n, const char (*names)[64], const int* slots,
                   bool settle, int64_t nv, int dims, const cgsize_t* rmax, T* xyz)
{
  // Every value below is written before it is read: the directions the file has from its
  // arrays, the others zero.
  bool given[3] = {false, false, false};
  for (int c = 0; c < n; ++c) given[slots[c]] = true;
  for (int k = 0; k < 3; ++k)
    if (!given[k])
      for (int64_t v = 0; v < nv; ++v) xyz[3 * v + k] = 0.0;
  if (nv <= 0) return true;
  int64_t plane = 1;  // the vertices of one value of the last index
  for (int k = 0; k + 1 < dims; ++k) plane *= rmax[k];
  const int64_t rows = rmax[dims - 1];
  const int64_t perPiece = std::max<int64_t>(1, kCgCoordPiece / std::max<int64_t>(plane, 1));
  const std::unique_ptr<double[]> buf(new double[size_t(std::min(rows, perPiece) * plane)]);
  for (int c = 0; c < n; ++c) {
    auto fail = [&] {
      CgFailCgns(p, CgText("Unable to read coords for zone= %d, coord= %d", zi, c + 1));
      return false;
    };
    if (!vdm_CGNSVLib_ZoneArraySound(p->fileIndex, p->base, zi,
                                     std::string("GridCoordinates/") + names[c]))
      return fail();
    T* const out = xyz + slots[c];
    for (int64_t row = 1; row <= rows; row += perPiece) {
      cgsize_t from[3] = {1, 1, 1}, to[3] = {1, 1, 1};
      for (int k = 0; k + 1 < dims; ++k) to[k] = rmax[k];
      from[dims - 1] = cgsize_t(row);
      to[dims - 1] = cgsize_t(std::min(rows, row + perPiece - 1));
      if (vdm_CGNSVLib_CoordReadSound(p->fileIndex, p->base, zi, names[c], CGNS_ENUMV(RealDouble),
                                      from, to, buf.get()) != CG_OK)
        return fail();
      // Stored single precision stays as stored; the conversion after starts from the
      // values as the file has them.
      T* const at = out + 3 * (row - 1) * plane;
      const int64_t count = (int64_t(to[dims - 1]) - row + 1) * plane;
      if (settle)
        for (int64_t v = 0; v < count; ++v) at[3 * v] = T(0.0 + buf[size_t(v)] * 1.0);
      else
        for (int64_t v = 0; v < count; ++v) at[3 * v] = T(buf[size_t(v)]);
    }
  }
  return true;
}

// The coordinate arrays of a zone: system from the names, conversion to x, y, z. With
// single (no vertex of the base can be merged and the mesh stores single precision)
// Cartesian values are kept as the mesh will store them.
void CgReadCoords(vdm_CGNSVLib* p, int zi, bool single)
{
  vdm_CGNSVLibZone& z = p->zones[size_t(zi - 1)];
  int n = 0;
  if (cg_ncoords(p->fileIndex, p->base, zi, &n) != CG_OK)
    return CgFailCgns(p, CgText("Unable to read ncoords for zone= %d", zi));
  if (n < 1 || n > 3)
    return CgFail(p, SYS_ERROR_FILE, CgText("Invalid number of coordinates= %d", n));
  char names[3][64] = {{0}};
  const char* named[3] = {names[0], names[1], names[2]};
  CGNS_ENUMT(DataType_t) types[3];
  for (int c = 1; c <= n; ++c)
    if (cg_coord_info(p->fileIndex, p->base, zi, c, &types[c - 1], names[c - 1]) != CG_OK)
      return CgFailCgns(p, CgText("Unable to read coord info for zone= %d, coord= %d", zi, c));
  int slots[3] = {0, 0, 0};
  const int system = vdm_CGNSVLib_CoordSystem(n, named, slots);
  if (system < 0) {
    if (n == 1)
      return CgFail(p, SYS_ERROR_FILE, CgText("Invalid coordinate component %s", names[0]));
    if (n == 2)
      return CgFail(p, SYS_ERROR_FILE,
                    CgText("Invalid coordinate components %s, %s", names[0], names[1]));
    return CgFail(p, SYS_ERROR_FILE,
                  CgText("Invalid coordinate components %s, %s, %s", names[0], names[1], names[2]));
  }
  const int64_t nv = z.numNodes;
  cgsize_t rmax[3] = {1, 1, 1};
  const int dims = z.type == CGNS_ENUMV(Structured) ? z.indexDim : 1;
  for (int k = 0; k < dims; ++k) rmax[k] = cgsize_t(z.sizes[k]);
  z.coords.clear();
  z.singleCoords.clear();
  z.coordsSettled = false;
  if (p->externalConnect) return;
  // Cartesian values are final as read, so they are settled as they are placed.
  const bool settle = system == 0;
  if (settle && single) {
    // The mesh would turn the settled values to single precision: they are kept so, half
    // the memory to write and a copy for the mesh to take.
    z.singleCoords.resize(size_t(3 * nv));
    if (!CgPlaceCoords(p, zi, n, names, slots, true, nv, dims, rmax, z.singleCoords.data())) return;
  } else {
    z.coords.resize(size_t(3 * nv));
    double* const xyz = z.coords.data();
    if (!CgPlaceCoords(p, zi, n, names, slots, settle, nv, dims, rmax, xyz)) return;
    vdm_CGNSVLib_ToCartesian(system, p->doublePrecision != 0, xyz, nv);
  }
  z.coordsSettled = settle;
}

}  // namespace

int vdm_CGNSVLib_CoordSystem(int n, const char* const* names, int* slots)
{
  static const char* const kNames[6] = {"CoordinateX", "CoordinateY",     "CoordinateZ",
                                        "CoordinateR", "CoordinateTheta", "CoordinatePhi"};
  int mask = 0, bits[3] = {0, 0, 0};
  if (n < 1 || n > 3) return -1;
  for (int c = 0; c < n; ++c) {
    for (int b = 0; b < 6; ++b)
      if (std::strcmp(names[c], kNames[b]) == 0) bits[c] = 1 << b;
    if (bits[c] == 0) return -1;
    mask |= bits[c];
  }
  // Slots of each component bit by system: 0 Cartesian, 1 cylinder about z, 2 sphere,
  // 3 cylinder about x.
  int system = -1;
  if (mask >= 0 && mask <= 7)
    system = 0;
  else if (mask == 12 || mask == 20 || mask == 24 || mask == 28)
    system = 1;
  else if (mask == 48 || mask == 56)
    system = 2;
  else if (mask == 9 || mask == 17 || mask == 25)
    system = 3;
  if (system < 0) return -1;
  for (int c = 0; c < n; ++c) {
    const int bit = bits[c];
    switch (system) {
      case 0:
        slots[c] = bit == 1 ? 0 : bit == 2 ? 1 : 2;
        break;
      case 1:
      case 2:
        slots[c] = bit == 8 ? 0 : bit == 16 ? 1 : 2;
        break;
      default:
        slots[c] = bit == 1 ? 0 : bit == 16 ? 1 : 2;
    }
  }
  return system;
}

void vdm_CGNSVLib_ToCartesian(int system, bool dbl, double* xyz, int64_t nv)
{
  if (system == 0) return;
  for (int64_t v = 0; v < nv; ++v) {
    double* x = &xyz[size_t(3 * v)];
    double a = x[0], b = x[1], c = x[2];
    if (!dbl) {
      a = double(float(a));
      b = double(float(b));
      c = double(float(c));
    }
    if (system == 1) {
      x[0] = a * std::cos(b);
      x[1] = a * std::sin(b);
      x[2] = c;
    } else if (system == 2) {
      x[0] = a * std::cos(b) * std::sin(c);
      x[1] = a * std::sin(b) * std::sin(c);
      x[2] = a * std::cos(c);
    } else {
      x[0] = a;
      x[1] = c * std::sin(b);
      x[2] = c * std::cos(b);
    }
  }
}

namespace {

// The raw node of index (i, j, k) of a zone (1-based), -1 outside the zone's vertices.
int64_t CgRawNode(const vdm_CGNSVLibZone& z, const int64_t* ijk, int dims)
{
  if (z.type != CGNS_ENUMV(Structured)) {
    if (ijk[0] < 1 || ijk[0] > z.numNodes) return -1;
    return z.nodeStart + ijk[0];
  }
  int64_t idx = 0, stride = 1;
  for (int d = 0; d < z.indexDim; ++d) {
    const int64_t v = d < dims ? ijk[d] : 1;
    if (v < 1 || v > z.sizes[d]) return -1;
    idx += (v - 1) * stride;
    stride *= z.sizes[d];
  }
  return z.nodeStart + idx + 1;
}

// The periodic property of an interface, NULL when it has none.
vis_EProp* CgPeriodic(vdm_CGNSVLib* p, int zi, int ic, bool oneToOne, const char* name,
                      const char* donor)
{
  float centre[3] = {0, 0, 0}, angle[3] = {0, 0, 0}, trans[3] = {0, 0, 0};
  const int r = oneToOne
                    ? cg_1to1_periodic_read(p->fileIndex, p->base, zi, ic, centre, angle, trans)
                    : cg_conn_periodic_read(p->fileIndex, p->base, zi, ic, centre, angle, trans);
  if (r != CG_OK) return nullptr;
  vis_EProp* e = vis_EPropBegin();
  if (!e) return nullptr;
  vis_EPropDef(e, 10);
  vis_EPropSetName(e, CgText("%s:%s -> %s", name, p->zones[size_t(zi - 1)].name, donor).c_str());
  vis_EPropSetValuefv(e, 131, centre);
  vis_EPropSetValuefv(e, 132, trans);
  vis_EPropSetValuefv(e, 133, angle);
  return e;
}

// Records one pair of an interface; the periodic property is numbered on its first pair.
void CgPair(vdm_CGNSVLib* p, int64_t own, int64_t donor, vis_EProp* periodic, int* periodicId)
{
  if (own >= donor) return;
  if (periodic && *periodicId == 0) {
    *periodicId = ++p->numPeriodicProps;
    p->periodicProps.push_back(periodic);
  }
  vdm_CGNSVLib_AddNodePair(p, int(own), int(donor), periodic ? *periodicId : 0);
}

void CgEndPeriodic(vis_EProp* periodic, int periodicId)
{
  if (periodic && periodicId == 0) vis_EPropEnd(periodic);
}

void CgReadConnectivity(vdm_CGNSVLib* p, int zi)
{
  const vdm_CGNSVLibZone& z = p->zones[size_t(zi - 1)];
  int n1to1 = 0;
  if (cg_n1to1(p->fileIndex, p->base, zi, &n1to1) != CG_OK)
    return CgFailCgns(p, CgText("Unable to read 1to1 information for zone= %d", zi));
  const int own = z.type == CGNS_ENUMV(Structured) ? z.indexDim : 1;
  for (int ic = 1; ic <= n1to1; ++ic) {
    char name[64] = {0}, donorName[64] = {0};
    cgsize_t range[6] = {0}, drange[6] = {0};
    int transform[3] = {1, 2, 3};
    if (cg_1to1_read(p->fileIndex, p->base, zi, ic, name, donorName, range, drange, transform) !=
        CG_OK)
      return CgFailCgns(
          p, CgText("Unable to read 1to1 information for zone= %d, interface= %d", zi, ic));
    auto it = p->zoneByName.find(donorName);
    const int di = it == p->zoneByName.end() ? 0 : it->second;
    if (di < zi) continue;
    const vdm_CGNSVLibZone& d = p->zones[size_t(di - 1)];
    const int ddims = d.type == CGNS_ENUMV(Structured) ? d.indexDim : 1;
    // The transform maps own axes onto donor axes: each entry +-1..+-index dimension, each
    // donor axis once.
    int used = 0;
    for (int c = 0; c < own; ++c) {
      const int t = std::abs(transform[c]);
      if (t < 1 || t > ddims || (used & (1 << t)))
        return CgFail(p, SYS_ERROR_FILE,
                      CgText("Invalid transform for zone= %d, interface= %d", zi, ic));
      used |= 1 << t;
    }
    int64_t b[3], e[3], db[3];
    for (int c = 0; c < 3; ++c) {
      b[c] = c < own ? range[c] : 1;
      e[c] = c < own ? range[own + c] : 1;
      db[c] = c < ddims ? drange[c] : 1;
    }
    const int64_t one[3] = {b[0], b[1], b[2]}, two[3] = {e[0], e[1], e[2]};
    const int64_t d1[3] = {drange[0], ddims > 1 ? drange[1] : 1, ddims > 2 ? drange[2] : 1};
    const int64_t d2[3] = {drange[ddims], ddims > 1 ? drange[ddims + 1] : 1,
                           ddims > 2 ? drange[ddims + 2] : 1};
    if (CgRawNode(z, one, own) < 0 || CgRawNode(z, two, own) < 0 || CgRawNode(d, d1, ddims) < 0 ||
        CgRawNode(d, d2, ddims) < 0)
      return CgFail(p, SYS_ERROR_FILE, CgText("Invalid range for zone= %d, interface= %d", zi, ic));
    vis_EProp* periodic = CgPeriodic(p, zi, ic, true, name, donorName);
    int periodicId = 0;
    // Receiver ranges run either way: walk each axis from its begin towards its end.
    const int64_t step[3] = {e[0] >= b[0] ? 1 : -1, e[1] >= b[1] ? 1 : -1, e[2] >= b[2] ? 1 : -1};
    for (int64_t k = b[2];; k += step[2]) {
      for (int64_t j = b[1];; j += step[1]) {
        for (int64_t i = b[0];; i += step[0]) {
          const int64_t off[3] = {i - b[0], j - b[1], k - b[2]};
          int64_t dp[3] = {db[0], db[1], db[2]};
          for (int c = 0; c < own; ++c) {
            const int t = std::abs(transform[c]) - 1;
            dp[t] += (transform[c] > 0 ? 1 : -1) * off[c];
          }
          const int64_t ip[3] = {i, j, k};
          const int64_t rawOwn = CgRawNode(z, ip, own), rawDonor = CgRawNode(d, dp, ddims);
          if (rawOwn < 0 || rawDonor < 0) {
            CgEndPeriodic(periodic, periodicId);
            return CgFail(p, SYS_ERROR_FILE,
                          CgText("Invalid donor range for zone= %d, interface= %d", zi, ic));
          }
          CgPair(p, rawOwn, rawDonor, periodic, &periodicId);
          if (i == e[0]) break;
        }
        if (j == e[1]) break;
      }
      if (k == e[2]) break;
    }
    CgEndPeriodic(periodic, periodicId);
  }
  int nconns = 0;
  if (cg_nconns(p->fileIndex, p->base, zi, &nconns) != CG_OK)
    return CgFailCgns(p, CgText("Unable to read nconns for zone= %d", zi));
  for (int ic = 1; ic <= nconns; ++ic) {
    vdm_CGNSVLibConnInfo info;
    if (!vdm_CGNSVLib_ConnInfo(p->fileIndex, p->base, zi, ic, &info))
      return CgFailCgns(p, CgText("Unable to read conn_info for zone= %d, I= %d", zi, ic));
    const char *name = info.name, *donorName = info.donorName;
    const auto location = info.location;
    const auto ctype = info.type;
    const auto ptype = info.ptype, dptype = info.dptype;
    const cgsize_t npts = info.npts, ndpts = info.ndonor;
    auto it = p->zoneByName.find(donorName);
    const int di = it == p->zoneByName.end() ? 0 : it->second;
    if (location != CGNS_ENUMV(Vertex) || ctype != CGNS_ENUMV(Abutting1to1) || di < zi) continue;
    const vdm_CGNSVLibZone& d = p->zones[size_t(di - 1)];
    const int ddims = d.type == CGNS_ENUMV(Structured) ? d.indexDim : 1;
    if (npts < 0 || ndpts < 0 || npts > z.numNodes || ndpts > d.numNodes ||
        (ptype != CGNS_ENUMV(PointList) && ptype != CGNS_ENUMV(PointRange)) ||
        (ptype == CGNS_ENUMV(PointRange) && npts != 2))
      return CgFail(p, SYS_ERROR_FILE, CgText("Invalid point count for zone= %d, I= %d", zi, ic));
    std::vector<cgsize_t> pts(size_t(3 * std::max<cgsize_t>(npts, 1)), 0);
    std::vector<cgsize_t> dpts(size_t(3 * std::max<cgsize_t>(ndpts, 1)), 0);
    if (cg_conn_read(p->fileIndex, p->base, zi, ic, pts.data(), CGNS_ENUMV(Integer), dpts.data()) !=
        CG_OK)
      return CgFailCgns(p, CgText("Unable to read conn data for zone= %d, I= %d", zi, ic));
    vis_EProp* periodic = CgPeriodic(p, zi, ic, false, name, donorName);
    int periodicId = 0;
    // The p-th point of a side: a listed index tuple, or the p-th point of its range.
    auto point = [](const vdm_CGNSVLibZone& zz, int dims, bool list, const cgsize_t* v, int64_t q,
                    int64_t* ijk) {
      ijk[0] = ijk[1] = ijk[2] = 1;
      if (list) {
        for (int c = 0; c < dims; ++c) ijk[c] = v[q * dims + c];
        return;
      }
      if (zz.type != CGNS_ENUMV(Structured)) {
        ijk[0] = v[0] + q;
        return;
      }
      int64_t rest = q;
      for (int c = 0; c < dims; ++c) {
        const int64_t len = std::abs(int64_t(v[dims + c]) - v[c]) + 1;
        const int64_t dir = v[dims + c] >= v[c] ? 1 : -1;
        ijk[c] = v[c] + dir * (rest % len);
        rest /= len;
      }
    };
    for (int64_t q = 0; q < ndpts; ++q) {
      int64_t a[3], bb[3];
      point(z, own, ptype == CGNS_ENUMV(PointList), pts.data(), q, a);
      point(d, ddims, dptype != CGNS_ENUMV(PointRangeDonor) && dptype != CGNS_ENUMV(PointRange),
            dpts.data(), q, bb);
      const int64_t rawOwn = CgRawNode(z, a, own), rawDonor = CgRawNode(d, bb, ddims);
      if (rawOwn < 0 || rawDonor < 0 || (ptype == CGNS_ENUMV(PointList) && q >= npts)) {
        CgEndPeriodic(periodic, periodicId);
        return CgFail(p, SYS_ERROR_FILE, CgText("Invalid point for zone= %d, I= %d", zi, ic));
      }
      CgPair(p, rawOwn, rawDonor, periodic, &periodicId);
    }
    CgEndPeriodic(periodic, periodicId);
  }
}

// The model node of a raw node (1-based), offset by the piece's node offset.
int CgModelNode(const vdm_CGNSVLib* p, int64_t raw)
{
  return p->nodeMap[size_t(raw - 1)] + p->nodeOffset;
}

void CgSetElem(vdm_CGNSVLib* p, int shape, int maxi, int maxj, int maxk, const int* nodes)
{
  const int id = p->elemOffset + p->numElems;
  vis_ConnectSetTopology(p->connect, id, shape, maxi, maxj, maxk);
  vis_ConnectSetElemNode(p->connect, id, nodes);
}

void CgSetAssoc(vdm_CGNSVLib* p, int type, int value)
{
  vis_ConnectSetElemAssoc(p->connect, type, p->elemOffset + p->numElems, value);
}

bool CgInterrupted(vdm_CGNSVLib* p)
{
  return vdm_LibFrameProgress(&p->frame) != 0;
}

// At a progress point (every 1000th element set) the progress text names the zone and the
// elements set so far; true when the progress function then stops the open.
bool CgStopsAt(vdm_CGNSVLib* p, const vdm_CGNSVLibZone& z)
{
  if (p->numElems % 1000 != 0) return false;
  CgProgress(p, CgText("zonename= %s, elem= %d", z.name, p->numElems));
  return CgInterrupted(p);
}

// The most nodes an element of a standard shape has (HEXA_27).
constexpr int kCgMaxRunNodes = 27;

// The nodes of a standard shape with its orders, 0 for one the mesh takes no run of.
int CgRunNodes(int shape, int maxi, int maxj, int maxk)
{
  int n = 0;
  if (shape >= 1 && shape <= 7) vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
  return n > 0 && n <= kCgMaxRunNodes ? n : 0;
}

// Consecutive elements of one shape and orders whose associations hold the same values,
// gathered to be set together: the topology and node lists as one run of the mesh, each
// association as one run. An open stopped at a progress point (every 1000 elements) sets
// the run gathered so far first, so that it leaves the mesh as an element-by-element build
// would.
struct CgElemRun {
  int first = 0, count = 0;
  int shape = -1, maxi = 0, maxj = 0, maxk = 0, n = 0;
  int ntypes = 0;
  int types[8] = {0}, values[8] = {0};
  std::vector<int> nodes;
  // The node lists where the file's own serve as they are (else nodes holds them).
  const int* given = nullptr;
  // Elements whose lists were read into the mesh's store in place (ElemRunLists), 0 when
  // none; count of them are set, the rest given back.
  int placed = 0;
};

void CgFlushRun(vdm_CGNSVLib* p, CgElemRun& run)
{
  if (run.placed > 0) {
    vis_connect::SetElemRunPlaced(p->connect, run.first, run.placed, run.count, run.shape, run.maxi,
                                  run.maxj, run.maxk);
    run.placed = 0;
  } else if (run.count > 0) {
    vis_connect::SetElemRun(p->connect, run.first, run.count, run.shape, run.maxi, run.maxj,
                            run.maxk, run.given ? run.given : run.nodes.data());
  }
  if (run.count == 0) return;
  for (int t = 0; t < run.ntypes; ++t)
    vis_connect::SetElemAssocRun(p->connect, run.types[t], run.first, run.count, run.values[t]);
  run.count = 0;
}

// Adds the element just counted (p->numElems) to the run, which is set first when the
// element differs from it; the place of the element's n nodes.
int* CgRunAdd(vdm_CGNSVLib* p, CgElemRun& run, int shape, int maxi, int maxj, int maxk, int n,
              int ntypes, const int* types, const int* values)
{
  bool same = run.count > 0 && run.shape == shape && run.maxi == maxi && run.maxj == maxj &&
              run.maxk == maxk && run.ntypes == ntypes;
  for (int t = 0; same && t < ntypes; ++t)
    same = run.types[t] == types[t] && run.values[t] == values[t];
  // A run ends with a block of the mesh's node lists, so that each block is made at its
  // size once rather than grown run by run.
  if (run.count > 0 && (!same || ((run.first + run.count - 1) & (kConnectBlock - 1)) == 0))
    CgFlushRun(p, run);
  if (run.count == 0) {
    run.first = p->elemOffset + p->numElems;
    run.shape = shape, run.maxi = maxi, run.maxj = maxj, run.maxk = maxk, run.n = n;
    run.ntypes = ntypes;
    std::copy(types, types + ntypes, run.types);
    std::copy(values, values + ntypes, run.values);
  }
  const size_t at = size_t(run.count) * size_t(n);
  if (run.nodes.size() < at + size_t(n))
    run.nodes.resize(std::max<size_t>(at + size_t(n), 4096 * size_t(n)));
  ++run.count;
  return run.nodes.data() + at;
}

// Cells of a structured zone: hexahedra, quadrilaterals or lines by the non-zero counts.
bool CgStructuredCells(vdm_CGNSVLib* p, int zi, int prop)
{
  vdm_CGNSVLibZone& z = p->zones[size_t(zi - 1)];
  const int dims = z.indexDim;
  const int64_t ni = z.sizes[0], nj = dims > 1 ? z.sizes[1] : 1, nk = dims > 2 ? z.sizes[2] : 1;
  int64_t cells[3] = {0, 0, 0};
  for (int c = 0; c < dims; ++c) cells[c] = z.sizes[dims + c];
  // Cell counts beyond the vertex counts would point past the zone.
  const int64_t verts[3] = {ni, nj, nk};
  for (int c = 0; c < dims; ++c)
    if (cells[c] < 0 || cells[c] > verts[c] - 1) {
      CgFail(p, SYS_ERROR_FILE, CgText("Invalid cell count for zone= %d", zi));
      return false;
    }
  ++p->numParts;
  p->currentPart = p->numParts;
  if (!p->externalConnect) {
    vis_ConnectSetPartName(p->connect, p->currentPart, z.name);
    const int ijk[3] = {int(ni), dims > 1 ? int(nj) : 0, dims > 2 ? int(nk) : 0};
    vis_ConnectSetPartIJK(p->connect, p->currentPart, ijk);
  }
  int64_t count = 1, nonzero = 0;
  for (int c = 0; c < 3; ++c)
    if (cells[c] > 0) {
      count *= cells[c];
      ++nonzero;
    }
  if (nonzero == 0) count = 0;
  if (int64_t(p->numElems) + p->elemOffset + count > kCgLimit) {
    CgFail(p, SYS_ERROR_FILE, "Internal element limit of 2000000000 reached");
    return false;
  }
  z.numElems = int(count);
  if (count == 0) return true;
  const int64_t strides[3] = {1, ni, ni * nj};
  int dirs[3], nd = 0;
  for (int c = 0; c < 3; ++c)
    if (cells[c] > 0) dirs[nd++] = c;
  CgElemRun run;
  for (int64_t k = 1; k <= std::max<int64_t>(cells[2], 1); ++k)
    for (int64_t j = 1; j <= std::max<int64_t>(cells[1], 1); ++j)
      for (int64_t i = 1; i <= std::max<int64_t>(cells[0], 1); ++i) {
        ++p->numElems;
        if (p->externalConnect) continue;
        const int64_t q = z.nodeStart + i + (j - 1) * ni + (k - 1) * ni * nj;
        int64_t raw[8];
        int shape = 1, n = 2, ftype = 3;
        if (nd == 3) {
          shape = 7, n = 8, ftype = 17;
          const int64_t s = ni * nj;
          const int64_t r[8] = {q,     q + 1,     q + 1 + ni,     q + ni,
                                q + s, q + 1 + s, q + 1 + ni + s, q + ni + s};
          std::copy(r, r + 8, raw);
        } else if (nd == 2) {
          shape = 3, n = 4, ftype = 7;
          const int64_t s1 = strides[dirs[0]], s2 = strides[dirs[1]];
          const int64_t r[4] = {q, q + s1, q + s1 + s2, q + s2};
          std::copy(r, r + 4, raw);
        } else {
          raw[0] = q;
          raw[1] = q + strides[dirs[0]];
        }
        // Part, property, file type, kind and the planar formulation, as each cell is given
        // them.
        const int types[5] = {3, 2, 8, 0, 25};
        const int values[5] = {p->currentPart, prop, ftype, 1, 3};
        int* nodes = CgRunAdd(p, run, shape, 0, 0, 0, n, dims == 2 && p->axisymmetric == 3 ? 5 : 4,
                              types, values);
        for (int m = 0; m < n; ++m) nodes[m] = CgModelNode(p, raw[m]);
        if (CgStopsAt(p, z)) {
          CgFlushRun(p, run);
          return false;
        }
      }
  CgFlushRun(p, run);
  return true;
}

int CgShapeDim(int shape)
{
  if (shape == 0) return 0;
  if (shape == 1) return 1;
  if (shape == 2 || shape == 3 || shape == 8) return 2;
  return 3;
}

// One face of an NGON section kept for the polyhedra: its nodes and use.
struct CgFace {
  int64_t number;  // CGNS element number
  int part, kind, code;
  int use;  // 1 a model element, 2 used by a cell, 0 neither
  std::vector<int> nodes;
};
struct CgCell {
  int64_t number;
  int part;
  std::vector<int64_t> faces;
};

// The model nodes of an element's file nodes (numbered from 1 in the zone; nodeMap is the
// zone's part of the map, from its vertex 1 on) in the kit's node order.
void CgMapNodes(vdm_CGNSVLib* p, const int* nodeMap, int nodeOffset, const cgsize_t* raw, int n,
                int shape, int variant, int* out)
{
  if (variant != 0) {
    int in[kCgMaxRunNodes] = {}, order[kCgMaxRunNodes] = {};
    for (int m = 0; m < n; ++m) in[m] = int(raw[m]);
    if (vdm_ConnOrderConvert(p->frame.connorder, n, shape, variant, in, order) == 0) {
      for (int m = 0; m < n; ++m) out[m] = nodeMap[order[m]] + nodeOffset;
      return;
    }
  }
  for (int m = 0; m < n; ++m) out[m] = nodeMap[raw[m]] + nodeOffset;
}

// Whether the node data of a zone's section, in a variant of the kit's node order, are the
// mesh's node lists as they stand: every vertex the node of its number, the zone's first
// the model's first.
bool CgListsAsRead(const vdm_CGNSVLib* p, const vdm_CGNSVLibZone& z, int variant)
{
  return sizeof(cgsize_t) == sizeof(int) && p->identityNodes && variant == 0 &&
         z.nodeStart + p->nodeOffset == 0;
}

// The elements the open takes next in one step, at most left: up to the next progress point
// (every 1000th element set), so that each point is still met; 0 where that many would pass
// the element limit.
int64_t CgStep(const vdm_CGNSVLib* p, int64_t left)
{
  const int64_t step = std::min<int64_t>(left, 1000 - p->numElems % 1000);
  return int64_t(p->numElems) + p->elemOffset + step > kCgLimit ? 0 : step;
}

// Whether every one of count node numbers lies in 1..nv. A number x lies there when
// neither x - 1 nor nv - x is negative, which their sign bits, ored over all numbers, tell
// at once; the numbers go in blocks of a fixed size, which the compiler turns into vector
// operations, and every number is looked at, a bad one or not.
bool CgNodesInside(const cgsize_t* v, int64_t count, int64_t nv)
{
  using U = std::make_unsigned_t<cgsize_t>;
  constexpr U kSign = U(1) << (8 * sizeof(U) - 1);
  constexpr int kBlock = 16;
  const U n = U(nv);
  U lanes[kBlock] = {};
  int64_t k = 0;
  for (; k + kBlock <= count; k += kBlock)
    for (int m = 0; m < kBlock; ++m) {
      const U x = U(v[k + m]);
      lanes[m] |= (x - 1) | (n - x);
    }
  U bits = 0;
  for (int m = 0; m < kBlock; ++m) bits |= lanes[m];
  for (; k < count; ++k) bits |= (U(v[k]) - 1) | (n - U(v[k]));
  return (bits & kSign) == 0;
}

// Copies count node lists of n entries (N where N is not 0), the lists stride entries
// apart, to `to` back to back as the mesh's ints; a list of a constant size is copied as a
// block where the file's numbers are ints already.
template <int N>
void CgCopyListsOf(const cgsize_t* from, int n, int64_t stride, int64_t count, int* to)
{
  const int size = N > 0 ? N : n;
  for (int64_t e = 0; e < count; ++e, from += stride, to += size) {
    if constexpr (sizeof(cgsize_t) == sizeof(int))
      std::memcpy(to, from, sizeof(int) * size_t(size));
    else
      for (int m = 0; m < size; ++m) to[m] = int(from[m]);
  }
}

// CgCopyListsOf with the node counts of the common linear and quadratic shapes constant.
void CgCopyLists(const cgsize_t* from, int n, int64_t stride, int64_t count, int* to)
{
  using Copy = void (*)(const cgsize_t*, int, int64_t, int64_t, int*);
  static const Copy kCopies[21] = {
      CgCopyListsOf<0>,  CgCopyListsOf<0>, CgCopyListsOf<2>, CgCopyListsOf<3>, CgCopyListsOf<4>,
      CgCopyListsOf<5>,  CgCopyListsOf<6>, CgCopyListsOf<0>, CgCopyListsOf<8>, CgCopyListsOf<0>,
      CgCopyListsOf<10>, CgCopyListsOf<0>, CgCopyListsOf<0>, CgCopyListsOf<0>, CgCopyListsOf<0>,
      CgCopyListsOf<0>,  CgCopyListsOf<0>, CgCopyListsOf<0>, CgCopyListsOf<0>, CgCopyListsOf<0>,
      CgCopyListsOf<20>};
  (n >= 0 && n <= 20 ? kCopies[n] : CgCopyListsOf<0>)(from, n, stride, count, to);
}

// The elements of a section of one standard type, from its node data (npe values each),
// in runs: one for the boundary range and one for the rest, each cut where a block of the
// mesh's node lists ends. Without data (only where CgListsAsRead holds) each run's node
// data are read from the file's section straight into the mesh's store. False after a
// failure (the elements before the failing one set) or when the progress function stopped
// the open (the elements so far set).
bool CgFixedSection(vdm_CGNSVLib* p, int zi, int section, int64_t start, int64_t end,
                    int64_t nbndry, const cgsize_t* data, int etype, int shape, int maxi, int maxj,
                    int maxk, int variant, int npe, int code, int prop, bool anyNface)
{
  vdm_CGNSVLibZone& z = p->zones[size_t(zi - 1)];
  const int64_t nv = z.numNodes;
  const int dimension = CgShapeDim(shape);
  const int* nodeMap = p->nodeMap.data() + z.nodeStart - 1;
  // The counts in locals: the node stores below could otherwise alias them.
  const int nodeOffset = p->nodeOffset, elemOffset = p->elemOffset;
  // Where every vertex is the node of its number and the kit's node order is the file's,
  // the section's node data are the mesh's node lists: they go to the mesh as they are.
  const bool asRead = CgListsAsRead(p, z, variant);
  CgElemRun run;
  std::vector<cgsize_t> piece;  // a run read from the file that the store could not place
  for (int64_t e = start; e <= end;) {
    const bool boundary = e - start + 1 <= nbndry;
    const int64_t stop = boundary ? std::min(end, start + nbndry - 1) : end;
    const int kind = boundary ? 14 : dimension != p->cellDim ? 2 : 1;
    // The associations in the order an element is given them: the boundary-range mark, file
    // type, code, kind, part, property.
    static const int kTypes[6] = {37, 8, 12, 0, 3, 2};
    const int values[6] = {1,    etype,          kind == 14 ? code : 1,
                           kind, p->currentPart, kind == 1 ? prop : 0};
    const int skip = boundary ? 0 : 1;
    run.shape = shape, run.maxi = maxi, run.maxj = maxj, run.maxk = maxk, run.n = npe;
    run.ntypes = 6 - skip;
    std::copy(kTypes + skip, kTypes + 6, run.types);
    std::copy(values + skip, values + 6, run.values);
    // The run up to the end of the range or of the block the first element is in.
    run.first = elemOffset + p->numElems + 1;
    const int64_t blockEnd = (int64_t(run.first - 1) / kConnectBlock + 1) * kConnectBlock;
    const int64_t last = std::min<int64_t>(stop, e + (blockEnd - run.first));
    run.count = 0;
    // The run's node data, from element e on.
    const cgsize_t* runData = nullptr;
    if (data) {
      runData = data + (e - start) * npe;
    } else {
      const int count = int(last - e + 1);
      int* place = vis_connect::ElemRunLists(p->connect, run.first, count, shape, maxi, maxj, maxk);
      cgsize_t* into = reinterpret_cast<cgsize_t*>(place);
      if (place) {
        run.placed = count;
      } else {
        piece.resize(size_t(count) * size_t(npe));
        into = piece.data();
      }
      // The section's arrays are checked before its first piece is read, not again for each.
      if ((e == start &&
           !vdm_CGNSVLib_SectionArraysSound(p->fileIndex, p->base, zi, section, false, false)) ||
          vdm_CGNSVLib_ElementsPartialReadSound(p->fileIndex, p->base, zi, section, cgsize_t(e),
                                                cgsize_t(last), into) != CG_OK) {
        CgFlushRun(p, run);
        CgFailCgns(p, CgText("Unable to read elements for zone= %d, section= %d", zi, section));
        return false;
      }
      runData = into;
    }
    const int64_t runStart = e;
    if (asRead)
      run.given = reinterpret_cast<const int*>(runData);
    else
      run.nodes.resize(size_t(last - e + 1) * size_t(npe));
    int* out = asRead ? nullptr : run.nodes.data();
    int64_t careful = 0;  // elements still to be taken one by one
    for (; e <= last; ++e, out = asRead ? nullptr : out + npe) {
      const cgsize_t* raw = runData + (e - runStart) * npe;
      if (careful == 0) {
        // Sound elements are taken a step at a time.
        const int64_t step = CgStep(p, last - e + 1);
        if (step > 0 && CgNodesInside(raw, step * npe, nv)) {
          const int numElems = p->numElems;
          p->numElems += int(step);
          run.count += int(step);
          for (int64_t t = 0; t < step; ++t) {
            if (anyNface) z.elemMap[size_t(e + t - 1)] = numElems + int(t) + 1 + elemOffset;
            if (!asRead)
              CgMapNodes(p, nodeMap, nodeOffset, raw + t * npe, npe, shape, variant, out + t * npe);
          }
          e += step - 1;
          if (!asRead) out += (step - 1) * npe;
          if (CgStopsAt(p, z)) {
            CgFlushRun(p, run);
            return false;
          }
          continue;
        }
        // A bad node or the element limit lies within the step: its elements are taken one
        // by one, which finds the first at fault as the read of each element would.
        careful = std::max<int64_t>(step, 1);
      }
      --careful;
      bool sound = true;
      for (int m = 0; m < npe; ++m) sound &= raw[m] >= 1 && raw[m] <= nv;
      const char* what = !sound ? "node" : nullptr;
      if (!what && int64_t(p->numElems) + elemOffset + 1 > kCgLimit) what = "";
      if (what) {
        CgFlushRun(p, run);
        CgFail(p, SYS_ERROR_FILE,
               *what ? CgText("Invalid %s for zone= %d, elem= %lld", what, zi, (long long)e)
                     : std::string("Internal element limit of 2000000000 reached"));
        return false;
      }
      const int numElems = ++p->numElems;
      ++run.count;
      if (anyNface) z.elemMap[size_t(e - 1)] = numElems + elemOffset;
      if (!asRead) CgMapNodes(p, nodeMap, nodeOffset, raw, npe, shape, variant, out);
      if (CgStopsAt(p, z)) {
        CgFlushRun(p, run);
        return false;
      }
    }
    CgFlushRun(p, run);
  }
  return true;
}

// The kit's node list of an element set by itself, from its en file nodes: in the kit's node
// order (polygons and polyhedra as they are) and, but for the faces of a polyhedron, as
// model nodes less the piece's node offset.
void CgKitList(vdm_CGNSVLib* p, const vdm_CGNSVLibZone& z, const cgsize_t* raw, int en, int eshape,
               int evariant, bool nface, std::vector<int>& list, std::vector<int>& kit)
{
  list.assign(raw, raw + en);
  if (eshape != 8 && eshape != 9) {
    kit.resize(list.size());
    vdm_ConnOrderConvert(p->frame.connorder, en, eshape, evariant, list.data(), kit.data());
    list.swap(kit);
  }
  if (!nface)
    for (int& v : list) v = CgModelNode(p, z.nodeStart + v) - p->nodeOffset;
}

// Element e of a section set by itself from its kit list (CgKitList; a polygon's loop closed
// here) with its associations; false after a failure or when the progress function stopped
// the open.
bool CgSetListElem(vdm_CGNSVLib* p, vdm_CGNSVLibZone& z, int64_t e, std::vector<int>& list,
                   int eshape, int emaxi, int emaxj, int emaxk, int etype, bool boundary, int kind,
                   int code, int eprop, bool anyNface)
{
  if (int64_t(p->numElems) + p->elemOffset + 1 > kCgLimit) {
    CgFail(p, SYS_ERROR_FILE, "Internal element limit of 2000000000 reached");
    return false;
  }
  ++p->numElems;
  if (anyNface) z.elemMap[size_t(e - 1)] = p->numElems + p->elemOffset;
  if (eshape == 8) {
    list.push_back(list[0]);
    emaxi = int(list.size());
  }
  int needed = int(list.size());
  if (eshape != 8) vis_ShapeNumNode(eshape, emaxi, emaxj, emaxk, &needed);
  for (int m = 0; m < needed && m < int(list.size()); ++m) list[size_t(m)] += p->nodeOffset;
  CgSetElem(p, eshape, emaxi, emaxj, emaxk, list.data());
  if (boundary) CgSetAssoc(p, 37, 1);
  CgSetAssoc(p, 8, etype);
  CgSetAssoc(p, 12, kind == 14 ? code : 1);
  CgSetAssoc(p, 0, kind);
  CgSetAssoc(p, 3, p->currentPart);
  CgSetAssoc(p, 2, eprop);
  return !CgStopsAt(p, z);
}

// The element type of a MIXED section's element and its shape, orders, node order and node
// count; false, after reporting, for a type a MIXED section may not hold.
bool CgMixedType(vdm_CGNSVLib* p, int etype, int* eshape, int* emaxi, int* emaxj, int* emaxk,
                 int* evariant, int* en)
{
  if (vdm_CGNSVLib_ElemTypeInfo(etype, p->version, eshape, emaxi, emaxj, emaxk, evariant, en) !=
          0 ||
      *eshape < 0 || *eshape == 9 || (*eshape == 8 && etype == CGNS_ENUMV(NGON_n))) {
    CgFail(p, SYS_ERROR_FILE, CgText("Invalid shape= %d", etype));
    return false;
  }
  return true;
}

// Whether the offsets of count elements into a section's dsize entries start at 0, end at
// dsize and give each element one entry at least.
bool CgOffsetsSound(const cgsize_t* offsets, int64_t count, int64_t dsize)
{
  bool sound = offsets[0] == 0 && offsets[count] == dsize;
  for (int64_t i = 0; sound && i < count; ++i) sound = offsets[i + 1] > offsets[i];
  return sound;
}

// The offsets of a MIXED section's count elements into its entries, read whole from the
// array the file keeps them in (one value more than the elements); false, with nothing
// reported, where the file keeps none (the older layout of inline counts) or it cannot be
// read so. (The library's size of a range of the section costs a read of every offset each
// time it is asked, more than the range's own read.)
bool CgSectionStarts(vdm_CGNSVLib* p, int zi, const char* section, int64_t count,
                     std::unique_ptr<cgsize_t[]>* starts)
{
  int cgio = 0;
  double root = 0, node = 0;
  const std::string array = std::string(section) + "/ElementStartOffset";
  const std::string path = vdm_CGNSVLib_ZoneNodePath(p->fileIndex, p->base, zi, array);
  // A damaged array is left to the read of the section whole, which refuses it.
  if (path.empty() || cg_get_cgio(p->fileIndex, &cgio) != CG_OK ||
      cgio_get_root_id(cgio, &root) != 0 ||
      !vdm_CGNSVLib_ZoneArraySound(p->fileIndex, p->base, zi, array) ||
      cgio_get_node_id(cgio, root, path.c_str(), &node) != 0)
    return false;
  char type[CGIO_MAX_DATATYPE_LENGTH + 1] = {0};
  int ndims = 0;
  cgsize_t dims[CGIO_MAX_DIMENSIONS] = {0};
  bool read = cgio_get_data_type(cgio, node, type) == 0 &&
              (std::strcmp(type, "I4") == 0 || std::strcmp(type, "I8") == 0) &&
              cgio_get_dimensions(cgio, node, &ndims, dims) == 0 && ndims == 1 &&
              int64_t(dims[0]) == count + 1;
  if (read) {
    // Filled whole by a read that succeeds: no clearing before.
    starts->reset(new cgsize_t[size_t(count + 1)]);
    read = cgio_read_all_data_type(cgio, node, sizeof(cgsize_t) == 4 ? "I4" : "I8",
                                   starts->get()) == 0;
  }
  cgio_release_id(cgio, node);
  return read;
}

// The elements of a MIXED section without parent data (starts its sound offsets, from
// CgSectionStarts), read a piece at a time: a piece ends where the mesh's node-list
// block of its first element does, and its entries go to a buffer of a piece's size that
// the next piece uses again, not to a buffer of the whole section (which cost as much to
// clear as to read). Each run of the piece (consecutive elements of one type on one side of
// the boundary range) has its node lists mapped from there straight into the room the mesh
// sets aside for that run alone, however short it is (ElemRunLists); elements of shapes
// the mesh takes no run of are set one by one. The refusals and the elements set before one
// are those of the read of the section whole. False after a failure or when the progress
// function stopped the open.
bool CgMixedSection(vdm_CGNSVLib* p, int zi, int section, int64_t start, int64_t end,
                    int64_t nbndry, const cgsize_t* starts, int code, int prop, bool anyNface)
{
  vdm_CGNSVLibZone& z = p->zones[size_t(zi - 1)];
  const int64_t nv = z.numNodes;
  const int* nodeMap = p->nodeMap.data() + z.nodeStart - 1;
  const int nodeOffset = p->nodeOffset, elemOffset = p->elemOffset;
  // Each piece's read fills its entries and offsets whole: they are not cleared first.
  std::vector<cgsize_t, vsy_mem::Uncleared<cgsize_t>> entries, offsets;
  std::vector<int> list, kit, spare;
  for (int64_t from = start; from <= end;) {
    const int64_t first = int64_t(elemOffset) + p->numElems + 1;
    const int64_t blockEnd = ((first - 1) / kConnectBlock + 1) * kConnectBlock;
    const int64_t last = std::min<int64_t>(end, from + (blockEnd - first));
    const int64_t count = last - from + 1;
    const int64_t size = int64_t(starts[last - start + 1]) - starts[from - start];
    entries.resize(size_t(size));
    offsets.resize(size_t(count + 1));
    // The library reads the piece's entries by the same offsets.
    // The section's connectivity is checked before its first piece is read, not again for
    // each; its offsets CgSectionStarts found sound as it read them.
    if ((from == start &&
         !vdm_CGNSVLib_SectionArraysSound(p->fileIndex, p->base, zi, section, false, false)) ||
        vdm_CGNSVLib_PolyElementsPartialReadSound(p->fileIndex, p->base, zi, section,
                                                  cgsize_t(from), cgsize_t(last), entries.data(),
                                                  offsets.data()) != CG_OK ||
        offsets[0] != 0 || offsets[size_t(count)] != size) {
      CgFailCgns(p, CgText("Unable to read elements for zone= %d, section= %d", zi, section));
      return false;
    }
    for (int64_t i = 0; i < count;) {
      const int64_t e = from + i;
      const cgsize_t* at = entries.data() + offsets[size_t(i)];
      const int64_t span = int64_t(offsets[size_t(i + 1)]) - offsets[size_t(i)];
      const int etype = int(at[0]);
      int eshape = 0, emaxi = 0, emaxj = 0, emaxk = 0, evariant = 0, en = 0;
      if (!CgMixedType(p, etype, &eshape, &emaxi, &emaxj, &emaxk, &evariant, &en)) return false;
      auto bad = [&](const char* what, int64_t elem) {
        CgFail(p, SYS_ERROR_FILE,
               CgText("Invalid %s for zone= %d, elem= %lld", what, zi, (long long)elem));
        return false;
      };
      if (span - 1 != en) return bad("node count", e);
      if (en < 1) return bad("element data", e);
      const bool boundary = e - start + 1 <= nbndry;
      const int kind = boundary ? 14 : CgShapeDim(eshape) != p->cellDim ? 2 : 1;
      const int eprop = kind == 1 ? prop : 0;
      if (CgRunNodes(eshape, emaxi, emaxj, emaxk) != en) {
        const cgsize_t* raw = at + 1;
        for (int m = 0; m < en; ++m)
          if (raw[m] < 1 || raw[m] > nv) return bad("node", e);
        CgKitList(p, z, raw, en, eshape, evariant, false, list, kit);
        if (!CgSetListElem(p, z, e, list, eshape, emaxi, emaxj, emaxk, etype, boundary, kind, code,
                           eprop, anyNface))
          return false;
        ++i;
        continue;
      }
      // The run: the elements of this one's type and span up to the piece's end or the
      // boundary range's.
      const int64_t stop = boundary ? std::min<int64_t>(count, nbndry - (from - start)) : count;
      int64_t j = i + 1;
      while (j < stop && offsets[size_t(j + 1)] - offsets[size_t(j)] == span &&
             entries[size_t(offsets[size_t(j)])] == at[0])
        ++j;
      const int runFirst = int(first + i), runCount = int(j - i);
      int* room =
          vis_connect::ElemRunLists(p->connect, runFirst, runCount, eshape, emaxi, emaxj, emaxk);
      // Where the mesh cannot place the run so, its lists are gathered apart and copied.
      const bool placed = room != nullptr;
      if (!placed) {
        spare.resize(size_t(runCount) * size_t(en));
        room = spare.data();
      }
      // The associations in the order an element is given them: the boundary-range mark,
      // file type, code, kind, part, property.
      static const int kTypes[6] = {37, 8, 12, 0, 3, 2};
      const int values[6] = {1, etype, kind == 14 ? code : 1, kind, p->currentPart, eprop};
      const int skip = boundary ? 0 : 1;
      int set = 0;
      auto setRun = [&]() {
        if (placed)
          vis_connect::SetElemRunPlaced(p->connect, runFirst, runCount, set, eshape, emaxi, emaxj,
                                        emaxk);
        else if (set > 0)
          vis_connect::SetElemRun(p->connect, runFirst, set, eshape, emaxi, emaxj, emaxk, room);
        for (int t = skip; set > 0 && t < 6; ++t)
          vis_connect::SetElemAssocRun(p->connect, kTypes[t], runFirst, set, values[t]);
      };
      // Where every vertex is the node of its number and the kit's node order is the file's,
      // the file's nodes are the mesh's.
      const bool asRead = CgListsAsRead(p, z, evariant);
      int64_t careful = 0;  // elements still to be taken one by one
      for (int* out = room; i < j; ++i, out += en) {
        const cgsize_t* raw = entries.data() + offsets[size_t(i)] + 1;
        if (careful == 0) {
          // Sound elements are taken a step at a time: the run's lists lie span entries
          // apart, each after its type.
          const int64_t step = CgStep(p, j - i);
          // The types between the lists are looked at with them where they count as nodes
          // would (all but the smallest meshes), else each list alone.
          bool inside = step > 0;
          if (inside && at[0] >= 1 && at[0] <= nv) {
            inside = CgNodesInside(raw - 1, step * span, nv);
          } else {
            for (int64_t t = 0; inside && t < step; ++t)
              inside = CgNodesInside(raw + t * span, en, nv);
          }
          if (inside) {
            if (asRead) CgCopyLists(raw, en, span, step, out);
            const int numElems = p->numElems;
            p->numElems += int(step);
            set += int(step);
            for (int64_t t = 0; t < step; ++t) {
              if (anyNface)
                z.elemMap[size_t(from + i + t - 1)] = numElems + int(t) + 1 + elemOffset;
              if (!asRead)
                CgMapNodes(p, nodeMap, nodeOffset, raw + t * span, en, eshape, evariant,
                           out + t * en);
            }
            i += step - 1;
            out += (step - 1) * en;
            if (CgStopsAt(p, z)) {
              setRun();
              return false;
            }
            continue;
          }
          // A bad node or the element limit lies within the step: its elements are taken
          // one by one, which finds the first at fault as the read of each element would.
          careful = std::max<int64_t>(step, 1);
        }
        --careful;
        bool inside = true;
        for (int m = 0; m < en; ++m) inside &= raw[m] >= 1 && raw[m] <= nv;
        if (!inside) {
          setRun();
          return bad("node", from + i);
        }
        if (int64_t(p->numElems) + elemOffset + 1 > kCgLimit) {
          setRun();
          CgFail(p, SYS_ERROR_FILE, "Internal element limit of 2000000000 reached");
          return false;
        }
        const int numElems = ++p->numElems;
        ++set;
        if (anyNface) z.elemMap[size_t(from + i - 1)] = numElems + elemOffset;
        if (asRead)
          for (int m = 0; m < en; ++m) out[m] = int(raw[m]);
        else
          CgMapNodes(p, nodeMap, nodeOffset, raw, en, eshape, evariant, out);
        if (CgStopsAt(p, z)) {
          setRun();
          return false;
        }
      }
      setRun();
    }
    from = last + 1;
  }
  return true;
}

// Element sections of an unstructured zone.
bool CgSections(vdm_CGNSVLib* p, int zi, int prop)
{
  vdm_CGNSVLibZone& z = p->zones[size_t(zi - 1)];
  z.numElems = int(std::min<int64_t>(z.sizes[1], kCgLimit));
  int nsec = 0;
  if (cg_nsections(p->fileIndex, p->base, zi, &nsec) != CG_OK) {
    CgFailCgns(p, CgText("Unable to read nsections for zone= %d", zi));
    return false;
  }
  struct Sec {
    char name[64];
    CGNS_ENUMT(ElementType_t) type;
    cgsize_t start, end;
    int nbndry, parent;
  };
  std::vector<Sec> secs(size_t(std::max(nsec, 0)));
  bool anyNface = false;
  for (int s = 1; s <= nsec; ++s) {
    Sec& x = secs[size_t(s - 1)];
    std::memset(x.name, 0, sizeof x.name);
    if (cg_section_read(p->fileIndex, p->base, zi, s, x.name, &x.type, &x.start, &x.end, &x.nbndry,
                        &x.parent) != CG_OK) {
      CgFailCgns(p, CgText("Unable to read nsections for zone= %d", zi));
      return false;
    }
    if (x.start > kCgLimit || x.end > kCgLimit) {
      CgFail(p, SYS_ERROR_FILE, "Internal element limit of 2000000000 reached");
      return false;
    }
    if (x.start < 1 || x.end < x.start) {
      CgFail(p, SYS_ERROR_FILE, CgText("Invalid range for zone= %d, section= %d", zi, s));
      return false;
    }
    if (x.type == CGNS_ENUMV(NFACE_n)) anyNface = true;
  }
  int64_t maxNumber = 0, total = 0;
  for (const Sec& x : secs) {
    maxNumber = std::max<int64_t>(maxNumber, x.end);
    total += int64_t(x.end) - x.start + 1;
  }
  // The sections number the zone's elements 1 to their total; a number beyond it would
  // size the maps by the file's word alone.
  if (maxNumber > total) {
    CgFail(p, SYS_ERROR_FILE, CgText("Invalid element numbers for zone= %d", zi));
    return false;
  }
  if (anyNface) z.elemMap.assign(size_t(maxNumber), 0);
  std::vector<CgFace> faces;
  std::vector<CgCell> cells;
  std::vector<int64_t> faceIndex;  // CGNS element number - 1 -> face + 1
  if (anyNface) faceIndex.assign(size_t(maxNumber), 0);
  std::map<std::string, int> partOf;  // stems of "-Pg" / "-Ph" sections
  const int64_t nv = z.numNodes;
  std::vector<int> list, kit;
  for (int s = 1; s <= nsec; ++s) {
    const Sec& x = secs[size_t(s - 1)];
    int shape = 0, maxi = 0, maxj = 0, maxk = 0, variant = 0, npe = 0;
    if (vdm_CGNSVLib_ElemTypeInfo(int(x.type), p->version, &shape, &maxi, &maxj, &maxk, &variant,
                                  &npe) != 0) {
      CgFail(p, SYS_ERROR_FILE, CgText("Invalid shape= %d", int(x.type)));
      continue;
    }
    if (shape == 8 || shape == 9) p->compactElements = 1;
    const bool mixed = shape == -2, poly = shape == 8 && x.type == CGNS_ENUMV(NGON_n);
    const bool nface = shape == 9;
    const int64_t count = int64_t(x.end) - x.start + 1;
    cgsize_t dsize = 0;
    if (cg_ElementDataSize(p->fileIndex, p->base, zi, s, &dsize) != CG_OK || dsize <= 0) continue;
    // A fixed-size section holds exactly its nodes; the others at least one entry each. The
    // file stores every entry in four bytes at least.
    if ((!mixed && !poly && !nface && dsize != count * npe) ||
        ((mixed || poly || nface) && dsize < count) || 4 * int64_t(dsize) > p->fileSize) {
      CgFail(p, SYS_ERROR_FILE, CgText("Invalid data size for zone= %d, section= %d", zi, s));
      return false;
    }
    const bool variable = mixed || poly || nface;
    const bool fixedRuns =
        !variable && !p->externalConnect && CgRunNodes(shape, maxi, maxj, maxk) == npe;
    // A standard section whose node data are the mesh's node lists as they stand is read a
    // run at a time straight into the mesh's store (the elements set as each run is), not
    // whole into a buffer first and copied: that wrote all its data to memory twice. (Into
    // one small buffer in many pieces the HDF5 library was slower than one read; the runs
    // here are a node-list block each.)
    const bool direct = fixedRuns && !x.parent && CgListsAsRead(p, z, variant);
    // A MIXED section is read in pieces as well (CgMixedSection), its parent data aside,
    // where the file keeps its offsets apart.
    std::unique_ptr<cgsize_t[]> starts;
    const bool pieces =
        mixed && !x.parent && !p->externalConnect && CgSectionStarts(p, zi, x.name, count, &starts);
    // Filled whole by a read that succeeds: no clearing before.
    const std::unique_ptr<cgsize_t[]> dataStore(direct || pieces ? nullptr
                                                                 : new cgsize_t[size_t(dsize)]);
    cgsize_t* const data = dataStore.get();
    if (data) vsy_mem::AdviseHuge(data, sizeof(cgsize_t) * size_t(dsize));
    std::vector<cgsize_t> parents(x.parent ? size_t(4 * count) : 0);
    // Sections of variable element size come with the offset of each element's entries (the
    // library gives files of the older inline-count layout this way as well).
    std::vector<cgsize_t> offsets(variable && !pieces ? size_t(count + 1) : 0);
    const int read = direct || pieces ? CG_OK
                     : variable
                         ? cg_poly_elements_read(p->fileIndex, p->base, zi, s, data, offsets.data(),
                                                 x.parent ? parents.data() : nullptr)
                         : cg_elements_read(p->fileIndex, p->base, zi, s, data,
                                            x.parent ? parents.data() : nullptr);
    if (read != CG_OK) {
      CgFailCgns(p, CgText("Unable to read elements for zone= %d, section= %d", zi, s));
      return false;
    }
    if (variable) {
      if (!CgOffsetsSound(pieces ? starts.get() : offsets.data(), count, dsize)) {
        CgFail(p, SYS_ERROR_FILE, CgText("Invalid data size for zone= %d, section= %d", zi, s));
        return false;
      }
    }
    // The part: "-Pg" and "-Ph" sections of one stem share it.
    std::string secName = x.name;
    const size_t ln = secName.size();
    bool joined = false;
    if (ln >= 4 &&
        (secName.compare(ln - 3, 3, "-Pg") == 0 || secName.compare(ln - 3, 3, "-Ph") == 0)) {
      secName.resize(ln - 3);
      auto it = partOf.find(secName);
      if (it != partOf.end()) {
        p->currentPart = it->second;
        joined = true;
      }
    }
    if (!joined) {
      p->currentPart = ++p->numParts;
      partOf[secName] = p->currentPart;
    }
    const std::string partName = p->numZones == 1 ? secName : std::string(z.name) + "." + secName;
    // Named with the section, before its elements: a polyhedron section's cells and the
    // faces they use become elements only after every section is read.
    if (!p->externalConnect) vis_ConnectSetPartName(p->connect, p->currentPart, partName.c_str());
    int code = 0;
    vdm_CGNSVLib_BCCodeFromName(p, x.name, &code);
    if (fixedRuns) {
      if (!CgFixedSection(p, zi, s, x.start, x.end, x.nbndry, data, int(x.type), shape, maxi, maxj,
                          maxk, variant, npe, code, prop, anyNface))
        return false;
      continue;
    }
    if (pieces) {
      if (!CgMixedSection(p, zi, s, x.start, x.end, x.nbndry, starts.get(), code, prop, anyNface))
        return false;
      continue;
    }
    size_t pos = 0;
    CgElemRun run;
    for (int64_t e = x.start; e <= x.end; ++e) {
      int eshape = shape, emaxi = maxi, emaxj = maxj, emaxk = maxk, evariant = variant, en = npe;
      int etype = int(x.type);
      auto bad = [&](const std::string& what) {
        CgFlushRun(p, run);
        CgFail(p, SYS_ERROR_FILE,
               CgText("Invalid %s for zone= %d, elem= %lld", what.c_str(), zi, (long long)e));
        return false;
      };
      int64_t span = npe;
      if (variable) {
        pos = size_t(offsets[size_t(e - x.start)]);
        span = int64_t(offsets[size_t(e - x.start + 1)]) - int64_t(pos);
      }
      if (mixed) {
        etype = int(data[pos++]);
        if (!CgMixedType(p, etype, &eshape, &emaxi, &emaxj, &emaxk, &evariant, &en)) {
          CgFlushRun(p, run);
          return false;
        }
        if (span - 1 != en) return bad("node count");
      } else if (poly || nface) {
        en = int(span);
      }
      if (en < 1 || int64_t(pos) + en > int64_t(dsize)) return bad("element data");
      const int dimension = CgShapeDim(eshape);
      const int64_t local = e - x.start + 1;
      const int kind = local <= x.nbndry ? 14 : dimension != p->cellDim ? 2 : 1;
      const int eprop = kind == 1 ? prop : 0;
      const cgsize_t* raw = data + pos;
      pos += size_t(en);
      if (!nface) {
        for (int m = 0; m < en; ++m)
          if (raw[m] < 1 || raw[m] > nv) return bad("node");
      } else {
        for (int m = 0; m < en; ++m)
          if (raw[m] == 0 || std::abs(int64_t(raw[m])) > maxNumber) return bad("face");
      }
      if (p->externalConnect) {
        if (!nface && !(poly && anyNface && local > x.nbndry)) ++p->numElems;
        continue;
      }
      // The elements of the standard shapes go in runs; polygons and the faces and cells
      // of polyhedra one by one, as their lists are built.
      const bool runnable = mixed && CgRunNodes(eshape, emaxi, emaxj, emaxk) == en;
      if (runnable) {
        if (int64_t(p->numElems) + p->elemOffset + 1 > kCgLimit) {
          CgFlushRun(p, run);
          CgFail(p, SYS_ERROR_FILE, "Internal element limit of 2000000000 reached");
          return false;
        }
        ++p->numElems;
        if (anyNface) z.elemMap[size_t(e - 1)] = p->numElems + p->elemOffset;
        // The associations in the order an element is given them: the boundary-range mark,
        // file type, code, kind, part, property.
        static const int kTypes[6] = {37, 8, 12, 0, 3, 2};
        const int values[6] = {1, etype, kind == 14 ? code : 1, kind, p->currentPart, eprop};
        const int skip = local <= x.nbndry ? 0 : 1;
        int* nodes = CgRunAdd(p, run, eshape, emaxi, emaxj, emaxk, en, 6 - skip, kTypes + skip,
                              values + skip);
        CgMapNodes(p, p->nodeMap.data() + z.nodeStart - 1, p->nodeOffset, raw, en, eshape, evariant,
                   nodes);
        if (CgStopsAt(p, z)) {
          CgFlushRun(p, run);
          return false;
        }
        continue;
      }
      CgFlushRun(p, run);
      CgKitList(p, z, raw, en, eshape, evariant, nface, list, kit);
      if (poly) {
        CgFace f{e, p->currentPart, kind, kind == 14 ? code : 1, 0, list};
        const bool onlyCells = anyNface && local > x.nbndry;
        if (anyNface) faceIndex[size_t(e - 1)] = int64_t(faces.size()) + 1;
        if (!onlyCells) f.use = 1;
        faces.push_back(f);
        if (onlyCells) continue;
      }
      if (nface) {
        cells.push_back(CgCell{e, p->currentPart, std::vector<int64_t>(list.begin(), list.end())});
        continue;
      }
      if (!CgSetListElem(p, z, e, list, eshape, emaxi, emaxj, emaxk, etype, local <= x.nbndry, kind,
                         code, eprop, anyNface))
        return false;
    }
    CgFlushRun(p, run);
  }
  if (cells.empty() || p->externalConnect) return true;
  // Polyhedra: the closed loops of their faces, a negative reference reversing its loop.
  p->compactElements = 1;
  for (CgCell& c : cells) {
    std::vector<int> nodes;
    for (int64_t ref : c.faces) {
      const int64_t fi = faceIndex[size_t(std::abs(ref) - 1)];
      if (fi == 0) {
        CgFail(p, SYS_ERROR_FILE,
               CgText("Invalid face for zone= %d, elem= %lld", zi, (long long)c.number));
        return false;
      }
      CgFace& f = faces[size_t(fi - 1)];
      if (f.use != 1) f.use = 2;
      std::vector<int> loop = f.nodes;
      loop.push_back(loop[0]);
      if (ref < 0) std::reverse(loop.begin(), loop.end());
      nodes.insert(nodes.end(), loop.begin(), loop.end());
    }
    if (int64_t(p->numElems) + p->elemOffset + 1 > kCgLimit) {
      CgFail(p, SYS_ERROR_FILE, "Internal element limit of 2000000000 reached");
      return false;
    }
    ++p->numElems;
    z.elemMap[size_t(c.number - 1)] = p->numElems + p->elemOffset;
    for (int& v : nodes) v += p->nodeOffset;
    CgSetElem(p, 9, int(nodes.size()), 0, 0, nodes.data());
    CgSetAssoc(p, 3, c.part);
    CgSetAssoc(p, 0, 1);
    CgSetAssoc(p, 2, prop);
  }
  // Faces neither on the boundary nor used by a cell stay as polygons of their own.
  for (CgFace& f : faces) {
    if (f.use != 0) continue;
    ++p->numElems;
    std::vector<int> nodes = f.nodes;
    nodes.push_back(nodes[0]);
    for (int& v : nodes) v += p->nodeOffset;
    CgSetElem(p, 8, int(nodes.size()), 0, 0, nodes.data());
    CgSetAssoc(p, 3, f.part);
    CgSetAssoc(p, 2, f.kind == 1 ? prop : 0);
    CgSetAssoc(p, 0, f.kind);
    CgSetAssoc(p, 12, 1);
  }
  return true;
}

// Calls fn(index, name, data type, dimension count, dimensions) for every array of the node
// that cg_goto reached; nothing when it has none or cannot be listed.
template <typename F>
void CgEachArray(F fn)
{
  int narrays = 0;
  if (cg_narrays(&narrays) != CG_OK) return;
  for (int a = 1; a <= narrays; ++a) {
    char name[64] = {0};
    CGNS_ENUMT(DataType_t) dtype;
    int ndim = 0;
    cgsize_t dims[12] = {0};
    if (cg_array_info(a, name, &dtype, &ndim, dims) != CG_OK || ndim < 1 || ndim > 12) continue;
    fn(a, std::string(name), dtype, ndim, dims);
  }
}

// Zone end: coordinates summed into the model, iterative-data pointers, holes.
void CgZoneEnd(vdm_CGNSVLib* p, int zi)
{
  vdm_CGNSVLibZone& z = p->zones[size_t(zi - 1)];
  if (p->identityNodes) {
    // The value the sum of the vertex's one share gives (a negative zero becomes zero).
    if (!z.coordsSettled)
      for (double& x : z.coords) x = 0.0 + x * 1.0;
  } else if (!p->externalConnect && !z.coords.empty()) {
    for (int64_t v = 0; v < z.numNodes; ++v) {
      const int node = p->nodeMap[size_t(z.nodeStart + v)];
      if (node < 1) continue;
      const double w = p->nodeUse[size_t(node - 1)] > 0 ? 1.0 / p->nodeUse[size_t(node - 1)] : 1.0;
      for (int c = 0; c < 3; ++c)
        p->nodeSums[size_t(3 * (node - 1) + c)] += z.coords[size_t(3 * v + c)] * w;
    }
  }
  CgProgress(p, CgText("zonename= %s, Coordinates", z.name));
  if (!p->identityNodes) {
    decltype(z.coords)().swap(z.coords);
    decltype(z.singleCoords)().swap(z.singleCoords);
  }
  if (p->numSteps > 0 &&
      cg_goto(p->fileIndex, p->base, "Zone_t", zi, "ZoneIterativeData_t", 1, "end") == CG_OK) {
    CgEachArray([&](int a, const std::string& an, CGNS_ENUMT(DataType_t) dtype, int ndim,
                    const cgsize_t* dims) {
      // Writers that keep a step's vertex and cell-centre solutions apart name them in
      // pointer arrays of their own (FlowSolutionVertexPointers, …): each names a solution
      // of the step, as FlowSolutionPointers does.
      const bool solutions = an.size() > 20 && an.compare(0, 12, "FlowSolution") == 0 &&
                             an.compare(an.size() - 8, 8, "Pointers") == 0;
      if (!solutions && an != "FlowSolutionPointers" && an != "GridCoordinatesPointers" &&
          an != "ZonePointers")
        return;
      if (dtype != CGNS_ENUMV(Character) || ndim != 2 || dims[0] < 1 || dims[0] > 64 ||
          dims[1] < p->numSteps || int64_t(dims[0]) * dims[1] > p->fileSize)
        return;
      std::vector<char> text(size_t(dims[0]) * size_t(dims[1]) + 1, 0);
      if (cg_array_read_as(a, CGNS_ENUMV(Character), text.data()) != CG_OK) {
        p->frame.ierr = SYS_ERROR_FILE;
        return;
      }
      for (int st = 0; st < p->numSteps; ++st) {
        std::string v(&text[size_t(st) * size_t(dims[0])], size_t(dims[0]) - 1);
        v = v.c_str();
        while (!v.empty() && v.back() == ' ') v.pop_back();
        if (an == "FlowSolutionPointers" || solutions)
          z.solSteps[v] = st + 1;
        else if (an == "GridCoordinatesPointers")
          z.gridPointers[st + 1] = v.substr(0, 32);
        else
          z.zonePointers[st + 1] = v.substr(0, 32);
      }
    });
  }
  int nholes = 0;
  if (cg_nholes(p->fileIndex, p->base, zi, &nholes) != CG_OK)
    return CgFailCgns(p, CgText("Unable to read nholes for zone= %d", zi));
  const int dims = z.type == CGNS_ENUMV(Structured) ? z.indexDim : 1;
  for (int h = 1; h <= nholes; ++h) {
    char name[64] = {0};
    CGNS_ENUMT(GridLocation_t) location;
    CGNS_ENUMT(PointSetType_t) ptype;
    int nsets = 0;
    cgsize_t npnts = 0;
    if (cg_hole_info(p->fileIndex, p->base, zi, h, name, &location, &ptype, &nsets, &npnts) !=
            CG_OK ||
        nsets < 0 || npnts < 0 || npnts > std::max<int64_t>(z.numNodes, z.numElems) * 2 + 2) {
      p->frame.ierr = SYS_ERROR_FILE;
      continue;
    }
    const bool range = ptype == CGNS_ENUMV(PointRange);
    // The buffer holds every point of every set, whatever the set kind claims.
    const int64_t values = int64_t(std::max(nsets, 1)) * std::max<int64_t>(npnts, 2) * dims;
    if (values > 2 * (int64_t(z.numNodes) + z.numElems + 2) * dims || 4 * values > p->fileSize) {
      p->frame.ierr = SYS_ERROR_FILE;
      continue;
    }
    std::vector<cgsize_t> pts(size_t(std::max<int64_t>(values, 1)), 0);
    if (cg_hole_read(p->fileIndex, p->base, zi, h, pts.data()) != CG_OK) {
      CgFailCgns(p, CgText("Unable to read hole data for zone= %d, hole= %d", zi, h));
      continue;
    }
    const bool vertex = location == CGNS_ENUMV(Vertex);
    const int64_t limit = vertex ? z.numNodes : z.numElems;
    auto mark = [&](int64_t value) {
      if (value < 1 || value > limit || p->externalConnect) return;
      if (vertex)
        vis_ConnectSetNodeAssoc(p->connect, 6, CgModelNode(p, z.nodeStart + value), 1);
      else
        vis_ConnectSetElemAssoc(p->connect, 6, p->elemOffset + z.elemStart + int(value), 1);
    };
    // Unstructured holes hold one number per point; structured ones index tuples, marked
    // through the zone's vertex numbering.
    auto linear = [&](const cgsize_t* t) -> int64_t {
      if (dims == 1) return t[0];
      const int64_t ijk[3] = {t[0], dims > 1 ? t[1] : 1, dims > 2 ? t[2] : 1};
      const int64_t raw = CgRawNode(z, ijk, dims);
      return raw < 0 ? -1 : raw - z.nodeStart;
    };
    if (range) {
      for (int sset = 0; sset < nsets; ++sset) {
        const cgsize_t* b = &pts[size_t(2 * dims * sset)];
        const int64_t lo = linear(b), hi = linear(b + dims);
        if (lo < 1 || hi < lo || hi > limit) continue;
        for (int64_t v = lo; v <= hi; ++v) mark(v);
      }
    } else {
      for (int64_t q = 0; q < npnts; ++q) mark(linear(&pts[size_t(q * dims)]));
    }
  }
}

void CgReadElements(vdm_CGNSVLib* p, int zi)
{
  vdm_CGNSVLibZone& z = p->zones[size_t(zi - 1)];
  z.elemStart = p->numElems;
  // The cells take the flow-equation set the zone holds as their property.
  int prop = 0;
  if (vis_EProp* e = p->propTable ? vdm_CGNSVLib_ZoneFlowProp(p, zi) : nullptr) {
    prop = ++p->numProps;
    vis_EPropSetId(e, prop);
    vsy_HashTableInsert(p->propTable, prop, e);
  }
  bool ok = true;
  if (z.type == CGNS_ENUMV(Structured))
    ok = CgStructuredCells(p, zi, prop);
  else if (z.type == CGNS_ENUMV(Unstructured))
    ok = CgSections(p, zi, prop);
  if (!ok && p->frame.ierr == 0) return;  // interrupted
  CgZoneEnd(p, zi);
}

// The elements the base makes at least, declared to the mesh before they are set, so that
// its arrays are made at their size once instead of grown: the cells of the structured
// zones and the elements of the fixed-size and MIXED sections, each of which becomes one
// element or fails the open. Only where nothing can stop the open half way (no progress
// function), so that the count the mesh reports is never more than it holds, and only for
// a mesh of the library's own that holds nothing yet.
void CgDeclareElements(vdm_CGNSVLib* p)
{
  if (!p->connect || p->externalConnect || p->decomposition != 0 || p->parent || p->frame.progress)
    return;
  int nn = 0, ne = 0;
  vis_ConnectGetDef(p->connect, &nn, &ne);
  if (nn != 0 || ne != 0) return;
  int64_t total = 0;
  for (int zi = 1; zi <= p->numZones; ++zi) {
    const vdm_CGNSVLibZone& z = p->zones[size_t(zi - 1)];
    if (z.type == CGNS_ENUMV(Structured)) {
      int64_t count = 1, nonzero = 0;
      for (int c = 0; c < z.indexDim; ++c) {
        const int64_t cells = z.sizes[z.indexDim + c];
        if (cells < 0 || cells > z.sizes[c] - 1) return;
        if (cells > 0) count *= cells, ++nonzero;
      }
      total += nonzero > 0 ? count : 0;
      continue;
    }
    int nsec = 0;
    if (z.type != CGNS_ENUMV(Unstructured) ||
        cg_nsections(p->fileIndex, p->base, zi, &nsec) != CG_OK)
      continue;
    for (int s = 1; s <= nsec; ++s) {
      char name[64] = {0};
      CGNS_ENUMT(ElementType_t) type;
      cgsize_t start = 0, end = 0, dsize = 0;
      int nbndry = 0, parent = 0, shape = 0, maxi = 0, maxj = 0, maxk = 0, variant = 0, npe = 0;
      if (cg_section_read(p->fileIndex, p->base, zi, s, name, &type, &start, &end, &nbndry,
                          &parent) != CG_OK ||
          start < 1 || end < start ||
          vdm_CGNSVLib_ElemTypeInfo(int(type), p->version, &shape, &maxi, &maxj, &maxk, &variant,
                                    &npe) != 0 ||
          cg_ElementDataSize(p->fileIndex, p->base, zi, s, &dsize) != CG_OK ||
          4 * int64_t(dsize) > p->fileSize)
        continue;
      const int64_t count = int64_t(end) - start + 1;
      if ((shape == -2 && dsize >= count) ||
          (shape >= 0 && shape <= 7 && CgRunNodes(shape, maxi, maxj, maxk) == npe &&
           dsize == count * npe))
        total += count;
    }
  }
  if (total > 0 && total <= kCgLimit) vis_ConnectDef(p->connect, 0, int(total));
}

void CgDefConnect(vdm_CGNSVLib* p)
{
  if (p->decomposition < 0 || p->externalConnect) return;
  vis_Connect* c = vis_ConnectBegin();
  if (!c) return;
  if (p->doublePrecision) vis_ConnectPre(c, 4);
  vis_ConnectDef(c, 0, 0);
  p->connect = c;
  vdm_LibFrameSetMesh(&p->frame, c);
}

}  // namespace

void vdm_CGNSVLib_AddNodePair(vdm_CGNSVLib* p, int a, int b, int periodicId)
{
  if (periodicId == 0 && !p->keepInterfaces) {
    ++p->numMerged;
    vis_IdTranEquId(p->nodeIds, a, b);
    return;
  }
  p->interfacePairs[{a, b}] = periodicId > 0 ? periodicId : -1;
}

void vdm_CGNSVLib_InitOpenState(vdm_CGNSVLib* p, int nodeOffset, int elemOffset,
                                vdm_Library* library, vis_Connect* connect,
                                vsy_HashTable* propTable)
{
  p->nodeOffset = nodeOffset;
  p->elemOffset = elemOffset;
  p->numNodes = p->numElems = 0;
  p->nodeCount = 0;
  p->numDatasets = p->numSteps = p->numProps = p->numPeriodicProps = 0;
  p->solutionType = p->plane2D = 0;
  p->physics = 5;
  p->numParts = p->currentPart = 0;
  if (library) {
    if (p->library && p->library != library) vdm_LibraryEnd(p->library);
    p->library = library;
  }
  if (connect) p->connect = connect;
  p->propTable = propTable ? propTable : vsy_HashTableBegin();
  p->zoneByName.clear();
  p->nodeIds = vis_IdTranBegin();
  p->numMerged = 0;
  p->interfacePairs.clear();
  p->periodicProps.clear();
  p->timeValues.clear();
  p->stepNumZones.clear();
  p->zonePointers.clear();
  p->zones.clear();
  p->gprop = vis_GPropBegin();
  if (p->gprop) {
    vis_GPropSetValuec(p->gprop, 5, "CGNS");
    vis_GPropSetValuei(p->gprop, 2, 26);
  }
}

namespace {

void CgEndSProp(void* s)
{
  vis_SPropEnd(static_cast<vis_SProp*>(s));
}

void CgEndIdTran(void* t)
{
  vis_IdTranEnd(static_cast<vis_IdTran*>(t));
}

void CgEndLCase(void* c)
{
  vis_LCaseEnd(static_cast<vis_LCase*>(c));
}

void CgEndEProp(void* e)
{
  vis_EPropEnd(static_cast<vis_EProp*>(e));
}
void CgEndCoordSys(void* c)
{
  vis_CoordSysEnd(static_cast<vis_CoordSys*>(c));
}

}  // namespace

void vdm_CGNSVLib_FreeOpenState(vdm_CGNSVLib* p)
{
  vdm_CGNSVLib_ForgetSources(p);
  if (p->nodeSets) {
    vsy_HashTableForEach(p->nodeSets, CgEndIdTran);
    vsy_HashTableEnd(p->nodeSets);
    p->nodeSets = nullptr;
  }
  p->nodeSetByName.clear();
  for (vsy_HashTable** t : {&p->elemSets, &p->faceSets}) {
    if (!*t) continue;
    vsy_HashTableForEach(*t, CgEndIdTran);
    vsy_HashTableEnd(*t);
    *t = nullptr;
  }
  if (p->loadCases) {
    vsy_HashTableForEach(p->loadCases, CgEndLCase);
    vsy_HashTableEnd(p->loadCases);
    p->loadCases = nullptr;
  }
  vis_GridFunEnd(p->gridFun);
  p->gridFun = nullptr;
  p->setNameIds.clear();
  p->setNumberCodes.clear();
  p->elemBCSets.clear();
  p->numElemSets = p->numFaceSets = p->numLoadCases = 0;
  if (p->flowProps) {
    vsy_ListForEach(p->flowProps, CgEndSProp);
    vsy_ListEnd(p->flowProps);
    p->flowProps = nullptr;
  }
  vis_UnitsEnd(p->units);
  p->units = nullptr;
  for (vdm_CGNSVLib* s : p->subLibraries) vdm_CGNSVLibEnd(s);
  p->subLibraries.clear();
  p->baseDatasets.clear();
  for (vdm_CGNSVLib* s : p->pieces) vdm_CGNSVLibEnd(s);
  p->pieces.clear();
  p->zones.clear();
  p->zoneByName.clear();
  decltype(p->nodeMap)().swap(p->nodeMap);
  std::vector<int>().swap(p->nodeUse);
  std::vector<double>().swap(p->nodeSums);
  p->interfacePairs.clear();
  for (vis_EProp* e : p->periodicProps) vis_EPropEnd(e);
  p->periodicProps.clear();
  vis_IdTranEnd(p->nodeIds);
  p->nodeIds = nullptr;
  vis_GPropEnd(p->gprop);
  p->gprop = nullptr;
  if (p->coordSysTable) {
    vsy_HashTableForEach(p->coordSysTable, CgEndCoordSys);
    vsy_HashTableEnd(p->coordSysTable);
    p->coordSysTable = nullptr;
  }
  if (p->decomposition >= 0 && p->propTable) {
    vsy_HashTableForEach(p->propTable, CgEndEProp);
    vsy_HashTableEnd(p->propTable);
  }
  p->propTable = nullptr;
  // A base sub-library reads through its main record's file index.
  if (p->ownsFile && p->fileIndex > 0) cg_close(p->fileIndex);
  p->ownsFile = 0;
  p->fileIndex = 0;
  // The mesh is the frame's (or the caller's, or the main record's for a piece); a piece
  // leaves the main record's directory alone.
  p->connect = nullptr;
  p->externalConnect = nullptr;
  if (p->decomposition < 0) p->library = nullptr;
  if (p->decomposition > 0) p->decomposition = 0;
  p->numZones = 0;
}

void vdm_CGNSVLib_FileStep(vdm_CGNSVLib* p, const char* filename, int fileIndex)
{
  const char* fn = kCgOpen;
  p->frame.open = 26;
  p->path = filename ? filename : "";
  if (p->decomposition >= 0) vdm_LibraryDef(p->library, p->path.c_str(), 26);
  if (p->frame.status == 2) {
    // The file is made beside the path and takes its place at the close, once whole.
    p->modelWritten = p->writeFailed = 0;
    p->writeCause.clear();
    p->replace.reset(new (std::nothrow) vsy_replace::File);
    if (!p->replace || !p->replace->Open(p->path.c_str(), "wb")) {
      const std::string cause = p->replace ? p->replace->Cause() : "out of memory";
      p->replace.reset();
      return vdm_CGNSVLib_Fail(p, fn, SYS_ERROR_FILE,
                               CgText("filename= %s: %s", p->path.c_str(), cause.c_str()).c_str());
    }
    const std::string& work = p->replace->Beside() ? p->replace->WorkPath() : p->path;
    if (cg_set_file_type(p->writeFileType == 1 ? CG_FILE_HDF5 : CG_FILE_ADF) != CG_OK ||
        cg_open(work.c_str(), CG_MODE_WRITE, &p->fileIndex) != CG_OK) {
      p->replace.reset();
      return CgFailCgns(p, CgText("filename= %s", p->path.c_str()), fn);
    }
    p->ownsFile = 1;
    return;
  }
  if (p->frame.status != 1) return;
  if (fileIndex > 0) {
    p->fileIndex = fileIndex;
    p->ownsFile = 0;
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(p->path, ec);
    p->fileSize = ec ? 0 : int64_t(bytes);
  } else {
    const size_t slash = p->path.find_last_of("/\\");
    // The link search path is the library's, process-wide: each folder enters it once.
    static std::vector<std::string> linkPaths;
    if (slash != std::string::npos && slash > 0) {
      const std::string dir = p->path.substr(0, slash);
      if (std::find(linkPaths.begin(), linkPaths.end(), dir) == linkPaths.end()) {
        linkPaths.push_back(dir);
        cg_configure(CG_CONFIG_ADD_PATH, const_cast<char*>(linkPaths.back().c_str()));
      }
    }
    if (!vdm_CGNSVLib_OpenRead(p, fn)) return;
    p->ownsFile = 1;
  }
  if (cg_nbases(p->fileIndex, &p->numBases) != CG_OK) p->numBases = 0;
  if (cg_version(p->fileIndex, &p->version) != CG_OK) p->version = 0;
  char text[32] = {0};
  if (p->version == 0)
    std::snprintf(text, sizeof text, "0.");
  else
    vdm_FormatField(double(p->version), 5, 0, 1, text);
  std::snprintf(p->versionText, sizeof p->versionText, "%s", text);
  if (p->gprop) vis_GPropSetValuec(p->gprop, 6, p->versionText);
  vdm_CGNSVLib_Open(p);
  if (p->frame.ierr && !p->parent) {
    // A base that cannot be read leaves nothing open; the code stays for the caller.
    const int code = p->frame.ierr;
    p->numNodes = p->numElems = 0;
    vdm_CGNSVLibClose(p);
    p->frame.ierr = code;
  }
}

void vdm_CGNSVLib_Open(vdm_CGNSVLib* p)
{
  const char* fn = kCgBase;
  if (p->decomposition == 0) {
    if (p->externalConnect)
      p->connect = p->externalConnect;
    else
      CgDefConnect(p);
  }
  if (p->base > p->numBases) return CgFailCgns(p, "Base not found", fn);
  if (cg_nzones(p->fileIndex, p->base, &p->numZones) != CG_OK)
    return CgFailCgns(p, "Unable to read number of zones", fn);
  p->firstBase = 1;
  if (p->numZones == 0) {
    p->firstBase = 0;
    if (!(p->base == 1 && p->search == 0 && p->numBases >= 2)) return;
    for (int b = 2; b <= p->numBases; ++b) {
      int nz = 0;
      if (cg_nzones(p->fileIndex, b, &nz) != CG_OK)
        return CgFailCgns(p, "Unable to read number of zones", fn);
      if (nz > 0) {
        p->base = p->firstBase = b;
        p->numZones = nz;
        break;
      }
    }
    if (p->numZones == 0) return CgFail(p, SYS_ERROR_FILE, "No zones found", fn);
  }
  char bname[64] = {0};
  if (cg_base_read(p->fileIndex, p->base, bname, &p->cellDim, &p->physDim) != CG_OK)
    return CgFailCgns(p, "Unable to read information base information", fn);
  std::snprintf(p->baseName, sizeof p->baseName, "%-80s", bname);
  if (p->decomposition == 0) vdm_CGNSVLib_ReadFlowData(p);
  if (p->gprop) vis_GPropSetValuec(p->gprop, 3, p->baseName);
  p->axisymmetric = 0;
  if (p->physDim == 2) {
    float refpt[2], axis[2];
    if (cg_axisym_read(p->fileIndex, p->base, refpt, axis) == CG_OK) p->axisymmetric = 3;
  }
  char itername[64] = {0};
  if (cg_biter_read(p->fileIndex, p->base, itername, &p->numSteps) != CG_OK || p->numSteps < 0)
    p->numSteps = 0;
  if (p->numSteps > 0 && cg_goto(p->fileIndex, p->base, "BaseIterativeData_t", 1, "end") == CG_OK) {
    CgEachArray([&](int a, const std::string& an, CGNS_ENUMT(DataType_t) dtype, int ndim,
                    const cgsize_t* dims) {
      const int64_t total = vdm_CGNSVLib_ArrayValues(ndim, dims);
      // Each value takes a byte of the file at least.
      if (total < 0 || total > p->fileSize) return;
      if (an == "TimeValues" && total >= p->numSteps && total < (1 << 24)) {
        std::vector<float> v(static_cast<size_t>(total));
        if (cg_array_read_as(a, CGNS_ENUMV(RealSingle), v.data()) == CG_OK)
          p->timeValues.assign(v.begin(), v.begin() + p->numSteps);
      } else if (an == "NumberOfZones" && total >= p->numSteps && total < (1 << 24)) {
        std::vector<int> v(static_cast<size_t>(total));
        if (cg_array_read_as(a, CGNS_ENUMV(Integer), v.data()) == CG_OK)
          p->stepNumZones.assign(v.begin(), v.begin() + p->numSteps);
      } else if (an == "ZonePointers" && dtype == CGNS_ENUMV(Character) && total < (1 << 24)) {
        p->zonePointers.assign(size_t(total), 0);
        if (cg_array_read_as(a, dtype, p->zonePointers.data()) != CG_OK) p->zonePointers.clear();
      }
    });
  }
  p->zones.assign(size_t(p->numZones), vdm_CGNSVLibZone());
  for (int zi = 1; zi <= p->numZones; ++zi) {
    int idim = 0;
    if (cg_index_dim(p->fileIndex, p->base, zi, &idim) != CG_OK)
      return CgFailCgns(p, CgText("Unable to read information for zone= %d", zi), fn);
    p->zones[size_t(zi - 1)].indexDim = idim;
  }
  if (cg_nfamilies(p->fileIndex, p->base, &p->numFamilies) != CG_OK)
    return CgFailCgns(p, "Unable to read number of families", fn);
  p->familyNames.assign(size_t(p->numFamilies), "");
  p->familyBCNames.assign(size_t(p->numFamilies), "");
  p->familyNumBCs.assign(size_t(p->numFamilies), 0);
  p->familyNumGeos.assign(size_t(p->numFamilies), 0);
  p->familyBCTypes.assign(size_t(p->numFamilies), 0);
  for (int f = 1; f <= p->numFamilies; ++f) {
    char name[64] = {0};
    int nbc = 0, ngeo = 0;
    if (cg_family_read(p->fileIndex, p->base, f, name, &nbc, &ngeo) != CG_OK)
      return CgFailCgns(p, CgText("Unable to read family info for family= %d", f), fn);
    p->familyNames[size_t(f - 1)] = std::string(name).substr(0, 32);
    p->familyNumBCs[size_t(f - 1)] = nbc;
    p->familyNumGeos[size_t(f - 1)] = ngeo;
    if (nbc != 0) {
      char bc[64] = {0};
      CGNS_ENUMT(BCType_t) type;
      if (cg_fambc_read(p->fileIndex, p->base, f, 1, bc, &type) != CG_OK)
        return CgFailCgns(p, CgText("Unable to read family info for family= %d", f), fn);
      p->familyBCNames[size_t(f - 1)] = std::string(bc).substr(0, 32);
      p->familyBCTypes[size_t(f - 1)] = int(type);
    }
  }
  // The zone passes report under the open's own name.
  for (int zi = 1; zi <= p->numZones; ++zi) {
    CgReadZoneSize(p, zi);
    if (p->frame.ierr) return;
  }
  int64_t ncoords = 0;
  for (int zi = 1; zi <= p->numZones; ++zi) {
    int n = 0;
    if (cg_ncoords(p->fileIndex, p->base, zi, &n) != CG_OK)
      return CgFailCgns(p, CgText("Unable to read ncoords for zone= %d", zi), fn);
    ncoords += n;
  }
  // Where no zone has an interface no vertex is merged (each is a node of its own), and a
  // mesh of single precision takes the coordinates as single values.
  bool single = false;
  if (ncoords != 0 && !p->externalConnect && p->connect) {
    int ipre = 0;
    vis_ConnectGetPre(p->connect, &ipre);
    single = ipre == 2;
    for (int zi = 1; single && zi <= p->numZones; ++zi) {
      int n1to1 = 0, nconns = 0;
      single = cg_n1to1(p->fileIndex, p->base, zi, &n1to1) == CG_OK &&
               cg_nconns(p->fileIndex, p->base, zi, &nconns) == CG_OK && n1to1 == 0 && nconns == 0;
    }
  }
  if (ncoords != 0)
    for (int zi = 1; zi <= p->numZones; ++zi) {
      CgReadCoords(p, zi, single);
      if (p->frame.ierr) return;
    }
  // Every vertex has its coordinates in the file, four bytes each at least: a vertex count
  // the file cannot hold is refused before the node tables are sized by it.
  if (!p->externalConnect && 4 * p->nodeCount > p->fileSize)
    return CgFail(p, SYS_ERROR_FILE,
                  CgText("Invalid number of vertices= %lld", (long long)p->nodeCount), fn);
  vis_IdTranDef(p->nodeIds, int(p->nodeCount));
  for (int zi = 1; zi <= p->numZones; ++zi) {
    CgReadConnectivity(p, zi);
    if (p->frame.ierr) return;
  }
  // Merged vertices become one node each, numbered in the order of their first vertex.
  // Vertices merged by no interface are each a class of their own, in order.
  int classes = int(p->nodeCount);
  if (p->numMerged > 0) vis_IdTranEquClass(p->nodeIds, &classes);
  // Without a merged vertex every vertex is a node of its own, numbered in order.
  p->identityNodes = p->numMerged == 0 && !p->externalConnect;
  p->nodeMap.resize(size_t(p->nodeCount));
  if (p->numMerged == 0) {
    std::iota(p->nodeMap.begin(), p->nodeMap.end(), 1);
  } else {
    for (int64_t r = 1; r <= p->nodeCount; ++r) {
      int id = 0;
      vis_IdTranGetId(p->nodeIds, int(r), &id);
      p->nodeMap[size_t(r - 1)] = id;
    }
  }
  p->numNodes = classes;
  if (p->identityNodes) {
    // Each node takes its vertex's coordinates, kept with the zone until the end.
  } else if (!p->externalConnect) {
    p->nodeUse.assign(size_t(classes), 0);
    for (int id : p->nodeMap)
      if (id > 0) ++p->nodeUse[size_t(id - 1)];
    p->nodeSums.assign(size_t(3) * size_t(classes), 0.0);
  } else {
    int nn = 0, ne = 0;
    vis_ConnectGetDef(p->externalConnect, &nn, &ne);
    p->numNodes = nn;
  }
  p->nodeCount = 0;
  p->numElems = 0;
  CgDeclareElements(p);
  for (int zi = 1; zi <= p->numZones; ++zi) {
    CgReadElements(p, zi);
    if (p->frame.ierr) return;
  }
  for (int zi = 1; zi <= p->numZones; ++zi) {
    vdm_CGNSVLib_ReadBCs(p, zi);
    if (p->frame.ierr) return;
  }
  if (!p->externalConnect) {
    if (p->identityNodes) {
      for (vdm_CGNSVLibZone& z : p->zones) {
        if (z.numNodes == 0) continue;
        // A zone without coordinates has its nodes at the origin.
        const int first = p->nodeOffset + z.nodeStart + 1;
        if (!z.singleCoords.empty()) {
          vis_connect::SetCoordsRun(p->connect, first, z.numNodes, z.singleCoords.data());
          decltype(z.singleCoords)().swap(z.singleCoords);
          continue;
        }
        if (z.coords.empty()) z.coords.assign(size_t(3) * size_t(z.numNodes), 0.0);
        vis_connect::SetCoordsRun(p->connect, first, z.numNodes, z.coords.data());
        decltype(z.coords)().swap(z.coords);
      }
    } else if (classes > 0) {
      vis_connect::SetCoordsRun(p->connect, p->nodeOffset + 1, classes, p->nodeSums.data());
    }
    std::vector<double>().swap(p->nodeSums);
    // Interface node pairs kept apart become line elements.
    if (p->numPeriodicProps > 0 || p->keepInterfaces) {
      for (int k = 1; k <= p->numPeriodicProps; ++k) {
        vis_EProp* e = p->periodicProps[size_t(k - 1)];
        vis_EPropSetId(e, p->numProps + k);
        vsy_HashTableInsert(p->propTable, p->numProps + k, e);
      }
      p->periodicProps.clear();
      for (const auto& pair : p->interfacePairs) {
        const int nodes[2] = {CgModelNode(p, pair.first.first), CgModelNode(p, pair.first.second)};
        ++p->numElems;
        CgSetElem(p, 1, 0, 0, 0, nodes);
        const int v = pair.second;
        CgSetAssoc(p, 2, v < 0 ? 0 : v + p->numProps);
        CgSetAssoc(p, 12, v < 0 ? 2 : 11);
        CgSetAssoc(p, 0, 14);
      }
      p->numProps += p->numPeriodicProps;
    }
    if (p->compactElements) vis_ConnectPolyAll(p->connect);
  }
  std::vector<int>().swap(p->nodeUse);
  if (p->numNodes == 0 || p->numElems == 0)
    return CgFail(p, SYS_ERROR_OPERATION, "No nodes or elements defined", fn);
}

void vdm_CGNSVLib_ModelStep(vdm_CGNSVLib* p)
{
  if (p->numNodes == 0 || p->numElems == 0) {
    if (p->numBases > 1 && p->base == 1) return;
    return CgFail(p, SYS_ERROR_OPERATION, "No nodes or elements defined");
  }
  vdm_CGNSVLib_BoundarySets(p);
  if (!p->coordSysTable) p->coordSysTable = vsy_HashTableBegin();
  if (p->coordSysTable) {
    static const double kOrigin[3] = {0, 0, 0};
    static const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    static const double kAboutX[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    const struct {
      int id, type;
      const double* axes;
    } kSystems[3] = {{3, 2, kIdentity}, {2, 3, kIdentity}, {4, 2, kAboutX}};
    for (const auto& s : kSystems) {
      vis_CoordSys* c = vis_CoordSysBegin();
      if (!c) continue;
      vis_CoordSysDef(c, s.type);
      vis_CoordSysSetOriginTriaddv(c, kOrigin, s.axes);
      vis_CoordSysSetId(c, s.id);
      vsy_HashTableInsert(p->coordSysTable, s.id, c);
    }
    vdm_LibraryDefCoordSys(p->coordSysTable, p->library, p->doublePrecision != 0);
  }
  if (!p->externalConnect && p->decomposition >= 0) {
    // The nodal coordinate systems are declared even before the results have set them (the
    // coordinate-system check after the solutions does): node 1 holds a value meanwhile.
    int first = 1, cid = 0;
    vis_ConnectNodeAssoc(p->connect, 4, 1, &first, &cid);
    if (cid == 0) vis_ConnectSetNodeAssoc(p->connect, 4, 1, 1);
    vdm_LibraryDefConnect(p->connect, p->library, (p->doublePrecision ? 16 : 0) | 1, 0x10 | 0x400);
    if (cid == 0) vis_ConnectSetNodeAssoc(p->connect, 4, 1, 0);
  }
  int nn = 0, ne = 0;
  if (p->connect) vis_ConnectGetDef(p->connect, &nn, &ne);
  if (p->decomposition >= 0) {
    if (p->faceSets) vdm_LibraryDefEntSets(p->faceSets, p->library);
    if (p->nodeSets) vdm_LibraryDefSets(p->nodeSets, p->library, 1021);
    if (p->elemSets) vdm_LibraryDefSets(p->elemSets, p->library, 1019);
    for (int id = 1; p->loadCases && id <= p->numLoadCases; ++id)
      vdm_LibraryDefLCase(p->library, p->loadCases, id, 6, nn, ne);
  }
  p->totalNodes = nn;
  p->totalElems = ne;
  if (p->propTable) vdm_LibraryDefEProp(p->library, p->propTable);
  if (p->gprop) vdm_LibraryDefGProp(p->gprop, p->library);
  if (p->units && p->decomposition >= 0) vdm_LibraryDefUnits(p->units, p->library);
  vdm_LibraryGetNumDatasets(p->library, &p->numDatasets);
  if (p->flowProps && p->decomposition >= 0) vdm_LibraryDefSProp(p->library, p->flowProps);
  p->frame.numnode = nn;
  p->frame.numelem = ne;
}

namespace {

// The number that a text holds at pos (digits only), -1 when none.
int64_t CgNumberAt(const std::string& text, size_t pos, size_t* end)
{
  size_t e = pos;
  while (e < text.size() && e - pos < 10 && std::isdigit(static_cast<unsigned char>(text[e]))) ++e;
  if (end) *end = e;
  return e == pos ? -1 : std::stoll(text.substr(pos, e - pos));
}

// The number after ".cgns." in a file name, -1 when it has none.
int64_t CgDomainNumber(const std::string& name)
{
  const size_t at = name.find(".cgns.");
  return at == std::string::npos ? -1 : CgNumberAt(name, at + 6, nullptr);
}

std::vector<std::string> CgListing(const std::string& dir, int kind)
{
  int count = 0;
  char** list = nullptr;
  vsy_FileList(dir.c_str(), kind, &count, &list);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(list[i]);
  vsy_FileListFree(count, list);
  // The order of a folder listing is the file system's: pieces go in name order.
  std::sort(names.begin(), names.end());
  return names;
}

std::string CgJoin(const std::string& a, const std::string& b)
{
  return a.empty() ? b : a + "/" + b;
}

// The piece files of a decomposed model beside the file opened, with their domain numbers.
std::vector<std::pair<std::string, int>> CgPieceFiles(int search, const std::string& path,
                                                      int64_t* own)
{
  std::vector<std::pair<std::string, int>> found;
  *own = -1;
  int sep = -1;
  vsy_PathSepIndex(path.c_str(), &sep);
  const std::string dir = sep >= 0 ? path.substr(0, size_t(sep)) : ".";
  const std::string file = sep >= 0 ? path.substr(size_t(sep) + 1) : path;
  if (sep < 0 && search != 3) return found;
  if (search == 3) {
    const int64_t k = CgDomainNumber(file);
    if (k < 0) return found;
    *own = k;
    for (const std::string& name : CgListing(dir, 0)) {
      const int64_t n = CgDomainNumber(name);
      if (n >= 0 && n != k && n <= kCgLimit) found.push_back({CgJoin(dir, name), int(n)});
    }
    return found;
  }
  // Modes 1 and 2: the pieces lie in numbered sibling folders.
  int psep = -1;
  vsy_PathSepIndex(dir.c_str(), &psep);
  const std::string parent = psep >= 0 ? dir.substr(0, size_t(psep)) : ".";
  const std::string prefix = psep >= 0 ? parent + "/" : "";
  std::string stem, name;
  int64_t k = -1;
  if (search == 1) {
    size_t d = dir.size();
    while (d > 0 && std::isdigit(static_cast<unsigned char>(dir[d - 1]))) --d;
    if (d == dir.size() || dir.size() - d > 10) return found;
    k = std::stoll(dir.substr(d));
    stem = dir.substr(0, d);
  } else {
    k = CgDomainNumber(file);
    if (k < 0) return found;
    name = file.substr(0, file.find(".cgns."));
    // The number is looked for in the folder's own name (the folders above it may hold the
    // same digits), its last occurrence there.
    const size_t at = dir.rfind(std::to_string(k));
    if (at == std::string::npos || int64_t(at) <= psep) return found;
    stem = dir.substr(0, at);
  }
  *own = k;
  for (const std::string& sub : CgListing(parent, 1)) {
    const std::string candidate = prefix + sub;
    if (candidate.compare(0, stem.size(), stem) != 0) continue;
    size_t end = 0;
    const int64_t n = CgNumberAt(candidate, stem.size(), &end);
    if (n < 0 || n == k || n > kCgLimit) continue;
    if (search == 1 && end != candidate.size()) continue;
    const std::string piece = search == 1 ? CgJoin(candidate, file)
                                          : CgJoin(candidate, name + ".cgns." + std::to_string(n));
    found.push_back({piece, int(n)});
  }
  return found;
}

}  // namespace

void vdm_CGNSVLib_DecomposedSearch(vdm_CGNSVLib* p, const char* filename)
{
  int64_t own = -1;
  const auto files = CgPieceFiles(p->search, filename ? filename : "", &own);
  for (const auto& piece : files) {
    // A piece that cannot be opened for reading is passed over.
    if (std::FILE* probe = std::fopen(piece.first.c_str(), "rb"))
      std::fclose(probe);
    else
      continue;
    if (p->numBases > 1) {
      CgFail(p, SYS_ERROR_OPERATION, "SetSearch turned ON but file has multiple bases");
      p->numBases = 1;
      const int code = p->frame.ierr;
      vdm_CGNSVLibClose(p);
      p->frame.ierr = code;
      return;
    }
    vdm_CGNSVLib* q = vdm_CGNSVLibBegin();
    if (!q) return CgFail(p, SYS_ERROR_MEMORY, "");
    p->pieces.push_back(q);
    q->owner = p;
    q->frame.progress = p->frame.progress;
    q->frame.progressdata = p->frame.progressdata;
    vdm_CGNSVLibSetFlags(q, int(p->frame.flags));
    p->decomposition = 1;
    q->decomposition = -1;
    int nn = 0, ne = 0;
    vis_ConnectGetDef(p->connect, &nn, &ne);
    if (p->pieces.size() == 1)
      for (int e = 1; e <= ne; ++e) vis_ConnectSetElemAssoc(p->connect, 42, e, int(own));
    vdm_CGNSVLib_InitOpenState(q, nn, ne, p->library, p->connect, p->propTable);
    q->numProps = p->numProps;
    // Part numbers run on over the pieces, so that each zone keeps a part name of its own.
    q->numParts = p->numParts;
    vdm_CGNSVLib_FileStep(q, piece.first.c_str(), 0);
    p->numParts = q->numParts;
    p->numProps = q->numProps;
    int after = 0;
    vis_ConnectGetDef(p->connect, &nn, &after);
    for (int e = ne + 1; e <= after; ++e) vis_ConnectSetElemAssoc(p->connect, 42, e, piece.second);
    if (q->frame.ierr) {
      // The piece's failure is the open's.
      p->frame.ierr = q->frame.ierr;
      q->frame.ierr = 0;
      return;
    }
  }
}

void vdm_CGNSVLib_BaseSubLibraries(vdm_CGNSVLib* p)
{
  for (int b = p->firstBase + 1; b <= p->numBases; ++b) {
    vdm_CGNSVLib* s = vdm_CGNSVLibBegin();
    if (!s) return;
    s->frame.progress = p->frame.progress;
    s->frame.progressdata = p->frame.progressdata;
    vdm_CGNSVLib_InitOpenState(s, 0, 0, nullptr, nullptr, nullptr);
    s->base = b;
    s->parent = p;
    vdm_CGNSVLibSetFlags(s, int(p->frame.flags));
    s->frame.idrule = p->frame.idrule;
    for (int k = 0; k < 3; ++k) s->frame.idoffset[k] = p->frame.idoffset[k];
    s->numBases = p->numBases;
    s->fileIndex = p->fileIndex;
    vdm_Dataset* ds = vdm_DatasetBegin();
    if (!ds) {
      vdm_CGNSVLibEnd(s);
      return;
    }
    vdm_DatasetDef(ds, CgText("MESH.L:%d", b).c_str(), 0, 0, 0, 0);
    vdm_DatasetSetLibPtr(ds, &s->frame);
    int count = 0;
    vdm_LibraryGetNumDatasets(p->library, &count);
    p->baseDatasets.push_back(count);
    p->subLibraries.push_back(s);
    char name[64] = {0};
    int cd = 0, pd = 0;
    if (cg_base_read(p->fileIndex, b, name, &cd, &pd) == CG_OK) vdm_DatasetSetDataSource(ds, name);
    vdm_LibraryAddDataset(p->library, ds);
  }
  vdm_LibraryGetNumDatasets(p->library, &p->numDatasets);
}

void vdm_CGNSVLib_SolutionStep(vdm_CGNSVLib* p)
{
  const int mode = vdm_CGNSVLib_LocationMode(p);
  for (int zi = 1; zi <= p->numZones; ++zi)
    if (!vdm_CGNSVLib_ReadSolutions(p, p, zi, mode)) return;
  for (vdm_CGNSVLib* q : p->pieces) {
    q->totalNodes = p->totalNodes;
    q->totalElems = p->totalElems;
    const int pieceMode = vdm_CGNSVLib_LocationMode(q);
    for (int zi = 1; zi <= q->numZones; ++zi)
      if (!vdm_CGNSVLib_ReadSolutions(p, q, zi, pieceMode)) return;
  }
}

namespace {

// The results given in a cylindrical or spherical system link the nodal systems, which every
// node then takes; results in two different such systems cannot share the nodes' one.
void CgCoordSysCheck(vdm_CGNSVLib* p)
{
  int count = 0, system = 0;
  vdm_LibraryGetNumDatasets(p->library, &count);
  for (int i = 0; i < count; ++i) {
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(p->library, i, &ds);
    int v = 0;
    if (ds) vdm_DatasetGetInt(ds, 1, &v);
    if (v < 2 || v > 4) continue;
    vdm_DatasetAddAttString(ds, "Link.Cid", "DOF.CID.N");
    if (system != 0 && v != system)
      return CgFail(p, SYS_ERROR_OPERATION, "Different nodal coordinate systems found");
    system = v;
  }
  if (system != 0 && p->connect && !p->externalConnect) {
    int nn = 0, ne = 0;
    vis_ConnectGetDef(p->connect, &nn, &ne);
    for (int n = p->nodeOffset + 1; n <= nn; ++n) vis_ConnectSetNodeAssoc(p->connect, 4, n, system);
  }
  vdm_LibraryGetNumDatasets(p->library, &p->numDatasets);
}

}  // namespace

extern "C" void vdm_CGNSVLibOpen(vdm_CGNSVLib* p, int domain, const char* filename, int)
{
  const char* fn = kCgOpen;
  vdm_LibFrame* f = &p->frame;
  if (!vdm_LibFrameOpenDomain(f, fn, domain)) return;
  if (f->open) return vdm_CGNSVLib_Fail(p, fn, SYS_ERROR_OPERATION, "Library already open");
  p->externalConnect = f->connectlent ? f->connect : nullptr;
  vdm_CGNSVLib_InitOpenState(p, 0, 0, nullptr, nullptr, nullptr);
  vdm_CGNSVLib_FileStep(p, filename, 0);
  if (f->ierr || f->status == 2) return;
  if (p->decomposition == 0 && p->search != 0) {
    vdm_CGNSVLib_DecomposedSearch(p, filename);
    if (f->ierr) return;
  }
  vdm_CGNSVLib_ModelStep(p);
  if (f->ierr) return;
  f->phase = 2;
  vdm_LibFrameSetText(f, nullptr);
  if (vdm_LibFrameProgress(f)) return;
  f->phase = 3;
  vdm_CGNSVLib_SolutionStep(p);
  if (f->ierr) return;
  CgCoordSysCheck(p);
  if (f->ierr) return;
  if (p->numBases > 1) vdm_CGNSVLib_BaseSubLibraries(p);
}
