// Multipoint-constraint case: equations and connections, record reuse,
// the right-hand-side counter, deletion, appending and the listing.
#include "vis/vis_MCase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "KitTestSupport.h"

namespace vis_mcase_test {

using kittest::ErrorRecorder;
using kittest::Report;

// Tests a constraint case through its public calls, storing equations and connections under
// 1-based indices and reading them back. MC owns one case object for the length of a test, while
// Eq with Set and Get turns the parallel term arrays into values that compare as a whole. Inq
// returns the three counters that most checks rest on: highest index, largest term count and
// number of nonzero right-hand sides stored. They record what has been stored, so replacing or
// deleting an entry does not lower them; only clearing does.
struct MC {
  vis_MCase* p = vis_MCaseBegin();
  MC() = default;
  // A copy would hold the same pointer, and both destructors would end the one object.
  MC(const MC&) = delete;
  MC& operator=(const MC&) = delete;
  ~MC() { vis_MCaseEnd(p); }
  // Lets a test pass the holder straight to the C-style calls.
  operator vis_MCase*() const { return p; }
};

struct Eq {
  std::vector<int> nodes, tags;
  std::vector<double> coefs;
  double rhs;
  // Exact comparison, since values must come back unchanged. An equation whose rhs is NaN equals
  // nothing, not even itself.
  bool operator==(const Eq& o) const
  {
    return nodes == o.nodes && tags == o.tags && coefs == o.coefs && rhs == o.rhs;
  }
};

// The term count comes from nodes alone, so tags and coefs must be at least as long.
void Set(vis_MCase* p, int index, const Eq& e)
{
  vis_MCaseSetMPCdv(p, index, int(e.nodes.size()), e.nodes.data(), e.tags.data(), e.coefs.data(),
                    e.rhs);
}

Eq Get(vis_MCase* p, int index)
{
  // Room for eight terms; a test that stores longer equations must enlarge these arrays. The -1
  // presets reveal outputs that were not written.
  int n = -1, nodes[8], tags[8];
  double coefs[8], rhs = -1;
  vis_MCaseMPCdv(p, index, &n, nodes, tags, coefs, &rhs);
  // An empty index becomes an Eq without terms and with rhs 0, so it can be compared like any
  // other.
  if (n <= 0) return {{}, {}, {}, 0};
  return {{nodes, nodes + n}, {tags, tags + n}, {coefs, coefs + n}, rhs};
}

std::vector<int> Inq(vis_MCase* p)
{
  int a = -1, b = -1, c = -1;
  vis_MCaseInq(p, &a, &b, &c);
  return {a, b, c};
}

int Num(vis_MCase* p, int index)
{
  int n = -1;
  vis_MCaseNum(p, index, &n);
  return n;
}

std::string Listing(vis_MCase* p)
{
  // The capture has to exist before the print call and be read while it is still alive.
  kittest::PrintCapture capture;
  vis_MCasePrint(p);
  return capture.Text();
}

TEST(vis_MCase, EquationsCountersAndReuse)
{
  MC c;
  const Eq tie{{10, 20}, {1, 1}, {1.0, -1.0}, 0.0};
  Set(c, 3, tie);
  EXPECT_EQ(Inq(c), (std::vector<int>{3, 2, 0}));
  EXPECT_EQ(Get(c, 3), tie);
  int type = -1;
  vis_MCaseType(c, 1, &type);
  EXPECT_EQ(type, 0);
  // Index 2 lies below the highest index but was never set: gaps read as empty.
  EXPECT_EQ(Num(c, 2), 0);
  // The right-hand-side counter counts stores, not equations.
  Eq shifted = tie;
  shifted.rhs = 0.5;
  Set(c, 3, shifted);
  // Storing the same nonzero rhs again still counts, whereas SetRHSdv below counts only a change
  // from zero.
  Set(c, 3, shifted);
  EXPECT_EQ(Inq(c)[2], 2);
  vis_MCaseSetRHSdv(c, 3, 0.7);  // nonzero already: no count
  EXPECT_EQ(Inq(c)[2], 2);
  Set(c, 5, tie);
  vis_MCaseSetRHS(c, 5, 0.25f);  // zero to nonzero: counts
  EXPECT_EQ(Inq(c), (std::vector<int>{5, 2, 3}));
  // 0.25 is exact in single precision, so it can be compared without a tolerance after widening to
  // double.
  EXPECT_EQ(Get(c, 5).rhs, 0.25);
  Set(c, 6, {{1}, {2}, {1.0}, std::nan("")});  // NaN is not zero
  EXPECT_EQ(Inq(c)[2], 4);
  // Fewer terms reuse the record, more terms make a new one.
  Set(c, 3, {{7}, {3}, {2.0}, 0.0});
  EXPECT_EQ(Num(c, 3), 1);
  // The equation shrank to one term, but the largest term count stays at 2.
  EXPECT_EQ(Inq(c)[1], 2);
  const Eq three{{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, 0.0};
  Set(c, 3, three);
  EXPECT_EQ(Get(c, 3), three);
  EXPECT_EQ(Inq(c)[1], 3);
  // Single precision reads and writes through the same records.
  const int nodes[2] = {4, 5}, tags[2] = {6, 6};
  const float coefs[2] = {0.5f, -0.5f};
  vis_MCaseSetMPC(c, 8, 2, nodes, tags, coefs, 1.5f);
  int n = 0, on[2], ot[2];
  float oc[2], orhs = 0;
  vis_MCaseMPC(c, 8, &n, on, ot, oc, &orhs);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(oc[1], -0.5f);
  EXPECT_EQ(orhs, 1.5f);
  // Deletion empties the index; the counters stay.
  vis_MCaseDel(c, 3);
  EXPECT_EQ(Num(c, 3), 0);
  // Index 8 remains the highest ever used, even after index 3 is emptied.
  EXPECT_EQ(Inq(c)[0], 8);
  vis_MCaseClear(c);
  EXPECT_EQ(Inq(c), (std::vector<int>{0, 0, 0}));
  int flag = 1;
  vis_MCaseExist(c, &flag);
  EXPECT_EQ(flag, 0);
}

TEST(vis_MCase, ConnectionsReplaceAndAreReplaced)
{
  MC c;
  // A connection joins two nodes. Its type shares one number range with the other entries: 0 is an
  // empty index, 1 an equation, and 2 to 5 are connections.
  const int pin[2] = {11, 12};
  vis_MCaseSetCon(c, 4, 3, pin);
  int type = 0, n = 0, nodes[4] = {0};
  vis_MCaseCon(c, 4, &type, &n, nodes);
  EXPECT_EQ(type, 3);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(nodes[1], 12);
  // Read as an equation, a connection shows its nodes and no terms.
  EXPECT_EQ(Get(c, 4), (Eq{{11, 12}, {0, 0}, {0, 0}, 0}));
  Set(c, 4, {{1, 2}, {1, 1}, {1, 1}, 0});
  vis_MCaseType(c, 4, &type);
  EXPECT_EQ(type, 1);
  vis_MCaseSetCon(c, 4, 5, pin);
  vis_MCaseCon(c, 4, &type, &n, nodes);
  EXPECT_EQ(type, 5);
  // Reading an unused index writes zeros over the type and count left from the call before.
  vis_MCaseCon(c, 9, &type, &n, nodes);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(n, 0);
}

TEST(vis_MCase, RefusedCalls)
{
  // Static storage lets the lambdas below use these arrays without a capture, and only lambdas
  // without captures convert to the plain function pointer in Case.
  static constexpr int nodes[2] = {1, 2}, good[2] = {1, 2};
  static constexpr double coefs[2] = {1, 1};
  struct Case {
    const char* what;
    void (*call)(vis_MCase*);
    Report expect;
  } const cases[] = {
      {"index 0",
       [](vis_MCase* p) { vis_MCaseSetMPCdv(p, 0, 0, nodes, good, coefs, 0); },
       {"vis_MCaseSetMPCdv", 1, "index= 0"}},
      {"no terms",
       [](vis_MCase* p) { vis_MCaseSetMPCdv(p, 1, 0, nodes, good, coefs, 0); },
       {"vis_MCaseSetMPCdv", 1, "nterms= 0"}},
      {"tag 32 after a good one",
       [](vis_MCase* p) {
         const int tags[2] = {1, 32};
         vis_MCaseSetMPCdv(p, 1, 2, nodes, tags, coefs, 1);
       },
       {"vis_MCaseSetMPCdv", 2, "tag= 32"}},
      {"tag 0, float",
       [](vis_MCase* p) {
         const int tags[2] = {0, 1};
         const float f[2] = {1, 1};
         vis_MCaseSetMPC(p, 1, 2, nodes, tags, f, 1);
       },
       {"vis_MCaseSetMPC", 2, "tag= 0"}},
      {"connection type 1",
       [](vis_MCase* p) { vis_MCaseSetCon(p, 2, 1, nodes); },
       {"vis_MCaseSetCon", 2, "index= 2, type= 1"}},
      {"connection type 6",
       [](vis_MCase* p) { vis_MCaseSetCon(p, 2, 6, nodes); },
       {"vis_MCaseSetCon", 2, "index= 2, type= 6"}},
      {"connection index first",
       [](vis_MCase* p) { vis_MCaseSetCon(p, -1, 9, nodes); },
       {"vis_MCaseSetCon", 1, "index= -1"}},
      {"rhs of nothing",
       [](vis_MCase* p) { vis_MCaseSetRHS(p, 7, 1.0f); },
       {"vis_MCaseSetRHS", 1, "index= 7"}},
      {"rhs index 0",
       [](vis_MCase* p) { vis_MCaseSetRHSdv(p, 0, 1.0); },
       {"vis_MCaseSetRHSdv", 1, "index= 0"}},
      {"add to itself",
       [](vis_MCase* p) { vis_MCaseAdd(p, p); },
       {"vis_MCaseAdd", 8, "Cannot add to itself"}},
  };
  // Each case gets a fresh object and recorder, so no error or counter carries over. Where two
  // arguments are bad, the expected report names the one checked first: index 0 comes before zero
  // terms, and index -1 before type 9.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    MC c;
    ErrorRecorder spy;
    k.call(c);
    EXPECT_EQ(spy.Last(), k.expect);
    EXPECT_EQ(vis_MCaseError(c), k.expect.code);
    // Reading the error code also resets it, so the second read gives 0.
    EXPECT_EQ(vis_MCaseError(c), 0);
    // A refused call must leave nothing behind. With tags 1 and 32 the first term is valid and the
    // rhs is 1, yet neither the term nor the counter may be stored.
    EXPECT_EQ(Inq(c), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(Num(c, 1), 0);
  }
}

TEST(vis_MCase, AddAppendsAboveTheHighestIndex)
{
  MC from, to;
  const Eq a{{1, 2}, {1, 1}, {1, -1}, 0.5}, b{{3}, {2}, {4}, 0};
  Set(from, 5, b);
  Set(from, 1, a);
  const int link[2] = {8, 9};
  vis_MCaseSetCon(from, 3, 4, link);
  Set(to, 7, b);
  // Entries are packed above index 7 in index order, not in the order they were set, and gaps are
  // dropped: source indices 1, 3 and 5 become 8, 9 and 10.
  vis_MCaseAdd(to, from);
  EXPECT_EQ(vis_MCaseError(to), 0);
  EXPECT_EQ(Inq(to)[0], 10);
  EXPECT_EQ(Get(to, 8), a);
  int type = 0, n = 0, nodes[2];
  vis_MCaseCon(to, 9, &type, &n, nodes);  // a connection stays a connection
  EXPECT_EQ(type, 4);
  EXPECT_EQ(nodes[0], 8);
  EXPECT_EQ(Get(to, 10), b);
  EXPECT_EQ(Inq(from), (std::vector<int>{5, 2, 1}));  // the source is unchanged
}

TEST(vis_MCase, Listing)
{
  MC c;
  EXPECT_EQ(Listing(c),
            "\n MCase Object:\n"
            " ierr        = 0\n"
            " maxmpcindex = 0\n"
            " maxmpcterms = 0\n"
            " maxrhs      = 0\n"
            " mpid        = 0\n"
            " name     = NULL\n");
  // Index 3 is set before index 1, yet the listing runs by index and leaves out the empty index 2.
  // A connection prints its type and nodes, an equation its rhs and terms.
  Set(c, 3, {{10, 20}, {1, 2}, {1.0, -1.0}, 0.5});
  const int tie[2] = {4, 5};
  vis_MCaseSetCon(c, 1, 2, tie);
  vis_MCaseSetId(c, 9);
  vis_MCaseSetName(c, "links");
  int id = 0;
  char name[81];
  vis_MCaseGetId(c, &id);
  vis_MCaseGetName(c, name);
  EXPECT_EQ(id, 9);
  EXPECT_STREQ(name, "links");
  EXPECT_EQ(Listing(c),
            "\n MCase Object:\n"
            " ierr        = 0\n"
            " maxmpcindex = 3\n"
            " maxmpcterms = 2\n"
            " maxrhs      = 1\n"
            " mpid        = 9\n"
            " name     = links\n"
            "index= 1, type= 2, nterms= 2\n"
            " node= 1, ix= 4\n"
            " node= 2, ix= 5\n"
            "index= 3, nterms= 2, rhs= 0.500000\n"
            " term= 1, ix= 10, ig= 1, c= 1.000000\n"
            " term= 2, ix= 20, ig= 2, c= -1.000000\n");
}

}  // namespace vis_mcase_test
