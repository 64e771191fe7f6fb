#pragma once
// The about box of the Help menu: the product name, the version line and the legal
// notice; Details opens the system details dialog.
#include "MqAboutBox_base.h"  // base class

class MqAboutBox : public MqAboutBox_base {
  Q_OBJECT
 public:
  explicit MqAboutBox(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags flags = {});
  ~MqAboutBox() override;

  // "Version 10.2 (build 6) - 64 bit version (Unicode)", its words translated.
  static QString GetVersionLine();

 public slots:
  // The system details of the current render context, modal, with the program's version
  // row and the data kit's.
  void slotShowDetails();
};
