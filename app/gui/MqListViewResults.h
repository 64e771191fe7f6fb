#pragma once
// The result browsers: the result descriptions of a database as a tree with the branches
// "Scalars", "Vectors" and "Displacements", groups holding their members. The icons tell
// how the view case shows each result (fringes, contour lines, vectors, displacement), a
// small cross beside a row that a display object (cut plane, cut surface, iso-surface,
// iso-volume, particle trace) uses. The workspace's results page shows MqListViewResults;
// the result-selection dialog a plain single-selection MqListViewResultsSelection.
#include <QHash>

#include "MqListView.h"  // base class

class KxDataResultInfo;
class KxDataStateInfo;
class KxDatabaseMetaData;
class KxIntArray;
class QLine;

// A result row (or a group or branch row) of one result type: 0 scalar, 1 vector,
// 2 displacement.
class MqResultItem : public MqListViewItem {
 public:
  MqResultItem(int id, int resultType, MqListView* parent, const QString& text, int sortKey = 0);
  MqResultItem(int id, int resultType, QTreeWidgetItem* parent, const QString& text,
               int sortKey = 0);
  ~MqResultItem() override;

  // The two strokes of the used cross of a child row `childHeight` high whose top is at y,
  // in a branch column `width` wide starting at x 0; `lines` receives 2 lines, or 4 when
  // the cross is drawn twice as thick. The number of lines.
  static int UsedCrossLines(int width, int y, int childHeight, QLine* lines);

  int m_iResultType;
  unsigned char m_bUsed = 0;
};

// The case with the ID becomes the active one (through the command) unless it is already;
// whether it is active now. The results page and its lists show one case and their
// commands act on the active one.
bool MqActivatePageCase(int viewCaseID);

class MqListViewResultsBase : public MqListView {
  Q_OBJECT
 public:
  // `viewCaseID` -1: no case; the rows get no icons.
  MqListViewResultsBase(int viewCaseID, QWidget* parent, const char* name = nullptr,
                        Qt::WindowFlags flags = Qt::WindowFlags());
  ~MqListViewResultsBase() override;

  // Fills an empty list: the three branch rows with the results below them (with a state,
  // only the results it holds), then the branches without rows are dropped.
  void BuildTree(const KxDatabaseMetaData* meta, const KxDataStateInfo* state);
  // The rows of one type below the parent row (the top level for null): every result that
  // is no group (with a filter: those whose id it holds) and the groups above them, each
  // group holding its members wherever the metadata lists it.
  void AddResults(int resultType, const KxDatabaseMetaData* meta, const KxIntArray* filter,
                  QTreeWidgetItem* parent);
  // The row with the id becomes the only selected one; nothing for -1.
  void SelectResult(int resultID);
  // The icons are brought up to date at the next paint, which is scheduled.
  void RequestIconUpdate();
  bool IsIconUpdatePending() const { return m_bIconUpdatePending != 0; }
  // The description of the row's id in the metadata list of the row's type; null for rows
  // of other kinds or when there is none.
  static const KxDataResultInfo* FindResultInfo(const KxDatabaseMetaData* meta,
                                                QTreeWidgetItem* row);
  int GetViewCaseID() const { return m_iViewcaseID; }
  // The row of a result of the type that other results name as their parent (a group);
  // null when none.
  QTreeWidgetItem* GetMappedRow(int resultType, int id) const;

  void UpdateResultIcons();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

  int m_iViewcaseID;
  // Parents of grouped results: result id to row, one map per result type, holding the
  // rows that some description names as its parent. Kept for the list's life; the results
  // page makes new lists to rebuild.
  QHash<int, QTreeWidgetItem*> m_rowMaps[3];
  unsigned char m_bIconUpdatePending = 0;
};

class MqListViewResults : public MqListViewResultsBase {
  Q_OBJECT
 public:
  // Entry ids of the menus: plain entries below 1 << 26; submenu entries carry their kind
  // in the high bits and the object's index in the low 26.
  enum MenuID : int {
    kShowFringes = 0,
    kShowContourLines = 1,
    kShowVectors = 0,
    kShowVectorsAdd = 1,
    kShowDisplacement = 2,
    kCutPlane = 2 << 26,
    kNewCutPlane = 3 << 26,
    kIsoSurfaceShow = 4 << 26,
    kIsoSurfaceCompute = 6 << 26,
    kNewIsoSurface = 7 << 26,
    kIsoVolumeShow = 8 << 26,
    kIsoVolumeCompute = 10 << 26,
    kNewIsoVolume = 11 << 26,
  };

  MqListViewResults(int viewCaseID, QWidget* parent, const char* name = nullptr,
                    Qt::WindowFlags flags = Qt::WindowFlags());
  ~MqListViewResults() override;

  // The menu of a result row (caller owns it); null for rows that get none (group and
  // branch rows, rows whose case, database, metadata or description is gone).
  QMenu* CreateContextMenu(QTreeWidgetItem* row);
  // Runs the entry's commands; `checked` is the entry's state when it was chosen.
  void ActOnMenuItem(QTreeWidgetItem* row, int id, bool checked);

 public slots:
  void slotContextMenuRequested(QTreeWidgetItem* row, const QPoint& globalPosition, int column);
  // The result's current-result object is selected alone.
  void slotClicked(QTreeWidgetItem* row);
  // The result is shown as fringes, vectors or the displacement.
  void slotDoubleClicked(QTreeWidgetItem* row);
  void slotReturnPressed(QTreeWidgetItem* row);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void slotCustomContextMenu(const QPoint& position);
};

// The list of the result-selection dialog: one row may be selected.
class MqListViewResultsSelection : public MqListViewResultsBase {
  Q_OBJECT
 public:
  MqListViewResultsSelection(int viewCaseID, QWidget* parent, const char* name = nullptr);
  MqListViewResultsSelection(int viewCaseID, QWidget* parent, const char* name,
                             Qt::WindowFlags flags);
  ~MqListViewResultsSelection() override;
};
