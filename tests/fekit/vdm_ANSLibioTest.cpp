#include "vdm/vdm_ANSLibio.h"

#include "AnsRecordFixture.h"
#include "FileSizeLimitSupport.h"
#include "TempDir.h"
#include "common/OwnDeviceNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using kittest::AnsImage;
using kittest::TempDir;

const char* const kAnsRealDir = "/work/shared/data/real/ansys_rst";

struct AnsOpened {
  vdm_ANSLibio* io = vdm_ANSLibioBegin();
  int status = -1;
  explicit AnsOpened(const std::string& path, int mode = 1)
  {
    vdm_ANSLibioSetMode(io, mode);
    vdm_ANSLibioOpen(io, path.c_str(), &status);
  }
  ~AnsOpened()
  {
    vdm_ANSLibioClose(io);
    vdm_ANSLibioEnd(io);
  }
  int Param(int type)
  {
    int v = -99;
    vdm_ANSLibioGetParami(io, type, &v);
    return v;
  }
  void SeekWord(int64_t word, int skip = 0, int* st = nullptr)
  {
    int32_t pos[2] = {int32_t(word & 0xffffffff), int32_t(word >> 32)};
    const int32_t rel[2] = {0, 0};
    int s = -1;
    vdm_ANSLibioSeek64(io, skip, pos, rel, &s);
    if (st)
      *st = s;
    else
      EXPECT_EQ(s, 0) << "seek to word " << word;
  }
  int64_t Tell()
  {
    int32_t pos[2];
    vdm_ANSLibioTell(io, pos);
    const int32_t zero[2] = {0, 0};
    int64_t d;
    vdm_ANSLibioPosDiff(pos, zero, &d);
    return d;
  }
};

// One record as the reader delivers it.
struct AnsRecord {
  int64_t at = 0;
  int32_t len = 0;
  int32_t flag = 0;
  int count = 0;
  std::vector<int32_t> ints;
  std::vector<double> reals;
};

// Walks the records from the file start up to the first word that does not
// open a record (length not positive, past the end, or a trailing word that
// differs); every record is read three ways: its header raw, its length, and
// its values by kind, after which the reader must stand behind the trailer.
// Tell counts within the current piece: whole files check it.
std::vector<AnsRecord> WalkRecords(AnsOpened& f, int64_t fileWords, bool wordCounted,
                                   bool checkTell = true)
{
  std::vector<AnsRecord> out;
  int64_t at = 0;
  for (;;) {
    f.SeekWord(at);
    int32_t head[2];
    int st = -1;
    vdm_ANSLibioReadInt(f.io, 1, 2, head, &st);
    if (st != 0) break;
    const int64_t words = wordCounted ? head[0] : (int64_t(head[0]) - 4) / 4;
    if (head[0] <= 0 || at + words + 3 > fileWords) break;
    int32_t trail = 0;
    f.SeekWord(at + 2 + words);
    vdm_ANSLibioReadInt(f.io, 1, 1, &trail, &st);
    if (st != 0 || trail != head[0]) break;
    AnsRecord r;
    r.at = at;
    r.len = head[0];
    r.flag = head[1];
    f.SeekWord(at);
    vdm_ANSLibioRecordLength(f.io, &r.count, &st);
    EXPECT_EQ(st, 0);
    if (checkTell) EXPECT_EQ(f.Tell(), at + 2);
    f.SeekWord(at);
    if (head[1] == 0 || (head[1] & 0x40000000)) {
      r.reals.assign(size_t(words) + 1, -1.0);
      int n = 0;
      vdm_ANSLibioReadReal(f.io, &n, r.reals.data(), &st);
      EXPECT_EQ(st, 0) << "record at word " << at;
      EXPECT_EQ(n, r.count) << "record at word " << at;
      r.reals.resize(size_t(n));
    } else {
      r.ints.assign(size_t(words) + 1, -1);
      vdm_ANSLibioReadInt(f.io, 0, 0, r.ints.data(), &st);
      EXPECT_EQ(st, 0) << "record at word " << at;
      EXPECT_EQ(words, r.count) << "record at word " << at;
      r.ints.resize(size_t(words));
    }
    if (checkTell) EXPECT_EQ(f.Tell(), at + words + 3);
    out.push_back(std::move(r));
    at += words + 3;
  }
  return out;
}

struct AnsRealCase {
  const char* file;
  const char* release;
  size_t records;   // from the start to the first padding
  int64_t endWord;  // where the first padding begins
};

const AnsRealCase kAnsRealCases[] = {
    {"beam44.rst", "13.0", 81, 27831},         {"file.rth", "20.2", 5899, 187247},
    {"hex_201.rst", "20.1", 474, 98060},       {"link1.rst", "15.0", 47, 72345},
    {"shell63_beam4.rst", "19.1", 653, 89341},
};

std::string AnsRealPath(const char* name)
{
  return std::string(kAnsRealDir) + "/" + name;
}

// The release text as the results library reads it: the header record's
// tenth word, turned round when the text-reversed flag says so.
std::string ReleaseText(AnsOpened& f)
{
  f.SeekWord(0);
  int32_t head[100];
  int st = -1;
  vdm_ANSLibioReadInt(f.io, 0, 100, head, &st);
  EXPECT_EQ(st, 0);
  char t[5] = {0};
  std::memcpy(t, &head[9], 4);
  if (f.Param(2)) {
    std::swap(t[0], t[3]);
    std::swap(t[1], t[2]);
  }
  return t;
}

// The file with every word of its records in the other byte order: header
// and trailer words and 4-byte data reversed by 4 bytes, 8-byte data by 8;
// the padding behind the records reversed by 4 bytes.
std::string ReverseFile(const std::string& bytes, const std::vector<AnsRecord>& recs)
{
  std::string out = bytes;
  AnsImage::Reverse4(&out[0], out.size() / 4);
  for (const AnsRecord& r : recs) {
    if (r.flag != 0) continue;
    char* data = &out[size_t(r.at + 2) * 4];
    AnsImage::Reverse4(data, size_t(r.len));  // undo, then reverse as doubles
    AnsImage::Reverse8(data, size_t(r.len) / 2);
  }
  return out;
}

TEST(AnsLibioReal, EveryResultFileWalksRecordByRecordInBothOrdersAndInPieces)
{
  if (!std::filesystem::is_directory(kAnsRealDir)) GTEST_SKIP() << kAnsRealDir << " is absent";
  for (const AnsRealCase& c : kAnsRealCases) {
    SCOPED_TRACE(c.file);
    const std::string path = AnsRealPath(c.file);
    const std::string bytes = TempDir::Read(path);
    ASSERT_FALSE(bytes.empty());
    const int64_t fileWords = int64_t(bytes.size() / 4);
    std::vector<AnsRecord> recs;
    {
      AnsOpened f(path);
      ASSERT_EQ(f.status, 0);
      EXPECT_EQ(f.Param(1), 16384);
      EXPECT_EQ(f.Param(2), 1);  // not swapped, but the text words read reversed
      EXPECT_EQ(f.Param(3), 1);
      EXPECT_EQ(f.Param(4), 1);
      EXPECT_EQ(f.Tell(), 0);
      EXPECT_EQ(ReleaseText(f), c.release);
      recs = WalkRecords(f, fileWords, true);
      EXPECT_EQ(recs.size(), c.records);
      ASSERT_FALSE(recs.empty());
      EXPECT_EQ(recs.back().at + recs.back().len + 3, c.endWord);
      EXPECT_EQ(recs[1].ints.at(0), 12);
    }
    TempDir tmp;
    {
      AnsOpened g(tmp.Write("reversed.rst", ReverseFile(bytes, recs)));
      ASSERT_EQ(g.status, 0);
      EXPECT_EQ(g.Param(2), 1);
      EXPECT_EQ(ReleaseText(g), c.release);
      const std::vector<AnsRecord> again = WalkRecords(g, fileWords, true);
      ASSERT_EQ(again.size(), recs.size());
      for (size_t i = 0; i < recs.size(); ++i) {
        ASSERT_EQ(again[i].ints, recs[i].ints) << "record " << i;
        ASSERT_EQ(again[i].reals.size(), recs[i].reals.size()) << "record " << i;
        for (size_t k = 0; k < recs[i].reals.size(); ++k)
          ASSERT_TRUE(again[i].reals[k] == recs[i].reals[k] ||
                      (std::isnan(again[i].reals[k]) && std::isnan(recs[i].reals[k])))
              << "record " << i << " value " << k;
      }
    }
    {
      // Three equal pieces: path, path02, path03.
      const size_t piece = bytes.size() / 3 / 4 * 4;
      const std::string cut = tmp.Write("cut.rst", bytes.substr(0, piece));
      tmp.Write("cut.rst02", bytes.substr(piece, piece));
      tmp.Write("cut.rst03", bytes.substr(2 * piece));
      AnsOpened h(cut);
      ASSERT_EQ(h.status, 0);
      const std::vector<AnsRecord> pieces = WalkRecords(h, fileWords, true, false);
      ASSERT_EQ(pieces.size(), recs.size());
      for (size_t i = 0; i < recs.size(); ++i) {
        ASSERT_EQ(pieces[i].ints, recs[i].ints) << "record " << i;
        ASSERT_EQ(pieces[i].reals.size(), recs[i].reals.size()) << "record " << i;
        if (!recs[i].reals.empty())
          EXPECT_EQ(0, std::memcmp(pieces[i].reals.data(), recs[i].reals.data(),
                                   recs[i].reals.size() * sizeof(double)))
              << "record " << i;
      }
      int st = -1;
      h.SeekWord(99 * int64_t(piece / 4), 0, &st);
      EXPECT_EQ(st, 1);  // past the last possible piece
      h.SeekWord(3 * int64_t(piece / 4) + 10, 0, &st);
      EXPECT_EQ(st, 1);  // the fourth piece does not exist
    }
  }
}

// Fixture files in every framing and byte order.
struct AnsFormCase {
  bool wordCounted;
  bool bigEndian;
};

class AnsForms : public ::testing::TestWithParam<AnsFormCase> {};

TEST_P(AnsForms, IntegerSingleAndDoubleRecordsReadTheirValues)
{
  const AnsFormCase c = GetParam();
  AnsImage img(c.wordCounted, c.bigEndian);
  const int64_t intAt = img.Words();
  img.Ints({7, -8, 9});
  const int64_t fltAt = img.Words();
  img.Floats({1.5f, -2.25f, 3.0e-3f});
  const int64_t dblAt = img.Words();
  img.Doubles({1e-31, 0.0, 2.5, 1e30, -4.0});
  const int64_t rawAt = img.Words();
  img.Doubles({6.5, -7.5});
  TempDir tmp;
  AnsOpened f(tmp.Write("forms.rst", img.Bytes()));
  ASSERT_EQ(f.status, 0);
  EXPECT_EQ(f.Param(2), 1);

  int st = -1, n = 0;
  f.SeekWord(intAt);
  vdm_ANSLibioRecordLength(f.io, &n, &st);
  EXPECT_EQ(n, 3);
  f.SeekWord(intAt);
  int32_t ints[4] = {0, 0, 0, 555};
  vdm_ANSLibioReadInt(f.io, 0, 0, ints, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::vector<int32_t>(ints, ints + 4), (std::vector<int32_t>{7, -8, 9, 555}));
  EXPECT_EQ(f.Tell(), fltAt);

  double d[8];
  vdm_ANSLibioRecordLength(f.io, &n, &st);
  EXPECT_EQ(n, 3);
  f.SeekWord(fltAt);
  vdm_ANSLibioReadReal(f.io, &n, d, &st);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(d[0], 1.5);
  EXPECT_EQ(d[1], -2.25);
  EXPECT_EQ(d[2], double(3.0e-3f));

  vdm_ANSLibioRecordLength(f.io, &n, &st);
  EXPECT_EQ(n, 5);
  f.SeekWord(dblAt);
  vdm_ANSLibioReadReal(f.io, &n, d, &st);
  ASSERT_EQ(n, 5);
  EXPECT_EQ(std::vector<double>(d, d + 5), (std::vector<double>{0, 0, 2.5, 0, -4.0}));

  // ReadDoubles: one record of a known count, then the same data unframed.
  f.SeekWord(rawAt);
  vdm_ANSLibioReadDoubles(f.io, 3, 2, d, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(d[0], 6.5);
  EXPECT_EQ(d[1], -7.5);
  f.SeekWord(rawAt, 1);
  vdm_ANSLibioReadDoubles(f.io, 1, 2, d, &st);
  EXPECT_EQ(d[1], -7.5);
  f.SeekWord(fltAt, 1);
  vdm_ANSLibioReadDoubles(f.io, 2, 3, d, &st);
  EXPECT_EQ(d[1], -2.25);
  // Raw integers behind the header words.
  f.SeekWord(intAt, 1);
  vdm_ANSLibioReadInt(f.io, 1, 2, ints, &st);
  EXPECT_EQ(ints[1], -8);
}

INSTANTIATE_TEST_SUITE_P(All, AnsForms,
                         ::testing::Values(AnsFormCase{true, false}, AnsFormCase{true, true},
                                           AnsFormCase{false, false}, AnsFormCase{false, true}));

// The magnitude flush of double records, value by value: each value read at an even
// and at an odd place of records of odd length, so that both the paired and the
// single-value road of the flush see it.
TEST(AnsLibioFlush, DoublesBeyondTheBoundsBecomeZeroWhereverTheyStand)
{
  const double inf = HUGE_VAL, nan = std::nan("");
  struct FlushCase {
    double in;
    double out;  // NaN: stays NaN
  };
  const std::vector<FlushCase> cases = {
      {6.3e29, 6.3e29},
      {6.4e29, 0},
      {-6.4e29, 0},
      {inf, 0},
      {-inf, 0},
      {1.6e-30, 1.6e-30},
      {-1.6e-30, -1.6e-30},
      {1.5e-30, 0},
      {-1.5e-30, 0},
      {4.9e-324, 0},
      {0.0, 0},
      {-0.0, 0},
      {1.0, 1.0},
      {-2.5e10, -2.5e10},
      {nan, nan},
  };
  AnsImage img(true, false);
  std::vector<int64_t> at;
  for (size_t lead = 0; lead < 2; ++lead)
    for (const FlushCase& c : cases) {
      std::vector<double> rec(5, 7.0);
      rec[lead] = c.in;
      rec[4 - lead] = c.in;
      at.push_back(img.Words());
      img.Doubles(rec);
    }
  TempDir tmp;
  AnsOpened f(tmp.Write("flush.rst", img.Bytes()));
  ASSERT_EQ(f.status, 0);
  for (size_t k = 0; k < at.size(); ++k) {
    const FlushCase& c = cases[k % cases.size()];
    const size_t lead = k / cases.size();
    f.SeekWord(at[k]);
    double d[5];
    int n = 5, st = -1;
    vdm_ANSLibioReadReal(f.io, &n, d, &st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(n, 5);
    for (const size_t place : {lead, 4 - lead}) {
      if (std::isnan(c.out))
        EXPECT_TRUE(std::isnan(d[place])) << c.in << " at " << place;
      else
        EXPECT_EQ(d[place], c.out) << c.in << " at " << place;
    }
    EXPECT_EQ(d[2], 7.0);
  }
}

TEST(AnsLibioOpen, HeaderFlagsAndRefusals)
{
  struct Case {
    const char* name;
    std::string bytes;
    int status;
    int textReversed;
    int relative;
  };
  auto image = [](bool words, bool big, const char* rel) {
    return AnsImage(words, big, rel).Bytes();
  };
  std::string badSecond = image(false, false, "0.71");
  badSecond[size_t(105) * 4] = 11;  // the second record's first data word
  std::string notRst = image(true, false, "0.31");
  notRst[0] = 101;
  const std::vector<Case> cases = {
      {"404 release text 0.71 unswapped", image(false, false, "0.71"), 0, 1, 1},
      {"release 5.4 reads absolute", image(true, false, "4.5 "), 0, 1, 0},
      {"release 5.5 reads relative", image(true, false, "5.5 "), 0, 1, 1},
      {"big-endian 8.1", image(false, true, "1.8 "), 0, 1, 1},
      {"second record not 12", badSecond, 12, 0, 0},
      {"first word neither 100 nor 404", notRst, 12, 0, 0},
      {"short header", image(true, false, "0.31").substr(0, 300), 12, 0, 0},
      {"empty", "", 12, 0, 0},
  };
  TempDir tmp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnsOpened f(tmp.Write("h.rst", c.bytes));
    EXPECT_EQ(f.status, c.status);
    if (c.status != 0) continue;
    EXPECT_EQ(f.Param(2), c.textReversed);
    EXPECT_EQ(f.Param(3), c.relative);
    int v = 1234;
    vdm_ANSLibioGetParami(f.io, 7, &v);
    EXPECT_EQ(v, 1234);
  }
  AnsOpened missing(tmp.File("none.rst"));
  EXPECT_EQ(missing.status, 6);
}

TEST(AnsLibioSeek, BasesRelativePositionsAndPieces)
{
  AnsImage img(true, false, "0.71");
  while (img.Words() < 250) img.Word(0);
  TempDir tmp;
  std::string bytes = img.Bytes().substr(0, 1000);
  const std::string path = tmp.Write("p.rst", bytes);
  std::string second(1000, '\0');
  const int32_t marker = 4242;
  std::memcpy(&second[200], &marker, 4);
  tmp.Write("p.rst02", second);
  AnsOpened f(path);
  ASSERT_EQ(f.status, 0);
  const int32_t b1[2] = {1000, 0}, b2[2] = {20, 0};
  vdm_ANSLibioSetBases(f.io, b1, b2);
  const int32_t pos[2] = {10, 0}, rel[2] = {100, 0};
  int st = -1;
  vdm_ANSLibioSeek64(f.io, 0, pos, rel, &st);
  // 10 + 100 + 1000 + 20 = 1130 words: piece 1130 / 250 = 4 does not exist.
  EXPECT_EQ(st, 1);
  const int32_t nearBase[2] = {-850, -1};
  vdm_ANSLibioSeek64(f.io, 0, nearBase, rel, &st);  // word 270: piece 02, byte 80
  EXPECT_EQ(st, 0);
  EXPECT_EQ(f.Tell(), 20);
  vdm_ANSLibioSetBase(f.io, b2);  // base 1 becomes 20, base 2 stays 20
  const int32_t p160[2] = {160, 0};
  vdm_ANSLibioSeek64(f.io, 0, p160, rel, &st);  // word 300: piece 02 byte 200
  EXPECT_EQ(st, 0);
  int32_t w = 0;
  vdm_ANSLibioReadInt(f.io, 1, 1, &w, &st);
  EXPECT_EQ(w, marker);
  // A raw read running off the end of piece 0 goes on in piece 02.
  f.SeekWord(0);
  const int32_t zero[2] = {0, 0};
  vdm_ANSLibioSetBases(f.io, zero, zero);
  vdm_ANSLibioSeek(f.io, 0, 249, zero, &st);
  std::vector<int32_t> words(52);
  vdm_ANSLibioReadInt(f.io, 1, 52, words.data(), &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(words[51], marker);
  const int32_t negative[2] = {-5000, -1};
  vdm_ANSLibioSeek64(f.io, 0, negative, zero, &st);
  EXPECT_EQ(st, 1);
}

// A record's framing read alone, then the record read whole from its
// start, as the library does for every record; seeks to where the stream
// already is, back to that framing, and anywhere else read the right words,
// in both byte orders and across pieces.
TEST(AnsLibioSeek, RereadFramingAndSeeksInPlaceReadTheRightWords)
{
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    AnsImage img(true, big, "0.71");
    const int64_t a = img.Words();
    img.Doubles({1.5, 2.5, 3.5});
    const int64_t b = img.Words();
    img.Ints({7, 8, 9, 10});
    const int64_t c = img.Words();
    img.Doubles({-4.0});
    TempDir tmp;
    AnsOpened f(tmp.Write("s.rst", img.Bytes()));
    ASSERT_EQ(f.status, 0);
    int st = -1;
    for (int round = 0; round < 2; ++round) {
      // The framing alone, then back to it for the whole record.
      f.SeekWord(a);
      int32_t head[2] = {};
      vdm_ANSLibioReadInt(f.io, 1, 2, head, &st);
      EXPECT_EQ(head[0], 6);
      EXPECT_EQ(f.Tell(), a + 2);
      f.SeekWord(a);
      EXPECT_EQ(f.Tell(), a);
      double d[3] = {};
      int n = 3;
      vdm_ANSLibioReadReal(f.io, &n, d, &st);
      ASSERT_EQ(st, 0);
      EXPECT_EQ(n, 3);
      EXPECT_EQ(d[2], 3.5);
      // The trailer read, the stream stands at the next record: a seek
      // there moves nothing and the integers follow.
      int32_t trailer = 0;
      vdm_ANSLibioReadInt(f.io, 1, 1, &trailer, &st);
      f.SeekWord(b);
      int32_t v[4] = {};
      vdm_ANSLibioReadInt(f.io, 0, 4, v, &st);
      EXPECT_EQ(v[3], 10);
      // Framing read, then a seek elsewhere: the pending framing is dropped.
      f.SeekWord(c);
      vdm_ANSLibioReadInt(f.io, 1, 2, head, &st);
      f.SeekWord(b, 1);
      int32_t raw[2] = {};
      vdm_ANSLibioReadInt(f.io, 1, 2, raw, &st);
      EXPECT_EQ(raw[0], 7);
      EXPECT_EQ(raw[1], 8);
      // Back to the framing of the record at c, read half, then whole.
      f.SeekWord(c);
      vdm_ANSLibioReadInt(f.io, 1, 2, head, &st);
      f.SeekWord(c);
      int32_t one = 0;
      vdm_ANSLibioReadInt(f.io, 1, 1, &one, &st);
      EXPECT_EQ(one, 2);
      f.SeekWord(c);
      n = 1;
      vdm_ANSLibioReadReal(f.io, &n, d, &st);
      EXPECT_EQ(d[0], -4.0);
    }
  }
}

// Records far apart and of every size, read after seeks in file order,
// backwards, in a scattered order and in runs after a jump, from one file
// and from the same bytes cut into three pieces (records then straddle a
// piece end): each gives its own values and leaves the reader behind it.
TEST(AnsLibioSeek, RecordsFarApartReadTheRightWordsInAnyOrder)
{
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    AnsImage img(true, big, "0.71");
    struct Rec {
      int64_t at;
      bool real;
      int count;
    };
    std::vector<Rec> recs;
    for (int i = 0; i < 400; ++i) {
      const int64_t at = img.Words();
      if (i % 7 == 3) {
        // Larger than any small window: 2,000 doubles.
        std::vector<double> v(2000);
        for (size_t k = 0; k < v.size(); ++k) v[k] = i + 0.5 * double(k);
        img.Doubles(v);
        recs.push_back({at, true, 2000});
      } else {
        std::vector<int32_t> v(size_t(17 + i % 300));
        for (size_t k = 0; k < v.size(); ++k) v[k] = int32_t(1000 * i + int(k));
        img.Ints(v);
        recs.push_back({at, false, int(v.size())});
      }
    }
    const int n = int(recs.size());
    std::vector<std::vector<int>> orders(4);
    for (int i = 0; i < n; ++i) {
      orders[0].push_back(i);
      orders[1].push_back(n - 1 - i);
      orders[2].push_back(int((int64_t(i) * 157 + 11) % n));  // 157 and 400 share no factor
    }
    // Runs of twenty after jumps across the file.
    for (int start : {300, 20, 250, 90, 370})
      for (int i = start; i < start + 20 && i < n; ++i) orders[3].push_back(i);
    TempDir tmp;
    const std::string& bytes = img.Bytes();
    const size_t piece = bytes.size() / 3 / 4 * 4;
    tmp.Write("cut.rst02", bytes.substr(piece, piece));
    tmp.Write("cut.rst03", bytes.substr(2 * piece));
    for (const std::string& path :
         {tmp.Write("whole.rst", bytes), tmp.Write("cut.rst", bytes.substr(0, piece))}) {
      SCOPED_TRACE(path);
      AnsOpened f(path);
      ASSERT_EQ(f.status, 0);
      for (size_t o = 0; o < orders.size(); ++o)
        for (int i : orders[o]) {
          SCOPED_TRACE(testing::Message() << "order " << o << ", record " << i);
          const Rec& r = recs[size_t(i)];
          f.SeekWord(r.at);
          int st = -1;
          if (r.real) {
            std::vector<double> d(size_t(r.count), -1.0);
            int count = r.count;
            vdm_ANSLibioReadReal(f.io, &count, d.data(), &st);
            ASSERT_EQ(st, 0);
            ASSERT_EQ(count, r.count);
            EXPECT_EQ(d.front(), double(i));
            EXPECT_EQ(d.back(), i + 0.5 * (r.count - 1));
          } else {
            std::vector<int32_t> v(size_t(r.count), -1);
            vdm_ANSLibioReadInt(f.io, 0, r.count, v.data(), &st);
            ASSERT_EQ(st, 0);
            EXPECT_EQ(v.front(), 1000 * i);
            EXPECT_EQ(v.back(), 1000 * i + r.count - 1);
          }
          // Behind the trailer: where the next record starts (Tell counts
          // within a piece).
          const int64_t next = i + 1 < n ? recs[size_t(i) + 1].at : img.Words();
          if (path.find("whole") != std::string::npos) EXPECT_EQ(f.Tell(), next);
        }
    }
  }
}

// Writes what the results library writes, checks the bytes, and reads it all
// back through the reader.
TEST(AnsLibioWrite, RecordsAndRawDataReadBack)
{
  TempDir tmp;
  const std::string path = tmp.File("out.rst");
  {
    AnsOpened w(path, 2);
    ASSERT_EQ(w.status, 0);
    EXPECT_EQ(w.Param(1), 16384);
    std::vector<int32_t> head(100, 0);
    std::memcpy(&head[9], "1.8 ", 4);
    int st = -1;
    vdm_ANSLibioWriteInt(w.io, 0, 100, head.data(), &st);
    std::vector<int32_t> second(40, 0);
    second[0] = 12;
    vdm_ANSLibioWriteInt(w.io, 0, 40, second.data(), &st);
    int32_t three[3] = {1, -2, 300000};
    vdm_ANSLibioWriteInt(w.io, 0, 3, three, &st);
    EXPECT_EQ(three[2], 300000);  // reversed back after the write
    double dbl[2] = {0.5, -1e5};
    vdm_ANSLibioWriteDouble(w.io, 0, 2, dbl, &st);
    EXPECT_EQ(dbl[1], -1e5);
    vdm_ANSLibioWriteInt(w.io, 1, 3, three, &st);
    vdm_ANSLibioWriteDouble(w.io, 1, 2, dbl, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(w.Tell(), 103 + 43 + 6 + 7 + 3 + 4);
    vdm_ANSLibioSeek(w.io, 0, 0, three, &st);
    vdm_ANSLibioSeekEnd(w.io);
    EXPECT_EQ(w.Tell(), 166);
    EXPECT_EQ(vdm_ANSLibioError(w.io), 0);
    // The new file is beside the path until it is put in place whole.
    EXPECT_FALSE(std::filesystem::exists(path));
    char cause[64] = "?";
    vdm_ANSLibioCommit(w.io, cause, int(sizeof cause), &st);
    EXPECT_EQ(st, 0);
    EXPECT_STREQ(cause, "");
  }
  const std::string bytes = TempDir::Read(path);
  ASSERT_EQ(bytes.size(), 166u * 4);
  const unsigned char expect[24] = {0,   0,   0,   16,  0, 0, 0,    3,    0, 0, 0, 1,
                                    255, 255, 255, 254, 0, 4, 0x93, 0xe0, 0, 0, 0, 16};
  EXPECT_EQ(0, std::memcmp(bytes.data() + 146 * 4, expect, 24));
  AnsOpened r(path);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.Param(2), 1);
  int st = -1;
  int32_t ints[3];
  r.SeekWord(146);
  vdm_ANSLibioReadInt(r.io, 0, 0, ints, &st);
  EXPECT_EQ(std::vector<int32_t>(ints, ints + 3), (std::vector<int32_t>{1, -2, 300000}));
  double d[2];
  int n = 0;
  vdm_ANSLibioReadReal(r.io, &n, d, &st);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(d[1], -1e5);
  vdm_ANSLibioReadInt(r.io, 1, 3, ints, &st);
  EXPECT_EQ(ints[2], 300000);
  vdm_ANSLibioReadDoubles(r.io, 1, 2, d, &st);
  EXPECT_EQ(d[0], 0.5);
  EXPECT_EQ(st, 0);
  vdm_ANSLibioReadInt(r.io, 1, 1, ints, &st);
  EXPECT_EQ(st, 1);  // at the end
}

// A write that falls short (at the file-size limit) gives status 1 and error 6 once, and
// the cause is kept for the message; a device at the name is refused at the open, naming
// what it is, and nothing is written into it.
TEST(AnsLibioWrite, ShortWriteSetsErrorSix)
{
  TempDir dir;
  {
    AnsOpened w(dir.File("short.rst"), 2);
    ASSERT_EQ(w.status, 0);
    std::vector<int32_t> big(4096, 1);
    int st = -1;
    {
      kittest::FileSizeLimit limit(1000);
      ASSERT_TRUE(limit.Active());
      vdm_ANSLibioWriteInt(w.io, 0, int(big.size()), big.data(), &st);
    }
    EXPECT_EQ(st, 1);
    EXPECT_EQ(vdm_ANSLibioError(w.io), 6);
    EXPECT_EQ(vdm_ANSLibioError(w.io), 0);
    EXPECT_STREQ(vdm_ANSLibioWriteCause(w.io), "File too large");
  }
  const std::string full = devicetest::MakeFullDevice(dir.File("full-device"));
  if (full.empty()) GTEST_SKIP() << "no device node of the test's own can be made here";
  AnsOpened w(full, 2);
  EXPECT_EQ(w.status, 6);
  EXPECT_STREQ(vdm_ANSLibioWriteCause(w.io), "it is a character device, not a regular file");
}

// zlib records of a release-17 file: inflated up to the caller's capacity and
// never past it.
TEST(AnsLibioCompressed, InflatesWithinTheCallersCapacity)
{
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    std::vector<int32_t> ints(300000);  // over one inflate step of output
    for (size_t i = 0; i < ints.size(); ++i) ints[i] = int32_t(i * 7 % 1000);
    std::vector<int32_t> stored = ints;
    if (big) AnsImage::Reverse4(stored.data(), stored.size());
    std::vector<double> dbl = {1.0, 1e-31, -3.5};
    std::vector<double> dstored = dbl;
    if (big) AnsImage::Reverse8(dstored.data(), dstored.size());
    std::vector<float> flt = {0.25f, -8.0f};
    std::vector<float> fstored = flt;
    if (big) AnsImage::Reverse4(fstored.data(), fstored.size());

    AnsImage img(true, big, "0.71");
    const int64_t intAt = img.Words();
    img.Compressed(stored.data(), stored.size() * 4, int32_t(0x80000000));
    const int64_t dblAt = img.Words();
    img.Compressed(dstored.data(), dstored.size() * 8, 0);
    const int64_t fltAt = img.Words();
    img.Compressed(fstored.data(), fstored.size() * 4, 0x40000000);
    TempDir tmp;
    AnsOpened f(tmp.Write("z.rst", img.Bytes()));
    ASSERT_EQ(f.status, 0);

    std::vector<int32_t> out(ints.size() + 1, -7);
    int st = -1;
    f.SeekWord(intAt);
    vdm_ANSLibioReadInt(f.io, 0, int(ints.size()), out.data(), &st);
    EXPECT_EQ(st, 0);
    EXPECT_TRUE(std::equal(ints.begin(), ints.end(), out.begin()));
    EXPECT_EQ(out.back(), -7);
    EXPECT_EQ(f.Tell(), dblAt);

    // One value short of the record: refused, the guard word untouched.
    std::fill(out.begin(), out.end(), -7);
    f.SeekWord(intAt);
    vdm_ANSLibioReadInt(f.io, 0, int(ints.size()) - 1, out.data(), &st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(out[ints.size() - 1], -7);
    f.SeekWord(intAt);
    vdm_ANSLibioReadInt(f.io, 0, 0, out.data(), &st);
    EXPECT_EQ(st, 1);  // no capacity

    // The stream of the refused record does not leak into the next one.
    double d[4] = {9, 9, 9, 9};
    int n = 3;
    f.SeekWord(dblAt);
    vdm_ANSLibioReadReal(f.io, &n, d, &st);
    EXPECT_EQ(st, 0);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(std::vector<double>(d, d + 4), (std::vector<double>{1.0, 0.0, -3.5, 9}));
    n = 2;
    f.SeekWord(dblAt);
    vdm_ANSLibioReadReal(f.io, &n, d, &st);
    EXPECT_EQ(st, 1);
    f.SeekWord(dblAt);
    vdm_ANSLibioReadDoubles(f.io, 3, 3, d, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(d[2], -3.5);
    n = 2;
    f.SeekWord(fltAt);
    vdm_ANSLibioReadReal(f.io, &n, d, &st);
    EXPECT_EQ(st, 0);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(d[1], -8.0);
  }
  // Below release 17 there is no decompressor: the record is refused.
  AnsImage old(true, false, "0.31");
  const int64_t at = old.Words();
  const int32_t v[2] = {1, 2};
  old.Compressed(v, 8, int32_t(0x80000000));
  TempDir tmp;
  AnsOpened f(tmp.Write("old.rst", old.Bytes()));
  ASSERT_EQ(f.status, 0);
  f.SeekWord(at);
  int32_t out[2];
  int st = -1;
  vdm_ANSLibioReadInt(f.io, 0, 2, out, &st);
  EXPECT_EQ(st, 1);
}

// Lengths read from the file are held against the bytes it has left before
// any buffer grows; truncated copies of fixtures and of a real file read to
// a status without a crash.
TEST(AnsLibioDamage, LengthWordsAndTruncatedCopies)
{
  AnsImage img(true, false, "0.71");
  const int64_t at = img.Words();
  img.Word(0x7ffffff0);
  img.Word(0x40000000);
  img.Word(1);
  TempDir tmp{TempDir::InMemory{}};
  {
    AnsOpened f(tmp.Write("huge.rst", img.Bytes()));
    ASSERT_EQ(f.status, 0);
    double d[4];
    int n = 0, st = -1;
    f.SeekWord(at);
    vdm_ANSLibioReadReal(f.io, &n, d, &st);
    EXPECT_EQ(st, 1);
    f.SeekWord(at);
    int32_t w[4];
    vdm_ANSLibioReadInt(f.io, 0, 0, w, &st);
    EXPECT_EQ(st, 1);
  }
  {
    // The most negative length word of a byte-counted file.
    AnsImage neg(false, false, "0.71");
    const int64_t negAt = neg.Words();
    neg.Word(int32_t(0x80000000));
    neg.Word(0);
    neg.Word(1);
    AnsOpened f(tmp.Write("neg.rst", neg.Bytes()));
    ASSERT_EQ(f.status, 0);
    int n = 0, st = -1;
    f.SeekWord(negAt);
    vdm_ANSLibioRecordLength(f.io, &n, &st);
    EXPECT_LT(n, 0);
    double d[2];
    f.SeekWord(negAt);
    vdm_ANSLibioReadReal(f.io, &n, d, &st);
    EXPECT_EQ(st, 1);
  }
  std::vector<std::string> sources;
  AnsImage mixed(false, true, "0.71");
  mixed.Ints({1, 2, 3});
  mixed.Doubles({1.0, 2.0});
  const int32_t z[3] = {4, 5, 6};
  mixed.Compressed(z, 12, int32_t(0x80000000));
  mixed.Floats({1.0f});
  sources.push_back(mixed.Bytes());
  const std::string real = AnsRealPath("link1.rst");
  if (std::filesystem::is_directory(kAnsRealDir))
    sources.push_back(TempDir::Read(real).substr(0, 24000));
  for (const std::string& src : sources) {
    for (size_t len = 0; len < src.size(); len += (len < 800 ? 3 : 97)) {
      SCOPED_TRACE(len);
      AnsOpened f(tmp.Write("cut.rst", src.substr(0, len)));
      if (len < (2 + 100 + 43) * 4) {
        EXPECT_EQ(f.status, 12);
        continue;
      }
      ASSERT_EQ(f.status, 0);
      const int64_t words = int64_t(len / 4);
      int64_t pos = 0;
      // Walk with the reader alone: lengths then values; stops at a status 1.
      for (int guard = 0; guard < 10000; ++guard) {
        f.SeekWord(pos);
        int n = 0, st = -1;
        vdm_ANSLibioRecordLength(f.io, &n, &st);
        if (st != 0) break;
        f.SeekWord(pos);
        std::vector<double> buf(size_t(words) + 2);
        int cap = int(words);
        vdm_ANSLibioReadReal(f.io, &cap, buf.data(), &st);
        if (st != 0) break;
        const int64_t next = f.Tell();
        if (next <= pos) break;
        pos = next;
      }
    }
  }
}

TEST(AnsLibioEntry, EveryFieldKeepsItsValue)
{
  vdm_ANSLibioEntry* e = vdm_ANSLibioEntryBegin();
  int32_t pos[2] = {-1, -1};
  int i[5] = {9, 9, 9, 9, 9};
  vdm_ANSLibioEntryGet(e, pos, &i[0], &i[1], &i[2], &i[3], &i[4]);
  EXPECT_EQ(pos[0] | pos[1] | i[0] | i[1] | i[2] | i[3] | i[4], 0);
  const int32_t p1[2] = {7, 1}, p2[2] = {-3, 0};
  vdm_ANSLibioEntrySet(e, p1, 4, 11, 12, 13, -5);
  vdm_ANSLibioEntrySetPos2(e, p2);
  vdm_ANSLibioEntrySetA(e, 21);
  vdm_ANSLibioEntrySetB(e, 22);
  vdm_ANSLibioEntrySetC(e, 23);
  vdm_ANSLibioEntrySetD(e, 24);
  vdm_ANSLibioEntrySetFlag(e, 5);
  vdm_ANSLibioEntryGet(e, pos, &i[0], &i[1], &i[2], &i[3], &i[4]);
  EXPECT_EQ(std::vector<int>(i, i + 5), (std::vector<int>{4, 11, 12, 13, -5}));
  EXPECT_EQ(pos[0], 7);
  EXPECT_EQ(pos[1], 1);
  vdm_ANSLibioEntryGetPos2(e, pos);
  EXPECT_EQ(pos[0], -3);
  int a, b, c, d, flag;
  vdm_ANSLibioEntryGetA(e, &a);
  vdm_ANSLibioEntryGetB(e, &b);
  vdm_ANSLibioEntryGetC(e, &c);
  vdm_ANSLibioEntryGetD(e, &d);
  vdm_ANSLibioEntryGetFlag(e, &flag);
  EXPECT_EQ(std::vector<int>({a, b, c, d, flag}), (std::vector<int>{21, 22, 23, 24, 5}));
  vdm_ANSLibioEntrySetFlag(e, 4);
  vdm_ANSLibioEntryGetFlag(e, &flag);
  EXPECT_EQ(flag, 0);
  vdm_ANSLibioEntryEnd(e);
  vdm_ANSLibioEntryEnd(nullptr);
}

}  // namespace

namespace {

// Positions far past any file, alone or summed with their bases, are
// refused instead of overflowing the byte offset.
TEST(AnsLibio, PositionsBeyondAnyFileAreRefused)
{
  TempDir dir;
  const std::string path = dir.File("far.rst");
  AnsImage image(true, false, "0.31");
  image.Ints({1, 2, 3});
  std::ofstream(path, std::ios::binary) << image.Bytes();
  AnsOpened f(path);
  ASSERT_EQ(f.status, 0);
  const int32_t zero[2] = {0, 0};
  const int32_t far[2] = {0, 0x20000000};
  const int32_t top[2] = {-1, 0x7fffffff};
  int st = -1;
  vdm_ANSLibioSeek64(f.io, 0, far, zero, &st);
  EXPECT_EQ(st, 1);
  vdm_ANSLibioSeek64(f.io, 1, top, top, &st);
  EXPECT_EQ(st, 1);
  vdm_ANSLibioSeek64(f.io, 0, zero, zero, &st);
  EXPECT_EQ(st, 0);
}

}  // namespace
