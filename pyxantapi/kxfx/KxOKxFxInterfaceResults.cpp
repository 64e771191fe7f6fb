// Results of a state: the values blocks a Results block names for the state, copied
// onto the parts built from their source blocks; derived results computed from vector,
// displacement and tensor values on the way.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "KxArray.h"
#include "KxDataElementResult.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxMath.h"
#include "KxNodes.h"
#include "KxOKxFxBlocks.h"
#include "KxOKxFxDatabase.h"
#include "KxOKxFxInterface.h"
#include "KxPartIFS.h"
#include "KxProgress.h"
#include "KxTensor.h"

namespace kxfxres {

// Marks a missing value. It is the largest finite float and so the same number as the FLT_MAX that
// QueryValues records.
const float kUndefined = 3.4028235e38f;

// The cut lies below kUndefined, so a marker slightly changed by rounding still counts, and so
// does a negative one. The test is negated on purpose: a NaN fails both comparisons and is
// reported as undefined. For example, 3.0e38 is undefined and 1.0e38 is not.
bool Undefined(float v)
{
  return !(v < 2.99e38f && v > -2.99e38f);
}

// The matching key and item count of a part for a result mapping (0 and 0 for a mapping
// that has none).
void PartKey(const KxDataFEMPart& part, int mapping, int* key, int* count)
{
  // Callers compare the key with the block ID a values block maps to and skip the part when they
  // differ. The count is what the part needs, which may be more or less than the block holds.
  const KxDataFEMPartSource& source = part.GetSource();
  const KxDataFEMElements* elements = part.GetElements();
  // Without elements this is 0, which also keeps the loop for mappings 4 and 5 from touching the
  // null pointer.
  const int numElements = elements ? elements->GetNumElements() : 0;
  *key = 0;
  *count = 0;
  switch (mapping) {
    case 1:
      *key = source.nodeBlockID;
      *count = part.GetNodes() ? part.GetNodes()->GetNumNodes() : 0;
      break;
    case 2:
      *key = source.elementBlockID, *count = numElements;
      break;
    // One value per node of each element, so nodes shared by elements count repeatedly: two
    // elements of four nodes need 8 values.
    case 3:
      *key = source.elementBlockID;
      *count = elements ? elements->GetConnectivity().GetCount() : 0;
      break;
    // These counts have to be summed element by element. Two elements with 6 surfaces each give 12
    // for mapping 4; mapping 5 adds up their surface nodes instead.
    case 4:
    case 5:
      *key = source.elementBlockID;
      for (int e = 0; e < numElements; e++)
        *count += mapping == 4 ? elements->GetNumElementSurfaces(e)
                               : elements->GetNumElementSurfaceNodes(e);
      break;
    case 6:
      *key = source.faceSetBlockID;
      *count = part.GetPartIFS() ? part.GetPartIFS()->GetNumPolygons() : 0;
      break;
    default:
      break;
  }
}

// The value index of item i of a part, or -1: by ID when both sides carry IDs, by the
// node's index in its node block for nodes, by position otherwise.
int ValueIndex(const KxDataFEMPart& part, int mapping, KxFxResultValuesBlock& block, int i, int n,
               int numValues)
{
  // Here n is the smaller of the part's item count and the number of values. It limits the matches
  // by position and by source index, but not those by ID.
  int index = -1;
  const KxNodes* nodes = part.GetNodes();
  const KxDataFEMElements* elements = part.GetElements();
  if (mapping == 1) {
    // A match by ID ignores n, because a block with 3 values may well hold one for the tenth node.
    // Nodes with neither IDs nor source indices get -1; they do not fall back to their position.
    if (block.HasIDs() && nodes && nodes->GetIDArray()) {
      if (i < nodes->GetIDArray()->GetCount())
        index = block.GetResultIndex((*nodes->GetIDArray())[i]);
    } else if (i < n && nodes && nodes->GetSourceIndexArray() &&
               i < nodes->GetSourceIndexArray()->GetCount()) {
      index = (*nodes->GetSourceIndexArray())[i];
    }
  } else if (mapping == 2 && block.HasIDs() && elements && elements->GetUserIDs()) {
    if (i < elements->GetUserIDs()->GetCount())
      index = block.GetResultIndex((*elements->GetUserIDs())[i]);
  } else if (i < n) {
    index = i;
  }
  // The one range check for all three ways of matching. Callers can use an index of zero or more
  // on the values without testing it again.
  return index >= 0 && index < numValues ? index : -1;
}

// The derived value of one value item (three or six floats) by the derive operation.
float DeriveScalar(const float* v, int operation)
{
  // Operations 1 to 3 pick a vector component, 4 is the vector length, 5 to 10 pick a tensor
  // component, 11 is the von Mises value and 12 to 14 are the principal values. Operations 1 to 4
  // read three floats and the others up to six, so v must be long enough for the operation.
  switch (operation) {
    case 1:
    case 2:
    case 3:
      return Undefined(v[operation - 1]) ? kUndefined : v[operation - 1];
    case 4:
      if (Undefined(v[0]) || Undefined(v[1]) || Undefined(v[2])) return kUndefined;
      // The length of the vector: (3, 4, 0) gives 5. One undefined component makes the whole
      // length undefined, as its square would otherwise overflow.
      return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
      // Operation 5 reads v[0] and operation 10 reads v[5], so 7 gives the third component.
      return Undefined(v[operation - 5]) ? kUndefined : v[operation - 5];
    case 11: {
      // The first three components are taken as the normal ones and the last three as shear. A
      // tensor of (100, 0, 0, 0, 0, 0) gives 100, and three equal normal components without shear
      // give 0.
      for (int k = 0; k < 6; k++)
        if (Undefined(v[k])) return kUndefined;
      // Computed in double, since the square of a large float, such as 1e20, no longer fits a
      // float.
      const double a = v[0], b = v[1], c = v[2], d = v[3], e = v[4], f = v[5];
      const double s =
          a * a + b * b + c * c - (a * b + b * c + c * a) + 3 * (d * d + e * e + f * f);
      // Rounding can push a sum that should be zero slightly below it, and the square root would
      // then be NaN.
      return s >= 0 ? static_cast<float>(std::sqrt(s)) : 0.0f;
    }
    case 12:
    case 13:
    case 14:
      return KxPrincipalValue(v, 6, operation - 12);
    default:
      return kUndefined;
  }
}

// Operation 18 passes the vector through, and 15 to 17 give a principal direction scaled by its
// principal value. Other numbers give the undefined vector. The principal operations read six
// floats, so callers pass an array of six.
KxVector DeriveVector(const float* v, int operation)
{
  const KxVector undefined(kUndefined, kUndefined, kUndefined);
  if (operation == 18) {
    if (Undefined(v[0]) || Undefined(v[1]) || Undefined(v[2])) return undefined;
    return KxVector(v[0], v[1], v[2]);
  }
  // This must come before the subtraction below, which indexes the three directions: operation 15
  // gives index 0 and 17 gives index 2.
  if (operation < 15 || operation > 17) return undefined;
  KxVector values, directions[3];
  KxPrincipalValues(v, 6, 0, &values, directions);
  const int k = operation - 15;
  const float value = k == 0 ? values.x : k == 1 ? values.y : values.z;
  const KxVector& d = directions[k];
  if (Undefined(value) || Undefined(d.x) || Undefined(d.y) || Undefined(d.z)) return undefined;
  // Operation 16 with a second principal value of 2 and the direction (0, 1, 0) gives (0, 2, 0). A
  // negative principal value reverses the arrow.
  return KxVector(d.x * value, d.y * value, d.z * value);
}

}  // namespace kxfxres

using namespace kxfxres;

// Result types are passed as numbers: the getters below use 0 for scalar, 1 for vector, 2 for
// displacement, 3 for visibility and 5 for element results. Without a database the answer is null.
KxFxResultBlock* KxDataKxFxInterface::FindResultBlock(int resultType, const KxResultID& id) const
{
  return m_pDatabase ? m_pDatabase->FindResultBlock(resultType, id) : nullptr;
}

// The shared frame of the result requests: the Results block, its state entry and each
// of its values blocks handed to `apply` (read before, cleared after).
template <class Apply>
bool KxDataKxFxInterface::LoadResult(const KxFEMResultSpec& spec, const ResultRequest& request,
                                     KxProgress* progress, Apply apply)
{
  // The request says which block to look for and how to report errors, while the spec supplies the
  // state and the geometry. For a derived result the source ID differs from the ID in the spec,
  // and the messages name the ID from the spec, the one the caller asked for.
  const KxString& loc = request.location;
  if (!m_pDatabase) return SetError(loc, KX_ERR_FILE_NOT_OPEN, u"");
  const int dbID = m_pDatabase->GetID();
  const int resultID = spec.GetResultID(), sectionID = spec.GetResultSectionID();
  KxFxResultBlock* results =
      FindResultBlock(request.resultType, KxResultID(request.sourceID, sectionID));
  if (!results)
    return SetError(loc, KX_ERR_KXF_BLOCK_NOT_FOUND,
                    u"Cannot find block for result (ID %d, section ID %d) (DB ID %d)", resultID,
                    sectionID, dbID);
  if (!results->ReadBlock()) {
    // For a derived result the source block's own error is dropped and a general read error takes
    // its place. A direct request passes on the block's error.
    if (request.derived) {
      results->ClearError();
      return SetError(loc, KX_ERR_FILE_READ, u"Error reading block (DB ID %d)", dbID);
    }
    return SetErrorFrom(loc, *results, u"(DB ID %d)", dbID);
  }
  KxDataFEMGeometry* geometry = spec.GetGeometry();
  if (!geometry) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"");
  // Slots are made before the state is looked up, so a request that accepts a missing state still
  // returns one empty slot per part. This also means that a later failure leaves a sized result
  // behind.
  if (!request.sizeSlots(geometry->GetNumParts()) && !request.derived)
    return SetError(loc, KX_ERR_ALLOC, u"");
  KxProgressMessage(progress, KxString(request.progressText));
  const KxFxStateBlockIDs* state = results->FindState(spec.GetStateID());
  if (!state) {
    // Set for scalar and derived requests, where a state without the result is a valid empty
    // answer. Vector, displacement, visibility and element requests fail instead.
    if (request.emptyWithoutState) return true;
    return SetError(loc, KX_ERR_INVALID_FILE_STRUCTURE,
                    u"Cannot find result definition for state ID %d (result ID %d, section ID "
                    u"%d) (DB ID %d)",
                    spec.GetStateID(), resultID, sectionID, dbID);
  }
  const int n = state->m_aBlockIDs.GetCount();
  for (int i = 0; i < n; i++) {
    KxProgressSetPercent(progress, i * 100 / n);
    const int valuesID = state->m_aBlockIDs[i];
    // The block type asked for here and the cast inside apply must agree:
    // KX_FX_BLOCK_POSITION_RESULT_VALUES goes with KxFxPositionResultValuesBlock, and
    // KX_FX_BLOCK_RESULT_VALUES with KxFxResultValuesBlock.
    KxFxBlock* values = m_pDatabase->GetBlock(request.valuesType, valuesID);
    if (!values)
      return SetError(loc, request.derived ? KX_ERR_KXF_BLOCK_NOT_FOUND : KX_ERR_KXF,
                      u"Could not find result values block (block ID %d) referenced by result "
                      u"block (block ID %d) (result ID %d, section ID %d) (DB ID %d)",
                      valuesID, results->GetID(), resultID, sectionID, dbID);
    if (!values->ReadBlock()) {
      if (request.derived) {
        values->ClearError();
        return SetError(loc, KX_ERR_FILE_READ,
                        u"Error reading results (result ID %d, section ID %d) (DB ID %d)", resultID,
                        sectionID, dbID);
      }
      return SetErrorFrom(loc, *values, u"(result ID %d, section ID %d) (DB ID %d)", resultID,
                          sectionID, dbID);
    }
    // Called once per values block, each of which may cover other parts. An apply step therefore
    // has to add to the result and must not reset it. Its outcome is held until the block is
    // cleared, so a failed step releases the values too.
    const bool applied = apply(*geometry, *values, results->GetResultMapping());
    // Values are read for one request only.
    values->Clear();
    if (!applied) {
      // A derived request replaces whatever the apply step recorded with one error of its own.
      if (request.derived) {
        ClearError();
        return SetError(loc, KX_ERR_INCONSISTENT_DATA,
                        u"%s (result ID %d, section ID %d) (DB ID %d)", request.applyFailed,
                        resultID, sectionID, dbID);
      }
      return PushError(loc, KX_ERR_KXF, u"%s (result ID %d, section ID %d) (DB ID %d)",
                       request.applyFailed, resultID, sectionID, dbID);
    }
  }
  KxProgressSetPercent(progress, 100);
  return true;
}

bool KxDataKxFxInterface::GetScalar(const KxFEMResultSpec& spec, KxDataScalarResult* result,
                                    KxProgress* progress)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::GetScalar()");
  if (!result) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"");
  // Derived results are registered under the pair of result type and ID, with type 0 for scalars.
  // Such a result has a source block to compute from, so the request is redirected to the source
  // ID, type and operation of the entry.
  auto it = m_derived.find(std::make_pair(0, spec.GetResultID()));
  if (it != m_derived.end() && it->second.m_bDerived)
    return GetDerivedScalar(it->second.m_iSourceResultID, it->second.m_iSourceResultType,
                            it->second.m_iDeriveOperation, spec, result, progress);
  // The fields are filled by position, so this list must keep the order of the members of
  // ResultRequest. The two flags are derived and emptyWithoutState: a scalar result without values
  // for the state succeeds with empty slots.
  ResultRequest request{loc,
                        0,
                        spec.GetResultID(),
                        KX_FX_BLOCK_RESULT_VALUES,
                        false,
                        true,
                        u"Getting Scalar Result...",
                        u"Error applying scalar results from KxFx file.",
                        [&](int n) { return result->SetNumPartResults(n); }};
  // The lambdas capture by reference, which holds because LoadResult calls them before it returns.
  return LoadResult(spec, request, progress, [&](KxDataFEMGeometry& g, KxFxBlock& b, int mapping) {
    return ApplyScalarResultBlock(g, static_cast<KxFxResultValuesBlock&>(b), mapping, *result);
  });
}

bool KxDataKxFxInterface::GetVector(const KxFEMResultSpec& spec, KxDataVectorResult* result,
                                    KxProgress* progress)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::GetVector()");
  if (!result) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"");
  // Same redirection as in GetScalar, under type 1. A scalar and a vector can therefore share an
  // ID without being confused.
  auto it = m_derived.find(std::make_pair(1, spec.GetResultID()));
  if (it != m_derived.end() && it->second.m_bDerived)
    return GetDerivedVector(it->second.m_iSourceResultID, it->second.m_iSourceResultType,
                            it->second.m_iDeriveOperation, spec, result, progress);
  // With both flags false, a stored vector result that has no entry for the state is an error,
  // unlike in GetScalar.
  ResultRequest request{loc,
                        1,
                        spec.GetResultID(),
                        KX_FX_BLOCK_RESULT_VALUES,
                        false,
                        false,
                        u"Getting Vector Result...",
                        u"Error applying vector results from KxFx file.",
                        [&](int n) { return result->SetNumPartResults(n); }};
  return LoadResult(spec, request, progress, [&](KxDataFEMGeometry& g, KxFxBlock& b, int mapping) {
    return ApplyVectorResultBlock(g, static_cast<KxFxResultValuesBlock&>(b), mapping, *result);
  });
}

bool KxDataKxFxInterface::GetDisplacement(const KxFEMResultSpec& spec, KxDataDisplacements* result,
                                          KxProgress* progress)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::GetDisplacement()");
  if (!result) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"");
  // Set before loading, so the object carries the requested ID even when the load fails.
  result->SetID(spec.GetResultID());
  ResultRequest request{loc,
                        2,
                        spec.GetResultID(),
                        KX_FX_BLOCK_RESULT_VALUES,
                        false,
                        false,
                        u"Getting Displacement Result...",
                        u"Error applying displacement results from KxFx file.",
                        [&](int n) { return result->SetNumParts(n); }};
  // The mapping is ignored, because displacements are matched by node block and belong to nodes.
  return LoadResult(spec, request, progress, [&](KxDataFEMGeometry& g, KxFxBlock& b, int) {
    return ApplyDisplacementResultBlock(g, static_cast<KxFxResultValuesBlock&>(b), *result);
  });
}

bool KxDataKxFxInterface::GetVisibility(const KxFEMResultSpec& spec, KxDataVisibilityResult* result,
                                        KxProgress* progress)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::GetVisibility()");
  if (!result) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"");
  result->SetID(spec.GetResultID());
  ResultRequest request{loc,
                        3,
                        spec.GetResultID(),
                        KX_FX_BLOCK_RESULT_VALUES,
                        false,
                        false,
                        u"Getting Visibility Result...",
                        u"Error applying visibility results from KxFx file.",
                        [&](int n) { return result->SetNumParts(n); }};
  // The mapping is ignored here as well: visibility is one flag per element, matched by element
  // block.
  return LoadResult(spec, request, progress, [&](KxDataFEMGeometry& g, KxFxBlock& b, int) {
    return ApplyVisibilityResultBlock(g, static_cast<KxFxResultValuesBlock&>(b), *result);
  });
}

bool KxDataKxFxInterface::GetElementResult(const KxFEMResultSpec& spec, KxDataElementResult* result,
                                           KxProgress* progress)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::GetElementResult()");
  if (!result) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"");
  // The values of this result lie at positions along or within elements, so they come from their
  // own block type with its own apply step.
  ResultRequest request{loc,
                        5,
                        spec.GetResultID(),
                        KX_FX_BLOCK_POSITION_RESULT_VALUES,
                        false,
                        false,
                        u"Getting Element Result...",
                        u"Error applying element results from KxFx file.",
                        [&](int n) { return result->SetNumPartResults(n); }};
  return LoadResult(spec, request, progress, [&](KxDataFEMGeometry& g, KxFxBlock& b, int) {
    return ApplyElementResultBlock(g, static_cast<KxFxPositionResultValuesBlock&>(b), *result);
  });
}

bool KxDataKxFxInterface::GetDerivedScalar(int sourceID, int sourceType, int operation,
                                           const KxFEMResultSpec& spec, KxDataScalarResult* result,
                                           KxProgress* progress)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::GetDerivedScalar()");
  if (!result) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"");
  // Looks up the source block by the source's type and ID, while the state and the geometry still
  // come from the spec. The operation travels in the lambda and is applied to each value item by
  // DeriveScalar.
  ResultRequest request{loc,
                        sourceType,
                        sourceID,
                        KX_FX_BLOCK_RESULT_VALUES,
                        true,
                        true,
                        u"Getting Scalar Result...",
                        u"Error applying derived scalar results from KxFx file.",
                        [&](int n) { return result->SetNumPartResults(n); }};
  return LoadResult(spec, request, progress, [&](KxDataFEMGeometry& g, KxFxBlock& b, int mapping) {
    return ApplyDerivedScalarResultBlock(g, static_cast<KxFxResultValuesBlock&>(b), sourceType,
                                         operation, mapping, *result);
  });
}

bool KxDataKxFxInterface::GetDerivedVector(int sourceID, int sourceType, int operation,
                                           const KxFEMResultSpec& spec, KxDataVectorResult* result,
                                           KxProgress* progress)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::GetDerivedVector()");
  if (!result) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"");
  // A state without the source result succeeds with empty slots here, though GetVector reports an
  // error for a stored vector in that case.
  ResultRequest request{loc,
                        sourceType,
                        sourceID,
                        KX_FX_BLOCK_RESULT_VALUES,
                        true,
                        true,
                        u"Getting Scalar Result...",
                        u"Error applying derived vector results from KxFx file.",
                        [&](int n) { return result->SetNumPartResults(n); }};
  return LoadResult(spec, request, progress, [&](KxDataFEMGeometry& g, KxFxBlock& b, int mapping) {
    return ApplyDerivedVectorResultBlock(g, static_cast<KxFxResultValuesBlock&>(b), sourceType,
                                         operation, mapping, *result);
  });
}

// ---------------------------------------------------------------- values onto parts

// Fills `target` (sized to the part's items) from the block's values by the index rule.
// Slots nothing comes to keep what they hold, or get *gap when given: a freshly sized
// target is then written once rather than first filled with undefined values.
template <class Value, class Array>
static void CopyByIndex(const KxDataFEMPart& part, int mapping, KxFxResultValuesBlock& block,
                        const Value* values, int numValues, int count, Array& target,
                        const Value* gap = nullptr)
{
  // n limits what can be matched by position, and last limits what may be written. With 10 items,
  // 6 values and a target of 10, n is 6 and last is 10, so slots 6 to 9 have no value by position.
  const int n = count < numValues ? count : numValues;
  const int last = count < target.GetCount() ? count : target.GetCount();
  const KxNodes* nodes = part.GetNodes();
  // IDs count only when the block and the part both carry them, and only for nodes and whole
  // elements. The test must agree with the one in ValueIndex, or the quick paths below would place
  // values differently.
  const bool byID =
      block.HasIDs() && ((mapping == 1 && nodes && nodes->GetIDArray()) ||
                         (mapping == 2 && part.GetElements() && part.GetElements()->GetUserIDs()));
  Value* out = target.GetData();
  int filled = 0;  // the slots from here on got nothing
  // Without IDs the two common layouts run without the per-item rule: node values by the
  // nodes' source indices, and values in item order.
  if (!byID && mapping == 1 && nodes && nodes->GetSourceIndexArray()) {
    const KxIntArray& source = *nodes->GetSourceIndexArray();
    const int* from = source.GetData();
    // The source index array may be shorter than the node count, so it limits the loop as well.
    const int m = n < source.GetCount() ? n : source.GetCount();
    filled = m < last ? m : last;
    // With a gap the target is new and each slot must be written. Without one, a slot with no
    // value must be left alone, as an earlier values block may have filled it.
    if (gap) {
      for (int i = 0; i < filled; i++) {
        const int index = from[i];
        out[i] = index >= 0 && index < numValues ? values[index] : *gap;
      }
    } else {
      for (int i = 0; i < filled; i++) {
        const int index = from[i];
        if (index >= 0 && index < numValues) out[i] = values[index];
      }
    }
  } else if (!byID && mapping != 1) {
    // Value i belongs to item i, so the shorter of the two lengths decides.
    filled = n < last ? n : last;
    for (int i = 0; i < filled; i++) out[i] = values[i];
  } else {
    filled = last;
    // Runs to last and not to n, since a match by ID can give a value to an item beyond the number
    // of values. Nodes without IDs and source indices also come here and match nothing.
    for (int i = 0; i < last; i++) {
      const int index = ValueIndex(part, mapping, block, i, n, numValues);
      if (index >= 0)
        out[i] = values[static_cast<size_t>(index)];
      else if (gap)
        out[i] = *gap;
    }
  }
  // Covers the slots behind the shorter of values and items, which the two quick paths do not
  // reach.
  for (int i = filled; gap && i < last; i++) out[i] = *gap;
}

// True when CopyByIndex would put value i into slot i for every one of the part's
// `count` items: the values can then become the part's as they are.
static bool ValuesInItemOrder(const KxDataFEMPart& part, int mapping, KxFxResultValuesBlock& block,
                              int numValues, int count)
{
  // The counts must be equal because the array changes hands whole: a spare value or a missing one
  // would leave the part with the wrong number of results.
  if (count < 1 || numValues != count) return false;
  const KxNodes* nodes = part.GetNodes();
  const bool byID =
      block.HasIDs() && ((mapping == 1 && nodes && nodes->GetIDArray()) ||
                         (mapping == 2 && part.GetElements() && part.GetElements()->GetUserIDs()));
  // With IDs the order is not examined and the caller copies, even if the IDs happen to be in
  // sequence.
  if (byID) return false;
  if (mapping != 1) return true;
  const KxIntArray* source = nodes ? nodes->GetSourceIndexArray() : nullptr;
  // Without a complete list of source indices, the order of the nodes cannot be confirmed.
  if (!source || source->GetCount() < count) return false;
  // In runs of a fixed length without an exit inside, so that the compiler vectorises
  // them.
  const int run = 4096;
  for (int start = 0; start < count; start += run) {
    // Item counts above 4096 take more than one run: 10000 items are tested as 4096, 4096 and a
    // last run of 1808.
    const int* p = source->GetData() + start;
    unsigned moved = 0;
    if (count - start >= run) {
      // The exclusive or is zero exactly when the source index equals its position, and the or
      // keeps any difference. In the run starting at 4096, entry 2 must be 4098; a 4099 there
      // leaves 1.
      for (int k = 0; k < run; k++) moved |= static_cast<unsigned>(p[k] ^ (start + k));
    } else {
      for (int k = 0; k < count - start; k++) moved |= static_cast<unsigned>(p[k] ^ (start + k));
    }
    if (moved) return false;
  }
  return true;
}

// The vector of values as CopyByIndex takes them.
template <class Value, class Array>
static void CopyByIndex(const KxDataFEMPart& part, int mapping, KxFxResultValuesBlock& block,
                        const std::vector<Value>& values, int count, Array& target,
                        const Value* gap = nullptr)
{
  CopyByIndex(part, mapping, block, values.data(), static_cast<int>(values.size()), count, target,
              gap);
}

bool KxDataKxFxInterface::ApplyScalarResultBlock(KxDataFEMGeometry& geometry,
                                                 KxFxResultValuesBlock& block, int mapping,
                                                 KxDataScalarResult& result)
{
  // Scalar values are copied, or handed over, to each part whose block matches. Vector values are
  // reduced to their lengths first. A block of another dimension, or one without values, changes
  // nothing and counts as success.
  const KxString loc = KX_LOC("KxDataKxFxInterface::ApplyScalarResultBlock()");
  std::vector<float> derived;
  const float* values = nullptr;
  int numValues = 0;
  const int dims = block.GetNumDimensions();
  if (dims == 1 || dims == 6) {
    const KxFloatArray* floats = block.GetFloatResults();
    if (floats) values = floats->GetData(), numValues = floats->GetCount();
  } else if (dims == 3) {
    const KxVectorArray* vectors = block.GetVectorResults();
    for (int k = 0; vectors && k < vectors->GetCount(); k++) {
      const KxVector& v = (*vectors)[k];
      const float xyz[3] = {v.x, v.y, v.z};
      // Operation 4 is the length, so a displayed vector of (3, 4, 0) becomes the scalar 5. An
      // undefined component makes the length undefined.
      derived.push_back(DeriveScalar(xyz, 4));
    }
    values = derived.data(), numValues = static_cast<int>(derived.size());
  }
  if (!values || numValues == 0) return true;
  // The block is cleared after this: a part whose items take the values in their order
  // gets the block's array itself (once; later parts copy from it where it now lives).
  KxFloatArray* floats = dims == 1 ? block.GetFloatResults() : nullptr;
  // Starts as true when there is nothing to give away: the values are not plain scalars, or the
  // array merely borrows its memory and cannot pass on ownership.
  bool handedOver = floats == nullptr || floats->IsBorrowed();
  for (int p = 0; p < geometry.GetNumParts() && p < result.GetNumPartResults(); p++) {
    const KxDataFEMPart* part = geometry.GetPart(p);
    if (!part || !part->GetNodes()) continue;
    int key = 0, count = 0;
    PartKey(*part, mapping, &key, &count);
    // The search goes on after a match, as several parts can be built from one block.
    if (key != block.GetMapToBlockID()) continue;
    KxDataPartScalarResult* target = result.GetPartResult(p);
    // A slot that exists is kept, so that several values blocks can contribute to one part.
    if (!target) {
      target = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataPartScalarResult;
      if (!target) return SetError(loc, KX_ERR_ALLOC, u"");
      result.SetPartResult(p, target);
    }
    if (!handedOver && ValuesInItemOrder(*part, mapping, block, numValues, count)) {
      KxFloatArray* own = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxFloatArray;
      // If this small allocation fails, the values are still in the block and the copy below does
      // the work, so it is no error.
      if (own) {
        // The pointer in values was taken before the detach and stays usable, because the memory
        // changes its owner and not its address. Clearing the block afterwards no longer frees it.
        own->Attach(floats->Detach(), count);
        target->SetValues(own);
        target->SetResultMapping(mapping);
        handedOver = true;
        continue;
      }
    }
    // A resized target is undefined wherever the block gives nothing.
    const bool resized = target->GetNumResults() != count;
    // Going through size zero drops the old values, so none of them can show up under the new item
    // numbering.
    if (resized && !(target->SetNumResults(0, false) && target->SetNumResults(count, false)))
      return SetError(loc, KX_ERR_ALLOC, u"");
    const float undefined = KX_FLOAT_UNDEFINED;
    // When the size already fits, no gap is passed and values from an earlier block survive where
    // this one has none.
    CopyByIndex(*part, mapping, block, values, numValues, count, *target->GetValues(),
                resized ? &undefined : nullptr);
    target->SetResultMapping(mapping);
  }
  return true;
}

bool KxDataKxFxInterface::ApplyVectorResultBlock(KxDataFEMGeometry& geometry,
                                                 KxFxResultValuesBlock& block, int mapping,
                                                 KxDataVectorResult& result)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::ApplyVectorResultBlock()");
  // Only blocks with three components are used. Any other block leaves the result as it is and
  // still counts as success.
  const KxVectorArray* vectors = block.GetNumDimensions() == 3 ? block.GetVectorResults() : nullptr;
  if (!vectors || vectors->GetCount() < 1) return true;
  for (int p = 0; p < geometry.GetNumParts() && p < result.GetNumPartResults(); p++) {
    const KxDataFEMPart* part = geometry.GetPart(p);
    if (!part || !part->GetNodes()) continue;
    int key = 0, count = 0;
    PartKey(*part, mapping, &key, &count);
    if (key != block.GetMapToBlockID()) continue;
    KxDataPartVectorResult* target = result.GetPartResult(p);
    if (!target) {
      target = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataPartVectorResult;
      if (!target) return SetError(loc, KX_ERR_ALLOC, u"");
      result.SetPartResult(p, target);
    }
    // A new array is undefined wherever the block gives nothing.
    const bool fresh = !target->GetVectors();
    if (fresh) {
      KxVectorArray* made = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxVectorArray;
      // A part without items gets an empty array and no resize. On failure the array is deleted
      // here, because the target has not taken it yet.
      if (!made || (count > 0 && !made->Resize(count, -1, true))) {
        delete made;
        return SetError(loc, KX_ERR_ALLOC, u"");
      }
      target->SetVectors(made);
    }
    const KxVector undefined = KxUndefinedVector();
    // An array that was already there keeps its length, and CopyByIndex writes no further than the
    // shorter of that length and count.
    CopyByIndex(*part, mapping, block, vectors->GetData(), vectors->GetCount(), count,
                *target->GetVectors(), fresh ? &undefined : nullptr);
    target->SetResultMapping(mapping);
  }
  return true;
}

bool KxDataKxFxInterface::ApplyDisplacementResultBlock(KxDataFEMGeometry& geometry,
                                                       KxFxResultValuesBlock& block,
                                                       KxDataDisplacements& result)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::ApplyDisplacementResultBlock()");
  const KxVectorArray* vectors = block.GetNumDimensions() == 3 ? block.GetVectorResults() : nullptr;
  if (!vectors || vectors->GetCount() < 1) return true;
  const int numValues = vectors->GetCount();
  for (int p = 0; p < geometry.GetNumParts() && p < result.GetNumPartDisplacements(); p++) {
    const KxDataFEMPart* part = geometry.GetPart(p);
    // Compared with the node block directly instead of through PartKey, since displacements have
    // no other mapping.
    if (!part || !part->GetNodes() || part->GetSource().nodeBlockID != block.GetMapToBlockID())
      continue;
    KxDataPartDisplacements* target = result.GetPartDisplacements(p);
    if (!target) {
      target = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataPartDisplacements;
      if (!target) return SetError(loc, KX_ERR_ALLOC, u"");
      result.SetPartDisplacements(p, target);
    }
    const int count = part->GetNodes()->GetNumNodes();
    // Each matching block builds a new set of nodes for the part, so a second block for the same
    // part replaces the first instead of adding to it.
    KxNodes* nodes = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxNodes;
    if (!nodes || !nodes->GetCoordinates() || !nodes->SetNumNodes(count)) {
      // KxNodes is reference counted, so it is released and not deleted.
      KxRefCountClass::Release(nodes);
      return SetError(loc, KX_ERR_ALLOC, u"");
    }
    const int n = count < numValues ? count : numValues;
    for (int j = 0; j < n; j++) {
      const int index = ValueIndex(*part, 1, block, j, n, numValues);
      // The values are displaced positions and not offsets, which is why they are stored as
      // coordinates. ApplyDerived subtracts the part's coordinates when it needs the offset.
      if (index >= 0) (*nodes->GetCoordinates())[j] = (*vectors)[index];
    }
    target->SetDisplacements(nodes);
  }
  return true;
}

bool KxDataKxFxInterface::ApplyVisibilityResultBlock(KxDataFEMGeometry& geometry,
                                                     KxFxResultValuesBlock& block,
                                                     KxDataVisibilityResult& result)
{
  // Elements count as visible unless a value says otherwise. Visibility is treated as optional: a
  // block without a target, or a part whose memory cannot be had, is passed over and the method
  // still returns true.
  const int mapTo = block.GetMapToBlockID();
  if (mapTo < 0) return true;
  const KxFloatArray* floats = block.GetFloatResults();
  // Without float values this is 0, no index is in range, and the flags of a matching part are all
  // set to visible.
  const int numValues = floats ? floats->GetCount() : 0;
  for (int p = 0; p < geometry.GetNumParts() && p < result.GetNumPartResults(); p++) {
    const KxDataFEMPart* part = geometry.GetPart(p);
    if (!part || part->GetSource().elementBlockID != mapTo) continue;
    const KxDataFEMElements* elements = part->GetElements();
    const int count = elements ? elements->GetNumElements() : 0;
    KxUbyteArray* flags = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxUbyteArray;
    if (!flags || (count > 0 && !flags->Resize(count, -1, true))) {
      delete flags;
      continue;
    }
    const KxIntArray* ids = elements ? elements->GetUserIDs() : nullptr;
    for (int j = 0; j < flags->GetCount(); j++) {
      int index = j;
      // Without IDs on both sides the element's position is used. An element whose ID is not found
      // stays visible. The value is cut at 0.5: 0.0 and 0.4 hide the element, while 0.5 and 1.0
      // show it.
      if (block.HasIDs() && ids) index = j < ids->GetCount() ? block.GetResultIndex((*ids)[j]) : -1;
      (*flags)[j] = index >= 0 && index < numValues && (*floats)[index] < 0.5f ? 0 : 1;
    }
    KxDataPartVisibilityResult* target = result.GetPartResult(p);
    if (!target) {
      target = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataPartVisibilityResult;
      if (!target) {
        // The flags have no owner until SetVisibility below, so this exit has to delete them.
        delete flags;
        continue;
      }
      result.SetPartResult(p, target);
    }
    target->SetVisibility(flags);
  }
  return true;
}

bool KxDataKxFxInterface::ApplyElementResultBlock(KxDataFEMGeometry& geometry,
                                                  KxFxPositionResultValuesBlock& block,
                                                  KxDataElementResult& result)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::ApplyElementResultBlock()");
  // With dimension 1 an entry is a scalar at a position on the element; otherwise it is a vector
  // with a type. The arrays run in parallel: entry j takes its position, element index and value
  // from place j of each.
  const bool beam = block.GetDimension() == 1;
  // Entries run as far as every array they read holds one.
  int entries = std::min(block.GetPositions().GetCount(), block.GetElementIndices().GetCount());
  // With 10 positions, 10 element indices and 8 scalars, 8 entries are used and the last two
  // positions are ignored.
  entries = std::min(entries, beam ? block.GetScalarResults().GetCount()
                                   : std::min(block.GetVectorResults().GetCount(),
                                              block.GetVectorTypes().GetCount()));
  for (int p = 0; p < geometry.GetNumParts() && p < result.GetNumPartResults(); p++) {
    const KxDataFEMPart* part = geometry.GetPart(p);
    if (!part || part->GetSource().elementBlockID != block.GetMapToBlockID()) continue;
    KxDataPartElementResult* target = result.GetPartResult(p);
    if (!target) {
      target = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataPartElementResult;
      if (!target) return SetError(loc, KX_ERR_ALLOC, u"");
      // Colour and scale come from the block that first creates the part's result. Later blocks
      // for the same part add values without changing them.
      target->SetColor(block.GetVectorColor());
      target->m_fScaleFactor = block.GetScalingFactor();
      result.SetPartResult(p, target);
    }
    const int elements = part->GetElements() ? part->GetElements()->GetNumElements() : 0;
    const int slots = beam ? target->GetNum1DResults() : target->GetNum3DResults();
    // A failure here is recorded but does not end the loop. Elements that have no slot are caught
    // by the size test further down, and the method still returns true.
    if (slots != elements &&
        !(beam ? target->SetNum1DResults(elements) : target->SetNum3DResults(elements)))
      SetError(loc, KX_ERR_ALLOC, u"");
    for (int j = 0; j < entries; j++) {
      const int e = block.GetElementIndices()[j];
      // An index outside the part's elements is skipped, so one bad entry does not discard the
      // rest.
      if (e < 0 || e >= elements) continue;
      if (beam) {
        KxDataElementResult1D* r = target->Get1DResult(e);
        // An element may have several entries, which are gathered in one object: indices {4, 4, 7}
        // give element 4 two values and element 7 one.
        if (!r) {
          r = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataElementResult1D;
          // The slot count is checked before the object is stored, because the sizing above may
          // have failed. The entry is then skipped and the object deleted, as nobody has taken it.
          if (!r || e >= target->GetNum1DResults()) {
            delete r;
            SetError(loc, KX_ERR_ALLOC, u"");
            continue;
          }
          target->Set1DResult(e, r);
        }
        r->AddValue(block.GetPositions()[j], block.GetScalarResults()[j]);
      } else {
        KxDataElementResult3D* r = target->Get3DResult(e);
        if (!r) {
          r = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataElementResult3D;
          // The same guard as for the scalar entries, against the number of 3D slots.
          if (!r || e >= target->GetNum3DResults()) {
            delete r;
            SetError(loc, KX_ERR_ALLOC, u"");
            continue;
          }
          target->Set3DResult(e, r);
        }
        r->AddItem(block.GetPositions()[j], block.GetVectorResults()[j], block.GetVectorTypes()[j]);
      }
    }
  }
  return true;
}

// The value items of a derived source: three floats per vector, six per tensor; empty
// when the block holds the other kind.
static std::vector<float> DerivedItems(KxFxResultValuesBlock& block, int sourceType, int* width)
{
  // The items are laid out in one flat array, where item k starts at k times the width. Source
  // types 1 and 2, vectors and displacements, have three floats and the others six.
  std::vector<float> items;
  *width = sourceType == 1 || sourceType == 2 ? 3 : 6;
  if (*width == 3) {
    const KxVectorArray* vectors =
        block.GetNumDimensions() == 3 ? block.GetVectorResults() : nullptr;
    for (int k = 0; vectors && k < vectors->GetCount(); k++) {
      const KxVector& v = (*vectors)[k];
      items.insert(items.end(), {v.x, v.y, v.z});
    }
  } else if (block.GetNumDimensions() == 6 && block.GetFloatResults()) {
    const KxFloatArray& floats = *block.GetFloatResults();
    // The integer division drops an incomplete tensor at the end: 20 floats give 18, which makes 3
    // items.
    items.assign(floats.GetData(), floats.GetData() + (floats.GetCount() / 6) * 6);
  }
  return items;
}

template <class Value, class Derive, class Fill>
bool KxDataKxFxInterface::ApplyDerived(KxDataFEMGeometry& geometry, KxFxResultValuesBlock& block,
                                       int sourceType, int mapping, Derive derive, Fill fill)
{
  // The shared frame of both derived results: derive turns one item into a value, and fill stores
  // the values of one part. The scalar and vector variants differ just in these two functions and
  // in the value type.
  int width = 3;
  const std::vector<float> items = DerivedItems(block, sourceType, &width);
  // Mappings beyond 4 are not derived. They leave the result untouched and count as success, as
  // does a block without fitting values.
  if (items.empty() || mapping < 1 || mapping > 4) return true;
  const int numItems = static_cast<int>(items.size()) / width;
  for (int p = 0; p < geometry.GetNumParts(); p++) {
    const KxDataFEMPart* part = geometry.GetPart(p);
    if (!part || !part->GetNodes()) continue;
    int key = 0, count = 0;
    PartKey(*part, mapping, &key, &count);
    if (key != block.GetMapToBlockID()) continue;
    // Computed anew for each part, because displacement offsets depend on the part's own
    // coordinates.
    std::vector<Value> values;
    values.reserve(static_cast<size_t>(numItems));
    const KxVectorArray* coordinates = part->GetNodes()->GetCoordinates();
    for (int k = 0; k < numItems; k++) {
      // There are always six slots, filled up with zeros, since derive may read six floats even
      // when the source has three.
      float item[6] = {0, 0, 0, 0, 0, 0};
      // With width 6, component 1 of item 2 is float 13.
      for (int c = 0; c < width; c++) item[c] = items[static_cast<size_t>(k * width + c)];
      // Displacements are stored as displaced positions: the offset is what derives.
      if (sourceType == 2) {
        // An item with no node to subtract has no offset, so it becomes undefined instead of
        // passing a position off as a displacement.
        if (!coordinates || k >= coordinates->GetCount()) {
          item[0] = item[1] = item[2] = kUndefined;
        } else if (!Undefined(item[0]) && !Undefined(item[1]) && !Undefined(item[2])) {
          // A node at x = 10 that is stored at 10.5 gives an offset of 0.5.
          item[0] -= (*coordinates)[k].x;
          item[1] -= (*coordinates)[k].y;
          item[2] -= (*coordinates)[k].z;
        }
      }
      values.push_back(derive(item));
    }
    // A false from fill ends the loop. Parts filled before it keep their values.
    if (!fill(p, *part, values, count)) return false;
  }
  return true;
}

bool KxDataKxFxInterface::ApplyDerivedScalarResultBlock(KxDataFEMGeometry& geometry,
                                                        KxFxResultValuesBlock& block,
                                                        int sourceType, int operation, int mapping,
                                                        KxDataScalarResult& result)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::ApplyDerivedScalarResultBlock()");
  return ApplyDerived<float>(
      geometry, block, sourceType, mapping,
      [&](const float* item) { return DeriveScalar(item, operation); },
      [&](int p, const KxDataFEMPart& part, const std::vector<float>& values, int count) {
        // The loop in ApplyDerived runs over the geometry's parts, so a result with fewer slots is
        // checked here. A part without a slot is passed over and is no error.
        if (p >= result.GetNumPartResults()) return true;
        KxDataPartScalarResult* target = result.GetPartResult(p);
        if (!target) {
          target = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataPartScalarResult;
          if (!target) return SetError(loc, KX_ERR_ALLOC, u"");
          result.SetPartResult(p, target);
        }
        // CopyByIndex is called without a gap below, so a slot that gets no value keeps what this
        // sizing, or an earlier block, put there.
        if (target->GetNumResults() != count &&
            !(target->SetNumResults(0, false) && target->SetNumResults(count, true)))
          return SetError(loc, KX_ERR_ALLOC, u"");
        CopyByIndex(part, mapping, block, values, count, *target->GetValues());
        // Must follow the copy, since the ranges are taken from the values now in place. It runs
        // again for each block that reaches the part.
        target->RecomputeRanges();
        target->SetResultMapping(mapping);
        return true;
      });
}

bool KxDataKxFxInterface::ApplyDerivedVectorResultBlock(KxDataFEMGeometry& geometry,
                                                        KxFxResultValuesBlock& block,
                                                        int sourceType, int operation, int mapping,
                                                        KxDataVectorResult& result)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::ApplyDerivedVectorResultBlock()");
  return ApplyDerived<KxVector>(
      geometry, block, sourceType, mapping,
      [&](const float* item) { return DeriveVector(item, operation); },
      [&](int p, const KxDataFEMPart& part, const std::vector<KxVector>& values, int count) {
        if (p >= result.GetNumPartResults()) return true;
        KxDataPartVectorResult* target = result.GetPartResult(p);
        if (!target) {
          target = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataPartVectorResult;
          if (!target) return SetError(loc, KX_ERR_ALLOC, u"");
          result.SetPartResult(p, target);
        }
        // An array of another length is replaced, whereas ApplyVectorResultBlock keeps it. If the
        // length fits, the vectors of an earlier block are kept where this one has none.
        if (!target->GetVectors() || target->GetVectors()->GetCount() != count) {
          KxVectorArray* fresh =
              KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxVectorArray;
          if (!fresh || (count > 0 && !fresh->Resize(count, -1, true))) {
            delete fresh;
            return SetError(loc, KX_ERR_ALLOC, u"");
          }
          // No gap is passed to CopyByIndex, so a new array has to be filled with undefined
          // vectors first.
          for (int i = 0; i < fresh->GetCount(); i++) (*fresh)[i] = KxUndefinedVector();
          target->SetVectors(fresh);
        }
        CopyByIndex(part, mapping, block, values, count, *target->GetVectors());
        // Comes after the copy for the same reason as with scalars: the ranges have to reflect the
        // vectors just written.
        target->RecomputeRanges();
        target->SetResultMapping(mapping);
        return true;
      });
}
