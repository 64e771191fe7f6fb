// The geometry of a state: one part per part entry of the Geometry block, each from an
// element or face-set block with its own compacted nodes.
#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "KxArray.h"
#include "KxBeamCrossSection.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMPart.h"
#include "KxElementExpansionManager.h"
#include "KxNodes.h"
#include "KxOKxFxBlocks.h"
#include "KxOKxFxDatabase.h"
#include "KxOKxFxInterface.h"
#include "KxPartIFS.h"
#include "KxProgress.h"

namespace kxfxgeo {

// The part entries of a state in either geometry form.
struct PartEntry {
  // A negative value means the entry carries no ID of its own; GetGeometry then numbers the part
  // by its position.
  int partID;
  // Unique only together with blockType: the database is asked for a block by type and ID.
  int blockID;
  // Decides which CreateFEMPart overload builds the part. Anything but a face-set or element block
  // type makes GetGeometry fail.
  int blockType;
};

}  // namespace kxfxgeo

// Reports a failed state look-up for both geometry forms. An error already held by the block is
// passed on as the cause, and the result goes straight back as GetGeometry's return value.
bool KxDataKxFxInterface::NoStateEntry(const KxString& loc, KxErrorBase& block, int dbID)
{
  // The look-up records nothing itself: a missing entry is then missing data.
  if (!block.HasError()) return SetError(loc, KX_ERR_MISSING_DATA, u"(DB ID %d)", dbID);
  return SetErrorFrom(loc, block, u"(DB ID %d)", dbID);
}

// Works in three steps: collect the state's part entries, turn each into a part with
// CreateFEMPart, then clear the element and node blocks. The caller's geometry is not touched
// until the state has been found and its entries collected, so errors before that leave it as it
// was; a later error can leave it partly filled.
bool KxDataKxFxInterface::GetGeometry(const KxFEMGeometrySpec& spec, KxDataFEMGeometry* geometry,
                                      KxProgress* progress)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::GetGeometry()");
  if (!m_pDatabase) return SetError(loc, KX_ERR_FILE_NOT_OPEN, u"");
  if (!geometry) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"");
  const int dbID = m_pDatabase->GetID();
  KxFxGeometryBlock* block = m_pDatabase->GetGeometryBlock();
  if (!block)
    return SetError(loc, KX_ERR_MISSING_DATA, u"No geometry block found (DB ID %d)", dbID);
  // The block has to be read before either form is queried, since the choice of form and the state
  // look-up both work on its contents.
  if (!block->ReadBlock()) return SetErrorFrom(loc, *block, u"(DB ID %d)", dbID);
  std::vector<kxfxgeo::PartEntry> entries;
  // Both forms are flattened into the same entry list, so the building loop below needs no
  // knowledge of the form. Only this form looks at the spec's model ID.
  if (KxFxGeometryBlock_KxFx3* kxfx3 = block->GetKxFx3Block()) {
    const KxFxGeometryState_KxFx3* state = kxfx3->FindStateByID(spec.GetStateID());
    if (!state) return NoStateEntry(loc, *kxfx3, dbID);
    // The model ID picks a geometry slot of the state: one outside them is refused.
    const int slot = spec.GetModelID();
    // Valid slots run from 0 to GetNumSlots() - 1: with 3 slots, 0 to 2 pass while -1 and 3 are
    // refused.
    if (slot < 0 || slot >= state->GetNumSlots())
      return SetError(loc, KX_ERR_ILLEGAL_PARAMS,
                      u"Model ID %d is outside the %d geometries of state %d (DB ID %d)", slot,
                      state->GetNumSlots(), spec.GetStateID(), dbID);
    for (int i = 0; i < state->GetNumPartRefs(slot); i++) {
      const KxFxPartRef& ref = state->GetPartRef(slot, i);
      entries.push_back({ref.m_iPartID, ref.m_iBlockID, ref.m_iBlockType});
    }
  } else {
    const KxFxGeometryState* state = block->FindStateByID(spec.GetStateID());
    if (!state) return NoStateEntry(loc, *block, dbID);
    for (const auto& part : state->m_apParts)
      entries.push_back({part->m_iPartID, part->m_iBlockID, part->m_iBlockType});
  }
  const int count = static_cast<int>(entries.size());
  // The count goes through zero before the new size is set, so filling starts from an empty part
  // list. A state without entries ends with zero parts and still succeeds.
  if (!geometry->SetNumParts(0) || !geometry->SetNumParts(count))
    return SetError(loc, KX_ERR_ALLOC, u"");
  geometry->SetID(spec.GetGeometryID());
  KxProgressMessage(progress, KxString(u"Getting geometry..."));
  for (int i = 0; i < count; i++) {
    const kxfxgeo::PartEntry& entry = entries[i];
    // The fallback is one-based: the entry at index 0 without an ID becomes part 1. A generated ID
    // can equal one given explicitly by another entry, in which case SetPart refuses the later
    // part.
    const int partID = entry.partID < 0 ? i + 1 : entry.partID;
    KxDataFEMPart* part = nullptr;
    // The type passed to GetBlock is what makes the static_cast valid, so the two must be changed
    // together.
    if (entry.blockType == KX_FX_BLOCK_INDEXED_FACE_SET) {
      auto* faces = static_cast<KxFxIndexedFaceSetBlock*>(
          m_pDatabase->GetBlock(KX_FX_BLOCK_INDEXED_FACE_SET, entry.blockID));
      if (!faces)
        return SetError(loc, KX_ERR_KXF_BLOCK_NOT_FOUND,
                        u"The geometry part (Idx %d, ID %d) refers to an IFS block with ID %d "
                        u"which does not exist. (DB ID %d)",
                        i, entry.partID, entry.blockID, dbID);
      part = CreateFEMPart(faces, partID);
    } else if (entry.blockType == KX_FX_BLOCK_ELEMENTS) {
      auto* elements = static_cast<KxFxElementBlock*>(
          m_pDatabase->GetBlock(KX_FX_BLOCK_ELEMENTS, entry.blockID));
      if (!elements)
        return SetError(loc, KX_ERR_KXF_BLOCK_NOT_FOUND,
                        u"The geometry part (Idx %d, ID %d) refers to an element block with ID %d "
                        u"which does not exist. (DB ID %d)",
                        i, entry.partID, entry.blockID, dbID);
      part = CreateFEMPart(elements, partID);
    } else {
      return SetError(loc, KX_ERR_INVALID_FILE_STRUCTURE,
                      u"Illegal block type specified for geometry part (Idx %d ID %d) (DB ID %d)",
                      i, entry.partID, dbID);
    }
    // CreateFEMPart has already recorded the reason, so nothing is added here.
    if (!part) return false;
    const bool stored = geometry->SetPart(i, part);
    // CreateFEMPart hands over one reference. It is given up whether or not SetPart succeeded, so
    // a refused part is not leaked on the error return below.
    KxRefCountClass::Release(part);
    if (!stored)
      return SetError(loc, KX_ERR_KXF,
                      u"Could not add part (Idx %d ID %d) to geometry. The part ID is not unique. "
                      u"(DB ID %d)",
                      i, partID, dbID);
    // Integer division: three parts report 33, 66 and 100. The loop body never runs when count is
    // zero, so there is no division by zero.
    KxProgressSetPercent(progress, (i + 1) * 100 / count);
  }
  // Element and node data are read again by the next geometry rather than kept.
  for (int type : {KX_FX_BLOCK_ELEMENTS, KX_FX_BLOCK_NODES})
    for (int b = 0; b < m_pDatabase->GetNumBlocks(type); b++)
      if (KxFxBlock* data = m_pDatabase->GetBlockByIndex(type, b)) data->Clear();
  KxProgressSetPercent(progress, 100);
  return true;
}

// Builds a node set holding just the nodes that refs mentions, in node-block order, and rewrites
// refs in place to the new numbers. With 10 nodes, refs 7, 3, 7, 9 become 1, 0, 1, 2 and the
// source indices are 3, 7, 9. A null result means either allocFailed is set or badValue holds the
// reference that could not be resolved; refs may then be partly converted.
KxNodes* KxDataKxFxInterface::CompactNodes(KxFxNodeBlock& nodeBlock, KxIntArray& refs, bool byID,
                                           int* badValue, bool* allocFailed)
{
  *allocFailed = false;
  const KxVectorArray& coordinates = nodeBlock.GetNodes();
  const int m = coordinates.GetCount();
  const KxIntArray* blockIDs = nodeBlock.GetNodeIDs();
  // IDs are carried over only if there is exactly one per coordinate; otherwise the result has no
  // ID array, which keeps the indexing by node below in range.
  const bool withIDs = blockIDs && blockIDs->GetCount() == m;
  std::vector<int> numbers;
  try {
    // One entry per node of the block. In the first pass -1 means unused and 0 means used; the
    // second pass replaces the marks with the final numbers.
    numbers.assign(static_cast<size_t>(m), -1);
  } catch (const std::bad_alloc&) {
    *allocFailed = true;
    return nullptr;
  }
  // Each reference becomes its node-block index first, then the node's new number.
  for (int j = 0; j < refs.GetCount(); j++) {
    // With byID the reference is a node ID and is looked up; otherwise it is already a zero-based
    // index. Both results go through the same range check, and refs[j] still holds the file's
    // value when it is reported.
    const int index = byID ? nodeBlock.GetNodeIndex(refs[j]) : refs[j];
    if (index < 0 || index >= m) {
      *badValue = refs[j];
      return nullptr;
    }
    refs[j] = index;
    // Marking twice is harmless, so a node shared by several faces or elements is counted once.
    numbers[index] = 0;
  }
  int used = 0;
  // Numbers are given only after all references are marked, so they follow the block's order and
  // not the order of first use. Each entry is visited once, so the new number 0 cannot be mistaken
  // for the mark 0.
  for (int i = 0; i < m; i++)
    if (numbers[i] == 0)
      numbers[i] = used++;
    else
      numbers[i] = -1;
  // Every index in refs was marked above, so no reference can turn into -1 here.
  for (int j = 0; j < refs.GetCount(); j++) refs[j] = numbers[refs[j]];
  KxNodes* nodes = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxNodes(withIDs, true);
  // The arrays are checked before SetNumNodes, and the copy below relies on them having room for
  // all used nodes. Without any references, used is 0 and the result is an empty node set, not a
  // failure.
  bool ok = nodes && nodes->GetCoordinates() && nodes->GetSourceIndexArray() &&
            (!withIDs || nodes->GetIDArray()) && nodes->SetNumNodes(used);
  if (ok) {
    KxVectorArray& xyz = *nodes->GetCoordinates();
    KxIntArray& sources = *nodes->GetSourceIndexArray();
    for (int i = 0; i < m; i++) {
      const int k = numbers[i];
      if (k < 0) continue;
      xyz[k] = coordinates[i];
      // Keeps the way back from a compacted node to its index in the node block.
      sources[k] = i;
      if (withIDs) (*nodes->GetIDArray())[k] = (*blockIDs)[i];
    }
    // Has to follow the copy, since the box depends on the final coordinates.
    nodes->ComputeBoundingBox();
  } else {
    KxRefCountClass::Release(nodes);
    *allocFailed = true;
    nodes = nullptr;
  }
  return nodes;
}

// Builds a part from a face set. The part is returned with one reference that the caller must
// release; on failure the error is recorded and null is returned.
KxDataFEMPart* KxDataKxFxInterface::CreateFEMPart(KxFxIndexedFaceSetBlock* block, int partID)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::CreateFEMPart()");
  if (!m_pDatabase || !block) {
    SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"");
    return nullptr;
  }
  const int dbID = m_pDatabase->GetID();
  if (!block->ReadBlock()) {
    SetErrorFrom(loc, *block, u"(DB ID %d)", dbID);
    return nullptr;
  }
  KxDataFEMPart* part = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataFEMPart;
  if (!part) {
    SetError(loc, KX_ERR_ALLOC, u"");
    return nullptr;
  }
  // This reference keeps the part alive while it is being filled and becomes the caller's on
  // success.
  KxRefCountClass::AddRef(part);
  KxPartIFS* ifs = nullptr;
  // The bool is ignored: it lets SetError run as the argument, so the error is recorded before
  // anything is released. ifs is captured by reference, so the value at the time of the call is
  // released, which is null on the early failures.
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
    return fail(SetError(loc, KX_ERR_KXF,
                         u"IFS block (block ID %d) is not associated with any node block. (DB ID "
                         u"%d)",
                         id, dbID));
  auto* nodeBlock =
      static_cast<KxFxNodeBlock*>(m_pDatabase->GetBlock(KX_FX_BLOCK_NODES, nodeBlockID));
  if (!nodeBlock)
    return fail(SetError(loc, KX_ERR_KXF,
                         u"IFS block (block ID %d) references node block (block ID %d) which does "
                         u"not exist. (DB ID %d)",
                         id, nodeBlockID, dbID));
  part->SetID(partID);
  ifs = block->GetIFS();
  if (!ifs)
    return fail(SetErrorFrom(loc, *block, KX_ERR_KXF,
                             u"Error creating IFS from KxFx file. IFS block ID %d, node block ID "
                             u"%d (DB ID %d)",
                             id, nodeBlockID, dbID));
  KxRefCountClass::AddRef(ifs);
  if (!nodeBlock->ReadBlock()) return fail(SetErrorFrom(loc, *nodeBlock, u"(DB ID %d)", dbID));
  KxIntArray empty;
  // A face set without connectivity uses the empty array, so CompactNodes yields an empty node set
  // and the part is still built.
  KxIntArray* connects = ifs->GetConnects() ? ifs->GetConnects() : &empty;
  int bad = 0;
  bool allocFailed = false;
  // Rewrites the face set's connectivity in place, so that it indexes the part's own nodes from
  // here on.
  KxNodes* nodes =
      CompactNodes(*nodeBlock, *connects, block->GetMapToNodeIDs(), &bad, &allocFailed);
  if (!nodes) {
    if (allocFailed) return fail(SetError(loc, KX_ERR_ALLOC, u""));
    return fail(SetError(loc, KX_ERR_KXF,
                         block->GetMapToNodeIDs()
                             ? u"Node block (block ID %d) referenced by IFS block (block ID %d) "
                               u"does not contain node ID %d. (DB ID %d)"
                             : u"Node block (block ID %d) referenced by IFS block (block ID %d) "
                               u"does not contain node Idx %d. (DB ID %d)",
                         nodeBlockID, id, bad, dbID));
  }
  part->SetPartIFS(ifs);
  part->SetNodes(nodes);
  // Drops only the local reference taken above; the part goes on using the face set.
  KxRefCountClass::Release(ifs);
  return part;
}

// Element counterpart of the face-set overload, with the same reference rule for the result. It
// also attaches beam expansions and user properties, both before the nodes are compacted.
KxDataFEMPart* KxDataKxFxInterface::CreateFEMPart(KxFxElementBlock* block, int partID)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::CreateFEMPart()");
  if (!m_pDatabase || !block) {
    SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"");
    return nullptr;
  }
  const int dbID = m_pDatabase->GetID();
  KxDataFEMPart* part = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataFEMPart;
  if (!part) {
    SetError(loc, KX_ERR_ALLOC, u"");
    return nullptr;
  }
  KxRefCountClass::AddRef(part);
  KxDataFEMElements* elements = nullptr;
  auto fail = [&](bool) {
    KxRefCountClass::Release(elements);
    KxRefCountClass::Release(part);
    return static_cast<KxDataFEMPart*>(nullptr);
  };
  const int id = block->GetID();
  if (!block->ReadBlock()) return fail(SetErrorFrom(loc, *block, u"(DB ID %d)", dbID));
  const int nodeBlockID = block->GetNodeBlockID();
  part->GetSource().elementBlockID = id;
  part->GetSource().nodeBlockID = nodeBlockID;
  if (nodeBlockID < 0)
    return fail(SetError(loc, KX_ERR_KXF,
                         u"Element block (block ID %d) is not associated with any node block. (DB "
                         u"ID %d)",
                         id, dbID));
  // Looked up before the element arrays are taken, so a missing node block fails with the element
  // block's data still in place.
  auto* nodeBlock =
      static_cast<KxFxNodeBlock*>(m_pDatabase->GetBlock(KX_FX_BLOCK_NODES, nodeBlockID));
  if (!nodeBlock)
    return fail(SetError(loc, KX_ERR_KXF,
                         u"Element block (block ID %d) references node block (block ID %d) which "
                         u"does not exist. (DB ID %d)",
                         id, nodeBlockID, dbID));
  part->SetID(partID);
  // The block's arrays become the part's: the block is read again when next needed.
  elements = block->TakeFEMElements();
  if (!elements)
    return fail(SetErrorFrom(loc, *block, KX_ERR_KXF,
                             u"Error creating elements from KxFx file. Element block ID %d, node "
                             u"block ID %d (DB ID %d)",
                             id, nodeBlockID, dbID));
  KxRefCountClass::AddRef(elements);
  if (!CreateFEMElementExpansions(elements, block)) {
    // CreateFEMElementExpansions records its own errors on this object. They are replaced only if
    // the element block holds an error itself.
    if (block->HasError())
      SetErrorFrom(loc, *block, KX_ERR_KXF,
                   u"Error creating element expansions from KxFx file. Element Block: %d, Node "
                   u"Block: %d",
                   id, nodeBlockID);
    return fail(false);
  }
  // Property arrays of another length than the elements (or beyond the third) are left
  // out.
  int added = 0;
  // A skipped array does not use up one of the three places. For 10 elements and array lengths 10,
  // 8, 10, 10, 10, the arrays at 0, 2 and 3 are added and the last is not tried, so positions in
  // the part can differ from those in the block.
  for (int k = 0; k < block->GetNumProperties() && added < 3; k++) {
    const KxIntArray* values = block->GetProperties(k);
    if (values && values->GetCount() == elements->GetNumElements() &&
        elements->AddUserPropertyArray(*values))
      added++;
  }
  if (!nodeBlock->ReadBlock()) return fail(SetErrorFrom(loc, *nodeBlock, u"(DB ID %d)", dbID));
  // With an empty node block the part gets an empty node set and no elements, and the connectivity
  // is not checked against it.
  if (nodeBlock->GetNodes().GetCount() == 0) {
    KxNodes* none = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxNodes;
    if (!none || !none->GetCoordinates()) {
      KxRefCountClass::Release(none);
      return fail(SetError(loc, KX_ERR_ALLOC, u""));
    }
    part->SetNodes(none);
    KxRefCountClass::Release(elements);
    return part;
  }
  // Without connectivity there is nothing to number, so the part comes back with neither elements
  // nor nodes set, only its ID and source block IDs.
  if (elements->GetConnectivity().GetCount() < 1) {
    KxRefCountClass::Release(elements);
    return part;
  }
  int bad = 0;
  bool allocFailed = false;
  // Changes the connectivity inside elements itself, so this has to succeed before the elements
  // are given to the part.
  KxNodes* nodes = CompactNodes(*nodeBlock, elements->GetConnectivity(), block->GetMapToNodeIDs(),
                                &bad, &allocFailed);
  if (!nodes) {
    if (allocFailed) return fail(SetError(loc, KX_ERR_ALLOC, u""));
    return fail(SetError(loc, KX_ERR_KXF,
                         block->GetMapToNodeIDs()
                             ? u"Node block (block ID %d) referenced by element block (block ID "
                               u"%d) does not contain node ID %d. (DB ID %d)"
                             : u"Node block (block ID %d) referenced by element block (block ID "
                               u"%d) does not contain node Idx %d. (DB ID %d)",
                         nodeBlockID, id, bad, dbID));
  }
  part->SetElements(elements);
  part->SetNodes(nodes);
  KxRefCountClass::Release(elements);
  return part;
}

// Attaches cross sections, orientations and eccentricities to the elements. Items are numbered
// through all groups in order, so item n belongs to the n-th element of the block. A block without
// a cross-section ID has no expansions and counts as success.
bool KxDataKxFxInterface::CreateFEMElementExpansions(KxDataFEMElements* elements,
                                                     KxFxElementBlock* block)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::CreateFEMElementExpansions()");
  if (!elements || !block || block->GetCrossSectionsID() < 1) return true;
  const int dbID = m_pDatabase ? m_pDatabase->GetID() : -1;
  int total = 0;
  // Negative group sizes count as zero, here and in the fill loop below; both must clamp alike or
  // the item positions would drift from the total.
  for (int g = 0; g < block->GetNumElementGroups(); g++)
    total += std::max(0, block->GetElementGroup(g)->m_iNumElements);
  const int perElement = block->GetNumEccPerElement();
  // The unique_ptr frees the manager on every error return until release() hands it to the
  // elements.
  std::unique_ptr<KxElementExpansionManager> manager(
      KxAllocationFailsNow() ? nullptr
                             : new (std::nothrow)
                                   KxElementExpansionManager(std::max(0, perElement)));
  if (!manager || !manager->SetNumItems(total, true)) return SetError(loc, KX_ERR_ALLOC, u"");
  auto* sections = m_pDatabase ? static_cast<KxFxCrossSectionsBlock*>(m_pDatabase->GetBlock(
                                     KX_FX_BLOCK_CROSS_SECTIONS, block->GetCrossSectionsID()))
                               : nullptr;
  if (!sections)
    return SetError(loc, KX_ERR_GENERAL, u"Could not find cross section %d. (DB ID %d)",
                    block->GetCrossSectionsID(), dbID);
  // A failed read is not fatal: its error is cleared and the sections that are available are used.
  if (!sections->ReadBlock()) sections->ClearError();
  // Unknown shapes keep their place, so later entries keep their indices.
  for (int i = 0; i < sections->GetNumCrossSections(); i++) {
    const KxFxCrossSection* entry = sections->GetCrossSection(i);
    KxBeamCrossSection* section = KxCreateBeamCrossSection(entry->m_iType, entry->m_aValues);
    if (manager->AddItem(section) < 0) {
      // The manager has not taken the section when AddItem fails, so it is freed here. For an
      // unknown shape the pointer is null and delete does nothing.
      delete section;
      return SetError(loc, KX_ERR_ALLOC, u"");
    }
  }
  int first = 0;
  for (int g = 0; g < block->GetNumElementGroups(); g++) {
    const KxFxElementGroup& group = *block->GetElementGroup(g);
    const int count = std::max(0, group.m_iNumElements);
    // A group without a cross-section mapping sets nothing, not even directions or eccentricities,
    // but its elements still advance first below.
    if (group.m_aCrossSectionMapping.GetCount() > 0) {
      // Computed as long long so that a large group cannot overflow int. With 2 eccentricities per
      // element and 5 elements, 10 are expected.
      const long long expected = perElement > 0 ? static_cast<long long>(perElement) * count : 0;
      if (perElement > 0 && group.m_aEccentricities.GetCount() != expected)
        return SetError(loc, KX_ERR_GENERAL,
                        u"Illegal number of eccentricities in Element Block (ID:%d, Group Idx: "
                        u"%d). Found: %d, expected: %d",
                        block->GetID(), g + 1, group.m_aEccentricities.GetCount(),
                        static_cast<int>(expected));
      // Lists shorter than the group give what they hold.
      for (int j = 0; j < count && first + j < total; j++) {
        if (j < group.m_aCrossSectionMapping.GetCount())
          manager->SetItemIndex(first + j, group.m_aCrossSectionMapping[j]);
        if (j < group.m_aDirections.GetCount())
          manager->SetElementOrientation(first + j, group.m_aDirections[j]);
        // Eccentricities are stored element by element: with 2 per element, element 3 of the group
        // uses entries 6 and 7. The exact count check above keeps this index in range, so there is
        // no length test as for the other two lists.
        for (int k = 0; k < perElement; k++)
          manager->SetEccentricity(first + j, k, group.m_aEccentricities[j * perElement + k]);
      }
    }
    // Runs for every group, mapped or not, so the next group starts at its own elements.
    first += count;
  }
  elements->SetElementExpansion(manager.release());
  return true;
}
