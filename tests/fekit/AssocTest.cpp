// Association lists: storage-form transitions, further values and a
// randomized comparison with plain vectors.
#include "vis/vis_Assoc.h"

#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Exercises association lists through their calls and through the text of vis_AssocPrint, which is
// where the storage form and the internal counts are read. The text is captured once per query,
// and small parsers cut a form name or a number out of it, so the tests depend on the exact labels
// and spacing of the print. Fixed cases pin the form chosen for given values, growth, further
// values and redefinition. A seeded random run then compares lists with plain vectors and a map.
// Entities are numbered from 1, so entity i sits at position i - 1 of an array passed in or out.
std::string printed(vis_Assoc* a)
{
  kittest::PrintCapture capture;
  vis_AssocPrint(a);
  return capture.Text();
}

std::string form(vis_Assoc* a)
{
  // The label is 15 characters long, so the slice starts right behind it and ends before the
  // newline of the same line.
  std::string out = printed(a);
  size_t at = out.find(" association = ");
  return out.substr(at + 15, out.find('\n', at) - at - 15);
}

int field(vis_Assoc* a, const char* label)
{
  std::string out = printed(a);
  // std::stoi skips leading blanks and stops at the first non-digit, so text after the number does
  // no harm. The label must match the print exactly, padding included.
  return std::stoi(out.substr(out.find(label) + std::string(label).size()));
}

TEST(Assoc, ConstantAndSerialListsNeedNoArray)
{
  vis_Assoc* a = vis_AssocBegin();
  for (int i = 1; i <= 1000; ++i) vis_AssocSet(a, i, 7);
  EXPECT_EQ(form(a), "CONST");
  EXPECT_EQ(field(a, "   asconst     = "), 7);
  EXPECT_EQ(vis_AssocValue(a, 1000), 7);
  EXPECT_EQ(vis_AssocValue(a, 1001), 0);
  vis_AssocEnd(a);

  a = vis_AssocBegin();
  vis_AssocSet(a, 1, 1);
  // After the first store the list is both constant and serial; the second value, 2 at entity 2,
  // settles it as serial.
  vis_AssocSet(a, 2, 2);
  EXPECT_EQ(form(a), "SERIAL");
  vis_AssocSet(a, 3, 3);
  EXPECT_EQ(form(a), "SERIAL");
  // Entity 4 gets 9 instead of 4, which ends the serial form. The values 1, 2, 3 and 9 fit in 0 to
  // 15, so 4 bits each are enough.
  vis_AssocSet(a, 4, 9);
  EXPECT_EQ(form(a), "4BIT");
  EXPECT_EQ(field(a, " maxent = "), 5);
  EXPECT_EQ(field(a, " nument = "), 4);
  int all[4];
  vis_AssocGetArray(a, 4, all);
  EXPECT_EQ(std::vector<int>(all, all + 4), (std::vector<int>{1, 2, 3, 9}));
  vis_AssocEnd(a);
  vis_AssocEnd(nullptr);

  // A whole array of the entity numbers is serial too, and changes form as
  // single stores make it.
  std::vector<int> numbers(50000);
  for (int i = 0; i < 50000; ++i) numbers[size_t(i)] = i + 1;
  a = vis_AssocBegin();
  vis_AssocSetArray(a, 50000, numbers.data());
  EXPECT_EQ(form(a), "SERIAL");
  EXPECT_EQ(vis_AssocValue(a, 50000), 50000);
  EXPECT_EQ(vis_AssocValue(a, 50001), 0);
  // One odd value forces real storage for the whole list. The largest value, 50000, is beyond 16
  // bits, so the form goes straight to INT.
  vis_AssocSet(a, 7, -3);
  EXPECT_EQ(form(a), "INT");
  EXPECT_EQ(vis_AssocValue(a, 7), -3);
  EXPECT_EQ(vis_AssocValue(a, 49999), 49999);
  numbers[10] = 12;  // no longer serial
  vis_AssocSetArray(a, 50000, numbers.data());
  EXPECT_EQ(form(a), "INT");
  EXPECT_EQ(vis_AssocValue(a, 11), 12);
  // A shorter array replaces the 50000 values. Its single value 1 at entity 1 would suit both
  // compact forms, and CONST is the one reported.
  vis_AssocSetArray(a, 1, numbers.data());
  EXPECT_EQ(form(a), "CONST");
  vis_AssocEnd(a);
}

TEST(Assoc, FormsMoveUpWithTheValues)
{
  // The rows sit on the limits between forms: 15 is still 4BIT and 16 is CHAR, -127 is CHAR and
  // -128 is SHORT, -32767 is SHORT and -32768 is INT.
  struct Case {
    std::vector<int> values;
    const char* form;
  } cases[] = {{{3, 3, 3}, "CONST"},   {{1, 2, 3}, "SERIAL"},         {{1, 15, 0}, "4BIT"},
               {{1, 200, 0}, "SHORT"}, {{1, -128, 0}, "SHORT"},       {{4, -127, 127}, "CHAR"},
               {{1, 16}, "CHAR"},      {{1, 32767, -32767}, "SHORT"}, {{1, -32768}, "INT"},
               {{70000, 1}, "INT"},    {{1, 15, 0, 7}, "4BIT"},       {{9, 2}, "4BIT"}};
  for (auto& c : cases) {
    vis_Assoc* a = vis_AssocBegin();
    for (size_t i = 0; i < c.values.size(); ++i)
      vis_AssocSet(a, static_cast<int>(i) + 1, c.values[i]);
    EXPECT_EQ(form(a), c.form) << c.values[1];
    for (size_t i = 0; i < c.values.size(); ++i)
      EXPECT_EQ(vis_AssocValue(a, static_cast<int>(i) + 1), c.values[i]);
    // The same values given at once land in the same form family.
    vis_Assoc* b = vis_AssocBegin();
    vis_AssocSetArray(b, static_cast<int>(c.values.size()), c.values.data());
    for (size_t i = 0; i < c.values.size(); ++i)
      EXPECT_EQ(vis_AssocValue(b, static_cast<int>(i) + 1), c.values[i]);
    vis_AssocEnd(b);
    vis_AssocEnd(a);
  }
  // A gap breaks a constant list: the skipped entity reads 0.
  vis_Assoc* a = vis_AssocBegin();
  for (int i = 1; i <= 3; ++i) vis_AssocSet(a, i, 5);
  // The stored values are still all 5, but entity 4 was skipped and has to read 0, which a single
  // shared constant cannot express.
  vis_AssocSet(a, 5, 5);
  EXPECT_NE(form(a), "CONST");
  EXPECT_EQ(vis_AssocValue(a, 4), 0);
  EXPECT_EQ(vis_AssocValue(a, 5), 5);
  kittest::ErrorRecorder spy;
  // Index 0 is below the first entity, so the store is refused and reported with both arguments.
  vis_AssocSet(a, 0, 3);
  EXPECT_EQ(spy.Last().message, "index= 0, aid= 3");
  EXPECT_EQ(vis_AssocError(a), 1);
  vis_AssocEnd(a);
}

// Growing an array past its room keeps every stored value, the other nibble of a
// shared 4-bit byte among them, and reads 0 at every entity in the new room.
TEST(Assoc, GrowthKeepsValuesAndZeroesTheNewRoom)
{
  struct Case {
    int value;
    const char* form;
  } cases[] = {{9, "4BIT"}, {100, "CHAR"}, {1000, "SHORT"}, {70000, "INT"}};
  for (const Case& c : cases)
    for (int stored : {3, 4}) {
      SCOPED_TRACE(std::string(c.form) + " " + std::to_string(stored));
      vis_Assoc* a = vis_AssocBegin();
      // Every value differs from its index, so no list is serial or constant.
      for (int i = 1; i <= stored; ++i) vis_AssocSet(a, i, i % 2 ? c.value : 1);
      ASSERT_EQ(form(a), c.form);
      const int room = field(a, " maxent = ");
      // Lies well beyond the present room: a room of 5 gives entity 22.
      const int far = 3 * room + 7;
      // Storing a value the list already holds leaves the form alone, so the array grows without
      // being converted.
      vis_AssocSet(a, far, c.value);
      ASSERT_EQ(form(a), c.form);
      ASSERT_GE(field(a, " maxent = "), far);
      std::vector<int> all(static_cast<size_t>(far));
      vis_AssocGetArray(a, far, all.data());
      for (int i = 1; i <= far; ++i) {
        const int want = i <= stored ? (i % 2 ? c.value : 1) : i == far ? c.value : 0;
        ASSERT_EQ(all[size_t(i - 1)], want) << i;
      }
      vis_AssocEnd(a);
    }
}

TEST(Assoc, FurtherValuesComeBackMostRecentFirst)
{
  vis_Assoc* a = vis_AssocBegin();
  for (int i = 1; i <= 4; ++i) vis_AssocSet(a, i, 2);
  vis_AssocAdd(a, 3, 12);
  vis_AssocAdd(a, 3, 15);
  int n, aids[4];
  vis_AssocAll(a, 3, &n, aids);
  // The primary value 2 comes first, then the added ones from newest to oldest.
  EXPECT_EQ(std::vector<int>(aids, aids + n), (std::vector<int>{2, 15, 12}));
  // Two below the 256 seen after the deletion further down, one for each of 12 and 15.
  EXPECT_EQ(field(a, " asfnum = "), 254);
  // 12 is already a further value and 2 is the primary one, so neither call adds anything and the
  // count stays 3.
  vis_AssocUni(a, 3, 12);
  vis_AssocUni(a, 3, 2);
  vis_AssocNum(a, 3, &n);
  EXPECT_EQ(n, 3);
  // Drops the further values but keeps the primary one, hence a count of 1 afterwards.
  vis_AssocDelAdd(a, 3);
  EXPECT_EQ(field(a, " asfnum = "), 256);
  vis_AssocNum(a, 3, &n);
  EXPECT_EQ(n, 1);
  vis_AssocUni(a, 9, 4);  // no primary value yet: it becomes the primary one
  EXPECT_EQ(vis_AssocValue(a, 9), 4);
  vis_AssocEnd(a);
}

TEST(Assoc, RandomSetsAndAddsAgreeWithVectors)
{
  std::mt19937 rng(1234);
  const int ranges[] = {2, 16, 120, 30000, 1000000};
  for (int range : ranges) {
    vis_Assoc* a = vis_AssocBegin();
    // Position 0 is a filler, so that an entity number indexes the vector directly.
    std::vector<int> primary(1, 0);
    std::map<int, std::vector<int>> further;
    for (int op = 0; op < 4000; ++op) {
      int index = 1 + static_cast<int>(rng() % 3000);
      // Ranges above 100 are shifted down by a quarter to bring in negative values: 120 gives -30
      // to 89, while 16 stays at 0 to 15.
      int aid =
          static_cast<int>(rng() % static_cast<unsigned>(range)) - (range > 100 ? range / 4 : 0);
      int what = static_cast<int>(rng() % 10);
      if (what < 7) {
        vis_AssocSet(a, index, aid);
        if (primary.size() <= static_cast<size_t>(index))
          primary.resize(static_cast<size_t>(index) + 1, 0);
        primary[static_cast<size_t>(index)] = aid;
      } else if (what < 9) {
        vis_AssocAdd(a, index, aid);
        // Inserted at the front because the list returns the newest further value first.
        further[index].insert(further[index].begin(), aid);
      } else {
        vis_AssocDelAdd(a, index);
        further.erase(index);
      }
    }
    for (size_t i = 1; i < primary.size(); ++i)
      ASSERT_EQ(vis_AssocValue(a, static_cast<int>(i)), primary[i]) << i;
    for (auto& [index, vals] : further) {
      int n;
      vis_AssocNum(a, index, &n);
      std::vector<int> got(static_cast<size_t>(n));
      vis_AssocAll(a, index, &n, got.data());
      // The first value returned is the primary one, which is checked above, so it is removed
      // before the comparison.
      got.erase(got.begin());
      EXPECT_EQ(got, vals);
    }
    // Compacting may change the storage but no value, so the same comparison is run again.
    vis_AssocCompact(a);
    for (size_t i = 1; i < primary.size(); ++i)
      ASSERT_EQ(vis_AssocValue(a, static_cast<int>(i)), primary[i]) << i;
    vis_AssocEnd(a);
  }
}

TEST(Assoc, RedefinitionEmptiesTheList)
{
  vis_Assoc* a = vis_AssocBegin();
  vis_AssocDef(a, 10);
  for (int i = 1; i <= 10; ++i) vis_AssocSet(a, i, i * 100);
  vis_AssocAdd(a, 2, 5);
  vis_AssocDef(a, 5000);
  int maxent;
  vis_AssocInq(a, &maxent);
  EXPECT_EQ(maxent, 5000);
  EXPECT_EQ(vis_AssocValue(a, 3), 0);
  vis_AssocSet(a, 4000, 70000);  // must not write past the old array
  EXPECT_EQ(vis_AssocValue(a, 4000), 70000);
  std::string out = printed(a);
  // The old values 100 and 200 of entities 1 and 2 must print as zeros, and 70000 makes the new
  // list INT.
  EXPECT_NE(out.find(" association = INT\n   assoc[1,2] = 0 0\n"), std::string::npos);
  EXPECT_NE(out.find("   irle = 2, nval= 1\n"), std::string::npos);
  vis_AssocEnd(a);
}

}  // namespace
