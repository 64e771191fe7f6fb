// Boundary conditions and loads of the input-deck library: the load case
// each step's loads fill, the restraint case each *BOUNDARY extends, and
// the keywords that fill them (*BOUNDARY, *CLOAD, *BASE MOTION,
// *TEMPERATURE, *INITIAL CONDITIONS).
#include "vdm/vdm_ABAFil.h"

#include "vdm/vdm_ABACardReader.h"
#include "vdm/vdm_ABAFil_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_ICase.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_LCase.h"
#include "vis/vis_RCase.h"
#include "vis/vis_SProp.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_HashTable_p.h"
#include "vsy/vsy_IntHash.h"
#include "vsy/vsy_List.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kAbaLoadText = 3;  // the card reader's type of a text item

void AbaLoadFail(vdm_ABAFil* p)
{
  vdm_LibFrameFail(&p->frame, "vdm_ABAFilOpen", SYS_ERROR_MEMORY, "Allocation");
}

// Item n of the current data line, counted from 0.
int AbaLoadInt(vdm_ABAFil* p, int n)
{
  // The item readers count from 1, while the data-string reader counts from 0. Shifting here lets
  // callers of this helper and of AbaLoadDouble count from 0 too: AbaLoadInt(p, 1) reads the same
  // second item whose type is asked with vdm_ABAFilItemType(p, 2).
  return vdm_ABAFilItemInt(p, n + 1);
}
double AbaLoadDouble(vdm_ABAFil* p, int n)
{
  return vdm_ABAFilItemDouble(p, n + 1);
}

}  // namespace

namespace vdm_abafil {

// Maps a deck degree of freedom to a library tag. Numbers 1 to 6 pass through; 7 gives 9, 8 gives
// 10, 9 gives 8 and 11 gives 7. Zero means no tag, the answer for 10 and for numbers outside 1 to
// 11, so callers must test for it before they store.
int DofTag(int dof)
{
  static const int kTags[12] = {0, 1, 2, 3, 4, 5, 6, 9, 10, 8, 0, 7};
  return dof >= 1 && dof <= 11 ? kTags[dof] : 0;
}

// Turns the first item of a data line into node indices. The vector is cleared first, so a caller
// can reuse it from line to line. After kLogged it is empty and a loop over it does nothing; after
// kUnresolved, name holds the text for the caller's own report.
ItemRef NodesOfItem(vdm_ABAFil* p, bool qualified, std::vector<int>* nodes, char* name)
{
  nodes->clear();
  name[0] = 0;
  if (vdm_ABAFilItemType(p, 1) != kAbaLoadText) {
    int index = vdm_ABAFilIdIndex(p->nodemap, AbaLoadInt(p, 0));
    if (index <= 0) {
      vdm_ABAFil_LogDataLine(p);
      return ItemRef::kLogged;
    }
    nodes->push_back(index);
    return ItemRef::kNodes;
  }
  vdm_ABACardReaderDataString(p->reader, 0, name);
  void* set = nullptr;
  vdm_ABAFilLookupScoped(p, p->nset_names, name, &set);
  if (set) {
    vdm_abafil::AppendSetEntries(static_cast<vis_IdTran*>(set), nodes);
    return ItemRef::kNodes;
  }
  // A name that is no set can still refer to a single node. Sets win because they are looked up
  // first, and keywords that pass false, such as *TEMPERATURE, get the name back unresolved.
  if (qualified) {
    int ref = 0;
    vdm_ABAFilNodeFind(p, &ref, 0);
    if (ref > 0) {
      nodes->push_back(ref);
      return ItemRef::kNodes;
    }
  }
  return ItemRef::kUnresolved;
}

// With both false a leading O is enough; with both true the name must start with OP. ORDER would
// match the first way and not the second.
bool IsOpParam(const char* name, bool both)
{
  return both ? std::strncmp(name, "OP", 2) == 0 : name[0] == 'O';
}

// A field whose parameter is absent keeps the value it came with. With parts false, REAL,
// IMAGINARY and AMPLITUDE are not accepted and go to the log. Parts are numbered 1 and 3, the
// values later given to vis_LCaseSetCplx.
void ReadLoadParams(vdm_ABAFil* p, LoadParams* s, bool parts)
{
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (parts && std::strcmp(name, "REAL") == 0) {
      s->part = 1;
    } else if (parts && std::strcmp(name, "IMAGINARY") == 0) {
      s->part = 3;
    } else if (parts && std::strncmp(name, "AMPL", 4) == 0) {
      vis_TCurve* curve = nullptr;
      vdm_ABAFilFindTCurve(p, value, "AMPLITUDE", &s->amplitude, &curve);
    } else if (IsOpParam(name, false)) {
      s->opnew = value[0] == 'N';
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
}

}  // namespace vdm_abafil

namespace {

vis_RCase* AbaLoadRCase(vdm_ABAFil* p, int key)
{
  void* data = nullptr;
  if (key > 0) vsy_HashTableLookup(p->rcases, key, &data);
  return static_cast<vis_RCase*>(data);
}

// Files a new restraint case under key; false (reported, the case freed)
// when the table cannot take it.
bool AbaLoadEnterRCase(vdm_ABAFil* p, int key, vis_RCase* rc)
{
  vis_RCaseSetId(rc, key);
  if (vsy_hashtable::Enter(p->rcases, key, rc)) return true;
  // The table did not take the case, so it is still owned here. After a successful entry the table
  // holds it and callers must not end it.
  vis_RCaseEnd(rc);
  AbaLoadFail(p);
  return false;
}

// The named boundary types, matched on three letters.
const struct {
  const char* name;
  // The entries are library tags, not deck numbers: the 9 of NOWARP is what DofTag gives for
  // degree of freedom 7. A type with ntags 0 is known but constrains nothing, so its line passes
  // without a report.
  int ntags;
  int tags[6];
} kAbaBoundaryTypes[] = {
    {"XSYMM", 3, {1, 5, 6}},  {"YSYMM", 3, {2, 4, 6}},
    {"ZSYMM", 3, {3, 4, 5}},  {"ENCASTRE", 6, {1, 2, 3, 4, 5, 6}},
    {"PINNED", 3, {1, 2, 3}}, {"XASYMM", 3, {2, 3, 4}},
    {"YASYMM", 3, {1, 3, 5}}, {"ZASYMM", 3, {1, 2, 6}},
    {"NOWARP", 1, {9}},       {"NOOVAL", 0, {}},
    {"NODEFORM", 0, {}},
};

// The tags of a named type (false for no type of that name).
bool AbaLoadNamedType(const char* text, std::vector<int>* tags)
{
  // Text is compared in upper case, so xsymm and XSY both give tags 1, 5 and 6. Text shorter than
  // three letters matches nothing, since its closing zero differs from the table's letter.
  char upper[4] = {0, 0, 0, 0};
  for (int k = 0; k < 3 && text[k]; ++k)
    upper[k] = char(std::toupper(static_cast<unsigned char>(text[k])));
  for (const auto& t : kAbaBoundaryTypes) {
    if (std::strncmp(upper, t.name, 3) != 0) continue;
    tags->assign(t.tags, t.tags + t.ntags);
    return true;
  }
  return false;
}

// The tags of the degrees of freedom first..last (last 0: first alone);
// false when the range leaves 1..11, whose numbers have no tag.
bool AbaLoadRangeTags(int first, int last, std::vector<int>* tags)
{
  tags->clear();
  if (last == 0) last = first;
  if (last < first) return true;
  const bool inside = first >= 1 && last <= 11;
  // Clipping before the loop keeps a huge number on the card from making it run long. For 5 to 13
  // the loop covers 5 to 11 and gives tags 5, 6, 9, 10, 8 and 7, passing over 10, which has none;
  // the result is false because 13 lies outside.
  const int lo = first < 1 ? 1 : first, hi = last > 11 ? 11 : last;
  for (int d = lo; d <= hi; ++d)
    if (int tag = vdm_abafil::DofTag(d)) tags->push_back(tag);
  return inside;
}

}  // namespace

extern "C" {

// Gives the load case of the current step, making it on first need. stepbase acts as the load-case
// count from before the step, so a different numlcase means the step has its case, which is
// returned whatever opnew says. With stepbase 2, the first call creates case 3 and later calls
// return case 3. Null means the failure is already recorded.
vis_LCase* vdm_ABAFilStepLoadCase(vdm_ABAFil* p, int opnew)
{
  void* data = nullptr;
  if (p->numlcase != p->stepbase) {
    vsy_HashTableLookup(p->lcases, p->numlcase, &data);
    return static_cast<vis_LCase*>(data);
  }
  vis_LCase* lc = vis_LCaseBegin();
  const int key = p->numlcase + 1;
  if (!lc || !vsy_hashtable::Enter(p->lcases, key, lc)) {
    vis_LCaseEnd(lc);
    AbaLoadFail(p);
    return nullptr;
  }
  // The count moves on after the table has taken the case, so a failure leaves numlcase equal to
  // stepbase and uses up no number.
  p->numlcase = key;
  vis_LCaseSetId(lc, key);
  vis_LCaseSetObject(lc, 2070, p->gridfun);
  // Without OP=NEW a step starts from the loads of the case before it. A stepbase of 0 means there
  // is none to carry over.
  if (!opnew && p->stepbase) {
    vsy_HashTableLookup(p->lcases, p->stepbase, &data);
    if (data) vis_LCaseAdd(lc, static_cast<vis_LCase*>(data));
  }
  return lc;
}

// Takes ownership of n: it is filed in the table or freed, so callers must not touch it
// afterwards. In rcasekey, 0 means no case yet, a negative key the case still open, a positive one
// a closed case. Filing a case leaves the key negative. At key 2 a change goes to a copy filed as
// case 3 and the key becomes -3; the next change in that step is added to case 3 in place.
void vdm_ABAFilStepRestraintCase(vdm_ABAFil* p, vis_RCase* n, int opnew)
{
  int has = 0;
  vis_RCaseExist(n, &has);
  if (!has) {
    // An empty change with OP=NEW files no case. It just records that the earlier restraints are
    // gone, provided there was a case to remove; the next change with contents resets the flag.
    if (p->rcasekey != 0 && opnew) p->restraints_removed = 1;
    vis_RCaseEnd(n);
    return;
  }
  p->restraints_removed = 0;
  int k = p->rcasekey;
  if (k == 0) {
    if (!AbaLoadEnterRCase(p, 1, n)) return;
    k = -1;
  } else if (opnew) {
    // OP=NEW files n alone, with nothing copied from the earlier case. If the table refuses it,
    // rcasekey stays as it was.
    k = std::abs(k) + 1;
    if (!AbaLoadEnterRCase(p, k, n)) return;
    k = -k;
  } else if (k <= -2) {
    // The open case of this step takes the constraints in place.
    if (vis_RCase* open = AbaLoadRCase(p, -k)) vis_RCaseAdd(open, n);
    vis_RCaseEnd(n);
  } else {
    // Case 1 and closed cases stay as they are: the change goes to a copy.
    vis_RCase* c = vis_RCaseBegin();
    if (!c) {
      vis_RCaseEnd(n);
      return AbaLoadFail(p);
    }
    if (vis_RCase* newest = AbaLoadRCase(p, std::abs(k))) vis_RCaseCopy(c, newest);
    vis_RCaseAdd(c, n);
    vis_RCaseEnd(n);
    k = std::abs(k) + 1;
    if (!AbaLoadEnterRCase(p, k, c)) return;
    k = -k;
  }
  p->rcasekey = k;
}

// Collects the data lines in a separate case n before the restraint table is touched, so an
// unknown type or name can drop the whole keyword without leaving half of it behind. With BASENAME
// the nodes are also gathered into a set for *BASE MOTION to look up.
void vdm_ABAFil_Boundary(vdm_ABAFil* p)
{
  int opnew = 0;
  char basename[VDM_ABAFIL_NAME] = "";
  bool hasbase = false;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (std::strcmp(name, "BASENAME") == 0) {
      hasbase = true;
      std::memcpy(basename, value, sizeof basename);
    } else if (vdm_abafil::IsOpParam(name, false)) {
      opnew = value[0] == 'N';
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  vis_RCase* n = vis_RCaseBegin();
  if (!n) return AbaLoadFail(p);
  vis_IdTran* baseset = nullptr;
  vsy_IntHash* seen = nullptr;
  if (hasbase) {
    if (p->instep) p->basename_boundary = 1;
    seen = vsy_IntHashBegin();
    baseset = vis_IdTranBegin();
    char setname[VDM_ABAFIL_NAME + 16];
    // The prefix keeps base names apart from ordinary set names in the same dictionary.
    // vdm_ABAFil_BaseMotion builds the same string, so the two formats must stay alike.
    std::snprintf(setname, sizeof setname, "BASENAME=%s", basename);
    const int key = p->numnset + 1;
    if (baseset) vis_IdTranSetName(baseset, setname);
    // Entering the table hands over baseset, so this exit frees it while the exits further down
    // leave it alone. seen stays local and is ended after the loop.
    if (!seen || !baseset || !vsy_hashtable::Enter(p->nsets, key, baseset)) {
      vis_IdTranEnd(baseset);
      vsy_IntHashEnd(seen);
      vis_RCaseEnd(n);
      return AbaLoadFail(p);
    }
    p->numnset = key;
    vsy_DictionaryInsert(p->nset_names, setname, baseset);
  }
  std::vector<int> nodes, tags;
  bool dropped = false;
  while (!dropped && vdm_ABAFilNextDataLine(p)) {
    double value = 0.0;
    // A text in the second item names a boundary type and the value stays 0. Otherwise items two
    // and three give the range and item four the value. A range reaching outside 1 to 11 is
    // logged, yet the tags inside it are still constrained.
    if (vdm_ABAFilItemType(p, 2) != kAbaLoadText) {
      if (!AbaLoadRangeTags(AbaLoadInt(p, 1), AbaLoadInt(p, 2), &tags)) vdm_ABAFil_LogDataLine(p);
      value = AbaLoadDouble(p, 3);
    } else {
      char text[VDM_ABAFIL_NAME];
      vdm_ABACardReaderDataString(p->reader, 1, text);
      if (!text[0]) continue;
      if (!AbaLoadNamedType(text, &tags)) {
        vdm_ABAFilReportError(p, 5, p->keyword);
        dropped = true;
        break;
      }
    }
    // Kind 1 marks a plain zero restraint, kind 2 a nonzero value or a base name. Base nodes take
    // kind 2 even at zero, the same kind vdm_ABAFil_BaseMotion sets when it gives them their
    // motion.
    const int kind = !hasbase && value == 0.0 ? 1 : 2;
    char name[VDM_ABAFIL_NAME];
    const vdm_abafil::ItemRef ref = vdm_abafil::NodesOfItem(p, true, &nodes, name);
    if (ref == vdm_abafil::ItemRef::kUnresolved) {
      vdm_ABAFilReportError(p, 4, name);
      dropped = true;
      break;
    }
    for (int node : nodes) {
      for (int tag : tags) vis_RCaseSetSPCdv(n, node, tag, kind, &value, 0);
      if (!baseset) continue;
      // A node can come up on several lines or in overlapping sets; the hash lets it into the base
      // set once. The constraints above are set each time, as the tags may differ from line to
      // line.
      int was = 0;
      vsy_IntHashLookup(seen, node, &was);
      if (was) continue;
      vsy_IntHashInsert(seen, node, 1);
      vis_IdTranAddId(baseset, node);
    }
  }
  vsy_IntHashEnd(seen);
  if (dropped) return vis_RCaseEnd(n);
  // The calls in the loop are not checked one by one, so the case is asked for errors here. This
  // has to come before the hand-over, after which n may already be freed.
  if (vis_RCaseError(n)) {
    vis_RCaseEnd(n);
    return AbaLoadFail(p);
  }
  vdm_ABAFilStepRestraintCase(p, n, opnew);
}

// A line's value becomes one slot of a vector, is turned to global axes where the node has a
// system, and is summed with what the node already carries. Lines of 5 and 3 for the same node and
// direction leave 8, and a load carried over from the step before counts as well.
void vdm_ABAFil_Cload(vdm_ABAFil* p)
{
  if (!p->instep) return vdm_ABAFilReportError(p, 7, p->keyword);
  vdm_abafil::LoadParams s;
  vdm_abafil::ReadLoadParams(p, &s, true);
  vis_LCase* lc = vdm_ABAFilStepLoadCase(p, s.opnew);
  if (!lc) return;
  // vdm_ABAFilStepLoadCase ignores opnew once the step has its case. Clearing here is what makes
  // OP=NEW work on a second *CLOAD of the step.
  if (s.opnew) vis_LCaseClearConc(lc, 0);
  // Selects the part that the reads and writes below refer to. It is put back to 1 after the loop,
  // so an exit from the loop must be a break; a return would leave the case on the wrong part.
  vis_LCaseSetCplx(lc, s.part);
  std::vector<int> nodes;
  while (vdm_ABAFilNextDataLine(p)) {
    const int dof = AbaLoadInt(p, 1);
    const double value = AbaLoadDouble(p, 2);
    if (dof < 1 || dof > 11) vdm_ABAFil_LogDataLine(p);
    const int tag = vdm_abafil::DofTag(dof);
    int type = 0, slot = 0;
    // Splits the tag into a vector type and a slot. Degree of freedom 5 has tag 5, thus type 2 and
    // slot 1; 11 has tag 7, thus type 3 with its single value. Tags outside 1 to 7 keep type 0.
    if (tag >= 1 && tag <= 3) {
      type = 1;
      slot = tag - 1;
    } else if (tag >= 4 && tag <= 6) {
      type = 2;
      slot = tag - 4;
    } else if (tag == 7) {
      type = 3;
    }
    char name[VDM_ABAFIL_NAME];
    const vdm_abafil::ItemRef ref = vdm_abafil::NodesOfItem(p, true, &nodes, name);
    if (ref == vdm_abafil::ItemRef::kUnresolved) {
      vdm_ABAFilReportError(p, 4, name);
      break;
    }
    // Tested after the node lookup, so an unknown name is reported even when the degree of freedom
    // takes no load.
    if (type == 0) continue;
    int record[3] = {0, 0, 0};
    record[slot] = s.amplitude;
    // Without any system no node's vector turns, so none is asked for its own.
    int numsys = 0;
    vsy_HashTableCount(p->csys, &numsys);
    for (int node : nodes) {
      double v[3] = {0.0, 0.0, 0.0};
      v[slot] = value;
      int sysid = 0;
      if (type != 3 && numsys > 0) vis_ConnectNodeAssoc(p->connect, 4, 1, &node, &sysid);
      void* sys = nullptr;
      if (sysid != 0) vsy_HashTableLookup(p->csys, sysid, &sys);
      // A node in a system the deck does not define keeps the vector.
      if (sys) {
        double x[3], triad[9];
        vis_ConnectCoordsdv(p->connect, 1, &node, x);
        vis_CoordSysToLocaldv(static_cast<vis_CoordSys*>(sys), x, triad);
        // The rows of triad are the local axes in global components. If local axis 1 points along
        // global y, its row is (0, 1, 0) and a load of 5 in degree of freedom 1 becomes (0, 5, 0).
        // A second array is needed because each component of the result reads the whole of v.
        double g[3];
        for (int c = 0; c < 3; ++c)
          g[c] = v[0] * triad[c] + v[1] * triad[3 + c] + v[2] * triad[6 + c];
        std::memcpy(v, g, sizeof v);
      }
      // Loads add up; a node beyond the highest one loaded so far has none
      // to add to, which spares the look-up for sets in ascending order.
      int loaded = 0;
      vis_LCaseConcMax(lc, type, &loaded);
      const bool fresh = node > loaded;
      const int nv = type == 3 ? 1 : 3;
      if (!fresh) {
        double old[3] = {0.0, 0.0, 0.0};
        vis_LCaseConcdv(lc, node, type, old);
        for (int c = 0; c < nv; ++c) v[c] += old[c];
      }
      vis_LCaseSetConcdv(lc, node, type, v);
      if (s.amplitude) {
        int tids[3] = {0, 0, 0};
        if (!fresh) vis_LCaseConcTId(lc, node, type, tids);
        for (int c = 0; c < nv; ++c)
          if (record[c] > tids[c]) tids[c] = record[c];
        vis_LCaseSetConcTId(lc, node, type, tids);
      }
    }
  }
  vis_LCaseSetCplx(lc, 1);
  if (vis_LCaseError(lc)) AbaLoadFail(p);
}

// Prescribes a motion in the open restraint case; without a current step it returns silently. The
// nodes come from the set that a *BOUNDARY with the same BASENAME made, or else from the nodes
// that the latest frequency step's restraint case holds in this direction.
void vdm_ABAFil_BaseMotion(vdm_ABAFil* p)
{
  vis_SProp* step = nullptr;
  if (p->curstep > 0) {
    void* data = nullptr;
    vsy_ListGet(p->sprops, p->curstep, &data);
    step = static_cast<vis_SProp*>(data);
  }
  if (!step) return;
  const char* fn = "vdm_ABAFilOpen";
  auto fail = [&](const char* message) {
    vsy_ErrorReport(fn, SYS_ERROR_FORMAT, message);
    // The first error stays in the frame; a later one is reported without replacing it.
    if (!p->frame.ierr) p->frame.ierr = SYS_ERROR_FORMAT;
  };
  vis_RCase* rc = nullptr;
  const int k = p->rcasekey;
  if (k == 0) return fail("No BOUNDARY defined");
  // An open case is changed in place, case 1 included, unlike in vdm_ABAFilStepRestraintCase. For
  // a closed case k the contents go into a new case k + 1, which becomes the open one, so a later
  // *BOUNDARY of the step extends it.
  if (k < 0) {
    rc = AbaLoadRCase(p, -k);
  } else {
    rc = vis_RCaseBegin();
    if (!rc) return AbaLoadFail(p);
    if (vis_RCase* closed = AbaLoadRCase(p, k)) vis_RCaseAdd(rc, closed);
    if (!AbaLoadEnterRCase(p, k + 1, rc)) return;
    p->rcasekey = -(k + 1);
  }
  if (!rc) return;
  // These apply when the card is silent: real part, acceleration, scale 1, no amplitude. dof has
  // no default, and 0 marks it as missing in the test after the loop.
  int part = 1, quantity = 2, dof = 0, amplitude = 0;
  float scale = 1.0f;
  vis_IdTran* baseset = nullptr;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (std::strcmp(name, "DOF") == 0) {
      if (std::sscanf(value, "%d", &dof) != 1) return fail("Invalid BASEMOTION DOF");
    } else if (std::strcmp(name, "SCALE") == 0) {
      if (std::sscanf(value, "%e", &scale) != 1) return fail("Invalid BASEMOTION SCALE");
    } else if (std::strcmp(name, "BASENAME") == 0) {
      char setname[VDM_ABAFIL_NAME + 16];
      std::snprintf(setname, sizeof setname, "BASENAME=%s", value);
      void* found = nullptr;
      vsy_DictionaryLookup(p->nset_names, setname, &found);
      if (!found) return fail("Invalid BASEMOTION BASENAME");
      baseset = static_cast<vis_IdTran*>(found);
    } else if (std::strcmp(name, "AMPLITUDE") == 0) {
      vis_TCurve* curve = nullptr;
      vdm_ABAFilFindTCurve(p, value, "AMPLITUDE", &amplitude, &curve);
    } else if (std::strcmp(name, "TYPE") == 0) {
      if (std::strcmp(value, "DISPLACEMENT") == 0) quantity = 0;
      if (std::strcmp(value, "VELOCITY") == 0) quantity = 1;
      if (std::strcmp(value, "ACCELERATION") == 0) quantity = 2;
    } else if (std::strcmp(name, "REAL") == 0) {
      part = 1;
    } else if (std::strcmp(name, "IMAGINARY") == 0) {
      part = 3;
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  if (dof == 0) return vdm_ABAFilReportError(p, 2, "DOF");
  std::vector<int> nodes;
  if (baseset) {
    vdm_abafil::AppendSetEntries(baseset, &nodes);
  } else {
    vis_SProp* freq = nullptr;
    // Goes backwards from the current step to the nearest one of class 2 or 5, the classes counted
    // as frequency steps here.
    for (int s = p->curstep; s >= 1 && !freq; --s) {
      void* data = nullptr;
      vsy_ListGet(p->sprops, s, &data);
      int sclass = 0;
      if (data) vis_SPropInq(static_cast<vis_SProp*>(data), &sclass);
      if (sclass == 2 || sclass == 5) freq = static_cast<vis_SProp*>(data);
    }
    if (!freq) return fail("No FREQUENCY step found");
    int flag = 0, key = 0;
    vis_SPropValueFlag(freq, 8, &flag);
    if (flag) vis_SPropValueInteger(freq, 8, &key);
    // A frequency step without restraint case names no base nodes.
    if (vis_RCase* fixed = AbaLoadRCase(p, key)) {
      for (int node = 1; node <= p->numnp; ++node) {
        int ntags = 0, tags[31];
        vis_RCaseSPCTag(fixed, node, &ntags, tags);
        // tags has room for 31 entries, so the returned count is bounded before it serves as an
        // index. The break enters a node once even if the tag is listed twice.
        for (int t = 0; t < ntags && t < 31; ++t)
          if (tags[t] == dof) {
            nodes.push_back(node);
            break;
          }
      }
    }
  }
  // The part is selected for the writes below and put back to 1 at the end, so no return may be
  // placed in between.
  vis_RCaseSetCplx(rc, part);
  for (int node : nodes) {
    vis_RCaseSetSPC(rc, node, dof, 2, &scale, 0);
    vis_RCaseSetSPCDot(rc, node, dof, quantity);
    if (amplitude) vis_RCaseSetSPCTId(rc, node, dof, &amplitude);
  }
  vis_RCaseSetCplx(rc, 1);
}

// Temperatures are type 4 of the step's load case and are set, not added as in *CLOAD. If a node
// occurs with 20 and later with 35, it ends at 35, and a value carried over from the step before
// is replaced too.
void vdm_ABAFil_Temperature(vdm_ABAFil* p)
{
  int opnew = 0;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (vdm_abafil::IsOpParam(name, true)) {
      opnew = value[0] == 'N';
    } else if (std::strncmp(name, "INPU", 4) == 0) {
      if (!vdm_ABAFilOpenInput(p, value)) return;
    } else if (std::strncmp(name, "USER", 4) == 0 || std::strncmp(name, "FILE", 4) == 0) {
      // USER or FILE ends the keyword before tempflag or the step's load case is touched.
      return vdm_ABAFil_LogParam(p, i);
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  p->tempflag = 1;
  vis_LCase* lc = vdm_ABAFilStepLoadCase(p, opnew);
  if (!lc) return;
  if (opnew) vis_LCaseClearConc(lc, 4);
  std::vector<int> nodes;
  while (vdm_ABAFilNextDataLine(p)) {
    const double value = AbaLoadDouble(p, 1);
    char name[VDM_ABAFIL_NAME];
    const vdm_abafil::ItemRef ref = vdm_abafil::NodesOfItem(p, false, &nodes, name);
    if (ref == vdm_abafil::ItemRef::kUnresolved) {
      vdm_ABAFilReportError(p, 4, name);
      break;
    }
    for (int node : nodes) vis_LCaseSetConcdv(lc, node, 4, &value);
  }
  if (vis_LCaseError(lc)) AbaLoadFail(p);
}

// Fills one initial-condition case, number 1, which later cards extend. Temperatures are also
// stored in a load case whose number is kept in inittemp, so repeated cards share that as well.
// Without a TYPE nothing is stored.
void vdm_ABAFil_InitialConditions(vdm_ABAFil* p)
{
  static const char* const kTypes[] = {"TEMPERATURE", "VELOCITY"};
  int type = 0;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (std::strncmp(name, "TY", 2) == 0) {
      type = vdm_ABAFilMatchValue(value, kTypes, 2, 2);
      if (type == 0) return vdm_ABAFil_LogParamValue(p, i);
    } else if (std::strncmp(name, "IN", 2) == 0) {
      if (!vdm_ABAFilOpenInput(p, value)) return;
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  if (type == 0) return;
  void* data = nullptr;
  vsy_HashTableLookup(p->icases, 1, &data);
  vis_ICase* ic = static_cast<vis_ICase*>(data);
  if (!ic) {
    ic = vis_ICaseBegin();
    if (!ic || !vsy_hashtable::Enter(p->icases, 1, ic)) {
      vis_ICaseEnd(ic);
      return AbaLoadFail(p);
    }
    vis_ICaseSetId(ic, 1);
  }
  vis_LCase* lc = nullptr;
  if (type == 1) {
    // data may still hold the initial-condition case found above. With inittemp 0 the lookup is
    // skipped, and without this reset that pointer would be cast to a load case.
    data = nullptr;
    if (p->inittemp) vsy_HashTableLookup(p->lcases, p->inittemp, &data);
    lc = static_cast<vis_LCase*>(data);
    if (!lc) {
      lc = vis_LCaseBegin();
      const int key = p->numlcase + 1;
      if (!lc || !vsy_hashtable::Enter(p->lcases, key, lc)) {
        vis_LCaseEnd(lc);
        return AbaLoadFail(p);
      }
      vis_LCaseSetId(lc, key);
      vis_LCaseSetObject(lc, 2070, p->gridfun);
      // numlcase has to move along with inittemp, or the next load case would be filed under the
      // same key.
      p->numlcase = p->inittemp = key;
    }
  }
  std::vector<int> nodes;
  while (vdm_ABAFilNextDataLine(p)) {
    char name[VDM_ABAFIL_NAME];
    const vdm_abafil::ItemRef ref = vdm_abafil::NodesOfItem(p, false, &nodes, name);
    if (ref == vdm_abafil::ItemRef::kUnresolved) {
      // An unknown name costs just this line, unlike in *CLOAD and *TEMPERATURE, which stop at it.
      vdm_ABAFil_LogDataLine(p);
      continue;
    }
    if (type == 1) {
      const double value = AbaLoadDouble(p, 1);
      const int tag = 7;
      for (int node : nodes) {
        vis_LCaseSetConcdv(lc, node, 4, &value);
        vis_ICaseSetSPVdv(ic, node, 1, 1, &tag, &value);
      }
    } else {
      const int dof = AbaLoadInt(p, 1);
      const double value = AbaLoadDouble(p, 2);
      // A velocity the case has no tag for is not stored.
      if (dof < 1 || dof > 31) {
        vdm_ABAFil_LogDataLine(p);
        continue;
      }
      for (int node : nodes) vis_ICaseSetSPVdv(ic, node, 2, 1, &dof, &value);
    }
  }
  // lc is null for velocities, hence the test before it is asked for errors.
  if (vis_ICaseError(ic) || (lc && vis_LCaseError(lc))) AbaLoadFail(p);
}

// Holds the listed degrees of freedom at zero with kind 2, the kind vdm_ABAFil_Boundary uses for
// prescribed values. The case is passed on with opnew 0, so the restraints are extended and not
// replaced.
void vdm_ABAFil_RetainedNodalDofs(vdm_ABAFil* p)
{
  // SORTED changes nothing here; any other parameter is logged.
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (std::strncmp(name, "SORT", 4) != 0) vdm_ABAFil_LogParam(p, i);
  }
  vis_RCase* n = vis_RCaseBegin();
  if (!n) return AbaLoadFail(p);
  std::vector<int> nodes, tags;
  while (vdm_ABAFilNextDataLine(p)) {
    // A first number of 0 stands for 1 to 6, whatever the third item says. Otherwise the second
    // and third items give the range: 3 and 5 give tags 3, 4 and 5.
    const int first = AbaLoadInt(p, 1);
    // Numbers without a tag (10, or outside 1..11) are passed over.
    if (first == 0)
      AbaLoadRangeTags(1, 6, &tags);
    else
      AbaLoadRangeTags(first, AbaLoadInt(p, 2), &tags);
    char name[VDM_ABAFIL_NAME];
    if (vdm_abafil::NodesOfItem(p, true, &nodes, name) == vdm_abafil::ItemRef::kUnresolved) {
      vdm_ABAFilReportError(p, 4, name);
      return vis_RCaseEnd(n);
    }
    const double zero = 0.0;
    for (int node : nodes)
      for (int tag : tags) vis_RCaseSetSPCdv(n, node, tag, 2, &zero, 0);
  }
  if (vis_RCaseError(n)) {
    vis_RCaseEnd(n);
    return AbaLoadFail(p);
  }
  vdm_ABAFilStepRestraintCase(p, n, 0);
}

}  // extern "C"
