// The shared reader utilities: unique names, id splitting and offsets,
// degree-of-freedom codes, the text test, local to global coordinates,
// midside completion, triangle order, feature names and a sorted index.
#include <gtest/gtest.h>
#include "TempDir.h"

#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_LibraryUtil.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vsy/vsy_HashTable.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <cstdio>
#include <string>
#include <vector>

namespace {

TEST(LibraryUtil, RepeatedNamesGetTheDirectorySize)
{
  vdm_Library* lib = vdm_LibraryBegin();
  vdm_LibraryDef(lib, "u.lib", 55);
  for (int i = 0; i < 17; ++i) {
    vdm_Dataset* ds = vdm_DatasetBegin();
    vdm_DatasetDef(ds, i == 5 ? "SET.NODE.T" : ("D" + std::to_string(i) + ".T").c_str(), 1, 1, 1,
                   1);
    vdm_LibraryAddDataset(lib, ds);
  }
  const struct {
    const char* name;
    int number;
    const char* after;
  } cases[] = {{"SET.NODE.T", 17, "SET.NODE.T:17"}, {"SET.ELEM.T", 0, "SET.ELEM.T"}};
  for (const auto& c : cases) {
    vdm_Dataset* ds = vdm_DatasetBegin();
    vdm_DatasetDef(ds, c.name, 1, 1, 1, 1);
    int number = -1;
    vdm_LibraryUniqueDatasetName(lib, ds, &number);
    char name[256];
    vdm_DatasetGetName(ds, name);
    EXPECT_EQ(number, c.number);
    EXPECT_STREQ(name, c.after);
    vdm_DatasetEnd(ds);
  }
  vdm_LibraryEnd(lib);
}

TEST(LibraryUtil, NameSplitIds)
{
  const struct {
    std::string text, base;
    int id1, id2, id3;
  } cases[] = {{"D.N:3:4", "D.N", 3, 4, 0},
               {"SET.NODE.T", "SET.NODE.T", 0, 0, 0},
               {"A:1.B", "A:1.B", 0, 0, 0},
               {"S.E:1:2:3", "S.E", 1, 2, 3},
               {"S.E:99999999999", "S.E", 0, 0, 0},
               {"S.E:123456789012345:7", "S.E", 0, 7, 0},
               {std::string(300, 'x') + ".E:5", std::string(255, 'x'), 0, 0, 0}};
  for (const auto& c : cases) {
    char base[256] = "stale";
    int a = -1, b = -1, d = -1;
    vdm_NameSplitIds(c.text.c_str(), base, &a, &b, &d);
    EXPECT_EQ(base, c.base) << c.text;
    EXPECT_EQ(std::vector<int>({a, b, d}), std::vector<int>({c.id1, c.id2, c.id3})) << c.text;
  }
}

TEST(LibraryUtil, IdOffsetRule)
{
  // Mode 1: the first ids seen become the offsets, the spacing stays.
  int offsets[3] = {100, 100, 7};
  int first[3] = {-1, -1, -1};
  int a = 7, b = 2;
  vdm_IdOffsetUpdate(1, offsets, first, &a, &b);
  EXPECT_EQ(std::vector<int>({a, b}), std::vector<int>({100, 100}));
  a = 9, b = 3;
  vdm_IdOffsetUpdate(1, offsets, first, &a, &b);
  EXPECT_EQ(std::vector<int>({a, b}), std::vector<int>({102, 101}));
  const struct {
    int mode, id, want;
  } cases[] = {{0, 4, 9}, {2, 4, 5}, {2, 900, 5}, {3, 4, 4}, {-1, 4, 4}};
  for (const auto& c : cases) {
    int f = -1, id = c.id;
    vdm_IdOffsetUpdate1(c.mode, 5, &f, &id);
    EXPECT_EQ(id, c.want) << c.mode;
  }
  int f3[3] = {-1, -1, -1};
  int x = 4, y = 5, z = 6;
  vdm_IdOffsetUpdate3(1, offsets, f3, &x, &y, &z);
  EXPECT_EQ(std::vector<int>({x, y, z}), std::vector<int>({100, 100, 7}));
}

TEST(LibraryUtil, DofCodeFlags)
{
  const struct {
    int code;
    std::vector<int> flags;
  } cases[] = {{1246, {1, 1, 0, 1, 0, 1}},    {0, {0, 0, 0, 0, 0, 0}},
               {123456, {1, 1, 1, 1, 1, 1}},  {7123456, {1, 1, 1, 1, 1, 1}},
               {1234567, {0, 1, 1, 1, 1, 1}}, {9871, {1, 0, 0, 0, 0, 0}},
               {-12, {0, 0, 0, 0, 0, 0}}};
  for (const auto& c : cases) {
    int flags[6] = {7, 7, 7, 7, 7, 7};
    vdm_DofCodeFlags(c.code, flags);
    EXPECT_EQ(std::vector<int>(flags, flags + 6), c.flags) << c.code;
  }
}

TEST(LibraryUtil, FileHeadLooksLikeText)
{
  const struct {
    std::string bytes;
    int n, code;
  } cases[] = {{"", 256, 12},
               {std::string("\0GRID", 5), 256, 12},
               {"GRID,1,,0.,0.,0.\r\n\tX", 256, 0},
               {std::string("GRID") + char(0) + "1", 256, 0},
               {std::string("CAF") + char(0xE9), 256, 12},
               {std::string("ok") + char(7), 256, 12},
               {std::string("ok") + char(127), 256, 12},
               // Only the bytes asked for are looked at.
               {std::string("ok") + char(0xE9), 2, 0},
               {std::string(300, 'a') + char(0xE9), 1000, 0}};
  for (const auto& c : cases) {
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    if (!c.bytes.empty()) std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
    std::rewind(f);
    int code = -1;
    vdm_FileCheckText(f, c.n, &code);
    EXPECT_EQ(code, c.code) << c.bytes;
    EXPECT_EQ(std::ftell(f), 0L);
    std::fclose(f);
  }
}

TEST(LibraryUtil, LocalNodesMoveToGlobal)
{
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectPre(c, 4);
  vis_ConnectDef(c, 3, 0);
  const double x[3] = {1, 2, 3};
  for (int n = 1; n <= 3; ++n) vis_ConnectSetCoordsdv(c, n, x);
  vis_ConnectSetNodeAssoc(c, 9, 2, 4);  // in system 4
  vis_ConnectSetNodeAssoc(c, 9, 3, 8);  // in a system the table lacks
  vis_CoordSys* cs = vis_CoordSysBegin();
  vis_CoordSysDef(cs, 1);
  const double origin[3] = {10, 0, 0};
  const double axes[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  vis_CoordSysSetOriginTriaddv(cs, origin, axes);
  vsy_HashTable* table = vsy_HashTableBegin();
  vsy_HashTableInsert(table, 4, cs);
  vdm_ConnectLocalToGlobal(c, table);
  std::vector<double> want2(3);
  vis_CoordSysPointToGlobaldv(cs, x, want2.data());
  const struct {
    int node;
    std::vector<double> xyz;
  } cases[] = {{1, {1, 2, 3}}, {2, want2}, {3, {1, 2, 3}}};
  for (const auto& k : cases) {
    double got[3];
    vis_ConnectCoordsdv(c, 1, &k.node, got);
    EXPECT_EQ(std::vector<double>(got, got + 3), k.xyz) << k.node;
  }
  // x along global y: the local point (1, 2, 3) sits at (10 - 2, 1, 3).
  EXPECT_NEAR(want2[0], 8.0, 1e-12);
  EXPECT_NEAR(want2[1], 1.0, 1e-12);
  int sys = 0;
  const int n2 = 2;
  vis_ConnectNodeAssoc(c, 9, 1, &n2, &sys);
  EXPECT_EQ(sys, 4);
  vis_CoordSysEnd(cs);
  vsy_HashTableEnd(table);
  vis_ConnectEnd(c);
}

TEST(LibraryUtil, MidsideValuesFromTheCorners)
{
  // A quadratic triangle, one component: midsides take the mean of their
  // edge's corners, and a value too small to hold is written as 0.
  std::vector<float> v = {2, 4, 8, -1, -1, -1};
  vdm_FillMidsideValues(2, 3, 0, 1, v.data());
  EXPECT_EQ(v, (std::vector<float>{2, 4, 8, 3, 6, 5}));
  std::vector<float> tiny = {1e-40f, 1e-40f, 1e-40f, 9, 9, 9};
  vdm_FillMidsideValues(2, 3, 0, 1, tiny.data());
  EXPECT_EQ(tiny, (std::vector<float>(6, 0.0f)));
  // More nodes times components than a fixed work array would hold: a
  // 20-node hexahedron with 100 components.
  std::vector<float> many(20 * 100, -1.0f);
  for (int i = 0; i < 8 * 100; ++i) many[size_t(i)] = 1.0f;
  vdm_FillMidsideValues(7, 3, 0, 100, many.data());
  EXPECT_EQ(many, std::vector<float>(20 * 100, 1.0f));
}

TEST(LibraryUtil, TriangleOrderAgainstAList)
{
  const struct {
    std::vector<int> list, tri;
    int reversed;
  } cases[] = {{{4, 9, 7}, {7, 9, 4}, 1}, {{4, 9, 7}, {4, 9, 7}, 0}, {{1, 4, 2, 7}, {4, 9, 7}, 1},
               {{4, 4, 9}, {4, 9, 7}, 0}, {{1, 2, 9}, {4, 9, 7}, 0}, {{9, 4}, {4, 9, 7}, 1},
               {{7, 4}, {4, 9, 7}, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(vdm_TriOrderReversed(int(c.list.size()), c.list.data(), c.tri.data()), c.reversed);
}

TEST(LibraryUtil, FeatureTypeNames)
{
  const struct {
    int type, dim;
    const char* name;
  } cases[] = {{1, 2, "Solid2D"}, {1, 4, "Solid3D"}, {14, 3, "Inter2D"}, {2, 2, "Shell3D"},
               {2, 1, "Shell"},   {4, 1, "Beam3D"},  {5, 2, "Truss"},    {0, 2, "Undef"},
               {15, 1, "Super"},  {16, 1, ""},       {-1, 1, ""}};
  for (const auto& c : cases) {
    char text[16] = "stale";
    vdm_FeatureTypeName(c.type, c.dim, text);
    EXPECT_STREQ(text, c.name) << c.type << " " << c.dim;
  }
}

TEST(LibraryUtil, SortedIndex)
{
  int keys[5] = {40, 10, 30, 20, 50}, index[5];
  vdm_SortIndexInit(5, keys, index);
  EXPECT_EQ(std::vector<int>(keys, keys + 5), (std::vector<int>{10, 20, 30, 40, 50}));
  const struct {
    int mode, key, position;
  } cases[] = {{0, 7, 6}, {1, 30, 2}, {1, 35, -1}, {2, 30, 2}, {2, 10, 1}, {2, 40, 0}, {2, 5, -1}};
  for (const auto& c : cases) {
    int position = -9;
    vdm_SortIndexFind(c.mode, 5, keys, index, c.key, &position);
    EXPECT_EQ(position, c.position) << c.mode << " " << c.key;
  }
}

// Each scratch file is new and has a name of its own in the output's folder, so a file
// that already carries the output's name and ".vdm" is left as it was; the name is short
// whatever the output's, so that an output of the longest name a folder allows has one; a
// buffer too small for the name makes none, and a folder that is not there is named.
TEST(LibraryUtil, ScratchFilesBesideAnOutput)
{
  kittest::TempDir dir;
  const std::string out = dir.File("result.op2");
  const std::string mine = dir.Write("result.op2.vdm", "keep");
  char a[512], b[512];
  ASSERT_EQ(vdm_LibraryScratchFile(out.c_str(), a, sizeof a), 0);
  ASSERT_EQ(vdm_LibraryScratchFile(out.c_str(), b, sizeof b), 0);
  EXPECT_STRNE(a, b);
  EXPECT_EQ(std::filesystem::path(a).parent_path(), std::filesystem::path(out).parent_path());
  EXPECT_LE(std::filesystem::path(a).filename().string().size(), 16u);
  EXPECT_TRUE(std::filesystem::exists(a));
  EXPECT_EQ(std::filesystem::file_size(a), 0u);
  EXPECT_EQ(std::filesystem::file_size(mine), 4u);
  for (const size_t length : {245, 246, 255}) {
    const std::string longest = dir.File(std::string(length, 'n'));
    std::vector<char> name(longest.size() + 16);
    EXPECT_EQ(vdm_LibraryScratchFile(longest.c_str(), name.data(), name.size()), 0) << length;
    EXPECT_TRUE(std::filesystem::exists(name.data())) << length;
  }
  char small[8] = "x";
  EXPECT_EQ(vdm_LibraryScratchFile(out.c_str(), small, sizeof small), -1);
  EXPECT_STREQ(small, "");
  errno = 0;
  EXPECT_EQ(vdm_LibraryScratchFile(dir.File("no/such/folder/x").c_str(), a, sizeof a), -1);
  EXPECT_EQ(errno, ENOENT);
  // The small buffer's name was taken back.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            6);
}

}  // namespace
