#pragma once
// Mirroring of a frame set: the model drawn again as copies transformed by the handler's
// matrices, and once more reflected. The frames ask it for the copies' boxes; the frame
// set resets it with the case.
#include "KxMatrix4.h"  // the matrices are held by value
#include "KxObject.h"   // base class
#include "KxPlane.h"    // the symmetry planes are held by value
#include "KxVector.h"   // the plane orientations are held by value

class KxDrawContext;
class KxFrame;
class KxPropertyGroup;
class KxPropertyGroupAPI;

class KxMirrorHandler : public KxObject {
 public:
  KxMirrorHandler();
  ~KxMirrorHandler() override;

  // Back to the default settings: mirroring off, no copies, no reflection.
  void Reset();

  bool IsMirroringEnabled() const { return m_bEnabled; }
  void SetMirroringEnabled(bool on) { m_bEnabled = on; }
  // The copies drawn besides the model, each with its matrix (at most kMaxCopies).
  int GetNumCopies() const { return m_iNumCopies; }
  // False for a count outside 0..kMaxCopies.
  bool SetNumCopies(int n);
  const KxMatrix4& GetCopyMatrix(int k) const { return m_copyMatrices[k]; }
  void SetCopyMatrix(int k, const KxMatrix4& matrix) { m_copyMatrices[k] = matrix; }
  // False when no reflection is defined.
  bool GetReflectionMatrix(KxMatrix4* matrix) const;
  void SetReflectionMatrix(const KxMatrix4* matrix);

  static const int kMaxCopies = 8;

  // The symmetry settings the user gives: two symmetry planes (which 1 plane 1, any other
  // value plane 2) and a master plane ((0, 0, 0, 0): none), each with the in-plane
  // direction its preview square is laid along; setting a plane recomputes its
  // direction. Reflective symmetry mirrors through the planes, otherwise the model is
  // turned about their common line.
  bool GetReflectiveSymmetry() const { return m_bReflective; }
  void SetReflectiveSymmetry(bool on) { m_bReflective = on; }
  void SetPlane(int which, const KxPlane& plane);
  const KxPlane& GetPlane(int which) const { return which == 1 ? m_plane1 : m_plane2; }
  void SetPlaneOrientation(int which, const KxVector& orientation);
  const KxVector& GetPlaneOrientation(int which) const
  {
    return which == 1 ? m_orientation1 : m_orientation2;
  }
  void SetMasterPlane(const KxPlane& plane);
  void ClearMasterPlane() { m_masterPlane = KxPlane(); }
  const KxPlane& GetMasterPlane() const { return m_masterPlane; }
  void SetMasterPlaneOrientation(const KxVector& orientation) { m_masterOrientation = orientation; }
  const KxVector& GetMasterPlaneOrientation() const { return m_masterOrientation; }
  // Previews: which 0 both planes, 1 plane 1, 2 plane 2, anything else nothing.
  void SetShowPlane(int which, bool on);
  bool GetShowPlane(int which) const { return which == 1 ? m_bShowPlane1 : m_bShowPlane2; }
  void SetShowMasterPlane(bool on) { m_bShowMasterPlane = on; }
  bool GetShowMasterPlane() const { return m_bShowMasterPlane; }
  float GetArrowSize() const { return m_fArrowSize; }
  void SetArrowSize(float size) { m_fArrowSize = size; }
  // The previews of the shown planes around the frame's box: translucent squares of the
  // box's diagonal with their normals as arrows. Drawn once after the frame's copies.
  void DrawPlanes(KxDrawContext* dc, KxFrame* frame) const;

  // Class 120 with the frame-set ID as its path. True.
  bool GetPropertyGroup(KxPropertyGroupAPI* group, int frameSetID) const;
  // Reads the planes first (the older identifiers 16006-16013 win over 17006-17013 when
  // both are present), then every switch in the group's order under its current or
  // older identifier. A number of copies the handler cannot hold is passed by. True.
  bool ApplyPropertyGroup(const KxPropertyGroup& group);

 private:
  bool m_bEnabled = false;
  int m_iNumCopies = 0;
  KxMatrix4 m_copyMatrices[kMaxCopies];
  bool m_bHasReflection = false;
  KxMatrix4 m_reflection;
  bool m_bReflective = true;
  bool m_bShowPlane1 = false;
  bool m_bShowPlane2 = false;
  bool m_bShowMasterPlane = false;
  KxPlane m_plane1;
  KxPlane m_plane2;
  KxPlane m_masterPlane;
  KxVector m_orientation1;
  KxVector m_orientation2;
  KxVector m_masterOrientation;
  float m_fArrowSize = 1.0f;
};
