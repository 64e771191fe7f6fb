// GL display lists and texture objects kept per view. A GL context cannot share them with
// the contexts of other views, so each view's draw context keeps its own copies, grouped
// per frame set. Every entry remembers the change stamp of the content it was built
// from, so that an owner rebuilds only the entries whose content changed.
#ifndef KXDISPLAYLISTARRAY_H
#define KXDISPLAYLISTARRAY_H

#include "KxObject.h"

// A list of GL names that are either display lists or texture objects, with one stamp
// per entry (-1: not built).
class KxDisplayListArray : public KxObject {
 public:
  KxDisplayListArray();
  ~KxDisplayListArray() override;
  KxDisplayListArray(const KxDisplayListArray&) = delete;
  KxDisplayListArray& operator=(const KxDisplayListArray&) = delete;

  void SetUseDisplayLists(bool lists) { m_useDisplayLists = lists; }
  bool UsesDisplayLists() const { return m_useDisplayLists; }
  int GetNumLists() const { return m_count; }
  bool IsValidIndex(int i) const { return i >= 0 && i < m_count; }
  unsigned int GetName(int i) const { return m_names[i]; }
  void SetName(int i, unsigned int name) { m_names[i] = name; }
  unsigned int* GetNames() const { return m_names; }
  int GetStamp(int i) const { return m_stamps[i]; }
  void SetStamp(int i, int stamp) { m_stamps[i] = stamp; }
  int GetOwnerStamp() const { return m_ownerStamp; }
  void SetOwnerStamp(int stamp) { m_ownerStamp = stamp; }

  // n entries, all without a name and not built; the GL names held are not deleted.
  // False (and empty) for a negative n or when memory runs out.
  bool SetNumLists(int n);
  // Appends an entry without a name; its index, or -1 when memory runs out.
  int AddList();

  // Names for all entries (display lists as one consecutive block); false when GL
  // hands out none.
  bool GenerateAll();
  unsigned int Generate(int i);
  // Deletes the GL names; the entries stay, without names and not built.
  void DeleteAll();
  void Delete(int i);
  bool AreAllFree() const;
  // Calls the list or binds the texture of entry i.
  void Use(int i) const;
  bool IsList(int i) const;
  bool IsTexture(int i) const;

 private:
  void Free();

  bool m_useDisplayLists = true;
  unsigned int* m_names = nullptr;
  int* m_stamps = nullptr;
  int m_count = 0;
  int m_ownerStamp = 0;
};

// The display lists and textures of one frame set in one view: its parts' materials
// (display lists), its colour legends and the shared images (textures).
class KxFrameSetDisplayLists : public KxObject {
 public:
  explicit KxFrameSetDisplayLists(int frameSetID);
  ~KxFrameSetDisplayLists() override;

  int GetFrameSetID() const { return m_frameSetID; }
  KxDisplayListArray& GetMaterialLists() { return m_materials; }
  KxDisplayListArray& GetLegendTextures() { return m_legendTextures; }
  KxDisplayListArray& GetImageTextures() { return m_imageTextures; }
  void DeleteAll();

 private:
  KxDisplayListArray m_materials;
  KxDisplayListArray m_legendTextures;
  KxDisplayListArray m_imageTextures;
  int m_frameSetID;
};

#endif
