/*
 * Carries out the plot commands on the object class holding the plots, the plot manager that knows
 * the active one, and the UI link that is told of changes. Each command first checks for a loaded
 * project and returns 17 without one. A new plot goes through AddPlot, which builds it or takes a
 * half-made one out again, then MakeActiveSelected. Making one from a file counts its series
 * before anything is added, then uses the database and curve commands. Resizing and both exports
 * work on the single plot from GetSelectedPlot. 256 is success, 257 no change, lower codes are
 * failures.
 */
#include "MqCMPlot.h"

#include <memory>
#include <new>
#include <vector>

#include "KxArray.h"
#include "KxCommandHandlerBase.h"
#include "KxDatabase.h"
#include "KxFile.h"
#include "KxOKxFParser.h"
#include "KxOKxFxAccess.h"
#include "KxOKxFxDatabase.h"
#include "MqCommandHandler.h"
#include "MqDataManager.h"
#include "MqRefusal.h"
#include "MqGlobalOCManager.h"
#include "MqObjectClass.h"
#include "MqPOCurve.h"
#include "MqPOPlot.h"
#include "MqPlotManager.h"
#include "MqUILink.h"
#include "MqViewManager.h"

// 1024 is the class type of plot objects: AddPlot checks a new object against it, and the
// notifications of added and deleted plots carry it.
MqCMPlot::MqCMPlot() : MqCommandModule(1024)
{
  SetClassName("MqCMPlot");
}

MqCMPlot::~MqCMPlot() = default;

// No selection and a selection of several end alike: with two plots selected the count is 2, not
// 1, and the result is null. The error is reported here, so the callers just return 16.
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

// The object joins the class first and is filled afterwards, so a failure past that point has to
// take it out again, or a plot without a window would stay in the list. A missing class or manager
// gives null without a message; both callers check for them beforehand.
MqPOPlot* MqCMPlot::AddPlot(const KxString& name, int* index)
{
  MqObjectClass* plots = GetGlobalObjectClass();
  if (!plots || !GetPlotManager()) return nullptr;
  *index = -1;
  MqPropertiesObject* object = plots->AddCreatePropertiesObject(-1, index);
  if (!object || *index < 0 || object->GetClassType() != 1024) {
    // The index was -1 before the call, so 0 or more means that an object was added and must be
    // removed, even when it has the wrong type.
    if (*index >= 0) plots->RemovePropertiesObject(*index);
    ReportError(u"Error adding new plot, out of memory");
    return nullptr;
  }
  MqPOPlot* plot = static_cast<MqPOPlot*>(object);
  plot->SetName(plots->MakeUniqueName(name));
  // The values are created before the window and applied only once the window exists; if it cannot
  // be made, the plot is removed and they are never applied.
  plot->CreateValues();
  if (!plot->CreatePlotWindow()) {
    plots->RemovePropertiesObject(*index);
    ReportError(u"Error adding new plot, out of memory");
    return nullptr;
  }
  plot->ApplyAllValues();
  return plot;
}

// The selection and the active plot are both set before any notification goes out, so whoever
// reacts to one finds the new state in place. The index must be the plot's own position, and the
// class and the manager must exist, which both callers have checked.
void MqCMPlot::MakeActiveSelected(MqPOPlot* plot, int index)
{
  const int bits = GetGlobalObjectClass()->SelectObject(index, true, false, false);
  GetPlotManager()->SetActivePlotID(plot->GetID());
  if (MqUILink* link = GetUILink()) {
    // Zero bits mean that the selection did not change, and only then is this notification left
    // out. The other two go out regardless, since the callers have just added the plot.
    if (bits) link->ObjectSelectionChanged(3840);
    link->ObjectAddedDeleted(1024);
    link->ActivePlotChanged();
  }
}

int MqCMPlot::New(const KxString& name)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100016);
  if (!IsProjectLoaded()) return 17;
  if (!GetGlobalObjectClass() || !GetPlotManager()) return 17;
  int index = -1;
  MqPOPlot* plot = AddPlot(name.IsBlank() ? KxString(u"Plot") : name, &index);
  if (!plot) return 16;
  ReportInfo(u"Added new plot \"%s\"", ~plot->GetName());
  // The log gets the name the plot ended up with after it was made unique, which can differ from
  // the one typed.
  LogCommandFormat(u"\"%s\"", ~plot->GetName());
  MakeActiveSelected(plot, index);
  return 256;
}

int MqCMPlot::Activate(const KxString& name, bool bestMatch)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100014);
  if (!IsProjectLoaded()) return 17;
  MqObjectClass* plots = GetGlobalObjectClass();
  MqPlotManager* manager = GetPlotManager();
  std::vector<int> found;
  if (!plots || !manager || plots->FindByName(name, bestMatch, &found) < 0)
    return ReportError(u"Couldn't find any plots matching name \"%s\"", ~name);
  if (found.size() > 1)
    ReportWarning(u"Multiple (%d) plots matching name, selecting first match", int(found.size()));
  // A result that was not negative means at least one match, which front() relies on. With
  // several, the first in the list is taken after the warning.
  MqPOPlot* plot = static_cast<MqPOPlot*>(plots->GetPropertiesObject(found.front()));
  if (plot->GetID() == manager->GetActivePlotID()) {
    ReportInfo(u"Plot \"%s\" already active", ~plot->GetName());
    return 256;
  }
  // The manager changes before the link is told, so that a listener asking for the active plot
  // gets the new one.
  manager->SetActivePlotID(plot->GetID());
  MqUILink* link = GetUILink();
  if (link) link->ActivePlotChanged();
  // The active plot's curves take the selection unless the plot itself holds it.
  if (!plot->IsSelected() && GetGlobalOCManager()) {
    const int bits = GetGlobalOCManager()->UnselectAllExcept(plot->GetChildClass());
    if (bits && link) link->ObjectSelectionChanged(3840);
  }
  if (link) link->ActivePlotChanged();
  LogCommandQuoted(name);
  ReportInfo(u"Plot \"%s\" set active", ~plot->GetName());
  return 256;
}

int MqCMPlot::ActiveSelect()
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100015);
  if (!IsProjectLoaded()) return 17;
  MqPlotManager* manager = GetPlotManager();
  MqObjectClass* plots = GetGlobalObjectClass();
  const int id = manager ? manager->GetActivePlotID() : -1;
  // A missing manager gives the ID -1 and ends in the same error as no active plot. The ID must
  // also lead to an object in the class, since its index is looked up below.
  if (id < 0 || !plots || !plots->GetPropertiesObjectByID(id)) {
    ReportError(u"No plot is currently active");
    return 17;
  }
  const int bits = plots->SelectObject(plots->FindPropertiesObjectIndex(id), true, false, false);
  if (bits && GetUILink()) GetUILink()->ObjectSelectionChanged(3840);
  LogCommand();
  return bits ? 256 : 257;
}

// Several matches only cause a warning: with three, the first is removed and two stay. When
// nothing matches, the command ends before the log line and leaves the plots alone.
int MqCMPlot::Delete(const KxString& name, bool bestMatch)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100017);
  if (!IsProjectLoaded()) return 17;
  MqObjectClass* plots = GetGlobalObjectClass();
  std::vector<int> found;
  if (!plots || plots->FindByName(name, bestMatch, &found) < 0)
    return ReportError(u"Couldn't find any plots matching name \"%s\"", ~name);
  if (found.size() > 1)
    ReportWarning(u"Multiple (%d) plots matching name, selecting first match", int(found.size()));
  LogCommandQuoted(name);
  // The plot's object closes its window and hands the active plot on.
  plots->RemovePropertiesObject(found.front());
  if (MqUILink* link = GetUILink()) link->ObjectAddedDeleted(1024);
  if (MqViewManager* views = GetViewManager()) views->RedrawAll(false);
  return 256;
}

// Only counts, and adds nothing to the project, so a refused file leaves it unchanged. 0 is a
// proper answer, a readable file without series, while -1 means that an error was already
// reported; NewFromFile treats the two differently.
int MqCMPlot::CountPlotSeries(const KxString& fileName)
{
  // A pipe would hold the read until a writer came.
  const KxString unreadable = KxFile::DescribeUnreadableFile(fileName);
  if (!unreadable.IsEmpty()) {
    ReportError(u"%s", ~unreadable);
    return -1;
  }
  if (KxFxAccess::IsKxFxFile(fileName)) {
    KxFxAccess archive;
    if (!archive.Open(fileName, 1)) {
      ReportError(&archive, u"Error opening the KxFx file");
      return -1;
    }
    KxFxDatabaseEntry entry;
    // Only entry 0 of the archive is read, so series in any later database are not counted.
    if (archive.GetNumDatabases() <= 0 || !archive.GetDatabase(0, &entry)) {
      ReportError(u"No databases in KxFx file");
      return -1;
    }
    KxFxDatabase database(&archive);
    if (!database.Parse(entry.XmlFile)) {
      ReportError(&database, u"Error parsing database");
      return -1;
    }
    return database.GetNumBlocks(12);
  }
  MqDataManager* data = GetDataManager();
  // The KxAllocationFailsNow() test and a failed nothrow allocation both leave the pointer null,
  // so either ends in the error below.
  std::unique_ptr<KxFParser> parser(
      KxAllocationFailsNow() ? nullptr
                             : new (std::nothrow)
                                   KxFParser(data ? data->GetAPIInstance() : nullptr, fileName));
  if (!parser) {
    ReportError(u"Out of memory");
    return -1;
  }
  if (!parser->ParseFile(nullptr)) {
    ReportError(u"Error parsing the given KxF file");
    return -1;
  }
  // Two kinds of block count as series: 2 of one and 3 of the other give 5, and a file with just
  // one kind passes as well.
  return parser->GetNumBlocks(33) + parser->GetNumBlocks(15);
}

// The steps build on each other: count the series, add the database, make the plot, select it,
// create the curve, bind the curve to the database. Each failure ends the command with an error,
// and the later steps do not run.
int MqCMPlot::NewFromFile(const KxString& fileName)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100018);
  if (!IsProjectLoaded()) return 17;
  if (!GetGlobalObjectClass() || !GetPlotManager()) return 17;
  const int series = CountPlotSeries(fileName);
  if (series < 0) return 16;
  if (series == 0)
    return ReportError(
        u"The given KxF file does not contain any 2D series (*2DPLOTSERIES or *2DPLOTDATA).\nTo "
        u"plot model data from a KxF file, open the file (if not already open) and create either "
        u"a time history, cross or length plot.");
  // Codes below 256 are failures; 257, no change, passes just as 256 does.
  if (GetHandler()->GetDatabaseModule().Add(fileName, KxString(u""), 0, -1) < 256)
    return ReportError(u"Error opening KxF plot file %s", ~fileName);
  MqDataManager* data = GetDataManager();
  const int databases = data ? data->GetNumDatabases() : 0;
  // The database just added is taken to be the last in the list: with 3 databases it is the one at
  // index 2. Its name and ID are kept for the curve.
  KxDatabase* database = databases > 0 ? data->GetDatabaseAt(databases - 1) : nullptr;
  const KxString databaseName = database ? database->GetName() : KxString(u"");
  const int databaseID = database ? database->GetID() : -1;
  int index = -1;
  MqPOPlot* plot = AddPlot(KxFile::GetFileName(fileName, false), &index);
  if (!plot) return 16;
  ReportInfo(u"Added new plot \"%s\"", ~plot->GetName());
  LogCommandQuoted(fileName);
  MakeActiveSelected(plot, index);
  // The curve command is given a name and a kind but no plot, so the new plot has to be selected
  // and active before this call.
  if (GetHandler()->GetCurveModule().New(KxString(u"Curve 1"), KxString(u"kxf")) < 256)
    return ReportError(u"Error creating KxF Plot curve from file %s", ~fileName);
  // The new curve is the plot's selected one.
  MqPOCurve* curve = plot->GetCurve(plot->GetNumCurves() - 1);
  // A missing database left the name blank, so this test catches it too, and the ID -1 is not set
  // as a source.
  if (!curve || databaseName.IsBlank())
    return ReportError(u"Error setting the new KxF file as database for the curve. DB name: %s",
                       ~databaseName);
  // The source comes first, because the values and the curve data are read after it; the titles
  // are updated last, once the curve has its data.
  curve->SetSourceID(databaseID);
  curve->ReadAllValues();
  curve->UpdateCurveData();
  plot->UpdateTitles();
  // Selecting the new curve took the selection from the plot: the plot ends selected, so
  // that the plot commands that follow work on it.
  const int bits = GetGlobalObjectClass()->SelectObject(index, true, false, false);
  if (MqUILink* link = GetUILink(); link && bits) link->ObjectSelectionChanged(3840);
  if (MqUILink* link = GetUILink()) link->ShowProjectWorkspacePage(2);
  return 256;
}

// Each plot is updated once, after its last curve has been reloaded. Without plots the loop does
// nothing and the command still returns 256.
int MqCMPlot::Reload()
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100019);
  if (!IsProjectLoaded()) return 17;
  MqObjectClass* plots = GetGlobalObjectClass();
  for (int i = 0; plots && i < plots->GetNumPropertiesObjects(); i++) {
    MqPOPlot* plot = static_cast<MqPOPlot*>(plots->GetPropertiesObject(i));
    for (int c = 0; plot && c < plot->GetNumCurves(); c++)
      if (MqPOCurve* curve = plot->GetCurve(c)) curve->Reload();
    if (plot) plot->Update3DViewPlot();
  }
  ReportInfo(u"All plots reloaded");
  return 256;
}

int MqCMPlot::SetSize(int width, int height)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100022);
  if (!IsProjectLoaded()) return 17;
  MqPOPlot* plot = GetSelectedPlot();
  if (!plot) return 16;
  // No range is checked here: the plot decides whether it takes the size, and a refused size
  // leaves no log line.
  if (!plot->SetWindowSize(width, height))
    return ReportError(u"Error setting 2D plot size to %d x %d", width, height);
  LogCommandFormat(u"%d, %d", width, height);
  ReportInfo(u"2D plot size set to %d x %d", width, height);
  return 256;
}

int MqCMPlot::SaveImage(const KxString& fileName, const KxString& format)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100020);
  if (!IsProjectLoaded()) return 17;
  KxString used = format.Trimmed();
  // A given format wins over the extension. The extension comes with its dot, which Mid(1) cuts
  // off: "a.jpg" gives ".jpg", then "jpg", "JPG" and finally "JPEG".
  if (used.IsBlank()) used = KxFile::GetExtension(fileName).Mid(1).Trimmed();
  used.MakeUpper();
  if (used == KxString(u"JPG")) used = u"JPEG";
  MqPOPlot* plot = GetSelectedPlot();
  if (!plot) return 16;
  // The picture's format comes from the format given or the name's extension: without
  // either there is nothing to write it as.
  if (used.IsBlank())
    return ReportError(
        u"Error saving 2D plot to file: %s (no image format: give one, or a "
        u"name with an extension such as .png)",
        ~fileName);
  KxString why;
  if (!plot->SaveImage(fileName, used, &why)) {
    if (why.IsBlank()) return ReportError(u"Error saving 2D plot to file: %s", ~fileName);
    return ReportError(u"Error saving 2D plot to file: %s (%s)", ~fileName, ~why);
  }
  // The format logged is the one worked out above, so the line does not depend on the extension
  // being read again.
  LogCommandFormat(u"\"%s\", %s", ~fileName, ~used);
  ReportInfo(u"Plot image exported to file %s", ~WrittenPath(fileName));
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
  // The path is tested before the plot writes anything, so a refused file is reported with its
  // reason and the export does not start.
  if (const KxString why = MqWriteRefusal(fileName); !why.IsBlank())
    return ReportError(u"Error exporting 2D plot data to file: %s (%s)", ~fileName, ~why);
  // Declared in the condition, the reason is still there for both returns; a blank one is left out
  // of the message with its brackets.
  if (KxString why; !plot->ExportData(fileName, curves, format, separator, header, &why))
    return why.IsBlank()
               ? ReportError(u"Error exporting 2D plot data to file: %s", ~fileName)
               : ReportError(u"Error exporting 2D plot data to file: %s (%s)", ~fileName, ~why);
  LogCommandFormat(u"\"%s\", %s, %s, %s, %s", ~fileName, ~curves, ~format, ~separator, ~header);
  ReportInfo(u"2D plot data exported to file %s", ~WrittenPath(fileName));
  return 256;
}
