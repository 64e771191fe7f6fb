#pragma once
// Answers the modal window that an action opens: a timer polls for it while the action
// runs (nested dialogs and popup menus open after the action has started their loops).
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace apptest {

// Runs `open`; the first modal window or popup that is not `except` gets `answer` once.
// True when one was answered.
inline bool AnswerModal(const std::function<void(QWidget*)>& answer,
                        const std::function<void()>& open, QWidget* except = nullptr)
{
  bool answered = false;
  QElapsedTimer sinceAnswer;
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&]() {
    QWidget* window = QApplication::activePopupWidget();
    if (!window) window = QApplication::activeModalWidget();
    if (!window || window == except) return;
    if (!answered) {
      answered = true;
      sinceAnswer.start();
      answer(window);
      return;
    }
    // A window still open long after the answer (one the answer did not expect, or left
    // open after a failed check) is closed, so that a failing test fails instead of
    // waiting for ever.
    if (sinceAnswer.elapsed() < 5000) return;
    if (auto* dialog = qobject_cast<QDialog*>(window))
      dialog->reject();
    else
      window->close();
  });
  timer.start();
  open();
  timer.stop();
  return answered;
}

}  // namespace apptest
