// Reduced matrices: dense storage positions of every type against the
// column-by-column index formula, sparse rows and their limits, complex
// parts, degrees of freedom and the print.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "KitTestSupport.h"
#include "vis/vis_RedMat.h"
#include "vsy/vsy_Mem.h"

namespace {

using kittest::ErrorRecorder;
using kittest::Report;

// Storage position (0-based) of entry (i, j) of a dense matrix of type.
int64_t DensePosition(int type, int n, int i, int j)
{
  switch (type) {
    case 1:
    case 6:
      return j - 1;
    case 7:
      return int64_t(j) * (j - 1) / 2 + (i - 1);
    default:
      return int64_t(j - 1) * n + (i - 1);
  }
}

// Has the signature of malloc so that it can be handed to vsy_MemSetFunc as the allocation
// function.
void* RedMatFailingMalloc(size_t)
{
  return nullptr;
}

// Tells which pairs a matrix stores: everything for type 8, the upper triangle for 7, the diagonal
// for 6 and the first row for 1. The range test comes first, so index 0 and n + 1 are refused for
// every type.
bool Holds(int type, int n, int i, int j)
{
  if (i < 1 || j < 1 || i > n || j > n) return false;
  return type == 8 || (type == 7 && i <= j) || (type == 6 && i == j) || (type == 1 && i == 1);
}

// gtest builds a new fixture for every test, so no definition, precision or mode is carried from
// one test to the next.
class RedMat : public testing::Test {
 protected:
  void SetUp() override { m = vis_RedMatBegin(); }
  void TearDown() override { vis_RedMatEnd(m); }
  std::string Printed()
  {
    kittest::PrintCapture cap;
    vis_RedMatPrint(m);
    return cap.Text();
  }
  vis_RedMat* m = nullptr;
};

TEST_F(RedMat, DenseEntriesLandWhereTheIndexFormulaSays)
{
  const int n = 5;
  for (int pre : {2, 4})
    for (int type : {1, 6, 7, 8}) {
      // The precision has to be set before the definition, since setting it drops a definition
      // already made.
      vis_RedMatPre(m, pre);
      vis_RedMatDef(m, n, type);
      ErrorRecorder rec;
      size_t refused = 0;
      // Runs one step beyond the matrix on both sides, which gives 49 pairs for n = 5. For type 7,
      // 15 of them are held and 34 must be refused.
      for (int i = 0; i <= n + 1; ++i)
        for (int j = 0; j <= n + 1; ++j) {
          // Row and column can both be read from the value, so a value found in the wrong place
          // shows where it came from.
          const double v = 100.0 * i + j;
          vis_RedMatSetDatadv(m, i, j, &v);
          if (Holds(type, n, i, j)) continue;
          ++refused;
          EXPECT_EQ(rec.Last(), (Report{"vis_RedMatSetDatadv", 1,
                                        "i= " + std::to_string(i) + ", j= " + std::to_string(j)}));
        }
      // The equality covers the accepted stores too: a report from any of them would raise the
      // count above the refusals.
      EXPECT_EQ(rec.Count(), refused);
      int64_t count = 0;
      int nparts = 0;
      vis_RedMatNum(m, &count, &nparts);
      const int64_t expected = type == 7 ? n * (n + 1) / 2 : type == 8 ? n * n : n;
      EXPECT_EQ(count, expected) << type;
      EXPECT_EQ(nparts, 1);
      for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
          if (!Holds(type, n, i, j)) continue;
          double v = -1;
          // Positions are counted from 1 in this call and from 0 in DensePosition, hence the + 1.
          vis_RedMatIthdv(m, DensePosition(type, n, i, j) + 1, &v);
          EXPECT_EQ(v, 100.0 * i + j) << type << " " << i << " " << j;
          float f = -1;
          vis_RedMatData(m, i, j, &f);
          EXPECT_EQ(f, float(100.0 * i + j));
        }
    }
  // The worked examples: (1, 3) of a symmetric 3x3 is the fourth value,
  // (2, 3) of a full 4x4 the tenth.
  vis_RedMatDef(m, 3, 7);
  const double five = 5;
  vis_RedMatSetDatadv(m, 1, 3, &five);
  double v = 0;
  vis_RedMatIthdv(m, 4, &v);
  EXPECT_EQ(v, 5);
  vis_RedMatDef(m, 4, 8);
  const double seven = 7;
  vis_RedMatSetDatadv(m, 2, 3, &seven);
  vis_RedMatIthdv(m, 10, &v);
  EXPECT_EQ(v, 7);
}

TEST_F(RedMat, SparseRowsHoldTheirSizeInStoredOrder)
{
  ErrorRecorder rec;
  vis_RedMatDef(m, 3, 8);
  // Giving row sizes turns the full matrix into a sparse one. Sizes 2, 1 and 0 reserve three
  // values in total, which is the count checked later.
  vis_RedMatSetDataSize(m, 1, 2);
  vis_RedMatSetDataSize(m, 2, 1);
  vis_RedMatSetDataSize(m, 3, 0);
  int size = -1;
  vis_RedMatGetDataSize(m, 1, &size);
  EXPECT_EQ(size, 2);
  int n = -1, cols[3] = {-1, -1, -1};
  // Before the first store no columns are known, so the query is refused although the row sizes
  // are set.
  vis_RedMatDataCols(m, 1, &n, cols);
  EXPECT_EQ(rec.Last(), (Report{"vis_RedMatDataCols", 8, "SetData not called"}));
  const double a = 11, b = 13, c = 22, d = 99;
  vis_RedMatSetDatadv(m, 1, 1, &a);
  vis_RedMatSetDatadv(m, 1, 3, &b);
  vis_RedMatSetDatadv(m, 2, 2, &c);
  EXPECT_EQ(rec.Count(), 1u);
  // Row 1 already holds columns 1 and 3. The free column 2 is refused because the size limits the
  // number of entries, whatever their columns are.
  vis_RedMatSetDatadv(m, 1, 2, &d);
  EXPECT_EQ(rec.Last(), (Report{"vis_RedMatSetDatadv", 8, "size for row= 1 exceeded"}));
  vis_RedMatSetDatadv(m, 3, 3, &d);
  EXPECT_EQ(rec.Last(), (Report{"vis_RedMatSetDatadv", 8, "size for row= 3 exceeded"}));
  // Sizes are fixed by the first store, because the offset of a row depends on the sizes of the
  // rows before it.
  vis_RedMatSetDataSize(m, 3, 1);
  EXPECT_EQ(rec.Last(), (Report{"vis_RedMatSetDataSize", 8, "SetData already called"}));
  double v = -1;
  // The refused value 99 was not kept, and an entry that was never stored reads as zero without a
  // report.
  vis_RedMatDatadv(m, 1, 2, &v);
  EXPECT_EQ(v, 0);
  // Reading a row in order, out of order, and another row in between.
  for (auto [i, j, want] : std::vector<std::tuple<int, int, double>>{
           {1, 1, 11}, {1, 3, 13}, {1, 3, 13}, {2, 2, 22}, {1, 1, 11}, {1, 3, 13}, {3, 1, 0}}) {
    vis_RedMatDatadv(m, i, j, &v);
    EXPECT_EQ(v, want) << i << " " << j;
  }
  vis_RedMatDataCols(m, 1, &n, cols);
  EXPECT_EQ(std::vector<int>(cols, cols + n), (std::vector<int>{1, 3}));
  vis_RedMatGetDataSize(m, 3, &size);
  EXPECT_EQ(size, 0);
  int64_t count = 0;
  int nparts = 0;
  vis_RedMatNum(m, &count, &nparts);
  EXPECT_EQ(count, 3);
  // Storage order is row by row: row offsets 0, 2, 3.
  vis_RedMatIthdv(m, 2, &v);
  EXPECT_EQ(v, 13);
  vis_RedMatIthdv(m, 3, &v);
  EXPECT_EQ(v, 22);
  // Three values are stored, so position 4 is the first one out of range.
  vis_RedMatIthdv(m, 4, &v);
  EXPECT_EQ(rec.Last(), (Report{"vis_RedMatIthdv", 1, "i= 4"}));

  // A symmetric row holds at most its own number of entries; a row whose
  // entries are not all stored lists zeros for the free places.
  vis_RedMatDef(m, 3, 7);
  vis_RedMatSetDataSize(m, 2, 3);
  EXPECT_EQ(rec.Last(), (Report{"vis_RedMatSetDataSize", 8, "i= 2, size= 3"}));
  vis_RedMatSetDataSize(m, 2, -1);
  EXPECT_EQ(rec.Last(), (Report{"vis_RedMatSetDataSize", 8, "i= 2, size= -1"}));
  vis_RedMatSetDataSize(m, 3, 2);
  // Row 2 was never given a size, as both attempts were refused. It reports 2, the most a
  // symmetric row 2 may hold, and its two free places are listed as zeros below.
  vis_RedMatGetDataSize(m, 2, &size);
  EXPECT_EQ(size, 2);
  vis_RedMatSetDatadv(m, 3, 3, &a);
  vis_RedMatDataCols(m, 3, &n, cols);
  EXPECT_EQ(std::vector<int>(cols, cols + n), (std::vector<int>{3, 0}));
  vis_RedMatDataCols(m, 2, &n, cols);
  EXPECT_EQ(std::vector<int>(cols, cols + n), (std::vector<int>{0, 0}));
}

TEST_F(RedMat, SparseEntriesLandWhereTheRowOffsetsSay)
{
  // Row i holds the columns from its first accepted one on, as many as its
  // size; storage is row after row in the order stored.
  const int n = 6;
  for (int type : {7, 8}) {
    vis_RedMatDef(m, n, type);
    // Indexed from 1 like the rows. offset needs one element more, because offset[n + 1] holds the
    // total number of values.
    std::vector<int> sizes(n + 1), first(n + 1), offset(n + 2, 0);
    for (int i = 1; i <= n; ++i) {
      // The remainders mix empty, short and longer rows. For type 8 the sizes are 2, 4, 1, 3, 0, 2
      // with a total of 12; for type 7, after the limit below, they are 1, 0, 1, 2, 0, 1 with a
      // total of 5.
      sizes[size_t(i)] = type == 7 ? (i + 1) % 3 : (2 * i) % 5;
      first[size_t(i)] = type == 7 ? i : 1;
      // A symmetric row holds at most i entries, of columns i to n.
      if (type == 7) sizes[size_t(i)] = std::min({sizes[size_t(i)], i, n - i + 1});
      vis_RedMatSetDataSize(m, i, sizes[size_t(i)]);
      offset[size_t(i + 1)] = offset[size_t(i)] + sizes[size_t(i)];
    }
    ErrorRecorder rec;
    for (int i = 1; i <= n; ++i)
      for (int k = 0; k < sizes[size_t(i)]; ++k) {
        // The value is ten times the row plus the column. For type 8, row 2 starts at offset 2, so
        // its columns 1 to 4 put 21 to 24 at positions 3 to 6.
        const double v = 10.0 * i + first[size_t(i)] + k;
        vis_RedMatSetDatadv(m, i, first[size_t(i)] + k, &v);
      }
    EXPECT_EQ(rec.Count(), 0u);
    int64_t count = 0;
    int nparts = 0;
    vis_RedMatNum(m, &count, &nparts);
    EXPECT_EQ(count, offset[size_t(n + 1)]);
    for (int i = 1; i <= n; ++i)
      for (int k = 0; k < sizes[size_t(i)]; ++k) {
        double v = -1;
        vis_RedMatIthdv(m, offset[size_t(i)] + k + 1, &v);
        EXPECT_EQ(v, 10.0 * i + first[size_t(i)] + k) << type << " " << i << " " << k;
      }
  }
}

TEST_F(RedMat, StorageThatCannotBeMadeKeepsTheRowSizes)
{
  vis_RedMatDef(m, 3, 8);
  vis_RedMatSetDataSize(m, 1, 1);
  vis_RedMatSetDataSize(m, 2, 2);
  ErrorRecorder rec;
  const double v = 6;
  // Installed after the definition and the row sizes, so the allocation that fails is the one made
  // by the first store.
  vsy_MemSetFunc(&RedMatFailingMalloc, nullptr, nullptr);
  vis_RedMatSetDatadv(m, 2, 3, &v);
  // Undone at once, because the replacement is global and the retry below needs memory.
  vsy_MemSetFunc(nullptr, nullptr, nullptr);
  EXPECT_EQ(rec.Last(), (Report{"vis_RedMatSetDatadv", 4, "Malloc values"}));
  int size = 0;
  vis_RedMatGetDataSize(m, 2, &size);
  EXPECT_EQ(size, 2);
  // The same store again, now with a working allocator. It succeeds without the sizes being given
  // a second time.
  vis_RedMatSetDatadv(m, 2, 3, &v);
  vis_RedMatGetDataSize(m, 2, &size);
  EXPECT_EQ(size, 2);
  int64_t count = 0;
  int nparts = 0;
  vis_RedMatNum(m, &count, &nparts);
  // Row 3 was given no size and counts as a full row of 3, so the total is 1 + 2 + 3.
  EXPECT_EQ(count, 6);
  double back = 0;
  // Row 1 reserves one place, so the first entry stored in row 2 is at position 2, even though row
  // 1 is still empty.
  vis_RedMatIthdv(m, 2, &back);
  EXPECT_EQ(back, 6);
}

TEST_F(RedMat, RowSizeRefusals)
{
  ErrorRecorder rec;
  struct Case {
    int ndofs, type, i, size;
    Report report;
  };
  const Case cases[] = {
      {3, 8, 0, 1, {"vis_RedMatSetDataSize", 1, "i= 0"}},
      {3, 8, 4, 1, {"vis_RedMatSetDataSize", 1, "i= 4"}},
      {3, 8, 1, -1, {"vis_RedMatSetDataSize", 8, "size= -1"}},
      {3, 8, 1, 4, {"vis_RedMatSetDataSize", 1, "size= 4"}},
      {3, 6, 1, 1, {"vis_RedMatSetDataSize", 8, "Only supported for MATRIX"}},
      {3, 1, 1, 1, {"vis_RedMatSetDataSize", 8, "Only supported for MATRIX"}},
  };
  for (const Case& c : cases) {
    // A new definition for each row of the table keeps sizes and errors of the row before out of
    // the next check.
    vis_RedMatDef(m, c.ndofs, c.type);
    vis_RedMatSetDataSize(m, c.i, c.size);
    EXPECT_EQ(rec.Last(), c.report);
    EXPECT_EQ(vis_RedMatError(m), c.report.code);
  }
  int size = 0, n = 0, cols[4];
  // Relies on the last row of the table, which left the matrix with type 1, a type without row
  // sizes.
  vis_RedMatGetDataSize(m, 1, &size);
  EXPECT_EQ(rec.Last(), (Report{"vis_RedMatGetDataSize", 8, "Only supported for MATRIX"}));
  vis_RedMatDef(m, 4, 7);
  vis_RedMatGetDataSize(m, 5, &size);
  EXPECT_EQ(rec.Last(), (Report{"vis_RedMatGetDataSize", 1, "i= 5"}));
  // Dense rows: the symmetric triangle's column i, a full row of ndofs.
  vis_RedMatDataCols(m, 3, &n, cols);
  EXPECT_EQ(std::vector<int>(cols, cols + n), (std::vector<int>{1, 2, 3}));
  vis_RedMatGetDataSize(m, 3, &size);
  EXPECT_EQ(size, 3);
  vis_RedMatDef(m, 4, 8);
  vis_RedMatGetDataSize(m, 1, &size);
  EXPECT_EQ(size, 4);
}

TEST_F(RedMat, ComplexModes)
{
  // A diagonal matrix made complex after its definition.
  vis_RedMatDef(m, 3, 6);
  int64_t count = 0;
  int nparts = 0;
  vis_RedMatNum(m, &count, &nparts);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(nparts, 1);
  // Set before any value is stored; from then on the matrix carries two parts, and nparts changes
  // from 1 to 2.
  vis_RedMatSetComplexMode(m, 5);
  const double z[2] = {1, -1};
  vis_RedMatSetDatadv(m, 2, 2, z);
  double v[2] = {0, 0};
  vis_RedMatDatadv(m, 2, 2, v);
  EXPECT_EQ(std::vector<double>(v, v + 2), (std::vector<double>{1, -1}));
  vis_RedMatNum(m, &count, &nparts);
  EXPECT_EQ(nparts, 2);
  vis_RedMatSetComplexMode(m, 1);
  // Marks the second place, which a read in mode 1 must not write.
  v[1] = 42;
  vis_RedMatDatadv(m, 2, 2, v);
  EXPECT_EQ(std::vector<double>(v, v + 2), (std::vector<double>{1, 42}));
  vis_RedMatSetComplexMode(m, 3);
  // Mode 3 delivers the imaginary part in the first place of the output.
  vis_RedMatDatadv(m, 2, 2, v);
  EXPECT_EQ(v[0], -1);
  vis_RedMatNum(m, &count, &nparts);
  // The number of parts describes what is stored, so it stays 2 while the mode reads a single
  // part.
  EXPECT_EQ(nparts, 2);

  // Mode 3 before the first store of a dense full matrix, single precision.
  vis_RedMatPre(m, 2);
  vis_RedMatDef(m, 2, 8);
  vis_RedMatSetComplexMode(m, 3);
  const float im = 2.5f;
  vis_RedMatSetData(m, 2, 1, &im);
  float f = 0;
  vis_RedMatData(m, 2, 1, &f);
  EXPECT_EQ(f, 2.5f);
  vis_RedMatSetComplexMode(m, 5);
  float pair[2] = {-1, -1};
  // In a full 2x2 matrix stored by columns, (2, 1) is the second value. Its real part was never
  // given and reads as 0.
  vis_RedMatIth(m, 2, pair);
  EXPECT_EQ(std::vector<float>(pair, pair + 2), (std::vector<float>{0, 2.5f}));
  vis_RedMatData(m, 1, 1, pair);
  EXPECT_EQ(std::vector<float>(pair, pair + 2), (std::vector<float>{0, 0}));
  // A sparse entry never stored reads (0, 0) in mode 5.
  vis_RedMatDef(m, 2, 8);
  vis_RedMatSetDataSize(m, 1, 1);
  vis_RedMatSetComplexMode(m, 5);
  const float p[2] = {3, 4};
  vis_RedMatSetData(m, 1, 2, p);
  vis_RedMatData(m, 1, 1, pair);
  EXPECT_EQ(std::vector<float>(pair, pair + 2), (std::vector<float>{0, 0}));
  vis_RedMatData(m, 1, 2, pair);
  EXPECT_EQ(std::vector<float>(pair, pair + 2), (std::vector<float>{3, 4}));
}

TEST_F(RedMat, UndefinedMatricesAndDegreesOfFreedom)
{
  ErrorRecorder rec;
  double v = 1;
  int64_t count = 0;
  int nparts = 0, node = -1, type = -1;
  vis_RedMatPre(m, 3);
  EXPECT_EQ(rec.Last(), (Report{"vis_RedMatPre", 1, "prec= 3"}));
  vis_RedMatDef(m, 0, 8);
  EXPECT_EQ(rec.Last(), (Report{"vis_RedMatDef", 1, "ndofs= 0"}));
  vis_RedMatDef(m, 2, 5);
  EXPECT_EQ(rec.Last(), (Report{"vis_RedMatDef", 2, "type= 5"}));
  vis_RedMatDef(m, 3, 8);
  // Setting the precision after a valid definition drops it. The calls that follow are therefore
  // refused as if vis_RedMatDef had not been called.
  vis_RedMatPre(m, 4);
  vis_RedMatSetDatadv(m, 1, 1, &v);
  EXPECT_EQ(rec.Last(), (Report{"vis_RedMatSetDatadv", 8, "vis_RedMatDef not called"}));
  vis_RedMatDatadv(m, 1, 1, &v);
  EXPECT_EQ(rec.Last(), (Report{"vis_RedMatDatadv", 8, "vis_RedMatDef not called"}));
  vis_RedMatNum(m, &count, &nparts);
  EXPECT_EQ(rec.Last(),
            (Report{"vis_RedMatNum", 8, "vis_RedMatDef not called or sparse data not set"}));
  vis_RedMatIth(m, 1, nullptr);
  EXPECT_EQ(rec.Last(), (Report{"vis_RedMatIth", 8, "vis_RedMatDef not called"}));
  vis_RedMatGetDof(m, 1, &node, &type);
  EXPECT_EQ(rec.Last(), (Report{"vis_RedMatSetDof", 8, "vis_RedMatDef not called"}));
  EXPECT_EQ(node, -1);
  // A dense symmetric matrix holds no values before its first store.
  vis_RedMatDef(m, 3, 7);
  // Access by position needs stored values and is refused here, while access by row and column on
  // the same matrix reads 0 further down.
  vis_RedMatIthdv(m, 1, &v);
  EXPECT_EQ(rec.Last(),
            (Report{"vis_RedMatIthdv", 8, "vis_RedMatDef not called or sparse data not set"}));
  // The lower triangle is refused for reading as well; the entry is not looked up as (1, 3).
  vis_RedMatDatadv(m, 3, 1, &v);
  EXPECT_EQ(rec.Last(), (Report{"vis_RedMatDatadv", 1, "i= 3, j= 1"}));
  v = -1;
  vis_RedMatDatadv(m, 1, 3, &v);
  EXPECT_EQ(v, 0);

  vis_RedMatSetDof(m, 2, 1002, 6);
  vis_RedMatGetDof(m, 2, &node, &type);
  EXPECT_EQ(node, 1002);
  EXPECT_EQ(type, 6);
  // A degree of freedom in range but never set gives zeros and not an error.
  vis_RedMatGetDof(m, 3, &node, &type);
  EXPECT_EQ(node, 0);
  EXPECT_EQ(type, 0);
  vis_RedMatGetDof(m, 4, &node, &type);
  EXPECT_EQ(rec.Last(), (Report{"vis_RedMatSetDof", 1, "dof= 4"}));
  vis_RedMatSetDof(m, 0, 1, 1);
  EXPECT_EQ(rec.Last(), (Report{"vis_RedMatSetDof", 1, "dof= 0"}));
  // A new definition drops the dofs.
  vis_RedMatDef(m, 3, 7);
  vis_RedMatGetDof(m, 2, &node, &type);
  EXPECT_EQ(node, 0);
  int ndofs = 0, t = 0, prec = 0, mode = 0, cplx = -1;
  vis_RedMatGetDef(m, &ndofs, &t);
  vis_RedMatGetPre(m, &prec);
  vis_RedMatGetComplexMode(m, &mode);
  vis_RedMatGetComplex(m, &cplx);
  // Precision 4 was set before the definition and survives it, and without further calls the
  // matrix is in mode 1 and not complex.
  EXPECT_EQ(std::vector<int>({ndofs, t, prec, mode, cplx}), (std::vector<int>{3, 7, 4, 1, 0}));
}

TEST_F(RedMat, Print)
{
  vis_RedMatDef(m, 2, 7);
  vis_RedMatSetComplexMode(m, 5);
  // Entry (1, 1) is left out on purpose; it must be printed as zero, while (2, 1) lies outside the
  // stored triangle and must not appear.
  const double a[2] = {1.5, -2}, b[2] = {1e-5, 0};
  vis_RedMatSetDatadv(m, 1, 2, a);
  vis_RedMatSetDatadv(m, 2, 2, b);
  EXPECT_EQ(Printed(),
            "\n RedMat Object:\n prec     = 4\n ndofs    = 2\n type     = 7\n"
            " i=        1, j=        1, v=  0.0000e+00  0.0000e+00(i)\n"
            " i=        1, j=        2, v=  1.5000e+00 -2.0000e+00(i)\n"
            " i=        2, j=        2, v=  1.0000e-05  0.0000e+00(i)\n");
  // The new definition also ends the complex mode set above: one double is enough for the store,
  // and the print shows no imaginary part.
  vis_RedMatDef(m, 2, 1);
  const double c = 3;
  vis_RedMatSetDatadv(m, 1, 2, &c);
  EXPECT_EQ(Printed(),
            "\n RedMat Object:\n prec     = 4\n ndofs    = 2\n type     = 1\n"
            " i=        1, j=        1, v=  0.0000e+00\n"
            " i=        1, j=        2, v=  3.0000e+00\n");
  // Undefined and sparse matrices print their members only.
  const std::string head = "\n RedMat Object:\n prec     = 4\n ndofs    = 2\n type     = 8\n";
  vis_RedMatDef(m, 2, 8);
  EXPECT_EQ(Printed(), head);
  vis_RedMatSetDataSize(m, 1, 1);
  vis_RedMatSetDatadv(m, 1, 1, &c);
  EXPECT_EQ(Printed(), head);
}

}  // namespace
