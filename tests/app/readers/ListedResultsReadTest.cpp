// Every result a file lists for a state reads at that state: solver files whose subcases
// give different tables (a frequency response in real and imaginary parts, then in
// magnitude and phase; a heat subcase beside a structural one; random responses beside the
// frequency response), whose damage tables link each step's plies to a section list of
// their own. A result that cannot be read is refused by its name and state, with the
// reader's cause and its place, on the dump's road and the program's; the other results of
// the state still read and export.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "KxDataFEMModel.h"
#include "KxDataManager.h"
#include "KxDataResults.h"
#include "KxDataState.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxIntPairArray.h"
#include "KxError.h"
#include "KxFExport.h"
#include "MqReaderRegistration.h"
#include "MqVdmLibraryBindings.h"
#include "EveryResultLoad.h"
#include "RealFiles.h"
#include "../AppRunSupport.h"
#include "common/SanitizerStatus.h"
#include "fekit/Op2Fixture.h"

namespace {

struct Dump {
  int status = -100;
  std::string out;
};

Dump RunDump(const std::string& file, const std::vector<int>& states = {})
{
  const std::string kxdbdump =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "kxdbdump").string();
  QStringList arguments{QString::fromStdString(file)};
  for (int s : states) arguments << QString::number(s);
  QProcess dump;
  dump.start(QString::fromStdString(kxdbdump), arguments);
  Dump result;
  if (!dump.waitForFinished(300000)) return result;
  result.out = dump.readAllStandardOutput().toStdString();
  const std::string err = dump.readAllStandardError().toStdString();
  result.status = dump.exitCode();
  if (result.status != 0 && result.status != 1)
    result.out += px_test::SanitizerFinding("kxdbdump", result.status, err);
  return result;
}

// The IDs of the states (not the groups) and of the scalar results by name, from the
// metadata the dump prints first.
std::vector<int> StateIDs(const std::string& out)
{
  std::vector<int> ids;
  const std::regex info(
      R"(>>KxDataStateInfo\n  m_iID: +(-?\d+)\n  m_iParentID: +-?\d+\n  m_bGroup: +0)");
  for (std::sregex_iterator it(out.begin(), out.end(), info), end; it != end; ++it)
    ids.push_back(std::stoi((*it)[1]));
  return ids;
}

std::map<std::string, int> ScalarIDs(const std::string& out)
{
  std::map<std::string, int> ids;
  const size_t from = out.find("#### Dumping m_apScalarInfo");
  const size_t to = out.find("#### Dumping", from + 1);
  if (from == std::string::npos) return ids;
  const std::string list = out.substr(from, to - from);
  const std::regex info(R"(m_iID: +(-?\d+)\n(?:  \S.*\n)*?  m_sName: +(.*)\n)");
  for (std::sregex_iterator it(list.begin(), list.end(), info), end; it != end; ++it)
    ids.emplace((*it)[2], std::stoi((*it)[1]));
  return ids;
}

// Per state, the results the dump shows read ("S id section", "V id section", "D id"), and
// the largest value of each scalar on each part that has it.
struct StateResults {
  std::set<std::string> read;
  std::map<int, std::vector<double>> scalarMax;
};

std::map<int, StateResults> ResultsRead(const std::string& out)
{
  std::map<int, StateResults> states;
  StateResults* current = nullptr;
  const std::regex state(R"(^State (-?\d+))");
  const std::regex scalar(R"(^ +Scalar \((-?\d+), (-?\d+)\))");
  const std::regex range(R"(values, \S+ \(item \d+\) \.\. (\S+) \(item)");
  const std::regex vector(R"(^ +Vector \((-?\d+), (-?\d+)\))");
  const std::regex displacement(R"(^ +Displacements (-?\d+))");
  std::istringstream lines(out);
  std::smatch m;
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_search(line, m, state)) {
      current = &states[std::stoi(m[1])];
    } else if (!current) {
      continue;
    } else if (std::regex_search(line, m, scalar)) {
      current->read.insert("S " + m[1].str() + " " + m[2].str());
      const int id = std::stoi(m[1]);
      if (std::regex_search(line, m, range)) current->scalarMax[id].push_back(std::stod(m[1]));
    } else if (std::regex_search(line, m, vector)) {
      current->read.insert("V " + m[1].str() + " " + m[2].str());
    } else if (std::regex_search(line, m, displacement)) {
      current->read.insert("D " + m[1].str());
    }
  }
  return states;
}

// Whether a 4-byte real word of the file holds the value as the dump prints it (six
// significant digits).
bool FileHoldsReal(const std::string& bytes, double value)
{
  for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
    float f;
    std::memcpy(&f, bytes.data() + at, 4);
    if (std::isfinite(f) && std::fabs(double(f) - value) <= 5e-6 * std::fabs(value)) return true;
  }
  return false;
}

std::string Bytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string SuiteFile(const std::string& name)
{
  return realfiles::Folder("") + "../suites/nastran/models/" + name;
}

}  // namespace

// Solver files whose every state lists the results of other states' tables too, or links a
// later step's damage plies to another section list: every state read whole, nothing
// refused, and values of the tables once refused are the file's own words.
TEST(ListedResults, EverySuiteOutput2ResultListedAtAStateReadsThere)
{
#ifdef PX_TEST_SANITIZED
  // Every state of these files is printed whole, hundreds of them; the checked build reads
  // each file's first state on both roads in the suite's test, and this runs optimised.
  GTEST_SKIP() << "every state of every file, run in the optimised build";
#endif
  struct Value {
    int state;
    const char* result;
    double max;
  };
  struct Case {
    const char* file;
    size_t states;
    size_t read;  // results read over every state, at least
    std::vector<Value> values;
  };
  const Case cases[] = {
      {"other/api3.op2",
       6,
       2280,
       {{1003, "X Displacement(Magnitude)", 4.79734e-08},
        {1003, "RY Displacement(Phase)", 178.091},
        {1003, "Y Reaction Force(Magnitude)", 0.869763},
        {1000, "X Displacement(Real)", 4.79467e-08}}},
      {"other/htrussx.op2",
       2,
       75,
       {{1001, "X Displacement", 0.321768},
        {1001, "X Reaction Force", 710.285},
        {1001, "Y External Applied Force", 3690.54},
        {1000, "External Applied Heat Flow", 34.206}}},
      {"other/ar29sadl.op2", 101, 9735, {{1001, "XX Nonlinear Stress [E]", 19.4137}}},
      {"aero/fmondsp.op2",
       171,
       5163,
       {{1020, "Z Acceleration", 0.0190426}, {1003, "Y Displacement", 0.00863577}}},
      {"other/dofm12.op2",
       2,
       506,
       {{1000, "Z Velocity(Imaginary)", 342.456}, {1000, "Strain Energy", 869.069}}},
      {"other/dmg401ns.op2",
       6,
       266,
       {{1000, "YY Ply Stress", 23.2217},
        {1001, "2 Ply Damage", 0.0503615},
        {1001, "4 Ply Damage", 0.100723}}},
      {"other/pmultrand.op2",
       9,
       2072,
       {{1003, "YY Root Mean Square Stress [E]", 14032.3},
        {1003, "YY Power Spectral Density Stress [E]", 62233.2}}},
      // Its stresses are a bush's six values: no von Mises or principal value is made of
      // them.
      {"other/sdbush01.op2", 4, 310, {{1003, "X Local, Root Mean Square Stress [E]", 28424}}},
      // Its random tables are real: their results have no imaginary part;
      // OUGNO1 gives the zero crossings.
      {"cbush_psd_bug/pn_mwe_s-sol_111.op2",
       9,
       176,
       {{1008, "Y Root Mean Square Acceleration", 6.54537},
        {1008, "X Number of Zero Crossings Acceleration", 798.272}}},
  };
  int ran = 0;
  // Each file on its own: one that fails stops none of the others.
  auto check = [&](const Case& c, const std::string& path) {
    const Dump first = RunDump(path);
    ASSERT_EQ(first.status, 0) << first.out.substr(0, 4000);
    const std::vector<int> states = StateIDs(first.out);
    ASSERT_EQ(states.size(), c.states);
    const Dump all = RunDump(path, states);
    EXPECT_EQ(all.status, 0);
    const size_t refused = all.out.find("Result refused");
    EXPECT_EQ(refused, std::string::npos) << all.out.substr(refused, 2000);
    const std::map<int, StateResults> read = ResultsRead(all.out);
    EXPECT_EQ(read.size(), c.states);
    size_t total = 0;
    for (const auto& [state, results] : read) total += results.read.size();
    EXPECT_GE(total, c.read);
    const std::map<std::string, int> ids = ScalarIDs(all.out);
    const std::string bytes = Bytes(path);
    for (const Value& v : c.values) {
      SCOPED_TRACE(testing::Message() << v.result << " in state " << v.state);
      ASSERT_TRUE(ids.count(v.result));
      ASSERT_TRUE(read.count(v.state));
      const auto& maxima = read.at(v.state).scalarMax;
      ASSERT_TRUE(maxima.count(ids.at(v.result))) << "not read";
      const std::vector<double>& parts = maxima.at(ids.at(v.result));
      EXPECT_TRUE(
          std::any_of(parts.begin(), parts.end(),
                      [&](double m) { return std::fabs(m - v.max) <= 5e-6 * std::fabs(v.max); }))
          << "no part's largest value is " << v.max;
      EXPECT_TRUE(FileHoldsReal(bytes, v.max)) << "the file holds no such value";
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = SuiteFile(c.file);
    if (!realfiles::Exists(path)) continue;
    ran++;
    check(c, path);
  }
  if (ran == 0) GTEST_SKIP() << "the NASTRAN test suite is not in the shared files";
}

// A random-response file as a solver writes it: a static subcase's displacements, then a
// random subcase's power spectral density and root mean square tables. Each state lists
// only its own tables: every result it lists loads at once, and each state's export writes
// its results with nothing refused.
TEST(ListedResults, ARandomResponseStateLoadsAndExportsEveryResultItLists)
{
  MqVdmLibraryBindings::RegisterKitLibraries();
  apptest::ScratchFolder folder;
  kittest::Op2Image img(4, false);
  img.Label("NX2019.2", "2019   2   0");
  kittest::Op2OneTetrahedron(img, 4);
  // Identification records: approach and device, table code, subcase, the frequency (word
  // 5 of a frequency table), format 1 (real), eight words an entry.
  auto ident = [](int approach, int table, int subcase, double frequency) {
    kittest::Op2Words id{{}, 4};
    id.I(approach * 10 + 1).I(table).I(0).I(subcase);
    if (approach == 5)
      id.F(frequency);
    else
      id.I(0);
    id.F(0).I(0).F(0).I(1).I(8);
    while (id.w.size() < 146) id.I(0);
    return id.w;
  };
  auto entries = [](double scale) {
    kittest::Op2Words e{{}, 4};
    for (int n = 1; n <= 4; ++n) {
      e.I(10 * n + 1).I(1);
      for (int k = 1; k <= 6; ++k) e.F(scale * (10 * n + k));
    }
    return e.w;
  };
  img.Block("OUGV1   ", {ident(1, 1, 1, 0), entries(1)});
  img.Block("OUGPSD1 ",
            {ident(5, 4601, 2, 10.0), entries(0.5), ident(5, 4601, 2, 20.0), entries(0.25)});
  img.Block("OUGRMS1 ", {ident(5, 4801, 2, 0), entries(2)});
  img.EndOfData();
  const std::string path = folder.File("random.op2");
  std::ofstream(path, std::ios::binary) << img.Bytes();

  KxDataManager manager(nullptr);
  ASSERT_TRUE(MqRegisterDirectReaders(manager.GetInterfaceDirectory(), nullptr));
  KxDatabase* database = manager.OpenDatabase(0, apptest::Kx(path), nullptr);
  ASSERT_NE(database, nullptr) << apptest::Utf8(manager.GetErrorRecord()->GetText());
  const KxDatabaseMetaData& meta = *database->GetMetaData();
  const testload::EveryResult every(meta, 100);
  // The static subcase, then the random subcase's tables.
  ASSERT_GE(every.states.GetCount(), 3);
  std::set<int> shown;
  for (int k = 0; k < every.states.GetCount(); k++) {
    const int state = every.states[k];
    SCOPED_TRACE(testing::Message() << "state " << state);
    KxIntArray ids;
    ids.Add(state);
    ASSERT_TRUE(database->AddStates(ids, &every.spec, false, nullptr))
        << apptest::Utf8(database->GetErrorRecord()->GetText());
    const KxDataState* loaded = database->GetState(state);
    ASSERT_NE(loaded, nullptr);
    const KxDataFEMModel* model = loaded->GetModelAt(0);
    ASSERT_NE(model, nullptr);
    EXPECT_GT(model->GetNumScalarResults(), 0);
    for (int r = 0; r < model->GetNumScalarResults(); r++)
      shown.insert(model->GetScalarResultAt(r)->GetResultID().first);
    KxFExport exporter;
    const std::string copy = folder.File("state" + std::to_string(state) + ".kxf");
    exporter.SetFileName(apptest::Kx(copy));
    exporter.SetBinary(false);
    exporter.GetStateIDs().Add(state);
    exporter.SetLimitToStates(true);
    EXPECT_TRUE(exporter.ExportDatabase(database, nullptr))
        << apptest::Utf8(exporter.GetErrorRecord()->GetText());
    EXPECT_TRUE(apptest::Utf8(exporter.GetWarning()).empty())
        << apptest::Utf8(exporter.GetWarning());
    EXPECT_TRUE(realfiles::Exists(copy));
  }
  // Displacements, their spectral densities and root mean squares: each state its own.
  std::set<std::string> names;
  for (int id : shown) names.insert(apptest::Utf8(meta.m_apScalarInfo.GetByID(id)->m_sName));
  std::string all;
  for (const std::string& n : names) all += n + "; ";
  for (const char* name : {"X Displacement", "X Power Spectral Density Displacement",
                           "X Root Mean Square Displacement"})
    EXPECT_TRUE(std::any_of(names.begin(), names.end(),
                            [&](const std::string& n) { return n.rfind(name, 0) == 0; }))
        << name << " in " << all;
  manager.DeleteDatabase(database->GetID());
}

// The tenth mode of a universal file with a digit of its dataset made a letter: every
// result of that mode is refused by its name and state with the reader's cause and place
// (dataset, line, field), on the dump's road and the program's, and the nine other modes
// read as the whole file's.
TEST(ListedResults, AnUnreadableUnvResultIsRefusedByNameAndPlaceOnBothRoads)
{
  const std::string real = realfiles::Folder("ideas_unv") + "2411_and_2414.uff";
  if (!realfiles::Exists(real)) GTEST_SKIP() << "no real file 2411_and_2414.uff";
  apptest::ScratchFolder folder;
  std::string bytes = Bytes(real);
  const size_t at = 459737;
  ASSERT_GT(bytes.size(), at);
  ASSERT_EQ(bytes.compare(at - 4, 5, "2.190"), 0) << "the real file is not the one this test knows";
  const std::string path = folder.File("damaged.uff");
  std::ofstream(path, std::ios::binary) << bytes.replace(at, 1, "A");

  const Dump whole = RunDump(real, StateIDs(RunDump(real).out));
  const std::vector<int> states = StateIDs(RunDump(path).out);
  ASSERT_EQ(states.size(), 10u);
  const Dump damaged = RunDump(path, states);
  EXPECT_EQ(damaged.status, 1);
  std::map<int, StateResults> read = ResultsRead(damaged.out), wholeRead = ResultsRead(whole.out);
  for (int s = 0; s < 9; s++)
    EXPECT_EQ(read[states[s]].read, wholeRead[states[s]].read) << states[s];
  EXPECT_TRUE(read[states[9]].read.empty());
  int refusals = 0;
  std::istringstream lines(damaged.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Result refused", 0) != 0) continue;
    refusals++;
    SCOPED_TRACE(line);
    EXPECT_TRUE(std::regex_search(line, std::regex("\"[^\"]*Displacement[^\"]*\" \\(ID \\d+")));
    for (const char* part : {"in state 1009", "Dataset D.N:1:10", "DATASET 2414= -2.19A92E-10",
                             "line= 9823", "field= 1"})
      EXPECT_NE(line.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(size_t(refusals), wholeRead[states[9]].read.size());

  // The program: the mode's state refused with the result and the place, the mode before
  // it shown and exported; the whole data model exported with every result it can read,
  // the tenth mode's named.
  const std::string lines2 = "suppresserrordialog on\ncommandfilestoponerror off\n" +
                             apptest::ShowInNewProject("damaged.uff") +
                             "result state \"Frequency (1, 10) 25.76430\"\n"
                             "result state \"Frequency (1, 9) 19.72080\"\n"
                             "export kxf mode9.kxf, asc\n"
                             "export datamodelkxf modes.kxf, 1, asc\n";
  const apptest::Outcome run = apptest::RunCommandFile(folder, lines2);
  const std::vector<apptest::FailedLine> failed = apptest::FailedLines(run.err);
  ASSERT_EQ(failed.size(), 1u) << run.out << run.err;
  EXPECT_EQ(failed[0].command, "result state \"Frequency (1, 10) 25.76430\"");
  for (const char* part :
       {"\"Displacement", "in state 1009", "DATASET 2414= -2.19A92E-10", "line= 9823"})
    EXPECT_NE(failed[0].said.find(part), std::string::npos) << part << "\n" << failed[0].said;
  EXPECT_TRUE(realfiles::Exists(folder.File("mode9.kxf"))) << run.out << run.err;
  const std::string said = run.out + run.err;
  const size_t model = said.find("exported with state skip-by = 1");
  ASSERT_NE(model, std::string::npos) << said;
  for (const char* part : {"cannot be read", "in state 1009", "line= 9823"})
    EXPECT_NE(said.find(part, model), std::string::npos) << part << "\n" << said;
  const std::string modes = folder.File("modes.kxf");
  const std::vector<int> copyStates = StateIDs(RunDump(modes).out);
  ASSERT_GE(copyStates.size(), 9u);
  const Dump copy = RunDump(modes, copyStates);
  EXPECT_EQ(copy.status, 0) << copy.out.substr(0, 3000);
  std::map<int, StateResults> copied = ResultsRead(copy.out);
  for (int s = 0; s < 9; s++)
    EXPECT_EQ(copied[copyStates[s]].read.size(), wholeRead[states[s]].read.size()) << states[s];
}
