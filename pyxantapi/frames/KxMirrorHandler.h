#pragma once
// Mirroring of a frame set: a model of which only a sector or a half was computed is shown
// whole. The copies come from two symmetry planes (reflected through them or turned about
// the line where they meet) and, with a master plane, all of them once more reflected
// through it. The frames draw, box and pick the copies; the frame set resets the handler
// with the case.
#include <vector>  // the copies a frame walks

#include "KxMatrix4.h"  // the copies' matrices are returned by value
#include "KxObject.h"   // base class
#include "KxPlane.h"    // the symmetry planes are held by value
#include "KxVector.h"   // the plane orientations are held by value

class KxDrawContext;
class KxFrame;
class KxPropertyGroup;
class KxPropertyGroupAPI;
class KxString;

// The two angles that turn the normal n onto +z: a right-handed rotation about x by
// *angleX, then one about y by *angleY. A normal along x needs only the second.
void KxMirrorAlignAngles(const KxVector& n, float* angleX, float* angleY);

// One drawn instance of the model: where a frame's draw, box and pick put it.
struct KxMirrorCopy {
  // The master plane's reflection (second pass) times the copy's own matrix.
  KxMatrix4 matrix;
  // The matrix turns faces inside out: the front face is reversed while it is drawn.
  bool reversed = false;
  // 0 the model as it is, k the copy drawn through GetCopyMatrix(k - 1).
  int copy = 0;
  // 0 the plain pass, 1 the pass through the master plane.
  int pass = 0;

  // Anything but the model as it is: drawn under its matrix.
  bool IsMoved() const { return copy > 0 || pass > 0; }
};

class KxMirrorHandler : public KxObject {
 public:
  KxMirrorHandler();
  ~KxMirrorHandler() override;

  // Back to the default settings: mirroring off, no passes, planes x = 0 and z = 0 with
  // reflective symmetry, no master plane. The master plane's preview direction is kept.
  void Reset();

  bool IsMirroringEnabled() const { return m_bEnabled; }
  void SetMirroringEnabled(bool on) { m_bEnabled = on; }
  // The copies drawn besides the model (the number of passes), at most kMaxPasses: a
  // sector of 1 degree.
  int GetNumPasses() const { return m_iNumPasses; }
  // False, changing nothing, for a count outside 0..kMaxPasses.
  bool SetNumPasses(int n);
  static constexpr int kMaxPasses = 360;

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
  // Plane 2 through point, its normal the negated normal of plane 1 turned right-handed
  // about axis by the angle (degrees): the planes then enclose a sector of that angle.
  void SetPlane2ByRotation(float degrees, const KxVector& axis, const KxVector& point);
  // A single mirror plane: plane 1 becomes the plane, mirroring is switched on with one
  // pass. The offset is accepted for the callers that pass one and has no lasting effect.
  void SetSingleMirrorPlane(const KxPlane& plane, float offset);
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

  // The number of passes that shows the full model (the sectors between the planes
  // around their common line, less the model itself); stored and returned. At most
  // kMaxPasses.
  int ComputeNumPasses();
  // Whether copy k is reflected (an odd number of reflections): with reflective symmetry
  // every copy of an even k / 2.
  bool IsCopyMirrored(int k) const;
  // The matrix of copy k. False, with the identity, for a copy that parallel planes
  // cannot give and for a symmetry plane without a usable normal.
  bool GetCopyMatrix(int k, KxMatrix4& matrix) const;
  // The reflection through the master plane; false, with the identity, when it has no
  // normal (no second pass).
  bool GetMasterMirrorMatrix(KxMatrix4& matrix) const;
  // Everything a frame draws, boxes and picks, each matrix computed once: the model, its
  // copies when mirroring is on, and all of them once more through the master plane
  // when mirroring is on and the master plane is set.
  void GetDrawnCopies(std::vector<KxMirrorCopy>& out) const;

  // The previews of the shown planes around the frame's box: translucent squares of the
  // box's diagonal with their normals as arrows. Drawn once after the frame's copies.
  void DrawPlanes(KxDrawContext* dc, KxFrame* frame) const;
  // The settings as lines of text.
  void GetDescription(KxString& text) const;

  // Class 120 with the frame-set ID as its path. True.
  bool GetPropertyGroup(KxPropertyGroupAPI* group, int frameSetID) const;
  // Reads the planes first (the older identifiers 16006-16013 win over 17006-17013 when
  // both are present), then every switch in the group's order under its current or
  // older identifier. A number of passes above kMaxPasses is passed by. True.
  bool ApplyPropertyGroup(const KxPropertyGroup& group);

 private:
  bool m_bEnabled = false;
  int m_iNumPasses = 0;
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
