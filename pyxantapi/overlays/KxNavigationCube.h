#pragma once
// The small labelled cube in a corner of a view that shows the model's orientation and
// turns the camera when clicked: a face, an edge or a corner of the cube, or one of the
// buttons around it (four 90-degree turns, two 90-degree rolls, home).
//
// The cube's own drawing, placement, settings and hit geometry live here and need no
// view. The members that act on the owning view (its camera, its box, its redraws) are
// marked "view side": they are defined with the views, which this layer cannot see.
#include "KxMatrix4.h"  // the cube camera is returned by value
#include "KxObject.h"
#include "KxString.h"
#include "KxVector.h"

class KxDrawContext;
class KxLightConfigBase;
class KxLookAtSpec;
class KxOpenGLLighting;
class KxPolygonFont;
class KxPropertyGroup;
class KxPropertyGroupAPI;
class KxRGBImage;
class KxRaySpecification;
class KxRect;
class KxView;

// What a window position over the cube aims at. Corners, edges and faces each stand for
// the direction from the model centre to the new eye (KxNavigationCube::GetTargetDirection).
enum KxNavigationCubeTarget : int {
  KX_NC_TARGET_NONE = 0,
  KX_NC_TARGET_FIRST_CORNER = 1,  // 1..8
  KX_NC_TARGET_FIRST_EDGE = 9,    // 9..20
  KX_NC_TARGET_FIRST_FACE = 21,   // 21..26: faces 1..6
  KX_NC_TARGET_LEFT = 27,
  KX_NC_TARGET_RIGHT = 28,
  KX_NC_TARGET_UP = 29,
  KX_NC_TARGET_DOWN = 30,
  KX_NC_TARGET_HOME = 31,
  KX_NC_TARGET_ROLL_MINUS = 32,  // the up vector turned -90 degrees about the line of sight
  KX_NC_TARGET_ROLL_PLUS = 33,   // +90 degrees
  KX_NC_NUM_TARGETS = 34,
};

class KxNavigationCube : public KxObject {
 public:
  // Faces: 1 +X, 2 -X, 3 +Y, 4 -Y, 5 +Z, 6 -Z. Axes: 0 X, 1 Y, 2 Z.
  static constexpr int kNumFaces = 6;
  // Half the edge of the cube and the share of a face edge taken by its border regions.
  static constexpr float kHalfSize = 0.325f;
  static constexpr float kBorder = 0.175f;

  explicit KxNavigationCube(KxView* view);
  ~KxNavigationCube() override;
  KxNavigationCube(const KxNavigationCube&) = delete;
  KxNavigationCube& operator=(const KxNavigationCube&) = delete;

  KxView* GetView() const { return m_view; }

  // Settings. Numbered setters refuse (false) a face outside 1..6 or an axis outside 0..2.
  // The cube is drawn and takes clicks only while enabled.
  bool IsVisible() const { return m_enabled; }
  bool GetEnabled() const { return m_enabled; }
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  // Up vectors of the face frames: the preferred one, and the one for the two faces
  // along it.
  const KxVector& GetPreferredUpVector() const { return m_preferredUp; }
  void SetPreferredUpVector(const KxVector& up) { m_preferredUp = up; }
  const KxVector& GetAlternativeUpVector() const { return m_alternativeUp; }
  void SetAlternativeUpVector(const KxVector& up) { m_alternativeUp = up; }
  // 0 top left, 1 top right, 2 bottom left, 3 bottom right, 4 none.
  int GetAnchor() const { return m_anchor; }
  void SetAnchor(int anchor) { m_anchor = anchor; }
  void GetAnchorOffset(int* x, int* y) const;
  void SetAnchorOffset(int x, int y);
  void GetViewportSize(int* width, int* height) const;
  void SetViewportSize(int width, int height);
  // "N/A" for a face outside 1..6.
  KxString GetFaceName(int face) const;
  bool SetFaceName(int face, const KxString& name);
  // A face with an image shows it instead of its name. The cube holds a reference.
  KxRGBImage* GetFaceImage(int face) const;
  bool SetFaceImage(int face, KxRGBImage* image);
  // RGB bytes; null for an axis outside 0..2.
  const unsigned char* GetFaceColor(int axis) const;
  bool SetFaceColor(int axis, const unsigned char* rgb);
  // Height of the face names; 1.0 is the edge of a face.
  float GetFontSize() const { return m_fontSize; }
  void SetFontSize(float size) { m_fontSize = size; }
  bool GetShowAxisCross() const { return m_showAxisCross; }
  void SetShowAxisCross(bool show) { m_showAxisCross = show; }
  const unsigned char* GetAxisColor(int axis) const;
  bool SetAxisColor(int axis, const unsigned char* rgb);
  bool GetShowAxisLabels() const { return m_showAxisLabels; }
  void SetShowAxisLabels(bool show) { m_showAxisLabels = show; }
  KxString GetAxisLabel(int axis) const;
  bool SetAxisLabel(int axis, const KxString& label);

  // The target under the mouse, drawn highlighted; and whether a camera move is under
  // way (the arrow and roll buttons are hidden meanwhile).
  int GetHighlightedTarget() const { return m_highlighted; }
  bool IsTransitionRunning() const { return m_transitionRunning; }

  // The cube's own viewport (x, y, width, height; origin bottom left) in a view of the
  // given size; false when the cube has no place: anchor none, a size below 1, or a
  // viewport that does not fit the view.
  bool GetViewport(int viewWidth, int viewHeight, int* viewport) const;
  // Whether a window position (y from the top) lies in that viewport.
  bool IsInside(int x, int y, int viewWidth, int viewHeight) const;

  // Class 127 for the view `viewID`: every setting of the table, images as objects.
  // False only when the group is null or a value cannot be stored.
  bool GetPropertyGroup(KxPropertyGroupAPI* group, int viewID) const;
  // Takes every value it knows (an object that is not an image removes the face's
  // image); offsets and sizes are stored together at the end. Always true.
  bool ApplyPropertyGroup(const KxPropertyGroup& group);

  // ---- Geometry of the cube, in its own coordinates (the box of +-kHalfSize).
  // The outward normal of a face and the up and right of its frame (unit vectors, right =
  // up x normal): up is the preferred up vector, or for a face along it the alternative
  // one, negated on the preferred side. False for a face outside 1..6.
  bool GetFaceFrame(int face, KxVector* normal, KxVector* up, KxVector* right) const;
  // The quad of region (column, row) of a face, each 0..2 counted along right and up from
  // the bottom left, counter-clockwise seen from outside.
  bool GetRegionQuad(int face, int column, int row, KxVector* quad) const;
  // The corner, edge or face target of that region; 0 for a bad face or region.
  int GetRegionTarget(int face, int column, int row) const;
  // Direction from the model centre to the eye for targets 1..26 (components -1, 0, 1,
  // not normalised); false for any other target.
  static bool GetTargetDirection(int target, KxVector* direction);
  // The button under normalised viewport coordinates (-1..1 across the cube's viewport);
  // the arrows and rolls only while `arrows` is set. 0 when none.
  static int HitTestButtons(float u, float v, bool arrows);
  // The region target nearest along a ray given in cube coordinates; 0 when it misses or
  // the ray has no direction.
  int HitTestRay(const KxRaySpecification& ray) const;
  // The ray of a window position (y from the top) through the cube camera of `navigation`;
  // false outside the viewport or when it cannot be unprojected.
  bool ComputePickRay(int x, int y, int viewWidth, int viewHeight, const KxMatrix4& navigation,
                      KxRaySpecification* ray) const;
  // Buttons first (arrows while `arrows`), then the cube through the ray above.
  int HitTestWindow(int x, int y, int viewWidth, int viewHeight, const KxMatrix4& navigation,
                    bool arrows) const;
  // The camera the cube is drawn with: 2 units in front of the eye, turned as the view's
  // navigation matrix without its translation; and the frustum of a viewport of w x h.
  static KxMatrix4 GetCubeModelView(const KxMatrix4& navigation);
  static void GetCubeFrustum(int width, int height, KxRect* window);
  // Normal and highlight colour of the buttons over a background colour: grey with a
  // black highlight on light backgrounds (white near mid-grey), grey with a white one on
  // dark backgrounds (black near mid-grey).
  static void ComputeButtonColors(const unsigned char* background, unsigned char* normal,
                                  unsigned char* highlight);
  // The principal axis nearest to w with w's sign: z only when |z| is strictly largest,
  // then y when |y| > |x|. With a preferred vector whose axis differs and wins by less
  // than 0.01 in |w|, the preferred axis. (0, 0, 0) stays zero on x.
  static KxVector SnapToAxis(const KxVector& w, const KxVector* preferred);

  // Draws cube, axis cross and buttons into the cube's viewport of a view of the given
  // size, turned by `navigation`, with button colours for `background` (RGB) and the arrow
  // buttons when `arrows` is set. Viewport, projection and model-view matrix come back as
  // they were. False when disabled or without a viewport.
  bool DrawCube(KxDrawContext* dc, int viewWidth, int viewHeight, const KxMatrix4& navigation,
                const unsigned char* background, bool arrows);

  // ---- View side.
  // DrawCube with the view's size, camera and background (top-left colour for the top
  // anchors, bottom-left for the bottom ones); arrows only while axis-aligned and no move
  // runs.
  bool Draw(KxDrawContext* dc);
  // The target under a window position (y from the top); 0 when disabled.
  int HitTest(int x, int y);
  // Highlights the target under the mouse; a change asks the view for a repaint.
  void OnMouseMove(int x, int y);
  void ClearHighlight();
  // Moves the camera to the clicked target and answers true; false (nothing changed) where
  // no target lies, so that the view handles the click itself.
  bool OnMouseClick(int x, int y);
  // Whether the camera looks along a principal axis with its up vector along another.
  bool IsViewAxisAligned() const;
  // The up vector for a new view whose eye lies in `direction` from the model centre,
  // coming from the camera `current`: the current up kept where it still fits, else
  // turned with the camera and snapped to an axis.
  KxVector ComputeUpVector(const KxVector& direction, const KxLookAtSpec& current) const;
  // A blocking, animated move of the camera to `target` with its zoom factor (0 keeps the
  // zoom): zoom out, face the model, dolly, orbit, zoom back, each step repainted at once
  // and timed by the library's millisecond clock. Angles or distances that are zero or not
  // finite skip their phase; the camera always ends at the target. False when the target
  // cannot be set.
  bool AnimateToView(const KxLookAtSpec& target, float zoom);

 private:
  void ReleaseImages();
  void DrawFace(KxDrawContext* dc, int face) const;
  void DrawAxisCross(KxDrawContext* dc, const unsigned char* labelColor) const;
  void DrawButtons(KxDrawContext* dc, const unsigned char* normal, const unsigned char* highlight,
                   bool arrows) const;
  void SetHighlight(int target);
  bool ClickDirection(const KxVector& direction);

  KxView* m_view;
  bool m_enabled = false;
  KxVector m_preferredUp{0.0f, 0.0f, 1.0f};
  KxVector m_alternativeUp{0.0f, -1.0f, 0.0f};
  int m_anchor = 1;
  int m_anchorOffset[2] = {2, 2};
  int m_viewportSize[2] = {125, 125};
  KxString m_faceNames[kNumFaces];
  KxRGBImage* m_faceImages[kNumFaces] = {};
  unsigned char m_faceColors[3][3] = {{255, 75, 75}, {100, 255, 100}, {100, 135, 255}};
  float m_fontSize = 0.18f;
  bool m_showAxisCross = true;
  unsigned char m_axisColors[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  bool m_showAxisLabels = false;
  KxString m_axisLabels[3];
  int m_highlighted = KX_NC_TARGET_NONE;
  bool m_transitionRunning = false;
  // Drawing resources of the cube's own, made on first use (null when that failed).
  KxPolygonFont* m_font = nullptr;
  KxOpenGLLighting* m_lighting = nullptr;
  KxLightConfigBase* m_lightConfig = nullptr;
};
