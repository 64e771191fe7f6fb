#pragma once
// The blocks of a KxFx database folder. Every block is one metadata document (root named
// by the block type, with "xmlns" and "ID") plus zero or more data members, all below the
// database folder under the base name "<Type>\<Type><ID, four digits at least>". A block
// is listed by its database with its metadata only; ReadBlock loads the data members on
// demand and Clear frees them again.
//
// Blocks are reference counted: the database holds one reference to each listed block.
// Every failure records an error on the block (codes of the error table) and returns
// false or null; member reads and writes keep the database's error as the cause.
#include <memory>  // owned groups, states and parts
#include <vector>  // their lists

#include "KxArray.h"    // arrays held by value
#include "KxColor.h"    // vector colour held by value
#include "KxError.h"    // base class
#include "KxMatrix4.h"  // transformation matrix held by value
#include "KxIntPair.h"  // result and section ID held by value
#include "KxObject.h"   // base class
#include "KxString.h"   // names held by value

class KxDataFEMElements;
class KxDataFEMGeometryInfoINPArray;
class KxDataStateInfoINPArray;
class KxFxDatabase;
class KxFxXmlDocument;
class KxIntSearchIndex;
class KxPartIFS;
class TiXmlElement;

// Block type codes; the names are KxFxDatabase::GetBlockTypeName.
enum KxFxBlockType {
  KX_FX_BLOCK_NODES = 0,
  KX_FX_BLOCK_INDEXED_FACE_SET = 1,
  KX_FX_BLOCK_ELEMENTS = 2,
  KX_FX_BLOCK_GEOMETRY = 3,
  KX_FX_BLOCK_RESULT_VALUES = 4,
  KX_FX_BLOCK_RESULTS = 5,
  KX_FX_BLOCK_TEXTURE = 6,
  KX_FX_BLOCK_USER = 7,
  KX_FX_BLOCK_CROSS_SECTIONS = 8,
  KX_FX_BLOCK_DIRECTIONS = 9,
  KX_FX_BLOCK_STATE_INFO = 10,
  KX_FX_BLOCK_SET = 11,
  KX_FX_BLOCK_PLOT_2D = 12,
  KX_FX_BLOCK_PER_ELEMENT_PROPERTIES = 13,
  KX_FX_BLOCK_TRANSFORMATION_RESULT_VALUES = 14,
  KX_FX_BLOCK_TRANSFORMATION_RESULTS = 15,
  KX_FX_BLOCK_PRECOMPUTED_ITEM = 16,
  KX_FX_BLOCK_POSITION_RESULT_VALUES = 17,
  KX_FX_BLOCK_GEOMETRY_INFO = 18,
  KX_FX_BLOCK_NONE = 999999
};
const int KX_FX_NUM_BLOCK_TYPES = 19;

// Metadata texts of result types (0 scalar .. 5 element), result mappings (1 node ..
// 7 polygon node, 99 unknown) and derive operations (0 none .. 18 displacement vector,
// 99 unknown). Reading upper-cases the text and compares it exactly; a type text that
// matches nothing reads as 0, a mapping or operation text as 99. Writing uses the
// mixed-case form, "Unknown" for a code outside the table.
int KxFxStringToResultType(const KxString& text);
KxString KxFxResultTypeToString(int type);
int KxFxStringToResultMapping(const KxString& text);
KxString KxFxResultMappingToString(int mapping);
int KxFxStringToDeriveOperation(const KxString& text);
KxString KxFxDeriveOperationToString(int operation);

class KxFxBlock : public KxRefCountClass, public KxErrorBase {
 public:
  KxFxBlock(KxFxDatabase* database, int id);

  int GetID() const { return m_iID; }
  int GetType() const { return m_iType; }
  KxFxDatabase* GetDatabase() const { return m_pDatabase; }
  // The metadata member, relative to the database folder, as the table of contents
  // names it (empty for a block being written).
  void SetFileName(const KxString& name) { m_sFileName = name; }
  const KxString& GetFileName() const { return m_sFileName; }
  bool IsLoaded() const { return m_bLoaded; }
  bool IsMetaDataRead() const { return m_bMetaDataRead; }

  // Reads metadata and data members; true at once while loaded. A failure leaves the
  // block not loaded with whatever it read before.
  virtual bool ReadBlock() = 0;
  // Writes the data members, then the metadata member, and lists the block in the
  // database's table of contents.
  virtual bool WriteBlock() = 0;
  // Writes into another database; the block's own database is restored afterwards,
  // whatever the result.
  bool WriteBlock(KxFxDatabase* database);
  // Frees the content; the block is not loaded afterwards.
  virtual void Clear() = 0;
  // Called by the database right after it listed the block.
  virtual bool ReadMetaData();

  // Reads the metadata member into the document and checks the root: 1251 when the
  // first element is not named by the block type or its "ID" differs from the block ID;
  // the database's error as cause when the member cannot be read.
  TiXmlElement* GetRootElement(KxFxXmlDocument* document);
  // The root element (type name, "xmlns", "ID" when not negative) as the document's first
  // element; null when it cannot be created.
  TiXmlElement* CreateRootElement(KxFxXmlDocument* document);
  KxString GetMemberBaseName() const;
  // Stores the document as base name + ".xml" and lists the block in the table of
  // contents; the database's error as cause on failure.
  bool WriteBlockXml(const KxFxXmlDocument& document);

  // A new block of the class for the type code (reference count 0), or null for the types
  // without a class (6, 7, 9, 13 and codes outside the table).
  static KxFxBlock* CreateBlock(int type, KxFxDatabase* database, int id);

 protected:
  ~KxFxBlock() override;

  // The type name of this block.
  KxString TypeName() const;
  // Data members through the database; on failure an error with the database's code
  // and the message, and false.
  bool ReadInts(const KxString& loc, const KxString& member, int count, KxIntArray* data,
                const KxString& message);
  bool ReadFloats(const KxString& loc, const KxString& member, int count, KxFloatArray* data,
                  const KxString& message);
  bool ReadVectors(const KxString& loc, const KxString& member, int count, KxVectorArray* data,
                   const KxString& message);
  bool ReadTensors(const KxString& loc, const KxString& member, int count, KxFloatArray* data,
                   const KxString& message);
  // Write base name + suffix; the database's code and an empty message on failure.
  bool WriteInts(const KxString& loc, const KxString& suffix, const KxIntArray& data);
  bool WriteFloats(const KxString& loc, const KxString& suffix, const KxFloatArray& data);
  bool WriteVectors(const KxString& loc, const KxString& suffix, const KxVectorArray& data);
  bool WriteTensors(const KxString& loc, const KxString& suffix, const KxFloatArray& data);
  // Writes the ID member when there are IDs, then records the members in the block's
  // document: base name, item count and the ID member's name. The database's code and an
  // empty message on failure.
  bool WriteIDsAndFile(const KxString& loc, TiXmlElement* root, int count, const KxIntArray* ids);
  // The metadata document read alone, for count queries on an unloaded block; null
  // (nothing recorded) when it cannot be read.
  TiXmlElement* PeekRoot(KxFxXmlDocument* document);

  int m_iID;
  int m_iType = KX_FX_BLOCK_NONE;
  KxFxDatabase* m_pDatabase;
  KxString m_sFileName;
  bool m_bLoaded = false;
  bool m_bMetaDataRead = false;
};

// ---------------------------------------------------------------------------------------
// Nodes: positions and optional ids.
class KxFxNodeBlock : public KxFxBlock {
 public:
  KxFxNodeBlock(KxFxDatabase* database, int id);
  using KxFxBlock::WriteBlock;

  // Copies the positions (three floats each) and the ids (removed for null). 1002 when an
  // array cannot be allocated.
  bool SetNodes(int count, const float* coordinates, const int* ids);
  bool SetNodes(const KxVectorArray& nodes, const KxIntArray* ids);
  // Reserves room (the count stays 0); false without an error for a count below 1.
  bool Allocate(int count, bool withIDs);
  // Appends into the reserved room; an id below 0 appends no id. False when full or when
  // an id is given without room for it (the node is then appended already).
  bool AddNode(const KxVector& position, int id);
  void Transform(const KxMatrix4& matrix);

  const KxVectorArray& GetNodes() const { return m_aNodes; }
  KxIntArray* GetNodeIDs() const { return m_paiIDs.get(); }
  bool HasNodeIDs() const { return m_paiIDs != nullptr; }
  // With ids: the index of the node with that id, or -1. Without: the value itself when
  // it is a valid index, else -1.
  int GetNodeIndex(int value);
  // Loaded: the count; otherwise "NumItems" of the metadata (-1 when missing, 0 when the
  // document cannot be read or names no member).
  int GetNumNodes();

  bool ReadBlock() override;
  bool WriteBlock() override;
  void Clear() override;

 protected:
  ~KxFxNodeBlock() override;

 private:
  KxVectorArray m_aNodes;
  std::unique_ptr<KxIntArray> m_paiIDs;
  std::unique_ptr<KxIntSearchIndex> m_pIndex;
};

// ---------------------------------------------------------------------------------------
// Elements: groups of one element type each.
class KxFxElementGroup {
 public:
  int m_iElementType = 22;
  int m_iNumElements = 0;
  KxIntArray m_aConnectivity;  // element count x nodes of the type
  KxIntArray m_aIDs;           // one per element, or empty
  KxIntArray m_aCrossSectionMapping;
  KxVectorArray m_aDirections;
  KxVectorArray m_aEccentricities;
};

class KxFxElementBlock : public KxFxBlock {
 public:
  KxFxElementBlock(KxFxDatabase* database, int id);
  using KxFxBlock::WriteBlock;

  void SetNodeBlockID(int id) { m_iNodeBlockID = id; }
  void SetMapToNodeIDs(bool on) { m_bMapToNodeIDs = on; }
  bool GetMapToNodeIDs() const { return m_bMapToNodeIDs; }
  void SetCrossSectionsID(int id) { m_iCrossSectionsID = id; }
  int GetCrossSectionsID() const { return m_iCrossSectionsID; }
  void SetNumEccPerElement(int n) { m_iNumEccPerElement = n; }
  int GetNumEccPerElement() const { return m_iNumEccPerElement; }
  bool HasIDs() const { return m_bWithIDs; }
  int GetNumElementGroups() const { return static_cast<int>(m_apGroups.size()); }
  KxFxElementGroup* GetElementGroup(int index) const { return m_apGroups[index].get(); }
  int GetNumProperties() const { return static_cast<int>(m_apProperties.size()); }
  KxIntArray* GetProperties(int index) const { return m_apProperties[index].get(); }

  // An empty group (type 22) for the caller to fill and hand to AddElementGroup.
  static std::unique_ptr<KxFxElementGroup> CreateElementGroup();
  // Takes the group over. The first group decides whether the block has ids; a later
  // group that differs is refused with 1001 and left with the caller.
  bool AddElementGroup(std::unique_ptr<KxFxElementGroup>& group);
  bool AddProperties(const KxIntArray& values);

  // The sum of the group counts when loaded or holding groups, else from the metadata
  // alone (which also sets the node block ID and both flags); 0 when it cannot be read.
  int GetNumElements();
  // The member when loaded, else "NodeBlock" of the metadata (-1 when absent).
  int GetNodeBlockID();
  int GetNodeBlockIDMember() const { return m_iNodeBlockID; }
  int GetNumElementNodes() const;
  // Elements of all earlier groups plus the position in the first group holding the id;
  // -1 when none does.
  int GetElementIndex(int id) const;
  bool GetCombinedElementIDArray(KxIntArray* ids);
  // The groups as one element list (caller owns), or null with 1002.
  KxDataFEMElements* GetFEMElements();
  // The same, but a block of one group holding every reference (and every ID, when it
  // has IDs) hands those arrays over instead of copying them. The group keeps its count
  // and sections; the block then counts as not loaded, so it is read again when next used.
  KxDataFEMElements* TakeFEMElements();

  bool ReadBlock() override;
  bool WriteBlock() override;
  void Clear() override;

 protected:
  ~KxFxElementBlock() override;

 private:
  int m_iNodeBlockID = -1;
  bool m_bMapToNodeIDs = false;
  bool m_bWithIDs = false;
  int m_iCrossSectionsID = -1;
  int m_iNumEccPerElement = -1;
  std::vector<std::unique_ptr<KxFxElementGroup>> m_apGroups;
  std::vector<std::unique_ptr<KxIntArray>> m_apProperties;
};

// ---------------------------------------------------------------------------------------
// Indexed face sets: polygons over the nodes of a node block. Stored connects are
// reference + 1, the last of each polygon negated.
class KxFxIndexedFaceSetBlock : public KxFxBlock {
 public:
  KxFxIndexedFaceSetBlock(KxFxDatabase* database, int id);
  using KxFxBlock::WriteBlock;

  void SetNodeBlockID(int id) { m_iNodeBlockID = id; }
  void SetMapToNodeIDs(bool on) { m_bMapToNodeIDs = on; }
  bool GetMapToNodeIDs() const { return m_bMapToNodeIDs; }
  // The member when loaded, else "NodeBlock" of the metadata (-1 when absent).
  int GetNodeBlockID();
  void SetConnects(const KxIntArray& connects) { m_aConnects = connects; }
  void SetConnects(const int* connects, int count);
  void SetPolygonStarts(const KxIntArray& starts) { m_aPolygonStarts = starts; }
  void SetPolygonStarts(const int* starts, int count);
  bool SetIDs(const KxIntArray& ids);
  const KxIntArray& GetConnects() const { return m_aConnects; }
  const KxIntArray& GetPolygonStarts() const { return m_aPolygonStarts; }
  KxIntArray* GetIDs() const { return m_paiIDs.get(); }
  // Reserves room; 1002 for a failed reservation.
  bool Allocate(int numPolygons, int numConnects, bool withIDs);
  // Appends one polygon into the reserved room; false without change when it does not
  // fit or the id does not match the block (0 or more needs ids, negative needs none).
  bool AddPolygon(const int* nodes, int count, int id);
  // Reads the block and returns its face set (caller owns), or null.
  KxPartIFS* GetIFS();

  bool ReadBlock() override;
  bool WriteBlock() override;
  void Clear() override;

 protected:
  ~KxFxIndexedFaceSetBlock() override;

 private:
  int m_iNodeBlockID = -1;
  bool m_bMapToNodeIDs = false;
  KxIntArray m_aConnects;
  KxIntArray m_aPolygonStarts;
  std::unique_ptr<KxIntArray> m_paiIDs;
};

// ---------------------------------------------------------------------------------------
// Geometry: per state the parts of the model, each on an element or face-set block.
struct KxFxGeometryPart {
  int m_iPartID = -1;
  int m_iBlockID = -1;
  int m_iBlockType = KX_FX_BLOCK_ELEMENTS;
  KxString m_sPartName;
  int m_iAPIGeometryID = -1;
};

struct KxFxGeometryState {
  int m_iStateID = -1;
  int m_iGeometryID = -1;
  KxIntArray m_aAPIGeometryIDs;
  std::vector<std::unique_ptr<KxFxGeometryPart>> m_apParts;
};

class KxFxGeometryBlock_KxFx3;

class KxFxGeometryBlock : public KxFxBlock {
 public:
  KxFxGeometryBlock(KxFxDatabase* database, int id);
  using KxFxBlock::WriteBlock;

  void SetName(const KxString& name) { m_sName = name; }
  const KxString& GetName() const { return m_sName; }
  // Replaces the states by `count` new empty ones.
  bool SetNumStates(int count);
  bool AddState(std::unique_ptr<KxFxGeometryState> state);
  int GetNumStates() const { return static_cast<int>(m_apStates.size()); }
  KxFxGeometryState* GetState(int index) const { return m_apStates[index].get(); }
  // A single state answers every ID.
  KxFxGeometryState* FindStateByID(int stateID) const;
  KxFxGeometryState* FindStateByAPIGeometryIDs(const KxIntArray& ids) const;
  KxFxGeometryState* FindStateByAPIGeometryID(int id) const;
  int FindGeometryIDOfBlock(int blockType, int blockID) const;
  int FindPartBlock(int apiGeometryID, int partID, int* blockType = nullptr) const;
  int GetNextGeometryID() const;
  KxFxGeometryBlock_KxFx3* GetKxFx3Block() const { return m_pKxFx3; }

  // A document in the newer form (root with "GeometryCountPerState") is read through the
  // KxFx3 delegate; this block then holds no states and stays not loaded.
  bool ReadBlock() override;
  bool WriteBlock() override;
  void Clear() override;

 protected:
  ~KxFxGeometryBlock() override;

 private:
  void ReleaseDelegate();

  KxString m_sName;
  std::vector<std::unique_ptr<KxFxGeometryState>> m_apStates;
  KxFxGeometryBlock_KxFx3* m_pKxFx3 = nullptr;
};

struct KxFxPartRef {
  int m_iPartID = -1;
  int m_iBlockID = -1;
  int m_iBlockType = KX_FX_BLOCK_ELEMENTS;
};

// One state of the newer geometry form: one part list per model slot.
class KxFxGeometryState_KxFx3 {
 public:
  KxFxGeometryState_KxFx3(int stateID, int numSlots);
  int GetID() const { return m_iStateID; }
  int GetNumSlots() const { return static_cast<int>(m_aSlots.size()); }
  int GetNumPartRefs(int slot) const { return static_cast<int>(m_aSlots[slot].size()); }
  const KxFxPartRef& GetPartRef(int slot, int index) const { return m_aSlots[slot][index]; }
  // The first reference with that part ID; part ID -1, block ID -1, type 2 when none.
  KxFxPartRef FindPartRef(int slot, int partID) const;
  std::vector<KxFxPartRef> GetPartRefs(int slot) const { return m_aSlots[slot]; }
  void SetPartRefs(int slot, const std::vector<KxFxPartRef>& parts) { m_aSlots[slot] = parts; }
  void AddPartRef(int slot, const KxFxPartRef& part) { m_aSlots[slot].push_back(part); }

 private:
  int m_iStateID;
  std::vector<std::vector<KxFxPartRef>> m_aSlots;
};

class KxFxGeometryBlock_KxFx3 : public KxFxBlock {
 public:
  KxFxGeometryBlock_KxFx3(KxFxDatabase* database, int id);
  using KxFxBlock::WriteBlock;

  int GetGeometryCountPerState() const { return m_iGeometryCount; }
  void SetGeometryCountPerState(int count) { m_iGeometryCount = count; }
  int GetNumStates() const { return static_cast<int>(m_apStates.size()); }
  KxFxGeometryState_KxFx3* GetState(int index) const { return m_apStates[index].get(); }
  // A new state with G empty slots, appended.
  KxFxGeometryState_KxFx3* AddState(int stateID);
  // A single record answers every ID.
  KxFxGeometryState_KxFx3* FindStateByID(int stateID) const;
  bool HasState(int stateID) const;
  KxIntArray GetGeometryBlockIDs(const KxFxGeometryState_KxFx3& state, int slot) const;
  // Numbers the distinct block lists of the slots and stores, per state info, the model
  // to geometry map; geometry-info record i collects the numbers of slot i. State info n
  // goes with state record n (record 0 when there are fewer than two). False with 1251
  // when the metadata has fewer geometry records than slots or more state infos than
  // the block has records.
  bool ComputeGeometryStateInfo(KxDataFEMGeometryInfoINPArray& geometryInfos,
                                KxDataStateInfoINPArray& stateInfos);
  int GetNumDistinctGeometries() const { return static_cast<int>(m_aDistinct.size()); }

  bool ReadBlock() override;
  bool WriteBlock() override;
  void Clear() override;

 protected:
  ~KxFxGeometryBlock_KxFx3() override;

 private:
  int m_iGeometryCount = 0;
  std::vector<std::unique_ptr<KxFxGeometryState_KxFx3>> m_apStates;
  std::vector<std::vector<int>> m_aDistinct;
};

class KxFxGeometryInfoBlock_KxFx3 : public KxFxBlock {
 public:
  KxFxGeometryInfoBlock_KxFx3(KxFxDatabase* database, int id);
  using KxFxBlock::WriteBlock;

  int GetGeometryCount() const { return static_cast<int>(m_aSlots.size()); }
  void SetGeometryCount(int count);
  // False for a slot outside the list.
  bool GetGeometry(int slot, KxIntArray* partIDs, KxStringArray* partNames) const;
  bool SetGeometry(int slot, const KxIntArray& partIDs, const KxStringArray& partNames);

  bool ReadBlock() override;
  // The block is only read: false, nothing recorded.
  bool WriteBlock() override;
  void Clear() override;

 protected:
  ~KxFxGeometryInfoBlock_KxFx3() override;

 private:
  struct Slot {
    std::vector<int> ids;
    std::vector<KxString> names;
  };
  std::vector<Slot> m_aSlots;
};

// ---------------------------------------------------------------------------------------
// Result values: one scalar, vector or tensor per item of a target block.
class KxFxResultValuesBlock : public KxFxBlock {
 public:
  KxFxResultValuesBlock(KxFxDatabase* database, int id);
  using KxFxBlock::WriteBlock;

  void SetMapToBlockID(int id) { m_iMapToBlockID = id; }
  int GetMapToBlockID() const { return m_iMapToBlockID; }
  void SetMapToBlockType(int type) { m_iMapToBlockType = type; }
  int GetMapToBlockType() const { return m_iMapToBlockType; }
  // 1 scalar, 3 vector, 6 tensor (six floats per item: XX, YY, ZZ, XY, YZ, ZX).
  void SetNumDimensions(int n) { m_iNumDimensions = n; }
  int GetNumDimensions() const { return m_iNumDimensions; }
  int GetNumResults() const;
  KxFloatArray* GetFloatResults();
  KxVectorArray* GetVectorResults();
  bool HasIDs() const { return m_paiIDs != nullptr; }
  KxIntArray* GetIDs() const { return m_paiIDs.get(); }
  // With ids: the position of the id, or -1. Without: the id is a number from 1.
  int GetResultIndex(int id);

  // `count` items of the block's dimension from a plain buffer, and as many ids (none
  // for null). False at once for a count below 1; 1002 on a failed allocation.
  bool SetResults(const float* values, int count, const int* ids);
  // Dimension 1 (floats) or 3 (vectors) only; false otherwise, nothing recorded.
  bool SetResults(const KxFloatArray& values, const KxIntArray* ids);
  bool SetResults(const KxVectorArray& values, const KxIntArray* ids);
  // Drops the content and reserves room for `count` items (with setCount: holds them,
  // to be filled by SetResult). False at once for a count below 1; 1002 on failure.
  bool Allocate(int count, bool withIDs, bool setCount);
  // Append into the reserved room; an id of 0 or more needs room in the id array. False,
  // nothing recorded, when anything does not fit.
  bool AddResult(float value, int id);
  bool AddResult(const KxVector& value, int id);
  // Store at a float index (dimension 1 or 6) or a vector index (dimension 3); the id goes
  // to the item of the index. False, nothing recorded, outside the arrays.
  bool SetResult(int index, float value, int id);
  bool SetResult(int index, const KxVector& value, int id);
  // x -> (x - minimum) / (maximum - minimum) for the float values; every value undefined
  // when the range is empty.
  void NormalizeToRange(float minimum, float maximum);

  bool ReadBlock() override;
  bool WriteBlock() override;
  void Clear() override;

 protected:
  ~KxFxResultValuesBlock() override;

 private:
  int m_iMapToBlockID = -1;
  int m_iMapToBlockType = 0;
  int m_iNumDimensions = 1;
  KxFloatArray m_aFloats;
  KxVectorArray m_aVectors;
  std::unique_ptr<KxIntArray> m_paiIDs;
  std::unique_ptr<KxIntSearchIndex> m_pIndex;
};

// Per state the IDs of the value blocks of a result.
struct KxFxStateBlockIDs {
  int m_iStateID = -1;  // -1 in a file: every state
  KxIntArray m_aBlockIDs;
};

// ---------------------------------------------------------------------------------------
// Results: one result and section, and per state its result-values blocks.
class KxFxResultBlock : public KxFxBlock {
 public:
  KxFxResultBlock(KxFxDatabase* database, int id);
  using KxFxBlock::WriteBlock;

  const KxString& GetName() const { return m_sName; }
  void SetName(const KxString& name) { m_sName = name; }
  const KxString& GetDescription() const { return m_sDescription; }
  void SetDescription(const KxString& text) { m_sDescription = text; }
  int GetResultType() const { return m_iResultType; }
  void SetResultType(int type) { m_iResultType = type; }
  int GetResultMapping() const { return m_iResultMapping; }
  void SetResultMapping(int mapping) { m_iResultMapping = mapping; }
  // Result ID and section ID.
  const KxIntCoord2D& GetResultIDs() const { return m_resultID; }
  void SetResultIDs(const KxIntCoord2D& ids) { m_resultID = ids; }
  float GetDefaultScaleFactor() const { return m_fDefaultScaleFactor; }
  void SetDefaultScaleFactor(float factor) { m_fDefaultScaleFactor = factor; }
  int GetBaseResultID() const { return m_iBaseResultID; }
  void SetBaseResultID(int id) { m_iBaseResultID = id; }
  int GetBaseResultType() const { return m_iBaseResultType; }
  void SetBaseResultType(int type) { m_iBaseResultType = type; }
  int GetDeriveOperation() const { return m_iDeriveOperation; }
  void SetDeriveOperation(int operation) { m_iDeriveOperation = operation; }
  bool GetAuxFlag() const { return m_bAuxFlag; }
  void SetAuxFlag(bool on) { m_bAuxFlag = on; }

  bool AddState(std::unique_ptr<KxFxStateBlockIDs> state);
  int GetNumStates() const { return static_cast<int>(m_apStates.size()); }
  KxFxStateBlockIDs* GetState(int index) const { return m_apStates[index].get(); }
  // A single entry of state -1 answers every state.
  KxFxStateBlockIDs* FindState(int stateID) const;

  // The attributes alone, once (also when it fails).
  bool ReadMetaData() override;
  bool ReadBlock() override;
  bool WriteBlock() override;
  // Drops the state entries; the attributes stay.
  void Clear() override;

 protected:
  ~KxFxResultBlock() override;

 private:
  void ReadAttributes(const TiXmlElement* root);

  KxString m_sName;
  KxString m_sDescription;
  int m_iResultType = 0;
  int m_iResultMapping = 99;
  KxIntCoord2D m_resultID;
  float m_fDefaultScaleFactor = 1.0f;
  int m_iBaseResultID = -1;
  int m_iBaseResultType = 6;
  int m_iDeriveOperation = 0;
  bool m_bAuxFlag = false;
  std::vector<std::unique_ptr<KxFxStateBlockIDs>> m_apStates;
};

// ---------------------------------------------------------------------------------------
// Transformation results: per state one matrix per target block.
class KxFxTransformationResultValuesBlock : public KxFxBlock {
 public:
  KxFxTransformationResultValuesBlock(KxFxDatabase* database, int id);
  using KxFxBlock::WriteBlock;

  const KxMatrix4& GetMatrix() const { return m_matrix; }
  bool GetMatrix(KxMatrix4** matrix);
  void SetMatrix(const KxMatrix4& matrix) { m_matrix = matrix; }
  int GetMapToBlockID() const { return m_iMapToBlockID; }
  void SetMapToBlockID(int id) { m_iMapToBlockID = id; }
  int GetMapToBlockType() const { return m_iMapToBlockType; }
  void SetMapToBlockType(int type) { m_iMapToBlockType = type; }

  bool ReadBlock() override;
  bool WriteBlock() override;
  // The matrix is all the block holds: it stays.
  void Clear() override;

 protected:
  ~KxFxTransformationResultValuesBlock() override;

 private:
  KxMatrix4 m_matrix;
  int m_iMapToBlockID = -1;
  int m_iMapToBlockType = KX_FX_BLOCK_NONE;
};

class KxFxTransformationResultsBlock : public KxFxBlock {
 public:
  KxFxTransformationResultsBlock(KxFxDatabase* database, int id);
  using KxFxBlock::WriteBlock;

  const KxString& GetName() const { return m_sName; }
  void SetName(const KxString& name) { m_sName = name; }
  int GetResultID() const { return m_iResultID; }
  void SetResultID(int id) { m_iResultID = id; }
  bool AddState(std::unique_ptr<KxFxStateBlockIDs> state);
  int GetNumStates() const { return static_cast<int>(m_apStates.size()); }
  KxFxStateBlockIDs* GetState(int index) const { return m_apStates[index].get(); }
  // The first entry of exactly that state ID.
  KxFxStateBlockIDs* FindState(int stateID) const;

  bool ReadMetaData() override;
  bool ReadBlock() override;
  bool WriteBlock() override;
  void Clear() override;

 protected:
  ~KxFxTransformationResultsBlock() override;

 private:
  KxString m_sName;
  int m_iResultID = -1;
  std::vector<std::unique_ptr<KxFxStateBlockIDs>> m_apStates;
};

// ---------------------------------------------------------------------------------------
// Position result values: values at free positions inside the elements of an element
// block. Arrow kinds: 1..4 and 101..105; KxFxStringToArrowType ignores case and gives
// 999 for another text, KxFxArrowTypeToString "UNKNOWN" for another code.
int KxFxStringToArrowType(const KxString& text);
KxString KxFxArrowTypeToString(int type);

class KxFxPositionResultValuesBlock : public KxFxBlock {
 public:
  KxFxPositionResultValuesBlock(KxFxDatabase* database, int id);
  using KxFxBlock::WriteBlock;

  void SetDimension(int n) { m_iDimension = n; }
  int GetDimension() const { return m_iDimension; }
  void SetMapToBlockID(int id) { m_iMapToBlockID = id; }
  int GetMapToBlockID() const { return m_iMapToBlockID; }
  void SetGlobalPositions(bool on) { m_bGlobalPositions = on; }
  bool GetGlobalPositions() const { return m_bGlobalPositions; }
  void SetGlobalResults(bool on) { m_bGlobalResults = on; }
  bool GetGlobalResults() const { return m_bGlobalResults; }
  void SetVectorColor(const KxColor3ub& color) { m_vectorColor = color; }
  const KxColor3ub& GetVectorColor() const { return m_vectorColor; }
  void SetScalingFactor(float factor) { m_fScalingFactor = factor; }
  float GetScalingFactor() const { return m_fScalingFactor; }
  const KxIntArray& GetElementIndices() const { return m_aElementIndices; }
  const KxVectorArray& GetPositions() const { return m_aPositions; }
  const KxFloatArray& GetScalarResults() const { return m_aScalars; }
  const KxVectorArray& GetVectorResults() const { return m_aVectors; }
  const KxIntArray& GetVectorTypes() const { return m_aVectorTypes; }

  // Sizes the arrays of the dimension, the element indices and the positions to `count`
  // entries (content dropped). False, nothing recorded, for a count below 1 or a failed
  // allocation.
  bool Allocate(int count);
  // Store at the index and its element index there too; false outside the arrays.
  bool SetPosition(int index, const KxVector& position, int elementIndex);
  bool SetScalarResult(int index, float value, int elementIndex);
  bool SetVectorResult(int index, const KxVector& value, int elementIndex);
  bool SetVectorType(int index, int type, int elementIndex);

  bool ReadBlock() override;
  bool WriteBlock() override;
  void Clear() override;

 protected:
  ~KxFxPositionResultValuesBlock() override;

 private:
  bool SetElementIndex(int index, int elementIndex);

  int m_iDimension = 1;
  int m_iMapToBlockID = -1;
  bool m_bGlobalPositions = true;
  bool m_bGlobalResults = true;
  KxColor3ub m_vectorColor{255, 255, 255};
  float m_fScalingFactor = 1.0f;
  KxIntArray m_aElementIndices;
  KxVectorArray m_aPositions;
  KxFloatArray m_aScalars;
  KxVectorArray m_aVectors;
  KxIntArray m_aVectorTypes;
};

// ---------------------------------------------------------------------------------------
// State info: the states of the database. Reference types 0 "Time", 1 "Frequency",
// 2 "LoadCase", 3 "Other"; reading ignores case and gives 3 for any other text,
// writing gives "Unknown" for another code.
int KxFxStringToRefType(const KxString& text);
KxString KxFxRefTypeToString(int type);

struct KxFxStateInfoEntry {
  KxFxStateInfoEntry();
  int m_iStateID = -1;
  KxString m_sName;
  float m_fRefValue;  // undefined
  int m_iRefType = 0;
  int m_iParentID = -1;
  bool m_bGroup = false;
  bool m_bPolygonModel = true;
  bool m_bVisiblePartsOnly = false;
  bool m_bFirstOrderNodesOnly = false;
  KxIntArray m_aVisibleSetIDs;
  KxIntArray m_aPartFlags;
};

class KxFxStateInfoBlock : public KxFxBlock {
 public:
  KxFxStateInfoBlock(KxFxDatabase* database, int id);
  using KxFxBlock::WriteBlock;

  int GetNumStates() const { return static_cast<int>(m_apStates.size()); }
  KxFxStateInfoEntry* GetState(int index) const { return m_apStates[index].get(); }
  KxFxStateInfoEntry* FindState(int stateID) const;
  bool AddState(std::unique_ptr<KxFxStateInfoEntry> state);

  bool ReadBlock() override;
  bool WriteBlock() override;
  void Clear() override;

 protected:
  ~KxFxStateInfoBlock() override;

 private:
  std::vector<std::unique_ptr<KxFxStateInfoEntry>> m_apStates;
};

// ---------------------------------------------------------------------------------------
// Precomputed scene items. Item types 0 "Cutplane", 1 "IsoSurface", 2 "IsoVolume",
// 3 "CutSurface", 4 "ParticleTrace", 5 "Unknown" (also for any other text or code).
int KxFxStringToPrecomputedItemType(const KxString& text);
KxString KxFxPrecomputedItemTypeToString(int type);

struct KxFxPrecomputedPart {
  int m_iIFSBlockID = -1;
  int m_iNodeBlockID = -1;
  int m_iFringesResultBlockID = -1;
  int m_iFringesResultMapping = 1;
  int m_iContourLinesResultBlockID = -1;
  int m_iVectorResultBlockID = -1;
};

struct KxFxPrecomputedState {
  int m_iStateID = -1;
  // Cut-plane grid.
  int m_iGridNodeBlockID = -1;
  int m_iGridNumI = -1;
  int m_iGridNumJ = -1;
  int m_iGridComputedResultBlockID = -1;
  int m_iGridScalarResultBlockID = -1;
  int m_iGridVectorResultBlockID = -1;
  // Particle trace.
  int m_iTracePositionNodeBlockID = -1;
  int m_iTraceTimeResultBlockID = -1;
  int m_iTraceScalarResultBlockID = -1;
  int m_iTraceVectorResultBlockID = -1;
  std::vector<std::unique_ptr<KxFxPrecomputedPart>> m_apParts;
};

class KxFxPrecomputedItemBlock : public KxFxBlock {
 public:
  KxFxPrecomputedItemBlock(KxFxDatabase* database, int id);
  using KxFxBlock::WriteBlock;

  int GetItemType() const { return m_iItemType; }
  void SetItemType(int type) { m_iItemType = type; }
  int GetItemID() const { return m_iItemID; }
  void SetItemID(int id) { m_iItemID = id; }
  int GetCaseID() const { return m_iCaseID; }
  void SetCaseID(int id) { m_iCaseID = id; }
  bool AddState(std::unique_ptr<KxFxPrecomputedState> state);
  int GetNumStates() const { return static_cast<int>(m_apStates.size()); }
  KxFxPrecomputedState* GetState(int index) const { return m_apStates[index].get(); }
  // A single record of state -1 answers every state.
  KxFxPrecomputedState* FindState(int stateID) const;

  bool ReadBlock() override;
  bool WriteBlock() override;
  void Clear() override;

 protected:
  ~KxFxPrecomputedItemBlock() override;

 private:
  int m_iItemType = 5;
  int m_iItemID = -1;
  int m_iCaseID = -1;
  std::vector<std::unique_ptr<KxFxPrecomputedState>> m_apStates;
};

// ---------------------------------------------------------------------------------------
// Element sets, grouped by element block.
struct KxFxSetItemGroup {
  int m_iBlockID = -1;
  int m_iBlockType = KX_FX_BLOCK_NONE;
  KxIntArray m_aItems;
};

class KxFxSetBlock : public KxFxBlock {
 public:
  KxFxSetBlock(KxFxDatabase* database, int id);
  using KxFxBlock::WriteBlock;

  int GetSetID() const { return m_iSetID; }
  void SetSetID(int id) { m_iSetID = id; }
  KxString GetName() const { return m_sName; }
  void SetName(const KxString& name) { m_sName = name; }
  bool GetItemsSpecifiedAsIDs() const { return m_bItemsAsIDs; }
  void SetItemsSpecifiedAsIDs(bool on) { m_bItemsAsIDs = on; }
  void SetTotalNumItems(int n) { m_iTotalNumItems = n; }
  int GetItemType() const { return m_iItemType; }
  // Only 4 (element) is accepted.
  bool SetItemType(int type);
  // The stored total when 0 or more; 2147483647 for an unloaded block without groups;
  // else the sum of the group counts.
  int GetTotalNumItems() const;
  // Extends the group of the element block, or appends one (block type 2).
  bool AddItems(const int* items, int count, int elementBlockID);
  bool AddItem(int item, int elementBlockID) { return AddItems(&item, 1, elementBlockID); }
  bool AddItemGroup(std::unique_ptr<KxFxSetItemGroup> group);
  int GetNumItemGroups() const { return static_cast<int>(m_apGroups.size()); }
  KxFxSetItemGroup* GetItemGroup(int index) const { return m_apGroups[index].get(); }

  // The five root attributes; 1251 unless the item type reads "element".
  bool DoReadMetaData(const TiXmlElement* root);
  bool ReadMetaData() override;
  bool ReadBlock() override;
  bool WriteBlock() override;
  // Frees the items; the groups with their block IDs stay.
  void Clear() override;

 protected:
  ~KxFxSetBlock() override;

 private:
  int m_iSetID = -1;
  KxString m_sName;
  int m_iItemType = 4;
  bool m_bItemsAsIDs = false;
  int m_iTotalNumItems = -1;
  std::vector<std::unique_ptr<KxFxSetItemGroup>> m_apGroups;
};

// ---------------------------------------------------------------------------------------
// 2D plots: named float series.
struct KxFxPlotVariable {
  int m_iID = -1;
  KxString m_sName;
  KxFloatArray m_aValues;
};

class KxFx2DPlotDataBlock : public KxFxBlock {
 public:
  KxFx2DPlotDataBlock(KxFxDatabase* database, int id);
  using KxFxBlock::WriteBlock;

  KxString GetName() const { return m_sName; }
  void SetName(const KxString& name) { m_sName = name; }
  int GetNumVariables() const { return static_cast<int>(m_apVariables.size()); }
  // Null outside the list.
  KxFxPlotVariable* GetVariable(int index) const;
  // Replaces the variables by `count` new empty ones.
  bool SetNumVariables(int count);
  bool AddVariable(std::unique_ptr<KxFxPlotVariable> variable);

  bool ReadBlock() override;
  bool WriteBlock() override;
  void Clear() override;

 protected:
  ~KxFx2DPlotDataBlock() override;

 private:
  KxString m_sName;
  std::vector<std::unique_ptr<KxFxPlotVariable>> m_apVariables;
};

// ---------------------------------------------------------------------------------------
// Beam cross sections. Types 0 "IORH" .. 8 "CONE"; KxFxStringToCrossSectionType trims
// and upper-cases and gives -999 for another text, KxFxCrossSectionTypeToString
// "UNKNOWN" for another code.
int KxFxStringToCrossSectionType(const KxString& text);
KxString KxFxCrossSectionTypeToString(int type);

struct KxFxCrossSection {
  int m_iType = -999;
  KxFloatArray m_aValues;  // value i belongs to name i; the order matters
  KxStringArray m_aNames;
};

class KxFxCrossSectionsBlock : public KxFxBlock {
 public:
  KxFxCrossSectionsBlock(KxFxDatabase* database, int id);
  using KxFxBlock::WriteBlock;

  int GetNumCrossSections() const { return static_cast<int>(m_apSections.size()); }
  KxFxCrossSection* GetCrossSection(int index) const { return m_apSections[index].get(); }
  // The new entry's index, -1 when it cannot be taken.
  int AddCrossSection(std::unique_ptr<KxFxCrossSection> section);

  bool ReadBlock() override;
  bool WriteBlock() override;
  void Clear() override;

 protected:
  ~KxFxCrossSectionsBlock() override;

 private:
  std::vector<std::unique_ptr<KxFxCrossSection>> m_apSections;
};
