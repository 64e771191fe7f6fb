#include "MqPlotManager.h"

#include <QDockWidget>

#include <new>

#include "KxArray.h"
#include "MqCommandHandler.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqPOCurve.h"
#include "MqPOPlot.h"
#include "MqPlot.h"
#include "MqUILinkWindow.h"

MqPlotManager::MqPlotManager()
{
  SetClassName("MqPlotManager");
}

MqPlotManager::~MqPlotManager()
{
  m_aPlots.RemoveAll();
}

int MqPlotManager::IndexOfPlotID(int id, const KxIntArray* indices) const
{
  return m_aPlots.FindIndexByID(id, indices);
}

MqPlot* MqPlotManager::GetPlotByID(int id) const
{
  const int index = IndexOfPlotID(id);
  return index < 0 ? nullptr : m_aPlots.GetAt(index);
}

MqPlot* MqPlotManager::GetActivePlot() const
{
  return m_iActivePlotID < 0 ? nullptr : GetPlotByID(m_iActivePlotID);
}

MqPOPlot* MqPlotManager::GetActivePlotObject() const
{
  MqPlot* plot = GetPlotByID(m_iActivePlotID);
  return plot ? plot->GetPlotObject() : nullptr;
}

MqPOPlot* MqPlotManager::GetPlotObject(int id, bool create)
{
  if (id != -1)
    if (MqPlot* plot = GetPlotByID(id)) return plot->GetPlotObject();
  if (!create) return nullptr;
  MqCommandHandler* handler = MqGetCommandHandler();
  if (!handler) return nullptr;
  // "plot new" selects the new plot and makes it the active one.
  handler->GetPlotModule().New(KxString(u""));
  const int count = GetNumPlots();
  MqPlot* last = count > 0 ? GetPlotAt(count - 1) : nullptr;
  MqPOPlot* object = last ? last->GetPlotObject() : nullptr;
  if (object) {
    if (MqObjectClass* plots = MqGetGlobalObjectClass(1024))
      plots->SelectObjectByID(object->GetID(), true, false, false);
    m_iActivePlotID = object->GetID();
  }
  return object;
}

QDockWidget* MqPlotManager::CreateFloatingPlotDock()
{
  // The main window makes the plot docks; it needs to hold the dock to float it.
  MqUILinkWindow* window = MqGetUILinkWindow();
  if (window && window->HasMainWindow()) return window->CreatePlotDock();
  // Without a main window (command files run headless) the dock floats on its own.
  QDockWidget* dock = new (std::nothrow) QDockWidget(QObject::tr("Plot"));
  if (!dock) return nullptr;
  dock->setObjectName(QStringLiteral("PlotDock"));
  dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                    QDockWidget::DockWidgetFloatable);
  dock->setFloating(true);
  return dock;
}

bool MqPlotManager::CreatePlot(MqPOPlot* object)
{
  if (!object || IndexOfPlotID(object->GetID()) >= 0) return false;
  QDockWidget* dock = CreateFloatingPlotDock();
  if (!dock) return KxReportAllocError("MqPlotManager::CreatePlot", "MqPlotManager", __LINE__);
  dock->resize(320, 240);
  MqPlot* plot = new (std::nothrow) MqPlot(dock, object->GetID(), object->GetName(), "plot");
  if (!plot) {
    delete dock;
    return KxReportAllocError("MqPlotManager::CreatePlot", "MqPlotManager", __LINE__);
  }
  // The plot's own minimum (axes, legend) would hold the dock above the size it opens
  // with and the sizes the plot object asks for.
  plot->setMinimumSize(100, 80);
  dock->setWidget(plot);
  dock->resize(320, 240);
  plot->SetPlotObject(object);
  plot->SetDockWindow(dock);
  for (int i = 0; i < object->GetNumCurves(); i++) plot->AddCurve(object->GetCurve(i));
  if (m_aPlots.Add(plot) < 0) {
    delete dock;
    return false;
  }
  // Hidden and shown again so that the dock lays the new plot out.
  plot->hide();
  dock->hide();
  plot->show();
  dock->show();
  MqUILinkWindow* window = MqGetUILinkWindow();
  if (QWidget* main = window ? window->GetMainWidget() : nullptr) {
    const QPoint at(main->width() - dock->width() - 3, 50);
    dock->move(main->mapToGlobal(at));
  }
  return true;
}

bool MqPlotManager::DeletePlot(int id)
{
  const int index = IndexOfPlotID(id);
  if (index < 0) return false;
  MqPlot* plot = m_aPlots.GetAt(index);
  m_aPlots.RemoveAt(index);
  QDockWidget* dock = plot ? plot->GetDockWindow() : nullptr;
  if (dock) {
    if (MqUILinkWindow* window = MqGetUILinkWindow()) window->RemovePlotDock(dock);
    delete dock;  // deletes the plot with it
  } else {
    delete plot;
  }
  return true;
}

void MqPlotManager::DeleteAllPlots()
{
  for (int i = GetNumPlots() - 1; i >= 0; i--) {
    MqPlot* plot = GetPlotAt(i);
    if (plot) {
      DeletePlot(plot->GetID());
    } else {
      m_aPlots.RemoveAt(i);
    }
  }
}
