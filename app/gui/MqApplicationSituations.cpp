// Situations the report builder sends back: shown again from their source analysis file
// in a case and a view of their own, or rebuilt against the current file and captured
// again. The side files of the situation archive say where it came from.
#include <tinyxml.h>

#include <QString>
#include <cmath>
#include <new>

#include "KxArray.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxCutPlaneManager.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxIntPairArray.h"
#include "KxIsoSurfaceManager.h"
#include "KxMath.h"
#include "KxOCachingDatabase.h"
#include "KxOKxFxAccess.h"
#include "KxOZipArchive.h"
#include "KxParticleTraceManager.h"
#include "KxObject.h"
#include "KxPropertyGroupAPI.h"
#include "KxQReporterClientInterface.h"
#include "KxQString.h"
#include "KxSceneItemDefinition.h"
#include "KxSceneItemListManager.h"
#include "KxXmlDocument.h"
#include "MqApplication.h"
#include "MqCMDatabase.h"
#include "MqCMView.h"
#include "MqCMViewcase.h"
#include "MqCommandHandler.h"
#include "MqDataManager.h"
#include "MqDatabase.h"
#include "MqGlobalOCManager.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqProject.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"
#include "MqViewManager.h"

namespace {

// What the archive says about the situation.
struct SituationSource {
  // Stays empty when SourceInfo.xml or its AnalysisFileName element is missing. UpdateSituation
  // gives up on a blank name.
  KxString analysisFile;
  // May be null when the allocation fails, so both the reading and the applying of properties test
  // it first.
  KxRefPtr<KxPropertyGroupAPI> properties{new (std::nothrow) KxPropertyGroupAPI};
  KxXmlDocument metaDataDocument;
  // True only when the metadata was asked for and its XML member could be read. Without it the
  // captured IDs cannot be translated.
  bool hasMetaData = false;
};

// Keeps the command log out of the methods run for a situation, on every way out.
class SituationNesting {
 public:
  // The level goes up here and down in the destructor, so the many early returns of the situation
  // methods cannot leave the log switched off. Copying is deleted because a copy would lower the
  // level a second time.
  explicit SituationNesting(MqCommandHandler* handler) : m_handler(handler)
  {
    if (m_handler) m_handler->IncreaseNestingLevel();
  }
  ~SituationNesting()
  {
    if (m_handler) m_handler->DecreaseNestingLevel();
  }
  SituationNesting(const SituationNesting&) = delete;
  SituationNesting& operator=(const SituationNesting&) = delete;

 private:
  MqCommandHandler* m_handler;
};

KxString SituationElementText(const TiXmlElement* element)
{
  // TinyXML returns null for an element without text, so a missing element and an empty one both
  // end as the empty string.
  const char* text = element ? element->GetText() : nullptr;
  return text ? KxQToKxString(QString::fromUtf8(text)) : KxString(u"");
}

// False only when the in-memory file cannot be made; unreadable members stay empty.
bool SituationReadSource(const KxUbyteArray& bytes, bool withMetaData, SituationSource& source)
{
  // Declared before the archive that reads from it, so it is destroyed after the archive on every
  // return.
  KxRefPtr<KxZipMemFile> memory(new (std::nothrow) KxZipMemFile);
  if (!memory || !memory->SetData(bytes)) return false;
  KxFxAccess archive;
  // Bytes that don't open as an archive still count as read. The caller then sees an empty file
  // name, empty properties and no metadata, and decides by those.
  if (!archive.Open(memory.get(), 1)) return true;
  KxXmlDocument info;
  if (archive.ReadXmlFile(KxString(u"SourceInfo.xml"), &info) && info.RootElement())
    source.analysisFile =
        SituationElementText(info.RootElement()->FirstChildElement("AnalysisFileName"));
  if (source.properties)
    archive.ReadDataProperties(KxString(u"OriginalProperties.xml"), source.properties.get());
  // Only an update needs the captured metadata; showing a situation again applies the properties
  // as they are and skips this member.
  if (withMetaData)
    source.hasMetaData =
        archive.ReadXmlFile(KxString(u"OriginalMetaData.xml"), &source.metaDataDocument);
  archive.Close();
  return true;
}

int SituationFreeDatabaseID(KxDataManager* data)
{
  // Counts up to the first ID without a database, so gaps are filled: 0, 1 and 3 in use give 2. A
  // null manager gives 0.
  int id = 0;
  while (data && data->GetDatabase(id)) id++;
  return id;
}

// The database whose first file is the analysis file, or one added for it (`added`).
MqDatabase* SituationChooseDatabase(MqCommandHandler& commands, MqDataManager* data,
                                    const KxString& analysisFile, bool* added)
{
  *added = false;
  // An open database is reused when its first file name equals the analysis file exactly; further
  // files of a database are not compared. Otherwise the file is added under a free ID, by which
  // the new database is then looked up. The caller uses `added` to decide whether the database is
  // its own to remove again.
  if (!data) return nullptr;
  for (int i = 0; i < data->GetNumDatabases(); i++) {
    KxDatabase* database = data->GetDatabaseAt(i);
    const KxStringArray& files = database->GetFileNames();
    if (files.GetCount() > 0 && files.Get(0) == analysisFile) {
      if (auto* own = dynamic_cast<MqDatabase*>(database)) return own;
      // A matching database that is not an MqDatabase cannot be used, so the search ends and the
      // file is added afresh.
      break;
    }
  }
  const int id = SituationFreeDatabaseID(data);
  if (commands.GetDatabaseModule().Add(analysisFile, KxString(u""), 0, id) < 256) return nullptr;
  *added = true;
  return dynamic_cast<MqDatabase*>(data->GetDatabase(id));
}

MqObjectClass* SituationClass(int type)
{
  // Null while there is no project or no class manager. The callers here pass 256 for views and
  // 512 for cases.
  MqProject* project = MqGetProject();
  return project && project->GetGlobalOCManager() ? project->GetGlobalOCManager()->GetClass(type)
                                                  : nullptr;
}

KxString SituationUniqueName(int classType, const KxString& base)
{
  // Without the object class the base name comes back unchanged, with no check that it is free.
  MqObjectClass* objects = SituationClass(classType);
  return objects ? objects->MakeUniqueName(base) : base;
}

void SituationApplyProperties(MqView* view, MqViewCase* viewCase, KxPropertyGroupAPI* group)
{
  // The same group goes to the view first and then to the case, after its class has been set. Each
  // target may be null and is then skipped.
  if (!group) return;
  group->SetClass(100);
  if (view) view->ApplyAllPropertyGroups(group);
  if (viewCase) viewCase->ApplyAllPropertyGroups(group);
}

MqView* SituationFindView(MqViewManager* views, const KxString& name)
{
  // Null for an unknown name, and also when the view of that name is not an MqView.
  if (!views) return nullptr;
  for (int i = 0; i < views->GetNumViews(); i++) {
    KxView* view = views->GetView(i);
    if (view && view->GetName() == name) return dynamic_cast<MqView*>(view);
  }
  return nullptr;
}

// A new view showing the case, made active; null when a step fails.
MqView* SituationNewView(MqCommandHandler& commands, const KxString& situation,
                         const KxString& caseName)
{
  const KxString viewName =
      SituationUniqueName(256, KxString::Formatted(u"Reporter View [%s]", ~situation));
  // AssignCase is told the case but no view, so it directly follows NewView. A result under 256
  // ends the build at that step, and what was made before it stays.
  if (commands.GetViewModule().NewView(viewName) < 256) return nullptr;
  if (commands.GetViewModule().AssignCase(caseName, false, false) < 256) return nullptr;
  if (MqObjectClass* cases = SituationClass(512)) cases->SelectByName(caseName, false, false);
  commands.GetViewModule().Activate(viewName, false);
  // The command gives no pointer back, so the view is found again by the unique name it was
  // created with.
  return SituationFindView(MqGetViewManager(), viewName);
}

const KxDataResultInfo* SituationFindResult(const KxDataResultInfoINPArray& infos, int id)
{
  for (int i = 0; i < infos.GetSize(); i++)
    if (infos.GetAt(i) && infos.GetAt(i)->GetID() == id) return infos.GetAt(i);
  return nullptr;
}

}  // namespace

// Carries a result from the captured file to the current one by name, because IDs can differ
// between the two. If captured ID 7 is called "Stress" and the current file lists "Stress" under
// ID 3, the answer has 3 as its first number. An ID that was not captured, or a name the current
// file lacks, gives (-1, -1).
KxResultID MqApplication::MapResultID(const KxDataResultInfoINPArray& captured,
                                      const KxResultID& id, const KxDataResultInfoINPArray& current,
                                      bool withSections,
                                      const KxDataResultSectionInfoINPArray* currentSections)
{
  const KxDataResultInfo* old = SituationFindResult(captured, id.first);
  if (!old) return KxResultID(-1, -1);
  const KxDataResultInfo* now = nullptr;
  // The loop stops at the first entry of that name, so of several results with one name the
  // earliest is taken.
  for (int i = 0; i < current.GetSize() && !now; i++)
    if (current.GetAt(i) && current.GetAt(i)->GetName() == old->GetName()) now = current.GetAt(i);
  if (!now) return KxResultID(-1, -1);
  int section = -1;
  // Sections are matched by ID, not by name, with the first current section as fallback. With
  // current sections 1, 2 and 5, a captured 2 stays 2 and a captured 9 becomes 1. A negative
  // captured section gives -1, as does a call without sections.
  if (withSections && currentSections && id.second >= 0 && currentSections->GetSize() > 0) {
    section = currentSections->GetAt(0)->GetID();
    for (int i = 0; i < currentSections->GetSize(); i++)
      if (currentSections->GetAt(i)->GetID() == id.second) section = id.second;
  }
  return KxResultID(now->GetID(), section);
}

// Translates chosen states one by one and keeps their order. Each tries the reference value first,
// is then overruled if it was the first or last captured state, and falls back on its position in
// the list. Two captured states can end on the same current one, and both entries are kept.
KxIntArray MqApplication::MapStateIDs(const KxDataStateInfoINPArray& captured,
                                      const KxIntArray& ids, const KxDataStateInfoINPArray& current)
{
  KxIntArray out;
  const int numCurrent = current.GetSize();
  const int numCaptured = captured.GetSize();
  for (int i = 0; i < ids.GetCount(); i++) {
    const int id = ids.Get(i);
    const KxDataStateInfo* old = nullptr;
    for (int k = 0; k < numCaptured && !old; k++)
      if (captured.GetAt(k)->GetID() == id) old = captured.GetAt(k);
    int candidate = -1;
    // A state that was not captured, or whose reference value is above 2.99e38, is not matched by
    // value and relies on the rules further down.
    if (old && !(old->m_fReferenceValue > 2.99e38f) && numCurrent > 0) {
      const float value = old->m_fReferenceValue;
      int nearest = -1;
      double best = 0.0;
      for (int k = 0; k < numCurrent; k++) {
        const float now = current.GetAt(k)->m_fReferenceValue;
        // An equal value wins at once, even after a near one has been noted; otherwise the
        // smallest distance decides. For a captured value of 0.5 and current values 0, 0.4 and
        // 0.9, the distances are 0.5, 0.1 and 0.4, so the state at 0.4 is taken. On equal
        // distances the earlier state stays.
        if (KxFloatEqual(now, value)) {
          candidate = current.GetAt(k)->GetID();
          break;
        }
        const double distance = std::fabs(double(now) - double(value));
        if (nearest < 0 || distance < best) {
          nearest = k;
          best = distance;
        }
      }
      if (candidate < 0 && nearest >= 0) candidate = current.GetAt(nearest)->GetID();
    }
    // The ends map to the ends whatever their values. If the last captured state was at 1.0 and
    // the current file runs 0, 0.4, 0.9, 2.0, the value search picks 0.9, but this step replaces
    // it with the state at 2.0. When only one state was captured it counts as the first.
    if (numCaptured > 0 && numCurrent > 0) {
      if (id == captured.GetAt(0)->GetID())
        candidate = current.GetAt(0)->GetID();
      else if (id == captured.GetAt(numCaptured - 1)->GetID())
        candidate = current.GetAt(numCurrent - 1)->GetID();
    }
    // The position is that in the list of chosen IDs, capped at the last current state: with three
    // current states, the choice at index 3 gets the state at index 2. Without current states the
    // choice is dropped.
    if (candidate < 0) {
      if (numCurrent == 0) continue;
      candidate = current.GetAt(i < numCurrent ? i : numCurrent - 1)->GetID();
    }
    out.Add(candidate);
  }
  // An empty choice still yields the first state, so the result is empty only when the current
  // file has no states.
  if (out.GetCount() == 0 && numCurrent > 0) out.Add(current.GetAt(0)->GetID());
  return out;
}

// Rewrites in place the result and state IDs held by the generator and the scene items. It reads
// the old IDs from the same objects, so the captured properties must be applied before it, and
// running it twice would translate IDs that are already current. It doesn't rebuild the display
// model; the caller does.
void MqApplication::MapSituationChoices(KxFrameSet* frameSet, const KxDatabaseMetaData& captured,
                                        const KxDatabaseMetaData& current)
{
  KxFrameGenerator* generator = frameSet ? frameSet->GetFrameGenerator() : nullptr;
  if (!generator) return;
  const KxDataResultSectionInfoINPArray* sections = &current.m_apResultSectionInfo;
  // Only scalars carry a section over. The other kinds go through `single`, whose section is
  // always -1.
  const auto scalar = [&](const KxResultID& id) {
    return MapResultID(captured.m_apScalarInfo, id, current.m_apScalarInfo, true, sections);
  };
  const auto single = [](const KxDataResultInfoINPArray& oldInfos, int id,
                         const KxDataResultInfoINPArray& newInfos) {
    return MapResultID(oldInfos, KxResultID(id, -1), newInfos, false, nullptr);
  };
  const auto vector = [&](const KxResultID& id) {
    return single(captured.m_apVectorInfo, id.first, current.m_apVectorInfo);
  };
  // Results without a counterpart are left out, so the list can shrink, whereas a single choice
  // that finds none is set to -1.
  const auto mapList = [&](const KxIntPairArray& ids, const KxDataResultInfoINPArray& oldInfos,
                           const KxDataResultInfoINPArray& newInfos) {
    KxIntPairArray mapped;
    for (int i = 0; i < ids.GetCount(); i++) {
      const KxResultID id = single(oldInfos, ids.Get(i).first, newInfos);
      if (id.first >= 0) mapped.Add(KxIntCoord2D(id.first, id.second));
    }
    return mapped;
  };
  generator->SetFringeResultID(scalar(generator->GetFringeResultID()));
  generator->SetContourResultID(scalar(generator->GetContourResultID()));
  generator->SetDisplacementResultID(single(captured.m_apDisplacementInfo,
                                            generator->GetDisplacementResultID(),
                                            current.m_apDisplacementInfo)
                                         .first);
  generator->SetVisibilityResultID(single(captured.m_apVisibilityResultInfo,
                                          generator->GetVisibilityResultID(),
                                          current.m_apVisibilityResultInfo)
                                       .first);
  generator->SetVectorResultIDs(
      mapList(generator->GetVectorResultIDs(), captured.m_apVectorInfo, current.m_apVectorInfo));
  generator->SetElementResultIDs(mapList(generator->GetElementResultIDs(),
                                         captured.m_apElementResultInfo,
                                         current.m_apElementResultInfo));
  generator->SetStateIDs(
      MapStateIDs(captured.m_apStateInfo, generator->GetStateIDs(), current.m_apStateInfo));

  // Cut planes and iso-surfaces: map and contour scalars, map vector.
  const auto mapItems = [&](KxSceneItemListManager* items) {
    // A null manager ends the loop before its first pass, so the calls below need no test of their
    // own.
    for (int i = 0; items && i < items->GetNumItems(); i++) {
      const KxSceneItemDefinition* item = items->GetDefinition(i);
      items->SetMapScalarResultID(i, scalar(item->GetMapScalarResultID()));
      items->SetContourResultID(i, scalar(item->GetContourResultID()));
      items->SetMapVectorResultID(i, vector(item->GetMapVectorResultID()));
    }
  };
  mapItems(frameSet->GetCutPlaneManager());
  KxIsoSurfaceManager* isos = frameSet->GetIsoSurfaceManager();
  mapItems(isos);
  // The scalar that defines an iso-surface is separate from the map and contour scalars handled by
  // mapItems, hence a second pass over the same manager.
  for (int i = 0; isos && i < isos->GetNumIsoSurfaces(); i++)
    isos->SetIsoScalarResultID(i, scalar(isos->GetIsoScalarResultID(i)));
  KxParticleTraceManager* traces = frameSet->GetParticleTraceManager();
  for (int i = 0; traces && i < traces->GetNumParticleTraces(); i++) {
    traces->SetTraceVectorResult(i, vector(traces->GetTraceVectorResult(i)));
    traces->SetMapScalarResult(i, scalar(traces->GetMapScalarResult(i)));
    traces->SetMapVectorResult(i, vector(traces->GetMapVectorResult(i)));
  }
}

// Shows the situation and leaves its case and view open. A case without a database is reused
// before a new one is made, and so is a view that already shows that case. The captured IDs are
// applied untranslated, since the source analysis file itself is shown.
void MqApplication::slotReporterSituationReceived(const KxString& name, const KxUbyteArray& archive)
{
  if (!m_pCommandHandler) return;
  MqCommandHandler& commands = *m_pCommandHandler;
  // Stands before the first command, so that all commands of this slot, New included, run at the
  // raised level.
  SituationNesting nesting(m_pCommandHandler);
  if (!m_pProject) commands.GetProjectModule().New(true);
  SituationSource source;
  if (!SituationReadSource(archive, false, source)) return;
  bool added = false;
  MqDatabase* database =
      SituationChooseDatabase(commands, GetDataManager(), source.analysisFile, &added);
  if (!database) return;
  MqViewCaseManager* cases = GetFrameSetManager();
  MqViewCase* viewCase = nullptr;
  for (int i = 0; cases && i < cases->GetNumFrameSets() && !viewCase; i++) {
    auto* candidate = dynamic_cast<MqViewCase*>(cases->GetFrameSet(i));
    if (candidate && !candidate->GetDatabase()) viewCase = candidate;
  }
  // A case is made when no free one was found or the one found has a negative ID. The new case is
  // fetched by the ID it was asked for, not by its name.
  if (!viewCase || viewCase->GetID() < 0) {
    const KxString caseName = SituationUniqueName(512, name + u" [Rep]");
    const int id = cases ? cases->GetLowestFreeID() : 0;
    if (commands.GetViewcaseModule().NewCase(caseName, id) < 256) return;
    viewCase = cases ? cases->GetCaseByID(id) : nullptr;
    if (!viewCase) return;
  }
  viewCase->SetRepositorySituation(name);
  // Asked from the case itself, because a reused case keeps its old name and not the "[Rep]" one.
  const KxString caseName = viewCase->GetName();
  MqView* view = nullptr;
  MqViewManager* views = GetViewManager();
  for (int i = 0; views && i < views->GetNumViews() && !view; i++) {
    auto* candidate = dynamic_cast<MqView*>(views->GetView(i));
    if (candidate && candidate->GetViewCase() == viewCase) view = candidate;
  }
  // Either way the view is activated and the case selected before SetDatabase, which is told
  // neither of them.
  if (view) {
    if (commands.GetViewModule().Activate(view->GetName(), false) < 256) return;
    if (MqObjectClass* caseClass = SituationClass(512))
      caseClass->SelectByName(caseName, false, false);
  } else {
    view = SituationNewView(commands, name, caseName);
    if (!view) return;
  }
  if (commands.GetViewcaseModule().SetDatabase(database->GetName(), false, false) < 256) return;
  // The properties come after the database has been set, and the display model is generated last,
  // so that it is built from both.
  SituationApplyProperties(view, viewCase, source.properties.get());
  if (KxFrameGenerator* generator = viewCase->GetFrameGenerator())
    generator->GenerateDisplayModel(nullptr);
}

void MqApplication::slotReporterSituationReceivedForUpdate(const KxString& name,
                                                           const KxUbyteArray& archive)
{
  // Only a failure is answered here. On success UpdateSituation has already issued the command
  // that captures the situation again.
  if (UpdateSituation(name, archive)) return;
  if (KxQReporterClientInterface* client = GetReporterClient())
    client->SendSituationResult(false, nullptr);
}

// Rebuilds the situation in a temporary case and view, translates its choices to the current file,
// has it captured again and then removes what it made. Unlike the display slot it does not reuse
// an empty case, because the case is deleted at the end.
bool MqApplication::UpdateSituation(const KxString& name, const KxUbyteArray& archive)
{
  if (!m_pCommandHandler) return false;
  MqCommandHandler& commands = *m_pCommandHandler;
  SituationNesting nesting(m_pCommandHandler);
  if (!m_pProject) commands.GetProjectModule().New(true);
  SituationSource source;
  if (!SituationReadSource(archive, true, source)) return false;
  if (source.analysisFile.IsBlank()) return false;
  MqView* previous = GetActiveView();
  // The name is kept rather than the pointer, since the view is activated by name once the
  // temporary objects are gone. An empty name means no view was active, and none is activated
  // then.
  const KxString previousName = previous ? previous->GetName() : KxString(u"");
  bool added = false;
  MqDatabase* database =
      SituationChooseDatabase(commands, GetDataManager(), source.analysisFile, &added);
  if (!database) return false;
  // Copied now, because the deletions at the end go by name.
  const KxString databaseName = database->GetName();
  MqViewCaseManager* cases = GetFrameSetManager();
  const KxString caseName = SituationUniqueName(512, name + u" [Rep]");
  const int caseID = cases ? cases->GetLowestFreeID() : 0;
  if (commands.GetViewcaseModule().NewCase(caseName, caseID) < 256) return false;
  MqViewCase* viewCase = cases ? cases->GetCaseByID(caseID) : nullptr;
  if (!viewCase) return false;
  viewCase->SetRepositorySituation(name);
  MqView* view = SituationNewView(commands, name, caseName);
  if (!view) return false;
  const KxString viewName = view->GetName();
  if (commands.GetViewcaseModule().SetDatabase(databaseName, false, false) < 256) return false;
  // Brings in the captured result and state IDs, which MapSituationChoices then reads and
  // replaces. Applying the properties after the mapping would put the old IDs back.
  SituationApplyProperties(view, viewCase, source.properties.get());

  // The captured choices, translated by name (results) and reference value (states).
  KxFrameGenerator* generator = viewCase->GetFrameGenerator();
  const KxDatabaseMetaData* now = database->GetMetaData();
  KxDatabaseMetaData captured(nullptr);
  // When the generator or either set of metadata is missing, the mapping is skipped and the IDs
  // stay as captured. The capture command below runs all the same.
  if (generator && now && source.hasMetaData &&
      KxCachingDatabase::ReadMetaDataFromXml(captured, source.metaDataDocument)) {
    MapSituationChoices(viewCase, captured, *now);
    // The generator is reset after its IDs have changed, and the model is then built anew from the
    // mapped choices.
    generator->Reset();
    generator->GenerateDisplayModel(nullptr);
  }
  // Has to run while the temporary view is still there, as that view, activated by
  // SituationNewView, holds the rebuilt scene.
  commands.ExecuteCommand(KxString(u"rep update3d \"") + name + u"\"");
  commands.GetViewcaseModule().DeleteCase(caseName, false);
  commands.GetViewModule().DeleteView(viewName, false);
  // A database that was already open before the update is left alone; only one added for it is
  // removed, after the case that used it.
  if (added) commands.GetDatabaseModule().Delete(databaseName, false);
  if (!previousName.IsEmpty()) commands.GetViewModule().Activate(previousName, false);
  return true;
}
