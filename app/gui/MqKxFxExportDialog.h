#pragma once
// The application's KxFx export options: choices persist under "ExportKxFx/", a
// remote-server case without element data is always written as a polygon model, an
// existing archive is appended to (its case names checked) or overwritten on the user's
// word, and OK runs the KxFx export command. The password is no setting: the last one
// given to the command is kept in memory for the next dialog of this run only.
#include "KxGKxFxExportDialog.h"  // base class

class MqDocInfo;

// The password field's text of the last KxFx export that reached the command.
KxString& MqKxFxLastPassword();

class MqKxFxExportDialog : public KxGKxFxExportDialog {
  Q_OBJECT
 public:
  // `view` is not owned; the export works on the active view.
  MqKxFxExportDialog(QWidget* parent = nullptr, const char* name = nullptr, KxView* view = nullptr,
                     bool modal = false, Qt::WindowFlags flags = Qt::WindowFlags());
  ~MqKxFxExportDialog() override;

  void SetDefaults();
  void ReadSettings();
  // Every key, then CheckRemoteAnalysis.
  void WriteSettings();
  void CheckRemoteAnalysis();
  bool FillDocInfo(MqDocInfo* info);

  // "dialog_MqKxFxExportDialog.html".
  static KxString GetHelpPage();

 protected slots:
  void SlotExport() override;
  void slotHelp();
  void ShowCaseNames();
};
