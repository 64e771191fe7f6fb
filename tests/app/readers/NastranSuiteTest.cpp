// Every file of the public NASTRAN test suite (solver-written OUTPUT2 files and input decks,
// in their own folder tree so that every INCLUDE resolves), opened on both roads: kxdbdump,
// first with the file alone and then with every state it lists, and the program's data
// manager with its readers. Each file opens with the parts, elements and states its row of
// tests/data/suites/nastran.tsv gives, every result it lists read at every state, or is
// refused with a cause that says what the file holds. A refusal that names a fault of a
// valid file (an undefined grid, a field that is no number, a continuation no card owns)
// is allowed only to a piece of a deck whose grids stand in another file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SuiteRun.h"

namespace {

using suiterun::SuiteDump;
using suiterun::SuiteRow;
using suiterun::SuiteRowName;
using suiterun::SuiteRunDump;

std::string SuiteTable()
{
  return std::string(PX_SOURCE_DIR) + "/tests/data/suites/nastran.tsv";
}

std::vector<SuiteRow> SuiteRows()
{
  return suiterun::SuiteRows(SuiteTable());
}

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

class NastranSuite : public ::testing::TestWithParam<SuiteRow> {};

TEST_P(NastranSuite, OpensOrSaysWhatItHolds)
{
  suiterun::SuiteCheckRow(GetParam(), "nastran", 10, {".op2"}, SuiteFalseCause);
}

INSTANTIATE_TEST_SUITE_P(Files, NastranSuite, ::testing::ValuesIn(SuiteRows()), SuiteRowName);

// The table holds a row for every OUTPUT2 file and whole deck of the suite, and for no
// file that is not there: a file added to the suite is added to the table.
TEST(NastranSuiteTable, HoldsEveryFileOfTheSuite)
{
  suiterun::SuiteHoldsEveryFile("nastran", SuiteRows(), {".op2", ".bdf", ".dat"});
}

}  // namespace
