#pragma once
// The "animation" commands: state, mode-shape and particle-trace animations over views,
// cut-plane and iso-surface sweeps through new frames, start, stop and the flip-book.
#include "MqCommandModule.h"  // base class

class KxIntArray;

class MqCMAnimation : public MqCommandModule {
 public:
  MqCMAnimation();
  ~MqCMAnimation() override;

  // From and to are indices of the current load case's occurrences (a negative `to`:
  // the last one); the last index is always shown.
  int Setup(int from, int to, int step, bool scaledRealTime, const KxString& views);
  // The occurrences named in the blank-separated list.
  int SetupManual(const KxString& names, bool scaledRealTime, const KxString& views);
  int SetupModeShape(int steps, bool onlyPositive, bool bounce, bool interpolateScalars,
                     const KxString& views);
  int SetupParticleTrace(int steps, const KxString& views);
  // Frames 1 .. steps - 1 show only the named cut plane, moved by k times delta along
  // its unit normal; frame 0 stays as it was.
  int SetupCutplane(const KxString& name, int steps, float delta);
  // Frames 1 .. steps - 1 show only the named iso-surface, its value stepped from `from`
  // to `to`.
  int SetupIsosurface(const KxString& name, int steps, float from, float to);
  int Start(bool forward);
  // The second stop in a row also goes back to the first frame.
  int Stop();
  // 0 off, 1 on, anything else toggles.
  int Flipbook(unsigned char on);

  // The views taking part: the active view, then each view named in the list (blanks
  // separate names, double quotes group one) in the view manager's order. False, after
  // the error, without an active view.
  bool GetParticipatingViews(const KxString& list, KxIntArray* ids);

 private:
  int FinishStateSetup(const KxIntArray& states, bool scaledRealTime, const KxString& views);
};
