// Child-value hash of elements and property sets.
#include "vis/vis_CHash.h"
#include "vsy/vsy_PropSet.h"

#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks the child-value hash, which keeps a chain of child and value records for each entity, and
// then the property set, which keeps typed values under names. The helper reads back the values of
// one entity and child as a vector, so the hash tests can compare contents and order in one step.
// Fixed cases cover replacement, deletion and refused arguments, and a random run replays the same
// operations on a model of the chains. The property set tests fill their buffers with marker
// values first, so that an unwanted write by a getter shows up.
std::vector<int> all(vis_CHash* h, int index, int no)
{
  int n = 0;
  vis_CHashNum(h, index, no, &n);
  // One element more than counted, so the buffer is not empty when the count is 0; the resize
  // below cuts it back to the count.
  std::vector<int> v(static_cast<size_t>(n) + 1);
  vis_CHashAll(h, index, no, &n, v.data());
  v.resize(static_cast<size_t>(n));
  return v;
}

TEST(CHash, SetAddUniAndTheEmptyEntityAnswers)
{
  vis_CHash* h = vis_CHashBegin();
  vis_CHashSet(h, 5, 2, 10);
  // Set on a child that has a value replaces it, so the count stays 1; Add below appends behind it
  // instead.
  vis_CHashSet(h, 5, 2, 11);
  int v, n;
  vis_CHashGet(h, 5, 2, &v);
  vis_CHashNum(h, 5, 2, &n);
  EXPECT_EQ(v, 11);
  EXPECT_EQ(n, 1);
  vis_CHashAdd(h, 5, 2, 12);
  EXPECT_EQ(all(h, 5, 2), (std::vector<int>{11, 12}));
  vis_CHashUni(h, 5, 2, 12);
  EXPECT_EQ(all(h, 5, 2), (std::vector<int>{11, 12}));
  vis_CHashUni(h, 5, 2, 13);
  EXPECT_EQ(all(h, 5, 2), (std::vector<int>{11, 12, 13}));
  // Entity 5 has values but none for child 4, so value and count are both 0. An entity that was
  // never stored answers differently: a count of 1 with the value 0.
  vis_CHashGet(h, 5, 4, &v);
  vis_CHashNum(h, 5, 4, &n);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(n, 0);  // entity with other values
  vis_CHashNum(h, 6, 1, &n);
  EXPECT_EQ(n, 1);  // entity without any value
  EXPECT_EQ(all(h, 6, 1), std::vector<int>{0});
  vis_CHashEnd(h);
  vis_CHashEnd(nullptr);
}

TEST(CHash, BadArgumentsAreReportedAndChangeNothing)
{
  kittest::ErrorRecorder spy;
  vis_CHash* h = vis_CHashBegin();
  struct Case {
    int index, no;
    const char* message;
  } cases[] = {{0, 1, "index= 0, no= 1"}, {3, 0, "index= 3, no= 0"}, {-2, -5, "index= -2, no= -5"}};
  for (auto& c : cases) {
    // Cleared for each row, so that exactly two reports are expected, one from Set and one from
    // Get.
    spy.Clear();
    vis_CHashSet(h, c.index, c.no, 1);
    // A marker: the refused Get must still overwrite it with 0.
    int v = 7;
    vis_CHashGet(h, c.index, c.no, &v);
    ASSERT_EQ(spy.All().size(), 2u);
    EXPECT_EQ(spy.All()[0].name, "vis_CHashSet");
    EXPECT_EQ(spy.All()[1].name, "vis_CHashGet");
    EXPECT_EQ(spy.Last().message, c.message);
    EXPECT_EQ(spy.Last().code, 1);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(vis_CHashError(h), 1);
  }
  vis_CHashEnd(h);
}

TEST(CHash, DeleteRemovesEveryValueOfTheChildAndRecyclesRecords)
{
  vis_CHash* h = vis_CHashBegin();
  vis_CHashAdd(h, 9, 1, 100);
  vis_CHashAdd(h, 9, 2, 200);
  vis_CHashAdd(h, 9, 1, 101);
  vis_CHashAdd(h, 9, 1, 102);
  // The chain is 1/100, 2/200, 1/101, 1/102. The head is emptied in place and the two later
  // records of child 1 are unlinked, leaving an empty head followed by 2/200.
  vis_CHashDel(h, 9, 1);
  int n;
  vis_CHashNum(h, 9, 1, &n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(all(h, 9, 2), std::vector<int>{200});
  // The emptied head is reused first, then recycled records.
  vis_CHashAdd(h, 9, 3, 300);
  vis_CHashAdd(h, 9, 3, 301);
  EXPECT_EQ(all(h, 9, 3), (std::vector<int>{300, 301}));
  EXPECT_EQ(all(h, 9, 2), std::vector<int>{200});

  kittest::PrintCapture capture;
  vis_CHashPrint(h);
  std::string text = capture.Text();
  // 300 took the emptied head and 301 went to the end, so child 2 is printed between the two
  // records of child 3.
  EXPECT_EQ(
      text,
      "\n CHash Object:\nindex= 9\n   no= 3, aid= 300\n   no= 2, aid= 200\n   no= 3, aid= 301\n");
  vis_CHashEnd(h);
}

// A Del of the child heading the chain leaves an empty head in front of the
// other children's records; Set and Uni must still find those records.
TEST(CHash, StoresBehindAnEmptiedHeadFindTheChildsRecord)
{
  vis_CHash* h = vis_CHashBegin();
  vis_CHashSet(h, 4, 1, 10);
  vis_CHashSet(h, 4, 2, 20);
  vis_CHashDel(h, 4, 1);
  // The search has to go past the empty head to the record holding 20. Filling the head at once
  // would leave child 2 with two values, 21 and 20.
  vis_CHashSet(h, 4, 2, 21);
  EXPECT_EQ(all(h, 4, 2), std::vector<int>{21});
  vis_CHashUni(h, 4, 2, 21);
  EXPECT_EQ(all(h, 4, 2), std::vector<int>{21});
  // A new child still takes the emptied head.
  vis_CHashUni(h, 4, 3, 30);
  EXPECT_EQ(all(h, 4, 3), std::vector<int>{30});
  kittest::PrintCapture capture;
  vis_CHashPrint(h);
  EXPECT_EQ(capture.Text(), "\n CHash Object:\nindex= 4\n   no= 3, aid= 30\n   no= 2, aid= 21\n");
  vis_CHashEnd(h);
}

// Each entity's chain of {child, value} records: Set replaces the child's
// first record, Uni leaves an existing {child, value} alone, and otherwise a
// store fills the first empty record (child 0) or appends; Del empties the
// head and unlinks later records.
TEST(CHash, RandomOperationsAgreeWithAChainModel)
{
  std::mt19937 rng(77);
  vis_CHash* h = vis_CHashBegin();
  std::map<int, std::vector<std::pair<int, int>>> chains;
  for (int op = 0; op < 20000; ++op) {
    // About 67 operations fall on each of the 300 entities, and with six children the chains get
    // repeated children and emptied heads.
    int index = 1 + static_cast<int>(rng() % 300), no = 1 + static_cast<int>(rng() % 6);
    // Just five values, so Uni often meets a pair that is already there. 0 is an ordinary value
    // here, since an empty record is marked by child 0.
    int value = static_cast<int>(rng() % 5);
    // Creates an empty chain even if the operation is a Del, so entities that never had a store
    // are compared too.
    auto& chain = chains[index];
    int kind = static_cast<int>(rng() % 4);
    if (kind == 3) {
      vis_CHashDel(h, index, no);
      // Runs from the last record down to position 1, so an erase does not shift records still to
      // be visited. The head is left out: with three records the positions visited are 2 and 1.
      for (size_t i = chain.size(); i-- > 1;)
        if (chain[i].first == no) chain.erase(chain.begin() + static_cast<long>(i));
      // The head is blanked, not erased, so a chain that once had a record never becomes empty
      // again.
      if (!chain.empty() && chain[0].first == no) chain[0] = {0, 0};
      continue;
    }
    if (kind == 0) vis_CHashSet(h, index, no, value);
    if (kind == 1) vis_CHashAdd(h, index, no, value);
    if (kind == 2) vis_CHashUni(h, index, no, value);
    // Uni looks for child and value together, the other kinds for the child alone.
    auto same = std::find_if(chain.begin(), chain.end(), [&](const std::pair<int, int>& r) {
      return r.first == no && (kind != 2 || r.second == value);
    });
    if (kind == 2 && same != chain.end()) continue;
    // Set changes the first record of the child; further ones left by Add keep their values.
    if (kind == 0 && same != chain.end()) {
      same->second = value;
      continue;
    }
    auto empty = std::find_if(chain.begin(), chain.end(),
                              [](const std::pair<int, int>& r) { return r.first == 0; });
    // insert returns a valid iterator to the new record, which matters because growing the vector
    // invalidates the old one.
    if (empty == chain.end()) empty = chain.insert(chain.end(), {0, 0});
    *empty = {no, value};
  }
  for (auto& [index, chain] : chains) {
    for (int no = 1; no <= 6; ++no) {
      std::vector<int> expected;
      for (auto& r : chain)
        if (r.first == no) expected.push_back(r.second);
      // Holds for entities that were deleted from but never stored to. A chain with just a blanked
      // head is not empty and expects no values at all.
      if (chain.empty()) expected = {0};
      EXPECT_EQ(all(h, index, no), expected) << index << " " << no;
    }
  }
  vis_CHashEnd(h);
}

TEST(PropSet, StoresReplacesAndDescribesValues)
{
  vsy_PropSet* s = vsy_PropSetBegin();
  vsy_PropSetInteger(s, "numnode", 8);
  vsy_PropSetInteger(s, "numnode", 9);
  int i = 0, count = 0;
  vsy_PropSetGetInteger(s, "numnode", &i);
  vsy_PropSetCount(s, &count);
  EXPECT_EQ(i, 9);
  EXPECT_EQ(count, 1);

  // The length is in bytes: three ints make 12, two 64-bit integers 16, and "abc" takes 4 with its
  // terminator. An absent name answers zero throughout.
  struct Case {
    const char* name;
    int type, count, len;
  } cases[] = {{"name", 5, 1, 4}, {"ijk", 1, 3, 12}, {"x", 4, 1, 8},     {"t", 10, 2, 16},
               {"o", 8, 1, 8},    {"f", 2, 2, 8},    {"absent", 0, 0, 0}};
  vsy_PropSetString(s, "name", "abc");
  const int ijk[3] = {1, 2, 3};
  vsy_PropSetIntegerv(s, "ijk", 3, ijk);
  vsy_PropSetDouble(s, "x", 0.5);
  const int64_t t[2] = {INT64_C(1) << 40, -1};
  vsy_PropSetLongv(s, "t", 2, t);
  vsy_PropSetObject(s, "o", s);
  const float f[2] = {1.5f, 2.5f};
  vsy_PropSetFloatv(s, "f", 2, f);
  for (auto& c : cases) {
    int type = -1, n = -1, len = -1;
    vsy_PropSetInq(s, c.name, &type, &n, &len);
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(n, c.count) << c.name;
    EXPECT_EQ(len, c.len) << c.name;
  }
  // Filled with z so that a missing terminator would show as trailing letters.
  char text[8] = "zzzzzzz";
  vsy_PropSetGetString(s, "name", sizeof text, text);
  EXPECT_STREQ(text, "abc");
  int back[3] = {};
  vsy_PropSetGetIntegerv(s, "ijk", 3, back);
  EXPECT_EQ(back[2], 3);
  void* o = nullptr;
  vsy_PropSetGetObject(s, "o", &o);
  EXPECT_EQ(o, s);
  double x = 7.0;
  vsy_PropSetGetDouble(s, "absent", &x);
  EXPECT_EQ(x, 7.0);
  // Deleting an absent name changes nothing. Seven names were stored, and removing x leaves six.
  vsy_PropSetDelete(s, "absent");
  vsy_PropSetDelete(s, "x");
  vsy_PropSetCount(s, &count);
  EXPECT_EQ(count, 6);
  vsy_PropSetEnd(s);
  vsy_PropSetEnd(nullptr);
}

TEST(PropSet, GettersNeverWritePastTheCallersBuffer)
{
  kittest::ErrorRecorder spy;
  vsy_PropSet* s = vsy_PropSetBegin();
  const int ijk[3] = {1, 2, 3};
  vsy_PropSetIntegerv(s, "ijk", 3, ijk);
  vsy_PropSetString(s, "long", "a text longer than the buffer");
  vsy_PropSetInteger(s, "one", 4);
  // The guard follows the value directly, so copying three ints into the value would overwrite it.
  struct Probe {
    int value = -1;
    int guard = 12345;
  } probe;
  vsy_PropSetGetInteger(s, "ijk", &probe.value);  // a vector into one int
  EXPECT_EQ(probe.value, -1);
  EXPECT_EQ(probe.guard, 12345);
  EXPECT_EQ(spy.Last().name, "vsy_PropSetGetInteger");
  EXPECT_EQ(spy.Last().message, "name= ijk");
  EXPECT_EQ(vsy_PropSetError(s), 1);
  int two[2] = {-1, -1};
  // Three ints do not fit into two, and the getter refuses outright instead of copying the first
  // two.
  vsy_PropSetGetIntegerv(s, "ijk", 2, two);
  EXPECT_EQ(two[0], -1);
  char small[8] = "unset";
  // The text needs 30 bytes with its terminator and the buffer has 8; it is refused, not cut
  // short.
  vsy_PropSetGetString(s, "long", sizeof small, small);
  EXPECT_STREQ(small, "unset");
  vsy_PropSetGetString(s, "one", sizeof small, small);  // not a text
  EXPECT_STREQ(small, "unset");
  double d = 1.0;
  vsy_PropSetGetDouble(s, "one", &d);  // 4 bytes stored, 8 asked
  EXPECT_EQ(d, 1.0);
  vsy_PropSetEnd(s);
}

// A getter hands out only values of its own type: the bytes of a stored
// double never come back as an object pointer, nor an int as a float.
TEST(PropSet, GettersRefuseAValueOfAnotherType)
{
  kittest::ErrorRecorder spy;
  vsy_PropSet* s = vsy_PropSetBegin();
  vsy_PropSetDouble(s, "scale", 2.5);
  vsy_PropSetInteger(s, "count", 7);
  const double pair[2] = {1.0, 2.0};
  vsy_PropSetDoublev(s, "pair", 2, pair);
  // Starts as a valid non-null address, so that either a stored double's bytes or a null written
  // by the getter would be noticed.
  void* object = &spy;
  vsy_PropSetGetObject(s, "scale", &object);
  EXPECT_EQ(object, static_cast<void*>(&spy));
  EXPECT_EQ(spy.Last().name, "vsy_PropSetGetObject");
  EXPECT_EQ(spy.Last().message, "name= scale");
  EXPECT_EQ(vsy_PropSetError(s), 1);
  int64_t wide = -1;
  // A double and a 64-bit integer are both 8 bytes long, so the length alone cannot tell them
  // apart; the type has to be compared.
  vsy_PropSetGetLong(s, "scale", &wide);
  EXPECT_EQ(wide, -1);
  EXPECT_EQ(vsy_PropSetError(s), 1);
  float f = -1.0f;
  vsy_PropSetGetFloat(s, "count", &f);
  EXPECT_EQ(f, -1.0f);
  EXPECT_EQ(vsy_PropSetError(s), 1);
  void* objects[2] = {nullptr, nullptr};
  vsy_PropSetGetObjectv(s, "pair", 2, objects);
  EXPECT_EQ(objects[0], nullptr);
  EXPECT_EQ(spy.Last().name, "vsy_PropSetGetObjectv");
  EXPECT_EQ(vsy_PropSetError(s), 1);
  // Values of the getter's own type still come back.
  double d = 0;
  vsy_PropSetGetDouble(s, "scale", &d);
  EXPECT_EQ(d, 2.5);
  // A successful get reads as 0 here, although the get before it was refused with 1.
  EXPECT_EQ(vsy_PropSetError(s), 0);
  vsy_PropSetEnd(s);
}

TEST(PropSet, CopyIteratesAndReplaces)
{
  vsy_PropSet* a = vsy_PropSetBegin();
  vsy_PropSet* b = vsy_PropSetBegin();
  vsy_PropSetInteger(a, "i", 1);
  vsy_PropSetString(a, "s", "text");
  vsy_PropSetDouble(b, "i", 2.0);
  vsy_PropSetInteger(b, "keep", 3);
  // The integer "i" replaces the double of the same name, type included, while "keep" exists only
  // in the target and stays.
  vsy_PropSetCopy(b, a);
  // Copying a set onto itself must leave its contents as they were.
  vsy_PropSetCopy(b, b);
  int type, n, len;
  vsy_PropSetInq(b, "i", &type, &n, &len);
  EXPECT_EQ(type, 1);
  std::set<std::string> names;
  // Iteration has to be started before the first step, and a null name marks its end. The names go
  // into a std::set, so their order does not matter.
  vsy_PropSetInitIter(b);
  for (;;) {
    const char* name;
    vsy_PropSetNextIter(b, &name);
    if (!name) break;
    names.insert(name);
  }
  EXPECT_EQ(names, (std::set<std::string>{"i", "s", "keep"}));
  vsy_PropSetClear(b);
  vsy_PropSetCount(b, &n);
  EXPECT_EQ(n, 0);
  vsy_PropSetEnd(a);
  vsy_PropSetEnd(b);
}

}  // namespace
