/*
 * Adds an object-ID path to the property group and keeps its length in step with the class when
 * the class is set here. Children may be plain or API groups, so the lookups test each child's
 * real type. Set the class first and the path entries afterwards, because SetClass discards the
 * old path.
 */
#include "KxPropertyGroupAPI.h"

#include "KxAPIProperties.h"

#include <new>

KxPropertyGroupAPI::KxPropertyGroupAPI() : KxPropertyGroup(-1, -1) {}

KxPropertyGroupAPI::~KxPropertyGroupAPI() = default;

bool KxPropertyGroupAPI::SetClass(int classID)
{
  // The base setter is not virtual, so a call through a KxPropertyGroup pointer changes the class
  // alone and leaves the path as it is.
  KxPropertyGroup::SetClass(classID);
  const int n = KxPropertyClassNumObjectIDs(classID);
  if (n < 0) {
    m_objectIDs.Free();
    return true;
  }
  return SetNumObjectIDs(n);
}

bool KxPropertyGroupAPI::SetObjectID(int index, int id)
{
  if (index < 0 || index >= m_objectIDs.GetCount()) return false;
  m_objectIDs[index] = id;
  return true;
}

int KxPropertyGroupAPI::GetObjectID(int index) const
{
  if (index < 0 || index >= m_objectIDs.GetCount()) return KX_UNSET_OBJECT_ID;
  return m_objectIDs[index];
}

// A count below 1 is refused with the path untouched, but after a failed allocation the old path
// is already gone.
bool KxPropertyGroupAPI::SetNumObjectIDs(int n)
{
  if (n < 1) return false;
  m_objectIDs.Free();
  if (!m_objectIDs.Alloc(n, -1, true)) return false;
  // Entries start unset rather than with whatever the allocation held.
  for (int i = 0; i < n; ++i) m_objectIDs[i] = KX_UNSET_OBJECT_ID;
  return true;
}

// Takes the path as given, without comparing its length with the class; IsObjectIDComplete does
// that for classes below 500.
void KxPropertyGroupAPI::SetObjectIDs(const KxIntArray& ids)
{
  m_objectIDs = ids;
}

// From class 500 on only unset entries count against the path, so an empty one is complete.
bool KxPropertyGroupAPI::IsObjectIDComplete() const
{
  const int classID = GetClass();
  if (classID < 500 && m_objectIDs.GetCount() != KxPropertyClassNumObjectIDs(classID)) return false;
  for (int i = 0; i < m_objectIDs.GetCount(); ++i)
    if (m_objectIDs[i] == KX_UNSET_OBJECT_ID) return false;
  return true;
}

bool KxPropertyGroupAPI::AddGroup(KxPropertyGroup* group)
{
  if (!group) return false;
  if (group->GetID() < 0) group->SetID(GetNextFreeSubGroupID());
  return AddSubGroup(group);
}

KxPropertyGroupAPI* KxPropertyGroupAPI::AddCreateGroup(int id, int classID)
{
  KxPropertyGroupAPI* group = new (std::nothrow) KxPropertyGroupAPI;
  if (!group) {
    KxReportAllocError("KxPropertyGroupAPI::AddCreateGroup()", "KxPropertyGroupAPI", __LINE__);
    return nullptr;
  }
  group->SetID(id);
  // The base setter is called on purpose: the class's own SetClass would also size the path, which
  // is to stay empty here.
  group->KxPropertyGroup::SetClass(classID);
  if (group->GetID() < 0) group->SetID(GetNextFreeSubGroupID());
  KxRefCountClass::AddRef(group);
  const bool added = AddSubGroup(group);
  KxRefCountClass::Release(group);  // deletes the group when it was not added
  return added ? group : nullptr;
}

KxPropertyGroupAPI* KxPropertyGroupAPI::GetGroup(int index)
{
  return dynamic_cast<KxPropertyGroupAPI*>(GetSubGroup(index));
}

const KxPropertyGroupAPI* KxPropertyGroupAPI::GetGroup(int index) const
{
  return dynamic_cast<const KxPropertyGroupAPI*>(GetSubGroup(index));
}

KxPropertyGroupAPI* KxPropertyGroupAPI::FindGroup(int id, int classID)
{
  // Plain groups that match are passed over: with a plain match at index 0 and an API match at 2,
  // the second search starts at 1 and returns 2.
  for (int i = FindSubGroupIndex(id, classID, 0); i >= 0;
       i = FindSubGroupIndex(id, classID, i + 1)) {
    KxPropertyGroupAPI* g = GetGroup(i);
    if (g) return g;
  }
  return nullptr;
}

const KxPropertyGroupAPI* KxPropertyGroupAPI::FindGroup(int id, int classID) const
{
  return const_cast<KxPropertyGroupAPI*>(this)->FindGroup(id, classID);
}

// An overload, not an override: a source passed as a plain KxPropertyGroup reference selects the
// base version, which copies no path.
bool KxPropertyGroupAPI::CopyFrom(const KxPropertyGroupAPI& source)
{
  if (&source == this) return true;
  KxPropertyGroupAPI* held = const_cast<KxPropertyGroupAPI*>(&source);
  KxRefPtr<KxPropertyGroupAPI> keep(KxRefCountClass::GetRefCount(held) > 0 ? held : nullptr);
  m_objectIDs = source.m_objectIDs;
  if (!KxPropertyGroup::CopyFrom(source)) return false;
  // The base copy makes every child a plain group; redo the API children so that their
  // paths survive.
  RemoveAllSubGroups();
  for (int i = 0; i < source.GetNumSubGroups(); ++i) {
    const KxPropertyGroup* child = source.GetSubGroup(i);
    if (!child) continue;
    const KxPropertyGroupAPI* apiChild = dynamic_cast<const KxPropertyGroupAPI*>(child);
    KxPropertyGroup* copy = apiChild ? new (std::nothrow) KxPropertyGroupAPI
                                     : new (std::nothrow) KxPropertyGroup(-1, -1);
    if (!copy) {
      KxReportAllocError("KxPropertyGroupAPI::CopyFrom()", "KxPropertyGroupAPI", __LINE__);
      return false;
    }
    // Holds the copy during the steps below; an early return deletes it, and after a successful
    // add the list's reference remains.
    KxRefPtr<KxPropertyGroup> hold(copy);
    // The cast selects the API overload, so paths survive at deeper levels too.
    const bool copied = apiChild ? static_cast<KxPropertyGroupAPI*>(copy)->CopyFrom(*apiChild)
                                 : copy->CopyFrom(*child);
    if (!copied || !AddSubGroup(copy)) return false;
  }
  return true;
}
