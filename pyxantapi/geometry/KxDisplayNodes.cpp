/*
 * Ties a reference-counted node array to two normal arrays that this object owns outright and
 * deletes when they are replaced or it is destroyed. Coordinates and node counts are read through
 * the node array on each call, so they follow whatever SetNodes installed last. The normals do not
 * follow it, so their count can differ from the node count until they are set or allocated again.
 */
#include "KxDisplayNodes.h"

#include <new>

#include "KxArray.h"
#include "KxNodes.h"
#include "KxVector.h"

namespace {

bool AllocNormals(KxNormals*& normals, int n)
{
  if (!normals) normals = new (std::nothrow) KxNormals;
  if (!normals) return false;
  return normals->SetNumNormals(n);
}

void ReplaceNormals(KxNormals*& mine, KxNormals* normals)
{
  // Handing in the array already held must stop here, or the delete would leave the member
  // pointing at freed memory.
  if (normals == mine) return;
  delete mine;
  mine = normals;
}

}  // namespace

KxDisplayNodes::KxDisplayNodes()
{
  SetClassName("KxDisplayNodes");
}

KxDisplayNodes::~KxDisplayNodes()
{
  KxRefCountClass::Release(m_pNodes);
  DeleteNormals();
}

KxVectorArray* KxDisplayNodes::GetCoordinates() const
{
  return m_pNodes ? m_pNodes->GetCoordinates() : nullptr;
}

const KxVector* KxDisplayNodes::GetCoordinateData() const
{
  KxVectorArray* coordinates = GetCoordinates();
  return coordinates ? coordinates->GetData() : nullptr;
}

int KxDisplayNodes::GetNumNodes() const
{
  KxVectorArray* coordinates = GetCoordinates();
  return coordinates ? coordinates->GetCount() : 0;
}

void KxDisplayNodes::SetNodes(KxNodes* nodes)
{
  // Without this check, releasing first could destroy the very array about to be referenced again.
  if (nodes == m_pNodes) return;
  KxRefCountClass::Release(m_pNodes);
  m_pNodes = nodes;
  KxRefCountClass::AddRef(m_pNodes);
}

int KxDisplayNodes::GetNumNodeNormals() const
{
  return m_pNodeNormals ? m_pNodeNormals->GetNumNormals() : 0;
}

int KxDisplayNodes::GetNumPolygonNormals() const
{
  return m_pPolygonNormals ? m_pPolygonNormals->GetNumNormals() : 0;
}

void KxDisplayNodes::SetNodeNormals(KxNormals* normals)
{
  ReplaceNormals(m_pNodeNormals, normals);
}

void KxDisplayNodes::SetPolygonNormals(KxNormals* normals)
{
  ReplaceNormals(m_pPolygonNormals, normals);
}

bool KxDisplayNodes::AllocNodeNormals(int n)
{
  return AllocNormals(m_pNodeNormals, n);
}

bool KxDisplayNodes::AllocPolygonNormals(int n)
{
  return AllocNormals(m_pPolygonNormals, n);
}

void KxDisplayNodes::DeleteNormals()
{
  delete m_pNodeNormals;
  m_pNodeNormals = nullptr;
  delete m_pPolygonNormals;
  m_pPolygonNormals = nullptr;
}

bool KxDisplayNodes::SetConstantNormal(const KxVector& v, int numPolygons)
{
  if (!m_pNodes || numPolygons < 1) {
    DeleteNormals();
    return true;
  }
  // The node normals are sized from the current node array, so SetNodes has to come before this
  // call.
  if (!AllocNodeNormals(GetNumNodes()) || !AllocPolygonNormals(numPolygons)) return false;
  m_pNodeNormals->SetAll(v);
  m_pPolygonNormals->SetAll(v);
  return true;
}
