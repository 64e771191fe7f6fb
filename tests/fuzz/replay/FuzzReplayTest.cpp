// Replays every fuzz target's seed corpus and every input of a fixed fault, so that the
// normal test run (under the sanitizers in the checked build) catches a parser that
// breaks on them again.
#include "FuzzTargets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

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

// The input being replayed, for the report of a sanitizer that ends the process.
std::string g_current;

#ifdef PX_REPLAY_DEATH_CALLBACK
void NameCurrentInput()
{
  std::fprintf(stderr, "fuzz replay input: %s\n", g_current.c_str());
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
    g_current = p.string();
    const std::string bytes = ReadAll(p);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(0, target.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
        << g_current;
    // Inputs kept for a fault that took minutes must stay quick, not merely finish.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, kSecondsPerInput) << g_current;
  }
  g_current.clear();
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

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(FuzzTargets()), TargetName);

}  // namespace
