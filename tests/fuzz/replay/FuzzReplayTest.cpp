// Replays every fuzz target's seed corpus and every input of a fixed fault, so that the
// normal test run (under the sanitizers in the checked build) catches a parser that
// breaks on them again.
#include "FuzzTargets.h"
#include "common/SanitizerStatus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <sys/wait.h>

// Under the address sanitizer (the checked build) a fault's report names the input.
#if defined(__SANITIZE_ADDRESS__)
#define PX_REPLAY_DEATH_CALLBACK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PX_REPLAY_DEATH_CALLBACK 1
#endif
#endif
#ifdef PX_REPLAY_DEATH_CALLBACK
#include <sanitizer/common_interface_defs.h>
#endif

// Test names and failure messages show the target by name.
void PrintTo(const FuzzTarget& target, std::ostream* out)
{
  *out << target.name;
}

namespace {

namespace fs = std::filesystem;

const fs::path kFuzzDir = fs::path(PX_SOURCE_DIR) / "tests" / "fuzz";

// The most one input may take, in the slowest (sanitized) build on a busy machine.
const double kSecondsPerInput = 20.0;

// The input being replayed, for the report of a sanitizer that ends the process; empty
// between inputs. A plain array, never destroyed: the leak checker reports when the
// process ends, after the program's objects with destructors are gone.
char g_current[4096];

void SetCurrentInput(const std::string& name)
{
  std::snprintf(g_current, sizeof g_current, "%s", name.c_str());
}

#ifdef PX_REPLAY_DEATH_CALLBACK
void NameCurrentInput()
{
  if (g_current[0] != 0) std::fprintf(stderr, "fuzz replay input: %s\n", g_current);
}
#endif

// Files of a folder in name order; none when it does not exist.
std::vector<fs::path> FilesIn(const fs::path& folder)
{
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file()) files.push_back(it->path());
  std::sort(files.begin(), files.end());
  return files;
}

std::string ReadAll(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FuzzReplay : public ::testing::TestWithParam<FuzzTarget> {
 protected:
  static void SetUpTestSuite()
  {
#ifdef PX_REPLAY_DEATH_CALLBACK
    __sanitizer_set_death_callback(NameCurrentInput);
#endif
  }
};

TEST_P(FuzzReplay, CorpusAndCrashersRunClean)
{
  const FuzzTarget& target = GetParam();
  const std::vector<fs::path> corpus = FilesIn(kFuzzDir / "corpus" / target.name);
  // A target without seeds would replay nothing and start every fuzzing run blind.
  EXPECT_FALSE(corpus.empty()) << "no seeds in tests/fuzz/corpus/" << target.name;
  std::vector<fs::path> inputs = corpus;
  for (const fs::path& p : FilesIn(kFuzzDir / "crashers" / target.name)) inputs.push_back(p);
  for (const fs::path& p : inputs) {
    SetCurrentInput(p.string());
    const std::string bytes = ReadAll(p);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(0, target.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
        << p.string();
    // Inputs kept for a fault that took minutes must stay quick, not merely finish.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, kSecondsPerInput) << p.string();
  }
  SetCurrentInput("");
}

// Every corpus folder belongs to a target: a renamed target must take its seeds along.
TEST(FuzzReplayLayout, EveryCorpusFolderHasATarget)
{
  for (const char* kind : {"corpus", "crashers"}) {
    std::error_code ec;
    for (fs::directory_iterator it(kFuzzDir / kind, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string folder = it->path().filename().string();
      bool known = false;
      for (const FuzzTarget& t : FuzzTargets()) known = known || folder == t.name;
      EXPECT_TRUE(known) << "tests/fuzz/" << kind << "/" << folder << " has no target";
    }
  }
}

std::string TargetName(const ::testing::TestParamInfo<FuzzTarget>& info)
{
  return info.param.name;
}

#ifdef PX_REPLAY_DEATH_CALLBACK
// Memory no pointer reaches once this returns: the leak the checker finds at exit.
[[gnu::noinline]] void LoseABlock()
{
  for (int i = 0; i < 4; ++i) {
    char* volatile block = new char[64];
    block[0] = 1;
  }
}

// The leak checker runs after the program's objects are destroyed and then calls the
// report: the name it prints must still be there, and whole; and the program ends with the
// sanitizers' own status, not the 1 of a refusal.
TEST(FuzzReplayReport, ALeakReportedAtExitNamesTheInputThatWasCurrent)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        __sanitizer_set_death_callback(NameCurrentInput);
        SetCurrentInput("tests/fuzz/corpus/some_target/an_input_with_a_long_name");
        LoseABlock();
        std::exit(0);
      },
      [](int status) {
        return WIFEXITED(status) && WEXITSTATUS(status) == PX_SANITIZER_EXIT_STATUS;
      },
      "fuzz replay input: tests/fuzz/corpus/some_target/an_input_with_a_long_name\n");
}
#endif

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(FuzzTargets()), TargetName);

}  // namespace
