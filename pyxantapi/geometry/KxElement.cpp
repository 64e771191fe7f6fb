/*
 * Keeps the connectivity of elements and polygons in one of two forms: a list of integers, or an
 * owned array of node infos. Installing one form frees the other, so at most one exists at a time,
 * and copying carries over whichever the source holds. The integers may be user IDs at first;
 * ConvertIDsToIndices looks them up in a node array and stores the indices in their place. An
 * element takes its node count from its type, while a polygon takes it from the stored data. Both
 * classes share the file-local helpers for replacing and converting lists.
 */
#include "KxElement.h"

#include <new>

#include "KxArray.h"
#include "KxElementType.h"
#include "KxNodes.h"

namespace {

const char kElementFile[] = "KxOGeometry";

// A type outside the table counts as having no nodes, which keeps the lookup within its bounds.
int NodeCountOfType(int type)
{
  if (type < 0 || type >= KX_ELEMENT_TYPE_COUNT) return 0;
  return KxElementTypeTable[type].numNodes;
}

// The list becomes exactly count values (Set alone would keep a longer old tail).
bool ReplaceList(KxIntArray*& list, const int* values, int count)
{
  if (!list) {
    list = new (std::nothrow) KxIntArray;
    if (!list) return false;
  }
  if (list->GetCount() > 0) list->Remove(0);
  // A count of zero leaves an allocated but empty list, which is not the same as no list:
  // ConvertIDs accepts the first and reports an error for the second.
  if (count <= 0) return true;
  return list->Set(values, count, 0);
}

// Node user IDs to indices, into a fresh array of the caller's.
bool ConvertIDs(const KxIntArray* list, const KxNodes& nodes, const char* function, KxIntArray& out)
{
  if (!list)
    return KxReportDebugError(function, kElementFile, __LINE__,
                              "Element does not have connectivities.");
  const int n = list->GetCount();
  if (n > 0 && !out.Alloc(n, -1, true)) return KxReportAllocError(function, kElementFile, __LINE__);
  for (int i = 0; i < n; i++) {
    const int id = (*list)[i];
    const int index = nodes.FindNodeByID(id);
    if (index < 0)
      return KxReportDebugError(function, kElementFile, __LINE__, "ID not found: %d.", id);
    out[i] = index;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------- KxElement

KxElement::KxElement()
    : m_iType(KX_ELEMENT_TYPE_NULL),
      m_iUserID(-1),
      m_iSourceIndex(-1),
      m_aiUserProperties{-1, -1, -1},
      m_paiConnects(nullptr),
      m_pNodeInfos(nullptr)
{
  SetClassName("KxElement");
}

KxElement::KxElement(const KxElement& other) : KxElement()
{
  *this = other;
}

KxElement& KxElement::operator=(const KxElement& other)
{
  if (this == &other) return *this;
  if (other.m_paiConnects) {
    // A copy keeps the list as it is, even one whose length does not fit the type.
    Set(other.m_iType, other.m_paiConnects->GetData(), other.m_paiConnects->GetCount(),
        other.m_iUserID, other.m_iSourceIndex);
  } else if (other.m_pNodeInfos) {
    Set(other.m_iType, other.m_pNodeInfos, other.m_iUserID, other.m_iSourceIndex);
  }
  // Set does not touch the user properties, so they are copied separately, whichever form the
  // source holds.
  for (int k = 0; k < 3; k++) m_aiUserProperties[k] = other.m_aiUserProperties[k];
  return *this;
}

KxElement::~KxElement()
{
  delete m_paiConnects;
  FreeNodeInfos();
}

void KxElement::FreeNodeInfos()
{
  delete[] m_pNodeInfos;
  m_pNodeInfos = nullptr;
}

// If the list cannot be stored it is deleted as well, so after a failure the element holds neither
// form. Set assigns the type and IDs only once this has succeeded, so they keep their earlier
// values on failure.
bool KxElement::StoreList(const int* values, int count, const char* function)
{
  FreeNodeInfos();
  if (!ReplaceList(m_paiConnects, values, count)) {
    delete m_paiConnects;
    m_paiConnects = nullptr;
    return KxReportAllocError(function, kElementFile, __LINE__);
  }
  return true;
}

bool KxElement::Set(int type, const KxIntArray& connects, int userID, int sourceIndex)
{
  // The range has to be tested on its own: an unknown type has a node count of 0, so an empty list
  // would otherwise pass the length test below.
  if (type < 0 || type >= KX_ELEMENT_TYPE_COUNT) return false;
  if (connects.GetCount() != NodeCountOfType(type)) return false;
  return Set(type, connects.GetData(), connects.GetCount(), userID, sourceIndex);
}

bool KxElement::Set(int type, const int* nodes, int count, int userID, int sourceIndex)
{
  if (!StoreList(nodes, count, "KxElement::Set()")) return false;
  m_iType = type;
  m_iUserID = userID;
  m_iSourceIndex = sourceIndex;
  return true;
}

bool KxElement::Set(int type, const KxNodeInfo* nodes, int userID, int sourceIndex)
{
  const int n = NodeCountOfType(type);
  if (n > 0) {
    // The new array is filled before the old one is freed, so the source may be the element's own
    // array, and a failed allocation leaves the element as it was.
    KxNodeInfo* buffer = new (std::nothrow) KxNodeInfo[n];
    if (!buffer) return KxReportAllocError("KxElement::Set()", kElementFile, __LINE__);
    for (int i = 0; i < n; i++) buffer[i] = nodes[i];
    FreeNodeInfos();
    m_pNodeInfos = buffer;
  } else if (!m_pNodeInfos) {
    return KxReportAllocError("KxElement::Set()", kElementFile, __LINE__);
  }
  delete m_paiConnects;
  m_paiConnects = nullptr;
  m_iType = type;
  m_iUserID = userID;
  m_iSourceIndex = sourceIndex;
  return true;
}

bool KxElement::SetConnects(const KxIntArray& connects)
{
  return StoreList(connects.GetData(), connects.GetCount(), "KxElement::SetConnects()");
}

// Takes ownership of the array, which must come from new[] because FreeNodeInfos uses delete[]. No
// count is stored and the type stays as it is, so the array needs at least as many entries as the
// current type has nodes; copying the element reads that many.
void KxElement::SetNodeInfos(KxNodeInfo* nodes)
{
  if (nodes != m_pNodeInfos) FreeNodeInfos();
  m_pNodeInfos = nodes;
  delete m_paiConnects;
  m_paiConnects = nullptr;
}

int KxElement::GetNumNodes() const
{
  // The stored list is not consulted, so after SetConnects with a list of another length this
  // still gives the count of the type.
  return NodeCountOfType(m_iType);
}

bool KxElement::ConvertIDsToIndices(const KxNodes& nodes)
{
  // The indices are gathered in a separate array, so an ID that is not found leaves the original
  // list untouched. Convert a list once only, since a second pass would look up the indices as if
  // they were user IDs.
  KxIntArray indices;
  if (!ConvertIDs(m_paiConnects, nodes, "KxElement::ConvertIDsToIndices", indices)) return false;
  return SetConnects(indices);
}

// ---------------------------------------------------------------- KxPolygon

KxPolygon::KxPolygon()
    : m_paiNodes(nullptr), m_pNodeInfos(nullptr), m_ubNumNodeInfos(0), m_iElement(-1)
{
  SetClassName("KxPolygon");
}

KxPolygon::KxPolygon(const KxPolygon& other) : KxPolygon()
{
  *this = other;
}

KxPolygon& KxPolygon::operator=(const KxPolygon& other)
{
  if (this == &other) return *this;
  // Both forms are cleared first, so a source that holds neither leaves this polygon empty too.
  delete m_paiNodes;
  m_paiNodes = nullptr;
  FreeNodeInfos();
  m_iElement = other.m_iElement;
  if (other.m_paiNodes)
    Set(*other.m_paiNodes);
  else if (other.m_pNodeInfos)
    CopyNodes(other.m_pNodeInfos, other.m_ubNumNodeInfos);
  return *this;
}

KxPolygon::~KxPolygon()
{
  delete m_paiNodes;
  FreeNodeInfos();
}

void KxPolygon::FreeNodeInfos()
{
  delete[] m_pNodeInfos;
  m_pNodeInfos = nullptr;
  m_ubNumNodeInfos = 0;
}

bool KxPolygon::Set(const KxIntArray& nodes)
{
  FreeNodeInfos();
  if (!ReplaceList(m_paiNodes, nodes.GetData(), nodes.GetCount())) {
    delete m_paiNodes;
    m_paiNodes = nullptr;
    return KxReportAllocError("KxPolygon::Set()", kElementFile, __LINE__);
  }
  return true;
}

bool KxPolygon::Set(const int* nodes, int count)
{
  FreeNodeInfos();
  // The count passes through one byte, so this overload is for at most 255 nodes; 300 would become
  // 300 - 256 = 44. The overload taking an array uses its full count.
  if (!ReplaceList(m_paiNodes, nodes, static_cast<unsigned char>(count))) {
    delete m_paiNodes;
    m_paiNodes = nullptr;
    return KxReportAllocError("KxPolygon::Set()", kElementFile, __LINE__);
  }
  return true;
}

bool KxPolygon::CopyNodes(const KxNodeInfo* nodes, int count)
{
  const unsigned char n = static_cast<unsigned char>(count);
  delete m_paiNodes;
  m_paiNodes = nullptr;
  FreeNodeInfos();
  // The old contents are already gone at this point, so a count of 0 leaves the polygon empty and
  // returns false.
  if (n == 0) return KxReportAllocError("KxPolygon::CopyNodes()", kElementFile, __LINE__);
  m_pNodeInfos = new (std::nothrow) KxNodeInfo[n];
  if (!m_pNodeInfos) return KxReportAllocError("KxPolygon::CopyNodes()", kElementFile, __LINE__);
  for (int i = 0; i < n; i++) m_pNodeInfos[i] = nodes[i];
  m_ubNumNodeInfos = n;
  return true;
}

// Takes ownership of an array made with new[]. Passing the array already held keeps it and only
// updates the count, which is stored in one byte.
void KxPolygon::SetNodeInfos(KxNodeInfo* nodes, int count)
{
  delete m_paiNodes;
  m_paiNodes = nullptr;
  // FreeNodeInfos also resets the count, so it has to run before the new pointer and count are
  // stored.
  if (nodes != m_pNodeInfos) FreeNodeInfos();
  m_pNodeInfos = nodes;
  m_ubNumNodeInfos = static_cast<unsigned char>(count);
}

int KxPolygon::GetNumNodes() const
{
  if (m_pNodeInfos) return m_ubNumNodeInfos;
  if (m_paiNodes) return m_paiNodes->GetCount();
  return 0;
}

bool KxPolygon::ConvertIDsToIndices(const KxNodes& nodes)
{
  KxIntArray indices;
  if (!ConvertIDs(m_paiNodes, nodes, "KxPolygon::ConvertIDsToIndices()", indices)) return false;
  return Set(indices);
}
