#include "MqApplication.h"

#include <QTranslator>
#include <new>

#include "KxArray.h"
#include "KxDataKxFInterface.h"
#include "KxOKxFxInterface.h"
#include "KxDisplayManager.h"
#include "KxPyxantAPIInstance.h"
#include "KxQ3DConnexion3DMouseHandler.h"
#include "KxQString.h"
#include "MqCommandHandler.h"
#include "MqDataManager.h"
#include "MqMainWindow.h"
#include "MqPlotManager.h"
#include "MqProject.h"
#include "MqSettings.h"
#include "MqUILink.h"
#include "MqView.h"
#include "MqViewCaseManager.h"
#include "MqViewManager.h"
#include "MqViewports.h"

MqApplication::MqApplication(int& argc, char** argv) : KxQApplication(argc, argv)
{
  m_pUILink = new (std::nothrow) MqUILink();
  m_pSettings = new (std::nothrow)
      MqSettings(KxString::Formatted(u"/%s/%s/%s/", u"Tarvolk", ~GetProductName(), u"10"));
  // The arguments as the shell gave them: names with blanks stay whole.
  KxStringArray arguments;
  for (int i = 0; i < argc; i++) arguments.Add(KxQToKxString(QString::fromLocal8Bit(argv[i])));
  MqParseCommandLine(m_options, arguments);
  m_p3DMouseHandler = new (std::nothrow) KxQ3DConnexion3DMouseHandler(this, GetProductName());
  SetIdleProcessing(true);
}

MqApplication::~MqApplication()
{
  ReleaseCore();
  delete m_pUILink;
  delete m_pSettings;
  delete m_p3DMouseHandler;
  delete m_pResultTranslator;
}

void MqApplication::SetResultTranslator(QTranslator* translator)
{
  if (translator == m_pResultTranslator) return;
  delete m_pResultTranslator;
  m_pResultTranslator = translator;
}

bool MqApplication::LoadResultTranslator(const KxString& folder)
{
  auto* translator = new (std::nothrow) QTranslator;
  if (translator &&
      !translator->load(QStringLiteral("ResultTranslation_") + KxQToQString(m_sLanguageCode),
                        KxQToQString(folder))) {
    delete translator;
    translator = nullptr;
  }
  SetResultTranslator(translator);
  return translator != nullptr;
}

KxString MqApplication::GetProductName()
{
  return MqGetProductName();
}

bool MqApplication::Init()
{
  // The data interfaces this build reads, KxF files, before any data manager is made:
  // each data manager takes the registered interfaces when it is constructed.
  KxDataKxFInterface::RegisterBuiltIn();
  KxDataKxFxInterface::RegisterBuiltIn();
  if (!InitAPIInstance()) return false;
  KxPyxantAPIInstance* instance = GetAPIInstance();
  InitProgramFolder();
  LoadResultTranslator(m_sProgramFolder);
  instance->SetAppName(GetProductName());
  auto* data = new (std::nothrow) MqDataManager(instance);
  if (!data) return false;
  instance->SetDataManager(data);
  auto* info = new (std::nothrow) MqInfoHandler(m_pUILink);
  if (!info) return false;
  instance->SetInfoHandler(info);
  m_pCommandHandler = new (std::nothrow) MqCommandHandler(instance);
  if (!m_pCommandHandler || !m_pCommandHandler->Init()) return false;
  KxDisplayManager* display = instance->GetDisplayManager();
  if (!display) return false;
  auto* views = new (std::nothrow) MqViewManager(display);
  if (!views) return false;
  display->SetViewManager(views);
  auto* cases = new (std::nothrow) MqViewCaseManager(display);
  if (!cases) return false;
  display->SetFrameSetManager(cases);
  return true;
}

void MqApplication::ReleaseCore()
{
  CloseProject();
  delete m_pCommandHandler;
  m_pCommandHandler = nullptr;
  DeleteAPIInstance();
}

bool MqApplication::CreateNewProject(bool withDefaultCasesAndViews)
{
  m_pProject = new (std::nothrow) MqProject(this);
  if (!m_pProject) return false;
  if (!m_pProject->CreateNew(withDefaultCasesAndViews)) {
    delete m_pProject;
    m_pProject = nullptr;
    return false;
  }
  MqViewManager* views = GetViewManager();
  if (views && views->GetNumViews() > 0 && !views->GetCurrentView())
    views->SetCurrentView(0, false);
  return true;
}

void MqApplication::CloseProject()
{
  if (!m_pProject) return;
  // The viewports let go of the views before the project deletes them.
  MqMainWindow* window = qobject_cast<MqMainWindow*>(GetMainWidget());
  if (window && window->GetViewports())
    window->GetViewports()->AssignViews(nullptr, nullptr, nullptr);
  if (m_pProject->GetPlotManager()) m_pProject->GetPlotManager()->CloseAllPlots();
  delete m_pProject;
  m_pProject = nullptr;
}

bool MqApplication::OpenFile(const KxString& fileName)
{
  if (!m_pCommandHandler) return false;
  if (m_pCommandHandler->GetProjectModule().New(true) < 256) return false;
  if (m_pCommandHandler->GetDatabaseModule().Add(fileName, KxString(u""), 0, -1) < 256)
    return false;
  MqDataManager* data = GetDataManager();
  if (!data || data->GetNumDatabases() == 0) return false;
  const KxString name = data->GetDatabaseAt(data->GetNumDatabases() - 1)->GetName();
  m_pCommandHandler->GetViewcaseModule().ActiveSelect();
  return m_pCommandHandler->GetViewcaseModule().SetDatabase(name, false, false) >= 256;
}

MqDataManager* MqApplication::GetDataManager() const
{
  return GetAPIInstance() ? dynamic_cast<MqDataManager*>(GetAPIInstance()->GetDataManager())
                          : nullptr;
}

KxDisplayManager* MqApplication::GetDisplayManager() const
{
  return GetAPIInstance() ? GetAPIInstance()->GetDisplayManager() : nullptr;
}

MqViewManager* MqApplication::GetViewManager() const
{
  KxDisplayManager* display = GetDisplayManager();
  return display ? dynamic_cast<MqViewManager*>(display->GetViewManager()) : nullptr;
}

MqViewCaseManager* MqApplication::GetFrameSetManager() const
{
  KxDisplayManager* display = GetDisplayManager();
  return display ? dynamic_cast<MqViewCaseManager*>(display->GetFrameSetManager()) : nullptr;
}

MqView* MqApplication::GetActiveView() const
{
  MqViewManager* views = GetViewManager();
  return views ? views->GetActiveView() : nullptr;
}

MqViewCase* MqApplication::GetActiveViewCase() const
{
  MqViewManager* views = GetViewManager();
  return views ? views->GetActiveViewCase() : nullptr;
}

KxString MqApplication::GetProgramFolder(bool recompute)
{
  if (!recompute && !m_sProgramFolder.IsBlank()) return m_sProgramFolder;
  const QString folder = applicationDirPath();
  return folder.isEmpty() ? KxString(u"") : KxQToKxString(folder + QLatin1Char('/'));
}

bool MqApplication::OnIdle(int)
{
  MqMainWindow* window = qobject_cast<MqMainWindow*>(GetMainWidget());
  if (window) window->OnIdle();
  return false;
}
