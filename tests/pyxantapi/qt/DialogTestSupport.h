#pragma once
// Dialog tests: the named controls of a dialog, answers to file dialogs, and actions run
// while a timer closes every message box they open, so that tests never block on a modal
// box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <string>
#include <vector>

namespace qttest {

// The dialog's child of that type and object name; a failure when there is none.
template <class T>
T* Child(QWidget& dialog, const char* name)
{
  T* child = dialog.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(nullptr, child) << name;
  return child;
}

// Answers the next modal file dialog once it shows: cancels it for an empty file, else
// chooses the file (under the name filter, when one is given). The dialog's caption goes
// to `caption` when asked.
inline void AnswerFileDialog(const QString& file, const QString& filter = QString(),
                             QString* caption = nullptr)
{
  QTimer::singleShot(0, [file, filter, caption] {
    auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(nullptr, box);
    if (caption) *caption = box->windowTitle();
    if (file.isEmpty()) {
      box->reject();
      return;
    }
    if (!filter.isEmpty()) box->selectNameFilter(filter);
    box->selectFile(file);
    static_cast<QDialog*>(box)->accept();
  });
}

// Runs the action and hands back what the boxes said ("caption: text" each).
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
