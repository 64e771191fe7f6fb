#include "KxDataFEMModel.h"

#include <algorithm>

#include "KxArray.h"
#include "KxDataElementResult.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMPart.h"
#include "KxDataSet.h"
#include "KxIntPair.h"
#include "KxIntPairArray.h"

namespace {

const char kFEMModelFile[] = "KxODataFEMModel";

}  // namespace

KxDataFEMModel::KxDataFEMModel()
{
  SetClassName("KxDataFEMModel");
}

KxDataFEMModel::~KxDataFEMModel()
{
  m_apElementResults.RemoveAll();
  KxRefCountClass::Release(m_pGeometry);
}

void KxDataFEMModel::SetGeometry(KxDataFEMGeometry* geometry)
{
  if (geometry == m_pGeometry) return;
  KxRefCountClass::AddRef(geometry);
  KxRefCountClass::Release(m_pGeometry);
  m_pGeometry = geometry;
}

int KxDataFEMModel::GetPartIndex(int partID) const
{
  return m_pGeometry ? m_pGeometry->GetPartIndex(partID) : -1;
}

// ---------------------------------------------------------------- element results

void KxDataFEMModel::SetElementResultAt(int index, KxDataElementResult* result)
{
  m_apElementResults.SetAt(index, result, true);
}

bool KxDataFEMModel::SetNumElementResults(int n)
{
  return m_apElementResults.SetSize(n, -1);
}

int KxDataFEMModel::FindElementResultIndex(const KxIntCoord2D& key) const
{
  return m_apElementResults.FindIndex(
      [&key](const KxDataElementResult& r) { return r.GetKey() == key; });
}

KxDataElementResult* KxDataFEMModel::GetElementResult(const KxIntCoord2D& key) const
{
  const int index = FindElementResultIndex(key);
  return index >= 0 ? m_apElementResults.GetAt(index) : nullptr;
}

bool KxDataFEMModel::RemoveElementResultAt(int index)
{
  return m_apElementResults.RemoveEntry(index);
}

bool KxDataFEMModel::RemoveElementResult(const KxIntCoord2D& key)
{
  return m_apElementResults.RemoveEntry(FindElementResultIndex(key));
}

bool KxDataFEMModel::RemoveElementResults(const KxIntPairArray& keys)
{
  for (int k = 0; k < keys.GetCount(); k++) RemoveElementResult(keys.Get(k));
  return true;
}

int KxDataFEMModel::AddElementResult(KxDataElementResult* result)
{
  return m_apElementResults.AddEntry(result);
}

// ---------------------------------------------------------------- clean-up

int KxDataFEMModel::DeleteUnusedResults(const KxIntPairArray&, const KxIntPairArray&)
{
  int removed = 0;
  for (int i = m_apElementResults.GetSize() - 1; i >= 0; i--) {
    KxDataElementResult* result = m_apElementResults.GetAt(i);
    if (!result) continue;
    // A per-part entry with more than the result's own reference is shown somewhere.
    int highest = 0;
    for (int p = 0; p < result->GetNumPartResults(); p++)
      if (KxDataPartElementResult* part = result->GetPartResult(p))
        highest = std::max(highest, KxRefCountClass::GetRefCount(part));
    if (highest == 1 && m_apElementResults.RemoveEntry(i)) removed++;
  }
  return removed;
}

// ---------------------------------------------------------------- set filling

bool KxDataFEMModel::AddElementsByPropertyToSet(KxDataSet& set, int property, int partID,
                                                const KxIntArray& values) const
{
  if (set.GetItemType() != 4 || !m_pGeometry || property < 0 || property > 2) return false;
  // The values sorted once, so that each element costs a bisection.
  KxIntArray sorted;
  if (values.GetCount() > 0 && !sorted.Set(values, -1, 0, 0))
    return KxReportAllocError("KxDataFEMModel::AddElementsByPropertyToSet()", kFEMModelFile,
                              __LINE__);
  sorted.Sort(true);
  const int geometryID = m_pGeometry->GetID();
  for (int i = 0; i < m_pGeometry->GetNumParts(); i++) {
    const KxDataFEMPart* part = m_pGeometry->GetPart(i);
    if (!part || (partID != -1 && part->GetID() != partID) || !part->GetElements()) continue;
    const int* propertyValues = part->GetElements()->GetUserPropertyValues(property);
    if (!propertyValues) continue;
    for (int e = 0; e < part->GetNumElements(); e++)
      if (sorted.FindSorted(propertyValues[e]) >= 0)
        set.Add(KxPartItem(-1, -1, geometryID, part->GetID(), e, 255));
  }
  return true;
}
