/*
 * Holds counted references to the face set and nodes of one detail level: the setters swap them
 * through KxPartReplaceRef, the destructor releases both, and the counts read 0 while a reference
 * is null.
 */
#include "KxPartLOD.h"

#include <cfloat>

#include "KxDisplayNodes.h"
#include "KxPartIFS.h"
#include "KxPartRefs_p.h"

KxPartLOD::KxPartLOD() : m_fSwitchDistance(FLT_MAX)
{
  SetClassName("KxPartLOD");
}

KxPartLOD::~KxPartLOD()
{
  KxRefCountClass::Release(m_pDisplayNodes);
  KxRefCountClass::Release(m_pPartIFS);
}

void KxPartLOD::SetPartIFS(KxPartIFS* partIFS)
{
  KxPartReplaceRef(m_pPartIFS, partIFS);
}

void KxPartLOD::SetDisplayNodes(KxDisplayNodes* nodes)
{
  KxPartReplaceRef(m_pDisplayNodes, nodes);
}

int KxPartLOD::GetNumPolygons() const
{
  return m_pPartIFS ? m_pPartIFS->GetNumPolygons() : 0;
}

int KxPartLOD::GetNumNodes() const
{
  return m_pDisplayNodes ? m_pDisplayNodes->GetNumNodes() : 0;
}
