/*
 * Fills a table of OpenGL entry points from one macro list and routes calls through it. Load
 * raises flags from the version digits, the extension words and the EGL display, then
 * LoadFlaggedGroup fetches the entries of each flagged group and lowers the flag again if one is
 * missing. The forwarding methods at the end read the same table, so they act on whatever the last
 * Load or group loader left there. The strings belong to the context current on the calling
 * thread, so that context must be bound before Load runs.
 */
#include "KxOGLExtensions.h"

#include <cstring>

#include "KxWglOverEGL_p.h"
#include "platform/GLContext.h"

namespace {

struct EntryInfo {
  KxOGLGroup group;
  const char* name;
};

// The macro list is expanded here in the same order as in the KxOGLEntry enum, so an entry's enum
// value is its index both in this array and in m_table.
const EntryInfo kEntries[KX_EP_COUNT] = {
#define KX_GL_VOID(group, fwd, name, params, args) {KX_OGL_GROUP_##group, #name},
#define KX_GL_RET(group, fwd, name, ret, params, args, missing) {KX_OGL_GROUP_##group, #name},
    KX_GL_ENTRY_POINTS
#undef KX_GL_VOID
#undef KX_GL_RET
};

}  // namespace

KxString KxGetGLString(GLenum name)
{
  // Without a current context glGetString answers null.
  const GLubyte* text = glGetString(name);
  return KxString(text ? reinterpret_cast<const char*>(text) : "");
}

void* KxDefaultGetProcAddress(const char* name)
{
  if (!name) return nullptr;
  if (std::strncmp(name, "wgl", 3) == 0) return KxLookupWglOverEGL(name);
  return platform::GLGetProcAddress(name);
}

bool KxParseGLVersion(const KxString& text, int* major, int* minor)
{
  KxString version = text;
  version.Trim(true);
  const int dot = version.Find(u'.');
  // The dot needs a character on each side: ".5" fails the first test and "4." the second. In
  // "4.6.0" the first dot is at 1, which gives major 4 and minor 6.
  if (dot < 1 || dot + 1 >= version.GetLength()) return false;
  if (major) *major = version.Mid(dot - 1, 1).ToInt(1);
  if (minor) *minor = version.Mid(dot + 1, 1).ToInt(0);
  return true;
}

bool KxHasExtensionWord(const KxString& list, const char* name)
{
  KxString words = list;
  words.Trim();
  const KxString wanted(name);
  for (KxString word = words.GetFirstWord(); !word.IsEmpty(); word = words.GetNextWord())
    if (word.CompareNoCase(wanted) == 0) return true;
  return false;
}

KxOGLExtensions::KxOGLExtensions()
{
  // m_table has no initializer of its own, so this call is what makes its pointers null before the
  // first Load.
  Reset();
}

KxOGLExtensions::~KxOGLExtensions() = default;

void KxOGLExtensions::Reset()
{
  for (bool* flag :
       {&m_gl12, &m_gl13, &m_gl14, &m_gl15, &m_gl20, &m_drawRangeElements, &m_occlusionQuery,
        &m_vbo, &m_cubeMap, &m_floatTexture, &m_pbuffer, &m_pixelFormat, &m_fbo, &m_loaded})
    *flag = false;
  for (int i = 0; i < KX_EP_COUNT; i++) m_table[i] = nullptr;
}

KxOGLGroup KxOGLExtensions::GetEntryGroup(KxOGLEntry entry)
{
  return kEntries[entry].group;
}

const char* KxOGLExtensions::GetEntryName(KxOGLEntry entry)
{
  return kEntries[entry].name;
}

bool KxOGLExtensions::GetProcAddress(const char* name, void** address) const
{
  // m_getProcAddress is set only while Load runs. At other times, also for the public group
  // loaders, the default loader answers.
  void* found = (m_getProcAddress ? m_getProcAddress : KxDefaultGetProcAddress)(name);
  if (address) *address = found;
  return found != nullptr;
}

// LoadFlaggedGroup dereferences the result unchecked, so a new group needs a case here before it
// is passed there. Cube maps and float textures have flags but no group: Load sets those from the
// extension words alone.
bool* KxOGLExtensions::GroupFlag(KxOGLGroup group)
{
  switch (group) {
    case KX_OGL_GROUP_GL12:
      return &m_gl12;
    case KX_OGL_GROUP_GL13:
      return &m_gl13;
    case KX_OGL_GROUP_GL14:
      return &m_gl14;
    case KX_OGL_GROUP_GL15:
      return &m_gl15;
    case KX_OGL_GROUP_GL20:
      return &m_gl20;
    case KX_OGL_GROUP_DRE:
      return &m_drawRangeElements;
    case KX_OGL_GROUP_OCC:
      return &m_occlusionQuery;
    case KX_OGL_GROUP_VBO:
      return &m_vbo;
    case KX_OGL_GROUP_FBO:
      return &m_fbo;
    case KX_OGL_GROUP_PBUF:
      return &m_pbuffer;
    case KX_OGL_GROUP_PIXF:
      return &m_pixelFormat;
    default:
      return nullptr;
  }
}

bool KxOGLExtensions::LoadGroup(KxOGLGroup group, bool load)
{
  bool complete = true;
  for (int i = 0; i < KX_EP_COUNT; i++) {
    if (kEntries[i].group != group) continue;
    m_table[i] = nullptr;
    // A miss does not stop the loop; the remaining entries are still fetched and the missing one
    // stays null. No flag is touched here, so the public group loaders change entries without
    // changing what the availability queries answer.
    if (load && !GetProcAddress(kEntries[i].name, &m_table[i])) complete = false;
  }
  return complete;
}

void KxOGLExtensions::LoadFlaggedGroup(KxOGLGroup group)
{
  // A group that misses an entry is switched off whole; the others stand on their own.
  bool* flag = GroupFlag(group);
  if (*flag && !LoadGroup(group, true)) {
    *flag = false;
    LoadGroup(group, false);
  }
}

void KxOGLExtensions::Load(KxGetProcAddressFunc getProcAddress)
{
  Reset();
  m_getProcAddress = getProcAddress;

  int major = 0, minor = 0;
  if (KxParseGLVersion(KxGetGLString(GL_VERSION), &major, &minor)) {
    // Compared without sign, as a driver's odd digit must not enable anything.
    const unsigned maj = static_cast<unsigned>(major), min = static_cast<unsigned>(minor);
    const bool two = maj >= 2;
    // The flags are cumulative: version 1.4 sets GL12, GL13 and GL14, while 4.6 sets all five.
    m_gl12 = two || (maj == 1 && min >= 2);
    m_gl13 = two || (maj == 1 && min >= 3);
    m_gl14 = two || (maj == 1 && min >= 4);
    m_gl15 = two || (maj == 1 && min >= 5);
    m_gl20 = two;
  }
  for (KxOGLGroup g : {KX_OGL_GROUP_GL12, KX_OGL_GROUP_GL13, KX_OGL_GROUP_GL14, KX_OGL_GROUP_GL15,
                       KX_OGL_GROUP_GL20})
    LoadFlaggedGroup(g);

  KxString extensions = KxGetGLString(GL_EXTENSIONS);
  extensions.Trim();
  // The first name of the list that matches a word sets its flag.
  struct Named {
    const char* name;
    bool* flag;
  };
  const Named names[] = {{"GL_EXT_draw_range_elements", &m_drawRangeElements},
                         {"GL_ARB_occlusion_query", &m_occlusionQuery},
                         {"GL_ARB_vertex_buffer_object", &m_vbo},
                         {"GL_ARB_texture_cube_map", &m_cubeMap},
                         {"GL_EXT_texture_cube_map", &m_cubeMap},
                         {"GL_ARB_texture_float", &m_floatTexture},
                         {"GL_EXT_framebuffer_object", &m_fbo}};
  for (KxString word = extensions.GetFirstWord(); !word.IsEmpty();
       word = extensions.GetNextWord()) {
    for (const Named& n : names) {
      if (word.CompareNoCase(KxString(n.name)) == 0) {
        *n.flag = true;
        break;
      }
    }
  }
  for (KxOGLGroup g : {KX_OGL_GROUP_DRE, KX_OGL_GROUP_OCC, KX_OGL_GROUP_VBO, KX_OGL_GROUP_FBO})
    LoadFlaggedGroup(g);

  // The window-system part comes from the EGL display: p-buffers when a desktop-GL config
  // can draw into one, pixel formats because configs can always be chosen. Without a
  // display neither is there and the table does not count as loaded.
  if (platform::GLInitializeDisplay()) {
    for (const platform::GLConfigInfo& c : platform::GLGetConfigs())
      m_pbuffer = m_pbuffer || (c.pbuffer && c.opengl);
    // Provisional, like the flags above: the group load below clears it again if one of its
    // entries is missing.
    m_pixelFormat = true;
    LoadFlaggedGroup(KX_OGL_GROUP_PBUF);
    LoadFlaggedGroup(KX_OGL_GROUP_PIXF);
    // Says that a display was there, not that every group survived; callers still have to ask for
    // each group.
    m_loaded = true;
  }
  m_getProcAddress = nullptr;
}

// Forwarders: call through the table, or give the "missing" result.
#define KX_FWD_F(decl, body) decl body
// Entries marked N get no method, but they keep their slot in the table and can be read through
// GetEntry.
#define KX_FWD_N(decl, body)
// The table holds untyped pointers, so the cast rebuilds the function type from the list's params.
// A wrong signature in the list would still compile and then call the driver with the wrong
// arguments.
#define KX_GL_VOID(group, fwd, name, params, args)                            \
  KX_FWD_##fwd(void KxOGLExtensions::name params, {                           \
    if (m_table[KX_EP_##name])                                                \
        reinterpret_cast<void(APIENTRY*) params>(m_table[KX_EP_##name]) args; \
  })
#define KX_GL_RET(group, fwd, name, ret, params, args, missing)                 \
  KX_FWD_##fwd(ret KxOGLExtensions::name params, {                              \
    if (!m_table[KX_EP_##name]) return static_cast<ret>(missing);               \
    return reinterpret_cast<ret(APIENTRY*) params>(m_table[KX_EP_##name]) args; \
  })
KX_GL_ENTRY_POINTS
#undef KX_GL_VOID
#undef KX_GL_RET
#undef KX_FWD_F
#undef KX_FWD_N
