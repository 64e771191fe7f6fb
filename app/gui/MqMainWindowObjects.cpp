// The Objects menu and toolbar: new cut planes, iso-surfaces, iso-volumes, particle traces
// and annotations of the active case; those placed by a pick wait for it.
#include "KxQAction.h"
#include "KxQIconStrip.h"
#include "KxQPopupMenu.h"
#include "KxQString.h"
#include "KxQToolBar.h"
#include "KxString.h"
#include "MqCommandHandler.h"
#include "MqGlobals.h"
#include "MqIcons.h"
#include "MqMainWindow.h"
#include "MqUILink.h"
#include "MqViewManager.h"

namespace {

// The values index both the table in CreateObjectsMenu and m_pObjectsActions, and they set the
// order in the menu and the toolbar. A new entry needs a row at the same position, and
// kObjectsActionCount must stay last because it sizes the table.
enum ObjectsActionIndex {
  kObjectsCutplane,
  kObjectsIsoSurface,
  kObjectsIsoVolume,
  kObjectsParticleTrace,
  kObjectsParticleTraceBox,
  kObjectsAnnotationNote,
  kObjectsAnnotationDistance,
  kObjectsAnnotationAngle,
  kObjectsActionCount
};

// The commands "cutplane new", "isosurface new", "isovolume new".
constexpr int kObjectsNewCutplaneCommand = 100119;
constexpr int kObjectsNewIsoSurfaceCommand = 100128;
constexpr int kObjectsNewIsoVolumeCommand = 100134;
// The object classes of particle traces and annotations.
constexpr int kObjectsTraceClass = 4096;
constexpr int kObjectsAnnotationClass = 128;
// The workspace page of the case's scene objects.
constexpr int kObjectsWorkspacePage = 4;

}  // namespace

// Builds the menu and the toolbar in one pass over a table, so that both share the same action
// objects and one refresh updates the entry in both places.
void MqMainWindow::CreateObjectsMenu()
{
  // The text is only marked for translation in the table; tr() translates it when the action is
  // made, and the result serves for both texts of the action. The two member pointers are the slot
  // that runs the entry and the slot that refreshes it.
  struct Row {
    const char* text;
    const KxQIconSetRef* icon;
    const char* name;
    void (MqMainWindow::*slot)();
    void (MqMainWindow::*refresh)();
  };
  // A row's position must equal its enum value. slotObjectsNewIsoVolume_R, for example, refreshes
  // index 2, so the third row has to be the iso-volume one; a misplaced row would have another
  // action enabled in its stead.
  const Row rows[kObjectsActionCount] = {
      {QT_TR_NOOP("New Cutplane"), &kMqIconSet7_0, "m_pObjectsNewCutplaneAction",
       &MqMainWindow::slotObjectsNewCutplane, &MqMainWindow::slotObjectsNewCutplane_R},
      {QT_TR_NOOP("New Iso-Surface"), &kMqIconSet7_1, "m_pObjectsNewIsoSurfaceAction",
       &MqMainWindow::slotObjectsNewIsoSurface, &MqMainWindow::slotObjectsNewIsoSurface_R},
      {QT_TR_NOOP("New Iso-Volume"), &kMqIconSet7_2, "m_pObjectsNewIsoVolumeAction",
       &MqMainWindow::slotObjectsNewIsoVolume, &MqMainWindow::slotObjectsNewIsoVolume_R},
      {QT_TR_NOOP("New Particle Trace"), &kMqIconSet7_3, "m_pObjectsNewParticleTraceAction",
       &MqMainWindow::slotObjectsNewParticleTrace, &MqMainWindow::slotObjectsNewParticleTrace_R},
      {QT_TR_NOOP("New Particle Trace Box"), &kMqIconSet7_4, "m_pObjectsNewParticleTraceBoxAction",
       &MqMainWindow::slotObjectsNewParticleTraceBox,
       &MqMainWindow::slotObjectsNewParticleTraceBox_R},
      {QT_TR_NOOP("New Annotation: Note"), &kMqIconSet7_5, "m_pObjectsNewAnnotationNoteAction",
       &MqMainWindow::slotObjectsNewAnnotationNote, &MqMainWindow::slotObjectsNewAnnotationNote_R},
      {QT_TR_NOOP("New Annotation: Distance measurement"), &kMqIconSet7_6,
       "m_pObjectsNewAnnotationDistanceAction", &MqMainWindow::slotObjectsNewAnnotationDistance,
       &MqMainWindow::slotObjectsNewAnnotationDistance_R},
      {QT_TR_NOOP("New Annotation: Angle measurement"), &kMqIconSet7_7,
       "m_pObjectsNewAnnotationAngleAction", &MqMainWindow::slotObjectsNewAnnotationAngle,
       &MqMainWindow::slotObjectsNewAnnotationAngle_R},
  };
  m_pObjectsMenu = new KxQPopupMenu(this, "Objects");
  m_pObjectsToolBar = new KxQToolBar(tr("Objects Toolbar"), this, this, false, "Objects Toolbar");
  for (int i = 0; i < kObjectsActionCount; i++) {
    const Row& row = rows[i];
    auto* action = new KxQAction(tr(row.text), KxQGetIconSet(*row.icon), tr(row.text),
                                 QKeySequence(), this, row.name);
    connect(action, &QAction::triggered, this, row.slot);
    connect(action, &KxQAction::signalRefreshState, this, row.refresh);
    // The refresh slots find their action through this array, not through the sender.
    m_pObjectsActions[i] = action;
    // The separator comes before index 5 and parts the five scene objects from the three
    // annotations. It goes into the menu alone.
    if (i == kObjectsAnnotationNote) m_pObjectsMenu->addSeparator();
    action->addTo(m_pObjectsMenu);
    action->addTo(m_pObjectsToolBar);
  }
  m_pObjectsMenu->setTitle(tr("&Objects"));
  AddMenuBeforeHelp(m_pObjectsMenu);
}

// The shared rule of all entries: they are enabled while there is an active view case. The state
// is set only when it differs, so a refresh that finds nothing new causes no change. The index
// must be one of the enum's action values, as it is not range-checked.
void MqMainWindow::RefreshObjectsAction(int index)
{
  KxQAction* action = m_pObjectsActions[index];
  const bool enabled = MqGetActiveViewCase() != nullptr;
  if (action && action->isEnabled() != enabled) action->setEnabled(enabled);
}

// Second half of the entries that create a trace or an annotation: it shows the workspace page
// and, for a property ID other than 0, starts the pick that fills that property of the new object.
// The prompt is an untranslated text marked with QT_TR_NOOP; it may be null only when propertyID
// is 0, because the call then returns before the prompt is used.
void MqMainWindow::RequestObjectPick(int made, int objectType, int propertyID, const char* prompt,
                                     int itemType, int mode)
{
  // The creation result has to be exactly 256; with any other value neither the page nor a running
  // pick is touched.
  if (made != 256) return;
  MqUILink* link = MqGetUILink();
  // This comes before the test of the property ID, so that an object without a pick, such as the
  // trace box, still brings its page up.
  if (link) link->ShowProjectWorkspacePage(kObjectsWorkspacePage);
  if (propertyID == 0) return;
  // The new object is its class's selected one: the pick goes to it.
  MqObjectClass* target = MqGetViewCaseObjectClass(objectType);
  MqViewManager* views = MqGetViewManager();
  if (!target || !views) return;
  views->StartPropertyPick(propertyID, KxQToKxString(tr(prompt)), itemType, mode, target);
  // The button is marked last, after the returns above, so that it does not show a pick that was
  // never started.
  if (link) link->SetPropWidgetPickButton(propertyID, true);
}

// The name is passed blank and the command number goes along with it. No pick follows, so the
// result of New is not needed; the iso-surface and iso-volume slots work the same way.
void MqMainWindow::slotObjectsNewCutplane()
{
  if (MqCommandHandler* commands = MqGetCommandHandler())
    commands->GetCutplaneModule().New(KxString(u""), kObjectsNewCutplaneCommand);
}

// The slot gets no argument telling which action asked, so each entry has its own small slot that
// supplies the index.
void MqMainWindow::slotObjectsNewCutplane_R()
{
  RefreshObjectsAction(kObjectsCutplane);
}

void MqMainWindow::slotObjectsNewIsoSurface()
{
  if (MqCommandHandler* commands = MqGetCommandHandler())
    commands->GetIsosurfaceModule().New(KxString(u""), kObjectsNewIsoSurfaceCommand);
}

void MqMainWindow::slotObjectsNewIsoSurface_R()
{
  RefreshObjectsAction(kObjectsIsoSurface);
}

void MqMainWindow::slotObjectsNewIsoVolume()
{
  if (MqCommandHandler* commands = MqGetCommandHandler())
    commands->GetIsovolumeModule().New(KxString(u""), kObjectsNewIsoVolumeCommand);
}

void MqMainWindow::slotObjectsNewIsoVolume_R()
{
  RefreshObjectsAction(kObjectsIsoVolume);
}

// The second argument of New tells the two trace entries apart: 1 here, 4 for the trace box. The
// seed point is then picked into property 1700 of the new trace.
void MqMainWindow::slotObjectsNewParticleTrace()
{
  MqCommandHandler* commands = MqGetCommandHandler();
  if (!commands) return;
  const int made = commands->GetParticleTraceModule().New(KxString(u""), 1);
  RequestObjectPick(made, kObjectsTraceClass, 1700, QT_TR_NOOP("Seed point"), 11, 6);
}

void MqMainWindow::slotObjectsNewParticleTrace_R()
{
  RefreshObjectsAction(kObjectsParticleTrace);
}

void MqMainWindow::slotObjectsNewParticleTraceBox()
{
  MqCommandHandler* commands = MqGetCommandHandler();
  if (!commands) return;
  const int made = commands->GetParticleTraceModule().New(KxString(u""), 4);
  // Property ID 0 asks for the workspace page only, which is why the prompt can be null and the
  // last two numbers are unused.
  RequestObjectPick(made, kObjectsTraceClass, 0, nullptr, 0, 0);
}

void MqMainWindow::slotObjectsNewParticleTraceBox_R()
{
  RefreshObjectsAction(kObjectsParticleTraceBox);
}

// The three annotation entries differ in the number given to New (1 for a note, 2 for a distance,
// 5 for an angle) and in the property and mode of the pick that follows.
void MqMainWindow::slotObjectsNewAnnotationNote()
{
  MqCommandHandler* commands = MqGetCommandHandler();
  if (!commands) return;
  const int made = commands->GetAnnotationModule().New(KxString(u""), 1);
  RequestObjectPick(made, kObjectsAnnotationClass, 305, QT_TR_NOOP("Position"), 1, 6);
}

void MqMainWindow::slotObjectsNewAnnotationNote_R()
{
  RefreshObjectsAction(kObjectsAnnotationNote);
}

void MqMainWindow::slotObjectsNewAnnotationDistance()
{
  MqCommandHandler* commands = MqGetCommandHandler();
  if (!commands) return;
  const int made = commands->GetAnnotationModule().New(KxString(u""), 2);
  // The request names the first position, property 307. The mode is 7 here, against 6 for the note
  // and 9 for the angle, so the three calls are not interchangeable.
  RequestObjectPick(made, kObjectsAnnotationClass, 307, QT_TR_NOOP("Pos. 1"), 1, 7);
}

void MqMainWindow::slotObjectsNewAnnotationDistance_R()
{
  RefreshObjectsAction(kObjectsAnnotationDistance);
}

void MqMainWindow::slotObjectsNewAnnotationAngle()
{
  MqCommandHandler* commands = MqGetCommandHandler();
  if (!commands) return;
  const int made = commands->GetAnnotationModule().New(KxString(u""), 5);
  // The prompt is the same as for the distance, but the property is 318: the two kinds keep their
  // first position under different IDs.
  RequestObjectPick(made, kObjectsAnnotationClass, 318, QT_TR_NOOP("Pos. 1"), 1, 9);
}

void MqMainWindow::slotObjectsNewAnnotationAngle_R()
{
  RefreshObjectsAction(kObjectsAnnotationAngle);
}
