#pragma once
// KxDataKxFInterface: the data interface of type 1, through which a database reads a KxF
// file. Open parses the whole file once (block headers only; each block's data are read
// when first needed) and builds the table of states from the state-info blocks or from
// the per-step blocks; the metadata, the geometry of a state (one part per face set and
// element block of the geometry step in force, nodes compacted to those a part uses),
// item sets and the per-state results are answered from the parsed blocks.
//
// Ownership: every object a request hands in (geometry, set, result) stays the
// caller's, also when the request fails; the interface never deletes it. The objects are
// reference-counted, so the caller releases what it no longer wants.
//
// Used from one thread; not re-entrant.
#include <string>  // the record lines of precomputed items

#include "KxArray.h"
#include "KxDataInterface.h"
#include "KxOKxFBlocksSteps.h"  // KxFStateInfo records held by value

class KxBoundingBox;
class KxDisplayPartsItem;
class KxSceneItemDefinition;
namespace kxfdiitems {
struct PartKind;
struct PartRequest;
}  // namespace kxfdiitems
class KxDataFEMElements;
class KxDataFEMPart;
class KxDataResultInfoINPArray;
class KxDataFEMGeometryInfoINPArray;
class KxDataStateInfoINPArray;
class KxDataTransformationInfoINPArray;
class KxDataResultSectionInfoINPArray;
class KxDataSetInfoINPArray;
class KxDataTransformations;
class KxDataValueCollection;
class KxF2DPlotDataBlock;
class KxF2DPlotSeriesBlock;
class KxFElementBlock;
class KxFIndexedFaceSetBlock;
class KxFNodeBlock;
class KxFParser;
class KxFPyxantStepRefBlock;
class KxFPyxantPositionResultBlock;
class KxFPositionResultBlock;
class KxFResultBlock;
class KxFTransformationBlock;
class KxNodes;
class KxPropertyGroupAPI;

// More states than this are taken for a damaged file rather than sized for.
const int KXF_MAX_STATES = 1000000;

// Result mapping codes of the data model (1 per node, 2 per element, 3 per element node,
// 4 per element face, 5 per element-face node, 6 per polygon) and the mapping types of a
// KxF result block: -1, respectively 99 (undefined), for a value without a counterpart.
int KxFResultTypeFromMapping(int mapping);
int MappingFromKxFResultType(int type);

class KxDataKxFInterface : public KxDataInterface {
 public:
  explicit KxDataKxFInterface(KxPyxantAPIInstance* instance);
  ~KxDataKxFInterface() override;
  KxDataKxFInterface(const KxDataKxFInterface&) = delete;
  KxDataKxFInterface& operator=(const KxDataKxFInterface&) = delete;

  // Makes this class the data manager's built-in interface of type 1.
  static void RegisterBuiltIn();

  KxFileTypeInfo GetFileFilter() override;
  bool IsKnownDatabaseType(const KxStringArray& fileNames) override;
  KxDataInterface* CreateInterface(KxPyxantAPIInstance* instance) override;
  bool Open(const KxStringArray& fileNames, KxProgress* progress) override;
  bool Close() override;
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
  bool GetElementResult(const KxFEMResultSpec& spec, KxDataElementResult* result,
                        KxProgress* progress) override;
  // The file's *PROPERTIES groups as children of `properties` (ID 1, class 100), after
  // the textures are loaded; false without such blocks (nothing recorded) or when a cut
  // surface's blocks cannot be had.
  bool GetProperties(KxPropertyGroup* properties) override;
  // Once per open file: each texture the file stores joins the data manager's image
  // table unless an image of its name is there already.
  bool LoadTexturesIntoImageManager();

  // Opens the file again under the parser's current name.
  bool Reload();

  // The transformation of every part of the request's geometry: from the *TRANSFORMATIONS
  // block with the result's ID, else from the first per-step transformation block of that
  // result; parts no matrix names keep the identity. 1210 when neither block exists.
  bool GetTransformations(const KxFEMResultSpec& spec, KxDataTransformations* result,
                          KxProgress* progress) override;
  bool GetOldTransformations(KxFTransformationBlock* block, int stateID, int resultID,
                             KxDataFEMGeometry& geometry, KxDataTransformations& result);
  bool GetPyxantTransformations(KxFPyxantStepRefBlock* block, int stateID, int resultID,
                                KxDataFEMGeometry& geometry, KxDataTransformations& result);
  // Values of the request's items for each state and result, one record per item and
  // block (model 1 only: 1007; item kind 99: 1004). The collection keeps what was added
  // before a failure.
  bool Query(const KxFEMQuerySpec& spec, KxDataValueCollection* values,
             KxProgress* progress) override;
  bool QueryValues(const KxFEMQuerySpec& spec, KxDataValueCollection* values, KxFResultBlock* block,
                   int stateID, int resultID);
  // Fills the index halves of the items from their IDs: through the request's geometry
  // when it has one, else from the blocks of the first state's geometry step (part IDs
  // as GetGeometry gives them).
  bool ComputeIndices(KxFEMQuerySpec& spec);
  // The block (which 1: the node block) of a part of the state's geometry; -1 when none.
  // Remembers the last geometry's blocks.
  int GetPartBlockID(int partIndex, int which, int stateID);
  // The position in the geometry step of the part with that ID; -1 when none.
  int FindPartIndexOfPartID(int stateIndex, int partID);

  // 2D plots: the "*2DPLOTDATA" blocks, then the "*2DPLOTSERIES" blocks, each row in
  // block-ID order. Each request judges only the errors raised while it runs; the
  // name, count and list requests drop those again and answer empty (-1 for counts),
  // GetPlotValues leaves a failed read recorded.
  int GetNum2DPlots() override;
  KxString Get2DPlotName(int plot) override;
  // A data block wins over a series block with the same ID; -1 when neither exists.
  int Get2DPlotIndex(int id) override;
  int GetNum2DPlotXVariables(int plot) override;
  int GetNum2DPlotYVariables(int plot) override;
  KxStringArray Get2DPlotXVariableNames(int plot) override;
  KxStringArray Get2DPlotYVariableNames(int plot) override;
  KxStringArray Get2DPlotXVariableUnits(int plot) override;
  KxStringArray Get2DPlotYVariableUnits(int plot) override;
  bool GetPlotValues(int plot, int xVariable, int yVariable, KxFloatArray* x,
                     KxFloatArray* y) override;
  // The plot's block, read; null for an index of the other kind (nothing recorded) or
  // when the read fails (recorded with the block's code).
  KxF2DPlotDataBlock* Get2DPlotDataBlock(int plot);
  KxF2DPlotSeriesBlock* Get2DPlotSeriesBlock(int plot);

  // Precomputed items: the item's record (an internal-string block starting with its
  // keyword and ID) and its line for the state build the display item from the face
  // set, node and result blocks it names. False without a record or state line (nothing
  // recorded); a named block that is missing gives 1210, one that cannot be read 1105,
  // a failed creation 1002, trace positions that are no vectors and a cut-plane grid of
  // an impossible size 1007. Parts built before a failure stay in the display item.
  bool GetCutPlane(KxFrame* frame, const KxCutPlane* plane, int stateID, int index,
                   KxDisplayCutPlane* item, KxProgress* progress) override;
  bool GetCutSurface(KxFrame* frame, const KxCutSurface* surface, int stateID, int index,
                     KxDisplayCutSurface* item, KxProgress* progress) override;
  bool GetIsoSurface(KxFrame* frame, const KxIsoSurface* surface, int stateID, int index,
                     KxDisplayIsoSurface* item, KxProgress* progress) override;
  bool GetParticleTrace(KxFrame* frame, const KxParticleTraceSettings* trace, int stateID,
                        KxDisplayParticleTrace* item, KxProgress* progress) override;

  // The metadata lists (each refills its list, except the section list, which grows).
  bool GetGeometryInfo(KxDataFEMGeometryInfoINPArray& infos);
  bool GetScalarResultInfo(KxDataResultInfoINPArray& infos);
  bool GetVectorResultInfo(KxDatabaseMetaData& metaData);
  bool GetDisplacementInfo(KxDataResultInfoINPArray& infos);
  bool GetVisibilityResultInfo(KxDataResultInfoINPArray& infos);
  bool GetElementResultInfo(KxDataResultInfoINPArray& infos);
  bool GetTransformationInfo(KxDataTransformationInfoINPArray& infos);
  bool GetStateInfo(KxDataStateInfoINPArray& infos);
  bool GetResultSectionInfo(KxDataResultSectionInfoINPArray& sections,
                            const KxDataResultInfoINPArray& scalars,
                            const KxDataResultInfoINPArray& vectors);
  bool GetSetInfo(KxDataSetInfoINPArray& infos);
  // The box of all nodes of the node blocks the parts of a state's geometry use (state
  // -1: the first state).
  bool GetGeometryBoundingBox(int stateID, KxBoundingBox& box);

  // The first state record with the ID; null when none.
  const KxFStateInfo* FindStateInfo(int stateID) const;
  int GetNumStates() const { return m_aStateInfo.GetSize(); }
  const KxFStateInfo* GetStateInfoAt(int index) const { return m_aStateInfo.GetAt(index); }
  bool HasPreComputedFeatures();
  bool HasGeometry();
  int GetGeometryIDOfStepIndex(int stepIndex) const;
  int GetStepIndexOfState(int stateID) const;
  int GetNumNumberedStates() const;
  bool GetNodeBlockBoundingBox(int nodeBlockID, KxBoundingBox& box);
  bool GetElementPropertiesBlockIndices(int elementBlockID, KxIntArray& indices);
  int CreateScalarResultID();
  int CreateVectorResultID();

  bool IsExpressFilesOnly() const { return m_bExpressFilesOnly; }
  void SetExpressFilesOnly(bool on) { m_bExpressFilesOnly = on; }
  int GetVendorCode();
  KxString GetVendorName();
  bool IsCompressed() const;
  KxFParser* GetParser() const { return m_pParser; }

  // Building blocks of GetGeometry; the caller holds the one reference of the part
  // returned.
  KxDataFEMPart* CreateFEMPart(KxFElementBlock* block, int partID);
  KxDataFEMPart* CreateFEMPart(KxFIndexedFaceSetBlock* block, int partID);
  bool CreateFEMElementExpansions(KxDataFEMElements* elements, KxFElementBlock* block);
  bool ReadElementProperties(KxDataFEMElements* elements, int elementBlockID);

 private:
  // The plot's block of either kind; false (both null) without plots when askCount is
  // set, for an unknown plot or when its block cannot be read.
  bool Find2DPlot(int plot, bool askCount, KxF2DPlotDataBlock** data,
                  KxF2DPlotSeriesBlock** series);
  bool ComputeStepInfo();
  // The state's line of the first record of the kind for the item.
  bool FindItemStateLine(const char* keyword, int itemID, int stateID, std::string* line);
  bool BuildItemParts(const kxfdiitems::PartKind& kind, const char* keyword,
                      const KxSceneItemDefinition& definition, int stateID, KxFrame* frame,
                      int index, KxDisplayPartsItem& item, std::string* rest,
                      const kxfdiitems::PartRequest& common);
  bool BuildItemPart(const kxfdiitems::PartKind& kind, const kxfdiitems::PartRequest& request,
                     const KxSceneItemDefinition& definition, KxFrame* frame, int index,
                     KxDisplayPartsItem& item);
  bool ReadCutPlaneGrid(int nodeBlockID, int nx, int ny, int flagsID, int scalarsID, int vectorsID,
                        KxDisplayCutPlane& item);
  bool ResolveCutSurface(KxPropertyGroupAPI& group);
  bool ReadStateInfoBlocks();
  bool StepsFromStepBlocks();
  // Node compaction: rewrites the references to the numbers of the used nodes (in node
  // block order) and returns their coordinates, IDs and node-block indices; null with
  // `*badEntry` set to the offending reference, or on allocation failure.
  KxNodes* CompactNodes(KxFNodeBlock* nodes, int* refs, int count, bool byID, int* badEntry,
                        bool* allocFailed);

  KxFPyxantStepRefBlock* FindScalarBlock(int resultID, int sectionID);
  KxFPyxantStepRefBlock* FindVectorBlock(int resultID, int sectionID);
  KxFPyxantPositionResultBlock* FindPositionResultBlock(int resultID);
  // The shared frame of the scalar and vector requests.
  template <class Result, class Apply>
  bool GetStepResult(const KxFEMResultSpec& spec, Result* result, KxProgress* progress, int refType,
                     const char* function, const char16_t* message, const char16_t* applyFailed,
                     Apply apply);
  template <class Data, class Reference, class Result, class Apply>
  bool ApplyStepBlocks(const KxFEMResultSpec& spec, Reference* reference, int dataType,
                       Result* result, KxProgress* progress, const KxString& location,
                       const char16_t* message, const char16_t* applyFailed, Apply apply);
  bool ApplyScalarResultBlock(KxDataFEMGeometry& geometry, KxFResultBlock& block,
                              KxDataScalarResult& result);
  bool ApplyVectorResultBlock(KxDataFEMGeometry& geometry, KxFResultBlock& block,
                              KxDataVectorResult& result);
  bool ApplyDisplacementResultBlock(KxDataFEMGeometry& geometry, KxFResultBlock& block,
                                    KxDataDisplacements& result, bool relative);
  bool ApplyElementResultBlock(KxDataFEMGeometry& geometry, KxFPositionResultBlock& block,
                               KxDataElementResult& result);
  bool CreateDisplacementFromVector(const KxFEMResultSpec& spec, KxDataDisplacements* result,
                                    KxProgress* progress);

  KxFParser* m_pParser = nullptr;
  bool m_bExpressFilesOnly = false;
  KxFStateInfoArray m_aStateInfo;
  KxIntArray m_aiGeometrySteps;
  KxIntArray m_aiGeometryIDs;
  int m_iCachedGeometryID = -1;
  KxIntArray m_aiCachedBlockIDs;
  KxIntArray m_aiCachedNodeBlockIDs;
  bool m_bTexturesLoaded = false;
  KxIntArray m_aiScalarResultIDs;
  KxIntArray m_aiVectorResultIDs;
  // Node compaction's numbering, one entry per node of the largest node block seen, all
  // -1 between uses: a part resets only the entries it set, so many parts over one large
  // node block cost their own references, not the block's size each.
  KxIntArray m_aiNodeNumbers;
  KxIntArray m_aiUsedNodes;
  // Whether the node block last compacted over has IDs that run on without a gap, found
  // once per block and geometry load: checking every ID for each part cost parts times
  // nodes. Keyed by the block and its ID array, forgotten when a geometry load starts.
  const KxFNodeBlock* m_pDenseIDsBlock = nullptr;
  const int* m_pDenseIDs = nullptr;
  int m_iDenseIDsCount = -1;
  bool m_bDenseIDs = false;
};
