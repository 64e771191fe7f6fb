#include "MqObjectClassManager.h"

#include "KxCommandItem.h"
#include "MqObjectClass.h"

MqObjectClassManager::MqObjectClassManager()
{
  SetClassName("MqOCManager");
}

MqObjectClassManager::~MqObjectClassManager()
{
  for (MqObjectClass* c : m_apClasses) delete c;
}

bool MqObjectClassManager::CreateClass(int type)
{
  if (GetClass(type)) return true;
  MqObjectClass* objectClass = MqCreateObjectClass(type, this, nullptr);
  if (!objectClass) return false;
  m_apClasses.push_back(objectClass);
  return true;
}

MqObjectClass* MqObjectClassManager::GetClassAt(int index) const
{
  return index >= 0 && index < GetNumClasses() ? m_apClasses[size_t(index)] : nullptr;
}

MqObjectClass* MqObjectClassManager::GetClass(int type) const
{
  for (MqObjectClass* c : m_apClasses)
    if (c->GetClassTypeID() == type) return c;
  return nullptr;
}

int MqObjectClassManager::UnselectAllExcept(MqObjectClass* spared)
{
  int bits = 0;
  for (MqObjectClass* c : m_apClasses) bits |= c->UnselectAllExcept(spared);
  return bits;
}

int MqObjectClassManager::AddCommands(KxCommandItemArray& list) const
{
  int added = 0;
  for (MqObjectClass* c : m_apClasses) {
    KxCommandItemArray items;
    c->AddCommands(items);
    for (int i = 0; i < items.GetSize(); i++) {
      KxCommandItem* item = items.GetAt(i);
      bool known = false;
      for (int k = 0; k < list.GetSize() && !known; k++)
        known = list.GetAt(k)->GetID() == item->GetID();
      if (known) continue;
      items.SetAt(i, nullptr, false);
      if (list.Add(item) < 0) {
        delete item;
        continue;
      }
      added++;
    }
  }
  return added;
}
