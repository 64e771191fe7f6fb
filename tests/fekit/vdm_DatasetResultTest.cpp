// Result dataset headers made in one call: names, sizes, storage types and
// the standard attributes in their order.
#include <gtest/gtest.h>

#include "DatasetAttrSupport.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_DatasetResult.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using Attrs = std::vector<std::pair<std::string, std::string>>;

struct ResultHeader {
  std::string name;
  int64_t lrec;
  int nrow, ncol, type, kind;
};

// The result is a plain copy, so it can still be read after vdm_DatasetEnd has ended the dataset.
// h starts zeroed and name empty, so a call that wrote nothing would leave zeros and an empty
// name.
ResultHeader HeaderOf(vdm_Dataset* ds)
{
  ResultHeader h{};
  char name[256] = "";
  vdm_DatasetInq(ds, name, &h.lrec, &h.nrow, &h.ncol, &h.type);
  vdm_DatasetGetKind(ds, &h.kind);
  h.name = name;
  return h;
}

TEST(DatasetResult, NodeResultComplexKindsNameStorageAndAttributes)
{
  struct Case {
    int complexkind;
    bool imagname;  // ".I" in the name
    int storage;
    bool linkcomplex;
  };
  // Kind 1 gives storage type 4 and a fifth attribute that links to the imaginary dataset, kind 3
  // gives the same storage type but carries the .I in its own name, and kind 5 gives type 7 with
  // neither.
  const Case cases[] = {{1, false, 4, true}, {3, true, 4, false}, {5, false, 7, false}};
  for (const Case& c : cases) {
    vdm_Dataset* ds = nullptr;
    vdm_DatasetDefNodeResult(0, 1, 0, nullptr, nullptr, 1, c.complexkind, 0, 1, 3, 10, 1, 0, 0,
                             &ds);
    ASSERT_NE(ds, nullptr);
    const ResultHeader h = HeaderOf(ds);
    EXPECT_EQ(h.name.find(".I.") != std::string::npos, c.imagname) << h.name;
    EXPECT_EQ(h.type, c.storage);
    // The record length is 3 by 10 from the arguments, and it stays 30 for kind 5 although the
    // storage type differs.
    EXPECT_EQ(h.lrec, 30);
    EXPECT_EQ(h.kind, 1);
    const Attrs a = kittest::AttributeList(ds);
    ASSERT_GE(a.size(), 4u);
    EXPECT_EQ(a[0].first, "Contents");
    EXPECT_EQ(a[1], (std::pair<std::string, std::string>("DataType", "Vector")));
    EXPECT_EQ(a[2], (std::pair<std::string, std::string>("Link.Cid", "DOF.CID.N")));
    EXPECT_EQ(a[3].first, "Complex");
    if (c.linkcomplex) {
      ASSERT_EQ(a.size(), 5u);
      EXPECT_EQ(a[3].second, "Real");
      EXPECT_EQ(a[4].first, "Link.Complex");
      // The link is compared with what vdm_DatasetImagName builds, so that the two ways of forming
      // the imaginary name cannot drift apart.
      char imag[256] = "";
      vdm_DatasetImagName(ds, imag);
      EXPECT_EQ(a[4].second, imag);
      EXPECT_NE(a[4].second.find(".I"), std::string::npos);
    } else {
      EXPECT_EQ(a.size(), 4u);
    }
    vdm_DatasetEnd(ds);
  }
}

TEST(DatasetResult, ElementSectionGoesToTheNameNotTheContents)
{
  vdm_Dataset* ds = nullptr;
  // The -2 selects the section; it is the code that a name with .SEC.TOP parses to in the
  // vdm_Dataset tests.
  vdm_DatasetDefElemResult(0, 35, 0, nullptr, nullptr, 0, 0, 2, 0, -2, 6, 4, 3, 0, 0, &ds);
  const ResultHeader h = HeaderOf(ds);
  EXPECT_NE(h.name.find("[Section=TOP]"), std::string::npos) << h.name;
  EXPECT_EQ(h.type, 2);
  const Attrs a = kittest::AttributeList(ds);
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0].first, "Contents");
  EXPECT_EQ(a[0].second.find("TOP"), std::string::npos);
  EXPECT_NE(a[0].second.find(" - Vibration mode"), std::string::npos) << a[0].second;
  EXPECT_EQ(a[1], (std::pair<std::string, std::string>("Category", "Vibration")));
  EXPECT_EQ(a[2], (std::pair<std::string, std::string>("DataType", "Tensor")));
  vdm_DatasetEnd(ds);

  vdm_DatasetDefElemNodeResult(0, 35, 0, nullptr, "X", 0, 0, 0, 1, 0, 48, 6, 1, 1, 0, 0, &ds);
  const Attrs b = kittest::AttributeList(ds);
  EXPECT_EQ(b.back(), (std::pair<std::string, std::string>("Structure", "ElementNode")));
  EXPECT_EQ(b[2], (std::pair<std::string, std::string>("Link.Cid", "ERS.CID.E")));
  EXPECT_EQ(HeaderOf(ds).lrec, 48);
  vdm_DatasetEnd(ds);
}

TEST(DatasetResult, ResultDataTypeOfRootAndValueCount)
{
  struct Case {
    int root, n, datatype;
  };
  // The code depends on root and count together: six values give 2 under root 35 but 9 under root
  // 1, while one value gives 0 under both.
  const Case cases[] = {{35, 6, 2}, {35, 1, 0}, {35, 4, 10}, {1, 6, 9}, {1, 3, 1}, {1, 1, 0}};
  for (const Case& c : cases) {
    // No case expects -1, so a call that left dt alone would fail.
    int dt = -1;
    vdm_DatasetResultDataType(c.root, c.n, &dt);
    EXPECT_EQ(dt, c.datatype) << c.root << " " << c.n;
  }
  vdm_Dataset* ds = vdm_DatasetBegin();
  vdm_DatasetSetDataType(ds, 35, 4);
  // The second call replaces the attribute the first one set: one entry is left, and it reads
  // Tensor.
  vdm_DatasetSetDataTypeCode(ds, 2);
  const Attrs a = kittest::AttributeList(ds);
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].second, "Tensor");
  vdm_DatasetEnd(ds);
}

TEST(DatasetResult, MatrixSizesByDataType)
{
  struct Case {
    int datatype;
    int64_t lrec;
    int nrow;
    const char* structure;
  };
  // For a 4 by 4 matrix the diagonal needs 4 values, the lower triangle 4 * 5 / 2 = 10 and the
  // full square 16; data type 0 is one row of 4.
  const Case cases[] = {
      {6, 4, 4, "Diagonal"}, {7, 10, 4, "LowerTriangle"}, {8, 16, 4, nullptr}, {0, 4, 1, nullptr}};
  for (const Case& c : cases) {
    vdm_Dataset* ds = nullptr;
    vdm_DatasetDefMatrix(1, 0, nullptr, 4, 4, c.datatype, 7, &ds);
    const ResultHeader h = HeaderOf(ds);
    EXPECT_EQ(h.lrec, c.lrec);
    EXPECT_EQ(h.nrow, c.nrow);
    EXPECT_EQ(h.ncol, 4);
    EXPECT_NE(h.name.find(".D:7"), std::string::npos) << h.name;
    const Attrs a = kittest::AttributeList(ds);
    EXPECT_EQ(a.size(), c.structure ? 3u : 2u);
    if (c.structure) EXPECT_EQ(a[2].second, c.structure);
    vdm_DatasetEnd(ds);
  }
}

TEST(DatasetResult, StandardAttributeSetters)
{
  vdm_Dataset* ds = vdm_DatasetBegin();
  vdm_DatasetDef(ds, "D.N", 3, 1, 3, 2);
  // The empty and null titles add no attribute, so Title is followed directly by Sublabel in the
  // list below.
  vdm_DatasetSetTitles(ds, "T", "", nullptr, "SL");
  vdm_DatasetSetLabel(ds, 0, "L");
  vdm_DatasetSetLabel(ds, 2, "L2");
  vdm_DatasetSetSubtitle(ds, 1, "");
  vdm_DatasetSetScalarName(ds, 3, "Von");
  vdm_DatasetSetStrainType(ds, 2);
  vdm_DatasetSetStrainType(ds, 0);
  vdm_DatasetSetDataSource(ds, "");
  vdm_DatasetSetDataSource(ds, "solver");
  vdm_DatasetSetComplex(ds, -4, 0);
  const int ints[3] = {1, 2, 3};
  vdm_DatasetAddAttInteger(ds, "Ids", 3, ints);
  const Attrs want = {{"Title", "T"},           {"Sublabel", "SL"},   {"Label", "L"},
                      {"Label2", "L2"},         {"Scalar3", "Von"},   {"StrainType", "Engineering"},
                      {"DataSource", "solver"}, {"Complex", "Phase"}, {"Ids", "1 2 3"}};
  EXPECT_EQ(kittest::AttributeList(ds), want);
  vdm_DatasetEnd(ds);

  int kind = -1;
  vdm_DatasetComplexIndex("MagnitudePhase", &kind);
  EXPECT_EQ(kind, 6);
  // A blank name gives 0, the same kind vdm_DatasetGetComplex reports for a header without a
  // Complex attribute.
  vdm_DatasetComplexIndex(" ", &kind);
  EXPECT_EQ(kind, 0);
  vdm_DatasetComplexIndex("Polar", &kind);
  EXPECT_EQ(kind, 5);
}

TEST(DatasetResult, ContentsFromAComponentString)
{
  // The root text is asked of the library, so the expected string below depends on how the parts
  // are joined and not on the wording of the root.
  char root[256] = "";
  vdm_DatasetRootDescription(1, root);
  vdm_Dataset* ds = vdm_DatasetBegin();
  // The bracketed list reaches the text as X,Y and the .I leaves no trace in it; the arguments
  // after the string bring the Buckling suffix and a second attribute.
  vdm_DatasetSetContentsComp(ds, ".[X,Y].I", 1, 1);
  const Attrs a = kittest::AttributeList(ds);
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].second, std::string(root) + " X,Y - Buckling mode");
  EXPECT_EQ(a[1].second, "Buckling");
  vdm_DatasetEnd(ds);
}

TEST(DatasetResult, CreateDatasetAddsToTheDirectory)
{
  vdm_Library* lib = vdm_LibraryBegin();
  vdm_LibraryDef(lib, "mem", 55);
  vdm_Dataset* ds = nullptr;
  // The library counts the new dataset at once, with no separate call to add it, and the test ends
  // lib alone.
  vdm_LibraryCreateDataset(lib, 5102, "HIST.STEP.T:1", 4, 1, 4, 1, &ds);
  int num = 0, kind = 0;
  vdm_LibraryGetNumDatasets(lib, &num);
  vdm_DatasetGetKind(ds, &kind);
  EXPECT_EQ(num, 1);
  EXPECT_EQ(kind, 5102);
  vdm_LibraryEnd(lib);
}

}  // namespace
