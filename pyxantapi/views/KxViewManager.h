#pragma once
// Holds every view of the library instance, knows which view is current and the order in
// which views became current, decides which view an animation or a command acts on,
// redraws groups of views, owns the animation timer control and runs the animation step.
// The display manager owns one; the application replaces it with its own derived class.
#include "KxArray.h"
#include "KxOTemplateArray.h"
#include "KxObject.h"
#include "KxString.h"
#include "KxView.h"

class KxDisplayManager;
class KxTimerControl;

// Tells an added view the manager whose list holds it.
struct KxViewOwnerPolicy {
  static void SetParent(KxView* view, KxViewManager* manager) { view->SetViewManager(manager); }
};

// Owns its views (deleted on removal and with the array), holds no reference counts.
class KxViewIPArray : public KxAIP<KxView*, KxANRC<KxView*>, KxViewManager*, KxViewOwnerPolicy> {};

// Answers whether mouse or keyboard input waits, for drawing that can be interrupted.
typedef bool (*KxUserInputCallback)(void* context);

class KxViewManager : public KxObject {
 public:
  explicit KxViewManager(KxDisplayManager* displayManager);
  ~KxViewManager() override;
  KxViewManager(const KxViewManager&) = delete;
  KxViewManager& operator=(const KxViewManager&) = delete;

  // The virtual operations, in the order derived managers rely on.
  virtual bool SetCurrentView(int index, bool redraw);
  virtual void ValidateCurrentFrames(int reason);
  // The base has no window system to ask: no input is ever pending.
  virtual bool IsUserInputPending(void* context);

  KxDisplayManager* GetDisplayManager() const { return m_displayManager; }

  // Views. AddView refuses (-1) a view whose ID is held; the caller keeps it then.
  int AddView(KxView* view);
  // Takes the held view out of the list without destroying it; false when that view is
  // not held. The current index stays unless it is now past the end.
  bool RemoveView(KxView* view);
  bool DeleteView(KxView* view);
  // Replaces the view at an index (false outside the list), destroying the old one.
  bool SetView(int index, KxView* view);
  void RemoveAllViews();
  void RemoveViewsFrom(int first);
  int GetNumViews() const { return m_views.GetSize(); }
  // Null for an index outside the list.
  KxView* GetView(int index) const;
  int GetViewIndex(int id) const { return m_views.FindIndexByID(id); }
  KxView* GetViewByID(int id) const { return m_views.GetByID(id); }
  int GetFreeViewID() const { return m_views.GetFreeID(); }

  // Current view and target view.
  bool SetCurrentViewByID(int id, bool redraw);
  KxView* GetCurrentView() const { return GetView(m_currentIndex); }
  int GetCurrentViewIndex() const { return m_currentIndex; }
  int GetCurrentViewID() const;
  // Held view IDs, the most recently made current first, then the others in list order.
  const KxIntArray& GetViewIDsInOrder();
  KxView* GetTargetView() const;
  // The view the animation export acts on: the current view, else the first one; null
  // without views.
  KxView* GetAnimationView() const;
  void SetTargetViewIDs(const KxIntArray& ids, int fallbackID);
  void ClearTargetViewIDs();
  const KxIntArray& GetTargetViewIDs() const { return m_targetIDs; }
  int GetFallbackTargetID() const { return m_fallbackTargetID; }
  void SetPreferCurrentView(bool prefer) { m_preferCurrentView = prefer; }
  bool GetPreferCurrentView() const { return m_preferCurrentView; }

  // Drawing. A list holds view indices, or with byID view IDs (IDs of no held view and
  // indices outside the list are dropped); null means every view.
  void RedrawAll(bool now);
  void RedrawViews(const KxIntArray* list, bool byID, bool now);
  void RedrawViewsShowingFrameSet(int frameSetID, bool now);
  // Draws the selected views without swapping, then swaps them; false at once when an
  // interruptible drawing was interrupted.
  bool DrawViews(const KxIntArray* list, bool byID, bool draw, bool swap, bool interruptible);

  // Settings handed to every view.
  void SetShowCurrentViewBorder(bool show) { m_showCurrentViewBorder = show; }
  bool GetShowCurrentViewBorder() const { return m_showCurrentViewBorder; }
  void SetBorderColor(const unsigned char* rgb);
  const unsigned char* GetBorderColor() const { return m_borderColor; }
  void SetBorderWidth(int width);
  int GetBorderWidth() const { return m_borderWidth; }
  // The printf format of one floating value with which views print result values.
  const KxString& GetValueFormat() const { return m_valueFormat; }
  // Refused (false, the format kept) unless the text converts exactly one floating value
  // and nothing else (KxIsSingleFloatFormat): the views hand it to printf with one double.
  bool SetValueFormat(const KxString& format);

  // Content of all views.
  void ClearViews();
  void RemoveAllFrameSets();
  void SetCurrentFrameByID(int frameID, bool now);
  void CreateDefaultAnimations(int frameSetID);
  void FitAllViews();
  // Gives every other view with a render context the source's camera and repaints it.
  void SyncCameras(KxView* source);

  // Animation timer. SetTimerControl stops and destroys the installed control unless it
  // is the one passed, and owns the new one.
  void SetTimerControl(KxTimerControl* control);
  KxTimerControl* GetTimerControl() const { return m_timerControl; }
  bool IsTimerActive() const { return m_timerActive; }
  void StopTimer();
  // Arms the one-shot timer when some view's animation runs, stops it when none does.
  void UpdateAnimationTimer();
  // The animation step; true when some view was stepped or is to be repainted.
  bool OnTimer();

  // User input during long drawing: the callback, when installed, replaces the virtual
  // check.
  void SetUserInputCallback(KxUserInputCallback callback) { m_inputCallback = callback; }
  bool CheckUserInput(void* context);

 protected:
  int m_currentIndex = -1;
  KxIntArray m_viewOrder;
  KxViewIPArray m_views;
  KxDisplayManager* m_displayManager;
  KxTimerControl* m_timerControl = nullptr;
  bool m_timerActive = false;
  int m_fallbackTargetID = -1;
  KxIntArray m_targetIDs;
  bool m_preferCurrentView = true;
  KxString m_valueFormat;
  bool m_showCurrentViewBorder = false;
  unsigned char m_borderColor[3] = {0, 255, 0};
  int m_borderWidth = 2;
  KxUserInputCallback m_inputCallback = nullptr;

 private:
  // Indices of the views a list selects, in the list's order.
  void SelectViews(const KxIntArray* list, bool byID, KxIntArray& indices) const;
  bool IsTarget(const KxView* view) const;
  void RearmTimer();
};
