// Model and movie files beside same-run baselines:
// - KxF export (binary) of 1,000,000 hexahedra (a 100 x 100 x 100 block, one part) with a
//   node result over four states, through KxFExport::ExportDatabase, against fwrite of
//   the same node, element and value arrays; kxf_ratio (the target is at most 2).
// - An AVI movie of 100 frames at 1920 x 1080 and 24 bits through KxAVIWriter against
//   fwrite of the frame bytes alone; avi_ratio (the target is at most 1.2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchFrameSession.h"
#include "BenchHexBlock.h"
#include "KxAVIWriter.h"
#include "KxDatabase.h"
#include "KxError.h"
#include "KxFExport.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"

namespace {

// Cells along each side of the block; cubed, this gives the 1,000,000 elements.
const int kMovieCells = 100;

// Runs f once and returns its wall-clock seconds, or -1 if f reports failure. The clock is read
// after f has returned, so the destructors of objects local to f are timed too.
template <class F>
double MovieSeconds(F f)
{
  const auto start = std::chrono::steady_clock::now();
  if (!f()) return -1.0;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string MovieScratch(const char* name)
{
  const char* base = std::getenv("TMPDIR");
  return std::string(base && *base ? base : "/tmp") + "/" + name;
}

// The two lists run in parallel: bytes[i] is the length of data[i]. Writing stops at the first
// short write.
bool WriteArrays(const std::string& path, const std::vector<const void*>& data,
                 const std::vector<size_t>& bytes)
{
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = true;
  for (size_t i = 0; ok && i < data.size(); i++)
    ok = std::fwrite(data[i], 1, bytes[i], f) == bytes[i];
  // fclose comes before the test of ok so that the file is closed even after a failed write. Its
  // own result counts as well, because buffered data may reach the file only then.
  return std::fclose(f) == 0 && ok;
}

void BM_KxFExportBinary(benchmark::State& state)
{
  KxError::SetReporting(false);
  benchsession::FrameSession session(new benchhex::HexBlockReader(kMovieCells, {{u"x", 0}}, 4),
                                     u"block");
  KxFrameSet* frameSet = session.FrameSet();
  if (!frameSet) {
    state.SkipWithError("no database or frame set");
    return;
  }
  // The four states loaded with the result, as a view showing them would have them.
  KxFrameGenerator& generator = *frameSet->GetFrameGenerator();
  generator.SetStateIDs(KxIntArray(1, 2, 3, 4));
  generator.SetFringeResultID(
      KxResultID(benchsession::ScalarResultID(*session.Database(), u"x"), -1));
  // The display model is generated here, ahead of the loop, so its cost is not part of the export
  // time.
  if (!generator.GenerateDisplayModel(nullptr)) {
    state.SkipWithError("generation failed");
    return;
  }
  std::vector<float> xyz;
  std::vector<int> connectivity;
  benchhex::Coordinates(kMovieCells, &xyz);
  benchhex::Connectivity(kMovieCells, &connectivity);
  // Three floats make a node and eight node indices make a hexahedron, which gives the two counts.
  // The IDs filled in below start at 1.
  std::vector<int> nodeIDs(xyz.size() / 3), elementIDs(connectivity.size() / 8);
  for (size_t i = 0; i < nodeIDs.size(); i++) nodeIDs[i] = int(i + 1);
  for (size_t i = 0; i < elementIDs.size(); i++) elementIDs[i] = int(i + 1);
  std::vector<std::vector<float>> values(4);
  // A node's value is its x coordinate times the state number: at x = 5 the four states hold 5,
  // 10, 15 and 20.
  for (int s = 0; s < 4; s++)
    for (size_t n = 0; n < xyz.size() / 3; n++)
      values[size_t(s)].push_back(float(s + 1) * xyz[n * 3]);
  // The order here must match that of the byte counts that follow, as WriteArrays pairs the two by
  // position. The 4 in those counts is the size of an int or a float.
  std::vector<const void*> data = {nodeIDs.data(), xyz.data(), elementIDs.data(),
                                   connectivity.data()};
  std::vector<size_t> bytes = {nodeIDs.size() * 4, xyz.size() * 4, elementIDs.size() * 4,
                               connectivity.size() * 4};
  // Only pointers are stored, so values and the other arrays must not be resized or destroyed
  // before the last WriteArrays call.
  for (const auto& v : values) {
    data.push_back(v.data());
    bytes.push_back(v.size() * 4);
  }
  const std::string written = MovieScratch("kxf_export_bench.kxf");
  const std::string bare = MovieScratch("kxf_export_bench.bin");
  double exportTime = 0, bareTime = 0;
  for (auto _ : state) {
    bareTime += MovieSeconds([&] { return WriteArrays(bare, data, bytes); });
    // The exporter is created inside the lambda, so its construction and destruction are timed
    // along with the export.
    exportTime += MovieSeconds([&] {
      KxFExport exporter;
      exporter.SetFileName(KxString(written.c_str()));
      return exporter.ExportDatabase(session.Database(), nullptr);
    });
  }
  if (exportTime < 0 || bareTime < 0) state.SkipWithError("a write failed");
  const double n = double(state.iterations());
  state.counters["fwrite_ms"] = bareTime / n * 1000;
  state.counters["kxf_ms"] = exportTime / n * 1000;
  // A ratio of the summed times; the iteration count would cancel out.
  state.counters["kxf_ratio"] = exportTime / bareTime;
  std::error_code error;
  // The sizes must be read before the files are removed. The error_code overload reports a failure
  // through error instead of throwing.
  state.counters["kxf_mb"] = double(std::filesystem::file_size(written, error)) / 1e6;
  state.counters["fwrite_mb"] = double(std::filesystem::file_size(bare, error)) / 1e6;
  std::remove(written.c_str());
  std::remove(bare.c_str());
}

BENCHMARK(BM_KxFExportBinary)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_KxAVIWriter(benchmark::State& state)
{
  const int width = 1920, height = 1080, frames = 100;
  std::vector<unsigned char> pixels(size_t(width) * height * 3);
  // The second term shifts the pattern by one every 4093 bytes, so it does not simply repeat every
  // 256 bytes through the frame.
  for (size_t i = 0; i < pixels.size(); i++)
    pixels[i] = static_cast<unsigned char>(i * 7 + i / 4093);
  const std::string written = MovieScratch("avi_bench.avi");
  const std::string bare = MovieScratch("avi_bench.bin");
  double aviTime = 0, bareTime = 0;
  // Writes the same 6,220,800 bytes 100 times, 622,080,000 in all, with no header or index. If the
  // file cannot be opened, ok starts false, the loop is skipped, and the test of f keeps fclose
  // from getting a null pointer.
  auto bareRun = [&] {
    FILE* f = std::fopen(bare.c_str(), "wb");
    bool ok = f != nullptr;
    for (int i = 0; ok && i < frames; i++)
      ok = std::fwrite(pixels.data(), 1, pixels.size(), f) == pixels.size();
    return f && std::fclose(f) == 0 && ok;
  };
  // Opening and closing the movie are timed with the frames, as they are for the plain file, and a
  // failed Close makes the run count as failed.
  auto aviRun = [&] {
    KxAVIWriter writer;
    bool ok = writer.Open(KxString(written.c_str()), width, height, 25, 24);
    for (int i = 0; ok && i < frames; i++) ok = writer.AddFrame(pixels.data());
    return ok && writer.Close();
  };
  // 600 MB per file: the order alternates and each file goes before the next run, so
  // that neither write waits for the other's pages to reach the disk more often.
  int turn = 0;
  for (auto _ : state) {
    // Even turns start with the plain file and odd turns with the movie. With the four iterations
    // registered below, each goes first twice; an odd number would give the plain file one more
    // first place.
    if (turn++ % 2 == 0) {
      bareTime += MovieSeconds(bareRun);
      std::remove(bare.c_str());
      aviTime += MovieSeconds(aviRun);
      std::remove(written.c_str());
    } else {
      aviTime += MovieSeconds(aviRun);
      std::remove(written.c_str());
      bareTime += MovieSeconds(bareRun);
      std::remove(bare.c_str());
    }
  }
  if (aviTime < 0 || bareTime < 0) state.SkipWithError("a write failed");
  const double n = double(state.iterations());
  state.counters["fwrite_ms"] = bareTime / n * 1000;
  state.counters["avi_ms"] = aviTime / n * 1000;
  state.counters["avi_ratio"] = aviTime / bareTime;
  std::remove(written.c_str());
  std::remove(bare.c_str());
}

// The count is fixed, since every iteration writes both files, about 1.24 GB together. Real time
// is reported because waiting for the disk does not show up in CPU time.
BENCHMARK(BM_KxAVIWriter)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

}  // namespace
