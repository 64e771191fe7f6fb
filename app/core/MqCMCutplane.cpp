#include "MqCMCutplane.h"

#include "KxCommandHandlerBase.h"
#include "MqObjectClass.h"
#include "MqObjectClassManager.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"

namespace {
const MqCMSceneItemModule::Texts kCutplaneTexts = {
    "Cutting Plane",
    u"Error adding new cutplane, out of memory",
    u"Added new cutting plane \"%s\"",
    u"Couldn't find any cutting planes matching name \"%s\"",
    u"Multiple (%d) cutting planes matching name, selecting first match",
    u"Deleted cutting plane \"%s\"",
    u"Preferences/NewCutPlaneShowAsOutline",
    u"Preferences/NewCutPlaneClip",
};
}  // namespace

MqCMCutplane::MqCMCutplane() : MqCMSceneItemModule(32, kCutplaneTexts)
{
  SetClassName("MqCMCutplane");
}

MqCMCutplane::~MqCMCutplane() = default;

int MqCMCutplane::Info()
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100122);
  MqView* view = GetActiveView(true);
  if (!view) return 16;
  MqViewCase* viewCase = view->GetMainViewCase();
  if (!viewCase) return ReportError(u"No active view case");
  MqObjectClass* planes =
      viewCase->GetOCManager() ? viewCase->GetOCManager()->GetClass(32) : nullptr;
  const int index = planes ? planes->FindNextSelected(0) : -1;
  MqPropertiesObject* plane = index >= 0 ? planes->GetPropertiesObject(index) : nullptr;
  if (!plane) return ReportError(u"No active cutplane");
  return ReportInfo(u"%s",
                    ~MqViewCase::MakePlainText(viewCase->MakeCutPlaneReport(plane->GetID())));
}
