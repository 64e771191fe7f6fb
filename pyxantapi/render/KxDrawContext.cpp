/*
 * Mirrors the GL state of one view, so that settings already in force need not be sent again, and
 * owns the fonts, helpers, display lists and context objects of that view. SetRenderContext first
 * releases the old render context, whose GL names are deleted while it is current, and then
 * attaches the new one. SetInvalid(true) resets the mirror to values that stand for unknown. The
 * viewing queries work on the captured matrices, viewport and projection window, not on GL itself,
 * so these must be captured again after a change.
 */
#include "KxDrawContext.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "KxBitmapFont.h"
#include "KxFlipbookAnimation.h"
#include "KxLabelDrawer.h"
#include "KxMaterial.h"
#include "KxMath.h"
#include "KxNodes.h"
#include "KxOGLExtensions.h"
#include "KxPlane.h"
#include "KxRenderContext.h"
#include "KxShaderProgram.h"
#include "KxSideBySideStereo.h"

#ifndef GL_LIGHT_MODEL_COLOR_CONTROL
// Fallback for GL headers that stop before version 1.2.
#define GL_LIGHT_MODEL_COLOR_CONTROL 0x81F8
#define GL_SINGLE_COLOR 0x81F9
#define GL_SEPARATE_SPECULAR_COLOR 0x81FA
#endif

namespace {

// Entry 0 is the solid line. The factor stretches each bit of the pattern: the entry with factor 2
// repeats after 32 pixels, the others after 16 or fewer.
const struct {
  int factor;
  unsigned short pattern;
} kLineStipples[KX_NUM_LINE_STIPPLES] = {
    {1, 0xFFFF}, {1, 0x8888}, {1, 0x3333}, {1, 0x0F0F}, {1, 0x00FF},
    {1, 0x07C1}, {1, 0x1F11}, {2, 0x1C47}, {1, 0xAAAA},
};

// Every stipple is a 4 x 4 ordered-dither tile repeated over the 32 x 32 mask, so that
// stipple k lets k of every 16 pixels through, spread as evenly as a tile allows.
struct PolygonStipples {
  unsigned char masks[KX_NUM_POLYGON_STIPPLES][128];
  PolygonStipples()
  {
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int k = 0; k < KX_NUM_POLYGON_STIPPLES; k++)
      for (int row = 0; row < 32; row++) {
        unsigned nibble = 0;
        // For k = 2 the first row holds 0, 8, 2, 10, and only 0 is below 2, so the nibble is 8 and
        // the byte 0x88. The third row gives 0x22 and the other two nothing, which makes 2 of 16
        // pixels.
        for (int column = 0; column < 4; column++)
          if (kBayer[row % 4][column] < k) nibble |= 0x8u >> column;
        const unsigned char byte = static_cast<unsigned char>((nibble << 4) | nibble);
        for (int b = 0; b < 4; b++) masks[k][row * 4 + b] = byte;
      }
  }
};

// The masks are computed on the first call and kept for the rest of the program.
const PolygonStipples& Stipples()
{
  static const PolygonStipples stipples;
  return stipples;
}

void SetCapability(GLenum capability, bool on)
{
  if (on)
    glEnable(capability);
  else
    glDisable(capability);
}

// INT_MAX stands for unknown. No ordinary request equals it, so the next SetViewport does not take
// the viewport for unchanged.
void FillUndefined(int* viewport)
{
  for (int i = 0; i < 4; i++) viewport[i] = INT_MAX;
}

const KxRect kUndefinedWindow(FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX);

}  // namespace

// Index 0, the solid line, gives false just like an index outside the table, and the outputs then
// stay untouched.
bool KxGetLineStipple(int index, int* factor, unsigned short* pattern)
{
  if (index < 1 || index >= KX_NUM_LINE_STIPPLES) return false;
  if (factor) *factor = kLineStipples[index].factor;
  if (pattern) *pattern = kLineStipples[index].pattern;
  return true;
}

// The 128 bytes belong to the shared table and must not be freed.
const unsigned char* KxGetPolygonStipple(int index)
{
  if (index < 0 || index >= KX_NUM_POLYGON_STIPPLES) return nullptr;
  return Stipples().masks[index];
}

KxDrawContext::KxDrawContext()
{
  SetClassName("KxDrawContext");
  // Point sizes and styles of the fonts, by index.
  static const struct {
    int size, style;
  } kFonts[KX_NUM_DRAW_CONTEXT_FONTS] = {
      {8, 0},
      {8, KX_BITMAP_FONT_ITALIC},
      {10, 0},
      {10, KX_BITMAP_FONT_BOLD},
      {10, KX_BITMAP_FONT_VERTICAL},
      {12, KX_BITMAP_FONT_BOLD},
      {12, KX_BITMAP_FONT_BOLD | KX_BITMAP_FONT_ITALIC},
      {8, 0},
      {8, 0},
      {8, 0},
  };
  for (int i = 0; i < KX_NUM_DRAW_CONTEXT_FONTS; i++) {
    m_fonts[i] = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxBitmapFont;
    if (!m_fonts[i]) {
      KxReportAllocError("KxDrawContext::KxDrawContext()", "KxDrawContext", __LINE__);
      // The remaining fonts are still made; users of this one have to cope with a null pointer.
      continue;
    }
    m_fonts[i]->SetPointSize(kFonts[i].size);
    m_fonts[i]->SetStyle(kFonts[i].style);
  }
  // A failed allocation leaves a null pointer that every use checks.
  m_labelDrawer = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxLabelDrawer(this);
  m_shaderPrograms = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxShaderProgramINPArray;
  m_flipbook = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxFlipbookAnimation;
  m_stereo = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxSideBySideStereo;
  // Nothing is known about the state of GL yet, so the mirror starts as unknown.
  SetInvalid(true);
  m_modelSize = 1.0f;
  m_numberFormat = KxString("%g");
}

KxDrawContext::~KxDrawContext()
{
  SetInvalid(true);
  // Comes before the deletions below, because releasing needs the fonts, helpers and context
  // objects to delete their GL names. The render context itself is deleted only when it is marked
  // for that.
  KxRenderContext* context = ReleaseRenderContext();
  if (context && context->GetAutoDelete()) delete context;
  // The label drawer draws with the fonts: it goes first.
  delete m_labelDrawer;
  m_labelDrawer = nullptr;
  for (KxBitmapFont*& font : m_fonts) {
    delete font;
    font = nullptr;
  }
  delete m_shaderPrograms;
  delete m_flipbook;
  delete m_stereo;
  m_shaderPrograms = nullptr;
  m_flipbook = nullptr;
  m_stereo = nullptr;
  // The GL names went with the render context; what is left is memory.
  m_contextObjects.RemoveAll();
  m_frameSetCtxObjs.RemoveAll();
  ReleaseFrameSetDisplayLists(false);
}

// An index out of range falls back to font 0. The result can be null if that font could not be
// allocated.
KxBitmapFont* KxDrawContext::GetBitmapFont(int index) const
{
  return m_fonts[index >= 0 && index < KX_NUM_DRAW_CONTEXT_FONTS ? index : 0];
}

// ---------------------------------------------------------------------------------------
// Render context

KxRenderContext* KxDrawContext::SetRenderContext(KxRenderContext* context)
{
  // The old render context is handed back, not deleted, so from here on it is the caller's
  // concern. A null argument therefore just detaches.
  KxRenderContext* old = ReleaseRenderContext();
  if (!context) return old;
  for (KxBitmapFont* font : m_fonts)
    if (font) font->SetRenderContext(context);
  for (int i = 0; i < m_contextObjects.GetSize(); i++)
    if (m_contextObjects[i]) m_contextObjects[i]->AttachGL(context);
  // A mode switched on under the old context is switched off when the new one cannot support it.
  if (m_flipbook && m_flipbook->IsEnabled() && !KxFlipbookAnimation::CanUse(context))
    m_flipbook->SetEnabled(context, false);
  if (m_stereo && m_stereo->IsActive() && !KxSideBySideStereo::IsPossible(context))
    m_stereo->SetActive(context, false);
  // Set only after the hooks: while AttachGL runs, IsCurrent() and MakeCurrent() of this object
  // still return false, so a hook has to work with the context it is given.
  m_renderContext = context;
  SetInvalid(true);
  return old;
}

// Every GL name held for the context is deleted while it is current; what cannot be
// deleted because it cannot be made current is at least forgotten, as its names die
// with the context.
KxRenderContext* KxDrawContext::ReleaseRenderContext()
{
  KxRenderContext* context = m_renderContext;
  if (!context) return nullptr;
  // Remembered so that the caller finds the same context current afterwards as before.
  KxRenderContext* previous = KxGetCurrentRenderContext();
  const bool current = context->MakeCurrent();
  if (m_shaderPrograms) m_shaderPrograms->DisbandAll(context);
  // When the context could not be made current, false drops the lists without GL calls, and the
  // null passed further down tells the vertex buffer objects the same.
  ReleaseFrameSetDisplayLists(current);
  for (KxBitmapFont* font : m_fonts)
    if (font) font->ReleaseRenderContext();
  ReleaseFrameSetCtxObjs(current ? context : nullptr);
  // The hooks delete GL names of the current context: with another one current they
  // would hit that one's names.
  if (current)
    for (int i = 0; i < m_contextObjects.GetSize(); i++)
      if (m_contextObjects[i]) m_contextObjects[i]->ReleaseGL(context);
  if (m_flipbook) m_flipbook->Release(context);
  if (m_stereo) m_stereo->Release(context);
  // Another context that was current is put back; if none was, none is left current; if it was
  // this one, it stays current.
  if (previous && previous != context)
    previous->MakeCurrent();
  else if (!previous)
    KxReleaseCurrentRenderContext();
  m_renderContext = nullptr;
  // The mirrored values described the context just released and say nothing about the next one.
  SetInvalid(true);
  return context;
}

// ---------------------------------------------------------------------------------------
// Display lists per frame set

bool KxDrawContext::AddFrameSetDisplayLists(int frameSetID)
{
  // Lookups stop at the first match, so a second entry with the same ID would never be found.
  if (FindFrameSetDisplayLists(frameSetID)) return false;
  KxFrameSetDisplayLists* lists =
      KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxFrameSetDisplayLists(frameSetID);
  if (!lists)
    return KxReportAllocError("KxDrawContext::AddFrameSetDisplayLists()", "KxODrawContext", 3988);
  // The arrays start out as display lists, so these two are switched to textures before they get
  // any names.
  lists->GetLegendTextures().SetUseDisplayLists(false);
  lists->GetImageTextures().SetUseDisplayLists(false);
  if (m_frameSetLists.Add(lists) < 0) {
    delete lists;
    return false;
  }
  return true;
}

// Changing the set forgets the bound texture, as the new set has names of its own; choosing the
// current set again keeps it. An unknown ID leaves the selection alone but forgets the bound
// texture as well.
bool KxDrawContext::SelectFrameSetDisplayLists(int frameSetID)
{
  for (int i = 0; i < m_frameSetLists.GetSize(); i++) {
    if (!m_frameSetLists[i] || m_frameSetLists[i]->GetFrameSetID() != frameSetID) continue;
    if (i != m_currentFrameSetLists) {
      m_currentFrameSetLists = i;
      InvalidateBoundTexture();
    }
    return true;
  }
  InvalidateBoundTexture();
  return false;
}

KxFrameSetDisplayLists* KxDrawContext::FindFrameSetDisplayLists(int frameSetID) const
{
  for (int i = 0; i < m_frameSetLists.GetSize(); i++)
    if (m_frameSetLists[i] && m_frameSetLists[i]->GetFrameSetID() == frameSetID)
      return m_frameSetLists[i];
  return nullptr;
}

// After a release the index is 0 while the array is empty, so the range check is what yields null
// then.
KxFrameSetDisplayLists* KxDrawContext::GetCurrentFrameSetDisplayLists() const
{
  if (m_currentFrameSetLists < 0 || m_currentFrameSetLists >= m_frameSetLists.GetSize())
    return nullptr;
  return m_frameSetLists[m_currentFrameSetLists];
}

// Deleting the names needs the context to be current; with false only the memory goes, which suits
// names that die with their context.
void KxDrawContext::ReleaseFrameSetDisplayLists(bool deleteNames)
{
  if (deleteNames) {
    for (int i = 0; i < m_frameSetLists.GetSize(); i++)
      if (m_frameSetLists[i]) m_frameSetLists[i]->DeleteAll();
    m_displayLists.DeleteAll();
  }
  m_frameSetLists.RemoveAll();
  m_currentFrameSetLists = 0;
  InvalidateBoundTexture();
}

// Afterwards IsBoundTextureDifferent() is true for whatever name is asked, so a caller that tests
// it binds again.
void KxDrawContext::InvalidateBoundTexture()
{
  m_boundTextureValid = false;
  m_boundTexture = 0;
  m_boundTextureIsList = true;
}

void KxDrawContext::SetBoundTexture(unsigned int name, bool isDisplayList)
{
  m_boundTextureValid = true;
  m_boundTexture = name;
  m_boundTextureIsList = isDisplayList;
}

// Lists and textures are numbered separately by GL, so list 3 and texture 3 are different things
// and the kind is compared as well.
bool KxDrawContext::IsBoundTextureDifferent(unsigned int name, bool isDisplayList) const
{
  return !m_boundTextureValid || m_boundTextureIsList != isDisplayList || m_boundTexture != name;
}

// ---------------------------------------------------------------------------------------
// Context objects

bool KxDrawContext::AddContextObject(KxContextObject* object)
{
  return object && m_contextObjects.Add(object) >= 0;
}

// A negative subKind matches whatever the object has, and the first match in the array wins.
int KxDrawContext::FindContextObject(int kind, int subKind) const
{
  for (int i = 0; i < m_contextObjects.GetSize(); i++) {
    const KxContextObject* object = m_contextObjects[i];
    if (!object || object->GetKind() != kind) continue;
    if (subKind >= 0 && object->GetSubKind() != subKind) continue;
    return i;
  }
  return -1;
}

KxContextObject* KxDrawContext::GetContextObject(int kind, int subKind) const
{
  const int i = FindContextObject(kind, subKind);
  return i >= 0 ? m_contextObjects[i] : nullptr;
}

void KxDrawContext::RemoveContextObject(int index, bool deleteObject)
{
  if (index < 0 || index >= m_contextObjects.GetSize()) return;
  m_contextObjects.RemoveAt(index, 1, deleteObject);
}

// ---------------------------------------------------------------------------------------
// Vertex buffers per frame set

KxFrameSetCtxObj* KxDrawContext::FindFrameSetCtxObj(int frameSetID) const
{
  return m_frameSetCtxObjs.GetByID(frameSetID);
}

bool KxDrawContext::AddFrameSetCtxObj(KxFrameSetCtxObj* object)
{
  return object && m_frameSetCtxObjs.Add(object) >= 0;
}

// The objects release their buffers before the array drops them. A null context means GL cannot be
// called for them.
void KxDrawContext::ReleaseFrameSetCtxObjs(KxRenderContext* rc)
{
  for (int i = 0; i < m_frameSetCtxObjs.GetSize(); i++)
    if (m_frameSetCtxObjs[i]) m_frameSetCtxObjs[i]->ReleaseAndClear(rc);
  m_frameSetCtxObjs.RemoveAll();
}

bool KxDrawContext::MakeCurrent()
{
  return m_renderContext && m_renderContext->MakeCurrent();
}

bool KxDrawContext::IsCurrent() const
{
  return m_renderContext && m_renderContext->IsCurrent();
}

// ---------------------------------------------------------------------------------------
// Invalidation and defaults

void KxDrawContext::SetInvalid(bool invalid)
{
  // Lowering the flag changes nothing else. Raising it also resets the mirrored values below, so
  // that old ones are not mistaken for the state of GL.
  m_invalid = invalid;
  if (!invalid) return;
  SetViewportInvalid(true);
  SetProjectionInvalid(true);
  m_modelView.SetZero();
  m_inverseModelView.SetZero();
  for (double& v : m_modelViewD) v = 0.0;
  m_eye.Set(0.0f, 0.0f, 0.0f);
  m_zoomFactor = m_savedZoom = FLT_MAX;
  // Open pushes are forgotten too, so a pop that follows returns false and restores nothing.
  m_projectionPushDepth = m_viewportPushDepth = 0;
  // Fills the switches with neither the 0 nor the 1 that ApplySwitch stores, so they read as
  // unknown.
  std::memset(m_switches, 255, sizeof(m_switches));
  // 0 serves as unknown: it is no valid point size or line width, and the GL constants kept here
  // are not 0.
  for (int& v : m_values) v = 0;
  // No stipple index is -1 after its range check, so the next ApplyLineStipple or
  // ApplyPolygonStipple reaches GL.
  m_lineStipple = m_polygonStipple = -1;
  ResetTextureMappingValues();
  InvalidateBoundTexture();
}

bool KxDrawContext::IsInvalid() const
{
  return m_invalid || m_viewportInvalid || m_projectionInvalid;
}

void KxDrawContext::SetViewportInvalid(bool invalid)
{
  m_viewportInvalid = invalid;
  if (!invalid) return;
  FillUndefined(m_viewport);
  FillUndefined(m_savedViewport);
}

void KxDrawContext::SetProjectionInvalid(bool invalid)
{
  m_projectionInvalid = invalid;
  if (!invalid) return;
  for (double& v : m_projection) v = 0.0;
  // The kind is 1 for perspective, 0 for orthographic and 255 for unknown.
  m_projectionKind = m_savedKind = 255;
  m_near = m_far = m_savedNear = m_savedFar = FLT_MAX;
  m_window = m_savedWindow = kUndefinedWindow;
}

void KxDrawContext::ResetTextureMappingValues()
{
  // Mode 3 computes its coordinates without the mapping box, so the empty box set below does not
  // matter to it.
  m_textureMappingMode = 3;
  m_textureMappingScale.Set(1.0f, 1.0f, 1.0f);
  m_textureScale[0] = m_textureScale[1] = 1.0f;
  m_textureMappingBox.SetZero();
}

// Brings GL to the plain drawing state, with the render context current. It has no call for
// normalizing, fog, polygon offset or separate specular, so code that switches those on has to
// switch them off itself.
void KxDrawContext::ResetState()
{
  SetSmoothShading(false);
  SetLighting(false);
  SetTwoSidedLighting(false);
  SetColorMaterial(false);
  SetDither(true);
  SetDepthTest(true);
  SetDepthMask(true);
  SetColorMask(true);
  SetLineSmooth(false);
  SetTransparency(false);
  SetTexturing(false);
  SetSphereMapping(false);
  SetModulateTexture(false);
  SetClockwiseFrontFace(false);
  SetPointSize(1);
  SetLineWidth(1);
  SetColorMaterialMode(GL_AMBIENT_AND_DIFFUSE);
  SetDepthFunc(GL_LESS);
  SetLineStipple(0);
  SetPolygonStipple(KX_POLYGON_STIPPLE_OFF);
  ResetTextureMappingValues();
  KxGetDefaultMaterial().Apply();
  m_currentFont = 0;
}

// ---------------------------------------------------------------------------------------
// Cached switches and values

void KxDrawContext::ApplySwitch(KxDrawSwitch which, bool on)
{
  // Sends the setting without comparing it with the old one. It is stored first, and the blending
  // cases below read the stored value of the other switch.
  m_switches[which] = on ? 1 : 0;
  switch (which) {
    case KX_DS_SMOOTH_SHADING:
      glShadeModel(on ? GL_SMOOTH : GL_FLAT);
      break;
    case KX_DS_LIGHTING:
      SetCapability(GL_LIGHTING, on);
      break;
    case KX_DS_NORMALIZE:
      SetCapability(GL_NORMALIZE, on);
      break;
    case KX_DS_TWO_SIDED_LIGHTING:
      glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, on ? 1 : 0);
      break;
    case KX_DS_COLOR_MATERIAL:
      SetCapability(GL_COLOR_MATERIAL, on);
      break;
    case KX_DS_DITHER:
      SetCapability(GL_DITHER, on);
      break;
    case KX_DS_DEPTH_TEST:
      SetCapability(GL_DEPTH_TEST, on);
      break;
    case KX_DS_DEPTH_MASK:
      glDepthMask(on ? GL_TRUE : GL_FALSE);
      break;
    case KX_DS_COLOR_MASK: {
      const GLboolean b = on ? GL_TRUE : GL_FALSE;
      glColorMask(b, b, b, b);
      break;
    }
    // Blending stays on while the other of line smoothing and transparency wants it.
    case KX_DS_LINE_SMOOTH:
      SetCapability(GL_LINE_SMOOTH, on);
      if (on) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_BLEND);
      } else if (m_switches[KX_DS_TRANSPARENCY] != 1) {
        // A switch that is still unknown is not 1 either and so does not hold blending on.
        glDisable(GL_BLEND);
      }
      break;
    case KX_DS_TRANSPARENCY:
      if (on) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_BLEND);
      } else if (m_switches[KX_DS_LINE_SMOOTH] != 1) {
        glDisable(GL_BLEND);
      }
      break;
    case KX_DS_FOG:
      SetCapability(GL_FOG, on);
      break;
    case KX_DS_POLYGON_OFFSET:
      SetCapability(GL_POLYGON_OFFSET_FILL, on);
      // Pushes filled polygons slightly back in depth, so that lines drawn on the same surface are
      // not hidden by it.
      if (on) glPolygonOffset(1.0f, 1.0f);
      break;
    case KX_DS_TEXTURING:
      SetCapability(GL_TEXTURE_2D, on);
      break;
    case KX_DS_SPHERE_MAPPING:
      // A sphere map needs both coordinates generated, so S and T are switched together and given
      // the same mode.
      SetCapability(GL_TEXTURE_GEN_S, on);
      SetCapability(GL_TEXTURE_GEN_T, on);
      if (on) {
        const GLint mode = GL_SPHERE_MAP;
        glTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
        glTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &mode);
      }
      break;
    case KX_DS_MODULATE_TEXTURE:
      // Modulating multiplies the texture with the lit colour, while decal puts the texture's
      // colour in its place or blends it over by its alpha.
      glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, on ? GL_MODULATE : GL_DECAL);
      break;
    case KX_DS_SEPARATE_SPECULAR:
      glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL,
                    on ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
      break;
    case KX_DS_CLOCKWISE_FRONT_FACE:
      glFrontFace(on ? GL_CW : GL_CCW);
      break;
    case KX_DS_COUNT:
      break;
  }
}

void KxDrawContext::SetSeparateSpecular(bool on)
{
  // The setting came with GL 1.2, and an older context would answer it with a GL error. There, or
  // without a render context, the switch is just recorded as off.
  const bool supported =
      m_renderContext && KxOGLExtensions::IsGL12Supported(m_renderContext->GetExtensions());
  if (!supported)
    m_switches[KX_DS_SEPARATE_SPECULAR] = 0;
  else
    SetSwitch(KX_DS_SEPARATE_SPECULAR, on);
}

void KxDrawContext::ApplyValue(int which, int value)
{
  // Depending on which, the number is a size in pixels or a GL constant. Like ApplySwitch, this
  // sends it without comparing.
  m_values[which] = value;
  switch (which) {
    case VALUE_POINT_SIZE:
      glPointSize(float(value));
      break;
    case VALUE_LINE_WIDTH:
      glLineWidth(float(value));
      break;
    case VALUE_COLOR_MATERIAL_MODE:
      glColorMaterial(GL_FRONT_AND_BACK, GLenum(value));
      break;
    case VALUE_DEPTH_FUNC:
      glDepthFunc(GLenum(value));
      break;
  }
}

// Stipple indices come from part properties of stored files, so an index outside the
// tables is taken as solid rather than looked up.
void KxDrawContext::ApplyLineStipple(int index)
{
  // The range check comes before the comparison, so two different bad indices both count as solid
  // and cause no second GL call.
  if (index < 0 || index >= KX_NUM_LINE_STIPPLES) index = 0;
  if (m_lineStipple == index) return;
  m_lineStipple = index;
  if (index == 0) {
    glDisable(GL_LINE_STIPPLE);
    return;
  }
  glEnable(GL_LINE_STIPPLE);
  glLineStipple(kLineStipples[index].factor, kLineStipples[index].pattern);
}

void KxDrawContext::ApplyPolygonStipple(int index)
{
  // Solid filling is KX_POLYGON_STIPPLE_OFF here, not index 0, because mask 0 lets no pixel
  // through.
  if (index < 0 || index >= KX_NUM_POLYGON_STIPPLES) index = KX_POLYGON_STIPPLE_OFF;
  if (m_polygonStipple == index) return;
  m_polygonStipple = index;
  if (index == KX_POLYGON_STIPPLE_OFF) {
    glDisable(GL_POLYGON_STIPPLE);
    return;
  }
  glEnable(GL_POLYGON_STIPPLE);
  glPolygonStipple(Stipples().masks[index]);
}

// ---------------------------------------------------------------------------------------
// Viewport and projection

void KxDrawContext::SetViewportUndefined()
{
  m_viewportInvalid = true;
  FillUndefined(m_viewport);
  FillUndefined(m_savedViewport);
}

// Mode 0 skips GL when nothing changes, 255 sends nothing and only takes over what GL has, and
// other values send in any case. Without a current context the viewport becomes unknown and the
// result is false.
bool KxDrawContext::SetViewport(int x, int y, int width, int height, unsigned char mode)
{
  if (!IsCurrent()) {
    SetViewportUndefined();
    return false;
  }
  if (mode == 0 && m_viewport[0] == x && m_viewport[1] == y && m_viewport[2] == width &&
      m_viewport[3] == height)
    return true;
  if (mode != 255) glViewport(x, y, width, height);
  // Read back rather than copied from the arguments, since GL cuts a width or height above its own
  // maximum.
  ReadViewport();
  return true;
}

// There is room for one saved viewport, which is the one in force at the latest push.
void KxDrawContext::PushViewport(int x, int y, int width, int height)
{
  for (int i = 0; i < 4; i++) m_savedViewport[i] = m_viewport[i];
  if (IsCurrent()) {
    SetViewport(x, y, width, height, 0);
  } else {
    // Without a current context the requested viewport cannot be set, so it is recorded as unknown
    // instead of as if it were in force.
    FillUndefined(m_viewport);
    m_viewportInvalid = true;
  }
  m_viewportPushDepth++;
}

bool KxDrawContext::PopViewport()
{
  if (m_viewportPushDepth <= 0) return false;
  int saved[4];
  for (int i = 0; i < 4; i++) saved[i] = m_savedViewport[i];
  SetViewport(saved[0], saved[1], saved[2], saved[3], 0);
  m_viewportPushDepth--;
  return true;
}

void KxDrawContext::ReadViewport()
{
  glGetIntegerv(GL_VIEWPORT, m_viewport);
}

bool KxDrawContext::ReapplyViewport()
{
  if (!IsCurrent()) {
    SetViewportUndefined();
    return false;
  }
  glViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
  ReadViewport();
  const KxRect window = m_window;
  SetProjection(m_near, m_far, m_projectionKind == 1, window, 0);
  return true;
}

void KxDrawContext::GetViewport(int* viewport) const
{
  if (viewport)
    for (int i = 0; i < 4; i++) viewport[i] = m_viewport[i];
}

KxIntCoord2D KxDrawContext::GetViewportOrigin() const
{
  return KxIntCoord2D(m_viewport[0], m_viewport[1]);
}

// This is the size of the viewport, and both numbers are INT_MAX while it is unknown.
KxIntCoord2D KxDrawContext::GetWindowSize() const
{
  return KxIntCoord2D(m_viewport[2], m_viewport[3]);
}

void KxDrawContext::StoreProjection(float nearDistance, float farDistance, bool perspective,
                                    const KxRect& window)
{
  m_near = nearDistance;
  m_far = farDistance;
  m_window = window;
  m_projectionKind = perspective ? 1 : 0;
  // Taking the matrix from GL keeps m_projection equal to what is really loaded, also when
  // SetProjection was only asked to record.
  CaptureProjectionMatrix();
}

// The modes are those of SetViewport: 0 skips an unchanged projection, 255 only records the
// values, and others load the matrix in any case. The window is measured at the near distance for
// a perspective view.
bool KxDrawContext::SetProjection(float nearDistance, float farDistance, bool perspective,
                                  const KxRect& window, unsigned char mode)
{
  if (!IsCurrent()) {
    SetProjectionInvalid(true);
    return false;
  }
  if (mode == 0 && m_near == nearDistance && m_far == farDistance &&
      m_projectionKind == (perspective ? 1 : 0) && m_window.x0 == window.x0 &&
      m_window.y0 == window.y0 && m_window.x1 == window.x1 && m_window.y1 == window.y1)
    return true;
  if (mode != 255) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (perspective)
      glFrustum(window.x0, window.x1, window.y0, window.y1, nearDistance, farDistance);
    else
      glOrtho(window.x0, window.x1, window.y0, window.y1, nearDistance, farDistance);
    // A loaded projection leaves GL in modelview mode with the identity, so the viewing matrix has
    // to be set again afterwards. A skipped call leaves the modelview matrix as it was.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
  StoreProjection(nearDistance, farDistance, perspective, window);
  return true;
}

// One slot holds the saved values, so a later save replaces them.
void KxDrawContext::SaveProjection()
{
  m_savedNear = m_near;
  m_savedFar = m_far;
  m_savedWindow = m_window;
  m_savedKind = m_projectionKind == 255 ? 255 : (m_projectionKind == 1 ? 1 : 0);
  m_savedZoom = m_zoomFactor;
}

void KxDrawContext::PushProjection(float nearDistance, float farDistance, bool perspective,
                                   const KxRect& window)
{
  SaveProjection();
  // Saves the modelview matrix, because SetProjection may load the identity over it. This counts
  // on modelview being the selected matrix mode, which SetProjection leaves behind.
  glPushMatrix();
  // The pushed view has no zoom of its own; with the old factor GetPixelSizeAt would be off by it.
  m_zoomFactor = 1.0f;
  if (!SetProjection(nearDistance, farDistance, perspective, window, 0)) SetProjectionInvalid(true);
  m_projectionPushDepth++;
}

// Makes one unit one pixel with the origin at the lower left: a viewport of 800 x 600 gives x from
// 0 to 800 and y from 0 to 600.
void KxDrawContext::PushPixelProjection()
{
  const float width = m_viewport[2] == INT_MAX ? 0.0f : float(m_viewport[2]);
  const float height = m_viewport[3] == INT_MAX ? 0.0f : float(m_viewport[3]);
  PushProjection(-1.0f, 1.0f, false, KxRect(0.0f, 0.0f, width, height));
}

// Spans -1 to 1 both ways whatever the viewport's shape, so a square is drawn stretched in a wide
// view.
void KxDrawContext::PushUnitProjection()
{
  PushProjection(-1.0f, 1.0f, false, KxRect(-1.0f, -1.0f, 1.0f, 1.0f));
}

namespace {
float ViewportAspect(const int* viewport)
{
  // An unknown viewport or one without height counts as square, which also avoids dividing by
  // zero.
  if (viewport[3] <= 0 || viewport[3] == INT_MAX || viewport[2] == INT_MAX) return 1.0f;
  return float(viewport[2]) / float(viewport[3]);
}
}  // namespace

// The height is given and the width follows the viewport: half height 10 in 800 x 400 has aspect 2
// and shows x from -20 to 20 and y from -10 to 10.
void KxDrawContext::PushOrthoProjection(float nearDistance, float farDistance, float halfHeight)
{
  const float aspect = ViewportAspect(m_viewport);
  PushProjection(nearDistance, farDistance, false,
                 KxRect(-halfHeight * aspect, -halfHeight, halfHeight * aspect, halfHeight));
}

void KxDrawContext::PushPerspectiveProjection(float nearDistance, float farDistance,
                                              float fieldOfView)
{
  const float aspect = ViewportAspect(m_viewport);
  // The angle is the full vertical one in degrees, turned into radians and halved: 90 degrees with
  // near distance 1 gives tan(45 degrees) = 1, so the window reaches from -1 to 1 in height.
  const float h = nearDistance * std::tan(fieldOfView * 0.017453292f * 0.5f);
  PushProjection(nearDistance, farDistance, true, KxRect(-h * aspect, -h, h * aspect, h));
}

bool KxDrawContext::PopProjection()
{
  if (m_projectionPushDepth != 1) return false;
  m_zoomFactor = m_savedZoom;
  // A saved projection that was unknown is not sent to GL; the projection is marked invalid
  // instead, as it is when SetProjection fails.
  const KxRect window = m_savedWindow;
  if (m_savedKind == 255 || !SetProjection(m_savedNear, m_savedFar, m_savedKind == 1, window, 0))
    SetProjectionInvalid(true);
  // Must follow SetProjection, which can load the identity into the modelview matrix; popped
  // earlier, the restored matrix would be overwritten.
  glPopMatrix();
  m_projectionPushDepth--;
  return true;
}

// Has to run after the viewing matrix changes, as eye, directions and point projection use these
// copies. The float copy serves the vector work and the double copy the GLU calls.
void KxDrawContext::CaptureMatrices()
{
  glGetFloatv(GL_MODELVIEW_MATRIX, m_modelView.m);
  glGetDoublev(GL_MODELVIEW_MATRIX, m_modelViewD);
  KxMatrix4 inverse;
  // A matrix that cannot be inverted leaves the previous inverse in place.
  if (m_modelView.Invert(inverse)) m_inverseModelView = inverse;
  m_eye.Set(0.0f, 0.0f, 0.0f);
  // The eye is the origin of view space carried back into the model: a modelview that shifts by
  // (0, 0, -5) puts it at (0, 0, 5).
  m_eye.Transform(m_inverseModelView);
}

void KxDrawContext::CaptureProjectionMatrix()
{
  glGetDoublev(GL_PROJECTION_MATRIX, m_projection);
}

void KxDrawContext::GetProjectionWindow(KxRect* window) const
{
  if (window) *window = m_window;
}

// ---------------------------------------------------------------------------------------
// Viewing queries

namespace {
KxVector Rotate(const KxMatrix4& m, const KxVector& v)
{
  KxVector out = v;
  out.TransformVector(m);
  return out;
}
}  // namespace

KxVector KxDrawContext::GetEyePosition(KxVector* eye) const
{
  if (eye) *eye = m_eye;
  return m_eye;
}

void KxDrawContext::GetViewDirection(KxVector* direction) const
{
  if (!direction) return;
  // With an undefined model size the matrix is left aside and the default direction along -z is
  // given. Otherwise the size only sets the length of the vector, which normalizing removes again.
  if (m_modelSize > KX_FLOAT_UNDEFINED_LIMIT) {
    direction->Set(0.0f, 0.0f, -1.0f);
    return;
  }
  *direction =
      (Rotate(m_inverseModelView, KxVector(0.0f, 0.0f, -0.5f * m_modelSize))).GetNormalized();
}

void KxDrawContext::GetUpDirection(KxVector* direction) const
{
  if (direction)
    *direction = (Rotate(m_inverseModelView, KxVector(0.0f, 1.0f, 0.0f))).GetNormalized();
}

void KxDrawContext::GetRightDirection(KxVector* direction) const
{
  if (direction)
    *direction = (Rotate(m_inverseModelView, KxVector(1.0f, 0.0f, 0.0f))).GetNormalized();
}

void KxDrawContext::ComputeDepthOffset(float factor, KxVector* offset) const
{
  if (!offset) return;
  KxVector d;
  GetViewDirection(&d);
  // The offset is 0.0003 of the depth range per unit of factor: near 1, far 101 and factor 1 give
  // 0.03. The minus sign below turns it towards the viewer.
  const float s = (m_far - m_near) * 0.0003f * factor;
  *offset = d * -s;
  // Under a part transform the offset is wanted in the part's own coordinates, hence the inverse;
  // if there is none, the offset stays in model coordinates.
  if (m_partTransformActive) {
    KxMatrix4 inverse;
    if (m_partTransform.Invert(inverse)) offset->TransformVector(inverse);
  }
}

bool KxDrawContext::GetNearFarPlanes(KxPlane* nearPlane, KxPlane* farPlane) const
{
  // The far plane's scale below divides by the near distance.
  if (m_near == 0.0f) return false;
  KxVector d;
  GetViewDirection(&d);
  if (nearPlane) {
    // A corner of the near window in view space. Any point at that depth would give the same
    // plane, since the normal is the view direction.
    KxVector p(m_window.x0, m_window.y0, -m_near);
    p.Transform(m_inverseModelView);
    KxPlaneFromPointNormal(*nearPlane, p, d);
  }
  if (farPlane) {
    // In a perspective view the window grows with distance: near 1 and far 10 move a corner at -2
    // to -20. In an orthographic view the point lies elsewhere but at the same depth, so the plane
    // is the same.
    const float scale = m_far / m_near;
    KxVector p(m_window.x0 * scale, m_window.y0 * scale, -m_far);
    p.Transform(m_inverseModelView);
    KxPlaneFromPointNormal(*farPlane, p, d);
  }
  return true;
}

void KxDrawContext::GetNearFar(float* nearDistance, float* farDistance) const
{
  if (nearDistance) *nearDistance = m_near;
  if (farDistance) *farDistance = m_far;
}

// Works with the matrices and viewport captured last and gives GL window coordinates, counted from
// the bottom. Either output may be null, and neither is written when false is returned.
bool KxDrawContext::ProjectPoint(const KxVector& point, int* pixel, double* depth) const
{
  GLdouble x = 0, y = 0, z = 0;
  if (gluProject(point.x, point.y, point.z, m_modelViewD, m_projection, m_viewport, &x, &y, &z) !=
      GL_TRUE)
    return false;
  // Outside this range the pixel would not fit an int after rounding (or is NaN).
  if (!(x <= 2147483646.0 && x >= -2147483645.0 && y <= 2147483646.0 && y >= -2147483645.0))
    return false;
  if (pixel) {
    pixel[0] = int(x + 0.5);
    pixel[1] = int(y + 0.5);
  }
  if (depth) *depth = z;
  return true;
}

bool KxDrawContext::UnprojectPoint(const int* pixel, double z, KxVector* point) const
{
  if (!pixel) return false;
  // Widened so that an undefined viewport cannot overflow the bounds.
  const long long vx = m_viewport[0], vy = m_viewport[1];
  // The far edges do not belong to the viewport: with x = 0 and width 800, pixel 799 is accepted
  // and 800 is not.
  if (!(pixel[0] >= vx && pixel[0] < vx + m_viewport[2] && pixel[1] >= vy &&
        pixel[1] < vy + m_viewport[3]))
    return false;
  GLdouble x = 0, y = 0, wz = 0;
  // The added half aims at the middle of the pixel instead of its corner. z is a window depth as
  // GL stores it, normally from 0 at the near plane to 1 at the far plane.
  if (gluUnProject(pixel[0] + 0.5, pixel[1] + 0.5, z, m_modelViewD, m_projection, m_viewport, &x,
                   &y, &wz) != GL_TRUE)
    return false;
  if (point) point->Set(float(x), float(y), float(wz));
  return true;
}

namespace {
// Model length per pixel at the near plane, from the projection window and viewport.
float NearPixelLength(const KxRect& window, const int* viewport)
{
  // The finer of the two directions counts: 2 units over 800 pixels are 0.0025, 1 unit over 500
  // pixels is 0.002, so the result is 0.002.
  const float ex = (window.x1 - window.x0) / float(viewport[2]);
  const float ey = (window.y1 - window.y0) / float(viewport[3]);
  return ex < ey ? ex : ey;
}
}  // namespace

float KxDrawContext::GetSizeInPixels(float size, float distance) const
{
  if (m_viewport[2] <= 0 || m_viewport[3] <= 0) return 0.0f;
  const float e = NearPixelLength(m_window, m_viewport);
  // Written as a negated comparison so that NaN is caught along with a window that is practically
  // empty.
  if (!(std::fabs(e) >= 1e-30f)) return 0.0f;
  // A length shrinks on screen with its distance: near 1, 0.002 per pixel, size 0.1 and distance 5
  // give 0.1 / 0.01 = 10 pixels. The distance must not be 0.
  return m_near * size / (e * distance);
}

float KxDrawContext::GetPixelSizeAt(KxVector* point) const
{
  if (!point || m_viewport[2] <= 0 || m_viewport[3] <= 0) return 0.0f;
  const float e = NearPixelLength(m_window, m_viewport);
  if (!(std::fabs(e) >= 1e-30f) || !(m_near > 0.0f)) return 0.0f;
  KxVector eye = m_eye;
  KxVector d;
  GetViewDirection(&d);
  // With a scene transform active, eye, point and direction must all be moved, or the depth would
  // mix two coordinate systems. The caller's point is changed in place and holds scene coordinates
  // afterwards.
  if (m_sceneTransformActive) {
    eye.Transform(m_sceneTransform);
    point->Transform(m_sceneTransform);
    d = (Rotate(m_sceneTransform, d)).GetNormalized();
  }
  // Takes the depth along the view direction, not the straight distance to the eye: depth 5, 0.002
  // per pixel and near 1 give 0.01, and a zoom factor of 2 halves that to 0.005.
  return (*point - eye).Dot(d) * e / m_near / m_zoomFactor;
}

void KxDrawContext::SetClipPlane(int index, const KxPlane* plane)
{
  // GL guarantees six clip planes, numbered 0 to 5.
  if (index < 0 || index > 5) return;
  const GLenum id = GLenum(GL_CLIP_PLANE0 + index);
  if (!plane) {
    glDisable(id);
    return;
  }
  const GLdouble equation[4] = {plane->a, plane->b, plane->c, plane->d};
  // GL transforms the equation by the modelview matrix in force at this moment, so the viewing
  // matrix must be loaded before the plane is set.
  glClipPlane(id, equation);
  glEnable(id);
}

void KxDrawContext::SetSceneTransform(const KxMatrix4* matrix)
{
  if (matrix) {
    m_sceneTransform = *matrix;
    m_sceneTransformActive = true;
  } else {
    m_sceneTransform.SetIdentity();
    m_sceneTransformActive = false;
  }
}

void KxDrawContext::SetPartTransform(const KxMatrix4* matrix)
{
  if (matrix) {
    m_partTransform = *matrix;
    m_partTransformActive = true;
  } else {
    // The old matrix stays stored; readers have to go by the flag.
    m_partTransformActive = false;
  }
}

// ---------------------------------------------------------------------------------------
// Texture-coordinate mapping

void KxDrawContext::GetTextureMappingScale(KxVector* scale) const
{
  if (scale) *scale = m_textureMappingScale;
}

void KxDrawContext::SetTextureScale(const float* scale)
{
  if (!scale) return;
  m_textureScale[0] = scale[0];
  m_textureScale[1] = scale[1];
}

void KxDrawContext::GetTextureScale(float* scale) const
{
  if (!scale) return;
  scale[0] = m_textureScale[0];
  scale[1] = m_textureScale[1];
}

void KxDrawContext::GetTextureMappingBox(KxBoundingBox* box) const
{
  if (box) *box = m_textureMappingBox;
}

// Modes 0, 1 and 2 lay the texture on the XY, XZ and YZ plane, measured from a corner of the
// mapping box. Mode 3 mixes z into both coordinates without the box, and mode 4 picks one of the
// three planes from the normal. Other modes send nothing. GL attaches the coordinate to the
// vertices that follow, so the call belongs before the vertex.
void KxDrawContext::EmitTextureCoordinate(const KxVector* points, int i,
                                          const KxNormals* nodeNormals, int n,
                                          const KxNormals* polygonNormals, int p) const
{
  if (!points) return;
  int mode = m_textureMappingMode;
  float sign = 1.0f;
  const KxVector& lo = m_textureMappingBox.min;
  const KxVector& hi = m_textureMappingBox.max;
  float ox = lo.x, oy = lo.y, oz = lo.z;
  if (mode == 4) {
    // The plane facing the normal most: a normal missing from both arrays leaves the
    // zero vector, which maps onto the YZ plane.
    KxVector normal(0.0f, 0.0f, 0.0f);
    // The polygon's normal goes first; the node's is used when that one is absent, out of range or
    // undefined. Each normal takes three values in the packed data.
    if (polygonNormals && p >= 0 && p < polygonNormals->GetNumNormals() &&
        !polygonNormals->IsUndefined(p))
      KxUnpackNormal(polygonNormals->GetData() + 3 * p, normal);
    else if (nodeNormals && n >= 0 && n < nodeNormals->GetNumNormals())
      KxUnpackNormal(nodeNormals->GetData() + 3 * n, normal);
    const float ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
    // Facing away flips the direction and starts from the opposite edge, so that the picture is
    // not mirrored. For the normal (0, 0, -1) and a box from 0 to 10 in x, a point at x = 2 gets s
    // = (2 - 10) * -1 = 8 before scaling.
    if (az > ax && az > ay) {
      sign = normal.z >= 0.0f ? 1.0f : -1.0f;
      mode = 0;
      if (sign < 0.0f) ox = hi.x;
    } else if (ay > ax) {
      // The sign is reversed for Y because, with z up, x runs to the right when seen from the
      // negative y side.
      sign = -normal.y >= 0.0f ? 1.0f : -1.0f;
      mode = 1;
      if (sign < 0.0f) ox = hi.x;
    } else {
      sign = normal.x >= 0.0f ? 1.0f : -1.0f;
      mode = 2;
      if (sign < 0.0f) oy = hi.y;
    }
  }
  const KxVector& P = points[i];
  const KxVector& k = m_textureMappingScale;
  float s, t;
  switch (mode) {
    case 0:
      s = (P.x - ox) * sign * k.x;
      t = (P.y - oy) * k.y;
      break;
    case 1:
      s = (P.x - ox) * sign * k.x;
      t = (P.z - oz) * k.z;
      break;
    case 2:
      s = (P.y - oy) * sign * k.y;
      t = (P.z - oz) * k.z;
      break;
    case 3:
      s = P.x * k.x + P.z * k.z;
      t = P.y * k.y + P.z * k.z;
      break;
    default:
      return;
  }
  // The texture's own scale comes on top of the mapping scale already applied above.
  glTexCoord2f(s * m_textureScale[0], t * m_textureScale[1]);
}

// ---------------------------------------------------------------------------------------
// Immediate drawing

KxDrawContextViewState::KxDrawContextViewState(const KxDrawContext& dc)
{
  // Takes the values the draw context has recorded and asks GL for nothing. The modelview matrix
  // and the zoom factor are not part of the saved state.
  dc.GetViewport(m_viewport);
  dc.GetProjectionWindow(&m_window);
  dc.GetNearFar(&m_near, &m_far);
  m_bPerspective = dc.IsPerspective();
}

// The viewport is sent only if it differs, while mode decides about the projection as in
// SetProjection. If the projection is really loaded, the modelview matrix becomes the identity, so
// the caller has to set the viewing matrix again.
void KxDrawContextViewState::Restore(KxDrawContext& dc, unsigned char mode) const
{
  dc.SetViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3], 0);
  dc.SetProjection(m_near, m_far, m_bPerspective, m_window, mode);
}
