#pragma once
// The modeless sensor dialog of the Deved reader ("Visualize Sensors..."): shows the
// sensor groups of the reader's file set. It deletes itself when closed and forgets
// itself in the reader as it goes.
#include "MqDevedSensorDialog_base.h"  // base class

class QCloseEvent;
class MqDevedReader;

class MqDevedSensorDialog : public MqDevedSensorDialog_base {
  Q_OBJECT
 public:
  MqDevedSensorDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
  ~MqDevedSensorDialog() override;

  // Takes the reader; false for a null reader.
  bool Init(MqDevedReader* reader);
  MqDevedReader* GetReader() const { return m_pReader; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  MqDevedReader* m_pReader = nullptr;
};
