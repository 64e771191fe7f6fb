#pragma once
// A main window with a new project for the plot tests, and plots and data curves made
// through "plot new" and the plot object.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "KxArray.h"
#include "MqMainWindow.h"
#include "MqPOCurve.h"
#include "MqPOPlot.h"
#include "MqPlot.h"
#include "MqPlotManager.h"
#include "MqProject.h"

namespace apptest {

constexpr float kUndefinedValue = 3.0e38f;

class PlotTest : public AppTest {
 protected:
  void SetUp() override
  {
    m_window = new MqMainWindow(nullptr);
    App()->SetMainWidget(m_window);
    m_window->show();
    ASSERT_EQ(256, Run("project new"));
  }
  void TearDown() override
  {
    Run("project close");
    App()->SetMainWidget(nullptr);
    delete m_window;
  }
  static MqPlotManager* Manager() { return App()->GetProject()->GetPlotManager(); }
  // "plot new" with the name; the new, active plot's object.
  static MqPOPlot* NewPlot(const std::string& name = "")
  {
    if (Run("plot new " + name) != 256) return nullptr;
    return Manager()->GetActivePlotObject();
  }
  static MqPOCurve* AddCurve(MqPOPlot* plot, const std::string& name, const std::vector<float>& x,
                             const std::vector<float>& y)
  {
    KxFloatArray ax, ay;
    for (float v : x) ax.Add(v);
    for (float v : y) ay.Add(v);
    return plot->AddDataCurve(Kx(name), ax, ay);
  }
  // Runs `action` while a timer closes the modal box it opens; the box's text, or
  // "<none>" when none opened.
  template <class Action>
  static std::string CloseModalBox(Action action)
  {
    std::string text = "<none>";
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&text]() {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        if (const QMessageBox* box = qobject_cast<QMessageBox*>(modal))
          text = box->text().toStdString();
        modal->close();
      }
    });
    timer.start();
    action();
    timer.stop();
    return text;
  }

  MqMainWindow* m_window = nullptr;
};

}  // namespace apptest
