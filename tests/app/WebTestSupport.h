#pragma once
// For tests of the network roads: a web server on the loopback address (a Python script of
// the test data) serving a scratch folder and recording what is posted to it; waiting in
// the event loop; and answering the modal box a step opens.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

namespace apptest {

class FakeWebServer {
 public:
  // Serves `folder`; Port() is 0 when the server did not start.
  explicit FakeWebServer(const std::string& folder)
  {
    const QString script =
        QString::fromUtf8(PX_SOURCE_DIR) + QStringLiteral("/tests/data/app/FakeWebServer.py");
    m_process.start(QStringLiteral("python3"),
                    {QStringLiteral("-u"), script, QString::fromStdString(folder)});
    if (!m_process.waitForStarted(5000)) return;
    QElapsedTimer clock;
    clock.start();
    QByteArray out;
    // A busy machine may take seconds to start Python: a quiet half second is no failure.
    while (clock.elapsed() < 20000 && !out.contains('\n') &&
           m_process.state() == QProcess::Running) {
      m_process.waitForReadyRead(500);
      out += m_process.readAllStandardOutput();
    }
    if (out.startsWith("PORT ")) m_port = out.mid(5).trimmed().toInt();
    m_startLog = (out + m_process.readAllStandardError()).toStdString();
  }
  ~FakeWebServer()
  {
    m_process.kill();
    m_process.waitForFinished(5000);
  }
  int Port() const { return m_port; }
  // What the server wrote while starting, for the message of a test that needs it.
  const std::string& StartLog() const { return m_startLog; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

 private:
  QProcess m_process;
  int m_port = 0;
  std::string m_startLog;
};

// Runs the event loop until `done` holds or `ms` milliseconds have passed; the last value.
inline bool WaitFor(const std::function<bool()>& done, int ms = 10000)
{
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// While it lives, every message box that opens is answered with the button of that text;
// `texts` collects the boxes' texts.
class MessageBoxAnswerer {
 public:
  explicit MessageBoxAnswerer(const QString& button) : m_button(button)
  {
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, [this]() {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      texts.push_back(box->text().toStdString());
      for (QAbstractButton* b : box->buttons())
        if (b->text() == m_button) {
          b->click();
          return;
        }
      box->close();
    });
    m_timer.start();
  }
  std::vector<std::string> texts;

 private:
  QString m_button;
  QTimer m_timer;
};

}  // namespace apptest
