// The Case menu and toolbar: how the active case's parts are drawn (draw style, mesh,
// outline mesh) and the frozen node, also offered in a view's context menu. Every change
// goes through the part class or a case command, so command logging records it.
#include <QKeySequence>
#include <QMenuBar>
#include <QMetaObject>
#include <QPointer>

#include "KxAPIPropertyIDs.h"
#include "KxFrame.h"
#include "KxPart.h"
#include "KxQAction.h"
#include "KxQIconStrip.h"
#include "KxQPopupMenu.h"
#include "KxQToolBar.h"
#include "KxSelection.h"
#include "KxSelectionManager.h"
#include "MqCMViewcase.h"
#include "MqCommandHandler.h"
#include "MqGlobals.h"
#include "MqIcons.h"
#include "MqMainWindow.h"
#include "MqObjectClass.h"
#include "MqObjectClassManager.h"
#include "MqPropertiesObject.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"

namespace {

// Part-class property keys of the draw style, the mesh and the outline mesh.
const int kMqPartDrawStyleKey = 64;
const int kMqPartMeshKey = 51;
const int kMqPartOutlineMeshKey = 59;

// The class object through which the slots change all parts of a case; null without a case or a
// class manager. A non-null result therefore proves that the case exists, and
// slotDisplayFreezeNode relies on this.
MqObjectClass* MqCasePartClass(MqViewCase* viewCase)
{
  return viewCase && viewCase->GetOCManager() ? viewCase->GetOCManager()->GetClass(8) : nullptr;
}

// True also proves that the case pointer is not null, so the refresh slots may use it after this
// test alone.
bool MqCaseHasParts(const MqViewCase* viewCase)
{
  return viewCase && viewCase->GetNumPartAttributes() > 0;
}

// The one selected item of the case when it is a node, else null.
const KxSelectItem* MqCaseSelectedNode(MqViewCase* viewCase)
{
  const KxSelectionManager* selection = viewCase ? viewCase->GetSelectionManager() : nullptr;
  // Selection type 1 is the node type. With two nodes selected the result is null, as it is for
  // one item of another type.
  if (!selection || selection->GetNumItems() != 1 || selection->GetSelectionType() != 1)
    return nullptr;
  return selection->GetItem(0);
}

// The part ID of the frame part the item lies in, from the frame the active view shows
// (else the case's first frame); false when that part cannot be found.
bool MqCaseSelectedPartID(MqViewCase* viewCase, const KxSelectItem& item, KxIntQuad* partID)
{
  MqView* view = MqGetActiveView();
  const KxFrame* frame = view ? view->GetCurrentFrame() : nullptr;
  // A frame can only come from a view, so the view is not null when the second test runs. If the
  // view shows another case, its parts do not belong to this selection and the first frame of this
  // case is used.
  if (!frame || view->GetCurrentFrameSet() != viewCase)
    frame = viewCase->GetNumFrames() > 0 ? viewCase->GetFrame(0) : nullptr;
  const int index = item.GetIndex(KX_SELECT_PART);
  // The selection holds a part index, which is looked up in the frame to get the lasting part ID.
  // With 3 parts the valid indices are 0 to 2. On false, partID is left unwritten.
  if (!frame || index < 0 || index >= frame->GetNumParts() || !frame->GetPart(index)) return false;
  *partID = frame->GetPart(index)->GetPartID();
  return true;
}

MqCMViewcase* MqCaseModule()
{
  MqCommandHandler* handler = MqGetCommandHandler();
  return handler ? &handler->GetViewcaseModule() : nullptr;
}

}  // namespace

void MqMainWindow::CreateCaseMenu()
{
  struct Style {
    const char* text;
    int key;
    const KxQIconSetRef* icon;
  };
  // The position in this table is the draw style value itself. slotDisplayShowAs sends the index
  // as the style, and slotDisplayShowAsActGrp_R compares the index with the style it reads.
  // Reordering the rows would change what each entry does: row 2, "Show As Points", sends 2.
  const Style styles[5] = {
      {"Show As Surface", Qt::CTRL + Qt::Key_S, &kMqIconSet4_0},
      {"Show As Lines", Qt::CTRL + Qt::Key_L, &kMqIconSet4_1},
      {"Show As Points", Qt::CTRL + Qt::Key_P, &kMqIconSet4_2},
      {"Show As Outline", Qt::CTRL + Qt::Key_O, &kMqIconSet4_3},
      {"Show As Hidden Lines", Qt::CTRL + Qt::Key_H, &kMqIconSet4_4},
  };
  // Not exclusive: the refresh sets at most one on, and a case whose parts differ shows
  // none.
  m_pDisplayShowAsActGrp = new KxQActionGroup(this, "m_pDisplayShowAsActGrp", false);
  for (int i = 0; i < 5; i++) {
    const QString text = tr(styles[i].text);
    m_pDisplayShowAsActions[i] =
        new KxQAction(text, KxQGetIconSet(*styles[i].icon), text, QKeySequence(styles[i].key),
                      m_pDisplayShowAsActGrp, nullptr, true);
    // The five actions share one slot, which tells them apart by sender().
    connect(m_pDisplayShowAsActions[i], &QAction::triggered, this,
            &MqMainWindow::slotDisplayShowAs);
  }
  connect(m_pDisplayShowAsActGrp, &KxQActionGroup::signalRefreshState, this,
          &MqMainWindow::slotDisplayShowAsActGrp_R);

  // Makes a checkable action without a shortcut whose slot receives the new state. The connection
  // is to toggled, which also fires when code flips the mark, so the refresh slots go through
  // SetOnQuietly.
  auto toggle = [this](const char* label, const KxQIconSetRef& icon,
                       void (MqMainWindow::*slot)(bool), void (MqMainWindow::*refresh)()) {
    const QString text = tr(label);
    auto* action =
        new KxQAction(text, KxQGetIconSet(icon), text, QKeySequence(), this, nullptr, true);
    connect(action, &QAction::toggled, this, slot);
    connect(action, &KxQAction::signalRefreshState, this, refresh);
    return action;
  };
  m_pDisplayMeshAction = toggle("Mesh", kMqIconSet4_5, &MqMainWindow::slotDisplayMesh,
                                &MqMainWindow::slotDisplayMesh_R);
  m_pDisplayOutlineMeshAction =
      toggle("Outline Mesh", kMqIconSet4_6, &MqMainWindow::slotDisplayOutlineMesh,
             &MqMainWindow::slotDisplayOutlineMesh_R);
  m_pDisplayFreezeNodeAction =
      toggle("Freeze Node", kMqIconSet4_7, &MqMainWindow::slotDisplayFreezeNode,
             &MqMainWindow::slotDisplayFreezeNode_R);

  m_pCasePopup = new KxQPopupMenu(this, "Case");
  m_pCasePopup->setTitle(tr("&Case"));
  m_pDisplayShowAsActGrp->addTo(m_pCasePopup);
  m_pCasePopup->addSeparator();
  m_pDisplayMeshAction->addTo(m_pCasePopup);
  m_pDisplayOutlineMeshAction->addTo(m_pCasePopup);
  m_pCasePopup->addSeparator();
  m_pDisplayFreezeNodeAction->addTo(m_pCasePopup);
  menuBar()->addMenu(m_pCasePopup);

  m_pCaseToolBar = new KxQToolBar(tr("Case Toolbar"), this, this, false, "Case Toolbar");
  m_pDisplayShowAsActGrp->addTo(m_pCaseToolBar);
  m_pCaseToolBar->addSeparator();
  m_pDisplayMeshAction->addTo(m_pCaseToolBar);
  m_pDisplayOutlineMeshAction->addTo(m_pCaseToolBar);
}

void MqMainWindow::slotDisplayShowAs()
{
  // sender() is set only while a slot runs in answer to a signal. A direct call matches no action,
  // leaves the style at -1 and changes nothing.
  int style = -1;
  for (int i = 0; i < 5; i++)
    if (sender() == m_pDisplayShowAsActions[i]) style = i;
  MqObjectClass* parts = MqCasePartClass(MqGetActiveViewCase());
  if (style < 0 || !parts) return;
  parts->ApplyIntCommand(kMqPartDrawStyleKey, style, MqObjectClass::kApplyToAll);
}

void MqMainWindow::slotDisplayMesh(bool on)
{
  if (MqObjectClass* parts = MqCasePartClass(MqGetActiveViewCase()))
    parts->ApplyBoolCommand(kMqPartMeshKey, on, MqObjectClass::kApplyToAll);
}

void MqMainWindow::slotDisplayOutlineMesh(bool on)
{
  if (MqObjectClass* parts = MqCasePartClass(MqGetActiveViewCase()))
    parts->ApplyBoolCommand(kMqPartOutlineMeshKey, on, MqObjectClass::kApplyToAll);
}

// Freezes the selected node or releases the frozen one. Releasing needs no selection and returns
// early; freezing needs one selected node and a part class that knows its part.
void MqMainWindow::slotDisplayFreezeNode(bool on)
{
  MqCMViewcase* module = MqCaseModule();
  MqViewCase* viewCase = MqGetActiveViewCase();
  if (!module) return;
  if (!on) {
    module->FreezeNodeOff();
    return;
  }
  const KxSelectItem* node = MqCaseSelectedNode(viewCase);
  MqObjectClass* parts = MqCasePartClass(viewCase);
  if (!node || !parts) return;
  const MqPropertiesObject* part = parts->GetPropertiesObject(node->GetIndex(KX_SELECT_PART));
  if (!part) return;
  // The case keeps one frozen node: the old one is released first, so the log shows both.
  if (viewCase->IsNodeFrozen()) module->FreezeNodeOff();
  // The command names the part by its name and the node by its index within the selection item, so
  // the part's properties object has to be found first.
  module->FreezeNodeByIndex(part->GetName(), node->GetIndex(KX_SELECT_NODE));
}

// This slot and the next take no argument because AddFreezeNodeItems calls them by name through
// QMetaObject::invokeMethod. Renaming either one breaks the context menu at run time, not at
// compile time.
void MqMainWindow::slotDisplayFreezeNodeOn()
{
  slotDisplayFreezeNode(true);
}

void MqMainWindow::slotDisplayFreezeNodeOff()
{
  slotDisplayFreezeNode(false);
}

void MqMainWindow::slotDisplayShowAsActGrp_R()
{
  MqViewCase* viewCase = MqGetActiveViewCase();
  const bool enabled = MqCaseHasParts(viewCase);
  int style = -1;
  // A failed read resets the style to -1, which equals no index from 0 to 4, so none is marked. A
  // style of 1 marks "Show As Lines" alone.
  if (enabled && !viewCase->GetPartAttributesInt(KX_PI_PA_DRAW_STYLE, &style, 0, -1)) style = -1;
  for (int i = 0; i < 5; i++) {
    m_pDisplayShowAsActions[i]->setEnabled(enabled);
    m_pDisplayShowAsActions[i]->SetOnQuietly(style == i);
  }
}

// Shared by the two mesh actions. The property read here must be the one that the matching slot
// writes through its part-class key; otherwise the mark would not follow the user's click. Without
// parts, the action is disabled and unmarked.
void MqMainWindow::RefreshCaseMeshAction(KxQAction* action, int propertyID)
{
  MqViewCase* viewCase = MqGetActiveViewCase();
  const bool enabled = MqCaseHasParts(viewCase);
  bool on = false;
  if (enabled && !viewCase->GetPartAttributesBool(propertyID, &on, 0, -1)) on = false;
  action->setEnabled(enabled);
  action->SetOnQuietly(on);
}

void MqMainWindow::slotDisplayMesh_R()
{
  RefreshCaseMeshAction(m_pDisplayMeshAction, KX_PB_PA_MESH);
}

void MqMainWindow::slotDisplayOutlineMesh_R()
{
  RefreshCaseMeshAction(m_pDisplayOutlineMeshAction, KX_PB_PA_OUTLINE_MESH);
}

void MqMainWindow::slotDisplayFreezeNode_R()
{
  MqViewCase* viewCase = MqGetActiveViewCase();
  // Enabling depends on the selection, the mark on the case, so the mark can show a frozen node
  // while nothing is selected.
  m_pDisplayFreezeNodeAction->setEnabled(MqCaseSelectedNode(viewCase) != nullptr);
  m_pDisplayFreezeNodeAction->SetOnQuietly(viewCase && viewCase->IsNodeFrozen());
}

// Adds the freeze entries that fit the current state to a context menu. True means that a menu and
// an active case were there, not that an entry was added: with nothing frozen and no node
// selected, the menu is unchanged.
bool MqMainWindow::AddFreezeNodeItems(QObject* receiver, KxQPopupMenu* menu)
{
  MqViewCase* viewCase = MqGetActiveViewCase();
  if (!menu || !viewCase) return false;
  const KxSelectItem* node = MqCaseSelectedNode(viewCase);
  const QIcon freezeIcon = KxQGetIconSet(kMqIconSet4_7);
  // The receiver may be any object with the two slots (a view widget hands in itself).
  auto add = [&](const QIcon& icon, const QString& text, const char* slot) {
    QAction* action = menu->addAction(icon, text);
    // The receiver may be destroyed while the menu still exists; QPointer then turns null and the
    // click is ignored. The slot name is captured as a bare pointer, so callers must pass text
    // that outlives the menu, such as the literals below.
    const QPointer<QObject> target(receiver);
    connect(action, &QAction::triggered, menu, [target, slot]() {
      if (target) QMetaObject::invokeMethod(target, slot);
    });
  };
  if (viewCase->IsNodeFrozen()) {
    if (node) {
      menu->addSeparator();
      KxIntQuad partID;
      // When the selected node is already the frozen one, only "Unfreeze node" is offered; for
      // another node both entries appear. If the part cannot be found, the && stops before partID
      // is read and the node counts as a new one.
      const bool frozenOne = MqCaseSelectedPartID(viewCase, *node, &partID) &&
                             viewCase->IsFrozenNode(partID, node->GetIndex(KX_SELECT_NODE));
      if (!frozenOne) add(freezeIcon, tr("Freeze new node"), "slotDisplayFreezeNodeOn");
    }
    add(QIcon(KxQGetIconPixmap(kMqPixmap1_21)), tr("Unfreeze node"), "slotDisplayFreezeNodeOff");
  } else if (node) {
    menu->addSeparator();
    add(freezeIcon, tr("Freeze selected node"), "slotDisplayFreezeNodeOn");
  }
  return true;
}
