/*
 * Tests the in-memory dataset library, mostly through the vdm_DataFun interface bound to it.
 * MemLibrary pairs the two handles; a test fills one library, takes its stream as bytes and opens
 * a second library on them, then compares contents, errors or exports. SwapBlock and IntAt know
 * the stream layout, which lets tests reverse its byte order or damage one chosen field. Other
 * tests cover refused calls, nesting depth, truncated streams, model export and failing
 * allocations.
 */
#include "KitTestSupport.h"
#include "LManTestSupport.h"
#include "LibFrameTestSupport.h"
#include "MemHooksSupport.h"
#include "TempDir.h"
#include "KitStoreSupport.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_MemLib.h"
#include "vis/vis_Model.h"
#include "vsy/vsy_MachInfo.h"
#include "vsy/vsy_MemUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Report;
using Bytes = std::vector<unsigned char>;

// Owns a library and the function table bound to it. Both members have initializers, so they exist
// before the constructor body connects them. Status 2 starts a new empty library, status 1 one
// that is loaded from a stream.
struct MemLibrary {
  explicit MemLibrary(int status = 2)
  {
    vdm_MemLibDataFun(lib, df);
    vdm_DataFunSetStatus(df, status);
  }
  ~MemLibrary()
  {
    // The function table refers to the library, so it is ended first.
    vdm_DataFunEnd(df);
    vdm_MemLibEnd(lib);
  }
  // A copy would hold the same two handles and end them a second time.
  MemLibrary(const MemLibrary&) = delete;
  MemLibrary& operator=(const MemLibrary&) = delete;
  void OpenEmpty() { vdm_DataFunOpen(df, 0, nullptr, 55); }
  // Opens on the stream (status 1), with its size.
  void OpenOn(const Bytes& stream, int64_t size = -1)
  {
    // Status and stream size have to be set before the open call, which takes only a pointer and
    // so can't tell where the bytes end. A size of 0 or more is used as given, which lets tests
    // announce less than the buffer holds.
    vdm_DataFunSetStatus(df, 1);
    vdm_MemLibSetStreamSize(lib, size < 0 ? int64_t(stream.size()) : size);
    vdm_MemLibOpen(lib, 0, stream.data(), 55);
  }
  Bytes Stream()
  {
    int64_t n = 0;
    vdm_MemLibStreamNum(lib, &n);
    // The filler 0xEE marks bytes that the library counts in its stream size but doesn't write.
    Bytes out(size_t(n), 0xEE);
    vdm_MemLibStream(lib, out.data());
    return out;
  }
  int Def(const char* name, int64_t lrec, int nrow, int ncol, int type)
  {
    return kittest::LibDef(df, name, lrec, nrow, ncol, type);
  }
  int Count() { return kittest::LibCount(df); }
  std::string Name(int idst) { return kittest::LibName(df, idst); }
  vdm_MemLib* lib = vdm_MemLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
};

// A library of three datasets: "A.T" ints 1, 2, 3 with an int, a text and a
// double attribute; "B.N" doubles; "LIB.L" holding a nested library with
// "C.E" floats.
void FillSample(MemLibrary& m)
{
  const int a = m.Def("A.T", 3, 1, 3, 1);
  const int ints[3] = {1, 2, 3};
  vdm_DataFunWriteDataset(m.df, a, ints);
  // The type codes used in this file are 1 for int, 2 for float, 3 for text and 4 for double; a
  // dataset of type 0 is a nested library.
  const int count[2] = {7, -8};
  vdm_DataFunSetAttribute(m.df, a, "Count", 2, 1, count);
  vdm_DataFunSetAttribute(m.df, a, "DataType", 0, 3, "Scalar");
  const double scale = 2.5;
  vdm_DataFunSetAttribute(m.df, a, "Scale", 1, 4, &scale);
  const int b = m.Def("B.N", 2, 1, 2, 4);
  const double dbl[2] = {0.25, -1e300};
  vdm_DataFunWriteDataset(m.df, b, dbl);
  const int l = m.Def("LIB.L", 0, 0, 0, 0);
  // Oper 1 enters the library dataset, so the next definition lands inside it and not beside
  // "A.T". Oper 3 at the end leaves the nested level again.
  vdm_DataFunLibDataset(m.df, 1, l);
  const int c = m.Def("C.E", 2, 1, 2, 2);
  const float flt[2] = {1.5f, -3.0f};
  vdm_DataFunWriteDataset(m.df, c, flt);
  vdm_DataFunLibDataset(m.df, 3, 0);
}

// The stream in the other byte order, written field by field from the
// record layouts: counts, lengths, stamps, records and data reversed, names
// and text kept.
void SwapBlock(Bytes& s, size_t& at);
void Swap4At(Bytes& s, size_t at)
{
  vsy_Swap4(s.data() + at, 4);
}
// Copies the bytes because names of varying length leave the integers at offsets that need not be
// aligned for a direct int access.
int IntAt(const Bytes& s, size_t at)
{
  int v;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}
Bytes OtherOrder(Bytes s)
{
  // The stream starts with 56 bytes that are treated as 14 four-byte words; the top block of
  // datasets follows at 56.
  for (size_t at = 0; at < 56; at += 4) Swap4At(s, at);
  size_t at = 56;
  SwapBlock(s, at);
  return s;
}
// Reverses one block: a dataset count, then for each dataset its record, its attributes and its
// data. The input is in native order, so every count, length and type must be read before its
// bytes are turned. On return `at` stands just behind the block, which the recursion for nested
// libraries relies on.
void SwapBlock(Bytes& s, size_t& at)
{
  const int n = IntAt(s, at);
  Swap4At(s, at);
  at += 4;
  for (int i = 0; i < n; ++i) {
    const int len = IntAt(s, at);
    Swap4At(s, at);
    at += 4;
    // With a name of k bytes the record holds two integers, the second being k, then the name, an
    // 8-byte integer and three more integers, the last of them the type. That makes 28 + k bytes,
    // with the type at offset 24 + k.
    const int k = IntAt(s, at + 4);
    const int type = IntAt(s, at + 8 + size_t(k) + 16);
    Swap4At(s, at);
    Swap4At(s, at + 4);
    vsy_Swap8(s.data() + at + 8 + k, 8);
    for (int w = 0; w < 3; ++w) Swap4At(s, at + 16 + size_t(k) + 4 * size_t(w));
    const int64_t lrec = [&] {
      int64_t v;
      std::memcpy(&v, s.data() + at + 8 + k, 8);
      vsy_Swap8(&v, 8);
      return v;
    }();
    at += size_t(len);
    const int na = IntAt(s, at);
    Swap4At(s, at);
    at += 4;
    for (int a = 0; a < na; ++a) {
      const int alen = IntAt(s, at);
      Swap4At(s, at);
      at += 4;
      const int ak = IntAt(s, at + 4);
      const int atype = IntAt(s, at + 8 + size_t(ak));
      // The byte length of the attribute value. The value starts at 20 + ak, behind five integers
      // and the name, and is reversed in units of 4 or 8 bytes by its type; text stays as it is.
      const int b = IntAt(s, at + 16 + size_t(ak));
      for (size_t f : {size_t(0), size_t(4), 8 + size_t(ak), 12 + size_t(ak), 16 + size_t(ak)})
        Swap4At(s, at + f);
      unsigned char* value = s.data() + at + 20 + ak;
      if (atype == 1 || atype == 2) vsy_Swap4(value, b);
      if (atype == 4) vsy_Swap8(value, b);
      at += size_t(alen);
    }
    if (type == 0) {
      // A nested library has a whole block where other datasets have a length and data. The call
      // has already moved `at` past it, so the data step is left out.
      SwapBlock(s, at);
      continue;
    }
    int64_t bytes;
    std::memcpy(&bytes, s.data() + at, 8);
    vsy_Swap8(s.data() + at, 8);
    at += 8;
    // Doubles are reversed in units of 8 bytes, ints and floats in units of 4. Text has no byte
    // order.
    if (type == 4)
      vsy_Swap8(s.data() + at, bytes);
    else if (type != 3)
      vsy_Swap4(s.data() + at, bytes);
    (void)lrec;
    at += size_t(bytes);
  }
}

TEST(MemLib, AStreamLoadsIntoANewLibraryOnTheCallersBuffer)
{
  Bytes stream;
  {
    // This scope ends the source library before the load, so the second library can draw only on
    // the bytes in `stream`.
    MemLibrary m;
    m.OpenEmpty();
    const int a = m.Def("A.T", 3, 1, 3, 1);
    const int ints[3] = {1, 2, 3};
    vdm_DataFunWriteDataset(m.df, a, ints);
    int64_t n = 0;
    vdm_MemLibStreamNum(m.lib, &n);
    // The sum is 56 for the header, 4 for the dataset count, 4 for the record length, 28 + 4 for
    // the record with its name, 4 for the attribute count, 8 for the data length and 12 for three
    // ints.
    EXPECT_EQ(n, 120);
    stream = m.Stream();
    vdm_DataFunClose(m.df);
    EXPECT_EQ(vdm_DataFunError(m.df), 0);
  }
  const Bytes kept = stream;
  MemLibrary back(1);
  back.OpenOn(stream);
  EXPECT_EQ(vdm_DataFunError(back.df), 0);
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.Name(0), "A.T");
  int v[3] = {0, 0, 0};
  vdm_DataFunReadDataset(back.df, 0, v);
  EXPECT_EQ(std::vector<int>(v, v + 3), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(stream, kept);
}

TEST(MemLib, NestedLibrariesAttributesAndDataSurviveTheStreamInEitherByteOrder)
{
  MemLibrary m;
  m.OpenEmpty();
  FillSample(m);
  const std::string expected = kittest::LibContents(m.df);
  const Bytes stream = m.Stream();

  MemLibrary same(1);
  same.OpenOn(stream);
  EXPECT_EQ(vdm_DataFunError(same.df), 0);
  EXPECT_EQ(kittest::LibContents(same.df), expected);
  // Its stream again is the same image.
  EXPECT_EQ(same.Stream(), stream);

  const Bytes other = OtherOrder(stream);
  // Makes sure the helper really changed something; otherwise the load below would only repeat the
  // native case.
  ASSERT_NE(other, stream);
  const Bytes kept = other;
  MemLibrary swapped(1);
  swapped.OpenOn(other);
  EXPECT_EQ(vdm_DataFunError(swapped.df), 0);
  EXPECT_EQ(kittest::LibContents(swapped.df), expected);
  EXPECT_EQ(other, kept);  // the caller's buffer is never changed
  int stamp[3] = {0, 0, 0}, want[3] = {0, 0, 0};
  // Code -2 fills three integers. The contents comparison need not cover them, so they are checked
  // separately for the right byte order.
  vdm_DataFunGetInteger(swapped.df, -2, stamp);
  vdm_DataFunGetInteger(m.df, -2, want);
  EXPECT_EQ(std::vector<int>(stamp, stamp + 3), std::vector<int>(want, want + 3));
}

TEST(MemLib, StreamNumCountsADataLengthAlsoForLibraryDatasets)
{
  MemLibrary m;
  m.OpenEmpty();
  m.Def("LIB.L", 0, 0, 0, 0);
  int64_t n = 0;
  vdm_MemLibStreamNum(m.lib, &n);
  const Bytes stream = m.Stream();
  // Of the promised bytes the last 8 are never written and the image loads
  // from n - 8 bytes, not from fewer.
  EXPECT_EQ(stream[size_t(n) - 8], 0xEE);
  // The last byte written belongs to the dataset count of the empty nested library, which is 0.
  // Leaving it out, as the n - 9 case below does, cuts that count short and gives a format error.
  EXPECT_NE(stream[size_t(n) - 9], 0xEE);
  MemLibrary exact(1);
  exact.OpenOn(stream, n - 8);
  EXPECT_EQ(vdm_DataFunError(exact.df), 0);
  EXPECT_EQ(exact.Count(), 1);
  ErrorRecorder quiet;
  MemLibrary shorter(1);
  shorter.OpenOn(stream, n - 9);
  EXPECT_EQ(vdm_DataFunError(shorter.df), SYS_ERROR_FORMAT);
}

TEST(MemLib, UnwrittenDataReadAsZerosOrUndefinedAndStampsFollowWrites)
{
  MemLibrary m;
  m.OpenEmpty();
  const int a = m.Def("A.T", 2, 1, 2, 1);
  int v[2] = {5, 5};
  vdm_DataFunReadDataset(m.df, a, v);
  EXPECT_EQ(v[0] + v[1], 0);
  vdm_DataFunSetMode(m.df, 1, 1);
  vdm_DataFunReadDataset(m.df, a, v);
  // The bitwise and of two ints is -1 only if both have all bits set, so this one check covers
  // both values.
  EXPECT_EQ(v[0] & v[1], -1);
  const int ints[2] = {4, 9};
  vdm_DataFunWriteDataset(m.df, a, ints);
  int date[3] = {0, 0, 0}, today[3] = {0, 0, 0}, status = 0;
  vsy_MachInfoDateNum(&status, &today[0], &today[1], &today[2]);
  vdm_DataFunGetInteger(m.df, -4, date);
  EXPECT_EQ(std::vector<int>(date, date + 3), std::vector<int>(today, today + 3));
  int phase = 7;
  vdm_DataFunGetInteger(m.df, 1, &phase);
  EXPECT_EQ(phase, 0);
  int nodes = -1;
  // The 6 values are 3 rows by 2 columns. The number of entities asked for below is the column
  // count, 2, not the row count.
  m.Def("X.N", 6, 3, 2, 2);
  vdm_DataFunGetNumEntities(m.df, 1, &nodes);
  EXPECT_EQ(nodes, 2);
  EXPECT_EQ(vdm_MemLibGetDatasetCount(m.lib), 2);
}

TEST(MemLib, RefusalsFollowTheTable)
{
  // One refused call: the state to prepare, the call itself, and the function name, code and text
  // it must report.
  struct Case {
    const char* what;
    int open;  // 0 closed, 1 open at the top, 2 open on a nested level
    std::function<void(vdm_DataFun*)> call;
    Report expected;
  };
  // Some lambdas capture this by reference, so it is declared ahead of the table and lives as long
  // as it.
  const int one = 1;
  const std::vector<Case> cases = {
      {"mode 2",
       0,
       [](vdm_DataFun* d) { vdm_DataFunSetMode(d, 2, 1); },
       {"vdm_MemLibSetMode", 2, "mode= 2"}},
      {"status open",
       1,
       [](vdm_DataFun* d) { vdm_DataFunSetStatus(d, 1); },
       {"vdm_MemLibSetStatus", 8, "File already open"}},
      {"status 4",
       0,
       [](vdm_DataFun* d) { vdm_DataFunSetStatus(d, 4); },
       {"vdm_MemLibSetStatus", 2, "status= 4"}},
      {"type",
       0,
       [](vdm_DataFun* d) { vdm_DataFunOpen(d, 0, nullptr, 1); },
       {"vdm_MemLibOpen", 2, "type= 1"}},
      {"open twice",
       1,
       [](vdm_DataFun* d) { vdm_DataFunOpen(d, 5, nullptr, 55); },
       {"vdm_MemLibOpen", 8, "Already open"}},
      {"define closed",
       0,
       [](vdm_DataFun* d) {
         int i = 0;
         vdm_DataFunDefDataset(d, "A.T", 1, 1, 1, 1, &i);
       },
       {"vdm_MemLibDefDataset", 8, "File not open"}},
      {"attribute of none",
       1,
       [](vdm_DataFun* d) {
         int i = 0;
         vdm_DataFunDefAttribute(d, 9, "N", 1, 1, &i);
       },
       {"vdm_MemLibDefAttribute", 8, "Dataset= 9 does not exist"}},
      {"value of none",
       1,
       [&](vdm_DataFun* d) { vdm_DataFunSetAttVal(d, 0, 4, &one); },
       {"vdm_MemLibSetAttVal", 8, "Attribute= 4 does not exist"}},
      {"write none",
       1,
       [&](vdm_DataFun* d) { vdm_DataFunWriteDataset(d, 3, &one); },
       {"vdm_MemLibWriteDataset", 8, "Dataset= 3 does not exist"}},
      {"write closed",
       0,
       [&](vdm_DataFun* d) { vdm_DataFunWriteDataset(d, 0, &one); },
       {"vdm_MemLibWriteDataset", 8, "File not open"}},
      {"read index",
       1,
       [](vdm_DataFun* d) {
         int v = 0;
         vdm_DataFunReadDataset(d, 2, &v);
       },
       {"vdm_MemLibReadDataset", 1, "idst= 2"}},
      {"read library",
       1,
       [](vdm_DataFun* d) {
         int v = 0;
         vdm_DataFunReadDataset(d, 1, &v);
       },
       {"vdm_MemLibReadDataset", 8, "datatype= SYS_NODATATYPE"}},
      {"close closed",
       0,
       [](vdm_DataFun* d) { vdm_DataFunClose(d); },
       {"vdm_MemLibClose", 8, "Library not open"}},
      {"append closed",
       0,
       [](vdm_DataFun* d) { vdm_DataFunAppend(d, "x", 55); },
       {"vdm_MemLibAppend", 8, "Library not open"}},
      {"append nested",
       2,
       [](vdm_DataFun* d) { vdm_DataFunAppend(d, "x", 55); },
       {"vdm_MemLibAppend", 8, "LibDataset not at top level"}},
      {"push index",
       1,
       [](vdm_DataFun* d) { vdm_DataFunLibDataset(d, 1, 2); },
       {"vdm_MemLibLibDataset", 1, "idst= 2"}},
      {"push data",
       1,
       [](vdm_DataFun* d) { vdm_DataFunLibDataset(d, 1, 0); },
       {"vdm_MemLibLibDataset", 8, "Dataset is not library"}},
      {"oper",
       1,
       [](vdm_DataFun* d) { vdm_DataFunLibDataset(d, 0, 0); },
       {"vdm_MemLibLibDataset", 2, "oper= 0"}},
      {"entity type",
       1,
       [](vdm_DataFun* d) {
         int n = 0;
         vdm_DataFunGetNumEntities(d, 2, &n);
       },
       {"vdm_MemLibGetNumEntities", 2, "entitytype= 2"}},
      {"integer type",
       1,
       [](vdm_DataFun* d) {
         int v[3];
         vdm_DataFunGetInteger(d, 2, v);
       },
       {"vdm_MemLibGetInteger", 2, "type= 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a library of its own, so no error or open state carries over. When open,
    // index 0 is "A.T" with attribute 0 and index 1 is "LIB.L". That is why index 2 is the first
    // one out of range, 1 can't be read as data and 0 can't be entered.
    MemLibrary m;
    if (c.open) {
      m.OpenEmpty();
      const int a = m.Def("A.T", 1, 1, 1, 1);
      int iatt = 0;
      vdm_DataFunDefAttribute(m.df, a, "N", 1, 1, &iatt);
      m.Def("LIB.L", 0, 0, 0, 0);
      if (c.open == 2) vdm_DataFunLibDataset(m.df, 1, 1);
    }
    // The preparation must leave no error behind, or the refusal checked next could be an old one.
    ASSERT_EQ(vdm_DataFunError(m.df), 0);
    kittest::ExpectLibRefusal(m.df, c.call, c.expected);
  }
  // These functions are called on the library directly and not through the function table, so they
  // don't fit the case table above.
  MemLibrary m;
  ErrorRecorder errors;
  int64_t n = 0;
  vdm_MemLibStreamNum(m.lib, &n);
  EXPECT_EQ(errors.Last(), (Report{"vdm_MemLibStreamNum", 8, "File not open"}));
  vdm_MemLibStream(m.lib, nullptr);
  EXPECT_EQ(errors.Last(), (Report{"vdm_MemLibStream", 8, "File not open"}));
  vdm_MemLibConstruct(nullptr);
  EXPECT_EQ(errors.Last(), (Report{"MemLib", 4, "Creation Failure"}));
  // Oper 2 at the top does nothing and reports nothing.
  m.OpenEmpty();
  errors.Clear();
  vdm_DataFunLibDataset(m.df, 2, 0);
  EXPECT_EQ(errors.Count(), 0u);
}

TEST(MemLib, BindingFollowsTheFrameTable)
{
  MemLibrary m;
  kittest::ExpectLibFrameBinding(m.df, 55);
}

// The append road hands a path: it is read as text, refused, and the
// parent reports the file with the list's code.
TEST(MemLib, AppendingATextPathFailsInTheAppendedLibrary)
{
  MemLibrary m;
  m.OpenEmpty();
  m.Def("A.T", 1, 1, 1, 1);
  ErrorRecorder errors;
  vdm_DataFunAppend(m.df, "/some/result.txt", 55);
  // Two reports are expected in this order: first the appended library's failed open, then the
  // parent's own, which adds the file name.
  EXPECT_EQ(errors.All().front(), (Report{"vdm_MemLibOpen", 8, "Data not from MemLibStreamSave"}));
  EXPECT_EQ(errors.Last(), (Report{"vdm_MemLibAppend", 8, "filename= /some/result.txt"}));
  // A failed append leaves the parent's datasets as they were.
  EXPECT_EQ(m.Count(), 1);

  MemLibrary other;
  other.OpenEmpty();
  FillSample(other);
  const Bytes stream = other.Stream();
  // The append road gives no size: only a stream's text prefix is read, so
  // a stream appended that way is refused too; its NUL ends the read.
  errors.Clear();
  vdm_DataFunAppend(m.df, reinterpret_cast<const char*>(stream.data()), 55);
  EXPECT_EQ(vdm_DataFunError(m.df), SYS_ERROR_OPERATION);
  EXPECT_EQ(m.Count(), 1);
}

// A dataset record is its name and 28 bytes: one a byte longer (the byte kept in the stream
// behind it) is refused, though every field it holds reads as before.
TEST(MemLib, ADatasetRecordLongerThanItsNameIsRefused)
{
  MemLibrary m;
  m.OpenEmpty();
  FillSample(m);
  const Bytes stream = m.Stream();
  {
    // The unchanged stream has to load first, so that the refusal further down can only come from
    // the added byte.
    MemLibrary back(1);
    back.OpenOn(stream);
    ASSERT_EQ(vdm_DataFunError(back.df), 0);
  }
  // The top block: its count at 56, then the first record's length and the record.
  Bytes longer = stream;
  const int len = IntAt(longer, 60);
  ASSERT_EQ(len, IntAt(longer, 68) + 28);
  const int grown = len + 1;
  std::memcpy(longer.data() + 60, &grown, 4);
  // The record begins at 64, so this puts the new byte right at its end and moves everything
  // behind it by one. With the length raised to match, the following fields are still found where
  // the reader expects them.
  longer.insert(longer.begin() + 64 + len, 0);
  ErrorRecorder errors;
  MemLibrary back(1);
  back.OpenOn(longer);
  EXPECT_EQ(errors.Last(), (Report{"vdm_MemLibOpen", SYS_ERROR_FORMAT, "Stream record"}));
  EXPECT_EQ(back.lib->frame.open, 0);
}

// Libraries nest 64 levels below the top in a stream that loads; one level more is
// refused as a nesting the reader does not follow.
TEST(MemLib, StreamsNestSixtyFourLevelsDeep)
{
  for (const int levels : {64, 65}) {
    SCOPED_TRACE(levels);
    MemLibrary m;
    m.OpenEmpty();
    // Each definition is made in the library entered just before, so the levels form a chain and
    // "C.E" ends up in the deepest one.
    for (int i = 0; i < levels; ++i) {
      const int l = m.Def("LIB.L", 0, 0, 0, 0);
      vdm_DataFunLibDataset(m.df, 1, l);
    }
    m.Def("C.E", 2, 1, 2, 2);
    vdm_DataFunLibDataset(m.df, 3, 0);
    ASSERT_EQ(vdm_DataFunError(m.df), 0);
    const Bytes stream = m.Stream();
    ErrorRecorder errors;
    MemLibrary back(1);
    back.OpenOn(stream);
    if (levels == 64) {
      EXPECT_EQ(vdm_DataFunError(back.df), 0);
      EXPECT_NE(back.lib->frame.open, 0);
    } else {
      EXPECT_EQ(errors.Last(), (Report{"vdm_MemLibOpen", SYS_ERROR_FORMAT, "Stream nesting"}));
      EXPECT_EQ(back.lib->frame.open, 0);
    }
  }
}

// Every cut of a stream is refused with a clear code and leaves the library
// closed and openable; nothing is read beyond the size given.
TEST(MemLib, TruncatedStreamsAreRefused)
{
  MemLibrary m;
  m.OpenEmpty();
  FillSample(m);
  const Bytes stream = m.Stream();
  ErrorRecorder quiet;
  // The sample has one library dataset, so the last 8 bytes of its stream are counted but not
  // written and a cut there would still load. The longest cut tried is therefore 9 bytes short of
  // the full size.
  for (size_t len = 0; len + 8 < stream.size(); ++len) {
    SCOPED_TRACE(len);
    Bytes cut(stream.begin(), stream.begin() + long(len));  // exactly len bytes on the heap
    MemLibrary back(1);
    // The size is passed explicitly, since for len 0 the library has to be told 0 and not a
    // default.
    back.OpenOn(cut, int64_t(len));
    const int code = vdm_DataFunError(back.df);
    EXPECT_TRUE(code == SYS_ERROR_FORMAT || code == SYS_ERROR_OPERATION) << code;
    EXPECT_EQ(back.lib->frame.open, 0);
  }
}

// A model and two states saved into the memory library export as they do
// from the tests' exchange library; so does the library its stream makes,
// and the model loads back from it.
TEST(MemLib, SavedModelAndStatesExportTheSameThroughTheStream)
{
  kittest::TempDir dir;
  kittest::LManOverLibrary golden;
  golden.lib->numnode = 18;
  golden.lib->numelem = 4;
  kittest::SaveKitModelAndStates(golden.lman);
  const std::string want = kittest::KitExport(golden.lman, dir, "golden.txt");
  // Shows that the reference export holds state data, so the comparisons below can't succeed on
  // two empty texts.
  EXPECT_NE(want.find("D.N:2"), std::string::npos);

  MemLibrary m;
  m.OpenEmpty();
  vdm_LMan* lman = vdm_LManBegin();
  vdm_LManSetObject(lman, 6003, m.df);
  kittest::SaveKitModelAndStates(lman);
  EXPECT_EQ(vdm_LManError(lman), 0);
  EXPECT_EQ(vdm_DataFunError(m.df), 0);
  EXPECT_EQ(kittest::KitExport(lman, dir, "mem.txt"), want);
  const Bytes stream = m.Stream();

  MemLibrary back(1);
  back.OpenOn(stream);
  // The same manager now works on the library made from the stream. Both libraries outlive it, as
  // it is ended before they go out of scope.
  vdm_LManSetObject(lman, 6003, back.df);
  EXPECT_EQ(kittest::KitExport(lman, dir, "back.txt"), want);
  vis_Model* loaded = vis_ModelBegin();
  vdm_LManLoadModel(lman, loaded);
  EXPECT_EQ(vdm_LManError(lman), 0);
  vis_Connect* mesh = nullptr;
  vis_ModelGetObject(loaded, 2080, reinterpret_cast<void**>(&mesh));
  int nodes = 0;
  // If the model has no such object the pointer stays null and the count 0, so the test fails at
  // the check instead of in this call.
  if (mesh) vis_ConnectNumber(mesh, 1, &nodes);
  EXPECT_EQ(nodes, 18);
  vdm_LManEnd(lman);
  vis_ModelDelete(loaded);
  vis_ModelEnd(loaded);
}

TEST(MemLibMemory, NothingLeaksAlsoWhenAnAllocationFails)
{
  Bytes stream;
  {
    MemLibrary m;
    m.OpenEmpty();
    FillSample(m);
    stream = m.Stream();
  }
  // Repeats the same load, definition and write, moving the failing allocation one further each
  // time. Once failAt exceeds the number of allocations counted in a run, none was made to fail
  // and every point has been tried.
  for (long failAt = 0;; ++failAt) {
    long calls = 0;
    {
      kittest::CountingHooks hooks(failAt);
      ErrorRecorder quiet;
      vdm_MemLib* p = vdm_MemLibBegin();
      // Begin gives null when its own allocation fails; the End call below is made in that case
      // too.
      if (p) {
        vdm_MemLibSetStatus(p, 1);
        vdm_MemLibSetStreamSize(p, int64_t(stream.size()));
        vdm_MemLibOpen(p, 0, stream.data(), 55);
        int idst = -1;
        vdm_MemLibDefDataset(p, "Z.T", 2, 1, 2, 1, &idst);
        const int v[2] = {1, 2};
        // A definition that failed leaves no valid index, so the write is tried only after a clean
        // one.
        if (vdm_MemLibError(p) == 0 && idst >= 0) vdm_MemLibWriteDataset(p, idst, v);
      }
      vdm_MemLibEnd(p);
      EXPECT_TRUE(kittest::g_hooks.live.empty()) << failAt;
      // The count has to be taken while the hooks are in place; the loop condition needs it after
      // they are gone.
      calls = kittest::g_hooks.calls;
    }
    if (failAt > calls) break;
  }
}

}  // namespace
