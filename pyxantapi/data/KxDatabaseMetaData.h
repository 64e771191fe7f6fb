// The catalogue of one database: what the analysis is and which models, states,
// geometries with parts, results of six kinds, transformations, sets, result sections and
// element properties the data source offers, before any of it is loaded. The database
// owns it; its data interface empties and fills it on every open. Nothing here fails:
// searches give null or -1 and lists come out empty.
//
// The thirteen lists own their records and keep the order the interface added them in,
// which is the display order and the order of the metadata document. IDs are unique
// within a list only by convention; every search takes the first match.
#ifndef KXDATABASEMETADATA_H
#define KXDATABASEMETADATA_H

#include "KxDataMetaDataInfo.h"  // the record lists are held by value

class KxDatabase;
class KxIntCoord2D;
class KxIntPairArray;

class KxDatabaseMetaData : public KxObject {
 public:
  explicit KxDatabaseMetaData(KxDatabase* database);
  ~KxDatabaseMetaData() override;
  KxDatabaseMetaData(const KxDatabaseMetaData&) = delete;
  KxDatabaseMetaData& operator=(const KxDatabaseMetaData&) = delete;
  // Every list with a heading before it, each record by its own Dump.
  void Dump() override;

  // Deletes every record; the analysis kind, the four texts and the flag stay.
  void Clear();
  KxDatabase* GetDatabase() const { return m_pDatabase; }

  // ID lists; each empties its output first and gives each ID once unless it says
  // otherwise. Group entries are left out where a list has them.
  void GetStateIDs(KxIntArray& ids) const;
  void GetFEMModelIDs(KxIntArray& ids) const;
  // The union of the geometry records' ID lists in order of first appearance.
  void GetFEMGeometryIDs(KxIntArray& ids) const;
  void GetScalarResultIDs(KxIntArray& ids) const;
  void GetVectorResultIDs(KxIntArray& ids) const;
  void GetDisplacementResultIDs(KxIntArray& ids) const;
  void GetElementResultIDs(KxIntArray& ids) const;
  void GetTransformationIDs(KxIntArray& ids) const;
  // Every set record's ID, duplicates kept.
  void GetSetIDs(KxIntArray& ids) const;
  // (result ID, section ID) per section of each result, (result ID, -1) for a result
  // without sections; each pair once.
  void GetScalarResultSections(KxIntPairArray& pairs) const;
  void GetVectorResultSections(KxIntPairArray& pairs) const;
  void GetDisplacementResultSections(KxIntPairArray& pairs) const;
  void GetAllPartIDs(KxIntArray& ids) const;

  // Records that are not group entries.
  int GetNumStates() const;
  int GetNumScalarResults() const;
  int GetNumVectorResults() const;
  int GetNumDisplacementResults() const;
  int GetNumVisibilityResults() const;
  int GetNumTensorResults() const;
  int GetNumElementResults() const;

  // Positions for tree displays: the selected records in list order, then, with
  // groups, each of their ancestor groups once in ascending group ID. A filter selects
  // by ID (a listed group counts as selected); an empty filter selects nothing.
  static void GetResultIndices(const KxDataResultInfoINPArray& list, bool includeGroups,
                               KxIntArray& positions, const KxIntArray* filter);
  void GetScalarResultIndices(bool includeGroups, KxIntArray& positions,
                              const KxIntArray* filter = nullptr) const;
  void GetVectorResultIndices(bool includeGroups, KxIntArray& positions,
                              const KxIntArray* filter = nullptr) const;
  void GetDisplacementResultIndices(bool includeGroups, KxIntArray& positions,
                                    const KxIntArray* filter = nullptr) const;
  void GetTensorResultIndices(bool includeGroups, KxIntArray& positions,
                              const KxIntArray* filter = nullptr) const;
  void GetElementResultIndices(bool includeGroups, KxIntArray& positions,
                               const KxIntArray* filter = nullptr) const;

  // The first part record with the part ID among the geometry records that apply to
  // the geometry ID (first: geometry ID, second: part ID); null when none has it.
  KxDataFEMPartInfo* FindFEMPartInfo(const KxIntCoord2D& key);
  const KxDataFEMPartInfo* FindFEMPartInfo(const KxIntCoord2D& key) const;

  KxString GetAnalysisTitle() const { return m_sAnalysisTitle; }
  KxString GetAnalysisDescription() const { return m_sAnalysisDescription; }
  KxString GetLoadCaseHeading() const { return m_sLoadCaseHeading; }
  KxString GetOccurrenceHeading() const { return m_sOccurrenceHeading; }
  void SetAnalysisTitle(const KxString& text) { m_sAnalysisTitle = text; }
  void SetAnalysisDescription(const KxString& text) { m_sAnalysisDescription = text; }
  void SetLoadCaseHeading(const KxString& text) { m_sLoadCaseHeading = text; }
  void SetOccurrenceHeading(const KxString& text) { m_sOccurrenceHeading = text; }
  int GetAnalysisType() const { return m_analysisType; }
  void SetAnalysisType(int type) { m_analysisType = type; }
  // "Static", "Transient", "Modal", "Non-Linear", "Other" for 0..4, else "Unknown".
  static KxString AnalysisTypeName(int type);

  int m_analysisType = 1;  // 0 static, 1 transient, 2 modal, 3 non-linear, 4 other
  KxString m_sAnalysisTitle;
  KxString m_sAnalysisDescription;
  KxString m_sLoadCaseHeading;
  KxString m_sOccurrenceHeading;
  // 1 while the data source supplies precomputed scene features, whose results are
  // then not loaded for them.
  int m_bPreComputedFeatures = 0;
  KxDataFEMModelInfoINPArray m_apFEMModelInfo;
  KxDataStateInfoINPArray m_apStateInfo;
  KxDataFEMGeometryInfoINPArray m_apFEMGeometryInfo;
  KxDataResultInfoINPArray m_apScalarInfo;
  KxDataResultInfoINPArray m_apVectorInfo;
  KxDataResultInfoINPArray m_apDisplacementInfo;
  KxDataResultInfoINPArray m_apVisibilityResultInfo;
  KxDataResultInfoINPArray m_apTensorInfo;
  KxDataResultInfoINPArray m_apElementResultInfo;
  KxDataTransformationInfoINPArray m_apTransformationInfo;
  KxDataSetInfoINPArray m_apSetInfo;
  KxDataResultSectionInfoINPArray m_apResultSectionInfo;
  KxDataElementPropertiesINPArray m_apElementPropertyInfo;

 private:
  KxDatabase* m_pDatabase;  // not owned
};

#endif
