/*
 * Keeps a table of shared, reference-counted images that can be looked up by ID or by name through
 * linear searches which skip empty entries. Images enter through AddImage or SetImage, which take
 * a reference, and leave through Drop, which gives it back. Changes to the table end by advancing
 * the change counter, and Changed also rewrites the position stored in each image, so these
 * positions stay equal to the table indices.
 */
#include "KxDataImageManager.h"

#include <algorithm>

#include "KxArray.h"
#include "KxTrace.h"

KxDataImageManager::KxDataImageManager()
{
  SetClassName("KxDataImageManager");
}

KxDataImageManager::~KxDataImageManager()
{
  // Images that outlive the table are left with position -1 instead of a stale one.
  RemoveAll();
}

int KxDataImageManager::GetImageIndex(int id) const
{
  for (int i = 0; i < m_images.GetSize(); i++)
    if (m_images[i] && m_images[i]->GetID() == id) return i;
  return -1;
}

KxDataImageEntry* KxDataImageManager::GetImageByID(int id) const
{
  const int i = GetImageIndex(id);
  return i < 0 ? nullptr : m_images[i];
}

int KxDataImageManager::FindImageIndex(const KxString& name) const
{
  for (int i = 0; i < m_images.GetSize(); i++)
    if (m_images[i] && m_images[i]->GetName() == name) return i;
  return -1;
}

KxDataImageEntry* KxDataImageManager::FindImage(const KxString& name) const
{
  const int i = FindImageIndex(name);
  return i < 0 ? nullptr : m_images[i];
}

int KxDataImageManager::GetFreeImageID() const
{
  KxIntArray ids;
  for (int i = 0; i < m_images.GetSize(); i++)
    if (m_images[i] && m_images[i]->GetID() >= 0 && !ids.Add(m_images[i]->GetID())) break;
  // The scan below needs ascending IDs: for 3, 0, 1 the sorted list is 0, 1, 3, the candidate goes
  // 0, 1, 2 and stops at 3, so 2 is returned.
  std::sort(ids.GetData(), ids.GetData() + ids.GetCount());
  int candidate = 0;
  for (int i = 0; i < ids.GetCount(); i++) {
    if (ids[i] == candidate)
      candidate++;
    else if (ids[i] > candidate)
      break;
  }
  return candidate;
}

KxString KxDataImageManager::GetUniqueImageName(const KxString& name) const
{
  KxString result = name;
  // Each try starts from the original name, so with "wood" and "wood_2" taken the result is
  // "wood_3", not "wood_2_2".
  for (int counter = 2; FindImageIndex(result) >= 0; counter++)
    result = KxString::Formatted(u"%s_%d", ~name, counter);
  return result;
}

void KxDataImageManager::Changed()
{
  for (int i = 0; i < m_images.GetSize(); i++)
    if (m_images[i]) m_images[i]->SetListIndex(i);
  m_iChangeCount++;
}

void KxDataImageManager::Drop(KxDataImageEntry* image)
{
  if (!image) return;
  // The position is reset before the release, because the release may delete the image.
  image->SetListIndex(-1);
  KxRefCountClass::Release(image);
}

int KxDataImageManager::AddImage(KxDataImageEntry* image)
{
  if (!image) return -1;
  // The ID must be settled first, since a blank name is made from it.
  if (image->GetID() < 0) image->SetID(GetFreeImageID());
  if (image->GetName().IsBlank()) image->SetName(KxString::Formatted(u"ID:%d", image->GetID()));
  if (GetImageIndex(image->GetID()) >= 0 || FindImageIndex(image->GetName()) >= 0) return -1;
  const int index = m_images.Add(image);
  if (index >= 0) KxRefCountClass::AddRef(image);
  Changed();
  return index;
}

void KxDataImageManager::SetImage(int index, KxDataImageEntry* image)
{
  if (index < 0 || index >= m_images.GetSize() || !image) return;
  if (m_images[index] != image) {
    if (image->GetID() < 0) image->SetID(GetFreeImageID());
    if (GetImageIndex(image->GetID()) >= 0) return;
    // The new image is referenced before the old one is released, in case the old one held the
    // last reference to it.
    KxRefCountClass::AddRef(image);
    Drop(m_images[index]);
    m_images[index] = image;
  }
  Changed();
}

bool KxDataImageManager::RemoveImage(int index)
{
  if (index < 0 || index >= m_images.GetSize()) return false;
  Drop(m_images[index]);
  m_images.RemoveAt(index);
  // Images behind the removed one have moved down by one, so their stored positions must be
  // rewritten.
  Changed();
  return true;
}

bool KxDataImageManager::RemoveImageByID(int id)
{
  return RemoveImage(GetImageIndex(id));
}

bool KxDataImageManager::RemoveImages(const KxIntArray* ids)
{
  if (ids) {
    // An ID that is not in the table is skipped, as GetImageIndex gives -1 and RemoveImage refuses
    // it.
    for (int i = 0; i < ids->GetCount(); i++) RemoveImageByID((*ids)[i]);
    return true;
  }
  if (m_images.GetSize() == 0) return true;
  for (int i = 0; i < m_images.GetSize(); i++) Drop(m_images[i]);
  m_images.SetSize(0);
  // No entries are left to renumber, so only the counter moves; an already empty table leaves it
  // unchanged.
  m_iChangeCount++;
  return true;
}

bool KxDataImageManager::SetNumImages(int n)
{
  if (n < 0) n = 0;
  const int old = m_images.GetSize();
  for (int i = n; i < old; i++) Drop(m_images[i]);
  // Shrinking cannot fail; growing fills the new entries with null.
  const bool ok = m_images.SetSize(n);
  if (ok)
    for (int i = old; i < n; i++) m_images[i] = nullptr;
  Changed();
  return ok;
}

void KxDataImageManager::Dump()
{
  KxDumpMessage(">>>>KxDataImageManager (%d images)", m_images.GetSize());
  KxDumpMessage(">>>>------------------------------------");
  for (int i = 0; i < m_images.GetSize(); i++) {
    KxDataImageEntry* image = m_images[i];
    if (!image) {
      KxDumpMessage("#%d: <NULL>", i);
      continue;
    }
    KxDumpMessage("#%d: id=%d,  name='%s',  size=%dx%d,  refcount=%d", i, image->GetID(),
                  ~image->GetName(), image->GetSize().first, image->GetSize().second,
                  KxRefCountClass::GetRefCount(image));
  }
}
