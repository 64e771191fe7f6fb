#pragma once
// Property widgets with a "..." button that opens a dialog: an RGB colour (colour well,
// three number fields, the colour dialog), the choice of one result of a database with an
// optional result section, and an integer choice among results.
#include "KxArray.h"    // the browse widget's item ids
#include "KxColor.h"    // colours by value
#include "KxIntPair.h"  // the result and section pair by value
#include "MqPWBase.h"

class KxDataResultInfo;
class KxDatabase;
class KxQColorWell;
class KxQIntEdit;
class MqPWComboBox;

class MqPWColor : public MqPWBase {
  Q_OBJECT
 public:
  explicit MqPWColor(QWidget* parent, const char* name = nullptr);
  ~MqPWColor() override;

  void SetValue(unsigned char r, unsigned char g, unsigned char b);
  KxColor3ub GetValue() const;
  // True shows grey 100, 100, 100.
  void SetIndeterminate(bool indeterminate) override;
  KxQIntEdit* GetEdit(int component) const { return m_apEdit[component]; }

 protected slots:
  void slotEditReturnPressed() override;
  void slotEditLostFocus() override;
  void slotColorWellChanged();
  void slotSelectColorBtnClicked();

 private:
  void Display(const KxColor3ub& color);
  // The three fields' numbers, each held to 0 .. 255.
  KxColor3ub GetEditColor() const;

  KxQColorWell* m_pColorWell;
  KxQIntEdit* m_apEdit[3];
};

class MqPWResultIDBrowse : public MqPWBase {
  Q_OBJECT
 public:
  MqPWResultIDBrowse(QWidget* parent, const QString& label, bool withSection,
                     const char* name = nullptr);
  ~MqPWResultIDBrowse() override;

  void SetDatabaseID(int id) { m_iDatabaseID = id; }
  int GetDatabaseID() const { return m_iDatabaseID; }
  // 0 scalar, 1 vector results.
  void SetResultKind(int kind) { m_iResultKind = kind; }
  // A result mapping to offer alone; 99 offers every mapping.
  void SetResultFilter(int filter) { m_iResultFilter = filter; }
  // Refills the result list from the database: "None", then the results of the kind
  // that pass the filter (groupings left out). False, the lists untouched, when the
  // database is not open or the lists cannot be allocated.
  bool UpdateComboBoxes();
  // Refills the sections of the chosen result; disabled, section -1, when it has none.
  void UpdateSections();
  // Leaves the changed flag alone.
  void SetValue(int resultID, int sectionID);
  KxIntCoord2D GetValue() const { return m_value; }
  // A mixed selection is not shown.
  void SetIndeterminate(bool indeterminate) override;
  MqPWComboBox* GetResultsCombo() const { return m_pResults; }
  MqPWComboBox* GetSectionCombo() const { return m_pSection; }

 protected slots:
  void slotBrowse();
  void slotActivatedResults();
  void slotActivatedSection();

 private:
  KxDatabase* GetOpenDatabase() const;
  const KxDataResultInfo* FindResult(const KxDatabase* database, int resultID) const;

  MqPWComboBox* m_pResults;
  MqPWComboBox* m_pSection = nullptr;
  KxIntCoord2D m_value;
  int m_iDatabaseID = -1;
  int m_iResultKind = 0;
  int m_iResultFilter = 99;
};

// An integer choice whose "..." opens the result selection of the active view case.
class MqPWComboBrowse : public MqPWBase {
  Q_OBJECT
 public:
  MqPWComboBrowse(QWidget* parent, const QString& label, int resultKind,
                  const char* name = nullptr);
  ~MqPWComboBrowse() override;

  void SetValue(int value);
  int GetValue() const;
  // Nothing when the ids are the ones shown.
  void SetItems(const KxStringArray& labels, const KxIntArray& ids);
  void ShowText(const QString& text);
  void SetIndeterminate(bool indeterminate) override;
  MqPWComboBox* GetCombo() const { return m_pCombo; }

 signals:
  void signalStateChanged(int value);

 protected slots:
  void slotBrowse();
  void slotActivated();

 private:
  MqPWComboBox* m_pCombo;
  int m_iResultKind;
  KxIntArray m_aiIds;
};
