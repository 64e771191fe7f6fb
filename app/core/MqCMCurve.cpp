/*
 * Adds curves to the active plot and deletes them by name, answering with a message and a status
 * code: 256 for success, 17 when New or Delete finds no project loaded. Each operation first
 * resolves the active plot from the plot manager's active ID and ends with an error when there is
 * none. New and AddDerivedCurve then share SelectLastCurve, which counts on the added curve being
 * the last of its plot.
 */
#include "MqCMCurve.h"

#include "KxArray.h"
#include "KxCommandHandlerBase.h"
#include "MqGlobalOCManager.h"
#include "MqObjectClass.h"
#include "MqPOCurve.h"
#include "MqPOPlot.h"
#include "MqPlotManager.h"
#include "MqUILink.h"
#include "MqViewManager.h"

namespace {
struct CurveKindWord {
  const char16_t* word;
  int kind;
};

// KindOfWord lowers its input before comparing, so an entry with a capital letter here would never
// match. No entry may have kind 0, which stands for an unknown word.
const CurveKindWord kCurveKindWords[] = {
    {u"history", 2}, {u"cross", 4},         {u"length", 8},
    {u"kxf", 16},    {u"cutplanearea", 32}, {u"historyall", 64},
};
}  // namespace

MqCMCurve::MqCMCurve() : MqCommandModule(2048)
{
  SetClassName("MqCMCurve");
}

MqCMCurve::~MqCMCurve() = default;

int MqCMCurve::KindOfWord(const KxString& word)
{
  KxString lower = word;
  lower.MakeLower();
  for (const CurveKindWord& entry : kCurveKindWords)
    if (lower == KxString(entry.word)) return entry.kind;
  return 0;
}

MqPOPlot* MqCMCurve::GetActivePlot() const
{
  MqPlotManager* manager = GetPlotManager();
  MqObjectClass* plots = GetGlobalOCManager() ? GetGlobalOCManager()->GetClass(1024) : nullptr;
  if (!manager || !plots || manager->GetActivePlotID() < 0) return nullptr;
  MqPropertiesObject* object = plots->GetPropertiesObjectByID(manager->GetActivePlotID());
  // The static_cast checks nothing itself, so the class type must be tested first.
  return object && object->GetClassType() == 1024 ? static_cast<MqPOPlot*>(object) : nullptr;
}

void MqCMCurve::SelectLastCurve(MqPOPlot* plot)
{
  MqObjectClass* curves = plot->GetChildClass();
  // With three curves in the plot this selects index 2. Without a child class the bits stay 0 and
  // both notifications still go out.
  const int bits = curves ? curves->SelectObject(plot->GetNumCurves() - 1, true, false, false) : 0;
  if (MqUILink* link = GetUILink()) {
    link->ObjectAddedDeleted(2048);
    link->ObjectSelectionChanged(bits);
  }
}

int MqCMCurve::New(const KxString& name, const KxString& kind)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100026);
  if (!IsProjectLoaded()) return 17;
  MqPOPlot* plot = GetActivePlot();
  if (!plot) return ReportError(u"Cannot create new curve, no active plot");
  // The lowered copy is kept for the log line: "CROSS" is logged as cross.
  KxString word = kind;
  word.MakeLower();
  const int bits = KindOfWord(word);
  if (!bits) return ReportError(u"Invalid curve type specification");
  MqPOCurve* curve = plot->AddCurve(bits, -1, name);
  if (!curve) return ReportError(u"Error creating curve");
  // The log takes the name the curve really got, so a blank argument is logged with the name the
  // plot chose.
  LogCommandFormat(u"\"%s\", %s", ~curve->GetName(), ~word);
  ReportInfo(u"Added new curve \"%s\"", ~curve->GetName());
  SelectLastCurve(plot);
  return 256;
}

int MqCMCurve::Delete(const KxString& name)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100027);
  if (!IsProjectLoaded()) return 17;
  MqPOPlot* plot = GetActivePlot();
  if (!plot) return ReportError(u"Cannot delete curve, no active plot");
  MqPOCurve* curve = plot->GetCurveByName(name);
  if (!curve) return ReportError(u"Cannot delete curve. Curve %s not found", ~name);
  LogCommandQuoted(name);
  // The curve goes with the deletion: its name is kept for the message.
  const KxString deleted = curve->GetName();
  // Deleting by ID removes exactly the curve found above, even if another one shares its name.
  if (!plot->DeleteCurve(curve->GetID())) return ReportError(u"Error deleting curve");
  ReportInfo(u"Delete curve \"%s\"", ~deleted);
  if (MqUILink* link = GetUILink()) link->ObjectAddedDeleted(2048);
  if (MqViewManager* views = GetViewManager()) views->RedrawAll(false);
  return 256;
}

int MqCMCurve::AddDerivedCurve(const KxString& name, const KxFloatArray& x, const KxFloatArray& y)
{
  MqPOPlot* plot = GetActivePlot();
  if (!plot) return ReportError(u"Cannot create new curve, no active plot");
  // The values come ready computed, so there is no kind word to check.
  MqPOCurve* curve = plot->AddDataCurve(name, x, y);
  if (!curve) return ReportError(u"Error creating curve");
  ReportInfo(u"Added new derived curve \"%s\"", ~curve->GetName());
  SelectLastCurve(plot);
  return 256;
}
