/*
 * Implements the request records, the default answers of the interface base class and the
 * directory of prototypes. The geometry record owns private copies of its lists and partitioner,
 * while the result, set and query records share geometries by reference count. An interface that
 * overrides nothing optional answers those requests with false, 0, -1 or empty values, leaving its
 * arguments untouched. The directory picks a type by asking its prototypes about the files, then
 * has the matching prototype create the working interface. Built-in types come from a process-wide
 * creator table, which must be filled before AddInterfaceFactory is called for them.
 */
#include "KxDataInterface.h"

#include <new>

#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMPart.h"
#include "KxDataManager.h"
#include "KxDataValueCollection.h"
#include "KxNodes.h"
#include "KxPartitioner.h"

// ---- KxFEMGeometrySpec --------------------------------------------------------------

KxFEMGeometrySpec::KxFEMGeometrySpec(const KxFEMGeometrySpec& other)
{
  *this = other;
}

// The copy constructor also runs through here. That works because the pointer members have null
// default initialisers, so the setters find either null or a list this record owns. The ID lists
// and the partitioner are copied, never shared, and the two records can be destroyed in either
// order.
KxFEMGeometrySpec& KxFEMGeometrySpec::operator=(const KxFEMGeometrySpec& other)
{
  if (this == &other) return *this;
  m_iGeometryID = other.m_iGeometryID;
  m_iStateID = other.m_iStateID;
  m_iModelID = other.m_iModelID;
  m_iElementFilterMode = other.m_iElementFilterMode;
  SetPartIDs(other.m_paiPartIDs);
  SetSetIDs(other.m_paiSetIDs);
  SetPartitioner(other.m_pPartitioner);
  return *this;
}

KxFEMGeometrySpec::~KxFEMGeometrySpec()
{
  // The setters store only copies, so all three objects belong to this record alone.
  delete m_paiPartIDs;
  delete m_paiSetIDs;
  delete m_pPartitioner;
}

namespace kxdatainterface {

// Null deletes the held list; otherwise copies into the list, created on first use.
void StoreIDs(KxIntArray*& held, const KxIntArray* ids, const char* function, int line)
{
  // Null and an empty list are different requests: null removes the list, while an empty one is
  // kept as a list with count 0.
  if (!ids) {
    delete held;
    held = nullptr;
    return;
  }
  // Passing back the record's own list, as obtained from its getter, changes nothing.
  if (held == ids) return;
  if (!held) held = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxIntArray;
  // The comma expression assigns first and then compares the counts, because a copy that could not
  // grow shows up only as a count mismatch. With 5 IDs given and fewer held afterwards, the list
  // is dropped, so a truncated selection is never kept. The pointer is then null, just as if no
  // list had been set.
  if (!held || !(*held = *ids, held->GetCount() == ids->GetCount())) {
    KxReportAllocError(function, "KxODataInterface", line);
    delete held;
    held = nullptr;
  }
}

}  // namespace kxdatainterface

void KxFEMGeometrySpec::SetPartIDs(const KxIntArray* ids)
{
  kxdatainterface::StoreIDs(m_paiPartIDs, ids, "KxFEMGeometrySpec::SetPartIDs()", __LINE__);
}

void KxFEMGeometrySpec::SetSetIDs(const KxIntArray* ids)
{
  kxdatainterface::StoreIDs(m_paiSetIDs, ids, "KxFEMGeometrySpec::SetSetIDs()", __LINE__);
}

void KxFEMGeometrySpec::SetPartitioner(const KxPartitioner* partitioner)
{
  if (partitioner == m_pPartitioner) return;
  // The copy is made before the held partitioner is deleted, so the source is still intact while
  // it is being cloned. If Clone yields null, the record ends up without a partitioner.
  KxPartitioner* copy = partitioner ? partitioner->Clone() : nullptr;
  delete m_pPartitioner;
  m_pPartitioner = copy;
}

// ---- KxFEMResultSpec -----------------------------------------------------------------

KxFEMResultSpec::KxFEMResultSpec(const KxFEMResultSpec& other)
{
  *this = other;
}

KxFEMResultSpec& KxFEMResultSpec::operator=(const KxFEMResultSpec& other)
{
  m_iStateID = other.m_iStateID;
  m_iModelID = other.m_iModelID;
  m_iResultID = other.m_iResultID;
  m_iResultSectionID = other.m_iResultSectionID;
  m_iFifth = other.m_iFifth;
  // Goes through the setter so that this record takes its own reference. Self-assignment needs no
  // check of its own, since the setter returns early for the same pointer.
  SetGeometry(other.m_pGeometry);
  return *this;
}

KxFEMResultSpec::~KxFEMResultSpec()
{
  KxRefCountClass::Release(m_pGeometry);
}

void KxFEMResultSpec::SetGeometry(KxDataFEMGeometry* geometry)
{
  if (geometry == m_pGeometry) return;
  // The new reference is taken before the old one is given up. In the opposite order, a geometry
  // kept alive only through the old one could be destroyed before it is stored here.
  KxRefCountClass::AddRef(geometry);
  KxRefCountClass::Release(m_pGeometry);
  m_pGeometry = geometry;
}

// ---- KxFEMSetSpec --------------------------------------------------------------------

KxFEMSetSpec::~KxFEMSetSpec() {}

void KxFEMSetSpec::SetGeometries(const KxDataFEMGeometryRCArray& geometries)
{
  // Without this check RemoveAll would empty the source before the loop reads it.
  if (&geometries == &m_apGeometries) return;
  m_apGeometries.RemoveAll();
  for (int i = 0; i < geometries.GetSize(); i++) m_apGeometries.Add(geometries.GetAt(i));
}

void KxFEMSetSpec::AddGeometry(KxDataFEMGeometry* geometry)
{
  if (m_apGeometries.Add(geometry) < 0) KxRefCountClass::Release(geometry);
}

KxDataFEMGeometry* KxFEMSetSpec::FindGeometry(int id) const
{
  // Empty slots are skipped, and with duplicate IDs the one added first wins.
  for (int i = 0; i < m_apGeometries.GetSize(); i++) {
    KxDataFEMGeometry* geometry = m_apGeometries.GetAt(i);
    if (geometry && geometry->GetID() == id) return geometry;
  }
  return nullptr;
}

// ---- KxFEMQuerySpec ------------------------------------------------------------------

KxFEMQuerySpec::KxFEMQuerySpec(const KxFEMQuerySpec& other)
{
  CopyFrom(other);
}

KxFEMQuerySpec& KxFEMQuerySpec::operator=(const KxFEMQuerySpec& other)
{
  if (this != &other) CopyFrom(other);
  return *this;
}

// Shared by the copy constructor and the assignment. The geometry is shared by reference count,
// while the ID lists and items are copied by value, so changing one record's lists later does not
// affect the other.
void KxFEMQuerySpec::CopyFrom(const KxFEMQuerySpec& other)
{
  m_aiResultIDs = other.m_aiResultIDs;
  m_aiStateIDs = other.m_aiStateIDs;
  m_iResultSectionID = other.m_iResultSectionID;
  m_iDimension = other.m_iDimension;
  m_iItemKind = other.m_iItemKind;
  m_iModelID = other.m_iModelID;
  SetGeometry(other.m_pGeometry);
  SetItems(other.m_aItems);
}

KxFEMQuerySpec::~KxFEMQuerySpec()
{
  KxRefCountClass::Release(m_pGeometry);
}

void KxFEMQuerySpec::SetGeometry(KxDataFEMGeometry* geometry)
{
  if (geometry == m_pGeometry) return;
  KxRefCountClass::AddRef(geometry);
  KxRefCountClass::Release(m_pGeometry);
  m_pGeometry = geometry;
}

bool KxFEMQuerySpec::SetItems(const KxFEMQueryItemArray& items)
{
  if (&items == &m_aItems) return true;
  // The array is sized before anything is copied, so a failure returns false without reading or
  // writing an element.
  if (!m_aItems.SetSize(items.GetSize())) return false;
  for (int i = 0; i < items.GetSize(); i++) m_aItems[i] = items[i];
  return true;
}

// Replaces the whole item list with this one item; it does not append.
bool KxFEMQuerySpec::SetItem(const KxFEMQueryItem& item)
{
  if (!m_aItems.SetSize(1)) return false;
  m_aItems[0] = item;
  return true;
}

void KxFEMQuerySpec::GetItems(KxFEMQueryItemArray* out) const
{
  // The target's old contents are replaced, and an empty query leaves it with size 0. Asking for a
  // copy into the query's own list is a no-op.
  if (!out || out == &m_aItems || !out->SetSize(m_aItems.GetSize())) return;
  for (int i = 0; i < m_aItems.GetSize(); i++) (*out)[i] = m_aItems[i];
}

// Resolves each item in two steps, since an item ID has meaning only within its part. For example,
// with kind 1, part (-1, 7) and item (-1, 120), the geometry turns part ID 7 into, say, index 2.
// Part 2's nodes then turn ID 120 into, say, index 45, giving (2, 7) and (45, 120). True means
// only that a geometry was present, so callers must still check the individual indices.
bool KxFEMQuerySpec::ConvertItemIDsToIndices()
{
  if (!m_pGeometry) return false;
  const int numParts = m_pGeometry->GetNumParts();
  for (int i = 0; i < m_aItems.GetSize(); i++) {
    KxFEMQueryItem& item = m_aItems[i];
    // A given part ID overrides whatever index was stored; a negative ID leaves the index as the
    // caller set it. With 3 parts, only indices 0 to 2 pass the check that follows. An item with a
    // negative ID is skipped there too and keeps its index.
    if (item.m_part.second >= 0) item.m_part.first = m_pGeometry->GetPartIndex(item.m_part.second);
    // A stale or foreign part index must not reach the geometry's unchecked accessor.
    if (item.m_part.first < 0 || item.m_part.first >= numParts || item.m_item.second < 0) continue;
    const KxDataFEMPart* part = m_pGeometry->GetPart(item.m_part.first);
    if (!part) continue;
    if (m_iItemKind == 1) {
      // Without a node block the item keeps its earlier index. Otherwise the search result is
      // stored as it comes, including one for an ID that was not found.
      if (part->GetNodes()) item.m_item.first = part->GetNodes()->FindNodeByID(item.m_item.second);
    } else if (m_iItemKind >= 2 && m_iItemKind <= 5) {
      // Kinds 2 to 5 are all looked up by element ID; any other kind, including the default 99,
      // has only its part resolved.
      if (part->GetElements())
        item.m_item.first = part->GetElements()->FindElementByUserID(item.m_item.second);
    }
  }
  return true;
}

KxDataValueRecord KxFEMQuerySpec::MakeValueRecord(const KxFEMQueryItem& item, int resultID,
                                                  int stateID) const
{
  KxDataValueRecord record;
  // This key receives the model ID, not the query's item kind.
  record.m_iQueryKind = m_iModelID;
  record.m_iResultID = resultID;
  record.m_iStateID = stateID;
  record.m_iPartID = item.m_part.second;
  // An item without an ID is reported by its one-based position, so index 11 becomes 12. An ID of
  // 0 counts as given and is kept.
  record.m_iItemID = item.m_item.second >= 0 ? item.m_item.second : item.m_item.first + 1;
  record.m_ucItemType = item.m_ucSubIndex;
  return record;
}

// ---- KxDataInterfaceFactory and KxDataInterface -------------------------------------

KxDataInterfaceFactory::~KxDataInterfaceFactory() {}

KxDataInterface::KxDataInterface(int interfaceType, KxPyxantAPIInstance* instance)
    : m_pInstance(instance)
{
  // The interface type is assigned in the body because it is a member of the factory base class,
  // which an initialiser list here cannot name.
  SetClassName("KxDataInterface");
  m_iInterfaceType = interfaceType;
}

KxDataInterface::~KxDataInterface() {}

bool KxDataInterface::OpenMultiFile(const KxStringArray&, KxProgress*)
{
  return false;
}

bool KxDataInterface::Close()
{
  // The base never sets this flag itself; a derived Open has to call SetOpen for IsOpen to become
  // true.
  m_bOpen = false;
  return true;
}

bool KxDataInterface::OpenFile()
{
  // Success rather than false, so a format that has no separate file to take and release needs no
  // override.
  return true;
}

bool KxDataInterface::CloseFile()
{
  return true;
}

bool KxDataInterface::GetGeometry(const KxFEMGeometrySpec&, KxDataFEMGeometry*, KxProgress*)
{
  return false;
}

bool KxDataInterface::GetSet(const KxFEMSetSpec&, KxDataSet*, KxProgress*)
{
  return false;
}

bool KxDataInterface::GetScalar(const KxFEMResultSpec&, KxDataScalarResult*, KxProgress*)
{
  return false;
}

bool KxDataInterface::GetVector(const KxFEMResultSpec&, KxDataVectorResult*, KxProgress*)
{
  return false;
}

bool KxDataInterface::GetDisplacement(const KxFEMResultSpec&, KxDataDisplacements*, KxProgress*)
{
  return false;
}

bool KxDataInterface::GetVisibility(const KxFEMResultSpec&, KxDataVisibilityResult*, KxProgress*)
{
  return false;
}

bool KxDataInterface::GetTensor(const KxFEMResultSpec&, KxDataTensorResult*, KxProgress*)
{
  return false;
}

bool KxDataInterface::GetElementResult(const KxFEMResultSpec&, KxDataElementResult*, KxProgress*)
{
  return false;
}

bool KxDataInterface::Query(const KxFEMQuerySpec&, KxDataValueCollection*, KxProgress*)
{
  return false;
}

bool KxDataInterface::GetInitialGeometry()
{
  return false;
}

bool KxDataInterface::GetLowResGeometry()
{
  return false;
}

bool KxDataInterface::GetTransformations(const KxFEMResultSpec&, KxDataTransformations*,
                                         KxProgress*)
{
  return false;
}

bool KxDataInterface::GetProperties(KxPropertyGroup*)
{
  return false;
}

bool KxDataInterface::GetCutPlane(KxFrame*, const KxCutPlane*, int, int, KxDisplayCutPlane*,
                                  KxProgress*)
{
  return false;
}

bool KxDataInterface::GetCutSurface(KxFrame*, const KxCutSurface*, int, int, KxDisplayCutSurface*,
                                    KxProgress*)
{
  return false;
}

bool KxDataInterface::GetIsoSurface(KxFrame*, const KxIsoSurface*, int, int, KxDisplayIsoSurface*,
                                    KxProgress*)
{
  return false;
}

bool KxDataInterface::GetIsoVolume(KxFrame*, const KxIsoVolume*, int, int, KxDisplayIsoVolume*,
                                   KxProgress*)
{
  return false;
}

bool KxDataInterface::GetParticleTrace(KxFrame*, const KxParticleTraceSettings*, int,
                                       KxDisplayParticleTrace*, KxProgress*)
{
  return false;
}

int KxDataInterface::GetNum2DPlots()
{
  // Zero plots agrees with the zero variable counts and empty name lists below, so a caller
  // looping over them does nothing.
  return 0;
}

KxString KxDataInterface::Get2DPlotName(int)
{
  return KxString();
}

int KxDataInterface::Get2DPlotIndex(int)
{
  // A negative value is used because 0 could be a real plot index.
  return -1;
}

int KxDataInterface::GetNum2DPlotXVariables(int)
{
  return 0;
}

int KxDataInterface::GetNum2DPlotYVariables(int)
{
  return 0;
}

KxStringArray KxDataInterface::Get2DPlotXVariableNames(int)
{
  return KxStringArray();
}

KxStringArray KxDataInterface::Get2DPlotYVariableNames(int)
{
  return KxStringArray();
}

KxStringArray KxDataInterface::Get2DPlotXVariableUnits(int)
{
  return KxStringArray();
}

KxStringArray KxDataInterface::Get2DPlotYVariableUnits(int)
{
  return KxStringArray();
}

bool KxDataInterface::GetPlotValues(int, int, int, KxFloatArray*, KxFloatArray*)
{
  return false;
}

// ---- KxDataInterfaceDirectory ---------------------------------------------------------

namespace kxdatainterface {
// Index 0 creates type 1, index 1 type 2.
KxDataInterfaceDirectory::BuiltInCreator g_builtInCreators[2] = {nullptr, nullptr};
}  // namespace kxdatainterface

KxDataInterfaceDirectory::KxDataInterfaceDirectory(KxDataManager* owner) : m_pOwner(owner) {}

KxDataInterfaceDirectory::~KxDataInterfaceDirectory() {}

void KxDataInterfaceDirectory::SetBuiltInCreator(BuiltInCreator creator, int interfaceType)
{
  // Types map to slots as type - 1, and any other type is ignored silently. The table is shared by
  // all directories in the process, so replacing a creator affects every later AddInterfaceFactory
  // call, but not prototypes already added.
  if (interfaceType == 1 || interfaceType == 2)
    kxdatainterface::g_builtInCreators[interfaceType - 1] = creator;
}

bool KxDataInterfaceDirectory::HasBuiltInCreator(int interfaceType)
{
  // The range test must come first, as it guards the table index.
  return (interfaceType == 1 || interfaceType == 2) &&
         kxdatainterface::g_builtInCreators[interfaceType - 1] != nullptr;
}

// Returns only the index of a non-null prototype, which lets callers dereference that entry
// without another check. An index is good only until the list changes.
int KxDataInterfaceDirectory::FindIndex(int interfaceType) const
{
  for (int i = 0; i < m_apPrototypes.GetSize(); i++) {
    const KxDataInterface* prototype = m_apPrototypes.GetAt(i);
    if (prototype && prototype->GetInterfaceType() == interfaceType) return i;
  }
  return -1;
}

bool KxDataInterfaceDirectory::AddInterface(KxDataInterface* prototype)
{
  // Null is tested first because the duplicate check reads the prototype's type. One prototype per
  // type keeps lookups by type unambiguous.
  if (!prototype || FindIndex(prototype->GetInterfaceType()) >= 0) return false;
  return m_apPrototypes.Add(prototype) >= 0;
}

bool KxDataInterfaceDirectory::AddInterfaceFactory(int interfaceType)
{
  // Type 2 without a creator is refused quietly here, whereas type 1 without one passes and ends
  // in the reported failure below. This test also keeps the table index within 0 and 1.
  if (interfaceType != 1 && !(interfaceType == 2 && HasBuiltInCreator(2))) return false;
  const BuiltInCreator creator = kxdatainterface::g_builtInCreators[interfaceType - 1];
  KxDataInterface* created =
      creator ? creator(m_pOwner ? m_pOwner->GetAPIInstance() : nullptr) : nullptr;
  // A refused add leaves ownership here, so the new object is deleted. This also happens when the
  // type is already in the directory: the interface is created, refused and discarded.
  if (!created || !AddInterface(created)) {
    delete created;
    return KxReportAllocError("KxDataInterfaceDirectory::AddInterfaceFactory()", "KxODataInterface",
                              __LINE__);
  }
  return true;
}

int KxDataInterfaceDirectory::GetInterfaceType(const KxStringArray& fileNames) const
{
  // Registration order decides: if two prototypes both recognise the files, the earlier one wins.
  for (int i = 0; i < m_apPrototypes.GetSize(); i++) {
    KxDataInterface* prototype = m_apPrototypes.GetAt(i);
    if (prototype && prototype->IsKnownDatabaseType(fileNames))
      return prototype->GetInterfaceType();
  }
  return 0;
}

KxDataInterface* KxDataInterfaceDirectory::CreateInterface(int interfaceType) const
{
  const int index = FindIndex(interfaceType);
  if (index < 0) return nullptr;
  // The prototype itself is never handed out for opening files; it makes a separate interface that
  // the caller owns. A directory without an owner passes a null instance.
  return m_apPrototypes.GetAt(index)->CreateInterface(m_pOwner ? m_pOwner->GetAPIInstance()
                                                               : nullptr);
}

// Returns the directory's own prototype, which the caller must not delete, unlike the result of
// CreateInterface.
KxDataInterface* KxDataInterfaceDirectory::FindInterface(int interfaceType) const
{
  const int index = FindIndex(interfaceType);
  return index >= 0 ? m_apPrototypes.GetAt(index) : nullptr;
}

bool KxDataInterfaceDirectory::RemoveInterface(int interfaceType)
{
  const int index = FindIndex(interfaceType);
  if (index < 0) return false;
  m_apPrototypes.RemoveAt(index, 1, true);
  return true;
}

bool KxDataInterfaceDirectory::RemoveAll()
{
  m_apPrototypes.RemoveAll();
  return true;
}

void KxDataInterfaceDirectory::GetFileTypeDescriptions(KxStringArray* out) const
{
  if (!out) return;
  // Entries are appended without clearing the list. This loop and the one for filters skip the
  // same empty slots, so two lists that start out empty match entry by entry.
  for (int i = 0; i < m_apPrototypes.GetSize(); i++)
    if (KxDataInterface* prototype = m_apPrototypes.GetAt(i))
      out->Add(prototype->GetFileFilter().GetDescription());
}

void KxDataInterfaceDirectory::GetFileTypeFilters(KxStringArray* out) const
{
  if (!out) return;
  for (int i = 0; i < m_apPrototypes.GetSize(); i++)
    if (KxDataInterface* prototype = m_apPrototypes.GetAt(i))
      out->Add(prototype->GetFileFilter().GetFilter());
}
