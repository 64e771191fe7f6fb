#include "KxDisplayParticleTrace.h"

#include <new>

#include "KxArray.h"

namespace kxdptrace {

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

}  // namespace kxdptrace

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
  KxVectorArray* p = kxdptrace::CopyOf(positions, &failed);
  KxFloatArray* t = kxdptrace::CopyOf(times, &failed);
  KxFloatArray* s = kxdptrace::CopyOf(scalars, &failed);
  KxVectorArray* v = kxdptrace::CopyOf(vectors, &failed);
  if (failed) {
    delete p, delete t, delete s, delete v;
    return false;
  }
  delete m_pPositions, delete m_pTimes, delete m_pScalars, delete m_pVectors;
  m_pPositions = p, m_pTimes = t, m_pScalars = s, m_pVectors = v;
  return true;
}
