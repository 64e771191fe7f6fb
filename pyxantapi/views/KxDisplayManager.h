#pragma once
// The owner of everything displayable: the view manager, the plot manager and the
// frame-set manager. The library instance creates one at initialisation. It lives with
// the views because it creates and destroys the view manager.
#include "KxObject.h"

class KxFrameSetManager;
class KxPlotManager;
class KxPyxantAPIInstance;
class KxViewManager;

class KxDisplayManager : public KxObject {
 public:
  // Creates the view manager, the plot manager and the frame-set manager in this order;
  // one that cannot be created stays null.
  explicit KxDisplayManager(KxPyxantAPIInstance* instance);
  // Destroys the view manager (with its views), the plot manager and the frame-set
  // manager in this order.
  ~KxDisplayManager() override;
  KxDisplayManager(const KxDisplayManager&) = delete;
  KxDisplayManager& operator=(const KxDisplayManager&) = delete;

  KxPyxantAPIInstance* GetInstance() const { return m_pInstance; }
  KxViewManager* GetViewManager() const { return m_pViewManager; }
  KxPlotManager* GetPlotManager() const { return m_pPlotManager; }
  KxFrameSetManager* GetFrameSetManager() const { return m_pFrameSetManager; }

  // Each destroys the installed manager, unless it is the one passed, and owns the new one.
  void SetViewManager(KxViewManager* manager);
  void SetPlotManager(KxPlotManager* manager);
  void SetFrameSetManager(KxFrameSetManager* manager);

  // Empties the display without deleting the managers: every view lets go of its frame
  // sets and plots, then the frame-set and plot managers of theirs.
  void RemoveAll();

 private:
  class FrameSetLink;
  void LinkFrameSetManager();

  KxViewManager* m_pViewManager = nullptr;
  KxPlotManager* m_pPlotManager = nullptr;
  KxFrameSetManager* m_pFrameSetManager = nullptr;
  KxPyxantAPIInstance* m_pInstance;
  FrameSetLink* m_pFrameSetLink = nullptr;
};
