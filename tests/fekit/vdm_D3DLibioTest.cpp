#include "vdm/vdm_D3DLibio.h"

#include "D3DTestSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using kittest::TempDir;

// A database image of one word format: every word is 4 or 8 bytes; for
// 8-byte words the integer lies in the first (half 0) or last four bytes and
// reals are doubles; swap stores every word byte-reversed.
class D3Words {
 public:
  D3Words(int size, int half, bool swap) : m_size(size), m_half(half), m_swap(swap) {}

  void Int(int32_t v)
  {
    unsigned char w[8] = {};
    std::memcpy(w + (m_size == 2 ? 4 * m_half : 0), &v, 4);
    Put(w);
  }
  void Real(double v)
  {
    unsigned char w[8] = {};
    if (m_size == 2) {
      std::memcpy(w, &v, 8);
    } else {
      const float f = float(v);
      std::memcpy(w, &f, 4);
    }
    Put(w);
  }
  // The 64 control words: a title, version 960 (word 15), NDIM (word 16) and
  // ICODE (word 18), the others 0.
  void Control(int ndim = 4, int icode = 6, double version = 960.0)
  {
    for (int i = 0; i < 64; ++i) {
      if (i == 14)
        Real(version);
      else if (i == 15)
        Int(ndim);
      else if (i == 17)
        Int(icode);
      else
        Int(i < 10 ? 0x20202020 : 0);
    }
  }
  const std::string& Bytes() const { return m_out; }

 private:
  void Put(unsigned char* w)
  {
    const int n = 4 * m_size;
    if (m_swap)
      for (int i = 0, j = n - 1; i < j; ++i, --j) std::swap(w[i], w[j]);
    m_out.append(reinterpret_cast<const char*>(w), size_t(n));
  }
  int m_size, m_half;
  bool m_swap;
  std::string m_out;
};

struct Format {
  int size, half;
  bool swap;
};

// Control words, then ints 1..5 and the reals of the flush rule.
std::string Sample(const Format& f)
{
  D3Words w(f.size, f.half, f.swap);
  w.Control();
  for (int i = 1; i <= 5; ++i) w.Int(i * 1000 - 3);
  for (double v : {1.5, -2.0e-37, 5.0e-38, -3.25e9}) w.Real(v);
  return w.Bytes();
}

class D3Formats : public ::testing::TestWithParam<Format> {};

TEST_P(D3Formats, HeaderDecidesTheFormatAndWordsReadAsFourBytes)
{
  const Format f = GetParam();
  TempDir tmp;
  const std::string path = tmp.Write("d3plot", Sample(f));
  vdm_D3DLibio* p = vdm_D3DLibioBegin();
  ASSERT_EQ(vdm_D3DLibioOpen(p, path.c_str(), 0, 0), 0);
  float version = 0;
  ASSERT_EQ(vdm_D3DLibioCheckHeader(p, &version), 0);
  EXPECT_FLOAT_EQ(version, 960.0f);
  int size, swap, half;
  vdm_D3DLibioInq(p, &size, &swap, &half);
  EXPECT_EQ(size, f.size);
  EXPECT_EQ(swap, f.swap ? 1 : 0);
  EXPECT_EQ(half, f.size == 2 ? f.half : 0);

  int member;
  int64_t pos;
  vdm_D3DLibioGetPos(p, &member, &pos);
  EXPECT_EQ(member, 0);
  EXPECT_EQ(pos, 0);
  int32_t control[64];
  ASSERT_EQ(vdm_D3DLibioRead(p, 64, 1, control), 0);
  EXPECT_EQ(control[15], 4);
  EXPECT_EQ(control[17], 6);
  int32_t ints[5];
  ASSERT_EQ(vdm_D3DLibioRead(p, 5, 1, ints), 0);
  EXPECT_EQ(ints[0], 997);
  EXPECT_EQ(ints[4], 4997);
  float reals[4];
  ASSERT_EQ(vdm_D3DLibioRead(p, 4, 2, reals), 0);
  EXPECT_EQ(reals[0], 1.5f);
  EXPECT_EQ(reals[1], float(-2.0e-37));
  // Only 8-byte reals are flushed; a 4-byte word holds its value as written.
  EXPECT_EQ(reals[2], f.size == 2 ? 0.0f : float(5.0e-38));
  EXPECT_EQ(reals[3], -3.25e9f);
  vdm_D3DLibioGetPos(p, &member, &pos);
  EXPECT_EQ(pos, int64_t(73) * 4 * f.size);
  EXPECT_EQ(vdm_D3DLibioRead(p, 1, 1, ints), 1);
  vdm_D3DLibioEnd(p);

  // Long reads, taken from the file in larger blocks than short ones: every word lands in
  // its place across the blocks, tiny reals of 8-byte words flushed as in short reads.
  constexpr int kLong = 20000;
  D3Words w(f.size, f.half, f.swap);
  w.Control();
  for (int i = 0; i < kLong; ++i) w.Int(7 * i - 3);
  for (int i = 0; i < kLong; ++i) w.Real(i % 1000 == 999 ? 1e-38 : 0.5 * i);
  p = vdm_D3DLibioBegin();
  ASSERT_EQ(vdm_D3DLibioOpen(p, tmp.Write("long", w.Bytes()).c_str(), 0, 0), 0);
  ASSERT_EQ(vdm_D3DLibioCheckHeader(p, &version), 0);
  std::vector<int32_t> many(kLong);
  std::vector<float> values(kLong);
  ASSERT_EQ(vdm_D3DLibioRead(p, 64, 1, control), 0);
  ASSERT_EQ(vdm_D3DLibioRead(p, kLong, 1, many.data()), 0);
  ASSERT_EQ(vdm_D3DLibioRead(p, kLong, 2, values.data()), 0);
  for (int i = 0; i < kLong; ++i) {
    ASSERT_EQ(many[size_t(i)], 7 * i - 3) << i;
    const float want = i % 1000 == 999 ? (f.size == 2 ? 0.0f : 1e-38f) : 0.5f * float(i);
    ASSERT_EQ(values[size_t(i)], want) << i;
  }
  vdm_D3DLibioGetPos(p, &member, &pos);
  EXPECT_EQ(pos, int64_t(64 + 2 * kLong) * 4 * f.size);
  vdm_D3DLibioEnd(p);
}

INSTANTIATE_TEST_SUITE_P(AllOrders, D3Formats,
                         ::testing::Values(Format{1, 0, false}, Format{1, 0, true},
                                           Format{2, 0, false}, Format{2, 1, false},
                                           Format{2, 0, true}, Format{2, 1, true}));

TEST(D3DLibio, HeaderRefusals)
{
  struct Case {
    const char* what;
    std::string bytes;
    bool ok;
  };
  auto image = [](int size, int ndim, int icode, double version, bool swap) {
    D3Words w(size, 0, swap);
    w.Control(ndim, icode, version);
    return w.Bytes();
  };
  const std::vector<Case> cases = {
      {"NDIM 3", image(1, 3, 6, 960.0, false), false},
      {"NDIM 3, 8-byte", image(2, 3, 6, 960.0, true), false},
      {"ICODE 5", image(1, 4, 5, 960.0, false), false},
      {"ICODE 5, 8-byte swapped", image(2, 5, 5, 971.0, true), false},
      {"NDIM 7 accepted", image(1, 7, 6, 960.0, true), true},
      {"version 971 in the other byte order", image(2, 5, 6, 971.0, true), true},
      {"fewer than 64 words", image(1, 4, 6, 960.0, false).substr(0, 200), false},
      {"fewer than 15 double words", std::string(100, '\0'), false},
      {"empty", std::string(), false},
  };
  TempDir tmp;
  for (const Case& c : cases) {
    const std::string path = tmp.Write("d3plot", c.bytes);
    vdm_D3DLibio* p = vdm_D3DLibioBegin();
    ASSERT_EQ(vdm_D3DLibioOpen(p, path.c_str(), 0, 0), 0) << c.what;
    float version = 0;
    EXPECT_EQ(vdm_D3DLibioCheckHeader(p, &version), c.ok ? 0 : 1) << c.what;
    vdm_D3DLibioEnd(p);
  }
}

TEST(D3DLibio, CompressedWord)
{
  TempDir tmp;
  for (bool swap : {false, true}) {
    D3Words w(1, 0, swap);
    for (int i = 0; i < 64; ++i) w.Int(i == 15 ? 4 : i == 51 ? 76893465 : 0);
    EXPECT_EQ(vdm_D3DLibioCompressed(tmp.Write("z", w.Bytes()).c_str()), 1) << swap;
    EXPECT_EQ(vdm_D3DLibioCompressed(tmp.Write("short", w.Bytes().substr(0, 255)).c_str()), 0);
    EXPECT_EQ(vdm_D3DLibioCompressed(tmp.Write("plain", Sample({1, 0, swap})).c_str()), 0);
  }
  EXPECT_EQ(vdm_D3DLibioCompressed(tmp.File("missing").c_str()), 0);
}

// Members of 40 integer words each (8 words in d3plot after the control
// words), present as listed.
std::string Family(const TempDir& tmp, const std::vector<int>& members, const Format& f)
{
  for (int m : members) {
    D3Words w(f.size, f.half, f.swap);
    if (m == 0) w.Control();
    for (int i = 0; i < (m == 0 ? 8 : 40); ++i) w.Int(m * 100 + i);
    char name[32];
    std::snprintf(name, sizeof name, m == 0 ? "d3plot" : m < 100 ? "d3plot%02d" : "d3plot%03d", m);
    tmp.Write(name, w.Bytes());
  }
  return tmp.File("d3plot");
}

TEST(D3DLibio, MembersSkipsAndSeeks)
{
  for (const Format& f : {Format{1, 0, false}, Format{2, 1, true}}) {
    TempDir tmp;
    const std::string path = Family(tmp, {0, 1, 3}, f);
    vdm_D3DLibio* p = vdm_D3DLibioBegin();
    ASSERT_EQ(vdm_D3DLibioOpen(p, path.c_str(), 0, 0), 0);
    float version;
    ASSERT_EQ(vdm_D3DLibioCheckHeader(p, &version), 0);
    EXPECT_STREQ(vdm_D3DLibioShortName(p), "d3plot");
    const int64_t unit = 4 * f.size;
    // Skipping past the end of the base file lands in d3plot01.
    ASSERT_EQ(vdm_D3DLibioSkip(p, 64 + 8 + 2), 0);
    int member;
    int64_t pos;
    vdm_D3DLibioGetPos(p, &member, &pos);
    EXPECT_EQ(member, 1);
    EXPECT_EQ(pos, 2 * unit);
    EXPECT_STREQ(vdm_D3DLibioShortName(p), "d3plot01");
    int32_t v[40] = {};
    ASSERT_EQ(vdm_D3DLibioRead(p, 1, 1, v), 0);
    EXPECT_EQ(v[0], 102);
    // A read running past the member's end reads nothing and leaves the position.
    v[0] = -7;
    EXPECT_EQ(vdm_D3DLibioRead(p, 38, 1, v), 1);
    EXPECT_EQ(v[0], -7);
    vdm_D3DLibioGetPos(p, &member, &pos);
    EXPECT_EQ(pos, 3 * unit);
    // d3plot02 is missing: the next member is d3plot03.
    ASSERT_EQ(vdm_D3DLibioNextMember(p), 0);
    vdm_D3DLibioGetPos(p, &member, &pos);
    EXPECT_EQ(member, 3);
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(vdm_D3DLibioMemberSize(p), 40 * unit);
    ASSERT_EQ(vdm_D3DLibioRead(p, 40, 1, v), 0);
    EXPECT_EQ(v[39], 339);
    // Seek back into the base file by a remembered position.
    ASSERT_EQ(vdm_D3DLibioSeek(p, 0, 64 * unit + 5 * unit), 0);
    ASSERT_EQ(vdm_D3DLibioRead(p, 1, 1, v), 0);
    EXPECT_EQ(v[0], 5);
    // A read the base file does not hold whole goes on at the start of d3plot01.
    ASSERT_EQ(vdm_D3DLibioSeek(p, 0, 64 * unit + 6 * unit), 0);
    ASSERT_EQ(vdm_D3DLibioRead(p, 4, 1, v), 0);
    EXPECT_EQ(std::vector<int32_t>(v, v + 4), (std::vector<int32_t>{6, 7, 100, 101}));
    vdm_D3DLibioGetPos(p, &member, &pos);
    EXPECT_EQ(member, 1);
    EXPECT_EQ(pos, 2 * unit);
    // From a position beyond the member's end nothing is read, nor from the next member.
    ASSERT_EQ(vdm_D3DLibioSeek(p, 0, 80 * unit), 0);
    v[0] = -7;
    EXPECT_EQ(vdm_D3DLibioRead(p, 1, 1, v), 1);
    EXPECT_EQ(v[0], -7);
    // No member after d3plot03: a skip beyond it leaves no member open, and
    // every read fails until a seek opens one again.
    ASSERT_EQ(vdm_D3DLibioSeek(p, 3, 0), 0);
    EXPECT_EQ(vdm_D3DLibioSkip(p, 41), 1);
    vdm_D3DLibioGetPos(p, &member, &pos);
    EXPECT_EQ(member, -1);
    EXPECT_EQ(vdm_D3DLibioRead(p, 1, 1, v), 1);
    EXPECT_EQ(vdm_D3DLibioNextMember(p), 1);
    EXPECT_EQ(vdm_D3DLibioSeek(p, 2, 0), 1);
    ASSERT_EQ(vdm_D3DLibioSeek(p, 1, 4 * unit), 0);
    ASSERT_EQ(vdm_D3DLibioRead(p, 1, 1, v), 0);
    EXPECT_EQ(v[0], 104);
    vdm_D3DLibioEnd(p);
  }
}

TEST(D3DLibio, MemberNamesFollowTheSolver)
{
  // d3plot99 is the 99th member and d3plot100 the 100th; the walk finds both.
  TempDir tmp;
  const std::string path = Family(tmp, {0, 98, 99, 100, 301}, Format{1, 0, false});
  vdm_D3DLibio* p = vdm_D3DLibioBegin();
  ASSERT_EQ(vdm_D3DLibioOpen(p, path.c_str(), 0, 0), 0);
  float version;
  ASSERT_EQ(vdm_D3DLibioCheckHeader(p, &version), 0);
  int member;
  int64_t pos;
  const std::vector<std::pair<int, const char*>> walk = {
      {98, "d3plot98"}, {99, "d3plot99"}, {100, "d3plot100"}};
  for (const auto& [index, name] : walk) {
    ASSERT_EQ(vdm_D3DLibioNextMember(p), 0) << name;
    vdm_D3DLibioGetPos(p, &member, &pos);
    EXPECT_EQ(member, index);
    EXPECT_STREQ(vdm_D3DLibioShortName(p), name);
  }
  // The next 201 indices after 100 end at 301.
  ASSERT_EQ(vdm_D3DLibioNextMember(p), 0);
  vdm_D3DLibioGetPos(p, &member, &pos);
  EXPECT_EQ(member, 301);
  EXPECT_EQ(vdm_D3DLibioNextMember(p), 1);
  vdm_D3DLibioEnd(p);

  TempDir far;
  const std::string gap = Family(far, {0, 1, 203}, Format{1, 0, false});
  p = vdm_D3DLibioBegin();
  ASSERT_EQ(vdm_D3DLibioOpen(p, gap.c_str(), 0, 0), 0);
  ASSERT_EQ(vdm_D3DLibioNextMember(p), 0);
  EXPECT_EQ(vdm_D3DLibioNextMember(p), 1) << "d3plot203 lies beyond the 201 indices after d3plot01";
  vdm_D3DLibioEnd(p);
}

// The member search answers from one listing of the folder per Open: the listing must be
// of the database's own folder (also for a bare name in the current folder), taken again
// by the next Open, and must not take look-alike names for members.
TEST(D3DLibio, MemberSearchFollowsTheFolderOfEachOpen)
{
  const Format f{1, 0, false};
  TempDir first, second;
  const std::string a = Family(first, {0, 2}, f);
  const std::string b = Family(second, {0, 5}, f);
  // Look-alikes: a three-digit name below 100 and another base name ending in digits.
  second.Write("d3plot003", D3Words(1, 0, false).Bytes() + std::string(160, '\0'));
  second.Write("d3plotx04", std::string(160, '\0'));
  vdm_D3DLibio* p = vdm_D3DLibioBegin();
  int member = 0;
  int64_t pos = 0;
  ASSERT_EQ(vdm_D3DLibioOpen(p, a.c_str(), 0, 0), 0);
  ASSERT_EQ(vdm_D3DLibioNextMember(p), 0);
  vdm_D3DLibioGetPos(p, &member, &pos);
  EXPECT_EQ(member, 2);
  // The second Open lists its own folder: d3plot05 is found, d3plot02 of the first is not.
  ASSERT_EQ(vdm_D3DLibioOpen(p, b.c_str(), 0, 0), 0);
  ASSERT_EQ(vdm_D3DLibioNextMember(p), 0);
  vdm_D3DLibioGetPos(p, &member, &pos);
  EXPECT_EQ(member, 5);
  EXPECT_STREQ(vdm_D3DLibioShortName(p), "d3plot05");
  EXPECT_EQ(vdm_D3DLibioNextMember(p), 1);
  // A member made after the listing is still reached by a seek, which opens by name.
  second.Write("d3plot07", std::string(160, '\0'));
  EXPECT_EQ(vdm_D3DLibioSeek(p, 7, 0), 0);
  // A bare name is a file of the current folder.
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(first.Path());
  EXPECT_EQ(vdm_D3DLibioOpen(p, "d3plot", 0, 0), 0);
  EXPECT_EQ(vdm_D3DLibioNextMember(p), 0);
  vdm_D3DLibioGetPos(p, &member, &pos);
  EXPECT_EQ(member, 2);
  std::filesystem::current_path(here);
  vdm_D3DLibioEnd(p);
}

// Skips only move the position; the read after several of them, across a member end
// too, reads the word they lead to.
TEST(D3DLibio, ReadsAfterSeveralSkipsReadTheirWord)
{
  for (const Format& f : {Format{1, 0, false}, Format{2, 1, true}}) {
    TempDir tmp;
    const std::string path = Family(tmp, {0, 1}, f);
    vdm_D3DLibio* p = vdm_D3DLibioBegin();
    ASSERT_EQ(vdm_D3DLibioOpen(p, path.c_str(), 0, 0), 0);
    float version;
    ASSERT_EQ(vdm_D3DLibioCheckHeader(p, &version), 0);
    int32_t v = 0;
    ASSERT_EQ(vdm_D3DLibioSkip(p, 64), 0);
    ASSERT_EQ(vdm_D3DLibioSkip(p, 2), 0);
    ASSERT_EQ(vdm_D3DLibioSkip(p, 3), 0);
    ASSERT_EQ(vdm_D3DLibioRead(p, 1, 1, &v), 0);
    EXPECT_EQ(v, 5);
    ASSERT_EQ(vdm_D3DLibioSkip(p, 1), 0);
    ASSERT_EQ(vdm_D3DLibioSkip(p, 2), 0);  // past the base file's end into d3plot01
    ASSERT_EQ(vdm_D3DLibioSkip(p, 10), 0);
    ASSERT_EQ(vdm_D3DLibioRead(p, 1, 1, &v), 0);
    EXPECT_EQ(v, 111);
    // A skip to the member's very end leaves nothing to read there.
    ASSERT_EQ(vdm_D3DLibioSkip(p, 28), 0);
    EXPECT_EQ(vdm_D3DLibioRead(p, 1, 1, &v), 1);
    vdm_D3DLibioEnd(p);
  }
}

// The short reads after a skip are read by position, beside the stream: whatever mixes
// them with the stream's reads, seeks, member changes and reads too long for them, every
// read gives the words at its place of its own member, in every word format.
TEST(D3DLibio, ShortReadsAfterSkipsGiveTheWordsOfTheirPlace)
{
  const Format formats[] = {{1, 0, false}, {1, 0, true}, {2, 0, false}, {2, 1, true}};
  for (const Format& f : formats) {
    SCOPED_TRACE(testing::Message()
                 << "size " << f.size << " half " << f.half << " swap " << f.swap);
    TempDir tmp;
    // d3plot: control words, ints 0..7 and two reals; d3plot01: ints 10000 and on, longer
    // than a window, so that its words lie at the places the base file's window held.
    D3Words base(f.size, f.half, f.swap);
    base.Control();
    for (int i = 0; i < 8; ++i) base.Int(i);
    base.Real(1.5);
    base.Real(5.0e-38);
    tmp.Write("d3plot", base.Bytes());
    D3Words next(f.size, f.half, f.swap);
    for (int i = 0; i < 3000; ++i) next.Int(10000 + i);
    tmp.Write("d3plot01", next.Bytes());
    const int64_t unit = 4 * f.size;
    vdm_D3DLibio* p = vdm_D3DLibioBegin();
    ASSERT_EQ(vdm_D3DLibioOpen(p, tmp.File("d3plot").c_str(), 0, 0), 0);
    float version;
    ASSERT_EQ(vdm_D3DLibioCheckHeader(p, &version), 0);
    int32_t v[1100] = {};
    auto ints = [&](int64_t n) {
      EXPECT_EQ(vdm_D3DLibioRead(p, n, 1, v), 0);
      return std::vector<int32_t>(v, v + n);
    };
    using Ints = std::vector<int32_t>;
    ASSERT_EQ(vdm_D3DLibioSkip(p, 64), 0);
    EXPECT_EQ(ints(2), (Ints{0, 1}));
    EXPECT_EQ(ints(3), (Ints{2, 3, 4}));
    // Through the stream again after a seek, then by position again after a skip.
    ASSERT_EQ(vdm_D3DLibioSeek(p, 0, 65 * unit), 0);
    EXPECT_EQ(ints(2), (Ints{1, 2}));
    ASSERT_EQ(vdm_D3DLibioSkip(p, 2), 0);
    EXPECT_EQ(ints(3), (Ints{5, 6, 7}));
    float r[2] = {};
    ASSERT_EQ(vdm_D3DLibioRead(p, 2, 2, r), 0);
    EXPECT_EQ(r[0], 1.5f);
    EXPECT_EQ(r[1], f.size == 2 ? 0.0f : float(5.0e-38)) << "8-byte reals this small become 0";
    // Into d3plot01 at the base file's window's places: its own words.
    ASSERT_EQ(vdm_D3DLibioNextMember(p), 0);
    ASSERT_EQ(vdm_D3DLibioSkip(p, 64), 0);
    EXPECT_EQ(ints(2), (Ints{10064, 10065}));
    // A read across the window's end (and its page's), and one longer than a window.
    ASSERT_EQ(vdm_D3DLibioSkip(p, 1020 / f.size - 66), 0);
    EXPECT_EQ(ints(8).back(), 10000 + 1020 / f.size + 7);
    ASSERT_EQ(vdm_D3DLibioSkip(p, 1), 0);
    const Ints longer = ints(1100);
    EXPECT_EQ(longer.front(), 10000 + 1020 / f.size + 9);
    EXPECT_EQ(longer.back(), 10000 + 1020 / f.size + 1108);
    // Words the member does not hold after a skip: nothing read, the position kept.
    int member = 0;
    int64_t pos = 0, before = 0;
    ASSERT_EQ(vdm_D3DLibioSkip(p, 3000 - 1020 / f.size - 1109 - 1), 0);
    vdm_D3DLibioGetPos(p, &member, &before);
    v[0] = v[1] = -7;
    EXPECT_EQ(vdm_D3DLibioRead(p, 2, 1, v), 1);
    EXPECT_EQ(v[0], -7);
    vdm_D3DLibioGetPos(p, &member, &pos);
    EXPECT_EQ(pos, before);
    EXPECT_EQ(ints(1), (Ints{12999}));
    // A member cut short after it was opened: the words gone are not read.
    std::filesystem::resize_file(tmp.File("d3plot01"), 2000 * unit);
    ASSERT_EQ(vdm_D3DLibioSeek(p, 1, 0), 0);
    ASSERT_EQ(vdm_D3DLibioSkip(p, 1990), 0);
    EXPECT_EQ(ints(2), (Ints{11990, 11991}));
    ASSERT_EQ(vdm_D3DLibioSkip(p, 500), 0);
    vdm_D3DLibioGetPos(p, &member, &before);
    EXPECT_EQ(vdm_D3DLibioRead(p, 1, 1, v), 1);
    vdm_D3DLibioGetPos(p, &member, &pos);
    EXPECT_EQ(pos, before);
    vdm_D3DLibioEnd(p);
  }
}

TEST(D3DLibio, SideFiles)
{
  TempDir tmp;
  const std::string path = tmp.Write("d3plot", Sample({1, 0, false}));
  const std::string longLine(200, 'x');
  tmp.Write("swforc", "first\r\nsecond\n" + longLine + "\nlast");
  vdm_D3DLibio* p = vdm_D3DLibioBegin();
  EXPECT_EQ(vdm_D3DLibioOpen(p, path.c_str(), 1, 1), 4);
  EXPECT_EQ(vdm_D3DLibioOpen(p, path.c_str(), 1, 0), 0);
  EXPECT_EQ(vdm_D3DLibioOpen(p, tmp.File("none").c_str(), 1, 1), 1);
  ASSERT_EQ(vdm_D3DLibioOpen(p, path.c_str(), 1, 0), 0);
  char line[VDM_D3DLIBIO_LINE + 1];
  int eof = -1;
  ASSERT_EQ(vdm_D3DLibioReadLine(p, VDM_D3DLIBIO_SWFORC, line, &eof), 0);
  EXPECT_STREQ(line, "first");
  int64_t second;
  ASSERT_EQ(vdm_D3DLibioSideTell(p, VDM_D3DLIBIO_SWFORC, &second), 0);
  EXPECT_EQ(second, 7);
  vdm_D3DLibioReadLine(p, VDM_D3DLIBIO_SWFORC, line, &eof);
  EXPECT_STREQ(line, "second");
  vdm_D3DLibioReadLine(p, VDM_D3DLIBIO_SWFORC, line, &eof);
  EXPECT_EQ(std::string(line), longLine.substr(0, 132));
  vdm_D3DLibioReadLine(p, VDM_D3DLIBIO_SWFORC, line, &eof);
  EXPECT_EQ(std::string(line), longLine.substr(132));
  vdm_D3DLibioReadLine(p, VDM_D3DLIBIO_SWFORC, line, &eof);
  EXPECT_STREQ(line, "last");
  EXPECT_EQ(eof, 0);
  ASSERT_EQ(vdm_D3DLibioReadLine(p, VDM_D3DLIBIO_SWFORC, line, &eof), 0);
  EXPECT_EQ(eof, 1);
  ASSERT_EQ(vdm_D3DLibioSideSeek(p, VDM_D3DLIBIO_SWFORC, second), 0);
  vdm_D3DLibioReadLine(p, VDM_D3DLIBIO_SWFORC, line, &eof);
  EXPECT_STREQ(line, "second");
  ASSERT_EQ(vdm_D3DLibioRewind(p, VDM_D3DLIBIO_SWFORC), 0);
  vdm_D3DLibioReadLine(p, VDM_D3DLIBIO_SWFORC, line, &eof);
  EXPECT_STREQ(line, "first");
  EXPECT_EQ(vdm_D3DLibioReadLine(p, VDM_D3DLIBIO_NCFORC, line, &eof), 1);
  EXPECT_EQ(vdm_D3DLibioReadLine(p, 7, line, &eof), 1);
  vdm_D3DLibioClose(p);
  EXPECT_EQ(vdm_D3DLibioReadLine(p, VDM_D3DLIBIO_SWFORC, line, &eof), 1);
  vdm_D3DLibioEnd(p);
}

TEST(D3DLibio, TruncatedCopies)
{
  // Every prefix of every format: the header check fails below the 64
  // control words, and beyond them exactly the words present read.
  for (const Format& f : {Format{1, 0, true}, Format{2, 1, false}, Format{2, 0, true}}) {
    const std::string full = Sample(f);
    const size_t unit = size_t(4 * f.size);
    TempDir tmp{TempDir::InMemory{}};
    for (size_t len = 0; len <= full.size(); ++len) {
      const std::string path = tmp.Write("d3plot", full.substr(0, len));
      vdm_D3DLibio* p = vdm_D3DLibioBegin();
      ASSERT_EQ(vdm_D3DLibioOpen(p, path.c_str(), 0, 0), 0);
      float version;
      const int head = vdm_D3DLibioCheckHeader(p, &version);
      ASSERT_EQ(head, len < 64 * unit || len < 120 ? 1 : 0) << len;
      if (head == 0) {
        int32_t w[73];
        ASSERT_EQ(vdm_D3DLibioRead(p, 64, 1, w), 0);
        const int64_t left = int64_t((len - 64 * unit) / unit);
        EXPECT_EQ(vdm_D3DLibioRead(p, left + 1, 1, w), 1) << len;
        EXPECT_EQ(vdm_D3DLibioRead(p, left, 2, w), 0) << len;
        EXPECT_EQ(vdm_D3DLibioSkip(p, 1), 1) << len;
      }
      vdm_D3DLibioEnd(p);
    }
  }
}

TEST(D3DLibio, RealFamiliesReadThroughTheirMembers)
{
  struct Family {
    const char* folder;
    int numnp, nel2, nel4;
    int64_t firstMember, secondMember;
  };
  const Family families[] = {{"simple_d3plot", 4915, 0, 4696, 192512, 2113536},
                             {"d3plot_beamip", 2, 1, 0, 2048, 2048}};
  const std::string base = kittest::RealDataFolder("lsdyna_d3plot");
  if (!std::filesystem::is_directory(base)) GTEST_SKIP() << "no real d3plot files in " << base;
  for (const Family& fam : families) {
    const std::string path = base + "/" + fam.folder + "/d3plot";
    vdm_D3DLibio* p = vdm_D3DLibioBegin();
    ASSERT_EQ(vdm_D3DLibioOpen(p, path.c_str(), 1, 1), 2 | 4) << fam.folder;
    EXPECT_EQ(vdm_D3DLibioCompressed(path.c_str()), 0);
    float version = 0;
    ASSERT_EQ(vdm_D3DLibioCheckHeader(p, &version), 0) << fam.folder;
    EXPECT_FLOAT_EQ(version, 960.0f);
    int size, swap, half;
    vdm_D3DLibioInq(p, &size, &swap, &half);
    EXPECT_EQ(size, 1);
    EXPECT_EQ(swap, 0);
    int32_t c[64];
    ASSERT_EQ(vdm_D3DLibioRead(p, 64, 1, c), 0);
    EXPECT_EQ(c[15], 4);
    EXPECT_EQ(c[16], fam.numnp) << fam.folder;
    EXPECT_EQ(c[28], fam.nel2) << fam.folder;
    EXPECT_EQ(c[31], fam.nel4) << fam.folder;
    EXPECT_EQ(vdm_D3DLibioMemberSize(p), fam.firstMember);
    // The whole family, word by word count: the base file then d3plot01.
    ASSERT_EQ(vdm_D3DLibioSkip(p, (fam.firstMember + fam.secondMember) / 4 - 64 - 1), 0);
    int member;
    int64_t pos;
    vdm_D3DLibioGetPos(p, &member, &pos);
    EXPECT_EQ(member, 1);
    EXPECT_EQ(pos, fam.secondMember - 4);
    float last;
    ASSERT_EQ(vdm_D3DLibioRead(p, 1, 2, &last), 0);
    EXPECT_EQ(vdm_D3DLibioNextMember(p), 1);
    vdm_D3DLibioEnd(p);
  }
}

TEST(D3DLibio, RealFilesOfOtherFormatsAreRefused)
{
  const std::vector<std::string> others = kittest::OtherRealFiles();
  if (others.empty()) GTEST_SKIP() << "no real files in " << kittest::RealDataFolder("");
  const int fds = kittest::OpenFileCount();
  int tried = 0;
  for (const std::string& path : others) {
    vdm_D3DLibio* p = vdm_D3DLibioBegin();
    ASSERT_EQ(vdm_D3DLibioOpen(p, path.c_str(), 0, 0), 0) << path;
    float version;
    EXPECT_EQ(vdm_D3DLibioCheckHeader(p, &version), 1) << path;
    EXPECT_EQ(vdm_D3DLibioCompressed(path.c_str()), 0) << path;
    vdm_D3DLibioClose(p);
    vdm_D3DLibioEnd(p);
    ++tried;
  }
  EXPECT_GT(tried, 0);
  EXPECT_EQ(kittest::OpenFileCount(), fds);
}

}  // namespace
