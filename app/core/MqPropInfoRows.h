#pragma once
// Description tables: a class that lists its property descriptions as rows makes each
// description from its row. Labels and help texts of a row are translated by the class.
#include "MqPropInfo.h"

class MqObjectClass;

// One item of an enumeration: keyword, label, value.
struct MqPropInfoEnumItem {
  const char16_t* keyword;
  const char* label;
  int value;
};

// One description of a class's table. A null keyword makes no command; a float bound
// or slider step of kNoFloatLimit is not set.
struct MqPropInfoRow {
  enum Flag : int {
    kReadOnly = 1,
    kApplyImmediately = 2,
    kNotifyOnChange = 4,
    kFlipButton = 8,
    kPositive = 16,        // an int or float that must be above 0
    kAutoAllowed = 32,     // a float that may be switched to "auto"
    kSliderBounds = 64,    // a float's min and max bound its slider, not its value
    kVectorResult = 128,   // a result row offers vector results (else scalar ones)
    kNoUnitRange = 256,    // a float's value is not confined to the unit range
    kNodeOrPoint = 512,    // an item-spec row takes nodes and coordinates only
    kAllowSection = 1024,  // a result row may name a result section
    kNoCoordinate = 2048,  // an item-spec row takes model items only
  };

  int id;
  const char16_t* keyword;
  int kind;
  int editor;
  const char* label;
  int group;
  const char* help;
  int flags = 0;
  float min = MqPropInfo::kNoFloatLimit;
  float max = MqPropInfo::kNoFloatLimit;
  float sliderStep = MqPropInfo::kNoFloatLimit;
  const MqPropInfoEnumItem* items = nullptr;
  int numItems = 0;
  // The object sub-types the row applies to (a separator's too); -1 all.
  int subTypeMask = -1;
};

// A new description of the row (the caller takes its reference), texts translated by the
// class; null for a separator row, a kind without a table form or when it cannot be made.
MqPropInfo* MqCreatePropInfo(const MqPropInfoRow& row, const MqObjectClass& owner);
// Appends the rows' descriptions, a separator for each separator row (with the row's
// group and sub-type mask); false at the first that cannot be made or added.
bool MqAddPropInfoRows(MqPropInfoIDPtrArray& list, const MqPropInfoRow* rows, int count,
                       const MqObjectClass& owner);

// The row with its enumeration items.
template <int N>
MqPropInfoRow MqEnumRow(MqPropInfoRow row, const MqPropInfoEnumItem (&items)[N])
{
  row.items = items;
  row.numItems = N;
  return row;
}

// The row for the object sub-types of the mask only.
inline MqPropInfoRow MqSubTypeRow(MqPropInfoRow row, int subTypeMask)
{
  row.subTypeMask = subTypeMask;
  return row;
}
