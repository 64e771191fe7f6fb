/*
 * Keeps typed values and child groups in two ordered lists and answers lookups by scanning them.
 * The typed setters end in AddCreateProperty, which picks the first value with the ID or appends a
 * fresh one, and that value then stores the data. The scalar getters go through FindSized and fall
 * back to the caller's default. Values belong to the group and are deleted with it, while children
 * are reference-counted and can outlive it. Failed allocations are passed back as null or false.
 */
#include "KxPropertyGroup.h"

#include "KxArray.h"
#include "KxColor.h"
#include "KxMatrix4.h"
#include "KxIntPair.h"
#include "KxIntPairArray.h"
#include "KxVector.h"

#include <new>

namespace {
const char kSourceName[] = "KxOProperties";

// A null entry matches nothing, even with both filters at -1. Since -1 is the wildcard, a search
// cannot single out groups whose own ID or class is -1.
bool Matches(const KxPropertyGroup* g, int id, int classID)
{
  return g && (id == -1 || g->GetID() == id) && (classID == -1 || g->GetClass() == classID);
}
}  // namespace

// A failed allocation leaves m_children null instead of throwing. The group can still hold values;
// it counts no children and AddSubGroup refuses new ones.
KxPropertyGroup::KxPropertyGroup(int id, int classID)
    : m_class(classID), m_id(id), m_children(new (std::nothrow) KxPropertyGroupIPArray)
{
  SetClassName("KxPropertyGroup");
}

// Deleting the list gives up one reference per child, so a child with another holder lives on. The
// values go afterwards, when the member list is destroyed.
KxPropertyGroup::~KxPropertyGroup()
{
  delete m_children;  // releases every child
  // m_values deletes the values
}

// ---- values ----------------------------------------------------------------------

int KxPropertyGroup::GetNumProperties() const
{
  return m_values.GetSize();
}

KxPropertyValue* KxPropertyGroup::GetPropertyByIndex(int index) const
{
  return m_values.GetAt(index);
}

KxPropertyValue* KxPropertyGroup::FindProperty(int id) const
{
  const int i = FindPropertyIndex(id, 0);
  return i < 0 ? nullptr : m_values.GetAt(i);
}

// Null entries are skipped, so a non-negative result is the index of a real value. To walk all
// values with an ID, pass the last result plus one as the next start; a negative start counts as
// 0.
int KxPropertyGroup::FindPropertyIndex(int id, int start) const
{
  for (int i = start < 0 ? 0 : start; i < m_values.GetSize(); ++i) {
    const KxPropertyValue* v = m_values.GetAt(i);
    if (v && v->HasID(id)) return i;
  }
  return -1;
}

int KxPropertyGroup::CountProperties(int id) const
{
  int n = 0;
  for (int i = 0; i < m_values.GetSize(); ++i) {
    const KxPropertyValue* v = m_values.GetAt(i);
    if (v && v->HasID(id)) ++n;
  }
  return n;
}

void KxPropertyGroup::RemovePropertyAt(int index)
{
  m_values.RemoveAt(index, 1, true);
}

bool KxPropertyGroup::RemoveProperties(int id)
{
  bool removed = false;
  // Backwards, because a removal moves only the entries behind it, and those have been visited
  // already.
  for (int i = m_values.GetSize() - 1; i >= 0; --i) {
    const KxPropertyValue* v = m_values.GetAt(i);
    if (v && v->HasID(id)) {
      m_values.RemoveAt(i, 1, true);
      removed = true;
    }
  }
  return removed;
}

void KxPropertyGroup::RemoveAllProperties()
{
  m_values.RemoveAll();
}

// A reused value keeps its old type and content until a setter overwrites it, and later values
// with the same ID are left alone.
KxPropertyValue* KxPropertyGroup::AddCreateProperty(int id, bool reuse)
{
  if (reuse) {
    KxPropertyValue* existing = FindProperty(id);
    if (existing) return existing;
  }
  KxPropertyValue* value = new (std::nothrow) KxPropertyValue(id);
  if (!value) {
    KxReportAllocError("KxPropertyGroup::AddCreateProperty()", kSourceName, __LINE__);
    return nullptr;
  }
  if (m_values.Add(value) < 0) {
    // The list did not take the value, so it still has to be deleted here.
    delete value;
    return nullptr;
  }
  return value;
}

// The pattern of the typed setters: when no value can be had, the && stops before the null pointer
// is used. If the value's own setter fails, a value appended here stays in the group.
bool KxPropertyGroup::SetInt(int id, int value, bool reuse)
{
  KxPropertyValue* v = AddCreateProperty(id, reuse);
  return v && v->SetInt(value);
}

bool KxPropertyGroup::SetFloat(int id, float value, bool reuse)
{
  KxPropertyValue* v = AddCreateProperty(id, reuse);
  return v && v->SetFloat(value);
}

bool KxPropertyGroup::SetBool(int id, bool value, bool reuse)
{
  KxPropertyValue* v = AddCreateProperty(id, reuse);
  return v && v->SetBool(value);
}

bool KxPropertyGroup::SetVector(int id, const KxVector& value, bool reuse)
{
  KxPropertyValue* v = AddCreateProperty(id, reuse);
  return v && v->SetVector(value);
}

bool KxPropertyGroup::SetMatrix(int id, const KxMatrix4& value, bool reuse)
{
  KxPropertyValue* v = AddCreateProperty(id, reuse);
  return v && v->SetMatrix(value);
}

bool KxPropertyGroup::SetString(int id, const KxString& value, bool reuse)
{
  KxPropertyValue* v = AddCreateProperty(id, reuse);
  return v && v->SetString(value);
}

bool KxPropertyGroup::SetColor3ub(int id, const KxColor3ub& value, bool reuse)
{
  KxPropertyValue* v = AddCreateProperty(id, reuse);
  return v && v->SetColor3ub(value);
}

bool KxPropertyGroup::SetIntCoord2D(int id, const KxIntCoord2D& value, bool reuse)
{
  KxPropertyValue* v = AddCreateProperty(id, reuse);
  return v && v->SetIntCoord2D(value);
}

bool KxPropertyGroup::SetObject(int id, KxRefCountClass* object, bool reuse)
{
  KxPropertyValue* v = AddCreateProperty(id, reuse);
  return v && v->SetObject(object);
}

bool KxPropertyGroup::SetColorA(int id, const KxColorA& value, bool reuse)
{
  KxPropertyValue* v = AddCreateProperty(id, reuse);
  return v && v->SetColorA(value);
}

bool KxPropertyGroup::SetPartItem(int id, const KxPartItem& value, bool reuse)
{
  KxPropertyValue* v = AddCreateProperty(id, reuse);
  return v && v->SetPartItem(value);
}

// The result is read back with GetColor3ub, not as floats. A component of 0.5 gives 127.5, cut to
// 127; 1.01 gives 257.55, cut to 257, whose low 8 bits are 1.
bool KxPropertyGroup::SetColor(int id, const KxColor& value, bool reuse)
{
  // Cut toward zero, then the low 8 bits: 1.0 gives 255, values above 1 wrap.
  auto toByte = [](float c) {
    return static_cast<unsigned char>(static_cast<int>(c * 255.0f) & 0xFF);
  };
  return SetColor3ub(id, KxColor3ub(toByte(value.r), toByte(value.g), toByte(value.b)), reuse);
}

// The elements go behind any values that already carry the ID, so replacing a list takes a
// RemoveProperties call first. An empty array adds nothing and returns true.
bool KxPropertyGroup::SetIntArray(int id, const KxIntArray* values)
{
  if (!values) return false;
  for (int i = 0; i < values->GetCount(); ++i)
    if (!SetInt(id, (*values)[i], false)) return false;
  return true;
}

bool KxPropertyGroup::SetStringArray(int id, const KxStringArray* values)
{
  if (!values) return false;
  for (int i = 0; i < values->GetCount(); ++i)
    if (!SetString(id, (*values)[i], false)) return false;
  return true;
}

bool KxPropertyGroup::SetIntCoord2DArray(int id, const KxIntPairArray* values)
{
  if (!values) return false;
  for (int i = 0; i < values->GetCount(); ++i) {
    if (!SetIntCoord2D(id, values->Get(i), false)) return false;
  }
  return true;
}

// Checks the size only, not the type: a value of 3 bytes fails GetInt's request for 4, but a
// 4-byte value of another type passes. Only the first value with the ID counts; if it is too
// short, a longer one behind it is not tried.
const KxPropertyValue* KxPropertyGroup::FindSized(int id, int numBytes) const
{
  const KxPropertyValue* v = FindProperty(id);
  return v && v->GetNumBytes() >= numBytes ? v : nullptr;
}

int KxPropertyGroup::GetInt(int id, int defaultValue) const
{
  const KxPropertyValue* v = FindSized(id, 4);
  return v ? v->GetInt() : defaultValue;
}

float KxPropertyGroup::GetFloat(int id, float defaultValue) const
{
  const KxPropertyValue* v = FindSized(id, 4);
  return v ? v->GetFloat() : defaultValue;
}

bool KxPropertyGroup::GetBool(int id, bool defaultValue) const
{
  const KxPropertyValue* v = FindSized(id, 1);
  return v ? v->GetBool() != 0 : defaultValue;
}

KxVector KxPropertyGroup::GetVector(int id, const KxVector& defaultValue) const
{
  const KxPropertyValue* v = FindSized(id, 12);
  return v ? v->GetVector() : defaultValue;
}

KxMatrix4 KxPropertyGroup::GetMatrix(int id, const KxMatrix4& defaultValue) const
{
  const KxPropertyValue* v = FindSized(id, 64);
  return v ? v->GetMatrix() : defaultValue;
}

KxString KxPropertyGroup::GetString(int id, const KxString& defaultValue) const
{
  const KxPropertyValue* v = FindSized(id, 2);
  return v ? v->GetString() : defaultValue;
}

KxColor3ub KxPropertyGroup::GetColor3ub(int id, const KxColor3ub& defaultValue) const
{
  const KxPropertyValue* v = FindSized(id, 3);
  return v ? v->GetColor3ub() : defaultValue;
}

KxIntCoord2D KxPropertyGroup::GetIntCoord2D(int id, const KxIntCoord2D& defaultValue) const
{
  const KxPropertyValue* v = FindSized(id, 8);
  return v ? v->GetIntCoord2D() : defaultValue;
}

KxPartItem KxPropertyGroup::GetPartItem(int id, const KxPartItem& defaultValue) const
{
  const KxPropertyValue* v = FindSized(id, 24);
  return v ? v->GetPartItem() : defaultValue;
}

// True does not mean that something was found: without any value of this ID the array ends up
// empty and the result is still true.
bool KxPropertyGroup::GetIntArray(int id, KxIntArray* values) const
{
  if (!values) return false;
  values->Free();
  // Each search resumes behind the last hit. With the ID at indexes 1 and 4, the searches start at
  // 0, 2 and 5, and the last returns -1 and ends the loop. The hits are never null, so v needs no
  // test.
  for (int i = FindPropertyIndex(id, 0); i >= 0; i = FindPropertyIndex(id, i + 1)) {
    const KxPropertyValue* v = m_values.GetAt(i);
    if (v->GetType() != KX_PT_INT) return false;
    if (!values->Add(v->GetInt())) return false;
  }
  return true;
}

bool KxPropertyGroup::GetIntCoord2DArray(int id, KxIntPairArray* values) const
{
  if (!values) return false;
  values->Free();
  for (int i = FindPropertyIndex(id, 0); i >= 0; i = FindPropertyIndex(id, i + 1)) {
    const KxPropertyValue* v = m_values.GetAt(i);
    if (v->GetType() != KX_PT_RESULT_ID) return false;
    if (!values->Add(v->GetIntCoord2D())) return false;
  }
  return true;
}

// ---- child groups ----------------------------------------------------------------

int KxPropertyGroup::GetNumSubGroups() const
{
  // A missing list counts as empty, which keeps loops bounded by this count away from the null
  // pointer.
  return m_children ? m_children->GetSize() : 0;
}

KxPropertyGroup* KxPropertyGroup::GetSubGroup(int index) const
{
  return m_children->GetAt(index);
}

// Neither the pointer nor the ID is compared with the existing children, so duplicates are
// accepted.
bool KxPropertyGroup::AddSubGroup(KxPropertyGroup* group)
{
  if (!m_children || !group) return false;
  // Grow first, then store: a failed growth then leaves the group's count untouched.
  const int n = m_children->GetSize();
  if (!m_children->SetSize(n + 1, -1)) return false;
  m_children->SetAt(n, group, false);
  return true;
}

KxPropertyGroup* KxPropertyGroup::AddCreateGroup(int id, int classID)
{
  KxPropertyGroup* group = new (std::nothrow) KxPropertyGroup(id, classID);
  if (!group) {
    KxReportAllocError("KxPropertyGroup::AddCreateGroup()", kSourceName, __LINE__);
    return nullptr;
  }
  // The count goes from 0 to 1 here, to 2 when the list stores the group, and back to 1 at the
  // Release. The returned pointer therefore carries no reference for the caller.
  KxRefCountClass::AddRef(group);  // held here until the child list has its own
  const bool added = AddSubGroup(group);
  KxRefCountClass::Release(group);  // deletes the group when it was not added
  return added ? group : nullptr;
}

KxPropertyGroup* KxPropertyGroup::FindSubGroup(int id, int classID) const
{
  const int i = FindSubGroupIndex(id, classID, 0);
  return i < 0 ? nullptr : m_children->GetAt(i);
}

// Passing the last result plus one as start continues the search, as in FindPropertyIndex.
int KxPropertyGroup::FindSubGroupIndex(int id, int classID, int start) const
{
  for (int i = start < 0 ? 0 : start; i < GetNumSubGroups(); ++i)
    if (Matches(m_children->GetAt(i), id, classID)) return i;
  return -1;
}

// Gaps are not filled: children with IDs 0, 5 and 2 give 6.
int KxPropertyGroup::GetNextFreeSubGroupID() const
{
  int highest = -1;
  for (int i = 0; i < GetNumSubGroups(); ++i) {
    const KxPropertyGroup* g = m_children->GetAt(i);
    if (g && g->GetID() > highest) highest = g->GetID();
  }
  return highest + 1;
}

// Child order is kept. When growing fails, the entries appended so far stay in the target.
bool KxPropertyGroup::GetSubGroups(KxPropertyGroupIPArray* groups, int classID) const
{
  if (!groups) return false;
  groups->RemoveAll();
  for (int i = 0; i < GetNumSubGroups(); ++i) {
    KxPropertyGroup* g = m_children->GetAt(i);
    if (!Matches(g, -1, classID)) continue;
    const int n = groups->GetSize();
    if (!groups->SetSize(n + 1, -1)) return false;
    groups->SetAt(n, g, false);
  }
  return true;
}

void KxPropertyGroup::RemoveSubGroupAt(int index)
{
  if (m_children) m_children->RemoveAt(index, 1, true);
}

// Each removal drops the list's reference, which deletes the child if nobody else holds it. The
// loop runs backwards for the same reason as in RemoveProperties.
bool KxPropertyGroup::RemoveSubGroups(int id, int classID)
{
  bool removed = false;
  for (int i = GetNumSubGroups() - 1; i >= 0; --i) {
    if (Matches(m_children->GetAt(i), id, classID)) {
      m_children->RemoveAt(i, 1, true);
      removed = true;
    }
  }
  return removed;
}

void KxPropertyGroup::RemoveAllSubGroups()
{
  if (m_children) m_children->RemoveAll();
}

// The old content is gone before the first copy is made, so a false result leaves this group
// partly filled, not as it was.
bool KxPropertyGroup::CopyFrom(const KxPropertyGroup& source)
{
  if (&source == this) return true;
  // The source may hang below this group, so releasing our children could delete it:
  // hold it meanwhile. A group with no holder (count 0) cannot be released by us.
  KxPropertyGroup* held = const_cast<KxPropertyGroup*>(&source);
  KxRefPtr<KxPropertyGroup> keep(KxRefCountClass::GetRefCount(held) > 0 ? held : nullptr);
  RemoveAllSubGroups();
  RemoveAllProperties();
  m_class = source.m_class;
  m_id = source.m_id;
  for (int i = 0; i < source.GetNumSubGroups(); ++i) {
    const KxPropertyGroup* child = source.m_children->GetAt(i);
    if (!child) continue;
    // The ID and class are placeholders; the recursive CopyFrom below sets the real ones.
    KxPropertyGroup* copy = new (std::nothrow) KxPropertyGroup(-1, -1);
    if (!copy) {
      KxReportAllocError("KxPropertyGroup::CopyFrom()", kSourceName, __LINE__);
      return false;
    }
    KxRefCountClass::AddRef(copy);
    // The copy is filled before it is added, so a child whose copying failed never enters the
    // list; the Release below then deletes it.
    const bool ok = copy->CopyFrom(*child) && AddSubGroup(copy);
    KxRefCountClass::Release(copy);
    if (!ok) return false;
  }
  for (int i = 0; i < source.GetNumProperties(); ++i) {
    const KxPropertyValue* value = source.m_values.GetAt(i);
    if (!value) continue;
    // Copied in index order, so values that share an ID keep their order as a list.
    KxPropertyValue* copy = new (std::nothrow) KxPropertyValue(*value);
    if (!copy) {
      KxReportAllocError("KxPropertyGroup::CopyFrom()", kSourceName, __LINE__);
      return false;
    }
    if (m_values.Add(copy) < 0) delete copy;  // dropped; the copy goes on
  }
  return true;
}
