#pragma once
// The animation of one view: a list of animation frames, each naming one frame of one
// frame set shown in the view, which of them is current, whether the animation runs and
// in which direction, whether it bounces at the ends, how long each frame is shown, and
// whether particle traces are animated step by step inside each frame. It does not draw:
// it tells its view which frame to show. Time comes from the view manager's timer; the
// control reads the library's millisecond clock (platform::TimeMs).
#include <cstdint>

#include "KxAnimationFrame.h"
#include "KxError.h"
#include "KxObject.h"

class KxFloatRange;
class KxFrame;
class KxPropertyGroup;
class KxPropertyGroupAPI;
class KxView;

class KxAnimationControl : public KxObject, public KxErrorBase {
 public:
  KxAnimationControl();
  ~KxAnimationControl() override;
  KxAnimationControl(const KxAnimationControl&) = delete;
  KxAnimationControl& operator=(const KxAnimationControl&) = delete;

  // Called by the view's constructor; not owned.
  void SetView(KxView* view) { m_view = view; }
  KxView* GetView() const { return m_view; }

  // --- Running
  // False when unchanged; otherwise asks the view's manager to bring its timer in line
  // and restarts the loop count.
  bool SetRunning(bool running);
  bool IsRunning() const { return m_running; }
  // One timer event: one step along the current direction when running and the current
  // frame has been shown long enough. `current` (may be null) receives the current index.
  bool UpdateAnimation(int* current);

  // --- Direction and bounce
  // 0 forward, 1 backward; sets the current direction too.
  void SetAnimationDirection(int direction);
  int GetAnimationDirection() const { return m_direction; }
  // The direction in use: differs from the configured one while bouncing back.
  int GetCurrentDirection() const { return m_currentDirection; }
  // Bounce back and forth at the ends; off restores the configured direction.
  void SetCycle(bool cycle);
  bool GetCycle() const { return m_cycle; }

  // --- Frame list
  int GetNumAnimationFrames() const { return m_numFrames; }
  // Null for an index outside the list.
  KxAnimationFrame* GetAnimationFrame(int index) const;
  KxAnimationFrame* GetCurrentAnimationFrame() const { return GetAnimationFrame(m_current); }
  // Appends a copy; its index, or -1 when the list cannot grow.
  int AddAnimationFrame(const KxAnimationFrame& frame);
  // New frames take the defaults; then the flip-book is brought in line. False for a
  // negative or unreasonably large count (KX_ANIMATION_MAX_FRAMES) or when the list
  // cannot grow; the list is then unchanged.
  bool SetNumAnimationFrames(int count);
  void RemoveAllAnimationFrames();
  // One animation frame per frame of every frame set of the view, in order.
  bool CreateDefaultAnimationFrames();
  // Drops the animation frames whose frame no longer exists in the view; an animation
  // that lost frames and has at most one left stops.
  bool ValidateAnimationFrames();
  void RemoveFramesBeyondFrameSets();

  // --- Position
  // False (position unchanged) for an index outside a non-empty list.
  bool SetCurrentAnimationFrame(int index);
  int GetCurrentAnimationFrameIndex() const { return m_current; }
  // Frame numbers count animation frames, or with particle animation the particle
  // steps of every animation frame (at least one each).
  bool SetCurrentFrameNumber(int number);
  int GetCurrentFrameNumber() const;
  int GetTotalNumFrames() const;
  int GetCurrentParticleStep() const { return m_particleStep; }
  float GetCurrentParticleTime() const { return m_particleTime; }
  // The first or the last frame in the configured direction; true when the position
  // changed (only then is the view told).
  bool Rewind();
  bool GoToEnd();
  // The same positions without telling the view and without restarting the loop count.
  void ResetPosition(bool toStart);
  // How often the animation arrived at its last frame since it was started or placed.
  int GetLoopCount() const { return m_loopCount; }
  // The index is the last one in the direction (0 forward, 1 backward).
  bool IsLastAnimationFrame(int index, int direction) const;
  // The index a frame step would go to, and whether that wraps around an end.
  int GetNextAnimationFrameIndex(bool backward, bool bounce, bool* wrapped) const;

  // --- Stepping; true when the position changed.
  bool Step(bool backward, bool particleSteps, bool wrap, bool bounce);
  // Along or against the current direction, with particle steps when particle
  // animation is on, wrapping and bouncing.
  bool StepNext();
  bool StepPrevious();
  // Fixed direction, with particle steps when on, wrapping, no bounce.
  bool StepForward();
  bool StepBackward();
  // The same four without particle steps.
  bool StepNextFrame();
  bool StepPreviousFrame();
  bool StepForwardFrame();
  bool StepBackwardFrame();

  // --- Particle animation
  void SetParticleAnimation(bool on) { m_particleAnimation = on; }
  bool GetParticleAnimation() const { return m_particleAnimation; }

  // --- Timing (delays in milliseconds, total time in seconds)
  void SetFrameChangeDelay(int ms, bool firstAndLastToo);
  void SetFirstFrameDelay(int ms);
  void SetLastFrameDelay(int ms);
  int GetFrameChangeDelay() const { return m_frameChangeDelay; }
  int GetFirstFrameDelay() const { return m_firstFrameDelay; }
  int GetLastFrameDelay() const { return m_lastFrameDelay; }
  // 0 frames per second means one frame in 1000 s.
  void SetFramesPerSecond(float fps, bool firstAndLastToo);
  // 0 for a frame-change delay of 0.
  float GetFramesPerSecond() const;
  // Scales the frame times when every frame has one, else spreads the time over the
  // three delays.
  void SetTotalTime(float seconds);
  float GetTotalTime() const { return m_totalTime; }
  void ClearFrameTimes();
  // Frame times from the differences of the data states' times (25 each when the
  // states do not give increasing times), scaled to the total when it is positive.
  void SetFrameTimesFromStateTimes(float totalSeconds, float timeScale);
  void UpdateTotalTime();

  // --- Values of cut-plane animations, stored for the application.
  void SetCutPlaneIndex(int index) { m_cutPlaneIndex = index; }
  int GetCutPlaneIndex() const { return m_cutPlaneIndex; }
  void SetCutPlaneDistance(float distance) { m_cutPlaneDistance = distance; }
  float GetCutPlaneDistance() const { return m_cutPlaneDistance; }
  void SetCutPlaneNumFrames(int frames) { m_cutPlaneNumFrames = frames; }
  int GetCutPlaneNumFrames() const { return m_cutPlaneNumFrames; }

  // --- Flip-book: keeps the frame count and size of the view's active flip-book in
  // line with the animation; true while there is none. `reset` marks every stored
  // frame stale, `refresh` those older than their frame set or the view.
  bool UpdateFlipbookAnimation(bool reset, bool refresh);
  bool RefreshFlipbookAnimation() { return UpdateFlipbookAnimation(true, true); }

  // --- Properties: class 103 for the control, 104 per animation frame.
  bool GetPropertyGroup(KxPropertyGroupAPI* group) const;
  // The control's group, then one group per animation frame, added to the container.
  bool GetAllPropertyGroups(KxPropertyGroupAPI* container) const;
  bool ApplyPropertyGroup(const KxPropertyGroup& group);
  // The control's groups first, so that the number of frames is in place before the
  // frames' groups arrive.
  bool ApplyAllPropertyGroups(const KxPropertyGroupAPI& container);

  // Copies the frames and every other setting but the view.
  bool CopyFrom(const KxAnimationControl& other);

 private:
  bool Reserve(int count);
  void ShowCurrentAnimationFrame();
  int CurrentDelay() const;
  KxFrame* FrameOf(const KxAnimationFrame& frame) const;
  bool ParticleTiming(const KxAnimationFrame& frame, KxFloatRange* range, float* dt) const;
  float CompleteTracesTime(const KxAnimationFrame& frame) const;
  bool ParticleStepInFrame(const KxAnimationFrame& frame, bool backward, bool boundary, int* step,
                           float* time) const;
  void BoundaryPosition(bool last, int* index, int* step, float* time) const;
  bool MoveTo(int index, int step, float time);
  bool AllFramesTimed() const;
  void InvalidateFlipbookTexture();

  KxView* m_view = nullptr;
  bool m_running = false;
  int m_direction = 0;
  int m_currentDirection = 0;
  bool m_cycle = false;
  KxAnimationFrame* m_frames = nullptr;
  int m_numFrames = 0;
  int m_capacity = 0;
  int m_current = 0;
  bool m_particleAnimation = false;
  int m_particleStep = 0;
  float m_particleTime = 0.0f;
  int m_cutPlaneIndex = -1;
  float m_cutPlaneDistance = 2.0f;
  int m_cutPlaneNumFrames = 0;
  int m_firstFrameDelay = 40;
  int m_lastFrameDelay = 40;
  int m_frameChangeDelay = 40;
  uint32_t m_lastChangeTime = 0;
  float m_totalTime = 0.0f;
  int m_loopCount = 0;
};

// The most animation frames a list takes: the count comes from saved settings, and a
// damaged one must not ask for gigabytes.
constexpr int KX_ANIMATION_MAX_FRAMES = 1000000;
