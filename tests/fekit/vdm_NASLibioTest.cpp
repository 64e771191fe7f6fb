#include "vdm/vdm_NASLibio.h"
#include "vdm/vdm_NASop2io.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"

#include "FileSizeLimitSupport.h"
#include "KitTestSupport.h"
#include "Op2Fixture.h"
#include "TempDir.h"
#include "common/OwnDeviceNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Op2Image;
using kittest::Report;
using kittest::TempDir;

std::string Op2RealDir()
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real") + "/nastran_op2";
}

struct Op2Label {
  int date[3];
  char code[29];
  char label[9];
  float version = 0;
  char text[32] = "";
};

// Opens and reads the label; the reader, or null when either fails.
vdm_NASLibio* Op2OpenFile(const std::string& path, Op2Label* lab, int* err)
{
  vdm_NASLibio* io = vdm_NASLibioBegin();
  vdm_NASLibioOpen(io, path.c_str(), err);
  if (*err == 0)
    vdm_NASLibioReadLabel(io, lab->date, lab->code, lab->label, &lab->version, lab->text, err);
  if (*err != 0) {
    vdm_NASLibioEnd(io);
    return nullptr;
  }
  return io;
}

// Opens the file and reads its label and its first block's header, so that the
// reader stands at the block's first logical record; null when a step fails.
vdm_NASLibio* Op2OpenFirstBlock(const std::string& path)
{
  Op2Label lab;
  int err = 0;
  vdm_NASLibio* io = Op2OpenFile(path, &lab, &err);
  if (!io) return nullptr;
  char name[9];
  int tr[7], recno, header[4], end;
  vdm_NASLibioReadHeader(io, name, tr, &recno, header, &end);
  if (end == 0) return io;
  vdm_NASLibioEnd(io);
  return nullptr;
}

// An image of a label and a block's header, up to its first logical record.
Op2Image Op2BlockStart(int ws, bool swapped)
{
  Op2Image img(ws, swapped);
  img.Label("XXXXXXXX");
  img.Head("OUGV1   ", {1, 2, 3, 4, 5, 6, 7}, {});
  return img;
}

std::string Op2Trim(const char* s)
{
  std::string t(s);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

struct Op2BlockWalk {
  std::string name;
  int64_t pos;
  int records;  // logical records
  int64_t words;
};

// Every block to the end of data: the first logical record of each block by a
// whole-record read, the second by reads of 7 words, the rest by skips. The
// walk's words count every word of every logical record.
std::vector<Op2BlockWalk> Op2Walk(vdm_NASLibio* io, int* endcode, size_t bufwords = size_t(1) << 21)
{
  std::vector<Op2BlockWalk> blocks;
  // One buffer for every walk: many walks of truncated copies would
  // otherwise clear a fresh one each.
  static std::vector<int> buf;
  if (buf.size() < bufwords) buf.resize(bufwords);
  for (;;) {
    Op2BlockWalk b{};
    vdm_NASLibioTell(io, &b.pos);
    char name[9];
    int trailer[7], recno, header[4], end;
    vdm_NASLibioReadHeader(io, name, trailer, &recno, header, &end);
    if (end) {
      *endcode = vdm_NASLibioError(io);
      return blocks;
    }
    b.name = Op2Trim(name);
    for (int rec = 0;; ++rec) {
      int count = 0, status = 0, err = 0;
      if (rec == 0) {
        vdm_NASLibioRead(io, buf.data(), int(bufwords), 1, &count, &status, &err);
        b.words += count;
      } else if (rec == 1) {
        do {
          vdm_NASLibioRead(io, buf.data(), 7, 0, &count, &status, &err);
          b.words += count;
        } while (err == 0 && status == 0 && count == 7);
        if (err == 0 && status == 0) vdm_NASLibioRead(io, buf.data(), 0, 1, &count, &status, &err);
      } else {
        vdm_NASLibioRead(io, nullptr, 0, 1, &count, &status, &err);
      }
      if (err) {
        *endcode = -1;
        return blocks;
      }
      if (status == 2) break;
      ++b.records;
    }
    blocks.push_back(b);
  }
}

struct Op2RealFile {
  const char* file;
  int longwords;
  const char* label;
  const char* blocks;
};

TEST(NASLibioRealFiles, EveryFileWalksToItsEndAndSeeksBack)
{
  const Op2RealFile files[] = {
      {"9zk6b5uuo.op2", 0, "",
       "GEOM1 GEOM2 EPT MPT OUGV1 OQG1 OES1 OSTR1 ONRGY1 OUGV1 OQG1 OES1 OSTR1 ONRGY1 OUGV1 OQG1 "
       "OES1 OSTR1 "
       "ONRGY1 OUGV1 OQG1 OES1 OSTR1 ONRGY1"},
      {"hm14.op2", 0, "OS12.210", "CASECC GEOM1S GEOM2S GEOM3S GEOM4S EPTS MPTS OUGV1 OES1X"},
      {"static_elements.op2", 0, "NX10.1",
       "PVT0 CASECC GEOM1S GEOM2S GEOM3S GEOM4S EPTS MPTS BGPDTS EQEXINS OQG1 OQMG1 OUGV1 OES1C "
       "OSTR1C OGPFB1 "
       "ONRGY1 OEF1X OES1X1 OSTR1X OPG1"},
      {"time_thermal_elements.op2", 0, "XXXXXXXX",
       "GEOM1 GEOM2 GEOM3 EPT MPTS DYNAMICS DIT OUGV1 OEF1X OPG1"},
      {"sdr11se_s2dclg.op2", 1, "NX2019.2",
       "PVT0 GPL GPDT EPT MPT GEOM2 GEOM3 GEOM4 GEOM1 BGPDT DIT DYNAMICS CASECC EQEXIN OGPWG OGPWG "
       "OGPWG OGPWG "
       "OGPWG OGPWG OGPWG FRL BHH KHH BOUGV1 OESVM1 OPG1"},
  };
  for (const Op2RealFile& f : files) {
    SCOPED_TRACE(f.file);
    const std::string path = Op2RealDir() + "/" + f.file;
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "real OUTPUT2 files not present";
    Op2Label lab;
    int err = 0;
    vdm_NASLibio* io = Op2OpenFile(path, &lab, &err);
    ASSERT_NE(io, nullptr) << err;
    EXPECT_EQ(Op2Trim(lab.label), std::string(f.label));
    if (f.label[0]) EXPECT_STREQ(lab.code, "NASTRAN FORT TAPE ID CODE - ");
    int value = -1;
    vdm_NASLibioGetInteger(io, 1, &value);
    EXPECT_EQ(value, f.longwords);
    int endcode = -2;
    const std::vector<Op2BlockWalk> blocks = Op2Walk(io, &endcode);
    EXPECT_EQ(endcode, 0);
    std::string names;
    for (const Op2BlockWalk& b : blocks) names += (names.empty() ? "" : " ") + b.name;
    EXPECT_EQ(names, f.blocks);
    int64_t at = 0;
    vdm_NASLibioTell(io, &at);
    EXPECT_EQ(at, int64_t(std::filesystem::file_size(path)));

    // Back to every block in reverse order: the same records come again.
    for (size_t k = blocks.size(); k-- > 0;) {
      vdm_NASLibioSeek(io, blocks[k].pos);
      int end2 = -1;
      const std::vector<Op2BlockWalk> again = Op2Walk(io, &end2);
      ASSERT_EQ(again.size(), blocks.size() - k);
      EXPECT_EQ(again[0].name, blocks[k].name);
      EXPECT_EQ(again[0].records, blocks[k].records);
      EXPECT_EQ(again[0].words, blocks[k].words);
      EXPECT_EQ(end2, 0);
    }
    vdm_NASLibioClose(io);
    vdm_NASLibioEnd(io);
  }
}

TEST(NASLibioRealFiles, VersionsOfTheLabels)
{
  const std::string path = Op2RealDir() + "/sdr11se_s2dclg.op2";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "real OUTPUT2 files not present";
  Op2Label lab;
  int err = 0;
  vdm_NASLibio* io = Op2OpenFile(path, &lab, &err);
  ASSERT_NE(io, nullptr);
  EXPECT_FLOAT_EQ(lab.version, 2019.2f);
  EXPECT_STREQ(lab.text, "2019.2");
  EXPECT_EQ(lab.date[0], 9);
  EXPECT_EQ(lab.date[1], 20);
  EXPECT_EQ(lab.date[2], 19);
  vdm_NASLibioEnd(io);
}

// ---------------------------------------------------------------------------
// Files of the kit's writer.

struct Op2Written {
  std::vector<int> words;
  int kind;  // 0 ints, 1 floats, 2 complex, 3 doubles
};

std::vector<int> Op2Pattern(int n, int seed)
{
  std::vector<int> w(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) w[size_t(k)] = seed * 100003 + k * 7 - 5000;
  return w;
}

void Op2AddRecord(vdm_NASop2io* w, const Op2Written& r)
{
  vdm_NASop2ioDataInit(w);
  const int n = int(r.words.size());
  if (r.kind == 0) {
    vdm_NASop2ioDataAdd(w, n, r.words.data());
  } else if (r.kind == 1) {
    std::vector<float> f(r.words.size());
    std::memcpy(f.data(), r.words.data(), r.words.size() * 4);
    // In pieces: a physical record boundary may fall inside any piece.
    for (int k = 0; k < n; k += 1000) vdm_NASop2ioDataAdd(w, std::min(1000, n - k), f.data() + k);
  } else if (r.kind == 2) {
    std::vector<float> f(r.words.size());
    std::memcpy(f.data(), r.words.data(), r.words.size() * 4);
    vdm_NASop2ioDataAddC(w, n / 2, f.data());
  } else {
    std::vector<double> d(r.words.size() / 2);
    std::memcpy(d.data(), r.words.data(), d.size() * 8);
    vdm_NASop2ioDataAddD(w, int(d.size()), d.data());
  }
  vdm_NASop2ioDataTerm(w);
}

void Op2WriteBlock(vdm_NASop2io* w, const char* name, const std::vector<Op2Written>& recs)
{
  const int trailer[7] = {101, 1, 2, 3, 4, 5, 6};
  const int values[3] = {1, 2, 3};
  vdm_NASop2ioWriteDBHead(w, name, trailer, "HEADNAME", 3, values);
  for (const Op2Written& r : recs) Op2AddRecord(w, r);
  vdm_NASop2ioWriteDBTail(w);
}

// Reads every block: names and the records' words.
std::vector<std::pair<std::string, std::vector<std::vector<int>>>> Op2ReadAll(
    const std::string& path)
{
  std::vector<std::pair<std::string, std::vector<std::vector<int>>>> out;
  Op2Label lab;
  int err = 0;
  vdm_NASLibio* io = Op2OpenFile(path, &lab, &err);
  EXPECT_NE(io, nullptr);
  if (!io) return out;
  EXPECT_STREQ(lab.label, "XXXXXXXX");
  for (;;) {
    char name[9];
    int trailer[7], recno, header[4], end;
    vdm_NASLibioReadHeader(io, name, trailer, &recno, header, &end);
    if (end) break;
    EXPECT_EQ(trailer[0], 101);
    EXPECT_EQ(header[2], 1);
    out.push_back({Op2Trim(name), {}});
    for (;;) {
      std::vector<int> words(20000);
      int count = 0, status = 0;
      vdm_NASLibioRead(io, words.data(), int(words.size()), 1, &count, &status, &err);
      EXPECT_EQ(err, 0);
      if (err || status == 2) break;
      // The views hold the same words.
      std::vector<int> bits(static_cast<size_t>(count));
      vdm_NASLibioGetFloatBits(io, 0, count, bits.data());
      words.resize(size_t(count));
      EXPECT_EQ(bits, words);
      out.back().second.push_back(words);
    }
  }
  EXPECT_EQ(vdm_NASLibioError(io), 0);
  vdm_NASLibioEnd(io);
  return out;
}

TEST(NASop2ioRoundTrip, RecordsOfEverySizeComeBackWordForWord)
{
  TempDir dir;
  const std::string path = dir.File("rt.op2");
  std::vector<Op2Written> recs;
  const int sizes[] = {1, 2, 7, 4097, 4098, 4099, 8196, 8197, 10000};
  int seed = 0;
  for (int n : sizes)
    for (int kind = 0; kind < 4; ++kind)
      if (kind < 2 || n % 2 == 0) recs.push_back({Op2Pattern(n, ++seed), kind});
  ErrorRecorder errors;
  vdm_NASop2io* w = vdm_NASop2ioBegin();
  vdm_NASop2ioOpen(w, path.c_str(), 2);
  vdm_NASop2ioWriteLabel(w, 29, 12, 2026);
  Op2WriteBlock(w, "OUGV1", recs);
  vdm_NASop2ioWriteEOD(w);
  // A block over the end-of-data marker.
  vdm_NASop2ioRewindEOD(w);
  Op2WriteBlock(w, "SECONDBLOCKNAME", {{Op2Pattern(5, 77), 0}});
  vdm_NASop2ioWriteEOD(w);
  vdm_NASop2ioClose(w);
  EXPECT_EQ(vdm_NASop2ioError(w), 0);
  // One more after an append open.
  vdm_NASop2ioOpen(w, path.c_str(), 1);
  Op2WriteBlock(w, "GEOM1", {{Op2Pattern(4099, 78), 0}});
  vdm_NASop2ioWriteEOD(w);
  vdm_NASop2ioClose(w);
  EXPECT_EQ(vdm_NASop2ioError(w), 0);
  vdm_NASop2ioEnd(w);
  EXPECT_EQ(errors.Count(), 0u);

  const auto blocks = Op2ReadAll(path);
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[0].first, "OUGV1");
  EXPECT_EQ(blocks[1].first, "SECONDBL");
  EXPECT_EQ(blocks[2].first, "GEOM1");
  ASSERT_EQ(blocks[0].second.size(), recs.size());
  for (size_t k = 0; k < recs.size(); ++k) EXPECT_EQ(blocks[0].second[k], recs[k].words) << k;
  ASSERT_EQ(blocks[2].second.size(), 1u);
  EXPECT_EQ(blocks[2].second[0], Op2Pattern(4099, 78));
}

std::string Op2Framed(const std::vector<int>& words)
{
  std::string s;
  const int m = int(words.size()) * 4;
  s.append(reinterpret_cast<const char*>(&m), 4);
  s.append(reinterpret_cast<const char*>(words.data()), words.size() * 4);
  s.append(reinterpret_cast<const char*>(&m), 4);
  return s;
}

std::string Op2FramedText(const char* text)
{
  std::vector<int> w(std::strlen(text) / 4);
  std::memcpy(w.data(), text, w.size() * 4);
  return Op2Framed(w);
}

TEST(NASop2ioRoundTrip, BytesOfLabelHeaderSplitsAndEnd)
{
  TempDir dir;
  const std::string path = dir.File("bytes.op2");
  vdm_NASop2io* w = vdm_NASop2ioBegin();
  vdm_NASop2ioOpen(w, path.c_str(), 2);
  vdm_NASop2ioWriteLabel(w, 29, 12, 2026);
  const int trailer[7] = {7, 6, 5, 4, 3, 2, 1};
  const int values[2] = {11, 12};
  vdm_NASop2ioWriteDBHead(w, "GEOM1", trailer, "GEOM1S", 2, values);
  const std::vector<int> a = Op2Pattern(4098, 1), b = Op2Pattern(4099, 2);
  vdm_NASop2ioDataInit(w);
  vdm_NASop2ioDataAdd(w, 4098, a.data());
  vdm_NASop2ioDataTerm(w);
  vdm_NASop2ioDataInit(w);
  vdm_NASop2ioDataAdd(w, 4099, b.data());
  vdm_NASop2ioDataTerm(w);
  vdm_NASop2ioWriteDBTail(w);
  vdm_NASop2ioWriteEOD(w);
  vdm_NASop2ioClose(w);
  vdm_NASop2ioEnd(w);

  std::string want = Op2Framed({3}) + Op2Framed({12, 29, 2026}) + Op2Framed({7}) +
                     Op2FramedText("NASTRAN FORT TAPE ID CODE - ") + Op2Framed({2}) +
                     Op2FramedText("XXXXXXXX") + Op2Framed({-1}) + Op2Framed({0});
  want += Op2Framed({2}) + Op2FramedText("GEOM1   ") + Op2Framed({-1}) + Op2Framed({7}) +
          Op2Framed({7, 6, 5, 4, 3, 2, 1}) + Op2Framed({-2}) + Op2Framed({1}) + Op2Framed({0}) +
          Op2Framed({4});
  std::vector<int> head(4);
  std::memcpy(head.data(), "GEOM1S  ", 8);
  head[2] = 11;
  head[3] = 12;
  want += Op2Framed(head) + Op2Framed({-3});
  want += Op2Framed({1}) + Op2Framed({0}) + Op2Framed({4098}) + Op2Framed(a) + Op2Framed({-4});
  want += Op2Framed({1}) + Op2Framed({0}) + Op2Framed({4098}) +
          Op2Framed(std::vector<int>(b.begin(), b.begin() + 4098)) + Op2Framed({1}) +
          Op2Framed({b[4098]}) + Op2Framed({-5});
  want += Op2Framed({1}) + Op2Framed({0}) + Op2Framed({0}) + Op2Framed({0});
  const std::string got = TempDir::Read(path);
  EXPECT_EQ(got.size(), want.size());
  EXPECT_TRUE(got == want);
  EXPECT_EQ(got.substr(got.size() - 12), Op2Framed({0}));
}

TEST(NASop2ioRoundTrip, AppendToAByteReversedFileKeepsItsOrder)
{
  TempDir dir;
  Op2Image img(4, true);
  img.Label("XXXXXXXX");
  img.Head("GEOM1   ", {101, 2, 3, 4, 5, 6, 7}, {1});
  img.Logical({{5, 6}}, -4);
  img.Tail();
  img.EndOfData();
  const std::string path = dir.Write("rev.op2", img.Bytes());
  vdm_NASop2io* w = vdm_NASop2ioBegin();
  vdm_NASop2ioOpen(w, path.c_str(), 1);
  Op2WriteBlock(w, "OUGV1", {{Op2Pattern(4100, 3), 0}, {Op2Pattern(2, 4), 3}});
  vdm_NASop2ioWriteEOD(w);
  vdm_NASop2ioClose(w);
  EXPECT_EQ(vdm_NASop2ioError(w), 0);
  vdm_NASop2ioEnd(w);
  const auto blocks = Op2ReadAll(path);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[1].first, "OUGV1");
  ASSERT_EQ(blocks[1].second.size(), 2u);
  EXPECT_EQ(blocks[1].second[0], Op2Pattern(4100, 3));
  EXPECT_EQ(blocks[1].second[1], Op2Pattern(2, 4));
}

TEST(NASop2ioFailures, WritesWithoutAFileAndBadOpens)
{
  TempDir dir;
  ErrorRecorder errors;
  vdm_NASop2io* w = vdm_NASop2ioBegin();
  const int trailer[7] = {};
  const int one = 1;
  struct Op {
    const char* name;
    void (*fn)(vdm_NASop2io*, const int*, const int*);
  };
  const Op ops[] = {
      {"vdm_NASop2ioWriteLabel",
       [](vdm_NASop2io* p, const int*, const int*) { vdm_NASop2ioWriteLabel(p, 1, 2, 3); }},
      {"vdm_NASop2ioWriteDBHead",
       [](vdm_NASop2io* p, const int* t, const int*) {
         vdm_NASop2ioWriteDBHead(p, "A", t, "B", 0, nullptr);
       }},
      {"vdm_NASop2ioDataInit",
       [](vdm_NASop2io* p, const int*, const int*) { vdm_NASop2ioDataInit(p); }},
      {"vdm_NASop2ioDataAdd",
       [](vdm_NASop2io* p, const int*, const int* v) { vdm_NASop2ioDataAdd(p, 1, v); }},
      {"vdm_NASop2ioDataTerm",
       [](vdm_NASop2io* p, const int*, const int*) { vdm_NASop2ioDataTerm(p); }},
      {"vdm_NASop2ioWriteDBTail",
       [](vdm_NASop2io* p, const int*, const int*) { vdm_NASop2ioWriteDBTail(p); }},
      {"vdm_NASop2ioWriteEOD",
       [](vdm_NASop2io* p, const int*, const int*) { vdm_NASop2ioWriteEOD(p); }},
      {"vdm_NASop2ioRewindEOD",
       [](vdm_NASop2io* p, const int*, const int*) { vdm_NASop2ioRewindEOD(p); }},
  };
  for (const Op& op : ops) {
    errors.Clear();
    op.fn(w, trailer, &one);
    EXPECT_EQ(errors.Last(), (Report{op.name, 8, "NASop2io not open"}));
    EXPECT_EQ(vdm_NASop2ioError(w), 8);
  }

  // A file that is not OUTPUT2 is closed again: later writes refuse.
  const std::string bad = dir.Write("bad.op2", std::string(40, 'x'));
  errors.Clear();
  vdm_NASop2ioOpen(w, bad.c_str(), 1);
  EXPECT_EQ(errors.Last(), (Report{"vdm_NASop2ioOpen", 6, "File " + bad + " is not op2 format"}));
  vdm_NASop2ioDataAdd(w, 1, &one);
  EXPECT_EQ(errors.Last(), (Report{"vdm_NASop2ioDataAdd", 8, "NASop2io not open"}));
  EXPECT_EQ(TempDir::Read(bad), std::string(40, 'x'));
  // A labelled file without the end-of-data marker.
  Op2Image img(4, false);
  img.Label("XXXXXXXX");
  img.Key(2);
  const std::string noend = dir.Write("noend.op2", img.Bytes());
  vdm_NASop2ioOpen(w, noend.c_str(), 1);
  EXPECT_EQ(errors.Last().message, "File " + noend + " is not op2 format");
  vdm_NASop2ioOpen(w, dir.File("missing/x.op2").c_str(), 1);
  EXPECT_EQ(errors.Last(), (Report{"vdm_NASop2ioOpen", 6,
                                   "Unable to open file " + dir.File("missing/x.op2") +
                                       ": No such file or directory"}));
  vdm_NASop2ioOpen(w, noend.c_str(), 3);
  EXPECT_EQ(errors.Last(), (Report{"vdm_NASop2ioOpen", 2, "mode= 3"}));
  vdm_NASop2ioError(w);

  // A disk that takes no more (the file-size limit): every failed write is reported and
  // the writer goes on within its buffer. The records are larger than the stream's
  // buffer, so the writes fail while data is added, not first at the close.
  TempDir nodes;
  {
    errors.Clear();
    const std::string limited = nodes.File("limited.op2");
    kittest::FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.Active());
    vdm_NASop2ioOpen(w, limited.c_str(), 2);
    vdm_NASop2ioWriteLabel(w, 1, 1, 2000);
    const std::vector<int> many = Op2Pattern(200000, 9);
    for (int k = 0; k < 3; ++k) {
      vdm_NASop2ioDataInit(w);
      vdm_NASop2ioDataAdd(w, int(many.size()), many.data());
      vdm_NASop2ioDataTerm(w);
    }
    vdm_NASop2ioClose(w);
    EXPECT_EQ(vdm_NASop2ioError(w), 6);
    EXPECT_GE(errors.Count(), 3u);
    EXPECT_EQ(errors.All()[0], (Report{"vdm_NASop2ioDataAdd", 6,
                                       "Unable to write " + limited + ": File too large"}));
    vdm_NASop2ioWriteEOD(w);
    EXPECT_EQ(errors.Last(), (Report{"vdm_NASop2ioWriteEOD", 8, "NASop2io not open"}));
    vdm_NASop2ioError(w);
  }
  // A device at the name is not written into: the open names what it is.
  const std::string full = devicetest::MakeFullDevice(nodes.File("full-device"));
  if (!full.empty()) {
    vdm_NASop2ioOpen(w, full.c_str(), 2);
    EXPECT_EQ(vdm_NASop2ioError(w), 6);
    EXPECT_NE(errors.Last().message.find(full + ": it is a character device, not a regular file"),
              std::string::npos)
        << errors.Last().message;
  }

  // Open twice; an empty data record writes nothing and keeps its number.
  const std::string path = dir.File("empty.op2");
  vdm_NASop2ioOpen(w, path.c_str(), 2);
  vdm_NASop2ioOpen(w, path.c_str(), 2);
  EXPECT_EQ(errors.Last(), (Report{"vdm_NASop2ioOpen", 8, "NASop2io is already open"}));
  vdm_NASop2ioWriteLabel(w, 1, 1, 2000);
  vdm_NASop2ioWriteDBHead(w, "OUGV1", trailer, "OUGV1", 0, nullptr);
  vdm_NASop2ioDataInit(w);
  vdm_NASop2ioDataTerm(w);
  vdm_NASop2ioDataInit(w);
  vdm_NASop2ioDataAdd(w, 1, &one);
  vdm_NASop2ioDataTerm(w);
  vdm_NASop2ioWriteDBTail(w);
  vdm_NASop2ioWriteEOD(w);
  // Ended without a close: the file is closed with every record written.
  vdm_NASop2ioEnd(w);
  Op2Label lab;
  int err = 0;
  vdm_NASLibio* io = Op2OpenFile(path, &lab, &err);
  ASSERT_NE(io, nullptr);
  char name[9];
  int tr[7], recno, header[4], end;
  vdm_NASLibioReadHeader(io, name, tr, &recno, header, &end);
  ASSERT_EQ(end, 0);
  int v = 0, count = 0, status = 0;
  vdm_NASLibioRead(io, &v, 1, 1, &count, &status, &err);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(status, 1);
  int64_t pos;
  vdm_NASLibioTell(io, &pos);
  // The record number that ended the one record is -4.
  vdm_NASLibioSeek(io, pos - 12);
  int key[3];
  FILE* f = std::fopen(path.c_str(), "rb");
  std::fseek(f, long(pos - 12), SEEK_SET);
  ASSERT_EQ(std::fread(key, 4, 3, f), 3u);
  std::fclose(f);
  EXPECT_EQ(key[1], -4);
  vdm_NASLibioEnd(io);
}

// ---------------------------------------------------------------------------
// Files the kit's writer cannot make.

struct Op2Variant {
  int ws;
  bool swap;
};

Op2Image Op2OneBlock(int ws, bool swap, const char* label, const std::string& version)
{
  Op2Image img(ws, swap);
  if (label) img.Label(label, version);
  img.Head("OUGV1   ", {101, 2, 3, 4, 5, 6, 7}, {10, 20, 30});
  img.Logical({{1, 2, 3}, {4, 5}}, -4);
  img.Tail();
  img.EndOfData();
  return img;
}

TEST(NASLibioFixtures, WordSizesByteOrdersAndLabels)
{
  TempDir dir;
  const Op2Variant variants[] = {{4, false}, {4, true}, {8, false}, {8, true}};
  for (const Op2Variant& v : variants) {
    SCOPED_TRACE(std::to_string(v.ws) + (v.swap ? " reversed" : ""));
    Op2Image img(v.ws, v.swap);
    img.Label("NX2019.2", "2020   1   0");
    img.Head("OUGV1   ", {101, 2, 3, 4, 5, 6, 7}, {10, 20, 30, 40, 50});
    img.Logical({{1, 2, 3}, {-4, 5}}, -4);
    img.Key(1);
    img.Record({0});
    img.Key(3);
    img.Reals({1.5, -2.25, 1e300 * (v.ws == 8)});
    img.Key(-5);
    img.Tail();
    img.EndOfData();
    const std::string path = dir.Write("v.op2", img.Bytes());
    Op2Label lab;
    int err = 0;
    vdm_NASLibio* io = Op2OpenFile(path, &lab, &err);
    ASSERT_NE(io, nullptr) << err;
    int flag = -1;
    vdm_NASLibioGetInteger(io, 1, &flag);
    EXPECT_EQ(flag, v.ws == 8);
    vdm_NASLibioGetInteger(io, 2, &flag);
    EXPECT_EQ(flag, int(v.swap));
    EXPECT_STREQ(lab.code, "NASTRAN FORT TAPE ID CODE - ");
    EXPECT_STREQ(lab.label, "NX2019.2");
    EXPECT_EQ(lab.date[0], 7);
    EXPECT_EQ(lab.date[2], 2024);
    // The version record wins over the label's text.
    EXPECT_FLOAT_EQ(lab.version, 2020.1f);
    EXPECT_STREQ(lab.text, "2020.1.0");
    char name[9];
    int tr[7], recno, header[4], end;
    vdm_NASLibioReadHeader(io, name, tr, &recno, header, &end);
    ASSERT_EQ(end, 0);
    EXPECT_STREQ(name, "OUGV1   ");
    EXPECT_EQ(tr[0], 101);
    EXPECT_EQ(tr[6], 7);
    EXPECT_EQ(recno, 0);
    EXPECT_EQ(header[2], 10);
    EXPECT_EQ(header[3], 20);
    int hw[7] = {};
    vdm_NASLibioGetInts(io, 2, 5, hw);
    EXPECT_EQ(hw[4], 50);
    int ints[8] = {};
    int count = 0, status = 0;
    vdm_NASLibioRead(io, ints, 8, 0, &count, &status, &err);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(ints[3], -4);
    int64_t lv = 0;
    vdm_NASLibioGetLong(io, 3, &lv);
    EXPECT_EQ(lv, -4);
    vdm_NASLibioRead(io, ints, 3, 1, &count, &status, &err);
    EXPECT_EQ(status, 1);
    float f[3];
    double d[3];
    vdm_NASLibioGetFloats(io, 0, 3, f);
    vdm_NASLibioGetDoubles(io, 0, 3, d);
    EXPECT_EQ(f[0], 1.5f);
    EXPECT_EQ(d[1], -2.25);
    if (v.ws == 8) EXPECT_EQ(d[2], 1e300);
    vdm_NASLibioRead(io, ints, 1, 1, &count, &status, &err);
    EXPECT_EQ(status, 2);
    vdm_NASLibioReadHeader(io, name, tr, &recno, header, &end);
    EXPECT_EQ(end, 1);
    EXPECT_EQ(vdm_NASLibioError(io), 0);
    vdm_NASLibioEnd(io);
  }
}

TEST(NASLibioFixtures, LabelVersionsUnderACommaLocale)
{
  TempDir dir;
  const char* old = std::setlocale(LC_NUMERIC, "de_DE.utf8");
  struct Case {
    const char* label;
    float version;
    const char* text;
  };
  const Case cases[] = {{"NX2019.2", 2019.2f, "2019.2"},
                        {"SC10.5  ", 10.5f, "10.5"},
                        {"NX10.1  ", 10.1f, "10.1"},
                        {"OS12.210", 0, ""},
                        {"XXXXXXXX", 0, ""}};
  for (const Case& c : cases) {
    Op2Image img(4, false);
    img.Label(c.label);
    img.EndOfData();
    Op2Label lab;
    lab.version = 99;
    int err = 0;
    vdm_NASLibio* io = Op2OpenFile(dir.Write("l.op2", img.Bytes()), &lab, &err);
    ASSERT_NE(io, nullptr);
    EXPECT_FLOAT_EQ(lab.version, c.version) << c.label;
    EXPECT_STREQ(lab.text, c.text);
    vdm_NASLibioEnd(io);
  }
  std::setlocale(LC_NUMERIC, "C");
  if (!old) GTEST_SKIP() << "no de_DE.utf8 locale: cases ran in the C locale";
}

TEST(NASLibioFixtures, LabelLessFilesAndCompactHeaders)
{
  TempDir dir;
  Op2Image c(4, true);
  c.Head("GEOM1   ", {1, 2, 3, 4, 5, 6, 7}, {});
  c.Logical({{9}}, -4);
  c.Tail();
  // The compact block: four integers, the name, two words.
  c.Count(32);
  for (int64_t w : {21, 22, 23, 24}) c.Word(w);
  std::string bytes = c.Bytes() + "OES1X   ";
  Op2Image rest(4, true);
  rest.Word(0);
  rest.Word(0);
  rest.Count(32);
  rest.Logical({{8, 9}}, -2);
  bytes += rest.Bytes();
  const std::string path = dir.Write("nolabel.op2", bytes);
  Op2Label lab;
  lab.version = 5;
  int err = 0;
  vdm_NASLibio* io = Op2OpenFile(path, &lab, &err);
  ASSERT_NE(io, nullptr);
  EXPECT_EQ(lab.date[0], 0);
  EXPECT_STREQ(lab.label, "");
  EXPECT_EQ(lab.version, 5);
  char name[9];
  int tr[7], recno, header[4], end;
  vdm_NASLibioReadHeader(io, name, tr, &recno, header, &end);
  ASSERT_EQ(end, 0);
  EXPECT_STREQ(name, "GEOM1   ");
  int v[4], count, status;
  vdm_NASLibioRead(io, v, 4, 1, &count, &status, &err);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(v[0], 9);
  vdm_NASLibioRead(io, v, 0, 1, &count, &status, &err);
  EXPECT_EQ(status, 2);
  vdm_NASLibioReadHeader(io, name, tr, &recno, header, &end);
  ASSERT_EQ(end, 0);
  EXPECT_STREQ(name, "OES1X   ");
  EXPECT_EQ(recno, -1);
  EXPECT_EQ(tr[0], 21);
  EXPECT_EQ(tr[3], 24);
  EXPECT_EQ(tr[4], 0);
  vdm_NASLibioRead(io, v, 4, 1, &count, &status, &err);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(v[1], 9);
  vdm_NASLibioEnd(io);
}

// One logical record as physical records of 3, 4 and 2 words (words 1..9),
// then a block-flag record and a bad key.
std::string Op2Shapes()
{
  Op2Image img(4, false);
  img.Label("XXXXXXXX");
  img.Head("OUGV1   ", {1, 2, 3, 4, 5, 6, 7}, {});
  img.Logical({{1, 2, 3}, {4, 5, 6, 7}, {8, 9}}, -4);
  img.Logical({{11, 12, 13}, {14, 15}}, -5, 2);
  img.Tail();
  img.EndOfData();
  return img.Bytes();
}

// A logical record read through with its physical records noted gives
// their first words and places; any words of it then read back alone, within
// a record or across records, in either word size and byte order. Words
// beyond the record are a format error; a record with a block flag gives no
// notes, nor does a reader that stopped noting.
TEST(NASLibioFixtures, NotedRecordsReadBackTheirWordsAlone)
{
  TempDir dir;
  for (const auto& [ws, swap] : {std::pair{4, false}, std::pair{8, true}}) {
    SCOPED_TRACE(testing::Message() << "ws " << ws << " swap " << swap);
    Op2Image img(ws, swap);
    img.Label("XXXXXXXX");
    img.Head("OUGV1   ", {1, 2, 3, 4, 5, 6, 7}, {});
    img.Logical({{1, 2, 3}, {4, 5, 6, 7}, {8, 9}}, -4);
    img.Logical({{11, 12, 13}, {14, 15}}, -5, 2);
    img.Tail();
    img.EndOfData();
    const std::string path = dir.Write("noted.op2", img.Bytes());
    Op2Label lab;
    int err = 0;
    vdm_NASLibio* io = Op2OpenFile(path, &lab, &err);
    ASSERT_NE(io, nullptr);
    char name[9];
    int tr[7], recno, header[4], end, count = 0, status = 0;
    vdm_NASLibioReadHeader(io, name, tr, &recno, header, &end);
    ASSERT_EQ(end, 0);
    int64_t start = 0;
    vdm_NASLibioTell(io, &start);
    vdm_NASLibioTrackRecords(io, 1);
    // Reads and skips: every physical record is noted, loaded or passed over.
    int ints[16] = {};
    for (int n : {2, -3, 2, 5}) vdm_NASLibioRead(io, ints, n, 0, &count, &status, &err);
    EXPECT_EQ(status, 1);
    int64_t nrec = 0, words = 0;
    const int64_t* first = nullptr;
    const int64_t* pos = nullptr;
    ASSERT_EQ(vdm_NASLibioTrackedRecords(io, &nrec, &first, &pos, &words), 1);
    EXPECT_EQ(std::vector<int64_t>(first, first + nrec), (std::vector<int64_t>{0, 3, 7}));
    EXPECT_EQ(words, 9);
    const std::vector<int64_t> firsts(first, first + nrec), places(pos, pos + nrec);
    struct Span {
      int64_t from;
      int n;
    };
    for (const Span& s : {Span{0, 9}, Span{2, 3}, Span{8, 1}, Span{3, 4}}) {
      int got[16] = {}, view[16] = {};
      vdm_NASLibioReadNoted(io, nrec, firsts.data(), places.data(), words, s.from, s.n, got, &err);
      EXPECT_EQ(err, 0) << s.from;
      vdm_NASLibioGetInts(io, 0, 16, view);
      std::vector<int> want;
      for (int k = 0; k < s.n; ++k) want.push_back(int(s.from) + k + 1);
      EXPECT_EQ(std::vector<int>(got, got + s.n), want) << s.from;
      EXPECT_EQ(std::vector<int>(view, view + s.n), want) << s.from;
    }
    for (const Span& s : {Span{8, 2}, Span{-1, 1}, Span{0, 0}}) {
      vdm_NASLibioReadNoted(io, nrec, firsts.data(), places.data(), words, s.from, s.n, ints, &err);
      EXPECT_EQ(err, 1) << s.from;
      EXPECT_EQ(vdm_NASLibioError(io), SYS_ERROR_FORMAT) << s.from;
    }
    // Again from the first record, on to the flagged one.
    vdm_NASLibioSeek(io, start);
    vdm_NASLibioRead(io, ints, 1, 1, &count, &status, &err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(ints[0], 1);
    vdm_NASLibioRead(io, ints, 1, 1, &count, &status, &err);
    EXPECT_EQ(ints[0], 11);
    EXPECT_EQ(vdm_NASLibioTrackedRecords(io, &nrec, &first, &pos, &words), 0);
    vdm_NASLibioTrackRecords(io, 0);
    EXPECT_EQ(vdm_NASLibioTrackedRecords(io, &nrec, &first, &pos, &words), 0);
    vdm_NASLibioEnd(io);
  }
}

TEST(NASLibioFixtures, ReadsWithMixedCountsSkipsPeeksAndMarks)
{
  TempDir dir;
  const std::string path = dir.Write("shapes.op2", Op2Shapes());
  Op2Label lab;
  int err = 0;
  vdm_NASLibio* io = Op2OpenFile(path, &lab, &err);
  ASSERT_NE(io, nullptr);
  char name[9];
  int tr[7], recno, header[4], end;
  vdm_NASLibioReadHeader(io, name, tr, &recno, header, &end);
  ASSERT_EQ(end, 0);
  int64_t start;
  vdm_NASLibioTell(io, &start);
  int length = 0, status = -1, count = 0;
  vdm_NASLibioPeekLength(io, &length, &status, &err);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(status, 0);

  // Each row: n, toend, then the count, status and first word expected.
  struct Step {
    int n, toend, count, status, first;
  };
  const Step steps[] = {
      {2, 0, 2, 0, 1},    // inside the first physical record
      {-2, 0, 0, 0, 0},   // skip across into the second
      {4, 0, 4, 0, 5},    // 5 6 7 8: crosses a record boundary
      {-10, 0, 0, 1, 0},  // the skip meets the end of the logical record
      {0, 1, 0, 21, 0},   // flag record: n 0 and toend
      {0, 0, 0, 2, 0},    // block end
  };
  for (const Step& s : steps) {
    int ints[16] = {};
    vdm_NASLibioRead(io, ints, s.n, s.toend, &count, &status, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(count, s.count) << s.n;
    EXPECT_EQ(status, s.status) << s.n;
    if (s.count) EXPECT_EQ(ints[0], s.first);
    // The views give the words the read delivered, within a record or
    // across records alike.
    int view[16] = {};
    vdm_NASLibioGetInts(io, 0, 16, view);
    EXPECT_EQ(std::vector<int>(view, view + s.count), std::vector<int>(ints, ints + s.count))
        << s.n;
  }

  // Again from the start: peek, mark and restore, and the flag record's whole
  // physical records of key + 1 words.
  vdm_NASLibioSeek(io, start);
  int ints[16] = {};
  vdm_NASLibioRead(io, ints, 1, 0, &count, &status, &err);
  vdm_NASLibioPeekData(io, ints, 5, &count, &status);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(ints[0], 2);
  vdm_NASLibioMark(io);
  vdm_NASLibioRead(io, ints, 2, 0, &count, &status, &err);
  vdm_NASLibioRestore(io);
  vdm_NASLibioRead(io, ints, 2, 0, &count, &status, &err);
  EXPECT_EQ(ints[0], 2);
  EXPECT_EQ(ints[1], 3);
  // A peek changes neither the view nor what the next read delivers.
  int peeked[2];
  vdm_NASLibioPeekData(io, peeked, 2, &count, &status);
  float view[2] = {};
  vdm_NASLibioGetFloats(io, 0, 2, view);
  EXPECT_EQ(0, std::memcmp(view, ints, sizeof view));
  vdm_NASLibioRead(io, ints, 16, 0, &count, &status, &err);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(status, 1);
  vdm_NASLibioRead(io, ints, 1, 0, &count, &status, &err);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(ints[2], 13);
  vdm_NASLibioRead(io, ints, 1, 0, &count, &status, &err);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(ints[1], 15);
  vdm_NASLibioRead(io, ints, 1, 0, &count, &status, &err);
  EXPECT_EQ(status, 21);
  vdm_NASLibioPeekData(io, ints, 5, &count, &status);
  EXPECT_EQ(status, 1);

  // Integer copy off: the views still carry the words.
  vdm_NASLibioSeek(io, start);
  vdm_NASLibioSetParami(io, 1, 1);
  int none[3] = {-1, -1, -1};
  vdm_NASLibioRead(io, none, 3, 0, &count, &status, &err);
  int got[3];
  vdm_NASLibioGetInts(io, 0, 3, got);
  EXPECT_EQ(got[2], 3);
  ErrorRecorder errors;
  vdm_NASLibioSetParami(io, 7, 1);
  EXPECT_EQ(errors.Last(), (Report{"vdm_NASLibioSetParami", 2, "type= 7"}));
  EXPECT_EQ(vdm_NASLibioError(io), 2);
  vdm_NASLibioEnd(io);
}

// Damaged files: each case edits the bytes of a good file; the read fails
// with a format error and nothing is allocated from the bad size.
TEST(NASLibioFixtures, OversizedAndMisframedRecordsAreFormatErrors)
{
  TempDir dir;
  const std::string good = Op2Shapes();
  auto at = [&](const std::string& s, int64_t key, size_t from = 300) {
    // Offset of the first key record holding key from byte from on (by
    // default past the label and the block header).
    for (size_t k = from; k + 12 <= s.size(); k += 4) {
      int w[3];
      std::memcpy(w, s.data() + k, 12);
      if (w[0] == 4 && w[1] == key && w[2] == 4) return k;
    }
    return size_t(0);
  };
  struct Case {
    const char* what;
    size_t offset;
    int value;
  };
  const size_t k3 = at(good, 3);
  const Case cases[] = {
      {"key of 2^28", k3 + 4, 1 << 28},
      {"negative byte count", k3 + 12, -8},
      {"byte count beyond the file", k3 + 12, 1 << 30},
      {"trailing count differs", k3 + 12 + 4 + 12, 16},
      {"key record of two words", k3, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bad = good;
    std::memcpy(&bad[c.offset], &c.value, 4);
    Op2Label lab;
    int err = 0;
    vdm_NASLibio* io = Op2OpenFile(dir.Write("bad.op2", bad), &lab, &err);
    ASSERT_NE(io, nullptr);
    char name[9];
    int tr[7], recno, header[4], end;
    vdm_NASLibioReadHeader(io, name, tr, &recno, header, &end);
    ASSERT_EQ(end, 0);
    int ints[8], count, status;
    vdm_NASLibioRead(io, ints, 8, 1, &count, &status, &err);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(vdm_NASLibioError(io), 12);
    vdm_NASLibioEnd(io);
  }
  // A flag word whose end status 10 x flag + 1 would not fit an int, on a
  // logical record that ends at once.
  {
    Op2Image img(4, false);
    img.Label("XXXXXXXX");
    img.Head("OUGV1   ", {1, 2, 3, 4, 5, 6, 7}, {});
    img.Logical({}, -4, 1 << 30);
    img.Tail();
    img.EndOfData();
    Op2Label lab;
    int err = 0;
    vdm_NASLibio* io = Op2OpenFile(dir.Write("flag.op2", img.Bytes()), &lab, &err);
    ASSERT_NE(io, nullptr);
    char name[9];
    int tr[7], recno, header[4], end, ints[4], count, status;
    vdm_NASLibioReadHeader(io, name, tr, &recno, header, &end);
    ASSERT_EQ(end, 0);
    vdm_NASLibioRead(io, ints, 4, 1, &count, &status, &err);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(vdm_NASLibioError(io), 12);
    vdm_NASLibioEnd(io);
  }
  // Starts that are not OUTPUT2.
  const std::string starts[] = {"", std::string("\x05\0\0\0", 4), Op2Framed({4}) + Op2Framed({0})};
  for (const std::string& s : starts) {
    vdm_NASLibio* io = vdm_NASLibioBegin();
    int err = 0;
    vdm_NASLibioOpen(io, dir.Write("s.op2", s).c_str(), &err);
    EXPECT_EQ(err, 12);
    vdm_NASLibioOpen(io, dir.File("none.op2").c_str(), &err);
    EXPECT_EQ(err, 6);
    vdm_NASLibioEnd(io);
  }
}

// Walks a file as far as it goes; the reader must stop cleanly.
void Op2WalkAnyway(const std::string& path)
{
  Op2Label lab;
  int err = 0;
  vdm_NASLibio* io = Op2OpenFile(path, &lab, &err);
  if (!io) return;
  int end = 0;
  Op2Walk(io, &end, 1 << 14);
  vdm_NASLibioError(io);
  vdm_NASLibioEnd(io);
}

TEST(NASLibioFixtures, TruncatedCopiesStopWithoutCrashing)
{
  TempDir dir{TempDir::InMemory{}};
  std::vector<std::string> files = {Op2Shapes(), Op2OneBlock(8, true, "NX2019.2", "").Bytes(),
                                    Op2OneBlock(4, false, nullptr, "").Bytes()};
  for (const char* real : {"time_thermal_elements.op2", "sdr11se_s2dclg.op2"}) {
    const std::string p = Op2RealDir() + "/" + real;
    if (std::filesystem::exists(p)) files.push_back(TempDir::Read(p).substr(0, 12000));
  }
  for (const std::string& whole : files) {
    const size_t step = whole.size() > 2000 ? 97 : 1;
    for (size_t n = 0; n < whole.size(); n += step)
      Op2WalkAnyway(dir.Write("t.op2", whole.substr(0, n)));
  }
}

}  // namespace

namespace {

// The reader's read window holds 256 KB from where it is filled; the first
// fill starts at the file's start. A block whose lead-in record ends 1 KB
// short of the window's end plus lead words, then short logical records (one
// physical record of 1 to 3 words each, words numbered through the file)
// across that end, then (lead 0) records of 5,000 words and of more than the
// window: with leads of 0 to 15 words the window's end falls into every part
// of a short record - its keys, its counts, its words - in one of the files.
// A record of a window's length ends the block.
struct Op2WindowFile {
  std::string bytes;
  std::vector<std::vector<int>> records;  // words of each logical record after the lead-in
};

Op2WindowFile Op2WindowImage(int ws, bool swapped, int lead)
{
  Op2WindowFile f;
  Op2Image img = Op2BlockStart(ws, swapped);
  const int64_t window = int64_t(1) << 18;
  const int64_t before = int64_t(img.Bytes().size()) + 40 + 4 * ws;
  img.Key(1);
  img.Record({0});
  img.Key((window - 1024 - before) / ws + lead);
  img.Zeros((window - 1024 - before) / ws + lead);
  img.Key(-4);
  int next = 1;
  const int big = 270000 / ws;
  for (int r = 0; r < (lead == 0 ? 140 : 100); ++r) {
    const int n = r == 100 ? 5000 : r == 101 ? big : r % 3 + 1;
    std::vector<int64_t> ph(static_cast<size_t>(n));
    std::vector<int> words(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) ph[size_t(k)] = words[size_t(k)] = next++;
    img.Logical({ph}, -5 - r);
    f.records.push_back(words);
  }
  // A window's length more, so that what stood in the window is overwritten.
  img.Key(1);
  img.Record({0});
  img.Key(window / ws);
  img.Zeros(window / ws);
  img.Key(-300);
  img.Tail();
  img.EndOfData();
  f.bytes = img.Bytes();
  return f;
}

// The words the last read delivered, as the views give them.
std::vector<int> Op2View(vdm_NASLibio* io, int count)
{
  std::vector<int> v(size_t(count) + 1, -1);
  vdm_NASLibioGetInts(io, 0, count, v.data());
  v.resize(size_t(count));
  return v;
}

}  // namespace

// Records are used where they stand in the reader's window: what a read, its
// view, a mark and restore, a peek or a seek back give must not depend on
// where the window's end falls.
TEST(NASLibioFixtures, ReadsAcrossTheReadWindowsEnd)
{
  TempDir dir;
  const struct {
    int ws;
    bool swapped;
    int leads;
  } rows[] = {{4, false, 16}, {8, false, 16}, {4, true, 2}};
  for (const auto& row : rows)
    for (int lead = 0; lead < row.leads; ++lead) {
      SCOPED_TRACE(std::to_string(row.ws) + (row.swapped ? " swapped, lead " : ", lead ") +
                   std::to_string(lead));
      const Op2WindowFile f = Op2WindowImage(row.ws, row.swapped, lead);
      const std::string path = dir.Write("window.op2", f.bytes);
      Op2Label lab;
      int err = 0, count = 0, status = 0, length = 0;
      vdm_NASLibio* io = Op2OpenFile(path, &lab, &err);
      ASSERT_NE(io, nullptr);
      char name[9];
      int tr[7], recno, header[4], end;
      vdm_NASLibioReadHeader(io, name, tr, &recno, header, &end);
      ASSERT_EQ(end, 0);
      std::vector<int> ints(70000);
      vdm_NASLibioRead(io, ints.data(), 0, 1, &count, &status, &err);
      std::vector<int64_t> starts;
      bool same = true;
      for (size_t r = 0; r < f.records.size() && same; ++r) {
        const std::vector<int>& want = f.records[r];
        const int n = int(want.size());
        int64_t at;
        vdm_NASLibioTell(io, &at);
        starts.push_back(at);
        vdm_NASLibioPeekLength(io, &length, &status, &err);
        same = err == 0 && length == n;
        if ((r + size_t(lead)) % 2 == 0) {
          // One word, a mark, the rest and the end of the record; back to the
          // mark, the rest again from the record kept in hand.
          vdm_NASLibioRead(io, ints.data(), 1, 0, &count, &status, &err);
          same = same && count == 1 && ints[0] == want[0];
          vdm_NASLibioMark(io);
          vdm_NASLibioRead(io, ints.data(), n + 1, 0, &count, &status, &err);
          same = same && count == n - 1 && status == 1 &&
                 Op2View(io, count) == std::vector<int>(want.begin() + 1, want.end());
          int64_t after;
          vdm_NASLibioTell(io, &after);
          vdm_NASLibioRestore(io);
          if (n > 1) {
            vdm_NASLibioRead(io, ints.data(), n - 1, 0, &count, &status, &err);
            same = same && count == n - 1 &&
                   std::vector<int>(ints.begin(), ints.begin() + count) ==
                       std::vector<int>(want.begin() + 1, want.end());
          }
          vdm_NASLibioSeek(io, after);
        } else {
          // The first word, then the second with the rest of the record
          // passed over: the view still gives the words read.
          vdm_NASLibioRead(io, ints.data(), 1, n == 1, &count, &status, &err);
          same = same && count == 1 && ints[0] == want[0];
          if (n > 1) {
            vdm_NASLibioRead(io, ints.data(), 1, 1, &count, &status, &err);
            same = same && count == 1 && ints[0] == want[1] && Op2View(io, 1)[0] == want[1];
          }
          same = same && status == 1 && Op2View(io, 1)[0] == want[n > 1 ? 1 : 0];
        }
        same = same && err == 0;
        EXPECT_TRUE(same) << "record " << r;
      }
      vdm_NASLibioRead(io, nullptr, 0, 1, &count, &status, &err);
      vdm_NASLibioRead(io, ints.data(), 1, 0, &count, &status, &err);
      EXPECT_EQ(status, 2);
      // Back to every fourth record, last first, and each read whole.
      for (size_t r = starts.size(); same && r-- > 0;) {
        if (r % 4 != 0 && r < 99) continue;
        vdm_NASLibioSeek(io, starts[r]);
        const int n = int(f.records[r].size());
        vdm_NASLibioRead(io, ints.data(), int(ints.size()), 1, &count, &status, &err);
        same = err == 0 && count == n && status == 1 && Op2View(io, n) == f.records[r] &&
               std::vector<int>(ints.begin(), ints.begin() + n) == f.records[r];
        EXPECT_TRUE(same) << "again record " << r;
      }
      vdm_NASLibioEnd(io);
    }
}

// Entries of 1 to 20 words read one after another from one physical record:
// ints and every view get exactly the words of the entry, from any start in
// the view, and nothing past them is written.
TEST(NASLibioFixtures, EntriesOfEveryShortLengthCopyExactlyTheirWords)
{
  TempDir dir;
  const struct {
    int ws;
    bool swapped;
  } rows[] = {{4, false}, {8, false}, {4, true}};
  const int kWords = 420;
  for (const auto& row : rows) {
    Op2Image img = Op2BlockStart(row.ws, row.swapped);
    std::vector<int64_t> words(kWords);
    for (int k = 0; k < kWords; ++k) words[size_t(k)] = 7 * k + 1;
    img.Logical({words}, -4);
    img.Tail();
    img.EndOfData();
    const std::string path = dir.Write("entries.op2", img.Bytes());
    int err = 0, count = 0, status = 0;
    vdm_NASLibio* io = Op2OpenFirstBlock(path);
    ASSERT_NE(io, nullptr);
    int64_t start;
    vdm_NASLibioTell(io, &start);
    for (int n = 1; n <= 20; ++n) {
      SCOPED_TRACE(std::to_string(row.ws) + (row.swapped ? " swapped, n " : ", n ") +
                   std::to_string(n));
      vdm_NASLibioSeek(io, start);
      bool same = true;
      for (int at = 0; at + n <= kWords && same; at += n) {
        int ints[24], views[24];
        float floats[24], floatsat[24];
        std::fill(ints, ints + 24, -7);
        std::fill(views, views + 24, -7);
        std::fill(floats, floats + 24, -7.0f);
        std::fill(floatsat, floatsat + 24, -7.0f);
        vdm_NASLibioRead(io, ints, n, 0, &count, &status, &err);
        const int first = at == 0 ? 0 : 1;
        vdm_NASLibioGetInts(io, first, n - first, views);
        vdm_NASLibioGetFloats(io, first, n - first, floats);
        vdm_NASLibioGetFloatsAt(io, first, n - first, floatsat);
        same = err == 0 && count == n && ints[n] == -7 && views[n - first] == -7 &&
               floats[n - first] == -7.0f && floatsat[n] == -7.0f;
        for (int k = 0; k < n && same; ++k) same = ints[k] == 7 * (at + k) + 1;
        for (int k = first; k < n && same; ++k) {
          const int want = 7 * (at + k) + 1;
          // 4-byte words are the floats' bits; 8-byte words narrow from doubles.
          float wantf;
          if (row.ws == 4) {
            std::memcpy(&wantf, &want, 4);
          } else {
            double d;
            const int64_t bits = want;
            std::memcpy(&d, &bits, 8);
            wantf = float(d);
          }
          same = views[k - first] == want && std::memcmp(&floats[k - first], &wantf, 4) == 0 &&
                 std::memcmp(&floatsat[k], &wantf, 4) == 0;
        }
        EXPECT_TRUE(same) << "entry at " << at;
      }
    }
    vdm_NASLibioEnd(io);
  }
}

namespace {

size_t op2ReserveLimit = 0;  // allocations above it are refused; 0: none

void* Op2LimitMalloc(size_t size)
{
  return op2ReserveLimit && size > op2ReserveLimit ? nullptr : std::malloc(size);
}

void* Op2LimitRealloc(void* ptr, size_t size)
{
  return op2ReserveLimit && size > op2ReserveLimit ? nullptr : std::realloc(ptr, size);
}

}  // namespace

// A read asking for more words than the view holds sets the view up for as
// many as the file can still give; when that much memory is refused, the read
// goes on as the words come and delivers the same.
TEST(NASLibioFixtures, LargeReadsWorkWhenTheirWholeViewIsRefused)
{
  TempDir dir;
  Op2Image img = Op2BlockStart(4, false);
  std::vector<int> want;
  std::vector<std::vector<int64_t>> parts(3);
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < (r == 2 ? 100 : 4098); ++k) {
      parts[size_t(r)].push_back(int64_t(want.size()) * 5 + 3);
      want.push_back(int(want.size()) * 5 + 3);
    }
  img.Logical(parts, -4);
  img.Key(1);
  img.Record({0});
  img.Key(300000);
  img.Zeros(300000);
  img.Key(-5);
  img.Tail();
  img.EndOfData();
  const std::string path = dir.Write("reserve.op2", img.Bytes());
  for (const size_t limit : {size_t(0), size_t(1) << 20}) {
    SCOPED_TRACE(limit);
    op2ReserveLimit = limit;
    vsy_MemSetFunc(Op2LimitMalloc, Op2LimitRealloc, nullptr);
    int err = 0, count = 0, status = 0;
    vdm_NASLibio* io = Op2OpenFirstBlock(path);
    ASSERT_NE(io, nullptr);
    std::vector<int> ints(1000000, -1), view(want.size());
    vdm_NASLibioRead(io, ints.data(), int(ints.size()), 0, &count, &status, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(count, int(want.size()));
    EXPECT_EQ(std::vector<int>(ints.begin(), ints.begin() + count), want);
    EXPECT_EQ(ints[size_t(count)], -1);
    vdm_NASLibioGetInts(io, 0, count, view.data());
    EXPECT_EQ(view, want);
    // The next record whole: only the refused view stops it.
    vdm_NASLibioRead(io, ints.data(), int(ints.size()), 0, &count, &status, &err);
    EXPECT_EQ(err, limit ? 1 : 0);
    if (!limit) EXPECT_EQ(count, 300000);
    EXPECT_EQ(vdm_NASLibioError(io), limit ? SYS_ERROR_MEMORY : 0);
    vdm_NASLibioEnd(io);
    vsy_MemSetFunc(nullptr, nullptr, nullptr);
    op2ReserveLimit = 0;
  }
}

// A mark holds within the physical record it was taken in: a Restore after a
// read has loaded another one, or after the buffers went with a label read,
// gives no words of another record as the marked ones and fails the next read.
TEST(NASLibioFixtures, RestoreAfterAnotherRecordLoadedFails)
{
  TempDir dir;
  Op2Image img = Op2BlockStart(4, false);
  std::vector<int64_t> first(5000);
  for (int k = 0; k < 5000; ++k) first[size_t(k)] = k + 1;
  img.Logical({first, {9001, 9002, 9003}}, -4);
  img.Tail();
  img.EndOfData();
  const std::string path = dir.Write("marks.op2", img.Bytes());
  for (const bool label : {false, true}) {
    SCOPED_TRACE(label ? "label read" : "record loaded");
    int err = 0, count = 0, status = 0;
    vdm_NASLibio* io = Op2OpenFirstBlock(path);
    ASSERT_NE(io, nullptr);
    int ints[8] = {};
    vdm_NASLibioRead(io, ints, 2, 0, &count, &status, &err);
    vdm_NASLibioMark(io);
    // Within the record the mark holds.
    vdm_NASLibioRead(io, ints, 3, 0, &count, &status, &err);
    vdm_NASLibioRestore(io);
    vdm_NASLibioRead(io, ints, 1, 0, &count, &status, &err);
    EXPECT_EQ(ints[0], 3);
    vdm_NASLibioRestore(io);
    if (label) {
      Op2Label lab;
      vdm_NASLibioReadLabel(io, lab.date, lab.code, lab.label, &lab.version, lab.text, &err);
    } else {
      vdm_NASLibioRead(io, nullptr, -4998, 0, &count, &status, &err);
      vdm_NASLibioRead(io, ints, 2, 0, &count, &status, &err);
      EXPECT_EQ(ints[1], 9002);
    }
    ASSERT_EQ(err, 0);
    vdm_NASLibioRestore(io);
    int peek[8] = {};
    vdm_NASLibioPeekData(io, peek, 8, &count, &status);
    EXPECT_EQ(count, label ? 0 : 1);
    if (!label) EXPECT_EQ(peek[0], 9003);
    vdm_NASLibioRead(io, ints, 4, 0, &count, &status, &err);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(vdm_NASLibioError(io), SYS_ERROR_FORMAT);
    vdm_NASLibioEnd(io);
  }
}

// Entry reads of the record in hand follow what changes between them: the
// integer copy switched off and on again, a pending error (refused until it
// is read), and a closed file, also with a mark taken before it closed.
TEST(NASLibioFixtures, EntryReadsFollowTheCopySwitchErrorsAndClose)
{
  TempDir dir;
  for (const int ws : {4, 8}) {
    SCOPED_TRACE(ws);
    Op2Image img = Op2BlockStart(ws, false);
    std::vector<int64_t> words(40);
    for (int k = 0; k < 40; ++k) words[size_t(k)] = 100 + k;
    img.Logical({words}, -4);
    img.Tail();
    img.EndOfData();
    const std::string path = dir.Write("switch.op2", img.Bytes());
    int err = 0, count = 0, status = 0;
    vdm_NASLibio* io = Op2OpenFirstBlock(path);
    ASSERT_NE(io, nullptr);
    int ints[4] = {-1, -1, -1, -1}, view[4] = {};
    vdm_NASLibioRead(io, ints, 4, 0, &count, &status, &err);
    EXPECT_EQ(ints[3], 103);
    vdm_NASLibioSetParami(io, 1, 1);
    std::fill(ints, ints + 4, -1);
    vdm_NASLibioRead(io, ints, 4, 0, &count, &status, &err);
    vdm_NASLibioGetInts(io, 0, 4, view);
    // 8-byte words always reach ints: their view is not of ints.
    EXPECT_EQ(ints[0], ws == 8 ? 104 : -1);
    EXPECT_EQ(view[3], 107);
    vdm_NASLibioSetParami(io, 1, 0);
    vdm_NASLibioRead(io, ints, 4, 0, &count, &status, &err);
    EXPECT_EQ(ints[0], 108);
    {
      ErrorRecorder errors;
      vdm_NASLibioSetParami(io, 9, 0);
    }
    vdm_NASLibioRead(io, ints, 4, 0, &count, &status, &err);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(vdm_NASLibioError(io), SYS_ERROR_ENUM);
    vdm_NASLibioRead(io, ints, 4, 0, &count, &status, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(ints[0], 112);
    vdm_NASLibioMark(io);
    vdm_NASLibioClose(io);
    for (const bool restore : {false, true}) {
      if (restore) vdm_NASLibioRestore(io);
      vdm_NASLibioRead(io, ints, 4, 0, &count, &status, &err);
      EXPECT_EQ(err, 1) << restore;
      EXPECT_EQ(count, 0) << restore;
      vdm_NASLibioError(io);
    }
    vdm_NASLibioEnd(io);
  }
}
