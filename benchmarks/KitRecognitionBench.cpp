// The data manager's file recognition over every registered reader, for sparse files of
// zeros of 4 KB, 256 MB and 2 GB, against a floor of one open and close of the same file
// per registered reader in the same run. The figures that matter are detect_vs_floor for
// both large sizes (at most 3) and detect_2g_vs_4k, the 2 GB detection over the 4 KB
// baseline (about 1): a test that reads to the end of the file, or looks for a line end
// without a bound, grows with the file and shows here. The rows of each registered reader
// alone (reader row, size) find the one that grows: reader_vs_4k is its time over its own
// 4 KB time, reader_vs_floor its time over one open and close of the same file.
#include "BenchThreadTime.h"
#include "KxArray.h"
#include "KxDataInterface.h"
#include "KxDataManager.h"
#include "MqReaderRegistration.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using benchtime::Keep;
using benchtime::Now;

constexpr long long kSizes[3] = {4096LL, 256LL << 20, 2048LL << 20};

constexpr int kMaxReaders = 32;

struct Seconds {
  double detect[3] = {0, 0, 0}, floor[3] = {0, 0, 0};
  double reader[kMaxReaders][3] = {}, open[3] = {0, 0, 0};
} g_seconds;

// A file of the size that takes no room: the kernel gives zeros for its holes.
struct SparseFile {
  std::string path;
  explicit SparseFile(long long size)
  {
    const char* tmp = std::getenv("TMPDIR");
    path = std::string(tmp && *tmp ? tmp : "/tmp") + "/px_kit_recognition_" +
           std::to_string(getpid()) + "_" + std::to_string(size) + ".bin";
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    if (fd < 0 || ::ftruncate(fd, off_t(size)) != 0) path.clear();
    if (fd >= 0) ::close(fd);
  }
  ~SparseFile()
  {
    if (!path.empty()) std::remove(path.c_str());
  }
  SparseFile(const SparseFile&) = delete;
  SparseFile& operator=(const SparseFile&) = delete;
};

struct Registered {
  KxDataManager manager{nullptr};
  bool ok = MqRegisterDirectReaders(manager.GetInterfaceDirectory(), nullptr);
};

Registered& TheManager()
{
  static Registered registered;
  return registered;
}

// The registered readers when the run's file was made; else the run is skipped.
Registered* Ready(benchmark::State& state, const SparseFile& file)
{
  Registered& r = TheManager();
  if (!file.path.empty() && r.ok) return &r;
  state.SkipWithError("no sparse file or no readers");
  return nullptr;
}

void BM_Detect(benchmark::State& state)
{
  const int k = int(state.range(0));
  SparseFile file(kSizes[k]);
  Registered* r = Ready(state, file);
  if (!r) return;
  KxStringArray names;
  names.Add(KxString(file.path.c_str()));
  int type = 0;
  for (auto _ : state) {
    const double t0 = Now();
    type = r->manager.DetectInterfaceType(names);
    Keep(&g_seconds.detect[k], t0);
  }
  benchmark::DoNotOptimize(type);
  state.counters["bytes"] = double(kSizes[k]);
  state.counters["readers"] = r->manager.GetInterfaceDirectory()->GetNumInterfaces();
  state.counters["type"] = type;
}

void BM_Floor(benchmark::State& state)
{
  const int k = int(state.range(0));
  SparseFile file(kSizes[k]);
  Registered* r = Ready(state, file);
  if (!r) return;
  const int readers = r->manager.GetInterfaceDirectory()->GetNumInterfaces();
  for (auto _ : state) {
    const double t0 = Now();
    int opened = 0;
    for (int i = 0; i < readers; i++) {
      std::FILE* f = std::fopen(file.path.c_str(), "rb");
      if (f) {
        opened++;
        std::fclose(f);
      }
    }
    benchmark::DoNotOptimize(opened);
    Keep(&g_seconds.floor[k], t0);
  }
}

// One open and close of the file: the floor of one reader's recognition.
double OpenCloseSeconds(const std::string& path)
{
  double best = 0;
  for (int i = 0; i < 200; i++) {
    const double t0 = Now();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f) std::fclose(f);
    Keep(&best, t0);
  }
  return best;
}

void BM_EachReader(benchmark::State& state)
{
  const int row = int(state.range(0)), k = int(state.range(1));
  SparseFile file(kSizes[k]);
  Registered* r = Ready(state, file);
  if (!r) return;
  KxDataInterfaceDirectory* directory = r->manager.GetInterfaceDirectory();
  if (row >= directory->GetNumInterfaces() || row >= kMaxReaders) {
    state.SkipWithError("no reader in this row");
    return;
  }
  KxDataInterface* prototype = directory->GetInterface(row);
  KxStringArray names;
  names.Add(KxString(file.path.c_str()));
  bool known = false;
  double& best = g_seconds.reader[row][k];
  best = 0;
  for (auto _ : state) {
    const double t0 = Now();
    known = prototype->IsKnownDatabaseType(names);
    Keep(&best, t0);
  }
  g_seconds.open[k] = OpenCloseSeconds(file.path);
  state.counters["type"] = prototype->GetInterfaceType();
  state.counters["known"] = known;
  state.counters["reader_vs_floor"] = best / g_seconds.open[k];
  if (k > 0 && g_seconds.reader[row][0] > 0)
    state.counters["reader_vs_4k"] = best / g_seconds.reader[row][0];
}

void BM_Ratios(benchmark::State& state)
{
  for (auto _ : state) {}
  state.counters["detect_vs_floor_256m"] = g_seconds.detect[1] / g_seconds.floor[1];
  state.counters["detect_vs_floor_2g"] = g_seconds.detect[2] / g_seconds.floor[2];
  state.counters["detect_2g_vs_4k"] = g_seconds.detect[2] / g_seconds.detect[0];
  state.counters["detect_256m_vs_4k"] = g_seconds.detect[1] / g_seconds.detect[0];
}

}  // namespace

BENCHMARK(BM_Detect)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(BM_Floor)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(BM_EachReader)
    ->ArgsProduct({benchmark::CreateDenseRange(0, MqGetNumDirectReaderRows() - 1, 1), {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20);
BENCHMARK(BM_Ratios)->Iterations(1);
