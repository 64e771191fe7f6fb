// Stereo settings of one view and the asymmetric projection of each eye. The view hands
// in what it knows about its camera (KxStereoCamera), so that this class needs nothing
// above the rendering layer.
#ifndef KXSTEREO_H
#define KXSTEREO_H

#include "KxObject.h"
#include "KxRect.h"
#include "KxVector.h"

class KxDrawContext;
class KxViewSettings;

typedef void (*KxStereoTouch)(KxViewSettings* owner);

// The camera of a view as the eye projection needs it.
struct KxStereoCamera {
  float nearDistance = 0.01f;
  float farDistance = 8.0f;
  KxRect frustum;          // at the near plane, before the zoom divides it
  float zoom = 1.0f;       // navigation zoom factor
  KxVector rotationPoint;  // navigation rotation point
  KxVector eye;            // look-at eye point
  KxVector viewReference;  // look-at view reference point
};

class KxStereo : public KxObject {
 public:
  KxStereo();
  // Copies every setting but the owner.
  KxStereo& operator=(const KxStereo& other);
  KxStereo(const KxStereo&) = delete;

  void SetOwner(KxViewSettings* owner, KxStereoTouch touch);
  KxViewSettings* GetOwner() const { return m_owner; }

  bool IsEnabled() const { return m_enabled; }
  void SetEnabled(bool enabled);
  // 0 fixed distance, 1 fixed focus point, 2 the navigation's rotation point.
  int GetFocusMode() const { return m_focusMode; }
  void SetFocusMode(int mode);
  float GetFocalDistance() const { return m_focalDistance; }
  void SetFocalDistance(float distance);  // negative stores 0
  const KxVector& GetFocusPoint() const { return m_focusPoint; }
  void SetFocusPoint(const KxVector& point);
  float GetSeparation() const { return m_separation; }
  void SetSeparation(float separation);  // negative stores 0
  float GetFrustumShift() const { return m_frustumShift; }
  void SetFrustumShift(float factor);  // negative stores 0

  // The near-plane rectangle of eye 0 (left) or 1 (right); near distance, eye offset
  // (negative for the left eye) and focal distance into the pointers that are given.
  KxRect ComputeEyeFrustum(int eye, const KxStereoCamera& camera, float* nearDistance,
                           double* eyeOffset, float* focalDistance) const;
  // Loads the eye's perspective projection and shifts the model-view matrix by the eye
  // offset; the camera transformation goes on top of it.
  void ApplyEyeProjection(int eye, const KxStereoCamera& camera, KxDrawContext* dc) const;
  // Selects the eye's buffer (quad-buffer output) and saves both matrices; EndEye undoes it.
  bool BeginEye(int eye, const KxStereoCamera& camera, KxDrawContext* dc, bool apply) const;
  void EndEye(KxDrawContext* dc) const;
  // Marks the buffer being drawn with "L", "R" or "?"; a diagnostic aid.
  static void DrawEyeLabel(KxDrawContext* dc);

 private:
  void Touch();

  bool m_enabled = false;
  int m_focusMode = 2;
  float m_focalDistance = 1.0f;
  KxVector m_focusPoint;
  float m_separation = 1.0f;
  float m_frustumShift = 1.0f;
  KxViewSettings* m_owner = nullptr;
  KxStereoTouch m_touch = nullptr;
};

#endif
