#include "KxDataElementResult.h"

KxDataPartElementResult::KxDataPartElementResult()
{
  SetClassName("KxDataPartElementResult");
}

KxDataPartElementResult::~KxDataPartElementResult() = default;

KxDataElementResult::KxDataElementResult()
{
  SetClassName("KxDataElementResult");
}

KxDataElementResult::~KxDataElementResult() = default;

bool KxDataElementResult::AddPartResult(KxDataPartElementResult* p)
{
  if (m_apPartResults.Add(p) >= 0) return true;
  KxRefCountClass::Release(p);
  return false;
}
