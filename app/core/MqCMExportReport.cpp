// The "rep" commands and "reporter": situations of the current view handed to the report
// builder over the application's report-builder link.
#include <algorithm>
#include <cfloat>
#include <cstring>
#include <functional>
#include <new>
#include <QRegularExpression>
#include <QStringList>
#include <vector>

#include "KxAnimationControl.h"
#include "KxDatabase.h"
#include "KxFrameSet.h"
#include "KxOCachingDatabase.h"
#include "KxOKxFxAccess.h"
#include "KxOKxFxExport.h"
#include "KxOZipArchive.h"
#include "KxPropertyGroupAPI.h"
#include "KxXmlDocument.h"
#include "KxXmlElement.h"
#include "KxNavigationCube.h"
#include "KxPlot.h"
#include "KxPlotCurve.h"
#include "KxPyxantAPIInstance.h"
#include "KxProgress.h"
#include "KxQBusyGuard.h"
#include "KxQRGBImage.h"
#include "KxQReporterClientInterface.h"
#include "KxQViewImage.h"
#include "KxReporterTableData.h"
#include "KxQString.h"
#include "KxSelection.h"
#include "KxSelectionManager.h"
#include "KxViewSettings.h"
#include "MqApplicationCore.h"
#include "MqCMExport.h"
#include "MqCommandHandler.h"
#include "MqGlobals.h"
#include "MqImageExporter.h"
#include "MqUILinkWindow.h"
#include "MqPOCurve.h"
#include "MqPOPlot.h"
#include "MqPlotWindow.h"
#include "MqPlotCurveTable.h"
#include "MqPlotManager.h"
#include "MqSensors.h"
#include "MqTensorGlyphDisplay.h"
#include "MqViewCase.h"
#include "MqView.h"

namespace {

// Width and height used when the caller passes no options.
const int kReportDefaultSize[2] = {1200, 800};

// Null when there is no application core or it has no client; SendSituation and ReporterCommand
// test for that before calling it.
KxQReporterClientInterface* ReportClient()
{
  MqApplicationCore* application = MqGetApplicationCore();
  return application ? application->GetReporterClient() : nullptr;
}

// One view in the window (or no window at all) captures that view alone.
bool SingleViewLayout()
{
  MqUILinkWindow* window = MqGetUILinkWindow();
  return !window || window->GetNumViewports() <= 1;
}

// Keeps the fixed order title, description, name that the logged add commands share.
KxString QuotedTexts(const KxString& title, const KxString& description, const KxString& name)
{
  return KxString::Formatted(u"\"%s\", \"%s\", \"%s\"", ~title, ~description, ~name);
}

// The options with everything left out taken from the view, as the log and the render
// use them.
MqReportImageOptions CompleteOptions(const MqReportImageOptions& given, MqView* view)
{
  // Works on a copy, so the caller's options keep their record of what was really given.
  MqReportImageOptions options = given;
  KxViewSettings& settings = view->GetViewSettings();
  // The index order is a contract with the render call and the log: switches are navigation cube,
  // legend, info box, and colors are background, mesh, text. Changing it in one place would
  // silently swap settings.
  const bool current[3] = {view->GetNavigationCube() && view->GetNavigationCube()->GetEnabled(),
                           settings.GetShowLegend(), settings.GetInfoBox().GetShow()};
  const unsigned char* colors[3] = {settings.GetBackground().GetCenterColor(),
                                    settings.GetDrawSettings().GetMeshColor(),
                                    settings.GetDrawSettings().GetTextColor()};
  for (int i = 0; i < 3; i++) {
    // Each slot is decided on its own. If only switch 1 was given as off, the legend stays off
    // while the cube and the info box follow the view.
    if (!options.switchGiven[i]) options.switches[i] = current[i];
    if (!options.colorGiven[i]) std::memcpy(options.colors[i], colors[i], 3);
  }
  return options;
}

// Begins with a comma because it is appended to texts already in the log line. Size 800 by 600
// with switches on, off, on gives ", 800, 600, on, off, on" followed by the three colors as ", r g
// b".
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

// Hands a situation with the active view's macros to the builder inside a busy state that
// shows the progress text; false without a builder or when it refused.
bool SendSituation(const char16_t* progressText,
                   const std::function<bool(KxQReporterClientInterface&,
                                            const KxReporterMacroTable&, KxProgress*)>& send)
{
  // The macros describe the view that is active at this moment, so a caller must not change the
  // active view between capturing and sending.
  const KxReporterMacroTable macros = ActiveViewMacros();
  KxQReporterClientInterface* client = ReportClient();
  KxQBusyGuard busy(true, true, false, true);
  KxProgressMessage(busy.GetProgress(), KxString(progressText));
  // Without a client the callback is not run at all. Otherwise it runs before this function
  // returns, which is why the callers can capture their local variables by reference.
  return client && send(*client, macros, busy.GetProgress());
}

// Black on a light background, white on a dark one.
void ContrastColor(const unsigned char* background, unsigned char out[3])
{
  // The weights add up to 1, so the result lies between 0 and 1. Pure green gives 0.7154 and so
  // black, pure red gives 0.2125 and so white. For greys the change falls between 127 (0.498,
  // white) and 128 (0.502, black).
  const double luminance =
      (0.2125 * background[0] + 0.7154 * background[1] + 0.0721 * background[2]) / 255.0;
  const unsigned char value = luminance > 0.5 ? 0 : 255;
  out[0] = out[1] = out[2] = value;
}

}  // namespace

// Only sets the command ID; RepImage does the work it shares with the update command.
int MqCMExport::RepAddImage(const KxString& title, const KxString& description,
                            const KxString& name, const MqReportImageOptions* options)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100192);
  return RepImage(false, title, description, name, options);
}

// Title and description are passed empty because the update path of RepImage identifies the
// situation by its name and uses neither.
int MqCMExport::RepUpdateImage(const KxString& name, const MqReportImageOptions* options)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100198);
  return RepImage(true, KxString(), KxString(), name, options);
}

// Captures an image, then hands it to the report builder. An update, or a window with at most one
// viewport, renders the active view alone; otherwise all views go into one picture through the
// image exporter. Callers have already set the command ID.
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
      // The options are completed before rendering so that the image and the log line use the same
      // values, including those taken from the view.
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
    // The finished text goes in as an argument, not as the format, so a percent sign in a title is
    // not read as a conversion.
    LogCommandFormat(u"%s", ~log);
  } else {
    int size[2];
    KxString error;
    // The size is settled first; if that fails, the views are not rendered. A negative result from
    // the rendering means failure.
    if (!MqImageExporter::GetExportSize(true, size) ||
        MqImageExporter::RenderAllViews(&image, size, nullptr, nullptr, &error) < 0)
      return ReportError(u"Situation capture failed.\n%s", ~error);
  }
  const bool sent =
      SendSituation(u"Adding situation to repository...", [&](KxQReporterClientInterface& client,
                                                              const KxReporterMacroTable& macros,
                                                              KxProgress* progress) {
        return update ? client.UpdateImageSituation(image, name, macros, progress)
                      : client.AddImageSituation(image, title, description, name, macros, progress);
      });
  if (!sent) return ReportError(u"Situation capture failed");
  return ReportInfo(u"Situation captured as image");
}

// Renders the view with one plot restyled for the picture, then puts the plot's look back. A null
// plot means the first plot of the view, a null size the default report size, and a null
// background or mesh color the plot's present one. Returns false before touching anything if there
// is no view or no plot.
bool MqCMExport::CapturePlotImage(MqView* view, const int* size, const unsigned char* background,
                                  const unsigned char* mesh, KxRGBImage* image, KxPlot* plot)
{
  if (!plot && view && view->GetNumPlots() > 0) plot = view->GetPlot(0);
  if (!view || !plot) return false;
  const KxRect placement = plot->GetRelativePlacement();
  // The bytes are copied instead of keeping the returned pointers, so the setters below cannot
  // alter the saved colors.
  unsigned char savedBackground[3], savedMesh[3];
  std::memcpy(savedBackground, plot->GetBackgroundColor(), 3);
  std::memcpy(savedMesh, plot->GetGridColor(), 3);
  const int savedAlpha = plot->GetBackgroundAlpha();
  const int curves = plot->GetNumCurves();
  // Three bytes per curve, with curve i starting at i * 3, so curve 2 uses bytes 6 to 8. A
  // negative count is treated as zero before the conversion to an unsigned size.
  std::vector<unsigned char> savedLabels(size_t(curves > 0 ? curves : 0) * 3);
  plot->SetRelativePlacement(KxRect(-1.0f, -1.0f, 1.0f, 1.0f));
  plot->SetBackgroundAlpha(255);
  if (background) plot->SetBackgroundColor(background);
  if (mesh) plot->SetGridColor(mesh);
  unsigned char label[3];
  // Must follow the background change above: the point labels have to contrast with the color that
  // is rendered, not with the old one.
  ContrastColor(plot->GetBackgroundColor(), label);
  for (int i = 0; i < curves; i++) {
    KxPlotCurve* curve = plot->GetCurve(i);
    if (!curve) continue;
    std::memcpy(&savedLabels[i * 3], curve->GetPointTextColor(), 3);
    curve->SetPointTextColor(label);
  }
  // The result is kept instead of returned at once, because the plot has to be restored after a
  // failed render too.
  const bool ok = KxQRenderViewImage(image, view, size ? size : kReportDefaultSize, nullptr, true);
  plot->SetRelativePlacement(placement);
  plot->SetBackgroundColor(savedBackground);
  plot->SetGridColor(savedMesh);
  plot->SetBackgroundAlpha(savedAlpha);
  // Null curves are skipped here as in the saving loop, so their unused slots are not applied to
  // anything.
  for (int i = 0; i < curves; i++)
    if (KxPlotCurve* curve = plot->GetCurve(i)) curve->SetPointTextColor(&savedLabels[i * 3]);
  return ok;
}

// Captures a plot that the active view already has; RepAddPlot instead brings in the active plot
// of the plot manager.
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

// Shared by both plot image commands. With activePlot set, the active plot is attached to the view
// for the duration of the capture and then detached; otherwise the view must already hold a plot.
// Attaching and capturing are finished before anything is logged or sent.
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
    // A library plot with the same ID is reused. Only when there is none is a new one made, and
    // the created flag remembers that, so a plot that existed before stays in the library
    // afterwards.
    plot = library->FindPlot(active->GetID());
    if (!plot) {
      plot = new (std::nothrow) KxPlot(active->GetID());
      if (!plot || library->AddPlot(plot) < 0) {
        // The library did not accept the plot, so the reference held here is released; a failed
        // allocation leaves nothing to release.
        if (plot) KxRefCountClass::Release(plot);
        return ReportError(u"Allocation error");
      }
      created = true;
    }
    view->AddPlot(plot);
    if (!active->UpdateSettingsTo3DViewPlot(view->GetID(), plot)) {
      // Undoes the steps in reverse order: first out of the view, then out of the library if it
      // was added here.
      view->RemovePlot(plot);
      if (created) library->RemovePlot(active->GetID());
      return ReportError(u"Failed to create 3D view plot");
    }
  } else if (view->GetNumPlots() == 0) {
    return ReportError(u"Situation has no plot");
  }
  // The zeros are placeholders only. Without options the capture below receives a null size and
  // falls back to the default.
  const int size[2] = {options ? options->width : 0, options ? options->height : 0};
  const unsigned char* background =
      options && options->colorGiven[0] ? options->colors[0] : nullptr;
  const unsigned char* mesh = options && options->colorGiven[1] ? options->colors[1] : nullptr;
  KxQRGBImage image;
  // For a plot of the view, the plot pointer is still null here, which makes CapturePlotImage take
  // the view's first one.
  const bool captured =
      CapturePlotImage(view, options ? size : nullptr, background, mesh, &image, plot);
  if (activePlot) {
    // Only what this capture attached is taken away again.
    view->RemovePlot(plot);
    if (created) KxAPIGetPlotManager()->RemovePlot(plot);
    // Needed only in this branch, since the other one attached nothing to the view. The capture
    // result is checked afterwards, so a failed capture is cleaned up as well.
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
  const bool sent =
      SendSituation(u"Adding plot to repository...", [&](KxQReporterClientInterface& client,
                                                         const KxReporterMacroTable& macros,
                                                         KxProgress* progress) {
        return client.AddImageSituation(image, title, description, name, macros, progress);
      });
  if (!sent) return ReportError(u"Situation capture failed");
  return ReportInfo(u"Situation captured as image");
}

// Last step of both table commands. The command is logged before sending, so the log line is
// written even when the builder refuses the table.
int MqCMExport::SendTable(const char16_t* progressText, const KxReporterTableData& table,
                          const KxString& title, const KxString& description, const KxString& name)
{
  LogCommandFormat(u"%s", ~QuotedTexts(title, description, name));
  const bool sent =
      SendSituation(progressText, [&](KxQReporterClientInterface& client,
                                      const KxReporterMacroTable& macros, KxProgress* progress) {
        return client.AddTableSituation(table, title, description, name, macros, progress);
      });
  if (!sent) return ReportError(u"Situation capture failed");
  return ReportInfo(u"Situation captured as tabular data");
}

// Builds a table with one column for x and one for each curve of the active plot, merged over
// common x values. The first row holds the axis title and the curve names.
int MqCMExport::RepAddPlotTable(const KxString& title, const KxString& description,
                                const KxString& name)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100196);
  MqPlotManager* plots = GetPlotManager();
  if (!plots) return ReportError(u"No project found");
  MqPOPlot* active = plots->GetActivePlotObject();
  if (!active) return ReportError(u"No plot is active");
  MqPlotWindow* window = active->GetWindow();
  KxStringArray header;
  header.Add(window ? window->GetXAxisTitle() : KxString());
  const int curves = active->GetNumCurves();
  std::vector<const MqPOCurve*> listed;
  for (int j = 0; j < curves; j++) {
    const MqPOCurve* curve = active->GetCurve(j);
    // A null curve still gets an empty header cell and a place in the list, so that header and
    // list keep the same order and length.
    header.Add(curve ? curve->GetName() : KxString());
    listed.push_back(curve);
  }
  KxFloatArray x;
  KxMergeCurveColumns y;
  KxReporterTableData table;
  table.AddRow(header);
  if (curves > 0 && MqMergeCurvePoints(listed, x, y, false)) {
    const KxString undefined = KxString::Formatted(u"%g", double(FLT_MAX));
    for (int k = 0; k < x.GetCount(); k++) {
      KxStringArray row;
      row.Add(KxString::Formatted(u"%12.05g", double(x[k])));
      for (int j = 0; j < y.GetSize(); j++) {
        const float value = (*y[j])[k];
        // Values above 2.99e38 count as undefined and are written as FLT_MAX, "3.40282e+38".
        // Others get five significant digits padded to twelve characters, so 3.14159 becomes
        // "3.1416" with six spaces before it.
        row.Add(value > 2.99e38f ? undefined : KxString::Formatted(u"%12.05g", double(value)));
      }
      table.AddRow(row);
    }
  }
  // Requires a data row below the header and a first data row exactly as wide as the header. For
  // two curves that is three cells; if the merge gave fewer columns, the values would stand under
  // the wrong names.
  if (table.GetRowCount() < 2 || table.GetRow(1)->GetCount() != header.GetCount())
    return ReportWarning(u"Plot table not generated");
  return SendTable(u"Adding plot data to repository...", table, title, description, name);
}

namespace {

// The rows and cells of an item table of the case's reports, as plain texts.
void ReportTableFromHtml(const KxString& html, KxReporterTableData& table)
{
  // Static, so the patterns are built once. Both accept tags with attributes.
  static const QRegularExpression rowStart(QStringLiteral("<tr[^>]*>"));
  static const QRegularExpression cellStart(QStringLiteral("<td[^>]*>"));
  const QStringList rows = KxQToQString(html).split(rowStart);
  // Splitting leaves whatever precedes the first row tag in piece 0, so the rows start at 1. The
  // cells below follow the same rule.
  for (int r = 1; r < rows.size(); r++) {
    QString rowText = rows[r];
    // The last piece also carries the text that follows the table; cutting at the closing tag
    // keeps it out of the last cell.
    const int end = rowText.indexOf(QStringLiteral("</table>"));
    if (end >= 0) rowText.truncate(end);
    const QStringList cells = rowText.split(cellStart);
    KxStringArray row;
    for (int c = 1; c < cells.size(); c++) {
      QString cell = KxQToQString(MqViewCase::MakePlainText(KxQToKxString(cells[c])));
      // Replaced before trimming, so that non-breaking spaces at the ends of a cell are removed
      // too.
      cell.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
      row.Add(KxQToKxString(cell.trimmed()));
    }
    // Rows without a td cell, such as those made only of th cells, are dropped.
    if (row.GetCount() > 0) table.AddRow(row);
  }
}

}  // namespace

// Fills the table for the given item indices by way of the HTML that the view case makes for the
// current selection type. False means only that there is no selection manager; a type not handled
// here gives true with an empty table.
bool MqCMExport::BuildSelectionTable(const MqViewCase& viewCase, const KxIntArray& indices,
                                     bool showDetails, KxReporterTableData& table)
{
  // Cleared before the first return, so a reused table does not keep old rows.
  table.Clear();
  const KxSelectionManager* selection = viewCase.GetSelectionManager();
  if (!selection) return false;
  KxString html;
  switch (selection->GetSelectionType()) {
    case KX_SELECT_NODE:
      html = viewCase.MakeNodeTable(indices, showDetails);
      break;
    case KX_SELECT_ELEMENT:
      html = viewCase.MakeElementTable(indices, showDetails);
      break;
    case KX_SELECT_ELEMENT_NODE:
      html = viewCase.MakeElementNodeTable(indices, showDetails);
      break;
    case KX_SELECT_3D_COORDINATE:
      html = viewCase.MakeCoordinateTable(indices, showDetails);
      break;
    default:
      return true;
  }
  ReportTableFromHtml(html, table);
  return true;
}

// Sends the selected items of the active view case as a table. A missing view case or selection
// manager gives a warning, not an error.
int MqCMExport::RepAddTable(const KxString& title, const KxString& description,
                            const KxString& name)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100197);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = MqGetActiveViewCase();
  const KxSelectionManager* selection = viewCase ? viewCase->GetSelectionManager() : nullptr;
  KxIntArray indices;
  // Lists every position in the selection: three items give 0, 1, 2. Without a selection manager
  // the loop does not run.
  for (int i = 0; selection && i < selection->GetNumItems(); i++) indices.Add(i);
  KxReporterTableData table;
  MqUILinkWindow* window = MqGetUILinkWindow();
  const bool details = window && window->GetSelectionPaneShowDetails();
  if (!viewCase || !BuildSelectionTable(*viewCase, indices, details, table))
    return ReportWarning(u"Selection table not generated");
  return SendTable(u"Adding tabular data to repository...", table, title, description, name);
}

namespace {

// What no other program should take from a captured case: the view's title, description
// and logo, the navigation cube's pictures, and the parts' pointers into this process.
void StripCaptureProperties(KxPropertyGroupAPI* group)
{
  if (!group) return;
  static const int kView[] = {1001, 1018, 1402};
  static const int kCube[] = {23021, 23022, 23023, 23024, 23025, 23026};
  static const int kPart[] = {18007, 18008};
  // The arrays arrive as plain pointers, so the count must match the length of each list above and
  // change with it.
  auto strip = [group](const int* ids, int count) {
    for (int i = 0; i < count; i++) group->RemoveProperties(ids[i]);
  };
  if (group->GetClass() == 101) strip(kView, 3);
  if (group->GetClass() == 127) strip(kCube, 6);
  if (group->GetClass() == 121) strip(kPart, 2);
  // Descends whatever the class of the group, since a matching group may sit below one that does
  // not match. A null subgroup ends at the first test.
  for (int i = 0; i < group->GetNumSubGroups(); i++) StripCaptureProperties(group->GetGroup(i));
}

// The view's case with a database: its first file, its metadata and the property groups
// as side files of the archive in memory.
bool AddCaptureSideFiles(MqView* view, KxZipMemFile* memoryFile)
{
  KxFrameSet* frameSet = view->GetCurrentFrameSet();
  KxDatabase* database = frameSet ? frameSet->GetDatabase() : nullptr;
  // A view without a database has nothing to add, which counts as success.
  if (!database) return true;
  KxFxAccess archive;
  if (!archive.Open(memoryFile, 0)) return false;
  KxXmlDocument info;
  KxXmlElement* root =
      KxXmlElement::AddElement(&info, KxString("SourceInfo"), -1, KxString(KX_KXFX_NAMESPACE));
  const KxStringArray& files = database->GetFileNames();
  // From here on each step runs only if the earlier ones succeeded, so one flag decides the
  // outcome. A database without file names gives an empty element, not a failure.
  bool ok =
      root && KxXmlElement::AddTextElement(root, KxString("AnalysisFileName"),
                                           files.GetCount() > 0 ? files[0] : KxString()) != nullptr;
  ok = ok && archive.WriteXmlFile(KxString(u"SourceInfo.xml"), info, true);
  // Metadata is optional: when there is none, the file is left out and the result stays good.
  if (ok && database->GetMetaData()) {
    KxXmlDocument meta;
    ok = KxCachingDatabase::WriteMetaDataToXml(meta, *database->GetMetaData()) &&
         archive.WriteXmlFile(KxString(u"OriginalMetaData.xml"), meta, true);
  }
  KxRefPtr<KxPropertyGroupAPI> groups(new (std::nothrow) KxPropertyGroupAPI);
  // The groups of the view and of its frame set are collected into one object. The frame set
  // cannot be null here, because the database came from it.
  ok = ok && groups && view->GetAllPropertyGroups(groups.get()) &&
       frameSet->GetAllPropertyGroups(groups.get());
  if (ok) {
    // Has to come before the write, or the listed properties would end up in the archive.
    StripCaptureProperties(groups.get());
    ok = archive.WriteDataProperties(KxString(u"OriginalProperties.xml"), *groups, true);
  }
  if (!ok) {
    // Any failed step discards the archive changes instead of closing the archive.
    archive.Discard();
    return false;
  }
  return archive.Close();
}

}  // namespace

// Writes the view as a case into the memory file, then adds the side files. The exporter has to be
// closed before AddCaptureSideFiles opens the same memory file again. Errors are reported here,
// except for null arguments, which just return false.
bool MqCMExport::ExportCaseForReporter(MqView* view, KxZipMemFile* memoryFile)
{
  if (!view || !memoryFile) return false;
  KxFxExport exporter;
  // A reference into the exporter, so the assignments below take effect without being handed back.
  KxFxExportOptions& options = exporter.GetOptions();
  options.m_bPolygonModel = true;
  options.m_bVisiblePartsOnly = true;
  options.m_bStartAnimation = false;
  options.m_bDigitalSignature = false;
  options.m_bSnapshot = true;
  options.m_iSnapshotWidth = 640;
  options.m_iSnapshotHeight = 480;
  options.m_bBeamCrossSections = true;
  SetKxFxVendor(options);
  options.m_sCaseName = KxString(u"ExpRep");
  options.m_sCaseDescription = KxString(u"Case exported to reporter from Pyxant Quarn");
  if (!exporter.Create(memoryFile)) {
    ReportError(&exporter, u"Could not create export file.");
    return false;
  }
  bool ok;
  {
    KxQBusyGuard busy;
    // The case is added while the view has no name. The name returns after both success and
    // failure, because the outcome is held in ok until then.
    const KxString name = view->GetName();
    view->SetName(KxString());
    const PlotStateValues plotValues(view);
    // A negative index from AddCase means failure, and Close is then not called.
    ok = exporter.AddCase(view, busy.GetProgress(), -1, true) >= 0 && exporter.Close();
    view->SetName(name);
  }
  if (!ok) {
    ReportError(&exporter, u"Error exporting to KxFx file");
    return false;
  }
  if (!AddCaptureSideFiles(view, memoryFile)) {
    ReportError(u"Error opening cache file");
    return false;
  }
  return true;
}

int MqCMExport::RepAdd3D(const KxString& title, const KxString& description, const KxString& name)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100193);
  return Rep3D(false, title, description, name);
}

int MqCMExport::RepUpdate3D(const KxString& name)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100199);
  return Rep3D(true, KxString(), KxString(), name);
}

// Exports the active view to an in-memory archive and adds or updates a 3D situation with it.
// Returns 17 without a project and 16 without a view or view case.
int MqCMExport::Rep3D(bool update, const KxString& title, const KxString& description,
                      const KxString& name)
{
  if (!IsProjectLoaded()) return 17;
  MqView* view = GetActiveView(true);
  MqViewCase* viewCase = view ? GetActiveViewCase(true) : nullptr;
  if (!view || !viewCase) return 16;
  KxString situation = name;
  // An update with a blank name falls back to the situation stored with the view case; if that is
  // blank too, there is nothing to update.
  if (update && situation.IsBlank()) situation = viewCase->GetRepositorySituation();
  if (update && situation.IsBlank())
    return ReportError(
        u"This case has not been imported from the repository and cannot be updated.");
  const bool sensors = viewCase->GetSensorList() && viewCase->GetSensorList()->GetNumGroups() > 0;
  // Only a notice: the result is not returned, and the export goes on. Updates do not show it.
  if (!update && (sensors || viewCase->GetTensorGlyphDisplay().GetNumEntries() > 0))
    ReportError(
        u"\nWARNING: This view contains Sensors or Tensors. These items are not "
        u"supported by Pyxant Report Builder.\nCapture an image to keep the "
        u"sensor/tensor visualization");
  KxAnimationControl* animation = view->GetAnimationControl();
  const bool running = animation->IsRunning();
  // The animation stays stopped through export and sending. Both ways out from here, the failed
  // export and the end of sending, put the earlier state back.
  animation->SetRunning(false);
  KxRefPtr<KxZipMemFile> memory(new (std::nothrow) KxZipMemFile);
  const bool exported = memory && ExportCaseForReporter(view, memory.get());
  if (!exported) {
    animation->SetRunning(running);
    return ReportError(u"Error creating in-memory KxFx file");
  }
  // An update logs the name that was resolved above, not the blank one that may have been given.
  // The temporary strings live until the whole call has finished, so the pointers taken from them
  // stay valid.
  LogCommandFormat(u"%s", update ? ~KxString::Formatted(u"\"%s\"", ~situation)
                                 : ~QuotedTexts(title, description, name));
  const bool sent = SendSituation(
      update ? u"Updating situation..." : u"Adding situation to repository...",
      [&](KxQReporterClientInterface& client, const KxReporterMacroTable& macros,
          KxProgress* progress) {
        return update ? client.Update3DSituation(*memory, situation, macros, progress, true)
                      : client.Add3DSituation(*memory, title, description, name, macros, progress);
      });
  animation->SetRunning(running);
  if (!sent) return ReportError(u"Situation capture failed");
  return ReportInfo(update ? u"Situation updated" : u"Situation captured as 3D Model");
}

// Passes the text unchanged to the report builder. Unlike the situation commands it checks for no
// project or view and sends no macros. A missing client and a refused command give the same error,
// and only a command that succeeded is logged.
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
