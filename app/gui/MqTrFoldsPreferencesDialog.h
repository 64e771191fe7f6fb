#pragma once
// The folds preferences of the Deved reader: how fold parts, the other parts and the dies
// look while folds are shown, and whether they are shown when a model is loaded. Nine
// keys under "Preferences/Transvalor/", read when the dialog is made and written by OK;
// the dialog applies nothing itself.
#include "MqTrFoldsPreferencesDialog_base.h"  // base class

class KxQColorWell;

class MqTrFoldsPreferencesDialog : public MqTrFoldsPreferencesDialog_base {
  Q_OBJECT
 public:
  MqTrFoldsPreferencesDialog(QWidget* parent = nullptr, const char* name = nullptr,
                             bool modal = false, Qt::WindowFlags flags = Qt::WindowFlags());
  ~MqTrFoldsPreferencesDialog() override;

  // Absent keys, and stored values that name no item, leave the widgets as they are.
  void ReadSettings();
  void WriteSettings();

 protected slots:
  void slotOK();

 private:
  KxQColorWell* m_pFoldsColorWell = nullptr;
  KxQColorWell* m_pPartColorWell = nullptr;
  KxQColorWell* m_pDieColorWell = nullptr;
};
