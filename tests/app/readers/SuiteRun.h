// What the suite tests share: a table of one row per file of a public suite of solver files
// (the file below the suite's folder and its expected outcome), and a run of kxdbdump over
// one of its files, read back into the counts and the cause it prints.
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../KxFRoundTrip.h"
#include "../AppTestSupport.h"
#include "KitRowsCheck.h"
#include "KxDataKxFInterface.h"
#include "KxDataManager.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFRoundTripCheck.h"
#include "KxOKxFxInterface.h"
#include "MqReaderRegistration.h"
#include "RealFiles.h"
#include "common/SanitizerStatus.h"

namespace suiterun {

// One row of a table: the file below the suite's folder and what it gives.
struct SuiteRow {
  std::string file;
  bool opens = false;
  int parts = 0, elements = 0, states = 0;  // where it opens
  bool piece = false;                       // a deck piece whose grids are elsewhere
  std::string cause;                        // where it is refused: a part of the cause
};

// The rows of a table, in its order: "file<TAB>opens<TAB>parts<TAB>elements<TAB>states" or
// "file<TAB>refused<TAB>cause" ("piece" for "refused" where the file is a deck piece); a
// line that is neither is a row whose file says so.
inline std::vector<SuiteRow> SuiteRows(const std::string& table)
{
  std::vector<SuiteRow> rows;
  std::ifstream in(table);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    SuiteRow row;
    row.file = fields[0];
    if (fields.size() == 5 && fields[1] == "opens") {
      row.opens = true;
      row.parts = std::stoi(fields[2]);
      row.elements = std::stoi(fields[3]);
      row.states = std::stoi(fields[4]);
    } else if (fields.size() == 3 && (fields[1] == "refused" || fields[1] == "piece")) {
      row.piece = fields[1] == "piece";
      row.cause = fields[2];
    } else {
      row.file = "malformed row: " + line;
    }
    rows.push_back(row);
  }
  return rows;
}

// A row is named by its file in the test's output.
inline void PrintTo(const SuiteRow& row, std::ostream* os)
{
  *os << row.file;
}

// The test name of a row's file: every character that is no letter or digit a '_'.
inline std::string SuiteFileTestName(std::string name)
{
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

inline std::string SuiteRowName(const ::testing::TestParamInfo<SuiteRow>& info)
{
  return SuiteFileTestName(info.param.file);
}

// What kxdbdump says of a file: its status, its refusal's words (the lines that are not
// the manager's generic ones) and, where it opens, the first state's parts and elements
// and the ids of the states that are no group.
struct SuiteDump {
  int status = -100;
  std::string out, cause;
  int parts = 0, elements = 0, nodes = 0;
  std::vector<std::string> partNames;  // as the "Part k" lines name them
  std::vector<std::string> states;
  std::vector<std::string> refusals;  // "Result refused" lines
  std::vector<std::string> infos;     // "INFO:" lines, the open's notices, without the mark
};

inline SuiteDump SuiteRunDump(const std::string& file, const QStringList& states)
{
  namespace fs = std::filesystem;
  QProcess dump;
  dump.setWorkingDirectory(QString::fromStdString(fs::path(file).parent_path().string()));
  QStringList arguments{QString::fromStdString(file)};
  arguments += states;
  dump.start(QString::fromStdString(
                 (fs::read_symlink("/proc/self/exe").parent_path() / "kxdbdump").string()),
             arguments);
  SuiteDump outcome;
  if (!dump.waitForFinished(600000)) return outcome;
  outcome.status = dump.exitStatus() == QProcess::NormalExit ? dump.exitCode() : -1;
  outcome.out = dump.readAllStandardOutput().toStdString();
  const std::string err = dump.readAllStandardError().toStdString();
  const std::string finding = px_test::SanitizerFinding("kxdbdump", outcome.status, err);
  if (!finding.empty()) ADD_FAILURE() << finding << "\n" << err;
  std::istringstream lines(outcome.out + err);
  bool inState = false;
  std::string id;
  int causes = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Result refused", 0) == 0) outcome.refusals.push_back(line);
    if (line.rfind("INFO: ", 0) == 0) outcome.infos.push_back(line.substr(6));
    if (line == ">>KxDataStateInfo") inState = true;
    if (inState && line.rfind("  m_iID:", 0) == 0) id = line.substr(line.find_last_of(' ') + 1);
    if (inState && line.rfind("  m_bGroup:", 0) == 0) {
      if (line.back() == '0') outcome.states.push_back(id);
      inState = false;
    }
    if (line.rfind("    Part ", 0) == 0) {
      outcome.parts++;
      const size_t open = line.find('"'), close = line.rfind('"');
      if (open != std::string::npos && close > open)
        outcome.partNames.push_back(line.substr(open + 1, close - open - 1));
      const size_t at = line.find(" elements");
      const size_t from = at == std::string::npos ? at : line.rfind(' ', at - 1);
      if (from != std::string::npos)
        outcome.elements += std::stoi(line.substr(from + 1, at - from - 1));
      const size_t nodesAt = line.find(" nodes,");
      const size_t nodesFrom =
          nodesAt == std::string::npos ? nodesAt : line.rfind(' ', nodesAt - 1);
      if (nodesFrom != std::string::npos)
        outcome.nodes += std::stoi(line.substr(nodesFrom + 1, nodesAt - nodesFrom - 1));
    }
    if (outcome.status != 0 && causes < 10 && line != "File open error" &&
        line != "Error initing reader object" && line.find_first_not_of('-') != std::string::npos &&
        line.rfind("INFO:", 0) != 0 && outcome.cause.find(line) == std::string::npos)
      outcome.cause += (causes++ == 0 ? "" : "\n") + line;
  }
  return outcome;
}

#ifdef PX_TEST_SANITIZED
// The checked build runs every file of a suite on both roads, through the data manager
// with its first state and every result of it, and writes its binary copy, under the
// sanitizers;
// kxdbdump's state pass, the later states and the text copy, which run the same code again
// (the text form is checked sanitized on the real files), run in the optimised build: the
// checked build is ten times slower, and the suite's share of CI time stays bounded.
constexpr int kSuiteDumpedStates = 0;
constexpr int kSuiteLoadedStates = 1;
constexpr int kSuiteCopyStates = 1;
constexpr bool kSuiteTextCopy = false;
#else
// The states kxdbdump is asked for at once, spread over the file's list from its first to
// its last: it prints every value of every state, hundreds of megabytes for a file of
// hundreds of states, while the data manager below reads every state with the same layer.
constexpr int kSuiteDumpedStates = 24;
// The states the data manager loads, every result of each (-1: all).
constexpr int kSuiteLoadedStates = -1;
// The states a file's KxF copy holds at most.
constexpr int kSuiteCopyStates = 20;
constexpr bool kSuiteTextCopy = true;
#endif

// One row of a suite's table, on both roads: kxdbdump with the file alone, then with the
// states it lists (each with every result the file lists for it), and the program's data
// manager with its readers, which gives the same states or the same cause. A result file
// (of an extension of results) has its states loaded with every result it lists, each
// element value checked against the file's own as the kit library kitLibrary reads its
// rows raw, and is written as binary and text KxF, each copy read back with the same
// states, parts and result names. A refusal's cause holds the row's words and is none
// falseCause takes for a fault the file does not have, unless the file is a deck piece.
inline void SuiteCheckRow(const SuiteRow& row, const std::string& suite, int kitLibrary,
                          const std::vector<std::string>& resultExtensions,
                          bool (*falseCause)(const std::string&))
{
  namespace fs = std::filesystem;
  ASSERT_EQ(row.file.rfind("malformed", 0), std::string::npos) << row.file;
  const std::string path = realfiles::Suite(suite) + row.file;
  if (!realfiles::Exists(path)) GTEST_SKIP() << "the suite is not on this machine: " << path;

  // kxdbdump with the file alone.
  const SuiteDump first = SuiteRunDump(path, {});
  if (row.opens) {
    EXPECT_EQ(first.status, 0) << first.cause;
    EXPECT_EQ(first.parts, row.parts);
    EXPECT_EQ(first.elements, row.elements);
    EXPECT_EQ(static_cast<int>(first.states.size()), row.states);
    EXPECT_TRUE(first.refusals.empty()) << first.refusals.front();
  } else {
    EXPECT_EQ(first.status, 1);
    EXPECT_NE(first.cause.find(row.cause), std::string::npos) << first.cause;
    if (!row.piece) EXPECT_FALSE(falseCause(first.cause)) << first.cause;
  }

  // The states it lists, each with every result the file lists for it.
  if (kSuiteDumpedStates > 1 && row.opens && first.states.size() > 1) {
    QStringList states;
    const size_t count = first.states.size(), asked = std::min(count, size_t(kSuiteDumpedStates));
    for (size_t k = 0; k < asked; k++)
      states << QString::fromStdString(first.states[k * (count - 1) / (asked - 1)]);
    const SuiteDump every = SuiteRunDump(path, states);
    EXPECT_EQ(every.status, 0) << every.cause;
    for (size_t i = 0; i < every.refusals.size() && i < 5; i++) ADD_FAILURE() << every.refusals[i];
  }

  // The program's data manager with its readers: the same states, or the same cause.
  KxDataKxFInterface::RegisterBuiltIn();
  KxDataKxFxInterface::RegisterBuiltIn();
  KxDataManager manager(nullptr);
  ASSERT_TRUE(MqRegisterDirectReaders(manager.GetInterfaceDirectory(), manager.GetAPIInstance()));
  KxDatabase* database = manager.OpenDatabase(0, KxString(path.c_str()), nullptr);
  if (row.opens) {
    ASSERT_NE(database, nullptr) << kxfcopy::ErrorText(manager);
    KxIntArray ids;
    database->GetMetaData()->GetStateIDs(ids);
    EXPECT_EQ(ids.GetCount(), row.states);
    const std::string extension = fs::path(path).extension().string();
    if (std::find(resultExtensions.begin(), resultExtensions.end(), extension) !=
        resultExtensions.end()) {
      EXPECT_TRUE(kxfroundtrip::LoadStates(*database, kSuiteLoadedStates))
          << kxfcopy::ErrorText(*database);
      kitrows::KitFile kit;
      std::string why;
      EXPECT_TRUE(kitrows::ReadKitFile(kitLibrary, path, &kit, &why)) << why;
      for (const std::string& fault : kitrows::CheckDatabase(*database, kit))
        ADD_FAILURE() << fault;
      // Written as binary and as text KxF, each copy reads back with the same states,
      // parts and result names. A file of many states is written with its first ones: a
      // copy holds a block for each result, part and state, so one of 290 states runs
      // to gigabytes, and every state is written and read by the same code.
      KxDatabase* written = database;
      const bool moreLoaded = kSuiteLoadedStates < 0 || kSuiteLoadedStates > kSuiteCopyStates;
      if (moreLoaded && ids.GetCount() > kSuiteCopyStates) {
        written = manager.OpenDatabase(0, KxString(path.c_str()), nullptr);
        ASSERT_NE(written, nullptr) << kxfcopy::ErrorText(manager);
        EXPECT_TRUE(kxfroundtrip::LoadStates(*written, kSuiteCopyStates))
            << kxfcopy::ErrorText(*written);
      }
      kxfcopy::Summary before;
      EXPECT_TRUE(kxfcopy::Load(*written, &before, true)) << kxfcopy::ErrorText(*written);
      apptest::ScratchFolder folder;
      kxfcopy::ExportAndReadBack(manager, *written, before, folder.File("copy"), kSuiteTextCopy);
      if (written != database) manager.DeleteDatabase(written->GetID());
    }
  } else {
    EXPECT_EQ(database, nullptr);
    const std::string said = kxfcopy::ErrorText(manager);
    EXPECT_NE(said.find(row.cause), std::string::npos) << said;
  }
  if (database) manager.DeleteDatabase(database->GetID());
}

// The rows list every file once, and no file that is not there: a file added to the suite
// is added to the table.
inline void SuiteExpectListed(const std::set<std::string>& files,
                              const std::vector<std::string>& rows)
{
  std::set<std::string> listed;
  for (const std::string& row : rows) {
    EXPECT_TRUE(listed.insert(row).second) << "listed twice: " << row;
    EXPECT_TRUE(files.count(row)) << "listed but not in the suite: " << row;
  }
  for (const std::string& file : files) EXPECT_TRUE(listed.count(file)) << "not listed: " << file;
}

// A table holds a row for every file of its suite of the extensions given (every file but
// the suite's catalogue where none are given), and for no file that is not there: a file
// added to the suite is added to the table.
inline void SuiteHoldsEveryFile(const std::string& suite, const std::vector<SuiteRow>& rows,
                                const std::vector<std::string>& extensions)
{
  namespace fs = std::filesystem;
  const fs::path root = realfiles::Suite(suite);
  std::error_code ec;
  if (!fs::is_directory(root, ec)) GTEST_SKIP() << "the suite is not on this machine";
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
    const std::string ext = entry.path().extension().string();
    const bool listedKind = extensions.empty() ? entry.path().filename() != "CATALOGUE.md"
                                               : std::find(extensions.begin(), extensions.end(),
                                                           ext) != extensions.end();
    if (entry.is_regular_file() && listedKind)
      files.insert(fs::relative(entry.path(), root).string());
  }
  std::vector<std::string> names;
  for (const SuiteRow& row : rows) names.push_back(row.file);
  SuiteExpectListed(files, names);
}

}  // namespace suiterun
