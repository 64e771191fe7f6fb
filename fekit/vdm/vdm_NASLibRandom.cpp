// The random response blocks (autocorrelation and power spectral density
// functions): one part per output item, a node or element and an item code
// naming its component, with the function over its steps. Consecutive parts
// of one quantity kind become one history dataset over their entities, with
// a component map that tells which components the parts gave.
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetCompanion.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_LibraryUtil.h"
#include "vdm/vdm_NASDataLoc.h"
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASLibio.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_DblVec.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_IntVec.h"

#include <cstring>
#include <vector>

namespace {

constexpr int kRdIdentWords = 146;
constexpr int kRdEntryWords = 64;
constexpr int kRdNodeValues = 6;
constexpr int kRdClassNode = -16;

// The node kinds of the table codes: rows of the nodal quantity table
// (displacements, applied loads, constraint forces, velocities,
// accelerations) and their roots. Element parts (table codes 4 and 5) need
// the element types that an element history table of the file gave; none
// is kept, so they are passed over.
int RdNodeRow(int table, const char** root)
{
  switch (table) {
    case 1:
      *root = "D";
      return 1;
    case 2:
      *root = "XF";
      return 2;
    case 3:
      *root = "R";
      return 3;
    case 10:
      *root = "V";
      return 5;
    case 11:
      *root = "A";
      return 6;
    default:
      *root = nullptr;
      return 0;
  }
}

// A group of consecutive parts of one kind.
struct RdGroup {
  int row = 0, approach = 0, parts = 0;
  const char* root = nullptr;
  int64_t position = 0;
  std::vector<int> nodes;  // node indices in the order the parts give them
  std::vector<int> map;    // per node six slots: the node index where a component was given
  std::vector<double> stepvalues;
  int nsteps = 0, entries = 0;
  char title[129] = "", subtitle[129] = "", label[129] = "";
};

int RdValueType(int approach)
{
  int idword = 0, atttype = 0, valueword = 0;
  vdm_NASLibApproach(approach, &idword, &atttype, &valueword);
  return atttype >= 1 && atttype <= 3 ? atttype : 0;
}

// The group's companions and history dataset; false when memory ran out
// (reported).
bool RdDeclare(vdm_NASLib* lib, const char* name, const RdGroup& g)
{
  if (g.nodes.empty() || g.entries == 0 || g.nsteps <= 0) return true;
  for (vsy_Dictionary*& d : lib->companions)
    if (!d) d = vsy_DictionaryBegin();
  if (!lib->compmaps) lib->compmaps = vsy_DictionaryBegin();
  vis_IdTran* ids = vis_IdTranBegin();
  vsy_IntVec* steps = vsy_IntVecBegin();
  vsy_DblVec* values = vsy_DblVecBegin();
  vsy_IntVec* map = vsy_IntVecBegin();
  char index[256] = "", steplist[256] = "", valuelist[256] = "", compname[256] = "";
  const bool made = ids && steps && values && map && lib->compmaps && lib->companions[0] &&
                    lib->companions[1] && lib->companions[2];
  const int valuetype = RdValueType(g.approach);
  if (made) {
    vis_IdTranSetEntType(ids, 1, 0);
    for (int n : g.nodes) vis_IdTranAddId(ids, n);
    vdm_LibraryDefIndex(lib->library, lib->companions[0], 1, &lib->companioncount[0], ids, index);
    for (int s = 1; s <= g.nsteps; ++s) vsy_IntVecAppend(steps, s);
    vdm_LibraryDefHistStep(lib->library, lib->companions[1], &lib->companioncount[1], steps,
                           steplist);
    if (valuetype) {
      for (double v : g.stepvalues) vsy_DblVecAppend(values, v);
      vdm_LibraryDefHistory(lib->library, lib->companions[2], valuetype, &lib->companioncount[2],
                            values, valuelist);
    }
    for (int v : g.map) vsy_IntVecAppend(map, v);
    vdm_LibraryDefComp(lib->library, lib->compmaps, 1, 0, int64_t(g.map.size()), kRdNodeValues,
                       int(g.nodes.size()), index, &lib->compmapcount, map, compname);
  }
  vis_IdTranEnd(ids);
  vsy_IntVecEnd(steps);
  vsy_DblVecEnd(values);
  vsy_IntVecEnd(map);
  vdm_NASLibSyncNumDatasets(lib);
  vdm_Dataset* ds = nullptr;
  if (made && index[0] && steplist[0]) {
    int root = 0, comps[1];
    vdm_DatasetRootIndex(g.root, &root);
    vdm_DatasetCompIndex(std::strncmp(name, "AUTO", 4) == 0 ? "ATO" : "PSD", &comps[0]);
    const int cidlink = lib->nodesys;
    vdm_DatasetDefNodeResult(g.nsteps, root, 1, comps, nullptr, 0, 0, 0, cidlink, kRdNodeValues,
                             int(g.nodes.size()), 1, 0, 0, &ds);
  }
  // Without what was made above ds stays null.
  vdm_NASDataLoc* loc = nullptr;
  if (!vdm_NASLibNewLocated(lib, ds, "vdm_NASLibScanRandom", &loc, nullptr)) return false;
  vdm_NASDataLocSet(loc, uint64_t(g.position), kRdClassNode, 0, g.parts, g.nsteps, kRdNodeValues,
                    0);
  vdm_NASDataLocSetTypeIndex(loc, g.row);
  vdm_NASLibSetStepLinks(ds, valuetype, index, steplist, valuelist);
  if (compname[0]) vdm_DatasetAddAttString(ds, "Link.Component", compname);
  vdm_NASLibSetDatasetAtts(ds, g.title, g.subtitle, g.label, 0, 0, 0, name);
  vdm_NASLibAddDataset(lib, loc, ds);
  return true;
}

}  // namespace

extern "C" {

void vdm_NASLibScanRandom(vdm_NASLib* lib, const char* name, int* error)
{
  *error = 0;
  RdGroup g;
  int ident[kRdIdentWords];
  int words[kRdEntryWords];
  for (bool more = true; more;) {
    int64_t position = 0;
    int count = 0, status = 0;
    const int got = vdm_NASLibReadIdentRecord(lib, &position, ident, &count, &status);
    if (got < 0) {
      *error = 1;
      return;
    }
    if (got == 0) break;
    const char* root = nullptr;
    const int row = count == kRdIdentWords ? RdNodeRow(ident[1] % 100, &root) : 0;
    const int width = ident[9];
    const int approach = ident[0] / 10;
    const bool readable = row > 0 && width >= 2 && width <= kRdEntryWords && approach >= 0 &&
                          approach < 16 && lib->frame.numnode > 0;
    // A part of another kind ends the group.
    if (!readable || row != g.row) {
      if (!RdDeclare(lib, name, g)) {
        *error = 1;
        return;
      }
      g = RdGroup{};
      if (readable) {
        g.row = row;
        g.root = root;
        g.approach = approach;
        g.position = position;
        vdm_NASLibGetTitles(lib, ident, g.title, g.subtitle, g.label);
      }
    }
    // The data record: one entry a step, its step value first; the steps
    // come from the group's first part.
    const bool first = readable && g.parts == 0;
    if (readable) {
      ++g.parts;
      int index = 0;
      vis_IdTranIndex(lib->nodeidtran, ident[4] / 10, &index);
      const int component = ident[5] - 2;
      if (index > 0) {
        if (g.nodes.empty() || g.nodes.back() != index) {
          g.nodes.push_back(index);
          g.map.resize(g.map.size() + kRdNodeValues, 0);
        }
        if (component >= 1 && component <= kRdNodeValues) {
          g.map[g.map.size() - kRdNodeValues + size_t(component - 1)] = index;
          ++g.entries;
        }
      }
    }
    std::vector<float> firsts;
    if (!vdm_NASLibReadStepEntries(lib, readable, words, width, nullptr, first ? &firsts : nullptr,
                                   &status)) {
      *error = 1;
      return;
    }
    if (first) {
      g.stepvalues.assign(firsts.begin(), firsts.end());
      g.nsteps = int(firsts.size());
    }
    more = status != 2;
  }
  if (!RdDeclare(lib, name, g)) *error = 1;
}

// Each part's entity opens a block of nsteps * count values (the parts of
// one entity share it); step j of item code c goes to j * count + c - 3.
void vdm_NASLibReadRandom(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, float* data)
{
  uint64_t position = 0;
  int kind = 0, section = 0, parts = 0, nsteps = 0, count = 0, cplx = 0;
  vdm_NASDataLocGet(loc, &position, &kind, &section, &parts, &nsteps, &count, &cplx);
  if (kind != kRdClassNode || count <= 0 || count > kRdNodeValues || nsteps <= 0) return;
  vdm_NASLibioSeek(lib->io, int64_t(position));
  int ident[kRdIdentWords];
  int words[kRdEntryWords];
  float values[kRdEntryWords];
  int64_t block = -1;
  int lastindex = 0;
  const int64_t span = int64_t(nsteps) * count;
  for (int p = 0; p < parts; ++p) {
    int n = 0, status = 0, err = 0;
    vdm_NASLibioRead(lib->io, ident, kRdIdentWords, 1, &n, &status, &err);
    if (err || status == 2 || n != kRdIdentWords) return;
    const int width = ident[9];
    if (width < 2 || width > kRdEntryWords) return;
    int index = 0;
    vis_IdTranIndex(lib->nodeidtran, ident[4] / 10, &index);
    if (index > 0 && index != lastindex) {
      block = block < 0 ? 0 : block + span;
      lastindex = index;
    }
    const int slot = ident[5] - 3;
    for (int step = 0;; ++step) {
      vdm_NASLibioRead(lib->io, words, width, 0, &n, &status, &err);
      if (err) return;
      const int64_t at = block + int64_t(step) * count + slot;
      if (n == width && index > 0 && step < nsteps && slot >= 0 && slot < count && at < lrec) {
        vdm_NASLibioGetFloats(lib->io, 0, 2, values);
        data[at] = values[1];
      }
      if (status != 0) break;
    }
    if (status == 2) return;
  }
}

void vdm_NASLibClearCompMaps(vdm_NASLib* lib)
{
  if (!lib->compmaps) return;
  vsy_DictionaryForEach(lib->compmaps, [](void* v) { vsy_IntVecEnd(static_cast<vsy_IntVec*>(v)); });
  vsy_DictionaryClear(lib->compmaps);
  lib->compmapcount = 0;
}

int vdm_NASLibReadCompMap(vdm_NASLib* lib, vdm_Dataset* ds, int64_t lrec, int* data)
{
  auto* v = static_cast<vsy_IntVec*>(vdm_NASLibDictionaryEntry(lib->compmaps, ds));
  if (!v) return 0;
  // The vectors count from 1.
  for (int64_t k = 0; k < lrec; ++k) vsy_IntVecGet(v, int(k + 1), data + k);
  return 1;
}

}  // extern "C"
