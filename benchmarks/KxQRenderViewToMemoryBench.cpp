// A 1920 x 1080 view encoded as PNG in memory through the Qt layer, beside its baseline in
// the same run: the image exporter attached, sized and rendering into a library image,
// and Qt's PNG writer encoding those pixels into a buffer. The ratio of the two times is
// the figure (target at most 1.3).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <memory>

#include "BenchExportView.h"
#include "KxImageExporter.h"
#include "KxQViewImage.h"
#include "KxRGBImage.h"

namespace {

void BM_RenderViewToMemoryPNG(benchmark::State& state)
{
  BenchView view;
  if (!view.IsReady()) {
    state.SkipWithError("no off-screen context");
    return;
  }
  const int size[2] = {kW, kH};
  for (auto _ : state) {
    int count = 0;
    std::unique_ptr<unsigned char[]> bytes(
        KxQRenderViewToMemory(KxString(u"png"), &view, &count, size, nullptr));
    if (!bytes) state.SkipWithError("render failed");
    benchmark::DoNotOptimize(bytes.get());
  }
}

void BM_RenderAndQtWriterPNG(benchmark::State& state)
{
  BenchView view;
  if (!view.IsReady()) {
    state.SkipWithError("no off-screen context");
    return;
  }
  for (auto _ : state) {
    KxRGBImage image;
    KxImageExporter exporter;
    if (!exporter.SetImageSize(kW, kH) || !exporter.AttachView(&view) || !exporter.Render(&image)) {
      state.SkipWithError("render failed");
      break;
    }
    exporter.DetachView();
    // The library's rows run bottom-up, three bytes a pixel.
    const QImage pixels = QImage(image.GetData(), kW, kH, kW * 3, QImage::Format_RGB888).mirrored();
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    if (!writer.write(pixels)) state.SkipWithError("write failed");
    benchmark::DoNotOptimize(encoded.data());
  }
}

BENCHMARK(BM_RenderViewToMemoryPNG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderAndQtWriterPNG)->Unit(benchmark::kMillisecond);

}  // namespace
