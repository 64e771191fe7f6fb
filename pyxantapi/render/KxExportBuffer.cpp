/*
 * Tells a filled pixel store from an empty one; with only bitmap or device context it is neither.
 */
#include "KxExportBuffer.h"

KxExportBuffer::KxExportBuffer()
{
  Free();
}

// The p-buffer switch is kept, so in that mode a freed buffer still reports ready.
void KxExportBuffer::Free()
{
  Clear();
  m_deviceContext = nullptr;
}

bool KxExportBuffer::IsReady() const
{
  return m_usePBuffer || (HasBitmap() && m_deviceContext);
}

bool KxExportBuffer::IsEmpty() const
{
  return m_usePBuffer || (!HasBitmap() && !m_deviceContext);
}
