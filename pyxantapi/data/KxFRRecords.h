// The plain records through which a solver reader hands its data to the FEM data
// interface: the metadata of a database, the requests sent with each call, and the
// geometry, result, displacement, visibility and set records the reader fills.
//
// The records own what they point to. Plain arrays are allocated with new[] and
// released with delete[]; take-over setters store a caller-made array (new[]) and delete
// the array held before unless it is the same. ID lists held by pointer are KxIntArray
// objects whose setters store a copy (null deletes). Allocating operations answer false
// (or -1 for appends) and leave the record in its constructed, empty state; they record
// no error. Ids are the reader's own; -1 means none, -99 a kind not specified.
#ifndef KXFRRECORDS_H
#define KXFRRECORDS_H

#include <map>  // the result attributes, ordered by key

#include "KxArray.h"           // ID lists held by value
#include "KxMath.h"            // the undefined marker
#include "KxOTemplateArray.h"  // owning record lists
#include "KxString.h"          // names

class KxPartitioner;

// An owning list: removing a record or destroying the list deletes the records.
template <class T>
class KxFRList : public KxAEX<T*, KxANRC<T*>, KxADP*, KxANP<T*, KxADP*>> {};

// ---- metadata ----------------------------------------------------------------------

struct KxFRGeometryGroup {
  int m_iID = -1;  // set by the reader
  KxString m_sName;
  KxString m_sDescription;
  int m_iReserved = -1;
  // Position of the element property that splits the group into parts, and of the
  // element group's property column holding its values; -1 for one part per group.
  int m_iGroupByIndex = -1;
};

struct KxFRGeometry {
  int m_iID = -1;
  KxString m_sName;
  KxString m_sDescription;
  KxFRList<KxFRGeometryGroup> m_apGroups;
};

class KxFRState {
 public:
  KxFRState() = default;
  ~KxFRState();
  KxFRState(const KxFRState&) = delete;
  KxFRState& operator=(const KxFRState&) = delete;

  void SetResultIDs(const KxIntArray* ids);
  const KxIntArray* GetResultIDs() const { return m_paiResultIDs; }
  // The reader geometry IDs the state uses and, at the same positions, their variants.
  void SetGeometries(const KxIntArray* modelIDs, const KxIntArray* variants);
  // Copies both lists when both are present; the outputs stay untouched otherwise.
  void GetGeometries(KxIntArray& modelIDs, KxIntArray& variants) const;
  // True when either list is absent, false for an empty model list, else whether some
  // position holds both.
  bool UsesGeometry(int modelID, int variant) const;

  int m_iID = -1;
  int m_iParentID = -1;
  bool m_bGroup = false;
  KxString m_sName;
  float m_fReferenceValue = KX_FLOAT_UNDEFINED;
  int m_iReferenceKind = -99;  // 1 time, 2 frequency, 3 load case

 private:
  KxIntArray* m_paiResultIDs = nullptr;
  KxIntArray* m_paiModelIDs = nullptr;
  KxIntArray* m_paiVariants = nullptr;
};

class KxFRResult {
 public:
  KxFRResult() = default;
  // A constructed result followed by the assignment.
  KxFRResult(const KxFRResult& other);
  ~KxFRResult();
  // ID, name, unit, parent, group flag, component count, kind and mapping, and deep
  // copies of the two lists; the further text, sub-kind, load-default byte,
  // no-components flag and attributes of the target stay as they were.
  KxFRResult& operator=(const KxFRResult& other);

  void SetSectionIDs(const KxIntArray* ids);
  void SetModelIDs(const KxIntArray* ids);
  const KxIntArray* GetSectionIDs() const { return m_paiSectionIDs; }
  const KxIntArray* GetModelIDs() const { return m_paiModelIDs; }
  void AddAttribute(const KxString& key, const KxString& value);
  // An empty text for a key that is not there.
  KxString GetAttribute(const KxString& key) const;
  // The keys in key order.
  void GetAttributeKeys(KxStringArray& keys) const;

  int m_iID = -1;
  KxString m_sName;
  KxString m_sUnit;
  KxString m_sText;
  int m_iParentID = -1;
  bool m_bGroup = false;
  int m_iNumComponents = 0;
  // 1 scalar, 2 vector, 3 displacement, 4 tensor, 5 tensor without von Mises,
  // 6 transformation, 7 visibility; others: one scalar per component.
  int m_iKind = -99;
  // Readers over the FE kit: 2 for a strain tensor whose shear components are engineering
  // strains (twice the tensor's), 1 for another strain tensor.
  int m_iSubKind = 0;
  int m_iMapping = -99;                 // 1 node, 2 element, 3 element node, 4 face, 5 face node
  unsigned char m_ucLoadDefault = 255;  // 255: the data interface decides
  bool m_bNoComponents = false;

 private:
  KxIntArray* m_paiSectionIDs = nullptr;
  KxIntArray* m_paiModelIDs = nullptr;
  std::map<KxString, KxString> m_attributes;
};

struct KxFRResultSection {
  int m_iID = -1;
  KxString m_sName;
};

struct KxFRElementPropertyName {
  int m_iID = -1;  // the property value
  KxString m_sName;
};

struct KxFRElementProperty {
  int m_iIndex = -1;
  KxString m_sName;
  KxFRList<KxFRElementPropertyName> m_apNames;
};

struct KxFRSetInfo {
  int m_iID = -1;
  KxString m_sName;
  KxString m_sDescription;
  int m_iGeometryID = -1;
  int m_iVariant = -1;
  int m_iItemType = 0;  // 1 nodes, 4 elements
  int m_iNumItems = 0;
};

struct KxFRMetaData {
  int m_iAnalysisType = 4;  // 0 static, 1 transient, 2 modal, 3 non-linear, 4 other
  KxString m_sAnalysisTitle;
  KxString m_sAnalysisDescription;
  KxString m_sLoadCaseHeading;
  KxString m_sOccurrenceHeading;
  KxFRList<KxFRGeometry> m_apGeometries;
  KxFRList<KxFRState> m_apStates;
  KxFRList<KxFRResult> m_apResults;
  KxFRList<KxFRResultSection> m_apResultSections;
  KxFRList<KxFRElementProperty> m_apElementProperties;
  KxFRList<KxFRSetInfo> m_apSetInfos;
};

// ---- geometry ----------------------------------------------------------------------

class KxFRGeometrySpec {
 public:
  KxFRGeometrySpec() = default;
  KxFRGeometrySpec(const KxFRGeometrySpec& other);
  ~KxFRGeometrySpec();
  // The integers, a deep copy of the filter and a clone of the selection.
  KxFRGeometrySpec& operator=(const KxFRGeometrySpec& other);

  // The ascending positions of the wanted geometry groups; null: the whole geometry.
  void SetFilter(const KxIntArray* groups);
  const KxIntArray* GetFilter() const { return m_paiFilter; }
  // Stores a clone of the partitioner (null clears).
  void SetSelection(const KxPartitioner* selection);
  const KxPartitioner* GetSelection() const { return m_pSelection; }

  int m_iStateID = -1;
  int m_iGeometryID = -1;
  int m_iVariant = -1;

 private:
  KxIntArray* m_paiFilter = nullptr;
  KxPartitioner* m_pSelection = nullptr;
};

class KxFRNodeGroup {
 public:
  KxFRNodeGroup() = default;
  ~KxFRNodeGroup();
  KxFRNodeGroup(const KxFRNodeGroup&) = delete;
  KxFRNodeGroup& operator=(const KxFRNodeGroup&) = delete;

  // Coordinates for count nodes and, when asked, their IDs. A count below 1 or a failed
  // allocation leaves the group empty and answers false.
  bool Allocate(int count, bool withIDs);
  void SetIDs(int* ids);
  void SetCoordinates(float* coordinates);
  // IDs first, first + 1, ...; false when the array cannot be made.
  bool GenerateIDs(int first);
  // Hands the coordinates to the caller (delete[]) and empties the group.
  float* DetachCoordinates();
  void SetCoordinate(int i, float x, float y, float z);
  void SetID(int i, int id) { m_piIDs[i] = id; }
  const int* GetIDs() const { return m_piIDs; }
  const float* GetCoordinates() const { return m_pfCoordinates; }
  int GetNumNodes() const { return m_iNumNodes; }

 private:
  void Release();

  int* m_piIDs = nullptr;
  float* m_pfCoordinates = nullptr;  // x, y, z per node
  int m_iNumNodes = 0;
};

class KxFRElementGroup {
 public:
  static const int kMaxColumns = 3;

  KxFRElementGroup() = default;
  KxFRElementGroup(const KxFRElementGroup& other);
  ~KxFRElementGroup();
  // Allocates with the other's sizes and copies everything but the face counts and face
  // node counts (the target has none). A group with no elements gives the constructed
  // state; so does a failed allocation.
  KxFRElementGroup& operator=(const KxFRElementGroup& other);

  // Back to the constructed state, then start indices, IDs and types when asked, the
  // property columns in use (at most 3, each sized to the element count) and the
  // connectivity. An element count below 1, a column count outside 0..3, a negative
  // connectivity length or a failed allocation leave the constructed state and answer
  // false.
  bool Allocate(int numElements, int connectivityLength, int numColumns, bool withIDs,
                bool withTypes);
  void SetIDs(int* ids);
  void SetTypes(int* types);
  void SetConnectivity(int* connectivity);
  void SetStartIndices(int* starts);
  void SetFaceCounts(int* counts);
  void SetFaceNodeCounts(int* counts);
  // Takes over the column, deleting the one held unless it is the same.
  void SetColumn(int position, KxIntArray* column);
  bool GenerateIDs(int first);

  int GetID(int i) const { return m_piIDs[i]; }
  void SetID(int i, int id) { m_piIDs[i] = id; }
  // The type array's entry, or the uniform type without the array.
  int GetType(int i) const { return m_piTypes ? m_piTypes[i] : m_iUniformType; }
  void SetType(int i, int type) { m_piTypes[i] = type; }
  int GetConnectivityAt(int k) const { return m_piConnectivity[k]; }
  void SetConnectivityAt(int k, int node) { m_piConnectivity[k] = node; }
  int GetStartIndex(int i) const { return m_piStartIndices[i]; }
  void SetStartIndex(int i, int start) { m_piStartIndices[i] = start; }
  int GetColumnValue(int column, int i) const { return (*m_apColumns[column])[i]; }
  void SetColumnValue(int column, int i, int value) { (*m_apColumns[column])[i] = value; }
  KxIntArray* GetColumn(int position) const { return m_apColumns[position]; }
  const int* GetIDs() const { return m_piIDs; }
  const int* GetTypes() const { return m_piTypes; }
  const int* GetConnectivity() const { return m_piConnectivity; }
  const int* GetStartIndices() const { return m_piStartIndices; }
  const int* GetFaceCounts() const { return m_piFaceCounts; }
  const int* GetFaceNodeCounts() const { return m_piFaceNodeCounts; }

  int m_iNodeGroupIndex = -1;
  bool m_bMergeNodes = false;  // coincident nodes are to be merged
  bool m_bNodeIDs = false;     // the connectivity holds node IDs, not positions
  int m_iUniformType = 21;     // the type of every element without a type array
  int m_iNumColumns = 0;
  int m_iNumElements = 0;
  int m_iConnectivityLength = 0;

 private:
  void Release();

  int* m_piIDs = nullptr;
  int* m_piTypes = nullptr;
  KxIntArray* m_apColumns[kMaxColumns] = {nullptr, nullptr, nullptr};
  int* m_piConnectivity = nullptr;
  int* m_piStartIndices = nullptr;
  int* m_piFaceCounts = nullptr;      // per element of type 21: its number of faces
  int* m_piFaceNodeCounts = nullptr;  // the node count of each of those faces
};

struct KxFRGeometryData {
  bool AddElementGroup(KxFRElementGroup* group) { return m_apElementGroups.Add(group) >= 0; }
  bool AddNodeGroup(KxFRNodeGroup* group) { return m_apNodeGroups.Add(group) >= 0; }
  KxFRElementGroup* GetElementGroup(int i) const { return m_apElementGroups[i]; }
  KxFRNodeGroup* GetNodeGroup(int i) const { return m_apNodeGroups[i]; }

  KxFRList<KxFRElementGroup> m_apElementGroups;
  KxFRList<KxFRNodeGroup> m_apNodeGroups;
};

// ---- results -----------------------------------------------------------------------

struct KxFRResultSpec {
  KxFRResultSpec() = default;
  KxFRResultSpec(const KxFRResultSpec& other);
  ~KxFRResultSpec();
  KxFRResultSpec& operator=(const KxFRResultSpec& other);
  void SetList(const KxIntArray* list);
  const KxIntArray* GetList() const { return m_paiList; }

  int m_iStateID = -1;
  int m_iModelID = -1;
  int m_iResultID = -1;
  int m_iSectionID = -1;
  // The one component of each item the caller takes (-1: all of them). A reader may then
  // deliver blocks of that component alone (KxFRResultBlock::m_iComponent says so).
  int m_iComponent = -1;

 private:
  KxIntArray* m_paiList = nullptr;
};

class KxFRResultBlock {
 public:
  KxFRResultBlock() = default;
  ~KxFRResultBlock();
  KxFRResultBlock(const KxFRResultBlock&) = delete;
  KxFRResultBlock& operator=(const KxFRResultBlock&) = delete;
  // count x floatsPerItem values, undefined (FLT_MAX) with fill; whether values exist.
  // The sizes are stored only on success.
  bool Allocate(int count, int floatsPerItem, bool fill);
  void SetValues(float* values);
  float* GetValues() const { return m_pfValues; }

  int m_iNumItems = 0;
  int m_iFloatsPerItem = 0;
  // The one component of the result each item holds, as the request asked (one float per
  // item); -1: every component.
  int m_iComponent = -1;

 private:
  float* m_pfValues = nullptr;  // item after item
};

class KxFRDisplacementBlock {
 public:
  KxFRDisplacementBlock() = default;
  ~KxFRDisplacementBlock();
  KxFRDisplacementBlock(const KxFRDisplacementBlock&) = delete;
  KxFRDisplacementBlock& operator=(const KxFRDisplacementBlock&) = delete;
  bool Allocate(int count);
  void SetVectors(float* vectors);
  float* GetVectors() const { return m_pfVectors; }

  int m_iNumItems = 0;
  int m_iAbsolute = 0;  // non-zero: displaced positions; zero: added to the nodes

 private:
  float* m_pfVectors = nullptr;  // three per item
};

class KxFRVisibilityBlock {
 public:
  KxFRVisibilityBlock() = default;
  ~KxFRVisibilityBlock();
  KxFRVisibilityBlock(const KxFRVisibilityBlock&) = delete;
  KxFRVisibilityBlock& operator=(const KxFRVisibilityBlock&) = delete;
  // Flag bytes without initial values.
  bool Allocate(int count);
  // The reader sets the count itself afterwards.
  void SetFlags(unsigned char* flags);
  unsigned char* GetFlags() const { return m_pucFlags; }

  int m_iNumItems = 0;

 private:
  unsigned char* m_pucFlags = nullptr;
};

template <class Block>
struct KxFRBlockData {
  bool Add(Block* block) { return m_apBlocks.Add(block) >= 0; }
  Block* GetBlock(int i) const { return m_apBlocks[i]; }
  int GetNumBlocks() const { return m_apBlocks.GetSize(); }

  KxFRList<Block> m_apBlocks;
};
// One block per element group (element mappings) or node group (per-node results).
struct KxFRResultData : KxFRBlockData<KxFRResultBlock> {};
// One block per node group.
struct KxFRDisplacementData : KxFRBlockData<KxFRDisplacementBlock> {};
// One block per element group.
struct KxFRVisibilityData : KxFRBlockData<KxFRVisibilityBlock> {};

// ---- sets and queries --------------------------------------------------------------

struct KxFRSetItem {
  int m_iGeometryID = -1;
  int m_iVariant = -1;
  int m_iGroupIndex = -1;
  int m_iValue = -1;                 // node or element ID, or position, per the set's ID flag
  unsigned char m_ucSubIndex = 255;  // local node or face number; 255 for none
};

class KxFRSet {
 public:
  KxFRSet() = default;
  KxFRSet(const KxFRSet& other);
  ~KxFRSet();
  KxFRSet& operator=(const KxFRSet& other);

  // count new items; a count below 1 leaves none and answers false.
  bool Allocate(int count);
  // Takes over an item array (new[]) of count items.
  void SetItems(KxFRSetItem* items, int count);
  KxFRSetItem& GetItem(int i) { return m_pItems[i]; }
  const KxFRSetItem& GetItem(int i) const { return m_pItems[i]; }
  int GetNumItems() const { return m_iNumItems; }
  // The values and sub-indices of the items of one geometry, variant and group, in item
  // order; both outputs are emptied first. False, both empty, when they cannot be sized.
  bool FindItems(int geometryID, int variant, int groupIndex, KxIntArray& values,
                 KxUbyteArray& subIndices) const;

  bool m_bIDs = true;  // item values are IDs, not positions within the group

 private:
  KxFRSetItem* m_pItems = nullptr;
  int m_iNumItems = 0;
};

struct KxFRQuerySpec {
  KxIntArray m_aiStateIDs;
  KxIntArray m_aiResultIDs;
  int m_iSectionID = -1;
  KxFRSet m_items;
};

#endif
