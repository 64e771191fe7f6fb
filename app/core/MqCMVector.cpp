/*
 * Switches node averaging of vector results for the parts of the active case, through their
 * property setter. The views that show this case are redrawn once, after the loop, and then the
 * command is logged and reported.
 */
#include "MqCMVector.h"

#include "KxAPIPropertyIDs.h"
#include "KxCommandHandlerBase.h"
#include "KxFrameSetPartAttributes.h"
#include "MqViewCase.h"
#include "MqViewManager.h"

MqCMVector::MqCMVector() : MqCommandModule(2)
{
  SetClassName("MqCMVector");
}

MqCMVector::~MqCMVector() = default;

int MqCMVector::SetNodeAverage(unsigned char on)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100111);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  if (!viewCase) return 17;
  // The toggle is resolved once, at the first part, and every part then follows.
  bool value = on != 0;
  // Only 0 and 1 settle the value here. With 2, and a first part that has averaging on, the loop
  // makes it false for the later parts too.
  bool resolved = on == 0 || on == 1;
  for (int i = 0; i < viewCase->GetNumPartAttributes(); i++) {
    KxFrameSetPartAttributes* attributes = viewCase->GetPartAttributes(i);
    if (!attributes) continue;
    if (!resolved) {
      value = !attributes->Vector().nodeAverage;
      resolved = true;
    }
    attributes->SetBool(KX_PB_PA_VECTORS_NODE_AVERAGE, value);
  }
  if (GetViewManager()) GetViewManager()->RedrawViewsShowingFrameSet(viewCase->GetID(), false);
  LogCommandSwitch(value);
  return ReportInfo(u"Node average %s for vector results", value ? u"enabled" : u"disabled");
}
