#pragma once
// The clip planes of a frame set: planes a*x + b*y + c*z + d = 0 that cut the drawn
// model away on one side while they are enabled.
#include "KxObject.h"          // base class
#include "KxOTemplateArray.h"  // the owning plane list
#include "KxPlane.h"           // the equation is handed out as a plane

class KxDrawContext;
class KxPropertyGroup;
class KxPropertyGroupAPI;
class KxRaySpecification;

class KxClipPlane : public KxObject {
 public:
  KxClipPlane();
  ~KxClipPlane() override;

  int GetID() const { return m_iID; }
  void SetID(int id) { m_iID = id; }
  bool IsEnabled() const { return m_bEnabled; }
  void SetEnabled(bool on) { m_bEnabled = on; }
  // Points with a x + b y + c z + d >= 0 stay visible; all four 0 (nothing clipped) at
  // construction.
  const float* GetEquation() const { return m_fEquation; }
  void SetEquation(float a, float b, float c, float d);
  KxPlane GetPlane() const;
  void SetPlane(const KxPlane& plane) { SetEquation(plane.a, plane.b, plane.c, plane.d); }

  // Class 112 with the path (frame-set ID, plane ID), the four coefficients and the
  // switch. True.
  bool GetPropertyGroup(KxPropertyGroupAPI* group, int frameSetID) const;
  // Each coefficient the group holds replaces the current one; the switch when the group
  // has it. True.
  bool ApplyPropertyGroup(const KxPropertyGroup& group);

 private:
  int m_iID = -1;
  float m_fEquation[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  bool m_bEnabled = true;
};

// Owning: removing a plane or deleting the list deletes the planes.
class KxClipPlaneIPArray : public KxTemplateIPArray_NRP<KxClipPlane*> {};

class KxClipPlaneManager : public KxObject {
 public:
  KxClipPlaneManager();
  ~KxClipPlaneManager() override;
  KxClipPlaneManager(const KxClipPlaneManager&) = delete;
  KxClipPlaneManager& operator=(const KxClipPlaneManager&) = delete;

  int GetNumClipPlanes() const { return m_apPlanes.GetSize(); }
  // No index check.
  KxClipPlane* GetClipPlane(int index) const { return m_apPlanes.GetAt(index); }
  int FindClipPlaneIndex(int id) const { return m_apPlanes.FindIndexByID(id); }
  KxClipPlane* FindClipPlane(int id) const { return m_apPlanes.GetByID(id); }
  // A new plane with the ID (negative: the first free one); its index, -1 when memory ran
  // out (nothing added).
  int Add(int id);
  // Appends a plane made elsewhere, which the manager then owns; its index, -1 when the
  // list cannot grow (the plane stays the caller's).
  int AddClipPlane(KxClipPlane* plane);
  void RemoveAll() { m_apPlanes.RemoveAll(); }
  // Deletes the plane at the index (no check); later ones move up.
  void RemoveAt(int index) { m_apPlanes.RemoveAt(index); }
  // Deletes the plane; false when no plane has the ID.
  bool Remove(int id);
  const KxClipPlaneIPArray& GetClipPlaneArray() const { return m_apPlanes; }

  // GL_MAX_CLIP_PLANES of the current context minus the planes held (negative when more
  // are held than can act).
  int GetNumAvailableClipPlanes() const;
  // The enabled planes take GL clip planes 0, 1, ... in list order (set: equation and
  // on; else off) until GL has no more; true when at least one was handled.
  virtual bool ApplyClipPlanes(KxDrawContext& dc, bool set);
  // The one GL plane of the enabled plane with the ID, numbered as above (an item's
  // plane is switched off while the item is drawn); false for a disabled or absent
  // plane or one beyond the limit.
  virtual bool ApplyClipPlane(KxDrawContext& dc, int id, bool set);

  // The stretch of the ray (parameters along its direction) that the enabled planes leave
  // visible: `leave` where it passes to the clipped side of a plane facing against it
  // (the nearest such), `enter` where it comes out of the clipped side of one facing
  // along it (the farthest). An output holding 0 on entry is left alone; the other starts
  // as the largest float, which it keeps when no plane bounds it. Rays parallel to a
  // plane, and planes with no normal, are skipped. True.
  bool GetPickRange(const KxRaySpecification& ray, float* leave, float* enter) const;

 private:
  KxClipPlaneIPArray m_apPlanes;
};
