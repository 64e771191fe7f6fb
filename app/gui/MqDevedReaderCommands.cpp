// The Deved reader's "transvalor" sub-commands and menu dialogs that need the
// application: the sub-command dispatch, the marking-grid dialogs, the tensor and sensor
// dialogs and the fold-tracking display.
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <new>
#include <vector>

#include "MqMainWindow.h"
#include "KxAPIPropertyIDs.h"
#include "KxArray.h"
#include "KxDatabase.h"
#include "KxFile.h"
#include "KxFileFinder.h"
#include "KxFrame.h"
#include "KxFrameSetPartAttributes.h"
#include "KxPart.h"
#include "KxPropertyValue.h"
#include "KxQString.h"
#include "MqApplication.h"
#include "MqCMDatabase.h"
#include "MqCommandHandler.h"
#include "MqDevedReader.h"
#include "MqDevedReaderHost.h"
#include "MqDevedSensorDialog.h"
#include "MqDevedTensorDialog.h"
#include "MqGlobals.h"
#include "MqUILink.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"
#include "MqViewManager.h"

namespace {

// The characters that end the sub-command word; the parameters after it are split by the commands
// themselves.
bool DevedCommandDelimiter(char16_t c)
{
  return c == u' ' || c == u'\t' || c == u',';
}

QWidget* DevedMainWidget()
{
  return reinterpret_cast<QWidget*>(MqGetMainWindow());
}

// The view cases of the project that show the database.
std::vector<MqViewCase*> DevedCasesOf(KxDatabase* database)
{
  // Stays empty for a null database, without a manager or when the lookup fails, so callers can
  // loop over the result without a test. IDs that no longer lead to a view case are left out.
  std::vector<MqViewCase*> cases;
  MqViewCaseManager* manager = MqGetFrameSetManager();
  KxIntArray ids;
  if (!database || !manager || !manager->GetCaseIDsOfDatabase(database->GetID(), &ids))
    return cases;
  for (int i = 0; i < ids.GetCount(); i++)
    if (MqViewCase* viewCase = manager->GetCaseByID(ids[i])) cases.push_back(viewCase);
  return cases;
}

void DevedReload(KxDatabase* database)
{
  MqCommandHandler* handler = MqGetCommandHandler();
  if (database && handler) handler->GetDatabaseModule().Reload(database->GetName(), false);
}

void DevedCopyProperty(const KxFrameSetPartAttributes& from, KxFrameSetPartAttributes& to, int id)
{
  // A property the source does not have leaves the target as it is.
  KxPropertyValue value(id);
  if (from.GetProperty(id, &value)) to.SetProperty(value);
}

// The look of one part while folds are shown.
struct DevedFoldLook {
  bool transparent = true;
  int drawStyle = 0;
  unsigned char rgb[3] = {128, 128, 128};
};

// Starts from the defaults in DevedFoldLook, which are also the whole answer when no host has been
// set on the reader.
DevedFoldLook DevedReadFoldLook(const char16_t* transparentKey, const char16_t* styleKey,
                                const char16_t* colorKey)
{
  DevedFoldLook look;
  MqDevedReaderHost* host = MqDevedReader::GetHost();
  if (!host) return look;
  host->ReadPreferenceBool(KxString(transparentKey), &look.transparent);
  host->ReadPreferenceInt(KxString(styleKey), &look.drawStyle);
  host->ReadPreferenceColor(KxString(colorKey), look.rgb);
  return look;
}

void DevedSetPartColor(KxFrameSetPartAttributes& attributes, const unsigned char rgb[3])
{
  // Bytes become fractions of 1, so the default grey 128 turns into about 0.502. The same colour
  // goes to ambient and diffuse on both sides, which makes front and back faces look alike.
  const float color[3] = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f};
  for (int id : {KX_PC_PA_AMBIENT_FRONT, KX_PC_PA_DIFFUSE_FRONT, KX_PC_PA_AMBIENT_BACK,
                 KX_PC_PA_DIFFUSE_BACK})
    attributes.SetMaterialColor(id, color);
}

// The geometry a part index of the view case comes from (its part in frame 0).
int DevedGeometryOfPart(const MqViewCase& viewCase, int index)
{
  // An index without a part in frame 0, or a view case without frames, gives 0, the same answer as
  // for geometry 0.
  const KxFrame* frame = viewCase.GetNumFrames() > 0 ? viewCase.GetFrame(0) : nullptr;
  const KxPart* part = frame && index < frame->GetNumParts() ? frame->GetPart(index) : nullptr;
  return part ? part->GetFEMGeometryID() : 0;
}

}  // namespace

// Cuts the text into a sub-command word and its parameters and hands the latter on untouched.
// "exportisosurface a.stl" gives the word "exportisosurface" and the rest "a.stl". Leading blanks
// and tabs are skipped; an unknown or empty word returns false.
bool MqDevedReader::ExecuteTransvalorCommand(KxString parameters, MqReaderCallContext* context,
                                             MqReaderCommandResult* result)
{
  const int n = parameters.GetLength();
  int start = 0;
  while (start < n && (parameters[start] == u' ' || parameters[start] == u'\t')) start++;
  int end = start;
  while (end < n && !DevedCommandDelimiter(parameters[end])) end++;
  const KxString word = parameters.Mid(start, end - start).Trimmed();
  // Exactly one delimiter is dropped: a second blank or comma after the word stays at the front of
  // the parameters. A word that ends the text has empty parameters.
  const KxString rest = end < n ? parameters.Mid(end + 1) : KxString(u"");
  if (word == u"showfolds") return CmdShowFolds(context, result);
  if (word == u"addmarkinggrid") return CmdAddMarkingGrid(rest, context, result);
  if (word == u"deletemarkinggrid") return CmdDeleteMarkingGrid(rest, context, result);
  if (word == u"exportnodelist") return CmdExportNodeList(rest, context);
  if (word == u"exportcutplaneboundaries") return CmdExportCutplaneBoundaries(rest, context);
  if (word == u"exportisosurface") return CmdExportIsoSurface(rest, context);
  if (word == u"exportisovolume") return CmdExportIsoVolume(rest, context);
  return false;
}

bool MqDevedReader::AddMarkingGridDialog(MqReaderCallContext* context,
                                         MqReaderCommandResult* result)
{
  const QStringList files = QFileDialog::getOpenFileNames(
      nullptr, KxQToQString(tr(KxString(u"Open Marking Grid File..."))), KxQToQString(m_sDirectory),
      KxQToQString(tr(KxString(u"Marking Grid Files (*.mrk)"))));
  // Cancelling is not a failure, so the command counts as handled.
  if (files.isEmpty()) return true;
  KxString stems;
  for (int i = 0; i < files.size(); i++) {
    // Several grids travel as one parameter with bars between them: two files arrive at
    // CmdAddMarkingGrid as "first|second", with no bar at either end.
    if (i > 0) stems += u"|";
    stems += GetRootName(KxQToKxString(QDir::toNativeSeparators(files[i])));
  }
  return CmdAddMarkingGrid(stems, context, result);
}

bool MqDevedReader::DeleteMarkingGridDialog(MqReaderCallContext* context,
                                            MqReaderCommandResult* result)
{
  QStringList stems;
  // The choices are the very strings the reader keeps in its grid list, so the chosen one can be
  // handed to CmdDeleteMarkingGrid without any conversion of the name.
  for (int i = 0; i < m_asMarkingGridFiles.GetCount(); i++)
    stems << KxQToQString(m_asMarkingGridFiles[i]);
  bool chosen = false;
  const QString stem =
      QInputDialog::getItem(DevedMainWidget(), QStringLiteral("Delete Marking Grid"),
                            QStringLiteral("Select a grid to delete:"), stems, 0, false, &chosen);
  if (!chosen) return true;
  return CmdDeleteMarkingGrid(KxQToKxString(stem), context, result);
}

namespace {

// A top-level tool window with title and system menu that deletes itself when closed.
constexpr Qt::WindowFlags kDevedDialogFlags =
    Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// One dialog of a kind per reader: a second choice raises the open one, so no dialog
// is left open that the reader no longer knows (and could not close with its file set).
template <class Dialog>
bool DevedShowDialog(MqDevedReader* reader, Dialog*& slot, const char* name)
{
  if (slot) {
    slot->show();
    slot->raise();
    slot->activateWindow();
    return true;
  }
  auto* dialog = new (std::nothrow) Dialog(DevedMainWidget(), name, false, kDevedDialogFlags);
  if (!dialog) return false;
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // The reader's pointer is set before Init runs, so whatever Init calls already finds the dialog
  // there. When Init fails the pointer has to be cleared again, or the next menu choice would
  // raise a deleted dialog.
  slot = dialog;
  if (!dialog->Init(reader)) {
    slot = nullptr;
    delete dialog;
    return false;
  }
  dialog->show();
  return true;
}

}  // namespace

bool MqDevedReader::ShowTensorDialog(MqReaderCallContext*)
{
  return DevedShowDialog(this, m_pTensorDialog, "TensorDialog");
}

bool MqDevedReader::ShowSensorDialog(MqReaderCallContext*)
{
  return DevedShowDialog(this, m_pSensorDialog, "SensorDialog");
}

// A switch: the same command shows the folds and, when they are shown, hides them, with
// m_bFoldsShown telling which is due. Showing saves the looks of the parts, adds the fold grids,
// reloads and recolours; hiding empties the grid list, reloads and copies the saved looks back.
bool MqDevedReader::CmdShowFolds(MqReaderCallContext* context, MqReaderCommandResult*)
{
  // Without fold files there is nothing to switch, so the command succeeds with no reload, redraw
  // or log entry.
  if (!HasFoldsFiles()) return true;
  // May stay null: DevedReload then does nothing and DevedCasesOf gives no view cases.
  KxDatabase* database = context ? context->m_pDatabase : nullptr;
  if (m_bFoldsShown) {
    m_asMarkingGridFiles.Free();
    // In both directions the grid list changes first and the reload follows, and part attributes
    // are touched only after it, so that they are set on the parts the view cases have by then.
    DevedReload(database);
    for (MqViewCase* viewCase : DevedCasesOf(database)) {
      if (viewCase->GetNumPartAttributes() == 0) continue;
      for (int j = 0; j < viewCase->GetNumPartAttributes(); j++) {
        KxFrameSetPartAttributes* attributes = viewCase->GetPartAttributes(j);
        // Saved looks are found by part index alone. A part beyond the saved list, or one whose
        // copy is null, keeps the look it has.
        if (!attributes || j >= int(m_apSavedPartAttributes.size()) ||
            !m_apSavedPartAttributes[size_t(j)])
          continue;
        const KxFrameSetPartAttributes& saved = *m_apSavedPartAttributes[size_t(j)];
        // These are the properties that the other branch changes on ordinary parts: transparency,
        // draw style, alpha and the four colours of DevedSetPartColor. One added there must be
        // added here too, or it would outlive the fold display. The point size is missing because
        // only fold grids get it.
        for (int id : {KX_PB_PA_TRANSPARENT, KX_PI_PA_DRAW_STYLE, KX_PI_PA_ALPHA_FRONT,
                       KX_PC_PA_AMBIENT_FRONT, KX_PC_PA_DIFFUSE_FRONT, KX_PC_PA_AMBIENT_BACK,
                       KX_PC_PA_DIFFUSE_BACK})
          DevedCopyProperty(saved, *attributes, id);
      }
      viewCase->Touch();
    }
    m_bFoldsShown = false;
  } else {
    // The copies must be taken before the reload and the recolouring below; later they would hold
    // the fold look, and hiding the folds would bring nothing back.
    m_apSavedPartAttributes.clear();
    MqApplication* application =
        context && context->m_pApplication ? context->m_pApplication : MqGetApplication();
    // Only the active view case is saved, and its looks later go to all view cases of the
    // database. Without an active one the list stays empty and nothing is restored.
    if (MqViewCase* active = application ? application->GetActiveViewCase() : nullptr) {
      for (int j = 0; j < active->GetNumPartAttributes(); j++) {
        std::unique_ptr<KxFrameSetPartAttributes> copy;
        if (const KxFrameSetPartAttributes* attributes = active->GetPartAttributes(j)) {
          copy.reset(new (std::nothrow) KxFrameSetPartAttributes);
          if (copy) copy->CopyFrom(*attributes);
        }
        // A null entry is added as well when there are no attributes or memory is short, because
        // the position in this list must equal the part index.
        m_apSavedPartAttributes.push_back(std::move(copy));
      }
    }
    const KxString folder = GetSimulationDirectory();
    KxFileFinder finder;
    for (KxString name = finder.FindFirst(~(folder + u"*_FOLDS_*.mrk")); !name.IsEmpty();
         name = finder.FindNext()) {
      const KxString stem = folder + GetRootName(name);
      bool listed = false;
      // The user may have added a fold grid by hand before; comparing whole stems, folder
      // included, keeps it from being listed twice.
      for (int i = 0; i < m_asMarkingGridFiles.GetCount() && !listed; i++)
        listed = m_asMarkingGridFiles[i] == stem;
      if (!listed) m_asMarkingGridFiles.Add(stem);
    }
    finder.Close();
    DevedReload(database);
    // Point size 3 and white are the values used when no host is set.
    int pointSize = 3;
    unsigned char foldRgb[3] = {255, 255, 255};
    if (MqDevedReaderHost* host = GetHost()) {
      host->ReadPreferenceInt(KxString(u"Preferences/Transvalor/FoldsPointSize"), &pointSize);
      host->ReadPreferenceColor(KxString(u"Preferences/Transvalor/FoldsColor"), foldRgb);
    }
    const DevedFoldLook part = DevedReadFoldLook(u"Preferences/Transvalor/FoldsPartTransparent",
                                                 u"Preferences/Transvalor/FoldsPartDrawStyle",
                                                 u"Preferences/Transvalor/FoldsPartColor");
    const DevedFoldLook die = DevedReadFoldLook(u"Preferences/Transvalor/FoldsDieTransparent",
                                                u"Preferences/Transvalor/FoldsDieDrawStyle",
                                                u"Preferences/Transvalor/FoldsDieColor");
    for (MqViewCase* viewCase : DevedCasesOf(database)) {
      for (int j = 0; j < viewCase->GetNumPartAttributes(); j++) {
        KxFrameSetPartAttributes* attributes = viewCase->GetPartAttributes(j);
        if (!attributes) continue;
        // A fold grid by its name, or by its geometry when the name lost the marker's
        // trailing underscore ("billet_FOLDS_" is labelled "billet_FOLDS").
        const int geometry = DevedGeometryOfPart(*viewCase, j);
        // Can be null, so the test below checks it before asking for the grid kind.
        const MqDevedGeometry* owner = GetGeometryAt(geometry);
        if (viewCase->GetPartName(j).ContainsNoCase(KxString(u"_FOLDS_")) ||
            (owner && owner->IsFoldsGrid())) {
          attributes->SetInt(KX_PI_PA_DRAW_STYLE, 2);
          attributes->SetInt(KX_PI_PA_POINT_SIZE, pointSize);
          DevedSetPartColor(*attributes, foldRgb);
          continue;
        }
        // Geometry 0 takes the part look and every other geometry the die look. A part index that
        // DevedGeometryOfPart cannot resolve also counts as 0 and so takes the part look.
        const DevedFoldLook& look = geometry != 0 ? die : part;
        attributes->SetBool(KX_PB_PA_TRANSPARENT, look.transparent);
        attributes->SetInt(KX_PI_PA_DRAW_STYLE, look.drawStyle);
        DevedSetPartColor(*attributes, look.rgb);
        // Alpha is set only together with transparency; an opaque look leaves the old value alone.
        if (look.transparent) attributes->SetInt(KX_PI_PA_ALPHA_FRONT, 75);
      }
      viewCase->Touch();
    }
    m_bFoldsShown = true;
  }
  // The attributes were changed directly on the view cases, so the user interface has to be told
  // to fetch these properties again.
  if (MqUILink* link = MqGetUILink())
    for (int id : {64, 66, 75, 76, 68, 69}) link->RefreshObjectProperty(8, id);
  if (MqViewManager* views = MqGetViewManager()) views->RedrawAll(false);
  // Showing and hiding log the same word, so playing back a log switches the folds as often as the
  // user did, and the outcome depends on the state at its start.
  LogTransvalorCommand(KxString(u"showfolds"));
  return true;
}
