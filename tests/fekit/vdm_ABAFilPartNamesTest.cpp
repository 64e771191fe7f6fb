// The parts a deck's elements are shown in: every part holds the elements of the element
// set (or section) it is named after, whatever the order of the deck's sets and sections;
// and the reference node of a coupling, which no picture draws, is named.
#include "vdm/vdm_ABAFil.h"

#include "AbaDeckDump.h"
#include "KitTestSupport.h"
#include "TempDir.h"

#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Dictionary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using kittest::AbaDeck;
using kittest::ErrorRecorder;
using kittest::TempDir;

// Nine nodes: a unit cube (1-8) and a node above it (9) for a beam from node 5.
const char* const kNodes =
    "*NODE, NSET=NALL\n"
    "1,0,0,0\n2,1,0,0\n3,1,1,0\n4,0,1,0\n5,0,0,1\n6,1,0,1\n7,1,1,1\n8,0,1,1\n9,0,0,2\n"
    "*MATERIAL,NAME=EL\n*ELASTIC\n210000.,.3\n";
// The beam carries its element id, 1, in the text, from node 5 to node 9. The brick below starts
// with a comma instead, so that any id can be put in front of it.
const char* const kBeam = "1,5,9\n";
const char* const kBrick = ",1,2,3,4,5,6,7,8\n";
const char* const kBeamSection =
    "*BEAM SECTION,ELSET=EBEAM,MATERIAL=EL,SECTION=RECT\n0.001,0.001\n0.,0.,1.\n";

// Brick(2) gives "2,1,2,3,4,5,6,7,8" and a line end. Bricks of different ids lie on the same eight
// nodes, which does not matter here because only ids and part names are compared.
std::string Brick(int id)
{
  return std::to_string(id) + kBrick;
}

// Part name -> the ids of the elements it holds, as the kit hands them out.
using Parts = std::map<std::string, std::vector<int>>;

// Walks the elements by their index from 1 to numel. Association 3 yields the part number that
// vis_ConnectPartName turns into a name, association 10 the id written in the deck. Parts are
// keyed by name, so two parts of equal name would show up as one entry.
Parts PartsOf(vdm_ABAFil* lib)
{
  Parts parts;
  for (int e = 1; e <= lib->numel; ++e) {
    int part = 0, id = 0;
    vis_ConnectElemAssoc(lib->connect, 3, 1, &e, &part);
    vis_ConnectElemAssoc(lib->connect, 10, 1, &e, &id);
    // Cleared for each element, so that a name left unwritten cannot be taken over from the
    // element before.
    char name[96] = "";
    vis_ConnectPartName(lib->connect, part, name);
    parts[name].push_back(id);
  }
  // Sorted because the elements come in index order, which need not be the order of their ids: one
  // deck below writes brick 2, then beam 1, then brick 3.
  for (auto& [name, ids] : parts) std::sort(ids.begin(), ids.end());
  return parts;
}

// Turns the parts into one line, so that a failed comparison shows both sides in full. The map
// keeps the names in order, and beam 1 and brick 2 give "EBEAM": 1; "EVOL": 2; with a blank at the
// end.
std::string Text(const Parts& parts)
{
  std::string out;
  for (const auto& [name, ids] : parts) {
    out += "\"" + name + "\":";
    for (const int id : ids) out += " " + std::to_string(id);
    out += "; ";
  }
  return out;
}

// The element ids of a set of the deck, found under its name.
std::set<int> SetIds(vdm_ABAFil* lib, const std::string& name)
{
  std::set<int> ids;
  void* found = nullptr;
  vsy_DictionaryLookup(lib->elset_names, name.c_str(), &found);
  // An unknown name gives an empty set, so the membership check in the test below fails for every
  // id of a part named after it.
  if (!found) return ids;
  auto* set = static_cast<vis_IdTran*>(found);
  int n = 0;
  vis_IdTranInq(set, &n);
  for (int i = 1; i <= n; ++i) {
    // The set holds element indexes, not ids. Each must go through association 10 before it can be
    // compared with what PartsOf returns.
    int e = 0, id = 0;
    vis_IdTranGetId(set, i, &e);
    vis_ConnectElemAssoc(lib->connect, 10, 1, &e, &id);
    ids.insert(id);
  }
  return ids;
}

struct NamingCase {
  const char* what;
  std::string deck;
  // The complete expectation: a part too many fails the case just as a missing one does. The ids
  // are listed in ascending order, as PartsOf sorts them.
  Parts parts;
};

// Part names take three forms here: the bare set name (EVOL), the section keyword and its set
// (SOLIDSECTION EV), and the set behind its instance (P-1.EVOL). Several decks list their sections
// in another order than their sets, so names given out by position would land on the wrong
// elements: with sets A, B, C and sections C, A, B, element 1 would be shown as C.
TEST(AbaFilPartNames, EveryPartHoldsTheElementsOfTheSetItIsNamedAfter)
{
  const std::string beam = std::string("*ELEMENT, TYPE=B31, ELSET=EBEAM\n") + kBeam;
  const std::string vol = "*ELEMENT, TYPE=C3D8, ELSET=EVOL\n" + Brick(2);
  // Kept apart from the element card so that the cases can put it before or after the beam
  // section.
  const std::string solid = "*SOLID SECTION,ELSET=EVOL,MATERIAL=EL\n";
  const NamingCase cases[] = {
      {"sections in the other order than the sets",
       kNodes + beam + vol + solid + kBeamSection,
       {{"EBEAM", {1}}, {"EVOL", {2}}}},
      {"sections in the sets' order",
       kNodes + beam + vol + kBeamSection + solid,
       {{"EBEAM", {1}}, {"EVOL", {2}}}},
      {"three sets, their sections last to first",
       std::string(kNodes) + "*ELEMENT,TYPE=C3D8,ELSET=A\n" + Brick(1) +
           "*ELEMENT,TYPE=C3D8,ELSET=B\n" + Brick(2) + "*ELEMENT,TYPE=C3D8,ELSET=C\n" + Brick(3) +
           "*SOLID SECTION,ELSET=C,MATERIAL=EL\n*SOLID SECTION,ELSET=A,MATERIAL=EL\n"
           "*SOLID SECTION,ELSET=B,MATERIAL=EL\n",
       {{"A", {1}}, {"B", {2}}, {"C", {3}}}},
      {"three sets, their sections in a third order",
       std::string(kNodes) + "*ELEMENT,TYPE=C3D8,ELSET=A\n" + Brick(1) +
           "*ELEMENT,TYPE=C3D8,ELSET=B\n" + Brick(2) + "*ELEMENT,TYPE=C3D8,ELSET=C\n" + Brick(3) +
           "*SOLID SECTION,ELSET=B,MATERIAL=EL\n*SOLID SECTION,ELSET=C,MATERIAL=EL\n"
           "*SOLID SECTION,ELSET=A,MATERIAL=EL\n",
       {{"A", {1}}, {"B", {2}}, {"C", {3}}}},
      {"a mass beside a solid, the mass card first",
       std::string(kNodes) + "*ELEMENT, TYPE=C3D8, ELSET=EALL\n" + Brick(1) +
           "*ELEMENT,TYPE=MASS,ELSET=EM\n2,9\n*MASS,ELSET=EM\n1.5\n"
           "*SOLID SECTION,ELSET=EALL,MATERIAL=EL\n",
       {{"EALL", {1}}, {"EM", {2}}}},
      {"a spring and a dashpot beside a solid, their cards first",
       std::string(kNodes) + "*ELEMENT,TYPE=SPRINGA,ELSET=ES\n1,5,9\n" +
           "*ELEMENT, TYPE=C3D8, ELSET=EALL\n" + Brick(2) +
           "*ELEMENT,TYPE=DASHPOTA,ELSET=ED\n3,5,9\n*DASHPOT,ELSET=ED\n\n0.1\n"
           "*SPRING,ELSET=ES\n\n10.\n*SOLID SECTION,ELSET=EALL,MATERIAL=EL\n",
       {{"EALL", {2}}, {"ED", {3}}, {"ES", {1}}}},
      {"a section over a set that took over another set's part, that set left without one",
       kNodes + beam + vol + "*ELEMENT, TYPE=C3D8, ELSET=EVOL2\n" + Brick(3) +
           "*SOLID SECTION,ELSET=EVOL2,MATERIAL=EL\n",
       {{"EBEAM", {1}}, {"EVOL", {2}}, {"EVOL2", {3}}}},
      {"sets of *ELSET, a list and a generated range",
       std::string(kNodes) + "*ELEMENT, TYPE=B31\n" + kBeam + "*ELEMENT, TYPE=C3D8\n" + Brick(2) +
           Brick(3) + "*ELSET,ELSET=EBEAM\n1\n*ELSET,ELSET=EV,GENERATE\n2,3,1\n" +
           "*SOLID SECTION,ELSET=EV,MATERIAL=EL\n" + kBeamSection,
       {{"BEAMSECTION EBEAM", {1}}, {"SOLIDSECTION EV", {2, 3}}}},
      {"two element cards into one set",
       std::string(kNodes) + "*ELEMENT, TYPE=C3D8, ELSET=EALL\n" + Brick(2) + beam +
           "*ELEMENT, TYPE=C3D8, ELSET=EALL\n" + Brick(3) + kBeamSection +
           "*SOLID SECTION,ELSET=EALL,MATERIAL=EL\n",
       {{"EALL", {2, 3}}, {"EBEAM", {1}}}},
      {"a section over a set of two element cards' sets",
       std::string(kNodes) + "*ELEMENT, TYPE=C3D8, ELSET=P1\n" + Brick(1) +
           "*ELEMENT, TYPE=C3D8, ELSET=P2\n" + Brick(2) + "*ELSET,ELSET=BOTH\nP1,P2\n" +
           "*SOLID SECTION,ELSET=BOTH,MATERIAL=EL\n",
       {{"SOLIDSECTION BOTH", {1, 2}}}},
      {"a section over a subset of the element card's set (the part stays the set's)",
       std::string(kNodes) + "*ELEMENT, TYPE=C3D8, ELSET=EALL\n" + Brick(1) + Brick(2) +
           "*ELSET,ELSET=E1\n1\n*ELSET,ELSET=E2\n2\n*SOLID SECTION,ELSET=E1,MATERIAL=EL\n"
           "*SOLID SECTION,ELSET=E2,MATERIAL=EL\n",
       {{"EALL", {1}}, {"SOLIDSECTION E2", {2}}}},
      {"the same elements inside a part, placed once",
       "*Part, name=P\n" + std::string(kNodes).substr(0, std::string(kNodes).find("*MAT")) + beam +
           vol + solid + kBeamSection +
           "*End Part\n*Assembly, name=A\n*Instance, name=P-1, part=P\n*End Instance\n"
           "*End Assembly\n*MATERIAL,NAME=EL\n*ELASTIC\n210000.,.3\n",
       {{"P-1.EBEAM", {1}}, {"P-1.EVOL", {2}}}},
  };
  for (const NamingCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    AbaDeck d;
    // A deck that does not open ends the whole test here, and the cases after it are not run.
    ASSERT_EQ(d.Open(dir.Write("deck.inp", c.deck)), 0);
    const Parts parts = PartsOf(d.lib);
    EXPECT_EQ(Text(parts), Text(c.parts));
    // A part named after a set of the flat deck holds elements of that set only.
    if (c.deck.find("*Part") == std::string::npos)
      for (const auto& [name, ids] : parts) {
        // Drops the section keyword: in "SOLIDSECTION EV" the blank is at 12, so the name is taken
        // from 13 on, "EV". Without a blank find returns npos, adding 1 wraps to 0, and "EALL"
        // stays whole.
        const std::string set = name.substr(name.find(' ') + 1);
        const std::set<int> members = SetIds(d.lib, set);
        for (const int id : ids) EXPECT_TRUE(members.count(id)) << name << " holds " << id;
      }
  }
}

// A coupling is read as an element no picture draws: its reference node, which no other
// element uses, is named; the point element of a distributing coupling without its card
// is drawn, and nothing is said of its node.
TEST(AbaFilPartNames, CouplingReferenceNodesAreNamed)
{
  // Node 100 lies above the cube and belongs to no element of this base deck, so the rows that
  // follow decide what refers to it. NTOP is the cube's four upper nodes.
  const std::string base =
      "*NODE, NSET=NALL\n1,0,0,0\n2,1,0,0\n3,1,1,0\n4,0,1,0\n5,0,0,1\n6,1,0,1\n7,1,1,1\n"
      "8,0,1,1\n100,0.5,0.5,2.\n*ELEMENT, TYPE=C3D8, ELSET=EALL\n" +
      Brick(1) +
      "*NSET,NSET=NTOP\n5,6,7,8\n*MATERIAL,NAME=EL\n*ELASTIC\n210000.,.3\n"
      "*SOLID SECTION,ELSET=EALL,MATERIAL=EL\n";
  // A point element of id 10 whose one node is the reference node 100.
  const std::string dcoup = "*ELEMENT,TYPE=DCOUP3D,ELSET=ECOUP\n10,100\n";
  const struct {
    const char* what;
    std::string deck;
    // Whether the open must name node 100 in a message. The open has to return 0 either way.
    bool named;
  } cases[] = {
      {"kinematic coupling", base + "*KINEMATIC COUPLING,REF NODE=100\nNTOP,1,3\n", true},
      {"distributing coupling", base + dcoup + "*DISTRIBUTING COUPLING,ELSET=ECOUP\nNTOP,1.\n",
       true},
      {"coupling element without its coupling card", base + dcoup, false},
      {"coupling whose reference node a solid uses",
       base + "*KINEMATIC COUPLING,REF NODE=1\nNTOP,1,3\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // Set up ahead of the open, since the messages examined below are those reported while the
    // deck is read.
    ErrorRecorder errors;
    AbaDeck d;
    ASSERT_EQ(d.Open(dir.Write("deck.inp", c.deck)), 0);
    // All messages are joined, so the search does not depend on how many others are reported or in
    // which order.
    std::string said;
    for (const auto& r : errors.All()) said += r.message + "\n";
    const bool named =
        said.find(
            "1 coupling reference node(s) no drawn element uses: couplings are read, not "
            "drawn (nodes 100)") != std::string::npos;
    EXPECT_EQ(named, c.named) << said;
    // Holds for one row only, the coupling element without its card, whose element 10 must still
    // be in the part ECOUP. Were that part absent, the map's operator[] would give an empty list
    // and the comparison would fail.
    if (!c.named && c.deck.find("DISTRIBUTING") == std::string::npos &&
        c.deck.find("DCOUP3D") != std::string::npos)
      EXPECT_EQ(PartsOf(d.lib)["ECOUP"], std::vector<int>{10});
  }
}

}  // namespace
