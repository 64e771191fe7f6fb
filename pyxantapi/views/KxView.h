#pragma once
// One 3D window of the library: the frame sets it shows and which frame of which frame
// set is current, the frame sets superimposed on the current one, the embedded 2D plots,
// the camera, the view settings, the draw context with its render context, the lights,
// the animation and the view texts. The application derives its own view class.
#include <cfloat>

#include "KxAnimationControl.h"
#include "KxError.h"
#include "KxFrameSet.h"
#include "KxObject.h"
#include "KxPlot.h"
#include "KxRect.h"
#include "KxString.h"
#include "KxVector.h"
#include "KxViewSettings.h"

class KxBoundingBox;
class KxDrawContext;
class KxFrame;
class KxLightConfigBase;
class KxMatrix4;
class KxNavigationCube;
class KxNavigationHandler;
class KxOpenGLLighting;
class KxPropertyGroup;
class KxPropertyGroupAPI;
class KxRenderContext;
class KxRenderContextWin;
class KxView;
class KxViewManager;
class KxViewTextManager;
class KxDataSet;
class KxPartitioner;
class KxPartitionerPlanes;
class KxPickResult;
class KxRaySpecification;

// The current frame of a view. -1 in an index means none; a time above 2.99e38 means
// undefined (particle traces drawn complete).
struct KxFrameRef {
  int frameSetIndex = -1;
  int frameIndex = -1;
  float particleTraceTime = FLT_MAX;
};

// Receives a view's redraw requests in place of the window, for a toolkit that paints
// its own widget: immediate asks for a repaint now, otherwise one later.
class KxViewRedrawCallback {
 public:
  virtual ~KxViewRedrawCallback() = default;
  virtual void Redraw(bool immediate) = 0;
};

// The one object showing the view with a render context it owns (a toolkit's view
// widget). The view's destructor tells it first, so that it lets go of the view; the
// holder clears itself when it lets go on its own.
class KxViewHolder {
 public:
  virtual ~KxViewHolder() = default;
  virtual void ViewDestroyed(KxView* view) = 0;
};

class KxView : public KxObject, public KxErrorBase {
 public:
  explicit KxView(int id);
  ~KxView() override;
  KxView(const KxView&) = delete;
  KxView& operator=(const KxView&) = delete;

  // The virtual operations, in the order derived views rely on.
  virtual KxString GetName() const;
  virtual void SetDescription(const KxString& description);
  virtual KxString GetDescription() const;
  // A fresh change stamp: everything cached for the view's drawing is out of date.
  virtual void Touch();
  virtual void FitToView(bool redraw);
  virtual bool ComputeBoundingBox(KxBoundingBox* box, bool useStoredPartBoxes, bool applyModelScale,
                                  bool includeMirrorCopies);
  // Clamps the current indices into the frame-set list and the current frame set's
  // frames, then lets the animation drop frames that no longer exist.
  virtual bool ValidateCurrentFrame();
  virtual bool Draw(bool noSwap, bool interruptible);
  virtual bool ApplyViewSettingsPropertyGroup(KxPropertyGroupAPI* group);
  virtual bool GetViewSettingsPropertyGroup(KxPropertyGroupAPI* group);
  virtual bool ApplyAllPropertyGroups(KxPropertyGroup* groups);
  virtual bool GetAllPropertyGroups(KxPropertyGroupAPI* groups);
  virtual bool DrawScene(KxDrawContext* drawContext, bool interruptible, int* frameDrawTime);
  virtual void SetupProjection(KxDrawContext* drawContext, bool force);
  virtual void SetupModelView(KxDrawContext* drawContext);
  virtual bool UpdateAutoClipPlanes(KxFrameSet* frameSet);
  // Widens or moves the clipping planes to hold the whole scene seen from the camera where
  // they no longer do (after the camera moved); false when nothing lies ahead of the eye.
  bool KeepSceneInClippingRange();
  virtual bool SyncSuperimposedFrameSets(KxFrameRef& current);
  virtual bool DrawSuperimposedFrameSets(KxDrawContext* drawContext, KxFrameRef* current,
                                         bool interruptible);

  // The view's own overlays, in window pixels over the scene. DrawLegends stacks the
  // legends of the current and the superimposed frame sets in one column; false when its
  // working list cannot be allocated (no legend drawn then).
  bool DrawLegends(KxDrawContext* drawContext);
  void DrawViewInfo(KxDrawContext* drawContext);
  void DrawBorder(KxDrawContext* drawContext);
  // startTime: the millisecond clock at the start of Draw.
  void DrawDebugInfo(KxDrawContext* drawContext, int startTime);

  // Identity and owned objects.
  int GetID() const { return m_id; }
  void SetName(const KxString& name) { m_name = name; }
  // The manager whose list holds the view; set by that list.
  KxViewManager* GetViewManager() const { return m_viewManager; }
  void SetViewManager(KxViewManager* manager) { m_viewManager = manager; }
  KxViewSettings& GetViewSettings() { return m_settings; }
  const KxViewSettings& GetViewSettings() const { return m_settings; }
  KxDrawContext* GetDrawContext() const { return m_drawContext; }
  KxAnimationControl* GetAnimationControl() { return &m_animationControl; }
  KxNavigationHandler* GetNavigationHandler() const { return m_navigationHandler; }
  KxNavigationCube* GetNavigationCube() const { return m_navigationCube; }
  KxViewTextManager* GetViewTextManager() const { return m_textManager; }
  KxOpenGLLighting* GetLighting() const { return m_lighting; }
  KxLightConfigBase* GetLightConfig() const { return m_lightConfig; }
  // Releases the old configuration, holds a reference to the new one and lets it
  // program the view's lights.
  void SetLightConfig(KxLightConfigBase* config);
  bool IsTwoSidedLighting() const;

  // Switches.
  bool IsDrawingDisabled() const { return m_drawingDisabled; }
  void SetDrawingDisabled(bool disabled) { m_drawingDisabled = disabled; }
  bool IsRedrawEnabled() const { return m_redrawEnabled; }
  void SetRedrawEnabled(bool enabled) { m_redrawEnabled = enabled; }
  bool GetSyncFrameSets() const { return m_syncFrameSets; }
  void SetSyncFrameSets(bool sync) { m_syncFrameSets = sync; }
  bool GetShowDebugInfo() const { return m_showDebugInfo; }
  void SetShowDebugInfo(bool show) { m_showDebugInfo = show; }
  bool GetDrawWithoutFrames() const { return m_drawWithoutFrames; }
  void SetDrawWithoutFrames(bool draw) { m_drawWithoutFrames = draw; }
  bool GetAutoClip() const { return m_autoClip; }
  void SetAutoClip(bool autoClip) { m_autoClip = autoClip; }
  bool GetUseFlipbook() const { return m_useFlipbook; }
  void SetUseFlipbook(bool use) { m_useFlipbook = use; }
  bool IsCurrentView() const { return m_isCurrentView; }
  void SetIsCurrentView(bool current) { m_isCurrentView = current; }
  bool GetShowBorder() const { return m_showBorder; }
  void SetShowBorder(bool show) { m_showBorder = show; }
  const unsigned char* GetBorderColor() const { return m_borderColor; }
  void SetBorderColor(const unsigned char* rgb);
  int GetBorderWidth() const { return m_borderWidth; }
  void SetBorderWidth(int width) { m_borderWidth = width; }
  // Not owned; null sends redraw requests to the window.
  void SetRedrawCallback(KxViewRedrawCallback* callback) { m_redrawCallback = callback; }
  KxViewRedrawCallback* GetRedrawCallback() const { return m_redrawCallback; }
  // Not owned.
  void SetHolder(KxViewHolder* holder) { m_holder = holder; }
  KxViewHolder* GetHolder() const { return m_holder; }

  // Projection, clipping planes and camera. Angles are in degrees. Every change of the
  // near or far distance or of the frustum marks the draw context's projection invalid.
  bool IsPerspective() const { return m_perspective; }
  // A change refits the view (FitToView).
  void SetPerspective(bool perspective, bool redraw);
  void GetClippingPlanes(float* nearDistance, float* farDistance) const;
  // A value above 2.99e38 keeps the current one. Refused (false, nothing changed) unless
  // 0 < near < far, both finite. In perspective the frustum scales with the near
  // distance, which keeps the field of view.
  bool SetClippingPlanes(float nearDistance, float farDistance);
  // Still 0.01 and 8 (tolerantly).
  bool HasDefaultClippingPlanes() const;
  // Left, bottom, right, top at the near plane, before the zoom factor divides it.
  const KxRect& GetFrustum() const { return m_frustum; }
  // Refused (false) unless 0 < near < far, left < right, bottom < top, all finite.
  bool SetFrustum(float nearDistance, float farDistance, const KxRect& frustum);
  // A symmetric frustum of the vertical field of view, widened by the viewport's aspect
  // ratio. Refused (false) unless 0 < near < far and 0 < fov < 180, all finite.
  bool SetFieldOfView(float nearDistance, float farDistance, float fovDegrees);
  bool SetFieldOfView(float fovDegrees);
  // The vertical field of view; the horizontal one into the pointer when given.
  float GetFieldOfView(float* horizontalDegrees) const;
  float GetMaxFarNearRatio() const { return m_maxFarNearRatio; }
  // Visual scaling of the model about the centre of the frame sets' box: it changes what
  // is drawn and picked, never the node coordinates.
  void SetModelScaleFactors(const KxVector& factors);
  void SetModelScaleFactors(float sx, float sy, float sz);
  const KxVector& GetModelScaleFactors() const { return m_modelScale; }
  bool IsModelScaled() const;
  void GetModelScaleMatrix(KxMatrix4* matrix);
  // The point in scaled model space handed to the navigation handler, which keeps the
  // picture when zooming is allowed.
  void SetRotationPoint(const KxVector& point);
  // Sets the camera and the projection from the model's size and the clipping planes
  // when asked; nothing but the redraw without frame sets.
  void ResetProjectionToModel(bool redraw, bool resetClipPlanes);
  // Turns and zooms the camera so that a window rectangle (two corners, y from the top,
  // in any order) fills the view; false for a rectangle or viewport without width.
  bool ZoomToRectangle(const int rect[4]);

  // Picking and screen-area selection. Pixels count y from the top of the window; rays
  // and planes are in model coordinates. ownMatrices builds the ray from the camera and
  // projection as they are now instead of those captured at the last drawing.
  bool GetPickRay(const int pixel[2], KxRaySpecification* ray, bool ownMatrices);
  // Picks the current frame of the current frame set; with notify the frame-set
  // manager's pick callback hears of every attempt, hit or not.
  bool PickRay(KxRaySpecification* ray, KxPickResult* result, bool addToSelection, bool notify,
               int pickScope);
  bool PickPixel(const int pixel[2], KxPickResult* result, bool addToSelection, bool notify,
                 int pickScope);
  bool PickPointDirection(const KxVector& point, const KxVector& direction, KxPickResult* result,
                          bool addToSelection, bool notify, int pickScope);
  // Planes of a screen area: type 4 a rectangle, 5 a strip along the segment, others the
  // half-space beside the line (types 0 to 3 keep their side whichever way it is drawn).
  // The points are turned into bottom-up pixels in place.
  bool BuildAreaPlanes(int p0[2], int p1[2], int areaType, KxPartitionerPlanes* planes,
                       bool includeCrossing);
  bool SelectInScreenArea(const int p0[2], const int p1[2], int areaType, KxDataSet* set,
                          KxPartitionerPlanes* planes, bool includeCrossing);
  bool SelectInScreenArea(const int p0[2], const int p1[2], int areaType, KxDataSet* set,
                          bool includeCrossing);
  bool SelectInPartitioner(KxPartitioner* partitioner, KxDataSet* set);

  // Render context. The view owns an attached context; SetRenderContext hands back the
  // one it replaces (null when none), which the caller then owns.
  KxRenderContext* SetRenderContext(KxRenderContextWin* context);
  bool HasRenderContext() const;
  KxRenderContext* ReleaseRenderContext();

  // Frame sets; the view holds one reference to each.
  int AddFrameSet(KxFrameSet* frameSet);
  void RemoveFrameSets(int from);
  bool SetFrameSet(int index, KxFrameSet* frameSet);
  bool RemoveFrameSet(KxFrameSet* frameSet);
  bool RemoveFrameSetAt(int index);
  bool RemoveFrameSetByID(int id);
  int GetNumFrameSets() const { return m_frameSets.GetSize(); }
  // The accessors below answer null or 0 for an index outside the lists: commands pass
  // user numbers to them.
  KxFrameSet* GetFrameSet(int index) const;
  int GetFrameSetIndex(int id) const { return m_frameSets.FindIndexByID(id); }
  KxFrameSet* GetFrameSetByID(int id) const { return m_frameSets.GetByID(id); }
  int GetNumFrames(int frameSetIndex) const;
  KxFrame* GetFrame(int frameSetIndex, int frameIndex) const;

  // Superimposed frame sets, drawn together with the current one.
  bool AddSuperimposedFrameSet(KxFrameSet* frameSet);
  bool RemoveSuperimposedFrameSetByID(int id);
  void RemoveAllSuperimposedFrameSets() { m_superimposedFrameSets.RemoveAll(); }
  int GetNumSuperimposedFrameSets() const { return m_superimposedFrameSets.GetSize(); }
  KxFrameSet* GetSuperimposedFrameSet(int index) const;
  int GetSuperimposedFrameSetIndex(int id) const
  {
    return m_superimposedFrameSets.FindIndexByID(id);
  }

  // Current frame. The setters do not validate; every reader checks the indices.
  const KxFrameRef& GetCurrentFrameIndex() const { return m_current; }
  // INT_MAX as the frame-set index keeps the current one.
  bool SetCurrentFrameIndex(int frameSetIndex, int frameIndex);
  bool SetCurrentFrame(const KxFrameRef& frame);
  KxFrameSet* GetCurrentFrameSet() const;
  KxFrame* GetCurrentFrame() const;
  bool IsValidFrameIndex(int frameSetIndex, int frameIndex) const;
  bool IsCurrentFrameSetBlocked() const;
  bool CreateDefaultAnimation();

  // Embedded plots; the view holds one reference to each.
  int AddPlot(KxPlot* plot);
  bool SetPlot(int index, KxPlot* plot);
  bool RemovePlot(KxPlot* plot);
  bool RemovePlotAt(int index);
  bool RemovePlotByID(int id);
  void RemovePlots(int from);
  int GetNumPlots() const { return m_plots.GetSize(); }
  KxPlot* GetPlot(int index) const;
  int GetPlotIndex(int id) const { return m_plots.FindIndexByID(id); }
  KxPlot* GetPlotByID(int id) const { return m_plots.GetByID(id); }

  // Viewport in window pixels, origin bottom left.
  void SetViewport(int x, int y, int width, int height);
  void GetViewport(int* viewport) const;
  void GetWindowSize(int* width, int* height) const;
  // Width / height; 1 for a height of 0.
  float GetAspectRatio() const;

  // Change stamp and redraw.
  void UpdateChangeStamp();
  unsigned int GetChangeStamp() const { return m_changeStamp; }
  // Nothing while redraws are disabled or without a render context; otherwise through
  // the redraw callback. There are no window calls without one.
  void Redraw(bool immediate);
  // Nothing while drawing is disabled; otherwise makes the render context current and
  // swaps its buffers.
  void SwapBuffers(bool finish);
  bool WasDrawn() const { return m_drawn; }
  int GetDrawCount() const { return m_drawCount; }
  int GetLastDrawTime(bool frameDrawingOnly) const
  {
    return frameDrawingOnly ? m_lastFrameDrawTime : m_lastDrawDuration;
  }

 protected:
  int m_id;
  KxString m_name;
  KxString m_description;
  KxViewManager* m_viewManager = nullptr;
  bool m_drawingDisabled = false;
  bool m_redrawEnabled = true;
  bool m_syncFrameSets = true;
  KxViewSettings m_settings;
  KxDrawContext* m_drawContext = nullptr;
  KxAnimationControl m_animationControl;
  KxOpenGLLighting* m_lighting = nullptr;
  KxLightConfigBase* m_lightConfig = nullptr;
  KxFrameRef m_current;
  int m_lastDrawStart = 0;
  int m_lastDrawDuration = 0;
  int m_lastFrameDrawTime = 0;
  bool m_drawn = true;
  int m_drawCount = 0;
  bool m_showDebugInfo = false;
  bool m_drawWithoutFrames = true;
  int m_drawNesting = 0;
  unsigned int m_changeStamp = 0;
  int m_viewport[4] = {0, 0, 0, 0};
  bool m_perspective = true;
  float m_near = 0.01f;
  float m_far = 8.0f;
  KxRect m_frustum;
  bool m_autoClip = false;
  float m_maxFarNearRatio = 10000.0f;
  KxNavigationHandler* m_navigationHandler = nullptr;
  KxNavigationCube* m_navigationCube = nullptr;
  KxVector m_modelScale = KxVector(1.0f, 1.0f, 1.0f);
  KxFrameSetIPNoParentArray m_frameSets;
  KxPlotIPArray m_plots;
  KxFrameSetIPNoParentArray m_superimposedFrameSets;
  bool m_isCurrentView = false;
  bool m_showBorder = false;
  unsigned char m_borderColor[3] = {0, 255, 0};
  int m_borderWidth = 2;
  KxViewTextManager* m_textManager = nullptr;
  bool m_useFlipbook = false;
  KxViewRedrawCallback* m_redrawCallback = nullptr;
  KxViewHolder* m_holder = nullptr;
};
