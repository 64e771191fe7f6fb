#include "KxSelection.h"

#include <climits>
#include <cstddef>
#include <new>

namespace {

const char kSelectionFile[] = "KxOSelection";

}  // namespace

KxSelectItem::KxSelectItem()
{
  SetClassName("KxSelectItem");
  intersectPoint.SetUndefined();
}

KxSelectItem::KxSelectItem(const KxSelectItem& other) : KxSelectItem()
{
  *this = other;
}

KxSelectItem& KxSelectItem::operator=(const KxSelectItem& other)
{
  ubPartType = other.ubPartType;
  partTypeItem = other.partTypeItem;
  iPartTypeVersion = other.iPartTypeVersion;
  iGeometryID = other.iGeometryID;
  iFEMModelID = other.iFEMModelID;
  part = other.part;
  frame = other.frame;
  element = other.element;
  node = other.node;
  iPolygonIdx = other.iPolygonIdx;
  iEdgeIdx = other.iEdgeIdx;
  ubElementNode = other.ubElementNode;
  ubElementFace = other.ubElementFace;
  ubElementFaceNode = other.ubElementFaceNode;
  intersectPoint = other.intersectPoint;
  return *this;
}

KxPickItem::KxPickItem()
{
  SetClassName("PickItem");
}

KxPickItem::KxPickItem(const KxPickItem& other) : KxPickItem()
{
  *this = other;
}

KxPickItem& KxPickItem::operator=(const KxPickItem& other)
{
  KxSelectItem::operator=(other);
  distance = other.distance;
  addToSelection = other.addToSelection;
  intValue = other.intValue;
  pointerValue = other.pointerValue;
  return *this;
}

KxPickResult::KxPickResult()
{
  SetClassName("KxPickResult");
}

KxPickResult::~KxPickResult()
{
  Clear();
  delete[] m_ppItems;
}

bool KxPickResult::Add(const KxPickItem& item)
{
  if (!m_bKeepAll && m_iNumItems > 0) {
    *m_ppItems[0] = item;
    return true;
  }
  if (m_iNumItems == m_iCapacity) {
    int capacity = m_iCapacity < 4 ? 4 : m_iCapacity * 2;
    KxPickItem** grown = new (std::nothrow) KxPickItem*[size_t(capacity)];
    if (!grown) return KxReportAllocError("KxPickResult::Add()", kSelectionFile, __LINE__);
    for (int i = 0; i < m_iNumItems; i++) grown[i] = m_ppItems[i];
    delete[] m_ppItems;
    m_ppItems = grown;
    m_iCapacity = capacity;
  }
  KxPickItem* copy = new (std::nothrow) KxPickItem(item);
  if (!copy) return KxReportAllocError("KxPickResult::Add()", kSelectionFile, __LINE__);
  m_ppItems[m_iNumItems++] = copy;
  return true;
}

void KxPickResult::Clear()
{
  for (int i = 0; i < m_iNumItems; i++) delete m_ppItems[i];
  m_iNumItems = 0;
}

KxPickItem* KxPickResult::GetItem(int i) const
{
  return i >= 0 && i < m_iNumItems ? m_ppItems[i] : nullptr;
}

KxRaySpecification::KxRaySpecification()
{
  windowPosition[0] = INT_MAX;
  windowPosition[1] = INT_MAX;
}

KxRaySpecification KxRaySpecification::DerivedFrom(const KxRaySpecification& other)
{
  KxRaySpecification ray;
  ray.rayPoint = other.rayPoint;
  ray.rayVect = other.rayVect;
  ray.growthFactor = other.growthFactor;
  return ray;
}
