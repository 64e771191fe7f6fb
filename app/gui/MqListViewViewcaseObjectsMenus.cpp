// The menus of a case's object browser: the "new" menus of the class rows and the object
// menus of parts, sets, cutting planes, iso-surfaces, iso-volumes, particle traces and
// annotations. Every entry runs command-module calls, so it is logged and reports as a
// typed command; names go to them as values.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>

#include <memory>
#include <vector>

#include "KxArray.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFrameGenerator.h"
#include "KxQString.h"
#include "KxRange.h"
#include "KxSelectionManager.h"
#include "MqCMAnnotation.h"
#include "MqCMCutplane.h"
#include "MqCMIsosurface.h"
#include "MqCMIsovolume.h"
#include "MqCMPart.h"
#include "MqCMParticleTrace.h"
#include "MqCMPlot.h"
#include "MqCMSet.h"
#include "MqCommandHandler.h"
#include "MqDevedReader.h"
#include "MqGlobals.h"
#include "MqListViewViewcaseObjects.h"
#include "MqMainWindow.h"
#include "MqObjectClass.h"
#include "MqObjectClassManager.h"
#include "MqOptions.h"
#include "MqPropertiesObject.h"
#include "MqPropertiesWidget.h"
#include "MqSelectRangeDialog.h"
#include "MqUILink.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"
#include "MqViewManager.h"

namespace {

// Classes of the case's tree with their menus.
const int kMqvcPart = 8;
// These values are compared with GetClassTypeID() and passed to GetClass(), so they must stay
// equal to the ids under which the classes are registered.
const int kMqvcSet = 16;
const int kMqvcCutPlane = 32;
const int kMqvcIsoSurface = 64;
const int kMqvcAnnotation = 128;
const int kMqvcParticleTrace = 4096;
const int kMqvcIsoVolume = 8192;
// The command ids of the scene items' new and delete commands.
const int kMqvcCutPlaneNew = 100119, kMqvcCutPlaneDelete = 100120;
// These ids travel with the New and Delete calls for cutting planes, iso-surfaces and iso-volumes.
// The set, annotation and particle trace calls take no id here.
const int kMqvcIsoSurfaceNew = 100128, kMqvcIsoSurfaceDelete = 100129;
const int kMqvcIsoVolumeNew = 100134, kMqvcIsoVolumeDelete = 100135;

// Looks the text up in the browser class's translation context, so the free functions here share
// its entries. Without a translation Qt returns the text unchanged.
QString mqvcm_Tr(const char* text)
{
  return QCoreApplication::translate("MqListViewViewcaseObjects", text);
}

// The singular text for exactly one, else the plural.
QString mqvcm_ByCount(int count, const char* one, const char* several)
{
  // Zero takes the plural as well: with nothing selected an entry reads "Delete Sets" and is
  // greyed out by its own enabled test.
  return mqvcm_Tr(count == 1 ? one : several);
}

// The id given here is what slotContextMenuRequested reads back from the chosen action and hands
// to ActOnMenuItem, so an entry needs a matching case there to do anything.
QAction* mqvcm_Add(QMenu* menu, const QString& text, int id, bool enabled = true)
{
  QAction* action = MqListView::AddMenuItem(menu, text, id);
  action->setEnabled(enabled);
  return action;
}

// The names of the class's selected objects in the class's order.
KxStringArray mqvcm_SelectedNames(const MqObjectClass& objectClass)
{
  // The names are copied out, so callers can go on using the list while their commands change the
  // selection or the class itself. Null entries are skipped.
  KxStringArray names;
  for (int i = 0; i < objectClass.GetNumPropertiesObjects(); i++) {
    const MqPropertiesObject* object = objectClass.GetPropertiesObject(i);
    if (object && object->IsSelected()) names.Add(object->GetName());
  }
  return names;
}

// The case is looked up by id at each use instead of being kept as a pointer. The result is null
// without a manager, and callers have to allow for that.
MqViewCase* mqvcm_Case(int id)
{
  const MqViewCaseManager* cases = MqGetFrameSetManager();
  return cases ? cases->GetCaseByID(id) : nullptr;
}

// The name of the active case's fringe result among this case's scalar results; blank
// when there is none.
KxString mqvcm_FringeName(const MqViewCase* viewCase)
{
  // The result id comes from the active case but is looked up in the metadata of the case passed
  // in, so an id unknown to that database gives a blank name. A negative id counts as no fringe
  // result.
  const MqViewCase* active = MqGetActiveViewCase();
  const KxDatabase* database = viewCase ? viewCase->GetDatabase() : nullptr;
  const KxDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;
  if (!active || !meta || active->GetFringeScalarID() < 0) return KxString(u"");
  const KxDataResultInfo* info = meta->m_apScalarInfo.GetByID(active->GetFringeScalarID());
  return info ? info->m_sName : KxString(u"");
}

// Selected elements of the active case; 0 unless the selection holds elements.
int mqvcm_SelectedElements()
{
  // The selection is read from the active case, which need not be the case this browser shows.
  const MqViewCase* active = MqGetActiveViewCase();
  const KxSelectionManager* selection = active ? active->GetSelectionManager() : nullptr;
  return selection && selection->GetSelectionType() == 4 ? selection->GetNumItems() : 0;
}

// Keeps the properties panel's object list in step after the sort order of a class has changed.
// Does nothing while there is no main window or panel.
void mqvcm_RefillPanelList()
{
  MqMainWindow* window = MqGetMainWindow();
  if (MqPropertiesWidget* panel = window ? window->GetPropertiesWidget() : nullptr)
    panel->FillObjectCombo();
}

}  // namespace

// Checks the text of a part name before it is made into a file name; the disk is not touched. An
// empty name fails, as do "a/b", "a\b" and anything containing two dots in a row, so "a..b" fails
// too.
bool MqListViewViewcaseObjects::IsPlainPartFileName(const KxString& name)
{
  const QString text = KxQToQString(name);
  if (text.isEmpty() || text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')) ||
      text.contains(QLatin1String("..")))
    return false;
  // A colon in second place would read as a drive prefix: "C:part" is refused even though it has
  // no separator, while "ab:c" passes this test.
  if (text.size() >= 2 && text[1] == QLatin1Char(':')) return false;
  // Control characters, 0x00 to 0x1f and 0x7f, are refused; other characters, including non-ASCII
  // ones, are accepted.
  for (const QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
  return true;
}

// Returns the curve file of the first selected part, or an empty string when any condition fails.
// It is used both to decide whether the menu shows the plot entry and to find the file when the
// entry is run.
QString MqListViewViewcaseObjects::GetPartPlotFile() const
{
  // The case must also be the active one; the browser of another case offers no plot file.
  MqViewCase* viewCase = mqvcm_Case(m_iViewcaseID);
  if (!viewCase || viewCase != MqGetActiveViewCase()) return QString();
  // The cast gives null for any other kind of reader, and also when the database has no reader at
  // all.
  auto* reader = dynamic_cast<MqDevedReader*>(MqFEMReader::FromDatabase(viewCase->GetDatabase()));
  const MqObjectClass* parts = m_pOCManager ? m_pOCManager->GetClass(kMqvcPart) : nullptr;
  // Only the Deved reader's runs keep a curve file per part.
  if (!reader || !parts) return QString();
  // With several parts selected the first in class order decides. Its name is checked before the
  // reader builds a path from it.
  const KxStringArray selected = mqvcm_SelectedNames(*parts);
  if (selected.GetCount() == 0 || !IsPlainPartFileName(selected[0])) return QString();
  const QString path = KxQToQString(reader->GetPartPlotFileName(selected[0]));
  // canonicalFilePath() returns an empty string for a folder that does not exist, which is why the
  // test below includes an empty folder.
  const QString folder =
      QFileInfo(KxQToQString(reader->GetSimulationDirectory())).canonicalFilePath();
  // The parent of the resolved file must equal the resolved run folder. A link in the run folder
  // that points to /other/x resolves to parent /other and is refused, and so is a file in a
  // subfolder of the run.
  const QFileInfo file(path);
  // Links included, the file must lie in the run's folder.
  if (path.isEmpty() || folder.isEmpty() || !file.exists() ||
      QFileInfo(file.canonicalFilePath()).absolutePath() != folder)
    return QString();
  // The path is returned as the reader gave it; the resolved form serves for the comparison alone.
  return path;
}

// Builds the menu for a class row (no parent) or an object row (one parent) and returns null when
// there is none. The caller takes ownership of the menu and has to delete it. Entries act on the
// class's selected objects, not on the clicked row, with Rename as the exception.
QMenu* MqListViewViewcaseObjects::CreateContextMenu(QTreeWidgetItem* row)
{
  // Rows two or more levels below the top have no menu.
  if (!row || (row->parent() && row->parent()->parent())) return nullptr;
  MqObjectClass* objectClass = GetObjectClassOfRow(row);
  if (!objectClass) return nullptr;
  const int type = objectClass->GetClassTypeID();
  const int count = objectClass->GetNumPropertiesObjects();
  const int n = objectClass->GetNumSelected();
  // The unique_ptr deletes the half-built menu on the paths that return null; release() hands it
  // over on the others.
  auto menu = std::make_unique<QMenu>(this);
  QMenu* m = menu.get();
  if (!row->parent()) {
    switch (type) {
      case kMqvcPart:
      case kMqvcSet: {
        const bool parts = type == kMqvcPart;
        if (!parts) {
          mqvcm_Add(m, mqvcm_Tr("New Set"), kNewObject);
          m->addSeparator();
        }
        // The entries for all objects need at least one object, and sorting needs two, as a single
        // object has no order to change.
        mqvcm_Add(m, mqvcm_Tr(parts ? "Show All Parts" : "Show All Sets"), kShowAll, count > 0);
        mqvcm_Add(m, mqvcm_Tr(parts ? "Hide All Parts" : "Hide All Sets"), kHideAll, count > 0);
        mqvcm_Add(m,
                  mqvcm_Tr(parts ? "Swap Visibility On All Parts" : "Swap Visibility On All Sets"),
                  kSwapAll, count > 0);
        m->addSeparator();
        QAction* sort = mqvcm_Add(m, mqvcm_Tr(parts ? "Sort Parts By Name" : "Sort Sets By Name"),
                                  kSortByName, count > 1);
        // The check mark shows the present state. ActOnMenuItem flips the class's own flag and
        // does not read the mark.
        sort->setCheckable(true);
        sort->setChecked(objectClass->IsSortByName());
        break;
      }
      case kMqvcCutPlane:
        mqvcm_Add(m, mqvcm_Tr("New Cutting Plane"), kNewObject);
        break;
      case kMqvcIsoSurface:
        mqvcm_Add(m, mqvcm_Tr("New Iso Surface"), kNewObject);
        break;
      case kMqvcIsoVolume:
        mqvcm_Add(m, mqvcm_Tr("New Iso Volume"), kNewObject);
        break;
      case kMqvcAnnotation:
        // The three "new" ids are shared by the classes; what they create is settled in
        // ActOnMenuItem from the class type together with the id.
        mqvcm_Add(m, mqvcm_Tr("New Note"), kNewObject);
        mqvcm_Add(m, mqvcm_Tr("New Distance"), kNewSecond);
        mqvcm_Add(m, mqvcm_Tr("New Angle"), kNewThird);
        break;
      case kMqvcParticleTrace:
        mqvcm_Add(m, mqvcm_Tr("New Single Particle Trace"), kNewObject);
        mqvcm_Add(m, mqvcm_Tr("New Particle Trace Box"), kNewSecond);
        break;
      default:
        return nullptr;
    }
    return menu.release();
  }
  // Renaming needs exactly one selected object and no rename in progress, since StartRename
  // refuses a second one.
  const bool canRename = n == 1 && !IsRenaming();
  switch (type) {
    case kMqvcPart: {
      const MqObjectClass* sets = m_pOCManager->GetClass(kMqvcSet);
      // The number of existing sets: adding to or removing from an existing set needs at least one
      // set besides a selected part.
      const int s = sets ? sets->GetNumPropertiesObjects() : 0;
      mqvcm_Add(m,
                mqvcm_ByCount(n, "Add Selected Part To New Set", "Add Selected Parts To New Set"),
                kToNewSet, n > 0);
      mqvcm_Add(m,
                mqvcm_ByCount(n, "Add Selected Part To Existing Set...",
                              "Add Selected Parts To Existing Set..."),
                kToExistingSet, n > 0 && s > 0);
      mqvcm_Add(
          m,
          mqvcm_ByCount(n, "Remove Selected Part From Set...", "Remove Selected Parts From Set..."),
          kFromSet, n > 0 && s > 0);
      m->addSeparator();
      mqvcm_Add(m, mqvcm_ByCount(n, "Show Selected Part Only", "Show Selected Parts Only"),
                kShowSelectedOnly);
      mqvcm_Add(m,
                mqvcm_ByCount(n, "Show All except Selected Part", "Show All except Selected Parts"),
                kShowAllExceptSelected, n > 0);
      mqvcm_Add(
          m,
          mqvcm_ByCount(n, "Swap Visibility On Selected Part", "Swap Visibility On Selected Parts"),
          kSwapSelected, n > 0);
      m->addSeparator();
      // Without a usable file the entry is left out altogether, separator included, instead of
      // being greyed out.
      const QString file = GetPartPlotFile();
      if (!file.isEmpty()) {
        mqvcm_Add(m,
                  mqvcm_Tr("Create 2D plot for part") +
                      QStringLiteral(" (\"%1\")").arg(QFileInfo(file).fileName()),
                  kPlotFile);
        m->addSeparator();
      }
      mqvcm_Add(m, mqvcm_Tr("Rename"), kRename, canRename);
      break;
    }
    case kMqvcSet: {
      const int e = mqvcm_SelectedElements();
      const bool one = n == 1;
      const KxString fringe = mqvcm_FringeName(mqvcm_Case(m_iViewcaseID));
      // The quotes go around a real result name alone. Without a fringe result the text uses the
      // plain word "Scalar" and both entries are disabled.
      const QString quote = fringe.IsBlank() ? QString() : QStringLiteral("\"");
      const QString result = fringe.IsBlank() ? mqvcm_Tr("Scalar") : KxQToQString(fringe);
      const QString sets = mqvcm_Tr(one ? "Set..." : "Sets...");
      mqvcm_Add(m, mqvcm_ByCount(n, "Delete Set", "Delete Sets"), kDelete, n > 0);
      mqvcm_Add(m, mqvcm_ByCount(n, "Clear Set", "Clear Sets"), kClear, n > 0);
      m->addSeparator();
      const char* add[4] = {"Add Selected Element To Set", "Add Selected Element To Sets",
                            "Add Selected Elements To Set", "Add Selected Elements To Sets"};
      const char* remove[4] = {
          "Remove Selected Element From Set", "Remove Selected Element From Sets",
          "Remove Selected Elements From Set", "Remove Selected Elements From Sets"};
      // Index into both text tables: the element count picks the pair and the set count the entry
      // within it. Five elements and one set give 2 + 0 = 2, "Add Selected Elements To Set"; one
      // element and two sets give 0 + 1 = 1. The order of the tables must follow this.
      const int which = (e == 1 ? 0 : 2) + (one ? 0 : 1);
      mqvcm_Add(m, mqvcm_Tr(add[which]), kAddSelectedElements, n > 0 && e > 0);
      mqvcm_Add(m, mqvcm_Tr(remove[which]), kRemoveSelectedElements, n > 0 && e > 0);
      mqvcm_Add(m,
                mqvcm_ByCount(n, "Add Elements From Given Region To Set...",
                              "Add Elements From Given Region To Sets..."),
                kAddRegion, n > 0);
      mqvcm_Add(m,
                mqvcm_ByCount(n, "Remove Elements From Given Region from Set...",
                              "Remove Elements From Given Region From Sets..."),
                kRemoveRegion, n > 0);
      mqvcm_Add(
          m,
          mqvcm_ByCount(n, "Add All Elements In View To Set", "Add All Elements In View To Sets"),
          kAddAllInView, n > 0);
      mqvcm_Add(m,
                mqvcm_ByCount(n, "Remove All Elements In View From Set",
                              "Remove All Elements In View From Sets"),
                kRemoveAllInView, n > 0);
      m->addSeparator();
      const auto byValue = [&](const char* verb, const char* link) {
        // The arg() overload with several strings replaces all places in one pass, so a result
        // name that itself contains "%1" is not expanded again. A fringe named Stress and one
        // selected set give: Add Elements From "Stress" To Set...
        return QStringLiteral("%1 %2%3%4 %5 %6")
            .arg(mqvcm_Tr(verb), quote, result, quote, mqvcm_Tr(link), sets);
      };
      mqvcm_Add(m, byValue("Add Elements From", "To"), kAddByValue, n > 0 && !fringe.IsBlank());
      mqvcm_Add(m, byValue("Remove Elements From", "From"), kRemoveByValue,
                n > 0 && !fringe.IsBlank());
      m->addSeparator();
      mqvcm_Add(m, mqvcm_ByCount(n, "Show Selected Set Only", "Show Selected Sets Only"),
                kShowSelectedOnly, n > 0);
      mqvcm_Add(m,
                mqvcm_ByCount(n, "Show All Except Selected Set", "Show All Except Selected Sets"),
                kShowAllExceptSelected, n > 0);
      mqvcm_Add(
          m,
          mqvcm_ByCount(n, "Swap Visibility On Selected Set", "Swap Visibility On Selected Sets"),
          kSwapSelected, n > 0);
      m->addSeparator();
      mqvcm_Add(m, mqvcm_Tr("Rename"), kRename, canRename);
      break;
    }
    case kMqvcCutPlane:
    case kMqvcIsoSurface:
    case kMqvcIsoVolume:
    case kMqvcAnnotation: {
      const QString text =
          type == kMqvcCutPlane ? mqvcm_ByCount(n, "Delete Cutting Plane", "Delete Cutting Planes")
          : type == kMqvcIsoSurface ? mqvcm_ByCount(n, "Delete Iso Surface", "Delete Iso Surfaces")
          : type == kMqvcIsoVolume  ? mqvcm_Tr("Delete Iso Volumes")
                                    : mqvcm_ByCount(n, "Delete Annotation", "Delete Annotations");
      mqvcm_Add(m, text, kDelete, n > 0);
      m->addSeparator();
      mqvcm_Add(m, mqvcm_Tr("Rename"), kRename, canRename);
      break;
    }
    case kMqvcParticleTrace: {
      // Collects the sub-types of the selected traces as bits. Boxes alone give 4 and get the box
      // text; a single trace with a box gives 1 | 4 = 5, which matches no kind and falls to the
      // general text, as does 0 for no selection.
      int kinds = 0;
      for (int i = 0; i < count; i++) {
        const MqPropertiesObject* object = objectClass->GetPropertiesObject(i);
        if (object && object->IsSelected()) kinds |= object->GetClassSubType();
      }
      const QString text =
          kinds == 2 ? mqvcm_ByCount(n, "Delete Particle Trace Rectangle",
                                     "Delete Particle Trace Rectangles")
          : kinds == 4
              ? mqvcm_ByCount(n, "Delete Particle Trace Box", "Delete Particle Trace Boxes")
          : kinds == 1
              ? mqvcm_ByCount(n, "Delete Single Particle Trace", "Delete Single Particle Traces")
              : mqvcm_ByCount(n, "Delete Particle Trace", "Delete Particle Traces");
      mqvcm_Add(m, text, kDelete);
      m->addSeparator();
      mqvcm_Add(m, mqvcm_Tr("Rename"), kRename, canRename);
      break;
    }
    default:
      return nullptr;
  }
  return menu.release();
}

// Adds the selected parts to the named set or removes them from it, one command per part. The
// set's name is passed on as it is, without a check here that such a set exists.
void MqListViewViewcaseObjects::FillSetWithParts(const KxString& set, bool add)
{
  MqCommandHandler* handler = MqGetCommandHandler();
  const MqObjectClass* parts = m_pOCManager ? m_pOCManager->GetClass(kMqvcPart) : nullptr;
  if (!handler || !parts) return;
  const KxStringArray names = mqvcm_SelectedNames(*parts);
  MqWaitCursor wait;
  for (int i = 0; i < names.GetCount(); i++) {
    if (add)
      handler->GetSetModule().AddPart(set, names[i]);
    else
      handler->GetSetModule().RemovePart(set, names[i]);
  }
}

// Asks for a value range of the fringe result, then adds or removes the elements within it. No set
// names are passed: the set module's calls receive just the two limits.
void MqListViewViewcaseObjects::SetElementsByValue(bool add)
{
  MqCommandHandler* handler = MqGetCommandHandler();
  MqViewCase* active = MqGetActiveViewCase();
  const MqObjectClass* sets = m_pOCManager ? m_pOCManager->GetClass(kMqvcSet) : nullptr;
  const KxString fringe = mqvcm_FringeName(mqvcm_Case(m_iViewcaseID));
  KxFrameGenerator* generator = active ? active->GetFrameGenerator() : nullptr;
  if (!handler || !sets || !generator || fringe.IsBlank()) return;
  KxFloatRangeID range;
  // The range is reset before it is filled, so the dialog does not start from indeterminate
  // limits.
  range.Reset();
  active->GetScalarResultRange(generator->GetFringeResultID(), &range);
  const bool one = sets->GetNumSelected() == 1;
  MqSelectRangeDialog dialog(this, nullptr, true);
  dialog.setWindowTitle(
      mqvcm_Tr(add ? (one ? "Add Scalar Region To Set" : "Add Scalar Region To Sets")
                   : (one ? "Remove Scalar Region From Set" : "Remove Scalar Region From Sets")));
  dialog.SetTitle(
      KxQToKxString(QStringLiteral("%1 %2%3%4 %5")
                        .arg(mqvcm_Tr("Select"), QStringLiteral("\""), KxQToQString(fringe),
                             QStringLiteral("\""), mqvcm_Tr(add ? "Region" : "Region To Be Rem"))));
  dialog.SetMin(range.min);
  dialog.SetMax(range.max);
  // From and to start at the ends of the range, so accepting the dialog unchanged covers the whole
  // range.
  dialog.SetFrom(range.min);
  dialog.SetTo(range.max);
  if (dialog.exec() != QDialog::Accepted) return;
  // Both limits must be readable as numbers; if either is not, no command runs.
  bool fromOk = false, toOk = false;
  const float from = dialog.GetFrom(&fromOk);
  const float to = dialog.GetTo(&toOk);
  if (!fromOk || !toOk) return;
  MqWaitCursor wait;
  if (add)
    handler->GetSetModule().AddElementsInScalarRange(from, to);
  else
    handler->GetSetModule().RemoveElementsInScalarRange(from, to);
}

// Carries out the entry with this id for the class of the row. A negative id, a row without a
// class or a missing command handler ends it without effect. The column matters to Rename alone.
void MqListViewViewcaseObjects::ActOnMenuItem(QTreeWidgetItem* row, int id, int column)
{
  MqCommandHandler* handler = MqGetCommandHandler();
  MqObjectClass* objectClass = row ? GetObjectClassOfRow(row) : nullptr;
  if (!handler || !objectClass || id < 0) return;
  const int type = objectClass->GetClassTypeID();
  MqCMPart& parts = handler->GetPartModule();
  MqCMSet& sets = handler->GetSetModule();
  const KxString blank(u"");
  // False is taken to mean sets in the show, hide and swap cases below; this holds because the
  // menus offer those entries for parts and sets alone.
  const bool part = type == kMqvcPart;
  switch (id) {
    case kShowAll:
      part ? parts.ShowAll() : sets.ShowAll();
      return;
    case kHideAll:
      part ? parts.HideAll() : sets.HideAll();
      return;
    case kSwapAll:
      part ? parts.SwapVisibilityAll() : sets.SwapVisibilityAll();
      return;
    case kSortByName:
      // The flag has to change before the rows are rebuilt, and the panel's list is refilled last
      // so that both follow the new order.
      objectClass->SetSortByName(!objectClass->IsSortByName());
      BuildObjectItems();
      mqvcm_RefillPanelList();
      return;
    case kNewObject:
    case kNewSecond:
    case kNewThird:
      // A class type matches at most one of these tests, so one command runs at most; for a class
      // without "new" entries none does.
      if (type == kMqvcSet) sets.NewSet(blank);
      if (type == kMqvcCutPlane) handler->GetCutplaneModule().New(blank, kMqvcCutPlaneNew);
      if (type == kMqvcIsoSurface) handler->GetIsosurfaceModule().New(blank, kMqvcIsoSurfaceNew);
      if (type == kMqvcIsoVolume) handler->GetIsovolumeModule().New(blank, kMqvcIsoVolumeNew);
      if (type == kMqvcAnnotation)
        handler->GetAnnotationModule().New(blank, id == kNewObject ? 1 : id == kNewSecond ? 2 : 5);
      // The numbers given to New are the ones the delete text reads back as sub-types: 1 for a
      // single trace, 4 for a box.
      if (type == kMqvcParticleTrace)
        handler->GetParticleTraceModule().New(blank, id == kNewObject ? 1 : 4);
      return;
    case kShowSelectedOnly:
      part ? parts.ShowSelectedOnly() : sets.ShowSelectedOnly();
      return;
    case kShowAllExceptSelected:
      part ? parts.ShowAllExceptSelected() : sets.ShowAllExceptSelected();
      return;
    case kSwapSelected:
      part ? parts.SwapVisibilitySelected() : sets.SwapVisibilitySelected();
      return;
    case kRename:
      // A negative column means none was given, so the first one is edited.
      StartRename(row, column < 0 ? 0 : column);
      return;
    case kToNewSet: {
      const MqObjectClass* setClass = m_pOCManager ? m_pOCManager->GetClass(kMqvcSet) : nullptr;
      if (!setClass) return;
      // The name is settled here instead of being left blank as for "New Set", because the AddPart
      // calls below must address the very set that is created.
      const KxString name = setClass->MakeUniqueName(KxQToKxString(mqvcm_Tr("Set")));
      if (name.IsBlank()) return;
      // The parts are taken before the new set becomes the selected object.
      const KxStringArray names = mqvcm_SelectedNames(*objectClass);
      sets.NewSet(name);
      MqWaitCursor wait;
      // Stops at the first part that no longer exists or whose command returns less than 256;
      // parts added before that stay in the set.
      for (int i = 0; i < names.GetCount(); i++)
        if (objectClass->FindPropertiesObjectIndexByName(names[i], 0) < 0 ||
            sets.AddPart(name, names[i]) < 256)
          break;
      return;
    }
    case kToExistingSet:
    case kFromSet: {
      const MqObjectClass* setClass = m_pOCManager ? m_pOCManager->GetClass(kMqvcSet) : nullptr;
      if (!setClass || setClass->GetNumPropertiesObjects() == 0) return;
      QStringList names;
      for (int i = 0; i < setClass->GetNumPropertiesObjects(); i++)
        if (const MqPropertiesObject* object = setClass->GetPropertiesObject(i))
          names.append(KxQToQString(object->GetName()));
      // The list is editable, so the answer may be a typed name instead of one of those offered.
      // Cancelling or an empty text changes nothing.
      bool accepted = false;
      const QString chosen = QInputDialog::getItem(
          this, KxQToQString(MqGetProductName()),
          mqvcm_Tr(id == kToExistingSet ? "Select Set to add into:" : "Select Set to remove from:"),
          names, names.size() > 1 ? 1 : 0, true, &accepted);
      if (!accepted || chosen.isEmpty()) return;
      FillSetWithParts(KxQToKxString(chosen), id == kToExistingSet);
      return;
    }
    case kPlotFile: {
      // The file is determined anew instead of being remembered from the menu, so a file that has
      // vanished since simply gives no plot.
      const QString file = GetPartPlotFile();
      if (!file.isEmpty()) handler->GetPlotModule().NewFromFile(KxQToKxString(file));
      return;
    }
    case kClear: {
      MqWaitCursor wait;
      sets.ClearSelectedSets();
      return;
    }
    case kAddSelectedElements:
    case kRemoveSelectedElements: {
      MqWaitCursor wait;
      id == kAddSelectedElements ? sets.AddSelectedElements() : sets.RemoveSelectedElements();
      return;
    }
    case kAddRegion:
    case kRemoveRegion:
      // Changes no set yet: this switches the views to the mode for adding (3) or removing (4),
      // and the region is given there afterwards.
      if (MqViewManager* views = MqGetViewManager())
        views->SetInteractionMode(id == kAddRegion ? 3 : 4);
      return;
    case kAddAllInView:
    case kRemoveAllInView: {
      MqWaitCursor wait;
      id == kAddAllInView ? sets.AddAllInView() : sets.RemoveAllInView();
      return;
    }
    case kAddByValue:
    case kRemoveByValue:
      SetElementsByValue(id == kAddByValue);
      return;
    case kDelete: {
      // The names are collected before the first deletion, as each deletion can change the object
      // list that the selection is read from.
      const KxStringArray names = mqvcm_SelectedNames(*objectClass);
      MqWaitCursor wait;
      for (int i = 0; i < names.GetCount(); i++) {
        switch (type) {
          case kMqvcSet:
            sets.DeleteSet(names[i], false);
            break;
          case kMqvcCutPlane:
            handler->GetCutplaneModule().Delete(names[i], false, kMqvcCutPlaneDelete);
            break;
          case kMqvcIsoSurface:
            handler->GetIsosurfaceModule().Delete(names[i], false, kMqvcIsoSurfaceDelete);
            break;
          case kMqvcIsoVolume:
            handler->GetIsovolumeModule().Delete(names[i], false, kMqvcIsoVolumeDelete);
            break;
          case kMqvcAnnotation:
            handler->GetAnnotationModule().Delete(names[i], false);
            break;
          case kMqvcParticleTrace:
            handler->GetParticleTraceModule().Delete(names[i], false);
            break;
          // Parts have no delete command, and their menu offers no such entry; a class not listed
          // above is left alone.
          default:
            break;
        }
      }
      return;
    }
    default:
      return;
  }
}

void MqListViewViewcaseObjects::slotContextMenuRequested(QTreeWidgetItem* row,
                                                         const QPoint& globalPosition, int column)
{
  // The menu is owned here and lives until the slot ends. The chosen action belongs to it, so its
  // id has to be read before the menu is destroyed.
  std::unique_ptr<QMenu> menu(CreateContextMenu(row));
  if (!menu) return;
  // exec() blocks until the menu closes and returns null when it is dismissed without a choice.
  QAction* chosen = menu->exec(globalPosition);
  ActOnMenuItem(row, ActionID(chosen), column);
}
