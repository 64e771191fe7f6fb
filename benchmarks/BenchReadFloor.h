#pragma once
// The two floors every reader benchmark reports against, measured in its own run: the
// files read with one fread each into memory mapped fresh for the round (the page faults
// of new memory included, as a reader filling new arrays pays them), and into memory
// already touched (the copy out of the page cache alone). A reader's figure is its time
// against these: ratio_fresh and ratio_touched are floor time over reader time, so 1.0
// means the reader runs as fast as a bare read. A reader that streams the file through a
// small buffer can beat both, which hold the whole file in memory; ratio_streamed sets it
// against the bytes read through one 1 MiB buffer, the least any reader copying them pays.
#include <benchmark/benchmark.h>

#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace benchfloor {

// A stretch of a file a reader reads: the whole file when `size` is negative.
struct Piece {
  std::string path;
  long long offset = 0;
  long long size = -1;
};

inline std::vector<Piece> WholeFiles(const std::vector<std::string>& paths)
{
  std::vector<Piece> pieces;
  for (const std::string& p : paths) pieces.push_back({p, 0, -1});
  return pieces;
}

struct Floors {
  long long bytes = 0;
  double freshSeconds = 0;    // median round into fresh memory
  double touchedSeconds = 0;  // median round into memory already touched
  // Median round through one 1 MiB buffer: the least a reader that streams the file
  // through a small buffer pays, below both floors above, which hold the whole file.
  double streamedSeconds = 0;
};

inline double FloorNow()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline long long FloorFileSize(const std::string& path)
{
  platform::FileStatus st;
  return platform::GetFileStatus(path, st) ? (long long)st.size : 0;
}

// One fread of the piece into `buffer`; false when it falls short.
inline bool FloorReadInto(const Piece& piece, char* buffer, long long size)
{
  FILE* f = platform::OpenFile(piece.path, "rb");
  if (!f) return false;
  if (piece.offset > 0 && !platform::SeekStream(f, piece.offset, SEEK_SET)) {
    std::fclose(f);
    return false;
  }
  const size_t got = std::fread(buffer, 1, size_t(size), f);
  std::fclose(f);
  return got == size_t(size);
}

// The bytes of the files, one fread each into memory mapped fresh for it and given back
// after; false when a file cannot be read whole.
inline bool ReadFresh(const std::vector<Piece>& paths, const std::vector<long long>& sizes)
{
  for (size_t i = 0; i < paths.size(); i++) {
    const size_t length = size_t(sizes[i]) + 1;
    void* memory =
        mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return false;
    const bool ok = FloorReadInto(paths[i], static_cast<char*>(memory), sizes[i]);
    benchmark::DoNotOptimize(memory);
    benchmark::ClobberMemory();
    munmap(memory, length);
    if (!ok) return false;
  }
  return true;
}

// The same into `kept`, memory of the largest file's size that was touched before.
inline bool ReadTouched(const std::vector<Piece>& paths, const std::vector<long long>& sizes,
                        std::vector<char>& kept)
{
  for (size_t i = 0; i < paths.size(); i++) {
    if (!FloorReadInto(paths[i], kept.data(), sizes[i])) return false;
    benchmark::DoNotOptimize(kept.data());
    benchmark::ClobberMemory();
  }
  return true;
}

// The pieces read through one small buffer, 1 MiB at a time.
inline bool ReadStreamed(const std::vector<Piece>& paths, const std::vector<long long>& sizes,
                         std::vector<char>& chunk)
{
  for (size_t i = 0; i < paths.size(); i++) {
    FILE* f = platform::OpenFile(paths[i].path, "rb");
    if (!f) return false;
    if (paths[i].offset > 0 && !platform::SeekStream(f, paths[i].offset, SEEK_SET)) {
      std::fclose(f);
      return false;
    }
    long long left = sizes[i];
    while (left > 0) {
      const size_t want = size_t(std::min<long long>(left, (long long)chunk.size()));
      const size_t got = std::fread(chunk.data(), 1, want, f);
      benchmark::DoNotOptimize(chunk.data());
      benchmark::ClobberMemory();
      if (got != want) break;
      left -= (long long)got;
    }
    std::fclose(f);
    if (left > 0) return false;
  }
  return true;
}

inline std::vector<long long> FloorSizes(const std::vector<Piece>& paths, long long& total)
{
  std::vector<long long> sizes;
  total = 0;
  for (const Piece& p : paths) {
    sizes.push_back(p.size >= 0 ? p.size : FloorFileSize(p.path));
    total += sizes.back();
  }
  return sizes;
}

inline std::vector<char> TouchedBuffer(const std::vector<long long>& sizes)
{
  const long long largest = sizes.empty() ? 0 : *std::max_element(sizes.begin(), sizes.end());
  std::vector<char> kept(size_t(largest) + 1);
  std::memset(kept.data(), 1, kept.size());
  return kept;
}

// Median of `rounds` rounds of each floor over the files, the two taking turns. Zero
// seconds when a file cannot be read, which the report shows as a missing ratio rather
// than a wrong one.
inline Floors Measure(const std::vector<Piece>& paths, int rounds = 5)
{
  Floors floors;
  const std::vector<long long> sizes = FloorSizes(paths, floors.bytes);
  std::vector<char> kept = TouchedBuffer(sizes);
  std::vector<char> chunk(size_t(1) << 20, 1);
  std::vector<double> fresh, touched, streamed;
  for (int r = 0; r < rounds; r++) {
    double t0 = FloorNow();
    if (!ReadFresh(paths, sizes)) return Floors{floors.bytes, 0, 0, 0};
    fresh.push_back(FloorNow() - t0);
    t0 = FloorNow();
    if (!ReadTouched(paths, sizes, kept)) return Floors{floors.bytes, 0, 0, 0};
    touched.push_back(FloorNow() - t0);
    t0 = FloorNow();
    if (!ReadStreamed(paths, sizes, chunk)) return Floors{floors.bytes, 0, 0, 0};
    streamed.push_back(FloorNow() - t0);
  }
  auto median = [](std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  floors.freshSeconds = median(fresh);
  floors.touchedSeconds = median(touched);
  floors.streamedSeconds = median(streamed);
  return floors;
}

// The counters of a reader that took `seconds` per round over `bytes` (the floors' bytes
// when 0): both floors' rates and the reader against each, their names after `prefix` when
// one row reports several readers.
inline void Report(benchmark::State& state, const Floors& floors, double seconds,
                   long long bytes = 0, const std::string& prefix = std::string())
{
  if (bytes == 0) bytes = floors.bytes;
  const double scale = floors.bytes > 0 ? double(bytes) / double(floors.bytes) : 0;
  const double fresh = floors.freshSeconds * scale, touched = floors.touchedSeconds * scale;
  const double streamed = floors.streamedSeconds * scale;
  auto set = [&](const char* name, double value) { state.counters[prefix + name] = value; };
  if (fresh > 0) set("floor_fresh_GBps", double(bytes) / fresh * 1e-9);
  if (touched > 0) set("floor_touched_GBps", double(bytes) / touched * 1e-9);
  if (streamed > 0) set("floor_streamed_GBps", double(bytes) / streamed * 1e-9);
  if (seconds > 0) {
    set("reader_GBps", double(bytes) / seconds * 1e-9);
    set("ratio_fresh", fresh / seconds);
    set("ratio_touched", touched / seconds);
    if (streamed > 0) set("ratio_streamed", streamed / seconds);
  }
}

// Report for a benchmark loop that began at `start` (FloorNow before the loop), the
// floors measured now over `pieces`.
inline void ReportSince(benchmark::State& state, const std::vector<Piece>& pieces, double start,
                        long long bytes = 0)
{
  const double seconds = (FloorNow() - start) / double(std::max<int64_t>(1, state.iterations()));
  Report(state, Measure(pieces), seconds, bytes);
}

// The floors as rows of their own beside the reader's: `touched` false for fresh memory.
inline void FloorRow(benchmark::State& state, const std::vector<Piece>& paths, bool touched)
{
  long long bytes = 0;
  const std::vector<long long> sizes = FloorSizes(paths, bytes);
  std::vector<char> kept = touched ? TouchedBuffer(sizes) : std::vector<char>();
  for (auto _ : state)
    if (!(touched ? ReadTouched(paths, sizes, kept) : ReadFresh(paths, sizes))) {
      state.SkipWithError("floor read failed");
      return;
    }
  state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}

}  // namespace benchfloor
