#pragma once
// Property descriptions: what one property of an object type is (its ID, the widget the
// property panel builds for it, label, help text, group, command keyword, limits or
// items). An object class builds its list once; each properties object makes its values
// from it and the command table one command per description. Descriptions are shared
// by reference: the class's list and every value hold one each.
//
// The fields are public: the classes fill them row by row from their tables.
#include "KxArray.h"           // item arrays of the enum description
#include "KxObject.h"          // base class
#include "KxOTemplateArray.h"  // the description list
#include "KxString.h"

class MqCommandItem;
class MqPropVal;

class MqPropInfo : public KxRefCountClass {
 public:
  // Description kinds; a value made from a description has the same kind number.
  enum Kind : int {
    kSeparator = 0,
    kInt = 1,
    kFloat = 2,
    kString = 3,
    kVector = 4,
    kBool = 5,
    kEnum = 6,
    kDynamicEnum = 7,
    kColor = 8,
    kFloatRange = 9,
    kPlane = 10,
    kItemSpec = 11,
    kResultID = 12,
    kVoid = 13,
    kHtml = 14,
  };

  // The widgets of the property panel (m_iEditorType); any other number gives none.
  enum EditorType : int {
    kEditorBlank = 1,
    kEditorCheckBox = 2,
    kEditorRadioRow = 3,
    kEditorRadioColumn = 4,
    kEditorComboBox = 5,
    kEditorIntEdit = 6,
    kEditorIntSpin = 7,
    kEditorFloatEdit = 8,
    kEditorFloatCheck = 9,
    kEditorFloatSlider = 10,
    kEditorFloatEditSlider = 11,
    kEditorStringEdit = 12,
    kEditorStringEditAbove = 13,
    kEditorFloatRange = 14,
    kEditorColor = 15,
    kEditorPlane = 16,
    kEditorItemSpec = 17,
    kEditorVectorEdit = 18,
    kEditorVectorEditPick = 19,
    kEditorResultIDBrowse = 20,
    kEditorPushButton = 21,
    kEditorHtml = 22,
  };

  static const int kNoIntLimit = 2147483647;
  static constexpr float kNoFloatLimit = 3.4028235e38f;

  int GetID() const { return m_iID; }
  int GetKind() const { return m_iKind; }

  // A new command for the command table (caller owns): the property ID as command ID,
  // "prefix keyword" as its text and the help text as its description. Null for a
  // separator, for a read-only description and when it cannot be allocated.
  virtual MqCommandItem* CreateCommandItem(const KxString& prefix);
  // A new value of the description's kind (caller owns); null for a separator or when
  // it cannot be allocated. The value holds a reference on the description.
  virtual MqPropVal* CreateValue(bool forCommand) = 0;
  // The value of a properties object, and a value that carries command text.
  MqPropVal* NewValue() { return CreateValue(false); }
  MqPropVal* NewCommandValue() { return CreateValue(true); }

  int m_iKind;
  int m_iID = -1;
  int m_iEditorType = 0;
  KxString m_sLabel;
  KxString m_sHelpText = u"";
  int m_iGroupID = -1;
  KxString m_sKeyword;
  int m_iSubTypeMask = -1;
  bool m_bReadOnly = false;
  bool m_bApplyImmediately = false;
  bool m_bNotifyOnChange = false;

 protected:
  explicit MqPropInfo(int kind);
  ~MqPropInfo() override;
  // The command with the parameter text; requiring a parameter when it is not empty.
  MqCommandItem* MakeCommandItem(const KxString& prefix, const KxString& parameters) const;
};

class MqPropInfoSeparator : public MqPropInfo {
 public:
  MqPropInfoSeparator();
  MqCommandItem* CreateCommandItem(const KxString& prefix) override;
  MqPropVal* CreateValue(bool forCommand) override;

 protected:
  ~MqPropInfoSeparator() override;
};

class MqPropInfoInt : public MqPropInfo {
 public:
  MqPropInfoInt();
  MqPropVal* CreateValue(bool forCommand) override;

  int m_iMin = kNoIntLimit;
  int m_iMax = kNoIntLimit;
  bool m_bPositive = false;
  int m_iSpinMin = 0;
  int m_iSpinMax = 100;
  int m_iSpinStep = 5;

 protected:
  ~MqPropInfoInt() override;
};

class MqPropInfoFloat : public MqPropInfo {
 public:
  MqPropInfoFloat();
  MqPropVal* CreateValue(bool forCommand) override;

  // A bound above 2.99e38 is not set.
  static bool IsLimitSet(float bound) { return bound <= 2.99e38f; }

  float m_fMin = kNoFloatLimit;
  float m_fMax = kNoFloatLimit;
  bool m_bPositive = false;
  bool m_bAutoAllowed = false;
  bool m_bUnitRange = true;
  float m_fSliderMin = kNoFloatLimit;
  float m_fSliderMax = kNoFloatLimit;
  float m_fSliderStep = kNoFloatLimit;

 protected:
  ~MqPropInfoFloat() override;
};

class MqPropInfoString : public MqPropInfo {
 public:
  MqPropInfoString();
  MqPropVal* CreateValue(bool forCommand) override;

 protected:
  ~MqPropInfoString() override;
};

class MqPropInfoVector : public MqPropInfo {
 public:
  MqPropInfoVector();
  MqPropVal* CreateValue(bool forCommand) override;

  bool m_bFlipButton = false;

 protected:
  ~MqPropInfoVector() override;
};

class MqPropInfoBool : public MqPropInfo {
 public:
  MqPropInfoBool();
  // Requires a parameter, shown as "{on | off}".
  MqCommandItem* CreateCommandItem(const KxString& prefix) override;
  MqPropVal* CreateValue(bool forCommand) override;

 protected:
  ~MqPropInfoBool() override;
};

class MqPropInfoEnum : public MqPropInfo {
 public:
  MqPropInfoEnum();
  // Requires a parameter, shown as "{" + the keywords joined by " | " + "}".
  MqCommandItem* CreateCommandItem(const KxString& prefix) override;
  MqPropVal* CreateValue(bool forCommand) override;

  // Appends one item; true.
  bool AddItem(const KxString& label, const KxString& keyword, int value);
  // The index of the one item whose keyword begins with the text in any letter case;
  // -1 when none or several do. `count` receives how many do.
  int FindItemByAbbreviation(const KxString& text, int* count) const;
  int GetNumItems() const { return m_asKeywords.GetCount(); }

  KxIntArray m_aiValues;
  KxStringArray m_asKeywords;
  KxStringArray m_asLabels;

 protected:
  ~MqPropInfoEnum() override;
};

class MqPropInfoDynamicEnum : public MqPropInfo {
 public:
  MqPropInfoDynamicEnum();
  MqPropVal* CreateValue(bool forCommand) override;

 protected:
  ~MqPropInfoDynamicEnum() override;
};

class MqPropInfoColor : public MqPropInfo {
 public:
  MqPropInfoColor();
  MqPropVal* CreateValue(bool forCommand) override;

 protected:
  ~MqPropInfoColor() override;
};

class MqPropInfoFloatRange : public MqPropInfo {
 public:
  MqPropInfoFloatRange();
  MqPropVal* CreateValue(bool forCommand) override;

 protected:
  ~MqPropInfoFloatRange() override;
};

class MqPropInfoPlane : public MqPropInfo {
 public:
  MqPropInfoPlane();
  MqPropVal* CreateValue(bool forCommand) override;

 protected:
  ~MqPropInfoPlane() override;
};

class MqPropInfoItemSpec : public MqPropInfo {
 public:
  MqPropInfoItemSpec();
  MqPropVal* CreateValue(bool forCommand) override;
  // Nodes (1) always; elements (4), element nodes (5) and coordinates (11) by their
  // flags; no other type.
  bool IsItemTypeAllowed(int itemType) const;

  bool m_bAllowCoordinate = true;
  bool m_bAllowElement = true;
  bool m_bAllowElementNode = true;

 protected:
  ~MqPropInfoItemSpec() override;
};

class MqPropInfoResultID : public MqPropInfo {
 public:
  MqPropInfoResultID();
  MqPropVal* CreateValue(bool forCommand) override;

  int m_iResultKind = 0;  // 0 scalar, 1 vector, 2 displacement results
  bool m_bAllowSection = false;

 protected:
  ~MqPropInfoResultID() override;
};

class MqPropInfoVoid : public MqPropInfo {
 public:
  MqPropInfoVoid();
  // Always a value of a properties object: an action carries no command text.
  MqPropVal* CreateValue(bool forCommand) override;

 protected:
  ~MqPropInfoVoid() override;
};

class MqPropInfoHtml : public MqPropInfo {
 public:
  MqPropInfoHtml();
  MqPropVal* CreateValue(bool forCommand) override;

 protected:
  ~MqPropInfoHtml() override;
};

// The descriptions of an object class, in display order; holds one reference on each.
class MqPropInfoIDPtrArray
    : public KxAIP<MqPropInfo*, KxARC<MqPropInfo*>, KxADP*, KxANP<MqPropInfo*, KxADP*>> {
 public:
  // Appends a separator of the group and sub-type mask; false when it cannot be made.
  bool AddSeparator(int groupID, int subTypeMask);
};
