#include "vdm/vdm_NASxdbio.h"

#include "TempDir.h"
#include "XdbFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

using kittest::TempDir;
using kittest::XdbImage;

// A database of 64-word pages: header, a directory of two pages (three
// entries), and the data of four tables in each storage layout.
XdbImage SmallDatabase(bool wide, bool swap)
{
  XdbImage x(64, 10, wide, swap);
  x.Set(1, 8, 2);
  x.Set(1, 13, 4711);
  x.Set(2, 1, 3);
  x.Set(2, 3, 2);
  x.Entry(2, 4, "DISPLACE", 1, 4, 0, 3);
  x.Entry(2, 28, "LAMA    ", 3, 6, 0, 4, -2);
  x.Set(3, 1, 0);
  x.Set(3, 3, 2);
  x.Entry(3, 4, "ALTTAB  ", 1, 0, 7, 0);
  x.Entry(3, 28, "TYPE2   ", 2, 8, 0, 0);

  // Type 1, 4-word block headers, two blocks of 2 and 1 records of 3 words:
  // a divisor record (0, 10), then keys 10523 and -7 (skipped) and 42.
  x.Set(4, 1, 5);
  x.Set(4, 3, 2);
  const int64_t r1[] = {0, 10, 0, 10523, 2, 3};
  for (int i = 0; i < 6; ++i) x.Set(4, 4 + i, r1[i]);
  x.Set(5, 1, 9);
  x.Set(5, 3, 1);
  x.Set(5, 4, -7);
  x.Set(9, 1, 0);
  x.Set(9, 3, 1);
  x.Set(9, 4, 42);
  x.SetFloat(9, 5, 2.5f);

  // Type 3 with key width 2: 5-word header, count (5 + 2 x 4) / 4 = 2 records.
  x.Set(6, 1, 0);
  x.Set(6, 3, 13);
  x.Set(6, 4, 4);
  const int64_t r3[] = {0, 9, 9, 9, 12, 1, 0, 0};
  for (int i = 0; i < 8; ++i) x.Set(6, 5 + i, r3[i]);
  x.SetFloat(6, 12, -1.25f);

  // Alternative layout: 7-word header, record length 2 from its word 4,
  // (7 + 3 x 2 - 7) / 2 = 3 records.
  x.Set(7, 1, 0);
  x.Set(7, 3, 13);
  x.Set(7, 4, 2);
  for (int i = 0; i < 6; ++i) x.Set(7, 7 + i, 100 + i);

  // Type 2: one record per block, its length in header word 3.
  x.Set(8, 1, 0);
  x.Set(8, 3, 5);
  for (int i = 0; i < 5; ++i) x.Set(8, 4 + i, 200 + i);
  return x;
}

using Variant = std::tuple<bool, bool>;  // wide, swapped

class XdbVariants : public ::testing::TestWithParam<Variant> {};

TEST_P(XdbVariants, DirectoryRecordsAndKeys)
{
  const auto [wide, swap] = GetParam();
  TempDir tmp;
  const std::string path = tmp.Write("db.xdb", SmallDatabase(wide, swap).Bytes());
  vdm_NASxdbio* p = vdm_NASxdbioBegin();
  char text[32];
  int status = -1;
  vdm_NASxdbioOpen(p, path.c_str(), text, &status);
  ASSERT_EQ(status, 0);
  EXPECT_STREQ(text, "4711");
  ASSERT_EQ(vdm_NASxdbioFirst(p), 0);

  std::vector<std::string> names;
  std::vector<std::pair<int, int>> where;
  char name[9];
  for (;;) {
    vdm_NASxdbioNextEntry(p, name, &status);
    if (status != 1) break;
    names.push_back(name);
    int pos, page;
    vdm_NASxdbioGetPos(p, &pos, &page);
    where.push_back({pos, page});
  }
  EXPECT_EQ(status, 0);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(names, (std::vector<std::string>{"DISPLACE", "LAMA    ", "ALTTAB  ", "TYPE2   "}));
  EXPECT_EQ(where, (std::vector<std::pair<int, int>>{{4, 2}, {28, 2}, {4, 3}, {28, 3}}));

  // Type 1: the divisor record, then keys split by it; a negative key is passed over.
  vdm_NASxdbioSeekEntry(p, 4, 2, name);
  EXPECT_STREQ(name, "DISPLACE");
  int w;
  vdm_NASxdbioEntryWord3(p, &w);
  EXPECT_EQ(w, 33);
  vdm_NASxdbioEntryWord16(p, &w);
  EXPECT_EQ(w, 3);
  int kw = -1;
  ASSERT_EQ(vdm_NASxdbioOpenEntry(p, &kw), 0);
  EXPECT_EQ(kw, 1);
  int key[3];
  ASSERT_EQ(vdm_NASxdbioNextKey(p, key), 1);
  EXPECT_EQ((std::vector<int>{key[0], key[1]}), (std::vector<int>{1052, 3}));
  ASSERT_EQ(vdm_NASxdbioNextKey(p, key), 1);
  EXPECT_EQ(key[0], 4);  // 42 / 10
  EXPECT_EQ(key[1], 2);
  float f[2];
  vdm_NASxdbioGetFloats(p, 2, 2, f);
  EXPECT_EQ(f[0], 2.5f);
  EXPECT_EQ(f[1], 0.0f);
  EXPECT_EQ(vdm_NASxdbioNextKey(p, key), 0);

  // With negative keys allowed, the -7 record counts.
  vdm_NASxdbioOpenEntry(p, &kw);
  vdm_NASxdbioSetNegKeys(p, 1);
  std::vector<int> keys;
  while (vdm_NASxdbioNextKey(p, key)) keys.push_back(key[0] * 10 + key[1]);
  EXPECT_EQ(keys, (std::vector<int>{10523, -7, 42}));

  // SkipRecords crosses blocks.
  vdm_NASxdbioOpenEntry(p, &kw);
  vdm_NASxdbioSkipRecords(p, 2, &status);
  EXPECT_EQ(status, 1);
  int ints[3];
  vdm_NASxdbioGetInts(p, 1, 3, ints);
  EXPECT_EQ(ints[0], -7);
  vdm_NASxdbioSkipRecords(p, 1, &status);
  EXPECT_EQ(status, 0);

  // Type 3, key width 2: a key of 0 is no key.
  vdm_NASxdbioSeekEntry(p, 28, 2, name);
  ASSERT_EQ(vdm_NASxdbioOpenEntry(p, &kw), 0);
  EXPECT_EQ(kw, 2);
  ASSERT_EQ(vdm_NASxdbioNextKey(p, key), 1);
  EXPECT_EQ((std::vector<int>{key[0], key[1], key[2]}), (std::vector<int>{12, 1, 0}));
  double d[4];
  vdm_NASxdbioGetDoubles(p, 1, 4, d);
  EXPECT_EQ(d[3], -1.25);
  EXPECT_EQ(vdm_NASxdbioNextKey(p, key), 0);

  // Alternative layout through word 14, and type 2.
  vdm_NASxdbioSeekEntry(p, 4, 3, name);
  ASSERT_EQ(vdm_NASxdbioOpenEntry(p, &kw), 0);
  int reclen;
  vdm_NASxdbioGetRecLen(p, &reclen);
  EXPECT_EQ(reclen, 2);
  std::vector<int64_t> longs;
  for (vdm_NASxdbioNextRecord(p, &status); status == 1; vdm_NASxdbioNextRecord(p, &status)) {
    int64_t l[2];
    vdm_NASxdbioGetLongs(p, 1, 2, l);
    longs.insert(longs.end(), l, l + 2);
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(longs, (std::vector<int64_t>{100, 101, 102, 103, 104, 105}));

  vdm_NASxdbioSeekEntry(p, 28, 3, name);
  ASSERT_EQ(vdm_NASxdbioOpenEntry(p, &kw), 0);
  EXPECT_EQ(kw, 0);
  EXPECT_EQ(vdm_NASxdbioNextKey(p, key), 0);
  vdm_NASxdbioNextRecord(p, &status);
  ASSERT_EQ(status, 1);
  int ten[10];
  vdm_NASxdbioGetInts(p, 3, 10, ten);  // words 3..5 exist, the rest stay 0
  EXPECT_EQ((std::vector<int>(ten, ten + 10)),
            (std::vector<int>{202, 203, 204, 0, 0, 0, 0, 0, 0, 0}));
  char bytes[8];
  vdm_NASxdbioGetBytes(p, 5, 2, bytes);
  int b0;
  std::memcpy(&b0, bytes, 4);
  EXPECT_EQ(b0, wide ? 204 : 204);
  EXPECT_EQ(vdm_NASxdbioError(p), 0);
  vdm_NASxdbioEnd(p);
}

// The place of an entry is that of its directory page even after the
// tables before it were read: a later seek returns to the same entry.
TEST_P(XdbVariants, EntryPlacesSurviveReadingTables)
{
  const auto [wide, swap] = GetParam();
  TempDir dir;
  const std::string path = dir.Write("places.xdb", SmallDatabase(wide, swap).Bytes());
  vdm_NASxdbio* p = vdm_NASxdbioBegin();
  char text[32], name[9];
  int status = 1;
  vdm_NASxdbioOpen(p, path.c_str(), text, &status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(vdm_NASxdbioFirst(p), 0);
  std::vector<std::tuple<std::string, int, int>> places;
  for (;;) {
    vdm_NASxdbioNextEntry(p, name, &status);
    if (status != 1) break;
    int pos = 0, page = 0, kw = 0;
    vdm_NASxdbioGetPos(p, &pos, &page);
    places.emplace_back(name, pos, page);
    // Reading the table moves the file to its data pages.
    if (vdm_NASxdbioOpenEntry(p, &kw) == 0)
      for (int r = 0; r < 4; ++r) {
        vdm_NASxdbioNextRecord(p, &status);
        if (status != 1) break;
      }
  }
  ASSERT_EQ(places.size(), 4u);
  EXPECT_EQ(places[2], std::make_tuple(std::string("ALTTAB  "), 4, 3));
  for (const auto& [want, pos, page] : places) {
    vdm_NASxdbioSeekEntry(p, pos, page, name);
    EXPECT_EQ(std::string(name), want);
  }
  vdm_NASxdbioEnd(p);
}

// A keyed walk that takes each record's words with its key hands out the keys a plain
// keyed walk does and, with each, the words of the record that carries it: no divisor
// record, no passed-over record, none of the record before.
TEST_P(XdbVariants, KeyedRecordsComeWithTheirWords)
{
  const auto [wide, swap] = GetParam();
  TempDir dir;
  const std::string path = dir.Write("keyed.xdb", SmallDatabase(wide, swap).Bytes());
  vdm_NASxdbio* p = vdm_NASxdbioBegin();
  char text[32], name[9];
  int status = 1;
  vdm_NASxdbioOpen(p, path.c_str(), text, &status);
  ASSERT_EQ(status, 0);
  // The first word of every record handed out, and the keys.
  using Walk = std::vector<std::vector<int64_t>>;
  auto firstword = [&](const unsigned char* words, int ws) {
    int64_t v = 0;
    if (ws == 8) {
      std::memcpy(&v, words, 8);
    } else {
      int32_t n = 0;
      std::memcpy(&n, words, 4);
      v = n;
    }
    return v;
  };
  auto walk = [&](int pos, int page, int negkeys, bool withwords) {
    Walk out;
    vdm_NASxdbioSeekEntry(p, pos, page, name);
    int kw = 0;
    if (vdm_NASxdbioOpenEntry(p, &kw) != 0) return out;
    vdm_NASxdbioSetNegKeys(p, negkeys);
    for (;;) {
      int key[3] = {9, 9, 9};
      const unsigned char* words = nullptr;
      int64_t count = -1;
      int ws = 0;
      if (withwords) {
        if (vdm_NASxdbioNextKeyWords(p, key, &words, &count) != 1) {
          EXPECT_EQ(words, nullptr);
          EXPECT_EQ(count, 0);
          break;
        }
        const unsigned char* held = nullptr;
        int64_t heldcount = 0;
        vdm_NASxdbioRecordWords(p, &held, &heldcount, &ws);
        EXPECT_EQ(words, held);
        EXPECT_EQ(count, heldcount);
      } else {
        if (vdm_NASxdbioNextKey(p, key) != 1) break;
        vdm_NASxdbioRecordWords(p, &words, &count, &ws);
      }
      out.push_back({key[0], key[1], key[2], count, words ? firstword(words, ws) : -1});
    }
    return out;
  };
  const struct {
    int pos, page, negkeys;
    Walk want;
  } cases[] = {
      // The divisor record (0, 10) splits the keys; -7 is passed over.
      {4, 2, 0, {{1052, 3, 0, 3, 10523}, {4, 2, 0, 3, 42}}},
      {4, 2, 1, {{1052, 3, 0, 3, 10523}, {0, -7, 0, 3, -7}, {4, 2, 0, 3, 42}}},
      // Key width 2: the record whose key is 0 is passed over.
      {28, 2, 0, {{12, 1, 0, 4, 12}}},
      // No keys: nothing is handed out.
      {28, 3, 0, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(walk(c.pos, c.page, c.negkeys, true), c.want) << c.pos << " " << c.page;
    EXPECT_EQ(walk(c.pos, c.page, c.negkeys, false), c.want) << c.pos << " " << c.page;
  }
  EXPECT_EQ(vdm_NASxdbioError(p), 0);
  vdm_NASxdbioEnd(p);
}

INSTANTIATE_TEST_SUITE_P(AllFour, XdbVariants,
                         ::testing::Values(Variant{false, false}, Variant{false, true},
                                           Variant{true, false}, Variant{true, true}));

TEST(NASxdbio, RecordSpanningTwoPages)
{
  for (bool swap : {false, true}) {
    XdbImage x(1024, 5, false, swap);
    x.Set(1, 8, 2);
    x.Set(2, 3, 1);
    x.Entry(2, 4, "BIG     ", 1, 3, 0, 1500);
    x.Set(3, 1, 4);
    x.Set(3, 3, 1);
    x.Set(4, 1, 0);
    x.Set(4, 3, 0);
    for (int i = 0; i < 1020; ++i) x.Set(3, 4 + i, i + 1);
    for (int i = 0; i < 480; ++i) x.Set(4, 4 + i, 1021 + i);
    TempDir tmp;
    const std::string path = tmp.Write("big.xdb", x.Bytes());
    vdm_NASxdbio* p = vdm_NASxdbioBegin();
    char text[32], name[9];
    int status, kw;
    vdm_NASxdbioOpen(p, path.c_str(), text, &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(vdm_NASxdbioFirst(p), 0);
    vdm_NASxdbioNextEntry(p, name, &status);
    ASSERT_EQ(vdm_NASxdbioOpenEntry(p, &kw), 0);
    vdm_NASxdbioNextRecord(p, &status);
    ASSERT_EQ(status, 1);
    std::vector<int> rec(1500);
    vdm_NASxdbioGetInts(p, 1, 1500, rec.data());
    for (int i = 0; i < 1500; ++i) ASSERT_EQ(rec[size_t(i)], i + 1) << i;
    vdm_NASxdbioNextRecord(p, &status);
    EXPECT_EQ(status, 0);
    vdm_NASxdbioEnd(p);
  }
}

TEST(NASxdbio, DamagedFilesFailWithoutLoopingOrHugeAllocations)
{
  TempDir tmp{TempDir::InMemory{}};
  char text[32], name[9];
  int status;
  vdm_NASxdbio* p = vdm_NASxdbioBegin();

  const std::string good = SmallDatabase(false, false).Bytes();
  auto withWord = [&](int page, int word, int32_t v) {
    std::string b = good;
    std::memcpy(&b[(size_t(page - 1) * 64 + size_t(word)) * 4], &v, 4);
    return b;
  };
  const struct {
    const char* what;
    std::string bytes;
  } bad[] = {
      {"page size 4", withWord(1, 0, 4)},
      {"page size beyond the file", withWord(1, 0, 1 << 20)},
      {"negative page size", withWord(1, 0, -64)},
      {"too short", good.substr(0, 6)},
      {"page 1 cut", good.substr(0, 100)},
  };
  for (const auto& c : bad) {
    vdm_NASxdbioOpen(p, tmp.Write("bad.xdb", c.bytes).c_str(), text, &status);
    EXPECT_EQ(status, 1) << c.what;
    EXPECT_EQ(vdm_NASxdbioFirst(p), 1) << c.what;
    vdm_NASxdbioError(p);
  }

  auto open = [&](const std::string& bytes) {
    vdm_NASxdbioOpen(p, tmp.Write("bad.xdb", bytes).c_str(), text, &status);
    EXPECT_EQ(status, 0);
    return vdm_NASxdbioFirst(p);
  };
  // First directory page outside the file.
  EXPECT_EQ(open(withWord(1, 8, 99)), 1);
  EXPECT_EQ(vdm_NASxdbioError(p), 12);

  // Directory pages that name each other: the walk ends with a failure.
  {
    std::string b = withWord(3, 1, 2);
    ASSERT_EQ(open(b), 0);
    int n = 0;
    do {
      vdm_NASxdbioNextEntry(p, name, &status);
    } while (status == 1 && ++n < 100000);
    EXPECT_EQ(status, -1);
    EXPECT_LT(n, 100);
    EXPECT_EQ(vdm_NASxdbioError(p), 12);
  }

  // Record lengths and block counts from the file.
  const struct {
    const char* what;
    int page, word;
    int32_t value;
  } data[] = {
      {"negative record length", 2, 4 + 16, -3},
      {"record length beyond the file", 2, 4 + 16, 1 << 30},
      {"zero record length", 2, 4 + 16, 0},
      {"negative record count", 4, 3, -1},
      {"first data page outside", 2, 4 + 15, 1000},
      {"unknown storage type", 2, 4 + 13, 9},
  };
  for (const auto& c : data) {
    ASSERT_EQ(open(withWord(c.page, c.word, c.value)), 0);
    vdm_NASxdbioNextEntry(p, name, &status);
    int kw;
    EXPECT_EQ(vdm_NASxdbioOpenEntry(p, &kw), 1) << c.what;
    EXPECT_EQ(vdm_NASxdbioError(p), 12) << c.what;
    vdm_NASxdbioNextRecord(p, &status);
    EXPECT_EQ(status, -1) << c.what;
  }

  // Data blocks that name each other, each without records.
  {
    std::string b = withWord(4, 3, 0);
    int32_t self = 4;
    std::memcpy(&b[(3 * 64 + 1) * 4], &self, 4);
    ASSERT_EQ(open(b), 0);
    vdm_NASxdbioNextEntry(p, name, &status);
    int kw;
    ASSERT_EQ(vdm_NASxdbioOpenEntry(p, &kw), 0);
    vdm_NASxdbioNextRecord(p, &status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(vdm_NASxdbioError(p), 12);
    int key[3];
    EXPECT_EQ(vdm_NASxdbioNextKey(p, key), 0);
  }
  // A block chain in a circle whose blocks do hold records: the key walk
  // ends once every page has been entered.
  {
    ASSERT_EQ(open(withWord(9, 1, 4)), 0);
    vdm_NASxdbioNextEntry(p, name, &status);
    int kw, key[3], n = 0;
    ASSERT_EQ(vdm_NASxdbioOpenEntry(p, &kw), 0);
    while (vdm_NASxdbioNextKey(p, key) && ++n < 100000) {}
    EXPECT_LT(n, 100);
    EXPECT_EQ(vdm_NASxdbioError(p), 12);
  }
  vdm_NASxdbioOpen(p, tmp.File("missing.xdb").c_str(), text, &status);
  EXPECT_EQ(status, 1);
  vdm_NASxdbioEnd(p);
  vdm_NASxdbioEnd(nullptr);
}

}  // namespace
