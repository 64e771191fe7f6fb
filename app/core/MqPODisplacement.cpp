/*
 * Turns edits of a case's displacement scaling into one factor kept in the case's database, and
 * reads the sheet back from there. Applying works out the factor, stores it for the displacement
 * result the frame generator shows, then invalidates the cases that use it and redraws. The object
 * itself holds just the mode and the relative scale. The mode (500) has to be set first, since it
 * decides whether an edit of 501 or of 502 has an effect.
 */
#include "MqPODisplacement.h"

#include <cmath>

#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxIntPair.h"
#include "KxMath.h"
#include "MqDatabase.h"
#include "MqGlobals.h"
#include "MqPropInfo.h"
#include "MqPropVal.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"

namespace {
int CurrentDisplacementID(const MqViewCase* viewCase)
{
  const KxFrameGenerator* generator = viewCase ? viewCase->GetFrameGenerator() : nullptr;
  return generator ? generator->GetDisplacementResultID() : -1;
}

// The database's factor for the result; 1 when none was stored.
float StoredDisplacementFactor(const KxDatabase* database, int displacementID)
{
  const float factor = database->GetDisplacementScaleFactor(displacementID);
  // Undefined is marked by a very large number, so anything above the limit counts as not stored.
  return factor > KX_FLOAT_UNDEFINED_LIMIT ? 1.0f : factor;
}

// The vector result named like the displacement result, so that both are drawn with the
// same factor; (-1, -1) when there is none.
KxIntCoord2D PairedVectorResult(const KxDatabase* database, int displacementID)
{
  const KxDatabaseMetaData* meta = database->GetMetaData();
  const KxDataResultInfoINPArray* displacements = MqResultList(meta, 2);
  const KxDataResultInfoINPArray* vectors = MqResultList(meta, 1);
  // A missing list ends the loop before its first pass, which gives the same (-1, -1) as no match.
  for (int i = 0; displacements && vectors && i < displacements->GetSize(); i++) {
    const KxDataResultInfo* info = (*displacements)[i];
    if (!info || info->GetID() != displacementID) continue;
    // The match is by exact name and the first vector result found wins.
    for (int k = 0; k < vectors->GetSize(); k++)
      if ((*vectors)[k] && (*vectors)[k]->GetName() == info->GetName())
        return KxIntCoord2D((*vectors)[k]->GetID(), -1);
    break;
  }
  return KxIntCoord2D(-1, -1);
}
}  // namespace

MqPODisplacement::MqPODisplacement() : MqPropertiesObject(4)
{
  SetClassName("MqPODisplacement");
}

MqPODisplacement::~MqPODisplacement() = default;

bool MqPODisplacement::ApplyValue(int index, int* errorFlags, int* updateFlags)
{
  *errorFlags = 0;
  *updateFlags = 0;
  MqPropVal* value = index >= 0 && index < GetNumValues() ? GetValue(index) : nullptr;
  MqViewCase* viewCase = dynamic_cast<MqViewCase*>(GetFrameSet());
  KxDatabase* database = viewCase ? viewCase->GetDatabase() : nullptr;
  if (!value || !database || viewCase->GetNumFrames() == 0 || !viewCase->GetFrame(0)) return false;
  const int displacementID = CurrentDisplacementID(viewCase);
  // Stays undefined unless a case below supplies a factor. An undefined factor skips the storing
  // step, yet the edit still succeeds and the views are redrawn.
  float factor = KX_FLOAT_UNDEFINED;
  switch (value->GetID()) {
    case 500:
      m_iScaleMode = value->GetInt();
      if (m_iScaleMode == 0)
        factor = viewCase->GetAutoDisplacementScale(m_fRelativeScale);
      else if (m_iScaleMode == 1)
        factor = StoredDisplacementFactor(database, displacementID);
      break;
    case 501:
      // In absolute mode the entered scale is not even remembered, so a later switch to relative
      // uses the previous one.
      if (m_iScaleMode == 0) {
        m_fRelativeScale = value->GetFloat();
        factor = viewCase->GetAutoDisplacementScale(m_fRelativeScale);
      }
      break;
    case 502:
      if (m_iScaleMode == 1) factor = value->GetFloat();
      break;
    default:
      ReportError(u"Internal error applying properties.");
      return false;
  }
  // The magnitude is tested, so a factor of -2 is accepted while 1e-31 counts as zero.
  if (std::fabs(factor) < 1e-30f) {
    ReportError(u"Cannot scale the displacements with factor 0.0 or undefined");
    return false;
  }
  if (factor <= KX_FLOAT_UNDEFINED_LIMIT) {
    database->SetDisplacementScaleFactor(factor, displacementID,
                                         PairedVectorResult(database, displacementID));
    // Every case showing the result is rebuilt; a frozen node is taken out first and
    // pinned again after, so that its shift follows the new factor.
    KxIntQuad frozenPart;
    int frozenNode = -1;
    // The node is released only if its part and number could be fetched, because both are needed
    // to pin it again.
    const bool frozen =
        viewCase->IsNodeFrozen() && viewCase->GetFrozenNode(&frozenPart, &frozenNode);
    if (frozen) viewCase->UnfreezeNode();
    if (MqViewCaseManager* cases = MqGetFrameSetManager())
      cases->InvalidateFrameSetsWithDisplacement(displacementID);
    if (frozen) viewCase->FreezeNode(frozenPart, frozenNode);
  }
  // Read back once the factor is stored, so that the absolute factor shows the new one.
  if (value->GetID() == 500) {
    RefreshValue(502);
    RefreshValue(501);
  }
  MqPropInfo* info = GetPropInfo(index);
  // Enables the scale field that fits the new mode when 500 is flagged for notification.
  if (info && info->m_bNotifyOnChange) OnValueChanged(value);
  RedrawViewsOfFrameSet();
  return true;
}

// An index without a value counts as unchanged and succeeds; a missing database fails.
bool MqPODisplacement::ReadValue(int index, int* flags)
{
  *flags = MqPropVal::kUnchanged;
  MqPropVal* value = index >= 0 && index < GetNumValues() ? GetValue(index) : nullptr;
  if (!value) return true;
  const MqViewCase* viewCase = dynamic_cast<const MqViewCase*>(GetFrameSet());
  const KxDatabase* database = viewCase ? viewCase->GetDatabase() : nullptr;
  if (!database) return false;
  *flags = 0;
  int local = 0;
  switch (value->GetID()) {
    case 500:
      value->SetInt(m_iScaleMode, &local);
      break;
    case 501:
      value->SetFloat(m_fRelativeScale, &local);
      break;
    case 502:
      value->SetFloat(StoredDisplacementFactor(database, CurrentDisplacementID(viewCase)), &local);
      break;
    default:
      break;
  }
  // An unchanged value returns early, so that reading does not notify again.
  if (local & MqPropVal::kUnchanged) {
    *flags = local;
    return true;
  }
  MqPropInfo* info = GetPropInfo(index);
  if (info && info->m_bNotifyOnChange) OnValueChanged(value);
  return true;
}

void MqPODisplacement::OnValueChanged(MqPropVal* value)
{
  if (!value || value->GetID() != 500) return;
  // One of the two fields is open at a time: mode 0 enables 501 and disables 502, mode 1 the
  // reverse.
  SetValueEnabled(501, value->GetInt() == 0, false);
  SetValueEnabled(502, value->GetInt() != 0, false);
}
