#include "MqProject.h"

#include <new>

#include "KxDisplayManager.h"
#include "KxErrorCodes.h"
#include "KxViewManager.h"
#include "MqApplication.h"
#include "MqDataManager.h"
#include "MqGlobalOCManager.h"
#include "MqPlotManager.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"
#include "MqViewManager.h"

MqProject::MqProject(MqApplication* application) : m_pApplication(application)
{
  SetClassName("MqProject");
}

MqProject::~MqProject()
{
  Close();
}

bool MqProject::Create()
{
  m_pPlotManager = new (std::nothrow) MqPlotManager();
  if (!m_pPlotManager) return SetError(KX_LOC("MqProject::Create"), KX_ERR_ALLOC, u"");
  m_pGlobalOCManager = new (std::nothrow) MqGlobalOCManager();
  if (!m_pGlobalOCManager) return SetError(KX_LOC("MqProject::Create"), KX_ERR_ALLOC, u"");
  m_pGlobalOCManager->SetManagers(m_pApplication ? m_pApplication->GetViewManager() : nullptr,
                                  m_pApplication ? m_pApplication->GetFrameSetManager() : nullptr);
  m_pGlobalOCManager->CreateClasses();
  return true;
}

bool MqProject::CreateNew(bool withDefaults)
{
  if (!Create()) {
    Close();
    return false;
  }
  MqViewCaseManager* cases = m_pApplication ? m_pApplication->GetFrameSetManager() : nullptr;
  MqViewManager* views = m_pApplication ? m_pApplication->GetViewManager() : nullptr;
  if (withDefaults && cases && views) {
    for (int i = 1; i <= 4; i++) {
      MqViewCase* viewCase = MqViewCase::Create(i);
      if (!viewCase || cases->AddCase(viewCase) < 0) {
        if (viewCase) {
          KxRefCountClass::AddRef(viewCase);
          KxRefCountClass::Release(viewCase);
        }
        return SetError(KX_LOC("MqProject::CreateNew"), KX_ERR_ALLOC, u"");
      }
      viewCase->SetName(KxString::Formatted(u"Case %d", i));
    }
    for (int i = 1; i <= 4; i++) {
      MqView* view = new (std::nothrow) MqView(i);
      if (!view) return SetError(KX_LOC("MqProject::CreateNew"), KX_ERR_ALLOC, u"");
      view->SetName(KxString::Formatted(u"View %d", i));
      if (views->AddView(view) < 0) {
        delete view;
        return SetError(KX_LOC("MqProject::CreateNew"), KX_ERR_ALLOC, u"");
      }
      view->ShowViewCase(cases->GetCaseAt(i - 1));
    }
    views->ApplyShaderSupport();
  }
  m_pGlobalOCManager->SyncWithObjects(true);
  return true;
}

void MqProject::Close()
{
  if (m_pApplication) {
    MqDataManager* data = m_pApplication->GetDataManager();
    KxDisplayManager* display = m_pApplication->GetDisplayManager();
    // The display goes first: frames hold data of their databases.
    if (display) display->RemoveAll();
    if (m_pApplication->GetViewManager()) m_pApplication->GetViewManager()->RemoveAllViews();
    if (data) data->DeleteAllDatabases();
  }
  delete m_pGlobalOCManager;
  m_pGlobalOCManager = nullptr;
  delete m_pPlotManager;
  m_pPlotManager = nullptr;
}

bool MqProject::Open(const KxString& fileName)
{
  (void)fileName;
  return SetError(KX_LOC("MqProject::Open"), KX_ERR_NOT_IMPLEMENTED, u"");
}

bool MqProject::Save()
{
  return SetError(KX_LOC("MqProject::Save"), KX_ERR_NOT_IMPLEMENTED, u"");
}
