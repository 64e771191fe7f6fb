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
  // IDs of the views showing the case; with `shownOnly` only views in a viewport.
  void FindViewsShowingCase(int caseID, bool shownOnly, KxIntArray& ids) const;
  // The current view shows the case as its main case.
  bool IsCaseInCurrentView(int caseID) const;
  // Redraws the views whose main case it is.
  void RedrawCaseViews(int caseID, bool now);
  // The views whose main case it is show nothing afterwards; `indices` receives their
  // positions.
  void DetachCase(int caseID, KxIntArray* indices);
  // The views draw through the off-screen path, which sets up its shaders per picture:
  // there is no on-screen renderer capability to hand to them.
  void ApplyShaderSupport();
};
