// OUTPUT2 tables written by the kit writer and read back by the record reader,
// against fwrite and fread of the same bytes in the same run (the floors): a
// nodal table of 1M entries of 8 words and an element table of 4M words in
// records of 40,000 words. Figures of interest: whole-record reads within 1.5x
// of fread, entry-by-entry reads within 3x, writing within 1.5x of fwrite. The reads
// also report against the shared whole-file floors of the same run (one fread into fresh
// and into touched memory, and through one 1 MiB buffer). A whole-record read delivers
// every byte into the caller's array, which a bare fread through one small buffer never
// writes: its least is the touched floor. Entry reads have a floor of their own, the
// calls and copies an entry costs at the least (BM_Op2EntryInterfaceFloor). The reads
// time the fread, and the entry reads that floor, within each of their iterations.
#include "vdm/vdm_NASLibio.h"
#include "vdm/vdm_NASop2io.h"

#include "BenchOp2File.h"
#include "BenchReadFloor.h"
#include "BenchScratch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

// The file read through one 64 KB buffer: the bare read of its bytes.
void Op2FreadOnce(std::vector<char>& buf)
{
  FILE* f = std::fopen(Op2BenchFile().c_str(), "rb");
  while (std::fread(buf.data(), 1, buf.size(), f) > 0) {}
  std::fclose(f);
}

void BM_Op2Fread(benchmark::State& state)
{
  const int64_t size = Op2BenchSize();
  std::vector<char> buf(1 << 16);
  for (auto _ : state) Op2FreadOnce(buf);
  state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(BM_Op2Fread)->Unit(benchmark::kMillisecond);

// The least an entry-by-entry reader pays besides the file's bytes: the file read
// through a window of the reader's size, and for each entry of 8 words two calls that
// cannot be seen through, as a read and a view of each entry make: a read that checks
// the entry against the words its record has left, moves its place and its view on,
// copies the words out and hands back the count, status and error through the caller's
// pointers, and a view call that checks its range and copies 7 words as floats. The
// copies are of a fixed size; nothing else is checked or kept.
struct Op2FloorReader {
  const unsigned char* rec = nullptr;
  int64_t position = 0;
  int64_t words = 0;
  const unsigned char* vp = nullptr;
  int64_t nview = 0;
};

[[gnu::noipa]] void Op2FloorRead(Op2FloorReader* r, int* ints, int n, int* count, int* status,
                                 int* err)
{
  if (n <= 0 || n > r->words - r->position) {
    *count = 0;
    *status = 1;
    *err = 1;
    return;
  }
  const unsigned char* src = r->rec + r->position * 4;
  r->vp = src;
  r->nview = n;
  r->position += n;
  *count = n;
  *status = 0;
  *err = 0;
  std::memcpy(ints, src, kEntryWords * 4);
}

[[gnu::noipa]] void Op2FloorView(const Op2FloorReader* r, int i, int n, float* floats)
{
  if (i < 0 || n <= 0 || i >= r->nview) return;
  std::memcpy(floats, r->vp + int64_t(i) * 4, (kEntryWords - 1) * 4);
}

// One round of the entry floor over the file; the words it handed out.
int64_t Op2InterfaceFloorOnce(std::vector<unsigned char>& window)
{
  int ints[kEntryWords];
  float floats[kEntryWords];
  int64_t words = 0;
  FILE* f = std::fopen(Op2BenchFile().c_str(), "rb");
  std::setvbuf(f, nullptr, _IONBF, 0);
  size_t got;
  while ((got = std::fread(window.data(), 1, window.size(), f)) > 0) {
    Op2FloorReader r;
    r.rec = window.data();
    r.words = int64_t(got / 4);
    int count = 0, status = 0, err = 0;
    while (r.words - r.position >= kEntryWords) {
      Op2FloorRead(&r, ints, kEntryWords, &count, &status, &err);
      Op2FloorView(&r, 1, kEntryWords - 1, floats);
      words += count;
      if (err != 0 || status == 2) break;
    }
  }
  std::fclose(f);
  benchmark::DoNotOptimize(ints);
  benchmark::DoNotOptimize(floats);
  return words;
}

void BM_Op2EntryInterfaceFloor(benchmark::State& state)
{
  const int64_t size = Op2BenchSize();
  std::vector<unsigned char> window(size_t(1) << 18);
  for (auto _ : state) benchmark::DoNotOptimize(Op2InterfaceFloorOnce(window));
  state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(BM_Op2EntryInterfaceFloor)->Unit(benchmark::kMillisecond);

// One read of the file by the record reader, n words per read (0: each logical
// record whole, into ints); the words delivered.
int64_t Op2ReadOnce(int n, std::vector<int>& ints, std::vector<float>& floats)
{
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
  vdm_NASLibioEnd(io);
  return words;
}

// The reader's time is the iteration's; each iteration also times the bare fread and,
// for entry reads, the entry floor right before it, so that their ratios hold while
// the machine's speed swings: x_fread and x_entry_floor are reader time over floor
// time (the targets: 1.5 and 3 against the fread).
void Op2BenchRead(benchmark::State& state, int n)
{
  using Clock = std::chrono::steady_clock;
  const int64_t size = Op2BenchSize();
  std::vector<int> ints(static_cast<size_t>(kEntries) * kEntryWords);
  std::vector<float> floats(kEntryWords);
  std::vector<char> buf(1 << 16);
  std::vector<unsigned char> window(size_t(1) << 18);
  double reader = 0, fread = 0, floor = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Op2FreadOnce(buf);
    const auto t1 = Clock::now();
    if (n > 0) benchmark::DoNotOptimize(Op2InterfaceFloorOnce(window));
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(Op2ReadOnce(n, ints, floats));
    const auto t3 = Clock::now();
    const double took = std::chrono::duration<double>(t3 - t2).count();
    state.SetIterationTime(took);
    reader += took;
    fread += std::chrono::duration<double>(t1 - t0).count();
    floor += std::chrono::duration<double>(t2 - t1).count();
  }
  // The shared whole-file floors set against the reader's own time.
  benchfloor::Report(state, benchfloor::Measure(benchfloor::WholeFiles({Op2BenchFile()})),
                     reader / double(std::max<int64_t>(1, state.iterations())));
  state.counters["x_fread"] = reader / fread;
  if (n > 0) state.counters["x_entry_floor"] = reader / floor;
  state.SetBytesProcessed(int64_t(state.iterations()) * size);
}

void BM_Op2ReadWhole(benchmark::State& state)
{
  Op2BenchRead(state, 0);
}
BENCHMARK(BM_Op2ReadWhole)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Op2ReadEntries(benchmark::State& state)
{
  Op2BenchRead(state, kEntryWords);
}
BENCHMARK(BM_Op2ReadEntries)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
