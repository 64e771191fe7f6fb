// Id tables: lists with ranges, equivalence classes, whole-table
// operations, and the lookups and ordering that need the ids sorted.
#include "vis/vis_IdTran.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "MemHooksSupport.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran_p.h"
#include "vis/vis_UProp.h"

namespace vis_idtran_test {

using kittest::ErrorRecorder;
using kittest::Report;
using Ints = std::vector<int>;

struct Table {
  vis_IdTran* p = vis_IdTranBegin();
  Table() = default;
  explicit Table(const Ints& ids)
  {
    for (int id : ids) vis_IdTranAddId(p, id);
  }
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  ~Table() { vis_IdTranEnd(p); }
  operator vis_IdTran*() const { return p; }
  Ints Ids() const
  {
    int n = 0;
    vis_IdTranInq(p, &n);
    Ints out;
    for (int i = 1; i <= n; ++i) {
      int id = 0;
      vis_IdTranGetId(p, i, &id);
      out.push_back(id);
    }
    return out;
  }
  Ints Ents() const
  {
    int n = 0;
    vis_IdTranInq(p, &n);
    Ints out;
    for (int i = 1; i <= n; ++i) {
      int no = 0;
      vis_IdTranGetEnt(p, i, &no);
      out.push_back(no);
    }
    return out;
  }
  int Type() const
  {
    int t = -1;
    vis_IdTranType(p, &t);
    return t;
  }
  std::string Listing() const
  {
    return kittest::printed([](void* q) { vis_IdTranPrint(static_cast<vis_IdTran*>(q)); }, p);
  }
};

TEST(vis_IdTran, ThruByLists)
{
  struct Case {
    Ints list;
    Ints appended;
    bool improper;
  } cases[] = {
      {{1, -1, 5, 10, -1, 20, -2, 5, 30}, {1, 2, 3, 4, 5, 10, 15, 20, 30}, false},
      {{1, -2, 5}, {}, true},
      {{7}, {7}, false},
      {{3, -1, 3}, {3}, false},
      {{4, -1, 2}, {}, true},          // end below start
      {{4, -1}, {}, true},             // missing end
      {{2, 0, 9}, {}, true},           // a non-positive value after an id
      {{2, 5, -1, 6, -2}, {2}, true},  // a step missing: the items before stay
      {{2, -1, 9, -2, 0}, {}, true},   // a step of 0
      {{INT_MAX - 2, -1, INT_MAX}, {INT_MAX - 2, INT_MAX - 1, INT_MAX}, false},
      {{INT_MAX - 4, -1, INT_MAX, -2, 3}, {INT_MAX - 4, INT_MAX - 1}, false},
  };
  for (const Case& c : cases) {
    Table t;
    ErrorRecorder rec;
    vis_IdTranAddThruByIds(t, int(c.list.size()), c.list.data());
    EXPECT_EQ(t.Ids(), c.appended);
    if (c.improper)
      EXPECT_EQ(rec.Last(), (Report{"vis_IdTranAddThruByIds", SYS_ERROR_VALUE, "Improper ThruBy"}));
    else
      EXPECT_EQ(rec.Count(), 0u);
    EXPECT_EQ(vis_IdTranError(t), 0);  // not stored
  }
}

TEST(vis_IdTran, EquivalenceClasses)
{
  Table t;
  vis_IdTranDef(t, 5);
  vis_IdTranEquId(t, 4, 2);
  vis_IdTranEquId(t, 5, 4);
  vis_IdTranEquId(t, 3, 1);
  vis_IdTranEquId(t, 3, 3);
  vis_IdTranEquRoot(t);
  int count = 0;
  vis_IdTranEquClass(t, &count);
  EXPECT_EQ(t.Ids(), (Ints{1, 2, 1, 2, 2}));
  EXPECT_EQ(count, 2);

  // Joining through chains: 8 classes merged pairwise into one, checked
  // against a plain union-find.
  std::mt19937 rng(3);
  const int n = 200;
  Table u;
  vis_IdTranDef(u, n);
  std::vector<int> parent(n + 1);
  for (int i = 0; i <= n; ++i) parent[i] = i;
  auto find = [&](int i) {
    while (parent[i] != i) i = parent[i];
    return i;
  };
  for (int k = 0; k < 150; ++k) {
    int i = 1 + int(rng() % n), j = 1 + int(rng() % n);
    vis_IdTranEquId(u, i, j);
    int a = find(i), b = find(j);
    parent[a < b ? b : a] = a < b ? a : b;
  }
  vis_IdTranEquRoot(u);
  vis_IdTranEquClass(u, &count);
  std::map<int, int> number;  // root -> class
  Ints expect;
  for (int i = 1; i <= n; ++i) {
    int r = find(i);
    if (!number.count(r)) number[r] = int(number.size()) + 1;
    expect.push_back(number[r]);
  }
  EXPECT_EQ(u.Ids(), expect);
  EXPECT_EQ(count, int(number.size()));

  // Links that point upwards (not a class partition) are mended as the
  // walk goes, and the walk ends.
  Table bad;
  vis_IdTranDef(bad, 3);
  vis_IdTranSetId(bad, 2, 3);
  vis_IdTranSetId(bad, 3, 2);
  vis_IdTranEquId(bad, 2, 1);
  EXPECT_EQ(bad.Ids(), (Ints{0, 1, 1}));
}

TEST(vis_IdTran, CheckSumCopiesAndComparisons)
{
  int sum = -1;
  Table a({600000, 500000});
  vis_IdTranCheckSum(a, &sum);
  EXPECT_EQ(sum, 100000);
  Table exact({400000, 600000});
  vis_IdTranCheckSum(exact, &sum);
  EXPECT_EQ(sum, 1000000);  // only sums above the bound are reduced
  // Ids near the 32-bit limit wrap as 32-bit sums do, without overflow:
  // 483647 after the first id, 483647 + INT_MAX wraps negative and stays.
  Table big({INT_MAX, INT_MAX, 5});
  vis_IdTranCheckSum(big, &sum);
  EXPECT_EQ(sum, -2146999997);
  // Entity numbers count.
  Table faces({3, 4});
  vis_IdTranSetEntType(faces, 4, 3);
  vis_IdTranSetEnt(faces, 1, 2);
  vis_IdTranSetEnt(faces, 2, 6);
  vis_IdTranCheckSum(faces, &sum);
  EXPECT_EQ(sum, 15);

  // Append carries entity numbers; Equal compares them for child entities.
  Table joined({9});
  vis_IdTranSetEntType(joined, 4, 3);
  vis_IdTranSetEnt(joined, 1, 1);
  vis_IdTranAppend(joined, faces);
  EXPECT_EQ(joined.Ids(), (Ints{9, 3, 4}));
  EXPECT_EQ(joined.Ents(), (Ints{1, 2, 6}));
  Table copy;
  vis_IdTranCopy(copy, faces);
  int flag = -1;
  vis_IdTranEqual(copy, faces, &flag);
  EXPECT_EQ(flag, 1);
  vis_IdTranSetEnt(copy, 2, 5);
  vis_IdTranEqual(copy, faces, &flag);
  EXPECT_EQ(flag, 0);
  Table nodes({3, 4});
  vis_IdTranEqual(nodes, faces, &flag);
  EXPECT_EQ(flag, 0);  // entity types differ
  Table nodes2;
  vis_IdTranSetAllId(nodes2, 0);
  vis_IdTranSetId(nodes2, 1, 3);
  vis_IdTranSetId(nodes2, 2, 4);
  vis_IdTranSetName(nodes2, "other");
  vis_IdTranEqual(nodes, nodes2, &flag);
  EXPECT_EQ(flag, 1);  // names and storage do not matter

  // The component qualifier and the user values ride along with the
  // table; ending the table leaves the user values to EndUProp.
  int comp = -1;
  vis_IdTranGetComp(nodes, &comp);
  EXPECT_EQ(comp, 0);
  vis_IdTranSetComp(nodes, 12);
  vis_IdTranGetComp(nodes, &comp);
  EXPECT_EQ(comp, 12);
  vis_UProp* up = vis_UPropBegin();
  vis_UProp* got = nullptr;
  vis_IdTranGetUProp(nodes, &got);
  EXPECT_EQ(got, nullptr);
  vis_IdTranSetUProp(nodes, up);
  vis_IdTranGetUProp(nodes, &got);
  EXPECT_EQ(got, up);
  vis_IdTranEndUProp(nodes);  // the sanitizers see a double free or a leak
  vis_IdTranGetUProp(nodes, &got);
  EXPECT_EQ(got, nullptr);
  vis_IdTranEndUProp(nodes);
}

TEST(vis_IdTran, GroupsBecomeMemberLists)
{
  vis_Group* g = vis_GroupBegin();
  vis_GroupDef(g, 10, 4, 3);
  vis_GroupSetEntFlag(g, 7, 2, 1);
  vis_GroupSetEntFlag(g, 7, 5, 1);
  vis_GroupSetEntFlag(g, 3, 1, 1);
  vis_GroupSetName(g, "SKIN");
  vis_GroupSetGroupId(g, 44);
  vis_GroupSetType(g, 6);
  vis_GroupSetSpec(g, 2);
  Table t({99});
  vis_IdTranGroup(t, g);
  EXPECT_EQ(t.Ids(), (Ints{3, 7, 7}));
  EXPECT_EQ(t.Ents(), (Ints{1, 2, 5}));
  int parent = 0, child = 0, label = 0, type = 0, spec = 0;
  vis_IdTranGetEntType(t, &parent, &child);
  vis_IdTranGetLabel(t, &label);
  vis_IdTranGetType(t, &type);
  vis_IdTranGetSpec(t, &spec);
  char name[81];
  vis_IdTranGetName(t, name);
  EXPECT_EQ((Ints{parent, child, label, type, spec}), (Ints{4, 3, 44, 6, 2}));
  EXPECT_STREQ(name, "SKIN");

  // A plain node group lists its members; an unnamed group keeps the name.
  vis_GroupDef(g, 6, 1, 0);
  vis_GroupSetIndex(g, 2, 1);
  vis_GroupSetIndex(g, 6, 1);
  vis_GroupSetName(g, "");
  vis_IdTranGroup(t, g);
  EXPECT_EQ(t.Ids(), (Ints{2, 6}));
  vis_IdTranGetEntType(t, &parent, &child);
  EXPECT_EQ((Ints{parent, child}), (Ints{1, 0}));
  vis_IdTranGetName(t, name);
  EXPECT_STREQ(name, "SKIN");

  // Children beyond the first flag word, up to the largest section-point number, are
  // listed in order in one walk (testing every number below the highest never ended).
  vis_GroupDef(g, 4, 4, 3);
  vis_GroupSetEntFlag(g, 2, (1 << 24) - 1, 1);
  vis_GroupSetEntFlag(g, 2, 40, 1);
  vis_GroupSetEntFlag(g, 4, 33, 1);
  vis_IdTranGroup(t, g);
  EXPECT_EQ(t.Ids(), (Ints{2, 2, 4}));
  EXPECT_EQ(t.Ents(), (Ints{40, (1 << 24) - 1, 33}));
  vis_GroupEnd(g);
}

TEST(vis_IdTran, PointerToIdsBuildsTheArray)
{
  Table t({101, 102, 103});
  int n = 0;
  int* ids = nullptr;
  vis_IdTranPtrIds(t, &n, &ids);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(Ints(ids, ids + n), (Ints{101, 102, 103}));
  EXPECT_EQ(t.Type(), 1);  // classified back: the array goes again
  // Entries past the last id set read 0: the array is unordered.
  Table partial;
  vis_IdTranDef(partial, 4);
  vis_IdTranAddId(partial, 7);
  vis_IdTranAddId(partial, 8);
  vis_IdTranPtrIds(partial, &n, &ids);
  EXPECT_EQ(Ints(ids, ids + n), (Ints{7, 8, 0, 0}));
  EXPECT_NE(partial.Listing().find(" sorttype = 3\n"), std::string::npos);
  Table all;
  vis_IdTranDef(all, 4);
  vis_IdTranSetAllId(all, -1);
  vis_IdTranPtrIds(all, &n, &ids);
  EXPECT_EQ(Ints(ids, ids + n), (Ints{-1, -1, -1, -1}));
}

// Entity numbers may be created while the ids need no array; the count can
// then grow past their capacity, and the id array made later must still
// hold every entry.
TEST(vis_IdTran, IdArrayCoversEntriesPastTheEntityCapacity)
{
  Table range({5});
  vis_IdTranSetEnt(range, 1, 2);
  vis_IdTranAddId(range, 6);
  vis_IdTranAddId(range, 7);  // still arithmetic: three entries, capacity 1
  int n = 0;
  int* ids = nullptr;
  vis_IdTranPtrIds(range, &n, &ids);
  EXPECT_EQ(Ints(ids, ids + n), (Ints{5, 6, 7}));
  EXPECT_EQ(range.Ents(), (Ints{2, 0, 0}));

  Table same;
  vis_IdTranDef(same, 1);
  vis_IdTranSetAllId(same, 4);
  vis_IdTranSetEnt(same, 1, 3);
  vis_IdTranSetId(same, 3, 4);  // the same id: no array, the count grows
  vis_IdTranSetId(same, 1, 9);  // now an array of three, within capacity 1
  EXPECT_EQ(same.Ids(), (Ints{9, 4, 4}));
  EXPECT_EQ(same.Ents(), (Ints{0, 0, 0}));
}

// Counts, storage modes and the lookups through the sorted ids.
TEST(vis_IdTran, LookupsThroughTheSortedIds)
{
  struct Case {
    Ints ids;
    int type;
    Ints counts;  // types 0, 1, 2
    int id;
    Ints all;  // indices holding id, sorted
  } cases[] = {
      {{5, 3, 5}, 3, {3, 3, 2}, 5, {1, 3}},       {{7, 8, 9}, 1, {3, 3, 3}, 8, {2}},
      {{4, 4, 4}, 0, {3, 3, 1}, 4, {1, 2, 3}},    {{2, 4, 4, 9}, 2, {4, 4, 3}, 4, {2, 3}},
      {{0, 0, 6, 6, 8}, 2, {5, 3, 2}, 6, {3, 4}}, {{9, 0, 9, 0, 2}, 3, {5, 3, 2}, 9, {1, 3}},
      {{9, 0, 9, 0, 2}, 3, {5, 3, 2}, 4, {}},
  };
  for (const Case& c : cases) {
    Table t(c.ids);
    EXPECT_EQ(t.Type(), c.type);
    for (int type = 0; type <= 2; ++type) {
      int n = -1;
      vis_IdTranCount(t, type, &n);
      EXPECT_EQ(n, c.counts[size_t(type)]) << type;
    }
    int n = -1;
    vis_IdTranNumIndex(t, c.id, &n);
    EXPECT_EQ(n, int(c.all.size()));
    Ints all(c.ids.size(), 0);
    vis_IdTranAllIndex(t, c.id, &n, all.data());
    all.resize(size_t(n));
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, c.all);
  }
  // The list starts where the bisection hits and walks down, then up.
  Table t({5, 3, 5});
  Ints all(3);
  int n = 0;
  vis_IdTranAllIndex(t, 5, &n, all.data());
  EXPECT_TRUE((Ints(all.begin(), all.begin() + n) == Ints{1, 3}) ||
              (Ints(all.begin(), all.begin() + n) == Ints{3, 1}));
  // A mode-0 table without ids counts nothing; an all-equal one everything.
  Table empty;
  vis_IdTranDef(empty, 4);
  vis_IdTranCount(empty, 1, &n);
  EXPECT_EQ(n, 0);
  ErrorRecorder rec;
  n = 77;
  vis_IdTranCount(t, 5, &n);
  EXPECT_EQ(rec.Last(), (Report{"vis_IdTranCount", SYS_ERROR_ENUM, "type= 5"}));
  EXPECT_EQ(n, 77);
  EXPECT_EQ(vis_IdTranError(t), SYS_ERROR_ENUM);
}

TEST(vis_IdTran, OrderingAndUniqueIds)
{
  {
    Table t({5, 3, 5});
    vis_IdTranOrder(t);
    EXPECT_EQ(t.Ids(), (Ints{3, 5}));
    EXPECT_EQ(t.Type(), 2);
  }
  {
    Table t({5, 3, 5});
    vis_IdTranSetEnt(t, 1, 4);
    vis_IdTranSetEnt(t, 2, 1);
    vis_IdTranSetEnt(t, 3, 2);
    vis_IdTranOrder(t);
    EXPECT_EQ(t.Ids(), (Ints{3, 5, 5}));
    EXPECT_EQ(t.Ents(), (Ints{1, 2, 4}));
  }
  {
    // Never decreasing: repeats go, the first of each run stays.
    Table t({0, 0, 2, 2, 2, 7});
    vis_IdTranOrder(t);
    EXPECT_EQ(t.Ids(), (Ints{0, 2, 7}));
  }
  {
    // Reordering drops a paged index built before: lookups see the new
    // positions.
    Table t({30, 10, 20, 10});
    int index = 0;
    vis_IdTranIndex(t, 30, &index);
    EXPECT_EQ(index, 1);
    vis_IdTranOrder(t);
    vis_IdTranIndex(t, 30, &index);
    EXPECT_EQ(index, 3);
  }
  {
    Table src({9, 4, 4, 0, 7}), dst({1, 1, 1, 1, 1, 1});
    vis_IdTranUnique(dst, src);
    EXPECT_EQ(dst.Ids(), (Ints{4, 7, 9, 1, 1, 1}));  // entries after stay
    Table range({11, 12, 13}), out;
    vis_IdTranUnique(out, range);
    EXPECT_EQ(out.Ids(), (Ints{11, 12, 13}));
    Table same;
    vis_IdTranDef(same, 3);
    vis_IdTranSetAllId(same, 6);
    vis_IdTranUnique(out, same);
    EXPECT_EQ(out.Ids(), (Ints{6, 12, 13}));
    vis_IdTranUnique(src, src);  // onto itself reads before it writes
    EXPECT_EQ(src.Ids(), (Ints{4, 7, 9, 0, 7}));
  }
  {
    Table keys({30, 10, 20}), values({3, 1});
    vis_IdTranSortPair(keys, values);
    EXPECT_EQ(keys.Ids(), (Ints{10, 20, 30}));
    EXPECT_EQ(values.Ids(), (Ints{1, 0, 3}));  // extended to the first's count
  }
}

// Long consecutive tables stay arithmetic: no array, no pages.
TEST(vis_IdTran, MillionConsecutiveIdsKeepNoArray)
{
  Table t;
  const int n = 1000000;
  for (int i = 1; i <= n; ++i) vis_IdTranAddId(t, 500 + i);
  int index = 0, count = 0;
  vis_IdTranIndex(t, 500 + 777777, &index);
  EXPECT_EQ(index, 777777);
  vis_IdTranCount(t, 2, &count);
  EXPECT_EQ(count, n);
  EXPECT_EQ(t.Type(), 1);
  const std::string head = t.Listing().substr(0, 400);
  EXPECT_NE(head.find(" maxent   = 0\n"), std::string::npos);
  EXPECT_NE(head.find(" ids      = (nil)\n"), std::string::npos);
  EXPECT_NE(head.find(" sortids  = (nil)\n"), std::string::npos);
}

// A run of consecutive ids leaves the table as the same ids set one by one: the same
// listing (every count, mode and array) and the same lookups, whether the table took the
// run in one step (empty, from index 1) or not.
TEST(vis_IdTran, IdRunsEqualTheirIdsSetOneByOne)
{
  struct Case {
    const char* label;
    Ints before;  // ids appended first
    int index, count, first;
  };
  const Case cases[] = {
      {"empty table from index 1", {}, 1, 5000, 7},
      {"empty table from a later index", {}, 4, 5, 10},
      {"after ids counting up to the run", {5, 6}, 3, 4, 7},
      {"after unrelated ids", {9, 2}, 3, 4, 1},
      {"one id", {}, 1, 1, 3},
      {"no id", {4}, 2, 0, 9},
  };
  // The listing without the arrays' addresses.
  const auto state = [](const Table& t) {
    return std::regex_replace(t.Listing(), std::regex("0x[0-9a-f]+"), "address");
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Table run(c.before), one(c.before);
    vis_idtran::SetIdRun(run, c.index, c.count, c.first);
    for (int k = 0; k < c.count; ++k) vis_IdTranSetId(one, c.index + k, c.first + k);
    EXPECT_EQ(state(run), state(one));
    EXPECT_EQ(run.Ids(), one.Ids());
    EXPECT_EQ(run.Type(), one.Type());
    int a = 0, b = 0;
    vis_IdTranCheckSum(run, &a);
    vis_IdTranCheckSum(one, &b);
    EXPECT_EQ(a, b);
    const int last = c.first + std::max(c.count, 1) - 1;
    vis_IdTranIndex(run, last, &a);
    vis_IdTranIndex(one, last, &b);
    EXPECT_EQ(a, b);
    // An id set after the run lands as it does after the single calls.
    vis_IdTranSetId(run, c.index + c.count + 2, 1);
    vis_IdTranSetId(one, c.index + c.count + 2, 1);
    EXPECT_EQ(state(run), state(one));
  }
}

// AddId keeps a shortcut for plain appends. After every change of the
// table's state an append must land exactly as SetId at the highest index
// set plus one does: same listing, same lookups, new entries without entity
// numbers. The reference table takes that road itself. Each case starts
// from appends that took the shortcut, then changes the table.
// A growth that fails keeps the entries counted to those stored, so every
// counted entry reads back (read past the arrays' end before).
TEST(vis_IdTran, AFailedGrowthKeepsTheCountToTheStoredEntries)
{
  for (long failAt = 1; failAt <= 12; ++failAt) {
    ErrorRecorder quiet;
    vis_IdTran* t = vis_IdTranBegin();
    ASSERT_TRUE(t);
    {
      kittest::CountingHooks hooks(failAt);
      // Falling ids force the id array; the later ones grow it.
      for (int i = 1; i <= 300; ++i) vis_IdTranSetId(t, i, 5000 - 3 * i);
    }
    int n = 0;
    vis_IdTranInq(t, &n);
    for (int i = 1; i <= n; ++i) {
      int id = -1;
      vis_IdTranGetId(t, i, &id);
      if (id != 0) EXPECT_EQ(id, 5000 - 3 * i) << failAt << " " << i;
    }
    vis_IdTranEnd(t);
  }
}

TEST(vis_IdTran, AppendsAfterEveryChangeEqualSetIdAtTheNextIndex)
{
  Table source({3, 1, 2});
  vis_IdTranSetEntType(source, 4, 3);
  vis_IdTranSetEnt(source, 2, 6);
  auto setentOf = [](const Table& t) {
    const std::string out = t.Listing();
    return std::stoi(out.substr(out.find(" setent   = ") + 12));
  };
  // The listing without the address lines.
  auto state = [](const Table& t) {
    std::string out = t.Listing();
    const size_t from = out.find(" ids      = "), to = out.find(" name     = ");
    return out.erase(from, to - from);
  };
  std::mt19937 rng(126);
  auto randomIds = [&rng](int n) {
    Ints out;
    for (int k = 0; k < n; ++k) out.push_back(static_cast<int>(rng() % 100000));
    return out;
  };
  using Apply = void (*)(vis_IdTran*, vis_IdTran * source);
  struct Change {
    const char* what;
    int count;    // defined first
    Ints prefix;  // appended before the change
    Apply apply;
    int appended;  // after it
  } changes[] = {
      // Past the first capacities.
      {"none", 0, randomIds(2500), [](vis_IdTran*, vis_IdTran*) {}, 3000},
      {"paged index", 0, randomIds(30),
       [](vis_IdTran* p, vis_IdTran*) {
         int index = 0;
         vis_IdTranIndex(p, 5, &index);
       },
       40},
      {"index dropped by order", 0, randomIds(30),
       [](vis_IdTran* p, vis_IdTran*) {
         int index = 0;
         vis_IdTranIndex(p, 5, &index);
         vis_IdTranOrder(p);
       },
       40},
      {"entity numbers", 0, randomIds(30),
       [](vis_IdTran* p, vis_IdTran*) { vis_IdTranSetEnt(p, 1, 4); }, 40},
      {"clear", 0, randomIds(30), [](vis_IdTran* p, vis_IdTran*) { vis_IdTranClear(p); }, 40},
      // The sort state of a table defined longer than its ids: the arrays
      // already have the count's length.
      {"sorted ids", 40, randomIds(10),
       [](vis_IdTran* p, vis_IdTran*) {
         int count = 0;
         vis_IdTranNumIndex(p, 7, &count);
       },
       20},
      {"distinct count", 40, randomIds(10),
       [](vis_IdTran* p, vis_IdTran*) {
         int count = 0;
         vis_IdTranCount(p, 2, &count);
       },
       20},
      // Stored ids that count up by one again: the array goes.
      {"classified back to a range",
       0,
       {1, 9, 3},
       [](vis_IdTran* p, vis_IdTran*) {
         vis_IdTranSetId(p, 2, 2);
         int index = 0;
         vis_IdTranIndex(p, 3, &index);
       },
       40},
      {"larger count", 0, randomIds(30), [](vis_IdTran* p, vis_IdTran*) { vis_IdTranDef(p, 40); },
       40},
      {"far store", 0, randomIds(30),
       [](vis_IdTran* p, vis_IdTran*) { vis_IdTranSetId(p, 5000, 9); }, 40},
      {"all one id", 0, randomIds(30), [](vis_IdTran* p, vis_IdTran*) { vis_IdTranSetAllId(p, 8); },
       40},
      {"array of a range",
       0,
       {10, 11, 12, 13},
       [](vis_IdTran* p, vis_IdTran*) {
         int n = 0;
         int* ids = nullptr;
         vis_IdTranPtrIds(p, &n, &ids);
       },
       40},
      {"copy", 0, randomIds(30), [](vis_IdTran* p, vis_IdTran* s) { vis_IdTranCopy(p, s); }, 40},
      {"unique", 0, randomIds(30), [](vis_IdTran* p, vis_IdTran* s) { vis_IdTranUnique(p, s); },
       40},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    Table fast, slow;
    vis_IdTranDef(fast, c.count);
    vis_IdTranDef(slow, c.count);
    // SetId at an index above the highest one set makes it the highest.
    auto append = [&](const Ints& ids) {
      int next = setentOf(slow) + 1;
      for (int id : ids) {
        vis_IdTranAddId(fast, id);
        vis_IdTranSetId(slow, next++, id);
      }
    };
    append(c.prefix);
    c.apply(fast, source);
    c.apply(slow, source);
    ASSERT_EQ(state(fast), state(slow));
    Ints added = randomIds(c.appended);
    added.push_back(added.back());      // a repeat
    added.push_back(added.back() + 1);  // and the next id
    append(added);
    EXPECT_EQ(state(fast), state(slow));
    EXPECT_EQ(fast.Ents(), slow.Ents());
    // The lookups see the new ids: the paged index and the sort state are
    // kept up or rebuilt.
    for (int id : {added.front(), added.back(), 9}) {
      int a = -1, b = -1, na = -1, nb = -1;
      vis_IdTranIndex(fast, id, &a);
      vis_IdTranIndex(slow, id, &b);
      EXPECT_EQ(a, b) << id;
      vis_IdTranNumIndex(fast, id, &na);
      vis_IdTranNumIndex(slow, id, &nb);
      EXPECT_EQ(na, nb) << id;
      if (id != 9) EXPECT_GT(na, 0) << id;
    }
    EXPECT_EQ(vis_IdTranError(fast), 0);
    EXPECT_EQ(vis_IdTranError(slow), 0);
  }
}

}  // namespace vis_idtran_test

namespace vis_idtran_listing_test {

// The listing, less the four address lines, which differ from run to run.
TEST(vis_IdTran, Listing)
{
  vis_idtran_test::Table t({12, 7});
  vis_IdTranSetEntType(t, 4, 3);
  vis_IdTranSetEnt(t, 2, 5);
  vis_IdTranSetName(t, "FACES");
  vis_IdTranSetType(t, 3);
  std::string out = t.Listing();
  const size_t from = out.find(" ids      = "), to = out.find(" name     = ");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  out.erase(from, to - from);
  EXPECT_EQ(out,
            "\n IdTran Object:\n"
            " nument   = 2\n"
            " maxent   = 2\n"
            " setent   = 2\n"
            " isort    = 0\n"
            " sorttype = 2\n"
            " offset   = 12\n"
            " enttype  = 4\n"
            " subtype  = 3\n"
            " type     = 3\n"
            " spec     = 0\n"
            " name     = FACES\n"
            "index = 1,  id= 12, no= 0\n"
            "index = 2,  id= 7, no= 5\n");
  vis_idtran_test::Table plain({4});
  out = plain.Listing();
  EXPECT_NE(out.find(" name     = NULL\nindex = 1,  id= 4\n"), std::string::npos);
}

}  // namespace vis_idtran_listing_test
