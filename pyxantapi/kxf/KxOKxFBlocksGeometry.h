#pragma once
// The model blocks of a KxF file: nodes, indexed face sets, element groups, element
// sets, property groups and element property IDs, beam cross-sections and directions.
//
// Each block follows the two passes of KxFBlock: ParseBlock reads only the header (or
// counts the text body) and remembers where the data lie; ReadBlock loads them on
// demand; FreeBlock drops them again. The building operations are what the KxF writer
// fills a block through before WriteBlock.
//
// References into a node block are 0-based indices in memory and 1-based indices (or
// node IDs) in files; a face set marks the end of each polygon in the file by negating
// its last reference.
#include "KxArray.h"
#include "KxOKxFBlocks.h"
#include "KxOTemplateArray.h"  // the owning arrays of groups, item blocks and sections
#include "KxString.h"
#include "KxVector.h"

class KxDataFEMElements;
class KxIntSearchIndex;
class KxNodes;
class KxPartIFS;
class KxPropertyGroupAPI;

// "*NODES": coordinates of one node set, optionally with a user ID per node.
class KxFNodeBlock : public KxFBlock {
 public:
  KxFNodeBlock(KxFParser* parser, int id);
  ~KxFNodeBlock() override;

  KxString GetInfoText() override;
  bool ParseBlock() override;
  bool ReadBlock() override;
  bool WriteBlock() override;
  // The nodes in memory.
  int GetNumItems() override;
  void FreeBlock() override;

  // Drops the contents and reserves room for numNodes nodes (and IDs); counts stay 0.
  // False without an error for numNodes <= 0.
  bool Allocate(int numNodes, bool withIDs);
  // Appends into the reserved room, never growing. An ID below 0 stores no ID.
  bool AddNode(const KxVector& xyz, int id);
  bool SetNodes(const float* xyz, int numNodes, const int* ids);
  bool SetNodes(const KxVectorArray& nodes, const KxIntArray* ids);
  // The coordinates and, when the node set has them, the user IDs.
  bool SetNodes(const KxNodes& nodes);
  // The same without a copy, for a block about to be written: the block refers to the
  // node set's arrays, which must stay unchanged until it is written or dropped.
  bool ShareNodes(const KxNodes& nodes);

  KxVectorArray& GetNodes() { return m_aNodes; }
  const KxVectorArray& GetNodes() const { return m_aNodes; }
  KxIntArray& GetIDs() { return m_aIDs; }
  const KxIntArray& GetIDs() const { return m_aIDs; }
  bool HasIDs() const;
  // The 0-based index of a user ID (-1 when absent); without IDs the ID is the index.
  int GetNodeIndex(int id);

 private:
  void DropContents();

  bool m_bWithID = false;
  int m_iNumNodes = 0;
  KxVectorArray m_aNodes;
  KxIntArray m_aIDs;
  KxIntSearchIndex* m_pIDIndex = nullptr;
};

// "*INDEXEDFACESET": polygons of any size over one node block.
class KxFIndexedFaceSetBlock : public KxFBlock {
 public:
  KxFIndexedFaceSetBlock(KxFParser* parser, int id);
  ~KxFIndexedFaceSetBlock() override;

  KxString GetInfoText() override;
  // True: a missing node block is found when the data are read.
  bool CheckReferences() override;
  bool ParseBlock() override;
  bool ReadBlock() override;
  bool WriteBlock() override;
  int GetNumItems() override;
  void FreeBlock() override;

  void SetName(const KxString& name) { m_sName = name; }
  // The name, or the description when the name is empty (binary files carry the name
  // in the description's place).
  const KxString& GetName() const { return m_sName.IsEmpty() ? m_sDescription : m_sName; }
  const KxString& GetDescription() const { return m_sDescription; }
  void SetPartID(int id) { m_iPartID = id; }
  int GetPartID() const { return m_iPartID; }
  void SetNodeBlockID(int id) { m_iNodeBlockID = id; }
  int GetNodeBlockID() const { return m_iNodeBlockID; }
  // 0 node indices, 1 node IDs, 255 not stated.
  void SetNodeMapping(int mapping) { m_iNodeMapping = static_cast<unsigned char>(mapping); }
  int GetNodeMapping() const { return m_iNodeMapping; }
  bool SetColor(const KxVector& color);
  const KxVector* GetColor() const { return m_pColor; }
  bool SetConnectivity(const KxIntArray& connectivity);
  bool SetPolygonOffsets(const KxIntArray& offsets);
  bool SetPolygonIDs(const KxIntArray& ids);
  const KxIntArray& GetConnectivity() const { return m_aConnectivity; }
  const KxIntArray& GetPolygonOffsets() const { return m_aPolygonOffsets; }
  const KxIntArray& GetPolygonIDs() const { return m_aPolygonIDs; }
  int GetNumPolygons() const { return m_aPolygonOffsets.GetCount(); }
  int GetNumConnects() const { return m_aConnectivity.GetCount(); }

  bool Allocate(int numPolygons, int numConnects, bool withIDs);
  // Appends into the reserved room, never growing; a block with ID room needs an ID
  // for every polygon and one without takes none.
  bool AddPolygon(const int* nodes, int numNodes, int id);
  bool SetPolygons(const int* connectivity, int numConnects, const int* offsets, int numPolygons);
  // Reads the block and returns a new face set of the data model (the caller's); null
  // on failure.
  KxPartIFS* GetIFS();

 private:
  bool ReadTextPolygons();
  bool ReadBinaryPolygons();
  // Records that polygon `polygon` (from 0) has more nodes than a face set can hold.
  bool PolygonSizeError(int polygon, int size);
  bool WritesIDs();

  KxString m_sName;
  KxString m_sDescription;
  int m_iPartID = -1;
  int m_iNodeBlockID = 0;
  KxVector* m_pColor = nullptr;
  KxIntArray m_aConnectivity;
  KxIntArray m_aPolygonOffsets;
  KxIntArray m_aPolygonIDs;
  bool m_bWithID = false;
  int m_iNumPolygons = 0;
  int m_iNumConnects = 0;
  unsigned char m_iNodeMapping = 0;
};

// One run of elements of one type inside an element block. The writer fills it
// directly.
class KxFElementGroup {
 public:
  int m_iElementType = 22;  // no type
  int m_iNumElements = 0;
  KxIntArray m_aConnectivity;
  KxIntArray m_aIDs;
  int m_iCrossSectionID = -1;
  int m_iDirectionsID = -1;
};

// Owning arrays: removing or destroying deletes the records.
class KxFElementGroupArray : public KxAEX<KxFElementGroup*, KxANRC<KxFElementGroup*>, KxADP*,
                                          KxANP<KxFElementGroup*, KxADP*>> {};

// "*ELEMENTS": the elements of one part as groups of one type each.
class KxFElementBlock : public KxFBlock {
 public:
  KxFElementBlock(KxFParser* parser, int id);
  ~KxFElementBlock() override;

  KxString GetInfoText() override;
  bool CheckReferences() override;
  bool ParseBlock() override;
  bool ReadBlock() override;
  bool WriteBlock() override;
  int GetNumItems() override { return GetNumElements(); }
  // Frees the groups' data; the groups with their types and counts stay.
  void FreeBlock() override;

  void SetName(const KxString& name) { m_sName = name; }
  const KxString& GetName() const { return m_sName.IsEmpty() ? m_sDescription : m_sName; }
  const KxString& GetDescription() const { return m_sDescription; }
  int GetDescriptionID() const { return m_iDescriptionID; }
  void SetPartID(int id) { m_iPartID = id; }
  int GetPartID() const { return m_iPartID; }
  void SetNodeMapping(int mapping) { m_iNodeMapping = static_cast<unsigned char>(mapping); }
  int GetNodeMapping() const { return m_iNodeMapping; }
  const KxVector* GetColor() const { return m_pColor; }
  bool HasSectionReferences() const { return m_bHasSectionRefs; }

  // Takes ownership; false when the group list cannot grow (the group is then the
  // caller's).
  bool AddGroup(KxFElementGroup* group);
  // Appends count elements of a type to the last group, or to a new one when the type
  // or the section references differ.
  bool AddElements(int type, const int* connectivity, int count, const int* ids, int crossSectionID,
                   int directionsID);
  // The same without section references, for a block about to be written: a new group
  // refers to the caller's arrays, which must stay unchanged until the block is written
  // or dropped; elements joining the last group are copied as AddElements does.
  bool ShareElements(int type, const int* connectivity, int count, const int* ids);
  // Appends count elements of the "Unknown" type, which AddElements refuses: elements of a
  // kind the program does not know (a rigid element over any number of grids), which keep
  // no nodes and are held by their IDs alone ("%UNKNOWN" groups, binary code 999). A text
  // file needs the IDs to write them.
  bool AddUnknownElements(int count, const int* ids);
  int GetNumGroups() const { return m_apGroups.GetSize(); }
  KxFElementGroup* GetGroup(int index) { return m_apGroups[index]; }
  int GetNumElementsInGroup(int index) const;
  int GetNumElements() const;
  int GetNumElementNodes() const;
  bool HasIDs() const;
  int GetElementID(int index) const;
  int GetElementIndex(int id) const;
  bool ReadElements(KxFElementGroup* group);
  // A new element container of the data model (the caller's); null on failure.
  KxDataFEMElements* GetFEMElements();
  // The same, but a block of one group whose rows were all read hands its arrays over
  // instead of copying them, and reads its data again when next asked for them.
  KxDataFEMElements* TakeFEMElements();
  bool GetCombinedElementIDArray(KxIntArray& ids);

  int m_iNodeBlockID = -1;

 private:
  bool NewGroup(int type, const char* function);
  bool AppendElements(int type, const int* connectivity, int count, const int* ids,
                      int crossSectionID, int directionsID);
  bool SettleReferences(KxFElementGroup* group);
  bool WritesNodeIDs();

  KxString m_sName;
  KxString m_sDescription;
  int m_iDescriptionID = 0;
  KxVector* m_pColor = nullptr;
  bool m_bSizedGroupRecords = false;
  bool m_bWithID = false;
  int m_iPartID = -1;
  unsigned char m_iNodeMapping = 0;
  bool m_bHasSectionRefs = false;
  KxFElementGroupArray m_apGroups;
};

// The items of one element block inside a set.
class KxFSetItemBlock {
 public:
  int m_iBlockID = -1;
  int m_iNumLines = 0;  // data lines of the text form
  KxIntArray m_aiItems;
};

class KxFSetItemBlockArray : public KxAEX<KxFSetItemBlock*, KxANRC<KxFSetItemBlock*>, KxADP*,
                                          KxANP<KxFSetItemBlock*, KxADP*>> {};

// "*SET": one named element set, its items grouped by element block: element IDs
// (mapping 1) or element indices (mapping 0; 1-based in files, 0-based in memory).
class KxFSetBlock : public KxFBlock {
 public:
  KxFSetBlock(KxFParser* parser, int id);
  ~KxFSetBlock() override;

  bool ParseBlock() override;
  bool ReadBlock() override;
  bool WriteBlock() override;
  // The stated total when there is one; the largest int while parsed and unread;
  // else the items held.
  int GetNumItems() override;
  // Empties the item arrays; the item blocks with their IDs stay.
  void FreeBlock() override;

  int GetSetID() const { return m_iSetID; }
  void SetSetID(int id) { m_iSetID = id; }
  const KxString& GetName() const { return m_sName; }
  void SetName(const KxString& name) { m_sName = name; }
  int GetItemMapping() const { return m_iItemMapping; }
  void SetItemMapping(int mapping) { m_iItemMapping = mapping; }
  int GetGeometryID() const { return m_iGeometryID; }
  void SetGeometryID(int id) { m_iGeometryID = id; }
  int GetItemType() const { return m_iItemType; }
  // Element sets (4) only.
  bool SetItemType(int type);
  int GetNumItemBlocks() const { return m_apItemBlocks.GetSize(); }
  KxFSetItemBlock* GetItemBlock(int index) { return m_apItemBlocks[index]; }
  bool AddItemBlock(KxFSetItemBlock* block);
  bool AddItems(const int* items, int count, int blockID);
  bool AddItem(int item, int blockID) { return AddItems(&item, 1, blockID); }

 private:
  bool ReadBinaryItems();

  int m_iSetID = -1;
  KxString m_sName;
  int m_iItemType = 4;
  int m_iItemMapping = 0;
  int m_iGeometryID = -1;
  int m_iTotalNumItems = 0;
  KxFSetItemBlockArray m_apItemBlocks;
};

// "*PROPERTIES" and "*PROPERTIES_NEW" (binary files only): one property group with its
// class, its object-ID path and typed values.
class KxFPropertiesBlock : public KxFBlock {
 public:
  KxFPropertiesBlock(KxFParser* parser, int id);
  ~KxFPropertiesBlock() override;

  KxString GetInfoText() override;
  bool ParseBlock() override;
  bool ReadBlock() override;
  bool WriteBlock() override;
  int GetNumItems() override { return m_iNumProperties; }
  // Replaces the group by a new empty one (without class).
  void FreeBlock() override;

  // Writes the group as one block under this block's ID; the keyword follows the
  // group's class.
  bool WritePropertiesBlock(KxPropertyGroupAPI* group);
  KxPropertyGroupAPI* GetPropertyGroup() const { return m_pPropertyGroup; }

 private:
  bool ReadValue(int size, int propertyID, int typeCode);

  int m_iNumProperties = 0;
  KxPropertyGroupAPI* m_pPropertyGroup = nullptr;
};

// "*ELEMENTPROPERTIES": one property ID per element of an element block.
class KxFElementPropertiesBlock : public KxFBlock {
 public:
  KxFElementPropertiesBlock(KxFParser* parser, int id);
  ~KxFElementPropertiesBlock() override;

  bool CheckReferences() override;
  bool ParseBlock() override;
  bool ReadBlock() override;
  bool WriteBlock() override;
  int GetNumItems() override { return m_iNumPropertyIDs; }
  void FreeBlock() override;

  void SetPropertyIDs(const KxIntArray& ids);
  const KxIntArray& GetPropertyIDs() const { return m_aiPropertyIDs; }
  void SetElementBlockID(int id) { m_iElementBlockID = id; }
  int GetElementBlockID() const { return m_iElementBlockID; }
  void SetName(const KxString& name) { m_sName = name; }
  const KxString& GetName() const { return m_sName; }

 private:
  bool ScanTextBody(bool store);

  KxIntArray m_aiPropertyIDs;
  int m_iNumPropertyIDs = 0;
  KxString m_sName;
  int m_iElementBlockID = -1;
};

// "*DIRECTIONS": one orientation vector per element.
class KxFDirections : public KxFBlock {
 public:
  KxFDirections(KxFParser* parser, int id);
  ~KxFDirections() override;

  bool ParseBlock() override;
  bool ReadBlock() override;
  bool WriteBlock() override;
  int GetNumItems() override { return m_iNumDirections; }
  // Only forgets that the data were read; they stay.
  void FreeBlock() override { m_bDataRead = false; }

  bool SetNumDirections(int n);
  // index must lie below the number set.
  void SetDirection(const KxVector& direction, int index);
  const KxVectorArray& GetDirections() const { return m_avDirections; }

 private:
  int m_iNumDirections = 0;
  KxVectorArray m_avDirections;
};

// One element's beam cross-section: its kind (0..8, -999 none), dimension values,
// three eccentricity vectors and a centre offset.
struct KxFCrossSectionData {
  int iType = -999;
  KxFloatArray afDimensions;
  KxVector avEccentricities[3] = {KxVector(0.0f, 0.0f, 0.0f), KxVector(0.0f, 0.0f, 0.0f),
                                  KxVector(0.0f, 0.0f, 0.0f)};
  float fCenterY = 0.0f;
  float fCenterZ = 0.0f;

  // 0 when all eccentricities are zero, else the position (1..3) of the last non-zero.
  int GetNumEccentricities() const;
  bool HasCenter() const;
};

class KxFCrossSectionArray : public KxAEX<KxFCrossSectionData*, KxANRC<KxFCrossSectionData*>,
                                          KxADP*, KxANP<KxFCrossSectionData*, KxADP*>> {};

// "*CROSSECTIONS": one cross-section record per element.
class KxFCrossections : public KxFBlock {
 public:
  KxFCrossections(KxFParser* parser, int id);
  ~KxFCrossections() override;

  bool ParseBlock() override;
  bool ReadBlock() override;
  bool WriteBlock() override;
  int GetNumItems() override { return m_iNumCrossSections; }
  void FreeBlock() override { m_bDataRead = false; }

  // New records take the defaults; removed ones are destroyed.
  bool SetNumCrossSections(int n);
  int GetNumRecords() const { return m_aCrossSections.GetSize(); }
  // The setters and getters take a record index below GetNumRecords.
  void SetType(int kind, int index);
  bool SetDimensions(const KxFloatArray& dimensions, int index);
  void SetEccentricities(const KxVector& e0, const KxVector& e1, const KxVector& e2, int index);
  void SetCenter(float y, float z, int index);
  const KxFCrossSectionData& GetCrossSection(int index) const { return *m_aCrossSections[index]; }
  int GetType(int index) const { return m_aCrossSections[index]->iType; }
  bool GetDimensions(KxFloatArray& out, int index) const;
  const KxVector& GetEccentricity(int vector, int index) const
  {
    return m_aCrossSections[index]->avEccentricities[vector];
  }
  float GetCenterY(int index) const { return m_aCrossSections[index]->fCenterY; }
  float GetCenterZ(int index) const { return m_aCrossSections[index]->fCenterZ; }

 private:
  bool ReadBinarySections();

  int m_iNumCrossSections = 0;
  KxFCrossSectionArray m_aCrossSections;
};
