/*
 * Keeps vertex data in GL buffer objects and draws it from there. KxVBO wraps one buffer name;
 * KxVBOSet combines a main buffer with optional normal and texture-coordinate buffers, or
 * interleaves everything in the main one; the context objects group sets into parts and parts into
 * a frame set. A set goes through SetLayout, Allocate, mapping and unmapping if the data was not
 * passed in, and then drawing. GL names are deleted by the Release calls, which need a context
 * with buffer support.
 */
#include "KxVBO.h"

#include <GL/gl.h>

#include <cstdint>
#include <new>

#include "KxOGLExtensions.h"
#include "KxRenderContext.h"

namespace {

// The extension table of a context that can hold buffers, or null.
KxOGLExtensions* BufferTable(KxRenderContext* rc)
{
  if (!rc) return nullptr;
  KxOGLExtensions* table = rc->GetExtensions();
  return KxOGLExtensions::IsVBOSupported(table) ? table : nullptr;
}

// glGetError hands out one recorded error per call, so old ones are drained first; otherwise the
// check after a buffer call would report an earlier failure.
void ClearGLErrors()
{
  // A bounded loop: a lost context can report errors for ever.
  for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; i++) {}
}

// While a buffer is bound, GL reads the pointer argument of the array calls as a byte offset into
// it, not as an address.
const void* ByteOffset(size_t offset)
{
  return reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// KxVBO

KxVBO::KxVBO(bool arrayBuffer) : m_arrayBuffer(arrayBuffer) {}

unsigned int KxVBO::GetTarget() const
{
  return m_arrayBuffer ? GL_ARRAY_BUFFER_ARB : GL_ELEMENT_ARRAY_BUFFER_ARB;
}

bool KxVBO::Create(KxRenderContext* rc)
{
  KxOGLExtensions* gl = BufferTable(rc);
  if (!gl) return false;
  if (m_name == 0) gl->glGenBuffersARB(1, &m_name);
  return m_name != 0;
}

bool KxVBO::SetData(KxRenderContext* rc, unsigned int size, const void* data, unsigned int usage)
{
  KxOGLExtensions* gl = BufferTable(rc);
  if (!gl) return false;
  if (size == 0) {
    m_size = 0;
    return false;
  }
  if (m_mapped) return false;
  ClearGLErrors();
  if (m_name == 0 && !Create(rc)) return false;
  // A generated name becomes a buffer object only when it is first bound, so glIsBufferARB can be
  // asked only after the bind.
  gl->glBindBufferARB(GetTarget(), m_name);
  if (!gl->glIsBufferARB(m_name)) return false;
  gl->glBufferDataARB(GetTarget(), GLsizeiptrARB(size), data, usage);
  gl->glBindBufferARB(GetTarget(), 0);
  // Running out of memory shows up only as a GL error; the recorded size then drops to 0, because
  // the storage cannot be relied on.
  if (glGetError() != GL_NO_ERROR) {
    m_size = 0;
    return false;
  }
  m_size = size;
  return true;
}

// Null data reserves the storage with undefined contents, to be filled through Map.
bool KxVBO::Allocate(KxRenderContext* rc, unsigned int size, unsigned int usage)
{
  return SetData(rc, size, nullptr, usage);
}

bool KxVBO::Bind(KxRenderContext* rc)
{
  KxOGLExtensions* gl = BufferTable(rc);
  if (!gl) return false;
  ClearGLErrors();
  gl->glBindBufferARB(GetTarget(), m_name);
  return glGetError() == GL_NO_ERROR && gl->glIsBufferARB(m_name);
}

bool KxVBO::Unbind(KxRenderContext* rc)
{
  KxOGLExtensions* gl = BufferTable(rc);
  if (!gl) return false;
  ClearGLErrors();
  gl->glBindBufferARB(GetTarget(), 0);
  return glGetError() == GL_NO_ERROR;
}

bool KxVBO::UnbindAll(KxRenderContext* rc)
{
  KxOGLExtensions* gl = BufferTable(rc);
  if (!gl) return false;
  ClearGLErrors();
  gl->glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  gl->glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  return glGetError() == GL_NO_ERROR;
}

void* KxVBO::Map(KxRenderContext* rc)
{
  KxOGLExtensions* gl = BufferTable(rc);
  if (!gl || m_mapped || !HasData()) return nullptr;
  gl->glBindBufferARB(GetTarget(), m_name);
  if (!gl->glIsBufferARB(m_name)) return nullptr;
  // Write-only: the old contents must not be read through this address. The binding can be dropped
  // at once, since the mapping belongs to the buffer and lasts until Unmap.
  void* address = gl->glMapBufferARB(GetTarget(), GL_WRITE_ONLY_ARB);
  gl->glBindBufferARB(GetTarget(), 0);
  if (!address) return nullptr;
  m_mapped = true;
  return address;
}

bool KxVBO::Unmap(KxRenderContext* rc)
{
  KxOGLExtensions* gl = BufferTable(rc);
  if (!gl || !m_mapped || m_name == 0) return false;
  gl->glBindBufferARB(GetTarget(), m_name);
  if (!gl->glIsBufferARB(m_name)) return false;
  gl->glUnmapBufferARB(GetTarget());
  gl->glBindBufferARB(GetTarget(), 0);
  m_mapped = false;
  return true;
}

bool KxVBO::Release(KxRenderContext* rc)
{
  if (m_name == 0) {
    m_size = 0;
    return true;
  }
  KxOGLExtensions* gl = BufferTable(rc);
  // The name is kept here, so a later call with a usable context can still delete the buffer.
  if (!gl) return false;
  gl->glBindBufferARB(GetTarget(), 0);
  gl->glDeleteBuffersARB(1, &m_name);
  m_name = 0;
  m_size = 0;
  m_mapped = false;
  return true;
}

// ---------------------------------------------------------------------------------------
// KxVBOSet

KxVBOSet::KxVBOSet() = default;

KxVBOSet::~KxVBOSet()
{
  delete m_normalBuffer;
  delete m_texcoordBuffer;
}

bool KxVBOSet::SetLayout(KxRenderContext* rc, bool interleaved, bool normals, bool texcoords)
{
  m_interleaved = interleaved;
  m_normals = normals;
  m_texcoords = texcoords;
  // A separate buffer that the new layout does not use is given up; one that it still uses stays,
  // data included.
  if ((interleaved || !normals) && m_normalBuffer) {
    m_normalBuffer->Release(rc);
    delete m_normalBuffer;
    m_normalBuffer = nullptr;
  }
  if ((interleaved || !texcoords) && m_texcoordBuffer) {
    m_texcoordBuffer->Release(rc);
    delete m_texcoordBuffer;
    m_texcoordBuffer = nullptr;
  }
  if (interleaved) return true;
  if (normals && !m_normalBuffer) {
    m_normalBuffer = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxVBO(true);
    if (!m_normalBuffer) {
      m_normals = false;
      return KxReportAllocError("KxVBOSet::SetLayout()", "KxVBO", __LINE__);
    }
  }
  if (texcoords && !m_texcoordBuffer) {
    m_texcoordBuffer = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxVBO(true);
    if (!m_texcoordBuffer) {
      m_texcoords = false;
      return KxReportAllocError("KxVBOSet::SetLayout()", "KxVBO", __LINE__);
    }
  }
  return true;
}

bool KxVBOSet::Allocate(KxRenderContext* rc, int v, int n, unsigned int usage,
                        const float* positions, const float* normals, const float* texcoords)
{
  if (!BufferTable(rc) || v < 1 || v > 4) return false;
  // 64 bits, so that a huge count cannot wrap into a small buffer.
  const long long vertices = (long long)v * n;
  // For 100 triangles with normals and texture coordinates there are 300 vertices of 8 floats,
  // 9600 bytes. The total must fit the unsigned int that SetData takes: 100,000,000 quads of that
  // layout would need 12.8 billion bytes and are refused.
  const int floatsPerVertex = 3 + (m_normals ? 3 : 0) + (m_texcoords ? 2 : 0);
  if (vertices <= 0 || vertices * floatsPerVertex * 4 > 0xFFFFFFFFLL) {
    m_verticesPerPrimitive = m_capacity = m_drawCount = 0;
    return false;
  }
  ClearGLErrors();
  bool ok;
  if (m_interleaved) {
    // Interleaved data comes in through the positions pointer alone; normals and texcoords are not
    // read.
    ok = m_main.SetData(rc, unsigned(vertices * floatsPerVertex * 4), positions, usage);
  } else {
    // Separate buffers take 12 bytes per position, 12 per normal and 8 per texture coordinate:
    // 3600, 3600 and 2400 for those 300 vertices.
    ok = m_main.SetData(rc, unsigned(vertices * 12), positions, usage);
    if (ok && m_normals)
      ok = m_normalBuffer && m_normalBuffer->SetData(rc, unsigned(vertices * 12), normals, usage);
    if (ok && m_texcoords)
      ok = m_texcoordBuffer &&
           m_texcoordBuffer->SetData(rc, unsigned(vertices * 8), texcoords, usage);
  }
  if (!ok) return false;
  m_verticesPerPrimitive = v;
  m_capacity = m_drawCount = n;
  return true;
}

bool KxVBOSet::Allocate(KxRenderContext* rc, int v, int n, unsigned int usage)
{
  return Allocate(rc, v, n, usage, nullptr, nullptr, nullptr);
}

bool KxVBOSet::MapSeparate(KxRenderContext* rc, float** positions, float** normals,
                           float** texcoords)
{
  if (positions) *positions = nullptr;
  if (normals) *normals = nullptr;
  if (texcoords) *texcoords = nullptr;
  if (m_interleaved) return false;
  auto usable = [](const KxVBO* b) { return b && b->HasData() && !b->IsMapped(); };
  // Everything requested is checked before anything is mapped, so a request that the layout cannot
  // serve maps nothing.
  if (positions && !usable(&m_main)) return false;
  if (normals && (!m_normals || !usable(m_normalBuffer))) return false;
  if (texcoords && (!m_texcoords || !usable(m_texcoordBuffer))) return false;
  if (positions && !(*positions = static_cast<float*>(m_main.Map(rc)))) return false;
  if (normals && !(*normals = static_cast<float*>(m_normalBuffer->Map(rc)))) return false;
  if (texcoords && !(*texcoords = static_cast<float*>(m_texcoordBuffer->Map(rc)))) return false;
  return true;
}

bool KxVBOSet::MapInterleaved(KxRenderContext* rc, float** positions, int* positionGap,
                              float** normals, int* normalGap, float** texcoords, int* texcoordGap)
{
  if (positions) *positions = nullptr;
  if (normals) *normals = nullptr;
  if (texcoords) *texcoords = nullptr;
  if (positionGap) *positionGap = 0;
  if (normalGap) *normalGap = 0;
  if (texcoordGap) *texcoordGap = 0;
  if (!m_interleaved || !m_main.HasData() || m_main.IsMapped()) return false;
  if ((normals && !m_normals) || (texcoords && !m_texcoords)) return false;
  float* base = static_cast<float*>(m_main.Map(rc));
  if (!base) return false;
  if (positions) *positions = base;
  // A gap is the number of floats to skip after one element to reach the next of its kind. With
  // normals and texture coordinates a vertex has 8 floats: 3 + 5 for positions, 3 + 5 for normals,
  // 2 + 6 for texture coordinates. With texture coordinates alone it has 5: 3 + 2 and 2 + 3.
  if (positionGap) *positionGap = (m_normals ? 3 : 0) + (m_texcoords ? 2 : 0);
  if (normals) *normals = base + 3;
  if (normalGap) *normalGap = m_texcoords ? 5 : 3;
  if (texcoords) *texcoords = base + (m_normals ? 6 : 3);
  if (texcoordGap) *texcoordGap = m_normals ? 6 : 3;
  return true;
}

// Each buffer is tested on its own, so this also ends a mapping that covers only some of them. One
// failure does not stop the rest, but the answer is then false.
bool KxVBOSet::Unmap(KxRenderContext* rc)
{
  bool ok = true;
  if (m_main.IsMapped()) ok = m_main.Unmap(rc) && ok;
  if (m_normalBuffer && m_normalBuffer->IsMapped()) ok = m_normalBuffer->Unmap(rc) && ok;
  if (m_texcoordBuffer && m_texcoordBuffer->IsMapped()) ok = m_texcoordBuffer->Unmap(rc) && ok;
  return ok;
}

// Lets a part of the allocated storage be drawn without a new upload. Zero is accepted and makes
// the draw calls answer false.
bool KxVBOSet::SetDrawCount(int n)
{
  if (n < 0 || n > m_capacity) return false;
  m_drawCount = n;
  return true;
}

bool KxVBOSet::IsValid() const
{
  return m_verticesPerPrimitive >= 1 && m_verticesPerPrimitive <= 4 && m_drawCount >= 1 &&
         m_main.HasData();
}

unsigned int KxVBOSet::DrawMode() const
{
  switch (m_verticesPerPrimitive) {
    case 2:
      return GL_LINES;
    case 3:
      return GL_TRIANGLES;
    case 4:
      return GL_QUADS;
    default:
      return 0;
  }
}

KxOGLExtensions* KxVBOSet::DrawableTable(KxRenderContext* rc) const
{
  KxOGLExtensions* gl = BufferTable(rc);
  return gl && m_drawCount >= 1 && m_main.HasData() && DrawMode() != 0 ? gl : nullptr;
}

// Draws the primitives from the arrays whose pointers are set, with the main buffer
// bound, and leaves the client state and the binding as they were before.
void KxVBOSet::DrawArrays(KxOGLExtensions* gl, bool normals, bool texcoords) const
{
  if (normals) glEnableClientState(GL_NORMAL_ARRAY);
  if (texcoords) glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_VERTEX_ARRAY);
  // The count is in vertices: 100 triangles give 300. The byte limit in Allocate keeps the product
  // within an int.
  glDrawArrays(DrawMode(), 0, m_drawCount * m_verticesPerPrimitive);
  glDisableClientState(GL_VERTEX_ARRAY);
  if (normals) glDisableClientState(GL_NORMAL_ARRAY);
  if (texcoords) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  gl->glBindBufferARB(m_main.GetTarget(), 0);
}

bool KxVBOSet::Draw(KxRenderContext* rc)
{
  KxOGLExtensions* gl = DrawableTable(rc);
  if (!gl) return false;
  const bool normals = m_normalBuffer && m_normalBuffer->HasData();
  const bool texcoords = m_texcoordBuffer && m_texcoordBuffer->HasData();
  if (normals) {
    // The pointer calls remember the buffer bound at that moment, so each array's buffer has to be
    // bound before its pointer is set.
    gl->glBindBufferARB(GL_ARRAY_BUFFER_ARB, m_normalBuffer->GetName());
    glNormalPointer(GL_FLOAT, 0, nullptr);
  }
  if (texcoords) {
    gl->glBindBufferARB(GL_ARRAY_BUFFER_ARB, m_texcoordBuffer->GetName());
    glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
  }
  gl->glBindBufferARB(m_main.GetTarget(), m_main.GetName());
  glVertexPointer(3, GL_FLOAT, 0, nullptr);
  DrawArrays(gl, normals, texcoords);
  return true;
}

bool KxVBOSet::DrawInterleaved(KxRenderContext* rc)
{
  KxOGLExtensions* gl = DrawableTable(rc);
  if (!gl) return false;
  // With both extras the stride is 32 bytes, normals start at 12 and texture coordinates at 24;
  // without normals the stride is 20 and texture coordinates start at 12.
  const GLsizei stride = 12 + (m_normals ? 12 : 0) + (m_texcoords ? 8 : 0);
  gl->glBindBufferARB(m_main.GetTarget(), m_main.GetName());
  if (m_normals) glNormalPointer(GL_FLOAT, stride, ByteOffset(12));
  if (m_texcoords) glTexCoordPointer(2, GL_FLOAT, stride, ByteOffset(m_normals ? 24 : 12));
  glVertexPointer(3, GL_FLOAT, stride, ByteOffset(0));
  DrawArrays(gl, m_normals, m_texcoords);
  return true;
}

// The separate KxVBO objects stay for the layout, so Allocate can fill them again; only their GL
// buffers go.
bool KxVBOSet::Release(KxRenderContext* rc)
{
  bool ok = m_main.Release(rc);
  if (m_normalBuffer) ok = m_normalBuffer->Release(rc) && ok;
  if (m_texcoordBuffer) ok = m_texcoordBuffer->Release(rc) && ok;
  m_verticesPerPrimitive = m_capacity = m_drawCount = 0;
  return ok;
}

// ---------------------------------------------------------------------------------------
// KxPartCtxObj

bool KxPartCtxObj::AddSet(KxVBOSet* set)
{
  return set && m_sets.Add(set) >= 0;
}

bool KxPartCtxObj::Draw(KxRenderContext* rc)
{
  bool ok = true;
  for (int i = 0; i < m_sets.GetSize(); i++)
    if (m_sets[i]) ok = m_sets[i]->Draw(rc) && ok;
  return ok;
}

void KxPartCtxObj::ReleaseSets(KxRenderContext* rc, int from, int to)
{
  const int last = m_sets.GetSize() - 1;
  // Both ends are included, and a negative or too large end means the last set. An empty list
  // gives last = -1, so the loop does not run.
  if (to < 0 || to > last) to = last;
  if (from < 0) from = 0;
  // Going backwards keeps the lower indices valid while entries are removed: 1 to 3 of five sets
  // takes out 3, 2 and 1.
  for (int i = to; i >= from; i--) {
    if (m_sets[i]) m_sets[i]->Release(rc);
    m_sets.RemoveAt(i, 1, true);
  }
}

// ---------------------------------------------------------------------------------------
// KxFrameSetCtxObj

KxFrameSetCtxObj::KxFrameSetCtxObj(int frameSetID) : m_frameSetID(frameSetID) {}

void KxFrameSetCtxObj::SetAllStates(int state)
{
  for (int i = 0; i < m_parts.GetSize(); i++)
    if (m_parts[i]) m_parts[i]->SetState(state);
}

bool KxFrameSetCtxObj::SetNumParts(KxRenderContext* rc, int n)
{
  if (n < 0) return false;
  const int count = m_parts.GetSize();
  if (n == count) return true;
  if (!rc || !rc->IsCurrent()) return false;
  if (n < count) {
    // The GL buffers go first, because after SetSize the dropped parts can no longer be reached
    // from here.
    for (int i = n; i < count; i++)
      if (m_parts[i]) m_parts[i]->ReleaseAll(rc);
    m_parts.SetSize(n);
    return m_parts.GetSize() == n;
  }
  for (int i = count; i < n; i++) {
    KxPartCtxObj* part = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxPartCtxObj;
    if (!part) {
      KxReportAllocError("KxFrameSetCtxObj::SetNumParts()", "KxVBO", __LINE__);
      // Parts added so far stay: growing from 2 to 5 with a failure on the third new part leaves 4
      // and answers false, and a later call continues from there.
      break;
    }
    if (m_parts.Add(part) < 0) {
      delete part;
      break;
    }
  }
  return m_parts.GetSize() == n;
}

void KxFrameSetCtxObj::ReleaseAll(KxRenderContext* rc)
{
  for (int i = 0; i < m_parts.GetSize(); i++)
    if (m_parts[i]) m_parts[i]->ReleaseAll(rc);
}

void KxFrameSetCtxObj::ReleaseAndClear(KxRenderContext* rc)
{
  // The parts must still be in the list when their buffers are released.
  ReleaseAll(rc);
  m_parts.RemoveAll();
}
