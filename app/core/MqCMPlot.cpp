#include "MqCMPlot.h"

#include "KxArray.h"
#include "KxCommandHandlerBase.h"
#include "KxFile.h"
#include "MqObjectClass.h"
#include "MqPOPlot.h"
#include "MqPlotManager.h"
#include "MqUILink.h"

MqCMPlot::MqCMPlot() : MqCommandModule(1024)
{
  SetClassName("MqCMPlot");
}

MqCMPlot::~MqCMPlot() = default;

MqPOPlot* MqCMPlot::GetSelectedPlot()
{
  MqObjectClass* plots = GetGlobalObjectClass();
  KxIntArray ids;
  if (!plots || plots->GetSelectedIDs(&ids) != 1) {
    ReportError(u"No plot selected");
    return nullptr;
  }
  return static_cast<MqPOPlot*>(plots->GetPropertiesObjectByID(ids[0]));
}

int MqCMPlot::New(const KxString& name)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100016);
  if (!IsProjectLoaded()) return 17;
  MqObjectClass* plots = GetGlobalObjectClass();
  MqPlotManager* manager = GetPlotManager();
  if (!plots || !manager) return 17;
  int index = -1;
  MqPropertiesObject* object = plots->AddCreatePropertiesObject(-1, &index);
  if (!object || index < 0 || object->GetClassType() != 1024) {
    if (index >= 0) plots->RemovePropertiesObject(index);
    return ReportError(u"Error adding new plot, out of memory");
  }
  MqPOPlot* plot = static_cast<MqPOPlot*>(object);
  plot->SetName(plots->MakeUniqueName(name.IsBlank() ? KxString(u"Plot") : name));
  plot->CreateValues();
  if (!plot->CreatePlotWindow()) {
    plots->RemovePropertiesObject(index);
    return ReportError(u"Error adding new plot, out of memory");
  }
  plot->ApplyAllValues();
  ReportInfo(u"Added new plot \"%s\"", ~plot->GetName());
  LogCommandFormat(u"\"%s\"", ~plot->GetName());
  const int bits = plots->SelectObject(index, true, false, false);
  manager->SetActivePlotID(plot->GetID());
  if (MqUILink* link = GetUILink()) {
    if (bits) link->ObjectSelectionChanged(3840);
    link->ObjectAddedDeleted(1024);
  }
  return 256;
}

int MqCMPlot::SaveImage(const KxString& fileName, const KxString& format)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100020);
  if (!IsProjectLoaded()) return 17;
  KxString used = format.Trimmed();
  if (used.IsBlank()) used = KxFile::GetExtension(fileName).Mid(1).Trimmed();
  used.MakeUpper();
  if (used == KxString(u"JPG")) used = u"JPEG";
  MqPOPlot* plot = GetSelectedPlot();
  if (!plot) return 16;
  if (!plot->SaveImage(fileName, used))
    return ReportError(u"Error saving 2D plot to file: %s", ~fileName);
  LogCommandFormat(u"\"%s\", %s", ~fileName, ~used);
  ReportInfo(u"Plot image exported to file %s", ~fileName);
  return 256;
}

int MqCMPlot::ExportData(const KxString& fileName, const KxString& curves, const KxString& format,
                         const KxString& separator, const KxString& header)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100021);
  if (!IsProjectLoaded()) return 17;
  MqPOPlot* plot = GetSelectedPlot();
  if (!plot) return 16;
  if (!plot->ExportData(fileName, curves, format, separator, header))
    return ReportError(u"Error exporting 2D plot data to file: %s", ~fileName);
  LogCommandFormat(u"\"%s\", %s, %s, %s, %s", ~fileName, ~curves, ~format, ~separator, ~header);
  ReportInfo(u"2D plot data exported to file %s", ~fileName);
  return 256;
}
