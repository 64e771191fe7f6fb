#include "KxQViewImage.h"

#include <QImage>
#include <QImageWriter>

#include "KxFile.h"
#include "KxImageExporter.h"
#include "KxQRGBImage.h"
#include "KxQString.h"
#include "KxView.h"

namespace {
// The exporter's error under a first line, as the command window shows it.
KxString WithExporterError(const char16_t* text, KxImageExporter& exporter)
{
  KxString message(text);
  KxError error;
  if (exporter.GetError(error, false) && error.GetCode() != 0) {
    message += u"\n";
    message += error.GetText(false, 0);
  }
  return message;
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

bool KxQRenderViewImage(KxRGBImage* image, KxView* view, const int* size, KxString* error,
                        bool usePBuffer)
{
  if (!view) {
    if (error) *error = KxString(u"Error creating off-screen render context.");
    return false;
  }
  int width = 0, height = 0;
  view->GetWindowSize(&width, &height);
  KxImageExporter exporter;
  exporter.SetUsePBuffer(usePBuffer);
  // The size is set before the view is attached: a new size re-attaches an attached view,
  // and the view would then take the picture's size as its own window size for good.
  if (size && !exporter.SetImageSize(size[0], size[1])) {
    if (error) *error = WithExporterError(u"Couldn't render the image.", exporter);
    return false;
  }
  if (!exporter.AttachView(view)) {
    if (error) *error = WithExporterError(u"Error creating off-screen render context.", exporter);
    return false;
  }
  bool ok = exporter.Render(image);
  if (!ok && error) *error = WithExporterError(u"Couldn't render the image.", exporter);
  exporter.DetachView();
  // A view without a render context of its own (its widget draws no GL) does not get its
  // window size back from the exporter: it keeps the size of its widget.
  int nowWidth = 0, nowHeight = 0;
  view->GetWindowSize(&nowWidth, &nowHeight);
  if (nowWidth != width || nowHeight != height) view->SetViewport(0, 0, width, height);
  return ok;
}

bool KxQSaveImage(KxQRGBImage* image, const KxString& path, const KxString& format, KxString* error)
{
  if (!image) return false;
  KxString file = path, fmt = format;
  KxQCompleteImagePath(file, fmt);
  const int type = KxQGetLibraryImageType(fmt);
  bool ok;
  if (type != 0) {
    ok = image->Save(type, file);
  } else {
    QImage q;
    const QByteArray name = KxQToQString(fmt.ToUpper()).toLatin1();
    QImageWriter writer(KxQToQString(file), name);
    writer.setQuality(name == "PNG" ? -1 : 100);
    ok = image->ToQImage(q) && writer.write(q);
  }
  if (!ok && error) *error = KxString::Formatted(u"Error saving image to file %s.", ~file);
  return ok;
}

bool KxQSaveImageByType(KxQRGBImage* image, const KxString& path, int type, KxString* error)
{
  static const char16_t* const kNames[] = {u"PPM", u"RGB", u"TIF", u"BMP", u"GIF", u"EPS"};
  if (type < 1 || type > 6) return false;
  return KxQSaveImage(image, path, KxString(kNames[type - 1]), error);
}
