// JPEG at 1920 x 1080 through the library's memory stream against the codec's own memory
// source and destination on the same pixels and settings (quality 100, baseline, RGB).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <jpeglib.h>

#include "KxImageJPEG.h"
#include "KxRGBImage.h"

namespace {

const int kW = 1920, kH = 1080;

// A picture with gradients and some fine detail, like a rendered view.
const KxRGBImage& Picture()
{
  // The image is allocated once and never deleted, so the reference handed out stays valid until
  // the process ends.
  static KxRGBImage* image = [] {
    KxRGBImage* p = new KxRGBImage;
    p->Alloc(kW, kH, true);
    // Red grows with x and green with y: x = 960 gives 960 * 255 / 1920 = 127. Blue is a
    // checkerboard of 8-pixel squares: pixel (8, 0) has 1 ^ 0 = 1 and gets 200, pixel (8, 8) has 1
    // ^ 1 = 0 and gets 60.
    for (int y = 0; y < kH; y++)
      for (int x = 0; x < kW; x++)
        p->SetPixel(x, y, static_cast<unsigned char>(x * 255 / kW),
                    static_cast<unsigned char>(y * 255 / kH),
                    static_cast<unsigned char>(((x / 8) ^ (y / 8)) & 1 ? 200 : 60));
    return p;
  }();
  return *image;
}

// Both decode benchmarks start from these bytes, so they decode the same stream.
std::vector<unsigned char> Ours()
{
  int length = 0;
  std::unique_ptr<unsigned char[]> bytes(KxJPEGEncodeToMemory(&Picture(), &length));
  return std::vector<unsigned char>(bytes.get(), bytes.get() + length);
}

void LibraryEncode(benchmark::State& state)
{
  for (auto _ : state) {
    int length = 0;
    std::unique_ptr<unsigned char[]> bytes(KxJPEGEncodeToMemory(&Picture(), &length));
    benchmark::DoNotOptimize(bytes.get());
  }
}
BENCHMARK(LibraryEncode)->Unit(benchmark::kMillisecond);

// The codec's own path, rows handed over top row first as the library does.
void CodecEncode(benchmark::State& state)
{
  const KxRGBImage& image = Picture();
  for (auto _ : state) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The codec keeps a pointer to err, which must therefore live as long as c. The standard
    // handler ends the process on a fatal error, so no return codes are tested below.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0 the codec allocates the output itself with malloc and enlarges
    // it as needed. Destroying the compressor does not release it, hence the std::free at the end
    // of each iteration.
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = kW;
    c.image_height = kH;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; they also reset the quality, so
    // the 100 has to follow.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    jpeg_start_compress(&c, TRUE);
    // The image holds its bottom row first, so the rows are taken from the end: scanline 0 reads
    // row 1079 at byte 1079 * 5760 = 6,215,040, and scanline 1079 reads row 0.
    while (c.next_scanline < c.image_height) {
      JSAMPROW row = const_cast<JSAMPROW>(image.GetData()) +
                     static_cast<size_t>(kH - 1 - c.next_scanline) * kW * 3;
      jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    benchmark::DoNotOptimize(out);
    std::free(out);
  }
}
BENCHMARK(CodecEncode)->Unit(benchmark::kMillisecond);

void LibraryDecode(benchmark::State& state)
{
  const std::vector<unsigned char> bytes = Ours();
  KxRGBImage image;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        KxJPEGDecodeFromMemory(&image, bytes.data(), static_cast<int>(bytes.size())));
}
BENCHMARK(LibraryDecode)->Unit(benchmark::kMillisecond);

void CodecDecode(benchmark::State& state)
{
  const std::vector<unsigned char> bytes = Ours();
  std::vector<unsigned char> pixels(static_cast<size_t>(kW) * kH * 3);
  for (auto _ : state) {
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, bytes.data(), bytes.size());
    jpeg_read_header(&d, TRUE);
    // output_height and output_scanline, which steer the loop below, are valid only after this
    // call.
    jpeg_start_decompress(&d);
    // Rows go in from the end of the buffer backwards, giving the bottom-up order of the library's
    // images. All of them must be read before jpeg_finish_decompress, which treats missing
    // scanlines as an error.
    while (d.output_scanline < d.output_height) {
      JSAMPROW row = pixels.data() + static_cast<size_t>(kH - 1 - d.output_scanline) * kW * 3;
      jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(CodecDecode)->Unit(benchmark::kMillisecond);

}  // namespace
