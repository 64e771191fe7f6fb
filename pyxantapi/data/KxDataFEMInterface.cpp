/*
 * Connects a FEM file reader to the library's data interface and turns the reader's own catalogue
 * into the library's metadata records. Open hands the files to the reader; GetMetaData then
 * fetches the catalogue and registers models, geometries with their parts, results and states in
 * that order, because states refer to IDs given out earlier. Geometry and result IDs are positions
 * in parallel tables which the lookup methods read later, so they hold only until the next
 * GetMetaData or Close empties the tables. The interface owns the reader, its info and its
 * catalogue. The element block at the top extends the base block by three optional index arrays
 * that it owns.
 */
#include "KxDataFEMInterface.h"

#include <new>

#include "KxDataMetaDataInfo.h"
#include "KxDatabaseMetaData.h"
#include "KxFEMReader.h"
#include "KxFRRecords.h"
#include "KxMath.h"
#include "KxProgress.h"

// ---------------------------------------------------------------- element block

KxDataFEMInterfaceElements::KxDataFEMInterfaceElements()
{
  SetClassName("KxDataFEMInterfaceElements");
}

// The block owns its three index arrays; a null one was never set or has been dropped, and
// deleting it does nothing.
KxDataFEMInterfaceElements::~KxDataFEMInterfaceElements()
{
  delete m_paiElementNodeIndices;
  delete m_paiElementFaceIndices;
  delete m_paiElementFaceNodeIndices;
}

void KxDataFEMInterfaceElements::Clear()
{
  // Setting null deletes the array held so far, so a cleared block keeps no indices that refer to
  // elements the base class is about to drop.
  SetElementNodeIndices(nullptr);
  SetElementFaceIndices(nullptr);
  SetElementFaceNodeIndices(nullptr);
  KxDataFEMElements::Clear();
}

namespace kxfeminterface {

// Takes ownership of the new array and deletes the old one; null just drops the old one.
void Replace(KxIntArray*& held, KxIntArray* indices)
{
  // Handing in the array already held must change nothing: without this test it would be deleted
  // and then kept as a dangling pointer.
  if (held == indices) return;
  delete held;
  held = indices;
}

// A copy of an optional array; false when it cannot be made.
bool CopyOptional(const KxIntArray* source, KxIntArray*& copy)
{
  // Nulled first, so that the caller can hand the result to a setter whatever happens next. A
  // missing source is a success with a null copy.
  copy = nullptr;
  if (!source) return true;
  copy = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxIntArray;
  if (!copy) return false;
  *copy = *source;
  // Equal counts are the test that the assignment got its memory. On false the short copy is still
  // returned through the parameter, and the caller has to own or delete it.
  return copy->GetCount() == source->GetCount();
}

}  // namespace kxfeminterface

// Takes ownership of the array, which must come from new and must not be deleted by the caller
// afterwards. The two setters below follow the same rule.
void KxDataFEMInterfaceElements::SetElementNodeIndices(KxIntArray* indices)
{
  kxfeminterface::Replace(m_paiElementNodeIndices, indices);
}

void KxDataFEMInterfaceElements::SetElementFaceIndices(KxIntArray* indices)
{
  kxfeminterface::Replace(m_paiElementFaceIndices, indices);
}

void KxDataFEMInterfaceElements::SetElementFaceNodeIndices(KxIntArray* indices)
{
  kxfeminterface::Replace(m_paiElementFaceNodeIndices, indices);
}

// Deep copy: the base data and each index array are duplicated, so the clone shares no index array
// with this block. Returns null when any part of it cannot be copied; the caller owns the result.
KxDataFEMElements* KxDataFEMInterfaceElements::Clone() const
{
  KxDataFEMInterfaceElements* copy =
      KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataFEMInterfaceElements;
  if (!copy) return nullptr;
  KxIntArray *a = nullptr, *b = nullptr, *c = nullptr;
  // The chain stops at the first failure, which leaves the arrays not yet reached null.
  const bool ok = copy->CopyFrom(*this) &&
                  kxfeminterface::CopyOptional(m_paiElementNodeIndices, a) &&
                  kxfeminterface::CopyOptional(m_paiElementFaceIndices, b) &&
                  kxfeminterface::CopyOptional(m_paiElementFaceNodeIndices, c);
  // The arrays go to the copy before the outcome is looked at, so that on failure releasing the
  // copy frees them too, including one that was only partly filled.
  copy->SetElementNodeIndices(a);
  copy->SetElementFaceIndices(b);
  copy->SetElementFaceNodeIndices(c);
  if (!ok) {
    KxRefCountClass::Release(copy);  // a new object: its count is 0
    return nullptr;
  }
  return copy;
}

// ---------------------------------------------------------------- life cycle

KxDataFEMInterface::KxDataFEMInterface(KxFEMReader* reader, int interfaceType,
                                       KxPyxantAPIInstance* instance)
    : KxDataInterface(interfaceType, instance), m_pFEMReader(reader)
{
  SetClassName("KxDataFEMInterface");
  // Gives the catalogue pointer and the tables a defined empty state before anything can read
  // them; nothing is deleted here.
  ClearReaderData();
  m_pReaderInfo = new (std::nothrow) KxFEMReaderInfo;
  // An interface without a reader is allowed: it exists with an empty reader info, and Open on it
  // reports an error.
  if (!m_pFEMReader) return;
  m_pFEMReader->SetDataInterface(this);
  // A constructor cannot return a failure, so both cases are only recorded as the error of the new
  // object.
  if (!m_pReaderInfo)
    SetAllocError(KX_LOC("KxDataFEMInterface::KxDataFEMInterface()"));
  else if (!m_pFEMReader->GetReaderInfo(*m_pReaderInfo))
    SetErrorFrom(KX_LOC("KxDataFEMInterface::KxDataFEMInterface()"), *m_pFEMReader, "");
}

KxDataFEMInterface::~KxDataFEMInterface()
{
  // Close still talks to the reader, so it has to run before the reader is deleted. The qualified
  // name fixes the call to this class's version.
  KxDataFEMInterface::Close();
  delete m_pFEMReader;
  delete m_pReaderInfo;
}

// Forgets the catalogue and empties the ID tables. The catalogue pointer is only set to null, so a
// caller that holds a catalogue must delete it first, as Close and GetMetaData do.
void KxDataFEMInterface::ClearReaderData()
{
  m_pReaderMetaData = nullptr;
  m_bElementNodeMapping = m_bElementFaceMapping = m_bElementFaceNodeMapping = false;
  m_aiResultFEMReaderIDs.Free();
  m_aiResultParentIDs.Free();
  m_aiResultGroupFlags.Free();
  m_aiResultValueKinds.Free();
  m_aiGeoInfoFEMReaderIDs.Free();
  m_aiGeometryModelIDs.Free();
  m_aiGeometryVariantIDs.Free();
}

KxFileTypeInfo KxDataFEMInterface::GetFileFilter()
{
  if (!m_pReaderInfo) return KxFileTypeInfo();
  return KxFileTypeInfo(m_pReaderInfo->m_sName, m_pReaderInfo->m_sDescription,
                        m_pReaderInfo->m_sFileFilter);
}

bool KxDataFEMInterface::IsKnownDatabaseType(const KxStringArray& fileNames)
{
  return m_pFEMReader && m_pFEMReader->IsKnownDatabaseType(fileNames);
}

// Makes a second, independent interface of the same kind with a reader of its own, created by the
// current reader. Null when there is no reader or an allocation fails.
KxDataInterface* KxDataFEMInterface::CreateInterface(KxPyxantAPIInstance* instance)
{
  KxFEMReader* reader = m_pFEMReader ? m_pFEMReader->CreateInstance() : nullptr;
  if (!reader) return nullptr;
  KxDataFEMInterface* created = KxAllocationFailsNow()
                                    ? nullptr
                                    : new (std::nothrow)
                                          KxDataFEMInterface(reader, GetInterfaceType(), instance);
  if (!created) {
    // The new reader would have passed to the interface; as there is none, it is still owned here.
    delete reader;
    return nullptr;
  }
  created->CopySettings(*this);
  return created;
}

bool KxDataFEMInterface::Open(const KxStringArray& fileNames, KxProgress* progress)
{
  // Whatever was open is closed first, and a reader that fails to close stops the opening before
  // any new file is touched.
  if (!Close()) return PushError(KX_LOC("KxDataFEMInterface::Open()"), "Error closing before open");
  if (!m_pFEMReader)
    return SetError(KX_LOC("KxDataFEMInterface::Open()"), KX_ERR_FEM_INTERFACE, "");
  KxProgressSetPercent(progress, 10);
  KxProgressRange saved;
  KxProgressBeginSubRange(progress, saved, 10, 90);
  const bool done = m_pFEMReader->Init(fileNames, progress);
  // The progress range is restored before the result is tested, so the failing path leaves the
  // caller's progress in order as well.
  KxProgressEndSubRange(progress, saved);
  if (!done)
    return SetErrorFrom(KX_LOC("KxDataFEMInterface::Open()"), *m_pFEMReader,
                        "Error initing reader object");
  // Marked open only after the reader has accepted the files; a failed Init leaves the interface
  // in the state that Close produced.
  SetOpen();
  KxProgressSetPercent(progress, 100);
  return true;
}

// Hands the files straight to the reader. Neither Close nor SetOpen is called here, and without a
// reader the result is false with no error recorded.
bool KxDataFEMInterface::OpenMultiFile(const KxStringArray& fileNames, KxProgress* progress)
{
  return m_pFEMReader && m_pFEMReader->InitMultiFile(fileNames, GetInterfaceType(), progress);
}

// A reader that fails to close does not stop the clean-up: the error is recorded, the catalogue
// and tables go anyway, and only the return value tells of the failure.
bool KxDataFEMInterface::Close()
{
  bool closed = true;
  if (m_pFEMReader && !m_pFEMReader->Close()) {
    SetErrorFrom(KX_LOC("KxDataFEMInterface::Close()"), *m_pFEMReader, "");
    closed = false;
  }
  // Must precede ClearReaderData, which overwrites the pointer.
  delete m_pReaderMetaData;
  ClearReaderData();
  KxDataInterface::Close();
  return closed;
}

bool KxDataFEMInterface::GetInitialGeometry()
{
  return SetError(KX_LOC("KxDataFEMInterface::GetInitialGeometry()"), KX_ERR_NOT_IMPLEMENTED, "");
}

bool KxDataFEMInterface::GetLowResGeometry()
{
  return SetError(KX_LOC("KxDataFEMInterface::GetLowResGeometry()"), KX_ERR_NOT_IMPLEMENTED, "");
}

bool KxDataFEMInterface::GetProperties(KxPropertyGroup*)
{
  // The readers propose their settings through the property-group interface of the
  // library instance, which is not reachable from here yet.
  return false;
}

// ---------------------------------------------------------------- metadata

const KxFRGeometry* KxDataFEMInterface::FindReaderGeometry(int readerGeometryID) const
{
  if (!m_pReaderMetaData) return nullptr;
  const KxFRList<KxFRGeometry>& geometries = m_pReaderMetaData->m_apGeometries;
  for (int i = 0; i < geometries.GetSize(); i++)
    if (geometries.GetAt(i) && geometries.GetAt(i)->m_iID == readerGeometryID)
      return geometries.GetAt(i);
  return nullptr;
}

// Part IDs of a geometry start at its position in the table times one million: the third geometry
// registered gets 2000000 and up. The ranges stay apart as long as a geometry has no more than a
// million parts. Returns -1 for a geometry not registered yet.
int KxDataFEMInterface::GetGeometryInfoBase(int readerGeometryID) const
{
  const int position = m_aiGeoInfoFEMReaderIDs.Find(readerGeometryID);
  return position < 0 ? -1 : position * 1000000;
}

// The position of the (reader geometry, variant) pair in the two parallel tables is the geometry
// ID itself. Variant -1 matches only the entry made for a geometry for which no state names a
// variant, or a state's own variant of -1.
int KxDataFEMInterface::FindGeometryID(int readerGeometryID, int variant) const
{
  for (int i = 0; i < m_aiGeometryModelIDs.GetCount(); i++)
    if (m_aiGeometryModelIDs[i] == readerGeometryID && m_aiGeometryVariantIDs[i] == variant)
      return i;
  return -1;
}

// Fills the caller's metadata from the reader's catalogue. Records are appended one list after the
// other, so after a failure those already added stay in the metadata.
bool KxDataFEMInterface::GetMetaData(KxDatabaseMetaData* metaData, KxProgress* progress)
{
  const KxString where = KX_LOC("KxDataFEMInterface::GetMetaData()");
  // The previous catalogue and all IDs derived from it go first, even when the call then fails;
  // old IDs must not be mixed with new ones.
  delete m_pReaderMetaData;
  ClearReaderData();
  if (!metaData || !m_pFEMReader) return SetError(where, KX_ERR_FEM_INTERFACE, "");
  m_pReaderMetaData = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxFRMetaData;
  if (!m_pReaderMetaData) return SetAllocError(where);
  KxFRMetaData& reader = *m_pReaderMetaData;

  KxProgressSetPercent(progress, 10);
  KxProgressRange saved;
  KxProgressBeginSubRange(progress, saved, 10, 80);
  const bool read = m_pFEMReader->GetMetaData(reader, progress);
  if (!read) {
    KxProgressEndSubRange(progress, saved);
    return SetErrorFrom(where, *m_pFEMReader, "");
  }
  if (reader.m_apGeometries.GetSize() == 0) {
    KxProgressEndSubRange(progress, saved);
    return SetError(where, KX_ERR_FEM_INTERFACE, "No geometry meta data present");
  }
  // A catalogue without states gets one artificial state with ID 1. It is added to the reader's
  // list, so the loops below treat it like a state the reader supplied.
  if (reader.m_apStates.GetSize() == 0) {
    KxFRState* initial = new (std::nothrow) KxFRState;
    if (!initial || reader.m_apStates.Add(initial) < 0) {
      KxProgressEndSubRange(progress, saved);
      // The list was empty before, so a size of 0 means that it did not take the state, which then
      // still has to be deleted here.
      if (!reader.m_apStates.GetSize()) delete initial;
      return SetAllocError(where);
    }
    initial->m_iID = 1;
    initial->m_sName = KxString(u"Initial geometry");
  }
  KxProgressEndSubRange(progress, saved);
  KxProgressSetPercent(progress, 80);

  // Types 0 to 3 are passed on unchanged; any other value, such as -1 or 7, becomes 4.
  metaData->m_analysisType =
      reader.m_iAnalysisType >= 0 && reader.m_iAnalysisType <= 3 ? reader.m_iAnalysisType : 4;
  metaData->m_sAnalysisTitle = reader.m_sAnalysisTitle;
  metaData->m_sAnalysisDescription = reader.m_sAnalysisDescription;
  metaData->m_sLoadCaseHeading = reader.m_sLoadCaseHeading;
  metaData->m_sOccurrenceHeading = reader.m_sOccurrenceHeading;

  // Models: one per reader geometry.
  for (int i = 0; i < reader.m_apGeometries.GetSize(); i++) {
    const KxFRGeometry* geometry = reader.m_apGeometries.GetAt(i);
    if (!geometry) continue;
    KxDataFEMModelInfo* info = new (std::nothrow) KxDataFEMModelInfo;
    if (!info || metaData->m_apFEMModelInfo.Add(info) < 0) {
      delete info;
      return SetAllocError(where);
    }
    info->m_iID = geometry->m_iID;
    info->m_sName = geometry->m_sName;
    info->m_bReadFromInterface = true;
  }
  KxProgressSetPercent(progress, 81);

  // Geometries: one ID per distinct (reader geometry, variant) pair the states use.
  for (int i = 0; i < reader.m_apGeometries.GetSize(); i++) {
    const KxFRGeometry* geometry = reader.m_apGeometries.GetAt(i);
    if (!geometry) continue;
    // Collects the IDs of this geometry over all states. If three states use geometry 7 with
    // variants 0, 1 and 0, two pairs are registered; as the first geometry it gets IDs 0 and 1.
    KxIntArray ids;
    for (int s = 0; s < reader.m_apStates.GetSize(); s++) {
      const KxFRState* state = reader.m_apStates.GetAt(s);
      if (!state) continue;
      KxIntArray models, variants;
      state->GetGeometries(models, variants);
      const int k = models.Find(geometry->m_iID);
      // A state that does not use the geometry, or gives no variant for it, adds no ID.
      if (k < 0 || k >= variants.GetCount()) continue;
      if (FindGeometryID(geometry->m_iID, variants[k]) >= 0) continue;
      // The count is read before the pair is appended, so it equals the index the pair will get.
      // Both tables must grow together, as one index reads both.
      ids.Add(m_aiGeometryModelIDs.GetCount());
      m_aiGeometryModelIDs.Add(geometry->m_iID);
      m_aiGeometryVariantIDs.Add(variants[k]);
    }
    // Every geometry gets at least one ID. Variant -1 stands in when no state names one, and the
    // state loop below asks for the same -1 when a state's variant is missing.
    if (ids.GetCount() == 0) {
      ids.Add(m_aiGeometryModelIDs.GetCount());
      m_aiGeometryModelIDs.Add(geometry->m_iID);
      m_aiGeometryVariantIDs.Add(-1);
    }
    // Has to come before BuildGeometryPartInfo, which derives the part ID range from the position
    // of this entry.
    m_aiGeoInfoFEMReaderIDs.Add(geometry->m_iID);
    KxDataFEMGeometryInfo* info = new (std::nothrow) KxDataFEMGeometryInfo;
    if (!info) return SetAllocError(where);
    info->m_aiIDs = ids;
    info->m_sName = KxString::Formatted(u"FEMReader GeoID: %d", geometry->m_iID);
    if (!BuildGeometryPartInfo(*info, *geometry)) {
      delete info;
      return false;
    }
    if (metaData->m_apFEMGeometryInfo.Add(info) < 0) {
      delete info;
      return SetAllocError(where);
    }
  }
  KxProgressSetPercent(progress, 85);

  // Results are registered before the states, since the state loop translates reader result IDs
  // through the tables filled here.
  if (!RegisterResults(*metaData)) return false;
  KxProgressSetPercent(progress, 90);

  // States.
  for (int s = 0; s < reader.m_apStates.GetSize(); s++) {
    const KxFRState* state = reader.m_apStates.GetAt(s);
    if (!state) continue;
    KxDataStateInfo* info = new (std::nothrow) KxDataStateInfo;
    if (!info) return SetAllocError(where);
    info->m_iID = state->m_iID;
    info->m_iParentID = state->m_iParentID;
    info->m_bGroup = state->m_bGroup;
    info->m_sName = state->m_sName;
    info->m_fReferenceValue = state->m_fReferenceValue;
    // Reference kinds 1, 2 and 3 become types 0, 1 and 2; every other value becomes 3.
    switch (state->m_iReferenceKind) {
      case 1:
        info->m_refType = 0;
        break;
      case 2:
        info->m_refType = 1;
        break;
      case 3:
        info->m_refType = 2;
        break;
      default:
        info->m_refType = 3;
        break;
    }
    if (const KxIntArray* readerIDs = state->GetResultIDs()) {
      // One reader result can stand for several catalogue entries, such as its components, so
      // every table position with that reader ID is collected, not just the first.
      KxIntArray ids;
      for (int k = 0; k < readerIDs->GetCount(); k++)
        for (int r = 0; r < m_aiResultFEMReaderIDs.GetCount(); r++)
          if (m_aiResultFEMReaderIDs[r] == (*readerIDs)[k]) ids.Add(r);
      info->SetResultIDs(*metaData, &ids);
    }
    KxIntArray models, variants;
    state->GetGeometries(models, variants);
    if (models.GetCount() > 0) {
      // Model and geometry IDs run in parallel: entry k of one belongs to entry k of the other. A
      // pair that was never registered gives geometry ID -1.
      info->m_aiModelIDs = models;
      for (int k = 0; k < models.GetCount(); k++)
        info->m_aiGeometryIDs.Add(
            FindGeometryID(models[k], k < variants.GetCount() ? variants[k] : -1));
    }
    if (metaData->m_apStateInfo.Add(info) < 0) {
      delete info;
      return SetAllocError(where);
    }
  }
  KxProgressSetPercent(progress, 95);

  for (int i = 0; i < reader.m_apSetInfos.GetSize(); i++) {
    const KxFRSetInfo* set = reader.m_apSetInfos.GetAt(i);
    if (!set) continue;
    KxDataSetInfo* info = new (std::nothrow) KxDataSetInfo;
    if (!info) return SetAllocError(where);
    info->m_iID = set->m_iID;
    info->m_sName = set->m_sName;
    info->m_sDescription = set->m_sDescription;
    info->m_type = set->m_iItemType;
    info->m_iNumItems = set->m_iNumItems;
    if (metaData->m_apSetInfo.Add(info) < 0) {
      delete info;
      return SetAllocError(where);
    }
  }
  KxProgressSetPercent(progress, 97);

  for (int i = 0; i < reader.m_apResultSections.GetSize(); i++) {
    const KxFRResultSection* section = reader.m_apResultSections.GetAt(i);
    if (!section) continue;
    KxDataResultSectionInfo* info = new (std::nothrow) KxDataResultSectionInfo;
    if (!info) return SetAllocError(where);
    info->m_iID = section->m_iID;
    info->m_sName = section->m_sName;
    if (metaData->m_apResultSectionInfo.Add(info) < 0) {
      delete info;
      return SetAllocError(where);
    }
  }
  KxProgressSetPercent(progress, 98);

  for (int i = 0; i < reader.m_apElementProperties.GetSize(); i++) {
    const KxFRElementProperty* property = reader.m_apElementProperties.GetAt(i);
    if (!property) continue;
    KxDataElementPropertyInfo* info = new (std::nothrow) KxDataElementPropertyInfo;
    if (!info) return SetAllocError(where);
    info->m_iIndex = property->m_iIndex;
    info->m_sName = property->m_sName;
    for (int k = 0; k < property->m_apNames.GetSize(); k++) {
      const KxFRElementPropertyName* name = property->m_apNames.GetAt(k);
      if (!name) continue;
      KxDataElementPropertyName* entry = new (std::nothrow) KxDataElementPropertyName;
      if (!entry || info->m_apPropertyNames.Add(entry) < 0) {
        delete entry;
        delete info;
        return SetAllocError(where);
      }
      // Negative name IDs are all mapped to 999999.
      entry->m_iID = name->m_iID < 0 ? 999999 : name->m_iID;
      entry->m_sName = name->m_sName;
    }
    if (metaData->m_apElementPropertyInfo.Add(info) < 0) {
      delete info;
      return SetAllocError(where);
    }
  }
  KxProgressSetPercent(progress, 100);
  return true;
}

// Creates the part records of one geometry and numbers them without gaps across its groups. A
// group with a negative group-by index gives one part, any other group one part per name of its
// element property. With base 1000000 and a plain group, a group by a property with three names
// and another plain group, the parts are 1000000, 1000001 to 1000003, and 1000004.
// GetGroupPartStarts repeats this count, so the two must be changed together.
bool KxDataFEMInterface::BuildGeometryPartInfo(KxDataFEMGeometryInfo& info,
                                               const KxFRGeometry& geometry)
{
  const KxString where = KX_LOC("KxDataFEMInterface::BuildGeometryPartInfo()");
  const int base = GetGeometryInfoBase(geometry.m_iID);
  const KxFRList<KxFRElementProperty>& properties = m_pReaderMetaData->m_apElementProperties;
  int n = 0;
  for (int g = 0; g < geometry.m_apGroups.GetSize(); g++) {
    const KxFRGeometryGroup* group = geometry.m_apGroups.GetAt(g);
    if (!group) continue;
    const int by = group->m_iGroupByIndex;
    if (by >= properties.GetSize())
      return SetError(where, KX_ERR_INCONSISTENT_DATA,
                      "Group specifies group by index that does not exist. GeoID:%d, GroupID:%d, "
                      "GroupByIndex:%d (num available: %d).",
                      geometry.m_iID, group->m_iID, by, properties.GetSize());
    const KxFRElementProperty* property = by >= 0 ? properties.GetAt(by) : nullptr;
    if (by >= 0 && (!property || property->m_apNames.GetSize() == 0))
      return SetError(where, KX_ERR_INCONSISTENT_DATA,
                      u"Group specifies group by index to an element property info without any "
                      u"property names. GeoID:%d, GroupID:%d, Element property: %s",
                      geometry.m_iID, group->m_iID, property ? ~property->m_sName : u"");
    const int count = by < 0 ? 1 : property->m_apNames.GetSize();
    for (int k = 0; k < count; k++) {
      KxDataFEMPartInfo* part = new (std::nothrow) KxDataFEMPartInfo;
      if (!part) return SetAllocError(where);
      part->m_iID = base + n;
      if (by < 0) {
        part->m_sName = group->m_sName;
        part->m_sDescription = group->m_sDescription;
      } else {
        // An empty name slot still yields a part, with an empty name and PropID -1; skipping it
        // would shift the IDs of all later parts.
        const KxFRElementPropertyName* name = property->m_apNames.GetAt(k);
        part->m_sName = name ? name->m_sName : KxString();
        part->m_sDescription = KxString::Formatted(u"PropID: %d. Group: %s",
                                                   name ? name->m_iID : -1, ~property->m_sName);
      }
      if (info.m_apPartInfo.Add(part) < 0) {
        delete part;
        return SetAllocError(where);
      }
      n++;
    }
  }
  return true;
}

// Offsets of each group's first part from the geometry's part ID base, plus a closing entry with
// the total. Groups of 1, 3 and 1 parts give 0, 1, 4, 5. The counting mirrors
// BuildGeometryPartInfo.
bool KxDataFEMInterface::GetGroupPartStarts(int readerGeometryID, KxIntArray& starts) const
{
  starts.Free();
  const KxFRGeometry* geometry = FindReaderGeometry(readerGeometryID);
  if (!geometry) return false;
  const KxFRList<KxFRElementProperty>& properties = m_pReaderMetaData->m_apElementProperties;
  int s = 0;
  for (int g = 0; g < geometry->m_apGroups.GetSize(); g++) {
    // Added before the empty-slot test, so that the list keeps one entry per slot; an empty slot
    // gets the same start as its successor and thus an empty range.
    starts.Add(s);
    const KxFRGeometryGroup* group = geometry->m_apGroups.GetAt(g);
    if (!group) continue;
    const int by = group->m_iGroupByIndex;
    if (by < 0)
      s += 1;
    else if (by < properties.GetSize() && properties.GetAt(by))
      s += properties.GetAt(by)->m_apNames.GetSize();
  }
  starts.Add(s);
  return true;
}

// Finds the reader group that a part belongs to and returns its position in the geometry's group
// list. With starts 0, 1, 4, 5 and base 1000000, part 1000002 has offset 2 and lies in group 1.
// Returns -1 for an unknown geometry or a part ID outside the geometry's range.
int KxDataFEMInterface::GetPartIndexOfElementIndex(int geometryID, int partID) const
{
  if (geometryID < 0 || geometryID >= m_aiGeometryModelIDs.GetCount()) return -1;
  const int readerGeometryID = m_aiGeometryModelIDs[geometryID];
  const int base = GetGeometryInfoBase(readerGeometryID);
  KxIntArray starts;
  // Success of GetGroupPartStarts also proves that the geometry exists, which is why the pointer
  // fetched below is used without a test.
  if (base < 0 || !GetGroupPartStarts(readerGeometryID, starts)) return -1;
  const int d = partID - base;
  const KxFRGeometry* geometry = FindReaderGeometry(readerGeometryID);
  const int numGroups = geometry->m_apGroups.GetSize();
  for (int g = 0; g < numGroups; g++)
    if (d >= starts[g] && d < starts[g + 1]) return g;
  return -1;
}

// ---------------------------------------------------------------- result catalogue

int KxDataFEMInterface::AppendResultEntry(int readerID, int parent, int group, int valueKind)
{
  // The four tables are parallel and one entry in each makes up a result; its index is the result
  // ID handed out.
  if (!m_aiResultFEMReaderIDs.Add(readerID) || !m_aiResultParentIDs.Add(parent) ||
      !m_aiResultGroupFlags.Add(group) || !m_aiResultValueKinds.Add(valueKind))
    return -1;
  return m_aiResultFEMReaderIDs.GetCount() - 1;
}

int KxDataFEMInterface::FirstResultIDOf(int readerID) const
{
  return readerID < 0 ? -1 : m_aiResultFEMReaderIDs.Find(readerID);
}

int KxDataFEMInterface::GetResultFEMReaderID(int resultID) const
{
  return resultID >= 0 && resultID < m_aiResultFEMReaderIDs.GetCount()
             ? m_aiResultFEMReaderIDs[resultID]
             : -1;
}

// Counts the earlier entries with the same reader ID, so the answer rests on the order in which
// RegisterResults adds them. For a vector registered as X, Y, Z, All and the vector itself, Z has
// index 2 and the vector index 4. Expects an ID from the catalogue.
int KxDataFEMInterface::GetComponentIndex(int resultID) const
{
  const int readerID = GetResultFEMReaderID(resultID);
  int index = 0;
  for (int r = 0; r < resultID; r++)
    if (m_aiResultFEMReaderIDs[r] == readerID) index++;
  return index;
}

KxDataResultInfo* KxDataFEMInterface::CreateResultInfo(const KxFRResult& result, int resultType,
                                                       const KxString& prefix)
{
  // The parent is found only if its group is already in the tables, which is why groupings are
  // registered first.
  const int parent = result.m_iParentID >= 0 ? FirstResultIDOf(result.m_iParentID) : -1;
  const int id = AppendResultEntry(result.m_iID, parent, 0, resultType == 0 ? 1 : 3);
  KxDataResultInfo* info = id < 0 ? nullptr : new (std::nothrow) KxDataResultInfo;
  if (!info) return nullptr;
  info->m_iID = id;
  info->m_iParentID = parent;
  info->m_sName =
      prefix.IsEmpty() ? result.m_sName : KxString::Formatted(u"%s %s", ~prefix, ~result.m_sName);
  info->m_sUnit = result.m_sUnit;
  info->m_resultType = resultType;
  // Mappings 1 to 5 are kept, anything else is stored as 99.
  info->m_mappingType = result.m_iMapping >= 1 && result.m_iMapping <= 5 ? result.m_iMapping : 99;
  info->m_bGroup = false;
  // 255 means that the reader leaves the choice open: then only results of type 2, the
  // displacements, are loaded by default. Any other value is a plain yes or no.
  info->m_bLoadDefault =
      result.m_ucLoadDefault == 255 ? resultType == 2 : result.m_ucLoadDefault != 0;
  if (result.GetSectionIDs()) info->m_aiResultSectionIDs = *result.GetSectionIDs();
  if (result.GetModelIDs()) info->m_aiModelIDs = *result.GetModelIDs();
  return info;
}

// Puts the result groups into the tables and the metadata. Groups declared by the reader are used
// as they are; only when it declares none is one made for each result with more than one
// component.
bool KxDataFEMInterface::RegisterResultGroupings(KxDatabaseMetaData& metaData)
{
  const KxString where = KX_LOC("KxDataFEMInterface::RegisterResultGroupings()");
  KxFRList<KxFRResult>& results = m_pReaderMetaData->m_apResults;
  int next = 0;
  bool declared = false;
  for (int i = 0; i < results.GetSize(); i++) {
    const KxFRResult* result = results.GetAt(i);
    if (!result) continue;
    // Ends up one above the highest reader ID, so created groups cannot collide with existing
    // results: with IDs 3 and 8 the first created group gets 9.
    if (result->m_iID + 1 > next) next = result->m_iID + 1;
    if (result->m_bGroup) {
      declared = true;
      // The parent is entered as -1 for now, because a parent group may come later in the list;
      // the last loop fills it in.
      if (AppendResultEntry(result->m_iID, -1, 1, 0) < 0) return SetAllocError(where);
    }
  }
  if (!declared) {
    // The size is taken once because the loop appends groups to this same list, and these must not
    // be visited themselves.
    const int existing = results.GetSize();
    for (int i = 0; i < existing; i++) {
      KxFRResult* result = results.GetAt(i);
      if (!result || result->m_iNumComponents <= 1) continue;
      KxFRResult* group = new (std::nothrow) KxFRResult;
      if (!group || results.Add(group) < 0) {
        // The last entry tells whether the list took the group: if it did, the list owns it and it
        // must not be deleted here.
        if (group && results.GetAt(results.GetSize() - 1) != group) delete group;
        return SetAllocError(where);
      }
      group->m_iID = next++;
      group->m_sName = result->m_sName;
      group->m_bGroup = true;
      // Links the result to its new group through the reader ID; CreateResultInfo later turns this
      // into the parent's result ID.
      result->m_iParentID = group->m_iID;
      if (AppendResultEntry(group->m_iID, -1, 1, 0) < 0) return SetAllocError(where);
    }
  }
  // One group record per group in each of the four lists.
  KxDataResultInfoINPArray* lists[4] = {&metaData.m_apScalarInfo, &metaData.m_apVectorInfo,
                                        &metaData.m_apDisplacementInfo, &metaData.m_apTensorInfo};
  // Runs after all groups are in the tables, so parents are found whatever their order, and it
  // covers the groups created above too.
  for (int i = 0; i < results.GetSize(); i++) {
    const KxFRResult* result = results.GetAt(i);
    if (!result || !result->m_bGroup) continue;
    const int id = FirstResultIDOf(result->m_iID);
    const int parent = result->m_iParentID >= 0 ? FirstResultIDOf(result->m_iParentID) : -1;
    if (id >= 0) m_aiResultParentIDs[id] = parent;
    // All four records of a group share one result ID, so a child finds its parent under the same
    // ID in whichever of these lists it stands.
    for (KxDataResultInfoINPArray* list : lists) {
      KxDataResultInfo* info = new (std::nothrow) KxDataResultInfo;
      if (!info || list->Add(info) < 0) {
        delete info;
        return SetAllocError(where);
      }
      info->m_iID = id;
      info->m_iParentID = parent;
      info->m_sName = result->m_sName;
      info->m_bGroup = true;
    }
  }
  return true;
}

// Adds one table entry without a parent and one transformation record. Unlike in CreateResultInfo,
// a load default left open (255) means that it is loaded.
bool KxDataFEMInterface::RegisterTransformationResult(KxDatabaseMetaData& metaData,
                                                      const KxFRResult& result)
{
  const int id = AppendResultEntry(result.m_iID, -1, 0, 0);
  KxDataTransformationInfo* info = id < 0 ? nullptr : new (std::nothrow) KxDataTransformationInfo;
  if (!info || metaData.m_apTransformationInfo.Add(info) < 0) {
    delete info;
    return SetAllocError(KX_LOC("KxDataFEMInterface::RegisterTransformationResult()"));
  }
  info->m_iID = id;
  info->m_sName = result.m_sName;
  info->m_bLoadDefault = result.m_ucLoadDefault == 255 ? true : result.m_ucLoadDefault != 0;
  if (result.GetModelIDs()) info->m_aiModelIDs = *result.GetModelIDs();
  return true;
}

bool KxDataFEMInterface::RegisterResults(KxDatabaseMetaData& metaData)
{
  if (!RegisterResultGroupings(metaData)) return false;
  const KxFRList<KxFRResult>& results = m_pReaderMetaData->m_apResults;
  if (m_pReaderInfo) {
    // The flags start from what the reader states about itself; the loop below can only switch
    // them on, through results with mapping 3, 4 or 5.
    m_bElementNodeMapping = m_pReaderInfo->m_bElementNodeMapping;
    m_bElementFaceMapping = m_pReaderInfo->m_bElementFaceMapping;
    m_bElementFaceNodeMapping = m_pReaderInfo->m_bElementFaceNodeMapping;
  }
  for (int i = 0; i < results.GetSize(); i++) {
    const KxFRResult* result = results.GetAt(i);
    if (!result || result->m_bGroup) continue;
    m_bElementNodeMapping = m_bElementNodeMapping || result->m_iMapping == 3;
    m_bElementFaceMapping = m_bElementFaceMapping || result->m_iMapping == 4;
    m_bElementFaceNodeMapping = m_bElementFaceNodeMapping || result->m_iMapping == 5;
  }
  // Each registration appends to the tables and to one metadata list. The registrations
  // of one result do not fail the catalogue: a record that cannot be allocated is missing.
  auto add = [&](const KxFRResult& result, int type, const char16_t* prefix,
                 KxDataResultInfoINPArray& list) {
    KxDataResultInfo* info = CreateResultInfo(result, type, KxString(prefix));
    if (info && list.Add(info) < 0) delete info;
  };
  for (int i = 0; i < results.GetSize(); i++) {
    const KxFRResult* result = results.GetAt(i);
    if (!result || result->m_bGroup) continue;
    const KxFRResult& r = *result;
    // The order of the registrations within a case fixes the component indices that
    // GetComponentIndex counts out, so reordering them changes the meaning of those indices.
    switch (r.m_iKind) {
      case 1:
        add(r, 0, u"", metaData.m_apScalarInfo);
        break;
      case 2:
      case 3:
        // Kind 3 with six components gives X, Y, Z, RX, RY, RZ and All as scalars, then a vector
        // and a displacement record: nine entries in all.
        if (!r.m_bNoComponents) {
          for (const char16_t* p : {u"X", u"Y", u"Z"}) add(r, 0, p, metaData.m_apScalarInfo);
          if (r.m_iNumComponents == 6)
            for (const char16_t* p : {u"RX", u"RY", u"RZ"}) add(r, 0, p, metaData.m_apScalarInfo);
          add(r, 0, u"All", metaData.m_apScalarInfo);
        }
        // A result flagged as having no components keeps its main record only: the vector for kind
        // 2, the displacement for kind 3.
        if (r.m_iKind == 2 || !r.m_bNoComponents) add(r, 1, u"", metaData.m_apVectorInfo);
        if (r.m_iKind == 3) add(r, 2, u"", metaData.m_apDisplacementInfo);
        break;
      case 4:
      case 5:
        // Three components are taken as the plane case, with two principal values; every other
        // count is treated as the full six. Kind 4 also gets vonMises, so it makes 9 entries in
        // the plane case and 14 in the full one, while kind 5 makes 8 and 13.
        if (r.m_iNumComponents == 3) {
          for (const char16_t* p : {u"XX", u"YY", u"XY"}) add(r, 0, p, metaData.m_apScalarInfo);
          if (r.m_iKind == 4) add(r, 0, u"vonMises", metaData.m_apScalarInfo);
          for (const char16_t* p : {u"1st Principal", u"2nd Principal"})
            add(r, 0, p, metaData.m_apScalarInfo);
          for (const char16_t* p : {u"1st Principal", u"2nd Principal"})
            add(r, 1, p, metaData.m_apVectorInfo);
        } else {
          for (const char16_t* p : {u"XX", u"YY", u"ZZ", u"XY", u"YZ", u"ZX"})
            add(r, 0, p, metaData.m_apScalarInfo);
          if (r.m_iKind == 4) add(r, 0, u"vonMises", metaData.m_apScalarInfo);
          for (const char16_t* p : {u"1st Principal", u"2nd Principal", u"3rd Principal"})
            add(r, 0, p, metaData.m_apScalarInfo);
          for (const char16_t* p : {u"1st Principal", u"2nd Principal", u"3rd Principal"})
            add(r, 1, p, metaData.m_apVectorInfo);
        }
        add(r, 4, u"", metaData.m_apTensorInfo);
        break;
      case 6:
        RegisterTransformationResult(metaData, r);
        break;
      case 7:
        add(r, 3, u"", metaData.m_apVisibilityResultInfo);
        break;
      default:
        // Components are named by number starting at 1, so three of them give the prefixes 1, 2
        // and 3. A single component needs no prefix, and a count of 0 or less registers nothing.
        if (r.m_iNumComponents > 1)
          for (int c = 1; c <= r.m_iNumComponents; c++)
            add(r, 0, ~KxString::Formatted(u"%d", c), metaData.m_apScalarInfo);
        else if (r.m_iNumComponents == 1)
          add(r, 0, u"", metaData.m_apScalarInfo);
        break;
    }
  }
  return true;
}
