/*
 * Builds and updates the results page of one view case from its database's catalogue, and turns
 * the user's choices into commands. RequestRefresh marks the page; the next paint calls Refresh,
 * where SetDatabase rebuilds the lists if the database differs and ShowState then selects the
 * state on screen. In the other direction the slots hand a state name, a section name or an apply
 * setting to the command handler. The two directions share m_bUpdating: while it is set the slots
 * return at once, so changes the page makes to its own widgets are not taken for the user's.
 */
#include "MqWSPageResults.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <algorithm>

#include "KxArray.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxDataMetaDataInfo.h"
#include "KxFrameGenerator.h"
#include "KxQString.h"
#include "MqCMResult.h"
#include "MqCommandHandler.h"
#include "MqDatabase.h"
#include "MqGlobals.h"
#include "MqListViewResults.h"
#include "MqViewCase.h"
#include "MqView.h"
#include "MqViewCaseManager.h"
#include "MqViewManager.h"
#include "MqWidgetStack.h"

namespace {

// Two result-id lists of a state are the same when both are absent or both hold the same
// ids in the same order.
bool WSResultsSameIDs(const KxIntArray* a, const KxIntArray* b)
{
  if (!a || !b) return a == b;
  return *a == *b;
}

// Ids are compared in order, so states holding {1, 2} and {2, 1} count as different and get a list
// each.
bool WSResultsSameResults(const KxDataStateInfo* a, const KxDataStateInfo* b)
{
  return WSResultsSameIDs(a->GetScalarResultIDs(), b->GetScalarResultIDs()) &&
         WSResultsSameIDs(a->GetVectorResultIDs(), b->GetVectorResultIDs()) &&
         WSResultsSameIDs(a->GetDisplacementResultIDs(), b->GetDisplacementResultIDs());
}

// Gives the index of the first match, or -1. Callers use it as an index into combo entries or
// records that were added in step with the ids.
int WSResultsPosition(const std::vector<int>& ids, int id)
{
  const auto found = std::find(ids.begin(), ids.end(), id);
  return found == ids.end() ? -1 : int(found - ids.begin());
}

}  // namespace

// The minimum width goes on the drop-down view, so the closed box keeps its own size. An empty
// combo gets just the margin of 32.
void MqWidenComboList(QComboBox* combo)
{
  const QFontMetrics metrics(combo->view()->font());
  int widest = 0;
  for (int i = 0; i < combo->count(); i++)
    widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(i)));
  // Room for the list's frame and a vertical scroll bar beside the text.
  combo->view()->setMinimumWidth(widest + 32);
}

MqWSPageResults::MqWSPageResults(int viewCaseID, QWidget* parent, const char* name)
    : MqWSPageResults_base(parent, name), m_iViewcaseID(viewCaseID)
{
  m_pL1Combo->clear();
  m_pL2Combo->clear();
  connect(m_pL1Combo, QOverload<int>::of(&QComboBox::activated), this,
          &MqWSPageResults::slotChangedLoadCase);
  connect(m_pL2Combo, QOverload<int>::of(&QComboBox::activated), this,
          &MqWSPageResults::slotChangedOccurrence);
  // Unlike QComboBox::activated, which only a user's choice emits, valueChanged and toggled also
  // fire when code sets the value. Their slots therefore depend on m_bUpdating to stay quiet
  // during a refresh.
  connect(m_pSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
          &MqWSPageResults::slotChangedSpinBox);
  connect(m_pResultSectionCombo, QOverload<int>::of(&QComboBox::activated), this,
          &MqWSPageResults::slotChangedResultSection);
  connect(m_pSlider, &QSlider::valueChanged, this, &MqWSPageResults::slotChangedSlider);
  connect(m_pAutoApplyCheckBox, &QCheckBox::toggled, this, &MqWSPageResults::slotChangedAutoApply);
  connect(m_pApplyButton, &QPushButton::clicked, this, &MqWSPageResults::slotApplyChanges);
  // Id -1 lies outside the ids of the result lists, which count from 0, so RemoveResultLists can
  // raise this page and never deletes it.
  m_pDefaultWidget = new QWidget(m_pResultsListStack);
  m_pDefaultWidget->setObjectName(QStringLiteral("m_pDefaultWidget"));
  m_pResultsListStack->AddWidget(m_pDefaultWidget, -1);
}

MqWSPageResults::~MqWSPageResults() = default;

void MqWSPageResults::RequestRefresh()
{
  m_bRefreshPending = true;
  update();
}

// Requests made before a paint collapse into one Refresh, and a page that is not painted keeps its
// request pending until it is.
void MqWSPageResults::paintEvent(QPaintEvent* event)
{
  if (m_bRefreshPending) {
    // Cleared before the call, so that a request arriving during Refresh stays pending for the
    // next paint.
    m_bRefreshPending = false;
    Refresh();
  }
  MqWSPageResults_base::paintEvent(event);
}

// Drops the page's records but deletes no widget. RemoveResultLists has to run first, because it
// needs m_iListCount, which is set to 0 here; otherwise the lists would stay in the stack with
// nothing left to count them.
void MqWSPageResults::Clear()
{
  m_loadCases.clear();
  m_topLevelStateIDs.clear();
  m_topLevelLists.clear();
  m_sectionIDs.clear();
  m_bHasLoadCases = false;
  m_pL1Combo->clear();
  m_pL2Combo->clear();
  m_iLastLoadCase = -1;
  m_iListCount = 0;
}

void MqWSPageResults::RemoveResultLists()
{
  // With the default page in front, deleting the lists does not make the stack switch from one
  // doomed list to the next.
  m_pResultsListStack->RaiseWidget(m_pDefaultWidget);
  for (int id = 0; id < m_iListCount; id++) m_pResultsListStack->RemoveWidget(id);
}

// With load cases the index counts within the load case shown, so the result is null until
// ShowLoadCase has set m_iLastLoadCase. Without them it counts over the top-level states.
QWidget* MqWSPageResults::GetOccurrenceList(int index) const
{
  if (m_bHasLoadCases) {
    if (m_iLastLoadCase < 0 || m_iLastLoadCase >= int(m_loadCases.size())) return nullptr;
    const LoadCase& loadCase = m_loadCases[size_t(m_iLastLoadCase)];
    return index >= 0 && index < int(loadCase.lists.size()) ? loadCase.lists[size_t(index)]
                                                            : nullptr;
  }
  return index >= 0 && index < int(m_topLevelLists.size()) ? m_topLevelLists[size_t(index)]
                                                           : nullptr;
}

MqListViewResults* MqWSPageResults::AddResultList(const KxDatabaseMetaData* meta,
                                                  const KxDataStateInfo* state, const char* name)
{
  auto* list = new MqListViewResults(m_iViewcaseID, m_pResultsListStack, name);
  list->BuildTree(meta, state);
  // The count doubles as the next free id, which keeps the ids dense from 0 to m_iListCount - 1,
  // the range RemoveResultLists walks. Reusing an id would make the stack delete the page already
  // held under it.
  m_pResultsListStack->AddWidget(list, m_iListCount++);
  return list;
}

QWidget* MqWSPageResults::ResultListFor(const KxDatabaseMetaData* meta,
                                        const KxDataStateInfo* state, QWidget* allResults,
                                        std::vector<BuiltList>& built)
{
  // A state that names no results of its own shares the list built without a state.
  if (!state->GetScalarResultIDs() && !state->GetVectorResultIDs() &&
      !state->GetDisplacementResultIDs())
    return allResults;
  // Sharing reaches across load cases: if states 4 and 9 hold equal ids, the second gets the first
  // one's widget, and only one is added to the stack.
  for (const BuiltList& earlier : built)
    if (WSResultsSameResults(earlier.state, state)) return earlier.list;
  QWidget* list = AddResultList(meta, state, "pListView");
  built.push_back({state, list});
  return list;
}

// Sorts the states into load cases and occurrences. A top-level group becomes a load case, another
// top-level state an occurrence of its own, and a state with a parent an occurrence of that load
// case. Without load cases, the top-level ids, lists and entries of m_pL2Combo all share one
// index.
void MqWSPageResults::FillOccurrences(const KxDatabaseMetaData* meta, QWidget* allResults)
{
  const KxDataStateInfoINPArray& states = meta->m_apStateInfo;
  const int count = states.GetSize();
  std::vector<char> handled(size_t(count), 0);
  // Holds pointers into the catalogue's states, so it lives no longer than this call.
  std::vector<BuiltList> built;
  // The records of the load cases by their state ids: a state joins its parent's record.
  std::vector<int> loadCaseIDs;
  int handledCount = 0;
  bool progress = true;
  // Passes repeat because a child may precede its parent. With a child at 0, its load case at 1
  // and another child at 2, the first pass takes 1 and 2 and the second takes 0, which is thus
  // listed last. A pass that places nothing ends the loop, so a state whose parent never becomes a
  // load case is left out rather than looping forever.
  while (progress && handledCount < count) {
    progress = false;
    for (int i = 0; i < count; i++) {
      const KxDataStateInfo* state = states[i];
      if (handled[size_t(i)]) continue;
      if (!state) {
        handled[size_t(i)] = 1;
        handledCount++;
        continue;
      }
      std::vector<QWidget*>* lists = &m_topLevelLists;
      const int parentID = MqStateParentID(meta, state);
      if (parentID == -1) {
        if (state->m_bGroup) {
          m_bHasLoadCases = true;
          m_loadCases.emplace_back();
          // Pushed together with the new m_loadCases record, so a position found in one is valid
          // in the other.
          loadCaseIDs.push_back(state->GetID());
          m_pL1Combo->addItem(KxQToQString(state->GetName()));
        } else {
          m_pL2Combo->addItem(KxQToQString(state->GetName()));
        }
        m_topLevelStateIDs.push_back(state->GetID());
      } else {
        m_bHasLoadCases = true;
        // A state whose parent is not handled yet (or is no load case) waits.
        const int record = WSResultsPosition(loadCaseIDs, parentID);
        if (record < 0) continue;
        LoadCase& loadCase = m_loadCases[size_t(record)];
        loadCase.names.append(KxQToQString(state->GetName()));
        loadCase.stateIDs.push_back(state->GetID());
        lists = &loadCase.lists;
      }
      handled[size_t(i)] = 1;
      handledCount++;
      progress = true;
      if (!state->m_bGroup) lists->push_back(ResultListFor(meta, state, allResults, built));
    }
  }
}

void MqWSPageResults::FillSections(const KxDatabaseMetaData* meta)
{
  m_pResultSectionCombo->clear();
  m_sectionIDs.clear();
  const KxDataResultSectionInfoINPArray& sections = meta->m_apResultSectionInfo;
  for (int i = 0; i < sections.GetSize(); i++) {
    // Null entries are skipped in both the combo box and m_sectionIDs, so Refresh can use a
    // position in the ids as a combo index.
    if (!sections[i]) continue;
    m_pResultSectionCombo->addItem(KxQToQString(sections[i]->GetName()));
    m_sectionIDs.push_back(sections[i]->GetID());
  }
  const bool any = !m_sectionIDs.empty();
  m_pResultSectionCombo->setVisible(any);
  m_pResultSectionLabel->setVisible(any);
  m_pVLine->setVisible(any);
  if (!any) return;
  const QFontMetrics metrics(m_pResultSectionCombo->font());
  int widest = 0;
  for (int i = 0; i < m_pResultSectionCombo->count(); i++)
    widest = std::max(widest, metrics.horizontalAdvance(m_pResultSectionCombo->itemText(i)));
  m_pResultSectionCombo->setMinimumWidth(widest + 32);
  MqWidenComboList(m_pResultSectionCombo);
  // A single section is shown but leaves nothing to choose.
  m_pResultSectionCombo->setEnabled(m_sectionIDs.size() > 1);
}

// Refresh calls this with m_bUpdating already set. Restoring the earlier value instead of clearing
// it keeps the slots quiet for the rest of that refresh.
void MqWSPageResults::SetDatabase(const KxDatabaseMetaData* meta)
{
  // The page's own changes to its widgets issue no commands.
  const bool wasUpdating = m_bUpdating;
  m_bUpdating = true;
  Rebuild(meta);
  m_bUpdating = wasUpdating;
}

void MqWSPageResults::Rebuild(const KxDatabaseMetaData* meta)
{
  if (!meta) {
    // A case without a database (one removed, or one that failed to reload) lists no
    // results of the database it showed before.
    if (m_iListCount > 0) {
      RemoveResultLists();
      Clear();
    }
    m_pL1Text->setText(QString());
    m_pL2Text->setText(QString());
    m_pL1Combo->hide();
    m_pL2Combo->hide();
    m_pSlider->hide();
    m_pSpinBox->hide();
    m_pL2CountText->hide();
    // Forgetting the id makes the same database build its lists again when it returns, and stops
    // FollowShownState in the meantime.
    m_iDatabaseID = -1;
    return;
  }
  const int databaseID = meta->GetDatabase() ? meta->GetDatabase()->GetID() : -1;
  // Changes of state within one database end here without rebuilding. An id of kRebuild stored
  // through SetDatabaseID matches no ordinary id and so gets past this test.
  if (databaseID == m_iDatabaseID) return;
  // Lists of a database shown before go, also when the case showed none in between.
  if (m_iListCount > 0) {
    RemoveResultLists();
    Clear();
  }
  m_iDatabaseID = databaseID;
  m_pL2Combo->show();

  // Comes before FillOccurrences, which hands this list to states without results of their own. It
  // is the first list added, so its id is 0.
  QWidget* allResults = AddResultList(meta, nullptr, "pListViewAllResults");

  const KxString loadCaseHeading = meta->GetLoadCaseHeading();
  const KxString occurrenceHeading = meta->GetOccurrenceHeading();
  m_pL1Text->setText(loadCaseHeading.IsBlank() ? tr("Load case:")
                                               : KxQToQString(loadCaseHeading) + QLatin1Char(':'));
  m_pL2Text->setText(occurrenceHeading.IsBlank()
                         ? tr("Occurrence:")
                         : KxQToQString(occurrenceHeading) + QLatin1Char(':'));
  const int labelWidth = std::max(m_pL1Text->sizeHint().width(), m_pL2Text->sizeHint().width());
  m_pL1Text->setMinimumWidth(labelWidth);
  m_pL2Text->setMinimumWidth(labelWidth);

  FillOccurrences(meta, allResults);

  // With load cases m_pL2Combo gets its final entries later, when ShowState finds the load case of
  // the shown state and calls ShowLoadCase.
  if (m_bHasLoadCases) {
    m_pL1Text->setVisible(!m_pL1Text->text().isEmpty());
    m_pL1Combo->show();
    MqWidenComboList(m_pL1Combo);
  } else {
    m_pL1Text->hide();
    m_pL1Combo->hide();
    MqWidenComboList(m_pL2Combo);
    SetOccurrenceRange(m_pL2Combo->count() - 1, m_pL2Combo->currentIndex());
    if (m_pL2Combo->count() > 0) SelectOccurrence(0);
  }
  FillSections(meta);
}

// The slider counts from 0 and the spin box from 1. For five occurrences last is 4: the slider
// runs 0 to 4, the spin box 1 to 5, and the text reads "of 5"; current 2 shows as 3 in the spin
// box.
void MqWSPageResults::SetOccurrenceRange(int last, int current)
{
  const bool shown = last >= 1;
  m_pSlider->setVisible(shown);
  m_pSpinBox->setVisible(shown);
  m_pL2CountText->setVisible(shown);
  if (!shown) return;
  // Each range is set before its value, since Qt clamps a value to the range in force.
  m_pSlider->setRange(0, last);
  m_pSlider->setValue(current);
  m_pSpinBox->setRange(1, last + 1);
  m_pSpinBox->setValue(current + 1);
  m_pL2CountText->setText(tr("of ") + QString::number(last + 1));
}

// Setting the slider and spin box emits their signals, so callers here hold m_bUpdating. If the
// occurrence has no list, the page raised before stays in front.
void MqWSPageResults::SelectOccurrence(int index)
{
  m_pL2Combo->setCurrentIndex(index);
  m_pL2Combo->setToolTip(m_pL2Combo->currentText());
  m_pSlider->setValue(index);
  m_pSpinBox->setValue(index + 1);
  if (QWidget* list = GetOccurrenceList(index)) m_pResultsListStack->RaiseWidget(list);
}

// Expects an index within m_loadCases; it is not checked here.
void MqWSPageResults::ShowLoadCase(int index)
{
  // The occurrence of the load case being left has to be read before the combo box is cleared
  // below. An empty combo box reports -1, which is stored as 0.
  if (m_iLastLoadCase >= 0 && m_iLastLoadCase < int(m_loadCases.size()))
    m_loadCases[size_t(m_iLastLoadCase)].iRememberedOccurrence =
        std::max(0, m_pL2Combo->currentIndex());
  const LoadCase& loadCase = m_loadCases[size_t(index)];
  m_pL1Combo->setCurrentIndex(index);
  m_pL1Combo->setToolTip(m_pL1Combo->currentText());
  m_pL2Combo->clear();
  m_pL2Combo->addItems(loadCase.names);
  m_pL2Combo->setEnabled(loadCase.names.size() > 1);
  MqWidenComboList(m_pL2Combo);
  SetOccurrenceRange(loadCase.names.size() - 1, loadCase.iRememberedOccurrence);
  m_iLastLoadCase = index;
}

// Returns -1 when the case does not exist or neither a view nor its frame generator supplies a
// state.
int MqWSPageResults::GetShownStateID() const
{
  MqViewCaseManager* cases = MqGetFrameSetManager();
  MqViewCase* viewCase = cases ? cases->GetCaseByID(m_iViewcaseID) : nullptr;
  if (!viewCase) return -1;
  MqViewManager* views = MqGetViewManager();
  const auto shownIn = [viewCase](KxView* view) {
    auto* own = dynamic_cast<MqView*>(view);
    return own && own->GetViewCase() == viewCase ? own->GetShownStateID(viewCase) : -1;
  };
  int stateID = views ? shownIn(views->GetCurrentView()) : -1;
  // Runs only while no state is found, so the current view takes precedence over the other visible
  // ones.
  for (int i = 0; views && stateID < 0 && i < views->GetNumViews(); i++) {
    auto* view = dynamic_cast<MqView*>(views->GetView(i));
    if (view && view->IsWidgetVisible()) stateID = shownIn(view);
  }
  const KxFrameGenerator* frames = viewCase->GetFrameGenerator();
  if (stateID < 0 && frames && frames->GetStateIDs().GetCount() > 0)
    stateID = frames->GetStateIDs()[0];
  return stateID;
}

void MqWSPageResults::ShowState(int stateID)
{
  // Recorded even if no entry matches below, so that FollowShownState does not search again at
  // every frame for the same id.
  m_iShownStateID = stateID;
  if (stateID < 0) return;
  if (m_bHasLoadCases) {
    for (int i = 0; i < int(m_loadCases.size()); i++) {
      const int position = WSResultsPosition(m_loadCases[size_t(i)].stateIDs, stateID);
      if (position < 0) continue;
      // Comes before SelectOccurrence, whose index refers to the entries and lists of the load
      // case shown.
      if (i != m_iLastLoadCase) ShowLoadCase(i);
      SelectOccurrence(position);
      break;
    }
  } else {
    const int position = WSResultsPosition(m_topLevelStateIDs, stateID);
    if (position >= 0) SelectOccurrence(position);
  }
}

void MqWSPageResults::FollowShownState()
{
  // Both -1 and kRebuild are negative, so nothing is followed without a built page. A pending
  // refresh will select the state itself.
  if (m_iDatabaseID < 0 || m_bRefreshPending) return;
  const int stateID = GetShownStateID();
  if (stateID == m_iShownStateID) return;
  const bool wasUpdating = m_bUpdating;
  m_bUpdating = true;
  ShowState(stateID);
  m_bUpdating = wasUpdating;
}

void MqWSPageResults::Refresh()
{
  const bool wasUpdating = m_bUpdating;
  m_bUpdating = true;
  MqViewCaseManager* cases = MqGetFrameSetManager();
  MqViewCase* viewCase = cases ? cases->GetCaseByID(m_iViewcaseID) : nullptr;
  const KxDatabase* database = viewCase ? viewCase->GetDatabase() : nullptr;
  const KxDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;
  // The records must fit the current database before ShowState looks up the state in them.
  SetDatabase(meta);

  if (meta) ShowState(GetShownStateID());
  if (viewCase) {
    const int section = WSResultsPosition(m_sectionIDs, viewCase->GetCurrentResultSectionID());
    if (section >= 0) m_pResultSectionCombo->setCurrentIndex(section);
    const bool autoApply = viewCase->GetAutoApplyResultSelection();
    // This emits toggled when the value changes; m_bUpdating keeps slotChangedAutoApply from
    // sending the setting back as a command.
    m_pAutoApplyCheckBox->setChecked(autoApply);
    m_pApplyButton->setEnabled(!autoApply);
    m_pApplyFrame->setFrameShadow(autoApply ? QFrame::Sunken : QFrame::Raised);
  }
  // The default page is a plain QWidget, for which the cast gives null.
  if (auto* list = qobject_cast<MqListViewResultsBase*>(m_pResultsListStack->currentWidget()))
    list->RequestIconUpdate();
  m_bUpdating = wasUpdating;
}

// The call passes a state name but no case, so the page's case is activated first; if that fails,
// no command runs.
void MqWSPageResults::RunStateCommand(const QString& name)
{
  MqCommandHandler* handler = MqGetCommandHandler();
  if (handler && MqActivatePageCase(m_iViewcaseID))
    handler->GetResultModule().SetState(KxQToKxString(name), false);
}

// Returns to the occurrence last shown in the chosen load case: if it was left at index 3, the
// name at 3 is sent. The widgets follow later, through ShowState.
void MqWSPageResults::slotChangedLoadCase(int index)
{
  if (m_bUpdating || index < 0 || index >= int(m_loadCases.size())) return;
  const LoadCase& loadCase = m_loadCases[size_t(index)];
  const int occurrence = loadCase.iRememberedOccurrence;
  if (occurrence < 0 || occurrence >= loadCase.names.size()) return;
  RunStateCommand(loadCase.names[occurrence]);
}

void MqWSPageResults::slotChangedOccurrence(int index)
{
  if (m_bUpdating || index < 0 || index >= m_pL2Combo->count()) return;
  RunStateCommand(m_pL2Combo->itemText(index));
}

void MqWSPageResults::slotChangedSlider(int value)
{
  slotChangedOccurrence(value);
}

// Spin box value 3 means index 2. The update guard and the range check are in
// slotChangedOccurrence, for the slider as well.
void MqWSPageResults::slotChangedSpinBox(int value)
{
  slotChangedOccurrence(value - 1);
}

void MqWSPageResults::slotChangedResultSection(int index)
{
  if (m_bUpdating || index < 0 || index >= m_pResultSectionCombo->count()) return;
  MqCommandHandler* handler = MqGetCommandHandler();
  if (handler && MqActivatePageCase(m_iViewcaseID))
    handler->GetResultModule().SetSection(KxQToKxString(m_pResultSectionCombo->itemText(index)),
                                          false);
}

void MqWSPageResults::slotChangedAutoApply(bool on)
{
  if (m_bUpdating || !MqActivatePageCase(m_iViewcaseID)) return;
  if (MqCommandHandler* handler = MqGetCommandHandler())
    handler->GetResultModule().SetAutoApply(on ? 1 : 0);
}

void MqWSPageResults::slotApplyChanges()
{
  if (m_bUpdating || !MqActivatePageCase(m_iViewcaseID)) return;
  if (MqCommandHandler* handler = MqGetCommandHandler()) handler->GetResultModule().Apply();
}
