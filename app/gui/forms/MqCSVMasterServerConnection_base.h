#pragma once
// The form of the dialog that connects to a remote visualization server: host and port, file
// type, data distribution and compression, a preview of the selected remote file, a progress
// bar and the browser of the server's folders and analysis files. Cancel rejects; the dialog
// class connects the rest and drives the master client.
// Built from forms/MqCSVMasterServerConnection_base.ui:
// every widget and layout is a member named after its object.
#include <QDialog>  // base class

#include "ui_MqCSVMasterServerConnection_base.h"

class MqCSVMasterServerConnection_base : public QDialog,
                                         public Ui::MqCSVMasterServerConnection_base {
  Q_OBJECT
 public:
  // Without a name the form is named "MqCSVMasterServerConnection_base".
  explicit MqCSVMasterServerConnection_base(QWidget* parent = nullptr, const char* name = nullptr,
                                            bool modal = false,
                                            Qt::WindowFlags flags = Qt::WindowFlags());

 protected slots:
  // Sets every text through the translator (context "MqCSVMasterServerConnection_base") and puts
  // the lists back to their placeholder items.
  virtual void languageChange();
};
