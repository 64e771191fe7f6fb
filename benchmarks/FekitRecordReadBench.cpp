// Reading a generated 200 MB XDB database, Marc post file, ANSYS result file and
// Abaqus binary results file record by record, against fread of the same bytes, and
// 50 MB of Fluent text items and of Abaqus text records against a plain pass that
// splits the same lines and converts their reals with std::from_chars. The figure of interest is the ratio of the byte rates (target: at
// least half the rate of one fread of the file into fresh memory; the rate into
// touched memory beside it; 0.6 for the ANSYS double records). Beside them: ANSYS
// zlib records against vsy_ZMemUncompress of the same streams held in memory (target:
// within 1.3x), and a 200 MB Fluent binary section of doubles read value by value
// against fread of its bytes (target: at least 0.6).
#include "vdm/vdm_ABALibio.h"
#include "vdm/vdm_ANSLibio.h"
#include "vdm/vdm_FLUENTLibio.h"
#include "vdm/vdm_FLUENTLibio_p.h"
#include "vdm/vdm_MarcLibio.h"
#include "vdm/vdm_NASxdbio.h"
#include "vsy/vsy_ZMem.h"

#include "BenchReadFloor.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int64_t kBytes = 200LL << 20;
constexpr int kPage = 4096;  // words
constexpr int kRecLen = 100;

std::string TempPath(const char* name)
{
  return std::string("/tmp/fekit-bench-") + name;
}

void Put(FILE* f, int32_t v)
{
  std::fwrite(&v, 4, 1, f);
}

// Narrow XDB: header page, one directory page, then data pages chained one to
// the next, each a block of (4096 - 4) / 100 records of 100 words.
const std::string& XdbFile()
{
  static const std::string path = [] {
    const std::string p = TempPath("data.xdb");
    FILE* f = std::fopen(p.c_str(), "wb");
    const int64_t pages = kBytes / (kPage * 4);
    std::vector<int32_t> page(kPage, 0);
    page[0] = kPage;
    page[1] = 1;
    page[8] = 2;
    std::fwrite(page.data(), 4, kPage, f);
    std::fill(page.begin(), page.end(), 0);
    page[3] = 1;
    std::memcpy(&page[4], "BENCH   ", 8);
    page[4 + 13] = 1;
    page[4 + 15] = 3;
    page[4 + 16] = kRecLen;
    std::fwrite(page.data(), 4, kPage, f);
    const int recs = (kPage - 4) / kRecLen;
    for (int64_t pg = 3; pg <= pages; ++pg) {
      for (int i = 0; i < kPage; ++i) page[size_t(i)] = i;
      page[0] = 0;
      page[1] = pg < pages ? int32_t(pg + 1) : 0;
      page[2] = 0;
      page[3] = recs;
      std::fwrite(page.data(), 4, kPage, f);
    }
    std::fclose(f);
    return p;
  }();
  return path;
}

// Marc post file with framed records: a 70-word header record, then records
// of 1000 integers.
const std::string& MarcFile()
{
  static const std::string path = [] {
    const std::string p = TempPath("data.t16");
    FILE* f = std::fopen(p.c_str(), "wb");
    const char* head = "=beg=50100  bench)";
    Put(f, 280);
    for (int i = 0; i < 70; ++i) Put(f, i < int(std::strlen(head)) ? head[i] : ' ');
    Put(f, 280);
    std::vector<int32_t> rec(1000);
    for (int i = 0; i < 1000; ++i) rec[size_t(i)] = i;
    for (int64_t done = 0; done < kBytes; done += 4008) {
      Put(f, 4000);
      std::fwrite(rec.data(), 4, rec.size(), f);
      Put(f, 4000);
    }
    std::fclose(f);
    return p;
  }();
  return path;
}

void BM_FloorFreshXdb(benchmark::State& state)
{
  benchfloor::FloorRow(state, benchfloor::WholeFiles({XdbFile()}), false);
}
BENCHMARK(BM_FloorFreshXdb)->Unit(benchmark::kMillisecond);

void BM_FloorTouchedXdb(benchmark::State& state)
{
  benchfloor::FloorRow(state, benchfloor::WholeFiles({XdbFile()}), true);
}
BENCHMARK(BM_FloorTouchedXdb)->Unit(benchmark::kMillisecond);

void BM_XdbRecords(benchmark::State& state)
{
  int64_t bytes = 0;
  const double start = benchfloor::FloorNow();
  for (auto _ : state) {
    vdm_NASxdbio* io = vdm_NASxdbioBegin();
    char text[32], name[9];
    int st, kw, v[kRecLen];
    vdm_NASxdbioOpen(io, XdbFile().c_str(), text, &st);
    vdm_NASxdbioFirst(io);
    vdm_NASxdbioNextEntry(io, name, &st);
    vdm_NASxdbioOpenEntry(io, &kw);
    for (vdm_NASxdbioNextRecord(io, &st); st == 1; vdm_NASxdbioNextRecord(io, &st)) {
      vdm_NASxdbioGetInts(io, 1, kRecLen, v);
      bytes += kRecLen * 4;
    }
    vdm_NASxdbioEnd(io);
  }
  benchfloor::ReportSince(state, benchfloor::WholeFiles({XdbFile()}), start);
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_XdbRecords)->Unit(benchmark::kMillisecond);

void BM_FloorFreshMarc(benchmark::State& state)
{
  benchfloor::FloorRow(state, benchfloor::WholeFiles({MarcFile()}), false);
}
BENCHMARK(BM_FloorFreshMarc)->Unit(benchmark::kMillisecond);

void BM_FloorTouchedMarc(benchmark::State& state)
{
  benchfloor::FloorRow(state, benchfloor::WholeFiles({MarcFile()}), true);
}
BENCHMARK(BM_FloorTouchedMarc)->Unit(benchmark::kMillisecond);

void BM_MarcRecords(benchmark::State& state)
{
  int64_t bytes = 0;
  std::vector<int> v(1000);
  const double start = benchfloor::FloorNow();
  for (auto _ : state) {
    vdm_MarcLibio* io = vdm_MarcLibioBegin();
    int st, key;
    char title[80];
    vdm_MarcLibioOpen(io, MarcFile().c_str(), &st);
    vdm_MarcLibioReadHeader(io, &key, title, &st);
    for (;;) {
      vdm_MarcLibioReadInts(io, 1000, v.data(), &st);
      if (st) break;
      bytes += 4008;
    }
    vdm_MarcLibioClose(io);
    vdm_MarcLibioEnd(io);
  }
  benchfloor::ReportSince(state, benchfloor::WholeFiles({MarcFile()}), start);
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_MarcRecords)->Unit(benchmark::kMillisecond);

// The two header records of a word-counted ANSYS result file: the 100-word header
// with the release text as stored, then the second record opening with 12.
void PutAnsHeaders(FILE* f, const char* release)
{
  std::vector<int32_t> head(100, 0);
  std::memcpy(&head[9], release, 4);
  Put(f, 100);
  Put(f, int32_t(0x80000000));
  std::fwrite(head.data(), 4, head.size(), f);
  Put(f, 100);
  std::vector<int32_t> second(40, 0);
  second[0] = 12;
  Put(f, 40);
  Put(f, int32_t(0x80000000));
  std::fwrite(second.data(), 4, second.size(), f);
  Put(f, 40);
}

// ANSYS result file: the two header records, then word-counted records of
// 1000 doubles.
const std::string& AnsFile()
{
  static const std::string path = [] {
    const std::string p = TempPath("data.rst");
    FILE* f = std::fopen(p.c_str(), "wb");
    PutAnsHeaders(f, "1.02");
    std::vector<double> rec(1000);
    for (int i = 0; i < 1000; ++i) rec[size_t(i)] = 1.0 + i;
    for (int64_t done = 0; done < kBytes; done += 8012) {
      Put(f, 2000);
      Put(f, 0);
      std::fwrite(rec.data(), 8, rec.size(), f);
      Put(f, 2000);
    }
    std::fclose(f);
    return p;
  }();
  return path;
}

void BM_FloorFreshAns(benchmark::State& state)
{
  benchfloor::FloorRow(state, benchfloor::WholeFiles({AnsFile()}), false);
}
BENCHMARK(BM_FloorFreshAns)->Unit(benchmark::kMillisecond);

void BM_FloorTouchedAns(benchmark::State& state)
{
  benchfloor::FloorRow(state, benchfloor::WholeFiles({AnsFile()}), true);
}
BENCHMARK(BM_FloorTouchedAns)->Unit(benchmark::kMillisecond);

void BM_AnsRealRecords(benchmark::State& state)
{
  AnsFile();  // made before the timing starts
  int64_t bytes = 0;
  std::vector<double> v(1000);
  const double start = benchfloor::FloorNow();
  for (auto _ : state) {
    vdm_ANSLibio* io = vdm_ANSLibioBegin();
    int st;
    vdm_ANSLibioOpen(io, AnsFile().c_str(), &st);
    const int32_t zero[2] = {0, 0};
    vdm_ANSLibioSeek(io, 0, 146, zero, &st);
    for (;;) {
      int n = 1000;
      vdm_ANSLibioReadReal(io, &n, v.data(), &st);
      if (st || n != 1000) break;
      bytes += 8012;
    }
    vdm_ANSLibioClose(io);
    vdm_ANSLibioEnd(io);
  }
  benchfloor::ReportSince(state, benchfloor::WholeFiles({AnsFile()}), start);
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_AnsRealRecords)->Unit(benchmark::kMillisecond);

// ANSYS result file of release 19 with zlib records: the two header records, then
// records that each inflate to kAnsZValues doubles of a smooth field (as result
// values are), deflated at zlib's default level. The streams are kept in memory
// too, for the floor.
constexpr int kAnsZValues = 8000;
constexpr int64_t kAnsZBytes = 200LL << 20;

struct AnsZFile {
  std::string path;
  std::vector<std::vector<unsigned char>> streams;
  int64_t inflated = 0;
};

const AnsZFile& AnsCompressedFile()
{
  static const AnsZFile file = [] {
    AnsZFile z;
    z.path = TempPath("data-z.rst");
    FILE* f = std::fopen(z.path.c_str(), "wb");
    PutAnsHeaders(f, "0.91");  // "19.0" as a little-endian writer stores it
    std::vector<double> rec(kAnsZValues);
    const uLong raw = uLong(rec.size() * sizeof(double));
    for (int64_t r = 0; z.inflated < kAnsZBytes; ++r) {
      for (int i = 0; i < kAnsZValues; ++i)
        rec[size_t(i)] = std::round((1.0 + 1e-4 * double(i) + double(r % 97)) * 4096.0) / 4096.0;
      uLongf n = compressBound(raw);
      std::vector<unsigned char> out(n + 4, 0);
      compress(out.data(), &n, reinterpret_cast<const Bytef*>(rec.data()), raw);
      const int32_t words = int32_t((n + 3) / 4);
      out.resize(size_t(words) * 4);
      Put(f, words);
      Put(f, 0x20000000);
      std::fwrite(out.data(), 1, out.size(), f);
      Put(f, words);
      z.streams.push_back(std::move(out));
      z.inflated += raw;
    }
    std::fclose(f);
    std::atexit([] { std::remove(TempPath("data-z.rst").c_str()); });
    return z;
  }();
  return file;
}

void BM_AnsCompressedRecords(benchmark::State& state)
{
  const AnsZFile& z = AnsCompressedFile();  // made before the timing starts
  std::vector<double> v(kAnsZValues);
  int64_t records = 0;
  double sum = 0;
  for (auto _ : state) {
    vdm_ANSLibio* io = vdm_ANSLibioBegin();
    int st;
    vdm_ANSLibioOpen(io, z.path.c_str(), &st);
    const int32_t zero[2] = {0, 0};
    vdm_ANSLibioSeek(io, 0, 146, zero, &st);
    for (;;) {
      int n = kAnsZValues;
      vdm_ANSLibioReadReal(io, &n, v.data(), &st);
      if (st || n != kAnsZValues) break;
      sum += v[size_t(kAnsZValues) - 1];
      ++records;
    }
    vdm_ANSLibioClose(io);
    vdm_ANSLibioEnd(io);
  }
  benchmark::DoNotOptimize(sum);
  if (records != int64_t(state.iterations()) * int64_t(z.streams.size()))
    state.SkipWithError("records missing");
  state.counters["records"] = double(z.streams.size());
  state.SetBytesProcessed(int64_t(state.iterations()) * z.inflated);
}
BENCHMARK(BM_AnsCompressedRecords)->Unit(benchmark::kMillisecond);

// The floor: the same streams, already in memory, inflated by vsy_ZMemUncompress
// into one buffer of the record's size.
void BM_FloorZMemUncompress(benchmark::State& state)
{
  const AnsZFile& z = AnsCompressedFile();
  std::vector<double> v(kAnsZValues);
  vsy_ZMem* zm = vsy_ZMemBegin();
  double sum = 0;
  for (auto _ : state) {
    for (const std::vector<unsigned char>& s : z.streams) {
      size_t got = 0;
      int more = 0;
      vsy_ZMemUncompress(zm, 2, s.size(), s.data(), v.size() * sizeof(double), v.data(), &got,
                         &more);
      // A buffer filled exactly leaves the stream open until a call finds its end.
      unsigned char probe[1];
      while (more) vsy_ZMemUncompress(zm, 2, 0, nullptr, 1, probe, &got, &more);
      sum += v[size_t(kAnsZValues) - 1];
    }
  }
  vsy_ZMemEnd(zm);
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(int64_t(state.iterations()) * z.inflated);
}
BENCHMARK(BM_FloorZMemUncompress)->Unit(benchmark::kMillisecond);

constexpr int64_t kFluBytes = 50LL << 20;

// A Fluent node section of 50 MB: lines of three reals.
const std::string& FluentFile()
{
  static const std::string path = [] {
    const std::string p = TempPath("data.msh");
    FILE* f = std::fopen(p.c_str(), "wb");
    std::fputs("(10 (1 1 ffffff 1 3)(\n", f);
    int64_t done = 0;
    for (int64_t i = 0; done < kFluBytes; ++i) {
      char line[96];
      const int n = std::snprintf(line, sizeof line, "%.9g %.9g %.9g\n", 0.5 + double(i),
                                  -1.25e-3 * double(i), 3.0e4 + double(i % 977));
      std::fwrite(line, 1, size_t(n), f);
      done += n;
    }
    std::fputs("))\n", f);
    std::fclose(f);
    return p;
  }();
  return path;
}

void BM_FluentTextItems(benchmark::State& state)
{
  FluentFile();  // made before the timing starts
  int64_t bytes = 0;
  double sum = 0;
  for (auto _ : state) {
    vdm_FLUENTLibio* io = vdm_FLUENTLibioBegin();
    int err;
    vdm_FLUENTLibioOpen(io, FluentFile().c_str(), &err);
    int st = 1, v;
    vdm_FLUENTLibioEnterList(io, &st);
    vdm_FLUENTLibioReadInt(io, &v, &st);
    vdm_FLUENTLibioEnterList(io, &st);
    vdm_FLUENTLibioSetMode(io, 2);
    while (st == 1) vdm_FLUENTLibioReadInt(io, &v, &st);
    vdm_FLUENTLibioSetMode(io, 1);
    vdm_FLUENTLibioEnterList(io, &st);
    for (;;) {
      double d;
      st = 1;
      vdm_FLUENTLibioReadReal(io, &d, &st);
      if (st != 1) break;
      sum += d;
    }
    vdm_FLUENTLibioClose(io);
    vdm_FLUENTLibioEnd(io);
    bytes += kFluBytes;
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_FluentTextItems)->Unit(benchmark::kMillisecond);

// The floor: the same lines split at blanks and converted, nothing else.
void BM_FluentPlainSplit(benchmark::State& state)
{
  FluentFile();  // made before the timing starts
  int64_t bytes = 0;
  double sum = 0;
  std::vector<char> line(20000);
  for (auto _ : state) {
    FILE* f = std::fopen(FluentFile().c_str(), "rb");
    std::fgets(line.data(), int(line.size()), f);
    while (std::fgets(line.data(), int(line.size()), f)) {
      const char* p = line.data();
      const char* end = p + std::strlen(p);
      while (p < end) {
        while (p < end && (*p == ' ' || *p == '\n')) ++p;
        double d = 0;
        const auto r = std::from_chars(p, end, d);
        if (r.ptr == p) break;
        sum += d;
        p = r.ptr;
      }
    }
    std::fclose(f);
    bytes += kFluBytes;
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_FluentPlainSplit)->Unit(benchmark::kMillisecond);

// Abaqus binary results file: blocks of 4096 bytes framed by their length, a
// 1921 record first, then node records of a number and six reals (9 words)
// running on across the block ends.
const std::string& AbaBinFile()
{
  static const std::string path = [] {
    const std::string p = TempPath("data.fil");
    FILE* f = std::fopen(p.c_str(), "wb");
    constexpr int kBlock = 4096;
    std::vector<int64_t> words;
    auto rec = [&](int key, int nwords) {
      words.push_back(nwords + 2);
      words.push_back(key);
    };
    rec(1921, 6);
    for (int i = 0; i < 6; ++i) words.push_back(i);
    std::vector<unsigned char> block(kBlock);
    int64_t written = 0;
    for (int64_t node = 1; written < kBytes; ++node) {
      rec(101, 7);
      words.push_back(node);
      for (int c = 0; c < 6; ++c) {
        const double v = 0.25 * double(node) + c;
        int64_t w;
        std::memcpy(&w, &v, 8);
        words.push_back(w);
      }
      while (words.size() >= kBlock / 8) {
        std::memcpy(block.data(), words.data(), kBlock);
        Put(f, kBlock);
        std::fwrite(block.data(), 1, kBlock, f);
        Put(f, kBlock);
        words.erase(words.begin(), words.begin() + kBlock / 8);
        written += kBlock + 8;
      }
    }
    std::fclose(f);
    return p;
  }();
  return path;
}

// A Fluent data file's binary section of 200 MB of doubles: the header list in text,
// the values, the end line.
constexpr int64_t kFluBinValues = kBytes / 8;
constexpr const char* kFluBinHead = "(3300 (1 1 4 1 3)\n(";

const std::string& FluentBinaryFile()
{
  static const std::string path = [] {
    const std::string p = TempPath("data-bin.dat");
    FILE* f = std::fopen(p.c_str(), "wb");
    std::fputs(kFluBinHead, f);
    std::vector<double> chunk(1 << 16);
    for (int64_t done = 0; done < kFluBinValues; done += int64_t(chunk.size())) {
      for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = 0.5 + double(done + int64_t(i));
      std::fwrite(chunk.data(), 8, chunk.size(), f);
    }
    std::fputs(")\nEnd of Binary Section 3300)\n", f);
    std::fclose(f);
    std::atexit([] { std::remove(TempPath("data-bin.dat").c_str()); });
    return p;
  }();
  return path;
}

void BM_FloorFreshAbaBin(benchmark::State& state)
{
  benchfloor::FloorRow(state, benchfloor::WholeFiles({AbaBinFile()}), false);
}
BENCHMARK(BM_FloorFreshAbaBin)->Unit(benchmark::kMillisecond);

void BM_FloorTouchedAbaBin(benchmark::State& state)
{
  benchfloor::FloorRow(state, benchfloor::WholeFiles({AbaBinFile()}), true);
}
BENCHMARK(BM_FloorTouchedAbaBin)->Unit(benchmark::kMillisecond);

// Every record read one by one; the values summed so none is skipped.
int64_t AbaReadAll(const std::string& path, double* sum)
{
  vdm_ABALibio* io = vdm_ABALibioBegin();
  int ierr = 0;
  vdm_ABALibioOpen(io, path.c_str(), &ierr);
  std::vector<double> words(4096 / 8);
  int64_t records = 0;
  for (;;) {
    int n = 0, key = 0, st = 0;
    vdm_ABALibioRead(io, &n, &key, words.data(), &st);
    if (st) break;
    if (key == 101) *sum += words[1];
    ++records;
  }
  vdm_ABALibioEnd(io);
  return records;
}

void BM_AbaBinRecords(benchmark::State& state)
{
  AbaBinFile();  // made before the timing starts
  double sum = 0;
  int64_t records = 0;
  const double start = benchfloor::FloorNow();
  for (auto _ : state) records += AbaReadAll(AbaBinFile(), &sum);
  benchfloor::ReportSince(state, benchfloor::WholeFiles({AbaBinFile()}), start);
  benchmark::DoNotOptimize(sum);
  state.counters["records"] = double(records) / double(state.iterations());
  state.SetBytesProcessed(int64_t(state.iterations()) * benchfloor::FloorFileSize(AbaBinFile()));
}
BENCHMARK(BM_AbaBinRecords)->Unit(benchmark::kMillisecond);

// Abaqus text results file of 50 MB: 80-character lines with LF, node records
// of an integer and three reals running on from line to line.
const std::string& AbaTextFile()
{
  static const std::string path = [] {
    const std::string p = TempPath("data-text.fil");
    FILE* f = std::fopen(p.c_str(), "wb");
    std::string stream = "*I 13I 41921A6.23-1  ";
    int64_t written = 0;
    char item[64];
    for (int64_t node = 1; written < kFluBytes; ++node) {
      const std::string id = std::to_string(node);
      std::snprintf(item, sizeof item, "*I 16I 3101I%2d%s", int(id.size()), id.c_str());
      stream += item;
      for (int c = 0; c < 3; ++c) {
        std::snprintf(item, sizeof item, "%22.15E", 0.25 * double(node) - 1.5e3 * c);
        item[18] = 'D';
        stream += 'D';
        stream += item;
      }
      size_t at = 0;
      for (; at + 80 <= stream.size(); at += 80) {
        std::fwrite(stream.data() + at, 1, 80, f);
        std::fputc('\n', f);
        written += 81;
      }
      stream.erase(0, at);
    }
    stream.resize(80, ' ');
    std::fwrite(stream.data(), 1, 80, f);
    std::fputc('\n', f);
    std::fclose(f);
    return p;
  }();
  return path;
}

void BM_AbaTextRecords(benchmark::State& state)
{
  AbaTextFile();  // made before the timing starts
  double sum = 0;
  for (auto _ : state) AbaReadAll(AbaTextFile(), &sum);
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(int64_t(state.iterations()) * benchfloor::FloorFileSize(AbaTextFile()));
}
BENCHMARK(BM_AbaTextRecords)->Unit(benchmark::kMillisecond);

// The floor: the same lines joined without their line ends and split into
// items, every real converted with std::from_chars, nothing else.
void BM_AbaTextPlainSplit(benchmark::State& state)
{
  AbaTextFile();  // made before the timing starts
  double sum = 0;
  std::vector<char> line(128);
  std::string carry;
  for (auto _ : state) {
    FILE* f = std::fopen(AbaTextFile().c_str(), "rb");
    carry.clear();
    while (std::fgets(line.data(), int(line.size()), f)) {
      carry.append(line.data(), 80);
      size_t at = 0;
      for (;;) {
        const size_t left = carry.size() - at;
        if (left < 1) break;
        const char c = carry[at];
        if (c == '*' || c == ' ') {
          ++at;
        } else if (c == 'I') {
          if (left < 3) break;
          const size_t w =
              size_t((carry[at + 1] == ' ' ? 0 : carry[at + 1] - '0') * 10 + (carry[at + 2] - '0'));
          if (left < 3 + w) break;
          at += 3 + w;
        } else if (c == 'D') {
          if (left < 23) break;
          char item[22];
          std::memcpy(item, carry.data() + at + 1, 22);
          item[18] = 'E';
          const char* b = item;
          while (*b == ' ') ++b;
          double d = 0;
          std::from_chars(b, item + 22, d);
          sum += d;
          at += 23;
        } else {
          if (left < 9) break;
          at += 9;
        }
      }
      carry.erase(0, at);
    }
    std::fclose(f);
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(int64_t(state.iterations()) * benchfloor::FloorFileSize(AbaTextFile()));
}
BENCHMARK(BM_AbaTextPlainSplit)->Unit(benchmark::kMillisecond);

std::vector<benchfloor::Piece> FluentBinaryValues()
{
  return {{FluentBinaryFile(), (long long)std::strlen(kFluBinHead), kFluBinValues * 8}};
}

void BM_FloorFreshFluentBinary(benchmark::State& state)
{
  benchfloor::FloorRow(state, FluentBinaryValues(), false);
}
BENCHMARK(BM_FloorFreshFluentBinary)->Unit(benchmark::kMillisecond);

void BM_FloorTouchedFluentBinary(benchmark::State& state)
{
  benchfloor::FloorRow(state, FluentBinaryValues(), true);
}
BENCHMARK(BM_FloorTouchedFluentBinary)->Unit(benchmark::kMillisecond);

// Every value of the section read one at a time (the road of a field with more than one
// value a row), or in pieces of 4,096 as the Fluent library reads a scalar field.
void FluentBinaryReals(benchmark::State& state, int piece)
{
  FluentBinaryFile();  // made before the timing starts
  int64_t values = 0;
  double sum = 0;
  const double start = benchfloor::FloorNow();
  for (auto _ : state) {
    vdm_FLUENTLibio* io = vdm_FLUENTLibioBegin();
    int err;
    vdm_FLUENTLibioOpen(io, FluentBinaryFile().c_str(), &err);
    int st = 1, v;
    vdm_FLUENTLibioEnterList(io, &st);
    vdm_FLUENTLibioReadInt(io, &v, &st);
    vdm_FLUENTLibioEnterList(io, &st);
    while (st == 1) vdm_FLUENTLibioReadInt(io, &v, &st);
    vdm_FLUENTLibioSetMode(io, 4);
    st = 1;
    vdm_FLUENTLibioEnterList(io, &st);
    std::vector<double> run(static_cast<size_t>(piece));
    for (int64_t i = 0; i < kFluBinValues;) {
      if (piece == 1) {
        double d;
        vdm_FLUENTLibioReadReal(io, &d, &st);
        if (st != 1) break;
        sum += d;
        ++values;
        ++i;
        continue;
      }
      const int m = int(std::min<int64_t>(piece, kFluBinValues - i));
      const int got = vdm_FLUENTLibioReadReals(io, run.data(), m, &st);
      for (int q = 0; q < got; ++q) sum += run[size_t(q)];
      values += got;
      i += got;
      if (got < m) break;
    }
    vdm_FLUENTLibioClose(io);
    vdm_FLUENTLibioEnd(io);
  }
  benchfloor::ReportSince(state, FluentBinaryValues(), start);
  benchmark::DoNotOptimize(sum);
  if (values != int64_t(state.iterations()) * kFluBinValues) state.SkipWithError("values missing");
  state.SetBytesProcessed(values * 8);
}

void BM_FluentBinaryReals(benchmark::State& state)
{
  FluentBinaryReals(state, 1);
}
BENCHMARK(BM_FluentBinaryReals)->Unit(benchmark::kMillisecond);

void BM_FluentBinaryRealPieces(benchmark::State& state)
{
  FluentBinaryReals(state, 4096);
}
BENCHMARK(BM_FluentBinaryRealPieces)->Unit(benchmark::kMillisecond);

}  // namespace
