/*
 * Renders the active view, or all views into one picture, and writes the result to an image file.
 * Both commands follow the same path: settle the pixel size, complete the file name and refuse
 * special targets, render, save, then log the command and report it. Size and colors are optional
 * and arrive as pointers, where null means "not given". A failed save returns before the logging
 * step, so it leaves no log entry.
 */
#include "MqCMExport.h"

#include <QImage>

#include "platform/FileSystem.h"

#include "KxCommandHandlerBase.h"
#include "KxQBusyGuard.h"
#include "KxQRGBImage.h"
#include "KxQString.h"
#include "KxQViewImage.h"
#include "MqImageExporter.h"
#include "MqView.h"

namespace {
// Whether the file goes to one of Qt's writers rather than the library's own.
bool IsQtImageFormat(const KxString& fileName, const KxString& format)
{
  // Works on copies because completing the path changes both of its arguments, and callers still
  // need theirs as given.
  KxString file = fileName, fmt = format;
  KxQCompleteImagePath(file, fmt);
  return KxQGetLibraryImageType(fmt) == 0;
}

// The name an image export writes (the format's extension added to a name without one)
// and the format it writes; the text of the refusal when that name, or the name as given,
// is a device, a pipe or a link to one, which an image never replaces nor lands beside.
KxString ImageTarget(const KxString& fileName, KxString& file, KxString& format)
{
  // `format` is read and written: it enters as the caller's wish and leaves as the format that
  // belongs to the completed name.
  file = fileName;
  KxQCompleteImagePath(file, format);
  for (const KxString& name : {fileName, file})
    if (const char* kind = platform::SpecialFileKind(KxQToQString(name).toStdString()))
      return KxString::Formatted(u"Error saving image to file %s: it is %s, not a file", ~name,
                                 ~KxString(kind));
  // An empty text means the target is accepted; callers test for that.
  return KxString();
}
}  // namespace

MqCMExport::MqCMExport()
{
  SetClassName("MqCMExport");
}

MqCMExport::~MqCMExport() = default;

// Optional values follow the name and format in a fixed order and are left out when null. With a
// size and a background the text is "a.png", PNG, 800, 600, 255 255 255.
void MqCMExport::LogImage(const KxString& fileName, const KxString& format, const int* size,
                          const unsigned char* textColor, const unsigned char* background)
{
  KxString text = KxString::Formatted(u"\"%s\", %s", ~fileName, ~format);
  if (size) text += KxString::Formatted(u", %d, %d", size[0], size[1]);
  if (textColor)
    text += KxString::Formatted(u", %d %d %d", textColor[0], textColor[1], textColor[2]);
  if (background)
    text += KxString::Formatted(u", %d %d %d", background[0], background[1], background[2]);
  // The finished text goes through "%s" so that a percent sign in a file name is not read as a
  // format code.
  LogCommandFormat(u"%s", ~text);
}

// Builds the ending of the success message from the given options, such as " (800 x 600),
// background color(255 255 255)". With all three null it is empty.
KxString MqCMExport::ImageMessageTail(const int* size, const unsigned char* textColor,
                                      const unsigned char* background)
{
  KxString text;
  if (size) text += KxString::Formatted(u" (%d x %d)", size[0], size[1]);
  if (textColor)
    text += KxString::Formatted(u", annotation color(%d %d %d)", textColor[0], textColor[1],
                                textColor[2]);
  if (background)
    text += KxString::Formatted(u", background color(%d %d %d)", background[0], background[1],
                                background[2]);
  return text;
}

int MqCMExport::SaveImage(const KxString& fileName, const KxString& format, const int* size,
                          const unsigned char* textColor, const unsigned char* background)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100176);
  if (!IsProjectLoaded()) return 17;
  int wh[2];
  if (size) {
    wh[0] = size[0];
    wh[1] = size[1];
  } else if (!MqImageExporter::GetExportSize(false, wh)) {
    return ReportError(u"Unable to calculate size of image");
  }
  // Tested after both branches, so it covers a size from the caller as well as a calculated one.
  if (wh[0] <= 0 || wh[1] <= 0) return ReportError(u"Invalid size: (%d x %d)", wh[0], wh[1]);
  MqView* view = GetActiveView(true);
  if (!view) return 17;
  // The completed name and format serve the check and the message. The save calls and the log get
  // the caller's own values.
  KxString written, writtenFormat = format;
  if (const KxString refused = ImageTarget(fileName, written, writtenFormat); !refused.IsEmpty())
    return ReportError(u"%s", ~refused);
  KxQWaitCursor wait;
  KxString error;
  // A hidden or empty view is not an error: it yields a plain gray picture of the requested size,
  // which is saved, logged and reported like a rendered one.
  if (!view->IsWidgetVisible() || !view->HasContent()) {
    KxQRGBImage image;
    if (!image.Alloc(wh[0], wh[1], false))
      return ReportError(u"Error saving image to file %s.", ~fileName);
    image.Fill(128, 128, 128);
    if (!KxQSaveImage(&image, fileName, format, &error)) return ReportError(u"%s", ~error);
  } else if (IsQtImageFormat(fileName, format)) {
    // Qt's writers take the picture as the renderer read it back, converted once.
    QImage image;
    if (!MqImageExporter::RenderView(image, view, wh, textColor, background, &error))
      ReportError(u"%s", ~error);
    if (!KxQSaveImage(image, fileName, format, &error)) return ReportError(u"%s", ~error);
  } else {
    KxQRGBImage image;
    if (!MqImageExporter::RenderView(&image, view, wh, textColor, background, &error))
      ReportError(u"%s", ~error);
    if (!KxQSaveImage(&image, fileName, format, &error)) return ReportError(u"%s", ~error);
  }
  // Logs the size only if the caller gave one; a calculated size does not appear.
  LogImage(fileName, format, size, textColor, background);
  const KxString message = KxString::Formatted(u"Active view rendered to a %s file: \"%s\"",
                                               ~writtenFormat, ~WrittenPath(written)) +
                           ImageMessageTail(size, textColor, background);
  return ReportInfo(u"%s", ~message);
}

int MqCMExport::SaveAllImages(const KxString& fileName, const KxString& format, const int* size,
                              const unsigned char* textColor, const unsigned char* background)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100177);
  if (!IsProjectLoaded()) return 17;
  int wh[2];
  if (size) {
    wh[0] = size[0];
    wh[1] = size[1];
  } else if (!MqImageExporter::GetExportSize(true, wh)) {
    return ReportError(u"Unable to calculate size of image");
  }
  if (wh[0] <= 0 || wh[1] <= 0) return ReportError(u"Invalid size: (%d x %d)", wh[0], wh[1]);
  KxString written, writtenFormat = format;
  if (const KxString refused = ImageTarget(fileName, written, writtenFormat); !refused.IsEmpty())
    return ReportError(u"%s", ~refused);
  KxQWaitCursor wait;
  KxQRGBImage image;
  KxString error;
  // The result is the number of views rendered. A negative value is a failure, and with 0 no file
  // is saved.
  const int n = MqImageExporter::RenderAllViews(&image, wh, textColor, background, &error);
  if (n < 0) return ReportError(u"%s", ~error);
  if (n > 0 && !KxQSaveImage(&image, fileName, format, &error)) return ReportError(u"%s", ~error);
  // The combined picture may differ in size from the request, so its real dimensions are read back
  // from the image.
  const int produced[2] = {n > 0 ? image.GetSize().first : wh[0],
                           n > 0 ? image.GetSize().second : wh[1]};
  // Unlike SaveImage, this logs and reports the size of the picture produced, even when the caller
  // gave none. If nothing was rendered, the caller's size is used, which may be null.
  const int* logged = n > 0 ? produced : size;
  LogImage(fileName, format, logged, textColor, background);
  const KxString message =
      KxString::Formatted(u"%d view%s rendered to a %s file: \"%s\"", n, n >= 2 ? u"s" : u"",
                          ~writtenFormat, ~WrittenPath(written)) +
      ImageMessageTail(logged, textColor, background);
  return ReportInfo(u"%s", ~message);
}
