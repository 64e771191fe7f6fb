// The case data of the input deck: contact pairs with their surfaces,
// co-simulation interfaces and interactions, multi-point constraints, the
// initial conditions, and per step the boundary conditions and loads with
// the all-elements set the rotational loads name.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "vis/vis_CPair.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_GridFunIds.h"
#include "vis/vis_ICase.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_LCase.h"
#include "vis/vis_MCase.h"
#include "vis/vis_Model.h"
#include "vis/vis_RCase.h"
#include "vis/vis_ShapeMass.h"
#include "vis_ABAFwt_p.h"
#include "vis_FwtContract.h"
#include "vdm/vdm_Format.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntDict.h"

using vis_fwt::Print;

namespace {

// Turns a model index into the number the deck uses. The loops here run over indices, and an index
// must not be printed directly, since user ids can have gaps or another order.
int AbaCaseNodeId(vis_ABAFwt* p, int index)
{
  int id = 0;
  vis_GridFunNodeIds(p->gridfun, p->nodeflag, 1, &index, &id);
  return id;
}

int AbaCaseElemId(vis_ABAFwt* p, int index)
{
  return vis_fwt::ElemNumber(p->elemnums, p->gridfun, p->elemflag, index);
}

int AbaCaseElemKind(vis_ABAFwt* p, int index)
{
  int kind = 0;
  vis_GridFunElemAssoc(p->gridfun, 0, 1, &index, &kind);
  return kind;
}

// Scalar points carry no data of the deck (see the node section).
bool AbaCaseNodeWritten(vis_ABAFwt* p, int index)
{
  int kind = 0;
  vis_GridFunNodeAssoc(p->gridfun, 0, 1, &index, &kind);
  return kind != 2;
}

int AbaCaseShape(vis_ABAFwt* p, int index)
{
  int shape = 0, maxi = 0, maxj = 0, maxk = 0;
  vis_GridFunTopology(p->gridfun, index, &shape, &maxi, &maxj, &maxk);
  return shape;
}

int AbaCaseFaceCount(vis_ABAFwt* p, int enttype, int index)
{
  int n = 0;
  vis_GridFunElemNum(p->gridfun, enttype, index, &n);
  // Faces are tested against the bits of an int mask, so a face beyond 32 has no bit and shifting
  // for it would be undefined.
  return std::min(n, 32);
}

// "%d, value\n" lines, node id first.
void AbaIdValue(FILE* f, int id, double value)
{
  Print(f, "%d", id);
  vis_ABAFwtWriteValue(f, 1, value, 1);
}

double AbaLength(const double* v)
{
  return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// Writes ", |v|" and the three components of v / |v| (v itself when zero).
void AbaMagnitudeDirection(FILE* f, const double* v, bool squared, int end)
{
  // The vector (3, 0, 4) gives the magnitude 5, or 25 when squared, and the direction 0.6, 0, 0.8.
  // Testing l keeps a zero vector from being divided by zero.
  const double l = AbaLength(v);
  vis_ABAFwtWriteValue(f, 1, squared ? l * l : l, 0);
  const double d[3] = {l ? v[0] / l : v[0], l ? v[1] / l : v[1], l ? v[2] / l : v[2]};
  vis_ABAFwtWriteValues(f, 1, 3, d, end);
}

// Element ids with Abaqus face labels of a face mask (solids), SPOS for
// shells and membranes.
void AbaWriteFaceList(vis_ABAFwt* p, FILE* f, int extent, int enttype,
                      void (*mask)(vis_CPair*, int, int*), vis_CPair* pair)
{
  // Bounded by both the pair's extent and the element count, so no index beyond the grid function
  // is looked up.
  for (int e = 1; e <= std::min(extent, p->numel); ++e) {
    int bits = 0;
    mask(pair, e, &bits);
    if (!bits) continue;
    const int kind = AbaCaseElemKind(p, e), id = AbaCaseElemId(p, e);
    const int shape = AbaCaseShape(p, e);
    const int faces = AbaCaseFaceCount(p, enttype, e);
    for (int k = 1; k <= faces; ++k) {
      // Bit k - 1 stands for face k: a mask of 5 picks faces 1 and 3. A solid face without a label
      // (0) is passed over, and so are element kinds other than 1, 2 and 3.
      if (!(bits & (1u << (k - 1)))) continue;
      if (kind == 1) {
        const int label = abafwt::FaceLabel(shape, k);
        if (label) Print(f, "%d,S%d\n", id, label);
      } else if (kind == 2 || kind == 3) {
        Print(f, "%d,SPOS\n", id);
      }
    }
  }
}

// The name of a model set of table equal to t whose type is not 0.
std::string AbaEqualSet(vsy_HashTable* table, vis_IdTran* t)
{
  // The set in t describes one side of a contact pair. When the model has an equal set, the deck
  // can refer to it by name; an empty result tells the caller to write a surface of its own.
  if (!table) return std::string();
  vis_IdTran* found = nullptr;
  vis_IdTranFindEqual(table, t, &found);
  int type = 0;
  if (found) vis_IdTranGetType(found, &type);
  if (!found || type == 0) return std::string();
  char name[256] = "";
  vis_IdTranGetName(found, name);
  return abafwt::DeckName(name);
}

double AbaPairReal(vis_CPair* c, int type, bool* set)
{
  // An unset value comes back as 0 with *set false, so a caller that must tell a stored 0 from
  // none has to look at *set.
  int flag = 0;
  vis_CPairValueFlag(c, type, &flag);
  *set = flag != 0;
  double v[2] = {0.0, 0.0};
  if (flag) vis_CPairValueDouble(c, type, v);
  return v[0];
}

int AbaPairInt(vis_CPair* c, int type, bool* set)
{
  int flag = 0;
  vis_CPairValueFlag(c, type, &flag);
  *set = flag != 0;
  int v[2] = {0, 0};
  if (flag) vis_CPairValueInteger(c, type, v);
  return v[0];
}

}  // namespace

// Each side of a pair first looks for an equal model set and otherwise defines a surface named
// after the pair's id, which keeps the names of different pairs apart. After the surfaces come
// either the co-simulation keywords or the contact pair with its interaction; both refer to the
// names just settled, so the surfaces have to be written first.
void vis_ABAFwtWriteContact(vis_ABAFwt* p, FILE* f, int analysis)
{
  if (!p->contacts) return;
  // One work set serves all pairs: it is defined anew before each fill and ended once after the
  // loop.
  vis_IdTran* work = vis_IdTranBegin();
  if (!work) return;
  std::fputs("**         Contact pair, Co-simulation and Tie\n", f);
  vsy_HashTableInitIterOrder(p->contacts);
  int id = 0;
  void* object = nullptr;
  for (vsy_HashTableNextIter(p->contacts, &id, &object); object;
       vsy_HashTableNextIter(p->contacts, &id, &object)) {
    auto* pair = static_cast<vis_CPair*>(object);
    int mastent = 0, slavent = 0, kind = 0;
    vis_CPairInq(pair, &mastent, &slavent);
    vis_CPairGetType(pair, &kind);
    std::string master;
    if (p->facesets) {
      vis_IdTranDef(work, 0);
      vis_CPairFaceIdTran(pair, 1, work);
      master = AbaEqualSet(p->facesets, work);
    }
    int extent = 0;
    if (master.empty()) {
      vis_fwt::Format(&master, "MASTER%d", id);
      Print(f, "*SURFACE, TYPE=ELEMENT, NAME=%s\n", master.c_str());
      vis_CPairMasterMax(pair, &extent);
      AbaWriteFaceList(p, f, extent, mastent == 2 ? 2 : 3, vis_CPairMasterFlag, pair);
    }
    std::string slave;
    // Side type 1 is a node surface, 2 and 3 are element surfaces. Type 0 leaves the slave name
    // empty, which the code below takes as a pair without a slave side.
    if (slavent == 1) {
      if (p->nodesets) {
        vis_IdTranDef(work, 0);
        vis_CPairNodeIdTran(pair, work);
        slave = AbaEqualSet(p->nodesets, work);
      }
      if (slave.empty()) {
        vis_fwt::Format(&slave, "SLAVE%d", id);
        Print(f, "*SURFACE, TYPE=NODE, NAME=%s\n", slave.c_str());
        vis_CPairSlaveMax(pair, &extent);
        for (int i = 1; i <= std::min(extent, p->numnp); ++i) {
          int in = 0;
          vis_CPairSlaveFlag(pair, i, &in);
          if (!in || !AbaCaseNodeWritten(p, i)) continue;
          double weight = 0.0;
          vis_CPairSlaveNodedv(pair, i, &weight);
          Print(f, "%d", AbaCaseNodeId(p, i));
          // A zero weight goes out as an empty field, so Abaqus applies its own default instead of
          // a 0.
          if (weight != 0.0)
            vis_ABAFwtWriteValue(f, 1, weight, 1);
          else
            vis_ABAFwtWriteEmpty(f, 1, 1);
        }
      }
    } else if (slavent == 2 || slavent == 3) {
      if (p->facesets) {
        vis_IdTranDef(work, 0);
        vis_CPairFaceIdTran(pair, 2, work);
        slave = AbaEqualSet(p->facesets, work);
      }
      if (slave.empty()) {
        vis_fwt::Format(&slave, "SLAVE%d", id);
        Print(f, "*SURFACE, TYPE=ELEMENT, NAME=%s\n", slave.c_str());
        vis_CPairSlaveMax(pair, &extent);
        AbaWriteFaceList(p, f, extent, mastent == 2 ? 2 : 3, vis_CPairSlaveFlag, pair);
      }
    }
    if (kind == 2) {
      // Without a slave side the interface exchanges over the master.
      const std::string& side = slave.empty() ? master : slave;
      std::fputs("*CO-SIMULATION,EXPORT\n", f);
      if (analysis == 1) Print(f, "%s, U\n", side.c_str());
      if (analysis == 2) Print(f, "%s, NT\n", side.c_str());
      std::fputs("*CO-SIMULATION,IMPORT\n", f);
      if (analysis == 1) Print(f, "%s, CF\n", side.c_str());
      if (analysis == 2) Print(f, "%s, HFL\n", side.c_str());
      // An interface ends here; the contact pair, its parameters and its interaction belong to the
      // other kinds.
      continue;
    }
    std::fputs("*CONTACT PAIR", f);
    bool set = false;
    const double adjust = AbaPairReal(pair, 1, &set);
    // The lookups that follow reuse set, so whether ADJUST was given is kept apart for the tied
    // case below.
    const bool hasAdjust = set;
    if (set) vis_ABAFwtWriteParam(f, "ADJUST", adjust);
    const struct {
      int type;
      const char* name;
    } params[] = {{6, "EXTENSION ZONE"}, {5, "HCRIT"}, {4, "SMOOTH"}};
    for (const auto& q : params) {
      const double v = AbaPairReal(pair, q.type, &set);
      if (set) vis_ABAFwtWriteParam(f, q.name, v);
    }
    if (AbaPairInt(pair, 2, &set) != 0) std::fputs(", SMALL SLIDING", f);
    const int pid = AbaPairInt(pair, 0, &set);
    vis_EProp* interaction =
        set ? static_cast<vis_EProp*>(abafwt::Lookup(p->eprops, pid)) : nullptr;
    if (interaction) {
      const std::vector<int> tied = abafwt::EPropInts(interaction, 136);
      if (!tied.empty()) {
        if (tied[0] != 0) std::fputs(", TIED", f);
        // A tied pair keeps its surfaces where they are.
        if (!hasAdjust) vis_ABAFwtWriteParam(f, "ADJUST", 0.0);
      }
    }
    Print(f, ", INTERACTION=CPAIR%d\n", id);
    // Abaqus reads the slave before the master. A nonzero type 7 adds the reverse line, so each
    // side also acts as the master of the other. Without a slave side the master is paired with
    // itself, which Abaqus takes as self-contact.
    if (slavent != 0) {
      Print(f, "%s, %s\n", slave.c_str(), master.c_str());
      if (AbaPairInt(pair, 7, &set) != 0) Print(f, "%s, %s\n", master.c_str(), slave.c_str());
    } else {
      Print(f, "%s, %s\n", master.c_str(), master.c_str());
    }
    Print(f, "*SURFACE INTERACTION, NAME=CPAIR%d\n", id);
    if (pid != 0 && interaction) vis_ABAFwtWriteSurfBehavior(f, interaction);
  }
  vis_IdTranEnd(work);
}

void vis_ABAFwtWriteMPC(vis_ABAFwt* p, FILE* f, int mcid)
{
  auto* mcase = static_cast<vis_MCase*>(abafwt::Lookup(p->mcases, mcid));
  if (!mcase) return;
  int maxindex = 0, maxterms = 0, maxrhs = 0;
  vis_MCaseInq(mcase, &maxindex, &maxterms, &maxrhs);
  // The arrays are sized for the longest constraint of the case and reused for each one. The loops
  // below skip a count above maxterms, because it would not fit.
  const size_t size = size_t(std::max(maxterms, 1));
  std::vector<int> nodes(size), tags(size);
  std::vector<double> coefs(size * 2);
  int equations = 0, connections = 0;
  // Counted ahead so that a keyword can be left out when its count is zero; each block then makes
  // its own pass over the constraints.
  for (int i = 1; i <= maxindex; ++i) {
    int n = 0, type = 0;
    vis_MCaseNum(mcase, i, &n);
    vis_MCaseType(mcase, i, &type);
    if (n < 1) continue;
    (type == 1 ? equations : connections)++;
  }
  std::fputs("**         multi-point constraints\n", f);
  if (equations) {
    std::fputs("*EQUATION\n", f);
    for (int i = 1; i <= maxindex; ++i) {
      int n = 0, type = 0;
      vis_MCaseType(mcase, i, &type);
      vis_MCaseNum(mcase, i, &n);
      if (type != 1 || n < 1 || n > maxterms) continue;
      double rhs[2] = {0, 0};
      vis_MCaseMPCdv(mcase, i, &n, nodes.data(), tags.data(), coefs.data(), rhs);
      Print(f, "%d\n", n);
      for (int k = 0; k < n; ++k) {
        char text[40];
        vdm_FormatExp(coefs[size_t(k)], 16, 2, 1, 0, text);
        // Tag 7 is the temperature, which Abaqus numbers as degree of freedom 11. The restraints
        // below use the same mapping.
        const int tag = tags[size_t(k)] == 7 ? 11 : tags[size_t(k)];
        const int node = AbaCaseNodeId(p, nodes[size_t(k)]);
        // Three terms go on a line, each followed by a comma except the last of the equation. Five
        // terms break after the third; with exactly three, the last-term branch ends the line and
        // no second break follows.
        if (k == n - 1) {
          Print(f, "%d,%2d,%16s\n", node, tag, text);
        } else {
          Print(f, "%d,%2d,%16s,", node, tag, text);
          if ((k + 1) % 3 == 0) std::fputc('\n', f);
        }
      }
    }
  }
  if (connections) {
    std::fputs("*MPC\n", f);
    // Indexed by the constraint type. The first two entries are null, so the loop lets just types
    // 2 to 5 through.
    static const char* const names[6] = {nullptr, nullptr, "TIE", "PIN", "LINK", "BEAM"};
    for (int i = 1; i <= maxindex; ++i) {
      int n = 0, type = 0;
      vis_MCaseNum(mcase, i, &n);
      vis_MCaseType(mcase, i, &type);
      if (type < 2 || type > 5 || n < 1 || n > maxterms) continue;
      vis_MCaseCon(mcase, i, &type, &n, nodes.data());
      const int a = AbaCaseNodeId(p, nodes[0]), b = n > 1 ? AbaCaseNodeId(p, nodes[1]) : 0;
      Print(f, "%s, %d, %d\n", names[type], a, b);
    }
  }
}

void vis_ABAFwtWriteInitial(vis_ABAFwt* p, FILE* f, int icid)
{
  if (!p->icases) return;
  vis_ICase* icase = nullptr;
  if (icid != 0) {
    icase = static_cast<vis_ICase*>(abafwt::Lookup(p->icases, icid));
  } else {
    // Without a case id a lone initial case is used; with several there is nothing to choose by,
    // and no initial conditions are written.
    int count = 0;
    vsy_HashTableCount(p->icases, &count);
    if (count == 1) {
      int key = 0;
      void* object = nullptr;
      vsy_HashTableInitIter(p->icases);
      vsy_HashTableNextIter(p->icases, &key, &object);
      icase = static_cast<vis_ICase*>(object);
    }
  }
  if (!icase) return;
  // Tells whether the case uses a tag from lo to hi, so that a keyword is written just when there
  // are entries for it. Type 1 is asked for the temperature (tag 7), type 2 for velocities (tags 1
  // to 6).
  auto uses = [&](int type, int lo, int hi) {
    int n = 0, tags[32];
    vis_ICaseSPVUseTag(icase, type, &n, tags);
    for (int k = 0; k < n && k < 32; ++k)
      if (tags[k] >= lo && tags[k] <= hi) return true;
    return false;
  };
  const bool temperature = uses(1, 7, 7), velocity = uses(2, 1, 6);
  std::fputs("**         Initial Conditions\n", f);
  auto entries = [&](int type, int lo, int hi, bool withTag) {
    int max = 0;
    vis_ICaseSPVMax(icase, type, &max);
    for (int i = 1; i <= max; ++i) {
      if (!AbaCaseNodeWritten(p, i)) continue;
      int n = 0, tags[32];
      double values[64] = {0};
      vis_ICaseSPVdv(icase, i, type, &n, tags, values);
      for (int k = 0; k < n && k < 32; ++k) {
        if (tags[k] < lo || tags[k] > hi) continue;
        // A temperature line holds the node and the value, a velocity line the node, the tag and
        // the value, so withTag has to agree with the keyword written before.
        if (withTag)
          Print(f, "%d,%d", AbaCaseNodeId(p, i), tags[k]);
        else
          Print(f, "%d", AbaCaseNodeId(p, i));
        vis_ABAFwtWriteValue(f, 1, values[k], 1);
      }
    }
  };
  if (temperature) {
    std::fputs("*INITIAL CONDITIONS, TYPE=TEMPERATURE\n", f);
    entries(1, 7, 7, false);
  }
  if (velocity) {
    std::fputs("*INITIAL CONDITIONS, TYPE=VELOCITY\n", f);
    entries(2, 1, 6, true);
  }
}

void vis_ABAFwtWriteBoundary(vis_ABAFwt* p, FILE* f, int mode, int rcid)
{
  // Written before the case is looked up, and so even when there is none: a bare OP=NEW removes
  // the boundary conditions of the step before.
  std::fputs(mode == 5 ? "*RETAINED NODAL DOFS, SORTED=NO\n" : "*BOUNDARY, OP=NEW\n", f);
  auto* rcase = rcid ? static_cast<vis_RCase*>(abafwt::Lookup(p->rcases, rcid)) : nullptr;
  if (!rcase) return;
  int max = 0;
  vis_RCaseSPCMax(rcase, &max);
  for (int i = 1; i <= max; ++i) {
    int n = 0, tags[32];
    vis_RCaseSPCTag(rcase, i, &n, tags);
    n = std::min(n, 31);
    if (n < 1 || !AbaCaseNodeWritten(p, i)) continue;
    int kinds[32];
    double values[32];
    for (int k = 0; k < n; ++k) {
      double v[2] = {0.0, 0.0};
      int master = 0;
      kinds[k] = 0;
      vis_RCaseSPCdv(rcase, i, tags[k], &kinds[k], v, &master);
      values[k] = v[0];
    }
    const int id = AbaCaseNodeId(p, i);
    // Two to six tags in an unbroken sequence share one line, provided none is 7 and none has a
    // nonzero prescribed value: tags 1, 2, 3 of node 17 give "17, 1, 3". Tag 7 is kept out because
    // it is written as 11, which does not follow 6.
    bool range = n >= 2 && n <= 6;
    for (int k = 0; k < n && range; ++k)
      range = tags[k] != 7 && (k == 0 || tags[k] == tags[k - 1] + 1) &&
              !(kinds[k] != 1 && values[k] != 0.0);
    if (range) {
      Print(f, "%d,%2d,%2d\n", id, tags[0], tags[n - 1]);
      continue;
    }
    for (int k = 0; k < n; ++k) {
      if (kinds[k] != 1 && kinds[k] != 2) continue;
      Print(f, "%d,%2d,", id, tags[k] == 7 ? 11 : tags[k]);
      // The magnitude is the fourth field in Abaqus, so the comma that leads the value leaves the
      // field of the last freedom empty: "17, 3,," and then the value. Without a magnitude Abaqus
      // holds the freedom at zero.
      if (kinds[k] == 2 && values[k] != 0.0)
        vis_ABAFwtWriteValue(f, 1, values[k], 1);
      else
        std::fputc('\n', f);
    }
  }
}

void vis_ABAFwtWriteEall(vis_ABAFwt* p, FILE* f)
{
  // The flag is set before the search, so the question is settled once: either the model has a set
  // named EALL or it is written here. Calls from the load writer then return at once, which keeps
  // the definition out of the steps.
  if (p->allelemflag) return;
  p->allelemflag = 1;
  if (p->elemsets) {
    bool found = false;
    vsy_HashTableInitIter(p->elemsets);
    int key = 0;
    void* object = nullptr;
    for (vsy_HashTableNextIter(p->elemsets, &key, &object); object && !found;
         vsy_HashTableNextIter(p->elemsets, &key, &object)) {
      char name[256] = "";
      vis_IdTranGetName(static_cast<vis_IdTran*>(object), name);
      found = std::string(name) == "EALL";
    }
    if (found) return;
  }
  std::fputs("**         All elements set\n", f);
  Print(f, "*ELSET, ELSET=%-s\n", "EALL");
  // The members are the set names held in elsets at this moment; a name added to it later is not
  // part of EALL.
  vsy_IntDictInitIter(p->elsets);
  const char* name = nullptr;
  int value = 0;
  for (vsy_IntDictNextIter(p->elsets, &name, &value); name;
       vsy_IntDictNextIter(p->elsets, &name, &value))
    Print(f, "%s\n", name);
}

// Looks at all load cases, not just those the steps name, so EALL can be written for a deck whose
// steps make no use of it. The test has to stay as wide as the one in Dload: a rotation that Dload
// writes refers to EALL and must have been found here.
bool vis_ABAFwtRotationalLoads(vis_ABAFwt* p)
{
  if (!p->lcases) return false;
  bool any = false;
  vsy_HashTableInitIter(p->lcases);
  int key = 0;
  void* object = nullptr;
  for (vsy_HashTableNextIter(p->lcases, &key, &object); object;
       vsy_HashTableNextIter(p->lcases, &key, &object)) {
    auto* lcase = static_cast<vis_LCase*>(object);
    int flag = 0;
    vis_LCaseAccelFlag(lcase, &flag);
    if (!flag) continue;
    double a[3], c[3], w[3], wdot[3];
    vis_LCaseAcceldv(lcase, a, c, w, wdot);
    if (AbaLength(w) != 0.0 || AbaLength(wdot) != 0.0) any = true;
  }
  return any;
}

namespace {

// The values index max in WriteLoads and the writer's loadflags, so a new kind needs room in both
// and an entry in the keyword table.
enum AbaLoadKind { kCload, kCflux, kCfilm, kTemperature, kDload, kDflux, kFilm };

// The loads of one step, keyword by keyword.
struct AbaLoads {
  vis_ABAFwt* p;
  FILE* f;
  std::vector<vis_LCase*> cases;
  // Scratch buffer overwritten by Dist and by the heat generation loop. WriteLoads sizes it before
  // a data method runs.
  std::vector<double> values;
  // Set while WriteLoads surveys the cases, and true when at least one case of the step has such a
  // load. They split edge loads by element: shells go to the nodal keywords, solids to the element
  // keywords.
  bool solidEdgeFlux = false, solidEdgeFilm = false;
  bool shellEdgeFlux = false, shellEdgeFilm = false;

  // Edge no of element e: its node indices, their 1-based positions in the
  // element, their coordinates, and the order argument of a line of as many
  // nodes.
  struct Edge {
    int n = 0, maxi = 0;
    int nodes[8], pos[8];
    double x[24];
  };
  bool EdgeOf(int e, int no, Edge* edge)
  {
    int n = 0, m = 0;
    vis_GridFunElemCon(p->gridfun, 2, e, no, &n, edge->nodes);
    vis_GridFunElemCnn(p->gridfun, 2, e, no, &m, edge->pos);
    // Lines of two to four nodes are handled. The two counts must agree because nodes and pos are
    // read side by side.
    if (n < 2 || n > 4 || m != n) return false;
    edge->n = n;
    // A two-node edge is passed on as order 0, while edges of three or four nodes pass their node
    // count.
    edge->maxi = n == 2 ? 0 : n;
    vis_GridFunCoordsdv(p->gridfun, n, edge->nodes, edge->x);
    return true;
  }

  // Values of face or edge no of element e (the first node's come first).
  const double* Dist(vis_LCase* c, int enttype, int e, int no, int type)
  {
    // The result points into the shared buffer and holds until the next call, so a caller that
    // needs two results at once must copy the first. Clearing keeps the values of an earlier face
    // from showing through where fewer are stored.
    std::fill(values.begin(), values.end(), 0.0);
    vis_LCaseDistdv(c, enttype, e, no, type, 0, values.data());
    return values.data();
  }

  // Calls write(e, k, label, kind) for every loaded face or edge.
  template <class Write>
  void EachDist(vis_LCase* c, int enttype, int type, Write write)
  {
    int max = 0;
    vis_LCaseDistMax(c, enttype, type, &max);
    for (int e = 1; e <= std::min(max, p->numel); ++e) {
      int mask = 0;
      vis_LCaseDistFlag(c, enttype, e, type, &mask);
      if (!mask) continue;
      const int kind = AbaCaseElemKind(p, e), shape = AbaCaseShape(p, e);
      const int count = AbaCaseFaceCount(p, enttype, e);
      // Bit k - 1 of the mask belongs to face or edge k. The label may be 0, and write has to
      // decide by kind whether the line can do without one.
      for (int k = 1; k <= count; ++k)
        if (mask & (1u << (k - 1))) write(e, k, abafwt::FaceLabel(shape, k), kind);
    }
  }

  int DistMax(vis_LCase* c, int enttype, int type)
  {
    int max = 0;
    vis_LCaseDistMax(c, enttype, type, &max);
    return max;
  }

  // Highest index of a solid of planar shape carrying edge loads of type.
  // Highest index of an element of feature kind (1 solid, 2 shell) and
  // planar shape carrying edge loads of type; 0 when there is none.
  int PlanarEdges(vis_LCase* c, int type, int feature)
  {
    int found = 0;
    const int max = std::min(DistMax(c, 2, type), p->numel);
    for (int e = 1; e <= max; ++e) {
      int mask = 0;
      vis_LCaseDistFlag(c, 2, e, type, &mask);
      const int shape = AbaCaseShape(p, e);
      if (mask && AbaCaseElemKind(p, e) == feature && (shape == 2 || shape == 3)) found = 1;
    }
    // One matching element is enough to return the whole clamped extent: when the loads reach
    // element 120 and just element 7 matches, the result is 120. The caller depends on no more
    // than whether it is zero.
    return found ? max : 0;
  }

  // Shell edge flux as consistent nodal heat sources.
  void ShellEdgeFlux(vis_LCase* c)
  {
    if (!shellEdgeFlux || !DistMax(c, 2, 5)) return;
    std::fputs("**         Distributed edge heat flux\n", f);
    // Indexed by node, with entry 0 unused. Contributions are added up over the edges, so a node
    // shared by two loaded edges gets one line with the total.
    std::vector<double> sum(size_t(p->numnp) + 1, 0.0);
    EachDist(c, 2, 5, [&](int e, int k, int, int kind) {
      Edge edge;
      if (kind != 2 || !EdgeOf(e, k, &edge)) return;
      double nodal[4] = {0, 0, 0, 0};
      // The flux is integrated along the edge and shared out to its nodes: a constant 3 on a
      // two-node edge of length 2 gives 3 at each end, 6 in total.
      vis_LineMassMult(edge.maxi, edge.x, 1, Dist(c, 2, e, k, 5), nodal);
      for (int j = 0; j < edge.n; ++j)
        if (edge.nodes[j] >= 1 && edge.nodes[j] <= p->numnp) sum[size_t(edge.nodes[j])] += nodal[j];
    });
    for (int i = 1; i <= p->numnp; ++i) {
      if (!AbaCaseNodeWritten(p, i) || sum[size_t(i)] == 0.0) continue;
      Print(f, "%d,%2d", AbaCaseNodeId(p, i), 11);
      vis_ABAFwtWriteValue(f, 1, sum[size_t(i)], 1);
    }
  }

  // Shell edge convection as nodal films: the edge's share of the shell's
  // cross-section at each edge node, the sink temperature and coefficient.
  void Cfilm(vis_LCase* c)
  {
    if (!shellEdgeFilm || !DistMax(c, 2, 6)) return;
    std::fputs("**         Distributed edge heat convection\n", f);
    int maxnode = 0;
    vis_GridFunMaxElemNode(p->gridfun, &maxnode);
    std::vector<double> thickness(size_t(std::max(maxnode, 1)), 0.0);
    // EachDist visits the edges of an element one after another, so the thickness is fetched once
    // per element. Element indices start at 1, so 0 forces the first fetch.
    int current = 0;
    EachDist(c, 2, 6, [&](int e, int k, int, int kind) {
      Edge edge;
      if (kind != 2 || !EdgeOf(e, k, &edge)) return;
      if (current != e) {
        std::fill(thickness.begin(), thickness.end(), 0.0);
        vis_ModelElemThickness(p->model, e, thickness.data());
        current = e;
      }
      double t[4], area[4] = {0, 0, 0, 0}, values[8];
      for (int j = 0; j < edge.n; ++j) {
        // Positions are 1-based within the element; one outside the thickness array counts as zero
        // thickness, which gives that node no share of its own.
        const int at = edge.pos[j] - 1;
        t[j] = at >= 0 && at < maxnode ? thickness[size_t(at)] : 0.0;
      }
      // With the thickness in place of a load the result is an area: 0.1 along a two-node edge of
      // length 2 gives 0.1 at each node.
      vis_LineMassMult(edge.maxi, edge.x, 1, t, area);
      const double* v = Dist(c, 2, e, k, 6);
      // Each edge node has two values, so four nodes need 2 * 4 = 8, exactly the room in values.
      std::copy(v, v + 2 * edge.n, values);
      // Films are written edge by edge and not added up per node as the flux is, since the sink
      // temperature and the coefficient can differ between edges.
      for (int j = 0; j < edge.n; ++j) {
        if (!AbaCaseNodeWritten(p, edge.nodes[j])) continue;
        Print(f, "%d", AbaCaseNodeId(p, edge.nodes[j]));
        vis_ABAFwtWriteValue(f, 1, area[j], 0);
        vis_ABAFwtWriteValues(f, 1, 2, &values[2 * j], 1);
      }
    });
  }

  void Cload(vis_LCase* c)
  {
    int max = 0;
    vis_LCaseConcMax(c, 7, &max);
    if (max == 0) return;
    std::fputs("**         Forces and moments\n", f);
    for (int i = 1; i <= std::min(max, p->numnp); ++i) {
      int flag = 0;
      vis_LCaseConcFlag(c, i, 7, &flag);
      if (!flag || !AbaCaseNodeWritten(p, i)) continue;
      double fm[6] = {0, 0, 0, 0, 0, 0}, v[6];
      // Forces fill the first three entries and moments the last three, so entry k is degree of
      // freedom k + 1 in the lines below.
      vis_LCaseConcdv(c, i, 1, v);
      std::copy(v, v + 3, fm);
      vis_LCaseConcdv(c, i, 2, v);
      std::copy(v, v + 3, fm + 3);
      int cid = 0;
      vis_GridFunNodeAssoc(p->gridfun, 4, 1, &i, &cid);
      if (auto* cs = cid ? static_cast<vis_CoordSys*>(abafwt::Lookup(p->coordsys, cid)) : nullptr) {
        double x[3] = {0, 0, 0}, r[9];
        vis_GridFunCoordsdv(p->gridfun, 1, &i, x);
        // Abaqus reads *CLOAD in the transformed directions of a node, so the loads are turned
        // into the node's own system. The rows of r are the local axes: with (0, 1, 0) as the
        // first row, a global force (0, 5, 0) becomes 5 in direction 1. The position is passed
        // because the axes of a curvilinear system depend on it.
        vis_CoordSysToLocaldv(cs, x, r);
        double local[6];
        for (int b = 0; b < 2; ++b)
          for (int row = 0; row < 3; ++row)
            local[3 * b + row] = r[3 * row] * fm[3 * b] + r[3 * row + 1] * fm[3 * b + 1] +
                                 r[3 * row + 2] * fm[3 * b + 2];
        std::copy(local, local + 6, fm);
      }
      for (int k = 0; k < 6; ++k) {
        if (fm[k] == 0.0) continue;
        Print(f, "%d,%2d", AbaCaseNodeId(p, i), k + 1);
        vis_ABAFwtWriteValue(f, 1, fm[k], 1);
      }
    }
  }

  void Cflux(vis_LCase* c)
  {
    HeatSources(c);
    ShellEdgeFlux(c);
  }

  void HeatSources(vis_LCase* c)
  {
    int max = 0;
    vis_LCaseConcMax(c, 3, &max);
    if (max == 0) return;
    std::fputs("**         Heat source\n", f);
    for (int i = 1; i <= std::min(max, p->numnp); ++i) {
      int flag = 0;
      vis_LCaseConcFlag(c, i, 3, &flag);
      double v[2] = {0, 0};
      if (flag) vis_LCaseConcdv(c, i, 3, v);
      if (!flag || !AbaCaseNodeWritten(p, i) || v[0] == 0.0) continue;
      Print(f, "%d,%2d", AbaCaseNodeId(p, i), 11);
      vis_ABAFwtWriteValue(f, 1, v[0], 1);
    }
  }

  void Temperature(vis_LCase* c)
  {
    int n = 0;
    vis_LCaseConcMax(c, 4, &n);
    n = std::min(n, p->numnp);
    if (n == 0) return;
    std::vector<double> t(size_t(n) + 1, 0.0);
    std::vector<bool> has(size_t(n) + 1, false);
    int count = 0;
    for (int i = 1; i <= n; ++i) {
      int flag = 0;
      vis_LCaseConcFlag(c, i, 4, &flag);
      if (!flag) continue;
      double v[2] = {0, 0};
      vis_LCaseConcdv(c, i, 4, v);
      t[size_t(i)] = v[0];
      has[size_t(i)] = true;
      ++count;
    }
    // The dominant value: the nodes above n count as one run of 0.
    double t0 = 0.0;
    // With 10 nodes and a value of 20 on nodes 1 to 3, longest starts at 7, the run of three does
    // not beat it and t0 stays 0.
    int longest = p->numnp - n;
    double runValue = 0.0;
    int run = 0;
    for (int i = 1; i <= n; ++i) {
      if (!has[size_t(i)]) continue;
      if (run > 0 && t[size_t(i)] == runValue) {
        ++run;
      } else {
        runValue = t[size_t(i)];
        run = 1;
      }
      // The strict comparison keeps the earlier run on a tie. Nodes without a value were skipped
      // above and do not break a run.
      if (run > longest) longest = run, t0 = runValue;
    }
    const bool complete = count == p->numnp;
    // One line for the whole node set is written when it covers at least two nodes and gives no
    // node a wrong value: a nonzero t0 needs a temperature on every node, while 0 also suits nodes
    // without one. Values 20, 20, 20, 35 on four nodes give the set 20 and leave one line for node
    // 4.
    if (longest >= 2 && (complete || t0 == 0.0)) {
      Print(f, "%s", p->allnodes);
      vis_ABAFwtWriteValue(f, 1, t0, 1);
    } else {
      longest = 0;
    }
    for (int i = 1; i <= n; ++i) {
      if (!has[size_t(i)] || !AbaCaseNodeWritten(p, i)) continue;
      // From here longest tells whether the set line was written. Nodes that hold t0 are then
      // covered, and the others come after that line so that their own values replace the common
      // one.
      if (longest >= 2 && t[size_t(i)] == t0) continue;
      AbaIdValue(f, AbaCaseNodeId(p, i), t[size_t(i)]);
    }
  }

  void Dload(vis_LCase* c)
  {
    if (DistMax(c, 3, 2)) {
      std::fputs("**         Distributed face pressure\n", f);
      EachDist(c, 3, 2, [&](int e, int k, int label, int kind) {
        const double pressure = Dist(c, 3, e, k, 2)[0];
        if (kind == 1 && label)
          Print(f, "%d,P%d", AbaCaseElemId(p, e), label);
        else if (kind == 2 || kind == 3 || kind == 14)
          Print(f, "%d,P", AbaCaseElemId(p, e));
        else
          return;
        // Shell pressures act against the face normal in the deck.
        vis_ABAFwtWriteValue(f, 1, kind == 1 ? pressure : -pressure, 1);
      });
    }
    if (DistMax(c, 2, 2)) {
      std::fputs("**         Distributed edge pressure\n", f);
      EachDist(c, 2, 2, [&](int e, int k, int label, int kind) {
        if (kind != 1 || !label) return;
        Print(f, "%d,P%d", AbaCaseElemId(p, e), label);
        vis_ABAFwtWriteValue(f, 1, Dist(c, 2, e, k, 2)[0], 1);
      });
    }
    for (int enttype : {3, 2}) {
      if (!DistMax(c, enttype, 1)) continue;
      std::fputs(enttype == 3 ? "**         Distributed face traction\n"
                              : "**         Distributed edge traction\n",
                 f);
      // Edge tractions are written for solids alone; the kinds without face labels take part just
      // for faces.
      EachDist(c, enttype, 1, [&](int e, int k, int label, int kind) {
        if (kind == 1 && label)
          Print(f, "%d,TRVEC%d", AbaCaseElemId(p, e), label);
        else if (enttype == 3 && (kind == 2 || kind == 3 || kind == 14))
          Print(f, "%d,TRVEC", AbaCaseElemId(p, e));
        else
          return;
        AbaMagnitudeDirection(f, Dist(c, enttype, e, k, 1), false, 1);
      });
    }
    int flag = 0;
    vis_LCaseAccelFlag(c, &flag);
    if (!flag) return;
    double a[3], centre[3], w[3], wdot[3];
    vis_LCaseAcceldv(c, a, centre, w, wdot);
    if (AbaLength(a) != 0.0) {
      // An empty first field stands for the whole model in Abaqus, so unlike the rotations this
      // load needs no named set.
      std::fputs(", GRAV", f);
      AbaMagnitudeDirection(f, a, false, 1);
    }
    const struct {
      const double* v;
      const char* label;
      bool squared;
    } rotations[] = {{w, "EALL, CENTRIF", true}, {wdot, "EALL, ROTA", false}};
    for (const auto& r : rotations) {
      // CENTRIF takes the square of the angular velocity, ROTA the angular acceleration itself: 10
      // about the z axis gives 100 and 10, each followed by the centre and the direction 0, 0, 1.
      // Skipping zero vectors also protects the division by l.
      if (AbaLength(r.v) == 0.0) continue;
      vis_ABAFwtWriteEall(p, f);
      std::fputs(r.label, f);
      const double l = AbaLength(r.v);
      vis_ABAFwtWriteValue(f, 1, r.squared ? l * l : l, 0);
      vis_ABAFwtWriteValues(f, 1, 3, centre, 0);
      const double d[3] = {r.v[0] / l, r.v[1] / l, r.v[2] / l};
      vis_ABAFwtWriteValues(f, 1, 3, d, 1);
    }
  }

  void Dflux(vis_LCase* c)
  {
    if (DistMax(c, 3, 5)) {
      std::fputs("**         Distributed face flux\n", f);
      EachDist(c, 3, 5, [&](int e, int k, int label, int kind) {
        if (kind == 1 && label)
          Print(f, "%d,S%d", AbaCaseElemId(p, e), label);
        else if (kind == 2 || kind == 14)
          Print(f, "%d,SPOS", AbaCaseElemId(p, e));
        else
          return;
        vis_ABAFwtWriteValue(f, 1, Dist(c, 3, e, k, 5)[0], 1);
      });
    }
    // Edge fluxes of shells have the same load type but are written under *CFLUX, so the heading
    // here depends on the solids alone.
    if (solidEdgeFlux && DistMax(c, 2, 5)) {
      std::fputs("**         Distributed edge flux\n", f);
      EachDist(c, 2, 5, [&](int e, int k, int label, int kind) {
        if (kind != 1 || !label) return;
        Print(f, "%d,S%d", AbaCaseElemId(p, e), label);
        vis_ABAFwtWriteValue(f, 1, Dist(c, 2, e, k, 5)[0], 1);
      });
    }
    int max = 0;
    vis_LCaseElemMax(c, 2, &max);
    if (max == 0) return;
    std::fputs("**         Distributed element heat generation\n", f);
    for (int e = 1; e <= std::min(max, p->numel); ++e) {
      int flag = 0;
      vis_LCaseElemFlag(c, e, 2, &flag);
      if (!flag || AbaCaseElemKind(p, e) == 0) continue;
      std::fill(values.begin(), values.end(), 0.0);
      vis_LCaseElemdv(c, e, 2, values.data());
      Print(f, "%d,BF", AbaCaseElemId(p, e));
      vis_ABAFwtWriteValue(f, 1, values[0], 1);
    }
  }

  void Film(vis_LCase* c)
  {
    auto convection = [&](int enttype, int e, int k) {
      // Just the first node's pair of values is written, so the film counts as constant over the
      // face or edge.
      const double* v = Dist(c, enttype, e, k, 6);
      vis_ABAFwtWriteValues(f, 1, 2, v, 1);
    };
    if (DistMax(c, 3, 6)) {
      std::fputs("**         Distributed face convection\n", f);
      EachDist(c, 3, 6, [&](int e, int k, int label, int kind) {
        if (kind == 1 && label)
          Print(f, "%d,F%d", AbaCaseElemId(p, e), label);
        else if (kind == 2 || kind == 14)
          Print(f, "%d,FPOS", AbaCaseElemId(p, e));
        else
          return;
        convection(3, e, k);
      });
    }
    if (solidEdgeFilm && DistMax(c, 2, 6)) {
      std::fputs("**         Distributed edge convection\n", f);
      EachDist(c, 2, 6, [&](int e, int k, int label, int kind) {
        if (kind != 1 || !label) return;
        Print(f, "%d,F%d", AbaCaseElemId(p, e), label);
        convection(2, e, k);
      });
    }
  }
};

}  // namespace

void vis_ABAFwtWriteLoads(vis_ABAFwt* p, FILE* f, int analysis, int n, const int* ids)
{
  if (!p->lcases) return;
  AbaLoads loads{p, f, {}, {}};
  // Ids without a case in the table are dropped. Even when none is left the keyword loop below has
  // to run, as it may have to cancel loads of the step before.
  for (int k = 0; k < n; ++k)
    if (auto* c = static_cast<vis_LCase*>(abafwt::Lookup(p->lcases, ids[k])))
      loads.cases.push_back(c);
  int maxnode = 0;
  vis_GridFunMaxElemNode(p->gridfun, &maxnode);
  // Six values for each node of the largest element and one node to spare. Dist and the heat
  // generation loop pass the buffer on without its size, so this has to cover the largest load
  // they read.
  loads.values.assign(size_t(std::max(maxnode, 1) + 1) * 6, 0.0);
  int max[7] = {0, 0, 0, 0, 0, 0, 0};
  for (vis_LCase* c : loads.cases) {
    int m = 0;
    vis_LCaseConcMax(c, 7, &m);
    max[kCload] = std::max(max[kCload], m);
    vis_LCaseConcMax(c, 3, &m);
    max[kCflux] = std::max(max[kCflux], m);
    vis_LCaseConcMax(c, 4, &m);
    max[kTemperature] = std::max(max[kTemperature], m);
    for (int enttype : {3, 2})
      for (int type : {2, 1}) max[kDload] = std::max(max[kDload], loads.DistMax(c, enttype, type));
    int accel = 0;
    vis_LCaseAccelFlag(c, &accel);
    // An acceleration has no extent of nodes or elements, so 1 just marks it as present.
    if (accel) max[kDload] = std::max(max[kDload], 1);
    max[kDflux] = std::max(max[kDflux], loads.DistMax(c, 3, 5));
    vis_LCaseElemMax(c, 2, &m);
    max[kDflux] = std::max(max[kDflux], m);
    if ((m = loads.PlanarEdges(c, 5, 2))) {
      loads.shellEdgeFlux = true;
      max[kCflux] = std::max(max[kCflux], m);
    }
    if ((m = loads.PlanarEdges(c, 6, 2))) {
      loads.shellEdgeFilm = true;
      max[kCfilm] = std::max(max[kCfilm], m);
    }
    if ((m = loads.PlanarEdges(c, 5, 1))) {
      loads.solidEdgeFlux = true;
      max[kDflux] = std::max(max[kDflux], m);
    }
    max[kFilm] = std::max(max[kFilm], loads.DistMax(c, 3, 6));
    if ((m = loads.PlanarEdges(c, 6, 1))) {
      loads.solidEdgeFilm = true;
      max[kFilm] = std::max(max[kFilm], m);
    }
  }
  const struct {
    AbaLoadKind kind;
    const char* keyword;
    void (AbaLoads::*data)(vis_LCase*);
  } keywords[] = {{kCload, "*CLOAD, OP=NEW\n", &AbaLoads::Cload},
                  {kCflux, "*CFLUX, OP=NEW\n", &AbaLoads::Cflux},
                  {kCfilm, "*CFILM, OP=NEW\n", &AbaLoads::Cfilm},
                  {kTemperature, "*TEMPERATURE, OP=NEW\n", &AbaLoads::Temperature},
                  {kDload, "*DLOAD, OP=NEW\n", &AbaLoads::Dload},
                  {kDflux, "*DFLUX, OP=NEW\n", &AbaLoads::Dflux},
                  {kFilm, "*FILM, OP=NEW\n", &AbaLoads::Film}};
  for (const auto& k : keywords) {
    // In a heat transfer analysis the temperature is the solution and not a prescribed field.
    if (k.kind == kTemperature && analysis != 1) continue;
    // loadflags still holds the extents of the step before. A kind loaded then but not now gets
    // its keyword without data, and OP=NEW removes the old loads. With forces in step 1 alone,
    // step 2 has a bare *CLOAD and step 3 none.
    if (!p->loadflags[k.kind] && !max[k.kind]) continue;
    std::fputs(k.keyword, f);
    p->loadflags[k.kind] = max[k.kind];
    if (k.data)
      for (vis_LCase* c : loads.cases) (loads.*k.data)(c);
  }
}
