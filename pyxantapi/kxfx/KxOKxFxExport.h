#pragma once
// KxFxExport: writes the cases of a view into a KxFx archive. Create (or OpenForAppend)
// opens the archive, AddCase writes one frame set of a view as a case (its database
// folder, written now or shared with an earlier case of the same source, and its case
// folder with Case.xml, the rewritten properties, an optional preview image, an optional
// description and the part textures), Close stores the integrity checks and closes.
//
// Two models can be written: the FEM model (the parts' nodes and elements) and the
// polygon model (what the view shows: the visible polygons of the display parts, or
// only their outline edges). Every part of an archive belongs to FEM model 1.
//
// A write that fails is never reported as success: Create fails when the main document
// cannot be stored, AddCase returns -1 when a member of the case is missing, and the
// block writers pass every failed block write on.
#include <memory>  // the owned archive

#include "KxArray.h"    // the ID map's arrays
#include "KxError.h"    // base class
#include "KxIntPair.h"  // result IDs
#include "KxObject.h"   // base class
#include "KxString.h"   // option texts

class KxDataFEMPart;
class KxDataPartDisplacements;
class KxDataPartScalarResult;
class KxDataPartVectorResult;
class KxDataPartVisibilityResult;
class KxMatrix4;
class KxPartElementResult;
class KxDatabase;
class KxElementExpansionManager;
class KxFrame;
class KxFrameSet;
class KxFxAccess;
class KxFxDatabase;
class KxFxGeometryBlock;
struct KxFxGeometryState;
struct KxFxViewportConfiguration;
class KxNodes;
class KxPart;
class KxPartIFS;
class KxPlotIPArray;
class KxProgress;
class KxPropertyGroupAPI;
class KxPropertyValue;
class KxView;
class KxZipMemFile;
class TiXmlElement;

// The options of an export; the caller fills them between construction and Create.
struct KxFxExportOptions {
  bool m_bPolygonModel = true;
  bool m_bVisiblePartsOnly = true;
  bool m_bStartAnimation = true;
  bool m_bFirstOrderNodesOnly = false;
  bool m_bExportAllSets = false;
  bool m_bOutlineEdgesOnly = true;
  bool m_bExport2DPlots = true;
  bool m_bBeamCrossSections = false;
  bool m_bElementProperties = false;
  bool m_bScaledDisplacements = false;
  bool m_bSnapshot = false;
  int m_iSnapshotWidth = 640;
  int m_iSnapshotHeight = 400;
  bool m_bSnapshotHideOverlays = true;
  bool m_bRawTextures = true;
  int m_iCompressionLevel = 6;
  bool m_bEncrypt = false;
  // Held only here: never logged, never written anywhere but to the archive library.
  KxString m_sPassword;
  bool m_bDigitalSignature = false;
  bool m_bRelativeValues = false;
  bool m_bAsciiData = false;
  KxString m_sVendorName;
  int m_iVendorID = -1;
  KxString m_sExpressSignatureKey;
  KxString m_sExportApplication;
  KxString m_sCaseName;
  KxString m_sCaseDescription;
};

// Source geometry IDs (as the states of a database name them) to the geometry IDs of
// the geometry states written.
class KxFxGeometryIDMap {
 public:
  // Appends every key not present yet with the value; a present key keeps its value.
  void Add(const KxIntArray& keys, int value);
  // The value of the key, or -1.
  int Find(int key) const;
  int GetSize() const { return m_aKeys.GetCount(); }

 private:
  KxIntArray m_aKeys;
  KxIntArray m_aValues;
};

class KxFxExport : public KxObject, public KxErrorBase {
 public:
  KxFxExport();
  // Closes an archive still open (with its checks).
  ~KxFxExport() override;
  KxFxExport(const KxFxExport&) = delete;
  KxFxExport& operator=(const KxFxExport&) = delete;

  KxFxExportOptions& GetOptions() { return m_options; }
  const KxFxExportOptions& GetOptions() const { return m_options; }
  KxFxAccess* GetArchive() const { return m_pArchive.get(); }

  // A new archive (an existing file is replaced) with its main document.
  bool Create(const KxString& fileName);
  bool Create(KxZipMemFile* memoryFile);
  // An existing archive to which cases are added; the main document stays.
  bool OpenForAppend(const KxString& fileName);
  bool OpenForAppend(KxZipMemFile* memoryFile);
  // Whether the main document can be read (false: no archive, closed, wrong password).
  bool IsMainDocumentReadable();
  // Writes the frame set at the index (below 0: the view's current one) as a new case;
  // with `reuseDatabase` a database folder of the same source may be shared. The new
  // case ID (from 1), or -1.
  int AddCase(KxView* view, KxProgress* progress, int frameSetIndex, bool reuseDatabase);
  bool Close();
  // Rewrites the properties (and snapshot and textures) of a case already stored.
  bool UpdateCaseProperties(int caseID, KxView* view, int frameSetIndex);
  bool SetViewportConfiguration(const KxFxViewportConfiguration& configuration);
  bool SetCustomConfigurationItem(const KxString& name, const KxString& value);
  // Renders the view off screen at the option size and stores it as a JPEG member.
  virtual bool WriteSnapshot(KxView* view, const KxString& memberName);

  // ---- steps, public for the tests of each ----
  int GetNextFolderID(const KxString& prefix);
  int FindReusableDatabase(KxFrameSet* frameSet);
  bool IsDatabaseReusable(KxFxDatabase* database, KxFrameSet* frameSet);
  bool WriteDatabase(KxFrameSet* frameSet, int* databaseID, KxPropertyGroupAPI* groups, int caseID,
                     KxFxGeometryIDMap* map, int* firstPlotBlockID, const KxPlotIPArray* plots,
                     KxProgress* progress);
  bool WritePlotDatabase(int* databaseID, int caseID, int* firstPlotBlockID,
                         const KxPlotIPArray* plots, KxProgress* progress);
  bool WriteCase(KxView* view, KxFrameSet* frameSet, KxPropertyGroupAPI* groups, int caseID,
                 int databaseID, const KxFxGeometryIDMap& map, int firstPlotBlockID);

  bool ExportGeometry(KxFxDatabase* database, KxFxGeometryBlock* geometry, KxFrameSet* frameSet,
                      KxFxGeometryIDMap* map, KxProgress* progress);
  // With a transformation every written position is moved by it.
  bool WriteNodes(KxFxDatabase* database, const KxNodes* nodes, int blockID,
                  const KxIntArray* nodeMap, const KxMatrix4* transformation = nullptr);
  bool WriteIndexedFaceSet(KxFxDatabase* database, const KxPartIFS* ifs, int blockID,
                           const KxIntArray* nodeMap);
  bool WriteIndexedFaceSet(KxFxDatabase* database, const KxPart* part, const KxPartIFS* ifs,
                           int blockID, const KxIntArray* nodeMap, bool outlineEdges);
  bool WriteElements(KxFxDatabase* database, const KxDataFEMPart* femPart, int blockID);
  bool ExportFirstOrderPolys(KxFxDatabase* database, KxDatabase* source, KxFrameSet* frameSet,
                             const KxPart* part, int blockID);
  bool UseOutlineEdgesOnly(KxFrameSet* frameSet) const;
  bool IsPolygonOnlyPart(const KxPart* part) const;
  KxFxGeometryState* FindGeometryForFrame(KxFxGeometryBlock* geometry, const KxFrame* frame) const;
  static int GetElementTypeForPolygonSize(int nodes);
  // A part with visible attributes.
  static bool IsPartVisible(const KxPart* part);
  // Polygon model with scalar filtering on the fringe result: every frame whose parts
  // changed gets a geometry state of its own.
  static bool IsFilterMode(KxFrameSet* frameSet, bool polygonModel);
  // The frames written: the first only for a mode-shape animation, else all.
  static int GetNumFramesToExport(KxFrameSet* frameSet);

  // The results the frame set shows: one Results block per result, its states listing
  // one values block per exported part; the transformations (or the parts' matrices).
  bool ExportResults(KxFxDatabase* database, KxFxGeometryBlock* geometry, KxFrameSet* frameSet,
                     KxProgress* progress);
  bool ExportTransformationResults(KxFxDatabase* database, KxFxGeometryBlock* geometry,
                                   KxFrameSet* frameSet, int transformationID, bool filter);
  // Value writers: one values block for one result on one part. A mapping array picks
  // value array[i] as value i; code 99 stands for the result's own mapping. Relative
  // values are normalised by the legend range (scalars) or divided by the largest vector
  // length (vectors).
  bool Write1DResults(KxFxDatabase* database, const KxDataPartScalarResult* result, int valuesID,
                      int mapToID, float minimum, float maximum, const KxIntArray* mapping,
                      int code);
  bool Write3DResults(KxFxDatabase* database, const KxDataPartVectorResult* result, int valuesID,
                      int mapToID, float length, const KxIntArray* mapping, int code);
  // The positions at factor 1 unless scaled displacements are asked for; `partNodes` are
  // the undeformed nodes the rescaling starts from.
  bool WriteDisplacementResults(KxFxDatabase* database,
                                const KxDataPartDisplacements* displacements, int valuesID,
                                int mapToID, const KxNodes* partNodes, const KxIntArray* mapping);
  // 1.0 for a visible element, 0.0 for a hidden one.
  bool WriteVisibilityResult(KxFxDatabase* database, const KxDataPartVisibilityResult* result,
                             int valuesID, int mapToID, const KxIntArray* mapping);
  bool WriteElementResults(KxFxDatabase* database, const KxPartElementResult* result, int valuesID,
                           int mapToID, const KxPart* part);
  // The values of a part reduced to first-order nodes: node indexes (code 1), element
  // indexes per shown face (2) or element-node positions of the shown faces' corners (3).
  bool GetFirstOrderResultMapping(const KxPart* part, int code, KxIntArray* out);
  // The largest vector length of a result over all frames; 0 when unknown.
  static float LargestVectorLength(KxFrameSet* frameSet, const KxResultID& result);

  // Polygon model: the scene items with their computed geometry, one PrecomputedItem block
  // per item with one state per frame, in the order cut planes, cut surfaces,
  // iso-surfaces, iso-volumes, particle traces.
  bool ExportPrecomputedItems(KxFxDatabase* database, KxFrameSet* frameSet, int caseID,
                              KxProgress* progress);
  bool ExportCutplanes(KxFxDatabase* database, KxFrameSet* frameSet, int caseID,
                       KxProgress* progress);
  bool ExportCutSurfaces(KxFxDatabase* database, KxFrameSet* frameSet, int caseID,
                         KxProgress* progress);
  bool ExportIsoSurfaces(KxFxDatabase* database, KxFrameSet* frameSet, int caseID,
                         KxProgress* progress);
  bool ExportIsoVolumes(KxFxDatabase* database, KxFrameSet* frameSet, int caseID,
                        KxProgress* progress);
  bool ExportParticleTraces(KxFxDatabase* database, KxFrameSet* frameSet, int caseID,
                            KxProgress* progress);

  bool ExportStateInfo(KxFxDatabase* database, KxFrameSet* frameSet, KxProgress* progress);
  bool ExportSets(KxFxDatabase* database, KxFxGeometryBlock* geometry, KxFrameSet* frameSet,
                  KxProgress* progress);
  bool ExportPartTransformationMatrices(KxFxDatabase* database, KxFrameSet* frameSet,
                                        KxFxGeometryBlock* geometry, bool perFrameGeometry);
  bool Export2DPlotData(KxFxDatabase* database, int* firstPlotBlockID, const KxPlotIPArray* plots);
  bool WriteCrossSections(KxFxDatabase* database, const KxElementExpansionManager* manager,
                          int blockID);

  bool ExportPartTextures(KxView* view, const KxString& caseFolder);
  bool ExportRGBImageProperty(KxPropertyValue* value, const KxString& caseFolder,
                              const KxString& fileName);
  bool ModifyProperiesForExport(KxPropertyGroupAPI* groups, KxView* view, KxFrameSet* frameSet,
                                TiXmlElement* caseElement, const KxString& caseFolder,
                                const KxFxGeometryIDMap& map, int firstPlotBlockID);
  bool RemapAnnotationAnchor(KxFrameSet* frameSet, KxPropertyGroupAPI* group,
                             const KxFxGeometryIDMap& map, int typeProperty, int itemProperty);
  bool HasPartTransformations(KxFrameSet* frameSet) const;
  // "Textures\IMG_<id>_<base name>" with ".raw" or ".jpg", below the case folder.
  KxString GetTextureMemberName(int imageID, const KxString& imageName,
                                const KxString& caseFolder) const;

 private:
  struct ResultPass;
  bool RunResultPass(KxFxDatabase* database, KxFxGeometryBlock* geometry, KxFrameSet* frameSet,
                     const ResultPass& pass, bool filter, int* resultCounter, int* valuesCounter,
                     KxProgress* progress);
  // The mapping array of a part in the polygon model (2002 for a mapping that cannot be
  // rearranged onto polygons).
  bool SelectResultMapping(const KxPart* part, int code, int ownMapping, bool scalar,
                           bool nodeAverage, bool outline, KxIntArray* array, const KxString& loc);
  struct ItemKind;
  bool ExportPartsItems(KxFxDatabase* database, KxFrameSet* frameSet, int caseID,
                        KxProgress* progress, const ItemKind& kind);
  bool OpenArchive(int mode, const KxString* fileName, KxZipMemFile* memoryFile);
  bool WriteMainDocument();
  // Reads an existing folder and its geometry block and sets the counters after the
  // largest IDs present; the geometry block is handed out with one reference.
  bool OpenExistingDatabase(KxFxDatabase* database, int databaseID, KxFxGeometryBlock** geometry,
                            const KxString& loc);
  bool CollectGroups(KxView* view, KxFrameSet* frameSet, KxPropertyGroupAPI* groups,
                     const KxString& loc);
  bool WritePart(KxFxDatabase* database, KxFrameSet* frameSet, const KxPart* part, int blockID,
                 bool outline, int* blockType);
  bool WriteCutSurfaces(KxFxDatabase* database, KxPropertyGroupAPI* groups);
  // Counter increments that fail with 1007 instead of wrapping.
  bool NextID(int* counter, const KxString& loc);
  // One more than the largest ID of the type in the folder (1 for none); 1007 when the
  // largest ID leaves no room.
  bool NextFreeBlockID(const KxFxDatabase* database, int type, int* id, const KxString& loc);

  std::unique_ptr<KxFxAccess> m_pArchive;
  KxFxExportOptions m_options;
  int m_iNextGeometryBlockID = 1;
  int m_iNextResultBlockID = 1;
  int m_iNextResultValuesBlockID = 1;
  int m_iNextPrecomputedItemID = 1;
};
