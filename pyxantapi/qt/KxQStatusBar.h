#pragma once
// The main window's status bar, and the library's progress receiver in the GUI: while a
// long operation runs it shows a progress bar and a Cancel button, and every report lets
// Qt process pending events once so that the window repaints and Cancel can be pressed.
// During such a report an application-wide filter keeps user input (and custom events)
// away from every widget but the Cancel button; paint, timers and queued calls still run.
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

#include "KxProgress.h"  // second base class

class KxString;

// The Cancel button: its size hint stays within its own minimum and maximum sizes, so the
// fixed size holds inside the status bar's layout.
class KxQStatusBarButton : public QPushButton {
  Q_OBJECT
 public:
  KxQStatusBarButton(const QString& text, QWidget* parent);
  ~KxQStatusBarButton() override;
  QSize sizeHint() const override;
};

// The progress bar, with the same size-hint rule.
class KxQStatusBarProgress : public QProgressBar {
  Q_OBJECT
 public:
  explicit KxQStatusBarProgress(QWidget* parent);
  ~KxQStatusBarProgress() override;
  QSize sizeHint() const override;
};

class KxQStatusBar : public QStatusBar, public KxProgress {
  Q_OBJECT
 public:
  explicit KxQStatusBar(QWidget* parent = nullptr, const char* name = nullptr);
  ~KxQStatusBar() override;

  // Shows the chosen widgets (the bar from 0 %), stores the three switches, clears the
  // cancelled flag and lets Qt process pending events once.
  void SetBusy(bool progress, bool cancel, bool messages);
  // Hides the widgets, clears the switches (not the cancelled flag), processes events once.
  void SetReady();
  // Hides or shows again the widgets the busy state shows, keeping the switches: a modal
  // box shown during a long operation does not sit over a bar that no longer moves.
  void ShowBusyWidgets(bool shown);
  // 0 or less: a permanent message; else one that goes after that many milliseconds.
  void ShowMessage(const KxString& text, int milliseconds);
  void ShowMessage(const char16_t* text, int milliseconds);
  // 0 "Ready", 1 "Busy" (translated); other values do nothing.
  void SetState(int state);

  void SetProgress(int percent) override;
  bool IsAborted() override;
  void SetMessage(const KxString& text) override;

  bool eventFilter(QObject* watched, QEvent* event) override;

  KxQStatusBarProgress* GetProgressBar() const { return m_pProgress; }
  KxQStatusBarButton* GetCancelButton() const { return m_pCancel; }
  bool IsCancelled() const { return m_bCancelled; }

 protected slots:
  void slotCancelButtonClicked();

 private:
  // Processes pending events once with user input filtered out. Nested reports (a slot
  // run during the processing reports again) keep the filter until the outermost ends.
  void ProcessEventsFiltered();

  KxQStatusBarProgress* m_pProgress;
  KxQStatusBarButton* m_pCancel;
  bool m_bCancelled = false;
  bool m_bCancelEnabled = false;
  bool m_bProgressEnabled = false;
  bool m_bMessagesEnabled = false;
  int m_iFilterDepth = 0;
};
