/*
 * Shows and edits the properties of the selected objects of one class, one tab page per property
 * group. UpdatePanel finds the class in the manager that belongs to the workspace tab in front,
 * rebuilds the pages when the class type changes, then fills the object list and puts the values
 * into the widgets. An edit goes the other way: the widget's signal, or the Apply button for edits
 * held back, leads to ReadWidgetValue and then to the class's apply command. Widgets and labels
 * are stored under the index of their property description, so a description without a widget
 * leaves a null slot. Because a command can refresh or rebuild the panel, the slots avoid touching
 * a widget after issuing one.
 */
#include "MqPropertiesWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDockWidget>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStringListModel>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <memory>

#include "KxArray.h"
#include "KxQListDlg.h"
#include "KxQString.h"
#include "KxVector.h"
#include "MqCMPlot.h"
#include "MqCommandHandler.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqObjectClass.h"
#include "MqObjectClassManager.h"
#include "MqPOPlot.h"
#include "MqPWBrowse.h"
#include "MqPWChoice.h"
#include "MqPWNumeric.h"
#include "MqPWText.h"
#include "MqPlotManager.h"
#include "MqProject.h"
#include "MqProjectWorkspace.h"
#include "MqPropInfo.h"
#include "MqPropVal.h"
#include "MqPropertiesObject.h"
#include "MqUILink.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"
#include "MqViewManager.h"
#include "MqGlobalOCManager.h"

namespace {

// The group whose values are re-read from the library whenever its page is looked at.
const int kMqLiveGroupID = 99;
// Plots are always listed with their curves; curves come from the active plot.
const int kMqPlotClassType = 1024;
// Entries of this type are activated through the child class of their parent plot, not through the
// class manager.
const int kMqCurveClassType = 2048;

QString mqpw_Tr(const char* text)
{
  // Free functions have no tr() of their own, so the panel's translation context is named here.
  return QCoreApplication::translate("MqPropertiesWidget", text);
}

void mqpw_Error(const KxString& text)
{
  // Without a user-interface link the message is dropped.
  if (MqUILink* link = MqGetUILink()) link->Error(text);
}

// Slider kinds show no value that the selected objects do not share: they are disabled.
bool mqpw_IsSliderKind(int kind)
{
  return kind == MqPropInfo::kEditorFloatSlider || kind == MqPropInfo::kEditorFloatEditSlider;
}

}  // namespace

// ---- id arrays

int MqWidgetBaseIDPtrArray::FindIndexByPropID(int propertyID, const KxIntArray* indices) const
{
  // With a list of indices only those slots are searched, in the list's order. The result is a
  // position in this array, not in the list: for indices 4 and 9 with the match in slot 9 it is 9,
  // not 1.
  const int count = indices ? indices->GetCount() : GetSize();
  for (int k = 0; k < count; k++) {
    const int i = indices ? (*indices)[k] : k;
    // Indices outside the array are skipped rather than ending the search.
    if (i < 0 || i >= GetSize()) continue;
    const MqPWBase* widget = GetAt(i);
    if (widget && widget->HasPropID(propertyID)) return i;
  }
  return -1;
}

MqPWBase* MqWidgetBaseIDPtrArray::FindByPropID(int propertyID, const KxIntArray* indices) const
{
  const int i = FindIndexByPropID(propertyID, indices);
  return i >= 0 ? GetAt(i) : nullptr;
}

// ---- pages and banners

MqScrolledWidgetView::MqScrolledWidgetView(QWidget* parent, const char* name) : QWidget(parent)
{
  if (name) setObjectName(QString::fromLatin1(name));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_pScrollArea = new QScrollArea(this);
  m_pScrollArea->setFrameShape(QFrame::NoFrame);
  // The big widget takes the viewport's width; its height is its own.
  m_pScrollArea->setWidgetResizable(true);
  // A page wider than its share of the window scrolls sideways rather than cutting rows.
  m_pScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_pBigWidget = new QWidget;
  m_pBigWidget->setObjectName(QStringLiteral("m_pBigWidget"));
  m_pScrollArea->setWidget(m_pBigWidget);
  // The viewport is painted with the page's background role, so the area the page does not fill
  // looks the same.
  m_pScrollArea->viewport()->setBackgroundRole(m_pBigWidget->backgroundRole());
  layout->addWidget(m_pScrollArea);
  // Layout requests sent to the inner widget tell this page that its rows changed their size
  // needs.
  m_pBigWidget->installEventFilter(this);
}

MqScrolledWidgetView::~MqScrolledWidgetView() = default;

bool MqScrolledWidgetView::eventFilter(QObject* watched, QEvent* event)
{
  // The event is watched, not consumed: it goes on to the inner widget after the width has been
  // followed.
  if (watched == m_pBigWidget && event->type() == QEvent::LayoutRequest) FollowBigWidgetsWidth();
  return QWidget::eventFilter(watched, event);
}

// Sets the scroll area's minimum width and chooses between the wide layout (label beside field)
// and the narrow one (label above field). It runs on layout requests, on tab changes and at the
// end of a panel update.
void MqScrolledWidgetView::FollowBigWidgetsWidth()
{
  // A page its tab widget hides asks for no width: the tab widget would keep the widest
  // page's width for every page.
  int needed = 0;
  if (!isHidden()) {
    // Room for the vertical scroll bar is counted whether or not it is showing, so that its
    // appearance does not cover part of the rows.
    const int beside =
        m_pScrollArea->verticalScrollBar()->sizeHint().width() + 2 * m_pScrollArea->frameWidth();
    // Docked in the main window, a page widens the dock up to its share of the window's
    // width; rows that need more are laid out narrow, and what then still needs more
    // scrolls.
    int share = INT_MAX;
    // In a floating dock the window is the dock itself, not the main window; the share then stays
    // unlimited and the rows are laid out wide.
    if (auto* main = qobject_cast<QMainWindow*>(window()))
      share = int(main->width() * kMqPropertiesPageShare);
    if (!m_bNarrow) {
      // Measured in the wide layout only and remembered while the rows are narrow, since the
      // narrow layout cannot tell what the wide one needs. With a share of 400 a wide need of 520
      // switches to narrow; when the window has grown until the share is 520 or more, the branch
      // below switches back.
      m_iWideWidth = m_pBigWidget->minimumSizeHint().width() + beside;
      if (m_iWideWidth > share) LayRows(true);
    } else if (m_iWideWidth <= share) {
      LayRows(false);
    }
    // The page's need is cut to the share, then raised to the width asked for by the tab row. A
    // need of 450 with a share of 400 and a row of 300 gives 400; a need of 200 gives 300.
    needed =
        std::max(std::min(m_pBigWidget->minimumSizeHint().width() + beside, share), m_iLeastWidth);
  }
  // Set only on a change, so a layout request that leaves the width as it was ends here.
  if (m_pScrollArea->minimumWidth() != needed) m_pScrollArea->setMinimumWidth(needed);
}

void MqScrolledWidgetView::AddRow(QWidget* label, QWidget* field)
{
  // Rows are only recorded here; EndRows places them, and the record lets LayRows place them again
  // in the other layout. A null label gives the field the full width.
  m_aRows.push_back({label, field});
}

void MqScrolledWidgetView::EndRows(bool stretch)
{
  // The stretch is kept as a member because each later LayRows has to put the spacer back below
  // the rows.
  m_bStretch = stretch;
  LayRows(m_bNarrow);
}

// Takes the recorded rows out of the grid and places them again in the order they were added. Two
// labelled rows fill grid rows 1 and 2 in the wide layout, with the spacer in 3; in the narrow
// layout they fill 1 to 4, with the spacer in 5.
void MqScrolledWidgetView::LayRows(bool narrow)
{
  auto* grid = qobject_cast<QGridLayout*>(m_pBigWidget->layout());
  if (!grid) return;
  m_bNarrow = narrow;
  // The banner stays in the first row.
  for (const Row& row : m_aRows) {
    // removeWidget only takes the widget out of the layout; it stays a child of the page with its
    // value and connections.
    if (row.label) grid->removeWidget(row.label);
    grid->removeWidget(row.field);
  }
  // The old spacer must go, or one more would be left in the grid with each change of layout. The
  // walk runs backwards because taking an item shifts those after it.
  for (int i = grid->count() - 1; i >= 0; i--)
    if (grid->itemAt(i)->spacerItem()) delete grid->takeAt(i);
  int at = 1;
  for (const Row& row : m_aRows) {
    // The field is told as well, so that an editor with several parts can arrange itself for the
    // same layout.
    if (auto* field = qobject_cast<MqPWBase*>(row.field)) field->SetNarrow(narrow);
    if (!row.label) {
      grid->addWidget(row.field, at++, 0, 1, 2);
    } else if (narrow) {
      grid->addWidget(row.label, at++, 0, 1, 2);
      grid->addWidget(row.field, at++, 0, 1, 2);
    } else {
      grid->addWidget(row.label, at, 0);
      grid->addWidget(row.field, at++, 1);
    }
  }
  if (m_bStretch)
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), at, 0);
}

MqBannerLabel::MqBannerLabel(QWidget* parent, const char* name) : QWidget(parent)
{
  if (name) setObjectName(QString::fromLatin1(name));
  // The placeholder stands until SetText is called, and the fixed height below is measured with
  // it.
  m_pLabel = new QLabel(QStringLiteral("<LabelText>"), this);
  QFont font = m_pLabel->font();
  font.setWeight(75);
  m_pLabel->setFont(font);
  m_pLabel->setAutoFillBackground(true);
  QPalette palette = m_pLabel->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Active, QPalette::Midlight));
  m_pLabel->setPalette(palette);
  // With a minimum of one pixel a long object name is cut in the banner instead of widening the
  // page.
  m_pLabel->setMinimumWidth(1);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_pLabel);
  layout->addItem(new QSpacerItem(0, 4, QSizePolicy::Minimum, QSizePolicy::Minimum));
  // Four pixels more than the label, matching the spacer below it.
  setFixedHeight(m_pLabel->sizeHint().height() + 4);
  setMinimumWidth(1);
}

MqBannerLabel::~MqBannerLabel() = default;

void MqBannerLabel::SetText(const QString& text)
{
  m_pLabel->setText(text);
}

QString MqBannerLabel::GetText() const
{
  return m_pLabel->text();
}

QSize MqBannerLabel::sizeHint() const
{
  // The width hint is one pixel for the same reason as the minimum width; the height is the
  // layout's real one.
  return QSize(1, QWidget::sizeHint().height());
}

// ---- the panel

MqPropertiesWidget::MqPropertiesWidget(QWidget* parent, const char* name) : QWidget(parent)
{
  if (name) setObjectName(QString::fromLatin1(name));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(1, 1, 1, 1);
  // Column 2 stays empty in the bottom row and takes the spare width, which pushes the check box
  // and the Apply button to the right.
  grid->setColumnStretch(2, 10);

  auto* comboWidget = new QWidget(this);
  comboWidget->setObjectName(QStringLiteral("pComboWidget"));
  auto* comboGrid = new QGridLayout(comboWidget);
  comboGrid->setContentsMargins(1, 1, 1, 1);
  comboGrid->setColumnStretch(0, 10);
  m_pCombo = new QComboBox(comboWidget);
  // A string list model lets FillObjectCombo replace the whole list in one call instead of adding
  // items one by one.
  m_pComboModel = new QStringListModel(m_pCombo);
  m_pCombo->setModel(m_pComboModel);
  m_pCombo->setEditable(false);
  m_pCombo->setMinimumWidth(1);
  // The panel decides the width: measuring every object's name would make the size hint
  // grow with the objects.
  m_pCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  m_pCombo->setMinimumContentsLength(8);
  comboGrid->addWidget(m_pCombo, 0, 0);
  m_pBtnSelMultiple = new QPushButton(QString(), comboWidget);
  comboGrid->addWidget(m_pBtnSelMultiple, 0, 1);
  m_pBtnSelAll = new QPushButton(mqpw_Tr("Sel. All"), comboWidget);
  comboGrid->addWidget(m_pBtnSelAll, 0, 2);
  // Any pictures will do; the icons replace the texts.
  const int side = fontMetrics().height();
  m_pBtnSelMultiple->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
  m_pBtnSelAll->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
  // The tool tip is taken from the button's text, so this must come before the text is cleared.
  m_pBtnSelAll->setToolTip(m_pBtnSelAll->text());
  m_pBtnSelAll->setText(QString());
  m_pBtnSelMultiple->setIconSize(QSize(side, side));
  m_pBtnSelAll->setIconSize(QSize(side, side));
  grid->addWidget(comboWidget, 0, 0, 1, 5, Qt::AlignTop);

  m_pTabWidget = new QTabWidget(this);
  m_pTabWidget->setTabPosition(QTabWidget::South);
  m_pTabWidget->setTabShape(QTabWidget::Rounded);
  grid->addWidget(m_pTabWidget, 1, 0, 1, 5);

  m_pCheckAutoApply = new QCheckBox(mqpw_Tr("Auto Apply"), this);
  // Checked before the signal is connected below, so this first state does not start an apply.
  m_pCheckAutoApply->setChecked(true);
  grid->addWidget(m_pCheckAutoApply, 2, 3, Qt::AlignRight);
  m_pBtnApply = new QPushButton(mqpw_Tr("   Apply   "), this);
  grid->addWidget(m_pBtnApply, 2, 4);

  connect(m_pTabWidget, &QTabWidget::currentChanged, this,
          &MqPropertiesWidget::slotCurrentTabChanged);
  // Activated reports choices by the user; the panel's own setCurrentIndex calls do not select
  // objects through it.
  connect(m_pCombo, QOverload<int>::of(&QComboBox::activated), this,
          &MqPropertiesWidget::slotComboBoxItemActivated);
  connect(m_pCombo, QOverload<int>::of(&QComboBox::highlighted), this,
          &MqPropertiesWidget::slotComboBoxItemHilighted);
  connect(m_pBtnSelMultiple, &QPushButton::clicked, this,
          &MqPropertiesWidget::slotSelectMultipleObjectsDlg);
  connect(m_pBtnSelAll, &QPushButton::clicked, this, &MqPropertiesWidget::slotSelectAllObjects);
  connect(m_pCheckAutoApply, &QCheckBox::stateChanged, this,
          &MqPropertiesWidget::slotAutoApplyCheckChanged);
  connect(m_pBtnApply, &QPushButton::clicked, this, &MqPropertiesWidget::slotApplyBtnClicked);
  // The panel starts with just the object list; the rest appears once UpdatePanel finds a
  // selection.
  ShowControls(false);
}

MqPropertiesWidget::~MqPropertiesWidget()
{
  m_apWidgets.RemoveAll();
  m_apObjectEntries.RemoveAll();
}

// The workspace and plots tabs show objects of the project, so the project's global manager serves
// them. With the results or objects tab in front, with no tab, or without a workspace panel, the
// active case's manager is used. The result is null when the project or case is missing.
MqObjectClassManager* MqPropertiesWidget::GetCurrentClassManager()
{
  MqMainWindow* window = MqGetMainWindow();
  const MqProjectWorkspace* workspace = window ? window->GetProjectWorkspace() : nullptr;
  if (workspace) {
    const int page = workspace->GetCurrentPage();
    if (page == MqProjectWorkspace::kWorkspacePage || page == MqProjectWorkspace::kPlotsPage) {
      MqProject* project = MqGetProject();
      return project ? project->GetGlobalOCManager() : nullptr;
    }
  }
  MqViewCase* viewCase = MqGetActiveViewCase();
  return viewCase ? viewCase->GetOCManager() : nullptr;
}

void MqPropertiesWidget::SetObjectClass(MqObjectClass* objectClass)
{
  // Held by reference pointer, so the panel keeps its hold on the class between refreshes.
  m_pClass = KxRefPtr<MqObjectClass>(objectClass);
}

void MqPropertiesWidget::ShowControls(bool show)
{
  // The object list is left out on purpose of this switch: it stays usable without a selection, to
  // choose a first object.
  m_pTabWidget->setVisible(show);
  m_pCheckAutoApply->setVisible(show);
  m_pBtnApply->setVisible(show);
  m_pBtnSelMultiple->setVisible(show);
  m_pBtnSelAll->setVisible(show);
}

// Brings the panel in line with the current selection. The steps depend on each other: the widgets
// must match the class before their visibility is set, and the visibility and values must be set
// before the page widths are measured.
void MqPropertiesWidget::UpdatePanel()
{
  m_iSyncCount++;
  MqObjectClassManager* manager = GetCurrentClassManager();
  MqObjectClass* found = manager ? manager->FindClassWithSelection() : nullptr;
  if (!found) {
    SetObjectClass(nullptr);
    ClearWidgets();
    ShowControls(false);
    // Filled after the class has been dropped, so the list holds the manager's objects and shows
    // the text for no selection.
    FillObjectCombo();
    FollowPageWidths();
    return;
  }
  // A different class object of the same type, such as the same kind of object in another case,
  // keeps the pages and gets new values only. A new type needs other widgets, so the pages are
  // built again.
  if (found != m_pClass.get()) {
    SetObjectClass(found);
    if (found->GetClassTypeID() != m_iClassType) {
      ClearWidgets();
      BuildWidgets();
    }
  }
  FillObjectCombo();
  UpdateWidgetVisibility();
  for (int i = 0; i < m_apWidgets.GetSize(); i++) UpdateWidget(i, true);
  ShowControls(true);
  FollowPageWidths();
}

void MqPropertiesWidget::FollowPageWidths()
{
  // The tab row names every page whole (a row wider than the dock shows its last names cut
  // between scroll arrows): the panel widens to the row, up to its share of the window.
  int row = 0;
  // Without pages the row stays 0 and no least width is asked for.
  if (m_pTabWidget->count() > 0) {
    const QMargins margins = m_pTabWidget->contentsMargins();
    row =
        m_pTabWidget->tabBar()->sizeHint().width() + margins.left() + margins.right() +
        2 * m_pTabWidget->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_pTabWidget);
    // Bounded by its own share of the main window, separate from the share for page contents. In a
    // floating dock the row's whole width is asked for.
    if (auto* main = qobject_cast<QMainWindow*>(window()))
      row = std::min(row, int(main->width() * kMqPropertiesTabRowShare));
  }
  for (int k = 0; k < m_pTabWidget->count(); k++)
    if (auto* page = qobject_cast<MqScrolledWidgetView*>(m_pTabWidget->widget(k))) {
      // Set before the page follows its width, since that calculation uses it as the lower bound.
      page->SetLeastWidth(row);
      page->FollowBigWidgetsWidth();
    }
  // The layouts up to the window take the new width now, not a posted pass per level:
  // the dock has its width when the page shows.
  if (isVisible())
    for (QWidget* level = m_pTabWidget; level; level = level->parentWidget()) {
      // Goes from the tab widget outwards, so an outer layout measures its children after they
      // have taken their new minimum. The walk ends at the first window, which for a floating dock
      // is the dock.
      if (level->layout()) level->layout()->activate();
      if (level->isWindow()) break;
    }
  // The dock that a wider page widened goes back to the width it had before, once the
  // layout knows the narrower page's need (the main window never narrows a dock itself).
  QTimer::singleShot(0, this, &MqPropertiesWidget::GiveBackDockWidth);
}

// Narrows the dock to the width it had of its own accord, but not below what the page now needs.
// With an own width of 300 and a page that had forced 420, a next page needing 250 gives 300, and
// one needing 350 gives 350.
void MqPropertiesWidget::GiveBackDockWidth()
{
  auto* dock = qobject_cast<QDockWidget*>(parentWidget());
  auto* main = dock ? qobject_cast<QMainWindow*>(dock->parentWidget()) : nullptr;
  // A floating or hidden dock is left alone, and so is one whose own width was not recorded yet.
  if (!main || dock->isFloating() || !dock->isVisible() || m_iDockWidth <= 0) return;
  const int least = dock->minimumSizeHint().width();
  const int wanted = std::max(least, m_iDockWidth);
  // Only ever narrows; widening is done by the minimum widths of the pages.
  if (dock->width() > wanted) main->resizeDocks({dock}, {wanted}, Qt::Horizontal);
}

void MqPropertiesWidget::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  // The dock's width is its own (chosen by the user or the layout) while the panel is wider
  // than the least its page needs; at that least the page forced it.
  auto* dock = qobject_cast<QDockWidget*>(parentWidget());
  // At exactly the minimum width the size may have been forced by the page, so it is not recorded
  // as the dock's own.
  if (dock && !dock->isFloating() && width() > minimumSizeHint().width())
    m_iDockWidth = dock->width();
}

void MqPropertiesWidget::ClearWidgets()
{
  m_pTabWidget->hide();
  // Emptied before the tabs are removed: removing the tab in front emits currentChanged, and
  // RefreshLiveGroup then finds no widgets and returns instead of updating a page that is going
  // away.
  m_apWidgets.RemoveAll();
  m_apLabels.clear();
  m_apBanners.clear();
  // The pages go later: an edit that led here may still be running in one of their
  // widgets.
  for (int k = m_pTabWidget->count() - 1; k >= 0; k--) {
    QWidget* page = m_pTabWidget->widget(k);
    m_pTabWidget->removeTab(k);
    page->hide();
    page->deleteLater();
  }
  // Without pages there is no type they were built for.
  m_iClassType = 0;
  m_iSubTypeMask = 0;
  m_pTabWidget->show();
}

// Makes one page per property group and one row per description in it that has an editor. Values
// and row visibility are not set here; UpdatePanel does that next.
void MqPropertiesWidget::BuildWidgets()
{
  MqObjectClass* objectClass = m_pClass.get();
  if (!objectClass) return;
  m_iBuildCount++;
  m_iClassType = objectClass->GetClassTypeID();
  // Reset so that the first UpdateWidgetVisibility after the build sees a changed mask and sets up
  // the rows and banners.
  m_iSubTypeMask = 0;
  const int groups = objectClass->GetNumPropGroups();
  const int infos = objectClass->GetNumPropInfos();
  m_apBanners.assign(size_t(groups), nullptr);
  m_apWidgets.RemoveAll();
  // One slot per description, null where no widget is made. The same index then addresses the
  // description, its widget and its label in the other methods.
  m_apWidgets.SetSize(infos);
  m_apLabels.assign(size_t(infos), nullptr);
  m_pTabWidget->hide();
  // Adding the first page would emit currentChanged and start the width and live-value handling on
  // pages that are only half built.
  const QSignalBlocker quietTabs(m_pTabWidget);
  for (int k = 0; k < groups; k++) {
    const MqPropGroup group = objectClass->GetPropGroup(k);
    auto* page =
        new MqScrolledWidgetView(m_pTabWidget, QStringLiteral("ScrollViewTab%1").arg(k).toLatin1());
    m_pTabWidget->addTab(page, KxQToQString(group.m_sName));
    m_pTabWidget->setContentsMargins(3, 3, 3, 3);
    QWidget* big = page->GetBigWidget();
    auto* grid = new QGridLayout(big);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(1);
    grid->setColumnStretch(1, 10);
    auto* banner = new MqBannerLabel(big);
    grid->addWidget(banner, 0, 0, 1, 2);
    m_apBanners[size_t(k)] = banner;
    for (int i = 0; i < infos; i++) {
      MqPropInfo* info = objectClass->GetPropInfo(i);
      // The group decides the page and the order of the descriptions decides the row. A
      // description whose group is not listed gets no widget.
      if (!info || info->m_iGroupID != group.m_iID) continue;
      bool needsLabel = false;
      MqPWBase* widget = CreatePropWidget(info, big, &needsLabel);
      // The slot stays null and the row is left out; later loops over the widgets have to check
      // for this.
      if (!widget) continue;
      m_apWidgets.SetAt(i, widget);
      const QString tip = KxQToQString(info->m_sHelpText);
      if (!info->m_sHelpText.IsBlank()) widget->setToolTip(tip);
      QLabel* label = nullptr;
      if (needsLabel) {
        label = new QLabel(KxQToQString(info->m_sLabel), big);
        if (!info->m_sHelpText.IsBlank()) label->setToolTip(tip);
        // Rows whose widget carries its own text keep a null label here.
        m_apLabels[size_t(i)] = label;
      }
      page->AddRow(label, widget);
    }
    // The live group gets no spacer below its rows, so they can take up the page's free height;
    // the other pages keep their rows at the top.
    page->EndRows(group.m_iID != kMqLiveGroupID);
  }
  m_pTabWidget->show();
}

// Makes the editor for a description's editor type as a child of the page and connects it to the
// panel. The label flag tells the caller whether to put a label beside it; editors that show the
// label text themselves, such as the check box, leave it false. Null comes back for a null
// description or an unlisted editor type.
MqPWBase* MqPropertiesWidget::CreatePropWidget(MqPropInfo* info, QWidget* parent, bool* needsLabel)
{
  *needsLabel = false;
  if (!info) return nullptr;
  const QString label = KxQToQString(info->m_sLabel);
  const QByteArray labelName = label.toLatin1();
  const bool blankLabel = info->m_sLabel.IsBlank();
  // Null when the description is not an enumeration; the radio group then gets the empty lists
  // below.
  const auto* enumInfo = dynamic_cast<const MqPropInfoEnum*>(info);
  const KxStringArray noLabels;
  const KxIntArray noValues;
  MqPWBase* widget = nullptr;
  switch (info->m_iEditorType) {
    case MqPropInfo::kEditorBlank:
      widget = new MqPWBlank(parent);
      break;
    case MqPropInfo::kEditorCheckBox:
      widget = new MqPWCheckBox(parent, label);
      break;
    case MqPropInfo::kEditorRadioRow:
    case MqPropInfo::kEditorRadioColumn:
      widget = new MqPWRadioGroup(
          parent, label, enumInfo ? enumInfo->m_asLabels : noLabels,
          enumInfo ? enumInfo->m_aiValues : noValues,
          info->m_iEditorType == MqPropInfo::kEditorRadioRow ? Qt::Horizontal : Qt::Vertical,
          !blankLabel);
      *needsLabel = !blankLabel;
      break;
    case MqPropInfo::kEditorComboBox:
      widget = new MqPWComboBox(parent);
      *needsLabel = true;
      break;
    case MqPropInfo::kEditorIntEdit:
      widget = new MqPWIntEdit(parent);
      *needsLabel = true;
      break;
    // A description that is not an integer one falls back to the range 0 to 100 in steps of 1.
    case MqPropInfo::kEditorIntSpin: {
      const auto* intInfo = dynamic_cast<const MqPropInfoInt*>(info);
      widget =
          new MqPWIntSpin(parent, intInfo ? intInfo->m_iSpinMin : 0,
                          intInfo ? intInfo->m_iSpinMax : 100, intInfo ? intInfo->m_iSpinStep : 1);
      *needsLabel = true;
      break;
    }
    case MqPropInfo::kEditorFloatEdit:
      widget = new MqPWFloatEdit(parent);
      *needsLabel = true;
      break;
    case MqPropInfo::kEditorFloatCheck:
      widget = new MqPWFloatCheck(parent, QString());
      *needsLabel = true;
      break;
    case MqPropInfo::kEditorFloatSlider:
      widget = new MqPWFloatSlider(parent, labelName.constData());
      *needsLabel = !blankLabel;
      break;
    case MqPropInfo::kEditorFloatEditSlider: {
      const auto* floatInfo = dynamic_cast<const MqPropInfoFloat*>(info);
      widget = new MqPWFloatEditSlider(parent, floatInfo && floatInfo->m_bUnitRange);
      *needsLabel = true;
      break;
    }
    case MqPropInfo::kEditorStringEdit:
      widget = new MqPWStringEdit(parent, QString(), false);
      *needsLabel = true;
      break;
    case MqPropInfo::kEditorStringEditAbove:
      widget = new MqPWStringEdit(parent, label, true);
      break;
    case MqPropInfo::kEditorFloatRange:
      widget = new MqPWFloatRange(parent, labelName.constData());
      *needsLabel = true;
      break;
    case MqPropInfo::kEditorColor:
      widget = new MqPWColor(parent);
      *needsLabel = true;
      break;
    case MqPropInfo::kEditorPlane:
      widget = new MqPWPlane(parent, labelName.constData());
      *needsLabel = true;
      break;
    case MqPropInfo::kEditorItemSpec: {
      const auto* itemInfo = dynamic_cast<const MqPropInfoItemSpec*>(info);
      // Without an item description the three ways to name an item are all allowed; with one, its
      // flags decide.
      widget = new MqPWItemSpec(parent, !itemInfo || itemInfo->m_bAllowCoordinate,
                                !itemInfo || itemInfo->m_bAllowElement,
                                !itemInfo || itemInfo->m_bAllowElementNode, labelName.constData());
      *needsLabel = true;
      break;
    }
    case MqPropInfo::kEditorVectorEdit:
      widget = new MqPWVectorEdit(parent);
      *needsLabel = true;
      break;
    case MqPropInfo::kEditorVectorEditPick: {
      const auto* vectorInfo = dynamic_cast<const MqPropInfoVector*>(info);
      widget = new MqPWVectorEditPick(parent, vectorInfo && vectorInfo->m_bFlipButton);
      *needsLabel = true;
      break;
    }
    case MqPropInfo::kEditorResultIDBrowse: {
      const auto* resultInfo = dynamic_cast<const MqPropInfoResultID*>(info);
      widget = new MqPWResultIDBrowse(parent, label, resultInfo && resultInfo->m_bAllowSection,
                                      labelName.constData());
      *needsLabel = true;
      break;
    }
    case MqPropInfo::kEditorPushButton:
      widget = new MqPWPushButton(parent, label);
      *needsLabel = true;
      break;
    case MqPropInfo::kEditorHtml:
      widget = new MqPWHtml(parent, QString(), false);
      break;
    default:
      // Nothing has been allocated yet at this point, so the description simply ends up without a
      // row.
      return nullptr;
  }
  // The description is attached before the signals are connected, because both slots look it up
  // through the widget.
  widget->SetPropInfo(info);
  connect(widget, &MqPWBase::signalWidgetValueChanged, this,
          &MqPropertiesWidget::slotPropWidgetValueChanged);
  connect(widget, &MqPWBase::signalWidgetPickButtonPressed, this,
          &MqPropertiesWidget::slotPropWidgetPickButtonPressed);
  return widget;
}

QLabel* MqPropertiesWidget::GetLabel(int index) const
{
  // Null both for an index out of range and for a row without a label, so callers need one check.
  return index >= 0 && size_t(index) < m_apLabels.size() ? m_apLabels[size_t(index)] : nullptr;
}

MqBannerLabel* MqPropertiesWidget::GetBanner(int index) const
{
  return index >= 0 && size_t(index) < m_apBanners.size() ? m_apBanners[size_t(index)] : nullptr;
}

void MqPropertiesWidget::SetRowEnabled(int index, bool enabled)
{
  // The label follows its widget, so a disabled row looks disabled as a whole.
  if (MqPWBase* widget = m_apWidgets.GetAt(index)) widget->setEnabled(enabled);
  if (QLabel* label = GetLabel(index)) label->setEnabled(enabled);
}

// Puts the value shared by the selected objects into one widget, or with setValue false refreshes
// only its enabled and indeterminate state. When the selected objects differ, most editors keep
// their old contents and are marked indeterminate instead.
void MqPropertiesWidget::UpdateWidget(int index, bool setValue)
{
  MqObjectClass* objectClass = m_pClass.get();
  if (!objectClass || index < 0 || index >= m_apWidgets.GetSize()) return;
  MqPWBase* widget = m_apWidgets.GetAt(index);
  MqPropInfo* info = objectClass->GetPropInfo(index);
  if (!widget || !info) return;
  bool allSame = false;
  bool unavailable = false;
  MqPropVal* value = objectClass->GetSelectedValue(index, &allSame, &unavailable);
  // Without a value the row stays exactly as it was, its enabled state included.
  if (!value) return;
  const int kind = info->m_iEditorType;
  bool shown = true;
  if (setValue) {
    switch (kind) {
      case MqPropInfo::kEditorCheckBox:
        if (auto* w = qobject_cast<MqPWCheckBox*>(widget); w && allSame)
          w->SetValue(value->GetBool());
        break;
      case MqPropInfo::kEditorRadioRow:
      case MqPropInfo::kEditorRadioColumn:
        if (auto* w = qobject_cast<MqPWRadioGroup*>(widget); w && allSame)
          w->SetValue(value->GetInt());
        break;
      case MqPropInfo::kEditorComboBox:
        if (auto* w = qobject_cast<MqPWComboBox*>(widget); w && allSame) {
          if (const auto* enumInfo = dynamic_cast<const MqPropInfoEnum*>(info);
              enumInfo && value->GetKind() == MqPropInfo::kEnum) {
            // The items go in before the value, which is looked up among them.
            w->SetItems(enumInfo->m_asLabels, enumInfo->m_aiValues);
          } else if (const auto* dynamic = dynamic_cast<const MqPropValDynamicEnum*>(value)) {
            // Labels are used only when there is one per item, since they are matched by position.
            // Three items with two labels fall back to the three names.
            const bool labelled = dynamic->GetItemLabels().GetCount() == dynamic->GetNumItems();
            w->SetItems(labelled ? dynamic->GetItemLabels() : dynamic->GetItemNames(),
                        dynamic->GetItemIDs());
          }
          w->SetValue(value->GetInt());
        }
        break;
      case MqPropInfo::kEditorIntEdit:
        if (auto* w = qobject_cast<MqPWIntEdit*>(widget); w && allSame)
          w->SetValue(value->GetInt());
        break;
      case MqPropInfo::kEditorIntSpin:
        if (auto* w = qobject_cast<MqPWIntSpin*>(widget); w && allSame)
          w->SetValue(value->GetInt());
        break;
      case MqPropInfo::kEditorFloatEdit:
        if (auto* w = qobject_cast<MqPWFloatEdit*>(widget); w && allSame)
          w->SetValue(value->GetFloat());
        break;
      case MqPropInfo::kEditorFloatCheck:
        if (auto* w = qobject_cast<MqPWFloatCheck*>(widget); w && allSame) {
          const auto* number = dynamic_cast<const MqPropValFloat*>(value);
          // The box means a number set by hand, the opposite of automatic: an automatic value
          // shows it unchecked. ReadWidgetValue turns it round again.
          w->SetChecked(!(number && number->IsAuto()));
          w->SetValue(value->GetFloat());
        }
        break;
      case MqPropInfo::kEditorFloatSlider:
        if (auto* w = qobject_cast<MqPWFloatSlider*>(widget)) {
          // The range is set even when the values differ, and before the value, which is placed
          // within it.
          if (const auto* number = dynamic_cast<const MqPropValFloat*>(value))
            w->SetRange(number->GetRangeLow(), number->GetRangeHigh());
          if (allSame) w->SetValue(value->GetFloat());
        }
        // A slider has no position that could mean differing values, so the row is disabled until
        // they agree.
        shown = allSame;
        break;
      case MqPropInfo::kEditorFloatEditSlider:
        if (auto* w = qobject_cast<MqPWFloatEditSlider*>(widget)) {
          if (const auto* number = dynamic_cast<const MqPropValFloat*>(value))
            w->SetRange(number->GetRangeLow(), number->GetRangeHigh());
          if (allSame) w->SetValue(value->GetFloat());
        }
        shown = allSame;
        break;
      case MqPropInfo::kEditorStringEdit:
      case MqPropInfo::kEditorStringEditAbove:
        if (auto* w = qobject_cast<MqPWStringEdit*>(widget); w && allSame)
          w->SetValue(KxQToQString(value->GetString()));
        break;
      case MqPropInfo::kEditorFloatRange:
        if (auto* w = qobject_cast<MqPWFloatRange*>(widget); w && allSame) {
          const KxFloatRange range = value->GetFloatRange();
          w->SetValue(range.min, range.max);
        }
        break;
      case MqPropInfo::kEditorColor:
        if (auto* w = qobject_cast<MqPWColor*>(widget); w && allSame) {
          const KxColor3ub color = value->GetColor();
          w->SetValue(color.r, color.g, color.b);
        }
        break;
      case MqPropInfo::kEditorPlane:
        if (auto* w = qobject_cast<MqPWPlane*>(widget); w && allSame) {
          if (const auto* plane = dynamic_cast<const MqPropValPlane*>(value)) {
            float a = 0, b = 0, c = 0, d = 0;
            plane->GetPlane(&a, &b, &c, &d);
            w->SetValue(a, b, c, d);
          }
        }
        break;
      case MqPropInfo::kEditorItemSpec:
        if (auto* w = qobject_cast<MqPWItemSpec*>(widget); w && allSame) {
          if (const auto* item = dynamic_cast<const MqPropValItemSpec*>(value)) {
            // The type goes first because it says how the text after it is to be read.
            w->SetItemType(item->GetItemType());
            w->SetText(KxQToQString(item->GetDisplayText()));
          }
        }
        break;
      case MqPropInfo::kEditorVectorEdit:
      case MqPropInfo::kEditorVectorEditPick:
        // The editor with a pick button is handled here too, through its vector editor base.
        if (auto* w = qobject_cast<MqPWVectorEdit*>(widget); w && allSame) {
          const KxVector v = value->GetVector();
          w->SetValue(v.x, v.y, v.z);
        }
        break;
      case MqPropInfo::kEditorResultIDBrowse:
        if (auto* w = qobject_cast<MqPWResultIDBrowse*>(widget)) {
          const auto* result = dynamic_cast<const MqPropValResultID*>(value);
          const auto* resultInfo = dynamic_cast<const MqPropInfoResultID*>(info);
          // Database, kind and filter are set whether or not the values agree, because the combo
          // boxes are filled from them. They must be in place before UpdateComboBoxes, and the
          // value can be chosen only after it.
          w->SetDatabaseID(result ? result->GetDatabaseID() : -1);
          w->SetResultKind(resultInfo ? resultInfo->m_iResultKind : 0);
          w->SetResultFilter(result ? result->GetLocationFilter() : 99);
          w->UpdateComboBoxes();
          if (allSame) {
            const KxIntCoord2D id = value->GetResultID();
            // The second part of the ID is passed on only where the description allows a section;
            // otherwise -1 is given.
            w->SetValue(id.first, resultInfo && resultInfo->m_bAllowSection ? id.second : -1);
          }
        }
        break;
      case MqPropInfo::kEditorHtml:
        if (auto* w = qobject_cast<MqPWHtml*>(widget); w && allSame)
          w->SetText(KxQToQString(value->GetString()));
        break;
      default:
        break;
    }
  } else if (mqpw_IsSliderKind(kind)) {
    // Keeps the rule for sliders when the values themselves are not being set.
    shown = allSame;
  }
  // ReadWidgetValue refuses an indeterminate widget, so this mark also keeps old contents from
  // being applied to objects that differ.
  widget->SetIndeterminate(!allSame);
  // A read-only HTML row stays enabled, unlike other read-only rows.
  const bool enabled =
      !unavailable && shown && !(info->m_bReadOnly && kind != MqPropInfo::kEditorHtml);
  SetRowEnabled(index, enabled);
}

void MqPropertiesWidget::RefreshWidgetByPropID(int propertyID, bool setValue)
{
  if (!m_pClass) return;
  // A property without a widget in the present pages is ignored.
  const int index = m_apWidgets.FindIndexByPropID(propertyID);
  if (index >= 0) UpdateWidget(index, setValue);
}

void MqPropertiesWidget::SetBannerTexts(const QString& text)
{
  for (MqBannerLabel* banner : m_apBanners)
    if (banner) banner->SetText(text);
}

// Shows the rows that suit the sub-types of the selected objects and writes the banner text. It is
// driven by the sub-type mask, so repeated refreshes with an unchanged mask cost almost nothing.
void MqPropertiesWidget::UpdateWidgetVisibility()
{
  MqObjectClass* objectClass = m_pClass.get();
  if (!objectClass) return;
  int mask = 0;
  KxStringArray names;
  if (!objectClass->GetSelectedSubTypes(&mask, &names)) return;
  if (mask == m_iSubTypeMask) return;
  m_iSubTypeMask = mask;
  for (int i = 0; i < m_apWidgets.GetSize(); i++) {
    MqPWBase* widget = m_apWidgets.GetAt(i);
    const MqPropInfo* info = objectClass->GetPropInfo(i);
    if (!widget || !info) continue;
    // A mask of -1 suits any sub-type. Otherwise the property must cover all selected sub-types: a
    // property with mask 6 is shown for a selection of 2, but not for 3, because 6 & 3 is 2.
    const bool show = info->m_iSubTypeMask == -1 || (info->m_iSubTypeMask & mask) == mask;
    widget->setVisible(show);
    if (QLabel* label = GetLabel(i)) label->setVisible(show);
  }
  QString text = KxQToQString(objectClass->GetTypeName()) + QStringLiteral(": ");
  // One name is shown as it is; several are replaced by a common word. Without a name the banner
  // ends after the type.
  if (names.GetCount() == 1)
    text += KxQToQString(names[0]);
  else if (names.GetCount() > 1)
    text += mqpw_Tr("multiple");
  SetBannerTexts(text);
}

namespace {

// One object of the list as the walk over the classes meets it.
struct MqComboItem {
  int type;
  int id;
  // The names and the prefix are borrowed from the objects and locals of the walk; they must be
  // copied to outlive the visit.
  const KxString* name;
  const KxString* parentName;  // null for all but curves
  const QString* prefix;       // the type prefix and a blank, or two blanks for a curve
  bool selected;               // an object of the shown class that is selected
};

// Tells whether a stored entry still matches the object now at its place. The selection is left
// out, since it moves the current row without changing the list. A curve's plot name is compared
// too, so an equal curve under another plot counts as different.
bool mqpw_SameEntry(const MqObjectTypeAndID& entry, const MqComboItem& item)
{
  return entry.m_iObjectType == item.type && entry.m_iObjectID == item.id &&
         entry.m_sName == *item.name &&
         (item.parentName ? entry.m_sParentName == *item.parentName
                          : entry.m_sParentName.IsBlank());
}

}  // namespace

void MqPropertiesWidget::FillObjectCombo()
{
  // setEditable(false) deletes the line edit, so the filter is taken off first; it goes back on at
  // the end if the list again shows a text of its own.
  if (m_pCombo->lineEdit()) m_pCombo->lineEdit()->removeEventFilter(this);
  // Replacing the model's contents and moving the current row would otherwise send signals as if
  // something had happened in the list.
  const QSignalBlocker quiet(m_pCombo);
  MqObjectClass* objectClass = m_pClass.get();
  MqObjectClassManager* manager = GetCurrentClassManager();
  const KxString separatorName(u"---");
  const KxString blank(u"");
  const QString curveIndent = QStringLiteral("  ");
  const QString separatorText = QStringLiteral("---");
  // The shown class's objects first, then (with a manager) a separator and every other
  // class's objects; plots are always listed, each followed by its curves.
  const auto walk = [&](const auto& visit) {
    KxIntArray order;
    QString prefix;
    if (objectClass) {
      const int type = objectClass->GetClassTypeID();
      prefix = KxQToQString(MqGetObjectClassTypePrefix(type)) + QLatin1Char(' ');
      const MqPropertiesObject* owner = objectClass->GetOwnerObject();
      // When curves are the shown class, their plot is the class's owner object. Its name is kept
      // with the entry, because activating a curve later starts with its plot.
      const KxString* parent =
          type == kMqCurveClassType ? (owner ? &owner->GetName() : &blank) : nullptr;
      objectClass->GetDisplayOrder(&order);
      for (int j = 0; j < order.GetCount(); j++)
        if (const MqPropertiesObject* object = objectClass->GetPropertiesObject(order[j]))
          visit(MqComboItem{type, object->GetID(), &object->GetName(), parent, &prefix,
                            object->IsSelected()});
    }
    if (!manager) return;
    // The separator has type 0, by which slotComboBoxItemActivated recognises and refuses it.
    if (objectClass) visit(MqComboItem{0, 1001, &separatorName, nullptr, nullptr, false});
    for (int k = 0; k < manager->GetNumClasses(); k++) {
      MqObjectClass* listed = manager->GetClassAt(k);
      if (!listed) continue;
      const int type = listed->GetClassTypeID();
      // The shown class is already at the top. Plots are the exception: they are listed again
      // here, because this is where their curves follow them.
      if (listed == objectClass && type != kMqPlotClassType) continue;
      prefix = KxQToQString(MqGetObjectClassTypePrefix(type)) + QLatin1Char(' ');
      order.Free();
      listed->GetDisplayOrder(&order);
      for (int j = 0; j < order.GetCount(); j++) {
        MqPropertiesObject* object = listed->GetPropertiesObject(order[j]);
        if (!object) continue;
        // Not reported as selected even if it is, so that the current row stays in the block of
        // the shown class at the top.
        visit(MqComboItem{type, object->GetID(), &object->GetName(), nullptr, &prefix, false});
        if (type != kMqPlotClassType) continue;
        const MqObjectClass* curves = object->GetChildClass();
        for (int c = 0; curves && c < curves->GetNumPropertiesObjects(); c++)
          if (const MqPropertiesObject* curve = curves->GetPropertiesObject(c))
            visit(MqComboItem{kMqCurveClassType, curve->GetID(), &curve->GetName(),
                              &object->GetName(), &curveIndent, false});
      }
    }
  };
  // A refresh mostly finds the list as it was: it is compared first and only made anew
  // when it differs, since a list of thousands of objects would cost the refresh more
  // than reading the values.
  int count = 0;
  int selectedPosition = -1;
  bool same = true;
  // The first pass compares without building texts. It goes on after a difference, since the count
  // and the selected row are needed either way.
  walk([&](const MqComboItem& item) {
    if (same && (count >= m_apObjectEntries.GetSize() ||
                 !mqpw_SameEntry(*m_apObjectEntries.GetAt(count), item)))
      same = false;
    if (item.selected) selectedPosition = count;
    count++;
  });
  // The comparison above cannot notice old entries left over at the end: with five stored and the
  // first three unchanged, only the counts differ.
  same = same && count == m_apObjectEntries.GetSize() && count == m_pComboModel->rowCount();
  if (!same) {
    m_apObjectEntries.RemoveAll();
    QStringList texts;
    texts.reserve(count);
    // Texts and entries are added in the same visit, so a row of the combo is also an index into
    // the entries. The slot for activated rows depends on that.
    walk([&](const MqComboItem& item) {
      texts.append(item.prefix ? *item.prefix + KxQToQString(*item.name) : separatorText);
      auto* entry = new MqObjectTypeAndID(item.id, *item.name, item.type);
      if (item.parentName) entry->m_sParentName = *item.parentName;
      m_apObjectEntries.Add(entry);
    });
    m_pComboModel->setStringList(texts);
    // Keeps the combo from being squeezed below its hint; an empty list leaves the former minimum.
    if (!texts.isEmpty()) m_pCombo->setMinimumSize(m_pCombo->sizeHint());
  }
  bool exactlyOne = false;
  // HasSelection also reports whether exactly one object is selected, which decides between
  // showing that row and a general text.
  const bool any = objectClass && objectClass->HasSelection(&exactlyOne);
  // The list is editable only to show a text of its own; it stays so between refreshes
  // that show such a text, as making its line edit anew costs as much as the values.
  if (any && exactlyOne && selectedPosition >= 0) {
    if (m_pCombo->isEditable()) m_pCombo->setEditable(false);
    m_pCombo->setCurrentIndex(selectedPosition);
    return;
  }
  if (!m_pCombo->isEditable()) m_pCombo->setEditable(true);
  QLineEdit* edit = m_pCombo->lineEdit();
  edit->setReadOnly(true);
  QString text = mqpw_Tr("- none -");
  if (any) {
    const QString prefix = KxQToQString(MqGetObjectClassTypePrefix(objectClass->GetClassTypeID()));
    // Selecting the only object of a class is caught above, so this text stands for several
    // objects or for one whose row was not found.
    const bool all = objectClass->GetNumSelected() == objectClass->GetNumPropertiesObjects();
    text = QStringLiteral("%1%2 ").arg(prefix, all ? mqpw_Tr("- all -") : mqpw_Tr("- multiple -"));
  }
  // The index goes first: setting it to -1 blanks the line edit and would wipe a text set before
  // it.
  m_pCombo->setCurrentIndex(-1);
  m_pCombo->setEditText(text);
  // The line edit covers the combo's own area, so clicks on it have to be caught to open the list.
  edit->installEventFilter(this);
}

// Lets a click on the read-only text open the list, as it would on a combo that is not editable.
// The press is swallowed even when the list is empty or open already.
bool MqPropertiesWidget::eventFilter(QObject* watched, QEvent* event)
{
  if (event->type() == QEvent::MouseButtonPress && m_pCombo->isEditable() &&
      watched == m_pCombo->lineEdit()) {
    if (m_pCombo->count() > 0 && !(m_pCombo->view() && m_pCombo->view()->isVisible()))
      m_pCombo->showPopup();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void MqPropertiesWidget::keyPressEvent(QKeyEvent* event)
{
  // Applies edits that are still held back; the key then goes on to the base class as usual.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) ApplyPendingEdits();
  QWidget::keyPressEvent(event);
}

void MqPropertiesWidget::slotCurrentTabChanged(int)
{
  // The widths come first: the page now in front asks for its own, and the one just hidden gives
  // up its claim.
  FollowPageWidths();
  RefreshLiveGroup();
}

void MqPropertiesWidget::slotComboBoxItemHilighted(int)
{
  RefreshLiveGroup();
}

void MqPropertiesWidget::slotComboBoxItemActivated(int index)
{
  // The list was showing a general text. It goes back to plain display of the chosen row, with
  // signals blocked so that the switch does not count as another choice.
  if (m_pCombo->isEditable()) {
    const QSignalBlocker quiet(m_pCombo);
    m_pCombo->setEditable(false);
    m_pCombo->setCurrentIndex(index);
  }
  if (index < 0 || index >= m_apObjectEntries.GetSize()) return;
  // Copied, not referenced: the commands below refresh the panel, which may empty and refill the
  // entries while this slot is still running.
  const MqObjectTypeAndID entry = *m_apObjectEntries.GetAt(index);
  if (entry.m_iObjectType == 0) {
    // The separator cannot be selected; filling again puts back the row or text that stood there
    // before.
    FillObjectCombo();
    return;
  }
  MqObjectClass* target = nullptr;
  if (entry.m_iObjectType == kMqCurveClassType) {
    MqCommandHandler* handler = MqGetCommandHandler();
    // The curve is looked up in the active plot, so its parent must be activated first. Going
    // straight on would search the curves of whichever plot was active before.
    if (handler && !entry.m_sParentName.IsBlank())
      handler->GetPlotModule().Activate(entry.m_sParentName, true);
    MqProject* project = MqGetProject();
    const MqPlotManager* plots = project ? project->GetPlotManager() : nullptr;
    MqPOPlot* plot = plots ? plots->GetActivePlotObject() : nullptr;
    // Without an active plot there is no target and nothing is selected.
    target = plot ? plot->GetChildClass() : nullptr;
  } else if (MqObjectClassManager* manager = GetCurrentClassManager()) {
    target = manager->GetClass(entry.m_iObjectType);
  }
  // Selecting runs the class's logged selection command, which refreshes this panel.
  if (target) target->SelectCommand(entry.m_iObjectID, false);
  RefreshLiveGroup();
}

void MqPropertiesWidget::slotSelectAllObjects()
{
  MqObjectClass* objectClass = m_pClass.get();
  // A class that allows one selected object cannot take them all; the beep is the only answer.
  if (!objectClass || objectClass->IsSingleSelection()) {
    QApplication::beep();
    return;
  }
  // A null ID list asks for all objects; the cast gives the null the list's pointer type.
  objectClass->SelectCommand(static_cast<const KxIntArray*>(nullptr), false);
}

void MqPropertiesWidget::slotSelectMultipleObjectsDlg()
{
  // Held by a reference of its own, because the dialog runs an event loop in which the panel can
  // move on to another class. The choice is still applied to the class whose objects were listed.
  KxRefPtr<MqObjectClass> objectClass = m_pClass;
  if (!objectClass) {
    QApplication::beep();
    return;
  }
  const bool single = objectClass->IsSingleSelection();
  KxQListDlg dialog(this, KxString(single ? u"Select object" : u"Select objects"), KxString(u""),
                    single ? KxQListDlg::SINGLE : KxQListDlg::MULTI);
  KxIntArray order;
  objectClass->GetDisplayOrder(&order);
  KxStringArray names;
  KxIntArray ids;
  // Names and IDs are added in pairs, since the dialog matches them by position; an object that is
  // missing adds neither.
  for (int j = 0; j < order.GetCount(); j++) {
    const MqPropertiesObject* object = objectClass->GetPropertiesObject(order[j]);
    if (!object) continue;
    names.Add(object->GetName());
    ids.Add(object->GetID());
  }
  dialog.SetItems(names, ids);
  KxIntArray selected;
  objectClass->GetSelectedIDs(&selected);
  dialog.SelectIDs(selected);
  // Cancelling leaves the selection as it was.
  if (dialog.exec() != QDialog::Accepted) return;
  KxIntArray chosen;
  dialog.GetSelectedIDs(chosen);
  objectClass->SetSelectedIDs(chosen);
}

void MqPropertiesWidget::slotAutoApplyCheckChanged(int state)
{
  // Switching it on also applies edits made while it was off; switching it off changes nothing in
  // the objects.
  m_bAutoApply = state > 0;
  if (m_bAutoApply) ApplyPendingEdits();
}

void MqPropertiesWidget::slotApplyBtnClicked()
{
  ApplyPendingEdits();
}

// Applies one edit as soon as its widget reports it. A value that cannot be read is replaced in
// the widget by the object's present one.
void MqPropertiesWidget::slotPropWidgetValueChanged(MqPWBase* widget)
{
  KxRefPtr<MqObjectClass> objectClass = m_pClass;
  const MqPropInfo* info = widget ? widget->GetPropInfo() : nullptr;
  if (!objectClass || !widget) return;
  // With automatic applying off the edit stays marked as changed in its widget until
  // ApplyPendingEdits collects it, unless the description asks for immediate effect.
  if (!m_bAutoApply && !(info && info->m_bApplyImmediately)) return;
  widget->SetChanged(false);
  // Read before the command runs: the refresh it causes may remove the widget, so the widget is
  // not used after its value has been read.
  const int propertyID = widget->GetPropID();
  std::unique_ptr<MqPropVal> value(ReadWidgetValue(widget));
  if (value)
    objectClass->ApplyCommand(propertyID, *value, 0);
  else
    RefreshWidgetByPropID(propertyID, true);
}

void MqPropertiesWidget::ApplyPendingEdits()
{
  // A local reference keeps the class valid through the loop even if a command makes the panel
  // show another one.
  KxRefPtr<MqObjectClass> objectClass = m_pClass;
  if (!objectClass) return;
  // Applying refreshes the panel, which may rebuild the widget list: walk by index and
  // look the widget up again each time.
  for (int i = 0; i < m_apWidgets.GetSize(); i++) {
    MqPWBase* widget = m_apWidgets.GetAt(i);
    // A description without a widget (a separator) sits between rows; the rows after it
    // still hold edits.
    if (!widget) continue;
    const MqPropInfo* info = widget->GetPropInfo();
    // Rows hidden for the sub-type are skipped, but rows on tabs behind the front one are not:
    // isHidden is true only for widgets hidden themselves, not for those whose page is out of
    // view. Edits on several tabs are thus applied together.
    if (widget->IsIndeterminate() || !widget->isEnabled() || widget->isHidden() ||
        (info && info->m_bReadOnly) || !widget->IsChanged())
      continue;
    // Unmarked before applying, so that a refresh during the command does not find the same edit
    // pending again.
    widget->SetChanged(false);
    const int propertyID = widget->GetPropID();
    std::unique_ptr<MqPropVal> value(ReadWidgetValue(widget));
    if (!value) {
      // The value that could not be read is put back and the walk ends; later edits stay marked
      // for the next attempt.
      RefreshWidgetByPropID(propertyID, true);
      return;
    }
    // A result below 256 ends the walk in the same way, with the remaining edits still marked as
    // changed.
    if (objectClass->ApplyCommand(propertyID, *value, 0, i) < 256) return;
    // The panel now shows another class, so index i no longer belongs to the properties this loop
    // started with.
    if (objectClass.get() != m_pClass.get()) return;
  }
}

// Turns a widget's contents into a new property value, which the caller owns. Null means that the
// contents were refused; the reason has then been shown to the user, except for editor kinds that
// hold no value to read.
MqPropVal* MqPropertiesWidget::ReadWidgetValue(MqPWBase* widget)
{
  if (!widget || widget->IsIndeterminate()) {
    mqpw_Error(KxString(u"Severe error (property widget)"));
    return nullptr;
  }
  MqPropInfo* info = widget->GetPropInfo();
  if (!info) {
    mqpw_Error(KxString(u"Severe error (property info)"));
    return nullptr;
  }
  const int kind = info->m_iEditorType;
  // This relies on the order of the editor kinds: those from the check box to the push button are
  // accepted, and the others return without a message.
  if (kind < MqPropInfo::kEditorCheckBox || kind > MqPropInfo::kEditorPushButton) return nullptr;
  std::unique_ptr<MqPropVal> value(info->CreateValue(true));
  if (!value) {
    mqpw_Error(KxString(u"Error allocating temporary property value object"));
    return nullptr;
  }
  // A button has no contents; the fresh value is enough to carry the command.
  if (kind == MqPropInfo::kEditorPushButton) return value.release();
  int flags = 0;
  bool ok = false;
  switch (kind) {
    case MqPropInfo::kEditorCheckBox:
      if (auto* w = qobject_cast<MqPWCheckBox*>(widget)) ok = value->SetBool(w->GetValue(), &flags);
      break;
    case MqPropInfo::kEditorRadioRow:
    case MqPropInfo::kEditorRadioColumn:
      if (auto* w = qobject_cast<MqPWRadioGroup*>(widget))
        ok = value->SetInt(w->GetValue(), &flags);
      break;
    case MqPropInfo::kEditorComboBox:
      if (auto* w = qobject_cast<MqPWComboBox*>(widget)) {
        // A fixed enumeration stores the number alone and can refuse it. A dynamic one takes the
        // ID together with its text and is accepted as it stands.
        if (value->GetKind() == MqPropInfo::kEnum) {
          ok = value->SetInt(w->GetValue(), &flags);
        } else if (auto* dynamic = dynamic_cast<MqPropValDynamicEnum*>(value.get())) {
          dynamic->SetSelection(w->GetValue(), KxQToKxString(w->GetText()));
          ok = true;
        }
      }
      break;
    case MqPropInfo::kEditorIntEdit:
      if (auto* w = qobject_cast<MqPWIntEdit*>(widget)) ok = value->SetInt(w->GetValue(), &flags);
      break;
    case MqPropInfo::kEditorIntSpin:
      if (auto* w = qobject_cast<MqPWIntSpin*>(widget)) ok = value->SetInt(w->GetValue(), &flags);
      break;
    case MqPropInfo::kEditorFloatEdit:
      if (auto* w = qobject_cast<MqPWFloatEdit*>(widget))
        ok = value->SetFloat(float(w->GetValue()), &flags);
      break;
    case MqPropInfo::kEditorFloatCheck:
      if (auto* w = qobject_cast<MqPWFloatCheck*>(widget)) {
        // The reverse of UpdateWidget: an unchecked box makes the number automatic. The number
        // itself is set as well, and a refused number still fails the whole read.
        if (auto* number = dynamic_cast<MqPropValFloat*>(value.get()))
          number->SetAuto(!w->IsChecked());
        ok = value->SetFloat(float(w->GetValue()), &flags);
      }
      break;
    case MqPropInfo::kEditorFloatSlider:
      if (auto* w = qobject_cast<MqPWFloatSlider*>(widget))
        ok = value->SetFloat(w->GetValue(), &flags);
      break;
    case MqPropInfo::kEditorFloatEditSlider:
      if (auto* w = qobject_cast<MqPWFloatEditSlider*>(widget))
        ok = value->SetFloat(float(w->GetValue()), &flags);
      break;
    case MqPropInfo::kEditorStringEdit:
    case MqPropInfo::kEditorStringEditAbove:
      if (auto* w = qobject_cast<MqPWStringEdit*>(widget))
        ok = value->SetString(KxQToKxString(w->GetValue()), &flags);
      break;
    case MqPropInfo::kEditorFloatRange:
      if (auto* w = qobject_cast<MqPWFloatRange*>(widget))
        ok = value->SetFloatRange(w->GetValue(), &flags);
      break;
    case MqPropInfo::kEditorColor:
      if (auto* w = qobject_cast<MqPWColor*>(widget)) ok = value->SetColor(w->GetValue(), &flags);
      break;
    case MqPropInfo::kEditorPlane:
      if (auto* w = qobject_cast<MqPWPlane*>(widget)) {
        if (auto* plane = dynamic_cast<MqPropValPlane*>(value.get())) {
          float a = 0, b = 0, c = 0, d = 0;
          w->GetValue(a, b, c, d);
          ok = plane->SetPlane(a, b, c, d, &flags);
        }
      }
      break;
    case MqPropInfo::kEditorItemSpec:
      if (auto* w = qobject_cast<MqPWItemSpec*>(widget)) {
        if (auto* item = dynamic_cast<MqPropValItemSpec*>(value.get())) {
          item->SetItemType(w->GetItemType());
          ok = item->SetDisplayText(KxQToKxString(w->GetText()));
          // SetDisplayText reports only success or failure, so the flag for the error text is set
          // here.
          if (!ok) flags |= MqPropVal::kIllegal;
        }
      }
      break;
    case MqPropInfo::kEditorVectorEdit:
    case MqPropInfo::kEditorVectorEditPick:
      if (auto* w = qobject_cast<MqPWVectorEdit*>(widget)) {
        float x = 0, y = 0, z = 0;
        w->GetValue(x, y, z);
        ok = value->SetVector(KxVector(x, y, z), &flags);
      }
      break;
    case MqPropInfo::kEditorResultIDBrowse:
      if (auto* w = qobject_cast<MqPWResultIDBrowse*>(widget)) {
        value->SetResultID(w->GetValue(), w->GetDatabaseID());
        ok = true;
      }
      break;
    default:
      break;
  }
  // Still false when the widget is not of the class its editor kind calls for, so a mismatch ends
  // in the error below instead of returning an unset value.
  if (ok) return value.release();
  KxString message(u"Error setting value");
  KxString reason;
  // The reason is added only when the flags have a text; otherwise the general message stands
  // alone.
  if (MqPropVal::GetErrorText(flags, reason)) message += KxString(u": ") + reason;
  mqpw_Error(message);
  return nullptr;
}

// Reads the values of the live group again while its page is in front. Other pages return early,
// so tab changes and moving through the object list cost little there.
void MqPropertiesWidget::RefreshLiveGroup()
{
  MqObjectClass* objectClass = m_pClass.get();
  if (!objectClass || m_apWidgets.GetSize() == 0) return;
  const int page = m_pTabWidget->currentIndex();
  if (page < 0 || page >= objectClass->GetNumPropGroups()) return;
  if (objectClass->GetPropGroup(page).m_iID != kMqLiveGroupID) return;
  const bool several = objectClass->GetNumSelected() >= 2;
  if (!several) {
    const int first = objectClass->FindNextSelected(0);
    // For a single object the values are fetched before the widgets are updated from them.
    if (MqPropertiesObject* object = objectClass->GetPropertiesObject(first))
      object->ReadAllValues();
  }
  for (int i = 0; i < m_apWidgets.GetSize(); i++) {
    const MqPropInfo* info = objectClass->GetPropInfo(i);
    if (!info || info->m_iGroupID != kMqLiveGroupID) continue;
    if (several) {
      // With two or more objects nothing is read; the rows are marked indeterminate instead of
      // showing values that may be out of date.
      if (MqPWBase* widget = m_apWidgets.GetAt(i)) widget->SetIndeterminate(true);
    } else {
      UpdateWidget(i, true);
    }
  }
}

void MqPropertiesWidget::slotPropWidgetPickButtonPressed(MqPWBase* widget,
                                                         KxSelectItemType itemType)
{
  MqViewManager* views = MqGetViewManager();
  const MqPropInfo* info = widget ? widget->GetPropInfo() : nullptr;
  if (!views || !info || !m_pClass) return;
  // The property ID and the class go along, so that the picked item can be assigned to the right
  // property once the user has clicked in a view.
  views->StartPropertyPick(widget->GetPropID(), info->m_sLabel, int(itemType), 6, m_pClass.get());
}

void MqPropertiesWidget::SetPickButtonDown(int propertyID, bool down)
{
  if (MqPWBase* widget = m_apWidgets.FindByPropID(propertyID)) widget->SetPickButtonDown(down);
}

void MqPropertiesWidget::ShowPropertyPage(int index)
{
  if (index >= 0 && index < m_pTabWidget->count()) m_pTabWidget->setCurrentIndex(index);
}

int MqPropertiesWidget::GetCurrentPropertyPage() const
{
  return m_pTabWidget->currentIndex();
}

// Builds the help address for the property row under the mouse, or an empty string when there is
// none. For a plot the page is objectclass_1024.html, followed by the property's keyword as the
// anchor.
QString MqPropertiesWidget::GetHelpAnchor() const
{
  const MqObjectClass* objectClass = m_pClass.get();
  if (!objectClass) return QString();
  const QPoint mouse = QCursor::pos();
  const auto under = [&mouse](const QWidget* w) {
    // The visibility test matters because pages behind the front tab can cover the same screen
    // position.
    return w && w->isVisible() && w->rect().contains(w->mapFromGlobal(mouse));
  };
  int row = -1;
  // Labels are tried before widgets; both searches give the description's index and stop at the
  // first hit.
  for (size_t i = 0; i < m_apLabels.size() && row < 0; i++)
    if (under(m_apLabels[i])) row = int(i);
  for (int i = 0; i < m_apWidgets.GetSize() && row < 0; i++)
    if (under(m_apWidgets.GetAt(i))) row = i;
  const MqPropInfo* info = row >= 0 ? objectClass->GetPropInfo(row) : nullptr;
  if (!info) return QString();
  return QStringLiteral("objectclass_%1.html#%2")
      .arg(objectClass->GetClassTypeID())
      .arg(KxQToQString(info->m_sKeyword));
}
