/*
 * Shows the picked items of the active case as a list with an HTML report beside it, and passes
 * user input on to the command handler's selection module. RequestRefresh only sets
 * m_bRefreshPending; the next paintEvent runs Rebuild, which refills the list from the selection
 * manager, and ShowDetails then makes the report for the chosen rows. Rows carry their item's
 * index in the manager, and the report, the menu actions and the restoring of chosen rows work
 * with these indices. m_bUpdating is set while the code itself changes controls, so that guarded
 * slots send no command.
 */
#include "MqSelectionPane.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QSplitter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>
#include <algorithm>

#include "KxArray.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxDisplayNodes.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxPart.h"
#include "KxQString.h"
#include "KxQUtils.h"
#include "KxSelection.h"
#include "KxSelectionManager.h"
#include "MqApplication.h"
#include "MqCMSelection.h"
#include "MqCommandHandler.h"
#include "MqGlobals.h"
#include "MqListView.h"
#include "MqMainWindow.h"
#include "MqObjectClass.h"
#include "MqPOPlot.h"
#include "MqPlotManager.h"
#include "MqProject.h"
#include "MqProjectWorkspace.h"
#include "MqPropertiesWidget.h"
#include "MqSelectionInputs.h"
#include "MqSettings.h"
#include "MqTextBrowser.h"
#include "MqUILink.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewManager.h"

namespace {

// Every cell of the report's tables keeps its text on one line: a label or a number broken
// across lines reads as two values, and the table columns would otherwise shrink below
// their words. A table wider than the pane scrolls sideways.
void SelPaneKeepCellsWhole(QTextDocument* document)
{
  // One edit block around the whole loop makes the document lay itself out once at the end, not
  // after each changed cell. Only block formats change, so no block is added or removed and
  // stepping with next() stays valid.
  QTextCursor cursor(document);
  cursor.beginEditBlock();
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    QTextCursor at(block);
    // currentTable() is null for text outside a table; those blocks keep their normal word wrap.
    // Blocks already marked are left alone.
    if (!at.currentTable() || block.blockFormat().nonBreakableLines()) continue;
    QTextBlockFormat format = block.blockFormat();
    format.setNonBreakableLines(true);
    at.setBlockFormat(format);
  }
  cursor.endEditBlock();
}

// The pick modes of the item-type entries, in their order.
const int kSelPaneItemTypes[] = {1, 4, 5, 2, 11};
// Runs parallel to kSelPaneItemTypes: the combo box index looks up both, so entry 2 reads "Elt
// Nodes" and sets mode 5. An entry added, removed or moved here needs the same change there. The
// macro only marks the text for translation; tr() fetches the translation when the combo box is
// filled.
const char* const kSelPaneItemTypeNames[] = {QT_TRANSLATE_NOOP("MqSelectionPane", "Nodes"),
                                             QT_TRANSLATE_NOOP("MqSelectionPane", "Elements"),
                                             QT_TRANSLATE_NOOP("MqSelectionPane", "Elt Nodes"),
                                             QT_TRANSLATE_NOOP("MqSelectionPane", "Polygons"),
                                             QT_TRANSLATE_NOOP("MqSelectionPane", "Coordinates")};
// GetDrawMode returns the combo box index as the mode itself, so the order here must match the
// MeasureMode values: 0 none, 1 distances, 2 angles.
const char* const kSelPaneDrawModes[] = {QT_TRANSLATE_NOOP("MqSelectionPane", "None"),
                                         QT_TRANSLATE_NOOP("MqSelectionPane", "Draw Distances"),
                                         QT_TRANSLATE_NOOP("MqSelectionPane", "Draw Angles")};
const KxString kSelPaneShowDetailsKey(u"SelectionPane/ShowDetails");

// Gives the case and its manager from one lookup, so a caller that needs both gets a matching
// pair. The out parameter is written even when no case is active, and is then null like the
// result.
KxSelectionManager* SelPaneManager(MqViewCase** viewCase = nullptr)
{
  MqViewCase* active = MqGetActiveViewCase();
  if (viewCase) *viewCase = active;
  return active ? active->GetSelectionManager() : nullptr;
}

MqPlotManager* SelPanePlots()
{
  MqProject* project = MqGetProject();
  return project ? project->GetPlotManager() : nullptr;
}

// The label of a picked item: a point on a cut plane or an iso-surface by its position in
// the views' number format, any other by its own description.
QString SelPaneItemLabel(const KxSelectItem& item, int pickMode)
{
  // The prefix also serves as the switch: it stays null for items that do not come from a cut
  // plane or an iso-surface, and pickMode matters for those alone.
  const char16_t* prefix = item.ubPartType == KX_PART_OWNER_CUT_PLANE     ? u"Cutplane: "
                           : item.ubPartType == KX_PART_OWNER_ISO_SURFACE ? u"Iso surface: "
                                                                          : nullptr;
  if (!prefix) return KxQToQString(item.GetDescription(pickMode));
  const KxVector& p = item.intersectPoint;
  return KxQToQString(KxString(prefix) + MqViewCase::FormatValue(p.x) + u" " +
                      MqViewCase::FormatValue(p.y) + u" " + MqViewCase::FormatValue(p.z));
}

// The case is time-dependent when it offers more than one state (of its current load case
// when its states form load cases).
bool SelPaneIsTimeDependent(const MqViewCase* viewCase)
{
  KxIntArray ids;
  viewCase->GetStateIDs(&ids, true);
  // A single state is not enough, since a history curve over it would have only one point.
  return ids.GetCount() > 1;
}

// The scalar result a curve is made of; null after the message when there is none.
const KxDataResultInfo* SelPaneCurveResult(MqViewCase* viewCase)
{
  MqUILink* link = MqGetUILink();
  const KxDatabase* database = viewCase ? viewCase->GetDatabase() : nullptr;
  const KxFrameGenerator* frames = viewCase ? viewCase->GetFrameGenerator() : nullptr;
  // Without a case, database or frame generator the function gives up silently; the two checks
  // below are the ones that show a message.
  if (!database || !frames) return nullptr;
  // The result id is a pair whose first number is negative while no scalar result is loaded. It
  // has to be tested before it is used for the lookup below.
  if (frames->GetFringeResultID().first < 0) {
    if (link) link->Error(KxString(u"No scalar result loaded. Cannot create curve"));
    return nullptr;
  }
  const KxDatabaseMetaData* meta = database->GetMetaData();
  const KxDataResultInfo* info =
      meta ? meta->m_apScalarInfo.GetByID(frames->GetFringeResultID().first) : nullptr;
  if (!info && link) link->Error(KxString(u"No result info found for this result ID."));
  return info;
}

// Whether a plot with the id exists (the plot the curve goes to); otherwise a new one is
// made for it.
bool SelPaneHasPlot(int plotID)
{
  // Callers pass -1 to ask for a new plot, so a negative id is turned down before the plot manager
  // is asked.
  MqPlotManager* plots = SelPanePlots();
  return plotID >= 0 && plots && plots->GetPlotByID(plotID);
}

}  // namespace

MqSelectionPanel::MqSelectionPanel(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : MqSelectionPanel_base(parent, name, flags)
{
  m_pItemList->header()->hide();
  m_pItemList->header()->setStretchLastSection(true);
  m_pItemList->header()->setSectionResizeMode(QHeaderView::Stretch);
  m_pItemList->setRootIsDecorated(false);
  // With this policy Qt emits customContextMenuRequested, which MqSelectionPane connects to its
  // menu; under the default policy the signal would not come.
  m_pItemList->setContextMenuPolicy(Qt::CustomContextMenu);
}

MqSelectionPanel::~MqSelectionPanel() = default;

// Builds the list half and the report half inside a splitter, connects the controls and fills the
// combo boxes. The list itself stays empty here: the closing RequestRefresh leaves filling it to
// the first paint.
MqSelectionPane::MqSelectionPane(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QDockWidget(parent, flags)
{
  // QMainWindow tells docks apart by object name when it saves and restores its layout, so a
  // changed name would lose the pane's stored place.
  setObjectName(QString::fromLatin1(name));
  setWindowTitle(tr("Selection"));
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
              QDockWidget::DockWidgetFloatable);
  m_pSplitter = new QSplitter(this);
  m_pSplitter->setObjectName(QStringLiteral("m_pSplitter"));
  auto* left = new QWidget(m_pSplitter);
  left->setObjectName(QStringLiteral("pLeftLayoutHelperWidget"));
  m_pLeftLayout = new QBoxLayout(QBoxLayout::LeftToRight, left);
  m_pLeftLayout->setObjectName(QStringLiteral("pLeftLayout"));
  m_pLeftLayout->setContentsMargins(0, 0, 0, 0);
  m_pSelectionPanel = new MqSelectionPanel(left, "m_pSelectionPanel");
  m_pLeftLayout->addWidget(m_pSelectionPanel, 1);
  m_pLeftLayout->addSpacerItem(new QSpacerItem(0, 0));
  auto* right = new QWidget(m_pSplitter);
  right->setObjectName(QStringLiteral("pRightLayoutHelperWidget"));
  m_pRightLayout = new QBoxLayout(QBoxLayout::LeftToRight, right);
  m_pRightLayout->setObjectName(QStringLiteral("pRightLayout"));
  m_pRightLayout->setContentsMargins(0, 0, 0, 0);
  m_pRightLayout->addSpacerItem(new QSpacerItem(0, 0));
  m_pTextBrowser = new MqTextBrowser(right, "m_pTextBrowser");
  // Links select items; they never lead anywhere.
  m_pTextBrowser->setOpenLinks(false);
  m_pTextBrowser->setOpenExternalLinks(false);
  // Text outside the tables breaks between words only, never inside a word.
  m_pTextBrowser->setWordWrapMode(QTextOption::WordWrap);
  m_pRightLayout->addWidget(m_pTextBrowser, 1);
  m_pSplitter->addWidget(left);
  m_pSplitter->addWidget(right);
  setWidget(m_pSplitter);
  // The list gets four parts of the length and the report six. Both halves must already be in the
  // splitter for the ratio to apply to them.
  KxQSetSplitterRatio(m_pSplitter, 4.0f, 6.0f);
  // Needs the splitter and both box layouts, so it cannot move further up.
  SetOrientation(Qt::Horizontal);

  MqListView* list = m_pSelectionPanel->m_pItemList;
  connect(list, &QTreeWidget::itemSelectionChanged, this, &MqSelectionPane::slotSelectionChanged);
  // A scroll area reports the position in viewport coordinates. itemAt() takes it as it is, but
  // the menu has to open at a screen position, hence the mapping through the viewport and not
  // through the list.
  connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
    slotContextMenuRequested(list->itemAt(at), list->viewport()->mapToGlobal(at), 0);
  });
  // activated is emitted for choices by the user only, not for setCurrentIndex() or addItem().
  // Filling the combo boxes below and setting them from code therefore sends no command.
  connect(m_pSelectionPanel->m_pComboItemType, QOverload<int>::of(&QComboBox::activated), this,
          &MqSelectionPane::slotItemType);
  connect(m_pSelectionPanel->m_pComboDrawMode, QOverload<int>::of(&QComboBox::activated), this,
          &MqSelectionPane::slotDrawMode);
  // Unlike activated, toggled is also emitted when code calls setChecked(), as Rebuild does.
  // slotSelectMultiple relies on m_bUpdating to tell the two apart.
  connect(m_pSelectionPanel->m_pSelectMultiple, &QCheckBox::toggled, this,
          &MqSelectionPane::slotSelectMultiple);
  connect(m_pSelectionPanel->m_pSearchButton, &QPushButton::clicked, this,
          &MqSelectionPane::slotSearch);
  connect(m_pSelectionPanel->m_pClearButton, &QPushButton::clicked, this,
          &MqSelectionPane::slotClear);
  connect(m_pTextBrowser, &QTextBrowser::anchorClicked, this,
          [this](const QUrl& url) { slotLinkSelected(url.toString(QUrl::FullyDecoded)); });
  // A docked pane lies along the bottom of the views.
  connect(this, &QDockWidget::topLevelChanged, this, [this](bool floating) {
    if (!floating) SetOrientation(Qt::Horizontal);
  });

  for (const char* text : kSelPaneItemTypeNames)
    m_pSelectionPanel->m_pComboItemType->addItem(tr(text));
  for (const char* text : kSelPaneDrawModes) m_pSelectionPanel->m_pComboDrawMode->addItem(tr(text));
  if (MqSettings* settings = MqGetSettings())
    settings->ReadBool(kSelPaneShowDetailsKey, &m_bShowDetails);
  RequestRefresh(-1);
}

MqSelectionPane::~MqSelectionPane()
{
  // The details choice is kept across sessions by this write and the read in the constructor. When
  // no settings object exists at this point, nothing is stored.
  if (MqSettings* settings = MqGetSettings())
    settings->WriteBool(kSelPaneShowDetailsKey, m_bShowDetails);
}

// Vertical puts the list above the report, horizontal puts them side by side. The layouts inside
// both halves turn along with the splitter.
void MqSelectionPane::SetOrientation(Qt::Orientation orientation)
{
  m_pSplitter->setOrientation(orientation);
  const QBoxLayout::Direction direction =
      orientation == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
  m_pLeftLayout->setDirection(direction);
  m_pRightLayout->setDirection(direction);
}

void MqSelectionPane::resizeEvent(QResizeEvent* event)
{
  QDockWidget::resizeEvent(event);
  // Docked sizes do not count: a docked pane keeps the horizontal layout that the topLevelChanged
  // handler gave it.
  if (!isFloating()) return;
  // A floating pane stands upright once it is at least two thirds as tall as it is wide.
  auto upright = [](const QSize& size) { return size.height() * 3 >= size.width() * 2; };
  const QSize before = event->oldSize();
  const bool now = upright(event->size());
  // Acts only when the resize crosses the limit, so the layout is not set again at every step of a
  // drag. At 600 wide the limit is 400 high: 600 x 400 gives 1200 >= 1200 and is upright, 600 x
  // 399 gives 1197 and is not. The first resize has no valid old size and always sets the layout.
  if (before.isValid() && upright(before) == now) return;
  SetOrientation(now ? Qt::Vertical : Qt::Horizontal);
}

// Cheap to call repeatedly: Qt merges the update() calls, so several requests before the next
// paint lead to one Rebuild. While the pane is hidden it gets no paint and the request stays
// pending.
void MqSelectionPane::RequestRefresh(int selectIndex)
{
  m_bRefreshPending = true;
  if (MqViewManager* views = MqGetViewManager()) views->RedrawAll(false);
  // A call with -1 keeps an index asked for earlier: 3 followed by -1 still selects item 3, while
  // 3 followed by 0 selects item 0.
  if (selectIndex >= 0) m_iPendingSelection = selectIndex;
  update();
}

void MqSelectionPane::paintEvent(QPaintEvent* event)
{
  if (m_bRefreshPending) {
    // Cleared before the work starts, so that a refresh requested during Rebuild is kept for the
    // next paint and not wiped out afterwards.
    m_bRefreshPending = false;
    Rebuild();
    // Applied after Rebuild, because the row must exist first. It replaces the chosen rows that
    // Rebuild has just restored.
    if (m_iPendingSelection >= 0) {
      SelectItems(KxIntArray(m_iPendingSelection));
      m_iPendingSelection = -1;
    }
    if (KxSelectionManager* selection = SelPaneManager()) {
      // A selection type that the pane does not offer gives -1, and the combo box then shows no
      // entry at all.
      const int entry = MqSelectionPaneItemTypeIndex(selection->GetSelectionType());
      const bool wasUpdating = m_bUpdating;
      m_bUpdating = true;
      m_pSelectionPanel->m_pComboItemType->setCurrentIndex(entry);
      m_bUpdating = wasUpdating;
    }
    ShowDetails();
  }
  QDockWidget::paintEvent(event);
}

void MqSelectionPane::SetControlsEnabled(bool on)
{
  // The element type is spelled out because the controls have different classes and the list's
  // type could not be deduced. Everything is switched alike, so Rebuild has to set the draw mode
  // box and the clear button again after this call.
  for (QWidget* control : std::initializer_list<QWidget*>{
           m_pSelectionPanel->m_pComboItemType, m_pSelectionPanel->m_pComboDrawMode,
           m_pSelectionPanel->m_pSelectMultiple, m_pSelectionPanel->m_pSearchButton,
           m_pSelectionPanel->m_pClearButton, m_pSelectionPanel->m_pItemList, m_pTextBrowser})
    control->setEnabled(on);
}

// Refills the list from the manager and chooses the same indices again. Without an active case the
// list and report are emptied and the controls disabled.
void MqSelectionPane::Rebuild()
{
  // The former value is put back at the end instead of false, so that a call made while the flag
  // is already set does not lift the guard too early.
  const bool wasUpdating = m_bUpdating;
  m_bUpdating = true;
  MqListView* list = m_pSelectionPanel->m_pItemList;
  KxSelectionManager* selection = SelPaneManager();
  if (!selection) {
    list->clear();
    m_pTextBrowser->clear();
    SetControlsEnabled(false);
  } else {
    SetControlsEnabled(true);
    KxIntArray remembered;
    // Read before list->clear(), which deletes the rows and their chosen state with them.
    GetSelectedItemIDs(&remembered);
    const bool multiple = selection->GetMultipleSelection();
    // This may emit toggled; m_bUpdating keeps slotSelectMultiple from sending a multi-select
    // command out of a repaint. That slot then returns before it reaches the draw mode box, so the
    // next line enables or disables it here.
    m_pSelectionPanel->m_pSelectMultiple->setChecked(multiple);
    m_pSelectionPanel->m_pComboDrawMode->setEnabled(multiple);
    list->clear();
    const int pickMode = selection->GetSelectionType();
    const int count = selection->GetNumItems();
    // Rows stand in the order the items were picked: by their index in the manager.
    for (int i = 0; i < count; i++) {
      const KxSelectItem* item = selection->GetItem(i);
      // A null item gets no row but still uses up its index: with items 0, null and 2 the rows
      // carry 0 and 2. Row numbers and item indices can therefore differ, and code should go by
      // the id.
      if (item) new MqListViewItem(i, list, SelPaneItemLabel(*item, pickMode), i);
    }
    SelectItems(remembered);
    // Brings the item picked last into view.
    if (list->topLevelItemCount() > 0)
      list->scrollToItem(list->topLevelItem(list->topLevelItemCount() - 1));
  }
  // Comes after SetControlsEnabled, which would otherwise switch the button on for an empty list.
  m_pSelectionPanel->m_pClearButton->setEnabled(list->topLevelItemCount() > 0 && SelPanePlots());
  m_bUpdating = wasUpdating;
}

void MqSelectionPane::ShowDetails()
{
  MqViewCase* viewCase = MqGetActiveViewCase();
  if (!viewCase) return;
  KxIntArray ids;
  GetSelectedItemIDs(&ids);
  m_pTextBrowser->setHtml(KxQToQString(viewCase->MakeSelectionReport(ids, m_bShowDetails)));
  // setHtml() replaces the whole document, and the line format of the table cells with it, so it
  // has to be set anew after each report.
  SelPaneKeepCellsWhole(m_pTextBrowser->document());
}

void MqSelectionPane::GetSelectedItemIDs(KxIntArray* ids) const
{
  m_pSelectionPanel->m_pItemList->GetSelectedIDs(nullptr, ids);
}

void MqSelectionPane::SelectItems(const KxIntArray& ids)
{
  if (ids.GetCount() == 0) {
    ShowDetails();
    return;
  }
  MqListView* list = m_pSelectionPanel->m_pItemList;
  for (int i = 0; i < list->topLevelItemCount(); i++) {
    QTreeWidgetItem* row = list->topLevelItem(i);
    const MqListViewItemBase* base = MqListView::ItemBase(row);
    const bool chosen = base && ids.Find(base->m_iID) >= 0;
    // Each change of a row can emit itemSelectionChanged and make a new report, so rows that are
    // already right are not touched. When no row changes, no report is made here; paintEvent
    // therefore calls ShowDetails itself.
    if (row->isSelected() != chosen) row->setSelected(chosen);
  }
}

int MqSelectionPane::GetDrawMode() const
{
  // An empty combo box has the index -1, which counts as no drawing.
  return std::max(0, m_pSelectionPanel->m_pComboDrawMode->currentIndex());
}

void MqSelectionPane::SetDrawMode(int mode)
{
  // Does not emit activated, so slotDrawMode does not run and the views are not redrawn by this
  // call.
  m_pSelectionPanel->m_pComboDrawMode->setCurrentIndex(mode);
}

void MqSelectionPane::slotSelectionChanged()
{
  // Does not look at m_bUpdating: changes that Rebuild or SelectItems make to the rows bring the
  // report up to date as well.
  ShowDetails();
}

void MqSelectionPane::slotItemType(int index)
{
  MqCommandHandler* handler = MqGetCommandHandler();
  // The range check protects the table lookup below. Index 3, "Polygons", for example sends mode
  // 2.
  if (m_bUpdating || !handler || index < 0 || index >= int(std::size(kSelPaneItemTypes))) return;
  handler->GetSelectionModule().SetMode(kSelPaneItemTypes[index]);
}

void MqSelectionPane::slotDrawMode(int)
{
  // The mode is not passed along; MqGetMeasureMode reads it from the combo box when asked, so
  // redrawing is enough.
  if (MqViewManager* views = MqGetViewManager()) views->RedrawAll(false);
}

void MqSelectionPane::slotSelectMultiple(bool on)
{
  MqCommandHandler* handler = MqGetCommandHandler();
  if (m_bUpdating || !handler) return;
  m_pSelectionPanel->m_pComboDrawMode->setEnabled(on);
  handler->GetSelectionModule().SetMultiSelect(on ? 1 : 0);
}

void MqSelectionPane::slotDetailsSelect(bool)
{
  ShowDetails();
}

void MqSelectionPane::slotSearch()
{
  if (MqMainWindow* window = MqGetMainWindow()) window->slotToolsFindNodeOrElement();
}

void MqSelectionPane::slotClear()
{
  if (MqCommandHandler* handler = MqGetCommandHandler()) handler->GetSelectionModule().Clear();
}

void MqSelectionPane::slotLinkSelected(const QString& text)
{
  const MqSelectionLink link = MqParseSelectionLink(text);
  MqCommandHandler* handler = MqGetCommandHandler();
  // Links for details and parts work without a command handler, which is why only the element and
  // node case checks it.
  switch (link.kind) {
    case MqSelectionLink::kDetails:
    case MqSelectionLink::kNoDetails:
      // The flag must change before ShowDetails, which hands it to the report.
      m_bShowDetails = link.kind == MqSelectionLink::kDetails;
      ShowDetails();
      return;
    case MqSelectionLink::kPart: {
      MqObjectClass* parts = MqGetViewCaseObjectClass(8);
      if (!parts || parts->SelectByName(KxQToKxString(link.partName), false, false) < 256) return;
      if (MqUILink* ui = MqGetUILink())
        ui->ShowProjectWorkspacePage(MqProjectWorkspace::kObjectsPage);
      MqMainWindow* window = MqGetMainWindow();
      if (window && window->GetPropertiesWidget())
        window->GetPropertiesWidget()->ShowPropertyPage(2);
      return;
    }
    case MqSelectionLink::kElement:
    case MqSelectionLink::kNode: {
      if (!handler) return;
      MqCMSelection& selection = handler->GetSelectionModule();
      const bool element = link.kind == MqSelectionLink::kElement;
      if (element && link.byIndex)
        selection.SelectElementByIndex(link.number, link.partID);
      else if (element)
        selection.SelectElementByID(link.number, link.partID);
      else if (link.byIndex)
        selection.SelectNodeByIndex(link.number, link.partID);
      else
        selection.SelectNodeByID(link.number, link.partID);
      return;
    }
    case MqSelectionLink::kNone:
      return;
  }
}

// Offers only what ActOnMenuItem can carry out at the moment: the curve and delete entries need at
// least one chosen row, loading from a file needs just a case and a project.
QMenu* MqSelectionPane::CreateContextMenu()
{
  MqViewCase* viewCase = nullptr;
  KxSelectionManager* selection = SelPaneManager(&viewCase);
  MqPlotManager* plots = SelPanePlots();
  if (!selection || !plots) return nullptr;
  KxIntArray chosen;
  GetSelectedItemIDs(&chosen);
  auto* menu = new QMenu(this);
  if (chosen.GetCount() > 0) {
    const bool timeDependent = SelPaneIsTimeDependent(viewCase);
    MqPOPlot* active = plots->GetActivePlotObject();
    const QString activeName = active ? KxQToQString(active->GetName()) : QString();
    if (active && timeDependent)
      MqListView::AddMenuItem(menu, tr("Add To Active Plot (%1)").arg(activeName),
                              kAddToActivePlot);
    if (timeDependent) MqListView::AddMenuItem(menu, tr("Plot in New Plot"), kPlotInNewPlot);
    // A length plot covers all items of the manager, not only the chosen ones, so the manager's
    // count decides and one item is not enough.
    if (selection->GetNumItems() > 1) {
      MqListView::AddMenuItem(menu, tr("Plot All Items in New Length Plot"), kNewLengthPlot);
      if (active)
        MqListView::AddMenuItem(menu,
                                tr("Plot All Items in Active Length Plot (%1)").arg(activeName),
                                kActiveLengthPlot);
    }
    menu->addSeparator();
    MqListView::AddMenuItem(menu, tr("Delete Item From List"), kDeleteItems);
    menu->addSeparator();
  }
  MqListView::AddMenuItem(menu, tr("Load items from file..."), kLoadFromFile);
  return menu;
}

void MqSelectionPane::ActOnMenuItem(int id)
{
  MqViewCase* viewCase = nullptr;
  KxSelectionManager* selection = SelPaneManager(&viewCase);
  MqPlotManager* plots = SelPanePlots();
  MqCommandHandler* handler = MqGetCommandHandler();
  if (!selection || !plots || !handler) return;
  // The indices are copied once before anything is done, so the loops below do not depend on the
  // rows staying as they are.
  KxIntArray chosen;
  GetSelectedItemIDs(&chosen);
  switch (id) {
    case kAddToActivePlot:
      for (int i = 0; i < chosen.GetCount(); i++)
        CreateHistoryCurve(chosen[i], plots->GetActivePlotID(), false);
      break;
    case kPlotInNewPlot:
      // The first item passes -1 and so opens a new plot. The active plot's id is read again for
      // each later item, which lets them join the plot that is active by then.
      for (int i = 0; i < chosen.GetCount(); i++)
        CreateHistoryCurve(chosen[i], i == 0 ? -1 : plots->GetActivePlotID(), false);
      break;
    case kDeleteItems: {
      std::vector<int> indices(chosen.GetCount());
      for (int i = 0; i < chosen.GetCount(); i++) indices[size_t(i)] = chosen[i];
      // From the highest index down, so that the lower ones still name their items.
      std::sort(indices.rbegin(), indices.rend());
      for (int index : indices) handler->GetSelectionModule().DeleteItem(index);
      break;
    }
    case kNewLengthPlot:
      CreateLengthCurve(-1);
      break;
    case kActiveLengthPlot:
      CreateLengthCurve(plots->GetActivePlotID());
      break;
    case kLoadFromFile: {
      const MqView* view = MqGetActiveView();
      LoadItemsFromFile(viewCase, view ? view->GetCurrentFrameIndex().frameIndex : 0);
      // Runs whatever came of the load, since LoadItemsFromFile returns nothing, and asks for the
      // first item to be chosen at the next paint.
      RequestRefresh(0);
      break;
    }
    default:
      break;
  }
}

void MqSelectionPane::slotContextMenuRequested(QTreeWidgetItem*, const QPoint& globalPosition, int)
{
  QMenu* menu = CreateContextMenu();
  if (!menu) return;
  // The entry's id is read while the menu still exists, because the menu owns its actions. After
  // that the menu is deleted before the action runs. A menu closed without a choice must yield a
  // negative id; the entries start at 1.
  const int id = MqListView::ActionID(menu->exec(globalPosition));
  delete menu;
  if (id >= 0) ActOnMenuItem(id);
}

bool MqSelectionPane::CreateHistoryCurve(int itemIndex, int plotID, bool allLoadCases)
{
  MqViewCase* viewCase = MqGetActiveViewCase();
  MqMainWindow* window = MqGetMainWindow();
  // The result info itself is not used: the call serves as the check that a scalar result exists,
  // and shows the message if there is none.
  if (!SelPaneCurveResult(viewCase) || !window) return false;
  return window->PlotItemResult(itemIndex, !SelPaneHasPlot(plotID), allLoadCases);
}

bool MqSelectionPane::CreateLengthCurve(int plotID)
{
  MqViewCase* viewCase = MqGetActiveViewCase();
  MqMainWindow* window = MqGetMainWindow();
  if (!SelPaneCurveResult(viewCase) || !window) return false;
  return window->PlotSelectionLengthCurve(!SelPaneHasPlot(plotID));
}

void MqSelectionPane::LoadItemsFromFile(MqViewCase* viewCase, int frameIndex)
{
  MqApplication* application = MqGetApplication();
  MqUILink* link = MqGetUILink();
  if (!link) return;
  // No dialog in a batch run or without a display: nothing is chosen.
  const QString path = KxQToQString(link->GetOpenFileName(
      KxString(u"*.txt"), "NodePositionsFileDialog", KxQToKxString(tr("Open Analysis File")),
      application ? KxQToKxString(application->GetLastOpenDir()) : KxString(u"")));
  if (path.isEmpty()) return;
  // Remembered before the file is read, so the next dialog opens in this folder even if reading
  // fails.
  if (application) application->SetLastOpenDir(QFileInfo(path).absolutePath());
  LoadItemsFromPath(viewCase, frameIndex, path);
}

bool MqSelectionPane::LoadItemsFromPath(MqViewCase* viewCase, int frameIndex, const QString& path)
{
  KxSelectionManager* selection = viewCase ? viewCase->GetSelectionManager() : nullptr;
  if (!selection) return false;
  // The file is read before the selection is cleared: one that cannot be read leaves it.
  MqNodePositions positions;
  MqUILink* link = MqGetUILink();
  if (!MqReadNodePositionsFile(path, &positions)) {
    if (link) link->Error(KxString(u"Cannot open file with node positions"));
    return false;
  }
  if (positions.truncated && link)
    link->Warning(KxString::Formatted(u"Only the first %d lines of the node positions were read",
                                      kMqNodePositionsLineLimit),
                  false);
  // The old selection is gone from here on. Multi-selection goes on before the first Add, since a
  // file can hold many positions.
  selection->Clear();
  selection->SetMultipleSelection(true);
  viewCase->SetSelectionMode(KX_SELECT_NODE);
  // An index outside the case's frames leaves the frame null. The loop below then does not run,
  // and the function still returns true with nothing selected.
  const KxFrame* frame = frameIndex >= 0 && frameIndex < viewCase->GetNumFrames()
                             ? viewCase->GetFrame(frameIndex)
                             : nullptr;
  for (int p = 0; frame && p < positions.GetCount(); p++) {
    // Coordinates lie in one flat array, three to a position: position 2 starts at element 6.
    const double* point = &positions.xyz[size_t(p) * 3];
    double best = 1e30;
    const KxPart* bestPart = nullptr;
    int bestPartPosition = -1;
    int bestNode = -1;
    for (int k = 0; k < frame->GetNumParts(); k++) {
      const KxPart* part = frame->GetPart(k);
      const KxDisplayNodes* nodes = part ? part->GetCurrentDisplayNodes(nullptr) : nullptr;
      const int count = nodes ? nodes->GetNumNodes() : 0;
      // Parts without display nodes keep a null pointer here and are passed over by the loop
      // condition.
      const KxVector* xyz = count > 0 ? nodes->GetCoordinateData() : nullptr;
      for (int n = 0; xyz && n < count; n++) {
        const double dx = double(xyz[n].x) - point[0];
        const double dy = double(xyz[n].y) - point[1];
        const double dz = double(xyz[n].z) - point[2];
        // The squared distance orders the nodes just as the real one would, so no root is taken.
        // An offset of (1, 2, 2) gives 9.
        const double distance = dx * dx + dy * dy + dz * dz;
        // The first node wins among equally near ones.
        if (distance < best) {
          best = distance;
          bestPart = part;
          bestPartPosition = k;
          bestNode = n;
        }
      }
    }
    // No node was found for this position, for instance because the frame has no parts with nodes;
    // the position is dropped and the next one tried.
    if (!bestPart) continue;
    KxSelectItem item = KxSelectionManager::MakePartItem(
        bestPart, bestPartPosition, KX_SELECT_NODE, bestNode, bestPart->GetNodeID(bestNode, false));
    item.frame.iIdx = frameIndex;
    // Keeps the position from the file, narrowed to float, not the coordinates of the node that
    // was found.
    item.intersectPoint = KxVector(float(point[0]), float(point[1]), float(point[2]));
    selection->Add(item);
  }
  // One notification after all items have been added, instead of one per item.
  if (link) link->SelectionManagerChanged(false);
  return true;
}

int MqGetMeasureMode()
{
  MqMainWindow* window = MqGetMainWindow();
  MqSelectionPane* pane = window ? window->GetSelectionPane() : nullptr;
  return pane ? pane->GetDrawMode() : MqSelectionPane::kMeasureNone;
}

bool MqGetSelectionPaneShowDetails()
{
  MqMainWindow* window = MqGetMainWindow();
  MqSelectionPane* pane = window ? window->GetSelectionPane() : nullptr;
  return pane && pane->GetShowDetails();
}

int MqSelectionPaneItemTypeIndex(int itemType)
{
  for (int i = 0; i < int(std::size(kSelPaneItemTypes)); i++)
    if (kSelPaneItemTypes[i] == itemType) return i;
  return -1;
}
