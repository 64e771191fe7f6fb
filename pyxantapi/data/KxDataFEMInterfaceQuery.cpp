// Result values of chosen items over chosen states, answered by the reader itself or
// computed from whole results state by state. Both paths give the same records.
#include <new>

#include "KxDataFEMGeometry.h"
#include "KxDataFEMInterface.h"
#include "KxDataFEMPart.h"
#include "KxDataValueCollection.h"
#include "KxElementType.h"
#include "KxFEMReader.h"
#include "KxFRDataValueCollection.h"
#include "KxFRRecords.h"
#include "KxNodes.h"
#include "KxProgress.h"

namespace kxfemquery {

// Types outside the element table count as having no surface nodes, so such an element adds
// nothing to the running offset in GetItemValueIndex and every sub-index on it is rejected.
int SurfaceNodes(int type)
{
  return type >= 0 && type < KX_ELEMENT_TYPE_COUNT ? KxElementTypeGetNumSurfaceNodes(type) : 0;
}

// The range test has to come before the table access, because the type indexes KxElementTypeTable
// directly.
int Surfaces(int type)
{
  return type >= 0 && type < KX_ELEMENT_TYPE_COUNT ? KxElementTypeTable[type].numSurfaces : 0;
}

}  // namespace kxfemquery

// Turns an item of a part, plus a sub-index for element-based mappings, into the block and the
// position within that block where its values lie. On false, position is negative and must not be
// used, while block and count may already have been filled by GetPartItems.
bool KxDataFEMInterface::GetItemValueIndex(int mapping, const KxDataFEMPart& part, int item,
                                           unsigned char sub, int* block, int* count, int* position)
{
  using namespace kxfemquery;
  *position = -1;
  const int* indices;
  if (!GetPartItems(part, mapping, &indices, count, block) || item < 0) return false;
  const KxDataFEMElements* elements = part.GetElements();
  int at = item;  // the item's entry in the part's numbering of the mapping
  if (mapping >= 3) {
    if (!elements || item >= elements->GetNumElements()) return false;
    const int type = elements->GetElementType(item);
    // A sub-index of 255 means none was chosen; the first node or surface of the element is taken
    // then.
    const int a = sub == 255 ? 0 : sub;
    if (mapping == 3) {
      if (a >= elements->GetNumElementNodes(item)) return false;
      // Element-node values are numbered element after element, so an element starting at 16 with
      // sub-index 3 gives entry 19.
      at = elements->GetElementStart(item) + a;
    } else if (mapping == 4) {
      if (a >= Surfaces(type)) return false;
      at = a;
      // Surfaces have no stored start offsets, so those of all preceding elements are summed. With
      // elements of 6 and 4 surfaces in front, item 2 with sub-index 1 gives 1 + 6 + 4 = 11. The
      // cost grows with the item index.
      for (int e = 0; e < item; e++) at += Surfaces(elements->GetElementType(e));
    } else {
      if (a >= SurfaceNodes(type)) return false;
      at = a;
      for (int e = 0; e < item; e++) at += SurfaceNodes(elements->GetElementType(e));
    }
  }
  // Item indices from a command or a stale selection are checked, not trusted.
  if (at < 0 || at >= *count) return false;
  *position = indices ? indices[at] : at;
  return *position >= 0;
}

// Shared by both query paths, so a value is reduced to a component or vector in the same way
// whichever path supplied the floats. The result ID indexes the value kinds directly and relies on
// the range check in Query.
void KxDataFEMInterface::AddQueryValue(KxDataValueCollection& values, const KxFEMQuerySpec& spec,
                                       const KxFEMQueryItem& item, int resultID, int stateID,
                                       const float* floats, int count)
{
  const KxFRResult* result = FindReaderResult(GetResultFEMReaderID(resultID));
  if (!result) return;
  KxDataValueRecord record = spec.MakeValueRecord(item, resultID, stateID);
  const int kind = m_aiResultValueKinds[resultID];
  // Kind 1 stores one number picked from the item's floats by component; kind 3 stores the first
  // three floats as a vector. In other cases the record is added as MakeValueRecord built it.
  if (kind == 1)
    record.AddValue(GetComponentValue(floats, count, GetComponentIndex(resultID), result->m_iKind,
                                      HasEngineeringShears(*result)));
  else if (kind == 3 && count >= 3)
    record.SetValues(floats[0], floats[1], floats[2]);
  values.AddValue(record);
}

bool KxDataFEMInterface::Query(const KxFEMQuerySpec& spec, KxDataValueCollection* values,
                               KxProgress* progress)
{
  if (!values || !m_pFEMReader || !m_pReaderMetaData || !spec.GetGeometry())
    return SetError(KX_LOC("KxDataFEMInterface::Query()"), KX_ERR_FEM_INTERFACE,
                    "Cannot query, interface not initialized");
  // Both paths convert item IDs to indices inside the spec, so they work on a copy and the
  // caller's const spec stays unchanged.
  KxFEMQuerySpec copy(spec);
  // All result IDs are checked before any reader work starts, since later code uses them as array
  // indices without testing again.
  for (int r = 0; r < copy.GetResultIDs().GetCount(); r++) {
    const int id = copy.GetResultIDs()[r];
    if (id < 0 || id >= m_aiResultFEMReaderIDs.GetCount())
      return SetError(KX_LOC("KxDataFEMInterface::Query()"), KX_ERR_INCONSISTENT_DATA,
                      "Illegal result ID: %d", id);
  }
  if (m_pReaderInfo && m_pReaderInfo->m_bQueryByReader)
    return PerformReaderQuery(copy, *values, progress);
  return PerformInterfaceQuery(copy, *values, progress);
}

bool KxDataFEMInterface::PerformReaderQuery(KxFEMQuerySpec& spec, KxDataValueCollection& values,
                                            KxProgress* progress)
{
  const KxString where = KX_LOC("KxDataFEMInterface::PerformReaderQuery()");
  // Must run before the items are read, because the first members of the part and item pairs are
  // used as indices below.
  spec.ConvertItemIDsToIndices();
  const KxDataFEMGeometry& geometry = *spec.GetGeometry();
  const int geometryID = geometry.GetID();
  const int model = geometryID >= 0 && geometryID < m_aiGeometryModelIDs.GetCount()
                        ? m_aiGeometryModelIDs[geometryID]
                        : -1;
  // The variant is read only once the geometry ID has proved valid through the model, so a
  // geometry without a model gets -1 for both.
  const int variant = model >= 0 ? m_aiGeometryVariantIDs[geometryID] : -1;
  KxFRQuerySpec query;
  query.m_aiStateIDs = spec.GetStateIDs();
  query.m_iSectionID = spec.GetResultSectionID();
  // Several requested results can share one reader result, for example as different components of
  // it. The reader is asked once, and the loops at the end look the answer up for each requested
  // result.
  for (int r = 0; r < spec.GetResultIDs().GetCount(); r++)
    query.m_aiResultIDs.AddUnique(GetResultFEMReaderID(spec.GetResultIDs()[r]));
  query.m_aiResultIDs.Sort();
  const KxFRResult* first =
      query.m_aiResultIDs.GetCount() > 0 ? FindReaderResult(query.m_aiResultIDs[0]) : nullptr;
  const bool perNode = first && first->m_iMapping == 1;
  // The key sent for each item is the one its values are looked up by.
  const int n = spec.GetNumItems();
  KxIntArray groups, keys;
  if (n > 0 &&
      (!groups.Alloc(n, -1, true) || !keys.Alloc(n, -1, true) || !query.m_items.Allocate(n)))
    return SetAllocError(where);
  for (int i = 0; i < n; i++) {
    const KxFEMQueryItem& item = spec.GetItem(i);
    const int p = item.m_part.first;
    const KxDataFEMPart* part =
        p >= 0 && p < geometry.GetNumParts() ? geometry.GetPart(p) : nullptr;
    groups[i] =
        part ? (perNode ? part->GetSource().nodeGroup : part->GetSource().elementGroup) : -2;
    int block = -1, count = 0, position = -1;
    // A non-negative second member is sent as the key unchanged. Otherwise the key is derived from
    // the item index through the part's node or element numbering; sub-index 255 is passed because
    // these two mappings ignore it.
    if (item.m_item.second >= 0 || item.m_item.first < 0 || !part)
      keys[i] = item.m_item.second;
    else if (GetItemValueIndex(perNode ? 1 : 2, *part, item.m_item.first, 255, &block, &count,
                               &position))
      keys[i] = position;
    else
      keys[i] = -2;  // matches nothing
    // Items without a usable key still fill their slot, which keeps the query items parallel to
    // groups and keys.
    KxFRSetItem& sent = query.m_items.GetItem(i);
    sent.m_iGeometryID = model;
    sent.m_iVariant = variant;
    sent.m_iGroupIndex = groups[i];
    sent.m_iValue = keys[i];
    sent.m_ucSubIndex = item.m_ucSubIndex;
  }
  KxProgressSetPercent(progress, 10);
  KxProgressRange saved;
  KxProgressBeginSubRange(progress, saved, 10, 80);
  KxFRDataValueCollection answer;
  const bool answered = m_pFEMReader->QueryResult(query, answer, progress);
  // The sub-range is closed before the outcome is tested, so the caller's progress range is
  // restored on failure too.
  KxProgressEndSubRange(progress, saved);
  if (!answered) return SetErrorFrom(where, *m_pFEMReader, "");
  KxProgressSetPercent(progress, 80);
  KxProgressBeginSubRange(progress, saved, 80, 100);
  const int numStates = spec.GetStateIDs().GetCount();
  const int numResults = spec.GetResultIDs().GetCount();
  // One step per state, result and item: 2 states, 3 results and 100 items make 600. The counter
  // advances in the loop header, so skipped items count as well.
  const int total = numStates * numResults * n;
  int done = 0;
  for (int s = 0; s < numStates; s++)
    for (int r = 0; r < numResults; r++)
      for (int i = 0; i < n; i++, done++) {
        KxProgressSetStep(progress, done, total);
        // A key that could not be formed (-2) must not act as a wildcard.
        if (groups[i] < 0 || keys[i] < 0) continue;
        KxFloatArray found;
        const int resultID = spec.GetResultIDs()[r];
        if (!answer.GetValues(GetResultFEMReaderID(resultID), spec.GetStateIDs()[s], groups[i],
                              keys[i], spec.GetItem(i).m_ucSubIndex, found))
          continue;
        // An empty answer adds no record, so an item without values is simply absent from the
        // collection.
        if (found.GetCount() > 0)
          AddQueryValue(values, spec, spec.GetItem(i), resultID, spec.GetStateIDs()[s],
                        found.GetData(), found.GetCount());
      }
  KxProgressEndSubRange(progress, saved);
  KxProgressSetPercent(progress, 100);
  return true;
}

bool KxDataFEMInterface::PerformInterfaceQuery(KxFEMQuerySpec& spec, KxDataValueCollection& values,
                                               KxProgress* progress)
{
  const KxString where = KX_LOC("KxDataFEMInterface::PerformInterfaceQuery()");
  spec.ConvertItemIDsToIndices();
  const KxDataFEMGeometry& geometry = *spec.GetGeometry();
  const int geometryID = geometry.GetID();
  const int model = geometryID >= 0 && geometryID < m_aiGeometryModelIDs.GetCount()
                        ? m_aiGeometryModelIDs[geometryID]
                        : -1;
  const int variant = model >= 0 ? m_aiGeometryVariantIDs[geometryID] : -1;
  // The requested results in reader-ID order.
  const KxIntArray& results = spec.GetResultIDs();
  KxIntArray readerIDs;
  for (int r = 0; r < results.GetCount(); r++) readerIDs.Add(GetResultFEMReaderID(results[r]));
  // The sort yields positions instead of moving the IDs, so order[k] selects matching entries of
  // both results and readerIDs. It stays null without results, and the loop over k then never
  // reads it.
  int* order = results.GetCount() > 0 ? readerIDs.GetSortIndices(false) : nullptr;
  if (results.GetCount() > 0 && !order) return SetAllocError(where);

  KxProgressSetPercent(progress, 10);
  KxProgressRange saved;
  KxProgressBeginSubRange(progress, saved, 10, 100);
  const int numStates = spec.GetStateIDs().GetCount();
  bool ok = true;
  for (int s = 0; s < numStates && ok; s++) {
    const int stateID = spec.GetStateIDs()[s];
    const KxFRState* state = nullptr;
    // States are searched by ID because their place in the metadata list need not equal it; null
    // entries are passed over.
    for (int k = 0; k < m_pReaderMetaData->m_apStates.GetSize() && !state; k++)
      if (m_pReaderMetaData->m_apStates.GetAt(k) &&
          m_pReaderMetaData->m_apStates.GetAt(k)->m_iID == stateID)
        state = m_pReaderMetaData->m_apStates.GetAt(k);
    if (!state) {
      ok = SetError(where, KX_ERR_INCONSISTENT_DATA, "");
      break;
    }
    // One state that does not use the geometry fails the whole query. Records added for earlier
    // states remain in the collection, so callers have to look at the return value.
    if (!state->UsesGeometry(model, variant)) {
      ok = SetError(where, KX_ERR_NO_DATA,
                    "The item could not be found in at least one of the specified states");
      break;
    }
    KxProgressRange stateSaved;
    // Each state gets an equal share of the range: with 4 states, the second covers 25 to 50
    // percent.
    KxProgressBeginSubRange(progress, stateSaved, s * 100 / numStates, (s + 1) * 100 / numStates);
    for (int k = 0; k < results.GetCount() && ok; k++) {
      const int resultID = results[order[k]];
      const KxFRResult* result = FindReaderResult(readerIDs[order[k]]);
      // A result the reader metadata does not know is skipped without an error and yields no
      // records.
      if (!result) continue;
      KxFRResultSpec request;
      request.m_iStateID = stateID;
      request.m_iModelID = spec.GetModelID();
      request.m_iResultID = result->m_iID;
      request.m_iSectionID = spec.GetResultSectionID();
      KxFRResultData data;
      if (!m_pFEMReader->GetResults(request, data, progress)) {
        ok = SetErrorFrom(where, *m_pFEMReader, "");
        break;
      }
      for (int i = 0; i < spec.GetNumItems(); i++) {
        const KxFEMQueryItem& item = spec.GetItem(i);
        const int p = item.m_part.first;
        const KxDataFEMPart* part =
            p >= 0 && p < geometry.GetNumParts() ? geometry.GetPart(p) : nullptr;
        int block = -1, count = 0, position = -1;
        // The mapping is taken from each result in turn, so the same item can resolve to a
        // different block and position from one result to the next.
        if (!part || !GetItemValueIndex(result->m_iMapping, *part, item.m_item.first,
                                        item.m_ucSubIndex, &block, &count, &position))
          continue;
        if (block < 0 || block >= data.GetNumBlocks() || !data.GetBlock(block)) continue;
        const KxFRResultBlock& block_ = *data.GetBlock(block);
        // The position was checked against the part's item count only; the loaded block may hold
        // fewer items, so it is tested again here.
        if (position >= block_.m_iNumItems || !block_.GetValues()) continue;
        // Values lie item after item: position 4 with 6 floats per item starts at float 24. The
        // size_t casts keep the product from overflowing int in large blocks.
        AddQueryValue(values, spec, item, resultID, stateID,
                      block_.GetValues() + size_t(position) * size_t(block_.m_iFloatsPerItem),
                      block_.m_iFloatsPerItem);
      }
    }
    // Also runs after a failed GetResults, which leaves only the inner loop. The two state checks
    // break out before this sub-range is opened.
    KxProgressEndSubRange(progress, stateSaved);
    KxProgressSetStep(progress, s + 1, numStates);
  }
  // Errors inside the loops break instead of returning, so the sort indices are released and the
  // outer range closed on every way out of them.
  KxArrayRelease(order);
  KxProgressEndSubRange(progress, saved);
  if (!ok) return false;
  KxProgressSetPercent(progress, 100);
  // Only what this call recorded decides: an error left from an earlier call does not.
  return true;
}
