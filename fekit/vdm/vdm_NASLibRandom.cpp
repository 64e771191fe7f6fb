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
#include "vdm/vdm_NASLibElem.h"
#include "vdm/vdm_NASLibio.h"
#include "vis/vis_Connect.h"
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
constexpr int kRdClassNode = -16, kRdClassStress = -17, kRdClassForce = -18;

// The quantity of a part by its table code: a row of the nodal quantity
// table (displacements, applied loads, constraint forces, velocities,
// accelerations) with its root, class -16; or a row of the element result
// table, stresses or strains (class -17, strains by the stress code's
// strain bit) and forces (class -18), when an element history table of the
// file gave the element types their items are named by. 0 for any other
// part.
int RdRow(const vdm_NASLib* lib, int table, int stresscode, int* cls, const char** root)
{
  *cls = kRdClassNode;
  *root = nullptr;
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
    case 4:
      *cls = kRdClassForce;
      return lib->forcetypes.empty() ? 0 : 8;
    case 5:
      *cls = kRdClassStress;
      return lib->stresstypes.empty() ? 0 : (stresscode & 2) ? 5 : 1;
    default:
      return 0;
  }
}

// The maps of an element group: the element-level one, the two shell
// layers' and the four bar and beam points'.
constexpr int kRdMaps = 7;

int RdMapOf(int position)
{
  return position == 0 ? 0 : position < 0 ? -position : 2 + position;
}

// The section marker of a map's datasets.
int RdMarkerOf(int map)
{
  return map == 0 ? 0 : map <= 2 ? -map : map - 2;
}

// A group of consecutive parts of one kind.
struct RdGroup {
  int row = 0, cls = 0, approach = 0, parts = 0;
  const char* root = nullptr;
  int64_t position = 0;
  std::vector<int> ents;  // node or element indices in the order the parts give them
  // Per entity its slots (six per node, or values at each element node):
  // the entity index where a part gave a component; an element group has a
  // map per position.
  std::vector<int> maps[kRdMaps];
  bool used[kRdMaps] = {};
  int lastmap = 0;
  int64_t offset = 0, slots = 0, totalnodes = 0;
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

// One history dataset of the group, linked to its companions and
// component map. false when memory ran out (reported).
bool RdDeclareDataset(vdm_NASLib* lib, const char* name, const RdGroup& g, int marker,
                      const char* index, const char* steplist, const char* valuelist,
                      const char* compname, bool made)
{
  const bool nodal = g.cls == kRdClassNode;
  const int values = nodal ? kRdNodeValues : g.cls == kRdClassForce ? 8 : 6;
  vdm_Dataset* ds = nullptr;
  if (made && index[0] && steplist[0]) {
    int comps[3], ncomp = 0;
    if (nodal) {
      int root = 0;
      vdm_DatasetRootIndex(g.root, &root);
      vdm_DatasetCompIndex(std::strncmp(name, "AUTO", 4) == 0 ? "ATO" : "PSD", &comps[0]);
      vdm_DatasetDefNodeResult(g.nsteps, root, 1, comps, nullptr, 0, 0, 0, lib->nodesys, values,
                               int(g.ents.size()), 1, 0, 0, &ds);
    } else {
      const vdm_NASElemKind& kind = vdm_NASElemResultTable[g.row];
      for (int c = 0; c < kind.ncomp && c < 2; ++c)
        if (kind.comps[c] >= 0) comps[ncomp++] = kind.comps[c];
      vdm_DatasetCompIndex(std::strncmp(name, "AUTO", 4) == 0 ? "ATO" : "PSD", &comps[ncomp++]);
      vdm_DatasetDefElemNodeResult(g.nsteps, kind.root, ncomp, comps, nullptr, 0, 0, 0, 0, 0,
                                   int64_t(values) * g.totalnodes * g.nsteps, values,
                                   int(g.ents.size()), 1, 0, 0, &ds);
    }
  }
  // Without what was made above ds stays null.
  vdm_NASDataLoc* loc = nullptr;
  if (!vdm_NASLibNewLocated(lib, ds, "vdm_NASLibScanRandom", &loc, nullptr)) return false;
  vdm_NASDataLocSet(loc, uint64_t(g.position), g.cls, marker, g.parts, g.nsteps, values, 0);
  vdm_NASDataLocSetTypeIndex(loc, g.row);
  vdm_NASLibSetStepLinks(ds, RdValueType(g.approach), index, steplist, valuelist);
  if (compname[0]) vdm_DatasetAddAttString(ds, "Link.Component", compname);
  vdm_NASLibSetDatasetAtts(ds, g.title, g.subtitle, g.label, 0, 0, g.row == 5 && !nodal ? 2 : 0,
                           name);
  vdm_NASLibAddDataset(lib, loc, ds);
  return true;
}

// The group's companions and history datasets: one for nodes and forces,
// for stresses one per position the parts gave (the element level, each
// layer, each bar or beam point). false when memory ran out (reported).
bool RdDeclare(vdm_NASLib* lib, const char* name, const RdGroup& g)
{
  if (g.ents.empty() || g.entries == 0 || g.nsteps <= 0) return true;
  const bool nodal = g.cls == kRdClassNode;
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
  const int entclass = nodal ? 1 : 4;
  if (made) {
    vis_IdTranSetEntType(ids, entclass, 0);
    for (int n : g.ents) vis_IdTranAddId(ids, n);
    vdm_LibraryDefIndex(lib->library, lib->companions[0], entclass, &lib->companioncount[0], ids,
                        index);
    for (int s = 1; s <= g.nsteps; ++s) vsy_IntVecAppend(steps, s);
    vdm_LibraryDefHistStep(lib->library, lib->companions[1], &lib->companioncount[1], steps,
                           steplist);
    if (valuetype) {
      for (double v : g.stepvalues) vsy_DblVecAppend(values, v);
      vdm_LibraryDefHistory(lib->library, lib->companions[2], valuetype, &lib->companioncount[2],
                            values, valuelist);
    }
    // One map for all the datasets: the one the last part used.
    const std::vector<int>& slots = g.maps[g.lastmap];
    for (int v : slots) vsy_IntVecAppend(map, v);
    const int per = nodal ? kRdNodeValues : g.cls == kRdClassForce ? 8 : 6;
    vdm_LibraryDefComp(lib->library, lib->compmaps, nodal ? 1 : 0, nodal ? 0 : 1,
                       int64_t(slots.size()), per, int(g.ents.size()), index, &lib->compmapcount,
                       map, compname);
  }
  vis_IdTranEnd(ids);
  vsy_IntVecEnd(steps);
  vsy_DblVecEnd(values);
  vsy_IntVecEnd(map);
  vdm_NASLibSyncNumDatasets(lib);
  if (g.cls != kRdClassStress)
    return RdDeclareDataset(lib, name, g, 0, index, steplist, valuelist, compname, made);
  for (int m = 0; m < kRdMaps; ++m)
    if (g.used[m] &&
        !RdDeclareDataset(lib, name, g, RdMarkerOf(m), index, steplist, valuelist, compname, made))
      return false;
  return true;
}

// Adds an element part to the group: its entity (a new one takes its slots
// in every map) and the component its item code names, in the map of its
// position.
void RdAddElemPart(vdm_NASLib* lib, RdGroup& g, int index, int item)
{
  int nodes = 0, feature = 0;
  vis_ConnectElemNodeSize(lib->frame.connect, index, &nodes);
  vis_ConnectElemAssoc(lib->frame.connect, VIS_FEATYPE, 1, &index, &feature);
  const bool stress = g.cls == kRdClassStress;
  const int values = stress ? 6 : 8;
  int position = 0, nodepos = 0, component = 0;
  if (stress)
    vdm_NASLibStressItem(lib, lib->stresstypes[size_t(index - 1)], 0, item, &position, &nodepos,
                         &component);
  else
    vdm_NASLibForceItem(lib, lib->forcetypes[size_t(index - 1)], item, &nodepos, &component);
  // Layers are a shell's, points a bar's or beam's; other elements keep
  // their values at element level.
  if (position < 0 && feature != 2) position = 0;
  if (position > 0 && feature != 4) position = 0;
  const int m = stress ? RdMapOf(position) : 0;
  if (g.ents.empty() || g.ents.back() != index) {
    g.ents.push_back(index);
    g.offset += g.slots;
    g.slots = int64_t(values) * nodes;
    g.totalnodes += nodes;
    for (std::vector<int>& map : g.maps) map.resize(size_t(g.offset + g.slots), 0);
  }
  g.used[m] = true;
  g.lastmap = m;
  if (component < 1 || component > values || nodepos > nodes) return;
  ++g.entries;
  for (int n = nodepos ? nodepos : 1; n <= (nodepos ? nodepos : nodes); ++n)
    g.maps[m][size_t(g.offset + int64_t(n - 1) * values + component - 1)] = index;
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
    int cls = 0;
    const int row = count == kRdIdentWords ? RdRow(lib, ident[1] % 100, ident[10], &cls, &root) : 0;
    const int width = ident[9];
    const int approach = ident[0] / 10;
    const bool nodal = cls == kRdClassNode;
    const bool readable = row > 0 && width >= 2 && width <= kRdEntryWords && approach >= 0 &&
                          approach < 16 &&
                          (nodal ? lib->frame.numnode > 0 : lib->frame.numelem > 0);
    // A part of another kind ends the group.
    if (!readable || row != g.row || cls != g.cls) {
      if (!RdDeclare(lib, name, g)) {
        *error = 1;
        return;
      }
      g = RdGroup{};
      if (readable) {
        g.row = row;
        g.cls = cls;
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
      vis_IdTranIndex(nodal ? lib->nodeidtran : lib->elemidtran2, ident[4] / 10, &index);
      if (nodal && index > 0) {
        const int component = ident[5] - 2;
        if (g.ents.empty() || g.ents.back() != index) {
          g.ents.push_back(index);
          g.maps[0].resize(g.maps[0].size() + kRdNodeValues, 0);
        }
        if (component >= 1 && component <= kRdNodeValues) {
          g.maps[0][g.maps[0].size() - kRdNodeValues + size_t(component - 1)] = index;
          ++g.entries;
        }
      } else if (!nodal && index > 0 && index <= lib->frame.numelem) {
        RdAddElemPart(lib, g, index, ident[5]);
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

// Each part's entity opens a block of its steps (the parts of one entity
// share it), each step count values a node (or six a node for nodes):
// step j of a node's item code c goes to j * count + c - 3; an element
// part's item names its node (0 every node) and component, and a stress
// part is read only by the dataset of its position.
void vdm_NASLibReadRandom(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, float* data)
{
  uint64_t position = 0;
  int kind = 0, section = 0, parts = 0, nsteps = 0, count = 0, cplx = 0;
  vdm_NASDataLocGet(loc, &position, &kind, &section, &parts, &nsteps, &count, &cplx);
  const bool nodal = kind == kRdClassNode;
  if ((!nodal && kind != kRdClassStress && kind != kRdClassForce) || count <= 0 || count > 8 ||
      nsteps <= 0)
    return;
  const std::vector<int>& types = kind == kRdClassForce ? lib->forcetypes : lib->stresstypes;
  if (!nodal && types.size() != size_t(lib->frame.numelem)) return;
  vdm_NASLibioSeek(lib->io, int64_t(position));
  int ident[kRdIdentWords];
  int words[kRdEntryWords];
  float values[kRdEntryWords];
  int64_t block = -1, span = 0;
  int lastindex = 0;
  for (int p = 0; p < parts; ++p) {
    int n = 0, status = 0, err = 0;
    vdm_NASLibioRead(lib->io, ident, kRdIdentWords, 1, &n, &status, &err);
    if (err || status == 2 || n != kRdIdentWords) return;
    const int width = ident[9];
    if (width < 2 || width > kRdEntryWords) return;
    int index = 0;
    vis_IdTranIndex(nodal ? lib->nodeidtran : lib->elemidtran2, ident[4] / 10, &index);
    if (!nodal && index > lib->frame.numelem) index = 0;
    int nodes = 1;
    if (!nodal && index > 0) vis_ConnectElemNodeSize(lib->frame.connect, index, &nodes);
    if (index > 0 && index != lastindex) {
      block = block < 0 ? 0 : block + span;
      span = int64_t(nsteps) * nodes * count;
      lastindex = index;
    }
    // The node (0 every node) and the component of the part's item.
    int nodepos = 1, component = ident[5] - 2;
    if (!nodal && index > 0) {
      int at = 0;
      if (kind == kRdClassStress)
        vdm_NASLibStressItem(lib, types[size_t(index - 1)], 0, ident[5], &at, &nodepos, &component);
      else
        vdm_NASLibForceItem(lib, types[size_t(index - 1)], ident[5], &nodepos, &component);
      int feature = 0;
      vis_ConnectElemAssoc(lib->frame.connect, VIS_FEATYPE, 1, &index, &feature);
      if ((at < 0 && feature != 2) || (at > 0 && feature != 4)) at = 0;
      if (kind == kRdClassStress && at != section) component = 0;
    }
    const bool used =
        index > 0 && component >= 1 && component <= count && nodepos >= 0 && nodepos <= nodes;
    for (int step = 0;; ++step) {
      vdm_NASLibioRead(lib->io, words, width, 0, &n, &status, &err);
      if (err) return;
      if (n == width && used && step < nsteps) {
        vdm_NASLibioGetFloats(lib->io, 0, 2, values);
        const int64_t base = block + int64_t(step) * nodes * count + component - 1;
        for (int q = nodepos ? nodepos : 1; q <= (nodepos ? nodepos : nodes); ++q) {
          const int64_t at = base + int64_t(q - 1) * count;
          if (at >= 0 && at < lrec) data[at] = values[1];
        }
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
