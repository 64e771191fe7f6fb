/*
 * Exercises a dataset directory (vdm_Library) and the operation table (vdm_DataFun) that forwards
 * calls to a library bound to it. The fixture tests write datasets through the table and then
 * query either the table or the directory behind it, so both views must agree on indexes, names
 * and attributes. The plain tests drive a directory or a table alone and provoke failures, reading
 * the outcome from returned codes and from the last report the ErrorRecorder holds. Dataset and
 * attribute indexes count from 0 in creation order, and the expected lists depend on that order.
 */
#include "vdm/vdm_Library.h"

#include "KitTestLibrary.h"
#include "KitTestSupport.h"
#include "vdm/vdm_DataFun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::KitLibPut;
using kittest::KitTestLibrary;
using kittest::Report;

// A test library opened as type 55 and bound to an operation table.
class LibraryFixture : public ::testing::Test {
 protected:
  // The table has to be bound to the library before the open, because the open is forwarded
  // through it. A fatal assertion here makes the framework skip the test body, so no test runs on
  // a library that failed to open.
  void SetUp() override
  {
    lib = kittest::KitTestLibraryBegin();
    df = vdm_DataFunBegin();
    kittest::KitTestLibraryDataFun(lib, df);
    vdm_DataFunOpen(df, 0, "/tmp/mem.lib", 55);
    ASSERT_EQ(vdm_DataFunError(df), 0);
  }
  // Ends the table before the library it is bound to, the reverse of the order in which they were
  // created.
  void TearDown() override
  {
    vdm_DataFunEnd(df);
    kittest::KitTestLibraryEnd(lib);
  }
  // Returns the matching indexes in the order the search wrote them. With maxnum of 0 or less the
  // result is instead one element holding the reported count. The buffer has 100 places, so maxnum
  // must not exceed 100.
  std::vector<int> Search(const char* pattern, int maxnum = 100)
  {
    std::vector<int> idx(100);
    int num = -1;
    vdm_LibrarySearchDataset(lib->dir, pattern, maxnum, idx.data(), &num);
    // The braces build a vector with the single element num, not a vector of num zeros.
    if (maxnum <= 0) return {num};
    idx.resize(size_t(num));
    return idx;
  }
  KitTestLibrary* lib = nullptr;
  vdm_DataFun* df = nullptr;
};

TEST_F(LibraryFixture, SearchByNameWildcardAndIdQualifiers)
{
  const std::vector<float> v3 = {1, 2, 3};
  // A dataset's position in this list is its index in the directory, which is what the expected
  // results below refer to. Adding or moving a name shifts them.
  const char* names[] = {"D.N:3",       "D.N:1",          "D.N:1",     "S.E:2",   "S.E:4",
                         "S.E:5",       "S.E:6",          "D.E:7:2",   "D.E:7:1", "D.E:5:0",
                         "D.N:2000000", "D.N:3000000000", "S.[XX].E:2"};
  for (const char* n : names) KitLibPut(df, n, 3, 1, 2, v3);
  int count = 0;
  vdm_DataFunGetNumDatasets(df, &count);
  ASSERT_EQ(count, 13);
  // In "S.E:F2T6B2" the ids run from 2 to 6 in steps of 2, giving 2, 4 and 6 at indexes 3, 4 and
  // 6. In "D.E:H:L" the highest first id is 7, at indexes 7 and 8, and the lowest second id is
  // then taken among those two only: 1, at index 8. The 0 at index 9 does not count, since its
  // first id is 5.
  struct Case {
    const char* pattern;
    int maxnum;
    std::vector<int> found;
  } cases[] = {
      {"D.N:1", 1, {1}},  // repeated name: the scan's first
      {"D.N:1", 10, {1, 2}},
      {"X.N", 1, {}},
      {"S.[XX].E:2", 1, {12}},  // brackets are literal
      {"D.N:L", 10, {11}},      // 3000000000 is no int: its id reads 0
      {"D.N:H", 10, {10}},      // ids above 1000000 can win
      {"S.E:F2T6B2", 10, {3, 4, 6}},
      {"S.E:F2", 10, {}},                // no "T": only ids up to 0
      {"S.E:F2T6B0", 10, {3, 4, 5, 6}},  // step 0 counts as 1
      {"D.E:H:L", 10, {8}},
      {"d.e:h:l", 10, {}},  // qualifiers in lower case, the rest is not
      {"D.E:h:l", 10, {8}},
      {"*.E:F5T7", 10, {5, 6, 7, 8, 9}},
      {"D.?:*", 3, {0, 1, 2}},
      {"*", 0, {13}},                       // maxnum 0 counts
      {"D.N:F0T99999999999999", 10, {11}},  // an unreadable bound reads 0
  };
  for (const Case& c : cases) EXPECT_EQ(Search(c.pattern, c.maxnum), c.found) << c.pattern;
  // A one-letter set asks the same as the letter.
  for (const char* stars : {"*", "D*", "*:1", "*E*", "S.*.E:2", "**.N:*1", "D.E:*:*", "*X*"}) {
    std::string viaset = stars;
    // Finds the first character that is not a star, so "D*" becomes "(D)*". The pattern "*" has
    // none and is compared with itself.
    const size_t at = viaset.find_first_not_of('*');
    if (at != std::string::npos) viaset.replace(at, 1, "(" + viaset.substr(at, 1) + ")");
    EXPECT_EQ(Search(stars), Search(viaset.c_str())) << stars << " " << viaset;
  }
  int i1, i2, i3;
  vdm_LibraryGetMaxIds(lib->dir, &i1, &i2, &i3);
  EXPECT_EQ(i1, 0);  // no result datasets yet
  // Only datasets with this attribute count towards the maxima. Index 7 is "D.E:7:2" and index 3
  // is "S.E:2", so the largest first id is 7 and the largest second id 2, while the 2000000 at
  // index 10 stays out.
  vdm_DataFunSetAttribute(df, 7, "DataType", 0, 3, "Scalar");
  vdm_DataFunSetAttribute(df, 3, "DataType", 0, 3, "Scalar");
  vdm_LibraryGetMaxIds(lib->dir, &i1, &i2, &i3);
  EXPECT_EQ(i1, 7);
  EXPECT_EQ(i2, 2);
}

// Only "*", "?" and "(" ... ")" are wildcards: operators of other pattern
// languages stand for themselves in a search.
TEST_F(LibraryFixture, OtherCharactersAreLiteral)
{
  const std::vector<int> one = {1};
  for (const char* n : {"AA.T", "A+.T", "A\\B.T", "AB.T", "A$.T", "A^.T", "A\xc4.T"})
    KitLibPut(df, n, 1, 1, 1, one);
  // The indexes follow the list of names above. For "A(D)*", the byte 0xC4 cut to 7 bits would be
  // 0x44, the letter D, so masking would wrongly find index 6. Inside a set, a leading "^" negates
  // and "-" spans a range: "(^A)" leaves out only "AA.T", and "(A-B)" takes indexes 0 and 3.
  struct Case {
    const char* pattern;
    std::vector<int> found;
  } cases[] = {{"A+.T", {1}},       {"A+*", {1}},
               {"A\\B*", {2}},      {"A(+)*", {1}},
               {"A$*", {4}},        {"A^.T", {5}},
               {"A(D)*", {}},  // a set holds bytes, not their low 7 bits
               {"A(\xc4)*", {6}},   {"A(^A)*", {1, 2, 3, 4, 5, 6}},
               {"A(A-B)*", {0, 3}}, {"A(*", {}}};  // an unclosed set matches nothing
  for (const Case& c : cases) {
    EXPECT_EQ(Search(c.pattern, 10), c.found) << c.pattern;
    // A search limited to one result must give the first entry of the full list, or nothing when
    // that list is empty.
    const size_t first = c.found.empty() ? 0 : 1;
    EXPECT_EQ(Search(c.pattern, 1), std::vector<int>(c.found.begin(), c.found.begin() + first))
        << c.pattern;
  }
}

TEST_F(LibraryFixture, ReadsThroughTheForwarders)
{
  const std::vector<double> x = {0, 0, 0, 1, 0, 0, 1, 1, 0};
  const int idst = KitLibPut(df, "X.N", 3, 3, 4, x);
  // Type 0 with no length makes a library dataset, which holds a directory instead of values.
  const int sub = KitLibPut(df, "REMESH.L:1", 0, 0, 0, std::vector<int>{});
  const int one = 7;
  vdm_DataFunSetAttribute(df, idst, "NumNodes", 1, 1, &one);
  // The length of 99 is not what gets stored for text: the inquiry below reports 9, the eight
  // characters of "Position" plus the terminator.
  vdm_DataFunSetAttribute(df, idst, "Contents", 99, 3, "Position");
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0, natt = 0, len = 0;
  vdm_DataFunInqDataset(df, idst, name, &lrec, &nrow, &ncol, &type);
  EXPECT_STREQ(name, "X.N");
  EXPECT_EQ(lrec, 9);
  EXPECT_EQ(type, 4);
  vdm_DataFunGetNumAttributes(df, idst, &natt);
  EXPECT_EQ(natt, 2);
  vdm_DataFunInqAttribute(df, idst, 1, name, &len, &type);
  EXPECT_STREQ(name, "Contents");
  EXPECT_EQ(len, 9);
  char text[258];
  vdm_DataFunGetAttVal(df, idst, 1, text);
  EXPECT_STREQ(text, "Position");
  std::vector<double> back(9);
  vdm_DataFunReadDataset(df, idst, back.data());
  EXPECT_EQ(back, x);
  int64_t offsets[2] = {0, 0};
  const int col = 1;
  // Overwrites the values of the previous read, so that the comparison below can pass only if the
  // column read fills the buffer itself.
  std::fill(back.begin(), back.end(), -1.0);
  vdm_DataFunReadDatasetCols(df, idst, 1, &col, back.data(), offsets);
  // One column of three was asked for, yet all nine values arrive, and the first offset comes back
  // as -2.
  EXPECT_EQ(offsets[0], -2);
  EXPECT_EQ(back, x);
  vdm_DataFunGetString(df, 2, name);
  EXPECT_STREQ(name, "REMESH.L:1");

  // The library dataset carries an empty directory of the library's kind.
  void* ptr = nullptr;
  vdm_LibraryGetDatasetPtr(lib->dir, sub, &ptr);
  ASSERT_NE(ptr, nullptr);
  char path[1024];
  int libtype = 0, subcount = -1;
  vdm_LibraryInq(static_cast<vdm_Library*>(ptr), path, &libtype);
  vdm_LibraryGetNumDatasets(static_cast<vdm_Library*>(ptr), &subcount);
  EXPECT_STREQ(path, "/tmp/mem.lib");
  EXPECT_EQ(libtype, 55);
  EXPECT_EQ(subcount, 0);
  // ptr still holds the directory from the call above, so this also shows that an ordinary dataset
  // overwrites it with null.
  vdm_LibraryGetDatasetPtr(lib->dir, idst, &ptr);
  EXPECT_EQ(ptr, nullptr);

  ErrorRecorder rec;
  vdm_DataFunReadDataset(df, sub, back.data());
  EXPECT_EQ(vdm_DataFunError(df), SYS_ERROR_OPERATION);
  EXPECT_EQ(rec.Last().message, "idst= 1 is a library dataset");
  // Only indexes 0 and 1 exist. Each error is read before the next failing call because reading it
  // also clears it.
  vdm_DataFunReadDataset(df, 5, back.data());
  EXPECT_EQ(vdm_DataFunError(df), SYS_ERROR_VALUE);
  int unchanged = 42;
  vdm_DataFunGetNumAttributes(df, 9, &unchanged);
  EXPECT_EQ(unchanged, 42);
  EXPECT_EQ(rec.Last(), (Report{"vdm_LibraryGetDataset", 1, ""}));
  EXPECT_EQ(vdm_DataFunError(df), SYS_ERROR_VALUE);
  // Attributes 0 and 1 exist, so 2 is the first index out of range, and the output length must
  // keep its earlier value.
  vdm_DataFunInqAttribute(df, idst, 2, name, &unchanged, &type);
  EXPECT_EQ(unchanged, 42);
}

TEST_F(LibraryFixture, TableOfContentsInThreeModes)
{
  KitLibPut(df, "X.N", 3, 2, 4, std::vector<double>(6, 0.0));
  KitLibPut(df, "EID.E", 1, 2, 1, std::vector<int>{1, 2});
  const int ids[2] = {4, 5};
  vdm_DataFunSetAttribute(df, 0, "Contents", 0, 3, "Position");
  vdm_DataFunSetAttribute(df, 1, "Ids", 2, 1, ids);
  const double d = 0.5;
  vdm_DataFunSetAttribute(df, 1, "Scale", 1, 4, &d);
  // The length of 3 given with this text counts the closing zero. The listing shows the two
  // characters in UTF-8, where the second takes the two bytes C3 A9.
  const char16_t wide[3] = {u'A', u'\u00e9', 0};
  vdm_DataFunSetAttribute(df, 1, "Wide", 3, 13, wide);
  const std::string head =
      "Library Table of Contents\n Path: /tmp/mem.lib\n Type: Pelvanor Memory\n";
  const std::string x0 = "    0            6     3        2    4    1  X.N\n";
  const std::string e1 = "    1            2     1        2    1    3  EID.E\n";
  const std::string atts0 = "             Contents = Position\n";
  const std::string atts1 =
      "                  Ids = 4 5\n                Scale = 5.000000e-01\n                 Wide = "
      "A\xc3\xa9\n";
  // Mode 0 lists datasets only, mode 1 adds their attributes, and mode 2 does so without the index
  // column. Cutting six characters from a row removes that column, five wide, and the blank after
  // it.
  struct Case {
    const char* pattern;
    int mode;
    std::string text;
  } cases[] = {
      {"*", 0, head + " IDst         LRec  NRow     NCol Type NAtt  Dataset\n" + x0 + e1},
      {"*.E", 1, head + " IDst         LRec  NRow     NCol Type NAtt  Dataset\n" + e1 + atts1},
      {"*", 2,
       head + "        LRec  NRow     NCol Type NAtt  Dataset\n" + x0.substr(6) + atts0 +
           e1.substr(6) + atts1},
  };
  for (const Case& c : cases) {
    kittest::PrintCapture capture;
    vdm_LibraryTOC(lib->dir, c.pattern, c.mode);
    EXPECT_EQ(capture.Text(), c.text) << c.mode;
  }
  vdm_Library* empty = vdm_LibraryBegin();
  vdm_LibraryDef(empty, "e", 16);
  kittest::PrintCapture capture;
  vdm_LibraryTOC(empty, "*", 0);
  // A null path keeps the earlier path "e", and a type without a known name prints as a blank.
  vdm_LibraryDef(empty, nullptr, 77);
  vdm_LibraryTOC(empty, "*", 2);
  EXPECT_EQ(capture.Text(),
            "Library Table of Contents\n Path: e\n Type: ANSYS Results File\n"
            " IDst         LRec  NRow     NCol Type NAtt  Dataset\n No Datasets\n"
            "Library Table of Contents\n Path: e\n Type:  \n"
            "        LRec  NRow     NCol Type NAtt  Dataset\n No Datasets\n");
  vdm_LibraryEnd(empty);
}

TEST(vdm_Library, DefinitionStorageAndFailures)
{
  ErrorRecorder rec;
  vdm_Library* p = vdm_LibraryBegin();
  vdm_Dataset* d = vdm_DatasetBegin();
  vdm_DatasetDef(d, "A.T", 4, 4, 1, 1);
  // The refused add leaves d with the caller, which is why the same dataset can be added again
  // once the library is defined.
  vdm_LibraryAddDataset(p, d);
  EXPECT_EQ(rec.Last(), (Report{"vdm_LibraryAddDataset", 8, "Library not defined"}));
  vdm_LibraryDef(p, "lib", 0);
  EXPECT_EQ(rec.Last(), (Report{"vdm_LibraryDef", 2, "type= 0"}));
  EXPECT_EQ(vdm_LibraryError(p), 2);
  vdm_LibraryDef(p, "lib", 1);
  vdm_LibraryAddDataset(p, d);
  vdm_Dataset* z = vdm_DatasetBegin();
  vdm_DatasetDef(z, "Z.T", 0, 0, 0, 2);
  vdm_LibrarySetDataset(p, 4, z);
  EXPECT_EQ(rec.Last(), (Report{"vdm_LibrarySetDataset", 8, "Zero length dataset"}));
  // Zero length is refused for type 2 but accepted for type 0, a library dataset.
  vdm_DatasetDef(z, "Z.T", 0, 0, 0, 0);
  vdm_LibrarySetDataset(p, 3, z);  // leaves a gap at 1 and 2
  int n = 0;
  vdm_LibraryGetNumDatasets(p, &n);
  EXPECT_EQ(n, 4);
  // Starts as a valid pointer, so the test can see that asking for a gap sets it to null.
  vdm_Dataset* got = d;
  vdm_LibraryGetDataset(p, 2, &got);
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(rec.Last(), (Report{"vdm_LibraryGetDataset", 1, ""}));
  int idx[4], num = 0;
  vdm_LibrarySearchDataset(p, "*", 4, idx, &num);
  // The directory counts four places, but the search skips the two gaps and finds only indexes 0
  // and 3.
  EXPECT_EQ(num, 2);
  // A dataset replaced at an index no longer answers to the old name.
  vdm_Dataset* r = vdm_DatasetBegin();
  vdm_DatasetDef(r, "R.T", 1, 1, 1, 1);
  vdm_LibrarySetDataset(p, 0, r);
  // Replacing a dataset does not end the old one, so the test does. Index 0 must no longer refer
  // to d by this point, as the next search would otherwise touch ended memory.
  vdm_DatasetEnd(d);
  vdm_LibrarySearchDataset(p, "A.T", 1, idx, &num);
  EXPECT_EQ(num, 0);
  kittest::PrintCapture capture;
  vdm_LibraryPrint(p);
  const std::string printed = capture.Text();
  // The 71 characters end in the middle of a label, so nothing printed after it is compared.
  EXPECT_EQ(printed.substr(0, 71),
            "Library print\n  path   = lib\n  type       = 1\n  numdataset = 4\n  sequen");
  // Defining again empties the directory and changes the type, while the null path keeps "lib".
  vdm_LibraryDef(p, nullptr, 16);
  vdm_LibraryGetNumDatasets(p, &n);
  EXPECT_EQ(n, 0);
  char path[1024];
  int type = 0;
  vdm_LibraryInq(p, path, &type);
  EXPECT_STREQ(path, "lib");
  EXPECT_EQ(type, 16);
  vdm_LibraryEnd(p);
  vdm_LibraryEnd(nullptr);
}

TEST(vdm_Library, InMemoryDirectoryOperations)
{
  ErrorRecorder rec;
  vdm_Library* p = vdm_LibraryBegin();
  vdm_LibraryDef(p, "m", 55);
  int idst = -7, iatt = -7, code = -1;
  char copy[256];
  // The 0 after the name buffer is the type of the open library, and 0 counts as not open. The
  // function name passed in is the one the report carries. On failure idst keeps its -7.
  vdm_LibraryNewDataset(p, "A.T", 1, 1, 1, 1, &idst, copy, 0, "vdm_MemLibDefDataset", &code);
  EXPECT_EQ(code, 8);
  EXPECT_EQ(rec.Last(), (Report{"vdm_MemLibDefDataset", 8, "File not open"}));
  EXPECT_EQ(idst, -7);
  vdm_LibraryNewDataset(p, "A.T", 1, 1, 1, 1, &idst, copy, 55, "vdm_MemLibDefDataset", &code);
  EXPECT_EQ(idst, 0);
  EXPECT_STREQ(copy, "A.T");
  vdm_LibraryNewDataset(p, "B.T", 1, 1, 1, 1, &idst, copy, 55, "vdm_MemLibDefDataset", &code);
  EXPECT_EQ(idst, 1);
  // The same name three times gives three separate attributes, the last at index 2.
  for (int k = 0; k < 3; ++k)
    vdm_LibraryNewAttribute(p, 1, "N", 1, 1, &iatt, 55, "vdm_MemLibDefAttribute", &code);
  EXPECT_EQ(iatt, 2);
  // These are the nearest indexes on either side of the valid range, 0 to 1.
  for (int bad : {-1, 2}) {
    vdm_LibraryNewAttribute(p, bad, "N", 1, 1, &iatt, 55, "vdm_MemLibDefAttribute", &code);
    EXPECT_EQ(rec.Last(), (Report{"vdm_MemLibDefAttribute", 8,
                                  "Dataset= " + std::to_string(bad) + " does not exist"}));
  }
  const int v = 5;
  vdm_LibrarySetAttValue(p, 1, 3, &v, 55, "vdm_MemLibSetAttVal", &code);
  EXPECT_EQ(rec.Last(), (Report{"vdm_MemLibSetAttVal", 8, "Attribute= 3 does not exist"}));
  vdm_LibrarySetAttValue(p, 1, 2, &v, 55, "vdm_MemLibSetAttVal", &code);
  // Success writes 0 over the 8 left by the failed call before it.
  EXPECT_EQ(code, 0);
  int back = 0;
  vdm_LibraryGetAttVal(p, 1, 2, &back);
  EXPECT_EQ(back, 5);
  vdm_LibraryNewDataset(p, "", 1, 1, 1, 1, &idst, copy, 55, "vdm_MemLibDefDataset", &code);
  EXPECT_EQ(code, 1);
  int n = 0;
  vdm_LibraryGetNumDatasets(p, &n);
  // Neither the refused type nor the empty name added a dataset.
  EXPECT_EQ(n, 2);
  vdm_LibraryEnd(p);
}

// The table's own bookkeeping: range checks, the error order, copies.
int g_libraryCode = 0;
// Gives the pending code once and resets it, so a second call returns 0.
int LibraryCode(void*)
{
  const int e = g_libraryCode;
  g_libraryCode = 0;
  return e;
}

TEST(vdm_DataFun, SlotsErrorsAndCopies)
{
  ErrorRecorder rec;
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_DataFunSet(df, 0, nullptr);
  EXPECT_EQ(rec.Last(), (Report{"vdm_DataFunSet", 2, "type= 0"}));
  // Serves only as a non-null value to compare, showing that a refused lookup leaves f alone. It
  // is never called through this type.
  vdm_DataFunSlot f = reinterpret_cast<vdm_DataFunSlot>(&LibraryCode);
  vdm_DataFunGet(df, 34, &f);
  EXPECT_EQ(rec.Last(), (Report{"vdm_DataFunGet", 2, "type= 34"}));
  EXPECT_EQ(f, reinterpret_cast<vdm_DataFunSlot>(&LibraryCode));
  EXPECT_EQ(vdm_DataFunError(df), 2);
  EXPECT_EQ(vdm_DataFunError(df), 0);
  vdm_DataFunSetFnError(df, LibraryCode);
  // Leaves code 2 in the table while the library's own code is set to 6, so the two reads below
  // reveal the order.
  vdm_DataFunSet(df, 40, nullptr);
  g_libraryCode = 6;
  EXPECT_EQ(vdm_DataFunError(df), 6);  // the library first, the table's code stays
  EXPECT_EQ(vdm_DataFunError(df), 2);
  // Slot 33 is accepted where 34 was refused, and an empty slot reads as null.
  vdm_DataFunGet(df, 33, &f);
  EXPECT_EQ(f, nullptr);

  KitTestLibrary* lib = kittest::KitTestLibraryBegin();
  kittest::KitTestLibraryDataFun(lib, df);
  vdm_DataFun* other = vdm_DataFunBegin();
  vdm_DataFunCopy(other, df);
  // Copying a table onto itself must keep its bindings, since the open that follows depends on
  // them.
  vdm_DataFunCopy(other, other);
  vdm_DataFunOpen(other, 0, "p", 55);
  vdm_DataFunOpen(df, 0, "p", 55);
  EXPECT_EQ(vdm_DataFunError(other), 8);  // the same instance: already open
  vdm_Library* dir = nullptr;
  vdm_DataFunGetLibrary(other, &dir);
  EXPECT_EQ(dir, lib->dir);
  // Resetting the table clears its operations, so no directory is returned and dir becomes null,
  // but the bound object stays.
  vdm_DataFunInit(other);
  vdm_DataFunGetLibrary(other, &dir);
  EXPECT_EQ(dir, nullptr);
  void* obj = nullptr;
  vdm_DataFunGetObj(other, &obj);
  EXPECT_EQ(obj, lib);
  vdm_DataFunEnd(other);
  vdm_DataFunEnd(df);
  vdm_DataFunEnd(nullptr);
  kittest::KitTestLibraryEnd(lib);
}

}  // namespace
