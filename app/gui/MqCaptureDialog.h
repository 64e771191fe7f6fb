#pragma once
// Captures the active view as a situation for the report builder: an image of the view
// at the chosen size with a title, a description and a name, sent through the
// application's report-builder client. Its settings live under "CaptureToReporter/".
#include "KxString.h"
#include "MqCaptureDialog_base.h"

class MqCaptureDialog : public MqCaptureDialog_base {
  Q_OBJECT
 public:
  // Capture kinds of the "CaptureToReporter/Type" setting and SetCaptureKind.
  enum : int { kImage = 1, k3DModel = 2, kPlot = 3 };
  // The longest situation name the builder takes.
  static constexpr int kMaxNameLength = 64;

  MqCaptureDialog(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                  Qt::WindowFlags flags = Qt::WindowFlags());
  ~MqCaptureDialog() override;

  // Fills title and name (the name cut to kMaxNameLength) and loads the settings.
  void SetDefaults(const KxString& title, const KxString& situationName);
  void SetCaptureKind(int kind);
  int GetCaptureKind() const;
  // Captures with the current fields without showing the dialog. False, with the reason
  // shown through the UI link, when there is no view, the picture cannot be made, the
  // kind cannot be captured yet or the builder does not take it.
  bool CaptureNow();

 public slots:
  void slotAdd();
  void slotResetSettings();
  void slotGetInfoBoxText();
  void slotGetModelSummary();
  void slotClearDescription();
  void slotTypeToggled();
  void slotUpdateGUI();
  void slotRatioToggled(bool on);
  void slotWidthChanged(const QString& text);
  void slotExpandMacros();

 private:
  void SaveSettings();

  double m_aspect = 0.75;
};

// The capture road for other windows (the information window's "Capture..."): a modal
// capture dialog over `parent` with the title, the situation name and the capture kind
// preset; the dialog's exec() result.
int MqRunCaptureDialog(QWidget* parent, const KxString& title, const KxString& situationName,
                       int kind);
