// The open of an XDB database: three walks of its directory. The first
// reads the model tables (nodes, systems, elements, properties, materials,
// id maps, subcases, eigenvalue and time lists, pools and layups), the
// second the tables that refer to those (rigid elements, composite
// properties); the model is then completed as an OUTPUT2 model is, the
// restraints and loads are read, the model is declared and the last walk
// indexes the result entities.
#include "vdm/vdm_NASxdb_p.h"

#include "vdm/vdm_Library.h"
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASLibModel_p.h"
#include "vdm/vdm_NASxdbio.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_EProp.h"
#include "vis/vis_GProp.h"
#include "vis/vis_MProp.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Error.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

int XdbInvalid(vdm_NASLib* lib)
{
  return vdm_NASxdbInvalid(lib);
}

// The solution the approach code of a result entity names.
void XdbApproach(vdm_NASxdbState* st, int approach)
{
  static const int kSol[8] = {1, 1, 4, 6, 2, 1, 3, 7};
  static const int kEigen[8] = {0, 0, 0, 0, 2, 0, 1, 2};
  const bool known = approach >= 1 && approach <= 7;
  st->soltype = known ? kSol[approach] : 1;
  st->eigenkind = known ? kEigen[approach] : 0;
  if (approach == 5) st->solheat = 1;
}

bool XdbIs(const char* name, const char* want)
{
  return std::strcmp(name, want) == 0;
}

// The readers of the first walk that are not element, property or material
// readers: -1 when the name has none.
int XdbPass1Table(vdm_NASLib* lib, const char* name)
{
  vdm_NASxdbState* st = lib->xdb;
  if (XdbIs(name, "TOL     ")) return vdm_NASLib_XDBTimes(lib);
  if (XdbIs(name, "CSTM    ")) return vdm_NASLib_XDBCoordSys(lib);
  if (XdbIs(name, "LAMA    ")) return vdm_NASLib_XDBEigen(lib, 0);
  if (XdbIs(name, "LAMC    ")) {
    st->complexeig = 1;
    return vdm_NASLib_XDBEigen(lib, 1);
  }
  if (XdbIs(name, "FOL     ")) return vdm_NASLib_XDBFrequencies(lib);
  if (XdbIs(name, "GRIDX   ")) return vdm_NASLib_XDBNodes(lib, 1);
  if (XdbIs(name, "GRID    ")) return vdm_NASLib_XDBNodes(lib, 2);
  // The subcase entity is matched without a trailing blank.
  if (XdbIs(name, "SUBCASE")) return vdm_NASLib_XDBSubcases(lib, 0);
  if (XdbIs(name, "SUBCTITL")) return vdm_NASLib_XDBSubcases(lib, 1);
  if (XdbIs(name, "RBEPOOL ")) return vdm_NASLib_XDBPool(lib);
  if (XdbIs(name, "PCOMPEXT")) return vdm_NASLib_XDBLayup(lib);
  if (XdbIs(name, "EQEXINE ")) return vdm_NASLib_XDBEqexine(lib);
  if (XdbIs(name, "EQEXING ")) return vdm_NASLib_XDBEqexing(lib);
  return -1;
}

// One walk of the directory, visit(name) for every entity; 0, or the first
// non-zero result of visit, or the code of a damaged directory.
template <typename Visit>
int XdbWalk(vdm_NASLib* lib, Visit visit)
{
  vdm_NASxdbState* st = lib->xdb;
  if (vdm_NASxdbioFirst(st->io) != 0) return XdbInvalid(lib);
  for (;;) {
    char name[9];
    int status = 0;
    vdm_NASxdbioNextEntry(st->io, name, &status);
    if (status == 0) return 0;
    if (status < 0) return XdbInvalid(lib);
    std::memcpy(st->entity, name, sizeof st->entity);
    vdm_NASxdbioEntryWord6(st->io, &st->setid);
    if (const int code = visit(name)) return code;
  }
}

void XdbBlank(char* text, int n)
{
  std::memset(text, ' ', size_t(n));
  text[n] = 0;
}

// Element association type of every element, in index order, read as one run.
std::vector<int> XdbElemAssocs(vdm_NASLib* lib, int type)
{
  std::vector<int> values(size_t(lib->frame.numelem > 0 ? lib->frame.numelem : 0), 0);
  if (!values.empty())
    vis_connect::ElemAssocRun(lib->frame.connect, type, 1, int(values.size()), values.data());
  return values;
}

// The element index of every element id and XDB element type, which the
// result rows name: made in one go once all elements are read.
void XdbElemKeys(vdm_NASLib* lib)
{
  vdm_NASxdbState* st = lib->xdb;
  // The ids of all elements in one fetch, as many as the connectivity holds.
  int count = 0;
  vis_ConnectNumber(lib->frame.connect, SYS_ELEM, &count);
  std::vector<int> ids(size_t(count > 0 ? count : 0));
  if (!ids.empty()) vis_ConnectElemAssocArray(lib->frame.connect, VIS_USERID, ids.data());
  if (int(ids.size()) > lib->frame.numelem) ids.resize(size_t(std::max(lib->frame.numelem, 0)));
  // An element without an id of its own goes by its index, as a look-up of
  // its id one by one gives it.
  for (size_t k = 0; k < ids.size(); ++k)
    if (ids[k] == 0) ids[k] = int(k + 1);
  const size_t n = std::min(ids.size(), st->elemkind.empty() ? 0 : st->elemkind.size() - 1);
  st->elemkeys.Build(ids.data(), n ? &st->elemkind[1] : nullptr, n);
}

// Whether the elements of a property are of a fluid material (it has a
// speed of sound).
bool XdbFluidProp(vdm_NASLib* lib, int pid)
{
  int flag = 0, mid = 0, sound = 0;
  void* prop = nullptr;
  if (pid == 0 || !lib->eprops || !lib->mprops) return false;
  vsy_HashTableLookup(lib->eprops, pid, &prop);
  if (!prop) return false;
  vis_EPropValueFlag(static_cast<vis_EProp*>(prop), 0, &flag);
  if (!flag) return false;
  vis_EPropValueInteger(static_cast<vis_EProp*>(prop), 0, &mid);
  void* mat = nullptr;
  vsy_HashTableLookup(lib->mprops, mid, &mat);
  if (mat) vis_MPropValueFlag(static_cast<vis_MProp*>(mat), 28, &sound);
  return sound != 0;
}

// The elements of a fluid material and the others are counted, and the
// nodes of the fluid ones marked (node association 39): the node results
// of one entity are split between the structure and the fluid by it.
void XdbMarkFluid(vdm_NASLib* lib)
{
  lib->numfluidelem = lib->numstructelem = 0;
  vis_Connect* c = lib->frame.connect;
  std::vector<int> nodes;
  // Many elements share a property: each is looked at once.
  const std::vector<int> pids = XdbElemAssocs(lib, VIS_PROPID);
  std::unordered_map<int, bool> fluid;
  // The elements of one property follow one another: the last answer serves them.
  int lastpid = 0;
  bool lastfluid = false, looked = false;
  for (int e = 1; e <= lib->frame.numelem; ++e) {
    const int pid = pids[size_t(e - 1)];
    if (!looked || pid != lastpid) {
      auto known = fluid.find(pid);
      if (known == fluid.end()) known = fluid.emplace(pid, XdbFluidProp(lib, pid)).first;
      lastpid = pid, lastfluid = known->second, looked = true;
    }
    if (!lastfluid) {
      ++lib->numstructelem;
      continue;
    }
    ++lib->numfluidelem;
    int n = 0;
    vis_ConnectElemNodeSize(c, e, &n);
    if (n < 1) continue;
    nodes.assign(size_t(n), 0);
    vis_ConnectElemNode(c, e, &n, nodes.data());
    for (int k = 0; k < n; ++k)
      if (nodes[size_t(k)] >= 1 && nodes[size_t(k)] <= lib->frame.numnode)
        vis_ConnectSetNodeAssoc(c, kXdbFluidNode, nodes[size_t(k)], 1);
  }
}

// The solver's internal element numbers (EQEXINE codes) to element
// indices: an element is found by its id among the codes of its type.
void XdbElemSeq(vdm_NASLib* lib)
{
  vdm_NASxdbState* st = lib->xdb;
  if (st->eqexine.empty()) return;
  for (int e = 1; e <= lib->frame.numelem && size_t(e) < st->elemkind.size(); ++e) {
    const auto codes = st->eqexine.find(st->elemkind[size_t(e)]);
    if (codes == st->eqexine.end()) continue;
    int id = 0;
    vis_ConnectElemAssoc(lib->frame.connect, VIS_USERID, 1, &e, &id);
    const auto found = codes->second.find(id);
    if (found != codes->second.end()) st->elemseq[found->second] = e;
  }
  st->eqexine.clear();
}

int XdbOpen(vdm_NASLib* lib)
{
  vdm_NASxdbState* st = lib->xdb;
  lib->flavour = 2;
  lib->param3 = 6;
  lib->param2 = 3;
  lib->param8 = lib->param9 = lib->param10 = lib->param11 = 0;
  XdbBlank(lib->versiontext, 15);
  XdbBlank(lib->tapecode, 28);
  XdbBlank(lib->label, 8);
  std::memset(lib->date, 0, sizeof lib->date);
  st->io = vdm_NASxdbioBegin();
  if (!st->io) {
    vdm_LibFrameFail(&lib->frame, kNASxdbOpenName, SYS_ERROR_MEMORY, "Allocation");
    return SYS_ERROR_MEMORY;
  }
  char version[32];
  int status = 1;
  vdm_NASxdbioOpen(st->io, lib->path, version, &status);
  vdm_NASxdbioError(st->io);
  if (status != 0) return XdbInvalid(lib);
  // A file that ends inside a page was cut there.
  if (int64_t size = 0, page = 0, at = 0; vdm_NASxdbioPartPage(st->io, &size, &page, &at)) {
    char text[160];
    std::snprintf(
        text, sizeof text, "File ends early at byte %lld, inside page %lld (at byte %lld)",
        static_cast<long long>(size), static_cast<long long>(page), static_cast<long long>(at));
    vdm_LibFrameFail(&lib->frame, kNASxdbOpenName, SYS_ERROR_FILE, text);
    return SYS_ERROR_FILE;
  }
  const size_t vlen = std::strlen(version);
  std::memcpy(lib->versiontext, version, vlen < 15 ? vlen : 15);
  int nn = 0, ne = 0, maxn = 0;
  int64_t lng = 0;
  vdm_NASLib_ResetModel(lib, &nn, &ne, &maxn, &lng);
  if (lib->frame.ierr) {
    vdm_LibFrameFail(&lib->frame, kNASxdbOpenName, lib->frame.ierr, "Allocation");
    return lib->frame.ierr;
  }
  vis_GPropSetValuec(lib->gprop, 5, "Nastran");
  vis_GPropSetValuec(lib->gprop, 6, lib->versiontext);
  vis_GPropSetValuei(lib->gprop, 2, lib->frame.open);
  lib->frame.phase = 1;
  int code = XdbWalk(lib, [&](const char* name) {
    int r = XdbPass1Table(lib, name);
    if (r < 0) r = vdm_NASLib_XDBElements(lib);
    if (r < 0) r = vdm_NASLib_XDBProperty(lib);
    return r < 0 ? 0 : r;
  });
  if (code) return code;
  code = XdbWalk(lib, [&](const char* name) {
    if (XdbIs(name, "RBE1    ") || XdbIs(name, "RBE2    ") || XdbIs(name, "RBE3    "))
      return vdm_NASLib_XDBRigid(lib);
    if (XdbIs(name, "PCOMP   ")) return vdm_NASLib_XDBComposite(lib);
    if (XdbIs(name, "CHBDYE  ") || XdbIs(name, "CHBDYG  ") || XdbIs(name, "CHBDYP  "))
      return vdm_NASLib_XDBHeatBoundary(lib);
    return 0;
  });
  if (code) return code;
  XdbElemKeys(lib);
  if (st->planar > 0) {
    lib->param2 = 2;
    vis_GPropSetValuei(lib->gprop, 1, st->planar);
  }
  lib->frame.phase = 2;
  if (!vdm_NASLibModelGate(lib, kNASxdbOpenName, 1)) return lib->frame.ierr ? lib->frame.ierr : 1;
  XdbElemSeq(lib);
  XdbMarkFluid(lib);
  // Restraints and loads name nodes, which have their indices now; they
  // join the model before it is declared.
  code = XdbWalk(lib, [&](const char* name) {
    if (XdbIs(name, "SPC     ") || XdbIs(name, "SPC1    ") || XdbIs(name, "SPCD    "))
      return vdm_NASLib_XDBRestraints(lib);
    if (XdbIs(name, "FORCE   ") || XdbIs(name, "MOMENT  ")) {
      vdm_NASxdbioEntryWord7(st->io, &st->approach);
      return vdm_NASLib_XDBLoads(lib, XdbIs(name, "MOMENT  "));
    }
    if (XdbIs(name, "TEMP    ")) {
      vdm_NASxdbioEntryWord7(st->io, &st->approach);
      return vdm_NASLib_XDBTemperatures(lib);
    }
    return 0;
  });
  if (code) return code;
  if (!vdm_NASLibEnterResults(lib)) return 0;
  const std::vector<vdm_NASxdbResultRow>& table = vdm_NASLib_XDBResultTable();
  return XdbWalk(lib, [&](const char* name) {
    int caseid = 0;
    vdm_NASxdbioEntryWord5(st->io, &caseid);
    if (caseid == 0) caseid = 1;
    vdm_NASxdbioEntryWord7(st->io, &st->approach);
    XdbApproach(st, st->approach);
    if (XdbIs(name, "GPFP    ")) return vdm_NASLib_XDBGridPointMap(lib, caseid);
    // Grid point forces of real, real and imaginary, and magnitude and
    // phase numbers.
    if (XdbIs(name, "GPFV    ")) return vdm_NASLib_XDBGridPointForces(lib, caseid, 0);
    if (XdbIs(name, "GPFVRI  ")) return vdm_NASLib_XDBGridPointForces(lib, caseid, 5);
    if (XdbIs(name, "GPFVMP  ")) return vdm_NASLib_XDBGridPointForces(lib, caseid, 6);
    for (size_t r = 0; r < table.size(); ++r) {
      if (std::strcmp(table[r].name, name) != 0) continue;
      if (const int c = vdm_NASLib_XDBIndexResult(lib, caseid, int(r))) return c;
    }
    return 0;
  });
}

}  // namespace

void vdm_NASxdbElemKeys::Build(const int* ids, const int* types, size_t n)
{
  auto key = [&](size_t k) { return int64_t(ids[k]) * 100 + types[k]; };
  parts.assign(100, Part());
  // The range and count of every remainder's quotients, then their places.
  std::vector<int64_t> low(100, INT64_MAX), high(100, INT64_MIN);
  std::vector<size_t> count(100, 0);
  // A type below 100 is its key's remainder and the id its quotient, as Find takes them:
  // no division for the elements of the common types.
  auto split = [&](size_t k, int64_t* q) {
    if (types[k] >= 0 && types[k] < 100) {
      *q = ids[k];
      return size_t(types[k]);
    }
    const int64_t v = key(k);
    int64_t r = v % 100;
    *q = v / 100;
    if (r < 0) r += 100, --*q;
    return size_t(r);
  };
  for (size_t k = 0; k < n; ++k) {
    int64_t q = 0;
    const size_t r = split(k, &q);
    low[r] = std::min(low[r], q);
    high[r] = std::max(high[r], q);
    ++count[r];
  }
  for (size_t r = 0; r < 100; ++r) {
    if (!count[r]) continue;
    parts[r].low = low[r];
    // An array at most twice the ids it holds, and some room for few.
    if (high[r] - low[r] < 2 * int64_t(count[r]) + 1024)
      parts[r].dense.assign(size_t(high[r] - low[r] + 1), 0);
    else
      parts[r].sparse.reserve(count[r]);
  }
  for (size_t k = 0; k < n; ++k) {
    int64_t q = 0;
    Part& p = parts[split(k, &q)];
    if (!p.dense.empty())
      p.dense[size_t(q - p.low)] = int(k + 1);
    else
      p.sparse[q] = int(k + 1);
  }
}

int vdm_NASxdbInvalid(vdm_NASLib* lib)
{
  return vdm_NASxdbInvalidIn(lib, kNASxdbOpenName);
}

int vdm_NASxdbInvalidIn(vdm_NASLib* lib, const char* fn)
{
  // A walk that asked for a page the file does not hold was cut short, or met a page whose
  // words contradict each other: where the file ends or is damaged, and the table being
  // read, say so.
  int64_t size = 0, page = 0, at = 0;
  char name[9] = "";
  char text[160];
  const bool past = lib->xdb && vdm_NASxdbioPastEnd(lib->xdb->io, &size, &page, &at, name);
  const bool damaged = !past && lib->xdb && vdm_NASxdbioDamagedAt(lib->xdb->io, &page, &at, name);
  int word = 0;
  int64_t value = 0;
  if (!past && !damaged && lib->xdb &&
      vdm_NASxdbioBadHeaderWord(lib->xdb->io, &word, &value, &at)) {
    char detail[1100];
    std::snprintf(detail, sizeof detail, "%s: header word %d (at byte %lld)= %lld names no page",
                  lib->path, word, static_cast<long long>(at), static_cast<long long>(value));
    vdm_LibFrameFailText(&lib->frame, fn, SYS_ERROR_FILE, "Invalid XDB file= %s", detail);
    return SYS_ERROR_FILE;
  }
  if (!past && !damaged) {
    vdm_LibFrameFailText(&lib->frame, fn, SYS_ERROR_FILE, "Invalid XDB file= %s", lib->path);
    return SYS_ERROR_FILE;
  }
  int n = int(std::strlen(name));
  while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == 0)) --n;
  name[n] = 0;
  if (past)
    std::snprintf(text, sizeof text,
                  "File ends early at byte %lld, before page %lld (at byte %lld)%s%s",
                  static_cast<long long>(size), static_cast<long long>(page),
                  static_cast<long long>(at), n ? " of table " : "", name);
  else
    std::snprintf(text, sizeof text, "Damaged page %lld (at byte %lld) %s%s",
                  static_cast<long long>(page), static_cast<long long>(at),
                  n ? "of table " : "of the directory", name);
  vdm_LibFrameFail(&lib->frame, fn, SYS_ERROR_FILE, text);
  return SYS_ERROR_FILE;
}

int vdm_NASxdbMemory(vdm_NASLib* lib)
{
  vdm_LibFrameFail(&lib->frame, kNASxdbOpenName, SYS_ERROR_MEMORY, "Allocation");
  return SYS_ERROR_MEMORY;
}

int vdm_NASxdbRowsBegin(vdm_NASLib* lib, int* keys)
{
  lib->xdb->row = nullptr;
  lib->xdb->rowwords = 0;
  if (vdm_NASxdbioOpenEntry(lib->xdb->io, keys) == 0) return 0;
  vdm_NASxdbioError(lib->xdb->io);
  vdm_NASxdbInvalid(lib);
  return 1;
}

int vdm_NASxdbRowsNext(vdm_NASLib* lib)
{
  int status = 0;
  vdm_NASxdbioNextRecord(lib->xdb->io, &status);
  if (status < 0) {
    vdm_NASxdbioError(lib->xdb->io);
    vdm_NASxdbInvalid(lib);
  }
  vdm_NASxdbRowsTake(lib);
  if (status != 1) lib->xdb->rowwords = 0;
  return status;
}

void vdm_NASxdbRowsTake(vdm_NASLib* lib)
{
  vdm_NASxdbState* st = lib->xdb;
  vdm_NASxdbioRecordWords(st->io, &st->row, &st->rowwords, &st->rowws);
}

int vdm_NASxdbRowLength(vdm_NASLib* lib)
{
  int n = 0;
  vdm_NASxdbioGetRecLen(lib->xdb->io, &n);
  return n;
}

int vdm_NASLib_OpenXDB(vdm_NASLib* lib)
{
  vdm_NASLib_XDBFree(lib);
  lib->xdb = new (std::nothrow) vdm_NASxdbState;
  if (!lib->xdb) {
    vdm_LibFrameFail(&lib->frame, kNASxdbOpenName, SYS_ERROR_MEMORY, "Allocation");
    lib->frame.open = 0;
    return SYS_ERROR_MEMORY;
  }
  const int code = XdbOpen(lib);
  vdm_LibraryGetNumDatasets(lib->library, &lib->numdataset);
  if (lib->xdb->io == nullptr || code == SYS_ERROR_FILE) {
    // A file that is no readable database leaves the library closed.
    vdm_NASLibLeaveClosed(lib);
  }
  return code;
}

void vdm_NASLib_XDBFree(vdm_NASLib* lib)
{
  if (!lib->xdb) return;
  vdm_NASxdbioEnd(lib->xdb->io);
  delete lib->xdb;
  lib->xdb = nullptr;
}
