// Reading a generated 200 MB XDB database and Marc post file record by record,
// against fread of the same bytes. The figure of interest is the ratio of the
// byte rates (target: at least half the rate of one fread of the file into fresh
// memory; the rate into touched memory beside it).
#include "vdm/vdm_MarcLibio.h"
#include "vdm/vdm_NASxdbio.h"

#include "BenchReadFloor.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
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

}  // namespace
