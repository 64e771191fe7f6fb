/*
 * Finds the library item behind a cut plane, iso-surface or iso-volume object and moves property
 * values between the two. MqGetSceneItemLinks gathers the pointers afresh on each call and nothing
 * is kept between calls, so an index does not outlive a change to the manager's list. For iso
 * items MqApplyIsoItemValue and MqReadIsoItemValue run the whole exchange: links first, then the
 * table row for the property ID, then the code its role selects, with callbacks for rows the
 * object handles itself. Changes to results or to the visible-parts flag make the case leave its
 * cache before the redraw.
 */
#include "MqPOSceneItems.h"

#include "KxAPIPropertyIDs.h"
#include "KxCutPlaneManager.h"
#include "KxDatabase.h"
#include "KxFrameGenerator.h"
#include "KxFrameSetPartAttributes.h"
#include "KxIsoSurfaceManager.h"
#include "KxIsoVolumeManager.h"
#include "KxOCachingDatabase.h"
#include "KxPropertyValue.h"
#include "KxRange.h"
#include "KxViewManager.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqPropInfo.h"
#include "MqPropVal.h"
#include "MqPropertiesObject.h"
#include "MqViewCase.h"
#include "MqViewManager.h"

bool MqSceneItemLinks::IsComplete() const
{
  // The index test matters because definition and attributes are looked up by it. The database is
  // tested before its metadata is asked for, so the order of the terms must stay.
  return viewCase && items && index >= 0 && definition && attributes && database &&
         database->GetMetaData();
}

KxResultID MqSceneItemLinks::GetComputeResult() const
{
  // The class type decides which manager the base pointer really is, so the static casts hold only
  // while classType and items come from the same MqGetSceneItemLinks call. Items must not be null
  // here. A cut plane (32) falls through to the "no result" pair.
  if (classType == 64) return static_cast<KxIsoSurfaceManager*>(items)->GetIsoScalarResultID(index);
  if (classType == 8192)
    return static_cast<KxIsoVolumeManager*>(items)->GetIsoScalarResultID(index);
  return KxResultID(-1, -1);
}

// Fills the links from the case downwards and stops at the first one missing, leaving the rest at
// their defaults. A caller may therefore get a partly filled struct and has to test IsComplete or
// the single links it uses.
MqSceneItemLinks MqGetSceneItemLinks(const MqPropertiesObject& object)
{
  MqSceneItemLinks links;
  links.classType = object.GetClassType();
  MqObjectClass* objectClass = object.GetObjectClass();
  links.viewCase = objectClass ? objectClass->GetViewCase() : nullptr;
  if (!links.viewCase) return links;
  switch (object.GetClassType()) {
    case 32:
      links.items = links.viewCase->GetCutPlaneManager();
      break;
    case 64:
      links.items = links.viewCase->GetIsoSurfaceManager();
      break;
    case 8192:
      links.items = links.viewCase->GetIsoVolumeManager();
      break;
    default:
      break;
  }
  // Set before the test on items, so the database is present even when the class type has no
  // manager or the ID has no item.
  links.database = links.viewCase->GetDatabase();
  if (!links.items) return links;
  links.index = links.items->FindIndex(object.GetID());
  if (links.index < 0) return links;
  links.definition = links.items->GetDefinition(links.index);
  links.attributes = links.items->GetPartAttributes(links.index);
  return links;
}

void MqStopUsingCache(MqViewCase* viewCase)
{
  // Without an active view nothing is swapped, so the case stays on its cache.
  if (!viewCase || !MqGetActiveView()) return;
  auto* database = dynamic_cast<KxCachingDatabase*>(viewCase->GetDatabase());
  KxFrameGenerator* generator = viewCase->GetFrameGenerator();
  if (!database || !generator || !database->IsCacheInUse()) return;
  // The model is regenerated only after the swap has succeeded, since it has to be built from the
  // original data and not from the cache.
  if (database->SwapToOriginalInterface()) generator->GenerateDisplayModel(nullptr);
}

bool MqApplyItemAttribute(KxFrameSetPartAttributes& attributes, int libraryID,
                          const MqPropVal& value)
{
  // The draw style is the one integer among these attributes; any other ID is written as a
  // boolean.
  if (libraryID == KX_PI_PA_DRAW_STYLE) return attributes.SetInt(libraryID, value.GetInt());
  return attributes.SetBool(libraryID, value.GetBool());
}

void MqReadItemAttribute(const KxFrameSetPartAttributes& attributes, int libraryID,
                         MqPropVal& value, int* set)
{
  if (libraryID == KX_PI_PA_DRAW_STYLE) {
    value.SetInt(attributes.GetDrawStyle(), set);
    return;
  }
  KxPropertyValue read(libraryID);
  // A property the attributes cannot deliver reads as off, so the value still gets a defined
  // state.
  const bool on = attributes.GetProperty(libraryID, &read) && read.GetBool() != 0;
  value.SetBool(on, set);
}

void MqApplyItemColor(KxFrameSetPartAttributes& attributes, const MqPropVal& value)
{
  const KxColor3ub color = value.GetColor();
  // Bytes become fractions of 1: 255 gives 1.0 and 51 gives 0.2. The same colour goes to all four
  // material slots, which is why MqReadItemColor can read just one of them.
  const float rgb[3] = {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f};
  for (int id : {KX_PC_PA_AMBIENT_FRONT, KX_PC_PA_DIFFUSE_FRONT, KX_PC_PA_AMBIENT_BACK,
                 KX_PC_PA_DIFFUSE_BACK})
    attributes.SetMaterialColor(id, rgb);
}

void MqReadItemColor(const KxFrameSetPartAttributes& attributes, MqPropVal& value, int* set)
{
  const float* c = attributes.GetFrontDiffuse();
  // Clamps before the cast, because converting an out-of-range float to unsigned char is
  // undefined. The fraction is dropped: 0.5 gives 127.5 and is stored as 127, while 1.2 gives 306
  // and is cut to 255.
  const auto byte = [](float component) {
    const float scaled = component * 255.0f;
    return static_cast<unsigned char>(scaled <= 0.0f ? 0.0f : scaled >= 255.0f ? 255.0f : scaled);
  };
  value.SetColor(KxColor3ub(byte(c[0]), byte(c[1]), byte(c[2])), set);
}

bool MqResolveItemResult(const MqViewCase& viewCase, const MqPropVal& value, int kind,
                         KxResultID* result)
{
  KxIntCoord2D resolved = value.GetResultIDInSection(viewCase.GetCurrentResultSectionID());
  // "none" stays none: it needs no section.
  if (resolved.first < 0) {
    *result = KxResultID(-1, -1);
    return true;
  }
  // On failure `result` is left untouched, so the caller must not use it.
  if (!viewCase.ResolveResultSection(resolved, kind)) return false;
  *result = resolved;
  return true;
}

void MqReadItemResult(const MqViewCase& viewCase, const KxResultID& result, MqPropVal& value)
{
  // The section is dropped on purpose: result (7, 3) goes into the sheet as (7, -1). The sheet is
  // thus not tied to section 3, and MqResolveItemResult works with whatever section is current at
  // the next apply.
  value.SetResultID(KxIntCoord2D(result.first, -1), viewCase.GetDatabaseID());
}

void MqRedrawItemCase(const MqViewCase* viewCase)
{
  KxViewManager* views = MqGetViewManager();
  if (views && viewCase) views->RedrawViewsShowingFrameSet(viewCase->GetID(), false);
}

const MqIsoItemRow* MqFindIsoItemRow(const MqIsoItemRow* rows, int count, int propertyID)
{
  // The first row with the ID wins, so a property ID should appear once in a table.
  for (int i = 0; i < count; i++)
    if (rows[i].propertyID == propertyID) return &rows[i];
  return nullptr;
}

// Works in two passes over the role. The first switch finishes the rows that need no result; the
// four result roles break out of it, share one resolve step and are then stored by the second
// switch. The links must be complete, as they are used here without a test.
int MqApplyIsoItemRow(MqPropertiesObject& object, const MqSceneItemLinks& links,
                      const MqIsoItemRow& row, const MqPropVal& value, int* errorFlags,
                      int* updateFlags)
{
  KxResultID result;
  switch (row.role) {
    case MqIsoItemRow::kAttribute:
      if (!MqApplyItemAttribute(*links.attributes, row.libraryID, value)) {
        *errorFlags = MqPropVal::kUnchanged;
        // Negative tells MqApplyIsoItemValue to answer true but skip the callback, the notify call
        // and the redraw.
        return -1;
      }
      return 1;
    case MqIsoItemRow::kVisibleParts:
      links.definition->SetVisiblePartsOnly(value.GetBool());
      // The flag was set on the definition directly, past the manager, so the manager has to be
      // told which item changed.
      links.items->Touch(links.index);
      MqStopUsingCache(links.viewCase);
      return 1;
    case MqIsoItemRow::kColor:
      MqApplyItemColor(*links.attributes, value);
      return 1;
    case MqIsoItemRow::kCompute:
    case MqIsoItemRow::kMap:
    case MqIsoItemRow::kContour:
    case MqIsoItemRow::kVector:
      break;
    default:
      object.ReportError(u"Internal error applying properties.");
      *errorFlags = MqPropVal::kGeneralError;
      return 0;
  }
  // Only the vector row asks for a vector result; compute, map and contour rows all need a scalar
  // one. Nothing has been written to the item yet, so a failed resolve leaves it as it was.
  const int kind = row.role == MqIsoItemRow::kVector ? 1 : 0;
  if (!MqResolveItemResult(*links.viewCase, value, kind, &result)) {
    *errorFlags = MqPropVal::kNotInSection;
    return 0;
  }
  *updateFlags = 5;
  switch (row.role) {
    case MqIsoItemRow::kCompute:
      // Both managers have this setter but it is reached through the derived types, hence the cast
      // by class type. The update flags grow from 5 to 21, which adds bit 16 for a new compute
      // result.
      if (links.classType == 64)
        static_cast<KxIsoSurfaceManager*>(links.items)->SetIsoScalarResultID(links.index, result);
      else
        static_cast<KxIsoVolumeManager*>(links.items)->SetIsoScalarResultID(links.index, result);
      *updateFlags = 21;
      break;
    case MqIsoItemRow::kMap:
      links.items->SetMapScalarResultID(links.index, result);
      // Result and switch change together: result 3 turns fringe colours on, and "none" (-1) turns
      // them off. The contour row below keeps the same rule for its lines.
      links.attributes->SetBool(KX_PB_PA_DRAW_FRINGE_COLORS, result.first >= 0);
      break;
    case MqIsoItemRow::kContour:
      links.items->SetContourResultID(links.index, result);
      links.attributes->SetBool(KX_PB_PA_CONTOUR_LINES, result.first >= 0);
      break;
    default:
      links.items->SetMapVectorResultID(links.index, result);
      break;
  }
  MqStopUsingCache(links.viewCase);
  return 1;
}

// The result rows do not touch `set`, so it stays at the caller's 0 and they count as changed on
// each read. The other shared rows report through it whether the value really differed.
void MqReadIsoItemRow(const MqSceneItemLinks& links, const MqIsoItemRow& row, MqPropVal& value,
                      int* set)
{
  const KxSceneItemDefinition& definition = *links.definition;
  switch (row.role) {
    case MqIsoItemRow::kAttribute:
      MqReadItemAttribute(*links.attributes, row.libraryID, value, set);
      break;
    case MqIsoItemRow::kVisibleParts:
      value.SetBool(definition.GetVisiblePartsOnly(), set);
      break;
    case MqIsoItemRow::kColor:
      MqReadItemColor(*links.attributes, value, set);
      break;
    case MqIsoItemRow::kCompute:
      MqReadItemResult(*links.viewCase, links.GetComputeResult(), value);
      break;
    case MqIsoItemRow::kMap:
      MqReadItemResult(*links.viewCase, definition.GetMapScalarResultID(), value);
      break;
    case MqIsoItemRow::kContour:
      MqReadItemResult(*links.viewCase, definition.GetContourResultID(), value);
      break;
    case MqIsoItemRow::kVector:
      MqReadItemResult(*links.viewCase, definition.GetMapVectorResultID(), value);
      break;
    default:
      *set = MqPropVal::kUnchanged;
      break;
  }
}

bool MqReadIsoComputeRange(MqViewCase& viewCase, const KxResultID& result, MqPropVal& value,
                           float* low, float* high)
{
  auto* number = dynamic_cast<MqPropValFloat*>(&value);
  // With a value of another type, `low` and `high` are not written.
  if (!number) return false;
  if (result.first < 0) {
    number->SetRange(0.0f, 0.0f);
    *low = *high = 0.0f;
    return false;
  }
  KxFloatRangeID range;
  // Slider range, `low` and `high` all keep their former contents when no valid range is found;
  // only the "no result" branch above zeroes them.
  if (!viewCase.GetScalarResultRange(result, &range) || !range.IsValid()) return false;
  *low = range.min;
  *high = range.max;
  number->SetRange(range.min, range.max);
  return true;
}

bool MqApplyIsoItemValue(MqPropertiesObject& object, const MqIsoItemRow* rows, int count, int index,
                         int* errorFlags, int* updateFlags, const MqIsoOwnApply& own,
                         const MqIsoOwnApply& afterShared)
{
  int ignoredErrors = 0, ignoredUpdates = 0;
  if (!errorFlags) errorFlags = &ignoredErrors;
  if (!updateFlags) updateFlags = &ignoredUpdates;
  *errorFlags = 0;
  *updateFlags = 0;
  const MqSceneItemLinks links = MqGetSceneItemLinks(object);
  MqPropVal* value = index >= 0 && index < object.GetNumValues() ? object.GetValue(index) : nullptr;
  if (!value || !links.IsComplete()) return false;
  const MqIsoItemRow* row = MqFindIsoItemRow(rows, count, value->GetID());
  if (!row) {
    object.ReportError(u"Internal error applying properties.");
    *errorFlags = MqPropVal::kGeneralError;
    return false;
  }
  if (row->role == MqIsoItemRow::kOwn) {
    // Own rows leave the cache here, after the callback has changed the item. The callback gets no
    // flag words, so the update flags stay 0 unless it reaches them by itself.
    own(links, *row, *value);
    MqStopUsingCache(links.viewCase);
  } else {
    const int done = MqApplyIsoItemRow(object, links, *row, *value, errorFlags, updateFlags);
    // Ends early for both 0 and -1: a failure answers false, an unchanged attribute answers true.
    if (done <= 0) return done < 0;
    afterShared(links, *row, *value);
  }
  MqPropInfo* info = object.GetPropInfo(index);
  // Comes after the item holds the new value, so a handler that reads the item back sees the
  // applied state.
  if (info && info->m_bNotifyOnChange) object.OnValueChanged(value);
  MqRedrawItemCase(links.viewCase);
  return true;
}

bool MqReadIsoItemValue(MqPropertiesObject& object, const MqIsoItemRow* rows, int count, int index,
                        int* flags, const MqIsoOwnRead& own)
{
  int ignored = 0;
  if (!flags) flags = &ignored;
  *flags = MqPropVal::kUnchanged;
  MqPropVal* value = index >= 0 && index < object.GetNumValues() ? object.GetValue(index) : nullptr;
  // An index outside the sheet is no error: the answer is true with the unchanged flag.
  if (!value) return true;
  const MqSceneItemLinks links = MqGetSceneItemLinks(object);
  if (!links.IsComplete()) return false;
  *flags = 0;
  int set = 0;
  const MqIsoItemRow* row = MqFindIsoItemRow(rows, count, value->GetID());
  if (!row) {
    set = MqPropVal::kUnchanged;
  } else if (row->role == MqIsoItemRow::kOwn) {
    own(links, *row, *value, &set);
  } else if (row->role == MqIsoItemRow::kInfo) {
    // The page always counts as changed.
    value->SetString(links.classType == 64 ? links.viewCase->MakeIsoSurfaceReport(object.GetID())
                                           : links.viewCase->MakeIsoVolumeReport(object.GetID()),
                     nullptr);
  } else {
    MqReadIsoItemRow(links, *row, *value, &set);
  }
  // Returning here keeps OnValueChanged from running for a value that stayed the same.
  if (set & MqPropVal::kUnchanged) {
    *flags = MqPropVal::kUnchanged;
    return true;
  }
  MqPropInfo* info = object.GetPropInfo(index);
  if (info && info->m_bNotifyOnChange) object.OnValueChanged(value);
  return true;
}

int MqAddIsoItem(const MqPropertiesObject& object, const KxResultID& result)
{
  const MqSceneItemLinks found = MqGetSceneItemLinks(object);
  if (!found.items || found.items->Add(object.GetID(), false) < 0) return -1;
  // Looked up again because the first links were taken before the item existed and so carry no
  // index, definition or attributes.
  MqSceneItemLinks links = MqGetSceneItemLinks(object);
  if (links.index < 0) return -1;
  if (links.classType == 64)
    static_cast<KxIsoSurfaceManager*>(links.items)->SetIsoScalarResultID(links.index, result);
  else
    static_cast<KxIsoVolumeManager*>(links.items)->SetIsoScalarResultID(links.index, result);
  links.items->SetMapScalarResultID(links.index, result);
  // Fringe colours by the rule of the map row: the managers start with them on, which
  // without a map result would colour the item by its iso values, a look its saved sheet
  // (map: none) cannot bring back.
  if (links.attributes) links.attributes->SetBool(KX_PB_PA_DRAW_FRINGE_COLORS, result.first >= 0);
  if (KxFrameGenerator* generator = links.viewCase->GetFrameGenerator())
    links.items->SetSetFilter(generator->GetSetMask(), generator->GetSetValue());
  return links.index;
}

void MqRemoveSceneItem(const MqPropertiesObject& object)
{
  // Removal goes by ID, so the index is not needed and an incomplete item can still be removed.
  const MqSceneItemLinks links = MqGetSceneItemLinks(object);
  if (links.items) links.items->Remove(object.GetID());
}
