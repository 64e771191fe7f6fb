// CGNS files as the CGNS library writes them, on the program's road: a moving grid shows
// each step on its own grid (as the displacement from the first step's), a step with a
// vertex and a cell-centre solution is one state holding both, which the data model export
// writes, a static displacement solution is the file's displacement, and polygon and
// polyhedron sections are the standard elements their faces make, or refused.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "../AppKxFFixture.h"
#include "../AppRunSupport.h"
#include "common/SanitizerStatus.h"
#include "fekit/CgnsFixture.h"

namespace {

// What kxdbdump prints of the file's states (the first three by default), with its status.
std::string DumpStates(const std::string& path, int states = 3, int* status = nullptr)
{
  const std::string kxdbdump =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "kxdbdump").string();
  QProcess dump;
  QStringList arguments = {QString::fromStdString(path)};
  for (int k = 0; k < states; ++k) arguments << QString::number(1000 + k);
  dump.start(QString::fromStdString(kxdbdump), arguments);
  dump.waitForFinished(120000);
  const std::string out = dump.readAllStandardOutput().toStdString();
  const std::string err = dump.readAllStandardError().toStdString();
  if (status)
    *status = dump.exitCode();
  else
    EXPECT_EQ(dump.exitCode(), 0) << px_test::SanitizerFinding("kxdbdump", dump.exitCode(), err)
                                  << out << err;
  return out + err;
}

// The id of the scalar result of that name in a dump.
int ScalarId(const std::string& dump, const std::string& name)
{
  std::smatch m;
  const std::regex id(
      "m_iID: +(-?[0-9]+)\\n  m_iParentID: +-?[0-9]+\\n  m_bGroup: +0\\n  m_sName: +" + name +
      "\\n");
  return std::regex_search(dump, m, id) ? std::stoi(m[1]) : -1;
}

// The value range kxdbdump gives the scalar of id in the state, as "low .. high".
std::string RangeIn(const std::string& dump, int state, int id)
{
  const size_t at = dump.find("State " + std::to_string(state) + "\n");
  if (at == std::string::npos) return "no state";
  const size_t end = dump.find("State ", at + 6);
  const std::string block = dump.substr(at, end == std::string::npos ? end : end - at);
  std::smatch m;
  const std::regex row("Scalar \\(" + std::to_string(id) +
                       ", -1\\) mapping [0-9]+: [0-9]+ values, ([^ ]+) \\(item [0-9]+\\) \\.\\. "
                       "([^ ]+) \\(item");
  return std::regex_search(block, m, row) ? m[1].str() + " .. " + m[2].str() : "none";
}

}  // namespace

TEST(CgnsStepsRun, AMovingGridShowsEachStepOnItsOwnGrid)
{
  apptest::ScratchFolder folder;
  const std::string path = folder.File("moving.cgns");
  ASSERT_TRUE(cgnsfix::WriteUnsteadySteps(path, true, false));
  const std::string dump = DumpStates(path);
  const int dx = ScalarId(dump, "X Displacement"), dy = ScalarId(dump, "Y Displacement");
  ASSERT_GE(dx, 0) << dump;
  ASSERT_GE(dy, 0) << dump;
  const int temperature = ScalarId(dump, "Temperature");
  const char* moved[3] = {"0 .. 0", "0.5 .. 0.5", "1 .. 1"};
  const char* values[3] = {"100 .. 111", "200 .. 211", "300 .. 311"};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(RangeIn(dump, 1000 + k, dx), moved[k]) << dump;
    EXPECT_EQ(RangeIn(dump, 1000 + k, dy), "0 .. 0");
    EXPECT_EQ(RangeIn(dump, 1000 + k, temperature), values[k]);
  }
  // On the program's road the last step's grid is drawn where it lies.
  const apptest::Outcome run = apptest::RunCommandFile(
      folder, apptest::ShowInNewProject("moving.cgns") +
                  "result fringes \"X Displacement\"\nexport image save moved.png, png, 400, "
                  "300\n");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
}

// With the cell-centre solutions named by pointers of their own or not, stored in step order
// or from the last step's to the first's (or only the cell-centre ones so, which their own
// pointers alone tell apart): each step shows its own values.
TEST(CgnsStepsRun, AStepWithAVertexAndACellSolutionIsOneStateThatExports)
{
  using cgnsfix::StepOrder;
  apptest::ScratchFolder folder;
  const std::string path = folder.File("two.cgns");
  struct Case {
    bool cellPointers;
    StepOrder order;
  };
  for (const Case c : {Case{false, StepOrder::kSteps}, Case{false, StepOrder::kReversed},
                       Case{true, StepOrder::kReversed}, Case{true, StepOrder::kCellsReversed}}) {
    SCOPED_TRACE(std::string(c.cellPointers ? "cell pointers" : "vertex pointers only") +
                 (c.order == StepOrder::kReversed        ? ", stored from the last step on"
                  : c.order == StepOrder::kCellsReversed ? ", cell solutions from the last step on"
                                                         : ", stored in step order"));
    ASSERT_TRUE(cgnsfix::WriteUnsteadySteps(path, false, true, c.cellPointers, c.order));
    const std::string dump = DumpStates(path);
    EXPECT_EQ(dump.find("Occurrence"), std::string::npos) << dump;
    for (const char* time : {"Time (1, 1) 0.00000", "Time (1, 2) 0.25000", "Time (1, 3) 0.50000"})
      EXPECT_NE(dump.find(time), std::string::npos) << time << "\n" << dump;
    const int temperature = ScalarId(dump, "Temperature"), pressure = ScalarId(dump, "Pressure");
    ASSERT_GE(temperature, 0) << dump;
    ASSERT_GE(pressure, 0) << dump;
    const char* temperatures[3] = {"100 .. 111", "200 .. 211", "300 .. 311"};
    const char* pressures[3] = {"1001 .. 1002", "2001 .. 2002", "3001 .. 3002"};
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(RangeIn(dump, 1000 + k, temperature), temperatures[k]) << dump;
      EXPECT_EQ(RangeIn(dump, 1000 + k, pressure), pressures[k]);
    }
  }
  ASSERT_TRUE(cgnsfix::WriteUnsteadySteps(path, false, true));
  const apptest::Outcome run = apptest::RunCommandFile(
      folder, apptest::ShowInNewProject("two.cgns") + "export datamodelkxf out.kxf, 1, asc\n");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_TRUE(std::filesystem::exists(folder.File("out.kxf"))) << run.out << run.err;
}

// A static displacement solution of a hexahedron away from the origin is the file's
// displacement, not the displacement less the node positions.
TEST(CgnsStepsRun, AStaticDisplacementIsTheFilesDisplacement)
{
  apptest::ScratchFolder folder;
  for (const int type : {CG_FILE_ADF, CG_FILE_HDF5}) {
    SCOPED_TRACE(type == CG_FILE_ADF ? "ADF" : "HDF5");
    const std::string path = folder.File("static.cgns");
    ASSERT_TRUE(cgnsfix::WriteStaticDisplacement(path, type));
    const std::string dump = DumpStates(path, 1);
    const int dx = ScalarId(dump, "X Displacement"), dy = ScalarId(dump, "Y Displacement"),
              dz = ScalarId(dump, "Z Displacement");
    ASSERT_GE(dx, 0) << dump;
    EXPECT_EQ(RangeIn(dump, 1000, dx), "0.5 .. 0.5") << dump;
    EXPECT_EQ(RangeIn(dump, 1000, dy), "0 .. 0");
    EXPECT_EQ(RangeIn(dump, 1000, dz), "0 .. 0");
  }
}

// Polyhedra of NFACE_n sections over the faces of an NGON_n section, and an NGON_n section
// alone as a surface, in the offset layout and the count-prefixed one of earlier file
// versions: the hexahedra and quadrilaterals they make, with the vertex and the cell
// solution; a polygon or polyhedron of no element type refuses the file naming its section
// type. The STL export writes the facets of the shown model, and fails on a model without
// any.
TEST(CgnsStepsRun, PolygonAndPolyhedronSectionsAreTheElementsTheyMake)
{
  apptest::ScratchFolder folder;
  struct Case {
    bool surface, countPrefixed, odd;
    const char* part;   // the dump's part line, or the refusal
    const char* range;  // Temperature's
  };
  const Case cases[] = {
      {false, false, false, "Part 0 \"Cells\": 12 nodes, 2 elements", "11 .. 22"},
      {false, true, false, "Part 0 \"Cells\": 12 nodes, 2 elements", "11 .. 22"},
      {true, false, false, "Part 0 \"Faces\": 6 nodes, 2 elements", "11 .. 16"},
      {true, true, false, "Part 0 \"Faces\": 6 nodes, 2 elements", "11 .. 16"},
      {false, false, true,
       "1 elements of NFACE_n sections are polyhedra of no tetrahedron, pyramid, wedge or "
       "hexahedron, which the program does not read: the first, element 2",
       nullptr},
      {true, true, true,
       "1 elements of NGON_n sections are polygons of other than 3 or 4 nodes, which the "
       "program does not read: the first, element 2",
       nullptr},
  };
  for (const int type : {CG_FILE_ADF, CG_FILE_HDF5})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.surface ? "surface" : "cells") +
                   (c.countPrefixed ? ", count-prefixed" : ", offsets") + (c.odd ? ", odd" : "") +
                   (type == CG_FILE_ADF ? ", ADF" : ", HDF5"));
      const std::string path = folder.File("poly.cgns");
      ASSERT_TRUE(cgnsfix::WritePolyhedra(path, type, c.surface, c.countPrefixed, c.odd));
      int status = 0;
      const std::string dump = DumpStates(path, 1, &status);
      EXPECT_NE(dump.find(c.part), std::string::npos) << dump;
      EXPECT_EQ(status == 0, c.range != nullptr) << dump;
      if (!c.range) continue;
      EXPECT_EQ(RangeIn(dump, 1000, ScalarId(dump, "Temperature")), c.range) << dump;
      if (!c.surface) EXPECT_EQ(RangeIn(dump, 1000, ScalarId(dump, "Pressure")), "100 .. 200");
    }
  ASSERT_TRUE(cgnsfix::WritePolyhedra(folder.File("cells.cgns"), CG_FILE_HDF5, false, false));
  ASSERT_TRUE(cgnsfix::WritePolyhedra(folder.File("faces.cgns"), CG_FILE_HDF5, true, true));
  {
    cgnsfix::File f(folder.File("bars.cgns"));
    const int b = f.Base("Base", 1, 3);
    const int z = f.UnstructuredZone(b, "Zone", 3, 2);
    f.Coord(b, z, "CoordinateX", {0, 1, 2});
    f.Coord(b, z, "CoordinateY", {0, 0, 1});
    f.Coord(b, z, "CoordinateZ", {0, 0, 0});
    f.Section(b, z, "Bars", CGNS_ENUMV(BAR_2), 1, 2, 0, {1, 2, 2, 3});
    ASSERT_TRUE(f.ok);
  }
  const apptest::Outcome run = apptest::RunCommandFile(
      folder, apptest::ShowInNewProject("cells.cgns") + "export stl cells.stl\n" +
                  apptest::ShowInNewProject("faces.cgns") + "export stl faces.stl\n" +
                  apptest::ShowInNewProject("bars.cgns") + "export stl bars.stl\n");
  // The outer faces of the two hexahedra, and the two quadrilaterals, two facets each.
  EXPECT_EQ(apptest::Count(apptest::ReadBytes(folder.File("cells.stl")), "facet normal "), 20)
      << run.out << run.err;
  EXPECT_EQ(apptest::Count(apptest::ReadBytes(folder.File("faces.stl")), "facet normal "), 4);
  // Bars have no surface: nothing is written and the line fails.
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_FALSE(std::filesystem::exists(folder.File("bars.stl")));
  EXPECT_NE(run.err.find("The shown parts have no surface facet to write."), std::string::npos)
      << run.out << run.err;
  EXPECT_EQ(apptest::Count(run.out + run.err, "Current model exported to STL file"), 2)
      << run.out << run.err;
}
