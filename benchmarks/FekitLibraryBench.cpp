// A dataset directory of 100,000 headers against plain containers, in the
// same run: adding the headers against std::unordered_map inserts of their
// names; looking each one up by its exact name against
// std::unordered_map::find; a wildcard search with an id qualifier ("the
// highest id of the element stresses") against a loop over the names with
// prefix tests. The ratios are the figures that matter.
#include "BenchThreadTime.h"
#include "vdm/vdm_Library.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Compares a dataset library with an unordered map and a plain loop on one shared list of 100,000
// names. Names is built once and gives every benchmark the same order; Headers makes new header
// objects from it, and FullLibrary puts them into a library for the two search benchmarks. Timed
// figures go to g_seconds, which BM_Ratios divides after the rest have run.
constexpr int kSets = 100000;

// Result names as a reader makes them: four quantities over 25,000 steps.
const std::vector<std::string>& Names()
{
  static const std::vector<std::string> names = [] {
    static const char* const roots[] = {"D.N:", "S.[XX,YY,ZZ].E:", "E.EL:", "TEMP.N:"};
    std::vector<std::string> v;
    v.reserve(kSets);
    // The root changes with every name and the id with every fourth: i = 5 gives S.[XX,YY,ZZ].E:2
    // and the last, i = 99999, gives TEMP.N:25000. No name occurs twice.
    for (int i = 0; i < kSets; ++i) v.push_back(roots[i % 4] + std::to_string(1 + i / 4));
    return v;
  }();
  return names;
}

// Makes a new set of headers on each call, in the order of Names(). Callers pass every one to a
// library and afterwards end only that library.
std::vector<vdm_Dataset*> Headers()
{
  std::vector<vdm_Dataset*> sets;
  sets.reserve(kSets);
  for (const std::string& n : Names()) {
    vdm_Dataset* d = vdm_DatasetBegin();
    vdm_DatasetDef(d, n.c_str(), 3, 3, 1, 2);
    sets.push_back(d);
  }
  return sets;
}

using benchtime::Keep;
using benchtime::Now;

// Shared by all benchmarks here; a field is 0 until its benchmark has run.
struct Seconds {
  double add = 0, insert = 0, lookup = 0, find = 0, search = 0, loop = 0;
} g_seconds;

vdm_Library* FullLibrary()
{
  vdm_Library* lib = vdm_LibraryBegin();
  vdm_LibraryDef(lib, "bench", 55);
  for (vdm_Dataset* d : Headers()) vdm_LibraryAddDataset(lib, d);
  return lib;
}

void BM_LibraryAddDataset(benchmark::State& state)
{
  for (auto _ : state) {
    vdm_Library* lib = vdm_LibraryBegin();
    vdm_LibraryDef(lib, "bench", 55);
    // Headers are created before the clock starts, so only the adding is timed, not the making of
    // 100,000 objects.
    const std::vector<vdm_Dataset*> sets = Headers();
    const double t0 = Now();
    for (vdm_Dataset* d : sets) vdm_LibraryAddDataset(lib, d);
    Keep(&g_seconds.add, t0);
    vdm_LibraryEnd(lib);
  }
  state.counters["ns_per_set"] = g_seconds.add * 1e9 / kSets;
}

void BM_UnorderedMapInsert(benchmark::State& state)
{
  for (auto _ : state) {
    std::unordered_map<std::string, int> m;
    const double t0 = Now();
    int i = 0;
    // The value is the position of the name, counted from 0. The map constructs its own copy of
    // each string, and that cost is part of the insert.
    for (const std::string& n : Names()) m.emplace(n, i++);
    benchmark::DoNotOptimize(m.size());
    Keep(&g_seconds.insert, t0);
  }
  state.counters["ns_per_set"] = g_seconds.insert * 1e9 / kSets;
}

void BM_LibraryExactSearch(benchmark::State& state)
{
  vdm_Library* lib = FullLibrary();
  for (auto _ : state) {
    const double t0 = Now();
    long sum = 0;
    for (const std::string& n : Names()) {
      // Reset for every name, so a result cannot carry over from the previous search.
      int idx = -1, num = 0;
      vdm_LibrarySearchDataset(lib, n.c_str(), 1, &idx, &num);
      // Adding up the results gives DoNotOptimize something that depends on every search.
      sum += idx;
    }
    benchmark::DoNotOptimize(sum);
    Keep(&g_seconds.lookup, t0);
  }
  state.counters["ns_per_set"] = g_seconds.lookup * 1e9 / kSets;
  vdm_LibraryEnd(lib);
}

void BM_UnorderedMapFindName(benchmark::State& state)
{
  std::unordered_map<std::string, int> m;
  int i = 0;
  for (const std::string& n : Names()) m.emplace(n, i++);
  for (auto _ : state) {
    const double t0 = Now();
    long sum = 0;
    for (const std::string& n : Names()) {
      auto it = m.find(n);
      // With every name present the sum is 4,999,950,000, more than 32 bits hold.
      sum += it == m.end() ? -1 : it->second;
    }
    benchmark::DoNotOptimize(sum);
    Keep(&g_seconds.find, t0);
  }
  state.counters["ns_per_set"] = g_seconds.find * 1e9 / kSets;
}

void BM_LibraryQualifiedSearch(benchmark::State& state)
{
  vdm_Library* lib = FullLibrary();
  for (auto _ : state) {
    const double t0 = Now();
    int idx = -1, num = 0;
    // One search answers the whole question, so a pass makes a single call, unlike the 100,000
    // calls of the exact search.
    vdm_LibrarySearchDataset(lib, "S.*.E:H", 1, &idx, &num);
    benchmark::DoNotOptimize(idx);
    Keep(&g_seconds.search, t0);
  }
  // Still divided by the number of headers: this is the search cost spread over the library,
  // comparable with the loop's cost per name, and not the time of one search.
  state.counters["ns_per_set"] = g_seconds.search * 1e9 / kSets;
  vdm_LibraryEnd(lib);
}

// The same question with the names at hand: prefix, suffix part and id.
void BM_PrefixLoop(benchmark::State& state)
{
  for (auto _ : state) {
    const double t0 = Now();
    int best = -1, at = -1;
    const std::vector<std::string>& names = Names();
    for (size_t i = 0; i < names.size(); ++i) {
      const std::string& n = names[i];
      if (n.compare(0, 2, "S.") != 0) continue;
      const size_t colon = n.rfind(':');
      // The test colon < 2 comes before the subtraction, which would wrap round in size_t and make
      // compare throw. In S.[XX,YY,ZZ].E:7 the colon is at 14, so the two characters from 12 are
      // compared with .E and match.
      if (colon == std::string::npos || colon < 2 || n.compare(colon - 2, 2, ".E") != 0) continue;
      const int id = std::atoi(n.c_str() + colon + 1);
      // Strictly greater, so the first of equal ids would win. For this list the loop ends with id
      // 25000 at index 99997.
      if (id > best) {
        best = id;
        at = int(i);
      }
    }
    benchmark::DoNotOptimize(at);
    Keep(&g_seconds.loop, t0);
  }
  state.counters["ns_per_set"] = g_seconds.loop * 1e9 / kSets;
}

void BM_Ratios(benchmark::State& state)
{
  for (auto _ : state) {}
  // Library time over plain time, so a figure below 1 means the library is faster.
  state.counters["add_vs_insert"] = g_seconds.add / g_seconds.insert;
  state.counters["exact_vs_find"] = g_seconds.lookup / g_seconds.find;
  state.counters["qualified_vs_loop"] = g_seconds.search / g_seconds.loop;
}

}  // namespace

BENCHMARK(BM_LibraryAddDataset)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UnorderedMapInsert)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LibraryExactSearch)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UnorderedMapFindName)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LibraryQualifiedSearch)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PrefixLoop)->Unit(benchmark::kMillisecond)->Iterations(5);
// Kept at the end of the registrations, since it only reads what the six above have stored.
BENCHMARK(BM_Ratios)->Iterations(1);
