#pragma once
// The table of OpenGL entry points beyond the old core, with availability flags, loaded
// for the context that is current while Load runs. Every render context owns one; code
// that needs an entry point asks the matching availability query first and then calls
// the forwarding method of the same name, which does nothing (or returns the documented
// "missing" result) when the entry is absent.
//
// Groups load all-or-nothing: a group's flag stays set only when every one of its entry
// points was found. Mesa's get-proc-address never answers null, so on Linux the flags
// really come from the version and extension strings; the loader function can be
// replaced (Load's argument) to drop entries on purpose.
#include "KxOGLEntryPoints.h"
#include "KxString.h"

// Returns the address of an entry point by its exact name, or null.
typedef void* (*KxGetProcAddressFunc)(const char* name);

// The loader Load uses by default: the p-buffer and pixel-format names ("wgl...") reach
// the library's own implementations over EGL, every other name the driver.
void* KxDefaultGetProcAddress(const char* name);

// Major and minor version from a GL_VERSION text: trimmed of white space and control
// characters, the single characters before and after the first '.', each parsed with the
// defaults 1 and 0 when no digit. False (outputs untouched) without such a '.'.
bool KxParseGLVersion(const KxString& text, int* major, int* minor);

// glGetString of the current context as a library string; empty without a context.
KxString KxGetGLString(GLenum name);

// True when `list` (words separated by blanks, tabs or commas) holds `name` as a whole
// word, ignoring case.
bool KxHasExtensionWord(const KxString& list, const char* name);

enum KxOGLGroup {
  KX_OGL_GROUP_GL12,
  KX_OGL_GROUP_GL13,
  KX_OGL_GROUP_GL14,
  KX_OGL_GROUP_GL15,
  KX_OGL_GROUP_GL20,
  KX_OGL_GROUP_DRE,
  KX_OGL_GROUP_OCC,
  KX_OGL_GROUP_VBO,
  KX_OGL_GROUP_FBO,
  KX_OGL_GROUP_PBUF,
  KX_OGL_GROUP_PIXF,
  KX_OGL_GROUP_COUNT
};

// Index of each entry point in the table.
enum KxOGLEntry {
#define KX_GL_VOID(group, fwd, name, params, args) KX_EP_##name,
#define KX_GL_RET(group, fwd, name, ret, params, args, missing) KX_EP_##name,
  KX_GL_ENTRY_POINTS
#undef KX_GL_VOID
#undef KX_GL_RET
      KX_EP_COUNT
};

class KxOGLExtensions {
 public:
  KxOGLExtensions();
  virtual ~KxOGLExtensions();
  KxOGLExtensions(const KxOGLExtensions&) = delete;
  KxOGLExtensions& operator=(const KxOGLExtensions&) = delete;

  // Clears every flag, the loaded flag and every entry.
  void Reset();
  // Fills the table for the context current on the calling thread; starts from Reset.
  // Without a current context nothing is found.
  void Load(KxGetProcAddressFunc getProcAddress = nullptr);
  bool IsLoaded() const { return m_loaded; }

  // Fetches one entry point by name into `address`; false when absent.
  bool GetProcAddress(const char* name, void** address) const;

  // Availability; a null table has nothing.
  static bool IsGL12Supported(const KxOGLExtensions* e) { return e && e->m_gl12; }
  static bool IsGL13Supported(const KxOGLExtensions* e) { return e && e->m_gl13; }
  static bool IsGL14Supported(const KxOGLExtensions* e) { return e && e->m_gl14; }
  static bool IsGL15Supported(const KxOGLExtensions* e) { return e && e->m_gl15; }
  static bool IsGL20Supported(const KxOGLExtensions* e) { return e && e->m_gl20; }
  static bool IsDrawRangeElementsSupported(const KxOGLExtensions* e)
  {
    return e && e->m_drawRangeElements;
  }
  static bool IsOcclusionQuerySupported(const KxOGLExtensions* e)
  {
    return e && e->m_occlusionQuery;
  }
  static bool IsVBOSupported(const KxOGLExtensions* e) { return e && e->m_vbo; }
  static bool IsCubeMapSupported(const KxOGLExtensions* e) { return e && e->m_cubeMap; }
  static bool IsFloatTextureSupported(const KxOGLExtensions* e) { return e && e->m_floatTexture; }
  static bool IsPBufferSupported(const KxOGLExtensions* e) { return e && e->m_pbuffer; }
  static bool IsPixelFormatSupported(const KxOGLExtensions* e) { return e && e->m_pixelFormat; }
  static bool IsFBOSupported(const KxOGLExtensions* e) { return e && e->m_fbo; }

  // Group loaders: with false they null the group's entries and answer true; with true
  // they fetch each entry in order and answer whether none is missing.
  bool LoadGL12(bool load) { return LoadGroup(KX_OGL_GROUP_GL12, load); }
  bool LoadGL13(bool load) { return LoadGroup(KX_OGL_GROUP_GL13, load); }
  bool LoadGL14(bool load) { return LoadGroup(KX_OGL_GROUP_GL14, load); }
  bool LoadGL15(bool load) { return LoadGroup(KX_OGL_GROUP_GL15, load); }
  bool LoadGL20(bool load) { return LoadGroup(KX_OGL_GROUP_GL20, load); }
  bool LoadDrawRangeElements(bool load) { return LoadGroup(KX_OGL_GROUP_DRE, load); }
  bool LoadOcclusionQuery(bool load) { return LoadGroup(KX_OGL_GROUP_OCC, load); }
  bool LoadVBO(bool load) { return LoadGroup(KX_OGL_GROUP_VBO, load); }
  bool LoadFBO(bool load) { return LoadGroup(KX_OGL_GROUP_FBO, load); }
  bool LoadPBuffer(bool load) { return LoadGroup(KX_OGL_GROUP_PBUF, load); }
  bool LoadPixelFormat(bool load) { return LoadGroup(KX_OGL_GROUP_PIXF, load); }

  // The raw entry, for tests and diagnostics; null when absent.
  void* GetEntry(KxOGLEntry entry) const { return m_table[entry]; }
  // Group of an entry and its exact name.
  static KxOGLGroup GetEntryGroup(KxOGLEntry entry);
  static const char* GetEntryName(KxOGLEntry entry);

  // Forwarding methods, one per forwarded entry point.
#define KX_FWD_F(decl) decl;
#define KX_FWD_N(decl)
#define KX_GL_VOID(group, fwd, name, params, args) KX_FWD_##fwd(void name params)
#define KX_GL_RET(group, fwd, name, ret, params, args, missing) KX_FWD_##fwd(ret name params)
  KX_GL_ENTRY_POINTS
#undef KX_GL_VOID
#undef KX_GL_RET
#undef KX_FWD_F
#undef KX_FWD_N

 private:
  bool LoadGroup(KxOGLGroup group, bool load);
  // Loads a group whose flag is set; clears the flag and the entries when one is missing.
  void LoadFlaggedGroup(KxOGLGroup group);
  bool* GroupFlag(KxOGLGroup group);

  bool m_gl12 = false;
  bool m_gl13 = false;
  bool m_gl14 = false;
  bool m_gl15 = false;
  bool m_gl20 = false;
  bool m_drawRangeElements = false;
  bool m_occlusionQuery = false;
  bool m_vbo = false;
  bool m_cubeMap = false;
  bool m_floatTexture = false;
  bool m_pbuffer = false;
  bool m_pixelFormat = false;
  bool m_fbo = false;
  bool m_loaded = false;
  // Held in the object: a table that cannot fail to allocate spares every caller a check.
  void* m_table[KX_EP_COUNT];
  KxGetProcAddressFunc m_getProcAddress = nullptr;  // the loader of the running Load
};
