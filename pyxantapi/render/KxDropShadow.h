// A soft shadow of the model on a plane under it: the settings of one view, the shadow
// camera and the rectangle (shadow quad) the shadow texture is put on, and the GL
// resources of the shadow pass per draw context. The view hands in what it knows about
// its model and camera (KxDropShadowScene), so nothing here needs the view itself.
#ifndef KXDROPSHADOW_H
#define KXDROPSHADOW_H

#include "KxBoundingBox.h"
#include "KxContextObject.h"
#include "KxFrameBufferObject.h"
#include "KxMatrix4.h"
#include "KxObject.h"
#include "KxVector.h"

class KxDrawContext;
class KxRenderContext;
class KxString;
class KxViewSettings;

typedef void (*KxDropShadowTouch)(KxViewSettings* owner);
// Takes the shadow's clip planes out of the owner's view (the shadow or its model cut
// was switched off).
typedef void (*KxDropShadowRemoveClipPlanes)(KxViewSettings* owner);

// The model and camera of a view as the shadow needs them.
struct KxDropShadowScene {
  KxBoundingBox box;       // of the displayed model
  KxVector eye;            // look-at eye point
  KxVector viewReference;  // look-at view reference point
  KxVector up;             // look-at up vector
  KxVector rotationPoint;  // navigation rotation point
  KxMatrix4 viewMatrix;    // navigation viewing matrix
  bool perspective = true;
  int windowWidth = 0;
  int windowHeight = 0;
};

// The clip-plane slots of the shadow plane: one cuts the displayed model, one only the
// model drawn into the shadow.
enum KxDropShadowClipSlot { KX_SHADOW_CLIP_MODEL = 0, KX_SHADOW_CLIP_SHADOW_MODEL = 1 };

// The orthographic camera the silhouette is rendered with.
struct KxDropShadowCamera {
  KxVector eye;
  KxVector target;
  KxVector up;
  float nearDistance = 0.0f;
  float farDistance = 0.0f;
  float halfHeight = 0.0f;
};

struct KxDropShadowCamera;

// What the shadow pass asks of the view that runs it.
class KxDropShadowHost {
 public:
  virtual ~KxDropShadowHost() = default;
  virtual KxDrawContext* GetShadowDrawContext() = 0;
  // False when the view shows nothing with a box or has no navigation.
  virtual bool GetShadowScene(KxDropShadowScene* scene) = 0;
  // The viewing matrix of the camera; false when its eye and target coincide.
  virtual bool GetShadowLookAt(const KxDropShadowCamera& camera, KxMatrix4* matrix) = 0;
  // Draws the silhouettes of what the view shows in the current colour.
  virtual bool DrawShadowModel(KxDrawContext& dc) = 0;
  // Puts the clip plane of a slot through the shadow plane (enable) or takes it out.
  virtual void UpdateShadowClipPlane(int slot, KxDrawContext& dc, bool enable) = 0;
};

class KxDropShadow : public KxObject {
 public:
  enum Type { kFollowModel = 0, kBelowModel = 1, kBottom = 2 };
  enum Method { kReadBack = 0, kFrameBuffer = 1, kAutomatic = 2 };

  KxDropShadow();
  void SetOwner(KxViewSettings* owner, KxDropShadowTouch touch,
                KxDropShadowRemoveClipPlanes removeClipPlanes = nullptr);
  KxViewSettings* GetOwner() const { return m_owner; }

  // Each setter leaves everything alone when the value is already held (floats compared
  // tolerantly), else stores it and notifies the owner.
  bool GetShow() const { return m_show; }
  void SetShow(bool show);
  int GetType() const { return m_type; }
  void SetType(int type);
  const unsigned char* GetColor() const { return m_color; }
  void SetColor(const unsigned char* rgb);
  // Undefined (KX_FLOAT_UNDEFINED): the height factor places the plane; else the
  // absolute value is stored.
  float GetFixedDistance() const { return m_fixedDistance; }
  void SetFixedDistance(float distance);
  bool GetClipModel() const { return m_clipModel; }
  void SetClipModel(bool clip);
  bool GetClipShadowModel() const { return m_clipShadowModel; }
  void SetClipShadowModel(bool clip);
  bool GetOverlayModelOnShadow() const { return m_overlayModelOnShadow; }
  void SetOverlayModelOnShadow(bool overlay);
  // Callers check IsMethodSupported first.
  int GetMethod() const { return m_method; }
  void SetMethod(int method);
  int GetBlur() const { return m_blur; }
  void SetBlur(int blur);  // at most 100
  float GetHeightFactor() const { return m_heightFactor; }
  void SetHeightFactor(float factor);
  // Rounded down to a power of two; below 1 keeps the old size.
  int GetTextureSize() const { return m_textureSize; }
  void SetTextureSize(int size);
  float GetScale() const { return m_scale; }
  void SetScale(float scale);
  bool GetShowTexture() const { return m_showTexture; }
  void SetShowTexture(bool show);
  const float* GetTextureRect() const { return m_textureRect; }
  void SetTextureRect(const float* rect);
  bool HasAlpha() const { return m_hasAlpha; }

  // Read-back always; frame buffer only where the context has frame-buffer objects.
  static bool IsMethodSupported(int method, KxRenderContext* rc);
  // The automatic method resolved for the context.
  int GetEffectiveMethod(KxRenderContext* rc) const;
  // The side of the square pass for a method in a window of the given size.
  int GetPassSize(int method, int windowWidth, int windowHeight) const;

  // False without a valid box or with a zero up vector.
  bool ComputeShadowCamera(const KxDropShadowScene& scene, KxDropShadowCamera* camera) const;
  // Computes the corners of the shadow quad; false (quad undefined) when the scene
  // does not allow it.
  bool ComputeShadowQuad(const KxDropShadowScene& scene);
  void SetQuadUndefined();
  bool IsQuadValid() const;
  const KxVector& GetQuadCorner(int i) const { return m_quad[i]; }
  // The plane through corners 0, 1 and 2, its normal pointing from the shadow plane to
  // the model (a*x + b*y + c*z + d >= 0 keeps the model); false without a valid quad.
  bool GetShadowPlane(float* equation) const;

  // The shadow pass of one view draw: renders the silhouette into the shadow texture of
  // the host's draw context. False when nothing is to be drawn (hidden, unsupported
  // method, no scene, resources missing); the quad is then undefined.
  bool RenderShadow(KxDropShadowHost& host);
  // Puts the shadow texture on the quad (and the texture overlay when asked).
  void DrawShadow(KxDrawContext& dc);
  // The context object of the draw context, made and registered when missing; null when
  // memory ran out.
  static class KxDropShadowContext* CreateContext(KxDrawContext& dc, KxViewSettings* settings);
  static class KxDropShadowContext* FindContext(const KxDrawContext& dc);
  // The mean filter of the blur, program 10002 of the draw context; false when it could
  // not be built (the shadow is then drawn unfiltered).
  bool UseBlurShader(KxDrawContext& dc, class KxDropShadowContext& context);
  static void ReleaseBlurShader(KxDrawContext& dc);
  // The blur's kernel width for a strength (odd, at least 3, at most 25).
  static int GetKernelSize(int blur);

 private:
  void Touch();
  bool BeginShadowPass(KxDropShadowHost& host, KxDrawContext& dc, KxDropShadowContext& context,
                       int method, int* size, bool* begun);
  void EndShadowPass(KxDrawContext& dc, KxDropShadowContext& context, int method, int size);
  void CopyToTexture(KxDrawContext& dc, KxDropShadowContext& context, int size);
  void DrawTextureOverlay(KxDrawContext& dc, KxDropShadowContext& context, bool blur);

  bool m_show = false;
  int m_type = kBottom;
  unsigned char m_color[3] = {64, 64, 64};
  float m_fixedDistance;
  bool m_clipModel = false;
  bool m_clipShadowModel = true;
  bool m_overlayModelOnShadow = false;
  int m_method = kAutomatic;
  int m_blur = 50;
  float m_heightFactor = 0.5f;
  int m_textureSize = 512;
  float m_scale = 0.75f;
  bool m_showTexture = false;
  float m_textureRect[4] = {0.8f, 0.05f, 0.95f, 0.2f};
  bool m_hasAlpha = false;
  KxVector m_quad[4];
  KxViewSettings* m_owner = nullptr;
  KxDropShadowTouch m_touch = nullptr;
  KxDropShadowRemoveClipPlanes m_removeClipPlanes = nullptr;
  // Draw-context switches saved over a pass that pushes all GL attributes.
  unsigned char m_savedSwitches[32] = {};
};

// The GL resources of the shadow pass in one draw context.
class KxDropShadowContext : public KxContextObject {
 public:
  static const int kKind = 103;

  explicit KxDropShadowContext(KxViewSettings* settings);
  ~KxDropShadowContext() override;

  void ReleaseGL(KxRenderContext* context) override { Release(context); }
  // The texture (and with frameBuffer the frame and depth buffers) of size x size;
  // anything of another size or the wrong kind is made anew. Any failure releases all
  // and leaves no frame buffer bound.
  bool Ensure(KxRenderContext* rc, int size, bool frameBuffer);
  // Makes only what is missing.
  bool Create(KxRenderContext* rc, int size, bool frameBuffer);
  void Release(KxRenderContext* rc);

  KxViewSettings* GetSettings() const { return m_settings; }
  KxFrameBufferObject* GetFrameBuffer() const { return m_frameBuffer; }
  KxRenderBufferObject* GetDepthBuffer() const { return m_depth; }
  KxFlipbookAnimTexture* GetTexture() const { return m_texture; }
  int GetKernelSize() const { return m_kernelSize; }
  void SetKernelSize(int size) { m_kernelSize = size; }
  int GetMaxKernelSize() const { return 25; }
  // The clip plane a slot holds in the view's clip-plane manager; -1 when none.
  int GetClipPlaneID(int slot) const { return m_clipPlaneIDs[slot == 0 ? 0 : 1]; }
  void SetClipPlaneID(int slot, int id) { m_clipPlaneIDs[slot == 0 ? 0 : 1] = id; }
  // The read-back buffer of the colour key, grown to bytes; null when memory ran out.
  unsigned char* GetPixelBuffer(size_t bytes);

 private:
  KxViewSettings* m_settings;
  KxFrameBufferObject* m_frameBuffer = nullptr;
  KxRenderBufferObject* m_depth = nullptr;
  KxFlipbookAnimTexture* m_texture = nullptr;
  KxTextureParameters m_parameters;
  int m_kernelSize = 0;
  int m_clipPlaneIDs[2] = {-1, -1};
  unsigned char* m_pixels = nullptr;
  size_t m_pixelCapacity = 0;
};

// The fragment source of the blur: a mean filter of kernel x kernel texels.
KxString KxDropShadowMeanFilterSource(int kernel, float texel);

#endif
