#pragma once
// Answers the modal window that an action opens: a timer polls for it while the action
// runs (nested dialogs and popup menus open after the action has started their loops).
#include <QApplication>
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
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&]() {
    if (answered) return;
    QWidget* window = QApplication::activePopupWidget();
    if (!window) window = QApplication::activeModalWidget();
    if (!window || window == except) return;
    answered = true;
    answer(window);
  });
  timer.start();
  open();
  timer.stop();
  return answered;
}

}  // namespace apptest
