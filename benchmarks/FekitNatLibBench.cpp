// The kit's own stores against the plainest code that moves the same bytes, in the
// same run (the floors):
// - a native library file with one 64 MB double dataset written, updated and closed,
//   then reopened and read, against fwrite and fread of the 64 MB (target: at least
//   0.7 of the floor's rate each way);
// - 20,000 small datasets defined, updated and closed, then listed at reopen, against
//   a floor writing the file's bytes in as many sequential pieces and reading them
//   back (target: within 3x);
// - a memory library of 64 MB saved to its stream and loaded from it (every dataset
//   read back), against memcpy of the stream's bytes (target: within 2x each).
// Each row times its floor beside itself and reports floor_ms, ratio (floor time over
// the row's time: 1.0 is as fast as the floor) and the bytes moved.
// The big read also reports against the shared whole-file floors of its library file.
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_MemLib.h"
#include "vdm/vdm_NatLib.h"

#include "BenchReadFloor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int64_t kNatBigValues = (64LL << 20) / 8;
constexpr int kNatSmallSets = 20000;
constexpr int kNatSmallValues = 4;
constexpr int kMemSets = 64;
constexpr int64_t kMemSetValues = (1LL << 20) / 8;
constexpr int kNatRounds = 5;

// Kit data types of the datasets: 1 four-byte integers, 4 doubles.
constexpr int kNatInt = 1;
constexpr int kNatDouble = 4;

double NatNow()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string NatBenchPath(const char* name)
{
  return std::string("/tmp/fekit-bench-") + name;
}

int64_t NatFileSize(const std::string& path)
{
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  std::fseek(f, 0, SEEK_END);
  const int64_t n = std::ftell(f);
  std::fclose(f);
  return n;
}

double NatMedian(std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// A native library bound to its table; status 2 makes a new file, 1 reads one.
struct NatBenchLib {
  explicit NatBenchLib(int status)
  {
    vdm_NatLibDataFun(lib, df);
    vdm_DataFunSetStatus(df, status);
  }
  ~NatBenchLib()
  {
    vdm_DataFunEnd(df);
    vdm_NatLibEnd(lib);
  }
  NatBenchLib(const NatBenchLib&) = delete;
  NatBenchLib& operator=(const NatBenchLib&) = delete;
  vdm_NatLib* lib = vdm_NatLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
};

std::vector<double> NatBigData()
{
  std::vector<double> v(static_cast<size_t>(kNatBigValues));
  for (size_t i = 0; i < v.size(); ++i) v[i] = 0.5 + double(i);
  return v;
}

// Write side: new file, one dataset, Update, Close.
bool NatWriteBig(const std::string& path, const std::vector<double>& data)
{
  NatBenchLib m(2);
  vdm_DataFunOpen(m.df, 0, path.c_str(), 1);
  int idst = -1;
  vdm_DataFunDefDataset(m.df, "D.N", kNatBigValues, 1, 1, kNatDouble, &idst);
  vdm_DataFunWriteDataset(m.df, idst, data.data());
  vdm_DataFunUpdate(m.df);
  vdm_DataFunClose(m.df);
  return vdm_DataFunError(m.df) == 0 && idst == 0;
}

bool NatReadBig(const std::string& path, std::vector<double>& out)
{
  NatBenchLib m(1);
  vdm_DataFunOpen(m.df, 0, path.c_str(), 1);
  vdm_DataFunReadDataset(m.df, 0, out.data());
  vdm_DataFunClose(m.df);
  return vdm_DataFunError(m.df) == 0;
}

bool NatFloorWrite(const std::string& path, const void* data, size_t bytes)
{
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, bytes, f) == bytes;
  return std::fclose(f) == 0 && ok;
}

bool NatFloorRead(const std::string& path, void* data, size_t bytes)
{
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  const bool ok = std::fread(data, 1, bytes, f) == bytes;
  std::fclose(f);
  return ok;
}

void NatReport(benchmark::State& state, double seconds, double floorSeconds, int64_t bytes)
{
  state.counters["ms"] = seconds * 1e3;
  state.counters["floor_ms"] = floorSeconds * 1e3;
  state.counters["ratio"] = seconds > 0 ? floorSeconds / seconds : 0;
  state.counters["MBps"] = seconds > 0 ? double(bytes) / seconds * 1e-6 : 0;
  state.counters["floor_MBps"] = floorSeconds > 0 ? double(bytes) / floorSeconds * 1e-6 : 0;
  state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}

void BM_NatLibBigWrite(benchmark::State& state)
{
  const std::vector<double> data = NatBigData();
  const std::string path = NatBenchPath("natlib-big.vdm");
  const std::string floorPath = NatBenchPath("natlib-big.floor");
  const size_t bytes = data.size() * sizeof(double);
  std::vector<double> lib, floor;
  for (auto _ : state) {
    for (int r = 0; r < kNatRounds; ++r) {
      double t0 = NatNow();
      if (!NatWriteBig(path, data)) return state.SkipWithError("library write failed");
      lib.push_back(NatNow() - t0);
      t0 = NatNow();
      if (!NatFloorWrite(floorPath, data.data(), bytes))
        return state.SkipWithError("floor write failed");
      floor.push_back(NatNow() - t0);
    }
  }
  state.counters["file_bytes"] = double(NatFileSize(path));
  NatReport(state, NatMedian(lib), NatMedian(floor), int64_t(bytes));
  std::remove(floorPath.c_str());
}
BENCHMARK(BM_NatLibBigWrite)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_NatLibBigRead(benchmark::State& state)
{
  const std::vector<double> data = NatBigData();
  const std::string path = NatBenchPath("natlib-big.vdm");
  const std::string floorPath = NatBenchPath("natlib-big.floor");
  const size_t bytes = data.size() * sizeof(double);
  if (!NatWriteBig(path, data) || !NatFloorWrite(floorPath, data.data(), bytes))
    return state.SkipWithError("files not written");
  // Both read into memory touched before, so neither pays first-touch faults.
  std::vector<double> out(data.size(), 1.0);
  std::vector<double> lib, floor;
  for (auto _ : state) {
    for (int r = 0; r < kNatRounds; ++r) {
      double t0 = NatNow();
      if (!NatReadBig(path, out)) return state.SkipWithError("library read failed");
      lib.push_back(NatNow() - t0);
      benchmark::DoNotOptimize(out.data());
      t0 = NatNow();
      if (!NatFloorRead(floorPath, out.data(), bytes))
        return state.SkipWithError("floor read failed");
      floor.push_back(NatNow() - t0);
      benchmark::DoNotOptimize(out.data());
    }
  }
  if (out[size_t(kNatBigValues) - 1] != data.back()) state.SkipWithError("values differ");
  NatReport(state, NatMedian(lib), NatMedian(floor), int64_t(bytes));
  // And against the shared floors of the library file itself, fresh and touched memory.
  benchfloor::Report(state, benchfloor::Measure(benchfloor::WholeFiles({path})), NatMedian(lib));
  std::remove(floorPath.c_str());
  std::remove(path.c_str());
}
BENCHMARK(BM_NatLibBigRead)->Iterations(1)->Unit(benchmark::kMillisecond);

// 20,000 datasets of four integers, each with its data written; returns false on a
// kit error.
bool NatWriteSmall(const std::string& path)
{
  NatBenchLib m(2);
  vdm_DataFunOpen(m.df, 0, path.c_str(), 1);
  char name[64];
  const int values[kNatSmallValues] = {1, 2, 3, 4};
  for (int k = 0; k < kNatSmallSets; ++k) {
    std::snprintf(name, sizeof name, "SMALL_%c%c%c.N", 'A' + k % 26, 'A' + k / 26 % 26,
                  'A' + k / 676 % 26);
    int idst = -1;
    vdm_DataFunDefDataset(m.df, name, kNatSmallValues, 1, 1, kNatInt, &idst);
    vdm_DataFunWriteDataset(m.df, idst, values);
  }
  vdm_DataFunUpdate(m.df);
  vdm_DataFunClose(m.df);
  return vdm_DataFunError(m.df) == 0;
}

// Reopens and lists every dataset; the number listed.
int NatListSmall(const std::string& path)
{
  NatBenchLib m(1);
  vdm_DataFunOpen(m.df, 0, path.c_str(), 1);
  int n = 0;
  vdm_DataFunGetNumDatasets(m.df, &n);
  int listed = 0;
  for (int k = 0; k < n; ++k) {
    char name[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_DataFunInqDataset(m.df, k, name, &lrec, &nrow, &ncol, &type);
    listed += lrec == kNatSmallValues && name[0] == 'S';
  }
  vdm_DataFunClose(m.df);
  return vdm_DataFunError(m.df) == 0 ? listed : -1;
}

// The floor: the library file's bytes written in one piece per dataset and read back
// the same way.
bool NatFloorPieces(const std::string& path, std::vector<char>& bytes)
{
  const size_t piece = bytes.size() / kNatSmallSets;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = true;
  for (int k = 0; k < kNatSmallSets; ++k)
    ok = std::fwrite(bytes.data() + size_t(k) * piece, 1, piece, f) == piece && ok;
  ok = std::fclose(f) == 0 && ok;
  f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  for (int k = 0; k < kNatSmallSets; ++k)
    ok = std::fread(bytes.data() + size_t(k) * piece, 1, piece, f) == piece && ok;
  std::fclose(f);
  return ok;
}

void BM_NatLibSmallDatasets(benchmark::State& state)
{
  const std::string path = NatBenchPath("natlib-small.vdm");
  const std::string floorPath = NatBenchPath("natlib-small.floor");
  if (!NatWriteSmall(path)) return state.SkipWithError("library write failed");
  std::vector<char> bytes(size_t(NatFileSize(path)), 'x');
  std::vector<double> lib, floor;
  for (auto _ : state) {
    for (int r = 0; r < kNatRounds; ++r) {
      double t0 = NatNow();
      if (!NatWriteSmall(path) || NatListSmall(path) != kNatSmallSets)
        return state.SkipWithError("library round failed");
      lib.push_back(NatNow() - t0);
      t0 = NatNow();
      if (!NatFloorPieces(floorPath, bytes)) return state.SkipWithError("floor failed");
      floor.push_back(NatNow() - t0);
    }
  }
  state.counters["file_bytes"] = double(bytes.size());
  NatReport(state, NatMedian(lib), NatMedian(floor), int64_t(bytes.size()));
  std::remove(floorPath.c_str());
  std::remove(path.c_str());
}
BENCHMARK(BM_NatLibSmallDatasets)->Iterations(1)->Unit(benchmark::kMillisecond);

// A memory library of 64 datasets of 1 MB doubles, each with two attributes.
struct MemBenchLib {
  MemBenchLib()
  {
    vdm_MemLibDataFun(lib, df);
    vdm_DataFunSetStatus(df, 2);
  }
  ~MemBenchLib()
  {
    vdm_DataFunEnd(df);
    vdm_MemLibEnd(lib);
  }
  MemBenchLib(const MemBenchLib&) = delete;
  MemBenchLib& operator=(const MemBenchLib&) = delete;
  vdm_MemLib* lib = vdm_MemLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
};

void MemBenchFill(MemBenchLib& m, const std::vector<double>& data)
{
  vdm_DataFunOpen(m.df, 0, nullptr, 55);
  char name[64];
  for (int k = 0; k < kMemSets; ++k) {
    std::snprintf(name, sizeof name, "VALUES_%c%c.N", 'A' + k % 26, 'A' + k / 26);
    int idst = -1;
    vdm_DataFunDefDataset(m.df, name, kMemSetValues, 1, 1, kNatDouble, &idst);
    vdm_DataFunWriteDataset(m.df, idst, data.data());
    const int count[2] = {k, -k};
    vdm_DataFunSetAttribute(m.df, idst, "Count", 2, 1, count);
    vdm_DataFunSetAttribute(m.df, idst, "DataType", 0, 3, "Scalar");
  }
}

void BM_MemLibStream(benchmark::State& state)
{
  std::vector<double> data(static_cast<size_t>(kMemSetValues));
  for (size_t i = 0; i < data.size(); ++i) data[i] = double(i) * 0.25;
  MemBenchLib source;
  MemBenchFill(source, data);
  int64_t size = 0;
  vdm_MemLibStreamNum(source.lib, &size);
  if (vdm_DataFunError(source.df) != 0 || size <= 0) return state.SkipWithError("no stream");
  // Touched memory for every copy, so that no row pays first-touch faults.
  std::vector<char> stream(size_t(size), 1), copy(size_t(size), 1);
  std::vector<double> out(static_cast<size_t>(kMemSetValues), 1.0);
  std::vector<double> save, load, floor;
  for (auto _ : state) {
    for (int r = 0; r < kNatRounds; ++r) {
      double t0 = NatNow();
      vdm_MemLibStreamNum(source.lib, &size);
      vdm_MemLibStream(source.lib, stream.data());
      save.push_back(NatNow() - t0);
      benchmark::DoNotOptimize(stream.data());
      t0 = NatNow();
      {
        MemBenchLib back;
        vdm_DataFunSetStatus(back.df, 1);
        vdm_MemLibSetStreamSize(back.lib, size);
        vdm_MemLibOpen(back.lib, 0, stream.data(), 55);
        int n = 0;
        vdm_DataFunGetNumDatasets(back.df, &n);
        if (n != kMemSets) return state.SkipWithError("stream load failed");
        for (int k = 0; k < n; ++k) {
          vdm_DataFunReadDataset(back.df, k, out.data());
          benchmark::DoNotOptimize(out.data());
        }
        vdm_DataFunClose(back.df);
        if (vdm_DataFunError(back.df) != 0) return state.SkipWithError("stream read failed");
      }
      load.push_back(NatNow() - t0);
      t0 = NatNow();
      std::memcpy(copy.data(), stream.data(), stream.size());
      benchmark::DoNotOptimize(copy.data());
      benchmark::ClobberMemory();
      floor.push_back(NatNow() - t0);
    }
  }
  if (out.back() != data.back()) state.SkipWithError("values differ");
  const double saveSeconds = NatMedian(save), loadSeconds = NatMedian(load);
  const double floorSeconds = NatMedian(floor);
  state.counters["save_ms"] = saveSeconds * 1e3;
  state.counters["load_ms"] = loadSeconds * 1e3;
  state.counters["floor_ms"] = floorSeconds * 1e3;
  state.counters["save_ratio"] = saveSeconds > 0 ? floorSeconds / saveSeconds : 0;
  state.counters["load_ratio"] = loadSeconds > 0 ? floorSeconds / loadSeconds : 0;
  state.counters["stream_bytes"] = double(size);
  state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(BM_MemLibStream)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
