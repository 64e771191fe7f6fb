#pragma once
// The print dialog of the application: the library's print dialog of one view, with the
// documentation page on F1 and its record for the dialog documentation.
#include "KxQPrintDialog.h"  // base class
#include "KxString.h"

class MqDocInfo;

class MqPrintDialog : public KxQPrintDialog {
  Q_OBJECT
 public:
  // `view` (not owned) is the view printed.
  MqPrintDialog(QWidget* parent, const char* name, KxView* view, bool modal = true,
                Qt::WindowFlags flags = Qt::WindowFlags());
  ~MqPrintDialog() override;

  // The documentation record of the dialog and its controls; false for a null record.
  bool FillDocInfo(MqDocInfo* info);
  // "dialog_MqPrintDialog.html".
  static KxString GetHelpPage();

 protected slots:
  void slotHelp();
};
