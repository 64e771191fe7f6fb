// Buffer preparation of reader libraries and the dispatch of model dataset
// reads to the objects that hold the values.
#include "vdm/vdm_ModelRead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "vis/vis_IdTran.h"
#include "vis/vis_Units.h"
#include "vsy/vsy_HashTable.h"

namespace {

TEST(vdm_ModelRead, DataInitSizesValuesByStorageType)
{
  struct Case {
    int type, n, undef;
    size_t bytes;
    unsigned char fill;
  } const cases[] = {
      {1, 3, 0, 12, 0x00}, {2, 2, 1, 8, 0xff},  {3, 1, 1, 4, 0xff},
      {4, 2, 1, 16, 0xff}, {6, 1, 0, 8, 0x00},  {7, 3, 1, 48, 0xff},
      {5, 4, 1, 0, 0x00},  {14, 4, 1, 0, 0x00}, {0, 4, 1, 0, 0x00},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> buf(64, 0x5a);
    vdm_DatasetDataInit(buf.data(), c.n, c.type, c.undef);
    for (size_t i = 0; i < buf.size(); ++i)
      ASSERT_EQ(buf[i], i < c.bytes ? c.fill : 0x5a) << "type " << c.type << " byte " << i;
  }
}

TEST(vdm_ModelRead, UndefinedValuesBecomeZeroOnlyWhenEveryByteIsOne)
{
  std::vector<int> ints = {5, -1, 0, -2};
  vdm_DataUndefToZero(ints.data(), int64_t(ints.size()));
  EXPECT_EQ(ints, (std::vector<int>{5, 0, 0, -2}));

  float f[2] = {1.5f, 0};
  std::memset(&f[1], 0xff, sizeof f[1]);
  vdm_DataUndefToZero(f, 2);
  EXPECT_EQ(f[0], 1.5f);
  EXPECT_EQ(f[1], 0.0f);

  double d[3] = {2.0, 0, std::nan("")};
  std::memset(&d[1], 0xff, sizeof d[1]);
  uint64_t quiet = 0;
  std::memcpy(&quiet, &d[2], sizeof quiet);
  vdm_DataUndefToZerodv(d, 3);
  EXPECT_EQ(d[0], 2.0);
  EXPECT_EQ(d[1], 0.0);
  uint64_t after = 0;
  std::memcpy(&after, &d[2], sizeof after);
  EXPECT_EQ(after, quiet);
}

TEST(vdm_ModelRead, UnitsDatasetsHoldCodesAndFactors)
{
  vis_Units* units = vis_UnitsBegin();
  vis_UnitsSetBase(units, 1, 2);
  vis_UnitsSetConv(units, 1, 3);
  vdm_ModelObjects objs{};
  objs.units = units;
  std::vector<int> codes(12, -9);
  int handled = -1;
  vdm_ReadModelDataset(&objs, 1103, 0, 0, codes.data(), int64_t(codes.size()), &handled);
  EXPECT_EQ(handled, 1);
  std::vector<int> expect;
  for (int q : {1, 2, 3, 4, 6, 7}) {
    int base = 0, conv = 0;
    vis_UnitsGetBase(units, q, &base);
    vis_UnitsGetConv(units, q, &conv);
    expect.push_back(base);
    expect.push_back(conv);
  }
  EXPECT_EQ(codes, expect);
  EXPECT_EQ(codes[0], 2);
  EXPECT_EQ(codes[1], 3);

  std::vector<double> factors(7, -9);
  vdm_ReadModelDataset(&objs, 1104, 0, 0, factors.data(), int64_t(factors.size()), &handled);
  EXPECT_EQ(handled, 1);
  for (int q = 1; q <= 7; ++q) {
    double f = 0;
    vis_UnitsGetFactor(units, q, &f);
    EXPECT_EQ(factors[size_t(q - 1)], f) << q;
  }
  vis_UnitsEnd(units);
}

TEST(vdm_ModelRead, KindsWithoutAnObjectLeaveTheBufferAlone)
{
  vsy_HashTable* nodesets = vsy_HashTableBegin();
  vis_IdTran* set = vis_IdTranBegin();
  vis_IdTranSetId(set, 1, 42);
  vsy_HashTableInsert(nodesets, 3, set);
  vdm_ModelObjects objs{};
  objs.nodesets = nodesets;
  struct Case {
    int kind, handled, first;
  } const cases[] = {
      {1021, 1, 42},  // node sets
      {1019, 0, -9},  // element sets: not the node set table
      {1103, 0, -9},  // no unit system
      {1012, 0, -9},  // model parameters: the library's own
      {9999, 0, -9},
  };
  for (const Case& c : cases) {
    std::vector<int> buf(12, -9);
    int handled = -1;
    vdm_ReadModelDataset(&objs, c.kind, 3, 0, buf.data(), int64_t(buf.size()), &handled);
    EXPECT_EQ(handled, c.handled) << c.kind;
    EXPECT_EQ(buf[0], c.first) << c.kind;
  }
  vis_IdTranEnd(set);
  vsy_HashTableEnd(nodesets);
}

}  // namespace
