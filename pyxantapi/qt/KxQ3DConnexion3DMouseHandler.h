#pragma once
// The six-axis 3D mouse. The device sits behind KxQ3DMouseDevice (connect, disconnect,
// preferences, sensor and key input); this platform has no driver for it, so the program's
// handler has no device and stays invalid: every operation then does nothing. The
// handler turns each sensor reading and key press into a custom event (2000 motion, 2001
// button) sent synchronously to its parent, the application, which hands it back with the
// current view to HandleEvent; that moves the view's camera.
#include <QEvent>
#include <QObject>

#include "KxString.h"

class KxView;

// One sensor reading: a rotation (angle about an axis) and a translation (length along a
// direction), with the time the reading covers.
struct KxQ3DMouseSensorInput {
  double angle = 0.0;
  double axis[3] = {0.0, 0.0, 0.0};
  double length = 0.0;
  double translation[3] = {0.0, 0.0, 0.0};
  double period = 0.0;
};

// The device as the handler sees it. It emits SensorInput() when a reading is ready
// (GetSensorInput then reads it), KeyDown/KeyUp with the key code and DeviceChange.
class KxQ3DMouseDevice : public QObject {
  Q_OBJECT
 public:
  KxQ3DMouseDevice();
  ~KxQ3DMouseDevice() override;
  virtual bool Connect() = 0;
  virtual void Disconnect() = 0;
  virtual bool IsConnected() const = 0;
  virtual void LoadPreferences(const KxString& name) = 0;
  virtual KxString GetControlName() const = 0;
  // False when the reading's rotation or translation is missing.
  virtual bool GetSensorInput(KxQ3DMouseSensorInput* input) const = 0;

 signals:
  void DeviceChange(int reason);
  void SensorInput();
  void KeyDown(int key);
  void KeyUp(int key);
};

// Type 2000. Every value starts as the largest double (undefined).
class KxQ3DConnexion3DMouseMotionEvent : public QEvent {
 public:
  static const int kType = 2000;
  KxQ3DConnexion3DMouseMotionEvent();
  ~KxQ3DConnexion3DMouseMotionEvent() override;
  double m_dAngle, m_dAxisX, m_dAxisY, m_dAxisZ;
  double m_dLength, m_dTranslationX, m_dTranslationY, m_dTranslationZ;
  double m_dPeriod;
};

// Type 2001, with the key code (0x7FFFFFFF until set).
class KxQ3DConnexion3DMouseButtonEvent : public QEvent {
 public:
  static const int kType = 2001;
  KxQ3DConnexion3DMouseButtonEvent();
  ~KxQ3DConnexion3DMouseButtonEvent() override;
  int m_iKeyCode = 0x7FFFFFFF;
};

class KxQ3DConnexion3DMouseHandler : public QObject {
  Q_OBJECT
 public:
  // The device's fit key.
  static const int kFitKey = 31;

  // Takes ownership of `device` (a Qt child); null (no driver) leaves the handler invalid.
  KxQ3DConnexion3DMouseHandler(QObject* parent, const KxString& preferencesName,
                               KxQ3DMouseDevice* device = nullptr);
  ~KxQ3DConnexion3DMouseHandler() override;

  bool IsValid() const { return m_pDevice != nullptr; }
  bool IsConnected() const;
  // Connects (and loads the preferences named at construction) or disconnects; returns
  // the connection state afterwards, false when invalid.
  bool SetConnected(bool connect);

  float GetRotationSensitivity() const { return m_fRotationSensitivity; }
  void SetRotationSensitivity(float value) { m_fRotationSensitivity = value; }
  float GetTranslationSensitivity() const { return m_fTranslationSensitivity; }
  void SetTranslationSensitivity(float value) { m_fTranslationSensitivity = value; }
  KxString GetControlName() const;

  // Applies a motion or button event to the view; true when the view changed and must be
  // redrawn. False when not connected or for any other event.
  bool HandleEvent(QEvent* event, KxView* view);

 protected slots:
  void slotDeviceChanged(int reason);
  void slotSensorInput();
  void slotKeyDown(int key);
  void slotKeyUp(int key);

 private:
  float m_fRotationSensitivity = 1.0f;
  float m_fTranslationSensitivity = 1.0f;
  KxString m_sPreferencesName;
  KxQ3DMouseDevice* m_pDevice = nullptr;
};
