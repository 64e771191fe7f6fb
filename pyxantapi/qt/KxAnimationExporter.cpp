/*
 * Turns a view's animation into a sequence of RGB pictures and feeds them to a movie writer.
 * ExportFrames is the shared engine: it steps the animation control, draws each frame and passes
 * it to a sink, while the GIF and AVI functions open a writer, supply the sink and close or
 * discard the file. Settings are checked before a file is created. Errors end up on the exporter,
 * where a writer's own message replaces the general one from the engine.
 */
#include "KxAnimationExporter.h"

#include <cmath>

#include "KxAVIWriter.h"
#include "KxAnimationControl.h"
#include "KxErrorCodes.h"
#include "KxImageGIF.h"
#include "KxProgress.h"
#include "KxQViewImage.h"
#include "KxRGBImage.h"
#include "KxView.h"

KxAnimationExporter::KxAnimationExporter()
{
  SetClassName("KxAnimationExporter");
}

KxAnimationExporter::~KxAnimationExporter() = default;

void KxAnimationExporter::SetSize(int width, int height)
{
  m_width = width;
  m_height = height;
}

// A view without animation counts as one frame, so its still picture can be exported. Code that
// must tell the two cases apart has to ask the animation control itself.
int KxAnimationExporter::GetNumAnimationFrames() const
{
  if (!m_view) return 0;
  const int n = m_view->GetAnimationControl()->GetNumAnimationFrames();
  return n > 0 ? n : 1;
}

long long KxAnimationExporter::GetNumOutputFrames() const
{
  if (m_repetition < 1 || m_repetition > kMaxRepetition) return 0;
  // Widened before multiplying: 1000000 frames times 10000 repetitions is 10000000000, too large
  // for a 32-bit int.
  return static_cast<long long>(GetNumAnimationFrames()) * m_repetition;
}

bool KxAnimationExporter::CheckSettings()
{
  const KxString where = KX_LOC("KxAnimationExporter::CheckSettings()");
  // This test comes first because the frame count further down is taken from the view.
  if (!m_view) return SetError(where, KX_ERR_ILLEGAL_PARAMS, u"No animation view");
  if (m_width < 1 || m_height < 1 || m_width > kMaxSide || m_height > kMaxSide)
    return SetError(where, KX_ERR_ILLEGAL_PARAMS, u"Invalid frame size (%d x %d)", m_width,
                    m_height);
  if (m_repetition < 1 || m_repetition > kMaxRepetition)
    return SetError(where, KX_ERR_ILLEGAL_PARAMS, u"Invalid frame repetition (%d)", m_repetition);
  if (GetNumOutputFrames() > kMaxOutputFrames)
    return SetError(where, KX_ERR_ILLEGAL_PARAMS, u"Too many frames (%lld)", GetNumOutputFrames());
  return true;
}

// Virtual, so a subclass can supply the picture in another way; ExportFrames checks whatever comes
// back.
bool KxAnimationExporter::RenderFrame(KxRGBImage* image, KxString* error)
{
  const int size[2] = {m_width, m_height};
  return KxQRenderViewImage(image, m_view, size, error, false);
}

bool KxAnimationExporter::ExportFrames(const std::function<bool(const KxRGBImage&)>& sink,
                                       KxProgress* progress)
{
  if (!CheckSettings()) return false;
  const KxString where = KX_LOC("KxAnimationExporter::ExportFrames()");
  KxAnimationControl* control = m_view->GetAnimationControl();
  // Running state and frame index are saved before anything is changed. From here on failures
  // leave the loop by break, not by return, so that both are restored.
  const bool running = control->IsRunning();
  const int current = control->GetCurrentAnimationFrameIndex();
  // Needed because GetNumAnimationFrames gives 1 for a still view, where there is no frame index
  // to set.
  const bool animated = control->GetNumAnimationFrames() > 0;
  control->SetRunning(false);
  const int frames = GetNumAnimationFrames();
  bool ok = true;
  KxRGBImage image;
  for (int i = 0; ok && i < frames; i++) {
    // Progress counts finished frames: at index 3 of 8 it shows 37. 100 is reported only after
    // success.
    if (KxProgressSetPercentAndCheckAbort(progress, static_cast<int>(100LL * i / frames))) {
      ok = SetError(where, KX_ERR_ABORTED, u"Export aborted by the user");
      break;
    }
    if (animated) control->SetCurrentAnimationFrame(i);
    KxString error;
    if (!RenderFrame(&image, &error)) {
      ok =
          SetError(where, KX_ERR_GENERAL, u"Error rendering animation frame %d: %s", i + 1, ~error);
      break;
    }
    // Sinks read the raw bytes as width times height times 3, so a picture of another size or
    // depth must not reach them.
    if (image.GetBytesPerPixel() != 3 || image.GetSize().first != m_width ||
        image.GetSize().second != m_height) {
      ok = SetError(where, KX_ERR_INCONSISTENT_DATA, u"Animation frame %d has the wrong size",
                    i + 1);
      break;
    }
    // The frame is drawn once and handed over repeatedly; the first refusal stops both loops.
    for (int r = 0; ok && r < m_repetition; r++) ok = sink(image);
    // A sink that recorded its own error on the exporter keeps it.
    if (!ok && !HasError()) SetError(where, KX_ERR_FILE_WRITE, u"Error writing animation frame");
  }
  if (animated) control->SetCurrentAnimationFrame(current);
  control->SetRunning(running);
  if (ok) KxProgressSetPercent(progress, 100);
  return ok;
}

bool KxAnimationExporter::SaveAnimGIF(const KxString& fileName, KxProgress* progress)
{
  if (!CheckSettings()) return false;
  const KxString where = KX_LOC("KxAnimationExporter::SaveAnimGIF()");
  // GIF keeps sizes and loop count in 16-bit fields, hence 65535. The negated comparison also
  // rejects a NaN frame rate.
  if (m_width > 65535 || m_height > 65535 || m_gif.loops < 0 || m_gif.loops > 65535 ||
      !(m_gif.framesPerSecond > 0.0f))
    return SetError(where, KX_ERR_ILLEGAL_PARAMS, u"Invalid animated GIF settings");
  KxAnimGIFWriter writer;
  if (!writer.Open(fileName, m_width, m_height, m_gif.loopForever ? 0 : m_gif.loops))
    return SetError(where, KX_ERR_FILE_CREATE, u"Cannot create file: %s%s%s", ~fileName,
                    writer.GetFailure().IsBlank() ? u"" : u"\n", ~writer.GetFailure());
  // GIF delays are whole hundredths of a second, rounded here: 25 frames per second gives 4, while
  // 30 gives 3. The cap is applied before the cast, as an out-of-range conversion to int is
  // undefined.
  const double delay = std::floor(100.0 / m_gif.framesPerSecond + 0.5);
  const int centiseconds = delay > 65535.0 ? 65535 : static_cast<int>(delay);
  // Stays -1 when transparency is off. Otherwise the index is chosen on the first frame and reused
  // for all later ones.
  int transparent = -1;
  bool first = true;
  const int mode = m_gif.transparency;
  auto sink = [&](const KxRGBImage& image) {
    if (first) {
      first = false;
      if (mode == 2) transparent = KxGIFDitherIndex(255, 255, 255, 0, 0);
      if (mode == 3) transparent = KxGIFDitherIndex(0, 0, 0, 0, 0);
      if (mode == 1) {
        // The picture's top left pixel: the last row of the bottom-up image.
        const unsigned char* p =
            image.GetData() + static_cast<size_t>(m_height - 1) * static_cast<size_t>(m_width) * 3;
        transparent = KxGIFDitherIndex(p[0], p[1], p[2], 0, 0);
      }
    }
    return writer.AddFrame(image.GetData(), centiseconds, transparent);
  };
  const bool ok = ExportFrames(sink, progress);
  // Copied before Discard, so the message does not depend on what discarding does to the writer.
  const KxString failure = writer.GetFailure();
  if (!ok) writer.Discard();
  // A writer failure replaces the general error. After an abort or a drawing error the text is
  // blank, and the error from ExportFrames stands.
  if (!ok && !failure.IsBlank()) {
    ClearError();
    return SetError(where, KX_ERR_FILE_WRITE, u"Cannot write file: %s\n%s", ~fileName, ~failure);
  }
  if (ok && !writer.Close())
    return SetError(where, KX_ERR_FILE_WRITE, u"Cannot write file: %s\n%s", ~fileName,
                    ~writer.GetFailure());
  return ok;
}

bool KxSaveAnimAVI(QWidget* /*parent*/, const KxString& fileName, KxAnimationExporter* exporter,
                   int framesPerSecond, int bitsPerPixel, KxProgress* progress, int /*flags*/,
                   const KxString& compressor)
{
  // Without an exporter there is nowhere to record an error, so only false is returned.
  if (!exporter) return false;
  const KxString where = KX_LOC("KxSaveAnimAVI()");
  if (!exporter->CheckSettings()) return false;
  // Trimming lets the four-character code with its trailing blank match the three letters compared
  // below. Another code only leaves a warning and the export goes on.
  const KxString code = compressor.Trimmed();
  if (!code.IsEmpty() && code != KxString(u"DIB"))
    exporter->SetWarning(KxString::Formatted(
        u"Compressor \"%s\" is not available: frames written uncompressed", ~compressor));
  KxAVIWriter writer;
  if (!writer.Open(fileName, exporter->GetWidth(), exporter->GetHeight(), framesPerSecond,
                   bitsPerPixel)) {
    KxError error;
    writer.GetError(error);
    return exporter->SetError(where, error);
  }
  auto sink = [&](const KxRGBImage& image) { return writer.AddFrame(image.GetData()); };
  if (!exporter->ExportFrames(sink, progress)) {
    writer.Discard();
    // The writer's error is more exact than the general one, so it takes over. An abort leaves the
    // writer without an error and is reported as it is.
    if (writer.HasError()) {
      KxError error;
      writer.GetError(error);
      exporter->ClearError();
      return exporter->SetError(where, error);
    }
    return false;
  }
  // Closing can still fail after all frames were accepted, so success is reported only after it.
  if (!writer.Close()) {
    KxError error;
    writer.GetError(error);
    return exporter->SetError(where, error);
  }
  return true;
}
