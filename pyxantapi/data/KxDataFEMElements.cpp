/*
 * Stores the elements of a mesh as one flat block: a shared node list, a start index per element,
 * and optional per-element arrays for types, user IDs, source indices and up to three user
 * properties. While the type array is null, a single common type covers the whole block; the first
 * differing type makes CreateTypeArray spread it into one entry per element. A block is filled by
 * allocating and writing entries, by adopting finished arrays, or by appending records with
 * AddElement. Editing keeps the start indices in step with the node list and drops the neighbour
 * data. Helpers that fail to allocate the block's per-element storage empty it rather than leave
 * arrays of different lengths.
 */
#include "KxDataFEMElements.h"

#include <algorithm>

#include <cstring>
#include <new>

#include "KxElement.h"
#include "KxElementExpansionManager.h"
#include "KxElementType.h"

namespace {

const char kElementsFile[] = "KxODataFEMGeometry";

// The table is indexed without a check, so the type must already be valid; IsStorable therefore
// tests IsValidType first.
int NodesOfType(int type)
{
  return KxElementTypeTable[type].numNodes;
}

bool IsValidType(int type)
{
  return type >= 0 && type < KX_ELEMENT_TYPE_COUNT;
}

// A record the block can store: a known type and at least the type's node count in its
// list. Anything else would break start[i + 1] = start[i] + node count.
bool IsStorable(const KxElement& record)
{
  if (!IsValidType(record.GetType())) return false;
  const int n = NodesOfType(record.GetType());
  // A type without nodes needs no list, so a null list is accepted for it.
  if (n == 0) return true;
  const KxIntArray* list = record.GetConnects();
  return list && list->GetCount() >= n;
}

// The array's growth step for the element capacity: an eighth, clamped to 4..1024.
int GrowthStep(int capacity)
{
  // Capacity 20 gives 2, raised to 4; 400 gives 50; 100000 gives 12500, cut to 1024.
  int step = capacity / 8;
  return step < 4 ? 4 : (step > 1024 ? 1024 : step);
}

// A new per-element array holding count entries of value, with room for capacity; with
// fill false the entries are left for the caller to write.
KxIntArray* NewFilledArray(int count, int capacity, int value, bool fill = true)
{
  // SetGrow at index count - 1 raises the count in one step: for count 3 it writes index 2, and
  // fill_n then sets entries 0 to 2. With a capacity below 1 the result is an empty array without
  // storage; null means the allocation failed.
  KxIntArray* a = new (std::nothrow) KxIntArray;
  if (!a) return nullptr;
  if (capacity > 0) {
    // Sized once, then the count entries written in one pass rather than added one by one.
    if (!a->Alloc(capacity) || (count > 0 && !a->SetGrow(count - 1, value))) {
      delete a;
      return nullptr;
    }
    if (fill) std::fill_n(a->GetData(), count, value);
  }
  return a;
}

// dst becomes a copy of src with at least src's capacity.
bool CopyArray(KxIntArray& dst, const KxIntArray& src)
{
  // The source's growth setting is carried over too, so the copy later grows as the source would.
  dst.Free();
  if (src.GetCapacity() <= 0) return true;
  if (!dst.Alloc(src.GetCapacity(), src.GetGrowBySetting())) return false;
  return src.GetCount() == 0 || dst.Set(src.GetData(), src.GetCount(), 0);
}

// The flag ok is shared by a chain of calls: once one fails, the later ones return null at once
// and the caller tests the flag a single time at the end. A null source gives null without
// clearing ok, since a missing optional array is a valid state.
KxIntArray* CloneArray(const KxIntArray* src, bool& ok)
{
  if (!src || !ok) return nullptr;
  KxIntArray* a = new (std::nothrow) KxIntArray;
  if (!a || !CopyArray(*a, *src)) {
    delete a;
    ok = false;
    return nullptr;
  }
  return a;
}

// Optional arrays may be null or shorter than the element count; both cases are passed over.
void RemoveEntry(KxIntArray* a, int index)
{
  if (a && index < a->GetCount()) a->Remove(index, 1);
}

}  // namespace

KxDataFEMElements::KxDataFEMElements()
    : m_paiUserIDs(nullptr),
      m_paiSourceIndices(nullptr),
      m_piElementTypes(nullptr),
      m_iCommonType(KX_ELEMENT_TYPE_NULL),
      m_paiNeighbours(nullptr),
      m_paiFaceStarts(nullptr),
      m_apaiUserProperties{nullptr, nullptr, nullptr},
      m_pElementExpansion(nullptr)
{
  SetClassName("KxDataFEMElements");
}

// Clear() leaves the expansion manager alone, so it has to be deleted here as well.
KxDataFEMElements::~KxDataFEMElements()
{
  Clear();
  delete m_pElementExpansion;
}

// Brings the block back to its empty state, with each optional array null and no common type. The
// failure paths of copying, allocating and resizing end here, so pointers are reset right after
// deletion and a second call does no harm. The expansion manager survives.
void KxDataFEMElements::Clear()
{
  delete m_paiUserIDs;
  m_paiUserIDs = nullptr;
  delete m_paiSourceIndices;
  m_paiSourceIndices = nullptr;
  KxArrayRelease(m_piElementTypes);
  m_piElementTypes = nullptr;
  DeleteNeighbourInformation();
  for (KxIntArray*& p : m_apaiUserProperties) {
    delete p;
    p = nullptr;
  }
  m_aiConnects.Free();
  m_aiStartIndices.Free();
  m_iCommonType = KX_ELEMENT_TYPE_NULL;
}

// Neighbour data depends on element order, types and connectivity, so methods that add, replace,
// remove or retype elements call this after their change. It is not rebuilt here.
void KxDataFEMElements::DeleteNeighbourInformation()
{
  delete m_paiNeighbours;
  m_paiNeighbours = nullptr;
  delete m_paiFaceStarts;
  m_paiFaceStarts = nullptr;
}

// The caller owns the reference to the new block. A half-made copy is given back through Release
// because the class is reference counted. The expansion manager is not cloned.
KxDataFEMElements* KxDataFEMElements::Clone() const
{
  KxDataFEMElements* copy = new (std::nothrow) KxDataFEMElements;
  if (!copy) return nullptr;
  if (!copy->CopyFrom(*this)) {
    KxRefCountClass::Release(copy);
    return nullptr;
  }
  return copy;
}

bool KxDataFEMElements::CopyFrom(const KxDataFEMElements& source)
{
  // Without this test, copying a block onto itself would clear the source first.
  if (&source == this) return true;
  Clear();
  bool ok = true;
  m_paiUserIDs = CloneArray(source.m_paiUserIDs, ok);
  m_paiSourceIndices = CloneArray(source.m_paiSourceIndices, ok);
  m_paiNeighbours = CloneArray(source.m_paiNeighbours, ok);
  m_paiFaceStarts = CloneArray(source.m_paiFaceStarts, ok);
  for (int k = 0; k < 3; k++)
    m_apaiUserProperties[k] = CloneArray(source.m_apaiUserProperties[k], ok);
  ok = ok && CopyArray(m_aiConnects, source.m_aiConnects) &&
       CopyArray(m_aiStartIndices, source.m_aiStartIndices);
  if (ok && source.m_piElementTypes) {
    // The type array is a plain buffer with no count or capacity of its own. It is sized from this
    // block's element capacity, so it has to come after the other arrays have been copied.
    const int capacity = GetElementCapacity();
    m_piElementTypes = KxArrayAllocate<int>(capacity > 0 ? capacity : 1);
    if (m_piElementTypes) {
      const int n = source.GetNumElements();
      std::memcpy(m_piElementTypes, source.m_piElementTypes, sizeof(int) * size_t(n));
      for (int i = n; i < capacity; i++) m_piElementTypes[i] = KX_ELEMENT_TYPE_NULL;
    } else {
      ok = false;
    }
  }
  // A failed copy leaves the block empty; what it held before was already dropped by the Clear()
  // at the start.
  if (!ok) {
    Clear();
    return KxReportAllocError("KxDataFEMElements::CopyFrom()", kElementsFile, __LINE__);
  }
  m_iCommonType = source.m_iCommonType;
  return true;
}

// Switches from the common type to one type per element. Existing elements receive the common type
// and the spare slots the null type, so a block of 10 elements with capacity 14 gets 10 copies and
// 4 nulls. The common type is then reset, because from here on the array decides. On failure
// nothing has changed.
bool KxDataFEMElements::CreateTypeArray(int capacity)
{
  int* types = KxArrayAllocate<int>(capacity > 0 ? capacity : 1);
  if (!types) return false;
  const int n = GetNumElements();
  for (int i = 0; i < n; i++) types[i] = m_iCommonType;
  for (int i = n; i < capacity; i++) types[i] = KX_ELEMENT_TYPE_NULL;
  KxArrayRelease(m_piElementTypes);
  m_piElementTypes = types;
  m_iCommonType = KX_ELEMENT_TYPE_NULL;
  return true;
}

// With setCounts false the arrays get room but no entries, ready for appending; with it true they
// already hold numElements entries.
bool KxDataFEMElements::Allocate(int numElements, int connectivityLength, bool withTypes,
                                 bool withUserIDs, bool withSourceIndices, int numUserProperties,
                                 bool setCounts)
{
  return AllocateArrays(numElements, connectivityLength, withTypes, withUserIDs, withSourceIndices,
                        numUserProperties, setCounts, true);
}

// Unlike Allocate, the types, user IDs, source indices and user properties are not preset here, so
// the caller must write each entry before reading it.
bool KxDataFEMElements::AllocateToFill(int numElements, int connectivityLength, bool withTypes,
                                       bool withUserIDs, bool withSourceIndices,
                                       int numUserProperties)
{
  return AllocateArrays(numElements, connectivityLength, withTypes, withUserIDs, withSourceIndices,
                        numUserProperties, true, false);
}

bool KxDataFEMElements::AllocateArrays(int numElements, int connectivityLength, bool withTypes,
                                       bool withUserIDs, bool withSourceIndices,
                                       int numUserProperties, bool setCounts, bool fill)
{
  // Earlier contents are dropped even when numElements is 0 or less, which counts as success and
  // leaves an empty block.
  Clear();
  if (numElements <= 0) return true;
  bool ok = true;
  if (connectivityLength > 0) ok = m_aiConnects.Alloc(connectivityLength, -1, setCounts);
  ok = ok && m_aiStartIndices.Alloc(numElements, -1, setCounts);
  // With setCounts every per-element array gets its entries too, so that the block
  // never holds fewer entries in one of them than it has elements.
  const int count = setCounts ? numElements : 0;
  if (ok && withTypes) {
    m_piElementTypes = KxArrayAllocate<int>(numElements);
    ok = m_piElementTypes != nullptr;
    // The type buffer has no count, so its slots are preset even when setCounts is false, unless
    // the caller promised to fill them.
    for (int i = 0; ok && fill && i < numElements; i++) m_piElementTypes[i] = KX_ELEMENT_TYPE_NULL;
  }
  if (ok && withUserIDs)
    ok = (m_paiUserIDs = NewFilledArray(count, numElements, -1, fill)) != nullptr;
  if (ok && withSourceIndices)
    ok = (m_paiSourceIndices = NewFilledArray(count, numElements, -1, fill)) != nullptr;
  if (numUserProperties > 3) numUserProperties = 3;
  for (int k = 0; ok && k < numUserProperties; k++)
    ok = (m_apaiUserProperties[k] = NewFilledArray(count, numElements, 0, fill)) != nullptr;
  if (!ok) {
    Clear();
    return KxReportAllocError("KxDataFEMElements::Allocate()", kElementsFile, __LINE__);
  }
  // The common type stays 22 for the caller to set.
  m_iCommonType = KX_ELEMENT_TYPE_NULL;
  return true;
}

// Brings the arrays sized by element count to one common capacity. A capacity below the element
// count cuts off the elements at the end, and 0 or less clears the block. If one array cannot be
// resized, the others may already have the new size, so the whole block is emptied and the error
// reported.
bool KxDataFEMElements::ReallocNumElementSizeArrays(int capacity)
{
  if (capacity == GetElementCapacity()) return true;
  if (capacity <= 0) {
    Clear();
    return true;
  }
  bool ok = true;
  if (m_piElementTypes) {
    int* types = KxArrayAllocate<int>(capacity);
    if (types) {
      int n = GetNumElements();
      if (n > capacity) n = capacity;
      std::memcpy(types, m_piElementTypes, sizeof(int) * size_t(n));
      for (int i = n; i < capacity; i++) types[i] = KX_ELEMENT_TYPE_NULL;
      KxArrayRelease(m_piElementTypes);
      m_piElementTypes = types;
    } else {
      ok = false;
    }
  }
  if (ok && m_paiUserIDs) ok = m_paiUserIDs->Resize(capacity);
  if (ok && m_paiSourceIndices) ok = m_paiSourceIndices->Resize(capacity);
  for (KxIntArray* p : m_apaiUserProperties)
    if (ok && p) ok = p->Resize(capacity);
  ok = ok && m_aiStartIndices.Resize(capacity);
  if (!ok) {
    Clear();
    return KxReportAllocError("KxDataFEMElements::ReallocNumElementSizeArrays()", kElementsFile,
                              __LINE__);
  }
  return true;
}

bool KxDataFEMElements::SetNumElements(int n)
{
  const int old = GetNumElements();
  if (n == old) return true;
  if (n <= 0) {
    Clear();
    return true;
  }
  if (!ReallocNumElementSizeArrays(n)) return false;
  // Resizing to n comes first, so the Resize calls below find their room already there and their
  // results need no test.
  DeleteNeighbourInformation();
  // Every per-element array gets n entries; new starts are 0 until the caller fills them.
  m_aiStartIndices.Resize(n, -1, true);
  for (int i = old; i < n; i++) m_aiStartIndices[i] = 0;
  // Fills the added entries with the same defaults that NewFilledArray is given elsewhere: -1 for
  // IDs and source indices, 0 for properties.
  auto extend = [n](KxIntArray* a, int value) {
    if (!a) return;
    const int have = a->GetCount();
    a->Resize(n, -1, true);
    for (int i = have; i < n; i++) (*a)[i] = value;
  };
  extend(m_paiUserIDs, -1);
  extend(m_paiSourceIndices, -1);
  for (KxIntArray* p : m_apaiUserProperties) extend(p, 0);
  return true;
}

bool KxDataFEMElements::EnsureElementCapacity(int n, const char* function)
{
  const int capacity = GetElementCapacity();
  // The test is strict, so a request equal to the capacity also grows the arrays: with capacity
  // 100 and n 100, the new capacity is 100 + 12 = 112. Callers must not expect the elements to
  // survive a failure, because the resize clears the block.
  if (n < capacity) return true;
  if (!ReallocNumElementSizeArrays(n + GrowthStep(capacity)))
    return KxReportAllocError(function, kElementsFile, __LINE__);
  return true;
}

bool KxDataFEMElements::EnsureConnectivityCapacity(int n)
{
  const int capacity = m_aiConnects.GetCapacity();
  if (n <= capacity) return true;
  // Grows by the array's own step, or straight to n when that is further. With capacity 100 and a
  // step of 50, n = 120 gives 150 and n = 400 gives 400. The original setting is passed back so
  // that later growth follows the same policy.
  int target = capacity + m_aiConnects.GetGrowBy();
  if (target < n) target = n;
  return m_aiConnects.Resize(target, m_aiConnects.GetGrowBySetting());
}

// A negative element asks for the length of the whole node list; otherwise the count comes from
// the element's type, not from the distance between starts.
int KxDataFEMElements::GetNumElementNodes(int element) const
{
  if (element < 0) return m_aiConnects.GetCount();
  return NodesOfType(GetElementType(element));
}

// An element at or beyond the capacity first makes the per-element arrays grow together, so that
// the start indices never outgrow the type buffer.
bool KxDataFEMElements::SetElementStart(int element, int start)
{
  if (element >= GetElementCapacity() &&
      !EnsureElementCapacity(element + 1, "KxDataFEMElements::SetElementStart()"))
    return false;
  return m_aiStartIndices.SetGrow(element, start);
}

// The element's start must have been set before, because the position is start + k: with start 8
// and k 2, entry 10 is written and the list grows to at least 11 entries.
bool KxDataFEMElements::SetElementNode(int element, int k, int node)
{
  const int index = m_aiStartIndices[element] + k;
  if (!EnsureConnectivityCapacity(index + 1)) return false;
  return m_aiConnects.SetGrow(index, node);
}

// Both the type and the start of the element must be set beforehand. The type decides how many
// entries are read from nodes, and a type without nodes reads none.
bool KxDataFEMElements::SetElementNodes(int element, const int* nodes)
{
  const int n = GetNumElementNodes(element);
  if (n <= 0) return true;
  const int start = m_aiStartIndices[element];
  if (!EnsureConnectivityCapacity(start + n)) return false;
  return m_aiConnects.Set(nodes, n, start);
}

// Takes over the caller's buffers without copying them; only the start indices are computed.
// Checks and allocations come before Clear(), so when the call fails both this block and the
// caller's arrays are unchanged. Borrowed buffers are refused because the block becomes the owner.
bool KxDataFEMElements::AdoptElements(int type, int numElements, KxIntArray& connectivity,
                                      KxIntArray* userIDs)
{
  static const char kFunction[] = "KxDataFEMElements::AdoptElements()";
  if (type < 0 || type >= KX_ELEMENT_TYPE_COUNT || numElements <= 0 ||
      static_cast<long long>(KxElementTypeTable[type].numNodes) * numElements !=
          connectivity.GetCount() ||
      connectivity.IsBorrowed() ||
      (userIDs && (userIDs->GetCount() != numElements || userIDs->IsBorrowed())))
    return KxReportDebugError(kFunction, kElementsFile, __LINE__, "Elements do not fit type %d.",
                              type);
  KxIntArray* ids = userIDs ? new (std::nothrow) KxIntArray : nullptr;
  KxIntArray starts;
  if ((userIDs && !ids) || !starts.Alloc(numElements, -1, true)) {
    delete ids;
    return KxReportAllocError(kFunction, kElementsFile, __LINE__);
  }
  const int n = KxElementTypeTable[type].numNodes;
  int* start = starts.GetData();
  // The lists of a single type follow each other without gaps: with 4 nodes and 3 elements the
  // starts are 0, 4 and 8, and the connectivity must hold 12 entries.
  for (int e = 0; e < numElements; e++) start[e] = e * n;
  Clear();
  m_aiStartIndices.Attach(starts.Detach(), numElements);
  // The count is read before Detach, which takes the buffer away from the array.
  const int count = connectivity.GetCount();
  m_aiConnects.Attach(connectivity.Detach(), count);
  if (ids) {
    ids->Attach(userIDs->Detach(), numElements);
    m_paiUserIDs = ids;
  }
  m_iCommonType = type;
  return true;
}

void KxDataFEMElements::AttachConnectivity(int* buffer, int count)
{
  m_aiConnects.AttachBorrowed(buffer, count);
  DeleteNeighbourInformation();
}

// Takes ownership of types, which is later freed with KxArrayRelease and so must come from the
// matching allocator. It needs room for the element capacity, not just the element count, because
// AddElement writes into the spare slots without growing it. With null the common type applies
// again.
void KxDataFEMElements::SetElementTypes(int* types)
{
  if (types != m_piElementTypes) KxArrayRelease(m_piElementTypes);
  m_piElementTypes = types;
  DeleteNeighbourInformation();
}

// Changes the type entry alone. The node list and the starts keep their layout, unlike in
// SetElement, which moves them when the node count changes. Asking for the common type while no
// type array exists is a no-op.
bool KxDataFEMElements::SetElementType(int element, int type)
{
  if (!m_piElementTypes) {
    if (type == m_iCommonType) return true;
    if (!CreateTypeArray(GetElementCapacity()))
      return KxReportAllocError("KxDataFEMElements::SetElementType()", kElementsFile, __LINE__);
  }
  m_piElementTypes[element] = type;
  DeleteNeighbourInformation();
  return true;
}

bool KxDataFEMElements::HasElementType(int type) const
{
  if (!m_piElementTypes) return m_iCommonType == type;
  const int n = GetNumElements();
  for (int i = 0; i < n; i++)
    if (m_piElementTypes[i] == type) return true;
  return false;
}

// Ignored when the block has no source indices; the array is not created here.
void KxDataFEMElements::SetSourceIndex(int element, int index)
{
  if (m_paiSourceIndices) (*m_paiSourceIndices)[element] = index;
}

// Counts the node entries of elements first to last inclusive; a negative last means up to the
// end. With starts 0, 8, 16 and 24 entries, (1, 1) gives 16 - 8 = 8 and (1, -1) gives 24 - 8 = 16.
// The last element has no following start, so the list's count closes it.
int KxDataFEMElements::GetConnectivityLength(int first, int last) const
{
  const int n = GetNumElements();
  if (first < 0) first = 0;
  if (last < 0 || last >= n - 1) return m_aiConnects.GetCount() - m_aiStartIndices[first];
  return m_aiStartIndices[last + 1] - m_aiStartIndices[first];
}

bool KxDataFEMElements::GetElement(int element, KxElement& out) const
{
  // Data the block does not hold is reported by the usual defaults: -1 for the user ID and source
  // index, 0 for a property.
  const int type = GetElementType(element);
  const int userID = m_paiUserIDs ? (*m_paiUserIDs)[element] : -1;
  const int source = m_paiSourceIndices ? (*m_paiSourceIndices)[element] : -1;
  if (!out.Set(type, GetElementNodes(element), NodesOfType(type), userID, source)) return false;
  for (int k = 0; k < 3; k++)
    out.SetUserProperty(k, m_apaiUserProperties[k] ? (*m_apaiUserProperties[k])[element] : 0);
  return true;
}

// ---------------------------------------------------------------- user properties

bool KxDataFEMElements::SetNumUserProperties(int n)
{
  // Slots below n exist afterwards and are set to 0, including those that held values before;
  // slots from n on are deleted. With n = 2, properties 0 and 1 are zeroed and property 2 is
  // removed.
  const int count = GetNumElements();
  for (int k = 0; k < 3; k++) {
    KxIntArray*& p = m_apaiUserProperties[k];
    if (k >= n) {
      delete p;
      p = nullptr;
      continue;
    }
    if (!p) p = new (std::nothrow) KxIntArray;
    if (!p)
      return KxReportAllocError("KxDataFEMElements::SetNumUserProperties()", kElementsFile,
                                __LINE__);
    if (count == 0) {
      p->Free();
      continue;
    }
    // Room for the element capacity, so that appending elements never grows it alone.
    const int capacity = GetElementCapacity();
    if (p->GetCapacity() != capacity && !p->Alloc(capacity)) {
      delete p;
      p = nullptr;
      return KxReportAllocError("KxDataFEMElements::SetNumUserProperties()", kElementsFile,
                                __LINE__);
    }
    p->Resize(capacity, -1, false);
    if (p->GetCount() > 0) p->Remove(0);
    for (int i = 0; i < count; i++) p->Add(0);
  }
  return true;
}

bool KxDataFEMElements::AddUserPropertyArray(const KxIntArray& values)
{
  // The number of arrays serves as the next free slot. This works because Allocate,
  // SetNumUserProperties and this method fill the slots from 0 upwards without holes. A wrong
  // length or a fourth array is refused without an error report.
  const int k = GetNumUserProperties();
  if (values.GetCount() != GetNumElements() || k >= 3) return false;
  KxIntArray* p = new (std::nothrow) KxIntArray;
  if (!p || !p->Alloc(GetElementCapacity() > 0 ? GetElementCapacity() : 1) ||
      (values.GetCount() > 0 && !p->Set(values.GetData(), values.GetCount(), 0))) {
    delete p;
    return KxReportAllocError("KxDataFEMElements::AddUserPropertyArray()", kElementsFile, __LINE__);
  }
  m_apaiUserProperties[k] = p;
  return true;
}

int KxDataFEMElements::GetNumUserProperties() const
{
  int n = 0;
  for (const KxIntArray* p : m_apaiUserProperties)
    if (p) n++;
  return n;
}

int* KxDataFEMElements::GetUserPropertyValues(int k) const
{
  return m_apaiUserProperties[k] ? m_apaiUserProperties[k]->GetData() : nullptr;
}

// value may be null when the caller just wants to know whether the element and the property exist.
// k must be 0 to 2.
bool KxDataFEMElements::GetUserPropertyByUserID(int k, int userID, int* value) const
{
  const int e = FindElementByUserID(userID);
  if (e < 0 || !m_apaiUserProperties[k]) return false;
  if (value) *value = (*m_apaiUserProperties[k])[e];
  return true;
}

bool KxDataFEMElements::SetUserPropertyByUserID(int k, int userID, int value)
{
  const int e = FindElementByUserID(userID);
  if (e < 0 || !m_apaiUserProperties[k]) return false;
  (*m_apaiUserProperties[k])[e] = value;
  return true;
}

// ---------------------------------------------------------------- editing

bool KxDataFEMElements::AddElement(const KxElement* elements, int n)
{
  static const char kFunction[] = "KxDataFEMElements::AddElement";
  if (n <= 0) return true;
  // The first pass checks the records before the block is touched, so one bad record rejects the
  // whole batch. The node total is summed in 64 bits, so the limit test below sees the real length
  // instead of an overflowed one.
  long long newNodes = 0;
  bool anyUserID = false, anySource = false;
  for (int i = 0; i < n; i++) {
    if (!IsStorable(elements[i]))
      return KxReportDebugError(kFunction, kElementsFile, __LINE__, "Invalid element record %d.",
                                i);
    newNodes += NodesOfType(elements[i].GetType());
    anyUserID = anyUserID || elements[i].GetUserID() >= 0;
    anySource = anySource || elements[i].GetSourceIndex() >= 0;
  }
  const int count = GetNumElements();
  const long long length = m_aiConnects.GetCount() + newNodes;
  if (length > 0x7fffffff || count > 0x7fffffff - n)
    return KxReportDebugError(kFunction, kElementsFile, __LINE__, "Too many elements.");
  if (!EnsureElementCapacity(count + n, kFunction)) return false;
  if (!EnsureConnectivityCapacity(static_cast<int>(length)))
    return KxReportAllocError(kFunction, kElementsFile, __LINE__);
  // An empty block takes its common type from the first record, so a batch of one type needs no
  // type array.
  if (!m_piElementTypes && count == 0) m_iCommonType = elements[0].GetType();
  bool typeDiffers = false;
  for (int i = 0; i < n; i++) typeDiffers = typeDiffers || elements[i].GetType() != m_iCommonType;

  // Optional arrays are made before any element is appended, so that a failure leaves
  // every per-element array with one entry per element.
  const int capacity = GetElementCapacity();
  if (anyUserID && !m_paiUserIDs && !(m_paiUserIDs = NewFilledArray(count, capacity, -1)))
    return KxReportAllocError(kFunction, kElementsFile, __LINE__);
  if (anySource && !m_paiSourceIndices &&
      !(m_paiSourceIndices = NewFilledArray(count, capacity, -1)))
    return KxReportAllocError(kFunction, kElementsFile, __LINE__);
  if (typeDiffers && !m_piElementTypes && !CreateTypeArray(capacity))
    return KxReportAllocError(kFunction, kElementsFile, __LINE__);

  for (int i = 0; i < n; i++) {
    const KxElement& e = elements[i];
    const int type = e.GetType();
    const int nodes = NodesOfType(type);
    const int start = m_aiConnects.GetCount();
    // The new list starts at the present end of the node list, which keeps start[i + 1] = start[i]
    // + node count. Room was reserved above, so these appends do not have to grow anything.
    m_aiStartIndices.Add(start);
    if (nodes > 0) m_aiConnects.Set(e.GetConnects()->GetData(), nodes, start);
    if (m_paiUserIDs) m_paiUserIDs->Add(e.GetUserID());
    if (m_paiSourceIndices) m_paiSourceIndices->Add(e.GetSourceIndex());
    if (m_piElementTypes) m_piElementTypes[count + i] = type;
    for (int k = 0; k < 3; k++)
      if (m_apaiUserProperties[k]) m_apaiUserProperties[k]->Add(e.GetUserProperty(k));
  }
  DeleteNeighbourInformation();
  return true;
}

bool KxDataFEMElements::SetElement(int element, const KxElement& record)
{
  static const char kFunction[] = "KxDataFEMElements::SetElement()";
  if (!IsStorable(record))
    return KxReportDebugError(kFunction, kElementsFile, __LINE__, "Invalid element record.");
  const int type = record.GetType();
  // The old node count follows from the stored type, so it must be read before the type entry is
  // overwritten further down.
  const int oldNodes = GetNumElementNodes(element);
  const int newNodes = NodesOfType(type);
  const int capacity = GetElementCapacity();
  if (record.GetUserID() >= 0 && !m_paiUserIDs &&
      !(m_paiUserIDs = NewFilledArray(GetNumElements(), capacity, -1)))
    return KxReportAllocError(kFunction, kElementsFile, __LINE__);
  if (record.GetSourceIndex() >= 0 && !m_paiSourceIndices &&
      !(m_paiSourceIndices = NewFilledArray(GetNumElements(), capacity, -1)))
    return KxReportAllocError(kFunction, kElementsFile, __LINE__);
  if (type != m_iCommonType && !m_piElementTypes && !CreateTypeArray(capacity))
    return KxReportAllocError(kFunction, kElementsFile, __LINE__);
  if (!EnsureConnectivityCapacity(m_aiConnects.GetCount() - oldNodes + newNodes + 1))
    return KxReportAllocError(kFunction, kElementsFile, __LINE__);

  // The new nodes are copied before the block's lists are changed, so running out of memory here
  // leaves the stored elements as they were. Optional arrays created above hold just defaults by
  // then.
  KxIntArray replacement;
  if (newNodes > 0 && !replacement.Set(record.GetConnects()->GetData(), newNodes, 0))
    return KxReportAllocError(kFunction, kElementsFile, __LINE__);

  // The capacity is there already, so neither step below can fail half-way.
  const int start = m_aiStartIndices[element];
  if (oldNodes > 0) m_aiConnects.Remove(start, oldNodes);
  if (newNodes > 0) m_aiConnects.Insert(start, replacement);
  if (newNodes != oldNodes) {
    const int n = GetNumElements();
    // Lists behind the replaced one have moved by the difference: going from 4 to 8 nodes at start
    // 8 turns the following starts 12 and 16 into 16 and 20.
    for (int i = element + 1; i < n; i++) m_aiStartIndices[i] += newNodes - oldNodes;
  }

  // A negative user ID or source index in the record keeps the element's present value, whereas
  // AddElement stores it as given.
  if (record.GetUserID() >= 0) (*m_paiUserIDs)[element] = record.GetUserID();
  if (record.GetSourceIndex() >= 0) (*m_paiSourceIndices)[element] = record.GetSourceIndex();
  // With a type array the entry is always written: the node count just stored follows
  // the record's type, whatever the common type says.
  if (m_piElementTypes) m_piElementTypes[element] = type;
  for (int k = 0; k < 3; k++)
    if (m_apaiUserProperties[k]) (*m_apaiUserProperties[k])[element] = record.GetUserProperty(k);
  DeleteNeighbourInformation();
  return true;
}

bool KxDataFEMElements::DeleteElement(int element)
{
  // Node count and start are read first, since both belong to entries that are removed below.
  const int nodes = GetNumElementNodes(element);
  const int start = m_aiStartIndices[element];
  const int n = GetNumElements();
  if (nodes > 0) m_aiConnects.Remove(start, nodes);
  m_aiStartIndices.Remove(element, 1);
  // After the removal, position element holds the former next element. With 4-node elements at 0,
  // 4, 8, 12, deleting element 1 leaves 0, 8, 12, which become 0, 4, 8.
  for (int i = element; i < n - 1; i++) m_aiStartIndices[i] -= nodes;
  RemoveEntry(m_paiUserIDs, element);
  RemoveEntry(m_paiSourceIndices, element);
  if (m_piElementTypes)
    std::memmove(m_piElementTypes + element, m_piElementTypes + element + 1,
                 sizeof(int) * size_t(n - element - 1));
  for (KxIntArray* p : m_apaiUserProperties) RemoveEntry(p, element);
  DeleteNeighbourInformation();
  return true;
}

bool KxDataFEMElements::DeleteElements(int first, int n)
{
  // Runs from the back so that the indices still to be deleted stay valid.
  for (int e = first + n - 1; e >= first; e--) DeleteElement(e);
  return true;
}

bool KxDataFEMElements::DeleteElements(const KxIntArray& sorted)
{
  const int n = GetNumElements();
  const int count = sorted.GetCount();
  // The list must be strictly ascending, so duplicates are refused too. The check runs before the
  // first deletion, and a refused list changes nothing.
  for (int k = 0; k < count; k++)
    if (sorted[k] < 0 || sorted[k] >= n || (k > 0 && sorted[k] <= sorted[k - 1]))
      return KxReportDebugError("KxDataFEMElements::DeleteElements()", kElementsFile, __LINE__,
                                "Element list not ascending or out of range.");
  // One pass moves every kept element down into place; that needs node lists that follow
  // each other in element order. Other layouts go element by element.
  const int* starts = m_aiStartIndices.GetData();
  bool ordered = true;
  for (int e = 0; e + 1 < n && ordered; e++)
    ordered = starts[e] >= 0 && starts[e + 1] >= starts[e] + GetNumElementNodes(e);
  if (!ordered || n == 0) {
    // Back to front, for the same reason as in the range version: deleting an element shifts just
    // the ones after it.
    for (int k = count - 1; k >= 0; k--) DeleteElement(sorted[k]);
    return true;
  }
  int* connects = m_aiConnects.GetData();
  int* start = m_aiStartIndices.GetData();
  KxIntArray* perElement[5] = {m_paiUserIDs, m_paiSourceIndices, m_apaiUserProperties[0],
                               m_apaiUserProperties[1], m_apaiUserProperties[2]};
  int out = 0, connectsOut = 0, k = 0;
  // out never passes e, so an entry is read before a later step can overwrite it. With 4-node
  // elements at 0, 4, 8, 12 and element 1 deleted, element 2 moves its nodes from 8 to 4 and gets
  // start 4, element 3 gets start 8, and connectsOut ends at 12.
  for (int e = 0; e < n; e++) {
    if (k < count && sorted[k] == e) {
      k++;
      continue;
    }
    const int nodes = GetNumElementNodes(e);
    // Source and target overlap when the shift is smaller than the node count, hence memmove.
    // Unused gaps between the lists are squeezed out along the way.
    if (nodes > 0 && connectsOut != start[e])
      std::memmove(connects + connectsOut, connects + start[e], sizeof(int) * size_t(nodes));
    start[out] = connectsOut;
    if (m_piElementTypes) m_piElementTypes[out] = m_piElementTypes[e];
    for (KxIntArray* a : perElement)
      if (a && e < a->GetCount()) (*a)[out] = (*a)[e];
    out++;
    connectsOut += nodes;
  }
  // The kept data now fills the front of the arrays; the leftovers behind it are cut off.
  m_aiStartIndices.Remove(out, n - out);
  if (connectsOut < m_aiConnects.GetCount())
    m_aiConnects.Remove(connectsOut, m_aiConnects.GetCount() - connectsOut);
  for (KxIntArray* a : perElement)
    if (a && out < a->GetCount()) a->Remove(out, a->GetCount() - out);
  DeleteNeighbourInformation();
  return true;
}

// ---------------------------------------------------------------- searches

int KxDataFEMElements::FindElementByUserID(int userID) const
{
  // A linear search that returns the lowest index when an ID occurs more than once, and -1 when
  // there are no user IDs or no match.
  if (!m_paiUserIDs) return -1;
  const int n = m_paiUserIDs->GetCount();
  for (int i = 0; i < n; i++)
    if ((*m_paiUserIDs)[i] == userID) return i;
  return -1;
}

bool KxDataFEMElements::FindElementsUsingNode(int node, KxIntArray& out) const
{
  // Matches are appended to out, which is not emptied first. An element that lists the node
  // several times is added once for each occurrence.
  const int n = GetNumElements();
  for (int e = 0; e < n; e++) {
    const int* nodes = GetElementNodes(e);
    const int count = GetNumElementNodes(e);
    for (int k = 0; k < count; k++)
      if (nodes[k] == node) out.Add(e);
  }
  return true;
}

bool KxDataFEMElements::FindElementsWithEdge(int nodeA, int nodeB, KxIntArray& out) const
{
  const int n = GetNumElements();
  for (int e = 0; e < n; e++) {
    const KxElementTypeInfo& info = KxElementTypeTable[GetElementType(e)];
    const int* nodes = GetElementNodes(e);
    bool found = false;
    // Edges are taken as neighbouring corners around each face, and the modulo closes the ring: on
    // a 4-node face, k = 3 pairs corner 3 with corner 0. Both directions match, and the search
    // stops at the first hit so that an edge shared by two faces adds the element once. A type
    // without surfaces has no edges here.
    for (int f = 0; f < info.numSurfaces && !found; f++) {
      const KxElementTypeSurface& face = info.cornerSurfaces[f];
      for (int k = 0; k < face.numNodes && !found; k++) {
        const int a = nodes[face.nodes[k]];
        const int b = nodes[face.nodes[(k + 1) % face.numNodes]];
        found = (a == nodeA && b == nodeB) || (a == nodeB && b == nodeA);
      }
    }
    if (found) out.Add(e);
  }
  return true;
}

// ---------------------------------------------------------------- expansion, counts

void KxDataFEMElements::SetElementExpansion(KxElementExpansionManager* manager)
{
  // The block owns the manager. Setting the one already held must not delete it.
  if (manager != m_pElementExpansion) delete m_pElementExpansion;
  m_pElementExpansion = manager;
}

// Ownership passes to the caller; clearing the member keeps the destructor from deleting the
// manager.
KxElementExpansionManager* KxDataFEMElements::TakeElementExpansion()
{
  KxElementExpansionManager* manager = m_pElementExpansion;
  m_pElementExpansion = nullptr;
  return manager;
}

// The member pointer picks which table count is summed. A negative element asks for the total,
// which for a common type is a plain product: 1000 elements with 6 surfaces give 6000 without a
// loop.
int KxDataFEMElements::SumOverElements(int element, unsigned char KxElementTypeInfo::*count) const
{
  if (element >= 0) return KxElementTypeTable[GetElementType(element)].*count;
  const int n = GetNumElements();
  if (!m_piElementTypes) return KxElementTypeTable[m_iCommonType].*count * n;
  int total = 0;
  for (int e = 0; e < n; e++) total += KxElementTypeTable[m_piElementTypes[e]].*count;
  return total;
}

int KxDataFEMElements::GetNumElementSurfaces(int element) const
{
  return SumOverElements(element, &KxElementTypeInfo::numSurfaces);
}

int KxDataFEMElements::GetNumElementSurfaceNodes(int element) const
{
  // The surface lists, not the table's polygon-node count: per-face-node items are placed
  // face after face by the surface lists (GetElementSurfaceNodeOffset), so they must be
  // counted the same way. The two differ for the quadratic shells, beams and points.
  if (element >= 0) return KxElementTypeGetNumSurfaceNodes(GetElementType(element));
  const int n = GetNumElements();
  if (!m_piElementTypes) return KxElementTypeGetNumSurfaceNodes(m_iCommonType) * n;
  int total = 0;
  for (int e = 0; e < n; e++) total += KxElementTypeGetNumSurfaceNodes(m_piElementTypes[e]);
  return total;
}
