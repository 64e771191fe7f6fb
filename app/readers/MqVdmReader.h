// The application's generic solver reader over the FE kit. A thin reader per solver
// format opens its file through the embedded access layer with its kit library and then
// calls Init, which describes the file's results once: one VdmResultInfo per result
// dataset, the states as (load case, step) keys numbered from 1000, the result groups the
// data model sees as results, and the result-section sets of layered results. Metadata,
// sets and section values are answered from those descriptions.
#ifndef MQVDMREADER_H
#define MQVDMREADER_H

#include <memory>
#include <unordered_map>
#include <vector>

#include "KxArray.h"
#include "KxFRDataValueCollection.h"
#include "KxFEMReader.h"
#include "KxFRRecords.h"
#include "KxIntPair.h"
#include "KxOTemplateArray.h"
#include "MqVdmAccessLayer.h"
#include "VdmResultInfo.h"
#include "VdmResultSection.h"

// One distinct (load case, step) pair of the file's result datasets.
struct VdmStateKey {
  int iStateID = -1;  // 1000 + position in the reader's ascending list
  int iLoadCase = 0;
  int iStep = 0;
};

class VdmResultInfoPtrArray
    : public KxAEX<VdmResultInfo*, KxANRC<VdmResultInfo*>, KxADP*, KxANP<VdmResultInfo*, KxADP*>> {
};
class VdmStateKeyPtrArray
    : public KxAEX<VdmStateKey*, KxANRC<VdmStateKey*>, KxADP*, KxANP<VdmStateKey*, KxADP*>> {};

class MqVdmReader : public KxFEMReader {
 public:
  MqVdmReader();
  ~MqVdmReader() override;

  bool GetReaderInfo(KxFEMReaderInfo& info) override;
  // Completes the opening after a thin reader has opened the file through the layer.
  bool Init(const KxStringArray& fileNames, KxProgress* progress) override;
  // Appends every file with the reader ID's kit library, then runs Init.
  bool InitMultiFile(const KxStringArray& fileNames, int readerId, KxProgress* progress) override;
  bool Close() override;
  bool GetMetaData(KxFRMetaData& metaData, KxProgress* progress) override;
  // One node group and one element group: the reader has one geometry.
  bool GetGeometry(const KxFRGeometrySpec& spec, KxFRGeometryData& data,
                   KxProgress* progress) override;
  // One block of the result in the state, of one section layer when a section is asked.
  bool GetResults(const KxFRResultSpec& spec, KxFRResultData& data, KxProgress* progress) override;
  // One block of a vector per node, placed by node index: the first three values of the
  // node's entity, zeros for nodes without data and missing components.
  bool GetDisplacements(const KxFRResultSpec& spec, KxFRDisplacementData& data,
                        KxProgress* progress) override;
  bool GetSet(int setID, KxFRSet& set, KxProgress* progress) override;
  // One read per state and result, of the queried entities only; one record per item.
  bool QueryResult(const KxFRQuerySpec& spec, KxFRDataValueCollection& values,
                   KxProgress* progress) override;
  int GetReaderKind() override { return 1; }

  virtual bool ReservedQuery() { return false; }
  virtual void GetTitles(KxFRMetaData& metaData);
  // "X.N" and "NID.N" as the node group; 1105 "Error reading nodes" when either is missing
  // or does not hold one entry per node.
  virtual bool GetNodes(KxFRGeometryData& geometry, KxProgress* progress);
  // The element group, its arrays read into the group's own storage.
  virtual bool GetElements(KxFRGeometryData& geometry, KxProgress* progress);
  virtual bool GetSets(KxFRList<KxFRSetInfo>& sets);
  virtual bool GetElementPropertyInfo(KxFRList<KxFRElementProperty>& properties);
  // The part ID of every element as the group's property column 0.
  virtual bool GetElementProperties(KxFRElementGroup& group);
  virtual bool GetResultInfos(KxFRList<KxFRResult>& results);
  virtual bool GetResultSectionInfos(KxFRList<KxFRResultSection>& sections);
  virtual bool GetStateInfos(KxFRList<KxFRState>& states);
  virtual KxString GetResultDisplayName(const KxString& contents) { return contents; }
  virtual bool UseStepNumbersOnly() { return false; }
  // Whether load cases keep the ids the file gives them (a file's subcases 10 and 20 named
  // so), rather than being counted from the lowest one.
  virtual bool KeepsLoadCaseIds() { return false; }
  virtual bool SuppressLoadCaseGroups() { return false; }
  virtual KxString GetLoadCaseHeading() { return KxString(u"Load Case"); }
  // The data model's type code of every element into m_iNumElements entries. Without
  // "ELEM.MIJK.E" every element is 21 ("Unknown"), 1105 is recorded and the answer false.
  virtual bool GetElementTypes(int* types);
  // The number of nodes of every element ("ELEM.SIZE.E").
  virtual bool GetElementSizes(KxIntArray& sizes);
  // The node lists of all elements as 0-based node positions, and the offsets.
  virtual bool GetElementNodes(KxIntArray& nodes, KxIntArray& offsets);
  // m_iNumElements + 1 offsets: 0, then the running sums of the sizes.
  virtual bool GetElementNodeOffsets(KxIntArray& offsets);
  // "EID.E".
  virtual bool GetElementIDs(KxIntArray& ids);
  // The kit's polygons and polyhedra (shapes 8 and 9) as the elements they make, kept for
  // the element group: a polygon of 3 or 4 nodes as a triangle or quadrilateral, a
  // polyhedron whose faces make a tetrahedron, pyramid, wedge or hexahedron as that. The
  // model has no other polygon or polyhedron: with their forms named (m_sPolygonForm,
  // m_sPolyhedronForm) the file is refused naming the form and the first such element,
  // else they stay elements of type 21. Nothing is read for a model without either.
  bool TakePolyElements();
  virtual int GetAnalysisType() { return 4; }

  // The type code of an element of a kit shape with the orders maxi, maxj, maxk; a
  // quadratic element missing some midside nodes (their mask in the upper half of maxj)
  // is given its shape's linear type and drawn by its corners; the kit's nine-node
  // quadrilateral is the program's (GetElementNodes puts its list in the program's order).
  static int GetElementTypeCode(int shape, int maxi, int maxj, int maxk);
  // One section layer out of values read per element (mapping 2) or element node (3).
  bool GetResultSectionResults(const VdmResultInfo& info, int sectionID, int numComponents,
                               const KxFloatArray& values, KxFloatArray& out);
  // The derived node result (averaged to the nodes from its source result); (-1, -1) none.
  void SetDerivedNodeResult(int resultID, int sourceID)
  {
    m_derivedNodeResult.Set(resultID, sourceID);
  }
  const KxIntPair& GetDerivedNodeResult() const { return m_derivedNodeResult; }
  // Adds to the metadata a stress per node averaged from the first stress per element
  // node, under the next free result ID and in every state that lists the source; with
  // the setting "Marc/MentatLinearExpansion" true the source leaves the result list.
  // Nothing when a stress per node is there already or no stress per element node is.
  bool AddNodeStressMetaData(KxFRMetaData* metaData);

  MqVdmAccessLayer& GetAccessLayer() { return m_accessLayer; }

  // --- Result descriptions. ---
  bool BuildResultInfo();
  bool BuildResultSectionsInfo(VdmResultInfo& info);
  int GetResultType(const KxString& name);
  int GetStrainType(const KxString& name);
  // Dataset indices of the result infos of the same base name and "Complex" text.
  KxIntArray GetComplexSiblings(const KxString& name);
  int GetNumResultInfos() const { return m_iNumResultInfos; }
  int GetNumResultGroups() const { return m_iNumResultGroups; }
  VdmResultInfo* GetResultInfo(int i) const;
  int GetNumStateKeys() const;
  const VdmStateKey* GetStateKey(int i) const;

  // --- Units. ---
  void ReadUnits();
  KxString GetUnitName(const KxString& datasetName);
  const KxStringArray& GetUnitNames() const { return m_asUnitNames; }
  static KxString GetUnitCodeName(int code);

  // --- Dataset-name tests. ---
  static bool IsModelDataset(const KxString& name);
  static int GetQuantityFamily(const KxString& name);
  static int GetDatasetNameID(const KxString& name, int n);
  static KxString GetBaseDatasetName(const KxString& name);
  int GetReferenceType(const KxString& name);
  float GetReferenceValue(const KxString& name, int referenceType);
  int GetNumMappedItems(const KxString& name);

  // --- Lookups over the result infos and state keys. ---
  VdmResultInfo* FindResultInfoByDataset(int datasetIndex) const;
  VdmResultInfo* FindResultInfo(int stateID, int resultID) const;
  // Every result info of (state, result) in list order, the first FindResultInfo's: a file
  // may give one result at one state in several tables (one per superelement, or per
  // table family of the same kind), each a dataset of its own.
  std::vector<const VdmResultInfo*> FindResultInfos(int stateID, int resultID) const;
  VdmResultInfo* FindResultInfoByResultID(int resultID) const;
  VdmResultInfo* FindResultInfoByState(int stateID) const;
  KxIntArray GetDatasetIndicesOfResult(int resultID) const;
  KxIntArray GetResultIDsOfState(int stateID) const;
  KxIntArray GetLoadCases() const;
  int FindStateID(int loadCase, int step) const;

  // --- Result sections. ---
  static int GetSectionKindOfPositions(const KxIntArray& positions);
  // Fills a set from a "Link.Section" array and its "Link.Layers" array (may be empty).
  // A layer array shorter than the layer counts stops the fill with 1105.
  bool FillResultSectionSet(VdmResultSectionSet& set, const KxIntArray& sections,
                            const KxIntArray& layers);
  VdmResultSectionSet* FindResultSectionSet(int linkDataset) const;
  // The ID in the result's own section set of the layer asked for by `sectionID`, which
  // may name a layer of another state's set; `sectionID` itself when there is none.
  int SectionIDAt(const VdmResultInfo& info, int sectionID) const;
  int GetNumResultSectionSets() const { return int(m_apResultSectionSets.size()); }
  // The values of one section layer from values read with all positions; layers an element
  // does not have are undefined. A missing set or section layer, or values shorter than
  // the layout needs, answer false with 1105.
  bool GetSectionElementResults(const VdmResultInfo& info, int sectionID, int numComponents,
                                const KxFloatArray& values, KxFloatArray& out);
  bool GetSectionElementNodeResults(const VdmResultInfo& info, int sectionID, int numComponents,
                                    const KxFloatArray& values, KxFloatArray& out);

 protected:
  // A failed read of the access layer, with the layer's record (when it has one) as cause.
  bool LayerFail(const char* function, const KxString& message);
  // "<result> cannot be read", with the solver table it came from where the file names
  // one ("of table OUGV1"): the refusal of a value read says which result and table.
  KxString UnreadableText(const VdmResultInfo& info);
  MqVdmAccessLayer m_accessLayer;
  int m_iNumNodes = 0;
  int m_iNumElements = 0;
  int m_iNumElementNodes = 0;
  bool m_bDisplacementFromCoordinates = false;
  KxIntArray m_aiElementShapes;
  // How the file names the polygons and polyhedra that make no element of the model (as
  // "NGON_n"); empty: they are kept as elements of type 21.
  KxString m_sPolygonForm, m_sPolyhedronForm;
  // The node lists (0-based), their offsets and the type codes (-1 for an element that
  // is neither) with the polygons and polyhedra taken as elements; empty without either.
  std::vector<int> m_polyNodes, m_polyStarts, m_polyCodes;
  // While GetGeometry runs: the block the element node lists are read into, made first
  // so that the node coordinates' reading can use it as scratch.
  std::unique_ptr<int[]> m_pGeometryNodeBlock;
  int m_iNumResultInfos = 0;
  int m_iNumResultGroups = 0;
  VdmResultInfoPtrArray* m_papResultInfos = nullptr;
  VdmStateKeyPtrArray* m_papStateKeys = nullptr;
  KxIntPair m_derivedNodeResult{-1, -1};
  std::vector<VdmResultSectionSet*> m_apResultSectionSets;
  KxStringArray m_asUnitNames;

 private:
  // The name tests over attributes read once (MqVdmAccessLayer::ReadAttributes).
  int ResultTypeOf(const KxString& name, const MqVdmAttributes& attributes);
  int StrainTypeOf(const KxString& name, const MqVdmAttributes& attributes);
  static int ReferenceTypeOf(const MqVdmAttributes& attributes);
  static float ReferenceValueOf(const MqVdmAttributes& attributes, int referenceType);
  KxString UnitNameOfRoot(int root);
  void FreeResultInfos();
  void FreeStateKeys();
  // The hashed indices behind the lookups, rebuilt after every description.
  void IndexResultInfos();
  bool SectionFail(const char* function, const KxString& message);
  // One section layer's runs of values; sizes null: one run of numComponents per element.
  // Reads the values of `info` (at the section layer `sectionID` asks for, mapped to the
  // info's own set) into `block`, `count` values: items x width, the rest undefined.
  bool ReadResultBlock(const VdmResultInfo& info, int sectionID, bool derived, int component,
                       int components, long long count, float* block);
  // Per node (1 to `nodes`), whether the state the layer loaded last gives it values; all
  // where the state cannot tell.
  std::vector<int> NodesWithData(int nodes) const;
  // The entities whose values the first of `infos` leaves undefined take them from the
  // further tables of the same result and state (values and offsets as ReadResult gives
  // them for `entities`).
  bool MergeFurtherTables(const std::vector<const VdmResultInfo*>& infos, int sectionID,
                          bool derived, const KxIntArray& entities, KxFloatArray& values,
                          KxIntArray& offsets);
  bool ExtractSectionValues(const char* where, const VdmResultInfo& info, int sectionID,
                            int numComponents, const KxIntArray* sizes, const KxFloatArray& values,
                            KxFloatArray& out);

  std::unordered_map<int, int> m_firstByDataset;                 // dataset index -> first info
  std::unordered_map<int, int> m_firstByResult;                  // result ID -> first info
  std::unordered_map<int, int> m_firstByState;                   // state ID -> first info
  std::unordered_map<long long, int> m_firstByPair;              // (state, result) -> first info
  std::unordered_map<long long, std::vector<int>> m_allByPair;   // (state, result) -> infos
  std::unordered_map<long long, int> m_stateByPair;              // load case, step -> state ID
  std::unordered_map<int, std::vector<int>> m_datasetsByResult;  // result ID -> dataset indices
  std::unordered_map<int, std::vector<int>> m_resultsByState;    // state ID -> result IDs
};

#endif
