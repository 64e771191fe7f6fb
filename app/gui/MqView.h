#pragma once
// The application's view: a library view that shows one view case (and plots), knows the
// widget it sits in, and whether it is shown there.
#include "KxArray.h"                   // the seed points are held by value
#include "KxView.h"                    // base class
#include "MqParticleTraceBoxParams.h"  // the seed box is held by value

class KxBoxLocator;
class QWidget;
class MqPOCutplane;
class MqViewCase;

class MqView : public KxView {
 public:
  explicit MqView(int id);
  ~MqView() override;

  // Replaces the shown cases by this one (null shows none).
  bool ShowViewCase(MqViewCase* viewCase);
  bool ShowsViewCase(const MqViewCase* viewCase) const;
  // The first case the view shows, or null.
  MqViewCase* GetMainViewCase() const;
  // The widget showing the view (not owned), null while it is in no viewport.
  void SetWidget(QWidget* widget) { m_pWidget = widget; }
  QWidget* GetWidget() const { return m_pWidget; }
  // Its widget exists and is visible.
  bool IsShown() const;
  // At least one plot, or a main case with frames.
  bool HasContent() const;

  // Zoom navigation (true) or walk navigation (false): the navigation handler allows
  // zooming in the first and walking in the second.
  void SetZoomNavigation(bool zoom);
  bool IsZoomNavigation() const { return m_bZoomNavigation; }
  // Each setter answers whether the flag changed.
  bool SetAutoRotationPoint(bool on);
  bool GetAutoRotationPoint() const { return m_bAutoRotationPoint; }
  bool SetContinuousPicking(bool on);
  bool GetContinuousPicking() const { return m_bContinuousPicking; }
  // On starts spinning with the navigation handler's last rotation; off stops it.
  bool SetSpin(bool on);
  bool GetSpin() const { return m_bSpin; }
  // Parallel views show their visible width and height and a scale bar.
  void SetShowDimensions(bool on) { m_bShowDimensions = on; }
  bool GetShowDimensions() const { return m_bShowDimensions; }

  // ---- settings of the view's property sheet
  // A custom description replaces the library's title line while it is in use; otherwise
  // the title follows the settings' show-description switch.
  void SetCustomDescription(const KxString& text) { m_sCustomDescription = text; }
  KxString GetCustomDescription() const { return m_sCustomDescription; }
  void SetUseCustomDescription(bool use);
  bool GetUseCustomDescription() const { return m_bUseCustomDescription; }
  // `own` marks the value as chosen for this view, which then no longer takes the view
  // manager's default.
  void SetFastSingleFrame(bool own, bool value);
  bool GetFastSingleFrame() const;
  bool IsFastSingleFrameOwn() const { return m_bFastSingleFrameOwn; }
  void SetTwoSidedLighting(bool on);
  bool GetTwoSidedLighting() const { return IsTwoSidedLighting(); }
  // Quad-buffer stereo: a stereo render context and the stereo settings switched on.
  bool IsHardwareStereo() const;
  // Side-by-side stereo drawn into a plain render context.
  bool IsSoftwareStereo() const;
  // Animation frame durations follow the time values of the states shown.
  void SetScaledRealTime(bool on) { m_bScaledRealTime = on; }
  bool GetScaledRealTime() const { return m_bScaledRealTime; }
  // Every animation frame shown for that many seconds; -1 gives them back the control's
  // own timing.
  void SetAnimationFrameDurations(float seconds);
  // The reference value (time) of the state the animation frame shows; false when the
  // frame, its frame set or its state is missing.
  bool GetFrameReferenceValue(int animationFrame, float* value) const;
  // Each frame shown for a time in proportion to the step to the next state's time, the
  // smallest step getting the control's frame time; false without a current frame set.
  bool ApplyScaledRealTime();
  // The frames of the view's case sweep a cut plane or an iso-surface (made by the
  // animation commands rather than by the frame generator).
  // A change of the view also moves its camera cut plane.
  void Touch() override;
  // The cut plane of the shown case that follows this view's camera (its value 236 is
  // the view's ID), or null.
  MqPOCutplane* FindCameraCutPlane() const;
  bool HasCameraCutPlane() const { return FindCameraCutPlane() != nullptr; }
  // The camera cut plane faces along the view direction at its distance (value 237) in
  // front of the eye; false without one or without a camera direction.
  bool UpdateCameraCutPlane();

  void SetFrameSetAnimation(bool on) { m_bFrameSetAnimation = on; }
  bool IsFrameSetAnimation() const { return m_bFrameSetAnimation; }

  // The box locator of the view's seed box, owned by the view (one reference).
  KxBoxLocator* GetBoxLocator() const { return m_pBoxLocator; }
  // Reads the user logo from the "Preferences/Logo..." settings (an absent key keeps the
  // logo's value). A blank file name removes the image and succeeds; otherwise the image
  // is taken from the data image manager by file name, or read from the file and added
  // there. False, with the image removed, when the file cannot be read.
  bool ApplyLogoPreferences();

  // ---- the seed box of box particle traces
  // Takes the record unless it equals the current one (tolerant sizes) and force is off;
  // a taken record makes the seed points be computed again. True when it was taken.
  bool SetSeedBoxParams(const MqParticleTraceBoxParams& params, bool force);
  const MqParticleTraceBoxParams& GetSeedBoxParams() const { return m_seedBox; }
  // One seed per grid point of the box, point (i * ny + j) * nz + k for the grid indices
  // along the box's X, Y and Z axes; computed again first when the box changed. Empty when
  // a count is below 1.
  const KxVectorArray& GetSeedPoints();
  // False, with no seed points, when a count is below 1 or the points cannot be stored.
  bool ComputeSeedPoints();

 private:
  QWidget* m_pWidget = nullptr;
  KxBoxLocator* m_pBoxLocator = nullptr;
  bool m_bZoomNavigation = true;
  bool m_bAutoRotationPoint = false;
  bool m_bContinuousPicking = false;
  bool m_bSpin = false;
  bool m_bFrameSetAnimation = false;
  bool m_bUpdatingCameraCutPlane = false;
  bool m_bShowDimensions = false;
  bool m_bFastSingleFrameOwn = false;
  bool m_bScaledRealTime = false;
  KxString m_sCustomDescription = u"";
  bool m_bUseCustomDescription = false;
  MqParticleTraceBoxParams m_seedBox;
  KxVectorArray m_aSeedPoints;
  bool m_bSeedPointsDirty = true;
};
