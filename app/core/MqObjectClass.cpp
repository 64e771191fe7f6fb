#include "MqObjectClass.h"

#include <algorithm>
#include <new>

#include "KxArray.h"
#include "KxNameMatch.h"
#include "MqCommandItem.h"
#include "MqGlobals.h"
#include "MqObjectClassManager.h"
#include "MqPropertiesObject.h"
#include "MqUILink.h"

namespace {
struct ObjectClassRow {
  int type;
  const char16_t* plural;
  const char16_t* objectName;
  const char16_t* prefix;
  int select, addSelect, unselect, rename;
  bool single;
};

const ObjectClassRow kObjectClassRows[] = {
    {1, u"Current Scalar Fields", u"scalar", u"scalar", 100100, 100101, 100102, -1, false},
    {2, u"Current Vector Fields", u"vector", u"vector", 100108, 100109, 100110, -1, false},
    {4, u"Current Displacement", u"displacement", u"displacement", 100112, 100113, 100114, -1,
     false},
    {8, u"Parts", u"part", u"part", 100087, 100088, 100089, 100090, false},
    {16, u"Sets", u"set", u"set", 100143, 100144, 100145, 100146, false},
    {32, u"Cutting Planes", u"cutplane", u"cutplane", 100115, 100116, 100117, 100118, false},
    {64, u"Iso-Surfaces", u"iso", u"isosurface", 100124, 100125, 100126, 100127, false},
    {128, u"Annotations", u"annotation", u"annotation", 100169, 100170, 100171, 100172, false},
    {256, u"Views", u"view", u"view", 100028, -1, 100029, -1, true},
    {512, u"Cases", u"case", u"case", 100061, -1, 100062, -1, true},
    {1024, u"Plots", u"plot", u"plot", 100012, -1, 100013, -1, true},
    {2048, u"Curves", u"curve", u"curve", 100024, -1, 100025, -1, false},
    {4096, u"Particle Traces", u"particletrace", u"particletrace", 100136, 100137, 100138, 100139,
     false},
    {8192, u"Iso-Volumes", u"isovol", u"isovolume", 100130, 100131, 100132, 100133, false},
};

const ObjectClassRow* FindObjectClassRow(int type)
{
  for (const ObjectClassRow& row : kObjectClassRows)
    if (row.type == type) return &row;
  return nullptr;
}

// "##" followed by a whole number above 0: its 1-based value, else 0.
int IndexOfText(const KxString& text)
{
  if (!text.StartsWith(KxString(u"##")) || text.GetLength() < 3) return 0;
  long long n = 0;
  for (int i = 2; i < text.GetLength(); i++) {
    const char16_t c = text[i];
    if (c < u'0' || c > u'9') return 0;
    n = n * 10 + (c - u'0');
    if (n > 2147483647) return 0;
  }
  return int(n);
}

void AddSorted(std::vector<int>& indices, int index)
{
  auto at = std::lower_bound(indices.begin(), indices.end(), index);
  if (at == indices.end() || *at != index) indices.insert(at, index);
}
}  // namespace

MqObjectClass::MqObjectClass(int typeID) : m_classTypeID(typeID)
{
  SetClassName("MqObjectClass");
  const ObjectClassRow* row = FindObjectClassRow(typeID);
  m_sObjectName = row ? row->objectName : u"UNKNOWN_OBJ_NAME";
  m_sCommandPrefix = u"UNKNOWN";
  if (row) {
    m_iSelectCmdID = row->select;
    m_iAddSelectCmdID = row->addSelect;
    m_iUnselectCmdID = row->unselect;
    m_iRenameCmdID = row->rename;
    m_bSingleSelection = row->single;
  }
}

MqObjectClass::~MqObjectClass()
{
  RemoveAllPropertiesObjects();
}

bool MqObjectClass::IsKnownType(int typeID)
{
  return FindObjectClassRow(typeID) != nullptr;
}

bool MqObjectClass::Init(MqObjectClassManager* manager, MqPropertiesObject* owner)
{
  m_pManager = manager;
  m_pOwnerObject = owner;
  const ObjectClassRow* row = FindObjectClassRow(m_classTypeID);
  if (!row) return false;
  m_sCommandPrefix = row->prefix;
  return true;
}

MqPropertiesObject* MqObjectClass::GetPropertiesObject(int index) const
{
  return index >= 0 && index < GetNumPropertiesObjects() ? m_apPropertiesObjects[size_t(index)]
                                                         : nullptr;
}

int MqObjectClass::FindPropertiesObjectIndex(int id) const
{
  for (int i = 0; i < GetNumPropertiesObjects(); i++)
    if (m_apPropertiesObjects[size_t(i)]->GetID() == id) return i;
  return -1;
}

int MqObjectClass::FindPropertiesObjectIndexByName(const KxString& name, int start) const
{
  for (int i = std::max(start, 0); i < GetNumPropertiesObjects(); i++)
    if (m_apPropertiesObjects[size_t(i)]->GetName() == name) return i;
  return -1;
}

MqPropertiesObject* MqObjectClass::GetPropertiesObjectByID(int id) const
{
  return GetPropertiesObject(FindPropertiesObjectIndex(id));
}

void MqObjectClass::GetIDs(KxIntArray* ids) const
{
  ids->Free();
  for (MqPropertiesObject* o : m_apPropertiesObjects) ids->Add(o->GetID());
}

int MqObjectClass::GetSelectedIDs(KxIntArray* ids) const
{
  if (ids) ids->Free();
  int n = 0;
  for (MqPropertiesObject* o : m_apPropertiesObjects) {
    if (!o->IsSelected()) continue;
    n++;
    if (ids) ids->Add(o->GetID());
  }
  return n;
}

int MqObjectClass::GetNumSelected() const
{
  return GetSelectedIDs(nullptr);
}

MqPropertiesObject* MqObjectClass::AddCreatePropertiesObject(int id, int* index)
{
  if (index) *index = -1;
  MqPropertiesObject* object = MqPropertiesObject::Create(m_classTypeID);
  if (!object) return nullptr;
  object->SetID(id == -1 ? GetFreeID() : id);
  object->SetObjectClass(this);
  m_apPropertiesObjects.push_back(object);
  if (index) *index = GetNumPropertiesObjects() - 1;
  return object;
}

void MqObjectClass::RemoveAllPropertiesObjects()
{
  for (MqPropertiesObject* o : m_apPropertiesObjects) delete o;
  m_apPropertiesObjects.clear();
}

int MqObjectClass::GetFreeID() const
{
  const int n = GetNumPropertiesObjects();
  for (int id = 0; id < n; id++)
    if (FindPropertiesObjectIndex(id) < 0) return id;
  return n;
}

KxString MqObjectClass::MakeUniqueName(const KxString& base) const
{
  if (FindPropertiesObjectIndexByName(base, 0) < 0) return base;
  for (int n = 2;; n++) {
    KxString name = KxString::Formatted(u"%s (%d)", ~base, n);
    if (FindPropertiesObjectIndexByName(name, 0) < 0) return name;
  }
}

bool MqObjectClass::SyncWithObjectIDArray(const KxIntArray& ids)
{
  std::vector<MqPropertiesObject*> old;
  old.swap(m_apPropertiesObjects);
  bool ok = true;
  for (int i = 0; i < ids.GetCount(); i++) {
    auto found = std::find_if(old.begin(), old.end(),
                              [&](MqPropertiesObject* o) { return o && o->GetID() == ids[i]; });
    if (found != old.end()) {
      m_apPropertiesObjects.push_back(*found);
      *found = nullptr;
      continue;
    }
    MqPropertiesObject* object = MqPropertiesObject::Create(m_classTypeID);
    if (!object) {
      ok = false;
      break;
    }
    object->SetID(ids[i]);
    object->SetObjectClass(this);
    m_apPropertiesObjects.push_back(object);
  }
  for (MqPropertiesObject* o : old) delete o;
  return ok;
}

int MqObjectClass::UnselectAllExcept(MqObjectClass* spared)
{
  if (spared == this) return 0;
  bool changed = false;
  for (MqPropertiesObject* o : m_apPropertiesObjects) changed |= o->Deselect();
  return changed ? m_classTypeID : 0;
}

int MqObjectClass::UnselectOtherClasses()
{
  return m_pManager ? m_pManager->UnselectAllExcept(this) : 0;
}

int MqObjectClass::SelectObject(int index, bool select, bool add, bool report)
{
  int bits = UnselectOtherClasses();
  bool changed = false;
  auto set = [&](MqPropertiesObject* o, bool on) {
    if (o->IsSelected() != on) changed = true;
    o->SetSelected(on);
  };
  if (index == -1) {
    for (MqPropertiesObject* o : m_apPropertiesObjects) set(o, select);
    if (report)
      Info(
          KxString::Formatted(u"All %ss %s", ~m_sObjectName, select ? u"selected" : u"unselected"));
  } else {
    MqPropertiesObject* target = GetPropertiesObject(index);
    if (!target) return bits;
    if (add) {
      set(target, select);
      if (report)
        Info(KxString::Formatted(u"Added %s \"%s\" to selection", ~m_sObjectName,
                                 ~target->GetName()));
    } else {
      if (select)
        for (MqPropertiesObject* o : m_apPropertiesObjects) set(o, o == target);
      else
        set(target, false);
      if (report)
        Info(KxString::Formatted(u"%s %s \"%s\"", select ? u"Selected" : u"Unselected",
                                 ~m_sObjectName, ~target->GetName()));
    }
  }
  if (changed) bits |= m_classTypeID;
  return bits;
}

int MqObjectClass::SelectObjects(const std::vector<int>& indices, bool select, bool add,
                                 bool report)
{
  int bits = UnselectOtherClasses();
  if (indices.empty()) return bits;
  bool changed = false;
  std::vector<bool> listed(m_apPropertiesObjects.size(), false);
  for (int i : indices)
    if (i >= 0 && i < GetNumPropertiesObjects()) listed[size_t(i)] = true;
  for (size_t i = 0; i < m_apPropertiesObjects.size(); i++) {
    MqPropertiesObject* o = m_apPropertiesObjects[i];
    bool on = o->IsSelected();
    if (listed[i])
      on = select;
    else if (!add && select)
      on = false;
    if (on != o->IsSelected()) changed = true;
    o->SetSelected(on);
  }
  if (report) {
    MqPropertiesObject* first = GetPropertiesObject(indices.front());
    const KxString name = first ? first->GetName() : KxString(u"");
    const int n = int(indices.size());
    if (add)
      Info(n == 1 ? KxString::Formatted(u"Added %s \"%s\" to selection", ~m_sObjectName, ~name)
                  : KxString::Formatted(u"Added %d %ss to selection", n, ~m_sObjectName));
    else
      Info(n == 1 ? KxString::Formatted(u"%s %s \"%s\"", select ? u"Selected" : u"Unselected",
                                        ~m_sObjectName, ~name)
                  : KxString::Formatted(u"%s %d %ss", select ? u"Selected" : u"Unselected", n,
                                        ~m_sObjectName));
  }
  if (changed) bits |= m_classTypeID;
  return bits;
}

int MqObjectClass::FindByName(const KxString& name, bool partial, std::vector<int>* indices) const
{
  return KxFindNameMatches(
      GetNumPropertiesObjects(),
      [this](int i, KxString& text) {
        text = m_apPropertiesObjects[size_t(i)]->GetName();
        return true;
      },
      name, partial, indices);
}

void MqObjectClass::SplitNamesAndIndices(const KxStringArray& texts, std::vector<int>& indices,
                                         KxStringArray& names)
{
  for (int i = 0; i < texts.GetCount(); i++) {
    const int n = IndexOfText(texts[i]);
    if (n > 0)
      AddSorted(indices, n - 1);
    else
      names.Add(texts[i]);
  }
}

void MqObjectClass::ResolveIndexNames(KxStringArray& unmatched, std::vector<int>& indices) const
{
  KxStringArray rest;
  for (int i = 0; i < unmatched.GetCount(); i++) {
    const int n = IndexOfText(unmatched[i]);
    if (n > 0 && n <= GetNumPropertiesObjects())
      AddSorted(indices, n - 1);
    else
      rest.Add(unmatched[i]);
  }
  unmatched = rest;
}

int MqObjectClass::SelectByNames(const KxStringArray& names, bool add, bool partial)
{
  std::vector<int> indices;
  KxStringArray unmatched;
  KxString ambiguous;
  for (int i = 0; i < names.GetCount(); i++) {
    std::vector<int> found;
    if (FindByName(names[i], partial, &found) < 0) {
      unmatched.Add(names[i]);
      continue;
    }
    if (found.size() > 1) {
      ambiguous += KxString::Formatted(u"\n  \"%s\" has multiple (%d) matches", ~names[i],
                                       int(found.size()));
      if (m_bSingleSelection) found.resize(1);
    }
    for (int f : found) AddSorted(indices, f);
  }
  ResolveIndexNames(unmatched, indices);
  if (unmatched.GetCount() > 0) {
    if (names.GetCount() == 1) {
      Error(KxString::Formatted(u"No match found for name \"%s\"", ~unmatched[0]));
      return 17;
    }
    KxString text(u"No match found for name(s):");
    for (int i = 0; i < unmatched.GetCount(); i++)
      text += KxString::Formatted(u"\n  \"%s\"", ~unmatched[i]);
    Warning(text);
  }
  if (!ambiguous.IsEmpty())
    Warning(KxString(u"Ambigous name(s) specified:") + ambiguous +
            (m_bSingleSelection ? KxString(u"\nChoosing first match") : KxString(u"")));
  if (indices.empty()) {
    Error(KxString::Formatted(
        add && !m_bSingleSelection ? u"No %ss added to selection" : u"No %ss selected",
        ~m_sObjectName));
    return 17;
  }
  if (m_bSingleSelection) indices.resize(1);
  const int bits = SelectObjects(indices, true, add && !m_bSingleSelection, true);
  MqUILink* link = MqGetUILink();
  if (link) link->ObjectSelectionChanged(bits);
  return bits ? 256 : 257;
}

int MqObjectClass::UnselectByNames(const KxStringArray& names, bool partial)
{
  std::vector<int> indices;
  KxStringArray unmatched;
  for (int i = 0; i < names.GetCount(); i++) {
    if (names[i].CompareNoCase(KxString(u"all")) == 0) {
      for (int k = 0; k < GetNumPropertiesObjects(); k++) AddSorted(indices, k);
      continue;
    }
    std::vector<int> found;
    if (FindByName(names[i], partial, &found) < 0) {
      unmatched.Add(names[i]);
      continue;
    }
    for (int f : found) AddSorted(indices, f);
  }
  ResolveIndexNames(unmatched, indices);
  if (unmatched.GetCount() == 1 && names.GetCount() == 1) {
    Error(KxString::Formatted(u"No match found for name \"%s\"", ~unmatched[0]));
    return 17;
  }
  if (indices.empty()) {
    Error(KxString::Formatted(u"No %ss unselected", ~m_sObjectName));
    return 17;
  }
  const int bits = SelectObjects(indices, false, false, true);
  MqUILink* link = MqGetUILink();
  if (link) link->ObjectSelectionChanged(bits);
  return bits ? 256 : 257;
}

int MqObjectClass::RenameSelected(const KxString& name)
{
  int renamed = 0;
  for (MqPropertiesObject* o : m_apPropertiesObjects) {
    if (!o->IsSelected()) continue;
    if (!name.IsBlank() && o->GetName() == name) continue;
    o->SetName(MakeUniqueName(name));
    renamed++;
  }
  if (renamed == 0)
    Warning(KxString::Formatted(u"No %ss were renamed", ~m_sObjectName));
  else if (renamed == 1)
    Info(KxString::Formatted(u"Renamed %s to \"%s\"", ~m_sObjectName, ~name));
  else
    Info(KxString::Formatted(u"Renamed %d %ss", renamed, ~m_sObjectName));
  return 256;
}

bool MqObjectClass::IsSelectionCommand(int commandID, bool* select, bool* add) const
{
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

int MqObjectClass::AddCommands(KxCommandItemArray& list) const
{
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
  int added = 0;
  for (const auto& c : commands) {
    if (c.id < 0) continue;
    KxString token = m_sCommandPrefix + c.word;
    auto* item = new (std::nothrow) MqCommandItem(c.id, ~token, 1, u"<name>", c.help, u"", 1);
    if (!item) break;
    item->SetObjectClassType(m_classTypeID);
    if (list.Add(item) < 0) {
      delete item;
      break;
    }
    added++;
  }
  return added;
}

void MqObjectClass::Info(const KxString& text) const
{
  MqUILink* link = MqGetUILink();
  if (link) link->Message(0, text, false);
}

void MqObjectClass::Warning(const KxString& text) const
{
  MqUILink* link = MqGetUILink();
  if (link) link->Message(10, text, false);
}

bool MqObjectClass::Error(const KxString& text) const
{
  MqUILink* link = MqGetUILink();
  if (link) link->Error(text);
  return false;
}

MqObjectClass* MqCreateObjectClass(int type, MqObjectClassManager* manager,
                                   MqPropertiesObject* plot)
{
  if (!MqObjectClass::IsKnownType(type)) return nullptr;
  MqObjectClass* objectClass = new (std::nothrow) MqObjectClass(type);
  if (objectClass && !objectClass->Init(manager, plot)) {
    delete objectClass;
    return nullptr;
  }
  return objectClass;
}

KxString MqGetObjectClassTypeName(int type)
{
  const ObjectClassRow* row = FindObjectClassRow(type);
  return KxString(row ? row->plural : u"");
}
