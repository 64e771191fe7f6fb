#pragma once
// The property group through which the library's objects hand out and take back their
// settings: a property group whose class is a property class (KX_CT_…) and whose
// object-ID path names the owner level by level (for scalar settings: frame set ID,
// result ID, result section), as the class's context defines.
#include "KxArray.h"          // the object-ID path member
#include "KxPropertyGroup.h"  // base class

// A path entry that has not been set.
constexpr int KX_UNSET_OBJECT_ID = 0x7FFFFFFE;

class KxPropertyGroupAPI : public KxPropertyGroup {
 public:
  // ID -1, class -1, empty path.
  KxPropertyGroupAPI();

  // Sets the class and sizes the path for it, every entry unset; a class without a
  // fixed length (106, user classes from 500) gets an empty path. False when the path
  // cannot be allocated (the class is set all the same).
  bool SetClass(int classID);
  int GetClass() const { return KxPropertyGroup::GetClass(); }

  // Path entries. An index outside the path is refused (false) and reads as unset:
  // paths come from files, so they may be shorter than their class says.
  bool SetObjectID(int index, int id);
  int GetObjectID(int index) const;
  int GetNumObjectIDs() const { return m_objectIDs.GetCount(); }
  // For user-defined classes: exactly n entries (n >= 1), each unset.
  bool SetNumObjectIDs(int n);
  void SetObjectIDs(const KxIntArray& ids);
  const KxIntArray& GetObjectIDs() const { return m_objectIDs; }
  // The path has the length of the class (classes below 500) and no unset entry.
  bool IsObjectIDComplete() const;

  // Adds a child, first giving it the next free ID when its ID is negative. The child
  // list takes one reference.
  bool AddGroup(KxPropertyGroup* group);
  // Creates an API child (empty path: only the class is set) and adds it; the parent
  // holds the only reference. Null when it cannot be created or added.
  KxPropertyGroupAPI* AddCreateGroup(int id, int classID);
  // The child at the index as an API group; null when that child is a plain group.
  KxPropertyGroupAPI* GetGroup(int index);
  const KxPropertyGroupAPI* GetGroup(int index) const;
  // The first API child matching ID and class (-1 matches any).
  KxPropertyGroupAPI* FindGroup(int id, int classID);
  const KxPropertyGroupAPI* FindGroup(int id, int classID) const;

  using KxPropertyGroup::CopyFrom;
  // Path, class, ID, values and children; children that are API groups stay API
  // groups with their paths, plain children are copied as plain groups.
  virtual bool CopyFrom(const KxPropertyGroupAPI& source);

 protected:
  ~KxPropertyGroupAPI() override;

 private:
  KxIntArray m_objectIDs;
};
