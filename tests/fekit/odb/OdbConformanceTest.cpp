// The provider conformance checks: the test adapter passes them, they catch a provider
// that breaks what the bridge relies on, and they run against the database library's
// adapter plugin where one is built (PYX_ODB_CONFORMANCE_PLUGIN and _FILE name it and a
// database; the entry is skipped without them).
#include "OdbConformance.h"
#include "OdbTestAdapter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using odbtest::CheckConformance;
using odbtest::ConformanceExpect;
using odbtest::OdbBuilder;
using odbtest::OdbTestAdapter;

// A set given by its labels per instance.
class LabelSet : public odbapi::SetView {
 public:
  LabelSet(std::map<std::string, std::vector<int>> elements,
           std::map<std::string, std::vector<int>> nodes)
      : elements_(std::move(elements)), nodes_(std::move(nodes))
  {}
  std::string name() const override { return "PICKED"; }
  bool isInternal() const override { return false; }
  std::vector<std::string> instanceNames() const override
  {
    std::vector<std::string> out;
    for (const auto& [name, labels] : elements_) out.push_back(name);
    return out;
  }
  std::vector<int> elementLabels(const std::string& instance) const override
  {
    auto it = elements_.find(instance);
    // An unknown instance gives an empty list and no throw, so CheckSubsets reports a row of that
    // instance as not in the set.
    return it == elements_.end() ? std::vector<int>{} : it->second;
  }
  std::vector<int> nodeLabels(const std::string& instance) const override
  {
    auto it = nodes_.find(instance);
    return it == nodes_.end() ? std::vector<int>{} : it->second;
  }
  std::vector<int> faces(const std::string&) const override { return {}; }

 private:
  std::map<std::string, std::vector<int>> elements_, nodes_;
};

// Two steps out of name order, a frame with an output at every block position of two
// instances and a complex output.
OdbBuilder Results()
{
  // Each call in the chain works on the step, frame, field or block opened last, so the order
  // matters. The block at position 3 has eight rows, four for each of elements 1 and 2; labels
  // repeat there, and RowsOf keeps the first row of each.
  OdbBuilder b;
  b.Step("Load", "*STATIC")
      .Frame(0, 0.0, "Increment 0")
      .Field("U", 3, {"U1", "U2", "U3"})
      .Block(1, "PART-1-1", {1, 2, 3, 4}, 3)
      .Block(1, "PART-2-1", {1, 7}, 3)
      .Field("S", 6, {"S11", "S22", "S33", "S12"})
      .Block(3, "PART-1-1", {1, 1, 1, 1, 2, 2, 2, 2}, 4)
      .Block(4, "PART-1-1", {1, 2}, 4)
      .Block(2, "PART-2-1", {5, 5, 5}, 4)
      .Field("PDLOAD", 1, {})
      .Block(5, "PART-1-1", {2}, 1)
      .Field("ELSE", 1, {})
      .Block(8, "PART-1-1", {1, 2}, 1)
      .Frame(1, 1.0, "Increment 1")
      .Field("U", 3, {"U1", "U2", "U3"})
      .Block(1, "PART-1-1", {1, 2, 3, 4}, 3)
      .Step("Apply", "*FREQUENCY", 1)
      .Frame(1, 12.5, "Mode 1")
      .Field("U", 3, {"U1", "U2", "U3"}, true)
      .Block(1, "PART-1-1", {4, 2}, 3);
  return b;
}

class OdbConformance : public ::testing::Test {
 protected:
  // The adapter is put in place before each test of the fixture and taken out after it, also when
  // the test has failed.
  void SetUp() override { adapter = &OdbTestAdapter::Install(); }
  void TearDown() override { OdbTestAdapter::Restore(); }
  OdbTestAdapter* adapter = nullptr;
};

const LabelSet& Picked()
{
  // Static, because ConformanceExpect keeps a bare pointer to it. Of the first frame's U rows it
  // picks nodes 1 and 4 of PART-1-1; node 9 of PART-2-1 is in no block, so that instance has no
  // node rows to give.
  static const LabelSet set({{"PART-1-1", {2}}, {"PART-2-1", {5}}},
                            {{"PART-1-1", {4, 1}}, {"PART-2-1", {9}}});
  return set;
}

TEST_F(OdbConformance, TestAdapterConforms)
{
  adapter->Add("r.odb", Results());
  ConformanceExpect expect;
  expect.steps = {"Load", "Apply"};
  expect.firstFrame = {"U", "S", "PDLOAD", "ELSE"};
  expect.region = &Picked();
  EXPECT_EQ(CheckConformance(*adapter, "r.odb", expect), std::vector<std::string>{});
  // CheckConformance must close the database it opened, so the two counters end equal.
  EXPECT_EQ(OdbTestAdapter::Counters().close, OdbTestAdapter::Counters().open);
}

// Each fault the bridge could not live with is found and named.
TEST_F(OdbConformance, ChecksFindAProviderThatBreaksTheRules)
{
  struct Case {
    const char* what;
    std::function<void(OdbTestAdapter&)> setUp;
    std::string finding;  // a part of a finding expected
  };
  const Case cases[] = {
      {"values short of the rows",
       [](OdbTestAdapter& a) {
         // Two rows of width 3 need 6 values and get 3. The step Apply follows so that the step
         // order still matches and the shortage is the fault under test.
         a.Add("r.odb", OdbBuilder()
                            .Step("Load")
                            .Frame(1, 1.0, "f")
                            .Field("U", 3, {"U1"})
                            .Block(1, "P", {1, 2}, 3)
                            .BlockValues({1, 2, 3})
                            .Step("Apply"));
       },
       "3 values for 2 rows of width 3"},
      {"steps in another order than expected",
       [](OdbTestAdapter& a) { a.Add("r.odb", OdbBuilder().Step("Apply").Step("Load")); },
       "steps: [Apply,Load], expected [Load,Apply]"},
      {"a missing path refused with another text",
       [](OdbTestAdapter& a) {
         a.Add("r.odb", OdbBuilder().Step("Load").Step("Apply"));
         // The path is the one CheckConformance makes from "r.odb" with its suffix; a change of
         // the suffix there must be repeated here, or the fault is not triggered.
         a.FailOpen("r.odb.absent-for-conformance.odb", "no licence");
       },
       "open of a missing path: \"no licence\""},
      {"an interface call failing in the walk",
       [](OdbTestAdapter& a) {
         a.Add("r.odb", OdbBuilder().Step("Load").Step("Apply"));
         // The first call of steps throws inside the guarded walk, so the text comes back as a
         // finding and not as an exception.
         a.FailCall("Database::steps", 1, "steps unreadable");
       },
       "walk of r.odb: \"steps unreadable\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdbTestAdapter& a = OdbTestAdapter::Install();
    c.setUp(a);
    ConformanceExpect expect;
    expect.steps = {"Load", "Apply"};
    const std::vector<std::string> found = CheckConformance(a, "r.odb", expect);
    bool named = false;
    // A match in one finding is enough, since a fault may bring further findings with it.
    for (const std::string& f : found) named = named || f.find(c.finding) != std::string::npos;
    EXPECT_TRUE(named) << ::testing::PrintToString(found);
  }
}

// A plain TEST, not the fixture: the test adapter is not installed here, and the provider checked
// is the one the plugin brings.
TEST(OdbConformanceVendor, PluginConforms)
{
  const char* plugin = std::getenv("PYX_ODB_CONFORMANCE_PLUGIN");
  const char* file = std::getenv("PYX_ODB_CONFORMANCE_FILE");
  // A variable set to an empty text counts as unset.
  if (!plugin || !*plugin || !file || !*file)
    GTEST_SKIP() << "no adapter plugin of the database library in this build";
  std::string reason;
  ASSERT_TRUE(odbapi::loadPlugin(plugin, &reason)) << reason;
  odbapi::provider().initialize();
  // Nothing is known of the file beforehand, so no names are compared with expected ones and the
  // set is taken from its root assembly.
  EXPECT_EQ(CheckConformance(odbapi::provider(), file, {}), std::vector<std::string>{});
}

}  // namespace
