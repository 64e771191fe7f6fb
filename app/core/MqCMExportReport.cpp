// The "rep" commands and "reporter": situations of the current view handed to the report
// builder over the application's report-builder link.
#include <algorithm>
#include <cfloat>
#include <cstring>
#include <new>
#include <vector>

#include "KxMergeCurves.h"
#include "KxNavigationCube.h"
#include "KxPlot.h"
#include "KxPlotCurve.h"
#include "KxPyxantAPIInstance.h"
#include "KxProgress.h"
#include "KxQBusyGuard.h"
#include "KxQRGBImage.h"
#include "KxQReporterClientInterface.h"
#include "KxQViewImage.h"
#include "KxQViewports.h"
#include "KxReporterTableData.h"
#include "KxViewSettings.h"
#include "MqApplication.h"
#include "MqCMExport.h"
#include "MqCommandHandler.h"
#include "MqGlobals.h"
#include "MqImageExporter.h"
#include "MqMainWindow.h"
#include "MqPOCurve.h"
#include "MqPOPlot.h"
#include "MqPlot.h"
#include "MqPlotManager.h"
#include "MqView.h"
#include "MqViewports.h"

namespace {

const int kReportDefaultSize[2] = {1200, 800};

KxQReporterClientInterface* ReportClient()
{
  MqApplication* application = MqGetApplication();
  return application ? application->GetReporterClient() : nullptr;
}

// One view in the window (or no window at all) captures that view alone.
bool SingleViewLayout()
{
  MqMainWindow* window = MqGetMainWindow();
  MqViewports* viewports = window ? window->GetViewports() : nullptr;
  return !viewports || viewports->GetNumViewports() <= 1;
}

KxString QuotedTexts(const KxString& title, const KxString& description, const KxString& name)
{
  return KxString::Formatted(u"\"%s\", \"%s\", \"%s\"", ~title, ~description, ~name);
}

// The options with everything left out taken from the view, as the log and the render
// use them.
MqReportImageOptions CompleteOptions(const MqReportImageOptions& given, MqView* view)
{
  MqReportImageOptions options = given;
  KxViewSettings& settings = view->GetViewSettings();
  const bool current[3] = {view->GetNavigationCube() && view->GetNavigationCube()->GetEnabled(),
                           settings.GetShowLegend(), settings.GetInfoBox().GetShow()};
  const unsigned char* colors[3] = {settings.GetBackground().GetCenterColor(),
                                    settings.GetDrawSettings().GetMeshColor(),
                                    settings.GetDrawSettings().GetTextColor()};
  for (int i = 0; i < 3; i++) {
    if (!options.switchGiven[i]) options.switches[i] = current[i];
    if (!options.colorGiven[i]) std::memcpy(options.colors[i], colors[i], 3);
  }
  return options;
}

KxString OptionsLogText(const MqReportImageOptions& options, bool switches)
{
  KxString text = KxString::Formatted(u", %d, %d", options.width, options.height);
  if (switches)
    for (bool on : options.switches) text += on ? KxString(u", on") : KxString(u", off");
  for (const unsigned char* rgb : options.colors)
    text += KxString::Formatted(u", %d %d %d", rgb[0], rgb[1], rgb[2]);
  return text;
}

// The macro table of the active view; empty without one.
KxReporterMacroTable ActiveViewMacros()
{
  KxReporterMacroTable macros;
  if (MqView* view = MqGetActiveView()) view->FillReporterMacros(macros);
  return macros;
}

// Black on a light background, white on a dark one.
void ContrastColor(const unsigned char* background, unsigned char out[3])
{
  const double luminance =
      (0.2125 * background[0] + 0.7154 * background[1] + 0.0721 * background[2]) / 255.0;
  const unsigned char value = luminance > 0.5 ? 0 : 255;
  out[0] = out[1] = out[2] = value;
}

}  // namespace

int MqCMExport::RepAddImage(const KxString& title, const KxString& description,
                            const KxString& name, const MqReportImageOptions* options)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100192);
  return RepImage(false, title, description, name, options);
}

int MqCMExport::RepUpdateImage(const KxString& name, const MqReportImageOptions* options)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100198);
  return RepImage(true, KxString(), KxString(), name, options);
}

int MqCMExport::RepImage(bool update, const KxString& title, const KxString& description,
                         const KxString& name, const MqReportImageOptions* options)
{
  if (!IsProjectLoaded()) return 17;
  MqView* view = MqGetActiveView();
  if (!view) return ReportError(u"No view is active");
  KxQRGBImage image;
  if (update || SingleViewLayout()) {
    bool rendered;
    KxString log =
        update ? KxString::Formatted(u"\"%s\"", ~name) : QuotedTexts(title, description, name);
    if (options) {
      const MqReportImageOptions used = CompleteOptions(*options, view);
      const int size[2] = {used.width, used.height};
      rendered = KxRenderViewToImageWithOptions(view, size, used.switches[0], used.switches[1],
                                                used.switches[2], used.colors[0], used.colors[1],
                                                used.colors[2], &image);
      log += OptionsLogText(used, true);
    } else {
      rendered = KxRenderViewToImage(view, kReportDefaultSize, &image);
    }
    if (!rendered) return ReportError(u"Error capturing image");
    LogCommandFormat(u"%s", ~log);
  } else {
    int size[2];
    KxString error;
    if (!MqImageExporter::GetExportSize(true, size) ||
        MqImageExporter::RenderAllViews(&image, size, nullptr, nullptr, &error) < 0)
      return ReportError(u"Situation capture failed.\n%s", ~error);
  }
  KxReporterMacroTable macros = ActiveViewMacros();
  KxQReporterClientInterface* client = ReportClient();
  KxQBusyGuard busy(true, true, false, true);
  KxProgressMessage(busy.GetProgress(), KxString(u"Adding situation to repository..."));
  const bool sent =
      client && (update ? client->UpdateImageSituation(image, name, macros, busy.GetProgress())
                        : client->AddImageSituation(image, title, description, name, macros,
                                                    busy.GetProgress()));
  if (!sent) return ReportError(u"Situation capture failed");
  return ReportInfo(u"Situation captured as image");
}

bool MqCMExport::CapturePlotImage(MqView* view, const int* size, const unsigned char* background,
                                  const unsigned char* mesh, KxRGBImage* image, KxPlot* plot)
{
  if (!plot && view && view->GetNumPlots() > 0) plot = view->GetPlot(0);
  if (!view || !plot) return false;
  const KxRect placement = plot->GetRelativePlacement();
  unsigned char savedBackground[3], savedMesh[3];
  std::memcpy(savedBackground, plot->GetBackgroundColor(), 3);
  std::memcpy(savedMesh, plot->GetGridColor(), 3);
  const int savedAlpha = plot->GetBackgroundAlpha();
  const int curves = plot->GetNumCurves();
  std::vector<unsigned char> savedLabels(size_t(curves > 0 ? curves : 0) * 3);
  plot->SetRelativePlacement(KxRect(-1.0f, -1.0f, 1.0f, 1.0f));
  plot->SetBackgroundAlpha(255);
  if (background) plot->SetBackgroundColor(background);
  if (mesh) plot->SetGridColor(mesh);
  unsigned char label[3];
  ContrastColor(plot->GetBackgroundColor(), label);
  for (int i = 0; i < curves; i++) {
    KxPlotCurve* curve = plot->GetCurve(i);
    if (!curve) continue;
    std::memcpy(&savedLabels[i * 3], curve->GetPointTextColor(), 3);
    curve->SetPointTextColor(label);
  }
  const bool ok = KxQRenderViewImage(image, view, size ? size : kReportDefaultSize, nullptr, true);
  plot->SetRelativePlacement(placement);
  plot->SetBackgroundColor(savedBackground);
  plot->SetGridColor(savedMesh);
  plot->SetBackgroundAlpha(savedAlpha);
  for (int i = 0; i < curves; i++)
    if (KxPlotCurve* curve = plot->GetCurve(i)) curve->SetPointTextColor(&savedLabels[i * 3]);
  return ok;
}

int MqCMExport::RepAddViewPlot(const KxString& title, const KxString& description,
                               const KxString& name, const MqReportImageOptions* options)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100194);
  return RepPlotImage(false, title, description, name, options);
}

int MqCMExport::RepAddPlot(const KxString& title, const KxString& description, const KxString& name,
                           const MqReportImageOptions* options)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100195);
  return RepPlotImage(true, title, description, name, options);
}

int MqCMExport::RepPlotImage(bool activePlot, const KxString& title, const KxString& description,
                             const KxString& name, const MqReportImageOptions* options)
{
  if (!IsProjectLoaded()) return 17;
  MqView* view = MqGetActiveView();
  if (!view) return ReportError(u"No view is active");
  KxPlot* plot = nullptr;
  bool created = false;
  if (activePlot) {
    MqPlotManager* plots = GetPlotManager();
    if (!plots) return ReportError(u"No project found");
    MqPOPlot* active = plots->GetActivePlotObject();
    if (!active) return ReportError(u"No plot is active");
    KxPlotManager* library = KxAPIGetPlotManager();
    if (!library) return ReportError(u"Allocation error");
    plot = library->FindPlot(active->GetID());
    if (!plot) {
      plot = new (std::nothrow) KxPlot(active->GetID());
      if (!plot || library->AddPlot(plot) < 0) {
        if (plot) KxRefCountClass::Release(plot);
        return ReportError(u"Allocation error");
      }
      created = true;
    }
    view->AddPlot(plot);
    if (!active->UpdateSettingsTo3DViewPlot(view->GetID(), plot)) {
      view->RemovePlot(plot);
      if (created) library->RemovePlot(active->GetID());
      return ReportError(u"Failed to create 3D view plot");
    }
  } else if (view->GetNumPlots() == 0) {
    return ReportError(u"Situation has no plot");
  }
  const int size[2] = {options ? options->width : 0, options ? options->height : 0};
  const unsigned char* background =
      options && options->colorGiven[0] ? options->colors[0] : nullptr;
  const unsigned char* mesh = options && options->colorGiven[1] ? options->colors[1] : nullptr;
  KxQRGBImage image;
  const bool captured =
      CapturePlotImage(view, options ? size : nullptr, background, mesh, &image, plot);
  if (activePlot) {
    // Only what this capture attached is taken away again.
    view->RemovePlot(plot);
    if (created) KxAPIGetPlotManager()->RemovePlot(plot);
    view->Redraw(false);
  }
  if (!captured) return ReportError(u"Failed to capture plot as image");
  KxString log = QuotedTexts(title, description, name);
  if (options) {
    log += KxString::Formatted(u", %d, %d", size[0], size[1]);
    for (const unsigned char* rgb : {background, mesh})
      if (rgb) log += KxString::Formatted(u", %d %d %d", rgb[0], rgb[1], rgb[2]);
  }
  LogCommandFormat(u"%s", ~log);
  KxReporterMacroTable macros = ActiveViewMacros();
  KxQReporterClientInterface* client = ReportClient();
  KxQBusyGuard busy(true, true, false, true);
  KxProgressMessage(busy.GetProgress(), KxString(u"Adding plot to repository..."));
  if (!client ||
      !client->AddImageSituation(image, title, description, name, macros, busy.GetProgress()))
    return ReportError(u"Situation capture failed");
  return ReportInfo(u"Situation captured as image");
}

int MqCMExport::RepAddPlotTable(const KxString& title, const KxString& description,
                                const KxString& name)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100196);
  MqPlotManager* plots = GetPlotManager();
  if (!plots) return ReportError(u"No project found");
  MqPOPlot* active = plots->GetActivePlotObject();
  if (!active) return ReportError(u"No plot is active");
  MqPlot* window = active->GetPlotWindow();
  KxStringArray header;
  header.Add(window ? window->GetXAxisTitle() : KxString());
  const int curves = active->GetNumCurves();
  std::vector<KxVectorArray> points(size_t(curves > 0 ? curves : 0));
  KxMergeCurveInputs inputs;
  for (int j = 0; j < curves; j++) {
    MqPOCurve* curve = active->GetCurve(j);
    header.Add(curve ? curve->GetName() : KxString());
    if (curve) {
      const int n = std::min(curve->GetX().GetCount(), curve->GetY().GetCount());
      for (int k = 0; k < n; k++)
        points[size_t(j)].Add(KxVector(curve->GetX()[k], curve->GetY()[k], 0.0f));
    }
    inputs.Add(&points[size_t(j)]);
  }
  KxFloatArray x;
  KxMergeCurveColumns y;
  KxReporterTableData table;
  table.AddRow(header);
  if (curves > 0 && KxMergeCurves(inputs, x, y, false)) {
    const KxString undefined = KxString::Formatted(u"%g", double(FLT_MAX));
    for (int k = 0; k < x.GetCount(); k++) {
      KxStringArray row;
      row.Add(KxString::Formatted(u"%12.05g", double(x[k])));
      for (int j = 0; j < y.GetSize(); j++) {
        const float value = (*y[j])[k];
        row.Add(value > 2.99e38f ? undefined : KxString::Formatted(u"%12.05g", double(value)));
      }
      table.AddRow(row);
    }
  }
  if (table.GetRowCount() < 2 || table.GetRow(1)->GetCount() != header.GetCount())
    return ReportWarning(u"Plot table not generated");
  LogCommandFormat(u"%s", ~QuotedTexts(title, description, name));
  KxReporterMacroTable macros = ActiveViewMacros();
  KxQReporterClientInterface* client = ReportClient();
  KxQBusyGuard busy(true, true, false, true);
  KxProgressMessage(busy.GetProgress(), KxString(u"Adding plot data to repository..."));
  if (!client ||
      !client->AddTableSituation(table, title, description, name, macros, busy.GetProgress()))
    return ReportError(u"Situation capture failed");
  return ReportInfo(u"Situation captured as tabular data");
}

int MqCMExport::ReporterCommand(const KxString& text)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100200);
  KxQReporterClientInterface* client = ReportClient();
  KxQBusyGuard busy(true, true, false, true);
  if (!client || !client->ExecuteReporterCommand(text, busy.GetProgress()))
    return ReportError(u"Error executing Report Builder command(1): %s", ~text);
  LogCommandFormat(u"%s", ~text);
  return ReportInfo(u"Report Builder command executed: %s", ~text);
}
