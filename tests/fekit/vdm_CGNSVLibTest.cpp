// The CGNS library: its constant tables, the device interface's refusals, the model built
// from files written here with the CGNS library (structured zones, coordinate systems,
// sections of every kind, interfaces, bases), cut copies of them, and the real files.
#include "vdm/vdm_CGNSVLib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <numeric>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <cgns_io.h>

#include "CgnsFixture.h"
#include "CgnsOpened.h"
#include "D3DTestSupport.h"
#include "KitTestSupport.h"
#include "TempDir.h"
#include "vdm/vdm_CGNSVLib_p.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_Library.h"
#include "vis/vis_Connect.h"
#include "vsy/vsy_List.h"
#include "vis/vis_Units.h"
#include "vis/vis_SProp.h"
#include "vis/vis_Shape.h"
#include "vis/vis_EProp.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_LCase.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Error.h"

namespace {

using cgnsfix::CgOpened;
using kittest::ErrorRecorder;
using kittest::TempDir;

std::string CgRealFile(const char* name)
{
  return kittest::RealDataFolder("cgns") + "/" + name;
}

TEST(CGNSVLibTables, RowsAsTheFormatNumbersThem)
{
  // The element rows that the numbering of CGNS 3 moves, and the ones that read per element.
  const std::vector<std::array<int, 7>> rows = {{2, 0, 1, 0, 0, 0, 1},   {4, 1, 3, 0, 0, 1, 3},
                                                {9, 3, 3, 3, 0, 2, 9},   {21, 5, 3, 0, 0, 0, 13},
                                                {13, 5, 3, 3, 3, 1, 14}, {16, 6, 3, 3, 3, 2, 18},
                                                {19, 7, 3, 3, 3, 2, 27}, {20, -2, 0, 0, 0, 0, 0},
                                                {22, 8, 0, 0, 0, 0, 0},  {23, 9, 0, 0, 0, 0, 0}};
  for (const auto& r : rows) {
    const vdm_CGNSVLibElemRow* e = vdm_CGNSVLib_ElemRow(r[0]);
    ASSERT_NE(e, nullptr) << r[0];
    EXPECT_EQ(
        (std::array<int, 7>{e->type, e->shape, e->maxi, e->maxj, e->maxk, e->variant, e->nodes}),
        r);
  }
  EXPECT_EQ(vdm_CGNSVLib_ElemRow(1), nullptr);
  EXPECT_EQ(vdm_CGNSVLib_ElemRow(24), nullptr);
  EXPECT_STREQ(vdm_CGNSVLib_BCRow(20)->name, "BCWall");
  EXPECT_EQ(vdm_CGNSVLib_BCRow(20)->codes[0], 3);
  EXPECT_EQ(vdm_CGNSVLib_BCRow(9)->ncodes, 4);
  EXPECT_STREQ(vdm_CGNSVLib_BCRow(25)->name, "BCTypeUnknown");
  EXPECT_STREQ(vdm_CGNSVLib_PointSetName(6), "ElementRange");
  EXPECT_EQ(vdm_CGNSVLib_PointSetName(1), nullptr);
  // Polygons by type number before 3.0 only; from 3.0 the cubic types are refused.
  int shape, a, b, c, v, n;
  EXPECT_EQ(vdm_CGNSVLib_ElemTypeInfo(26, 2.4f, &shape, &a, &b, &c, &v, &n), 0);
  EXPECT_EQ(shape, 8);
  EXPECT_EQ(n, 4);
  EXPECT_NE(vdm_CGNSVLib_ElemTypeInfo(26, 3.0f, &shape, &a, &b, &c, &v, &n), 0);
  EXPECT_EQ(vdm_CGNSVLib_ElemTypeInfo(23, 3.0f, &shape, &a, &b, &c, &v, &n), 0);
  EXPECT_EQ(shape, 9);
}

TEST(CGNSVLibTables, FieldNamesTakeTheKitQuantitiesByLongName)
{
  const std::vector<std::pair<const char*, const char*>> rows = {
      {"Temperature", "Temperature"},
      {"TemperatureStagnation", "Temperature"},
      {"Entropy", "Entropy"},
      {"Enthalpy", "Enthalpy"},
      {"EnthalpyStagnation", "Enthalpy"},
      {"EnergyStagnation", "Energy"},
      {"EnergyInternal", "Energy"},
      {"SkinFriction", "Wall Shear"},
      {"TurbulentDistance", "Turbulent Distance"},
      {"TurbulentEnergyKinetic", "Turbulent Kinetic Energy"},
      {"ReynoldsStress", "Stress"},
      {"TurbulentDissipationRate", "Turbulent Energy Dissipation"},
      {"ViscosityEddy", "Eddy Viscosity"},
      {"Prandtl", "Prandtl Number"},
      {"Pressure", "Pressure"},
      {"CoefPressure", "Pressure Coefficient"},
      {"PressureStagnation", "Pressure"},
      {"EnergyStagnationDensity", "Energy Density"},
      {"PressureDynamic", "Pressure"},
      {"Density", "Density"},
      {"Velocity", "Velocity"},
      {"Momentum", "Momentum"},
      {"Vorticity", "Vorticity"},
      {"EnergyKinetic", "Kinetic Energy"},
      {"SpecificHeatVolume", "Specific Heat"},
      {"Mach", "Mach Number"},
      {"StreamFunction", "Stream Function"},
      {"Total_Pressure", "Pressure"},
      {"Total_Temperature", "Temperature"},
      {"Turbulence_Kinetic_Energy", "Turbulent Kinetic Energy"},
      {"Turbulence_Eddy_Dissipation", "Turbulent Energy Dissipation"},
      {"Eddy_Viscosity", "Eddy Viscosity"},
      {"Mach_Number", "Mach Number"},
      {"VEL", "Velocity"},
      {"PRES", "Pressure"},
      {"YPLS", "Y Plus"}};
  ASSERT_EQ(rows.size(), std::size(vdm_CGNSVLibFieldTable));
  for (size_t i = 0; i < rows.size(); ++i) {
    const vdm_CGNSVLibFieldRow& r = vdm_CGNSVLibFieldTable[i];
    EXPECT_STREQ(r.name, rows[i].first);
    char longName[256] = {0};
    vdm_DatasetRootDescription(r.quantity, longName);
    EXPECT_STREQ(longName, rows[i].second) << r.name;
    EXPECT_EQ(vdm_CGNSVLib_FieldRow(r.name), &r);
  }
  EXPECT_EQ(vdm_CGNSVLib_FieldRow("MyField"), nullptr);
  // The qualifiers and alias marks the writer and the reader rely on.
  const std::vector<std::tuple<const char*, int, int>> marks = {{"PressureStagnation", 40, 0},
                                                                {"PressureDynamic", 84, 0},
                                                                {"EnergyInternal", 81, 0},
                                                                {"ReynoldsStress", 39, 0},
                                                                {"Total_Pressure", 29, 1},
                                                                {"Mach_Number", 0, 1},
                                                                {"Pressure", 0, 0}};
  for (const auto& [name, qual, alias] : marks) {
    const vdm_CGNSVLibFieldRow* r = vdm_CGNSVLib_FieldRow(name);
    ASSERT_NE(r, nullptr) << name;
    EXPECT_EQ(r->qualifiers[0], qual) << name;
    EXPECT_EQ(r->qualifiers[1], 0) << name;
    EXPECT_EQ(r->alias, alias) << name;
  }
  char longName[256] = {0};
  vdm_DatasetRootDescription(28, longName);
  EXPECT_STREQ(longName, "Unknown");
}

TEST(CGNSVLibTables, SuffixesCutTheNameWhereTheyAreFound)
{
  const std::vector<std::tuple<const char*, const char*, int>> cases = {
      {"Pressure_TOT", "Pressure", 29},   {"Pressure_STAG", "Pressure", 40},
      {"Energy_INTERNAL", "Energy", 81},  {"Pressure_DYNAMIC", "Pressure", 84},
      {"Stress_REYNOLDS", "Stress", 39},  {"Pressure_TOTX", "Pressure", 29},
      {"Temp_STAG_TOT", "Temp_STAG", 29}, {"Pressure", "Pressure", 0},
      {"Pressure_TOTAL", "Pressure", 29}};
  for (const auto& [in, out, qual] : cases) {
    char name[64];
    std::snprintf(name, sizeof name, "%s", in);
    const vdm_CGNSVLibSuffixRow* r = vdm_CGNSVLib_CutSuffix(name);
    EXPECT_STREQ(name, out) << in;
    EXPECT_EQ(r ? r->qualifier : 0, qual) << in;
  }
}

TEST(CGNSVLibTables, ComponentSuffixesGatherVectorsAndTensors)
{
  struct Case {
    std::vector<const char*> fields;  // one solution's fields
    const char* field;                // the field split
    const char* base;
    int system, count, slot, length;
  };
  const std::vector<Case> cases = {
      // Cartesian vector and tensor.
      {{"VelocityX", "VelocityY", "VelocityZ"}, "VelocityX", "Velocity", 1, 3, 0, 1},
      {{"VelocityX", "VelocityY", "VelocityZ"}, "VelocityY", "Velocity", 1, 3, 1, 1},
      {{"VelocityX", "VelocityY", "VelocityZ"}, "VelocityZ", "Velocity", 1, 3, 2, 1},
      {{"StressXX", "StressXY", "StressYZ"}, "StressXX", "Stress", 1, 6, 0, 2},
      {{"StressXX", "StressXY", "StressYZ"}, "StressXY", "Stress", 1, 6, 3, 2},
      {{"StressYY", "StressZY"}, "StressZY", "Stress", 1, 6, 4, 2},
      {{"StressZZ", "StressZX"}, "StressZX", "Stress", 1, 6, 5, 2},
      {{"StressZZ", "StressXZ"}, "StressZZ", "Stress", 1, 6, 2, 2},
      // Cylindrical about z.
      {{"VelocityR", "VelocityTheta", "VelocityZ"}, "VelocityR", "Velocity", 3, 3, 0, 1},
      {{"VelocityR", "VelocityTheta", "VelocityZ"}, "VelocityTheta", "Velocity", 3, 3, 1, 5},
      {{"VelocityR", "VelocityTheta", "VelocityZ"}, "VelocityZ", "Velocity", 3, 3, 2, 1},
      {{"StressRR", "StressRTheta", "StressThetaTheta"}, "StressRTheta", "Stress", 3, 6, 3, 6},
      {{"StressRR", "StressThetaR", "StressZZ"}, "StressThetaR", "Stress", 3, 6, 3, 6},
      {{"StressRR", "StressThetaZ"}, "StressThetaZ", "Stress", 3, 6, 4, 6},
      {{"StressRR", "StressRZ"}, "StressRZ", "Stress", 3, 6, 5, 2},
      // Cylindrical about x: X takes the axial slot.
      {{"VelocityX", "VelocityR", "VelocityTheta"}, "VelocityX", "Velocity", 4, 3, 2, 1},
      {{"VelocityX", "VelocityR", "VelocityTheta"}, "VelocityR", "Velocity", 4, 3, 0, 1},
      {{"VelocityX", "VelocityR", "VelocityTheta"}, "VelocityTheta", "Velocity", 4, 3, 1, 5},
      {{"StressXX", "StressRR", "StressXTheta"}, "StressXX", "Stress", 4, 6, 2, 2},
      {{"StressXX", "StressRR", "StressXR"}, "StressXR", "Stress", 4, 6, 5, 2},
      // Spherical.
      {{"VelocityR", "VelocityTheta", "VelocityPhi"}, "VelocityPhi", "Velocity", 2, 3, 2, 3},
      {{"VelocityR", "VelocityTheta", "VelocityPhi"}, "VelocityR", "Velocity", 2, 3, 0, 1},
      {{"StressRR", "StressPhiPhi", "StressThetaPhi"}, "StressPhiPhi", "Stress", 2, 6, 2, 6},
      {{"StressRR", "StressPhiPhi", "StressThetaPhi"}, "StressThetaPhi", "Stress", 2, 6, 4, 8},
      {{"StressRR", "StressThetaTheta", "StressRPhi"}, "StressRPhi", "Stress", 2, 6, 5, 4},
      // A radial component in a mix that forms no curved system goes to slot 0.
      {{"VelocityR"}, "VelocityR", "Velocity", 1, 3, 0, 1},
      {{"VelocityX", "VelocityY", "VelocityR"}, "VelocityR", "Velocity", 1, 3, 0, 1},
      {{"StressXY", "StressRTheta"}, "StressRTheta", "Stress", 1, 6, 0, 6},
      // Short names keep Theta and Phi; no component, or an unlisted mix, is a scalar.
      {{"Theta"}, "Theta", "Theta", 1, 1, 0, 0},
      {{"Phi"}, "Phi", "Phi", 1, 1, 0, 0},
      {{"Pressure"}, "Pressure", "Pressure", 1, 1, 0, 0},
      {{"StressXYZ"}, "StressXYZ", "Stress", 1, 1, 0, 3},
      {{"XY"}, "XY", "", 1, 6, 3, 2},
  };
  for (const Case& c : cases) {
    std::map<std::string, int> dict;
    for (const char* f : c.fields) vdm_CGNSVLib_NoteComponents(dict, f);
    char name[64];
    std::snprintf(name, sizeof name, "%s", c.field);
    int system = -1, count = -1, slot = -1, length = -1;
    vdm_CGNSVLib_SplitComponent(name, dict, &system, &count, &slot, &length);
    EXPECT_STREQ(name, c.base) << c.field;
    EXPECT_EQ((std::array<int, 4>{system, count, slot, length}),
              (std::array<int, 4>{c.system, c.count, c.slot, c.length}))
        << c.field;
  }
  // Names without components make no entry; the bits of one base name are or-ed.
  std::map<std::string, int> dict;
  for (const char* f : {"Pressure", "Density", "VelocityX", "VelocityTheta", "VelocityR"})
    vdm_CGNSVLib_NoteComponents(dict, f);
  EXPECT_EQ(dict, (std::map<std::string, int>{{"Velocity", 25}}));
  // The mask rule, listed masks and the ones that fall back to Cartesian.
  const std::vector<std::pair<int, int>> masks = {{0, 1},  {7, 1},  {12, 3}, {20, 3}, {24, 3},
                                                  {28, 3}, {48, 2}, {56, 2}, {9, 4},  {17, 4},
                                                  {25, 4}, {8, 1},  {16, 1}, {63, 1}};
  for (const auto& [mask, sys] : masks) {
    int system = -1;
    vdm_CGNSVLib_CoordSysOfMask(mask, &system);
    EXPECT_EQ(system, sys) << mask;
  }
}

TEST(CGNSVLibTables, QuantitiesOfFieldNames)
{
  // Kit long names first, then a cut suffix, then the field-name table, else Unknown.
  struct Case {
    const char* name;
    int width, quantity;
    std::vector<int> qualifiers;
    const char* secondary;
  };
  const std::vector<Case> cases = {
      {"Pressure", 30, 19, {}, ""},
      {"MachNumber", 30, 11, {}, ""},
      {"TurbulentKineticEnergy", 30, 85, {}, ""},
      {"PressureStagnation", 30, 19, {40}, ""},
      {"Pressure_TOT", 30, 19, {29}, ""},
      {"Temperature_STAG", 30, 15, {40}, ""},
      {"ReynoldsStress", 30, 35, {39}, ""},
      {"Mach", 30, 11, {}, ""},
      {"YPLS", 30, 123, {}, ""},
      {"Total_Pressure", 30, 19, {29}, ""},
      {"MyField", 30, 28, {}, "MyField"},
      {"MyField_DYNAMIC", 30, 28, {84}, "MyField"},
      {"", 30, 28, {}, ""},
      // At a section's width a long name matches in its shortened form only.
      {"TurbulenEnergyDissipati", 24, 86, {}, ""},
      {"TurbulentEnergyDissipation", 24, 28, {}, "TurbulentEnergyDissipation"},
  };
  for (const Case& c : cases) {
    int quantity = -1, quals[3] = {0, 0, 0}, n = -1;
    std::string secondary = "x";
    vdm_CGNSVLib_FindQuantity(c.name, c.width, &quantity, quals, &n, &secondary);
    EXPECT_EQ(quantity, c.quantity) << c.name;
    EXPECT_EQ(std::vector<int>(quals, quals + std::max(n, 0)), c.qualifiers) << c.name;
    EXPECT_EQ(secondary, c.secondary) << c.name;
  }
}

TEST(CGNSVLibTables, SectionPrefixesOfShellResults)
{
  const std::vector<std::tuple<const char*, const char*, int, int>> cases = {
      {"SecTopStress", "Stress", -2, 24},
      {"SecBotStress", "Stress", -1, 24},
      {"SecMidStress", "Stress", -3, 24},
      {"Sec12Stress", "Stress", 12, 25},
      {"Sec3Stress", "Stress", 3, 26},
      {"SecStress", "SecStress", 0, 30},
      {"Stress", "Stress", 0, 30},
      {"Sec", "Sec", 0, 30},
      {"SecTop", "", -2, 24},
      {"Sec12345678901X", "Sec12345678901X", 0, 30}};
  for (const auto& [in, out, section, width] : cases) {
    char name[64];
    std::snprintf(name, sizeof name, "%s", in);
    int s = 99, w = 99;
    vdm_CGNSVLib_SectionPrefix(name, &s, &w);
    EXPECT_STREQ(name, out) << in;
    EXPECT_EQ(s, section) << in;
    EXPECT_EQ(w, width) << in;
  }
}

TEST(CGNSVLibTables, BoundaryCodeFromName)
{
  const std::vector<std::pair<const char*, int>> cases = {
      {"inner-wall", 3}, {"far-field", 9},      {"symmetry-1", 7},      {"pressure-outlet-3", 5},
      {"outlet", 16},    {"pressure-inlet", 4}, {"velocity-inlet", 10}, {"fluid", 0}};
  for (const auto& c : cases) {
    int code = -1;
    vdm_CGNSVLib_BCCodeFromName(nullptr, c.first, &code);
    EXPECT_EQ(code, c.second) << c.first;
  }
}

TEST(CGNSVLibDevice, SettersAndRefusals)
{
  ErrorRecorder rec;
  vdm_CGNSVLib* p = vdm_CGNSVLibBegin();
  vdm_CGNSVLibSetFlags(p, 0x40012);
  EXPECT_EQ(p->doublePrecision, 0x10);
  EXPECT_EQ(p->doubleResults, 0x2);
  EXPECT_EQ(p->keepInterfaces, 0x40000);
  vdm_CGNSVLibSetMode(p, 3, 1);
  EXPECT_EQ(vdm_CGNSVLibError(p), SYS_ERROR_ENUM);
  EXPECT_EQ(vdm_CGNSVLibError(p), 0);
  vdm_CGNSVLibSetSearch(p, 4);
  EXPECT_EQ(rec.Last().message, "search= 4");
  vdm_CGNSVLibSetWriteFileType(p, 3);
  EXPECT_EQ(rec.Last().message, "type= 3");
  vdm_CGNSVLibClose(p);
  EXPECT_EQ(vdm_CGNSVLibError(p), SYS_ERROR_OPERATION);
  EXPECT_EQ(rec.Last().message, "Library not open");
  vdm_CGNSVLibOpen(p, 1, "x.cgns", 26);
  EXPECT_EQ(rec.Last().message, "Multiple domains not supported");
  vdm_CGNSVLibAppend(p, "x.cgns", 26);
  EXPECT_EQ(rec.Last().message, "Library not open");
  vdm_CGNSVLibError(p);
  vdm_CGNSVLibEnd(p);
}

// The open refused the file for a node outside its zone, naming the element first at fault.
void CgExpectBadNode(const CgOpened& o, const ErrorRecorder& rec, int zone, int elem)
{
  EXPECT_EQ(o.error, SYS_ERROR_FILE);
  ASSERT_FALSE(rec.All().empty());
  EXPECT_EQ(rec.All().front().message,
            "Invalid node for zone= " + std::to_string(zone) + ", elem= " + std::to_string(elem));
}

// Writes one fixture: the function fills the file's single base.
template <typename F>
std::string CgWrite(const TempDir& dir, const std::string& name, F fill, int cellDim = 3,
                    int physDim = 3, int type = CG_FILE_HDF5)
{
  const std::string path = dir.File(name);
  cgnsfix::File f(path, type);
  const int b = f.Base("Base", cellDim, physDim);
  fill(f, b);
  EXPECT_TRUE(f.ok) << name << ": " << cg_get_error();
  return path;
}

TEST(CGNSVLibOpen, StructuredZonesOfOneToThreeDimensions)
{
  TempDir dir;
  struct Case {
    std::vector<int> verts;
    int cellDim, nodes, elems, shape, filetype;
    std::vector<int> first;
  };
  const std::vector<Case> cases = {
      {{4}, 1, 4, 3, 1, 3, {1, 2}},
      {{3, 2}, 2, 6, 2, 3, 7, {1, 2, 5, 4}},
      {{2, 2, 2}, 3, 8, 1, 7, 17, {1, 2, 4, 3, 5, 6, 8, 7}},
      {{3, 2, 1}, 3, 6, 2, 3, 7, {1, 2, 5, 4}},  // one layer in k: quadrilaterals
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verts.size());
    const std::string path = CgWrite(
        dir, "s" + std::to_string(c.nodes) + ".cgns",
        [&](cgnsfix::File& f, int b) {
          const int z = f.StructuredZone(b, "Block", c.verts);
          std::vector<double> x, y, zz;
          cgnsfix::Lattice(c.verts[0], c.verts.size() > 1 ? c.verts[1] : 1,
                           c.verts.size() > 2 ? c.verts[2] : 1, 0, x, y, zz);
          f.Coord(b, z, "CoordinateX", x);
          if (c.verts.size() > 1) f.Coord(b, z, "CoordinateY", y);
          if (c.verts.size() > 2) f.Coord(b, z, "CoordinateZ", zz);
        },
        c.cellDim, 3);
    CgOpened o(path);
    ASSERT_EQ(o.error, 0);
    EXPECT_EQ(o.Count(1), c.nodes);
    EXPECT_EQ(o.Count(4), c.elems);
    EXPECT_EQ(o.Shape(1), c.shape);
    EXPECT_EQ(o.Nodes(1), c.first);
    EXPECT_EQ(o.Assoc(8, 1), c.filetype);
    EXPECT_EQ(o.Assoc(3, 1), 1);
    EXPECT_EQ(o.PartName(1), "Block");
  }
}

// Zones of more vertices than the open reads of an array at a time: every vertex takes its
// own coordinates, across the pieces' ends, where a piece holds several rows of the last
// index and where one row is more than a piece.
TEST(CGNSVLibOpen, CoordinatesOfLargeZonesReachEveryVertex)
{
  TempDir dir;
  const std::vector<std::vector<int>> cases = {{140000}, {300, 300}, {60, 50, 45}, {300, 300, 2}};
  int k = 0;
  for (const std::vector<int>& verts : cases) {
    SCOPED_TRACE(testing::Message() << verts.size() << " indices, " << verts.back() << " last");
    const int ni = verts[0], nj = verts.size() > 1 ? verts[1] : 1,
              nk = verts.size() > 2 ? verts[2] : 1;
    std::vector<double> x, y, zz;
    cgnsfix::Lattice(ni, nj, nk, 0.5, x, y, zz);
    const std::string path = CgWrite(
        dir, "large" + std::to_string(k++) + ".cgns",
        [&](cgnsfix::File& f, int b) {
          const int z = f.StructuredZone(b, "Block", verts);
          f.Coord(b, z, "CoordinateX", x);
          f.Coord(b, z, "CoordinateY", y);
          f.Coord(b, z, "CoordinateZ", zz);
        },
        int(verts.size()), 3);
    CgOpened o(path);
    ASSERT_EQ(o.error, 0);
    const int n = ni * nj * nk;
    ASSERT_EQ(o.Count(1), n);
    std::vector<int> ids(static_cast<size_t>(n));
    std::iota(ids.begin(), ids.end(), 1);
    std::vector<double> got(size_t(3) * size_t(n));
    vis_ConnectCoordsdv(o.mesh, n, ids.data(), got.data());
    int wrong = 0;
    for (int v = 0; v < n && wrong < 5; ++v) {
      const double want[3] = {x[size_t(v)], y[size_t(v)], zz[size_t(v)]};
      if (!std::equal(want, want + 3, got.begin() + 3 * v))
        ADD_FAILURE() << "vertex " << v + 1 << ": " << got[size_t(3 * v)] << " "
                      << got[size_t(3 * v + 1)] << " " << got[size_t(3 * v + 2)],
            ++wrong;
    }
  }
}

TEST(CGNSVLibOpen, CoordinatesTheFileLacksAreZeroAndNegativeZerosBecomeZero)
{
  // Two vertices of one bar; the directions a zone does not give are zero, and a negative
  // zero the file stores reads as zero, as the sum of a node's one share gives it.
  TempDir dir;
  struct Case {
    std::vector<const char*> names;
    std::vector<std::vector<double>> values;  // per coordinate, both vertices
    std::array<double, 6> want;               // x, y, z of both nodes
  };
  const std::vector<Case> cases = {
      {{"CoordinateX", "CoordinateY"}, {{-0.0, 1.5}, {2.0, -0.0}}, {0, 2, 0, 1.5, 0, 0}},
      {{"CoordinateZ"}, {{-0.0, -2.5}}, {0, 0, 0, 0, 0, -2.5}},
      {{"CoordinateX", "CoordinateY", "CoordinateZ"},
       {{-0.0, 1}, {-0.0, 2}, {-0.0, 3}},
       {0, 0, 0, 1, 2, 3}},
      {{"CoordinateR", "CoordinateTheta", "CoordinateZ"},
       {{-0.0, 2}, {0, 0}, {-0.0, 1}},
       {0, 0, 0, 2, 0, 1}},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(k);
    const std::string path = CgWrite(
        dir, "z" + std::to_string(k++) + ".cgns",
        [&](cgnsfix::File& f, int b) {
          const int zi = f.UnstructuredZone(b, "Zone", 2, 1);
          for (size_t a = 0; a < c.names.size(); ++a) f.Coord(b, zi, c.names[a], c.values[a]);
          f.Section(b, zi, "Bar", CGNS_ENUMV(BAR_2), 1, 1, 0, {1, 2});
        },
        1, 3);
    CgOpened o(path, 0x10);
    ASSERT_EQ(o.error, 0);
    for (int v = 1; v <= 2; ++v) {
      const auto x = o.Xyz(v);
      for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(x[size_t(a)], c.want[size_t(3 * (v - 1) + a)]) << "node " << v << " " << a;
        EXPECT_FALSE(std::signbit(x[size_t(a)]) && x[size_t(a)] == 0) << "node " << v << " " << a;
      }
    }
  }
}

TEST(CGNSVLibOpen, CoordinateSystems)
{
  TempDir dir;
  const double r = 2.0, t = 0.5, z = 3.0;
  struct Case {
    std::vector<const char*> names;
    std::array<double, 3> want;
  };
  const std::vector<Case> cases = {
      {{"CoordinateR", "CoordinateTheta", "CoordinateZ"}, {r * std::cos(t), r * std::sin(t), 3}},
      {{"CoordinateX", "CoordinateTheta", "CoordinateR"}, {2, 3 * std::sin(t), 3 * std::cos(t)}},
      {{"CoordinateR", "CoordinateTheta", "CoordinatePhi"},
       {r * std::cos(t) * std::sin(3), r * std::sin(t) * std::sin(3), r * std::cos(3)}},
      {{"CoordinateX", "CoordinateR"}, {2, 0, 0.5}},
  };
  int k = 0;
  for (const Case& c : cases) {
    const std::string path = CgWrite(
        dir, "c" + std::to_string(k++) + ".cgns",
        [&](cgnsfix::File& f, int b) {
          const int zi = f.UnstructuredZone(b, "Zone", 2, 1);
          const double vals[3] = {r, t, z};
          for (size_t a = 0; a < c.names.size(); ++a)
            f.Coord(b, zi, c.names[a], {vals[a], vals[a]});
          f.Section(b, zi, "Bar", CGNS_ENUMV(BAR_2), 1, 1, 0, {1, 2});
        },
        1, 3);
    CgOpened o(path, 0x10);
    ASSERT_EQ(o.error, 0) << c.names[0];
    const auto x = o.Xyz(1);
    for (int a = 0; a < 3; ++a)
      EXPECT_NEAR(x[size_t(a)], c.want[size_t(a)], 1e-12) << k << " " << a;
  }
  ErrorRecorder rec;
  const std::string bad = CgWrite(
      dir, "bad.cgns",
      [&](cgnsfix::File& f, int b) {
        const int zi = f.UnstructuredZone(b, "Zone", 2, 1);
        f.Coord(b, zi, "CoordinateX", {0, 1});
        f.Coord(b, zi, "Temperature", {0, 1});
        f.Section(b, zi, "Bar", CGNS_ENUMV(BAR_2), 1, 1, 0, {1, 2});
      },
      1, 3);
  CgOpened o(bad);
  EXPECT_EQ(o.error, SYS_ERROR_FILE);
  ASSERT_FALSE(rec.All().empty());
  EXPECT_EQ(rec.All().front().message, "Invalid coordinate components CoordinateX, Temperature");
}

// The eight corners of a unit cube in the CGNS corner order, then points by corner means.
std::vector<double> CgCube(int axis)
{
  const double c[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                          {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  std::vector<double> v;
  for (auto& p : c) v.push_back(p[axis]);
  return v;
}

TEST(CGNSVLibOpen, QuadraticNodesLandAtTheMeanOfTheirCorners)
{
  TempDir dir;
  // HEXA_20 in CGNS order: corners, the edges of the near face, the connecting edges, the
  // edges of the far face; HEXA_27 adds face centres and the body centre.
  const int edges20[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 5},
                              {2, 6}, {3, 7}, {4, 5}, {5, 6}, {6, 7}, {7, 4}};
  const int faces27[6][4] = {{0, 1, 2, 3}, {0, 1, 5, 4}, {1, 2, 6, 5},
                             {2, 3, 7, 6}, {0, 3, 7, 4}, {4, 5, 6, 7}};
  std::vector<std::vector<double>> xyz(3);
  for (int a = 0; a < 3; ++a) {
    xyz[size_t(a)] = CgCube(a);
    for (auto& e : edges20)
      xyz[size_t(a)].push_back(0.5 * (xyz[size_t(a)][size_t(e[0])] + xyz[size_t(a)][size_t(e[1])]));
    for (auto& f : faces27) {
      double s = 0;
      for (int q : f) s += xyz[size_t(a)][size_t(q)];
      xyz[size_t(a)].push_back(s / 4);
    }
    xyz[size_t(a)].push_back(0.5);
  }
  for (CGNS_ENUMT(ElementType_t) type : {CGNS_ENUMV(HEXA_20), CGNS_ENUMV(HEXA_27)}) {
    const int n = type == CGNS_ENUMV(HEXA_20) ? 20 : 27;
    const std::string path =
        CgWrite(dir, "h" + std::to_string(n) + ".cgns", [&](cgnsfix::File& f, int b) {
          const int z = f.UnstructuredZone(b, "Zone", 27, 1);
          f.Coord(b, z, "CoordinateX", xyz[0]);
          f.Coord(b, z, "CoordinateY", xyz[1]);
          f.Coord(b, z, "CoordinateZ", xyz[2]);
          std::vector<cgsize_t> conn;
          for (int k = 1; k <= n; ++k) conn.push_back(k);
          f.Section(b, z, "Hex", type, 1, 1, 0, conn);
        });
    CgOpened o(path);
    ASSERT_EQ(o.error, 0);
    const std::vector<int> nodes = o.Nodes(1);
    ASSERT_EQ(int(nodes.size()), n);
    if (n == 20) {
      // The kit's serendipity order: near face edges 8-11, far face 12-15, connecting 16-19.
      const int kitEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                   {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
      for (int e = 0; e < 12; ++e) {
        const auto m = o.Xyz(nodes[size_t(8 + e)]);
        const auto a = o.Xyz(nodes[size_t(kitEdges[e][0])]),
                   b = o.Xyz(nodes[size_t(kitEdges[e][1])]);
        for (int c = 0; c < 3; ++c)
          EXPECT_DOUBLE_EQ(m[size_t(c)], 0.5 * (a[size_t(c)] + b[size_t(c)])) << e;
      }
    } else {
      // The lattice: node (i, j, k) at (i, j, k) / 2.
      for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j)
          for (int i = 0; i < 3; ++i) {
            const auto x = o.Xyz(nodes[size_t(i + 3 * j + 9 * k)]);
            EXPECT_EQ(x, (std::array<double, 3>{i / 2.0, j / 2.0, k / 2.0})) << i << j << k;
          }
    }
  }
}

// Quadratic wedges and quadrilaterals whose corners sit at the kit's natural corner points
// and whose other nodes at the means of the corners CGNS defines them by: every kit node
// then lies at its own natural point, which fails when a table swaps mid-side nodes.
TEST(CGNSVLibOpen, QuadraticWedgesAndQuadrilateralsLandAtTheirNaturalPoints)
{
  TempDir dir;
  struct Case {
    CGNS_ENUMT(ElementType_t) type;
    int corners, cellDim;
    std::vector<std::vector<int>> means;  // corners of each further CGNS node
  };
  const std::vector<std::vector<int>> wedgeEdges = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 4},
                                                    {2, 5}, {3, 4}, {4, 5}, {5, 3}};
  std::vector<std::vector<int>> wedge18 = wedgeEdges;
  for (const std::vector<int>& f : {std::vector<int>{0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}})
    wedge18.push_back(f);
  const std::vector<Case> cases = {
      {CGNS_ENUMV(PENTA_15), 6, 3, wedgeEdges},
      {CGNS_ENUMV(PENTA_18), 6, 3, wedge18},
      {CGNS_ENUMV(QUAD_9), 4, 2, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 1, 2, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    const int shape = c.corners == 6 ? 6 : 3;
    std::vector<double> nat(3 * 8);
    vis_ShapeNodeNat(shape, 0, 0, 0, nat.data());
    std::vector<std::vector<double>> xyz(3);
    for (int k = 0; k < c.corners; ++k)
      for (int a = 0; a < 3; ++a) xyz[size_t(a)].push_back(nat[size_t(3 * k + a)]);
    for (const auto& m : c.means)
      for (int a = 0; a < 3; ++a) {
        double s = 0;
        for (int q : m) s += xyz[size_t(a)][size_t(q)];
        xyz[size_t(a)].push_back(s / double(m.size()));
      }
    const int n = int(xyz[0].size());
    const std::string path = CgWrite(
        dir, "q" + std::to_string(int(c.type)) + ".cgns",
        [&](cgnsfix::File& f, int b) {
          const int z = f.UnstructuredZone(b, "Zone", n, 1);
          f.Coord(b, z, "CoordinateX", xyz[0]);
          f.Coord(b, z, "CoordinateY", xyz[1]);
          f.Coord(b, z, "CoordinateZ", xyz[2]);
          std::vector<cgsize_t> conn;
          for (int k = 1; k <= n; ++k) conn.push_back(k);
          f.Section(b, z, "Elem", c.type, 1, 1, 0, conn);
        },
        c.cellDim, 3);
    CgOpened o(path, 0x10);
    ASSERT_EQ(o.error, 0);
    int s = 0, maxi = 0, maxj = 0, maxk = 0;
    vis_ConnectTopology(o.mesh, 1, &s, &maxi, &maxj, &maxk);
    EXPECT_EQ(s, shape);
    const std::vector<int> nodes = o.Nodes(1);
    ASSERT_EQ(int(nodes.size()), n);
    std::vector<double> want(size_t(3 * n));
    vis_ShapeNodeNat(s, maxi, maxj, maxk, want.data());
    for (int k = 0; k < n; ++k) {
      const auto x = o.Xyz(nodes[size_t(k)]);
      for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(x[size_t(a)], want[size_t(3 * k + a)], 1e-12) << "kit node " << k;
    }
  }
}

TEST(CGNSVLibOpen, MixedSectionsWithBoundaryElements)
{
  TempDir dir;
  const std::string path = CgWrite(
      dir, "mixed.cgns",
      [&](cgnsfix::File& f, int b) {
        const int z = f.UnstructuredZone(b, "Zone", 5, 2);
        f.Coord(b, z, "CoordinateX", {0, 1, 1, 0, 2});
        f.Coord(b, z, "CoordinateY", {0, 0, 1, 1, 0});
        f.PolySection(b, z, "Cells", CGNS_ENUMV(MIXED), 1, 2, 0,
                      {CGNS_ENUMV(QUAD_4), 1, 2, 3, 4, CGNS_ENUMV(TRI_3), 2, 5, 3}, {0, 5, 9});
        f.Section(b, z, "inlet-wall", CGNS_ENUMV(BAR_2), 3, 4, 1, {1, 2, 2, 5});
      },
      2, 2);
  CgOpened o(path);
  ASSERT_EQ(o.error, 0);
  EXPECT_EQ(o.Count(1), 5);
  EXPECT_EQ(o.Count(4), 4);
  EXPECT_EQ(o.Shape(1), 3);
  EXPECT_EQ(o.Shape(2), 2);
  EXPECT_EQ((std::vector<int>{o.Assoc(0, 1), o.Assoc(0, 3), o.Assoc(0, 4)}),
            (std::vector<int>{1, 14, 2}));
  EXPECT_EQ(o.Assoc(12, 3), 3);  // "wall" comes first
  EXPECT_EQ(o.Assoc(37, 3), 1);
  EXPECT_EQ(o.Assoc(8, 2), int(CGNS_ENUMV(TRI_3)));
  EXPECT_EQ(o.Assoc(3, 4), 2);
  EXPECT_EQ(o.PartName(2), "inlet-wall");
}

// One MIXED section with an element of every standard type: each element takes its type's
// shape, orders and node count, and the entries after it stay in step.
TEST(CGNSVLibOpen, MixedSectionOfEveryStandardType)
{
  TempDir dir;
  std::vector<int> types;
  for (int t = CGNS_ENUMV(NODE); t <= CGNS_ENUMV(HEXA_27); ++t) types.push_back(t);
  types.push_back(CGNS_ENUMV(PYRA_13));
  std::vector<cgsize_t> data, offsets{0};
  for (int t : types) {
    int npe = 0;
    ASSERT_EQ(cg_npe(CGNS_ENUMT(ElementType_t)(t), &npe), CG_OK);
    data.push_back(t);
    // Nodes counted back from the type so that neighbouring elements differ.
    for (int k = 0; k < npe; ++k) data.push_back(1 + (t + k) % 27);
    offsets.push_back(cgsize_t(data.size()));
  }
  const int n = int(types.size());
  const std::string path = CgWrite(dir, "alltypes.cgns", [&](cgnsfix::File& f, int b) {
    const int z = f.UnstructuredZone(b, "Zone", 27, n);
    std::vector<double> x, y, zz;
    cgnsfix::Lattice(3, 3, 3, 0, x, y, zz);
    f.Coord(b, z, "CoordinateX", x);
    f.Coord(b, z, "CoordinateY", y);
    f.Coord(b, z, "CoordinateZ", zz);
    f.PolySection(b, z, "All", CGNS_ENUMV(MIXED), 1, n, 0, data, offsets);
  });
  CgOpened o(path);
  ASSERT_EQ(o.error, 0);
  ASSERT_EQ(o.Count(4), n);
  for (int e = 1; e <= n; ++e) {
    const int t = types[size_t(e - 1)];
    SCOPED_TRACE(t);
    const vdm_CGNSVLibElemRow* row = vdm_CGNSVLib_ElemRow(t);
    ASSERT_NE(row, nullptr);
    int s = 0, maxi = 0, maxj = 0, maxk = 0;
    vis_ConnectTopology(o.mesh, e, &s, &maxi, &maxj, &maxk);
    EXPECT_EQ((std::array<int, 4>{s, maxi, maxj, maxk}),
              (std::array<int, 4>{row->shape, row->maxi, row->maxj, row->maxk}));
    EXPECT_EQ(int(o.Nodes(e).size()), row->nodes);
    EXPECT_EQ(o.Assoc(8, e), t);
    // The element's nodes are the ones its entries list, in the kit's order.
    std::vector<int> listed(data.begin() + offsets[size_t(e - 1)] + 1,
                            data.begin() + offsets[size_t(e)]);
    std::vector<int> got = o.Nodes(e);
    std::sort(listed.begin(), listed.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, listed);
  }
}

// Polygon and polyhedron sections of one stem ("-Pg", "-Ph") form one part.
TEST(CGNSVLibOpen, PolygonAndPolyhedronSectionsOfOneStemShareAPart)
{
  TempDir dir;
  const std::string path = CgWrite(dir, "pgph.cgns", [&](cgnsfix::File& f, int b) {
    const int z = f.UnstructuredZone(b, "Zone", 8, 1);
    f.Coord(b, z, "CoordinateX", CgCube(0));
    f.Coord(b, z, "CoordinateY", CgCube(1));
    f.Coord(b, z, "CoordinateZ", CgCube(2));
    f.PolySection(b, z, "wing-Pg", CGNS_ENUMV(NGON_n), 1, 7, 0,
                  {1, 4, 3, 2, 5, 6, 7, 8, 1, 2, 6, 5, 4, 8, 7, 3, 1, 5, 8, 4, 2, 3, 7, 6, 1, 2, 3},
                  {0, 4, 8, 12, 16, 20, 24, 27});
    f.PolySection(b, z, "wing-Ph", CGNS_ENUMV(NFACE_n), 8, 8, 0, {1, 2, 3, 4, 5, 6}, {0, 6});
    f.Section(b, z, "tail", CGNS_ENUMV(TRI_3), 9, 9, 0, {1, 2, 3});
  });
  CgOpened o(path);
  ASSERT_EQ(o.error, 0);
  ASSERT_EQ(o.Count(4), 3);
  std::map<int, int> shapeParts;
  for (int e = 1; e <= 3; ++e) shapeParts[o.Shape(e)] = o.Assoc(3, e);
  EXPECT_EQ(shapeParts.size(), 3u);
  EXPECT_EQ(shapeParts[9], shapeParts[8]);
  EXPECT_NE(shapeParts[2], shapeParts[9]);
  EXPECT_EQ(o.PartName(shapeParts[9]), "wing");
  EXPECT_EQ(o.PartName(shapeParts[2]), "tail");
}

TEST(CGNSVLibOpen, PolyhedraFromFacesWithReversedFaces)
{
  TempDir dir;
  // A unit cube as six quadrilateral faces; the cell uses faces 2 and 4 reversed.
  const std::string path = CgWrite(dir, "poly.cgns", [&](cgnsfix::File& f, int b) {
    const int z = f.UnstructuredZone(b, "Zone", 8, 1);
    f.Coord(b, z, "CoordinateX", CgCube(0));
    f.Coord(b, z, "CoordinateY", CgCube(1));
    f.Coord(b, z, "CoordinateZ", CgCube(2));
    f.PolySection(b, z, "Faces", CGNS_ENUMV(NGON_n), 1, 7, 0,
                  {1, 4, 3, 2, 5, 8, 7, 6, 1, 2, 6, 5, 4, 8, 7, 3, 1, 5, 8, 4, 2, 3, 7, 6, 1, 2, 3},
                  {0, 4, 8, 12, 16, 20, 24, 27});
    f.PolySection(b, z, "Cell", CGNS_ENUMV(NFACE_n), 8, 8, 0, {1, -2, 3, -4, 5, 6}, {0, 6});
  });
  CgOpened o(path);
  ASSERT_EQ(o.error, 0);
  // The cell, and face 7 which no cell uses.
  ASSERT_EQ(o.Count(4), 2);
  EXPECT_EQ(o.Shape(1), 9);
  const std::vector<int> cell = o.Nodes(1);
  ASSERT_EQ(cell.size(), 30u);
  EXPECT_EQ(std::vector<int>(cell.begin() + 5, cell.begin() + 10),
            (std::vector<int>{5, 6, 7, 8, 5}));
  EXPECT_EQ(o.Shape(2), 8);
  EXPECT_EQ(o.Nodes(2), (std::vector<int>{1, 2, 3, 1}));
}

// Polyhedra of NFACE_n sections over NGON_n faces, and an NGON_n section alone as a
// surface, in the offset layout and the count-prefixed one of earlier file versions, ADF or
// HDF5, with a static displacement file beside them: the nodes, the cells as the polygons
// and polyhedra they are, and the vertex and cell solutions as the file gives them.
TEST(CGNSVLibOpen, PolygonAndPolyhedronSectionsInEveryLayoutKeepTheirSolutions)
{
  TempDir dir;
  for (const int type : {CG_FILE_ADF, CG_FILE_HDF5})
    for (const int form : {0, 1, 2, 3, 4, 5}) {
      const bool surface = form & 1, countPrefixed = form & 2, odd = form >= 4;
      SCOPED_TRACE(std::string(surface ? "surface" : "cells") +
                   (countPrefixed ? ", count-prefixed" : ", offsets") + (odd ? ", odd" : "") +
                   (type == CG_FILE_ADF ? ", ADF" : ", HDF5"));
      const std::string path = dir.File("poly.cgns");
      ASSERT_TRUE(cgnsfix::WritePolyhedra(path, type, surface, countPrefixed, odd));
      CgOpened o(path);
      ASSERT_EQ(o.error, 0);
      const int nodes = surface ? 6 + (odd ? 1 : 0) : 12;
      ASSERT_EQ(o.Count(1), nodes);
      ASSERT_EQ(o.Count(4), 2);
      const std::array<double, 3> first = o.Xyz(1), last = o.Xyz(surface ? 6 : 12);
      EXPECT_NEAR(first[0], 0.1, 1e-6);
      EXPECT_NEAR(first[2], 0.3, 1e-6);
      EXPECT_NEAR(last[0], 2.1, 1e-6);
      EXPECT_NEAR(last[1], 1.2, 1e-6);
      EXPECT_NEAR(last[2], surface ? 0.3 : 1.3, 1e-6);
      for (int e = 1; e <= 2; ++e) EXPECT_EQ(o.Shape(e), surface ? 8 : 9) << e;
      // A closed loop per face: 4 quadrilaterals of 5 entries for the first cell.
      EXPECT_EQ(o.Nodes(1).size(), surface ? 5u : 30u);
      std::vector<double> temperature;
      for (int n = 1; n <= nodes; ++n) temperature.push_back(10.0 + n);
      EXPECT_EQ(o.Read("TEMP.N:1"), temperature);
      if (!surface) EXPECT_EQ(o.Read("PRES.E:1"), (std::vector<double>{100, 200}));
    }
  for (const int type : {CG_FILE_ADF, CG_FILE_HDF5}) {
    const std::string path = dir.File("static.cgns");
    ASSERT_TRUE(cgnsfix::WriteStaticDisplacement(path, type));
    CgOpened o(path);
    ASSERT_EQ(o.error, 0);
    std::vector<double> displacement;
    for (int n = 0; n < 8; ++n) displacement.insert(displacement.end(), {0.5, 0, 0});
    EXPECT_EQ(o.Read("D.N:1"), displacement);
    EXPECT_EQ(o.Xyz(2)[0], 11.0);
  }
}

// Two 3 x 2 x 2 blocks side by side sharing the face i = 3 / i = 1.
std::string CgTwoBlocks(const TempDir& dir, const std::string& name, double gap, bool reversed)
{
  return CgWrite(dir, name, [&](cgnsfix::File& f, int b) {
    std::vector<double> x, y, z;
    int zs[2];
    for (int k = 0; k < 2; ++k) {
      zs[k] = f.StructuredZone(b, k == 0 ? "A" : "B", {3, 2, 2});
      cgnsfix::Lattice(3, 2, 2, k * (2 + gap), x, y, z);
      f.Coord(b, zs[k], "CoordinateX", x);
      f.Coord(b, zs[k], "CoordinateY", y);
      f.Coord(b, zs[k], "CoordinateZ", z);
    }
    if (reversed)
      f.OneToOne(b, zs[0], "AB", "B", {3, 2, 2, 3, 1, 1}, {1, 2, 2, 1, 1, 1}, {1, 2, 3});
    else
      f.OneToOne(b, zs[0], "AB", "B", {3, 1, 1, 3, 2, 2}, {1, 1, 1, 1, 2, 2}, {1, 2, 3});
    f.OneToOne(b, zs[1], "BA", "A", {1, 1, 1, 1, 2, 2}, {3, 1, 1, 3, 2, 2}, {1, 2, 3});
  });
}

TEST(CGNSVLibOpen, OneToOneInterfacesMergeOrStayApart)
{
  TempDir dir;
  for (bool reversed : {false, true}) {
    const std::string path = CgTwoBlocks(dir, reversed ? "r.cgns" : "f.cgns", 0.5, reversed);
    CgOpened merged(path);
    ASSERT_EQ(merged.error, 0);
    EXPECT_EQ(merged.Count(1), 24 - 4);
    EXPECT_EQ(merged.Count(4), 4);
    // Node 3 (A's i = 3) is B's i = 1 as well: the mean of x = 2 and x = 2.5.
    EXPECT_DOUBLE_EQ(merged.Xyz(3)[0], 2.25);
    CgOpened kept(path, 0x40000);
    ASSERT_EQ(kept.error, 0);
    EXPECT_EQ(kept.Count(1), 24);
    EXPECT_EQ(kept.Count(4), 4 + 4);
    EXPECT_EQ(kept.Shape(5), 1);
    EXPECT_EQ(kept.Assoc(0, 5), 14);
    EXPECT_EQ(kept.Assoc(12, 5), 2);
  }
}

TEST(CGNSVLibOpen, PeriodicInterfacesKeepTheirNodesAsLines)
{
  TempDir dir;
  const std::string path = CgWrite(dir, "periodic.cgns", [&](cgnsfix::File& f, int b) {
    std::vector<double> x, y, z;
    cgnsfix::Lattice(3, 2, 2, 0, x, y, z);
    const int zi = f.StructuredZone(b, "A", {3, 2, 2});
    f.Coord(b, zi, "CoordinateX", x);
    f.Coord(b, zi, "CoordinateY", y);
    f.Coord(b, zi, "CoordinateZ", z);
    // The zone's face i = 1 repeats at i = 3, one period along x.
    f.OneToOne(b, zi, "P", "A", {1, 1, 1, 1, 2, 2}, {3, 1, 1, 3, 2, 2}, {1, 2, 3});
    const float centre[3] = {0, 0, 0}, angle[3] = {0, 0, 0}, shift[3] = {2, 0, 0};
    f.ok = f.ok && cg_1to1_periodic_write(f.fn, b, zi, 1, centre, angle, shift) == CG_OK;
  });
  CgOpened o(path);
  ASSERT_EQ(o.error, 0);
  // Nothing merged: the four pairs (own node the smaller) become lines of the property.
  EXPECT_EQ(o.Count(1), 12);
  EXPECT_EQ(o.Count(4), 2 + 4);
  EXPECT_EQ(o.Shape(3), 1);
  EXPECT_EQ(o.Nodes(3), (std::vector<int>{1, 3}));
  EXPECT_EQ(o.Assoc(2, 3), 1);
  EXPECT_EQ(o.Assoc(12, 3), 11);
  EXPECT_EQ(o.Assoc(0, 3), 14);
  const std::vector<std::string> names = o.DatasetNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "PROP.T"), names.end());
}

TEST(CGNSVLibOpen, HolesMarkNodesAndElements)
{
  TempDir dir;
  const std::string path = CgWrite(
      dir, "holes.cgns",
      [&](cgnsfix::File& f, int b) {
        const int z = f.UnstructuredZone(b, "Zone", 6, 5);
        f.Coord(b, z, "CoordinateX", {0, 1, 2, 3, 4, 5});
        f.Section(b, z, "Bars", CGNS_ENUMV(BAR_2), 1, 5, 0, {1, 2, 2, 3, 3, 4, 4, 5, 5, 6});
        const cgsize_t range[2] = {2, 5}, list[2] = {1, 4};
        int h = 0;
        f.ok = f.ok && cg_hole_write(f.fn, b, z, "H1", CGNS_ENUMV(Vertex), CGNS_ENUMV(PointRange),
                                     1, 2, range, &h) == CG_OK;
        f.ok = f.ok && cg_hole_write(f.fn, b, z, "H2", CGNS_ENUMV(CellCenter),
                                     CGNS_ENUMV(PointList), 1, 2, list, &h) == CG_OK;
      },
      1, 3);
  CgOpened o(path);
  ASSERT_EQ(o.error, 0);
  std::vector<int> nodes(6), elems(5);
  const std::vector<int> ids = {1, 2, 3, 4, 5, 6};
  vis_ConnectNodeAssoc(o.mesh, 6, 6, ids.data(), nodes.data());
  vis_ConnectElemAssoc(o.mesh, 6, 5, ids.data(), elems.data());
  EXPECT_EQ(nodes, (std::vector<int>{0, 1, 1, 1, 1, 0}));
  EXPECT_EQ(elems, (std::vector<int>{1, 0, 0, 1, 0}));
}

TEST(CGNSVLibOpen, ProgressCanStopTheOpenAfterTheModel)
{
  TempDir dir;
  const std::string path = CgTwoBlocks(dir, "stop.cgns", 0, false);
  vdm_CGNSVLib* lib = vdm_CGNSVLibBegin();
  vdm_CGNSVLibSetFunction(
      lib, 2, [](void* l, void*) { vdm_CGNSVLibAbort(static_cast<vdm_CGNSVLib*>(l)); }, nullptr);
  vdm_CGNSVLibOpen(lib, 0, path.c_str(), 26);
  EXPECT_EQ(vdm_CGNSVLibError(lib), 0);
  int phase = 0, nodes = 0;
  vdm_CGNSVLibGetInteger(lib, 1, &phase);
  vdm_CGNSVLibGetNumEntities(lib, 1, &nodes);
  EXPECT_EQ(phase, 2);
  EXPECT_EQ(nodes, 20);
  char text[VDM_LIBFRAME_TEXT] = "x";
  vdm_CGNSVLibGetString(lib, 2, text);
  EXPECT_STREQ(text, "");
  // Settings that only a closed library takes.
  ErrorRecorder rec;
  vdm_CGNSVLibSetStatus(lib, 2);
  EXPECT_EQ(rec.Last(),
            (kittest::Report{"vdm_CGNSVLibSetStatus", SYS_ERROR_OPERATION, "status= 2"}));
  vdm_CGNSVLibSetConnect(lib, nullptr);
  EXPECT_EQ(rec.Last().message, "Connect previous set");
  vdm_CGNSVLibOpen(lib, 0, path.c_str(), 26);
  EXPECT_EQ(rec.Last().message, "Library already open");
  vdm_CGNSVLibError(lib);
  vdm_CGNSVLibClose(lib);
  EXPECT_EQ(vdm_CGNSVLibError(lib), 0);
  vdm_CGNSVLibEnd(lib);
}

TEST(CGNSVLibOpen, BadInterfaceRangesAreRefused)
{
  TempDir dir;
  ErrorRecorder rec;
  const std::string path = CgWrite(dir, "badrange.cgns", [&](cgnsfix::File& f, int b) {
    std::vector<double> x, y, z;
    cgnsfix::Lattice(3, 2, 2, 0, x, y, z);
    for (const char* name : {"A", "B"}) {
      const int ni = name[0] == 'A' ? 3 : 2;
      cgnsfix::Lattice(ni, 2, 2, 0, x, y, z);
      const int zi = f.StructuredZone(b, name, {ni, 2, 2});
      f.Coord(b, zi, "CoordinateX", x);
      f.Coord(b, zi, "CoordinateY", y);
      f.Coord(b, zi, "CoordinateZ", z);
    }
    // The donor range lies past B's last vertex in i.
    f.OneToOne(b, 1, "AB", "B", {3, 1, 1, 3, 2, 2}, {3, 1, 1, 3, 2, 2}, {1, 2, 3});
  });
  CgOpened o(path);
  EXPECT_EQ(o.error, SYS_ERROR_FILE);
  ASSERT_FALSE(rec.All().empty());
  EXPECT_EQ(rec.All().front().message, "Invalid range for zone= 1, interface= 1");
}

// A standard section longer than a block of the mesh's node lists (65,536 elements), with
// a boundary range, goes to the mesh in runs read from the file: the same mesh with parent
// data (read whole instead), and a node outside the zone in any run refused by its element.
TEST(CGNSVLibOpen, SectionsLongerThanANodeListBlockGoToTheMeshInRuns)
{
  TempDir dir;
  constexpr int kQuads = 65536 + 5000;
  constexpr int kRow = kQuads + 1;  // vertices of each of the strip's two rows
  struct Case {
    const char* name;
    bool parents;
    int badElement;  // 0: every node sound
  } const cases[] = {
      {"sound", false, 0},
      {"with parent data", true, 0},
      {"a bad node in the second block", false, 65536 + 10},
      {"a bad node in the boundary range", false, 2},
      {"a bad node with parent data", true, 65536 + 10},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<cgsize_t> quads;
    quads.reserve(size_t(4) * kQuads);
    for (int e = 1; e <= kQuads; ++e)
      for (int v : {e, e + 1, kRow + e + 1, kRow + e}) quads.push_back(v);
    if (c.badElement) quads[size_t(4) * size_t(c.badElement - 1) + 2] = 2 * kRow + 1;
    const std::string path = CgWrite(
        dir, "strip" + std::to_string(k++) + ".cgns",
        [&](cgnsfix::File& f, int b) {
          const int z = f.UnstructuredZone(b, "Zone", 2 * kRow, kQuads);
          std::vector<double> x(size_t(2) * kRow), y(x.size());
          for (int v = 0; v < 2 * kRow; ++v) x[size_t(v)] = v % kRow, y[size_t(v)] = v / kRow;
          f.Coord(b, z, "CoordinateX", x);
          f.Coord(b, z, "CoordinateY", y);
          f.Section(b, z, "Cells", CGNS_ENUMV(QUAD_4), 1, kQuads, 3, quads);
          if (c.parents) {
            std::vector<cgsize_t> parent(size_t(4) * kQuads, 0);
            f.ok = f.ok && cg_parent_data_write(f.fn, b, z, 1, parent.data()) == CG_OK;
          }
        },
        2, 2);
    ErrorRecorder rec;
    CgOpened o(path);
    if (c.badElement) {
      CgExpectBadNode(o, rec, 1, c.badElement);
      continue;
    }
    ASSERT_EQ(o.error, 0);
    EXPECT_EQ(o.Count(4), kQuads);
    for (int e : {1, 3, 4, 65535, 65536, 65537, kQuads})
      EXPECT_EQ(o.Nodes(e), (std::vector<int>{e, e + 1, kRow + e + 1, kRow + e})) << e;
    EXPECT_EQ((std::vector<int>{o.Assoc(0, 3), o.Assoc(0, 4), o.Assoc(0, kQuads)}),
              (std::vector<int>{14, 1, 1}));
    EXPECT_EQ(o.Assoc(37, 3), 1);
    EXPECT_EQ(o.Assoc(37, 4), 0);
    EXPECT_EQ(o.Assoc(3, 65537), 1);
    EXPECT_EQ(o.Xyz(kRow + 2), (std::array<double, 3>{1, 1, 0}));
  }
}

// A MIXED section longer than a node-list block, of short runs of several kinds (one of
// them a kind the mesh takes one by one) and a long run across the block's end, with a
// boundary range ending inside a run: read without parent data it gives the mesh, element
// by element, that the read with parent data gives, and a bad node in a later piece is
// refused with the same message.
TEST(CGNSVLibOpen, MixedSectionsLongerThanANodeListBlockGiveTheMeshOfTheWholeRead)
{
  TempDir dir;
  constexpr int kCount = 65536 + 5000;
  constexpr int kRow = kCount + 1;  // vertices of each of the strip's two rows
  constexpr int kBoundary = 4;
  // Element e's type: runs of one to three of a kind, all quadrilaterals around the end of
  // the first block.
  auto typeOf = [](int e) {
    if (e >= 65000 && e <= 66000) return CGNS_ENUMV(QUAD_4);
    static const CGNS_ENUMT(ElementType_t)
        kCycle[9] = {CGNS_ENUMV(QUAD_4), CGNS_ENUMV(QUAD_4), CGNS_ENUMV(QUAD_4),
                     CGNS_ENUMV(TRI_3),  CGNS_ENUMV(BAR_2),  CGNS_ENUMV(BAR_2),
                     CGNS_ENUMV(NODE),   CGNS_ENUMV(TRI_3),  CGNS_ENUMV(QUAD_4)};
    return kCycle[e % 9];
  };
  struct Case {
    int lead;  // lines of a zone ahead: the section's elements and nodes numbered after it
    int bad;   // the element given a node beyond the zone, 0 none
  } const cases[] = {{0, 0}, {0, 65536 + 700}, {3, 0}, {3, 65536 + 700}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lead << " " << c.bad);
    const int bad = c.bad, eo = c.lead, no = c.lead ? c.lead + 1 : 0;
    std::vector<cgsize_t> data, offsets{0};
    for (int e = 1; e <= kCount; ++e) {
      const CGNS_ENUMT(ElementType_t) t = typeOf(e);
      data.push_back(t);
      const std::vector<int> nodes =
          t == CGNS_ENUMV(QUAD_4)  ? std::vector<int>{e, e + 1, kRow + e + 1, kRow + e}
          : t == CGNS_ENUMV(TRI_3) ? std::vector<int>{e, e + 1, kRow + e + 1}
          : t == CGNS_ENUMV(BAR_2) ? std::vector<int>{e, e + 1}
                                   : std::vector<int>{kRow + e};
      for (int v : nodes) data.push_back(e == bad && v == nodes.back() ? 2 * kRow + 1 : v);
      offsets.push_back(cgsize_t(data.size()));
    }
    // Without parent data the section is read in pieces; with them whole.
    std::vector<std::string> errors;
    std::vector<std::unique_ptr<CgOpened>> opened;
    for (bool parents : {false, true}) {
      const std::string path = CgWrite(
          dir,
          std::string("mixed") + (parents ? "-parents" : "") + std::to_string(bad) + "-" +
              std::to_string(c.lead) + ".cgns",
          [&](cgnsfix::File& f, int b) {
            if (c.lead) {
              const int lz = f.UnstructuredZone(b, "Lead", no, c.lead);
              std::vector<double> x(static_cast<size_t>(no)), y(x.size(), -1.0);
              std::vector<cgsize_t> lines;
              for (int v = 0; v < no; ++v) x[size_t(v)] = v;
              for (int e = 1; e <= c.lead; ++e) lines.insert(lines.end(), {e, e + 1});
              f.Coord(b, lz, "CoordinateX", x);
              f.Coord(b, lz, "CoordinateY", y);
              f.Section(b, lz, "Lines", CGNS_ENUMV(BAR_2), 1, c.lead, 0, lines);
            }
            const int z = f.UnstructuredZone(b, "Zone", 2 * kRow, kCount);
            std::vector<double> x(size_t(2) * kRow), y(x.size());
            for (int v = 0; v < 2 * kRow; ++v) x[size_t(v)] = v % kRow, y[size_t(v)] = v / kRow;
            f.Coord(b, z, "CoordinateX", x);
            f.Coord(b, z, "CoordinateY", y);
            f.PolySection(b, z, "Cells", CGNS_ENUMV(MIXED), 1, kCount, kBoundary, data, offsets);
            if (parents) {
              std::vector<cgsize_t> parent(size_t(4) * kCount, 0);
              f.ok = f.ok && cg_parent_data_write(f.fn, b, z, 1, parent.data()) == CG_OK;
            }
          },
          2, 2);
      ErrorRecorder rec;
      opened.push_back(std::make_unique<CgOpened>(path));
      errors.push_back(rec.All().empty() ? "" : rec.All().front().message);
    }
    CgOpened& pieces = *opened[0];
    CgOpened& whole = *opened[1];
    EXPECT_EQ(errors[0], errors[1]);
    if (bad) {
      EXPECT_EQ(pieces.error, SYS_ERROR_FILE);
      EXPECT_EQ(errors[0], "Invalid node for zone= " + std::to_string(c.lead ? 2 : 1) +
                               ", elem= " + std::to_string(bad));
      ErrorRecorder closing;  // the close of a library whose open failed reports it
      opened.clear();
      continue;
    }
    ASSERT_EQ(pieces.error, 0);
    ASSERT_EQ(whole.error, 0);
    ASSERT_EQ(pieces.Count(4), eo + kCount);
    ASSERT_EQ(whole.Count(4), eo + kCount);
    int differing = 0;
    for (int e = 1; e <= eo + kCount && differing < 5; ++e) {
      int sp[4] = {}, sw[4] = {};
      vis_ConnectTopology(pieces.mesh, e, &sp[0], &sp[1], &sp[2], &sp[3]);
      vis_ConnectTopology(whole.mesh, e, &sw[0], &sw[1], &sw[2], &sw[3]);
      bool same = std::equal(sp, sp + 4, sw) && pieces.Nodes(e) == whole.Nodes(e);
      for (int type : {37, 8, 12, 0, 3, 2})
        same = same && pieces.Assoc(type, e) == whole.Assoc(type, e);
      if (!same) ADD_FAILURE() << "element " << e << " differs", ++differing;
    }
    // And the mesh is the file's: shapes, nodes and kinds at the runs' and blocks' ends.
    // Element e of the section is model element eo + e, its vertex v model node no + v.
    auto nodes = [&](std::vector<int> v) {
      for (int& n : v) n += no;
      return v;
    };
    EXPECT_EQ(pieces.Nodes(eo + 65536), nodes({65536, 65537, kRow + 65537, kRow + 65536}));
    EXPECT_EQ(pieces.Nodes(eo + 65537), nodes({65537, 65538, kRow + 65538, kRow + 65537}));
    EXPECT_EQ(pieces.Nodes(eo + kCount), nodes({kCount, kCount + 1, kRow + kCount + 1}));
    EXPECT_EQ((std::vector<int>{pieces.Shape(eo + 4), pieces.Shape(eo + 7), pieces.Shape(eo + 9),
                                pieces.Shape(eo + 12)}),
              (std::vector<int>{1, 2, 3, 2}));
    EXPECT_EQ(pieces.Nodes(eo + 4), nodes({4, 5}));
    EXPECT_EQ(pieces.Nodes(eo + 15), nodes({kRow + 15}));
    EXPECT_EQ((std::vector<int>{pieces.Assoc(0, eo + 4), pieces.Assoc(0, eo + 5),
                                pieces.Assoc(0, eo + 6), pieces.Assoc(0, eo + 9)}),
              (std::vector<int>{14, 2, 2, 1}));
    EXPECT_EQ((std::vector<int>{pieces.Assoc(37, eo + 4), pieces.Assoc(37, eo + 5)}),
              (std::vector<int>{1, 0}));
    EXPECT_EQ(pieces.Assoc(8, eo + 7), int(CGNS_ENUMV(TRI_3)));
  }
}

// Node numbers outside the zone, of every kind a sign or width test could let through, at
// the first, a middle and the last element of the steps sound elements are taken in (a
// progress point every 1000 elements), in a standard and in a MIXED section: the first
// element at fault is named, and without one every element is read as given; a MIXED
// section of fewer vertices than its element type's number is read as well.
TEST(CGNSVLibOpen, NodesOutsideTheZoneAreFoundWhereverTheyLie)
{
  TempDir dir;
  constexpr int kQuads = 2500;
  constexpr int kRow = kQuads + 1;  // vertices of each of the strip's two rows
  constexpr int kVerts = 2 * kRow;
  struct Case {
    int element;  // 0: every node sound
    int entry;    // the entry of its list given the bad number
    cgsize_t value;
  } const cases[] = {
      {0, 0, 0},
      {1, 0, 0},
      {1000, 3, -1},
      {1001, 1, kVerts + 1},
      {1700, 2, std::numeric_limits<cgsize_t>::max()},
      {kQuads, 3, std::numeric_limits<cgsize_t>::min()},
  };
  auto quadOf = [](int e) { return std::vector<cgsize_t>{e, e + 1, kRow + e + 1, kRow + e}; };
  int k = 0;
  for (const bool mixed : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (mixed ? "MIXED" : "QUAD_4") << " element " << c.element
                                      << " value " << c.value);
      std::vector<cgsize_t> data, offsets{0};
      for (int e = 1; e <= kQuads; ++e) {
        std::vector<cgsize_t> q = quadOf(e);
        if (e == c.element) q[size_t(c.entry)] = c.value;
        if (mixed) data.push_back(CGNS_ENUMV(QUAD_4));
        data.insert(data.end(), q.begin(), q.end());
        offsets.push_back(cgsize_t(data.size()));
      }
      const std::string path = CgWrite(
          dir, "outside" + std::to_string(k++) + ".cgns",
          [&](cgnsfix::File& f, int b) {
            const int z = f.UnstructuredZone(b, "Zone", kVerts, kQuads);
            std::vector<double> x(static_cast<size_t>(kVerts)), y(x.size());
            for (int v = 0; v < kVerts; ++v) x[size_t(v)] = v % kRow, y[size_t(v)] = v / kRow;
            f.Coord(b, z, "CoordinateX", x);
            f.Coord(b, z, "CoordinateY", y);
            if (mixed)
              f.PolySection(b, z, "Cells", CGNS_ENUMV(MIXED), 1, kQuads, 0, data, offsets);
            else
              f.Section(b, z, "Cells", CGNS_ENUMV(QUAD_4), 1, kQuads, 0, data);
          },
          2, 2);
      ErrorRecorder rec;
      CgOpened o(path);
      if (c.element) {
        CgExpectBadNode(o, rec, 1, c.element);
        continue;
      }
      ASSERT_EQ(o.error, 0);
      ASSERT_EQ(o.Count(4), kQuads);
      for (int e : {1, 999, 1000, 1001, 1999, 2000, kQuads}) {
        std::vector<int> want;
        for (cgsize_t v : quadOf(e)) want.push_back(int(v));
        EXPECT_EQ(o.Nodes(e), want) << e;
      }
    }
  // One quadrilateral of four vertices: its type's number (7) lies outside the zone.
  for (const cgsize_t last : {cgsize_t(4), cgsize_t(5)}) {
    SCOPED_TRACE(testing::Message() << "last node " << last);
    const std::vector<cgsize_t> data{CGNS_ENUMV(QUAD_4), 1, 2, 3, last}, offsets{0, 5};
    const std::string path = CgWrite(
        dir, "one-quad" + std::to_string(last) + ".cgns",
        [&](cgnsfix::File& f, int b) {
          const int z = f.UnstructuredZone(b, "Zone", 4, 1);
          f.Coord(b, z, "CoordinateX", {0, 1, 1, 0});
          f.Coord(b, z, "CoordinateY", {0, 0, 1, 1});
          f.PolySection(b, z, "Cells", CGNS_ENUMV(MIXED), 1, 1, 0, data, offsets);
        },
        2, 2);
    ErrorRecorder rec;
    CgOpened o(path);
    if (last == 4) {
      ASSERT_EQ(o.error, 0);
      EXPECT_EQ(o.Nodes(1), (std::vector<int>{1, 2, 3, 4}));
    } else {
      CgExpectBadNode(o, rec, 1, 1);
    }
  }
}

TEST(CGNSVLibOpen, CountsBeyondTheLimitsOrTheFileAreRefused)
{
  TempDir dir;
  struct Case {
    std::vector<int> verts;
    const char* message;
  };
  // Zones without coordinates: the sizes alone claim the vertices.
  const std::vector<Case> cases = {
      {{2000000001}, "Internal node limit of 2000000000 reached"},
      {{1500000000, 1500000000}, "Internal node limit of 2000000000 reached"},
      {{1000000}, "Invalid number of vertices= 1000000"},
  };
  int k = 0;
  for (const Case& c : cases) {
    const std::string path =
        CgWrite(dir, "l" + std::to_string(k++) + ".cgns", [&](cgnsfix::File& f, int b) {
          int zone = 0;
          for (int n : c.verts) f.UnstructuredZone(b, ("Z" + std::to_string(++zone)).c_str(), n, 1);
        });
    ErrorRecorder rec;
    CgOpened o(path);
    EXPECT_EQ(o.error, SYS_ERROR_FILE);
    ASSERT_FALSE(rec.All().empty());
    EXPECT_EQ(rec.All().front().message, c.message);
  }
}

TEST(CGNSVLibOpen, FurtherBasesAreLibraryDatasets)
{
  TempDir dir;
  const std::string path = dir.File("bases.cgns");
  {
    cgnsfix::File f(path);
    for (int n = 1; n <= 3; ++n) {
      const int b = f.Base(("Base" + std::to_string(n)).c_str(), 1, 3);
      const int z = f.UnstructuredZone(b, "Zone", n + 1, n);
      std::vector<double> x;
      std::vector<cgsize_t> conn;
      for (int k = 0; k <= n; ++k) x.push_back(k);
      for (int k = 1; k <= n; ++k) conn.insert(conn.end(), {k, k + 1});
      f.Coord(b, z, "CoordinateX", x);
      f.Section(b, z, "Bars", CGNS_ENUMV(BAR_2), 1, n, 0, conn);
    }
    ASSERT_TRUE(f.ok);
  }
  const int fds = kittest::OpenFileCount();
  auto* opened = new CgOpened(path);
  CgOpened& o = *opened;
  ASSERT_EQ(o.error, 0);
  const std::vector<std::string> names = o.DatasetNames();
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[names.size() - 2], "MESH.L:2");
  EXPECT_EQ(names.back(), "MESH.L:3");
  // Each further base's dataset names the base as its data source.
  for (int n = 2; n <= 3; ++n) {
    vdm_Dataset* ds = o.Dataset(int(names.size()) - 4 + n);
    int idx = -1, num = 0;
    vdm_DatasetSearchAttribute(ds, "DataSource", 1, &idx, &num);
    ASSERT_EQ(num, 1) << n;
    vdm_Attribute* att = nullptr;
    vdm_DatasetGetAttribute(ds, idx, &att);
    char text[256] = {0};
    vdm_AttributeString(att, text);
    EXPECT_STREQ(text, ("Base" + std::to_string(n)).c_str());
  }
  EXPECT_EQ(o.Count(1), 2);
  const int idst = int(names.size()) - 1;
  vdm_CGNSVLibLibDataset(o.lib, 1, idst);
  ASSERT_EQ(vdm_CGNSVLibError(o.lib), 0);
  EXPECT_EQ(o.Count(1), 4);
  EXPECT_EQ(o.Count(4), 3);
  vdm_CGNSVLibLibDataset(o.lib, 1, 0);
  EXPECT_EQ(vdm_CGNSVLibError(o.lib), SYS_ERROR_OPERATION);
  vdm_CGNSVLibLibDataset(o.lib, 2, 0);
  EXPECT_EQ(o.Count(1), 2);
  vdm_CGNSVLibAppend(o.lib, path.c_str(), 26);
  EXPECT_EQ(vdm_CGNSVLibError(o.lib), SYS_ERROR_OPERATION);
  // The further bases read through the main record's file: one file, closed with it.
  EXPECT_EQ(kittest::OpenFileCount(), fds + 1);
  delete opened;
  EXPECT_EQ(kittest::OpenFileCount(), fds);
}

// One domain of a decomposed model: two bars along x from x0.
// The nodes, name and code of each vertex BC's node set, by set name.
std::map<std::string, std::pair<int, std::set<int>>> CgNodeSets(vdm_CGNSVLib* lib)
{
  std::map<std::string, std::pair<int, std::set<int>>> sets;
  for (const auto& s : lib->nodeSetByName) {
    int n = 0, spec = 0;
    int* ids = nullptr;
    vis_IdTranPtrIds(s.second, &n, &ids);
    vis_IdTranGetSpec(s.second, &spec);
    std::set<int> nodes;
    for (int i = 0; i < n; ++i) nodes.insert(ids[i]);
    sets[s.first] = {spec, nodes};
  }
  return sets;
}

// One domain of three vertices; with flow, a pressure equal to x and a BC at its first
// vertex.
void CgDomain(const std::string& path, double x0, bool flow = false)
{
  cgnsfix::File f(path);
  const int b = f.Base("Base", 1, 3);
  const int z = f.UnstructuredZone(b, "Zone", 3, 2);
  f.Coord(b, z, "CoordinateX", {x0, x0 + 1, x0 + 2});
  f.Section(b, z, "Bars", CGNS_ENUMV(BAR_2), 1, 2, 0, {1, 2, 2, 3});
  if (flow) {
    const int s = f.Solution(b, z, "Flow", CGNS_ENUMV(Vertex));
    f.Field(b, z, s, "Pressure", {x0, x0 + 1, x0 + 2});
    int bc = 0;
    const cgsize_t first = 1;
    f.ok = f.ok && cg_boco_write(f.fn, b, z, "end", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointList), 1,
                                 &first, &bc) == CG_OK;
  }
  EXPECT_TRUE(f.ok) << path;
}

TEST(CGNSVLibOpen, DecomposedModelsInEverySearchMode)
{
  TempDir dir;
  struct Case {
    int search;
    std::vector<std::string> files;  // the first is opened
  };
  const std::vector<Case> cases = {
      {3, {"case.cgns.1", "case.cgns.2", "case.cgns.3"}},
      {2, {"run1/case.cgns.1", "run2/case.cgns.2", "run3/case.cgns.3"}},
      {1, {"run1/case.cgns", "run2/case.cgns", "run3/case.cgns"}},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search);
    const std::string base = dir.File("m" + std::to_string(round++));
    std::filesystem::create_directories(base);
    for (size_t k = 0; k < c.files.size(); ++k) {
      const std::string path = base + "/" + c.files[k];
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      CgDomain(path, 10.0 * double(k), true);
    }
    // A file of another stem, and a further number of the domain that is opened, stay out.
    CgDomain(base + "/other.cgns", 100);
    const int fds = kittest::OpenFileCount();
    vdm_CGNSVLib* lib = vdm_CGNSVLibBegin();
    vdm_CGNSVLibSetSearch(lib, c.search);
    vdm_CGNSVLibOpen(lib, 0, (base + "/" + c.files[0]).c_str(), 26);
    ASSERT_EQ(vdm_CGNSVLibError(lib), 0);
    int nodes = 0, elems = 0;
    vdm_CGNSVLibGetNumEntities(lib, 1, &nodes);
    vdm_CGNSVLibGetNumEntities(lib, 4, &elems);
    EXPECT_EQ(nodes, 9);
    EXPECT_EQ(elems, 6);
    vis_Connect* mesh = nullptr;
    vdm_CGNSVLibGetConnect(lib, &mesh);
    std::vector<int> domains(6);
    const std::vector<int> ids = {1, 2, 3, 4, 5, 6};
    vis_ConnectElemAssoc(mesh, 42, 6, ids.data(), domains.data());
    EXPECT_EQ(domains, (std::vector<int>{1, 1, 2, 2, 3, 3}));
    double x[3];
    const int last = 9;
    vis_ConnectCoordsdv(mesh, 1, &last, x);
    EXPECT_EQ(x[0], 22.0);
    // Each piece's solution and BC join the main record's dataset and set.
    vdm_Library* l = nullptr;
    vdm_CGNSVLibGetLibrary(lib, &l);
    int count = 0, pres = -1;
    vdm_LibraryGetNumDatasets(l, &count);
    for (int i = 0; i < count; ++i) {
      char name[256] = {0};
      int64_t lrec = 0;
      int nrow = 0, ncol = 0, type = 0;
      vdm_CGNSVLibInqDataset(lib, i, name, &lrec, &nrow, &ncol, &type);
      if (std::string(name) == "PRES.N:1") pres = i;
    }
    ASSERT_GE(pres, 0);
    std::vector<float> p(9, -1);
    vdm_CGNSVLibReadDataset(lib, pres, p.data());
    ASSERT_EQ(vdm_CGNSVLibError(lib), 0);
    for (int n = 1; n <= 9; ++n) {
      vis_ConnectCoordsdv(mesh, 1, &n, x);
      EXPECT_EQ(p[size_t(n - 1)], float(x[0])) << n;
    }
    const auto sets = CgNodeSets(lib);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets.begin()->second.second, (std::set<int>{1, 4, 7}));
    vdm_CGNSVLibAppend(lib, (base + "/" + c.files[0]).c_str(), 26);
    EXPECT_EQ(vdm_CGNSVLibError(lib), SYS_ERROR_OPERATION);
    vdm_CGNSVLibClose(lib);
    EXPECT_EQ(vdm_CGNSVLibError(lib), 0);
    // Close ends the pieces and closes their files.
    EXPECT_EQ(kittest::OpenFileCount(), fds);
    vdm_CGNSVLibEnd(lib);
  }
}

TEST(CGNSVLibOpen, AppendedFileReadsOverTheSameMesh)
{
  TempDir dir;
  const std::string path = dir.File("one.cgns");
  CgDomain(path, 0);
  CgOpened o(path);
  ASSERT_EQ(o.error, 0);
  const size_t own = o.DatasetNames().size();
  vdm_CGNSVLibAppend(o.lib, path.c_str(), 26);
  EXPECT_EQ(vdm_CGNSVLibError(o.lib), 0);
  EXPECT_GT(o.DatasetNames().size(), own);
  EXPECT_EQ(o.Count(1), 3);
  // A file of the same mesh with a solution: its results read through the first library.
  const std::string flow = dir.File("flow.cgns");
  CgDomain(flow, 5, true);
  vdm_CGNSVLibAppend(o.lib, flow.c_str(), 26);
  ASSERT_EQ(vdm_CGNSVLibError(o.lib), 0);
  const std::vector<std::string> names = o.DatasetNames();
  ASSERT_EQ(std::count(names.begin(), names.end(), "PRES.N:1"), 1);
  EXPECT_EQ(o.Read("PRES.N:1"), (std::vector<double>{5, 6, 7}));
  ErrorRecorder rec;
  vdm_CGNSVLibAppend(o.lib, dir.File("missing.cgns").c_str(), 26);
  EXPECT_EQ(vdm_CGNSVLibError(o.lib), SYS_ERROR_FILE);
  EXPECT_EQ(rec.Last().message, "filename= " + dir.File("missing.cgns"));
}

// Copies of a fixture cut at several lengths fail with the CGNS library's error text.
void CgCutCopiesFail(const TempDir& dir, const std::string& src)
{
  const std::string bytes = TempDir::Read(src);
  ASSERT_GT(bytes.size(), 100u);
  for (size_t cut : {size_t(0), size_t(8), bytes.size() / 4, bytes.size() / 2, bytes.size() - 1}) {
    ErrorRecorder rec;
    const std::string path = dir.Write("cut.cgns", bytes.substr(0, cut));
    CgOpened o(path);
    // An ADF file may end in padding: cut by its last byte it can still hold everything.
    if (cut + 1 == bytes.size() && o.error == 0) continue;
    EXPECT_NE(o.error, 0) << src << " " << cut;
    ASSERT_FALSE(rec.All().empty()) << src << " " << cut;
    EXPECT_NE(rec.All().front().message.find("CGNS Error"), std::string::npos) << rec.All().front();
  }
}

// A quadrilateral and a triangle in a MIXED section with a vertex solution of pressures
// 1 to 5; the zone.
int CgQuadTriFlow(cgnsfix::File& f, int b)
{
  const int z = f.UnstructuredZone(b, "Zone", 5, 2);
  f.Coord(b, z, "CoordinateX", {0, 1, 1, 0, 2});
  f.Coord(b, z, "CoordinateY", {0, 0, 1, 1, 0});
  f.PolySection(b, z, "Cells", CGNS_ENUMV(MIXED), 1, 2, 0,
                {CGNS_ENUMV(QUAD_4), 1, 2, 3, 4, CGNS_ENUMV(TRI_3), 2, 5, 3}, {0, 5, 9});
  const int sv = f.Solution(b, z, "Nodes", CGNS_ENUMV(Vertex));
  f.Field(b, z, sv, "Pressure", {1, 2, 3, 4, 5});
  return z;
}

TEST(CGNSVLibOpen, CutCopiesFailCleanly)
{
  TempDir dir{TempDir::InMemory{}};
  const std::string whole = CgTwoBlocks(dir, "whole.cgns", 0, false);
  const std::string adf = CgWrite(
      dir, "whole.adf",
      [&](cgnsfix::File& f, int b) {
        const int z = f.UnstructuredZone(b, "Zone", 5, 2);
        f.Coord(b, z, "CoordinateX", {0, 1, 1, 0, 2});
        f.Coord(b, z, "CoordinateY", {0, 0, 1, 1, 0});
        f.PolySection(b, z, "Cells", CGNS_ENUMV(MIXED), 1, 2, 0,
                      {CGNS_ENUMV(QUAD_4), 1, 2, 3, 4, CGNS_ENUMV(TRI_3), 2, 5, 3}, {0, 5, 9});
      },
      2, 2, CG_FILE_ADF);
  // Solutions and a vertex BC (an ADF copy of this file cut short makes the CGNS library
  // abort, a refusal of its own: FilesTheCGNSLibraryDiesOnAreRefused).
  const std::string flow = CgWrite(
      dir, "flow.cgns",
      [&](cgnsfix::File& f, int b) {
        const int z = CgQuadTriFlow(f, b);
        const int sc = f.Solution(b, z, "CellFlow", CGNS_ENUMV(CellCenter));
        f.Field(b, z, sc, "Density", {6, 7});
        int bc = 0;
        const cgsize_t pts[2] = {1, 2};
        f.ok = f.ok && cg_boco_write(f.fn, b, z, "wall", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointList),
                                     2, pts, &bc) == CG_OK;
      },
      2, 2);
  for (const std::string& src : {whole, adf, flow}) CgCutCopiesFail(dir, src);
}

// A file the CGNS library refuses that is shorter than its own header says is refused with
// where it ends, the library's text kept below. The head of an HDF5 file of each superblock
// version (the end-of-file address where that version keeps it, after the base address
// and the sizes of its offsets), the real files cut, and files whose header says no more
// than they hold keep the library's text alone.
TEST(CGNSVLibOpen, FilesCutShortSayWhereTheyEnd)
{
  TempDir dir;
  // The signature, the superblock's version bytes and sizes, the base address 0, and the
  // recorded end of file 5000, padded to 600 bytes.
  auto hdf5Head = [](int version, int sizeOfOffsets, uint64_t eof) {
    std::string head("\x89HDF\r\n\x1a\n", 8);
    head += char(version);
    int addresses = 12;
    if (version < 2) {
      head += std::string(4, '\0');  // free-space, root, reserved, shared versions
      head += char(sizeOfOffsets);
      head += char(8);                                   // size of lengths
      head += '\0';                                      // reserved
      head += std::string(version == 0 ? 8 : 12, '\0');  // node sizes, flags (K, reserved)
      addresses = version == 0 ? 24 : 28;
    } else {
      head += char(sizeOfOffsets);
      head += char(8);
      head += '\0';  // flags
    }
    auto address = [&](uint64_t v) {
      for (int i = 0; i < sizeOfOffsets; ++i) head += char((v >> (8 * i)) & 0xff);
    };
    EXPECT_EQ(head.size(), size_t(addresses));
    address(0);             // base
    address(~uint64_t(0));  // free space / extension: none
    address(eof);
    address(~uint64_t(0));
    head.resize(600, '\0');
    return head;
  };
  struct Case {
    std::string path, cause;
  };
  const std::string holds =
      "File ends early at byte 600, where the file's own header says it "
      "holds 5000 bytes\n";
  std::vector<Case> cases = {
      {dir.Write("v0.cgns", hdf5Head(0, 8, 5000)), holds},
      {dir.Write("v0o4.cgns", hdf5Head(0, 4, 5000)), holds},
      {dir.Write("v1.cgns", hdf5Head(1, 8, 5000)), holds},
      {dir.Write("v2.cgns", hdf5Head(2, 8, 5000)), holds},
      {dir.Write("v3.cgns", hdf5Head(3, 8, 5000)), holds},
      {dir.Write("whole.cgns", hdf5Head(2, 8, 600)), ""},
      {dir.Write("unknown.cgns", hdf5Head(2, 8, ~uint64_t(0))), ""},
      {dir.Write("odd.cgns", hdf5Head(2, 3, 5000)), ""},
  };
  // The real files cut at a fifth and at half of their size.
  const struct {
    const char *real, *name;
    double share;
    const char* cause;
  } cuts[] = {
      {"cgnslib_vers-3000.cgns", "h20.cgns", 0.2,
       "File ends early at byte 77536, where the file's own header says it holds 387681 bytes\n"
       "CGNS Error: cgio_open_file:"},
      {"cgnslib_vers-3000.cgns", "h50.cgns", 0.5,
       "File ends early at byte 193840, where the file's own header says it holds 387681 bytes\n"
       "CGNS Error: "},
      {"sqnz_s.adf.cgns", "a20.cgns", 0.2,
       "File ends early at byte 200704, where the file's own header says its data ends at byte "
       "1002310\nCGNS Error: "},
      {"sqnz_s.adf.cgns", "a50.cgns", 0.5,
       "File ends early at byte 501760, where the file's own header says its data ends at byte "
       "1002310\nCGNS Error: "},
  };
  for (const auto& cut : cuts) {
    if (!std::filesystem::exists(CgRealFile(cut.real))) continue;
    const std::string bytes = TempDir::Read(CgRealFile(cut.real));
    const size_t keep = size_t(double(bytes.size()) * cut.share);
    cases.push_back({dir.Write(cut.name, bytes.substr(0, keep)), cut.cause});
  }
  for (const Case& c : cases) {
    ErrorRecorder rec;
    CgOpened o(c.path);
    EXPECT_EQ(o.error, SYS_ERROR_FILE) << c.path;
    const std::string message = rec.All().empty() ? "" : rec.All().front().message;
    const std::string head = "filename= " + c.path + "\n";
    EXPECT_EQ(message.rfind(head + c.cause, 0), 0u) << message;
    if (c.cause.empty()) EXPECT_EQ(message.find("ends early"), std::string::npos) << message;
  }
}

TEST(CGNSVLibReal, UnstructuredFileOfVersion3)
{
  const std::string path = CgRealFile("cgnslib_vers-3000.cgns");
  CgOpened o(path);
  ASSERT_EQ(o.error, 0);
  EXPECT_EQ(o.Count(1), 3213);
  // The sections' element counts as the CGNS library reads them.
  int fn = 0, nsec = 0;
  ASSERT_EQ(cg_open(path.c_str(), CG_MODE_READ, &fn), CG_OK);
  cg_nsections(fn, 1, 1, &nsec);
  EXPECT_EQ(nsec, 4);
  int total = 0;
  std::vector<std::string> names;
  for (int s = 1; s <= nsec; ++s) {
    char name[64];
    CGNS_ENUMT(ElementType_t) type;
    cgsize_t start, end;
    int nb, pf;
    cg_section_read(fn, 1, 1, s, name, &type, &start, &end, &nb, &pf);
    total += int(end - start + 1);
    names.push_back(name);
  }
  std::vector<double> x(3213);
  cgsize_t lo = 1, hi = 3213;
  cg_coord_read(fn, 1, 1, "CoordinateX", CGNS_ENUMV(RealDouble), &lo, &hi, x.data());
  cg_close(fn);
  EXPECT_EQ(names, (std::vector<std::string>{"Elem", "InflowElem", "OutflowElem", "SidewallElem"}));
  EXPECT_EQ(o.Count(4), total);
  EXPECT_EQ(o.Shape(1), 7);
  EXPECT_EQ(o.Shape(2561), 3);
  EXPECT_EQ(o.Nodes(1), (std::vector<int>{1, 2, 23, 22, 358, 359, 380, 379}));
  for (int n : {1, 22, 400, 3213}) EXPECT_EQ(o.Xyz(n)[0], double(float(x[size_t(n - 1)]))) << n;
  for (int part = 1; part <= 4; ++part) EXPECT_EQ(o.PartName(part), names[size_t(part - 1)]);
  const std::vector<std::string> ds = o.DatasetNames();
  EXPECT_NE(std::find(ds.begin(), ds.end(), "X.N"), ds.end());
}

// The chunk index nodes of the version 3 file's vertex arrays, in the file's order
// CoordinateX, Y, Z, Density, Pressure: the one-level nodes of a chunked array (signature,
// type 1, level 0) whose one chunk holds the 3213 vertices as doubles. Each array is
// one-dimensional, so a key is the chunk's byte count (4 bytes), its filter mask (4) and
// two 8-byte offsets, followed by the chunk's address (8).
std::vector<size_t> CgVertexChunkIndexes(const std::string& bytes)
{
  std::vector<size_t> found;
  for (size_t at = bytes.find("TREE"); at != std::string::npos; at = bytes.find("TREE", at + 4)) {
    uint32_t size = 0;
    if (at + 56 > bytes.size() || bytes[at + 4] != 1 || bytes[at + 5] != 0) continue;
    std::memcpy(&size, bytes.data() + at + 24, sizeof size);
    if (size == 3213 * 8) found.push_back(at);
  }
  return found;
}

// A chunk recorded smaller than a chunk made the HDF5 library read the recorded bytes into
// a buffer of that size and copy a whole chunk out of it: a heap over-read that ended the
// process in the open's coordinate read. A recorded size that differs either way and a
// chunk placed past the end of the file are refused before the read, as a damaged file
// naming the array: coordinates by the open, solution fields by the read of their
// dataset. The process goes on to open the sound file.
TEST(CGNSVLibReal, ArrayChunksRecordedWronglyAreRefused)
{
  TempDir dir;
  const std::string real = TempDir::Read(CgRealFile("cgnslib_vers-3000.cgns"));
  const std::vector<size_t> indexes = CgVertexChunkIndexes(real);
  ASSERT_EQ(indexes.size(), 5u);
  struct Case {
    const char* what;
    size_t field;  // from the node's start
    std::vector<uint8_t> bytes;
    const char* cause;
  };
  const std::vector<Case> cases = {
      {"size lowered", 24, {0x07}, "is recorded as 25607 bytes where a chunk is 25704"},
      {"size raised", 25, {0x65}, "is recorded as 25960 bytes where a chunk is 25704"},
      {"size past the end", 26, {0x07}, "of 484456 bytes lies outside the file (387681 bytes)"},
      {"address past the end", 53, {0x7f}, "lies outside the file"},
  };
  const char* const arrays[5] = {"GridCoordinates/CoordinateX", "GridCoordinates/CoordinateY",
                                 "GridCoordinates/CoordinateZ", "FlowSolution/Density",
                                 "FlowSolution/Pressure"};
  for (const Case& c : cases)
    for (size_t a = 0; a < indexes.size(); ++a) {
      SCOPED_TRACE(std::string(c.what) + ", " + arrays[a]);
      std::string damaged = real;
      for (size_t k = 0; k < c.bytes.size(); ++k)
        damaged[indexes[a] + c.field + k] = char(c.bytes[k]);
      const std::string path = dir.Write("chunk.cgns", damaged);
      ErrorRecorder rec;
      CgOpened o(path);
      const bool field = a >= 3;
      EXPECT_EQ(o.error, field ? 0 : SYS_ERROR_FILE);
      int refused = 0;
      if (field)
        for (const std::string& name : o.DatasetNames()) {
          o.Read(name);
          refused += vdm_CGNSVLibError(o.lib) == SYS_ERROR_FILE;
        }
      EXPECT_EQ(refused, field ? 1 : 0);
      const std::string message = rec.All().empty() ? "" : rec.All().front().message;
      EXPECT_NE(
          message.find("Damaged array /Base/Zone 1/" + std::string(arrays[a]) + ": its chunk 1 "),
          std::string::npos)
          << message;
      EXPECT_NE(message.find(c.cause), std::string::npos) << message;
    }
  CgOpened sound(CgRealFile("cgnslib_vers-3000.cgns"));
  EXPECT_EQ(sound.error, 0);
  EXPECT_EQ(sound.Count(1), 3213);
}

// The chunk index node of the version 3 file's hexahedral connectivity: 2560 elements of
// eight 4-byte node numbers in one chunk (a node as CgVertexChunkIndexes describes).
size_t CgHexaConnectivityChunkIndex(const std::string& bytes)
{
  for (size_t at = bytes.find("TREE"); at != std::string::npos; at = bytes.find("TREE", at + 4)) {
    uint32_t size = 0;
    if (at + 56 > bytes.size() || bytes[at + 4] != 1 || bytes[at + 5] != 0) continue;
    std::memcpy(&size, bytes.data() + at + 24, sizeof size);
    if (size == 2560 * 8 * 4) return at;
  }
  return std::string::npos;
}

// An element section's connectivity recorded wrongly is refused as the vertex arrays are,
// before the HDF5 library reads it: the open fails as a damaged file naming the array.
TEST(CGNSVLibReal, SectionChunksRecordedWronglyAreRefused)
{
  TempDir dir;
  const std::string real = TempDir::Read(CgRealFile("cgnslib_vers-3000.cgns"));
  const size_t index = CgHexaConnectivityChunkIndex(real);
  ASSERT_NE(index, std::string::npos);
  const struct {
    const char* what;
    size_t field;
    uint8_t byte;
    const char* cause;
  } cases[] = {
      {"size lowered", 25, 0x3f, "its chunk 1 is recorded as 81664 bytes where a chunk is 81920"},
      {"size raised", 25, 0x41, "its chunk 1 is recorded as 82176 bytes where a chunk is 81920"},
      {"address past the end", 53, 0x7f, "lies outside the file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string damaged = real;
    damaged[index + c.field] = char(c.byte);
    const std::string path = dir.Write("section.cgns", damaged);
    ErrorRecorder rec;
    CgOpened o(path);
    EXPECT_EQ(o.error, SYS_ERROR_FILE);
    std::string messages;
    for (const auto& r : rec.All()) messages += r.message + "\n";
    EXPECT_NE(messages.find("Damaged array /Base/Zone 1/"), std::string::npos) << messages;
    EXPECT_NE(messages.find("/ElementConnectivity: "), std::string::npos) << messages;
    EXPECT_NE(messages.find(c.cause), std::string::npos) << messages;
  }
}

// An unstructured hexahedron with a boundary condition, a hole and a connection to itself,
// each a point list, and a structured block with a boundary condition of index triples and
// a hole of two ranges.
std::string CgPointSetFixture(const TempDir& dir, const std::string& name, int type)
{
  return CgWrite(
      dir, name,
      [](cgnsfix::File& f, int b) {
        const int z = f.UnstructuredZone(b, "Zone", 8, 1);
        f.Coord(b, z, "CoordinateX", {0, 1, 1, 0, 0, 1, 1, 0});
        f.Coord(b, z, "CoordinateY", {0, 0, 1, 1, 0, 0, 1, 1});
        f.Coord(b, z, "CoordinateZ", {0, 0, 0, 0, 1, 1, 1, 1});
        f.Section(b, z, "Hex", CGNS_ENUMV(HEXA_8), 1, 1, 0, {1, 2, 3, 4, 5, 6, 7, 8});
        const cgsize_t bottom[4] = {1, 2, 3, 4}, hole[2] = {5, 6}, own[2] = {1, 2},
                       donor[2] = {1, 2};
        int i = 0;
        f.ok = f.ok && cg_boco_write(f.fn, b, z, "Bottom", CGNS_ENUMV(BCWall),
                                     CGNS_ENUMV(PointList), 4, bottom, &i) == CG_OK;
        f.ok = f.ok && cg_hole_write(f.fn, b, z, "H", CGNS_ENUMV(Vertex), CGNS_ENUMV(PointList), 1,
                                     2, hole, &i) == CG_OK;
        f.ok = f.ok && cg_conn_write(f.fn, b, z, "C", CGNS_ENUMV(Vertex), CGNS_ENUMV(Abutting1to1),
                                     CGNS_ENUMV(PointList), 2, own, "Zone",
                                     CGNS_ENUMV(Unstructured), CGNS_ENUMV(PointListDonor),
                                     CGNS_ENUMV(Integer), 2, donor, &i) == CG_OK;
        const int s = f.LatticeZone(b, "Block", 2, 2, 2, 5);
        const cgsize_t side[6] = {1, 1, 1, 2, 1, 1};
        f.ok = f.ok && cg_boco_write(f.fn, b, s, "Side", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointList),
                                     2, side, &i) == CG_OK;
        // Two ranges, read one after the other into one buffer.
        const cgsize_t ranges[12] = {1, 1, 1, 2, 1, 1, 1, 2, 2, 2, 2, 2};
        f.ok = f.ok && cg_hole_write(f.fn, b, s, "Ranges", CGNS_ENUMV(Vertex),
                                     CGNS_ENUMV(PointRange), 2, 4, ranges, &i) == CG_OK;
      },
      3, 3, type);
}

// The CGNS library takes the count of a point list from its second dimension and reads the
// whole array into the caller's buffer of that many points: a first dimension larger than
// the zone's index dimension wrote past the buffer of a boundary condition's, a hole's or
// a connection's points (own or donor) and ended the process. Such a list is refused as a
// damaged file naming the array, in either file type; the sound file opens, and its cut
// copies fail cleanly.
TEST(CGNSVLibOpen, PointListsLargerThanTheirCountsAreRefused)
{
  TempDir dir;
  const struct {
    const char* node;
    std::vector<cgsize_t> dims;
    const char* message;
  } cases[] = {
      {"/Base/Zone/ZoneBC/Bottom/PointList",
       {3, 4},
       "Damaged array /Base/Zone/ZoneBC/Bottom/PointList: it holds 12 values where the file "
       "counts 4"},
      {"/Base/Block/ZoneBC/Side/PointList",
       {5, 2},
       "Damaged array /Base/Block/ZoneBC/Side/PointList: it holds 10 values where the file "
       "counts 6"},
      {"/Base/Zone/ZoneGridConnectivity/H/PointList",
       {3, 2},
       "Damaged point sets /Base/Zone/ZoneGridConnectivity/H: they hold 6 values where the "
       "file counts 2"},
      {"/Base/Zone/ZoneGridConnectivity/C/PointList",
       {5, 2},
       "Damaged array /Base/Zone/ZoneGridConnectivity/C/PointList: it holds 10 values where "
       "the file counts 2"},
      {"/Base/Zone/ZoneGridConnectivity/C/PointListDonor",
       {5, 2},
       "Damaged array /Base/Zone/ZoneGridConnectivity/C/PointListDonor: it holds 10 values "
       "where the file counts 2"},
  };
  for (const int type : {CG_FILE_HDF5, CG_FILE_ADF}) {
    const std::string sound = CgPointSetFixture(dir, "points.cgns", type);
    {
      CgOpened o(sound);
      ASSERT_EQ(o.error, 0);
      EXPECT_EQ(o.Count(1), 16);
    }
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.node) + (type == CG_FILE_ADF ? " (ADF)" : " (HDF5)"));
      const std::string path = dir.Write("damaged.cgns", TempDir::Read(sound));
      int cgio = 0;
      double root = 0, id = 0;
      ASSERT_EQ(cgio_open_file(path.c_str(), CGIO_MODE_MODIFY, CGIO_FILE_NONE, &cgio),
                CGIO_ERR_NONE);
      ASSERT_EQ(cgio_get_root_id(cgio, &root), CGIO_ERR_NONE);
      ASSERT_EQ(cgio_get_node_id(cgio, root, c.node, &id), CGIO_ERR_NONE);
      // Valid point numbers: only their count is wrong.
      std::vector<int> values(size_t(c.dims[0] * c.dims[1]), 1);
      EXPECT_EQ(cgio_set_dimensions(cgio, id, "I4", 2, c.dims.data()), CGIO_ERR_NONE);
      EXPECT_EQ(cgio_write_all_data(cgio, id, values.data()), CGIO_ERR_NONE);
      cgio_close_file(cgio);
      ErrorRecorder rec;
      CgOpened o(path);
      EXPECT_EQ(o.error, SYS_ERROR_FILE);
      std::string messages;
      for (const auto& r : rec.All()) messages += r.message + "\n";
      EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
    }
    // Cut short, the HDF5 file fails cleanly as the other fixtures do (an ADF copy cut
    // short makes the CGNS library abort: FilesTheCGNSLibraryDiesOnAreRefused).
    if (type == CG_FILE_HDF5) CgCutCopiesFail(dir, sound);
  }
}

// The values an array's dimensions count, checked against what its node holds before the
// CGNS library reads it: dimensions a damaged file makes too large to count are refused as
// uncountable (their product once overflowed, undefined), a negative one counts nothing.
TEST(CGNSVLibArrays, DimensionsCountTheirValuesOrAreRefused)
{
  const cgsize_t m = 2147483647;  // the largest dimension a 32-bit count holds
  struct Case {
    std::vector<cgsize_t> dims;
    int64_t values;
  };
  const std::vector<Case> cases = {
      {{}, 1},
      {{3213}, 3213},
      {{2, 3, 4}, 24},
      {{5, -1}, 0},
      {{m, m}, int64_t(4611686014132420609)},
      {{m, m, 2}, int64_t(9223372028264841218)},
      {{m, m, 4}, -1},  // past the largest count, though not past 64 unsigned bits
      {{m, m, m}, -1},
      {{m, m, m, 0}, -1},  // refused before the zero is reached
  };
  for (const Case& c : cases) {
    std::vector<cgsize_t> dims = c.dims;
    dims.resize(12, 0);
    EXPECT_EQ(vdm_CGNSVLib_ArrayValues(int(c.dims.size()), dims.data()), c.values)
        << ::testing::PrintToString(c.dims);
  }
}

// The CGNS library reads an array that cg_goto reached from the file when it is asked for
// its values (user data, moving grids, solution arrays): a chunk recorded smaller than a
// chunk made the HDF5 library copy past its own buffer there too. The read is refused,
// naming the array, and the other arrays of the node read as before.
TEST(CGNSVLibReal, ArraysReadThroughTheirNodeAreCheckedAsStored)
{
  TempDir dir;
  std::string damaged = TempDir::Read(CgRealFile("cgnslib_vers-3000.cgns"));
  const std::vector<size_t> indexes = CgVertexChunkIndexes(damaged);
  ASSERT_EQ(indexes.size(), 5u);
  damaged[indexes[3] + 24] = char(0x07);  // Density's one chunk
  const std::string path = dir.Write("array.cgns", damaged);
  int fn = 0;
  ASSERT_EQ(cg_open(path.c_str(), CG_MODE_READ, &fn), CG_OK) << cg_get_error();
  ASSERT_EQ(cg_goto(fn, 1, "Zone_t", 1, "FlowSolution_t", 1, "end"), CG_OK);
  int narrays = 0;
  ASSERT_EQ(cg_narrays(&narrays), CG_OK);
  std::map<std::string, int> read;
  for (int a = 1; a <= narrays; ++a) {
    char name[33] = {0};
    CGNS_ENUMT(DataType_t) type;
    int ndims = 0;
    cgsize_t dims[12] = {0};
    ASSERT_EQ(cg_array_info(a, name, &type, &ndims, dims), CG_OK);
    ASSERT_EQ(dims[0], 3213);
    std::vector<double> v(3213);
    read[name] = cg_array_read_as(a, CGNS_ENUMV(RealDouble), v.data());
    if (read[name] != CG_OK)
      EXPECT_EQ(std::string(cg_get_error()),
                "Damaged array FlowSolution/Density: its chunk 1 is recorded as 25607 bytes "
                "where a chunk is 25704");
  }
  cg_close(fn);
  EXPECT_EQ(read, (std::map<std::string, int>{{"Density", CG_ERROR}, {"Pressure", CG_OK}}));
}

// A fixture whose version node says it was written by CGNS 4.4: the CGNS library refuses
// it as it refuses the real file of that version.
std::string CgNewerFixture(const TempDir& dir)
{
  const std::string path = CgWrite(dir, "newer.cgns", [](cgnsfix::File& f, int b) {
    const int z = f.UnstructuredZone(b, "Zone", 3, 1);
    f.Coord(b, z, "CoordinateX", {0, 1, 0});
    f.Coord(b, z, "CoordinateY", {0, 0, 1});
    f.Section(b, z, "Tri", CGNS_ENUMV(TRI_3), 1, 1, 0, {1, 2, 3});
  });
  int cgio = 0;
  double root = 0, id = 0;
  const float version = 4.4f;
  EXPECT_EQ(cgio_open_file(path.c_str(), CGIO_MODE_MODIFY, CGIO_FILE_NONE, &cgio), CGIO_ERR_NONE);
  EXPECT_EQ(cgio_get_root_id(cgio, &root), CGIO_ERR_NONE);
  EXPECT_EQ(cgio_get_node_id(cgio, root, "CGNSLibraryVersion", &id), CGIO_ERR_NONE);
  EXPECT_EQ(cgio_write_all_data(cgio, id, &version), CGIO_ERR_NONE);
  cgio_close_file(cgio);
  return path;
}

// The CGNS library formats the path into a fixed buffer of 200 bytes when it refuses a newer
// file: from a path of some 63 characters on it overran it and the process ended. Every
// path, short, of 200 characters or with characters beyond ASCII, gets the same refusal
// naming it, and the process goes on.
TEST(CGNSVLibReal, FileOfANewerVersionIsRefusedWhateverItsPath)
{
  TempDir dir;
  std::vector<std::string> sources = {CgNewerFixture(dir)};
  const std::string real = CgRealFile("cgnslib_vers-4400.cgns");
  if (std::filesystem::exists(real)) sources.push_back(real);
  const std::string longFolder = dir.File(std::string(200 - dir.Path().size(), 'l'));
  const std::string wideFolder = dir.File("Str\xc3\xb6m-\xe3\x83\x87\xe3\x83\xbc\xe3\x82\xbf");
  std::filesystem::create_directories(longFolder.substr(0, longFolder.size() - 12));
  std::filesystem::create_directories(wideFolder);
  for (const std::string& src : sources) {
    const std::string bytes = TempDir::Read(src);
    const std::vector<std::string> paths = {
        dir.File("v.cgns"), longFolder.substr(0, longFolder.size() - 12) + "/newer.cgns",
        wideFolder + "/newer.cgns"};
    for (const std::string& path : paths) {
      std::ofstream(path, std::ios::binary) << bytes;
      ErrorRecorder rec;
      vdm_CGNSVLib* p = vdm_CGNSVLibBegin();
      vdm_CGNSVLibOpen(p, 0, path.c_str(), 26);
      EXPECT_EQ(vdm_CGNSVLibError(p), SYS_ERROR_FILE) << path;
      // The version its version node gives, and the versions this program reads, without
      // the library's advice to update itself.
      EXPECT_EQ(rec.Last().message,
                "filename= " + path +
                    "\nthe file was written by CGNS 4.4; this program reads files of CGNS 3.4 "
                    "and older")
          << rec.Last();
      EXPECT_EQ(path.size() == 200 || path.find("\xc3\xb6") != std::string::npos ||
                    path == dir.File("v.cgns"),
                true)
          << path.size();
      vdm_CGNSVLibClose(p);
      EXPECT_EQ(vdm_CGNSVLibError(p), 0);
      vdm_CGNSVLibEnd(p);
    }
  }
}

// Files the CGNS library cannot open at all: missing, a folder, and files it kills the
// process on. A copy of an ADF file cut after a few dozen bytes makes it abort inside
// cg_open; a byte changed in an object header of an HDF5 file (the one the test finds by
// its signature) makes it fail or worse. Each is refused with the kit's code and the
// process survives to open a sound file after them.
TEST(CGNSVLibOpen, FilesTheCGNSLibraryDiesOnAreRefused)
{
  TempDir dir;
  auto fill = [](cgnsfix::File& f, int b) { CgQuadTriFlow(f, b); };
  const std::string adf = TempDir::Read(CgWrite(dir, "flow.adf", fill, 2, 2, CG_FILE_ADF));
  const std::string hdf5 = CgWrite(dir, "flow.cgns", fill, 2, 2);
  struct Case {
    std::string path, cause;
  };
  const std::vector<Case> cases = {
      {dir.Write("cut16.adf", adf.substr(0, 16)), "The CGNS library failed on this file"},
      {dir.Write("cut64.adf", adf.substr(0, 64)), "The CGNS library failed on this file"},
      {dir.File("missing.cgns"), "CGNS Error: Error opening file: No such file or directory"},
      {dir.Path(), "CGNS Error: Error opening file: not a regular file"},
  };
  for (const Case& c : cases) {
    ErrorRecorder rec;
    CgOpened o(c.path);
    EXPECT_EQ(o.error, SYS_ERROR_FILE) << c.path;
    const std::string message = rec.All().empty() ? "" : rec.All().front().message;
    EXPECT_EQ(message.rfind("filename= " + c.path + "\n" + c.cause, 0), 0u) << message;
  }
  // Every object header of the HDF5 file (found by its signature) with a byte of its flags
  // changed: opened, or refused with the kit's code, and never the end of the process.
  const std::string bytes = TempDir::Read(hdf5);
  int headers = 0, refused = 0;
  for (size_t at = bytes.find("OHDR"); at != std::string::npos; at = bytes.find("OHDR", at + 4)) {
    std::string damaged = bytes;
    damaged[at + 5] = char(damaged[at + 5] ^ 0x03);
    const std::string path = dir.Write("header.cgns", damaged);
    ErrorRecorder rec;
    CgOpened o(path);
    ++headers;
    if (o.error == 0) continue;
    ++refused;
    EXPECT_EQ(o.error, SYS_ERROR_FILE) << at;
    EXPECT_EQ(rec.All().front().message.rfind("filename= " + path + "\n", 0), 0u) << at;
  }
  EXPECT_GT(headers, 10);
  EXPECT_GT(refused, 0);
  CgOpened sound(hdf5);
  EXPECT_EQ(sound.error, 0);
  EXPECT_EQ(sound.Read("PRES.N:1"), (std::vector<double>{1, 2, 3, 4, 5}));
}

// The ADF file's tables of children with one digit changed: the CGNS library sizes its
// buffer for a table by the node's count of entries but reads the table as far as the
// table's end pointer says, so a lookup of a node by name (as the point-set checks make)
// wrote past that buffer. Every digit of every table's end pointer, of the pointers of the
// children it lists, and of every node's counts of children and entries, changed, is
// refused naming the file and where before the library reads it; a pointer of an unused
// entry, which nothing reads, changes nothing and the file opens whole.
TEST(CGNSVLibOpen, DamagedAdfTablesOfChildrenAreRefused)
{
  const std::string whole = TempDir::Read(CgRealFile("sqnz_s.adf.cgns"));
  ASSERT_GT(whole.size(), 1000u);
  TempDir dir;
  const std::string path = dir.Write("damaged.cgns", whole);
  auto changed = [&](size_t at, char c) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(std::streamoff(at));
    f.put(c);
  };
  auto hex = [&](size_t at, int n) {
    return std::stoull(whole.substr(at, size_t(n)), nullptr, 16);
  };
  {
    // The end pointer of the root's table, block 0 read as block 160.
    changed(768, 'A');
    ErrorRecorder rec;
    CgOpened o(path);
    EXPECT_EQ(o.error, SYS_ERROR_FILE);
    ASSERT_FALSE(rec.All().empty());
    EXPECT_EQ(rec.All().front().message,
              "filename= " + path +
                  "\nDamaged ADF file: the table of children of node / at byte 758 ends at byte "
                  "656486 where its 8 entries end at byte 1126");
    changed(768, '0');
  }
  std::vector<size_t> digits, unused;
  for (size_t t = whole.find("SNTb"); t != std::string::npos; t = whole.find("SNTb", t + 4)) {
    for (size_t d = 0; d < 12; ++d) digits.push_back(t + 4 + d);
    const uint64_t end = hex(t + 4, 8) * 4096 + hex(t + 12, 4);
    for (size_t e = t + 16; e + 44 <= end; e += 44)
      for (size_t d = 0; d < 12; ++d)
        (whole.compare(e, 14, "unused entry i") == 0 ? unused : digits).push_back(e + 32 + d);
  }
  for (size_t n = whole.find("NoDe"); n != std::string::npos; n = whole.find("NoDe", n + 4))
    for (size_t d = 0; d < 16; ++d) digits.push_back(n + 68 + d);
  ASSERT_GT(digits.size(), 10000u);
  ASSERT_GT(unused.size(), 100u);
  int wrong = 0;
  for (const size_t at : digits) {
    const char was = whole[at];
    changed(at, was == '0' ? 'A' : '0');
    ErrorRecorder rec;
    CgOpened o(path);
    const std::string message = rec.All().empty() ? "" : rec.All().front().message;
    if (o.error != SYS_ERROR_FILE ||
        message.rfind("filename= " + path + "\nDamaged ADF file: ", 0) != 0) {
      ADD_FAILURE() << "byte " << at << ": " << o.error << " " << message;
      if (++wrong > 5) break;
    }
    changed(at, was);
  }
  CgOpened sound(path);
  ASSERT_EQ(sound.error, 0);
  for (const size_t at : {unused.front(), unused.back()}) {
    changed(at, whole[at] == '0' ? 'A' : '0');
    CgOpened o(path);
    EXPECT_EQ(o.error, 0) << at;
    EXPECT_EQ(o.Count(1), sound.Count(1)) << at;
    EXPECT_EQ(o.Count(4), sound.Count(4)) << at;
    changed(at, whole[at]);
  }
}

// Whole real files with a word of their head changed, which the CGNS library refuses
// saying only that it cannot open the file: the refusal names what is damaged and where,
// the HDF5 superblock's field or its checksum, the object header whose checksum fails, the
// ADF node whose dimensions are no hexadecimal digits, before the library's own line.
TEST(CGNSVLibReal, DamagedHeadsNameWhereTheyAreDamaged)
{
  if (!std::filesystem::exists(CgRealFile("cgnslib_vers-3000.cgns")) ||
      !std::filesystem::exists(CgRealFile("sqnz_s.adf.cgns")))
    GTEST_SKIP() << "no real CGNS files";
  const struct {
    const char* file;
    size_t at;
    std::string bytes;  // put there
    const char* damage;
  } cases[] = {
      {"cgnslib_vers-3000.cgns", 8, std::string(4, '\0'),
       "Damaged HDF5 file: its superblock's size of offsets (byte 13)= 0, where 2, 4 or 8 are "
       "read"},
      {"cgnslib_vers-3000.cgns", 8, "\xff",
       "Damaged HDF5 file: its superblock version (byte 8)= 255, where 0 to 3 are read"},
      {"cgnslib_vers-3000.cgns", 9, "\x03",
       "Damaged HDF5 file: its superblock's size of offsets (byte 9)= 3, where 2, 4 or 8 are read"},
      {"cgnslib_vers-3000.cgns", 36, std::string(4, '\0'),
       "Damaged HDF5 file: its superblock (version 2) does not match its checksum at byte 44"},
      {"cgnslib_vers-3000.cgns", 984, std::string(4, '\0'),
       "Damaged HDF5 file: the object header at byte 962 does not match its checksum"},
      {"cgnslib_vers-3000.cgns", 996, "\x01",
       "Damaged HDF5 file: the object header at byte 962 does not match its checksum"},
      {"sqnz_s.adf.cgns", 617550, std::string(16, '\0'),
       "Damaged ADF file: the node /SQNZ/dom1_2_1_2/ZoneGridConnectivity/rac_5/PointRangeDonor "
       "at byte 617412 is damaged at byte 617550, in its dimensions"},
      {"sqnz_s.adf.cgns", 617540, "x",
       "Damaged ADF file: the node /SQNZ/dom1_2_1_2/ZoneGridConnectivity/rac_5/PointRangeDonor "
       "at byte 617412 is damaged at byte 617540, in its count of dimensions"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.at));
    std::string damaged = TempDir::Read(CgRealFile(c.file));
    ASSERT_LE(c.at + c.bytes.size(), damaged.size());
    damaged.replace(c.at, c.bytes.size(), c.bytes);
    const std::string path = dir.Write("damaged.cgns", damaged);
    ErrorRecorder rec;
    CgOpened o(path);
    EXPECT_EQ(o.error, SYS_ERROR_FILE);
    ASSERT_FALSE(rec.All().empty());
    const std::string message = rec.All().front().message;
    const std::string expected = "filename= " + path + "\n" + c.damage;
    EXPECT_EQ(message.substr(0, expected.size()), expected) << message;
    // Nothing follows but the library's own line.
    EXPECT_TRUE(message.size() == expected.size() ||
                message.compare(expected.size(), 13, "\nCGNS Error: ") == 0)
        << message;
  }
}

TEST(CGNSVLibReal, StructuredAdfFileMergesItsBlocks)
{
  const std::string path = CgRealFile("sqnz_s.adf.cgns");
  // The distinct vertex positions of all zones, as the CGNS library reads them.
  int fn = 0, nzones = 0;
  ASSERT_EQ(cg_open(path.c_str(), CG_MODE_READ, &fn), CG_OK);
  cg_nzones(fn, 1, &nzones);
  std::set<std::tuple<float, float, float>> positions;
  int cells = 0;
  for (int z = 1; z <= nzones; ++z) {
    char name[64];
    cgsize_t sz[9];
    cg_zone_read(fn, 1, z, name, sz);
    const cgsize_t n = sz[0] * sz[1] * sz[2];
    cells += int(sz[3] * sz[4] * sz[5]);
    std::vector<float> c[3];
    cgsize_t lo[3] = {1, 1, 1};
    const char* names[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
    for (int a = 0; a < 3; ++a) {
      c[a].resize(size_t(n));
      cg_coord_read(fn, 1, z, names[a], CGNS_ENUMV(RealSingle), lo, sz, c[a].data());
    }
    for (cgsize_t v = 0; v < n; ++v)
      positions.insert({c[0][size_t(v)], c[1][size_t(v)], c[2][size_t(v)]});
  }
  cg_close(fn);
  EXPECT_EQ(nzones, 12);
  CgOpened o(path);
  ASSERT_EQ(o.error, 0);
  EXPECT_EQ(o.Count(1), int(positions.size()));
  EXPECT_EQ(o.Count(4), cells);
  EXPECT_EQ(o.Shape(1), 7);
}

// One structured block of 3 x 2 x 2 vertices (2 cells) with the given solutions.
std::string CgSolutionBlock(const TempDir& dir, const std::string& name,
                            const std::function<void(cgnsfix::File&, int, int)>& solutions)
{
  return CgWrite(dir, name, [&](cgnsfix::File& f, int b) {
    solutions(f, b, f.LatticeZone(b, "Block", 3, 2, 2, 0));
  });
}

// Values 100 * k + v for vertex (or cell) v of a field numbered k.
std::vector<double> CgRamp(int k, int n)
{
  std::vector<double> v;
  for (int i = 0; i < n; ++i) v.push_back(100.0 * k + i);
  return v;
}

TEST(CGNSVLibSolutions, FieldsBecomeNamedDatasetsWithTheirComponents)
{
  TempDir dir;
  const char* vertexFields[] = {"VelocityX", "VelocityY",          "VelocityZ",
                                "Pressure",  "PressureStagnation", "Pressure_TOT"};
  const char* cellFields[] = {"MyField",  "StressXX", "StressYY",       "StressZZ",      "StressXY",
                              "StressYZ", "StressXZ", "SecTopStressXX", "SecBotStressXX"};
  const std::string path = CgSolutionBlock(dir, "named.cgns", [&](cgnsfix::File& f, int b, int z) {
    const int sv = f.Solution(b, z, "Nodal", CGNS_ENUMV(Vertex));
    for (int k = 0; k < 6; ++k) f.Field(b, z, sv, vertexFields[k], CgRamp(k + 1, 12));
    const int sc = f.Solution(b, z, "Cells", CGNS_ENUMV(CellCenter));
    for (int k = 0; k < 9; ++k) f.Field(b, z, sc, cellFields[k], CgRamp(k + 1, 2));
  });
  CgOpened o(path);
  ASSERT_EQ(o.error, 0);
  std::vector<std::string> results;
  for (const auto& n : o.DatasetNames())
    if (n.find(':') != std::string::npos) results.push_back(n);
  // In the order the fields are met; one solution per location gives step 1.
  EXPECT_EQ(results, (std::vector<std::string>{"V.N:1", "PRES.N:1", "PRES.[STAG].N:1",
                                               "PRES.[TOT].N:1", "UNKNOWN.[MyField].E:1", "S.E:1",
                                               "S.[Section=TOP].E:1", "S.[Section=BOT].E:1"}));
  struct Case {
    const char* name;
    int rows, kind;
    std::vector<int> fieldOfSlot;  // the field number k of each slot, 0 none
  };
  const std::vector<Case> cases = {
      {"V.N:1", 3, 4, {1, 2, 3}},
      {"PRES.N:1", 1, 19, {4}},
      {"PRES.[STAG].N:1", 1, 19, {5}},
      {"PRES.[TOT].N:1", 1, 19, {6}},
      {"UNKNOWN.[MyField].E:1", 1, 28, {1}},
      {"S.E:1", 6, 35, {2, 3, 4, 5, 6, 7}},
      {"S.[Section=TOP].E:1", 6, 35, {8, 0, 0, 0, 0, 0}},
      {"S.[Section=BOT].E:1", 6, 35, {9, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int idst = o.Index(c.name);
    ASSERT_GE(idst, 0);
    char n[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_CGNSVLibInqDataset(o.lib, idst, n, &lrec, &nrow, &ncol, &type);
    EXPECT_EQ(nrow, c.rows);
    EXPECT_EQ(ncol, c.name[std::strlen(c.name) - 3] == 'N' ? 12 : 2);
    EXPECT_EQ(type, 2);
    int kind = -1, system = 0;
    vdm_DatasetGetKind(o.Dataset(idst), &kind);
    vdm_DatasetGetInt(o.Dataset(idst), 1, &system);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(system, 1);
    const std::vector<double> v = o.Read(c.name);
    ASSERT_EQ(vdm_CGNSVLibError(o.lib), 0);
    for (int e = 0; e < ncol; ++e)
      for (int slot = 0; slot < nrow; ++slot) {
        const int k = c.fieldOfSlot[size_t(slot)];
        EXPECT_EQ(v[size_t(e * nrow + slot)], k ? 100.0 * k + e : 0.0) << e << " " << slot;
      }
  }
}

// The fields of one Vertex solution of a block; each gives its slot and the system of the
// dataset its base name names.
// Double values read into a single-precision model take the kit's cast to single
// precision, one component and three alike: beyond the type's range they become
// infinities and below it zeros, where a conversion by the HDF5 library could clamp them.
// Double-precision results (flag 0x2) keep them as they are.
TEST(CGNSVLibSolutions, DoubleValuesBeyondSinglePrecisionTakeTheKitsCast)
{
  TempDir dir;
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> stored = {1e300,   -1e300, 1e-300, 0.1,  3.4028235e38, 3.5e38,
                                      -3.5e38, 2.5,    -7.0,   1e39, 1e-46,        65504};
  const std::vector<double> single = {
      inf, -inf, 0.0, double(0.1f), double(FLT_MAX), inf, -inf, 2.5, -7.0, inf, 0.0, 65504};
  const char* const fields[4] = {"VelocityX", "VelocityY", "VelocityZ", "Pressure"};
  const std::string path = CgSolutionBlock(dir, "range.cgns", [&](cgnsfix::File& f, int b, int z) {
    const int s = f.Solution(b, z, "Nodal", CGNS_ENUMV(Vertex));
    for (int k = 0; k < 4; ++k) {
      // Each field its own turn of the values, so that components differ.
      std::vector<double> v(stored.begin() + k, stored.end());
      v.insert(v.end(), stored.begin(), stored.begin() + k);
      f.Field(b, z, s, fields[k], v);
    }
  });
  for (const int flags : {0, 0x2}) {
    SCOPED_TRACE(flags);
    CgOpened o(path, flags);
    ASSERT_EQ(o.error, 0);
    const std::vector<double>& want = flags ? stored : single;
    const std::vector<double> velocity = o.Read("V.N:1"), pressure = o.Read("PRES.N:1");
    ASSERT_EQ(vdm_CGNSVLibError(o.lib), 0);
    ASSERT_EQ(velocity.size(), 36u);
    ASSERT_EQ(pressure.size(), 12u);
    for (size_t e = 0; e < 12; ++e) {
      for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ(velocity[3 * e + k], want[(e + k) % 12]) << e << " " << k;
      EXPECT_EQ(pressure[e], want[(e + 3) % 12]) << e;
    }
  }
}

TEST(CGNSVLibSolutions, ComponentSlotsInEachCoordinateSystem)
{
  TempDir dir;
  struct Case {
    std::vector<const char*> fields;
    const char* dataset;
    int system;
    std::vector<int> slots;  // slot of each field
  };
  const std::vector<Case> cases = {
      {{"VelocityX", "VelocityY", "VelocityZ"}, "V.N:1", 1, {0, 1, 2}},
      {{"VelocityR", "VelocityTheta", "VelocityZ"}, "V.N:1", 3, {0, 1, 2}},
      {{"VelocityX", "VelocityR", "VelocityTheta"}, "V.N:1", 4, {2, 0, 1}},
      {{"VelocityR", "VelocityTheta", "VelocityPhi"}, "V.N:1", 2, {0, 1, 2}},
      // A radial component of a Cartesian mix has no slot of its own: slot 0.
      {{"VelocityR", "VelocityY"}, "V.N:1", 1, {0, 1}},
      {{"ReynoldsStressXX", "ReynoldsStressYX", "ReynoldsStressZY"},
       "S.[REYNOLDS].N:1",
       1,
       {0, 3, 4}},
      {{"StressRR", "StressRTheta", "StressThetaTheta", "StressZZ"}, "S.N:1", 3, {0, 3, 1, 2}},
  };
  int file = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields[0] + std::string(" ") + c.fields[1]);
    const std::string path = CgSolutionBlock(
        dir, "sys" + std::to_string(++file) + ".cgns", [&](cgnsfix::File& f, int b, int z) {
          const int s = f.Solution(b, z, "Flow", CGNS_ENUMV(Vertex));
          for (size_t k = 0; k < c.fields.size(); ++k)
            f.Field(b, z, s, c.fields[k], CgRamp(int(k) + 1, 12));
        });
    CgOpened o(path);
    ASSERT_EQ(o.error, 0);
    const int idst = o.Index(c.dataset);
    ASSERT_GE(idst, 0);
    int system = 0;
    vdm_DatasetGetInt(o.Dataset(idst), 1, &system);
    EXPECT_EQ(system, c.system);
    const std::vector<double> v = o.Read(c.dataset);
    const size_t rows = v.size() / 12;
    for (size_t k = 0; k < c.fields.size(); ++k)
      EXPECT_EQ(v[rows * 5 + size_t(c.slots[k])], 100.0 * double(k + 1) + 5) << c.fields[k];
  }
}

TEST(CGNSVLibSolutions, NodalSystemsFollowTheResults)
{
  TempDir dir;
  struct Case {
    std::vector<std::vector<const char*>> solutions;  // fields of each vertex solution
    int system;                                       // every node's system, -1 refused
  };
  const std::vector<Case> cases = {
      {{{"VelocityX", "VelocityY", "VelocityZ"}}, 0},
      {{{"VelocityR", "VelocityTheta", "VelocityZ"}, {"Pressure"}}, 3},
      {{{"VelocityR", "VelocityTheta", "VelocityZ"}, {"MomentumR", "MomentumTheta", "MomentumPhi"}},
       -1},
  };
  int file = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(file);
    const std::string path = CgSolutionBlock(
        dir, "cid" + std::to_string(++file) + ".cgns", [&](cgnsfix::File& f, int b, int z) {
          int k = 0;
          for (const auto& fields : c.solutions) {
            const int s =
                f.Solution(b, z, ("Flow" + std::to_string(++k)).c_str(), CGNS_ENUMV(Vertex));
            for (const char* field : fields) f.Field(b, z, s, field, CgRamp(k, 12));
          }
        });
    ErrorRecorder rec;
    CgOpened o(path);
    if (c.system < 0) {
      EXPECT_EQ(o.error, SYS_ERROR_OPERATION);
      ASSERT_FALSE(rec.All().empty());
      EXPECT_EQ(rec.Last().message, "Different nodal coordinate systems found");
      continue;
    }
    ASSERT_EQ(o.error, 0);
    const std::vector<std::string> names = o.DatasetNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "DOF.CID.N"), 1);
    for (int n : {1, 5, 12}) {
      int cid = -1;
      vis_ConnectNodeAssoc(o.mesh, 4, 1, &n, &cid);
      EXPECT_EQ(cid, c.system) << n;
    }
    int idx = 0, num = 0;
    vdm_DatasetSearchAttribute(o.Dataset(o.Index("V.N:1")), "Link.Cid", 1, &idx, &num);
    EXPECT_EQ(num, c.system ? 1 : 0);
  }
}

TEST(CGNSVLibSolutions, StepsFromSolutionNames)
{
  TempDir dir;
  struct Case {
    std::vector<const char*> solutions;
    std::vector<const char*> datasets;
  };
  const std::vector<Case> cases = {
      {{"Flow 5 0 0", "Flow 7 0 0"}, {"PRES.N:5", "PRES.N:7"}},
      {{"First", "Second", "Third"}, {"PRES.N:1", "PRES.N:2", "PRES.N:3"}},
      {{"Only"}, {"PRES.N:1"}},
  };
  int file = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.solutions[0]);
    const std::string path = CgSolutionBlock(
        dir, "st" + std::to_string(++file) + ".cgns", [&](cgnsfix::File& f, int b, int z) {
          for (size_t k = 0; k < c.solutions.size(); ++k) {
            const int s = f.Solution(b, z, c.solutions[k], CGNS_ENUMV(Vertex));
            f.Field(b, z, s, "Pressure", CgRamp(int(k) + 1, 12));
          }
        });
    CgOpened o(path);
    ASSERT_EQ(o.error, 0);
    for (size_t k = 0; k < c.datasets.size(); ++k) {
      const std::vector<double> v = o.Read(c.datasets[k]);
      ASSERT_EQ(v.size(), 12u);
      EXPECT_EQ(v[3], 100.0 * double(k + 1) + 3);
    }
  }
}

// A base written by the CFD++ solver keeps a zone's one solution at the first step of its
// iterative data even without zone pointers; another base's solution has no step then.
TEST(CGNSVLibSolutions, OneSolutionOfACfdPlusPlusBaseIsTheFirstStep)
{
  TempDir dir;
  for (const char* base : {"CFD++ run", "Other"}) {
    SCOPED_TRACE(base);
    const std::string path = dir.File(std::string(base[0] == 'C' ? "cfd" : "other") + ".cgns");
    {
      cgnsfix::File f(path);
      const int b = f.Base(base, 3, 3);
      const int z = f.StructuredZone(b, "Block", {3, 2, 2});
      std::vector<double> x, y, zz;
      cgnsfix::Lattice(3, 2, 2, 0, x, y, zz);
      f.Coord(b, z, "CoordinateX", x);
      f.Coord(b, z, "CoordinateY", y);
      f.Coord(b, z, "CoordinateZ", zz);
      const int s = f.Solution(b, z, "Flow", CGNS_ENUMV(Vertex));
      f.Field(b, z, s, "Pressure", CgRamp(1, 12));
      const cgsize_t two = 2;
      const double times[2] = {0.25, 0.5};
      f.ok = f.ok && cg_biter_write(f.fn, b, "TimeIterValues", 2) == CG_OK &&
             cg_goto(f.fn, b, "BaseIterativeData_t", 1, "end") == CG_OK &&
             cg_array_write("TimeValues", CGNS_ENUMV(RealDouble), 1, &two, times) == CG_OK;
      ASSERT_TRUE(f.ok) << cg_get_error();
    }
    CgOpened o(path);
    ASSERT_EQ(o.error, 0);
    const int idst = o.Index("PRES.N:1");
    ASSERT_GE(idst, 0);
    int idx = -1, na = 0;
    vdm_DatasetSearchAttribute(o.Dataset(idst), "Time", 1, &idx, &na);
    ASSERT_EQ(na, base[0] == 'C' ? 1 : 0);
    if (na) {
      float t = 0;
      vdm_CGNSVLibGetAttVal(o.lib, idst, idx, &t);
      EXPECT_EQ(t, 0.25f);
    }
  }
}

// Two blocks meeting at x = 2; the second may have no solution.
std::string CgTwoZoneFlow(const TempDir& dir, const std::string& name, bool secondHasField)
{
  return CgWrite(dir, name, [&](cgnsfix::File& f, int b) {
    std::vector<double> x, y, z;
    int zs[2];
    for (int k = 0; k < 2; ++k) {
      zs[k] = f.StructuredZone(b, k == 0 ? "A" : "B", {3, 2, 2});
      cgnsfix::Lattice(3, 2, 2, 2 * k, x, y, z);
      f.Coord(b, zs[k], "CoordinateX", x);
      f.Coord(b, zs[k], "CoordinateY", y);
      f.Coord(b, zs[k], "CoordinateZ", z);
      if (k == 1 && !secondHasField) continue;
      const int s = f.Solution(b, zs[k], "Flow", CGNS_ENUMV(Vertex));
      f.Field(b, zs[k], s, "Pressure", CgRamp(10 * (k + 1), 12));
    }
    f.OneToOne(b, zs[0], "AB", "B", {3, 1, 1, 3, 2, 2}, {1, 1, 1, 1, 2, 2}, {1, 2, 3});
    f.OneToOne(b, zs[1], "BA", "A", {1, 1, 1, 1, 2, 2}, {3, 1, 1, 3, 2, 2}, {1, 2, 3});
  });
}

TEST(CGNSVLibSolutions, ZonesSharingNodesAndUndefinedFill)
{
  TempDir dir;
  // The value zone k's field gives a vertex at (x, y, z) of the lattice at x0 = 2k.
  auto value = [](int k, const std::array<double, 3>& p) {
    return 1000.0 * (k + 1) + (p[0] - 2 * k) + 3 * p[1] + 6 * p[2];
  };
  {
    CgOpened o(CgTwoZoneFlow(dir, "both.cgns", true));
    ASSERT_EQ(o.error, 0);
    ASSERT_EQ(o.Count(1), 20);
    const std::vector<double> v = o.Read("PRES.N:1");
    ASSERT_EQ(v.size(), 20u);
    // The shared nodes at x = 2 take the second zone's values: it is read last.
    for (int n = 1; n <= 20; ++n) {
      const auto p = o.Xyz(n);
      EXPECT_EQ(v[size_t(n - 1)], value(p[0] >= 2 ? 1 : 0, p)) << n;
    }
  }
  const std::string path = CgTwoZoneFlow(dir, "one.cgns", false);
  for (int fill : {0, 1}) {
    SCOPED_TRACE(fill);
    CgOpened o(path);
    ASSERT_EQ(o.error, 0);
    vdm_CGNSVLibSetMode(o.lib, 1, fill);
    const std::vector<double> v = o.Read("PRES.N:1");
    ASSERT_EQ(v.size(), 20u);
    for (int n = 1; n <= 20; ++n) {
      const auto p = o.Xyz(n);
      if (p[0] <= 2)
        EXPECT_EQ(v[size_t(n - 1)], value(0, p)) << n;
      else if (fill)
        EXPECT_TRUE(std::isnan(v[size_t(n - 1)])) << n;
      else
        EXPECT_EQ(v[size_t(n - 1)], 0.0) << n;
    }
  }
}

// Vertex fields of two zones that share no node, in either precision of the file and of
// the model: each zone's values land on its own nodes, the second zone's after the first's,
// whether the field's type is the model's (read straight into place) or not; a zone without
// the field leaves zeros.
TEST(CGNSVLibSolutions, VertexFieldsOfZonesInEachPrecision)
{
  TempDir dir;
  struct Case {
    int flags;  // 0x10: a double-precision model
    CGNS_ENUMT(DataType_t) type;
    bool secondHasField;
  } const cases[] = {
      {0, CGNS_ENUMV(RealSingle), true},  {0x10, CGNS_ENUMV(RealDouble), true},
      {0, CGNS_ENUMV(RealDouble), true},  {0x10, CGNS_ENUMV(RealSingle), true},
      {0, CGNS_ENUMV(RealSingle), false}, {0x10, CGNS_ENUMV(RealDouble), false},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(k);
    const std::string path =
        CgWrite(dir, "zones" + std::to_string(k++) + ".cgns", [&](cgnsfix::File& f, int b) {
          std::vector<double> x, y, z;
          for (int zone = 0; zone < 2; ++zone) {
            const int zi = f.StructuredZone(b, zone == 0 ? "A" : "B", {3, 2, 2});
            cgnsfix::Lattice(3, 2, 2, 3 * zone, x, y, z);
            f.Coord(b, zi, "CoordinateX", x);
            f.Coord(b, zi, "CoordinateY", y);
            f.Coord(b, zi, "CoordinateZ", z);
            if (zone == 1 && !c.secondHasField) continue;
            const int s = f.Solution(b, zi, "Flow", CGNS_ENUMV(Vertex));
            std::vector<double> v(12);
            std::vector<float> single(12);
            for (int q = 0; q < 12; ++q)
              v[size_t(q)] = single[size_t(q)] = 1000.0f * float(zone + 1) + float(q) + 0.25f;
            int fi = 0;
            f.ok = f.ok && cg_field_write(f.fn, b, zi, s, c.type, "Pressure",
                                          c.type == CGNS_ENUMV(RealDouble)
                                              ? static_cast<void*>(v.data())
                                              : static_cast<void*>(single.data()),
                                          &fi) == CG_OK;
          }
        });
    CgOpened o(path, c.flags);
    ASSERT_EQ(o.error, 0);
    ASSERT_EQ(o.Count(1), 24);
    const std::vector<double> v = o.Read("PRES.N:1");
    ASSERT_EQ(vdm_CGNSVLibError(o.lib), 0);
    ASSERT_EQ(v.size(), 24u);
    for (int n = 1; n <= 24; ++n) {
      const int zone = (n - 1) / 12, q = (n - 1) % 12;
      const double want = zone == 1 && !c.secondHasField ? 0.0 : 1000.0 * (zone + 1) + q + 0.25;
      EXPECT_EQ(v[size_t(n - 1)], want) << n;
    }
  }
}

TEST(CGNSVLibSolutions, CellValuesOfAStructuredZoneInEitherPrecision)
{
  TempDir dir;
  // A 3 x 3 x 3 vertex block: its cell field holds 8 values, read over (1,1,1)-(2,2,2).
  const std::string path = CgWrite(dir, "cells.cgns", [&](cgnsfix::File& f, int b) {
    const int z = f.StructuredZone(b, "Block", {3, 3, 3});
    std::vector<double> x, y, zz;
    cgnsfix::Lattice(3, 3, 3, 0, x, y, zz);
    f.Coord(b, z, "CoordinateX", x);
    f.Coord(b, z, "CoordinateY", y);
    f.Coord(b, z, "CoordinateZ", zz);
    const int s = f.Solution(b, z, "Flow", CGNS_ENUMV(CellCenter));
    std::vector<double> third;
    for (int e = 0; e < 8; ++e) third.push_back(e + 1.0 / 3);
    f.Field(b, z, s, "Density", third);
  });
  for (int flags : {0, 0x2}) {
    SCOPED_TRACE(flags);
    CgOpened o(path, flags);
    ASSERT_EQ(o.error, 0);
    ASSERT_EQ(o.Count(4), 8);
    const int idst = o.Index("DENS.E:1");
    ASSERT_GE(idst, 0);
    char n[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_CGNSVLibInqDataset(o.lib, idst, n, &lrec, &nrow, &ncol, &type);
    EXPECT_EQ(type, flags ? 4 : 2);
    const std::vector<double> v = o.Read("DENS.E:1");
    ASSERT_EQ(v.size(), 8u);
    // Cells are numbered i fastest, as the CGNS array holds them.
    for (int e = 0; e < 8; ++e) {
      const double want = e + 1.0 / 3;
      EXPECT_EQ(v[size_t(e)], flags ? want : double(float(want))) << e;
    }
  }
}

// Cell values of unstructured zones go to the zone's cells in CGNS order, whatever else
// the zone numbers before them: boundary lines first, or the faces of polyhedra.
TEST(CGNSVLibSolutions, CellValuesSkipBoundaryElementsAndFaces)
{
  TempDir dir;
  const std::string lines = CgWrite(
      dir, "lines.cgns",
      [&](cgnsfix::File& f, int b) {
        const int z = f.UnstructuredZone(b, "Zone", 6, 2);
        f.Coord(b, z, "CoordinateX", {0, 1, 2, 0, 1, 2});
        f.Coord(b, z, "CoordinateY", {0, 0, 0, 1, 1, 1});
        f.Section(b, z, "inlet", CGNS_ENUMV(BAR_2), 1, 2, 0, {1, 4, 3, 6});
        f.Section(b, z, "Cells", CGNS_ENUMV(QUAD_4), 3, 4, 0, {1, 2, 5, 4, 2, 3, 6, 5});
        const int s = f.Solution(b, z, "Flow", CGNS_ENUMV(CellCenter));
        f.Field(b, z, s, "Density", {7, 9});
      },
      2, 2);
  const std::string poly = CgWrite(dir, "poly.cgns", [&](cgnsfix::File& f, int b) {
    const int z = f.UnstructuredZone(b, "Zone", 8, 1);
    f.Coord(b, z, "CoordinateX", CgCube(0));
    f.Coord(b, z, "CoordinateY", CgCube(1));
    f.Coord(b, z, "CoordinateZ", CgCube(2));
    f.PolySection(b, z, "Faces", CGNS_ENUMV(NGON_n), 1, 7, 0,
                  {1, 4, 3, 2, 5, 8, 7, 6, 1, 2, 6, 5, 4, 8, 7, 3, 1, 5, 8, 4, 2, 3, 7, 6, 1, 2, 3},
                  {0, 4, 8, 12, 16, 20, 24, 27});
    f.PolySection(b, z, "Cell", CGNS_ENUMV(NFACE_n), 8, 8, 0, {1, -2, 3, -4, 5, 6}, {0, 6});
    const int s = f.Solution(b, z, "Flow", CGNS_ENUMV(CellCenter));
    f.Field(b, z, s, "Density", {5});
  });
  struct Case {
    std::string path;
    std::vector<int> shapes;
    std::vector<double> values;  // per model element
  };
  const std::vector<Case> cases = {
      {lines, {1, 1, 3, 3}, {0, 0, 7, 9}},
      {poly, {9, 8}, {5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CgOpened o(c.path);
    ASSERT_EQ(o.error, 0);
    ASSERT_EQ(o.Count(4), int(c.shapes.size()));
    for (size_t e = 0; e < c.shapes.size(); ++e) EXPECT_EQ(o.Shape(int(e + 1)), c.shapes[e]);
    EXPECT_EQ(o.Read("DENS.E:1"), c.values);
  }
}

// Every field of a real file's solutions, read by the CGNS library and placed through the
// numbering (vertices as model nodes of the one zone; cells in zone order, i fastest),
// equals what the dataset named for it reads.
TEST(CGNSVLibReal, FlowSolutionsReadAsTheCGNSLibraryReadsThem)
{
  struct Field {
    const char* name;
    const char* dataset;
    size_t rows, slot;
  };
  struct Case {
    const char* file;
    std::vector<Field> fields;
  };
  const std::vector<Case> cases = {
      {"cgnslib_vers-3000.cgns", {{"Density", "DENS.N:1", 1, 0}, {"Pressure", "PRES.N:1", 1, 0}}},
      {"sqnz_s.adf.cgns",
       {{"Density", "DENS.E:1", 1, 0},
        {"MomentumX", "P.E:1", 3, 0},
        {"MomentumY", "P.E:1", 3, 1},
        {"MomentumZ", "P.E:1", 3, 2},
        {"EnergyStagnationDensity", "ENERGY_DENSITY.[STAG].E:1", 1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = CgRealFile(c.file);
    CgOpened o(path);
    ASSERT_EQ(o.error, 0);
    // The result datasets in the order the fields are met, one per quantity.
    std::vector<std::string> results, expected;
    for (const auto& n : o.DatasetNames())
      if (n.find(':') != std::string::npos && n.rfind("SET.", 0) != 0) results.push_back(n);
    std::map<std::string, std::vector<double>> read;
    for (const Field& f : c.fields) {
      if (read.count(f.dataset)) continue;
      expected.push_back(f.dataset);
      read[f.dataset] = o.Read(f.dataset);
      ASSERT_EQ(vdm_CGNSVLibError(o.lib), 0);
    }
    EXPECT_EQ(results, expected);
    int fn = 0, nzones = 0;
    ASSERT_EQ(cg_open(path.c_str(), CG_MODE_READ, &fn), CG_OK);
    cg_nzones(fn, 1, &nzones);
    int cellStart = 0;
    for (int z = 1; z <= nzones; ++z) {
      char zname[64], sname[64];
      cgsize_t sz[9];
      cg_zone_read(fn, 1, z, zname, sz);
      CGNS_ENUMT(ZoneType_t) type;
      cg_zone_type(fn, 1, z, &type);
      CGNS_ENUMT(GridLocation_t) loc;
      cg_sol_info(fn, 1, z, 1, sname, &loc);
      const bool vertex = loc == CGNS_ENUMV(Vertex);
      cgsize_t lo[3] = {1, 1, 1}, hi[3] = {1, 1, 1};
      cgsize_t n = 1;
      if (type == CGNS_ENUMV(Structured)) {
        for (int d = 0; d < 3; ++d) n *= hi[d] = vertex ? sz[d] : sz[3 + d];
      } else {
        n = hi[0] = vertex ? sz[0] : sz[1];
      }
      for (const Field& f : c.fields) {
        std::vector<double> v(static_cast<size_t>(n));
        ASSERT_EQ(cg_field_read(fn, 1, z, 1, f.name, CGNS_ENUMV(RealDouble), lo, hi, v.data()),
                  CG_OK);
        const std::vector<double>& got = read[f.dataset];
        ASSERT_EQ(got.size(), f.rows * size_t(vertex ? o.Count(1) : o.Count(4)));
        int wrong = 0;
        for (cgsize_t p = 0; p < n; ++p) {
          const size_t e = size_t(vertex ? p : cellStart + p);
          if (got[e * f.rows + f.slot] != double(float(v[size_t(p)]))) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << f.name << " zone " << z;
      }
      if (!vertex) cellStart += int(n);
    }
    cg_close(fn);
  }
}

// A moving grid: two steps, the first zone on "GridCoordinates" then on "Moved" (shifted by
// 10 in x), the second zone without pointers; neither zone has a solution.
TEST(CGNSVLibSolutions, MovingGridsGivePositionsPerStep)
{
  TempDir dir;
  const std::string path = CgWrite(dir, "moving.cgns", [&](cgnsfix::File& f, int b) {
    std::vector<double> x, y, z;
    int zs[2];
    for (int k = 0; k < 2; ++k) {
      zs[k] = f.StructuredZone(b, k == 0 ? "A" : "B", {2, 2, 2});
      cgnsfix::Lattice(2, 2, 2, 5.0 * k, x, y, z);
      f.Coord(b, zs[k], "CoordinateX", x);
      f.Coord(b, zs[k], "CoordinateY", y);
      f.Coord(b, zs[k], "CoordinateZ", z);
    }
    cgnsfix::Lattice(2, 2, 2, 10, x, y, z);
    int g = 0;
    const cgsize_t n[3] = {2, 2, 2}, two = 2, text[2] = {32, 2};
    const double times[2] = {0.25, 0.5};
    char pointers[65];  // 64 characters written, and the formatter's NUL
    std::snprintf(pointers, sizeof pointers, "%-32s%-32s", "GridCoordinates", "Moved");
    f.ok = f.ok && cg_grid_write(f.fn, b, zs[0], "Moved", &g) == CG_OK &&
           cg_goto(f.fn, b, "Zone_t", zs[0], "GridCoordinates_t", g, "end") == CG_OK &&
           cg_array_write("CoordinateX", CGNS_ENUMV(RealDouble), 3, n, x.data()) == CG_OK &&
           cg_array_write("CoordinateY", CGNS_ENUMV(RealDouble), 3, n, y.data()) == CG_OK &&
           cg_array_write("CoordinateZ", CGNS_ENUMV(RealDouble), 3, n, z.data()) == CG_OK &&
           cg_biter_write(f.fn, b, "TimeIterValues", 2) == CG_OK &&
           cg_goto(f.fn, b, "BaseIterativeData_t", 1, "end") == CG_OK &&
           cg_array_write("TimeValues", CGNS_ENUMV(RealDouble), 1, &two, times) == CG_OK &&
           cg_ziter_write(f.fn, b, zs[0], "ZoneIterativeData") == CG_OK &&
           cg_goto(f.fn, b, "Zone_t", zs[0], "ZoneIterativeData_t", 1, "end") == CG_OK &&
           cg_array_write("GridCoordinatesPointers", CGNS_ENUMV(Character), 2, text, pointers) ==
               CG_OK;
  });
  CgOpened o(path);
  ASSERT_EQ(o.error, 0);
  ASSERT_EQ(o.Count(1), 16);
  for (int step : {1, 2}) {
    SCOPED_TRACE(step);
    const std::string name = "X.N:" + std::to_string(step);
    const int idst = o.Index(name);
    ASSERT_GE(idst, 0);
    vdm_Dataset* ds = o.Dataset(idst);
    int na = 0, idx = -1;
    vdm_DatasetSearchAttribute(ds, "Time", 1, &idx, &na);
    ASSERT_EQ(na, 1);
    float t = 0;
    vdm_CGNSVLibGetAttVal(o.lib, idst, idx, &t);
    EXPECT_EQ(t, step * 0.25f);
    const std::vector<double> v = o.Read(name);
    ASSERT_EQ(vdm_CGNSVLibError(o.lib), 0);
    ASSERT_EQ(v.size(), 48u);
    for (int node = 1; node <= 16; ++node) {
      const auto p = o.Xyz(node);
      // Zone A's nodes lie at x < 5 in the model; at step 2 they are 10 further on.
      const double shift = step == 2 && p[0] < 5 ? 10 : 0;
      EXPECT_EQ(v[size_t(3 * node - 3)], p[0] + shift) << node;
      EXPECT_EQ(v[size_t(3 * node - 2)], p[1]) << node;
      EXPECT_EQ(v[size_t(3 * node - 1)], p[2]) << node;
    }
  }
}

// A moving grid given in cylindrical components: the step's positions are its points turned
// into x, y, z, as the model's own coordinates would be.
TEST(CGNSVLibSolutions, MovingGridsInCylindricalComponents)
{
  TempDir dir;
  std::vector<double> x, y, z, r, theta;
  cgnsfix::Lattice(2, 2, 2, 1, x, y, z);
  for (size_t v = 0; v < x.size(); ++v) {
    r.push_back(std::hypot(x[v], y[v]));
    theta.push_back(std::atan2(y[v], x[v]) + 0.5);
  }
  const std::string path = CgWrite(dir, "turned.cgns", [&](cgnsfix::File& f, int b) {
    const int zi = f.StructuredZone(b, "A", {2, 2, 2});
    f.Coord(b, zi, "CoordinateX", x);
    f.Coord(b, zi, "CoordinateY", y);
    f.Coord(b, zi, "CoordinateZ", z);
    int g = 0;
    const cgsize_t n[3] = {2, 2, 2}, two = 2, text[2] = {32, 2};
    const double times[2] = {0.25, 0.5};
    char pointers[65];  // 64 characters written, and the formatter's NUL
    std::snprintf(pointers, sizeof pointers, "%-32s%-32s", "GridCoordinates", "Turned");
    f.ok = f.ok && cg_grid_write(f.fn, b, zi, "Turned", &g) == CG_OK &&
           cg_goto(f.fn, b, "Zone_t", zi, "GridCoordinates_t", g, "end") == CG_OK &&
           cg_array_write("CoordinateR", CGNS_ENUMV(RealDouble), 3, n, r.data()) == CG_OK &&
           cg_array_write("CoordinateTheta", CGNS_ENUMV(RealDouble), 3, n, theta.data()) == CG_OK &&
           cg_array_write("CoordinateZ", CGNS_ENUMV(RealDouble), 3, n, z.data()) == CG_OK &&
           cg_biter_write(f.fn, b, "TimeIterValues", 2) == CG_OK &&
           cg_goto(f.fn, b, "BaseIterativeData_t", 1, "end") == CG_OK &&
           cg_array_write("TimeValues", CGNS_ENUMV(RealDouble), 1, &two, times) == CG_OK &&
           cg_ziter_write(f.fn, b, zi, "ZoneIterativeData") == CG_OK &&
           cg_goto(f.fn, b, "Zone_t", zi, "ZoneIterativeData_t", 1, "end") == CG_OK &&
           cg_array_write("GridCoordinatesPointers", CGNS_ENUMV(Character), 2, text, pointers) ==
               CG_OK;
  });
  CgOpened o(path);
  ASSERT_EQ(o.error, 0);
  const std::vector<double> v = o.Read("X.N:2");
  ASSERT_EQ(vdm_CGNSVLibError(o.lib), 0);
  ASSERT_EQ(v.size(), 24u);
  for (int node = 1; node <= 8; ++node) {
    const size_t k = size_t(node - 1);
    // The dataset holds single precision.
    EXPECT_NEAR(v[3 * k], r[k] * std::cos(theta[k]), 1e-6) << node;
    EXPECT_NEAR(v[3 * k + 1], r[k] * std::sin(theta[k]), 1e-6) << node;
    EXPECT_EQ(v[3 * k + 2], z[k]) << node;
  }
}

// Steps of an unsteady file each with a vertex solution, which the pointers name, and a
// cell-centre one, which they do not (or which a pointer array of its own names): one state
// per step holding both, at the step's time, where each solution made a state of its own;
// so too with the solutions stored from the last step's to the first's, and with only the
// cell-centre ones so stored, which their own pointers alone tell apart.
TEST(CGNSVLibSolutions, StepsWithAVertexAndACellSolutionAreOneStateEach)
{
  using cgnsfix::StepOrder;
  struct Form {
    bool ownPointers;
    StepOrder order;
  };
  for (const Form form : {Form{false, StepOrder::kSteps}, Form{true, StepOrder::kSteps},
                          Form{false, StepOrder::kReversed}, Form{true, StepOrder::kReversed},
                          Form{true, StepOrder::kCellsReversed}}) {
    const bool ownPointers = form.ownPointers;
    SCOPED_TRACE(std::string(ownPointers ? "own pointers" : "vertex pointers") +
                 (form.order == StepOrder::kReversed        ? ", stored reversed"
                  : form.order == StepOrder::kCellsReversed ? ", cell solutions stored reversed"
                                                            : ""));
    TempDir dir;
    const std::string path = dir.File("two.cgns");
    ASSERT_TRUE(cgnsfix::WriteUnsteadySteps(path, false, true, ownPointers, form.order));
    CgOpened o(path);
    ASSERT_EQ(o.error, 0);
    for (int step = 1; step <= 3; ++step) {
      SCOPED_TRACE(step);
      const std::string t = "TEMP.N:" + std::to_string(step), p = "PRES.E:" + std::to_string(step);
      ASSERT_GE(o.Index(t), 0);
      ASSERT_GE(o.Index(p), 0);
      for (const std::string& name : {t, p}) {
        const int idst = o.Index(name);
        int na = 0, idx = -1;
        vdm_DatasetSearchAttribute(o.Dataset(idst), "Time", 1, &idx, &na);
        ASSERT_EQ(na, 1) << name;
        float time = -1;
        vdm_CGNSVLibGetAttVal(o.lib, idst, idx, &time);
        EXPECT_EQ(time, (step - 1) * 0.25f) << name;
      }
      const std::vector<double> temp = o.Read(t), pres = o.Read(p);
      ASSERT_EQ(temp.size(), 12u);
      ASSERT_EQ(pres.size(), 2u);
      EXPECT_EQ(temp[0], 100.0 * step);
      EXPECT_EQ(pres[1], 1000.0 * step + 2);
    }
    EXPECT_LT(o.Index("TEMP.N:4"), 0);
    EXPECT_LT(o.Index("PRES.E:4"), 0);
  }
}

TEST(CGNSVLibBoundaries, VertexBCsBecomeNodeSets)
{
  TempDir dir;
  // Two 3 x 2 x 2 blocks apart (vertex v = i + 3 (j - 1) + 6 (k - 1), the second's 12 on).
  const std::string path = CgWrite(dir, "bcs.cgns", [&](cgnsfix::File& f, int b) {
    int zs[2];
    for (int k = 0; k < 2; ++k) {
      zs[k] = f.StructuredZone(b, k ? "B" : "A", {3, 2, 2});
      std::vector<double> x, y, zz;
      cgnsfix::Lattice(3, 2, 2, 10.0 * k, x, y, zz);
      f.Coord(b, zs[k], "CoordinateX", x);
      f.Coord(b, zs[k], "CoordinateY", y);
      f.Coord(b, zs[k], "CoordinateZ", zz);
    }
    int bc = 0, fam = 0, fbc = 0;
    const cgsize_t range[6] = {1, 1, 1, 1, 2, 2};  // i = 1: vertices 1, 4, 7, 10
    const cgsize_t list[6] = {3, 1, 1, 3, 2, 2};   // two index tuples: vertices 3, 12
    const cgsize_t list2[3] = {2, 1, 1};           // vertex 2
    f.ok = f.ok &&
           cg_boco_write(f.fn, b, zs[0], "wall", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointRange), 2,
                         range, &bc) == CG_OK &&
           cg_boco_write(f.fn, b, zs[0], "sym", CGNS_ENUMV(BCSymmetryPlane), CGNS_ENUMV(PointList),
                         2, list, &bc) == CG_OK &&
           cg_boco_write(f.fn, b, zs[1], "wall", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointList), 1,
                         list2, &bc) == CG_OK &&
           cg_family_write(f.fn, b, "inlet", &fam) == CG_OK &&
           cg_fambc_write(f.fn, b, fam, "inflow", CGNS_ENUMV(BCInflow), &fbc) == CG_OK &&
           cg_boco_write(f.fn, b, zs[0], "in", CGNS_ENUMV(FamilySpecified), CGNS_ENUMV(PointList),
                         1, list2, &bc) == CG_OK &&
           cg_goto(f.fn, b, "Zone_t", zs[0], "ZoneBC_t", 1, "BC_t", bc, "end") == CG_OK &&
           cg_famname_write("inlet") == CG_OK;
  });
  CgOpened o(path);
  ASSERT_EQ(o.error, 0);
  ASSERT_EQ(o.Count(1), 24);
  // Node numbers are the vertex numbers of the blocks; a name met again adds to its set,
  // a family's BC gives the code of its type.
  const auto sets = CgNodeSets(o.lib);
  const std::map<std::string, std::pair<int, std::set<int>>> want = {
      {"wall", {3, {1, 4, 7, 10, 14}}},
      {"sym", {7, {3, 12}}},
      {"in", {10, {2}}},
  };
  EXPECT_EQ(sets, want);
  const std::vector<std::string> names = o.DatasetNames();
  for (const char* n : {"SET.NODE.T:1", "SET.NODE.T:2", "SET.NODE.T:3"})
    EXPECT_EQ(std::count(names.begin(), names.end(), n), 1) << n;
}

TEST(CGNSVLibBoundaries, PointsOutsideTheZoneAreRefused)
{
  TempDir dir;
  const std::string path = CgWrite(dir, "badbc.cgns", [&](cgnsfix::File& f, int b) {
    const int z = f.StructuredZone(b, "Block", {3, 2, 2});
    std::vector<double> x, y, zz;
    cgnsfix::Lattice(3, 2, 2, 0, x, y, zz);
    f.Coord(b, z, "CoordinateX", x);
    f.Coord(b, z, "CoordinateY", y);
    f.Coord(b, z, "CoordinateZ", zz);
    int bc = 0;
    const cgsize_t range[6] = {1, 1, 1, 4, 2, 2};
    f.ok = f.ok && cg_boco_write(f.fn, b, z, "wall", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointRange), 2,
                                 range, &bc) == CG_OK;
  });
  ErrorRecorder rec;
  CgOpened o(path);
  EXPECT_EQ(o.error, SYS_ERROR_FILE);
  EXPECT_EQ(rec.Last().message, "Invalid point for zone= 1, BC= 1");
}

// The members of an element or face set: element and face (0 for an element set), with the
// set's name and code, by set name.
std::map<std::string, std::pair<int, std::set<std::pair<int, int>>>> CgEntSets(vsy_HashTable* sets)
{
  std::map<std::string, std::pair<int, std::set<std::pair<int, int>>>> out;
  if (!sets) return out;
  int key = 0;
  void* data = nullptr;
  vsy_HashTableInitIter(sets);
  for (vsy_HashTableNextIter(sets, &key, &data); data; vsy_HashTableNextIter(sets, &key, &data)) {
    auto* set = static_cast<vis_IdTran*>(data);
    char name[81] = {0};
    int n = 0, spec = 0;
    vis_IdTranGetName(set, name);
    vis_IdTranGetSpec(set, &spec);
    vis_IdTranInq(set, &n);
    std::set<std::pair<int, int>> members;
    for (int i = 1; i <= n; ++i) {
      int e = 0, face = 0;
      vis_IdTranGetId(set, i, &e);
      vis_IdTranGetEnt(set, i, &face);
      members.insert({e, face});
    }
    out[name] = {spec, members};
  }
  return out;
}

// A BC of the given point set at a grid location, with Dirichlet (2) or Neumann (3) data
// arrays of one value per point.
void CgBC(cgnsfix::File& f, int b, int z, const char* name, CGNS_ENUMT(BCType_t) type,
          CGNS_ENUMT(PointSetType_t) ptype, const std::vector<cgsize_t>& pts,
          CGNS_ENUMT(GridLocation_t) loc, int dataKind = 0,
          const std::map<std::string, std::vector<double>>& arrays = {})
{
  int bc = 0, ds = 0;
  const cgsize_t n = ptype == CGNS_ENUMV(PointRange) || ptype == CGNS_ENUMV(ElementRange)
                         ? 2
                         : cgsize_t(pts.size());
  f.ok = f.ok && cg_boco_write(f.fn, b, z, name, type, ptype, n, pts.data(), &bc) == CG_OK &&
         cg_goto(f.fn, b, "Zone_t", z, "ZoneBC_t", 1, "BC_t", bc, "end") == CG_OK &&
         cg_gridlocation_write(loc) == CG_OK;
  if (!dataKind) return;
  const auto kind = CGNS_ENUMT(BCDataType_t)(dataKind);
  f.ok = f.ok && cg_dataset_write(f.fn, b, z, bc, "Data", type, &ds) == CG_OK &&
         cg_bcdata_write(f.fn, b, z, bc, ds, kind) == CG_OK &&
         cg_goto(f.fn, b, "Zone_t", z, "ZoneBC_t", 1, "BC_t", bc, "BCDataSet_t", ds, "BCData_t",
                 dataKind, "end") == CG_OK;
  for (const auto& a : arrays) {
    const cgsize_t len = cgsize_t(a.second.size());
    f.ok = f.ok && cg_array_write(a.first.c_str(), CGNS_ENUMV(RealDouble), 1, &len,
                                  a.second.data()) == CG_OK;
  }
}

// Two hexahedra along x (vertex v = i + 3 (j - 1) + 6 (k - 1)), three faces of a face
// section without a boundary range (elements 3 to 5) and one line inside a boundary range
// (element 6) that no BC names.
std::string CgFacedBlock(const TempDir& dir, const std::string& name,
                         const std::function<void(cgnsfix::File&, int, int)>& bcs)
{
  return CgWrite(dir, name, [&](cgnsfix::File& f, int b) {
    const int z = f.UnstructuredZone(b, "Zone", 12, 2);
    std::vector<double> x, y, zz;
    cgnsfix::Lattice(3, 2, 2, 0, x, y, zz);
    f.Coord(b, z, "CoordinateX", x);
    f.Coord(b, z, "CoordinateY", y);
    f.Coord(b, z, "CoordinateZ", zz);
    f.Section(b, z, "Cells", CGNS_ENUMV(HEXA_8), 1, 2, 0,
              {1, 2, 5, 4, 7, 8, 11, 10, 2, 3, 6, 5, 8, 9, 12, 11});
    f.Section(b, z, "Faces", CGNS_ENUMV(QUAD_4), 3, 5, 0, {1, 4, 10, 7, 3, 6, 12, 9, 1, 2, 8, 7});
    f.Section(b, z, "Edge", CGNS_ENUMV(BAR_2), 6, 6, 1, {1, 2});
    bcs(f, b, z);
  });
}

TEST(CGNSVLibBoundaries, ElementBCsMarkBoundaryElementsAndGatherThemIntoSets)
{
  TempDir dir;
  const std::string path = CgFacedBlock(dir, "elembc.cgns", [](cgnsfix::File& f, int b, int z) {
    CgBC(f, b, z, "inflow", CGNS_ENUMV(BCInflow), CGNS_ENUMV(PointList), {3},
         CGNS_ENUMV(FaceCenter));
    CgBC(f, b, z, "outflow", CGNS_ENUMV(BCOutflow), CGNS_ENUMV(PointRange), {4, 4},
         CGNS_ENUMV(FaceCenter));
    // The bottom face's four vertices: the face lies on the wall.
    CgBC(f, b, z, "wall", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointList), {1, 2, 7, 8},
         CGNS_ENUMV(Vertex));
  });
  CgOpened o(path);
  ASSERT_EQ(o.error, 0);
  ASSERT_EQ(o.Count(4), 6);
  // Element BCs give their elements the BC's code, a vertex BC the faces on its nodes; the
  // cells, and the line of the boundary range that no BC names, keep their kind and code.
  const int inflow = vdm_CGNSVLib_BCRow(CGNS_ENUMV(BCInflow))->codes[0];
  const int outflow = vdm_CGNSVLib_BCRow(CGNS_ENUMV(BCOutflow))->codes[0];
  const std::vector<std::array<int, 3>> want = {{1, 1, 0},        {1, 1, 0},  {14, inflow, 0},
                                                {14, outflow, 0}, {14, 3, 0}, {14, 3, 1}};
  for (int e = 1; e <= 6; ++e)
    EXPECT_EQ((std::array<int, 3>{o.Assoc(0, e), o.Assoc(12, e), o.Assoc(37, e)}),
              want[size_t(e - 1)])
        << "element " << e;
  // Only elements an element BC named are in element sets.
  const auto sets = CgEntSets(o.lib->elemSets);
  const std::map<std::string, std::pair<int, std::set<std::pair<int, int>>>> wantSets = {
      {"inflow", {inflow, {{3, 0}}}}, {"outflow", {outflow, {{4, 0}}}}};
  EXPECT_EQ(sets, wantSets);
  const std::vector<std::string> names = o.DatasetNames();
  for (const char* n : {"SET.ELEM.T:1", "SET.ELEM.T:2", "SET.NODE.T:1"})
    EXPECT_EQ(std::count(names.begin(), names.end(), n), 1) << n;
  EXPECT_EQ(std::count(names.begin(), names.end(), "SET.ELEM.T:3"), 0);
}

// Cell BCs leave the cells as they are; an edge BC names a boundary line like a face.
TEST(CGNSVLibBoundaries, CellAndEdgeBCsOfAnUnstructuredZone)
{
  TempDir dir;
  const std::string path = CgFacedBlock(dir, "celledge.cgns", [](cgnsfix::File& f, int b, int z) {
    CgBC(f, b, z, "cells", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointRange), {1, 2},
         CGNS_ENUMV(CellCenter));
    CgBC(f, b, z, "edge", CGNS_ENUMV(BCSymmetryPlane), CGNS_ENUMV(PointList), {6},
         CGNS_ENUMV(EdgeCenter));
  });
  CgOpened o(path);
  ASSERT_EQ(o.error, 0);
  EXPECT_EQ((std::array<int, 2>{o.Assoc(0, 1), o.Assoc(12, 1)}), (std::array<int, 2>{1, 1}));
  EXPECT_EQ((std::array<int, 2>{o.Assoc(0, 6), o.Assoc(12, 6)}), (std::array<int, 2>{14, 7}));
  const std::map<std::string, std::pair<int, std::set<std::pair<int, int>>>> want = {
      {"edge", {7, {{6, 0}}}}};
  EXPECT_EQ(CgEntSets(o.lib->elemSets), want);
}

// Element numbers of a range run past the zone's vertex count when it has more elements
// than vertices.
TEST(CGNSVLibBoundaries, ElementRangesBeyondTheVertexCount)
{
  TempDir dir;
  const std::string path = CgWrite(
      dir, "edges.cgns",
      [&](cgnsfix::File& f, int b) {
        const int z = f.UnstructuredZone(b, "Zone", 3, 1);
        f.Coord(b, z, "CoordinateX", {0, 1, 0});
        f.Coord(b, z, "CoordinateY", {0, 0, 1});
        f.Section(b, z, "Cell", CGNS_ENUMV(TRI_3), 1, 1, 0, {1, 2, 3});
        f.Section(b, z, "Edges", CGNS_ENUMV(BAR_2), 2, 4, 0, {1, 2, 2, 3, 3, 1});
        CgBC(f, b, z, "rim", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointRange), {2, 4},
             CGNS_ENUMV(EdgeCenter));
      },
      2, 2);
  CgOpened o(path);
  ASSERT_EQ(o.error, 0);
  const std::map<std::string, std::pair<int, std::set<std::pair<int, int>>>> want = {
      {"rim", {3, {{2, 0}, {3, 0}, {4, 0}}}}};
  EXPECT_EQ(CgEntSets(o.lib->elemSets), want);
}

TEST(CGNSVLibBoundaries, FacesOfStructuredCellsBecomeFaceSets)
{
  TempDir dir;
  // Cells 1 and 2 along i of a 3 x 2 x 2 block.
  const std::string path = CgWrite(dir, "faces.cgns", [&](cgnsfix::File& f, int b) {
    const int z = f.StructuredZone(b, "Block", {3, 2, 2});
    std::vector<double> x, y, zz;
    cgnsfix::Lattice(3, 2, 2, 0, x, y, zz);
    f.Coord(b, z, "CoordinateX", x);
    f.Coord(b, z, "CoordinateY", y);
    f.Coord(b, z, "CoordinateZ", zz);
    CgBC(f, b, z, "left", CGNS_ENUMV(BCInflow), CGNS_ENUMV(PointRange), {1, 1, 1, 1, 1, 1},
         CGNS_ENUMV(IFaceCenter));
    CgBC(f, b, z, "right", CGNS_ENUMV(BCOutflow), CGNS_ENUMV(PointRange), {3, 1, 1, 3, 1, 1},
         CGNS_ENUMV(IFaceCenter));
    CgBC(f, b, z, "bottom", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointRange), {1, 1, 1, 2, 1, 1},
         CGNS_ENUMV(KFaceCenter));
    CgBC(f, b, z, "top", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointRange), {1, 1, 2, 2, 1, 2},
         CGNS_ENUMV(KFaceCenter));
    CgBC(f, b, z, "front", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointRange), {2, 1, 1, 2, 1, 1},
         CGNS_ENUMV(JFaceCenter));
    // Structured cell-centred BCs name nothing.
    CgBC(f, b, z, "cells", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointRange), {1, 1, 1, 2, 1, 1},
         CGNS_ENUMV(CellCenter));
  });
  CgOpened o(path);
  ASSERT_EQ(o.error, 0);
  // The low face of the plane's cell, or on the last plane the high face of the last cell
  // (faces 1 to 6: k low, k high, j low, j high, i low, i high).
  const int inflow = vdm_CGNSVLib_BCRow(CGNS_ENUMV(BCInflow))->codes[0];
  const int outflow = vdm_CGNSVLib_BCRow(CGNS_ENUMV(BCOutflow))->codes[0];
  const std::map<std::string, std::pair<int, std::set<std::pair<int, int>>>> want = {
      {"left", {inflow, {{1, 5}}}},      {"right", {outflow, {{2, 6}}}},
      {"bottom", {3, {{1, 1}, {2, 1}}}}, {"top", {3, {{1, 2}, {2, 2}}}},
      {"front", {3, {{2, 3}}}},
  };
  EXPECT_EQ(CgEntSets(o.lib->faceSets), want);
  EXPECT_EQ(o.lib->elemSets, nullptr);
  const std::vector<std::string> names = o.DatasetNames();
  for (int k = 1; k <= 5; ++k)
    EXPECT_EQ(std::count(names.begin(), names.end(), "SET.ELEM.FACE.T:" + std::to_string(k)), 1)
        << k;
}

TEST(CGNSVLibBoundaries, DataSetsBecomeLoadCases)
{
  TempDir dir;
  const std::string path = CgFacedBlock(dir, "loads.cgns", [](cgnsfix::File& f, int b, int z) {
    CgBC(f, b, z, "inflow", CGNS_ENUMV(BCInflow), CGNS_ENUMV(PointList), {1, 2, 7, 8},
         CGNS_ENUMV(Vertex), 2,
         {{"VelocityX", {1, 2, 3, 4}}, {"VelocityY", {5, 6, 7, 8}}, {"Temperature", {9, 8, 7, 6}}});
    CgBC(f, b, z, "outflow", CGNS_ENUMV(BCOutflow), CGNS_ENUMV(PointList), {3, 4},
         CGNS_ENUMV(FaceCenter), 3, {{"Pressure", {10, 20}}, {"ForceZ", {-1, -2}}});
  });
  CgOpened o(path);
  ASSERT_EQ(o.error, 0);
  ASSERT_EQ(o.lib->numLoadCases, 2);
  auto lcase = [&](int id) {
    void* c = nullptr;
    vsy_HashTableLookup(o.lib->loadCases, id, &c);
    return static_cast<vis_LCase*>(c);
  };
  ASSERT_NE(lcase(1), nullptr);
  ASSERT_NE(lcase(2), nullptr);
  char name[81];
  vis_LCaseGetName(lcase(1), name);
  EXPECT_STREQ(name, "Zone.inflow");
  vis_LCaseGetName(lcase(2), name);
  EXPECT_STREQ(name, "Zone.outflow");
  // At vertices: a vector of the X and Y arrays and a scalar per node, point by point.
  const int nodes[4] = {1, 2, 7, 8};
  for (int i = 0; i < 4; ++i) {
    float v[3] = {-1, -1, -1}, t = -1;
    vis_LCaseConc(lcase(1), nodes[i], 1, v);
    vis_LCaseConc(lcase(1), nodes[i], 3, &t);
    EXPECT_EQ((std::array<float, 3>{v[0], v[1], v[2]}),
              (std::array<float, 3>{float(1 + i), float(5 + i), 0.0f}))
        << nodes[i];
    EXPECT_EQ(t, float(9 - i)) << nodes[i];
  }
  // On faces: the scalar and the vector at every node of the element's face.
  for (int i = 0; i < 2; ++i) {
    float s[4] = {0}, v[12] = {0};
    vis_LCaseDist(lcase(2), 3, 3 + i, 1, 2, 0, s);
    vis_LCaseDist(lcase(2), 3, 3 + i, 1, 1, 0, v);
    for (int q = 0; q < 4; ++q) {
      EXPECT_EQ(s[q], 10.0f * float(i + 1));
      EXPECT_EQ((std::array<float, 3>{v[3 * q], v[3 * q + 1], v[3 * q + 2]}),
                (std::array<float, 3>{0, 0, -1.0f - float(i)}));
    }
  }
  const std::vector<std::string> names = o.DatasetNames();
  EXPECT_TRUE(std::any_of(names.begin(), names.end(),
                          [](const std::string& n) { return n.rfind("LOAD.NAME.T", 0) == 0; }));
  // The load datasets read through the library: the face pressures among them.
  bool pressures = false;
  for (const std::string& n : names) {
    if (n.rfind("LOAD.", 0) != 0 || n.find("INDX") != std::string::npos) continue;
    const std::vector<double> v = o.Read(n);
    EXPECT_EQ(vdm_CGNSVLibError(o.lib), 0) << n;
    pressures = pressures || std::count(v.begin(), v.end(), 20.0) >= 4;
  }
  EXPECT_TRUE(pressures);
}

TEST(CGNSVLibBoundaries, CutCopiesOfElementBCsWithDataFailCleanly)
{
  TempDir dir{TempDir::InMemory{}};
  CgCutCopiesFail(dir, CgFacedBlock(dir, "bcdata.cgns", [](cgnsfix::File& f, int b, int z) {
                    CgBC(f, b, z, "outflow", CGNS_ENUMV(BCOutflow), CGNS_ENUMV(PointList), {3, 4},
                         CGNS_ENUMV(FaceCenter), 3, {{"Pressure", {10, 20}}, {"ForceZ", {-1, -2}}});
                  }));
}

TEST(CGNSVLibBoundaries, ElementPointsAndDataOutsideTheBCAreRefused)
{
  struct Case {
    const char* what;
    std::function<void(cgnsfix::File&, int, int)> bcs;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"element beyond the zone",
       [](cgnsfix::File& f, int b, int z) {
         CgBC(f, b, z, "far", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointList), {3, 7},
              CGNS_ENUMV(FaceCenter));
       },
       "Invalid point for zone= 1, BC= 1"},
      {"data array shorter than the points",
       [](cgnsfix::File& f, int b, int z) {
         CgBC(f, b, z, "short", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointList), {3, 4},
              CGNS_ENUMV(FaceCenter), 2, {{"Pressure", {1}}});
       },
       "Invalid data set for zone= 1, BC= 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = CgFacedBlock(dir, "bad.cgns", c.bcs);
    ErrorRecorder rec;
    CgOpened o(path);
    EXPECT_EQ(o.error, SYS_ERROR_FILE);
    ASSERT_FALSE(rec.All().empty());
    EXPECT_EQ(rec.Last().message, c.message);
  }
}

// The real unstructured file's BCs name the elements of its face sections: each becomes an
// element set of exactly those elements, which carry the BC's code.
TEST(CGNSVLibReal, FaceBoundaryConditionsOfTheUnstructuredFile)
{
  const std::string path = CgRealFile("cgnslib_vers-3000.cgns");
  CgOpened o(path);
  ASSERT_EQ(o.error, 0);
  int fn = 0, nb = 0;
  ASSERT_EQ(cg_open(path.c_str(), CG_MODE_READ, &fn), CG_OK);
  cg_nbocos(fn, 1, 1, &nb);
  std::map<std::string, std::pair<int, std::set<std::pair<int, int>>>> want;
  for (int b = 1; b <= nb; ++b) {
    char name[64];
    CGNS_ENUMT(BCType_t) type;
    CGNS_ENUMT(PointSetType_t) pt;
    cgsize_t np = 0, nl = 0;
    int ni[3];
    CGNS_ENUMT(DataType_t) nd;
    int nds = 0;
    cg_boco_info(fn, 1, 1, b, name, &type, &pt, &np, ni, &nl, &nd, &nds);
    ASSERT_EQ(pt, CGNS_ENUMV(PointList)) << name;
    std::vector<cgsize_t> pts(static_cast<size_t>(np));
    cg_boco_read(fn, 1, 1, b, pts.data(), nullptr);
    auto& w = want[name];
    w.first = vdm_CGNSVLib_BCRow(int(type))->codes[0];
    for (cgsize_t e : pts) w.second.insert({int(e), 0});
  }
  cg_close(fn);
  EXPECT_EQ(nb, 3);
  EXPECT_EQ(CgEntSets(o.lib->elemSets), want);
  for (const auto& w : want)
    for (const auto& e : w.second.second) {
      ASSERT_EQ(o.Assoc(0, e.first), 14) << w.first << " " << e.first;
      ASSERT_EQ(o.Assoc(12, e.first), w.second.first) << w.first << " " << e.first;
    }
}

// The real structured file's BCs are FamilySpecified vertex ranges: each set holds the
// model nodes at the positions of the vertices its ranges name, as the CGNS library reads
// them.
TEST(CGNSVLibReal, VertexBoundaryConditionsOfTheStructuredFile)
{
  const std::string path = CgRealFile("sqnz_s.adf.cgns");
  CgOpened o(path);
  ASSERT_EQ(o.error, 0);
  int fn = 0, nzones = 0;
  ASSERT_EQ(cg_open(path.c_str(), CG_MODE_READ, &fn), CG_OK);
  cg_nzones(fn, 1, &nzones);
  std::map<std::string, std::set<std::tuple<float, float, float>>> want;
  for (int z = 1; z <= nzones; ++z) {
    char zname[64];
    cgsize_t sz[9];
    cg_zone_read(fn, 1, z, zname, sz);
    std::vector<float> c[3];
    cgsize_t lo[3] = {1, 1, 1};
    const char* axes[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
    for (int a = 0; a < 3; ++a) {
      c[a].resize(size_t(sz[0] * sz[1] * sz[2]));
      cg_coord_read(fn, 1, z, axes[a], CGNS_ENUMV(RealSingle), lo, sz, c[a].data());
    }
    int nb = 0;
    cg_nbocos(fn, 1, z, &nb);
    for (int b = 1; b <= nb; ++b) {
      char name[64];
      CGNS_ENUMT(BCType_t) type;
      CGNS_ENUMT(PointSetType_t) pt;
      cgsize_t np = 0, nl = 0;
      int ni[3];
      CGNS_ENUMT(DataType_t) nd;
      int nds = 0;
      cg_boco_info(fn, 1, z, b, name, &type, &pt, &np, ni, &nl, &nd, &nds);
      ASSERT_EQ(pt, CGNS_ENUMV(PointRange));
      cgsize_t r[6];
      cg_boco_read(fn, 1, z, b, r, nullptr);
      for (cgsize_t k = std::min(r[2], r[5]); k <= std::max(r[2], r[5]); ++k)
        for (cgsize_t j = std::min(r[1], r[4]); j <= std::max(r[1], r[4]); ++j)
          for (cgsize_t i = std::min(r[0], r[3]); i <= std::max(r[0], r[3]); ++i) {
            const size_t v = size_t((i - 1) + sz[0] * ((j - 1) + sz[1] * (k - 1)));
            want[name].insert({c[0][v], c[1][v], c[2][v]});
          }
    }
  }
  cg_close(fn);
  const auto sets = CgNodeSets(o.lib);
  ASSERT_EQ(sets.size(), want.size());
  for (const auto& s : sets) {
    SCOPED_TRACE(s.first);
    ASSERT_TRUE(want.count(s.first));
    std::set<std::tuple<float, float, float>> got;
    for (int n : s.second.second) {
      const auto x = o.Xyz(n);
      got.insert({float(x[0]), float(x[1]), float(x[2])});
    }
    EXPECT_EQ(got, want[s.first]);
  }
}

// The flow property's user values: name -> {kit data type, values, text of a text value}.
std::map<std::string, std::tuple<int, int, std::string>> CgFlowValues(vdm_CGNSVLib* lib)
{
  std::map<std::string, std::tuple<int, int, std::string>> values;
  if (!lib->flowProps) return values;
  void* object = nullptr;
  vsy_ListGet(lib->flowProps, 1, &object);
  auto* prop = static_cast<vis_SProp*>(object);
  int num = 0;
  vis_SPropValueNum(prop, &num);
  std::vector<int> types(size_t(num) + 1);
  vis_SPropValueTypes(prop, &num, types.data());
  std::map<std::string, int> byName;
  for (int i = 0; i < num; ++i) {
    char name[256] = {0};
    vis_SPropValueName(prop, types[size_t(i)], name);
    byName[name] = types[size_t(i)];
  }
  auto text = [&](int t) {
    int length = 0, datatype = 0;
    vis_SPropValueParams(prop, t, &length, &datatype);
    std::vector<char> buf(size_t(length) + 1, 0);
    vis_SPropValueString(prop, t, buf.data());
    return std::string(buf.data());
  };
  for (int u = 1; byName.count("User " + std::to_string(u) + " name"); ++u) {
    const std::string user = "User " + std::to_string(u);
    int datatype = 0, length = 0, stored = 0;
    vis_SPropValueInteger(prop, byName[user + " data type"], &datatype);
    vis_SPropValueParams(prop, byName[user + " data"], &length, &stored);
    values[text(byName[user + " name"])] = {datatype, length,
                                            datatype == 3 ? text(byName[user + " data"]) : ""};
  }
  return values;
}

TEST(CGNSVLibFlow, DescriptiveDataBecomesOneSolutionProperty)
{
  TempDir dir;
  const std::string path = CgSolutionBlock(dir, "flow.cgns", [&](cgnsfix::File& f, int b, int) {
    const cgsize_t one = 1, ten = 10;
    const double mach = 0.8;
    const float exps[5] = {0, 1, -1, 0, 0};
    f.ok = f.ok && cg_simulation_type_write(f.fn, b, CGNS_ENUMV(TimeAccurate)) == CG_OK &&
           cg_goto(f.fn, b, "end") == CG_OK && cg_state_write("Free stream") == CG_OK &&
           cg_goto(f.fn, b, "ReferenceState_t", 1, "end") == CG_OK &&
           cg_array_write("Mach", CGNS_ENUMV(RealDouble), 1, &one, &mach) == CG_OK &&
           cg_units_write(CGNS_ENUMV(MassUnitsNull), CGNS_ENUMV(Foot), CGNS_ENUMV(Second),
                          CGNS_ENUMV(TemperatureUnitsNull), CGNS_ENUMV(AngleUnitsNull)) == CG_OK &&
           cg_goto(f.fn, b, "ReferenceState_t", 1, "DataArray_t", 1, "end") == CG_OK &&
           cg_exponents_write(CGNS_ENUMV(RealSingle), exps) == CG_OK &&
           cg_goto(f.fn, b, "end") == CG_OK && cg_equationset_write(3) == CG_OK &&
           cg_goto(f.fn, b, "FlowEquationSet_t", 1, "end") == CG_OK &&
           cg_governing_write(CGNS_ENUMV(NSTurbulent)) == CG_OK &&
           cg_model_write("GasModel_t", CGNS_ENUMV(CaloricallyPerfect)) == CG_OK &&
           cg_goto(f.fn, b, "end") == CG_OK && cg_user_data_write("Notes") == CG_OK &&
           cg_goto(f.fn, b, "UserDefinedData_t", 1, "end") == CG_OK &&
           cg_array_write("Gas", CGNS_ENUMV(Character), 1, &ten, "air at sea") == CG_OK;
  });
  CgOpened o(path);
  ASSERT_EQ(o.error, 0);
  const auto values = CgFlowValues(o.lib);
  const std::map<std::string, std::tuple<int, int, std::string>> want = {
      {"SimulationType", {3, 13, "TimeAccurate"}},
      {"ReferenceState/ReferenceStateDescription", {3, 12, "Free stream"}},
      {"ReferenceState/Mach", {2, 1, ""}},  // the property keeps doubles as floats
      {"ReferenceState/Mach/DimensionalExponents", {2, 5, ""}},
      {"Notes/Gas", {3, 11, "air at sea"}},
      {"FlowEquationSet/EquationDimension", {1, 1, ""}},
      {"FlowEquationSet/GoverningEquations", {3, 12, "NSTurbulent"}},
      {"FlowEquationSet/GasModel", {3, 19, "CaloricallyPerfect"}},
  };
  EXPECT_EQ(values, want);
  // Units given only in the reference state are the model's.
  ASSERT_NE(o.lib->units, nullptr);
  const std::vector<std::pair<int, int>> units = {{1, 9}, {2, 109}, {3, 201}, {4, 305}, {6, 404}};
  for (const auto& u : units) {
    int code = 0;
    vis_UnitsGetBase(o.lib->units, u.first, &code);
    EXPECT_EQ(code, u.second) << u.first;
  }
  const std::vector<std::string> names = o.DatasetNames();
  EXPECT_NE(std::find_if(names.begin(), names.end(),
                         [](const std::string& n) { return n.rfind("SOLN.", 0) == 0; }),
            names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "UNITS.T"), names.end());
}

// The flow-equation set under a zone is the property of that zone's cells; a zone without
// one gives its cells none, and the base's flow data stays apart from both.
TEST(CGNSVLibFlow, ZoneEquationSetIsThePropertyOfItsCells)
{
  TempDir dir;
  const std::string path = CgWrite(dir, "zoneflow.cgns", [&](cgnsfix::File& f, int b) {
    for (int k = 0; k < 2; ++k) {
      const int z = f.StructuredZone(b, k ? "B" : "A", {3, 2, 2});
      std::vector<double> x, y, zz;
      cgnsfix::Lattice(3, 2, 2, 10.0 * k, x, y, zz);
      f.Coord(b, z, "CoordinateX", x);
      f.Coord(b, z, "CoordinateY", y);
      f.Coord(b, z, "CoordinateZ", zz);
      if (k == 0)
        f.ok = f.ok && cg_goto(f.fn, b, "Zone_t", z, "end") == CG_OK &&
               cg_equationset_write(3) == CG_OK &&
               cg_goto(f.fn, b, "Zone_t", z, "FlowEquationSet_t", 1, "end") == CG_OK &&
               cg_governing_write(CGNS_ENUMV(NSTurbulent)) == CG_OK &&
               cg_model_write("GasModel_t", CGNS_ENUMV(Ideal)) == CG_OK;
    }
  });
  CgOpened o(path);
  ASSERT_EQ(o.error, 0);
  ASSERT_EQ(o.Count(4), 4);
  const int prop = o.Assoc(2, 1);
  EXPECT_GT(prop, 0);
  EXPECT_EQ(o.Assoc(2, 2), prop);
  EXPECT_EQ(o.Assoc(2, 3), 0);
  EXPECT_EQ(o.Assoc(2, 4), 0);
  EXPECT_EQ(o.lib->flowProps, nullptr);
  void* found = nullptr;
  vsy_HashTableLookup(o.lib->propTable, prop, &found);
  auto* e = static_cast<vis_EProp*>(found);
  ASSERT_NE(e, nullptr);
  // name -> text (or the int as text) of each named value.
  int num = 0;
  vis_EPropNumValues(e, &num);
  std::vector<int> types(size_t(num) + 1);
  vis_EPropValueTypes(e, &num, types.data());
  std::map<std::string, int> byName;
  for (int i = 0; i < num; ++i) {
    char name[256] = {0};
    vis_EPropValueName(e, types[size_t(i)], name);
    byName[name] = types[size_t(i)];
  }
  std::map<std::string, std::string> values;
  for (int u = 1; byName.count("User " + std::to_string(u) + " name"); ++u) {
    const std::string user = "User " + std::to_string(u);
    char name[256] = {0}, text[256] = {0};
    int datatype = 0;
    vis_EPropValueString(e, byName[user + " name"], name);
    vis_EPropValueInteger(e, byName[user + " data type"], &datatype);
    if (datatype == 3) {
      vis_EPropValueString(e, byName[user + " data"], text);
    } else {
      int v = 0;
      vis_EPropValueInteger(e, byName[user + " data"], &v);
      std::snprintf(text, sizeof text, "%d", v);
    }
    values[name] = text;
  }
  const std::map<std::string, std::string> want = {
      {"FlowEquationSet/EquationDimension", "3"},
      {"FlowEquationSet/GoverningEquations", "NSTurbulent"},
      {"FlowEquationSet/GasModel", "Ideal"},
  };
  EXPECT_EQ(values, want);
}

// User-data arrays of 64-bit integers are kept as ints when every value fits 32 bits and
// left out otherwise.
TEST(CGNSVLibFlow, LongIntegerArraysKeptWhenTheyFit)
{
  TempDir dir;
  const std::string path = CgSolutionBlock(dir, "long.cgns", [&](cgnsfix::File& f, int b, int) {
    const cgsize_t two = 2, one = 1;
    const int64_t small[2] = {7, -3}, big = int64_t(1) << 40;
    f.ok = f.ok && cg_goto(f.fn, b, "end") == CG_OK && cg_user_data_write("Counts") == CG_OK &&
           cg_goto(f.fn, b, "UserDefinedData_t", 1, "end") == CG_OK &&
           cg_array_write("Steps", CGNS_ENUMV(LongInteger), 1, &two, small) == CG_OK &&
           cg_array_write("Huge", CGNS_ENUMV(LongInteger), 1, &one, &big) == CG_OK;
  });
  CgOpened o(path);
  ASSERT_EQ(o.error, 0);
  const auto values = CgFlowValues(o.lib);
  ASSERT_EQ(values.count("Counts/Steps"), 1u);
  EXPECT_EQ(std::get<0>(values.at("Counts/Steps")), 1);
  EXPECT_EQ(std::get<1>(values.at("Counts/Steps")), 2);
  EXPECT_EQ(values.count("Counts/Huge"), 0u);
}

TEST(CGNSVLibFlow, BaseWithoutFlowDataHasNoProperty)
{
  TempDir dir;
  CgOpened o(CgSolutionBlock(dir, "plain.cgns", [](cgnsfix::File&, int, int) {}));
  ASSERT_EQ(o.error, 0);
  EXPECT_EQ(o.lib->flowProps, nullptr);
  EXPECT_EQ(o.lib->units, nullptr);
}

}  // namespace
