#pragma once
// The modeless tensor dialog of the Deved reader ("Visualize Tensors..."): lists the
// tensor results of the reader's file set. It deletes itself when closed and forgets
// itself in the reader as it goes.
#include "MqDevedTensorDialog_base.h"  // base class

class QCloseEvent;
class MqDevedReader;

class MqDevedTensorDialog : public MqDevedTensorDialog_base {
  Q_OBJECT
 public:
  MqDevedTensorDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
  ~MqDevedTensorDialog() override;

  // Fills the result list from the reader; false for a null reader.
  bool Init(MqDevedReader* reader);
  MqDevedReader* GetReader() const { return m_pReader; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  MqDevedReader* m_pReader = nullptr;
};
