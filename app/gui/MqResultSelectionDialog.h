#pragma once
// The modal choice of one scalar, vector or displacement result of a database, from the
// tree of its results; OK returns the chosen result's id.
#include <QDialog>

class KxIntArray;
class MqListViewResultsSelection;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

class MqResultSelectionDialog : public QDialog {
 public:
  // Result kind 0 scalar, 1 vector, 2 displacement (another kind gets no caption). A filter
  // lists the result ids to offer (null: every result of the kind). The current result is
  // selected and scrolled into view. A database that is not open gives an empty list.
  MqResultSelectionDialog(int resultKind, int databaseID, int currentResultID,
                          const KxIntArray* filter, QWidget* parent, const char* name = nullptr);
  ~MqResultSelectionDialog() override;

  // The selected result's id; -1 when none is selected.
  int GetSelectedResultId() const;
  MqListViewResultsSelection* GetListView() const { return m_pListView; }

 private:
  MqListViewResultsSelection* m_pListView;
  QVBoxLayout* m_pVBoxLayout;
  QHBoxLayout* m_pHBoxLayout;
  QPushButton* m_pOKButton;
  QPushButton* m_pCancelButton;
};
