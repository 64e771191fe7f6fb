// Part transformations of a state and result queries of a KxF file: the matrices of the
// older per-file transformation block or of the per-step transformation references,
// and values of given nodes and elements read from the result blocks the per-step
// scalar and vector blocks list.
#include <algorithm>
#include <cfloat>

#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMPart.h"
#include "KxDataKxFInterface.h"
#include "KxDataResults.h"
#include "KxDataValueCollection.h"
#include "KxNodes.h"
#include "KxOKxFBlocksGeometry.h"
#include "KxOKxFBlocksResults.h"
#include "KxOKxFParser.h"
#include "KxProgress.h"

namespace kxfdiquery {

// Block type numbers for the parser. Blocks are looked up by type together with an ID or a
// position, so the same ID may occur under several types.
const int kNodes = 0, kIFS = 5, kElements = 6, kGeometry = 7, kResults = 8, kTransformations = 12,
          kTransformationResult = 25, kPyxantTransformation = 26;

}  // namespace kxfdiquery

// ------------------------------------------------------------------ transformations

bool KxDataKxFInterface::GetTransformations(const KxFEMResultSpec& spec,
                                            KxDataTransformations* result, KxProgress*)
{
  const KxString location = KX_LOC("KxDataKxFInterface::GetTransformations");
  if (!result || !m_pParser || !spec.GetGeometry())
    return SetError(location, KX_ERR_ILLEGAL_PARAMS, KxString());
  const int resultID = spec.GetResultID();
  // The older block is found directly by the result ID and takes precedence; the step reference
  // blocks are searched only when there is none. Those are walked by position because the result
  // ID is a value inside them, and the first match is used.
  if (auto* old = static_cast<KxFTransformationBlock*>(
          m_pParser->GetBlock(kxfdiquery::kTransformations, resultID)))
    return GetOldTransformations(old, spec.GetStateID(), resultID, *spec.GetGeometry(), *result);
  for (int b = 0; b < m_pParser->GetNumBlocks(kxfdiquery::kPyxantTransformation); b++) {
    auto* block = static_cast<KxFPyxantStepRefBlock*>(
        m_pParser->GetBlockByIndex(kxfdiquery::kPyxantTransformation, b));
    if (block && block->GetResultID() == resultID)
      return GetPyxantTransformations(block, spec.GetStateID(), resultID, *spec.GetGeometry(),
                                      *result);
  }
  return SetError(location, KX_ERR_KXF_BLOCK_NOT_FOUND, KxString());
}

// Fills one matrix per part of the geometry, in part order. Each result block listed for the step
// is matched to parts through the block IDs the part was built from, so the order of the results
// in the file need not follow the parts.
bool KxDataKxFInterface::GetPyxantTransformations(KxFPyxantStepRefBlock* block, int stateID,
                                                  int resultID, KxDataFEMGeometry& geometry,
                                                  KxDataTransformations& result)
{
  const KxString location = KX_LOC("KxDataKxFInterface::GetTransformations");
  if (!block->ReadBlock()) return SetErrorFrom(location, *block, KxString());
  const int s = GetStepIndexOfState(stateID);
  const int numParts = geometry.GetNumParts();
  if (!result.SetNumTransformations(numParts)) return SetAllocError(location);
  // Every part starts with the identity, so parts that no result names stay in place. The same
  // holds for all parts when the state has no step.
  for (int i = 0; i < numParts; i++) result.GetTransformation(i).SetIdentity();
  const int count = s < 0 ? 0 : std::max(0, block->GetNumResultIDs(s));
  for (int i = 0; i < count; i++) {
    const int id = block->GetResultBlockID(s, i);
    auto* moves = static_cast<KxFTransformationResultBlock*>(
        m_pParser->GetBlock(kxfdiquery::kTransformationResult, id));
    if (!moves)
      return SetError(location, KX_ERR_KXF,
                      u"Could not find *TRANSFORMATIONRESULTS block with ID #%d. Referenced by "
                      u"*PYXANTTRANSFORMATION block with ID #%d",
                      id, block->GetID());
    if (!moves->ReadBlock()) return SetErrorFrom(location, *moves, KxString());
    if (const KxMatrix4* matrix = moves->GetMatrix()) {
      const int elementBlock = moves->GetElementBlockID();
      const int faceSet = moves->GetIFSBlockID();
      // A result naming neither block moves the whole model.
      const bool all = elementBlock == -1 && faceSet == -1;
      for (int p = 0; p < numParts; p++) {
        const KxDataFEMPart* part = geometry.GetPart(p);
        if (!part) continue;
        const KxDataFEMPartSource& source = part->GetSource();
        // The checks for >= 0 matter because -1 means "none" on both sides. A result for element
        // block 4 has face set -1, and without the check it would also move every part that has no
        // face set. When several results name one part, the last one is kept.
        if (all || (source.elementBlockID >= 0 && source.elementBlockID == elementBlock) ||
            (source.faceSetBlockID >= 0 && source.faceSetBlockID == faceSet))
          result.SetTransformation(p, *matrix);
      }
    }
    // The matrix belongs to the block's data, so the block may be freed only after the loop over
    // the parts has used it.
    moves->FreeBlock();
  }
  result.SetID(resultID);
  return true;
}

bool KxDataKxFInterface::GetOldTransformations(KxFTransformationBlock* block, int stateID,
                                               int resultID, KxDataFEMGeometry& geometry,
                                               KxDataTransformations& result)
{
  const KxString location = KX_LOC("KxDataKxFInterface::GetTransformations");
  if (!block->ReadBlock()) return SetErrorFrom(location, *block, KxString());
  // The older block counts its steps by state ID, not through the state table.
  const int t = stateID - 1;
  // State 1 is index 0, so state 3 reads entry 2 of the arrays. A state outside the block's steps
  // is no error: each part then gets the identity.
  const bool stepExists = t >= 0 && t < block->m_iNumSteps && block->m_paElementTransformations &&
                          block->m_paIFSTransformations;
  const int numParts = geometry.GetNumParts();
  if (!result.SetNumTransformations(numParts)) return SetAllocError(location);
  for (int i = 0; i < numParts; i++) {
    KxMatrix4 matrix;
    matrix.SetIdentity();
    if (stepExists) {
      const KxFTransformationItemArray& elementItems = block->m_paElementTransformations[t];
      const KxFTransformationItemArray& faceItems = block->m_paIFSTransformations[t];
      const KxDataFEMPart* part = geometry.GetPart(i);
      // With IDs, the items are matched to the part's source blocks; face items are searched after
      // element items, so a face match replaces an element match.
      if (block->m_bWithID) {
        if (part) {
          const KxDataFEMPartSource& source = part->GetSource();
          for (int k = 0; k < elementItems.GetSize(); k++)
            if (elementItems[k].iBlockID == source.elementBlockID) matrix = elementItems[k].matrix;
          for (int k = 0; k < faceItems.GetSize(); k++)
            if (faceItems[k].iBlockID == source.faceSetBlockID) matrix = faceItems[k].matrix;
        }
      } else if (i < elementItems.GetSize()) {
        // Without IDs, the position alone decides: element items come first and face items follow.
        // With 2 element items, part 3 takes face item 1. Parts beyond both lists keep the
        // identity.
        matrix = elementItems[i].matrix;
      } else if (i - elementItems.GetSize() < faceItems.GetSize()) {
        matrix = faceItems[i - elementItems.GetSize()].matrix;
      }
    }
    result.SetTransformation(i, matrix);
  }
  result.SetID(resultID);
  return true;
}

// ------------------------------------------------------------------ queries

bool KxDataKxFInterface::Query(const KxFEMQuerySpec& spec, KxDataValueCollection* values,
                               KxProgress* progress)
{
  const KxString location = KX_LOC("KxDataKxFInterface::Query");
  if (!values || !m_pParser) return SetError(location, KX_ERR_ILLEGAL_PARAMS, KxString());
  if (spec.GetModelID() != 1)
    return SetError(location, KX_ERR_INCONSISTENT_DATA,
                    u"Only model %d is available from the KxF interface", 1);
  if (spec.GetItemKind() == 99)
    return SetError(location, KX_ERR_ILLEGAL_PARAMS, u"No mapping specified");
  KxProgressMessage(progress, KxString(u"Processing Query..."));
  // The indices are written into this copy, since the caller's specification is const.
  KxFEMQuerySpec request(spec);
  // Items that stay unresolved simply find no values; the error stays recorded.
  ComputeIndices(request);
  const KxIntArray& states = request.GetStateIDs();
  const KxIntArray& results = request.GetResultIDs();
  const long long total = static_cast<long long>(states.GetCount()) * results.GetCount();
  long long done = 0;
  for (int si = 0; si < states.GetCount(); si++) {
    const int stateID = states[si];
    const int s = GetStepIndexOfState(stateID);
    for (int ri = 0; ri < results.GetCount(); ri++) {
      // The total cannot be zero here, because the body runs only when both lists have entries.
      // Two states and three results give 0, 16, 33, 50, 66 and 83 percent; the product is formed
      // in 64 bits.
      KxProgressSetPercent(progress, static_cast<int>(done++ * 100 / total));
      const int resultID = results[ri];
      const int dimension = request.GetDimension();
      if (dimension != 1 && dimension != 3)
        return SetError(location, KX_ERR_KXF, u"Dimension %d not supported in KxF Query.",
                        dimension);
      // The dimension selects where the reference is looked for: 1 among the scalar blocks, 3
      // among the vector blocks. A missing reference block is an error, even for a state without a
      // step.
      KxFPyxantStepRefBlock* reference =
          dimension == 1 ? FindScalarBlock(resultID, request.GetResultSectionID())
                         : FindVectorBlock(resultID, request.GetResultSectionID());
      if (!reference) return SetError(location, KX_ERR_KXF_BLOCK_NOT_FOUND, KxString());
      if (!reference->ReadBlock()) return SetErrorFrom(location, *reference, KxString());
      // A state without a step simply contributes no values.
      const int count = s < 0 ? 0 : std::max(0, reference->GetNumResultIDs(s));
      for (int i = 0; i < count; i++) {
        const int id = reference->GetResultBlockID(s, i);
        auto* block = static_cast<KxFResultBlock*>(m_pParser->GetBlock(kxfdiquery::kResults, id));
        if (!block)
          return SetError(location, KX_ERR_KXF,
                          dimension == 1 ? u"Could not find *RESULTS block with ID #%d. Referenced "
                                           u"by *PYXANTSCALAR block with ID #%d"
                                         : u"Could not find *RESULTS block with ID #%d. Referenced "
                                           u"by *PYXANTVECTOR block with ID #%d",
                          id, reference->GetID());
        // Both kinds report the scalar text: callers match on it.
        if (!QueryValues(request, values, block, stateID, resultID))
          return PushError(location, KX_ERR_KXF, u"Error querying scalar results from KxF file.");
        // Result blocks are read on demand in QueryValues() and released once used, so their data
        // does not pile up over many states.
        block->FreeBlock();
      }
    }
  }
  return true;
}

// Appends one record for each item whose part belongs to this result block. Returning true without
// adding anything is normal: the block may have another dimension, or be mapped to something other
// than the kind asked for.
bool KxDataKxFInterface::QueryValues(const KxFEMQuerySpec& spec, KxDataValueCollection* values,
                                     KxFResultBlock* block, int stateID, int resultID)
{
  const KxString location = KX_LOC("KxDataKxFInterface::QueryValues");
  const int kind = spec.GetItemKind();
  const int mapping = KxFResultMappingOf(kind);
  if (mapping < 0) return true;
  const int ref = block->GetMapToBlockID(mapping);
  // A negative reference has to leave here, because GetPartBlockID() also gives -1 for an unknown
  // part and the two would compare as equal in the loop.
  if (ref < 0 || spec.GetDimension() != block->GetDimension()) return true;
  const bool withIDs = block->HasIDs();
  const KxDataFEMGeometry* geometry = spec.GetGeometry();
  for (int k = 0; k < spec.GetNumItems(); k++) {
    const KxFEMQueryItem& item = spec.GetItem(k);
    const int partIndex = item.m_part.first;
    // For kind 1 the comparison is between node block IDs, otherwise between the IDs of the part's
    // own element or face set block.
    if (GetPartBlockID(partIndex, kind, stateID) != ref) continue;
    // Read only after a part has matched, so blocks that belong to other parts are never loaded by
    // this method.
    if (!block->ReadBlock()) return SetErrorFrom(location, *block, KxString());
    KxDataValueRecord record = spec.MakeValueRecord(item, resultID, stateID);
    const int itemIndex = item.m_item.first;
    if (spec.GetDimension() == 3) {
      // A block with IDs is searched by the item's ID, the second value of the pair; one without
      // is addressed by the item's index, the first value.
      const int index = withIDs ? block->GetResultIndex(item.m_item.second) : itemIndex;
      // An item the block does not hold gets the undefined vector, as a scalar gets the
      // undefined value.
      if (index >= 0 && index < block->m_aVectors.GetCount()) {
        const KxVector& v = block->m_aVectors[index];
        record.SetValues(v.x, v.y, v.z);
      } else {
        record.SetValues(FLT_MAX, FLT_MAX, FLT_MAX);
      }
    } else {
      int index = itemIndex;
      if (withIDs)
        index = block->GetResultIndex(item.m_item.second);
      else if (kind == 1)
        index = (geometry ? geometry->GetNodeSourceIndex(partIndex, itemIndex) : -1);
      // The index may be -1 from a failed lookup or lie past the end of the data. Both leave
      // FLT_MAX in the record, so the item still appears in the result, marked as undefined.
      const int count = block->m_aScalars.GetCount();
      float value = FLT_MAX;
      if (index >= 0 && index < count) {
        if (kind == 1 || kind == 2) {
          value = block->m_aScalars[index];
        } else if (kind == 3) {
          const int start = geometry ? geometry->GetElementNodeStart(partIndex, itemIndex) : -1;
          // Kind 3 has one value for each node of an element, stored element after element: a
          // start of 12 and sub index 2 read scalar 14. The sum is made in 64 bits so that it
          // cannot overflow before it is compared with the count.
          const long long at = static_cast<long long>(start) + item.m_ucSubIndex;
          if (start >= 0 && at < count) value = block->m_aScalars[static_cast<int>(at)];
        }
      }
      record.AddValue(value);
    }
    values->AddValue(record);
  }
  return true;
}

// Gives the position of a part in the state's geometry, where all face sets come before the
// element blocks, or -1 when no part has the ID. GetPartBlockID() numbers its parts in the same
// order, so the result can be used there.
int KxDataKxFInterface::FindPartIndexOfPartID(int stateIndex, int partID)
{
  auto* geometry =
      static_cast<KxFPyxantGeometryBlock*>(m_pParser->GetBlock(kxfdiquery::kGeometry, 1));
  if (!geometry || !geometry->ReadBlock()) return -1;
  // The block counts belong to the geometry step, while the block ID getters below take the state
  // index itself; the two indices must not be mixed up.
  const int step = geometry->GetStepIndexForState(stateIndex);
  if (step < 0) return -1;
  const int nIFS = geometry->GetNumIFSBlocks(step);
  const int total = nIFS + geometry->GetNumElementBlocks(step);
  // The part IDs GetGeometry gives: the block's own, else the position + 1.
  for (int i = 0; i < total; i++) {
    int id = -1;
    if (i < nIFS) {
      auto* b = static_cast<KxFIndexedFaceSetBlock*>(
          m_pParser->GetBlock(kxfdiquery::kIFS, geometry->GetIFSBlockID(stateIndex, i)));
      if (b) id = b->GetPartID();
    } else {
      // The element getter is given the position among all parts, not reduced by the number of
      // face sets.
      auto* b = static_cast<KxFElementBlock*>(
          m_pParser->GetBlock(kxfdiquery::kElements, geometry->GetElementBlockID(stateIndex, i)));
      if (b) id = b->GetPartID();
    }
    // A block without a part ID counts as its position + 1: the third block, at i = 2, answers to
    // part 3. When two parts share an ID, the first is returned.
    if ((id < 0 ? i + 1 : id) == partID) return i;
  }
  return -1;
}

// Turns the IDs in the items, the second value of each pair, into indices, the first value. With a
// geometry at hand the specification does this itself; otherwise the geometry blocks of the file
// are used. Items are changed in a local array and put back only at the end, so an error leaves
// the specification as it was.
bool KxDataKxFInterface::ComputeIndices(KxFEMQuerySpec& spec)
{
  const KxString location = KX_LOC("KxDataKxFInterface::ComputeIndices");
  if (spec.GetGeometry()) {
    spec.ConvertItemIDsToIndices();
    return true;
  }
  if (!m_pParser) return SetError(location, KX_ERR_ILLEGAL_PARAMS, KxString());
  KxFEMQueryItemArray items;
  spec.GetItems(&items);
  const bool withStates = spec.GetStateIDs().GetCount() > 0;
  // Indices are worked out for the first state only and then serve all requested states. Without
  // states, part IDs are resolved against state index 0 and item IDs are not converted.
  const int s = withStates ? GetStepIndexOfState(spec.GetStateIDs()[0]) : 0;
  const int kind = spec.GetItemKind();
  for (int k = 0; k < items.GetSize(); k++) {
    KxFEMQueryItem& item = items[k];
    if (item.m_part.second >= 0) item.m_part.first = FindPartIndexOfPartID(s, item.m_part.second);
    if (!withStates || item.m_item.second < 0) continue;
    auto* geometry =
        static_cast<KxFPyxantGeometryBlock*>(m_pParser->GetBlock(kxfdiquery::kGeometry, 1));
    if (!geometry)
      return SetError(location, KX_ERR_KXF,
                      u"Pyxant Geometry Block (*PYXANTGEOMETRY) with id = %d not found in KxF "
                      u"file.",
                      1);
    if (!geometry->ReadBlock()) return SetErrorFrom(location, *geometry, KxString());
    // Must follow the part lookup above, which may just have set this index.
    const int e = item.m_part.first;
    const int d = geometry->GetNumIFSBlocks(geometry->GetStepIndexForState(s));
    int nodeBlockID = -1;
    if (e < d) {
      const int id = geometry->GetIFSBlockID(s, e);
      auto* faces = static_cast<KxFIndexedFaceSetBlock*>(m_pParser->GetBlock(kxfdiquery::kIFS, id));
      if (!faces) return SetError(location, KX_ERR_KXF, u"Cannot find IFS block %d.", id);
      nodeBlockID = faces->GetNodeBlockID();
    } else {
      const int id = geometry->GetElementBlockID(s, e);
      auto* elements =
          static_cast<KxFElementBlock*>(m_pParser->GetBlock(kxfdiquery::kElements, id));
      if (!elements) return SetError(location, KX_ERR_KXF, u"Cannot find element block %d.", id);
      if (kind >= 2 && kind <= 5) {
        if (!elements->ReadBlock()) return SetErrorFrom(location, *elements, KxString());
        const int index = elements->GetElementIndex(item.m_item.second);
        // An ID the block does not know is taken as a number counted from 1, so element 8 becomes
        // index 7.
        item.m_item.first = index >= 0 ? index : item.m_item.second - 1;
      }
      // The node block is noted for both sorts of part, since the node lookup below needs it
      // whatever the part is made of.
      nodeBlockID = elements->m_iNodeBlockID;
    }
    if (kind == 1) {
      auto* nodes =
          static_cast<KxFNodeBlock*>(m_pParser->GetBlock(kxfdiquery::kNodes, nodeBlockID));
      if (!nodes) return SetError(location, KX_ERR_KXF, u"Cannot find node block %d.", nodeBlockID);
      if (!nodes->ReadBlock()) return SetErrorFrom(location, *nodes, KxString());
      // Where the nodes carry no IDs they are numbered from 1, so node 1 is index 0. Where they
      // do, the result of the lookup is stored as it is, with no fallback to the number.
      item.m_item.first =
          nodes->HasIDs() ? nodes->GetNodeIndex(item.m_item.second) : item.m_item.second - 1;
    }
  }
  spec.SetItems(items);
  return true;
}

// Called for every item of every result block, so the block IDs of one geometry are cached and
// rebuilt only when the state leads to a different geometry ID. States that share a geometry share
// the lists. An unknown state or part gives -1.
int KxDataKxFInterface::GetPartBlockID(int partIndex, int which, int stateID)
{
  const int s = GetStepIndexOfState(stateID);
  if (s < 0 || !m_pParser) return -1;
  const int geometryID = GetGeometryIDOfStepIndex(s);
  if (geometryID != m_iCachedGeometryID) {
    m_aiCachedBlockIDs.Free();
    m_aiCachedNodeBlockIDs.Free();
    auto* geometry =
        static_cast<KxFPyxantGeometryBlock*>(m_pParser->GetBlock(kxfdiquery::kGeometry, 1));
    if (!geometry || !geometry->ReadBlock()) return -1;
    const int step = geometry->GetStepIndexForState(s);
    const int d = geometry->GetNumIFSBlocks(step);
    const int k = geometry->GetNumElementBlocks(step);
    if (d + k < 1) return -1;
    for (int i = 0; i < d + k; i++) {
      // A block that is not found still adds -1 to both lists. Leaving it out would shift all
      // later entries, and the part index would no longer point to its own block.
      int blockID = -1;
      int nodeBlockID = -1;
      if (i < d) {
        const int id = geometry->GetIFSBlockID(s, i);
        if (auto* b =
                static_cast<KxFIndexedFaceSetBlock*>(m_pParser->GetBlock(kxfdiquery::kIFS, id)))
          blockID = id, nodeBlockID = b->GetNodeBlockID();
      } else {
        const int id = geometry->GetElementBlockID(s, i);
        if (auto* b = static_cast<KxFElementBlock*>(m_pParser->GetBlock(kxfdiquery::kElements, id)))
          blockID = id, nodeBlockID = b->m_iNodeBlockID;
      }
      // The two lists are read with the same index, so if either cannot grow, both are emptied.
      if (!m_aiCachedBlockIDs.Add(blockID) || !m_aiCachedNodeBlockIDs.Add(nodeBlockID)) {
        m_aiCachedBlockIDs.Free();
        m_aiCachedNodeBlockIDs.Free();
        return -1;
      }
    }
    m_iCachedGeometryID = geometryID;
  }
  if (partIndex < 0 || partIndex >= m_aiCachedBlockIDs.GetCount()) return -1;
  // Value 1 is the node mapping of a query and selects the node block; any other value gets the
  // part's own block.
  return which == 1 ? m_aiCachedNodeBlockIDs[partIndex] : m_aiCachedBlockIDs[partIndex];
}
