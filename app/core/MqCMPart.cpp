/*
 * Shows, hides, swaps and turns the parts of the active case by editing its part records, and
 * reports on a selected part. The six bulk visibility commands run through ChangeVisibility, which
 * gets the case from PartCase, decides each record's new state and leaves the refresh to
 * FinishVisibility. The selection holds part IDs, so records are matched to it by ID, while the
 * parts of a frame are matched to records by index.
 */
#include "MqCMPart.h"

#include <algorithm>

#include "KxCommandHandlerBase.h"
#include "KxBoundingBox.h"
#include "KxFrame.h"
#include "KxFrameSetPartAttributes.h"
#include "KxMatrix4.h"
#include "KxPart.h"
#include "KxVector.h"
#include "MqObjectClass.h"
#include "MqObjectClassManager.h"
#include "MqUILink.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"
#include "MqViewManager.h"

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
  MqViewCase* viewCase = view->GetViewCase();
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
  // The report goes through %s, so a percent sign in a part name is not read as a format.
  return ReportInfo(u"%s", ~MqViewCase::MakePlainText(viewCase->MakePartReport(partID, modelID)));
}

MqViewCase* MqCMPart::PartCase(int commandID)
{
  m_pHandler->SetCurrentCommandID(commandID);
  if (!IsProjectLoaded()) return nullptr;
  MqViewCase* viewCase = GetActiveViewCase(true);
  return viewCase && viewCase->GetNumPartAttributes() > 0 ? viewCase : nullptr;
}

// Call this only after the records hold their new state. The user interface link and the view
// manager may each be null, and that share of the refresh is then left out.
void MqCMPart::FinishVisibility(MqViewCase* viewCase)
{
  if (MqUILink* link = GetUILink()) {
    link->RefreshObjectProperty(8, 50);
    link->UpdateProjectWorkspace();
  }
  if (MqViewManager* views = GetViewManager())
    views->RedrawViewsShowingFrameSet(viewCase->GetID(), false);
}

// One pass sets the records and counts real changes; the kind of change then picks the refresh,
// the log entry and the message. With 5 parts of which 2 are hidden, show all reports "2 of 5",
// and a second run finds nothing to change and returns 17 without a refresh or log entry.
int MqCMPart::ChangeVisibility(int commandID, MqVisibilityChange change)
{
  KxCommandHandlerCount count(m_pHandler);
  MqViewCase* viewCase = PartCase(commandID);
  if (!viewCase) return 17;
  KxIntArray selected;
  MqObjectClass* parts = viewCase->GetOCManager() ? viewCase->GetOCManager()->GetClass(8) : nullptr;
  if (parts) parts->GetSelectedIDs(&selected);
  const int total = viewCase->GetNumPartAttributes();
  int changed = 0;
  for (int i = 0; i < total; i++) {
    KxFrameSetPartAttributes* record = viewCase->GetPartAttributes(i);
    if (!record) continue;
    // With an empty selection, or no part class in the case, this is false for every record.
    const bool isSelected = selected.Find(record->GetPartID()) >= 0;
    const bool visible = MqChangedVisibility(change, record->IsVisible(), isSelected);
    if (visible != record->IsVisible()) {
      record->SetVisible(visible);
      changed++;
    }
  }
  if (change == MqVisibilityChange::kShowAll || change == MqVisibilityChange::kHideAll) {
    const bool show = change == MqVisibilityChange::kShowAll;
    if (changed == 0) {
      ReportInfo(show ? u"No invisible parts available" : u"No visible parts available");
      return 17;
    }
    FinishVisibility(viewCase);
    LogCommand();
    return ReportInfo(show ? u"All parts set to visible. (%d of %d parts updated)"
                           : u"All parts set to invisible. (%d of %d parts updated)",
                      changed, total);
  }
  // A swap is logged even when it changed nothing and still returns 256, unlike show all and hide
  // all above.
  if (change == MqVisibilityChange::kSwapAll || change == MqVisibilityChange::kSwapSelected) {
    LogCommand();
    if (changed == 0) {
      ReportWarning(u"No parts available for swapping");
      return 256;
    }
    FinishVisibility(viewCase);
    if (change == MqVisibilityChange::kSwapAll)
      return ReportInfo(u"Swapped visibility status on all parts");
    return ReportInfo(u"Swapped visibility status on %d parts", changed);
  }
  FinishVisibility(viewCase);
  LogCommand();
  return ReportInfo(change == MqVisibilityChange::kSelectedOnly
                        ? u"Only the selected parts are now visible"
                        : u"Only the non-selected parts are now visible");
}

int MqCMPart::ShowAll()
{
  return ChangeVisibility(100091, MqVisibilityChange::kShowAll);
}

int MqCMPart::HideAll()
{
  return ChangeVisibility(100092, MqVisibilityChange::kHideAll);
}

int MqCMPart::SwapVisibilityAll()
{
  return ChangeVisibility(100093, MqVisibilityChange::kSwapAll);
}

int MqCMPart::SwapVisibilitySelected()
{
  return ChangeVisibility(100094, MqVisibilityChange::kSwapSelected);
}

int MqCMPart::ShowSelectedOnly()
{
  return ChangeVisibility(100095, MqVisibilityChange::kSelectedOnly);
}

int MqCMPart::ShowAllExceptSelected()
{
  return ChangeVisibility(100096, MqVisibilityChange::kAllButSelected);
}

int MqCMPart::SetPartVisible(const KxString& name, bool on)
{
  KxCommandHandlerCount count(m_pHandler);
  MqViewCase* viewCase = PartCase(100097);
  if (!viewCase) return 17;
  KxString wanted = name;
  // Quotes are dropped because the log entry below puts its own pair round the name.
  wanted.Replace(KxString(u"\""), KxString(u""));
  int found = 0;
  for (int i = 0; i < viewCase->GetNumPartAttributes(); i++) {
    KxFrameSetPartAttributes* record = viewCase->GetPartAttributes(i);
    if (!record || viewCase->GetPartName(i).Compare(wanted) != 0) continue;
    // A part already in the wanted state still counts as found, so "Part not found" means that no
    // name matched.
    record->SetVisible(on);
    found++;
  }
  if (found == 0) {
    ReportInfo(u"Part not found");
    return 17;
  }
  FinishVisibility(viewCase);
  LogCommandFormat(u"\"%s\", %s", ~wanted, on ? u"on" : u"off");
  return ReportInfo(u"Part %s set to %s", ~wanted, on ? u"visible" : u"invisible");
}

int MqCMPart::RotateAroundCenter(const KxVector& axis, float degrees)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100098);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  if (!viewCase) return 17;
  MqView* view = GetActiveView(true);
  const KxFrame* frame = view ? view->GetCurrentFrame() : nullptr;
  if (!frame || viewCase->GetNumPartAttributes() == 0) return 17;
  KxIntArray selected;
  MqObjectClass* parts = viewCase->GetOCManager() ? viewCase->GetOCManager()->GetClass(8) : nullptr;
  if (parts) parts->GetSelectedIDs(&selected);
  const float radians = degrees * 3.1415927f / 180.0f;
  // Records and frame parts are paired by index, so the loop stops at the shorter list: 5 records
  // and 3 frame parts give 3 rounds.
  const int n = std::min(viewCase->GetNumPartAttributes(), frame->GetNumParts());
  for (int i = 0; i < n; i++) {
    KxFrameSetPartAttributes* record = viewCase->GetPartAttributes(i);
    const KxPart* part = frame->GetPart(i);
    // Unselected parts and parts without a valid box are passed over; the command still logs and
    // returns 256 if none was turned.
    KxBoundingBox box;
    if (!record || !part || selected.Find(record->GetPartID()) < 0 ||
        !part->GetBoundingBox(box, 0, false, false) || !box.IsValid())
      continue;
    const KxVector centre = box.GetCenter();
    KxMatrix4 matrix;
    matrix.SetIdentity();
    // The order matters: centre to origin, turn, then back. With the centre at (10, 0, 0) and 90
    // degrees about z, the point (11, 0, 0) goes to (1, 0, 0), then (0, 1, 0) and finally (10, 1,
    // 0).
    matrix.Translate(-centre);
    matrix.RotateRightHanded(axis, radians);
    matrix.Translate(centre);
    record->SetTransformationMatrix(&matrix);
  }
  if (MqViewManager* views = GetViewManager())
    views->RedrawViewsShowingFrameSet(viewCase->GetID(), false);
  LogCommandFormat(u"%f %f %f %f", axis.x, axis.y, axis.z, degrees);
  return 256;
}
