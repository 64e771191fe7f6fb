/*
 * Keeps one current-context pointer per thread and the state that platform subclasses share.
 * Subclasses do the actual switching and record it through SetThreadCurrent. After creating a
 * context, they run InitAfterCreate, which fills the stored version and extension table; version
 * queries then need no GL call, while the text queries need a current context.
 */
#include "KxRenderContext.h"

#include <GL/gl.h>

#include <new>

#include "KxArray.h"
#include "KxOGLExtensions.h"

namespace {

// One slot per thread: contexts are made current per thread, and a thread that never
// made one current has none.
thread_local KxRenderContext* t_current = nullptr;

}  // namespace

KxRenderContext* KxGetCurrentRenderContext()
{
  return t_current;
}

void KxReleaseCurrentRenderContext()
{
  // The slot is not cleared here; that is left to the subclass's ReleaseCurrent.
  if (t_current) t_current->ReleaseCurrent();
}

void KxRenderContext::SetThreadCurrent(KxRenderContext* context)
{
  t_current = context;
}

KxRenderContext::KxRenderContext()
{
  SetClassName("KxRenderContext");
  m_extensions = new (std::nothrow) KxOGLExtensions;
}

// The subclass part is already gone here, so the pure virtual ReleaseCurrent cannot be called.
KxRenderContext::~KxRenderContext()
{
  // A context destroyed while current must not stay the thread's current one.
  if (t_current == this) t_current = nullptr;
  delete m_extensions;
}

bool KxRenderContext::GetAutoDelete() const
{
  return m_autoDelete;
}

void KxRenderContext::SetAutoDelete(bool autoDelete)
{
  m_autoDelete = autoDelete;
}

bool KxRenderContext::IsDoubleBuffered() const
{
  return m_doubleBuffered;
}

bool KxRenderContext::IsOffscreen() const
{
  return m_bitmap;
}

bool KxRenderContext::IsStereo() const
{
  return m_stereo;
}

KxString KxRenderContext::GetGLVersionString() const
{
  return KxGetGLString(GL_VERSION);
}

KxString KxRenderContext::GetGLVendor() const
{
  if (!m_vendorOverride.IsEmpty()) return m_vendorOverride;
  return KxGetGLString(GL_VENDOR);
}

KxString KxRenderContext::GetGLRenderer() const
{
  return KxGetGLString(GL_RENDERER);
}

void KxRenderContext::GetExtensionList(KxStringArray& list) const
{
  KxString text = KxGetGLString(GL_EXTENSIONS);
  text.Trim();
  for (KxString word = text.GetFirstWord(); !word.IsEmpty(); word = text.GetNextWord())
    list.Add(word);
}

void KxRenderContext::GetGLVersion(int* major, int* minor) const
{
  if (major) *major = m_majorVersion;
  if (minor) *minor = m_minorVersion;
}

bool KxRenderContext::IsVersionAtLeast(unsigned major, unsigned minor) const
{
  const unsigned have = static_cast<unsigned>(m_majorVersion);
  // The minor number counts only when majors match: 3.0 satisfies 2.1, but 2.0 does not.
  if (have != major) return have > major;
  return static_cast<unsigned>(m_minorVersion) >= minor;
}

void KxRenderContext::InitAfterCreate(KxGetProcAddressFunc loader)
{
  // On failure the version stays 1.0 and the table is not loaded.
  if (!MakeCurrent()) return;
  int major = 1, minor = 0;
  KxParseGLVersion(GetGLVersionString(), &major, &minor);
  m_majorVersion = major;
  m_minorVersion = minor;
  if (m_extensions && !m_extensions->IsLoaded()) m_extensions->Load(loader);
  // A context that was current before the call is not restored; the caller must save it and make
  // it current again.
  KxReleaseCurrentRenderContext();
}
