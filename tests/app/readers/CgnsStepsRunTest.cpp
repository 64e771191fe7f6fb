// Unsteady CGNS files as the CGNS library writes them, on the program's road: a moving grid
// shows each step on its own grid (as the displacement from the first step's), and a step
// with a vertex and a cell-centre solution is one state holding both, which the data model
// export writes.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "../AppRunSupport.h"
#include "common/SanitizerStatus.h"
#include "fekit/CgnsFixture.h"

namespace {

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

TEST(CgnsStepsRun, AStepWithAVertexAndACellSolutionIsOneStateThatExports)
{
  apptest::ScratchFolder folder;
  const std::string path = folder.File("two.cgns");
  ASSERT_TRUE(cgnsfix::WriteUnsteadySteps(path, false, true));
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
