#pragma once
// Steps through the animation of a view and draws each animation frame off-screen at a
// fixed size, for movie files: an animated GIF here, AVI and MPEG through their writers.
// The view's animation (its current frame and whether it runs) is put back afterwards.
#include <functional>

#include "KxError.h"
#include "KxObject.h"
#include "KxString.h"

class KxProgress;
class KxRGBImage;
class KxView;
class QWidget;

// How an animated GIF is written.
struct KxAnimGIFSettings {
  int loops = 0;
  bool loopForever = true;
  // 0 off, 1 the colour of the first frame's top left pixel, 2 white, 3 black.
  int transparency = 0;
  float framesPerSecond = 25.0f;
};

class KxAnimationExporter : public KxObject, public KxErrorBase {
 public:
  KxAnimationExporter();
  ~KxAnimationExporter() override;
  KxAnimationExporter(const KxAnimationExporter&) = delete;
  KxAnimationExporter& operator=(const KxAnimationExporter&) = delete;

  // The animation view; not owned.
  void SetView(KxView* view) { m_view = view; }
  KxView* GetView() const { return m_view; }
  void SetAllViews(bool all) { m_allViews = all; }
  bool GetAllViews() const { return m_allViews; }
  void SetSize(int width, int height);
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  // How many times each drawn frame is written.
  void SetFrameRepetition(int count) { m_repetition = count; }
  int GetFrameRepetition() const { return m_repetition; }
  KxAnimGIFSettings& GetGIFSettings() { return m_gif; }
  // A text for the user that a writer left (a setting it could not honour).
  const KxString& GetWarning() const { return m_warning; }
  void SetWarning(const KxString& text) { m_warning = text; }

  // The view's animation frames, at least 1 (a view without animation gives its picture).
  int GetNumAnimationFrames() const;
  // The frames written: animation frames times repetition, 0 when the settings are bad.
  long long GetNumOutputFrames() const;
  // False (1004) without a view, for a side outside 1..kMaxSide, a repetition outside
  // 1..kMaxRepetition or more than kMaxOutputFrames frames. Checked before any drawing.
  bool CheckSettings();

  // Draws the view as it stands into `image` (allocated here, RGB) at the set size.
  virtual bool RenderFrame(KxRGBImage* image, KxString* error);

  // Shows each animation frame in turn, draws it and hands it to `sink` repetition
  // times, reporting progress. False with the recorded error: 2001 when aborted through
  // the progress receiver, 1001 when drawing failed, the sink's own when it refuses.
  bool ExportFrames(const std::function<bool(const KxRGBImage&)>& sink, KxProgress* progress);

  bool SaveAnimGIF(const KxString& fileName, KxProgress* progress);

  static const int kMaxSide = 16384;
  static const int kMaxRepetition = 10000;
  static const long long kMaxOutputFrames = 1000000;

 private:
  KxView* m_view = nullptr;
  bool m_allViews = false;
  int m_width = 0, m_height = 0;
  int m_repetition = 1;
  KxAnimGIFSettings m_gif;
  KxString m_warning;
};

// Writes the animation as an AVI movie of uncompressed frames. An empty or "DIB "
// compressor code asks for exactly that; any other code is not available here: the
// exporter gets a warning and the frames are written uncompressed. `parent` (may be null)
// is the window a dialog would belong to; none is shown. False with the exporter's error
// recorded (2001 when aborted); an unfinished file is removed.
bool KxSaveAnimAVI(QWidget* parent, const KxString& fileName, KxAnimationExporter* exporter,
                   int framesPerSecond, int bitsPerPixel, KxProgress* progress, int flags,
                   const KxString& compressor);
