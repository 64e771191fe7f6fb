// A 1920 x 1080 picture from the renderer's read-back (a 24-bit section, rows bottom-up)
// to the file the image export writes, in two steps each timed beside its floor in the
// same run:
//   ToQt/LibraryImage  the section through the library image (KxRGBImage::Set, then
//                      KxQRGBImage::ToQImage): two passes and a picture between them
//   ToQt/OnePass       KxQImageFromDIB, what the export now does
//   ToQt/CopyFloor     a plain copy of the section's bytes into fresh memory
//   PNG/Export         KxQSaveImage of the Qt image as a PNG file, as the export writes it
//   PNG/QtWriterFloor  the same pixels through Qt's PNG writer at the same (default)
//                      settings into memory, outside the export's code
//   PNG/CopyFloor      a plain copy of the encoded bytes into a file
// PX_PICTURE_BENCH_FILE names a picture to use (a PNG the program wrote of a model, whose
// fringes and legend compress as a real one does); without it a picture of fringe-like
// colour bands is made. Pin it (taskset -c 10,11) and repeat (--benchmark_repetitions).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "KxDIBSection.h"
#include "KxQRGBImage.h"
#include "KxQString.h"
#include "KxQViewImage.h"
#include "KxString.h"

namespace {

const int kPictureW = 1920, kPictureH = 1080;

QImage BenchPicture()
{
  const char* file = std::getenv("PX_PICTURE_BENCH_FILE");
  QImage picture;
  if (file && picture.load(QString::fromLocal8Bit(file)))
    return picture.convertToFormat(QImage::Format_RGB32);
  // Bands of a fringe over a dark background, with a smooth shade inside each band.
  picture = QImage(kPictureW, kPictureH, QImage::Format_RGB32);
  for (int y = 0; y < kPictureH; y++)
    for (int x = 0; x < kPictureW; x++) {
      const bool model = x > 400 && x < 1400 && y > 300 && y < 760;
      const int band = (x / 37 + y / 53) % 10;
      picture.setPixel(
          x, y, model ? QColor::fromHsv(band * 24, 255, 200 + (x + y) % 40).rgb() : qRgb(0, 0, 0));
    }
  return picture;
}

// The section the exporter reads back for the picture.
struct BenchSection {
  BenchSection()
  {
    picture = BenchPicture();
    KxQRGBImage pixels;
    ok =
        FromQImage(pixels, picture) && section.SetFromImage(&pixels) && section.GetBitCount() == 24;
  }
  QImage picture;
  KxDIBSection section;
  bool ok = false;
};

const BenchSection& Section()
{
  static const BenchSection bench;
  return bench;
}

long long SectionBytes(const KxDIBSection& section)
{
  return KxDIBSection::BytesPerLine(section.GetHeader().width, 24) * section.GetHeader().height;
}

void BM_ToQtLibraryImage(benchmark::State& state)
{
  if (!Section().ok) return state.SkipWithError("no picture");
  for (auto _ : state) {
    KxQRGBImage image;
    QImage q;
    if (!image.Set(&Section().section) || !image.ToQImage(q)) state.SkipWithError("failed");
    benchmark::DoNotOptimize(q.constBits());
  }
}

void BM_ToQtOnePass(benchmark::State& state)
{
  if (!Section().ok) return state.SkipWithError("no picture");
  for (auto _ : state) {
    QImage q;
    if (!KxQImageFromDIB(Section().section, q)) state.SkipWithError("failed");
    benchmark::DoNotOptimize(q.constBits());
  }
}

void BM_ToQtCopyFloor(benchmark::State& state)
{
  if (!Section().ok) return state.SkipWithError("no picture");
  const size_t bytes = size_t(SectionBytes(Section().section));
  for (auto _ : state) {
    std::unique_ptr<unsigned char[]> copy(new unsigned char[bytes]);
    std::memcpy(copy.get(), Section().section.GetBits(), bytes);
    benchmark::DoNotOptimize(copy.get());
  }
}

QString BenchFile(const char* name)
{
  return QStringLiteral("/tmp/pxbench_%1_%2").arg(getpid()).arg(QLatin1String(name));
}

void BM_PNGExport(benchmark::State& state)
{
  if (!Section().ok) return state.SkipWithError("no picture");
  QImage q;
  KxQImageFromDIB(Section().section, q);
  const QString file = BenchFile("export.png");
  for (auto _ : state) {
    KxString error;
    if (!KxQSaveImage(q, KxQToKxString(file), KxString(u"png"), &error))
      state.SkipWithError("write failed");
  }
  state.counters["bytes"] = double(QFile(file).size());
  QFile::remove(file);
}

void BM_PNGQtWriterFloor(benchmark::State& state)
{
  if (!Section().ok) return state.SkipWithError("no picture");
  QImage q;
  KxQImageFromDIB(Section().section, q);
  for (auto _ : state) {
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    writer.setQuality(-1);
    if (!writer.write(q)) state.SkipWithError("write failed");
    benchmark::DoNotOptimize(encoded.data());
  }
}

void BM_PNGCopyFloor(benchmark::State& state)
{
  if (!Section().ok) return state.SkipWithError("no picture");
  QImage q;
  KxQImageFromDIB(Section().section, q);
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter(&buffer, "PNG").write(q);
  const QString file = BenchFile("copy.png");
  for (auto _ : state) {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(encoded) != encoded.size())
      state.SkipWithError("write failed");
  }
  QFile::remove(file);
}

BENCHMARK(BM_ToQtLibraryImage)->Name("ToQt/LibraryImage")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToQtOnePass)->Name("ToQt/OnePass")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToQtCopyFloor)->Name("ToQt/CopyFloor")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PNGExport)->Name("PNG/Export")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PNGQtWriterFloor)->Name("PNG/QtWriterFloor")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PNGCopyFloor)->Name("PNG/CopyFloor")->Unit(benchmark::kMillisecond);

}  // namespace
