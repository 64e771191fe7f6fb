#pragma once
// A KxF model for the curve tests: a plate of two quadrilaterals over three states whose
// node temperature is node ID + 10 * state index, a pressure per node in a second result
// section (2 * node ID + state index), and, with times, the state times 0, 0.5 and 2.
// With load cases, states 1 and 2 belong to "LC1" (ID 100) and state 3 to "LC2" (ID 101).
// The plot fixture's main window and project; the model added as the case's database.
#include <string>
#include <vector>

#include "AppKxFFixture.h"
#include "PlotFixture.h"

namespace apptest {

// The pressure's result blocks come last in the file.
inline std::string CurveModelKxF(bool withTimes, bool withLoadCases = false)
{
  std::string text =
      "*KxF-1.00\n\n*NODES 1\n%WITH_ID\n1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n5 2 0 0\n6 2 1 0\n\n"
      "*ELEMENTS 2\n%NODES #1\n%NAME \"plate\"\n%WITH_ID\n%MAP_NODE_IDS\n%PART_ID 1\n%QUADS\n"
      "1 1 2 3 4\n2 2 5 6 3\n\n*PYXANTGEOMETRY 1\n%NAME \"plate\"\n";
  for (int s = 1; s <= 3; s++) text += "%STEP " + std::to_string(s) + "\n%ELEMENTS\n2\n";
  text += "\n";
  // Blocks 10 + s: temperature of state s; 20 + s: pressure.
  for (int s = 0; s < 3; s++) {
    text += "*RESULTS " + std::to_string(10 + s) + "\n%WITH_ID\n%DIMENSION 1\n%PER_NODE #1\n";
    for (int n = 1; n <= 6; n++)
      text += std::to_string(n) + " " + std::to_string(n + 10 * s) + "\n";
    text += "\n";
  }
  text += "*PYXANTSCALAR 30\n%NAME \"Temperature\"\n%RESULT_ID #7\n%SECTION_ID #1\n";
  for (int s = 1; s <= 3; s++)
    text += "%STEP " + std::to_string(s) + "\n" + std::to_string(9 + s) + "\n";
  text += "\n*PYXANTSCALAR 31\n%NAME \"Pressure\"\n%RESULT_ID #8\n%SECTION_ID #2\n";
  for (int s = 1; s <= 3; s++)
    text += "%STEP " + std::to_string(s) + "\n" + std::to_string(19 + s) + "\n";
  text += "\n";
  if (withTimes) {
    text += "*PYXANTSTATEINFO 40\n";
    const char* times[] = {"0", "0.5", "2"};
    for (int s = 1; s <= 3; s++) {
      text += "%STATE_ID " + std::to_string(s) + "\n%STEP " + std::to_string(s) +
              "\n%STATE_NAME \"S" + std::to_string(s) + "\"\n%REF_VALUE " + times[s - 1] +
              "\n%REF_TIME\n";
      if (withLoadCases) text += s < 3 ? "%PARENT 100\n" : "%PARENT 101\n";
    }
    if (withLoadCases)
      text +=
          "%STATE_ID 100\n%STATE_NAME \"LC1\"\n%GROUP\n%STATE_ID 101\n%STATE_NAME "
          "\"LC2\"\n%GROUP\n";
    text += "\n";
  }
  for (int s = 0; s < 3; s++) {
    text += "*RESULTS " + std::to_string(20 + s) + "\n%WITH_ID\n%DIMENSION 1\n%PER_NODE #1\n";
    for (int n = 1; n <= 6; n++) text += std::to_string(n) + " " + std::to_string(2 * n + s) + "\n";
    text += "\n";
  }
  return text;
}

inline std::vector<float> CurveValues(const KxFloatArray& a)
{
  return std::vector<float>(a.GetData(), a.GetData() + a.GetCount());
}

class CurveTest : public PlotTest {
 protected:
  void SetUp() override
  {
    PlotTest::SetUp();
    AddModel("curves.kxf", true);
  }
  void AddModel(const std::string& name, bool withTimes, bool withLoadCases = false)
  {
    const std::string file = m_folder.File(name);
    ASSERT_TRUE(WriteText(file, CurveModelKxF(withTimes, withLoadCases)));
    std::string err;
    ASSERT_EQ(256, Run("database add " + file, nullptr, &err)) << err;
    ASSERT_EQ(256, Run("case activeselect"));
    ASSERT_EQ(256, Run("case database " + name, nullptr, &err)) << err;
  }
  static std::vector<float> Values(const KxFloatArray& a) { return CurveValues(a); }

  ScratchFolder m_folder;
};

}  // namespace apptest
