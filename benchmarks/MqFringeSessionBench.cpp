// A long session as a batch job runs it: 300 rounds that add a real result, show a fringe
// of its first scalar, write a 400x300 picture and start a new project, with the main
// window up, each round a command file run on one of the roads that run files: as the
// start of the program (and the window's menu) runs one, with "source", and with a
// "source" of a file that sources it. Reports the time of rounds 1 and 300 and the
// resident memory after them, for the rounds with the fringe and, in the same run, for
// the same rounds without it (the floor). All should stay flat: a round leaves nothing
// behind.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <utility>

#include "KxError.h"
#include "KxQString.h"
#include "MqApplication.h"
#include "MqCommandHandler.h"
#include "MqMainWindow.h"
#include "MqUILink.h"

namespace {

const int kRounds = 300;

std::string FringeBenchFolder()
{
  static const std::string folder = [] {
    char pattern[] = "/tmp/pxfringebenchXXXXXX";
    return std::string(mkdtemp(pattern) ? pattern : "/tmp");
  }();
  return folder;
}

std::string FringeBenchResult()
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real") + "/ansys_rst/hex_201.rst";
}

double ResidentMiB()
{
  long pages = 0, resident = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0.0;
  const bool read = std::fscanf(statm, "%ld %ld", &pages, &resident) == 2;
  std::fclose(statm);
  return read ? double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0.0;
}

struct FringeBenchSession {
  FringeBenchSession()
  {
    KxError::SetReporting(false);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_CONFIG_HOME", (FringeBenchFolder() + "/settings").c_str(), 1);
    static char name[] = "PyxQuarn";
    static char* argv[] = {name, nullptr};
    static int argc = 1;
    application = new MqApplication(argc, argv);
    if (!application->Init()) return;
    application->GetUILink()->SetShowDialogs(false);
    window = new MqMainWindow(nullptr);
    application->SetMainWidget(window);
    window->show();
    handler = application->GetCommandHandler();
    ready = Run("suppresserrordialog on");
  }
  bool Run(const std::string& line)
  {
    return handler->ExecuteCommand(KxQToKxString(QString::fromStdString(line))) == 256;
  }
  MqApplication* application = nullptr;
  MqMainWindow* window = nullptr;
  MqCommandHandler* handler = nullptr;
  bool ready = false;
};

FringeBenchSession& Session()
{
  static auto* session = new FringeBenchSession;  // lives to the end of the process
  return *session;
}

enum class FringeBenchRoad { kStart, kSource, kNestedSource };

// The round's file run on the road; false when it failed.
bool RunRoundFile(FringeBenchSession& s, FringeBenchRoad road, const std::string& file,
                  const std::string& outer)
{
  if (road == FringeBenchRoad::kStart) {
    int fileResult = 0;
    s.handler->GetGlobalModule().Source(KxQToKxString(QString::fromStdString(file)), &fileResult);
    return fileResult == 256;
  }
  return s.Run("source " + (road == FringeBenchRoad::kSource ? file : outer));
}

void RunRounds(benchmark::State& state, bool fringe, FringeBenchRoad road)
{
  FringeBenchSession& s = Session();
  const std::string result = FringeBenchResult();
  if (!s.ready || access(result.c_str(), R_OK) != 0) {
    state.SkipWithError("the session did not start or the real result is missing");
    return;
  }
  std::string round = "project new\ndatabase add " + result + "\ncase database hex_201.rst\n";
  if (fringe) round += "result fringes \"X Displacement\"\n";
  round += "export image save " + FringeBenchFolder() + "/round.png, png, 400, 300\nproject new\n";
  const std::string file = FringeBenchFolder() + "/round.jxc";
  const std::string outer = FringeBenchFolder() + "/outer.jxc";
  for (const auto& [name, text] : {std::pair{file, round}, std::pair{outer, "source " + file}}) {
    FILE* out = std::fopen(name.c_str(), "w");
    const bool written = out && std::fputs(text.c_str(), out) >= 0;
    if (out) std::fclose(out);
    if (!written) {
      state.SkipWithError("the round's command file cannot be written");
      return;
    }
  }
  double firstSeconds = 0.0, lastSeconds = 0.0, firstMiB = 0.0, lastMiB = 0.0;
  for (auto _ : state) {
    for (int r = 0; r < kRounds; r++) {
      const auto t0 = std::chrono::steady_clock::now();
      if (!RunRoundFile(s, road, file, outer)) {
        state.SkipWithError("a command of the round failed");
        return;
      }
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (r == 0) {
        firstSeconds = seconds;
        firstMiB = ResidentMiB();
      }
      if (r == kRounds - 1) {
        lastSeconds = seconds;
        lastMiB = ResidentMiB();
      }
    }
  }
  state.counters["round1_ms"] = firstSeconds * 1000.0;
  state.counters["round300_ms"] = lastSeconds * 1000.0;
  state.counters["round1_rss_MiB"] = firstMiB;
  state.counters["round300_rss_MiB"] = lastMiB;
}

void BM_RoundsWithoutFringe(benchmark::State& state)
{
  RunRounds(state, false, FringeBenchRoad::kStart);
}

void BM_RoundsWithFringe(benchmark::State& state)
{
  RunRounds(state, true, FringeBenchRoad::kStart);
}

void BM_RoundsWithFringeBySource(benchmark::State& state)
{
  RunRounds(state, true, FringeBenchRoad::kSource);
}

void BM_RoundsWithFringeByNestedSource(benchmark::State& state)
{
  RunRounds(state, true, FringeBenchRoad::kNestedSource);
}

}  // namespace

// The floor first: the session's caches are warm for the fringe rounds after it.
BENCHMARK(BM_RoundsWithoutFringe)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_RoundsWithFringe)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_RoundsWithFringeBySource)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_RoundsWithFringeByNestedSource)->Iterations(1)->Unit(benchmark::kSecond);
