/*
 * Holds, for one kind of object, the property descriptions and the properties objects whose values
 * stand at the same indices, and turns commands and picks into changes of those objects.
 * MqCreateObjectClass builds the class for a type and Init fills its descriptions. Selection runs
 * through SelectObject and SelectObjects, which clear the other classes through the manager and
 * give it the bits of the changed types. Property changes become a temporary MqPropVal and meet in
 * ApplyCommandToSelected, which gathers update flags over the objects and then runs UpdateDisplay.
 * Selection and property commands answer 256 for a change, 257 for none, and 16 or 17 for a
 * failure.
 */
#include "MqObjectClass.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdarg>
#include <new>
#include <unordered_map>

#include "KxCommandItem.h"
#include "KxCutPlaneManager.h"
#include "KxCutSurfaceManager.h"
#include "KxFrameGenerator.h"
#include "KxIsoSurfaceManager.h"
#include "KxOSort.h"
#include "KxQString.h"
#include "KxSelection.h"
#include "KxTrace.h"
#include "MqCommandItem.h"
#include "MqCommandLogScope.h"
#include "MqGlobals.h"
#include "MqOCDisplacement.h"
#include "MqOCAnnotation.h"
#include "MqOCCurve.h"
#include "MqOCCutplane.h"
#include "MqOCIsosurface.h"
#include "MqOCIsovolume.h"
#include "MqOCPart.h"
#include "MqOCPlot.h"
#include "MqOCParticleTrace.h"
#include "MqOCScalar.h"
#include "MqOCSet.h"
#include "MqOCVector.h"
#include "MqOCView.h"
#include "MqOCViewcase.h"
#include "MqObjectClassManager.h"
#include "MqPropVal.h"
#include "MqUILink.h"
#include "MqViewCase.h"

namespace {
// The fixed data of one object type. The plural name and the prefix are source texts for
// translation; the other words are used as they stand in messages and commands. A command ID of -1
// means that the type has no such command.
struct ObjectClassRow {
  int type;
  const char* plural;
  const char* prefix;
  const char16_t* objectName;
  const char16_t* commandPrefix;
  int select, addSelect, unselect, rename;
  bool single;
};

// Each type is a single bit, so changed types can be joined in one mask: scalars (1) and parts (8)
// give 9. A new type needs an unused bit here and, for a class of its own, a case in
// MqCreateObjectClass. The object name and the command prefix may differ: iso-surfaces are "iso"
// in messages but "isosurface" in commands.
const ObjectClassRow kObjectClassRows[] = {
    {1, "Current Scalar Fields", "Scl:", u"scalar", u"scalar", 100100, 100101, 100102, -1, false},
    {2, "Current Vector Fields", "Vec:", u"vector", u"vector", 100108, 100109, 100110, -1, false},
    {4, "Current Displacement", "Disp:", u"displacement", u"displacement", 100112, 100113, 100114,
     -1, false},
    {8, "Parts", "Part:", u"part", u"part", 100087, 100088, 100089, 100090, false},
    {16, "Sets", "Set:", u"set", u"set", 100143, 100144, 100145, 100146, false},
    {32, "Cutting Planes", "Cut:", u"cutplane", u"cutplane", 100115, 100116, 100117, 100118, false},
    {64, "Iso-Surfaces", "Iso:", u"iso", u"isosurface", 100124, 100125, 100126, 100127, false},
    {128, "Annotations", "Ann:", u"annotation", u"annotation", 100169, 100170, 100171, 100172,
     false},
    {256, "Views", "View:", u"view", u"view", 100028, -1, 100029, -1, true},
    {512, "Cases", "VC:", u"case", u"case", 100061, -1, 100062, -1, true},
    {1024, "Plots", "Plot:", u"plot", u"plot", 100012, -1, 100013, -1, true},
    {2048, "Curves", "Crv:", u"curve", u"curve", 100024, -1, 100025, -1, false},
    {4096, "Particle Traces", "PT:", u"particletrace", u"particletrace", 100136, 100137, 100138,
     100139, false},
    {8192, "Iso-Volumes", "IsoVol:", u"isovol", u"isovolume", 100130, 100131, 100132, 100133,
     false},
};

// Matches whole type values, so a mask of several types finds nothing: 3 is neither 1 nor 2.
// Callers have to expect null.
const ObjectClassRow* FindObjectClassRow(int type)
{
  for (const ObjectClassRow& row : kObjectClassRows)
    if (row.type == type) return &row;
  return nullptr;
}

KxString TranslateObjectClassText(const QByteArray& context, const KxString& text,
                                  const KxString& comment)
{
  // The UTF-8 arrays are kept in locals because translate() is given bare pointers into them.
  const QByteArray source = KxQToQString(text).toUtf8();
  const QByteArray disambiguation = KxQToQString(comment).toUtf8();
  return KxQToKxString(
      QCoreApplication::translate(context.constData(), source.constData(),
                                  comment.IsEmpty() ? nullptr : disambiguation.constData()));
}

// The table texts are translated under the base class's context whichever derived class asks, so
// their translations belong there. An unknown type gives an empty text.
KxString TypeText(int type, bool plural)
{
  const ObjectClassRow* row = FindObjectClassRow(type);
  if (!row) return KxString(u"");
  return TranslateObjectClassText(QByteArray("MqObjectClass"),
                                  KxString(plural ? row->plural : row->prefix), KxString(u""));
}

// "##" followed by a whole number above 0: its value, else 0.
int IndexOfText(const KxString& text)
{
  // At least one digit must follow the two marks: "##" alone gives 0, as does any text with
  // another character in it.
  if (text.GetLength() < 3 || text[0] != u'#' || text[1] != u'#') return 0;
  long long n = 0;
  for (int i = 2; i < text.GetLength(); i++) {
    const char16_t c = text[i];
    if (c < u'0' || c > u'9') return 0;
    n = n * 10 + (c - u'0');
    // Tested after each digit, so that n cannot outgrow its type on a long number. "##2147483647"
    // is still accepted, "##2147483648" gives 0.
    if (n > 2147483647) return 0;
  }
  return int(n);
}

// Expects an ascending list and keeps it ascending and free of duplicates: adding 4 to {1, 3, 5}
// gives {1, 3, 4, 5}, adding 3 changes nothing. Two names that match the same object therefore
// count it once.
void AddSorted(std::vector<int>& indices, int index)
{
  auto at = std::lower_bound(indices.begin(), indices.end(), index);
  if (at == indices.end() || *at != index) indices.insert(at, index);
}

// The line number reported is that of this helper, so the function name is what tells the callers
// apart.
void ReportObjectClassAllocError(const char* function)
{
  KxReportAllocError(function, "MqObjectClass", __LINE__);
}
}  // namespace

// Only the type is fixed here. The names and command IDs follow in TakeTypeIdentity, which the
// constructors of views and cases call and which MqCreateObjectClass calls for a plain
// MqObjectClass.
MqObjectClass::MqObjectClass(int typeID) : m_classTypeID(typeID)
{
  SetClassName("MqObjectClass");
}

MqObjectClass::~MqObjectClass()
{
  // The objects go first, because their values refer to the descriptions released below.
  RemoveAllPropertiesObjects();
  m_aPropGroups.clear();
  m_apPropInfos.RemoveAll();
  // The manager and the owner are not owned by this class; the pointers are just dropped.
  m_pManager = nullptr;
  m_pOwnerObject = nullptr;
}

bool MqObjectClass::IsKnownType(int typeID)
{
  return FindObjectClassRow(typeID) != nullptr;
}

// Copies the type's table row into the members used for messages and commands. The command prefix
// is not among them: CreatePropInfos sets it. For an unlisted type the members stay as they are.
void MqObjectClass::TakeTypeIdentity()
{
  const ObjectClassRow* row = FindObjectClassRow(m_classTypeID);
  if (!row) return;
  m_sObjectName = row->objectName;
  m_iSelectCmdID = row->select;
  m_iAddSelectCmdID = row->addSelect;
  m_iUnselectCmdID = row->unselect;
  m_iRenameCmdID = row->rename;
  m_bSingleSelection = row->single;
}

// ---------------------------------------------------------------------------------------
// Virtual operations

void MqObjectClass::Dump()
{
  KxDumpMessage(">>>>MqObjectClass");
  KxDumpMessage("  m_classTypeID: %d (%s)", m_classTypeID, ~GetTypeName());
  KxDumpMessage("  #objects:      %d", GetNumPropertiesObjects());
}

// Kept apart from the constructor because CreatePropInfos is virtual, and a call from the base
// constructor would not reach the derived override. The manager and owner are stored first, so
// that an override can already use GetManager.
bool MqObjectClass::Init(MqObjectClassManager* manager, MqPropertiesObject* owner)
{
  m_pManager = manager;
  m_pOwnerObject = owner;
  return CreatePropInfos();
}

// The base adds no descriptions, just the prefix. An override that does not call this version has
// to set m_sCommandPrefix itself.
bool MqObjectClass::CreatePropInfos()
{
  const ObjectClassRow* row = FindObjectClassRow(m_classTypeID);
  if (!row) return false;
  m_sCommandPrefix = row->commandPrefix;
  return true;
}

// The object is tied to this class and given its ID before its values are created and read, so
// both steps can rely on them. Until it is placed in the list it belongs to the caller.
MqPropertiesObject* MqObjectClass::CreateSyncedObject(int id)
{
  MqPropertiesObject* object = MqPropertiesObject::Create(m_classTypeID);
  if (!object) return nullptr;
  object->SetObjectClass(this);
  object->SetID(id);
  object->CreateValues();
  object->ReadAllValues();
  return object;
}

// Makes the list follow ids position by position, keeping existing objects with their state where
// an ID is still present. With objects 4, 7, 9 and ids {9, 5, 4}, the objects 9 and 4 are moved, 5
// is created and 7 is deleted. Code that holds an index into the list has to look it up again
// afterwards.
bool MqObjectClass::SyncWithObjectIDArray(const KxIntArray& ids)
{
  const int oldCount = GetNumPropertiesObjects();
  std::vector<MqPropertiesObject*> old;
  std::unordered_map<int, int> byID;
  // The containers are filled before the list is touched, so running out of memory here leaves the
  // objects as they were.
  try {
    old.reserve(size_t(oldCount));
    byID.reserve(size_t(oldCount));
    for (int i = 0; i < oldCount; i++) {
      MqPropertiesObject* object = m_apPropertiesObjects.GetAt(i);
      old.push_back(object);
      // The first object of an ID is the one found, as a search in list order would.
      if (object) byID.emplace(object->GetID(), i);
    }
  } catch (const std::bad_alloc&) {
    ReportObjectClassAllocError("MqObjectClass::SyncWithObjectIDArray");
    return false;
  }
  // Empties the positions without deleting the objects, so that resizing the list to 0 cannot take
  // them along. From here on old owns them until each is placed again.
  for (int i = 0; i < oldCount; i++) m_apPropertiesObjects.SetAt(i, nullptr, false);
  m_apPropertiesObjects.SetSize(0);
  // Deletes what has not been placed; positions taken over are null by then, and deleting null
  // does nothing.
  auto deleteLeft = [&old]() {
    for (MqPropertiesObject* object : old) delete object;
  };
  if (!m_apPropertiesObjects.SetSize(ids.GetCount())) {
    ReportObjectClassAllocError("MqObjectClass::SyncWithObjectIDArray");
    deleteLeft();
    return false;
  }
  for (int k = 0; k < ids.GetCount(); k++) {
    auto found = byID.find(ids[k]);
    if (found != byID.end() && old[size_t(found->second)]) {
      m_apPropertiesObjects.SetAt(k, old[size_t(found->second)], false);
      // Marks the object as placed. deleteLeft then spares it, and an ID listed a second time gets
      // an object of its own instead of sharing this pointer.
      old[size_t(found->second)] = nullptr;
      continue;
    }
    MqPropertiesObject* object = CreateSyncedObject(ids[k]);
    if (!object) {
      ReportObjectClassAllocError("MqObjectClass::SyncWithObjectIDArray");
      deleteLeft();
      // Only the objects placed so far stay: no empty position is left for a later
      // lookup to stumble on.
      m_apPropertiesObjects.SetSize(k);
      return false;
    }
    m_apPropertiesObjects.SetAt(k, object, false);
  }
  deleteLeft();
  return true;
}

// The base accepts a pick without acting on it; a class that uses picks overrides this, as
// MqOCView does.
bool MqObjectClass::OnPick(int, int, const KxPickResult*, KxFrameSet*)
{
  return true;
}

// Carries out the follow-up work named by the flag bits, in the order of the code and not of the
// bits: 0x11, for example, first generates the display model (1) and then rereads all values
// (0x10), which can thus reflect the new model. A failing part legend or model returns at once,
// and the remaining bits are not handled.
bool MqObjectClass::UpdateDisplay(int updateFlags)
{
  // Without a case the bits 1, 2 and 8 are skipped and do not count as failures. With a case, a
  // missing frame generator is an error for bit 1.
  MqViewCase* viewCase = GetViewCase();
  if ((updateFlags & 2) && viewCase && !viewCase->UpdatePartLegend())
    return ErrorWithCause(viewCase, u"Error updating part legend");
  if ((updateFlags & 1) && viewCase) {
    KxFrameGenerator* generator = viewCase->GetFrameGenerator();
    if (!generator || !generator->GenerateDisplayModel(nullptr))
      return ErrorWithCause(generator, u"Error generating display model");
  }
  if (updateFlags & 0x10) {
    ReadAllValues();
    RefreshPropWidgetPane();
  }
  if ((updateFlags & 8) && viewCase) {
    if (viewCase->GetCutPlaneManager()) viewCase->GetCutPlaneManager()->Touch(-1);
    if (viewCase->GetIsoSurfaceManager()) viewCase->GetIsoSurfaceManager()->Touch(-1);
    if (viewCase->GetCutSurfaceManager()) viewCase->GetCutSurfaceManager()->Touch(-1);
  }
  MqUILink* link = MqGetUILink();
  if (link && (updateFlags & 4)) link->ResultVariableChanged();
  if (link && (updateFlags & 0x20)) link->UpdateProjectWorkspace();
  if (link && (updateFlags & 0x40)) link->ShowUpdatePropWidgetPane();
  return true;
}

// ---------------------------------------------------------------------------------------
// Names

KxString MqObjectClass::Tr(const KxString& text, const KxString& comment) const
{
  // The context is the one set by the concrete class, so the same word can be translated
  // differently in each of them.
  return TranslateObjectClassText(KxQToQString(m_sTrContext).toUtf8(), text, comment);
}

KxString MqObjectClass::GetTypeName() const
{
  return MqGetObjectClassTypeName(m_classTypeID);
}

// A class that hangs below a properties object may have no manager of its own and then asks the
// class of its owner, step by step upwards. The comparison with this ends the search when the
// owner belongs to this very class, where the call would otherwise repeat without end.
MqObjectClassManager* MqObjectClass::GetManager() const
{
  if (m_pManager) return m_pManager;
  MqObjectClass* ownerClass = m_pOwnerObject ? m_pOwnerObject->GetObjectClass() : nullptr;
  return ownerClass && ownerClass != this ? ownerClass->GetManager() : nullptr;
}

MqViewCase* MqObjectClass::GetViewCase() const
{
  MqObjectClassManager* manager = GetManager();
  return manager ? manager->GetViewCase() : nullptr;
}

// ---------------------------------------------------------------------------------------
// Descriptions and groups

MqPropInfo* MqObjectClass::GetPropInfo(int index) const
{
  // The range test also catches the negative index of an unknown ID, which lets GetPropInfoByID
  // chain the two lookups without a check of its own.
  return index >= 0 && index < GetNumPropInfos() ? m_apPropInfos.GetAt(index) : nullptr;
}

// The index is also the position of the property's value in each properties object; ReadValue and
// ApplyCommandToSelected depend on that.
int MqObjectClass::FindPropInfoIndex(int propertyID) const
{
  return m_apPropInfos.FindIndexByID(propertyID);
}

MqPropInfo* MqObjectClass::GetPropInfoByID(int propertyID) const
{
  return GetPropInfo(FindPropInfoIndex(propertyID));
}

// Takes a position, not a group ID. Outside the list a default-built group is returned instead of
// a failure.
MqPropGroup MqObjectClass::GetPropGroup(int index) const
{
  return index >= 0 && index < GetNumPropGroups() ? m_aPropGroups[size_t(index)] : MqPropGroup();
}

bool MqObjectClass::AddPropGroup(int id, const KxString& name)
{
  try {
    m_aPropGroups.push_back(MqPropGroup{id, name});
  } catch (const std::bad_alloc&) {
    ReportObjectClassAllocError("MqObjectClass::AddPropGroup");
    return false;
  }
  return true;
}

// Takes info over whether it succeeds or not: after false it has been released, and the caller
// must not touch it again. Null is refused.
bool MqObjectClass::AddPropInfo(MqPropInfo* info)
{
  if (!info) return false;
  if (m_apPropInfos.Add(info) >= 0) return true;
  // The list took its reference before growing failed: giving it back deletes it.
  KxRefCountClass::Release(info);
  return false;
}

// ---------------------------------------------------------------------------------------
// Properties objects

MqPropertiesObject* MqObjectClass::GetPropertiesObject(int index) const
{
  return index >= 0 && index < GetNumPropertiesObjects() ? m_apPropertiesObjects.GetAt(index)
                                                         : nullptr;
}

int MqObjectClass::FindPropertiesObjectIndex(int id) const
{
  return m_apPropertiesObjects.FindIndexByID(id);
}

MqPropertiesObject* MqObjectClass::GetPropertiesObjectByID(int id) const
{
  return GetPropertiesObject(FindPropertiesObjectIndex(id));
}

int MqObjectClass::FindPropertiesObjectIndexByName(const KxString& name, int start) const
{
  return m_apPropertiesObjects.FindIndexByName(name, start);
}

void MqObjectClass::GetIDs(KxIntArray* ids) const
{
  if (!ids) return;
  ids->Free();
  for (int i = 0; i < GetNumPropertiesObjects(); i++)
    if (MqPropertiesObject* object = GetPropertiesObject(i)) ids->Add(object->GetID());
}

// The indices choose the objects and the order of the names; null stands for the whole list.
// Positions without an object are left out, so the names can be fewer than the indices and need
// not line up with them.
void MqObjectClass::GetNames(KxStringArray* names, const KxIntArray* indices) const
{
  if (!names) return;
  names->Free();
  const int count = indices ? indices->GetCount() : GetNumPropertiesObjects();
  for (int k = 0; k < count; k++) {
    MqPropertiesObject* object = GetPropertiesObject(indices ? (*indices)[k] : k);
    if (object) names->Add(object->GetName());
  }
}

// The names come in list order, not in the order of ids: with objects 4, 7, 9 and ids {9, 4}, the
// name of 4 comes before that of 9. An ID without an object adds nothing.
void MqObjectClass::GetNamesOfIDs(KxStringArray* names, const KxIntArray& ids) const
{
  if (!names) return;
  names->Free();
  for (int i = 0; i < GetNumPropertiesObjects(); i++) {
    MqPropertiesObject* object = GetPropertiesObject(i);
    if (object && ids.Find(object->GetID()) >= 0) names->Add(object->GetName());
  }
}

// Takes ownership of object even when it fails: an object the list cannot hold is deleted here,
// and the negative index tells the caller not to use the pointer any more.
int MqObjectClass::AddPropertiesObject(MqPropertiesObject* object)
{
  if (!object) return -1;
  object->SetObjectClass(this);
  const int index = m_apPropertiesObjects.Add(object);
  if (index < 0) delete object;
  return index;
}

// An id of -1 asks for a free ID. The index output is -1 until the object is in the list, so it is
// valid on each way out. In contrast to CreateSyncedObject, this method does not itself create or
// read the object's values.
MqPropertiesObject* MqObjectClass::AddCreatePropertiesObject(int id, int* index)
{
  if (index) *index = -1;
  MqPropertiesObject* object = MqPropertiesObject::Create(m_classTypeID);
  if (!object) {
    ReportObjectClassAllocError("MqObjectClass::AddCreatePropertiesObject");
    return nullptr;
  }
  object->SetID(id == -1 ? GetFreeID() : id);
  const int at = AddPropertiesObject(object);  // deletes the object when it fails
  if (at < 0) return nullptr;
  if (index) *index = at;
  return object;
}

// A negative count is taken as 0. Without create, added positions stay null, which is why the
// loops over the list test each object. With create, just the null positions are filled, with
// objects that carry the placeholder ID; if that fails partway, the ones made so far remain.
bool MqObjectClass::SetNumPropertiesObjects(int count, bool create)
{
  if (count < 0) count = 0;
  if (!m_apPropertiesObjects.SetSize(count)) {
    ReportObjectClassAllocError("MqObjectClass::SetNumPropertiesObjects");
    return false;
  }
  if (!create) return true;
  for (int i = 0; i < count; i++) {
    if (m_apPropertiesObjects.GetAt(i)) continue;
    MqPropertiesObject* object = MqPropertiesObject::Create(m_classTypeID);
    if (!object) {
      ReportObjectClassAllocError("MqObjectClass::SetNumPropertiesObjects");
      return false;
    }
    object->SetObjectClass(this);
    object->SetID(MqPropertiesObject::kPlaceholderID);
    m_apPropertiesObjects.SetAt(i, object, false);
  }
  return true;
}

// The last argument of SetAt gives up the object that stood at the index before. An index outside
// the list returns without taking the new object over, and a null object empties the position.
void MqObjectClass::SetPropertiesObject(int index, MqPropertiesObject* object)
{
  if (index < 0 || index >= GetNumPropertiesObjects()) return;
  if (object) object->SetObjectClass(this);
  m_apPropertiesObjects.SetAt(index, object, true);
}

void MqObjectClass::RemovePropertiesObject(int index)
{
  if (index >= 0 && index < GetNumPropertiesObjects())
    m_apPropertiesObjects.RemoveAt(index, 1, true);
}

void MqObjectClass::RemoveAllPropertiesObjects()
{
  m_apPropertiesObjects.RemoveAll();
}

int MqObjectClass::GetFreeID() const
{
  return m_apPropertiesObjects.GetFreeID();
}

KxString MqObjectClass::MakeUniqueName(const KxString& base) const
{
  KxString name;
  return m_apPropertiesObjects.GetUniqueName(name, base, false, true);
}

// Gives the order in which to show the objects without reordering the list, whose positions are
// used as indices elsewhere. Sorted by name, the objects "b", "a", "c" give {1, 0, 2}; unsorted
// they give {0, 1, 2}.
bool MqObjectClass::GetDisplayOrder(KxIntArray* indices) const
{
  const int n = GetNumPropertiesObjects();
  if (n == 0 || !indices) return true;
  if (!m_bSortByName) return indices->SetSequence(n);
  try {
    std::vector<KxString> names;
    std::vector<int> order(size_t(n), 0);
    names.reserve(size_t(n));
    for (int i = 0; i < n; i++) {
      MqPropertiesObject* object = GetPropertiesObject(i);
      // An empty position takes part under an empty name, so that names and order keep the same
      // length n.
      names.push_back(object ? object->GetName() : KxString(u""));
    }
    KxSortIndexString(names.data(), order.data(), n);
    indices->Free();
    return indices->Set(order.data(), n);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// ---------------------------------------------------------------------------------------
// Values over all objects

void MqObjectClass::ReadAllValues()
{
  for (int i = 0; i < GetNumPropertiesObjects(); i++) {
    MqPropertiesObject* object = GetPropertiesObject(i);
    if (!object) continue;
    object->ReadAllValues();
    // Done after the reading, since whether a property is enabled can depend on the values just
    // read.
    object->UpdateEnabledStates();
  }
}

// Refreshes one property in all objects, selected or not. An unknown ID does nothing, and the
// enabled states are left as they are.
void MqObjectClass::ReadValue(int propertyID)
{
  const int index = FindPropInfoIndex(propertyID);
  if (index < 0) return;
  for (int i = 0; i < GetNumPropertiesObjects(); i++) {
    MqPropertiesObject* object = GetPropertiesObject(i);
    // Objects whose values have not been created hold fewer values than there are descriptions;
    // the test keeps the index within their range.
    if (!object || index >= object->GetNumValues()) continue;
    int flags = 0;
    object->ReadValue(index, &flags);
  }
}

void MqObjectClass::UpdateEnabledStates()
{
  for (int i = 0; i < GetNumPropertiesObjects(); i++)
    if (MqPropertiesObject* object = GetPropertiesObject(i)) object->UpdateEnabledStates();
}

// Finds what a widget can show for the whole selection: the first selected object's value, with
// allEqual telling whether the others agree. Values 5, 5, 7 give the first 5 and false. With
// nothing selected the result is null and allEqual false. The returned value still belongs to its
// object and must not be deleted.
MqPropVal* MqObjectClass::GetSelectedValue(int index, bool* allEqual, bool* someDisabled) const
{
  if (allEqual) *allEqual = false;
  if (someDisabled) *someDisabled = false;
  if (!GetPropInfo(index)) return nullptr;
  MqPropVal* first = nullptr;
  for (int i = 0; i < GetNumPropertiesObjects(); i++) {
    MqPropertiesObject* object = GetPropertiesObject(i);
    if (!object || !object->IsSelected() || index >= object->GetNumValues()) continue;
    MqPropVal* value = object->GetValue(index);
    if (!value) continue;
    if (!value->IsEnabled() && someDisabled) *someDisabled = true;
    if (!first) {
      first = value;
      continue;
    }
    if (!value->IsEqual(*first)) return first;
  }
  if (first && allEqual) *allEqual = true;
  return first;
}

// Joins the subtype bits of the selected objects and adds each subtype's name once: subtypes 1, 2,
// 1 give bits 3 and the names of 1 and 2. With nothing selected it returns false and bits is 1,
// not 0.
bool MqObjectClass::GetSelectedSubTypes(int* bits, KxStringArray* names) const
{
  int seen = 0;
  if (bits) *bits = 1;
  bool any = false;
  for (int i = 0; i < GetNumPropertiesObjects(); i++) {
    MqPropertiesObject* object = GetPropertiesObject(i);
    if (!object || !object->IsSelected()) continue;
    any = true;
    const int subType = object->GetClassSubType();
    // A subtype whose bits were all met before has had its name added already.
    if (names && (seen & subType) != subType) {
      for (int k = 0; k < m_aSubTypes.GetCount(); k++)
        if (m_aSubTypes.GetID(k) == subType) names->Add(m_aSubTypes.GetName(k));
    }
    seen |= subType;
  }
  if (any && bits) *bits = seen;
  return any;
}

// ---------------------------------------------------------------------------------------
// Selection queries

bool MqObjectClass::IsObjectSelected(int index) const
{
  MqPropertiesObject* object = GetPropertiesObject(index);
  return object && object->IsSelected();
}

bool MqObjectClass::HasSelection(bool* exactlyOne) const
{
  const int n = GetNumSelected();
  if (exactlyOne) *exactlyOne = n == 1;
  return n > 0;
}

int MqObjectClass::GetNumSelected() const
{
  // Passing null makes the other method count without collecting, so the count and the ID list
  // follow the same rule.
  return GetSelectedIDs(nullptr);
}

// The object at start is tested too, so a loop over the selection goes on with the last result
// plus 1. A negative start means the beginning, and -1 is the end.
int MqObjectClass::FindNextSelected(int start) const
{
  for (int i = std::max(start, 0); i < GetNumPropertiesObjects(); i++)
    if (IsObjectSelected(i)) return i;
  return -1;
}

int MqObjectClass::GetSelectedIDs(KxIntArray* ids) const
{
  if (ids) ids->Free();
  int n = 0;
  for (int i = 0; i < GetNumPropertiesObjects(); i++) {
    MqPropertiesObject* object = GetPropertiesObject(i);
    if (!object || !object->IsSelected()) continue;
    n++;
    if (ids) ids->Add(object->GetID());
  }
  return n;
}

// ---------------------------------------------------------------------------------------
// Factory and type names

MqObjectClass* MqCreateObjectClass(int type, MqObjectClassManager* manager,
                                   MqPropertiesObject* owner)
{
  // A type without a class of its own yet is served by the base: its names, commands and
  // objects, and no property descriptions.
  if (!MqObjectClass::IsKnownType(type)) return nullptr;
  // The allocations below give null instead of throwing; one test after the switch covers them
  // all.
  MqObjectClass* objectClass = nullptr;
  switch (type) {
    case 1:
      objectClass = new (std::nothrow) MqOCScalar;
      break;
    case 2:
      objectClass = new (std::nothrow) MqOCVector;
      break;
    case 4:
      objectClass = new (std::nothrow) MqOCDisplacement;
      break;
    case 8:
      objectClass = new (std::nothrow) MqOCPart;
      break;
    case 16:
      objectClass = new (std::nothrow) MqOCSet;
      break;
    case 32:
      objectClass = new (std::nothrow) MqOCCutplane;
      break;
    case 64:
      objectClass = new (std::nothrow) MqOCIsosurface;
      break;
    case 8192:
      objectClass = new (std::nothrow) MqOCIsovolume;
      break;
    case 4096:
      objectClass = new (std::nothrow) MqOCParticleTrace;
      break;
    case 128:
      objectClass = new (std::nothrow) MqOCAnnotation;
      break;
    case 256:
      objectClass = new (std::nothrow) MqOCView;
      break;
    case 512:
      objectClass = new (std::nothrow) MqOCViewcase;
      break;
    case 1024:
      objectClass = new (std::nothrow) MqOCPlot;
      break;
    case 2048:
      objectClass = new (std::nothrow) MqOCCurve;
      break;
    default:
      objectClass = new (std::nothrow) MqObjectClass(type);
      if (objectClass) objectClass->TakeTypeIdentity();
      break;
  }
  if (!objectClass) return nullptr;
  if (!objectClass->Init(manager, owner)) {
    // No reference is held yet: giving one back deletes it.
    KxRefCountClass::Release(objectClass);
    return nullptr;
  }
  // The object is handed out without a reference held; the first one is up to the caller.
  return objectClass;
}

KxString MqGetObjectClassTypeName(int type)
{
  return TypeText(type, true);
}

KxString MqGetObjectClassTypePrefix(int type)
{
  return TypeText(type, false);
}

// ---------------------------------------------------------------------------------------
// Selection

int MqObjectClass::UnselectAllExcept(MqObjectClass* spared)
{
  int bits = 0;
  for (int i = 0; i < GetNumPropertiesObjects(); i++) {
    MqPropertiesObject* object = GetPropertiesObject(i);
    if (!object) continue;
    // The spared class keeps its own selection, but the child classes below its objects are
    // cleared completely, hence the null. In any other class each object is deselected, and spared
    // is passed down because it may be a child class further below. The result joins the type bits
    // of the selections that changed.
    if (spared == this) {
      MqObjectClass* child = object->GetChildClass();
      if (child) bits |= child->UnselectAllExcept(nullptr);
    } else {
      bits |= object->Deselect(spared);
    }
  }
  return bits;
}

// Called by each selection change so that the selection lies within one class. Without a manager
// there are no other classes to reach, and no bits.
int MqObjectClass::UnselectOtherClasses()
{
  MqObjectClassManager* manager = GetManager();
  return manager ? manager->UnselectAllExcept(this) : 0;
}

// Changes the object at index, or all objects for -1. With add the rest of the class stays as it
// is; selecting without add unselects the rest; unselecting leaves the rest alone. The result
// holds the type bit of each class whose selection changed: selecting a part (8) while a set (16)
// was selected gives 24.
int MqObjectClass::SelectObject(int index, bool select, bool add, bool report)
{
  int bits = UnselectOtherClasses();
  bool changed = false;
  MqPropertiesObject* target = GetPropertiesObject(index);
  if (index == -1) {
    // The operator |= runs SetSelected for each object. A short-circuit "or" would stop calling it
    // after the first change.
    for (int i = 0; i < GetNumPropertiesObjects(); i++)
      if (MqPropertiesObject* object = GetPropertiesObject(i))
        changed |= object->SetSelected(select);
    if (report) Info(u"All %ss %s", ~m_sObjectName, select ? u"selected" : u"unselected");
  } else if (target && add) {
    changed = target->SetSelected(select);
    if (report) Info(u"Added %s \"%s\" to selection", ~m_sObjectName, ~target->GetName());
  } else if (target) {
    if (select) {
      for (int i = 0; i < GetNumPropertiesObjects(); i++)
        if (MqPropertiesObject* object = GetPropertiesObject(i))
          changed |= object->SetSelected(i == index);
    } else {
      changed = target->SetSelected(false);
    }
    if (report)
      Info(u"%s %s \"%s\"", select ? u"Selected" : u"Unselected", ~m_sObjectName,
           ~target->GetName());
  }
  if (changed) bits |= m_classTypeID;
  if (MqObjectClassManager* manager = GetManager()) manager->OnSelectionChanged(bits);
  return bits;
}

// Applies the rules of SelectObject to several objects in one pass, with one message and one
// notice to the manager. Indices without an object are dropped; when none is left, this class's
// own selection stays as it was. With object 1 selected and indices {0, 2}, add leaves 0, 1 and 2
// selected, and without add 0 and 2 remain.
int MqObjectClass::SelectObjects(const std::vector<int>& indices, bool select, bool add,
                                 bool report)
{
  int bits = UnselectOtherClasses();
  const int n = GetNumPropertiesObjects();
  std::vector<int> listed;
  for (int index : indices)
    if (GetPropertiesObject(index)) listed.push_back(index);
  if (listed.empty()) return bits;
  bool changed = false;
  // One mark per position spares a search of the list for each object and lets an index given
  // twice act once.
  std::vector<bool> isListed(size_t(n), false);
  for (int index : listed) isListed[size_t(index)] = true;
  for (int i = 0; i < n; i++) {
    MqPropertiesObject* object = GetPropertiesObject(i);
    if (!object) continue;
    if (isListed[size_t(i)])
      changed |= object->SetSelected(select);
    else if (!add && select)
      changed |= object->SetSelected(false);
  }
  if (report) {
    const KxString name = GetPropertiesObject(listed.front())->GetName();
    const int count = int(listed.size());
    if (add && count == 1)
      Info(u"Added %s \"%s\" to selection", ~m_sObjectName, ~name);
    else if (add)
      Info(u"Added %d %ss to selection", count, ~m_sObjectName);
    else if (count == 1)
      Info(u"%s %s \"%s\"", select ? u"Selected" : u"Unselected", ~m_sObjectName, ~name);
    else
      Info(u"%s %d %ss", select ? u"Selected" : u"Unselected", count, ~m_sObjectName);
  }
  if (changed) bits |= m_classTypeID;
  if (MqObjectClassManager* manager = GetManager()) manager->OnSelectionChanged(bits);
  return bits;
}

int MqObjectClass::SelectObjectByID(int id, bool select, bool add, bool report)
{
  const int index = FindPropertiesObjectIndex(id);
  // The test is needed because SelectObject takes -1 as "all objects": an unknown ID passed on
  // unchecked would select or unselect the whole class.
  return index >= 0 ? SelectObject(index, select, add, report) : 0;
}

namespace {
// The names of the objects at the indices as a typed command would give them: each in
// double quotes, separated by a comma and a blank.
KxString QuotedObjectNames(const MqObjectClass& objectClass, const std::vector<int>& indices)
{
  KxString text(u"");
  for (size_t k = 0; k < indices.size(); k++) {
    if (k > 0) text += u"\", \"";
    text += objectClass.GetPropertiesObject(indices[k])->GetName();
  }
  // The loop sets quotes only between the names; the outer pair is added here and below. The names
  // A and B first give A", "B and end as "A", "B".
  if (text.IsEmpty() || text[0] != u'"') text = KxString(u"\"") + text;
  if (text.GetLength() < 2 || text[text.GetLength() - 1] != u'"') text += u"\"";
  return text;
}
}  // namespace

// The common path of the select, addselect and unselect commands given by ID. A null list means
// all objects and is logged as "all", while an empty list names nothing. The log scope is opened
// before the selection changes and receives the command text once the objects are known.
int MqObjectClass::RunSelectionCommand(int commandID, const KxIntArray* ids, bool select, bool add)
{
  MqCommandLogScope scope(commandID);
  int bits = 0;
  if (ids) {
    std::vector<int> indices;
    for (int k = 0; k < ids->GetCount(); k++) {
      // The selection works on positions, so IDs are converted here, and an ID without an object
      // is passed over.
      const int index = FindPropertiesObjectIndex((*ids)[k]);
      if (index >= 0) indices.push_back(index);
    }
    bits = SelectObjects(indices, select, add, true);
    // The quoted text is built only when it will be logged. With no object found there is no name
    // to write, so nothing is logged.
    if (scope.IsLogging() && !indices.empty()) scope.LogCommand(QuotedObjectNames(*this, indices));
  } else {
    bits = SelectObject(-1, select, false, true);
    scope.LogCommand(KxString(u"all"));
  }
  // SelectObject and SelectObjects tell the manager but not the user interface; whoever calls them
  // directly has to do this step, as MqRunNameCommand does.
  if (MqUILink* link = MqGetUILink()) link->ObjectSelectionChanged(bits);
  return bits ? 256 : 257;
}

int MqObjectClass::SelectCommand(const KxIntArray* ids, bool add)
{
  return RunSelectionCommand(add ? m_iAddSelectCmdID : m_iSelectCmdID, ids, true, add);
}

int MqObjectClass::SelectCommand(int id, bool add)
{
  // A negative ID stands for all objects, which the list version expresses as null.
  if (id < 0) return SelectCommand(nullptr, add);
  KxIntArray ids(id);
  return SelectCommand(&ids, add);
}

int MqObjectClass::UnselectCommand(const KxIntArray* ids)
{
  return RunSelectionCommand(m_iUnselectCmdID, ids, false, false);
}

// Brings the selection to ids by running just the commands that are needed, so that the log shows
// the difference. With 1, 2, 3 selected and ids {2, 3, 4} it unselects 1 and then adds 4. When
// nothing differs no command runs and the result is 257.
int MqObjectClass::SetSelectedIDs(const KxIntArray& ids)
{
  KxIntArray current;
  const int selected = GetSelectedIDs(&current);
  // An empty list clears the selection: a single object is unselected by its name, several by
  // "all", which keeps the logged command short.
  if (ids.GetCount() == 0) {
    if (selected == 1) return UnselectCommand(&current);
    if (selected > 1) return UnselectCommand(nullptr);
    return 257;
  }
  if (ids.GetCount() > 1 && !m_bSingleSelection) {
    KxIntArray toUnselect, toSelect;
    for (int k = 0; k < current.GetCount(); k++)
      if (ids.Find(current[k]) < 0) toUnselect.Add(current[k]);
    // The second search keeps an ID that is given twice from being selected and logged twice.
    for (int k = 0; k < ids.GetCount(); k++)
      if (current.Find(ids[k]) < 0 && toSelect.Find(ids[k]) < 0) toSelect.Add(ids[k]);
    bool ran = false;
    if (toUnselect.GetCount() > 0) {
      UnselectCommand(&toUnselect);
      ran = true;
    }
    if (toSelect.GetCount() > 0) {
      // When something was selected before, the objects must be added, because a plain select
      // would drop those that are to stay. From an empty selection a plain select is enough.
      SelectCommand(&toSelect, current.GetCount() > 0);
      ran = true;
    }
    return ran ? 256 : 257;
  }
  // Reached with one ID, or with several in a class that allows one selected object; then just the
  // first ID counts. A plain select also drops whatever else was selected.
  if (selected == 1 && current[0] == ids[0]) return 257;
  return SelectCommand(ids[0], false);
}

// ---------------------------------------------------------------------------------------
// Name matching

int MqObjectClass::FindBestNameMatch(const KxString& name, int* count,
                                     std::vector<int>* indices) const
{
  KxIntArray found;
  const int first = m_apPropertiesObjects.FindBestByName(name, count, &found, true);
  if (indices) indices->assign(found.GetData(), found.GetData() + found.GetCount());
  return first;
}

int MqObjectClass::FindByName(const KxString& name, bool partial, std::vector<int>* indices) const
{
  // Partial matching keeps the best matches for a fragment, while the path below collects the
  // objects that answer to the name itself. Both return the first index found.
  if (partial) return FindBestNameMatch(name, nullptr, indices);
  KxIntArray found;
  const int first = m_apPropertiesObjects.FindAllByName(name, false, found);
  if (indices) indices->assign(found.GetData(), found.GetData() + found.GetCount());
  return first;
}

// Sorts the given names into found positions, the word "all", names without a match and names with
// several. An ambiguous name still adds all its matches to indices; the caller decides what to do
// with them. Since indices is kept ascending, the order of the names is lost. Apart from all, the
// outputs are added to and not cleared, so they should come in empty.
void MqObjectClass::MatchNames(const KxStringArray& names, bool partial, bool allowAll,
                               std::vector<int>& indices, bool& all, KxStringArray& unmatched,
                               KxIntStringArray& ambiguous) const
{
  all = false;
  for (int i = 0; i < names.GetCount(); i++) {
    // The word counts in any letter case, but only where the caller permits it; otherwise it is
    // looked up like any other name.
    if (allowAll && names[i].CompareNoCase(KxString(u"all")) == 0) {
      all = true;
      continue;
    }
    KxString name = names[i];
    // Names may arrive in the quoted form that QuotedObjectNames writes; the quotes are not part
    // of the object's name.
    name.Remove(u'"');
    std::vector<int> found;
    FindByName(name, partial, &found);
    if (found.empty()) {
      unmatched.Add(name);
      continue;
    }
    if (found.size() > 1) ambiguous.Add(int(found.size()), name);
    for (int index : found) AddSorted(indices, index);
  }
}

// Runs after the name search, so an object that is really called "##2" is found by its name first.
// The typed numbers start at 1 and the positions at 0: "##2" means position 1. What is neither a
// name nor a valid number remains in unmatched.
void MqObjectClass::ResolveIndexNames(KxStringArray& unmatched, std::vector<int>& indices) const
{
  KxStringArray rest;
  for (int i = 0; i < unmatched.GetCount(); i++) {
    const int n = IndexOfText(unmatched[i]);
    // A number past the last object names nothing: the text stays unmatched.
    if (n > 0 && n <= GetNumPropertiesObjects())
      AddSorted(indices, n - 1);
    else
      rest.Add(unmatched[i]);
  }
  unmatched = rest;
}

namespace {
enum class NameCommand { kSelect, kAddSelect, kUnselect };
}  // namespace

// The select, addselect and unselect commands by names.
static int MqRunNameCommand(MqObjectClass& objectClass, const KxStringArray& names,
                            NameCommand command, bool partial)
{
  const bool single = objectClass.IsSingleSelection();
  const bool select = command != NameCommand::kUnselect;
  // For a class that allows one selected object, addselect acts as a plain select and replaces the
  // selection.
  const bool add = command == NameCommand::kAddSelect && !single;
  const KxString& keyword = objectClass.GetObjectName();
  std::vector<int> indices;
  bool all = false;
  KxStringArray unmatched;
  KxIntStringArray ambiguous;
  // "All" is not offered for selecting in a single-selection class, but unselecting all is open to
  // each class.
  objectClass.MatchNames(names, partial, !select || !single, indices, all, unmatched, ambiguous);
  MqUILink* link = MqGetUILink();
  // The word outweighs any other names in the same command; these are neither selected singly nor
  // reported as unmatched.
  if (all) {
    const int bits = objectClass.SelectObject(-1, select, false, true);
    if (link) link->ObjectSelectionChanged(bits);
    return bits ? 256 : 257;
  }
  objectClass.ResolveIndexNames(unmatched, indices);
  if (unmatched.GetCount() > 0) {
    // A lone name without a match ends the command as an error. Among several names the missing
    // ones give a warning, and the command goes on with the rest.
    if (names.GetCount() == 1) {
      objectClass.Error(u"No match found for name \"%s\"", ~unmatched[0]);
      return 17;
    }
    KxString text(u"No match found for name(s):");
    for (int i = 0; i < unmatched.GetCount(); i++)
      text += KxString::Formatted(u"\n  \"%s\"", ~unmatched[i]);
    // The text goes in as an argument and not as the format, because an object name may contain a
    // percent sign.
    objectClass.Warning(u"%s", ~text);
  }
  if (ambiguous.GetCount() > 0) {
    KxString text(u"Ambigous name(s) specified:");
    for (int i = 0; i < ambiguous.GetCount(); i++)
      text += KxString::Formatted(u"\n  \"%s\" has multiple (%d) matches", ~ambiguous.GetName(i),
                                  ambiguous.GetID(i));
    if (select && single) {
      // Keeps the lowest position, since indices is sorted. This is the first match in list order,
      // not necessarily that of the first name typed.
      indices.resize(std::min<size_t>(indices.size(), 1));
      text += u"\nChoosing first match";
    }
    objectClass.Warning(u"%s", ~text);
  }
  // Gets here with nothing to act on when several names were given and none matched, or when no
  // names were given at all.
  if (indices.empty()) {
    if (!select)
      objectClass.Error(u"No %ss unselected", ~keyword);
    else if (add)
      objectClass.Error(u"No %ss added to selection", ~keyword);
    else
      objectClass.Error(u"No %ss selected", ~keyword);
    return 17;
  }
  // A class that allows one selected object takes the first of several names.
  if (select && single) indices.resize(1);
  const int bits = objectClass.SelectObjects(indices, select, add, true);
  if (link) link->ObjectSelectionChanged(bits);
  return bits ? 256 : 257;
}

int MqObjectClass::SelectByNames(const KxStringArray& names, bool add, bool partial)
{
  return MqRunNameCommand(*this, names, add ? NameCommand::kAddSelect : NameCommand::kSelect,
                          partial);
}

int MqObjectClass::SelectByName(const KxString& name, bool add, bool partial)
{
  KxStringArray names;
  names.Add(name);
  return SelectByNames(names, add, partial);
}

int MqObjectClass::UnselectByNames(const KxStringArray& names, bool partial)
{
  return MqRunNameCommand(*this, names, NameCommand::kUnselect, partial);
}

// ---------------------------------------------------------------------------------------
// Commands

int MqObjectClass::AddCommands(KxCommandItemArray& list, bool keep) const
{
  if (!keep) list.RemoveAll();
  int added = 0;
  // Ties the command to this type and passes it to the list. An item the list does not take is
  // deleted here, so the callers below need no cleanup. The count grows only for items that were
  // taken.
  auto append = [&](MqCommandItem* item) {
    item->SetObjectClassType(m_classTypeID);
    if (list.Add(item) < 0) {
      delete item;
      return false;
    }
    added++;
    return true;
  };
  for (int i = 0; i < GetNumPropInfos(); i++) {
    MqPropInfo* info = GetPropInfo(i);
    MqCommandItem* item = info->CreateCommandItem(m_sCommandPrefix);
    if (!item) {
      // Separators and read-only properties may have no command and are passed over. For any other
      // property a null item is a failure, and the number added so far is returned.
      if (info->m_iKind == MqPropInfo::kSeparator || info->m_bReadOnly) continue;
      return added;
    }
    if (!append(item)) return added;
  }
  // Each word starts with a blank because it is appended to the prefix: for parts this gives "part
  // select". Types without one of these commands hold -1 for it and are skipped in the loop.
  struct {
    int id;
    const char16_t* word;
    const char16_t* help;
  } const commands[] = {
      {m_iSelectCmdID, u" select",
       u"Select object. Give either object name or ##index to select by index (e.g. ##2)"},
      {m_iUnselectCmdID, u" unselect",
       u"Unselect object. Give either object name or ##index to unselect by index (e.g. ##2)"},
      {m_iAddSelectCmdID, u" addselect",
       u"Add object to current selection. Give either object name or ##index to select by index "
       u"(e.g. ##2)"},
      {m_iRenameCmdID, u" rename", u"Rename object"},
  };
  for (const auto& c : commands) {
    if (c.id < 0) continue;
    const KxString token = m_sCommandPrefix + c.word;
    auto* item = new (std::nothrow)
        MqCommandItem(c.id, ~token, KxCommandItem::kEveryPlatform, u"<name>", c.help, u"", 1);
    if (!item || !append(item)) return added;
  }
  return added;
}

// Tells whether the command is one of this class's selection commands and what it does. The
// outputs are written only when the answer is true.
bool MqObjectClass::IsSelectionCommand(int commandID, bool* select, bool* add) const
{
  // Has to come first: a type without addselect holds -1 as its ID, and a commandID of -1 would
  // otherwise match it.
  if (commandID < 0) return false;
  if (commandID == m_iSelectCmdID || commandID == m_iAddSelectCmdID) {
    if (select) *select = true;
    if (add) *add = commandID == m_iAddSelectCmdID;
    return true;
  }
  if (commandID == m_iUnselectCmdID) {
    if (select) *select = false;
    if (add) *add = false;
    return true;
  }
  return false;
}

// Gives each selected object a name made unique from the given one, so several objects renamed
// together do not end up with the same name. The result is 256 even when no object had to be
// renamed; a warning tells the user so.
int MqObjectClass::RenameSelected(const KxString& name)
{
  MqCommandLogScope scope(m_iRenameCmdID);
  int renamed = 0, updateFlags = 0;
  for (int i = 0; i < GetNumPropertiesObjects(); i++) {
    MqPropertiesObject* object = GetPropertiesObject(i);
    if (!object || !object->IsSelected()) continue;
    // An object that already has the name keeps it; making the name unique again could run into
    // the object's own name. A blank name is not caught here and goes on to MakeUniqueName.
    if (!name.IsBlank() && object->GetName() == name) continue;
    object->SetName(MakeUniqueName(name));
    object->OnRename(&updateFlags);
    renamed++;
  }
  // The display is brought up to date after the loop, when all the new names are in place.
  UpdateDisplay(updateFlags);
  scope.LogCommand(name);
  if (renamed == 0)
    Warning(u"No %ss were renamed", ~m_sObjectName);
  else if (renamed == 1)
    Info(u"Renamed %s to \"%s\"", ~m_sObjectName, ~name);
  else
    Info(u"Renamed %d %ss", renamed, ~m_sObjectName);
  return 256;
}

// Applies a value typed as text. An index of -1 is looked up from the ID; with any other index the
// ID is not consulted. Missing text is parsed as an empty one.
int MqObjectClass::ApplyTextCommand(int propertyID, const KxString* text, int flags, int index)
{
  if (index == -1) index = FindPropInfoIndex(propertyID);
  MqPropInfo* info = GetPropInfo(index);
  if (!info) {
    Error(u"Unknown error during command execution");
    return 16;
  }
  // Separators sit in the same list as properties but hold no value, so there is nothing to apply
  // and nothing to report.
  if (info->m_iKind == MqPropInfo::kSeparator) return 257;
  MqPropVal* value = info->CreateValue(true);
  if (!value) {
    ReportObjectClassAllocError("MqObjectClass::ApplyTextCommand");
    return 16;
  }
  int errorFlags = 0;
  int result = 16;
  // The text is parsed once into the temporary value, before any object is touched, so text that
  // cannot be read leaves all objects unchanged.
  if (value->FromText(text ? *text : KxString(u""), &errorFlags))
    result = ApplyCommandToSelected(index, *value, flags);
  else
    ReportValueError(*value, errorFlags, text);
  delete value;
  return result;
}

// An unknown ID is not tested here: its negative index makes ApplyCommandToSelected report the
// error and return 16.
int MqObjectClass::ApplyCommand(int propertyID, const MqPropVal& value, int flags, int index)
{
  if (index == -1) index = FindPropInfoIndex(propertyID);
  return ApplyCommandToSelected(index, value, flags);
}

namespace {
// A command value of the property filled by `set`; the command result of applying it, or
// 16 when the value refuses the content.
template <class Set>
int MqApplyBuiltCommand(MqObjectClass& objectClass, int propertyID, int flags, int index, Set set)
{
  if (index == -1) index = objectClass.FindPropInfoIndex(propertyID);
  MqPropInfo* info = objectClass.GetPropInfo(index);
  if (!info) {
    objectClass.Error(u"Unknown error during command execution");
    return 16;
  }
  if (info->m_iKind == MqPropInfo::kSeparator) return 257;
  MqPropVal* value = info->CreateValue(true);
  if (!value) {
    ReportObjectClassAllocError("MqObjectClass::ApplyCommand");
    return 16;
  }
  int errorFlags = 0;
  int result = 16;
  // The same path as for text, with the setter in place of the parser. It works on the temporary
  // value, so a refused number or vector does not reach any object.
  if (set(*value, &errorFlags))
    result = objectClass.ApplyCommandToSelected(index, *value, flags);
  else
    objectClass.ReportValueError(*value, errorFlags, nullptr);
  delete value;
  return result;
}
}  // namespace

int MqObjectClass::ApplyIntCommand(int propertyID, int value, int flags, int index)
{
  return MqApplyBuiltCommand(*this, propertyID, flags, index,
                             [value](MqPropVal& v, int* f) { return v.SetInt(value, f); });
}

int MqObjectClass::ApplyFloatCommand(int propertyID, float value, int flags, int index)
{
  return MqApplyBuiltCommand(*this, propertyID, flags, index,
                             [value](MqPropVal& v, int* f) { return v.SetFloat(value, f); });
}

int MqObjectClass::ApplyBoolCommand(int propertyID, bool value, int flags, int index)
{
  return MqApplyBuiltCommand(*this, propertyID, flags, index,
                             [value](MqPropVal& v, int* f) { return v.SetBool(value, f); });
}

int MqObjectClass::ApplyVectorCommand(int propertyID, const KxVector& value, int flags, int index)
{
  // The vector can be captured by reference because the setter runs before this call returns.
  return MqApplyBuiltCommand(*this, propertyID, flags, index,
                             [&value](MqPropVal& v, int* f) { return v.SetVector(value, f); });
}

int MqObjectClass::ApplyResultIDCommand(int propertyID, const KxIntCoord2D& result, int databaseID,
                                        int flags, int index)
{
  // This setter has no error flags to pass on, so a refused result is reported with the flags
  // still 0.
  return MqApplyBuiltCommand(
      *this, propertyID, flags, index,
      [&result, databaseID](MqPropVal& v, int*) { return v.SetResultID(result, databaseID); });
}

// Objects handled before the failing one keep their new values, and their updates still have to
// reach the display. The outcome is not examined, since the command has failed already.
void MqObjectClass::FlushUpdatesAfterFailure(int updateFlags)
{
  if (updateFlags) UpdateDisplay(updateFlags);
}

// Changes the property at index in the selected objects, or in all with kApplyToAll. For each
// object Assign stores the value and ApplyValue puts it into effect; the update flags are gathered
// so that the display is updated once for all. Nothing is rolled back: if the third object fails
// to apply, the first two keep the new value and the result is 16.
int MqObjectClass::ApplyCommandToSelected(int index, const MqPropVal& value, int flags)
{
  MqPropInfo* info = GetPropInfo(index);
  if (!info) {
    Error(u"Unknown error during command execution");
    return 16;
  }
  if (info->m_iKind == MqPropInfo::kSeparator) return 257;
  const bool all = (flags & kApplyToAll) != 0;
  MqCommandLogScope scope(info->m_iID);
  // Logged before the objects are changed, so a command that fails later is in the log as well.
  if (scope.IsLogging()) scope.LogCommand(value.ToText() + (all ? u" | all" : u""));
  int changed = 0, collected = 0;
  for (int i = 0; i < GetNumPropertiesObjects(); i++) {
    MqPropertiesObject* object = GetPropertiesObject(i);
    if (!object || (!all && !object->IsSelected()) || index >= object->GetNumValues()) continue;
    MqPropVal* own = object->GetValue(index);
    // Objects that already hold the value are left out, so repeating a command causes no update
    // and ends in 257.
    if (!own || own->IsEqual(value)) continue;
    int errorFlags = 0;
    if (!own->Assign(value, &errorFlags)) {
      ReportValueError(value, errorFlags, nullptr);
      FlushUpdatesAfterFailure(collected);
      // Here 17 says that no object was changed and 16 that earlier ones were.
      return changed ? 16 : 17;
    }
    // Assign can succeed and still leave the stored value as it was; then there is nothing to put
    // into effect.
    if (errorFlags & MqPropVal::kUnchanged) continue;
    int updateFlags = 0;
    errorFlags = 0;
    if (!object->ApplyValue(index, &errorFlags, &updateFlags)) {
      int readFlags = 0;
      // The object's value already holds the content that could not be applied. Reading it again
      // fetches the state in effect, and the widget is reloaded to show it.
      object->ReadValue(index, &readFlags);
      RefreshPropWidget(info->m_iID, true);
      KxString errorText;
      MqPropVal::GetErrorText(errorFlags, errorText);
      Error(u"%s %s - Error applying the command for object \"%s\"\n%s", ~m_sCommandPrefix,
            ~info->m_sKeyword, ~object->GetName(), ~errorText);
      FlushUpdatesAfterFailure(collected | updateFlags);
      return 16;
    }
    collected |= updateFlags;
    changed++;
  }
  if (!UpdateDisplay(collected)) {
    Error(u"%s %s - Error applying the command", ~m_sCommandPrefix, ~info->m_sKeyword);
    return changed ? 16 : 17;
  }
  if (!(flags & kApplyQuietly))
    Info(u"%s %s - Set to %s for the selected object(s)", ~m_sCommandPrefix, ~info->m_sKeyword,
         ~value.ToText());
  // Done even when nothing changed, so that the widget shows the stored value again instead of
  // what was typed.
  RefreshPropWidget(info->m_iID, true);
  MqUILink* link = MqGetUILink();
  if (changed && link) link->UpdateProjectWorkspace();
  return changed ? 256 : 257;
}

// Builds a message such as "view clipfront - " followed by the reason and the offending text. With
// no reason for the flags a general wording is used.
void MqObjectClass::ReportValueError(const MqPropVal& value, int errorFlags,
                                     const KxString* text) const
{
  const MqPropInfo* info = value.GetPropInfo();
  if (!info) {
    Error(u"Unknown error during command execution");
    return;
  }
  KxString message = m_sCommandPrefix + u" " + info->m_sKeyword + u" - ";
  // The typed text is preferred, because a value that failed to parse need not contain what the
  // user wrote.
  const KxString shown = text ? *text : value.ToText();
  KxString errorText;
  if (MqPropVal::GetErrorText(errorFlags, errorText)) {
    message += errorText;
    if (!shown.IsBlank()) message += KxString::Formatted(u": %s", ~shown);
  } else if (shown.IsBlank()) {
    message += u"Error setting value";
  } else {
    message += KxString::Formatted(u"Error setting value to: %s", ~shown);
  }
  Error(u"%s", ~message);
}

bool MqObjectClass::ApplyPickToProperty(int propertyID, int pickMode, const KxPickResult* pick,
                                        KxFrameSet* frameSet)
{
  const KxPickItem* item = pick ? pick->GetFirstItem() : nullptr;
  // Without a hit there is nothing to apply, and no command is run or logged.
  if (!item) return false;
  // Picked things that are no part geometry give a point in space.
  const bool point = item->ubPartType >= 1 && item->ubPartType <= 3;
  return ApplyPickedItem(propertyID, pickMode, *item, point, frameSet) >= 0;
}

// Stores a picked item in a property of the item kind and runs it as a command on the selected
// objects. The result is the command's own, or -1 when no command was run, as for a property of
// another kind.
int MqObjectClass::ApplyPickedItem(int propertyID, int pickMode, const KxPickItem& item,
                                   bool asPoint, KxFrameSet* frameSet)
{
  MqPropInfo* info = GetPropInfoByID(propertyID);
  if (!info || info->m_iKind != MqPropInfo::kItemSpec) return -1;
  // The cast relies on the kind test above: a kItemSpec description creates this value type.
  auto* value = static_cast<MqPropValItemSpec*>(info->CreateValue(true));
  if (!value) {
    ReportObjectClassAllocError("MqObjectClass::OnPick()");
    return -1;
  }
  // A pick that gives a point replaces the requested mode, so both the item type and the branch
  // below treat it as a coordinate.
  if (asPoint) pickMode = KX_SELECT_3D_COORDINATE;
  value->SetItemType(pickMode);
  bool ok = true;
  if (pickMode == KX_SELECT_3D_COORDINATE) {
    value->SetCoordinate(item.intersectPoint);
  } else {
    // Nodes and the element modes name the item by its user ID when it has one, else by
    // its index; any other mode names no item.
    const int kind = pickMode == KX_SELECT_NODE ? KX_SELECT_NODE
                     : pickMode == KX_SELECT_ELEMENT || pickMode == KX_SELECT_ELEMENT_NODE
                         ? pickMode
                         : -1;
    KxPartItem partItem;
    if (kind < 0) {
      // In the other modes the value takes the frame and part of the hit, with -1 where an item
      // number would stand.
      item.FillPartItemIndex(partItem, pickMode);
      value->Set(item.GetFramePartIndex(frameSet), -1, false, partItem);
    } else {
      // Both steps must succeed: the item is first taken from the pick and then stored. If either
      // fails, the command is not run.
      ok = item.GetPartItem(partItem, kind) && value->SetFromPick(frameSet, kind, partItem);
    }
  }
  const int code = ok ? ApplyCommand(propertyID, *value, 0) : -1;
  delete value;
  return code;
}

// ---------------------------------------------------------------------------------------
// Reporting

bool MqObjectClass::Report(int kind, KxErrorBase* source, const KxString& text) const
{
  // Passes the text to the user interface as a message (0), a warning (10) or an error (16);
  // source matters for errors alone. Without a link the text is dropped. The result is false in
  // each case and says nothing about whether the text was shown.
  MqUILink* link = MqGetUILink();
  if (!link) return false;
  if (kind == 0) link->Message(text);
  if (kind == 10) link->Warning(text, false);
  if (kind == 16) link->Error(source, text);
  return false;
}

// The formatted text of the variable arguments after `format`, reported as `kind`.
#define MQ_OBJECT_CLASS_REPORT(kind, source)                \
  va_list args;                                             \
  va_start(args, format);                                   \
  const KxString text = KxString::FormattedV(format, args); \
  va_end(args);                                             \
  Report(kind, source, text)

void MqObjectClass::Info(const char16_t* format, ...) const
{
  // The body is a macro because va_start may be used only inside the function that has the
  // variable arguments. It expects the last named parameter to be called format.
  MQ_OBJECT_CLASS_REPORT(0, nullptr);
}

void MqObjectClass::Info(const char* format, ...) const
{
  MQ_OBJECT_CLASS_REPORT(0, nullptr);
}

void MqObjectClass::Warning(const char16_t* format, ...) const
{
  MQ_OBJECT_CLASS_REPORT(10, nullptr);
}

void MqObjectClass::Warning(const char* format, ...) const
{
  MQ_OBJECT_CLASS_REPORT(10, nullptr);
}

// Returns false so that a failing method can report and return in one statement.
bool MqObjectClass::Error(const char16_t* format, ...) const
{
  MQ_OBJECT_CLASS_REPORT(16, nullptr);
  return false;
}

bool MqObjectClass::Error(const char* format, ...) const
{
  MQ_OBJECT_CLASS_REPORT(16, nullptr);
  return false;
}

// Like Error, but passes on the object in which the failure arose. It may be null, as when
// UpdateDisplay finds no frame generator.
bool MqObjectClass::ErrorWithCause(KxErrorBase* source, const char16_t* format, ...) const
{
  MQ_OBJECT_CLASS_REPORT(16, source);
  return false;
}

#undef MQ_OBJECT_CLASS_REPORT

// The pane shows the properties of one class at a time; a change in a class that is not shown
// leaves it alone.
void MqObjectClass::RefreshPropWidget(int propertyID, bool reload) const
{
  MqUILink* link = MqGetUILink();
  if (link && link->IsPropertyPaneClass(this)) link->RefreshPropWidgetByID(propertyID, reload);
}

// The same test as for a single widget, so rereading the values of a class that is not shown does
// not bring its pane up.
void MqObjectClass::RefreshPropWidgetPane() const
{
  MqUILink* link = MqGetUILink();
  if (link && link->IsPropertyPaneClass(this)) link->ShowUpdatePropWidgetPane();
}
