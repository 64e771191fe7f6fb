/*
 * Stores the settings of a cut plane. Nearly every setter passes its member and the new value to
 * the inherited ChangeField and returns its answer. Transform ends in the same setters, so a moved
 * plane is counted like one set by hand.
 */
#include "KxCutPlane.h"

#include "KxMatrix4.h"

KxCutPlane::KxCutPlane() = default;

KxCutPlane::~KxCutPlane() = default;

bool KxCutPlane::SetPoint(const KxVector& point)
{
  return ChangeField(m_point, point);
}

bool KxCutPlane::SetNormal(const KxVector& normal)
{
  return ChangeField(m_normal, normal);
}

bool KxCutPlane::SetUsePerNodeScalarResult(bool on)
{
  return ChangeField(m_bUsePerNodeScalarResult, on);
}

bool KxCutPlane::SetShowResultant(bool on)
{
  return ChangeField(m_bShowResultant, on);
}

bool KxCutPlane::SetAssociatedClipPlaneID(int id)
{
  return ChangeField(m_iAssociatedClipPlaneID, id);
}

bool KxCutPlane::SetComputeGrid(bool on)
{
  return ChangeField(m_bComputeGrid, on);
}

bool KxCutPlane::SetGridSpacing(float spacing, bool relative)
{
  // Spacing and flag are one setting: both are compared first and a single Touch covers them, so
  // 0.1 relative to 0.1 absolute still returns true.
  if (spacing == m_fGridSpacing && relative == m_bRelativeGridSpacing) return false;
  m_fGridSpacing = spacing;
  m_bRelativeGridSpacing = relative;
  Touch();
  return true;
}

bool KxCutPlane::SetGridOffsetI(float offset)
{
  return ChangeField(m_fGridOffsetI, offset);
}

bool KxCutPlane::SetGridOffsetJ(float offset)
{
  return ChangeField(m_fGridOffsetJ, offset);
}

bool KxCutPlane::SetGridRotation(float radians)
{
  return ChangeField(m_fGridRotation, radians);
}

bool KxCutPlane::SetVecResAsDisplacement(bool on)
{
  return ChangeField(m_bVecResAsDisplacement, on);
}

bool KxCutPlane::SetAttachToPartIndex(int index)
{
  return ChangeField(m_iAttachToPartIndex, index);
}

void KxCutPlane::Transform(const KxMatrix4& matrix)
{
  // Works on copies because the setters compare with the members: moved in place, the point would
  // equal itself and no change would count.
  KxVector point = m_point;
  KxVector normal = m_normal;
  point.Transform(matrix);
  normal.TransformVector(matrix);
  SetPoint(point);
  SetNormal(normal);
}
