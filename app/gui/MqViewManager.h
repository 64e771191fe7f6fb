#pragma once
// The application's view manager: the library's, with lookups of the application's views.
#include "KxViewManager.h"  // base class

class KxIntArray;
class KxView;
class MqView;
class MqViewCase;

class MqViewManager : public KxViewManager {
 public:
  explicit MqViewManager(KxDisplayManager* displayManager);
  ~MqViewManager() override;

  MqView* GetActiveView() const;
  // The case the active view shows first, or null.
  MqViewCase* GetActiveViewCase() const;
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
  // The views draw through the off-screen path, which sets up its shaders per picture:
  // there is no on-screen renderer capability to hand to them.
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

  // Every view, in index order, reads the logo settings again; false at the first view
  // that fails (the later views keep their logo).
  bool ApplyLogoPreferences();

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
  bool SetAnimationBackward(bool backward);
  // Some view's animation is running.
  bool IsAnimationRunning() const;
  // The states of the other case's database that match the states of the reference
  // case: by nearest time or frequency, or by position when a value is undefined.
  bool MatchStates(const MqViewCase* reference, const MqViewCase* other, const KxIntArray& stateIDs,
                   KxIntArray* matched) const;

 private:
  bool m_bSyncNavigation = false;
  bool m_bObjectSelection = false;
  unsigned char m_ucFastSingleFrame = 255;
};
