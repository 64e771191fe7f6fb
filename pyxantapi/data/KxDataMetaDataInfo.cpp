/*
 * Implements the operations of the metadata records that go beyond plain field access: copying,
 * ownership of optional parts, sorting of result IDs and diagnostic dumps. Copy constructors set
 * the class name and leave the fields to the assignment operator, so a field missing there is
 * missing from both kinds of copy. The optional ID lists of a state all pass through one helper,
 * which keeps apart an absent list (no restriction) and an empty one (nothing allowed). Dump
 * methods print selected fields, and records that hold other records dump those too.
 */
#include "KxDataMetaDataInfo.h"

#include <new>

#include "KxDatabaseMetaData.h"
#include "KxFrameSetPartAttributes.h"
#include "KxTrace.h"

namespace {

// Label handed to KxReportAllocError along with the function name and line.
const char kMetaDataFile[] = "KxODataMetaData";

// Replaces *list by a copy of ids, or deletes it for null. False (reported under the
// caller's name) when the list cannot be created; it then stays absent.
bool SetIDList(KxIntArray*& list, const KxIntArray* ids, const char* function, int line)
{
  // An absent list and an empty one differ in meaning, so null deletes the object instead of
  // emptying it.
  if (!ids) {
    delete list;
    list = nullptr;
    return true;
  }
  // A caller may pass back the pointer it got from the getter; there is nothing to copy then.
  if (list == ids) return true;
  // An existing list is reused, so a pointer obtained earlier from a getter stays valid and sees
  // the new values. Only a null argument makes it invalid.
  if (!list) list = new (std::nothrow) KxIntArray;
  if (!list) return KxReportAllocError(function, kMetaDataFile, line);
  *list = *ids;
  return true;
}

// IDs 3, 5 and 8 give "3, 5, 8"; an empty list gives an empty text.
KxString Joined(const KxIntArray& ids)
{
  KxString text("");
  for (int i = 0; i < ids.GetCount(); i++) {
    if (i > 0) text += ", ";
    text += KxString(ids[i]);
  }
  return text;
}

}  // namespace

// ---- models ----

KxDataFEMModelInfo::KxDataFEMModelInfo()
{
  SetClassName("KxDataFEMModelInfo");
}

// The base is default-constructed rather than copied, so the class name has to be set here; the
// assignment copies only the record's own fields.
KxDataFEMModelInfo::KxDataFEMModelInfo(const KxDataFEMModelInfo& other) : KxObject()
{
  SetClassName("KxDataFEMModelInfo");
  *this = other;
}

KxDataFEMModelInfo::~KxDataFEMModelInfo() {}

KxDataFEMModelInfo& KxDataFEMModelInfo::operator=(const KxDataFEMModelInfo& other)
{
  m_iID = other.m_iID;
  m_sName = other.m_sName;
  m_bReadFromInterface = other.m_bReadFromInterface;
  return *this;
}

void KxDataFEMModelInfo::Dump()
{
  KxDumpMessage(">>KxDataFEMModelInfo");
  KxDumpMessage("  m_iID:                %d", m_iID);
  KxDumpMessage("  m_sName:              %s", ~m_sName);
  KxDumpMessage("  m_bReadFromInterface: %d", int(m_bReadFromInterface));
}

// ---- states ----

KxDataStateInfo::KxDataStateInfo()
{
  SetClassName("KxDataStateInfo");
}

// The state owns its five lists. A list that was never set is null, which delete accepts.
KxDataStateInfo::~KxDataStateInfo()
{
  delete m_paiScalarResultIDs;
  delete m_paiVectorResultIDs;
  delete m_paiDisplacementResultIDs;
  delete m_paiTensorResultIDs;
  delete m_paiElementResultIDs;
}

// This setter and the four after it differ only in the member they pass. SetIDList takes the
// pointer by reference, so it can create the list or reset the member to null. The function name
// and __LINE__ make a failed allocation traceable to the setter concerned.
bool KxDataStateInfo::SetScalarResultIDs(const KxIntArray* ids)
{
  return SetIDList(m_paiScalarResultIDs, ids, "KxDataStateInfo::SetScalarResultIDs()", __LINE__);
}

bool KxDataStateInfo::SetVectorResultIDs(const KxIntArray* ids)
{
  return SetIDList(m_paiVectorResultIDs, ids, "KxDataStateInfo::SetVectorResultIDs()", __LINE__);
}

bool KxDataStateInfo::SetDisplacementResultIDs(const KxIntArray* ids)
{
  return SetIDList(m_paiDisplacementResultIDs, ids, "KxDataStateInfo::SetDisplacementResultIDs()",
                   __LINE__);
}

bool KxDataStateInfo::SetTensorResultIDs(const KxIntArray* ids)
{
  return SetIDList(m_paiTensorResultIDs, ids, "KxDataStateInfo::SetTensorResultIDs()", __LINE__);
}

bool KxDataStateInfo::SetElementResultIDs(const KxIntArray* ids)
{
  return SetIDList(m_paiElementResultIDs, ids, "KxDataStateInfo::SetElementResultIDs()", __LINE__);
}

void KxDataStateInfo::DeleteScalarResultIDs()
{
  SetScalarResultIDs(nullptr);
}
void KxDataStateInfo::DeleteVectorResultIDs()
{
  SetVectorResultIDs(nullptr);
}
void KxDataStateInfo::DeleteDisplacementResultIDs()
{
  SetDisplacementResultIDs(nullptr);
}
void KxDataStateInfo::DeleteTensorResultIDs()
{
  SetTensorResultIDs(nullptr);
}
void KxDataStateInfo::DeleteElementResultIDs()
{
  SetElementResultIDs(nullptr);
}

bool KxDataStateInfo::SetResultIDs(const KxDatabaseMetaData& metaData, const KxIntArray* ids)
{
  if (!ids) {
    DeleteScalarResultIDs();
    DeleteVectorResultIDs();
    DeleteDisplacementResultIDs();
    DeleteTensorResultIDs();
    DeleteElementResultIDs();
    return true;
  }
  // The order is scalar, vector, displacement, tensor, element. The position in this table is also
  // the index into sorted and must match the five setter calls at the end.
  const KxDataResultInfoINPArray* lists[5] = {
      &metaData.m_apScalarInfo, &metaData.m_apVectorInfo, &metaData.m_apDisplacementInfo,
      &metaData.m_apTensorInfo, &metaData.m_apElementResultInfo};
  KxIntArray sorted[5];
  for (int i = 0; i < ids->GetCount(); i++) {
    int id = (*ids)[i];
    // Visibility results have no list in a state. The test comes first, so an ID that is also in
    // one of the five lists is dropped too.
    if (metaData.m_apVisibilityResultInfo.GetByID(id)) continue;
    int kind = -1;
    int found = 0;
    const KxDataResultInfo* record = nullptr;
    // The search goes on after a hit, because only the full count shows whether an ID is
    // ambiguous. An ID in both the scalar and the vector list ends with found 2 and is dropped;
    // one in the tensor list alone ends with found 1 and kind 3, and goes to sorted[3].
    for (int k = 0; k < 5; k++) {
      if (const KxDataResultInfo* r = lists[k]->GetByID(id)) {
        kind = k;
        record = r;
        found++;
      }
    }
    // The count must be tested before the group flag: with found 0 record is still null.
    if (found != 1 || record->m_bGroup) continue;
    sorted[kind].Add(id);
  }
  // A kind that received no ID still gets a present, empty list. In the lines below the setter
  // stands before "&& ok", so each one runs even after an earlier one failed.
  bool ok = SetScalarResultIDs(&sorted[0]);
  ok = SetVectorResultIDs(&sorted[1]) && ok;
  ok = SetDisplacementResultIDs(&sorted[2]) && ok;
  ok = SetTensorResultIDs(&sorted[3]) && ok;
  ok = SetElementResultIDs(&sorted[4]) && ok;
  return ok;
}

KxString KxDataStateInfo::GetReferenceTypeName() const
{
  switch (m_refType) {
    case 0:
      return KxString("Time");
    case 1:
      return KxString("Frequency");
    case 2:
      return KxString("Load case");
    default:
      return KxString("");
  }
}

void KxDataStateInfo::Dump()
{
  KxDumpMessage(">>KxDataStateInfo");
  KxDumpMessage("  m_iID:          %d", m_iID);
  KxDumpMessage("  m_iParentID:    %d", m_iParentID);
  KxDumpMessage("  m_bGroup:       %d", int(m_bGroup));
  KxDumpMessage("  m_sName:        %s", ~m_sName);
  // The two lists are read as pairs and may differ in length, so the shorter one sets the limit:
  // three models and two geometries print two lines.
  int pairs = m_aiModelIDs.GetCount() < m_aiGeometryIDs.GetCount() ? m_aiModelIDs.GetCount()
                                                                   : m_aiGeometryIDs.GetCount();
  for (int i = 0; i < pairs; i++)
    KxDumpMessage("  Model/Geo map:  Mod: %5d - Geo: %5d", m_aiModelIDs[i], m_aiGeometryIDs[i]);
}

// ---- parts and geometries ----

KxDataFEMPartInfo::KxDataFEMPartInfo()
{
  SetClassName("KxDataFEMPartInfo");
}

KxDataFEMPartInfo::KxDataFEMPartInfo(const KxDataFEMPartInfo& other) : KxObject()
{
  SetClassName("KxDataFEMPartInfo");
  *this = other;
}

KxDataFEMPartInfo::~KxDataFEMPartInfo()
{
  delete m_pPartAttributes;
}

KxDataFEMPartInfo& KxDataFEMPartInfo::operator=(const KxDataFEMPartInfo& other)
{
  // Without this test a self-assignment would delete the attributes it is about to copy from.
  if (&other == this) return *this;
  m_iID = other.m_iID;
  m_sName = other.m_sName;
  m_sDescription = other.m_sDescription;
  if (other.m_pPartAttributes) {
    // The old object is gone before the new one exists, but the next statement overwrites the
    // pointer in either case, so a failed allocation leaves null and no dangling pointer.
    delete m_pPartAttributes;
    m_pPartAttributes = new (std::nothrow) KxFrameSetPartAttributes;
    if (!m_pPartAttributes)
      KxReportAllocError("KxDataFEMPartInfo::operator=()", kMetaDataFile, __LINE__);
    else
      m_pPartAttributes->CopyFrom(*other.m_pPartAttributes);
  }
  return *this;
}

void KxDataFEMPartInfo::SetPartAttributes(KxFrameSetPartAttributes* attributes)
{
  // Deleting when the same object is passed again would leave the member pointing to freed memory.
  // Passing null simply drops the attributes.
  if (attributes != m_pPartAttributes) delete m_pPartAttributes;
  m_pPartAttributes = attributes;
}

void KxDataFEMPartInfo::Dump()
{
  KxDumpMessage("   >>KxDataFEMPartInfo");
  KxDumpMessage("     m_iID:          %d", m_iID);
  KxDumpMessage("     m_sName:        %s", ~m_sName);
  KxDumpMessage("     m_sDescription: %s", ~m_sDescription);
}

KxDataFEMGeometryInfo::KxDataFEMGeometryInfo()
{
  SetClassName("KxDataFEMGeometryInfo");
}

// The part records are not deleted by hand; they go with m_apPartInfo, which owns them.
KxDataFEMGeometryInfo::~KxDataFEMGeometryInfo() {}

KxDataFEMGeometryInfo& KxDataFEMGeometryInfo::operator=(const KxDataFEMGeometryInfo& other)
{
  // The loop below appends to m_apPartInfo up to the size of the source list. On a self-assignment
  // that size would grow with each append and the loop would not reach its end.
  if (&other == this) return *this;
  m_aiIDs = other.m_aiIDs;
  m_sName = other.m_sName;
  m_sDescription = other.m_sDescription;
  for (int i = 0; i < other.m_apPartInfo.GetSize(); i++) {
    const KxDataFEMPartInfo* source = other.m_apPartInfo[i];
    KxDataFEMPartInfo* copy = source ? new (std::nothrow) KxDataFEMPartInfo(*source) : nullptr;
    // A copy that the list cannot take is deleted here, as nothing else owns it. Null entries and
    // failed copies are skipped without a report, so fewer parts may be appended than the source
    // holds.
    if (copy && m_apPartInfo.Add(copy) < 0) delete copy;
  }
  return *this;
}

bool KxDataFEMGeometryInfo::HasGeometryID(int id) const
{
  int n = m_aiIDs.GetCount();
  // With IDs 2 and 5 in the list, 5 gives true and 3 gives false; with no IDs both give true.
  if (n == 0) return true;
  if (n == 1) return m_aiIDs[0] == id;
  return m_aiIDs.Find(id) >= 0;
}

void KxDataFEMGeometryInfo::GetPartIDs(KxIntArray& ids) const
{
  // Emptied even when the record has no parts, so the caller does not keep IDs from an earlier
  // call. Parts 4, 7 and 4 give 4 and 7.
  ids.Free();
  for (int i = 0; i < m_apPartInfo.GetSize(); i++)
    if (m_apPartInfo[i]) ids.AddUnique(m_apPartInfo[i]->m_iID);
}

void KxDataFEMGeometryInfo::Dump()
{
  KxDumpMessage(">>KxDataFEMGeometryInfo");
  // The temporary string from Joined lives until the call has returned, so the text taken from it
  // can be printed. A blank here means the record applies to every geometry.
  KxDumpMessage("  m_iID:          %s", ~Joined(m_aiIDs));
  KxDumpMessage("  m_sName:        %s", ~m_sName);
  KxDumpMessage("  m_sDescription: %s", ~m_sDescription);
  KxDumpMessage(" ");
  for (int i = 0; i < m_apPartInfo.GetSize(); i++)
    if (m_apPartInfo[i]) m_apPartInfo[i]->Dump();
}

// ---- results ----

KxDataResultInfo::KxDataResultInfo()
{
  SetClassName("KxDataResultInfo");
}

KxDataResultInfo::KxDataResultInfo(const KxDataResultInfo& other) : KxObject()
{
  SetClassName("KxDataResultInfo");
  *this = other;
}

KxDataResultInfo::~KxDataResultInfo() {}

// Copies each field of the record, including m_sOrigName. No self-assignment test is made, since
// the record owns nothing through a raw pointer.
KxDataResultInfo& KxDataResultInfo::operator=(const KxDataResultInfo& other)
{
  m_iID = other.m_iID;
  m_iParentID = other.m_iParentID;
  m_bGroup = other.m_bGroup;
  m_sName = other.m_sName;
  m_sOrigName = other.m_sOrigName;
  m_resultType = other.m_resultType;
  m_mappingType = other.m_mappingType;
  m_aiResultSectionIDs = other.m_aiResultSectionIDs;
  m_aiModelIDs = other.m_aiModelIDs;
  m_fDefaultScaleFactor = other.m_fDefaultScaleFactor;
  m_sUnit = other.m_sUnit;
  m_bLoadDefault = other.m_bLoadDefault;
  return *this;
}

// Sets m_sName only; m_sOrigName keeps what it had.
void KxDataResultInfo::SetDerivedName(int operation, const KxString& sourceName)
{
  static const char16_t* const prefixes[] = {u"X ",
                                             u"Y ",
                                             u"Z ",
                                             u"All ",
                                             u"XX ",
                                             u"YY ",
                                             u"ZZ ",
                                             u"XY ",
                                             u"YZ ",
                                             u"ZX ",
                                             u"vonMises ",
                                             u"1st Principal ",
                                             u"2nd Principal ",
                                             u"3rd Principal ",
                                             u"1st Principal ",
                                             u"2nd Principal ",
                                             u"3rd Principal "};
  // The table has 17 entries for operations 1 to 17, so its length and this bound must change
  // together. Operation 11 reads index 10, and "Stress" becomes "vonMises Stress"; 0 or 18 leaves
  // "Stress". Operations 12 and 15 share a prefix, so the name does not tell them apart.
  const bool prefixed = operation >= 1 && operation <= 17;
  m_sName = prefixed ? KxString(prefixes[operation - 1]) + sourceName : sourceName;
}

int KxDataResultInfo::GetNumComponents() const
{
  // The tensor is type 4, not 3: type 3 is visibility and falls to the default with the unknown
  // types.
  switch (m_resultType) {
    case 0:
      return 1;
    case 1:
    case 2:
      return 3;
    case 4:
      return 6;
    default:
      return 0;
  }
}

void KxDataResultInfo::Dump()
{
  KxDumpMessage(">>KxDataResultInfo");
  KxDumpMessage("  m_iID:          %d", m_iID);
  KxDumpMessage("  m_iParentID:    %d", m_iParentID);
  KxDumpMessage("  m_bGroup:       %d", int(m_bGroup));
  KxDumpMessage("  m_sName:        %s", ~m_sName);
  KxDumpMessage("  m_sOrigName:    %s", ~m_sOrigName);
  KxDumpMessage("  m_resultType:   %d", m_resultType);
  // An empty section list means no restriction, so it is printed as ALL rather than as a blank.
  KxString sections =
      m_aiResultSectionIDs.GetCount() == 0 ? KxString("ALL") : Joined(m_aiResultSectionIDs);
  KxDumpMessage("  m_aiSectionIDs:   %s", ~sections);
}

// ---- sets, transformations, sections, element properties ----

KxDataSetInfo::KxDataSetInfo()
{
  SetClassName("KxDataSetInfo");
}

KxDataSetInfo::~KxDataSetInfo() {}

void KxDataSetInfo::Dump()
{
  KxDumpMessage(">>KxDataSetInfo");
  KxDumpMessage("  m_iID:          %d", m_iID);
  KxDumpMessage("  m_sName:        %s", ~m_sName);
  KxDumpMessage("  m_sDescription: %s", ~m_sDescription);
  KxDumpMessage("  m_type:\t\t %d", m_type);
  // Shows 2147483647 as long as the items have not been counted.
  KxDumpMessage("  m_iNumItems:    %d", m_iNumItems);
}

KxDataTransformationInfo::KxDataTransformationInfo()
{
  SetClassName("KxDataTransformationInfo");
}

KxDataTransformationInfo::~KxDataTransformationInfo() {}

// Leaves out m_aiModelIDs and m_bLoadDefault.
void KxDataTransformationInfo::Dump()
{
  KxDumpMessage(">>KxDataTransformationInfo");
  KxDumpMessage("  m_iID:          %d", m_iID);
  KxDumpMessage("  m_sName:        %s", ~m_sName);
}

KxDataResultSectionInfo::KxDataResultSectionInfo()
{
  SetClassName("KxDataResultSectionInfo");
}

KxDataResultSectionInfo::~KxDataResultSectionInfo() {}

void KxDataResultSectionInfo::Dump()
{
  KxDumpMessage(">>KxDataResultSectionInfo");
  KxDumpMessage("  m_iID:          %d", m_iID);
  KxDumpMessage("  m_sName:        %s", ~m_sName);
}

KxDataElementPropertyName::KxDataElementPropertyName()
{
  SetClassName("KxDataElementPropertyName");
}

KxDataElementPropertyName::~KxDataElementPropertyName() {}

void KxDataElementPropertyName::Dump()
{
  KxDumpMessage("   >>KxDataElementPropertyName");
  KxDumpMessage("     m_iID:          %d", m_iID);
  KxDumpMessage("     m_sName:        %s", ~m_sName);
}

KxDataElementPropertyInfo::KxDataElementPropertyInfo()
{
  SetClassName("KxDataElementPropertyInfo");
}

KxDataElementPropertyInfo::~KxDataElementPropertyInfo() {}

// The names of the property follow its own lines, indented further by their own Dump; null entries
// are skipped.
void KxDataElementPropertyInfo::Dump()
{
  KxDumpMessage(">>KxDataElementPropertyInfo");
  KxDumpMessage("  m_iIndex:       %d", m_iIndex);
  KxDumpMessage("  m_sName:        %s", ~m_sName);
  KxDumpMessage(" ");
  for (int i = 0; i < m_apPropertyNames.GetSize(); i++)
    if (m_apPropertyNames[i]) m_apPropertyNames[i]->Dump();
}
