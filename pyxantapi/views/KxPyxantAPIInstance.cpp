#include "KxPyxantAPIInstance.h"

#include <new>

#include "KxInfoHandler.h"

namespace {

// Plain globals: set at start-up and read on the GUI thread before parallel loops start.
KxPyxantAPIInstance* g_current = nullptr;

}  // namespace

KxPyxantAPIInstance::KxPyxantAPIInstance(int instanceID)
    : m_instanceID(instanceID), m_appName("PyxantAPI")
{
  SetClassName("KxPyxantAPIInstance");
  if (KxAPIGetUseGlobalInstance()) {
    g_current = this;
    KxAPISetCurrentInfoHandler(nullptr);  // the previous instance's handler is not ours
  }
}

KxPyxantAPIInstance::~KxPyxantAPIInstance()
{
  g_current = nullptr;
  KxAPISetCurrentInfoHandler(nullptr);
  m_initialised = false;
  delete m_infoHandler;
  m_infoHandler = nullptr;
}

bool KxPyxantAPIInstance::Init()
{
  m_initialised = true;
  m_infoHandler = new (std::nothrow) KxInfoHandler();
  if (g_current == this) KxAPISetCurrentInfoHandler(m_infoHandler);
  if (m_infoHandler) return true;
  m_initialised = false;
  return KxReportAllocError("KxPyxantAPIInstance::Init()", "KxOPyxantAPIInstance", __LINE__);
}

void KxPyxantAPIInstance::SetInfoHandler(KxInfoHandler* handler)
{
  if (handler && handler == m_infoHandler) return;
  delete m_infoHandler;
  m_infoHandler = handler ? handler : new (std::nothrow) KxInfoHandler();
  if (g_current == this) KxAPISetCurrentInfoHandler(m_infoHandler);
}

KxPyxantAPIInstance* KxAPIInitPyxantAPI()
{
  KxPyxantAPIInstance* instance = new (std::nothrow) KxPyxantAPIInstance(1);
  if (!instance) {
    KxReportAllocError("KxAPIInitPyxantAPI()", "KxOGlobals", __LINE__);
    return nullptr;
  }
  if (!instance->Init()) {
    delete instance;
    return nullptr;
  }
  return instance;
}

void KxAPIDeleteInstance()
{
  delete g_current;
}

KxPyxantAPIInstance* KxAPIGetInstance()
{
  return g_current;
}

KxString KxAPIGetAppName()
{
  return g_current ? g_current->GetAppName() : KxString();
}

void KxAPISetAppName(const KxString& name)
{
  if (g_current) g_current->SetAppName(name);
}
