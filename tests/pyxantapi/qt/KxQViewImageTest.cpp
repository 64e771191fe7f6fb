// Pictures of views in every format the library or Qt writes: the extension and format
// rules with the bytes each file starts with, images in memory, the save-file dialog of
// images, and the clipboard copy.
#include "KxQViewImage.h"

#include <cstring>
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <string>

#include "../views/ExportTestView.h"
#include "KxArray.h"
#include "KxImageExporter.h"
#include "KxQRGBImage.h"
#include "KxQString.h"
#include "QtLayerTestSupport.h"

namespace {

// Each test gets a folder of its own, so a file that one test writes cannot satisfy a check in
// another; QTemporaryDir deletes it along with the fixture.
class QViewImage : public qttest::QtTest {
 protected:
  void SetUp() override
  {
    qttest::QtTest::SetUp();
    // A fatal failure in SetUp keeps gtest from running the test body, so no test builds paths on
    // a folder that was not created.
    ASSERT_TRUE(folder.isValid());
  }
  // Joins the name to the folder without looking at the disk, so a test can also name a place that
  // does not exist.
  KxString Path(const char* name) const
  {
    return KxQToKxString(folder.filePath(QString::fromLatin1(name)));
  }
  // Gives an empty array when the file cannot be opened and fewer bytes when it is short; either
  // way the comparison with the expected first bytes fails.
  QByteArray Head(const char* name, int count) const
  {
    QFile file(folder.filePath(QString::fromLatin1(name)));
    return file.open(QIODevice::ReadOnly) ? file.read(count) : QByteArray();
  }
  QTemporaryDir folder;
};

// Samples the middle of three quarters once the size has matched, which keeps the reads inside the
// picture. For 40 x 30 these are (10, 22) red, (30, 7) green and (30, 22) blue. Colours must match
// exactly, alpha 255 included, so this check does not suit lossy formats.
bool qvimgtest_IsScene(const QImage& q, int w, int h)
{
  // Top row first in Qt: red is bottom-left, green top-right.
  return q.width() == w && q.height() == h && q.pixel(w / 4, 3 * h / 4) == qRgb(255, 0, 0) &&
         q.pixel(3 * w / 4, h / 4) == qRgb(0, 255, 0) &&
         q.pixel(3 * w / 4, 3 * h / 4) == qRgb(0, 0, 255);
}

struct SaveCase {
  const char* path;
  const char* format;
  const char* written;  // the file that must exist afterwards
  const char* magic;    // its first bytes
  int magicLength;
};

}  // namespace

TEST_F(QViewImage, SaveViewImageTakesTheExtensionOrTheFormat)
{
  // An extension taken from the format is the format's name in lower case: "PPM" gives f.ppm, and
  // "tiff" gives c.tiff, not c.tif. An extension already in the path is kept letter for letter, as
  // in d.TIF.
  const SaveCase cases[] = {
      {"plot", "png", "plot.png", "\x89PNG", 4},   // Qt, extension from the format
      {"a.jpg", "", "a.jpg", "\xFF\xD8\xFF", 3},   // format from the extension
      {"b.jpg", "bmp", "b.jpg", "BM", 2},          // both given: the format wins
      {"c", "tiff", "c.tiff", "II*", 3},           // the library's TIFF writer
      {"d.TIF", "", "d.TIF", "II*", 3},            // extension compared without case
      {"e", "jpeg", "e.jpeg", "\xFF\xD8\xFF", 3},  // Qt's JPEG
      {"f", "PPM", "f.ppm", "P6", 2},              // the library's PPM
      {"g", "xpm", "g.xpm", "/* XPM */", 9},       // a Qt format without a code
  };
  KxExportTestView view(40, 30);
  ASSERT_NE(nullptr, view.own);
  for (const SaveCase& c : cases) {
    KxString error;
    EXPECT_TRUE(KxQSaveViewImage(Path(c.path), KxString(c.format), &view, nullptr, &error))
        << c.path << ": " << KxQToQString(error).toStdString();
    // Looking under the expected name checks the naming and the encoding at once: if the file was
    // written under another name, Head returns no bytes.
    EXPECT_EQ(QByteArray(c.magic, c.magicLength), Head(c.written, c.magicLength)) << c.path;
  }
  QImage q;
  ASSERT_TRUE(q.load(folder.filePath("plot.png")));
  EXPECT_TRUE(qvimgtest_IsScene(q, 40, 30));
  // A given size wins over the view's, and the view keeps its own window.
  const int size[2] = {20, 10};
  // The empty format leaves the choice to .png, and the null error pointer has to be accepted.
  ASSERT_TRUE(KxQSaveViewImage(Path("small.png"), KxString(), &view, size, nullptr));
  ASSERT_TRUE(q.load(folder.filePath("small.png")));
  EXPECT_TRUE(qvimgtest_IsScene(q, 20, 10));
  int w = 0, h = 0;
  view.GetWindowSize(&w, &h);
  EXPECT_EQ(40, w);
  EXPECT_EQ(30, h);
}

TEST_F(QViewImage, SaveFailuresNameTheFile)
{
  KxExportTestView view(16, 16);
  // The parent folders do not exist, so the file cannot be created in either format.
  const KxString missing = Path("no/such/folder/x");
  for (const char* format : {"png", "bmp"}) {
    KxString error;
    EXPECT_FALSE(KxQSaveViewImage(missing, KxString(format), &view, nullptr, &error));
    // Named, and (where the file write says why) with the reason after it.
    EXPECT_TRUE(error.StartsWith(KxString::Formatted(u"Error saving image to file %s", ~missing)))
        << format;
  }
  KxString error;
  EXPECT_FALSE(KxQSaveViewImage(Path("x"), KxString("png"), nullptr, nullptr, &error));
  EXPECT_FALSE(KxQSaveImage(nullptr, Path("y.png"), KxString(), &error));
  KxQRGBImage empty;
  EXPECT_FALSE(KxQSaveImage(&empty, Path("z"), KxString("png"), &error));
  // The string could still hold the text of an earlier failure. Equality shows that the last call
  // replaced it, using the completed name z.png and not the given z.
  EXPECT_EQ(KxString::Formatted(u"Error saving image to file %s.", ~Path("z.png")), error);
  EXPECT_FALSE(KxQSaveImageByType(&empty, Path("z"), 7, nullptr));
}

TEST_F(QViewImage, RenderViewToMemoryEncodesThePicture)
{
  KxExportTestView view(48, 32);
  int count = 0;
  KxString error;
  // The caller owns the returned array; the array form of unique_ptr releases it with delete[].
  std::unique_ptr<unsigned char[]> bytes(
      KxQRenderViewToMemory(KxString("png"), &view, &count, nullptr, &error));
  ASSERT_NE(nullptr, bytes) << KxQToQString(error).toStdString();
  // Must hold before the next check, which reads four bytes of the buffer.
  ASSERT_GT(count, 8);
  EXPECT_EQ(0, std::memcmp(bytes.get(), "\x89PNG", 4));
  QImage q;
  ASSERT_TRUE(q.loadFromData(bytes.get(), count, "PNG"));
  EXPECT_TRUE(qvimgtest_IsScene(q, 48, 32));

  // Back through the memory reader: the library's rows run bottom-up.
  KxQRGBImage image;
  ASSERT_TRUE(KxQLoadImageFromMemory(bytes.get(), unsigned(count), &image, &error));
  ASSERT_EQ(48, image.GetSize().first);
  // Row 0 is the lowest here: (10, 5) is row 26 in Qt and lies in the red bottom-left quarter,
  // while (40, 28) is row 3 in Qt and lies in the green top-right one.
  EXPECT_EQ(255, image.GetPixel(10, 5).r);
  EXPECT_EQ(255, image.GetPixel(40, 28).g);

  EXPECT_EQ(nullptr, KxQRenderViewToMemory(KxString("png"), nullptr, &count, nullptr, &error));
  EXPECT_EQ(nullptr, KxQRenderViewToMemory(KxString("png"), &view, nullptr, nullptr, &error));
  // Cleared so that the text compared below can only come from the unknown format.
  error = KxString();
  EXPECT_EQ(nullptr,
            KxQRenderViewToMemory(KxString("nosuchformat"), &view, &count, nullptr, &error));
  EXPECT_EQ(KxString(u"Error saving image to memory."), error);
  const int zero[2] = {0, 10};
  EXPECT_EQ(nullptr, KxQRenderViewToMemory(KxString("png"), &view, &count, zero, &error));
  EXPECT_EQ(0, KxQToQString(error).indexOf("Couldn't render the image."))
      << KxQToQString(error).toStdString();
}

// Qt's writers take the picture straight from what the exporter read back; the picture
// and every file written of it, in each format a save offers, are those of the road
// through the library image. The widths leave the read-back rows padded.
TEST_F(QViewImage, ThePictureTakenStraightToQtIsTheOneTheLibraryImageGave)
{
  // At three bytes a pixel a row of 41 takes 123 bytes, and the 37 used below takes 111. Neither
  // divides by four, so code that ignored the padding would skew the picture.
  KxExportTestView view(41, 29);
  ASSERT_NE(nullptr, view.own);
  const auto bytesOf = [&](const QString& name) {
    QFile file(folder.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  };
  const int size[2] = {37, 23};
  // The cast gives both entries one type, without which the list could not be deduced. Null asks
  // for the view's own 41 x 29, the second pass for 37 x 23.
  for (const int* wanted : {static_cast<const int*>(nullptr), size}) {
    SCOPED_TRACE(wanted ? "given size" : "view size");
    KxQRGBImage library;
    KxString error;
    ASSERT_TRUE(KxQRenderViewImage(&library, &view, wanted, &error, false));
    QImage expected;
    ASSERT_TRUE(library.ToQImage(expected));
    QImage direct;
    ASSERT_TRUE(KxQRenderViewImage(direct, &view, wanted, &error))
        << KxQToQString(error).toStdString();
    EXPECT_TRUE(qvimgtest_IsScene(direct, wanted ? 37 : 41, wanted ? 23 : 29));
    // Compares the whole picture, where the scene check samples only three points.
    EXPECT_TRUE(expected == direct);
    for (const char* format :
         {"png", "jpeg", "bmp", "ppm", "tif", "gif", "eps", "rgb", "xpm", "pgm", "ico"}) {
      // Both names get their extension from the format, giving pairs such as library.png and
      // direct.png. The second size overwrites the files of the first.
      ASSERT_TRUE(KxQSaveImage(&library, Path("library"), KxString(format), &error)) << format;
      ASSERT_TRUE(KxQSaveImage(direct, Path("direct"), KxString(format), &error)) << format;
      const QByteArray old = bytesOf(QStringLiteral("library.") + QLatin1String(format));
      EXPECT_GT(old.size(), 8) << format;
      EXPECT_TRUE(old == bytesOf(QStringLiteral("direct.") + QLatin1String(format))) << format;
    }
  }
  QImage none;
  KxString error;
  EXPECT_FALSE(KxQRenderViewImage(none, nullptr, nullptr, &error));
  EXPECT_EQ(KxString(u"Error creating off-screen render context."), error);
  const int zero[2] = {0, 10};
  EXPECT_FALSE(KxQRenderViewImage(none, &view, zero, &error));
  EXPECT_EQ(0, KxQToQString(error).indexOf("Couldn't render the image."));
  for (const char* format : {"png", "bmp"}) {
    // Emptied for each format, so a message left by the previous call cannot pass the check.
    error = KxString();
    EXPECT_FALSE(KxQSaveImage(QImage(), Path("none"), KxString(format), &error)) << format;
    EXPECT_EQ(
        KxString::Formatted(u"Error saving image to file %s.%s.", ~Path("none"), ~KxString(format)),
        error);
    // A refused save leaves no file behind, not even an empty one.
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("none.") + QLatin1String(format))));
  }
}

TEST_F(QViewImage, LoadFromMemoryRefusesEmptyAndForeignBytes)
{
  KxQRGBImage image;
  KxString error;
  const char png[] = "\x89PNG";
  // A length of 0 is reported with the same text as a null destination, although an image is given
  // here.
  EXPECT_FALSE(KxQLoadImageFromMemory(png, 0, &image, &error));
  EXPECT_EQ(KxString(u"Destination image data pointer is NULL."), error);
  EXPECT_FALSE(KxQLoadImageFromMemory(png, 4, nullptr, &error));
  EXPECT_EQ(KxString(u"Destination image data pointer is NULL."), error);
  EXPECT_FALSE(KxQLoadImageFromMemory("not an image", 12, &image, &error));
  EXPECT_EQ(KxString(u"Could not create QImage from memory buffer."), error);
  EXPECT_FALSE(KxQLoadImageFromMemory(png, 4, &image, &error));  // a cut-off PNG

  // 68 bytes whose header claims 60000 x 60000 pixels are refused before any pixel.
  const QByteArray huge = QByteArray::fromHex(
      "89504e470d0a1a0a0000000d494844520000ea600000ea6008020000000fb0e2150000000b49444154789c636080"
      "0100000a00017f80745e0000000049454e44ae426082");
  // 60000 x 60000 is 3.6 billion pixels, more than a signed 32-bit count can hold, so the refusal
  // has to rest on the size in the header.
  EXPECT_FALSE(KxQLoadImageFromMemory(huge.constData(), unsigned(huge.size()), &image, &error));
  EXPECT_EQ(KxString(u"Could not create QImage from memory buffer."), error);
}

TEST_F(QViewImage, SaveFilterPutsThePreferredFormatFirst)
{
  KxStringArray formats;
  KxQGetImageOutputFormats(formats);
  for (const char* name : {"BMP", "EPS", "GIF", "JPEG", "PNG", "PPM", "RGB", "TIF"})
    EXPECT_GE(formats.Find(KxString(name)), 0) << name;
  // JPG must not stand beside JPEG, or the filter would offer the same format twice.
  EXPECT_LT(formats.Find(KxString("JPG")), 0);
  // Strictly rising neighbours prove the order and also that no name appears twice.
  for (int i = 1; i < formats.GetCount(); i++)
    EXPECT_LT(KxQToQString(formats[i - 1]), KxQToQString(formats[i]));

  const QString plain = KxQToQString(KxQGetImageSaveFilter(KxString()));
  EXPECT_TRUE(plain.startsWith(QStringLiteral("BMP Files (*.bmp);;"))) << plain.toStdString();
  EXPECT_TRUE(plain.contains(QStringLiteral(";;JPEG Files (*.jpg);;")));
  EXPECT_TRUE(plain.endsWith(QStringLiteral(";;;;")));
  const QString png = KxQToQString(KxQGetImageSaveFilter(KxString("PNG")));
  EXPECT_TRUE(png.startsWith(QStringLiteral("PNG Files (*.png);;BMP Files (*.bmp);;")))
      << png.toStdString();
  // The preferred entry is moved to the front, not copied there.
  EXPECT_EQ(1, png.count(QStringLiteral("PNG Files")));
  // An unknown or lower-case preferred name leaves the order alone.
  EXPECT_EQ(plain, KxQToQString(KxQGetImageSaveFilter(KxString("png"))));
}

TEST_F(QViewImage, SaveFileNameDialogReturnsNameAndFormat)
{
  KxString name(u"before"), format(u"BMP");
  const QString chosen = folder.filePath(QStringLiteral("picture.png"));
  // The dialog call blocks until the dialog closes, so the answer is queued beforehand and the
  // zero timer fires inside the dialog's event loop. The flag is captured by value because the
  // parameter is gone by then; the test's own variables are still alive.
  const auto answer = [&](bool accept) {
    QTimer::singleShot(0, [&, accept] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog || dialog->objectName() != QLatin1String("KxQGetImageSaveFileNameDlg"))
          continue;
        EXPECT_EQ(QStringLiteral("Select Filename"), dialog->windowTitle());
        EXPECT_EQ(QStringLiteral("PNG Files (*.png)"), dialog->selectedNameFilter());
        if (!accept) {
          dialog->reject();
          return;
        }
        dialog->selectFile(chosen);
        // QFileDialog declares accept protected while QDialog has it public. The call is virtual,
        // so the file dialog's own handling still runs.
        static_cast<QDialog*>(dialog)->accept();
      }
    });
  };
  answer(false);
  // Cancelling must leave both strings alone, which is why they start with values that the
  // accepted run does not produce.
  EXPECT_FALSE(KxQGetImageSaveFileName(name, format, KxString("PNG"), Path(""), nullptr));
  EXPECT_EQ(KxString(u"before"), name);
  EXPECT_EQ(KxString(u"BMP"), format);
  answer(true);
  ASSERT_TRUE(KxQGetImageSaveFileName(name, format, KxString("PNG"), Path(""), nullptr));
  EXPECT_EQ(KxQToKxString(chosen), name);
  EXPECT_EQ(KxString(u"PNG"), format);
}

TEST_F(QViewImage, ClipboardCopyLandsOnQtsClipboard)
{
  KxExportTestView view(32, 24);
  KxImageExporter exporter;
  ASSERT_TRUE(exporter.AttachView(&view));
  // Emptied first, so a picture left from before cannot pass for the copy.
  QApplication::clipboard()->clear();
  ASSERT_TRUE(exporter.CopyToClipboard(true));
  // The conversion sets alpha to 255, which the exact colour comparison needs whatever format the
  // clipboard hands back.
  EXPECT_TRUE(qvimgtest_IsScene(
      QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), 32, 24));
}
