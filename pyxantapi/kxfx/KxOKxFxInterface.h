#pragma once
// KxDataKxFxInterface: the data interface of type 2, through which a database reads a
// KxFx archive. The archive may hold several databases; one of them is active at a time
// and every query reads its blocks. An archive opens from a path ("path", or
// "path | database ID" to pick a database) or from a memory archive.
//
// Ownership: the reader owns its access object (for its whole life) and the active
// database; it holds one reference to the memory archive it was opened from. Objects a
// request hands in stay the caller's.
//
// The password given with SetPassword is applied by the next Open. It never appears in
// a message and is wiped when the reader goes.
//
// Used from the GUI thread only; nothing is locked.
#include <functional>  // sizing the slots of a result request
#include <map>         // the derived-result table
#include <utility>     // its (result type, result ID) keys

#include "KxArray.h"
#include "KxDataInterface.h"
#include "KxIntPair.h"          // KxResultID
#include "KxPrecomputedPart.h"  // the shape of precomputed parts

class KxDataFEMGeometryInfoINPArray;
class KxDataResultInfo;
class KxDataResultInfoINPArray;
class KxDataResultSectionInfoINPArray;
class KxDataSetInfoINPArray;
class KxDataStateInfoINPArray;
class KxDataTransformationInfoINPArray;
class KxDataFEMElements;
class KxDataFEMPart;
class KxDataImageManager;
class KxFx2DPlotDataBlock;
struct KxFxViewportConfiguration;
class KxPropertyGroupAPI;
class KxPropertyValue;
class KxRGBImage;
class KxTime;
class TiXmlElement;
class KxFxPrecomputedItemBlock;
struct KxFxPrecomputedPart;
struct KxFxPrecomputedState;
struct KxFxItemKind;
class KxMatrix4;
class KxSceneItemDefinition;
class KxPart;
class KxFxAccess;
struct KxFxCaseEntry;
struct KxFxDatabaseEntry;
class KxFxPositionResultValuesBlock;
class KxFxResultBlock;
class KxFxResultValuesBlock;
class KxFxElementBlock;
class KxFxIndexedFaceSetBlock;
class KxFxNodeBlock;
class KxNodes;
class KxFxDatabase;
class KxZipMemFile;

// How a result the reader offers is made from a stored one: the source result (-1: the
// result is stored itself), its result type (6: the named source does not exist), the
// derive operation (0 none, 1-3 X/Y/Z, 4 magnitude, 5-10 tensor components, 11 von
// Mises, 12-14 principal values, 15-17 principal vectors, 18 displacement as vector) and
// whether the reader added the result itself.
struct KxDerivedResultEntry {
  int m_iSourceResultID = -1;
  int m_iSourceResultType = 6;
  int m_iDeriveOperation = 0;
  bool m_bDerived = false;
};

class KxDataKxFxInterface : public KxDataInterface {
 public:
  explicit KxDataKxFxInterface(KxPyxantAPIInstance* instance);
  ~KxDataKxFxInterface() override;
  KxDataKxFxInterface(const KxDataKxFxInterface&) = delete;
  KxDataKxFxInterface& operator=(const KxDataKxFxInterface&) = delete;

  // Makes this class the data manager's built-in interface of type 2 (asked right after
  // type 1).
  static void RegisterBuiltIn();

  KxFileTypeInfo GetFileFilter() override;
  // The first name is a zip file with a member named exactly "KxF.xml".
  bool IsKnownDatabaseType(const KxStringArray& fileNames) override;
  KxDataInterface* CreateInterface(KxPyxantAPIInstance* instance) override;
  // One name: "path" opens the first database, "path | ID" the database with that ID
  // (0 when the text behind the bar is no number).
  bool Open(const KxStringArray& fileNames, KxProgress* progress) override;
  // A memory archive; a negative ID opens the first database. The reader keeps a
  // reference to the archive once the database is parsed.
  bool Open(KxZipMemFile* memoryFile, int databaseID, KxProgress* progress = nullptr);
  // Closes the archive and empties the per-database caches; the active database and the
  // case-to-frame-set map stay.
  bool Close() override;
  // Take and release the archive's file handle; the parsed database stays.
  bool OpenFile() override;
  bool CloseFile() override;
  bool GetMetaData(KxDatabaseMetaData* metaData, KxProgress* progress) override;
  // One part per part entry of the request's state (KxFx3 form: of the geometry slot the
  // model ID names, 1004 outside the slots); element and node data are let go after.
  bool GetGeometry(const KxFEMGeometrySpec& spec, KxDataFEMGeometry* geometry,
                   KxProgress* progress) override;
  // One result of a state: every values block the Results block names for the state,
  // applied to the parts built from its source block, then let go. A scalar or vector
  // the reader derives itself is computed from its source.
  bool GetScalar(const KxFEMResultSpec& spec, KxDataScalarResult* result,
                 KxProgress* progress) override;
  bool GetVector(const KxFEMResultSpec& spec, KxDataVectorResult* result,
                 KxProgress* progress) override;
  bool GetDisplacement(const KxFEMResultSpec& spec, KxDataDisplacements* result,
                       KxProgress* progress) override;
  bool GetVisibility(const KxFEMResultSpec& spec, KxDataVisibilityResult* result,
                     KxProgress* progress) override;
  bool GetElementResult(const KxFEMResultSpec& spec, KxDataElementResult* result,
                        KxProgress* progress) override;
  bool GetDerivedScalar(int sourceID, int sourceType, int operation, const KxFEMResultSpec& spec,
                        KxDataScalarResult* result, KxProgress* progress);
  bool GetDerivedVector(int sourceID, int sourceType, int operation, const KxFEMResultSpec& spec,
                        KxDataVectorResult* result, KxProgress* progress);
  // The first Results block with the result type and key pair; null when none.
  KxFxResultBlock* FindResultBlock(int resultType, const KxResultID& id) const;

  // ---- transformations, sets, queries and plots ----
  // One matrix per part slot of the request's geometry; parts no values block of the
  // state reaches keep the identity. State entries match exactly.
  bool GetTransformations(const KxFEMResultSpec& spec, KxDataTransformations* result,
                          KxProgress* progress) override;
  // The first Set block with the set ID: one item per element, by ID or by index,
  // sorted.
  bool GetSet(const KxFEMSetSpec& spec, KxDataSet* set, KxProgress* progress) override;
  // Values of the request's items, states outer and results inner.
  bool Query(const KxFEMQuerySpec& spec, KxDataValueCollection* values,
             KxProgress* progress) override;
  // Part and item indices of the items: through the request's geometry when it has one,
  // else through the blocks of the first geometry state.
  bool ComputeIndices(KxFEMQuerySpec& spec);
  // Adds the values the block holds for the items whose part maps to it.
  bool QueryValues(const KxFEMQuerySpec& spec, KxDataValueCollection* values,
                   KxFxResultValuesBlock* block, int stateID, int resultID);
  // The block results of the part at the index map to: its node block for mapping 1,
  // else its element or face-set block; -1 when none.
  int GetMapResultBlockID(int partIndex, int mapping, int stateID);
  // The plots are the Plot2D blocks in ascending block ID; a plot's variables serve as
  // both its x and its y variables.
  int GetNum2DPlots() override;
  KxString Get2DPlotName(int index) override;
  int Get2DPlotIndex(int id) override;
  int GetNum2DPlotXVariables(int plot) override;
  int GetNum2DPlotYVariables(int plot) override;
  KxStringArray Get2DPlotXVariableNames(int plot) override;
  KxStringArray Get2DPlotYVariableNames(int plot) override;
  // False for a plot or a variable index the plot does not have.
  bool GetPlotValues(int plot, int xVariable, int yVariable, KxFloatArray* x,
                     KxFloatArray* y) override;
  // The read Plot2D block at the index; null with 1105 when there is none.
  KxFx2DPlotDataBlock* Get2DPlotDataBlock(int index);

  // ---- file information, configuration and case properties ----
  // Forwarders to the access object; its error is passed on.
  bool GetVendorAppName(KxString* name);
  int GetVendorID();
  bool GetVendorName(KxString* name);
  bool GetExportDate(KxTime* time);
  bool GetCaseSnapshot(int caseID, KxRGBImage* image);
  bool GetViewportConfiguration(KxFxViewportConfiguration* configuration);
  int GetCustomConfigurationItemNames(KxStringArray* names);
  KxString GetCustomConfigurationItem(const KxString& name);
  // The properties of the archive's first case; the group must be a KxPropertyGroupAPI.
  // False without an error when the archive has no case.
  bool GetProperties(KxPropertyGroup* properties) override;
  // The case's stored groups, made usable: textures, navigation-cube images and the logo
  // in the data manager's image table, cut surfaces with their geometry, parts and the
  // frame generator on model 1. False without an error when the case stores no
  // properties.
  bool GetCaseProperties(KxPropertyGroupAPI* root, int caseID);
  // Part textures named by member: an equal image under the name is shared; a different
  // one is added under the next free "name_N", which the group then names.
  bool LoadTexturesIntoImageManager(KxPropertyGroupAPI* root);
  // A member name in the value becomes a reference to its image ("<case ID>_<file
  // name>" in the image table); a blank or non-text value an empty reference.
  bool ImportRGBImageProperty(int caseID, KxPropertyValue* value);

  // ---- precomputed scene items ----
  // A frame asks before it computes an item; false (with the error recorded) lets it
  // compute the item itself. The item's block is found by type, definition ID and the
  // case of the frame's frame set; parts already added stay on a failure.
  bool GetCutPlane(KxFrame* frame, const KxCutPlane* plane, int stateID, int index,
                   KxDisplayCutPlane* item, KxProgress* progress) override;
  bool GetCutSurface(KxFrame* frame, const KxCutSurface* surface, int stateID, int index,
                     KxDisplayCutSurface* item, KxProgress* progress) override;
  bool GetIsoSurface(KxFrame* frame, const KxIsoSurface* surface, int stateID, int index,
                     KxDisplayIsoSurface* item, KxProgress* progress) override;
  bool GetIsoVolume(KxFrame* frame, const KxIsoVolume* volume, int stateID, int index,
                    KxDisplayIsoVolume* item, KxProgress* progress) override;
  bool GetParticleTrace(KxFrame* frame, const KxParticleTraceSettings* trace, int stateID,
                        KxDisplayParticleTrace* item, KxProgress* progress) override;
  // The first read PrecomputedItem block of the type, item and case (a frame-set ID is
  // taken to its case first); null when none, with the error when a block cannot be read.
  KxFxPrecomputedItemBlock* GetPrecomputedItemBlock(int itemType, int itemID, int caseID);

  // ---- values onto parts: a values block onto the parts built from its source block ----
  bool ApplyScalarResultBlock(KxDataFEMGeometry& geometry, KxFxResultValuesBlock& block,
                              int mapping, KxDataScalarResult& result);
  bool ApplyVectorResultBlock(KxDataFEMGeometry& geometry, KxFxResultValuesBlock& block,
                              int mapping, KxDataVectorResult& result);
  // The values are displaced positions.
  bool ApplyDisplacementResultBlock(KxDataFEMGeometry& geometry, KxFxResultValuesBlock& block,
                                    KxDataDisplacements& result);
  // An element with a value below 0.5 is hidden.
  bool ApplyVisibilityResultBlock(KxDataFEMGeometry& geometry, KxFxResultValuesBlock& block,
                                  KxDataVisibilityResult& result);
  // Entries accumulate per element; entries naming no element of the part are skipped.
  bool ApplyElementResultBlock(KxDataFEMGeometry& geometry, KxFxPositionResultValuesBlock& block,
                               KxDataElementResult& result);
  // Mappings 1 to 4; values of another mapping are left out.
  bool ApplyDerivedScalarResultBlock(KxDataFEMGeometry& geometry, KxFxResultValuesBlock& block,
                                     int sourceType, int operation, int mapping,
                                     KxDataScalarResult& result);
  bool ApplyDerivedVectorResultBlock(KxDataFEMGeometry& geometry, KxFxResultValuesBlock& block,
                                     int sourceType, int operation, int mapping,
                                     KxDataVectorResult& result);

  // Switches to another database of the open archive; `changed` tells whether it did.
  // The caller asks for the metadata again.
  bool SetActiveDatabase(int databaseID, bool* changed);
  void SetPassword(const KxString& password);
  // A KxFx archive with at least one encrypted member.
  static bool IsPasswordProtected(const KxString& fileName);
  KxString GetFileName() const;
  // Close, then Open on the same path; false without an access object.
  bool Reload();
  void SetCaseFrameSet(int caseID, int frameSetID);
  // The case shown by the frame set; the frame-set ID itself when no case is paired.
  int GetCaseOfFrameSet(int frameSetID) const;
  bool HasPrecomputedItems() const;
  // The open archive's databases and cases, as its access object lists them; without an
  // access object -1 and false.
  int GetNumDatabases();
  bool GetDatabase(int index, KxFxDatabaseEntry* entry);
  bool GetDatabaseByID(int id, KxFxDatabaseEntry* entry);
  int GetNumCases();
  bool GetCase(int index, KxFxCaseEntry* entry);
  bool GetCaseByID(int id, KxFxCaseEntry* entry);
  // A KxFx archive whose main document lists two or more cases; false on any failure.
  static bool IsMultiCaseFile(const KxString& fileName, const KxString& password);

  // ---- metadata ----
  // With a GeometryInfo block: models, geometries and states from it (`hasInfoBlock`
  // tells whether there was one; without, nothing is done).
  bool GetGeometryInfo(KxDatabaseMetaData& meta, bool* hasInfoBlock);
  // From the Geometry block; fills the geometry entry list too.
  bool GetGeometryInfo(KxDataFEMGeometryInfoINPArray& infos);
  bool GetStateInfo(KxDataStateInfoINPArray& infos);
  // The six result lists and the derived-result table; in an archive whose single case
  // covers the full database the derived results are added.
  bool GetResultInfo(KxDatabaseMetaData& meta);
  bool GetTransformationInfo(KxDataTransformationInfoINPArray& infos);
  // Appends a section record per new section ID of the scalar and vector results.
  bool GetResultSectionInfo(KxDataResultSectionInfoINPArray& sections,
                            const KxDataResultInfoINPArray& scalars,
                            const KxDataResultInfoINPArray& vectors);
  bool GetSetInfo(KxDataSetInfoINPArray& infos);
  bool GetCaseDescription(int caseID, KxString* description);
  // Groups with components, magnitudes and principal values of the vector, tensor and
  // displacement results; new IDs follow the largest of each list.
  bool AddDerivedResultInfos(KxDatabaseMetaData& meta);
  bool AddDerivedResultInfo(const KxDataResultInfo& source, int operation,
                            KxDataResultInfoINPArray& target, int parentID, int newID);
  // which: 0 the scalar list, 1 the vector list. Groups and stored results first, then
  // the derived ones by the kind of their root: vector, tensor, displacement, others.
  void SortDerivedResultInfos(KxDatabaseMetaData& meta, int which);
  // The stored vector, displacement or tensor result a derived one comes from.
  const KxDataResultInfo* FindRootResultInfo(const KxDataResultInfo* info,
                                             KxDatabaseMetaData& meta) const;

  // ---- geometry ----
  // A new part holding one reference (the caller's), or null with the error recorded.
  // The part's source record names its block and node block; its nodes are the ones the
  // connectivity uses, in node-block order, with their node-block indices.
  KxDataFEMPart* CreateFEMPart(KxFxIndexedFaceSetBlock* block, int partID);
  KxDataFEMPart* CreateFEMPart(KxFxElementBlock* block, int partID);
  bool CreateFEMElementExpansions(KxDataFEMElements* elements, KxFxElementBlock* block);

  KxFxDatabase* GetActiveDatabase() const { return m_pDatabase; }
  KxFxAccess* GetAccess() const { return m_pAccess; }
  const std::map<std::pair<int, int>, KxDerivedResultEntry>& GetDerivedResultTable() const
  {
    return m_derived;
  }

 private:
  // The steps after the archive is open: password, database entry, parse.
  bool OpenDatabase(int databaseID, bool byID, KxProgress* progress, const KxString& location);
  // A fresh database object for the access object replaces the active one.
  bool NewDatabase(const KxString& location);
  void ClearCaches();
  // "Compressed : … Signed : … Encrypted : … Binary : …"; a stored signature is checked.
  KxString BuildDescription();
  struct ResultRequest {
    KxString location;
    int resultType;  // of the Results block looked for
    int sourceID;    // its result ID
    int valuesType;  // block type of the values blocks
    bool derived;
    bool emptyWithoutState;  // a state without an entry loads as empty
    const char16_t* progressText;
    const char16_t* applyFailed;
    std::function<bool(int)> sizeSlots;
  };
  template <class Apply>
  bool LoadResult(const KxFEMResultSpec& spec, const ResultRequest& request, KxProgress* progress,
                  Apply apply);
  template <class Value, class Derive, class Fill>
  bool ApplyDerived(KxDataFEMGeometry& geometry, KxFxResultValuesBlock& block, int sourceType,
                    int mapping, Derive derive, Fill fill);
  bool NoStateEntry(const KxString& location, KxErrorBase& block, int databaseID);
  bool ResolveCutSurface(KxPropertyGroupAPI& group, int caseID);
  bool ApplyLogo(KxPropertyGroupAPI& root, KxPropertyGroupAPI* viewSettings,
                 const TiXmlElement& logo);
  KxDataImageManager* GetImageManager() const;
  const KxFxPrecomputedState* FindPrecomputedState(const KxFxItemKind& kind, KxFrame* frame,
                                                   int itemID, int stateID);
  bool BuildPrecomputedParts(const KxFxItemKind& kind, const KxSceneItemDefinition& definition,
                             const KxPrecomputedPartShape& shape, KxFrame* frame, int stateID,
                             int index, const std::function<int(KxPart*)>& add,
                             const KxFxPrecomputedState** found);
  bool BuildPrecomputedPart(const KxFxItemKind& kind, const KxFxPrecomputedPart& entry,
                            const KxSceneItemDefinition& definition,
                            const KxPrecomputedPartShape& shape, KxFrame* frame, int index,
                            const std::function<int(KxPart*)>& add);
  bool ReadPrecomputedGrid(const KxFxPrecomputedState& state, int planeID, KxDisplayCutPlane& item);
  // The read values block, or null with the error: "Could not find <what> (block ID) for
  // <item name> (ID)".
  KxFxResultValuesBlock* GetItemValuesBlock(const KxString& loc, int blockID, const char16_t* what,
                                            const char16_t* itemName, int itemID);
  // Rewrites the references to the numbers of the used nodes and returns those nodes;
  // null with `badValue` set to the reference the node block lacks, or on allocation
  // failure.
  KxNodes* CompactNodes(KxFxNodeBlock& nodeBlock, KxIntArray& refs, bool byID, int* badValue,
                        bool* allocFailed);
  KxDataResultInfo* AddGroupInfo(KxDataResultInfoINPArray& list, int listType,
                                 const KxDataResultInfo& source, int id);
  void WipePassword();

  KxFxAccess* m_pAccess = nullptr;
  KxZipMemFile* m_pMemFile = nullptr;
  // The archive was last opened from memory: it borrows that memory file, so it may be
  // reopened only while m_pMemFile holds it.
  bool m_bMemorySource = false;
  KxFxDatabase* m_pDatabase = nullptr;
  KxIntArray m_aiGeometryStateIDs;
  KxIntArray m_aiGeometryIDs;
  KxIntArray m_aiCaseIDs;
  KxIntArray m_aiFrameSetIDs;
  // Result-mapping cache of one geometry: per part entry its element or face-set block
  // and its node block.
  int m_iMappingGeometryID = -1;
  KxIntArray m_aiMappingPartBlockIDs;
  KxIntArray m_aiMappingNodeBlockIDs;
  KxString m_sPassword;
  std::map<std::pair<int, int>, KxDerivedResultEntry> m_derived;
};
