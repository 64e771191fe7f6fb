// Every file of the public ANSYS test folder (result files of releases 13.0 to 21.2,
// archives and input decks written by the solver, its front end and pre-processors, and
// matrix files, in their own folder tree), opened on both roads: kxdbdump and the program's
// data manager with its readers. Each file opens with the parts, elements and states its
// row of tests/data/suites/ansys.tsv gives, the element values of every result file as
// the file holds them, or is refused with a cause that says what the file holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SuiteRun.h"

namespace {

using suiterun::SuiteRow;
using suiterun::SuiteRowName;

std::vector<SuiteRow> SuiteRows()
{
  return suiterun::SuiteRows(std::string(PX_SOURCE_DIR) + "/tests/data/suites/ansys.tsv");
}

// The causes a file of the folder is never refused with: faults the file does not have
// (a node 0 of an element whose type was not read, a node table shorter than the geometry
// taken for damage), or no word of what it holds.
bool SuiteFalseCause(const std::string& cause)
{
  for (const char* words : {"Undefined element connection", "entries holds node",
                            "not a file of any type this program reads", "File suffix",
                            "Unable to auto-detect interface type"})
    if (cause.find(words) != std::string::npos) return true;
  return cause.empty();
}

class AnsysSuite : public ::testing::TestWithParam<SuiteRow> {};

TEST_P(AnsysSuite, OpensOrSaysWhatItHolds)
{
  suiterun::SuiteCheckRow(GetParam(), "ansys", 16, {".rst", ".rth"}, SuiteFalseCause);
}

INSTANTIATE_TEST_SUITE_P(Files, AnsysSuite, ::testing::ValuesIn(SuiteRows()), SuiteRowName);

TEST(AnsysSuiteTable, HoldsEveryFileOfTheSuite)
{
  suiterun::SuiteHoldsEveryFile("ansys", SuiteRows(), {});
}

}  // namespace
