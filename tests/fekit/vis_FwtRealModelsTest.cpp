// Models the kit reads, written by the kit's model writers and read back by the kit's own
// reader of each format: the rods of a deck as rods, springs with their points, elements
// a format cannot hold left out with a word, and every real model of the shared folder
// with the same nodes and elements after the round trip.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "KitTestSupport.h"
#include "ModelFileSupport.h"
#include "TempDir.h"
#include "vis/vis_EProp.h"
#include "vsy/vsy_HashTable.h"

namespace {

using kittest::ModelFile;
using kittest::ModelFormat;
using kittest::TempDir;

int RtElemAssoc(vis_Connect* c, int type, int index)
{
  int v = 0;
  vis_ConnectElemAssoc(c, type, 1, &index, &v);
  return v;
}

// The card name the deck reader filed an element under, without its blanks.
std::string RtCardName(vis_Connect* c, int index)
{
  const int word[2] = {RtElemAssoc(c, 31, index), RtElemAssoc(c, 32, index)};
  char name[9] = {};
  std::memcpy(name, word, 8);
  std::string s(name);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The index of the element of a user id; 0 when none.
int RtElemIndex(vis_Connect* c, int id)
{
  int n = 0;
  vis_ConnectNumber(c, 4, &n);
  for (int e = 1; e <= n; ++e)
    if (RtElemAssoc(c, 10, e) == id) return e;
  return 0;
}

double RtPropReal(vis_Model* model, int pid, int type)
{
  vsy_HashTable* props = nullptr;
  vis_ModelGetHashTable(model, 2300, &props);
  void* data = nullptr;
  if (props) vsy_HashTableLookup(props, pid, &data);
  if (!data) return -1.0;
  int flag = 0;
  vis_EPropValueFlag(static_cast<vis_EProp*>(data), type, &flag);
  if (flag != 1) return 0.0;
  double v[64] = {};
  vis_EPropValueDouble(static_cast<vis_EProp*>(data), type, v);
  return v[0];
}

constexpr const char* kRtRodDeck =
    "BEGIN BULK\n"
    "GRID,1,,0.,0.,0.\n"
    "GRID,2,,1.,0.,0.\n"
    "GRID,3,,1.,1.,0.\n"
    "GRID,4,,0.,1.,0.\n"
    "CROD,11,3,1,2\n"
    "PROD,3,1,.1,.0088021,1.\n"
    "CROD,12,4,2,3\n"
    "PROD,4,1,.2\n"
    "CONROD,13,3,4,1,1.5,2.5\n"
    "CTUBE,14,10,4,1\n"
    "PTUBE,10,1,.1,.02\n"
    "MAT1,1,2.9+7,,.32\n"
    "ENDDATA\n";

// The deck's rods (CROD with and without a torsion constant, CONROD, CTUBE) are written as
// rods with their area and torsion constant, never as beams without bending stiffness, and
// read back as rods.
TEST(FwtReadBack, NastranRodsStayRods)
{
  TempDir dir;
  ModelFile in(ModelFormat::kNastran, dir.Write("rods.bdf", kRtRodDeck));
  ASSERT_EQ(in.code, 0);
  const std::string out = dir.File("again.bdf");
  vis_ModelWrite(in.model, 18, out.c_str());
  ASSERT_EQ(vis_ModelError(in.model), 0);
  const std::string text = TempDir::Read(out);
  EXPECT_EQ(text.find("CBEAM"), std::string::npos) << text;
  EXPECT_EQ(text.find("PBEAM"), std::string::npos) << text;
  EXPECT_EQ(text.find("CBAR"), std::string::npos) << text;
  ModelFile back(ModelFormat::kNastran, out);
  ASSERT_EQ(back.code, 0) << text;
  vis_Connect* a = in.Connect();
  vis_Connect* b = back.Connect();
  for (int id : {11, 12, 13, 14}) {
    SCOPED_TRACE(id);
    const int ea = RtElemIndex(a, id), eb = RtElemIndex(b, id);
    ASSERT_GT(ea, 0);
    ASSERT_GT(eb, 0);
    // A line element of special type 1, or a rod of its own kind when its property
    // has no torsion constant: as the deck filed it.
    EXPECT_EQ(RtElemAssoc(b, 0, eb), RtElemAssoc(a, 0, ea));
    EXPECT_EQ(RtElemAssoc(b, 12, eb), RtElemAssoc(a, 12, ea));
    EXPECT_TRUE(RtElemAssoc(b, 0, eb) == 5 || RtElemAssoc(b, 12, eb) == 1);
    EXPECT_EQ(RtCardName(b, eb), id == 14 ? "CTUBE" : "CROD");
    const int pa = RtElemAssoc(a, 2, ea), pb = RtElemAssoc(b, 2, eb);
    // Area, torsion constant, stress coefficient; the tube's section dimensions.
    for (int type : {14, 18, 29})
      EXPECT_DOUBLE_EQ(RtPropReal(back.model, pb, type), RtPropReal(in.model, pa, type)) << type;
  }
  EXPECT_DOUBLE_EQ(RtPropReal(back.model, RtElemAssoc(b, 2, RtElemIndex(b, 12)), 14), 0.2);
  EXPECT_DOUBLE_EQ(RtPropReal(back.model, RtElemAssoc(b, 2, RtElemIndex(b, 13)), 18), 2.5);
}

constexpr const char* kRtSpringDeck =
    "BEGIN BULK\n"
    "GRID,1,,0.,0.,0.\n"
    "GRID,2,,1.,0.,0.\n"
    "GRID,3,,1.,1.,0.\n"
    "GRID,4,,0.,1.,1.\n"
    "SPOINT,101,102\n"
    "CTETRA,1,2,1,2,3,4\n"
    "PSOLID,2,1\n"
    "CELAS1,5,11,1,3,2,3\n"
    "PELAS,11,100.\n"
    "CELAS3,6,14,101,102\n"
    "PELAS,14,14.\n"
    "CELAS2,7,17.,3,1,101,0\n"
    "MAT1,1,2.9+7,,.32\n"
    "ENDDATA\n";

// Springs that join scalar points are left out of the decks that hold no scalar points
// (Abaqus, ANSYS), with a word (ANSYS leaves the spring between two different degrees of
// freedom out before that, having no element type for it), so that no element names a node the deck does not define
// and the kit's own readers take the written decks; the spring between grid points stays.
TEST(FwtReadBack, SpringsBetweenScalarPointsAreLeftOut)
{
  TempDir dir;
  ModelFile in(ModelFormat::kNastran, dir.Write("springs.bdf", kRtSpringDeck));
  ASSERT_EQ(in.code, 0);
  for (const auto& [type, format, entry] :
       {std::tuple{13, ModelFormat::kAbaqus, "vis_ABAFwtWriteModel"},
        std::tuple{22, ModelFormat::kAnsys, "vis_ANSFwtWriteModel"}}) {
    SCOPED_TRACE(type);
    const std::string out = dir.File("springs" + std::to_string(type));
    kittest::ErrorRecorder errors;
    vis_ModelWrite(in.model, type, out.c_str());
    ASSERT_EQ(vis_ModelError(in.model), 0);
    bool said = false;
    for (const kittest::Report& r : errors.All())
      said = said || (r.name == entry && r.code == 0 &&
                      r.message.find("left out, joining") != std::string::npos &&
                      r.message.find("first id= 6") != std::string::npos);
    EXPECT_TRUE(said);
    errors.Clear();
    ModelFile back(format, out);
    ASSERT_EQ(back.code, 0) << TempDir::Read(out);
    vis_Connect* b = back.Connect();
    int n = 0;
    vis_ConnectNumber(b, 4, &n);
    EXPECT_EQ(n, 2) << TempDir::Read(out);
    EXPECT_GT(RtElemIndex(b, 1), 0);
    EXPECT_GT(RtElemIndex(b, 5), 0);
    EXPECT_EQ(RtElemIndex(b, 6), 0);
    EXPECT_EQ(RtElemIndex(b, 7), 0);
  }
}

// A plot-only line among volume cells bounds no face: the case writer leaves it out with a
// notice instead of writing a cell without faces, which the kit's Fluent reader refuses.
TEST(FwtReadBack, FluentCaseLeavesOutCellsBelowTheMeshDimension)
{
  TempDir dir;
  const std::string deck =
      "BEGIN BULK\n"
      "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n"
      "GRID,5,,0.,0.,1.\nGRID,6,,1.,0.,1.\nGRID,7,,1.,1.,1.\nGRID,8,,0.,1.,1.\n"
      "GRID,9,,3.,3.,3.\n"
      "CHEXA,1,2,1,2,3,4,5,6,+\n+,7,8\n"
      "PSOLID,2,1\n"
      "PLOTEL,13,1,9\n"
      "MAT1,1,2.9+7,,.32\n"
      "ENDDATA\n";
  ModelFile in(ModelFormat::kNastran, dir.Write("plotel.bdf", deck));
  ASSERT_EQ(in.code, 0);
  const std::string out = dir.File("plotel.cas");
  kittest::ErrorRecorder errors;
  vis_ModelWrite(in.model, 21, out.c_str());
  ASSERT_EQ(vis_ModelError(in.model), 0);
  bool said = false;
  for (const kittest::Report& r : errors.All())
    said = said || (r.name == "vis_FLUENTLwtInit" && r.code == 0 &&
                    r.message.find("1 element(s) left out") != std::string::npos &&
                    r.message.find("first id= 13") != std::string::npos);
  EXPECT_TRUE(said);
  errors.Clear();
  ModelFile back(ModelFormat::kFluent, out);
  ASSERT_EQ(back.code, 0);
  vis_Connect* b = back.Connect();
  int n = 0, cells = 0, nodes = 0;
  vis_ConnectNumber(b, 4, &n);
  vis_ConnectNumber(b, 1, &nodes);
  for (int e = 1; e <= n; ++e) {
    int shape = 0, maxi = 0, maxj = 0, maxk = 0;
    vis_ConnectTopology(b, e, &shape, &maxi, &maxj, &maxk);
    EXPECT_NE(shape, 1) << e;
    cells += shape == 7;
  }
  EXPECT_EQ(cells, 1);
  // The node only the line used goes with it.
  EXPECT_EQ(nodes, 8);
}

}  // namespace
