#pragma once
// Property values: the setting of one property of one object. A value reads and writes
// two texts, the command text (also logged and shown in messages) and the workspace
// text, compares itself with another value of the same property and takes over the
// content of a value made for a command.
//
// Operations that report take `flags`, a word that may be null, and OR result bits into
// it; they never clear bits they do not own. A failed setter or parse leaves the value as
// it was. Command input is parsed into a value made for commands and then assigned, so an
// object's value only ever sees finished content.
#include "KxArray.h"    // item lists of the dynamic enum
#include "KxColor.h"    // KxColor3ub returned by value
#include "KxIntPair.h"  // KxIntCoord2D, KxPartItem
#include "KxOTemplateArray.h"
#include "KxRange.h"  // KxFloatRange returned by value
#include "KxString.h"
#include "KxVector.h"  // KxVector returned by value

class KxDataResultInfo;
class KxFrame;
class KxFrameSet;
class MqPropInfo;
class MqPropInfoEnum;
class MqPropInfoFloat;
class MqPropInfoInt;
class MqPropInfoItemSpec;
class MqPropInfoResultID;
class MqDatabase;

class MqPropVal {
 public:
  // Result flags.
  enum : int {
    kMissing = 1,             // nothing given
    kIncomplete = 2,          // too few parts
    kIllegal = 4,             // not acceptable
    kOutOfRange = 8,          // outside the limits
    kAmbiguous = 16,          // an abbreviation fits several items
    kNotInSection = 32,       // result not defined for the current result section
    kGeneralError = 256,      // the value cannot take this input at all
    kUnchanged = 0x10000000,  // the new content equals the old one (no error)
  };

  // Takes one reference on the description (null allowed).
  MqPropVal(int kind, int id, MqPropInfo* info, bool forCommand);
  virtual ~MqPropVal();
  MqPropVal(const MqPropVal&) = delete;
  MqPropVal& operator=(const MqPropVal&) = delete;

  int GetKind() const { return m_iKind; }
  int GetID() const { return m_iID; }
  MqPropInfo* GetPropInfo() const { return m_pPropInfo; }
  bool IsEnabled() const { return m_bEnabled; }
  void SetEnabled(bool enabled) { m_bEnabled = enabled; }
  bool IsForCommand() const { return m_bForCommand; }

  // Slots 1-23 in their order.
  virtual bool IsEqual(const MqPropVal& other) const = 0;
  virtual KxString ToText() const = 0;
  virtual KxString ToSaveText() const;
  virtual KxString GetString() const;
  virtual bool GetBool() const;
  virtual int GetInt() const;
  virtual float GetFloat() const;
  virtual KxVector GetVector() const;
  virtual KxColor3ub GetColor() const;
  virtual KxFloatRange GetFloatRange() const;
  virtual KxIntCoord2D GetResultIDInSection(int sectionID) const;
  virtual KxIntCoord2D GetResultID() const;
  virtual bool FromText(const KxString& text, int* flags) = 0;
  // The base reads the workspace text as command text.
  virtual bool FromSaveText(const KxString& text);
  virtual bool SetString(const KxString& text, int* flags);
  virtual bool SetBool(bool value, int* flags);
  virtual bool SetInt(int value, int* flags);
  virtual bool SetFloat(float value, int* flags);
  virtual bool SetVector(const KxVector& value, int* flags);
  virtual bool SetColor(const KxColor3ub& value, int* flags);
  virtual bool SetFloatRange(const KxFloatRange& value, int* flags);
  virtual bool SetResultID(const KxIntCoord2D& result, int databaseID);
  virtual bool Assign(const MqPropVal& other, int* flags) = 0;

  // The message of the first error bit set, tested in the order 1, 2, 4, 8, 16, 256,
  // 32; false with "Unknown error" when none of them is set.
  static bool GetErrorText(int flags, KxString& text);

 protected:
  static void AddFlags(int* flags, int bits)
  {
    if (flags) *flags |= bits;
  }
  // Records the error bit; false.
  static bool Fail(int* flags, int bit)
  {
    AddFlags(flags, bit);
    return false;
  }
  // Records the unchanged bit when `same`; true.
  static bool Stored(int* flags, bool same)
  {
    if (same) AddFlags(flags, kUnchanged);
    return true;
  }

  int m_iKind;
  int m_iID;
  MqPropInfo* m_pPropInfo;
  bool m_bEnabled = true;
  bool m_bForCommand;
};

// The values of a properties object, owned: removing one deletes it.
class MqPropValIDPtrArray : public KxTemplateIPArray_NRP<MqPropVal*> {};

class MqPropValInt : public MqPropVal {
 public:
  MqPropValInt(int id, MqPropInfoInt* info, bool forCommand);
  ~MqPropValInt() override;

  bool IsEqual(const MqPropVal& other) const override;
  KxString ToText() const override;
  int GetInt() const override { return m_iValue; }
  float GetFloat() const override { return float(m_iValue); }
  // A number that does not fit an int, or none, is illegal (4).
  bool FromText(const KxString& text, int* flags) override;
  // 8 when the description's positive flag, minimum or maximum refuses the number.
  bool SetInt(int value, int* flags) override;
  bool Assign(const MqPropVal& other, int* flags) override;

  void SetSpinRange(int min, int max, int step);
  int GetSpinMin() const { return m_iSpinMin; }
  int GetSpinMax() const { return m_iSpinMax; }
  int GetSpinStep() const { return m_iSpinStep; }

 private:
  int m_iValue = 0;
  int m_iSpinMin = 0;
  int m_iSpinMax = 100;
  int m_iSpinStep = 5;
};

class MqPropValFloat : public MqPropVal {
 public:
  MqPropValFloat(int id, MqPropInfoFloat* info, bool forCommand);
  ~MqPropValFloat() override;

  bool IsEqual(const MqPropVal& other) const override;
  // "auto" in auto mode, else the number ("%g").
  KxString ToText() const override;
  // "%f %f %f %d": number, slider range and auto flag.
  KxString ToSaveText() const override;
  // Cut towards zero, held inside the int range.
  int GetInt() const override;
  float GetFloat() const override { return m_fValue; }
  // A finite number leaves auto mode; "auto" (any letter case) enters it when the
  // description allows it; anything else is illegal (4).
  bool FromText(const KxString& text, int* flags) override;
  // Every word that is missing or no finite number keeps what the value holds (the
  // number falls back to 0). Never fails.
  bool FromSaveText(const KxString& text) override;
  // 8 when the description's positive flag or limits refuse the number; the auto flag
  // stays as it is.
  bool SetFloat(float value, int* flags) override;
  bool Assign(const MqPropVal& other, int* flags) override;

  bool IsAuto() const { return m_bAuto; }
  void SetAuto(bool on) { m_bAuto = on; }
  // The slider range of the panel's slider editors; it does not limit the value.
  float GetRangeLow() const { return m_fRangeLow; }
  float GetRangeHigh() const { return m_fRangeHigh; }
  void SetRange(float low, float high)
  {
    m_fRangeLow = low;
    m_fRangeHigh = high;
  }

 private:
  float m_fValue = 0.0f;
  float m_fRangeLow = 0.0f;
  float m_fRangeHigh = 0.0f;
  bool m_bAuto = false;
};

// Text stored verbatim (blank text included); parsing never fails nor reports
// "unchanged".
class MqPropValString : public MqPropVal {
 public:
  MqPropValString(int id, MqPropInfo* info, bool forCommand);
  ~MqPropValString() override;

  bool IsEqual(const MqPropVal& other) const override;
  KxString ToText() const override { return m_sText; }
  KxString GetString() const override { return m_sText; }
  bool FromText(const KxString& text, int* flags) override;
  bool SetString(const KxString& text, int* flags) override;
  bool Assign(const MqPropVal& other, int* flags) override;

 protected:
  MqPropValString(int kind, int id, MqPropInfo* info, bool forCommand);

 private:
  KxString m_sText;
};

class MqPropValHtml : public MqPropValString {
 public:
  MqPropValHtml(int id, MqPropInfo* info, bool forCommand);
  ~MqPropValHtml() override;
};

class MqPropValVector : public MqPropVal {
 public:
  MqPropValVector(int id, MqPropInfo* info, bool forCommand);
  ~MqPropValVector() override;

  bool IsEqual(const MqPropVal& other) const override;
  KxString ToText() const override;
  KxVector GetVector() const override { return m_vValue; }
  // Three numbers; fewer are incomplete (2), a component that is no finite number is
  // illegal (4).
  bool FromText(const KxString& text, int* flags) override;
  bool SetVector(const KxVector& value, int* flags) override;
  bool Assign(const MqPropVal& other, int* flags) override;

 private:
  KxVector m_vValue;
};

class MqPropValBool : public MqPropVal {
 public:
  MqPropValBool(int id, MqPropInfo* info, bool forCommand);
  ~MqPropValBool() override;

  bool IsEqual(const MqPropVal& other) const override;
  KxString ToText() const override;  // "on" or "off"
  bool GetBool() const override { return m_bValue; }
  int GetInt() const override { return m_bValue ? 1 : 0; }
  // on/true/yes/1 and off/false/no/0 in any letter case; anything else, blank text
  // included, is illegal (4).
  bool FromText(const KxString& text, int* flags) override;
  bool SetBool(bool value, int* flags) override;
  bool SetInt(int value, int* flags) override;
  bool Assign(const MqPropVal& other, int* flags) override;

 private:
  bool m_bValue = false;
};

// An index into the items of its MqPropInfoEnum.
class MqPropValEnum : public MqPropVal {
 public:
  MqPropValEnum(int id, MqPropInfoEnum* info, bool forCommand);
  ~MqPropValEnum() override;

  bool IsEqual(const MqPropVal& other) const override;
  // The item's keyword; empty without an item.
  KxString ToText() const override;
  // The item's value; -1 without an item.
  int GetInt() const override;
  // A keyword in any letter case, else the one keyword the text begins (4 none, 16
  // several).
  bool FromText(const KxString& text, int* flags) override;
  // The first item with that value; 4 when none has it.
  bool SetInt(int value, int* flags) override;
  bool Assign(const MqPropVal& other, int* flags) override;

  int GetIndex() const { return m_iIndex; }

 private:
  const MqPropInfoEnum* EnumInfo() const;
  int m_iIndex = 0;
};

class MqPropValColor : public MqPropVal {
 public:
  MqPropValColor(int id, MqPropInfo* info, bool forCommand);
  ~MqPropValColor() override;

  bool IsEqual(const MqPropVal& other) const override;
  KxString ToText() const override;  // "%d %d %d"
  KxColor3ub GetColor() const override { return m_color; }
  // Three numbers (2 fewer, 4 one outside 0..255).
  bool FromText(const KxString& text, int* flags) override;
  bool SetColor(const KxColor3ub& value, int* flags) override;
  bool Assign(const MqPropVal& other, int* flags) override;

 private:
  KxColor3ub m_color;
};

class MqPropValFloatRange : public MqPropVal {
 public:
  MqPropValFloatRange(int id, MqPropInfo* info, bool forCommand);
  ~MqPropValFloatRange() override;

  bool IsEqual(const MqPropVal& other) const override;
  KxString ToText() const override;  // "%g %g"
  KxFloatRange GetFloatRange() const override { return m_range; }
  // Two numbers (2 fewer; 4 for an undefined or inverted range or a bound that is no
  // finite number).
  bool FromText(const KxString& text, int* flags) override;
  bool SetFloatRange(const KxFloatRange& value, int* flags) override;
  bool Assign(const MqPropVal& other, int* flags) override;

 private:
  KxFloatRange m_range{0.0f, 0.0f};
};

// The plane a*x + b*y + c*z + d = 0.
class MqPropValPlane : public MqPropVal {
 public:
  MqPropValPlane(int id, MqPropInfo* info, bool forCommand);
  ~MqPropValPlane() override;

  // Planes compare after scaling to a unit normal, each number within KxFloatEqual.
  bool IsEqual(const MqPropVal& other) const override;
  KxString ToText() const override;  // "%g %g %g %g"
  // Four numbers (2 fewer, 4 one that is no finite number); never reports "unchanged".
  bool FromText(const KxString& text, int* flags) override;
  bool Assign(const MqPropVal& other, int* flags) override;

  void GetPlane(float* a, float* b, float* c, float* d) const;
  // Reports "unchanged" when the planes compare equal; true.
  bool SetPlane(float a, float b, float c, float d, int* flags);

 private:
  bool SamePlane(const float* other) const;
  float m_afPlane[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// The value of an action button: no content, never equal, so the action always runs.
class MqPropValVoid : public MqPropVal {
 public:
  MqPropValVoid(int id, MqPropInfo* info, bool forCommand);
  ~MqPropValVoid() override;

  bool IsEqual(const MqPropVal&) const override { return false; }
  KxString ToText() const override;
  bool FromText(const KxString&, int*) override { return true; }
  bool Assign(const MqPropVal&, int*) override { return true; }
};

// One item chosen from a list that the owning properties object fills at run time (sets,
// states, cases, plots): ids, names written to the workspace, optional labels for the
// panel. A value made for a command keeps text it cannot resolve as a pending name.
class MqPropValDynamicEnum : public MqPropVal {
 public:
  MqPropValDynamicEnum(int id, MqPropInfo* info, bool forCommand);
  ~MqPropValDynamicEnum() override;

  // Equal selected IDs and pending names equal in any letter case.
  bool IsEqual(const MqPropVal& other) const override;
  // The name of the selected item (GetItemName).
  KxString ToText() const override;
  // "%d %d" with the selected ID and the item count, then ' %d:"%s"' per item. A double
  // quote inside a name is written as ' so that it cannot end the quoted name early.
  KxString ToSaveText() const override;
  int GetInt() const override { return m_iSelectedID; }
  // With items: a name or label (an exact match in any letter case, else the one that
  // begins with the text; 1 blank, 16 several, 4 none). Without items: a value made for
  // a command keeps the text as pending name; any other fails with 256.
  bool FromText(const KxString& text, int* flags) override;
  // Reads what ToSaveText writes. A count of 0 or less, or a text without items, keeps
  // the items; otherwise the items read replace them, at most the count and never more
  // than the text holds. Never fails.
  bool FromSaveText(const KxString& text) override;
  // A pending name is resolved like FromText; an ID must be an item (4), or, without
  // items, is taken by a value made for a command only (256 for any other).
  bool Assign(const MqPropVal& other, int* flags) override;

  // Labels are replaced by a copy of `labels`, or emptied without.
  bool SetItems(const KxIntArray& ids, const KxStringArray& names,
                const KxStringArray* labels = nullptr);
  void ClearItems();
  // At the front with `front`, else appended; false when the lists cannot grow.
  bool AddItem(int id, const KxString& name, bool front);
  // Removes the ID and its name (not a label); false when absent.
  bool RemoveItem(int id);
  const KxIntArray& GetItemIDs() const { return m_aiIDs; }
  const KxStringArray& GetItemNames() const { return m_asNames; }
  const KxStringArray& GetItemLabels() const { return m_asLabels; }
  int GetNumItems() const { return m_aiIDs.GetCount(); }
  int FindItemIndex(int id) const { return m_aiIDs.Find(id); }
  // Selects the ID and clears the pending name.
  void Select(int id);
  void SetSelection(int id, const KxString& pendingName);
  int GetSelectedID() const { return m_iSelectedID; }
  const KxString& GetPendingName() const { return m_sPendingName; }
  // The name (label) of the selected item; when blank the pending name; when that is
  // blank too "UNKNOWN".
  KxString GetItemName() const;
  KxString GetItemLabel() const;
  // The index of the item the text names: an exact name in any letter case, else the
  // one name that begins with it, else (when no name began with it and every item has a
  // label) the same over the labels; -1 when none or several. `count` receives how
  // many matched.
  int FindItemByText(const KxString& text, int* count) const;
  int FindIDByText(const KxString& text, int* count) const;

 private:
  KxString NameOrPending(const KxStringArray& names) const;
  KxIntArray m_aiIDs;
  KxStringArray m_asNames;
  KxStringArray m_asLabels;
  int m_iSelectedID = -1;
  KxString m_sPendingName;
};

// One item of the model (a node, an element, an element node) or a coordinate. Item
// types are the library's: 0 none, 1 node, 4 element, 5 element node, 11 coordinate.
class MqPropValItemSpec : public MqPropVal {
 public:
  MqPropValItemSpec(int id, MqPropInfoItemSpec* info, bool forCommand);
  ~MqPropValItemSpec() override;

  bool IsEqual(const MqPropVal& other) const override;
  // The type keyword, a blank and the short item text.
  KxString ToText() const override;
  // "%d %d %d %d" type, part index, item number, user-ID flag; the part item's five ints
  // and byte; " %f %f %f" with the coordinate when it is defined.
  KxString ToSaveText() const override;
  // "node|element|elementnode|coordinate item": 1 blank, 2 a word missing, 4 an unknown
  // or refused type or an unreadable item. Never reports "unchanged".
  bool FromText(const KxString& text, int* flags) override;
  // Missing or unreadable words give defaults; never fails.
  bool FromSaveText(const KxString& text) override;
  bool Assign(const MqPropVal& other, int* flags) override;

  int GetItemType() const { return m_iItemType; }
  void SetItemType(int itemType) { m_iItemType = itemType; }
  const KxVector& GetCoordinate() const { return m_vCoordinate; }
  void SetCoordinate(const KxVector& point) { m_vCoordinate = point; }
  int GetPartIndex() const { return m_iPartIndex; }
  int GetItemNumber() const { return m_iItemNumber; }
  bool IsUserID() const { return m_bUserID; }
  const KxPartItem& GetStoredPartItem() const { return m_partItem; }
  // The coordinate becomes (0, 0, 0).
  void Set(int partIndex, int itemNumber, bool isUserID, const KxPartItem& partItem);
  void Reset();
  // The short item text: "%g %g %g" for a coordinate; else "part:" (1-based) when the
  // part is known, the user ID or "#" and the 1-based index, ".sub-item" when there is
  // one; empty without an item number.
  KxString GetDisplayText() const;
  // Reads the short item text for the current item type; false, with the value as it
  // was, when it cannot be read. Blank text resets the value. An empty item after ":"
  // gives the part with no item.
  bool SetDisplayText(const KxString& text);
  // Takes a picked part item of the frame set: the user ID of the node or element when
  // the part has one, else its index; the part index from the frame set. False, with
  // the value as it was, for coordinates and when the part is not in the database.
  bool SetFromPick(const KxFrameSet* frameSet, int itemType, const KxPartItem& partItem);
  // The part item of the value in the frame: the stored one when it is complete, else
  // found from the part index and item number (and stored). False when it cannot be
  // found or for coordinates.
  bool GetPartItem(const KxFrame* frame, KxPartItem& partItem);

  // The keyword of an item type ("node", "element", "elementnode", "coordinate"); empty
  // for another type.
  static KxString GetItemTypeKeyword(int itemType);

 private:
  struct Content;
  bool ReadDisplayText(const KxString& text, int itemType, Content& out) const;
  void Take(const Content& content);

  int m_iItemType = 0;
  KxPartItem m_partItem;
  int m_iPartIndex = -1;
  int m_iItemNumber = -1;
  bool m_bUserID = false;
  KxVector m_vCoordinate;
};

// A result (and optionally a result section) of a database. A value made for a command
// holds the text until an object's value resolves it against its own database.
class MqPropValResultID : public MqPropVal {
 public:
  MqPropValResultID(int id, MqPropInfoResultID* info, bool forCommand);
  ~MqPropValResultID() override;

  // Equal results, databases and pending texts.
  bool IsEqual(const MqPropVal& other) const override;
  // The pending text; else the result's name in double quotes (with the section's name
  // in double quotes after a blank when it has one); "DB not found!", "ERROR!" or "None"
  // in double quotes when there is no database, no such result or no result.
  KxString ToText() const override;
  // "%d %d %d %d": database, location filter, result, section.
  KxString ToSaveText() const override;
  KxIntCoord2D GetResultIDInSection(int sectionID) const override;
  KxIntCoord2D GetResultID() const override { return m_result; }
  // A value made for a command keeps the text; any other fails with 256.
  bool FromText(const KxString& text, int* flags) override;
  // Missing or unreadable words give defaults; never fails.
  bool FromSaveText(const KxString& text) override;
  // Stores the result and the database; true.
  bool SetResultID(const KxIntCoord2D& result, int databaseID) override;
  // Takes a resolved result, or resolves the other's text against this value's
  // database: "name" or "name section", names in double quotes or abbreviated, a name
  // with blanks whole; "none" clears the result. False with 4 (no such result or section, or a section where none
  // is allowed), 16 (several sections fit) or no bit when the database is gone; the
  // value stays as it was then.
  bool Assign(const MqPropVal& other, int* flags) override;

  // Result undefined, database -1, location filter 99, no pending text.
  void Reset();
  int GetDatabaseID() const { return m_iDatabaseID; }
  int GetLocationFilter() const { return m_iLocationFilter; }
  void SetLocationFilter(int filter) { m_iLocationFilter = filter; }
  const KxString& GetPendingText() const { return m_sPendingText; }

 private:
  int ResultKind() const;
  // The result of the name in the section (blank: the result's first); false with the
  // refusal's flag in `refusal` unless one is there already.
  bool ResolvePendingName(const MqDatabase& database, const KxString& resultName,
                          const KxString& sectionName, KxIntCoord2D& chosen, int& refusal) const;
  KxIntCoord2D m_result;
  int m_iDatabaseID = -1;
  int m_iLocationFilter = 99;
  KxString m_sPendingText;
};
