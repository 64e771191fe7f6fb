/*
 * Keeps the beam sections of an element block and, per element, a section index, an orientation
 * and a run of eccentricity vectors. SetNumItems sizes the per-element arrays and has to run
 * before the per-element setters, which write by element number and grow nothing. AddItem fills
 * the separate section list, and GetItemForElement joins the two through the element's index.
 */
#include "KxElementExpansionManager.h"

#include <new>

#include "KxBeamCrossSection.h"

KxElementExpansionManager::KxElementExpansionManager(int eccentricitiesPerElement)
    : m_iEccentricitiesPerElement(eccentricitiesPerElement)
{}

KxElementExpansionManager::~KxElementExpansionManager()
{
  m_apItems.RemoveAll();
  delete m_pEccentricities;
}

bool KxElementExpansionManager::SetNumItems(int count, bool resetIndices)
{
  if (count < 0) count = 0;
  const KxVector zero(0.0f, 0.0f, 0.0f);
  const int oldCount = m_aiItemIndices.GetCount();
  if (count == 0) {
    m_aiItemIndices.Free();
    m_avOrientations.Free();
  } else if (!m_aiItemIndices.Resize(count, -1, true) || !m_avOrientations.Alloc(count, -1, true)) {
    return KxReportAllocError("KxElementExpansionManager::SetNumItems()",
                              "KxElementExpansionManager", __LINE__);
  }
  if (count > 0) m_avOrientations.SetAll(zero);
  // Without a reset the old entries survive the resize and just the added ones become -1: going
  // from 3 to 5 elements writes entries 3 and 4.
  for (int i = resetIndices ? 0 : oldCount; i < count; i++) m_aiItemIndices[i] = -1;
  delete m_pEccentricities;
  m_pEccentricities = nullptr;
  // Formed in 64 bits so that a product beyond INT_MAX is refused below instead of wrapping. A
  // product of zero leaves the pointer null, which the eccentricity accessors test for.
  const long long vectors = static_cast<long long>(count) * m_iEccentricitiesPerElement;
  if (vectors > 0) {
    m_pEccentricities =
        vectors > INT_MAX || KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxVectorArray;
    if (!m_pEccentricities || !m_pEccentricities->Alloc(static_cast<int>(vectors), -1, true)) {
      delete m_pEccentricities;
      m_pEccentricities = nullptr;
      return KxReportAllocError("KxElementExpansionManager::SetNumItems()",
                                "KxElementExpansionManager", __LINE__);
    }
    m_pEccentricities->SetAll(zero);
  }
  return true;
}

int KxElementExpansionManager::AddItem(KxBeamCrossSection* section)
{
  const int index = m_apItems.Add(section);
  if (index < 0) delete section;
  return index;
}

int KxElementExpansionManager::GetNumItems(bool countAll) const
{
  if (countAll) return m_apItems.GetSize();
  int n = 0;
  for (int i = 0; i < m_apItems.GetSize(); i++)
    if (m_apItems.GetAt(i)) n++;
  return n;
}

KxBeamCrossSection* KxElementExpansionManager::GetItemForElement(int element) const
{
  if (m_bShareFirstItem) return m_apItems.GetSize() > 0 ? m_apItems.GetAt(0) : nullptr;
  // The range check covers both -1 and an index whose section has not been added yet.
  const int index = m_aiItemIndices[element];
  return index >= 0 && index < m_apItems.GetSize() ? m_apItems.GetAt(index) : nullptr;
}

void KxElementExpansionManager::SetElementOrientation(int element, const KxVector& orientation)
{
  KxVector v = orientation;
  v.Normalize();
  m_avOrientations[element] = v;
}

void KxElementExpansionManager::SetEccentricity(int element, int endNode, const KxVector& v)
{
  // The vectors lie flat, element after element: with 3 per element, end node 1 of element 2 is
  // entry 2 * 3 + 1 = 7. An end node out of range would land in another element's run.
  if (!m_pEccentricities || endNode < 0 || endNode >= m_iEccentricitiesPerElement) return;
  (*m_pEccentricities)[element * m_iEccentricitiesPerElement + endNode] = v;
}

KxVector KxElementExpansionManager::GetEccentricity(int element, int endNode) const
{
  if (!m_pEccentricities || endNode < 0 || endNode >= m_iEccentricitiesPerElement)
    return KxVector(0.0f, 0.0f, 0.0f);
  return (*m_pEccentricities)[element * m_iEccentricitiesPerElement + endNode];
}
