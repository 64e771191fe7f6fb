#pragma once
// Scope objects for long operations: the wait cursor, and the busy state of the main
// window's status bar. Guards nest; the status bar returns to ready when the outermost
// busy guard ends. Without a status bar (no main window, or a program without one) the
// busy guard only counts.
class KxProgress;

class KxQWaitCursor {
 public:
  KxQWaitCursor();
  ~KxQWaitCursor();
  KxQWaitCursor(const KxQWaitCursor&) = delete;
  KxQWaitCursor& operator=(const KxQWaitCursor&) = delete;
};

class KxQBusyGuard {
 public:
  // Progress shown, no cancel button, status messages cleared at the end; active at once.
  KxQBusyGuard();
  KxQBusyGuard(bool activateNow, bool progress, bool cancel, bool messages);
  ~KxQBusyGuard();
  KxQBusyGuard(const KxQBusyGuard&) = delete;
  KxQBusyGuard& operator=(const KxQBusyGuard&) = delete;

  void Activate();
  // The status bar's progress receiver; null without one (library calls accept null).
  KxProgress* GetProgress();
  // How many guards are alive in the process.
  static int GetBusyCount();

 private:
  bool m_bProgress;
  bool m_bCancel;
  bool m_bMessages;
  bool m_bShown = false;
};
