// The geometry block of the benchmarks' one-part archives: one state that shows part 1
// over the element block with id 2.
#pragma once

#include <memory>
#include <utility>

#include "KxOKxFxBlocks.h"
#include "KxOKxFxDatabase.h"

namespace benchkxfx {

inline bool WriteOnePartGeometry(KxFxDatabase& db)
{
  KxRefPtr<KxFxGeometryBlock> geometry(new KxFxGeometryBlock(&db, 1));
  if (!geometry->SetNumStates(1)) return false;
  geometry->GetState(0)->m_iStateID = -1;
  geometry->GetState(0)->m_iGeometryID = 1;
  std::unique_ptr<KxFxGeometryPart> part(new KxFxGeometryPart);
  part->m_iPartID = 1;
  part->m_iBlockID = 2;
  geometry->GetState(0)->m_apParts.push_back(std::move(part));
  return geometry->WriteBlock();
}

}  // namespace benchkxfx
