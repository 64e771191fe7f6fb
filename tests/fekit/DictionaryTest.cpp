// The string-keyed dictionaries and their size rule.
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Dict_p.h"
#include "vsy/vsy_HashSize.h"
#include "vsy/vsy_IntDict.h"
#include "vsy/vsy_Mem.h"

#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using kittest::P;

// Walks the dictionary to its end in either order and returns the names met. The iteration state
// lives in the dictionary itself, so a call restarts any walk already under way on it.
std::vector<std::string> names(vsy_Dictionary* d, bool ordered)
{
  ordered ? vsy_DictionaryInitIterOrder(d) : vsy_DictionaryInitIter(d);
  std::vector<std::string> out;
  for (;;) {
    const char* name;
    void* data;
    vsy_DictionaryNextIter(d, &name, &data);
    // A null name is the end mark, and the data must come back null with it.
    if (!name) {
      EXPECT_EQ(data, nullptr);
      break;
    }
    out.emplace_back(name);
  }
  return out;
}

TEST(HashSize, SkipsSizesWithSmallFactors)
{
  // Pairs of a requested count and the size it must give. 5, 128 and 0 give twice the count plus
  // one. 257 would give 515 = 5 * 103 and 10 would give 21 = 3 * 7, and both are passed over: a
  // probe step of 5 in 515 slots would meet only 103 of them. 559 = 13 * 43 will do, since steps
  // of 1 to 8 share no factor with it.
  const int cases[][2] = {{5, 11}, {128, 257}, {257, 559}, {10, 43}, {0, 1}};
  for (auto& c : cases) {
    int s = 0;
    vsy_HashSize(c[0], &s);
    EXPECT_EQ(s, c[1]) << c[0];
  }
}

TEST(Dictionary, ProbeStartAndStepOfThePartsExample)
{
  int h = vsy_dict::hashName("AB", 257, false);
  EXPECT_EQ(h, 162);
  EXPECT_EQ(vsy_dict::hashName("ab", 257, true), 162);
  // The probe's next slot from its start, as the dictionary walks it: steps of 8 down to 1
  // by the home's remainder of 8, never 0, wrapping past the table's end.
  vsy_DictRecord<void*> table{};
  table.vsize = 257;
  // The step is 8 less the home's remainder: 162 leaves 2, so it steps by 6 to 168, and 160 leaves
  // 0, so it steps by 8. From 253 a step of 6 reaches 259, which wraps to 2. The step depends on
  // the home, not on the slot the probe stands at.
  const struct {
    int home, at, next;
  } steps[] = {{162, 162, 168}, {160, 160, 168}, {167, 167, 168}, {161, 161, 168},
               {162, 253, 2},   {255, 255, 256}, {256, 256, 7}};
  for (const auto& c : steps)
    EXPECT_EQ(vsy_dict::stepFrom(&table, c.home)(c.at), c.next) << c.home << " " << c.at;
  // From "AB"'s home the probe meets every slot once before it returns.
  std::vector<int> met(257, 0);
  const auto next = vsy_dict::stepFrom(&table, h);
  for (int k = 0, at = h; k < 257; ++k, at = next(at)) ++met[size_t(at)];
  EXPECT_EQ(std::count(met.begin(), met.end(), 1), 257);
}

// The hash that reduces once per five bytes gives the bytewise chain's slot
// for every name and size: ASCII names in both case modes, names with bytes
// above 0x7f (negative steps), sizes up to and beyond 2^24 (where the
// bytewise chain wraps), and names of every length around the five-byte
// chunks.
TEST(Dictionary, ChunkedHashAgreesWithTheBytewiseChain)
{
  std::mt19937 rng(164);
  const int sizes[] = {1, 7, 257, 559, 200003, (1 << 24) - 3, 1 << 24, (1 << 24) + 1, 0x3fffffff};
  for (int size : sizes)
    for (int len = 0; len <= 23; ++len)
      for (int trial = 0; trial < 40; ++trial) {
        std::string name;
        for (int i = 0; i < len; ++i) {
          // Every fourth trial draws bytes from 1 to 255, the others from 1 to 127. Zero is kept
          // out because it would end the name early in c_str().
          int b = trial % 4 == 3 ? int(rng() % 255) + 1 : int(rng() % 127) + 1;
          name.push_back(static_cast<char>(b));
        }
        for (bool nocase : {false, true})
          ASSERT_EQ(vsy_dict::hashName(name.c_str(), size, nocase),
                    vsy_dict::hashNameBytewise(name.c_str(), size, nocase))
              << "size " << size << " len " << len << " nocase " << nocase;
      }
}

// A global, because the allocation hook is a plain function that carries no state of its own; a
// test sets it to zero before counting.
int g_mallocs;
void* callCountingMalloc(size_t n)
{
  ++g_mallocs;
  return std::malloc(n);
}

TEST(Dictionary, LookupOnAFreshDictionaryAllocatesNothing)
{
  vsy_Dictionary* d = vsy_DictionaryBegin();
  g_mallocs = 0;
  // The hook goes in after Begin, so the dictionary's own allocation is not counted, and comes off
  // before End.
  vsy_MemSetFunc(callCountingMalloc, nullptr, nullptr);
  // Starts out non-null so that the check for null proves the lookup wrote its miss.
  void* data = P(3);
  vsy_DictionaryLookup(d, "x", &data);
  vsy_MemSetFunc(nullptr, nullptr, nullptr);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(g_mallocs, 0);
  vsy_DictionaryEnd(d);
  vsy_DictionaryEnd(nullptr);
}

TEST(Dictionary, CaseModesKeepTheFirstSpelling)
{
  vsy_Dictionary* d = vsy_DictionaryBegin();
  vsy_DictionarySetParami(d, 2, 1);
  vsy_DictionaryInsert(d, "NODE", P(1));
  void* data;
  vsy_DictionaryLookup(d, "node", &data);
  EXPECT_EQ(data, P(1));
  // The same name under folding: the value is replaced, while the count stays 1 and the stored
  // spelling stays "NODE".
  vsy_DictionaryInsert(d, "node", P(2));
  int n;
  vsy_DictionaryCount(d, &n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(names(d, false), std::vector<std::string>{"NODE"});
  vsy_DictionaryLookup(d, "NoDe", &data);
  EXPECT_EQ(data, P(2));
  vsy_DictionaryEnd(d);

  d = vsy_DictionaryBegin();
  vsy_DictionaryInsert(d, "NODE", P(1));
  vsy_DictionaryInsert(d, "node", P(2));
  vsy_DictionaryCount(d, &n);
  EXPECT_EQ(n, 2);
  {
    kittest::ErrorRecorder spy;
    vsy_DictionarySetParami(d, 1, 1);
    ASSERT_GT(spy.Count(), 0u);
    EXPECT_EQ(spy.Last().name, "vsy_DictionarySetParami");
    EXPECT_EQ(spy.Last().message, "type= 1");
    EXPECT_EQ(vsy_DictionaryError(d), 2);
  }
  vsy_DictionaryEnd(d);
}

TEST(Dictionary, OrderedIterationIsByteOrderAndEndsAtOnceWhenEmpty)
{
  vsy_Dictionary* d = vsy_DictionaryBegin();
  EXPECT_TRUE(names(d, true).empty());
  for (const char* n : {"b", "a", "B"}) vsy_DictionaryInsert(d, n, P(1));
  // Upper case sorts first, as 'B' is 66, 'a' 97 and 'b' 98.
  EXPECT_EQ(names(d, true), (std::vector<std::string>{"B", "a", "b"}));
  kittest::PrintCapture capture;
  vsy_DictionaryPrint(d);
  std::string out = capture.Text();
  EXPECT_EQ(out.rfind("\n Dictionary Object:\n numelt    = 3\n", 0), 0u) << out;
  for (const char* n : {"a", "b", "B"})
    EXPECT_NE(out.find(std::string(", name= ") + n + ", p= "), std::string::npos) << n;
  vsy_DictionaryEnd(d);
}

TEST(Dictionary, GrowsAtThe129thEntryAndRemovalKeepsProbes)
{
  vsy_Dictionary* d = vsy_DictionaryBegin();
  int hw;
  for (int i = 1; i <= 129; ++i) {
    vsy_DictionaryInsert(d, ("n" + std::to_string(i)).c_str(), P(i));
    vsy_DictionaryHighWater(d, &hw);
    // The high water mark is half the slots rounded down: 128 of 257, then 279 of 559 once the
    // 129th name has forced the growth.
    EXPECT_EQ(hw, i < 129 ? 128 : 279) << i;
  }
  // Remove every third name; the others stay reachable past the holes.
  for (int i = 3; i <= 129; i += 3) vsy_DictionaryRemove(d, ("n" + std::to_string(i)).c_str());
  vsy_DictionaryRemove(d, "absent");
  for (int i = 1; i <= 129; ++i) {
    void* data;
    vsy_DictionaryLookup(d, ("n" + std::to_string(i)).c_str(), &data);
    EXPECT_EQ(data, i % 3 ? P(i) : nullptr) << i;
  }
  vsy_DictionaryClear(d);
  int n;
  vsy_DictionaryCount(d, &n);
  vsy_DictionaryHighWater(d, &hw);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(hw, 279);  // Clear keeps the size
  vsy_DictionaryEnd(d);
}

TEST(Dictionary, RandomOperationsAgreeWithStdMap)
{
  std::mt19937 rng(31);
  for (int mode = 0; mode < 2; ++mode) {
    vsy_Dictionary* d = vsy_DictionaryBegin();
    vsy_DictionarySetParami(d, 2, mode);
    std::map<std::string, void*> ref;  // keyed by the case-folded name
    // Folded name to the spelling that was inserted first, which is the one iteration must report.
    std::map<std::string, std::string> spelling;
    auto fold = [mode](std::string s) {
      if (mode)
        for (char& c : s) c = vsy_dict::upper(c);
      return s;
    };
    for (int op = 0; op < 5000; ++op) {
      std::string name;
      int len = 1 + static_cast<int>(rng() % 3);
      // Seven letters in names of one to three give at most 399 names, so 5000 operations often
      // meet repeats, replacements and removals of present names.
      for (int i = 0; i < len; ++i) name += "abcABC_"[rng() % 7];
      int what = static_cast<int>(rng() % 10);
      if (what < 6) {
        void* data = P(op + 1);
        vsy_DictionaryInsert(d, name.c_str(), data);
        // Must come before the reference map is written, or the name would always look present. A
        // removal also forgets the spelling, so the next insert sets a new one.
        if (!ref.count(fold(name))) spelling[fold(name)] = name;
        ref[fold(name)] = data;
      } else if (what < 9) {
        vsy_DictionaryRemove(d, name.c_str());
        ref.erase(fold(name));
        spelling.erase(fold(name));
      } else {
        void* data;
        vsy_DictionaryLookup(d, name.c_str(), &data);
        auto it = ref.find(fold(name));
        ASSERT_EQ(data, it == ref.end() ? nullptr : it->second);
      }
    }
    // Folded order can differ from stored order: "a" comes before "B" when folded, but after it by
    // bytes.
    std::map<std::string, void*> stored;  // by stored spelling: byte order
    for (auto& [k, v] : ref) stored[spelling[k]] = v;
    vsy_DictionaryInitIterOrder(d);
    for (auto& [k, v] : stored) {
      const char* name;
      void* data;
      vsy_DictionaryNextIter(d, &name, &data);
      ASSERT_NE(name, nullptr);
      EXPECT_EQ(std::string(name), k);
      EXPECT_EQ(data, v);
    }
    // The loop above stops at the last expected name, so this count is what catches surplus
    // entries.
    EXPECT_EQ(names(d, false).size(), ref.size());
    vsy_DictionaryEnd(d);
  }
}

TEST(IntDict, ValuesReportsPrintAndAgreementWithStdMap)
{
  kittest::ErrorRecorder spy;
  vsy_IntDict* d = vsy_IntDictBegin();
  // Zero is refused as a value because a lookup answers 0 for a name that is absent.
  vsy_IntDictInsert(d, "zero", 0);
  ASSERT_GT(spy.Count(), 0u);
  EXPECT_EQ(spy.Last().name, "vsy_IntDictInsert");
  EXPECT_EQ(spy.Last().message, "name= zero, value= 0");
  EXPECT_EQ(vsy_IntDictError(d), 1);

  std::mt19937 rng(5);
  std::map<std::string, int> ref;
  for (int i = 0; i < 3000; ++i) {
    std::string name = "K" + std::to_string(rng() % 700);
    int v = static_cast<int>(rng() % 50) + 1;
    vsy_IntDictInsert(d, name.c_str(), v);
    ref[name] = v;
  }
  // K700 to K709 are never inserted, so they check the answer for absent names.
  for (int i = 0; i < 710; ++i) {
    std::string name = "K" + std::to_string(i);
    int v;
    vsy_IntDictLookup(d, name.c_str(), &v);
    auto it = ref.find(name);
    ASSERT_EQ(v, it == ref.end() ? 0 : it->second);
  }
  vsy_IntDictInitIterOrder(d);
  for (auto& [k, v] : ref) {
    const char* name;
    int value;
    vsy_IntDictNextIter(d, &name, &value);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(k, name);
    EXPECT_EQ(v, value);
  }
  const char* name;
  // Set to 9 so that the 0 at the end of the walk is seen to be written.
  int value = 9;
  vsy_IntDictNextIter(d, &name, &value);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(value, 0);

  vsy_IntDictClear(d);
  vsy_IntDictInsert(d, "AB", 4);
  std::string out;
  {
    kittest::PrintCapture capture;
    vsy_IntDictPrint(d);
    out = capture.Text();
  }
  int hw;
  // Clear kept the grown table, so one entry still shows a mark of 1163, half of 2327, and "AB"
  // must be printed at its slot for 2327 slots, not 257.
  vsy_IntDictHighWater(d, &hw);
  EXPECT_NE(out.find("\n IntDict Object:\n numelt    = 1\n"), std::string::npos);
  // 700 names grew it three times: 257, 559, 1163, 2327 slots.
  EXPECT_EQ(hw, 1163);
  int slot = vsy_dict::hashName("AB", 2327, false);
  EXPECT_NE(out.find("i= " + std::to_string(slot) + ", name= AB, v= 4\n"), std::string::npos);
  vsy_IntDictEnd(d);
}

}  // namespace
