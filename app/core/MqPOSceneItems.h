#pragma once
// What the properties objects of a case's scene items (cut planes, iso-surfaces and
// iso-volumes) share: reaching their library item through the case, the appearance flags
// of its part attributes, results resolved in the current section, and leaving the
// database's cache when the items change.
#include <functional>

#include "KxIntPair.h"  // results are held by value

class KxDatabase;
class KxFrameSetPartAttributes;
class KxSceneItemDefinition;
class KxSceneItemListManager;
class MqPropVal;
class MqPropertiesObject;
class MqViewCase;

// The library item of an object of class type 32, 64 or 8192, found by the object's ID.
struct MqSceneItemLinks {
  MqViewCase* viewCase = nullptr;
  KxSceneItemListManager* items = nullptr;
  int index = -1;
  KxSceneItemDefinition* definition = nullptr;
  KxFrameSetPartAttributes* attributes = nullptr;
  KxDatabase* database = nullptr;
  // The item's compute result (iso-surfaces and iso-volumes).
  KxResultID GetComputeResult() const;
  int classType = 0;

  // Case, manager, item with definition and attributes, database and its metadata.
  bool IsComplete() const;
};
MqSceneItemLinks MqGetSceneItemLinks(const MqPropertiesObject& object);

// A case whose database reads from its cache goes back to the source data and regenerates
// its display model, so that changed scene items are computed from full results. Nothing
// without an active view or when no cache is in use.
void MqStopUsingCache(MqViewCase* viewCase);

// A boolean appearance value (library part-attribute ID) or the draw style (16002) applied;
// false when it did not change.
bool MqApplyItemAttribute(KxFrameSetPartAttributes& attributes, int libraryID,
                          const MqPropVal& value);
// Reads it into the value; the value's set flags go to `set`.
void MqReadItemAttribute(const KxFrameSetPartAttributes& attributes, int libraryID,
                         MqPropVal& value, int* set);
// Front and back ambient and diffuse colour from the value's bytes.
void MqApplyItemColor(KxFrameSetPartAttributes& attributes, const MqPropVal& value);
// The front diffuse colour, each component times 255 and cut.
void MqReadItemColor(const KxFrameSetPartAttributes& attributes, MqPropVal& value, int* set);

// The value's result in the case's current section, resolved for the kind (0 scalar,
// 1 vector); false when the result is not defined for that section.
bool MqResolveItemResult(const MqViewCase& viewCase, const MqPropVal& value, int kind,
                         KxResultID* result);
// The item's result given to the value with section -1 and the case's database.
void MqReadItemResult(const MqViewCase& viewCase, const KxResultID& result, MqPropVal& value);

// Every view showing the case redrawn.
void MqRedrawItemCase(const MqViewCase* viewCase);

// What a property of an iso-surface or iso-volume object stands for.
struct MqIsoItemRow {
  enum Role : int {
    kAttribute,     // part attribute `libraryID`
    kVisibleParts,  // the definition's visible-parts-only flag
    kCompute,       // the result the item is computed from
    kMap,           // fringe result; fringe colours on with a result
    kContour,       // contour-line result; contour lines on with a result
    kVector,        // vector result
    kColor,         // material colour
    kInfo,          // the information page
    kOwn,           // handled by the object itself
  };
  int propertyID;
  Role role;
  int libraryID;
};
const MqIsoItemRow* MqFindIsoItemRow(const MqIsoItemRow* rows, int count, int propertyID);

// Applies a shared row: 1 done (the common end follows), 0 failed (false), -1 done with
// no change (true, the unchanged flag set).
int MqApplyIsoItemRow(MqPropertiesObject& object, const MqSceneItemLinks& links,
                      const MqIsoItemRow& row, const MqPropVal& value, int* errorFlags,
                      int* updateFlags);
// Reads a shared row (not the information page, which each object makes).
void MqReadIsoItemRow(const MqSceneItemLinks& links, const MqIsoItemRow& row, MqPropVal& value,
                      int* set);
// The scalar range of the result over all frames into the float value's slider range (or
// (0, 0) with no result); false when there is no valid range.
bool MqReadIsoComputeRange(MqViewCase& viewCase, const KxResultID& result, MqPropVal& value,
                           float* low, float* high);

// The whole apply of an iso item's value: flags cleared, item and row found (an unknown
// row is an internal error), `own` for the object's own rows, the shared rows otherwise
// followed by `afterShared`; then the notify call and the redraw of the case.
using MqIsoOwnApply =
    std::function<void(const MqSceneItemLinks&, const MqIsoItemRow&, const MqPropVal&)>;
bool MqApplyIsoItemValue(MqPropertiesObject& object, const MqIsoItemRow* rows, int count, int index,
                         int* errorFlags, int* updateFlags, const MqIsoOwnApply& own,
                         const MqIsoOwnApply& afterShared);
// The whole read-back of an iso item's value, `own` reading the object's own rows.
using MqIsoOwnRead =
    std::function<void(const MqSceneItemLinks&, const MqIsoItemRow&, MqPropVal&, int* set)>;
bool MqReadIsoItemValue(MqPropertiesObject& object, const MqIsoItemRow* rows, int count, int index,
                        int* flags, const MqIsoOwnRead& own);

// A library iso item with the object's ID (class type 64 or 8192), computed from and
// coloured by the result; every item of its manager takes the frame generator's set
// filter. Its index, or -1 when the case has no manager or the ID is taken.
int MqAddIsoItem(const MqPropertiesObject& object, const KxResultID& result);
// The object's library item of any scene-item type leaves its manager.
void MqRemoveSceneItem(const MqPropertiesObject& object);
