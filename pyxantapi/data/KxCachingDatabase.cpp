/*
 * Turns a database's metadata into an XML tree and back. The root element MetaData carries the
 * general values as attributes, and each record becomes a child element named after its list, with
 * ID lists and sub-records nested below it. Small write and read functions handle one record type
 * each, and list helpers apply them and stop at the first failure. Writers and readers are tied
 * together only by the name strings, so a name has to be changed on both sides. Both directions
 * start by clearing their target, and a failure can leave it partly filled.
 */
#include "KxCachingDatabase.h"

#include <new>

#include "KxDatabaseMetaData.h"
#include "KxXmlDocument.h"
#include "KxXmlElement.h"

namespace {

// The maker's namespace of the documents this library writes; readers ignore it.
const char kNamespace[] = "urn:pyxquarn:kxf";

// ---- writing -------------------------------------------------------------------------

TiXmlElement* AddChild(TiXmlNode* parent, const char* name)
{
  // A null result means that no element was added; the callers test for it before setting
  // attributes.
  return KxXmlElement::AddElement(parent, KxString(name), -1, KxString(""));
}

// An ID list as an element without text holding one "Value<n>" child per value.
bool WriteIDs(TiXmlElement* parent, const char* name, const KxIntArray& ids)
{
  return KxXmlElement::WriteIntList(parent, KxString(name), ids);
}

// The overloads pick the attribute form from the type of the field. A string literal as value
// would choose the bool version, because a pointer converts to bool before any class conversion is
// considered, so text has to be passed as a KxString.
void Set(TiXmlElement* e, const char* name, int value)
{
  KxXmlElement::SetAttribute(e, KxString(name), value);
}
void Set(TiXmlElement* e, const char* name, bool value)
{
  KxXmlElement::SetAttribute(e, KxString(name), value);
}
void Set(TiXmlElement* e, const char* name, float value)
{
  KxXmlElement::SetAttribute(e, KxString(name), value);
}
void Set(TiXmlElement* e, const char* name, const KxString& value)
{
  KxXmlElement::SetAttribute(e, KxString(name), value);
}

// Each record writer appends one element to the root and returns false if that fails. The
// attribute calls give no result, so only failed elements and lists are reported.
bool WriteModel(TiXmlElement* root, const KxDataFEMModelInfo& r)
{
  TiXmlElement* e = AddChild(root, "m_apFEMModelInfo");
  if (!e) return false;
  Set(e, "m_iID", r.m_iID);
  Set(e, "m_sName", r.m_sName);
  Set(e, "m_bReadFromInterface", r.m_bReadFromInterface);
  return true;
}

bool WriteState(TiXmlElement* root, const KxDataStateInfo& r)
{
  TiXmlElement* e = AddChild(root, "m_apStateInfo");
  if (!e) return false;
  Set(e, "m_iID", r.m_iID);
  Set(e, "m_iParentID", r.m_iParentID);
  Set(e, "m_bGroup", r.m_bGroup);
  Set(e, "m_sName", r.m_sName);
  Set(e, "m_fReferenceValue", r.m_fReferenceValue);
  Set(e, "m_refType", r.m_refType);
  // Pairs each list with its element name so that one loop writes all five. ReadState has a
  // matching table with setters; a new kind of result needs an entry in both.
  const struct {
    const char* name;
    const KxIntArray* ids;
  } lists[] = {{"m_paiScalarResultIDs", r.GetScalarResultIDs()},
               {"m_paiVectorResultIDs", r.GetVectorResultIDs()},
               {"m_paiDisplacementResultIDs", r.GetDisplacementResultIDs()},
               {"m_paiTensorResultIDs", r.GetTensorResultIDs()},
               {"m_paiElementResultIDs", r.GetElementResultIDs()}};
  // A null list gets no element at all. ReadState calls no setter for a missing element, so the
  // difference between no list and a list survives the round trip.
  for (const auto& list : lists)
    if (list.ids && !WriteIDs(e, list.name, *list.ids)) return false;
  // These two lists are direct members of the record and cannot be null, so they are written
  // unconditionally.
  return WriteIDs(e, "m_aiModelIDs", r.m_aiModelIDs) &&
         WriteIDs(e, "m_aiGeometryIDs", r.m_aiGeometryIDs);
}

bool WriteGeometry(TiXmlElement* root, const KxDataFEMGeometryInfo& r)
{
  TiXmlElement* e = AddChild(root, "m_apFEMGeometryInfo");
  if (!e) return false;
  Set(e, "m_sName", r.m_sName);
  Set(e, "m_sDescription", r.m_sDescription);
  if (!WriteIDs(e, "m_aiIDs", r.m_aiIDs)) return false;
  // Parts are nested inside their geometry's element, which is what ties them to it when reading;
  // no parent ID is stored for them.
  for (int i = 0; i < r.m_apPartInfo.GetSize(); i++) {
    const KxDataFEMPartInfo* part = r.m_apPartInfo[i];
    TiXmlElement* p = part ? AddChild(e, "m_apPartInfo") : nullptr;
    // A null entry counts as a failure and is not skipped, so a written document never silently
    // lacks a part.
    if (!p) return false;
    Set(p, "m_iID", part->m_iID);
    Set(p, "m_sName", part->m_sName);
    Set(p, "m_sDescription", part->m_sDescription);
  }
  return true;
}

bool WriteTransformation(TiXmlElement* root, const KxDataTransformationInfo& r)
{
  TiXmlElement* e = AddChild(root, "m_apTransformationInfo");
  if (!e) return false;
  Set(e, "m_iID", r.m_iID);
  Set(e, "m_sName", r.m_sName);
  Set(e, "m_bLoadDefault", r.m_bLoadDefault);
  return WriteIDs(e, "m_aiModelIDs", r.m_aiModelIDs);
}

bool WriteSet(TiXmlElement* root, const KxDataSetInfo& r)
{
  TiXmlElement* e = AddChild(root, "m_apSetInfo");
  if (!e) return false;
  Set(e, "m_iID", r.m_iID);
  Set(e, "m_sName", r.m_sName);
  Set(e, "m_sDescription", r.m_sDescription);
  Set(e, "m_type", r.m_type);
  // Only the number of items is stored; the items themselves are not part of the metadata
  // document.
  Set(e, "m_iNumItems", r.m_iNumItems);
  return true;
}

bool WriteSection(TiXmlElement* root, const KxDataResultSectionInfo& r)
{
  TiXmlElement* e = AddChild(root, "m_apResultSectionInfo");
  if (!e) return false;
  Set(e, "m_iID", r.m_iID);
  Set(e, "m_sName", r.m_sName);
  return true;
}

bool WriteElementProperty(TiXmlElement* root, const KxDataElementPropertyInfo& r)
{
  TiXmlElement* e = AddChild(root, "m_apElementPropertyInfo");
  if (!e) return false;
  Set(e, "m_iIndex", r.m_iIndex);
  Set(e, "m_sName", r.m_sName);
  // The property names become child elements in list order, and reading in document order restores
  // that order.
  for (int i = 0; i < r.m_apPropertyNames.GetSize(); i++) {
    const KxDataElementPropertyName* name = r.m_apPropertyNames[i];
    TiXmlElement* n = name ? AddChild(e, "m_apPropertyNames") : nullptr;
    if (!n) return false;
    Set(n, "m_iID", name->m_iID);
    Set(n, "m_sName", name->m_sName);
  }
  return true;
}

// Writes every record of a list with `write`; false at a null record or a failed element.
template <class List, class Write>
bool WriteAll(TiXmlElement* root, const List& list, Write write)
{
  // An empty list writes nothing and succeeds. After a failure the elements written so far stay in
  // the document.
  for (int i = 0; i < list.GetSize(); i++)
    if (!list[i] || !write(root, *list[i])) return false;
  return true;
}

// ---- reading -------------------------------------------------------------------------

// Each reader keeps the current value when the attribute is missing or does not parse.
void Get(const TiXmlElement* e, const char* name, int& value)
{
  value = KxXmlElement::GetAttribute(e, KxString(name), value);
}
void Get(const TiXmlElement* e, const char* name, bool& value)
{
  value = KxXmlElement::GetAttribute(e, KxString(name), value);
}
void Get(const TiXmlElement* e, const char* name, float& value)
{
  value = KxXmlElement::GetAttribute(e, KxString(name), value);
}
void Get(const TiXmlElement* e, const char* name, KxString& value)
{
  // The current value goes in as the default, so a record keeps what its constructor set for any
  // attribute the document lacks.
  value = KxXmlElement::GetAttribute(e, KxString(name), value);
}

const TiXmlElement* ListElement(const TiXmlElement* e, const char* name)
{
  return e->FirstChildElement(name);
}

// The list is read only when the element has it; every child counts, whatever its name.
void ReadIDs(const TiXmlElement* e, const char* name, KxIntArray& ids)
{
  const TiXmlElement* list = ListElement(e, name);
  // Leaving early keeps the IDs already in the array; only an element that is present replaces
  // them.
  if (!list) return;
  // Emptied first so that the IDs from the document replace the old ones and are not added behind
  // them.
  ids.Free();
  // The cast is needed because ReadIntList takes a non-const element, while the readers hold the
  // document as const.
  KxXmlElement::ReadIntList(const_cast<TiXmlElement*>(list), &ids);
}

// Visits the elements of that name directly under the parent in document order; false
// as soon as `read` fails (a record that cannot be allocated).
template <class Read>
bool ForEach(const TiXmlElement* parent, const char* name, Read read)
{
  // Siblings with other names are passed over, so the lists may stand in any order, or even be
  // mixed, under the parent. No matching element at all counts as success.
  for (const TiXmlElement* e = parent->FirstChildElement(name); e; e = e->NextSiblingElement(name))
    if (!read(e)) return false;
  return true;
}

// A fresh record appended to the list, or null when it cannot be allocated or stored.
template <class Record, class List>
Record* Append(List& list)
{
  Record* r = new (std::nothrow) Record;
  // A negative result from Add means that the list did not take the record, so it is deleted here
  // to avoid a leak. If the allocation itself failed, Add is not called and null is returned
  // below.
  if (r && list.Add(r) < 0) {
    delete r;
    return nullptr;
  }
  return r;
}

bool ReadState(const TiXmlElement* e, KxDataStateInfoINPArray& list)
{
  // The record joins the list before it is filled. If a setter fails later, the incomplete record
  // therefore stays in the list, and the caller learns of it only from the false result.
  KxDataStateInfo* r = Append<KxDataStateInfo>(list);
  if (!r) return false;
  Get(e, "m_iID", r->m_iID);
  Get(e, "m_iParentID", r->m_iParentID);
  Get(e, "m_bGroup", r->m_bGroup);
  Get(e, "m_sName", r->m_sName);
  Get(e, "m_fReferenceValue", r->m_fReferenceValue);
  Get(e, "m_refType", r->m_refType);
  // All five setters share this signature, which lets the table below hold them as member pointers
  // next to their element names.
  typedef bool (KxDataStateInfo::*Setter)(const KxIntArray*);
  const struct {
    const char* name;
    Setter set;
  } lists[] = {{"m_paiScalarResultIDs", &KxDataStateInfo::SetScalarResultIDs},
               {"m_paiVectorResultIDs", &KxDataStateInfo::SetVectorResultIDs},
               {"m_paiDisplacementResultIDs", &KxDataStateInfo::SetDisplacementResultIDs},
               {"m_paiTensorResultIDs", &KxDataStateInfo::SetTensorResultIDs},
               {"m_paiElementResultIDs", &KxDataStateInfo::SetElementResultIDs}};
  for (const auto& kind : lists) {
    // Tested here although ReadIDs would also cope with a missing element: without the test the
    // setter would be called with an empty array for a list that was never written.
    if (!ListElement(e, kind.name)) continue;
    // A fresh array for each kind keeps the IDs of one list from leaking into the next.
    KxIntArray ids;
    ReadIDs(e, kind.name, ids);
    if (!(r->*kind.set)(&ids)) return false;
  }
  ReadIDs(e, "m_aiModelIDs", r->m_aiModelIDs);
  ReadIDs(e, "m_aiGeometryIDs", r->m_aiGeometryIDs);
  return true;
}

bool ReadGeometry(const TiXmlElement* e, KxDataFEMGeometryInfoINPArray& list)
{
  KxDataFEMGeometryInfo* r = Append<KxDataFEMGeometryInfo>(list);
  if (!r) return false;
  Get(e, "m_sName", r->m_sName);
  Get(e, "m_sDescription", r->m_sDescription);
  ReadIDs(e, "m_aiIDs", r->m_aiIDs);
  // The search starts at this geometry's own element, so the parts of other geometries are not
  // picked up. The lambda copies the pointer r, which stays valid while the list holds the record.
  return ForEach(e, "m_apPartInfo", [r](const TiXmlElement* p) {
    KxDataFEMPartInfo* part = Append<KxDataFEMPartInfo>(r->m_apPartInfo);
    if (!part) return false;
    Get(p, "m_iID", part->m_iID);
    Get(p, "m_sName", part->m_sName);
    Get(p, "m_sDescription", part->m_sDescription);
    return true;
  });
}

// Works like ReadGeometry: the record is appended first, then its nested name elements are read
// into that record's own list.
bool ReadElementProperty(const TiXmlElement* e, KxDataElementPropertiesINPArray& list)
{
  KxDataElementPropertyInfo* r = Append<KxDataElementPropertyInfo>(list);
  if (!r) return false;
  Get(e, "m_iIndex", r->m_iIndex);
  Get(e, "m_sName", r->m_sName);
  return ForEach(e, "m_apPropertyNames", [r](const TiXmlElement* p) {
    KxDataElementPropertyName* name = Append<KxDataElementPropertyName>(r->m_apPropertyNames);
    if (!name) return false;
    Get(p, "m_iID", name->m_iID);
    Get(p, "m_sName", name->m_sName);
    return true;
  });
}

// The order must match the results arrays in WriteMetaDataToXml and ReadMetaDataFromXml, since
// index k picks both the name and the list. With a different order in one of them, vector results,
// for example, would be stored under the scalar name.
const char* const kResultListNames[6] = {"m_apScalarInfo",       "m_apVectorInfo",
                                         "m_apDisplacementInfo", "m_apVisibilityResultInfo",
                                         "m_apTensorInfo",       "m_apElementResultInfo"};

}  // namespace

KxCachingDatabase::KxCachingDatabase()
{
  SetClassName("KxCachingDatabase");
}

KxCachingDatabase::~KxCachingDatabase() {}

bool KxCachingDatabase::WriteMetaDataToXml(KxXmlDocument& document,
                                           const KxDatabaseMetaData& metaData)
{
  // Earlier content of the document is discarded even if the writing fails later.
  document.Clear();
  document.SetDeclaration(KxString("1.0"), KxString("UTF-8"), KxString("yes"));
  TiXmlElement* root =
      KxXmlElement::AddElement(&document, KxString("MetaData"), -1, KxString(kNamespace));
  if (!root) return false;
  Set(root, "m_analysisType", metaData.m_analysisType);
  Set(root, "m_sAnalysisTitle", metaData.m_sAnalysisTitle);
  Set(root, "m_sAnalysisDescription", metaData.m_sAnalysisDescription);
  Set(root, "m_sLoadCaseHeading", metaData.m_sLoadCaseHeading);
  Set(root, "m_sOccurrenceHeading", metaData.m_sOccurrenceHeading);
  // The field is a number but the attribute is a truth value: only 1 is written as true, and
  // reading gives 1 or 0.
  Set(root, "m_bPreComputedFeatures", metaData.m_bPreComputedFeatures == 1);

  if (!WriteAll(root, metaData.m_apFEMModelInfo, WriteModel) ||
      !WriteAll(root, metaData.m_apStateInfo, WriteState) ||
      !WriteAll(root, metaData.m_apFEMGeometryInfo, WriteGeometry))
    return false;
  // The six result lists have the same record type and differ only in their element name, so one
  // function writes them all.
  const KxDataResultInfoINPArray* results[6] = {
      &metaData.m_apScalarInfo,       &metaData.m_apVectorInfo,
      &metaData.m_apDisplacementInfo, &metaData.m_apVisibilityResultInfo,
      &metaData.m_apTensorInfo,       &metaData.m_apElementResultInfo};
  for (int k = 0; k < 6; k++)
    if (!WriteResultInfosToXml(root, KxString(kResultListNames[k]), *results[k])) return false;
  // The chain stops at the first list that fails, so the lists after it are not written.
  return WriteAll(root, metaData.m_apTransformationInfo, WriteTransformation) &&
         WriteAll(root, metaData.m_apSetInfo, WriteSet) &&
         WriteAll(root, metaData.m_apResultSectionInfo, WriteSection) &&
         WriteAll(root, metaData.m_apElementPropertyInfo, WriteElementProperty);
}

bool KxCachingDatabase::WriteResultInfosToXml(TiXmlElement* parent, const KxString& name,
                                              const KxDataResultInfoINPArray& list)
{
  for (int i = 0; i < list.GetSize(); i++) {
    const KxDataResultInfo* r = list[i];
    // A null record leaves e null as well, so one test covers both a missing record and a failed
    // element.
    TiXmlElement* e = r ? KxXmlElement::AddElement(parent, name, -1, KxString("")) : nullptr;
    if (!e) return false;
    Set(e, "m_iID", r->m_iID);
    Set(e, "m_iParentID", r->m_iParentID);
    Set(e, "m_bGroup", r->m_bGroup);
    Set(e, "m_sName", r->m_sName);
    Set(e, "m_resultType", r->m_resultType);
    Set(e, "m_mappingType", r->m_mappingType);
    Set(e, "m_fDefaultScaleFactor", r->m_fDefaultScaleFactor);
    Set(e, "m_sUnit", r->m_sUnit);
    Set(e, "m_bLoadDefault", r->m_bLoadDefault);
    if (!WriteIDs(e, "m_aiResultSectionIDs", r->m_aiResultSectionIDs) ||
        !WriteIDs(e, "m_aiModelIDs", r->m_aiModelIDs))
      return false;
  }
  return true;
}

bool KxCachingDatabase::ReadMetaDataFromXml(KxDatabaseMetaData& metaData,
                                            const KxXmlDocument& document)
{
  // Done before the root is checked, so a document of another kind leaves the metadata empty, not
  // with its former content.
  metaData.Clear();
  const TiXmlElement* root = document.FirstChildElement();
  // Only the name of the root element decides whether the document is accepted; its namespace is
  // not looked at.
  if (!root || root->ValueStr() != "MetaData") return false;
  Get(root, "m_analysisType", metaData.m_analysisType);
  Get(root, "m_sAnalysisTitle", metaData.m_sAnalysisTitle);
  Get(root, "m_sAnalysisDescription", metaData.m_sAnalysisDescription);
  Get(root, "m_sLoadCaseHeading", metaData.m_sLoadCaseHeading);
  Get(root, "m_sOccurrenceHeading", metaData.m_sOccurrenceHeading);
  // Get has no overload that maps a truth value to this numeric field, so the attribute is read by
  // hand. found tells a missing attribute from one that is false, and the field changes only if
  // the attribute was there.
  bool found = false;
  bool features = KxXmlElement::GetAttribute(root, KxString("m_bPreComputedFeatures"),
                                             metaData.m_bPreComputedFeatures != 0, &found);
  if (found) metaData.m_bPreComputedFeatures = features ? 1 : 0;

  // From here on ok carries the result: once it is false, the && in the later steps skips their
  // reading, while records already appended remain in the metadata.
  bool ok = ForEach(root, "m_apFEMModelInfo", [&](const TiXmlElement* e) {
    KxDataFEMModelInfo* r = Append<KxDataFEMModelInfo>(metaData.m_apFEMModelInfo);
    if (!r) return false;
    Get(e, "m_iID", r->m_iID);
    Get(e, "m_sName", r->m_sName);
    Get(e, "m_bReadFromInterface", r->m_bReadFromInterface);
    return true;
  });
  ok = ok && ForEach(root, "m_apStateInfo",
                     [&](const TiXmlElement* e) { return ReadState(e, metaData.m_apStateInfo); });
  ok = ok && ForEach(root, "m_apFEMGeometryInfo", [&](const TiXmlElement* e) {
         return ReadGeometry(e, metaData.m_apFEMGeometryInfo);
       });
  // Same order as kResultListNames and as the array used for writing.
  KxDataResultInfoINPArray* results[6] = {
      &metaData.m_apScalarInfo,       &metaData.m_apVectorInfo,
      &metaData.m_apDisplacementInfo, &metaData.m_apVisibilityResultInfo,
      &metaData.m_apTensorInfo,       &metaData.m_apElementResultInfo};
  // Testing ok in the loop condition ends the reading at the first result list that fails.
  for (int k = 0; k < 6 && ok; k++)
    ok = ReadResultInfosFromXml(root, KxString(kResultListNames[k]), *results[k]);
  ok = ok && ForEach(root, "m_apTransformationInfo", [&](const TiXmlElement* e) {
         KxDataTransformationInfo* r =
             Append<KxDataTransformationInfo>(metaData.m_apTransformationInfo);
         if (!r) return false;
         Get(e, "m_iID", r->m_iID);
         Get(e, "m_sName", r->m_sName);
         Get(e, "m_bLoadDefault", r->m_bLoadDefault);
         ReadIDs(e, "m_aiModelIDs", r->m_aiModelIDs);
         return true;
       });
  ok = ok && ForEach(root, "m_apSetInfo", [&](const TiXmlElement* e) {
         KxDataSetInfo* r = Append<KxDataSetInfo>(metaData.m_apSetInfo);
         if (!r) return false;
         Get(e, "m_iID", r->m_iID);
         Get(e, "m_sName", r->m_sName);
         Get(e, "m_sDescription", r->m_sDescription);
         Get(e, "m_type", r->m_type);
         Get(e, "m_iNumItems", r->m_iNumItems);
         return true;
       });
  ok = ok && ForEach(root, "m_apResultSectionInfo", [&](const TiXmlElement* e) {
         KxDataResultSectionInfo* r =
             Append<KxDataResultSectionInfo>(metaData.m_apResultSectionInfo);
         if (!r) return false;
         Get(e, "m_iID", r->m_iID);
         Get(e, "m_sName", r->m_sName);
         return true;
       });
  ok = ok && ForEach(root, "m_apElementPropertyInfo", [&](const TiXmlElement* e) {
         return ReadElementProperty(e, metaData.m_apElementPropertyInfo);
       });
  // False at this point means that a record could not be allocated, stored or given its result
  // IDs. Missing elements and attributes are no error, so a root without children gives empty
  // lists and true.
  return ok;
}

bool KxCachingDatabase::ReadResultInfosFromXml(const TiXmlElement* parent, const KxString& name,
                                               KxDataResultInfoINPArray& list)
{
  // Element names are plain ASCII.
  char elementName[64];
  // Without a parent, or with a name that cannot be converted, nothing is read and the call still
  // counts as success.
  if (!parent || !name.GetShortChar(elementName, sizeof elementName - 1)) return true;
  // Records are appended behind whatever the list already holds. ReadMetaDataFromXml clears the
  // metadata beforehand; a direct caller who wants only the new records has to empty the list
  // first.
  return ForEach(parent, elementName, [&](const TiXmlElement* e) {
    KxDataResultInfo* r = Append<KxDataResultInfo>(list);
    if (!r) return false;
    Get(e, "m_iID", r->m_iID);
    Get(e, "m_iParentID", r->m_iParentID);
    Get(e, "m_bGroup", r->m_bGroup);
    Get(e, "m_sName", r->m_sName);
    Get(e, "m_resultType", r->m_resultType);
    Get(e, "m_mappingType", r->m_mappingType);
    Get(e, "m_fDefaultScaleFactor", r->m_fDefaultScaleFactor);
    Get(e, "m_sUnit", r->m_sUnit);
    Get(e, "m_bLoadDefault", r->m_bLoadDefault);
    ReadIDs(e, "m_aiResultSectionIDs", r->m_aiResultSectionIDs);
    ReadIDs(e, "m_aiModelIDs", r->m_aiModelIDs);
    return true;
  });
}
