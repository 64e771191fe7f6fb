// The Result menu and toolbar: how the results of the active case are drawn.
#include <QMenuBar>

#include "KxAPIPropertyIDs.h"
#include "KxPropertyValue.h"
#include "KxQAction.h"
#include "KxQIconStrip.h"
#include "KxQPopupMenu.h"
#include "KxQToolBar.h"
#include "MqCommandHandler.h"
#include "MqGlobals.h"
#include "MqIcons.h"
#include "MqMainWindow.h"
#include "MqObjectClass.h"
#include "MqViewCase.h"

namespace {

// The part class and its three drawing switches.
constexpr int kResultPartClass = 8;
// These three numbers go to ApplyBoolCommand when a switch is set. The refresh slots read the
// state back through the KX_PB_PA_ identifiers instead, so a change to one switch has to be made
// on both sides.
constexpr int kResultFilledContoursProperty = 52;
constexpr int kResultVectorsProperty = 55;
constexpr int kResultDisplacementsProperty = 57;

// The action indexes, in the order the actions are made.
enum ResultActionIndex {
  // The values serve as indexes into m_pResultActions and into the rows table of CreateResultMenu.
  // A new entry must therefore take the same position here and in that table.
  kResultFringes,
  kResultVectors,
  kResultDisplacements,
  kResultScalarNodeAverage,
  kResultVectorNodeAverage,
  kResultShowPeaks,
  kResultShowValues,
  kResultShowMinMax,
  kResultShowMinMaxFromVisibleItems,
  kResultShowLabelResults,
  kResultOutOfRangeUndefined,
  kResultColorContoursByScalar,
  kResultContoursAnnotate,
  // Kept last so that, counting from 0, its value is the number of actions: 13 at present. It
  // sizes the rows table; a table with too few rows would still compile, its remaining rows filled
  // with nulls.
  kResultActionCount
};

// Whether every part record of the case holds the switch on.
bool ResultAllPartsShow(const MqViewCase* viewCase, int propertyID)
{
  // Starts as false and counts only when the query succeeds, so a missing case or a failed query
  // reads as off.
  bool on = false;
  return viewCase && viewCase->GetPartAttributesBool(propertyID, &on, 0, -1) && on;
}

// May give null, so each slot that sends a command tests the result first.
MqCommandHandler* ResultCommands()
{
  return MqGetCommandHandler();
}

}  // namespace

// Makes the action for one table row. A row with a slot becomes a toggle with its toggled and
// refresh signals connected; a row without one becomes a plain action whose trigger the caller has
// to connect.
KxQAction* MqMainWindow::CreateResultFamilyToggle(const ResultFamilyToggle& row)
{
  const bool toggle = row.slot != nullptr;
  KxQAction* action =
      row.icon
          ? new KxQAction(tr(row.text), KxQGetIconSet(*row.icon), tr(row.menuText), QKeySequence(),
                          this, row.name, toggle)
          : new KxQAction(tr(row.text), tr(row.menuText), QKeySequence(), this, row.name, toggle);
  if (toggle) {
    // QAction emits toggled for changes made by the program as well as by a click. This is why
    // RefreshResultAction goes through SetOnQuietly: an ordinary change of the check during a
    // refresh would run this slot and send a command.
    connect(action, &QAction::toggled, this, row.slot);
    connect(action, &KxQAction::signalRefreshState, this, row.refresh);
  }
  return action;
}

// Creates the full set of actions first, then places them in the menu and the toolbar. Both hold
// the same action objects, so enabling or checking an action shows in both places at once.
void MqMainWindow::CreateResultMenu()
{
  // The two entries without a slot are plain actions; their trigger is connected below.
  const ResultFamilyToggle rows[kResultActionCount] = {
      {QT_TR_NOOP("Show &Filled Contours"), QT_TR_NOOP("Filled Contours"), &kMqIconSet6_0,
       "m_pResultFringesAction", &MqMainWindow::slotResultFringes,
       &MqMainWindow::slotResultFringes_R},
      {QT_TR_NOOP("Show &Vectors"), QT_TR_NOOP("Vectors"), &kMqIconSet6_1, "m_pResultVectorsAction",
       &MqMainWindow::slotResultVectors, &MqMainWindow::slotResultVectors_R},
      {QT_TR_NOOP("Show &Displacements"), QT_TR_NOOP("Displacements"), &kMqIconSet6_2,
       "m_pResultDisplacementsAction", &MqMainWindow::slotResultDisplacements,
       &MqMainWindow::slotResultDisplacements_R},
      {QT_TR_NOOP("Scalar Node &Average Results"), QT_TR_NOOP("Node Average Results"), nullptr,
       "m_pResultScalarNodeAverageAction", &MqMainWindow::slotResultScalarNodeAverage,
       &MqMainWindow::slotResultScalarNodeAverage_R},
      {QT_TR_NOOP("Vector Node Av&erage Results"), QT_TR_NOOP("Node Average Results"), nullptr,
       "m_pResultVectorNodeAverageAction", &MqMainWindow::slotResultVectorNodeAverage,
       &MqMainWindow::slotResultVectorNodeAverage_R},
      {QT_TR_NOOP("Show &Peaks"), QT_TR_NOOP("Show Peaks"), nullptr, "m_pResultShowPeaksAction",
       nullptr, nullptr},
      {QT_TR_NOOP("Show Va&lues"), QT_TR_NOOP("Show Values"), nullptr, "m_pResultShowValuesAction",
       nullptr, nullptr},
      {QT_TR_NOOP("Show Scalar &Min/Max Values"), QT_TR_NOOP("Scalar Min/Max Values"), nullptr,
       "m_pResultShowMinMaxAction", &MqMainWindow::slotResultShowMinMax,
       &MqMainWindow::slotResultShowMinMax_R},
      {QT_TR_NOOP("Show Scalar Min/Max Values From &Visible Items"),
       QT_TR_NOOP("Show Scalar Min/Max Values From Visible Items"), nullptr,
       "m_pResultShowMinMaxFromVisibleItemsAction",
       &MqMainWindow::slotResultShowMinMaxFromVisibleItems,
       &MqMainWindow::slotResultShowMinMaxFromVisibleItems_R},
      {QT_TR_NOOP("Show Scalar Results In Label"), QT_TR_NOOP("Show Scalar Results In Label"),
       nullptr, "m_pResultShowLabelResultsAction", &MqMainWindow::slotResultShowLabelResults,
       &MqMainWindow::slotResultShowLabelResults_R},
      {QT_TR_NOOP("Show Out Of Range Results As Undefined"),
       QT_TR_NOOP("Show Out Of Range Results As Undefined"), nullptr,
       "m_pResultOutOfRangeUndefinedAction", &MqMainWindow::slotResultOutOfRangeUndefined,
       &MqMainWindow::slotResultOutOfRangeUndefined_R},
      {QT_TR_NOOP("&Color Contour Lines By Scalar"), QT_TR_NOOP("Color Contour Lines By Scalar"),
       nullptr, "m_pResultColorContoursByScalarAction",
       &MqMainWindow::slotResultColorContoursByScalar,
       &MqMainWindow::slotResultColorContoursByScalar_R},
      {QT_TR_NOOP("&Annotate Contour Lines"), QT_TR_NOOP("Annotate Contour Lines"), nullptr,
       "m_pResultContoursAnnotateAction", &MqMainWindow::slotResultContoursAnnotate,
       &MqMainWindow::slotResultContoursAnnotate_R},
  };
  // One index runs through the table, the array and the enumeration, which is what lets the code
  // below pick actions by name.
  for (int i = 0; i < kResultActionCount; i++)
    m_pResultActions[i] = CreateResultFamilyToggle(rows[i]);
  connect(m_pResultActions[kResultShowPeaks], &QAction::triggered, this,
          &MqMainWindow::slotResultShowPeaks);
  connect(m_pResultActions[kResultShowValues], &QAction::triggered, this,
          &MqMainWindow::slotResultShowValues);

  m_pResultMenu = new KxQPopupMenu(this, "Result");
  // -1 stands for a separator; Show Peaks and Show Values are placed nowhere.
  const int menuOrder[] = {kResultFringes,
                           kResultVectors,
                           kResultDisplacements,
                           -1,
                           kResultScalarNodeAverage,
                           kResultVectorNodeAverage,
                           -1,
                           kResultShowMinMax,
                           kResultShowMinMaxFromVisibleItems,
                           -1,
                           kResultShowLabelResults,
                           kResultOutOfRangeUndefined,
                           kResultColorContoursByScalar,
                           kResultContoursAnnotate};
  for (int index : menuOrder) {
    // The sign is tested before the value is used, so -1 never becomes an array index.
    if (index < 0)
      m_pResultMenu->addSeparator();
    else
      m_pResultActions[index]->addTo(m_pResultMenu);
  }
  m_pResultMenu->setTitle(tr("&Result"));
  AddMenuBeforeHelp(m_pResultMenu);

  m_pResultToolBar = new KxQToolBar(tr("Result Toolbar"), this, this, false, "Result Toolbar");
  // These are the three actions whose rows carry an icon; the others appear in no toolbar here.
  for (int index : {kResultFringes, kResultVectors, kResultDisplacements})
    m_pResultActions[index]->addTo(m_pResultToolBar);
}

// The refresh slots come together here, each passing its index and the state it read from the
// case. An action is enabled only while the active case has at least one part attribute record.
void MqMainWindow::RefreshResultAction(int index, bool checked)
{
  KxQAction* action = m_pResultActions[index];
  if (!action) return;
  const MqViewCase* viewCase = MqGetActiveViewCase();
  const bool enabled = viewCase && viewCase->GetNumPartAttributes() > 0;
  // Unchanged values are not set again: a change would schedule another idle pass.
  if (action->isEnabled() != enabled) action->setEnabled(enabled);
  // A disabled action keeps its last check mark. When no case is active, for instance, the entry
  // is greyed but not unchecked; the mark is brought up to date at the first refresh with a case
  // that has part records.
  if (enabled && action->isChecked() != checked) action->SetOnQuietly(checked);
}

// Sets the switch on all parts through the part class object, not on a selection. Without that
// object nothing is sent.
void MqMainWindow::slotResultFringes(bool on)
{
  if (MqObjectClass* parts = MqGetViewCaseObjectClass(kResultPartClass))
    parts->ApplyBoolCommand(kResultFilledContoursProperty, on, MqObjectClass::kApplyToAll);
}

// The check means that all parts have the switch on. With three parts of which two show filled
// contours, the action is unchecked, so the next click sends true and turns the third on as well.
void MqMainWindow::slotResultFringes_R()
{
  RefreshResultAction(kResultFringes,
                      ResultAllPartsShow(MqGetActiveViewCase(), KX_PB_PA_DRAW_FRINGE_COLORS));
}

// Works as for the filled contours, with the vector switch: the new state goes to all parts,
// whatever each had before.
void MqMainWindow::slotResultVectors(bool on)
{
  if (MqObjectClass* parts = MqGetViewCaseObjectClass(kResultPartClass))
    parts->ApplyBoolCommand(kResultVectorsProperty, on, MqObjectClass::kApplyToAll);
}

void MqMainWindow::slotResultVectors_R()
{
  RefreshResultAction(kResultVectors,
                      ResultAllPartsShow(MqGetActiveViewCase(), KX_PB_PA_DRAW_VECTORS));
}

// The displacement switch is also set for all parts together, so a mixed state among the parts is
// lost at the first click.
void MqMainWindow::slotResultDisplacements(bool on)
{
  if (MqObjectClass* parts = MqGetViewCaseObjectClass(kResultPartClass))
    parts->ApplyBoolCommand(kResultDisplacementsProperty, on, MqObjectClass::kApplyToAll);
}

// Read from the part records at each refresh, so a change made by some other route than this
// action shows here too.
void MqMainWindow::slotResultDisplacements_R()
{
  RefreshResultAction(kResultDisplacements,
                      ResultAllPartsShow(MqGetActiveViewCase(), KX_PB_PA_DISPLACEMENTS));
}

void MqMainWindow::slotResultScalarNodeAverage(bool on)
{
  MqCommandHandler* commands = ResultCommands();
  // The call carries only the flag. The active case is tested merely for being there, and without
  // one nothing is sent.
  if (commands && MqGetActiveViewCase()) commands->GetScalarModule().SetNodeAverage(on);
}

void MqMainWindow::slotResultScalarNodeAverage_R()
{
  const MqViewCase* viewCase = MqGetActiveViewCase();
  // With no active case the state passed is false, but RefreshResultAction then disables the
  // action and leaves its check alone.
  RefreshResultAction(kResultScalarNodeAverage, viewCase && viewCase->GetShowNodeAvgResults());
}

// The counterpart of the scalar toggle, sent to the vector module, so scalar and vector averaging
// are switched separately.
void MqMainWindow::slotResultVectorNodeAverage(bool on)
{
  MqCommandHandler* commands = ResultCommands();
  if (commands && MqGetActiveViewCase()) commands->GetVectorModule().SetNodeAverage(on);
}

void MqMainWindow::slotResultVectorNodeAverage_R()
{
  // The stored byte itself: only 1 counts as on.
  const MqViewCase* viewCase = MqGetActiveViewCase();
  // The value object is made with the identifier of the property wanted, then filled by the case.
  // A failed read counts as off, and so does a stored 2.
  KxPropertyValue value(KX_PB_PA_VECTORS_NODE_AVERAGE);
  const bool on =
      viewCase && viewCase->GetPartAttributesProperty(&value, 0, -1) && value.GetBool() == 1;
  RefreshResultAction(kResultVectorNodeAverage, on);
}

void MqMainWindow::slotResultShowPeaks() {}

void MqMainWindow::slotResultShowValues() {}

// Sent only while a case is active, as with the two averaging toggles.
void MqMainWindow::slotResultShowMinMax(bool on)
{
  MqCommandHandler* commands = ResultCommands();
  if (commands && MqGetActiveViewCase()) commands->GetScalarModule().SetShowMinMax(on);
}

void MqMainWindow::slotResultShowMinMax_R()
{
  const MqViewCase* viewCase = MqGetActiveViewCase();
  RefreshResultAction(kResultShowMinMax, viewCase && viewCase->GetShowScalarMinMax());
}

// Here the command handler is the only condition; no active case is looked up. The refresh slot
// still disables the action while the active case is missing or has no part records.
void MqMainWindow::slotResultShowMinMaxFromVisibleItems(bool on)
{
  if (MqCommandHandler* commands = ResultCommands())
    commands->GetScalarModule().SetShowMinMaxFromVisibleItems(on);
}

// This state is read apart from that of the plain min/max toggle, so either entry can be checked
// without the other.
void MqMainWindow::slotResultShowMinMaxFromVisibleItems_R()
{
  const MqViewCase* viewCase = MqGetActiveViewCase();
  RefreshResultAction(kResultShowMinMaxFromVisibleItems,
                      viewCase && viewCase->GetShowScalarMinMaxFromVisibleItems());
}

// Goes to the view case module, as the out-of-range toggle does, while the min/max and contour
// line toggles go to the scalar module.
void MqMainWindow::slotResultShowLabelResults(bool on)
{
  if (MqCommandHandler* commands = ResultCommands())
    commands->GetViewcaseModule().ShowLabelResults(on);
}

void MqMainWindow::slotResultShowLabelResults_R()
{
  const MqViewCase* viewCase = MqGetActiveViewCase();
  RefreshResultAction(kResultShowLabelResults, viewCase && viewCase->GetShowLabelResults());
}

void MqMainWindow::slotResultOutOfRangeUndefined(bool on)
{
  if (MqCommandHandler* commands = ResultCommands())
    commands->GetViewcaseModule().OutOfRangeUndefined(on);
}

// Follows the flag held by the active case, so switching to another case can change the check
// without a click.
void MqMainWindow::slotResultOutOfRangeUndefined_R()
{
  const MqViewCase* viewCase = MqGetActiveViewCase();
  RefreshResultAction(kResultOutOfRangeUndefined, viewCase && viewCase->GetOutOfRangeUndefined());
}

// The new state is not stored in the window: it goes to the scalar module, and the refresh slot
// reads it back from the case.
void MqMainWindow::slotResultColorContoursByScalar(bool on)
{
  if (MqCommandHandler* commands = ResultCommands())
    commands->GetScalarModule().SetColorContoursByScalar(on);
}

void MqMainWindow::slotResultColorContoursByScalar_R()
{
  const MqViewCase* viewCase = MqGetActiveViewCase();
  RefreshResultAction(kResultColorContoursByScalar,
                      viewCase && viewCase->GetColorContoursByScalar());
}

void MqMainWindow::slotResultContoursAnnotate(bool on)
{
  if (MqCommandHandler* commands = ResultCommands())
    commands->GetScalarModule().SetAnnotateContourLines(on);
}

// If the command did not take effect, the next refresh with an enabled action sets the check back
// to what the case reports.
void MqMainWindow::slotResultContoursAnnotate_R()
{
  const MqViewCase* viewCase = MqGetActiveViewCase();
  RefreshResultAction(kResultContoursAnnotate, viewCase && viewCase->GetAnnotateContourLines());
}
