// Reading a generated input deck of 1M node cards and 1M element cards with the
// card reader: every card as a keyword or kind-1 data card with all its items
// queried, against a plain pass over the same bytes (fgets, split at commas,
// std::from_chars of every item; target: within 2x) and against fgets alone
// (the line floor; target: within 4x, so ratio_fgets at least 0.25); and a rewind with a walk
// that reads the data cards as text cards, against fgets alone (target: within
// 1.5x). ratio_plain and ratio_fgets are baseline time over reader time, so 1.0
// means the reader runs as fast as the baseline; the whole-file floors of the
// same run stand beside them.
#include "vdm/vdm_ABACardReader.h"

#include "BenchAbaqusDeck.h"
#include "BenchReadFloor.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const std::string& CardBenchDeck()
{
  return benchdeck::Deck();
}

double CardBenchNow()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// fgets alone.
double CardBenchFgets(long long* sink)
{
  const double t0 = CardBenchNow();
  FILE* f = std::fopen(CardBenchDeck().c_str(), "rb");
  char line[256];
  while (std::fgets(line, sizeof line, f)) *sink += line[0];
  std::fclose(f);
  return CardBenchNow() - t0;
}

// fgets, split at commas, every item converted.
double CardBenchPlain(long long* sink)
{
  const double t0 = CardBenchNow();
  FILE* f = std::fopen(CardBenchDeck().c_str(), "rb");
  char line[256];
  double total = 0;
  while (std::fgets(line, sizeof line, f)) {
    if (line[0] == '*') continue;
    const char* s = line;
    const char* end = line + std::strlen(line);
    while (s < end) {
      while (s < end && (*s == ' ' || *s == ',')) ++s;
      const char* e = s;
      while (e < end && *e != ',' && *e != '\n') ++e;
      double v = 0;
      std::from_chars(s, e, v);
      total += v;
      s = e + 1;
    }
  }
  std::fclose(f);
  *sink += (long long)total;
  return CardBenchNow() - t0;
}

// Every keyword card and every kind-1 data card, all items queried.
double CardBenchReader(vdm_ABACardReader* r, long long* sink)
{
  const double t0 = CardBenchNow();
  vdm_ABACardReaderRewind(r);
  double total = 0;
  for (;;) {
    int st = 0;
    vdm_ABACardReaderNextKeyword(r, &st);
    if (st != 1) break;
    for (;;) {
      vdm_ABACardReaderReadData(r, 1, &st);
      if (st != 2) break;
      int n = 0;
      vdm_ABACardReaderNumData(r, &n);
      for (int i = 0; i < n; ++i) {
        double v = 0;
        vdm_ABACardReaderDataDouble(r, i, &v);
        total += v;
      }
    }
    if (st == 4) break;
  }
  *sink += (long long)total;
  return CardBenchNow() - t0;
}

// A rewind, then the data cards read as text cards.
double CardBenchText(vdm_ABACardReader* r, long long* sink)
{
  const double t0 = CardBenchNow();
  vdm_ABACardReaderRewind(r);
  char text[256];
  for (;;) {
    int st = 0;
    vdm_ABACardReaderNextKeyword(r, &st);
    if (st != 1) break;
    for (;;) {
      vdm_ABACardReaderReadData(r, 3, &st);
      if (st != 2) break;
      vdm_ABACardReaderDataString(r, 0, text);
      *sink += text[0];
    }
    if (st == 4) break;
  }
  return CardBenchNow() - t0;
}

void BM_FloorFreshCards(benchmark::State& state)
{
  benchfloor::FloorRow(state, benchfloor::WholeFiles({CardBenchDeck()}), false);
}
BENCHMARK(BM_FloorFreshCards)->Unit(benchmark::kMillisecond);

void BM_FloorTouchedCards(benchmark::State& state)
{
  benchfloor::FloorRow(state, benchfloor::WholeFiles({CardBenchDeck()}), true);
}
BENCHMARK(BM_FloorTouchedCards)->Unit(benchmark::kMillisecond);

// Reader and baseline in turn each round, so that both see the same machine.
void BM_CardsKeywordAndKind1(benchmark::State& state)
{
  vdm_ABACardReader* r = vdm_ABACardReaderBegin();
  int st = 0;
  vdm_ABACardReaderOpen(r, CardBenchDeck().c_str(), &st);
  long long sink = 0;
  double reader = 0, plain = 0, fgets = 0;
  for (auto _ : state) {
    reader += CardBenchReader(r, &sink);
    plain += CardBenchPlain(&sink);
    fgets += CardBenchFgets(&sink);
  }
  benchmark::DoNotOptimize(sink);
  state.counters["ratio_plain"] = plain / reader;
  state.counters["ratio_fgets"] = fgets / reader;
  vdm_ABACardReaderClose(r);
  vdm_ABACardReaderEnd(r);
}
BENCHMARK(BM_CardsKeywordAndKind1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CardsRewindTextWalk(benchmark::State& state)
{
  vdm_ABACardReader* r = vdm_ABACardReaderBegin();
  int st = 0;
  vdm_ABACardReaderOpen(r, CardBenchDeck().c_str(), &st);
  long long sink = 0;
  double reader = 0, fgets = 0;
  for (auto _ : state) {
    reader += CardBenchText(r, &sink);
    fgets += CardBenchFgets(&sink);
  }
  benchmark::DoNotOptimize(sink);
  state.counters["ratio_fgets"] = fgets / reader;
  vdm_ABACardReaderClose(r);
  vdm_ABACardReaderEnd(r);
}
BENCHMARK(BM_CardsRewindTextWalk)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
