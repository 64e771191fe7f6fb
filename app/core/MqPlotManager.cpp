/*
 * Keeps the project's plot windows in one list and leaves building and destroying them to the
 * window layer. CreatePlot fills a new window with the object's curves and shows it only once it
 * is listed; DeletePlot takes it off the list before it is destroyed. The active plot is held as
 * an ID and looked up at each call, so an ID whose window is gone gives null rather than a stale
 * pointer.
 */
#include "MqPlotManager.h"

#include "KxArray.h"
#include "MqCommandHandler.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqPOCurve.h"
#include "MqPOPlot.h"
#include "MqPlotWindow.h"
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

MqPlotWindow* MqPlotManager::GetWindowByID(int id) const
{
  const int index = IndexOfPlotID(id);
  return index < 0 ? nullptr : m_aPlots.GetAt(index);
}

MqPlot* MqPlotManager::GetPlotAt(int index) const
{
  MqPlotWindow* window = m_aPlots.GetAt(index);
  return window ? window->GetPlot() : nullptr;
}

MqPlot* MqPlotManager::GetPlotByID(int id) const
{
  MqPlotWindow* window = GetWindowByID(id);
  return window ? window->GetPlot() : nullptr;
}

MqPlot* MqPlotManager::GetActivePlot() const
{
  return m_iActivePlotID < 0 ? nullptr : GetPlotByID(m_iActivePlotID);
}

MqPOPlot* MqPlotManager::GetActivePlotObject() const
{
  MqPlotWindow* plot = GetWindowByID(m_iActivePlotID);
  return plot ? plot->GetPlotObject() : nullptr;
}

MqPOPlot* MqPlotManager::GetPlotObject(int id, bool create)
{
  if (id != -1)
    if (MqPlotWindow* plot = GetWindowByID(id)) return plot->GetPlotObject();
  if (!create) return nullptr;
  MqCommandHandler* handler = MqGetCommandHandler();
  if (!handler) return nullptr;
  // "plot new" selects the new plot and makes it the active one.
  handler->GetPlotModule().New(KxString(u""));
  // CreatePlot appends to the list, so the plot just made is taken to be the last window.
  const int count = GetNumPlots();
  MqPlotWindow* last = count > 0 ? GetWindowAt(count - 1) : nullptr;
  MqPOPlot* object = last ? last->GetPlotObject() : nullptr;
  if (object) {
    if (MqObjectClass* plots = MqGetGlobalObjectClass(1024))
      plots->SelectObjectByID(object->GetID(), true, false, false);
    m_iActivePlotID = object->GetID();
  }
  return object;
}

bool MqPlotManager::CreatePlot(MqPOPlot* object)
{
  if (!object || IndexOfPlotID(object->GetID()) >= 0) return false;
  // The window layer makes the widget and its dock (and reports when memory runs out).
  MqUILinkWindow* window = MqGetUILinkWindow();
  MqPlotWindow* plot = window ? window->CreatePlotWindow(object) : nullptr;
  if (!plot) return false;
  for (int i = 0; i < object->GetNumCurves(); i++) plot->AddCurve(object->GetCurve(i));
  if (m_aPlots.Add(plot) < 0) {
    // Off the list, the window could never be found by its ID again, so it goes at once.
    window->DeletePlotWindow(plot);
    return false;
  }
  window->ShowPlotWindow(plot);
  return true;
}

bool MqPlotManager::DeletePlot(int id)
{
  const int index = IndexOfPlotID(id);
  if (index < 0) return false;
  MqPlotWindow* plot = m_aPlots.GetAt(index);
  m_aPlots.RemoveAt(index);
  MqUILinkWindow* window = MqGetUILinkWindow();
  if (plot && window) {
    window->DeletePlotWindow(plot);
  } else {
    // Without a window layer the plot is deleted directly; a null entry is harmless here.
    delete plot;
  }
  return true;
}

void MqPlotManager::DeleteAllPlots()
{
  // Backwards, so that a removal does not shift the positions still to be visited. Null entries
  // have no ID and go by position.
  for (int i = GetNumPlots() - 1; i >= 0; i--) {
    MqPlotWindow* plot = GetWindowAt(i);
    if (plot) {
      DeletePlot(plot->GetID());
    } else {
      m_aPlots.RemoveAt(i);
    }
  }
}
