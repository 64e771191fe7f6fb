// Universal files of the current view, one per part: the written text, the file names,
// overwriting, the counts of the summary and results appended to the files.
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AppKxFFixture.h"
#include "AppRunSupport.h"
#include "AppTestSupport.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxFrameSetPartAttributes.h"
#include "KxPart.h"
#include "MqApplication.h"
#include "MqOptions.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"

namespace {

using apptest::Has;
using apptest::Kx;
using apptest::Utf8;

std::string UNVShowModel(const std::string& file)
{
  const std::string name = std::filesystem::path(file).filename().string();
  return "project new\ndatabase add " + file + "\ncase activeselect\ncase database " + name + "\n";
}

// A plate of two quadrilaterals and a triangle with a scalar per node, a scalar per
// element and a vector per node, and a cube of one hexahedron.
const char* const kUNVModel = R"KXF(*KxF-1.00

*NODES 1
0 0 0
1 0 0
1 1 0
0 1 0
2 0 0
2 1 0
3 0.5 0

*NODES 2
0 0 0
1 0 0
0 1 0
1 1 0
0 0 1
1 0 1
0 1 1
1 1 1

*ELEMENTS 2
%NODES #1
%NAME "plate"
%PART_ID 1
%QUADS
1 2 3 4
2 5 6 3
%TRIANGLES
5 7 6

*ELEMENTS 3
%NODES #2
%NAME "cube"
%PART_ID 2
%HEXAHEDRONS
1 2 4 3 5 6 8 7

*PYXANTGEOMETRY 1
%STEP 1
%ELEMENTS
2
3

*RESULTS 4
%PER_NODE #1
0
1
2
3
4
5
6

*RESULTS 5
%DIMENSION 3
%PER_NODE #1
1 0 -0.5
2 0 -0.5
3 0 -0.5
4 0 -0.5
5 0 -0.5
6 0 -0.5
7 0 -0.5

*RESULTS 6
%PER_ELEMENT #2
1500
-2.25
0.125

*PYXANTSCALAR 1
%NAME "EQ_STRESS (ID 1)"
%STEP 1
4

*PYXANTSCALAR 2
%NAME "TEMPERATURE"
%STEP 1
6

*PYXANTVECTOR 3
%NAME "VELOCITY"
%STEP 1
5

)KXF";

std::string UNVReadFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The date line changes with every run: it is checked for its form and then masked.
std::string UNVMaskDate(const std::string& text)
{
  std::istringstream in(text);
  std::string line, out;
  int number = 0;
  while (std::getline(in, line)) {
    if (++number == 9) {
      EXPECT_EQ(28u, line.size()) << line;
      EXPECT_EQ("\t1\t3\t2\t0\t1", line.substr(18)) << line;
      EXPECT_EQ('-', line[2]);
      EXPECT_EQ(':', line[12]);
      line = "<date>";
    }
    out += line + "\n";
  }
  return out;
}

class MqCMExportUNVTest : public apptest::AppTest {
 protected:
  void TearDown() override { QDir::setCurrent(m_before); }

  MqViewCase* Open(const char* model = kUNVModel)
  {
    const std::string file = m_folder.File("unv.kxf");
    std::ofstream(file) << model;
    if (Run("project new") != 256) return nullptr;
    std::string out, err;
    // Before any database, the view has nothing to export.
    EXPECT_EQ(16, Run("export partstransvalorunv x, off, off", &out, &err));
    EXPECT_TRUE(Has(err, "No Database in FrameSet")) << err;
    if (Run("database add " + file, &out, &err) != 256 || Run("case activeselect") != 256 ||
        Run("case database unv.kxf", &out, &err) != 256) {
      ADD_FAILURE() << out << err;
      return nullptr;
    }
    return App()->GetFrameSetManager()->GetCaseByID(1);
  }

  bool Show(MqViewCase* viewCase, int scalar, int vector)
  {
    viewCase->SetFringeScalarID(scalar);
    viewCase->SetSelectedVectorID(vector);
    return viewCase->SyncResultSelection(true) &&
           viewCase->GetFrameGenerator()->GenerateDisplayModel(nullptr);
  }

  apptest::ScratchFolder m_folder;
  QString m_before = QDir::currentPath();
};

TEST_F(MqCMExportUNVTest, WritesOneFilePerPartAndAppendsTheShownResults)
{
  MqViewCase* viewCase = Open();
  ASSERT_NE(nullptr, viewCase);
  ASSERT_TRUE(Show(viewCase, 1, 3));
  // A name with quotes and separators stays inside the base's folder.
  KxDatabaseMetaData* meta = viewCase->GetFrameGenerator()->GetDatabase()->GetMetaData();
  const KxFrame* frame = viewCase->GetFrame(0);
  ASSERT_EQ(2, frame->GetNumParts());
  KxPart* plate = frame->GetPart(0);
  KxDataFEMPartInfo* info =
      meta->FindFEMPartInfo(KxIntCoord2D(plate->GetFEMGeometryID(), plate->GetFEMPartID()));
  ASSERT_TRUE(info);
  info->m_sName = Kx("say \"hi\"/left\\x");

  const std::string base = m_folder.File("res_");
  std::string windowsBase = base;
  for (char& c : windowsBase)
    if (c == '/') c = '\\';
  std::string out, err;
  ASSERT_EQ(256, Run("export transvalorunv \"" + windowsBase + "\", off, off", &out, &err)) << err;
  // The hexahedron has no universal-file descriptor: the cube is not exported, and says why.
  const std::string plateFile = base + "say hi_left_x.unv";
  const std::string cubeFile = base + "cube.unv";
  EXPECT_TRUE(
      Has(out, "1 of 2 visible parts in the current view was exported to UNV file: " + plateFile))
      << out;
  EXPECT_TRUE(Has(err, "Part not exported to " + cubeFile +
                           ": none of its 1 element is a triangle, quadrilateral or tetrahedron"))
      << err;
  EXPECT_TRUE(Has(err, "No results written for 1 part without an element a UNV file")) << err;
  EXPECT_TRUE(Has(out, "2 result datasets exported to UNV file: " + plateFile)) << out;
  EXPECT_TRUE(Has(out, "UNV Export done!")) << out;
  ASSERT_TRUE(std::filesystem::exists(plateFile)) << out << err;
  EXPECT_FALSE(std::filesystem::exists(cubeFile)) << out << err;

  KxString version;
  int build = 0;
  MqGetVersion(nullptr, nullptr, &version, &build);
  const std::string zero = "  0.0000000000000000e+000";
  const std::string one = "  1.0000000000000000e+000";
  const std::string two = "  2.0000000000000000e+000";
  std::string expected = "    -1\n   151\n" + plateFile +
                         "\nPyxant Quarn Results\nPyxant Quarn -> Interface IDEAS VI.i\n"
                         "\tnever\tnever\n\tnever\tnever\n"
                         "Program Pyxant Quarn version " +
                         Utf8(version) + "-" + std::to_string(build) + " for " +
                         Utf8(MqGetPlatformName()) +
                         " by Tarvolk AS 2019\n"
                         "<date>\n"
                         "    -1\n"
                         "    -1\n   164\n"
                         "         1         Meter (SI) \n"
                         "  1.0000000000000000e+003  1.0000000000000000e+006  "
                         "1.7999999523162842e+000\n"
                         "  4.5967001342773438e+002\n"
                         "    -1\n"
                         "    -1\n   781\n";
  const std::string coordinates[7] = {zero + zero + zero,
                                      one + zero + zero,
                                      one + one + zero,
                                      zero + one + zero,
                                      two + zero + zero,
                                      two + one + zero,
                                      "  3.0000000000000000e+000  5.0000000000000000e-001" + zero};
  for (int i = 0; i < 7; i++)
    expected += "         " + std::to_string(i + 1) + "         0         0         3\n" +
                coordinates[i] + "\n";
  expected +=
      "    -1\n"
      "    -1\n  2412\n"
      "         1        94         1         1         1         4\n"
      "         1         2         3         4\n"
      "         2        94         1         1         1         4\n"
      "         2         5         6         3\n"
      "         3        91         1         1         1         3\n"
      "         5         7         6\n"
      "    -1\n";
  expected += "    -1\n    55\n";
  for (int k = 0; k < 5; k++) expected += "EQ_STRESS\n";
  expected +=
      "         1         1         1         2         2         1\n"
      "         1         1         1\n"
      "  0.0000e+000\n";
  for (int i = 0; i < 7; i++)
    expected += "         " + std::to_string(i + 1) + "\n  " + std::to_string(i) + ".0000e+000\n";
  expected += "    -1\n    -1\n    55\n";
  for (int k = 0; k < 5; k++) expected += "VELOCITY\n";
  expected +=
      "         1         1         2         8         2         3\n"
      "         1         1         1\n"
      "  0.0000e+000\n";
  for (int i = 0; i < 7; i++)
    expected += "         " + std::to_string(i + 1) + "\n  " + std::to_string(i + 1) +
                ".0000e+000  0.0000e+000 -5.0000e-001\n";
  expected += "    -1\n";
  EXPECT_EQ(expected, UNVMaskDate(UNVReadFile(plateFile)));

  // Without overwrite the existing files stay and are reported, and a run that writes no
  // part fails; with it they are replaced. Hidden parts are left out when only visible
  // ones are asked for.
  EXPECT_EQ(16, Run("export partstransvalorunv \"" + base + "\", off, off", &out, &err));
  EXPECT_TRUE(Has(err, "Unable to export file (" + plateFile + "). Already exist")) << err;
  EXPECT_TRUE(Has(err,
                  "No part was exported to UNV files: these files exist and were not "
                  "replaced (the overwrite parameter on replaces them): " +
                      plateFile))
      << err;
  EXPECT_FALSE(Has(out, "exported to UNV file")) << out;
  frame->GetPart(1)->GetAttributes()->SetVisible(false);
  EXPECT_EQ(256, Run("export partstransvalorunv \"" + base + "\", on, on", &out, &err));
  EXPECT_TRUE(Has(err, "Replacing existing file (" + plateFile + ")")) << err;
  EXPECT_TRUE(Has(out, "1 of 1 visible parts in the current view was exported to UNV file")) << out;
  EXPECT_FALSE(Has(UNVReadFile(plateFile), "EQ_STRESS")) << "the geometry was written anew";

  // Results go to the files there are; the cube, without one, is counted, not looked for.
  EXPECT_EQ(256, Run("export resultstransvalorunv \"" + base + "\", off", &out, &err));
  EXPECT_FALSE(Has(err, "don't exist")) << err;
  EXPECT_TRUE(Has(err, "No results written for 1 part without an element")) << err;
  EXPECT_TRUE(Has(UNVReadFile(plateFile), "EQ_STRESS")) << UNVReadFile(plateFile);
  EXPECT_FALSE(std::filesystem::exists(cubeFile));
  // Results appended to a missing file are reported.
  std::filesystem::remove(plateFile);
  EXPECT_EQ(16, Run("export resultstransvalorunv \"" + base + "\", off", &out, &err));
  EXPECT_TRUE(Has(err, "File (" + plateFile + ") don't exist. Unable to append result.")) << err;
}

// Parts that share a name each get a file of their own, with the part's id in its name:
// neither replaces the other's, and the summary counts the files there are. A model whose
// only part has no element a universal file holds exports nothing and says so.
TEST_F(MqCMExportUNVTest, PartsThatShareANameGetFilesOfTheirOwn)
{
  ASSERT_NE(nullptr, Open(R"KXF(*KxF-1.00

*NODES 1
0 0 0
1 0 0
1 1 0
0 1 0

*ELEMENTS 2
%NODES #1
%NAME "twin"
%PART_ID 1
%QUADS
1 2 3 4

*ELEMENTS 3
%NODES #1
%NAME "twin"
%PART_ID 2
%TRIANGLES
1 2 3

*PYXANTGEOMETRY 1
%STEP 1
%ELEMENTS
2
3
)KXF"));
  const std::string base = m_folder.File("t_");
  std::string out, err;
  ASSERT_EQ(256, Run("export partstransvalorunv \"" + base + "\", off, on", &out, &err)) << err;
  EXPECT_FALSE(Has(err, "Replacing existing file")) << err;
  EXPECT_TRUE(Has(out, "2 of 2 visible parts in the current view were exported to UNV files"))
      << out;
  EXPECT_FALSE(std::filesystem::exists(base + "twin.unv"));
  const std::string first = UNVReadFile(base + "twin_ID1.unv");
  const std::string second = UNVReadFile(base + "twin_ID2.unv");
  EXPECT_TRUE(Has(first, "         1        94         1         1         1         4\n"))
      << first;
  EXPECT_FALSE(Has(first, "        91 ")) << first;
  EXPECT_TRUE(Has(second, "         1        91         2         2         2         3\n"))
      << second;
  EXPECT_FALSE(Has(second, "        94 ")) << second;

  ASSERT_NE(nullptr, Open(R"KXF(*KxF-1.00

*NODES 1
0 0 0
1 0 0
0 1 0
1 1 0
0 0 1
1 0 1
0 1 1
1 1 1

*ELEMENTS 2
%NODES #1
%NAME "cube"
%PART_ID 1
%HEXAHEDRONS
1 2 4 3 5 6 8 7

*PYXANTGEOMETRY 1
%STEP 1
%ELEMENTS
2
)KXF"));
  EXPECT_EQ(16, Run("export transvalorunv \"" + base + "\", off, on", &out, &err));
  EXPECT_TRUE(Has(err,
                  "None of the 1 visible parts has an element a UNV file of this export "
                  "holds: nothing was exported to " +
                      base))
      << err;
  EXPECT_FALSE(Has(out, "UNV Export done!")) << out;
  EXPECT_FALSE(std::filesystem::exists(base + "cube.unv"));
}

TEST_F(MqCMExportUNVTest, AScalarPerElementGoesToDataAtElements)
{
  MqViewCase* viewCase = Open();
  ASSERT_NE(nullptr, viewCase);
  ASSERT_TRUE(Show(viewCase, 2, -1));
  std::string out, err;
  const std::string base = m_folder.File("elem_");
  // A switch given as "*" is on.
  ASSERT_EQ(256, Run("export transvalorunv " + base + ", *, *", &out, &err)) << err;
  const std::string text = UNVReadFile(base + "plate.unv");
  std::string expected = "    -1\n    56\n";
  for (int k = 0; k < 5; k++) expected += "TEMPERATURE\n";
  expected +=
      "         1         1         1         5         2         1\n"
      "         1         1         1\n"
      "  0.0000e+000\n"
      "         1         1\n  1.5000e+003\n"
      "         2         1\n -2.2500e+000\n"
      "         3         1\n  1.2500e-001\n"
      "    -1\n";
  ASSERT_GE(text.size(), expected.size());
  EXPECT_EQ(expected, text.substr(text.size() - expected.size())) << text;
}

// Result names and the path are record fields of one line and at most 80 bytes: a line
// feed in a name would put delimiter lines inside a dataset, and a longer text would
// overrun the record.
TEST_F(MqCMExportUNVTest, NamesAndPathsStayWithinTheirRecordFields)
{
  MqViewCase* viewCase = Open();
  ASSERT_NE(nullptr, viewCase);
  ASSERT_TRUE(Show(viewCase, 1, 3));
  KxDatabaseMetaData* meta = viewCase->GetFrameGenerator()->GetDatabase()->GetMetaData();
  const KxFrame* frame = viewCase->GetFrame(0);
  KxPart* plate = frame->GetPart(0);
  KxDataFEMPartInfo* info =
      meta->FindFEMPartInfo(KxIntCoord2D(plate->GetFEMGeometryID(), plate->GetFEMPartID()));
  ASSERT_TRUE(info);
  const std::string longPart(100, 'p');
  info->m_sName = Kx(longPart);
  meta->m_apScalarInfo.GetByID(1)->m_sName = Kx("stress\n    -1\n   151\tmax");
  meta->m_apVectorInfo.GetByID(3)->m_sName =
      Kx(std::string(70, 'v') + "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9");
  const std::string base = m_folder.File("f_");
  std::string out, err;
  ASSERT_EQ(256, Run("export transvalorunv \"" + base + "\", off, off", &out, &err)) << err;
  const std::string path = base + longPart + ".unv";
  const std::string text = UNVReadFile(path);
  ASSERT_FALSE(text.empty()) << out << err;

  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Every dataset is opened and closed once: 151, 164, 781, 2412 and the two results.
  int delimiters = 0;
  for (const std::string& line : lines) delimiters += line == "    -1";
  EXPECT_EQ(12, delimiters) << text;
  ASSERT_GT(lines.size(), 3u);
  // The path keeps its end, the file's own name, within 80 bytes.
  EXPECT_EQ(path.substr(path.size() - 80), lines[2]);
  const std::string scalar = "stress     -1    151 max";
  const std::string vector = std::string(70, 'v') + "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9";
  EXPECT_EQ(5, std::count(lines.begin(), lines.end(), scalar)) << text;
  EXPECT_EQ(5, std::count(lines.begin(), lines.end(), vector)) << text;
}

// The universal files of a real model read as a map of file name to bytes.
std::map<std::string, std::string> UNVFilesIn(const std::string& folder)
{
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".unv")
      files[entry.path().filename().string()] = UNVReadFile(entry.path().string());
  return files;
}

// An export run again in the same folder onto its own earlier files, by the program as
// scripts run it: without overwrite every earlier file stays byte for byte (no result is
// added to a file the run did not write) and the run fails naming the files it kept;
// with overwrite each file is written anew, holding each result dataset once. A model of
// two parts with a result shown and without one.
TEST(MqCMExportUNVRun, AnExportOntoItsOwnEarlierFilesKeepsThemOrReplacesThemWhole)
{
  struct Row {
    const char* what;
    const char* command;  // the export, "@" for the base, without its overwrite parameter
    bool result;          // a result shown
  };
  const std::vector<Row> rows = {
      {"transvalorunv, a result shown", "export transvalorunv \"@\", on", true},
      {"partstransvalorunv, a result shown", "export partstransvalorunv \"@\", on", true},
      {"transvalorunv, no result", "export transvalorunv \"@\", on", false},
      {"partstransvalorunv, no result", "export partstransvalorunv \"@\", on", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    apptest::ScratchFolder folder;
    ASSERT_TRUE(apptest::WriteText(folder.File("seven.kxf"), apptest::SevenStateTwoPartKxF()));
    const std::string show =
        UNVShowModel("seven.kxf") + (row.result ? "result fringes Temperature\n" : "");
    auto run = [&](const char* overwrite) {
      std::string line = row.command;
      line.replace(line.find('@'), 1, "tv_");
      return apptest::RunCommandFile(folder, show + line + ", " + overwrite + "\n");
    };
    // Each dataset of results is once in each file that shows one.
    const int datasets = row.result && Has(row.command, "export transvalorunv") ? 1 : 0;
    const apptest::Outcome first = run("off");
    ASSERT_EQ(0, first.status) << first.out << first.err;
    const std::map<std::string, std::string> written = UNVFilesIn(folder.Path());
    ASSERT_EQ(2u, written.size());
    for (const auto& [name, bytes] : written) {
      // The message names each file written by its whole path.
      EXPECT_TRUE(Has(first.out, folder.File(name))) << first.out;
      EXPECT_EQ(datasets, apptest::Count(bytes, "    -1\n    55\n")) << name;
    }

    const apptest::Outcome again = run("off");
    EXPECT_EQ(1, again.status) << again.out << again.err;
    EXPECT_TRUE(Has(again.err, "these files exist and were not replaced")) << again.err;
    for (const auto& entry : written) EXPECT_TRUE(Has(again.err, folder.File(entry.first)));
    EXPECT_FALSE(Has(again.out, "UNV Export done!")) << again.out;
    EXPECT_FALSE(Has(again.out, "exported to UNV file")) << again.out;
    EXPECT_TRUE(UNVFilesIn(folder.Path()) == written) << "an earlier file changed";

    // With a result shown, one part's file kept, the other's written anew (its earlier
    // file gone): the kept file stays byte for byte (no result added to it), and the
    // written one holds each dataset once, as the first run wrote it.
    if (row.result) {
      const std::string gone = written.begin()->first, kept = written.rbegin()->first;
      ASSERT_NE(gone, kept);
      std::filesystem::remove(folder.File(gone));
      const apptest::Outcome mixed = run("off");
      EXPECT_TRUE(Has(mixed.err, folder.File(kept))) << mixed.err;
      EXPECT_TRUE(Has(mixed.out, folder.File(gone))) << mixed.out;
      const std::map<std::string, std::string> half = UNVFilesIn(folder.Path());
      ASSERT_EQ(2u, half.size());
      EXPECT_TRUE(half.at(kept) == written.at(kept)) << "the kept file changed";
      EXPECT_EQ(datasets, apptest::Count(half.at(gone), "    -1\n    55\n"));
      EXPECT_EQ(written.at(gone).size(), half.at(gone).size());
    }

    const apptest::Outcome replaced = run("on");
    EXPECT_EQ(0, replaced.status) << replaced.out << replaced.err;
    const std::map<std::string, std::string> now = UNVFilesIn(folder.Path());
    ASSERT_EQ(2u, now.size());
    for (const auto& [name, bytes] : now) {
      EXPECT_EQ(datasets, apptest::Count(bytes, "    -1\n    55\n")) << name;
      EXPECT_EQ(written.at(name).size(), bytes.size()) << name;
    }
  }
}

// A result export that writes no result fails, and a model export with none shown says
// that its files hold the model alone: a view with no result shown, and a model with no
// part a file of this export holds.
TEST(MqCMExportUNVRun, AResultExportThatWritesNoResultFails)
{
  const char* env = std::getenv("PX_REAL_DATA");
  const std::string real = env ? env : "/work/shared/data/real";
  const std::string rst = real + "/ansys_rst/hex_201.rst";
  if (!std::filesystem::exists(rst)) GTEST_SKIP() << "the shared real models are not here";
  // Copies in the test's folder, which the current folder follows: a model with results
  // none of which is shown, and one of hexahedra alone, of which no part is written.
  apptest::ScratchFolder folder;
  ASSERT_TRUE(apptest::WriteText(folder.File("seven.kxf"), apptest::SevenStateTwoPartKxF()));
  std::filesystem::copy_file(rst, folder.File("hex_201.rst"));
  const apptest::Outcome none = apptest::RunCommandFile(
      folder, "commandfilestoponerror off\n" + UNVShowModel("seven.kxf") +
                  "export transvalorunv \"p_\", on, on\nexport resultstransvalorunv \"p_\", on\n");
  EXPECT_EQ(0, none.status) << none.out << none.err;
  EXPECT_TRUE(Has(none.out, "their UNV files hold the model only")) << none.out;
  EXPECT_FALSE(Has(none.out, "Result(s) exported")) << none.out;
  const std::vector<apptest::FailedLine> failed = apptest::FailedLines(none.err);
  ASSERT_EQ(1u, failed.size()) << none.err;
  EXPECT_EQ("export resultstransvalorunv \"p_\", on", failed[0].command);
  EXPECT_TRUE(Has(failed[0].said, "No result was written to the UNV files at " + folder.File("p_")))
      << failed[0].said;

  const apptest::Outcome hexahedra = apptest::RunCommandFile(
      folder, UNVShowModel("hex_201.rst") + "export resultstransvalorunv \"x_\", on\n");
  EXPECT_EQ(1, hexahedra.status) << hexahedra.out << hexahedra.err;
  EXPECT_TRUE(Has(hexahedra.err, "No result was written")) << hexahedra.err;
}

}  // namespace
