#pragma once
// The application's view manager: the library's, with lookups of the application's views.
#include "KxViewManager.h"  // base class

class KxDrawContext;
class KxFrameSet;
class KxIntArray;
class KxString;
class KxView;
class MqObjectClass;
class MqView;
class MqViewCase;

class MqViewManager : public KxViewManager {
 public:
  explicit MqViewManager(KxDisplayManager* displayManager);
  ~MqViewManager() override;

  MqView* GetActiveView() const;
  // The case the active view shows first, or null.
  MqViewCase* GetActiveCase() const;
  // The view at the index (null outside the list), the first view with the ID.
  MqView* GetView(int index) const;
  MqView* GetViewByID(int id) const;
  // The view IDs in view order (empty without views); false, with the allocation failure
  // reported, when the array cannot grow.
  bool GetIDArray(KxIntArray* ids) const;
  // Every view shows the frame set alone, or nothing for null; the number of views.
  int SetCaseInAllViews(KxFrameSet* frameSet);
  // IDs of the cases some view (with `visibleOnly` some view in a viewport) shows first,
  // in the order of the case manager; their number.
  int GetCaseIDsInViews(KxIntArray* ids, bool visibleOnly) const;
  // IDs of the views in a viewport, the most recently current first; returns `ids`.
  KxIntArray* GetVisibleViewIDs(KxIntArray* ids);
  // The index of the view a view that is to be shown replaces: among the views in a
  // viewport, least recently current first, the first without a case, else the first
  // whose case has no frames, else the first; -1 when no view is in a viewport.
  int FindViewToReplace();
  // The views whose main case has the ID; with `shownOnly` only views in a viewport.
  // Without `ids` true at the first such view; else `ids` (emptied) gets their IDs.
  bool GetViewsShowingCase(int caseID, bool shownOnly, KxIntArray* ids) const;
  // The current view shows the case as its main case.
  bool IsCaseInCurrentView(int caseID) const;
  // Redraws, not at once, the views showing each case.
  void RedrawViewsOfCases(const KxIntArray& caseIDs);
  // Every view whose main case has the ID shows the frame set alone (null: nothing);
  // `indices` (emptied) receives their positions. The number of such views.
  int ReplaceCaseInViews(int caseID, MqViewCase* viewCase, KxIntArray* indices);
  // The renderer's fragment-shader capability: undecided until a view's render context
  // tells it (DetectFastDrawingDefault), or set.
  bool IsShaderSupportKnown() const { return m_ucShaderSupport <= 1; }
  bool GetShaderSupport() const { return m_ucShaderSupport == 1; }
  void SetShaderSupport(bool on) { m_ucShaderSupport = on ? 1 : 0; }
  void ResetShaderSupport() { m_ucShaderSupport = 255; }
  // Once the capability is known, every view that has not chosen otherwise takes it.
  void ApplyShaderSupport();

  // Synchronous navigation: every other shown view with the same projection and
  // navigation mode takes the camera of the view that moved.
  void SetSyncNavigation(bool on) { m_bSyncNavigation = on; }
  bool GetSyncNavigation() const { return m_bSyncNavigation; }
  void SyncNavigation(MqView* source);
  // Picking selects objects instead of items.
  void SetObjectSelection(bool on) { m_bObjectSelection = on; }
  bool GetObjectSelection() const { return m_bObjectSelection; }
  // Fast drawing of single frames: 0 off, 1 on, 255 the program decides.
  void SetFastSingleFrameDrawing(unsigned char value) { m_ucFastSingleFrame = value; }
  unsigned char GetFastSingleFrameDrawing() const { return m_ucFastSingleFrame; }
  // The same default as on, off or undecided.
  bool IsFastDrawingDefaultKnown() const { return m_ucFastSingleFrame <= 1; }
  void ResetFastDrawingDefault() { m_ucFastSingleFrame = 255; }
  bool GetFastDrawingDefault() const { return m_ucFastSingleFrame == 1; }
  void SetFastDrawingDefault(bool on) { m_ucFastSingleFrame = on ? 1 : 0; }
  // From the render context the view draws with: on with vertex buffers and OpenGL 2.0 or
  // fragment shaders, else off; undecided without a draw or render context. The shader
  // capability is decided with it.
  void DetectFastDrawingDefault(KxDrawContext* drawContext);
  // Views without a value of their own take the decided default.
  void ApplyFastDrawingDefault();
  // Every view re-reads its logo preferences; false at the first view that fails.
  bool ApplyLogoPreferences();

  // ---- the pending interaction in the views
  // 1 rotation point, 2 rubber-band zoom, 3 and 4 rubber bands adding and removing set
  // elements, 5 part selection, 6 property pick, 7 and 8 distance points, 9-11 angle
  // points. Setting one cancels the pending one first and shows its status text.
  void SetInteractionMode(int mode);
  // Ends the pending interaction: a property pick releases the panel's pick button.
  void CancelInteraction();
  // Waits for a pick of the item type in the views, whose result goes to the target's
  // pick handler for the property; "Pick <item> to specify <label>" in the status line.
  void StartPropertyPick(int propertyID, const KxString& label, int itemType, int mode,
                         MqObjectClass* target);
  int GetInteractionMode() const { return m_iInteractionMode; }
  MqObjectClass* GetPickTarget() const { return m_pPickTarget; }
  int GetPickPropertyID() const { return m_iPickPropertyID; }
  int GetPickItemType() const { return m_iPickItemType; }
  // The status text of a mode, empty for modes without one.
  static KxString GetInteractionText(int mode);

  // Long drawing stops only for a mouse-button press since the last check, never for
  // keys or mouse moves; false without a window system.
  bool IsUserInputPending(void* context) override;

  // ---- animation over views (views by ID; IDs of no view are skipped)
  // Every listed view shows the states (at least two) of its case: the states as given
  // for the first view's case, the matching ones for other cases. Errors are reported
  // through the user-interface link; false leaves the failing view stopped.
  bool SetupStateAnimation(const KxIntArray& stateIDs, bool scaledRealTime,
                           const KxIntArray& viewIDs);
  // The listed views' cases make mode-shape frames; the other views lose their
  // animation. False when a view's animation frames cannot be made.
  bool SetupModeShapeAnimation(int steps, bool onlyPositive, bool bounce, bool interpolateScalars,
                               const KxIntArray& viewIDs);
  // The listed views step their particle traces, each frame in that many steps.
  bool SetupParticleTraceAnimation(int steps, const KxIntArray& viewIDs);
  // Shown views with more than one frame run, the others stop; true when any changed.
  bool StartAnimation();
  // Every view stops; with `rewind` views with more than one frame go back to the first.
  bool StopAnimation(bool rewind);
  // Every view stops; views with two or more frames move one frame on or back.
  bool StepAnimation(bool forward);
  // Every view shows that frame, frame 0 for an index outside its frames.
  bool GoToAnimationFrame(int index);
  bool SetAnimationBackward(bool backward);
  // Back and forth; off plays in the chosen direction again.
  bool SetCycleAnimation(bool cycle);
  // IDs of the other views a set-up dialog offers: with a current case, in a viewport and
  // with a database; with particle traces; with one frame and a displacement result.
  void GetAnimationViewCandidates(MqView* source, KxIntArray* ids) const;
  void GetParticleTraceViewCandidates(MqView* source, KxIntArray* ids) const;
  void GetModeShapeViewCandidates(MqView* source, KxIntArray* ids) const;
  // Some view's animation is running.
  bool IsAnimationRunning() const;
  // The states of the other case's database that match the states of the reference
  // case: by nearest time or frequency, or by position when a value is undefined.
  bool MatchStates(const MqViewCase* reference, const MqViewCase* other, const KxIntArray& stateIDs,
                   KxIntArray* matched) const;

 private:
  bool m_bObjectSelection = true;
  int m_iInteractionMode = 0;
  MqObjectClass* m_pPickTarget = nullptr;
  int m_iPickPropertyID = -1;
  int m_iPickItemType = 0;
  bool m_bSyncNavigation = false;
  unsigned char m_ucFastSingleFrame = 255;
  unsigned char m_ucShaderSupport = 255;
};
