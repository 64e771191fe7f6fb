#pragma once
// A reference-counted bag of typed property values, each tagged with a property ID,
// plus child groups. Settings objects fill groups with their current settings and
// apply groups handed to them; groups travel through XML, KxF blocks and KxFx files.
// Several values may carry one ID: together they form a list in insertion order.
// Every lookup is a linear scan in index order; the first match wins.
#include "KxObject.h"          // base class
#include "KxOTemplateArray.h"  // value and child lists
#include "KxPropertyValue.h"   // element type of the value list

class KxColor;
class KxIntArray;
class KxIntPairArray;
class KxStringArray;
class KxPropertyGroup;

using KxPropertyValueIPArray = KxTemplateIPArray_NRP<KxPropertyValue*>;
using KxPropertyGroupIPArray = KxTemplateIPArray_NP<KxPropertyGroup*, KxARC<KxPropertyGroup*>>;

class KxPropertyGroup : public KxRefCountClass {
 public:
  // Starts with a count of 0: the first holder adds the reference.
  KxPropertyGroup(int id, int classID);

  void SetID(int id) { m_id = id; }
  int GetID() const { return m_id; }
  bool HasID(int id) const { return m_id == id; }
  void SetClass(int classID) { m_class = classID; }
  int GetClass() const { return m_class; }

  // Values.
  int GetNumProperties() const;
  KxPropertyValue* GetPropertyByIndex(int index) const;  // unchecked index
  KxPropertyValue* FindProperty(int id) const;
  int FindPropertyIndex(int id, int start = 0) const;
  int CountProperties(int id) const;
  void RemovePropertyAt(int index);
  bool RemoveProperties(int id);  // false when no value had the ID
  void RemoveAllProperties();

  // With reuse, the first value with the ID; otherwise a new value (type 0) appended.
  // Null when no value can be had.
  KxPropertyValue* AddCreateProperty(int id, bool reuse);

  // Typed setters: AddCreateProperty, then the value's setter. Objects storing their
  // settings pass reuse set (a setter overwrites); readers rebuilding a group from a
  // file pass it clear, so repeated IDs become lists.
  bool SetInt(int id, int value, bool reuse);
  bool SetFloat(int id, float value, bool reuse);
  bool SetBool(int id, bool value, bool reuse);
  bool SetVector(int id, const KxVector& value, bool reuse);
  bool SetMatrix(int id, const KxMatrix4& value, bool reuse);
  bool SetString(int id, const KxString& value, bool reuse);
  bool SetColor3ub(int id, const KxColor3ub& value, bool reuse);
  bool SetIntCoord2D(int id, const KxIntCoord2D& value, bool reuse);
  bool SetObject(int id, KxRefCountClass* object, bool reuse);
  bool SetColorA(int id, const KxColorA& value, bool reuse);
  bool SetPartItem(int id, const KxPartItem& value, bool reuse);
  // Stored as a byte colour: each component times 255, cut toward zero, low 8 bits.
  bool SetColor(int id, const KxColor& value, bool reuse);

  // List setters: one new value per element, appended. False for a null array or at
  // the first value that fails (the values before it stay).
  bool SetIntArray(int id, const KxIntArray* values);
  bool SetStringArray(int id, const KxStringArray* values);
  bool SetIntCoord2DArray(int id, const KxIntPairArray* values);

  // Typed getters of the first value with the ID; the default when there is none or
  // when it holds fewer bytes than the type needs.
  int GetInt(int id, int defaultValue) const;
  float GetFloat(int id, float defaultValue) const;
  bool GetBool(int id, bool defaultValue) const;
  KxVector GetVector(int id, const KxVector& defaultValue) const;
  KxMatrix4 GetMatrix(int id, const KxMatrix4& defaultValue) const;
  KxString GetString(int id, const KxString& defaultValue) const;
  KxColor3ub GetColor3ub(int id, const KxColor3ub& defaultValue) const;
  KxIntCoord2D GetIntCoord2D(int id, const KxIntCoord2D& defaultValue) const;
  KxPartItem GetPartItem(int id, const KxPartItem& defaultValue) const;

  // Empty the target, then append every value with the ID. False at the first value
  // of another type (1 and 8 respectively); the elements appended before stay.
  bool GetIntArray(int id, KxIntArray* values) const;
  bool GetIntCoord2DArray(int id, KxIntPairArray* values) const;

  // Child groups; -1 as ID or class matches any.
  int GetNumSubGroups() const;
  KxPropertyGroup* GetSubGroup(int index) const;  // unchecked index
  bool AddSubGroup(KxPropertyGroup* group);       // takes a reference
  KxPropertyGroup* AddCreateGroup(int id, int classID);
  KxPropertyGroup* FindSubGroup(int id, int classID) const;
  int FindSubGroupIndex(int id, int classID, int start = 0) const;
  // The highest child ID plus one (IDs below -1 count as -1); 0 without children.
  int GetNextFreeSubGroupID() const;
  // Empties the target (releasing its entries), then appends with a reference of its
  // own every child of the class (-1: all). False when an append fails.
  bool GetSubGroups(KxPropertyGroupIPArray* groups, int classID) const;
  void RemoveSubGroupAt(int index);
  bool RemoveSubGroups(int id, int classID);  // false when none matched
  void RemoveAllSubGroups();

  // Replaces everything by a copy of the source: class, ID, values and (recursively,
  // as plain groups) children. False when a group cannot be created or copied.
  virtual bool CopyFrom(const KxPropertyGroup& source);

 protected:
  // Groups die through their last Release.
  ~KxPropertyGroup() override;

 private:
  const KxPropertyValue* FindSized(int id, int numBytes) const;

  int m_class;
  int m_id;
  KxPropertyValueIPArray m_values;
  KxPropertyGroupIPArray* m_children;
};
