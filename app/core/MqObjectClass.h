#pragma once
// The object class of one object type: its type ID and names, the descriptions of its
// properties and their groups, the commands it contributes, and one properties object per
// object, in the order of the library's objects. The property panel, the object browsers,
// the command language and the workspace file reach objects only through these classes.
//
// Type IDs are single bits: 1 scalar, 2 vector, 4 displacement, 8 part, 16 set,
// 32 cutplane, 64 isosurface, 128 annotation, 256 view, 512 viewcase, 1024 plot,
// 2048 curve, 4096 particletrace, 8192 isovolume. Sets of types travel as one int (the
// OR of the IDs); 0xf00 marks the project's types.
//
// Update flags, gathered while values are applied and carried out by UpdateDisplay:
// 1 regenerate the case's display model, 2 update the part legend, 4 result variable
// changed, 8 mark the case's cut planes, iso-surfaces and cut surfaces changed, 0x10
// re-read all values and refresh the property pane, 0x20 refresh the project workspace,
// 0x40 show and refresh the property pane.
//
// Command results: 256 done, 257 done with nothing changed, 16 an error was reported,
// 17 a precondition failed.
#include <QObject>
#include <cstdarg>
#include <vector>

#include "KxArray.h"
#include "KxIntPairArray.h"  // the sub-type names
#include "KxObject.h"
#include "KxString.h"
#include "KxVector.h"
#include "MqPropInfo.h"  // the description list is held by value
#include "MqPropertiesObject.h"

class KxCommandItemArray;
class KxErrorBase;
class KxFrameSet;
class KxIntCoord2D;
class KxPickItem;
class KxPickResult;
class MqObjectClassManager;
class MqPropVal;
class MqViewCase;

// One property group of a class: its ID and translated name.
struct MqPropGroup {
  int m_iID = 0;
  KxString m_sName;
};

// The objects of a class, owned: removing one deletes it.
class MqPropertiesObjectIDNamPtrArray
    : public KxAINP<MqPropertiesObject*, KxANRC<MqPropertiesObject*>, KxADP*,
                    KxANP<MqPropertiesObject*, KxADP*>> {};

// Held through counted references (AddRef / Release); QObject gives it a place in Qt's
// object world, with no meta-object of its own.
class MqObjectClass : public KxRefCountClass, public QObject {
 public:
  // Flags of ApplyCommandToSelected: bit 0 applies to every object ("| all"); bit 1 keeps
  // the success line out of the output, for commands that apply a property on the way and
  // report in their own words.
  static const int kApplyToAll = 1;
  static const int kApplyQuietly = 2;

  explicit MqObjectClass(int typeID);
  MqObjectClass(const MqObjectClass&) = delete;
  MqObjectClass& operator=(const MqObjectClass&) = delete;

  // True for the fourteen type IDs.
  static bool IsKnownType(int typeID);

  // ---- virtual operations, in their slot order
  // ">>>>MqObjectClass", the type and the number of objects.
  void Dump() override;
  // Stores manager and owner, then builds the descriptions.
  virtual bool Init(MqObjectClassManager* manager, MqPropertiesObject* owner);
  // Makes the objects follow the library's IDs in their order: an object whose ID stays
  // keeps its name, selection and values; a new ID gets a new object that has read its
  // values; the others are deleted.
  virtual bool SyncWithObjectIDArray(const KxIntArray& ids);
  // A pick in a view for the property; does nothing here.
  virtual bool OnPick(int propertyID, int pickMode, const KxPickResult* pick, KxFrameSet* frameSet);
  // Groups, command prefix and descriptions. A class of its own defines them; the base
  // gives a type its command prefix and no descriptions.
  virtual bool CreatePropInfos();
  // Carries out the update flags; false at the first failing display step (reported).
  virtual bool UpdateDisplay(int updateFlags);

  // ---- names
  // The translation of a text, with the class's own name as context.
  KxString Tr(const KxString& text, const KxString& comment = KxString(u"")) const;
  KxString GetTypeName() const;
  int GetClassTypeID() const { return m_classTypeID; }
  const KxString& GetCommandPrefix() const { return m_sCommandPrefix; }
  const KxString& GetObjectName() const { return m_sObjectName; }
  const KxString& GetHelpText() const { return m_sClassHelpText; }
  bool IsSingleSelection() const { return m_bSingleSelection; }
  void SetSortByName(bool sort) { m_bSortByName = sort; }
  bool IsSortByName() const { return m_bSortByName; }
  const KxIntStringArray& GetSubTypes() const { return m_aSubTypes; }
  // The creating manager, else the manager of the class that owns the owner object.
  MqObjectClassManager* GetManager() const;
  MqPropertiesObject* GetOwnerObject() const { return m_pOwnerObject; }
  // Null when the class belongs to no case's manager.
  MqViewCase* GetViewCase() const;

  // ---- descriptions and groups
  int GetNumPropInfos() const { return m_apPropInfos.GetSize(); }
  MqPropInfo* GetPropInfo(int index) const;
  int FindPropInfoIndex(int propertyID) const;
  MqPropInfo* GetPropInfoByID(int propertyID) const;
  int GetNumPropGroups() const { return int(m_aPropGroups.size()); }
  // Outside the list an empty record.
  MqPropGroup GetPropGroup(int index) const;

  // ---- properties objects
  int GetNumPropertiesObjects() const { return m_apPropertiesObjects.GetSize(); }
  MqPropertiesObject* GetPropertiesObject(int index) const;
  int FindPropertiesObjectIndex(int id) const;
  MqPropertiesObject* GetPropertiesObjectByID(int id) const;
  // The next index from `start` whose name equals `name` exactly; -1 none.
  int FindPropertiesObjectIndexByName(const KxString& name, int start) const;
  void GetIDs(KxIntArray* ids) const;
  // Names of all objects, or of the listed indices (indices outside the list skipped).
  void GetNames(KxStringArray* names, const KxIntArray* indices = nullptr) const;
  // Names of the objects whose ID is listed, in the order of the objects.
  void GetNamesOfIDs(KxStringArray* names, const KxIntArray& ids) const;
  // Makes the class the object's owner and appends it (the class owns it from then on,
  // also when appending fails); the index or -1.
  int AddPropertiesObject(MqPropertiesObject* object);
  // A new object with the ID (-1: the lowest free one), appended, without values; null
  // when it cannot be made. `index` receives its position, or -1.
  MqPropertiesObject* AddCreatePropertiesObject(int id, int* index);
  // Resizes the list (objects beyond the count are deleted); with `create` every empty
  // position gets a new object with the placeholder ID.
  bool SetNumPropertiesObjects(int count, bool create);
  // Outside the list nothing is taken.
  void SetPropertiesObject(int index, MqPropertiesObject* object);
  void RemovePropertiesObject(int index);
  void RemoveAllPropertiesObjects();
  // The smallest ID in 0..n-1 that no object has, else n.
  int GetFreeID() const;
  // The name when no object has it, else "%s (%d)" with the smallest free number from 2.
  KxString MakeUniqueName(const KxString& base) const;
  // The object indices in browser order: by name when sorting by name, else 0..n-1.
  bool GetDisplayOrder(KxIntArray* indices) const;

  // ---- values over all objects
  void ReadAllValues();
  void ReadValue(int propertyID);
  void UpdateEnabledStates();
  // The value at the description index of the first selected object; `allEqual` tells
  // whether the other selected objects hold the same, `someDisabled` whether any of them
  // is disabled. Null without such a value.
  MqPropVal* GetSelectedValue(int index, bool* allEqual, bool* someDisabled) const;
  // The OR of the selected objects' sub-types (1 when none) and, with `names`, the name
  // of each sub-type seen; false when nothing is selected.
  bool GetSelectedSubTypes(int* bits, KxStringArray* names) const;

  // ---- selection queries
  bool IsObjectSelected(int index) const;
  bool HasSelection(bool* exactlyOne = nullptr) const;
  int GetNumSelected() const;
  int FindNextSelected(int start) const;
  // The number selected; `ids` (cleared first) receives their IDs in list order.
  int GetSelectedIDs(KxIntArray* ids) const;

  // ---- selection. Each returns the OR of the type IDs whose selection changed.
  // Index -1: all objects.
  int SelectObject(int index, bool select, bool add, bool report);
  int SelectObjects(const std::vector<int>& indices, bool select, bool add, bool report);
  int SelectObjectByID(int id, bool select, bool add, bool report);
  int UnselectAllExcept(MqObjectClass* spared);
  int UnselectOtherClasses();

  // ---- selection commands (command results). IDs that name no object are dropped.
  // Null IDs: all objects.
  int SelectCommand(const KxIntArray* ids, bool add);
  // Negative: all objects.
  int SelectCommand(int id, bool add);
  int UnselectCommand(const KxIntArray* ids);
  // Makes the selection equal to the IDs, through the logged commands.
  int SetSelectedIDs(const KxIntArray& ids);
  int SelectByNames(const KxStringArray& names, bool add, bool partial);
  int SelectByName(const KxString& name, bool add, bool partial);
  int UnselectByNames(const KxStringArray& names, bool partial);

  // ---- name matching
  // Exact: every object with the name (with case); partial: FindBestNameMatch. The first
  // index or -1; `indices` receives all.
  int FindByName(const KxString& name, bool partial, std::vector<int>* indices) const;
  // The objects whose name holds the text (without case) earliest; a first one that is
  // the whole name keeps out later ones of other lengths. The first index or -1.
  int FindBestNameMatch(const KxString& name, int* count, std::vector<int>* indices) const;
  // Each name ("all" aside, when allowed; double quotes removed) is matched: the indices
  // of all matches (sorted, once each), the names matching nothing, and the names
  // matching several with their counts.
  void MatchNames(const KxStringArray& names, bool partial, bool allowAll,
                  std::vector<int>& indices, bool& all, KxStringArray& unmatched,
                  KxIntStringArray& ambiguous) const;
  // Takes the "##n" names (n from 1) that address an object into `indices`; the rest,
  // "##n" past the last object included, stay unmatched.
  void ResolveIndexNames(KxStringArray& unmatched, std::vector<int>& indices) const;

  // ---- commands
  // One item per description that has a command, then select, unselect, addselect and
  // rename where the class has them; unless `keep` the list is emptied first. Returns how
  // many were appended.
  int AddCommands(KxCommandItemArray& list, bool keep) const;
  bool IsSelectionCommand(int commandID, bool* select, bool* add) const;
  bool HasRenameCommand() const { return m_iRenameCmdID >= 0; }
  bool IsRenameCommand(int commandID) const
  {
    return commandID >= 0 && commandID == m_iRenameCmdID;
  }
  int RenameSelected(const KxString& name);
  // The text parsed into a value of the property and applied (flags: kApplyToAll).
  int ApplyTextCommand(int propertyID, const KxString* text, int flags, int index = -1);
  int ApplyCommand(int propertyID, const MqPropVal& value, int flags, int index = -1);
  int ApplyIntCommand(int propertyID, int value, int flags, int index = -1);
  int ApplyFloatCommand(int propertyID, float value, int flags, int index = -1);
  int ApplyBoolCommand(int propertyID, bool value, int flags, int index = -1);
  int ApplyVectorCommand(int propertyID, const KxVector& value, int flags, int index = -1);
  int ApplyResultIDCommand(int propertyID, const KxIntCoord2D& result, int databaseID, int flags,
                           int index = -1);
  int ApplyCommandToSelected(int index, const MqPropVal& value, int flags);
  void ReportValueError(const MqPropVal& value, int errorFlags, const KxString* text) const;

  // The first picked item set into the picked-item property and applied.
  bool ApplyPickToProperty(int propertyID, int pickMode, const KxPickResult* pick,
                           KxFrameSet* frameSet);
  // The picked item as a new value of the picked-item property, applied to the current
  // object: with `asPoint` its hit position in space, else the item in the pick mode.
  // The command's result; -1 when the property takes no picked item or the item cannot be
  // named.
  int ApplyPickedItem(int propertyID, int pickMode, const KxPickItem& item, bool asPoint,
                      KxFrameSet* frameSet);

  // ---- reporting. Formats come from code; composed or user text goes in as "%s".
  void Info(const char16_t* format, ...) const;
  void Info(const char* format, ...) const;
  void Warning(const char16_t* format, ...) const;
  void Warning(const char* format, ...) const;
  bool Error(const char16_t* format, ...) const;
  bool Error(const char* format, ...) const;
  bool ErrorWithCause(KxErrorBase* source, const char16_t* format, ...) const;
  // Only when the property panel shows this class.
  void RefreshPropWidget(int propertyID, bool reload) const;
  void RefreshPropWidgetPane() const;

 protected:
  ~MqObjectClass() override;

  // The object names, command IDs and selection rule of the class's type.
  void TakeTypeIdentity();
  // Appends a group; false when it cannot grow.
  bool AddPropGroup(int id, const KxString& name);
  // Appends a description (the list takes its reference); false when it cannot grow.
  bool AddPropInfo(MqPropInfo* info);

  int m_classTypeID;
  MqObjectClassManager* m_pManager = nullptr;
  MqPropertiesObject* m_pOwnerObject = nullptr;
  KxString m_sObjectName = u"UNKNOWN_OBJ_NAME";
  KxIntStringArray m_aSubTypes;
  std::vector<MqPropGroup> m_aPropGroups;
  MqPropInfoIDPtrArray m_apPropInfos;
  MqPropertiesObjectIDNamPtrArray m_apPropertiesObjects;
  KxString m_sCommandPrefix = u"UNKNOWN";
  bool m_bSingleSelection = false;
  int m_iSelectCmdID = -1;
  int m_iAddSelectCmdID = -1;
  int m_iUnselectCmdID = -1;
  int m_iRenameCmdID = -1;
  bool m_bSortByName = false;
  KxString m_sTrContext = u"";
  KxString m_sClassHelpText = u"";

 private:
  friend MqObjectClass* MqCreateObjectClass(int type, MqObjectClassManager* manager,
                                            MqPropertiesObject* owner);
  // The select, addselect and unselect commands by IDs (null: all objects), logged.
  int RunSelectionCommand(int commandID, const KxIntArray* ids, bool select, bool add);
  // A message of the kind (0 information, 10 warning, 16 error, with the source's
  // recorded error) to the user-interface link; false.
  bool Report(int kind, KxErrorBase* source, const KxString& text) const;
  // The collected update flags carried out after an object failed inside
  // ApplyCommandToSelected, so the view never keeps showing what the library changed.
  void FlushUpdatesAfterFailure(int updateFlags);
  // A new object of the class's type, owned by nobody yet, with values made and read
  // from the library; null when it cannot be made.
  MqPropertiesObject* CreateSyncedObject(int id);
};

// The class of a type, initialised for the manager (or, for a plot's curves, its owner
// object); null for another number or when Init fails. No reference is held yet: the
// keeper takes one (AddRef) and gives it back (Release) to end the class.
MqObjectClass* MqCreateObjectClass(int type, MqObjectClassManager* manager,
                                   MqPropertiesObject* owner);
// The plural name ("Parts") and the prefix ("Part:") of a type, translated; empty for
// another number.
KxString MqGetObjectClassTypeName(int type);
KxString MqGetObjectClassTypePrefix(int type);
