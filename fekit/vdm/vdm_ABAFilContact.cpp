// Contact of the input-deck library: *CONTACT PAIR keeps one description
// per surface pair (as *TIE does), *SURFACE INTERACTION and *SURFACE
// BEHAVIOR fill the interaction properties the pairs point to, and
// *CO-SIMULATION names the surfaces of co-simulation regions. After the
// third walk the descriptions and regions become the library's contact
// pairs, keyed 1.. in the order they were read.
#include "vdm/vdm_ABAFil.h"

#include "vdm/vdm_ABACardReader.h"
#include "vdm/vdm_ABAFil_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CPair.h"
#include "vis/vis_EProp.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_DblVec.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntDict.h"
#include "vsy/vsy_PropSet.h"
#include "vsy/vsy_HashTable_p.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kAbaConAnalytic = 2660;   // master kind of an analytic surface
constexpr int kAbaConInteraction = 14;  // class of interaction properties

// Only reports. Control comes back, so each caller must leave by itself and end whatever no table
// holds yet.
void AbaContFail(vdm_ABAFil* p)
{
  vdm_LibFrameFail(&p->frame, "vdm_ABAFilOpen", SYS_ERROR_MEMORY, "Allocation");
}

// Callers take a null result as an unknown surface and pass over the pair, line or region that
// named it.
vis_IdTran* AbaContSurface(vdm_ABAFil* p, const char* name)
{
  return vdm_abafil::ScopedSet(p, p->surface_names, name);
}

// SYS_NODE for a node-based surface, SYS_ELEM for one of elements. Callers test the set for null
// before they ask.
int AbaContParent(vis_IdTran* set)
{
  int parent = 0, child = 0;
  vis_IdTranGetEntType(set, &parent, &child);
  return parent;
}

// A group filled from a surface set: over the nodes for a node-based set,
// over the elements with the set's child type otherwise. NULL when memory
// runs out.
vis_Group* AbaContGroup(vdm_ABAFil* p, vis_IdTran* set)
{
  vis_Group* g = vis_GroupBegin();
  if (!g) return nullptr;
  int parent = 0, child = 0;
  vis_IdTranGetEntType(set, &parent, &child);
  // The size is at least 1, so a model without nodes or elements still gets a defined group.
  if (parent == SYS_NODE)
    vis_GroupDef(g, p->numnp > 0 ? p->numnp : 1, SYS_NODE, 0);
  else
    vis_GroupDef(g, p->numel > 0 ? p->numel : 1, SYS_ELEM, child);
  vis_GroupIdTran(g, set);
  if (!vis_GroupError(g)) return g;
  // A half-filled group is ended here, so a caller has only null to test and report.
  vis_GroupEnd(g);
  return nullptr;
}

// The kind of an element-based side (2 edges, 3 faces) and the group its
// entities are scanned in: the set's own for faces and edges; for whole
// elements the faces (edges, for elements of dimension 2) that no other
// element of the group shares, in a work group the caller ends.
bool AbaContSide(vdm_ABAFil* p, vis_Group* group, int* kind, vis_Group** scan, vis_Group** work)
{
  int nument = 0, parent = 0, child = 0;
  vis_GroupInq(group, &nument, &parent, &child);
  *scan = group;
  *work = nullptr;
  // Here work stays null and scan is the caller's own group, so scan must not be ended separately.
  if (child == SYS_EDGE || child == SYS_FACE) {
    *kind = child;
    return true;
  }
  *kind = 0;
  // The first element found in the group decides the kind for the whole side. The bound on numel
  // matters because the group has size 1 even when the model has no elements.
  for (int e = 1; e <= nument && e <= p->numel; ++e) {
    if (!vis_GroupTestIndex(group, e)) continue;
    int shape = 0, maxi = 0, maxj = 0, maxk = 0;
    vis_ConnectTopology(p->connect, e, &shape, &maxi, &maxj, &maxk);
    *kind = shape == 2 || shape == 3 ? SYS_EDGE : SYS_FACE;
    break;
  }
  *work = vis_GroupBegin();
  if (!*work) return false;
  // No element of the model is in the group. The copy is just as empty, so the later scan adds
  // nothing to the pair.
  if (*kind == 0) {
    vis_GroupCopy(*work, group);
    *kind = SYS_FACE;
  } else {
    vis_GroupDef(*work, p->numel, SYS_ELEM, *kind);
    vis_ConnectKernel(p->connect, 0);
    if (*kind == SYS_FACE)
      vis_ConnectFaceGroup(p->connect, 1, group, *work);
    else
      vis_ConnectEdgeGroup(p->connect, 1, group, *work);
  }
  *scan = *work;
  // On failure the work group stays with the caller. Callers pass a slot of AbaContGroups, whose
  // destructor ends it.
  return !vis_GroupError(*work);
}

// Every flagged face or edge of a side: only numbers the element has reach
// the pair.
template <typename Set>
void AbaContScan(vdm_ABAFil* p, vis_Group* group, int kind, Set set)
{
  // Each element's flags are one word in which bit j - 1 stands for face or edge j. A word of 5
  // (binary 101) on an element with six faces calls set(e, 1) and set(e, 3).
  int nument = 0, parent = 0, child = 0;
  vis_GroupInq(group, &nument, &parent, &child);
  for (int e = 1; e <= p->numel && e <= nument; ++e) {
    int word = 0;
    vis_GroupGetIndex(group, e, &word);
    if (word == 0) continue;
    int count = 0;
    vis_ConnectElemNum(p->connect, kind, e, &count);
    // The limit of 32 keeps the shift inside the word, and the count drops bits beyond the faces
    // or edges this element has.
    for (int j = 1; j <= count && j <= 32; ++j)
      if (unsigned(word) & (1u << unsigned(j - 1))) set(e, j);
  }
}

int AbaContPropId(vis_EProp* prop)
{
  int id = 0;
  vis_EPropGetId(prop, &id);
  return id;
}

// A new pair under the next key of cpairs, defined and attached to the
// grid function; NULL (reported) when memory runs out.
vis_CPair* AbaContNewPair(vdm_ABAFil* p, int* count, int master, int slave, int type)
{
  // The count holds the last key used and rises only after the pair is entered, so a failure
  // leaves no gap. From then on the table holds the pair and callers do not end it.
  vis_CPair* pair = vis_CPairBegin();
  if (!pair || !vsy_hashtable::Enter(p->cpairs, *count + 1, pair)) {
    vis_CPairEnd(pair);
    AbaContFail(p);
    return nullptr;
  }
  *count += 1;
  vis_CPairDef(pair, master, slave);
  vis_CPairSetObject(pair, 2070, p->gridfun);
  vis_CPairSetType(pair, type);
  return pair;
}

// Errors gather in the pair while it is filled and are asked for once at the end. Unlike
// AbaContFail, this hands the pair's own error code to the frame.
bool AbaContKept(vdm_ABAFil* p, vis_CPair* pair)
{
  const int code = vis_CPairError(pair);
  if (code == 0) return true;
  vdm_LibFrameFail(&p->frame, "vdm_ABAFilOpen", code, "Allocation");
  return false;
}

// Groups a completion step holds, ended together.
struct AbaContGroups {
  // Slots 0 and 1 take the master's group and its work group, 2 and 3 the slave's. The scan
  // pointers point into these slots, so they are good only while the struct lives. A copy of the
  // struct would end the same groups twice.
  vis_Group* g[4] = {nullptr, nullptr, nullptr, nullptr};
  ~AbaContGroups()
  {
    for (vis_Group* x : g) vis_GroupEnd(x);
  }
};

// One contact or tie description made a pair; false when reading is to
// end.
bool AbaContMakePair(vdm_ABAFil* p, vsy_PropSet* ps, int* count)
{
  // The description holds names, not sets, so both surfaces are looked up afresh here.
  // Descriptions from *TIE carry no "imaster", which is why the locals have starting values.
  char master[VDM_ABAFIL_NAME] = "", slave[VDM_ABAFIL_NAME] = "";
  vsy_PropSetGetString(ps, "master", sizeof master, master);
  vsy_PropSetGetString(ps, "slave", sizeof slave, slave);
  int imaster = 0, type = 1;
  vsy_PropSetGetInteger(ps, "imaster", &imaster);
  vsy_PropSetGetInteger(ps, "type", &type);
  vis_IdTran* mset = AbaContSurface(p, master);
  vis_IdTran* sset = AbaContSurface(p, slave);
  // True means "go on with the next description": a surface that is unknown or of the wrong sort
  // drops this pair without ending the reading. Only failures return false.
  if ((mset && AbaContParent(mset) != SYS_ELEM) || !sset) return true;
  if (!mset && imaster == 0) return true;
  AbaContGroups groups;
  // The analytic kind stands unless there is a master set, in which case AbaContSide overwrites
  // it.
  int mkind = kAbaConAnalytic, skind = 0;
  vis_Group* mscan = nullptr;
  vis_Group* sscan = nullptr;
  if (mset) {
    groups.g[0] = AbaContGroup(p, mset);
    if (!groups.g[0] || !AbaContSide(p, groups.g[0], &mkind, &mscan, &groups.g[1])) {
      AbaContFail(p);
      return false;
    }
  }
  // Equal names mean a surface in contact with itself. No slave side is built then: skind stays 0
  // and value 7 is set to 1 further down.
  const bool self = std::strcmp(master, slave) == 0;
  const bool nodes = AbaContParent(sset) == SYS_NODE;
  if (!self) {
    groups.g[2] = AbaContGroup(p, sset);
    if (!groups.g[2]) {
      AbaContFail(p);
      return false;
    }
    if (nodes) {
      skind = 1;
      sscan = groups.g[2];
    } else if (!AbaContSide(p, groups.g[2], &skind, &sscan, &groups.g[3])) {
      AbaContFail(p);
      return false;
    }
  }
  // The pair is made only after all groups have succeeded, so a dropped description uses no key.
  // If the second of three is dropped, the pairs still get keys 1 and 2.
  vis_CPair* pair = AbaContNewPair(p, count, mkind, skind, type == 2 ? 2 : 1);
  if (!pair) return false;
  if (mset)
    AbaContScan(p, mscan, mkind, [&](int e, int j) { vis_CPairSetMaster(pair, e, j); });
  else
    vis_CPairSetASurfId(pair, imaster);
  if (self) {
    vis_CPairSetValuei(pair, 7, 1);
  } else if (nodes) {
    void* found = nullptr;
    vdm_ABAFilLookupScoped(p, p->surface_vectors, slave, &found);
    auto* weights = static_cast<vsy_DblVec*>(found);
    int k = 0;
    for (int node = 1; node <= p->numnp; ++node) {
      if (!vis_GroupTestIndex(sscan, node)) continue;
      // Stands when the surface has no weight vector.
      double w = 1.0;
      if (weights) vsy_DblVecGet(weights, ++k, &w);
      vis_CPairSetSlaveNodedv(pair, node, w);
    }
  } else {
    AbaContScan(p, sscan, skind, [&](int e, int j) { vis_CPairSetSlaveElem(pair, e, j); });
  }
  // Maps each key of a description to its value number in the pair. The flag must agree with how
  // the key was written, as a double or as an integer.
  static const struct {
    const char* key;
    int value;
    bool real;
  } kKeys[] = {{"adjust", 1, true}, {"extend", 6, true},      {"hcrit", 5, true},
               {"smooth", 4, true}, {"positiontol", 9, true}, {"pid", 0, false},
               {"small", 2, false}, {"surftosurf", 8, false}};
  for (const auto& k : kKeys) {
    int t = 0, n = 0, len = 0;
    vsy_PropSetInq(ps, k.key, &t, &n, &len);
    // Type 0 is taken as an absent key, and the pair's value is then left alone. A *TIE with
    // ADJUST=NO writes no "adjust", so value 1 is not set for it.
    if (t == 0) continue;
    if (k.real) {
      double v = 0.0;
      vsy_PropSetGetDouble(ps, k.key, &v);
      vis_CPairSetValued(pair, k.value, v);
    } else {
      int v = 0;
      vsy_PropSetGetInteger(ps, k.key, &v);
      vis_CPairSetValuei(pair, k.value, v);
    }
  }
  char name[VDM_ABAFIL_NAME] = "";
  vsy_PropSetGetString(ps, "name", sizeof name, name);
  // Only *TIE writes a name into its description; pairs from *CONTACT PAIR stay unnamed.
  if (name[0]) vis_CPairSetName(pair, name);
  return AbaContKept(p, pair);
}

}  // namespace

// Finds or makes, so a pair may name an interaction before *SURFACE INTERACTION defines it and
// both reach the same property. *TIE compares numeprop before and after the call to tell a new
// property from a found one, so a found name must add none.
vis_EProp* vdm_abafil::Interaction(vdm_ABAFil* p, const char* name)
{
  void* found = nullptr;
  vsy_DictionaryLookup(p->interaction_names, name, &found);
  if (found) return static_cast<vis_EProp*>(found);
  vis_EProp* prop = NewProperty(p, kAbaConInteraction);
  if (!prop) return nullptr;
  vsy_DictionaryInsert(p->interaction_names, name, prop);
  if (vsy_DictionaryError(p->interaction_names)) {
    AbaContFail(p);
    return nullptr;
  }
  return prop;
}

// The caller owns the set until it hands it to StorePairSet.
vsy_PropSet* vdm_abafil::NewPairSet(vdm_ABAFil* p)
{
  vsy_PropSet* ps = vsy_PropSetBegin();
  if (!ps) {
    AbaContFail(p);
    return nullptr;
  }
  vsy_PropSetDef(ps, 10);
  return ps;
}

// Takes the set over in either case: it goes into the table or is ended here, so callers must not
// touch it after false. Errors from filling the set are also caught here. Keys run from 1 to
// numpropset without gaps, which vdm_ABAFil_MakeContactPairs walks.
bool vdm_abafil::StorePairSet(vdm_ABAFil* p, vsy_PropSet* ps)
{
  if (vsy_PropSetError(ps) || !vsy_hashtable::Enter(p->propsets, p->numpropset + 1, ps)) {
    vsy_PropSetEnd(ps);
    AbaContFail(p);
    return false;
  }
  p->numpropset += 1;
  return true;
}

extern "C" {

// The parameters are read once and apply to every data line; each usable line stores one
// description. Pairs are made from these later, in vdm_ABAFil_MakeContactPairs.
void vdm_ABAFil_ContactPair(vdm_ABAFil* p)
{
  static const char* const kReals[] = {"ADJU", "EXTE", "HCRI", "SMOO"};
  static const char* const kRealKeys[] = {"adjust", "extend", "hcrit", "smooth"};
  // Kept apart from the values because 0.0 is a value too: ADJUST=0.0 must still be written to the
  // description.
  bool hasreal[4] = {false, false, false, false};
  double reals[4] = {0.0, 0.0, 0.0, 0.0};
  bool small = false, tied = false;
  vis_EProp* prop = nullptr;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    int k = 0;
    while (k < 4 && std::strncmp(name, kReals[k], 4) != 0) ++k;
    if (k < 4) {
      hasreal[k] = true;
      vdm_ABACardReaderParamDouble(p->reader, i, &reals[k]);
    } else if (std::strncmp(name, "INTE", 4) == 0) {
      if (!(prop = vdm_abafil::Interaction(p, value))) return;
    } else if (std::strncmp(name, "SMAL", 4) == 0) {
      small = true;
    } else if (std::strncmp(name, "TIED", 4) == 0) {
      tied = true;
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  if (!prop) {
    char qoz[32];
    // Without INTERACTION the card gets a property of its own, named after the next property
    // number: with four properties so far the name is QOZ5.
    std::snprintf(qoz, sizeof qoz, "QOZ%d", p->numeprop + 1);
    if (!(prop = vdm_abafil::Interaction(p, qoz))) return;
  }
  // The flag sits on the interaction, so every pair that points to this property shares it.
  if (tied) vis_EPropSetValuei(prop, 136, 1);
  if (vis_EPropError(prop)) return AbaContFail(p);
  const int pid = AbaContPropId(prop);
  bool anyline = false;
  while (vdm_ABAFilNextDataLine(p)) {
    anyline = true;
    char slave[VDM_ABAFIL_NAME] = "", master[VDM_ABAFIL_NAME] = "";
    vdm_ABACardReaderDataString(p->reader, 0, slave);
    if (vdm_ABAFilNumItems(p) >= 2) vdm_ABACardReaderDataString(p->reader, 1, master);
    // A line with one name pairs the surface with itself; AbaContMakePair recognises this by the
    // equal names.
    if (!master[0]) std::memcpy(master, slave, sizeof master);
    vis_IdTran* sset = AbaContSurface(p, slave);
    vis_IdTran* mset = AbaContSurface(p, master);
    if (!sset) continue;
    int imaster = 0;
    if (!mset) {
      // A master that is no surface set may still be an analytic surface; id 0 means it is
      // neither, and the line is passed over.
      vdm_ABAFil_LookupASurf(p, master, &imaster);
      if (!imaster) continue;
    }
    // A pair's master side is a surface of elements: node-based surfaces
    // are slaves.
    if (mset && AbaContParent(mset) == SYS_NODE) {
      // Names and sets must be swapped together, since only the names are stored. Slave F of faces
      // with master N of nodes becomes slave N, master F.
      std::swap(slave, master);
      std::swap(sset, mset);
      imaster = 0;
    }
    // Still node-based after the swap means both sides are, so no master is possible.
    if (mset && AbaContParent(mset) == SYS_NODE) continue;
    vsy_PropSet* ps = vdm_abafil::NewPairSet(p);
    if (!ps) return;
    for (int k = 0; k < 4; ++k)
      if (hasreal[k]) vsy_PropSetDouble(ps, kRealKeys[k], reals[k]);
    vsy_PropSetInteger(ps, "small", small ? 1 : 0);
    vsy_PropSetInteger(ps, "type", 1);
    vsy_PropSetInteger(ps, "pid", pid);
    vsy_PropSetInteger(ps, "imaster", imaster);
    vsy_PropSetString(ps, "slave", slave);
    vsy_PropSetString(ps, "master", master);
    if (!vdm_abafil::StorePairSet(p, ps)) return;
  }
  // Lines that were passed over count as lines too; the error is for a card with no data at all.
  if (!anyline) vdm_ABAFilReportError(p, 3, "");
}

void vdm_ABAFil_SurfaceInteraction(vdm_ABAFil* p)
{
  vis_EProp* prop = nullptr;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (std::strncmp(name, "NAME", 4) == 0) {
      if (!(prop = vdm_abafil::Interaction(p, value))) return;
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  if (!prop) return vdm_ABAFilReportError(p, 2, "NAME");
  bool first = true;
  while (vdm_ABAFilNextDataLine(p)) {
    const double area = vdm_ABAFilItemDouble(p, 1);
    // Only the first line's area counts, and a zero leaves the property as it is. The loop still
    // reads the remaining lines.
    if (first && area != 0.0) vis_EPropSetValued(prop, 14, area);
    first = false;
  }
  if (vis_EPropError(prop)) return AbaContFail(p);
  // Set last, so every early return leaves the former current property in place.
  p->curprop = prop;
}

// Nothing is written to the property until parameters and data have been read, so leaving on an
// unknown overclosure word changes nothing, even if NO SEPARATION came before it.
void vdm_ABAFil_SurfaceBehavior(vdm_ABAFil* p, vis_EProp* prop)
{
  if (!prop) return;
  static const char* const kForms[] = {"HARD", "LINEAR", "TABULAR"};
  int form = 1;
  bool noseparation = false;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (std::strncmp(name, "NOSE", 4) == 0) {
      noseparation = true;
    } else if (std::strncmp(name, "PRES", 4) == 0) {
      // Gives the word's place in kForms: 1 hard, 2 linear, 3 tabular, 0 for no match. Without the
      // parameter the form stays hard.
      form = vdm_ABAFilMatchValue(value, kForms, 3, 2);
      if (!form) return vdm_ABAFil_LogParamValue(p, i);
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  double slope = 0.0;
  bool first = true;
  // A table's rows of pressure and overclosure.
  std::vector<double> pressure, overclosure;
  while (vdm_ABAFilNextDataLine(p)) {
    if (first && form == 2) slope = vdm_ABAFilItemDouble(p, 1);
    first = false;
    // Rows after the 64th are read but not kept.
    if (form == 3 && pressure.size() < 64) {
      pressure.push_back(vdm_ABAFilItemDouble(p, 1));
      overclosure.push_back(vdm_ABAFilItemDouble(p, 2));
    }
  }
  if (noseparation) vis_EPropSetValuei(prop, 45, 1);
  if (form == 3) {
    // The kit's contact holds a table as an opening c with the open slope
    // kb up to it, and the closed stiffness ka beyond: the last segment's
    // slope is ka, a middle row (c kb, c) gives the opening and kb.
    const size_t n = pressure.size();
    // Rows (0, 0), (10, 0.1), (110, 0.2) give dc = 0.1 and a slope of 100 / 0.1 = 1000. A single
    // row, or two equal last overclosures, gives 0.
    if (n >= 2) {
      const double dc = overclosure[n - 1] - overclosure[n - 2];
      slope = dc != 0.0 ? (pressure[n - 1] - pressure[n - 2]) / dc : 0.0;
    }
    // Only a table of exactly three rows has one middle row. With the rows above, the opening is
    // 0.1 and the open slope 10 / 0.1 = 100. The test for zero guards the division.
    if (n == 3 && overclosure[1] != 0.0) {
      vis_EPropSetValued(prop, 34, overclosure[1]);
      vis_EPropSetValued(prop, 37, pressure[1] / overclosure[1]);
    }
  }
  // Written for the hard form as well, so a slope set by an earlier card goes back to 0.
  vis_EPropSetValued(prop, 36, form >= 2 ? slope : 0.0);
  if (vis_EPropError(prop)) AbaContFail(p);
}

void vdm_ABAFil_Friction(vdm_ABAFil* p, vis_EProp* prop)
{
  if (!prop) return;
  bool rough = false, anisotropic = false;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (std::strncmp(name, "ROUG", 4) == 0)
      rough = true;
    else if (std::strncmp(name, "ANIS", 4) == 0)
      anisotropic = true;
    else
      vdm_ABAFil_LogParam(p, i);
  }
  bool first = true;
  double mu[2] = {0.0, 0.0};
  while (vdm_ABAFilNextDataLine(p)) {
    // Only the first line: the coefficients of the lowest slip rate,
    // pressure and temperature.
    if (!first) continue;
    first = false;
    mu[0] = vdm_ABAFilItemDouble(p, 1);
    // Without ANISOTROPIC both directions share the first coefficient: a line of 0.3 gives 0.3 and
    // 0.3.
    mu[1] = anisotropic ? vdm_ABAFilItemDouble(p, 2) : mu[0];
  }
  // ROUGH wins over coefficients, which are read but not stored. With neither ROUGH nor a data
  // line the property keeps its friction.
  if (rough) {
    vis_EPropSetValuei(prop, 46, 1);
  } else if (!first) {
    vis_EPropSetValued(prop, 39, mu[0]);
    vis_EPropSetValued(prop, 40, mu[1]);
  }
  if (vis_EPropError(prop)) AbaContFail(p);
}

// Only records names and their order; the pairs are made later by vdm_ABAFil_MakeCoSimPairs.
void vdm_ABAFil_CoSimulation(vdm_ABAFil* p)
{
  if (!p->instep) return vdm_ABAFilReportError(p, 7, "");
  bool given = false;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (std::strncmp(name, "EXPO", 4) == 0 || std::strncmp(name, "IMPO", 4) == 0)
      given = true;
    else
      vdm_ABAFil_LogParam(p, i);
  }
  if (!given) return vdm_ABAFilReportError(p, 2, "EXPORT/IMPORT");
  while (vdm_ABAFilNextDataLine(p)) {
    char name[VDM_ABAFIL_NAME] = "";
    vdm_ABACardReaderDataString(p->reader, 0, name);
    if (!AbaContSurface(p, name)) {
      vdm_ABAFil_LogDataLine(p);
      continue;
    }
    // Numbers start at 1, so 0 can mean "not named yet". A repeated name keeps its first number.
    int known = 0;
    vsy_IntDictLookup(p->cosim_names, name, &known);
    if (known) continue;
    vsy_IntDictInsert(p->cosim_names, name, p->numcosim + 1);
    if (vsy_IntDictError(p->cosim_names)) return AbaContFail(p);
    p->numcosim += 1;
  }
}

// Counts keys from 1, so it has to run before vdm_ABAFil_MakeCoSimPairs, which carries on after
// the highest key in use.
void vdm_ABAFil_MakeContactPairs(vdm_ABAFil* p)
{
  if (p->numpropset <= 0) return;
  int count = 0;
  for (int key = 1; key <= p->numpropset; ++key) {
    void* found = nullptr;
    vsy_HashTableLookup(p->propsets, key, &found);
    if (!found) continue;
    if (!AbaContMakePair(p, static_cast<vsy_PropSet*>(found), &count)) return;
  }
}

void vdm_ABAFil_MakeCoSimPairs(vdm_ABAFil* p)
{
  if (p->numcosim <= 0) return;
  int count = 0;
  // After three contact pairs the first region gets key 4; with no pairs the count stays 0 and
  // regions start at 1.
  vsy_HashTableMaxKey(p->cpairs, &count);
  // Regions in the order they were named.
  std::vector<std::pair<int, std::string>> names;
  vsy_IntDictInitIter(p->cosim_names);
  for (;;) {
    const char* name = nullptr;
    int number = 0;
    vsy_IntDictNextIter(p->cosim_names, &name, &number);
    if (!name) break;
    names.emplace_back(number, name);
  }
  // Sorts by number first. The numbers are distinct, so the names never decide the order.
  std::sort(names.begin(), names.end());
  for (const auto& n : names) {
    vis_IdTran* set = AbaContSurface(p, n.second.c_str());
    // A region becomes the master side of a pair, which needs elements, so node-based surfaces are
    // left out.
    if (!set || AbaContParent(set) == SYS_NODE) continue;
    AbaContGroups groups;
    groups.g[0] = AbaContGroup(p, set);
    int kind = 0;
    vis_Group* scan = nullptr;
    if (!groups.g[0] || !AbaContSide(p, groups.g[0], &kind, &scan, &groups.g[1]))
      return AbaContFail(p);
    // Slave kind 0 and type 2: a region has one side only, and no slave entities are set.
    vis_CPair* pair = AbaContNewPair(p, &count, kind, 0, 2);
    if (!pair) return;
    vis_CPairSetName(pair, n.second.c_str());
    AbaContScan(p, scan, kind, [&](int e, int j) { vis_CPairSetMaster(pair, e, j); });
    if (!AbaContKept(p, pair)) return;
  }
}

}  // extern "C"
