// Reading vector and tensor results in a reference frame of the user's instead of the
// global one: a data interface owns one KxResultTransform, which holds a KxReferenceFrame
// (Cartesian with two rotations, cylindrical or spherical about an origin and a
// direction) and, while enabled, turns blocks of result values into that frame in place
// before scalars are derived from them.
#ifndef KXRESULTTRANSFORM_H
#define KXRESULTTRANSFORM_H

#include "KxVector.h"  // origin and direction are held by value

class KxDataFEMPart;

class KxReferenceFrame {
 public:
  enum { kCartesian = 0, kCylindrical = 1, kSpherical = 2 };

  virtual ~KxReferenceFrame();

  void SetType(int type) { m_iType = type; }
  int GetType() const { return m_iType; }
  void SetOrigin(const KxVector& origin) { m_origin = origin; }
  const KxVector& GetOrigin() const { return m_origin; }
  void SetDirection(const KxVector& direction) { m_direction = direction; }
  const KxVector& GetDirection() const { return m_direction; }
  // Radians.
  void SetRotationX(float angle) { m_fRotationX = angle; }
  float GetRotationX() const { return m_fRotationX; }
  void SetRotationY(float angle) { m_fRotationY = angle; }
  float GetRotationY() const { return m_fRotationY; }

  // The rows of the matrix that maps global components to the frame's components at a
  // point; false where the frame is not defined (on the axis, or at the origin).
  bool GetMatrix(const KxVector& point, float rows[3][3]) const;

 private:
  int m_iType = kCartesian;
  KxVector m_origin = KxVector(0.0f, 0.0f, 0.0f);
  KxVector m_direction = KxVector(0.0f, 0.0f, 1.0f);
  float m_fRotationX = 0.0f;
  float m_fRotationY = 0.0f;
};

// The values a transform works on: the part, the value index of each item (null: the
// item's own index), the mapping (1 per node, 3 per element node), the floats per value
// and the values. A vector is the first three floats of a value, a tensor the first six
// (xx, yy, zz, xy, yz, xz).
struct KxResultValueBlock {
  const KxDataFEMPart* part = nullptr;
  const int* indices = nullptr;
  int numItems = 0;
  int mapping = 1;
  int stride = 3;
  float* values = nullptr;
  int numValues = 0;  // values held by the block: index entries at or beyond it are skipped
  // Optional: one byte per value, set once a value has been transformed, so that a value
  // that several parts share is turned only once.
  unsigned char* done = nullptr;
  // A strain whose shears are engineering strains (twice the tensor's): they are halved
  // before a tensor is turned and doubled after, so that it turns as a tensor does.
  bool engineeringShears = false;
};

class KxResultTransform {
 public:
  virtual ~KxResultTransform();

  KxReferenceFrame& GetReferenceFrame() { return m_frame; }
  const KxReferenceFrame& GetReferenceFrame() const { return m_frame; }
  void SetEnabled(bool on) { m_bEnabled = on; }
  bool IsEnabled() const { return m_bEnabled; }
  bool IsActive() const { return m_bEnabled; }

  // In place, per the frame's type. Where the frame is not defined a vector becomes
  // undefined and a tensor's six components FLT_MAX. False for a frame type outside
  // 0..2, a mapping other than 1 and 3, a stride too small, or a part without the nodes
  // (or, for mapping 3, the elements) the walk needs.
  bool TransformVectors(KxResultValueBlock& block) const;
  bool TransformTensors(KxResultValueBlock& block) const;

 private:
  bool Transform(KxResultValueBlock& block, bool tensors) const;

  KxReferenceFrame m_frame;
  bool m_bEnabled = false;
};

#endif
