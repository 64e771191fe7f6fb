#pragma once
// Simple 3D shapes a frame set shows in its scene next to the model: polylines (with
// optional point markers), spheres, boxes, cylinders, cones and a camera glyph. They are
// drawn in model coordinates, with fewer facets (and for long polylines fewer vertices)
// the smaller they appear on the screen. The frame set's primitive manager owns them.
//
// The camera eye and the draw context of a view belong to a layer above; the view layer
// registers a KxPrimitiveViewLink that answers them. Without a link the eye of the draw
// context being drawn stands in for the camera eye, and picks find nothing.
#include "KxArray.h"           // KxVectorArray
#include "KxBoundingBox.h"     // cached polyline box
#include "KxColor.h"           // KxColor3ub
#include "KxObject.h"          // base class
#include "KxOTemplateArray.h"  // KxTemplateINPArray_NRP
#include "KxString.h"          // name
#include "KxVector.h"          // centres

class KxDrawContext;
class KxFrameSet;
class KxMatrix4;
class KxPartitionerPlanes;
class KxPropertyGroup;
class KxRaySpecification;
class KxView;
class KxViewManager;

class KxPrimitiveViewLink {
 public:
  virtual ~KxPrimitiveViewLink();
  // The eye point of the view's camera; false when the view has none.
  virtual bool GetCameraEye(KxView* view, KxVector* eye) const = 0;
  virtual KxDrawContext* GetDrawContext(KxView* view) const = 0;
  // The printf format of one number that the view manager gives labels; null when the
  // view layer has none to offer (the caller falls back to "%g").
  virtual const KxString* GetValueFormat(KxViewManager*) const { return nullptr; }
};
// Not owned; null detaches.
void KxSetPrimitiveViewLink(KxPrimitiveViewLink* link);
KxPrimitiveViewLink* KxGetPrimitiveViewLink();

enum KxPrimitiveType : int {
  KX_PRIM_POLYLINE = 1,
  KX_PRIM_SPHERE = 2,
  KX_PRIM_BOX = 3,
  KX_PRIM_CYLINDER = 4,
  KX_PRIM_CONE = 5,
  KX_PRIM_CAMERA = 6,
};

class KxPrimitive : public KxObject {
 public:
  KxPrimitive();
  ~KxPrimitive() override;
  KxPrimitive(const KxPrimitive&) = delete;
  KxPrimitive& operator=(const KxPrimitive&) = delete;

  virtual void SetVisible(bool visible) { m_bVisible = visible; }
  virtual void SetSelected(bool selected) { m_bSelected = selected; }
  // True when the primitive has a valid box; the box may be null.
  virtual bool GetBoundingBox(KxBoundingBox* box) const;
  // The frame set's current frame changed.
  virtual void Update(KxFrameSet* frameSet);
  // In the current GL colour and lighting (the polyline uses its own colours); the
  // matrix, when given, places the primitive.
  virtual void Draw(KxDrawContext* dc, KxView* view, KxFrameSet* frameSet,
                    const KxMatrix4* matrix) = 0;
  // The ray in the primitive's own coordinates. Item information, when found, goes to
  // the group (emptied first).
  virtual bool Pick(const KxRaySpecification& ray, KxPropertyGroup* info, KxVector* point,
                    float* distance);
  virtual bool IsInFrustum(const KxVector& eye, const KxVector& direction,
                           const KxPartitionerPlanes* planes, KxView* view) const;
  virtual int GetType() const { return 0; }

  int GetID() const { return m_iID; }
  void SetID(int id) { m_iID = id; }
  bool HasID(int id) const { return m_iID == id; }
  const KxString& GetName() const { return m_name; }
  void SetName(const KxString& name) { m_name = name; }
  int GetCategoryID() const { return m_iCategoryID; }
  void SetCategoryID(int id) { m_iCategoryID = id; }
  bool IsVisible() const { return m_bVisible; }
  bool IsSelected() const { return m_bSelected; }
  const KxColor3ub& GetColor() const { return m_color; }
  void SetColor(const KxColor3ub& color) { m_color = color; }

  // Copies every field of a primitive of the same kind; false (nothing copied) for
  // another kind or when the copy cannot be allocated.
  bool CopyFrom(const KxPrimitive& other);

 protected:
  // What CopyFrom adds for each kind; the kinds match already.
  virtual bool CopyOwnFields(const KxPrimitive& other);
  // The eye to measure on-screen size from: the view's camera eye; false without view.
  static bool GetCameraEye(KxDrawContext* dc, KxView* view, KxVector* eye);

 private:
  int m_iID = -1;
  KxString m_name;
  int m_iCategoryID = 0;
  bool m_bVisible = true;
  bool m_bSelected = false;
  KxColor3ub m_color{255, 255, 255};
};

// Owning: removal and destruction delete the primitive.
class KxPrimitiveINPArray : public KxTemplateINPArray_NRP<KxPrimitive*> {
 public:
  KxPrimitive* FindByID(int id, const KxIntArray* indices = nullptr) const
  {
    return GetByID(id, indices);
  }
  // "base", else "base 2", "base 3" ... ("base (2)" with parentheses; numbering starts
  // at 1 with numberFirst).
  KxString MakeUniqueName(const KxString& base, bool numberFirst = false,
                          bool parentheses = false) const;
};

class KxPrimPolyLine : public KxPrimitive {
 public:
  KxPrimPolyLine();
  ~KxPrimPolyLine() override;

  bool GetBoundingBox(KxBoundingBox* box) const override;
  void Update(KxFrameSet* frameSet) override;
  void Draw(KxDrawContext* dc, KxView* view, KxFrameSet* frameSet,
            const KxMatrix4* matrix) override;
  bool Pick(const KxRaySpecification& ray, KxPropertyGroup* info, KxVector* point,
            float* distance) override;
  int GetType() const override { return KX_PRIM_POLYLINE; }

  // The new index, or -1 when the list cannot grow.
  virtual int AddPoint(const KxVector& point);
  // Before the index; an index outside the list appends. The index used, or -1.
  virtual int InsertPoint(int index, const KxVector& point);
  // An index outside the list changes nothing (false).
  virtual bool SetPoint(int index, const KxVector& point);
  virtual void RemovePoint(int index);
  virtual void RemoveAllPoints();
  virtual bool SetPoints(const KxVectorArray& points);
  // The box of the defined points, whether undefined points occur and the longest
  // segment (a step over undefined points counts as one segment; -1 below two points).
  virtual void ComputeBoundingBox();

  int GetPointCount() const { return m_points.GetCount(); }
  // Unchecked index.
  const KxVector& GetPoint(int index) const { return m_points[index]; }
  const KxVectorArray& GetPoints() const { return m_points; }
  bool HasUndefinedPoints() const { return m_bHasUndefined; }
  float GetMaxSegmentLength() const { return m_fMaxSegmentLength; }
  bool IsBoundingBoxDirty() const { return m_bBoxDirty; }

  int GetLineWidth() const { return m_iLineWidth; }
  void SetLineWidth(int width) { m_iLineWidth = width; }
  bool GetDrawLine() const { return m_bDrawLine; }
  void SetDrawLine(bool on) { m_bDrawLine = on; }
  bool GetThinOut() const { return m_bThinOut; }
  void SetThinOut(bool on) { m_bThinOut = on; }
  bool GetDrawPoints() const { return m_bDrawPoints; }
  void SetDrawPoints(bool on) { m_bDrawPoints = on; }
  int GetPointSize() const { return m_iPointSize; }
  void SetPointSize(int size) { m_iPointSize = size; }
  const KxColor3ub& GetPointColor() const { return m_pointColor; }
  void SetPointColor(const KxColor3ub& color) { m_pointColor = color; }

  // The two strips, exposed for drawing in a caller's own GL state. The plain strip is
  // broken at undefined points; the thinned one skips points by their distance from
  // the eye (in the polyline's coordinates).
  void DrawPlainStrip() const;
  void DrawThinnedStrip(KxDrawContext* dc, const KxVector& eye) const;

 protected:
  bool CopyOwnFields(const KxPrimitive& other) override;

 private:
  void MarkDirty();

  KxVectorArray m_points;
  KxBoundingBox m_box;
  bool m_bBoxDirty = true;
  bool m_bHasUndefined = false;
  float m_fMaxSegmentLength = -1.0f;
  bool m_bDrawLine = true;
  bool m_bThinOut = false;
  int m_iLineWidth = 1;
  bool m_bDrawPoints = false;
  int m_iPointSize = 2;
  KxColor3ub m_pointColor{255, 255, 255};
};

// The solid kinds share a centre and the way they are placed and hit.
class KxPrimSolid : public KxPrimitive {
 public:
  const KxVector& GetCenter() const { return m_center; }
  void SetCenter(const KxVector& centre) { m_center = centre; }
  // Box, cylinder, cone and camera are hit on their bounding box.
  bool Pick(const KxRaySpecification& ray, KxPropertyGroup* info, KxVector* point,
            float* distance) override;
  void Draw(KxDrawContext* dc, KxView* view, KxFrameSet* frameSet,
            const KxMatrix4* matrix) override;

 protected:
  KxPrimSolid() = default;
  bool CopyOwnFields(const KxPrimitive& other) override;
  // Draws at the local origin; the matrix is pushed and moved to the centre already.
  virtual void DrawAtOrigin(KxDrawContext* dc, KxView* view, const KxVector& centre) = 0;
  // Facet count by on-screen size: `maximum` when the box covers 1000 pixels or more,
  // 6 when it covers `smallPixels` or fewer, linear in the eye distance between.
  int GetDetail(KxDrawContext* dc, KxView* view, const KxVector& centre, float smallPixels,
                int maximum) const;

 private:
  KxVector m_center{0.0f, 0.0f, 0.0f};
};

class KxPrimSphere : public KxPrimSolid {
 public:
  KxPrimSphere();
  bool GetBoundingBox(KxBoundingBox* box) const override;
  bool Pick(const KxRaySpecification& ray, KxPropertyGroup* info, KxVector* point,
            float* distance) override;
  int GetType() const override { return KX_PRIM_SPHERE; }
  float GetRadius() const { return m_fRadius; }
  void SetRadius(float radius) { m_fRadius = radius; }
  // Slices and stacks for a view and a (transformed) centre.
  int GetSlices(KxDrawContext* dc, KxView* view, const KxVector& centre) const;

 protected:
  bool CopyOwnFields(const KxPrimitive& other) override;
  void DrawAtOrigin(KxDrawContext* dc, KxView* view, const KxVector& centre) override;

 private:
  float m_fRadius;
};

class KxPrimBox : public KxPrimSolid {
 public:
  KxPrimBox();
  bool GetBoundingBox(KxBoundingBox* box) const override;
  int GetType() const override { return KX_PRIM_BOX; }
  const KxVector& GetSize() const { return m_size; }
  void SetSize(const KxVector& size) { m_size = size; }

 protected:
  bool CopyOwnFields(const KxPrimitive& other) override;
  void DrawAtOrigin(KxDrawContext* dc, KxView* view, const KxVector& centre) override;

 private:
  KxVector m_size;
};

class KxPrimCylinder : public KxPrimSolid {
 public:
  KxPrimCylinder();
  bool GetBoundingBox(KxBoundingBox* box) const override;
  int GetType() const override { return KX_PRIM_CYLINDER; }
  float GetRadius() const { return m_fRadius; }
  void SetRadius(float radius) { m_fRadius = radius; }
  float GetHeight() const { return m_fHeight; }
  void SetHeight(float height) { m_fHeight = height; }
  int GetSlices(KxDrawContext* dc, KxView* view, const KxVector& centre) const;

 protected:
  bool CopyOwnFields(const KxPrimitive& other) override;
  void DrawAtOrigin(KxDrawContext* dc, KxView* view, const KxVector& centre) override;

 private:
  float m_fRadius;
  float m_fHeight;
};

class KxPrimCone : public KxPrimSolid {
 public:
  KxPrimCone();
  bool GetBoundingBox(KxBoundingBox* box) const override;
  int GetType() const override { return KX_PRIM_CONE; }
  float GetBottomRadius() const { return m_fBottomRadius; }
  void SetBottomRadius(float radius) { m_fBottomRadius = radius; }
  float GetTopRadius() const { return m_fTopRadius; }
  void SetTopRadius(float radius) { m_fTopRadius = radius; }
  float GetHeight() const { return m_fHeight; }
  void SetHeight(float height) { m_fHeight = height; }
  int GetSlices(KxDrawContext* dc, KxView* view, const KxVector& centre) const;

 protected:
  bool CopyOwnFields(const KxPrimitive& other) override;
  void DrawAtOrigin(KxDrawContext* dc, KxView* view, const KxVector& centre) override;

 private:
  float m_fBottomRadius;
  float m_fTopRadius;
  float m_fHeight;
};

class KxPrimCamera : public KxPrimSolid {
 public:
  KxPrimCamera();
  bool GetBoundingBox(KxBoundingBox* box) const override;
  int GetType() const override { return KX_PRIM_CAMERA; }
  float GetSize() const { return m_fSize; }
  void SetSize(float size) { m_fSize = size; }
  // 6 draws the low-detail box, anything higher the glyph mesh.
  int GetDetailLevel(KxDrawContext* dc, KxView* view, const KxVector& centre) const;

  // The glyph mesh: vertices as x, y, z floats and triangles as three 1-based vertex
  // indices, built once.
  static const float* GetMeshVertices(int* count);
  static const int* GetMeshTriangles(int* count);

 protected:
  bool CopyOwnFields(const KxPrimitive& other) override;
  void DrawAtOrigin(KxDrawContext* dc, KxView* view, const KxVector& centre) override;

 private:
  float m_fSize;
};
