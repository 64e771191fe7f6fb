#pragma once
// The preferences dialog: the user's "Preferences/" settings. It reads them when it is
// made; accepting writes them back, rejecting leaves them as they were.
#include <QDialog>

class QCheckBox;
class QComboBox;

class MqPreferencesDialog : public QDialog {
  Q_OBJECT
 public:
  MqPreferencesDialog(QWidget* parent, const char* name, Qt::WindowFlags flags);
  ~MqPreferencesDialog() override;

  // Fast single-frame drawing: 0 off, 1 on, 255 automatic.
  void SetFastSingleFrameDrawing(unsigned char value);
  unsigned char GetFastSingleFrameDrawing() const;
  void SetUseSoftwareRenderer(bool on);
  bool GetUseSoftwareRenderer() const;
  void SetHideToolbarsInFullScreen(bool on);
  bool GetHideToolbarsInFullScreen() const;

 public slots:
  void accept() override;
  void reject() override;

 private:
  QComboBox* m_pFastSingleFrame;
  QCheckBox* m_pSoftwareRenderer;
  QCheckBox* m_pHideToolbars;
};
