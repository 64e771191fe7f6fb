// The ANSYS card reader over a generated input file: a node block of 1M lines (three
// 9-wide integer and six 21-wide real columns) and an element block of 1M lines
// (nineteen 9-wide integer columns) read in fixed format, and 1M free-format
// commands of ten fields. Each against a floor in the same run that reads the same
// lines with fgets and converts the same columns with std::from_chars (target:
// within 1.5x). Rows report the floor's time, the ratio (reader time over floor
// time) and MB/s, and the reader against the shared floors of reading the same bytes
// with one fread into fresh and into touched memory.
#include "vdm/vdm_ANSCard.h"

#include "BenchReadFloor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Each of the three parts has this many data lines; node numbers wrap at it, and a row fails
// unless reader and floor both return exactly this count.
constexpr int kCardBenchLines = 1000000;
constexpr int kCardBenchRounds = 3;

double CardBenchNow()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Takes a copy, so sorting leaves the caller's samples in order. An even count gives the upper of
// the two middle values, and an empty one gives 0, which the callers' ratios guard against.
double CardBenchMedian(std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Byte offsets into the generated file. The reader starts at a header because it needs the command
// and format line; the floor starts at the first data line and stops by byte count, so the
// terminator lines stay out of the byte counts.
struct CardBenchFile {
  std::string path;
  int64_t nodeHeader = 0, elemHeader = 0;  // the block commands
  int64_t nodeStart = 0, nodeBytes = 0;    // the node block's data lines
  int64_t elemStart = 0, elemBytes = 0;
  int64_t freeStart = 0, freeBytes = 0;
};

// ftell counts bytes still in the stream's buffer, so offsets can be taken between writes without
// a flush.
int64_t CardBenchTell(FILE* f)
{
  return int64_t(std::ftell(f));
}

const CardBenchFile& CardBenchInput()
{
  // The static makes the first call write the file and later calls return the same offsets.
  static const CardBenchFile file = [] {
    CardBenchFile b;
    b.path = "/tmp/fekit-bench-card.cdb";
    FILE* f = std::fopen(b.path.c_str(), "wb");
    std::fprintf(f, "/PREP7\n");
    b.nodeHeader = CardBenchTell(f);
    std::fprintf(f, "NBLOCK,6,SOLID,%9d,%9d\n(3i9,6e21.13)\n", kCardBenchLines, kCardBenchLines);
    b.nodeStart = CardBenchTell(f);
    // A node line is 3*9 + 6*21 = 153 characters plus the newline, so this block's byte count is
    // 154 times the line count.
    for (int i = 1; i <= kCardBenchLines; ++i)
      std::fprintf(f, "%9d%9d%9d%21.13E%21.13E%21.13E%21.13E%21.13E%21.13E\n", i, 0, 0, 0.001 * i,
                   -2.5 + 1e-6 * i, 3e3 / i, 0.0, 0.0, 0.0);
    b.nodeBytes = CardBenchTell(f) - b.nodeStart;
    std::fprintf(f, "N,R5.3,LOC,       -1,\n");
    b.elemHeader = CardBenchTell(f);
    std::fprintf(f, "EBLOCK,19,SOLID,%10d,%10d\n(19i9)\n", kCardBenchLines, kCardBenchLines);
    b.elemStart = CardBenchTell(f);
    for (int i = 1; i <= kCardBenchLines; ++i) {
      std::fprintf(f, "%9d%9d%9d%9d%9d%9d%9d%9d%9d%9d%9d", 1, 1, 1, 1, 0, 0, 0, 0, 8, 0, i);
      // The node numbers fill columns 11 to 18, counted from 0, and stay within 1 to
      // kCardBenchLines. For i = 1 the last one is (7 + 91) % 1000000 + 1 = 99.
      for (int k = 0; k < 8; ++k) std::fprintf(f, "%9d", (i * 7 + k * 13) % kCardBenchLines + 1);
      std::fputc('\n', f);
    }
    b.elemBytes = CardBenchTell(f) - b.elemStart;
    std::fprintf(f, "       -1\n");
    b.freeStart = CardBenchTell(f);
    for (int i = 1; i <= kCardBenchLines; ++i)
      std::fprintf(f, "SFE,%d,1,PRES,0,%.6g,%.6g,%.6g,%.6g,%d,%d\n", i, 0.5 * i, -1.25, 3e-4 * i,
                   12.0, i % 97, i % 13);
    b.freeBytes = CardBenchTell(f) - b.freeStart;
    std::fclose(f);
    std::atexit([] { std::remove("/tmp/fekit-bench-card.cdb"); });  // 375 MB
    return b;
  }();
  return file;
}

// The reader from the block's command: its format line, then fixed records up to
// the block's end.
double CardBenchFixed(const char* key, int64_t header, double* sum)
{
  vdm_ANSCard* card = vdm_ANSCardBegin();
  int err = 0, st = 0;
  vdm_ANSCardOpen(card, CardBenchInput().path.c_str(), &err);
  // Starting at the block's own command keeps the parts before it out of the timing.
  vdm_ANSCardSeek(card, header);
  int64_t records = 0;
  for (vdm_ANSCardRead(card, &st); st != 4; vdm_ANSCardRead(card, &st)) {
    char text[VDM_ANSCARD_FIELDTEXT];
    vdm_ANSCardText(card, 0, text);
    if (st != 1 || std::strcmp(text, key) != 0) continue;
    // The order matters: mode 3 reads the format line, its columns are then fetched and set as the
    // current format, and only then does mode 2 read records by them.
    vdm_ANSCardSetReadMode(card, 3);
    vdm_ANSCardRead(card, &st);
    int n = 0, types[VDM_ANSCARD_MAXFORMAT], widths[VDM_ANSCARD_MAXFORMAT];
    vdm_ANSCardGetFormat(card, &n, types, widths);
    vdm_ANSCardSetFormat(card, n, types, widths);
    vdm_ANSCardSetReadMode(card, 2);
    for (vdm_ANSCardRead(card, &st); st == 2; vdm_ANSCardRead(card, &st)) {
      int id = 0;
      vdm_ANSCardInteger(card, 0, &id);
      // The element block ends with -1 in its first column. A status other than 2 ends the loop as
      // well.
      if (id == -1) break;
      // The fourth column tells the blocks apart: it is the first real in (3i9,6e21.13) but an
      // integer in (19i9).
      if (types[3] == 4) {
        double xyz[3];
        vdm_ANSCardReal3(card, 3, xyz);
        *sum += xyz[0] + xyz[1] + xyz[2];
      } else {
        int last = 0;
        vdm_ANSCardInteger(card, 18, &last);
        *sum += last;
      }
      ++records;
    }
    // One block per call; going on would search the rest of the file inside the timed span.
    break;
  }
  vdm_ANSCardClose(card);
  vdm_ANSCardEnd(card);
  return double(records);
}

// The floor: the same lines with fgets, the same columns with from_chars.
double CardBenchFixedFloor(int64_t start, int64_t bytes, bool nodes, double* sum)
{
  FILE* f = std::fopen(CardBenchInput().path.c_str(), "rb");
  std::fseek(f, long(start), SEEK_SET);
  // Longer than any generated line, so each fgets returns one whole line and counts as one record.
  char line[700];
  int64_t done = 0, records = 0;
  while (done < bytes && std::fgets(line, sizeof line, f)) {
    // The length includes the newline, so done advances by the line's bytes in the file and the
    // loop stops just before the terminator.
    done += int64_t(std::strlen(line));
    int ints[19];
    const int nint = nodes ? 3 : 19;
    for (int k = 0; k < nint; ++k) {
      const char* p = line + 9 * k;
      const char* end = p + 9;
      while (p < end && *p == ' ') ++p;
      // from_chars does not skip leading blanks, hence the loop before it, and the end pointer
      // keeps it inside the column when neighbours touch.
      std::from_chars(p, end, ints[k]);
    }
    if (nodes) {
      // The reals begin after 27 characters of integers, so column 2 starts at 69. All six are
      // converted although three enter the sum.
      for (int k = 0; k < 6; ++k) {
        const char* p = line + 27 + 21 * k;
        const char* end = p + 21;
        while (p < end && *p == ' ') ++p;
        double v = 0;
        std::from_chars(p, end, v);
        if (k < 3) *sum += v;
      }
    } else {
      *sum += ints[18];
    }
    ++records;
  }
  std::fclose(f);
  return double(records);
}

// The commands are the last part of the file, so reading goes on until a status other than 1 and
// needs no byte limit.
double CardBenchFree(double* sum)
{
  vdm_ANSCard* card = vdm_ANSCardBegin();
  int err = 0, st = 0;
  vdm_ANSCardOpen(card, CardBenchInput().path.c_str(), &err);
  vdm_ANSCardSeek(card, CardBenchInput().freeStart);
  int64_t records = 0;
  for (vdm_ANSCardRead(card, &st); st == 1; vdm_ANSCardRead(card, &st)) {
    double v = 0;
    vdm_ANSCardReal(card, 5, &v);
    int last = 0;
    vdm_ANSCardInteger(card, 9, &last);
    *sum += v + last;
    ++records;
  }
  vdm_ANSCardClose(card);
  vdm_ANSCardEnd(card);
  return double(records);
}

// The floor of the commands: fgets, cut at commas, from_chars of every field that
// converts (integers first, then reals).
double CardBenchFreeFloor(double* sum)
{
  FILE* f = std::fopen(CardBenchInput().path.c_str(), "rb");
  std::fseek(f, long(CardBenchInput().freeStart), SEEK_SET);
  char line[700];
  int64_t records = 0;
  while (std::fgets(line, sizeof line, f)) {
    const char* p = line;
    const char* end = line + std::strlen(line);
    int k = 0;
    double v5 = 0;
    int i9 = 0;
    while (p < end) {
      const char* comma = static_cast<const char*>(std::memchr(p, ',', size_t(end - p)));
      const char* stop = comma ? comma : end;
      int iv = 0;
      const auto ri = std::from_chars(p, stop, iv);
      // An integer counts only if it used up the field, or all but the newline of the last one.
      // "12" is taken as it is; "0.5" stops at the point and is converted again as a real. A word
      // such as PRES fails both times and leaves 0.
      const bool whole = ri.ptr == stop || (ri.ptr == stop - 1 && *ri.ptr == '\n');
      double dv = iv;
      if (!whole) std::from_chars(p, stop, dv);
      if (k == 5) v5 = dv;
      if (k == 9) i9 = iv;
      ++k;
      p = comma ? comma + 1 : end;
    }
    *sum += v5 + i9;
    ++records;
  }
  std::fclose(f);
  return double(records);
}

// Reader and floor each add their values to the given sum and return their record count; start and
// bytes describe the same range for the shared floors.
template <typename Reader, typename Floor>
void CardBenchRow(benchmark::State& state, int64_t start, int64_t bytes, Reader reader, Floor floor)
{
  CardBenchInput();  // made before the timing starts
  std::vector<double> lib, base;
  double sumReader = 0, sumFloor = 0, records = 0, floorRecords = 0;
  for (auto _ : state) {
    // Reader and floor take turns, so a change in machine load falls on both.
    for (int r = 0; r < kCardBenchRounds; ++r) {
      // Reset every round, so the check below compares one pass with one pass.
      sumReader = sumFloor = 0;
      double t0 = CardBenchNow();
      records = reader(&sumReader);
      lib.push_back(CardBenchNow() - t0);
      t0 = CardBenchNow();
      floorRecords = floor(&sumFloor);
      base.push_back(CardBenchNow() - t0);
    }
  }
  if (records != kCardBenchLines || floorRecords != kCardBenchLines)
    return state.SkipWithError("records missing");
  // The tolerance is relative because the two sides may add in a different order: the reader adds
  // a node's three coordinates together first, the floor one at a time, and rounding differs.
  if (std::abs(sumReader - sumFloor) > 1e-6 * std::abs(sumFloor))
    return state.SkipWithError("values differ");
  const double t = CardBenchMedian(lib), tf = CardBenchMedian(base);
  state.counters["ms"] = t * 1e3;
  state.counters["floor_ms"] = tf * 1e3;
  // Below 1 the reader is faster than the floor; 1.5 is the limit of the target.
  state.counters["ratio"] = tf > 0 ? t / tf : 0;
  state.counters["MBps"] = t > 0 ? double(bytes) / t * 1e-6 : 0;
  state.counters["floor_MBps"] = tf > 0 ? double(bytes) / tf * 1e-6 : 0;
  benchfloor::Report(state, benchfloor::Measure({{CardBenchInput().path, start, bytes}}), t);
}

void BM_CardNodeBlock(benchmark::State& state)
{
  const CardBenchFile& b = CardBenchInput();
  CardBenchRow(
      state, b.nodeStart, b.nodeBytes,
      [&](double* s) { return CardBenchFixed("NBLOCK", b.nodeHeader, s); },
      [&](double* s) { return CardBenchFixedFloor(b.nodeStart, b.nodeBytes, true, s); });
}
// One iteration already holds kCardBenchRounds rounds. The time the framework prints covers reader
// and floor together, so the reader's own figure is the ms counter.
BENCHMARK(BM_CardNodeBlock)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CardElementBlock(benchmark::State& state)
{
  const CardBenchFile& b = CardBenchInput();
  CardBenchRow(
      state, b.elemStart, b.elemBytes,
      [&](double* s) { return CardBenchFixed("EBLOCK", b.elemHeader, s); },
      [&](double* s) { return CardBenchFixedFloor(b.elemStart, b.elemBytes, false, s); });
}
BENCHMARK(BM_CardElementBlock)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CardFreeCommands(benchmark::State& state)
{
  const CardBenchFile& b = CardBenchInput();
  // Both functions find the commands through CardBenchInput themselves, so they are passed without
  // a lambda.
  CardBenchRow(state, b.freeStart, b.freeBytes, CardBenchFree, CardBenchFreeFloor);
}
BENCHMARK(BM_CardFreeCommands)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
