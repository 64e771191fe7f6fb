#pragma once
// User-made marks in the scene of a case: notes (a text, the coordinates of a point or
// the scalar value at a model item), distance and angle measurements, straight lines
// with a text, and primitives placed at a model item. Each is tied to the model through
// anchors that are resolved anew at every draw and hit test from the frame at hand, so
// annotations follow deformation, animation and part transformations. Nothing resolved
// is cached.
//
// The annotation manager of a frame set owns them (KxAnnotationManager.h). Every setter
// marks the owning frame set modified unless its comment says otherwise.
//
// What a view knows (its draw context, its camera eye, the number format of its manager)
// comes through the KxPrimitiveViewLink that the view layer registers.
#include "KxAnchorPoint.h"  // anchors are held by value
#include "KxArray.h"        // KxStringArray
#include "KxLabelDrawer.h"  // KxLabelStyle
#include "KxMeasureDraw.h"  // the measurement styles are held by value
#include "KxObject.h"       // base class
#include "KxString.h"       // name, comment, texts

class KxAnnotationManager;
class KxDrawContext;
class KxFrame;
class KxPartitionerPlanes;
class KxPrimitive;
class KxRaySpecification;
class KxView;

// Kind numbers (KxAnnotation::GetType); also entry 2 of an annotation's group path.
enum KxAnnotationType : int {
  KX_ANNOTATION_NOTE = 1,
  KX_ANNOTATION_DISTANCE = 2,
  KX_ANNOTATION_LINE = 3,
  KX_ANNOTATION_PRIM = 4,
  KX_ANNOTATION_ANGLE = 5,
};

// The number format a frame's labels use: the view manager's, "%g" without one or when
// what it answers is not a single-number format.
KxString KxGetAnnotationNumberFormat(const KxFrame* frame);

class KxAnnotation : public KxObject {
 public:
  KxAnnotation();
  ~KxAnnotation() override;
  KxAnnotation(const KxAnnotation&) = delete;
  KxAnnotation& operator=(const KxAnnotation&) = delete;

  // Draws for one frame; labels go to the draw context's queue.
  virtual void Draw(KxDrawContext* dc, KxView* view, KxFrame* frame) = 0;
  // Hit test. At entry item = -1, point undefined, distance 1e30; the kinds never set
  // the item. A ray without a view hits nothing.
  virtual bool Pick(const KxVector& eye, KxFrame* frame, const KxRaySpecification& ray, int* item,
                    KxVector* point, float* distance) = 0;
  virtual bool IsInFrustum(const KxVector& eye, const KxVector& direction,
                           const KxPartitionerPlanes* planes, KxView* view) const;
  virtual int GetType() const { return 0; }

  int GetID() const { return m_iID; }
  void SetID(int id);
  bool HasID(int id) const { return m_iID == id; }
  KxString GetName() const { return m_name; }
  void SetName(KxString name);
  int GetCategoryID() const { return m_iCategoryID; }
  void SetCategoryID(int id);
  bool IsVisible() const { return m_bVisible; }
  void SetVisible(bool visible);
  const KxString& GetComment() const { return m_comment; }
  void SetComment(const KxString& comment);
  const KxStringArray& GetHyperlinks() const { return m_hyperlinks; }
  void SetHyperlinks(const KxStringArray& links);
  // Does not mark the frame set.
  void AddHyperlink(const KxString& link);
  const KxString& GetCreationTime() const { return m_creationTime; }
  void SetCreationTime(const KxString& text);
  const KxLabelStyle& GetLabelStyle() const { return m_labelStyle; }
  void SetLabelStyle(const KxLabelStyle& style);
  // Not owning; does not mark the frame set.
  void SetManager(KxAnnotationManager* manager) { m_pManager = manager; }
  KxAnnotationManager* GetManager() const { return m_pManager; }
  // Marks the manager's frame set modified, when there is one.
  void Touch();

 protected:
  // The label style without marking (the distance's force display keeps it in step).
  KxLabelStyle& LabelStyle() { return m_labelStyle; }
  // Queues a label with the text at the position in the given style.
  static void QueueLabel(KxDrawContext* dc, const KxString& text, const KxVector& position,
                         const KxLabelStyle& style);
  // The outputs of a pick that found nothing: item -1, point undefined, distance 1e30.
  static void ResetPick(int* item, KxVector* point, float* distance);
  // Hit of the ray on the segment a-b within the view fraction 0.01 of its midpoint; the
  // outputs are reset first.
  static bool PickSegment(const KxVector& a, const KxVector& b, const KxRaySpecification& ray,
                          int* item, KxVector* point, float* distance);

 private:
  int m_iID = -1;
  KxString m_name;
  int m_iCategoryID = 0;
  bool m_bVisible = true;
  KxString m_comment;
  KxStringArray m_hyperlinks;
  KxString m_creationTime;
  KxLabelStyle m_labelStyle;
  KxAnnotationManager* m_pManager = nullptr;
};

// Note types.
enum KxAnnotationNoteType : int {
  KX_NOTE_TEXT = 0,
  KX_NOTE_COORDINATE = 1,
  KX_NOTE_SCALAR = 3,
};

class KxAnnotationNote : public KxAnnotation {
 public:
  KxAnnotationNote();
  ~KxAnnotationNote() override;

  void Draw(KxDrawContext* dc, KxView* view, KxFrame* frame) override;
  // A sphere of the view fraction 0.009 around the anchor.
  bool Pick(const KxVector& eye, KxFrame* frame, const KxRaySpecification& ray, int* item,
            KxVector* point, float* distance) override;
  int GetType() const override { return KX_ANNOTATION_NOTE; }

  const KxAnchorPoint& GetAnchor() const { return m_anchor; }
  void SetAnchor(const KxAnchorPoint& anchor);
  int GetNoteType() const { return m_iNoteType; }
  void SetNoteType(int type);
  const KxString& GetText() const { return m_text; }
  void SetText(const KxString& text);
  // The text shown in the frame: the text (type 0), the anchor's coordinates (type 1),
  // the scalar value at the anchor's item (type 3); "N/A" otherwise and when the value
  // is missing.
  KxString GetDisplayText(KxFrame* frame) const;

 private:
  KxAnchorPoint m_anchor;
  int m_iNoteType = KX_NOTE_TEXT;
  KxString m_text;
};

class KxAnnotationDistance : public KxAnnotation {
 public:
  KxAnnotationDistance();
  ~KxAnnotationDistance() override;

  void Draw(KxDrawContext* dc, KxView* view, KxFrame* frame) override;
  bool Pick(const KxVector& eye, KxFrame* frame, const KxRaySpecification& ray, int* item,
            KxVector* point, float* distance) override;
  int GetType() const override { return KX_ANNOTATION_DISTANCE; }

  const KxAnchorPoint& GetStartAnchor() const { return m_start; }
  void SetStartAnchor(const KxAnchorPoint& anchor);
  const KxAnchorPoint& GetEndAnchor() const { return m_end; }
  void SetEndAnchor(const KxAnchorPoint& anchor);
  bool GetShowDistance() const { return m_bShowDistance; }
  void SetShowDistance(bool on);
  bool GetShowComponents() const { return m_bShowComponents; }
  void SetShowComponents(bool on);
  bool GetDrawLine() const { return m_style.drawLine; }
  void SetDrawLine(bool on);
  bool GetDrawMarkers() const { return m_style.drawMarkers; }
  void SetDrawMarkers(bool on);
  // Also sets the always-show flag of the label style: a measurement drawn through the
  // geometry must not lose its label to the depth test.
  bool GetForceDisplay() const { return m_style.forceDisplay; }
  void SetForceDisplay(bool on);
  const unsigned char* GetLineColor() const { return m_style.lineColor; }
  void SetLineColor(const unsigned char* rgb);
  const unsigned char* GetStartPointColor() const { return m_style.startColor; }
  void SetStartPointColor(const unsigned char* rgb);
  const unsigned char* GetEndPointColor() const { return m_style.endColor; }
  void SetEndPointColor(const unsigned char* rgb);
  const KxString& GetPrefix() const { return m_style.prefix; }
  void SetPrefix(const KxString& text);
  const KxString& GetPostfix() const { return m_style.postfix; }
  void SetPostfix(const KxString& text);
  const KxDistanceDrawStyle& GetStyle() const { return m_style; }

  // The distance and/or its absolute components in the frame's number format; node
  // anchors are measured at their true (unscaled) deformation. Empty when a point is
  // undefined.
  KxString GetDistanceText(KxFrame* frame, const KxVector& start, const KxVector& end) const;

 private:
  KxAnchorPoint m_start;
  KxAnchorPoint m_end;
  bool m_bShowDistance = true;
  bool m_bShowComponents = true;
  KxDistanceDrawStyle m_style;
};

class KxAnnotationLine : public KxAnnotation {
 public:
  KxAnnotationLine();
  ~KxAnnotationLine() override;

  // Always magenta: the line has no colour of its own.
  void Draw(KxDrawContext* dc, KxView* view, KxFrame* frame) override;
  bool Pick(const KxVector& eye, KxFrame* frame, const KxRaySpecification& ray, int* item,
            KxVector* point, float* distance) override;
  int GetType() const override { return KX_ANNOTATION_LINE; }

  const KxString& GetText() const { return m_text; }
  void SetText(const KxString& text);
  const KxAnchorPoint& GetStartAnchor() const { return m_start; }
  void SetStartAnchor(const KxAnchorPoint& anchor);
  const KxAnchorPoint& GetEndAnchor() const { return m_end; }
  void SetEndAnchor(const KxAnchorPoint& anchor);
  int GetLineWidth() const { return m_iLineWidth; }
  // A plain store: does not mark the frame set.
  void SetLineWidth(int width) { m_iLineWidth = width; }

 private:
  KxString m_text;
  KxAnchorPoint m_start;
  KxAnchorPoint m_end;
  int m_iLineWidth = 2;
};

class KxAnnotationAngle : public KxAnnotation {
 public:
  KxAnnotationAngle();
  ~KxAnnotationAngle() override;

  void Draw(KxDrawContext* dc, KxView* view, KxFrame* frame) override;
  // Along the straight segment from start to end, not along the legs.
  bool Pick(const KxVector& eye, KxFrame* frame, const KxRaySpecification& ray, int* item,
            KxVector* point, float* distance) override;
  int GetType() const override { return KX_ANNOTATION_ANGLE; }

  const KxAnchorPoint& GetStartAnchor() const { return m_start; }
  void SetStartAnchor(const KxAnchorPoint& anchor);
  const KxAnchorPoint& GetCenterAnchor() const { return m_centre; }
  void SetCenterAnchor(const KxAnchorPoint& anchor);
  const KxAnchorPoint& GetEndAnchor() const { return m_end; }
  void SetEndAnchor(const KxAnchorPoint& anchor);
  bool GetShowInDegrees() const { return m_style.showInDegrees; }
  void SetShowInDegrees(bool on);
  bool GetDrawLine() const { return m_style.drawLine; }
  void SetDrawLine(bool on);
  bool GetDrawArc() const { return m_style.drawArc; }
  void SetDrawArc(bool on);
  bool GetDrawMarkers() const { return m_style.drawMarkers; }
  void SetDrawMarkers(bool on);
  bool GetForceDisplay() const { return m_style.forceDisplay; }
  void SetForceDisplay(bool on);
  // Clamped to 1..5; the lines and the arc both take it.
  int GetLineWidth() const { return m_style.lineWidth; }
  void SetLineWidth(int width);
  // Percent of the shorter leg, clamped to 0..100.
  float GetArcPosition() const { return m_style.arcPosition; }
  void SetArcPosition(float percent);
  const unsigned char* GetLineColor() const { return m_style.lineColor; }
  void SetLineColor(const unsigned char* rgb);
  const unsigned char* GetArcColor() const { return m_style.arcColor; }
  void SetArcColor(const unsigned char* rgb);
  const unsigned char* GetStartPointColor() const { return m_style.startColor; }
  void SetStartPointColor(const unsigned char* rgb);
  const unsigned char* GetCenterPointColor() const { return m_style.centreColor; }
  void SetCenterPointColor(const unsigned char* rgb);
  const unsigned char* GetEndPointColor() const { return m_style.endColor; }
  void SetEndPointColor(const unsigned char* rgb);
  const KxString& GetPrefix() const { return m_style.prefix; }
  void SetPrefix(const KxString& text);
  const KxString& GetPostfix() const { return m_style.postfix; }
  void SetPostfix(const KxString& text);
  const KxAngleDrawStyle& GetStyle() const { return m_style; }

 private:
  KxAnchorPoint m_start;
  KxAnchorPoint m_centre;
  KxAnchorPoint m_end;
  KxAngleDrawStyle m_style;
};

// A primitive placed at an anchor: drawn translated to the anchor's position, culled
// beyond a distance from the camera, with its name as a label.
class KxAnnotationPrim : public KxAnnotation {
 public:
  KxAnnotationPrim();
  // Deletes the primitive.
  ~KxAnnotationPrim() override;

  void Draw(KxDrawContext* dc, KxView* view, KxFrame* frame) override;
  bool Pick(const KxVector& eye, KxFrame* frame, const KxRaySpecification& ray, int* item,
            KxVector* point, float* distance) override;
  int GetType() const override { return KX_ANNOTATION_PRIM; }

  const KxAnchorPoint& GetAnchor() const { return m_anchor; }
  void SetAnchor(const KxAnchorPoint& anchor);
  KxPrimitive* GetPrimitive() const { return m_pPrimitive; }
  // Takes ownership; the previous primitive is deleted (unless it is the same).
  void SetPrimitive(KxPrimitive* primitive);
  // Handed to GL unchanged (components above 1 draw as full intensity).
  const float* GetColor() const { return m_color; }
  void SetColor(float r, float g, float b);
  // 0 or more: the culling distance; negative: cull where the primitive's box would
  // cover less than a pixel.
  float GetVisibilityDistance() const { return m_fVisibilityDistance; }
  void SetVisibilityDistance(float distance);
  bool GetDistanceCulling() const { return m_bDistanceCulling; }
  void SetDistanceCulling(bool on);
  bool GetShowLabel() const { return m_bShowLabel; }
  void SetShowLabel(bool on);

  // Whether distance culling hides it for the eye (the view's camera eye) at the
  // position.
  bool IsCulled(KxDrawContext* dc, const KxVector& eye, const KxVector& position) const;

 private:
  KxAnchorPoint m_anchor;
  KxPrimitive* m_pPrimitive = nullptr;
  float m_color[3] = {128.0f, 128.0f, 128.0f};
  float m_fVisibilityDistance = -1.0f;
  bool m_bDistanceCulling = true;
  bool m_bShowLabel = true;
};
