#pragma once
// The Qt application base of programs over the library: it holds the library instance,
// the main widget and the idle machinery (idle passes run from a zero-delay single shot
// after the events that schedule them).
#include <QApplication>

class KxPyxantAPIInstance;
class QWidget;

class KxQApplication : public QApplication {
  Q_OBJECT
 public:
  KxQApplication(int& argc, char** argv);
  ~KxQApplication() override;

  // Creates and initialises the library instance; false (and no instance) on failure.
  bool InitAPIInstance();
  void DeleteAPIInstance();
  KxPyxantAPIInstance* GetAPIInstance() const { return m_pInstance; }
  bool IsAPIInitialised() const { return m_bInitialised; }

  // Qt 5 has no main widget of its own: the application keeps it (not owned).
  virtual void SetMainWidget(QWidget* widget);
  QWidget* GetMainWidget() const { return m_pMainWidget; }

  virtual void OnTimerMessage();
  // One idle pass; true asks for another pass in the same idle period.
  virtual bool OnIdle(int pass);
  virtual bool IsIdleTriggerEvent(QEvent* event);
  void ScheduleIdle();
  void SetIdleProcessing(bool on);
  bool eventFilter(QObject* watched, QEvent* event) override;

 public slots:
  void slotIdleTimerReceived();

 private:
  void UpdateEventFilter();

  KxPyxantAPIInstance* m_pInstance = nullptr;
  bool m_bInitialised = false;
  QWidget* m_pMainWidget = nullptr;
  bool m_bIdleProcessing = false;
  bool m_bIdlePending = false;
  int m_iIdlePass = 0;
  bool m_bFilterInstalled = false;
};
