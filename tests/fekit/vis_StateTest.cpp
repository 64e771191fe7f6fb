// Result states: definition, storage at both precisions, clearing, the data
// queries and sums.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "KitTestSupport.h"
#include "vis/vis_Group.h"
#include "vis/vis_State.h"

namespace {

using kittest::ErrorRecorder;
using kittest::Report;

class StateFixture : public testing::Test {
 protected:
  void SetUp() override { st = vis_StateBegin(); }
  void TearDown() override { vis_StateEnd(st); }
  std::vector<double> Get(int id, int ncomp)
  {
    std::vector<double> v(size_t(ncomp), -1);
    vis_StateDatadv(st, 1, &id, v.data());
    return v;
  }
  vis_State* st = nullptr;
};

TEST_F(StateFixture, DefineStoreAndReadBack)
{
  // Component counts of the data types: a stored entity reads back exactly
  // its own values and leaves its neighbours at 0.
  const struct {
    int datatype, ncomp;
  } types[] = {{0, 1}, {1, 3}, {2, 6}, {3, 9}, {5, 8}, {9, 6}, {11, 1}, {266, 256}};
  for (const auto& t : types) {
    vis_StateDef(st, 3, 1, 0, t.datatype);
    int n = 0, parent = 0, child = -1, type = -1;
    vis_StateGetDef(st, &n, &parent, &child, &type);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(parent, 1);
    EXPECT_EQ(child, 0);
    EXPECT_EQ(type, t.datatype);
    // Unsized: every entity reads 0.
    EXPECT_EQ(Get(3, t.ncomp), std::vector<double>(size_t(t.ncomp), 0)) << t.datatype;
    std::vector<double> v(size_t(t.ncomp));
    for (int k = 0; k < t.ncomp; ++k) v[size_t(k)] = k + 0.5;
    vis_StateSetDatadv(st, 2, v.data());
    EXPECT_EQ(Get(2, t.ncomp), v) << t.datatype;
    EXPECT_EQ(Get(1, t.ncomp), std::vector<double>(size_t(t.ncomp), 0));
    EXPECT_EQ(Get(3, t.ncomp), std::vector<double>(size_t(t.ncomp), 0));
  }
  // Several entities in one call, in the order asked, single precision out.
  vis_StateDef(st, 3, 4, 0, 1);
  const float a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
  vis_StateSetData(st, 1, a);
  vis_StateSetData(st, 3, b);
  const int ids[3] = {3, 2, 1};
  float out[9];
  vis_StateData(st, 3, ids, out);
  const float expect[9] = {4, 5, 6, 0, 0, 0, 1, 2, 3};
  EXPECT_EQ(0, std::memcmp(out, expect, sizeof out));
  int stat[3] = {-1, -1, -1};
  vis_StateDataStat(st, 3, ids, stat);
  EXPECT_EQ(stat[0], 1);
  EXPECT_EQ(stat[1], 0);
  EXPECT_EQ(stat[2], 1);
}

TEST_F(StateFixture, RefusedDefinitionsKeepThePreviousOne)
{
  vis_StateDef(st, 2, 4, 0, 0);
  const double v = 7;
  vis_StateSetDatadv(st, 2, &v);
  const struct {
    int nument, parent, child, type;
    Report report;
  } cases[] = {
      {0, 4, 0, 0, {"vis_StateDef", 1, "nument= 0"}},
      {3, 4, 2, 0, {"vis_StateDef", 2, "parenttype= 4, childtype= 2"}},
      {3, 5, 0, 0, {"vis_StateDef", 2, "parenttype= 5, childtype= 0"}},
      {3, 1, 1, 0, {"vis_StateDef", 2, "parenttype= 1, childtype= 1"}},
      {3, 4, 0, 4, {"vis_StateDef", 2, "datatype= 4"}},
      {3, 4, 0, 10, {"vis_StateDef", 2, "datatype= 10"}},
      {3, 4, 0, 267, {"vis_StateDef", 2, "datatype= 267"}},
  };
  ErrorRecorder rec;
  for (const auto& k : cases) {
    vis_StateDef(st, k.nument, k.parent, k.child, k.type);
    EXPECT_EQ(rec.Last(), k.report);
    EXPECT_EQ(vis_StateError(st), k.report.code);
    int n = 0, parent = 0, child = 0, type = 0;
    vis_StateGetDef(st, &n, &parent, &child, &type);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(Get(2, 1)[0], 7);
  }
  // A definition that is taken discards the values.
  vis_StateDef(st, 2, 4, 0, 0);
  EXPECT_EQ(Get(2, 1)[0], 0);
}

TEST_F(StateFixture, PrecisionOfTheStorage)
{
  const double vals[3] = {1.0e-38, -2.0e-37, 0.1};
  // Single storage flushes the tiny value and rounds the rest; double
  // storage (set before the definition) keeps every value exactly.
  for (int pre : {2, 4}) {
    vis_StatePre(st, pre);
    vis_StateDef(st, 1, 13, 0, 1);
    vis_StateSetDatadv(st, 1, vals);
    const std::vector<double> got = Get(1, 3);
    if (pre == 2) {
      EXPECT_EQ(got, (std::vector<double>{0, double(float(-2.0e-37)), double(0.1f)}));
    } else {
      EXPECT_EQ(got, (std::vector<double>{1.0e-38, -2.0e-37, 0.1}));
      float f[3];
      const int id = 1;
      vis_StateData(st, 1, &id, f);
      EXPECT_EQ(f[0], 0.0f);
      EXPECT_EQ(f[2], 0.1f);
    }
  }
  // A value that is not a number is not stored as such in single precision.
  vis_StatePre(st, 2);
  vis_StateDef(st, 1, 14, 0, 0);
  const double nan = std::nan("");
  vis_StateSetDatadv(st, 1, &nan);
  EXPECT_EQ(Get(1, 1)[0], 0);
  // The precision is taken at the definition: changing it later leaves the
  // stored values readable.
  const double one = 1;
  vis_StateSetDatadv(st, 1, &one);
  vis_StatePre(st, 4);
  EXPECT_EQ(Get(1, 1)[0], 1);
  int pre = 0;
  vis_StateGetPre(st, &pre);
  EXPECT_EQ(pre, 4);
  ErrorRecorder rec;
  vis_StatePre(st, 3);
  EXPECT_EQ(rec.Last(), (Report{"vis_StatePre", 1, "ipre= 3"}));
  vis_StateGetPre(st, &pre);
  EXPECT_EQ(pre, 4);
}

// A store into a sized plain state takes a shorter road than the first
// store, which sizes it: both must keep the same bits for every kind of
// value, at both precisions, scalars and vectors alike.
TEST_F(StateFixture, LaterStoresKeepTheBitsOfAFirstStore)
{
  const double inf = HUGE_VAL, nan = std::nan("");
  const double vals[] = {0.1,     -0.0,     1.0e-37, -1.0e-37, 1.0000001e-37, -2.0e-37,
                         1.0e-38, 4.9e-324, 3.4e38,  3.5e38,   -1.0e300,      inf,
                         -inf,    nan,      -nan,    1.5f,     -7.25e-30,     1.0e-45};
  const int n = int(sizeof vals / sizeof vals[0]);
  auto bits = [](vis_State* s, int id, int ncomp, int pre) {
    std::vector<uint64_t> out(static_cast<size_t>(ncomp));
    std::vector<double> d(static_cast<size_t>(ncomp));
    std::vector<float> f(static_cast<size_t>(ncomp));
    if (pre == 4)
      vis_StateDatadv(s, 1, &id, d.data());
    else
      vis_StateData(s, 1, &id, f.data());
    for (int k = 0; k < ncomp; ++k) {
      if (pre == 4)
        std::memcpy(&out[size_t(k)], &d[size_t(k)], sizeof(double));
      else {
        uint32_t b;
        std::memcpy(&b, &f[size_t(k)], sizeof b);
        out[size_t(k)] = b;
      }
    }
    return out;
  };
  vis_State* first = vis_StateBegin();
  for (int pre : {2, 4})
    for (int datatype : {0, 1}) {
      const int ncomp = datatype == 0 ? 1 : 3;
      vis_StatePre(st, pre);
      vis_StatePre(first, pre);
      vis_StateDef(st, n + 1, 1, 0, datatype);
      const std::vector<double> zero(size_t(ncomp), 0);
      vis_StateSetDatadv(st, n + 1, zero.data());
      for (int i = 0; i < n; ++i) {
        const std::vector<double> v(size_t(ncomp), vals[i]);
        vis_StateSetDatadv(st, i + 1, v.data());
        vis_StateDef(first, 1, 1, 0, datatype);
        vis_StateSetDatadv(first, 1, v.data());
        EXPECT_EQ(bits(st, i + 1, ncomp, pre), bits(first, 1, ncomp, pre))
            << pre << " " << datatype << " " << vals[i];
        const int id = i + 1;
        int stat = 0;
        vis_StateDataStat(st, 1, &id, &stat);
        EXPECT_EQ(stat, 1);
      }
    }
  vis_StateEnd(first);
}

// Stores into a copy take the copy's complex mode and precision, whatever
// road stores into the state before the copy took.
TEST_F(StateFixture, StoresIntoACopyFollowItsModeAndPrecision)
{
  const double one = 1, pair[2] = {7, 8};
  vis_StateDef(st, 3, 1, 0, 0);
  vis_StateSetDatadv(st, 1, &one);
  vis_StateSetDatadv(st, 2, &one);
  vis_State* src = vis_StateBegin();
  vis_StatePre(src, 4);
  vis_StateDef(src, 3, 1, 0, 0);
  vis_StateSetComplexMode(src, 5);
  vis_StateSetDatadv(src, 1, pair);
  vis_StateCopy(st, src);
  const double third[2] = {0.1, -0.2};
  vis_StateSetDatadv(st, 3, third);
  double got[2] = {-1, -1};
  const int id = 3;
  vis_StateDatadv(st, 1, &id, got);
  EXPECT_EQ(std::vector<double>(got, got + 2), (std::vector<double>{0.1, -0.2}));
  // Back to a plain single-precision copy: one value per store again.
  vis_StatePre(src, 2);
  vis_StateDef(src, 3, 1, 0, 0);
  vis_StateSetDatadv(src, 1, &one);
  vis_StateCopy(st, src);
  const double v = 0.1;
  vis_StateSetDatadv(st, 2, &v);
  vis_StateSetDatadv(st, 3, &v);
  EXPECT_EQ(Get(3, 1), std::vector<double>{double(0.1f)});
  EXPECT_EQ(Get(1, 1), std::vector<double>{1});
  vis_StateEnd(src);
}

TEST_F(StateFixture, ClearAndRefusedCalls)
{
  ErrorRecorder rec;
  vis_StateClear(st);
  EXPECT_EQ(rec.Last(), (Report{"vis_StateClear", 8, "No entities defined"}));
  EXPECT_EQ(vis_StateError(st), 8);

  vis_StateDef(st, 2, 1, 0, 0);
  const double v = 3;
  vis_StateSetDatadv(st, 1, &v);
  vis_StateClear(st);
  EXPECT_EQ(Get(1, 1)[0], 0);
  const int one = 1;
  int stat = -1;
  vis_StateDataStat(st, 1, &one, &stat);
  EXPECT_EQ(stat, 0);

  // Stores outside the entities and queries with bad lists: refused, and
  // nothing is written (the queries only report).
  for (int id : {0, 3}) {
    vis_StateSetDatadv(st, id, &v);
    EXPECT_EQ(rec.Last().code, 1);
    EXPECT_EQ(vis_StateError(st), 1);
  }
  EXPECT_EQ(rec.Last(), (Report{"vis_StateSetDatadv", 1, "id= 3"}));
  double out[2] = {-1, -1};
  vis_StateDatadv(st, 0, &one, out);
  EXPECT_EQ(rec.Last(), (Report{"vis_StateDatadv", 1, "nix= 0"}));
  const int ids[2] = {1, 5};
  vis_StateDatadv(st, 2, ids, out);
  EXPECT_EQ(rec.Last(), (Report{"vis_StateDatadv", 1, "ix[1]= 5"}));
  EXPECT_EQ(out[0], -1);
  EXPECT_EQ(vis_StateError(st), 0);
  vis_StateEnd(nullptr);
}

TEST_F(StateFixture, SumsOverAGroup)
{
  vis_StateDef(st, 3, 1, 0, 1);
  double sums[3] = {-1, -1, -1};
  // No storage yet: the output is untouched.
  vis_StateSumdv(st, nullptr, sums);
  EXPECT_EQ(sums[0], -1);
  const double a[3] = {1, 2, 3}, b[3] = {4, 5, 6}, c[3] = {100, 100, 100};
  vis_StateSetDatadv(st, 1, a);
  vis_StateSetDatadv(st, 2, b);
  vis_StateSetDatadv(st, 3, c);
  vis_Group* g = vis_GroupBegin();
  vis_GroupDef(g, 3, 1, 0);
  vis_GroupSetIndex(g, 1, 1);
  vis_GroupSetIndex(g, 2, 1);
  vis_StateSumdv(st, g, sums);
  EXPECT_EQ(std::vector<double>(sums, sums + 3), (std::vector<double>{5, 7, 9}));
  vis_StateSumdv(st, nullptr, sums);
  EXPECT_EQ(std::vector<double>(sums, sums + 3), (std::vector<double>{105, 107, 109}));
  // A group of elements, or of another size, does not fit a node state.
  ErrorRecorder rec;
  for (int parent : {4, 1}) {
    vis_GroupDef(g, parent == 4 ? 3 : 4, parent, 0);
    sums[0] = -1;
    vis_StateSumdv(st, g, sums);
    EXPECT_EQ(rec.Last(), (Report{"vis_StateSumdv", 1, ""}));
    EXPECT_EQ(sums[0], -1);
    EXPECT_EQ(vis_StateError(st), 1);
  }
  vis_GroupEnd(g);
}

}  // namespace
