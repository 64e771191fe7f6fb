#pragma once
// The property sheet of one user-visible object (a part, a cut plane, a view, the current
// scalar settings of a case): its ID (the library object's), name, type, sub-type and
// selection, and one value per property description of its class, index for index. Each
// kind of object applies its values to the library objects it stands for and reads them
// back; the base holds the values and writes and reads the object's workspace entry.
#include "KxObject.h"
#include "KxString.h"
#include "MqPropVal.h"  // the value list is held by value

class KxErrorBase;
class KxFrameSet;
class MqObjectClass;
class MqPropInfo;
class TiXmlElement;

class MqPropertiesObject : public KxObject {
 public:
  // The ID a new object carries until its creator gives it the real one.
  static constexpr int kPlaceholderID = 2147483647;

  explicit MqPropertiesObject(int classType);
  ~MqPropertiesObject() override;
  MqPropertiesObject(const MqPropertiesObject&) = delete;
  MqPropertiesObject& operator=(const MqPropertiesObject&) = delete;

  // A new object of the class type (caller owns); null for a number that is no type.
  static MqPropertiesObject* Create(int classType);

  // Pushes the value at the index to the library objects. On failure false with an error
  // bit in `errorFlags`; what must be redrawn or refreshed goes into `updateFlags`.
  virtual bool ApplyValue(int index, int* errorFlags, int* updateFlags) = 0;
  // Sets the value at the index from the library objects, leaving the unchanged bit in
  // `flags` when it stayed; false when the library objects are missing.
  virtual bool ReadValue(int index, int* flags) = 0;
  // Every value read back in order; a notify-on-change value that stayed is passed to
  // OnValueChanged as well, so each is passed on exactly once.
  virtual void ReadAllValues();
  // The whole sheet pushed to the library: every value that is neither read-only nor an
  // action, changed or not; results are not looked at.
  virtual void ApplyAllValues();
  virtual void OnValueChanged(MqPropVal* value);
  virtual void UpdateEnabledStates();
  virtual void OnRename(int* updateFlags);
  // The class of the objects that belong to this one (a plot's curves); null.
  virtual MqObjectClass* GetChildClass();

  int GetID() const { return m_iID; }
  void SetID(int id) { m_iID = id; }
  bool HasID(int id) const { return m_iID == id; }
  const KxString& GetName() const { return m_sName; }
  void SetName(const KxString& name) { m_sName = name; }
  MqObjectClass* GetObjectClass() const { return m_pObjectClass; }
  void SetObjectClass(MqObjectClass* objectClass) { m_pObjectClass = objectClass; }
  int GetClassType() const { return m_iClassType; }
  int GetClassSubType() const { return m_iClassSubType; }
  void SetClassSubType(int subType) { m_iClassSubType = subType; }
  bool IsSelected() const { return m_bSelected; }
  // True only when the flag changed.
  bool SetSelected(bool selected);
  // Clears the flag: the class type bit when it was set, else 0, with the bits of the
  // child class's deselection unless the child class is `starter`.
  int Deselect(MqObjectClass* starter);

  int GetNumValues() const { return m_apValues.GetSize(); }
  // No range check.
  MqPropVal* GetValue(int index) const { return m_apValues.GetAt(index); }
  int GetValueIndex(int propertyID) const;
  MqPropVal* GetPropVal(int propertyID) const;
  // The class's description at the index; null without class or outside its list.
  MqPropInfo* GetPropInfo(int index) const;
  // The view case of the class, through which the per-type code reaches the library.
  KxFrameSet* GetFrameSet() const;
  // Redraws every view that shows the frame set; nothing without one.
  void RedrawViewsOfFrameSet() const;
  // The value at the index, null outside the list (or for a separator's slot).
  MqPropVal* FindValue(int index) const
  {
    return index >= 0 && index < GetNumValues() ? GetValue(index) : nullptr;
  }
  // Passes the value to OnValueChanged when its description asks for it.
  void NotifyIfWatched(int index, MqPropVal* value);

  // The values anew from the class's descriptions, index for index (a separator leaves a
  // null entry); nothing without a class.
  void CreateValues();
  // Sets the value's enabled flag and refreshes its widget; an ID without a value does
  // nothing.
  void SetValueEnabled(int propertyID, bool enabled, bool reload);
  // Reads the value back and refreshes its widget when it changed; nothing while all
  // values are being applied.
  void RefreshValue(int propertyID);

  // Errors of the per-type code, to the user-interface link. The format comes from code;
  // texts go in as "%s" arguments.
  void ReportError(const char16_t* format, ...) const;
  // The same with the error recorded on the library object.
  void ReportLibraryError(KxErrorBase* source, const char16_t* format, ...) const;

  // The object's workspace entry: attributes "ID", "Name", "ClassType", "ClassSubType"
  // and one "Property" child per value that is neither read-only nor an action.
  bool Save(TiXmlElement* element) const;
  // Reads such an entry. False, unchanged, without ID, name or types or with another
  // class type; a "Property" without "ID" ends the load with false (those before it
  // stay). Values are not applied.
  bool Load(const TiXmlElement* element);

  bool IsApplyingAll() const { return m_bApplyingAll; }

 private:
  int m_iID = -1;
  KxString m_sName = u"";
  MqObjectClass* m_pObjectClass = nullptr;
  MqPropValIDPtrArray m_apValues;
  bool m_bSelected = false;
  int m_iClassType;
  int m_iClassSubType = 1;
  bool m_bApplyingAll = false;
};

// The object of a type whose own properties object is not built: no library objects, so
// applying and reading back do nothing and fail. Class type 0 unless given.
class MqDummyPropertiesObject : public MqPropertiesObject {
 public:
  explicit MqDummyPropertiesObject(int classType = 0);
  ~MqDummyPropertiesObject() override;
  bool ApplyValue(int index, int* errorFlags, int* updateFlags) override;
  bool ReadValue(int index, int* flags) override;
};
