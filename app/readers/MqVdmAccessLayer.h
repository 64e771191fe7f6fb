// The one object through which a reader over the FE kit talks to the kit. It owns the
// kit's library manager and the manager's operation table; a reader creates the kit
// library of its format, binds it to the table from GetDataFun and opens its file through
// Open with the kit's library type code. From then on the reader finds and reads datasets
// here, loads results into kit states (brought into global axes and, when asked, averaged
// to the nodes) and copies their values into the library's arrays.
//
// Kit errors become the layer's own: every layer installs one process-wide handler that
// keeps the kit's last message, and the operations that check a kit call take that
// message and record it (1104 for opening, 1105 for reading). A checked call starts from
// an empty capture, so a message that an unchecked call left behind never fails a later,
// healthy operation. Everything runs on the GUI thread.
#ifndef MQVDMACCESSLAYER_H
#define MQVDMACCESSLAYER_H

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "KxError.h"   // base class
#include "KxString.h"  // paths, names and the captured kit message

class KxError;
class KxFloatArray;
class KxIntArray;
class KxVectorArray;
class MqVdmElementResults;
class VdmResultInfo;
class VdmResultSectionSet;
struct vdm_DataFun;
struct vdm_Dataset;
struct vdm_Library;
struct vdm_LMan;
struct vis_Connect;
struct vis_CoordSys;
struct vis_GridFun;
struct vis_IdTran;
struct vis_Model;
struct vis_RProp;
struct vis_State;
struct vis_Units;
struct vsy_HashTable;

// The model objects that bring a state from local systems into global axes.
struct MqVdmSystems {
  vis_GridFun* gridFun;
  vsy_HashTable* coordSystems;
  vsy_HashTable* elemData;  // element systems only
  vis_IdTran* systemIds;    // entity index to coordinate-system id
};

// Every attribute of one dataset and its root quantity, read in one pass, for a caller
// that asks a dataset for several of them.
struct MqVdmAttributes {
  struct Entry {
    std::string name;
    int type = 0;
    std::vector<char> value;  // at least 257 bytes
  };
  bool found = false;     // the dataset exists
  int root = -1;          // as the kit gives it
  bool rootRead = false;  // the kit gave it without an error
  std::vector<Entry> entries;

  const Entry* Find(const char* name) const;
  // As the layer's GetAttributeString and GetAttributeFloat answer.
  bool GetString(const char* name, KxString& value) const;
  bool GetFloat(const char* name, float* value) const;
  // The first value of an integer attribute.
  bool GetInt(const char* name, int* value) const;
};

// User ids of a model's nodes or elements to their 1-based indices; the first index of
// an id counts. Ids spanning a range of about their count (the usual numbering) are
// looked up directly; scattered ids through a sorted list.
class MqVdmIdIndex {
 public:
  // Index i + 1 for ids[i], i below count; replaces what was held.
  void Build(const int* ids, int count);
  void Clear();
  // The index of the id; 0 when no entity has it.
  int Find(int id) const;

 private:
  int m_iLow = 0;
  std::vector<int> m_direct;                  // by id - m_iLow, 0 where none
  std::vector<std::pair<int, int>> m_sorted;  // (id, index) by id, one entry per id
};

class MqVdmAccessLayer : public KxErrorBase {
 public:
  MqVdmAccessLayer();
  ~MqVdmAccessLayer() override;
  MqVdmAccessLayer(const MqVdmAccessLayer&) = delete;
  MqVdmAccessLayer& operator=(const MqVdmAccessLayer&) = delete;

  // --- The file. ---
  // The table bound to the manager, where the reader binds its library.
  vdm_DataFun* GetDataFun();
  bool IsOpen();
  // The open kit library's directory; null while closed.
  vdm_Library* GetLibrary();
  // Opens the file with the library bound to the table and loads its model. Type 40 is a
  // case folder: the file "system/controlDict" beside the given path is opened.
  bool Open(int libraryType, KxString path);
  // Adds the results of a further file of the format of an application reader ID.
  bool Append(int readerId, KxString path);
  // Always true.
  bool Close();

  // True when a kit message was pending; hands it over (when asked) and clears it.
  static bool TakeKitErrorMessage(KxString* message);
  // The kit's error handler while any layer exists.
  static void KitErrorHandler(const char* functionName, int code, const char* message);
  // When the kit reported an error since the capture was last emptied: records it as the
  // failed read of the dataset (naming it and the file) and answers true.
  bool FailedKitRead(const char* location, const KxString& dataset);
  // The warnings the last Open's library reported (code 0): the file opened, and these say
  // what of it was passed over.
  const std::vector<KxString>& GetOpenWarnings() const { return m_openWarnings; }

  void SetUndefinedWithoutData(bool on) { m_bUndefinedWithoutData = on; }
  bool GetUndefinedWithoutData() const { return m_bUndefinedWithoutData; }
  // The same for element results alone: a node result keeps the library's values.
  void SetElementUndefinedWithoutData(bool on) { m_bElementUndefinedWithoutData = on; }
  void SetDisplacementFromCoordinates(bool on) { m_bDisplacementFromCoordinates = on; }
  // With on (before Open) the model takes the mesh the library built while opening instead
  // of a second one made from the library's mesh datasets: for a library whose mesh is the
  // model's whole mesh and whose datasets serve it as read. The mesh stays the library's
  // while the file is open and becomes the model's at Close; a model ended while the file
  // is still open leaves it to the library.
  void SetModelFromLibraryMesh(bool on) { m_bLibraryMesh = on; }

  // --- Datasets, by name pattern: the first match counts. ---
  int GetNumDatasets();
  KxString GetDatasetName(int index);
  int GetDatasetType(int index);
  vdm_Dataset* FindDataset(const KxString& pattern, int* index);
  int FindDatasetIndex(const KxString& pattern);
  // A new array of all matches (the caller's), null when none.
  KxIntArray* SearchDatasets(KxString pattern);
  // The same over any kit library's directory (null: none).
  static KxIntArray* SearchDatasets(const KxString& pattern, vdm_Library* library);
  bool SearchDatasets(const KxString& pattern, KxIntArray& indices);
  bool InquireDataset(const KxString& name, long long* length, int* numRows, int* numCols,
                      int* type);
  // The record length's low 32 bits; 0 when missing.
  int GetDatasetLength(KxString name);
  int GetDatasetNumRows(KxString name);
  int GetDatasetNumCols(KxString name);
  // Whether the dataset holds positions of the nodes of a state ("X.N" with a suffix, as
  // a moving grid's steps); "X.N" alone is the model's coordinates.
  static bool IsPositionDataset(const KxString& name)
  {
    return name.StartsWith(u"X.N") && name.GetLength() >= 4;
  }
  // 1 ".N", 2 ".E", 3 ".EL", -99 otherwise, from the name's entity suffix.
  static int GetDatasetEntityKind(const KxString& name);
  // The dataset's values as a new block: record-length values of 4 bytes (types 1-3,
  // release with KxArrayRelease<int>) or 8 bytes (type 4, KxArrayRelease<double>); null
  // when nothing matches, for another type, an empty dataset or one of more values than
  // an array can count.
  // Null too, with the kit's reason recorded, when the kit cannot read it: a failed
  // read never hands on the block.
  void* ReadDatasetValues(const KxString& name);
  // The dataset's values into the caller's storage of exactly its record length, 4-byte
  // values as they are and doubles converted; false (nothing recorded) when the dataset is
  // missing or of another length or type; false with the kit's reason recorded when the kit
  // cannot read it.
  bool ReadDatasetInto(const KxString& name, int* out, long long count);
  // A dataset of doubles is read into the scratch when it holds them (count doubles),
  // else into memory of its own, and narrowed into out.
  bool ReadDatasetInto(const KxString& name, float* out, long long count, void* scratch = nullptr,
                       size_t scratchBytes = 0);
  // Typed reads; the error argument is not used: failures are recorded on the layer.
  // Double-precision datasets arrive converted to the array's type; an integer array
  // already sized to the dataset is filled in place.
  bool ReadArrayDataset(const KxString& name, KxIntArray& values);
  bool ReadArrayDataset(const KxString& name, KxIntArray& values, KxError& error);
  // Stress and strain tensors on elements and element nodes come in global axes.
  bool ReadArrayDataset(const KxString& name, KxFloatArray& values);
  bool ReadArrayDataset(const KxString& name, KxFloatArray& values, KxError& error);
  bool ReadArrayDataset(const KxString& name, KxVectorArray& values);
  bool ReadArrayDataset(const KxString& name, KxVectorArray& values, KxError& error);
  // A new block (delete[]) of at least 257 bytes with the attribute's value, and its
  // kit type; null when the dataset or the attribute is missing.
  char* GetAttributeValue(KxString dataset, KxString attribute, int* type);
  // A float attribute; magnitudes below the double epsilon read as 0.
  bool GetAttributeFloat(KxString dataset, KxString attribute, float* value);
  bool GetAttributeString(KxString dataset, KxString attribute, KxString& value);
  // The first dataset the pattern matches, with all its attributes; false when none.
  bool ReadAttributes(const KxString& dataset, MqVdmAttributes& attributes);

  // --- The model. ---
  bool ReadModelSizes(int* numNodes, int* numElements, int* numElementNodes,
                      KxIntArray& elementShapes);
  KxIntArray& GetElementPartIds(KxIntArray& partIds);
  // "Part %d" for a part without a name.
  KxString GetPartName(int partId);
  // 1-based index of a user element id; -1 when unknown.
  int GetElementIndex(int elementId);
  // Elements by 0-based index; node indices come back 0-based.
  int GetElementNumNodes(int element);
  bool GetElementCounts(int element, int* numNodes, int* numFaces, int* numEdges);
  bool GetElementNodes(int element, KxIntArray& nodes);

  // --- Results. ---
  // The values of the info's dataset for the entities given (0-based indices or user
  // ids; null: all), entity after entity, with each entity's first position in offsets
  // when given. With a section set only the requested result section is read; entities
  // it does not apply to, entities without data (when asked), unknown user ids and
  // indices beyond the state get undefined values (the largest float). With a component
  // (0 <= component < stride) and no offsets asked, values holds only that component of
  // each item of stride values: what values[item * stride + component] would be.
  bool ReadResult(int resultSectionId, const VdmResultInfo& info, VdmResultSectionSet* sections,
                  KxFloatArray& values, const KxIntArray* entityIds, KxIntArray* offsets,
                  bool idsAreUserIds, bool mapToNodes, int component = -1, int stride = 0);
  bool LoadState(KxString datasetName);
  // For the state LoadState loaded last, 1 for each of the `n` entities (1-based kit
  // indices) that holds data, 0 for one without; false when no state is loaded.
  bool LoadedDataStatus(int n, const int* indices, int* status) const;
  // Per entity of `entityIds` (user IDs, or positions from 0, as ReadResult takes them),
  // 1 where the state loaded last gives it values, 0 where not; all 1 without a state.
  std::vector<int> EntitiesWithData(const KxIntArray& entityIds, bool idsAreUserIds,
                                    int entityType) const;
  void LoadSystemState(vis_RProp* request);
  // The rotation-angle dataset the request names ("Link.RotAng") into target, through
  // the given manager; nothing when the request names none or the library lacks it.
  void LoadRotationAngles(vdm_LMan* lman, vis_State* target, vis_RProp* request);
  // Turns a state in systems 1 (by system id) or 2 (by rotation angles) into global axes
  // and selects its plain data again; a rotation-angle state made for it replaces
  // *systemState (the caller's).
  void TurnToGlobal(vis_State* state, int dataType, const MqVdmSystems& systems, vdm_LMan* lman,
                    vis_RProp* request, vis_State** systemState);
  // Always true.
  bool TransformStateToGlobal(vis_State* state, int entityType, int dataType);
  // True for a state of values in the nodes' own systems: node results linked to them, or
  // element-node results whose system is the node's.
  static bool InNodeSystems(vis_State* state);
  // True for a quadratic element whose mid-side nodes are partly missing: it carries a mask
  // of the missing ones in the upper half of its second order, lists its corners first and
  // is drawn by its corners, as the linear element of its shape.
  static bool DrawnByCorners(int shape, int maxi, int maxj, int maxk)
  {
    return shape >= 1 && shape <= 7 && maxi == 3 && maxj != 0 && (unsigned(maxj) & 0xFFFFu) == 0 &&
           (shape < 4 || maxk == 0);
  }
  // True for the kit's nine-node quadrilateral (Lagrange orders 3 by 3). The kit lists its
  // nodes row by row: a corner, the mid-side node, the next corner; the middle row with the
  // centre; the last row. The program's nine-node quadrilateral lists the corners, then the
  // mid-side nodes in the same turn, then the centre: the lists and the element-node values
  // of such an element are put in that order (ToProgramQuad9) wherever they leave the kit.
  static bool IsRowOrderQuad9(int shape, int maxi, int maxj, int maxk)
  {
    return shape == 3 && maxi == 3 && maxj == 3 && maxk == 0;
  }
  // Puts nine runs of `per` values (one run per node, as the kit lists them) in the
  // program's order, in place.
  template <class T>
  static void ToProgramQuad9(T* values, int per)
  {
    // The kit's position of each of the program's nodes.
    static constexpr int kFrom[9] = {0, 2, 8, 6, 1, 5, 7, 3, 4};
    if (per < 1) return;
    std::vector<T> kit(values, values + 9 * size_t(per));
    for (int p = 0; p < 9; p++)
      for (int c = 0; c < per; c++) values[p * per + c] = kit[size_t(kFrom[p] * per + c)];
  }
  // The element-node values of such an element as a state delivers them (`sections` blocks
  // of `points` runs, `count` values in all) put in the program's order; values of another
  // layout (not nine points, a count no block divides) are left as they are.
  static void StateValuesToProgramQuad9(int points, int sections, float* values, int count)
  {
    const int blocks = sections > 0 ? sections : 1;
    if (points != 9 || count < 9 * blocks || count % (9 * blocks) != 0) return;
    const int per = count / (9 * blocks);
    for (int b = 0; b < blocks; b++) ToProgramQuad9(values + size_t(b) * 9 * size_t(per), per);
  }
  // The 1-based kit indices, ascending, of the elements IsRowOrderQuad9 holds for.
  const std::vector<int>& GetRowOrderQuads() const { return m_rowOrderQuads; }
  // A notice naming the mid-side nodes that elements drawn by their corners give and no
  // element draws; empty when there are none.
  static KxString UndrawnMidsideNotice(vis_Connect* connect, int numElements);
  // The user ids of the first eight of the 1-based node (type 1) or element (type 4)
  // indices, ", " between them and " and N more" after them.
  static KxString IdListText(vis_Connect* connect, const std::vector<int>& indices, int type);
  static KxString IdListText(const std::vector<int>& ids);
  // The notice of nodes (their user ids) that no drawn element uses and a result gives
  // values for; empty for none. Every reader that drops such nodes says it in these words.
  static KxString UnusedNodeText(const std::vector<int>& ids);
  // A new node state (the caller's) averaged from an element state.
  vis_State* MapStateToNodes(vis_Connect* connect, vis_State* state);
  // Always true.
  bool CountEntityValues(vis_State* state, vis_Connect* connect, const KxIntArray& entityIds,
                         bool idsAreUserIds, int entityType, int childType, int* total,
                         KxIntArray& counts);
  void FreeResultState();
  vis_GridFun* GetGridFun();
  // The units of the model loaded at the open; null when the file gives none.
  vis_Units* GetUnits();
  // An element-node dataset (".EL") averaged to the nodes; false for any other.
  bool ReadElementNodeResultAtNodes(const KxString& name, KxFloatArray& values);

  // --- Developer dumps: what the kit sees in a file, into a text file. ---
  // The dump file of an input path: the folder and name of the output file when one is
  // given, else of the input path; "_sublib_%d" for a sub-library above 0; the output
  // file's extension, else ".txt". Separators stay as they are given.
  static KxString MakeDumpFileName(const KxString& path, const KxString& outputFile,
                                   int subLibrary);
  // Opens the file with the kit library of a three-letter code (in any case) and dumps it:
  // sub-library 0 or more into the one file named for it; below 0 the library itself and
  // every "REMESH.L:*" sub-library into a file of its own. False for an unknown code
  // (nothing created) or when a dump failed.
  bool DumpLibraryFile(KxString path, KxString code, KxString outputFile, KxString patterns,
                       bool withAttributes, bool exportData, int subLibrary);
  // The table's library into the file: its table of contents (with attribute values when
  // asked), or with exportData the datasets in the kit's exchange form, those matching
  // each word of the patterns (blank: all) one word after the other. The kit prints into
  // the file through its print stream, which is put back afterwards; standard output is
  // never touched. A file that exists is replaced. False when the file cannot be written.
  bool DumpLibrary(const KxString& fileName, vdm_DataFun* table, bool withAttributes,
                   bool exportData, const KxString& patterns, int subLibrary);
  // DumpLibrary of the layer's own table; when the file cannot be written the message
  // goes into errorText (when given).
  bool DumpOpenLibrary(KxString fileName, const KxString& patterns, bool withAttributes,
                       bool exportData, KxString* errorText);

  // --- Names. ---
  static KxString GetResultNameByCode(int code);
  // The name of the dataset's root quantity; empty without one.
  KxString GetResultName(const KxString& datasetName);
  static KxString GetSectionName(int position, int kind);
  static bool IsLayeredSectionKind(int kind);
  static void SplitSectionEntry(int entry, int* kind, int* numLayers);

 private:
  void LoadModel();
  // True when the library holds a result dataset on the nodes.
  bool HasNodeResults();
  // A notice naming the nodes no element uses that a node result of the file gives values
  // for (the first state of each result is asked); empty when there are none.
  KxString UnusedNodeNotice(vis_Connect* connect, int numNodes);
  // The nodes' output systems as the vectors are turned by them: a node whose system the
  // file lacks (or which does not resolve) keeps the file's components, and a node on the
  // axis of its cylindrical or spherical system is turned at the angle the solver takes
  // there where that can be known (else it too keeps the file's components). Each kind of
  // node is said in a notice; m_pNodeCoordSystems becomes the layer's own table when a node
  // needs a system of its own.
  void SettleNodeSystems(vis_Connect* connect, int numNodes);
  void EndOwnNodeSystems();
  vis_Connect* GetConnect();
  // The 1-based kit index of position i of the ids; 0 when there is none.
  int KitIndex(const KxIntArray* entityIds, int i, bool idsAreUserIds, int entityType) const;
  bool ReadFloatValues(const KxString& name, KxFloatArray& values, const char* errorFormat);
  template <class T>
  bool ReadDatasetIntoBlock(const KxString& name, T* out, long long count, void* scratch,
                            size_t scratchBytes);
  // Every entity of a state whose entities deliver runs of one length, in one pass.
  bool ReadWholeState(vis_State* state, const VdmResultInfo& info, KxFloatArray& values,
                      KxIntArray* offsets, int component, int stride);
  void EndModel();

  vdm_LMan* m_pLMan = nullptr;
  vis_Model* m_pModel = nullptr;
  vis_State* m_pState = nullptr;
  vis_State* m_pSystemState = nullptr;
  vis_RProp* m_pResultRequest = nullptr;
  vsy_HashTable* m_pNodeCoordSystems = nullptr;
  vis_IdTran* m_pNodeSystemIds = nullptr;
  // The model's systems and, past its largest id, the layer's own (rectangular, at the
  // angle of a node on an axis); null while no node needs one. Only those are owned.
  vsy_HashTable* m_pOwnNodeSystems = nullptr;
  std::vector<vis_CoordSys*> m_ownNodeSystems;
  int m_iLibraryType = 0;
  vsy_HashTable* m_pElemCoordSystems = nullptr;
  vsy_HashTable* m_pElemDataTable = nullptr;
  vis_IdTran* m_pElemSystemIds = nullptr;
  bool m_bOpen = false;
  MqVdmIdIndex m_nodeIdToIndex;
  MqVdmIdIndex m_elemIdToIndex;
  std::map<int, KxString> m_partNames;
  MqVdmElementResults* m_pElementResults = nullptr;
  bool m_bUndefinedWithoutData = false;
  bool m_bElementUndefinedWithoutData = false;
  bool m_bDisplacementFromCoordinates = false;
  bool m_bCaseDirectory = false;
  bool m_bLibraryMesh = false;
  // The model's mesh is the open library's (handed over when the library closes).
  bool m_bModelHasLibraryMesh = false;
  std::vector<KxString> m_openWarnings;
  std::vector<int> m_rowOrderQuads;  // GetRowOrderQuads
  KxString m_sPath;                  // the file the last Open was given
};

// Opens a file by its path for the thin readers' file tests; mode as for fopen ("rb").
// Null when it cannot be opened.
FILE* MqVdmOpenFile(const KxString& path, const KxString& mode);

#endif
