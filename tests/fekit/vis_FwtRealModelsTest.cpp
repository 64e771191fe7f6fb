// Models the kit reads, written by the kit's model writers and read back by the kit's own
// reader of each format: the rods of a deck as rods, springs with their points, elements
// a format cannot hold left out with a word, and every real model of the shared folder
// with the same nodes and elements after the round trip.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "BeamAxisSupport.h"
#include "DynaDeckCrossRef.h"
#include "ElemLookupSupport.h"
#include "FileSizeLimitSupport.h"
#include "KitTestSupport.h"
#include "ModelFileSupport.h"
#include "InputDeckCrossRef.h"
#include "NasDeckCrossRef.h"
#include "Op2CrossRef.h"
#include "TempDir.h"
#include "WrittenIdsSupport.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_TecplotLib.h"
#include "vis/vis_EProp.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_LCase.h"
#include "vis/vis_MProp.h"
#include "vis/vis_RProp.h"
#include "vis/vis_SProp.h"
#include "vis/vis_State.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"
#include "writers/vis_STLFwt.h"
#include "writers/vis_NASFwt.h"
#include "writers/vis_NASFwt_p.h"

namespace {

using kittest::ModelFile;
using kittest::ModelFormat;
using kittest::TempDir;

const auto RtElemAssoc = kittest::AxisAssoc;
// The card name the deck reader filed an element under, without its blanks.
const auto RtCardName = kittest::ElemTypeName;
// The index of the element of a user id; 0 when none.
const auto RtElemIndex = kittest::ElemIndexOfId;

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

// The rods of the deck and beams and bars of sections given by their dimensions (PBARL,
// PBEAML) and by their values, with scalar points, exported as OUTPUT2 and read back by
// the kit's OUTPUT2 reader: rods stay rods of their card with their area, torsion constant
// and stress coefficient (a tube its diameter and wall), a section given by dimensions keeps
// its type and dimensions, one given by values its values, and the scalar points are scalar
// points.
TEST(FwtReadBack, Output2ExportKeepsRodsSectionsAndScalarPoints)
{
  TempDir dir;
  const std::string deck = std::string(kRtRodDeck).substr(0, std::strlen(kRtRodDeck) - 8) +
                           "GRID,5,,2.,0.,0.\n"
                           "CBEAM,21,30,1,5,0.,0.,1.\n"
                           "PBEAML,30,1,,I\n,.5,.4,.3,.02,.03,.04\n"
                           "CBAR,22,31,2,5,0.,0.,1.\n"
                           "PBARL,31,1,,BOX\n,.6,.5,.05,.04\n"
                           "CBEAM,23,32,3,5,0.,0.,1.\n"
                           "PBEAM,32,1,.25,.0052,.0051,,.0088\n"
                           "SPOINT,101,102\n"
                           "ENDDATA\n";
  ModelFile in(ModelFormat::kNastran, dir.Write("rods.bdf", deck));
  ASSERT_EQ(in.code, 0);
  const std::string out = dir.File("rods.op2");
  ASSERT_EQ(kittest::WriteOutput2(in.model, out), 0);
  ModelFile back(ModelFormat::kOutput2, out);
  ASSERT_EQ(back.code, 0);
  vis_Connect* a = in.Connect();
  vis_Connect* b = back.Connect();
  for (int id : {11, 12, 13, 14, 21, 22, 23}) {
    SCOPED_TRACE(id);
    const int ea = RtElemIndex(a, id), eb = RtElemIndex(b, id);
    ASSERT_GT(ea, 0);
    ASSERT_GT(eb, 0);
    const int pa = RtElemAssoc(a, 2, ea), pb = RtElemAssoc(b, 2, eb);
    if (id < 20) {
      EXPECT_EQ(RtCardName(b, eb), id == 14 ? "CTUBE" : "CROD");
      for (int type : {14, 18, 29})
        EXPECT_FLOAT_EQ(float(RtPropReal(back.model, pb, type)),
                        float(RtPropReal(in.model, pa, type)))
            << type;
      continue;
    }
    // Section type and dimensions, or area, inertias and torsion constant.
    for (int type : {81, 14, 15, 16, 18})
      EXPECT_FLOAT_EQ(float(RtPropReal(back.model, pb, type)),
                      float(RtPropReal(in.model, pa, type)))
          << type;
    std::vector<double> da(40), db(40);
    vsy_HashTable* ta = nullptr;
    vsy_HashTable* tb = nullptr;
    vis_ModelGetHashTable(in.model, 2300, &ta);
    vis_ModelGetHashTable(back.model, 2300, &tb);
    void* xa = nullptr;
    void* xb = nullptr;
    vsy_HashTableLookup(ta, pa, &xa);
    vsy_HashTableLookup(tb, pb, &xb);
    ASSERT_TRUE(xa && xb);
    int flag = 0;
    vis_EPropValueFlag(static_cast<vis_EProp*>(xa), 82, &flag);
    if (!flag) continue;
    vis_EPropValueDouble(static_cast<vis_EProp*>(xa), 82, da.data());
    vis_EPropValueDouble(static_cast<vis_EProp*>(xb), 82, db.data());
    for (size_t k = 0; k < 20; ++k) EXPECT_FLOAT_EQ(float(db[k]), float(da[k])) << k;
  }
  int scalars = 0, n = 0;
  vis_ConnectNumber(b, 1, &n);
  for (int i = 1; i <= n; ++i) {
    int type = 0, id = 0;
    vis_ConnectNodeAssoc(b, 0, 1, &i, &type);
    vis_ConnectNodeAssoc(b, 10, 1, &i, &id);
    if (type == 2) EXPECT_TRUE(id == 101 || id == 102) << id;
    scalars += type == 2;
  }
  EXPECT_EQ(scalars, 2);
}

// Beams whose sections no standard entry holds, exported as OUTPUT2 from a NASTRAN and an
// Abaqus deck: a T turned a quarter the other way and a hollow hexagon, given by their
// dimensions, carry the area, moments and torsion constant those give (a strict reader
// refused the zeros they had); a property of no values and no dimensions, and a section of
// arbitrary segments, a unit section with a notice that it is made up. Read back and written
// as a deck, every beam's section passes the strict cross-reference.
TEST(FwtReadBack, Output2ExportGivesSectionsOfOtherShapesTheirValues)
{
  TempDir dir;
  // The T: a flange .5 by .05 over a web .03 by .35; turned a quarter, its moments change
  // places.
  const double flange = .5 * .05, web = .03 * .35, tArea = flange + web;
  const double zc = (flange * (.2 - .025) + web * (-.025)) / tArea;
  const double tAboutY = .5 * std::pow(.05, 3) / 12 + flange * std::pow(.175 - zc, 2) +
                         .03 * std::pow(.35, 3) / 12 + web * std::pow(-.025 - zc, 2);
  const double tAboutZ = std::pow(.5, 3) * .05 / 12 + std::pow(.03, 3) * .35 / 12;
  // The hexagon: corner radii .5 and .5 - .1 / sqrt(3).
  const double ri = .5 - .1 / std::sqrt(3.0);
  const double hexArea = 1.5 * std::sqrt(3.0) * (.25 - ri * ri);
  const double hexMoment = 5 * std::sqrt(3.0) / 16 * (.0625 - std::pow(ri, 4));
  const struct {
    ModelFormat format;
    const char* name;
    std::string deck;
    int computed;       // the element of the computed section
    double values[3];   // its area, I1, I2
    int unit, unitPid;  // the element of the unit section, and its property
  } cases[] = {
      {ModelFormat::kNastran,
       "beams.bdf",
       std::string(kRtRodDeck).substr(0, std::strlen(kRtRodDeck) - 8) +
           "GRID,5,,2.,0.,0.\n"
           "CBEAM,21,30,1,5,0.,0.,1.\n"
           "PBEAML,30,1,,T\n,.5,.4,.05,.03\n"
           "CBEAM,22,31,2,5,0.,0.,1.\n"
           "PBEAM,31,1\n"
           "ENDDATA\n",
       21,
       {tArea, tAboutY, tAboutZ},
       22,
       31},
      {ModelFormat::kAbaqus,
       "beams.inp",
       "*Node\n1, 0., 0., 0.\n2, 1., 0., 0.\n3, 1., 1., 0.\n"
       "*Element, type=B31, elset=HEX\n1, 1, 2\n"
       "*Element, type=B31, elset=SEGS\n2, 2, 3\n"
       "*Material, name=M\n*Elastic\n2e5, 0.3\n"
       "*Beam Section, elset=HEX, material=M, section=HEX\n0.5, 0.05\n0, 0, 1\n"
       "*Beam Section, elset=SEGS, material=M, section=ARBITRARY\n"
       "2, 0, 0, 1, 0, 0.1\n1, 1, 0.2\n0, 0, 1\n",
       1,
       {hexArea, hexMoment, hexMoment},
       2,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ModelFile in(c.format, dir.Write(c.name, c.deck));
    ASSERT_EQ(in.code, 0);
    const std::string out = dir.File("beams.op2");
    kittest::ErrorRecorder errors;
    ASSERT_EQ(kittest::WriteOutput2(in.model, out), 0);
    bool said = false;
    for (const kittest::Report& r : errors.All())
      said =
          said || (r.code == 0 &&
                   r.message.rfind("1 PBEAM section values made up with neutral values", 0) == 0 &&
                   (!c.unitPid ||
                    r.message.find("first id= " + std::to_string(c.unitPid)) != std::string::npos));
    EXPECT_TRUE(said);
    ModelFile back(ModelFormat::kOutput2, out);
    ASSERT_EQ(back.code, 0);
    vis_Connect* b = back.Connect();
    const int computed = RtElemAssoc(b, 2, RtElemIndex(b, c.computed));
    int k = 0;
    for (int type : {14, 16, 15})
      EXPECT_NEAR(RtPropReal(back.model, computed, type), c.values[k++], 1e-7 * c.values[0])
          << type;
    EXPECT_GT(RtPropReal(back.model, computed, 18), 0);
    const int unit = RtElemAssoc(b, 2, RtElemIndex(b, c.unit));
    for (int type : {14, 15, 16, 18}) EXPECT_EQ(RtPropReal(back.model, unit, type), 1.0) << type;
    const std::string again = dir.File("again.bdf");
    vis_ModelWrite(back.model, 18, again.c_str());
    ASSERT_EQ(vis_ModelError(back.model), 0);
    EXPECT_EQ(kittest::NasCrossRefFaults(TempDir::Read(again)), "");
  }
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

std::string RtRealFile(const std::string& relative);
std::vector<int> RtWrittenIds(vis_Connect* c, int entity);

// The stiffness of a spring's property; -1 without one.
double RtSpringStiffness(vis_Model* model, vis_Connect* c, int id)
{
  const int e = RtElemIndex(c, id);
  return e > 0 ? RtPropReal(model, RtElemAssoc(c, 2, e), 47) : -1.0;
}

// Springs between scalar points with a property (CELAS3) and with their stiffness on the
// card (CELAS4) are written with a property card holding that stiffness: the written deck
// names no property it does not define, and read back every spring has its stiffness.
TEST(FwtReadBack, NastranSpringsKeepTheirStiffness)
{
  TempDir dir;
  const std::string small = dir.Write("springs.bdf",
                                      "BEGIN BULK\n"
                                      "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\n"
                                      "GRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n"
                                      "CQUAD4,1,1,1,2,3,4\n"
                                      "PSHELL,1,1,.1\n"
                                      "MAT1,1,2.9+7,,.32\n"
                                      "SPOINT,5,6\n"
                                      "CELAS3,3,14,5,6\n"
                                      "PELAS,14,14.\n"
                                      "CELAS4,4,16.,6\n"
                                      "ENDDATA\n");
  const std::string real = RtRealFile("nastran_bdf/static_elements.bdf");
  for (const std::string& path : {small, real}) {
    SCOPED_TRACE(path);
    if (!std::filesystem::exists(path)) continue;
    ModelFile in(ModelFormat::kNastran, path);
    ASSERT_EQ(in.code, 0);
    const std::string out = dir.File("again.bdf");
    vis_ModelWrite(in.model, 18, out.c_str());
    ASSERT_EQ(vis_ModelError(in.model), 0);
    const std::string text = TempDir::Read(out);
    EXPECT_EQ(kittest::NasCrossRefFaults(text), "");
    ModelFile back(ModelFormat::kNastran, out);
    ASSERT_EQ(back.code, 0);
    vis_Connect* a = in.Connect();
    vis_Connect* b = back.Connect();
    int n = 0, springs = 0;
    vis_ConnectNumber(a, 4, &n);
    const std::vector<int> written = RtWrittenIds(a, 4);
    for (int e = 1; e <= n; ++e) {
      if (RtElemAssoc(a, 0, e) != 9 || RtElemAssoc(a, 12, e) != 0) continue;
      const int id = written[size_t(e - 1)];
      const double k = RtPropReal(in.model, RtElemAssoc(a, 2, e), 47);
      ++springs;
      EXPECT_GT(k, 0) << id;
      EXPECT_DOUBLE_EQ(RtSpringStiffness(back.model, b, id), k) << id;
    }
    EXPECT_GE(springs, 2);
  }
  ModelFile in(ModelFormat::kNastran, small);
  EXPECT_DOUBLE_EQ(RtSpringStiffness(in.model, in.Connect(), 3), 14.0);
  EXPECT_DOUBLE_EQ(RtSpringStiffness(in.model, in.Connect(), 4), 16.0);
}

// How a bar or beam is oriented, as a model holds it: the user id of the node that orients
// it, or else its orientation vector (unit length) in the displacement system of its first
// node; and its end offsets.
struct RtOrient {
  int g0 = 0;
  std::vector<double> v, offsets;
};

RtOrient RtOrientOf(vis_Model* model, vis_Connect* c, int e)
{
  RtOrient r;
  vsy_HashTable* systems = nullptr;
  vsy_HashTable* elemdat = nullptr;
  vis_ModelGetHashTable(model, 2100, &systems);
  vis_ModelGetHashTable(model, 2540, &elemdat);
  int nn = 0, shape = 0, maxi = 0, maxj = 0, maxk = 0;
  vis_ConnectElemNodeSize(c, e, &nn);
  vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
  std::vector<int> nodes(size_t(std::max(nn, 2)) + 32, 0), pos(nodes.size(), 0);
  vis_ConnectElemNode(c, e, &nn, nodes.data());
  vis_ShapeCornerNodes(shape, maxi, maxj, maxk, pos.data());
  const int ends[2] = {nodes[size_t(pos[0])], nodes[size_t(pos[1])]};
  const int orient = RtElemAssoc(c, 30, e);
  if (orient > 0) {
    vis_ConnectNodeAssoc(c, 10, 1, &orient, &r.g0);
  } else {
    double x[2][3] = {}, vector[3] = {0, 0, 0}, v[3] = {0, 0, 0};
    vis_ConnectCoordsdv(c, 2, ends, &x[0][0]);
    int disp = 0, err = 0;
    vis_ConnectNodeAssoc(c, 4, 1, ends, &disp);
    const std::vector<double> given = vis_nasfwt::ElemValues(elemdat, 28, e, nn);
    for (size_t k = 0; k < 3 && k < given.size(); ++k) vector[k] = given[k];
    vis_NASFwtOrientVectorIn(systems, RtElemAssoc(c, 4, e), disp, x[0], x[1], vector, v, &err);
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (err == 0 && length > 0)
      for (double k : v) r.v.push_back(k / length);
  }
  r.offsets = vis_nasfwt::ElemValues(elemdat, 37, e, nn);
  r.offsets.resize(6, 0.0);
  return r;
}

std::string RtOrientText(const RtOrient& r)
{
  std::string text = r.g0 ? "G0 " + std::to_string(r.g0) : r.v.empty() ? "no vector" : "X";
  for (double x : r.v) text += " " + std::to_string(std::llround(x * 1e5));
  text += " offsets";
  for (double x : r.offsets) text += " " + std::to_string(std::llround(x * 1e4));
  return text;
}

// A model with bars and beams exported as OUTPUT2 and read back by the kit's OUTPUT2 reader:
// every bar and beam keeps the node or vector that orients it and its end offsets.
TEST(FwtReadBack, Output2ExportKeepsTheOrientationOfBarsAndBeams)
{
  TempDir dir;
  for (const char* file : {"nastran_bdf/static_elements.bdf", "nastran_bdf/bar1.dat",
                           "nastran_bdf/bar_static_large.bdf"}) {
    SCOPED_TRACE(file);
    if (!std::filesystem::exists(RtRealFile(file))) continue;
    ModelFile in(ModelFormat::kNastran, RtRealFile(file));
    ASSERT_EQ(in.code, 0);
    const std::string out = dir.File("bars.op2");
    ASSERT_EQ(kittest::WriteOutput2(in.model, out), 0);
    ModelFile back(ModelFormat::kOutput2, out);
    ASSERT_EQ(back.code, 0);
    vis_Connect* a = in.Connect();
    vis_Connect* b = back.Connect();
    int n = 0, lines = 0, oriented = 0;
    vis_ConnectNumber(a, 4, &n);
    for (int e = 1; e <= n; ++e) {
      if (RtElemAssoc(a, 0, e) != 4 || RtElemAssoc(a, 12, e) == 1) continue;
      const int id = RtElemAssoc(a, 10, e);
      int eb = 0, nb = 0;
      vis_ConnectNumber(b, 4, &nb);
      for (int k = 1; k <= nb && eb == 0; ++k)
        if (RtElemAssoc(b, 10, k) == id && RtElemAssoc(b, 0, k) == 4) eb = k;
      ASSERT_GT(eb, 0) << id;
      ++lines;
      const RtOrient x = RtOrientOf(in.model, a, e), y = RtOrientOf(back.model, b, eb);
      oriented += x.g0 != 0 || !x.v.empty();
      EXPECT_EQ(RtOrientText(y), RtOrientText(x)) << id;
    }
    EXPECT_GT(lines, 0);
    EXPECT_EQ(oriented, lines);
  }
}

// Two instances of one part repeat its node and element ids. Every deck writer writes the
// model by indices and it reads back whole; the OUTPUT2 export, which names grids and
// elements by their ids alone, refuses it naming the first id that repeats, and leaves no
// file of one instance's grids twice over.
TEST(FwtReadBack, TwoInstancesOfOnePartWrittenByIndicesOrRefused)
{
  TempDir dir;
  const std::string deck = dir.Write("twice.inp",
                                     "*Part, name=P\n*Node\n"
                                     "1, 0., 0., 0.\n2, 1., 0., 0.\n3, 1., 1., 0.\n4, 0., 1., 0.\n"
                                     "5, 0., 0., 1.\n6, 1., 0., 1.\n7, 1., 1., 1.\n8, 0., 1., 1.\n"
                                     "*Element, type=C3D8, elset=B\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
                                     "*Solid Section, elset=B, material=M\n*End Part\n"
                                     "*Assembly, name=A\n"
                                     "*Instance, name=I1, part=P\n*End Instance\n"
                                     "*Instance, name=I2, part=P\n2., 0., 0.\n*End Instance\n"
                                     "*End Assembly\n"
                                     "*Material, name=M\n*Elastic\n2.1e5, 0.3\n");
  ModelFile in(ModelFormat::kAbaqus, deck);
  ASSERT_EQ(in.code, 0);
  const auto counts = [](vis_Connect* c) {
    int n = 0, m = 0;
    vis_ConnectNumber(c, 1, &n);
    vis_ConnectNumber(c, 4, &m);
    return std::pair{n, m};
  };
  ASSERT_EQ(counts(in.Connect()), (std::pair{16, 2}));
  const std::vector<int> ids = RtWrittenIds(in.Connect(), 1);
  ASSERT_EQ(ids.back(), 16);  // repeated: the writers' ids are the indices
  for (const auto& [type, format, ext] :
       {std::tuple{18, ModelFormat::kNastran, "bdf"}, std::tuple{13, ModelFormat::kAbaqus, "inp"},
        std::tuple{22, ModelFormat::kAnsys, "inp"}, std::tuple{20, ModelFormat::kPatran, "neu"},
        std::tuple{14, ModelFormat::kUniversal, "unv"}}) {
    SCOPED_TRACE(type);
    const std::string out = dir.File(std::string("twice.") + ext);
    vis_ModelWrite(in.model, type, out.c_str());
    ASSERT_EQ(vis_ModelError(in.model), 0);
    ModelFile back(format, out);
    ASSERT_EQ(back.code, 0);
    EXPECT_EQ(counts(back.Connect()), (std::pair{16, 2}));
  }
  const std::string op2 = dir.File("twice.op2");
  kittest::ErrorRecorder errors;
  EXPECT_EQ(kittest::WriteOutput2(in.model, op2), SYS_ERROR_OPERATION);
  bool named = false;
  for (const kittest::Report& r : errors.All())
    named = named || (r.name == "vdm_NASLibWriteModel" && r.message == "Grid id 1 repeats");
  EXPECT_TRUE(named);
  EXPECT_FALSE(std::filesystem::exists(op2));
  // A refused write leaves the file that stood at its target as it was, and nothing beside.
  const std::string real = RtRealFile("nastran_op2/static_elements.op2");
  if (!std::filesystem::exists(real)) return;
  std::filesystem::copy_file(real, op2);
  const std::string before = TempDir::Read(op2);
  EXPECT_EQ(kittest::WriteOutput2(in.model, op2), SYS_ERROR_OPERATION);
  EXPECT_EQ(TempDir::Read(op2), before);
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.File("")))
    entries += entry.path().filename().string().rfind("twice.op2", 0) == 0;
  EXPECT_EQ(entries, 1u);
}

// An OUTPUT2 export that the disk does not take whole (a file-size limit, the signal it
// raises ignored, in a child process so that nothing else of the tests is limited) fails
// with code 6 naming the path, and leaves no partial file under the target's name: a file
// that stood there stays as it was.
TEST(FwtReadBack, FailedOutput2ExportLeavesNoFileAndNamesThePath)
{
  const std::string src = RtRealFile("nastran_op2/static_elements.op2");
  if (!std::filesystem::exists(src)) GTEST_SKIP() << src;
  TempDir dir;
  ModelFile in(ModelFormat::kOutput2, src);
  ASSERT_EQ(in.code, 0);
  const std::string out = dir.File("full.op2");
  // Without a file at the target, and with one there (which stays byte for byte).
  for (const bool previous : {false, true}) {
    SCOPED_TRACE(previous);
    std::filesystem::remove(out);
    if (previous) dir.Write("full.op2", std::string(6000, 'p'));
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int status = 0;
      {
        kittest::ErrorRecorder errors;
        kittest::FileSizeLimit limit(4096);
        if (!limit.Active()) _exit(3);
        const int code = kittest::WriteOutput2(in.model, out);
        bool named = false;
        for (const kittest::Report& r : errors.All())
          named = named || (r.code == SYS_ERROR_FILE && r.message == "path= " + out);
        status = code != SYS_ERROR_FILE ? 1 : !named ? 2 : 0;
      }
      _exit(status);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not code 6, 2: the path not named, 3: no limit";
    if (previous)
      EXPECT_EQ(TempDir::Read(out), std::string(6000, 'p'));
    else
      EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("")),
                            std::filesystem::directory_iterator()),
              previous ? 1 : 0);
  }
  // Without the limit the same export is written whole.
  EXPECT_EQ(kittest::WriteOutput2(in.model, out), 0);
  EXPECT_GT(std::filesystem::file_size(out), 4096u);
}

// The value of a keyword line's parameter key (upper case), as the line writes it; empty
// when the line has none.
std::string RtAbaqusParam(const std::string& line, const std::string& key)
{
  std::string upper = line;
  for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  const size_t at = upper.find(key + "=");
  if (at == std::string::npos) return std::string();
  const size_t from = at + key.size() + 1, to = line.find(',', from);
  std::string v = line.substr(from, to == std::string::npos ? std::string::npos : to - from);
  while (!v.empty() && v.back() == ' ') v.pop_back();
  return v;
}

// What the element sets and sections of a written Abaqus deck name that the deck does not
// hold: an id of an *ELSET that no *ELEMENT line defines, or a set that a section or an
// *ELSET list names but that no element header nor *ELSET defines with elements.
std::string RtAbaqusSetFaults(const std::string& text)
{
  std::set<int> elements;
  std::map<std::string, int> sets;  // name -> members written
  std::vector<std::string> named;
  std::string keyword, current;
  std::string faults;
  for (const std::string& line : kittest::Lines(text)) {
    if (line.rfind("**", 0) == 0) continue;
    if (!line.empty() && line[0] == '*') {
      keyword = line.substr(0, line.find(','));
      for (char& ch : keyword) ch = char(std::toupper(static_cast<unsigned char>(ch)));
      current = RtAbaqusParam(line, "ELSET");
      if (keyword == "*ELEMENT" || keyword == "*ELSET") {
        sets.emplace(current, 0);
      } else if (!current.empty()) {
        named.push_back(current);
      }
      continue;
    }
    if (keyword == "*ELEMENT") {
      const int id = std::atoi(line.c_str());
      elements.insert(id);
      ++sets[current];
    } else if (keyword == "*ELSET") {
      for (size_t at = 0; at < line.size();) {
        const size_t end = line.find(',', at);
        const std::string field = line.substr(at, end == std::string::npos ? end : end - at);
        at = end == std::string::npos ? line.size() : end + 1;
        if (field.find_first_of("0123456789") == std::string::npos) continue;
        const int id = std::atoi(field.c_str());
        if (field.find_first_not_of(" -0123456789") != std::string::npos) {
          // A set named in a set's list.
          named.push_back(kittest::NasTrim(field));
          ++sets[current];
          continue;
        }
        if (!elements.count(id) && faults.find("element") == std::string::npos)
          faults += "element " + std::to_string(id) + " of *ELSET " + current + " not written; ";
        ++sets[current];
      }
    }
  }
  for (const std::string& name : named)
    if (sets[name] == 0) {
      faults += "set " + name + " named but empty or undefined; ";
      break;
    }
  return faults;
}

// The elements of a written Abaqus deck that no section or behaviour covers: those of the
// element types that take one (continuum, shells, membranes, beams, trusses, heat-transfer
// and surface elements a section, springs a *SPRING, dashpots a *DASHPOT; not masses, gaps
// nor couplings) whose set, or a set listing them, no *... SECTION, *SPRING or *DASHPOT
// names. Their count and the first.
std::pair<int, int> RtAbaqusUnsectioned(const std::string& text)
{
  std::map<int, std::set<std::string>> setsOf;  // element id -> the sets it is in
  std::set<std::string> sectioned;
  std::vector<int> needing;
  std::string keyword, current;
  bool needs = false, continued = false, generate = false;
  for (const std::string& line : kittest::Lines(text)) {
    if (line.rfind("**", 0) == 0) continue;
    std::string upper = line;
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    if (!line.empty() && line[0] == '*') {
      keyword = upper.substr(0, upper.find(','));
      current = RtAbaqusParam(line, "ELSET");
      const std::string type = RtAbaqusParam(upper, "TYPE");
      needs = keyword == "*ELEMENT" && type != "MASS" && type != "ROTARYI" && type != "GAPUNI" &&
              type.rfind("DCOUP", 0) != 0;
      if ((keyword.size() > 8 && keyword.compare(keyword.size() - 8, 8, " SECTION") == 0) ||
          keyword == "*SPRING" || keyword == "*DASHPOT")
        sectioned.insert(current);
      generate = upper.find("GENERATE") != std::string::npos;
      continued = false;
      continue;
    }
    if (keyword == "*ELEMENT") {
      // A long node list goes on over lines ending in a comma.
      if (!continued) {
        const int id = std::atoi(line.c_str());
        setsOf[id].insert(current);
        if (needs) needing.push_back(id);
      }
      continued = !line.empty() && line.back() == ',';
    } else if (keyword == "*ELSET" && generate) {
      int from = 0, to = 0, step = 1;
      if (std::sscanf(line.c_str(), "%d , %d , %d", &from, &to, &step) >= 2 && step > 0)
        for (int id = from; id <= to; id += step) setsOf[id].insert(current);
    } else if (keyword == "*ELSET") {
      for (size_t at = 0; at < line.size();) {
        const size_t end = line.find(',', at);
        const std::string field = line.substr(at, end == std::string::npos ? end : end - at);
        at = end == std::string::npos ? line.size() : end + 1;
        if (field.find_first_of("0123456789") == std::string::npos ||
            field.find_first_not_of(" -0123456789") != std::string::npos)
          continue;
        setsOf[std::atoi(field.c_str())].insert(current);
      }
    }
  }
  std::pair<int, int> out{0, 0};
  for (int id : needing) {
    bool covered = false;
    for (const std::string& set : setsOf[id]) covered = covered || sectioned.count(set);
    if (!covered && out.first++ == 0) out.second = id;
  }
  return out;
}

// The element (or node) ids of the components of a written ANSYS input file (CMBLOCK
// lists, a negative number closing a range).
std::set<int> RtAnsysComponentIds(const std::string& text, const char* kind = ",ELEM,")
{
  std::set<int> ids;
  const std::vector<std::string> lines = kittest::Lines(text);
  for (size_t k = 0; k < lines.size(); ++k) {
    if (lines[k].rfind("CMBLOCK,", 0) != 0 || lines[k].find(kind) == std::string::npos) continue;
    const int count = std::atoi(lines[k].c_str() + lines[k].rfind(',') + 1);
    std::vector<int> numbers;
    for (size_t j = k + 2; j < lines.size() && int(numbers.size()) < count; ++j)
      for (size_t at = 0; at + 10 <= lines[j].size() + 0 && int(numbers.size()) < count; at += 10)
        numbers.push_back(std::atoi(lines[j].substr(at, 10).c_str()));
    for (size_t j = 0; j < numbers.size(); ++j) {
      if (numbers[j] < 0 && j > 0)
        for (int id = numbers[j - 1] + 1; id <= -numbers[j]; ++id) ids.insert(id);
      else
        ids.insert(numbers[j]);
    }
  }
  return ids;
}

// The sets and sections of the written decks name only elements the deck holds: the
// boundary faces of a flow mesh, which no deck has an element for, leave the components and
// element sets of their own out (with a notice), and the springs a deck leaves out leave
// no section on an empty set; the node components name only the nodes written (no scalar
// point, which an ANSYS input file has no node for).
TEST(FwtReadBack, SetsAndSectionsNameOnlyWrittenElements)
{
  TempDir dir;
  for (const char* file : {"cgns/cgnslib_vers-3000.cgns", "nastran_bdf/static_elements.bdf"}) {
    SCOPED_TRACE(file);
    if (!std::filesystem::exists(RtRealFile(file))) continue;
    ModelFile in(
        std::string(file).rfind("cgns", 0) == 0 ? ModelFormat::kCgns : ModelFormat::kNastran,
        RtRealFile(file));
    ASSERT_EQ(in.code, 0);
    const std::string abaqus = dir.File("sets.inp"), ansys = dir.File("sets.ans");
    vis_ModelWrite(in.model, 13, abaqus.c_str());
    ASSERT_EQ(vis_ModelError(in.model), 0);
    EXPECT_EQ(RtAbaqusSetFaults(TempDir::Read(abaqus)), "");
    kittest::ErrorRecorder errors;
    vis_ModelWrite(in.model, 22, ansys.c_str());
    ASSERT_EQ(vis_ModelError(in.model), 0);
    ModelFile back(ModelFormat::kAnsys, ansys);
    ASSERT_EQ(back.code, 0);
    std::set<int> written;
    int n = 0;
    vis_ConnectNumber(back.Connect(), 4, &n);
    for (int e = 1; e <= n; ++e) written.insert(RtElemAssoc(back.Connect(), 10, e));
    for (int id : RtAnsysComponentIds(TempDir::Read(ansys))) EXPECT_TRUE(written.count(id)) << id;
    std::set<int> nodes;
    vis_ConnectNumber(back.Connect(), 1, &n);
    for (int i = 1; i <= n; ++i) {
      int id = 0;
      vis_ConnectNodeAssoc(back.Connect(), 10, 1, &i, &id);
      nodes.insert(id);
    }
    for (int id : RtAnsysComponentIds(TempDir::Read(ansys), ",NODE,"))
      EXPECT_TRUE(nodes.count(id)) << "node " << id;
  }
}

// A real model whose quadrilaterals have two corners at one position (nodes of different
// ids on one point) written as binary STL: no facet of zero area, every facet as the file
// holds it.
TEST(FwtReadBack, StlOfARealModelHasNoFacetOfZeroArea)
{
  const std::string src = RtRealFile("femap_neu/f16-aero.neu");
  if (!std::filesystem::exists(src)) GTEST_SKIP() << src;
  ModelFile in(ModelFormat::kFemap, src);
  ASSERT_EQ(in.code, 0);
  TempDir dir;
  const std::string out = dir.File("f16.stl");
  vis_STLFwt* w = vis_STLFwtBegin();
  vis_STLFwtSetParami(w, 12);
  vis_STLFwtWriteModel(w, in.model, out.c_str());
  ASSERT_EQ(vis_STLFwtError(w), 0);
  vis_STLFwtEnd(w);
  const std::string bytes = TempDir::Read(out);
  ASSERT_GE(bytes.size(), 84u);
  uint32_t count = 0;
  std::memcpy(&count, bytes.data() + 80, 4);
  ASSERT_EQ(bytes.size(), 84 + 50 * size_t(count));
  EXPECT_GT(count, 0u);
  int zero = 0;
  for (size_t f = 0; f < count; ++f) {
    float v[9];
    std::memcpy(v, bytes.data() + 84 + 50 * f + 12, sizeof v);
    const double a[3] = {double(v[3]) - v[0], double(v[4]) - v[1], double(v[5]) - v[2]};
    const double b[3] = {double(v[6]) - v[0], double(v[7]) - v[1], double(v[8]) - v[2]};
    const double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                         a[0] * b[1] - a[1] * b[0]};
    zero += n[0] == 0 && n[1] == 0 && n[2] == 0;
  }
  EXPECT_EQ(zero, 0);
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
      "CQUAD4,14,3,1,2,3,4\nPSHELL,3,1,.1\n"
      "CBAR,15,4,1,2,0.,1.,0.\nPBAR,4,1,.1\n"
      "MAT1,1,2.9+7,,.32\n"
      "ENDDATA\n";
  ModelFile in(ModelFormat::kNastran, dir.Write("plotel.bdf", deck));
  ASSERT_EQ(in.code, 0);
  const std::string out = dir.File("plotel.cas");
  kittest::ErrorRecorder errors;
  vis_ModelWrite(in.model, 21, out.c_str());
  ASSERT_EQ(vis_ModelError(in.model), 0);
  // The shell and the beam of a volume mesh are no cells either: said too.
  bool said = false, others = false;
  for (const kittest::Report& r : errors.All()) {
    said = said || (r.name == "vis_FLUENTLwtInit" && r.code == 0 &&
                    r.message.find("1 element(s) left out") != std::string::npos &&
                    r.message.find("first id= 13") != std::string::npos);
    others = others || (r.name == "vis_FLUENTLwtInit" && r.code == 0 &&
                        r.message.find("2 element(s) left out, that are no cells") == 0 &&
                        r.message.find("first id= 14") != std::string::npos);
  }
  EXPECT_TRUE(said);
  EXPECT_TRUE(others);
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

std::string RtRealFile(const std::string& relative)
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real") + "/" + relative;
}

// The user ids of a connectivity's nodes or elements as the writers number them: nodes by
// their indices when ids repeat, elements by their ids but those that repeat one before them.
std::vector<int> RtWrittenIds(vis_Connect* c, int entity)
{
  if (entity == 4) return kittest::WrittenElemIds(c);
  int n = 0;
  vis_ConnectNumber(c, entity, &n);
  std::vector<int> ids(size_t(n), 0);
  std::set<int> seen;
  bool repeat = false;
  for (int i = 1; i <= n; ++i) {
    int id = 0;
    if (entity == 1)
      vis_ConnectNodeAssoc(c, 10, 1, &i, &id);
    else
      vis_ConnectElemAssoc(c, 10, 1, &i, &id);
    if (id == 0) id = i;
    repeat = repeat || !seen.insert(id).second;
    ids[size_t(i - 1)] = id;
  }
  if (repeat)
    for (int i = 1; i <= n; ++i) ids[size_t(i - 1)] = i;
  return ids;
}

// One element as the round trip compares it: the family of its feature kind (1 continuum;
// 2, 3 and 14 surfaces; 4 and 5 lines; others their own), shape, order (0 taken as the
// linear 2) and its corners' coordinates in order (a pyramid's as the degenerate
// hexahedron that the decks without pyramids write); whether midside nodes are absent.
struct RtElem {
  int feature = 0, family = 0, shape = 0, maxi = 0;
  bool absent = false;
  std::vector<double> corners;
};

RtElem RtElemOf(vis_Connect* c, int e)
{
  RtElem r;
  int maxj = 0, maxk = 0;
  vis_ConnectTopology(c, e, &r.shape, &r.maxi, &maxj, &maxk);
  if (r.maxi == 0) r.maxi = 2;
  r.absent = (unsigned(maxj) >> 16) != 0;
  const int feature = RtElemAssoc(c, 0, e);
  r.feature = feature;
  r.family = feature == 3 || feature == 14 ? 2 : feature == 5 ? 4 : feature;
  int size = 0, n = 0;
  vis_ConnectElemNodeSize(c, e, &size);
  std::vector<int> nodes(size_t(std::max(size, 1)) + 64, 0), pos(nodes.size(), 0);
  vis_ConnectElemNode(c, e, &n, nodes.data());
  int corners = 0;
  vis_ShapeNumCorner(r.shape, n, &corners);
  vis_ShapeCornerNodes(r.shape, r.maxi, maxj, maxk, pos.data());
  if (r.shape == 5) {
    r.shape = 7, corners = 8;
    for (int k = 5; k < 8; ++k) pos[size_t(k)] = pos[4];
  }
  r.corners.assign(size_t(std::max(corners, 0)) * 3, 0.0);
  for (int k = 0; k < corners; ++k) {
    const int at = pos[size_t(k)];
    if (at >= 0 && at < n && nodes[size_t(at)] > 0)
      vis_ConnectCoordsdv(c, 1, &nodes[size_t(at)], &r.corners[size_t(k) * 3]);
  }
  return r;
}

bool RtSameCorners(const std::vector<double>& a, const std::vector<double>& b)
{
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (std::fabs(a[k] - b[k]) > 1e-5 * (1 + std::fabs(a[k]))) return false;
  return true;
}

// A cell's corners as a sorted list of points rounded to the precision of the written
// numbers: the Fluent case keeps no ids and may start a cell at another corner.
std::vector<std::vector<long long>> RtCornerSet(const std::vector<double>& corners)
{
  std::vector<std::vector<long long>> v;
  for (size_t k = 0; k + 2 < corners.size(); k += 3) {
    std::vector<long long> p;
    for (size_t d = 0; d < 3; ++d) p.push_back(std::llround(corners[k + d] * 1e5));
    v.push_back(p);
  }
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

// What an element gets of a model's materials and sections: the modulus and density of its
// material (its property's own, a laminate's plies', or the element's own where the property
// names none; 0 where none is given), whether that material is isotropic (or the elastic
// values of a hyperelastic one), and the thickness of its shell property.
struct RtGets {
  int mid = 0;
  bool iso = false, laminate = false;
  bool tabulated = false;  // the modulus a function of temperature (flag 2)
  double modulus = 0, density = 0, thickness = 0;
};

RtGets RtGetsOf(vis_Model* model, vis_Connect* c, int e)
{
  RtGets g;
  vsy_HashTable* props = nullptr;
  vsy_HashTable* mats = nullptr;
  vis_ModelGetHashTable(model, 2300, &props);
  vis_ModelGetHashTable(model, 2310, &mats);
  void* data = nullptr;
  if (props) vsy_HashTableLookup(props, RtElemAssoc(c, 2, e), &data);
  auto* prop = static_cast<vis_EProp*>(data);
  g.mid = prop ? vis_nasfwt::GivenMaterial(prop) : 0;
  if (g.mid <= 0) g.mid = RtElemAssoc(c, 1, e);
  if (prop) {
    int flag = 0;
    vis_EPropValueFlag(prop, 7, &flag);
    double t[64] = {};
    if (flag == 1) vis_EPropValueDouble(prop, 7, t);
    g.thickness = t[0];
    vis_EPropValueFlag(prop, 99, &flag);
    g.laminate = flag == 1;
  }
  data = nullptr;
  if (mats) vsy_HashTableLookup(mats, g.mid, &data);
  auto* m = static_cast<vis_MProp*>(data);
  if (!m) return g;
  int mtype = -1;
  vis_MPropInq(m, &mtype);
  g.iso = mtype == 0 || mtype == 4;
  for (const auto& [type, value] : {std::pair{1, &g.modulus}, std::pair{0, &g.density}}) {
    int flag = 0, length = 0, datatype = 0;
    vis_MPropValueFlag(m, type, &flag);
    if (type == 1 && flag == 2) g.tabulated = true;
    if (flag != 1) continue;
    vis_MPropGetParams(m, type, &length, &datatype);
    std::vector<double> v(size_t(std::max(length, 1)), 0.0);
    vis_MPropValueDouble(m, type, v.data());
    *value = v[0];
  }
  return g;
}

// Whether the notices of a write say that it made up a material or a material's value.
bool RtMadeUp(const std::vector<kittest::Report>& reports)
{
  for (const kittest::Report& r : reports)
    if (r.code == 0 && r.message.find(" material") != std::string::npos &&
        r.message.find(" made up with neutral values") != std::string::npos)
      return true;
  return false;
}

// The material and section element eb of a written file (read back as model b) gets against
// those element ea of the model gets: the modulus and density the model gives, the shell
// thickness it gives but for a laminate's (with thickness: where the format keeps it on the
// property, not at the nodes); where it gives no modulus of an isotropic material, a
// modulus above 0 and a notice of what was made up (madeUp).
void RtCompareGets(vis_Model* ma, vis_Connect* a, int ea, vis_Model* mb, vis_Connect* b, int eb,
                   bool madeUp, bool thickness,
                   const std::function<void(const std::string&)>& fault)
{
  const int feature = RtElemAssoc(a, 0, ea);
  if (feature < 1 || feature > 5) return;
  const RtGets x = RtGetsOf(ma, a, ea), y = RtGetsOf(mb, b, eb);
  const auto same = [](double u, double v) { return std::fabs(u - v) <= 1e-6 * std::fabs(u); };
  if (x.iso && x.modulus > 0) {
    if (!same(x.modulus, y.modulus)) fault("modulus");
  } else if (x.iso && x.tabulated) {
    // Its values by temperature (a beam's section in the Abaqus deck has them too).
    if (!y.tabulated && !(y.modulus > 0)) fault("modulus of temperature lost");
  } else if (y.iso && !(y.modulus > 0) && !y.tabulated) {
    fault("isotropic material of no modulus");
  } else if (y.iso && !madeUp) {
    fault("modulus made up without a notice");
  }
  if (x.density > 0 && !same(x.density, y.density)) fault("density");
  if ((feature == 2 || feature == 3) && x.thickness > 0 && !x.laminate && thickness &&
      !same(x.thickness, y.thickness))
    fault("thickness");
}

// A written file that names elements by their user ids (OUTPUT2, an ANSYS result file)
// read back by the kit's reader of its format: refused only for ids that repeat (OUTPUT2),
// else every element read back is one of the model's, by id and shape, on the same corners,
// every bar and beam is oriented as in the model (where the format holds orientations), and
// every element of the model that has a kind is read back or counted in a notice (noticed).
void RtCompareById(vis_Model* model, const std::string& out, ModelFormat format, int code,
                   int noticed, int renumbered, bool madeUp)
{
  if (code != 0) {
    EXPECT_EQ(code, SYS_ERROR_OPERATION);
    EXPECT_EQ(format, ModelFormat::kOutput2);
    return;
  }
  kittest::ErrorRecorder errors;
  ModelFile back(format, out);
  ASSERT_EQ(back.code, 0) << (errors.All().empty() ? "" : errors.All().back().message);
  vis_Connect* a = nullptr;
  vis_ModelGetObject(model, 2080, reinterpret_cast<void**>(&a));
  vis_Connect* b = back.Connect();
  int na = 0, nb = 0, ea = 0, eb = 0;
  vis_ConnectNumber(a, 1, &na);
  vis_ConnectNumber(b, 1, &nb);
  EXPECT_EQ(nb, na);
  vis_ConnectNumber(a, 4, &ea);
  vis_ConnectNumber(b, 4, &eb);
  std::multimap<int, int> byId;
  for (int e = 1; e <= ea; ++e) byId.emplace(RtElemAssoc(a, 10, e), e);
  std::map<std::string, std::pair<int, int>> faults;
  const auto fault = [&faults](const std::string& what, int id) {
    auto& f = faults[what];
    if (f.first++ == 0) f.second = id;
  };
  for (int e = 1; e <= eb; ++e) {
    const int id = RtElemAssoc(b, 10, e);
    const RtElem y = RtElemOf(b, e);
    // Of the model's elements of the id (ids may repeat over kinds), one of the same shape,
    // on the same corners where one is.
    int match = 0;
    RtElem x;
    auto [from, to] = byId.equal_range(id);
    for (auto it = from; it != to; ++it) {
      RtElem candidate = RtElemOf(a, it->second);
      if (candidate.shape != y.shape) continue;
      const bool same = RtSameCorners(candidate.corners, y.corners);
      if (match == 0 || same) match = it->second, x = std::move(candidate);
      if (same) break;
    }
    // An element a notice says is numbered anew (its number repeating one before it) is
    // the model's element on its corners.
    if (match == 0 && from == to && renumbered > 0)
      for (int m = 1; m <= ea && match == 0; ++m)
        if (RtSameCorners(RtElemOf(a, m).corners, y.corners)) match = m;
    if (match != 0 && from == to) --renumbered, x = RtElemOf(a, match);
    if (match == 0) {
      fault("not of the model", id);
      continue;
    }
    if (!RtSameCorners(x.corners, y.corners)) fault("corners", id);
    // The export's elements get the model's materials and sections.
    if (format == ModelFormat::kOutput2)
      RtCompareGets(model, a, match, back.model, b, e, madeUp, true,
                    [&](const std::string& what) { fault(what, id); });
    // (A beam the model gives no axis has the one every writer makes up, which the axes'
    // comparison checks.)
    const std::vector<double> axis =
        x.feature == 4 ? kittest::BeamAxis(model, a, match) : std::vector<double>{0, 0, 0};
    if (format == ModelFormat::kOutput2 && x.feature == 4 && RtElemAssoc(a, 12, match) != 1 &&
        kittest::AxisDegrees(axis, axis) < 1.0 &&
        RtOrientText(RtOrientOf(model, a, match)) != RtOrientText(RtOrientOf(back.model, b, e)))
      fault("orientation", id);
  }
  if (renumbered != 0) fault("numbered anew and not read back", renumbered);
  int kinds = 0;
  for (int e = 1; e <= ea; ++e) kinds += RtElemAssoc(a, 0, e) != 0;
  if (eb + noticed != kinds)
    fault("read back " + std::to_string(eb) + " and noticed " + std::to_string(noticed) + " of " +
              std::to_string(kinds),
          0);
  std::string text;
  for (const auto& [what, f] : faults)
    text +=
        what + ": " + std::to_string(f.first) + " (first id " + std::to_string(f.second) + "); ";
  EXPECT_EQ(text, "");
}

// A written facet file (STL 11, OBJ 41) or Tecplot file (23) of a model, read back by the
// kit's reader of it: a facet file holds the model's surfaces (its surface elements and the
// faces of its solids) on the model's node positions, or is refused naming why when the
// model has none; a Tecplot file holds every element of the model that has a kind but those
// its notices count as left out (noticed).
void RtCompareOther(vis_Model* model, int type, const std::string& out, int code,
                    const std::string& message, int noticed)
{
  vis_Connect* a = nullptr;
  vis_ModelGetObject(model, 2080, reinterpret_cast<void**>(&a));
  int ea = 0, kinds = 0;
  bool surfaces = false;
  vis_ConnectNumber(a, 4, &ea);
  for (int e = 1; e <= ea; ++e) {
    const RtElem x = RtElemOf(a, e);
    kinds += x.feature != 0;
    surfaces = surfaces || (x.feature != 0 && (x.shape == 2 || x.shape == 3)) ||
               (x.feature == 1 && x.shape >= 4 && x.shape <= 7);
  }
  if (type == 23) {
    ASSERT_EQ(code, 0) << message;
    vdm_TecplotLib* lib = vdm_TecplotLibBegin();
    vdm_TecplotLibOpen(lib, 0, out.c_str(), 23);
    EXPECT_EQ(vdm_TecplotLibError(lib), 0);
    int n = -1;
    vdm_TecplotLibGetNumEntities(lib, SYS_ELEM, &n);
    EXPECT_EQ(n + noticed, kinds);
    vdm_TecplotLibEnd(lib);
    return;
  }
  if (!surfaces) {
    EXPECT_EQ(code, SYS_ERROR_OPERATION);
    EXPECT_EQ(message.rfind("Nothing to write: ", 0), 0u) << message;
    return;
  }
  // A mesh whose every surface has zero area has no facet to write.
  if (type == 11 && code == SYS_ERROR_OPERATION &&
      message == "Nothing to write: every facet of the mesh has zero area")
    return;
  ASSERT_EQ(code, 0) << message;
  vis_Connect* b = vis_ConnectBegin();
  vis_ConnectRead(b, type == 11 ? -4 : -6, out.c_str());
  ASSERT_EQ(vis_ConnectError(b), 0);
  // The model's node positions by x; a position read back is one of them within the
  // precision of the written numbers.
  std::vector<std::array<double, 3>> positions;
  int na = 0, nb = 0, eb = 0;
  vis_ConnectNumber(a, 1, &na);
  for (int i = 1; i <= na; ++i) {
    std::array<double, 3> x = {0, 0, 0};
    vis_ConnectCoordsdv(a, 1, &i, x.data());
    positions.push_back(x);
  }
  std::sort(positions.begin(), positions.end());
  const auto near = [](double u, double v) {
    return std::fabs(u - v) <= 1e-5 * (1 + std::fabs(u));
  };
  vis_ConnectNumber(b, 1, &nb);
  vis_ConnectNumber(b, 4, &eb);
  EXPECT_GT(eb, 0);
  int off = 0;
  for (int i = 1; i <= nb; ++i) {
    std::array<double, 3> x = {0, 0, 0};
    vis_ConnectCoordsdv(b, 1, &i, x.data());
    const double tol = 1e-5 * (1 + std::fabs(x[0]));
    bool found = false;
    for (auto it = std::lower_bound(positions.begin(), positions.end(),
                                    std::array<double, 3>{x[0] - tol, -HUGE_VAL, -HUGE_VAL});
         it != positions.end() && (*it)[0] <= x[0] + tol && !found; ++it)
      found = near((*it)[1], x[1]) && near((*it)[2], x[2]);
    off += !found;
  }
  EXPECT_EQ(off, 0);
  vis_ConnectEnd(b);
}

// The keyword deck of a model, which the kit has no reader of, checked by the deck's own
// parse: it holds together (every node, part, section and material named is defined), holds
// at least one element, and every element of the model that has a kind is written, on its
// own corners (a ten-node tetrahedron on all its nodes), or counted in a notice whose first
// id is one of those not written; the step's pressures and its concentrated forces and
// moments are written in full.
void RtCheckDynaDeck(vis_Model* model, const std::string& out)
{
  SCOPED_TRACE("keyword deck");
  kittest::ErrorRecorder errors;
  vis_ModelWrite(model, 25, out.c_str());
  const int code = vis_ModelError(model);
  std::string failure;
  for (const kittest::Report& r : errors.All())
    if (r.code != 0 && failure.empty()) failure = r.message;
  ASSERT_EQ(code, 0) << failure;
  const kittest::DynaDeck deck = kittest::DynaParse(TempDir::Read(out));
  const bool madeUp = RtMadeUp(errors.All());
  EXPECT_EQ(deck.Faults(), "");
  EXPECT_FALSE(deck.elems.empty());
  vis_Connect* a = nullptr;
  vis_ModelGetObject(model, 2080, reinterpret_cast<void**>(&a));
  const std::vector<int> nodeIds = RtWrittenIds(a, 1), elemIds = RtWrittenIds(a, 4);
  std::map<std::string, std::pair<int, int>> faults;
  const auto fault = [&faults](const std::string& what, int id) {
    auto& f = faults[what];
    if (f.first++ == 0) f.second = id;
  };
  std::set<int> unwritten;
  int ea = 0;
  vis_ConnectNumber(a, 4, &ea);
  for (int e = 1; e <= ea; ++e) {
    if (RtElemAssoc(a, 0, e) == 0) continue;
    const int id = elemIds[size_t(e - 1)];
    const auto [from, to] = deck.elems.equal_range(id);
    if (from == to) {
      unwritten.insert(id);
      continue;
    }
    if (std::next(from) != to) fault("written twice", id);
    int shape = 0, maxi = 0, maxj = 0, maxk = 0, size = 0, n = 0, corners = 0;
    vis_ConnectTopology(a, e, &shape, &maxi, &maxj, &maxk);
    vis_ConnectElemNodeSize(a, e, &size);
    std::vector<int> nodes(size_t(std::max(size, 1)) + 64, 0), pos(nodes.size(), 0);
    vis_ConnectElemNode(a, e, &n, nodes.data());
    vis_ShapeNumCorner(shape, n, &corners);
    vis_ShapeCornerNodes(shape, maxi, maxj, maxk, pos.data());
    std::set<int> own, all;
    for (int k = 0; k < n; ++k)
      if (nodes[size_t(k)] > 0) all.insert(nodeIds[size_t(nodes[size_t(k)] - 1)]);
    for (int k = 0; k < corners; ++k)
      if (pos[size_t(k)] >= 0 && pos[size_t(k)] < n && nodes[size_t(pos[size_t(k)])] > 0)
        own.insert(nodeIds[size_t(nodes[size_t(pos[size_t(k)])] - 1)]);
    // Solids as solids, shells and plane elements as shells, beams and rods as beams.
    const int feature = RtElemAssoc(a, 0, e);
    const char* keyword = feature == 13                  ? "*ELEMENT_MASS"
                          : feature == 4 || feature == 5 ? "*ELEMENT_BEAM"
                          : feature == 1 && shape >= 4   ? "*ELEMENT_SOLID"
                                                         : "*ELEMENT_SHELL";
    if (from->second.keyword != keyword) fault("written as " + from->second.keyword, id);
    // A beam's third node is its orientation node.
    const std::vector<int>& card = from->second.nodes;
    const size_t used = from->second.keyword == "*ELEMENT_BEAM" ? 2 : card.size();
    const std::set<int> written(card.begin(), card.begin() + long(std::min(used, card.size())));
    if (written != own && written != all) fault("not on its corners", id);
    // The part's material and section are the model's: its modulus and density within the
    // ten columns' precision, its shell thickness; a modulus made up where the model gives
    // none, with a notice.
    if (from->second.keyword == "*ELEMENT_MASS") continue;
    const auto part = deck.parts.find(from->second.pid);
    if (part == deck.parts.end()) continue;
    const RtGets x = RtGetsOf(model, a, e);
    const auto material = deck.elastic.find(part->second.second);
    const std::vector<double> y =
        material == deck.elastic.end() ? std::vector<double>(3, 0.0) : material->second;
    const auto near = [](double u, double v) { return std::fabs(u - v) <= 1e-3 * std::fabs(u); };
    if (x.iso && x.modulus > 0 && !near(x.modulus, y[1])) fault("modulus", id);
    if (!(x.iso && x.modulus > 0) && !madeUp) fault("modulus made up without a notice", id);
    if (x.iso && x.density > 0 && !near(x.density, y[0])) fault("density", id);
    const auto thickness = deck.thickness.find(part->second.first);
    if ((feature == 2 || feature == 3) && x.thickness > 0 &&
        (thickness == deck.thickness.end() || !near(x.thickness, thickness->second)))
      fault("thickness", id);
  }
  // The pressures of the step's load case, each on its face in full: as many segments, of the
  // same total.
  double given = 0, written = 0;
  int faces = 0;
  vsy_List* steps = nullptr;
  vsy_HashTable* lcases = nullptr;
  vis_ModelGetList(model, 2280, &steps);
  vis_ModelGetHashTable(model, 2320, &lcases);
  void* step = nullptr;
  if (steps) vsy_ListGet(steps, 1, &step);
  int nlcase = 0, lid = 0, flag = 0;
  if (step) {
    vis_SPropValueFlag(static_cast<vis_SProp*>(step), 2, &flag);
    if (flag == 1) vis_SPropValueInteger(static_cast<vis_SProp*>(step), 2, &nlcase);
    vis_SPropValueFlag(static_cast<vis_SProp*>(step), 3, &flag);
    std::vector<int> lids(64, 0);
    if (flag == 1) vis_SPropValueInteger(static_cast<vis_SProp*>(step), 3, lids.data());
    lid = lids[0];
  }
  void* found = nullptr;
  if (lcases && nlcase != 0 && lid != 0) vsy_HashTableLookup(lcases, lid, &found);
  if (auto* lcase = static_cast<vis_LCase*>(found)) {
    int max = 0;
    vis_LCaseDistMax(lcase, 3, 2, &max);
    std::vector<double> values(256, 0.0);
    for (int e = 1; e <= max; ++e) {
      int mask = 0;
      vis_LCaseDistFlag(lcase, 3, e, 2, &mask);
      if (mask == 0 || RtElemAssoc(a, 0, e) == 0) continue;
      for (int face = 1; face <= 31; ++face) {
        if (!(unsigned(mask) & (1u << (face - 1)))) continue;
        std::fill(values.begin(), values.end(), 0.0);
        vis_LCaseDistdv(lcase, 3, e, face, 2, 0, values.data());
        given += values[0];
        ++faces;
      }
    }
  }
  for (const kittest::DynaSegment& g : deck.segments) written += g.scale;
  // Its concentrated forces and moments, each component on its node and degree of freedom.
  if (auto* lcase = static_cast<vis_LCase*>(found)) {
    std::map<std::pair<int, int>, double> loads;
    int max = 0;
    vis_LCaseConcMax(lcase, 7, &max);
    for (int i = 1; i <= max; ++i) {
      int flag = 0, kind = 0;
      vis_LCaseConcFlag(lcase, i, 7, &flag);
      // (A load on a scalar point, which the deck has no node for, is left out with a word.)
      vis_ConnectNodeAssoc(a, 0, 1, &i, &kind);
      for (int type = 1; type <= 2 && flag && kind == 1; ++type) {
        int has = 0;
        double v[6] = {0, 0, 0, 0, 0, 0};
        vis_LCaseConcFlag(lcase, i, type, &has);
        if (has) vis_LCaseConcdv(lcase, i, type, v);
        for (int k = 0; k < 3; ++k)
          if (v[k] != 0) loads[{nodeIds[size_t(i - 1)], type == 1 ? k + 1 : k + 5}] += v[k];
      }
    }
    std::map<std::pair<int, int>, double> writtenLoads;
    for (const kittest::DynaPointLoad& g : deck.pointLoads)
      writtenLoads[{g.node, g.dof}] += g.scale;
    for (const auto& [key, value] : loads) {
      const auto w = writtenLoads.find(key);
      if (w == writtenLoads.end() || std::fabs(w->second - value) > 1e-3 * std::fabs(value))
        fault("concentrated load not written", key.first);
    }
    if (writtenLoads.size() != loads.size()) fault("concentrated loads not of the model", 0);
  }
  if (int(deck.segments.size()) != faces || std::fabs(given - written) > 1e-3 * std::fabs(given))
    fault("pressures " + std::to_string(written) + " on " + std::to_string(deck.segments.size()) +
              " segments for " + std::to_string(given) + " on " + std::to_string(faces),
          0);
  int noticed = 0;
  for (const kittest::Report& r : errors.All()) {
    if (r.code != 0 || r.message.find(" element(s) left out") == std::string::npos) continue;
    noticed += std::atoi(r.message.c_str());
    const size_t at = r.message.rfind("first id= ");
    if (at == std::string::npos || !unwritten.count(std::atoi(r.message.c_str() + at + 10)))
      fault("a notice naming no element left out: " + r.message, 0);
  }
  if (noticed != int(unwritten.size()))
    fault("left out " + std::to_string(unwritten.size()) + ", noticed " + std::to_string(noticed),
          unwritten.empty() ? 0 : *unwritten.begin());
  std::string text;
  for (const auto& [what, f] : faults)
    text +=
        what + ": " + std::to_string(f.first) + " (first id " + std::to_string(f.second) + "); ";
  EXPECT_EQ(text, "");
}

// The elements of a written ANSYS input file that are on no material of a modulus above 0:
// an EN command under no MAT, or under a MAT whose material no MP,EX (or MPDATA,EX) gives a
// modulus above 0. Their count and the first id.
std::pair<int, int> RtAnsysUnmaterialed(const std::string& text)
{
  std::map<int, double> modulus;
  std::vector<std::pair<int, int>> elements;  // id, material
  int mat = 0;
  for (const std::string& line : kittest::Lines(text)) {
    std::string upper = line;
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    int mid = 0, id = 0;
    double value = 0;
    char label[16] = {};
    if (std::sscanf(upper.c_str(), "MP,%15[^,],%d,%lf", label, &mid, &value) == 3 ||
        std::sscanf(upper.c_str(), "MPDATA,%15[^,],%d,%*d,%lf", label, &mid, &value) == 3) {
      if (std::string(label) == "EX") modulus[mid] = std::max(modulus[mid], value);
    } else if (std::sscanf(upper.c_str(), "MAT,%d", &mid) == 1) {
      mat = mid;
    } else if (std::sscanf(upper.c_str(), "EN,%d,", &id) == 1) {
      elements.emplace_back(id, mat);
    }
  }
  std::pair<int, int> out{0, 0};
  for (const auto& [id, m] : elements)
    if (!(m > 0 && modulus[m] > 0) && out.first++ == 0) out.second = id;
  return out;
}

// The user ids of the nodes of an element, as a set: a face as the grids it lies on (the
// bulk-data road's second layer of a face, its ambient point, among them).
std::set<int> RtGridSet(vis_Connect* c, int e, const std::vector<int>& nodeIds)
{
  int n = 0, size = 0;
  vis_ConnectElemNodeSize(c, e, &size);
  std::vector<int> nodes(size_t(std::max(size, 1)) + 64, 0);
  vis_ConnectElemNode(c, e, &n, nodes.data());
  std::set<int> out;
  for (int k = 0; k < n; ++k)
    if (nodes[size_t(k)] > 0) out.insert(nodeIds[size_t(nodes[size_t(k)] - 1)]);
  return out;
}

// What a scalar element (kind 9) stands for, by its property: a bush (special type 3), a
// damper (scalar or viscous: special 4 or 5, or a damping coefficient and no stiffness), or
// a spring; with its coefficient (stiffness or damping).
std::pair<std::string, double> RtScalarKind(vis_Model* model, vis_Connect* c, int e)
{
  const int special = RtElemAssoc(c, 12, e), pid = RtElemAssoc(c, 2, e);
  vsy_HashTable* props = nullptr;
  vis_ModelGetHashTable(model, 2300, &props);
  void* data = nullptr;
  if (props) vsy_HashTableLookup(props, pid, &data);
  const auto set = [data](int type) {
    int flag = 0;
    if (data) vis_EPropValueFlag(static_cast<vis_EProp*>(data), type, &flag);
    return flag == 1;
  };
  if (special == 3) return {"bush", 0.0};
  if (special == 4 || special == 5 || ((set(48) || set(76)) && !set(47)))
    return {"damper", RtPropReal(model, pid, set(76) ? 76 : 48)};
  return {"spring", RtPropReal(model, pid, 47)};
}

// What a written model keeps of its shells, plane elements and heat faces.

// The sum of the counts of a write's notices (code 0) that hold text: the number each begins
// with.
int RtNoticed(const std::vector<kittest::Report>& reports, const char* text)
{
  int n = 0;
  for (const kittest::Report& r : reports)
    if (r.code == 0 && r.message.find(text) != std::string::npos) n += std::atoi(r.message.c_str());
  return n;
}

vis_EProp* RtPropOf(vis_Model* model, vis_Connect* c, int e)
{
  vsy_HashTable* props = nullptr;
  vis_ModelGetHashTable(model, 2300, &props);
  void* data = nullptr;
  if (props) vsy_HashTableLookup(props, RtElemAssoc(c, 2, e), &data);
  return static_cast<vis_EProp*>(data);
}

int RtPropKind(vis_EProp* prop)
{
  int kind = -1;
  if (prop) vis_EPropInq(prop, &kind);
  return kind;
}

// A shell's thickness at each of its corners, by the corner's node id: its own where the
// model gives it, else its property's (a laminate's plies together); empty for an element
// that is no shell, or one of no thickness.
std::map<int, double> RtCornerThickness(vis_Model* model, vis_Connect* c, int e,
                                        const std::vector<int>& nodeIds)
{
  std::map<int, double> out;
  int shape = 0, maxi = 0, maxj = 0, maxk = 0;
  vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
  if (RtElemAssoc(c, 0, e) != 2 || (shape != 2 && shape != 3)) return out;
  const double section = vis_nasfwt::ShellThickness(RtPropOf(model, c, e));
  int n = 0, size = 0;
  vis_ConnectElemNodeSize(c, e, &size);
  std::vector<int> nodes(size_t(std::max(size, 1)) + 64, 0), pos(64, 0);
  vis_ConnectElemNode(c, e, &n, nodes.data());
  vis_ShapeCornerNodes(shape, maxi, maxj, maxk, pos.data());
  std::vector<double> values(size_t(n + 1) * 18 + 64, 0.0);
  vsy_HashTable* elemdat = nullptr;
  vis_ModelGetHashTable(model, 2540, &elemdat);
  void* data = nullptr;
  if (elemdat) vsy_HashTableLookup(elemdat, 2, &data);
  if (data) vis_ElemDatDatadv(static_cast<vis_ElemDat*>(data), e, 0, values.data());
  for (int k = 0; k < (shape == 2 ? 3 : 4); ++k) {
    const int at = pos[size_t(k)];
    if (at < 0 || at >= n || nodes[size_t(at)] <= 0) continue;
    const double t = values[size_t(at)] != 0.0 ? values[size_t(at)] : section;
    if (t > 0.0) out[nodeIds[size_t(nodes[size_t(at)] - 1)]] = t;
  }
  return out;
}

// A heat-transfer face of a convection property, and whether it has its convection: an
// ambient point (its reference point, or a second layer of nodes beyond its face's).
std::pair<bool, bool> RtConvection(vis_Model* model, vis_Connect* c, int e)
{
  if (RtElemAssoc(c, 0, e) != 14 || RtPropKind(RtPropOf(model, c, e)) != 14) return {false, false};
  int shape = 0, maxi = 0, maxj = 0, maxk = 0, n = 0, size = 0, m = 0;
  vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
  vis_ConnectElemNodeSize(c, e, &size);
  std::vector<int> nodes(size_t(std::max(size, 1)) + 64, 0), face(64, 0);
  vis_ConnectElemNode(c, e, &n, nodes.data());
  if (shape >= 4 && shape <= 7) vis_ShapeFaceNodes(shape, maxi, maxj, maxk, 0, &m, face.data());
  std::set<int> own;
  for (int k = 0; k < m; ++k) own.insert(nodes[size_t(face[size_t(k)])]);
  bool ambient = RtElemAssoc(c, 30, e) > 0;
  for (int k = 0; k < n && m > 0; ++k)
    ambient = ambient || (nodes[size_t(k)] > 0 && !own.count(nodes[size_t(k)]));
  return {true, ambient};
}

// The faults, as text ("" none), of a model read back (back) against the model it was written
// from (source), through writes whose notices are reports, element by element of the same id:
// each shell its own thickness at each corner (or counted among the shells a notice says are
// given another), each plane-strain or plane-stress element of its kind and its thickness (or
// the thickness counted in a notice, once a property), each heat-transfer face of a
// convection property with its convection (or the convection counted as left out), each
// element of absent midside nodes written by its corners counted in a notice; a universal or
// neutral file's notice counting the materials and properties it does not write. Through a
// chain of writes an element may be counted by more than one of them: each one changed is
// counted at least once.
std::string RtShellsAndHeatFaults(vis_Model* source, vis_Model* back,
                                  const std::vector<kittest::Report>& reports, int type,
                                  bool chain = false)
{
  vis_Connect* a = nullptr;
  vis_Connect* b = nullptr;
  vis_ModelGetObject(source, 2080, reinterpret_cast<void**>(&a));
  vis_ModelGetObject(back, 2080, reinterpret_cast<void**>(&b));
  std::map<std::string, std::pair<int, int>> faults;
  const auto fault = [&faults](const std::string& what, int id) {
    auto& f = faults[what];
    if (f.first++ == 0) f.second = id;
  };
  const auto counted = [&](const std::string& what, int seen, int first, const char* notice,
                           const char* also = nullptr) {
    const int said = RtNoticed(reports, notice) + (also ? RtNoticed(reports, also) : 0);
    if (chain ? seen > said : seen != said)
      fault(what + " " + std::to_string(seen) + ", noticed " + std::to_string(said), first);
  };
  if (type == 14 || type == 20) {
    for (const auto& [table, notice] :
         {std::make_pair(2310, " material(s) not written"),
          std::make_pair(2300, " element property(ies) not written")}) {
      vsy_HashTable* t = nullptr;
      vis_ModelGetHashTable(source, table, &t);
      const int given = t ? vis_fwt::Count(t) : 0;
      counted(std::string(notice + 1) + ":", given, 0, notice);
    }
    std::string text;
    for (const auto& [what, f] : faults)
      text +=
          what + ": " + std::to_string(f.first) + " (first id " + std::to_string(f.second) + "); ";
    return text;
  }
  const std::vector<int> ida = RtWrittenIds(a, 1), idb = RtWrittenIds(b, 1);
  std::map<int, int> byId;
  int ea = 0, eb = 0;
  vis_ConnectNumber(a, 4, &ea);
  vis_ConnectNumber(b, 4, &eb);
  const std::vector<int> elemA = RtWrittenIds(a, 4), elemB = RtWrittenIds(b, 4);
  for (int e = 1; e <= eb; ++e) byId.emplace(elemB[size_t(e - 1)], e);
  const auto near = [](double u, double v) { return std::fabs(u - v) <= 1e-4 * std::fabs(u); };
  int otherThickness = 0, firstThickness = 0, corners = 0, firstCorners = 0, lostFilm = 0,
      firstFilm = 0;
  std::set<int> lostPlane;
  for (int e = 1; e <= ea; ++e) {
    const int id = elemA[size_t(e - 1)];
    const auto found = byId.find(id);
    const std::pair<bool, bool> conv = RtConvection(source, a, e);
    if (found == byId.end()) continue;
    const int f = found->second;
    const RtElem x = RtElemOf(a, e), y = RtElemOf(b, f);
    if (conv.first && !RtConvection(back, b, f).second && lostFilm++ == 0) firstFilm = id;
    if (x.absent && x.maxi == 3 && y.maxi == 2 && corners++ == 0) firstCorners = id;
    if (x.shape != y.shape) continue;
    const std::map<int, double> ta = RtCornerThickness(source, a, e, ida),
                                tb = RtCornerThickness(back, b, f, idb);
    bool same = ta.size() == tb.size() || tb.empty();
    for (const auto& [node, t] : ta) {
      const auto at = tb.find(node);
      same = same && (tb.empty() || (at != tb.end() && near(t, at->second)));
    }
    if (!ta.empty() && (tb.empty() ? y.feature == 2 : !same) && otherThickness++ == 0)
      firstThickness = id;
    // A laminate the writers keep by ply stays one of as many plies.
    vsy_HashTable* mprops = nullptr;
    vis_ModelGetHashTable(source, 2310, &mprops);
    const size_t plies = vis_nasfwt::LaminatePlies(RtPropOf(source, a, e), mprops).size();
    int kept = 0, flag = 0;
    vis_EProp* q = RtPropOf(back, b, f);
    if (q) vis_EPropValueFlag(q, 96, &flag);
    if (q && flag == 1) vis_EPropValueInteger(q, 96, &kept);
    if (plies > 0 && size_t(kept) != plies) fault("laminate not of its plies", id);
    const int planar = RtElemAssoc(a, 25, e);
    if (x.feature == 1 && (x.shape == 2 || x.shape == 3) && (planar == 1 || planar == 2)) {
      const char* kind = planar == 1 ? "plane strain" : "plane stress";
      if (y.feature != 1 || RtElemAssoc(b, 25, f) != planar) {
        fault(std::string(kind) + " as another kind", id);
      } else {
        const double given = RtPropReal(source, RtElemAssoc(a, 2, e), 7);
        const double kept = RtPropReal(back, RtElemAssoc(b, 2, f), 7);
        if (given > 0 && !near(given, kept)) {
          if (planar == 1)
            lostPlane.insert(RtElemAssoc(a, 2, e));
          else
            fault("plane-stress thickness", id);
        }
      }
    }
  }
  counted("shells of another thickness at a corner", otherThickness, firstThickness,
          " shell(s) given another shell's thickness at a shared corner",
          " laminated shell(s) of their own corner thicknesses");
  counted("plane-strain thicknesses lost", int(lostPlane.size()),
          lostPlane.empty() ? 0 : *lostPlane.begin(), " plane-strain thickness(es) left out");
  counted("convections lost", lostFilm, firstFilm, " convection condition(s) left out");
  counted("written by their corners", corners, firstCorners,
          " element(s) with absent midside nodes written by their corners");
  std::string text;
  for (const auto& [what, f] : faults)
    text +=
        what + ": " + std::to_string(f.first) + " (first id " + std::to_string(f.second) + "); ";
  return text;
}

// The chains of writers a model of an input's format goes through, each written file read
// back and written by the next: NASTRAN (a deck or OUTPUT2) -> Abaqus -> ANSYS, Abaqus -> NASTRAN -> Abaqus and
// Abaqus -> ANSYS -> Abaqus. The model read at the end of each keeps what the source gives
// of its shells, plane elements and heat faces, or the notices of the writes say what not.
void RtCheckChains(ModelFormat format, vis_Model* model, const std::string& stem)
{
  struct Step {
    int type;
    ModelFormat format;
    const char* ext;
  };
  const Step nastran{18, ModelFormat::kNastran, "bdf"}, abaqus{13, ModelFormat::kAbaqus, "inp"},
      ansys{22, ModelFormat::kAnsys, "cdb"};
  std::vector<std::vector<Step>> chains;
  if (format == ModelFormat::kNastran || format == ModelFormat::kOutput2)
    chains.push_back({abaqus, ansys});
  if (format == ModelFormat::kAbaqus || format == ModelFormat::kAbaqusResult) {
    chains.push_back({nastran, abaqus});
    chains.push_back({ansys, abaqus});
  }
  for (const std::vector<Step>& chain : chains) {
    std::string name = stem;
    for (const Step& s : chain) name += "_" + std::to_string(s.type);
    SCOPED_TRACE("chain " + name);
    std::vector<kittest::Report> reports;
    std::unique_ptr<ModelFile> last;
    vis_Model* from = model;
    int k = 0;
    for (const Step& s : chain) {
      const std::string out = name + "_" + std::to_string(k++) + "." + s.ext;
      kittest::ErrorRecorder errors;
      vis_ModelWrite(from, s.type, out.c_str());
      ASSERT_EQ(vis_ModelError(from), 0);
      reports.insert(reports.end(), errors.All().begin(), errors.All().end());
      errors.Clear();
      last = std::make_unique<ModelFile>(s.format, out);
      ASSERT_EQ(last->code, 0);
      from = last->model;
    }
    EXPECT_EQ(RtShellsAndHeatFaults(model, from, reports, chain.back().type, true), "");
  }
}

// The chains that used to lose an element's kind or formulation: NASTRAN (a deck or OUTPUT2)
// -> universal -> NASTRAN keeps every bar and beam by id (or the notices count it as left
// out), Abaqus -> ANSYS -> Abaqus every hybrid element hybrid.
void RtCheckFormulationChains(ModelFormat format, vis_Model* model, const std::string& stem)
{
  struct Step {
    int type;
    ModelFormat format;
    const char* ext;
  };
  std::vector<Step> chain;
  if (format == ModelFormat::kNastran || format == ModelFormat::kOutput2)
    chain = {{14, ModelFormat::kUniversal, "unv"}, {18, ModelFormat::kNastran, "bdf"}};
  if (format == ModelFormat::kAbaqus || format == ModelFormat::kAbaqusResult)
    chain = {{22, ModelFormat::kAnsys, "cdb"}, {13, ModelFormat::kAbaqus, "inp"}};
  if (chain.empty()) return;
  SCOPED_TRACE("formulation chain " + stem);
  std::unique_ptr<ModelFile> last;
  vis_Model* from = model;
  int k = 0, leftOut = 0;
  for (const Step& s : chain) {
    const std::string out = stem + "_" + std::to_string(k++) + "." + s.ext;
    kittest::ErrorRecorder errors;
    vis_ModelWrite(from, s.type, out.c_str());
    ASSERT_EQ(vis_ModelError(from), 0);
    leftOut += RtNoticed(errors.All(), " element(s) left out");
    last = std::make_unique<ModelFile>(s.format, out);
    ASSERT_EQ(last->code, 0);
    from = last->model;
  }
  vis_Connect* a = nullptr;
  vis_ModelGetObject(model, 2080, reinterpret_cast<void**>(&a));
  vis_Connect* b = last->Connect();
  int n = 0, beams = 0, kept = 0, hybrids = 0, plain = 0;
  vis_ConnectNumber(a, 4, &n);
  for (int e = 1; e <= n; ++e) {
    const int eb = RtElemIndex(b, RtElemAssoc(a, 10, e));
    if (chain.back().type == 18 && RtElemAssoc(a, 0, e) == 4 && RtElemAssoc(a, 12, e) != 1) {
      ++beams;
      kept += eb != 0 && RtElemAssoc(b, 0, eb) == 4;
    }
    if (chain.back().type == 13 && vis_fwt::Hybrid(a, e)) {
      ++hybrids;
      plain += eb == 0 || !vis_fwt::Hybrid(b, eb);
    }
  }
  EXPECT_LE(beams - kept, leftOut) << "bars and beams lost";
  EXPECT_EQ(plain, 0) << "of " << hybrids << " hybrid elements";
}

// The shells' material angles and the beams' axes of a model written by a deck or the
// OUTPUT2 export and read back, against the model's: each shell's angle kept by the NASTRAN
// deck and the OUTPUT2 export, counted as left out by the ANSYS deck (the Abaqus deck: every
// orientation defined with its data line, each angle a section's one cannot carry counted);
// each beam the model gives an axis within a degree of it. What differs, counted per kind.
void RtCompareAxes(vis_Model* model, int type, const std::string& out, ModelFormat format,
                   const std::vector<std::string>& notices,
                   const std::function<void(const std::string&, int)>& fault)
{
  vis_Connect* a = nullptr;
  vis_ModelGetObject(model, 2080, reinterpret_cast<void**>(&a));
  int n = 0, angled = 0;
  vis_ConnectNumber(a, 4, &n);
  std::map<int, int> byId;
  for (int e = 1; e <= n; ++e) {
    byId[kittest::AxisAssoc(a, 10, e)] = e;
    if (kittest::ShellAngle(model, a, e) != 0.0) ++angled;
  }
  int noticed = 0;
  for (const std::string& s : notices)
    if (s.find("shell material angle(s) left out") != std::string::npos)
      noticed += std::atoi(s.c_str());
  if (type == 22 && noticed != angled)
    fault("shell angles " + std::to_string(angled) + ", noticed " + std::to_string(noticed), 0);
  if ((type == 18 || type == 10) && noticed != 0) fault("shell angles noticed", 0);
  if (type == 13) {
    const std::string text = TempDir::Read(out);
    if (!kittest::AbaqusOrientationFaults(text).empty())
      fault("orientations: " + kittest::AbaqusOrientationFaults(text), 0);
    if (noticed > angled) fault("shell angles noticed beyond those given", 0);
  }
  ModelFile back(format, out);
  if (back.code != 0) return;
  vis_Connect* b = back.Connect();
  int m = 0;
  vis_ConnectNumber(b, 4, &m);
  for (int e = 1; e <= m; ++e) {
    const int id = kittest::AxisAssoc(b, 10, e);
    const auto it = byId.find(id);
    if (it == byId.end()) continue;
    if ((type == 18 || type == 10) &&
        !kittest::SameAngle(kittest::ShellAngle(back.model, b, e),
                            kittest::ShellAngle(model, a, it->second)))
      fault("shell material angle", id);
    if (kittest::AxisAssoc(a, 0, it->second) != 4 || kittest::AxisAssoc(a, 12, it->second) == 1 ||
        kittest::AxisAssoc(b, 0, e) != 4)
      continue;
    const std::vector<double> given = kittest::BeamAxis(model, a, it->second);
    if (kittest::AxisDegrees(given, given) > 1.0) continue;  // none given
    if (kittest::AxisDegrees(kittest::BeamAxis(back.model, b, e), given) > 1.0)
      fault("beam axis turned", id);
  }
}

// The plane-strain and plane-stress elements of a model (plane continuum elements) the
// OUTPUT2 export writes as shells, against the count its notice gives.
std::string RtPlaneFaults(vis_Connect* a, const std::vector<std::string>& notices)
{
  int n = 0, planes = 0;
  vis_ConnectNumber(a, 4, &n);
  for (int e = 1; e <= n; ++e) {
    int shape = 0, maxi = 0, maxj = 0, maxk = 0;
    vis_ConnectTopology(a, e, &shape, &maxi, &maxj, &maxk);
    const int planar = RtElemAssoc(a, 25, e);
    if (RtElemAssoc(a, 0, e) == 1 && (shape == 2 || shape == 3) && planar >= 0 && planar <= 2 &&
        maxi <= 3)
      ++planes;
  }
  int noticed = 0;
  for (const std::string& s : notices)
    if (s.find("plane-strain and plane-stress element(s) written as shells") != std::string::npos)
      noticed += std::atoi(s.c_str());
  return noticed == planes
             ? ""
             : std::to_string(planes) + " plane, " + std::to_string(noticed) + " noticed";
}

struct RtInput {
  const char* path;
  ModelFormat format;
  bool sample;  // one of the smaller files of its format, written by every writer
};

struct RtOutput {
  int type;
  ModelFormat format;
  const char* ext;
  bool every;  // writes every real model, not the sample alone
};

// Every real model of the shared folder that the kit opens, written by the NASTRAN, Abaqus
// and ANSYS decks, the OUTPUT2 export, the ANSYS result writer, the Fluent case writer, the
// STL and OBJ facet writers and the Tecplot writer (the other writers the smaller files of
// each format, their round trip being the same for the larger ones), every writer being one
// whose format the kit also reads and read back by the kit's own reader of that format: the
// write succeeds and reads back, and every element read back is an element of the model, by
// id, of the same kind family, shape and order, on the same corners (a Fluent case, which
// keeps no ids, has the model's cells: one of each set of corners); no continuum or shell
// element of the model is lost, save those a writer reports it leaves out; written in its own
// format, an element's property keeps its values; and every element of a deck gets the
// model's material (modulus and density) and shell thickness, a modulus made up only where
// the model gives none and then with a notice, in the Abaqus deck a section or behaviour
// (surface elements a surface section, springs and dashpots theirs), in the ANSYS deck a
// material of a modulus above 0 for every EN element; a heat-transfer face of the NASTRAN
// deck stays a face on the same grids, a spring a spring and a damper a damper of the same
// coefficient in the NASTRAN and Abaqus decks. (The LS-DYNA keyword deck, which the kit has
// no reader of, is checked by its own parse, which reads its materials, sections, curves,
// pressures and concentrated forces and moments by their fixed fields.)
TEST(FwtReadBack, RealModelsWrittenByEveryWriterReadBack)
{
  // (Left out: the files the kit refuses as models or that hold none: a deck of ids beyond
  // 32 bits and its 8-byte-word OUTPUT2 results, input files of a node block alone or
  // meshed by commands, a CGNS file of a later HDF5 layout, a neutral file without a mesh.)
  const RtInput inputs[] = {
      {"nastran_bdf/9zk6b5uuo.bdf", ModelFormat::kNastran, false},
      {"nastran_bdf/ab4.dat", ModelFormat::kNastran, false},
      {"nastran_bdf/bar1.dat", ModelFormat::kNastran, false},
      {"nastran_bdf/bar_static_large.bdf", ModelFormat::kNastran, false},
      {"nastran_bdf/cquad4_pcomp.bdf", ModelFormat::kNastran, true},
      {"nastran_bdf/cshear.bdf", ModelFormat::kNastran, false},
      {"nastran_bdf/dbxdra2.bdf", ModelFormat::kNastran, false},
      {"nastran_bdf/static_elements.bdf", ModelFormat::kNastran, true},
      {"nastran_bdf/time_thermal_elements.bdf", ModelFormat::kNastran, true},
      {"nastran_op2/9zk6b5uuo.op2", ModelFormat::kOutput2, false},
      {"nastran_op2/hm14.op2", ModelFormat::kOutput2, false},
      {"nastran_op2/static_elements.op2", ModelFormat::kOutput2, false},
      {"nastran_op2/time_thermal_elements.op2", ModelFormat::kOutput2, false},
      {"abaqus_fil/quad_CPE4.fil", ModelFormat::kAbaqusResult, false},
      {"abaqus_fil/quad_CPE4H.fil", ModelFormat::kAbaqusResult, false},
      {"abaqus_fil/quad_CPS4R.fil", ModelFormat::kAbaqusResult, false},
      {"abaqus_fil/tri_CPS3.fil", ModelFormat::kAbaqusResult, false},
      {"abaqus_inp/force_cquad4.inp", ModelFormat::kAbaqus, false},
      {"abaqus_inp/in.inp", ModelFormat::kAbaqus, false},
      {"abaqus_inp/pload4_chexa20.inp", ModelFormat::kAbaqus, true},
      {"abaqus_inp/quad_CPE4.inp", ModelFormat::kAbaqus, false},
      {"abaqus_inp/quad_CPE4H.inp", ModelFormat::kAbaqus, false},
      {"abaqus_inp/quad_CPS4R.inp", ModelFormat::kAbaqus, false},
      {"abaqus_inp/test_bracket.inp", ModelFormat::kAbaqus, true},
      {"abaqus_inp/tri_CPS3.inp", ModelFormat::kAbaqus, false},
      {"ansys_cdb/TetBeam.cdb", ModelFormat::kAnsys, false},
      {"ansys_cdb/all_solid_cells.cdb", ModelFormat::kAnsys, true},
      {"ansys_cdb/mixed_missing_midside.cdb", ModelFormat::kAnsys, true},
      {"ansys_rst/beam44.rst", ModelFormat::kAnsysResult, false},
      {"ansys_rst/file.rth", ModelFormat::kAnsysResult, false},
      {"ansys_rst/hex_201.rst", ModelFormat::kAnsysResult, false},
      {"ansys_rst/link1.rst", ModelFormat::kAnsysResult, false},
      {"ansys_rst/shell63_beam4.rst", ModelFormat::kAnsysResult, false},
      {"cgns/cgnslib_vers-3000.cgns", ModelFormat::kCgns, true},
      {"cgns/sqnz_s.adf.cgns", ModelFormat::kCgns, false},
      {"femap_neu/f16-aero.neu", ModelFormat::kFemap, false},
      {"fluent/elbow.msh", ModelFormat::kFluent, true},
      {"ideas_unv/2411_and_2414.uff", ModelFormat::kUniversal, false},
      {"ideas_unv/Cylinder_with_Groups.unv", ModelFormat::kUniversal, false},
      {"ideas_unv/groups_test.uff", ModelFormat::kUniversal, false},
      {"ideas_unv/heat_engine_housing.uff", ModelFormat::kUniversal, false},
      {"ideas_unv/mesh.unv", ModelFormat::kUniversal, true},
      {"lsdyna_d3plot/d3plot_beamip/d3plot", ModelFormat::kD3plot, false},
      {"lsdyna_d3plot/simple_d3plot/d3plot", ModelFormat::kD3plot, false},
      {"patran/dielec_face.neu", ModelFormat::kPatran, false},
      {"patran/sphere1.neu", ModelFormat::kPatran, true},
  };
  const RtOutput outputs[] = {
      {18, ModelFormat::kNastran, "bdf", true}, {13, ModelFormat::kAbaqus, "inp", true},
      {22, ModelFormat::kAnsys, "inp", true},   {14, ModelFormat::kUniversal, "unv", false},
      {20, ModelFormat::kPatran, "neu", false}, {21, ModelFormat::kFluent, "cas", true},
      {10, ModelFormat::kOutput2, "op2", true}, {16, ModelFormat::kAnsysResult, "rst", true},
      {11, ModelFormat::kNastran, "stl", true}, {41, ModelFormat::kNastran, "obj", true},
      {23, ModelFormat::kNastran, "plt", true},
  };
  TempDir dir;
  int opened = 0, propertyValues = 0;
  for (const RtInput& input : inputs) {
    SCOPED_TRACE(input.path);
    if (!std::filesystem::exists(RtRealFile(input.path))) continue;
    ModelFile in(input.format, RtRealFile(input.path));
    ASSERT_EQ(in.code, 0);
    ++opened;
    vis_Connect* a = in.Connect();
    int ea = 0;
    vis_ConnectNumber(a, 4, &ea);
    const std::vector<int> ida = RtWrittenIds(a, 4), nodeIds = RtWrittenIds(a, 1);
    std::map<int, int> byId;
    for (int e = 1; e <= ea; ++e) byId[ida[size_t(e - 1)]] = e;
    std::vector<RtElem> original;
    int dim = 0;
    for (int e = 1; e <= ea; ++e) {
      original.push_back(RtElemOf(a, e));
      if (original.back().family == 1) dim = std::max(dim, original.back().shape >= 4 ? 3 : 2);
    }
    RtCheckDynaDeck(in.model, dir.File("rt" + std::to_string(&input - inputs) + ".k"));
    RtCheckChains(input.format, in.model, dir.File("rc" + std::to_string(&input - inputs)));
    RtCheckFormulationChains(input.format, in.model,
                             dir.File("rf" + std::to_string(&input - inputs)));
    for (const RtOutput& output : outputs) {
      if (!input.sample && !output.every) continue;
      SCOPED_TRACE(output.type);
      const std::string out = dir.File("rt" + std::to_string(&input - inputs) + "_" +
                                       std::to_string(output.type) + "." + output.ext);
      kittest::ErrorRecorder errors;
      int wcode = 0;
      if (output.type == 10) {
        wcode = kittest::WriteOutput2(in.model, out);
      } else if (output.type == 16) {
        wcode = kittest::WriteAnsysResult(in.model, out);
      } else if (output.type == 11 || output.type == 41) {
        vis_ConnectWrite(in.Connect(), output.type, out.c_str());
        wcode = vis_ConnectError(in.Connect());
      } else if (output.type == 23) {
        vdm_TecplotLib* lib = vdm_TecplotLibBegin();
        vdm_TecplotLibSetStatus(lib, 2);
        vdm_TecplotLibOpen(lib, 0, out.c_str(), 23);
        wcode = vdm_TecplotLibError(lib);
        if (wcode == 0) {
          vdm_TecplotLibWriteModel(lib, in.model);
          wcode = vdm_TecplotLibError(lib);
          vdm_TecplotLibClose(lib);
          if (wcode == 0) wcode = vdm_TecplotLibError(lib);
        }
        vdm_TecplotLibEnd(lib);
      } else {
        vis_ModelWrite(in.model, output.type, out.c_str());
        wcode = vis_ModelError(in.model);
      }
      std::set<int> leftOut;
      bool notices = false;
      std::string failure;
      for (const kittest::Report& r : errors.All())
        if (r.code != 0 && failure.empty()) failure = r.message;
      // The elements the notices say are left out (those written by their corners are
      // written).
      int noticed = 0, renumbered = 0, rigidNoticed = 0;
      for (const kittest::Report& r : errors.All()) {
        notices = notices || r.code == 0;
        // Rigid elements, which the NASTRAN and Abaqus decks write as constraints, are counted
        // apart.
        if ((output.type == 18 || output.type == 13) && r.code == 0 &&
            r.message.find(" element(s) left out, rigid") != std::string::npos) {
          rigidNoticed += std::atoi(r.message.c_str());
          continue;
        }
        if (r.code == 0 && r.message.find(" element(s) numbered anew") != std::string::npos)
          renumbered += std::atoi(r.message.c_str());
        if (r.code == 0 && r.message.find(" element(s) left out") != std::string::npos &&
            r.message.find("written by") == std::string::npos)
          noticed += std::atoi(r.message.c_str());
      }
      const bool madeUp = RtMadeUp(errors.All());
      const std::vector<kittest::Report> written = errors.All();
      std::vector<std::string> noticeTexts;
      for (const kittest::Report& r : errors.All())
        if (r.code == 0) noticeTexts.push_back(r.message);
      const std::string deckText =
          output.type == 13 && wcode == 0 ? TempDir::Read(out) : std::string();
      errors.Clear();
      if (output.type == 21 && dim == 0) {
        // No cells: the case writer refuses the model, naming it.
        EXPECT_EQ(wcode, SYS_ERROR_OPERATION);
        continue;
      }
      if (wcode == 0 &&
          (output.type == 18 || output.type == 13 || output.type == 22 || output.type == 10)) {
        std::map<std::string, std::pair<int, int>> axisFaults;
        RtCompareAxes(in.model, output.type, out, output.format, noticeTexts,
                      [&](const std::string& what, int id) {
                        auto& f = axisFaults[what];
                        if (f.first++ == 0) f.second = id;
                      });
        std::string text;
        for (const auto& [what, f] : axisFaults)
          text += what + ": " + std::to_string(f.first) + " (first id " + std::to_string(f.second) +
                  "); ";
        EXPECT_EQ(text, "") << "axes and angles";
      }
      if (output.type == 10 && wcode == 0)
        EXPECT_EQ(RtPlaneFaults(a, noticeTexts), "") << "plane elements";
      if (output.type == 10 || output.type == 16) {
        RtCompareById(in.model, out, output.format, wcode, noticed, renumbered, madeUp);
        // An export names only the grids, properties and materials it holds, as a deck does.
        if (output.type == 10 && wcode == 0) EXPECT_EQ(kittest::Op2CrossRefFaults(out), "");
        continue;
      }
      if (output.type == 11 || output.type == 41 || output.type == 23) {
        RtCompareOther(in.model, output.type, out, wcode, failure, noticed);
        continue;
      }
      ASSERT_EQ(wcode, 0);
      // A written NASTRAN deck names only the grids, properties and materials it defines,
      // also of a mesh-only model whose elements name property or material ids it holds no
      // table for.
      if (output.type == 18) EXPECT_EQ(kittest::NasCrossRefFaults(TempDir::Read(out)), "");
      if (output.type == 13) {
        EXPECT_EQ(kittest::AbaCrossRefFaults(deckText), "");
        // Every element that takes a section has one.
        EXPECT_EQ(RtAbaqusUnsectioned(deckText), std::make_pair(0, 0));
      }
      if (output.type == 22) {
        EXPECT_EQ(kittest::AnsCrossRefFaults(TempDir::Read(out)), "");
        // Every element on a material of a modulus above 0.
        EXPECT_EQ(RtAnsysUnmaterialed(TempDir::Read(out)), std::make_pair(0, 0));
      }
      ModelFile back(output.format, out);
      ASSERT_EQ(back.code, 0) << (errors.All().empty() ? "" : errors.All().back().message);
      if (output.type != 21)
        EXPECT_EQ(RtShellsAndHeatFaults(in.model, back.model, written, output.type), "");
      vis_Connect* b = back.Connect();
      int eb = 0;
      vis_ConnectNumber(b, 4, &eb);
      if (output.type == 21) {
        std::set<std::vector<std::vector<long long>>> cells;
        size_t expected = 0;
        for (const RtElem& x : original)
          if (x.family == 1 && (x.shape >= 4 ? 3 : 2) == dim) {
            cells.insert(RtCornerSet(x.corners));
            ++expected;
          }
        size_t found = 0;
        for (int e = 1; e <= eb; ++e) {
          const RtElem y = RtElemOf(b, e);
          if (y.family != 1) continue;
          ++found;
          EXPECT_TRUE(cells.count(RtCornerSet(y.corners))) << "cell " << e;
        }
        EXPECT_EQ(found, expected);
        continue;
      }
      // What differs, counted per kind of difference, with the first element of each.
      std::map<std::string, std::pair<int, int>> faults;
      const auto fault = [&faults](const std::string& what, int id) {
        auto& f = faults[what];
        if (f.first++ == 0) f.second = id;
      };
      std::set<int> seen;
      int hybrids = 0;
      for (int e = 1; e <= eb; ++e) {
        int id = 0;
        vis_ConnectElemAssoc(b, 10, 1, &e, &id);
        auto it = byId.find(id);
        if (it == byId.end()) {
          // The constraints the decks write rigid elements as are read back as rigid
          // elements of the reader's own numbering.
          const int kind = RtElemAssoc(b, 0, e);
          if (kind != 10 && kind != 11) fault("not of the model", id);
          continue;
        }
        seen.insert(it->second);
        // Written in its own format, an element keeps its formulation (the type it was read
        // under, its letters of reduced integration, incompatible modes or hybrid form).
        if (output.type == 13 &&
            (input.format == ModelFormat::kAbaqus || input.format == ModelFormat::kAbaqusResult))
          if (const std::string ta = RtCardName(a, it->second), tb = RtCardName(b, e);
              ta != tb && RtElemAssoc(a, 0, it->second) >= 1 && RtElemAssoc(a, 0, it->second) <= 4)
            fault("formulation " + ta + " as " + tb, id);
        // A hybrid element stays one in the Abaqus deck; the NASTRAN deck, of no hybrid form,
        // counts it.
        if (vis_fwt::Hybrid(a, it->second)) {
          ++hybrids;
          if (output.type == 13 && !vis_fwt::Hybrid(b, e)) fault("hybrid written plain", id);
        }
        const RtElem& x = original[size_t(it->second - 1)];
        const RtElem y = RtElemOf(b, e);
        // Every deck's elements get the model's materials and sections.
        if (output.type == 18 || output.type == 13 || output.type == 22)
          RtCompareGets(in.model, a, it->second, back.model, b, e, madeUp, output.type == 18,
                        [&](const std::string& what) { fault(what, id); });
        // A heat-transfer face of the NASTRAN deck stays a face on the same grids (not an
        // edge of two of them), its ambient point kept; a spring stays a spring, a damper a
        // damper, of the same coefficient.
        // (A face of absent midside nodes is written by its corners.)
        if (x.feature == 14 && output.type == 18) {
          std::set<int> ga = RtGridSet(a, it->second, nodeIds);
          const std::set<int> gb = RtGridSet(b, e, RtWrittenIds(b, 1));
          // (A face held on its own grids names its ambient point as its reference point.)
          const int ambient = RtElemAssoc(a, 30, it->second);
          if (ambient > 0) ga.insert(nodeIds[size_t(ambient - 1)]);
          if (x.absent ? !std::includes(ga.begin(), ga.end(), gb.begin(), gb.end()) || gb.size() < 3
                       : ga != gb)
            fault("heat face on other grids", id);
        }
        if (x.feature == 9 && y.feature == 9 && (output.type == 18 || output.type == 13)) {
          const auto kx = RtScalarKind(in.model, a, it->second),
                     ky = RtScalarKind(back.model, b, e);
          if (kx.first != ky.first)
            fault(kx.first + " as " + ky.first, id);
          else if (std::fabs(kx.second - ky.second) > 1e-6 * std::fabs(kx.second))
            fault(kx.first + " coefficient", id);
        }
        // Boundary and heat-transfer surfaces are written as the faces they stand for, in
        // each format's own form; the other kinds beyond lines (springs, masses, plot
        // elements) as the formats' generic elements: only their ids are compared.
        if (x.feature < 1 || x.feature > 5) continue;
        // A two-dimensional element's kind follows the property cards: a planar continuum
        // without a planar property is a shell in a NASTRAN deck, and Patran's element
        // packets hold no kind, so that its reader takes one from the shape.
        const bool planar = (x.shape == 2 || x.shape == 3) && x.family + y.family == 3;
        if (y.family != x.family && !(planar && (output.type == 18 || output.type == 20)))
          fault("kind " + std::to_string(x.family) + " as " + std::to_string(y.family), id);
        if (y.shape != x.shape)
          fault("shape " + std::to_string(x.shape) + " as " + std::to_string(y.shape), id);
        // Absent midside nodes: the decks that cannot hold them have the corners alone.
        else if (y.maxi != x.maxi && !(x.absent && y.maxi == 2))
          fault("order " + std::to_string(x.maxi) + " as " + std::to_string(y.maxi), id);
        else if (!RtSameCorners(x.corners, y.corners))
          fault("corners", id);
        // Written in the model's own format, the element's property keeps the values the
        // format's cards carry: area, bending inertias and torsion constant of lines,
        // thickness of shells.
        if (output.format != input.format) continue;
        const int pa = RtElemAssoc(a, 2, it->second), pb = RtElemAssoc(b, 2, e);
        for (int type : {7, 14, 15, 16, 18}) {
          const double va = RtPropReal(in.model, pa, type), vb = RtPropReal(back.model, pb, type);
          if (va <= 0) continue;
          ++propertyValues;
          if (std::fabs(va - vb) > 1e-5 * std::fabs(va))
            fault("property value " + std::to_string(type), id);
        }
      }
      // Every element of the model that is not read back is counted in a notice (rigid and
      // constraint elements, which the decks write as constraints, and elements of no kind
      // aside).
      int lost = 0, firstLost = 0;
      for (int e = 1; e <= ea; ++e) {
        const RtElem& x = original[size_t(e - 1)];
        if (x.feature >= 1 && x.feature <= 3 && !seen.count(e) && !notices)
          fault("lost without a word", ida[size_t(e - 1)]);
        if (x.feature != 0 && x.feature != 10 && x.feature != 11 && !seen.count(e) && lost++ == 0)
          firstLost = ida[size_t(e - 1)];
      }
      if (noticed != lost)
        fault("left out " + std::to_string(lost) + ", noticed " + std::to_string(noticed),
              firstLost);
      // The rigid elements no card or coupling of the deck holds are counted: in the NASTRAN
      // deck those not read back, in the Abaqus deck those of no coupling's pattern (rigid
      // rods and triangles).
      if (output.type == 18 || output.type == 13) {
        int rigid = 0;
        for (int e = 1; e <= ea; ++e) {
          if (original[size_t(e - 1)].feature != 10) continue;
          const int special = RtElemAssoc(a, 12, e);
          rigid +=
              output.type == 18 ? !seen.count(e) : special != 0 && special != 1 && special != 4;
        }
        if (rigid != rigidNoticed)
          fault("rigid left out " + std::to_string(rigid) + ", noticed " +
                    std::to_string(rigidNoticed),
                0);
      }
      if (output.type == 18 && RtNoticed(written, " of a hybrid formulation") != hybrids)
        fault("hybrids " + std::to_string(hybrids) + " not counted", 0);
      std::string text;
      for (const auto& [what, f] : faults)
        text += what + ": " + std::to_string(f.first) + " (first id " + std::to_string(f.second) +
                "); ";
      EXPECT_EQ(text, "");
    }
  }
  EXPECT_GT(opened, 0);
  EXPECT_GT(propertyValues, 0);
}

// Small models of the shells, plane elements and heat faces the real ones have too few of,
// written by the NASTRAN, Abaqus and ANSYS decks and through the chains of them, each read
// back keeping what the model gives or saying what not (RtShellsAndHeatFaults): two
// laminates sharing an edge (the first one's plies half as thick), shells of their own corner
// thicknesses meeting at a node, a laminate of its own corner thicknesses, plane-strain and plane-stress elements of a thickness, and a
// tetrahedron with a convected face, which the Abaqus deck writes on the face's three grids.
TEST(FwtReadBack, SmallShellsPlanesAndFacesKeepWhatTheModelGives)
{
  const std::string grids =
      "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n"
      "GRID,5,,2.,0.,0.\nGRID,6,,2.,1.,0.\n";
  const struct {
    const char* name;
    std::string deck;
  } cases[] = {
      {"two laminates sharing an edge",
       "BEGIN BULK\n" + grids +
           "CQUAD4,1,1,1,2,3,4\nCQUAD4,2,2,2,5,6,3\n"
           "PCOMP,1,,,,,,,,+\n+,8,.25,45.,,8,.25,-45.,,+\n+,8,.25,0.,,8,.25,90.\n"
           "PCOMP,2,,,,,,,,+\n+,8,.5,45.,,8,.5,-45.,,+\n+,8,.5,0.,,8,.5,90.\n"
           "MAT8,8,135000.,8800.,.3,4470.,,,1.6-6\nENDDATA\n"},
      {"shells of their own corner thicknesses",
       "BEGIN BULK\n" + grids +
           "CQUAD4,1,4,1,2,3,4\n,,.1,.2,.3,.4\nCQUAD4,2,4,2,5,6,3\n,,.5,.5,.5,.5\n"
           "CTRIA3,3,4,4,3,6\nPSHELL,4,1,.25\nMAT1,1,2.1e5,,.3\nENDDATA\n"},
      {"a laminate of its own corner thicknesses",
       "BEGIN BULK\n" + grids +
           "CQUAD4,1,1,1,2,3,4\n,,.8,.9,1.,1.1\nCQUAD4,2,1,2,5,6,3\n"
           "PCOMP,1,,,,,,,,+\n+,8,.25,45.,,8,.25,-45.,,+\n+,8,.25,0.,,8,.25,90.\n"
           "MAT8,8,135000.,8800.,.3,4470.,,,1.6-6\nENDDATA\n"},
      {"plane strain and plane stress",
       "BEGIN BULK\n" + grids +
           "CPLSTN4,1,7,1,2,3,4\nCPLSTS3,2,8,2,5,6\nPPLANE,7,1,.1\nPPLANE,8,1,.2\n"
           "MAT1,1,2.1e5,,.3\nENDDATA\n"},
      {"tetrahedron with a convected face",
       "SOL 153\nCEND\nBEGIN BULK\nGRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,0.,1.,0.\n"
       "GRID,4,,0.,0.,1.\nGRID,99,,9.,9.,9.\nCTETRA,1,1,1,2,3,4\nPSOLID,1,15\nMAT4,15,1.0\n"
       "CHBDYE,10,1,1\nCONV,10,35,,,99\nPCONV,35,15,0,0.0\nENDDATA\n"},
  };
  const std::tuple<int, ModelFormat, const char*> writers[] = {{18, ModelFormat::kNastran, "bdf"},
                                                               {13, ModelFormat::kAbaqus, "inp"},
                                                               {22, ModelFormat::kAnsys, "cdb"}};
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string stem = dir.File(std::to_string(&c - cases));
    ModelFile in(ModelFormat::kNastran, dir.Write(std::to_string(&c - cases) + ".bdf", c.deck));
    ASSERT_EQ(in.code, 0);
    RtCheckChains(ModelFormat::kNastran, in.model, stem + "c");
    for (const auto& [type, format, ext] : writers) {
      SCOPED_TRACE(type);
      const std::string out = stem + "." + std::to_string(type) + "." + ext;
      kittest::ErrorRecorder errors;
      vis_ModelWrite(in.model, type, out.c_str());
      ASSERT_EQ(vis_ModelError(in.model), 0);
      const std::vector<kittest::Report> reports = errors.All();
      errors.Clear();
      ModelFile back(format, out);
      ASSERT_EQ(back.code, 0);
      EXPECT_EQ(RtShellsAndHeatFaults(in.model, back.model, reports, type), "");
      // The face of the tetrahedron lies on its three grids in the Abaqus deck.
      if (type == 13 && std::string(c.name).find("tetrahedron") != std::string::npos) {
        vis_Connect* b = back.Connect();
        const int e = RtElemIndex(b, 10);
        ASSERT_GT(e, 0);
        EXPECT_EQ(RtGridSet(b, e, RtWrittenIds(b, 1)), (std::set<int>{1, 2, 3}));
        EXPECT_EQ(RtNoticed(reports, " convection condition(s) left out"), 1);
      }
    }
  }
}

// The pressures on an element's faces, summed over every load case of a model.
double RtPressureOn(vis_Model* model, int e)
{
  vsy_HashTable* lcases = nullptr;
  vis_ModelGetHashTable(model, 2320, &lcases);
  double sum = 0;
  std::vector<double> values(256, 0.0);
  vis_fwt::EachEntry<vis_LCase>(lcases, [&](int, vis_LCase* lcase) {
    int max = 0, mask = 0;
    vis_LCaseDistMax(lcase, 3, 2, &max);
    if (e > max) return;
    vis_LCaseDistFlag(lcase, 3, e, 2, &mask);
    for (int face = 1; face <= 31; ++face) {
      if (!(unsigned(mask) & (1u << (face - 1)))) continue;
      std::fill(values.begin(), values.end(), 0.0);
      vis_LCaseDistdv(lcase, 3, e, face, 2, 0, values.data());
      sum += values[0];
    }
  });
  return sum;
}

constexpr const char* kRtBrick =
    "*Node\n1, 0., 0., 0.\n2, 1., 0., 0.\n3, 1., 1., 0.\n4, 0., 1., 0.\n"
    "5, 0., 0., 1.\n6, 1., 0., 1.\n7, 1., 1., 1.\n8, 0., 1., 1.\n";

// Small models of the materials, sections and loads a model gives or does not give, written
// by every deck writer and read back by the kit's reader of each format (the keyword deck by
// its fixed fields): every element gets the modulus and density the model gives (the elastic
// values of a hyperelastic material, a laminate's plies' material, an element's own material
// where it has no property) and the thickness it gives (a shear panel's), a modulus made up
// with a notice where the model gives none (a thermal material of a conductivity table, a
// material whose law the kit does not read, a beam's material the model does not hold), a
// section in the Abaqus deck, and its pressure in full (the keyword deck's within its
// fields, on a curve of two points).
TEST(FwtReadBack, SmallModelsKeepTheirMaterialsSectionsAndLoads)
{
  const auto brick = [](const char* type, const char* material) {
    return std::string(kRtBrick) + "*Element, type=" + type +
           ", elset=ALL\n1, 1, 2, 3, 4, 5, 6, 7, 8\n*Solid Section, elset=ALL, material=" +
           material + "\n,\n*Material, name=" + material + "\n";
  };
  const std::string quad =
      "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n";
  const struct {
    const char* name;
    ModelFormat format;
    std::string text;
    double modulus, density;  // the element's; a modulus of 0: the model gives none
    double pressure;          // on the element, summed over its faces
    int unread = 0;           // a writer whose file the kit reads back without the case's values
  } cases[] = {
      {"conductivity table", ModelFormat::kAbaqus,
       brick("DC3D8", "IRON") + "*Conductivity\n36., 25.\n34., 200.\n*Density\n7100.,\n", 0, 7100,
       0},
      {"user material", ModelFormat::kAbaqus,
       brick("C3D8", "NEWMAT") +
           "*Density\n1140.,\n*User Material, constants=3\n6666666.67, 0.3339e6, -337.\n",
       0, 1140, 0},
      {"elastic and hyperelastic", ModelFormat::kAbaqus,
       brick("C3D8", "RUBBER") +
           "*Elastic\n2.1e5, 0.3\n*Hyperelastic, Mooney-Rivlin\n0.3339e6, -3.37e2, 3.e-7\n",
       2.1e5, 0, 0},
      {"laminate", ModelFormat::kNastran,
       "BEGIN BULK\n" + quad +
           "CQUAD4,11,91,1,2,3,4\nPCOMP,91,,0.1\n,20,0.1,0.0\n,20,0.2,0.0\n"
           "MAT1,20,1.+7,4.+6,.25,.1\nENDDATA\n",
       1e7, 0.1, 0},
      {"material and no real constant set", ModelFormat::kAnsys,
       "/PREP7\nET,1,SOLID185\nN,1,0.,0.,0.\nN,2,1.,0.,0.\nN,3,1.,1.,0.\nN,4,0.,1.,0.\n"
       "N,5,0.,0.,1.\nN,6,1.,0.,1.\nN,7,1.,1.,1.\nN,8,0.,1.,1.\n"
       "MP,EX,1,2.E11\nMP,NUXY,1,.3\nMP,DENS,1,7800.\nTYPE,1\nMAT,1\nEN,1,1,2,3,4,5,6,7,8\n"
       "FINISH\n",
       2e11, 7800, 0},
      {"beam of a material the model does not hold", ModelFormat::kNastran,
       "BEGIN BULK\nGRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nCBAR,1,5,1,2,0.,1.,0.\n"
       "PBAR,5,99,.1,.001,.001,.002\nENDDATA\n",
       0, 0, 0},
      {"shear panel", ModelFormat::kNastran,
       "BEGIN BULK\n" + quad + "CSHEAR,1,3,1,2,3,4\nPSHEAR,3,1,.1\nMAT1,1,2.1e5,,.3\nENDDATA\n",
       2.1e5, 0, 0,
       // (The kit's OUTPUT2 reader reads the exported shear panel as an element of no
       // property.)
       10},
      {"shell pressure", ModelFormat::kNastran,
       "SOL 101\nCEND\nSUBCASE 1\n  LOAD = 45\nBEGIN BULK\n" + quad +
           "CQUAD4,1,1,1,2,3,4\nPSHELL,1,1,0.1\nMAT1,1,2.1e5,,0.3\nPLOAD2,45,20007.,1\n"
           "ENDDATA\n",
       2.1e5, 0, 20007},
  };
  const std::tuple<int, ModelFormat, const char*> writers[] = {{18, ModelFormat::kNastran, "bdf"},
                                                               {13, ModelFormat::kAbaqus, "inp"},
                                                               {22, ModelFormat::kAnsys, "inp"},
                                                               {10, ModelFormat::kOutput2, "op2"}};
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ModelFile in(c.format, dir.Write(c.format == ModelFormat::kAnsys    ? "m.cdb"
                                     : c.format == ModelFormat::kAbaqus ? "m.inp"
                                                                        : "m.bdf",
                                     c.text));
    ASSERT_EQ(in.code, 0);
    vis_Connect* a = in.Connect();
    ASSERT_EQ(RtElemIndex(a, c.name[0] == 'l' ? 11 : 1), 1);
    // The model as read gives what the case says.
    const RtGets given = RtGetsOf(in.model, a, 1);
    EXPECT_EQ(given.iso && given.modulus > 0 ? given.modulus : 0.0, c.modulus);
    EXPECT_DOUBLE_EQ(given.density, c.density);
    const double pressure = RtPressureOn(in.model, 1);
    EXPECT_DOUBLE_EQ(std::fabs(pressure), c.pressure);
    // The keyword deck: its own parse holds every value to the model's.
    RtCheckDynaDeck(in.model, dir.File("m.k"));
    if (c.pressure != 0) {
      const kittest::DynaDeck deck = kittest::DynaParse(TempDir::Read(dir.File("m.k")));
      ASSERT_EQ(deck.segments.size(), 1u);
      EXPECT_DOUBLE_EQ(deck.segments[0].scale, pressure);
      EXPECT_EQ(deck.curves.begin()->second, std::vector<double>({1.0, 1.0}));
    }
    for (const auto& [type, format, ext] : writers) {
      SCOPED_TRACE(type);
      if (type == c.unread) continue;
      const std::string out = dir.File(std::string("again.") + ext);
      kittest::ErrorRecorder errors;
      int code = 0;
      if (type == 10) {
        code = kittest::WriteOutput2(in.model, out);
      } else {
        vis_ModelWrite(in.model, type, out.c_str());
        code = vis_ModelError(in.model);
      }
      ASSERT_EQ(code, 0);
      const bool madeUp = RtMadeUp(errors.All());
      if (type == 13) EXPECT_EQ(RtAbaqusUnsectioned(TempDir::Read(out)), std::make_pair(0, 0));
      ModelFile back(format, out);
      ASSERT_EQ(back.code, 0) << TempDir::Read(out);
      vis_Connect* b = back.Connect();
      const int eb = RtElemIndex(b, c.name[0] == 'l' ? 11 : 1);
      ASSERT_GT(eb, 0);
      std::string faults;
      RtCompareGets(in.model, a, 1, back.model, b, eb, madeUp, type != 13,
                    [&](const std::string& what) { faults += what + "; "; });
      EXPECT_EQ(faults, "") << TempDir::Read(out);
      const RtGets y = RtGetsOf(back.model, b, eb);
      // A modulus made up is said to be, and one the model gives is never made up.
      EXPECT_EQ(madeUp, c.modulus == 0) << TempDir::Read(out);
      EXPECT_GT(y.modulus, 0);
      // (The kit's OUTPUT2 reader reads no face pressures back.)
      if (c.pressure != 0 && type != 10)
        EXPECT_NEAR(RtPressureOn(back.model, eb), pressure, 1e-9 * c.pressure);
    }
  }
}

}  // namespace

namespace {

// A line of an axisymmetric shell (and a quadrilateral beside it) written as a NASTRAN deck,
// which has no card for a shell line: the quadrilateral is written, the line left out with a
// word naming it, and the deck holds together.
TEST(FwtReadBack, NastranDeckSaysItLeavesOutShellLines)
{
  TempDir dir;
  const std::string deck = dir.Write("sax.inp",
                                     "*Node\n1, 0., 0.\n2, 1., 0.\n3, 1., 1.\n4, 0., 1.\n"
                                     "*Element, type=SAX1, elset=S\n7, 1, 2\n"
                                     "*Element, type=CAX4, elset=Q\n8, 1, 2, 3, 4\n"
                                     "*Shell Section, elset=S, material=M\n0.1\n"
                                     "*Solid Section, elset=Q, material=M\n"
                                     "*Material, name=M\n*Elastic\n2.1e5, 0.3\n");
  ModelFile in(ModelFormat::kAbaqus, deck);
  ASSERT_EQ(in.code, 0);
  const int e = RtElemIndex(in.Connect(), 7);
  ASSERT_GT(e, 0);
  ASSERT_EQ(RtElemAssoc(in.Connect(), 0, e), 2);  // a shell line
  const std::string out = dir.File("sax.bdf");
  kittest::ErrorRecorder errors;
  vis_ModelWrite(in.model, 18, out.c_str());
  ASSERT_EQ(vis_ModelError(in.model), 0);
  bool said = false;
  for (const kittest::Report& r : errors.All())
    said = said || (r.name == "vis_NASFwtWriteModel" && r.code == 0 &&
                    r.message ==
                        "1 element(s) left out, of a kind the deck has no card for: "
                        "first id= 7");
  EXPECT_TRUE(said);
  const std::string text = TempDir::Read(out);
  EXPECT_EQ(kittest::NasCrossRefFaults(text), "");
  ModelFile back(ModelFormat::kNastran, out);
  ASSERT_EQ(back.code, 0);
  EXPECT_GT(RtElemIndex(back.Connect(), 8), 0);
  EXPECT_EQ(RtElemIndex(back.Connect(), 7), 0);
}

}  // namespace

namespace {

// A plane-stress mesh in the plane y = 0 (a quadrilateral and a triangle) or in a plane
// z = const written as a two-dimensional Fluent case: the plane's own two coordinates, and
// a word naming the plane, since read back the mesh lies in the plane z = 0.
TEST(FwtReadBack, FluentCaseOfAPlaneMeshNamesThePlane)
{
  TempDir dir;
  struct Case {
    const char* nodes;
    const char* notice;
    std::vector<std::vector<double>> back;  // the nodes read back, sorted
  };
  const Case cases[] = {
      {"1, 0., 0., 0.\n2, 1., 0., 0.\n3, 1., 0., 1.\n4, 0., 0., 1.\n5, 2., 0., 0.\n",
       "Two-dimensional cells in the plane y = 0: written by their x and z as the case's x and y",
       {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}}},
      {"1, 0., 0., 3.\n2, 1., 0., 3.\n3, 1., 1., 3.\n4, 0., 1., 3.\n5, 2., 0., 3.\n",
       "Two-dimensional cells in the plane z = 3: written by their x and y, the case holding no z",
       {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.notice);
    const std::string deck = dir.Write("plane.inp", std::string("*Node\n") + t.nodes +
                                                        "*Element, type=CPS4, elset=Q\n"
                                                        "1, 1, 2, 3, 4\n"
                                                        "*Element, type=CPS3, elset=T\n"
                                                        "2, 2, 5, 3\n"
                                                        "*Solid Section, elset=Q, material=M\n"
                                                        "*Solid Section, elset=T, material=M\n"
                                                        "*Material, name=M\n*Elastic\n1., 0.3\n");
    ModelFile in(ModelFormat::kAbaqus, deck);
    ASSERT_EQ(in.code, 0);
    const std::string out = dir.File("plane.cas");
    kittest::ErrorRecorder errors;
    vis_ModelWrite(in.model, 21, out.c_str());
    ASSERT_EQ(vis_ModelError(in.model), 0);
    bool said = false;
    for (const kittest::Report& r : errors.All())
      said = said || (r.name == "vis_FLUENTLwtInit" && r.code == 0 && r.message == t.notice);
    EXPECT_TRUE(said);
    ModelFile back(ModelFormat::kFluent, out);
    ASSERT_EQ(back.code, 0);
    EXPECT_EQ(kittest::SortedPositions(back.Connect()), t.back);
  }
}

}  // namespace

namespace {

// A real model and three displacement states written as OUTPUT2 in a child process under
// a file-size limit; the reports of the write and the code of the close, through out.
struct RtStateWrite {
  std::vector<kittest::Report> reports;
  int closed = -1;
};

RtStateWrite RtWriteStatesLimited(vis_Model* model, const std::string& out, rlim_t limit)
{
  int pipefd[2];
  RtStateWrite r;
  if (pipe(pipefd) != 0) return r;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(pipefd[0]);
    std::string text;
    {
      kittest::ErrorRecorder errors;
      kittest::FileSizeLimit size(limit);
      vdm_NASLib* lib = vdm_NASLibBegin();
      vdm_NASLibSetStatus(lib, 2);
      vdm_NASLibOpen(lib, 0, out.c_str(), 10);
      vdm_NASLibWriteModel(lib, model);
      void* gf = nullptr;
      vis_ModelGetObject(model, 2070, &gf);
      vis_Connect* c = nullptr;
      vis_ModelGetObject(model, 2080, reinterpret_cast<void**>(&c));
      int nn = 0;
      vis_ConnectNumber(c, 1, &nn);
      for (int s = 1; s <= 3; ++s) {
        vis_State* st = vis_StateBegin();
        vis_StateSetObject(st, 2070, gf);
        vis_StateDef(st, nn, SYS_NODE, 0, 1);
        for (int n = 1; n <= nn; ++n) {
          const float v[3] = {float(n), float(s), 0.5f};
          vis_StateSetData(st, n, v);
        }
        vis_RProp* rp = vis_RPropBegin();
        vis_RPropDef(rp, SYS_NODE, 0);
        const std::string name = "D.N:" + std::to_string(s);
        vis_RPropSetDatasetName(rp, name.c_str());
        vis_RPropSetIds(rp, s, 0, 0);
        vdm_NASLibWriteState(lib, rp, st);
        vis_RPropEnd(rp);
        vis_StateEnd(st);
      }
      vdm_NASLibClose(lib);
      const int closed = vdm_NASLibError(lib);
      vdm_NASLibEnd(lib);
      text = std::to_string(closed) + "\n";
      for (const kittest::Report& rep : errors.All())
        text += rep.name + "\t" + std::to_string(rep.code) + "\t" + rep.message + "\n";
    }
    const ssize_t wrote = write(pipefd[1], text.data(), text.size());
    _exit(wrote == ssize_t(text.size()) ? 0 : 1);
  }
  close(pipefd[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(pipefd[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
  close(pipefd[0]);
  int status = 0;
  waitpid(child, &status, 0);
  std::vector<std::string> lines = kittest::Lines(text);
  if (lines.empty()) return r;
  r.closed = std::atoi(lines[0].c_str());
  for (size_t k = 1; k < lines.size(); ++k) {
    const size_t a = lines[k].find('\t'), b = lines[k].find('\t', a + 1);
    if (a == std::string::npos || b == std::string::npos) continue;
    r.reports.push_back(
        {lines[k].substr(0, a), std::atoi(lines[k].c_str() + a + 1), lines[k].substr(b + 1)});
  }
  return r;
}

// States written to OUTPUT2 on a disk that does not take their scratch file: each state's
// failure names the file written and the cause, and nothing of the scratch file's own
// steps; with room for the scratch file but not for its last words, nothing fails and the
// file holds every state; the model is whole either way.
TEST(FwtReadBack, FailedOutput2StateWritesNameTheTargetAndTheCause)
{
  const std::string src = RtRealFile("nastran_op2/static_elements.op2");
  if (!std::filesystem::exists(src)) GTEST_SKIP() << src;
  ModelFile in(ModelFormat::kOutput2, src);
  ASSERT_EQ(in.code, 0);
  TempDir dir;
  const std::string out = dir.File("states.op2");
  {
    const RtStateWrite w = RtWriteStatesLimited(in.model, out, 16384);
    std::vector<kittest::Report> failures;
    for (const kittest::Report& r : w.reports)
      if (r.code != 0) failures.push_back(r);
    const kittest::Report expected{"vdm_NASLibWriteState", SYS_ERROR_FILE,
                                   "path= " + out +
                                       ": the results could not be staged in a scratch file "
                                       "beside it (File too large)"};
    EXPECT_EQ(failures, std::vector<kittest::Report>(3, expected));
  }
  std::filesystem::remove(out);
  const RtStateWrite w = RtWriteStatesLimited(in.model, out, 102400);
  EXPECT_EQ(w.closed, 0);
  for (const kittest::Report& r : w.reports) EXPECT_EQ(r.code, 0) << r.name << ": " << r.message;
  ModelFile back(ModelFormat::kOutput2, out);
  ASSERT_EQ(back.code, 0);
  vdm_Library* library = nullptr;
  vdm_DataFunGetLibrary(back.df, &library);
  int n = 0, found = 0;
  vdm_LibraryGetNumDatasets(library, &n);
  std::vector<int> indices(size_t(std::max(n, 1)));
  vdm_LibrarySearchDataset(library, "D.N:*", n, indices.data(), &found);
  EXPECT_EQ(found, 3);
}

}  // namespace

namespace {

// The scalar elements of a model joining grid points, as (kind, coefficient), sorted: what a
// chain of decks must keep.
std::vector<std::pair<std::string, double>> RtScalarsOf(vis_Model* model, vis_Connect* c)
{
  std::vector<std::pair<std::string, double>> out;
  int n = 0;
  vis_ConnectNumber(c, 4, &n);
  for (int e = 1; e <= n; ++e) {
    if (RtElemAssoc(c, 0, e) != 9) continue;
    int size = 0, count = 0;
    vis_ConnectElemNodeSize(c, e, &size);
    std::vector<int> nodes(size_t(std::max(size, 1)) + 8, 0);
    vis_ConnectElemNode(c, e, &count, nodes.data());
    bool grids = count > 0;
    for (int k = 0; k < count; ++k) {
      int kind = 0;
      vis_ConnectNodeAssoc(c, 0, 1, &nodes[size_t(k)], &kind);
      grids = grids && kind == 1;
    }
    if (grids) out.push_back(RtScalarKind(model, c, e));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Springs, dampers and heat-transfer faces keep their kind through the decks: an Abaqus
// spring of degrees of freedom and stiffness is a CELAS1 on a PELAS of that stiffness in the
// NASTRAN deck (not left out as a damper), one of no behaviour left out as a spring of no
// degrees of freedom; the springs, scalar dampers and viscous dampers of
// a real deck come back as such, of their coefficients, from NASTRAN through Abaqus
// (springs, dashpots of their coefficients) to NASTRAN; and a brick's four-grid face read
// from an ANSYS input file is a face on its four grids in the NASTRAN deck (not an edge of
// revolution on two) and a surface element of a surface section in the Abaqus deck.
TEST(FwtReadBack, SpringsDampersAndHeatFacesKeepTheirKind)
{
  TempDir dir;
  {
    SCOPED_TRACE("spring deck");
    ModelFile in(ModelFormat::kAbaqus, dir.Write("spring.inp",
                                                 "*Node\n1, 0., 0., 0.\n2, 1., 0., 0.\n"
                                                 "*Element, type=SPRING2, elset=SPR\n1, 1, 2\n"
                                                 "*Spring, elset=SPR\n1, 1\n100.,\n"
                                                 "*Element, type=SPRING2, elset=BARE\n"
                                                 "2, 1, 2\n"));
    ASSERT_EQ(in.code, 0);
    const std::string out = dir.File("spring.bdf");
    kittest::ErrorRecorder errors;
    vis_ModelWrite(in.model, 18, out.c_str());
    ASSERT_EQ(vis_ModelError(in.model), 0);
    // The spring of no *SPRING names no degree of freedom: left out, counted as what it is.
    std::vector<std::string> leftOut;
    for (const kittest::Report& r : errors.All())
      if (r.message.find("left out") != std::string::npos) leftOut.push_back(r.message);
    EXPECT_EQ(leftOut, std::vector<std::string>{"1 element(s) left out, springs and dampers of no "
                                                "degrees of freedom (read with no behaviour): "
                                                "first id= 2"});
    const std::string text = TempDir::Read(out);
    EXPECT_NE(text.find("CELAS1         1"), std::string::npos) << text;
    EXPECT_EQ(text.find("CELAS1         2"), std::string::npos) << text;
    EXPECT_EQ(kittest::NasCrossRefFaults(text), "");
    ModelFile back(ModelFormat::kNastran, out);
    ASSERT_EQ(back.code, 0);
    EXPECT_DOUBLE_EQ(RtSpringStiffness(back.model, back.Connect(), 1), 100.0);
  }
  const std::string real = RtRealFile("nastran_bdf/static_elements.bdf");
  if (std::filesystem::exists(real)) {
    SCOPED_TRACE("NASTRAN, Abaqus, NASTRAN");
    ModelFile in(ModelFormat::kNastran, real);
    ASSERT_EQ(in.code, 0);
    const auto given = RtScalarsOf(in.model, in.Connect());
    ASSERT_EQ(std::count_if(given.begin(), given.end(),
                            [](const auto& k) { return k.first == "spring"; }),
              5);
    ASSERT_EQ(std::count_if(given.begin(), given.end(),
                            [](const auto& k) { return k.first == "damper"; }),
              7);
    const std::string abaqus = dir.File("chain.inp"), again = dir.File("chain.bdf");
    vis_ModelWrite(in.model, 13, abaqus.c_str());
    ASSERT_EQ(vis_ModelError(in.model), 0);
    EXPECT_EQ(RtAbaqusUnsectioned(TempDir::Read(abaqus)), std::make_pair(0, 0));
    ModelFile middle(ModelFormat::kAbaqus, abaqus);
    ASSERT_EQ(middle.code, 0);
    EXPECT_EQ(RtScalarsOf(middle.model, middle.Connect()), given);
    vis_ModelWrite(middle.model, 18, again.c_str());
    ASSERT_EQ(vis_ModelError(middle.model), 0);
    ModelFile back(ModelFormat::kNastran, again);
    ASSERT_EQ(back.code, 0);
    EXPECT_EQ(RtScalarsOf(back.model, back.Connect()), given);
  }
  {
    SCOPED_TRACE("brick and face");
    ModelFile in(ModelFormat::kAnsys,
                 dir.Write("face.cdb",
                           "/PREP7\nET,1,SOLID185\nET,2,SURF154\n"
                           "N,1,0.,0.,0.\nN,2,1.,0.,0.\nN,3,1.,1.,0.\nN,4,0.,1.,0.\n"
                           "N,5,0.,0.,1.\nN,6,1.,0.,1.\nN,7,1.,1.,1.\nN,8,0.,1.,1.\n"
                           "MP,EX,1,2.E11\nTYPE,1\nMAT,1\nEN,1,1,2,3,4,5,6,7,8\n"
                           "TYPE,2\nEN,2,4,3,2,1\nFINISH\n"));
    ASSERT_EQ(in.code, 0);
    const int face = RtElemIndex(in.Connect(), 2);
    ASSERT_GT(face, 0);
    ASSERT_EQ(RtElemAssoc(in.Connect(), 0, face), 14);
    const std::string nastran = dir.File("face.bdf"), abaqus = dir.File("face.inp");
    vis_ModelWrite(in.model, 18, nastran.c_str());
    ASSERT_EQ(vis_ModelError(in.model), 0);
    const std::string text = TempDir::Read(nastran);
    EXPECT_NE(text.find("CHBDYG         2           AREA4\n"
                        "               4       3       2       1\n"),
              std::string::npos)
        << text;
    ModelFile back(ModelFormat::kNastran, nastran);
    ASSERT_EQ(back.code, 0);
    const int eb = RtElemIndex(back.Connect(), 2);
    ASSERT_GT(eb, 0);
    EXPECT_EQ(RtGridSet(back.Connect(), eb, RtWrittenIds(back.Connect(), 1)),
              (std::set<int>{1, 2, 3, 4}));
    vis_ModelWrite(in.model, 13, abaqus.c_str());
    ASSERT_EQ(vis_ModelError(in.model), 0);
    const std::string deck = TempDir::Read(abaqus);
    EXPECT_NE(deck.find("*SURFACE SECTION"), std::string::npos) << deck;
    EXPECT_EQ(RtAbaqusUnsectioned(deck), std::make_pair(0, 0)) << deck;
  }
}

// The CHBDYG cards (each with its grid line) and CONV cards of a NASTRAN deck, in order.
std::vector<std::string> RtHeatFaceCards(const std::string& text)
{
  std::vector<std::string> cards;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("CHBDYG", 0) == 0) {
      std::string grids;
      std::getline(in, grids);
      cards.push_back(line + "|" + grids);
    } else if (line.rfind("CONV", 0) == 0) {
      cards.push_back(line);
    }
  }
  return cards;
}

// A brick's six heat faces with convection read from an OUTPUT2 file are written to the
// NASTRAN deck as the bulk-data file of the same model writes them: each face on its four
// grids with a CONV naming the face, its convection property and its ambient point. A
// convection entry whose property the file lacks is left out, counted, not given one.
TEST(FwtReadBack, HeatFacesReadFromOutput2KeepTheirConvection)
{
  const std::string op2 = RtRealFile("nastran_op2/time_thermal_elements.op2");
  const std::string bdf = RtRealFile("nastran_bdf/time_thermal_elements.bdf");
  if (!std::filesystem::exists(op2) || !std::filesystem::exists(bdf))
    GTEST_SKIP() << "no real data";
  TempDir dir;
  auto deckOf = [&](ModelFormat format, const std::string& path, const std::string& name,
                    std::vector<std::string>* warnings) {
    kittest::ErrorRecorder errors;
    ModelFile in(format, path);
    EXPECT_EQ(in.code, 0);
    if (in.code != 0) return std::vector<std::string>{};
    const std::string out = dir.File(name);
    vis_ModelWrite(in.model, 18, out.c_str());
    EXPECT_EQ(vis_ModelError(in.model), 0);
    for (const kittest::Report& r : errors.All())
      if (warnings && r.message.find("convection") != std::string::npos)
        warnings->push_back(r.message);
    return RtHeatFaceCards(TempDir::Read(out));
  };
  const std::vector<std::string> bulk = deckOf(ModelFormat::kNastran, bdf, "bulk.bdf", nullptr);
  std::vector<std::string> warnings;
  const std::vector<std::string> fromOp2 = deckOf(ModelFormat::kOutput2, op2, "op2.bdf", &warnings);
  EXPECT_EQ(warnings, std::vector<std::string>{});
  ASSERT_EQ(bulk.size(), 12u);
  for (size_t k = 0; k < 6; ++k) {
    char conv[80];
    std::snprintf(conv, sizeof conv, "CONV    %8d      35                      99",
                  int(10 * (k + 1)));
    EXPECT_NE(bulk[2 * k].find("AREA4"), std::string::npos) << bulk[2 * k];
    EXPECT_EQ(bulk[2 * k + 1], conv);
  }
  EXPECT_EQ(fromOp2, bulk);

  // The first convection entry names a property the file does not define.
  std::string bytes = TempDir::Read(op2);
  const int32_t key[4] = {12701, 127, 408, 10};
  const size_t at = bytes.find(std::string(reinterpret_cast<const char*>(key), sizeof key));
  ASSERT_NE(at, std::string::npos);
  const int32_t unknown = 77;
  std::memcpy(&bytes[at + sizeof key], &unknown, 4);
  warnings.clear();
  const std::vector<std::string> lacking =
      deckOf(ModelFormat::kOutput2, dir.Write("lacking.op2", bytes), "lacking.bdf", &warnings);
  EXPECT_EQ(warnings, std::vector<std::string>{
                          "1 convection entry(ies) name a heat face or convection property the "
                          "file does not define and are left out, the first for element 10"});
  std::vector<std::string> expected = bulk;
  expected.erase(expected.begin() + 1);
  EXPECT_EQ(lacking, expected);
}

}  // namespace

namespace {

// The model written at path by the writer of a model write type, the OUTPUT2 export (10) and
// the ANSYS result writer (16) among them; the write's code.
int RtWriteModel(vis_Model* model, int type, const std::string& path)
{
  if (type == 10) return kittest::WriteOutput2(model, path);
  if (type == 16) return kittest::WriteAnsysResult(model, path);
  vis_ModelWrite(model, type, path.c_str());
  return vis_ModelError(model);
}

// The Abaqus type name an element was read under, without its blanks.
std::string RtTypeName(vis_Connect* c, int id)
{
  return RtCardName(c, RtElemIndex(c, id));
}

// Hybrid elements (plane strain, axisymmetric, a brick; beside them a plane-stress element,
// which has no hybrid form) written by every writer of element formulations: the Abaqus deck
// keeps each hybrid type, the ANSYS deck and result file write it as the mixed form of its
// type (key option 6), and the NASTRAN deck, the OUTPUT2 export and the keyword deck, which
// have no hybrid form, write the displacement formulation and count every element so
// changed.
TEST(FwtReadBack, HybridElementsKeepTheirFormulationOrAreCounted)
{
  TempDir dir;
  ModelFile in(ModelFormat::kAbaqus,
               dir.Write("hybrid.inp",
                         "*Node\n1, 0., 0., 0.\n2, 1., 0., 0.\n3, 1., 1., 0.\n4, 0., 1., 0.\n"
                         "5, 0., 0., 1.\n6, 1., 0., 1.\n7, 1., 1., 1.\n8, 0., 1., 1.\n"
                         "*Element, type=CPE4H, elset=STRAIN\n1, 1, 2, 3, 4\n"
                         "*Element, type=CPS4, elset=STRESS\n2, 1, 2, 3, 4\n"
                         "*Element, type=C3D8H, elset=BRICK\n3, 1, 2, 3, 4, 5, 6, 7, 8\n"
                         "*Element, type=CAX4H, elset=AXI\n4, 1, 2, 3, 4\n"
                         "*Solid Section, elset=STRAIN, material=M\n0.1,\n"
                         "*Solid Section, elset=STRESS, material=M\n0.1,\n"
                         "*Solid Section, elset=BRICK, material=M\n"
                         "*Solid Section, elset=AXI, material=M\n"
                         "*Material, name=M\n*Elastic\n2e5, 0.49\n"));
  ASSERT_EQ(in.code, 0);
  const char* const kNotice =
      "3 element(s) of a hybrid formulation written in the displacement formulation, the file "
      "having no hybrid form: first id= 1";
  const struct {
    int type;
    const char* ext;
    bool counted;  // the file has no hybrid form
  } writers[] = {{13, "inp", false}, {22, "cdb", false}, {16, "rst", false},
                 {18, "bdf", true},  {10, "op2", true},  {25, "k", true}};
  for (const auto& w : writers) {
    SCOPED_TRACE(w.type);
    const std::string out = dir.File(std::string("hybrid.") + w.ext);
    kittest::ErrorRecorder errors;
    ASSERT_EQ(RtWriteModel(in.model, w.type, out), 0);
    std::vector<std::string> said;
    for (const kittest::Report& r : errors.All())
      if (r.code == 0 && r.message.find("hybrid") != std::string::npos) said.push_back(r.message);
    EXPECT_EQ(said, w.counted ? std::vector<std::string>{kNotice} : std::vector<std::string>{});
    errors.Clear();
    const std::string text = TempDir::Read(out);
    if (w.type == 13) {
      ModelFile back(ModelFormat::kAbaqus, out);
      ASSERT_EQ(back.code, 0) << text;
      EXPECT_EQ(RtTypeName(back.Connect(), 1), "CPE4H") << text;
      EXPECT_EQ(RtTypeName(back.Connect(), 2), "CPS4") << text;
      EXPECT_EQ(RtTypeName(back.Connect(), 3), "C3D8H") << text;
      EXPECT_EQ(RtTypeName(back.Connect(), 4), "CAX4H") << text;
    }
    if (w.type == 22) {
      // Plane strain and axisymmetric in types of their own, each of the mixed form; the
      // plane-stress type (of its thickness in a real constant) without it.
      std::vector<std::string> types;
      for (const std::string& line : kittest::Lines(text))
        if (line.rfind("ET,", 0) == 0) types.push_back(line.substr(line.find(',', 3) + 1));
      std::sort(types.begin(), types.end());
      EXPECT_EQ(types, (std::vector<std::string>{"PLANE182,0,0,1,0,0,1", "PLANE182,0,0,2,0,0,1",
                                                 "PLANE182,0,0,3", "SOLID185,0,0,0,0,0,1"}))
          << text;
      ModelFile back(ModelFormat::kAnsys, out);
      ASSERT_EQ(back.code, 0) << text;
    }
    if (w.type == 16) {
      ModelFile back(ModelFormat::kAnsysResult, out);
      ASSERT_EQ(back.code, 0);
      int n = 0;
      vis_ConnectNumber(back.Connect(), 4, &n);
      EXPECT_EQ(n, 4);
    }
  }
}

}  // namespace

namespace {

// Elements of one node (a spring and a dashpot to ground, a point mass) beside a two-node
// spring and a brick, written by every model writer: each written file is taken by its own
// format's reader (the keyword deck, which the kit has no reader of, by its own parse), and
// every element is read back or counted as left out; the ANSYS deck, whose spring type joins
// two nodes, leaves the grounded ones out, saying so, rather than write a spring its reader
// refuses for the missing node.
TEST(FwtReadBack, ElementsOfOneNodeAreWrittenInAFormTheReaderTakes)
{
  TempDir dir;
  ModelFile in(ModelFormat::kAbaqus,
               dir.Write("grounded.inp",
                         "*Node\n1, 0., 0., 0.\n2, 1., 0., 0.\n3, 1., 1., 0.\n4, 0., 1., 0.\n"
                         "5, 0., 0., 1.\n6, 1., 0., 1.\n7, 1., 1., 1.\n8, 0., 1., 1.\n"
                         "*Element, type=C3D8, elset=BRICK\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
                         "*Element, type=SPRING1, elset=GROUND\n2, 5\n"
                         "*Element, type=DASHPOT1, elset=DAMP\n3, 6\n"
                         "*Element, type=MASS, elset=POINT\n4, 7\n"
                         "*Element, type=SPRING2, elset=PAIR\n5, 7, 8\n"
                         "*Solid Section, elset=BRICK, material=M\n"
                         "*Spring, elset=GROUND\n1\n100.,\n"
                         "*Dashpot, elset=DAMP\n2\n5.,\n"
                         "*Mass, elset=POINT\n2.,\n"
                         "*Spring, elset=PAIR\n1, 1\n50.,\n"
                         "*Material, name=M\n*Elastic\n2e5, 0.3\n"));
  ASSERT_EQ(in.code, 0);
  int given = 0;
  vis_ConnectNumber(in.Connect(), 4, &given);
  ASSERT_EQ(given, 5);
  const struct {
    int type;
    ModelFormat format;
    const char* ext;
    int leftOut;  // the grounded elements its format cannot hold
  } writers[] = {
      {18, ModelFormat::kNastran, "bdf", 0},      {13, ModelFormat::kAbaqus, "inp", 0},
      {22, ModelFormat::kAnsys, "cdb", 2},        {10, ModelFormat::kOutput2, "op2", -1},
      {16, ModelFormat::kAnsysResult, "rst", -1}, {14, ModelFormat::kUniversal, "unv", -1},
      {20, ModelFormat::kPatran, "neu", -1},      {25, ModelFormat::kNastran, "k", -1},
  };
  for (const auto& w : writers) {
    SCOPED_TRACE(w.type);
    const std::string out = dir.File(std::string("grounded.") + w.ext);
    kittest::ErrorRecorder errors;
    ASSERT_EQ(RtWriteModel(in.model, w.type, out), 0);
    const int noticed = RtNoticed(errors.All(), " element(s) left out");
    if (w.leftOut >= 0) EXPECT_EQ(noticed, w.leftOut);
    errors.Clear();
    const std::string text = TempDir::Read(out);
    int back = 0;
    if (w.type == 25) {
      const kittest::DynaDeck deck = kittest::DynaParse(text);
      EXPECT_EQ(deck.Faults(), "") << text;
      back = int(deck.elems.size());
    } else {
      ModelFile again(w.format, out);
      ASSERT_EQ(again.code, 0) << (errors.All().empty() ? "" : errors.All().back().message) << text;
      vis_ConnectNumber(again.Connect(), 4, &back);
    }
    EXPECT_EQ(back + noticed, given) << text;
  }
}

}  // namespace

namespace {

// Quadratic elements lacking some of their midside nodes (a six-node triangle of one blank,
// an eight-node quadrilateral of two, a ten-node tetrahedron of one), written by every model
// writer: the file holds together by its own cross-reference (no element names a grid it
// does not define: an absent midside node is written as the format's blank, never as a
// made-up id), its own reader (the keyword deck's parse) takes it, and every element is read
// back on the model's corners or counted as left out.
TEST(FwtReadBack, ElementsLackingMidsideNodesAreWrittenAsTheFormatTakesThem)
{
  TempDir dir;
  ModelFile in(ModelFormat::kNastran,
               dir.Write("midside.bdf",
                         "BEGIN BULK\n"
                         "GRID,1,,0.,0.,0.\nGRID,2,,2.,0.,0.\nGRID,3,,2.,2.,0.\n"
                         "GRID,4,,0.,2.,0.\nGRID,5,,1.,0.,0.\nGRID,6,,2.,1.,0.\n"
                         "GRID,10,,1.,-2.,0.\nGRID,11,,1.5,-1.,0.\n"
                         "GRID,20,,0.,0.,2.\nGRID,21,,1.,1.,0.\nGRID,22,,0.,1.,0.\n"
                         "GRID,23,,1.,0.,1.\nGRID,24,,0.,1.,1.\n"
                         "CQUAD8,1,7,1,2,3,4,5,6\n"
                         "CTRIA6,2,7,1,10,2,,11\n"
                         "CTETRA,3,8,1,2,4,20,5,21\n,22,,23,24\n"
                         "PSHELL,7,1,.1,1\nPSOLID,8,1\nMAT1,1,2.1+5,,.3\n"
                         "ENDDATA\n"));
  ASSERT_EQ(in.code, 0);
  vis_Connect* a = in.Connect();
  for (int id : {1, 2, 3}) ASSERT_TRUE(RtElemOf(a, RtElemIndex(a, id)).absent) << id;
  const struct {
    int type;
    ModelFormat format;
    const char* ext;
  } writers[] = {
      {18, ModelFormat::kNastran, "bdf"},     {13, ModelFormat::kAbaqus, "inp"},
      {22, ModelFormat::kAnsys, "cdb"},       {10, ModelFormat::kOutput2, "op2"},
      {16, ModelFormat::kAnsysResult, "rst"}, {14, ModelFormat::kUniversal, "unv"},
      {20, ModelFormat::kPatran, "neu"},      {25, ModelFormat::kNastran, "k"},
  };
  for (const auto& w : writers) {
    SCOPED_TRACE(w.type);
    const std::string out = dir.File(std::string("midside.") + w.ext);
    kittest::ErrorRecorder errors;
    ASSERT_EQ(RtWriteModel(in.model, w.type, out), 0);
    const int noticed = RtNoticed(errors.All(), " element(s) left out");
    errors.Clear();
    const std::string text = w.type == 10 || w.type == 16 ? "" : TempDir::Read(out);
    if (w.type == 18) EXPECT_EQ(kittest::NasCrossRefFaults(text), "") << text;
    if (w.type == 10) EXPECT_EQ(kittest::Op2CrossRefFaults(out), "");
    if (w.type == 13) EXPECT_EQ(kittest::AbaCrossRefFaults(text), "") << text;
    if (w.type == 22) EXPECT_EQ(kittest::AnsCrossRefFaults(text), "") << text;
    if (w.type == 25) {
      const kittest::DynaDeck deck = kittest::DynaParse(text);
      EXPECT_EQ(deck.Faults(), "") << text;
      EXPECT_EQ(int(deck.elems.size()) + noticed, 3) << text;
      continue;
    }
    ModelFile back(w.format, out);
    ASSERT_EQ(back.code, 0) << text;
    vis_Connect* b = back.Connect();
    int n = 0;
    vis_ConnectNumber(b, 4, &n);
    EXPECT_EQ(n + noticed, 3) << text;
    for (int id : {1, 2, 3}) {
      const int eb = RtElemIndex(b, id);
      if (eb == 0) continue;
      EXPECT_TRUE(RtSameCorners(RtElemOf(b, eb).corners, RtElemOf(a, RtElemIndex(a, id)).corners))
          << id << "\n"
          << text;
    }
  }
}

}  // namespace
