#include "KxPartContourLines.h"

#include "KxDataResults.h"
#include "KxPartRefs_p.h"

KxPartContourLines::KxPartContourLines()
{
  SetClassName("KxPartContourLines");
}

KxPartContourLines::~KxPartContourLines()
{
  KxRefCountClass::Release(m_pDataResult);
}

int KxPartContourLines::GetResultMapping() const
{
  return m_pDataResult ? m_pDataResult->GetResultMapping() : 99;
}

void KxPartContourLines::SetDataResult(KxDataPartScalarResult* data)
{
  KxPartReplaceRef(m_pDataResult, data);
}
