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
// components, each component names itself at its place; each has values of its own. The
// components' titles are the pattern's with '#' their number.
// The vectors' ids follow `first`; their values the base (the total's ten times it).
std::vector<neufixture::NeuVector> FemapTotalAndComponents(const std::string& total,
                                                           const std::string& component,
                                                           int first = 1, int base = 10)
{
  std::vector<neufixture::NeuVector> vectors = {
      {1, first, total, {first + 1, first + 2, first + 3}, 7, 0, FemapNodeValues(10 * base)}};
  for (int k = 1; k <= 3; k++) {
    std::string title = component;
    title.replace(title.find('#'), 1, std::to_string(k));
    std::vector<int> comps(size_t(k), 0);
    comps.back() = first + k;
    vectors.push_back({1, first + k, title, comps, 7, 0, FemapNodeValues(base * k)});
  }
  return vectors;
}
std::vector<neufixture::NeuVector> FemapTotalAndComponents()
{
  return FemapTotalAndComponents("RSS translation", "T#  translation");
}

class FemapOutputVectors : public apptest::AppTest {};

// Each result of the file's output set by its name in the results tree: its component
// count and its values, entity by entity.
struct FemapEntry {
  int components;
  std::vector<float> values;
  bool operator==(const FemapEntry& o) const
  {
    return components == o.components && values == o.values;
  }
};

std::map<std::string, FemapEntry> FemapResultsTree(const std::string& file)
{
  std::map<std::string, FemapEntry> tree;
  MqFemapReader reader;
  KxStringArray names;
  names.Add(Kx(file));
  EXPECT_TRUE(reader.Init(names, nullptr));
  KxFRMetaData meta;
  EXPECT_TRUE(reader.GetMetaData(meta, nullptr));
  // The output set's state (the first that is no group).
  int state = -1;
  for (int i = 0; i < meta.m_apStates.GetSize() && state < 0; i++)
    if (const KxFRState* s = meta.m_apStates.GetAt(i); s && !s->m_bGroup) state = s->m_iID;
  EXPECT_GE(state, 0);
  for (int i = 0; i < meta.m_apResults.GetSize(); i++) {
    const KxFRResult* result = meta.m_apResults.GetAt(i);
    if (!result || result->m_bGroup) continue;
    KxFRResultSpec spec;
    spec.m_iStateID = state;
    spec.m_iModelID = 0;
    spec.m_iResultID = result->m_iID;
    KxFRResultData data;
    FemapEntry& entry = tree[Utf8(result->m_sName)];
    entry.components = result->m_iNumComponents;
    EXPECT_TRUE(reader.GetResults(spec, data, nullptr)) << Utf8(result->m_sName);
    for (int b = 0; b < data.GetNumBlocks(); b++) {
      const KxFRResultBlock& block = *data.GetBlock(b);
      if (block.GetValues())
        entry.values.insert(entry.values.end(), block.GetValues(),
                            block.GetValues() + block.m_iNumItems * block.m_iFloatsPerItem);
    }
  }
  return tree;
}

// Titles the quantity table does not know and titles it knows: the four vectors keep their
// titles and values either way. A total the table knows also groups its three components,
// under its title, as the quantity it is (a translation, six values a node: the three
// components, then the rotations the file does not give); its own results are marked apart.
TEST_F(FemapOutputVectors, EachVectorKeepsItsTitleAndValues)
{
  const std::vector<float> total = {101, 102, 103, 104}, t1 = {11, 12, 13, 14},
                           t2 = {21, 22, 23, 24}, t3 = {31, 32, 33, 34};
  const std::vector<float> rotation = {501, 502, 503, 504}, r1 = {51, 52, 53, 54},
                           r2 = {101, 102, 103, 104}, r3 = {151, 152, 153, 154};
  const struct {
    const char* total;
    const char* component;
    bool rotations;  // a total rotation and its components after the translations
    std::map<std::string, FemapEntry> tree;
  } rows[] = {
      {"RSS translation",
       "T#  translation",
       false,
       {{"RSS translation", {1, total}},
        {"T1  translation", {1, t1}},
        {"T2  translation", {1, t2}},
        {"T3  translation", {1, t3}}}},
      {"Total Translation",
       "T# Translation",
       false,
       {{"Total Translation",
         {6, {11, 21, 31, 0, 0, 0, 12, 22, 32, 0, 0, 0, 13, 23, 33, 0, 0, 0, 14, 24, 34, 0, 0, 0}}},
        {"Total Translation*", {1, total}},
        {"T1 Translation", {1, t1}},
        {"T2 Translation", {1, t2}},
        {"T3 Translation", {1, t3}}}},
      // The rotations fill the same quantity's last three components; the group keeps the
      // first total's title.
      {"Total Translation",
       "T# Translation",
       true,
       {{"Total Translation", {6, {11, 21, 31, 51, 101, 151, 12, 22, 32, 52, 102, 152,
                                   13, 23, 33, 53, 103, 153, 14, 24, 34, 54, 104, 154}}},
        {"Total Translation*", {1, total}},
        {"T1 Translation", {1, t1}},
        {"T2 Translation", {1, t2}},
        {"T3 Translation", {1, t3}},
        {"Total Rotation", {1, rotation}},
        {"R1 Rotation", {1, r1}},
        {"R2 Rotation", {1, r2}},
        {"R3 Rotation", {1, r3}}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.total);
    ScratchFolder folder;
    const std::string file = folder.File("plate.neu");
    std::vector<neufixture::NeuVector> vectors = FemapTotalAndComponents(row.total, row.component);
    if (row.rotations)
      for (const neufixture::NeuVector& v :
           FemapTotalAndComponents("Total Rotation", "R# Rotation", 5, 50))
        vectors.push_back(v);
    ASSERT_TRUE(apptest::WriteText(file, FemapPlateText(vectors)));
    const std::map<std::string, FemapEntry> tree = FemapResultsTree(file);
    std::string names;
    for (const auto& entry : tree) names += "\"" + entry.first + "\" ";
    EXPECT_TRUE(row.tree == tree) << names;
  }
}

// A vector that lists no value for node 3 leaves it undefined, never 0 (which would pull
// the range to 0).
TEST_F(FemapOutputVectors, ANodeTheVectorLeavesOutIsUndefined)
{
  ScratchFolder folder;
  const std::string file = folder.File("plate.neu");
  std::vector<neufixture::NeuValue> values = FemapNodeValues(10);
  values.erase(values.begin() + 2);
  ASSERT_TRUE(apptest::WriteText(file, FemapPlateText({{1, 1, "Temperature", {}, 7, 0, values}})));
  const std::map<std::string, FemapEntry> tree = FemapResultsTree(file);
  ASSERT_EQ(1u, tree.count("Temperature"));
  const std::vector<float>& read = tree.at("Temperature").values;
  ASSERT_EQ(4u, read.size());
  EXPECT_EQ(11.0f, read[0]);
  EXPECT_EQ(12.0f, read[1]);
  EXPECT_GT(read[2], 2.99e38f);
  EXPECT_EQ(14.0f, read[3]);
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
