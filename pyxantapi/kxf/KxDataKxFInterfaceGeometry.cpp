// The geometry of a state and the item sets of a KxF file.
#include <algorithm>
#include <atomic>
#include <climits>
#include <new>
#include <vector>

#include "KxBeamCrossSection.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMPart.h"
#include "KxDataKxFInterface.h"
#include "KxParallelRanges.h"
#include "KxDataSet.h"
#include "KxElementExpansionManager.h"
#include "KxNodes.h"
#include "KxOKxFBlocksGeometry.h"
#include "KxOKxFParser.h"
#include "KxPartIFS.h"
#include "KxProgress.h"

namespace kxfdigeo {

// Type numbers the parser files its blocks under. What GetBlock and GetBlockByIndex return is
// static_cast to a block class with no check at run time, so a number and the class it is cast to
// have to change together.
const int kNodes = 0, kIFS = 5, kElements = 6, kGeometry = 7, kCrossSections = 27, kDirections = 28,
          kSet = 32, kElementProperties = 34;

// Dimension k of a cross-section; a file that gives fewer than its shape takes reads 0.
float Dimension(const KxFloatArray& values, int k)
{
  return k < values.GetCount() ? values[k] : 0.0f;
}

// Orientation codes are small ints stored as floats; anything outside int reads 0.
int OrientationCode(float v)
{
  // The bounds are the largest float below 2^31 and its negative, since converting a float outside
  // int is undefined. NaN fails both comparisons and so also reads 0. For example 3.7 gives 3, and
  // 1e10 gives 0.
  return v > -2147483520.0f && v < 2147483520.0f ? static_cast<int>(v) : 0;
}

// Makes the section object for a shape type and fills its fields from the file's list by position.
// A type outside 0 to 8 gives null just as a failed allocation does, so a caller that reports null
// as out of memory has to check the type first.
KxBeamCrossSection* CreateSection(int type, const KxFloatArray& d)
{
  // The order of the fields in each call is the order of the values in the file. For type 1, the
  // values 10 and 0.5 give outer diameter 10 and thickness 0.5; with the 10 alone the thickness
  // becomes 0.
  auto fill = [&](auto* s, std::initializer_list<float*> fields) {
    if (!s) return static_cast<KxBeamCrossSection*>(nullptr);
    int k = 0;
    for (float* f : fields) *f = Dimension(d, k++);
    return static_cast<KxBeamCrossSection*>(s);
  };
  if (KxAllocationFailsNow()) return nullptr;
  switch (type) {
    case 0: {
      auto* s = new (std::nothrow) KxBeamCrossSectionIORH;
      return s ? fill(s, {&s->m_fHeight, &s->m_fWidthTop, &s->m_fThicknessTop, &s->m_fThicknessWeb,
                          &s->m_fWidthBottom, &s->m_fThicknessBottom})
               : nullptr;
    }
    case 1: {
      auto* s = new (std::nothrow) KxBeamCrossSectionPipe;
      return s ? fill(s, {&s->m_fOuterDiameter, &s->m_fThickness}) : nullptr;
    }
    case 2: {
      auto* s = new (std::nothrow) KxBeamCrossSectionBox;
      return s ? fill(s, {&s->m_fHeight, &s->m_fWidth, &s->m_fThicknessTop, &s->m_fThicknessWebs,
                          &s->m_fThicknessBottom})
               : nullptr;
    }
    case 3: {
      auto* s = new (std::nothrow) KxBeamCrossSectionCylinder;
      return s ? fill(s, {&s->m_fOuterDiameter}) : nullptr;
    }
    case 4: {
      auto* s = new (std::nothrow) KxBeamCrossSectionL;
      if (!s) return nullptr;
      fill(s, {&s->m_fHeight, &s->m_fWidth, &s->m_fThicknessWeb, &s->m_fThicknessFlange});
      // The fifth value is a code rather than a length, so it cannot go through the list of float
      // fields.
      s->m_iOrientation = OrientationCode(Dimension(d, 4));
      return s;
    }
    case 5: {
      auto* s = new (std::nothrow) KxBeamCrossSectionChannel;
      if (!s) return nullptr;
      fill(s, {&s->m_fHeight, &s->m_fWidth, &s->m_fThicknessWeb, &s->m_fThicknessFlange});
      s->m_iOrientation = OrientationCode(Dimension(d, 4));
      return s;
    }
    case 6: {
      auto* s = new (std::nothrow) KxBeamCrossSectionBar;
      return s ? fill(s, {&s->m_fHeight, &s->m_fWidthTop, &s->m_fWidthBottom}) : nullptr;
    }
    case 7: {
      auto* s = new (std::nothrow) KxBeamCrossSectionUnsymmetricI;
      // Here the web thickness comes second and each flange has a width, a position and a
      // thickness, unlike type 0. Reordering the list would still compile and would silently swap
      // dimensions.
      return s ? fill(s, {&s->m_fHeight, &s->m_fThicknessWeb, &s->m_fWidthTop, &s->m_fWidthTopPos,
                          &s->m_fThicknessTop, &s->m_fWidthBottom, &s->m_fWidthBottomPos,
                          &s->m_fThicknessBottom})
               : nullptr;
    }
    case 8: {
      auto* s = new (std::nothrow) KxBeamCrossSectionCone;
      return s ? fill(s, {&s->m_fOuterDiameter1, &s->m_fOuterDiameter2}) : nullptr;
    }
  }
  return nullptr;
}

// The parts of a geometry load, placed in one go when the load ends, the same way when it
// fails (the slots filled so far, as the caller keeps the geometry): placing each on its own
// checks its ID against every slot, which is quadratic in the parts. A part ID placed
// already leaves the slot empty and the part is dropped.
struct GatheredParts {
  explicit GatheredParts(KxDataFEMGeometry* g) : geometry(g) {}
  ~GatheredParts()
  {
    // Runs on every early return of GetGeometry as well, which is how a failed load still hands
    // over the parts made so far. The references released afterwards are the ones CreateFEMPart
    // gave out.
    if (!placed) Place();
    for (KxDataFEMPart* part : parts) KxRefCountClass::Release(part);
  }
  // A copy would release the same references a second time.
  GatheredParts(const GatheredParts&) = delete;
  GatheredParts& operator=(const GatheredParts&) = delete;
  bool Place()
  {
    // Set before the call, so that a failed placement is not tried again by the destructor.
    placed = true;
    return geometry->SetParts(parts.data(), int(parts.size()));
  }
  KxDataFEMGeometry* geometry;
  std::vector<KxDataFEMPart*> parts;  // one reference each, null where none was made
  bool placed = false;
};

}  // namespace kxfdigeo

// Finds the state's geometry step, makes one part per face set block and then one per element
// block, and places them together at the end. Old parts are removed only once the state and the
// geometry block are known to be good, so a request for an unknown state leaves the geometry as it
// was.
bool KxDataKxFInterface::GetGeometry(const KxFEMGeometrySpec& spec, KxDataFEMGeometry* geometry,
                                     KxProgress* progress)
{
  const KxString location = KX_LOC("KxDataKxFInterface::GetGeometry");
  if (!geometry || !m_pParser) return SetError(location, KX_ERR_ILLEGAL_PARAMS, KxString());
  const int stateID = spec.GetStateID();
  const KxFStateInfo* info = FindStateInfo(stateID);
  // Steps count from 1 in the state record and from 0 here. An unknown state gives -1 and is
  // refused by the same range check as a step outside the numbered states.
  const int stateIndex = info ? info->m_iStep - 1 : -1;
  if (stateIndex < 0 || stateIndex >= GetNumNumberedStates())
    return SetError(location, KX_ERR_KXF, "State %d does not exist", stateID);
  auto* block = static_cast<KxFPyxantGeometryBlock*>(m_pParser->GetBlock(kxfdigeo::kGeometry, 1));
  if (!block)
    return SetError(location, KX_ERR_KXF,
                    "Pyxant Geometry Block (*PYXANTGEOMETRY) with id = %d not found in KxF file.",
                    1);
  if (!block->ReadBlock()) return SetErrorFrom(location, *block, KxString());
  // The cache is keyed by addresses, and memory freed since the last load may have been given out
  // again for other IDs.
  m_pDenseIDsBlock = nullptr;
  geometry->RemoveParts(0);
  geometry->SetID(spec.GetGeometryID());
  // A negative step means that no geometry is in force for the state. The total is then 0, the
  // loop with its division by the total is skipped, and the request succeeds with no parts.
  const int step = block->GetStepIndexForState(stateIndex);
  const int nIFS = step < 0 ? 0 : block->GetNumIFSBlocks(step);
  const int nElem = step < 0 ? 0 : block->GetNumElementBlocks(step);
  const int total = nIFS + nElem;
  kxfdigeo::GatheredParts gathered(geometry);
  try {
    // Sized once with null slots, so a part's slot is its position in the geometry step even when
    // the load stops halfway.
    gathered.parts.resize(size_t(total), nullptr);
  } catch (const std::bad_alloc&) {
    return SetAllocError(location);
  }
  KxProgressMessage(progress, KxString(u"Getting geometry..."));
  for (int i = 0; i < total; i++) {
    KxDataFEMPart* part = nullptr;
    if (i < nIFS) {
      const int id = block->GetIFSBlockID(stateIndex, i);
      auto* faces = static_cast<KxFIndexedFaceSetBlock*>(m_pParser->GetBlock(kxfdigeo::kIFS, id));
      if (!faces)
        return SetError(location, KX_ERR_KXF_BLOCK_NOT_FOUND,
                        "The geometry refers to an IFS block with ID: %d, which does not exist.",
                        id);
      // A block without a part ID of its own is numbered by its position over both kinds. With two
      // face sets ahead of it, the first element block has i = 2 and becomes part 3.
      part = CreateFEMPart(faces, faces->GetPartID() < 0 ? i + 1 : faces->GetPartID());
    } else {
      const int id = block->GetElementBlockID(stateIndex, i);
      auto* elements = static_cast<KxFElementBlock*>(m_pParser->GetBlock(kxfdigeo::kElements, id));
      if (!elements)
        return SetError(
            location, KX_ERR_KXF_BLOCK_NOT_FOUND,
            "The geometry refers to an Element block with ID: %d, which does not exist.", id);
      part = CreateFEMPart(elements, elements->GetPartID() < 0 ? i + 1 : elements->GetPartID());
    }
    // The geometry stays the caller's whatever happens; it releases it.
    if (!part) return HasError() ? false : SetAllocError(location);
    // The reference from CreateFEMPart passes to the gathered list here, so returns further on
    // need not release the part.
    gathered.parts[size_t(i)] = part;
    KxProgressSetPercent(progress, 100 * (i + 1) / total);
  }
  if (!gathered.Place()) return SetAllocError(location);
  // Their contents live in the data model now; face sets keep theirs.
  for (int type : {kxfdigeo::kElements, kxfdigeo::kNodes})
    for (int b = 0; b < m_pParser->GetNumBlocks(type); b++)
      m_pParser->GetBlockByIndex(type, b)->FreeBlock();
  // The section buffers and the numbering scratch, sized by the largest blocks, go too.
  m_pParser->ReleaseDataBuffers();
  // An emptied array has count 0, so the next CompactNodes grows it again and fills it with -1.
  m_aiNodeNumbers.Free();
  m_aiUsedNodes.Free();
  // The node blocks were just freed, so the remembered ID array no longer exists.
  m_pDenseIDsBlock = nullptr;
  KxProgressSetPercent(progress, 100);
  return true;
}

// Turns references to block nodes, given as IDs or as indices, into numbers of the part's own
// nodes, in place. For a block with IDs 10, 11, 12, 13 and references 13, 11, 13, the indices are
// 3, 1, 3, the used nodes in block order are 1 and 3, and the references become 1, 0, 1. The new
// nodes carry IDs 11, 13 and source indices 1, 3. On failure the references may be partly
// rewritten, so the caller has to discard them.
KxNodes* KxDataKxFInterface::CompactNodes(KxFNodeBlock* nodeBlock, int* refs, int count, bool byID,
                                          int* badEntry, bool* allocFailed)
{
  *allocFailed = false;
  const KxVectorArray& coordinates = nodeBlock->GetNodes();
  const int n = coordinates.GetCount();
  // The numbering array covers the largest node block seen and is -1 between parts.
  const int had = m_aiNodeNumbers.GetCount();
  if (had < n) {
    if (!m_aiNodeNumbers.Resize(n, -1, true)) {
      *allocFailed = true;
      return nullptr;
    }
    // The code below takes -1 as unused and 0 as used, so entries just added must start at -1 like
    // the old ones.
    for (int i = had; i < n; i++) m_aiNodeNumbers[i] = -1;
  }
  int* numbers = m_aiNodeNumbers.GetData();
  // There cannot be more distinct used nodes than references or than block nodes: 3 references
  // into 1000 nodes need room for 3. The lower limit of 1 avoids an array of size zero.
  if (!m_aiUsedNodes.Resize(std::max(1, std::min(count, n)), -1, false)) {
    *allocFailed = true;
    return nullptr;
  }
  int used = 0;
  int* usedNodes = m_aiUsedNodes.GetData();
  // Every node of the block, in block order: the list of used nodes is left unwritten.
  bool usedInOrder = false;
  // Puts the numbering back to -1 on the failure paths. A missed entry would make the next part
  // take an unused node for a used one.
  auto reset = [&]() {
    if (usedInOrder)
      std::fill(numbers, numbers + n, -1);
    else
      for (int k = 0; k < used; k++) numbers[usedNodes[k]] = -1;
  };
  // Node IDs usually run on from the first one: the position they would have then is
  // tried before the node block's ID lookup.
  const KxIntArray& blockIDs = nodeBlock->GetIDs();
  // An ID array whose length differs from the node count is treated as no IDs at all, and the
  // part's nodes then get none either.
  const bool withIDs = nodeBlock->HasIDs() && blockIDs.GetCount() == n;
  const long long firstID = withIDs && n > 0 ? blockIDs[0] : 0;
  // IDs that run on without a gap (the usual 1..N) map by a subtraction alone.
  if (m_pDenseIDsBlock != nodeBlock || m_pDenseIDs != blockIDs.GetData() || m_iDenseIDsCount != n) {
    // Stops at the first gap: 5, 6, 7 run on, while 5, 6, 8 do not. The sum is taken in 64 bits
    // because an ID of INT_MAX plus one would overflow an int.
    bool runOn = withIDs;
    for (int i = 1; runOn && i < n; i++)
      runOn = static_cast<long long>(blockIDs[i]) == static_cast<long long>(blockIDs[i - 1]) + 1;
    m_pDenseIDsBlock = nodeBlock;
    m_pDenseIDs = blockIDs.GetData();
    m_iDenseIDsCount = n;
    m_bDenseIDs = runOn;
  }
  const bool dense = withIDs && m_bDenseIDs;
  auto resolve = [&](int ref) {
    // Widened before subtracting, since a large reference less a negative first ID can exceed int.
    const long long guess = static_cast<long long>(ref) - firstID;
    if (dense) return guess >= 0 && guess < n ? static_cast<int>(guess) : -1;
    // The guess counts only if the ID found there is the one asked for. With IDs 1, 2, 3, 7,
    // reference 3 is found at index 2 directly, while 7 guesses index 6, which is out of range,
    // and goes to the lookup.
    if (withIDs && guess >= 0 && guess < n && blockIDs[static_cast<int>(guess)] == ref)
      return static_cast<int>(guess);
    return nodeBlock->GetNodeIndex(ref);
  };
  if (count >= n) {
    // As many references as block nodes or more (a part over its own block): the block's
    // nodes can be walked, and the references run in ranges. A used node is marked 0;
    // ranges may mark the same node at once, so the marks are atomic stores.
    std::atomic<int> firstBad(count);
    // The block's ID lookup is built on first use: references that need it stay in one
    // range.
    const int grain = byID && withIDs && !dense ? count : 65536;
    // Keeps the lowest offending position whichever range meets one first, so the same file gives
    // the same error on every run. A failed exchange reloads the value seen, and the loop ends
    // once another range has stored a lower one.
    auto refuse = [&firstBad](int j) {
      int seen = firstBad.load(std::memory_order_relaxed);
      while (j < seen && !firstBad.compare_exchange_weak(seen, j)) {}
    };
    if (byID && dense) {
      // IDs that run on: the index is the ID less the first one, with nothing looked up.
      KxParallelRanges(count, grain, [refs, numbers, n, firstID, &refuse](int first, int last) {
        for (int j = first; j < last; j++) {
          const long long index = static_cast<long long>(refs[j]) - firstID;
          // Tested before anything is written, which keeps the marks inside the array and leaves
          // the offending reference with its value from the file for the error text.
          if (index < 0 || index >= n) {
            refuse(j);
            return;
          }
          refs[j] = static_cast<int>(index);
          __atomic_store_n(numbers + index, 0, __ATOMIC_RELAXED);
        }
      });
    } else {
      KxParallelRanges(count, grain, [&](int first, int last) {
        for (int j = first; j < last; j++) {
          const int index = byID ? resolve(refs[j]) : refs[j];
          if (index < 0 || index >= n) {
            refuse(j);
            return;
          }
          refs[j] = index;
          __atomic_store_n(numbers + index, 0, __ATOMIC_RELAXED);
        }
      });
    }
    // The count itself stands for no bad entry. Which nodes were marked is not listed anywhere at
    // this point, so the whole block's range of the numbering is reset.
    if (firstBad.load() < count) {
      *badEntry = refs[firstBad.load()];
      KxParallelRanges(
          n, 65536, [&](int first, int last) { std::fill(numbers + first, numbers + last, -1); });
      return nullptr;
    }
    // The used nodes counted in ranges: when every node is, the numbering is the block's
    // own and no list of them is written.
    std::atomic<int> marked(0);
    KxParallelRanges(n, 65536, [&](int first, int last) {
      int c = 0;
      // Only 0 and -1 occur at this stage; the real numbers are written after the count.
      for (int i = first; i < last; i++) c += numbers[i] == 0;
      marked += c;
    });
    if (marked.load() == n) {
      used = n;
      usedInOrder = true;
    } else {
      // In block order, which is the order a sort of the used nodes gives.
      for (int i = 0; i < n; i++)
        if (numbers[i] == 0) usedNodes[used++] = i;
    }
    // With every node used, the block indices already in the references are the final numbers and
    // both passes are skipped. Otherwise the numbering must be complete before the references are
    // read through it. If nodes 0, 2 and 3 of four are used, node 3 gets number 2 and each
    // reference to 3 becomes 2.
    if (used < n) {
      KxParallelRanges(used, 65536, [&](int first, int last) {
        for (int k = first; k < last; k++) numbers[usedNodes[k]] = k;
      });
      KxParallelRanges(count, 65536, [&](int first, int last) {
        for (int j = first; j < last; j++) refs[j] = numbers[refs[j]];
      });
    }
  } else {
    for (int j = 0; j < count; j++) {
      const int index = byID ? resolve(refs[j]) : refs[j];
      if (index < 0 || index >= n) {
        *badEntry = refs[j];
        reset();
        return nullptr;
      }
      refs[j] = index;
      // Lists a node only the first time it is met, which keeps the list within the room reserved
      // above.
      if (numbers[index] == -1) {
        numbers[index] = 0;
        usedNodes[used++] = index;
      }
    }
    // Fewer references than block nodes: some node goes unused, and node-block order
    // costs the part's own nodes, not the block's size.
    std::sort(usedNodes, usedNodes + used);
    // Overwrites the mark with the node's place in the sorted list. The references follow in a
    // loop of their own, because a number is final only after the sort.
    for (int k = 0; k < used; k++) numbers[usedNodes[k]] = k;
    for (int j = 0; j < count; j++) refs[j] = numbers[refs[j]];
  }
  KxNodes* nodes = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxNodes(withIDs, true);
  // The coordinate, source index and, where used, ID arrays are tested one by one, because a
  // constructor cannot report that one of them was not allocated.
  bool ok = nodes && nodes->GetCoordinates() && nodes->GetSourceIndexArray() &&
            (!withIDs || nodes->GetIDArray());
  // A part over every node of its block, in block order, takes the block's coordinates
  // and IDs instead of a copy of them; the block reads them again if another part asks.
  KxVectorArray& ownCoordinates = nodeBlock->GetNodes();
  KxIntArray& ownIDs = nodeBlock->GetIDs();
  // Arrays the block merely borrows are copied instead of handed over, and so are those of a part
  // that leaves out some of the block's nodes.
  const bool take =
      ok && usedInOrder && !ownCoordinates.IsBorrowed() && (!withIDs || !ownIDs.IsBorrowed());
  if (take) {
    // The arrays have to be detached before the block is freed below. From here on the references
    // to the block's coordinates and IDs taken at the top must not be read.
    nodes->GetCoordinates()->Attach(ownCoordinates.Detach(), n);
    if (withIDs) nodes->GetIDArray()->Attach(ownIDs.Detach(), n);
    nodeBlock->FreeBlock();
    ok = nodes->SetNumNodes(n);
    int* sources = ok ? nodes->GetSourceIndexArray()->GetData() : nullptr;
    // Also runs when setting the node count failed, because the numbering must return to -1 in
    // either case.
    KxParallelRanges(n, 65536, [&](int first, int last) {
      if (sources)
        for (int k = first; k < last; k++) sources[k] = k;
      std::fill(numbers + first, numbers + last, -1);
    });
  } else {
    ok = ok && nodes->SetNumNodes(used);
    // The list was left unwritten when every node is used, yet the copy below reads it, so it is
    // filled with 0, 1, 2 and so on first.
    if (ok && usedInOrder)
      KxParallelRanges(used, 65536, [usedNodes](int first, int last) {
        for (int k = first; k < last; k++) usedNodes[k] = k;
      });
    if (ok) {
      KxVector* xyz = nodes->GetCoordinates()->GetData();
      int* sources = nodes->GetSourceIndexArray()->GetData();
      int* ids = withIDs ? nodes->GetIDArray()->GetData() : nullptr;
      KxParallelRanges(used, 65536, [&](int first, int last) {
        for (int k = first; k < last; k++) {
          xyz[k] = coordinates[usedNodes[k]];
          sources[k] = usedNodes[k];
          // The numbering is reset in the same pass. Used nodes are distinct, so no two ranges
          // touch the same entry.
          numbers[usedNodes[k]] = -1;
        }
        if (ids)
          for (int k = first; k < last; k++) ids[k] = blockIDs[usedNodes[k]];
      });
    } else {
      reset();
    }
  }
  if (ok) nodes->ComputeBoundingBox();
  if (!ok) {
    KxRefCountClass::Release(nodes);
    *allocFailed = true;
    return nullptr;
  }
  return nodes;
}

// Reads the element block, takes its elements, adds sections and properties, and then has
// CompactNodes build the part's nodes. The caller receives the part with one reference, or null.
KxDataFEMPart* KxDataKxFInterface::CreateFEMPart(KxFElementBlock* block, int partID)
{
  // Made only for an error: one text per part costs a share of loading many small parts.
  const auto location = [] { return KX_LOC("KxDataKxFInterface::CreateFEMPart"); };
  KxDataFEMPart* part = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataFEMPart;
  // No error is recorded here; GetGeometry reports a null part without an error as an allocation
  // failure.
  if (!part) return nullptr;
  KxRefCountClass::AddRef(part);
  KxDataFEMElements* elements = nullptr;
  // The unused argument lets the error be recorded inside the call: arguments are evaluated first,
  // so the error is set before anything is released.
  auto fail = [&](bool) {
    KxRefCountClass::Release(elements);
    KxRefCountClass::Release(part);
    return static_cast<KxDataFEMPart*>(nullptr);
  };
  const int id = block->GetID();
  if (!block->ReadBlock())
    return fail(
        SetErrorFrom(location(), *block, KX_ERR_KXF, "Error reading element block: %d", id));
  const int nodeBlockID = block->m_iNodeBlockID;
  part->GetSource().elementBlockID = id;
  part->GetSource().nodeBlockID = nodeBlockID;
  if (nodeBlockID < 0)
    return fail(SetError(location(), KX_ERR_KXF,
                         "Element block %d is not associated with any node block", id));
  auto* nodeBlock = static_cast<KxFNodeBlock*>(m_pParser->GetBlock(kxfdigeo::kNodes, nodeBlockID));
  if (!nodeBlock)
    return fail(SetError(location(), KX_ERR_KXF,
                         "Element block %d has a reference to Node block %d which does not exist.",
                         id, nodeBlockID));
  part->SetID(partID);
  // The elements are held by a reference of this method until the part has them, so that each
  // failure in between can release them the same way.
  elements = block->TakeFEMElements();
  if (!elements)
    return fail(
        SetErrorFrom(location(), *block, KX_ERR_KXF,
                     "Error creating elements from KxF file. Element Block: %d, Node Block: %d", id,
                     nodeBlockID));
  KxRefCountClass::AddRef(elements);
  if (!CreateFEMElementExpansions(elements, block))
    return fail(PushError(location(), KX_ERR_KXF,
                          "Error creating element expansions from KxF file. Element Block: %d, "
                          "Node Block: %d",
                          id, nodeBlockID));
  if (!ReadElementProperties(elements, id))
    return fail(PushError(location(), KX_ERR_KXF,
                          "Error reading element properties from KxF file. Element Block: %d", id));
  if (!nodeBlock->ReadBlock())
    return fail(SetErrorFrom(location(), *nodeBlock, KX_ERR_KXF, "Error reading node block: %d",
                             nodeBlockID));
  // An empty node block gives a part with empty nodes, and with no elements if those refer to
  // nodes. Elements without connectivity are kept on empty nodes. An element block with no
  // elements over a filled node block gives a part with neither. In all these cases the part still
  // counts and keeps its ID.
  if (nodeBlock->GetNodes().GetCount() == 0 || elements->GetConnectivity().GetCount() == 0) {
    // Elements that refer to no node (of a kind the program does not know, such as a
    // rigid element over many grids) stay the part's, on none of the nodes: a part holds
    // the nodes its elements use.
    const bool keep = elements->GetNumElements() > 0 && elements->GetConnectivity().GetCount() == 0;
    if (nodeBlock->GetNodes().GetCount() == 0 || keep) {
      KxNodes* empty = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxNodes;
      if (!empty || !empty->GetCoordinates()) {
        KxRefCountClass::Release(empty);
        return fail(SetAllocError(location()));
      }
      part->SetNodes(empty);
    }
    if (keep) part->SetElements(elements);
    KxRefCountClass::Release(elements);
    return part;
  }
  int bad = 0;
  bool allocFailed = false;
  // The connectivity is rewritten in place, so afterwards it holds the part's node numbers and
  // fits only the nodes returned here. A node mapping other than 0 means the file refers to nodes
  // by ID.
  KxNodes* nodes = CompactNodes(nodeBlock, elements->GetConnectivity().GetData(),
                                elements->GetConnectivity().GetCount(),
                                block->GetNodeMapping() != 0, &bad, &allocFailed);
  if (!nodes) {
    if (allocFailed) return fail(SetAllocError(location()));
    return fail(SetError(location(), KX_ERR_KXF,
                         "Element block %d with Node block %d has a reference to node %d which "
                         "does not exist.",
                         id, nodeBlockID, bad));
  }
  part->SetElements(elements);
  part->SetNodes(nodes);
  // Released only after the part has been given the elements; the other way round could destroy
  // them first.
  KxRefCountClass::Release(elements);
  return part;
}

// Works as the element version does, but the faces come from the block's face set object and there
// are no sections or properties to add.
KxDataFEMPart* KxDataKxFInterface::CreateFEMPart(KxFIndexedFaceSetBlock* block, int partID)
{
  const auto location = [] { return KX_LOC("KxDataKxFInterface::CreateFEMPart"); };
  KxDataFEMPart* part = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataFEMPart;
  if (!part) return nullptr;
  KxRefCountClass::AddRef(part);
  KxPartIFS* ifs = nullptr;
  auto fail = [&](bool) {
    KxRefCountClass::Release(ifs);
    KxRefCountClass::Release(part);
    return static_cast<KxDataFEMPart*>(nullptr);
  };
  const int id = block->GetID();
  const int nodeBlockID = block->GetNodeBlockID();
  part->GetSource().faceSetBlockID = id;
  part->GetSource().nodeBlockID = nodeBlockID;
  if (nodeBlockID < 0)
    return fail(
        SetError(location(), KX_ERR_KXF, "IFS block %d is not associated with any node block", id));
  auto* nodeBlock = static_cast<KxFNodeBlock*>(m_pParser->GetBlock(kxfdigeo::kNodes, nodeBlockID));
  if (!nodeBlock)
    return fail(SetError(location(), KX_ERR_KXF,
                         "IFS block %d has a reference to Node block %d which does not exist.", id,
                         nodeBlockID));
  part->SetID(partID);
  ifs = block->GetIFS();
  if (!ifs)
    return fail(SetErrorFrom(location(), *block,
                             "Error creating IFS from KxF file. IFS Block: %d, Node Block: %d", id,
                             nodeBlockID));
  KxRefCountClass::AddRef(ifs);
  if (!nodeBlock->ReadBlock())
    return fail(SetErrorFrom(location(), *nodeBlock, KX_ERR_KXF,
                             "Error reading node block. IFS Block: %d, Node Block: %d", id,
                             nodeBlockID));
  KxIntArray* connects = ifs->GetConnects();
  int bad = 0;
  bool allocFailed = false;
  // A face set without a connect array passes a count of 0, and the part then gets a node object
  // with no nodes rather than an error.
  KxNodes* nodes = CompactNodes(nodeBlock, connects ? connects->GetData() : nullptr,
                                connects ? connects->GetCount() : 0, block->GetNodeMapping() != 0,
                                &bad, &allocFailed);
  if (!nodes) {
    if (allocFailed) return fail(SetAllocError(location()));
    return fail(
        SetError(location(), KX_ERR_KXF,
                 "IFS block %d with Node block %d has a reference to node %d which does not exist.",
                 id, nodeBlockID, bad));
  }
  part->SetPartIFS(ifs);
  part->SetNodes(nodes);
  KxRefCountClass::Release(ifs);
  return part;
}

// Gives each element its cross-section, eccentricities and orientation. The groups' elements are
// numbered one after another: with groups of 4 and 6 elements, the third record of the second
// group goes to element 6.
bool KxDataKxFInterface::CreateFEMElementExpansions(KxDataFEMElements* elements,
                                                    KxFElementBlock* block)
{
  const KxString location = KX_LOC("KxDataKxFInterface::CreateFEMElementExpansions");
  // Without section references the elements simply get no expansion, which is not an error.
  if (!block->HasSectionReferences()) return true;
  auto* manager =
      KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxElementExpansionManager(3);
  if (!manager || !manager->SetNumItems(block->GetNumElements(), true)) {
    delete manager;
    return SetAllocError(location);
  }
  int first = 0;
  for (int g = 0; g < block->GetNumGroups(); g++) {
    const KxFElementGroup* group = block->GetGroup(g);
    const int size = group->m_iNumElements;
    auto* sections = group->m_iCrossSectionID >= 0
                         ? static_cast<KxFCrossections*>(m_pParser->GetBlock(
                               kxfdigeo::kCrossSections, group->m_iCrossSectionID))
                         : nullptr;
    if (sections && sections->ReadBlock()) {
      const int n = sections->GetNumRecords();
      // Sections beyond the group's elements have no element to go to.
      const int limit = std::min(n, size);
      for (int i = 0; i < limit; i++) {
        const int type = sections->GetType(i);
        int index = -1;
        // The range check leaves allocation failure as the only reason for a null section below.
        // Type -999 adds an empty item, and any other type keeps index -1, though the record's
        // eccentricities are still stored.
        if (type >= 0 && type <= 8) {
          KxFloatArray dimensions;
          sections->GetDimensions(dimensions, i);
          KxBeamCrossSection* section = kxfdigeo::CreateSection(type, dimensions);
          if (!section) {
            delete manager;
            return SetAllocError(location);
          }
          section->SetOffsets(sections->GetCenterY(i), sections->GetCenterZ(i));
          index = manager->AddItem(section);
        } else if (type == -999) {
          index = manager->AddItem(nullptr);
        }
        // A single record serves the whole group: with 5 elements it is written to all 5. With 3
        // records for 5 elements, the first three get one each and the last two none.
        const int last = n == 1 ? size : 1;
        for (int k = 0; k < last; k++) {
          manager->SetItemIndex(first + i + k, index);
          for (int e = 0; e < 3; e++)
            manager->SetEccentricity(first + i + k, e, sections->GetEccentricity(e, i));
        }
      }
    } else if (sections) {
      // A cross-section block that cannot be read costs the group its sections but not the whole
      // part, so its error is dropped. Unreadable directions are treated the same way.
      sections->ClearError();
    }
    auto* directions = group->m_iDirectionsID >= 0
                           ? static_cast<KxFDirections*>(
                                 m_pParser->GetBlock(kxfdigeo::kDirections, group->m_iDirectionsID))
                           : nullptr;
    if (directions && directions->ReadBlock()) {
      const int limit = std::min(directions->GetDirections().GetCount(), size);
      for (int i = 0; i < limit; i++)
        manager->SetElementOrientation(first + i, directions->GetDirections()[i]);
    } else if (directions) {
      directions->ClearError();
    }
    // Advances also for a group whose blocks are absent or unreadable; otherwise the sections of
    // later groups would land on the wrong elements.
    first += size;
  }
  // The elements take the manager over here; up to this point each failure path has to delete it.
  elements->SetElementExpansion(manager);
  return true;
}

// Adds the property arrays of the blocks that belong to this element block. The indices are
// positions among the blocks of that type, not block IDs, and an empty list is a success.
bool KxDataKxFInterface::ReadElementProperties(KxDataFEMElements* elements, int elementBlockID)
{
  const KxString location = KX_LOC("KxDataKxFInterface::ReadElementProperties()");
  KxIntArray indices;
  GetElementPropertiesBlockIndices(elementBlockID, indices);
  for (int k = 0; k < indices.GetCount(); k++) {
    auto* block = static_cast<KxFElementPropertiesBlock*>(
        m_pParser->GetBlockByIndex(kxfdigeo::kElementProperties, indices[k]));
    if (!block->ReadBlock())
      return SetErrorFrom(location, *block, KX_ERR_KXF,
                          "Error reading element properties from KxF file. Block ID: %d",
                          block->GetID());
    if (!elements->AddUserPropertyArray(block->GetPropertyIDs()))
      return SetError(location, KX_ERR_KXF,
                      "Error reading element properties from KxF file. Block ID: %d",
                      block->GetID());
  }
  return true;
}

// Turns the set's entries into part items made of geometry ID, part ID and element index. The
// parts are looked up in the geometries the request carries, so the geometry holding the element
// block must have been loaded before.
bool KxDataKxFInterface::GetSet(const KxFEMSetSpec& spec, KxDataSet* set, KxProgress* progress)
{
  const KxString location = KX_LOC("KxDataKxFInterface::GetSet()");
  if (!set || !m_pParser) return SetError(location, KX_ERR_ILLEGAL_PARAMS, KxString());
  auto* geometry =
      static_cast<KxFPyxantGeometryBlock*>(m_pParser->GetBlock(kxfdigeo::kGeometry, 1));
  if (!geometry) return SetError(location, KX_ERR_KXF_NO_GEOMETRY_BLOCK, KxString());
  if (!geometry->ReadBlock()) return SetErrorFrom(location, *geometry, KxString());
  KxFSetBlock* block = nullptr;
  // Matches the set ID stored in the block, not the block's own ID, and takes the first block that
  // has it.
  for (int b = 0; b < m_pParser->GetNumBlocks(kxfdigeo::kSet) && !block; b++) {
    auto* candidate = static_cast<KxFSetBlock*>(m_pParser->GetBlockByIndex(kxfdigeo::kSet, b));
    if (candidate->GetSetID() == spec.GetSetID()) block = candidate;
  }
  if (!block) return SetError(location, KX_ERR_KXF_BLOCK_NOT_FOUND, KxString());
  if (!block->ReadBlock()) return SetErrorFrom(location, *block, KxString());
  set->SetID(spec.GetSetID());
  set->SetItemType(block->GetItemType());
  // Room for the items held, not for a count the header merely states.
  const int groups = block->GetNumItemBlocks();
  // Summed in 64 bits so that the comparison with INT_MAX can catch a total too large for the set.
  long long held = 0;
  for (int g = 0; g < groups; g++) held += block->GetItemBlock(g)->m_aiItems.GetCount();
  if (held > INT_MAX || !set->Reserve(static_cast<int>(held))) return SetAllocError(location);
  KxString setName = block->GetName();
  // The slots are filled in order; a failure keeps only the filled ones.
  int position = 0;
  auto fail = [&](bool) {
    set->Reserve(position);
    return false;
  };
  for (int g = 0; g < groups; g++) {
    KxProgressSetStep(progress, g, groups);
    const KxFSetItemBlock* items = block->GetItemBlock(g);
    int geometryID = -1, partID = -1;
    KxFElementBlock* elements = nullptr;
    // Only item type 4, element sets, finds a part. For any other type the part ID stays -1 and
    // the check after this branch refuses the group.
    if (block->GetItemType() == 4) {
      geometryID = geometry->FindGeometryIDOfElementBlock(items->m_iBlockID);
      KxDataFEMGeometry* loaded = spec.FindGeometry(geometryID);
      if (!loaded)
        return fail(SetError(location, KX_ERR_FEM_INTERFACE,
                             "Cannot find FEM geometry from element block (%d)",
                             items->m_iBlockID));
      for (int p = 0; p < loaded->GetNumParts() && partID < 0; p++) {
        const KxDataFEMPart* part = loaded->GetPart(p);
        // The block ID that CreateFEMPart noted in the part's source is what links the file's
        // block to the loaded part, whose ID may have been assigned by position.
        if (part && part->GetSource().elementBlockID == items->m_iBlockID) partID = part->GetID();
      }
      elements = static_cast<KxFElementBlock*>(
          m_pParser->GetBlock(kxfdigeo::kElements, items->m_iBlockID));
      if (!elements)
        return fail(SetError(location, KX_ERR_KXF_BLOCK_NOT_FOUND,
                             "Set %d refers an Element Block %d that does not exist.",
                             spec.GetSetID(), items->m_iBlockID));
      // Needed even after the geometry was loaded, because GetGeometry frees the contents of the
      // element blocks when it ends.
      if (!elements->ReadBlock()) return fail(SetErrorFrom(location, *elements, KxString()));
    }
    // Past this check the element block is known to be present and read, which the code below
    // relies on when it uses the pointer.
    if (partID < 0)
      return fail(
          SetError(location, KX_ERR_KXF_BLOCK_NOT_FOUND,
                   "The block (%d) specified in the set items block: %d does not exist in the "
                   "geometry with ID: %d",
                   items->m_iBlockID, block->GetID(), geometryID));
    KxIntArray ids;
    KxIntSearchIndex* search = nullptr;
    const bool byID = block->GetItemMapping() == 1;
    // The search index is given the address of the ID array, so the array is declared outside this
    // branch and lives until the index is deleted.
    if (byID) {
      if (!elements->GetCombinedElementIDArray(ids))
        return fail(SetErrorFrom(location, *elements, KxString()));
      search = new (std::nothrow) KxIntSearchIndex(&ids);
      if (!search || !search->Build()) {
        delete search;
        return fail(SetError(location, KX_ERR_FEM_INTERFACE, "Error sorting element indices"));
      }
    }
    const int numElements = elements->GetNumElements();
    for (int k = 0; k < items->m_aiItems.GetCount(); k++) {
      const int item = items->m_aiItems[k];
      // Either way the item ends up as an index. With combined IDs 100, 101, 105, an entry of 105
      // is stored as 2; in a set mapped by index, the entry 2 is stored as it is.
      const int index = byID ? search->Find(item) : item;
      bool ok = byID ? index >= 0 : index >= 0 && index < numElements;
      if (!ok) {
        delete search;
        // An index is checked like an ID: the set's items later index the part's elements.
        return fail(
            byID ? SetError(location, KX_ERR_ILLEGAL_ID,
                            u"The set \"%s\" refers an Element with ID=%d in part with ID=%d "
                            u"that does not exist.",
                            ~setName, item, partID)
                 : SetError(location, KX_ERR_ILLEGAL_ID,
                            u"The set \"%s\" refers an Element with index=%d in part with ID=%d "
                            u"that does not exist.",
                            ~setName, item, partID));
      }
      KxPartItem* entry = KxAllocationFailsNow()
                              ? nullptr
                              : new (std::nothrow)
                                    KxPartItem(-1, -1, geometryID, partID, index, 255);
      if (!entry) {
        delete search;
        return fail(SetAllocError(location));
      }
      // The position runs on over all groups, so it is also the number of filled slots that the
      // failure path trims the set to.
      set->SetItemAt(position++, entry);
    }
    delete search;
  }
  // Sorted only once all slots are filled, since filling goes by position.
  set->Sort();
  KxProgressSetPercent(progress, 100);
  return true;
}
