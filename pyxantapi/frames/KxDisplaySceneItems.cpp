#include "KxDisplaySceneItems.h"

#include <cfloat>
#include <new>

#include "KxArray.h"
#include "KxCutPlaneGrid.h"
#include "KxPart.h"

namespace kxdsitems {

// A copy of the array, or null for null; *failed when the copy cannot be made.
template <class A>
A* CopyOf(const A* source, bool* failed)
{
  if (!source) return nullptr;
  A* copy = new (std::nothrow) A;
  if (!copy) {
    *failed = true;
    return nullptr;
  }
  if (source->GetCount() > 0 && !copy->Set(source->GetData(), source->GetCount(), 0)) {
    delete copy;
    *failed = true;
    return nullptr;
  }
  return copy;
}

}  // namespace kxdsitems

// ------------------------------------------------------------------ parts

KxDisplayPartsItem::~KxDisplayPartsItem()
{
  delete m_pParts;
}

int KxDisplayPartsItem::GetNumParts() const
{
  return m_pParts ? m_pParts->GetSize() : 0;
}

KxPart* KxDisplayPartsItem::GetPart(int index) const
{
  return index >= 0 && index < GetNumParts() ? m_pParts->GetAt(index) : nullptr;
}

int KxDisplayPartsItem::AddPart(KxPart* part)
{
  if (!part) return -1;
  if (!m_pParts) m_pParts = new (std::nothrow) KxPartPtrArray;
  if (!m_pParts) return -1;
  return m_pParts->Add(part);
}

void KxDisplayPartsItem::DeleteParts()
{
  delete m_pParts;
  m_pParts = nullptr;
}

KxDisplayCutPlane::~KxDisplayCutPlane()
{
  delete m_pGrid;
}

void KxDisplayCutPlane::SetGrid(KxCutPlaneGrid* grid)
{
  if (grid == m_pGrid) return;
  delete m_pGrid;
  m_pGrid = grid;
}

void KxDisplayCutPlane::DeleteParts()
{
  KxDisplayPartsItem::DeleteParts();
  SetGrid(nullptr);
}

// ------------------------------------------------------------------ particle trace

KxDisplayParticleTrace::~KxDisplayParticleTrace()
{
  delete m_pPositions;
  delete m_pTimes;
  delete m_pScalars;
  delete m_pVectors;
}

int KxDisplayParticleTrace::GetNumPoints() const
{
  return m_pPositions ? m_pPositions->GetCount() : 0;
}

bool KxDisplayParticleTrace::Set(const KxVectorArray* positions, const KxFloatArray* times,
                                 const KxFloatArray* scalars, const KxVectorArray* vectors)
{
  const int n = positions ? positions->GetCount() : 0;
  // Every per-point array must have one entry per point: the trace's users index them
  // by point.
  if ((times && times->GetCount() != n) || (scalars && scalars->GetCount() != n) ||
      (vectors && vectors->GetCount() != n))
    return false;
  bool failed = false;
  KxVectorArray* p = kxdsitems::CopyOf(positions, &failed);
  KxFloatArray* t = kxdsitems::CopyOf(times, &failed);
  KxFloatArray* s = kxdsitems::CopyOf(scalars, &failed);
  KxVectorArray* v = kxdsitems::CopyOf(vectors, &failed);
  if (failed) {
    delete p, delete t, delete s, delete v;
    return false;
  }
  delete m_pPositions, delete m_pTimes, delete m_pScalars, delete m_pVectors;
  m_pPositions = p, m_pTimes = t, m_pScalars = s, m_pVectors = v;
  return true;
}
