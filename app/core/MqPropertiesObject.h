#pragma once
// The properties of one object of an object class: its ID (the library object's), its
// name and whether it is selected. The property values of each kind of object come with
// the classes that describe them.
#include "KxObject.h"
#include "KxString.h"

class MqObjectClass;

class MqPropertiesObject : public KxObject {
 public:
  explicit MqPropertiesObject(int classType);
  ~MqPropertiesObject() override;

  // A new object of the class type; caller owns.
  static MqPropertiesObject* Create(int classType);

  int GetClassType() const { return m_iClassType; }
  int GetID() const { return m_iID; }
  void SetID(int id) { m_iID = id; }
  const KxString& GetName() const { return m_sName; }
  void SetName(const KxString& name) { m_sName = name; }
  bool IsSelected() const { return m_bSelected; }
  void SetSelected(bool selected) { m_bSelected = selected; }
  // Clears the flag; true when it was set.
  bool Deselect();
  MqObjectClass* GetObjectClass() const { return m_pObjectClass; }
  void SetObjectClass(MqObjectClass* objectClass) { m_pObjectClass = objectClass; }

 private:
  int m_iClassType;
  int m_iID = -1;
  KxString m_sName;
  bool m_bSelected = false;
  MqObjectClass* m_pObjectClass = nullptr;
};
