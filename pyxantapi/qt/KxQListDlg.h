#pragma once
// A small modal dialog that lets the user pick one or several names from a list. Rows may
// carry integer ids (a part's, a set's), so that callers preselect and read back by id.
#include <QDialog>

#include "KxArray.h"

class KxIntStringArray;
class KxString;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class KxQListDlg : public QDialog {
  Q_OBJECT
 public:
  // Qt's selection modes of the list, by number.
  enum Mode { SINGLE = 0, MULTI = 1, EXTENDED = 2, NONE = 3 };

  // A blank label shows no label; "Clear" exists in the two multiple-selection modes only.
  KxQListDlg(QWidget* parent, const KxString& caption, const KxString& label, int mode,
             const char* name = nullptr);
  ~KxQListDlg() override;

  void SetItems(const KxStringArray& names);
  // Changes nothing unless there is exactly one id per name.
  void SetItems(const KxStringArray& names, const KxIntArray& ids);
  void SetItems(const KxIntStringArray& pairs);

  void GetSelectedIndices(KxIntArray& rows) const;
  KxIntArray GetSelectedIndices() const;
  // Empty when the rows carry no ids.
  void GetSelectedIDs(KxIntArray& ids) const;
  int GetSelectedIndex() const;
  int GetSelectedID() const;
  // Rows outside the list are ignored; the selection is cleared first.
  void SelectIndices(const KxIntArray& rows);
  // Every row carrying one of the ids; without row ids only clears the selection.
  void SelectIDs(const KxIntArray& ids);
  void SelectIndex(int row);
  void SelectID(int id);

  QListWidget* GetListBox() const { return m_pListBox; }

  // Runs a single-selection dialog named "KxQListDlgSingleSelect"; the chosen row, or -1
  // when cancelled. A size with a negative side keeps Qt's own size.
  static int SelectFromList(const KxStringArray& names, int current, QWidget* parent,
                            const KxString& caption, const KxString& label, const QSize& size);
  // The same by id: the chosen row's id, or -1.
  static int SelectIDFromList(const KxStringArray& names, const KxIntArray& ids, int currentID,
                              QWidget* parent, const KxString& caption, const KxString& label,
                              const QSize& size);
  static int SelectIDFromList(const KxIntStringArray& pairs, int currentID, QWidget* parent,
                              const KxString& caption, const KxString& label, const QSize& size);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void slotListItemDoubleClicked(QListWidgetItem* item);
  void slotClearBnClicked();

 private:
  void Fill(const KxStringArray& names);
  static int RunForID(KxQListDlg& dialog, int currentID, const QSize& size);

  KxIntArray m_aIDs;
  QListWidget* m_pListBox = nullptr;
  QPushButton* m_pButtonOk = nullptr;
  QPushButton* m_pButtonCancel = nullptr;
  QPushButton* m_pButtonClear = nullptr;
};
