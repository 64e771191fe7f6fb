#pragma once
// The object class of one object type: its names, its command keyword, the selection
// commands it contributes, and one properties object per object, in the order of the
// library's objects. Selection is exclusive across the classes of one manager.
//
// Type IDs are single bits: 1 scalar, 2 vector, 4 displacement, 8 part, 16 set,
// 32 cutplane, 64 isosurface, 128 annotation, 256 view, 512 viewcase, 1024 plot,
// 2048 curve, 4096 particletrace, 8192 isovolume.
#include <vector>

#include "KxObject.h"
#include "KxString.h"

class KxCommandItemArray;
class KxIntArray;
class KxStringArray;
class MqObjectClassManager;
class MqPropertiesObject;

class MqObjectClass : public KxObject {
 public:
  explicit MqObjectClass(int typeID);
  ~MqObjectClass() override;
  MqObjectClass(const MqObjectClass&) = delete;
  MqObjectClass& operator=(const MqObjectClass&) = delete;

  // True for the fourteen type IDs.
  static bool IsKnownType(int typeID);
  // Stores the manager and sets the command keyword.
  virtual bool Init(MqObjectClassManager* manager, MqPropertiesObject* owner);

  int GetClassTypeID() const { return m_classTypeID; }
  const KxString& GetCommandPrefix() const { return m_sCommandPrefix; }
  const KxString& GetObjectName() const { return m_sObjectName; }
  bool IsSingleSelection() const { return m_bSingleSelection; }
  MqObjectClassManager* GetManager() const { return m_pManager; }

  int GetNumPropertiesObjects() const { return int(m_apPropertiesObjects.size()); }
  MqPropertiesObject* GetPropertiesObject(int index) const;
  int FindPropertiesObjectIndex(int id) const;
  // The next index from `start` whose name equals `name` exactly; -1 none.
  int FindPropertiesObjectIndexByName(const KxString& name, int start) const;
  MqPropertiesObject* GetPropertiesObjectByID(int id) const;
  void GetIDs(KxIntArray* ids) const;
  int GetSelectedIDs(KxIntArray* ids) const;
  int GetNumSelected() const;
  // A new object with the ID (-1: the lowest free one), appended; null when it cannot be
  // made. `index` receives its position, or -1.
  MqPropertiesObject* AddCreatePropertiesObject(int id, int* index);
  void RemoveAllPropertiesObjects();
  int GetFreeID() const;
  // The name when no object has it, else "%s (%d)" with the smallest free number from 2.
  KxString MakeUniqueName(const KxString& base) const;
  // Makes the objects follow the IDs in their order: an object whose ID stays keeps its
  // name and selection, new IDs get new objects, the rest are deleted.
  virtual bool SyncWithObjectIDArray(const KxIntArray& ids);

  // Selection. Each returns the OR of the type IDs whose selection changed.
  int SelectObject(int index, bool select, bool add, bool report);
  int SelectObjects(const std::vector<int>& indices, bool select, bool add, bool report);
  int UnselectAllExcept(MqObjectClass* spared);
  int UnselectOtherClasses();

  // Name matching (KxFindNameMatches): exact names, or with `partial` the best matches of
  // the text. Returns the first index or -1; `indices` gets all.
  int FindByName(const KxString& name, bool partial, std::vector<int>* indices) const;
  // "##n" with n > 0 stands for the object at position n (1-based); every other text is a
  // name. Indices come out sorted, each once.
  static void SplitNamesAndIndices(const KxStringArray& texts, std::vector<int>& indices,
                                   KxStringArray& names);
  // Takes the "##n" texts of `unmatched` that address an object into `indices`; the rest
  // stay unmatched.
  void ResolveIndexNames(KxStringArray& unmatched, std::vector<int>& indices) const;

  // Command results (256, 257, 16, 17).
  int SelectByNames(const KxStringArray& names, bool add, bool partial);
  int UnselectByNames(const KxStringArray& names, bool partial);
  int RenameSelected(const KxString& name);

  bool IsSelectionCommand(int commandID, bool* select, bool* add) const;
  bool IsRenameCommand(int commandID) const
  {
    return commandID >= 0 && commandID == m_iRenameCmdID;
  }
  // Appends the select, unselect, addselect and rename items the class has; returns how
  // many. Items carry the class type, which routes them to the class.
  int AddCommands(KxCommandItemArray& list) const;

  void Info(const KxString& text) const;
  void Warning(const KxString& text) const;
  bool Error(const KxString& text) const;

 private:
  int m_classTypeID;
  MqObjectClassManager* m_pManager = nullptr;
  MqPropertiesObject* m_pOwnerObject = nullptr;
  KxString m_sObjectName;
  KxString m_sCommandPrefix;
  bool m_bSingleSelection = false;
  int m_iSelectCmdID = -1;
  int m_iAddSelectCmdID = -1;
  int m_iUnselectCmdID = -1;
  int m_iRenameCmdID = -1;
  std::vector<MqPropertiesObject*> m_apPropertiesObjects;  // owned
};

// The class of a type, initialised for the manager; null for another value or when
// Init fails.
MqObjectClass* MqCreateObjectClass(int type, MqObjectClassManager* manager,
                                   MqPropertiesObject* plot);
// The plural name ("Parts"), empty for another value.
KxString MqGetObjectClassTypeName(int type);
