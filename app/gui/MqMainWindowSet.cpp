// The Set menu and toolbar: how the item sets of the active case's database limit what it
// shows, and whether set colours are drawn.
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFrameGenerator.h"
#include "KxQAction.h"
#include "KxQPopupMenu.h"
#include "KxQToolBar.h"
#include "MqCommandHandler.h"
#include "MqGlobals.h"
#include "MqIcons.h"
#include "MqMainWindow.h"
#include "MqViewCase.h"

namespace {

// The values index both m_pSetActions and the rows table in CreateSetMenu, so a new entry needs
// its row at the same position. kSetActionCount must stay last, since it gives the number of rows.
enum SetActionIndex {
  kSetWholeModel,
  kSetVisibleSets,
  kSetComplement,
  kSetColors,
  kSetActionCount
};

// The active case when its database lists at least one set.
const MqViewCase* SetCaseWithSets()
{
  const MqViewCase* viewCase = MqGetActiveViewCase();
  const KxDatabase* database = viewCase ? viewCase->GetDatabase() : nullptr;
  const KxDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;
  return meta && meta->m_apSetInfo.GetSize() > 0 ? viewCase : nullptr;
}

// The frame generator's set mode (0 whole model, 1 visible sets, 2 complement), -1 without
// a generator.
int SetModeOf(const MqViewCase* viewCase)
{
  // A null case is accepted and ends in -1. That equals none of the modes 0, 1 and 2, so the three
  // mode entries all come out unchecked when SetCaseWithSets finds nothing.
  const KxFrameGenerator* generator = viewCase ? viewCase->GetFrameGenerator() : nullptr;
  return generator ? generator->GetSetMode() : -1;
}

// Hands one of the keywords "wholemodel", "visible" or "complement" to the set module. Without a
// command handler the request is dropped.
void SetRunMode(const char16_t* mode)
{
  if (MqCommandHandler* commands = MqGetCommandHandler())
    commands->GetSetModule().SetMode(KxString(mode));
}

}  // namespace

void MqMainWindow::CreateSetMenu()
{
  // The rows stand in the order of SetActionIndex, because the loop below uses one index for the
  // row and for m_pSetActions.
  const ResultFamilyToggle rows[kSetActionCount] = {
      {QT_TR_NOOP("Show &Whole Model"), QT_TR_NOOP("Show Whole Model"), &kMqIconSet6_3,
       "m_pSetShowWholeModelAction", &MqMainWindow::slotSetShowWholeModel,
       &MqMainWindow::slotSetShowWholeModel_R},
      {QT_TR_NOOP("Show &Visible Sets"), QT_TR_NOOP("Show Visible Sets"), &kMqIconSet6_4,
       "m_pSetShowVisibleSetsAction", &MqMainWindow::slotSetShowVisibleSets,
       &MqMainWindow::slotSetShowVisibleSets_R},
      {QT_TR_NOOP("Show &Complement"), QT_TR_NOOP("Show Complement"), &kMqIconSet6_5,
       "m_pSetShowComplementAction", &MqMainWindow::slotSetShowComplement,
       &MqMainWindow::slotSetShowComplement_R},
      {QT_TR_NOOP("Show &Set Colors"), QT_TR_NOOP("Show Set Colors"), &kMqIconSet6_6,
       "m_pSetShowSetColorsAction", &MqMainWindow::slotSetShowSetColors,
       &MqMainWindow::slotSetShowSetColors_R},
  };
  m_pSetMenu = new KxQPopupMenu(this, "Set");
  m_pSetToolBar = new KxQToolBar(tr("Set Toolbar"), this, this, false, "Set Toolbar");
  for (int i = 0; i < kSetActionCount; i++) {
    KxQAction* action = CreateResultFamilyToggle(rows[i]);
    m_pSetActions[i] = action;
    // The colour entry is set apart because it is switched independently, while the first three
    // show one shared mode.
    if (i == kSetColors) {
      m_pSetMenu->addSeparator();
      m_pSetToolBar->addSeparator();
    }
    action->addTo(m_pSetMenu);
    action->addTo(m_pSetToolBar);
  }
  m_pSetMenu->setTitle(tr("&Set"));
  AddMenuBeforeHelp(m_pSetMenu);
}

// The four _R slots end here, each with its index and the state it read. Without a case that lists
// sets the entry is disabled and unchecked, whatever the caller passes.
void MqMainWindow::RefreshSetAction(int index, bool checked)
{
  KxQAction* action = m_pSetActions[index];
  if (!action) return;
  const bool enabled = SetCaseWithSets() != nullptr;
  // Setters are called only on a real difference, so a refresh that finds nothing new leaves the
  // action untouched.
  if (action->isEnabled() != enabled) action->setEnabled(enabled);
  // A disabled entry shows no check.
  const bool shown = enabled && checked;
  if (action->isChecked() != shown) action->SetOnQuietly(shown);
}

void MqMainWindow::slotSetShowWholeModel(bool on)
{
  // Switching an entry off sends nothing, because a mode is left only by choosing another one.
  // Going from visible sets to the complement thus gives one SetMode call, from the entry that
  // goes on.
  if (on) SetRunMode(u"wholemodel");
}

void MqMainWindow::slotSetShowWholeModel_R()
{
  RefreshSetAction(kSetWholeModel, SetModeOf(SetCaseWithSets()) == 0);
}

void MqMainWindow::slotSetShowVisibleSets(bool on)
{
  if (on) SetRunMode(u"visible");
}

void MqMainWindow::slotSetShowVisibleSets_R()
{
  RefreshSetAction(kSetVisibleSets, SetModeOf(SetCaseWithSets()) == 1);
}

void MqMainWindow::slotSetShowComplement(bool on)
{
  if (on) SetRunMode(u"complement");
}

void MqMainWindow::slotSetShowComplement_R()
{
  RefreshSetAction(kSetComplement, SetModeOf(SetCaseWithSets()) == 2);
}

void MqMainWindow::slotSetShowSetColors(bool on)
{
  // Unlike the mode entries, this one passes on both states, since off is a request of its own
  // here.
  if (MqCommandHandler* commands = MqGetCommandHandler())
    commands->GetSetModule().ShowSetColors(on);
}

void MqMainWindow::slotSetShowSetColors_R()
{
  const MqViewCase* viewCase = SetCaseWithSets();
  // The case is tested before it is asked, as SetCaseWithSets may return null; the entry is then
  // unchecked.
  RefreshSetAction(kSetColors, viewCase && viewCase->GetShowSetColors());
}
