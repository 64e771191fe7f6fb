/*
 * Writes small command decks, opens them through the reader and checks the solution steps that
 * come out. A helper owns the opened deck and a list, finds the solution dataset in the library
 * and loads its steps into that list. The tests then fetch a step by position and read its values
 * by type number. The table-driven test looks at the step count, the last step and the recorded
 * bad lines, while the second follows titles and element families into a single step.
 */
#include "AnsFilFixture.h"
#include "KitTestSupport.h"
#include "vis/vis_SProp.h"
#include "vsy/vsy_List.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Two nodes joined by one element, since a deck without nodes or elements is refused before any
// step could be read.
const char* const kAnsSolnMesh = "ET,1,180\nN,1,0,0,0\nN,2,1,0,0\nE,1,2\n";

// The solution steps the SOLN datasets hold, by position.
struct AnsSolnRead {
  AnsFilDriven d;
  vsy_List* list = vsy_ListBegin();
  // The list does not free its entries, so each step is ended first and the list after it.
  ~AnsSolnRead()
  {
    vsy_ListForEach(list, [](void* p) { vis_SPropEnd(static_cast<vis_SProp*>(p)); });
    vsy_ListEnd(list);
  }
  // Returns the reader's own code when the deck fails, and -1 when it opens but no solution
  // dataset is found, so a caller expecting 0 catches both.
  int Open(const std::string& path)
  {
    const int code = d.Open(path);
    if (code) return code;
    int index = 0, found = 0;
    vdm_LibraryFindSProp(d.lib->library, &index, &found);
    return found ? vdm_DataFunLoadSProp(d.df, d.lib->library, list, index) : -1;
  }
  int Count()
  {
    int n = 0;
    vsy_ListCount(list, &n);
    return n;
  }
  vis_SProp* Get(int position)
  {
    void* data = nullptr;
    vsy_ListGet(list, position, &data);
    return static_cast<vis_SProp*>(data);
  }
};

// The value call takes no length, so the buffer has 16 spare entries; those beyond n are cut off
// before comparing.
std::vector<int> AnsSolnInts(vis_SProp* s, int type, int n)
{
  int flag = 0;
  vis_SPropValueFlag(s, type, &flag);
  if (!flag) return {};
  std::vector<int> v(size_t(n) + 16, -1);
  vis_SPropValueInteger(s, type, v.data());
  v.resize(size_t(n));
  return v;
}

struct AnsSolnCase {
  const char* name;
  std::string commands;
  int steps;
  int sclass;                                          // of the last step
  std::vector<std::pair<int, std::vector<int>>> ints;  // of the last step; empty: unset
  std::vector<int> bad;
};

TEST(AnsFilSolutions, EveryStepTakesTheStateWhereItStands)
{
  // In "two steps" the ANTYPE,4 stands between the SOLVEs, so the last step has class 4.
  const AnsSolnCase cases[] = {
      {"a file without SOLVE has one static step", "", 1, 1, {{22, {1}}, {30, {0}}, {31, {}}}, {}},
      {"ANTYPE by number", "ANTYPE,2\nSOLVE\n", 1, 2, {{34, {2}}}, {}},
      {"ANTYPE by text", "ANTYPE,MODAL\nCMSOPT,,12,5\nSOLVE\n", 1, 2, {{34, {2}}, {1, {12}}}, {}},
      {"ANTYPE of another value", "ANTYPE,3\nANTYPE,TRANS\nSOLVE\n", 1, 4, {{34, {}}}, {-8}},
      {"every result filed",
       "OUTRES,ALL\nSOLVE\n",
       1,
       1,
       {{30, {12}}, {31, {1, 3, 4, 5, 15, 81, 35, 30, 6, 70, 98, 51}}, {32, {0}}},
       {}},
      {"requests add up",
       "OUTPR,NSOL\nOUTPR,VENG\nOUTPR,BOGUS\nOUTRES,STRS\nSOLVE\n",
       1,
       1,
       {{32, {4}}, {33, {1, 15, 98, 51}}, {30, {1}}, {31, {35}}},
       {}},
      {"two steps", "SOLVE\nANTYPE,4\nSOLVE\n", 2, 4, {{22, {2}}}, {}},
      {"the line element's family", "SOLVE\n", 1, 1, {{0, {1}}, {28, {}}}, {}},
  };
  AnsFilDeck deck;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AnsSolnRead r;
    ASSERT_EQ(r.Open(deck.Write(std::string(kAnsSolnMesh) + c.commands)), 0);
    ASSERT_EQ(r.Count(), c.steps);
    // Positions count from 1, so the number of steps is also the position of the last one.
    vis_SProp* s = r.Get(c.steps);
    ASSERT_NE(s, nullptr);
    int sclass = 0;
    vis_SPropInq(s, &sclass);
    EXPECT_EQ(sclass, c.sclass);
    for (const auto& v : c.ints)
      EXPECT_EQ(AnsSolnInts(s, v.first, int(v.second.size())), v.second) << "type " << v.first;
    std::vector<int> bad;
    for (int i = 0; i < r.d.lib->badLineCount; ++i) bad.push_back(r.d.lib->badLines[i].kind);
    EXPECT_EQ(bad, c.bad);
    // The model parameters give the analysis type at the end of the file.
    EXPECT_EQ(AnsFilRead<int>(r.d, "PARAMETER.INT.T")[9], c.sclass);
  }
}

TEST(AnsFilSolutions, StepsCarryTheTitlesAndTheFamilies)
{
  AnsFilDeck deck;
  AnsSolnRead r;
  // A line element and a solid: families 1 and 2 (the structural ones), say the
  // element catalogue; a thermal solid adds its own.
  ASSERT_EQ(r.Open(deck.Write("/TITLE,Plate\n/STITLE,2,second\nET,1,180\nET,2,SOLID70\n"
                              "N,1\nN,2,1\nN,3,0,1\nN,4,1,1\nN,5,0,0,1\nN,6,1,0,1\nN,7,0,1,1\n"
                              "N,8,1,1,1\nE,1,2\nTYPE,2\nE,1,2,4,3,5,6,8,7\nSOLVE\n")),
            0);
  vis_SProp* s = r.Get(1);
  ASSERT_NE(s, nullptr);
  char text[128] = "";
  vis_SPropValueString(s, 19, text);
  EXPECT_STREQ(text, "PLATE");
  // Only subtitle 2 is given: it lands in type 21, and type 20 stays unset.
  int flag = 0;
  vis_SPropValueFlag(s, 20, &flag);
  EXPECT_EQ(flag, 0);
  vis_SPropValueString(s, 21, text);
  EXPECT_STREQ(text, "SECOND");
  const std::vector<int> first = AnsSolnInts(s, 0, 1);
  ASSERT_EQ(first.size(), 1u);
  // Type 0 holds the first family, type 28 how many more follow (1 here) and type 29 those
  // families.
  const std::vector<int> more = AnsSolnInts(s, 28, 1);
  ASSERT_EQ(more, (std::vector<int>{1}));
  const std::vector<int> list = AnsSolnInts(s, 29, 1);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_LT(first[0], list[0]);
}

}  // namespace
