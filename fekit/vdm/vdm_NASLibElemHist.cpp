// Element result tables sorted by element (stresses, strains, forces and
// heat fluxes) and the grid point force balance sorted by point: one part
// per element (or per grid and element), each listing every step of it.
// Consecutive parts of one subcase become, per result row, one history
// dataset over the subcase's elements, with the element id set, the step
// list and the step values it links to.
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetCompanion.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_LibraryUtil.h"
#include "vdm/vdm_NASDataLoc.h"
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASLibElem.h"
#include "vdm/vdm_NASLibio.h"
#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_DblVec.h"
#include "vsy/vsy_CVect.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_IntVec.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

constexpr int kHsIdentWords = 146;
constexpr int kHsMaxWords = 4096;

// The history class of a table class; 0 for the classes that declare no
// history.
int HsClass(int tableclass)
{
  const int cls = tableclass - 7;
  return cls == -10 || cls == -11 || cls == -12 || cls == -13 || cls == -15 ? cls : 0;
}

// One subcase's run of parts: the parts of the model's elements (their
// positions), the elements counted (indices, in the order met) with their
// node total, and the steps of its first part.
struct HsGroup {
  bool open = false;
  int subcase = 0, approach = 0, nsteps = 0;
  int64_t totalnodes = 0;
  std::vector<int64_t> parts;
  std::vector<int> elems;
  std::unordered_set<int> seen;
  std::vector<int> stepids;
  std::vector<double> stepvalues;
  vdm_NASElemTableDesc desc{};
  vdm_NASResultRow rows[VDM_NASELEM_MAXROWS]{};
  int hcls = 0;
  char title[129] = "", subtitle[129] = "", label[129] = "";
  // A ply history: each element's column, its layers (layout and ply id)
  // in the order its parts give them, whether the plies are layered shells
  // (whose interlaminar stresses are a row of their own); once declared,
  // the section tables' names and number and the section node total.
  std::unordered_map<int, int> column;
  std::vector<std::vector<std::pair<int, int>>> layers;
  bool interlaminar = false;
  char sectname[64] = "", laysname[64] = "";
  int sectnumber = 0;
  int64_t sectnodes = 0;
};

int HsValueType(int approach)
{
  int idword = 0, atttype = 0, valueword = 0;
  vdm_NASLibApproach(approach, &idword, &atttype, &valueword);
  return atttype >= 1 && atttype <= 3 ? atttype : 0;
}

// The history datasets of one row (two for the parts of a complex row).
// false when memory ran out (reported).
bool HsDeclareRow(vdm_NASLib* lib, const char* name, const HsGroup& g, const vdm_NASResultRow& row,
                  const char* index, const char* steps, const char* values)
{
  if (row.kind <= 0 || row.kind >= VDM_NASELEM_NUMKINDS || row.nval < 1) return true;
  const vdm_NASElemKind& kind = vdm_NASElemResultTable[row.kind];
  const int k = row.kind;
  const int cls = g.hcls;
  // Which rows a history holds, and whether over the element nodes (2)
  // or the elements (0).
  int entity = 2;
  if (cls == -11 && (k == 60 || k == 61 || k == 62)) entity = 0;
  if (cls == -13) entity = 0;
  const bool declared = (cls == -10 && (row.nval == 1 || row.nval == 6 || row.nval == 8)) ||
                        (cls == -15 && (row.nval == 1 || row.nval == 6)) || cls == -11 ||
                        cls == -13 || (cls == -12 && (k == 10 || k == 31));
  if (!declared) return true;
  int comps[8], ncomp = 0;
  for (int c = 0; c < kind.ncomp && c < 2; ++c)
    if (kind.comps[c] >= 0) comps[ncomp++] = kind.comps[c];
  static const int kRandomComps[6] = {-1, 53, 105, 54, 104, 106};
  if (g.desc.randomkind >= 1 && g.desc.randomkind <= 5)
    comps[ncomp++] = kRandomComps[g.desc.randomkind];
  const int vm = g.desc.vonmiseskind;
  int cplx = g.desc.complexformat;
  if (k == 62 || ((k == 2 || k == 63 || k == 64 || k == 65) && vm == 2)) cplx = 0;
  // A bush's six values: no tensor, in the bush's own system.
  const bool bush = k == 87 || k == 88;
  const int straintype = !bush && ((kind.root == vdm_NASElemResultTable[5].root && row.nval == 6) ||
                                   kind.root == vdm_NASElemResultTable[9].root)
                             ? 2
                             : 0;
  // Tensors and vectors of element systems link to them; forces on grids
  // are in the grids' systems.
  const int cidlink = lib->elemsys && row.nval >= 2 && k != 10 && k != 31 && !bush ? 1 : 0;
  const int ncol = int(g.elems.size());
  // A ply history holds its elements' sections.
  const bool plies = cls == -15;
  const int64_t lrec = int64_t(row.nval) * g.nsteps *
                       (plies    ? g.sectnodes
                        : entity ? g.totalnodes
                                 : int64_t(ncol));
  const char* qual = lib->rotorflag && lib->rotorqual[0] ? lib->rotorqual : nullptr;
  int id1 = g.subcase, id2 = 0;
  vdm_IdOffsetUpdate(lib->frame.idrule, lib->frame.idoffset, lib->frame.idfirst, &id1, &id2);
  char source[9];
  std::memcpy(source, name, 8);
  source[8] = 0;
  for (int i = 7; i >= 0 && source[i] == ' '; --i) source[i] = 0;
  int firstnumber = 0;
  for (int part = 0; part < (cplx ? 2 : 1); ++part) {
    const int partcplx = cplx ? cplx + 2 * part : 0;
    vdm_Dataset* ds = nullptr;
    if (entity)
      vdm_DatasetDefElemNodeResult(g.nsteps, kind.root, ncomp, comps, qual, 0, partcplx, 0, cidlink,
                                   0, lrec, row.nval, ncol, id1, 0, part ? firstnumber : 0, &ds);
    else
      vdm_DatasetDefElemResult(g.nsteps, kind.root, ncomp, comps, qual, 0, partcplx, 0, cidlink, 0,
                               row.nval, ncol, id1, 0, part ? firstnumber : 0, &ds);
    vdm_NASDataLoc* loc = nullptr;
    int number = 0;
    if (!vdm_NASLibNewLocated(lib, ds, "vdm_NASLibScanElemTable2", &loc, &number)) return false;
    if (!part) firstnumber = number;
    vdm_NASDataLocSet(loc, uint64_t(g.parts[0]), cls, plies ? -4 : 0, g.desc.curvature, row.extract,
                      row.nval, partcplx);
    if (plies) {
      vdm_NASDataLocSetOpt5(loc, g.sectnumber);
      vdm_DatasetAddAttString(ds, "Link.Section", g.sectname);
      if (g.laysname[0]) vdm_DatasetAddAttString(ds, "Link.Layers", g.laysname);
    }
    vdm_NASDataLocSetOpt1(loc, g.desc.randomkind);
    vdm_NASDataLocSetOpt2(loc, vm);
    vdm_NASDataLocSetOpt3(loc, entity);
    vdm_NASDataLocSetOpt6(loc, g.nsteps);
    for (size_t p = 1; p < g.parts.size(); ++p) vdm_NASDataLocAddPos(loc, uint64_t(g.parts[p]));
    vdm_NASDataLocSetTypeIndex(loc, row.kind);
    vdm_NASLibSetStepLinks(ds, HsValueType(g.approach), index, steps, values);
    vdm_NASLibSetDatasetAtts(ds, g.title, g.subtitle, g.label, partcplx, part == 0 && cplx ? 1 : 0,
                             straintype, source);
    if (bush) vdm_DatasetSetDataTypeCode(ds, 9);
    vdm_NASLibAddDataset(lib, loc, ds);
  }
  return true;
}

// The section tables of a ply history's elements from their layers, and
// the interlaminar row of layered shells the table does not give with the
// ply stresses. false when memory ran out.
bool HsPlySections(vdm_NASLib* lib, HsGroup& g)
{
  if (!lib->flag01 && g.interlaminar && g.desc.numrows < VDM_NASELEM_MAXROWS) {
    vdm_NASResultRow& row = g.rows[g.desc.numrows++];
    row.kind = g.rows[0].kind == 36 ? 47 : 48;
    row.extract = 4;
    row.nval = 6;
  }
  vsy_CVect* codes = vsy_CVectBegin();
  if (!codes) return false;
  const int n = int(g.elems.size());
  vsy_CVectDef(codes, n);
  for (int k = 0; k < n; ++k)
    for (const auto& [layout, ply] : g.layers[size_t(k)])
      vdm_SectionPointsAdd(codes, k + 1, layout, ply);
  const int ok = vdm_NASLibDefPlySections(lib, codes, n, g.elems.data(), g.sectname, g.laysname,
                                          &g.sectnumber, &g.sectnodes);
  vsy_CVectEnd(codes);
  return ok != 0;
}

// The companions and history datasets of a finished group. false when
// memory ran out (reported).
bool HsDeclare(vdm_NASLib* lib, const char* name, HsGroup& g)
{
  if (!g.open || g.elems.empty() || g.nsteps <= 0 || !g.hcls) return true;
  if (g.hcls == -15 && !HsPlySections(lib, g)) {
    vsy_ErrorReport("vdm_NASLibScanElemTable2", SYS_ERROR_MEMORY, "Allocation");
    return false;
  }
  char index[256], steps[256], values[256];
  const int valuetype = HsValueType(g.approach);
  if (!vdm_NASLibDefHistCompanions(
          lib, 4, int(g.elems.size()), g.elems.data(), g.nsteps, g.stepids.data(), valuetype,
          valuetype ? g.stepvalues.data() : nullptr, index, steps, values)) {
    vsy_ErrorReport("vdm_NASLibScanElemTable2", SYS_ERROR_MEMORY, "Allocation");
    return false;
  }
  for (int r = 0; r < g.desc.numrows && r < VDM_NASELEM_MAXROWS; ++r)
    if (!HsDeclareRow(lib, name, g, g.rows[r], index, steps, values)) return false;
  return true;
}

// The first two words of the data record in hand, which is then read
// again from its start. false on a read error.
bool HsFirstWords(vdm_NASLib* lib, int width, int first[2])
{
  int64_t data = 0;
  vdm_NASLibioTell(lib->io, &data);
  int count = 0, status = 0, err = 0;
  int words[2] = {0, 0};
  if (width >= 2) vdm_NASLibioRead(lib->io, words, 2, 0, &count, &status, &err);
  if (err) return false;
  if (count == 2) {
    first[0] = words[0];
    first[1] = words[1];
  }
  vdm_NASLibioError(lib->io);
  vdm_NASLibioSeek(lib->io, data);
  return true;
}

// The layers a ply part adds to its element, as the sort-1 ply tables
// count them: NX cohesive and solid composite elements give word 14's
// layers an entry, every other type one layer; the ply id is the entry's
// word 1.
void HsAddLayers(const vdm_NASLib* lib, const int* ident, const int first[2],
                 std::vector<std::pair<int, int>>& layers)
{
  const int t = ident[2];
  int layout = 0;
  if (lib->flavour == 7 && (t == 269 || t == 270 || (t >= 304 && t <= 307)))
    layout = ident[14] == 1 ? 1 : ident[14] == 2 ? 2 : 3;
  layers.emplace_back(layout, first[1]);
}

// Passes over the rest of the block. false on a read error.
bool HsSkipBlock(vdm_NASLib* lib)
{
  for (;;) {
    int count = 0, status = 0, err = 0;
    vdm_NASLibioRead(lib->io, nullptr, 0, 1, &count, &status, &err);
    if (err) return false;
    if (status == 2) return true;
  }
}

// The sort-1 scan kind of a sort-2 table that holds sort-1 parts.
int HsSortOneKind(const char* name, int scankind, int family)
{
  if (scankind == 9) return 5;
  if (family == 2) return 7;
  return std::strncmp(name, "OSTR", 4) == 0 ? 4 : 3;
}

}  // namespace

extern "C" {

int vdm_NASLibDefHistCompanions(vdm_NASLib* lib, int entclass, int nids, const int* ids, int nsteps,
                                const int* stepids, int valuetype, const double* values,
                                char index[256], char steps[256], char valuename[256])
{
  index[0] = steps[0] = valuename[0] = 0;
  for (vsy_Dictionary*& d : lib->companions)
    if (!d) d = vsy_DictionaryBegin();
  vis_IdTran* idtran = vis_IdTranBegin();
  vsy_IntVec* stepvec = vsy_IntVecBegin();
  vsy_DblVec* valuevec = vsy_DblVecBegin();
  const bool made = idtran && stepvec && valuevec && lib->companions[0] && lib->companions[1] &&
                    lib->companions[2];
  if (made) {
    vis_IdTranSetEntType(idtran, entclass == 1 ? 1 : 4, 0);
    for (int k = 0; k < nids; ++k) vis_IdTranAddId(idtran, ids[k]);
    vdm_LibraryDefIndex(lib->library, lib->companions[0], entclass, &lib->companioncount[0], idtran,
                        index);
    for (int s = 0; s < nsteps; ++s) vsy_IntVecAppend(stepvec, stepids ? stepids[s] : s + 1);
    vdm_LibraryDefHistStep(lib->library, lib->companions[1], &lib->companioncount[1], stepvec,
                           steps);
    if (valuetype && values) {
      for (int s = 0; s < nsteps; ++s) vsy_DblVecAppend(valuevec, values[s]);
      vdm_LibraryDefHistory(lib->library, lib->companions[2], valuetype, &lib->companioncount[2],
                            valuevec, valuename);
    }
  }
  vis_IdTranEnd(idtran);
  vsy_IntVecEnd(stepvec);
  vsy_DblVecEnd(valuevec);
  vdm_NASLibSyncNumDatasets(lib);
  return made && index[0] && steps[0] ? 1 : 0;
}

void vdm_NASLibScanElemTable2(vdm_NASLib* lib, const char* name, int scankind, int family,
                              int* error)
{
  *error = 0;
  if (scankind != 2 && scankind != 9 && scankind != 17) {
    if (!HsSkipBlock(lib)) *error = 1;
    return;
  }
  lib->rotorflag = 0;
  HsGroup g;
  int ident[kHsIdentWords];
  static thread_local int words[kHsMaxWords];
  float reals[kHsIdentWords];
  bool first = true;
  for (bool more = true; more;) {
    int64_t position = 0;
    int count = 0, status = 0;
    const int got = vdm_NASLibReadIdentRecord(lib, &position, ident, &count, &status);
    if (got < 0) {
      *error = 1;
      return;
    }
    if (got == 0) break;
    vdm_NASLibioGetFloats(lib->io, 0, count < kHsIdentWords ? count : kHsIdentWords, reals);
    const bool valid = count == kHsIdentWords;
    // A table of this name whose parts are sorted by step is the sort-1
    // scan's.
    const int sortcode = ident[1] / 1000;
    if (first && valid && scankind != 17 && (sortcode == 0 || sortcode == 1 || sortcode == 4)) {
      vdm_NASLibioSeek(lib->io, position);
      vdm_NASLibScanElemTable(lib, name, HsSortOneKind(name, scankind, family), family, error);
      return;
    }
    // A superelement child's table naming another superelement is that
    // one's; one naming a superelement no library carries is passed over.
    if (first && valid) {
      int found = 1;
      vdm_NASLib* owner = vdm_NASLibSuperOwner(lib, ident, &found);
      if (!found) {
        if (status != 2 && !HsSkipBlock(lib)) *error = 1;
        return;
      }
      if (owner != lib) {
        vdm_NASLibioSeek(lib->io, position);
        vdm_NASLibScanElemTable2(owner, name, scankind, family, error);
        return;
      }
    }
    first = false;
    vdm_NASElemTableDesc desc{};
    vdm_NASResultRow rows[VDM_NASELEM_MAXROWS]{};
    const int width = ident[9];
    bool readable = valid && lib->frame.numelem > 0 && width >= 1 && width <= kHsMaxWords;
    if (readable && scankind == 17) {
      // The balance rule reads the data record; the walk below reads it
      // again.
      int64_t data = 0;
      vdm_NASLibioTell(lib->io, &data);
      const int ok = vdm_NASLibScanForceBalance(lib, ident, &desc, rows);
      vdm_NASLibioError(lib->io);
      vdm_NASLibioSeek(lib->io, data);
      readable = ok != 0;
    } else if (readable) {
      vdm_NASLibClassifyElemTable(lib, name, ident, family, &desc, rows);
    }
    const int hcls = readable ? HsClass(desc.tableclass) : 0;
    // The element types of the stress and force histories, which the
    // random response tables need.
    std::vector<int>* types = hcls == -11                  ? &lib->forcetypes
                              : hcls == -10 || hcls == -15 ? &lib->stresstypes
                                                           : nullptr;
    if (types && types->empty()) types->assign(size_t(lib->frame.numelem), 0);
    const int approach = ident[0] / 10;
    if (hcls) vdm_NASLibSetSolProp(lib, ident[3], approach, ident[22]);
    // The data record: one entry a step.
    std::vector<int> stepids;
    std::vector<float> firsts;
    const int valuetype = HsValueType(approach >= 0 && approach < 16 ? approach : 0);
    // A ply part's layers are named by its first entry.
    int plyfirst[2] = {0, 0};
    if (hcls == -15 && !HsFirstWords(lib, width, plyfirst)) {
      *error = 1;
      return;
    }
    if (!vdm_NASLibReadStepEntries(lib, hcls != 0, words, width, &stepids, &firsts, &status)) {
      *error = 1;
      return;
    }
    const std::vector<double> stepvalues(firsts.begin(), firsts.end());
    const int nsteps = int(stepvalues.size());
    // Steps counted by a value are numbered from 1.
    if (valuetype)
      for (int k = 0; k < nsteps; ++k) stepids[size_t(k)] = k + 1;
    more = status != 2;
    if (!hcls || nsteps == 0) continue;
    // A new subcase, or a table of another class, closes the group.
    if (g.open && (ident[3] != g.subcase || hcls != g.hcls)) {
      if (!HsDeclare(lib, name, g)) {
        *error = 1;
        return;
      }
      g = HsGroup{};
    }
    if (!g.open) {
      g.open = true;
      g.subcase = ident[3];
      g.hcls = hcls;
      g.approach = approach >= 0 && approach < 16 ? approach : 0;
      g.desc = desc;
      std::memcpy(g.rows, rows, sizeof rows);
      g.nsteps = nsteps;
      g.stepids = stepids;
      g.stepvalues = stepvalues;
      vdm_NASLibGetTitles(lib, ident, g.title, g.subtitle, g.label);
      const int t = ident[2];
      g.interlaminar = hcls == -15 && ((t >= 95 && t <= 98) || t == 232 || t == 233);
    } else if (nsteps > g.nsteps) {
      // The group's datasets hold the steps of its first part only.
      vsy_ErrorReport("vdm_NASLibScanElemTable2", SYS_ERROR_FORMAT,
                      "Element history part has more steps than the first part");
      if (more && !HsSkipBlock(lib)) *error = 1;
      return;
    }
    // The force balance names its element in word 5; every other table
    // the element id times 10 plus the device code in word 4.
    const int elemid = hcls == -12 ? ident[5] : ident[4] / 10;
    int index = 0;
    if (elemid > 0) vis_IdTranIndex(lib->elemidtran2, elemid, &index);
    if (index <= 0 || index > lib->frame.numelem) continue;
    if (types && size_t(index) <= types->size()) (*types)[size_t(index - 1)] = ident[2];
    // A balance element met at each of its grids counts once, a ply
    // element met in each of its ply parts too; each ply part adds its
    // layers to its element's.
    g.parts.push_back(position);
    if (hcls == -15) {
      const auto placed = g.column.emplace(index, int(g.elems.size()));
      if (placed.second) g.layers.emplace_back();
      HsAddLayers(lib, ident, plyfirst, g.layers[size_t(placed.first->second)]);
      if (!placed.second) continue;
    }
    if (hcls == -12 && !g.seen.insert(index).second) continue;
    int nodes = 0;
    vis_ConnectElemNodeSize(lib->frame.connect, index, &nodes);
    g.elems.push_back(index);
    g.totalnodes += nodes;
  }
  if (!HsDeclare(lib, name, g)) *error = 1;
}

}  // extern "C"
