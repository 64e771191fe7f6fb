// The XDB tables of nodes, coordinate systems, id maps, subcases,
// eigenvalue and time lists, node pools, layups, restraints, temperatures
// and concentrated loads.
#include "vdm/vdm_NASxdb_p.h"

#include "vdm/vdm_NASFil.h"
#include "vdm/vdm_NASFilMesh.h"
#include "vdm/vdm_NASFilProp.h"
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASLibModel_p.h"
#include "vdm/vdm_NASxdbio.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_LCase.h"
#include "vis/vis_RCase.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// Mode numbers above this are no modes a solver writes; their eigenvalue
// keys (2 x mode) would not fit an int.
constexpr int kModeLimit = 1000000;
// The most plies a lay-up holds; a longer chain is a damaged table.
constexpr size_t kMaxPlies = 256;

int XdbNodeIndex(vdm_NASLib* lib, int id)
{
  int index = 0;
  if (id > 0) vis_IdTranIndex(lib->nodeidtran, id, &index);
  return index;
}

// The text of count columns from column first, trailing blanks removed.
void XdbText(vdm_NASLib* lib, int first, int count, char* out)
{
  std::vector<char> bytes(size_t(count) * 4 + 1, 0);
  vdm_NASxdbioGetBytes(lib->xdb->io, first, count, bytes.data());
  size_t n = size_t(count) * 4;
  for (size_t k = 0; k < n; ++k)
    if (bytes[k] == 0) bytes[k] = ' ';
  while (n > 0 && bytes[n - 1] == ' ') --n;
  std::memcpy(out, bytes.data(), n);
  out[n] = 0;
}

// Defines the pair (id, value) of the grid map with the factor ifact.
void XdbGridPair(vdm_NASLib* lib, int id, int value, int ifact)
{
  int index = XdbNodeIndex(lib, id);
  if (!index && lib->userconnect) return;
  if (!index) {
    const double origin[3] = {0.0, 0.0, 0.0};
    const int kind = value % ifact == 1 ? 1 : 2;
    vdm_NASLibAddNode(lib, kind, id, 0, origin, -1, 0);
    index = lib->frame.numnode;
  }
  vis_ConnectSetNodeAssoc(lib->frame.connect, 37, index, value / ifact);
}

}  // namespace

int vdm_NASLib_XDBSetMember(vdm_NASLib* lib, int enttype, int id)
{
  const int setid = lib->xdb->setid;
  if (setid == 0) return 0;
  // Node and element sets of one id are kept apart until they are split.
  const int key = enttype == SYS_NODE ? setid : -setid;
  if (!lib->idsets && !(lib->idsets = vsy_HashTableBegin())) return vdm_NASxdbMemory(lib);
  void* data = nullptr;
  vsy_HashTableLookup(lib->idsets, key, &data);
  auto* set = static_cast<vis_IdTran*>(data);
  if (!set) {
    set = vis_IdTranBegin();
    if (!set) return vdm_NASxdbMemory(lib);
    char name[32];
    std::snprintf(name, sizeof name, "%d", setid);
    vis_IdTranSetName(set, name);
    vis_IdTranSetEntType(set, enttype, 0);
    vsy_HashTableInsert(lib->idsets, key, set);
    ++lib->numidsets;
  }
  vis_IdTranAddId(set, id);
  return vis_IdTranError(set) ? vdm_NASxdbMemory(lib) : 0;
}

int vdm_NASLib_XDBNodes(vdm_NASLib* lib, int idcolumn)
{
  // New grids whose ids ascend are added a batch at a time (met in order, none repeats
  // another of its batch); a grid the table holds, or one whose id does not ascend, makes
  // the batch before it first.
  constexpr int kBatch = 1024;
  struct Batch {
    int count = 0, lastid = 0;
    int ids[kBatch], cds[kBatch], pss[kBatch];
    double xyz[3 * kBatch];
  };
  std::unique_ptr<Batch> b(new (std::nothrow) Batch);
  if (!b) return vdm_NASxdbMemory(lib);
  auto flush = [&]() {
    vdm_NASLibAddNodeRun(lib, b->count, b->ids, b->xyz, b->cds, b->pss);
    b->count = 0;
  };
  const int code = vdm_NASxdbEachRow(lib, [&]() {
    if (lib->userconnect) return 0;
    const int id = vdm_NASxdbInt(lib, idcolumn);
    if (id <= 0) return 0;
    const double xyz[3] = {vdm_NASxdbReal(lib, 3), vdm_NASxdbReal(lib, 4), vdm_NASxdbReal(lib, 5)};
    const int cd = vdm_NASxdbInt(lib, 6) >= 0 ? vdm_NASxdbInt(lib, 6) : -1;
    const int ps = vdm_NASxdbInt(lib, 8) > 0 ? vdm_NASxdbInt(lib, 8) : 0;
    if (b->count && id <= b->lastid) flush();
    // A node the grid map made already gets its place here.
    if (const int index = XdbNodeIndex(lib, id)) {
      flush();
      vdm_NASFil_DefNode(lib->frame.connect, index, 1, id, 0, xyz, cd, ps, 0);
      if (cd > 0) lib->nodesys = 1;
    } else {
      const int k = b->count++;
      b->ids[k] = id, b->cds[k] = cd, b->pss[k] = ps;
      for (int j = 0; j < 3; ++j) b->xyz[3 * k + j] = xyz[j];
      b->lastid = id;
      if (b->count == kBatch) flush();
    }
    return vdm_NASLib_XDBSetMember(lib, SYS_NODE, id);
  });
  flush();
  return code;
}

int vdm_NASLib_XDBCoordSys(vdm_NASLib* lib)
{
  return vdm_NASxdbEachRow(lib, [&]() {
    if (lib->userconnect || !lib->csys) return 0;
    const int id = vdm_NASxdbInt(lib, 1), type = vdm_NASxdbInt(lib, 2);
    // Systems of other types have no kit form and are passed over.
    if (type < 1 || type > 3) return 0;
    const double origin[3] = {vdm_NASxdbReal(lib, 3), vdm_NASxdbReal(lib, 4),
                              vdm_NASxdbReal(lib, 5)};
    // The table holds the matrix by rows; its columns are the axes.
    double m[9], axes[9];
    for (int k = 0; k < 9; ++k) m[k] = vdm_NASxdbReal(lib, 6 + k);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) axes[3 * i + j] = m[3 * j + i];
    if (vdm_NASFil_DefCoordSysTriad(lib->csys, id, type == 3 ? 4 : type, origin, axes))
      return vdm_NASxdbMemory(lib);
    lib->csysfound = 1;
    return 0;
  });
}

int vdm_NASLib_XDBEqexine(vdm_NASLib* lib)
{
  return vdm_NASxdbEachRow(lib, [&]() {
    const int id = vdm_NASxdbInt(lib, 1), code = vdm_NASxdbInt(lib, 2);
    if (id > 0) lib->xdb->eqexine[code % 100][id] = code;
    return 0;
  });
}

int vdm_NASLib_XDBEqexing(vdm_NASLib* lib)
{
  int ifact = 0;
  std::vector<int> held;
  const int code = vdm_NASxdbEachRow(lib, [&]() {
    const int id = vdm_NASxdbInt(lib, 1), value = vdm_NASxdbInt(lib, 2);
    if (id < 0) return 0;
    if (id == 0) {
      // Only a positive factor divides.
      if (value <= 0) return 0;
      ifact = value;
      for (size_t k = 0; k + 1 < held.size(); k += 2) XdbGridPair(lib, held[k], held[k + 1], ifact);
      held.clear();
      return 0;
    }
    if (ifact)
      XdbGridPair(lib, id, value, ifact);
    else {
      held.push_back(id);
      held.push_back(value);
    }
    return 0;
  });
  if (code) return code;
  if (!held.empty()) {
    vdm_LibFrameFail(&lib->frame, kNASxdbOpenName, SYS_ERROR_FILE,
                     "Invalid EQEXING block. ifact not defined");
    return 1;
  }
  return 0;
}

int vdm_NASLib_XDBSubcases(vdm_NASLib* lib, int titles)
{
  return vdm_NASxdbEachRow(lib, [&]() {
    int id = vdm_NASxdbInt(lib, 1);
    if (titles && id == 0) id = 1;
    vdm_NASxdbSubcase& s = lib->xdb->subcases[id];
    s.id = id;
    if (titles) {
      XdbText(lib, 2, 32, s.title);
      XdbText(lib, 34, 32, s.subtitle);
      XdbText(lib, 66, 32, s.label);
    } else {
      s.a = vdm_NASxdbInt(lib, 3);
      s.b = vdm_NASxdbInt(lib, 2);
      for (int k = 0; k < 5; ++k) s.c[k] = vdm_NASxdbInt(lib, 4 + k);
    }
    return 0;
  });
}

int vdm_NASLib_XDBEigen(vdm_NASLib* lib, int complex)
{
  vdm_NASxdbState* st = lib->xdb;
  return vdm_NASxdbEachRow(lib, [&]() {
    const int mode = vdm_NASxdbInt(lib, 1);
    if (mode <= 0 || mode > kModeLimit) return 0;
    if (complex) {
      const double im = vdm_NASxdbReal(lib, 4);
      st->eigenvalues[2 * mode - 1] = float(vdm_NASxdbReal(lib, 3));
      st->eigenvalues[2 * mode] = float(im);
      st->frequencies[mode] = float(std::fabs(im) / 6.283185307179586);
    } else {
      st->eigenvalues[mode] = float(vdm_NASxdbReal(lib, 3));
      st->frequencies[mode] = float(vdm_NASxdbReal(lib, 5));
    }
    return 0;
  });
}

int vdm_NASLib_XDBFrequencies(vdm_NASLib* lib)
{
  int keys = 0;
  if (vdm_NASxdbRowsBegin(lib, &keys)) return 1;
  const int got = vdm_NASxdbRowsNext(lib);
  if (got < 0) return 1;
  if (got == 0) return 0;
  const int n = vdm_NASxdbRowLength(lib);
  for (int c = 14; c <= n; ++c) lib->xdb->frequencies[c - 13] = float(vdm_NASxdbReal(lib, c));
  return 0;
}

int vdm_NASLib_XDBTimes(vdm_NASLib* lib)
{
  return vdm_NASxdbEachRow(lib, [&]() {
    const int n = vdm_NASxdbRowLength(lib);
    std::vector<float>& t = lib->xdb->times;
    t.assign(size_t(n > 13 ? n - 13 : 0), 0.0f);
    for (int c = 14; c <= n; ++c) t[size_t(c - 14)] = float(vdm_NASxdbReal(lib, c));
    return 0;
  });
}

int vdm_NASLib_XDBPool(vdm_NASLib* lib)
{
  return vdm_NASxdbEachRow(lib, [&]() {
    const int id = vdm_NASxdbInt(lib, 1);
    auto& pools = lib->xdb->rbepool;
    if (pools.count(id)) return 0;
    vdm_NASxdbPool& p = pools[id];
    p.next = vdm_NASxdbInt(lib, 2);
    p.value = vdm_NASxdbReal(lib, 3);
    for (int k = 0; k < 12; ++k) p.words[k] = vdm_NASxdbInt(lib, 4 + k);
    return 0;
  });
}

int vdm_NASLib_XDBLayup(vdm_NASLib* lib)
{
  return vdm_NASxdbEachRow(lib, [&]() {
    const int id = vdm_NASxdbInt(lib, 1);
    auto& layups = lib->xdb->pcompext;
    if (layups.count(id)) return 0;
    vdm_NASxdbLayup& l = layups[id];
    l.next = vdm_NASxdbInt(lib, 2);
    for (int p = 0; p < 5; ++p) {
      l.mid[p] = vdm_NASxdbInt(lib, 3 + 4 * p);
      l.thick[p] = float(vdm_NASxdbReal(lib, 4 + 4 * p));
      l.angle[p] = float(vdm_NASxdbReal(lib, 5 + 4 * p));
    }
    return 0;
  });
}

int vdm_NASLib_XDBComposite(vdm_NASLib* lib)
{
  vdm_NASxdbState* st = lib->xdb;
  return vdm_NASxdbEachRow(lib, [&]() {
    if (lib->userconnect) return 0;
    if (!vdm_NASLibPropTables(lib)) return vdm_NASxdbMemory(lib);
    const int pid = vdm_NASxdbInt(lib, 1);
    double z0 = vdm_NASxdbReal(lib, 4);
    const double nsm = vdm_NASxdbReal(lib, 5);
    std::vector<int> mids;
    std::vector<double> thick, angles;
    double total = 0.0;
    // A chain is as long as the table has records at most, and holds no
    // more than kMaxPlies plies; a link to a record the table lacks is a
    // damaged file.
    size_t steps = 0;
    for (int id = vdm_NASxdbInt(lib, 2); id != 0;) {
      const auto found = st->pcompext.find(id);
      if (found == st->pcompext.end() || ++steps > st->pcompext.size())
        return vdm_NASxdbInvalid(lib);
      const vdm_NASxdbLayup& l = found->second;
      id = l.next;
      for (int p = 0; p < 5 && l.mid[p] != 0; ++p) {
        if (mids.size() == kMaxPlies) return vdm_NASxdbInvalid(lib);
        mids.push_back(l.mid[p]);
        thick.push_back(l.thick[p]);
        angles.push_back(l.angle[p]);
        total += l.thick[p];
      }
    }
    if (z0 == 0.0) z0 = -0.5 * total;
    std::vector<int> ids(mids.size());
    for (size_t k = 0; k < ids.size(); ++k) ids[k] = int(k + 1);
    if (vdm_NASFil_PropPCOMP(lib->propdict, 2, pid, 0, total, z0 + 0.5 * total, nsm,
                             int(mids.size()), ids.data(), mids.data(), thick.data(), angles.data(),
                             0, 0))
      return vdm_NASxdbMemory(lib);
    return 0;
  });
}

int vdm_NASLib_XDBRestraints(vdm_NASLib* lib)
{
  vis_RCase* rc = vdm_NASLibRCase(lib, lib->xdb->setid);
  if (!rc) return vdm_NASxdbMemory(lib);
  return vdm_NASxdbEachRow(lib, [&]() {
    const int node = XdbNodeIndex(lib, vdm_NASxdbInt(lib, 1));
    if (node < 1) return 0;
    float words[6];
    int ints[6];
    vdm_NASxdbioGetInts(lib->xdb->io, 2, 6, ints);
    std::memcpy(words, ints, sizeof words);
    for (int k = 0; k < 6; ++k)
      if (ints[k] != -1) vis_RCaseSetSPC(rc, node, k + 1, 2, &words[k], 0);
    return 0;
  });
}

int vdm_NASLib_XDBTemperatures(vdm_NASLib* lib)
{
  vis_RCase* rc = vdm_NASLibRCase(lib, lib->xdb->setid);
  if (!rc) return vdm_NASxdbMemory(lib);
  return vdm_NASxdbEachRow(lib, [&]() {
    if (lib->xdb->approach != 5) return 0;
    const int node = XdbNodeIndex(lib, vdm_NASxdbInt(lib, 1));
    const float value = float(vdm_NASxdbReal(lib, 2));
    if (node > 0) vis_RCaseSetSPC(rc, node, 7, 2, &value, 0);
    return 0;
  });
}

int vdm_NASLib_XDBLoads(vdm_NASLib* lib, int moment)
{
  vis_LCase* lc = vdm_NASLibLCase(lib, lib->xdb->setid);
  if (!lc) return vdm_NASxdbMemory(lib);
  return vdm_NASxdbEachRow(lib, [&]() {
    const int node = XdbNodeIndex(lib, vdm_NASxdbInt(lib, 1));
    const int cid = vdm_NASxdbInt(lib, 2);
    const double scale = vdm_NASxdbReal(lib, 3);
    double v[3];
    for (int k = 0; k < 3; ++k) v[k] = scale * vdm_NASxdbReal(lib, 4 + k);
    if (!vdm_NASLibLoadToGlobal(lib, kNASxdbOpenName, moment, vdm_NASxdbInt(lib, 1), cid, v))
      return 0;
    if (node > 0) vis_LCaseAddConcdv(lc, node, moment ? 2 : 1, v);
    return 0;
  });
}

bool vdm_NASLibLoadToGlobal(vdm_NASLib* lib, const char* fn, int moment, int grid, int cid,
                            double v[3])
{
  if (cid == 0) return true;
  void* cs = nullptr;
  if (lib->csys) vsy_HashTableLookup(lib->csys, cid, &cs);
  if (!cs) {
    // One load in a system the model lacks cannot be placed; the
    // loads after it still can, so the row alone is left out.
    char msg[96];
    vsy_CFormatString(msg, sizeof msg, "%s grid %d: undefined coordinate system= %d",
                      moment ? "MOMENT" : "FORCE", grid, cid);
    vsy_ErrorReport(fn, SYS_ERROR_VALUE, msg);
    return false;
  }
  // The system's axes are the rows of its triad: the global vector is
  // the sum of the axes weighted by the components.
  double origin[3], axes[9];
  vis_CoordSysGetOriginTriaddv(static_cast<vis_CoordSys*>(cs), origin, axes);
  double g[3];
  for (int i = 0; i < 3; ++i) g[i] = axes[i] * v[0] + axes[3 + i] * v[1] + axes[6 + i] * v[2];
  std::memcpy(v, g, sizeof g);
  return true;
}
