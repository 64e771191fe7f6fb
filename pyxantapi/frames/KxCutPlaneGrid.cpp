#include "KxCutPlaneGrid.h"

#include <cfloat>
#include <new>

KxCutPlaneGrid::KxCutPlaneGrid(int ni, int nj, bool withScalars, bool withVectors)
{
  const long long n = static_cast<long long>(ni) * nj;
  if (ni <= 0 || nj <= 0 || n > kMaxPoints) return;
  const int count = static_cast<int>(n);
  KxVector undefined;
  undefined.SetUndefined();
  if (!Alloc(count, -1, true) || !m_aFlags.Alloc(count, -1, true)) {
    Free();
    m_aFlags.Free();
    return;
  }
  SetAll(undefined);
  m_aFlags.SetAll(0);
  m_iNI = ni;
  m_iNJ = nj;
  if (withScalars) {
    m_pScalars = new (std::nothrow) KxFloatArray;
    if (m_pScalars && m_pScalars->Alloc(count, -1, true)) {
      m_pScalars->SetAll(FLT_MAX);
    } else {
      delete m_pScalars;
      m_pScalars = nullptr;
    }
  }
  if (withVectors) {
    m_pVectors = new (std::nothrow) KxVectorArray;
    if (m_pVectors && m_pVectors->Alloc(count, -1, true)) {
      m_pVectors->SetAll(undefined);
    } else {
      delete m_pVectors;
      m_pVectors = nullptr;
    }
  }
}

KxCutPlaneGrid::~KxCutPlaneGrid()
{
  delete m_pScalars;
  delete m_pVectors;
}
