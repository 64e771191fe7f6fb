/*
 * Keeps a face set and its nodes by counted reference, along with a placement matrix. Both
 * pointers are replaced only through kxcutsurface_Swap, which holds one reference per stored
 * pointer. Copies share the objects, and the destructor swaps in null to give its references back.
 */
#include "KxCutSurface.h"

#include "KxNodes.h"
#include "KxPartIFS.h"

namespace {

// Takes a reference to the new object before the old one is let go, so that storing the
// same pointer never frees it in between.
template <class T>
void kxcutsurface_Swap(T*& field, T* value)
{
  // Both calls have to accept null: the destructor passes it as the value, and a new object's
  // fields start with it.
  KxRefCountClass::AddRef(value);
  KxRefCountClass::Release(field);
  field = value;
}

}  // namespace

KxCutSurface::KxCutSurface() = default;

KxCutSurface::KxCutSurface(const KxCutSurface& other)
    : KxSceneItemDefinition(other), m_transformation(other.m_transformation)
{
  // The field is still null from its initializer, so this releases nothing and just adds the
  // copy's own reference.
  kxcutsurface_Swap(m_pIFS, other.m_pIFS);
  kxcutsurface_Swap(m_pNodes, other.m_pNodes);
}

KxCutSurface& KxCutSurface::operator=(const KxCutSurface& other)
{
  if (this == &other) return *this;
  KxSceneItemDefinition::operator=(other);
  kxcutsurface_Swap(m_pIFS, other.m_pIFS);
  kxcutsurface_Swap(m_pNodes, other.m_pNodes);
  m_transformation = other.m_transformation;
  return *this;
}

KxCutSurface::~KxCutSurface()
{
  kxcutsurface_Swap<KxPartIFS>(m_pIFS, nullptr);
  kxcutsurface_Swap<KxNodes>(m_pNodes, nullptr);
}

bool KxCutSurface::operator==(const KxCutSurface& other) const
{
  // Equal contents are not enough: a matrix changed and set back leaves a different counter.
  return GetChangeCounter() == other.GetChangeCounter() && GetID() == other.GetID() &&
         GetName() == other.GetName() && m_pIFS == other.m_pIFS && m_pNodes == other.m_pNodes &&
         m_transformation == other.m_transformation &&
         GetMapScalarResultID() == other.GetMapScalarResultID() &&
         GetContourResultID() == other.GetContourResultID() &&
         GetMapVectorResultID() == other.GetMapVectorResultID() &&
         GetVisiblePartsOnly() == other.GetVisiblePartsOnly() &&
         GetSetFilterMask() == other.GetSetFilterMask() &&
         GetSetFilterValue() == other.GetSetFilterValue();
}

bool KxCutSurface::SetIFS(KxPartIFS* ifs)
{
  // Only the pointer is compared, so editing the same face set in place counts no change here.
  if (ifs == m_pIFS) return false;
  kxcutsurface_Swap(m_pIFS, ifs);
  Touch();
  return true;
}

bool KxCutSurface::SetNodes(KxNodes* nodes)
{
  if (nodes == m_pNodes) return false;
  kxcutsurface_Swap(m_pNodes, nodes);
  Touch();
  return true;
}

bool KxCutSurface::SetTransformationMatrix(const KxMatrix4& matrix)
{
  return ChangeField(m_transformation, matrix);
}
