/*
 * Checks reading HDF5 files through one handle: moving between groups, stepping through table
 * rows, reading whole columns and refusing damaged files. Most tests write a small file into a
 * temporary directory, open it, and then use paths that depend on the group currently open. Values
 * come back through pointers, so variables are preset to show whether a call wrote them or left
 * them alone. Failures are kept as a code on the handle, which the tests query after the calls
 * concerned.
 */
#include "vsy/vsy_HDF5File.h"

#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"

#include "NasH5Fixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kittest::TempDir;
using nash5::Col;
using nash5::NasH5File;
using nash5::Row;

// Groups, datasets and a table of every member kind, with enough rows that the
// cursor crosses several of its read blocks.
std::string WriteWalkFile(const TempDir& dir, bool compress, int rows = 3000)
{
  // The names differ so that the plain and the compressed file can stand side by side in one
  // directory.
  const std::string path = dir.File(compress ? "walk_z.h5" : "walk.h5");
  NasH5File f(path, 20180);
  std::vector<Row> grid;
  // Each row can be computed from its number, so a reader can check it without a copy of the
  // table. Row 4 holds ID 5, then 1, the three doubles 2.0, -4.0 and 2.0, and 123456 as member 4.
  for (int i = 0; i < rows; ++i)
    grid.push_back({i + 1, i % 3, {0.5 * i, -1.0 * i, 2.0}, 0, 123456, 0});
  f.Table("NASTRAN/INPUT/NODE/GRID", nash5::GridCols(), grid, compress);
  f.Table("NASTRAN/INPUT/NODE/SPOINT", {{"ID", 'i'}}, {{7}, {8}});
  f.Table("NASTRAN/INPUT/ELEMENT/RBE2/GM", {{"ID", 'i'}}, {{1}, {2}, {3}});
  // The values are picked for conversion limits: 5000000000, -3.9e12 and 1e300 do not fit in an
  // int, and STRUCTURAL is longer than its field of six characters.
  f.Table("NASTRAN/INPUT/ELEMENT/CBAR",
          {{"EID", 'i'}, {"NAME", 's', 6}, {"BIG", 'l'}, {"W", 'd'}, {"NEG", 'd'}},
          {{1, "HEAT", 5000000000LL, 2.75, -3.9e12}, {2, "STRUCTURAL", -4, 1e300, 0.0}}, compress);
  f.Group("NASTRAN/INPUT/EMPTY");
  // EXPECT is needed here because the ASSERT macros return without a value and this function
  // returns a string.
  EXPECT_TRUE(f.Close());
  return path;
}

// Kind 1 is a group and kind 2 a dataset.
struct Member {
  int kind;
  std::string name;
};
// Collects the members of the current group in the order the iterator gives them. The result is
// empty for an empty group and also when no file could be opened.
std::vector<Member> Members(vsy_HDF5File* h)
{
  std::vector<Member> out;
  void* it = nullptr;
  vsy_HDF5FileInitIter(h, &it);
  for (;;) {
    int kind = -1;
    char name[VSY_HDF5_NAMELEN];
    vsy_HDF5FileNextIter(h, it, &kind, name);
    // Kind 0 marks the end and is not stored. The size limit stops the loop after 101 entries if
    // that mark never comes.
    if (kind == 0 || out.size() > 100) break;
    out.push_back({kind, name});
  }
  vsy_HDF5FileEndIter(h, it);
  return out;
}

TEST(HDF5File, GroupsOpenFromTheRootOrTheCurrentGroupAndIterateByName)
{
  TempDir dir;
  const std::string path = WriteWalkFile(dir, false, 3);
  vsy_HDF5File* h = vsy_HDF5FileBegin();
  ASSERT_NE(h, nullptr);
  int version = -1;
  vsy_HDF5FileOpen(h, path.c_str(), &version);
  EXPECT_EQ(vsy_HDF5FileError(h), 0);
  EXPECT_EQ(version, 20180);

  int found = -1;
  // One call opens both path components as a single level, so a single close later leaves both
  // again.
  vsy_HDF5FileOpenGroup(h, "NASTRAN/INPUT", &found);
  ASSERT_EQ(found, 1);
  std::vector<Member> m = Members(h);
  ASSERT_EQ(m.size(), 3u);
  // The file was written with NODE first, so this order comes from sorting by name and not from
  // creation.
  EXPECT_EQ(m[0].name, "ELEMENT");
  EXPECT_EQ(m[1].name, "EMPTY");
  EXPECT_EQ(m[2].name, "NODE");
  EXPECT_EQ(m[0].kind, 1);

  // A missing group leaves the current one current.
  vsy_HDF5FileOpenGroup(h, "NODE/GRID", &found);  // a dataset, not a group
  EXPECT_EQ(found, 0);
  vsy_HDF5FileOpenGroup(h, "MISSING/NODE", &found);
  EXPECT_EQ(found, 0);
  vsy_HDF5FileOpenGroup(h, "ELEMENT", &found);
  ASSERT_EQ(found, 1);
  m = Members(h);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].name, "CBAR");
  EXPECT_EQ(m[0].kind, 2);
  EXPECT_EQ(m[1].name, "RBE2");
  EXPECT_EQ(m[1].kind, 1);
  vsy_HDF5FileOpenGroup(h, "RBE2", &found);
  ASSERT_EQ(found, 1);
  int nmem = -1;
  int64_t nrows = -1;
  vsy_HDF5FileTableInq(h, "GM", &nmem, &nrows);
  EXPECT_EQ(nmem, 1);
  EXPECT_EQ(nrows, 3);

  // Closing a group ends the iterations begun in it; ending one again is harmless.
  void* it = nullptr;
  vsy_HDF5FileInitIter(h, &it);
  vsy_HDF5FileCloseGroup(h);
  // The preset values show what the end of an iteration writes: kind becomes 0 and the name buffer
  // is left alone.
  int kind = -1;
  char name[VSY_HDF5_NAMELEN] = "unchanged";
  vsy_HDF5FileNextIter(h, it, &kind, name);
  EXPECT_EQ(kind, 0);
  EXPECT_STREQ(name, "unchanged");
  vsy_HDF5FileEndIter(h, it);

  vsy_HDF5FileCloseGroup(h);  // back in NASTRAN/INPUT
  vsy_HDF5FileOpenGroup(h, "NODE", &found);
  EXPECT_EQ(found, 1);
  // Two levels are open at this point, NODE and below it NASTRAN/INPUT. The first close leaves
  // NODE, the second leaves NASTRAN/INPUT, and the third finds nothing to close.
  vsy_HDF5FileCloseGroup(h);
  vsy_HDF5FileCloseGroup(h);  // no group open: paths start at the root again
  vsy_HDF5FileCloseGroup(h);  // one close too many does nothing
  vsy_HDF5FileOpenGroup(h, "NASTRAN/INPUT/NODE", &found);
  EXPECT_EQ(found, 1);
  // NASTRAN/INPUT/NODE is still current, so the path is found only because its leading slash
  // starts the search at the root.
  vsy_HDF5FileOpenGroup(h, "/NASTRAN/INPUT/EMPTY", &found);
  EXPECT_EQ(found, 1);
  EXPECT_TRUE(Members(h).empty());
  // The groups not found above set found to 0 but left no error code on the handle.
  EXPECT_EQ(vsy_HDF5FileError(h), 0);
  vsy_HDF5FileEnd(h);  // with groups open
}

TEST(HDF5File, RowCursorReadsEveryMemberKindAcrossBlocks)
{
  TempDir dir;
  for (bool compress : {false, true}) {
    SCOPED_TRACE(compress ? "deflate" : "plain");
    const int kRows = 3000;
    const std::string path = WriteWalkFile(dir, compress, kRows);
    vsy_HDF5File* h = vsy_HDF5FileBegin();
    int version = 0, found = 0;
    vsy_HDF5FileOpen(h, path.c_str(), &version);
    vsy_HDF5FileOpenGroup(h, "NASTRAN/INPUT/NODE", &found);
    ASSERT_EQ(found, 1);
    int nmem = 0;
    int64_t nrows = 0;
    vsy_HDF5FileTableInq(h, "GRID", &nmem, &nrows);
    // X counts as one member although it holds three doubles, so the member after X has index 3
    // and not 5.
    EXPECT_EQ(nmem, 6);
    EXPECT_EQ(nrows, kRows);
    char mname[VSY_HDF5_NAMELEN] = "keep";
    vsy_HDF5FileMemberName(h, "GRID", 2, mname);
    EXPECT_STREQ(mname, "X");
    // Index 6 is one past the last member. The buffer keeps the X from the call before.
    vsy_HDF5FileMemberName(h, "GRID", 6, mname);
    EXPECT_STREQ(mname, "X");

    // Opening puts the cursor ahead of the first row, so NextRow has to be called once before any
    // value can be read.
    vsy_HDF5FileOpenTable(h, "GRID", 0);
    int size = -1;
    // The size is the number of values in a member, not bytes: 3 for X, and 0 for an index that
    // does not exist. A caller needs it to size the array for GetDouble.
    vsy_HDF5FileMemberSize(h, 2, &size);
    EXPECT_EQ(size, 3);
    vsy_HDF5FileMemberSize(h, 9, &size);
    EXPECT_EQ(size, 0);
    int64_t row = 0, expect = 0;
    // Results are gathered in one flag, so a wrong table gives one failure instead of thousands.
    bool same = true;
    // NextRow returns its result through the pointer, so the comma operator calls it first and
    // then tests row. The value -1 ends the loop.
    while (vsy_HDF5FileNextRow(h, &row), row >= 0) {
      same = same && row == expect;
      int id = 0, cp = 0, ps = 0;
      double x[3] = {0, 0, 0};
      vsy_HDF5FileGetInteger(h, 0, &id);
      vsy_HDF5FileGetInteger(h, 1, &cp);
      vsy_HDF5FileGetDouble(h, 2, x);
      vsy_HDF5FileGetInteger(h, 4, &ps);
      // Exact comparison works because halves and whole numbers of this size have exact double
      // values.
      same = same && id == expect + 1 && cp == expect % 3 && x[0] == 0.5 * double(expect) &&
             x[1] == -1.0 * double(expect) && x[2] == 2.0 && ps == 123456;
      ++expect;
    }
    EXPECT_TRUE(same);
    EXPECT_EQ(expect, kRows);
    vsy_HDF5FileNextRow(h, &row);  // stays at the end
    EXPECT_EQ(row, -1);
    // Without this close the next path would be looked up below NODE and not be found.
    vsy_HDF5FileCloseGroup(h);

    vsy_HDF5FileOpenGroup(h, "NASTRAN/INPUT/ELEMENT", &found);
    vsy_HDF5FileOpenTable(h, "CBAR", 0);
    vsy_HDF5FileNextRow(h, &row);
    ASSERT_EQ(row, 0);
    char text[VSY_HDF5_TEXTLEN] = "";
    vsy_HDF5FileGetString(h, 1, text);
    EXPECT_STREQ(text, "HEAT");
    int i = 0;
    vsy_HDF5FileGetInteger(h, 2, &i);  // 5e9 clamps to the int range
    EXPECT_EQ(i, 2147483647);
    vsy_HDF5FileGetInteger(h, 3, &i);  // a double truncates toward 0
    EXPECT_EQ(i, 2);
    vsy_HDF5FileGetInteger(h, 4, &i);
    // The value -3.9e12 clamps to the lowest int. It is written as a difference because 2147483648
    // does not fit in an int literal.
    EXPECT_EQ(i, -2147483647 - 1);
    double d = 0;
    vsy_HDF5FileGetDouble(h, 2, &d);
    EXPECT_EQ(d, 5e9);
    // Index −1, an index past the members and a member of the other kind leave the
    // caller's value.
    for (int member : {-1, 5, 1000}) {
      // CBAR has five members, so index 5 is the first one past the end. The presets are values
      // that do not occur in the table.
      int v = -77;
      double w = -7.5;
      char s[VSY_HDF5_TEXTLEN] = "caller";
      vsy_HDF5FileGetInteger(h, member, &v);
      vsy_HDF5FileGetDouble(h, member, &w);
      vsy_HDF5FileGetString(h, member, s);
      EXPECT_EQ(v, -77) << member;
      EXPECT_EQ(w, -7.5) << member;
      EXPECT_STREQ(s, "caller") << member;
    }
    int v = -77;
    char s[VSY_HDF5_TEXTLEN] = "caller";
    // Member 1 is a string read as an integer and member 0 an integer read as a string. Neither is
    // converted.
    vsy_HDF5FileGetInteger(h, 1, &v);
    vsy_HDF5FileGetString(h, 0, s);
    EXPECT_EQ(v, -77);
    EXPECT_STREQ(s, "caller");
    vsy_HDF5FileNextRow(h, &row);
    vsy_HDF5FileGetString(h, 1, text);  // a full fixed string without its NUL
    EXPECT_STREQ(text, "STRUCT");
    vsy_HDF5FileGetInteger(h, 3, &i);
    // The double 1e300 clamps to the highest int, as the large 64-bit integer did.
    EXPECT_EQ(i, 2147483647);
    vsy_HDF5FileNextRow(h, &row);
    EXPECT_EQ(row, -1);
    v = -77;
    vsy_HDF5FileGetInteger(h, 0, &v);  // no current row
    EXPECT_EQ(v, -77);
    // Wrong member indices, wrong kinds and reading after the last row are ignored without setting
    // a code.
    EXPECT_EQ(vsy_HDF5FileError(h), 0);

    // A table that cannot be opened: no rows, a code.
    vsy_HDF5FileOpenTable(h, "MISSING", 0);
    vsy_HDF5FileNextRow(h, &row);
    EXPECT_EQ(row, -1);
    EXPECT_EQ(vsy_HDF5FileError(h), SYS_ERROR_FILE);
    vsy_HDF5FileTableInq(h, "MISSING", &nmem, &nrows);
    EXPECT_EQ(nmem, 0);
    EXPECT_EQ(nrows, 0);
    EXPECT_EQ(vsy_HDF5FileError(h), SYS_ERROR_FILE);
    vsy_HDF5FileEnd(h);
  }
}

TEST(HDF5File, BlockReadsSpanTheRowsFromZeroWithTheirStride)
{
  TempDir dir;
  const std::string path = WriteWalkFile(dir, false, 200);
  vsy_HDF5File* h = vsy_HDF5FileBegin();
  int version = 0;
  vsy_HDF5FileOpen(h, path.c_str(), &version);
  // ID gives one value and X three, so a row takes 4 doubles in the result.
  const char* names[] = {"ID", "X"};
  double* d = nullptr;
  int stride = 0;
  // Reads 50 rows from row 150, but the array starts at row 0, so row r is at d[r * 4] whatever
  // the first row is. Row 150 gives d[600] = 151, d[601] = 75, d[602] = -150 and d[603] = 2.
  vsy_HDF5FileReadDouble(h, "NASTRAN/INPUT/NODE/GRID", 2, names, 150, 50, &d, &stride);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(stride, 4);
  // Rows 0 and 149 have the IDs 1 and 150 in the file. The zeros show that rows before the first
  // one requested take up space but are not filled.
  EXPECT_EQ(d[0], 0.0);
  EXPECT_EQ(d[149 * 4], 0.0);
  bool same = true;
  for (int r = 150; r < 200; ++r)
    same = same && d[r * 4] == r + 1 && d[r * 4 + 1] == 0.5 * r && d[r * 4 + 2] == -1.0 * r &&
           d[r * 4 + 3] == 2.0;
  EXPECT_TRUE(same);
  // The caller owns the returned array and releases it with vsy_Free.
  vsy_Free(d);
  int64_t* l = nullptr;
  // Columns come in the order requested, not in table order: EID is stored first but lands second,
  // which gives 5000000000, 1, -4 and 2.
  const char* big[] = {"BIG", "EID"};
  vsy_HDF5FileReadInt64(h, "/NASTRAN/INPUT/ELEMENT/CBAR", 2, big, 0, 2, &l, &stride);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(stride, 2);
  EXPECT_EQ(l[0], 5000000000LL);
  EXPECT_EQ(l[1], 1);
  EXPECT_EQ(l[2], -4);
  vsy_Free(l);
  EXPECT_EQ(vsy_HDF5FileError(h), 0);

  // Failures give no array, stride 0 and the code.
  struct Case {
    const char* what;
    const char* path;
    const char* name;
    // The table has 200 rows, so 150 + 51 = 201 is one too many. The sum 1 + INT64_MAX does not
    // fit in int64_t, so that case is refused only if the range check does not rely on the wrapped
    // sum.
    int64_t first, count;
    int code;
  } cases[] = {
      {"missing dataset", "NASTRAN/INPUT/NODE/NONE", "ID", 0, 1, SYS_ERROR_FILE},
      {"missing member", "NASTRAN/INPUT/NODE/GRID", "Y", 0, 1, SYS_ERROR_FORMAT},
      {"string member", "NASTRAN/INPUT/ELEMENT/CBAR", "NAME", 0, 1, SYS_ERROR_FORMAT},
      {"past the rows", "NASTRAN/INPUT/NODE/GRID", "ID", 150, 51, SYS_ERROR_VALUE},
      {"negative first", "NASTRAN/INPUT/NODE/GRID", "ID", -1, 1, SYS_ERROR_VALUE},
      {"negative count", "NASTRAN/INPUT/NODE/GRID", "ID", 0, -1, SYS_ERROR_VALUE},
      {"huge count", "NASTRAN/INPUT/NODE/GRID", "ID", 1, INT64_MAX, SYS_ERROR_VALUE},
  };
  for (const Case& c : cases) {
    const char* one[] = {c.name};
    // Any non-null address will do, since the pointer is only compared. It and the 9 prove that a
    // failed read overwrites both outputs.
    l = reinterpret_cast<int64_t*>(&stride);
    stride = 9;
    vsy_HDF5FileReadInt64(h, c.path, 1, one, c.first, c.count, &l, &stride);
    EXPECT_EQ(l, nullptr) << c.what;
    EXPECT_EQ(stride, 0) << c.what;
    EXPECT_EQ(vsy_HDF5FileError(h), c.code) << c.what;
  }
  vsy_HDF5FileEnd(h);
}

// A chunked dataset may claim rows that were never written; one claiming more than
// its file holds (far more, when it is compressed) is refused instead of walked,
// while a compressed table of many rows in a small file is read.
TEST(HDF5File, TableClaimingMoreRowsThanItsFileHoldsIsRefused)
{
  TempDir dir;
  const std::string path = dir.File("sparse.h5");
  {
    hid_t f = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    // Builds a one-dimensional dataset of n ints in chunks of 1024. Chunked layout is required for
    // deflate and lets HDF5 leave unwritten chunks out of the file.
    auto make = [f](const char* name, hsize_t n, bool deflate, bool write) {
      const hsize_t chunk = 1024;
      hid_t space = H5Screate_simple(1, &n, nullptr);
      hid_t dcpl = H5Pcreate(H5P_DATASET_CREATE);
      H5Pset_chunk(dcpl, 1, &chunk);
      if (deflate) H5Pset_deflate(dcpl, 9);
      hid_t d = H5Dcreate2(f, name, H5T_NATIVE_INT, space, H5P_DEFAULT, dcpl, H5P_DEFAULT);
      EXPECT_GE(d, 0);
      if (write) {
        std::vector<int> zeros(size_t(n), 0);
        EXPECT_GE(H5Dwrite(d, H5T_NATIVE_INT, H5S_ALL, H5S_ALL, H5P_DEFAULT, zeros.data()), 0);
      }
      // The dataset is closed before the file, because by default HDF5 keeps a file open while
      // objects in it are still open.
      H5Dclose(d);
      H5Pclose(dcpl);
      H5Sclose(space);
    };
    // 2^40 ints claim 4 TiB, yet nothing is written and the file stays small.
    make("BIG", hsize_t(1) << 40, false, false);
    make("BIGZ", hsize_t(1) << 40, true, false);
    // These 800000 bytes of zeros shrink to almost nothing. The size check below shows less than
    // one byte per row in the file, so a plain comparison of rows with file size would wrongly
    // refuse this table.
    make("ZEROS", 200000, true, true);
    H5Fclose(f);
  }
  vsy_HDF5File* h = vsy_HDF5FileBegin();
  int version = -1;
  vsy_HDF5FileOpen(h, path.c_str(), &version);
  // This file was written without a version, which gives 0 and no failure to open.
  EXPECT_EQ(version, 0);
  int nmem = -1;
  int64_t nrows = -1;
  for (const char* name : {"BIG", "BIGZ"}) {
    vsy_HDF5FileTableInq(h, name, &nmem, &nrows);
    EXPECT_EQ(nrows, 0) << name;
    EXPECT_EQ(vsy_HDF5FileError(h), SYS_ERROR_FORMAT) << name;
  }
  vsy_HDF5FileTableInq(h, "ZEROS", &nmem, &nrows);
  EXPECT_EQ(nrows, 200000);
  EXPECT_LT(TempDir::Read(path).size(), 200000u);
  EXPECT_EQ(vsy_HDF5FileError(h), 0);
  vsy_HDF5FileOpenTable(h, "BIG", 0);
  int64_t row = 0;
  vsy_HDF5FileNextRow(h, &row);
  EXPECT_EQ(row, -1);
  const char* names[] = {""};
  int64_t* a = nullptr;
  int stride = 0;
  // Ten rows lie well inside the claimed range, but the dataset is refused as a whole.
  vsy_HDF5FileReadInt64(h, "BIG", 1, names, 0, 10, &a, &stride);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(vsy_HDF5FileError(h), SYS_ERROR_FORMAT);
  vsy_HDF5FileEnd(h);
}

TEST(HDF5File, FilesThatCannotBeOpenedGiveACodeAndNoGroups)
{
  TempDir dir(TempDir::InMemory{});
  const std::string good = WriteWalkFile(dir, false, 20);
  const std::string bytes = TempDir::Read(good);
  // Makes sure the cuts below are real ones, shorter than the complete file.
  ASSERT_GT(bytes.size(), 1000u);
  std::vector<std::string> paths = {dir.File("missing.h5"), dir.Write("text.h5", "not hdf5\n")};
  // The cuts run from an empty file to one that lacks only its last byte.
  for (size_t n : {size_t(0), size_t(8), size_t(100), bytes.size() / 2, bytes.size() - 1})
    paths.push_back(dir.Write("cut" + std::to_string(n) + ".h5", bytes.substr(0, n)));
  // One handle serves for every path, so a failed open must leave it ready for the next one.
  vsy_HDF5File* h = vsy_HDF5FileBegin();
  for (const std::string& p : paths) {
    int version = -1, found = -1;
    vsy_HDF5FileOpen(h, p.c_str(), &version);
    EXPECT_EQ(vsy_HDF5FileError(h), SYS_ERROR_FILE) << p;
    EXPECT_EQ(version, 0) << p;
    vsy_HDF5FileOpenGroup(h, "NASTRAN", &found);
    EXPECT_EQ(found, 0) << p;
    EXPECT_TRUE(Members(h).empty());
  }
  vsy_HDF5FileEnd(h);
  // A NULL handle: every operation does nothing.
  int version = -5;
  vsy_HDF5FileOpen(nullptr, good.c_str(), &version);
  EXPECT_EQ(version, -5);
  EXPECT_EQ(vsy_HDF5FileError(nullptr), 0);
  vsy_HDF5FileEnd(nullptr);
}

}  // namespace
