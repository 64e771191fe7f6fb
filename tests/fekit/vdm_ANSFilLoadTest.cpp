/*
 * Checks that force, surface and heat generation commands become the right load cases, by reading
 * the written load datasets back instead of inspecting the reader's memory. A test opens a
 * generated deck, loads the cases found in the library into a table, and flattens them into maps
 * and lists keyed by the file's own node and element numbers. These are compared with hand-written
 * expectations, along with the kinds of the bad lines. The readers switch a load case to its
 * complex mode to fetch both parts of a value and must switch it back afterwards.
 */
#include "AnsFilFixture.h"
#include "KitTestSupport.h"
#include "vdm/vdm_CaseData.h"
#include "vis/vis_Connect.h"
#include "vis/vis_LCase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <ostream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

// One concentrated load: node number, load type, the three real and the three
// imaginary components, the first table id.
using AnsLoadEntry = std::tuple<int, int, std::vector<double>, std::vector<double>, int>;

// Finds the load datasets by type, loads them into one table and then walks cases, nodes and load
// types in ascending order. Expected lists must therefore be sorted by node and then by type.
std::map<int, std::vector<AnsLoadEntry>> AnsLoadCases(AnsFilDriven& d)
{
  std::map<int, std::vector<AnsLoadEntry>> out;
  AnsFilLoaded<vis_LCase, vis_LCaseEnd> cases;
  // Forces and moments are stored together (type 7), heat on its own.
  for (int type : {3, 7}) {
    // At most 64 datasets of a type are asked for, which bounds the number of steps a test deck
    // may have.
    int indices[64], num = 0;
    vdm_LibraryFindLCase(d.lib->library, 1, type, 64, indices, &num);
    for (int i = 0; i < num; ++i)
      EXPECT_EQ(vdm_DataFunLoadLCase(d.df, d.lib->library, cases.table, indices[i], d.lib->gridFun,
                                     1, type),
                0);
  }
  for (int id = 1; id <= cases.MaxKey(); ++id) {
    vis_LCase* l = cases.Get(id);
    // Case ids need not be contiguous, so gaps are skipped.
    if (!l) continue;
    // Creates the entry even if the case turns out to hold no concentrated load, so a case with
    // face loads alone appears here with an empty list.
    auto& list = out[id];
    for (int index = 1; index <= d.Count(1); ++index)
      for (int type = 1; type <= 3; ++type) {
        int flag = 0;
        vis_LCaseConcFlag(l, index, type, &flag);
        if (!flag) continue;
        // Three components with a real and an imaginary part each: FX of 1 and 2 arrives as v[0] =
        // 1 and v[1] = 2.
        double v[6] = {};
        int tids[6] = {};
        vis_LCaseSetCplx(l, 5);
        vis_LCaseConcdv(l, index, type, v);
        vis_LCaseConcTId(l, index, type, tids);
        // Back to the real mode, so that later queries on this case do not return pairs.
        vis_LCaseSetCplx(l, 1);
        int number = 0;
        // Cases store node positions; the expectations use file numbers, so position 5 of the
        // numbered line becomes node 105.
        vis_IdTranGetId(d.lib->nodeIds, index, &number);
        // In the complex mode each component comes as (real, imaginary).
        list.emplace_back(number, type, std::vector<double>{v[0], v[2], v[4]},
                          std::vector<double>{v[1], v[3], v[5]}, tids[0]);
      }
  }
  return out;
}

struct AnsLoadCase {
  const char* name;
  std::string commands;
  // An empty map means that no case was made, which is different from a case without forces.
  std::map<int, std::vector<AnsLoadEntry>> cases;
  std::vector<int> bad;
};

TEST(AnsFilLoads, ForcesFillCumulativeCases)
{
  using E = AnsLoadEntry;
  using V = std::vector<double>;
  const V zero = {0, 0, 0};
  // The numbered line has the nodes 101 to 112, and with no selection ALL must reach these twelve.
  std::vector<E> everyFz;
  for (int n = 101; n <= 112; ++n) everyFz.emplace_back(n, 1, V{0, 0, 1}, zero, 0);
  // The range 101 to 105 with step 4 loads just its two ends. A table as the value is stored as
  // the factor 1 with the table's id, and an unknown table name drops the force without a bad
  // line. Cases are cumulative: the second step holds node 102 and still holds node 101.
  const AnsLoadCase cases[] = {
      {"one force", "F,105,FX,10\n", {{1, {E{105, 1, V{10, 0, 0}, zero, 0}}}}, {}},
      {"components of two commands make one force",
       "F,105,FX,10\nF,105,FY,5\n",
       {{1, {E{105, 1, V{10, 5, 0}, zero, 0}}}},
       {}},
      {"moments and heat",
       "F,105,MZ,3\nF,106,HEAT,7\n",
       {{1, {E{105, 2, V{0, 0, 3}, zero, 0}, E{106, 3, V{7, 0, 0}, zero, 0}}}},
       {}},
      {"a range",
       "F,101,FY,2,,105,4\n",
       {{1, {E{101, 1, V{0, 2, 0}, zero, 0}, E{105, 1, V{0, 2, 0}, zero, 0}}}},
       {}},
      {"every node when nothing is selected", "F,ALL,FZ,1\n", {{1, everyFz}}, {}},
      {"real and imaginary parts",
       "F,101,FX,1,2\n",
       {{1, {E{101, 1, V{1, 0, 0}, V{2, 0, 0}, 0}}}},
       {}},
      {"a table as the value",
       "*DIM,T1,TABLE,2,1,1\nF,101,FX,%T1%\nF,102,FX,%NOPE%\n",
       {{1, {E{101, 1, V{1, 0, 0}, zero, 1}}}},
       {}},
      {"an unknown label", "F,101,FOO,1\n", {}, {-8}},
      {"a case after each step holds the earlier ones",
       "F,101,FX,1\nSOLVE\nF,102,FX,2\nSOLVE\n",
       {{1, {E{101, 1, V{1, 0, 0}, zero, 0}}},
        {2, {E{101, 1, V{1, 0, 0}, zero, 0}, E{102, 1, V{2, 0, 0}, zero, 0}}}},
       {}},
  };
  AnsFilDeck deck;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AnsFilDriven d;
    ASSERT_EQ(d.Open(deck.Write(AnsFilNumberedLine() + c.commands)), 0);
    EXPECT_EQ(AnsLoadCases(d), c.cases);
    // Kind -5 is left out because lines handled in the first pass, such as *DIM, are listed under
    // it as unrecognised in the second.
    std::vector<int> bad;
    for (int i = 0; i < d.lib->badLineCount; ++i)
      if (d.lib->badLines[i].kind != -5) bad.push_back(d.lib->badLines[i].kind);
    EXPECT_EQ(bad, c.bad);
  }
}

// Element decks with node numbers equal to the file's node positions: a
// brick (element 12), a 20-node brick (13), a shell (14), a structural and a
// thermal surface-effect element (15, 16), a thermal brick (17) and a beam
// (18).
std::string AnsFaceDeck()
{
  std::string s;
  char line[96];
  for (int i = 1; i <= 20; ++i) {
    // The coordinates are the two low bits of i and the remaining quotient, so no two nodes
    // coincide; node 6, for example, lies at (0, 1, 1).
    std::snprintf(line, sizeof line, "N,%d,%d,%d,%d\n", i, i % 2, (i / 2) % 2, i / 4);
    s += line;
  }
  // The seven types are declared first, and each TYPE line below applies to the elements that
  // follow it.
  s += "ET,1,SOLID185\nET,2,SOLID186\nET,3,SHELL181\nET,4,SURF154\nET,5,SURF152\n"
       "ET,6,SOLID70\nET,7,BEAM188\n";
  s += "TYPE,1\nEN,12,1,2,3,4,5,6,7,8\n";
  // EN carries the first eight nodes, and the two EMORE lines add eight and four to reach twenty.
  s += "TYPE,2\nEN,13,1,2,3,4,5,6,7,8\nEMORE,9,10,11,12,13,14,15,16\nEMORE,17,18,19,20\n";
  s += "TYPE,3\nEN,14,1,2,3,4\nTYPE,4\nEN,15,1,2,3,4\nTYPE,5\nEN,16,1,2,3,4\n";
  s += "TYPE,6\nEN,17,1,2,3,4,5,6,7,8\nTYPE,7\nEN,18,1,2\n";
  return s;
}

// One loaded face or edge: element number, entity type (2 edge, 3 face),
// kit face number, load type, the real and the imaginary values by node
// number (each node's components in turn), the table id.
struct AnsFaceEntry {
  int elem, enttype, face, type;
  // The imaginary map lists just the nodes whose imaginary part is not zero, so a purely real load
  // leaves it empty.
  std::map<int, std::vector<double>> real, imag;
  int table;
  // Needed to compare whole vectors of entries. A new field has to be added here too, or
  // differences in it go unnoticed.
  bool operator==(const AnsFaceEntry& o) const
  {
    return std::tie(elem, enttype, face, type, real, imag, table) ==
           std::tie(o.elem, o.enttype, o.face, o.type, o.real, o.imag, o.table);
  }
};

// GoogleTest finds this by its name and argument type, and uses it to print an entry when a
// comparison fails.
void PrintTo(const AnsFaceEntry& e, std::ostream* os)
{
  *os << "elem " << e.elem << " ent " << e.enttype << " face " << e.face << " type " << e.type
      << " table " << e.table << " real {";
  for (const auto& [n, v] : e.real) {
    *os << n << ":";
    for (double x : v) *os << x << ",";
    *os << " ";
  }
  *os << "} imag {";
  for (const auto& [n, v] : e.imag) {
    *os << n << ":";
    for (double x : v) *os << x << ",";
    *os << " ";
  }
  *os << "}";
}

int AnsNodeNumber(AnsFilDriven& d, int index)
{
  int number = 0;
  vis_IdTranGetId(d.lib->nodeIds, index, &number);
  return number;
}

// Face and edge loads (types 1, 2, 5, 6) and heat generation by case, read
// back from the LOAD datasets; heat generation by element number and node
// number.
struct AnsFaceLoads {
  std::map<int, std::vector<AnsFaceEntry>> faces;
  // Keyed by case id, then element number, then node number.
  std::map<int, std::map<int, std::map<int, double>>> heat;
};

// Loads the edge, face and element datasets into one table first, so that the loads of a step meet
// in the same case, and then collects them element by element. Within a case the entries come by
// element position, entity, type and face number, and expected lists have to follow that order.
AnsFaceLoads AnsReadFaceLoads(AnsFilDriven& d)
{
  AnsFaceLoads out;
  AnsFilLoaded<vis_LCase, vis_LCaseEnd> cases;
  for (int ent : {2, 3, 4})
    for (int type : {1, 2, 5, 6}) {
      // Of the four types, entity 4, the element itself, is asked for type 2 alone, which is its
      // heat generation.
      if (ent == 4 && type != 2) continue;
      int indices[64], num = 0;
      vdm_LibraryFindLCase(d.lib->library, ent, type, 64, indices, &num);
      for (int i = 0; i < num; ++i)
        EXPECT_EQ(vdm_DataFunLoadLCase(d.df, d.lib->library, cases.table, indices[i],
                                       d.lib->gridFun, ent, type),
                  0);
    }
  vis_Connect* c = d.Mesh();
  for (int id = 1; id <= cases.MaxKey(); ++id) {
    vis_LCase* l = cases.Get(id);
    if (!l) continue;
    for (int e = 1; e <= d.Count(4); ++e) {
      int n = 0, nodes[64];
      vis_ConnectElemNode(c, e, &n, nodes);
      int number = 0;
      vis_IdTranGetId(d.lib->elementIds, e, &number);
      int hflag = 0;
      vis_LCaseElemFlag(l, e, 2, &hflag);
      if (hflag) {
        double v[64] = {};
        vis_LCaseElemdv(l, e, 2, v);
        // Values come by node position and are stored by node number. If a node is repeated in the
        // element, the value of its last position stays.
        for (int k = 0; k < n; ++k) out.heat[id][number][AnsNodeNumber(d, nodes[k])] = v[k];
      }
      for (int ent : {2, 3})
        for (int type : {1, 2, 5, 6}) {
          int flags = 0;
          vis_LCaseDistFlag(l, ent, e, type, &flags);
          // Components per node: three for a vector load, two for convection (bulk temperature,
          // then film coefficient) and one for a pressure or a heat flux.
          const int comps = type == 1 ? 3 : type == 6 ? 2 : 1;
          for (int no = 1; no <= 32; ++no) {
            // Bit no - 1 stands for face or edge no, so flags of 5 would mean that 1 and 3 are
            // loaded.
            if (!(flags & (1 << (no - 1)))) continue;
            AnsFaceEntry entry{number, ent, no, type, {}, {}, 0};
            // Room for real and imaginary parts of 64 nodes with up to three components.
            double v[2 * 64 * 3] = {};
            int tids[2] = {};
            vis_LCaseSetCplx(l, 5);
            vis_LCaseDistdv(l, ent, e, no, type, 1, v);
            vis_LCaseDistTId(l, ent, e, no, type, tids);
            // As for forces, the mode has to return to real before the next query on this case.
            vis_LCaseSetCplx(l, 1);
            // Either component may carry the table, so the first id that is not zero is taken.
            entry.table = tids[0] ? tids[0] : tids[1];
            // Nodes off the face read as zeros: only face nodes are listed.
            int fn = 0, fnodes[64];
            // The values cover the nodes of the whole element; this gives the nodes of the loaded
            // face, against which they are filtered.
            vis_ConnectElemCon(c, ent, e, no, &fn, fnodes);
            for (int k = 0; k < n; ++k) {
              bool on = false;
              for (int j = 0; j < fn; ++j) on = on || fnodes[j] == nodes[k];
              if (!on) continue;
              std::vector<double> re, im;
              for (int q = 0; q < comps; ++q) {
                // Components run fastest and each is a pair. For convection, the film coefficient
                // (q = 1) of the second node (k = 1) is real at v[6] and imaginary at v[7].
                re.push_back(v[2 * (k * comps + q)]);
                im.push_back(v[2 * (k * comps + q) + 1]);
              }
              const int node = AnsNodeNumber(d, nodes[k]);
              entry.real[node] = re;
              bool anyim = false;
              for (double x : im) anyim = anyim || x != 0;
              if (anyim) entry.imag[node] = im;
            }
            out.faces[id].push_back(entry);
          }
        }
    }
  }
  return out;
}

// Leaves out kind -5, so that table lines, which the second pass does not recognise, do not hide
// the errors a load command causes.
std::vector<int> AnsLoadBadKinds(AnsFilDriven& d)
{
  std::vector<int> bad;
  for (int i = 0; i < d.lib->badLineCount; ++i)
    if (d.lib->badLines[i].kind != -5) bad.push_back(d.lib->badLines[i].kind);
  return bad;
}

// Gives the same component list to each named node, as a uniform load does.
std::map<int, std::vector<double>> AnsEach(std::initializer_list<int> nodes,
                                           std::vector<double> value)
{
  std::map<int, std::vector<double>> m;
  for (int n : nodes) m[n] = value;
  return m;
}

TEST(AnsFilLoads, SurfaceLoadsGoToTheKitFacesOfTheirElements)
{
  using M = std::map<int, std::vector<double>>;
  struct Case {
    const char* name;
    std::string commands;
    std::vector<AnsFaceEntry> faces;
    std::vector<int> bad;
  };
  const M none;
  // Corner values follow the file's order of the face, which for face 1 is 2, 1, 4, 3, so the
  // value 1 goes to node 2. A mid-side node takes the mean of its corners: node 9, between nodes 1
  // and 2, gets (2 + 1) / 2 = 1.5. A vector load scales its direction to the magnitude: 10 along
  // (0, 3, 4), whose length is 5, gives (0, 6, 8). A shell's bottom pressure is stored on the same
  // face as the top one with its sign turned. A film coefficient without a bulk temperature pairs
  // with 0.
  const Case cases[] = {
      {"a pressure on the first face of a brick",
       "SFE,12,1,PRES,1,5\n",
       {{12, 3, 1, 2, AnsEach({1, 2, 3, 4}, {5}), none, 0}},
       {}},
      {"corner values in the face's own order",
       "SFE,12,1,PRES,1,1,2,3,4\n",
       {{12, 3, 1, 2, M{{2, {1}}, {1, {2}}, {4, {3}}, {3, {4}}}, none, 0}},
       {}},
      {"mid-side values of a quadratic face lie between their corners",
       "SFE,13,1,PRES,1,1,2,3,4\n",
       {{13, 3, 1, 2,
         M{{2, {1}},
           {1, {2}},
           {4, {3}},
           {3, {4}},
           {9, {1.5}},
           {10, {2.5}},
           {11, {3.5}},
           {12, {2.5}}},
         none, 0}},
       {}},
      {"an archived line holds the values in columns of 16",
       "SFE,12,1,PRES,1,R5.0\n"
       "      1.00000000      2.00000000      3.00000000      4.00000000\n",
       {{12, 3, 1, 2, M{{2, {1}}, {1, {2}}, {4, {3}}, {3, {4}}}, none, 0}},
       {}},
      {"key 2 is the imaginary part",
       "SFE,12,1,PRES,2,5\n",
       {{12, 3, 1, 2, AnsEach({1, 2, 3, 4}, {0}), AnsEach({1, 2, 3, 4}, {5}), 0}},
       {}},
      {"a table as the value",
       "*DIM,T1,TABLE,2,1,1\nSFE,12,1,PRES,1,%T1%\nSFE,12,2,PRES,1,%NOPE%\n",
       {{12, 3, 1, 2, AnsEach({1, 2, 3, 4}, {1}), none, 1}},
       {}},
      {"a shell's bottom pressure is its top pressure turned",
       "SFE,14,1,PRES,1,5\n",
       {{14, 3, 1, 2, AnsEach({1, 2, 3, 4}, {-5}), none, 0}},
       {}},
      {"a shell's top pressure",
       "SFE,14,2,PRES,1,7\n",
       {{14, 3, 1, 2, AnsEach({1, 2, 3, 4}, {7}), none, 0}},
       {}},
      {"surface effect: a normal pressure and a vector load, others nothing",
       "SFE,15,1,PRES,1,4\n",
       {{15, 3, 1, 2, AnsEach({1, 2, 3, 4}, {4}), none, 0}},
       {}},
      {"surface effect: the vector face scales the direction to the magnitude",
       "SFE,15,5,PRES,1,10,0,3,4\nSFE,15,2,PRES,1,9\n",
       {{15, 3, 1, 1, AnsEach({1, 2, 3, 4}, {0, 6, 8}), none, 0}},
       {}},
      {"a film coefficient and a bulk temperature pair up",
       "SFE,17,1,CONV,1,10\nSFE,17,1,CONV,2,300\n",
       {{17, 3, 1, 6, AnsEach({1, 2, 3, 4}, {300, 10}), none, 0}},
       {}},
      {"convection on a thermal surface-effect element",
       "SFE,16,1,CONV,1,25\n",
       {{16, 3, 1, 6, AnsEach({1, 2, 3, 4}, {0, 25}), none, 0}},
       {}},
      {"heat flux, and key 2 of heat flux stores nothing",
       "SFE,17,1,HFLU,1,3\nSFE,17,2,HFLU,2,9\n",
       {{17, 3, 1, 5, AnsEach({1, 2, 3, 4}, {3}), none, 0}},
       {}},
      {"every element when none is selected, a beam on its edge",
       "SFE,ALL,1,HFLU,1,2\n",
       {{12, 3, 1, 5, AnsEach({1, 2, 3, 4}, {2}), none, 0},
        {13, 3, 1, 5, AnsEach({1, 2, 3, 4, 9, 10, 11, 12}, {2}), none, 0},
        {14, 3, 1, 5, AnsEach({1, 2, 3, 4}, {2}), none, 0},
        {15, 3, 1, 5, AnsEach({1, 2, 3, 4}, {2}), none, 0},
        {16, 3, 1, 5, AnsEach({1, 2, 3, 4}, {2}), none, 0},
        {17, 3, 1, 5, AnsEach({1, 2, 3, 4}, {2}), none, 0},
        {18, 2, 1, 5, AnsEach({1, 2}, {2}), none, 0}},
       {}},
      {"the selected elements",
       "ESEL,S,ELEM,,12\nSFE,ALL,1,HFLU,1,2\n",
       {{12, 3, 1, 5, AnsEach({1, 2, 3, 4}, {2}), none, 0}},
       {}},
      {"a face the element does not have loads nothing", "SFE,12,9,PRES,1,5\n", {}, {-8}},
      {"an unknown label", "SFE,12,1,FOO,1,5\n", {}, {-8}},
  };
  AnsFilDeck deck;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new driver per case, so no load or selection survives from the deck before.
    AnsFilDriven d;
    ASSERT_EQ(d.Open(deck.Write(AnsFaceDeck() + c.commands)), 0);
    const AnsFaceLoads got = AnsReadFaceLoads(d);
    // These decks have no SOLVE, and their loads belong to case 1. If nothing was loaded the case
    // is absent, which counts as an empty list.
    const auto it = got.faces.find(1);
    EXPECT_EQ(it == got.faces.end() ? std::vector<AnsFaceEntry>{} : it->second, c.faces);
    EXPECT_EQ(AnsLoadBadKinds(d), c.bad);
  }
}

TEST(AnsFilLoads, HeatGenerationReplacesTheNamedNodesOfSolids)
{
  using H = std::map<int, double>;
  struct Case {
    const char* name;
    std::string commands;
    std::map<int, H> heat;  // element number -> node number -> value
    std::vector<int> bad;
  };
  // The expected result of a uniform value on the eight nodes of element 12, from which the
  // partial results below are derived.
  const auto all = [](double v) {
    H h;
    for (int n = 1; n <= 8; ++n) h[n] = v;
    return h;
  };
  // The second command starts at position 2, so its 1, 2, 3 replace nodes 2, 3, 4 and the others
  // keep 7.
  H partial = all(7);
  partial[2] = 1, partial[3] = 2, partial[4] = 3;
  // Starting at 7, the values 1 and 2 reach nodes 7 and 8, and the third would fall on position 9,
  // which a brick does not have.
  H tail = all(7);
  tail[7] = 1, tail[8] = 2;
  // Starting at -1, the values 1 and 2 fall on the positions -1 and 0 and are lost, so 3 and 4
  // reach nodes 1 and 2.
  H head = all(7);
  head[1] = 3, head[2] = 4;
  // In the collapsed brick, node 3 holds the positions 3 and 4 and node 7 the positions 7 and 8,
  // so the values 4 and 8 are dropped in favour of 3 and 7. Shells and beams ignore the command
  // without a bad line, whereas an unknown label records one.
  const Case cases[] = {
      {"one value for every node", "BFE,12,HGEN,1,7\n", {{12, all(7)}}, {}},
      {"values from a later node keep the others",
       "BFE,12,HGEN,1,7\nBFE,12,HGEN,2,1,2,3\n",
       {{12, partial}},
       {}},
      {"values past the last node are passed over",
       "BFE,12,HGEN,1,7\nBFE,12,HGEN,7,1,2,3\n",
       {{12, tail}},
       {}},
      {"values before the first node are passed over",
       "BFE,12,HGEN,1,7\nBFE,12,HGEN,-1,1,2,3,4\n",
       {{12, head}},
       {}},
      {"a collapsed brick takes the value of a node's first position",
       "TYPE,1\nEN,19,1,2,3,3,5,6,7,7\nBFE,19,HGEN,1,1,2,3,4\nBFE,19,HGEN,5,5,6,7,8\n",
       {{19, H{{1, 1}, {2, 2}, {3, 3}, {5, 5}, {6, 6}, {7, 7}}}},
       {}},
      {"shells and beams take none", "BFE,14,HGEN,1,7\nBFE,18,HGEN,1,7\n", {}, {}},
      {"an unknown label", "BFE,12,FOO,1,7\n", {}, {-8}},
  };
  AnsFilDeck deck;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnsFilDriven d;
    ASSERT_EQ(d.Open(deck.Write(AnsFaceDeck() + c.commands)), 0);
    const AnsFaceLoads got = AnsReadFaceLoads(d);
    const auto it = got.heat.find(1);
    // Without any heat generation the case may be absent, which is treated as an empty map.
    EXPECT_EQ(it == got.heat.end() ? (std::map<int, H>{}) : it->second, c.heat);
    EXPECT_EQ(AnsLoadBadKinds(d), c.bad);
  }
}

TEST(AnsFilLoads, ForcesFacesAndHeatShareOneCasePerStep)
{
  AnsFilDeck deck;
  AnsFilDriven d;
  // The first step has a force and a pressure; the second adds heat generation alone and repeats
  // neither of them.
  ASSERT_EQ(d.Open(deck.Write(AnsFaceDeck() + "F,1,FX,1\nSFE,12,1,PRES,1,5\nSOLVE\n"
                                              "BFE,12,HGEN,1,7\nSOLVE\n")),
            0);
  const AnsFaceLoads got = AnsReadFaceLoads(d);
  const AnsFaceEntry pressure{12, 3, 1, 2, AnsEach({1, 2, 3, 4}, {5}), {}, 0};
  EXPECT_EQ(got.faces.at(1), std::vector<AnsFaceEntry>{pressure});
  // The pressure must still be in the second case, because steps accumulate their loads.
  EXPECT_EQ(got.faces.at(2), std::vector<AnsFaceEntry>{pressure});
  // The heat command comes after the first SOLVE, so it must not reach back into case 1.
  EXPECT_EQ(got.heat.count(1), 0u);
  EXPECT_EQ(got.heat.at(2).at(12).at(5), 7);
  // Loads the same library again into a table of its own, so this reading does not depend on the
  // one above.
  const auto forces = AnsLoadCases(d);
  // One entry shows that the force was carried into step 2 and not stored twice.
  EXPECT_EQ(forces.at(2).size(), 1u);
}

}  // namespace
