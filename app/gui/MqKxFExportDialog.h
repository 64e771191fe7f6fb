#pragma once
// The application's KxF export options: every choice persists under "ExportKxF/", a
// remote-server case without element data is always written as a polygon model, and OK
// runs the KxF export command (echoed and logged like a typed one) instead of writing
// the file itself. Only that command, after the overwrite question, accepts the dialog.
#include "KxGKxFExportDialog.h"  // base class

class MqDocInfo;

class MqKxFExportDialog : public KxGKxFExportDialog {
  Q_OBJECT
 public:
  // `view` is not owned; the export works on the active view.
  MqKxFExportDialog(QWidget* parent = nullptr, const char* name = nullptr, KxView* view = nullptr,
                    bool modal = false, Qt::WindowFlags flags = Qt::WindowFlags());
  ~MqKxFExportDialog() override;

  void SetDefaults();
  // Keys found are applied (sizes only above 0, formats only naming a button); then the
  // enabled states follow.
  void ReadSettings();
  // Every key, then CheckRemoteAnalysis.
  void WriteSettings();
  void CheckRemoteAnalysis();
  bool FillDocInfo(MqDocInfo* info);

  // "dialog_MqKxFExportDialog.html".
  static KxString GetHelpPage();

 protected slots:
  void SlotExport() override;
  void slotHelp();
};
