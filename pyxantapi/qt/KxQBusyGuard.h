#pragma once
#include <QPointer>

// Scope objects for long operations: the wait cursor, and the busy state of the main
// window's status bar. Guards nest; only the outermost decides how the status bar looks,
// and the status bar returns to ready when the last busy guard ends. Without a status bar
// (no main window, or a main widget that is no main window) the busy guard only counts.
// GUI thread only.
class KxProgress;
class KxQStatusBar;

// Stacks Qt's wait cursor on the override-cursor stack for the lifetime of the object.
class KxQWaitCursor {
 public:
  KxQWaitCursor();
  ~KxQWaitCursor();
  KxQWaitCursor(const KxQWaitCursor&) = delete;
  KxQWaitCursor& operator=(const KxQWaitCursor&) = delete;
};

// The status bar of the application's main widget when that is a main window whose status
// bar is a KxQStatusBar (asking a main window for it makes an empty plain one if it has
// none); else null.
KxQStatusBar* KxQFindStatusBar();

class KxQBusyGuard {
 public:
  // Progress shown, no cancel button, status messages cleared at the end; active at once.
  KxQBusyGuard();
  // A guard made with activateNow false counts as busy but leaves the status bar alone
  // until Activate().
  KxQBusyGuard(bool activateNow, bool progress, bool cancel, bool messages);
  ~KxQBusyGuard();
  KxQBusyGuard(const KxQBusyGuard&) = delete;
  KxQBusyGuard& operator=(const KxQBusyGuard&) = delete;

  // Switches the status bar to busy with this guard's flags unless a guard already did.
  void Activate();
  // The status bar's progress receiver whatever the flags; null without one (library calls
  // accept null).
  KxProgress* GetProgress();
  // How many guards are alive, and whether one has shown the busy state.
  static int GetBusyCount();
  static bool IsBusyShown();

 private:
  bool m_bProgress;
  bool m_bCancel;
  bool m_bMessages;
};

// For the lifetime of the object (a modal box shown while a guard is busy: a refusal, a
// question) the status bar's progress bar and Cancel button are hidden; they show again
// afterwards if the busy state still holds. Without a busy state it does nothing.
class KxQBusyPause {
 public:
  KxQBusyPause();
  ~KxQBusyPause();
  KxQBusyPause(const KxQBusyPause&) = delete;
  KxQBusyPause& operator=(const KxQBusyPause&) = delete;

 private:
  QPointer<KxQStatusBar> m_pBar;
};
