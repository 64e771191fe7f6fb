#pragma once
// Paired runs of one write: this program's kit against a baseline kit (the same benchmark
// built against an older commit, in a worktree of its own), both sides alike. Each side is a
// fresh process of its program, run as "PROGRAM ONCE_ARGS PATH", that builds the model,
// times one write of it and prints its seconds on a line of their own ("seconds= 1.234"),
// so that neither side writes in a process the other's runs have warmed (its heap grown,
// its pages touched), and whatever else a kit prints on standard output (its notices) is
// told apart from the figure. A baseline built from an older source of the benchmark,
// which printed the bare number alone, is read too: its last line that is a number.
// The floor: a plain copy of the bytes the write left, fwritten to a new file, synced and
// closed (the writers put their file in place once, synced), timed in the same iteration.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "BenchScratch.h"

namespace benchpair {

constexpr const char* kSecondsMark = "seconds= ";

// What one side's run gave: its seconds (negative when it failed) and, for a failure,
// what it printed and how it ended.
struct SideRun {
  double seconds = -1;
  std::string output;
  int status = 0;
};

// The seconds on a side's standard output: the marked line, else the last line that is a
// number and nothing else; negative when there is neither.
inline double SecondsIn(const std::string& output)
{
  double marked = -1, bare = -1;
  size_t at = 0;
  while (at < output.size()) {
    size_t end = output.find('\n', at);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(at, end - at);
    at = end + 1;
    const bool isMarked = line.compare(0, std::strlen(kSecondsMark), kSecondsMark) == 0;
    const char* text = line.c_str() + (isMarked ? std::strlen(kSecondsMark) : 0);
    char* rest = nullptr;
    errno = 0;
    const double v = std::strtod(text, &rest);
    if (rest == text || errno != 0) continue;
    while (*rest == ' ' || *rest == '\t' || *rest == '\r') ++rest;
    if (*rest != '\0') continue;
    (isMarked ? marked : bare) = v;
  }
  return marked >= 0 ? marked : bare;
}

// Runs "program args 'path'" and reads its seconds.
inline SideRun RunSide(const std::string& program, const std::string& args, const std::string& path)
{
  SideRun run;
  const std::string command = "'" + program + "' " + args + " '" + path + "'";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return run;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) run.output.append(buf, n);
  run.status = pclose(p);
  if (run.status == 0) run.seconds = SecondsIn(run.output);
  return run;
}

// The side's line: its seconds, marked, flushed before the process ends.
inline int PrintSeconds(double seconds)
{
  std::printf("%s%.6f\n", kSecondsMark, seconds);
  std::fflush(stdout);
  return seconds < 0 ? 1 : 0;
}

// This program's own path, for its own side.
inline std::string SelfProgram()
{
  std::vector<char> buf(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  return n > 0 ? std::string(buf.data(), size_t(n)) : std::string();
}

// Why a side failed, for the row's error: how it ended and the last of what it printed.
inline std::string Failure(const char* side, const SideRun& run)
{
  std::string out = std::string(side) + " failed (status " + std::to_string(run.status) + ")";
  if (!run.output.empty())
    out += ": " + run.output.substr(run.output.size() > 200 ? run.output.size() - 200 : 0);
  return out;
}

// The seconds of a plain copy of the bytes of written into a new file at copy: fwrite,
// sync, close (reading written is not timed); negative when either cannot be opened.
inline double CopyFloor(const std::string& written, const std::string& copy)
{
  std::vector<char> bytes;
  if (FILE* f = std::fopen(written.c_str(), "rb")) {
    char buf[1 << 16];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
      bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
  } else {
    return -1;
  }
  const auto t0 = std::chrono::steady_clock::now();
  FILE* f = std::fopen(copy.c_str(), "wb");
  if (!f) return -1;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fflush(f);
  fsync(fileno(f));
  std::fclose(f);
  const auto t1 = std::chrono::steady_clock::now();
  std::remove(copy.c_str());
  return std::chrono::duration<double>(t1 - t0).count();
}

// The median of values (0 for none).
inline double Median(std::vector<double> values)
{
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t m = values.size() / 2;
  return values.size() % 2 ? values[m] : (values[m - 1] + values[m]) / 2;
}

// A paired row: in every iteration this program's side and, where baseline names a program,
// the baseline's side each write the model once ("PROGRAM args PATH"), in an order that
// changes from one iteration to the next so that a busy machine's swings fall on both
// alike, and the floor copies the bytes this side wrote. Counters: the means write_s and
// floor_s, x_floor = write / floor, and with a baseline baseline_s, baseline_x_floor and
// x_baseline = write / baseline (1.00 for a kit against itself), each ratio the median of
// the iterations' own, which a run slowed by a neighbour's burst does not sway; output_MB.
inline void Pairs(benchmark::State& state, const std::string& args, const std::string& name,
                  const char* baseline)
{
  const std::string self = SelfProgram();
  const std::string mine = benchscratch::Path(name);
  const std::string theirs = benchscratch::Path("baseline-" + name);
  const std::string copy = benchscratch::Path("floor-" + name);
  double written = 0, base = 0, floor = 0;
  std::vector<double> toFloor, toBaseline, baselineToFloor;
  int64_t outsize = 0, pairs = 0;
  // Each side writes a new file, as the first write of a run does.
  const auto side = [&](const std::string& program, const std::string& path) {
    std::remove(path.c_str());
    return RunSide(program, args, path);
  };
  for (auto _ : state) {
    SideRun a, b;
    const bool baselineFirst = baseline && pairs % 2 == 1;
    if (baselineFirst) b = side(baseline, theirs);
    a = side(self, mine);
    if (baseline && !baselineFirst) b = side(baseline, theirs);
    ++pairs;
    if (a.seconds < 0) return state.SkipWithError(Failure("this side's write", a).c_str());
    if (baseline && b.seconds < 0)
      return state.SkipWithError(Failure("the baseline's write", b).c_str());
    const double c = CopyFloor(mine, copy);
    if (c < 0) return state.SkipWithError("the floor's copy failed");
    std::error_code ec;
    outsize = int64_t(std::filesystem::file_size(mine, ec));
    state.SetIterationTime(a.seconds);
    written += a.seconds, base += b.seconds, floor += c;
    toFloor.push_back(c > 0 ? a.seconds / c : 0);
    if (baseline) {
      toBaseline.push_back(b.seconds > 0 ? a.seconds / b.seconds : 0);
      baselineToFloor.push_back(c > 0 ? b.seconds / c : 0);
    }
  }
  const double n = double(std::max<int64_t>(1, pairs));
  state.counters["write_s"] = written / n;
  state.counters["floor_s"] = floor / n;
  state.counters["x_floor"] = Median(toFloor);
  if (baseline) {
    state.counters["baseline_s"] = base / n;
    state.counters["baseline_x_floor"] = Median(baselineToFloor);
    state.counters["x_baseline"] = Median(toBaseline);
  }
  state.counters["output_MB"] = double(outsize) / 1e6;
  std::remove(mine.c_str());
  std::remove(theirs.c_str());
}

}  // namespace benchpair
