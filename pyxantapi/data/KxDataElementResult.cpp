#include "KxDataElementResult.h"

#include <cmath>
#include <new>
#include <type_traits>

#include "KxMath.h"  // KX_FLOAT_UNDEFINED_LIMIT

namespace {

const char* const kxder_ElementResultsFile = "KxODataElementResults";
const char* const kxder_TemplateArrayFile = "KxOTemplateArray";

bool kxder_IsDefined(float v)
{
  return v <= KX_FLOAT_UNDEFINED_LIMIT;
}

bool kxder_IsDefined(const KxVector& v)
{
  return kxder_IsDefined(v.x) && kxder_IsDefined(v.y) && kxder_IsDefined(v.z);
}

// Exactly n entries with count n (contents undefined); an empty array for n below 1.
// Alloc does not report: the caller does.
template <class A>
bool kxder_SizeExactly(A& array, int n)
{
  if (n < 1) {
    array.Free();
    return true;
  }
  return array.Alloc(n, -1, true);
}

// to becomes a copy of from's elements in use, count included. Set reports a failure.
template <class A>
bool kxder_CopyExactly(A& to, const A& from)
{
  to.Free();
  return to.Set(from.GetData(), from.GetCount(), 0);
}

// Drops the elements from count on (an array that did not grow keeps its own).
template <class A>
void kxder_Truncate(A& array, int count)
{
  if (array.GetCount() > count) array.Remove(count, array.GetCount() - count);
}

// Each record of from copied into a new record at the same slot of to (sized alike);
// null slots stay null. False after a record that cannot be allocated or copied.
template <class A>
bool kxder_CopySlots(A& to, const A& from, const char* function)
{
  for (int e = 0; e < from.GetSize(); e++) {
    const auto* source = from.GetAt(e);
    if (!source) continue;
    typedef typename std::remove_const<typename std::remove_pointer<decltype(source)>::type>::type
        Record;
    Record* copy = KxAllocationFailsNow() ? nullptr : new (std::nothrow) Record;
    if (!copy) return KxReportAllocError(function, kxder_ElementResultsFile, __LINE__);
    to.SetAt(e, copy, true);
    if (!copy->Copy(*source)) return false;
  }
  return true;
}

}  // namespace

// ============================================================================ 1D

KxDataElementResult1D::KxDataElementResult1D()
{
  SetClassName("KxDataElementResult1D");
}

KxDataElementResult1D::~KxDataElementResult1D() = default;

bool KxDataElementResult1D::SetNumValues(int n)
{
  if (n < 1) {
    m_avPositions.Free();
    m_afValues.Free();
    return true;
  }
  if (!kxder_SizeExactly(m_avPositions, n) || !kxder_SizeExactly(m_afValues, n))
    return KxReportAllocError("KxDataElementResult1D::SetNumValues()", kxder_TemplateArrayFile,
                              __LINE__);
  return true;
}

bool KxDataElementResult1D::AddValue(const KxVector& position, float value)
{
  // The two arrays are parallel: a value that cannot be appended takes its position
  // back out, so that the next append does not pair a position with the wrong value.
  const int count = m_afValues.GetCount();
  if (m_avPositions.Add(position) && m_afValues.Add(value)) return true;
  // The array that could not grow has reported it.
  kxder_Truncate(m_avPositions, count);
  return false;
}

void KxDataElementResult1D::ScaleValues(float factor)
{
  if (factor == 1.0f) return;
  for (int i = 0; i < m_afValues.GetCount(); i++)
    if (kxder_IsDefined(m_afValues[i])) m_afValues[i] *= factor;
}

bool KxDataElementResult1D::Copy(const KxDataElementResult1D& from)
{
  if (&from == this) return true;
  if (!kxder_CopyExactly(m_avPositions, from.m_avPositions) ||
      !kxder_CopyExactly(m_afValues, from.m_afValues))
    return false;
  m_ubParametricPositions = from.m_ubParametricPositions;
  return true;
}

// ============================================================================ 3D

KxDataElementResult3D::KxDataElementResult3D()
{
  SetClassName("KxDataElementResult3D");
}

KxDataElementResult3D::~KxDataElementResult3D() = default;

bool KxDataElementResult3D::SetNumItems(int n)
{
  static const char* const kFunction = "KxDataElementResult3D::SetNumItems()";
  m_avPositions.Free();
  m_avVectors.Free();
  if (n < 1) {
    m_aiItemKinds.Free();
    m_aItemColors.SetSize(0);
    return true;
  }
  if (!kxder_SizeExactly(m_avVectors, n) || !kxder_SizeExactly(m_avPositions, n) ||
      !kxder_SizeExactly(m_aiItemKinds, n))
    return KxReportAllocError(kFunction, kxder_TemplateArrayFile, __LINE__);
  if (!m_aItemColors.SetSize(n)) return false;
  for (int i = 0; i < n; i++) {
    m_aiItemKinds[i] = 1;
    m_aItemColors[i] = KxColor3ub(255, 255, 255);
  }
  return true;
}

bool KxDataElementResult3D::AddItem(const KxVector& position, const KxVector& vector, int kind)
{
  const int count = m_avVectors.GetCount();
  if (AppendItem(position, vector, kind)) return true;
  kxder_Truncate(m_avPositions, count);
  kxder_Truncate(m_avVectors, count);
  return false;
}

bool KxDataElementResult3D::AddItem(const KxVector& position, const KxVector& vector, int kind,
                                    const KxColor3ub& rgb)
{
  const int count = m_avVectors.GetCount();
  if (AppendItem(position, vector, kind) && m_aItemColors.Add(rgb) >= 0) return true;
  kxder_Truncate(m_avPositions, count);
  kxder_Truncate(m_avVectors, count);
  return false;
}

bool KxDataElementResult3D::AppendItem(const KxVector& position, const KxVector& vector, int kind)
{
  // The kind array has one slot per item; it is grown to the new item count, so a kind
  // array that lagged behind (readers that size items without kinds) is filled up.
  const int n = m_avVectors.GetCount() + 1;
  if (!m_avPositions.Add(position) || !m_avVectors.Add(vector)) return false;
  if (m_aiItemKinds.GetCount() < n && !m_aiItemKinds.SetGrow(n - 1, kind)) return false;
  m_aiItemKinds[n - 1] = kind;
  return true;
}

void KxDataElementResult3D::ScaleVectors(float factor)
{
  for (int i = 0; i < m_avVectors.GetCount(); i++)
    if (kxder_IsDefined(m_avVectors[i])) m_avVectors[i] *= factor;
}

bool KxDataElementResult3D::Copy(const KxDataElementResult3D& from)
{
  if (&from == this) return true;
  if (!kxder_CopyExactly(m_avPositions, from.m_avPositions) ||
      !kxder_CopyExactly(m_avVectors, from.m_avVectors) ||
      !kxder_CopyExactly(m_aiItemKinds, from.m_aiItemKinds))
    return false;
  if (!m_aItemColors.SetSize(from.m_aItemColors.GetSize())) return false;
  for (int i = 0; i < from.m_aItemColors.GetSize(); i++) m_aItemColors[i] = from.m_aItemColors[i];
  m_ubParametricPositions = from.m_ubParametricPositions;
  m_ubParametricVectors = from.m_ubParametricVectors;
  m_ubRangeFilter = from.m_ubRangeFilter;
  return true;
}

// ============================================================================ per part

KxDataPartElementResult::KxDataPartElementResult()
{
  SetClassName("KxDataPartElementResult");
}

KxDataPartElementResult::~KxDataPartElementResult() = default;

int KxDataPartElementResult::GetTotalNum1DValues() const
{
  int total = 0;
  for (int i = 0; i < m_ap1D.GetSize(); i++)
    if (m_ap1D.GetAt(i)) total += m_ap1D.GetAt(i)->GetNumValues();
  return total;
}

int KxDataPartElementResult::GetTotalNum3DItems() const
{
  int total = 0;
  for (int i = 0; i < m_ap3D.GetSize(); i++)
    if (m_ap3D.GetAt(i)) total += m_ap3D.GetAt(i)->GetNumItems();
  return total;
}

bool KxDataPartElementResult::ComputeValueRange(KxFloatRange& range) const
{
  for (int e = 0; e < m_ap1D.GetSize(); e++) {
    const KxDataElementResult1D* r = m_ap1D.GetAt(e);
    if (!r) continue;
    for (int i = 0; i < r->GetNumValues(); i++) range.Update(r->GetValue(i));
  }
  return range.IsValid();
}

bool KxDataPartElementResult::ComputeVectorLengthRange(KxFloatRange& range) const
{
  for (int e = 0; e < m_ap3D.GetSize(); e++) {
    const KxDataElementResult3D* r = m_ap3D.GetAt(e);
    if (!r) continue;
    // An undefined vector has components above 2.99e38: its length is not a value.
    for (int i = 0; i < r->GetNumItems(); i++)
      if (kxder_IsDefined(r->GetVector(i))) range.Update(r->GetVector(i).Length());
  }
  return range.IsValid();
}

void KxDataPartElementResult::RemoveElements(const KxIntArray& indices)
{
  if (m_ap1D.GetSize() > 0)
    for (int k = indices.GetCount() - 1; k >= 0; k--)
      if (indices[k] >= 0 && indices[k] < m_ap1D.GetSize()) m_ap1D.RemoveAt(indices[k], 1, true);
  if (m_ap3D.GetSize() > 0)
    for (int k = indices.GetCount() - 1; k >= 0; k--)
      if (indices[k] >= 0 && indices[k] < m_ap3D.GetSize()) m_ap3D.RemoveAt(indices[k], 1, true);
}

bool KxDataPartElementResult::InsertElements(int index, int n)
{
  if (index < 0 || n < 1) return true;
  if (m_ap1D.GetSize() > 0 && !m_ap1D.InsertAt(index, nullptr, n)) return false;
  if (m_ap3D.GetSize() > 0 && !m_ap3D.InsertAt(index, nullptr, n)) return false;
  return true;
}

bool KxDataPartElementResult::Copy(const KxDataPartElementResult& from)
{
  static const char* const kFunction = "KxDataPartElementResult::Copy()";
  if (&from == this) return true;
  m_ap1D.SetSize(0);
  m_ap3D.SetSize(0);
  // The slot arrays report their own failure.
  if (!m_ap1D.SetSize(from.m_ap1D.GetSize()) || !m_ap3D.SetSize(from.m_ap3D.GetSize()))
    return false;
  return kxder_CopySlots(m_ap1D, from.m_ap1D, kFunction) &&
         kxder_CopySlots(m_ap3D, from.m_ap3D, kFunction);
}

// ============================================================================ whole model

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
