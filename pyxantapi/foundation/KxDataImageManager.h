#pragma once
// The images that all databases of a data manager share (textures and pictures that
// result files refer to), in one table in insertion order. Every image in it has a
// unique ID and a unique name, so files, properties and commands can name an image by
// either; the table holds one reference on each image. The change counter moves with
// every change of the table, so that users who upload the images notice.
//
// The table holds images through KxDataImageEntry; the render layer's raster image is
// one (KxRGBImageOf gives the typed image back).
#include "KxDataImageEntry.h"
#include "KxOTemplateArray.h"

class KxIntArray;

class KxDataImageManager : public KxObject {
 public:
  KxDataImageManager();
  ~KxDataImageManager() override;
  KxDataImageManager(const KxDataImageManager&) = delete;
  KxDataImageManager& operator=(const KxDataImageManager&) = delete;

  int GetNumImages() const { return m_images.GetSize(); }
  // index from 0 to GetNumImages() - 1; an entry may be empty after SetNumImages.
  KxDataImageEntry* GetImage(int index) const { return m_images.GetAt(index); }
  // The first image with the ID (name: exact, case-sensitive); -1 / null when none.
  int GetImageIndex(int id) const;
  KxDataImageEntry* GetImageByID(int id) const;
  int FindImageIndex(const KxString& name) const;
  KxDataImageEntry* FindImage(const KxString& name) const;
  // The smallest ID of 0 or more that no image has.
  int GetFreeImageID() const;
  // The name, or the first of name_2, name_3, ... that no image has.
  KxString GetUniqueImageName(const KxString& name) const;

  // Gives an image without ID a free one and a blank name "ID:<id>", then appends it
  // with a reference. -1 (no reference taken) when an image with its ID or name is
  // already in the table or the table cannot grow; else its index.
  int AddImage(KxDataImageEntry* image);
  // Replaces the image at index (inside the table): refused when an image in the table
  // already has the new image's ID.
  void SetImage(int index, KxDataImageEntry* image);
  // False for an index outside the table.
  bool RemoveImage(int index);
  bool RemoveImageByID(int id);
  // The images with the listed IDs, or all for null; true.
  bool RemoveImages(const KxIntArray* ids);
  bool RemoveAll() { return RemoveImages(nullptr); }
  // New entries are empty; images beyond a smaller count are released.
  bool SetNumImages(int n);

  int GetChangeCount() const { return m_iChangeCount; }
  void Dump() override;

 private:
  // Writes each image's position into it and advances the change counter.
  void Changed();
  static void Drop(KxDataImageEntry* image);

  KxOArray<KxDataImageEntry*, KxDataImageEntry*> m_images;
  int m_iChangeCount = 0;
};
