// The movie commands: the animation written as an AVI, animated GIF or MPEG file.
#include "KxCommandHandlerBase.h"
#include "KxErrorCodes.h"
#include "KxProgress.h"
#include "KxQBusyGuard.h"
#include "MqAnimationExporter.h"
#include "MqCMExport.h"
#include "MqGlobals.h"
#include "MqRefusal.h"
#include "MqUILinkWindow.h"
#include "MqViewManager.h"

namespace {

const char16_t* const kTransparencyWords[4] = {u"off", u"auto", u"white", u"black"};

const char16_t* ViewsWord(bool allViews)
{
  return allViews ? u"all" : u"active";
}

}  // namespace

int MqCMExport::CheckMovieParameters(const KxString& fileName, int width, int height,
                                     int repetition, const int* framesPerSecond)
{
  if (!IsProjectLoaded()) return 17;
  if (fileName.IsEmpty()) return ReportError(u"No filename specified");
  // Taken as unsigned: only 0 is too small here; the exporter refuses what no movie holds.
  if (width == 0) return ReportError(u"Width (%d) to small", width);
  if (height == 0) return ReportError(u"Height (%d) to small", height);
  if (repetition == 0) return ReportError(u"Frame repetition (%d) to small", repetition);
  if (framesPerSecond && *framesPerSecond == 0)
    return ReportError(u"Frames per second (%d) to small", *framesPerSecond);
  // A movie is written frame by frame where it goes: why it cannot be made there is said
  // before the first frame is drawn, and a device or a pipe never takes one.
  if (const KxString why = MqWriteRefusal(fileName); !why.IsBlank())
    return ReportError(u"Error exporting animation to file\nCannot create file: %s: %s", ~fileName,
                       ~why);
  return 0;
}

bool MqCMExport::PrepareMovieExporter(MqAnimationExporter& exporter, bool allViews, int width,
                                      int height, int repetition)
{
  MqViewManager* views = GetViewManager();
  KxView* view = views ? views->GetAnimationView() : nullptr;
  if (!view) return false;
  exporter.SetView(view);
  exporter.SetAllViews(allViews);
  exporter.SetSize(width, height);
  exporter.SetFrameRepetition(repetition);
  return true;
}

int MqCMExport::ExportAVI(const KxString& fileName, int width, int height, int repetition,
                          int framesPerSecond, int bitsPerPixel, bool allViews,
                          const KxString& compressor)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100178);
  if (const int result =
          CheckMovieParameters(fileName, width, height, repetition, &framesPerSecond))
    return result;
  if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24)
    return ReportError(u"Invalid number of bits per pixel (%d)", bitsPerPixel);
  if ((width > 0 && width % 16) || (height > 0 && height % 16)) {
    const int newWidth = width > 0 && width % 16 ? width + 16 - width % 16 : width;
    const int newHeight = height > 0 && height % 16 ? height + 16 - height % 16 : height;
    ReportWarning(
        u"AVI resolution (%d, %d) not divide-able by 16.\nUpdating to (%d, %d) for "
        u"compressor compatibility.",
        width, height, newWidth, newHeight);
    width = newWidth;
    height = newHeight;
  }
  MqAnimationExporter exporter;
  if (!PrepareMovieExporter(exporter, allViews, width, height, repetition))
    return ReportError(u"No animation view");
  KxQWaitCursor wait;
  bool ok;
  {
    KxQBusyGuard busy;
    MqUILinkWindow* window = MqGetUILinkWindow();
    ok = KxSaveAnimAVI(window ? window->GetMainWidget() : nullptr, fileName, &exporter,
                       framesPerSecond, bitsPerPixel, busy.GetProgress(), 0, compressor);
  }
  if (!exporter.GetWarning().IsEmpty()) ReportWarning(u"%s", ~exporter.GetWarning());
  if (!ok) {
    if (exporter.GetErrorCode() == KX_ERR_ABORTED)
      return ReportWarning(u"Export to AVI file aborted");
    return ReportError(&exporter, u"Error exporting animation to file");
  }
  LogCommandFormat(u"\"%s\", %d, %d, %d, %d, %d, %s, %s", ~fileName, width, height, repetition,
                   framesPerSecond, bitsPerPixel, ViewsWord(allViews), ~compressor);
  return ReportInfo(u"Animation in active view exported to animated AVI file: %s",
                    ~WrittenPath(fileName));
}

int MqCMExport::ExportGIF(const KxString& fileName, int width, int height, int repetition,
                          int loops, int transparency, int framesPerSecond, bool allViews)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100179);
  if (const int result =
          CheckMovieParameters(fileName, width, height, repetition, &framesPerSecond))
    return result;
  if (transparency < 0 || transparency > 3)
    return ReportError(u"Invalid transparency mode (%d)", transparency);
  MqAnimationExporter exporter;
  if (!PrepareMovieExporter(exporter, allViews, width, height, repetition))
    return ReportError(u"No animation view");
  KxQWaitCursor wait;
  KxAnimGIFSettings& gif = exporter.GetGIFSettings();
  gif.loops = loops;
  gif.loopForever = loops == 0;
  gif.transparency = transparency;
  gif.framesPerSecond = static_cast<float>(framesPerSecond);
  KxProgress progress;
  if (!exporter.SaveAnimGIF(fileName, &progress)) {
    if (exporter.GetErrorCode() == KX_ERR_ABORTED)
      return ReportWarning(u"Export to animated GIF file aborted");
    return ReportError(&exporter, u"Error exporting animation to file");
  }
  LogCommandFormat(u"\"%s\", %d, %d, %d, %d, \"%s\", %d, %s", ~fileName, width, height, repetition,
                   loops, kTransparencyWords[transparency], framesPerSecond, ViewsWord(allViews));
  return ReportInfo(u"Animation in active view exported to animated GIF file: %s",
                    ~WrittenPath(fileName));
}

int MqCMExport::ExportMPEG(const KxString& fileName, int width, int height, int repetition,
                           int framesInGOP, int targetBitRate, int pFrameDistance, bool allViews)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100180);
  if (const int result = CheckMovieParameters(fileName, width, height, repetition, nullptr))
    return result;
  MqAnimationExporter exporter;
  if (!PrepareMovieExporter(exporter, allViews, width, height, repetition))
    return ReportError(u"No animation view");
  KxQWaitCursor wait;
  MqMpegSettings& mpeg = exporter.GetMpegSettings();
  mpeg.framesInGOP = framesInGOP;
  mpeg.targetBitRate = targetBitRate;
  mpeg.pFrameDistance = pFrameDistance;
  if (!mpeg.Check()) return ReportError(u"Mpeg export not supported: %s", ~mpeg.reason);
  KxProgress progress;
  KxString error;
  if (!exporter.ExportMPEG(fileName, &error, &progress)) {
    if (exporter.GetErrorCode() == KX_ERR_ABORTED)
      return ReportWarning(u"Export to animated MPEG file aborted");
    return ReportError(&exporter, u"Error exporting animation to file");
  }
  LogCommandFormat(u"\"%s\", %d, %d, %d, %d, %d, %d, %s", ~fileName, width, height, repetition,
                   framesInGOP, targetBitRate, pFrameDistance, ViewsWord(allViews));
  return ReportInfo(u"Animation in active view exported to animated MPEG file: %s",
                    ~WrittenPath(fileName));
}
