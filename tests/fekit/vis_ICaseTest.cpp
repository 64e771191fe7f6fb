// Initial-condition case: tag merging per node and type, refused stores,
// the queries over all nodes, groups and the listing.
#include "vis/vis_ICase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "vis/vis_Group.h"
#include "vsy/vsy_Mem.h"

namespace vis_icase_test {

using kittest::ErrorRecorder;
using kittest::Report;

// Owns one case for the length of a scope: the member initializer begins it and the destructor
// ends it. Copying is deleted because two owners would end the same case twice. The conversion
// operator lets an instance be passed straight to the vis_ICase calls.
struct IC {
  vis_ICase* p = vis_ICaseBegin();
  IC() = default;
  IC(const IC&) = delete;
  IC& operator=(const IC&) = delete;
  ~IC() { vis_ICaseEnd(p); }
  operator vis_ICase*() const { return p; }
};

// Expected or actual content of one node for one type, where tags[i] belongs to values[i]. A
// default Held has two empty vectors and so stands for a node that holds nothing. Equality is
// exact, with no tolerance.
struct Held {
  std::vector<int> tags;
  std::vector<double> values;
  bool operator==(const Held& o) const { return tags == o.tags && values == o.values; }
};

// The capture has to exist before the print and be read before it leaves the scope.
std::string Listing(vis_ICase* p)
{
  kittest::PrintCapture capture;
  vis_ICasePrint(p);
  return capture.Text();
}

// Call this with type 1 or 2 only. A refused read leaves n untouched, and the initial -1 would
// then give the vectors an end before their beginning.
Held Read(vis_ICase* p, int index, int type)
{
  // Accepted tags run from 1 to 31 and merge when repeated, so 31 entries hold the fullest node.
  int n = -1, tags[31];
  double values[31];
  vis_ICaseSPVdv(p, index, type, &n, tags, values);
  return {std::vector<int>(tags, tags + n), std::vector<double>(values, values + n)};
}

// The count comes from tags alone, so values must be at least as long. Reports from here carry the
// name of the double precision store.
void Store(vis_ICase* p, int index, int type, std::vector<int> tags, std::vector<double> values)
{
  vis_ICaseSetSPVdv(p, index, type, int(tags.size()), tags.data(), values.data());
}

TEST(vis_ICase, StoresMergeTagsInAscendingOrder)
{
  IC c;
  // Each step adds to what node 7 holds for type 1.
  struct Step {
    std::vector<int> tags;
    std::vector<double> values;
    // The whole content after the step, not just the change, so the steps depend on their order.
    // In the last one tag 5 comes twice with values 1 and 2: it is held once, with the later value
    // 2.
    Held expect;
  } const steps[] = {
      {{3, 1}, {30, 10}, {{1, 3}, {10, 30}}},
      {{2}, {20}, {{1, 2, 3}, {10, 20, 30}}},
      {{3}, {33}, {{1, 2, 3}, {10, 20, 33}}},
      {{31, 5, 5}, {310, 1, 2}, {{1, 2, 3, 5, 31}, {10, 20, 33, 2, 310}}},
  };
  for (const auto& s : steps) {
    Store(c, 7, 1, s.tags, s.values);
    EXPECT_EQ(Read(c, 7, 1), s.expect);
  }
  EXPECT_EQ(vis_ICaseError(c), 0);
  // The other type and other nodes hold nothing.
  EXPECT_EQ(Read(c, 7, 2), Held{});
  EXPECT_EQ(Read(c, 8, 1), Held{});
  // Single precision goes through the same store.
  const int tags[2] = {4, 6};
  // Both values are exact in binary, so the comparison below needs no tolerance.
  const float values[2] = {0.5f, 1.5f};
  vis_ICaseSetSPV(c, 9, 2, 2, tags, values);
  int n = 0, t[31];
  float v[31];
  vis_ICaseSPV(c, 9, 2, &n, t, v);
  // Stops the test here on a wrong count, since t[1] and v[1] would be unset if fewer tags came
  // back.
  ASSERT_EQ(n, 2);
  EXPECT_EQ(t[1], 6);
  EXPECT_EQ(v[1], 1.5f);
}

TEST(vis_ICase, RefusedCallsReportAndStoreNothing)
{
  struct Case {
    const char* what;
    // The count is kept apart from the vector so that a row can pass 0 with a real array behind
    // it.
    int type, ntags;
    std::vector<int> tags;
    Report expect;
  } const cases[] = {
      {"type 0", 0, 1, {1}, {"vis_ICaseSetSPVdv", 2, "type= 0"}},
      {"type 3 before ntags", 3, 0, {1}, {"vis_ICaseSetSPVdv", 2, "type= 3"}},
      {"no tags", 1, 0, {1}, {"vis_ICaseSetSPVdv", 1, "ntags= 0"}},
      {"tag 32 after a good one", 1, 2, {2, 32}, {"vis_ICaseSetSPVdv", 2, "tag= 32"}},
      {"tag 0 first of two bad", 2, 2, {0, 40}, {"vis_ICaseSetSPVdv", 2, "tag= 0"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // A new case per row, so the checks for emptiness cannot be affected by an earlier row.
    IC c;
    ErrorRecorder spy;
    std::vector<double> values(k.tags.size(), 1.0);
    vis_ICaseSetSPVdv(c, 4, k.type, k.ntags, k.tags.data(), values.data());
    EXPECT_EQ(spy.Last(), k.expect);
    EXPECT_EQ(vis_ICaseError(c), k.expect.code);
    int flag = -1;
    vis_ICaseExist(c, &flag);
    // A refusal is all or nothing: in the row {2, 32} the valid tag 2 comes first and still must
    // not be stored.
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(Read(c, 4, 1), Held{});
    // The single-precision store checks under its own name.
    std::vector<float> fv(k.tags.size(), 1.0f);
    vis_ICaseSetSPV(c, 4, k.type, k.ntags, k.tags.data(), fv.data());
    EXPECT_EQ(spy.Last().name, "vis_ICaseSetSPV");
  }
  // A read of a type outside 1..2 is refused rather than indexing past the
  // two types.
  IC c;
  ErrorRecorder spy;
  // The 77 is a marker that shows whether a refused read writes to the count.
  int n = 77, tags[31];
  double values[31];
  vis_ICaseSPVdv(c, 1, 3, &n, tags, values);
  EXPECT_EQ(spy.Last(), (Report{"vis_ICaseSPVdv", 2, "type= 3"}));
  EXPECT_EQ(n, 77);
  float fv[31];
  vis_ICaseSPV(c, 1, 0, &n, tags, fv);
  EXPECT_EQ(spy.Last(), (Report{"vis_ICaseSPV", 2, "type= 0"}));
}

TEST(vis_ICase, AFailedGrowthKeepsTheNodeReadable)
{
  IC c;
  Store(c, 3, 1, {1}, {10});
  ErrorRecorder spy;
  vsy_MemSetFunc(nullptr, kittest::FailingRealloc, nullptr);
  Store(c, 3, 1, {2, 4}, {20, 40});  // needs a larger array
  Store(c, 3, 1, {1}, {11});         // same tags: no new array
  // The default allocator is put back before the checks, because the replacement is not tied to
  // this case and would also fail later growth elsewhere.
  vsy_MemSetFunc(nullptr, nullptr, nullptr);
  EXPECT_EQ(spy.Count(), 1u);
  EXPECT_EQ(spy.Last(), (Report{"vis_ICaseSetSPVdv", 4, ""}));
  // Tags 2 and 4 left no trace, while the second store replaced 10 by 11 in place.
  EXPECT_EQ(Read(c, 3, 1), (Held{{1}, {11}}));
  int n = -1, list[31];
  vis_ICaseSPVUseTag(c, 1, &n, list);
  // The list of used tags must not name the tags of the failed store either.
  EXPECT_EQ(n, 1);
}

TEST(vis_ICase, QueriesOverNodesAndClear)
{
  IC c;
  Store(c, 3, 1, {1, 4}, {1, 4});
  Store(c, 12, 1, {4, 6}, {4, 6});
  Store(c, 5, 2, {2}, {2});
  int v = -1, n = 0, list[31];
  // This gives the highest node number that holds the type, not a count: nodes 3 and 12 give 12,
  // whereas the count below gives 2.
  vis_ICaseSPVMax(c, 1, &v);
  EXPECT_EQ(v, 12);
  vis_ICaseSPVMax(c, 2, &v);
  EXPECT_EQ(v, 5);
  vis_ICaseSPVNum(c, 1, &v);
  EXPECT_EQ(v, 2);
  vis_ICaseSPVNum(c, 3, &v);  // counts nothing, reports nothing
  EXPECT_EQ(v, 0);
  vis_ICaseSPVUseTag(c, 1, &n, list);
  // The union over nodes 3 and 12, in which the shared tag 4 appears once.
  EXPECT_EQ(std::vector<int>(list, list + n), (std::vector<int>{1, 4, 6}));
  // Node 5 already holds type 2, so from here it has both types to list.
  Store(c, 5, 1, {9}, {9});
  vis_ICaseSPVType(c, 5, &n, list);
  EXPECT_EQ(std::vector<int>(list, list + n), (std::vector<int>{1, 2}));
  vis_ICaseSPVType(c, 99, &n, list);
  EXPECT_EQ(n, 0);
  {
    ErrorRecorder spy;
    v = -5;
    // Unlike the count above, this query refuses an unknown type and leaves the output at its
    // marker.
    vis_ICaseSPVMax(c, 3, &v);
    EXPECT_EQ(spy.Last(), (Report{"vis_ICaseSPVMax", 2, "Invalid type= 3"}));
    EXPECT_EQ(v, -5);
    vis_ICaseSPVUseTag(c, 0, &n, list);
    EXPECT_EQ(spy.Last(), (Report{"vis_ICaseSPVUseTag", 2, "Invalid type= 0"}));
  }
  vis_ICaseClear(c);
  vis_ICaseExist(c, &v);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(Read(c, 12, 1), Held{});
  vis_ICaseSPVNum(c, 1, &v);
  EXPECT_EQ(v, 0);
  // The case stays usable after a clear.
  Store(c, 2, 2, {3}, {1});
  vis_ICaseExist(c, &v);
  EXPECT_EQ(v, 1);
}

TEST(vis_ICase, NodeGroupFiltersBySource)
{
  IC c;
  Store(c, 2, 1, {1}, {1});
  Store(c, 4, 2, {1}, {1});
  Store(c, 6, 1, {1}, {1});
  vis_Group* source = vis_GroupBegin();
  vis_Group* out = vis_GroupBegin();
  vis_GroupDef(source, 10, 1, 0);
  vis_GroupDef(out, 10, 1, 0);
  vis_GroupSetIndex(source, 4, 1);
  vis_GroupSetIndex(source, 6, 1);
  // Nodes 2, 4 and 6 hold values and the source has 4 and 6, so two remain. Node 4 holds type 2
  // only, which shows that either type qualifies a node.
  vis_ICaseNodeGroup(c, source, out);
  int members = 0, flags = 0, value = 0;
  vis_GroupCount(out, &members, &flags);
  EXPECT_EQ(members, 2);
  vis_GroupGetIndex(out, 2, &value);
  EXPECT_EQ(value, 0);
  // A null source means no filter. The output still has 4 and 6 from the previous call, so only
  // node 2 is new and the count becomes 3.
  vis_ICaseNodeGroup(c, nullptr, out);
  vis_GroupCount(out, &members, &flags);
  EXPECT_EQ(members, 3);
  // An element group as the source is refused and adds nothing.
  vis_GroupClear(out);
  vis_GroupDef(source, 10, 4, 0);
  // Filling the source makes sure that the empty result comes from the refusal and not from a
  // source without members.
  vis_GroupAll(source);
  ErrorRecorder spy;
  vis_ICaseNodeGroup(c, source, out);
  EXPECT_EQ(spy.Last(), (Report{"vis_ICaseNodeGroup", 1, ""}));
  vis_GroupCount(out, &members, &flags);
  EXPECT_EQ(members, 0);
  vis_GroupEnd(source);
  vis_GroupEnd(out);
}

TEST(vis_ICase, IdNameAndListing)
{
  IC c;
  // Room for the 80 characters that a name is cut to, plus the terminator.
  char name[81];
  vis_ICaseGetName(c, name);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(Listing(c),
            "\n ICase Object:\n"
            " ierr        = 0\n"
            " maxspvindex[0] = 0\n"
            " maxspvindex[1] = 0\n"
            " icid        = 0\n"
            " name     = NULL\n");
  vis_ICaseSetId(c, 41);
  vis_ICaseSetName(c, std::string(100, 'n').c_str());
  vis_ICaseGetName(c, name);
  EXPECT_EQ(std::string(name), std::string(80, 'n'));
  vis_ICaseSetName(c, "IC-1");
  Store(c, 7, 1, {3, 1}, {30, 10});
  Store(c, 7, 2, {2}, {-0.5});
  Store(c, 2, 2, {6}, {1.25});
  int id = 0;
  vis_ICaseGetId(c, &id);
  EXPECT_EQ(id, 41);
  // Entries come out by node, then type, then tag, whatever the order of the stores: node 2 was
  // stored last but is listed first. Both maxima are 7 because node 7 holds both types.
  EXPECT_EQ(Listing(c),
            "\n ICase Object:\n"
            " ierr        = 0\n"
            " maxspvindex[0] = 7\n"
            " maxspvindex[1] = 7\n"
            " icid        = 41\n"
            " name     = IC-1\n"
            "index,type 2 2\n"
            " tag= 6, dofdot 1.250000\n"
            "index,type 7 1\n"
            " tag= 1, dof 10.000000\n"
            " tag= 3, dof 30.000000\n"
            "index,type 7 2\n"
            " tag= 2, dofdot -0.500000\n");
}

}  // namespace vis_icase_test
