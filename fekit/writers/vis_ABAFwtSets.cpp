// The set sections of the input deck: node sets (or node-based surfaces),
// element sets, element face and edge sets as element-based surfaces, and
// the *COUPLING definitions that stand for the model's coupling elements.
#include <algorithm>
#include <string>
#include <vector>

#include "vis/vis_EProp.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_GridFunIds.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vis_ABAFwt_p.h"
#include "vis_FwtContract.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntDict.h"

using vis_fwt::Print;

namespace {

// Both the set sections and the coupling search take names from here, so a name is spelled the
// same where a set is written and where a coupling refers to it. An unnamed set is left to the
// callers, which test for an empty result.
std::string AbaSetName(vis_IdTran* set)
{
  char raw[256] = "";
  vis_IdTranGetName(set, raw);
  return abafwt::DeckName(raw);
}

// Calls visit(key, set) for every set of table in ascending key order.
template <class Visit>
void AbaEachSet(vsy_HashTable* table, Visit visit)
{
  // The iteration order has to be set up before the first step. Relying on it keeps the order of
  // the sets in the deck independent of how the table stores them.
  vsy_HashTableInitIterOrder(table);
  int key = 0;
  void* object = nullptr;
  // The walk ends at the first null object, and visit cannot stop it early. A visitor that has
  // finished must return at once on each later call, as the done flag does in
  // vis_ABAFwtCouplingSurface.
  for (vsy_HashTableNextIter(table, &key, &object); object;
       vsy_HashTableNextIter(table, &key, &object))
    visit(key, static_cast<vis_IdTran*>(object));
}

// Gives the first value of the type, or the caller's default when the property does not set it.
// Going through a vector sized from the property means a type with several values cannot overrun a
// single int.
int AbaIntValue(vis_EProp* eprop, int type, int value)
{
  const std::vector<int> v = abafwt::EPropInts(eprop, type);
  return v.empty() ? value : v[0];
}

// Degree-of-freedom lines of a coupling mask: none for all six (blank line
// for the kinematic form), 1 to 3 for the translations, else one line per
// freedom.
void AbaWriteDofs(FILE* f, int mask, bool blankForAll)
{
  // Bit k - 1 stands for freedom k, so 63 is all six freedoms and 7 the three translations. Mask 5
  // reaches the loop and gives one line for freedom 1 and one for freedom 3; bits above the sixth
  // are ignored.
  if (mask == 63) {
    if (blankForAll) std::fputc('\n', f);
    return;
  }
  if (mask == 7) {
    Print(f, "%2d,%2d\n", 1, 3);
    return;
  }
  for (int k = 1; k <= 6; ++k)
    if (mask & (1 << (k - 1))) Print(f, "%2d,%2d\n", k, k);
}

}  // namespace

// The label is column f - 1 of the shape's row. For shape 7, kit face 4 gives 5 and kit face 6
// gives 4. A zero, from the table or from arguments out of range, makes vis_ABAFwtWriteFaceSets
// leave the entry out.
int abafwt::FaceLabel(int shape, int f)
{
  static const int labels[8][6] = {{0},
                                   {0},
                                   {1, 2, 3, 0, 0, 0},
                                   {1, 2, 3, 4, 0, 0},
                                   {1, 2, 4, 3, 0, 0},
                                   {0},
                                   {1, 2, 3, 5, 4, 0},
                                   {1, 2, 3, 5, 6, 4}};
  if (shape < 0 || shape > 7 || f < 1 || f > 6) return 0;
  return labels[shape][f - 1];
}

// Kind 1 writes the node sets, any other kind the element sets. For element sets the element
// section must have run first, because the names in p->elsets and the answers of
// vis_ABAFwtElemWritten come from it.
void vis_ABAFwtWriteSets(vis_ABAFwt* p, FILE* f, int kind)
{
  const bool nodes = kind == 1;
  vsy_HashTable* table = nodes ? p->nodesets : p->elemsets;
  if (!table) return;
  std::fputs(nodes ? "**         Node sets\n" : "**         Element sets\n", f);
  const int count = nodes ? p->numnp : p->numel;
  vis_fwt::LeftOutSets empty;
  AbaEachSet(table, [&](int key, vis_IdTran* set) {
    std::string name = AbaSetName(set);
    // This set already gave *NODE its NSET name, so its nodes are in the deck under that name. The
    // key is 0 when no set did so.
    if (nodes && key == p->allnodeskey) return;
    if (!nodes) {
      int defined = 0;
      // An element header with this ELSET name has already defined the set, so a second definition
      // is skipped.
      vsy_IntDictLookup(p->elsets, name.c_str(), &defined);
      if (defined) return;
    }
    // The key makes the substitute name distinct: an unnamed node set under key 12 becomes
    // NODE_SET12.
    if (name.empty()) {
      name.clear();
      vis_fwt::Format(&name, nodes ? "NODE_SET%d" : "ELEM_SET%d", key);
    }
    int type = 0;
    vis_IdTranGetType(set, &type);
    // Type 14 is the same test that vis_ABAFwtCouplingSurface applies to node sets. The two must
    // agree, or a coupling could name a surface that was written as a plain *NSET.
    const bool surface = nodes && type == 14;
    int n = 0, written = 0;
    vis_IdTranInq(set, &n);
    for (int k = 1; k <= n; ++k) {
      int index = 0;
      vis_IdTranGetId(set, k, &index);
      if (index < 1 || index > count) continue;
      int id = 0, entkind = 0;
      if (nodes) {
        vis_GridFunNodeIds(p->gridfun, p->nodeflag, 1, &index, &id);
        vis_GridFunNodeAssoc(p->gridfun, 0, 1, &index, &entkind);
      } else {
        id = vis_fwt::ElemNumber(p->elemnums, p->gridfun, p->elemflag, index);
        vis_GridFunElemAssoc(p->gridfun, 0, 1, &index, &entkind);
      }
      // Only what the node and element sections wrote: no scalar points, no
      // elements of kind 0 nor any the element section left out.
      if ((nodes ? entkind == 2 : entkind == 0) || id == 0) continue;
      if (!nodes && !vis_ABAFwtElemWritten(p, index)) continue;
      // The header waits for the first id that passes the tests above, so a set with nothing to
      // write leaves no bare header in the deck.
      if (written == 0)
        Print(f,
              surface ? "*SURFACE, TYPE=NODE, NAME=%-s\n"
              : nodes ? "*NSET, NSET=%-s\n"
                      : "*ELSET, ELSET=%-s\n",
              name.c_str());
      Print(f, "%d,", id);
      ++written;
      // A surface takes one node per line with the value 1. after it, while a plain set takes
      // eight ids per line. With 20 ids the lines hold 8, 8 and 4, and the newline after the loop
      // closes the last one.
      if (surface)
        std::fputs("1.\n", f);
      else if (written % 8 == 0)
        std::fputc('\n', f);
    }
    if (!surface && written % 8 != 0) std::fputc('\n', f);
    // Remembers element sets that had members of which none was written. A set that was empty from
    // the start is not counted.
    if (!nodes && written == 0 && n > 0) empty.Add(name);
  });
  empty.Report("vis_ABAFwtWriteModel");
}

void vis_ABAFwtWriteFaceSets(vis_ABAFwt* p, FILE* f)
{
  if (!p->facesets) return;
  std::fputs("**         Element Face sets\n", f);
  AbaEachSet(p->facesets, [&](int key, vis_IdTran* set) {
    int parent = 0, child = 0;
    vis_IdTranGetEntType(set, &parent, &child);
    std::string name = AbaSetName(set);
    // The child type tells faces (3) from edges, here for the substitute name and below for the
    // form of the entries.
    if (name.empty())
      vis_fwt::Format(&name, child == 3 ? "ELEMENT_FACE_SET%d" : "ELEMENT_EDGE_SET%d", key);
    int n = 0;
    bool opened = false;
    vis_IdTranInq(set, &n);
    for (int k = 1; k <= n; ++k) {
      int index = 0;
      vis_IdTranGetId(set, k, &index);
      if (index < 1 || index > p->numel) continue;
      int id = 0, kind = 0;
      id = vis_fwt::ElemNumber(p->elemnums, p->gridfun, p->elemflag, index);
      vis_GridFunElemAssoc(p->gridfun, 0, 1, &index, &kind);
      if (id == 0) continue;
      int no = 0, shape = 0, maxi = 0, maxj = 0, maxk = 0;
      vis_IdTranGetEnt(set, k, &no);
      vis_GridFunTopology(p->gridfun, index, &shape, &maxi, &maxj, &maxk);
      // A face Abaqus does not number is left out rather than mislabelled,
      // and a surface opens only with an entry: a *SURFACE without data
      // lines is no surface to the reading program.
      std::string entry;
      // Kind 1 needs the label table because the kit and Abaqus number the faces differently. For
      // kinds 2 and 3 a face becomes SPOS whatever its number, and an edge keeps its kit number
      // after E.
      if (kind == 1) {
        const int label = abafwt::FaceLabel(shape, no);
        if (label) vis_fwt::Format(&entry, "%d,S%d\n", id, label);
      } else if (kind == 2 || kind == 3) {
        if (child == 3)
          vis_fwt::Format(&entry, "%d,SPOS\n", id);
        else
          vis_fwt::Format(&entry, "%d,E%d\n", id, no);
      }
      if (entry.empty()) continue;
      if (!opened) Print(f, "*SURFACE, TYPE=ELEMENT, NAME=%-s\n", name.c_str());
      opened = true;
      std::fputs(entry.c_str(), f);
    }
  });
}

// Builds a set from the n node indices and looks for a model set equal to it, first among the face
// sets by the nodes their faces touch, then among the node sets. The name comes back empty when
// neither search gives one.
void vis_ABAFwtCouplingSurface(vis_ABAFwt* p, int n, const int* nodes, char name[256])
{
  name[0] = '\0';
  if (!p->facesets && !p->nodesets) return;
  vis_IdTran* wanted = vis_IdTranBegin();
  vis_IdTranDef(wanted, 0);
  vis_IdTranSetEntType(wanted, 1, 0);
  for (int k = 0; k < n; ++k) vis_IdTranAddId(wanted, nodes[k]);
  std::string found;
  if (p->facesets) {
    vis_Group* group = vis_GroupBegin();
    vis_IdTran* gathered = vis_IdTranBegin();
    int maxnode = 0;
    vis_GridFunMaxElemNode(p->gridfun, &maxnode);
    // Receives the nodes of one face at a time, so the largest element's node count is room
    // enough, with 20 as the lower limit.
    std::vector<int> face(size_t(std::max(maxnode, 20)));
    bool done = false;
    AbaEachSet(p->facesets, [&](int, vis_IdTran* set) {
      int parent = 0, child = 0;
      vis_IdTranGetEntType(set, &parent, &child);
      // Once a match is found the remaining sets fall through here. Edge sets (child 2) are not
      // compared.
      if (done || child == 2) return;
      // The group is defined anew for each set, so that it gathers that set's nodes alone; a node
      // shared by several faces is simply marked again.
      vis_GroupDef(group, p->numnp, 1, 0);
      int m = 0;
      vis_IdTranInq(set, &m);
      for (int k = 1; k <= m; ++k) {
        int e = 0, no = 0, count = 0;
        vis_IdTranGetId(set, k, &e);
        vis_IdTranGetEnt(set, k, &no);
        if (e < 1 || e > p->numel) continue;
        int faces = 0;
        vis_GridFunElemNum(p->gridfun, 3, e, &faces);
        if (no < 1 || no > faces) continue;
        vis_GridFunElemCon(p->gridfun, 3, e, no, &count, face.data());
        for (int j = 0; j < count; ++j)
          if (face[size_t(j)] >= 1 && face[size_t(j)] <= p->numnp)
            vis_GroupSetIndex(group, face[size_t(j)], 1);
      }
      vis_IdTranGroup(gathered, group);
      int equal = 0;
      vis_IdTranEqual(gathered, wanted, &equal);
      if (!equal) return;
      // A matching set without a name leaves found empty, so the search goes on to the node sets
      // and the caller may end up writing a surface of its own.
      found = AbaSetName(set);
      done = true;
    });
    vis_IdTranEnd(gathered);
    vis_GroupEnd(group);
  }
  // A node set serves only when it is written as a node-based surface: the
  // coupling's SURFACE= must name a surface.
  if (found.empty() && p->nodesets) {
    vsy_HashTableInitIter(p->nodesets);
    int key = 0;
    void* object = nullptr;
    for (vsy_HashTableNextIter(p->nodesets, &key, &object); object && found.empty();
         vsy_HashTableNextIter(p->nodesets, &key, &object)) {
      auto* set = static_cast<vis_IdTran*>(object);
      int type = 0, equal = 0;
      vis_IdTranGetType(set, &type);
      if (type != 14) continue;
      vis_IdTranEqual(set, wanted, &equal);
      if (equal) found = AbaSetName(set);
    }
  }
  vis_IdTranEnd(wanted);
  std::snprintf(name, 256, "%s", found.c_str());
}

void vis_ABAFwtWriteCouplings(vis_ABAFwt* p, FILE* f, int)
{
  if (!p->connect) return;
  int maxnode = 0;
  vis_GridFunMaxElemNode(p->gridfun, &maxnode);
  const size_t size = size_t(std::max(maxnode, 20));
  std::vector<int> nodes(size), ids(size);
  // Surface and coupling lines of coupling element i: reference node first,
  // the others gathered in a surface.
  auto coupling = [&](int i, int n) {
    char surface[256];
    // Node 0 is the reference node, so the match covers the n - 1 nodes from index 1 on. With n =
    // 5 the surface must consist of exactly the last four.
    vis_ABAFwtCouplingSurface(p, n - 1, nodes.data() + 1, surface);
    std::string name = surface;
    if (name.empty()) {
      // No existing surface fits, so one is written just before the coupling that needs it, with
      // the element index making its name unique among these.
      vis_fwt::Format(&name, "COUP_SURF_%-d", i);
      Print(f, "*SURFACE, TYPE=NODE, NAME=%-s\n", name.c_str());
      for (int k = 1; k < n; ++k) Print(f, "%d, %f\n", ids[size_t(k)], 1.0);
    }
    Print(f, "*COUPLING, CONSTRAINT NAME=COUP_ELEM_%-d, REF NODE=%d,", i, n > 0 ? ids[0] : 0);
    Print(f, " SURFACE=%-s\n", name.c_str());
  };
  auto readNodes = [&](int i) {
    int n = 0;
    vis_GridFunElemNode(p->gridfun, i, &n, nodes.data());
    vis_GridFunNodeIds(p->gridfun, p->nodeflag, n, nodes.data(), ids.data());
    return n;
  };
  if (p->distcoupling) {
    std::fputs("**         Distributing couplings\n", f);
    for (int i = 1; i <= p->numel; ++i) {
      int kind = 0, etype = 0, pid = 0;
      vis_GridFunElemAssoc(p->gridfun, 0, 1, &i, &kind);
      vis_GridFunElemAssoc(p->gridfun, 12, 1, &i, &etype);
      vis_GridFunElemAssoc(p->gridfun, 2, 1, &i, &pid);
      auto* eprop = static_cast<vis_EProp*>(abafwt::Lookup(p->eprops, pid));
      if (kind != 10 || (etype != 1 && etype != 4) || !eprop) continue;
      const int n = readNodes(i);
      int count = 0;
      // Type 83 is read after type 57 and overrides it. A value of 2 under type 57 alone gives a
      // count of 3; a count of 0 leaves the element out.
      if (!abafwt::EPropInts(eprop, 57).empty()) count = AbaIntValue(eprop, 57, 0) + 1;
      if (!abafwt::EPropInts(eprop, 83).empty()) count = AbaIntValue(eprop, 83, 0);
      if (count == 0 || n < 1) continue;
      const std::vector<int> dofs = abafwt::EPropInts(eprop, 86);
      // Without type 86 all six freedoms are coupled, and AbaWriteDofs then writes no line at all
      // because the last argument is false.
      const int mask = dofs.empty() ? 63 : dofs[0];
      const std::vector<int> components = abafwt::EPropInts(eprop, 85);
      const bool structural = components.size() >= 2 && components[1] == 63;
      coupling(i, n);
      std::fputs("*DISTRIBUTING, WEIGHTING METHOD=UNIFORM", f);
      std::fputs(structural ? ", COUPLING=STRUCTURAL\n" : "\n", f);
      AbaWriteDofs(f, mask, false);
    }
  }
  if (p->kincoupling) {
    std::fputs("**         Kinematic couplings\n", f);
    for (int i = 1; i <= p->numel; ++i) {
      int kind = 0, etype = 0, pid = 0;
      vis_GridFunElemAssoc(p->gridfun, 0, 1, &i, &kind);
      vis_GridFunElemAssoc(p->gridfun, 12, 1, &i, &etype);
      if (kind != 10 || etype != 0) continue;
      vis_GridFunElemAssoc(p->gridfun, 2, 1, &i, &pid);
      // This default differs from 63, so a property without type 59 gets six separate freedom
      // lines instead of the blank line.
      int mask = 65535;
      if (auto* eprop = static_cast<vis_EProp*>(abafwt::Lookup(p->eprops, pid)))
        mask = AbaIntValue(eprop, 59, mask);
      const int n = readNodes(i);
      if (n < 1) continue;
      coupling(i, n);
      std::fputs("*KINEMATIC\n", f);
      AbaWriteDofs(f, mask, true);
    }
  }
}
