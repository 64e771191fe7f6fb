#pragma once
// The application's view manager: the library's, with lookups of the application's views.
#include "KxViewManager.h"  // base class

class KxIntArray;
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

 private:
  bool m_bSyncNavigation = false;
  bool m_bObjectSelection = false;
  unsigned char m_ucFastSingleFrame = 255;
};
