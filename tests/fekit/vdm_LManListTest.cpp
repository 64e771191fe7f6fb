// The dataset listing against exact texts: layouts, id bounds, the
// non-zero filter and tables of no rows.
#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "LManTestSupport.h"

#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Report;

// Checks the text that the dataset listing prints, character for character. Datasets are put into
// the fixture's library, Listed captures what the manager writes to standard output, and refusals
// are read from an error recorder. Parameters set on the manager stay in force for later listings,
// so the order of the steps matters.
class LManList : public kittest::LManFixture {
 protected:
  std::string Listed(const char* pattern)
  {
    // Capture must start before the listing, and the call that fetches the text also ends it, so
    // each listing sees only its own output.
    testing::internal::CaptureStdout();
    vdm_LManList(lman, pattern);
    return testing::internal::GetCapturedStdout();
  }
};

TEST_F(LManList, LayoutsBoundsAndFilter)
{
  kittest::KitLibPut(df, "A.T", 1, 3, 1, std::vector<int>{0, 5, 0});
  kittest::KitLibPut(df, "INDX.NODE.T:1", 1, 2, 1, std::vector<int>{7, 9});
  int idst = kittest::KitLibPut(df, "B.N", 1, 3, 2, std::vector<float>{1.5f, -2.0f, 3.0f});
  // The linked table replaces the row numbers 1, 2 by ids 7, 9. It has two ids, so the third value
  // of B.N is not listed.
  vdm_DataFunSetAttribute(df, idst, "Link.Index", 0, 3, "INDX.NODE.T:1");
  idst = kittest::KitLibPut(df, "C.D", 3, 3, 4, std::vector<double>{1, 2, 3, 4, 5, 6});
  // Row i of the triangle has i values, so six values fill three rows.
  vdm_DataFunSetAttribute(df, idst, "Structure", 0, 3, "LowerTriangle");
  // Element 1 has one node and element 2 has two, which splits the three complex values of D.EL
  // into lines of one and two.
  kittest::KitLibPut(df, "ELEM.SIZE.E", 1, 2, 1, std::vector<int>{1, 2});
  const double cplx[6] = {1, 0, 0, 2, 0, 0};
  vdm_DataFunDefDataset(df, "D.EL", 3, 1, 2, 7, &idst);
  vdm_DataFunWriteDataset(df, idst, cplx);
  vdm_DataFunSetAttribute(df, idst, "Structure", 0, 3, "ElementNode");
  // Eight values in a 2 by 2 layout are two groups, and the row numbers start again at 1 in the
  // second.
  kittest::KitLibPut(df, "E.T", 2, 2, 1, std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8});
  kittest::KitLibPut(df, "Z.T", 0, 0, 1, std::vector<int>{4, 4});
  EXPECT_EQ(Listed("A.T"),
            "\n Dataset: A.T\n       1         0\n       2         5\n       3         0\n");
  EXPECT_EQ(Listed("B.N"), "\n Dataset: B.N\n       7   1.500e+00\n       9  -2.000e+00\n");
  EXPECT_EQ(Listed("C.D"),
            "\n Dataset: C.D\n"
            "       1   1.000000000e+00\n"
            "       2   2.000000000e+00  3.000000000e+00\n"
            "       3   4.000000000e+00  5.000000000e+00  6.000000000e+00\n");
  EXPECT_EQ(
      Listed("D.EL"),
      "\n Dataset: D.EL\n"
      "       1   1.000000000e+00  0.000000000e+00(i)\n"
      "       2   0.000000000e+00  2.000000000e+00(i)  0.000000000e+00  0.000000000e+00(i)\n");
  EXPECT_EQ(Listed("E.T"),
            "\n Dataset: E.T\n       1         1        2\n       2         3        4\n"
            "       1         5        6\n       2         7        8\n");
  // No rows and no columns: the whole record is one group, and no line.
  EXPECT_EQ(Listed("Z.T"), "\n Dataset: Z.T\n");
  // Parameter 0 drops the rows that are zero; parameters 1 and 2 bound the ids. With both bounds
  // at 2, E.T shows row 2 of each group.
  vdm_LManSetParami(lman, 0, 1);
  vdm_LManSetParami(lman, 1, 2);
  EXPECT_EQ(Listed("A.T"), "\n Dataset: A.T\n       2         5\n");
  vdm_LManSetParami(lman, 0, 0);
  vdm_LManSetParami(lman, 2, 2);
  EXPECT_EQ(Listed("E.T"),
            "\n Dataset: E.T\n       2         3        4\n       2         7        8\n");
}

TEST_F(LManList, RefusesWhatItCannotList)
{
  ErrorRecorder rec;
  EXPECT_EQ(Listed("*"), "");
  EXPECT_EQ(rec.Last(), (Report{"vdm_LManList", 8, "No datasets"}));
  kittest::KitLibPut(df, "ELEM.SIZE.E", 1, 2, 1, std::vector<int>{4, 1000000});
  // Five values cover the four of element 1 but not the size given for element 2. The first line
  // is therefore already printed when the error is reported.
  const int idst = kittest::KitLibPut(df, "S.EL", 1, 2, 2, std::vector<float>(5, 1.0f));
  vdm_DataFunSetAttribute(df, idst, "Structure", 0, 3, "ElementNode");
  EXPECT_EQ(Listed("S.EL"),
            "\n Dataset: S.EL\n       1   1.000e+00  1.000e+00  1.000e+00  1.000e+00\n");
  EXPECT_EQ(rec.Last(), (Report{"vdm_LManList", 12, "Dataset size"}));
}

}  // namespace
