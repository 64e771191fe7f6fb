/*
 * Holds a list of object classes, one per type, and hands work on to them in list order. Classes
 * come in through CreateClass, which builds one and gives it to ReplaceClass, the one place where
 * the list grows. Each entry owns one counted reference, given back on replacement or in the
 * destructor.
 */
#include "MqObjectClassManager.h"

#include <new>

#include "KxCommandItem.h"
#include "KxTrace.h"
#include "MqObjectClass.h"
#include "MqPropertiesObject.h"

MqObjectClassManager::MqObjectClassManager(int searchChildClasses)
    : m_bSearchChildClasses(searchChildClasses)
{
  SetClassName("MqObjectClassManager");
}

MqObjectClassManager::~MqObjectClassManager()
{
  // Gives back only the manager's own reference; a class that another keeper still holds lives on.
  for (MqObjectClass* objectClass : m_apObjectClasses) KxRefCountClass::Release(objectClass);
  m_apObjectClasses.clear();
}

void MqObjectClassManager::Dump()
{
  KxDumpMessage(">>>>MqObjectClassManager");
  KxDumpMessage(">>>>------------------------------------");
  KxDumpMessage("Dumping m_apObjectClasses (#classes %d)", GetNumClasses());
  for (MqObjectClass* objectClass : m_apObjectClasses) objectClass->Dump();
}

void MqObjectClassManager::OnSelectionChanged(int) {}

int MqObjectClassManager::AddCommands(KxCommandItemArray& list, bool keep)
{
  if (!keep) list.RemoveAll();
  int added = 0;
  // The classes are told to keep the list, since it was emptied once above; otherwise each would
  // wipe the items of the one before.
  for (MqObjectClass* objectClass : m_apObjectClasses)
    added += objectClass->AddCommands(list, true);
  return added;
}

bool MqObjectClassManager::CreateClass(int type)
{
  MqObjectClass* objectClass = MqCreateObjectClass(type, this, nullptr);
  return objectClass && ReplaceClass(objectClass);
}

bool MqObjectClassManager::ReplaceClass(MqObjectClass* objectClass)
{
  if (!objectClass) return false;
  // Taken before the held class is released, so handing in the class already held cannot end it
  // midway.
  KxRefCountClass::AddRef(objectClass);
  for (MqObjectClass*& held : m_apObjectClasses) {
    if (held->GetClassTypeID() != objectClass->GetClassTypeID()) continue;
    KxRefCountClass::Release(held);
    held = objectClass;
    return true;
  }
  try {
    m_apObjectClasses.push_back(objectClass);
  } catch (const std::bad_alloc&) {
    // For a class straight from the factory this was the sole reference, so the caller must not
    // use the pointer after false.
    KxRefCountClass::Release(objectClass);
    return false;
  }
  return true;
}

MqObjectClass* MqObjectClassManager::GetClassAt(int index) const
{
  return index >= 0 && index < GetNumClasses() ? m_apObjectClasses[size_t(index)] : nullptr;
}

MqObjectClass* MqObjectClassManager::GetClass(int type) const
{
  for (MqObjectClass* objectClass : m_apObjectClasses)
    if (objectClass->GetClassTypeID() == type) return objectClass;
  return nullptr;
}

MqObjectClass* MqObjectClassManager::FindClassWithSelection() const
{
  for (MqObjectClass* objectClass : m_apObjectClasses) {
    if (objectClass->HasSelection()) return objectClass;
    if (!m_bSearchChildClasses) continue;
    // Child classes of an earlier class are searched before the next class's own selection.
    for (int i = 0; i < objectClass->GetNumPropertiesObjects(); i++) {
      MqPropertiesObject* object = objectClass->GetPropertiesObject(i);
      MqObjectClass* child = object ? object->GetChildClass() : nullptr;
      if (child && child->HasSelection()) return child;
    }
  }
  return nullptr;
}

int MqObjectClassManager::UnselectAllExcept(MqObjectClass* spared)
{
  int bits = 0;
  for (MqObjectClass* objectClass : m_apObjectClasses)
    bits |= objectClass->UnselectAllExcept(spared);
  return bits;
}

void MqObjectClassManager::RemoveAllObjects()
{
  for (MqObjectClass* objectClass : m_apObjectClasses) objectClass->RemoveAllPropertiesObjects();
}

void MqObjectClassManager::ReadAllValues(int typeMask)
{
  for (MqObjectClass* objectClass : m_apObjectClasses)
    if (objectClass->GetClassTypeID() & typeMask) objectClass->ReadAllValues();
}

void MqObjectClassManager::ReadValue(int type, int propertyID)
{
  if (MqObjectClass* objectClass = GetClass(type)) objectClass->ReadValue(propertyID);
}
