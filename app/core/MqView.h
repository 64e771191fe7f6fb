#pragma once
// The application's view: a library view that shows one view case (and plots), knows the
// widget it sits in, and whether it is shown there.
#include <QObject>
#include <QPointer>  // the widget may go before the view

#include "KxArray.h"                   // the seed points are held by value
#include "KxMatrix4.h"                 // the framed camera is held by value
#include "KxView.h"                    // base class
#include "MqParticleTraceBoxParams.h"  // the seed box is held by value

class KxBoxLocator;
class QObject;
class KxBoxLocator;
class KxPlaneLocator;
class KxPropertyGroupAPI;
class MqCopyViewItems;
class MqPOCutplane;
class KxReporterMacroTable;
class MqViewCase;

class MqView : public KxView {
 public:
  // The view manager gives the view its real ID when it takes it (-1 until then). The
  // constructor applies the program's defaults and the user's preferences.
  explicit MqView(int id = -1);
  // Deletes the locators and lets go of the widget that shows the view.
  ~MqView() override;

  // ---- the overrides of the library view
  KxString GetName() const override;
  // A text that is not blank also switches the custom description on.
  void SetDescription(const KxString& text) override;
  // Empty while descriptions are off; else the custom description when in use, else the
  // case's name with the superimposed cases, "Empty" without a case.
  KxString GetDescription() const override;
  // A change of the view moves its camera cut plane and hands the camera to the command
  // log as a pending "view lookat".
  void Touch() override;
  // Looks at the model from the preferred direction ("Preferences/ViewDirection"; 0, a
  // missing key or a value outside 0..6 takes the thinnest axis), from 2 diagonals away.
  void FitToView(bool redraw) override;
  // Marks the current camera as one that fits the model ("view frame", the reset camera)
  // for pictures as narrow as `narrowestAspect` (width over height). A picture keeps the
  // view's height and takes its width from its own shape: one narrower than that, taken
  // while the camera is still the marked one, is fitted for its own shape.
  void MarkFramedCamera(float narrowestAspect);
  // The marked camera's narrowest shape while the view's camera is still that one; 0 when
  // the camera moved since (or none was marked).
  float GetFramedAspect() const;
  // In zoom navigation the navigation group says walking is not allowed.
  bool GetAllPropertyGroups(KxPropertyGroupAPI* groups) override;

  // Replaces the shown cases by this one (null shows none); false when it cannot be added.
  bool SetViewCase(MqViewCase* viewCase);
  bool ShowsViewCase(const MqViewCase* viewCase) const;
  // The first case the view shows, or null.
  MqViewCase* GetViewCase() const;
  // Its ID, -1 without a case.
  int GetViewCaseID() const;
  // A case is shown and it has frames.
  bool HasFrames() const;
  // The widget showing the view (not owned), null while it is in no viewport. The view
  // holds it as an object: the window layer draws it.
  void SetWidget(QObject* widget);
  // Null once the widget is gone.
  QObject* GetWidget() const;
  // Its widget exists and is visible.
  bool IsWidgetVisible() const;
  // At least one plot, or a main case with frames.
  bool HasContent() const;
  // "<view>  [<case>]", the case extended by " <database>" (or " <none>") when asked.
  KxString GetDisplayName(bool withDatabase) const;
  // 1 (x), 3 (y) or 5 (z): the axis along which the model's box is thinnest, x only when
  // strictly thinnest and y only when strictly thinner than z; the fallback without a box.
  int GetThinnestAxis(int fallback) const;
  // Re-reads the user's logo from the preferences. False (and no logo) when the named
  // file cannot be loaded.
  bool ApplyLogoPreferences();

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
  // Whether the view draws with fragment shaders: the renderer's capability as the view
  // manager hands it on, unless `own` marks the value as chosen for this view.
  void SetShaderSupport(bool own, bool value)
  {
    m_bShaderSupportOwn = own;
    m_bShaderSupport = value;
  }
  bool GetShaderSupport() const { return m_bShaderSupport; }
  bool IsShaderSupportOwn() const { return m_bShaderSupportOwn; }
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
  // The database state of the frame of the frame set the animation shows now; -1 when the
  // current animation frame shows another frame set or none.
  int GetShownStateID(const KxFrameSet* frameSet) const;
  // Each frame shown for a time in proportion to the step to the next state's time, the
  // smallest step getting the control's frame time; false without a current frame set.
  bool ApplyScaledRealTime();
  // The cut plane of the shown case that follows this view's camera (its value 236 is
  // the view's ID), or null.
  MqPOCutplane* FindCameraCutPlane() const;
  bool HasCameraCutPlane() const { return FindCameraCutPlane() != nullptr; }
  // The camera cut plane faces along the view direction at its distance (value 237) in
  // front of the eye; false without one or without a camera direction.
  bool UpdateCameraCutPlane();

  // The frames of the view's case sweep a cut plane or an iso-surface (made by the
  // animation commands rather than by the frame generator).
  void SetFrameSetAnimation(bool on) { m_bFrameSetAnimation = on; }
  bool IsFrameSetAnimation() const { return m_bFrameSetAnimation; }

  // ---- copying settings from another view
  // Takes the source's view and case settings as the switches allow (names never) and
  // makes the case's model again; false when either view shows no case.
  bool CopySettingsFrom(MqView* source, const MqCopyViewItems& items);
  // Removes from a container of view and case groups what the switches exclude.
  static void FilterCopyGroups(KxPropertyGroupAPI* groups, const MqCopyViewItems& items);

  // ---- locators
  // Either may be null when it could not be made.
  KxPlaneLocator* GetPlaneLocator() const { return m_pPlaneLocator; }
  KxBoxLocator* GetBoxLocator() const { return m_pBoxLocator; }
  void SetShowPlaneLocator(bool show);
  bool GetShowPlaneLocator() const { return m_bShowPlaneLocator; }
  // Switching it on first gives the locator the seed box.
  void SetShowBoxLocator(bool show);
  bool GetShowBoxLocator() const { return m_bShowBoxLocator; }
  // The box can be dragged by its corners and moved as a whole.
  void SetBoxLocatorActive(bool active);
  // The box locator was moved away from the seed box it was last given.
  bool IsBoxLocatorModified() const;
  // Unless keep is set: blue see-through faces, blue edges, grey handles, yellow
  // highlight, and both interaction switches on.
  void ResetBoxLocatorStyle(bool keep);
  // Gives the box locator the seed box (centre, axes, edge lengths) and redraws.
  void SyncBoxLocator();
  // Draws the shown locators, the box locator with the seed points as small red spheres;
  // the view case calls it after each frame.
  void DrawLocators(KxDrawContext* drawContext);

  // ---- the seed box of box particle traces
  // Takes the record unless it equals the current one (tolerant sizes) and force is off;
  // a taken record makes the seed points be computed again. True when it was taken.
  bool SetSeedBoxParams(const MqParticleTraceBoxParams& params, bool force);
  const MqParticleTraceBoxParams& GetSeedBoxParams() const { return m_seedBox; }
  // Field setters: every one marks the seed points for computing again; sizes, axes and
  // the centre also move a shown box locator. The getters with three outputs refuse null.
  void SetParticleTraceBoxSize(float x, float y, float z);
  void SetParticleTraceBoxSizeX(float size);
  void SetParticleTraceBoxSizeY(float size);
  void SetParticleTraceBoxSizeZ(float size);
  bool GetParticleTraceBoxSize(float* x, float* y, float* z) const;
  void SetParticleTraceBoxNumParticles(int x, int y, int z);
  void SetParticleTraceBoxNumParticlesX(int count);
  void SetParticleTraceBoxNumParticlesY(int count);
  void SetParticleTraceBoxNumParticlesZ(int count);
  bool GetParticleTraceBoxNumParticles(int* x, int* y, int* z) const;
  void SetParticleTraceBoxAxes(const KxVector& x, const KxVector& y, const KxVector& z);
  void SetParticleTraceBoxAxisX(const KxVector& axis);
  void SetParticleTraceBoxAxisY(const KxVector& axis);
  void SetParticleTraceBoxAxisZ(const KxVector& axis);
  bool GetParticleTraceBoxAxes(KxVector* x, KxVector* y, KxVector* z) const;
  void SetParticleTraceBoxCenter(const KxVector& center);
  KxVector GetParticleTraceBoxCenter() const { return m_seedBox.m_vCenter; }
  // "Real time update" changes no seed.
  void SetParticleTraceBoxRealTime(bool on) { m_seedBox.m_bRealTime = on; }
  bool GetParticleTraceBoxRealTime() const { return m_seedBox.m_bRealTime; }
  void SetParticleTraceBoxOnEdge(bool on);
  bool GetParticleTraceBoxOnEdge() const { return m_seedBox.m_bParticlesOnEdge; }
  bool IsSeedPointsDirty() const { return m_bSeedPointsDirty; }
  // One seed per grid point of the box, point (i * ny + j) * nz + k for the grid indices
  // along the box's X, Y and Z axes; computed again first when the box changed. Empty when
  // a count is below 1.
  const KxVectorArray& GetSeedPoints();
  // False, with no seed points, without a box locator, when a count is below 1, when the
  // box asks for more seeds than a particle trace takes (1005 recorded) or when the
  // points cannot be stored (1002).
  bool ComputeSeedPoints();

  // ---- overlay items under the mouse
  enum OverlayHit : int {
    kHitNone = 0,
    kHitInfoBox = 1,
    kHitAxisCross = 2,
    kHitTitle = 3,
    kHitStateInfo = 4,
    kHitFrameNumber = 5,
    kHitLegend = 6
  };
  // The first overlay item under the point (Qt window coordinates, y down): info box,
  // axis cross, title, state info, frame number, legend. `item` (may be null) receives
  // the info box, the axis-cross settings or the legend; 0 without a current frame.
  int HitTestOverlay(int x, int y, void** item);

  // The report-builder macros of the active view and case (whatever view is asked):
  // database, case, frame and info-box keys. False without an active view, case or
  // database.
  bool AddReportData(KxReporterMacroTable& table);
  // The table emptied, then AddReportData.
  void FillReporterMacros(KxReporterMacroTable& macros);
  // The fixed axis cross's rectangle, in GL window coordinates (y up).
  bool HitTestInfoBox(int x, int y);
  // The legend drawn at the point, or null.
  class KxColorLegend* HitTestLegend(int x, int y);
  bool HitTestAxisCross(int x, int y) const;
  bool HitTestTitle(int x, int y) const;
  bool HitTestStateInfo(int x, int y);
  bool HitTestFrameNumber(int x, int y);

 private:
  // Marks the seed points stale; with `moveBox` a shown box locator follows the box.
  void SeedBoxChanged(bool moveBox);
  template <class T, class V>
  void SetSeedField(T MqParticleTraceBoxParams::*field, const V& value, bool moveBox)
  {
    m_seedBox.*field = value;
    SeedBoxChanged(moveBox);
  }
  // The steps of the constructor that read "Preferences/...".
  void ApplyPreferences();
  void SetupNavigationCube();
  // Text width and height in a draw-context font; false without one.
  bool MeasureText(int font, const KxString& text, int* width, int* height) const;

  QPointer<QObject> m_pWidget;
  KxMatrix4 m_framedViewMatrix;
  float m_fFramedZoom = 0.0f;
  float m_fFramedAspect = 0.0f;
  bool m_bZoomNavigation = true;
  bool m_bAutoRotationPoint = true;
  bool m_bContinuousPicking = false;
  bool m_bSpin = false;
  bool m_bFrameSetAnimation = false;
  bool m_bUpdatingCameraCutPlane = false;
  bool m_bShowDimensions = false;
  bool m_bFastSingleFrameOwn = false;
  bool m_bShaderSupport = false;
  bool m_bShaderSupportOwn = false;
  bool m_bScaledRealTime = false;
  KxString m_sCustomDescription = u"";
  bool m_bUseCustomDescription = false;
  MqParticleTraceBoxParams m_seedBox;
  KxVectorArray m_aSeedPoints;
  bool m_bSeedPointsDirty = true;
  KxPlaneLocator* m_pPlaneLocator = nullptr;
  KxBoxLocator* m_pBoxLocator = nullptr;
  bool m_bShowPlaneLocator = false;
  bool m_bShowBoxLocator = false;
};

// For the time of one picture of `width` x `height`: a view whose camera is still the one
// that framed the model, in a picture narrower than the camera was framed for, has the
// model fitted to the picture's shape; the camera is given back whole afterwards.
class MqPictureFraming {
 public:
  MqPictureFraming(MqView* view, int width, int height);
  ~MqPictureFraming();
  MqPictureFraming(const MqPictureFraming&) = delete;
  MqPictureFraming& operator=(const MqPictureFraming&) = delete;

 private:
  MqView* m_pView = nullptr;
  KxMatrix4 m_viewMatrix;
  float m_fZoom = 1.0f;
  float m_fNear = 0.0f;
  float m_fFar = 0.0f;
  KxRect m_frustum;
  bool m_bCameraDefault = false;
};
