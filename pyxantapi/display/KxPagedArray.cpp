/*
 * Splits an index into a page number and a position within that page. Set has EnsurePageSlot widen
 * the pointer table, then makes the page if it is missing, then stores; Get does the same split
 * but never allocates. A null table entry stands for a page full of the default value.
 */
#include "KxPagedArray.h"

#include <new>

#include "KxObject.h"

KxPagedArray::KxPagedArray(int pageSize, unsigned short defaultValue)
    : m_iPageSize(pageSize > 0 ? pageSize : 256), m_usDefault(defaultValue)
{}

KxPagedArray::~KxPagedArray()
{
  Release();
}

void KxPagedArray::Release()
{
  for (int i = 0; i < m_iNumPages; i++) delete[] m_ppPages[i];
  delete[] m_ppPages;
  m_ppPages = nullptr;
  m_iNumPages = 0;
}

unsigned short KxPagedArray::Get(int index) const
{
  if (index < 0) return m_usDefault;
  const int page = index / m_iPageSize;
  if (page >= m_iNumPages || !m_ppPages[page]) return m_usDefault;
  return m_ppPages[page][index % m_iPageSize];
}

bool KxPagedArray::EnsurePageSlot(int page)
{
  if (page < m_iNumPages) return true;
  // The page table grows like the pointer arrays: an eighth of its size, 4 to 1024 at a time.
  int step = m_iNumPages / 8;
  step = step < 4 ? 4 : (step > 1024 ? 1024 : step);
  // The larger of the needed size and the regular step: an empty table asked for page 0 gets 4
  // slots, one of 100 asked for page 300 gets 301.
  const int wanted = page + 1 > m_iNumPages + step ? page + 1 : m_iNumPages + step;
  unsigned short** table = new (std::nothrow) unsigned short*[wanted];
  if (!table) return KxReportAllocError("KxPagedArray::Set()", "KxPagedArray", __LINE__);
  // Pages stay where they are and only their pointers move; new slots must be null, which Get and
  // Set test for.
  for (int i = 0; i < wanted; i++) table[i] = i < m_iNumPages ? m_ppPages[i] : nullptr;
  delete[] m_ppPages;
  m_ppPages = table;
  m_iNumPages = wanted;
  return true;
}

bool KxPagedArray::Set(int index, unsigned short value)
{
  if (index < 0) return false;
  const int page = index / m_iPageSize;
  if (!EnsurePageSlot(page)) return false;
  if (!m_ppPages[page]) {
    unsigned short* fresh = new (std::nothrow) unsigned short[m_iPageSize];
    if (!fresh) return KxReportAllocError("KxPagedArray::Set()", "KxPagedArray", __LINE__);
    // Entries of the page that were not written must still read as the default.
    for (int i = 0; i < m_iPageSize; i++) fresh[i] = m_usDefault;
    m_ppPages[page] = fresh;
  }
  m_ppPages[page][index % m_iPageSize] = value;
  return true;
}
