// Part transformations of a state, element sets, value queries over the result blocks
// and the 2D plot data of a KxFx database.
#include <cfloat>
#include <climits>
#include <memory>
#include <new>
#include <vector>

#include "KxArray.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxDataSet.h"
#include "KxDataValueCollection.h"
#include "KxNodes.h"
#include "KxOKxFxBlocks.h"
#include "KxOKxFxDatabase.h"
#include "KxOKxFxInterface.h"
#include "KxProgress.h"

// ------------------------------------------------------------------ transformations

bool KxDataKxFxInterface::GetTransformations(const KxFEMResultSpec& spec,
                                             KxDataTransformations* result, KxProgress* progress)
{
  // Each part starts at identity. Every values block named for the state then overwrites the
  // matrix of the parts built from the block it maps to, so a part that no values block targets
  // keeps the identity. The result is sized and reset before the state is looked up, so a failed
  // call can leave it changed.
  const KxString loc = KX_LOC("KxDataKxFxInterface::GetTransformations()");
  if (!result) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"");
  if (!m_pDatabase) return SetError(loc, KX_ERR_FILE_NOT_OPEN, u"");
  const int dbID = m_pDatabase->GetID();
  const int resultID = spec.GetResultID();
  KxFxTransformationResultsBlock* results = nullptr;
  // The loop condition tests results, so the scan ends at the first block that carries the result
  // ID. If two blocks carry it, the one with the lower index is used.
  for (int b = 0; b < m_pDatabase->GetNumBlocks(KX_FX_BLOCK_TRANSFORMATION_RESULTS) && !results;
       b++) {
    auto* candidate = static_cast<KxFxTransformationResultsBlock*>(
        m_pDatabase->GetBlockByIndex(KX_FX_BLOCK_TRANSFORMATION_RESULTS, b));
    if (candidate && candidate->GetResultID() == resultID) results = candidate;
  }
  if (!results)
    return SetError(loc, KX_ERR_KXF_BLOCK_NOT_FOUND,
                    u"Transformation result block (block ID %d) not found. (DB ID %d)", resultID,
                    dbID);
  if (!results->ReadBlock()) return SetErrorFrom(loc, *results, u"(DB ID %d)", dbID);
  KxDataFEMGeometry* geometry = spec.GetGeometry();
  if (!geometry) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"");
  const int numParts = geometry->GetNumParts();
  if (!result->SetNumTransformations(numParts)) return SetError(loc, KX_ERR_ALLOC, u"");
  for (int j = 0; j < numParts; j++) result->GetTransformation(j).SetIdentity();
  KxProgressMessage(progress, KxString(u"Getting Transformation Result..."));
  result->SetID(resultID);
  const KxFxStateBlockIDs* state = results->FindState(spec.GetStateID());
  if (!state)
    return SetError(loc, KX_ERR_INVALID_FILE_STRUCTURE,
                    u"Cannot find transformation result definition (result ID %d) for state ID "
                    u"%d (DB ID %d)",
                    resultID, spec.GetStateID(), dbID);
  const int n = state->m_aBlockIDs.GetCount();
  for (int i = 0; i < n; i++) {
    // The body runs only when n is above zero, so the division is defined. Four blocks report 0,
    // 25, 50 and 75; the 100 follows after the loop.
    KxProgressSetPercent(progress, i * 100 / n);
    const int valuesID = state->m_aBlockIDs[i];
    auto* values = static_cast<KxFxTransformationResultValuesBlock*>(
        m_pDatabase->GetBlock(KX_FX_BLOCK_TRANSFORMATION_RESULT_VALUES, valuesID));
    if (!values)
      return SetError(loc, KX_ERR_KXF,
                      u"Could not find transformation result values block (block ID %d) "
                      u"referenced by transformation result (result ID %d) (DB ID %d)",
                      valuesID, resultID, dbID);
    if (!values->ReadBlock()) return SetErrorFrom(loc, *values, u"(DB ID %d)", dbID);
    const int type = values->GetMapToBlockType();
    const int target = values->GetMapToBlockID();
    // There is no break, since several parts can be built from one block and each of them needs
    // the matrix. When two values blocks target the same part, the later one wins.
    for (int j = 0; j < numParts; j++) {
      const KxDataFEMPart* part = geometry->GetPart(j);
      if (!part) continue;
      const KxDataFEMPartSource& source = part->GetSource();
      // The type is tested together with the ID because blocks are looked up by both: a matrix for
      // element block 7 must not reach a part built from face set 7.
      if ((type == KX_FX_BLOCK_ELEMENTS && source.elementBlockID == target) ||
          (type == KX_FX_BLOCK_INDEXED_FACE_SET && source.faceSetBlockID == target))
        result->SetTransformation(j, values->GetMatrix());
    }
    values->Clear();
  }
  KxProgressSetPercent(progress, 100);
  return true;
}

// ------------------------------------------------------------------ sets

bool KxDataKxFxInterface::GetSet(const KxFEMSetSpec& spec, KxDataSet* set, KxProgress* progress)
{
  // Turns the item groups of a set into KxPartItem objects that hold element indices. A group
  // names just an element block; its geometry and part are found through the part sources of the
  // geometries in the spec, so these must already be loaded with their sources filled in.
  const KxString loc = KX_LOC("KxDataKxFxInterface::GetSet()");
  if (!set) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"");
  if (!m_pDatabase) return SetError(loc, KX_ERR_FILE_NOT_OPEN, u"");
  const int dbID = m_pDatabase->GetID();
  // The geometry block is not used again below. Reading it here makes a database without a
  // readable geometry fail before any set is looked up.
  KxFxGeometryBlock* geometry = m_pDatabase->GetGeometryBlock();
  if (!geometry)
    return SetError(loc, KX_ERR_INVALID_FILE_STRUCTURE, u"No geometry block found (DB ID %d)",
                    dbID);
  if (!geometry->ReadBlock()) return SetErrorFrom(loc, *geometry, u"DB ID %d", dbID);
  KxFxSetBlock* block = nullptr;
  for (int b = 0; b < m_pDatabase->GetNumBlocks(KX_FX_BLOCK_SET) && !block; b++) {
    auto* candidate = static_cast<KxFxSetBlock*>(m_pDatabase->GetBlockByIndex(KX_FX_BLOCK_SET, b));
    if (candidate && candidate->GetSetID() == spec.GetSetID()) block = candidate;
  }
  if (!block) return SetError(loc, KX_ERR_KXF_BLOCK_NOT_FOUND, u"DB ID %d", dbID);
  if (!block->ReadBlock()) return SetErrorFrom(loc, *block, u"DB ID %d", dbID);
  set->SetID(block->GetSetID());
  set->SetItemType(block->GetItemType());
  // Room for the items the groups hold, whatever total the block states: every slot
  // gets an item and none is written past the array.
  const int groups = block->GetNumItemGroups();
  // Summed in 64 bits so that large counts cannot wrap before the test: two groups of
  // 1,500,000,000 items give 3,000,000,000, which is above INT_MAX and is refused.
  long long held = 0;
  for (int g = 0; g < groups; g++) held += block->GetItemGroup(g)->m_aItems.GetCount();
  if (held > INT_MAX || !set->Reserve(static_cast<int>(held)))
    return SetError(loc, KX_ERR_ALLOC, u"");
  // Runs on across the groups and is not reset, so it is both the next free slot and the number of
  // items stored.
  int position = 0;
  // A failure keeps the items stored so far and no empty slot.
  auto fail = [&](bool) {
    // The error call in the argument is evaluated first, so the error is already recorded when the
    // array is cut back to the filled slots. Its bool is not needed, as the answer is false either
    // way.
    set->Reserve(position);
    return false;
  };
  // A set of another item type gets no part and no element block below, so it fails at its first
  // group. With no groups at all it succeeds as an empty set.
  const bool element = block->GetItemType() == 4;
  for (int n = 0; n < groups; n++) {
    KxProgressSetStep(progress, n, groups);
    const KxFxSetItemGroup* group = block->GetItemGroup(n);
    int geometryID = -1, partID = -1;
    KxFxElementBlock* elements = nullptr;
    if (element) {
      if (spec.GetNumGeometries() == 0)
        return fail(SetError(loc, KX_ERR_FEM_INTERFACE,
                             u"Cannot find FEM geometry from element block (block ID %d) (DB ID "
                             u"%d)",
                             group->m_iBlockID, dbID));
      // The break leaves just the loop over parts, and the search goes on through the geometries.
      // If the first and the second geometry both have a part from this block, the items carry the
      // IDs of the second and of its first matching part.
      for (int k = 0; k < spec.GetNumGeometries(); k++) {
        const KxDataFEMGeometry* candidate = spec.GetGeometry(k);
        if (!candidate) continue;
        for (int p = 0; p < candidate->GetNumParts(); p++) {
          const KxDataFEMPart* part = candidate->GetPart(p);
          if (part && part->GetSource().elementBlockID == group->m_iBlockID) {
            geometryID = candidate->GetID();
            partID = part->GetID();
            break;
          }
        }
      }
      elements = static_cast<KxFxElementBlock*>(
          m_pDatabase->GetBlock(KX_FX_BLOCK_ELEMENTS, group->m_iBlockID));
      if (!elements)
        return fail(SetError(loc, KX_ERR_KXF_BLOCK_NOT_FOUND,
                             u"Element set (ID %d) references an element block (block ID %d) "
                             u"that does not exist. (DB ID %d)",
                             block->GetSetID(), group->m_iBlockID, dbID));
      if (!elements->ReadBlock()) return fail(SetErrorFrom(loc, *elements, u"DB ID %d", dbID));
    }
    // Reached by sets of another item type and by groups whose element block exists but belongs to
    // no part of the given geometries. Without this test the items would carry a part ID of -1.
    if (partID < 0 || !elements)
      return fail(SetError(loc, KX_ERR_KXF_BLOCK_NOT_FOUND,
                           u"Could not find part for item group at Idx %d specified in the set "
                           u"block (block ID %d) (Geometry ID %d) (DB ID %d)",
                           n, block->GetID(), geometryID, dbID));
    // The items are either element IDs or element indices, for the whole set. IDs need the lookup
    // built below; indices need just a range check against the element count.
    const bool byID = block->GetItemsSpecifiedAsIDs();
    KxIntArray ids;
    if (byID && !elements->GetCombinedElementIDArray(&ids))
      return fail(SetErrorFrom(loc, *elements, u""));
    // Built once per group, so that items are looked up through the index instead of by a scan of
    // the IDs. It is declared after ids and so destroyed before it, which matters because it is
    // given a pointer to that array.
    std::unique_ptr<KxIntSearchIndex> search;
    if (ids.GetCount() > 0) {
      // A true KxAllocationFailsNow takes the same path as a failed nothrow new: a null pointer
      // and then an error.
      search.reset(KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxIntSearchIndex(&ids));
      if (!search || !search->Build())
        return fail(SetError(loc, KX_ERR_FEM_INTERFACE,
                             u"Error sorting element items for set block (block ID %d) (DB ID %d)",
                             block->GetID(), dbID));
    }
    const int numElements = elements->GetNumElements();
    for (int k = 0; k < group->m_aItems.GetCount(); k++) {
      const int value = group->m_aItems[k];
      int index = value;
      if (byID) {
        // With an empty ID array no index was built, so an ID resolves to -1 and the first item
        // ends the call with an error.
        index = search ? search->Find(value) : -1;
        if (index < 0)
          return fail(SetError(loc, KX_ERR_ILLEGAL_ID,
                               u"Set block (block ID %d) references an element (ID/Idx %d) in a "
                               u"part (ID %d) that does not exist.",
                               block->GetID(), value, partID));
      } else if (index < 0 || index >= numElements) {
        // The set's items index the part's elements later on.
        return fail(SetError(loc, KX_ERR_INCONSISTENT_DATA,
                             u"Set block (block ID %d) references an element (ID/Idx %d) in a "
                             u"part (ID %d) that does not exist.",
                             block->GetID(), value, partID));
      }
      // The item holds the element's index even when the set lists IDs: if ID 501 is found at
      // index 0, the item stores 0.
      KxPartItem* item = KxAllocationFailsNow()
                             ? nullptr
                             : new (std::nothrow)
                                   KxPartItem(-1, -1, geometryID, partID, index, 255);
      if (!item) return fail(SetError(loc, KX_ERR_ALLOC, u""));
      // The position advances only once the item exists, which is what lets fail() keep exactly
      // the filled slots.
      set->SetItemAt(position++, item);
    }
  }
  // Sorting waits until all slots are filled. A set cut short by fail() stays in the order of its
  // groups.
  set->Sort();
  KxProgressSetStep(progress, groups, groups);
  return true;
}

// ------------------------------------------------------------------ queries

bool KxDataKxFxInterface::Query(const KxFEMQuerySpec& spec, KxDataValueCollection* values,
                                KxProgress* progress)
{
  // Looks up the result block for each pair of state and result, and lets QueryValues append
  // records from each values block named for the state. The records are therefore grouped by
  // state, then result, then values block. If a later block fails, the records already added stay
  // in the collection.
  const KxString loc = KX_LOC("KxDataKxFxInterface::Query()");
  if (!values) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"");
  if (!m_pDatabase) return SetError(loc, KX_ERR_FILE_NOT_OPEN, u"");
  const int dbID = m_pDatabase->GetID();
  if (spec.GetModelID() != 1)
    return SetError(loc, KX_ERR_INCONSISTENT_DATA,
                    u"Only model ID %d is available from the KxFx interface", 1);
  if (spec.GetItemKind() == 99)
    return SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"No mapping specified for query");
  KxProgressMessage(progress, KxString(u"Processing Query..."));
  // ComputeIndices writes the resolved indices into the items, so it works on a copy and the
  // caller's request stays as it was.
  KxFEMQuerySpec request(spec);
  // Items that stay unresolved find no values; an error it records stays recorded.
  ComputeIndices(request);
  const KxIntArray& states = request.GetStateIDs();
  const KxIntArray& results = request.GetResultIDs();
  // Serves the progress value alone and is 64 bits wide so that the product cannot overflow. The
  // division by it sits inside both loops, where it is at least 1. With 2 states and 3 results,
  // the second result of the second state has k = 4 and reports 66.
  const long long total = static_cast<long long>(states.GetCount()) * results.GetCount();
  long long k = 0;
  for (int s = 0; s < states.GetCount(); s++) {
    const int stateID = states[s];
    for (int r = 0; r < results.GetCount(); r++, k++) {
      const int dimension = request.GetDimension();
      // Tested inside the loops, so a request without states or without results returns true
      // whatever its dimension.
      if (dimension != 1 && dimension != 3)
        return SetError(loc, KX_ERR_KXF, u"Dimension %d not supported in KxFx Query. (DB ID %d)",
                        dimension, dbID);
      KxProgressSetPercent(progress, static_cast<int>(k * 100 / total));
      const int resultID = results[r];
      // Three components select result type 1 and one component type 0, the same numbers GetVector
      // and GetScalar pass.
      KxFxResultBlock* block = FindResultBlock(dimension == 3 ? 1 : 0,
                                               KxResultID(resultID, request.GetResultSectionID()));
      if (!block) return SetError(loc, KX_ERR_KXF_BLOCK_NOT_FOUND, u"(DB ID %d)", dbID);
      if (!block->ReadBlock()) return SetErrorFrom(loc, *block, u"(DB ID %d)", dbID);
      const KxFxStateBlockIDs* state = block->FindState(stateID);
      // A result that is not defined for a state adds no records and is no error. The pair still
      // counts for progress, as k advances in the loop header.
      if (!state) continue;
      for (int i = 0; i < state->m_aBlockIDs.GetCount(); i++) {
        const int valuesID = state->m_aBlockIDs[i];
        auto* valuesBlock = static_cast<KxFxResultValuesBlock*>(
            m_pDatabase->GetBlock(KX_FX_BLOCK_RESULT_VALUES, valuesID));
        if (!valuesBlock)
          return SetError(loc, KX_ERR_KXF,
                          u"Could not find result values block (block ID %d) referenced by "
                          u"result block (block ID %d) (DB ID %d)",
                          valuesID, block->GetID(), dbID);
        // The outcome is held until the block has been cleared, so the values are released after a
        // failed query too.
        const bool queried = QueryValues(request, values, valuesBlock, stateID, resultID);
        // One values block in memory at a time.
        valuesBlock->Clear();
        if (!queried)
          return PushError(loc, KX_ERR_KXF, u"Error querying result results from KxFx file.");
      }
    }
  }
  return true;
}

// Fills the zero-based indices, the first member of each pair, from the numbers in the second.
// With a geometry in the spec the conversion is left to the spec. Without one, the blocks of the
// database are read, following the part list of the geometry block.
bool KxDataKxFxInterface::ComputeIndices(KxFEMQuerySpec& spec)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::ComputeIndices()");
  if (spec.GetGeometry()) {
    spec.ConvertItemIDsToIndices();
    return true;
  }
  if (!m_pDatabase) return SetError(loc, KX_ERR_FILE_NOT_OPEN, u"");
  const int dbID = m_pDatabase->GetID();
  const int mapping = spec.GetItemKind();
  // Without states just the part indices are resolved, and no block is read for the items.
  const bool withStates = spec.GetStateIDs().GetCount() > 0;
  KxFEMQueryItemArray items;
  spec.GetItems(&items);
  std::vector<int> nodeBlockOfPart;
  // Items resolved so far are kept when a later one fails.
  auto store = [&](bool ok) {
    // The loop changes a local array, so the results reach the spec only through this call. That
    // is why the exits below go through store.
    spec.SetItems(items);
    return ok;
  };
  for (int k = 0; k < items.GetSize(); k++) {
    KxFEMQueryItem& item = items[k];
    // Part numbers count from 1, so part 3 becomes index 2. With a negative number the index stays
    // as the request gave it.
    if (item.m_part.second >= 0) item.m_part.first = item.m_part.second - 1;
    if (!withStates || item.m_item.second < 0) continue;
    KxFxGeometryBlock* geometry = m_pDatabase->GetGeometryBlock();
    if (!geometry) return store(false);
    if (!geometry->ReadBlock()) return store(SetErrorFrom(loc, *geometry, u"(DB ID %d)", dbID));
    if (geometry->GetNumStates() < 1)
      return store(SetError(loc, KX_ERR_MISSING_DATA,
                            u"No states defined in database geometry. (DB ID %d)", dbID));
    // The part list of the first geometry state is used for the whole query, whichever states are
    // requested.
    const KxFxGeometryState* first = geometry->GetState(0);
    const int partIndex = item.m_part.first;
    // A part index from the request that the geometry does not have resolves nothing.
    if (partIndex < 0 || partIndex >= static_cast<int>(first->m_apParts.size())) continue;
    const KxFxGeometryPart& entry = *first->m_apParts[partIndex];
    // INT_MIN marks a part that has not been asked yet. A marker of -1 would not do, since -1
    // already stands for no node block below. The table is sized when the first item needs it.
    if (nodeBlockOfPart.empty()) nodeBlockOfPart.assign(first->m_apParts.size(), INT_MIN);
    int nodeBlockID = -1;
    if (entry.m_iBlockType == KX_FX_BLOCK_ELEMENTS) {
      auto* elements = static_cast<KxFxElementBlock*>(
          m_pDatabase->GetBlock(KX_FX_BLOCK_ELEMENTS, entry.m_iBlockID));
      if (!elements)
        return store(SetError(loc, KX_ERR_KXF_BLOCK_NOT_FOUND,
                              u"Element block (block ID %d) not found. (DB ID %d)",
                              entry.m_iBlockID, dbID));
      // The node block of an unread element block comes from its document: asked once
      // per part, not per item.
      if (nodeBlockOfPart[partIndex] == INT_MIN)
        nodeBlockOfPart[partIndex] = elements->GetNodeBlockID();
      nodeBlockID = nodeBlockOfPart[partIndex];
      // The element data is read just for these mappings. A node query needs no more than the node
      // block ID from here.
      if (mapping >= 2 && mapping <= 5) {
        if (!elements->ReadBlock()) return store(SetErrorFrom(loc, *elements, u"(DB ID %d)", dbID));
        const int index = elements->GetElementIndex(item.m_item.second);
        // An ID the block does not know is taken as a number counted from 1, so 12 becomes 11.
        // That index may lie past the end; QueryValues checks the range before it reads a value.
        item.m_item.first = index >= 0 ? index : item.m_item.second - 1;
      }
    } else if (entry.m_iBlockType == KX_FX_BLOCK_INDEXED_FACE_SET) {
      auto* faces = static_cast<KxFxIndexedFaceSetBlock*>(
          m_pDatabase->GetBlock(KX_FX_BLOCK_INDEXED_FACE_SET, entry.m_iBlockID));
      if (!faces)
        return store(SetError(loc, KX_ERR_KXF_BLOCK_NOT_FOUND,
                              u"IFS block (block ID %d) not found. (DB ID %d)", entry.m_iBlockID,
                              dbID));
      if (!faces->ReadBlock()) return store(SetErrorFrom(loc, *faces, u"(DB ID %d)", dbID));
      // A face set part supplies just its node block ID. For mappings other than 1, the item index
      // stays as the request gave it.
      nodeBlockID = faces->GetNodeBlockID();
    } else {
      return store(false);
    }
    // Node items are resolved in the node block found above, for element and face set parts alike.
    // If the block has no node IDs, the number counts from 1, so node 10 becomes index 9.
    if (mapping == 1) {
      auto* nodes =
          static_cast<KxFxNodeBlock*>(m_pDatabase->GetBlock(KX_FX_BLOCK_NODES, nodeBlockID));
      if (!nodes)
        return store(SetError(loc, KX_ERR_KXF_BLOCK_NOT_FOUND,
                              u"Node block (block ID %d) not found. (DB ID %d)", nodeBlockID,
                              dbID));
      if (!nodes->ReadBlock()) return store(SetErrorFrom(loc, *nodes, u"(DB ID %d)", dbID));
      // One bisection per item through the block's ID index.
      item.m_item.first =
          nodes->HasNodeIDs() ? nodes->GetNodeIndex(item.m_item.second) : item.m_item.second - 1;
    }
  }
  return store(true);
}

// Appends one record for each query item whose part maps to this block's target. Items of other
// parts are passed over, so the same request can be run against each values block in turn. An item
// on a matching part that has no value is recorded with FLT_MAX, so the caller can see the miss.
bool KxDataKxFxInterface::QueryValues(const KxFEMQuerySpec& spec, KxDataValueCollection* values,
                                      KxFxResultValuesBlock* block, int stateID, int resultID)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::QueryValues()");
  if (!block || !values) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"");
  const int dbID = m_pDatabase ? m_pDatabase->GetID() : -1;
  // The block's mapping and dimension come with its data.
  if (!block->ReadBlock()) return SetErrorFrom(loc, *block, u"DB ID %d", dbID);
  const int target = block->GetMapToBlockID();
  // A block without a target ends the query. No error is set here; Query adds its own when it gets
  // false.
  if (target < 0) return false;
  const int dimension = spec.GetDimension();
  if (dimension != block->GetNumDimensions())
    return SetError(loc, KX_ERR_INCONSISTENT_DATA,
                    u"Query dimension %d not equal to result block dimension %d (DB ID %d)",
                    dimension, block->GetNumDimensions(), dbID);
  const int mapping = spec.GetItemKind();
  const KxDataFEMGeometry* geometry = spec.GetGeometry();
  for (int k = 0; k < spec.GetNumItems(); k++) {
    const KxFEMQueryItem& item = spec.GetItem(k);
    const int partIndex = item.m_part.first;
    // The lookup gives -1 when the part cannot be resolved. That never matches, because target is
    // known to be zero or more here.
    if (GetMapResultBlockID(partIndex, mapping, stateID) != target) continue;
    KxDataValueRecord record = spec.MakeValueRecord(item, resultID, stateID);
    const int itemIndex = item.m_item.first;
    if (dimension == 1) {
      const KxFloatArray* floats = block->GetFloatResults();
      if (!floats) continue;
      int index = itemIndex;
      // The block's own IDs come first and are matched against the item's ID. Without them, node
      // values lie in the order of the node block, so the part's node index is translated to its
      // source index. Without a geometry that is impossible, and the value stays undefined. Other
      // mappings use the item index directly.
      if (block->HasIDs())
        index = block->GetResultIndex(item.m_item.second);
      else if (mapping == 1)
        index = (geometry ? geometry->GetNodeSourceIndex(partIndex, itemIndex) : -1);
      const int count = floats->GetCount();
      float value = FLT_MAX;
      if (index >= 0 && index < count) {
        if (mapping == 1 || mapping == 2) {
          value = (*floats)[index];
        } else if (mapping == 3) {
          // Mapping 3 has one value per node of each element, stored element after element. If an
          // element's nodes start at 8, sub-index 2 reads value 10.
          const int start = geometry ? geometry->GetElementNodeStart(partIndex, itemIndex) : -1;
          // Added in 64 bits so that the sum cannot wrap before it is compared with count.
          const long long at = static_cast<long long>(start) + item.m_ucSubIndex;
          if (start >= 0 && at < count) value = (*floats)[static_cast<int>(at)];
        }
      }
      record.AddValue(value);
    } else {
      const KxVectorArray* vectors = block->GetVectorResults();
      if (!vectors) continue;
      const int index = block->HasIDs() ? block->GetResultIndex(item.m_item.second) : itemIndex;
      // An item the block does not hold gets the undefined vector, as a scalar gets the
      // undefined value.
      if (index >= 0 && index < vectors->GetCount()) {
        const KxVector& v = (*vectors)[index];
        record.SetValues(v.x, v.y, v.z);
      } else {
        record.SetValues(FLT_MAX, FLT_MAX, FLT_MAX);
      }
    }
    if (values->AddValue(record) < 0) return SetError(loc, KX_ERR_ALLOC, u"");
  }
  return true;
}

// Returns the block ID that a values block must map to in order to hold values for this part, or
// -1. QueryValues asks for each item, so the answers come from two tables by part index that are
// rebuilt when the geometry ID changes.
int KxDataKxFxInterface::GetMapResultBlockID(int partIndex, int mapping, int stateID)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::GetMapResultBlockID()");
  int geometryID = -1;
  // A single geometry serves all states. Otherwise the two arrays run in parallel: with state IDs
  // {1, 2} and geometry IDs {5, 6}, state 2 gives geometry 6. A state that is not listed leaves
  // -1.
  if (m_aiGeometryIDs.GetCount() == 1) {
    geometryID = m_aiGeometryIDs[0];
  } else {
    for (int i = 0; i < m_aiGeometryStateIDs.GetCount() && i < m_aiGeometryIDs.GetCount(); i++)
      if (m_aiGeometryStateIDs[i] == stateID) {
        geometryID = m_aiGeometryIDs[i];
        break;
      }
  }
  if (geometryID < 0 || !m_pDatabase) return -1;
  if (geometryID != m_iMappingGeometryID) {
    m_aiMappingPartBlockIDs.Free();
    m_aiMappingNodeBlockIDs.Free();
    KxFxGeometryBlock* geometry = m_pDatabase->GetGeometryBlock();
    if (!geometry || !geometry->ReadBlock()) {
      // A failed read is answered with -1 and not reported, so the error is taken off the block
      // again.
      if (geometry) geometry->ClearError();
      return -1;
    }
    const KxFxGeometryState* state = geometry->FindStateByID(stateID);
    if (!state || state->m_apParts.empty()) return -1;
    const int n = static_cast<int>(state->m_apParts.size());
    if (!m_aiMappingPartBlockIDs.Alloc(n, -1, true) ||
        !m_aiMappingNodeBlockIDs.Alloc(n, -1, true)) {
      // Both tables are dropped together, so neither stays sized without the other.
      m_aiMappingPartBlockIDs.Free();
      m_aiMappingNodeBlockIDs.Free();
      SetError(loc, KX_ERR_ALLOC, u"");
      return -1;
    }
    for (int i = 0; i < n; i++) {
      const KxFxGeometryPart& entry = *state->m_apParts[i];
      int nodeBlockID = -1;
      // A part whose block is missing, or is of neither type, gives up the whole build instead of
      // leaving a gap in the tables.
      if (entry.m_iBlockType == KX_FX_BLOCK_ELEMENTS) {
        if (auto* b = static_cast<KxFxElementBlock*>(
                m_pDatabase->GetBlock(KX_FX_BLOCK_ELEMENTS, entry.m_iBlockID)))
          nodeBlockID = b->GetNodeBlockID();
        else
          return -1;
      } else if (entry.m_iBlockType == KX_FX_BLOCK_INDEXED_FACE_SET) {
        if (auto* b = static_cast<KxFxIndexedFaceSetBlock*>(
                m_pDatabase->GetBlock(KX_FX_BLOCK_INDEXED_FACE_SET, entry.m_iBlockID)))
          nodeBlockID = b->GetNodeBlockID();
        else
          return -1;
      } else {
        return -1;
      }
      m_aiMappingPartBlockIDs[i] = entry.m_iBlockID;
      m_aiMappingNodeBlockIDs[i] = nodeBlockID;
    }
    // Stored last, once both tables are complete. A build that returned early is therefore tried
    // again at the next call for that geometry.
    m_iMappingGeometryID = geometryID;
  }
  if (partIndex < 0 || partIndex >= m_aiMappingPartBlockIDs.GetCount()) return -1;
  // Node values map to the node block. The other mappings go to the element or face set block the
  // part is built from.
  return mapping == 1 ? m_aiMappingNodeBlockIDs[partIndex] : m_aiMappingPartBlockIDs[partIndex];
}

// ------------------------------------------------------------------ 2D plots

KxFx2DPlotDataBlock* KxDataKxFxInterface::Get2DPlotDataBlock(int index)
{
  // The plot getters that need a plot's data come through here. A block that is returned has been
  // read, so its variables can be used at once. Null means no database, a bad index or a failed
  // read, and an error is set in each case.
  const KxString loc = KX_LOC("KxDataKxFxInterface::Get2DPlotDataBlock()");
  const int dbID = m_pDatabase ? m_pDatabase->GetID() : -1;
  auto* block = m_pDatabase ? static_cast<KxFx2DPlotDataBlock*>(
                                  m_pDatabase->GetBlockByIndex(KX_FX_BLOCK_PLOT_2D, index))
                            : nullptr;
  if (!block) {
    SetError(loc, KX_ERR_FILE_READ, u"Plot index %d not valid. (DB ID %d)", index, dbID);
    return nullptr;
  }
  if (!block->ReadBlock()) {
    SetErrorFrom(loc, *block, u"(DB ID %d)", dbID);
    return nullptr;
  }
  return block;
}

// The 0 given without a database lets the variable getters stop before they ask for a block, which
// would record an error.
int KxDataKxFxInterface::GetNum2DPlots()
{
  return m_pDatabase ? m_pDatabase->GetNumBlocks(KX_FX_BLOCK_PLOT_2D) : 0;
}

// This reads the plot block. An empty string can be a real name or a failed lookup; the recorded
// error tells them apart.
KxString KxDataKxFxInterface::Get2DPlotName(int index)
{
  KxFx2DPlotDataBlock* block = Get2DPlotDataBlock(index);
  return block ? block->GetName() : KxString(u"");
}

// Translates a plot's block ID into the index the other plot methods take, or -1 without a
// database.
int KxDataKxFxInterface::Get2DPlotIndex(int id)
{
  if (!m_pDatabase || !m_pDatabase->GetBlockDB()) return -1;
  return m_pDatabase->GetBlockDB()->FindBlockIndex(KX_FX_BLOCK_PLOT_2D, id);
}

// Gives -1 when there are no plots at all, and 0 when this plot cannot be read or has no
// variables.
int KxDataKxFxInterface::GetNum2DPlotXVariables(int plot)
{
  if (GetNum2DPlots() <= 0) return -1;
  KxFx2DPlotDataBlock* block = Get2DPlotDataBlock(plot);
  return block ? block->GetNumVariables() : 0;
}

// A plot holds one list of variables, and any of them can serve on either axis, so the X and Y
// getters give the same answer.
int KxDataKxFxInterface::GetNum2DPlotYVariables(int plot)
{
  return GetNum2DPlotXVariables(plot);
}

KxStringArray KxDataKxFxInterface::Get2DPlotXVariableNames(int plot)
{
  KxStringArray names;
  if (GetNum2DPlots() <= 0) return names;
  KxFx2DPlotDataBlock* block = Get2DPlotDataBlock(plot);
  // The block is tested in the loop condition, so a plot that cannot be read gives an empty list.
  for (int i = 0; block && i < block->GetNumVariables(); i++)
    names.Add(block->GetVariable(i)->m_sName);
  return names;
}

KxStringArray KxDataKxFxInterface::Get2DPlotYVariableNames(int plot)
{
  return Get2DPlotXVariableNames(plot);
}

// Both variable numbers index the same list. The outputs are written only after both variables are
// found, so on false neither array has been touched. A bad variable number sets no error here,
// while a bad plot number does.
bool KxDataKxFxInterface::GetPlotValues(int plot, int xVariable, int yVariable, KxFloatArray* x,
                                        KxFloatArray* y)
{
  if (!x || !y) return false;
  KxFx2DPlotDataBlock* block = Get2DPlotDataBlock(plot);
  if (!block) return false;
  const KxFxPlotVariable* xs = block->GetVariable(xVariable);
  const KxFxPlotVariable* ys = block->GetVariable(yVariable);
  if (!xs || !ys) return false;
  *x = xs->m_aValues;
  *y = ys->m_aValues;
  return true;
}
