#pragma once
// Interactive objects drawn in a view that the user drags to place things in model space:
// an oriented point (a point with three axes, moved in the screen plane or in depth and
// turned with a trackball), a plane (the point and its third axis as normal) and a box
// (centre and axes of an oriented box whose corners can be dragged). They know the view
// only through the arguments of each call. Mouse positions given to BeginDrag, Drag and
// DragInScreenPlane count y from the top of the window, as the window system reports
// them; Translate and ComputeTrackballRotation receive y counted from the bottom.
#include "KxColor.h"
#include "KxMatrix4.h"
#include "KxObject.h"
#include "KxOrientedBox.h"
#include "KxVector.h"

class KxBoundingBox;
class KxDrawContext;
class KxPlane;
class KxRaySpecification;
class KxView;

class KxOrientedPointLocator : public KxRefCountClass {
 public:
  KxOrientedPointLocator();
  ~KxOrientedPointLocator() override;

  // Records the position and the state the transform is measured from; a view without
  // window size leaves the last position unset instead.
  virtual void BeginDrag(KxView* view, int x, int y, const KxMatrix4* startMatrix);
  // Mode 0 moves in the screen plane, 2 and 3 in depth, 1 turns with the trackball; the
  // first call after construction only records the position.
  virtual bool Drag(KxView* view, int mode, int x, int y);
  virtual void EndDrag();
  virtual bool IsDragging() const;
  // What the drag did since BeginDrag, as applied to something placed with the start
  // matrix; the reference point and axes default to those saved at BeginDrag.
  virtual void GetTransform(KxMatrix4* out, const KxVector& referencePoint,
                            const KxVector* referenceAxes) const;
  virtual void GetTransform(KxMatrix4* out) const;
  virtual void GetTranslation(KxVector* out, const KxVector& referencePoint) const;
  virtual void GetTranslation(KxVector* out) const;
  virtual void GetRotation(KxMatrix4* out, const KxVector& referencePoint,
                           const KxVector* referenceAxes) const;
  virtual void GetRotation(KxMatrix4* out) const;
  virtual void Draw(KxDrawContext* dc, KxView* view);
  virtual bool DragInScreenPlane(KxView* view, int x, int y);
  virtual bool Translate(KxView* view, int x, int y, bool inScreenPlane);
  virtual void ComputeTrackballRotation(KxView* view, int x, int y, KxMatrix4* out);

  const KxVector& GetPoint() const { return m_point; }
  void SetPoint(const KxVector& point) { m_point = point; }
  const KxVector& GetAxisX() const { return m_axes[0]; }
  const KxVector& GetAxisY() const { return m_axes[1]; }
  const KxVector& GetAxisZ() const { return m_axes[2]; }
  void SetAxes(const KxVector& x, const KxVector& y, const KxVector& z);
  bool HasLastMousePosition() const;

 protected:
  // (lx, ly) of the previous mouse event, y from the bottom; INT_MAX when unset.
  int m_lastMouse[2];
  KxVector m_point{100.0f, 100.0f, 10.0f};
  KxVector m_axes[3];
  bool m_dragging = false;
  KxMatrix4 m_startMatrix;
  KxVector m_savedPoint;
  KxVector m_savedAxes[3];

  // Window size of the view; false when either side is not positive.
  static bool WindowSize(KxView* view, int* w, int* h);
  // The oriented point's own translation, whatever a derived class does with Translate.
  bool TranslatePoint(KxView* view, int x, int y, bool inScreenPlane);
};

class KxPlaneLocator : public KxOrientedPointLocator {
 public:
  KxPlaneLocator();

  bool Translate(KxView* view, int x, int y, bool inPlane) override;
  // Normal (0, 0, -1); the other axes stay.
  virtual void ResetNormal();
  // The normal without its z part; (1, 1, 0) normalised when nothing is left.
  virtual bool MakeNormalHorizontal();
  // A size of the largest float spans the view's scene.
  virtual void DrawPlane(KxDrawContext* dc, KxView* view, float size);

  // False, unchanged, for a zero normal. Axis X lies in the plane, Y = n x X, Z = n.
  bool SetPlane(const KxVector& point, const KxVector& normal);

  void SetFillColor(const KxColorA& color) { m_fillColor = color; }
  bool GetFillColor(KxColorA* out) const;
  void SetOutlineColor(const KxColorA& color) { m_outlineColor = color; }
  bool GetOutlineColor(KxColorA* out) const;
  void SetNormalArrowColor(const unsigned char* rgb);
  bool GetNormalArrowColor(unsigned char* out) const;
  void SetPointColor(const KxVector& color) { m_pointColor = color; }
  bool GetPointColor(KxVector* out) const;
  void SetShowOutline(bool show) { m_showOutline = show; }
  bool GetShowOutline() const { return m_showOutline; }
  void SetShowFilled(bool show) { m_showFilled = show; }
  bool GetShowFilled() const { return m_showFilled; }
  void SetShowPoint(bool show) { m_showPoint = show; }
  bool GetShowPoint() const { return m_showPoint; }
  void SetShowNormal(bool show, bool flipped);
  bool GetShowNormal() const { return m_showNormal; }

 protected:
  KxColorA m_fillColor{1.0f, 0.0f, 0.0f, 0.25f};
  KxColorA m_outlineColor{1.0f, 1.0f, 1.0f, 1.0f};
  unsigned char m_normalArrowColor[3] = {255, 255, 255};
  KxVector m_pointColor{0.75f, 0.75f, 0.75f};
  bool m_showOutline = false;
  bool m_showFilled = true;
  bool m_showNormal = true;
  bool m_showPoint = true;
  bool m_flipNormalArrow = false;
};

class KxBoxLocator : public KxPlaneLocator {
 public:
  KxBoxLocator();
  ~KxBoxLocator() override;

  // A corner hit by the pick ray is dragged (resizing the box), else the whole box.
  void BeginDrag(KxView* view, int x, int y, const KxMatrix4* startMatrix) override;
  // Refused while a corner is dragged: corners move only in the screen plane.
  bool Drag(KxView* view, int mode, int x, int y) override;
  void EndDrag() override;
  void Draw(KxDrawContext* dc, KxView* view) override;
  bool DragInScreenPlane(KxView* view, int x, int y) override;
  bool Translate(KxView* view, int x, int y, bool inScreenPlane) override;
  void ResetNormal() override;
  bool MakeNormalHorizontal() override;
  virtual void ResetAxes();
  // The corner whose marker sphere the ray enters first (the lower index on a tie).
  virtual bool HitCorner(KxDrawContext* dc, const KxRaySpecification& ray,
                         const KxVector& direction, float* distance, int* index, KxVector* hit);

  void SetCenter(const KxVector& center);
  KxVector GetCenter() const { return m_box.GetCenter(); }
  void SetAxisX(const KxVector& axis);
  void SetAxisY(const KxVector& axis);
  void SetAxisZ(const KxVector& axis);
  KxVector GetAxisX() const { return m_box.GetAxes()[0]; }
  KxVector GetAxisY() const { return m_box.GetAxes()[1]; }
  KxVector GetAxisZ() const { return m_box.GetAxes()[2]; }
  // Full edge lengths.
  void SetSizeX(float size);
  void SetSizeY(float size);
  void SetSizeZ(float size);
  float GetSizeX() const { return 2.0f * m_box.GetHalfExtents()[0]; }
  float GetSizeY() const { return 2.0f * m_box.GetHalfExtents()[1]; }
  float GetSizeZ() const { return 2.0f * m_box.GetHalfExtents()[2]; }
  void SetFromBoundingBox(const KxBoundingBox& box);
  // Face 0..5, or all six into planes[0..5] for -1; false for other numbers.
  bool GetFacePlane(int face, KxPlane* planes) const;
  bool GetBox(KxOrientedBox* out) const;
  void GetCorners(KxVector* corners) const;

  void SetCornerColor(const KxVector& color) { m_cornerColor = color; }
  bool GetCornerColor(KxVector* out) const;
  void SetSelectedCornerColor(const KxVector& color) { m_selectedCornerColor = color; }
  bool GetSelectedCornerColor(KxVector* out) const;
  void SetShowCenterAxes(bool show) { m_showCenterAxes = show; }
  bool GetShowCenterAxes() const { return m_showCenterAxes; }
  void SetShowCorners(bool show) { m_showCorners = show; }
  bool GetShowCorners() const { return m_showCorners; }
  void SetCornerLocks(bool x, bool y, bool z);
  void GetCornerLocks(bool* x, bool* y, bool* z) const;
  void SetLockX(bool lock) { m_locks[0] = lock; }
  bool GetLockX() const { return m_locks[0]; }
  void SetLockY(bool lock) { m_locks[1] = lock; }
  bool GetLockY() const { return m_locks[1]; }
  void SetLockZ(bool lock) { m_locks[2] = lock; }
  bool GetLockZ() const { return m_locks[2]; }
  void SetPickRadiusPercent(int percent) { m_pickRadiusPercent = percent; }
  int GetPickRadiusPercent() const { return m_pickRadiusPercent; }
  int GetSelectedCorner() const { return m_selectedCorner; }
  const KxOrientedPointLocator& GetCornerLocator() const { return m_cornerLocator; }

 private:
  // The locator's point and axes from the box.
  void TakeBox();
  // The box's centre and axes from the locator.
  void GiveBox();

  KxOrientedBox m_box;
  KxVector m_cornerColor{1.0f, 0.0f, 0.25f};
  KxVector m_selectedCornerColor{0.0f, 1.0f, 0.25f};
  KxOrientedPointLocator m_cornerLocator;
  int m_selectedCorner = -1;
  bool m_showCenterAxes = true;
  bool m_showCorners = true;
  bool m_locks[3] = {false, false, false};
  int m_pickRadiusPercent = 100;
};
