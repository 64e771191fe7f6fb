/*
 * Runs one case of a database as a frame set: it passes choices to the frame generator, keeps
 * display flags, and draws its own overlays on top of the library's frames. A flag travels two
 * ways, since the setters push it into the settings, legends and parts that exist, while the Init
 * hooks give it to those the library makes later. The frame generator leads to the database, and a
 * case without either is a normal state that the methods test for. Model changes run through
 * OnModelChanged, which brings the result selection and the object classes into line with the new
 * display model.
 */
#include "MqViewCase.h"

#include <new>

#include "KxArray.h"
#include "KxDataManager.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFrameGenerator.h"
#include "KxIntPair.h"
#include "KxColorLegend.h"
#include "KxClipPlaneManager.h"
#include "KxColorLegendHandler.h"
#include "KxDisplayNodes.h"
#include "KxFrame.h"
#include "KxMatrix4.h"
#include "KxPart.h"
#include "KxPartResults.h"
#include "KxScalarSettings.h"
#include "KxSelectionManager.h"
#include "KxSelection.h"
#include "KxTrace.h"
#include "KxQString.h"
#include "KxSceneItemDefinition.h"
#include "KxSceneItemManager.h"
#include "KxCutPlaneManager.h"
#include "KxIsoSurfaceManager.h"
#include "KxIsoVolumeManager.h"
#include "KxParticleTraceManager.h"
#include "KxFrameSetAttributes.h"
#include "KxFrameSetPartAttributes.h"
#include "KxVectorSettings.h"
#include "KxDIBSection.h"
#include "KxIntPairArray.h"
#include "KxDataMetaDataInfo.h"
#include "KxColor.h"
#include "MqObjectClass.h"
#include "MqPropertiesObject.h"
#include "KxAPIPropertyIDs.h"
#include "MqFEMReader.h"
#include "MqGlobals.h"
#include "MqSensors.h"
#include "MqSettings.h"
#include "MqView.h"
#include "MqViewCaseManager.h"
#include "MqViewCaseOCManager.h"

// Both allocations may leave a null pointer instead of throwing, so a case built directly can lack
// its object classes or sensor list. Create tests for that, and methods that use either pointer
// check it first.
MqViewCase::MqViewCase(int id) : KxFrameSet(id)
{
  SetClassName("MqViewCase");
  m_pOCManager = new (std::nothrow) MqViewCaseOCManager(this);
  if (m_pOCManager) m_pOCManager->CreateClasses();
  m_pSensors = new (std::nothrow) MqSensorGroupList;
  KxFrameSetAttributes& attributes = GetAttributes();
  attributes.m_iMaxNumLabelsToDraw = 601;
  attributes.m_iMaxNumLabelsToSort = 2000;
  attributes.m_bMinMaxLabels = true;
  attributes.m_iPartHighlightMode = 0;
  // The preferences are read over the defaults set just above and in the class. Without a settings
  // object those defaults stand.
  if (MqSettings* settings = MqGetSettings()) {
    settings->ReadBool(KxString(u"Preferences/NodalAveragingScalar"), &m_bShowNodeAvgResults);
    settings->ReadBool(KxString(u"Preferences/ShowOutOfRangeAsUndefined"),
                       &m_bShowOutOfRangeResultsAsGray);
    settings->ReadInt(KxString(u"Preferences/PartHighlightMode"), &attributes.m_iPartHighlightMode);
  }
  SetSelectionMode(1);
  m_distanceStyle.drawLabel = true;
  if (KxSelectionManager* selection = GetSelectionManager()) {
    selection->SetToggleSelection(false);
    selection->SetLabelMode(4);
  }
  if (KxParticleTraceManager* traces = GetParticleTraceManager()) traces->SetUseSearchTree(true);
}

// The case owns both objects through raw pointers. Either may be null after a failed allocation,
// which delete accepts.
MqViewCase::~MqViewCase()
{
  delete m_pSensors;
  delete m_pOCManager;
}

MqViewCase* MqViewCase::Create(int id)
{
  MqViewCase* viewCase = new (std::nothrow) MqViewCase(id);
  if (viewCase && (!viewCase->IsValid() || !viewCase->GetOCManager() || !viewCase->m_pSensors)) {
    // A new case holds no reference yet, so a failed one is discarded by taking a reference and
    // giving it back, which lets the reference count end its life.
    KxRefCountClass::AddRef(viewCase);
    KxRefCountClass::Release(viewCase);
    return nullptr;
  }
  return viewCase;
}

// Without a generator, database or metadata nothing is touched. Settings are validated only once
// the generator has accepted the model IDs, because the second call is skipped when the first one
// fails.
bool MqViewCase::UpdateFromDatabase()
{
  KxFrameGenerator* generator = GetFrameGenerator();
  KxDatabase* database = generator ? generator->GetDatabase() : nullptr;
  if (!database || !database->GetMetaData()) return false;
  KxIntArray models;
  database->GetMetaData()->GetFEMModelIDs(models);
  return generator->SetFEMModelIDs(models) && generator->ValidateSettings();
}

void MqViewCase::DetachDatabase()
{
  KxFrameGenerator* generator = GetFrameGenerator();
  if (generator) {
    generator->SetDatabaseID(-1);
    generator->SetStateIDs(KxIntArray());
    generator->SetFEMModelIDs(KxIntArray());
    // The results chosen were the database's: none of them is left behind to be listed.
    generator->SetFringeResultID(KxResultID(-1, -1));
    generator->SetContourResultID(KxResultID(-1, -1));
    generator->SetDisplacementResultID(-1);
    generator->SetVisibilityResultID(-1);
    generator->SetVectorResultIDs(KxIntPairArray());
  }
  // The frames were built from the database, so they go after the generator has lost its sources.
  SetNumFrames(0);
  m_iDatabaseID = -1;
}

KxString MqViewCase::GetTitle() const
{
  KxFrameGenerator* generator = GetFrameGenerator();
  KxDatabase* database = generator ? generator->GetDatabase() : nullptr;
  // A case "Run 1" on a database "door" gives "Run 1  [door]", and "Run 1  []" once the database
  // is detached.
  return KxString::Formatted(u"%s  [%s]", ~m_sName, database ? ~database->GetName() : u"");
}

void MqViewCase::SetShowScalarMinMax(bool on)
{
  // The stored flag also serves InitScalarSettings, which gives it to scalar settings created
  // after this call.
  m_bShowScalarMinMax = on;
  for (int i = 0; i < GetNumScalarSettings(); i++)
    if (KxScalarSettings* settings = GetScalarSettingsAt(i)) settings->SetShowMinMaxLabels(on);
}

void MqViewCase::SetShowScalarMinMaxFromVisibleItems(bool on)
{
  m_bShowScalarMinMaxFromVisibleItems = on;
  for (int i = 0; i < GetNumScalarSettings(); i++)
    if (KxScalarSettings* settings = GetScalarSettingsAt(i)) settings->SetComputeMinMaxVisItems(on);
}

void MqViewCase::SetShowLabelResults(bool on)
{
  m_bShowLabelResults = on;
  if (KxSelectionManager* selection = GetSelectionManager()) selection->SetLabelMode(on ? 4 : 1);
}

void MqViewCase::SetShowNodeAvgResults(bool on)
{
  m_bShowNodeAvgResults = on;
  UpdateFringeAndContourModes();
}

void MqViewCase::SetShowSetColors(bool on)
{
  m_bShowSetColors = on;
  UpdateFringeAndContourModes();
}

// Works part by part, because the set-colour choice depends on whether that part draws fringes.
// Both flag setters end here, so the two flags are combined in one place.
void MqViewCase::UpdateFringeAndContourModes()
{
  for (int i = 0; i < GetNumPartAttributes(); i++) {
    // Starts as true, so a part whose attribute is not delivered counts as one that draws fringes.
    bool drawsFringes = true;
    GetPartAttributesBool(KX_PB_PA_DRAW_FRINGE_COLORS, &drawsFringes, i, i);
    // Set colours win over averaging, but only on parts with fringes off. With both flags on, a
    // part without fringes gets 2 and a part with fringes gets 1; with both flags off, either gets
    // 0.
    const int fringes = !drawsFringes && m_bShowSetColors ? 2 : m_bShowNodeAvgResults ? 1 : 0;
    SetPartAttributesInt(KX_PI_PA_FRINGES_TYPE, fringes, i, i);
    SetPartAttributesInt(KX_PI_PA_CONTOUR_MAPPING_TYPE, m_bShowNodeAvgResults ? 0 : 3, i, i);
  }
}

void MqViewCase::SetOutOfRangeUndefined(bool on)
{
  m_bShowOutOfRangeResultsAsGray = on;
  KxColorLegendHandler* legends = GetColorLegendHandler();
  for (int i = 0; legends && i < legends->GetNumLegends(); i++) {
    KxColorLegend* legend = legends->GetLegend(i);
    // Other legend types do not map a result range, so they keep their end colours.
    if (!legend || legend->GetLegendType() != 0) continue;
    if (on) {
      legend->SetBelowColor(legend->GetUndefinedColor(), 255);
      legend->SetAboveColor(legend->GetUndefinedColor(), 255);
    } else if (legend->GetNumLevels() > 0) {
      legend->SetBelowColor(legend->GetLevel(0).GetBottomColor(), 255);
      legend->SetAboveColor(legend->GetLevel(legend->GetNumLevels() - 1).GetTopColor(), 255);
    }
  }
}

void MqViewCase::SetColorContoursByScalar(bool on)
{
  // InitPartAttributes reads the same flag, so parts added later follow this choice too.
  m_bColorContoursByScalar = on;
  SetPartAttributesBool(KX_PB_PA_CONTOUR_COLOR_BY_SCALAR, on, 0, -1);
}

void MqViewCase::SetAnnotateContourLines(bool on)
{
  // The parts, cut planes and iso-surfaces of this build draw no contour-line labels yet:
  // the flag is kept for them and for the workspace.
  m_bAnnotateContourLines = on;
}

// The copy is not all or nothing: a refused item returns at once, with the earlier items still
// selected and the source's flags not yet taken over. CopySelectionsFrom clears such a partial
// result.
bool MqViewCase::CopySelection(const KxSelectionManager& source)
{
  KxSelectionManager* own = GetSelectionManager();
  if (!own) return false;
  own->Clear();
  // The type comes before the items, because the selection manager clears its items when the type
  // changes.
  own->SetSelectionType(source.GetSelectionType());
  // Every item joins: the flags that make an add replace or toggle come last.
  own->SetMultipleSelection(true);
  own->SetToggleSelection(false);
  for (int i = 0; i < source.GetNumItems(); i++) {
    const KxSelectItem* item = source.GetItem(i);
    if (!item || !own->Add(*item)) return false;
  }
  own->SetToggleSelection(source.GetToggleSelection());
  own->SetHighlightSelection(source.GetHighlightSelection());
  own->SetShowHighlight(source.GetShowHighlight());
  own->SetMultipleSelection(source.GetMultipleSelection());
  return true;
}

bool MqViewCase::CopySelectionsFrom(int caseID)
{
  MqViewCaseManager* cases = MqGetFrameSetManager();
  MqViewCase* source = cases ? cases->GetCaseByID(caseID) : nullptr;
  // An unknown case or one without a selection manager is refused before the own selection is
  // touched. Only a copy that has begun and failed empties it.
  if (!source || !source->GetSelectionManager()) return false;
  if (CopySelection(*source->GetSelectionManager())) return true;
  if (GetSelectionManager()) GetSelectionManager()->Clear();
  return false;
}

// The answer tells whether a list was given, not whether a case was found: with no matching case
// the result is true and the list is empty.
bool MqViewCase::GetCasesWithSelection(KxIntArray* ids) const
{
  if (!ids) return false;
  ids->Free();
  MqViewCaseManager* cases = MqGetFrameSetManager();
  for (int i = 0; cases && i < cases->GetNumFrameSets(); i++) {
    MqViewCase* other = cases->GetCaseAt(i);
    if (other && other != this && other->GetSelectionManager() &&
        other->GetSelectionManager()->GetNumItems() > 0)
      ids->Add(other->GetID());
  }
  return true;
}

bool MqViewCase::FreezeNode(const KxIntQuad& partRef, int nodeIndex)
{
  // The old frozen node is forgotten before the checks, so each early return leaves the case with
  // no frozen node.
  m_frozenPart = KxIntQuad();
  m_iFrozenNodeIndex = -1;
  if (partRef.a < 0 || partRef.b < 0 || nodeIndex < 0) return false;
  // The index comes from command input: it must name a node of the part in every frame
  // that has the part, before anything moves.
  for (int f = 0; f < GetNumFrames(); f++) {
    KxFrame* frame = GetFrame(f);
    KxPart* part = frame ? frame->FindPartByID(partRef) : nullptr;
    // A frame that lacks the part passes this test, since parts may be missing from some frames.
    // One frame with too few nodes rejects the whole request.
    if (part && part->GetDisplayNodes() && nodeIndex >= part->GetDisplayNodes()->GetNumNodes())
      return false;
  }
  m_frozenPart = partRef;
  m_iFrozenNodeIndex = nodeIndex;
  for (int f = 0; f < GetNumFrames(); f++) {
    KxFrame* frame = GetFrame(f);
    KxPart* part = frame ? frame->FindPartByID(partRef) : nullptr;
    KxDisplayNodes* nodes = part ? part->GetDisplayNodes() : nullptr;
    KxDisplayNodes* displaced =
        part && part->GetDisplacements() ? part->GetDisplacements()->GetDisplayNodes() : nullptr;
    // A frame without the part or without displacements has nothing to compensate and is skipped,
    // so its parts keep the matrix they have. The displaced nodes need their own range check, as
    // the loop above tested only the undeformed ones.
    if (!nodes || !displaced || nodeIndex >= displaced->GetNumNodes()) continue;
    // For a node at (10, 0, 0) displaced to (12, 1, 0), d is (2, 1, 0). Moving by (-2, -1, 0) puts
    // the node back at (10, 0, 0).
    const KxVector d =
        displaced->GetCoordinateData()[nodeIndex] - nodes->GetCoordinateData()[nodeIndex];
    KxMatrix4 move;
    move.SetIdentity();
    move.Translate(-d);
    // The whole frame gets the same shift, so the parts keep their places relative to each other
    // and only the motion of the chosen node disappears.
    for (int p = 0; p < frame->GetNumParts(); p++)
      if (KxPart* each = frame->GetPart(p)) each->SetTransformationMatrix(&move);
  }
  return true;
}

void MqViewCase::UnfreezeNode()
{
  if (!IsNodeFrozen()) return;
  KxMatrix4 identity;
  identity.SetIdentity();
  for (int f = 0; f < GetNumFrames(); f++) {
    KxFrame* frame = GetFrame(f);
    for (int p = 0; frame && p < frame->GetNumParts(); p++)
      if (KxPart* part = frame->GetPart(p)) part->SetTransformationMatrix(&identity);
  }
  m_frozenPart = KxIntQuad();
  m_iFrozenNodeIndex = -1;
}

// Only a, b and the node index decide whether a node is frozen. IsFrozenNode also compares c and
// d, so the same node under another c or d does not match.
bool MqViewCase::IsNodeFrozen() const
{
  return m_frozenPart.a >= 0 && m_frozenPart.b >= 0 && m_iFrozenNodeIndex >= 0;
}

bool MqViewCase::IsFrozenNode(const KxIntQuad& partRef, int nodeIndex) const
{
  return IsNodeFrozen() && m_frozenPart.a == partRef.a && m_frozenPart.b == partRef.b &&
         m_frozenPart.c == partRef.c && m_frozenPart.d == partRef.d &&
         m_iFrozenNodeIndex == nodeIndex;
}

// True means only that both pointers were given. With nothing frozen the caller receives the
// cleared reference and index -1, so IsNodeFrozen has to be asked separately.
bool MqViewCase::GetFrozenNode(KxIntQuad* partRef, int* nodeIndex) const
{
  if (!partRef || !nodeIndex) return false;
  *partRef = m_frozenPart;
  *nodeIndex = m_iFrozenNodeIndex;
  return true;
}

bool MqViewCase::OnModelChanged()
{
  if (!KxFrameSet::OnModelChanged()) return false;
  // The argument false takes the selection from the generator into the case, not the other way
  // round. This comes before the object classes are synchronised, so they meet a selection that
  // matches the new model.
  SyncResultSelection(false);
  const bool synced = !m_pOCManager || m_pOCManager->SyncWithObjects(true, true, true);
  // The direct reader of the database hears of the new display model last; its answer
  // does not count.
  if (MqFEMReader* reader = MqFEMReader::FromDatabase(GetDatabase())) reader->OnModelChanged();
  return synced;
}

void MqViewCase::Reset()
{
  // The base resets first, then the objects and the pending result selection that described the
  // old content are dropped.
  KxFrameSet::Reset();
  if (m_pOCManager) m_pOCManager->RemoveAllObjects();
  ResetResultSelection();
}

bool MqViewCase::ReloadSensors(int* count)
{
  // The count is taken before the files are read again and is delivered even when the reload
  // fails. A case without a sensor list counts zero groups and reports success.
  if (count) *count = m_pSensors ? m_pSensors->GetNumGroups() : 0;
  return !m_pSensors || m_pSensors->ReloadAll(GetDataManager());
}

namespace {

// The direct reader of the case's database and the context of a call from the case.
MqFEMReader* DirectReaderOfCase(KxDatabase* database, MqReaderCallContext& call)
{
  // The context belongs to the caller and is filled whether or not a reader is found. It lives on
  // the caller's stack, so it is valid for that one call into the reader.
  call.m_pDatabase = database;
  return MqFEMReader::FromDatabase(database);
}

}  // namespace

bool MqViewCase::PreDrawFrame(KxDrawContext* context, KxView* view, int frameIndex, bool pass)
{
  MqReaderCallContext call;
  // A case without a direct reader skips this step and still answers true, so the frame is drawn
  // either way.
  if (MqFEMReader* reader = DirectReaderOfCase(GetDatabase(), call))
    reader->PreDrawFrame(context, &call, view, frameIndex, pass);
  return true;
}

bool MqViewCase::PostDrawFrame(KxDrawContext* context, KxView* view, int frameIndex, bool pass)
{
  // This return comes before the clip planes are switched on, so it cannot leave them on.
  if (frameIndex < 0) return true;
  KxClipPlaneManager* clipPlanes = GetClipPlaneManager();
  if (clipPlanes && context) clipPlanes->ApplyClipPlanes(*context, true);
  DrawLengthPlotPaths(context, frameIndex);
  DrawIsoCutLabels(context, frameIndex);
  UpdatePlotMarkers(frameIndex);
  m_tensorGlyphs.Draw(context, view, this, frameIndex);
  if (m_pSensors) m_pSensors->Draw(context, this, frameIndex);
  MqReaderCallContext call;
  if (MqFEMReader* reader = DirectReaderOfCase(GetDatabase(), call))
    reader->PostDrawFrame(context, &call, view, frameIndex, pass);
  // The condition is the same as for switching on, which keeps the pair balanced. What is drawn
  // between the two calls is cut by the planes; the dimensions and measurements below are not.
  if (clipPlanes && context) clipPlanes->ApplyClipPlanes(*context, false);
  // The cast gives null for a null view or one of another class, and then no dimensions are drawn.
  MqView* shown = dynamic_cast<MqView*>(view);
  if (shown && shown->GetShowDimensions() && !shown->IsPerspective()) DrawDimensions(context, view);
  DrawMeasurements(context, frameIndex);
  return true;
}

namespace {

// A name longer than 35 characters keeps its first 32 and "...".
KxString ShortName(const KxString& name)
{
  // A 40-character name becomes 32 characters plus three dots, 35 in all, while a name of exactly
  // 35 stays whole. The result is thus never longer than 35.
  return name.GetLength() > 35 ? name.Left(32) + u"..." : name;
}

// A scene item of the manager maps, contours or is computed from the scalar result.
bool UsesResult(const KxSceneItemManagerBase* items, const KxResultID& id)
{
  // A null manager has no items and gives false. The comparison covers the whole pair, so the same
  // result in another section does not count as used.
  for (int i = 0; items && i < items->GetNumItems(); i++) {
    const KxSceneItemDefinition* item = items->GetDefinition(i);
    KxIntPairArray used;
    if (item) item->AddOwnScalarResultIDs(used);
    if (item && (item->GetMapScalarResultID() == id || item->GetContourResultID() == id))
      return true;
    for (int k = 0; k < used.GetCount(); k++)
      if (used.Get(k) == id) return true;
  }
  return false;
}

}  // namespace

// Puts up to four lines together, leaving out those without content. A complete text could read
// "Stress", "Sec: Upper", "Unit: MPa" and "Frin, Cut", one below the other. Without metadata the
// legend keeps the description it has.
void MqViewCase::UpdateLegendDescription(KxColorLegend* legend)
{
  KxFrameGenerator* generator = GetFrameGenerator();
  KxDatabase* database = generator ? generator->GetDatabase() : nullptr;
  const KxDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;
  if (!legend || legend->GetLegendType() != 0 || !meta) return;
  // The first number names the scalar result and the second its section. They are looked up
  // separately, so an unknown section still leaves the name and the unit.
  const KxResultID id = legend->GetResultID();
  KxString text;
  auto line = [&text](const KxString& part) {
    // The break is put before a line, and only once there is text, so the description neither
    // starts nor ends with an empty line.
    if (!text.Trimmed().IsEmpty()) text += u"\n";
    text += part;
  };
  const KxDataResultInfo* info = nullptr;
  for (int i = 0; i < meta->m_apScalarInfo.GetSize(); i++)
    if (meta->m_apScalarInfo[i] && meta->m_apScalarInfo[i]->m_iID == id.first)
      info = meta->m_apScalarInfo[i];
  if (info) line(ShortName(info->m_sName));
  for (int i = 0; i < meta->m_apResultSectionInfo.GetSize(); i++)
    if (meta->m_apResultSectionInfo[i] && meta->m_apResultSectionInfo[i]->m_iID == id.second)
      line(KxString(u"Sec: ") + ShortName(meta->m_apResultSectionInfo[i]->m_sName));
  if (info && !info->m_sUnit.Trimmed().IsEmpty())
    line(KxString::Formatted(u"Unit: %s", ~info->m_sUnit));
  KxString uses;
  auto use = [&uses](bool used, const char16_t* word) {
    if (!used) return;
    if (!uses.IsEmpty()) uses += u", ";
    uses += word;
  };
  // The generator needs no test here: metadata was found, and it can be reached only through the
  // generator.
  use(generator->GetFringeResultID() == id, u"Frin");
  use(generator->GetContourResultID() == id, u"Cont");
  use(UsesResult(GetCutPlaneManager(), id), u"Cut");
  use(UsesResult(GetIsoSurfaceManager(), id), u"Iso");
  use(UsesResult(GetIsoVolumeManager(), id), u"IsoVol");
  use(UsesResult(GetParticleTraceManager(), id), u"Trace");
  if (!uses.IsEmpty()) line(uses);
  // Automatic descriptions are switched off before the text is set, as the case now supplies it.
  legend->SetAutoDescription(false);
  legend->SetDescription(text);
}

void MqViewCase::UpdateLegendDescriptions()
{
  KxColorLegendHandler* legends = GetColorLegendHandler();
  for (int i = 0; legends && i < legends->GetNumLegends(); i++)
    UpdateLegendDescription(legends->GetLegend(i));
}

void MqViewCase::UpdateColorLegends()
{
  // The library rebuilds the legends first, so the descriptions are written to the legends that
  // remain afterwards.
  if (KxColorLegendHandler* legends = GetColorLegendHandler()) legends->UpdateAll();
  UpdateLegendDescriptions();
}

// An unknown type, a missing class and an unknown ID give the same text, so a caller cannot tell
// them apart.
KxString MqViewCase::GetObjectName(int objectType, int id) const
{
  MqObjectClass* objects = m_pOCManager ? m_pOCManager->GetClass(objectType) : nullptr;
  MqPropertiesObject* object = objects ? objects->GetPropertiesObjectByID(id) : nullptr;
  return object ? object->GetName() : KxString(u"Object not found");
}

void MqViewCase::InitColorLegend(KxColorLegend* legend)
{
  KxFrameSet::InitColorLegend(legend);
  if (!legend || legend->GetLegendType() != 0) return;
  legend->SetLevelMode(0);
  legend->SetNumLevels(10, true);
  // Gives a new legend the end colours that SetOutOfRangeUndefined gives to existing ones. With
  // the flag off, the legend keeps the ends set up by the base.
  if (m_bShowOutOfRangeResultsAsGray) {
    legend->SetBelowColor(legend->GetUndefinedColor(), 255);
    legend->SetAboveColor(legend->GetUndefinedColor(), 255);
  }
  legend->SetDrawAboveBelow(0);
  // The level colours are refreshed after the mode and the number of levels are set, since they
  // depend on both.
  legend->UpdateLevelColors(false, true);
  UpdateLegendDescription(legend);
}

bool MqViewCase::InitScalarSettings(KxScalarSettings* settings)
{
  KxFrameSet::InitScalarSettings(settings);
  // Null settings still answer true, and the result of the base is not passed on.
  if (!settings) return true;
  settings->SetNumContourLevels(-1);
  settings->SetShowMinMaxLabels(m_bShowScalarMinMax);
  settings->SetComputeMinMaxVisItems(m_bShowScalarMinMaxFromVisibleItems);
  return true;
}

void MqViewCase::InitVectorSettings(KxVectorSettings* settings)
{
  KxFrameSet::InitVectorSettings(settings);
  KxFrameGenerator* generator = GetFrameGenerator();
  if (!settings || !generator) return;
  KxIntPairArray used;
  generator->GetUsedVectorResultIDs(used, true, true);
  // Stays -1 when the result is not among the vectors in use; the colour choice below copes with
  // that.
  int index = -1;
  for (int i = 0; i < used.GetCount() && index < 0; i++)
    if (used.Get(i) == settings->GetResultID()) index = i;
  // The first vector shown is white; the others take the default colours from the third.
  static const std::vector<KxColor3ub> kColors = KxDIBSection::StandardPalette(16);
  // Index 0 is white, index 1 takes palette entry 3, index 13 entry 15, and index 14 wraps round
  // to entry 0. An index of -1 gives entry 1. The remainder stays within 0 to 15, which fits the
  // palette of 16.
  const KxColor3ub color =
      index == 0 ? KxColor3ub(255, 255, 255) : kColors[size_t(((index + 2) % 16 + 16) % 16)];
  const unsigned char rgb[3] = {color.r, color.g, color.b};
  settings->SetVectorColor(rgb);
  settings->SetColorMode(0);
}

void MqViewCase::InitPartAttributes(KxFrameSetPartAttributes* attributes)
{
  KxFrameSet::InitPartAttributes(attributes);
  if (!attributes) return;
  attributes->SetBool(KX_PB_PA_DISPLACEMENTS, true);
  // The base's smoothing choice is replaced only when the preference could be read, so the initial
  // false does not reach the part by itself.
  bool smooth = false;
  if (MqSettings* settings = MqGetSettings();
      settings && settings->ReadBool(KxString(u"Preferences/SmoothShading"), &smooth))
    attributes->SetBool(KX_PB_PA_SMOOTH, smooth);
  attributes->SetInt(KX_PI_PA_FRINGES_TYPE, m_bShowNodeAvgResults ? 1 : 3);
  attributes->SetBool(KX_PB_PA_CONTOUR_COLOR_BY_SCALAR, m_bColorContoursByScalar);
}

bool MqViewCase::UpdatePartLegend()
{
  KxFrameSet::UpdatePartLegend();
  KxColorLegendHandler* legends = GetColorLegendHandler();
  for (int i = 0; legends && i < legends->GetNumLegends(); i++) {
    KxColorLegend* legend = legends->GetLegend(i);
    if (!legend || legend->GetLegendType() != 2) continue;
    // Runs from the last level down, because removing one shifts those behind it; counting up
    // would skip the neighbour of a removed level. The text may stand anywhere in the level's
    // name.
    for (int level = legend->GetNumLevels() - 1; level >= 0; level--)
      if (legend->GetLevel(level).GetName().Find(KxString(u"Marking Grid")) >= 0)
        legend->RemoveLevel(level);
  }
  return true;
}

bool MqViewCase::SetCurrentFrame(const KxAnimationFrame* animationFrame)
{
  const bool result = KxFrameSet::SetCurrentFrame(animationFrame);
  // Selected items on cut planes, iso-surfaces and iso-volumes whose item is gone or was
  // redefined leave the selection.
  if (KxSelectionManager* selection = GetSelectionManager()) {
    // Runs backwards so that a removal does not shift the entries still to be checked.
    for (int i = selection->GetNumItems() - 1; i >= 0; i--) {
      const KxSelectItem* item = selection->GetItem(i);
      if (!item) continue;
      const KxSceneItemManagerBase* items = nullptr;
      if (item->ubPartType == KX_PART_OWNER_CUT_PLANE) items = GetCutPlaneManager();
      if (item->ubPartType == KX_PART_OWNER_ISO_SURFACE) items = GetIsoSurfaceManager();
      if (item->ubPartType == KX_PART_OWNER_ISO_VOLUME) items = GetIsoVolumeManager();
      // Items on model parts have no manager here and stay selected.
      if (!items) continue;
      const int index = item->partTypeItem.iIdx;
      // The range test must come first, as the next two tests read the manager at that index. The
      // ID catches another item now standing there, and the change counter catches the same item
      // redefined. If an item picked as index 2, ID 7 moves to index 1, index 2 no longer holds ID
      // 7 and the selection entry goes.
      if (index < 0 || index >= items->GetNumItems() ||
          items->GetItemID(index) != item->partTypeItem.iID ||
          items->GetDefinition(index)->GetChangeCounter() != item->iPartTypeVersion)
        selection->Remove(i);
    }
  }
  // Parts are highlighted as their objects are selected.
  MqObjectClass* parts = m_pOCManager ? m_pOCManager->GetClass(8) : nullptr;
  // The part objects and the part attributes are matched by position, so both lists must have the
  // same order. The shorter list ends the loop.
  for (int i = 0; parts && i < parts->GetNumPropertiesObjects() && i < GetNumPartAttributes(); i++)
    SetPartAttributesBool(KX_PB_PA_HIGHLIGH, parts->GetPropertiesObject(i)->IsSelected(), i, i);
  return result;
}

// Runs after the base has applied the properties, so the legends already carry the new colours. A
// legend whose ends both equal its undefined colour agrees with the flag and changes nothing.
bool MqViewCase::ApplyAllPropertyGroups(KxPropertyGroupAPI* parent)
{
  if (!KxFrameSet::ApplyAllPropertyGroups(parent)) return false;
  KxColorLegendHandler* legends = GetColorLegendHandler();
  for (int i = 0; legends && i < legends->GetNumLegends(); i++) {
    const KxColorLegend* legend = legends->GetLegend(i);
    if (!legend || legend->GetLegendType() != 0) continue;
    const unsigned char* undefined = legend->GetUndefinedColor();
    for (const unsigned char* end : {legend->GetBelowColor(), legend->GetAboveColor()})
      if (end[0] != undefined[0] || end[1] != undefined[1] || end[2] != undefined[2]) {
        // The flag belongs to the whole case, so the first differing legend settles it. The call
        // goes through all legends itself, and the search can stop.
        SetOutOfRangeUndefined(false);
        return true;
      }
  }
  return true;
}

namespace {

// Objects are selected by ID while callers need a position, so the single selected ID is looked up
// in the manager. None or several selected, or a missing class or manager, gives -1.
int SelectedItemIndex(const MqViewCaseOCManager* classes, int type,
                      const KxSceneItemManagerBase* items)
{
  MqObjectClass* objects = classes ? classes->GetClass(type) : nullptr;
  KxIntArray ids;
  if (!objects || !items || objects->GetSelectedIDs(&ids) != 1) return -1;
  return items->FindIndex(ids[0]);
}

}  // namespace

int MqViewCase::GetSelectedIsoSurfaceIndex() const
{
  return SelectedItemIndex(m_pOCManager, 64, GetIsoSurfaceManager());
}

int MqViewCase::GetSelectedIsoVolumeIndex() const
{
  return SelectedItemIndex(m_pOCManager, 8192, GetIsoVolumeManager());
}

void MqViewCase::Dump()
{
  KxFrameSet::Dump();
  KxDumpMessage(">>>>MqViewCase");
  // The converted text is a temporary that lives until the end of this statement, so the pointer
  // is valid during the call but must not be kept.
  KxDumpMessage("  m_sName:              %s", KxQToQString(m_sName).toUtf8().constData());
}
