// The model export commands: STL files of the shown frame, KxF files of a database.
#include <memory>

#include "KxCommandHandlerBase.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxExportSTL.h"
#include "KxFExport.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxTimer.h"
#include "writers/vis_STLFwt.h"
#include "KxAnimationControl.h"
#include "KxError.h"
#include "MqOptions.h"
#include "MqRefusal.h"
#include "KxQBusyGuard.h"
#include "MqCMExport.h"
#include "MqView.h"
#include "MqViewCase.h"

// Writes the current frame of the active view to an STL file. A missing project, view or view case
// returns 17 without a message from this method, while a missing database or frame is reported as
// an error. The command ID is set before the first check, so it is in place on every return path.
int MqCMExport::ExportSTL(const KxString& fileName)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100181);
  if (!IsProjectLoaded()) return 17;
  MqView* view = GetActiveView(true);
  if (!view) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  if (!viewCase) return 17;
  KxDatabase* database = viewCase->GetDatabase();
  KxFrame* frame = view->GetCurrentFrame();
  if (!database || !frame) return ReportError(u"No data to export");
  KxQWaitCursor wait;
  // Receives the writer's reason on failure. An empty reason adds neither the newline nor any
  // text, so the message then ends after the file name and its full stop.
  KxString why;
  // The facets are those the kit's STL writer makes of the same surface.
  if (!KxExportSTL(database, frame, fileName, true, vis_STLFwtFacets, &why))
    return ReportError(u"Error exporting model to STL file %s.%s%s", ~fileName,
                       why.IsEmpty() ? u"" : u"\n", ~why);
  LogCommandFormat(u"\"%s\"", ~fileName);
  return ReportInfo(u"Current model exported to STL file: %s", ~WrittenPath(fileName));
}

// Writes the database of the active view case, without needing an active view, and thins the
// states by skipBy. The name, the skip value and the write refusal are checked before the exporter
// is set up, so a bad argument returns before any writing starts. A skipBy of 1 keeps every state
// that is not a group.
int MqCMExport::ExportDataModelKxF(const KxString& fileName, int skipBy, bool binary)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100185);
  if (!IsProjectLoaded()) return 17;
  if (fileName.IsEmpty()) return ReportError(u"A file name must be specified");
  if (skipBy < 1) return ReportError(u"State Skip-By must be >= 1");
  // The text form writes straight into what the name opens.
  if (const KxString why = MqWriteRefusal(fileName); !why.IsBlank())
    return ReportError(u"Error exporting to KxF file %s: %s", ~fileName, ~why);
  KxFExport exporter;
  exporter.SetFileName(fileName);
  exporter.SetBinary(binary);
  exporter.SetLimitToStates(true);
  MqViewCase* viewCase = GetActiveViewCase(true);
  if (!viewCase) return ReportError(u"No view case is active");
  KxDatabase* database = viewCase->GetDatabase();
  if (!database) return ReportError(u"No database in active view");
  // Every displacement of the states is written, the one the view draws first: the copy
  // opens drawn with it.
  MqView* view = GetActiveView(false);
  // A view is optional here. Its frame set counts only if it shows the same database as the view
  // case, because a result ID taken from another database would not identify a displacement in
  // this one. In all other cases -1 is passed on.
  KxFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
  const KxFrameGenerator* generator =
      frameSet && frameSet->GetDatabase() == database ? frameSet->GetFrameGenerator() : nullptr;
  exporter.SetDrawnDisplacementID(generator ? generator->GetDisplacementResultID() : -1, false);
  KxQWaitCursor wait;
  const KxDatabaseMetaData* meta = database->GetMetaData();
  // Counts only the states that can be written, so null entries and groups do not shift the
  // rhythm. With skipBy 2 and the entries A, group, B, C, D, the positions are A=0, B=1, C=2, D=3,
  // and A and C are added. Without metadata no state ID is added.
  int position = 0;
  for (int i = 0; meta && i < meta->m_apStateInfo.GetSize(); i++) {
    const KxDataStateInfo* info = meta->m_apStateInfo.GetAt(i);
    if (!info || info->m_bGroup) continue;
    if (position++ % skipBy == 0) exporter.GetStateIDs().Add(info->m_iID);
  }
  {
    // The inner block ends the busy state before the command is logged and the result reported. On
    // failure the error is reported while the guard is still alive.
    KxQBusyGuard busy;
    if (!exporter.ExportDatabase(database, busy.GetProgress()))
      return ReportError(&exporter, u"Error exporting the data model to KxF file %s", ~fileName);
  }
  const char16_t* word = binary ? u"bin" : u"asc";
  // Logged only once the export has succeeded, with the skip value and format word that were
  // really used.
  LogCommandFormat(u"\"%s\", %d, %s", ~fileName, skipBy, word);
  // The file holds every result that could be read; those that could not are named.
  if (!exporter.GetWarning().IsEmpty())
    return ReportWarning(u"Database %s exported with state skip-by = %d to %s file: %s\n%s",
                         ~database->GetName(), skipBy, binary ? u"binary" : u"ASCII",
                         ~WrittenPath(fileName), ~exporter.GetWarning());
  return ReportInfo(u"Database %s exported with state skip-by = %d to %s file: %s",
                    ~database->GetName(), skipBy, binary ? u"binary" : u"ASCII",
                    ~WrittenPath(fileName));
}

// Switches a setting through a free function that takes no view or database, yet still requires a
// loaded project and returns 17 without one.
int MqCMExport::SetVrmlTextures(bool on)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100191);
  if (!IsProjectLoaded()) return 17;
  KxSetVrmlUseTextures(on);
  LogCommandSwitch(on);
  return ReportInfo(u"Textures for scalars in VRML files turned %s.", on ? u"on" : u"off");
}

namespace {

// A view made ready for a model export: its animation stopped and its name cleared; all
// put back and the view redrawn when the export is over, whatever its outcome.
class ModelExportViewGuard {
 public:
  // Dereferences the view at once, so it must not be null. The running state and the name are read
  // in the initializer list, before the body changes them; reading them later would save the
  // cleared values.
  explicit ModelExportViewGuard(MqView* view)
      : m_view(view), m_running(view->GetAnimationControl()->IsRunning()), m_name(view->GetName())
  {
    m_view->GetAnimationControl()->SetRunning(false);
    m_view->SetName(KxString());
  }
  // Puts the name and the animation state back before redrawing, so that the redraw already works
  // with the restored view.
  ~ModelExportViewGuard()
  {
    m_view->SetName(m_name);
    m_view->GetAnimationControl()->SetRunning(m_running);
    m_view->Redraw(false);
  }
  // A copy would run the restore a second time, possibly over changes made in between.
  ModelExportViewGuard(const ModelExportViewGuard&) = delete;
  ModelExportViewGuard& operator=(const ModelExportViewGuard&) = delete;

 private:
  // Not owned; the view has to outlive the guard.
  MqView* m_view;
  bool m_running;
  KxString m_name;
};

const char16_t* ModelOnOff(bool on)
{
  return on ? u"on" : u"off";
}

// The program's own vendor code, written into express files.
const int kExpressVendorCode = 1002;

}  // namespace

// Writes the active view as express (format 2), binary (1) or ASCII (0). All refusals that need no
// writer come first: no project, an empty name, a requested polygon model, and a file that may not
// be written. The view is looked up only after the writer has been configured.
int MqCMExport::ExportKxF(const KxString& fileName, int format, bool compress, bool polygonModel,
                          bool startAnimation, bool visibleOnly, bool previewImage,
                          int previewWidth, int previewHeight, bool firstOrderNodesOnly,
                          bool allSets)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100182);
  if (!IsProjectLoaded()) return 17;
  if (fileName.IsEmpty()) return ReportError(u"A file name must be specified");
  // The KxF (1.x) writer has no polygon model layout: asked for, nothing is written.
  if (polygonModel)
    return ReportError(
        u"The polygon model layout cannot be written to KxF (1.x) file %s: the "
        u"KxF (1.x) writer has none; export with the polygon model off, or as "
        u"KxFx (\"export kxfx\")",
        ~fileName);
  // The text form writes straight into what the name opens.
  if (const KxString why = MqWriteRefusal(fileName); !why.IsBlank())
    return ReportError(u"Error exporting to KxF file %s: %s", ~fileName, ~why);
  // Created before the writer is set up, so the seconds in the final message cover preparation as
  // well as writing.
  KxTimer timer(true, true);
  std::unique_ptr<KxFExport> exporter;
  if (format == 2) {
    // The vendor code and express flag are set through the derived type, before ownership moves to
    // the base pointer that the rest of the method uses.
    auto express = std::make_unique<KxFExKxFExport>();
    express->SetVendorCode(kExpressVendorCode);
    express->SetExpress(true);
    exporter = std::move(express);
  } else {
    exporter = std::make_unique<KxFExport>();
    exporter->SetBinary(format == 1);
  }
  exporter->SetFileName(fileName);
  exporter->SetCompress(compress);
  exporter->SetStartAnimation(startAnimation);
  exporter->SetVisiblePartsOnly(visibleOnly);
  exporter->SetFirstOrderNodesOnly(firstOrderNodesOnly);
  exporter->SetExportAllSets(allSets);
  exporter->SetPreviewImage(previewImage);
  // A width or height of zero or less leaves the writer's own value alone. For 640 and 0, only the
  // width is set.
  if (previewWidth > 0) exporter->SetPreviewWidth(previewWidth);
  if (previewHeight > 0) exporter->SetPreviewHeight(previewHeight);
  KxString version;
  int build = 0;
  MqGetVersion(nullptr, nullptr, &version, &build);
  exporter->SetDescription(KxString::Formatted(u"Pyxant Quarn %s build %d for %s", ~version, build,
                                               ~MqGetPlatformName()));
  MqView* view = GetActiveView(false);
  if (!view) return ReportError(u"No view is active");
  {
    // Locals are destroyed in reverse order: the wait cursor goes first, then the view gets its
    // name and animation back, and the busy state ends last. The block makes all of this happen
    // before logging, and the early return on failure passes through the same clean-up.
    KxQBusyGuard busy;
    ModelExportViewGuard prepared(view);
    KxQWaitCursor wait;
    if (!exporter->Export(view, busy.GetProgress())) {
      return ReportError(exporter.get(), u"Error exporting to KxF file %s", ~fileName);
    }
  }
  const char16_t* words[3] = {u"ASC", u"BIN", u"EXP"};
  // Preview sizes are logged as they were given, even when zero or negative and therefore not
  // handed to the writer.
  LogCommandFormat(u"\"%s\", %s, %s, %s, %s, %s, %s, %d, %d, %s, %s", ~fileName,
                   words[format < 0 || format > 2 ? 2 : format], ModelOnOff(compress),
                   ModelOnOff(polygonModel), ModelOnOff(startAnimation), ModelOnOff(visibleOnly),
                   ModelOnOff(previewImage), previewWidth, previewHeight,
                   ModelOnOff(firstOrderNodesOnly), ModelOnOff(allSets));
  // The file holds every result that could be read; those that could not are named.
  if (!exporter->GetWarning().IsEmpty())
    return ReportWarning(u"Current view exported to KxF file: %s\n%s", ~WrittenPath(fileName),
                         ~exporter->GetWarning());
  return ReportInfo(u"Current view exported to KxF file: %s Time : %3.3f", ~WrittenPath(fileName),
                    double(timer.GetElapsedSeconds()));
}
