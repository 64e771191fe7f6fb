// The per-state results of a KxF file: scalars, vectors, displacements, visibility and
// element results, mapped onto the parts that GetGeometry built.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "KxDataElementResult.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMPart.h"
#include "KxDataKxFInterface.h"
#include "KxDataResults.h"
#include "KxNodes.h"
#include "KxOKxFBlocksResults.h"
#include "KxOKxFParser.h"
#include "KxPartIFS.h"
#include "KxProgress.h"

namespace kxfdires {

// Block types passed to the parser. Blocks of kScalar, kVector, kDisplacement and kPositionRef are
// searched by result ID and list data block IDs per step; those IDs name kResults blocks, or
// kPositionResults blocks for kPositionRef. A kVisibility block is fetched by its own ID and lists
// kResults blocks too.
const int kResults = 8, kScalar = 9, kVector = 10, kVisibility = 11, kPositionResults = 22,
          kPositionRef = 23, kDisplacement = 31;

// The part's block a result mapping is compared with, the number of values the part
// takes, and the data model's mapping code.
struct PartMapping {
  // -1 means the part has no block of that kind. Callers test for a negative ID before comparing,
  // so such a part does not match a result block whose own reference is -1.
  int blockID = -1;
  int count = 0;
  // Stays 99 for a mapping that MapPart does not list. The block ID is then still -1, so the part
  // is skipped before this code could reach a result.
  int code = 99;
};

// Derives from the geometry how many values a part expects, independent of how many the result
// block holds. The callers compare the two counts to decide between adopting, copying and filling
// up.
PartMapping MapPart(const KxDataFEMPart& part, int mapping)
{
  PartMapping m;
  const KxDataFEMPartSource& source = part.GetSource();
  const KxDataFEMElements* elements = part.GetElements();
  // Adds a per-element count over the part. Two elements with 6 and 4 surfaces need 10 per-face
  // values; a part without elements gives 0, and the lambda passed in is then not called.
  auto sum = [&](auto per) {
    int n = 0;
    for (int e = 0; elements && e < elements->GetNumElements(); e++) n += per(e);
    return n;
  };
  switch (mapping) {
    case KXF_PER_NODE:
      m = {source.nodeBlockID, part.GetNumNodes(), 1};
      break;
    case KXF_PER_ELEMENT:
      m = {source.elementBlockID, part.GetNumElements(), 2};
      break;
    case KXF_PER_FACE:
      // Faces are counted on the part's indexed face set; a part without one takes no values.
      m = {source.faceSetBlockID, part.GetPartIFS() ? part.GetPartIFS()->GetNumPolygons() : 0, 6};
      break;
    case KXF_PER_ELEMENT_NODE:
      // One value per connectivity entry, so a node shared by two elements has a separate value in
      // each of them.
      m = {source.elementBlockID, elements ? elements->GetConnectivity().GetCount() : 0, 3};
      break;
    case KXF_PER_ELEMENT_FACE:
      m = {source.elementBlockID, sum([&](int e) { return elements->GetNumElementSurfaces(e); }),
           4};
      break;
    case KXF_PER_ELEMENT_FACE_NODE:
      m = {source.elementBlockID,
           sum([&](int e) { return elements->GetNumElementSurfaceNodes(e); }), 5};
      break;
    default:
      m.code = 99;
  }
  return m;
}

// Used for the message about IDs on unsupported mappings. Per node and per element do not get
// here, and unknown mappings were skipped through their block ID of -1, so the default case can
// only be the per-element-face-node mapping.
const char16_t* MappingName(int mapping)
{
  switch (mapping) {
    case KXF_PER_FACE:
      return u"PER_FACE";
    case KXF_PER_ELEMENT_NODE:
      return u"PER_ELEMENT_NODE";
    case KXF_PER_ELEMENT_FACE:
      return u"PER_ELEMENT_FACE";
    default:
      return u"PER_ELEMENT_FACE_NODE";
  }
}

// For item j of a part: the index of its value in the block, -1 when it has none.
// Per node and per element the item's ID (or, for nodes, its node-block index) finds it.
class ValueIndex {
 public:
  // Picks one of four ways to find a value: node ID, node source index, element ID, or plain
  // position. The last applies to all other mappings, and to elements when either the block or the
  // part has no IDs.
  ValueIndex(const KxDataFEMPart& part, KxFResultBlock& block, int mapping)
      : m_block(block), m_withIDs(block.HasIDs())
  {
    if (mapping == KXF_PER_NODE && part.GetNodes()) {
      m_pNodeIDs = part.GetNodes()->GetIDArray();
      m_pSources = part.GetNodes()->GetSourceIndexArray();
      // Without IDs in the block, the node's position in its node block is the only key. Clearing
      // the pointer makes operator() return the source index directly.
      if (!m_withIDs) m_pNodeIDs = nullptr;
      // Set even when the part has no source indices, so that its nodes do not count as direct:
      // without IDs they then get -1, not value j.
      m_bNodes = true;
    } else if (mapping == KXF_PER_ELEMENT && part.GetElements() && m_withIDs) {
      m_pElementIDs = part.GetElements()->GetUserIDs();
    }
  }
  bool ByElementID() const { return m_pElementIDs != nullptr; }
  bool ByNodeID() const { return m_pNodeIDs != nullptr; }
  // Item j reads value j.
  bool IsDirect() const { return !m_pNodeIDs && !m_bNodes && !m_pElementIDs; }
  // Items 0 .. count - 1 read values 0 .. count - 1: a node part over its whole block in
  // the block's order (with IDs, the same IDs in the same order), element IDs equal to
  // the block's, or a plain element mapping.
  bool IsIdentity(int count) const
  {
    // For nodes the positions are checked even when IDs decide the lookup. Sources {0, 1, 2} pass;
    // a part holding nodes {4, 5, 6} of the block fails, since its values do not start at the
    // front of the array.
    if (m_bNodes) {
      if (!m_pSources || m_pSources->GetCount() < count) return false;
      const int* source = m_pSources->GetData();
      for (int j = 0; j < count; j++)
        if (source[j] != j) return false;
    }
    const KxIntArray* itemIDs = m_pNodeIDs ? m_pNodeIDs : m_pElementIDs;
    if (!itemIDs) return true;
    const KxIntArray& ids = m_block.m_aIDs;
    // Either list being shorter than count rules out identity, and it keeps std::equal within both
    // arrays.
    if (itemIDs->GetCount() < count || ids.GetCount() < count) return false;
    return std::equal(itemIDs->GetData(), itemIDs->GetData() + count, ids.GetData());
  }
  // The result can be -1 or lie beyond the values actually read, so callers check it against both
  // ends. When IDs are used, j must be below the number of IDs of the part.
  int operator()(int j)
  {
    const int source = m_pSources && j < m_pSources->GetCount() ? (*m_pSources)[j] : -1;
    if (m_pNodeIDs) return ByID((*m_pNodeIDs)[j], source);
    if (m_bNodes) return source;
    if (m_pElementIDs) return ByID((*m_pElementIDs)[j], j);
    return j;
  }

 private:
  // Values are usually written in the order of their node or element block: the item's
  // own position is tried before the block's ID lookup, which sorts its IDs once.
  int ByID(int id, int guess)
  {
    const KxIntArray& ids = m_block.m_aIDs;
    // With block IDs {10, 20, 30}, ID 20 and guess 1 return 1 at once, while guess 0 goes on to
    // the lookup. If the block holds an ID twice, a matching guess also settles which of the two
    // values is taken.
    if (guess >= 0 && guess < ids.GetCount() && ids[guess] == id) return guess;
    return m_block.GetResultIndex(id);
  }

 public:
 private:
  // Held by reference, so the index must not outlive the block or be used after the block's data
  // is freed.
  KxFResultBlock& m_block;
  bool m_withIDs;
  bool m_bNodes = false;
  const KxIntArray* m_pNodeIDs = nullptr;
  const KxIntArray* m_pSources = nullptr;
  const KxIntArray* m_pElementIDs = nullptr;
};

// The values of items 0 .. last - 1 copied into out, each where the block has one. A
// fresh target (nothing written before) is filled in the same pass: items without a
// value, and those from last to count, become undefined, so it is never filled twice.
template <class T>
void CopyMapped(ValueIndex& index, const T* values, int n, T* out, int last, int count, bool fresh,
                const T& undefined)
{
  // An item without a value in this block keeps what an earlier block wrote, so several blocks can
  // fill one part between them. Items from last on are not touched either.
  if (!fresh) {
    for (int j = 0; j < last; j++) {
      const int k = index(j);
      if (k >= 0 && k < n) out[j] = values[k];
    }
    return;
  }
  int j = 0;
  // The plain copy stops where the values run out. With last 5, n 3 and count 6, items 0 to 2 are
  // copied, the next loop makes items 3 and 4 undefined because their index is not below n, and
  // the final loop does the same for item 5.
  if (index.IsDirect()) {
    j = std::min(last, n);
    std::copy(values, values + j, out);
  }
  for (; j < last; j++) {
    const int k = index(j);
    out[j] = k >= 0 && k < n ? values[k] : undefined;
  }
  for (; j < count; j++) out[j] = undefined;
}

// The parts of the geometry whose items map to the block.
int CountPartsOfBlock(const KxDataFEMGeometry& geometry, int blockID, int mapping)
{
  // AdoptValues takes the array away from the block, so it may do so only when this count is 1;
  // with two parts on one block, the second would find its values gone.
  int users = 0;
  for (int i = 0; i < geometry.GetNumParts(); i++) {
    const KxDataFEMPart* part = geometry.GetPart(i);
    if (!part) continue;
    const PartMapping m = MapPart(*part, mapping);
    if (m.blockID >= 0 && m.blockID == blockID) users++;
  }
  return users;
}

// Hands the block's values to a fresh target when they are exactly its values and no
// other part reads them: the block is freed right after, so nothing is copied.
template <class T>
bool AdoptValues(KxTypedArray<T>& values, KxTypedArray<T>& target, bool fresh, int users,
                 const ValueIndex& index, int count)
{
  // Each condition guards the handover: an older target may hold values of other blocks, a
  // borrowed array does not own its buffer, and a different count or order would give items the
  // wrong values. On false nothing has changed, and the caller copies instead.
  if (!fresh || users != 1 || values.IsBorrowed() || values.GetCount() != count ||
      !index.IsIdentity(count))
    return false;
  // Detaching before attaching keeps one owner of the buffer at a time. The block's array must not
  // be read for these values afterwards.
  T* buffer = values.Detach();
  target.Attach(buffer, count);
  return true;
}

}  // namespace kxfdires

// Returns the first block with the result ID; a negative section ID accepts any section. The block
// stays with the parser. Null is not reported here: ApplyStepBlocks turns it into a
// block-not-found error.
KxFPyxantStepRefBlock* KxDataKxFInterface::FindScalarBlock(int resultID, int sectionID)
{
  for (int b = 0; b < m_pParser->GetNumBlocks(kxfdires::kScalar); b++) {
    auto* block =
        static_cast<KxFPyxantStepRefBlock*>(m_pParser->GetBlockByIndex(kxfdires::kScalar, b));
    if (block->GetResultID() == resultID && (sectionID < 0 || block->GetSectionID() == sectionID))
      return block;
  }
  return nullptr;
}

// Same rule as for scalars, over the vector reference blocks: first match wins, and a negative
// section ID matches every section.
KxFPyxantStepRefBlock* KxDataKxFInterface::FindVectorBlock(int resultID, int sectionID)
{
  for (int b = 0; b < m_pParser->GetNumBlocks(kxfdires::kVector); b++) {
    auto* block =
        static_cast<KxFPyxantStepRefBlock*>(m_pParser->GetBlockByIndex(kxfdires::kVector, b));
    if (block->GetResultID() == resultID && (sectionID < 0 || block->GetSectionID() == sectionID))
      return block;
  }
  return nullptr;
}

// Position results are selected by result ID alone; the section of the spec plays no part.
KxFPyxantPositionResultBlock* KxDataKxFInterface::FindPositionResultBlock(int resultID)
{
  for (int b = 0; b < m_pParser->GetNumBlocks(kxfdires::kPositionRef); b++) {
    auto* block = static_cast<KxFPyxantPositionResultBlock*>(
        m_pParser->GetBlockByIndex(kxfdires::kPositionRef, b));
    if (block->GetResultID() == resultID) return block;
  }
  return nullptr;
}

// The shared frame: the reference block's data blocks of the state's step, each read,
// applied and freed again. The result object stays the caller's, also on failure.
template <class Result, class Apply>
bool KxDataKxFInterface::GetStepResult(const KxFEMResultSpec& spec, Result* result,
                                       KxProgress* progress, int refType, const char* function,
                                       const char16_t* message, const char16_t* applyFailed,
                                       Apply apply)
{
  const KxString location = KX_LOC(function);
  if (!result || !m_pParser || !spec.GetGeometry())
    return SetError(location, KX_ERR_ILLEGAL_PARAMS, KxString());
  // For displacements this stays null and the loop below looks the block up, without regard to the
  // section. Any type other than these three ends in the block-not-found error.
  KxFPyxantStepRefBlock* reference =
      refType == kxfdires::kScalar ? FindScalarBlock(spec.GetResultID(), spec.GetResultSectionID())
      : refType == kxfdires::kVector
          ? FindVectorBlock(spec.GetResultID(), spec.GetResultSectionID())
          : nullptr;
  if (refType == kxfdires::kDisplacement) {
    // The test on reference in the loop condition ends the search at the first match.
    // GetDisplacement relies on this when it reads the relative flag from the first block with the
    // same ID.
    for (int b = 0; b < m_pParser->GetNumBlocks(refType) && !reference; b++) {
      auto* block = static_cast<KxFPyxantStepRefBlock*>(m_pParser->GetBlockByIndex(refType, b));
      if (block->GetResultID() == spec.GetResultID()) reference = block;
    }
  }
  return ApplyStepBlocks<KxFResultBlock>(spec, reference, kxfdires::kResults, result, progress,
                                         location, message, applyFailed, apply);
}

// Expects result, parser and the spec's geometry to have been checked by the caller. Result needs
// no more than a SetNumPartResults method, which lets GetDisplacement pass a small adapter. The
// apply function gets one data block at a time and adds it to what earlier blocks left.
template <class Data, class Reference, class Result, class Apply>
bool KxDataKxFInterface::ApplyStepBlocks(const KxFEMResultSpec& spec, Reference* reference,
                                         int dataType, Result* result, KxProgress* progress,
                                         const KxString& location, const char16_t* message,
                                         const char16_t* applyFailed, Apply apply)
{
  if (!reference) return SetError(location, KX_ERR_KXF_BLOCK_NOT_FOUND, KxString());
  if (!reference->ReadBlock()) return SetErrorFrom(location, *reference, KxString());
  // A negative index, for a state without a step, is not an error: count becomes 0, no block is
  // applied, and the call succeeds with the part slots set up but unfilled.
  const int s = GetStepIndexOfState(spec.GetStateID());
  KxDataFEMGeometry& geometry = *spec.GetGeometry();
  // The slots must exist before the first apply, because the apply functions address part results
  // by the part's index in the geometry.
  if (!result->SetNumPartResults(geometry.GetNumParts())) return SetAllocError(location);
  KxProgressMessage(progress, KxString(message));
  const int count = s < 0 ? 0 : std::max(0, reference->GetNumResultIDs(s));
  for (int i = 0; i < count; i++) {
    // Integer percent reached before the block is handled: three blocks report 0, 33 and 66, and
    // 100 follows after the loop. The division is only reached with count above 0.
    KxProgressSetPercent(progress, i * 100 / count);
    const int id = reference->GetResultBlockID(s, i);
    auto* data = static_cast<Data*>(m_pParser->GetBlock(dataType, id));
    if (!data)
      return SetError(location, KX_ERR_KXF,
                      u"Could not find %s block with ID #%d. Referenced by %s block with ID #%d",
                      ~KxFBlock::GetKeyword(dataType), id, ~reference->GetKeyword(),
                      reference->GetID());
    if (!data->ReadBlock()) return SetErrorFrom(location, *data, KxString());
    // The apply functions set their own error before returning false, so this message is pushed on
    // top of it.
    if (!apply(geometry, *data, *result))
      return PushError(location, KX_ERR_KXF, KxString(applyFailed));
    // Frees each block before the next is read, so the values of a step are not all held twice. An
    // apply function must therefore copy or take over what it needs and keep no pointer into the
    // block's arrays.
    data->FreeBlock();
  }
  // The values live in the result now: the section buffer, sized by the largest block
  // read, is not kept beside the model.
  m_pParser->ReleaseDataBuffers();
  KxProgressSetPercent(progress, 100);
  return true;
}

bool KxDataKxFInterface::GetScalar(const KxFEMResultSpec& spec, KxDataScalarResult* result,
                                   KxProgress* progress)
{
  return GetStepResult(spec, result, progress, kxfdires::kScalar, "KxDataKxFInterface::GetScalar",
                       u"Getting Scalar Result...", u"Error applying scalar results from KxF file.",
                       [this](KxDataFEMGeometry& g, KxFResultBlock& b, KxDataScalarResult& r) {
                         return ApplyScalarResultBlock(g, b, r);
                       });
}

bool KxDataKxFInterface::GetVector(const KxFEMResultSpec& spec, KxDataVectorResult* result,
                                   KxProgress* progress)
{
  return GetStepResult(spec, result, progress, kxfdires::kVector, "KxDataKxFInterface::GetVector",
                       u"Getting Vector Result...", u"Error applying vector results from KxF file.",
                       [this](KxDataFEMGeometry& g, KxFResultBlock& b, KxDataVectorResult& r) {
                         return ApplyVectorResultBlock(g, b, r);
                       });
}

// Runs once per data block of the step. Parts that do not map to the block are passed over, and
// part results already present are extended, so the blocks of a step may cover different parts or
// different items of one part.
bool KxDataKxFInterface::ApplyScalarResultBlock(KxDataFEMGeometry& geometry, KxFResultBlock& block,
                                                KxDataScalarResult& result)
{
  const KxString location = KX_LOC("KxDataKxFInterface::GetScalar");
  const int ref = block.m_iMapToBlockID;
  const int mapping = block.GetMappingType();
  const bool withIDs = block.HasIDs();
  // Counted over the whole geometry before the loop, since the first matching part must already
  // know whether a later one needs the same values.
  const int users = kxfdires::CountPartsOfBlock(geometry, ref, mapping);
  for (int i = 0; i < geometry.GetNumParts(); i++) {
    const KxDataFEMPart* part = geometry.GetPart(i);
    if (!part) continue;
    const kxfdires::PartMapping m = kxfdires::MapPart(*part, mapping);
    if (m.blockID < 0 || m.blockID != ref) continue;
    KxFloatArray magnitudes;
    const KxFloatArray* values = nullptr;
    // Three-component blocks are shown as scalars through their length: (3, 4, 0) becomes 5. Any
    // other dimension leaves values null, n becomes 0 and the part is skipped without error.
    if (block.GetDimension() == 1) {
      values = &block.m_aScalars;
    } else if (block.GetDimension() == 3 && block.m_aVectors.GetCount() > 0) {
      const KxVectorArray& v = block.m_aVectors;
      if (!magnitudes.Alloc(v.GetCount(), -1, true)) return SetAllocError(location);
      for (int k = 0; k < v.GetCount(); k++)
        magnitudes[k] = std::sqrt(v[k].x * v[k].x + v[k].y * v[k].y + v[k].z * v[k].z);
      values = &magnitudes;
    }
    // The declared count and the array length can differ; the smaller one bounds all reads.
    const int n = values ? std::min(values->GetCount(), block.GetNumResults()) : 0;
    if (n < 1) continue;
    // ValueIndex resolves IDs for nodes and elements only. The check comes after the block
    // reference and value count tests, so a block that would not be applied to any part does not
    // raise the error.
    if (withIDs && mapping != KXF_PER_NODE && mapping != KXF_PER_ELEMENT)
      return SetError(location, KX_ERR_INCONSISTENT_DATA,
                      u"ID mapped results not supported for %s mapping (*RESULTS block %d)",
                      kxfdires::MappingName(mapping), block.GetID());
    KxDataPartScalarResult* target = result.GetPartResult(i);
    if (!target) {
      // When KxAllocationFailsNow returns true, the code takes the same path as a failed
      // allocation. The test comes first, so nothing is allocated that would have to be released.
      target = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataPartScalarResult;
      if (!target) return SetAllocError(location);
      // Stored in the result before it is filled, so the error returns below have no loose object
      // to delete.
      result.SetPartResult(i, target);
    }
    // A target with another item count is resized and counts as fresh too. That makes CopyMapped
    // write every item, so no value laid out for the old count is left behind.
    const bool fresh = !target->GetValues() || target->GetNumResults() != m.count;
    if (fresh && !target->SetNumResults(m.count, false)) return SetAllocError(location);
    KxFloatArray& out = *target->GetValues();
    kxfdires::ValueIndex index(*part, block, mapping);
    // With IDs or source indices, n does not tell which items have values: a block with 2 values
    // may hold the one for item 90. All items are asked in that case; otherwise item j reads value
    // j and items from n on need no lookup.
    const bool everyItem = index.ByElementID() || mapping == KXF_PER_NODE;
    const int last = everyItem ? m.count : std::min(m.count, n);
    // Adoption needs an array that can be changed: either the local magnitudes or the block's own
    // scalars. Computed magnitudes can thus be handed over without a second copy.
    KxFloatArray& source = values == &magnitudes ? magnitudes : block.m_aScalars;
    if (n == m.count && kxfdires::AdoptValues(source, out, fresh, users, index, m.count)) {
      target->SetResultMapping(m.code);
      continue;
    }
    kxfdires::CopyMapped(index, values->GetData(), n, out.GetData(), last, m.count, fresh,
                         float(KX_FLOAT_UNDEFINED));
    target->SetResultMapping(m.code);
  }
  return true;
}

bool KxDataKxFInterface::ApplyVectorResultBlock(KxDataFEMGeometry& geometry, KxFResultBlock& block,
                                                KxDataVectorResult& result)
{
  const KxString location = KX_LOC("KxDataKxFInterface::GetVector");
  // Blocks with another dimension, or without values, are passed over as a success, so they do not
  // stop the remaining blocks of the step.
  if (block.GetDimension() != 3) return true;
  const KxVectorArray& vectors = block.m_aVectors;
  const int n = std::min(vectors.GetCount(), block.GetNumResults());
  if (n < 1) return true;
  const int ref = block.m_iMapToBlockID;
  const int mapping = block.GetMappingType();
  const int users = kxfdires::CountPartsOfBlock(geometry, ref, mapping);
  for (int i = 0; i < geometry.GetNumParts(); i++) {
    const KxDataFEMPart* part = geometry.GetPart(i);
    if (!part) continue;
    const kxfdires::PartMapping m = kxfdires::MapPart(*part, mapping);
    if (m.blockID < 0 || m.blockID != ref) continue;
    KxDataPartVectorResult* target = result.GetPartResult(i);
    if (!target) {
      target = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataPartVectorResult;
      if (!target) return SetAllocError(location);
      result.SetPartResult(i, target);
    }
    // Unlike for scalars, an existing array is kept whatever its size. For this reason last is
    // limited to size below, not just to the part's item count.
    const bool fresh = !target->GetVectors() && m.count > 0;
    if (fresh && !target->SetNumVectors(m.count, false)) return SetAllocError(location);
    KxVectorArray* out = target->GetVectors();
    const int size = out ? out->GetCount() : 0;
    // Mappings other than per node and per element read their vectors in order, whether or not the
    // block has IDs.
    kxfdires::ValueIndex index(
        *part, block, mapping == KXF_PER_NODE || mapping == KXF_PER_ELEMENT ? mapping : -1);
    const bool everyItem = index.ByElementID() || mapping == KXF_PER_NODE;
    const int last = std::min(size, everyItem ? m.count : std::min(m.count, n));
    // out can be null when the part takes no values; only the mapping code is then recorded.
    // Comparing n with size also prevents adoption when the block declares fewer results than its
    // array holds.
    if (out &&
        !(n == size && kxfdires::AdoptValues(block.m_aVectors, *out, fresh, users, index, size)))
      kxfdires::CopyMapped(index, vectors.GetData(), n, out->GetData(), last, size, fresh,
                           KxUndefinedVector());
    target->SetResultMapping(m.code);
  }
  return true;
}

bool KxDataKxFInterface::GetDisplacement(const KxFEMResultSpec& spec, KxDataDisplacements* result,
                                         KxProgress* progress)
{
  // Only a file with no displacement blocks at all falls back to the vector result of the same ID.
  // If there are such blocks but none has this ID, the call below fails with block not found.
  if (m_pParser && m_pParser->GetNumBlocks(kxfdires::kDisplacement) == 0)
    return CreateDisplacementFromVector(spec, result, progress);
  if (result) result->SetID(spec.GetResultID());
  // Adapter for ApplyStepBlocks, which sizes its result through SetNumPartResults, while
  // displacements name that step SetNumParts. It lives on the stack and is used only during the
  // call below.
  struct Slots {
    KxDataDisplacements* d;
    bool SetNumPartResults(int n) { return d->SetNumParts(n); }
  } slots{result};
  bool relative = false;
  // Takes the first block with the ID, as GetStepResult does, so the flag belongs to the block
  // whose data is applied. The lambda carries it by value to each data block.
  for (int b = 0; m_pParser && b < m_pParser->GetNumBlocks(kxfdires::kDisplacement); b++) {
    auto* block =
        static_cast<KxFPyxantStepRefBlock*>(m_pParser->GetBlockByIndex(kxfdires::kDisplacement, b));
    if (block->GetResultID() == spec.GetResultID()) {
      relative = block->GetRelative();
      break;
    }
  }
  // A null result is passed on as a null adapter, so the parameter check in GetStepResult reports
  // it.
  return GetStepResult(spec, result ? &slots : nullptr, progress, kxfdires::kDisplacement,
                       "KxDataKxFInterface::GetDisplacement", u"Getting Displacement Result...",
                       u"Error applying displacement results from KxF file.",
                       [this, relative](KxDataFEMGeometry& g, KxFResultBlock& b, Slots& r) {
                         return ApplyDisplacementResultBlock(g, b, *r.d, relative);
                       });
}

// Builds a complete moved copy of each matching part's nodes. Every block starts again from the
// undeformed nodes, so a second block for the same part does not add to the first.
bool KxDataKxFInterface::ApplyDisplacementResultBlock(KxDataFEMGeometry& geometry,
                                                      KxFResultBlock& block,
                                                      KxDataDisplacements& result, bool relative)
{
  const KxString location = KX_LOC("KxDataKxFInterface::GetDisplacement");
  if (block.GetMappingType() != KXF_PER_NODE || block.GetDimension() != 3) return true;
  const int ref = block.m_iMapToBlockID;
  const KxVectorArray& vectors = block.m_aVectors;
  const int n = std::min(vectors.GetCount(), block.GetNumResults());
  if (n < 1) return true;
  for (int i = 0; i < geometry.GetNumParts(); i++) {
    const KxDataFEMPart* part = geometry.GetPart(i);
    if (!part || !part->GetNodes() || part->GetSource().nodeBlockID != ref) continue;
    KxDataPartDisplacements* target = result.GetPartDisplacements(i);
    if (!target) {
      target = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataPartDisplacements;
      if (!target) return SetAllocError(location);
      result.SetPartDisplacements(i, target);
    }
    const KxNodes& undeformed = *part->GetNodes();
    KxNodes* moved = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxNodes;
    // The copy starts at the undeformed coordinates, so a node without a vector in the block stays
    // where it is. The geometry's own nodes are not changed.
    if (!moved || !moved->GetCoordinates() || !undeformed.GetCoordinates() ||
        !moved->SetCoordinates(*undeformed.GetCoordinates())) {
      KxRefCountClass::Release(moved);
      return SetAllocError(location);
    }
    KxVectorArray& xyz = *moved->GetCoordinates();
    // Relative vectors are kept as read (see the FEM interface): the pick report shows
    // them, not a difference of float positions.
    std::unique_ptr<KxVectorArray> kept;
    if (relative) {
      kept.reset(KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxVectorArray);
      if (!kept || (xyz.GetCount() > 0 && !kept->Alloc(xyz.GetCount(), -1, true))) {
        KxRefCountClass::Release(moved);
        return SetAllocError(location);
      }
    }
    kxfdires::ValueIndex index(*part, block, KXF_PER_NODE);
    for (int j = 0; j < xyz.GetCount(); j++) {
      const int k = index(j);
      // Nodes without a value get a zero vector here, which agrees with their unmoved position.
      if (kept) (*kept)[j] = k < 0 || k >= n ? KxVector(0.0f, 0.0f, 0.0f) : vectors[k];
      if (k < 0 || k >= n) continue;
      // For a node at (1, 0, 0) and a vector (0, 0, 2), a relative result moves it to (1, 0, 2);
      // otherwise the vector is itself the new position, (0, 0, 2).
      xyz[j] = relative ? xyz[j] + vectors[k] : vectors[k];
    }
    // Has to follow the loop, as the box depends on the final positions.
    moved->ComputeBoundingBox();
    target->SetDisplacements(moved);
    // For absolute results kept is empty and null is passed, so no vectors are stored beside the
    // positions. Otherwise release() gives up ownership to the target.
    target->SetUnscaledDisplacements(kept.release());
  }
  return true;
}

// Reads the vector result into a temporary object and adds its vectors to the undeformed nodes, so
// they are treated as relative displacements.
bool KxDataKxFInterface::CreateDisplacementFromVector(const KxFEMResultSpec& spec,
                                                      KxDataDisplacements* result,
                                                      KxProgress* progress)
{
  const KxString location = KX_LOC("KxDataKxFInterface::GetDisplacement");
  if (!result || !spec.GetGeometry()) return SetError(location, KX_ERR_ILLEGAL_PARAMS, KxString());
  KxDataVectorResult* vectors =
      KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataVectorResult;
  if (!vectors) return SetAllocError(location);
  KxRefCountClass::AddRef(vectors);
  // Every return from here on goes through this lambda, which drops the temporary's reference. Its
  // argument is evaluated first, so an error is set before the vectors are released.
  auto done = [&](bool ok) {
    KxRefCountClass::Release(vectors);
    return ok;
  };
  if (!GetVector(spec, vectors, progress)) return done(false);
  const KxDataFEMGeometry& geometry = *spec.GetGeometry();
  const int parts = vectors->GetNumPartResults();
  if (!result->SetNumParts(parts)) return done(SetAllocError(location));
  result->SetID(spec.GetResultID());
  KxProgressMessage(progress, KxString(u"Getting Displacement Result..."));
  for (int i = 0; i < parts; i++) {
    KxProgressSetPercent(progress, i * 100 / parts);
    KxDataPartDisplacements* target =
        KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataPartDisplacements;
    if (!target) return done(SetAllocError(location));
    // Each part gets a displacement object, also one without vectors or nodes, which then stays
    // without moved nodes.
    result->SetPartDisplacements(i, target);
    const KxDataPartVectorResult* part = vectors->GetPartResult(i);
    const KxDataFEMPart* femPart = i < geometry.GetNumParts() ? geometry.GetPart(i) : nullptr;
    if (!part || !femPart || !femPart->GetNodes() || !femPart->GetNodes()->GetCoordinates())
      continue;
    KxNodes* moved = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxNodes;
    if (!moved || !moved->GetCoordinates() ||
        !moved->SetCoordinates(*femPart->GetNodes()->GetCoordinates())) {
      KxRefCountClass::Release(moved);
      return done(SetAllocError(location));
    }
    KxVectorArray& xyz = *moved->GetCoordinates();
    // The vectors are kept as read beside the positions, as for a displacement block.
    std::unique_ptr<KxVectorArray> kept(KxAllocationFailsNow() ? nullptr
                                                               : new (std::nothrow) KxVectorArray);
    if (!kept || (xyz.GetCount() > 0 && !kept->Alloc(xyz.GetCount(), -1, true))) {
      KxRefCountClass::Release(moved);
      return done(SetAllocError(location));
    }
    // The part may hold fewer vectors than it has nodes; comparing with this count keeps GetVector
    // within its range.
    const int held = part->GetNumVectors();
    for (int j = 0; j < xyz.GetCount(); j++) {
      (*kept)[j] = j < held ? part->GetVector(j) : KxUndefinedVector();
      xyz[j] = xyz[j] + (*kept)[j];
    }
    moved->ComputeBoundingBox();
    target->SetDisplacements(moved);
    target->SetUnscaledDisplacements(kept.release());
  }
  KxProgressSetPercent(progress, 100);
  return done(true);
}

bool KxDataKxFInterface::GetVisibility(const KxFEMResultSpec& spec, KxDataVisibilityResult* result,
                                       KxProgress* progress)
{
  const KxString location = KX_LOC("KxDataKxFInterface::GetVisibility");
  if (!result || !m_pParser || !spec.GetGeometry())
    return SetError(location, KX_ERR_ILLEGAL_PARAMS, KxString());
  const int s = GetStepIndexOfState(spec.GetStateID());
  // Here the spec's result ID is the ID of the visibility block itself, so it is fetched directly
  // instead of being searched for among reference blocks.
  auto* block = static_cast<KxFPyxantVisibilityBlock*>(
      m_pParser->GetBlock(kxfdires::kVisibility, spec.GetResultID()));
  if (!block) return SetError(location, KX_ERR_KXF_BLOCK_NOT_FOUND, KxString());
  if (!block->ReadBlock()) return SetErrorFrom(location, *block, KxString());
  const unsigned char defaultVisible = block->m_bDefaultVisible ? 1 : 0;
  KxDataFEMGeometry& geometry = *spec.GetGeometry();
  if (!result->SetNumParts(geometry.GetNumParts())) return SetAllocError(location);
  KxProgressMessage(progress, KxString(u"Getting Visibility Result..."));
  // The bool parameter exists only so that the error call runs before the cleanup. Unlike the step
  // functions, a failure here empties the result, so no partly filled visibility remains.
  auto fail = [&](bool) {
    KxProgressSetPercent(progress, 100);
    result->SetNumParts(0);
    return false;
  };
  const int count = s < 0 ? 0 : std::max(0, block->GetNumResultIDs(s));
  for (int k = 0; k < count; k++) {
    const int id = block->GetResultBlockID(s, k);
    auto* data = static_cast<KxFResultBlock*>(m_pParser->GetBlock(kxfdires::kResults, id));
    if (!data)
      return fail(SetError(location, KX_ERR_KXF,
                           "Could not find *RESULTS block with ID #%d. Referenced by "
                           "*PYXANTVISIBILITY block with ID #%d",
                           id, block->GetID()));
    if (!data->ReadBlock()) return fail(SetErrorFrom(location, *data, KxString()));
    // Only per-element blocks have an effect. For other mappings the reference becomes -1, which
    // no part with a valid element block equals.
    const int elemRef = data->GetMappingType() == KXF_PER_ELEMENT ? data->m_iMapToBlockID : -1;
    const int n = std::min(data->m_aScalars.GetCount(), data->GetNumResults());
    if (data->GetDimension() == 1 && n > 0) {
      for (int i = 0; i < geometry.GetNumParts(); i++) {
        const KxDataFEMPart* part = geometry.GetPart(i);
        if (!part || part->GetSource().elementBlockID < 0 ||
            part->GetSource().elementBlockID != elemRef)
          continue;
        const int elements = part->GetNumElements();
        // Owned by this loop until SetVisibility is called; the failure paths in between must
        // delete it. A part without elements keeps an empty array.
        KxUbyteArray* flags = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxUbyteArray;
        if (!flags || (elements > 0 && !flags->Alloc(elements, -1, true))) {
          delete flags;
          return fail(SetAllocError(location));
        }
        // Elements the block does not mention keep the default, so the loop below only writes the
        // exceptions.
        if (elements > 0) flags->SetAll(defaultVisible);
        KxDataPartVisibilityResult* target = result->GetPartResult(i);
        if (!target) {
          target = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataPartVisibilityResult;
          if (!target) {
            delete flags;
            return fail(SetAllocError(location));
          }
          result->SetPartResult(i, target);
        }
        kxfdires::ValueIndex index(*part, *data, KXF_PER_ELEMENT);
        for (int j = 0; j < elements; j++) {
          const int v = index(j);
          // A value above 0.5 marks an exception to the default. With default visible, values {1,
          // 0, 1} give flags {0, 1, 0}; with default hidden, the same values give {1, 0, 1}.
          if (v >= 0 && v < n && data->m_aScalars[v] > 0.5f) (*flags)[j] = defaultVisible ? 0 : 1;
        }
        target->SetVisibility(flags);
      }
    }
    KxProgressSetStep(progress, k + 1, count);
  }
  // Set only after all blocks have succeeded.
  result->SetID(spec.GetResultID());
  KxProgressSetPercent(progress, 100);
  return true;
}

// Uses the same frame as scalars and vectors, but with position reference blocks and the
// position-result blocks they list, so steps, progress and errors behave alike.
bool KxDataKxFInterface::GetElementResult(const KxFEMResultSpec& spec, KxDataElementResult* result,
                                          KxProgress* progress)
{
  const KxString location = KX_LOC("KxDataKxFInterface::GetElementResult");
  if (!result || !m_pParser || !spec.GetGeometry())
    return SetError(location, KX_ERR_ILLEGAL_PARAMS, KxString());
  return ApplyStepBlocks<KxFPositionResultBlock>(
      spec, FindPositionResultBlock(spec.GetResultID()), kxfdires::kPositionResults, result,
      progress, location, u"Getting element result...",
      u"Error applying element results from KxF file.",
      [this](KxDataFEMGeometry& g, KxFPositionResultBlock& b, KxDataElementResult& r) {
        return ApplyElementResultBlock(g, b, r);
      });
}

namespace kxfdires {

// Element indices of a part ordered by user ID (equal IDs by index), so that each point
// of a position-result block finds its element in log time, the first one for an ID
// held twice.
class ElementsByUserID {
 public:
  // Sorts indices and leaves the IDs in place. The ID array is not copied, so it must outlive this
  // object. No IDs is not a failure: Find then returns -1 for everything.
  bool Build(const KxIntArray* ids)
  {
    m_pIDs = ids;
    const int n = ids ? ids->GetCount() : 0;
    if (n < 1) return true;
    if (!m_order.Alloc(n, -1, true)) return false;
    for (int i = 0; i < n; i++) m_order[i] = i;
    // Stability keeps equal IDs in index order. IDs {30, 10, 30, 20} give the order {1, 3, 0, 2},
    // so Find(30) returns element 0 and not 2.
    std::stable_sort(m_order.GetData(), m_order.GetData() + n,
                     [ids](int a, int b) { return (*ids)[a] < (*ids)[b]; });
    return true;
  }
  // -1 when no element has the ID.
  int Find(int id) const
  {
    const int n = m_order.GetCount();
    if (!m_pIDs || n < 1) return -1;
    const int* first = m_order.GetData();
    const int* at = std::lower_bound(first, first + n, id,
                                     [this](int index, int v) { return (*m_pIDs)[index] < v; });
    // The search stops at the first ID not less than the one sought, which may be a larger one:
    // among 10, 20 and 30, looking for 15 stops at 20, and the comparison turns that into -1.
    return at != first + n && (*m_pIDs)[*at] == id ? *at : -1;
  }

 private:
  const KxIntArray* m_pIDs = nullptr;
  KxIntArray m_order;
};

}  // namespace kxfdires

// Sorts the block's points onto elements by user ID. Parts that share an element block each go
// through all points and keep those whose ID they hold, so points of other parts are simply
// skipped.
bool KxDataKxFInterface::ApplyElementResultBlock(KxDataFEMGeometry& geometry,
                                                 KxFPositionResultBlock& block,
                                                 KxDataElementResult& result)
{
  const KxString location = KX_LOC("KxDataKxFInterface::GetElementResult");
  const int blockRef = block.m_iMapToBlockID;
  // Any dimension other than 1 is handled as vectors with arrow types, and the bound on points
  // below follows the same choice.
  const bool oneD = block.m_iDimension == 1;
  // A block's arrays may hold fewer entries than its count after a short read.
  int points = std::min(block.m_iNumResults, block.m_aPositions.GetCount());
  points = std::min(points, block.m_aiIDs.GetCount());
  points = std::min(
      points, oneD ? block.m_afScalarResults.GetCount()
                   : std::min(block.m_aVectorResults.GetCount(), block.m_aiArrowTypes.GetCount()));
  const KxColor3ub color(block.m_aucVectorColor[0], block.m_aucVectorColor[1],
                         block.m_aucVectorColor[2]);
  for (int i = 0; i < geometry.GetNumParts(); i++) {
    const KxDataFEMPart* part = geometry.GetPart(i);
    if (!part || blockRef < 0 || part->GetSource().elementBlockID != blockRef) continue;
    KxDataPartElementResult* target = result.GetPartResult(i);
    if (!target) {
      target = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataPartElementResult;
      if (!target) return SetAllocError(location);
      result.SetPartResult(i, target);
    }
    target->SetColor(color);
    target->m_fScaleFactor = block.m_fScalingFactor;
    const int elements = part->GetNumElements();
    // Sizes the element slots before any point is stored, since the loop below addresses them by
    // element index.
    if (!(oneD ? target->SetNum1DResults(elements) : target->SetNum3DResults(elements)))
      return SetAllocError(location);
    // Built once per part, ahead of the loop over the points, so the sort is not repeated for each
    // point.
    kxfdires::ElementsByUserID byID;
    if (!byID.Build(part->GetElements() ? part->GetElements()->GetUserIDs() : nullptr))
      return SetAllocError(location);
    for (int j = 0; j < points; j++) {
      const int id = block.m_aiIDs[j];
      // An ID of -1 stands for no element and is skipped without a search, even if an element
      // should carry that ID.
      const int e = id == -1 ? -1 : byID.Find(id);
      if (e < 0 || e >= elements) continue;
      if (oneD) {
        KxDataElementResult1D* r = target->Get1DResult(e);
        // Result objects are created with an element's first point, so elements without points
        // have none. With IDs {5, 5, 7}, the second point is added to the object the first one
        // made, in the block's order.
        if (!r) {
          r = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataElementResult1D;
          if (!r) return SetAllocError(location);
          target->Set1DResult(e, r);
        }
        if (!r->AddValue(block.m_aPositions[j], block.m_afScalarResults[j]))
          return SetAllocError(location);
        // The flags belong to the whole element result, not to a point, so each block that adds
        // points to an element sets them again.
        r->SetParametricPositions(!block.m_bGlobalPositions);
      } else {
        KxDataElementResult3D* r = target->Get3DResult(e);
        if (!r) {
          r = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataElementResult3D;
          if (!r) return SetAllocError(location);
          target->Set3DResult(e, r);
        }
        if (!r->AddItem(block.m_aPositions[j], block.m_aVectorResults[j], block.m_aiArrowTypes[j]))
          return SetAllocError(location);
        r->SetParametricPositions(!block.m_bGlobalPositions);
        // Vectors have a second flag of their own: positions and directions can each be global or
        // parametric independently.
        r->SetParametricVectors(!block.m_bGlobalResults);
      }
    }
  }
  return true;
}
