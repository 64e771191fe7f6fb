// The LS-DYNA keyword deck of a model: the whole deck of a small model in its fixed columns
// (nodes, each element card, parts, sections, materials, restraints, face pressures and the
// load curve), beams with generated orientation nodes, the index fallback of repeated ids,
// and the failures of the write with the codes the model and the connectivity take over;
// what the deck leaves out; the real d3plot families loaded as models, written as decks and
// read back card by card.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "D3DTestSupport.h"
#include "DynaDeckCrossRef.h"
#include "KitTestSupport.h"
#include "TempDir.h"
#include "WriterTestSupport.h"
#include "vdm/vdm_D3DLib.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LMan.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_LCase.h"
#include "vis/vis_MProp.h"
#include "vis/vis_Model.h"
#include "vis/vis_RCase.h"
#include "vis/vis_SProp.h"
#include "vis/vis_TCurve.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"
#include "writers/vis_D3DFwt.h"

namespace {

// The notice of the axis the deck makes up for the beam of a case that gives it none.
constexpr const char* kMadeUpAxisNotice =
    "1 beam orientation(s) made up with neutral values, n1 (0, 0, -1), or (1, 0, 0) for beams "
    "along z, for beams the model gives no orientation: first id= 1";

using kittest::ErrorRecorder;
using kittest::Lines;
using kittest::TempDir;

// The deck of a model written by a fresh writer.
struct Deck : kittest::WriterModel {
  using WriterModel::WriterModel;
  std::string Write(const TempDir& dir, int* code)
  {
    const std::string path = dir.File("deck.k");
    vis_D3DFwt* w = vis_D3DFwtBegin();
    vis_D3DFwtWriteModel(w, model, path.c_str());
    *code = vis_D3DFwtError(w);
    vis_D3DFwtEnd(w);
    return TempDir::Read(path);
  }
};

// The messages a write reported, in order.
std::vector<std::string> DeckMessages(const ErrorRecorder& errors)
{
  std::vector<std::string> messages;
  for (const kittest::Report& r : errors.All()) messages.push_back(r.message);
  return messages;
}

// A deck read back by its fixed columns: node cards of an 8-column id and three 16-column
// reals, element cards of 8-column integers, every keyword's cards counted. A card that
// does not fill its columns so is a fault.
struct DeckCards {
  std::vector<int> nodeIds;
  std::vector<double> xyz;
  std::map<std::string, std::vector<std::vector<int>>> elems;
  std::map<std::string, int> cards;
  std::vector<std::string> faults;
};

bool DeckField(const std::string& line, size_t at, size_t width, bool real, double* out)
{
  if (at + width > line.size()) return false;
  const std::string field = line.substr(at, width);
  if (field.find_first_not_of(' ') == std::string::npos) return false;
  char* end = nullptr;
  *out = real ? std::strtod(field.c_str(), &end) : double(std::strtol(field.c_str(), &end, 10));
  while (*end == ' ') ++end;
  return *end == '\0';
}

DeckCards ReadDeckCards(const std::string& text)
{
  DeckCards d;
  std::string keyword;
  for (const std::string& line : Lines(text)) {
    if (line.empty() || line[0] == '$') continue;
    if (line[0] == '*') {
      keyword = line;
      continue;
    }
    ++d.cards[keyword];
    if (keyword == "*NODE") {
      double v[4];
      bool ok = line.size() == 56;
      for (int k = 0; k < 4 && ok; ++k)
        ok = DeckField(line, k == 0 ? 0 : 8 + 16 * size_t(k - 1), k == 0 ? 8 : 16, k > 0, &v[k]);
      if (!ok) {
        d.faults.push_back(line);
        continue;
      }
      d.nodeIds.push_back(int(v[0]));
      d.xyz.insert(d.xyz.end(), v + 1, v + 4);
    } else if (keyword.rfind("*ELEMENT_", 0) == 0 && keyword != "*ELEMENT_MASS") {
      std::vector<int> fields;
      bool ok = !line.empty() && line.size() % 8 == 0;
      for (size_t at = 0; ok && at < line.size(); at += 8) {
        double v = 0;
        ok = DeckField(line, at, 8, false, &v);
        fields.push_back(int(v));
      }
      if (ok)
        d.elems[keyword].push_back(fields);
      else
        d.faults.push_back(line);
    }
  }
  return d;
}

// A real d3plot family opened through the d3plot library and loaded as a kit model.
struct D3plotModel {
  vdm_D3DLib* lib = vdm_D3DLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_LMan* lman = vdm_LManBegin();
  vis_Model* model = vis_ModelBegin();
  int error = -1;
  explicit D3plotModel(const std::string& path)
  {
    vdm_D3DLibDataFun(lib, df);
    vdm_DataFunOpen(df, 0, path.c_str(), 7);
    error = vdm_DataFunError(df);
    if (error != 0) return;
    vdm_LManSetObject(lman, 6003, df);
    vdm_LManLoadModel(lman, model);
    error = vdm_LManError(lman);
  }
  ~D3plotModel()
  {
    vdm_LManEnd(lman);
    vis_ModelDelete(model);
    vis_ModelEnd(model);
    if (error != -1 && vdm_DataFunError(df) == 0) vdm_DataFunClose(df);
    vdm_DataFunEnd(df);
    vdm_D3DLibEnd(lib);
  }
  D3plotModel(const D3plotModel&) = delete;
  D3plotModel& operator=(const D3plotModel&) = delete;
};

// The coordinates a d3plot file holds, single precision, read straight from its words: the
// node count is control word 16 and the geometry follows the 64 control words.
std::vector<float> D3plotFileCoords(const std::string& path)
{
  const std::string bytes = TempDir::Read(path);
  if (bytes.size() < 256) return {};
  int32_t numnp = 0;
  std::memcpy(&numnp, bytes.data() + 16 * 4, 4);
  if (numnp <= 0 || 256 + 12 * uint64_t(numnp) > bytes.size()) return {};
  std::vector<float> xyz(3 * size_t(numnp));
  std::memcpy(xyz.data(), bytes.data() + 256, xyz.size() * 4);
  return xyz;
}

TEST(D3DFwtModel, WholeDeckInItsColumns)
{
  TempDir dir;
  Deck d(11, 12);
  for (int i = 1; i <= 11; ++i) d.Node(i, i, 0.5 * i, i == 2 ? 100000.0 : 0.0, 100 + i);
  vis_ConnectSetNodeAssoc(d.c, 0, 9, 2);  // a scalar point: no node card
  d.Elem(1, 7, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 1, 1, 10);
  d.Elem(2, 4, 0, {1, 2, 3, 5}, 1, 1, 20);
  d.Elem(3, 6, 0, {1, 2, 3, 4, 5, 6}, 1, 1, 30);
  d.Elem(4, 4, 3, {1, 2, 3, 4, 5, 6, 7, 8, 10, 11}, 1, 1, 40);
  d.Elem(5, 2, 0, {1, 2, 3}, 2, 2, 50);
  d.Elem(6, 3, 0, {1, 2, 3, 4}, 3, 2, 60);
  d.Elem(7, 3, 0, {1, 2, 3, 4}, 2, 2, 70);
  d.Elem(8, 1, 0, {1, 2}, 4, 3, 80);
  d.Elem(9, 0, 0, {8}, 13, 4, 90);
  d.Elem(10, 3, 0, {1, 2, 3, 4}, 10, 2, 100);  // rigid: counted as left out
  d.Elem(11, 3, 0, {1, 2, 3, 4}, 2, 2, 110);
  vis_ConnectSetElemAssoc(d.c, 25, 11, 1);  // a plane mark on a shell: a shell all the same
  // A twenty-node brick: by its corners.
  d.Elem(12, 7, 3, {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11}, 1, 1, 120);
  vis_GridFun* gf = d.Attach();

  vis_CoordSys* cs = vis_CoordSysBegin();
  const double origin[3] = {0.5, -1.25, 100000.0}, axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  vis_CoordSysDef(cs, 1);
  vis_CoordSysSetOriginTriaddv(cs, origin, axes);
  d.Put(2100, 3, cs, &vis_CoordSysEnd);

  vis_EProp* solid = vis_EPropBegin();
  vis_EPropDef(solid, 1);
  vis_EPropSetName(solid, "$Block\n*NODE");
  vis_EPropSetValuei(solid, 0, 1);
  d.Put(2300, 1, solid, &vis_EPropEnd);
  vis_EProp* shell = vis_EPropBegin();
  vis_EPropDef(shell, 2);
  vis_EPropSetValued(shell, 7, 0.5);
  d.Put(2300, 2, shell, &vis_EPropEnd);
  vis_EProp* mass = vis_EPropBegin();
  vis_EPropDef(mass, 13);
  vis_EPropSetValued(mass, 51, 2.5);
  d.Put(2300, 4, mass, &vis_EPropEnd);

  vis_MProp* steel = vis_MPropBegin();
  vis_MPropDef(steel, 0);
  vis_MPropSetValued(steel, 0, 7.85e-9);
  vis_MPropSetValued(steel, 1, 210000.0);
  vis_MPropSetValued(steel, 2, 0.3);
  d.Put(2310, 1, steel, &vis_MPropEnd);
  vis_MProp* ortho = vis_MPropBegin();
  vis_MPropDef(ortho, 2);
  d.Put(2310, 2, ortho, &vis_MPropEnd);

  vis_RCase* rc = vis_RCaseBegin();
  const double zero[1] = {0.0}, small[1] = {0.1};
  for (int tag : {1, 2, 3}) vis_RCaseSetSPCdv(rc, 1, tag, 1, nullptr, 0);
  vis_RCaseSetSPCdv(rc, 2, 1, 2, zero, 0);
  vis_RCaseSetSPCdv(rc, 2, 2, 2, small, 0);
  vis_RCaseSetSPCdv(rc, 2, 7, 1, nullptr, 0);
  vis_RCaseSetSPCdv(rc, 3, 3, 2, small, 0);  // only a nonzero value: no card
  d.Put(2330, 5, rc, &vis_RCaseEnd);

  vis_LCase* lc = vis_LCaseBegin();
  vis_LCaseSetObject(lc, 2070, gf);
  const double p5[4] = {5.0, 5.0, 5.0, 5.0}, p2[3] = {2.0, 2.0, 2.0};
  vis_LCaseSetDistdv(lc, 3, 1, 1, 2, p5);
  vis_LCaseSetDistdv(lc, 3, 2, 1, 2, p2);
  d.Put(2320, 7, lc, &vis_LCaseEnd);
  vis_TCurve* curve = vis_TCurveBegin();
  d.Put(2560, 3, curve, &vis_TCurveEnd);

  vis_SProp* step = d.Step();
  vis_SPropDef(step, 1);
  vis_SPropSetValuec(step, 19, "*Bracket\ttest");
  vis_SPropSetValuei(step, 8, 5);
  vis_SPropSetValuei(step, 2, 1);
  const int lids[1] = {7};
  vis_SPropSetValueiv(step, 3, lids);

  int code = -1;
  ErrorRecorder errors;
  const std::string deck = d.Write(dir, &code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(DeckMessages(errors),
            (std::vector<std::string>{
                "1 element(s) left out, rigid and constraint elements, which the deck writer "
                "does not write: first id= 100",
                "1 element(s) written by their corners, the deck writer having a quadratic card "
                "for ten-node tetrahedra alone: first id= 120",
                "1 beam orientation(s) made up with neutral values, n1 (0, 0, -1), or (1, 0, 0) "
                "for beams along z, for beams the model gives no orientation: first id= 80",
                "1 part(s) made up with neutral values, for elements the model gives no "
                "property: first id= 3",
                "1 material card(s) made up with neutral values, for parts naming a material the "
                "model does not hold, of a kind the deck writer has no card for, or none: first "
                "id= 3"}));
  // Parts and materials follow their tables' iteration order, the mass property having no
  // part (a mass names none) and the beam of no property a part made up, naming a neutral
  // material; the tetrahedron's face 1 is a triangle, its last node written twice. Control
  // characters of the title and the part name are blanks, their leading '*' and '$' gone.
  const std::vector<std::string> want = {
      "$ LS-DYNA input deck",
      "*KEYWORD",
      "*TITLE",
      "Bracket test",
      "$***       Coordinate systems",
      "*DEFINE_COORDINATE_SYSTEM",
      "         3       .5     -1.25    1.0E+5       1.5     -1.25    1.0E+5 ",
      "       .5      -.25    1.0E+5 ",
      "$***       Nodes",
      "*NODE",
      "     101             1.              .5              0. ",
      "     102             2.              1.          1.0E+5 ",
      "     103             3.             1.5              0. ",
      "     104             4.              2.              0. ",
      "     105             5.             2.5              0. ",
      "     106             6.              3.              0. ",
      "     107             7.             3.5              0. ",
      "     108             8.              4.              0. ",
      "     110            10.              5.              0. ",
      "     111            11.             5.5              0. ",
      "$***       Elements",
      "*ELEMENT_SOLID",
      "      10       1     101     102     103     104     105     106     107     108",
      "      20       1     101     102     103     105     105     105     105     105",
      "      30       1     104     105     102     101     106     106     103     103",
      "      40       1",
      "     101     102     103     104     105     106     107     108     110     111",
      "*ELEMENT_SHELL",
      "      50       2     101     102     103     103",
      "      60       2     101     102     103     104",
      "      70       2     101     102     103     104",
      // (the beam of no orientation: a node on the axis made up, (1, 0, 0) across a beam
      // along z)
      "*NODE",
      "     112  1.99999999995    .49999999995 -9.9999999992E-6",
      "*ELEMENT_BEAM",
      "      80       3     101     102     112",
      "*ELEMENT_MASS",
      "      90     108            2.5 ",
      "*ELEMENT_SHELL",
      "     110       2     101     102     103     104",
      "*ELEMENT_SOLID",
      "     120       1     101     102     103     104     105     106     107     108",
      "$***       Element properties",
      "*PART",
      "element property 2",
      "         2         2         3",
      "*SECTION_SHELL",
      "         2         2.833333333",
      "       .5        .5        .5        .5        0.        0. ",
      "*PART",
      "Block *NODE",
      "         1         1         1",
      "*SECTION_SOLID",
      "         1",
      "$ made up (a unit section, a shell 1.0 thick, the elements' material or a",
      "$ neutral one) for elements the model gives no property",
      "*PART",
      "part 3 made up, of no property of the model",
      "         3         3         3",
      "*SECTION_BEAM",
      "         3         2       1.        2.        0.        0.        0. ",
      "       1.        1.        1.        1. ",
      "$***       Material properties",
      "*MAT_ELASTIC",
      "         1  7.85E-9    2.1E+5        .3 ",
      "$ made up (modulus 1.0, no value of the model) for parts naming a material the",
      "$ model does not hold, of a kind the deck writer has no card for, or none",
      "*MAT_ELASTIC",
      "         3       0.        1.        0. ",
      "$***       Restraints",
      "*BOUNDARY_SPC_NODE",
      "       101         0         1         1         1         0         0         0",
      "       102         0         1         0         0         0         0         0",
      "$***       Loads",
      "*DEFINE_CURVE",
      "         4         0       1.        1.        0.        0. ",
      "                 0.                  1. ",
      "                 1.                  1. ",
      "*LOAD_SEGMENT",
      "         4       5.        0.        101       104       103       102",
      "         4       2.        0.        101       103       102       102",
      "*END",
  };
  EXPECT_EQ(Lines(deck), want);
}

TEST(D3DFwtModel, BeamsGetOrientationNodesBeyondEveryNodeId)
{
  TempDir dir;
  Deck d(3, 2);
  d.Node(1, 0, 0, 0, 1);
  d.Node(2, 2, 0, 0, 2);
  d.Node(3, 9, 9, 9, 300);
  vis_ConnectSetNodeAssoc(d.c, 0, 3, 2);  // its id counts, its card is not written
  d.Elem(1, 1, 0, {1, 2}, 4, 1, 1);
  d.Elem(2, 1, 0, {2, 1}, 4, 1, 2);
  // Orientation by a vector: the local y axis is the global z axis for both.
  for (int e : {1, 2}) vis_ConnectSetElemAssoc(d.c, 4, e, -4);
  vis_GridFun* gf = d.Attach();
  vis_ElemDat* orient = vis_ElemDatBegin();
  vis_ElemDatPre(orient, 4);
  vis_ElemDatSetObject(orient, 2070, gf);
  vis_ElemDatDef(orient, 2, 4, 0, 1);
  const double up[3] = {0, 0, 1};
  for (int e : {1, 2}) vis_ElemDatSetDatadv(orient, e, 0, up);
  d.Put(2540, 28, orient, &vis_ElemDatEnd);
  int code = -1;
  const std::vector<std::string> got = Lines(d.Write(dir, &code));
  EXPECT_EQ(code, 0);
  const std::vector<std::string> want = {
      "$ LS-DYNA input deck",
      "*KEYWORD",
      "$***       Nodes",
      "*NODE",
      "       1             0.              0.              0. ",
      "       2             2.              0.              0. ",
      "$***       Elements",
      "*NODE",
      "     301             0.              0.              1. ",
      "*ELEMENT_BEAM",
      "       1       1       1       2     301",
      "*NODE",
      "     302             2.              0.              1. ",
      "*ELEMENT_BEAM",
      "       2       1       2       1     302",
      "$***       Element properties",
      "$ made up (a unit section, a shell 1.0 thick, the elements' material or a",
      "$ neutral one) for elements the model gives no property",
      "*PART",
      "part 1 made up, of no property of the model",
      "         1         1         1",
      "*SECTION_BEAM",
      "         1         2       1.        2.        0.        0.        0. ",
      "       1.        1.        1.        1. ",
      "$***       Material properties",
      "$ made up (modulus 1.0, no value of the model) for parts naming a material the",
      "$ model does not hold, of a kind the deck writer has no card for, or none",
      "*MAT_ELASTIC",
      "         1       0.        1.        0. ",
      "*END",
  };
  EXPECT_EQ(got, want);
}

TEST(D3DFwtModel, StepsWithoutCasesWriteOnlyWhatTheyName)
{
  // No load case count or a first load case id of 0: no loads section at all; a restraint
  // case id the table lacks: the comment line only; a title of blanks stays out.
  struct Case {
    int nlcase, lid;
    bool loads;
  };
  for (const Case& t : {Case{0, 7, false}, Case{1, 0, false}, Case{1, 8, true}}) {
    TempDir dir;
    Deck d(1, 0);
    d.Node(1, 0, 0, 0, 1);
    vis_GridFun* gf = d.Attach();
    vis_RCase* rc = vis_RCaseBegin();
    vis_RCaseSetSPCdv(rc, 1, 1, 1, nullptr, 0);
    d.Put(2330, 4, rc, &vis_RCaseEnd);
    vis_LCase* lc = vis_LCaseBegin();
    vis_LCaseSetObject(lc, 2070, gf);
    d.Put(2320, 7, lc, &vis_LCaseEnd);
    vis_SProp* step = d.Step();
    vis_SPropDef(step, 1);
    vis_SPropSetValuei(step, 2, t.nlcase);
    const int lids[1] = {t.lid};
    vis_SPropSetValueiv(step, 3, lids);
    int code = -1;
    const std::string deck = d.Write(dir, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(deck.find("*TITLE"), std::string::npos);
    EXPECT_NE(deck.find("$***       Restraints\n"), std::string::npos) << deck;
    EXPECT_EQ(deck.find("*BOUNDARY"), std::string::npos);
    // Case 8 is not in the table: the loads comment line and nothing after it.
    EXPECT_EQ(deck.find("$***       Loads") != std::string::npos, t.loads) << deck;
    EXPECT_EQ(deck.find("*LOAD_SEGMENT"), std::string::npos);
  }
}

TEST(D3DFwtModel, RepeatedNodeIdsFallBackToIndices)
{
  TempDir dir;
  Deck d(3, 2);
  d.Node(1, 0, 0, 0, 7);
  d.Node(2, 1, 0, 0, 7);
  d.Node(3, 1, 1, 0, 9);
  d.Elem(1, 2, 0, {1, 2, 3}, 2, 1, 55);
  d.Elem(2, 1, 0, {3, 1}, 4, 1, 66);
  vis_GridFun* gf = d.Attach();
  vis_RCase* rc = vis_RCaseBegin();
  vis_RCaseSetSPCdv(rc, 3, 2, 1, nullptr, 0);
  d.Put(2330, 1, rc, &vis_RCaseEnd);
  vis_LCase* lc = vis_LCaseBegin();
  vis_LCaseSetObject(lc, 2070, gf);
  const double p[3] = {-1.5, 0, 0};
  vis_LCaseSetDistdv(lc, 3, 1, 1, 2, p);
  d.Put(2320, 2, lc, &vis_LCaseEnd);
  vis_SProp* step = d.Step();
  vis_SPropDef(step, 1);
  vis_SPropSetValuei(step, 8, 1);
  vis_SPropSetValuei(step, 2, 1);
  const int lids[1] = {2};
  vis_SPropSetValueiv(step, 3, lids);
  int code = -1;
  const std::vector<std::string> got = Lines(d.Write(dir, &code));
  EXPECT_EQ(code, 0);
  auto has = [&](const std::string& line) {
    for (const std::string& g : got)
      if (g == line) return true;
    return false;
  };
  EXPECT_TRUE(has("       3             1.              1.              0. "));
  EXPECT_TRUE(has("      55       1       1       2       3       3"));
  // The beam of the shell's property id gets a part of its own: a part has one section (and
  // a node on the axis made up, the model giving it no orientation).
  EXPECT_TRUE(has("      66       2       3       1       4"));
  EXPECT_TRUE(
      has("         3         0         0         1         0         0         0         0"));
  EXPECT_TRUE(has("         1     -1.5        0.          1         2         3         3"));
}

TEST(D3DFwtModel, FailuresAndTheCodesCallersTakeOver)
{
  TempDir dir;
  ErrorRecorder errors;
  const std::string missing = dir.File("no/such/deck.k");
  // A model without a grid function: code 5 and an empty file.
  {
    vis_Model* bare = vis_ModelBegin();
    vis_D3DFwt* w = vis_D3DFwtBegin();
    vis_D3DFwtWriteModel(w, bare, dir.File("bare.k").c_str());
    EXPECT_EQ(errors.Last().name, "vis_D3DFwtWriteModel");
    EXPECT_EQ(errors.Last().message, "GridFun");
    EXPECT_EQ(vis_D3DFwtError(w), SYS_ERROR_NULLOBJECT);
    EXPECT_EQ(vis_D3DFwtError(w), 0);
    EXPECT_TRUE(TempDir::Read(dir.File("bare.k")).empty());
    // The model takes the code over and names the path.
    errors.Clear();
    vis_ModelWrite(bare, 25, dir.File("bare2.k").c_str());
    ASSERT_EQ(errors.Count(), 2u);
    EXPECT_EQ(errors.All()[1].name, "vis_ModelWrite");
    EXPECT_EQ(errors.All()[1].message, "path= " + dir.File("bare2.k"));
    EXPECT_EQ(vis_ModelError(bare), SYS_ERROR_NULLOBJECT);
    vis_D3DFwtEnd(w);
    vis_ModelEnd(bare);
  }
  // A folder that does not exist, through the model and through the connectivity: code 6
  // under the writer's name, and the caller's code too.
  Deck d(2, 1);
  d.Node(1, 0, 0, 0, 1);
  d.Node(2, 1, 0, 0, 2);
  d.Elem(1, 1, 0, {1, 2}, 4, 1, 1);
  d.Attach();
  errors.Clear();
  vis_ModelWrite(d.model, 25, missing.c_str());
  EXPECT_EQ(errors.All().front().name, "vis_D3DFwtWriteModel");
  EXPECT_EQ(errors.All().front().message, "path= " + missing + ": No such file or directory");
  EXPECT_EQ(vis_ModelError(d.model), SYS_ERROR_FILE);
  errors.Clear();
  vis_ConnectWrite(d.c, 25, missing.c_str());
  EXPECT_EQ(errors.Count(), 1u);
  EXPECT_EQ(errors.Last().name, "vis_D3DFwtWriteModel");
  EXPECT_EQ(vis_ConnectError(d.c), SYS_ERROR_FILE);
  EXPECT_EQ(vis_ConnectError(d.c), 0);
  // Written from a bare connectivity: nodes, elements and the part, section and material
  // they name, made up; code 0 everywhere.
  const std::string path = dir.File("c.k");
  vis_ConnectWrite(d.c, 25, path.c_str());
  EXPECT_EQ(vis_ConnectError(d.c), 0);
  const std::vector<std::string> lines = Lines(TempDir::Read(path));
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 9),
            (std::vector<std::string>{
                "$ LS-DYNA input deck", "*KEYWORD", "$***       Nodes", "*NODE",
                "       1             0.              0.              0. ",
                "       2             1.              0.              0. ", "$***       Elements",
                // (a node on the axis made up for the beam of no orientation)
                "*NODE", "       3             0.              0.             -1. "}));
  EXPECT_EQ(kittest::DynaParse(TempDir::Read(path)).Faults(), "");
  vis_ModelWrite(d.model, 25, dir.File("m.k").c_str());
  EXPECT_EQ(vis_ModelError(d.model), 0);
  EXPECT_EQ(TempDir::Read(dir.File("m.k")), TempDir::Read(path));
}

// What the deck leaves out: node and element sets; elements no card holds (a solid of a
// line's shape, shells of a solid's, a line's or a point's shape, a plane element off the
// plane of the deck's plane elements), each counted in a notice by reason with its first id;
// a dof prescribed without a value (kind 3), which is not a restraint; and of a shell's
// thicknesses the four the section card holds, in their order.
TEST(D3DFwtModel, WhatTheDeckLeavesOut)
{
  TempDir dir;
  Deck d(5, 6);
  for (int i = 1; i <= 4; ++i) d.Node(i, i, 0, 0, i);
  d.Node(5, 0, 0, 1, 5);
  d.Elem(1, 2, 0, {1, 2, 5}, 1, 1, 11);     // a plane triangle off z = 0
  d.Elem(2, 1, 0, {1, 2}, 1, 1, 12);        // a solid of a line's shape
  d.Elem(3, 4, 0, {1, 2, 3, 4}, 2, 2, 13);  // a shell of a tetrahedron's shape
  d.Elem(4, 1, 0, {3, 4}, 2, 2, 14);        // a shell of a line's shape
  d.Elem(5, 0, 0, {4}, 2, 2, 15);           // a shell of a point's shape
  d.Elem(6, 3, 0, {1, 2, 3, 4}, 2, 2, 16);
  d.Attach();
  vis_IdTran* nodes = vis_IdTranBegin();
  vis_IdTranSetName(nodes, "corner nodes");
  for (int i : {1, 2, 0, 4}) vis_IdTranAddId(nodes, i);
  d.Put(2113, 1, nodes, &vis_IdTranEnd);
  vis_IdTran* elems = vis_IdTranBegin();
  vis_IdTranAddId(elems, 6);
  d.Put(2114, 2, elems, &vis_IdTranEnd);
  vis_EProp* shell = vis_EPropBegin();
  vis_EPropDef(shell, 2);
  const double t[4] = {0.25, 0.5, 0.75, 1.0};
  vis_EPropSetValuedv(shell, 7, t);
  vis_EPropSetValuei(shell, 0, 8);  // a material the model does not hold
  d.Put(2300, 2, shell, &vis_EPropEnd);
  vis_RCase* rc = vis_RCaseBegin();
  const double zero[1] = {0.0};
  vis_RCaseSetSPCdv(rc, 1, 1, 3, nullptr, 0);  // only a kind 3: no card
  vis_RCaseSetSPCdv(rc, 2, 1, 3, nullptr, 0);
  vis_RCaseSetSPCdv(rc, 2, 3, 2, zero, 0);
  d.Put(2330, 1, rc, &vis_RCaseEnd);
  vis_SProp* step = d.Step();
  vis_SPropDef(step, 1);
  vis_SPropSetValuei(step, 8, 1);
  int code = -1;
  ErrorRecorder errors;
  const std::vector<std::string> got = Lines(d.Write(dir, &code));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(DeckMessages(errors),
            (std::vector<std::string>{
                "4 element(s) left out, of a kind the deck has no card for (springs, gaps, plot "
                "and surface elements): first id= 12",
                "1 element(s) left out, plane elements off the plane z = 0, where the deck's "
                "plane elements lie: first id= 11",
                "1 material card(s) made up with neutral values, for parts naming a material the "
                "model does not hold, of a kind the deck writer has no card for, or none: first "
                "id= 8"}));
  const std::vector<std::string> want = {
      "$ LS-DYNA input deck",
      "*KEYWORD",
      "$***       Nodes",
      "*NODE",
      "       1             1.              0.              0. ",
      "       2             2.              0.              0. ",
      "       3             3.              0.              0. ",
      "       4             4.              0.              0. ",
      "       5             0.              0.              1. ",
      "$***       Elements",
      "*ELEMENT_SHELL",
      "      16       2       1       2       3       4",
      "$***       Element properties",
      "*PART",
      "element property 2",
      "         2         2         8",
      "*SECTION_SHELL",
      "         2         2.833333333",
      "      .25        .5       .75        1.        0.        0. ",
      "$***       Material properties",
      "$ made up (modulus 1.0, no value of the model) for parts naming a material the",
      "$ model does not hold, of a kind the deck writer has no card for, or none",
      "*MAT_ELASTIC",
      "         8       0.        1.        0. ",
      "$***       Restraints",
      "*BOUNDARY_SPC_NODE",
      "         2         0         0         0         1         0         0         0",
      "*END",
  };
  EXPECT_EQ(got, want);
}

// The deck written with property 1 and an elastic steel of material 1 beside it.
std::string WriteWithSteel(Deck& d, const TempDir& dir, vis_EProp* prop, int* code)
{
  d.Put(2300, 1, prop, &vis_EPropEnd);
  vis_MProp* steel = vis_MPropBegin();
  vis_MPropDef(steel, 0);
  vis_MPropSetValued(steel, 1, 210000.0);
  d.Put(2310, 1, steel, &vis_MPropEnd);
  return d.Write(dir, code);
}

// Every kind a card holds, one element each under a property naming an elastic material:
// its element card, the section form of its part with the property's values, no fault of
// the deck's strict parse, and the notice of what it wrote by its corners or made up.
TEST(D3DFwtModel, EveryKindACardHoldsWithItsSection)
{
  struct Case {
    const char* what;
    int shape, maxi;
    std::vector<int> nodes;
    int feature, planar, pclass;
    std::vector<std::pair<int, double>> values;  // property value type, value
    std::vector<std::string> lines;              // element card, section cards
    const char* notice;                          // "" for none
  };
  const std::string sectionShell = "*SECTION_SHELL", sectionBeam = "*SECTION_BEAM";
  const Case cases[] = {
      {"plane stress, 0.1 thick",
       3,
       0,
       {1, 2, 3, 4},
       1,
       2,
       1,
       {{7, 0.1}},
       {"       1       1       1       2       3       4", "         1        12.833333333",
        "       .1        .1        .1        .1        0.        0. "},
       ""},
      {"plane stress of no thickness",
       3,
       0,
       {1, 2, 3, 4},
       1,
       2,
       1,
       {},
       {"         1        12.833333333",
        "       1.        1.        1.        1.        0.        0. "},
       "1 shell section(s) made up with neutral values, a thickness of 1.0 where the "
       "property gives none: first id= 1"},
      {"shell of no thickness",
       3,
       0,
       {1, 2, 3, 4},
       2,
       0,
       2,
       {},
       {"         1         2.833333333",
        "       1.        1.        1.        1.        0.        0. "},
       "1 shell section(s) made up with neutral values, a thickness of 1.0 where the "
       "property gives none: first id= 1"},
      {"plane strain triangle",
       2,
       0,
       {1, 2, 3},
       1,
       1,
       1,
       {},
       {"       1       1       1       2       3       3", "         1        13.833333333"},
       ""},
      {"axisymmetric", 3, 0, {1, 2, 3, 4}, 1, 3, 1, {}, {"         1        15.833333333"}, ""},
      {"rod",
       1,
       0,
       {1, 5},
       5,
       0,
       5,
       {{14, 2.5}},
       {"       1       1       1       5",
        "         1         3       1.        2.        0.        0.        0. ", "      2.5 "},
       ""},
      {"rod of the beam kind",
       1,
       0,
       {1, 5},
       4,
       -1,
       5,
       {{14, 2.5}, {18, 7.0}},
       {"         1         3       1.        2.        0.        0.        0. ", "      2.5 "},
       ""},
      {"beam of its section values",
       1,
       0,
       {1, 5},
       4,
       0,
       4,
       {{14, 2.0}, {15, 3.0}, {16, 4.0}, {18, 5.0}},
       {"         1         2       1.        2.        0.        0.        0. ",
        "       2.        3.        4.        5. "},
       ""},
      {"beam of no area",
       1,
       0,
       {1, 5},
       4,
       0,
       4,
       {{15, 3.0}, {16, 4.0}},
       {"       1.        3.        4.        1. "},
       "1 beam section(s) made up with neutral values, a unit area, bending inertia or torsion "
       "constant where the property gives none: first id= 1"},
      {"eight-node shell",
       3,
       3,
       {1, 2, 3, 4, 5, 6, 7, 8},
       2,
       0,
       2,
       {{7, 0.5}},
       {"       1       1       1       2       3       4"},
       "1 element(s) written by their corners, the deck writer having a quadratic card for "
       "ten-node tetrahedra alone: first id= 1"},
      {"ten-node tetrahedron",
       4,
       3,
       {1, 2, 3, 5, 6, 7, 8, 9, 10, 11},
       1,
       0,
       1,
       {},
       {"       1       1",
        "       1       2       3       5       6       7       8       9      10      11",
        "*SECTION_SOLID", "         1"},
       ""},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    TempDir dir;
    Deck d(11, 1);
    // Nodes 1 to 4 on the plane z = 0, the others above it.
    for (int i = 1; i <= 11; ++i) d.Node(i, i % 2, i % 3, i <= 4 ? 0.0 : 1.0 + i, i);
    d.Elem(1, t.shape, t.maxi, t.nodes, t.feature, 1, 1);
    // A planar kind of -1 marks a rod of the beam kind, special type 1.
    if (t.planar > 0) vis_ConnectSetElemAssoc(d.c, 25, 1, t.planar);
    if (t.planar < 0) vis_ConnectSetElemAssoc(d.c, 12, 1, 1);
    d.Attach();
    vis_EProp* prop = vis_EPropBegin();
    vis_EPropDef(prop, t.pclass);
    vis_EPropSetValuei(prop, 0, 1);
    for (const auto& [type, value] : t.values) vis_EPropSetValued(prop, type, value);
    ASSERT_EQ(vis_EPropError(prop), 0);
    ErrorRecorder errors;
    int code = -1;
    const std::string deck = WriteWithSteel(d, dir, prop, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(kittest::DynaParse(deck).Faults(), "");
    const std::vector<std::string> lines = Lines(deck);
    for (const std::string& line : t.lines) EXPECT_TRUE(kittest::HasLine(lines, line)) << line;
    const std::string section = t.feature == 4 || t.feature == 5 ? sectionBeam
                                : t.shape >= 4                   ? "*SECTION_SOLID"
                                                                 : sectionShell;
    EXPECT_TRUE(kittest::HasLine(lines, section)) << deck;
    // A beam the case gives no orientation is written on the axis made up, said first.
    std::vector<std::string> notices;
    if (t.feature == 4 && t.planar >= 0) notices.push_back(kMadeUpAxisNotice);
    if (*t.notice) notices.push_back(t.notice);
    EXPECT_EQ(DeckMessages(errors), notices);
  }
}

// A beam and a truss whose property gives its standard section by dimensions alone (a
// solid circle of radius 0.5): the section card carries the area, inertias and torsion
// constant the dimensions give, where a unit section was made up.
TEST(D3DFwtModel, SectionsGivenByDimensionsCarryTheirValues)
{
  constexpr double pi = 3.14159265358979323846;
  const double area = pi * 0.25, inertia = pi * 0.0625 / 4.0;
  for (const int feature : {4, 5}) {
    SCOPED_TRACE(feature);
    TempDir dir;
    Deck d(2, 1);
    d.Node(1, 0, 0, 0, 1);
    d.Node(2, 1, 0, 0, 2);
    d.Elem(1, 1, 0, {1, 2}, feature, 1, 1);
    d.Attach();
    vis_EProp* prop = vis_EPropBegin();
    vis_EPropDef(prop, feature);
    vis_EPropSetValuei(prop, 0, 1);
    vis_EPropSetValuei(prop, 81, 5);
    double dims[40] = {};
    dims[0] = dims[20] = 0.5;
    vis_EPropSetValuedv(prop, 82, dims);
    ASSERT_EQ(vis_EPropError(prop), 0);
    ErrorRecorder errors;
    int code = -1;
    const std::string deck = WriteWithSteel(d, dir, prop, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(kittest::DynaParse(deck).Faults(), "");
    const std::vector<std::string> lines = Lines(deck);
    const auto at = std::find(lines.begin(), lines.end(), "*SECTION_BEAM");
    ASSERT_LT(at + 2, lines.end()) << deck;
    const std::string& values = *(at + 2);
    const double expected[4] = {area, inertia, inertia, 2.0 * inertia};
    const int count = feature == 4 ? 4 : 1;
    ASSERT_GE(values.size(), size_t(10 * count)) << values;
    for (int k = 0; k < count; ++k)
      EXPECT_NEAR(std::stod(values.substr(size_t(10 * k), 10)), expected[k], 1e-5 * expected[k])
          << values;
    EXPECT_EQ(DeckMessages(errors), feature == 4 ? std::vector<std::string>{kMadeUpAxisNotice}
                                                 : std::vector<std::string>{});
  }
}

// A model none of whose elements a card holds (a spring, a rigid element) is refused naming
// why, before anything is opened: a file at the path stays as it was. A model of nodes alone
// is no such model: its nodes are written.
TEST(D3DFwtModel, ModelOfNoElementACardHoldsIsRefused)
{
  TempDir dir;
  Deck d(2, 2);
  d.Node(1, 0, 0, 0, 1);
  d.Node(2, 1, 0, 0, 2);
  d.Elem(1, 1, 0, {1, 2}, 9, 1, 1);
  d.Elem(2, 1, 0, {1, 2}, 10, 1, 2);
  d.Attach();
  const std::string path = dir.File("deck.k");
  {
    std::ofstream kept(path);
    kept << "kept\n";
  }
  ErrorRecorder errors;
  int code = -1;
  EXPECT_EQ(d.Write(dir, &code), "kept\n");
  EXPECT_EQ(code, SYS_ERROR_OPERATION);
  EXPECT_EQ(errors.Last().name, "vis_D3DFwtWriteModel");
  EXPECT_EQ(errors.Last().message,
            "Nothing to write: none of the model's 2 element(s) is of a kind a keyword card "
            "holds");
  vis_ModelWrite(d.model, 25, path.c_str());
  EXPECT_EQ(vis_ModelError(d.model), SYS_ERROR_OPERATION);
  Deck nodes(1, 0);
  nodes.Node(1, 0, 0, 0, 1);
  nodes.Attach();
  EXPECT_NE(nodes.Write(dir, &code).find("*NODE\n       1"), std::string::npos);
  EXPECT_EQ(code, 0);
}

// Every real d3plot family loaded as a model and written as a deck: read back by its
// columns, the deck holds the catalogue's nodes, shells and beams, every element card names
// written nodes only, and the coordinates are the file's to the precision of the fields.
TEST(D3DFwtModel, RealFamiliesWrittenAsDecksAndReadBack)
{
  struct Family {
    const char* folder;
    size_t nodes, shells, beams;
  };
  const Family families[] = {{"simple_d3plot", 4915, 4696, 0}, {"d3plot_beamip", 2, 0, 1}};
  const std::string base = kittest::RealDataFolder("lsdyna_d3plot");
  if (!std::filesystem::is_directory(base)) GTEST_SKIP() << "no real d3plot files in " << base;
  TempDir dir;
  for (const Family& fam : families) {
    SCOPED_TRACE(fam.folder);
    const std::string d3plot = base + "/" + fam.folder + "/d3plot";
    const std::vector<float> file = D3plotFileCoords(d3plot);
    ASSERT_EQ(file.size(), 3 * fam.nodes);
    D3plotModel m(d3plot);
    ASSERT_EQ(m.error, 0);
    const std::string path = dir.File(std::string(fam.folder) + ".k");
    vis_ModelWrite(m.model, 25, path.c_str());
    ASSERT_EQ(vis_ModelError(m.model), 0);
    DeckCards deck = ReadDeckCards(TempDir::Read(path));
    EXPECT_EQ(deck.faults, std::vector<std::string>());
    // (and a node on the axis made up for each beam, the model giving them none)
    ASSERT_EQ(deck.nodeIds.size(), fam.nodes + fam.beams);
    // Cards of no other element keyword.
    const std::map<std::string, size_t> classes = {{"*ELEMENT_SHELL", fam.shells},
                                                   {"*ELEMENT_BEAM", fam.beams}};
    for (const auto& [keyword, cards] : deck.elems)
      EXPECT_EQ(cards.size(), classes.count(keyword) ? classes.at(keyword) : 0u) << keyword;
    EXPECT_EQ(deck.cards["*ELEMENT_SHELL"], int(fam.shells));
    EXPECT_EQ(deck.cards["*ELEMENT_BEAM"], int(fam.beams));
    const std::set<int> ids(deck.nodeIds.begin(), deck.nodeIds.end());
    EXPECT_EQ(ids.size(), fam.nodes + fam.beams);
    std::set<int> eids;
    for (const auto& [keyword, cards] : deck.elems)
      for (const std::vector<int>& card : cards) {
        ASSERT_EQ(card.size(), keyword == "*ELEMENT_SHELL" ? 6u : 5u) << keyword;
        eids.insert(card[0]);
        for (size_t k = 2; k < card.size(); ++k) EXPECT_EQ(ids.count(card[k]), 1u) << card[k];
      }
    EXPECT_EQ(eids.size(), fam.shells + fam.beams);
    // The 16-column fields keep at least ten significant digits (half a unit of the tenth
    // is at most 5e-10 of the value), more than a single precision coordinate holds.
    for (size_t k = 0; k < file.size(); ++k) {
      const double want = file[k];
      const double diff = std::fabs(deck.xyz[k] - want);
      EXPECT_LE(diff, 1e-9 * std::fabs(want)) << k << ": " << deck.xyz[k] << " " << want;
    }
  }
}

}  // namespace
