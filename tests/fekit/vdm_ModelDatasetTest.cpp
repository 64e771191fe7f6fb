// Model dataset conventions: group titles, the declare / find / load / save
// helpers every entity kind goes through, stream records and the units
// datasets.
#include <gtest/gtest.h>

#include "DatasetAttrSupport.h"
#include "KitModelLibrary.h"
#include "KitTestLibrary.h"
#include "KitTestSupport.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_ModelDataset.h"
#include "vdm/vdm_ModelDataset_p.h"
#include "vis/vis_Units.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using kittest::AttributeList;
using Attrs = std::vector<std::pair<std::string, std::string>>;

using ModelLib = kittest::KitOpenLibrary;

TEST(ModelDataset, GroupTitlesAndTheirAttributes)
{
  const struct {
    int code;
    const char* title;
  } cases[] = {{2080, "Mesh"},
               {2116, "Element Entity Sets"},
               {2550, "Multipoint Constraint Cases"},
               {2660, "Analytical Surfaces"},
               {2674, "Global Properties"},
               {2081, ""},
               {-1, ""}};
  for (const auto& c : cases) {
    char title[64] = "stale";
    vdm_ModelGroupName(c.code, title);
    EXPECT_STREQ(title, c.title) << c.code;
  }
  ModelLib m;
  // A header made here carries "Model" then "Description", also for a code
  // without a title.
  vdm_Dataset* ds = vdm_LibraryDefModelDataset(m.lib->dir, "X.T", 4, 1, 4, 1, 1999, 9999, "Odd");
  ASSERT_NE(ds, nullptr);
  int kind = 0;
  vdm_DatasetGetKind(ds, &kind);
  EXPECT_EQ(kind, 1999);
  EXPECT_EQ(AttributeList(ds), (Attrs{{"Model", ""}, {"Description", "Odd"}}));
  // The directory refuses an empty table of values: nothing is added and the
  // header is not left behind.
  kittest::ErrorRecorder errors;
  EXPECT_EQ(vdm_LibraryDefModelDataset(m.lib->dir, "E.T", 0, 1, 0, 1, 1, 2080, "Empty"), nullptr);
  EXPECT_EQ(m.Count(), 1);
}

TEST(ModelDataset, FindSkipsSinglePrecisionKeys)
{
  ModelLib m;
  vdm_LibraryDefModelDataset(m.lib->dir, "GLOB.T", 3, 1, 3, 2, 1280, 2674, "Global");
  vdm_LibraryDefModelDataset(m.lib->dir, "CSYS.T", 12, 12, 1, 4, 1100, 2100, "Systems");
  const struct {
    const char* name;
    int index, found;
  } cases[] = {{"GLOB.T", 0, 0}, {"CSYS.T", 1, 1}, {"UNITS.T", -1, 0}};
  for (const auto& c : cases) {
    int index = 99, found = 99;
    vdm_LibraryFindModelDataset(m.lib->dir, c.name, &index, &found);
    EXPECT_EQ(index, c.index) << c.name;
    EXPECT_EQ(found, c.found) << c.name;
  }
}

TEST(ModelDataset, SaveThenLoadThroughTheTable)
{
  ModelLib m;
  const std::vector<double> values = {1.5, -2.0, 3.25};
  vdm_DataFunBeginModelGroup(m.df, 2640);
  const int idst = vdm_DataFunSaveModelDataset(m.df, "UNITS.T", 3, 3, 1, 4, 2640, "Units Real Data",
                                               values.data());
  vdm_DataFunEndGroup(m.df);
  ASSERT_EQ(idst, 0);
  EXPECT_EQ(m.lib->groups, (std::vector<std::string>{"+Units", "-"}));
  EXPECT_EQ(AttributeList(m.At(0)),
            (Attrs{{"Model", "Units"}, {"Description", "Units Real Data"}}));

  vdm_ModelBuffer b;
  vdm_ModelBufferInit(&b);
  ASSERT_EQ(vdm_DataFunReadModelBuffer(m.df, m.lib->dir, "UNITS.T", &b, "test"), 1);
  EXPECT_EQ(b.num, 3);
  EXPECT_EQ(b.type, 4);
  EXPECT_EQ(b.nrow, 3);
  EXPECT_EQ(b.ncol, 1);
  EXPECT_EQ(b.idst, 0);
  EXPECT_EQ(std::vector<double>(b.doubles, b.doubles + 3), values);
  // An absent name empties the buffer.
  EXPECT_EQ(vdm_DataFunReadModelBuffer(m.df, m.lib->dir, "UNITS.TYPE.T", &b, "test"), 0);
  EXPECT_EQ(b.num, 0);
  EXPECT_EQ(b.data, nullptr);
  vdm_ModelBufferFree(&b);

  // A library that refuses the definition gets nothing written.
  kittest::ErrorRecorder errors;
  vdm_DataFunClose(m.df);
  EXPECT_EQ(vdm_DataFunSaveModelDataset(m.df, "UNITS.T", 3, 3, 1, 4, 2640, "x", values.data()), -1);
  EXPECT_EQ(errors.Last().code, SYS_ERROR_OPERATION);
}

TEST(ModelDataset, StreamRecordsStayInsideTheValuesHeld)
{
  // Integer records: lengths 2 and 0, then one that claims more than is left.
  std::vector<int> ints = {2, 7, 8, 0, 5, 1};
  vdm_ModelBuffer b;
  vdm_ModelBufferInit(&b);
  vdm_ModelBufferView(&b, ints.data(), int64_t(ints.size()), 1);
  int64_t pos = 0;
  int n = -1;
  const void* v = nullptr;
  ASSERT_EQ(vdm_ModelStreamNext(&b, &pos, &n, &v), 1);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(static_cast<const int*>(v)[1], 8);
  ASSERT_EQ(vdm_ModelStreamNext(&b, &pos, &n, &v), 1);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(vdm_ModelStreamNext(&b, &pos, &n, &v), 0);
  EXPECT_EQ(pos, 4);

  // Double lengths are rounded; a negative, huge or undefined one is refused.
  const struct {
    double length;
    int ok, n;
  } cases[] = {{2.0, 1, 2}, {2.6, 1, 3},   {2.4, 1, 2},         {-1.0, 0, 0},
               {9.0, 0, 0}, {1e300, 0, 0}, {std::nan(""), 0, 0}};
  for (const auto& c : cases) {
    std::vector<double> d = {c.length, 1, 2, 3};
    vdm_ModelBufferView(&b, d.data(), 4, 4);
    pos = 0;
    n = -1;
    EXPECT_EQ(vdm_ModelStreamNext(&b, &pos, &n, &v), c.ok) << c.length;
    if (c.ok) {
      EXPECT_EQ(n, c.n);
      EXPECT_EQ(pos, 1 + c.n);
    }
  }

  // Put writes the length in the buffer's own type.
  ASSERT_EQ(vdm_ModelBufferAlloc(&b, 5, 4), 1);
  pos = 0;
  double* w = static_cast<double*>(vdm_ModelStreamPut(&b, &pos, 3));
  w[0] = 4, w[1] = 5, w[2] = 6;
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(b.doubles[0], 3.0);
  pos = 0;
  ASSERT_EQ(vdm_ModelStreamNext(&b, &pos, &n, &v), 1);
  EXPECT_EQ(static_cast<const double*>(v)[2], 6.0);
  vdm_ModelBufferFree(&b);
}

// A buffer hands out every value cleared, whether its block is new, reused
// after values were written into it, or made ready for more beforehand.
TEST(ModelDataset, BuffersHandOutClearedValues)
{
  vdm_ModelBuffer b;
  vdm_ModelBufferInit(&b);
  auto cleared = [&](int64_t bytes) {
    const auto* p = static_cast<const unsigned char*>(b.data);
    return std::all_of(p, p + bytes, [](unsigned char c) { return c == 0; });
  };
  // Uses one after the other, every value of each written as a library's read would: a
  // new block, reused smaller, as large in another storage type; room made for more
  // beforehand, then a large use, a small one and the large one again, which finds what
  // the first wrote beyond the second cleared as well.
  const struct {
    int64_t reserve, num;
    int type;
  } uses[] = {{0, 6, 1}, {0, 4, 1}, {0, 3, 4}, {400, 100, 1}, {0, 10, 1}, {0, 50, 4}};
  for (const auto& u : uses) {
    if (u.reserve) ASSERT_TRUE(vdm_model::BufferReserve(&b, u.reserve));
    EXPECT_GE(b.capacity, u.reserve);
    ASSERT_EQ(vdm_ModelBufferAlloc(&b, u.num, u.type), 1);
    const int64_t bytes = u.num * (u.type == 4 ? 8 : 4);
    EXPECT_TRUE(cleared(bytes)) << u.num << " of type " << u.type;
    std::memset(b.data, 0xA5, size_t(bytes));
  }
  // A view becomes an owned, cleared buffer.
  std::vector<int> mine = {7, 7, 7};
  vdm_ModelBufferView(&b, mine.data(), 3, 1);
  ASSERT_EQ(vdm_ModelBufferAlloc(&b, 3, 1), 1);
  EXPECT_NE(b.ints, mine.data());
  EXPECT_TRUE(cleared(12));
  EXPECT_EQ(mine, (std::vector<int>{7, 7, 7}));
  vdm_ModelBufferFree(&b);
}

TEST(ModelDataset, UnitsDatasetsOnlyForAUnitSystem)
{
  ModelLib m;
  vdm_LibraryDefUnits(nullptr, m.lib->dir);
  EXPECT_EQ(m.Count(), 0);
  vis_Units* units = vis_UnitsBegin();
  vdm_LibraryDefUnits(units, m.lib->dir);
  vis_UnitsEnd(units);
  ASSERT_EQ(m.Count(), 2);
  const struct {
    const char* name;
    int64_t lrec;
    int nrow, type, kind;
    const char* description;
  } want[] = {{"UNITS.TYPE.T", 12, 12, 1, 1103, "Units Type"},
              {"UNITS.T", 7, 7, 4, 1104, "Units Real Data"}};
  for (int i = 0; i < 2; ++i) {
    char name[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0, kind = 0;
    vdm_DatasetInq(m.At(i), name, &lrec, &nrow, &ncol, &type);
    vdm_DatasetGetKind(m.At(i), &kind);
    EXPECT_STREQ(name, want[i].name);
    EXPECT_EQ(lrec, want[i].lrec);
    EXPECT_EQ(nrow, want[i].nrow);
    EXPECT_EQ(ncol, 1);
    EXPECT_EQ(type, want[i].type);
    EXPECT_EQ(kind, want[i].kind);
    EXPECT_EQ(AttributeList(m.At(i)),
              (Attrs{{"Model", "Units"}, {"Description", want[i].description}}));
  }
}

}  // namespace
