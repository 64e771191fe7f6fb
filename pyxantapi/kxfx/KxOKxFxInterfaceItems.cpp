// Precomputed scene items of a KxFx database: cut planes (with their regular grid), cut
// surfaces, iso-surfaces, iso-volumes and particle traces stored per case and state in
// PrecomputedItem blocks, built into the frame's display items from the face-set, node
// and result-values blocks a state record names. A false answer lets the frame compute
// the item itself.
#include <cfloat>
#include <functional>
#include <memory>
#include <new>

#include "KxCutPlaneGrid.h"
#include "KxCutPlaneManager.h"
#include "KxCutSurfaceManager.h"
#include "KxDisplayItem.h"
#include "KxFrame.h"
#include "KxFrameSet.h"
#include "KxIsoSurfaceManager.h"
#include "KxIsoVolume.h"
#include "KxOKxFxBlocks.h"
#include "KxOKxFxDatabase.h"
#include "KxOKxFxInterface.h"
#include "KxPart.h"
#include "KxParticleTraceManager.h"
#include "KxPrecomputedPart.h"

// What differs between the kinds of precomputed items.
struct KxFxItemKind {
  // Compared in GetPrecomputedItemBlock with the type read from each stored block, so the values 0
  // to 4 below belong to the file format and cannot be renumbered freely.
  int itemType;
  // Goes through KX_LOC as the place of an error, so shared helpers report the Get method that the
  // caller used and not themselves.
  const char* location;
  const char16_t* name;        // in the block messages: "cutplane", "cut surface", ...
  const char16_t* notDefined;  // "Cutplane (ID %d) not defined for state ID %d (DB ID %d)"
  // Handed to KxPrecomputedPartData for the parts built. Its numbering is separate from itemType:
  // a cut plane has item type 0 but owner type 2.
  unsigned char ownerType;
  // Switches on what only cut planes get: the fringe mapping stored with each part, value ranges
  // for contours and vectors, and an error text of their own when the face set yields no part.
  bool cutPlane;
  // When false, a contour block named by the record is ignored: it is neither looked up nor read,
  // so it cannot make the item fail.
  bool contourLines;
};

namespace kxfxitems {

// The fields are filled by position, so a new field in KxFxItemKind has to be added at the same
// place in all five tables.
const KxFxItemKind kCutPlane = {
    0,           "KxDataKxFxInterface::GetCutPlane()",
    u"cutplane", u"Cutplane (ID %d) not defined for state ID %d (DB ID %d)",
    2,           true,
    true};
const KxFxItemKind kIsoSurface = {1,
                                  "KxDataKxFxInterface::GetIsoSurface()",
                                  u"iso surface",
                                  u"Iso surface (ID %d) not defined for state ID %d (DB ID %d)",
                                  1,
                                  false,
                                  true};
const KxFxItemKind kIsoVolume = {2,
                                 "KxDataKxFxInterface::GetIsoVolume()",
                                 u"iso volume",
                                 u"Iso volume (ID %d) not defined for state ID %d (DB ID %d)",
                                 4,
                                 false,
                                 false};
const KxFxItemKind kCutSurface = {3,
                                  "KxDataKxFxInterface::GetCutSurface()",
                                  u"cut surface",
                                  u"Cutsurface (ID %d) not defined for state ID %d (DB ID %d)",
                                  3,
                                  false,
                                  true};
// Traces have no face-set parts. GetParticleTrace uses this entry only for the state lookup, which
// reads the item type, location and notDefined text; the owner type and both flags have no effect
// here.
const KxFxItemKind kParticleTrace = {
    4,
    "KxDataKxFxInterface::GetParticleTrace()",
    u"particle trace",
    u"Particle trace (ID %d) not defined for state ID %d (DB ID %d)",
    0,
    false,
    false};

}  // namespace kxfxitems

// Linear search for the first block whose type, item ID and case all match. The case ID passed in
// is that of a frame set and is translated to a case before comparing. Null means no database, no
// match or a block that failed to read; only the last sets an error here.
KxFxPrecomputedItemBlock* KxDataKxFxInterface::GetPrecomputedItemBlock(int itemType, int itemID,
                                                                       int caseID)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::GetPrecomputedItemBlock()");
  if (!m_pDatabase) return nullptr;
  const int wanted = GetCaseOfFrameSet(caseID);
  const int n = m_pDatabase->GetNumBlocks(KX_FX_BLOCK_PRECOMPUTED_ITEM);
  for (int b = 0; b < n; b++) {
    auto* block = static_cast<KxFxPrecomputedItemBlock*>(
        m_pDatabase->GetBlockByIndex(KX_FX_BLOCK_PRECOMPUTED_ITEM, b));
    if (!block) continue;
    // A block is read before its type and IDs are compared, so one unreadable block ends the
    // search even if it belongs to another item.
    if (!block->ReadBlock()) {
      SetErrorFrom(loc, *block, u"Unable to read precomputed item block (block ID %d) (DB ID %d)",
                   block->GetID(), m_pDatabase->GetID());
      return nullptr;
    }
    if (block->GetItemType() == itemType && block->GetItemID() == itemID &&
        block->GetCaseID() == wanted)
      return block;
  }
  return nullptr;
}

// Goes from item to state in two steps: the block for type, ID and case, then the state inside it.
// The result points into the block, so it is not the caller's to delete. A non-null answer also
// proves that m_pDatabase is set, which the callers rely on when they use it without a check.
const KxFxPrecomputedState* KxDataKxFxInterface::FindPrecomputedState(const KxFxItemKind& kind,
                                                                      KxFrame* frame, int itemID,
                                                                      int stateID)
{
  const KxString loc = KX_LOC(kind.location);
  if (!m_pDatabase) return SetError(loc, KX_ERR_FILE_NOT_OPEN, u""), nullptr;
  const int dbID = m_pDatabase->GetID();
  // Without a frame or a frame set the lookup goes on with case ID -1, and GetCaseOfFrameSet
  // decides what that stands for.
  const int caseID = frame && frame->GetFrameSet() ? frame->GetFrameSet()->GetID() : -1;
  KxFxPrecomputedItemBlock* block = GetPrecomputedItemBlock(kind.itemType, itemID, caseID);
  if (!block) return PushError(loc, KX_ERR_KXF_BLOCK_NOT_FOUND, u""), nullptr;
  if (!block->ReadBlock()) return SetErrorFrom(loc, *block, u"(DB ID %d)", dbID), nullptr;
  const KxFxPrecomputedState* state = block->FindState(stateID);
  if (!state)
    return SetError(loc, KX_ERR_MISSING_DATA, kind.notDefined, itemID, stateID, dbID), nullptr;
  return state;
}

// Finds and reads one result values block for a part or a trace. It uses m_pDatabase unchecked, so
// FindPrecomputedState must have succeeded first. The two texts only fill the message for a
// missing block. The caller must test the ID for being negative beforehand, because here a block
// that is not found is an error.
KxFxResultValuesBlock* KxDataKxFxInterface::GetItemValuesBlock(const KxString& loc, int blockID,
                                                               const char16_t* what,
                                                               const char16_t* itemName, int itemID)
{
  const int dbID = m_pDatabase->GetID();
  auto* block = static_cast<KxFxResultValuesBlock*>(
      m_pDatabase->GetBlock(KX_FX_BLOCK_RESULT_VALUES, blockID));
  if (!block) {
    SetError(loc, KX_ERR_KXF_BLOCK_NOT_FOUND,
             u"Could not find %s (block ID %d) for %s (ID %d) (DB ID %d)", what, blockID, itemName,
             itemID, dbID);
    return nullptr;
  }
  if (!block->ReadBlock()) {
    SetErrorFrom(loc, *block, u"(DB ID %d)", dbID);
    return nullptr;
  }
  return block;
}

// Turns one part entry into a KxPart in three stages: find and read the blocks, collect their
// arrays in a KxPrecomputedPartData, then create the part and give it to the item through add. The
// add callback hides the item's type and must return a negative number on failure.
bool KxDataKxFxInterface::BuildPrecomputedPart(const KxFxItemKind& kind,
                                               const KxFxPrecomputedPart& entry,
                                               const KxSceneItemDefinition& definition,
                                               const KxPrecomputedPartShape& shape, KxFrame* frame,
                                               int index, const std::function<int(KxPart*)>& add)
{
  const KxString loc = KX_LOC(kind.location);
  const int dbID = m_pDatabase->GetID();
  const int itemID = definition.GetID();
  const char16_t* name = kind.name;
  // Face set and nodes are both required, unlike the result blocks further down. Both are looked
  // up before either is read, so a missing block is reported without the cost of reading the
  // other.
  auto* faces = static_cast<KxFxIndexedFaceSetBlock*>(
      m_pDatabase->GetBlock(KX_FX_BLOCK_INDEXED_FACE_SET, entry.m_iIFSBlockID));
  if (!faces)
    return SetError(loc, KX_ERR_KXF_BLOCK_NOT_FOUND,
                    u"Could not find IFS block (block ID %d) for %s (ID %d) (DB ID %d)",
                    entry.m_iIFSBlockID, name, itemID, dbID);
  auto* nodeBlock =
      static_cast<KxFxNodeBlock*>(m_pDatabase->GetBlock(KX_FX_BLOCK_NODES, entry.m_iNodeBlockID));
  if (!nodeBlock)
    return SetError(loc, KX_ERR_KXF_BLOCK_NOT_FOUND,
                    u"Could not find node block (block ID %d) for %s (ID %d) (DB ID %d)",
                    entry.m_iNodeBlockID, name, itemID, dbID);
  if (!faces->ReadBlock()) return SetErrorFrom(loc, *faces, u"(DB ID %d)", dbID);
  if (!nodeBlock->ReadBlock()) return SetErrorFrom(loc, *nodeBlock, u"(DB ID %d)", dbID);
  // The data only points to the node array inside its block, and the result arrays below are also
  // used where they lie. The blocks must therefore stay loaded until the part has been created.
  KxPrecomputedPartData data(kind.ownerType, &nodeBlock->GetNodes(), shape, frame, index);
  KxFxResultValuesBlock* block = nullptr;
  // The comparison is done before the assignment, so hasFringes becomes true for any ID from 0 up.
  // Block ID 0 is a valid block and -1 means the part has no fringes.
  if ((data.hasFringes = entry.m_iFringesResultBlockID >= 0)) {
    if (!(block = GetItemValuesBlock(loc, entry.m_iFringesResultBlockID,
                                     u"fringes scalar result values block", name, itemID)))
      return false;
    data.fringes = block->GetFloatResults();
    // Only cut planes use the mapping stored in the entry; for the other kinds the stored value is
    // ignored and 1 is used.
    data.fringeMapping = kind.cutPlane ? entry.m_iFringesResultMapping : 1;
    data.fringeKey = definition.GetMapScalarResultID();
  }
  // Needs both a kind that draws contour lines and a block ID of 0 or more. For an iso volume with
  // contour block ID 12 the result is false, and block 12 is not touched.
  if ((data.hasContours = kind.contourLines && entry.m_iContourLinesResultBlockID >= 0)) {
    if (!(block = GetItemValuesBlock(loc, entry.m_iContourLinesResultBlockID,
                                     u"contour scalar result values block", name, itemID)))
      return false;
    data.contours = block->GetFloatResults();
    data.contourKey = definition.GetContourResultID();
    data.contourRanges = kind.cutPlane;
  }
  if ((data.hasVectors = entry.m_iVectorResultBlockID >= 0)) {
    if (!(block = GetItemValuesBlock(loc, entry.m_iVectorResultBlockID,
                                     u"vector result values block", name, itemID)))
      return false;
    data.vectors = block->GetVectorResults();
    data.vectorKey = definition.GetMapVectorResultID();
    data.vectorRanges = kind.cutPlane;
  }
  // Taken after the result blocks, so a missing or unreadable result block is reported before a
  // face set that cannot give its part.
  data.ifs = faces->GetIFS();
  if (!data.ifs) {
    if (kind.cutPlane)
      return PushError(loc, u"Unable to create IFS part for cutplane %d (DB ID %d)", itemID, dbID);
    return SetErrorFrom(loc, *faces, u"(DB ID %d)", dbID);
  }
  // The creation can fail for two reasons, and these two outputs tell them apart: a face that
  // names a node outside the node block is reported as inconsistent data with that node's number,
  // while any other null counts as a failed allocation.
  bool outOfRange = false;
  int badNode = -1;
  std::unique_ptr<KxPart> part(KxCreatePrecomputedPart(data, &outOfRange, &badNode));
  if (!part && outOfRange)
    return SetError(loc, KX_ERR_INCONSISTENT_DATA,
                    u"IFS block (block ID %d) refers to node %d; node block (block ID %d) has %d "
                    u"nodes (DB ID %d)",
                    entry.m_iIFSBlockID, badNode, entry.m_iNodeBlockID,
                    nodeBlock->GetNodes().GetCount(), dbID);
  // If add refuses the part, the unique_ptr still owns it and deletes it on return. The item must
  // therefore not keep a pointer when it returns a negative index.
  if (!part || add(part.get()) < 0) return SetError(loc, KX_ERR_ALLOC, u"");
  // The item owns the part from here on. Releasing before the result of add is known would leak
  // the part on failure.
  part.release();
  return true;
}

// Common path of the four kinds made of parts. The state is looked up once and each of its entries
// becomes one part, in stored order; the first failure stops the loop. A state without parts
// succeeds and adds nothing. found is optional and is written only after every part has been
// added.
bool KxDataKxFxInterface::BuildPrecomputedParts(const KxFxItemKind& kind,
                                                const KxSceneItemDefinition& definition,
                                                const KxPrecomputedPartShape& shape, KxFrame* frame,
                                                int stateID, int index,
                                                const std::function<int(KxPart*)>& add,
                                                const KxFxPrecomputedState** found)
{
  const KxFxPrecomputedState* state =
      FindPrecomputedState(kind, frame, definition.GetID(), stateID);
  if (!state) return false;
  for (const auto& entry : state->m_apParts)
    if (!BuildPrecomputedPart(kind, *entry, definition, shape, frame, index, add)) return false;
  if (found) *found = state;
  return true;
}

bool KxDataKxFxInterface::GetCutPlane(KxFrame* frame, const KxCutPlane* plane, int stateID,
                                      int index, KxDisplayCutPlane* item, KxProgress*)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::GetCutPlane()");
  if (!plane || !item) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"");
  // Describes the geometry shared by all parts of this plane. The stored normal can stand for
  // every point only while the plane is flat, which no longer holds when the vector result is
  // applied as a displacement.
  KxPrecomputedPartShape shape;
  shape.constantNormals = !plane->GetVecResAsDisplacement();
  shape.normal = plane->GetNormal();
  const KxFxPrecomputedState* state = nullptr;
  // Passing the address of state gives access to the grid fields of the same record afterwards. It
  // is non-null whenever this call succeeds, so the next line can use it directly.
  if (!BuildPrecomputedParts(
          kxfxitems::kCutPlane, *plane, shape, frame, stateID, index,
          [item](KxPart* p) { return item->AddPart(p); }, &state))
    return false;
  // A grid is optional: a negative node block ID means none was stored, and the plane is complete
  // with its parts alone.
  if (state->m_iGridNodeBlockID < 0) return true;
  return ReadPrecomputedGrid(*state, plane->GetID(), *item);
}

// Fills a new grid from up to four blocks: positions and flags, which are required, and scalars
// and vectors, which are read only when their IDs are 0 or more. The item gets the grid at the
// very end, so any failure before that frees it and leaves the item's grid as it was.
bool KxDataKxFxInterface::ReadPrecomputedGrid(const KxFxPrecomputedState& state, int planeID,
                                              KxDisplayCutPlane& item)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::GetCutPlane()");
  const int dbID = m_pDatabase->GetID();
  // The product is formed in 64 bits because an int could overflow before the comparison. 70000 x
  // 70000 is 4900000000, which does not fit in 32 bits, but is compared correctly here. Zero and
  // negative sizes are refused first.
  const int ni = state.m_iGridNumI, nj = state.m_iGridNumJ;
  const bool withScalars = state.m_iGridScalarResultBlockID >= 0;
  const bool withVectors = state.m_iGridVectorResultBlockID >= 0;
  // The sizes come from the file: a grid is only made of a size that can be held.
  if (ni <= 0 || nj <= 0 || static_cast<long long>(ni) * nj > KxCutPlaneGrid::kMaxPoints)
    return SetError(loc, KX_ERR_INCONSISTENT_DATA,
                    u"Illegal size %d x %d of the cutplane (ID %d) regular grid. (DB ID %d)", ni,
                    nj, planeID, dbID);
  // The nothrow form covers only the grid object. Whether its inner arrays were made is seen from
  // the point count and from the scalar and vector arrays, which is why these are tested as well
  // before anything is copied.
  std::unique_ptr<KxCutPlaneGrid> grid(
      KxAllocationFailsNow() ? nullptr
                             : new (std::nothrow) KxCutPlaneGrid(ni, nj, withScalars, withVectors));
  if (!grid || grid->GetNumPoints() == 0 || (withScalars && !grid->GetScalars()) ||
      (withVectors && !grid->GetVectors()))
    return SetError(loc, KX_ERR_ALLOC, u"");
  const int points = grid->GetNumPoints();
  auto* nodes = static_cast<KxFxNodeBlock*>(
      m_pDatabase->GetBlock(KX_FX_BLOCK_NODES, state.m_iGridNodeBlockID));
  if (!nodes)
    return SetError(loc, KX_ERR_KXF_BLOCK_NOT_FOUND,
                    u"Could not find node block (block ID %d) for cutplane (ID %d) regular grid. "
                    u"(DB ID %d)",
                    state.m_iGridNodeBlockID, planeID, dbID);
  // There is no test for a negative ID as there is for scalars and vectors: a grid record has to
  // name a flags block, or the whole grid fails.
  auto* flags = static_cast<KxFxResultValuesBlock*>(
      m_pDatabase->GetBlock(KX_FX_BLOCK_RESULT_VALUES, state.m_iGridComputedResultBlockID));
  if (!flags)
    return SetError(loc, KX_ERR_KXF_BLOCK_NOT_FOUND,
                    u"Could not find result values block (block ID %d) for cutplane (ID %d) "
                    u"regular grid. (DB ID %d)",
                    state.m_iGridComputedResultBlockID, planeID, dbID);
  if (!nodes->ReadBlock()) return SetErrorFrom(loc, *nodes, u"(DB ID %d)", dbID);
  if (!flags->ReadBlock()) return SetErrorFrom(loc, *flags, u"(DB ID %d)", dbID);
  // The grid's arrays keep their length: positions or values of another length would
  // leave points the drawing reads without a value.
  auto wrongLength = [&](int blockID, int count) {
    return SetError(loc, KX_ERR_INCONSISTENT_DATA,
                    u"Block (block ID %d) of the cutplane (ID %d) regular grid holds %d items, "
                    u"not %d. (DB ID %d)",
                    blockID, planeID, count, points, dbID);
  };
  const KxVectorArray& xyz = nodes->GetNodes();
  // The lengths must match exactly, not just suffice. For a 10 x 20 grid, 199 or 201 positions are
  // both an error, while 200 are copied one by one.
  if (xyz.GetCount() != points) return wrongLength(state.m_iGridNodeBlockID, xyz.GetCount());
  for (int i = 0; i < points; i++) (*grid)[i] = xyz[i];
  // Flags stop at the grid's points.
  if (const KxFloatArray* computed = flags->GetFloatResults()) {
    KxUbyteArray& out = grid->GetFlags();
    // Unlike positions and values, flags may have another length: surplus ones are ignored, and
    // points past the end of a short array keep the flag the grid was created with.
    for (int i = 0; i < points && i < computed->GetCount(); i++) {
      const float v = (*computed)[i];
      // Converting a float outside the int range is undefined in C++, so such values become 0, and
      // so does NaN because both comparisons fail. The fraction is dropped and the low eight bits
      // are kept: 1.9 gives 1, 300 gives 44.
      const int truncated = v > -2147483648.0f && v < 2147483648.0f ? static_cast<int>(v) : 0;
      out[i] = static_cast<unsigned char>(truncated);
    }
  }
  // A grid values block: found and read, or null with the error.
  auto gridValues = [&](int blockID, const char16_t* what) -> KxFxResultValuesBlock* {
    auto* block = static_cast<KxFxResultValuesBlock*>(
        m_pDatabase->GetBlock(KX_FX_BLOCK_RESULT_VALUES, blockID));
    if (!block) {
      SetError(loc, KX_ERR_KXF_BLOCK_NOT_FOUND,
               u"Could not find %s result values block (block ID %d) for cutplane (ID %d) "
               u"regular grid. (DB ID %d)",
               what, blockID, planeID, dbID);
      return nullptr;
    }
    if (!block->ReadBlock()) {
      SetErrorFrom(loc, *block, u"(DB ID %d)", dbID);
      return nullptr;
    }
    return block;
  };
  if (withScalars) {
    KxFxResultValuesBlock* block = gridValues(state.m_iGridScalarResultBlockID, u"scalar");
    if (!block) return false;
    if (const KxFloatArray* values = block->GetFloatResults()) {
      if (values->GetCount() != points)
        return wrongLength(state.m_iGridScalarResultBlockID, values->GetCount());
      for (int i = 0; i < points; i++) (*grid->GetScalars())[i] = (*values)[i];
    }
  }
  if (withVectors) {
    KxFxResultValuesBlock* block = gridValues(state.m_iGridVectorResultBlockID, u"vector");
    if (!block) return false;
    if (const KxVectorArray* vectors = block->GetVectorResults()) {
      if (vectors->GetCount() != points)
        return wrongLength(state.m_iGridVectorResultBlockID, vectors->GetCount());
      for (int i = 0; i < points; i++) (*grid->GetVectors())[i] = (*vectors)[i];
    }
  }
  // Ownership passes to the item only now that every block has been read and checked.
  item.SetGrid(grid.release());
  return true;
}

bool KxDataKxFxInterface::GetCutSurface(KxFrame* frame, const KxCutSurface* surface, int stateID,
                                        int index, KxDisplayCutSurface* item, KxProgress*)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::GetCutSurface()");
  if (!surface || !item) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"");
  KxPrecomputedPartShape shape;
  // The shape keeps only the address of the matrix, so the surface has to outlive the build, which
  // it does because the build ends within this call.
  shape.transformation = &surface->GetTransformationMatrix();
  return BuildPrecomputedParts(
      kxfxitems::kCutSurface, *surface, shape, frame, stateID, index,
      [item](KxPart* p) { return item->AddPart(p); }, nullptr);
}

bool KxDataKxFxInterface::GetIsoSurface(KxFrame* frame, const KxIsoSurface* surface, int stateID,
                                        int index, KxDisplayIsoSurface* item, KxProgress*)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::GetIsoSurface()");
  if (!surface || !item) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"");
  // No normal or matrix is known for an iso surface, so the default shape is passed. The last
  // argument is null because no further field of the state record is needed.
  return BuildPrecomputedParts(
      kxfxitems::kIsoSurface, *surface, KxPrecomputedPartShape(), frame, stateID, index,
      [item](KxPart* p) { return item->AddPart(p); }, nullptr);
}

bool KxDataKxFxInterface::GetIsoVolume(KxFrame* frame, const KxIsoVolume* volume, int stateID,
                                       int index, KxDisplayIsoVolume* item, KxProgress*)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::GetIsoVolume()");
  if (!volume || !item) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"");
  return BuildPrecomputedParts(
      kxfxitems::kIsoVolume, *volume, KxPrecomputedPartShape(), frame, stateID, index,
      [item](KxPart* p) { return item->AddPart(p); }, nullptr);
}

// Does not use the part builder: a trace is one set of arrays named by the state record itself.
// Positions are required; times, scalars and vectors are optional. All blocks are fetched before
// the item is touched, so a missing one leaves it unchanged.
bool KxDataKxFxInterface::GetParticleTrace(KxFrame* frame, const KxParticleTraceSettings* trace,
                                           int stateID, KxDisplayParticleTrace* item, KxProgress*)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::GetParticleTrace()");
  if (!trace || !item) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"");
  const int traceID = trace->GetID();
  const KxFxPrecomputedState* state =
      FindPrecomputedState(kxfxitems::kParticleTrace, frame, traceID, stateID);
  if (!state) return false;
  const int dbID = m_pDatabase->GetID();
  auto* positions = static_cast<KxFxNodeBlock*>(
      m_pDatabase->GetBlock(KX_FX_BLOCK_NODES, state->m_iTracePositionNodeBlockID));
  if (!positions)
    return SetError(loc, KX_ERR_KXF_BLOCK_NOT_FOUND,
                    u"Could not find node block (block ID %d) for particle trace (ID %d) (DB ID "
                    u"%d)",
                    state->m_iTracePositionNodeBlockID, traceID, dbID);
  if (!positions->ReadBlock()) return SetErrorFrom(loc, *positions, u"(DB ID %d)", dbID);
  // These stay null when the state names no such block, and Set is then called with null for that
  // array.
  const KxFloatArray* times = nullptr;
  const KxFloatArray* scalars = nullptr;
  const KxVectorArray* vectors = nullptr;
  if (state->m_iTraceTimeResultBlockID >= 0) {
    KxFxResultValuesBlock* block =
        GetItemValuesBlock(loc, state->m_iTraceTimeResultBlockID, u"trace time result values block",
                           u"particle trace", traceID);
    if (!block) return false;
    times = block->GetFloatResults();
  }
  if (state->m_iTraceScalarResultBlockID >= 0) {
    KxFxResultValuesBlock* block =
        GetItemValuesBlock(loc, state->m_iTraceScalarResultBlockID,
                           u"trace scalar result values block", u"particle trace", traceID);
    if (!block) return false;
    scalars = block->GetFloatResults();
  }
  if (state->m_iTraceVectorResultBlockID >= 0) {
    KxFxResultValuesBlock* block =
        GetItemValuesBlock(loc, state->m_iTraceVectorResultBlockID,
                           u"trace vector result values block", u"particle trace", traceID);
    if (!block) return false;
    vectors = block->GetVectorResults();
  }
  if (!item->Set(&positions->GetNodes(), times, scalars, vectors))
    return SetError(loc, KX_ERR_ALLOC, u"Failed to set data on particle trace (ID %d) (DB ID %d)",
                    traceID, dbID);
  return true;
}
