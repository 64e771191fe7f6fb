#pragma once
// KxFExport: writes the states a database holds in memory as one binary KxF model, so
// that the KxF data interface reads the same database back: the states with their
// names and reference values, one geometry step wherever the geometry changes from one
// state to the next, per part a node block and an element block (or, for a polygon
// part, an indexed face set block), and per result one per-step block with a *RESULTS
// block per part and state.
//
// A KxF file describes one model: of each state the model with ID 1 is written, or its
// first model when it has none with that ID.
#include "KxError.h"
#include "KxArray.h"
#include "KxIntPairArray.h"  // the selected scalar results, held by value
#include "KxObject.h"
#include "KxString.h"

#include <vector>

class KxDataFEMModel;
class KxDataState;
class KxDatabase;
class KxProgress;
class KxView;

// The settings of a KxF model export and the export of what a view shows.
class KxFExExporter : public KxObject, public KxErrorBase {
 public:
  KxFExExporter();
  ~KxFExExporter() override;
  KxFExExporter(const KxFExExporter&) = delete;
  KxFExExporter& operator=(const KxFExExporter&) = delete;

  void SetBinary(bool on) { m_bBinary = on; }
  bool GetBinary() const { return m_bBinary; }
  void SetExpress(bool on) { m_bExpress = on; }
  bool GetExpress() const { return m_bExpress; }
  void SetCompress(bool on) { m_bCompress = on; }
  void SetStartAnimation(bool on) { m_bStartAnimation = on; }
  void SetVisiblePartsOnly(bool on) { m_bVisiblePartsOnly = on; }
  void SetFirstOrderNodesOnly(bool on) { m_bFirstOrderNodesOnly = on; }
  void SetExportAllSets(bool on) { m_bExportAllSets = on; }
  bool GetExportAllSets() const { return m_bExportAllSets; }
  void SetPreviewImage(bool on) { m_bPreviewImage = on; }
  bool GetPreviewImage() const { return m_bPreviewImage; }
  void SetPreviewWidth(int width) { m_iPreviewWidth = width; }
  void SetPreviewHeight(int height) { m_iPreviewHeight = height; }
  int GetPreviewWidth() const { return m_iPreviewWidth; }
  int GetPreviewHeight() const { return m_iPreviewHeight; }
  // Written as the first block of a text file.
  void SetDescription(const KxString& text) { m_sDescription = text; }
  const KxString& GetDescription() const { return m_sDescription; }
  // The displacement the model is drawn with (-1: none): written first, so that the copy
  // opens drawn with it. With `only` the other displacements the states hold are left out.
  void SetDrawnDisplacementID(int id, bool only)
  {
    m_iDrawnDisplacementID = id;
    m_bDrawnDisplacementOnly = only;
  }

  // After an export that succeeded: empty, or the results of the states written that could
  // not be read, each named with its cause (the file holds every other result), and the
  // elements that the file does not hold, named by their part.
  const KxString& GetWarning() const { return m_sWarning; }

  // The database of the view's current frame set, limited to the states its frames show.
  // False (1004) without a view or database, else as ExportDatabase.
  bool Export(KxView* view, KxProgress* progress);
  // The polygons the view draws as a model of their own. No writer for that layout is
  // part of this library: false with 2002.
  bool ExportPolygonModel(KxView* view, KxProgress* progress);
  virtual bool ExportDatabase(KxDatabase* database, KxProgress* progress) = 0;

 protected:
  KxIntArray m_aStateIDs;
  bool m_bLimitToStates = false;
  bool m_bBinary = true;
  bool m_bExpress = false;
  bool m_bCompress = false;
  bool m_bStartAnimation = false;
  bool m_bVisiblePartsOnly = false;
  bool m_bFirstOrderNodesOnly = false;
  bool m_bExportAllSets = false;
  bool m_bPreviewImage = false;
  int m_iPreviewWidth = 640;
  int m_iPreviewHeight = 400;
  int m_iDrawnDisplacementID = -1;
  bool m_bDrawnDisplacementOnly = false;
  KxString m_sDescription;
  KxString m_sWarning;
};

class KxFExport : public KxFExExporter {
 public:
  KxFExport();
  ~KxFExport() override;
  KxFExport(const KxFExport&) = delete;
  KxFExport& operator=(const KxFExport&) = delete;

  void SetFileName(const KxString& name) { m_sFileName = name; }
  const KxString& GetFileName() const { return m_sFileName; }
  // The (result ID, section ID) keys of the scalar results to write; appended with
  // KxIntPairArray::Add. Empty: every scalar result the written models hold.
  KxIntPairArray& GetScalarResultKeys() { return m_aScalarResultKeys; }
  const KxIntPairArray& GetScalarResultKeys() const { return m_aScalarResultKeys; }

  // The IDs of the states to write, and whether the export is limited to them (the
  // listed states are then loaded first, with every result the database has).
  KxIntArray& GetStateIDs() { return m_aStateIDs; }
  void SetLimitToStates(bool on) { m_bLimitToStates = on; }
  bool GetLimitToStates() const { return m_bLimitToStates; }

  // Writes the database's loaded states (or the listed ones), with their geometries and their scalar and
  // vector results, under the file name. False with the error recorded on the writer:
  // 1004 without a database, 1103 without a file name, 1006 when the database holds no
  // state, 1007 for a state without model or geometry, an element without a type, a node
  // reference outside its part or a node vector undefined at a node (the copy's reader
  // takes node vectors for displacements), 1102 / 1106
  // with the parser's error when the file cannot be created or closed, 1209 with the
  // block's error as cause when a block cannot be built or written. Results per polygon
  // node or of an undefined mapping are left out. Elements of the "Unknown" type (a kind the
  // program does not know, such as a rigid element over any number of grids, which keeps
  // no nodes) are written by their IDs alone, in a group of that type; a text file cannot
  // hold one without an ID, which is then left out with its values and named in the
  // warning. A failed export removes the file it created. The progress receiver may be null.
  bool ExportDatabase(KxDatabase* database, KxProgress* progress) override;

 private:
  // False (1007, naming the result, the state, the node and the part) when a node vector
  // of the state's model is undefined at a node.
  bool CheckNodeVectorsDefined(const KxDatabase& database, const KxDataState& state,
                               const KxDataFEMModel& model);
  // A part of a second model of the state with the ID of a part of another is an error
  // that names it.
  bool CheckPartIDsDistinct(const KxDatabase& database, const KxDataState& state,
                            const std::vector<const KxDataFEMModel*>& models);
  // False when memory runs out.
  bool DisplacementsWritten(const std::vector<const KxDataFEMModel*>& models,
                            KxIntArray& ids) const;

  KxString m_sFileName;
  KxIntPairArray m_aScalarResultKeys;
};

// The express variant, which carries the writing program's vendor code. This library
// has no layout of its own for it: it is written as a binary KxF file, which the KxF
// data interface reads.
class KxFExKxFExport : public KxFExport {
 public:
  KxFExKxFExport();
  void SetVendorCode(int code) { m_iVendorCode = code; }
  int GetVendorCode() const { return m_iVendorCode; }

 private:
  int m_iVendorCode = -1;
};
