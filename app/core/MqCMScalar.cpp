/*
 * Switches how scalar results of the active case are shown. Each command returns 17 without a
 * project or an active case, and otherwise stores the switch on the case, has the views of that
 * case redrawn, logs the value and reports it. They differ in what is rebuilt between storing and
 * redrawing: node averaging generates the display model again, the two contour switches update
 * fringes and contour lines, and the two minimum/maximum switches need just the redraw.
 */
#include "MqCMScalar.h"

#include "KxCommandHandlerBase.h"
#include "KxFrameGenerator.h"
#include "KxIntPair.h"
#include "MqUILink.h"
#include "MqViewCase.h"
#include "MqViewManager.h"

namespace {
void RedrawCase(MqViewManager* views, const MqViewCase* viewCase)
{
  // The frame set is looked up by the ID of the case; without a view manager the redraw is
  // skipped.
  if (views) views->RedrawViewsShowingFrameSet(viewCase->GetID(), false);
}
}  // namespace

MqCMScalar::MqCMScalar() : MqCommandModule(1)
{
  SetClassName("MqCMScalar");
}

MqCMScalar::~MqCMScalar() = default;

int MqCMScalar::SetNodeAverage(unsigned char on)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100103);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  if (!viewCase) return 17;
  const bool value = on != 0;
  viewCase->SetShowNodeAvgResults(value);
  // The model has to be generated after the switch is stored and before the redraw, or the views
  // would draw the old values. A case without a generator just keeps the switch.
  if (KxFrameGenerator* generator = viewCase->GetFrameGenerator())
    generator->GenerateDisplayModel(nullptr, -1, false, false);
  RedrawCase(GetViewManager(), viewCase);
  // The panels are told only after the case holds the new value, so that a refresh reads the
  // current one.
  if (GetUILink()) GetUILink()->RefreshObjectProperty(1, 451);
  LogCommandSwitch(value);
  return ReportInfo(u"Node average %s  for scalar results", value ? u"enabled" : u"disabled");
}

int MqCMScalar::SetShowMinMax(unsigned char on)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100104);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  if (!viewCase) return 17;
  const bool value = on != 0;
  viewCase->SetShowScalarMinMax(value);
  RedrawCase(GetViewManager(), viewCase);
  LogCommandSwitch(value);
  return ReportInfo(u"Show min/max %s for scalar results", value ? u"enabled" : u"disabled");
}

int MqCMScalar::SetShowMinMaxFromVisibleItems(unsigned char on)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100105);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  if (!viewCase) return 17;
  const bool value = on != 0;
  viewCase->SetShowScalarMinMaxFromVisibleItems(value);
  RedrawCase(GetViewManager(), viewCase);
  LogCommandSwitch(value);
  return ReportInfo(u"Show min/max on visible items %s for scalar results",
                    value ? u"enabled" : u"disabled");
}

int MqCMScalar::SetColorContoursByScalar(unsigned char on)
{
  return ContourSwitch(100106, on, false);
}

int MqCMScalar::SetAnnotateContourLines(unsigned char on)
{
  return ContourSwitch(100107, on, true);
}

// Common path of the two contour commands: `annotate` picks the switch to store and the text to
// report, while the command ID comes from the caller.
int MqCMScalar::ContourSwitch(int commandID, unsigned char on, bool annotate)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(commandID);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  if (!viewCase) return 17;
  // The unset switch is stored as on, not resolved against the current value.
  const bool value = on != 0;
  if (annotate)
    viewCase->SetAnnotateContourLines(value);
  else
    viewCase->SetColorContoursByScalar(value);
  // Runs once the switch is stored and ahead of the redraw, which then shows the updated lines.
  viewCase->UpdateFringesAndContourLines(KxResultID(-1, -1), false);
  RedrawCase(GetViewManager(), viewCase);
  LogCommandSwitch(value);
  return annotate ? ReportInfo(u"Annotate contour lines %s", value ? u"enabled" : u"disabled")
                  : ReportInfo(u"Color Contours by Scalar %s for scalar results",
                               value ? u"enabled" : u"disabled");
}
