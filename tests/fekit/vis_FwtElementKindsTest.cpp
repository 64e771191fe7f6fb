// Small models of the element kinds that carry a value of their own (bushes, point masses,
// scalar masses), of a thermal material sharing its id with a structural one, of elements
// whose ids repeat, of reference degrees of freedom and of restraints on scalar points,
// written by the model writers: each written file keeps what the model gives, or its
// notices count what it leaves out under its true kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BeamAxisSupport.h"
#include "DynaDeckCrossRef.h"
#include "ElemLookupSupport.h"
#include "KitTestSupport.h"
#include "ModelFileSupport.h"
#include "TempDir.h"
#include "WrittenIdsSupport.h"
#include "vis/vis_Connect.h"
#include "vis/vis_EProp.h"
#include "vis/vis_MProp.h"
#include "vis/vis_Model.h"
#include "vis/vis_RCase.h"
#include "vsy/vsy_HashTable.h"
#include "writers/vis_FwtKinds.h"
#include "writers/vis_NASFwt_p.h"

namespace {

using kittest::ModelFile;
using kittest::ModelFormat;
using kittest::TempDir;

constexpr int kOutput2 = 10;  // the OUTPUT2 export, which vis_ModelWrite does not make

int Assoc(vis_Connect* c, int type, int e)
{
  return kittest::AxisAssoc(c, type, e);
}

std::string CardName(vis_Connect* c, int e)
{
  return kittest::ElemTypeName(c, e);
}

// The index of the element of a user id (the first), 0 none.
int IndexOf(vis_Model* model, int id)
{
  vis_Connect* c = nullptr;
  vis_ModelGetObject(model, 2080, reinterpret_cast<void**>(&c));
  return c ? kittest::ElemIndexOfId(c, id) : 0;
}

// The user ids of the model's elements of a kind (feature) other than rigid and constraint
// elements, ascending (an id twice, twice).
std::vector<int> ElementIds(vis_Model* model)
{
  vis_Connect* c = nullptr;
  vis_ModelGetObject(model, 2080, reinterpret_cast<void**>(&c));
  int n = 0;
  if (c) vis_ConnectNumber(c, 4, &n);
  std::vector<int> ids;
  for (int e = 1; e <= n; ++e) {
    const int kind = Assoc(c, 0, e);
    if (kind != 0 && kind != 10 && kind != 11) ids.push_back(Assoc(c, 10, e));
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

vis_EProp* PropOf(vis_Model* model, int id)
{
  vis_Connect* c = nullptr;
  vis_ModelGetObject(model, 2080, reinterpret_cast<void**>(&c));
  vsy_HashTable* props = nullptr;
  vis_ModelGetHashTable(model, 2300, &props);
  const int e = IndexOf(model, id);
  void* data = nullptr;
  if (e > 0 && props) vsy_HashTableLookup(props, Assoc(c, 2, e), &data);
  return static_cast<vis_EProp*>(data);
}

// The density of the material element id gets through its property (or its own), -1 none.
double DensityOf(vis_Model* model, int id)
{
  vis_Connect* c = nullptr;
  vis_ModelGetObject(model, 2080, reinterpret_cast<void**>(&c));
  vis_EProp* prop = PropOf(model, id);
  int mid = prop ? vis_nasfwt::GivenMaterial(prop) : 0;
  if (mid <= 0 && IndexOf(model, id) > 0) mid = Assoc(c, 1, IndexOf(model, id));
  vsy_HashTable* mats = nullptr;
  vis_ModelGetHashTable(model, 2310, &mats);
  void* data = nullptr;
  if (mats) vsy_HashTableLookup(mats, mid, &data);
  if (!data) return -1.0;
  int flag = 0;
  vis_MPropValueFlag(static_cast<vis_MProp*>(data), 0, &flag);
  if (flag != 1) return 0.0;
  double v[8] = {};
  vis_MPropValueDouble(static_cast<vis_MProp*>(data), 0, v);
  return v[0];
}

// The tags restrained at the node of a user id in restraint case sid; none when the case or
// node is not there.
std::vector<int> RestrainedTags(vis_Model* model, int sid, int node)
{
  vsy_HashTable* cases = nullptr;
  vis_ModelGetHashTable(model, 2330, &cases);
  void* data = nullptr;
  if (cases) vsy_HashTableLookup(cases, sid, &data);
  vis_Connect* c = nullptr;
  vis_ModelGetObject(model, 2080, reinterpret_cast<void**>(&c));
  int n = 0;
  if (c) vis_ConnectNumber(c, 1, &n);
  for (int i = 1; i <= n && data; ++i) {
    int id = 0;
    vis_ConnectNodeAssoc(c, 10, 1, &i, &id);
    if (id != node) continue;
    int ntags = 0, tags[32] = {};
    vis_RCaseSPCTag(static_cast<vis_RCase*>(data), i, &ntags, tags);
    return std::vector<int>(tags, tags + std::min(ntags, 32));
  }
  return {};
}

std::string Text(const std::vector<int>& v)
{
  std::string s;
  for (int x : v) s += (s.empty() ? "" : " ") + std::to_string(x);
  return s;
}

// A written text with every run of blanks as one blank, for matching fields of any width.
std::string Squeezed(const std::string& text)
{
  std::string s;
  for (char ch : text) {
    if (ch == ' ' && (s.empty() || s.back() == ' ' || s.back() == '\n')) continue;
    if (ch == '\n' && !s.empty() && s.back() == ' ') s.pop_back();
    s.push_back(ch);
  }
  return s;
}

// The count a notice gives (its leading number) of the notices holding what; 0 none.
int Noticed(const std::vector<kittest::Report>& reports, const std::string& what)
{
  int n = 0;
  for (const kittest::Report& r : reports)
    if (r.code == 0 && r.message.find(what) != std::string::npos) n += std::atoi(r.message.c_str());
  return n;
}

ModelFormat FormatOf(int type)
{
  switch (type) {
    case 13:
      return ModelFormat::kAbaqus;
    case 22:
      return ModelFormat::kAnsys;
    case 14:
      return ModelFormat::kUniversal;
    case 20:
      return ModelFormat::kPatran;
    case kOutput2:
      return ModelFormat::kOutput2;
    default:
      return ModelFormat::kNastran;
  }
}

constexpr const char* kBush =
    "BEGIN BULK\n"
    "GRID,1,,0.,0.,0.\n"
    "GRID,2,,1.,0.,0.\n"
    "CBUSH,6,3,1,2,,,,0\n"
    "PBUSH,3,K,1.+6,1.+6,1.+6,1.+9,1.+9,1.+9\n"
    "ENDDATA\n";

// Point masses of a mass matrix: one of the same mass in its three translations, one of three
// different ones.
constexpr const char* kMassMatrix =
    "BEGIN BULK\n"
    "GRID,1,,0.,0.,0.\n"
    "GRID,2,,1.,0.,0.\n"
    "CONM1,7,1,0,2.5,,2.5,,,+\n"
    "+,2.5\n"
    "CONM1,8,2,0,1.1,,2.1,,,+\n"
    "+,2.2\n"
    "CROD,9,1,1,2\n"
    "PROD,1,1,1.\n"
    "MAT1,1,2.1E5,,.3\n"
    "ENDDATA\n";

// A shell on a structural material and a thermal one of the same id.
constexpr const char* kSquare =
    "BEGIN BULK\n"
    "GRID,1,,0.,0.,0.\n"
    "GRID,2,,1.,0.,0.\n"
    "GRID,3,,1.,1.,0.\n"
    "GRID,4,,0.,1.,0.\n"
    "CQUAD4,1,1,1,2,3,4\n"
    "PSHELL,1,1,.1,1\n";

const std::string kThermalShare =
    std::string(kSquare) + "MAT1,1,2.1E5,,.3,7.8-9,1.2-5,20.\nMAT4,1,50.,4.6+8\nENDDATA\n";

// The thermal card first, with a density of its own: the structural card's stays.
const std::string kThermalFirst =
    std::string(kSquare) + "MAT4,1,50.,4.6+8,3.3\nMAT1,1,2.1E5,,.3,7.8-9,1.2-5,20.\nENDDATA\n";

constexpr const char* kRodsAndLink =
    "BEGIN BULK\n"
    "GRID,1,,0.,0.,0.\n"
    "GRID,2,,1.,0.,0.\n"
    "GRID,3,,2.,0.,0.\n"
    "CROD,2,1,1,2\n"
    "CROD,3,1,2,3\n"
    "PROD,1,1,1.\n"
    "MAT1,1,2.1E5,,.3\n"
    "RBE2,9,1,123456,3\n"
    "ENDDATA\n";

// A mass and a rigid bar of one id beside bars of their own ids.
constexpr const char* kSharedId =
    "BEGIN BULK\n"
    "GRID,1,,0.,0.,0.\n"
    "GRID,2,,1.,0.,0.\n"
    "GRID,3,,2.,0.,0.\n"
    "CBAR,101,1,1,2,0.,1.,0.\n"
    "CBAR,104,1,2,3,0.,1.,0.\n"
    "PBAR,1,1,1.,1.,1.,1.\n"
    "MAT1,1,2.1E5,,.3,7.8-9\n"
    "CONM2,111,3,,1.5\n"
    "RBAR,111,1,3,123456\n"
    "ENDDATA\n";

// A bar between two grids, clamped at neither: the bulk data the decks below add to.
constexpr const char* kBar =
    "GRID,1,,0.,0.,0.\n"
    "GRID,2,,1.,0.,0.\n"
    "CBAR,1,1,1,2,0.,1.,0.\n"
    "PBAR,1,1,1.,1.,1.,1.\n"
    "MAT1,1,2.1E5,,.3,7.8-9\n";

const std::string kSupport = std::string("SOL 103\nCEND\nSPC = 1\nBEGIN BULK\n") + kBar +
                             "SPC1,1,3,2\nSUPORT,1,123456\nENDDATA\n";

// Free-free: the solution names no restraint case.
const std::string kFreeSupport =
    std::string("SOL 103\nCEND\nBEGIN BULK\n") + kBar + "SUPORT,1,123456\nENDDATA\n";

// Restraints on a scalar point of a spring no deck without scalar points writes.
const std::string kScalarPointRestraint =
    std::string("SOL 101\nCEND\nSPC = 1\nBEGIN BULK\n") + kBar +
    "SPOINT,1101\nCELAS2,5,10.,1101,,2,1\nSPC1,1,123456,1\nSPC1,1,0,1101\nENDDATA\n";

constexpr const char* kScalarMasses =
    "BEGIN BULK\n"
    "GRID,1,,0.,0.,0.\n"
    "GRID,2,,1.,0.,0.\n"
    "CELAS2,1,100.,1,1,2,1\n"
    "CMASS2,2,5.0,1,1,2,1\n"
    "CMASS2,3,7.0,2,2\n"
    "ENDDATA\n";

constexpr const char* kOneNodeSprings =
    "BEGIN BULK\n"
    "GRID,1,,0.,0.,0.\n"
    "GRID,2,,1.,0.,0.\n"
    "CELAS1,1,5,1,1\n"
    "PELAS,5,100.\n"
    "CELAS2,2,200.,2,3\n"
    "ENDDATA\n";

// One write of a fixture and what it must show: in the written text (blank runs squeezed)
// lines or fields present and absent, the counts of notices (by a part of their text; 0: no
// such notice), and, read back by the kit where it reads the format, what check finds ("" none).
struct KindCase {
  const char* what;
  std::string deck;
  int type;
  int via;  // 0, or the writer the deck goes through first (written and read back)
  std::vector<std::string> present, absent;
  std::vector<std::pair<std::string, int>> notices;
  std::function<std::string(vis_Model* source, vis_Model* back)> check;
};

std::string MassOf(vis_Model* back, int id, double expected)
{
  double mass = 0.0;
  if (!vis_fwt::PointMass(PropOf(back, id), &mass))
    return "no mass of element " + std::to_string(id);
  return std::fabs(mass - expected) <= 1e-9 ? "" : "mass " + std::to_string(mass);
}

TEST(FwtElementKinds, EachWriterKeepsTheKindOrCountsIt)
{
  const auto ids = [](const char* want) {
    return [want](vis_Model*, vis_Model* back) {
      const std::string got = Text(ElementIds(back));
      return got == want ? std::string() : "element ids " + got;
    };
  };
  const auto density = [](vis_Model*, vis_Model* back) {
    const double rho = DensityOf(back, 1);
    return std::fabs(rho - 7.8e-9) <= 1e-15 ? std::string() : "density " + std::to_string(rho);
  };
  const char* const bushes = "bushes, whose stiffness per direction";
  const char* const scalarMasses = "scalar masses, of one degree of freedom";
  const char* const unequal = "point masses of a mass matrix of three different";
  const char* const supports = "node(s) of reference degrees of freedom (SUPORT) left out";
  const char* const anew = "element(s) numbered anew";
  // The restraint of node 2 kept, and no restraint anywhere on node 1, of the reference
  // freedoms.
  const auto restraintsOnly = [](vis_Model*, vis_Model* back) {
    vsy_HashTable* rcases = nullptr;
    vis_ModelGetHashTable(back, 2330, &rcases);
    int sets = 0;
    if (rcases) vsy_HashTableCount(rcases, &sets);
    std::string ref;
    for (int sid : {0, 1}) ref += Text(RestrainedTags(back, sid, 1));
    const std::string spc = Text(RestrainedTags(back, 1, 2));
    return spc == "3" && ref.empty() && sets == 1
               ? ""
               : "restraints " + spc + ", on the reference node " + ref + ", sets " +
                     std::to_string(sets);
  };
  const KindCase cases[] = {
      {"bush, NASTRAN", kBush, 18, 0, {"CBUSH 6 3 1 2"}, {}, {{bushes, 0}}, nullptr},
      {"bush, Abaqus", kBush, 13, 0, {}, {"SPRING2"}, {{bushes, 1}}, nullptr},
      {"bush, ANSYS", kBush, 22, 0, {}, {"COMBIN14", "EN,6"}, {{bushes, 1}}, nullptr},
      {"mass matrix, NASTRAN", kMassMatrix, 18, 0, {"CONM1 7 1 0 2.5 0. 2.5"}, {}, {}, nullptr},
      {"mass matrix, Abaqus",
       kMassMatrix,
       13,
       0,
       {"*MASS, ELSET=", "\n2.5,\n"},
       {"\n8, 2\n"},
       {{unequal, 1}},
       [](vis_Model*, vis_Model* back) { return MassOf(back, 7, 2.5); }},
      {"mass matrix through Abaqus, NASTRAN",
       kMassMatrix,
       18,
       13,
       {"CONM2 7 1 0 2.5"},
       {},
       {},
       [](vis_Model*, vis_Model* back) { return MassOf(back, 7, 2.5); }},
      {"mass matrix, ANSYS", kMassMatrix, 22, 0, {"R,", ",2.5\n", ",1.1,2.1,2.2"}, {}, {}, nullptr},
      {"mass matrix, keyword",
       kMassMatrix,
       25,
       0,
       {"*ELEMENT_MASS\n7 1 2.5"},
       {"\n8 2"},
       {{unequal, 1}},
       nullptr},
      {"thermal material of a structural one's id, NASTRAN",
       kThermalShare,
       18,
       0,
       {},
       {},
       {},
       density},
      {"thermal material of a structural one's id, Abaqus",
       kThermalShare,
       13,
       0,
       {},
       {},
       {},
       density},
      {"thermal material of a structural one's id, ANSYS",
       kThermalShare,
       22,
       0,
       {},
       {},
       {},
       density},
      {"thermal material of a structural one's id, OUTPUT2",
       kThermalShare,
       kOutput2,
       0,
       {},
       {},
       {},
       density},
      {"thermal material of a structural one's id, keyword",
       kThermalShare,
       25,
       0,
       {"*MAT_ELASTIC\n1 7.8E-9 "},
       {},
       {},
       nullptr},
      {"thermal material first, NASTRAN", kThermalFirst, 18, 0, {}, {}, {}, density},
      {"rods and link through ANSYS, NASTRAN",
       kRodsAndLink,
       18,
       22,
       {"RBE2", " 123456 "},
       {"RBE2 3 "},
       {{anew, 0}},
       ids("2 3")},
      {"rods and link through ANSYS, Abaqus",
       kRodsAndLink,
       13,
       22,
       {"\n2, 1, 2\n3, 2, 3\n"},
       {},
       {{anew, 0}},
       ids("2 3")},
      {"rods and link through ANSYS, ANSYS",
       kRodsAndLink,
       22,
       22,
       {"EN,2,", "EN,3,"},
       {},
       {{anew, 0}},
       ids("2 3")},
      {"rods and link through ANSYS, keyword",
       kRodsAndLink,
       25,
       22,
       {"*ELEMENT_BEAM\n2 3 1 2\n3 3 2 3\n"},
       {},
       {{anew, 0}},
       nullptr},
      {"rods and link through ANSYS, universal",
       kRodsAndLink,
       14,
       22,
       {},
       {},
       {{anew, 0}},
       ids("2 3")},
      // (The neutral file writes the link as a bar of its own id.)
      {"rods and link through ANSYS, neutral",
       kRodsAndLink,
       20,
       22,
       {},
       {},
       {{anew, 0}},
       ids("1 2 3")},
      {"mass and rigid bar of one id, NASTRAN",
       kSharedId,
       18,
       0,
       {"CBAR 101 ", "CBAR 104 ", "CONM2 111 ", "RBAR 1 "},
       {},
       {{anew, 1}},
       ids("101 104 111")},
      {"mass and rigid bar of one id, Abaqus",
       kSharedId,
       13,
       0,
       {"\n101, 1, 2\n104, 2, 3\n"},
       {},
       {{anew, 1}},
       ids("101 104 111")},
      {"mass and rigid bar of one id, ANSYS",
       kSharedId,
       22,
       0,
       {"EN,101,", "EN,104,", "EN,111,"},
       {},
       {{anew, 1}},
       ids("101 104 111")},
      {"mass and rigid bar of one id, keyword",
       kSharedId,
       25,
       0,
       {"\n101 ", "\n104 "},
       {},
       {{anew, 1}},
       nullptr},
      {"mass and rigid bar of one id, universal",
       kSharedId,
       14,
       0,
       {},
       {},
       {{anew, 1}},
       ids("1 101 104 111")},
      {"mass and rigid bar of one id, neutral",
       kSharedId,
       20,
       0,
       {},
       {},
       {{anew, 1}},
       ids("1 101 104 111")},
      {"SUPORT, NASTRAN",
       kSupport,
       18,
       0,
       {"\nSUPORT 1 123456\n", "\nSPC1 1 3 2\n"},
       {"\nSPC 0 "},
       {},
       [](vis_Model*, vis_Model* back) {
         return Text(RestrainedTags(back, 0, 1)) == "1 2 3 4 5 6" ? "" : "reference freedoms";
       }},
      {"SUPORT, OUTPUT2",
       kSupport,
       kOutput2,
       0,
       {},
       {},
       {},
       [](vis_Model*, vis_Model* back) {
         const std::string spc = Text(RestrainedTags(back, 1, 2));
         const std::string ref = Text(RestrainedTags(back, 0, 1));
         return spc == "3" && ref == "1 2 3 4 5 6" ? ""
                                                   : "restraints " + spc + ", reference " + ref;
       }},
      {"SUPORT, Abaqus",
       kSupport,
       13,
       0,
       {"*BOUNDARY, OP=NEW\n2, 3,\n*END STEP"},
       {},
       {{supports, 1}},
       nullptr},
      {"SUPORT, ANSYS", kSupport, 22, 0, {"D,2,UZ,0."}, {"D,1,"}, {{supports, 1}}, nullptr},
      {"SUPORT, keyword",
       kSupport,
       25,
       0,
       {"*BOUNDARY_SPC_NODE\n2 0 0 0 1 0 0 0\n"},
       {"\n1 0 1 1 1 1 1 1\n"},
       {{supports, 1}},
       nullptr},
      {"SUPORT of a free model, keyword",
       kFreeSupport,
       25,
       0,
       {},
       {"*BOUNDARY_SPC_NODE"},
       {{supports, 1}},
       nullptr},
      // The universal and neutral files have no card for them: the restraint set kept, the
      // reference freedoms no set of their own (a clamp) and counted.
      {"SUPORT, universal",
       kSupport,
       14,
       0,
       {"RESTRAINT SET 1"},
       {"RESTRAINT SET 0"},
       {{supports, 1}},
       restraintsOnly},
      {"SUPORT, neutral", kSupport, 20, 0, {}, {}, {{supports, 1}}, restraintsOnly},
      {"restraint on a scalar point, keyword",
       kScalarPointRestraint,
       25,
       0,
       {"*BOUNDARY_SPC_NODE\n1 0 1 1 1 1 1 1\n"},
       {"\n1101 "},
       {{"restraint(s) left out, on points the deck has no node for", 1}},
       nullptr},
      {"restraint on a scalar point, ANSYS",
       kScalarPointRestraint,
       22,
       0,
       {"D,1,ALL,0."},
       {"D,1101"},
       {{"restraint(s) left out, on points the deck writes no node for", 1}},
       nullptr},
      {"scalar masses, NASTRAN",
       kScalarMasses,
       18,
       0,
       {"\nCMASS2 2 5. 1 1 2 1\n", "\nCMASS2 3 7. 2 2\n"},
       {"CONM2"},
       {},
       nullptr},
      {"scalar masses, Abaqus",
       kScalarMasses,
       13,
       0,
       {},
       {"TYPE=MASS"},
       {{scalarMasses, 2}},
       nullptr},
      {"scalar masses, ANSYS", kScalarMasses, 22, 0, {}, {"MASS21"}, {{scalarMasses, 2}}, nullptr},
      {"scalar masses, keyword",
       kScalarMasses,
       25,
       0,
       {},
       {"*ELEMENT_MASS"},
       {{scalarMasses, 2}},
       nullptr},
      // A grounded spring's data line gives its one degree of freedom.
      {"springs of one node, Abaqus",
       kOneNodeSprings,
       13,
       0,
       {"TYPE=SPRING1", "*SPRING, ELSET=PID7_CID0\n1\n100.,\n", "ELSET=PID6_CID0\n3\n200.,\n"},
       {",0\n"},
       {},
       nullptr},
      {"springs of one node, ANSYS",
       kOneNodeSprings,
       22,
       0,
       {},
       {"EN,1,", "EN,2,"},
       {{"of one node whose element type joins two (to ground)", 2},
        {"springs between two different degrees of freedom", 0}},
       nullptr},
  };
  TempDir dir;
  int k = 0;
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string stem = dir.File("kind" + std::to_string(k++));
    ModelFile source(ModelFormat::kNastran, dir.Write("kind" + std::to_string(k) + ".bdf", c.deck));
    ASSERT_EQ(source.code, 0);
    vis_Model* from = source.model;
    std::unique_ptr<ModelFile> through;
    if (c.via != 0) {
      const std::string first = stem + "_via";
      vis_ModelWrite(from, c.via, first.c_str());
      ASSERT_EQ(vis_ModelError(from), 0);
      through = std::make_unique<ModelFile>(FormatOf(c.via), first);
      ASSERT_EQ(through->code, 0);
      from = through->model;
    }
    const std::string out = stem + ".out";
    kittest::ErrorRecorder errors;
    int code = 0;
    if (c.type == kOutput2) {
      code = kittest::WriteOutput2(from, out);
    } else {
      vis_ModelWrite(from, c.type, out.c_str());
      code = vis_ModelError(from);
    }
    EXPECT_EQ(code, 0);
    if (code != 0) continue;
    const std::vector<kittest::Report> reports = errors.All();
    errors.Clear();
    const std::string text = c.type == kOutput2 ? "" : Squeezed(TempDir::Read(out));
    for (const std::string& s : c.present)
      EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
    for (const std::string& s : c.absent)
      EXPECT_EQ(text.find(s), std::string::npos) << s << "\n" << text;
    for (const auto& [notice, count] : c.notices)
      EXPECT_EQ(Noticed(reports, notice), count) << notice;
    if (!c.check) continue;
    ModelFile back(FormatOf(c.type), out);
    EXPECT_EQ(back.code, 0) << text;
    if (back.code != 0) continue;
    EXPECT_EQ(c.check(from, back.model), "") << text;
  }
}

// A file of the shared folders (PX_REAL_DATA moves the real one; the suites stand beside it).
std::string SharedFile(const std::string& relative)
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real") + "/" + relative;
}

// What element index e of a model is of the kinds compared below: 1 a bush, 2 a point mass,
// 3 a scalar mass; 0 none of them.
int KindOf(vis_Model* model, int e)
{
  vis_Connect* c = nullptr;
  vis_ModelGetObject(model, 2080, reinterpret_cast<void**>(&c));
  if (vis_fwt::Bush(c, e)) return 1;
  if (Assoc(c, 0, e) != 13) return 0;
  vsy_HashTable* props = nullptr;
  vis_ModelGetHashTable(model, 2300, &props);
  void* data = nullptr;
  if (props) vsy_HashTableLookup(props, Assoc(c, 2, e), &data);
  return vis_fwt::ScalarMass(c, e, static_cast<vis_EProp*>(data)) ? 3 : 2;
}

double PropValue(vis_EProp* prop, int type, int k)
{
  int flag = 0;
  if (prop) vis_EPropValueFlag(prop, type, &flag);
  if (flag != 1) return 0.0;
  double v[64] = {};
  vis_EPropValueDouble(prop, type, v);
  return v[k];
}

// The nodes of reference degrees of freedom (restraint case 0) of a model.
int Supports(vis_Model* model)
{
  vsy_HashTable* cases = nullptr;
  vis_ModelGetHashTable(model, 2330, &cases);
  void* data = nullptr;
  if (cases) vsy_HashTableLookup(cases, 0, &data);
  if (!data) return 0;
  int max = 0, n = 0;
  vis_RCaseSPCMax(static_cast<vis_RCase*>(data), &max);
  for (int i = 1; i <= max; ++i) {
    int ntags = 0, tags[32];
    vis_RCaseSPCTag(static_cast<vis_RCase*>(data), i, &ntags, tags);
    n += ntags > 0;
  }
  return n;
}

// The first node a deck restrains, loads or gives an initial value of without defining it
// (0 none): the ANSYS deck's D, F, BF and IC commands against its N commands, the keyword
// deck's *BOUNDARY_SPC_NODE and *LOAD_NODE_POINT cards against its *NODE cards.
int OffDeckNodes(const std::string& text, int type)
{
  std::set<int> defined;
  std::vector<int> used;
  std::string keyword;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (type == 22) {
      const size_t comma = line.find(',');
      if (comma == std::string::npos) continue;
      const std::string command = line.substr(0, comma);
      const int node = std::atoi(line.c_str() + comma + 1);
      if (command == "N") defined.insert(node);
      if (command == "D" || command == "F" || command == "BF" || command == "IC")
        used.push_back(node);
      continue;
    }
    if (line.empty() || line[0] == '$') continue;
    if (line[0] == '*') {
      keyword = line;
      continue;
    }
    const int node = std::atoi(line.substr(0, std::min<size_t>(line.size(), 10)).c_str());
    if (keyword == "*NODE") defined.insert(std::atoi(line.substr(0, 8).c_str()));
    if (keyword == "*BOUNDARY_SPC_NODE" || keyword == "*LOAD_NODE_POINT") used.push_back(node);
  }
  for (int node : used)
    if (!defined.count(node)) return node;
  return 0;
}

struct RealInput {
  const char* path;
  ModelFormat format;
};

// The real and suite models of the kinds.
const RealInput kRealInputs[] = {
    {"../suites/nastran/models/unit/cbush/cbush.dat", ModelFormat::kNastran},
    {"../suites/nastran/models/other/cqra00366.bdf", ModelFormat::kNastran},
    {"../suites/nastran/models/aero/fmondsp.dat", ModelFormat::kNastran},
    {"../suites/nastran/models/aero/aerobeam.bdf", ModelFormat::kNastran},
    {"nastran_bdf/dbxdra2.bdf", ModelFormat::kNastran},
    {"nastran_op2/dbxdra2.op2", ModelFormat::kOutput2},
    {"nastran_bdf/9zk6b5uuo.bdf", ModelFormat::kNastran},
    {"nastran_bdf/ab4.dat", ModelFormat::kNastran},
    {"nastran_bdf/bar1.dat", ModelFormat::kNastran},
    {"nastran_bdf/cquad4_pcomp.bdf", ModelFormat::kNastran},
    {"nastran_bdf/static_elements.bdf", ModelFormat::kNastran},
    {"nastran_bdf/time_thermal_elements.bdf", ModelFormat::kNastran},
    {"nastran_op2/9zk6b5uuo.op2", ModelFormat::kOutput2},
    {"nastran_op2/hm14.op2", ModelFormat::kOutput2},
    {"nastran_op2/static_elements.op2", ModelFormat::kOutput2},
    {"abaqus_inp/test_bracket.inp", ModelFormat::kAbaqus},
    {"abaqus_inp/in.inp", ModelFormat::kAbaqus},
    {"ansys_cdb/TetBeam.cdb", ModelFormat::kAnsys},
    {"ansys_cdb/all_solid_cells.cdb", ModelFormat::kAnsys},
};

// The real and suite models of bushes, point and scalar masses, reference freedoms and
// repeating element ids, written by the NASTRAN, Abaqus, ANSYS and keyword decks and the
// OUTPUT2 export and read back where the kit reads the format: every element keeps the id
// the writers' rule gives it (only repeating ids numbered anew, and those counted); a bush
// keeps its stiffnesses per direction, a point mass its translational mass and a scalar mass
// its kind and mass where the format holds them, and each is counted under its kind where
// not; the reference freedoms (SUPORT) are written as such or counted.
TEST(FwtElementKinds, RealModelsKeepTheirKindsMassesIdsAndReferenceFreedoms)
{
  TempDir dir;
  int opened = 0, compared = 0;
  for (const RealInput& input : kRealInputs) {
    SCOPED_TRACE(input.path);
    if (!std::filesystem::exists(SharedFile(input.path))) continue;
    ModelFile in(input.format, SharedFile(input.path));
    ASSERT_EQ(in.code, 0);
    ++opened;
    vis_Connect* a = in.Connect();
    int ea = 0;
    vis_ConnectNumber(a, 4, &ea);
    const std::vector<int> written = kittest::WrittenElemIds(a);
    std::set<int> writtenSet(written.begin(), written.end());
    int repeats = 0, kinds[4] = {0, 0, 0, 0};
    for (int e = 1; e <= ea; ++e) {
      repeats += Assoc(a, 10, e) != 0 && written[size_t(e - 1)] != Assoc(a, 10, e);
      ++kinds[KindOf(in.model, e)];
    }
    const int supports = Supports(in.model);
    for (int type : {18, 13, 22, 25, kOutput2}) {
      SCOPED_TRACE(type);
      const std::string out =
          dir.File("real" + std::to_string(opened) + "_" + std::to_string(type));
      kittest::ErrorRecorder errors;
      int code = 0;
      if (type == kOutput2) {
        code = kittest::WriteOutput2(in.model, out);
      } else {
        vis_ModelWrite(in.model, type, out.c_str());
        code = vis_ModelError(in.model);
      }
      const std::vector<kittest::Report> reports = errors.All();
      errors.Clear();
      // (The export refuses a model of repeating ids, which its records cannot tell apart.)
      // (The keyword deck refuses a model of none of its elements, a bush alone.)
      if ((type == kOutput2 || type == 25) && code == SYS_ERROR_OPERATION) continue;
      ASSERT_EQ(code, 0);
      std::map<std::string, std::pair<int, int>> faults;
      const auto fault = [&faults](const std::string& what, int id) {
        auto& f = faults[what];
        if (f.first++ == 0) f.second = id;
      };
      const auto counted = [&](const std::string& what, int seen, const char* notice) {
        const int said = Noticed(reports, notice);
        if (seen != said)
          fault(what + " " + std::to_string(seen) + ", noticed " + std::to_string(said), 0);
      };
      if (type != kOutput2) counted("numbered anew", repeats, " element(s) numbered anew");
      if (type == 13 || type == 22) counted("bushes", kinds[1], "bushes, whose stiffness");
      if (type == 13 || type == 22 || type == 25)
        counted("scalar masses", kinds[3], "scalar masses, of one degree of freedom");
      if (type == 13 || type == 22 || type == 25)
        counted("reference freedoms", supports, "reference degrees of freedom (SUPORT) left out");
      if (type == 22 || type == 25) {
        const int off = OffDeckNodes(TempDir::Read(out), type);
        if (off != 0) fault("restraints or loads on nodes the deck does not write", off);
      }
      if (type == 25) {
        const kittest::DynaDeck deck = kittest::DynaParse(TempDir::Read(out));
        for (const auto& [id, elem] : deck.elems)
          if (!writtenSet.count(id)) fault("keyword element of another id", id);
        std::string text;
        for (const auto& [what, f] : faults)
          text += what + ": " + std::to_string(f.first) + " (first id " + std::to_string(f.second) +
                  "); ";
        EXPECT_EQ(text, "");
        continue;
      }
      ModelFile back(FormatOf(type), out);
      // A deck whose every element is left out (a model of a bush alone) is no model to its
      // reader: every element counted.
      if (back.code != 0) {
        int elements = 0;
        for (int e = 1; e <= ea; ++e) elements += Assoc(a, 0, e) != 0;
        EXPECT_EQ(Noticed(reports, " element(s) left out"), elements);
        continue;
      }
      vis_Connect* b = back.Connect();
      int eb = 0;
      vis_ConnectNumber(b, 4, &eb);
      std::map<int, int> byId;
      for (int e = 1; e <= eb; ++e) {
        const int kind = Assoc(b, 0, e);
        // The constraints the decks write rigid elements as come back of the reader's own
        // numbering.
        if (kind == 10 || kind == 11 || kind == 0) continue;
        // The Abaqus deck gives a point mass's inertias an element of their own, numbered
        // above the model's.
        if (type == 13 && CardName(b, e) == "ROTARYI") continue;
        byId.emplace(Assoc(b, 10, e), e);
        if (!writtenSet.count(Assoc(b, 10, e)))
          fault("element of kind " + std::to_string(kind) + " of another id", Assoc(b, 10, e));
      }
      if (type == 18 || type == kOutput2) {
        const int kept = Supports(back.model);
        if (kept != supports) fault("reference freedoms " + std::to_string(kept), supports);
      }
      vsy_HashTable* propsA = nullptr;
      vsy_HashTable* propsB = nullptr;
      vis_ModelGetHashTable(in.model, 2300, &propsA);
      vis_ModelGetHashTable(back.model, 2300, &propsB);
      for (int e = 1; e <= ea; ++e) {
        const int kind = KindOf(in.model, e), id = written[size_t(e - 1)];
        if (kind == 0) continue;
        const auto it = byId.find(id);
        // Left out: counted above, or (a mass matrix of three masses) by its own notice.
        if (it == byId.end()) continue;
        ++compared;
        void* pa = nullptr;
        void* pb = nullptr;
        if (propsA) vsy_HashTableLookup(propsA, Assoc(a, 2, e), &pa);
        if (propsB) vsy_HashTableLookup(propsB, Assoc(b, 2, it->second), &pb);
        auto* x = static_cast<vis_EProp*>(pa);
        auto* y = static_cast<vis_EProp*>(pb);
        const auto near = [](double u, double v) {
          return std::fabs(u - v) <= 1e-6 * std::fabs(u);
        };
        if (kind == 1) {
          if (!vis_fwt::Bush(b, it->second)) {
            fault("bush as another kind", id);
            continue;
          }
          for (int t : {74, 75})
            for (int k = 0; k < 3; ++k)
              if (!near(PropValue(x, t, k), PropValue(y, t, k))) fault("bush stiffness", id);
          continue;
        }
        if (kind == 3) {
          if (!vis_fwt::ScalarMass(b, it->second, y)) fault("scalar mass as a point mass", id);
          if (!near(PropValue(x, 51, 0), PropValue(y, 51, 0))) fault("scalar mass", id);
          continue;
        }
        // The translational masses: the one mass, or a matrix's diagonal, against the three
        // masses read back (the same one thrice, or the matrix's diagonal).
        double mx[3] = {0, 0, 0}, my[3] = {0, 0, 0}, inertia[3];
        if (!vis_fwt::MassMatrixDiagonal(x, mx, inertia))
          mx[0] = mx[1] = mx[2] = PropValue(x, 51, 0);
        if (!vis_fwt::MassMatrixDiagonal(y, my, inertia))
          for (int k = 0; k < 3; ++k) my[k] = PropValue(y, 51, PropValue(y, 51, 1) != 0.0 ? k : 0);
        for (int k = 0; k < 3; ++k)
          if (!near(mx[k], my[k])) {
            fault("point mass " + std::to_string(mx[k]) + " as " + std::to_string(my[k]), id);
            break;
          }
      }
      std::string text;
      for (const auto& [what, f] : faults)
        text += what + ": " + std::to_string(f.first) + " (first id " + std::to_string(f.second) +
                "); ";
      EXPECT_EQ(text, "");
    }
  }
  EXPECT_GT(opened, 0);
  if (opened > 0) EXPECT_GT(compared, 0);
}

// The real and suite NASTRAN models written as an ANSYS deck, read back and written again as
// NASTRAN and Abaqus decks: every element keeps its id (its rigid links, read back as links,
// are constraints of the reader's own numbering).
TEST(FwtElementKinds, RealModelsThroughTheAnsysDeckKeepTheirIds)
{
  TempDir dir;
  int chained = 0;
  for (const RealInput& input : kRealInputs) {
    SCOPED_TRACE(input.path);
    if (!std::filesystem::exists(SharedFile(input.path))) continue;
    if (input.format != ModelFormat::kNastran && input.format != ModelFormat::kOutput2) continue;
    ModelFile in(input.format, SharedFile(input.path));
    ASSERT_EQ(in.code, 0);
    const std::vector<int> written = kittest::WrittenElemIds(in.Connect());
    const std::set<int> ids(written.begin(), written.end());
    const std::string cdb = dir.File("chain" + std::to_string(chained++) + ".cdb");
    vis_ModelWrite(in.model, 22, cdb.c_str());
    ASSERT_EQ(vis_ModelError(in.model), 0);
    ModelFile through(ModelFormat::kAnsys, cdb);
    if (through.code != 0) continue;  // every element left out: no model to read
    for (int type : {18, 13}) {
      SCOPED_TRACE(type);
      const std::string out = cdb + "." + std::to_string(type);
      vis_ModelWrite(through.model, type, out.c_str());
      ASSERT_EQ(vis_ModelError(through.model), 0);
      ModelFile back(FormatOf(type), out);
      ASSERT_EQ(back.code, 0);
      vis_Connect* b = back.Connect();
      int eb = 0, other = 0, first = 0;
      vis_ConnectNumber(b, 4, &eb);
      for (int e = 1; e <= eb; ++e) {
        const int kind = Assoc(b, 0, e), id = Assoc(b, 10, e);
        if (kind == 0 || kind == 10 || kind == 11 || ids.count(id)) continue;
        if (type == 13 && CardName(b, e) == "ROTARYI") continue;
        if (other++ == 0) first = id;
      }
      EXPECT_EQ(other, 0) << "first id " << first;
    }
  }
  EXPECT_GT(chained, 0);
}

}  // namespace
