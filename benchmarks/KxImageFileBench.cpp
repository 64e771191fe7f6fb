// Image output at 1920 x 1080: the BMP and TIFF writers against one fwrite of the same
// byte count, and Set from a 24-bit section against a memcpy of its bits.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "KxDIBSection.h"
#include "KxImageImpExp.h"
#include "KxRGBImage.h"
#include "platform/Text.h"

namespace {

const int kW = 1920, kH = 1080;

std::string TempName(const char* leaf)
{
  const char* base = std::getenv("TMPDIR");
  return std::string(base && *base ? base : "/tmp") + "/" + leaf;
}

KxString Kx(const std::string& utf8)
{
  return KxString(platform::Utf8ToUtf16(utf8).c_str());
}

// The buffer is filled on the first call and lives until the program ends, so the returned
// reference stays valid and every caller gets the same pixels.
const std::vector<unsigned char>& Pixels()
{
  static const std::vector<unsigned char> pixels = [] {
    std::vector<unsigned char> p(static_cast<size_t>(kW) * kH * 3);
    // The product is cut to its low 8 bits: i = 9 gives 279, stored as 23. As 31 is odd, the bytes
    // run through all 256 values before they repeat.
    for (size_t i = 0; i < p.size(); i++) p[i] = static_cast<unsigned char>(i * 31);
    return p;
  }();
  return pixels;
}

// Opening and closing are timed with the write, and "wb" empties the file each time, so no
// iteration appends to the one before.
void Fwrite(benchmark::State& state, size_t bytes)
{
  const std::string name = TempName("pxbench_raw.bin");
  std::vector<unsigned char> data(bytes, 7);
  for (auto _ : state) {
    FILE* f = std::fopen(name.c_str(), "wb");
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
  }
  std::remove(name.c_str());
}

void BM_WriteBMP(benchmark::State& state)
{
  const std::string name = TempName("pxbench.bmp");
  for (auto _ : state)
    benchmark::DoNotOptimize(KxImageSaveRGBDataToBMP(Pixels().data(), KxIntPair(kW, kH), Kx(name)));
  std::remove(name.c_str());
}
void BM_FwriteBMPBytes(benchmark::State& state)
{
  // 54 bytes ahead of the pixels plus 1080 rows of 5760 bytes make 6,220,854. The row length is
  // already a multiple of 4, so BMP row padding adds nothing; another width would need it in this
  // sum.
  Fwrite(state, 54 + static_cast<size_t>(kW) * 3 * kH);
}

void BM_WriteTIFF(benchmark::State& state)
{
  const std::string name = TempName("pxbench.tif");
  for (auto _ : state)
    benchmark::DoNotOptimize(
        KxImageSaveRGBDataToTIFF(Pixels().data(), KxIntPair(kW, kH), Kx(name)));
  std::remove(name.c_str());
}
void BM_FwriteTIFFBytes(benchmark::State& state)
{
  KxTIFFLayout layout;
  KxComputeTIFFLayout(kW, kH, layout);
  // The byte count comes from the layout computed for the same picture size, so it follows the
  // strip count: each strip adds 8 bytes to the fixed amounts after the directory offset.
  Fwrite(state, static_cast<size_t>(layout.directory + 156 + 8 * layout.stripCount + 16));
}

void BM_SetFromSection24(benchmark::State& state)
{
  KxRGBImage image;
  image.SetRGBData(Pixels().data(), kW, kH);
  KxDIBSection section;
  // The section is filled before the loop, which leaves only the copy out of it, target.Set, in
  // the timing.
  section.SetFromImage(&image);
  KxRGBImage target;
  for (auto _ : state) {
    target.Set(&section);
    benchmark::DoNotOptimize(target.GetData());
  }
}
void BM_MemcpySectionBits(benchmark::State& state)
{
  // The line length comes from the section class, so any padding at the end of a line is copied
  // here as well.
  std::vector<unsigned char> from(static_cast<size_t>(KxDIBSection::BytesPerLine(kW, 24)) * kH, 3);
  std::vector<unsigned char> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    // Nothing else reads the copy; this keeps the compiler from dropping the memcpy.
    benchmark::DoNotOptimize(to.data());
  }
}

BENCHMARK(BM_WriteBMP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FwriteBMPBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTIFF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FwriteTIFFBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetFromSection24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpySectionBits)->Unit(benchmark::kMillisecond);

}  // namespace
