// A FEMAP output set's vectors reach the results tree under the file's titles, each with
// its own values: a total of a title the quantity table does not know, and the three
// component vectors it names, are four results, not one whose components carry the
// total's title.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../AppTestSupport.h"
#include "common/FemapNeutralFixture.h"
#include "../AppKxFFixture.h"
#include "../AppRunSupport.h"
#include "KxArray.h"
#include "KxFRRecords.h"
#include "MqFemapReader.h"

namespace {

using apptest::Kx;
using apptest::ScratchFolder;
using apptest::Utf8;

// The plate file: one quadrilateral's four nodes and one output set of the vectors.
std::string FemapPlateText(const std::vector<neufixture::NeuVector>& vectors)
{
  std::vector<neufixture::NeuNode> nodes;
  for (int i = 0; i < 4; i++) nodes.push_back({i + 1, 0, 0, double(i % 2), double(i / 2), 0.0});
  neufixture::NeuWriter w;
  w.Header("Plate", "8.2")
      .Nodes(nodes)
      .Elements({{1, 1, 17, 4, {1, 2, 4, 3}, {}, {}}})
      .OutputSet(1, "Load", 1, 0.0)
      .Vectors(vectors);
  return w.Text();
}

// The values base + node id of the four nodes.
std::vector<neufixture::NeuValue> FemapNodeValues(double base)
{
  std::vector<neufixture::NeuValue> v;
  for (int i = 1; i <= 4; i++) v.push_back({i, base + i});
  return v;
}

// A total and its three components, as the solver writes them: the total names its
// components, each component names itself at its place; each has values of its own.
std::vector<neufixture::NeuVector> FemapTotalAndComponents()
{
  return {{1, 1, "RSS translation", {2, 3, 4}, 7, 0, FemapNodeValues(100)},
          {1, 2, "T1  translation", {2}, 7, 0, FemapNodeValues(10)},
          {1, 3, "T2  translation", {0, 3}, 7, 0, FemapNodeValues(20)},
          {1, 4, "T3  translation", {0, 0, 4}, 7, 0, FemapNodeValues(30)}};
}

class FemapOutputVectors : public apptest::AppTest {};

TEST_F(FemapOutputVectors, EachVectorKeepsItsTitleAndValues)
{
  ScratchFolder folder;
  const std::string file = folder.File("plate.neu");
  ASSERT_TRUE(apptest::WriteText(file, FemapPlateText(FemapTotalAndComponents())));
  MqFemapReader reader;
  KxStringArray names;
  names.Add(Kx(file));
  ASSERT_TRUE(reader.Init(names, nullptr));
  KxFRMetaData meta;
  ASSERT_TRUE(reader.GetMetaData(meta, nullptr));
  // The output set's state (the first that is no group).
  int state = -1;
  for (int i = 0; i < meta.m_apStates.GetSize() && state < 0; i++)
    if (const KxFRState* s = meta.m_apStates.GetAt(i); s && !s->m_bGroup) state = s->m_iID;
  ASSERT_GE(state, 0);
  std::map<std::string, std::vector<float>> results;
  for (int i = 0; i < meta.m_apResults.GetSize(); i++) {
    const KxFRResult* result = meta.m_apResults.GetAt(i);
    if (!result || result->m_bGroup) continue;
    KxFRResultSpec spec;
    spec.m_iStateID = state;
    spec.m_iModelID = 0;
    spec.m_iResultID = result->m_iID;
    KxFRResultData data;
    std::vector<float>& values = results[Utf8(result->m_sName)];
    ASSERT_TRUE(reader.GetResults(spec, data, nullptr)) << Utf8(result->m_sName);
    for (int b = 0; b < data.GetNumBlocks(); b++) {
      const KxFRResultBlock& block = *data.GetBlock(b);
      if (block.GetValues())
        values.insert(values.end(), block.GetValues(),
                      block.GetValues() + block.m_iNumItems * block.m_iFloatsPerItem);
    }
  }
  const std::map<std::string, std::vector<float>> expected = {
      {"RSS translation", {101, 102, 103, 104}},
      {"T1  translation", {11, 12, 13, 14}},
      {"T2  translation", {21, 22, 23, 24}},
      {"T3  translation", {31, 32, 33, 34}}};
  EXPECT_EQ(expected, results);
}

// Through the program: the results tree lists each vector under its title, and a fringe
// of the total draws the total.
TEST_F(FemapOutputVectors, TheTotalsFringeDrawsTheTotal)
{
  ScratchFolder folder;
  ASSERT_TRUE(
      apptest::WriteText(folder.File("plate.neu"), FemapPlateText(FemapTotalAndComponents())));
  const apptest::Outcome run = apptest::RunCommandFile(
      folder,
      "project new\ndatabase add plate.neu\ncase activeselect\ncase database plate.neu\n"
      "result fringes \"RSS translation\"\nresult fringes \"T3  translation\"\n");
  ASSERT_EQ(0, run.status) << run.out << run.err;
  EXPECT_TRUE(apptest::Has(run.out, "Selected scalar \"RSS translation\"")) << run.out;
  EXPECT_TRUE(apptest::Has(run.out, "Selected scalar \"T3  translation\"")) << run.out;
}

}  // namespace
