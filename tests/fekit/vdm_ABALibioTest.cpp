/*
 * Builds results-file images in several storage forms from one list of model records, writes them
 * to a temporary directory and reads them back through the vdm_ABALibio functions. A Stream holds
 * the handle and a buffer sized from the reader's own block length, and copies each record out
 * into a ReadRecord, which ExpectRecord compares with the model. Positions are saved with GetPos
 * and restored with SetPos, so most reading tests also depend on the order of reads and moves.
 * Further tests cover malformed text, refused files, cut files and the writer, and the last one
 * walks real files when their folder exists.
 */
#include "vdm/vdm_ABALibio.h"

#include "AbaqusFilFixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using kittest::FilRecord;
using kittest::TempDir;

// One record as read. n counts the whole record in 8-byte words, including the count and the key,
// while words holds only the data behind them: n = 5 means three data words, 24 bytes.
struct ReadRecord {
  int n = 0, key = 0;
  std::vector<unsigned char> words;
};

// Owns one handle from construction to destruction, so a failed ASSERT that leaves a test early
// still ends it. Open must come before Read, because it gives buf its size.
struct Stream {
  vdm_ABALibio* p = vdm_ABALibioBegin();
  std::vector<unsigned char> buf;
  ~Stream() { vdm_ABALibioEnd(p); }
  int Open(const std::string& path)
  {
    int ierr = -1;
    vdm_ABALibioOpen(p, path.c_str(), &ierr);
    int size = 0;
    // Parameter 1 is the block length. No record may be longer than a block, so a buffer of this
    // size takes the data of any record that is read with status 0. After a refused open the
    // buffer falls back to 8 bytes.
    vdm_ABALibioGetParami(p, 1, &size);
    buf.assign(size_t(size > 0 ? size : 8), 0);
    return ierr;
  }
  int Read(ReadRecord* r)
  {
    int st = -1;
    // Clears the values of an earlier read, so a failing read does not show an old count or key.
    // The words member is left alone and has meaning only with status 0.
    r->n = r->key = 0;
    vdm_ABALibioRead(p, &r->n, &r->key, buf.data(), &st);
    // The two header words are not in buf, hence n - 2. The copy needs n to be at least 2, which a
    // status of 0 has to guarantee.
    if (st == 0) r->words.assign(buf.begin(), buf.begin() + size_t(r->n - 2) * 8);
    return st;
  }
  // Every record up to the first status other than 0, which is returned.
  int ReadAll(std::vector<ReadRecord>* out, size_t limit = 100000)
  {
    for (;;) {
      ReadRecord r;
      const int st = Read(&r);
      // The limit is tested after the read, so the record that meets a full list is dropped and 0
      // is returned. Callers expect 1 or 2, so a reader that never reaches an end fails the test
      // instead of looping forever.
      if (st != 0 || out->size() >= limit) return st;
      out->push_back(r);
    }
  }
};

// Builds the value from single bytes, so the result does not depend on the host. Only the first
// four bytes of the word count: 01 02 00 00 in little order and 00 00 02 01 in big order both give
// 513.
int WordInt(const unsigned char* w, bool big)
{
  uint32_t u = 0;
  for (int b = 0; b < 4; ++b) u |= uint32_t(w[big ? 3 - b : b]) << (8 * b);
  return int(int32_t(u));
}

double WordDouble(const unsigned char* w, bool big)
{
  uint64_t u = 0;
  for (int b = 0; b < 8; ++b) u |= uint64_t(w[big ? 7 - b : b]) << (8 * b);
  double d;
  // Copies the bit pattern instead of converting the number, so comparisons on the result are
  // exact, without a tolerance.
  std::memcpy(&d, &u, 8);
  return d;
}

// The record as the model has it; `big` is the order of the data words.
void ExpectRecord(const FilRecord& want, const ReadRecord& got, bool big, size_t index)
{
  SCOPED_TRACE("record " + std::to_string(index));
  ASSERT_EQ(got.key, want.key);
  // Must hold before the loop, which indexes got.words by the model's item count. A failed ASSERT
  // returns from this helper only; the calling test goes on.
  ASSERT_EQ(got.n, int(want.items.size()) + 2);
  for (size_t i = 0; i < want.items.size(); ++i) {
    const unsigned char* w = got.words.data() + i * 8;
    const kittest::FilItem& it = want.items[i];
    // Integers and reals are decoded in the given byte order. Any other item is compared as eight
    // raw characters, padding spaces included, since text has no byte order.
    if (it.type == 'I')
      EXPECT_EQ(WordInt(w, big), it.i) << "item " << i;
    else if (it.type == 'D')
      EXPECT_EQ(WordDouble(w, big), it.d) << "item " << i;
    else
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(w), 8), it.a) << "item " << i;
  }
}

bool NativeBig()
{
  const uint32_t one = 1;
  unsigned char b;
  std::memcpy(&b, &one, 1);
  // The lowest byte of 1 comes first in memory on a little-endian host, so b is 1 there and 0 on a
  // big-endian one.
  return b == 0;
}

const bool kNativeBig = NativeBig();

struct Form {
  const char* name;
  bool text;
  int blockLen;  // binary
  bool big;      // binary
  const char* eol;
  int blankLines;
};

// Tests take entries 0 and 4 by index as one binary and one text form, so a new entry belongs at
// the end. The text entries have block length 0, which matters where a test compares blockLen.
const Form kForms[] = {
    {"binary little 64", false, 64, false, "", 0},
    {"binary big 64", false, 64, true, "", 0},
    {"binary little 4096", false, 4096, false, "", 0},
    {"binary big 4096", false, 4096, true, "", 0},
    {"text LF", true, 0, false, "\n", 1},
    {"text CR LF", true, 0, false, "\r\n", 3},
};

std::string Image(const Form& f, const std::vector<FilRecord>& recs)
{
  return f.text ? kittest::FilText(recs, f.eol, f.blankLines)
                : kittest::FilBinary(recs, f.blockLen, f.big);
}

// Numbers in text are converted by the reader and arrive in host order. Binary data words arrive
// in the order of the file, even when the reader reports it as swapped, so the caller has to
// decode them.
bool DataBig(const Form& f)
{
  return f.text ? kNativeBig : f.big;
}

TEST(ABALibioForms, EveryFormGivesTheSameRecordsAndComesBackToEachOne)
{
  const std::vector<FilRecord> recs = kittest::FilSampleRecords();
  TempDir dir;
  for (const Form& f : kForms) {
    SCOPED_TRACE(f.name);
    Stream s;
    ASSERT_EQ(s.Open(dir.Write("a.fil", Image(f, recs))), 0);
    int swapped = -1, block = 0;
    vdm_ABALibioGetParami(s.p, 2, &swapped);
    vdm_ABALibioGetParami(s.p, 1, &block);
    // On a little-endian host only the big binary forms give 1; text gives 0 on every host.
    EXPECT_EQ(swapped, int(!f.text && f.big != kNativeBig));
    EXPECT_EQ(block, f.text ? 4096 : f.blockLen);

    std::vector<std::pair<int, int64_t>> before;
    std::vector<ReadRecord> got;
    int st = 0;
    for (;;) {
      std::pair<int, int64_t> at;
      // The position is taken before the read, so before[i] is where record i starts. The one
      // taken ahead of the failing read is dropped.
      vdm_ABALibioGetPos(s.p, &at.first, &at.second);
      ReadRecord r;
      st = s.Read(&r);
      if (st != 0) break;
      before.push_back(at);
      got.push_back(r);
    }
    // The end of the records shows as status 1 in text and as 2 in binary.
    EXPECT_EQ(st, f.text ? 1 : 2);
    ASSERT_EQ(got.size(), recs.size());
    for (size_t i = 0; i < recs.size(); ++i) ExpectRecord(recs[i], got[i], DataBig(f), i);

    // Binary positions are the block's leading length and the byte offset in it.
    if (!f.text) {
      // Counts record words without the block framing. With 64-byte blocks of 8 words, a record
      // starting at word 19 has offset 19 % 8 * 8 = 24 in the block at 19 / 8 * 72 = 144; the
      // extra 8 bytes per block are its leading and trailing lengths.
      size_t word = 0;
      for (size_t i = 0; i < recs.size(); ++i) {
        const size_t words = size_t(f.blockLen / 8);
        EXPECT_EQ(before[i].first, int(word % words) * 8) << i;
        EXPECT_EQ(before[i].second, int64_t(word / words) * (f.blockLen + 8)) << i;
        word += recs[i].items.size() + 2;
      }
    }
    // Back to every position, in reverse order: the same record again.
    for (size_t i = recs.size(); i-- > 0;) {
      vdm_ABALibioSetPos(s.p, before[i].first, before[i].second);
      ReadRecord r;
      ASSERT_EQ(s.Read(&r), 0) << i;
      ExpectRecord(recs[i], r, DataBig(f), i);
    }
    vdm_ABALibioClose(s.p);
  }
}

// The sample puts a word count last in a 64-byte block (its key first in the
// next) and ends records exactly at block ends; the stream then stands at
// offset 0 of the next block.
TEST(ABALibioForms, ShortBlocksPutHeadersAndEndsOnBoundaries)
{
  const std::vector<FilRecord> recs = kittest::FilSampleRecords();
  size_t word = 0;
  bool keyFirst = false, endAtEnd = false;
  for (const FilRecord& r : recs) {
    keyFirst = keyFirst || word % 8 == 7;
    word += r.items.size() + 2;
    endAtEnd = endAtEnd || word % 8 == 0;
  }
  // Checks the sample itself: if it is changed and no longer has both boundary cases, the test
  // fails here instead of passing without covering them.
  ASSERT_TRUE(keyFirst && endAtEnd);
  TempDir dir;
  Stream s;
  ASSERT_EQ(s.Open(dir.Write("a.fil", kittest::FilBinary(recs, 64, false))), 0);
  word = 0;
  for (const FilRecord& want : recs) {
    ReadRecord r;
    ASSERT_EQ(s.Read(&r), 0);
    word += want.items.size() + 2;
    int off;
    int64_t pos;
    vdm_ABALibioGetPos(s.p, &off, &pos);
    // After 16 words the expected offset is 0 and the block position 2 * 72 = 144, not offset 64
    // of the block just finished.
    EXPECT_EQ(off, int(word % 8) * 8);
    EXPECT_EQ(pos, int64_t(word / 8) * 72);
  }
}

TEST(ABALibioForms, TextLineLengthFollowsTheFirstLineEnd)
{
  const std::vector<FilRecord> recs = kittest::FilSampleRecords();
  TempDir dir;
  // A line is 80 characters plus its line end, 81 or 82 bytes, which is therefore the file
  // position of the second line.
  for (const auto& [eol, len] : {std::pair<std::string, int>{"\n", 81}, {"\r\n", 82}}) {
    Stream s;
    ASSERT_EQ(s.Open(dir.Write("t.fil", kittest::FilText(recs, eol, 0))), 0);
    ReadRecord r;
    ASSERT_EQ(s.Read(&r), 0);
    ASSERT_EQ(s.Read(&r), 0);  // the heading runs into the second line
    int off;
    int64_t pos;
    vdm_ABALibioGetPos(s.p, &off, &pos);
    EXPECT_EQ(pos, len);
    EXPECT_GT(off, 0);
  }
}

// Moving to the block that is loaded takes the words from memory: with the
// file overwritten meanwhile, that block still gives the old record, while a
// position far before it reads what is on disk now.
TEST(ABALibioForms, MovingToTheLoadedBlockReadsNothing)
{
  std::vector<FilRecord> recs = kittest::FilSampleRecords();
  for (int i = 0; i < 400; ++i)
    recs.push_back({101, {kittest::FilI(i), kittest::FilD(0.5), kittest::FilD(-0.25)}});
  TempDir dir;
  for (const Form& f : {kForms[0], kForms[4]}) {
    SCOPED_TRACE(f.name);
    const std::string image = Image(f, recs);
    const std::string path = dir.Write("m.fil", image);
    Stream s;
    ASSERT_EQ(s.Open(path), 0);
    ReadRecord r;
    for (int i = 0; i < 300; ++i) ASSERT_EQ(s.Read(&r), 0);
    int off;
    int64_t pos;
    vdm_ABALibioGetPos(s.p, &off, &pos);
    // Makes sure that the loaded block lies well behind the start, so the later move to 0 needs a
    // different block.
    ASSERT_GT(pos, 8192);
    // Mode r+b overwrites in place. The blank data has the size of the image, so the file keeps
    // its length and only its content changes under the open stream.
    std::FILE* w = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(w, nullptr);
    const std::string blank(image.size(), f.text ? ' ' : '\0');
    std::fwrite(blank.data(), 1, blank.size(), w);
    // Closing flushes the blanks to the file, which has to happen before the stream reads again.
    std::fclose(w);
    vdm_ABALibioSetPos(s.p, off, pos);
    ASSERT_EQ(s.Read(&r), 0);
    // The 300 reads took records 0 to 299, so the saved position is the start of record 300.
    ExpectRecord(recs[300], r, DataBig(f), 300);
    vdm_ABALibioSetPos(s.p, 0, 0);
    EXPECT_NE(s.Read(&r), 0);
  }
}

// A reader that looks one record ahead steps back after every read, across
// block ends too (the reader keeps the block it left): it still gets every
// record once and in order, and then the end of the file.
TEST(ABALibioForms, SteppingBackAcrossBlockEndsKeepsTheRecordOrder)
{
  std::vector<FilRecord> recs = kittest::FilSampleRecords();
  for (int i = 0; i < 200; ++i)
    recs.push_back({101, {kittest::FilI(i), kittest::FilD(0.5 * i), kittest::FilD(-0.25)}});
  TempDir dir;
  for (const Form& f : kForms) {
    SCOPED_TRACE(f.name);
    Stream s;
    ASSERT_EQ(s.Open(dir.Write("b.fil", Image(f, recs))), 0);
    int crossings = 0;
    for (size_t i = 0; i < recs.size(); ++i) {
      ReadRecord r;
      ASSERT_EQ(s.Read(&r), 0) << i;
      ExpectRecord(recs[i], r, DataBig(f), i);
      std::pair<int, int64_t> at, ahead;
      vdm_ABALibioGetPos(s.p, &at.first, &at.second);
      ReadRecord next;
      // For the last record this look-ahead meets the end of the file, and the SetPos below must
      // still bring the stream back for the final read to report the end again.
      const int st = s.Read(&next);
      vdm_ABALibioGetPos(s.p, &ahead.first, &ahead.second);
      // The second part of a position names the block or line, so a change in it means that the
      // look-ahead left the one it started from.
      if (st == 0 && ahead.second != at.second) ++crossings;
      vdm_ABALibioSetPos(s.p, at.first, at.second);
    }
    ReadRecord end;
    EXPECT_NE(s.Read(&end), 0);
    // Proves that the steps back did cross block ends. The 200 added records have 5 words each,
    // 1000 in all: about 125 blocks of 8 words, but only about two of 512, so the large blocks
    // need just one crossing.
    EXPECT_GT(crossings, f.blockLen == 4096 ? 0 : 10);
  }
}

// Text records, one table: what each stream of lines gives, read after read,
// and the data words of the first record.
TEST(ABALibioText, ItemsPaddingAndMalformedRecords)
{
  struct Row {
    const char* name;
    std::vector<std::string> lines;          // each padded to 80 characters, LF
    std::vector<std::pair<int, int>> reads;  // status, key
    std::vector<std::pair<int, int>> ints;   // word, value
    std::vector<std::pair<int, double>> reals;
  };
  const std::string fill7 = "Aaaaaaaaa" + std::string("Abbbbbbbb") + "Acccccccc" + "Add" +
                            "dddddd" + "Aeeeeeeee" + "Affffffff" + "Agggggggg";
  const std::string atEnd =
      "*I 13I 41921I 6123456*I 16I 3101AaaaaaaaaAbbbbbbbbAccccccccAdddddddd*I 12I 42001";
  const Row rows[] = {
      {"I of width 3, D with exponent letter D",
       {"*I 14I 41921I 3123D 1.500000000000000D+02"},
       {{0, 1921}, {1, 0}},
       {{0, 123}},
       {{1, 150.0}}},
      {"an I item and a D item broken at line ends",
       {"*I 12I 41921*I 210I 41922" + fill7.substr(0, 54) + "I",
        " 3123D-2.500000000000000D-01*I 12I 42001"},
       {{0, 1921}, {0, 1922}, {0, 2001}, {1, 0}},
       {{6, 123}},
       {{7, -0.25}}},
      {"2001 ending inside a line, three blank lines, a record",
       {"*I 13I 41921I 15*I 12I 42001", "", "", "", "*I 13I 3101I 18"},
       {{0, 1921}, {0, 2001}, {0, 101}, {1, 0}},
       {{0, 5}},
       {}},
      {"2001 ending at the line end, a blank line, a record",
       {atEnd, "", "*I 13I 3101I 18"},
       {{0, 1921}, {0, 101}, {0, 2001}, {0, 101}, {1, 0}},
       {{0, 123456}},
       {}},
      {"I item wider than 95 digits", {"*I 13I 41921I96" + std::string(96, '9')}, {{1, 0}}, {}, {}},
      {"unknown item letter", {"*I 13I 41921X12345678"}, {{1, 0}}, {}, {}},
      {"more data items than a block holds",
       {"*I 12I 41921*I 3999I 41922"},
       {{0, 1921}, {1, 0}},
       {},
       {}},
      {"word count below 2", {"*I 11I 41921"}, {{2, 0}}, {}, {}},
      {"no star before the next record", {"*I 12I 41921 I 12I 41922"}, {{0, 1921}, {1, 0}}, {}, {}},
      {"digits that are not digits", {"*I 13I 41921I 21x"}, {{1, 0}}, {}, {}},
  };
  // Both lines must be exactly 80 characters. Otherwise the resize below would pad or cut them,
  // and the break would no longer fall where the row needs it.
  ASSERT_EQ(atEnd.size(), 80u);
  ASSERT_EQ(rows[1].lines[0].size(), 80u);
  TempDir dir;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string image;
    for (std::string l : row.lines) {
      l.resize(80, ' ');
      image += l + "\n";
    }
    Stream s;
    ASSERT_EQ(s.Open(dir.Write("r.fil", image)), 0);
    bool checked = false;
    for (size_t i = 0; i < row.reads.size(); ++i) {
      ReadRecord r;
      const int st = s.Read(&r);
      ASSERT_EQ(st, row.reads[i].first) << "read " << i;
      if (st == 0) EXPECT_EQ(r.key, row.reads[i].second) << "read " << i;
      // Skips records without data, so the expected words belong to the first record that has
      // some. In the row with broken items that is 1922, not 1921.
      if (st != 0 || r.n <= 2 || checked) continue;
      checked = true;
      for (const auto& [w, v] : row.ints) EXPECT_EQ(WordInt(r.words.data() + 8 * w, kNativeBig), v);
      for (const auto& [w, v] : row.reals)
        EXPECT_EQ(WordDouble(r.words.data() + 8 * w, kNativeBig), v);
    }
  }
}

TEST(ABALibioOpen, RefusalsAndSafetyChecks)
{
  TempDir dir;
  const std::vector<FilRecord> recs = kittest::FilSampleRecords();
  std::string good = kittest::FilBinary(recs, 64, false);
  // Replaces the leading length of the first block, stored in little order like the rest of the
  // image, and leaves all other bytes valid, so the length alone decides the result.
  auto withLength = [&](int len) {
    std::string b = good;
    kittest::FilPutInt(reinterpret_cast<unsigned char*>(b.data()), len, false);
    return b;
  };
  std::string longRecord = good;
  // Bytes 4 to 7 are the word count of the first record, right behind the block length. Nine data
  // words are 72 bytes, more than the 64-byte buffer, so the reader has to refuse the record
  // before it fills the buffer.
  kittest::FilPutInt(reinterpret_cast<unsigned char*>(longRecord.data()) + 4, 11,
                     false);  // 9 data words in 8
  // Starts with a valid record and is longer than 80 characters, so only the line end is lacking.
  std::string textNoEnd(100, ' ');
  textNoEnd.replace(0, 12, "*I 12I 41921");
  struct Row {
    const char* name;
    std::string bytes;
    int ierr;
    int readStatus;  // of the first read when open
  };
  const Row rows[] = {
      {"fewer than 16 bytes", good.substr(0, 15), 12, 0},
      {"no 1921 key in either order", std::string(64, 'x'), 12, 0},
      {"block length not a multiple of 8", withLength(60), 12, 0},
      {"block length zero", withLength(0), 12, 0},
      {"block length negative", withLength(-64), 12, 0},
      {"block length beyond the file", withLength(1 << 30), 12, 0},
      {"first text line without a line end", textNoEnd, 12, 0},
      {"record longer than a block", longRecord, 0, 1},
      {"good", good, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Stream s;
    EXPECT_EQ(s.Open(dir.Write("o.fil", row.bytes)), row.ierr);
    if (row.ierr) continue;
    ReadRecord r;
    EXPECT_EQ(s.Read(&r), row.readStatus);
  }
  Stream s;
  // A path without a file gives 6, distinct from the 12 for content that is refused.
  EXPECT_EQ(s.Open(dir.File("missing.fil")), 6);
}

TEST(ABALibioWrite, BlocksAreFramedAndTheLastIsFilledWithZeros)
{
  TempDir dir;
  const std::string path = dir.File("w.fil");
  vdm_ABALibio* p = vdm_ABALibioBegin();
  // Status 0 selects writing and has to be set before the open.
  vdm_ABALibioSetStatus(p, 0);
  int ierr = -1;
  vdm_ABALibioOpen(p, path.c_str(), &ierr);
  ASSERT_EQ(ierr, 0);
  vdm_ABALibioSetStatus(p, 1);  // ignored while open
  // One more integer than the 512 words of a 4096-byte block, so the first block goes out full and
  // one word is left waiting, which parameter 3 reports.
  std::vector<int> ints(513);
  for (int i = 0; i < 513; ++i) ints[size_t(i)] = i + 1;
  vdm_ABALibioWriteInt(p, 513, ints.data());
  int waiting = -1;
  vdm_ABALibioGetParami(p, 3, &waiting);
  EXPECT_EQ(waiting, 1);
  const double d = 2.5;
  vdm_ABALibioWriteDouble(p, 1, &d);
  vdm_ABALibioWriteChar(p, 1, "ABCDEFGH");
  // Writes out the partly filled block. The error state is asked for afterwards, so that it covers
  // this last write, and before the handle is ended.
  vdm_ABALibioClose(p);
  EXPECT_EQ(vdm_ABALibioError(p), 0);
  vdm_ABALibioEnd(p);

  const std::string b = TempDir::Read(path);
  ASSERT_EQ(b.size(), size_t(2 * (4096 + 8)));
  const auto* u = reinterpret_cast<const unsigned char*>(b.data());
  // Each block is length, 4096 data bytes, length: 4104 bytes. The lengths stand at 0 and 4100 for
  // the first block and at 4104 and 8204 for the second.
  for (size_t at : {size_t(0), size_t(4100), size_t(4104), size_t(8204)})
    EXPECT_EQ(WordInt(u + at, kNativeBig), 4096);
  for (int i = 0; i < 512; ++i) {
    EXPECT_EQ(WordInt(u + 4 + 8 * i, kNativeBig), i + 1);
    // An integer fills only the first half of its 8-byte word; the other four bytes must be zero.
    EXPECT_EQ(WordInt(u + 8 + 8 * i, kNativeBig), 0);
  }
  // The second block's data starts at 4104 + 4. It holds the 513th integer, the real and the
  // characters, one word each, so the zero fill starts at byte 24.
  const unsigned char* second = u + 4108;
  EXPECT_EQ(WordInt(second, kNativeBig), 513);
  EXPECT_EQ(WordDouble(second + 8, kNativeBig), 2.5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(second + 16), 8), "ABCDEFGH");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(second + 24), 4096 - 24),
            std::string(4096 - 24, '\0'));
}

// Every fixture cut at every length: a clear open or read status, and the
// records that do come are the first ones of the whole file, unchanged.
TEST(ABALibioTruncated, EveryCutGivesAStatusAndOnlyWholeRecords)
{
  const std::vector<FilRecord> recs = kittest::FilSampleRecords();
  TempDir dir{TempDir::InMemory{}};
  for (const Form& f : kForms) {
    SCOPED_TRACE(f.name);
    const std::string image = Image(f, recs);
    for (size_t len = 0; len < image.size(); ++len) {
      Stream s;
      const int ierr = s.Open(dir.Write("cut.fil", image.substr(0, len)));
      if (ierr != 0) {
        // A cut that leaves too little to recognise the file is refused with the same code as bad
        // content.
        EXPECT_EQ(ierr, 12) << len;
        continue;
      }
      std::vector<ReadRecord> got;
      const int st = s.ReadAll(&got);
      EXPECT_TRUE(st == 1 || st == 2) << len;
      // Keeps the index into recs below in range, and catches a cut file that yields more records
      // than the whole one.
      ASSERT_LE(got.size(), recs.size()) << len;
      for (size_t i = 0; i < got.size(); ++i) ExpectRecord(recs[i], got[i], DataBig(f), i);
    }
  }
}

// Joins the data words from word `from` on into one string and strips the trailing spaces that
// fill the last word. `from` must not exceed the number of data words, because the subtraction is
// unsigned.
std::string Text(const ReadRecord& r, size_t from = 0)
{
  std::string s(reinterpret_cast<const char*>(r.words.data()) + from * 8,
                r.words.size() - from * 8);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST(ABALibioRealFiles, EveryFileIsWalkedToItsEnd)
{
  // The result is used as a prefix for the file names, so it has to end with a separator. Without
  // the folder the test is skipped, not failed.
  const std::string folder = kittest::FilRealFile("");
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no real results files in " << folder;
  struct Row {
    const char* file;
    size_t records;
    int nodes;
    const char* type;
    const char* heading;
  };
  const Row rows[] = {
      {"quad_CPE4.fil", 50, 4, "CPE4", "Test elements of the type CPE4 with quad shape"},
      {"quad_CPE4H.fil", 50, 4, "CPE4H", "Test elements of the type CPE4H with quad shape"},
      {"quad_CPS4R.fil", 38, 4, "CPS4R", "Test elements of the type CPS4R with quad shape"},
      {"tri_CPS3.fil", 35, 3, "CPS3", "Test elements of the type CPS3 with triangular shape"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    Stream s;
    ASSERT_EQ(s.Open(folder + row.file), 0);
    std::vector<ReadRecord> got;
    EXPECT_EQ(s.ReadAll(&got), 1);
    int off;
    int64_t pos;
    vdm_ABALibioGetPos(s.p, &off, &pos);
    // After the end status the position stands at the file size, which shows that nothing was left
    // unread.
    EXPECT_EQ(pos, int64_t(std::filesystem::file_size(folder + row.file)));
    EXPECT_EQ(got.size(), row.records);
    std::map<int, int> byKey;
    // A key that never occurs reads as 0 in the checks below, because the map inserts a zero on
    // first access.
    for (const ReadRecord& r : got) ++byKey[r.key];
    EXPECT_EQ(byKey[1921], 1);
    EXPECT_EQ(byKey[1922], 1);
    EXPECT_EQ(byKey[2000], 1);
    EXPECT_EQ(byKey[2001], 2);  // the end of the model data, then of the increment
    EXPECT_EQ(byKey[1901], row.nodes);
    EXPECT_EQ(byKey[1900], 1);
    for (int key : {101, 107, 11, 21, 8}) EXPECT_GT(byKey[key], 0) << key;
    for (const ReadRecord& r : got) {
      if (r.key == 1921) EXPECT_EQ(Text(r).substr(0, 6), "6.23-1");
      if (r.key == 1922) EXPECT_EQ(Text(r), row.heading);
      // The type name is the second data word, at byte 8, filled with spaces to eight characters:
      // CPS3 is stored with four spaces behind it.
      if (r.key == 1900)
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.words.data()) + 8, 8),
                  (std::string(row.type) + "        ").substr(0, 8));
      if (r.key == 2000) EXPECT_EQ(WordDouble(r.words.data(), kNativeBig), 1.0);
    }
    if (std::string(row.file) == "quad_CPE4.fil") {
      const double xy[4][2] = {{0.1, 0.2}, {12.9, 0.2}, {0.1, 10.5}, {12.9, 10.5}};
      int node = 0;
      for (const ReadRecord& r : got) {
        if (r.key != 1901) continue;
        // Data word 0 is the node number and words 1 and 2 are the coordinates. The nodes must
        // come in the order 1 to 4, and the exact comparison needs the reader to convert 12.9 to
        // the same double as the compiler.
        EXPECT_EQ(WordInt(r.words.data(), kNativeBig), node + 1);
        EXPECT_EQ(WordDouble(r.words.data() + 8, kNativeBig), xy[node][0]);
        EXPECT_EQ(WordDouble(r.words.data() + 16, kNativeBig), xy[node][1]);
        ++node;
      }
    }
  }
}

}  // namespace
