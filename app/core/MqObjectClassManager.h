#pragma once
// A set of object classes, one per type, created in a fixed order and held by counted
// references. Selection is exclusive across the classes of one manager (and the classes
// that belong to their objects, such as a plot's curves).
#include <vector>

#include "KxObject.h"

class KxCommandItemArray;
class MqObjectClass;
class MqViewCase;

class MqObjectClassManager : public KxObject {
 public:
  // With `searchChildClasses`, FindClassWithSelection also looks into the classes that
  // belong to the objects.
  explicit MqObjectClassManager(int searchChildClasses);
  ~MqObjectClassManager() override;
  MqObjectClassManager(const MqObjectClassManager&) = delete;
  MqObjectClassManager& operator=(const MqObjectClassManager&) = delete;

  // ">>>>MqObjectClassManager", the number of classes, then every class's dump.
  void Dump() override;
  // The view case whose classes these are; null for the project's manager.
  virtual MqViewCase* GetViewCase() const { return nullptr; }
  // The OR of the type IDs whose selection changed; nothing here.
  virtual void OnSelectionChanged(int changedTypes);
  // The command items of every class, in class order; unless `keep` the list is emptied
  // first. Returns how many were appended.
  virtual int AddCommands(KxCommandItemArray& list, bool keep);

  // The classes this kind of manager holds, in their order; every one is attempted, false
  // when one failed.
  virtual bool CreateClasses() = 0;
  // Creates the class of the type through the factory and holds it (in place of a held
  // class of the type); false when it cannot be made or held.
  bool CreateClass(int type);
  // Holds the class (one counted reference) in place of the held class of its type, or
  // after the others when there is none; false, holding nothing, when it cannot grow.
  bool ReplaceClass(MqObjectClass* objectClass);
  int GetNumClasses() const { return int(m_apObjectClasses.size()); }
  MqObjectClass* GetClassAt(int index) const;
  // The first held class of the type; null when none is.
  MqObjectClass* GetClass(int type) const;
  // The first class with a selected object, in list order (with the child classes of the
  // objects of each class that has none); null when nothing is selected.
  MqObjectClass* FindClassWithSelection() const;
  // Every class but `spared` loses its selection; the changed type bits.
  int UnselectAllExcept(MqObjectClass* spared);
  // Every class deletes its objects.
  void RemoveAllObjects();
  // Classes whose type has a bit in the mask read all values back.
  void ReadAllValues(int typeMask);
  void ReadValue(int type, int propertyID);

 private:
  int m_bSearchChildClasses;
  std::vector<MqObjectClass*> m_apObjectClasses;  // one reference each
};
