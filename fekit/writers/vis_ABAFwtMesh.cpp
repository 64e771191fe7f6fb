// The node and element sections of the input deck: *NODE with the node sets
// and transforms of nodal systems, *ELEMENT with the element-type choice,
// the generated rotary inertia elements, beam end releases and the shell
// section of heat-transfer boundary elements.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "vdm/vdm_Format.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_EProp.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_GridFunIds.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_Shape.h"
#include "vis_ABAFwt_p.h"
#include "vis_FwtContract.h"
#include "vis_NASFwt_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntDict.h"
#include "vsy/vsy_IntHash.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_MemUtil.h"

using vis_fwt::Format;
using vis_fwt::Print;

namespace {

int AbaNodeId(vis_ABAFwt* p, int index)
{
  int id = 0;
  vis_GridFunNodeIds(p->gridfun, p->nodeflag, 1, &index, &id);
  return id;
}

int AbaElemId(vis_ABAFwt* p, int index)
{
  return vis_fwt::ElemNumber(p->elemnums, p->gridfun, p->elemflag, index);
}

// Beam element-system codes 0 .. 28 by the data they carry: 1 a vector per
// element, 2 a vector per element node, 0 none.
int AbaBeamClass(int csys)
{
  if (csys >= 0) return 0;
  switch (-csys) {
    case 2:
    case 4:
    case 12:
    case 15:
    case 16:
    case 18:
    case 26:
      return 1;
    case 7:
    case 8:
    case 13:
    case 19:
      return 2;
    default:
      return 0;
  }
}

// The release name of the rotations 4, 5 and 6 set at one beam end; NULL
// when none is.
const char* AbaReleaseName(int r4, int r5, int r6)
{
  static const char* const names[8] = {nullptr, "M1", "M2", "M1-M2", "T", "M1-T", "M2-T", "ALLM"};
  return names[(r4 ? 1 : 0) | (r5 ? 2 : 0) | (r6 ? 4 : 0)];
}

void AbaWriteTransforms(vis_ABAFwt* p, FILE* f, vis_IdTran* systems)
{
  std::fputs("**         Transform node sets\n", f);
  const int n = p->numnp;
  vis_IdTran* order = vis_IdTranBegin();
  vis_IdTranDef(order, n);
  for (int i = 1; i <= n; ++i) vis_IdTranSetId(order, i, i);
  vis_IdTranSortPair(systems, order);
  std::vector<int> used;
  int runStart = 1;
  for (int k = 1; k <= n + 1; ++k) {
    int c = 0, prev = 0;
    if (k <= n) vis_IdTranGetId(systems, k, &c);
    if (k > 1) vis_IdTranGetId(systems, k - 1, &prev);
    if (k > 1 && c == prev) continue;
    // entries runStart .. k - 1 hold system prev
    if (k > 1 && prev != 0) {
      used.push_back(prev);
      Print(f, "*NSET, NSET=CID%d\n", prev);
      const int m = k - runStart;
      for (int j = 1; j <= m; ++j) {
        int index = 0;
        vis_IdTranGetId(order, runStart + j - 1, &index);
        if (j == m)
          Print(f, "%d\n", AbaNodeId(p, index));
        else {
          Print(f, "%d,", AbaNodeId(p, index));
          if (j % 8 == 0) std::fputc('\n', f);
        }
      }
    }
    runStart = k;
  }
  vis_IdTranEnd(order);
  std::fputs("**         Transforms\n", f);
  for (int c : used) {
    auto* cs = static_cast<vis_CoordSys*>(abafwt::Lookup(p->coordsys, c));
    if (!cs) continue;
    int type = 0;
    vis_CoordSysInq(cs, &type);
    double origin[3] = {0, 0, 0}, triad[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    vis_CoordSysGetOriginTriaddv(cs, origin, triad);
    if (type == 1) {
      Print(f, "*TRANSFORM, NSET=CID%d, TYPE=R\n", c);
      vis_ABAFwtWriteValues(f, 0, 3, &triad[0], 0);
      vis_ABAFwtWriteValues(f, 1, 3, &triad[3], 1);
    } else if (type == 2 || type == 3) {
      Print(f, "*TRANSFORM, NSET=CID%d, TYPE=%s\n", c, type == 2 ? "C" : "S");
      const double b[3] = {origin[0] + triad[6], origin[1] + triad[7], origin[2] + triad[8]};
      vis_ABAFwtWriteValues(f, 0, 3, origin, 0);
      vis_ABAFwtWriteValues(f, 1, 3, b, 1);
    }
  }
}

}  // namespace

void vis_ABAFwtWriteNodes(vis_ABAFwt* p, FILE* f, int analysis)
{
  vis_Connect* c = p->connect;
  if (!c) return;
  // The name of a set holding every node, else NALL.
  std::string allnodes;
  p->allnodeskey = 0;
  if (p->nodesets) {
    vsy_HashTableInitIter(p->nodesets);
    int key = 0;
    void* object = nullptr;
    for (vsy_HashTableNextIter(p->nodesets, &key, &object); object;
         vsy_HashTableNextIter(p->nodesets, &key, &object)) {
      auto* set = static_cast<vis_IdTran*>(object);
      int entries = 0, nonzero = 0;
      vis_IdTranInq(set, &entries);
      vis_IdTranCount(set, 1, &nonzero);
      if (entries != p->numnp || nonzero != p->numnp) continue;
      char name[256] = "";
      vis_IdTranGetName(set, name);
      allnodes = abafwt::DeckName(name);
      p->allnodeskey = key;
      break;
    }
  }
  if (allnodes.empty()) allnodes = "NALL";
  std::snprintf(p->allnodes, sizeof p->allnodes, "%s", allnodes.c_str());

  p->maxnodeid = 0;
  std::fputs("**         Nodes\n", f);
  Print(f, "*NODE, NSET=%s\n", p->allnodes);
  vis_IdTran* systems = nullptr;
  for (int i = 1; i <= p->numnp; ++i) {
    double x[3] = {0, 0, 0};
    vis_ConnectCoordsdv(c, 1, &i, x);
    const int id = AbaNodeId(p, i);
    p->maxnodeid = std::max(p->maxnodeid, id);
    int kind = 0;
    vis_ConnectNodeAssoc(c, 0, 1, &i, &kind);
    // Scalar points have no place in the deck. Kind 0 is every node the kit's
    // readers make (none of them marks grid points), so it is written.
    if (kind == 2) continue;
    int cid = 0;
    vis_ConnectNodeAssoc(c, 4, 1, &i, &cid);
    if (cid != 0) {
      if (!systems) {
        systems = vis_IdTranBegin();
        vis_IdTranDef(systems, p->numnp);
        vis_IdTranClear(systems);
      }
      vis_IdTranSetId(systems, i, cid);
    }
    char text[3][40];
    for (int k = 0; k < 3; ++k) vdm_FormatExp(x[k], 16, 2, 1, 0, text[k]);
    Print(f, "%d,%16s,%16s,%16s\n", id, text[0], text[1], text[2]);
  }
  if (!systems) return;
  if (analysis == 1 && p->coordsys) AbaWriteTransforms(p, f, systems);
  vis_IdTranEnd(systems);
}

bool vis_ABAFwtElemWritten(vis_ABAFwt* p, int e)
{
  int left = 0;
  if (p->leftout) vsy_IntHashLookup(p->leftout, e, &left);
  return left == 0;
}

bool vis_ABAFwtPropWritten(vis_ABAFwt* p, int pid)
{
  int written = 0;
  if (p->pidwritten) vsy_IntHashLookup(p->pidwritten, pid, &written);
  return written != 0;
}

void vis_ABAFwtPropSetNames(vis_ABAFwt* p, int numel)
{
  if (!p->elemsets) return;
  // Elements per property id, kept sparse: ids come from the model.
  std::map<int, int> counts;
  int maxpid = 0;
  for (int e = 1; e <= numel; ++e) {
    int pid = 0;
    vis_GridFunElemAssoc(p->gridfun, 2, 1, &e, &pid);
    maxpid = std::max(maxpid, pid);
    ++counts[pid];
  }
  vsy_HashTableInitIterOrder(p->elemsets);
  int key = 0;
  void* object = nullptr;
  for (vsy_HashTableNextIter(p->elemsets, &key, &object); object;
       vsy_HashTableNextIter(p->elemsets, &key, &object)) {
    auto* set = static_cast<vis_IdTran*>(object);
    int n = 0;
    vis_IdTranInq(set, &n);
    if (n < 1) continue;
    auto propertyAt = [&](int position) {
      int e = 0, pid = -1;
      vis_IdTranGetId(set, position, &e);
      if (e >= 1 && e <= numel) vis_GridFunElemAssoc(p->gridfun, 2, 1, &e, &pid);
      return e >= 1 && e <= numel ? pid : -1;
    };
    const int pid = propertyAt(1);
    if (pid < 0 || pid > maxpid || counts[pid] != n) continue;
    bool all = true;
    for (int k = 2; k <= n && all; ++k) all = propertyAt(k) == pid;
    if (!all) continue;
    char raw[256] = "";
    vis_IdTranGetName(set, raw);
    char* name = static_cast<char*>(vsy_Malloc(256));
    if (!name) continue;
    std::snprintf(name, 256, "%s", abafwt::DeckName(raw).c_str());
    void* old = nullptr;
    vsy_HashTableLookup(p->propnames, pid, &old);
    vsy_Free(old);
    vsy_HashTableInsert(p->propnames, pid, name);
  }
}

void vis_ABAFwtElsetName(vis_ABAFwt* p, int pid, char name[256])
{
  // A property named by an unnamed set keeps the generated name: "ELSET="
  // with nothing after it would not read back.
  auto* stored = static_cast<const char*>(abafwt::Lookup(p->propnames, pid));
  if (stored && stored[0])
    std::snprintf(name, 256, "%s", stored);
  else
    std::snprintf(name, 256, "PID%d", pid);
  vsy_IntDictInsert(p->elsets, name, 1);
}

namespace {

// What one element is written as: the text after "*ELEMENT, " and the keys
// that let the next element share it.
struct AbaHeader {
  int kind = -1, n = 0, pid = 0, csys = 0, massmode = 0;
  bool every = false;  // a header for every element
  std::string text;
};

struct AbaElementIn {
  int index, id, kind, shape, maxi, n, pid, csys, planar, etype;
  vis_EProp* eprop;
};

// The type chosen for an element of a structural (analysis 1) or
// heat-transfer deck; false when the element is left out.
bool AbaElementAbaHeader(vis_ABAFwt* p, const AbaElementIn& e, int analysis, int* massmode,
                         bool* rotary, AbaHeader* h)
{
  const bool heat = analysis != 1;
  std::string type;
  auto named = [&](const char* stem, int n) {
    type.clear();
    Format(&type, "%s%d", stem, n);
  };
  auto override = [&]() {
    if (!e.eprop || e.shape < 0 || e.shape > 7) return;
    int flag = 0;
    vis_EPropValueFlag(e.eprop, 66 + e.shape, &flag);
    if (!flag) return;
    int columns = 0, locations = 0, datatype = 0;
    vis_EPropValueParams(e.eprop, 66 + e.shape, &columns, &locations, &datatype);
    std::vector<char> text(size_t(std::max(columns, 1)) * size_t(std::max(locations, 1)) + 256, 0);
    vis_EPropValueString(e.eprop, 66 + e.shape, text.data());
    text.back() = '\0';
    const std::string word = vis_fwt::NameText(text.data(), 80);
    if (!word.empty()) type = word;
  };
  // The formulation the element was read with, where its type is one of the chosen type's
  // own variants: reduced integration (R), incompatible modes (I), hybrid (H) or modified
  // (M) letters after the same stem and node count ("CPS4R", "S4", "C3D8I", "B31H").
  auto variant = [&]() {
    const int word[2] = {vis_fwt::ElemAssoc(p->connect, 31, e.index),
                         vis_fwt::ElemAssoc(p->connect, 32, e.index)};
    char name[9] = {};
    std::memcpy(name, word, 8);
    std::string source(name);
    while (!source.empty() && source.back() == ' ') source.pop_back();
    std::string stem = type;
    while (!stem.empty() && stem.back() >= 'A' && stem.back() <= 'Z') stem.pop_back();
    if (stem.empty() || stem.back() < '0' || stem.back() > '9') return;
    if (source.compare(0, stem.size(), stem) != 0) return;
    const std::string letters = source.substr(stem.size());
    if (letters.find_first_not_of("RIHM") != std::string::npos) return;
    // Where the chosen type took no hybrid form (plane stress), none is added.
    if (letters.find('H') != std::string::npos && type.find('H') == std::string::npos &&
        stem.compare(0, 1, "B") != 0)
      return;
    type = source;
  };
  char elset[256];
  h->every = false;
  h->text.clear();
  switch (e.kind) {
    case 1:
      if (e.shape == 2 || e.shape == 3) {
        if (e.planar == 3)
          named(heat ? "DCAX" : "CAX", e.n);
        else
          named(heat ? "DC2D" : e.planar == 1 ? "CPE" : "CPS", e.n);
      } else {
        named(heat ? "DC3D" : "C3D", e.n);
      }
      // A hybrid element stays one: plane stress and heat transfer have no hybrid form.
      if (!heat && (e.shape >= 4 || e.planar == 1 || e.planar == 3) &&
          vis_fwt::Hybrid(p->connect, e.index))
        type += "H";
      if (!heat) variant();
      override();
      break;
    case 2:
      if (e.shape == 1) {
        if (e.planar != 3) return false;
        named(heat ? "DSAX" : "SAX", e.n - 1);
      } else if (heat) {
        named("DS", e.n);
      } else {
        switch (e.n) {
          case 3:
            type = "S3R";
            break;
          case 4:
            type = "S4R";
            break;
          case 6:
            type = "STRI65";
            break;
          case 8:
            type = "S8R";
            break;
          case 9:
            type = "S9R5";
            break;
          default:
            return false;
        }
        variant();
      }
      override();
      break;
    case 3:
      if (e.shape == 1) {
        if (e.planar != 3 || heat) return false;
        named("MAX", e.n - 1);
      } else {
        named(heat ? "DS" : "M3D", e.n);
      }
      override();
      break;
    case 4: {
      int truss = 0;
      vsy_IntHashLookup(p->trussprops, e.pid, &truss);
      if (!heat && truss) {
        // A rod carries axial force alone: a truss of its area, not a beam of no bending
        // stiffness.
        vis_ABAFwtElsetName(p, e.pid, elset);
        Format(&h->text, "TYPE=T3D%d, ELSET=%s\n", e.n, elset);
        return true;
      }
      if (heat)
        named("DC1D", e.n);
      else
        named("B3", e.n - 1);
      if (!heat) variant();
      override();
      break;
    }
    case 5:
      vis_ABAFwtElsetName(p, e.pid, elset);
      Format(&h->text, "TYPE=%s%d, ELSET=%s\n", heat ? "DC1D" : "T3D", e.n, elset);
      return true;
    case 7:
      if (e.csys > 0) {
        Format(&h->text, "TYPE=%s, ELSET=PID%d_CID%d\n", "GAPUNI", e.pid, e.csys);
      } else {
        h->every = true;
        Format(&h->text, "TYPE=%s, ELSET=PID%d_ID%d\n", "GAPUNI", e.pid, e.id);
      }
      return true;
    case 9: {
      // Springs, scalar dampers and viscous (axial) dampers each as their own element.
      const int card = vis_nasfwt::ScalarCard(e.etype, e.eprop);
      const char* type = card == vis_nasfwt::kCardViscous ? "DASHPOTA"
                         : card == vis_nasfwt::kCardDamper
                             ? (e.shape == 0 ? "DASHPOT1" : "DASHPOT2")
                             : (e.shape == 0 ? "SPRING1" : "SPRING2");
      if (card == vis_nasfwt::kCardViscous && e.shape == 0) return false;
      Format(&h->text, "TYPE=%s, ELSET=PID%d_CID%d\n", type, e.pid, e.csys);
      return true;
    }
    case 13: {
      double mass = 0.0;
      int rot = 0;
      if (e.eprop) {
        // A mass, or the one translational mass of a mass matrix.
        vis_fwt::PointMass(e.eprop, &mass);
        vis_EPropValueFlag(e.eprop, 53, &rot);
      }
      if (mass != 0.0) {
        *massmode = 1;
        *rotary = rot != 0;
        Format(&h->text, "TYPE=%s, ELSET=PID%d\n", "MASS", e.pid);
      } else if (rot) {
        *massmode = 2;
        Format(&h->text, "TYPE=%s, ELSET=PID%d_CID%d\n", "ROTARYI", e.pid, e.csys);
      } else {
        Format(&h->text, "TYPE=%s, ELSET=PID%d\n", "MASS", e.pid);
      }
      return true;
    }
    case 14:
      if (e.etype != 6 && e.etype != 37) return false;
      if (heat) {
        Format(&h->text, "TYPE=%s%d, ELSET=PHBDY\n", e.planar == 3 ? "DSAX" : "DS",
               e.planar == 3 ? e.n - 1 : e.n);
      } else {
        vis_ABAFwtElsetName(p, e.pid, elset);
        Format(&h->text, "TYPE=%s%d, ELSET=%s\n", e.planar == 3 ? "SFMAX" : "SFM3D",
               e.planar == 3 ? e.n - 1 : e.n, elset);
      }
      return true;
    default:
      return false;
  }
  vis_ABAFwtElsetName(p, e.pid, elset);
  Format(&h->text, "TYPE=%s, ELSET=%s\n", type.c_str(), elset);
  return true;
}

// Same header as the last one written: kind, node count and property, the
// system for systems-bound kinds, the mass mode for masses, and the type
// text itself (two shapes with one node count take different types).
bool AbaSameAbaHeader(const AbaHeader& last, const AbaHeader& h)
{
  if (h.every || last.kind != h.kind || last.n != h.n || last.pid != h.pid) return false;
  if ((h.kind == 7 || h.kind == 9 || h.kind == 13) && last.csys != h.csys) return false;
  if (h.kind == 13 && last.massmode != h.massmode) return false;
  return last.text == h.text;
}

// Doubles one element's values of an element data set can take: every node's
// rows, real and imaginary.
size_t AbaElemDatSize(vis_ElemDat* data, int maxnode)
{
  int nument = 0, parent = 0, child = 0, type = 0;
  vis_ElemDatInq(data, &nument, &parent, &child, &type);
  static const int rows[10] = {1, 3, 6, 9, 9, 8, 9, 9, 9, 6};
  const int r = type >= 11 ? type - 10 : type >= 0 && type <= 9 ? rows[type] : 9;
  return size_t(std::max(maxnode, 1) + 1) * size_t(std::max(r, 9)) * 2;
}

// The rotary inertia elements of the masses listed: one element on each
// mass's first node, with ids above every model element.
void AbaWriteRotary(vis_ABAFwt* p, FILE* f, std::vector<int>* list, std::vector<int>& nodes,
                    AbaHeader* last)
{
  bool first = true;
  int lastpid = 0, lastcsys = 0;
  for (int e : *list) {
    int n = 0;
    vis_ConnectElemNode(p->connect, e, &n, nodes.data());
    int node = n > 0 ? AbaNodeId(p, nodes[0]) : 0;
    const int pid = vis_fwt::ElemAssoc(p->connect, 2, e),
              csys = vis_fwt::ElemAssoc(p->connect, 4, e);
    if (first || pid != lastpid || csys != lastcsys)
      Print(f, "*ELEMENT, TYPE=%s, ELSET=PID%d_CID%d\n", "ROTARYI", pid, csys);
    first = false;
    lastpid = pid;
    lastcsys = csys;
    ++p->maxelemid;
    Print(f, "%d,%d\n", p->maxelemid, node);
  }
  list->clear();
  // The next model element must open its own block again.
  *last = AbaHeader();
}

// Whether any of the element's n nodes is a scalar point (node kind 2).
bool AbaNamesScalarPoint(vis_Connect* c, int n, const int* nodes)
{
  for (int k = 0; k < n; ++k) {
    int kind = 0, i = nodes[k];
    if (i <= 0) continue;
    vis_ConnectNodeAssoc(c, 0, 1, &i, &kind);
    if (kind == 2) return true;
  }
  return false;
}

// Whether the type a header names is one the solver has: the kit's families of continuum,
// shell, membrane, line and surface elements exist at their node counts only, so that a
// node count the family lacks ("C3D9") is never written. Types that a property names and
// the other kinds' types pass.
bool AbaKnownType(const std::string& header)
{
  if (header.compare(0, 5, "TYPE=") != 0) return true;
  const size_t end = header.find(',');
  const std::string type = header.substr(5, end == std::string::npos ? std::string::npos : end - 5);
  static const struct {
    const char* stem;
    int counts[8];
  } kFamilies[] = {
      {"C3D", {4, 5, 6, 8, 10, 15, 20, 27}}, {"DC3D", {4, 5, 6, 8, 10, 15, 20, 0}},
      {"CPS", {3, 4, 6, 8, 0, 0, 0, 0}},     {"CPE", {3, 4, 6, 8, 0, 0, 0, 0}},
      {"CAX", {3, 4, 6, 8, 0, 0, 0, 0}},     {"DC2D", {3, 4, 6, 8, 0, 0, 0, 0}},
      {"DCAX", {3, 4, 6, 8, 0, 0, 0, 0}},    {"M3D", {3, 4, 6, 8, 9, 0, 0, 0}},
      {"DS", {3, 4, 6, 8, 0, 0, 0, 0}},      {"SFM3D", {3, 4, 6, 8, 0, 0, 0, 0}},
      {"SAX", {1, 2, 0, 0, 0, 0, 0, 0}},     {"DSAX", {1, 2, 0, 0, 0, 0, 0, 0}},
      {"MAX", {1, 2, 0, 0, 0, 0, 0, 0}},     {"SFMAX", {1, 2, 0, 0, 0, 0, 0, 0}},
      {"B3", {1, 2, 3, 0, 0, 0, 0, 0}},      {"DC1D", {2, 3, 0, 0, 0, 0, 0, 0}},
      {"T3D", {2, 3, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& family : kFamilies) {
    const size_t stem = std::strlen(family.stem);
    if (type.size() <= stem || type.compare(0, stem, family.stem) != 0) continue;
    std::string digits = type.substr(stem);
    // The hybrid members of the continuum families have their node counts.
    if (digits.size() > 1 && digits.back() == 'H' && family.stem[0] == 'C') digits.pop_back();
    if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const int count = std::atoi(digits.c_str());
    for (int known : family.counts)
      if (known != 0 && known == count) return true;
    return false;
  }
  return true;
}

}  // namespace

void vis_ABAFwtWriteElems(vis_ABAFwt* p, FILE* f, int analysis)
{
  vis_Connect* c = p->connect;
  if (!c) return;
  const int numel = p->numel;
  int maxnode = 0;
  vis_ConnectMaxElemNode(c, &maxnode);
  const size_t size = size_t(std::max(maxnode, 20));
  std::vector<int> nodes(size), ids(size);
  vis_ABAFwtPropSetNames(p, numel);
  vsy_IntHashClear(p->thickprops);
  auto* thickness = static_cast<vis_ElemDat*>(abafwt::Lookup(p->elemdat, 2));

  p->maxelemid = 0;
  for (int e = 1; e <= numel; ++e) p->maxelemid = std::max(p->maxelemid, AbaElemId(p, e));
  int digits = 1;
  for (long long bound = 10; digits <= 8 && p->maxnodeid >= bound; bound *= 10) ++digits;
  const int perline = std::min(16, std::max(8, 71 / (digits + 2)));

  std::fputs("**         Elements\n", f);
  vis_fwt::LeftOut toScalarPoints("joining scalar points"),
      unwritable("of a form no element type of the deck takes"),
      noKind("of a kind the deck has no element for"),
      polygons("polygons and polyhedra, which no element type of the deck takes"),
      bushes(
          "bushes, whose stiffness per direction of their own system no spring of the deck "
          "takes"),
      scalarMasses(vis_fwt::kScalarMassesLeftOut), unequalMasses(vis_fwt::kUnequalMassesLeftOut),
      rigidRods("rigid rods and rigid triangles, which no coupling or element of the deck holds"),
      solidOnShell(
          "solids on a shell or membrane property, which no section of the deck gives "
          "them");
  vis_fwt::Said massTerms(vis_fwt::kMassTermsLeftOut);
  // Elements written by their corners alone: counted once they are written.
  vis_fwt::AbsentMidsides byCorners;
  // The convection of the heat-transfer faces: the deck writes no film of an ambient point.
  vis_fwt::Said films(
      "convection condition(s) left out, the deck writing no film condition of a heat-transfer "
      "face's ambient point");
  vsy_IntHashClear(p->leftout);
  vsy_IntHashClear(p->pidwritten);
  // The properties of line elements that are all rods (association 12 of 1): their elements
  // are trusses (a property of rods and beams keeps its beams, and its rods with them).
  vsy_IntHashClear(p->trussprops);
  {
    std::map<int, bool> rodsOnly;
    for (int e = 1; e <= numel; ++e) {
      if (vis_fwt::ElemAssoc(c, 0, e) != 4) continue;
      const bool rod = vis_fwt::ElemAssoc(c, 12, e) == 1;
      const auto [at, fresh] = rodsOnly.emplace(vis_fwt::ElemAssoc(c, 2, e), rod);
      if (!fresh) at->second = at->second && rod;
    }
    for (const auto& [pid, rods] : rodsOnly)
      if (rods) vsy_IntHashInsert(p->trussprops, pid, 1);
  }
  // Every element not written as an element is marked, so that no set or section names it.
  const auto leave = [&](vis_fwt::LeftOut* why, int e) {
    vsy_IntHashInsert(p->leftout, e, 1);
    if (why) why->Add(AbaElemId(p, e));
  };
  AbaHeader last;
  int massmode = 1;
  std::vector<int> rotary;
  bool releases = false, boundary = false;
  std::vector<double> values;
  for (int e = 1; e <= numel; ++e) {
    int shape = 0, maxi = 0, maxj = 0, maxk = 0;
    vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
    if (shape == 8 || shape == 9) {
      leave(&polygons, e);
      continue;
    }
    const int kind = vis_fwt::ElemAssoc(c, 0, e);
    if (kind != 13 && !rotary.empty()) AbaWriteRotary(p, f, &rotary, nodes, &last);
    int n = 0;
    vis_ConnectElemNode(c, e, &n, nodes.data());
    // Bushes and scalar masses have no element of the deck: counted under their kind (also
    // those on scalar points).
    if (kind == 9 && vis_fwt::Bush(c, e)) {
      leave(&bushes, e);
      continue;
    }
    if (kind == 13) {
      auto* mprop = static_cast<vis_EProp*>(abafwt::Lookup(p->eprops, vis_fwt::ElemAssoc(c, 2, e)));
      double mass = 0.0;
      if (vis_fwt::ScalarMass(c, e, mprop)) {
        leave(&scalarMasses, e);
        continue;
      }
      if (vis_fwt::MassMatrix(mprop) && !vis_fwt::PointMass(mprop, &mass)) {
        leave(&unequalMasses, e);
        continue;
      }
      if (vis_fwt::MassMatrixBeyond(mprop, false)) massTerms.Add(AbaElemId(p, e));
    }
    // A deck has no place for scalar points (the node section leaves them out), nor for an
    // element that joins them.
    if (AbaNamesScalarPoint(c, n, nodes.data())) {
      leave(&toScalarPoints, e);
      continue;
    }
    // Nor for absent midside nodes: such an element is written by its corners as the
    // linear element of its shape.
    const bool cornersOnly = (unsigned(maxj) >> 16) != 0;
    if (cornersOnly && !vis_fwt::CornersOnly(shape, &maxi, &maxj, &maxk, &n, nodes.data())) {
      leave(&unwritable, e);
      continue;
    }
    if (shape == 5) vis_ShapePyrToHex(&shape, maxi, &n, nodes.data());
    AbaElementIn in{};
    in.index = e;
    in.id = AbaElemId(p, e);
    in.kind = kind;
    in.shape = shape;
    in.maxi = maxi;
    in.planar = vis_fwt::ElemAssoc(c, 25, e);
    in.etype = vis_fwt::ElemAssoc(c, 12, e);
    in.pid = vis_fwt::ElemAssoc(c, 2, e);
    in.csys = vis_fwt::ElemAssoc(c, 4, e);
    if (vis_fwt::ElemAssoc(c, 41, e)) releases = true;
    // Nodes of the data line, in the order written.
    int face[64];
    bool shell = false, film = false;
    // A heat-transfer face is written on the grids of its face alone: the model holds it as
    // a solid whose second layer is its ambient point, which is no node of the face.
    if (kind == 14 && (in.etype == 6 || in.etype == 37)) {
      if (analysis != 1) in.pid = -1;
      int m = 0;
      vis_ShapeFaceNodes(shape, maxi, maxj, maxk, 0, &m, face);
      if (m > 0 && m <= 64) {
        for (int k = 0; k < m; ++k) ids[size_t(k)] = nodes[size_t(face[k])];
        n = m;
        shell = true;
        if (analysis != 1) boundary = true;
      }
      auto* prop = static_cast<vis_EProp*>(abafwt::Lookup(p->eprops, vis_fwt::ElemAssoc(c, 2, e)));
      int pkind = 0;
      if (prop) vis_EPropInq(prop, &pkind);
      film = pkind == 14;
    }
    if (!shell) std::copy(nodes.begin(), nodes.begin() + n, ids.begin());
    vis_GridFunNodeIds(p->gridfun, p->nodeflag, n, ids.data(), ids.data());
    in.n = n;
    // Constraint elements are written as the couplings and equations of their own
    // sections, not as elements.
    if (kind == 11) {
      leave(nullptr, e);
      continue;
    }
    if (kind == 10 && in.etype == 0) {
      p->kincoupling = 1;
      leave(nullptr, e);
      continue;
    }
    if (kind == 10 && (in.etype == 1 || in.etype == 4)) {
      p->distcoupling = 1;
      leave(nullptr, e);
      continue;
    }
    // A rigid rod ties the displacement along its line alone (a rigid triangle the
    // components it names): a coupling would tie every one, a coupling element without
    // its definition is refused.
    if (kind == 10) {
      leave(&rigidRods, e);
      continue;
    }
    in.eprop = in.pid > 0 ? static_cast<vis_EProp*>(abafwt::Lookup(p->eprops, in.pid)) : nullptr;
    // The property's shell section would name the solid too, which the solver refuses.
    if (kind == 1 && shape >= 4 && in.eprop) {
      int pkind = 0;
      vis_EPropInq(in.eprop, &pkind);
      if (pkind == 2 || pkind == 3) {
        leave(&solidOnShell, e);
        continue;
      }
    }
    if (kind == 4) p->beamclass = std::max(p->beamclass, AbaBeamClass(in.csys));
    AbaHeader h;
    int mode = massmode;
    bool addRotary = false;
    if (!AbaElementAbaHeader(p, in, analysis, &mode, &addRotary, &h)) {
      leave(&noKind, e);
      continue;
    }
    if (!AbaKnownType(h.text)) {
      leave(&unwritable, e);
      continue;
    }
    vsy_IntHashInsert(p->pidwritten, vis_fwt::ElemAssoc(c, 2, e), 1);
    h.kind = kind;
    h.n = n;
    h.pid = in.pid;
    h.csys = in.csys;
    h.massmode = mode;
    massmode = mode;
    if (addRotary) rotary.push_back(e);
    if (!AbaSameAbaHeader(last, h)) {
      std::fputs("*ELEMENT, ", f);
      std::fputs(h.text.c_str(), f);
      last = h;
    }
    // A shell's section gives its thickness unless the element's own differs from it at a
    // corner: only then are its property's thicknesses given by node.
    if (kind == 2 && thickness && in.eprop) {
      bool own = false;
      vis_ABAFwtCornerThickness(p, e, in.eprop, &own);
      if (own) vsy_IntHashInsert(p->thickprops, in.pid, 1);
    }
    if (cornersOnly) byCorners.Add(in.id);
    if (film) films.Add(in.id);
    Print(f, "%d,", in.id);
    for (int k = 0; k < n; ++k) {
      if (k == n - 1) {
        Print(f, " %d\n", ids[size_t(k)]);
      } else {
        Print(f, " %d,", ids[size_t(k)]);
        if ((k + 1) % perline == 0) std::fputc('\n', f);
      }
    }
    if (n == 0) std::fputc('\n', f);
  }
  if (!rotary.empty()) AbaWriteRotary(p, f, &rotary, nodes, &last);
  for (const vis_fwt::LeftOut* l : {&toScalarPoints, &unwritable, &noKind, &polygons, &bushes,
                                    &scalarMasses, &unequalMasses, &rigidRods, &solidOnShell})
    l->Report("vis_ABAFwtWriteModel");
  films.Report("vis_ABAFwtWriteModel");
  byCorners.Report("vis_ABAFwtWriteModel");
  massTerms.Report("vis_ABAFwtWriteModel");

  if (releases) {
    std::fputs("**         End releases\n", f);
    std::fputs("*RELEASE\n", f);
    for (int e = 1; e <= numel; ++e) {
      const int mask = vis_fwt::ElemAssoc(c, 41, e);
      if (!mask) continue;
      int flags[12];
      vsy_BitsToInts(12, mask & 0xfff, flags);
      for (int end = 1; end <= 2; ++end) {
        const int* r = &flags[6 * (end - 1) + 3];
        const char* name = AbaReleaseName(r[0], r[1], r[2]);
        if (name) Print(f, "%d, S%d, %s\n", AbaElemId(p, e), end, name);
      }
    }
  }
  if (boundary) {
    std::fputs("**         HBDY Section and material\n", f);
    std::fputs("*SHELL SECTION, ELSET=PHBDY, MATERIAL=MHBDY\n", f);
    std::fputs("1.,1\n", f);
    std::fputs("*MATERIAL, NAME=MHBDY\n", f);
    std::fputs("*CONDUCTIVITY, TYPE=ISO\n", f);
    std::fputs("0.,\n", f);
  }
}
