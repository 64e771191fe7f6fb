#pragma once
// One case's page on the workspace's results tab: the load case and occurrence shown, a
// slider and spin box over the occurrences, the result section, the apply controls and,
// in a stack, the result list of the occurrence shown. States whose results are the same
// share one list. The page rebuilds when the case shows another database (or the
// database's catalogue changed) and otherwise only follows the case's selection; every
// choice the user makes runs a "result" command.
#include <QStringList>
#include <vector>

#include "MqWSPageResults_base.h"  // base class

class KxDataStateInfo;
class KxDatabaseMetaData;
class MqListViewResults;

class MqWSPageResults : public MqWSPageResults_base {
  Q_OBJECT
 public:
  // The database id that forces a rebuild at the next refresh.
  static constexpr int kRebuild = -999;

  MqWSPageResults(int viewCaseID, QWidget* parent, const char* name = nullptr);
  ~MqWSPageResults() override;

  // The page refreshes when it next paints, which is scheduled.
  void RequestRefresh();
  bool IsRefreshPending() const { return m_bRefreshPending; }
  // Rebuilds for the catalogue of the case's database (null: none), unless the page was
  // built for that database already.
  void SetDatabase(const KxDatabaseMetaData* meta);
  // Follows the case: its database, the state it shows, its section and auto apply.
  void Refresh();
  // The occurrence shown follows the frame on screen (of the active view when it shows the
  // case, else of the first shown view that does); nothing else is touched, so that a
  // running animation can call it at every frame.
  void FollowShownState();
  // The state of the frame on screen; the first state of the case without a view of it.
  int GetShownStateID() const;
  // The occurrence combo, slider and spin box show the occurrence, and its list is raised.
  void SelectOccurrence(int index);
  // Slider, spin box and count over 0 … last; hidden for at most one occurrence.
  void SetOccurrenceRange(int last, int current);
  void Clear();
  // Raises the default page and deletes every result list.
  void RemoveResultLists();

  int GetViewCaseID() const { return m_iViewcaseID; }
  int GetDatabaseID() const { return m_iDatabaseID; }
  void SetDatabaseID(int id) { m_iDatabaseID = id; }
  int GetListCount() const { return m_iListCount; }
  bool HasLoadCases() const { return m_bHasLoadCases; }
  // The list shown for the occurrence (of the load case shown); null when none.
  QWidget* GetOccurrenceList(int index) const;

 public slots:
  void slotChangedLoadCase(int index) override;
  void slotChangedOccurrence(int index) override;
  void slotChangedResultSection(int index) override;
  void slotChangedSlider(int value) override;
  void slotChangedSpinBox(int value) override;
  void slotChangedAutoApply(bool on);
  void slotApplyChanges();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The occurrences of one load case.
  struct LoadCase {
    int iRememberedOccurrence = 0;
    QStringList names;
    std::vector<int> stateIDs;
    std::vector<QWidget*> lists;
  };
  // A list built for a state, kept so that states with the same results share it.
  struct BuiltList {
    const KxDataStateInfo* state;
    QWidget* list;
  };

  QWidget* ResultListFor(const KxDatabaseMetaData* meta, const KxDataStateInfo* state,
                         QWidget* allResults, std::vector<BuiltList>& built);
  MqListViewResults* AddResultList(const KxDatabaseMetaData* meta, const KxDataStateInfo* state,
                                   const char* name);
  void Rebuild(const KxDatabaseMetaData* meta);
  void FillOccurrences(const KxDatabaseMetaData* meta, QWidget* allResults);
  void FillSections(const KxDatabaseMetaData* meta);
  void ShowLoadCase(int index);
  void ShowState(int stateID);
  void RunStateCommand(const QString& name);

  bool m_bRefreshPending = true;
  int m_iViewcaseID;
  int m_iShownStateID = -1;
  int m_iDatabaseID = -1;
  int m_iLastLoadCase = -1;
  int m_iListCount = 0;
  std::vector<int> m_topLevelStateIDs;
  std::vector<LoadCase> m_loadCases;
  std::vector<QWidget*> m_topLevelLists;
  bool m_bHasLoadCases = false;
  bool m_bUpdating = false;
  std::vector<int> m_sectionIDs;
  QWidget* m_pDefaultWidget;
};

// Makes a combo box's drop-down list wide enough for its longest entry.
void MqWidenComboList(class QComboBox* combo);
