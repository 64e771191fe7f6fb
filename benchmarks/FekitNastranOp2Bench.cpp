// OUTPUT2 tables written by the kit writer and read back by the record reader,
// against fwrite and fread of the same bytes in the same run (the floors): a
// nodal table of 1M entries of 8 words and an element table of 4M words in
// records of 40,000 words. Figures of interest: whole-record reads within 1.5x
// of fread, entry-by-entry reads within 3x, writing within 1.5x of fwrite. The reads
// also report against the shared whole-file floors of the same run (one fread into fresh
// and into touched memory, and through one 1 MiB buffer). A whole-record read delivers
// every byte into the caller's array, which a bare fread through one small buffer never
// writes: its least is the touched floor. Entry reads have a floor of their own, the
// calls and copies an entry costs at the least (BM_Op2EntryCallsFloor).
#include "vdm/vdm_NASLibio.h"
#include "vdm/vdm_NASop2io.h"

#include "BenchOp2File.h"
#include "BenchReadFloor.h"
#include "BenchScratch.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 1000000;
constexpr int kEntryWords = 8;
constexpr int kElemWords = 4000000;
constexpr int kElemRecord = 40000;

std::string Op2BenchPath(const char* name)
{
  return benchscratch::Path(name);
}

std::vector<int> Op2BenchWords(int n)
{
  std::vector<int> w(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) w[size_t(k)] = k * 3 + 1;
  return w;
}

void Op2BenchWrite(const std::string& path)
{
  static const std::vector<int> nodal = Op2BenchWords(kEntries * kEntryWords);
  static const std::vector<int> elem = Op2BenchWords(kElemWords);
  vdm_NASop2io* w = benchop2::BenchBegin(path);
  const int trailer[7] = {101, 0, 0, 0, 0, 0, 0};
  const int values[5] = {1, 2, 3, 4, 5};
  vdm_NASop2ioWriteDBHead(w, "OUGV1", trailer, "OUGV1", 5, values);
  vdm_NASop2ioDataInit(w);
  vdm_NASop2ioDataAdd(w, 146, values);
  vdm_NASop2ioDataTerm(w);
  vdm_NASop2ioDataInit(w);
  for (int e = 0; e < kEntries; ++e)
    vdm_NASop2ioDataAdd(w, kEntryWords, nodal.data() + size_t(e) * kEntryWords);
  vdm_NASop2ioDataTerm(w);
  vdm_NASop2ioWriteDBTail(w);
  vdm_NASop2ioWriteDBHead(w, "OES1X", trailer, "OES1X", 5, values);
  for (int r = 0; r < kElemWords; r += kElemRecord) {
    vdm_NASop2ioDataInit(w);
    vdm_NASop2ioDataAdd(w, kElemRecord, elem.data() + r);
    vdm_NASop2ioDataTerm(w);
  }
  vdm_NASop2ioWriteDBTail(w);
  vdm_NASop2ioWriteEOD(w);
  vdm_NASop2ioClose(w);
  vdm_NASop2ioEnd(w);
}

const std::string& Op2BenchFile()
{
  static const std::string path = [] {
    const std::string p = Op2BenchPath("tables.op2");
    Op2BenchWrite(p);
    return p;
  }();
  return path;
}

int64_t Op2BenchSize()
{
  FILE* f = std::fopen(Op2BenchFile().c_str(), "rb");
  std::fseek(f, 0, SEEK_END);
  const int64_t n = std::ftell(f);
  std::fclose(f);
  return n;
}

void BM_Op2Fwrite(benchmark::State& state)
{
  // The same bytes as the kit writer's file, written in 64 KB pieces.
  const int64_t size = Op2BenchSize();
  std::vector<char> bytes(static_cast<size_t>(size));
  FILE* in = std::fopen(Op2BenchFile().c_str(), "rb");
  if (std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size()) state.SkipWithError("read");
  std::fclose(in);
  const std::string path = Op2BenchPath("fwrite.op2");
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "wb");
    for (size_t k = 0; k < bytes.size(); k += 65536)
      std::fwrite(bytes.data() + k, 1, std::min<size_t>(65536, bytes.size() - k), f);
    std::fclose(f);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(BM_Op2Fwrite)->Unit(benchmark::kMillisecond);

void BM_Op2KitWrite(benchmark::State& state)
{
  const int64_t size = Op2BenchSize();
  const std::string path = Op2BenchPath("kitwrite.op2");
  for (auto _ : state) Op2BenchWrite(path);
  state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(BM_Op2KitWrite)->Unit(benchmark::kMillisecond);

void BM_Op2Fread(benchmark::State& state)
{
  const int64_t size = Op2BenchSize();
  std::vector<char> buf(1 << 16);
  for (auto _ : state) {
    FILE* f = std::fopen(Op2BenchFile().c_str(), "rb");
    while (std::fread(buf.data(), 1, buf.size(), f) > 0) {}
    std::fclose(f);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(BM_Op2Fread)->Unit(benchmark::kMillisecond);

// The least an entry-by-entry reader pays besides the file's bytes: the file
// read through a window of the reader's size, and for each entry of 8 words
// two calls that cannot be seen through, one copying its words out and one
// copying 7 of them as floats, as a read and a view of each entry do; the
// copies are of a fixed size, with no checks or counts.
[[gnu::noipa]] void Op2FloorEntry(const unsigned char* src, int* ints)
{
  std::memcpy(ints, src, kEntryWords * 4);
}

[[gnu::noipa]] void Op2FloorFloats(const unsigned char* src, float* floats)
{
  std::memcpy(floats, src + 4, (kEntryWords - 1) * 4);
}

void BM_Op2EntryCallsFloor(benchmark::State& state)
{
  const int64_t size = Op2BenchSize();
  std::vector<unsigned char> window(size_t(1) << 18);
  int ints[kEntryWords];
  float floats[kEntryWords];
  for (auto _ : state) {
    FILE* f = std::fopen(Op2BenchFile().c_str(), "rb");
    std::setvbuf(f, nullptr, _IONBF, 0);
    size_t got;
    while ((got = std::fread(window.data(), 1, window.size(), f)) > 0)
      for (size_t at = 0; at + kEntryWords * 4 <= got; at += kEntryWords * 4) {
        Op2FloorEntry(window.data() + at, ints);
        Op2FloorFloats(window.data() + at, floats);
      }
    std::fclose(f);
    benchmark::DoNotOptimize(ints);
    benchmark::DoNotOptimize(floats);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(BM_Op2EntryCallsFloor)->Unit(benchmark::kMillisecond);

// n words per read: 0 reads each logical record whole.
void Op2BenchRead(benchmark::State& state, int n)
{
  const int64_t size = Op2BenchSize();
  std::vector<int> ints(static_cast<size_t>(kEntries) * kEntryWords);
  std::vector<float> floats(kEntryWords);
  const double start = benchfloor::FloorNow();
  for (auto _ : state) {
    vdm_NASLibio* io = vdm_NASLibioBegin();
    int err = 0, date[3], header[4], trailer[7], recno, end = 0;
    char code[29], label[9], text[32], name[9];
    float version;
    vdm_NASLibioOpen(io, Op2BenchFile().c_str(), &err);
    vdm_NASLibioReadLabel(io, date, code, label, &version, text, &err);
    int64_t words = 0;
    for (vdm_NASLibioReadHeader(io, name, trailer, &recno, header, &end); !end;
         vdm_NASLibioReadHeader(io, name, trailer, &recno, header, &end)) {
      int count = 0, status = 0;
      do {
        if (n == 0) {
          vdm_NASLibioRead(io, ints.data(), int(ints.size()), 1, &count, &status, &err);
        } else {
          vdm_NASLibioRead(io, ints.data(), n, 0, &count, &status, &err);
          vdm_NASLibioGetFloats(io, 1, n - 1, floats.data());
        }
        words += count;
      } while (err == 0 && status != 2);
    }
    benchmark::DoNotOptimize(words);
    vdm_NASLibioEnd(io);
  }
  benchfloor::ReportSince(state, benchfloor::WholeFiles({Op2BenchFile()}), start);
  state.SetBytesProcessed(int64_t(state.iterations()) * size);
}

void BM_Op2ReadWhole(benchmark::State& state)
{
  Op2BenchRead(state, 0);
}
BENCHMARK(BM_Op2ReadWhole)->Unit(benchmark::kMillisecond);

void BM_Op2ReadEntries(benchmark::State& state)
{
  Op2BenchRead(state, kEntryWords);
}
BENCHMARK(BM_Op2ReadEntries)->Unit(benchmark::kMillisecond);

}  // namespace
