// The constraint, load and dynamics blocks of an OUTPUT2 file, and the
// model tables they and the property, material and case readers fill: each
// record is read whole (vdm_NASLibReadRecord) and walked by index, so no
// list word is taken past the record's end.
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_CaseData.h"
#include "vdm/vdm_ModelDataset.h"
#include "vdm/vdm_ModelTables.h"
#include "vdm/vdm_NASElemTable.h"
#include "vdm/vdm_NASFil.h"
#include "vdm/vdm_NASFilDeferred.h"
#include "vdm/vdm_NASFilMesh.h"
#include "vdm/vdm_NASFilProp.h"
#include "vdm/vdm_NASFilPropGen.h"
#include "vdm/vdm_NASLibModel_p.h"
#include "vdm/vdm_PropData.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_GProp.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_LCase.h"
#include "vis/vis_MCase.h"
#include "vis/vis_MProp.h"
#include "vis/vis_RCase.h"
#include "vis/vis_SProp.h"
#include "vis/vis_Units.h"
#include "vsy/vsy_Concat.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Largest word still taken for an id. The bits of an ordinary real lie above it (1.0 in single
// precision reads as 1065353216), which is how the walks below tell a stray real from an id.
constexpr int kModelMaxId = 499999999;
constexpr int kLoadForce = 1;
constexpr int kLoadMoment = 2;
// An index into vdm_NASElemTable, not a record code, so it has to move with its row if that table
// is reordered.
constexpr int kBearingRow = 107;

// Ends the objects first and the table after them, because the table is the only way to reach
// them. A null table is accepted; the caller's own pointer is left as it was and has to be cleared
// there.
void ModelEndEach(vsy_HashTable* t, void (*end)(void*))
{
  if (!t) return;
  vsy_HashTableForEach(t, end);
  vsy_HashTableEnd(t);
}

// This and the next four functions give the typed end calls the void pointer signature that
// ModelEndEach passes to the hash table.
void ModelEndRCase(void* p)
{
  vis_RCaseEnd(static_cast<vis_RCase*>(p));
}
void ModelEndMCase(void* p)
{
  vis_MCaseEnd(static_cast<vis_MCase*>(p));
}
void ModelEndLCase(void* p)
{
  vis_LCaseEnd(static_cast<vis_LCase*>(p));
}
void ModelEndMProp(void* p)
{
  vis_MPropEnd(static_cast<vis_MProp*>(p));
}
void ModelEndIdTran(void* p)
{
  vis_IdTranEnd(static_cast<vis_IdTran*>(p));
}

void ModelEndProps(vdm_NASLib* lib)
{
  // The properties are cleared while both tables still exist, since the call walks them; ending
  // either table first would leave it nothing to work on. Resetting propsresolved lets the next
  // model resolve its properties again.
  vdm_NASFil_ClearProps(lib->propdict, lib->eprops);
  vsy_HashTableEnd(lib->eprops);
  vsy_DictionaryEnd(lib->propdict);
  vsy_DictionaryEnd(lib->propvalues);
  lib->eprops = nullptr;
  lib->propdict = lib->propvalues = nullptr;
  lib->propsresolved = 0;
}

// The ids of a hash table in ascending order.
std::vector<int> ModelKeys(vsy_HashTable* t)
{
  std::vector<int> keys;
  if (!t) return keys;
  int key = 0;
  void* data = nullptr;
  vsy_HashTableInitIter(t);
  // The iteration signals its end by null data, so only entries with an object behind them are
  // expected in these tables.
  for (vsy_HashTableNextIter(t, &key, &data); data; vsy_HashTableNextIter(t, &key, &data))
    keys.push_back(key);
  // Sorting makes the order in which the cases are declared independent of the order in which the
  // hash table yields them.
  std::sort(keys.begin(), keys.end());
  return keys;
}

bool ModelHasMesh(const vdm_NASLib* lib)
{
  return lib->frame.numnode > 0 && lib->frame.numelem > 0;
}

bool ModelBadId(int id)
{
  return id < 1 || id > kModelMaxId;
}

}  // namespace

// Finds the restraint case of an id or makes it, table included, on first use. The table owns the
// case, so callers must not end it; vdm_NASLibFreeModelData does. Null means that the table or the
// case could not be made.
vis_RCase* vdm_NASLibRCase(vdm_NASLib* lib, int id)
{
  if (!lib->rcases && !(lib->rcases = vsy_HashTableBegin())) return nullptr;
  void* data = nullptr;
  vsy_HashTableLookup(lib->rcases, id, &data);
  if (data) return static_cast<vis_RCase*>(data);
  vis_RCase* rc = vis_RCaseBegin();
  if (!rc) return nullptr;
  vis_RCaseSetId(rc, id);
  vsy_HashTableInsert(lib->rcases, id, rc);
  return rc;
}

namespace {

vis_RCase* ModelRCase(vdm_NASLib* lib, int id)
{
  return vdm_NASLibRCase(lib, id);
}

// The bit of slot 3 is tested first, so a word with both bits set, 0x60000000, goes to slot 3. A
// word with neither goes to slot 0. The slots are filled on demand and ended with the model data.
vis_RCase* ModelUSet(vdm_NASLib* lib, int bits)
{
  const int slot = (bits & 0x20000000) ? 3 : (bits & 0x40000000) ? 2 : 0;
  if (!lib->usets[slot]) lib->usets[slot] = vis_RCaseBegin();
  return lib->usets[slot];
}

vis_MCase* ModelMCase(vdm_NASLib* lib, int id)
{
  if (!lib->mcases && !(lib->mcases = vsy_HashTableBegin())) return nullptr;
  void* data = nullptr;
  vsy_HashTableLookup(lib->mcases, id, &data);
  if (data) return static_cast<vis_MCase*>(data);
  vis_MCase* mc = vis_MCaseBegin();
  if (!mc) return nullptr;
  vis_MCaseSetId(mc, id);
  vsy_HashTableInsert(lib->mcases, id, mc);
  return mc;
}

}  // namespace

// The grid object is attached only when the case is created; later calls for the same id return
// the existing case untouched. lib->gridfun therefore has to be in place before the first load is
// read.
vis_LCase* vdm_NASLibLCase(vdm_NASLib* lib, int id)
{
  if (!lib->lcases && !(lib->lcases = vsy_HashTableBegin())) return nullptr;
  void* data = nullptr;
  vsy_HashTableLookup(lib->lcases, id, &data);
  if (data) return static_cast<vis_LCase*>(data);
  vis_LCase* lc = vis_LCaseBegin();
  if (!lc) return nullptr;
  vis_LCaseSetObject(lc, VIS_GRIDFUN, lib->gridfun);
  vis_LCaseSetId(lc, id);
  vsy_HashTableInsert(lib->lcases, id, lc);
  return lc;
}

namespace {

vis_LCase* ModelLCase(vdm_NASLib* lib, int id)
{
  return vdm_NASLibLCase(lib, id);
}

// The entry length of a record: the header's, else the default (one word
// more for each real of a double-precision record of a 4-byte file).
int ModelEntryWords(const vdm_NASLib* lib, const vdm_NASLibRecord& rec, int words, int reals)
{
  if (rec.length > 0) return rec.length;
  // For a load entry of 7 words with 4 reals this gives 11 in a double-precision record of a
  // 4-byte file, and 7 otherwise. A length from the header already counts the wider reals and is
  // used unchanged.
  return words + (rec.precision == 2 && !lib->word64 ? reals : 0);
}

// SPC and SPCD: (set, node, components, value), one word more from the
// first entry followed by a word that is no node id on.
void ModelSPC(vdm_NASLib* lib, const vdm_NASLibRecord& rec)
{
  int len = ModelEntryWords(lib, rec, 4, 1);
  bool extra = false;
  const int n = rec.Size();
  for (int p = 0; p + len <= n;) {
    const int set = rec.I(p), node = rec.I(p + 1), comps = rec.I(p + 2);
    const double value = rec.Real(lib, p + 3);
    p += len;
    // After an entry the next word should be a set id. If it cannot be an id, it is the extra word
    // of the entry just read: it is stepped over here, and the longer len covers it for the
    // remaining entries. With len 4 the second entry then starts at word 5, the third at word 10.
    if (!extra && p < n && ModelBadId(rec.I(p))) {
      extra = true;
      ++len;
      ++p;
    }
    // The entry is dropped only after p has moved on, so a bad set id does not put the following
    // entries out of step.
    if (set < 1) continue;
    vis_RCase* rc = ModelRCase(lib, set);
    if (!rc) return;
    // Records of type 256 keep kind 2 even for a value of zero, which an ordinary entry of value
    // zero would lose by falling to kind 1.
    const int kind = rec.type == 256 || value != 0.0 ? 2 : 1;
    vdm_NASFil_SetSPC(lib->nodeidtran, lib->analysis, node, comps, kind, value, rc);
  }
}

// SPC1 and USET1: (set or bits, components, range flag), then the range
// or the node ids up to -1.
void ModelSPC1(vdm_NASLib* lib, const vdm_NASLibRecord& rec, bool uset)
{
  const int n = rec.Size();
  for (int p = 0; p + 3 <= n;) {
    const int set = rec.I(p), comps = rec.I(p + 1), range = rec.I(p + 2);
    p += 3;
    // With a set id below 1 the case stays null, but the range or list behind it is still walked,
    // because the next entry can only be found from its end.
    vis_RCase* rc = uset ? ModelUSet(lib, set) : set >= 1 ? ModelRCase(lib, set) : nullptr;
    if (range) {
      const int first = rec.I(p), last = rec.I(p + 1);
      p += 2;
      if (rc && first >= 1 && last >= first) {
        // A range wider than the model walks the nodes instead of the ids,
        // so a damaged bound costs no more than the model.
        if (int64_t(last) - first < lib->frame.numnode) {
          // The counter is 64 bits wide so that a range ending at the largest int still
          // terminates. A range from 1 to 10 in a model of 100 nodes takes this path, as 9 is less
          // than 100.
          for (int64_t id = first; id <= last; ++id)
            vdm_NASFil_SetSPC(lib->nodeidtran, lib->analysis, int(id), comps, 1, 0.0, rc);
        } else {
          // Goes over the internal node numbers, which start at 1, and keeps those whose user id
          // falls inside the bounds; the outcome is the same as trying each id of the range.
          for (int i = 1; i <= lib->frame.numnode; ++i) {
            int id = 0;
            vis_IdTranGetId(lib->nodeidtran, i, &id);
            if (id >= first && id <= last)
              vdm_NASFil_SetSPC(lib->nodeidtran, lib->analysis, id, comps, 1, 0.0, rc);
          }
        }
      }
    } else {
      for (; p < n && rec.I(p) != -1; ++p)
        if (rc) vdm_NASFil_SetSPC(lib->nodeidtran, lib->analysis, rec.I(p), comps, 1, 0.0, rc);
      // Steps over the closing -1. If the record ended without one, p merely passes n and the
      // outer loop stops.
      ++p;
    }
  }
}

// SPCADD: the listed cases that exist go into the case of the set id.
void ModelSPCADD(vdm_NASLib* lib, const vdm_NASLibRecord& rec)
{
  const int n = rec.Size();
  for (int p = 0; p < n;) {
    const int set = rec.I(p++);
    vis_RCase* target = set >= 1 ? ModelRCase(lib, set) : nullptr;
    for (; p < n && rec.I(p) != -1; ++p) {
      void* source = nullptr;
      // A plain lookup, unlike the target's, so a listed id without a case creates none. Only
      // cases already filled when this record is reached are combined.
      if (lib->rcases) vsy_HashTableLookup(lib->rcases, rec.I(p), &source);
      // The comparison with the target keeps a set that lists its own id from being added to
      // itself while it is being read.
      if (target && source && source != target)
        vis_RCaseAdd(target, static_cast<vis_RCase*>(source));
    }
    ++p;
  }
}

// MPC: set id, then (node, component, coefficient) up to (-1, -1, -1); a
// node id that cannot be one abandons the rest of the record.
void ModelMPC(vdm_NASLib* lib, const vdm_NASLibRecord& rec)
{
  const int n = rec.Size();
  // A term takes three words, or four when its coefficient is a double in a 4-byte file. The
  // closing mark has the same width, so one step serves for both.
  const int step = 2 + (rec.precision == 2 && !lib->word64 ? 2 : 1);
  for (int p = 0; p < n;) {
    const int set = rec.I(p++);
    std::vector<int> nodes, tags;
    std::vector<double> coefs;
    while (p < n && rec.I(p) != -1) {
      const int node = rec.I(p);
      // Such a word means the walk has lost the term boundaries, so no later set id in the record
      // could be told from a term either. Equations stored before this point are kept.
      if (ModelBadId(node)) return;
      const int comp = rec.I(p + 1);
      nodes.push_back(vdm_NASLibNodeIndex(lib, node));
      // Component 0, as a point with a single freedom has, is stored as tag 1.
      tags.push_back(comp == 0 ? 1 : comp);
      coefs.push_back(rec.Real(lib, p + 2));
      p += step;
    }
    p += step;  // the closing (-1, -1, -1)
    // Tested only after the terms have been walked, so p already stands at the next set id. Once a
    // GEOM4 block has been read to its end, geom4done keeps a further one from appending the same
    // equations again.
    if (set < 1 || nodes.empty() || !ModelHasMesh(lib) || lib->geom4done) continue;
    // One unknown node drops the whole equation: leaving out just its term would impose a
    // different constraint on the remaining nodes.
    bool known = true;
    for (int node : nodes) known = known && node > 0;
    if (!known) continue;
    vis_MCase* mc = ModelMCase(lib, set);
    if (!mc) return;
    int maxindex = 0, maxterms = 0, maxrhs = 0;
    vis_MCaseInq(mc, &maxindex, &maxterms, &maxrhs);
    // The index after the highest one in use appends the equation, so several equations of one set
    // live side by side in its case. The right-hand side is zero.
    vis_MCaseSetMPCdv(mc, maxindex + 1, int(nodes.size()), nodes.data(), tags.data(), coefs.data(),
                      0.0);
  }
}

// SUPORT (node, components) into case 0; USET (bits, node, components)
// into its user-set slot.
void ModelSUPORT(vdm_NASLib* lib, const vdm_NASLibRecord& rec, bool uset)
{
  const int len = rec.length > 0 ? rec.length : uset ? 3 : 2;
  for (int p = 0; p + len <= rec.Size(); p += len) {
    // The SPC readers above refuse set ids below 1, so none of them writes into case 0 and the
    // supports stay apart from the numbered sets.
    vis_RCase* rc = uset ? ModelUSet(lib, rec.I(p)) : ModelRCase(lib, 0);
    const int at = uset ? p + 1 : p;
    if (rc) vdm_NASFil_SetSPC(lib->nodeidtran, lib->analysis, rec.I(at), rec.I(at + 1), 1, 0.0, rc);
  }
}

// The NX axis record: the axis point and direction of the model, from a
// coordinate system of the model when one is named and resolves.
void ModelAxis(vdm_NASLib* lib, const vdm_NASLibRecord& rec)
{
  if (rec.Size() < 1) return;
  // The origin and the z direction serve for system 0, for a system the model lacks and for one
  // that does not resolve. Only an id of -1 leaves the two properties unset.
  double point[3] = {0.0, 0.0, 0.0}, dir[3] = {0.0, 0.0, 1.0};
  const int cid = rec.I(0);
  if (cid == -1) return;
  void* data = nullptr;
  if (cid != 0 && lib->csys) vsy_HashTableLookup(lib->csys, cid, &data);
  if (data) {
    auto* cs = static_cast<vis_CoordSys*>(data);
    int flag = 0;
    vis_CoordSysResolve(cs, &flag);
    if (flag) {
      float o[3], axes[9];
      vis_CoordSysGetOriginTriad(cs, o, axes);
      // The triad holds three axes of three values each, so elements 6 to 8 are the third axis of
      // the system.
      for (int k = 0; k < 3; ++k) point[k] = o[k], dir[k] = axes[6 + k];
    }
  }
  vis_GPropSetValuedv(lib->gprop, 11, point);
  vis_GPropSetValuedv(lib->gprop, 12, dir);
}

// The node user ids of one rigid element starting at word p of the record,
// and the word after it; false when the record ended inside it.
bool ModelRigidNodes(const vdm_NASLibRecord& rec, int code, const vdm_NASElemRow& row, int p,
                     std::vector<int>* nodes, int* next, const char** why)
{
  // A default reason for the forms that just return false; the RBE3 reader replaces it with a more
  // exact one.
  if (why) *why = "the record ends inside the entry";
  const int n = rec.Size();
  nodes->clear();
  switch (code) {
    case 291:    // RROD
    case 292:    // RBAR
    case 293:    // RTRPLT
    case 255: {  // RJOINT
      if (p + row.words > n) return false;
      const int count = code == 293 ? 3 : 2;
      for (int k = 0; k < count; ++k) nodes->push_back(rec.I(p + 1 + k));
      *next = p + row.words;
      return true;
    }
    case 561: {  // RWELD
      if (p + row.words > n) return false;
      nodes->push_back(rec.I(p + 1));
      // Up to eight further nodes stand in words 3 to 10, and the first zero ends them early. The
      // entry still has its fixed length, so next does not depend on how many were found.
      for (int k = 3; k <= 10 && rec.I(p + k) != 0; ++k) nodes->push_back(rec.I(p + k));
      *next = p + row.words;
      return true;
    }
    case 294: {  // RBE1: (node, components) pairs, -2 before the dependent ones
      // Both groups of nodes are collected. The words 7, 10, 123, -2, 20, 456, -1 give nodes 10
      // and 20, and next is the word after the -1.
      int q = p + 1;
      while (q < n && rec.I(q) != -1) {
        if (rec.I(q) == -2) {
          ++q;
          continue;
        }
        nodes->push_back(rec.I(q));
        q += 2;
      }
      *next = q + 1;
      // Reaching the end of the record without the -1 means that the entry is cut short, and it is
      // refused although nodes were collected.
      return q < n;
    }
    case 295: {  // RBE2: node, components, then nodes; the component code is no node
      if (p + 2 >= n) return false;
      nodes->push_back(rec.I(p + 1));
      int q = p + 3;
      for (; q < n && rec.I(q) != -1; ++q) nodes->push_back(rec.I(q));
      *next = q + 1;
      return q < n;
    }
    case 186: {  // RSPLINE: ratio, node, then (node, components) up to a -1 pair
      if (p + 2 >= n) return false;
      nodes->push_back(rec.I(p + 2));
      int q = p + 3;
      // Moves by pairs, so a component word is never compared with the end mark; the mark is a
      // pair too, hence the step of two after it.
      for (; q < n && rec.I(q) != -1; q += 2) nodes->push_back(rec.I(q));
      *next = q + 2;
      return q < n;
    }
    case 187:     // RBE3: reference node and components, weight groups, -3 ends
    case 6663: {  // the same written in the connectivity block, a word later
      vdm_NASLibRBE3 entry;
      // The only difference between the two forms is the distance from the element id to the
      // reference grid, one word or two.
      if (!vdm_NASLibReadRBE3(rec, p, code == 187 ? 1 : 2, &entry, next, why)) return false;
      nodes->push_back(entry.refgrid);
      for (const vdm_NASLibRBE3::Group& g : entry.groups)
        nodes->insert(nodes->end(), g.grids.begin(), g.grids.end());
      return true;
    }
    case 6664: {  // CRBE1: (node, components) pairs; -3 starts the dependent ones
      int q = p + 1;
      bool dependent = false;
      for (; q < n && rec.I(q) != -1;) {
        const int v = rec.I(q);
        // The marks are single words while grids come in pairs. Pairs after a -3 are still stepped
        // over to find the closing -1, but unlike in RBE1 their nodes are not collected.
        if (v == -2 || v == -3 || v == -4) {
          dependent = dependent || v == -3;
          ++q;
          continue;
        }
        if (!dependent) nodes->push_back(v);
        q += 2;
      }
      *next = q + 1;
      return q < n;
    }
    default:
      return false;
  }
}

}  // namespace

// Gives other readers the same walk by record code, using the first table row with that code. For
// a code without a row it returns false and leaves nodes, next and why as they were.
bool vdm_NASLibRigidNodes(const vdm_NASLibRecord& rec, int code, int p, std::vector<int>* nodes,
                          int* next, const char** why)
{
  int row = -1;
  for (int k = 0; k < VDM_NASELEMTABLE_ROWS && row < 0; ++k)
    if (vdm_NASElemTable[k].code == code) row = k;
  return row >= 0 && ModelRigidNodes(rec, code, vdm_NASElemTable[row], p, nodes, next, why);
}

namespace {

// A component code: digits 1 to 6 (0 for none).
bool ModelComponents(int code)
{
  if (code < 0 || code > 654321) return false;
  // Checks the digits from the last one on: 123 passes, 128 fails at once on its 8, and 0 passes
  // without entering the loop.
  for (; code > 0; code /= 10)
    if (code % 10 > 6) return false;
  return true;
}

}  // namespace

// Reads one entry into its reference grid, weight groups and UM pairs, and is strict so that a
// misread layout is refused rather than turned into wrong nodes. On failure next is untouched and
// out may be partly filled; why has to point to a variable, since the reason is written through
// it.
bool vdm_NASLibReadRBE3(const vdm_NASLibRecord& rec, int p, int refword, vdm_NASLibRBE3* out,
                        int* next, const char** why)
{
  const int n = rec.Size();
  *out = vdm_NASLibRBE3{};
  auto fail = [&](const char* text) {
    *why = text;
    return false;
  };
  if (p + refword + 1 >= n) return fail("the record ends inside the entry");
  out->eid = rec.I(p);
  out->refgrid = rec.I(p + refword);
  out->refcomponents = rec.I(p + refword + 1);
  if (out->eid < 1) return fail("its element id is no id");
  if (out->refgrid < 1) return fail("its reference grid is no grid id");
  if (!ModelComponents(out->refcomponents)) return fail("its reference components are no code");
  int q = p + refword + 2;
  // Traced with refword 1 and the words 7, 100, 123456, 1.0, 123, 1, 2, -1, -3: the loop starts at
  // word 3, takes a group of grids 1 and 2, passes the -1 at word 7 and stops at word 8, so next
  // becomes 9.
  for (;;) {
    if (q >= n) return fail("the record ends before the -3 that ends the entry");
    const int v = rec.I(q);
    if (v == -3) break;
    if (v == -1) {  // the end of a group before another, or a mark before the first
      ++q;
      continue;
    }
    if (v == -2) {  // the UM section: (grid, components) pairs up to -3
      for (++q; q < n && rec.I(q) != -3; q += 2) {
        if (q + 1 >= n) return fail("the record ends inside the UM section");
        if (rec.I(q) < 1 || !ModelComponents(rec.I(q + 1)))
          return fail("its UM section holds a pair that is no grid and components");
        out->um.push_back(rec.I(q));
        out->um.push_back(rec.I(q + 1));
      }
      if (q >= n) return fail("the record ends before the -3 that ends the entry");
      break;
    }
    // A weight group: its weight (a real, never a grid), its components and its grids.
    vdm_NASLibRBE3::Group g;
    g.weight = rec.R(q);
    // A grid id read as a real is far too small to pass: 5 becomes about 7e-45. Writing the test
    // as a negated range also refuses a NaN, for which both comparisons are false.
    if (!(std::fabs(g.weight) >= 1e-30 && std::fabs(g.weight) <= 1e30))
      return fail("a word where a weight belongs is no weight");
    if (q + 1 >= n) return fail("the record ends inside a weight group");
    g.components = rec.I(q + 1);
    if (!ModelComponents(g.components)) return fail("a weight group's components are no code");
    for (q += 2; q < n && rec.I(q) > 0; ++q) g.grids.push_back(rec.I(q));
    if (q >= n) return fail("the record ends inside a weight group");
    // The word that ended the grids is checked but not consumed, so the outer loop sees it again
    // and decides whether another group, the UM section or the end follows.
    const int end = rec.I(q);
    if (end != -1 && end != -2 && end != -3)
      return fail("a weight group holds a word that is no grid id");
    if (g.grids.empty()) return fail("a weight group has no grid");
    out->groups.push_back(std::move(g));
  }
  if (out->groups.empty()) return fail("it has no weight group");
  *next = q + 1;
  return true;
}

// Works on eight characters that need not end in a zero. A name of five letters and three blanks
// gives 5, and one of blanks alone gives 0.
int vdm_NASLibNameLength(const char* name8)
{
  int name = int(strnlen(name8, 8));
  while (name > 0 && name8[name - 1] == ' ') --name;
  return name;
}

void vdm_NASLibWarnRigid(const vdm_NASLib* lib, int code, int entry, int eid, const char* why)
{
  const char* kind = "rigid element";
  char name[9] = "";
  // Looks for the card name of the code; a row without one is passed over, and if none has it the
  // message keeps the general words. Blank padding is cut so the text reads normally.
  for (int k = 0; k < VDM_NASELEMTABLE_ROWS; ++k)
    if (vdm_NASElemTable[k].code == code && vdm_NASElemTable[k].card) {
      std::snprintf(name, sizeof name, "%s", vdm_NASElemTable[k].card);
      for (int c = 7; c >= 0 && (name[c] == ' ' || name[c] == 0); --c) name[c] = 0;
      kind = name;
      break;
    }
  const int block = vdm_NASLibNameLength(lib->blockname);
  char text[320];
  // The block name is printed by its length because it may fill all eight characters without a
  // closing zero. The entry number counts from 1 within the record.
  std::snprintf(text, sizeof text,
                "Block %.*s: the %s record (type %d) cannot be read from its entry %d (element "
                "%d) on, as %s: the entry and those after it in the record are passed over",
                block, lib->blockname, kind, code, entry, eid, why);
  vsy_ErrorReport("vdm_NASLib_OpenOUTPUT2", SYS_ERROR_NONE, text);
}

namespace {

void ModelRigid(vdm_NASLib* lib, const vdm_NASLibRecord& rec, int* failed)
{
  int row = -1;
  for (int k = 0; k < VDM_NASELEMTABLE_ROWS; ++k)
    if (vdm_NASElemTable[k].code == rec.type) {
      row = k;
      break;
    }
  if (row < 0) return;
  const vdm_NASElemRow& r = vdm_NASElemTable[row];
  // Entries of these three types are never followed by trailing words here, so the word after one
  // is always taken as the next element id.
  const bool shifts = rec.type != 255 && rec.type != 186 && rec.type != 561;
  const bool nx = lib->flavour == 7;
  std::vector<int> nodes;
  const int n = rec.Size();
  for (int p = 0, count = 0; p < n; ++count) {
    if (count > 0 && shifts) {
      // Trailing words of the previous entry (an expansion coefficient, and
      // in later solver forms a reference temperature after it) stand where
      // the next element id should be.
      for (int extra = 0; extra < 2 && p < n; ++extra) {
        const int first = rec.I(p);
        // Skips at most two words. A zero or negative word is no id, and a real such as 1.2e-5
        // reads as an integer above the limit. Flavour 7 does not use that limit: with omachpr set
        // it passes over the first word whatever its value.
        if (!(first < 1 || (!nx && first > kModelMaxId) || (nx && lib->omachpr && extra == 0)))
          break;
        ++p;
      }
      if (p >= n) break;
    }
    int next = n;
    const char* why = nullptr;
    // A failed entry has no known end, so the rest of the record is given up with a warning. The
    // block itself goes on with its next record, because failed is not raised.
    if (!ModelRigidNodes(rec, rec.type, r, p, &nodes, &next, &why)) {
      vdm_NASLibWarnRigid(lib, rec.type, count + 1, rec.I(p), why);
      break;
    }
    const int eid = rec.I(p);
    p = next;
    if (lib->geom4done || nodes.empty()) continue;
    int shape = r.shape, maxi = r.maxi;
    // Only these three types keep the shape and node count of their table row. The others take
    // their count from the nodes found, so an entry with one reference and five more nodes is
    // defined with maxi 6.
    if (rec.type != 291 && rec.type != 292 && rec.type != 293) {
      shape = 0;
      maxi = int(nodes.size());
    }
    if (!vdm_NASLibDefElem(lib, row, eid, 0, 0, shape, maxi, 0, 0, nodes.data())) {
      *failed = 1;
      return;
    }
  }
}

// Walks a block record by record; visit(record) may raise failed. 1 when
// the block was read to its end.
template <typename Visit>
int ModelWalk(vdm_NASLib* lib, int withheader, Visit visit)
{
  // One record object is reused for the whole block, so a visitor must copy whatever it wants to
  // keep.
  vdm_NASLibRecord rec;
  for (;;) {
    const int got = vdm_NASLibReadRecord(lib, &rec, withheader);
    if (got < 0) return 0;
    if (got == 0) return 1;
    int failed = 0;
    visit(rec, &failed);
    if (failed) {
      // The rest of the block is passed over even on failure, so that the file stands at a block
      // boundary; after the last record there is nothing left to skip.
      if (!rec.last) vdm_NASLibSkipRest(lib);
      return 0;
    }
    if (rec.last) return 1;
  }
}

// A convection entry puts its heat face on the convection property it names (which carries
// the film material) and names the face's ambient point as the face's reference point: the
// face keeps its own grids as it is drawn. An entry whose face or property the file lacks is
// left out, counted, rather than given one.
void ModelApplyConvection(vdm_NASLib* lib)
{
  int missing = 0, firstid = 0;
  // The list is flat, three ints to an entry: element, convection property and ambient node.
  for (size_t k = 0; k + 3 <= lib->convs.size(); k += 3) {
    const int eid = lib->convs[k], pconid = lib->convs[k + 1], ambient = lib->convs[k + 2];
    int e = 0, feature = 0;
    if (eid > 0) vis_IdTranIndex(lib->elemidtran, eid, &e);
    // The feature stays 0 for an element the mesh lacks, so the test for 14 below also covers that
    // case and the property is not looked up.
    if (e > 0 && e <= lib->frame.numelem)
      vis_ConnectElemAssoc(lib->frame.connect, VIS_FEATYPE, 1, &e, &feature);
    vis_EProp* conv = nullptr;
    if (feature == 14 && pconid > 0 && lib->propdict)
      vdm_NASFil_PropFind(lib->propdict, "PCONV   ", 0, pconid, &conv);
    // The face receives the id that the property object carries, not the pconid of the entry, so
    // the properties have to be resolved first. An id of 0 covers a missing face, a missing
    // property and an unresolved one alike.
    int id = 0;
    if (conv) vis_EPropGetId(conv, &id);
    if (id <= 0) {
      if (missing++ == 0) firstid = eid;
      continue;
    }
    vis_ConnectSetElemAssoc(lib->frame.connect, VIS_PROPID, e, id);
    int point = 0;
    // An unknown ambient node does not discard the entry: the face keeps its property and simply
    // gets no reference point.
    if (ambient > 0) vis_IdTranIndex(lib->nodeidtran, ambient, &point);
    if (point > 0) {
      vis_ConnectSetElemAssoc(lib->frame.connect, VIS_ORIENTINDEX, e, point);
      lib->haveorient = 1;
    }
  }
  // Emptied so that a second completion neither applies the entries nor reports them again.
  lib->convs.clear();
  if (missing == 0) return;
  char text[200];
  std::snprintf(text, sizeof text,
                "%d convection entry(ies) name a heat face or convection property the file "
                "does not define and are left out, the first for element %d",
                missing, firstid);
  vsy_ErrorReport("vdm_NASLib_OpenOUTPUT2", SYS_ERROR_NONE, text);
}

}  // namespace

// Ends the model tables and puts the flags and lists back to their starting values, so that the
// same lib can take another model. Each pointer is cleared after its object ends, which also makes
// a repeated call harmless.
void vdm_NASLibFreeModelData(vdm_NASLib* lib)
{
  ModelEndEach(lib->rcases, ModelEndRCase);
  lib->rcases = nullptr;
  for (vis_RCase*& rc : lib->usets) {
    vis_RCaseEnd(rc);
    rc = nullptr;
  }
  ModelEndEach(lib->mcases, ModelEndMCase);
  lib->mcases = nullptr;
  ModelEndEach(lib->lcases, ModelEndLCase);
  lib->lcases = nullptr;
  ModelEndProps(lib);
  ModelEndEach(lib->mprops, ModelEndMProp);
  lib->mprops = nullptr;
  if (lib->sprops) {
    vsy_ListForEach(lib->sprops, [](void* sp) { vis_SPropEnd(static_cast<vis_SProp*>(sp)); });
    vsy_ListEnd(lib->sprops);
    lib->sprops = nullptr;
  }
  vis_UnitsEnd(lib->units);
  lib->units = nullptr;
  ModelEndEach(lib->idsets, ModelEndIdTran);
  ModelEndEach(lib->nodesets, ModelEndIdTran);
  ModelEndEach(lib->elemsets, ModelEndIdTran);
  lib->idsets = lib->nodesets = lib->elemsets = nullptr;
  lib->numidsets = lib->numnodeset = lib->numelemset = 0;
  lib->rangeids = 0;
  lib->seselect.clear();
  // These dictionaries only refer to the two bolt groups, which are ended separately just below;
  // ending the entries here as well would end them twice.
  vsy_DictionaryEnd(lib->nodeidlists);
  vsy_DictionaryEnd(lib->elemidlists);
  lib->nodeidlists = lib->elemidlists = nullptr;
  vis_IdTranEnd(lib->boltnodes);
  vis_IdTranEnd(lib->boltelems);
  lib->boltnodes = lib->boltelems = nullptr;
  lib->subcasesprops.clear();
  lib->bearingids.clear();
  // Left set, these flags would make the readers pass over the loads, constraints and rigid
  // elements of the next model as repeats.
  lib->geom3done = lib->geom4done = lib->dynamicsdone = lib->eptdone = lib->mptdone = 0;
  lib->nasprt = lib->omachpr = lib->unitbtu = 0;
  lib->designcycle = lib->hasdesigncycle = 0;
  lib->realmodenorm = lib->complexmodenorm = 0;
  lib->matsys = lib->defaultmatsys = lib->defaultmatset = 0;
  // The loop goes over the addresses of the members, not their values, so that the null reaches
  // lib itself.
  for (vsy_Concat** list : {&lib->matorient, &lib->thickrecs, &lib->offsetrecs, &lib->orientrecs}) {
    vsy_ConcatEnd(*list);
    *list = nullptr;
  }
  lib->haveorient = lib->haveoffset = lib->havematorient = lib->havebush1d = lib->haveweld = 0;
  lib->havepinflags = 0;
  lib->haveweldends = 0;
  lib->senodes.clear();
  lib->seplace.clear();
  lib->seelem.clear();
  lib->convs.clear();
  lib->prevsol = 0;
}

// Turns what the block readers collected into finished tables and returns 0 or an error code. It
// belongs after all blocks have been read, since sets, orientations and properties refer to nodes,
// elements and systems from any of them, and before vdm_NASLibDeclareModelData, which publishes
// the results.
int vdm_NASLibCompleteModelData(vdm_NASLib* lib)
{
  // The presence of nodesets marks the split as done, so a later call does not split the sets
  // again.
  if (lib->idsets && !lib->nodesets) {
    lib->nodesets = vsy_HashTableBegin();
    lib->elemsets = vsy_HashTableBegin();
    if (!lib->nodesets || !lib->elemsets) return SYS_ERROR_MEMORY;
    if (const int code =
            vdm_NASFil_SplitSets(lib->idsets, lib->nodeidtran, lib->elemidtran, &lib->numnodeset,
                                 lib->nodesets, &lib->numelemset, lib->elemsets))
      return code;
  }
  // Every element and system exists now: the element data to global form.
  // The material angles also turn the results of the elements that have
  // one; an empty list means none has.
  if (lib->orientrecs) vdm_NASFil_ApplyOrient(lib->orientrecs, lib->frame.connect, lib->csys);
  if (lib->offsetrecs) vdm_NASFil_ApplyOffsets(lib->offsetrecs, lib->frame.connect, lib->csys);
  if (lib->matorient) {
    lib->elemangle.assign(size_t(lib->frame.numelem), 0.0f);
    vdm_NASFil_ApplyMatOrient(lib->matorient, lib->frame.connect, lib->csys, lib->elemangle.data());
    bool any = false;
    for (float a : lib->elemangle) any = any || a != 0.0f;
    if (!any) lib->elemangle.clear();
  }
  // Convections are applied on this path too: without a property table each entry ends up in the
  // warning, and with resolved ones only entries that arrived since are handled.
  if (!lib->propdict || lib->propsresolved) {
    ModelApplyConvection(lib);
    return 0;
  }
  if (!lib->eprops && !(lib->eprops = vsy_HashTableBegin())) return SYS_ERROR_MEMORY;
  // Set before the call, so a resolution that failed is not tried again on half-changed tables.
  lib->propsresolved = 1;
  const int code =
      vdm_NASFil_PropResolve(lib->propdict, lib->propvalues, lib->eprops, lib->frame.connect);
  if (code == 0) vdm_NASFil_RodToTruss(lib->eprops, lib->frame.connect, lib->frame.numelem);
  if (code == 0) {
    // The films follow the resolution because they work on the resolved properties, and the
    // convection step comes last because it reads the ids given there.
    vdm_NASFil_PropFilms(lib->eprops, lib->mprops);
    ModelApplyConvection(lib);
  }
  return code;
}

// Tells the library about each table that exists. Node and element sets, and the resolved
// properties, are only there once vdm_NASLibCompleteModelData has run.
void vdm_NASLibDeclareModelData(vdm_NASLib* lib)
{
  vdm_Library* library = lib->library;
  if (lib->units) vdm_LibraryDefUnits(lib->units, library);
  if (lib->mprops) vdm_LibraryDefMProp(library, lib->mprops);
  if (lib->eprops) vdm_LibraryDefEProp(library, lib->eprops);
  if (lib->sprops) vdm_LibraryDefSProp(library, lib->sprops);
  if (lib->numnodeset) vdm_LibraryDefSets(lib->nodesets, library, 1021);
  if (lib->numelemset) vdm_LibraryDefSets(lib->elemsets, library, 1019);
  // The bolt groups: per node or element its bolt's id.
  for (auto [group, list] : {std::make_pair(lib->boltnodes, &lib->nodeidlists),
                             std::make_pair(lib->boltelems, &lib->elemidlists)}) {
    // Skipped when there are no bolts, or when the dictionary already exists from an earlier call,
    // which would declare the same group twice.
    if (!group || *list) continue;
    *list = vsy_DictionaryBegin();
    if (!*list) continue;
    vsy_DictionaryInsert(*list, "BOLT", group);
    vdm_LibraryDefIdTranIds(*list, library);
  }
  for (int id : ModelKeys(lib->rcases))
    vdm_LibraryDefRCase(library, lib->rcases, id, lib->frame.numnode);
  for (int id : ModelKeys(lib->mcases)) vdm_LibraryDefMCase(library, lib->mcases, id);
  for (int id : ModelKeys(lib->lcases))
    vdm_LibraryDefLCase(library, lib->lcases, id, 6, lib->frame.numnode, lib->frame.numelem);
}

extern "C" {

void vdm_NASLib_ReadGEOM4(vdm_NASLib* lib, int* error)
{
  *error = 0;
  const int ok = ModelWalk(lib, 1, [&](const vdm_NASLibRecord& rec, int* failed) {
    // Asked anew for each record. Supports, user sets and single constraints translate node ids,
    // so without a mesh their records are read and dropped.
    const bool mesh = ModelHasMesh(lib);
    switch (rec.type) {
      case 16:
      case 256:
        if (mesh) ModelSPC(lib, rec);
        break;
      case 12:
        ModelSPC1(lib, rec, false);
        break;
      case 194:
        if (mesh) ModelSPC1(lib, rec, true);
        break;
      case 13:
        ModelSPCADD(lib, rec);
        break;
      case 17:
        ModelMPC(lib, rec);
        break;
      case 14:
        if (mesh) ModelSUPORT(lib, rec, false);
        break;
      case 193:
        if (mesh) ModelSUPORT(lib, rec, true);
        break;
      case 330:
        // Both record types fill the same property 10, from word 0 here and from word 1 in type
        // 640, so the one read last decides.
        if (rec.Size() >= 1) vis_GPropSetValuei(lib->gprop, 10, rec.I(0));
        break;
      case 640:
        if (rec.Size() >= 2) vis_GPropSetValuei(lib->gprop, 10, rec.I(1));
        break;
      case 643:
        ModelAxis(lib, rec);
        break;
      case 294:
      case 295:
      case 186:
      case 187:
      case 561:
      case 291:
      case 292:
      case 293:
      case 255:
        ModelRigid(lib, rec, failed);
        break;
      default:
        break;
    }
  });
  if (!ok) *error = 1;
  // Raised only after the whole block, so that its own equations and rigid elements are accepted
  // while those of a later block are not. A failed read leaves it down.
  if (ok) lib->geom4done = 1;
}

void vdm_NASLib_ReadGEOM3(vdm_NASLib* lib, int* error)
{
  *error = 0;
  // Taken before the walk. The records of a repeated block are still read, which moves the file
  // past it, but they add no loads.
  const bool done = lib->geom3done != 0;
  const int ok = ModelWalk(lib, 1, [&](const vdm_NASLibRecord& rec, int* failed) {
    if (done || !ModelHasMesh(lib)) return;
    const int len = ModelEntryWords(lib, rec, 7, 4);
    const int rw = rec.precision == 2 && !lib->word64 ? 2 : 1;
    if (rec.type == 18 || rec.type == 19) {
      for (int p = 0; p + len <= rec.Size(); p += len) {
        vis_LCase* lc = ModelLCase(lib, rec.I(p));
        if (!lc) {
          *failed = 1;
          return;
        }
        const int node = vdm_NASLibNodeIndex(lib, rec.I(p + 1));
        const double scale = rec.Real(lib, p + 3);
        double v[3];
        // The vector follows its scale factor at p + 3. With single words its parts stand at p +
        // 4, 5 and 6, with doubles at p + 5, 7 and 9, which fits the default lengths of 7 and 11.
        for (int k = 0; k < 3; ++k) v[k] = scale * rec.Real(lib, p + 3 + rw * (k + 1));
        // A load on an unknown node is dropped, yet its case has been created and will be
        // declared.
        if (node > 0) vis_LCaseAddConcdv(lc, node, rec.type == 18 ? kLoadForce : kLoadMoment, v);
      }
    } else if (rec.type == 26) {
      for (int p = 0; p + len <= rec.Size(); p += len) {
        vis_LCase* lc = ModelLCase(lib, rec.I(p));
        if (!lc) {
          *failed = 1;
          return;
        }
        const double scale = rec.Real(lib, p + 2);
        double grav[3], zero[3] = {0.0, 0.0, 0.0};
        // The scale stands one word earlier than in the force entries, as gravity names no node. A
        // scale of 9.81 with the direction 0, 0, -1 gives an acceleration of -9.81 along the third
        // axis.
        for (int k = 0; k < 3; ++k) grav[k] = scale * rec.Real(lib, p + 2 + rw * (k + 1));
        vis_LCaseSetAcceldv(lc, grav, zero, zero, zero);
      }
    }
  });
  if (!ok) *error = 1;
  if (ok) lib->geom3done = 1;
}

void vdm_NASLib_ReadDYNAMICS(vdm_NASLib* lib, int* error)
{
  *error = 0;
  const int ok = ModelWalk(lib, 1, [&](const vdm_NASLibRecord& rec, int* failed) {
    if (rec.type == 569 && !lib->dynamicsdone) {
      const vdm_NASElemRow* r = vdm_NASElemTableRow(kBearingRow);
      const int len = rec.length > 0 ? rec.length : r->words;
      // Words 0 to 3 are read below, so a shorter entry length is refused; that also rules out a
      // length of zero, with which p would never advance.
      for (int p = 0; len >= 4 && p + len <= rec.Size(); p += len) {
        int nodes[2] = {rec.I(p + 2), rec.I(p + 3)};
        lib->bearingids.push_back(rec.I(p));
        if (!vdm_NASLibDefElem(lib, kBearingRow, rec.I(p), 0, rec.I(p + 1), r->shape, r->maxi,
                               r->maxj, r->maxk, nodes)) {
          *failed = 1;
          return;
        }
      }
    } else if (rec.type == 87 || rec.type == 348) {
      int* code = rec.type == 87 ? &lib->complexmodenorm : &lib->realmodenorm;
      const int word = rec.type == 87 ? 3 : 9;
      // Only the first record long enough sets the code, since later ones find it nonzero. The
      // size test makes room for the two words that hold the eight characters.
      if (*code == 0 && rec.Size() > word + 1) {
        char text[9];
        rec.Text8(lib, word, text);
        // The text came back in file order; a writer of the other byte
        // order leaves it reversed.
        *code = std::memcmp(text, "MASS", 4) == 0 || std::memcmp(text, "SSAM", 4) == 0 ? 7 : 8;
      }
    }
  });
  if (!ok) *error = 1;
  // From now on a repeated block defines no further bearings; the normalisation codes are guarded
  // by their own values instead.
  if (ok) lib->dynamicsdone = 1;
}

}  // extern "C"
