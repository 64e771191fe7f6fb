// Unsteady CGNS files as the CGNS library writes them, on the program's road: a moving grid
// shows each step on its own grid (as the displacement from the first step's), and a step
// with a vertex and a cell-centre solution is one state holding both, which the data model
// export writes.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "../AppRunSupport.h"
#include "common/SanitizerStatus.h"
#include "fekit/CgnsFixture.h"

namespace {

// Two hexahedra on 3 x 2 x 2 vertices, three steps at times 0, 0.25 and 0.5 with a vertex
// temperature each; moving: the step's grid is the first one's moved 0.5 further in x per
// step; cells: a cell-centre pressure beside each step's temperature, which the pointers do
// not name.
bool WriteSteps(const std::string& path, bool moving, bool cells)
{
  cgnsfix::File f(path);
  const int b = f.Base("Base", 3, 3);
  const int zi = f.StructuredZone(b, "Zone", {3, 2, 2});
  std::vector<double> x, y, z;
  cgnsfix::Lattice(3, 2, 2, 0, x, y, z);
  f.Coord(b, zi, "CoordinateX", x);
  f.Coord(b, zi, "CoordinateY", y);
  f.Coord(b, zi, "CoordinateZ", z);
  const char* grids[3] = {"GridCoordinates", "GC_2", "GC_3"};
  const cgsize_t n[3] = {3, 2, 2}, three = 3, text[2] = {32, 3};
  for (int step = 2; moving && step <= 3; ++step) {
    std::vector<double> moved = x;
    for (double& v : moved) v += 0.5 * (step - 1);
    int g = 0;
    f.ok = f.ok && cg_grid_write(f.fn, b, zi, grids[step - 1], &g) == CG_OK &&
           cg_goto(f.fn, b, "Zone_t", zi, "GridCoordinates_t", g, "end") == CG_OK &&
           cg_array_write("CoordinateX", CGNS_ENUMV(RealDouble), 3, n, moved.data()) == CG_OK &&
           cg_array_write("CoordinateY", CGNS_ENUMV(RealDouble), 3, n, y.data()) == CG_OK &&
           cg_array_write("CoordinateZ", CGNS_ENUMV(RealDouble), 3, n, z.data()) == CG_OK;
  }
  for (int step = 1; step <= 3; ++step) {
    const std::string v = "FS_" + std::to_string(step), c = "FC_" + std::to_string(step);
    std::vector<double> t(12);
    for (int k = 0; k < 12; ++k) t[size_t(k)] = 100.0 * step + k;
    f.Field(b, zi, f.Solution(b, zi, v.c_str(), CGNS_ENUMV(Vertex)), "Temperature", t);
    if (cells)
      f.Field(b, zi, f.Solution(b, zi, c.c_str(), CGNS_ENUMV(CellCenter)), "Pressure",
              {1000.0 * step + 1, 1000.0 * step + 2});
  }
  const double times[3] = {0, 0.25, 0.5};
  char solutions[97], coordinates[97];  // 96 characters written, and the formatter's NUL
  std::snprintf(solutions, sizeof solutions, "%-32s%-32s%-32s", "FS_1", "FS_2", "FS_3");
  std::snprintf(coordinates, sizeof coordinates, "%-32s%-32s%-32s", grids[0], grids[1], grids[2]);
  f.ok =
      f.ok && cg_biter_write(f.fn, b, "BaseIterativeData", 3) == CG_OK &&
      cg_goto(f.fn, b, "BaseIterativeData_t", 1, "end") == CG_OK &&
      cg_array_write("TimeValues", CGNS_ENUMV(RealDouble), 1, &three, times) == CG_OK &&
      cg_ziter_write(f.fn, b, zi, "ZoneIterativeData") == CG_OK &&
      cg_goto(f.fn, b, "Zone_t", zi, "ZoneIterativeData_t", 1, "end") == CG_OK &&
      cg_array_write("FlowSolutionPointers", CGNS_ENUMV(Character), 2, text, solutions) == CG_OK &&
      (!moving || cg_array_write("GridCoordinatesPointers", CGNS_ENUMV(Character), 2, text,
                                 coordinates) == CG_OK) &&
      cg_simulation_type_write(f.fn, b, CGNS_ENUMV(TimeAccurate)) == CG_OK;
  const bool ok = f.ok;
  f.Close();
  return ok;
}

// What kxdbdump prints of the file's three states.
std::string DumpStates(const std::string& path)
{
  const std::string kxdbdump =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "kxdbdump").string();
  QProcess dump;
  dump.start(QString::fromStdString(kxdbdump),
             {QString::fromStdString(path), "1000", "1001", "1002"});
  dump.waitForFinished(120000);
  const std::string out = dump.readAllStandardOutput().toStdString();
  const std::string err = dump.readAllStandardError().toStdString();
  EXPECT_EQ(dump.exitCode(), 0) << px_test::SanitizerFinding("kxdbdump", dump.exitCode(), err)
                                << out << err;
  return out;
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
  ASSERT_TRUE(WriteSteps(path, true, false));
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

TEST(CgnsStepsRun, AStepWithAVertexAndACellSolutionIsOneStateThatExports)
{
  apptest::ScratchFolder folder;
  const std::string path = folder.File("two.cgns");
  ASSERT_TRUE(WriteSteps(path, false, true));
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
  const apptest::Outcome run = apptest::RunCommandFile(
      folder, apptest::ShowInNewProject("two.cgns") + "export datamodelkxf out.kxf, 1, asc\n");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_TRUE(std::filesystem::exists(folder.File("out.kxf"))) << run.out << run.err;
}
