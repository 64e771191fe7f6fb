/*
 * Implements the ownership rules behind the records a reader fills: ID lists are deep-copied,
 * plain arrays are taken over or allocated, and destructors release both. Three helpers carry this
 * for the classes: CopyList for lists, TakeOver for caller-made arrays and NewArray for new
 * buffers. An Allocate method drops the old contents first and stores its final sizes once the
 * buffers exist, so a failed call leaves an empty record. Data is therefore written, and arrays
 * are handed over, after Allocate and not before it.
 */
#include "KxFRRecords.h"

#include <climits>
#include <new>

#include "KxAPISwitches.h"
#include "KxPartitioner.h"
#include "platform/Memory.h"

namespace {

// *list becomes a copy of ids, or absent for null.
void CopyList(KxIntArray*& list, const KxIntArray* ids)
{
  // Covers a list assigned to itself, which must not be deleted or rewritten, and null given to an
  // absent list.
  if (list == ids) return;
  if (!ids) {
    delete list;
    list = nullptr;
    return;
  }
  // An existing list object is reused, so a pointer obtained earlier from a getter stays valid but
  // shows the new contents. If a new object cannot be made, the list stays null and reads as
  // absent.
  if (!list) list = new (std::nothrow) KxIntArray;
  if (list) *list = *ids;
}

// Stores a caller-made array, deleting the one held unless it is the same.
template <class T>
void TakeOver(T*& held, T* given)
{
  // Handing back the array already held must not free it, because the next line stores that same
  // pointer.
  if (held != given) delete[] held;
  held = given;
}

// new[] of count elements; null for a count below 1 or when memory runs out. A reader
// fills such an array once, page by page: a large one is advised for huge pages, which
// takes one fault per 2 MiB instead of one per 4 KiB.
template <class T>
T* NewArray(long long count)
{
  // Counts arrive in 64 bits so that callers can multiply first: 800,000,000 nodes need
  // 2,400,000,000 floats, which exceeds INT_MAX and gives null. Elements of plain types come back
  // uninitialised, so the caller has to write them before reading.
  if (count < 1 || count > INT_MAX) return nullptr;
  T* array = new (std::nothrow) T[size_t(count)];
  if (array && KxAPIGetUseHugePages()) platform::AdviseHugePages(array, sizeof(T) * size_t(count));
  return array;
}

}  // namespace

// ---- metadata ----------------------------------------------------------------------

KxFRState::~KxFRState()
{
  delete m_paiResultIDs;
  delete m_paiModelIDs;
  delete m_paiVariants;
}

void KxFRState::SetResultIDs(const KxIntArray* ids)
{
  CopyList(m_paiResultIDs, ids);
}

void KxFRState::SetGeometries(const KxIntArray* modelIDs, const KxIntArray* variants)
{
  CopyList(m_paiModelIDs, modelIDs);
  CopyList(m_paiVariants, variants);
}

void KxFRState::GetGeometries(KxIntArray& modelIDs, KxIntArray& variants) const
{
  if (!m_paiModelIDs || !m_paiVariants) return;
  modelIDs = *m_paiModelIDs;
  variants = *m_paiVariants;
}

bool KxFRState::UsesGeometry(int modelID, int variant) const
{
  // A missing list means the state names no restriction, so every geometry counts as used.
  if (!m_paiModelIDs || !m_paiVariants) return true;
  int n = m_paiModelIDs->GetCount();
  // Only positions present in both lists form a pair: with three model IDs and two variants, the
  // third model ID is never compared.
  if (n > m_paiVariants->GetCount()) n = m_paiVariants->GetCount();
  for (int i = 0; i < n; i++)
    if ((*m_paiModelIDs)[i] == modelID && (*m_paiVariants)[i] == variant) return true;
  return false;
}

KxFRResult::KxFRResult(const KxFRResult& other)
{
  *this = other;
}

KxFRResult::~KxFRResult()
{
  delete m_paiSectionIDs;
  delete m_paiModelIDs;
}

KxFRResult& KxFRResult::operator=(const KxFRResult& other)
{
  if (&other == this) return *this;
  m_iID = other.m_iID;
  m_sName = other.m_sName;
  m_sUnit = other.m_sUnit;
  m_iParentID = other.m_iParentID;
  m_bGroup = other.m_bGroup;
  m_iNumComponents = other.m_iNumComponents;
  m_iKind = other.m_iKind;
  m_iMapping = other.m_iMapping;
  // A null list in the source deletes the target's list, so nothing of the old value survives the
  // assignment.
  CopyList(m_paiSectionIDs, other.m_paiSectionIDs);
  CopyList(m_paiModelIDs, other.m_paiModelIDs);
  return *this;
}

void KxFRResult::SetSectionIDs(const KxIntArray* ids)
{
  CopyList(m_paiSectionIDs, ids);
}

void KxFRResult::SetModelIDs(const KxIntArray* ids)
{
  CopyList(m_paiModelIDs, ids);
}

void KxFRResult::AddAttribute(const KxString& key, const KxString& value)
{
  m_attributes[key] = value;
}

KxString KxFRResult::GetAttribute(const KxString& key) const
{
  auto it = m_attributes.find(key);
  return it == m_attributes.end() ? KxString("") : it->second;
}

void KxFRResult::GetAttributeKeys(KxStringArray& keys) const
{
  keys.Free();
  for (const auto& entry : m_attributes) keys.Add(entry.first);
}

// ---- geometry ----------------------------------------------------------------------

KxFRGeometrySpec::KxFRGeometrySpec(const KxFRGeometrySpec& other)
{
  *this = other;
}

KxFRGeometrySpec::~KxFRGeometrySpec()
{
  delete m_paiFilter;
  delete m_pSelection;
}

KxFRGeometrySpec& KxFRGeometrySpec::operator=(const KxFRGeometrySpec& other)
{
  if (&other == this) return *this;
  m_iStateID = other.m_iStateID;
  m_iGeometryID = other.m_iGeometryID;
  m_iVariant = other.m_iVariant;
  SetFilter(other.m_paiFilter);
  SetSelection(other.m_pSelection);
  return *this;
}

void KxFRGeometrySpec::SetFilter(const KxIntArray* groups)
{
  CopyList(m_paiFilter, groups);
}

void KxFRGeometrySpec::SetSelection(const KxPartitioner* selection)
{
  // The clone is made before the old selection is deleted, so passing the selection this object
  // already holds still works.
  KxPartitioner* clone = selection ? selection->Clone() : nullptr;
  delete m_pSelection;
  m_pSelection = clone;
}

KxFRNodeGroup::~KxFRNodeGroup()
{
  Release();
}

void KxFRNodeGroup::Release()
{
  delete[] m_piIDs;
  delete[] m_pfCoordinates;
  m_piIDs = nullptr;
  m_pfCoordinates = nullptr;
  m_iNumNodes = 0;
}

bool KxFRNodeGroup::Allocate(int count, bool withIDs)
{
  Release();
  if (count < 1) return false;
  // The 3LL factor keeps the product in 64 bits, so NewArray sees the true size and can refuse it.
  m_pfCoordinates = NewArray<float>(3LL * count);
  if (withIDs) m_piIDs = NewArray<int>(count);
  // Coordinates without the requested IDs are not kept: either both arrays exist or the group goes
  // back to empty.
  if (!m_pfCoordinates || (withIDs && !m_piIDs)) {
    Release();
    return false;
  }
  m_iNumNodes = count;
  return true;
}

void KxFRNodeGroup::SetIDs(int* ids)
{
  // The array must hold one ID for each node; the node count stays as Allocate set it.
  TakeOver(m_piIDs, ids);
}

void KxFRNodeGroup::SetCoordinates(float* coordinates)
{
  TakeOver(m_pfCoordinates, coordinates);
}

bool KxFRNodeGroup::GenerateIDs(int first)
{
  // The new array is complete before it replaces the old one, so a failure keeps the existing IDs.
  // An empty group answers false because NewArray refuses a count of 0. With first = 10 and three
  // nodes the IDs are 10, 11 and 12.
  int* ids = NewArray<int>(m_iNumNodes);
  if (!ids) return false;
  for (int i = 0; i < m_iNumNodes; i++) ids[i] = first + i;
  SetIDs(ids);
  return true;
}

float* KxFRNodeGroup::DetachCoordinates()
{
  float* coordinates = m_pfCoordinates;
  // Clearing the member first keeps Release from freeing the array that is about to be returned;
  // the IDs are still deleted and the count drops to 0.
  m_pfCoordinates = nullptr;
  Release();
  return coordinates;
}

void KxFRNodeGroup::SetCoordinate(int i, float x, float y, float z)
{
  // Coordinates are interleaved, so node 2 occupies floats 6, 7 and 8. The index is not checked
  // and must lie below the node count.
  m_pfCoordinates[3 * i] = x;
  m_pfCoordinates[3 * i + 1] = y;
  m_pfCoordinates[3 * i + 2] = z;
}

KxFRElementGroup::KxFRElementGroup(const KxFRElementGroup& other)
{
  *this = other;
}

KxFRElementGroup::~KxFRElementGroup()
{
  Release();
}

void KxFRElementGroup::Release()
{
  delete[] m_piIDs;
  delete[] m_piTypes;
  delete[] m_piConnectivity;
  delete[] m_piStartIndices;
  delete[] m_piFaceCounts;
  delete[] m_piFaceNodeCounts;
  m_piIDs = m_piTypes = m_piConnectivity = m_piStartIndices = nullptr;
  m_piFaceCounts = m_piFaceNodeCounts = nullptr;
  // The loop variable is a reference to the pointer, so the null is written into the member array
  // itself.
  for (KxIntArray*& column : m_apColumns) {
    delete column;
    column = nullptr;
  }
  // These values repeat the member initialisers in the class; a changed default has to be changed
  // in both places.
  m_iNodeGroupIndex = -1;
  m_bMergeNodes = false;
  m_bNodeIDs = false;
  m_iUniformType = 21;
  m_iNumColumns = 0;
  m_iNumElements = 0;
  m_iConnectivityLength = 0;
}

bool KxFRElementGroup::Allocate(int numElements, int connectivityLength, int numColumns,
                                bool withIDs, bool withTypes)
{
  // This also resets the node group index, the merge and node ID flags and the uniform type, so
  // they have to be set after this call.
  Release();
  if (numElements < 1 || connectivityLength < 0 || numColumns < 0 || numColumns > kMaxColumns)
    return false;
  m_iNumElements = numElements;
  m_iNumColumns = numColumns;
  // Once one allocation fails, ok stops the remaining ones, and the single exit below releases
  // whatever was already made.
  bool ok = (m_piStartIndices = NewArray<int>(numElements)) != nullptr;
  if (ok && withIDs) ok = (m_piIDs = NewArray<int>(numElements)) != nullptr;
  if (ok && withTypes) ok = (m_piTypes = NewArray<int>(numElements)) != nullptr;
  for (int c = 0; ok && c < numColumns; c++) {
    m_apColumns[c] = new (std::nothrow) KxIntArray;
    ok = m_apColumns[c] && m_apColumns[c]->Alloc(numElements, -1, true);
  }
  // Elements without nodes (type 21 without a node list) may leave the connectivity
  // empty.
  if (ok && connectivityLength > 0)
    ok = (m_piConnectivity = NewArray<int>(connectivityLength)) != nullptr;
  if (!ok) {
    // Release also takes back the element and column counts stored above, before the arrays
    // existed.
    Release();
    return false;
  }
  m_iConnectivityLength = connectivityLength;
  return true;
}

KxFRElementGroup& KxFRElementGroup::operator=(const KxFRElementGroup& other)
{
  if (&other == this) return *this;
  // A source without elements is not passed to Allocate, so the target is emptied here, including
  // its flags and any face arrays.
  if (other.m_iNumElements < 1 ||
      !Allocate(other.m_iNumElements, other.m_iConnectivityLength, other.m_iNumColumns,
                other.m_piIDs != nullptr, other.m_piTypes != nullptr)) {
    Release();
    return *this;
  }
  int n = m_iNumElements;
  for (int i = 0; i < n; i++) {
    if (m_piIDs) m_piIDs[i] = other.m_piIDs[i];
    if (m_piTypes) m_piTypes[i] = other.m_piTypes[i];
    // Allocate makes start indices in every case, so a source without them must still yield
    // defined values: zeros.
    m_piStartIndices[i] = other.m_piStartIndices ? other.m_piStartIndices[i] : 0;
  }
  for (int c = 0; c < m_iNumColumns; c++)
    if (other.m_apColumns[c]) *m_apColumns[c] = *other.m_apColumns[c];
  for (int k = 0; k < m_iConnectivityLength && other.m_piConnectivity; k++)
    m_piConnectivity[k] = other.m_piConnectivity[k];
  // Copied last because the Release inside Allocate has reset these members to their defaults.
  m_iNodeGroupIndex = other.m_iNodeGroupIndex;
  m_bMergeNodes = other.m_bMergeNodes;
  m_bNodeIDs = other.m_bNodeIDs;
  m_iUniformType = other.m_iUniformType;
  return *this;
}

void KxFRElementGroup::SetIDs(int* ids)
{
  TakeOver(m_piIDs, ids);
}
void KxFRElementGroup::SetTypes(int* types)
{
  TakeOver(m_piTypes, types);
}
void KxFRElementGroup::SetConnectivity(int* connectivity)
{
  TakeOver(m_piConnectivity, connectivity);
}
void KxFRElementGroup::SetStartIndices(int* starts)
{
  TakeOver(m_piStartIndices, starts);
}
void KxFRElementGroup::SetFaceCounts(int* counts)
{
  // Allocate never creates the two face arrays but does delete them through Release, so they must
  // be handed over after it.
  TakeOver(m_piFaceCounts, counts);
}
void KxFRElementGroup::SetFaceNodeCounts(int* counts)
{
  TakeOver(m_piFaceNodeCounts, counts);
}

void KxFRElementGroup::SetColumn(int position, KxIntArray* column)
{
  // The position is not checked and must be 0 to 2. The column count is left alone, so a column
  // added beyond it is not copied by the assignment.
  if (m_apColumns[position] != column) delete m_apColumns[position];
  m_apColumns[position] = column;
}

bool KxFRElementGroup::GenerateIDs(int first)
{
  int* ids = NewArray<int>(m_iNumElements);
  if (!ids) return false;
  for (int i = 0; i < m_iNumElements; i++) ids[i] = first + i;
  SetIDs(ids);
  return true;
}

// ---- results -----------------------------------------------------------------------

KxFRResultSpec::KxFRResultSpec(const KxFRResultSpec& other)
{
  *this = other;
}

KxFRResultSpec::~KxFRResultSpec()
{
  delete m_paiList;
}

KxFRResultSpec& KxFRResultSpec::operator=(const KxFRResultSpec& other)
{
  if (&other == this) return *this;
  m_iStateID = other.m_iStateID;
  m_iModelID = other.m_iModelID;
  m_iResultID = other.m_iResultID;
  m_iSectionID = other.m_iSectionID;
  m_iComponent = other.m_iComponent;
  SetList(other.m_paiList);
  return *this;
}

void KxFRResultSpec::SetList(const KxIntArray* list)
{
  CopyList(m_paiList, list);
}

KxFRResultBlock::~KxFRResultBlock()
{
  delete[] m_pfValues;
}

bool KxFRResultBlock::Allocate(int count, int floatsPerItem, bool fill)
{
  delete[] m_pfValues;
  m_pfValues = nullptr;
  // Both sizes are cleared before any test can fail, so a refused request never leaves old sizes
  // beside a null array.
  m_iNumItems = m_iFloatsPerItem = 0;
  // The product is taken in 64 bits: sizes whose product leaves the int range are
  // refused instead of wrapping round to a small buffer.
  long long total = (long long)count * floatsPerItem;
  // Each factor is tested on its own because the product of two negative sizes would look valid:
  // -2 times -3 gives 6.
  if (count < 1 || floatsPerItem < 1) return false;
  m_pfValues = NewArray<float>(total);
  if (!m_pfValues) return false;
  // Without fill the floats have no defined value until the reader writes them, so fill suits
  // blocks that may be covered only in part.
  if (fill)
    for (long long i = 0; i < total; i++) m_pfValues[i] = KX_FLOAT_UNDEFINED;
  m_iNumItems = count;
  m_iFloatsPerItem = floatsPerItem;
  return true;
}

void KxFRResultBlock::SetValues(float* values)
{
  TakeOver(m_pfValues, values);
}

KxFRDisplacementBlock::~KxFRDisplacementBlock()
{
  delete[] m_pfVectors;
}

bool KxFRDisplacementBlock::Allocate(int count)
{
  delete[] m_pfVectors;
  m_pfVectors = nullptr;
  m_iNumItems = 0;
  if (count < 1) return false;
  m_pfVectors = NewArray<float>(3LL * count);
  if (!m_pfVectors) return false;
  m_iNumItems = count;
  return true;
}

void KxFRDisplacementBlock::SetVectors(float* vectors)
{
  TakeOver(m_pfVectors, vectors);
}

KxFRVisibilityBlock::~KxFRVisibilityBlock()
{
  delete[] m_pucFlags;
}

bool KxFRVisibilityBlock::Allocate(int count)
{
  delete[] m_pucFlags;
  m_pucFlags = nullptr;
  m_iNumItems = 0;
  // A count below 1 needs no test of its own here, since NewArray answers null for it.
  m_pucFlags = NewArray<unsigned char>(count);
  if (!m_pucFlags) return false;
  m_iNumItems = count;
  return true;
}

void KxFRVisibilityBlock::SetFlags(unsigned char* flags)
{
  TakeOver(m_pucFlags, flags);
}

// ---- sets --------------------------------------------------------------------------

KxFRSet::KxFRSet(const KxFRSet& other)
{
  *this = other;
}

KxFRSet::~KxFRSet()
{
  delete[] m_pItems;
}

KxFRSet& KxFRSet::operator=(const KxFRSet& other)
{
  if (&other == this) return *this;
  m_bIDs = other.m_bIDs;
  // Allocate answers false for an empty source as well, and has by then emptied the target, so
  // returning here is also the normal way to copy an empty set.
  if (!Allocate(other.m_iNumItems)) return *this;
  for (int i = 0; i < m_iNumItems; i++) m_pItems[i] = other.m_pItems[i];
  return *this;
}

bool KxFRSet::Allocate(int count)
{
  delete[] m_pItems;
  m_pItems = nullptr;
  m_iNumItems = 0;
  // The item type has member initialisers, so new items start with -1 in their keys and 255 as
  // sub-index, unlike the plain arrays elsewhere.
  m_pItems = NewArray<KxFRSetItem>(count);
  if (!m_pItems) return false;
  m_iNumItems = count;
  return true;
}

void KxFRSet::SetItems(KxFRSetItem* items, int count)
{
  TakeOver(m_pItems, items);
  // A null array forces the count to 0, whatever the caller passed, so loops over the items do not
  // run.
  m_iNumItems = items ? count : 0;
}

bool KxFRSet::FindItems(int geometryID, int variant, int groupIndex, KxIntArray& values,
                        KxUbyteArray& subIndices) const
{
  values.Free();
  subIndices.Free();
  // Both passes use this one test, so the number of items written below equals the number the
  // arrays were sized for.
  auto inGroup = [&](const KxFRSetItem& item) {
    return item.m_iGeometryID == geometryID && item.m_iVariant == variant &&
           item.m_iGroupIndex == groupIndex;
  };
  // Counted first, so that the two arrays are sized once.
  int count = 0;
  for (int i = 0; i < m_iNumItems; i++)
    if (inGroup(m_pItems[i])) count++;
  // No matching item is a success with empty outputs; false is kept for a failed allocation.
  if (count == 0) return true;
  if (!values.Alloc(count, -1, true) || !subIndices.Alloc(count, -1, true)) {
    values.Free();
    subIndices.Free();
    return false;
  }
  // k advances only on a match, after both arrays have been written at the same position: matches
  // at items 1 and 4 land in entries 0 and 1.
  for (int i = 0, k = 0; i < m_iNumItems; i++) {
    const KxFRSetItem& item = m_pItems[i];
    if (!inGroup(item)) continue;
    values[k] = item.m_iValue;
    subIndices[k++] = item.m_ucSubIndex;
  }
  return true;
}
