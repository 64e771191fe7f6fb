// The draw context handed to every drawing routine. It caches the GL state it set, so
// that the many small state changes of part drawing cost a byte comparison instead of
// a GL call, and keeps the viewport and matrices read back from GL, from which the
// viewing queries are answered without asking GL again. It also holds the GL resources
// that belong to one render context and releases them while that context is current.
#ifndef KXDRAWCONTEXT_H
#define KXDRAWCONTEXT_H

#include "KxBoundingBox.h"
#include "KxContextObject.h"
#include "KxDisplayListArray.h"
#include "KxIntPair.h"  // the window size is returned as a KxIntCoord2D
#include "KxMatrix4.h"
#include "KxObject.h"
#include "KxRect.h"
#include "KxString.h"
#include "KxVBO.h"
#include "KxVector.h"

class KxBitmapFont;
class KxFlipbookAnimation;
class KxLabel;
class KxLabelDrawer;
class KxNormals;
class KxPartTextureAttribs;
class KxShaderProgramINPArray;
class KxSideBySideStereo;
class KxPlane;
class KxRenderContext;
class KxVectorArray;

class KxFrameSetDisplayListsPtrArray
    : public KxAEX<KxFrameSetDisplayLists*, KxANRC<KxFrameSetDisplayLists*>, KxADP*,
                   KxANP<KxFrameSetDisplayLists*, KxADP*>> {};

// The number of bitmap fonts a draw context holds.
constexpr int KX_NUM_DRAW_CONTEXT_FONTS = 10;

// The cached on/off switches, in the order of their bytes in the cache.
enum KxDrawSwitch {
  KX_DS_SMOOTH_SHADING,
  KX_DS_LIGHTING,
  KX_DS_NORMALIZE,
  KX_DS_TWO_SIDED_LIGHTING,
  KX_DS_COLOR_MATERIAL,
  KX_DS_DITHER,
  KX_DS_DEPTH_TEST,
  KX_DS_DEPTH_MASK,
  KX_DS_COLOR_MASK,
  KX_DS_LINE_SMOOTH,
  KX_DS_TRANSPARENCY,
  KX_DS_FOG,
  KX_DS_POLYGON_OFFSET,
  KX_DS_TEXTURING,
  KX_DS_SPHERE_MAPPING,
  KX_DS_MODULATE_TEXTURE,
  KX_DS_SEPARATE_SPECULAR,
  KX_DS_CLOCKWISE_FRONT_FACE,
  KX_DS_COUNT
};

// Line stipple indices run 0 (solid) to this; polygon stipples 0 to 16, 99 is solid.
constexpr int KX_NUM_LINE_STIPPLES = 9;
constexpr int KX_NUM_POLYGON_STIPPLES = 17;
constexpr int KX_POLYGON_STIPPLE_OFF = 99;

// (repeat factor, pattern) of line stipple `index` (1..8); false for any other index.
bool KxGetLineStipple(int index, int* factor, unsigned short* pattern);
// The 128-byte 32 x 32 screen-door mask of polygon stipple `index` (0..16), in which
// index of every 16 pixels are set; null for any other index.
const unsigned char* KxGetPolygonStipple(int index);

// True when a printf format reads at most one argument and that one as a double (literal
// text, "%%", one e/E/f/g/G conversion with a width and a precision of at most
// KX_MAX_FORMAT_DIGITS): number formats come from settings and files. conversions, when
// given, receives how many the format has (0 or 1).
constexpr int KX_MAX_FORMAT_DIGITS = 64;
bool KxIsSingleFloatFormat(const KxString& format, int* conversions = nullptr);

class KxDrawContext : public KxObject {
 public:
  KxDrawContext();
  ~KxDrawContext() override;
  KxDrawContext(const KxDrawContext&) = delete;
  KxDrawContext& operator=(const KxDrawContext&) = delete;

  // Render context. SetRenderContext detaches the current one (as ReleaseRenderContext)
  // and attaches the given one; both return the detached context, null when none.
  KxRenderContext* SetRenderContext(KxRenderContext* context);
  KxRenderContext* ReleaseRenderContext();
  KxRenderContext* GetRenderContext() const { return m_renderContext; }
  bool MakeCurrent();
  bool IsCurrent() const;

  // Invalidation. SetInvalid(true) forgets every cached value, so that the next setter
  // always reaches GL; false only clears the whole-state flag.
  void SetInvalid(bool invalid);
  bool IsInvalid() const;
  void SetViewportInvalid(bool invalid);
  bool IsViewportInvalid() const { return m_viewportInvalid; }
  void SetProjectionInvalid(bool invalid);
  bool IsProjectionInvalid() const { return m_projectionInvalid; }
  // Brings the cache to the drawing defaults, calling GL only where it differs, and
  // applies the library's default material.
  void ResetState();

  // Cached switches: GL is called only when the request differs from the cache. The
  // comparison is inline, as part drawing makes tens of these calls per part.
  void SetSmoothShading(bool on) { SetSwitch(KX_DS_SMOOTH_SHADING, on); }
  void SetLighting(bool on) { SetSwitch(KX_DS_LIGHTING, on); }
  void SetNormalize(bool on) { SetSwitch(KX_DS_NORMALIZE, on); }
  void SetTwoSidedLighting(bool on) { SetSwitch(KX_DS_TWO_SIDED_LIGHTING, on); }
  void SetColorMaterial(bool on) { SetSwitch(KX_DS_COLOR_MATERIAL, on); }
  void SetDither(bool on) { SetSwitch(KX_DS_DITHER, on); }
  void SetDepthTest(bool on) { SetSwitch(KX_DS_DEPTH_TEST, on); }
  void SetDepthMask(bool on) { SetSwitch(KX_DS_DEPTH_MASK, on); }
  void SetColorMask(bool on) { SetSwitch(KX_DS_COLOR_MASK, on); }
  // Blending stays on while either line smoothing or transparency is on.
  void SetLineSmooth(bool on) { SetSwitch(KX_DS_LINE_SMOOTH, on); }
  void SetTransparency(bool on) { SetSwitch(KX_DS_TRANSPARENCY, on); }
  void SetFog(bool on) { SetSwitch(KX_DS_FOG, on); }
  void SetPolygonOffset(bool on) { SetSwitch(KX_DS_POLYGON_OFFSET, on); }
  void SetTexturing(bool on) { SetSwitch(KX_DS_TEXTURING, on); }
  void SetSphereMapping(bool on) { SetSwitch(KX_DS_SPHERE_MAPPING, on); }
  void SetModulateTexture(bool on) { SetSwitch(KX_DS_MODULATE_TEXTURE, on); }
  // Needs OpenGL 1.2; on older contexts nothing is called and the switch reads off.
  void SetSeparateSpecular(bool on);
  void SetClockwiseFrontFace(bool on) { SetSwitch(KX_DS_CLOCKWISE_FRONT_FACE, on); }
  // The cache byte of a switch: 0 off, 1 on, 255 unknown.
  unsigned char GetSwitchState(KxDrawSwitch which) const { return m_switches[which]; }
  // Sets a switch through the cache (0 off, 1 on; 255 forgets it, so the next request
  // reaches GL whatever it asks).
  void SetSwitchState(KxDrawSwitch which, unsigned char state)
  {
    if (state <= 1)
      SetSwitch(which, state == 1);
    else
      m_switches[which] = 255;
  }
  // Records a state without a GL call: after glPopAttrib, GL is back at what the cache
  // held at the push.
  void RestoreSwitchState(KxDrawSwitch which, unsigned char state) { m_switches[which] = state; }
  bool IsTexturing() const { return m_switches[KX_DS_TEXTURING] == 1; }
  bool IsPolygonOffset() const { return m_switches[KX_DS_POLYGON_OFFSET] == 1; }

  // Cached values.
  void SetPointSize(int size) { SetValue(VALUE_POINT_SIZE, size); }
  void SetLineWidth(int width) { SetValue(VALUE_LINE_WIDTH, width); }
  // The cache compares integers; GL's enums fit.
  void SetColorMaterialMode(unsigned int mode) { SetValue(VALUE_COLOR_MATERIAL_MODE, int(mode)); }
  void SetDepthFunc(int func) { SetValue(VALUE_DEPTH_FUNC, func); }
  // 0 is solid, 1..8 a pattern of the table; any other index is taken as solid.
  void SetLineStipple(int index)
  {
    if (index != m_lineStipple) ApplyLineStipple(index);
  }
  // 99 is solid, 0..16 a screen door; any other index is taken as solid.
  void SetPolygonStipple(int index)
  {
    if (index != m_polygonStipple) ApplyPolygonStipple(index);
  }
  int GetLineStipple() const { return m_lineStipple; }
  int GetPolygonStipple() const { return m_polygonStipple; }

  // Viewport. Mode 0 sets only a viewport that differs from the cache, 255 only reads
  // GL_VIEWPORT back, any other mode always sets it. A render context that is not
  // current makes the viewport undefined and the call false.
  bool SetViewport(int x, int y, int width, int height, unsigned char mode = 0);
  void PushViewport(int x, int y, int width, int height);
  bool PopViewport();
  void ReadViewport();
  bool ReapplyViewport();
  void GetViewport(int* viewport) const;
  KxIntCoord2D GetViewportOrigin() const;
  KxIntCoord2D GetWindowSize() const;
  int GetViewportPushDepth() const { return m_viewportPushDepth; }

  // Projection, with the same modes as the viewport. Only one projection can be saved:
  // PopProjection refuses unless exactly one push is counted.
  bool SetProjection(float nearDistance, float farDistance, bool perspective, const KxRect& window,
                     unsigned char mode = 0);
  void PushPixelProjection();
  void PushUnitProjection();
  void PushOrthoProjection(float nearDistance, float farDistance, float halfHeight);
  void PushPerspectiveProjection(float nearDistance, float farDistance, float fieldOfView);
  void PushProjection(float nearDistance, float farDistance, bool perspective,
                      const KxRect& window);
  bool PopProjection();
  int GetProjectionPushDepth() const { return m_projectionPushDepth; }

  // Reads the model-view matrix (floats and doubles), its inverse and the eye position.
  void CaptureMatrices();
  void CaptureProjectionMatrix();

  const double* GetProjectionMatrix() const { return m_projection; }
  const KxMatrix4& GetModelViewMatrix() const { return m_modelView; }
  const double* GetModelViewMatrixD() const { return m_modelViewD; }
  const KxMatrix4& GetInverseModelViewMatrix() const { return m_inverseModelView; }
  void GetProjectionWindow(KxRect* window) const;
  bool IsPerspective() const { return m_projectionKind == 1; }
  float GetZoomFactor() const { return m_zoomFactor; }
  void SetZoomFactor(float zoom) { m_zoomFactor = zoom; }
  float GetModelSize() const { return m_modelSize; }
  void SetModelSize(float size) { m_modelSize = size; }
  bool HasTransparentParts() const { return m_transparentParts; }
  void SetTransparentParts(bool transparent) { m_transparentParts = transparent; }
  // Whether parts may be drawn faded (off for picking and shadow passes) and whether
  // some part of the scene is highlighted; both must hold for highlight fading.
  bool GetAllowFadedDrawing() const { return m_allowFadedDrawing; }
  void SetAllowFadedDrawing(bool allow) { m_allowFadedDrawing = allow; }
  bool GetHighlightPresent() const { return m_highlightPresent; }
  void SetHighlightPresent(bool present) { m_highlightPresent = present; }

  // Viewing queries, answered from the captured matrices.
  KxVector GetEyePosition(KxVector* eye) const;
  void GetViewDirection(KxVector* direction) const;
  void GetUpDirection(KxVector* direction) const;
  void GetRightDirection(KxVector* direction) const;
  // A vector towards the viewer that lifts lines and markers off the surfaces they lie
  // on, in the coordinates of the part being drawn.
  void ComputeDepthOffset(float factor, KxVector* offset) const;
  // Fills a plane partitioner with the six planes of the view volume. A template so
  // that the partitioner, which belongs to a layer above, need not be known here.
  template <class Partitioner>
  bool GetFrustumPlanes(Partitioner* partitioner, bool movePlanes) const;
  bool GetNearFarPlanes(KxPlane* nearPlane, KxPlane* farPlane) const;
  void GetNearFar(float* nearDistance, float* farDistance) const;
  // Window pixel (x, y) of a model point, rounded by adding 0.5 and truncating, and its
  // window depth when asked; false when it cannot be represented as an int.
  bool ProjectPoint(const KxVector& point, int* pixel, double* depth = nullptr) const;
  // Model point under the pixel at window depth z; false outside the viewport.
  bool UnprojectPoint(const int* pixel, double z, KxVector* point) const;
  // Pixels covered by a length seen at a distance.
  float GetSizeInPixels(float size, float distance) const;
  // Model length covered by one pixel at the point (moved in place by an active scene
  // transformation).
  float GetPixelSizeAt(KxVector* point) const;
  // User clip plane 0..5; null removes it.
  void SetClipPlane(int index, const KxPlane* plane);
  void SetSceneTransform(const KxMatrix4* matrix);
  bool IsSceneTransformActive() const { return m_sceneTransformActive; }
  const KxMatrix4& GetSceneTransform() const { return m_sceneTransform; }
  void SetPartTransform(const KxMatrix4* matrix);
  const KxMatrix4* GetPartTransform() const
  {
    return m_partTransformActive ? &m_partTransform : nullptr;
  }

  // Planar texture-coordinate mapping of textured parts.
  void SetTextureMappingMode(int mode) { m_textureMappingMode = mode; }
  int GetTextureMappingMode() const { return m_textureMappingMode; }
  void SetTextureMappingScale(const KxVector& scale) { m_textureMappingScale = scale; }
  void GetTextureMappingScale(KxVector* scale) const;
  void SetTextureScale(const float* scale);
  void GetTextureScale(float* scale) const;
  void SetTextureMappingBox(const KxBoundingBox& box) { m_textureMappingBox = box; }
  void GetTextureMappingBox(KxBoundingBox* box) const;
  // glTexCoord2f for point i under the mapping mode; mode 4 picks the plane by the
  // polygon normal p (when given and defined) or else the node normal n.
  void EmitTextureCoordinate(const KxVector* points, int i, const KxNormals* nodeNormals, int n,
                             const KxNormals* polygonNormals, int p) const;
  // Texturing, sphere-mapping, modulate and separate-specular switches unknown, the
  // mapping back to its defaults and the bound texture forgotten.
  void ResetTextureMapping();
  // Binds legend texture `index` of the current frame set's lists (through the bound
  // texture cache) when enabling, switches texturing and turns sphere mapping off. An
  // index outside the legend array or no current set binds nothing.
  void BindLegendTexture(bool enable, int index);
  // Binds the part's image texture and sets mapping, environment, wrap and filter.
  // True when the caller must supply texture coordinates (no sphere mapping); false,
  // with nothing changed, when the part has no usable texture or the current frame set
  // holds none for its image.
  bool BindPartTexture(const KxPartTextureAttribs& settings);

  // Raster text in the bitmap fonts. Font indices reach here from label styles of stored
  // files, so one outside 0..9 means font 0.
  bool SetCurrentFont(int index);
  // The current font draws the text at the raster position of (x, y) or of the point;
  // false when it drew nothing (blank text, unusable font).
  bool DrawText2D(float x, float y, const KxString& text);
  bool DrawText3D(const KxVector& position, const KxString& text);
  // The printf format of one number for numeric labels ("%g" until set). A format that
  // would read anything but one floating-point value is refused (false) and the old one
  // stays: the format comes from settings, and a stray "%s" or "%n" would read or
  // write memory through the value.
  bool SetNumberFormat(const KxString& format);
  void GetNumberFormat(KxString* format) const;
  // The number format three times, separated by blanks ("%g %g %g").
  void GetVectorFormat(KxString* format) const;

  // Labels queued for the label drawer until DrawQueuedLabels. The queue keeps copies;
  // false when the label could not be kept. A colour given sets the text colour
  // (r, g, b, 255).
  bool QueueLabel(const KxLabel& label);
  bool QueueLabelAt(const KxString& text, const KxVector& position, const unsigned char* rgb);
  bool QueueTextLabel(const KxString& text, float x, float y, float z, const unsigned char* rgb);
  bool QueueNumberLabel(float value, const KxVector& position, const unsigned char* rgb);
  bool DrawQueuedLabels();
  void ClearQueuedLabels();

  // Owned resources; the pointers are null when their allocation failed. A font index
  // outside 0..9 gives font 0.
  KxBitmapFont* GetBitmapFont(int index) const;
  KxLabelDrawer* GetLabelDrawer() const { return m_labelDrawer; }
  KxShaderProgramINPArray* GetShaderPrograms() const { return m_shaderPrograms; }
  KxFlipbookAnimation* GetFlipbookAnimation() const { return m_flipbook; }
  KxSideBySideStereo* GetSideBySideStereo() const { return m_stereo; }
  KxDisplayListArray& GetDisplayLists() { return m_displayLists; }

  // Display lists and textures per frame set. Selecting another set forgets the bound
  // texture; ReleaseFrameSetDisplayLists deletes every set, with true first their GL
  // names (and those of the draw context's own array).
  bool AddFrameSetDisplayLists(int frameSetID);
  bool SelectFrameSetDisplayLists(int frameSetID);
  KxFrameSetDisplayLists* FindFrameSetDisplayLists(int frameSetID) const;
  KxFrameSetDisplayLists* GetCurrentFrameSetDisplayLists() const;
  void ReleaseFrameSetDisplayLists(bool deleteNames);
  int GetNumFrameSetDisplayLists() const { return m_frameSetLists.GetSize(); }
  // The last texture bound (or texture list called) through the draw context; any
  // code that binds behind its back must invalidate it.
  void InvalidateBoundTexture();
  void SetBoundTexture(unsigned int name, bool isDisplayList);
  bool IsBoundTextureDifferent(unsigned int name, bool isDisplayList) const;

  // Context objects of features: the draw context owns them once added. A negative
  // sub-kind matches any.
  bool AddContextObject(KxContextObject* object);
  int FindContextObject(int kind, int subKind) const;
  KxContextObject* GetContextObject(int kind, int subKind) const;
  KxContextObject* GetContextObjectAt(int index) const { return m_contextObjects.GetAt(index); }
  int GetNumContextObjects() const { return m_contextObjects.GetSize(); }
  void RemoveContextObject(int index, bool deleteObject);

  // Vertex buffers per frame set.
  KxFrameSetCtxObj* FindFrameSetCtxObj(int frameSetID) const;
  bool AddFrameSetCtxObj(KxFrameSetCtxObj* object);
  void ReleaseFrameSetCtxObjs(KxRenderContext* rc);
  int GetNumFrameSetCtxObjs() const { return m_frameSetCtxObjs.GetSize(); }

  // Buffers: depth always (to 1), colour too when a colour is given.
  void Clear(const unsigned char* rgb);

  // Immediate mode; colours and normals are not cached.
  void SetColor(const unsigned char* rgb);
  void SetColor3f(const float* rgb);
  void SetColor4f(const float* rgba);
  void SetNormal(const signed char* normal);
  void SetNormal3f(const float* normal);
  // Inside a glBegin/glEnd of the caller. The array forms take `count` points from
  // `start` (-1: to the end); a range reaching past the array stops at its end.
  void Vertex(const float* point);
  void Vertices(const KxVectorArray& points, int start, int count);
  void DrawPoint(const KxVector& point);
  void DrawLine(const KxVector& start, const KxVector& end);
  // One primitive each, an empty glBegin/glEnd pair for no points.
  void DrawPoints(const KxVectorArray& points, int start, int count);
  void DrawLines(const KxVectorArray& points, int start, int count);
  void DrawLineStrip(const KxVectorArray& points, int start, int count);
  void DrawLineLoop(const KxVectorArray& points, int start, int count);

 private:
  enum { VALUE_POINT_SIZE, VALUE_LINE_WIDTH, VALUE_COLOR_MATERIAL_MODE, VALUE_DEPTH_FUNC };
  void SetSwitch(KxDrawSwitch which, bool on)
  {
    if (m_switches[which] != (on ? 1 : 0)) ApplySwitch(which, on);
  }
  void SetValue(int which, int value)
  {
    if (m_values[which] != value) ApplyValue(which, value);
  }
  // Store the request and make the GL call.
  void ApplySwitch(KxDrawSwitch which, bool on);
  void ApplyValue(int which, int value);
  void ApplyLineStipple(int index);
  void ApplyPolygonStipple(int index);
  void SetViewportUndefined();
  void StoreProjection(float nearDistance, float farDistance, bool perspective,
                       const KxRect& window);
  void SaveProjection();
  void ResetTextureMappingValues();
  void BindTextureEntry(const KxDisplayListArray& textures, int index);
  void DrawPrimitive(unsigned int mode, const KxVectorArray& points, int start, int count);

  int m_viewport[4];
  double m_projection[16];
  unsigned char m_projectionKind = 255;
  float m_near, m_far;
  KxRect m_window;
  KxMatrix4 m_modelView;
  double m_modelViewD[16];
  KxMatrix4 m_inverseModelView;
  KxVector m_eye;
  float m_zoomFactor;
  KxMatrix4 m_sceneTransform;
  bool m_sceneTransformActive = false;
  int m_savedViewport[4];
  unsigned char m_savedKind = 255;
  float m_savedNear, m_savedFar;
  KxRect m_savedWindow;
  float m_savedZoom;
  int m_projectionPushDepth = 0;
  int m_viewportPushDepth = 0;
  KxMatrix4 m_partTransform;
  bool m_partTransformActive = false;
  unsigned char m_switches[KX_DS_COUNT];
  // Point size, line width, colour-material mode, depth function, line and polygon
  // stipple.
  int m_values[4];
  int m_lineStipple = -1;
  int m_polygonStipple = -1;
  float m_modelSize = 1.0f;
  KxString m_numberFormat;
  bool m_transparentParts = false;
  bool m_allowFadedDrawing = true;
  bool m_highlightPresent = false;
  int m_textureMappingMode = 3;
  KxVector m_textureMappingScale;
  float m_textureScale[2];
  KxBoundingBox m_textureMappingBox;
  KxRenderContext* m_renderContext = nullptr;
  KxLabelDrawer* m_labelDrawer = nullptr;
  KxBitmapFont* m_fonts[KX_NUM_DRAW_CONTEXT_FONTS] = {};
  int m_currentFont = 0;
  KxFrameSetDisplayListsPtrArray m_frameSetLists;
  int m_currentFrameSetLists = 0;
  KxDisplayListArray m_displayLists;
  bool m_boundTextureValid = false;
  unsigned int m_boundTexture = 0;
  bool m_boundTextureIsList = true;
  KxShaderProgramINPArray* m_shaderPrograms = nullptr;
  KxFrameSetCtxObjIPArray m_frameSetCtxObjs;
  KxContextObjectINPArray m_contextObjects;
  KxFlipbookAnimation* m_flipbook = nullptr;
  KxSideBySideStereo* m_stereo = nullptr;
  bool m_invalid = true;
  bool m_viewportInvalid = true;
  bool m_projectionInvalid = true;
};

// The viewport and projection a draw context is using, taken so that an overlay drawing in
// a window of its own can put the view's back afterwards.
class KxDrawContextViewState {
 public:
  explicit KxDrawContextViewState(const KxDrawContext& dc);
  // `mode` as for KxDrawContext::SetProjection (1 sets the matrix even when unchanged).
  void Restore(KxDrawContext& dc, unsigned char mode) const;

 private:
  int m_viewport[4];
  KxRect m_window;
  float m_near = 0.0f;
  float m_far = 0.0f;
  bool m_bPerspective = false;
};

template <class Partitioner>
bool KxDrawContext::GetFrustumPlanes(Partitioner* partitioner, bool movePlanes) const
{
  if (!partitioner) return true;
  partitioner->SetFrustum(m_window.x0, m_window.y0, m_window.x1, m_window.y1, m_near, m_far,
                          m_modelView, IsPerspective());
  if (m_partTransformActive && movePlanes) {
    KxMatrix4 inverse;
    if (m_partTransform.Invert(inverse)) partitioner->Transform(inverse);
  }
  return true;
}

#endif
