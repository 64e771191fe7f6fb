// Node-order converter: the library-type groups, round trips over every row, the
// group-switching rule and the refusal of element records that do not fit.
#include "vdm/vdm_ConnOrder.h"

#include "vsy/vsy_Error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace {

using V = std::vector<int>;
using Conv = std::unique_ptr<vdm_ConnOrder, decltype(&vdm_ConnOrderEnd)>;

// Applies the library types in the order given to a new converter, where a later type may replace
// tables of an earlier one. An empty list leaves the converter as created, and the pointer ends it
// when it goes out of scope.
Conv Make(std::initializer_list<int> types)
{
  Conv c(vdm_ConnOrderBegin(), &vdm_ConnOrderEnd);
  for (int t : types) vdm_ConnOrderSetLibType(c.get(), t);
  return c;
}

V Map(vdm_ConnOrder* c, int n, int shape, int variant)
{
  // Starting at -1, which is no valid position, makes an entry the converter did not write
  // visible.
  V m(size_t(n), -1);
  EXPECT_EQ(vdm_ConnOrderGetMap(c, n, shape, variant, m.data()), SYS_ERROR_NONE);
  return m;
}

// The whole table of (shape, variant): as many entries as the converter accepts.
V Table(vdm_ConnOrder* c, int shape, int variant)
{
  // Counts down from 64, the largest size accepted, so the first success is the longest list and
  // holds the whole row. A row that accepts no size gives an empty list.
  for (int n = 64; n > 0; --n) {
    V m(static_cast<size_t>(n));
    if (vdm_ConnOrderGetMap(c, n, shape, variant, m.data()) == SYS_ERROR_NONE) return m;
  }
  return {};
}

const int kTypes[] = {8,  9,  13, 10, 18, 33, 34, 14, 15, 39, 16,
                      22, 19, 20, 26, 27, 58, 37, 48, 49, 50};

TEST(vdm_ConnOrder, FreshConverterIsIdentity)
{
  auto c = Make({});
  V src(64), dst(64);
  std::iota(src.begin(), src.end(), 100);
  for (int s = 0; s < 8; ++s)
    for (int v = 0; v < 7; ++v) {
      ASSERT_EQ(vdm_ConnOrderConvert(c.get(), 64, s, v, src.data(), dst.data()), SYS_ERROR_NONE);
      EXPECT_EQ(dst, src);
    }
  EXPECT_EQ(vdm_ConnOrderError(c.get()), 0);
  // Ending a null converter must be harmless.
  vdm_ConnOrderEnd(nullptr);
}

TEST(vdm_ConnOrder, GroupExamples)
{
  auto a = Make({8});
  V file = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'}, kit(9);
  // Entry i of the result is the file entry at position map[i]. The row here is 0, 4, 1, 7, 8, 5,
  // 3, 6, 2, so the second kit node is file position 4, the letter e.
  vdm_ConnOrderConvert(a.get(), 9, 3, 2, file.data(), kit.data());
  EXPECT_EQ(kit, (V{'a', 'e', 'b', 'h', 'i', 'f', 'd', 'g', 'c'}));
  // shape 0: plain copies, but the map is the table
  EXPECT_EQ(Map(a.get(), 6, 0, 1), (V{0, 1, 2, 3, 4, 5}));
  V pts = {5, 6, 7}, out(3);
  vdm_ConnOrderConvertBack(a.get(), 3, 0, 1, pts.data(), out.data());
  EXPECT_EQ(out, pts);

  auto e = Make({16});
  V rec = {10, 11, 12, 13, 14, 15, 16, 17}, tri(6);
  vdm_ConnOrderConvert(e.get(), 6, 2, 3, rec.data(), tri.data());
  // This row picks positions 0, 1, 2, 4, 5 and 7 out of an eight-node record, so the source must
  // be longer than the six entries requested.
  EXPECT_EQ(tri, (V{10, 11, 12, 14, 15, 17}));
  V quad(4);
  vdm_ConnOrderConvert(e.get(), 4, 3, 2, rec.data(), quad.data());
  // The row repeats position 0 four times. It cannot be inverted, and the round-trip test leaves
  // out rows like it.
  EXPECT_EQ(quad, (V{10, 10, 10, 10}));

  // library types of one group install the same tables; others change nothing
  auto a13 = Make({13}), seven = Make({7}), fresh = Make({});
  for (int s = 0; s < 8; ++s)
    for (int v = 0; v < 7; ++v) {
      EXPECT_EQ(Table(a.get(), s, v), Table(a13.get(), s, v));
      EXPECT_EQ(Table(seven.get(), s, v), Table(fresh.get(), s, v));
    }
}

TEST(vdm_ConnOrder, GroupSwitchingKeepsEarlierTables)
{
  auto c = Make({14}), cj = Make({14, 37}), j = Make({37});
  for (int s = 0; s < 8; ++s)
    for (int v = 0; v < 7; ++v) {
      // Type 37 replaces three tables, variant 1 of shapes 1, 6 and 7. The rest must still be
      // those of type 14, so setting a type adds to the converter and does not reset it.
      const bool fromJ = (s == 1 && v == 1) || (s == 6 && v == 1) || (s == 7 && v == 1);
      EXPECT_EQ(Table(cj.get(), s, v), Table(fromJ ? j.get() : c.get(), s, v)) << s << " " << v;
    }
}

TEST(vdm_ConnOrder, RoundTripOverEveryPermutationRow)
{
  int rows = 0;
  for (int type : kTypes) {
    auto c = Make({type});
    for (int s = 0; s < 8; ++s)
      for (int v = 0; v < 7; ++v) {
        const V m = Table(c.get(), s, v);
        const int n = int(m.size());
        V sorted = m;
        std::sort(sorted.begin(), sorted.end());
        V iota(static_cast<size_t>(n));
        std::iota(iota.begin(), iota.end(), 0);
        if (sorted != iota) continue;  // rows that pick or repeat positions
        ++rows;
        V x(static_cast<size_t>(n)), k(x), back(x.size(), -1);
        // Distinct values that encode their position: 1028 came from position 4, since (1028 -
        // 1000) / 7 = 4.
        for (int i = 0; i < n; ++i) x[i] = 1000 + 7 * i;
        ASSERT_EQ(vdm_ConnOrderConvert(c.get(), n, s, v, x.data(), k.data()), SYS_ERROR_NONE);
        ASSERT_EQ(vdm_ConnOrderConvertBack(c.get(), n, s, v, k.data(), back.data()),
                  SYS_ERROR_NONE);
        EXPECT_EQ(back, x) << type << " " << s << " " << v << " " << n;
        // in place and as blocks the same permutation
        V inplace = x;
        ASSERT_EQ(vdm_ConnOrderPermute(c.get(), n, s, v, inplace.data()), SYS_ERROR_NONE);
        // Shape 0 is left out because Convert copies it unchanged, whatever its table says.
        if (s != 0) EXPECT_EQ(inplace, k);
        std::vector<double> xd(2 * size_t(n)), kd(2 * size_t(n)), bd(2 * size_t(n));
        for (int i = 0; i < 2 * n; ++i) xd[i] = 0.5 * i;
        vdm_ConnOrderConvertDatadv(c.get(), n, s, v, 2, xd.data(), kd.data());
        vdm_ConnOrderConvertBackDatadv(c.get(), n, s, v, 2, kd.data(), bd.data());
        EXPECT_EQ(bd, xd);
        // Checks that blocks of two move as a unit. If k[i] is 1028, the second number of block i
        // must be xd[9], which is 4.5.
        for (int i = 0; i < n; ++i) EXPECT_EQ(kd[2 * i + 1], xd[2 * (k[i] - 1000) / 7 + 1]);
      }
  }
  // Guards against the test passing because nearly all rows were skipped.
  EXPECT_GT(rows, 100);
}

TEST(vdm_ConnOrder, PartialElements)
{
  auto c = Make({20});
  std::vector<float> src(20), full(20), part(20, -1);
  for (int i = 0; i < 20; ++i) src[i] = float(i);
  vdm_ConnOrderConvertData(c.get(), 20, 7, 1, 1, src.data(), full.data());
  // With a mask of 0 no node is absent, so the result must equal the full conversion.
  ASSERT_EQ(vdm_ConnOrderConvertPartial(c.get(), 0, 7, 0, 1, 1, src.data(), part.data()),
            SYS_ERROR_NONE);
  EXPECT_EQ(part, full);
  // the first edge's node is absent: 19 blocks in, 19 out, the rest read one earlier
  std::vector<float> got(19, -1);
  ASSERT_EQ(vdm_ConnOrderConvertPartial(c.get(), 0, 7, 1 << 16, 1, 1, src.data(), got.data()),
            SYS_ERROR_NONE);
  std::vector<float> expect;
  // The expected list is the full one without entry 8, the first after the eight corners. Source
  // positions above 8 move down by one, so a 12 becomes 11.
  for (int i = 0; i < 20; ++i)
    if (i != 8) expect.push_back(full[i] > 8 ? full[i] - 1 : full[i]);
  EXPECT_EQ(got, expect);
}

TEST(vdm_ConnOrder, RecordsThatDoNotFitAreRefused)
{
  auto c = Make({8});
  // The targets start at -1, so a refused call that wrote anything is noticed afterwards.
  V src(300, 1), dst(300, -1);
  std::vector<float> f(300, 1.f), g(300, -1.f);
  struct Case {
    int n, shape, variant, status;
  } cases[] = {
      {4, -1, 0, SYS_ERROR_ENUM},  {4, 8, 0, SYS_ERROR_ENUM},   {4, 3, 7, SYS_ERROR_ENUM},
      {4, 3, -1, SYS_ERROR_ENUM},  {-1, 3, 0, SYS_ERROR_VALUE}, {65, 0, 0, SYS_ERROR_VALUE},
      {10, 3, 2, SYS_ERROR_VALUE},  // the table lists 9 entries
  };
  for (const auto& k : cases) {
    EXPECT_EQ(vdm_ConnOrderConvert(c.get(), k.n, k.shape, k.variant, src.data(), dst.data()),
              k.status);
    EXPECT_EQ(vdm_ConnOrderConvertBack(c.get(), k.n, k.shape, k.variant, src.data(), dst.data()),
              k.status);
    EXPECT_EQ(vdm_ConnOrderPermute(c.get(), k.n, k.shape, k.variant, dst.data()), k.status);
    EXPECT_EQ(vdm_ConnOrderConvertData(c.get(), k.n, k.shape, k.variant, 1, f.data(), g.data()),
              k.status);
  }
  EXPECT_TRUE(std::all_of(dst.begin(), dst.end(), [](int v) { return v == -1; }));
  EXPECT_TRUE(std::all_of(g.begin(), g.end(), [](float v) { return v == -1.f; }));
  // A negative block size is refused even though shape, variant and count are valid.
  EXPECT_EQ(vdm_ConnOrderConvertData(c.get(), 4, 3, 0, -1, f.data(), g.data()), SYS_ERROR_VALUE);
  // in place, a table that picks positions beyond the list is refused
  auto e = Make({16});
  V tri = {1, 2, 3, 4, 5, 6};
  // The row asks for position 7 while the list has six entries. The list must stay as it was, with
  // no partial reordering.
  EXPECT_EQ(vdm_ConnOrderPermute(e.get(), 6, 2, 3, tri.data()), SYS_ERROR_VALUE);
  EXPECT_EQ(tri, (V{1, 2, 3, 4, 5, 6}));
  // a Lagrange record of more than 20 nodes, and orders outside the tables
  EXPECT_EQ(vdm_ConnOrderConvertPartial(c.get(), 0, 3, 7, 0, 1, f.data(), g.data()),
            SYS_ERROR_VALUE);
  EXPECT_EQ(vdm_ConnOrderConvertPartial(c.get(), 0, 7, 3, 0, 1, f.data(), g.data()),
            SYS_ERROR_VALUE);
  EXPECT_EQ(vdm_ConnOrderConvertPartial(c.get(), 0, 9, 0, 0, 1, f.data(), g.data()),
            SYS_ERROR_ENUM);
  EXPECT_TRUE(std::all_of(g.begin(), g.end(), [](float v) { return v == -1.f; }));
  EXPECT_EQ(vdm_ConnOrderConvert(nullptr, 1, 1, 0, src.data(), dst.data()), SYS_ERROR_ENUM);
  // The refusals are reported through the return value; the converter's own error state stays at
  // 0.
  EXPECT_EQ(vdm_ConnOrderError(c.get()), 0);
}

}  // namespace
