/*
 * Keeps GL names and their change stamps in two parallel arrays and makes, uses and deletes the
 * names as display lists or as textures, depending on one flag. That flag must be set before names
 * are made and stay unchanged while they are held, because it also selects the deleting call. The
 * GL calls act on the current context, so the view's context has to be current. Destroying or
 * resizing an array frees memory only; DeleteAll has to come first when the names should go too.
 */
#include "KxDisplayListArray.h"

#include <GL/gl.h>

#include <cstddef>
#include <new>

KxDisplayListArray::KxDisplayListArray()
{
  SetClassName("KxDisplayListArray");
}

KxDisplayListArray::~KxDisplayListArray()
{
  Free();
}

void KxDisplayListArray::Free()
{
  delete[] m_names;
  delete[] m_stamps;
  m_names = nullptr;
  m_stamps = nullptr;
  m_count = 0;
}

bool KxDisplayListArray::SetNumLists(int n)
{
  // An unchanged count returns at once and keeps names and stamps.
  if (n == m_count) return true;
  Free();
  if (n == 0) return true;
  unsigned int* names = nullptr;
  int* stamps = nullptr;
  if (n > 0 && !KxAllocationFailsNow()) {
    names = new (std::nothrow) unsigned int[size_t(n)];
    stamps = new (std::nothrow) int[size_t(n)];
  }
  // One of the two allocations may have succeeded, so both are deleted; deleting null is harmless.
  if (!names || !stamps) {
    delete[] names;
    delete[] stamps;
    return KxReportAllocError("KxDisplayListArray::SetNumLists()", "KxODrawContext", 509);
  }
  for (int i = 0; i < n; i++) {
    names[i] = 0;
    stamps[i] = -1;
  }
  m_names = names;
  m_stamps = stamps;
  m_count = n;
  return true;
}

// The old arrays are replaced only after both new ones exist, so a failure leaves the entries as
// they were.
int KxDisplayListArray::AddList()
{
  const size_t n = size_t(m_count) + 1;
  unsigned int* names = nullptr;
  int* stamps = nullptr;
  if (!KxAllocationFailsNow()) {
    names = new (std::nothrow) unsigned int[n];
    stamps = new (std::nothrow) int[n];
  }
  if (!names || !stamps) {
    delete[] names;
    delete[] stamps;
    KxReportAllocError("KxDisplayListArray::AddList()", "KxODrawContext", 544);
    return -1;
  }
  for (int i = 0; i < m_count; i++) {
    names[i] = m_names[i];
    stamps[i] = m_stamps[i];
  }
  names[m_count] = 0;
  stamps[m_count] = -1;
  delete[] m_names;
  delete[] m_stamps;
  m_names = names;
  m_stamps = stamps;
  return m_count++;
}

bool KxDisplayListArray::GenerateAll()
{
  if (m_count == 0) return true;
  if (m_useDisplayLists) {
    // GL returns the first name of a consecutive block: base 5 for three entries means 5, 6 and 7,
    // and 0 means failure.
    const GLuint base = glGenLists(m_count);
    if (base == 0) return false;
    for (int i = 0; i < m_count; i++) m_names[i] = base + GLuint(i);
    return true;
  }
  glGenTextures(m_count, m_names);
  for (int i = 0; i < m_count; i++)
    if (m_names[i] == 0) return false;
  return true;
}

// Overwrites the name held, so an entry in use needs Delete first.
unsigned int KxDisplayListArray::Generate(int i)
{
  if (!IsValidIndex(i)) return 0;
  if (m_useDisplayLists)
    m_names[i] = glGenLists(1);
  else
    glGenTextures(1, &m_names[i]);
  return m_names[i];
}

void KxDisplayListArray::DeleteAll()
{
  if (m_count == 0) return;
  if (m_useDisplayLists) {
    for (int i = 0; i < m_count; i++)
      if (m_names[i] != 0) glDeleteLists(m_names[i], 1);
  } else {
    // GL skips zeros here, so unused entries need no filter.
    glDeleteTextures(m_count, m_names);
  }
  for (int i = 0; i < m_count; i++) {
    m_names[i] = 0;
    m_stamps[i] = -1;
  }
}

void KxDisplayListArray::Delete(int i)
{
  if (!IsValidIndex(i)) return;
  if (m_names[i] != 0) {
    if (m_useDisplayLists)
      glDeleteLists(m_names[i], 1);
    else
      glDeleteTextures(1, &m_names[i]);
  }
  m_names[i] = 0;
  m_stamps[i] = -1;
}

bool KxDisplayListArray::AreAllFree() const
{
  for (int i = 0; i < m_count; i++)
    if (m_names[i] != 0) return false;
  return true;
}

void KxDisplayListArray::Use(int i) const
{
  if (!IsValidIndex(i)) return;
  if (m_useDisplayLists)
    glCallList(m_names[i]);
  else
    glBindTexture(GL_TEXTURE_2D, m_names[i]);
}

bool KxDisplayListArray::IsList(int i) const
{
  return IsValidIndex(i) && m_useDisplayLists && m_names[i] != 0 && glIsList(m_names[i]);
}

bool KxDisplayListArray::IsTexture(int i) const
{
  return IsValidIndex(i) && !m_useDisplayLists && m_names[i] != 0 && glIsTexture(m_names[i]);
}

KxFrameSetDisplayLists::KxFrameSetDisplayLists(int frameSetID) : m_frameSetID(frameSetID)
{
  SetClassName("KxFrameSetDisplayLists");
}

KxFrameSetDisplayLists::~KxFrameSetDisplayLists() = default;

void KxFrameSetDisplayLists::DeleteAll()
{
  m_materials.DeleteAll();
  m_legendTextures.DeleteAll();
  m_imageTextures.DeleteAll();
}
