/*
 * Keeps the process-wide pointer to the current library instance and creates, replaces and
 * destroys the managers that instance owns. An instance becomes current in its constructor, while
 * the global switch is on, but gets its managers only from Init. The KxAPI accessors walk from the
 * pointer through the instance to the manager asked for, and a missing link ends the walk with
 * null or an empty string. The info handler is also published through KxAPISetCurrentInfoHandler,
 * and only the current instance changes that setting.
 */
#include "KxPyxantAPIInstance.h"

#include <new>

#include "KxDataManager.h"
#include "KxDisplayManager.h"
#include "KxInfoHandler.h"
#include "KxReplaceOwned_p.h"
#include "KxTimerControl.h"
#include "KxViewManager.h"

namespace {

// Plain globals: set at start-up and read on the GUI thread before parallel loops start.
KxPyxantAPIInstance* g_current = nullptr;

}  // namespace

KxPyxantAPIInstance::KxPyxantAPIInstance(int instanceID)
    : m_instanceID(instanceID), m_appName("PyxantAPI")
{
  SetClassName("KxPyxantAPIInstance");
  // A later instance takes over as the current one without destroying the earlier one, which stays
  // with its owner.
  if (KxAPIGetUseGlobalInstance()) {
    g_current = this;
    KxAPISetCurrentInfoHandler(nullptr);  // the previous instance's handler is not ours
  }
}

KxPyxantAPIInstance::~KxPyxantAPIInstance()
{
  // The timer stops while the view manager still exists, before any manager is deleted.
  if (m_displayManager && m_displayManager->GetViewManager())
    m_displayManager->GetViewManager()->StopTimer();
  // Only the current instance gives up the global way in: a second instance made and
  // dropped on the side must not leave the program's own one unreachable.
  if (g_current == this) {
    g_current = nullptr;
    KxAPISetCurrentInfoHandler(nullptr);
  }
  m_initialised = false;
  DestroyManagers();
  m_timerWindow = nullptr;
}

void KxPyxantAPIInstance::DestroyManagers()
{
  // Each pointer is cleared before the next object is deleted, so a later destructor that asks
  // this instance for an earlier manager finds null. Null pointers are harmless here, which lets
  // Init call this after a partial failure.
  delete m_dataManager;
  m_dataManager = nullptr;
  delete m_displayManager;
  m_displayManager = nullptr;
  delete m_infoHandler;
  m_infoHandler = nullptr;
}

bool KxPyxantAPIInstance::Init()
{
  m_initialised = true;
  m_dataManager = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataManager(this);
  // Each step runs only if the one before succeeded, so a failed data manager leaves the other two
  // pointers null and the test below fails.
  if (m_dataManager)
    m_displayManager = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDisplayManager(this);
  if (m_displayManager)
    m_infoHandler = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxInfoHandler();
  if (m_dataManager && m_displayManager && m_infoHandler) {
    if (g_current == this) KxAPISetCurrentInfoHandler(m_infoHandler);
    return true;
  }
  m_initialised = false;
  DestroyManagers();
  return KxReportAllocError("KxPyxantAPIInstance::Init()", "KxOPyxantAPIInstance", __LINE__);
}

void KxPyxantAPIInstance::SetDataManager(KxDataManager* manager)
{
  KxReplaceOwned(m_dataManager, manager);
}

void KxPyxantAPIInstance::SetDisplayManager(KxDisplayManager* manager)
{
  KxReplaceOwned(m_displayManager, manager);
}

void KxPyxantAPIInstance::SetInfoHandler(KxInfoHandler* handler)
{
  // Passing the installed handler again must return here, or the delete below would destroy the
  // object about to be installed.
  if (handler && handler == m_infoHandler) return;
  delete m_infoHandler;
  m_infoHandler = handler ? handler : new (std::nothrow) KxInfoHandler();
  if (g_current == this) KxAPISetCurrentInfoHandler(m_infoHandler);
}

void KxPyxantAPIInstance::SetTimerWindow(KxWindowHandle window)
{
  m_timerWindow = window;
  if (!window) return;
  KxTimerControl* control = new (std::nothrow) KxTimerControl(this);
  if (control) control->SetWindow(window);
  // The control needs a view manager to own it, and that is reached through the display manager,
  // so a window set before Init gets no timer control.
  KxViewManager* viewManager = m_displayManager ? m_displayManager->GetViewManager() : nullptr;
  if (viewManager && control)
    viewManager->SetTimerControl(control);
  else
    delete control;  // nobody to own it
}

// ---------------------------------------------------------------------------------------
// Global entry points

void KxAPIDeleteInstance()
{
  // The destructor clears g_current itself, so a second call deletes null and does nothing.
  delete g_current;
}

KxPyxantAPIInstance* KxAPIGetInstance()
{
  return g_current;
}

KxDataManager* KxAPIGetDataManager()
{
  return g_current ? g_current->GetDataManager() : nullptr;
}

KxDataInterfaceDirectory* KxAPIGetDataInterfaceDirectory()
{
  KxDataManager* manager = KxAPIGetDataManager();
  return manager ? manager->GetInterfaceDirectory() : nullptr;
}

KxDisplayManager* KxAPIGetDisplayManager()
{
  return g_current ? g_current->GetDisplayManager() : nullptr;
}

KxViewManager* KxAPIGetViewManager()
{
  KxDisplayManager* manager = KxAPIGetDisplayManager();
  return manager ? manager->GetViewManager() : nullptr;
}

KxFrameSetManager* KxAPIGetFrameSetManager()
{
  KxDisplayManager* manager = KxAPIGetDisplayManager();
  return manager ? manager->GetFrameSetManager() : nullptr;
}

KxPlotManager* KxAPIGetPlotManager()
{
  KxDisplayManager* manager = KxAPIGetDisplayManager();
  return manager ? manager->GetPlotManager() : nullptr;
}

KxString KxAPIGetAppName()
{
  return g_current ? g_current->GetAppName() : KxString();
}

void KxAPISetAppName(const KxString& name)
{
  if (g_current) g_current->SetAppName(name);
}

void KxAPISetTimerWindow(KxWindowHandle window)
{
  if (g_current) g_current->SetTimerWindow(window);
}
