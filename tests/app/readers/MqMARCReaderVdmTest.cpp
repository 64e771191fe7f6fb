// The kit reader of Marc post files with the tests' exchange library in the row of type 27:
// the setting "Marc/MentatLinearExpansion" through a test host (the library flag at open,
// the stress averaged to the nodes in the metadata), the post-code names and the entry into
// a file's one library dataset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "KxArray.h"
#include "KxError.h"
#include "KxFRRecords.h"
#include "MqMARCReaderVdm.h"
#include "MqVdmLibraryBindings.h"
#include "../AppTestSupport.h"
#include "KitReaderHostFixture.h"
#include "fekit/KitExchangeLibrary.h"
#include "fekit/KitTestLibrary.h"

namespace marcvdmtest {

using apptest::Kx;
using apptest::ScratchFolder;
using apptest::TestReaderHost;
using apptest::Utf8;

// What the callbacks put in by MarcStandInRow share with the tests. Those callbacks capture
// nothing, so they reach this record through StandIn(); flags and entered keep the calls in the
// order they came.
struct MarcStandIn {
  int libraryDatasets = 0;  // added after the file's records, of kit data type 0
  std::vector<int> flags;
  std::vector<std::pair<int, int>> entered;  // LibDataset (operation, index)
};

// A function-local static, so one record serves the whole process and outlives each row.
// MarcStandInRow resets it, otherwise calls of an earlier reader would still be counted.
MarcStandIn& StandIn()
{
  static MarcStandIn standIn;
  return standIn;
}

// The kit's own open runs first, so the library datasets are defined behind the file's records and
// take the last indices. A count of 2 adds "POST.L:1" and "POST.L:2"; a count of 0 leaves the file
// as the kit opened it.
void StandInOpen(void* obj, int domain, const char* path, int libtype)
{
  kittest::KitExchangeOpen(obj, domain, path, libtype);
  for (int i = 0; i < StandIn().libraryDatasets; ++i) {
    int idst = -1;
    const std::string name = "POST.L:" + std::to_string(i + 1);
    kittest::KitLibDefDataset(obj, name.c_str(), 0, 0, 0, 0, &idst);
  }
}

// Puts the recording library into the row of type 27 through the scoped member. The tests that
// open a file declare the row before the reader, so the reader is destroyed first, while the row
// is still in place.
class MarcStandInRow {
 public:
  explicit MarcStandInRow(int libraryDatasets) : m_row(27, Binding(libraryDatasets)) {}

 private:
  static MqVdmLibraryBinding Binding(int libraryDatasets)
  {
    // Runs while m_row is being initialised, so the old record is gone and the dataset count is
    // set before a reader can open a file through this binding.
    StandIn() = MarcStandIn();
    StandIn().libraryDatasets = libraryDatasets;
    MqVdmLibraryBinding b;
    b.create = [] { return static_cast<void*>(kittest::KitTestLibraryBegin()); };
    // The kit fills the function table first and the three setters then replace single entries; in
    // the reverse order the kit's functions could overwrite the recording ones.
    b.bind = [](void* lib, vdm_DataFun* df) {
      kittest::KitExchangeLibraryDataFun(static_cast<kittest::KitTestLibrary*>(lib), df);
      vdm_DataFunSetFnOpen(df, StandInOpen);
      vdm_DataFunSetFnSetFlags(df, [](void*, int flags) { StandIn().flags.push_back(flags); });
      // The call is only recorded and nothing is entered, so the dataset list stays as the open
      // left it and a test can still compare the recorded index with it.
      vdm_DataFunSetFnLibDataset(
          df, [](void*, int oper, int idst) { StandIn().entered.emplace_back(oper, idst); });
    };
    b.end = [](void* lib) {
      kittest::KitTestLibraryEnd(static_cast<kittest::KitTestLibrary*>(lib));
    };
    return b;
  }

  apptest::ScopedLibraryRow m_row;
};

std::string RoadText()
{
  std::ifstream in(std::string(PX_SOURCE_DIR) + "/tests/data/kit/road.exf", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A stress per node of the first state, appended to the records.
std::string NodeStressRecord()
{
  // The count 96 stands in the header line and again before the values; both must agree with the
  // number of values the loop below writes.
  std::string record =
      "FORM\nS.N:1:1\n          96         6        16         4         3\n"
      "Time\n         2         1\n    5.000000e-01\n"
      "Contents\n         3         7\nStress\nDataType\n         3         7\nTensor\n"
      "         4          96\n";
  // Five values go on a line: breaks follow i = 4, 9, ... 94, and the extra test for 95 ends the
  // last line, which holds a single value.
  for (int i = 0; i < 96; ++i) record += (i % 5 == 4 || i == 95) ? "    1.0e+00\n" : "    1.0e+00";
  return record;
}

// The stream is a temporary, destroyed at the end of its statement, so the file is flushed and
// closed before the path reaches a reader.
std::string Fixture(const ScratchFolder& folder, const std::string& name, std::string text)
{
  const std::string path = folder.File(name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

KxStringArray One(const std::string& path)
{
  KxStringArray names;
  names.Add(Kx(path));
  return names;
}

// Returns the first match in list order, or null. The tests ask for kind 4, the stress, with
// mapping 1 at the nodes and mapping 3 at the element nodes.
const KxFRResult* FindResult(const KxFRMetaData& meta, int mapping, int kind)
{
  for (int i = 0; i < meta.m_apResults.GetSize(); ++i) {
    const KxFRResult* r = meta.m_apResults.GetAt(i);
    if (r && r->m_iMapping == mapping && r->m_iKind == kind) return r;
  }
  return nullptr;
}

// A state without an ID list counts as not listing the result.
bool Lists(const KxFRState& state, int id)
{
  const KxIntArray* ids = state.GetResultIDs();
  for (int k = 0; ids && k < ids->GetCount(); ++k)
    if ((*ids)[k] == id) return true;
  return false;
}

std::vector<std::string> Names(const KxFRMetaData& meta)
{
  std::vector<std::string> names;
  for (int i = 0; i < meta.m_apResults.GetSize(); ++i)
    names.push_back(Utf8(meta.m_apResults.GetAt(i)->m_sName));
  return names;
}

TEST(MqMARCReaderVdm, TheLinearExpansionAveragesTheElementNodeStressToTheNodes)
{
  ScratchFolder folder;
  const std::string road = Fixture(folder, "road.t16", RoadText());
  // Filled by the first block, with the setting missing, and compared with the names of the two
  // later cases, so that block has to run first.
  std::vector<std::string> plain;
  {
    // Missing: nothing is handed to the library, and the metadata is the generic one.
    MarcStandInRow row(0);
    TestReaderHost host;
    MqMARCReaderVdm reader;
    ASSERT_TRUE(reader.Init(One(road), nullptr));
    EXPECT_TRUE(StandIn().flags.empty());
    KxFRMetaData meta;
    ASSERT_TRUE(reader.GetMetaData(meta, nullptr));
    plain = Names(meta);
    EXPECT_NE(nullptr, FindResult(meta, 3, 4));
    EXPECT_EQ(-1, reader.GetDerivedNodeResult().first);
  }
  {
    // False: the library's flags are cleared; the metadata stays the generic one.
    MarcStandInRow row(0);
    TestReaderHost host;
    // Set before Init, because the flags are handed over at open. A false value differs from a
    // missing one: it gives one call with 0, not none.
    host.bools["Marc/MentatLinearExpansion"] = false;
    MqMARCReaderVdm reader;
    ASSERT_TRUE(reader.Init(One(road), nullptr));
    EXPECT_EQ(std::vector<int>{0}, StandIn().flags);
    KxFRMetaData meta;
    ASSERT_TRUE(reader.GetMetaData(meta, nullptr));
    EXPECT_EQ(plain, Names(meta));
  }
  MarcStandInRow row(0);
  TestReaderHost host;
  host.bools["Marc/MentatLinearExpansion"] = true;
  MqMARCReaderVdm reader;
  ASSERT_TRUE(reader.Init(One(road), nullptr));
  EXPECT_EQ(std::vector<int>{0x200000}, StandIn().flags);
  KxFRMetaData meta;
  ASSERT_TRUE(reader.GetMetaData(meta, nullptr));
  // The file's own results have IDs below this number, so the derived result takes it as the next
  // free ID.
  const int next = reader.GetNumResultGroups();
  const KxFRResult* derived = FindResult(meta, 1, 4);
  ASSERT_NE(nullptr, derived);
  EXPECT_EQ(next, derived->m_iID);
  EXPECT_EQ("Stress (ID " + std::to_string(next) + ") (nodes)", Utf8(derived->m_sName));
  // The element-node stress is no longer listed; the list is one shorter than before
  // plus the derived entry.
  EXPECT_EQ(nullptr, FindResult(meta, 3, 4));
  EXPECT_EQ(plain.size(), Names(meta).size());
  // The pair holds the derived result's ID first and the ID of the element-node stress it is
  // averaged from second; a first of -1 means there is none.
  const int source = reader.GetDerivedNodeResult().second;
  EXPECT_EQ(next, reader.GetDerivedNodeResult().first);
  // Guards the loop against passing emptily: if no state listed the source, both sides of each
  // comparison would be false and still equal.
  int withSource = 0;
  for (int s = 0; s < meta.m_apStates.GetSize(); ++s) {
    const KxFRState& state = *meta.m_apStates.GetAt(s);
    EXPECT_EQ(Lists(state, source), Lists(state, next)) << Utf8(state.m_sName);
    withSource += Lists(state, source);
  }
  EXPECT_GT(withSource, 0);
  // Close forgets the derived result.
  EXPECT_TRUE(reader.Close());
  EXPECT_EQ(-1, reader.GetDerivedNodeResult().first);
}

TEST(MqMARCReaderVdm, AFileWithANodeStressGetsNoDerivedResult)
{
  ScratchFolder folder;
  const std::string path = Fixture(folder, "nodes.t16", RoadText() + NodeStressRecord());
  MarcStandInRow row(0);
  TestReaderHost host;
  host.bools["Marc/MentatLinearExpansion"] = true;
  MqMARCReaderVdm reader;
  ASSERT_TRUE(reader.Init(One(path), nullptr));
  KxFRMetaData meta;
  ASSERT_TRUE(reader.GetMetaData(meta, nullptr));
  const KxFRResult* nodes = FindResult(meta, 1, 4);
  ASSERT_NE(nullptr, nodes);
  EXPECT_LT(nodes->m_iID, reader.GetNumResultGroups());  // the file's own
  // With no derived entry to replace it, the element-node stress stays listed beside the file's
  // node stress.
  EXPECT_NE(nullptr, FindResult(meta, 3, 4));
  EXPECT_EQ(-1, reader.GetDerivedNodeResult().first);
  KxFRMetaData* none = nullptr;
  EXPECT_FALSE(reader.AddNodeStressMetaData(none));
  EXPECT_EQ(1400, reader.GetErrorCode());
}

TEST(MqMARCReaderVdm, PostCodesOfTheTableGetTheirNames)
{
  // The blank before the number is optional, but the case of the prefix counts. A number outside
  // the table, such as 81, or a text without a number comes back unchanged.
  const std::pair<const char*, const char*> rows[] = {
      {"PostCode 80", "Damage"},
      {"PostCode 308", "Minimum Principal Total Strain"},
      {"PostCode 309", "Intermediate Principal Total Strain"},
      {"PostCode 310", "Maximum Principal Total Strain"},
      {"PostCode80", "Damage"},
      {"PostCode 81", "PostCode 81"},
      {"PostCode", "PostCode"},
      {"PostCode x", "PostCode x"},
      {"postcode 80", "postcode 80"},
      {"Stress", "Stress"},
  };
  // No file is opened for these rows; the name lookup works on a reader that was never
  // initialised.
  MqMARCReaderVdm reader;
  for (const auto& row : rows)
    EXPECT_EQ(row.second, Utf8(reader.GetResultDisplayName(Kx(row.first)))) << row.first;
  EXPECT_TRUE(reader.UseStepNumbersOnly());

  // Through a file: the temperatures' contents text read as a post code.
  ScratchFolder folder;
  for (const auto& code : {std::make_pair("80", "Damage"), std::make_pair("81", "PostCode 81")}) {
    // Each pass starts from a fresh text. The search includes both line breaks, so only a whole
    // line matches, and the replacement starts one past the first break. "PostCode " and two
    // digits make 11 characters, and a replaced line no longer matches, which ends the loop.
    std::string text = RoadText();
    // "Temperature" and "PostCode 8x" have the same length.
    for (size_t at; (at = text.find("\nTemperature\n")) != std::string::npos;)
      text.replace(at + 1, 11, std::string("PostCode ") + code.first);
    const std::string path = Fixture(folder, std::string("code") + code.first + ".t16", text);
    MarcStandInRow row(0);
    MqMARCReaderVdm fileReader;
    ASSERT_TRUE(fileReader.Init(One(path), nullptr));
    KxFRMetaData meta;
    ASSERT_TRUE(fileReader.GetMetaData(meta, nullptr));
    const std::vector<std::string> names = Names(meta);
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), code.second)) << code.first;
  }
}

TEST(MqMARCReaderVdm, OnlyAFileWithOneLibraryDatasetIsReadFromInsideIt)
{
  ScratchFolder folder;
  const std::string road = Fixture(folder, "road.t16", RoadText());
  // Zero and two are the cases on either side of the single one: neither may lead to an entry, and
  // a new row for each count also clears the recorded calls.
  for (int libraries : {0, 1, 2}) {
    SCOPED_TRACE(libraries);
    MarcStandInRow row(libraries);
    MqMARCReaderVdm reader;
    ASSERT_TRUE(reader.Init(One(road), nullptr));
    if (libraries == 1) {
      ASSERT_EQ(1u, StandIn().entered.size());
      EXPECT_EQ(1, StandIn().entered[0].first);
      // The library dataset comes after the file's records.
      EXPECT_EQ(reader.GetAccessLayer().GetNumDatasets() - 1, StandIn().entered[0].second);
      EXPECT_EQ(0, reader.GetAccessLayer().GetDatasetType(StandIn().entered[0].second));
    } else {
      EXPECT_TRUE(StandIn().entered.empty());
    }
  }
}

}  // namespace marcvdmtest
