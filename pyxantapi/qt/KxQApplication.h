#pragma once
// The Qt application base of programs over the library. It holds the library instance and
// the main widget, turns the library timer's tick into OnTimerMessage() on the GUI thread,
// runs idle passes from a zero-delay single shot that an application-wide event filter
// schedules, and tracks the keyboard modifiers and mouse buttons for the views. It also
// installs the library's window surfaces (KxQGLWindowSurface.h).
//
// Tracked states use the library's button-state bits: left 1, right 2, middle 4,
// Shift 0x100, Control 0x200, Alt 0x400, Meta 0x800. The masks and states are
// process-wide (GUI thread only).
#include <QApplication>

#include "KxString.h"  // the application file path is held by value

class KxPyxantAPIInstance;
class QTimer;
class QWidget;

class KxQApplication : public QApplication {
  Q_OBJECT
 public:
  KxQApplication(int& argc, char** argv);
  // Does not delete the library instance: the owner calls DeleteAPIInstance() first.
  ~KxQApplication() override;

  // Creates and initialises the library instance; false (and no instance) on failure.
  bool InitAPIInstance();
  void DeleteAPIInstance();
  KxPyxantAPIInstance* GetAPIInstance() const { return m_pInstance; }
  bool IsAPIInitialised() const { return m_bInitialised; }
  KxString GetApplicationFilePath() const { return m_sApplicationFilePath; }

  // Qt 5 has no main widget of its own: the application keeps it (not owned). A widget
  // becomes the window of the library's animation timer, whose ticks then arrive here as
  // queued calls of OnTimerMessage(); the view manager asks Qt for pending input.
  virtual void SetMainWidget(QWidget* widget);
  QWidget* GetMainWidget() const { return m_pMainWidget; }

  // One idle pass; `pass` counts from 0 within an idle period, true asks for another.
  virtual bool OnIdle(int pass);
  // Whether an event seen by the application-wide filter schedules an idle period.
  virtual bool IsIdleTriggerEvent(QEvent* event);
  // Starts the zero-delay single shot when idle processing is on and none is pending.
  void ScheduleIdle();
  void SetIdleProcessing(bool on);
  bool IsIdleProcessing() const { return m_bIdleProcessing; }
  bool IsIdlePending() const { return m_bIdlePending; }
  bool IsEventFilterInstalled() const { return m_bFilterInstalled; }

  // Never swallows an event.
  bool eventFilter(QObject* watched, QEvent* event) override;

  static void SetKeyboardModifierMask(int mask);
  static void SetMouseButtonMask(int mask);
  static int GetKeyboardModifierMask();
  static int GetMouseButtonMask();
  static int GetKeyboardModifiers();
  static int GetMouseButtons();
  static int GetPreviousMouseButtons();
  // A mouse event's buttons and modifiers in the library's button-state bits.
  static int ToButtonState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
  // Switches off Qt's menu, combo and tooltip animations and fades.
  static void DisableUIEffects();

  // The filter is wanted while idle processing is on or a tracking mask is not 0.
  void UpdateEventFilter();

 public slots:
  // One animation step of the library's view manager; nothing without an instance.
  virtual void OnTimerMessage();

 protected slots:
  void slotIdleTimerReceived();

 signals:
  void signalKeyboardModifiersChanged();
  void signalMouseButtonStateChanged();

 private:
  bool m_bInitialised = false;
  KxPyxantAPIInstance* m_pInstance = nullptr;
  bool m_bFilterInstalled = false;
  bool m_bIdleProcessing = false;
  bool m_bIdlePending = false;
  KxString m_sApplicationFilePath;
  QWidget* m_pMainWidget = nullptr;
  // A timer object, not a queued call: its expiry is a timer event, during which Qt's
  // report of pending events is exact (inside a queued call it counts the call's own
  // delivery as pending).
  QTimer* m_pIdleTimer;
};
