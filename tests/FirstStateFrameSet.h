#pragma once
// A frame set of the first state of a database's model 1, generated as a case would be;
// with `fringe` coloured by the database's first scalar result. For the tests and
// benchmarks that show a model without the application.
#include "KxAPIPropertyIDs.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxFrameSetManager.h"
#include "KxFrameSetPartAttributes.h"

namespace testlinks {

// Held by the manager's list; null when generation fails or a fringe is asked of a
// database without a scalar result.
inline KxFrameSet* GenerateFirstStateFrameSet(KxFrameSetManager& frameSets, KxDatabase* database,
                                              bool fringe)
{
  if (fringe && database->GetMetaData()->m_apScalarInfo.GetSize() == 0) return nullptr;
  KxFrameSet* frameSet = KxFrameSet::Create(1);
  frameSets.m_apFrameSets.Add(frameSet);
  KxFrameGenerator* generator = frameSet->GetFrameGenerator();
  generator->SetDatabaseID(database->GetID());
  generator->SetStateIDs(KxIntArray(1));
  generator->SetFEMModelID(1);
  if (fringe)
    generator->SetFringeResultID(KxResultID(database->GetMetaData()->m_apScalarInfo[0]->m_iID, -1));
  if (!generator->GenerateDisplayModel(nullptr)) return nullptr;
  if (fringe)
    for (int i = 0; i < frameSet->GetNumPartAttributes(); i++)
      frameSet->GetPartAttributes(i)->SetBool(KX_PB_PA_DRAW_FRINGE_COLORS, true);
  return frameSet;
}

}  // namespace testlinks
