#pragma once
// The modal choice of one scalar, vector or displacement result of a database, from a
// list of the results' names; OK returns the chosen result's id.
#include <QDialog>

class KxIntArray;
class QTreeWidget;

class MqResultSelectionDialog : public QDialog {
 public:
  // Result kind 0 scalar, 1 vector, 2 displacement. A filter lists the result ids to
  // offer (null: every result of the kind). The current result is selected.
  MqResultSelectionDialog(int resultKind, int databaseID, int currentResultID,
                          const KxIntArray* filter, QWidget* parent, const char* name = nullptr);
  ~MqResultSelectionDialog() override;

  // The selected result's id; -1 when none is selected.
  int GetSelectedResultId() const;

 private:
  QTreeWidget* m_pListView;
};
