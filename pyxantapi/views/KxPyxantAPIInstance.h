#pragma once
// The library's one process-wide instance and the global entry points around it. The
// instance owns the data manager, the display manager and the info handler; the host
// creates and destroys the instance.
#include "KxAPISwitches.h"  // the switches the instance sets, for its callers
#include "KxObject.h"
#include "KxRenderTypes.h"  // the window handle of the timer window and of views
#include "KxString.h"       // the application name is held by value

class KxDataInterfaceDirectory;
class KxDataManager;
class KxDisplayManager;
class KxError;
class KxFrameSetManager;
class KxInfoHandler;
class KxPlotManager;
class KxView;
class KxViewManager;

class KxPyxantAPIInstance : public KxObject {
 public:
  // Becomes the current instance while the global-instance switch is on.
  explicit KxPyxantAPIInstance(int instanceID);
  // Stops the animation timer, clears the current-instance pointer when this is the
  // current instance, then destroys the data manager, the display manager and the info
  // handler in this order.
  ~KxPyxantAPIInstance() override;
  KxPyxantAPIInstance(const KxPyxantAPIInstance&) = delete;
  KxPyxantAPIInstance& operator=(const KxPyxantAPIInstance&) = delete;

  // Creates the data manager, the display manager and the info handler in this order;
  // false (with an ALLOC ERROR report) when one cannot be created, leaving none of them.
  bool Init();
  bool IsInitialised() const { return m_initialised; }
  int GetInstanceID() const { return m_instanceID; }

  // Each setter destroys the installed object, unless it is the one passed, and owns
  // the new one. SetInfoHandler with null installs a fresh default handler.
  KxDataManager* GetDataManager() const { return m_dataManager; }
  void SetDataManager(KxDataManager* manager);
  KxDisplayManager* GetDisplayManager() const { return m_displayManager; }
  void SetDisplayManager(KxDisplayManager* manager);
  KxInfoHandler* GetInfoHandler() const { return m_infoHandler; }
  void SetInfoHandler(KxInfoHandler* handler);

  KxString GetAppName() const { return m_appName; }
  void SetAppName(const KxString& name) { m_appName = name; }

  // The window that receives the animation timer's messages. A window gives the view
  // manager a new timer control posting to it; null keeps the control it has.
  KxWindowHandle GetTimerWindow() const { return m_timerWindow; }
  void SetTimerWindow(KxWindowHandle window);

 private:
  // The data manager, the display manager and the info handler, in this order.
  void DestroyManagers();

  bool m_initialised = false;
  int m_instanceID;
  KxDataManager* m_dataManager = nullptr;
  KxDisplayManager* m_displayManager = nullptr;
  KxInfoHandler* m_infoHandler = nullptr;
  KxString m_appName;
  KxWindowHandle m_timerWindow = nullptr;
};

// A new initialised instance owned by the caller, or null. Its data manager knows the
// library's own file interface (type 1): this entry point lives with that interface, in
// the top layer, and registers it before the instance is made, so that a program linking
// the library statically gets it by calling this function and nothing else.
KxPyxantAPIInstance* KxAPIInitPyxantAPI();
// Destroys the current instance, if any.
void KxAPIDeleteInstance();

// The current instance and its managers; null when there is no current instance or a
// manager on the way is missing.
KxPyxantAPIInstance* KxAPIGetInstance();
KxDataManager* KxAPIGetDataManager();
KxDataInterfaceDirectory* KxAPIGetDataInterfaceDirectory();
KxDisplayManager* KxAPIGetDisplayManager();
KxViewManager* KxAPIGetViewManager();
KxFrameSetManager* KxAPIGetFrameSetManager();
KxPlotManager* KxAPIGetPlotManager();
KxString KxAPIGetAppName();
void KxAPISetAppName(const KxString& name);
void KxAPISetTimerWindow(KxWindowHandle window);

// A new view drawn in the window through a render context with a 32-bit depth buffer and
// the given colour bits, added to the current view manager. Null when the context cannot
// be made (its error is copied to `error` when given). A view the manager does not hold
// (no manager, or its ID is taken) is returned all the same and belongs to the caller.
KxView* KxAPICreateView(KxWindowHandle window, int viewID, int colorBits, bool doubleBuffer,
                        bool softwareRendering, KxError* error = nullptr);

// The library version: 2.4, build 22, no suffix. Each output may be null.
void KxAPIGetVersion(int* major, int* minor, KxString* text, int* build);
int KxAPIGetMinorVersion();
int KxAPIGetBuildNumber();
KxString KxAPIGetVersionSuffix();
bool KxAPIIsDebugBuild();
