#pragma once
// One step of a view's animation: which frame of which of the view's frame sets it shows.
// Declared here because a frame set draws the frame an animation frame names; the
// animation control of the view holds the list.
#include "KxError.h"
#include "KxObject.h"

class KxPropertyGroup;
class KxPropertyGroupAPI;
class KxView;

// One step of an animation, held by value in the control's list.
class KxAnimationFrame : public KxObject, public KxErrorBase {
 public:
  // No frame, time -1, 100 particle steps.
  KxAnimationFrame();
  KxAnimationFrame(int frameSetIndex, int frameIndex);
  KxAnimationFrame(const KxAnimationFrame& other);
  KxAnimationFrame& operator=(const KxAnimationFrame& other);

  void SetFrame(int frameSetIndex, int frameIndex)
  {
    m_frameSetIndex = frameSetIndex;
    m_frameIndex = frameIndex;
  }
  int GetFrameSetIndex() const { return m_frameSetIndex; }
  int GetFrameIndex() const { return m_frameIndex; }
  // Milliseconds the frame is shown; negative: the control's delays apply. Not saved.
  float GetTime() const { return m_time; }
  void SetTime(float ms) { m_time = ms; }
  // Particle-trace steps shown inside the frame when particle animation is on; 0 counts
  // as 1.
  void SetNumParticleSteps(int steps) { m_particleSteps = steps; }
  int GetNumParticleSteps() const { return m_particleSteps; }

  // Class 104 with the path (view ID, index of the animation frame). The frame set's ID
  // is written too, so that a saved animation finds its frame set again when the view
  // lists its frame sets in another order.
  bool GetPropertyGroup(const KxView* view, KxPropertyGroupAPI* group, int index) const;
  bool ApplyPropertyGroup(const KxView* view, const KxPropertyGroup& group);

 private:
  int m_frameSetIndex = -1;
  int m_frameIndex = -1;
  float m_time = -1.0f;
  int m_particleSteps = 100;
};
