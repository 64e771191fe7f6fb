// Every file of the public NASTRAN test suite (solver-written OUTPUT2 files and input decks,
// in their own folder tree so that every INCLUDE resolves), opened on both roads: kxdbdump,
// first with the file alone and then with every state it lists, and the program's data
// manager with its readers. Each file opens with the parts, elements and states its row of
// tests/data/suites/nastran.tsv gives, every result it lists read at every state, or is
// refused with a cause that says what the file holds. A refusal that names a fault of a
// valid file (an undefined grid, a field that is no number, a continuation no card owns)
// is allowed only to a piece of a deck whose grids stand in another file.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../KxFRoundTrip.h"
#include "../AppTestSupport.h"
#include "KxDataKxFInterface.h"
#include "KxDataManager.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxOKxFxInterface.h"
#include "MqReaderRegistration.h"
#include "KitRowsCheck.h"
#include "KxFRoundTripCheck.h"
#include "RealFiles.h"
#include "SuiteDump.h"
#include "common/SanitizerStatus.h"

namespace {

namespace fs = std::filesystem;

// One row of the table: the file below the suite's folder and what it gives.
struct SuiteRow {
  std::string file;
  bool opens = false;
  int parts = 0, elements = 0, states = 0;  // where it opens
  bool piece = false;                       // a deck piece whose grids are elsewhere
  std::string cause;                        // where it is refused: a part of the cause
};

std::string SuiteTable()
{
  return std::string(PX_SOURCE_DIR) + "/tests/data/suites/nastran.tsv";
}

// The rows, in the table's order: "file<TAB>opens<TAB>parts<TAB>elements<TAB>states" or
// "file<TAB>refused<TAB>cause" ("piece" for "refused" where the file is a deck piece).
std::vector<SuiteRow> SuiteRows()
{
  std::vector<SuiteRow> rows;
  std::ifstream in(SuiteTable());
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

using suitedump::SuiteDump;
using suitedump::SuiteRunDump;

// The causes a valid file is never refused with: faults the file does not have, or no
// word of what it holds.
bool SuiteFalseCause(const std::string& cause)
{
  for (const char* words :
       {"Undefined element connection", "Not a number", "Continuation line that no card takes"})
    if (cause.find(words) != std::string::npos) return true;
  const std::string generic = "Unable to auto-detect interface type";
  return cause.empty() || cause == generic;
}

// A row is named by its file in the test's output.
void PrintTo(const SuiteRow& row, std::ostream* os)
{
  *os << row.file;
}

#ifdef PX_TEST_SANITIZED
// The checked build runs every file on both roads, through the data manager with its first
// state and every result of it, and writes its binary copy, under the sanitizers;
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

class NastranSuite : public ::testing::TestWithParam<SuiteRow> {};

TEST_P(NastranSuite, OpensOrSaysWhatItHolds)
{
  const SuiteRow& row = GetParam();
  ASSERT_EQ(row.file.rfind("malformed", 0), std::string::npos) << row.file;
  const std::string path = realfiles::Suite("nastran") + row.file;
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
    if (!row.piece) EXPECT_FALSE(SuiteFalseCause(first.cause)) << first.cause;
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
    // An OUTPUT2 file's every state loaded with every result it lists, each element value
    // shown the file's own, as the kit reads its rows raw.
    if (fs::path(path).extension() == ".op2") {
      EXPECT_TRUE(kxfroundtrip::LoadStates(*database, kSuiteLoadedStates))
          << kxfcopy::ErrorText(*database);
      kitrows::KitFile kit;
      std::string why;
      EXPECT_TRUE(kitrows::ReadKitFile(10, path, &kit, &why)) << why;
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

std::string SuiteRowName(const ::testing::TestParamInfo<SuiteRow>& info)
{
  return suitedump::RowName(info.param.file);
}

INSTANTIATE_TEST_SUITE_P(Files, NastranSuite, ::testing::ValuesIn(SuiteRows()), SuiteRowName);

// The table holds a row for every OUTPUT2 file and whole deck of the suite, and for no
// file that is not there: a file added to the suite is added to the table.
TEST(NastranSuiteTable, HoldsEveryFileOfTheSuite)
{
  const fs::path root = realfiles::Suite("nastran");
  std::error_code ec;
  if (!fs::is_directory(root, ec)) GTEST_SKIP() << "the suite is not on this machine";
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".op2" || ext == ".bdf" || ext == ".dat"))
      files.insert(fs::relative(entry.path(), root).string());
  }
  std::vector<std::string> rows;
  for (const SuiteRow& row : SuiteRows()) rows.push_back(row.file);
  suitedump::ExpectListed(files, rows);
}

}  // namespace
