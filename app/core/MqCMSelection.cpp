/*
 * Selects elements and nodes by number or along a ray, and sets how the active case's selection
 * works. Select serves the four commands that take a number, while Pick leaves the search to the
 * view. Each command checks the project first, then the case, view or selection manager it needs,
 * and returns a bare code when one is missing. The selection, its mode and its switches live in
 * the case and its selection manager, not here. Indices arrive counted from 0 and go into texts
 * and log counted from 1.
 */
#include "MqCMSelection.h"

#include "KxCommandHandlerBase.h"
#include "KxIntPair.h"
#include "KxSelection.h"
#include "KxSelectionManager.h"
#include "KxVector.h"
#include "KxView.h"
#include "MqUILink.h"
#include "MqView.h"
#include "MqViewCase.h"

MqCMSelection::MqCMSelection() : MqCommandModule(0)
{
  SetClassName("MqCMSelection");
}

MqCMSelection::~MqCMSelection() = default;

// `element` picks between elements and nodes, `byID` tells how to read the number. The return
// value is that of the report, or 17 when a precondition fails.
int MqCMSelection::Select(int commandID, bool element, bool byID, int number, int partID)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(commandID);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  if (!viewCase) return 17;
  MqView* view = GetActiveView(true);
  if (!view) return 17;
  // The mode is set before the search, so it stays changed even when the item isn't found. The
  // numbers are those of ModeOf: 4 for elements, 1 for nodes.
  viewCase->SetSelectionMode(element ? 4 : 1);
  // The number as the user gave it: the ID, or the index counted from 1.
  const int shown = byID ? number : number + 1;
  KxSelectionManager* selection = viewCase->GetSelectionManager();
  KxFrame* frame = view->GetCurrentFrame();
  if (frame && selection) {
    // A pair holds index and ID, with -1 in the place not used: ID 120 becomes (-1, 120), index 6
    // becomes (6, -1). The part is given by ID in both cases.
    KxIntPair item = byID ? KxIntPair(-1, number) : KxIntPair(number, -1);
    const KxIntPair part(-1, partID);
    const bool found = element ? selection->SelectElementInFrame(frame, item, part, -1)
                               : selection->SelectNodeInFrame(frame, item, part, -1);
    // Leaves before the log, the panels and the redraw, so a failed selection isn't recorded as a
    // command.
    if (!found) return ReportError(element ? u"Element not found" : u"Node not found");
  }
  // The log takes the number as the user gave it: index 6 in part 3 is written as 7, the separator
  // and 3.
  LogCommandFormat(u"%d%c%d", shown, m_pHandler->GetSeparator(), partID);
  if (GetUILink()) GetUILink()->SelectionManagerChanged(true);
  RedrawActiveView();
  const char16_t* format = element
                               ? (byID ? u"Element ID: %d selected" : u"Element index: %d selected")
                               : (byID ? u"Node ID: %d selected" : u"Node index: %d selected");
  return ReportInfo(format, shown);
}

// This and the next three functions differ only in the command ID and the two flags they hand to
// Select.
int MqCMSelection::SelectElementByID(int id, int partID)
{
  return Select(100219, true, true, id, partID);
}

int MqCMSelection::SelectElementByIndex(int index, int partID)
{
  return Select(100220, true, false, index, partID);
}

int MqCMSelection::SelectNodeByID(int id, int partID)
{
  return Select(100221, false, true, id, partID);
}

int MqCMSelection::SelectNodeByIndex(int index, int partID)
{
  return Select(100222, false, false, index, partID);
}

int MqCMSelection::Pick(const KxVector& point, const KxVector& direction)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100223);
  if (!IsProjectLoaded()) return 17;
  MqView* view = GetActiveView(true);
  if (!view) return 17;
  KxPickResult result;
  // A miss is an ordinary outcome: it is reported as "No hit" and logged, and the command still
  // returns 256.
  const bool hit = view->PickPointDirection(point, direction, &result, true, false, 2);
  ReportInfo(u"Picking with rayPt: <%g %g %g> and rayVec: <%g %g %g>: %s", double(point.x),
             double(point.y), double(point.z), double(direction.x), double(direction.y),
             double(direction.z), hit ? u"Hit" : u"No hit");
  // Fixed notation keeps exponents out of the log: 0.00001 is written as 0.000010, where the %g of
  // the report gives 1e-05.
  LogCommandFormat(u"%f %f %f, %f %f %f", double(point.x), double(point.y), double(point.z),
                   double(direction.x), double(direction.y), double(direction.z));
  if (hit && GetUILink()) GetUILink()->SelectionManagerChanged(true);
  return 256;
}

// Blanks around the word and its case don't matter, so " Polygon " gives 2. An unknown or empty
// word falls back to 1, the node mode.
int MqCMSelection::ModeOf(const KxString& word)
{
  const KxString text = word.Trimmed().ToLower();
  if (text == u"element") return 4;
  if (text == u"elementnode") return 5;
  if (text == u"polygon") return 2;
  if (text == u"3dcoordinate") return 11;
  return 1;
}

int MqCMSelection::SetMode(int type)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100224);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  if (!viewCase) return 16;
  viewCase->SetSelectionMode(type);
  if (GetUILink()) GetUILink()->SelectionManagerChanged(false);
  // The reverse of ModeOf, and the two must change together: the logged word then gives the same
  // mode when ModeOf reads it.
  const char16_t* name = type == 4    ? u"element"
                         : type == 5  ? u"elementnode"
                         : type == 2  ? u"polygon"
                         : type == 11 ? u"3dcoordinate"
                                      : u"node";
  LogCommandFormat(u"%s", name);
  // The format adds an "s" to the word, as in "elements".
  return ReportInfo(u"Setting selection mode to %ss", name);
}

int MqCMSelection::SetMultiSelect(unsigned char on)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100225);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  // A missing case and a missing selection manager both end as null here, and so share the code
  // 16.
  KxSelectionManager* selection = viewCase ? viewCase->GetSelectionManager() : nullptr;
  if (!selection) return 16;
  // 0 is off, 1 is on, and another value flips the current state: 255 while multi select is on
  // turns it off. This differs from the scalar switches, where 255 means on.
  const bool value = on == 0 ? false : on == 1 ? true : !selection->GetMultipleSelection();
  selection->SetMultipleSelection(value);
  if (GetUILink()) GetUILink()->SelectionManagerChanged(false);
  // The log gets the resolved state, not the request to flip, so the entry doesn't depend on what
  // was set before.
  LogCommandSwitch(value);
  return ReportInfo(u"Multi select %s", value ? u"enabled" : u"disabled");
}

int MqCMSelection::SetToggleSelect(unsigned char on)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100226);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  KxSelectionManager* selection = viewCase ? viewCase->GetSelectionManager() : nullptr;
  if (!selection) return 16;
  // Same rule as for multi select, but flipping the toggle switch's own state.
  const bool value = on == 0 ? false : on == 1 ? true : !selection->GetToggleSelection();
  selection->SetToggleSelection(value);
  if (GetUILink()) GetUILink()->SelectionManagerChanged(false);
  LogCommandSwitch(value);
  return ReportInfo(u"Toggle select %s", value ? u"enabled" : u"disabled");
}

// `index` counts from 0, while the log and the messages count from 1: index 2 is reported as item
// 3. For an empty selection the range test refuses each index.
int MqCMSelection::DeleteItem(int index)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100227);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  KxSelectionManager* selection = viewCase ? viewCase->GetSelectionManager() : nullptr;
  if (!selection) return 16;
  // An index outside the selected items deletes nothing.
  if (index < 0 || index >= selection->GetNumItems())
    return ReportError(u"Item index %d out of range (1 - %d)", index + 1, selection->GetNumItems());
  selection->Remove(index);
  if (GetUILink()) GetUILink()->SelectionManagerChanged(false);
  LogCommandFormat(u"%d", index + 1);
  return ReportInfo(u"Deleting item with index %d", index + 1);
}

int MqCMSelection::Clear()
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100228);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  KxSelectionManager* selection = viewCase ? viewCase->GetSelectionManager() : nullptr;
  if (!selection) return 16;
  // Needs no test for an empty selection, which is reported as cleared too.
  selection->Clear();
  if (GetUILink()) GetUILink()->SelectionManagerChanged(false);
  return ReportInfo(u"Current selection cleared");
}
