// The direct reader of a Deved run: a folder of files opened as one database. The user
// opens one file of the set (a result file of one increment, the run's data file ".don",
// an initial mesh ".may" or a die file); the reader works out the whole set from it and
// from its folder and presents it as geometries (the workpiece with one domain per
// sub-domain, the dies) with one state per saved increment.
//
// Binary files are sequences of length-framed records (leading int32 length, payload,
// trailing length) in the byte order of the machine that wrote them; a block is a
// keyword record, a header record of comma-separated key=value items and a data record.
// Every record length is checked against the rest of the file before a seek or an
// allocation. The data file and "LANCE.DAT" are text: a byte-order mark decides UTF-16LE,
// UTF-16BE or UTF-8; without one a line is UTF-8 when it is valid UTF-8, else Latin-1.
//
// Finished FILE handles are not closed one by one: CloseFile collects them and closes
// them in batches of six; Close closes whatever is pending.
#ifndef MQDEVEDREADER_H
#define MQDEVEDREADER_H

#include <cstdio>   // FILE handles of the file set
#include <memory>   // owned geometries and domains
#include <utility>  // the encodings of open text files
#include <vector>   // owned geometries and domains

#include "KxArray.h"      // increments, prefixes, result tables
#include "KxFRRecords.h"  // the element sets of a domain
#include "MqFEMReader.h"  // base class

class KxFrameSetPartAttributes;
class KxPropertyGroupAPI;
class KxReporterTableData;
class MqDevedReaderHost;
class MqDevedDomain;
class MqDevedReader;
class MqDevedSensorDialog;
class MqDevedTensorDialog;

// The kind of a file, of a domain and of the whole set.
enum MqDevedFileKind : int {
  FG3 = 0,
  FR3 = 1,
  DIE = 2,
  OUT = 3,
  DR3 = 4,
  MRK = 5,
  MAY = 6,
  IN3 = 7,
  TH3 = 8,
  DON = 9,
  FG2 = 10,
  NO_KIND = 11
};

// Per state of a domain: the counts of the element set that holds it, the map from
// surface elements to volume faces and the node count of every processor part.
struct MqDevedDomainState {
  int m_iState = -1;
  int m_iNumElements = 0;
  int m_iConnectivityLength = 0;
  KxIntArray m_aiSurfaceFaceMap;
  KxIntArray m_aiPartNodeCounts;
};

// One file series of a geometry: in a multi-domain run one sub-domain, otherwise the
// whole mesh. Entry i of m_asPrefixes names the files of processor part i.
class MqDevedDomain {
 public:
  explicit MqDevedDomain(MqDevedReader* reader);
  ~MqDevedDomain();
  MqDevedDomain(const MqDevedDomain&) = delete;
  MqDevedDomain& operator=(const MqDevedDomain&) = delete;

  // Builds, once per state record, the map from each surface element to the volume
  // face with the same nodes (-1 when there is none); the identity without volume
  // elements. False when the elements cannot be loaded or the tables allocated.
  bool UpdateSurfaceToVolumeMapping(int state, int domainIndex);
  // The element sets of the state (re-read unless already loaded).
  bool LoadElements(int state, int domainIndex);

  MqDevedReader* m_pReader = nullptr;            // owning reader
  class MqDevedGeometry* m_pGeometry = nullptr;  // set by MqDevedGeometry::AddDomain
  KxFRElementGroup m_SurfaceElements;
  KxFRElementGroup m_VolumeElements;
  int m_iLoadedState = -1;
  KxIntArray m_aiResultIds;
  std::vector<MqDevedDomainState> m_aStates;
  int m_iFileKind = NO_KIND;
  KxStringArray m_asPrefixes;
  KxString m_sLabel;
  int m_iSurfaceElementType = 2;  // 2 triangle or 4 quadrilateral
  int m_iVolumeElementType = 7;   // 7 tetrahedron or 9 hexahedron
};

class MqDevedGeometry {
 public:
  MqDevedGeometry();
  ~MqDevedGeometry();
  MqDevedGeometry(const MqDevedGeometry&) = delete;
  MqDevedGeometry& operator=(const MqDevedGeometry&) = delete;

  // The die of a node by the node starts of the dies (0 when there are fewer than two
  // starts or the node lies beyond the last).
  int GetDieOfNode(int node) const;
  // Takes ownership and sets the domain's back pointer.
  void AddDomain(std::unique_ptr<MqDevedDomain> domain);
  // The kind of the first domain, NO_KIND without one.
  int GetKind() const;
  // A marking grid whose first prefix holds "_FOLDS_" (case-sensitive).
  bool IsFoldsGrid() const;

  std::vector<std::unique_ptr<MqDevedDomain>> m_apDomains;
  KxIntArray m_aiResultDimensions;
  KxIntArray m_aiResultMappings;
  KxIntArray m_aiDiePartNodeStarts;
  KxStringArray m_asResultUnits;
  bool m_bRemeshing = true;
};

// What one data file says.
struct MqDevedDataFileInfo {
  KxString m_sProjectName;
  KxString m_sSimulationName;
  KxStringArray m_asPrefixes;
  KxStringArray m_asLabels;
  KxString m_sOutFile;
  KxStringArray m_asToolNames;
  KxStringArray m_asToolFiles;
  int m_iNumProcessors = 1;
  int m_iProcessorIndex = 0;
  int m_iParallelProcs = -1;
  KxString m_sRootName;
};

class MqDevedReader : public MqFEMReader {
 public:
  MqDevedReader();
  ~MqDevedReader() override;

  KxFEMReader* CreateInstance() override;
  // A data file (extension ".don" or ".DON") with a line that is not a ".FILE" line, or
  // a binary file whose first record (1..512 bytes) starts with a dot. 1104 when the
  // file cannot be opened, 1105 when the first record is short.
  bool IsKnownDatabaseType(const KxStringArray& fileNames) override;
  bool GetReaderInfo(KxFEMReaderInfo& info) override;
  // Discovers the file set of the first name. 1400 for an unknown kind, no result files
  // or unsupported element types; the data-file errors of OpenDataFile and the parallel
  // searches pass on. Geometries added before a failure stay until Close.
  bool Init(const KxStringArray& fileNames, KxProgress* progress) override;
  // Forgets the file set; the marking-grid files the user added are kept.
  bool Close() override;
  // Geometries (one part per domain), one state per increment with its name, time and
  // mesh per geometry, and the result catalogue of the first increment. 1101 when an
  // increment file of the catalogue cannot be opened, 1104 for the die result file.
  bool GetMetaData(KxFRMetaData& metaData, KxProgress* progress) override;
  bool GetGeometryMetaData(KxFRMetaData& metaData);
  bool GetStateMetaData(KxFRList<KxFRState>& states);
  // One value block per domain of a simulation geometry, one for the die result
  // geometry; values no block gives stay undefined. 2002 for "Geometry Displacement",
  // 1007 for values beyond the items of the domain or a state out of range, 1105 for a
  // vector record with an illegal count.
  bool GetResults(const KxFRResultSpec& spec, KxFRResultData& data, KxProgress* progress) override;
  // Node vectors of a result as displacements, or for "Geometry Displacement" the node
  // positions themselves.
  bool GetDisplacements(const KxFRResultSpec& spec, KxFRDisplacementData& data,
                        KxProgress* progress) override;
  bool OnModelChanged() override;
  // One matrix per die domain of the geometry, from the die movement of the state's
  // first increment file; none without such a block. 1101 when the file is missing.
  bool GetTransformations(const KxFRResultSpec& spec, KxMatrix4Array& matrices,
                          KxProgress* progress) override;
  // Matrix i moves die i by its translation and one or two rotations about centres.
  bool CreateDieMatrix(KxMatrix4Array& matrices, const float* values, int perDie, int dies);
  // The node starts of the dies of the state's die result file, into the geometry.
  bool ReadDieSeparators(MqDevedGeometry* geometry, int state);
  // The die result mesh of the state: one node block, one element block per die.
  bool Get_DR3_DieGeometry(MqDevedGeometry* geometry, const KxFRGeometrySpec& spec,
                           KxFRGeometryData& data);
  bool ReadGroupResult(MqDevedGeometry* geometry, MqDevedDomain* domain, const KxFRResultSpec& spec,
                       KxFRResultBlock& values, int domainIndex);
  bool GetResultMetaData(KxFRList<KxFRResult>& results);
  // The time in a state comment: after "t =" up to a slash, else the second word.
  static float ParseStateTime(const KxString& comment);
  // False only when the first item of the ".INFO" header is remeshing = 0; hands the
  // file (may be null) to CloseFile.
  bool ReadRemeshingFlag(FILE* file);
  const KxStringArray& GetResultNames() const { return m_asResultNames; }
  void SetSkipCacheResults(bool skip) { m_bSkipCacheResults = skip; }

  // One element block and one node block per domain of the geometry (one pair per die
  // of an ".out" file), node and element IDs from 1. 1400 for a geometry of no kind or
  // a mesh that cannot be read; 1007 for node numbers outside their mesh.
  bool GetGeometry(const KxFRGeometrySpec& spec, KxFRGeometryData& data,
                   KxProgress* progress) override;

  // --- The file set ---
  bool Reset();
  // Appends a geometry with one domain of that kind, prefix and label. 1002 on failure.
  bool AddGeometry(int kind, const KxString& prefix, const KxString& label);
  // Removes (and deletes) every geometry of the kind, last first, collecting the labels
  // of their domains when asked. True when one was removed.
  bool RemoveGeometriesOfKind(int kind, KxStringArray* labels);
  // The kind by the extension of the file-name part (case-sensitive; a name that is only
  // an extension has none).
  static int GetFileKind(const KxString& name);
  KxString GetExtension(int kind) const;
  // The name without its extension and the digits just before it.
  static KxString GetRootName(const KxString& name);
  MqDevedGeometry* GetSimulationGeometry(int* index) const;
  MqDevedGeometry* GetDieResultGeometry(int* index) const;
  MqDevedDomain* GetSimulationDomain() const;
  KxString GetSimulationPrefix() const;
  int GetNumDieDomains() const;
  KxIntArray GetDieGeometryIds() const;
  KxString GetFileKindName() const;
  static bool IsSimulationKind(int kind);
  static bool IsDieKind(int kind);
  // Takes the handle (null is ignored); closes all pending ones once there are six.
  void CloseFile(FILE* file);
  void CloseAllFiles();
  int GetNumPendingFiles() const { return int(m_apPendingFiles.size()); }

  // --- Binary records and blocks ---
  // Opens a binary file and decides its byte order; null when it cannot be opened.
  FILE* OpenBinaryFile(const KxString& name);
  // The file counts as byte-reversed when its first word, reversed, lies in 0..2000.
  void DecideByteOrder(FILE* file);
  int ReadInt(FILE* file);
  float ReadFloat(FILE* file);
  double ReadDouble(FILE* file);
  bool ReadBlockToChar(FILE* file, KxString& out);
  bool SkipRecord(FILE* file);
  // Keywords separated by '|'; positions the file after the matching keyword record.
  bool FindBlock(FILE* file, const KxString& keywords, KxString* found);
  // The three forms of the float-block reader ("RE4" floats or "RE8" doubles). The
  // scalar and vector forms need the record to hold exactly count values (triples);
  // the tensor form fills at most *count entries of 6 floats and sets *count to the
  // number read (1007 when the record holds more). 1007 for another type or a record
  // longer than the rest of the file.
  bool ReadFloatBlock(FILE* file, float* values, int count, const KxString& type);
  bool ReadFloatBlockVector(FILE* file, float* xyz, int count, const KxString& type);
  bool ReadFloatBlockTensor(FILE* file, float* entries, int* count, const KxString& type);
  static KxString GetKeyValue(const KxString& list, const char* key);
  static KxString GetResultName(const KxString& header);
  // Rewrites a UTF-16 file (with byte-order mark) as UTF-8 without a mark, in place.
  bool ConvertToAnsi(const KxString& fileName);
  // The bytes left after the current position of a binary file, -1 when unknown.
  static long long GetRemainingBytes(FILE* file);

  // --- Text files ---
  // Opens a data file or "LANCE.DAT" and settles its encoding by its byte-order mark.
  FILE* OpenTextFile(const KxString& name);
  // One line (at most 1022 characters; the rest comes with the next call), cut at the
  // first '!', trimmed. False at the end of the file or for a null file.
  bool ReadLine(FILE* file, KxString& out);

  // --- Data files and parallel runs ---
  bool ReadDataFile(const KxString& name, MqDevedDataFileInfo& info);
  bool ReadObjectBlockDataFile(FILE* file, MqDevedDataFileInfo& info);
  bool ReadIncrementDataFile(FILE* file, MqDevedDataFileInfo& info, int numDomains);
  bool OpenDataFile(const KxString& name, MqDevedGeometry** geometry);
  bool AddParallelFiles(const KxStringArray& names);
  bool ReadParallelInfoFromParallelSection(const KxString& name);
  bool ReadParallelInfoFrom_LANCE_DAT(const KxString& path);
  bool FindParallelInfoFromDataFiles(const KxString& name);
  bool FindAnalysisFiles();
  static KxString GetIncrementNumber(const KxString& name);
  KxString GetIncrementFileName(int increment, int part, const MqDevedDomain* domain) const;
  // The file of a state, part and domain of the simulation; null when any is out of
  // range or the file cannot be opened (directly or through a shortcut).
  FILE* OpenIncrementFile(int state, int part, int domain);
  KxString GetDieResultFileName(int increment) const;
  KxString GetMarkingGridFileName(int state, const KxString& prefix) const;
  bool FindOutDieFile();
  KxStringArray SortByDataFile(const KxStringArray& names);

  // --- Meshes ---
  // The per-state record of a domain (entry 0 for every state of a geometry without
  // remeshing), created on first use; null when it cannot be made.
  MqDevedDomainState* GetDomainState(MqDevedDomain* domain, int state);
  // The node positions of every processor part of the state, gathered in part order;
  // records each part's node count. 1104 when a part file cannot be opened.
  bool GetResultFileNodes(MqDevedDomain* domain, int state, KxFRNodeGroup* nodes, int domainIndex);
  // Loads the domain's surface and volume elements of the state, node numbers offset by
  // the node counts of the parts before. Needs GetResultFileNodes of the same state.
  bool GetResultFileElementsIntoGroup(MqDevedDomain* domain, int state, int domainIndex);
  bool ReadSimulationDomainGeometry(MqDevedDomain* domain, int state, KxFRElementGroup& elements,
                                    KxFRNodeGroup& nodes, int domainIndex);
  bool GetInitialMeshGeometry(MqDevedDomain* domain, KxFRElementGroup& elements,
                              KxFRNodeGroup& nodes);
  bool Get_OUT_DieGeometry(MqDevedGeometry* geometry, KxFRGeometryData& data);
  // A text mesh of triangles (".die" with a fourth number per triangle, ".mrk" without).
  bool ReadTriangularMesh(const KxString& fileName, KxFRNodeGroup* nodes,
                          KxFRElementGroup* elements, bool fourthNumber);

  // --- Dies and element types ---
  bool FindDieFiles();
  bool Add_OUT_DieGeometry(const KxString& fileName, const KxStringArray* names);
  bool Find_DR3_Die();
  FILE* OpenDieResultFile(int state);
  // Tetrahedra/triangles or hexahedra/quadrilaterals, from the first increment file;
  // 1400 when both families occur.
  bool CheckElementType();

  // --- Marking grids ---
  // Appends the stems of a "|"-separated text (trimmed, blanks dropped), reports each
  // and asks for a reload; true also when no stem is left (nothing changes then).
  bool CmdAddMarkingGrid(KxString parameters, MqReaderCallContext* context,
                         MqReaderCommandResult* result);
  // Removes the first entry equal to the stem (case-sensitive); false when none is.
  bool CmdDeleteMarkingGrid(KxString stem, MqReaderCallContext* context,
                            MqReaderCommandResult* result);
  // The file dialogs of menu items 1 and 5: true when cancelled.
  bool AddMarkingGridDialog(MqReaderCallContext* context, MqReaderCommandResult* result);
  bool DeleteMarkingGridDialog(MqReaderCallContext* context, MqReaderCommandResult* result);
  // One marking-grid geometry per stem, labelled "Marking Grid (name)"; false when one
  // cannot be added.
  bool AddMarkingGridGeometries();
  // "Marking Grid (" + the stem's file-name part, trimmed, one trailing '_' removed + ")".
  static KxString GetMarkingGridLabel(const KxString& stem);

  // --- Reader menu and the "transvalor" command ---
  bool HasMenu() override;
  bool GetMenu(KxString* title, KxIntStringArray* items) override;
  bool GetMenuItemState(int itemID, unsigned char* flags, MqReaderCallContext* context) override;
  bool MenuItemActivated(int itemID, MqReaderCallContext* context,
                         MqReaderCommandResult* result) override;
  // The first word of the text (ended by a blank, a tab or a comma) picks the
  // sub-command, which gets the rest; false for an unknown word or a failing one.
  bool ExecuteTransvalorCommand(KxString parameters, MqReaderCallContext* context,
                                MqReaderCommandResult* result);
  // Menu items 4 and 6: one dialog of each kind; a second choice raises the open one.
  bool ShowTensorDialog(MqReaderCallContext* context);
  bool ShowSensorDialog(MqReaderCallContext* context);
  // A closing dialog forgets itself; another dialog's pointer stays.
  void ForgetTensorDialog(MqDevedTensorDialog* dialog);
  void ForgetSensorDialog(MqDevedSensorDialog* dialog);
  MqDevedTensorDialog* GetTensorDialog() const { return m_pTensorDialog; }
  MqDevedSensorDialog* GetSensorDialog() const { return m_pSensorDialog; }
  // Writes "transvalor " + text into the command log through the host.
  void LogTransvalorCommand(const KxString& text);
  // The application side of the tools; not owned, null in programs without one.
  static void SetHost(MqDevedReaderHost* host);
  static MqDevedReaderHost* GetHost();

  // --- Exports of the active view ---
  bool CmdExportIsoSurface(KxString parameters, MqReaderCallContext* context);
  bool CmdExportIsoVolume(KxString parameters, MqReaderCallContext* context);
  bool CmdExportCutplaneBoundaries(KxString parameters, MqReaderCallContext* context);
  bool CmdExportNodeList(KxString fileName, MqReaderCallContext* context);
  bool ExportIsoSurfaceDialog(MqReaderCallContext* context);
  bool ExportIsoVolumeDialog(MqReaderCallContext* context);
  bool ExportCutplaneBoundariesDialog(MqReaderCallContext* context);
  bool ExportNodeListDialog(MqReaderCallContext* context);
  bool ExportUNVWithResults(MqReaderCallContext* context, MqReaderCommandResult* result);
  bool CanExportUNV(unsigned char* flags, MqReaderCallContext* context);

  // --- Folds, display properties and report data ---
  // Outline meshes (DEVED2), marking and fold grids, mirror planes of ".SYMETRIES"
  // blocks. True when the list holds a group; 1002 when a group cannot be made.
  bool GetProperties(KxPropertyGroupAPI* list) override;
  // Shows the fold grids (or, when shown, hides them again) in every view case of the
  // database; true, and nothing changes without fold files.
  bool CmdShowFolds(MqReaderCallContext* context, MqReaderCommandResult* result);
  bool HasFoldsFiles() const;
  bool IsFoldsShown() const { return m_bFoldsShown; }
  // The folder (with its separator) of the first simulation geometry's first prefix;
  // empty without one.
  KxString GetSimulationDirectory() const;
  // The simulation folder + part name + ".kxf" when that file exists, else empty. Path
  // separators in the name become '_', so no file outside the folder is offered.
  KxString GetPartPlotFileName(KxString partName) const;
  // The keys and values of the run's report data files ("ReportBuilder*.xml" in the run's
  // folder, in name order): each element below a file's root gives its path of tags
  // joined by '.', each attribute that path + "." + its name. A key met again takes the
  // later value. False when a file cannot be read or has no root element (the files after
  // it are not read).
  bool AddReportData(KxStringArray& keys, KxStringArray& values) const;
  // The mirror pass count of two planes: 2 for (nearly) opposite normals, else
  // trunc(2 pi / angle) - 1 (pi for DEVED2), clamped to 1..360.
  static int GetMirrorPassCount(const KxVector& normal1, const KxVector& normal2, bool twoD);

  // Read-only views for callers and tests.
  int GetFileKindOfSet() const { return m_iFileKind; }
  bool IsSwapBytes() const { return m_bSwapBytes; }
  bool IsEOF() const { return m_bEOF; }
  const KxString& GetDirectory() const { return m_sDirectory; }
  bool HasFiveDigitIncrements() const { return m_bFiveDigitIncrements; }
  const KxString& GetProjectName() const { return m_sProjectName; }
  const KxString& GetSimulationName() const { return m_sSimulationName; }
  int GetNumGeometries() const { return int(m_apGeometries.size()); }
  MqDevedGeometry* GetGeometryAt(int index) const;
  const KxIntArray& GetIncrements() const { return m_aiIncrements; }
  KxStringArray& GetMarkingGridFiles() { return m_asMarkingGridFiles; }

 private:
  // Reads `count` values of the record (width 4 or 8) into floats; the caller checked
  // the record length.
  bool ReadFloatValues(FILE* file, float* out, long long count, bool doubles);
  bool ReadFloatBlockCounted(FILE* file, float* values, int count, const KxString& type,
                             int perItem);
  bool GetPartResults(MqDevedGeometry* geometry, const KxFRResultSpec& spec, KxFRResultData& data);
  bool GetDieResults(MqDevedGeometry* geometry, const KxFRResultSpec& spec, KxFRResultData& data);
  // Loads nodes and elements of the state when the domain has no record of it yet.
  bool EnsureStateLoaded(MqDevedDomain* domain, int state, int domainIndex, int line);
  // Whether a result block's header gives it a catalogue entry (the rules of the
  // metadata), so that results are found again by counting accepted blocks.
  bool IsAcceptedResultBlock(const KxString& keyword, const KxString& header,
                             bool dieResults) const;
  // The int32 values of one data record, which must hold exactly `count` of them (1007
  // otherwise, also for a record longer than the rest of the file).
  bool ReadIntRecord(FILE* file, std::vector<int>& values, long long count, const char* function);
  // The encoding of a text file opened by OpenTextFile (8-bit when unknown).
  int GetTextEncoding(FILE* file) const;
  void ForgetTextFile(FILE* file);
  // Reads the file layout (".FICHIER" or ".FILE") of a data file.
  bool ReadFileBlockDataFile(FILE* file, MqDevedDataFileInfo& info);
  // The first bare name of the folder matching the pattern, empty when none.
  KxString FindFirstInDirectory(const KxString& pattern) const;

  bool m_bSwapBytes = false;
  bool m_bEOF = false;
  KxString m_sDirectory;
  int m_iFileKind = FG3;
  bool m_bFiveDigitIncrements = false;
  KxString m_sProjectName;
  KxString m_sSimulationName;
  std::vector<std::unique_ptr<MqDevedGeometry>> m_apGeometries;
  KxIntArray m_aiIncrements;
  KxStringArray m_asMarkingGridFiles;
  bool m_bSkipCacheResults = true;
  MqDevedTensorDialog* m_pTensorDialog = nullptr;
  MqDevedSensorDialog* m_pSensorDialog = nullptr;
  bool m_bFoldsShown = false;
  KxStringArray m_asResultNames;
  std::vector<FILE*> m_apPendingFiles;
  std::vector<std::unique_ptr<KxFrameSetPartAttributes>> m_apSavedPartAttributes;
  // Open text files and their encodings, forgotten when the file is handed to CloseFile.
  std::vector<std::pair<FILE*, int>> m_aTextFiles;
};

#endif
