/*
 * Derives display data from symmetric tensors and keeps value ranges at two levels. A part splits
 * its flat float array into groups of six and computes principal values, directions and matrices
 * on request; the result record runs the same step over its parts and merges their ranges.
 * Matrices are built from the stored directions, and principal ranges from the stored principal
 * values, so the principal values must be computed before either. Nothing here notices a change of
 * the values by itself.
 */
#include "KxDataTensorResult.h"

#include "KxDataResults_p.h"
#include "KxMatrix4.h"
#include "KxTensor.h"

KxDataPartTensorResult::KxDataPartTensorResult() : m_pValues(new KxFloatArray)
{
  SetClassName("KxDataPartTensorResult");
}

KxDataPartTensorResult::~KxDataPartTensorResult()
{
  delete m_pValues;
}

void KxDataPartTensorResult::SetValues(KxFloatArray* values)
{
  kxres::ReplaceOrEmpty(m_pValues, values);
}

int KxDataPartTensorResult::GetNumTensors() const
{
  // Integer division drops an incomplete last group: 14 floats give 2 tensors, and the last two
  // floats are not read.
  return m_pValues->GetCount() / 6;
}

KxFloatRangeID& KxDataPartTensorResult::GetComponentRange(KxFloatRangeID& out, int component) const
{
  out = m_componentRanges[component];
  return out;
}

KxFloatRangeID& KxDataPartTensorResult::GetPrincipalValueRange(KxFloatRangeID& out, int k) const
{
  out = m_principalRanges[k];
  return out;
}

void KxDataPartTensorResult::UpdateComponentRanges()
{
  const int n = GetNumTensors();
  const float* v = m_pValues->GetData();
  for (int c = 0; c < 6; c++) {
    KxFloatRangeID& range = m_componentRanges[c];
    range.Reset();
    // The tensor index goes along with the value as its ID. For tensor k = 2 and component c = 3
    // the float read is 6 * 2 + 3 = 15.
    for (int k = 0; k < n; k++) range.Update(v[6 * k + c], k);
  }
}

void KxDataPartTensorResult::UpdatePrincipalValueRanges()
{
  for (KxFloatRangeID& range : m_principalRanges) range.Reset();
  for (int k = 0; k < m_principalValues.GetCount(); k++) {
    const KxVector& p = m_principalValues[k];
    m_principalRanges[0].Update(p.x, k);
    m_principalRanges[1].Update(p.y, k);
    m_principalRanges[2].Update(p.z, k);
  }
}

namespace {

template <class A>
bool kxtres_Size(A& a, int n)
{
  // An empty part frees its array and counts as success, so it does not stop the principal values
  // of the parts after it.
  if (n <= 0) {
    a.Free();
    return true;
  }
  return a.Resize(n, -1, true);
}

}  // namespace

bool KxDataPartTensorResult::ComputePrincipalValues()
{
  const int n = GetNumTensors();
  if (!kxtres_Size(m_principalValues, n)) return false;
  for (KxVectorArray& d : m_directions)
    if (!kxtres_Size(d, n)) return false;
  const float* v = m_pValues->GetData();
  for (int k = 0; k < n; k++) {
    KxVector directions[3];
    KxPrincipalValues(v + 6 * k, 6, 0, &m_principalValues[k], directions);
    for (int i = 0; i < 3; i++) m_directions[i][k] = directions[i];
  }
  return true;
}

bool KxDataPartTensorResult::ComputeMatrices()
{
  // The count comes from the stored directions, not from the values, so this fails until
  // ComputePrincipalValues has run for a non-empty part.
  const int n = m_directions[0].GetCount();
  if (n <= 0 || m_directions[1].GetCount() < n || !kxtres_Size(m_matrices, n)) return false;
  // Two axes and their images fix a rotation, so the third direction is not needed.
  const KxVector axes[2] = {KxVector(1.0f, 0.0f, 0.0f), KxVector(0.0f, 1.0f, 0.0f)};
  for (int k = 0; k < n; k++) {
    const KxVector target[2] = {m_directions[0][k], m_directions[1][k]};
    KxComputeAlignment(axes, target, nullptr, nullptr, m_matrices[k]);
  }
  return true;
}

KxDataTensorResult::KxDataTensorResult()
{
  SetClassName("KxDataTensorResult");
}

KxDataTensorResult::~KxDataTensorResult() = default;

int KxDataTensorResult::GetResultMapping() const
{
  return m_apParts.GetFirstMapping();
}

bool KxDataTensorResult::ComputePrincipalValues()
{
  for (int i = 0; i < m_apParts.GetSize(); i++)
    if (m_apParts.Get(i) && !m_apParts.Get(i)->ComputePrincipalValues()) return false;
  return true;
}

bool KxDataTensorResult::ComputeMatrices()
{
  for (int i = 0; i < m_apParts.GetSize(); i++)
    if (m_apParts.Get(i) && !m_apParts.Get(i)->ComputeMatrices()) return false;
  return true;
}

void KxDataTensorResult::UpdateComponentRanges()
{
  for (KxFloatRangeID& range : m_componentRanges) range.Reset();
  KxFloatRangeID part;
  for (int i = 0; i < m_apParts.GetSize(); i++) {
    KxDataPartTensorResult* r = m_apParts.Get(i);
    if (!r) continue;
    // The part recomputes first; merging before that would take over its ranges from an earlier
    // call.
    r->UpdateComponentRanges();
    for (int c = 0; c < 6; c++) m_componentRanges[c].Merge(r->GetComponentRange(part, c));
  }
}

void KxDataTensorResult::UpdatePrincipalValueRanges()
{
  for (KxFloatRangeID& range : m_principalRanges) range.Reset();
  KxFloatRangeID part;
  for (int i = 0; i < m_apParts.GetSize(); i++) {
    KxDataPartTensorResult* r = m_apParts.Get(i);
    if (!r) continue;
    r->UpdatePrincipalValueRanges();
    for (int k = 0; k < 3; k++) m_principalRanges[k].Merge(r->GetPrincipalValueRange(part, k));
  }
}
