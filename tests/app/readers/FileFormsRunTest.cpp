// Files in the forms other tools write them, opened on both roads: kxdbdump FILE (the data
// manager with the program's readers) and the program itself with "-c", whose model is
// exported and read back, each compared with what the file holds. NASTRAN bulk data
// without its BEGIN BULK line in every field form and as an included file, a text file
// that is no deck, element cards and types no reader row knows, MOVIE.BYU files under
// their other extensions and STL; OUTPUT2 files with their table names right-justified and
// element results the file gives for some elements only.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/D3plotFixtureWriter.h"
#include "../AppKxFFixture.h"
#include "../AppRunSupport.h"
#include "MqNASFilReader.h"
#include "RealFiles.h"
#include "common/SanitizerStatus.h"

namespace {

using apptest::ScratchFolder;

// kxdbdump run on its arguments: the exit status and both outputs together.
apptest::Outcome FormsDump(const QStringList& arguments)
{
  QProcess dump;
  dump.start(
      QString::fromStdString(
          (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "kxdbdump").string()),
      arguments);
  apptest::Outcome outcome;
  if (!dump.waitForFinished(300000)) return outcome;
  outcome.status = dump.exitStatus() == QProcess::NormalExit ? dump.exitCode() : -1;
  outcome.out = dump.readAllStandardOutput().toStdString();
  outcome.err = dump.readAllStandardError().toStdString();
  const std::string finding = px_test::SanitizerFinding("kxdbdump", outcome.status, outcome.err);
  if (!finding.empty()) ADD_FAILURE() << finding << "\n" << outcome.err;
  return outcome;
}

// The part lines of a dump ("Part 0 \"PSHELL PID_1\": 4 nodes, 1 elements, 0 polygons").
std::vector<std::string> FormsParts(const std::string& out)
{
  std::vector<std::string> parts;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("    Part ", 0) == 0) parts.push_back(line.substr(4));
  return parts;
}

int FormsElements(const std::vector<std::string>& parts)
{
  int elements = 0;
  for (const std::string& part : parts) {
    const size_t at = part.find(" elements");
    const size_t from = part.rfind(' ', at - 1);
    if (at != std::string::npos && from != std::string::npos)
      elements += std::stoi(part.substr(from + 1, at - from - 1));
  }
  return elements;
}

// The run's words with the folder's path left out.
std::string FormsSaid(const ScratchFolder& folder, const std::string& said)
{
  std::string text = said;
  const std::string path = folder.File("");
  for (size_t at = text.find(path); at != std::string::npos; at = text.find(path))
    text.erase(at, path.size());
  return text;
}

// The file opened by the program: added, set for the case and its model exported; what
// the run says, its status and the exported model's parts (read back by kxdbdump).
struct FormsProgramRoad {
  apptest::Outcome run;
  std::string said;
  std::vector<std::string> parts;
};

FormsProgramRoad FormsOpenInProgram(const ScratchFolder& folder, const std::string& name,
                                    const std::string& before = "")
{
  FormsProgramRoad road;
  road.run = apptest::RunCommandFile(
      folder, before + "project new\ndatabase add " + name + "\ncase database " + name +
                  "\nexport datamodelkxf " + folder.File("model.kxf") + ", 1, asc\n");
  road.said = FormsSaid(folder, road.run.out + road.run.err);
  if (road.run.status == 0)
    road.parts = FormsParts(FormsDump({QString::fromStdString(folder.File("model.kxf"))}).out);
  return road;
}

const char kFormsPyramid[] =
    "SOL 101\nCEND\nBEGIN BULK\n"
    "GRID    1               0.      0.      0.\nGRID    2               1.      0.      0.\n"
    "GRID    3               1.      1.      0.\nGRID    4               0.      1.      0.\n"
    "GRID    5               .5      .5      1.\nGRID    6               0.      0.      -1.\n"
    "GRID    7               1.      0.      -1.\nGRID    8               1.      1.      -1.\n"
    "GRID    9               0.      1.      -1.\nPSOLID  1       1\n"
    "MAT1    1       2.1+5           .3\n";
const char kFormsHexa[] =
    "CHEXA   2       1       6       7       8       9       1       2\n        3       4\n"
    "ENDDATA\n";

std::string FormsAbaqusDeck(const char* lastType)
{
  std::string deck = "*HEADING\nten elements\n*NODE\n";
  for (int n = 1; n <= 6; ++n)
    deck += std::to_string(n) + ", " + std::to_string(n % 2) + ", " + std::to_string(n / 3) + ", " +
            std::to_string(n / 5) + "\n";
  deck += "*ELEMENT, TYPE=S3, ELSET=A\n";
  const int corners[9][3] = {{1, 2, 3}, {1, 3, 4}, {1, 2, 5}, {2, 3, 6}, {1, 4, 5},
                             {2, 5, 6}, {3, 4, 6}, {4, 5, 6}, {1, 2, 6}};
  for (int e = 0; e < 9; ++e)
    deck += std::to_string(e + 1) + ", " + std::to_string(corners[e][0]) + ", " +
            std::to_string(corners[e][1]) + ", " + std::to_string(corners[e][2]) + "\n";
  deck += std::string("*ELEMENT, TYPE=") + lastType + ", ELSET=B\n10, 1, 2, 3, 4, 5, 6\n";
  return deck +
         "*SHELL SECTION, ELSET=A, MATERIAL=M\n0.1\n*MATERIAL, NAME=M\n*ELASTIC\n2.1e5, 0.3\n";
}

// The lines that make a text file a NASTRAN deck without its BEGIN BULK line: a GRID, an
// element, property or material card in small, large, free or tabbed field with an id, or
// an aerodynamic panel, its property or a spline (a deck's piece that holds them alone).
TEST(FileFormsRun, BulkDataCardsMakeADeckInEveryFieldForm)
{
  const struct {
    const char* line;  // upper case, as the recognition reads it
    bool card;
  } cases[] = {
      {"GRID    1               0.      0.      0.", true},
      {"GRID*                  1                              0.              0.", true},
      {"GRID,1,,0.,0.,0.", true},
      {"GRID, 12 ,,0.,0.,0.", true},
      {"GRID\t7\t\t0.\t0.\t0.", true},
      {"CQUAD4  1       1       1       2       3       4", true},
      {"CHEXA*                 5               1               1               2", true},
      {"CPYRA   1       1       1       2       3       4       5", true},
      {"PSHELL,1,1,.1", true},
      {"PCOMP   3", true},
      {"MAT1    1       2.1+5           .3", true},
      {"MAT8,4,1.5+5", true},
      {"CAERO1,601,701,2,20,10, , ,1,+CAERO10", true},
      {"PAERO1,701", true},
      {"SPLINE2      801     601     601     800    1001              1.       0", true},
      {"CAERO8,1,2", false},
      {"SPLINES 1", false},
      {"GRID", false},
      {"GRID    ", false},
      {"GRID    0               0.", false},
      {"GRID    A               0.", false},
      {"GRIDDED 1", false},
      {"GRID 1 2 3", false},
      {"THIS GRID 1 IS A NOTE", false},
      {"$GRID   1", false},
      {"MAT,1", false},
      {"MATERIAL 1 STEEL", false},
      {"PSHELLS 1", false},
      {"CBOGUS  3       1       1       2", false},
      {"ET,1,185", false},
      {"*NODE", false},
      {"1, 0., 0., 0.", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MqNASFilReader::StartsBulkDataCard(c.line), c.card) << c.line;
}

// Each file on both roads: kxdbdump FILE and the program's add, its model exported. A
// file that opens gives both the same parts and the elements it holds; a refused one is
// refused on both with its cause; a warning names what was passed over.
TEST(FileFormsRun, FilesOfEachFormOpenAlikeOnBothRoads)
{
  const std::string small =
      "$ written by a model library, version=msc\n$ no executive control\n"
      "GRID    1               0.      0.      0.\n"
      "GRID    2               1.      0.      0.\n"
      "GRID    3               1.      1.      0.\n"
      "GRID    4               0.      1.      0.\n"
      "CQUAD4  1       1       1       2       3       4\n"
      "PSHELL  1       1       .1\nMAT1    1       2.1+5           .3\n";
  const std::string large =
      "$ version=msc\nGRID*                  1                              0.  "
      "            0.\n*                     0.\n"
      "GRID*                  2                              1.              0.\n"
      "*                     0.\n"
      "GRID*                  3                              1.              1.\n"
      "*                     0.\n"
      "CTRIA3*                1               1               1               2\n"
      "*                      3\n"
      "PSHELL*                1               1             0.1\n"
      "MAT1*                  1         210000.                             0.3\n";
  const std::string free =
      "cquad4,1,1,1,2,3,4\ncquad4,2,1,2,5,6,3\ngrid,1,,0.,0.,0.\n"
      "grid,2,,1.,0.,0.\ngrid,3,,1.,1.,0.\ngrid,4,,0.,1.,0.\n"
      "grid,5,,2.,0.,0.\ngrid,6,,2.,1.,0.\npshell,1,1,.1\nmat1,1,2.1+5,,.3\n";
  const std::string mesh =
      "CTRIA3  1       1       1       2       3\n"
      "CTRIA3  2       1       1       3       4\n";
  const std::string withInclude =
      "$ the grids here, the elements in the included file\n"
      "GRID    1               0.      0.      0.\n"
      "GRID    2               1.      0.      0.\n"
      "GRID    3               1.      1.      0.\n"
      "GRID    4               0.      1.      0.\n"
      "INCLUDE 'mesh.inc'\nPSHELL  1       1       .1\n";
  const std::string real = realfiles::Folder("nastran_bdf") + "geom.inc";
  std::string geom;
  if (realfiles::Exists(real)) geom = apptest::ReadBytes(real);
  const std::string byu =
      "1 7 2 7\n1 2\n0 0 0 1 0 0 1 1 0 0 1 0\n2 0 0 3 0 0 2 1 0\n1 2 3 -4\n"
      "5 6 -7\n";
  const std::string stl =
      "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n"
      "vertex 0 1 0\nendloop\nendfacet\nendsolid t\n";
  const std::string mass = std::string(kFormsPyramid) +
                           "CONM2999999999  3       0       10.     0.      0.      0.\n"
                           "        0.      0.      0.      0.      0.      0.\n" +
                           kFormsHexa;
  const struct {
    const char* name;
    std::string text;
    int elements;         // -1: refused
    std::string said;     // in the program's words (kxdbdump: the same where it warns)
    std::string include;  // mesh.inc beside it, when not empty
  } cases[] = {
      {"small.bdf", small, 1, "Database \"small.bdf\" added", ""},
      {"large.nas", large, 1, "Database \"large.nas\" added", ""},
      {"free.dat", free, 2, "Database \"free.dat\" added", ""},
      {"grids.bdf", withInclude, 2, "Database \"grids.bdf\" added", mesh},
      {"mesh.nas",
       mesh + "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n", 2,
       "Database \"mesh.nas\" added", ""},
      {"geom.bdf", geom, 49, "Database \"geom.bdf\" added", ""},
      {"note.bdf", "A note about a GRID of numbers\nGRID search 1 2 3\nMaterial 1 steel\n", -1,
       "Cannot open note.bdf: not a file of any type this program reads", ""},
      {"pyramid.bdf",
       std::string(kFormsPyramid) + "CPYRA   1       1       1       2       3       4       5\n" +
           kFormsHexa,
       2, "Database \"pyramid.bdf\" added", ""},
      {"bogus.bdf", std::string(kFormsPyramid) + "CBOGUS  3       1       1       2\n" + kFormsHexa,
       1,
       "Card of no kind the reader knows passed over, CBOGUS, line= 15, filename= bogus.bdf (1 "
       "such cards)",
       ""},
      {"tetra_.bdf",
       std::string(kFormsPyramid) + "CTETRA_ 1       1       1       2       3       4       5\n" +
           kFormsHexa,
       1,
       "Card of no kind the reader knows passed over, CTETRA_, line= 15, filename= tetra_.bdf (1 "
       "such cards)",
       ""},
      {"mass.bdf", mass, 1,
       "Card of no kind the reader knows passed over, CONM2999, line= 15, filename= mass.bdf (1 "
       "such cards)",
       ""},
      {"odd.inp", FormsAbaqusDeck("XYZ6"), 9,
       "Element type of no kind the reader knows passed over, XYZ6, line= 20, filename= odd.inp "
       "(1 such elements)",
       ""},
      {"plate.g", byu, 2, "Database \"plate.g\" added", ""},
      {"plate.byu", byu, 2, "Database \"plate.byu\" added", ""},
      {"tri.stl", stl, 1, "Database \"tri.stl\" added", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.text.empty()) continue;  // no real file here
    ScratchFolder folder;
    ASSERT_TRUE(apptest::WriteText(folder.File(c.name), c.text));
    if (!c.include.empty()) ASSERT_TRUE(apptest::WriteText(folder.File("mesh.inc"), c.include));
    const apptest::Outcome dumped = FormsDump({QString::fromStdString(folder.File(c.name))});
    const std::string dumpSaid = FormsSaid(folder, dumped.out + dumped.err);
    const FormsProgramRoad program = FormsOpenInProgram(folder, c.name);
    EXPECT_TRUE(apptest::Has(program.said, c.said)) << program.said;
    if (c.elements < 0) {
      EXPECT_EQ(program.run.status, 1) << program.said;
      EXPECT_EQ(dumped.status, 1) << dumpSaid;
      EXPECT_TRUE(apptest::Has(dumpSaid, "Unable to auto-detect interface type")) << dumpSaid;
      continue;
    }
    EXPECT_EQ(program.run.status, 0) << program.said;
    EXPECT_EQ(dumped.status, 0) << dumpSaid;
    if (program.run.status != 0) continue;
    const std::vector<std::string> parts = FormsParts(dumped.out);
    EXPECT_EQ(FormsElements(parts), c.elements) << dumpSaid;
    EXPECT_EQ(program.parts, parts) << program.said;
    if (c.said.rfind("Database ", 0) != 0) EXPECT_TRUE(apptest::Has(dumpSaid, c.said)) << dumpSaid;
  }
}

// Files of the public NASTRAN test suite that crashed or were refused with a cause they
// do not have, on both roads: a model written twice, part superelements in an OUTPUT2 file
// and in decks, beam stations with their stress-output words; files of grids without an
// element drawn, and the formatted OUTPUT2 form, refused saying what they hold.
TEST(FileForms, SuiteModelsOpenOrSayWhatTheyHold)
{
  const std::string suite = realfiles::Suite("nastran") + "models/";
  const struct {
    const char* file;
    int elements;      // -1: refused
    const char* said;  // what both roads say
  } cases[] = {
      {"aero/cpmopt.op2", 23, "Model table EPT is written again at byte 24268"},
      {"superelements/se_test_static/se_test_n11_static_10_cases.op2", 10, ""},
      {"superelements/se_test_static/se_test_n11_static_10_cases.bdf", 10,
       "Part superelement sections read as parts of the one model, BEGIN SUPER 111, line= 16"},
      {"superelements/cqrsee101b2.bdf", 11,
       "Part superelement sections read as parts of the one model, BEGIN BULK SUPER = 1, "
       "line= 45"},
      {"aero/fmondsp.dat", 112, ""},
      {"other/v10111.op2", -1, "10 grid(s) and no element this program draws"},
      {"other/v10111.bdf", -1,
       "element cards of a kind the reader does not read: CCONEAX, line= 25"},
      {"other/extse04c_cnv2_0.op2", -1,
       "the file holds an external superelement database (EXTDB), which is not read"},
      {"other/gpst17.bdf", -1,
       "grid point cards of a kind the reader does not read: GRIDG, line= 51"},
      {"plate/plate_formatted.op2", -1,
       "a NASTRAN OUTPUT2 file in the formatted (text) form, which nothing here reads"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = suite + c.file;
    if (!realfiles::Exists(path)) continue;
    ScratchFolder folder;
    const apptest::Outcome dumped = FormsDump({QString::fromStdString(path)});
    const std::string dumpSaid = dumped.out + dumped.err;
    const apptest::Outcome run = apptest::RunCommandFile(
        folder, "project new\ndatabase add " + path + "\ncase database " +
                    std::filesystem::path(path).filename().string() + "\nexport datamodelkxf " +
                    folder.File("model.kxf") + ", 1, asc\n");
    const std::string said = run.out + run.err;
    EXPECT_TRUE(apptest::Has(said, c.said)) << said;
    EXPECT_TRUE(apptest::Has(dumpSaid, c.said)) << dumpSaid;
    if (c.elements < 0) {
      EXPECT_EQ(run.status, 1) << said;
      EXPECT_EQ(dumped.status, 1) << dumpSaid;
      continue;
    }
    EXPECT_EQ(run.status, 0) << said;
    EXPECT_EQ(dumped.status, 0) << dumpSaid;
    const std::vector<std::string> parts = FormsParts(dumped.out);
    EXPECT_EQ(FormsElements(parts), c.elements) << dumpSaid;
    if (run.status == 0)
      EXPECT_EQ(FormsParts(FormsDump({QString::fromStdString(folder.File("model.kxf"))}).out),
                parts);
  }
}

// The Fortran records of an OUTPUT2 file of 4-byte little-endian words: the byte where
// each one's data starts and its length.
std::vector<std::pair<size_t, size_t>> FormsRecords(const std::string& bytes)
{
  std::vector<std::pair<size_t, size_t>> records;
  for (size_t at = 0; at + 4 <= bytes.size();) {
    int32_t length = 0;
    std::memcpy(&length, bytes.data() + at, 4);
    if (length < 0 || at + 8 + size_t(length) > bytes.size()) break;
    records.emplace_back(at + 4, size_t(length));
    at += 8 + size_t(length);
  }
  return records;
}

// Whether eight bytes are a table name: letters and digits, blanks after them.
bool FormsTableName(const std::string& bytes, size_t at)
{
  size_t n = 0;
  while (n < 8 && ((bytes[at + n] >= 'A' && bytes[at + n] <= 'Z') ||
                   (n > 0 && bytes[at + n] >= '0' && bytes[at + n] <= '9')))
    ++n;
  if (n == 0) return false;
  for (size_t k = n; k < 8; ++k)
    if (bytes[at + k] != ' ') return false;
  return true;
}

// The results of a dump by part name (the first part of each name): result name to the
// range kxdbdump prints, "empty" where every element is undefined.
std::map<std::string, std::map<std::string, std::string>> FormsPartResults(const std::string& out)
{
  std::map<int, std::string> names;
  std::map<std::string, std::map<std::string, std::string>> parts;
  std::istringstream lines(out);
  int id = -1;
  std::map<std::string, std::string>* part = nullptr;
  std::map<std::string, bool> seen;
  for (std::string line; std::getline(lines, line);) {
    const size_t idAt = line.find("m_iID:");
    const size_t nameAt = line.find("m_sName:");
    if (idAt != std::string::npos) id = std::stoi(line.substr(idAt + 6));
    if (nameAt != std::string::npos && id >= 0) {
      const size_t from = line.find_first_not_of(' ', nameAt + 8);
      if (from != std::string::npos && !names.count(id)) names[id] = line.substr(from);
      id = -1;
    }
    if (line.rfind("    Part ", 0) == 0) {
      const size_t open = line.find('"'), close = line.find('"', open + 1);
      const std::string name = line.substr(open + 1, close - open - 1);
      part = seen[name] ? nullptr : &parts[name];
      seen[name] = true;
    }
    if (part && line.rfind("      Scalar (", 0) == 0) {
      const int result = std::stoi(line.substr(14));
      const size_t range = line.find("values, ");
      if (names.count(result) && range != std::string::npos && !part->count(names[result]))
        (*part)[names[result]] = line.substr(range + 8);
    }
  }
  return parts;
}

// The real OUTPUT2 file of every element kind: a result its tables give no value for on a
// part (no force of a solid, no stress of a mass, no axial stress of solids and shells) is
// undefined there, never 0 .. 0; a rod's axial stress, given in a copy whose rods carry
// stress, is its value under Axial Stress (it read 0 there while only ZZ and von Mises
// took it).
TEST(FileFormsRun, Output2ElementResultsAreTheFilesOrUndefined)
{
  const std::string real = realfiles::Folder("nastran_op2") + "static_elements.op2";
  if (!realfiles::Exists(real)) GTEST_SKIP() << "no real file " << real;
  ScratchFolder folder;
  std::string bytes = apptest::ReadBytes(real);
  // the rods' entries (element type 1) of the stress table: their axial stress
  const auto records = FormsRecords(bytes);
  std::string table;
  int patched = 0;
  for (size_t r = 0; r < records.size(); ++r) {
    const auto [at, length] = records[r];
    if (length == 8 && FormsTableName(bytes, at)) table = bytes.substr(at, 8);
    if (table != "OES1X1  " || length != 584) continue;
    int32_t ident[10];
    std::memcpy(ident, bytes.data() + at, sizeof ident);
    if (ident[2] != 1) continue;
    size_t data = r + 1;
    while (data < records.size() && records[data].second == 4) ++data;
    ASSERT_LT(data, records.size());
    const float axial[2] = {24321.85f, 24382.13f};
    for (size_t e = 0; e < 2 && (e + 1) * 4 * size_t(ident[9]) <= records[data].second; ++e) {
      std::memcpy(&bytes[records[data].first + e * 4 * size_t(ident[9]) + 4], &axial[e], 4);
      ++patched;
    }
  }
  ASSERT_EQ(patched, 2);
  ASSERT_TRUE(apptest::WriteText(folder.File("rods.op2"), bytes));
  for (const std::string& path : {real, folder.File("rods.op2")}) {
    SCOPED_TRACE(path);
    const apptest::Outcome dumped =
        FormsDump({QString::fromStdString(path), QStringLiteral("1000")});
    ASSERT_EQ(dumped.status, 0) << dumped.out << dumped.err;
    auto parts = FormsPartResults(dumped.out);
    ASSERT_EQ(parts.size(), 23u) << dumped.out;  // (of 29 parts, some names repeat)
    EXPECT_EQ(parts["PSOLID PID_2"]["1 Stress and Moment Resultant [E]"], "empty");
    EXPECT_EQ(parts["CONM2 PID_56"]["vonMises Stress [E]"], "empty");
    for (const char* part : {"PSOLID PID_2", "PSHELL PID_4", "PCOMP PID_6", "PCOMPG PID_9"})
      EXPECT_EQ(parts[part]["Axial Stress"], "empty") << part;
    // what the file gives stays: the shells' force resultants, the bar's axial stress
    EXPECT_EQ(parts["PSHELL PID_4"]["1 Stress and Moment Resultant [E]"],
              "-356.398 (item 6) .. 940.364 (item 7)");
    EXPECT_NE(parts["PBAR PID_1"]["Axial Stress"], "empty");
    EXPECT_EQ(parts["PROD PID_3"]["Axial Stress"],
              path == real ? "0 (item 0) .. 0 (item 0)" : "24321.8 (item 0) .. 24382.1 (item 1)");
  }
}

// The real OUTPUT2 file with its table names right-justified in their eight characters (as
// an open writer writes them, nothing else changed) opens on both roads as the file does.
TEST(FileFormsRun, Output2TableNamesWrittenRightJustifiedReadByTheirLetters)
{
  const std::string real = realfiles::Folder("nastran_op2") + "static_elements.op2";
  if (!realfiles::Exists(real)) GTEST_SKIP() << "no real file " << real;
  ScratchFolder folder;
  std::string bytes = apptest::ReadBytes(real);
  int names = 0;
  for (const auto& [at, length] : FormsRecords(bytes)) {
    if (length != 8 || !FormsTableName(bytes, at)) continue;
    std::string name = bytes.substr(at, 8);
    name = name.substr(0, name.find(' '));
    bytes.replace(at, 8, std::string(8 - name.size(), ' ') + name);
    ++names;
  }
  EXPECT_EQ(names, 33);
  ASSERT_TRUE(apptest::WriteText(folder.File("right.op2"), bytes));
  ASSERT_TRUE(apptest::WriteText(folder.File("left.op2"), apptest::ReadBytes(real)));
  std::string dumps[2];
  std::vector<std::string> programParts[2];
  const char* files[2] = {"left.op2", "right.op2"};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(files[k]);
    const apptest::Outcome dumped =
        FormsDump({QString::fromStdString(folder.File(files[k])), QStringLiteral("1000")});
    EXPECT_EQ(dumped.status, 0) << dumped.out << dumped.err;
    // after the database's name (the notices before it name no file)
    dumps[k] = dumped.out.substr(dumped.out.find('\n', dumped.out.find("Database ")) + 1);
    const FormsProgramRoad program = FormsOpenInProgram(folder, files[k]);
    ASSERT_EQ(program.run.status, 0) << program.said;
    programParts[k] = program.parts;
  }
  EXPECT_EQ(FormsParts(dumps[1]).size(), 29u);
  EXPECT_TRUE(dumps[0] == dumps[1]) << "the right-justified copy reads otherwise";
  EXPECT_EQ(programParts[1], programParts[0]);
  EXPECT_EQ(programParts[1], FormsParts(dumps[1]));
}

}  // namespace

namespace {

// A d3plot plate of two quads by one whose six nodes are used and a seventh, apart, that
// no element uses; every node has its temperature and displacement in each state.
void FormsFreeNodeD3plot(const ScratchFolder& folder)
{
  d3fixture::Model m;
  for (int j = 0; j <= 1; j++)
    for (int i = 0; i <= 2; i++) {
      m.coordinates.insert(m.coordinates.end(), {float(i), float(j), 0.0f});
      m.numnp++;
    }
  m.coordinates.insert(m.coordinates.end(), {5.0f, 5.0f, 0.0f});
  m.numnp++;
  for (int i = 0; i < 2; i++) m.shells.push_back({i + 1, i + 2, i + 5, i + 4, 1});
  m.ndim = 4;
  m.it = 1;
  std::vector<d3fixture::Word> words = d3fixture::Header(m, false);
  for (float t : {0.0f, 0.1f}) d3fixture::Append(words, d3fixture::State(m, t));
  ASSERT_TRUE(d3fixture::WriteFile(folder.File("d3plot"), d3fixture::Bytes(words, 0, false)));
}

// A copy of ab4.op2 whose one rectangular system (GEOM1 record 2101/21/8) is renamed 2 to 9:
// the grids located or giving their results in system 2 find none.
bool FormsRenamedSystemCopy(const std::string& from, const std::string& to)
{
  std::ifstream in(from, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int32_t word = 0;
  if (bytes.size() < 352) return false;
  std::memcpy(&word, &bytes[348], 4);
  if (word != 2) return false;
  word = 9;
  std::memcpy(&bytes[348], &word, 4);
  std::ofstream out(to, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out);
}

}  // namespace

// Nodes no drawn element uses but a result gives values for are named on both roads, in
// one notice, whatever the reader: the GENEL and DMIG grids of an OUTPUT2 file, the node of
// a universal file outside its elements and a free node of a d3plot database (read by the
// kit's library, and by the direct reader, which the program alone offers); the unused
// grids of a deck, without values, need no word. Grids whose output system the file lacks
// are named with it, their vectors said to be the file's components.
TEST(FileFormsRun, NodesNoElementUsesAndMissingOutputSystemsAreNamedOnBothRoads)
{
  const std::string unused = " node(s) no drawn element uses, their values not shown";
  const struct {
    const char* name;
    std::string real;  // a shared file copied in, or empty for a fixture
    std::vector<std::string> said;
    bool renamedSystem;
    const char* before = "";  // commands before the file is added; set: the program only
  } cases[] = {
      {"ab4.op2",
       realfiles::Folder("nastran_op2") + "ab4.op2",
       {"6" + unused + " (nodes 101, 102, 1001, 1002, 10000, 10001)"},
       false},
      {"heat_engine_housing.uff",
       realfiles::Folder("ideas_unv") + "heat_engine_housing.uff",
       {"1" + unused + " (nodes 5)"},
       false},
      {"d3plot", "", {"1" + unused + " (nodes 7)"}, false},
      {"d3plot", "", {"1" + unused + " (nodes 7)"}, false, "internal lsdyna legacy on\n"},
      {"ab4.dat", realfiles::Folder("nastran_bdf") + "ab4.dat", {}, false},
      {"ab4_9.op2",
       realfiles::Folder("nastran_op2") + "ab4.op2",
       {"Grid 3 gives its results in coordinate system 2, which the file does not define or "
        "which does not resolve: 6 grid(s) so have their vectors shown in the file's "
        "components, not turned to basic (grids 3, 4, 6, ",
        "6" + unused},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    const std::string path = folder.File(c.name);
    if (c.real.empty()) {
      FormsFreeNodeD3plot(folder);
    } else {
      if (!realfiles::Exists(c.real)) GTEST_SKIP() << "no real file " << c.real;
      if (c.renamedSystem)
        ASSERT_TRUE(FormsRenamedSystemCopy(c.real, path));
      else
        ASSERT_TRUE(std::filesystem::copy_file(c.real, path));
    }
    std::vector<std::string> roads;
    if (!*c.before) {
      const apptest::Outcome dumped = FormsDump({QString::fromStdString(path)});
      EXPECT_EQ(0, dumped.status) << dumped.err;
      roads.push_back(dumped.out + dumped.err);
    }
    const FormsProgramRoad program = FormsOpenInProgram(folder, c.name, c.before);
    EXPECT_EQ(0, program.run.status) << program.said;
    roads.push_back(program.said);
    for (const std::string& said : roads) {
      for (const std::string& words : c.said)
        EXPECT_NE(said.find(words), std::string::npos) << words << "\n" << said;
      if (c.said.empty()) EXPECT_EQ(said.find(unused), std::string::npos) << said;
    }
  }
}
