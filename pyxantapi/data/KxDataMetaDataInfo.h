// The description records of a database's metadata: models, states, geometries with
// their parts, results, sets, transformations, result sections and element properties.
// A data interface creates and fills them while it reads a file's metadata; the
// database, the frame generator, the panels and the exporters read them. The members
// are the records' plain fields (their names are also the names under which the
// metadata document stores them); only the operations below do more than read or write
// one field.
//
// An empty ID list means "all" where a field says so: an empty section list puts no
// section restriction on a result, an empty geometry-ID list makes a geometry record
// apply to every geometry.
#ifndef KXDATAMETADATAINFO_H
#define KXDATAMETADATAINFO_H

#include "KxArray.h"           // ID lists held by value
#include "KxObject.h"          // base class
#include "KxOTemplateArray.h"  // owning record lists
#include "KxString.h"          // names

class KxDatabaseMetaData;
class KxFrameSetPartAttributes;

class KxDataFEMModelInfo : public KxObject {
 public:
  KxDataFEMModelInfo();
  KxDataFEMModelInfo(const KxDataFEMModelInfo& other);
  ~KxDataFEMModelInfo() override;
  KxDataFEMModelInfo& operator=(const KxDataFEMModelInfo& other);
  void Dump() override;
  int GetID() const { return m_iID; }
  KxString GetName() const { return m_sName; }

  int m_iID = -1;
  KxString m_sName;
  bool m_bReadFromInterface = false;
};

// One state, or a group entry gathering states. An absent per-kind result list leaves
// the state unrestricted for that kind; a present one, even empty, limits it to the
// listed IDs.
class KxDataStateInfo : public KxObject {
 public:
  KxDataStateInfo();
  ~KxDataStateInfo() override;
  KxDataStateInfo(const KxDataStateInfo&) = delete;
  KxDataStateInfo& operator=(const KxDataStateInfo&) = delete;
  void Dump() override;
  int GetID() const { return m_iID; }
  KxString GetName() const { return m_sName; }

  // Null deletes the list; otherwise the values are copied into the list, created when
  // absent. False only when the list cannot be created (reported, list stays absent).
  bool SetScalarResultIDs(const KxIntArray* ids);
  bool SetVectorResultIDs(const KxIntArray* ids);
  bool SetDisplacementResultIDs(const KxIntArray* ids);
  bool SetTensorResultIDs(const KxIntArray* ids);
  bool SetElementResultIDs(const KxIntArray* ids);
  KxIntArray* GetScalarResultIDs() const { return m_paiScalarResultIDs; }
  KxIntArray* GetVectorResultIDs() const { return m_paiVectorResultIDs; }
  KxIntArray* GetDisplacementResultIDs() const { return m_paiDisplacementResultIDs; }
  KxIntArray* GetTensorResultIDs() const { return m_paiTensorResultIDs; }
  KxIntArray* GetElementResultIDs() const { return m_paiElementResultIDs; }
  void DeleteScalarResultIDs();
  void DeleteVectorResultIDs();
  void DeleteDisplacementResultIDs();
  void DeleteTensorResultIDs();
  void DeleteElementResultIDs();
  // Sorts a mixed ID list into the five kinds by the metadata's result lists. IDs that
  // are visibility results, found in more than one kind, group entries or found nowhere
  // are dropped; every kind ends restricted (possibly to nothing). Null unrestricts all
  // five. False when a list cannot be created.
  bool SetResultIDs(const KxDatabaseMetaData& metaData, const KxIntArray* ids);
  // "Time", "Frequency", "Load case", or empty for another kind.
  KxString GetReferenceTypeName() const;

  int m_iID = -1;
  int m_iParentID = -1;
  bool m_bGroup = false;
  KxString m_sName;
  float m_fReferenceValue = 0.0f;
  int m_refType = 0;  // 0 time, 1 frequency, 2 load case
  KxIntArray m_aiModelIDs;
  KxIntArray m_aiGeometryIDs;  // the i-th model of the state uses the i-th geometry

 private:
  KxIntArray* m_paiScalarResultIDs = nullptr;
  KxIntArray* m_paiVectorResultIDs = nullptr;
  KxIntArray* m_paiDisplacementResultIDs = nullptr;
  KxIntArray* m_paiTensorResultIDs = nullptr;
  KxIntArray* m_paiElementResultIDs = nullptr;
};

class KxDataFEMPartInfo : public KxObject {
 public:
  KxDataFEMPartInfo();
  // Starts without attributes, then assigns: it has a copy exactly when the source has.
  KxDataFEMPartInfo(const KxDataFEMPartInfo& other);
  ~KxDataFEMPartInfo() override;
  // ID, name and description; a copy of the source's attributes when it has some (the
  // record's own attributes stay when it has none). When the copy cannot be allocated
  // the record is left without attributes (reported).
  KxDataFEMPartInfo& operator=(const KxDataFEMPartInfo& other);
  void Dump() override;
  int GetID() const { return m_iID; }
  KxString GetName() const { return m_sName; }

  // Takes ownership; the object held before is deleted unless it is the same.
  void SetPartAttributes(KxFrameSetPartAttributes* attributes);
  KxFrameSetPartAttributes* GetPartAttributes() { return m_pPartAttributes; }
  const KxFrameSetPartAttributes* GetPartAttributes() const { return m_pPartAttributes; }

  int m_iID = -1;
  KxString m_sName;
  KxString m_sDescription;

 private:
  KxFrameSetPartAttributes* m_pPartAttributes = nullptr;
};

class KxDataFEMPartInfoINPArray : public KxTemplateINPArray_NRP<KxDataFEMPartInfo*> {};

class KxDataFEMGeometryInfo : public KxObject {
 public:
  KxDataFEMGeometryInfo();
  ~KxDataFEMGeometryInfo() override;
  // Replaces IDs, name and description and appends copies of the source's part records;
  // meant for fresh records.
  KxDataFEMGeometryInfo& operator=(const KxDataFEMGeometryInfo& other);
  void Dump() override;
  KxString GetName() const { return m_sName; }

  // True for an empty ID list (the record applies to every geometry).
  bool HasGeometryID(int id) const;
  // The part IDs in list order, each once; the output is emptied first.
  void GetPartIDs(KxIntArray& ids) const;

  KxIntArray m_aiIDs;
  KxString m_sName;
  KxString m_sDescription;
  KxDataFEMPartInfoINPArray m_apPartInfo;
};

// One result, or a group entry, of one of the six result lists.
class KxDataResultInfo : public KxObject {
 public:
  KxDataResultInfo();
  KxDataResultInfo(const KxDataResultInfo& other);
  ~KxDataResultInfo() override;
  KxDataResultInfo& operator=(const KxDataResultInfo& other);
  void Dump() override;
  int GetID() const { return m_iID; }
  KxString GetName() const { return m_sName; }

  // 1 scalar, 3 vector and displacement, 6 tensor, 0 otherwise (visibility included).
  int GetNumComponents() const;
  // The name of a result derived from `sourceName` by the derive operation: "X ", "Y ",
  // "Z " (1-3), "All " (4), "XX " … "ZX " (5-10), "vonMises " (11), "1st/2nd/3rd
  // Principal " (12-14 and 15-17) before the source's name; the name alone otherwise.
  void SetDerivedName(int operation, const KxString& sourceName);

  int m_iID = -1;
  int m_iParentID = -1;
  bool m_bGroup = false;
  KxString m_sName;
  KxString m_sOrigName;  // as the data interface gave it; not stored in documents
  int m_resultType = 0;  // 0 scalar, 1 vector, 2 displacement, 3 visibility, 4 tensor
  int m_mappingType = 99;
  KxIntArray m_aiResultSectionIDs;
  KxIntArray m_aiModelIDs;
  float m_fDefaultScaleFactor = 1.0f;
  KxString m_sUnit;
  bool m_bLoadDefault = false;
};

class KxDataSetInfo : public KxObject {
 public:
  KxDataSetInfo();
  ~KxDataSetInfo() override;
  void Dump() override;
  int GetID() const { return m_iID; }
  KxString GetName() const { return m_sName; }

  int m_iID = -1;
  KxString m_sName;
  KxString m_sDescription;
  int m_type = 0;
  int m_iNumItems = 2147483647;  // not counted yet
};

class KxDataTransformationInfo : public KxObject {
 public:
  KxDataTransformationInfo();
  ~KxDataTransformationInfo() override;
  void Dump() override;
  int GetID() const { return m_iID; }
  KxString GetName() const { return m_sName; }

  int m_iID = -1;
  KxString m_sName;
  KxIntArray m_aiModelIDs;
  bool m_bLoadDefault = false;
};

class KxDataResultSectionInfo : public KxObject {
 public:
  KxDataResultSectionInfo();
  ~KxDataResultSectionInfo() override;
  void Dump() override;
  int GetID() const { return m_iID; }
  KxString GetName() const { return m_sName; }

  int m_iID = -1;
  KxString m_sName;
};

class KxDataElementPropertyName : public KxObject {
 public:
  KxDataElementPropertyName();
  ~KxDataElementPropertyName() override;
  void Dump() override;
  int GetID() const { return m_iID; }
  KxString GetName() const { return m_sName; }

  int m_iID = -1;
  KxString m_sName;
};

class KxDataElementPropertyNameINPArray
    : public KxTemplateINPArray_NRP<KxDataElementPropertyName*> {};

class KxDataElementPropertyInfo : public KxObject {
 public:
  KxDataElementPropertyInfo();
  ~KxDataElementPropertyInfo() override;
  void Dump() override;
  int GetID() const { return m_iIndex; }
  KxString GetName() const { return m_sName; }

  int m_iIndex = -1;  // the property's index at the data interface
  KxString m_sName;
  KxDataElementPropertyNameINPArray m_apPropertyNames;
};

class KxDataFEMModelInfoINPArray : public KxTemplateINPArray_NRP<KxDataFEMModelInfo*> {};
class KxDataStateInfoINPArray : public KxTemplateINPArray_NRP<KxDataStateInfo*> {};
class KxDataFEMGeometryInfoINPArray : public KxTemplateINPArray_NRP<KxDataFEMGeometryInfo*> {};
class KxDataResultInfoINPArray : public KxTemplateINPArray_NRP<KxDataResultInfo*> {};
class KxDataTransformationInfoINPArray : public KxTemplateINPArray_NRP<KxDataTransformationInfo*> {
};
class KxDataSetInfoINPArray : public KxTemplateINPArray_NRP<KxDataSetInfo*> {};
class KxDataResultSectionInfoINPArray : public KxTemplateINPArray_NRP<KxDataResultSectionInfo*> {};
class KxDataElementPropertiesINPArray : public KxTemplateINPArray_NRP<KxDataElementPropertyInfo*> {
};

#endif
