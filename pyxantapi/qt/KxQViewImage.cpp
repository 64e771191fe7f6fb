#include "KxQViewImage.h"

#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <climits>
#include <cstring>
#include <new>
#include <string>

#include "KxBackground.h"
#include "KxDIBSection.h"
#include "KxFile.h"
#include "KxImageExporter.h"
#include "KxQRGBImage.h"
#include "KxQString.h"
#include "KxNavigationCube.h"
#include "KxView.h"
#include "KxViewSettings.h"
#include "platform/FileSystem.h"

namespace {
// The exporter's error under a first line, as the command window shows it.
KxString WithExporterError(const char16_t* text, KxImageExporter& exporter, bool withLocation)
{
  KxString message(text);
  KxError error;
  if (exporter.GetError(error, false) && error.GetCode() != 0) {
    message += u"\n";
    message += error.GetText(withLocation, 0);
  }
  return message;
}

// Lends a view to an exporter for one picture and gives the view its window size back.
class ViewRenderScope {
 public:
  ViewRenderScope(KxView* view, bool usePBuffer) : m_view(view)
  {
    m_view->GetWindowSize(&m_width, &m_height);
    m_exporter.SetUsePBuffer(usePBuffer);
  }
  ~ViewRenderScope()
  {
    m_exporter.DetachView();
    // A view without a render context of its own (its widget draws no GL) does not get
    // its window size back from the exporter: it keeps the size of its widget.
    int width = 0, height = 0;
    m_view->GetWindowSize(&width, &height);
    if (width != m_width || height != m_height) m_view->SetViewport(0, 0, m_width, m_height);
  }
  ViewRenderScope(const ViewRenderScope&) = delete;
  ViewRenderScope& operator=(const ViewRenderScope&) = delete;

  // The size goes in before the view is attached: a new size re-attaches an attached
  // view, and the view would then keep the picture's size as its window size.
  bool SetSize(const int* size) { return !size || m_exporter.SetImageSize(size[0], size[1]); }
  bool Attach() { return m_exporter.AttachView(m_view); }
  KxImageExporter& Exporter() { return m_exporter; }

 private:
  KxView* m_view;
  int m_width = 0;
  int m_height = 0;
  KxImageExporter m_exporter;
};

QByteArray QtFormatName(const KxString& format)
{
  return KxQToQString(format.ToUpper()).toLatin1();
}

// Qt's writer at quality 100, or Qt's own default for PNG.
bool WriteQtImage(QImageWriter& writer, const QImage& image)
{
  writer.setQuality(writer.format() == "png" || writer.format() == "PNG" ? -1 : 100);
  return writer.write(image);
}

// The image file's bytes put in place whole: every write and the close checked, nothing
// left under the name when the disk does not take them, and a target that is not a
// regular file (a device, a pipe) refused. False with the reason in `message`.
bool PlaceImageFile(const KxString& path, const std::string& bytes, KxString* message)
{
  std::string why;
  if (platform::WriteFileAtomic(KxQToQString(path).toStdString(), bytes, &why)) return true;
  if (message)
    *message = KxString::Formatted(u"Error saving image to file %s: %s", ~path,
                                   ~KxQToKxString(QString::fromStdString(why)));
  return false;
}

// Encoded in memory by Qt's writer of the format, then put in place.
bool WriteQtImageFile(const QImage& image, const KxString& path, const KxString& format,
                      KxString* message = nullptr)
{
  if (image.isNull()) return false;
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, QtFormatName(format));
  if (!WriteQtImage(writer, image)) return false;
  return PlaceImageFile(path, std::string(encoded.constData(), size_t(encoded.size())), message);
}

// Written by the library's writer of the type as the new file beside the target, which
// takes the target's place once whole: one file written and synced, in the target's
// folder, with the target's owner kept or refused before anything is written.
bool WriteLibraryImageFile(KxQRGBImage& image, int type, const KxString& path, KxString* message)
{
  platform::ReplacementFile file;
  bool ok = file.Begin(KxQToQString(path).toStdString());
  if (ok && !image.Save(type, KxQToKxString(QString::fromStdString(file.WorkPath())))) {
    // The writer keeps no cause: it is asked of the new file it could not finish (no
    // error number of a write is known here).
    const int unknownWriteError = 0;
    file.Fail(unknownWriteError);
    ok = false;
  }
  // The writer's own file, synced whole, stands at the new name: it is not synced again.
  ok = ok && file.Commit(false);
  if (!ok && message)
    *message = KxString::Formatted(u"Error saving image to file %s: %s", ~path,
                                   ~KxQToKxString(QString::fromStdString(file.Message())));
  return ok;
}

// Draws the attached view and hands its picture to Qt as the exporter read it back: the
// section's pixels go straight into `image`, without the library image between them
// (which would cost a second pass and a second picture's memory). False only when the
// drawing or the copy of its pixels fails; `image` stays null when the picture is empty.
bool RenderAttachedToQImage(KxImageExporter& exporter, QImage& image)
{
  if (!exporter.Render(nullptr)) return false;
  const KxDIBSection* section = exporter.GetDIBSection();
  if (section && KxQImageFromDIB(*section, image)) return true;
  KxQRGBImage pixels;
  if (!exporter.CopyToImage(&pixels)) return false;
  pixels.ToQImage(image);
  return true;
}

// Renders the view into `image`; false with the render failure's text in `message`.
bool RenderForSave(ViewRenderScope& scope, QImage& image, KxString& message)
{
  if (scope.Attach() && RenderAttachedToQImage(scope.Exporter(), image)) return true;
  message = WithExporterError(u"Couldn't render the image.", scope.Exporter(), true);
  return false;
}

// Draws `view` at `size` through `render`, which takes the attached exporter; the texts
// of KxQRenderViewImage's failures in `error`.
template <typename Render>
bool RenderViewWith(KxView* view, const int* size, KxString* error, bool usePBuffer, Render render)
{
  if (!view) {
    if (error) *error = KxString(u"Error creating off-screen render context.");
    return false;
  }
  ViewRenderScope scope(view, usePBuffer);
  if (!scope.SetSize(size)) {
    if (error) *error = WithExporterError(u"Couldn't render the image.", scope.Exporter(), false);
    return false;
  }
  if (!scope.Attach()) {
    if (error)
      *error =
          WithExporterError(u"Error creating off-screen render context.", scope.Exporter(), false);
    return false;
  }
  const bool ok = render(scope.Exporter());
  if (!ok && error)
    *error = WithExporterError(u"Couldn't render the image.", scope.Exporter(), false);
  return ok;
}

// The packed bitmap of the library's clipboard copy as a Qt image: a BMP file header is
// put in front so that Qt's BMP reader takes it.
bool PutPackedDIBOnClipboard(const std::vector<unsigned char>& packed)
{
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard || packed.size() < 40) return false;
  const auto le32 = [&](size_t at) {
    return unsigned(packed[at]) | unsigned(packed[at + 1]) << 8 | unsigned(packed[at + 2]) << 16 |
           unsigned(packed[at + 3]) << 24;
  };
  const unsigned headerSize = le32(0), bitCount = unsigned(packed[14]) | unsigned(packed[15]) << 8;
  unsigned colours = le32(32);
  if (colours == 0 && bitCount <= 8) colours = 1u << bitCount;
  const size_t offset = 14 + size_t(headerSize) + 4 * size_t(colours);
  if (headerSize < 40 || offset - 14 > packed.size()) return false;
  QByteArray file(14, '\0');
  const size_t total = 14 + packed.size();
  file[0] = 'B';
  file[1] = 'M';
  for (int i = 0; i < 4; i++) {
    file[2 + i] = char((total >> (8 * i)) & 0xff);
    file[10 + i] = char((offset >> (8 * i)) & 0xff);
  }
  file.append(reinterpret_cast<const char*>(packed.data()), int(packed.size()));
  QImage image;
  if (!image.loadFromData(file, "BMP")) return false;
  clipboard->setImage(image);
  return true;
}
}  // namespace

int KxQGetLibraryImageType(const KxString& format)
{
  const KxString f = format.ToUpper();
  if (f == u"PPM") return 1;
  if (f == u"RGB") return 2;
  if (f == u"TIF" || f == u"TIFF") return 3;
  if (f == u"BMP") return 4;
  if (f == u"GIF") return 5;
  if (f == u"EPS") return 6;
  return 0;
}

void KxQCompleteImagePath(KxString& path, KxString& format)
{
  KxString extension = KxFile::GetExtension(path).ToLower();
  if (extension.IsBlank()) {
    path += u".";
    path += format.ToLower();
  } else if (format.IsBlank()) {
    format = extension.StartsWith(KxString(u".")) ? extension.Mid(1) : extension;
  }
}

bool KxQSaveViewImage(const KxString& path, const KxString& format, KxView* view, const int* size,
                      KxString* error)
{
  KxString message = KxString::Formatted(u"Error saving image to file %s.", ~path);
  bool ok = false;
  if (view) {
    KxString file = path, fmt = format;
    KxQCompleteImagePath(file, fmt);
    const int type = KxQGetLibraryImageType(fmt);
    ViewRenderScope scope(view, false);
    if (scope.SetSize(size)) {
      if (type != 0) {
        ok = scope.Attach() && scope.Exporter().SaveImage(type, file, true, nullptr);
      } else {
        QImage image;
        ok = RenderForSave(scope, image, message) && WriteQtImageFile(image, file, fmt, &message);
      }
    }
  }
  if (!ok && error) *error = message;
  return ok;
}

bool KxQRenderViewImage(KxRGBImage* image, KxView* view, const int* size, KxString* error,
                        bool usePBuffer)
{
  return RenderViewWith(view, size, error, usePBuffer,
                        [image](KxImageExporter& exporter) { return exporter.Render(image); });
}

bool KxQRenderViewImage(QImage& image, KxView* view, const int* size, KxString* error)
{
  return RenderViewWith(view, size, error, false, [&image](KxImageExporter& exporter) {
    return RenderAttachedToQImage(exporter, image);
  });
}

bool KxQSaveImage(KxQRGBImage* image, const KxString& path, const KxString& format, KxString* error)
{
  if (!image) return false;
  KxString file = path, fmt = format;
  KxQCompleteImagePath(file, fmt);
  const int type = KxQGetLibraryImageType(fmt);
  QImage q;
  KxString message = KxString::Formatted(u"Error saving image to file %s.", ~file);
  const bool ok = type != 0 ? WriteLibraryImageFile(*image, type, file, &message)
                            : image->ToQImage(q) && WriteQtImageFile(q, file, fmt, &message);
  if (!ok && error) *error = message;
  return ok;
}

bool KxQSaveImage(const QImage& image, const KxString& path, const KxString& format,
                  KxString* error)
{
  KxString file = path, fmt = format;
  KxQCompleteImagePath(file, fmt);
  const int type = KxQGetLibraryImageType(fmt);
  bool ok;
  KxString message = KxString::Formatted(u"Error saving image to file %s.", ~file);
  if (type != 0) {
    KxQRGBImage pixels;
    ok = !image.isNull() && FromQImage(pixels, image) &&
         WriteLibraryImageFile(pixels, type, file, &message);
  } else {
    ok = WriteQtImageFile(image, file, fmt, &message);
  }
  if (!ok && error) *error = message;
  return ok;
}

bool KxQSaveImageByType(KxQRGBImage* image, const KxString& path, int type, KxString* error)
{
  static const char16_t* const kNames[] = {u"PPM", u"RGB", u"TIF", u"BMP", u"GIF", u"EPS"};
  if (type < 1 || type > 6) return false;
  return KxQSaveImage(image, path, KxString(kNames[type - 1]), error);
}

bool KxQLoadImageFromMemory(const void* data, unsigned size, KxRGBImage* image, KxString* error)
{
  if (!image || size == 0 || !data) {
    if (error) *error = KxString(u"Destination image data pointer is NULL.");
    return false;
  }
  QImage q;
  bool read = false;
  if (size <= unsigned(INT_MAX)) {
    QByteArray bytes = QByteArray::fromRawData(static_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    read = KxQReadImage(reader, q);
  }
  if (!read) {
    if (error) *error = KxString(u"Could not create QImage from memory buffer.");
    return false;
  }
  return FromQImage(*image, q);
}

unsigned char* KxQRenderViewToMemory(const KxString& format, KxView* view, int* byteCount,
                                     const int* size, KxString* error)
{
  if (!view || !byteCount) return nullptr;
  KxString message(u"Error saving image to memory.");
  unsigned char* bytes = nullptr;
  {
    ViewRenderScope scope(view, false);
    QImage q;
    if (!scope.SetSize(size)) {
      message = WithExporterError(u"Couldn't render the image.", scope.Exporter(), true);
    } else if (RenderForSave(scope, q, message) && !q.isNull()) {
      QByteArray encoded;
      QBuffer buffer(&encoded);
      buffer.open(QIODevice::WriteOnly);
      QImageWriter writer(&buffer, QtFormatName(format));
      if (WriteQtImage(writer, q) && !encoded.isEmpty()) {
        bytes = new (std::nothrow) unsigned char[size_t(encoded.size())];
        if (bytes) {
          std::memcpy(bytes, encoded.constData(), size_t(encoded.size()));
          *byteCount = encoded.size();
        }
      }
    }
  }
  if (!bytes && error) *error = message;
  return bytes;
}

bool KxQGetImageSaveFileName(KxString& fileName, KxString& format, const KxString& preferredFormat,
                             const KxString& startPath, QWidget* parent)
{
  QFileDialog dialog(parent, QStringLiteral("Select Filename"), KxQToQString(startPath));
  dialog.setObjectName(QStringLiteral("KxQGetImageSaveFileNameDlg"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The first entry, the preferred format, is the one selected at the start.
  dialog.setNameFilters(KxQToQString(KxQGetImageSaveFilter(preferredFormat))
                            .split(QStringLiteral(";;"), Qt::SkipEmptyParts));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  const QString chosen = dialog.selectedFiles().constFirst();
  if (chosen.isEmpty()) return false;
  KxString filter = KxQToKxString(dialog.selectedNameFilter());
  format = filter.GetFirstWord();
  fileName = KxQToKxString(chosen);
  return true;
}

void KxQInstallClipboardImageHandler()
{
  KxSetClipboardImageHandler(PutPackedDIBOnClipboard);
}

KxQViewRenderOptions::KxQViewRenderOptions(KxView* view) : m_view(view) {}

KxQViewRenderOptions::~KxQViewRenderOptions()
{
  if (!m_view) return;
  KxViewSettings& settings = m_view->GetViewSettings();
  if (m_overlaysSet) {
    if (KxNavigationCube* cube = m_view->GetNavigationCube()) cube->SetEnabled(m_navigationCube);
    settings.SetShowLegend(m_legend);
    settings.GetInfoBox().SetShow(m_infoBox);
  }
  if (m_textSet) settings.GetDrawSettings().SetTextColor(m_text);
  if (m_meshSet) settings.GetDrawSettings().SetMeshColor(m_mesh);
  if (m_backgroundSet) {
    KxBackground& back = settings.GetBackground();
    back.SetType(m_backgroundType, false);
    back.SetEmptyViewColor(m_background[KxBackground::kEmptyView]);
    back.SetCenterColor(m_background[KxBackground::kCenter]);
    back.SetTopLeftColor(m_background[KxBackground::kTopLeft]);
    back.SetTopRightColor(m_background[KxBackground::kTopRight]);
    back.SetBottomLeftColor(m_background[KxBackground::kBottomLeft]);
    back.SetBottomRightColor(m_background[KxBackground::kBottomRight]);
  }
}

void KxQViewRenderOptions::SetOverlays(bool navigationCube, bool legend, bool infoBox)
{
  if (!m_view) return;
  KxViewSettings& settings = m_view->GetViewSettings();
  KxNavigationCube* cube = m_view->GetNavigationCube();
  if (!m_overlaysSet) {
    m_navigationCube = cube && cube->GetEnabled();
    m_legend = settings.GetShowLegend();
    m_infoBox = settings.GetInfoBox().GetShow();
    m_overlaysSet = true;
  }
  if (cube) cube->SetEnabled(navigationCube);
  settings.SetShowLegend(legend);
  settings.GetInfoBox().SetShow(infoBox);
}

void KxQViewRenderOptions::SetColors(const unsigned char* background, const unsigned char* mesh,
                                     const unsigned char* text)
{
  if (!m_view) return;
  KxViewSettings& settings = m_view->GetViewSettings();
  KxDrawSettings& draw = settings.GetDrawSettings();
  if (text) {
    if (!m_textSet) std::memcpy(m_text, draw.GetTextColor(), 3);
    m_textSet = true;
    draw.SetTextColor(text);
  }
  if (mesh) {
    if (!m_meshSet) std::memcpy(m_mesh, draw.GetMeshColor(), 3);
    m_meshSet = true;
    draw.SetMeshColor(mesh);
  }
  if (background) {
    KxBackground& back = settings.GetBackground();
    if (!m_backgroundSet) {
      m_backgroundType = back.GetType();
      for (int slot = 0; slot < KxBackground::kNumSlots; slot++)
        std::memcpy(m_background[slot], back.GetColor(slot), 3);
    }
    m_backgroundSet = true;
    back.SetColor(background);
  }
}

bool KxRenderViewToImage(KxView* view, const int* size, KxRGBImage* image)
{
  return KxQRenderViewImage(image, view, size, nullptr, true);
}

bool KxRenderViewToImageWithOptions(KxView* view, const int* size, bool navigationCube, bool legend,
                                    bool infoBox, const unsigned char* background,
                                    const unsigned char* mesh, const unsigned char* text,
                                    KxRGBImage* image)
{
  KxQViewRenderOptions options(view);
  options.SetOverlays(navigationCube, legend, infoBox);
  options.SetColors(background, mesh, text);
  return KxRenderViewToImage(view, size, image);
}
