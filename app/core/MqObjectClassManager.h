#pragma once
// A set of object classes, one per type, created in a fixed order. Selection is exclusive
// across the classes of one manager.
#include <vector>

#include "KxObject.h"

class KxCommandItemArray;
class MqObjectClass;
class MqViewCase;

class MqObjectClassManager : public KxObject {
 public:
  MqObjectClassManager();
  ~MqObjectClassManager() override;
  MqObjectClassManager(const MqObjectClassManager&) = delete;
  MqObjectClassManager& operator=(const MqObjectClassManager&) = delete;

  // Creates and adds the class of the type; false when it cannot be made.
  bool CreateClass(int type);
  // The classes this kind of manager holds, in their order; false when one failed (the
  // others are made all the same).
  virtual bool CreateClasses() = 0;
  int GetNumClasses() const { return int(m_apClasses.size()); }
  MqObjectClass* GetClassAt(int index) const;
  MqObjectClass* GetClass(int type) const;
  // The view case whose classes these are; null for the project's manager.
  virtual MqViewCase* GetViewCase() const { return nullptr; }
  // Every class but `spared` loses its selection; the changed type bits.
  int UnselectAllExcept(MqObjectClass* spared);
  // The command items of every class, in class order. Items whose ID the list holds
  // already are left out. Returns how many were added.
  int AddCommands(KxCommandItemArray& list) const;

 private:
  std::vector<MqObjectClass*> m_apClasses;  // owned
};
