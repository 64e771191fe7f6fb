#pragma once
// A cut plane: the model sliced by a plane through a point with a normal, the slice
// showing a scalar result as fringes, another as contour lines and a vector result as
// arrows, optionally sampled on a regular grid laid in the plane.
#include "KxSceneItemDefinition.h"  // base class
#include "KxVector.h"               // positions are held by value

class KxMatrix4;

class KxCutPlane : public KxSceneItemDefinition {
 public:
  KxCutPlane();
  ~KxCutPlane() override;

  // The setters store and count a change only when the value differs (exactly, vectors
  // component by component); each returns whether it did.
  const KxVector& GetPoint() const { return m_point; }
  bool SetPoint(const KxVector& point);
  const KxVector& GetNormal() const { return m_normal; }
  bool SetNormal(const KxVector& normal);
  // The mapped scalar is taken node-averaged and the slice shows per-node values; off,
  // the result's own mapping is used.
  bool GetUsePerNodeScalarResult() const { return m_bUsePerNodeScalarResult; }
  bool SetUsePerNodeScalarResult(bool on);
  // The sum of all vectors on the slice is shown as one arrow with a label.
  bool GetShowResultant() const { return m_bShowResultant; }
  bool SetShowResultant(bool on);
  // A clip plane switched off while this plane is drawn, so that a clip plane placed on
  // the cut plane does not clip the slice itself; -1 for none.
  int GetAssociatedClipPlaneID() const { return m_iAssociatedClipPlaneID; }
  bool SetAssociatedClipPlaneID(int id);
  // The regular grid: spacing (relative to the model box or absolute, set together),
  // offsets of the first point in both grid directions and rotation about the normal in
  // radians.
  bool GetComputeGrid() const { return m_bComputeGrid; }
  bool SetComputeGrid(bool on);
  float GetGridSpacing() const { return m_fGridSpacing; }
  bool GetRelativeGridSpacing() const { return m_bRelativeGridSpacing; }
  bool SetGridSpacing(float spacing, bool relative);
  float GetGridOffsetI() const { return m_fGridOffsetI; }
  bool SetGridOffsetI(float offset);
  float GetGridOffsetJ() const { return m_fGridOffsetJ; }
  bool SetGridOffsetJ(float offset);
  float GetGridRotation() const { return m_fGridRotation; }
  bool SetGridRotation(float radians);
  // The slice's nodes are moved along the normal by the vectors' normal component.
  bool GetVecResAsDisplacement() const { return m_bVecResAsDisplacement; }
  bool SetVecResAsDisplacement(bool on);
  // The plane follows the transformation of the frame's part with this index; -1: fixed.
  int GetAttachToPartIndex() const { return m_iAttachToPartIndex; }
  bool SetAttachToPartIndex(int index);
  // Moves the plane by the matrix: the point as a point, the normal as a direction. A
  // change counts.
  void Transform(const KxMatrix4& matrix);

 private:
  KxVector m_point;
  KxVector m_normal{0.0f, 0.0f, 1.0f};
  bool m_bUsePerNodeScalarResult = true;
  bool m_bShowResultant = false;
  int m_iAssociatedClipPlaneID = -1;
  bool m_bComputeGrid = false;
  float m_fGridSpacing = 0.1f;
  bool m_bRelativeGridSpacing = true;
  float m_fGridOffsetI = 0.5f;
  float m_fGridOffsetJ = 0.5f;
  float m_fGridRotation = 0.0f;
  bool m_bVecResAsDisplacement = false;
  int m_iAttachToPartIndex = -1;
};

// A manager's owning list of cut plane definitions.
class KxCutPlaneArray : public KxSceneItemArrayOf<KxCutPlane> {};
