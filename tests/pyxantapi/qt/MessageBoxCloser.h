#pragma once
// Runs an action while a timer closes every message box it opens, and hands back what the
// boxes said ("caption: text" each), so that tests never block on a modal box.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <string>
#include <vector>

namespace qttest {

template <class Action>
std::vector<std::string> CloseMessageBoxes(Action action)
{
  std::vector<std::string> said;
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&said]() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    said.push_back((box->windowTitle() + QStringLiteral(": ") + box->text()).toStdString());
    box->done(QMessageBox::Ok);
  });
  timer.start();
  action();
  timer.stop();
  return said;
}

}  // namespace qttest
