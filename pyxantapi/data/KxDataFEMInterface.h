// The data interface through which every solver file that has a reader reaches the
// result database. It drives exactly one KxFEMReader and translates the reader's exchange
// records into the data model: the metadata, geometries of parts with their own element
// blocks and compacted nodes, and item sets. The reader never sees the data model.
//
// Identifiers the interface hands out:
//   model IDs    = reader geometry IDs;
//   geometry IDs = positions in the (reader geometry, variant) pair table;
//   part IDs     = geometry-info index x 1000000 + the group's running start + (0 for an
//                  ungrouped group, the name position within a grouped one) -- the same
//                  numbers in the metadata part records and in the loaded parts;
//   state and set IDs are the reader's; result IDs are positions in the result tables.
// They stay valid until the next GetMetaData or Close.
//
// Reader contract beyond KxFEMReader's: a reader answering a geometry request with a
// group filter keeps every group position in its answer (the element group at position
// g always belongs to group g of the reader geometry); the groups outside the filter
// may be empty and are not turned into parts. Everything a reader delivers is checked
// before use: a connectivity entry outside its node group, a type outside 0..22, a
// missing node group, a group-by column the element group lacks, more element groups
// than the geometry has groups and a grouping value without a property name fail the
// request with 1007 and a message.
#ifndef KXDATAFEMINTERFACE_H
#define KXDATAFEMINTERFACE_H

#include "KxDataFEMElements.h"  // base class of the element block
#include "KxDataInterface.h"    // base class

class KxDataFEMPart;
class KxDataResultInfo;
class KxDataResultInfoINPArray;
class KxFEMReader;
class KxFRElementGroup;
struct KxFRGeometry;
struct KxFRGeometryGroup;
class KxFRGeometrySpec;
class KxFRNodeGroup;
class KxFRResult;
struct KxFEMReaderInfo;
struct KxFRMetaData;

// The element block of a part made by the FEM interface: besides the elements, where
// each element-node entry, face and face node of the part sits in its element group's
// numbering, which per-element-node and per-face results are addressed by.
class KxDataFEMInterfaceElements : public KxDataFEMElements {
 public:
  KxDataFEMInterfaceElements();

  void Clear() override;
  KxDataFEMElements* Clone() const override;

  // Each takes ownership; the array held before is deleted unless it is the same.
  void SetElementNodeIndices(KxIntArray* indices);
  void SetElementFaceIndices(KxIntArray* indices);
  void SetElementFaceNodeIndices(KxIntArray* indices);
  KxIntArray* GetElementNodeIndices() const { return m_paiElementNodeIndices; }
  KxIntArray* GetElementFaceIndices() const { return m_paiElementFaceIndices; }
  KxIntArray* GetElementFaceNodeIndices() const { return m_paiElementFaceNodeIndices; }

 protected:
  ~KxDataFEMInterfaceElements() override;

 private:
  KxIntArray* m_paiElementNodeIndices = nullptr;
  KxIntArray* m_paiElementFaceIndices = nullptr;
  KxIntArray* m_paiElementFaceNodeIndices = nullptr;
};

class KxDataFEMInterface : public KxDataInterface {
 public:
  // Takes ownership of the reader, binds it and asks it for its description; a failure
  // there is recorded and the object is still usable as a prototype only.
  KxDataFEMInterface(KxFEMReader* reader, int interfaceType, KxPyxantAPIInstance* instance);
  ~KxDataFEMInterface() override;

  KxFileTypeInfo GetFileFilter() override;
  bool IsKnownDatabaseType(const KxStringArray& fileNames) override;
  KxDataInterface* CreateInterface(KxPyxantAPIInstance* instance) override;
  bool Open(const KxStringArray& fileNames, KxProgress* progress) override;
  bool OpenMultiFile(const KxStringArray& fileNames, KxProgress* progress) override;
  bool Close() override;
  bool OpenFile() override { return true; }
  bool CloseFile() override { return true; }
  bool GetMetaData(KxDatabaseMetaData* metaData, KxProgress* progress) override;
  bool GetGeometry(const KxFEMGeometrySpec& spec, KxDataFEMGeometry* geometry,
                   KxProgress* progress) override;
  bool GetSet(const KxFEMSetSpec& spec, KxDataSet* set, KxProgress* progress) override;
  bool GetScalar(const KxFEMResultSpec& spec, KxDataScalarResult* result,
                 KxProgress* progress) override;
  bool GetVector(const KxFEMResultSpec& spec, KxDataVectorResult* result,
                 KxProgress* progress) override;
  bool GetDisplacement(const KxFEMResultSpec& spec, KxDataDisplacements* result,
                       KxProgress* progress) override;
  bool GetVisibility(const KxFEMResultSpec& spec, KxDataVisibilityResult* result,
                     KxProgress* progress) override;
  bool GetTensor(const KxFEMResultSpec& spec, KxDataTensorResult* result,
                 KxProgress* progress) override;
  bool GetTransformations(const KxFEMResultSpec& spec, KxDataTransformations* result,
                          KxProgress* progress) override;
  // Result values of items over states: answered by the reader when its description
  // says so, else computed here from whole results per state.
  bool Query(const KxFEMQuerySpec& spec, KxDataValueCollection* values,
             KxProgress* progress) override;
  bool GetInitialGeometry() override;
  bool GetLowResGeometry() override;
  bool GetProperties(KxPropertyGroup* properties) override;

  KxFEMReader* GetFEMReader() { return m_pFEMReader; }
  const KxFEMReader* GetFEMReader() const { return m_pFEMReader; }
  const KxFEMReaderInfo* GetReaderInfo() const { return m_pReaderInfo; }
  const KxFRMetaData* GetReaderMetaData() const { return m_pReaderMetaData; }

  // The reader group number holding a metadata part; -1 when none.
  int GetPartIndexOfElementIndex(int geometryID, int partID) const;
  // The first part number of each group of a reader geometry (the group's running start),
  // then the total; false when the geometry is unknown.
  bool GetGroupPartStarts(int readerGeometryID, KxIntArray& starts) const;
  // The metadata geometry ID of a (reader geometry, variant) pair; -1 when none.
  int FindGeometryID(int readerGeometryID, int variant) const;
  // The component index of a metadata result ID: its position among the IDs that share
  // its reader result.
  int GetComponentIndex(int resultID) const;
  int GetNumResultIDs() const { return m_aiResultFEMReaderIDs.GetCount(); }
  int GetResultFEMReaderID(int resultID) const;

  // One value of a reader item (e floats) for component index d of a reader result kind:
  // the component itself, the magnitude ("All"), von Mises or a principal value; FLT_MAX
  // where the kind does not derive it. With engineering set the item is a strain whose
  // shear components are engineering strains: its invariants are those of the tensor,
  // of half those shears.
  static float GetComponentValue(const float* values, int e, int d, int kind,
                                 bool engineering = false);
  // Whether a reader result is a tensor whose stored shears are engineering strains.
  static bool HasEngineeringShears(const KxFRResult& result);
  // The items of a part for a mapping: the index list into the group's block (null: the
  // items in order), the item count and the block index (node group for mapping 1, else
  // element group). False for another mapping or a part without the data.
  static bool GetPartItems(const KxDataFEMPart& part, int mapping, const int** indices, int* count,
                           int* block);

  // Where an item of a part sits in its group's value block for a mapping: the block
  // index, the part's item count for the mapping, and the position. False (outputs -1)
  // for a negative or too large item index, a sub-index beyond the item, a mapping
  // other than 1 to 5 or a part without the data.
  static bool GetItemValueIndex(int mapping, const KxDataFEMPart& part, int item,
                                unsigned char subIndex, int* block, int* count, int* position);

  // Reader result registration, public for the tests of the catalogue.
  KxDataResultInfo* CreateResultInfo(const KxFRResult& result, int resultType,
                                     const KxString& prefix);
  bool RegisterResultGroupings(KxDatabaseMetaData& metaData);

 private:
  void ClearReaderData();
  bool PerformReaderQuery(KxFEMQuerySpec& spec, KxDataValueCollection& values,
                          KxProgress* progress);
  bool PerformInterfaceQuery(KxFEMQuerySpec& spec, KxDataValueCollection& values,
                             KxProgress* progress);
  // Adds the record of one item, result and state from the item's floats.
  void AddQueryValue(KxDataValueCollection& values, const KxFEMQuerySpec& spec,
                     const KxFEMQueryItem& item, int resultID, int stateID, const float* floats,
                     int count);
  bool IsReady() const;
  const KxFRResult* FindReaderResult(int readerID) const;
  bool BuildGeometryPartInfo(class KxDataFEMGeometryInfo& info, const KxFRGeometry& geometry);
  bool RegisterResults(KxDatabaseMetaData& metaData);
  bool RegisterTransformationResult(KxDatabaseMetaData& metaData, const KxFRResult& result);
  int AppendResultEntry(int readerID, int parent, int group, int valueKind);
  int FirstResultIDOf(int readerID) const;
  const KxFRGeometry* FindReaderGeometry(int readerGeometryID) const;
  int GetGeometryInfoBase(int readerGeometryID) const;
  bool CreateReaderGeometrySpec(const KxFEMGeometrySpec& spec, KxFRGeometrySpec& request);
  // Checks the reader's element group against its node group; false with 1007.
  bool CheckElementGroup(const KxFRElementGroup& group, int index, int numNodes,
                         const int* connectivity);
  // Element lists per part of a grouped element group (null for an ungrouped one and for
  // a grouped one whose elements all make one part), with the name position of each part.
  bool GetPartElements(const KxFRElementGroup& group, const KxFRGeometryGroup& readerGroup,
                       int readerGeometryID, KxIntArray*& lists, int& numParts,
                       KxIntArray& positions);
  KxDataFEMInterfaceElements* BuildPartElements(const KxFRElementGroup& group,
                                                const int* connectivity, const int* elements,
                                                int count);
  KxDataFEMPart* CreatePart(const KxFRNodeGroup& nodes, const KxFRElementGroup& group,
                            const int* connectivity, const int* elements, int count, int* markers,
                            int partNumber);

  KxFEMReader* m_pFEMReader = nullptr;        // owned
  KxFEMReaderInfo* m_pReaderInfo = nullptr;   // owned
  KxFRMetaData* m_pReaderMetaData = nullptr;  // owned
  KxIntArray m_aiResultFEMReaderIDs;
  KxIntArray m_aiResultParentIDs;
  KxIntArray m_aiResultGroupFlags;
  KxIntArray m_aiResultValueKinds;
  KxIntArray m_aiGeoInfoFEMReaderIDs;
  KxIntArray m_aiGeometryModelIDs;
  KxIntArray m_aiGeometryVariantIDs;
  bool m_bElementNodeMapping = false;
  bool m_bElementFaceMapping = false;
  bool m_bElementFaceNodeMapping = false;
};

#endif
