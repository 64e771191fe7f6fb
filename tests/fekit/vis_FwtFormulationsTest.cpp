// Small models whose elements a writer used to change or drop without a word, each written
// through the writers (and chains of them) that showed it and read back: an element keeps its
// card, formulation and values, or the writer's notice counts it under its true kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DynaDeckCrossRef.h"
#include "ElemLookupSupport.h"
#include "KitTestSupport.h"
#include "ModelFileSupport.h"
#include "TempDir.h"
#include "WrittenModelCheck.h"
#include "vis/vis_Connect.h"
#include "vis/vis_EProp.h"
#include "vis/vis_Model.h"
#include "vsy/vsy_HashTable.h"

namespace {

using kittest::ModelFile;
using kittest::ModelFormat;
using kittest::TempDir;

// The type name element id was read under; "" when there is no such element.
std::string FmName(vis_Connect* c, int id)
{
  const int e = kittest::ElemIndexOfId(c, id);
  return e == 0 ? "" : kittest::ElemTypeName(c, e);
}

std::vector<double> FmPropValues(vis_Model* model, int pid, int type)
{
  vsy_HashTable* props = nullptr;
  vis_ModelGetHashTable(model, 2300, &props);
  void* data = nullptr;
  if (props) vsy_HashTableLookup(props, pid, &data);
  int flag = 0, columns = 0, locations = 0, datatype = 0;
  auto* p = static_cast<vis_EProp*>(data);
  if (p) vis_EPropValueFlag(p, type, &flag);
  if (flag != 1) return {};
  vis_EPropValueParams(p, type, &columns, &locations, &datatype);
  std::vector<double> v(size_t(std::max(columns, 1) * std::max(locations, 1)) + 8, 0.0);
  vis_EPropValueDouble(p, type, v.data());
  return v;
}

// The sum of the counts of the notices holding text.
int FmCount(const std::vector<std::string>& notices, const std::string& text)
{
  int n = 0;
  for (const std::string& s : notices)
    if (s.find(text) != std::string::npos) n += std::atoi(s.c_str());
  return n;
}

constexpr const char* kSphericalBar =
    "BEGIN BULK\n"
    "GRID,1,,0.,0.,0.,5\n"
    "GRID,2,,5.,0.,0.\n"
    "CORD2S,5,,-1.,-1.,0.,-1.,-1.,1.,+\n"
    "+,1.,-1.,0.\n"
    "CBAR,1,1,1,2,0.,1.,0.\n"
    "PBAR,1,1,1.,1.,1.,1.\n"
    "MAT1,1,2.1E5,,.3\n"
    "ENDDATA\n";

constexpr const char* kRigids =
    "BEGIN BULK\n"
    "GRID,1,,0.,0.,0.\n"
    "GRID,2,,1.,0.,0.\n"
    "GRID,3,,2.,0.,0.\n"
    "GRID,4,,2.,1.,0.\n"
    "CROD,1,1,1,2\n"
    "PROD,1,1,1.\n"
    "MAT1,1,2.1E5,,.3\n"
    "RBE1,10,2,123456,,,,,,+\n"
    "+,UM,3,123,4,456\n"
    "RROD,20,1,3,1\n"
    "RTRPLT,30,1,2,4,123,456,123\n"
    "ENDDATA\n";

constexpr const char* kFormulations =
    "*Node\n1, 0., 0., 0.\n2, 1., 0., 0.\n3, 1., 1., 0.\n4, 0., 1., 0.\n"
    "5, 0., 0., 1.\n6, 1., 0., 1.\n7, 1., 1., 1.\n8, 0., 1., 1.\n"
    "*Element, type=CPS4R, elset=A\n1, 1, 2, 3, 4\n"
    "*Element, type=CPS4I, elset=B\n2, 1, 2, 3, 4\n"
    "*Element, type=S4, elset=C\n3, 5, 6, 7, 8\n"
    "*Element, type=C3D8R, elset=D\n4, 1, 2, 3, 4, 5, 6, 7, 8\n"
    "*Element, type=B31H, elset=E\n5, 1, 2\n"
    "*Element, type=CPE4H, elset=F\n6, 1, 2, 3, 4\n"
    "*Solid Section, elset=A, material=M\n0.1,\n"
    "*Solid Section, elset=B, material=M\n0.1,\n"
    "*Shell Section, elset=C, material=M\n0.1,\n"
    "*Solid Section, elset=D, material=M\n"
    "*Beam Section, elset=E, material=M, section=RECT\n0.1, 0.2\n0., 0., -1.\n"
    "*Solid Section, elset=F, material=M\n0.1,\n"
    "*Material, name=M\n*Elastic\n2e5, 0.3\n";

constexpr const char* kPlaneStrain =
    "*Node\n1, 0., 0.\n2, 1., 0.\n3, 1., 1.\n4, 0., 1.\n5, 2., 0.\n"
    "*Element, type=CPE4, elset=Q\n1, 1, 2, 3, 4\n"
    "*Element, type=CPE3, elset=T\n2, 2, 5, 3\n"
    "*Solid Section, elset=Q, material=M\n0.1,\n"
    "*Solid Section, elset=T, material=M\n0.1,\n"
    "*Material, name=M\n*Elastic\n2e5, 0.3\n";

constexpr const char* kSolidAndShellOnALaminate =
    "BEGIN BULK\n"
    "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n"
    "GRID,5,,0.,0.,1.\nGRID,6,,1.,0.,1.\nGRID,7,,1.,1.,1.\nGRID,8,,0.,1.,1.\n"
    "CHEXA,1,1,1,2,3,4,5,6,+\n+,7,8\n"
    "CQUAD4,2,1,5,6,7,8\n"
    "PCOMP,1,,,,,,,,+\n+,8,.25,45.,,8,.25,-45.\n"
    "MAT8,8,135000.,8800.,.3,4470.,,,1.6-6\n"
    "ENDDATA\n";

constexpr const char* kAngledShellWithoutProperty =
    "BEGIN BULK\n"
    "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n"
    "CQUAD4,1,7,1,2,3,4,30.\n"
    "ENDDATA\n";

constexpr const char* kBeamStressPointsAsEndA =
    "BEGIN BULK\n"
    "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\n"
    "CBEAM,1,2,1,2,0.,1.,0.\n"
    "PBEAM,2,1,1.,2.,3.,,4.,,+\n"
    "+,2.,1.,,,,,,,+\n"
    "+,YESA,1.,2.,4.,6.,,8.\n"
    "MAT1,1,2.1E5,,.3,7.8-9\n"
    "ENDDATA\n";

constexpr const char* kTaperedBeams =
    "BEGIN BULK\n"
    "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,2.,0.,0.\n"
    "CBEAM,1,1,1,2,0.,1.,0.\n"
    "CBEAM,2,2,2,3,0.,1.,0.\n"
    "PBEAML,1,1,,TUBE,,,,,+\n"
    "+,.2,.195,,YES,1.,.4,.395\n"
    "PBEAM,2,1,1.,2.,3.,,4.,,+\n"
    "+,2.,1.,,,,,,,+\n"
    "+,YES,1.,2.,4.,6.,,8.\n"
    "MAT1,1,2.1E5,,.3,7.8-9\n"
    "ENDDATA\n";

constexpr const char* kGaps =
    "BEGIN BULK\n"
    "CORD2R,5,,0.,0.,0.,0.,0.,1.,+\n+,0.,1.,0.\n"
    "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,0.,0.,0.\nGRID,4,,0.,1.,0.\n"
    "CGAP,1,7,1,2,,,,5\n"
    "CGAP,2,7,3,4,0.,0.,1.\n"
    "PGAP,7,.1,,5.+4,,5.+3\n"
    "ENDDATA\n";

// A property of eight-digit ids and an element on a property no card defines.
constexpr const char* kLargeIds =
    "BEGIN BULK\n"
    "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n"
    "GRID,5,,2.,0.,0.\nGRID,6,,2.,1.,0.\n"
    "CQUAD4,1,1,1,2,3,4\n"
    "CQUAD4,2,2,2,5,6,3\n"
    "PSHELL,1,99999999,.1,99999999\n"
    "MAT1,99999999,2.1E5,,.3\n"
    "ENDDATA\n";

// Materials of nine-digit ids, as a solver numbers the ones it derives.
constexpr const char* kNineDigitMaterials =
    "BEGIN BULK\n"
    "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n"
    "GRID,5,,2.,0.,0.\n"
    "CQUAD4,1,1,1,2,3,4\n"
    "CBEAM,2,2,2,5,0.,1.,0.\n"
    "PSHELL,1,100003321,.1,100003322\n"
    "PBEAM,2,100003322,1.,1.,1.,,1.\n"
    "MAT1,100003321,2.1E5,,.3\n"
    "MAT1,100003322,7.E4,,.3\n"
    "MAT1,1,3.E4,,.3\n"
    "ENDDATA\n";

// The square and its neighbour, with a grid, an element and a property of nine
// digits: no small field holds them.
constexpr const char* kNineDigitIds =
    "BEGIN BULK\n"
    "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,123456789,,0.,1.,0.\n"
    "GRID,5,,2.,0.,0.\nGRID,6,,2.,1.,0.\n"
    "CQUAD4,1,1,1,2,3,123456789\n"
    "CQUAD4,234567891,222222222,2,5,6,3\n"
    "PSHELL,1,99999999,.1,99999999\n"
    "PSHELL,222222222,99999999,.25,99999999\n"
    "MAT1,99999999,2.1E5,,.3\n"
    "ENDDATA\n";

// The mesh of a model as text: every node's id and coordinates, every element's id,
// property, nodes' ids and its property's thickness and material.
std::string FmMesh(vis_Model* model)
{
  vis_Connect* c = nullptr;
  vis_ModelGetObject(model, 2080, reinterpret_cast<void**>(&c));
  if (!c) return "no mesh";
  std::string out;
  int nodes = 0, elems = 0;
  vis_ConnectNumber(c, 1, &nodes);
  vis_ConnectNumber(c, 4, &elems);
  for (int i = 1; i <= nodes; ++i) {
    int id = 0;
    double x[3] = {};
    vis_ConnectNodeAssoc(c, 10, 1, &i, &id);
    vis_ConnectCoordsdv(c, 1, &i, x);
    out += "node " + std::to_string(id) + " " + std::to_string(x[0]) + " " + std::to_string(x[1]) +
           " " + std::to_string(x[2]) + "\n";
  }
  vsy_HashTable* props = nullptr;
  vis_ModelGetHashTable(model, 2300, &props);
  for (int e = 1; e <= elems; ++e) {
    int id = 0, pid = 0, n = 0, ix[8] = {};
    vis_ConnectElemAssoc(c, 10, 1, &e, &id);
    vis_ConnectElemAssoc(c, 2, 1, &e, &pid);
    vis_ConnectElemNode(c, e, &n, ix);
    out += "element " + std::to_string(id) + " property " + std::to_string(pid) + " nodes";
    for (int k = 0; k < n && k < 8; ++k) {
      int nid = 0;
      vis_ConnectNodeAssoc(c, 10, 1, &ix[k], &nid);
      out += " " + std::to_string(nid);
    }
    const std::vector<double> t = FmPropValues(model, pid, 7);
    void* data = nullptr;
    if (props) vsy_HashTableLookup(props, pid, &data);
    int mid = 0;
    if (data) vis_EPropValueInteger(static_cast<vis_EProp*>(data), 0, &mid);
    out += " thickness " + (t.empty() ? std::string("none") : std::to_string(t[0])) + " material " +
           std::to_string(mid) + "\n";
  }
  return out;
}

// The section values of properties 1 and 2 (dimensions of both ends, area, inertias, torsion
// constant) that differ between two models, and those of end B that differ from the tapered
// beams' deck (the tube's outer radius 0.4 and wall 0.005, the beam's area 2).
std::string FmBeamSectionFaults(vis_Model* a, vis_Model* b)
{
  std::string out;
  const std::vector<double> tube = FmPropValues(b, 1, 82), area = FmPropValues(b, 2, 14);
  // (The export's reals are of single precision.)
  if (tube.size() < 22 || std::fabs(tube[20] - 0.4) > 1e-7 || std::fabs(tube[21] - 0.005) > 1e-7)
    out += "tube's end B; ";
  if (area.size() < 2 || area[1] != 2.0) out += "beam's end B; ";
  for (int pid : {1, 2})
    for (int type : {82, 14, 15, 16, 18}) {
      const std::vector<double> x = FmPropValues(a, pid, type), y = FmPropValues(b, pid, type);
      bool same = x.size() == y.size();
      for (size_t k = 0; same && k < x.size(); ++k)
        same = std::fabs(x[k] - y[k]) <= 1e-6 * (1.0 + std::fabs(x[k]));
      if (!same) out += "property " + std::to_string(pid) + " value " + std::to_string(type) + "; ";
    }
  return out;
}

struct FmStep {
  int type;  // writer: 18 NASTRAN, 13 Abaqus, 22 ANSYS, 14 universal, 10 OUTPUT2, 25 keyword
  ModelFormat format;
  const char* ext;
};

// (The kit reads no keyword deck: it ends a chain, checked by its strict parse alone.)
constexpr FmStep kNas{18, ModelFormat::kNastran, "bdf"}, kAba{13, ModelFormat::kAbaqus, "inp"},
    kAns{22, ModelFormat::kAnsys, "cdb"}, kUnv{14, ModelFormat::kUniversal, "unv"},
    kOp2{10, ModelFormat::kOutput2, "op2"}, kKey{25, ModelFormat::kNastran, "k"};

// What a chain's last write gives the check: its notices, its text, its strict check's
// findings and the model read back from it.
struct FmWritten {
  vis_Model* source = nullptr;
  std::vector<std::string> notices;
  std::string text, strict;
  std::unique_ptr<ModelFile> back;
};

// The formulations' elements of reduced integration (1 and 4) and incompatible modes (2) a
// writer of no such form writes in its own: each counted under its formulation.
void FmFormulationsCounted(const FmWritten& w)
{
  const std::string standard =
      " element(s) written in the file's standard formulation of their kind, their ";
  int said = 0;
  for (const std::string& s : w.notices) {
    said += s == "2" + standard + "reduced integration left out: first id= 1";
    said += s == "1" + standard + "incompatible modes left out: first id= 2";
  }
  EXPECT_EQ(said, 2) << ::testing::PrintToString(w.notices);
}

struct FmCase {
  const char* name;
  ModelFormat format;
  const char* ext;
  const char* input;
  std::vector<FmStep> chain;
  std::function<void(const FmWritten&)> check;
};

// Each small model through its writers: every written file holds together by the strictest
// check of its format and reads back; the last one keeps what the case names, or its
// notices count what it does not.
TEST(FwtFormulations, ElementsKeepTheirCardFormulationAndValuesOrAreCounted)
{
  const FmCase cases[] = {
      // A bar the model gives no axis, on a grid whose displacement system the universal
      // file cannot hold: the deck writes it with the made-up axis, the grid in the basic
      // system, both counted.
      {"spherical",
       ModelFormat::kNastran,
       "bdf",
       kSphericalBar,
       {kUnv, kNas},
       [](const FmWritten& w) {
         EXPECT_EQ(FmName(w.back->Connect(), 1), "CBEAM");
         EXPECT_EQ(FmCount(w.notices, "beam orientation(s) made up"), 1);
         EXPECT_EQ(FmCount(w.notices, "grid(s) written in the basic displacement system"), 1);
       }},
      // The universal file has no type for a spherical system of the polar angle from z: it
      // says that it leaves it out.
      {"spherical universal",
       ModelFormat::kNastran,
       "bdf",
       kSphericalBar,
       {kUnv},
       [](const FmWritten& w) {
         EXPECT_EQ(FmCount(w.notices, "coordinate system(s) left out"), 1);
       }},
      // RBE1 and RTRPLT as their own cards, with their grids and components.
      {"rigid deck",
       ModelFormat::kNastran,
       "bdf",
       kRigids,
       {kNas},
       [](const FmWritten& w) {
         vis_Connect* c = w.back->Connect();
         EXPECT_EQ(FmName(c, 10), "RBE1");
         EXPECT_EQ(FmName(c, 20), "RROD");
         EXPECT_EQ(FmName(c, 30), "RTRPLT");
         int n = 0, nodes[8] = {};
         vis_ConnectElemNode(c, kittest::ElemIndexOfId(c, 10), &n, nodes);
         EXPECT_EQ(n, 3);
         EXPECT_NE(w.text.find("RBE1          10       2  123456\n"
                               "        UM             3     123       4     456\n"),
                   std::string::npos)
             << w.text;
         EXPECT_EQ(FmCount(w.notices, "element(s) left out"), 0);
       }},
      // The rigid rod and triangle tie only some components: no coupling does that, and a
      // coupling element without its definition is refused, so they are counted.
      {"rigid abaqus",
       ModelFormat::kNastran,
       "bdf",
       kRigids,
       {kAba},
       [](const FmWritten& w) {
         EXPECT_EQ(w.text.find("DCOUP"), std::string::npos) << w.text;
         EXPECT_EQ(FmCount(w.notices, "element(s) left out, rigid rods and rigid triangles"), 2);
         EXPECT_EQ(FmCount(w.notices, "element(s) left out"), 2);
       }},
      // Reduced integration, incompatible modes, a shell of full integration, a hybrid beam
      // and a hybrid plane-strain element keep their types.
      {"formulations",
       ModelFormat::kAbaqus,
       "inp",
       kFormulations,
       {kAba},
       [](const FmWritten& w) {
         vis_Connect* c = w.back->Connect();
         const char* const types[] = {"CPS4R", "CPS4I", "S4", "C3D8R", "B31H", "CPE4H"};
         for (int id = 1; id <= 6; ++id) EXPECT_EQ(FmName(c, id), types[id - 1]) << id;
       }},
      // The ANSYS deck's mixed form is read back as one and written hybrid again.
      {"mixed form",
       ModelFormat::kAbaqus,
       "inp",
       kFormulations,
       {kAns, kAba},
       [](const FmWritten& w) { EXPECT_EQ(FmName(w.back->Connect(), 6), "CPE4H"); }},
      // A hybrid beam keeps its formulation nowhere else: each writer counts it (and the
      // hybrid plane-strain element where the file has no hybrid form).
      {"hybrid beam deck",
       ModelFormat::kAbaqus,
       "inp",
       kFormulations,
       {kNas},
       [](const FmWritten& w) {
         EXPECT_EQ(FmCount(w.notices, "element(s) of a hybrid formulation"), 2);
       }},
      {"hybrid beam ansys",
       ModelFormat::kAbaqus,
       "inp",
       kFormulations,
       {kAns},
       [](const FmWritten& w) {
         EXPECT_EQ(FmCount(w.notices,
                           "element(s) of a hybrid formulation written in the "
                           "displacement formulation, their element type having no "
                           "mixed form"),
                   1);
       }},
      // Reduced integration and incompatible modes: the decks and the export of none (or of
      // no key option the ANSYS deck writes for them) count each under its formulation.
      {"reduced and incompatible deck",
       ModelFormat::kAbaqus,
       "inp",
       kFormulations,
       {kNas},
       FmFormulationsCounted},
      {"reduced and incompatible export",
       ModelFormat::kAbaqus,
       "inp",
       kFormulations,
       {kOp2},
       FmFormulationsCounted},
      {"reduced and incompatible ansys",
       ModelFormat::kAbaqus,
       "inp",
       kFormulations,
       {kAns},
       FmFormulationsCounted},
      {"reduced and incompatible keyword",
       ModelFormat::kAbaqus,
       "inp",
       kFormulations,
       {kKey},
       FmFormulationsCounted},
      // The export has no plane entry: its shells are counted.
      {"plane export",
       ModelFormat::kAbaqus,
       "inp",
       kPlaneStrain,
       {kOp2},
       [](const FmWritten& w) {
         EXPECT_EQ(FmCount(w.notices, "plane-strain and plane-stress element(s) written as shells"),
                   2);
       }},
      // The solid on the laminate's property is under no shell section.
      {"solid on laminate",
       ModelFormat::kNastran,
       "bdf",
       kSolidAndShellOnALaminate,
       {kAba},
       [](const FmWritten& w) {
         EXPECT_EQ(w.text.find("TYPE=C3D8"), std::string::npos) << w.text;
         EXPECT_NE(w.text.find("TYPE=S4R"), std::string::npos) << w.text;
         EXPECT_EQ(FmCount(w.notices, "element(s) left out, solids on a shell"), 1);
         EXPECT_EQ(kittest::ElemIndexOfId(w.back->Connect(), 1), 0);
       }},
      // The section made up for a shell of no property carries no angle: counted.
      {"angle made up",
       ModelFormat::kNastran,
       "bdf",
       kAngledShellWithoutProperty,
       {kAba},
       [](const FmWritten& w) {
         EXPECT_EQ(FmCount(w.notices, "shell material angle(s) left out"), 1);
       }},
      // End B's stress points, given as end A's, stay end A's.
      {"stress points YESA",
       ModelFormat::kNastran,
       "bdf",
       kBeamStressPointsAsEndA,
       {kNas},
       [](const FmWritten& w) {
         const std::vector<double> c = FmPropValues(w.back->model, 2, 30);
         ASSERT_GE(c.size(), 4u);
         EXPECT_EQ(c[0], 2.0);
         EXPECT_EQ(c[1], 1.0);
         EXPECT_EQ(c[2], 2.0);
         EXPECT_EQ(c[3], 1.0);
       }},
      // A tapered beam keeps end B through the deck and the export; the Abaqus and ANSYS
      // decks, of no tapered section, count it.
      {"taper deck",
       ModelFormat::kNastran,
       "bdf",
       kTaperedBeams,
       {kNas},
       [](const FmWritten& w) { EXPECT_EQ(FmBeamSectionFaults(w.source, w.back->model), ""); }},
      {"taper export",
       ModelFormat::kNastran,
       "bdf",
       kTaperedBeams,
       {kOp2},
       [](const FmWritten& w) { EXPECT_EQ(FmBeamSectionFaults(w.source, w.back->model), ""); }},
      {"taper abaqus",
       ModelFormat::kNastran,
       "bdf",
       kTaperedBeams,
       {kAba},
       [](const FmWritten& w) { EXPECT_EQ(FmCount(w.notices, "beam taper(s) left out"), 2); }},
      {"taper ansys",
       ModelFormat::kNastran,
       "bdf",
       kTaperedBeams,
       {kAns},
       [](const FmWritten& w) { EXPECT_EQ(FmCount(w.notices, "beam taper(s) left out"), 2); }},
      {"taper keyword",
       ModelFormat::kNastran,
       "bdf",
       kTaperedBeams,
       {kKey},
       [](const FmWritten& w) {
         EXPECT_EQ(FmCount(w.notices, "beam taper(s) left out"), 2);
         EXPECT_NE(w.text.find("*SECTION_BEAM"), std::string::npos) << w.text;
       }},
      // Each gap keeps its system or its vector through the export.
      {"gaps export",
       ModelFormat::kNastran,
       "bdf",
       kGaps,
       {kOp2, kNas},
       [](const FmWritten& w) {
         EXPECT_NE(w.text.find("CGAP           1       7       1       2     0.      0.      0.  "
                               "      5\n"),
                   std::string::npos)
             << w.text;
         EXPECT_NE(w.text.find("CGAP           2       7       3       4     0.      0.      1. "),
                   std::string::npos)
             << w.text;
       }},
      // The made-up material takes the smallest free id, which fits its field.
      {"made-up ids",
       ModelFormat::kNastran,
       "bdf",
       kLargeIds,
       {kNas},
       [](const FmWritten& w) {
         EXPECT_NE(w.text.find("\nPSHELL         2       1      1."), std::string::npos) << w.text;
         EXPECT_NE(w.text.find("\nMAT1*                  1 "), std::string::npos) << w.text;
       }},
      // Material ids the small fields cannot hold are written under the smallest free ids,
      // every card naming them renumbered alike, and counted.
      {"nine-digit materials",
       ModelFormat::kNastran,
       "bdf",
       kNineDigitMaterials,
       {kNas},
       [](const FmWritten& w) {
         EXPECT_NE(w.text.find("\nPSHELL         1       2      .1       3"), std::string::npos)
             << w.text;
         EXPECT_NE(w.text.find("\nPBEAM          2       3     1."), std::string::npos) << w.text;
         EXPECT_NE(w.text.find("\nMAT1*                  2 2.10000000E+005"), std::string::npos);
         EXPECT_NE(w.text.find("\nMAT1*                  3 7.00000000E+004"), std::string::npos);
         EXPECT_NE(w.text.find("\nMAT1*                  1 3.00000000E+004"), std::string::npos);
         EXPECT_EQ(FmCount(w.notices, "material id(s) of more than eight digits"), 2);
       }},
      // Grid, element and property ids of nine digits are written in the large form, read
      // back the same with every value.
      {"nine-digit grid, element and property ids",
       ModelFormat::kNastran,
       "bdf",
       kNineDigitIds,
       {kNas},
       [](const FmWritten& w) {
         EXPECT_NE(w.text.find("\nCQUAD4* "), std::string::npos) << w.text;
         EXPECT_NE(w.text.find("\nPSHELL*        222222222"), std::string::npos) << w.text;
         EXPECT_EQ(FmMesh(w.back->model), FmMesh(w.source)) << w.text;
       }},
  };
  TempDir dir;
  for (const FmCase& k : cases) {
    SCOPED_TRACE(k.name);
    std::unique_ptr<ModelFile> from =
        std::make_unique<ModelFile>(k.format, dir.Write(std::string("in.") + k.ext, k.input));
    ASSERT_EQ(from->code, 0);
    ModelFile source(k.format, dir.File(std::string("in.") + k.ext));
    ASSERT_EQ(source.code, 0);
    FmWritten w;
    w.source = source.model;
    int step = 0;
    for (const FmStep& s : k.chain) {
      const std::string out = dir.File("out" + std::to_string(step++) + "." + s.ext);
      w.notices.clear();
      ASSERT_EQ(kittest::WriteModelAs(from->model, s.type, out, &w.notices), 0) << s.type;
      w.text = s.type == 10 ? "" : TempDir::Read(out);
      w.strict = s.type == 14   ? ""
                 : s.type == 25 ? kittest::DynaParse(w.text).Faults()
                                : kittest::StrictFaults(s.type, out);
      EXPECT_EQ(w.strict, "") << s.type;
      if (s.type == 25) {
        from = nullptr;
        break;
      }
      w.back = std::make_unique<ModelFile>(s.format, out);
      ASSERT_EQ(w.back->code, 0) << w.text;
      from = std::move(w.back);
      w.back = nullptr;
    }
    w.back = std::move(from);
    k.check(w);
  }
}

}  // namespace
