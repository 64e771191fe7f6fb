#include "MqViewCase.h"

#include <new>

#include "KxArray.h"
#include "KxDataManager.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFrameGenerator.h"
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
#include "KxAPIPropertyIDs.h"
#include "MqGlobals.h"
#include "MqSensors.h"
#include "MqSettings.h"
#include "MqViewCaseManager.h"
#include "MqViewCaseOCManager.h"

MqViewCase::MqViewCase(int id) : KxFrameSet(id)
{
  SetClassName("MqViewCase");
  m_pOCManager = new (std::nothrow) MqViewCaseOCManager(this);
  if (m_pOCManager) m_pOCManager->CreateClasses();
  m_pSensors = new (std::nothrow) MqSensorGroupList;
  if (MqSettings* settings = MqGetSettings()) {
    settings->ReadBool(KxString(u"Preferences/NodalAveragingScalar"), &m_bShowNodeAvgResults);
    settings->ReadBool(KxString(u"Preferences/ShowOutOfRangeAsUndefined"),
                       &m_bShowOutOfRangeResultsAsGray);
  }
  if (KxSelectionManager* selection = GetSelectionManager()) selection->SetLabelMode(4);
}

MqViewCase::~MqViewCase()
{
  delete m_pSensors;
  delete m_pOCManager;
}

MqViewCase* MqViewCase::Create(int id)
{
  MqViewCase* viewCase = new (std::nothrow) MqViewCase(id);
  if (viewCase && (!viewCase->IsValid() || !viewCase->GetOCManager() || !viewCase->m_pSensors)) {
    KxRefCountClass::AddRef(viewCase);
    KxRefCountClass::Release(viewCase);
    return nullptr;
  }
  return viewCase;
}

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
  }
  SetNumFrames(0);
  m_iDatabaseID = -1;
}

KxString MqViewCase::GetTitle() const
{
  KxFrameGenerator* generator = GetFrameGenerator();
  KxDatabase* database = generator ? generator->GetDatabase() : nullptr;
  return KxString::Formatted(u"%s  [%s]", ~m_sName, database ? ~database->GetName() : u"");
}

void MqViewCase::SetShowScalarMinMax(bool on)
{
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

void MqViewCase::UpdateFringeAndContourModes()
{
  for (int i = 0; i < GetNumPartAttributes(); i++) {
    bool drawsFringes = true;
    GetPartAttributesBool(KX_PB_PA_DRAW_FRINGE_COLORS, &drawsFringes, i, i);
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
  m_bColorContoursByScalar = on;
  SetPartAttributesBool(KX_PB_PA_CONTOUR_COLOR_BY_SCALAR, on, 0, -1);
}

void MqViewCase::SetAnnotateContourLines(bool on)
{
  // The parts, cut planes and iso-surfaces of this build draw no contour-line labels yet:
  // the flag is kept for them and for the workspace.
  m_bAnnotateContourLines = on;
}

bool MqViewCase::CopySelection(const KxSelectionManager& source)
{
  KxSelectionManager* own = GetSelectionManager();
  if (!own) return false;
  own->Clear();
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
  if (!source || !source->GetSelectionManager()) return false;
  if (CopySelection(*source->GetSelectionManager())) return true;
  if (GetSelectionManager()) GetSelectionManager()->Clear();
  return false;
}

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
  m_frozenPart = KxIntQuad();
  m_iFrozenNodeIndex = -1;
  if (partRef.a < 0 || partRef.b < 0 || nodeIndex < 0) return false;
  // The index comes from command input: it must name a node of the part in every frame
  // that has the part, before anything moves.
  for (int f = 0; f < GetNumFrames(); f++) {
    KxFrame* frame = GetFrame(f);
    KxPart* part = frame ? frame->FindPartByID(partRef) : nullptr;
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
    if (!nodes || !displaced || nodeIndex >= displaced->GetNumNodes()) continue;
    const KxVector d =
        displaced->GetCoordinateData()[nodeIndex] - nodes->GetCoordinateData()[nodeIndex];
    KxMatrix4 move;
    move.SetIdentity();
    move.Translate(-d);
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
  SyncResultSelection(false);
  return !m_pOCManager || m_pOCManager->SyncWithObjects(true, true, true);
}

void MqViewCase::Reset()
{
  KxFrameSet::Reset();
  if (m_pOCManager) m_pOCManager->RemoveAllObjects();
  ResetResultSelection();
}

bool MqViewCase::ReloadSensors(int* count)
{
  if (count) *count = m_pSensors ? m_pSensors->GetNumGroups() : 0;
  return !m_pSensors || m_pSensors->ReloadAll(GetDataManager());
}

bool MqViewCase::PostDrawFrame(KxDrawContext* context, KxView* view, int frameIndex, bool pass)
{
  (void)view;
  (void)pass;
  if (frameIndex < 0) return true;
  KxClipPlaneManager* clipPlanes = GetClipPlaneManager();
  if (clipPlanes && context) clipPlanes->ApplyClipPlanes(*context, true);
  if (m_pSensors) m_pSensors->Draw(context, this, frameIndex);
  if (clipPlanes && context) clipPlanes->ApplyClipPlanes(*context, false);
  return true;
}
