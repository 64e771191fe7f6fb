#include "MqCMPart.h"

#include "KxCommandHandlerBase.h"
#include "KxFrameSetPartAttributes.h"
#include "MqObjectClass.h"
#include "MqObjectClassManager.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"

MqCMPart::MqCMPart() : MqCommandModule(8)
{
  SetClassName("MqCMPart");
}

MqCMPart::~MqCMPart() = default;

int MqCMPart::Info()
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100099);
  if (!IsProjectLoaded()) return 17;
  MqView* view = GetActiveView(true);
  if (!view) return 16;
  MqViewCase* viewCase = view->GetMainViewCase();
  if (!viewCase) return ReportError(u"No active view case");
  MqObjectClass* parts = viewCase->GetOCManager() ? viewCase->GetOCManager()->GetClass(8) : nullptr;
  KxIntArray ids;
  if (!parts || parts->GetSelectedIDs(&ids) == 0) return ReportError(u"No part selected");
  // The part object's ID is its part ID; the model comes from the part's record.
  int partID = ids[0], modelID = -1;
  for (int i = 0; i < viewCase->GetNumPartAttributes(); i++) {
    const KxFrameSetPartAttributes* record = viewCase->GetPartAttributes(i);
    if (record && record->GetPartID() == ids[0]) {
      record->GetPartIDs(&partID, &modelID);
      break;
    }
  }
  return ReportInfo(u"%s", ~MqViewCase::MakePlainText(viewCase->MakePartReport(partID, modelID)));
}
