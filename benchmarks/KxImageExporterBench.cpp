// Saving an exported 1920 x 1080 view, rendered once, as BMP and TIFF from the memory-bitmap
// and the p-buffer target, each beside its baseline: glReadPixels of the same picture on the
// view's own context plus the same writer on that buffer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchExportView.h"
#include "KxImageExporter.h"
#include "KxRGBImage.h"
#include "KxView.h"
#include "platform/Text.h"

namespace {

// A TMPDIR that is unset and one that is set but empty both give /tmp; the null test has to come
// before base is dereferenced.
std::string TempName(const char* leaf)
{
  const char* base = std::getenv("TMPDIR");
  return std::string(base && *base ? base : "/tmp") + "/" + leaf;
}

KxString Kx(const std::string& utf8)
{
  return KxString(platform::Utf8ToUtf16(utf8).c_str());
}

// Attaching, sizing and rendering happen before the loop, so the timed part is SaveImage alone,
// repeated on one finished picture. The target is chosen before Render, since Render is what uses
// it.
void Export(benchmark::State& state, int format, bool pbuffer, const char* leaf)
{
  BenchView view;
  KxImageExporter exporter;
  exporter.SetUsePBuffer(pbuffer);
  // The chain stops at the first failure, so Render is reached only with a view attached and a
  // size accepted.
  if (!view.IsReady() || !exporter.AttachView(&view) || !exporter.SetImageSize(kW, kH) ||
      !exporter.Render(nullptr)) {
    state.SkipWithError("no off-screen context");
    return;
  }
  const std::string name = TempName(leaf);
  for (auto _ : state)
    if (!exporter.SaveImage(format, Kx(name), false, nullptr)) state.SkipWithError("save failed");
  exporter.DetachView();
  std::remove(name.c_str());
}

// Draws once, then times the read-back and the write together. Copying the pixels into the image
// lies inside the loop too, so it counts towards the baseline.
void ReadAndWrite(benchmark::State& state, int format, const char* leaf)
{
  BenchView view;
  if (!view.IsReady() || !view.Draw(false, false)) {
    state.SkipWithError("no off-screen context");
    return;
  }
  const std::string name = TempName(leaf);
  // Three bytes per pixel, 1920 * 1080 * 3 = 6,220,800 in all; the cast makes the product a size_t
  // from the first factor on.
  std::vector<unsigned char> pixels(static_cast<size_t>(kW) * kH * 3);
  KxRGBImage image;
  for (auto _ : state) {
    // Rows must be packed without padding to fit the buffer. At 1920 pixels a row is 5760 bytes, a
    // multiple of the default alignment of 4, but a width of 1918 would give 5754 bytes padded to
    // 5756 and overrun it.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kW, kH, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    if (!image.SetRGBData(pixels.data(), kW, kH) || !image.Save(format, Kx(name)))
      state.SkipWithError("save failed");
  }
  std::remove(name.c_str());
}

void BM_ExportBitmapBMP(benchmark::State& state)
{
  Export(state, KxRGBImage::FILE_BMP, false, "pxbench_export.bmp");
}
void BM_ExportPBufferBMP(benchmark::State& state)
{
  Export(state, KxRGBImage::FILE_BMP, true, "pxbench_export.bmp");
}
void BM_ReadPixelsBMP(benchmark::State& state)
{
  ReadAndWrite(state, KxRGBImage::FILE_BMP, "pxbench_export.bmp");
}
void BM_ExportBitmapTIFF(benchmark::State& state)
{
  Export(state, KxRGBImage::FILE_TIFF, false, "pxbench_export.tif");
}
void BM_ExportPBufferTIFF(benchmark::State& state)
{
  Export(state, KxRGBImage::FILE_TIFF, true, "pxbench_export.tif");
}
void BM_ReadPixelsTIFF(benchmark::State& state)
{
  ReadAndWrite(state, KxRGBImage::FILE_TIFF, "pxbench_export.tif");
}

BENCHMARK(BM_ExportBitmapBMP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPBufferBMP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPixelsBMP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportBitmapTIFF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPBufferTIFF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPixelsTIFF)->Unit(benchmark::kMillisecond);

}  // namespace
