// The data manager's file recognition over every registered reader, for sparse files of
// zeros of 4 KB, 256 MB and 2 GB, against a floor of one open and close of the same file
// per registered reader in the same run. The figures that matter are detect_vs_floor for
// both large sizes (at most 3) and detect_2g_vs_4k, the 2 GB detection over the 4 KB
// baseline (about 1): a test that reads to the end of the file, or looks for a line end
// without a bound, grows with the file and shows here.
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

struct Seconds {
  double detect[3] = {0, 0, 0}, floor[3] = {0, 0, 0};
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
BENCHMARK(BM_Ratios)->Iterations(1);
