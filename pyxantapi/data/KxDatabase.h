// One opened result source: the files it was opened from, the data interface that reads
// them, the metadata the interface describes, the item sets and the states loaded so
// far. Opening reads only the metadata; states, geometries and results enter when
// AddState asks for them, and a geometry loaded for one state is shared with every other
// state that names the same geometry ID.
//
// The data manager creates, names, numbers and deletes databases. Messages go to the
// library's info handler; errors are recorded on the database's own error base.
#ifndef KXDATABASE_H
#define KXDATABASE_H

#include "KxArray.h"           // the file names and the scale-factor table
#include "KxError.h"           // base class
#include "KxOTemplateArray.h"  // the geometry and model lists of the queries
#include "KxObject.h"          // base class
#include "KxString.h"          // the display name

#include <vector>

class KxBoundingBox;
class KxDataFEMGeometry;
class KxDataFEMModel;
class KxDataInterface;
class KxDataManager;
class KxDataSetManager;
class KxDataState;
class KxDataStateRCArray;
class KxDatabaseMetaData;
class KxIntCoord2D;
class KxIntPairArray;
class KxPartItem;
class KxProgress;

// A result AddState could not read: its kind ("scalar", "vector", "displacement",
// "transformation", "visibility", "element") and the refusal, which names the result and
// the state and holds the interface's error as its cause.
struct KxResultRefusal {
  KxString m_sKind;
  KxError m_error;
};

// What AddState loads for each model of a state. Null lists load nothing of their kind
// (null model IDs: every model of the metadata); entries with a negative ID are skipped.
// The record owns nothing: the caller keeps the lists alive for the call.
struct KxStateLoadSpec {
  const KxIntArray* m_paiModelIDs = nullptr;
  const KxIntPairArray* m_paScalarKeys = nullptr;   // (result ID, section ID)
  const KxIntPairArray* m_paVectorKeys = nullptr;   // (result ID, section ID)
  const KxIntPairArray* m_paElementKeys = nullptr;  // (result ID, section ID)
  const KxIntArray* m_paiDisplacementIDs = nullptr;
  const KxIntArray* m_paiTransformationIDs = nullptr;
  const KxIntArray* m_paiVisibilityIDs = nullptr;
  int m_iGeometryOption = 0;  // copied into every geometry request
  const KxIntArray* m_paiGeometrySetIDs = nullptr;
  // Null: a result that cannot be read fails the load. Otherwise its refusal (naming the
  // result and the state, the interface's error as cause) is appended here and the load
  // goes on with the next result: one unreadable result keeps none of the others out.
  std::vector<KxResultRefusal>* m_pRefused = nullptr;
};

class KxDataFEMGeometryPtrArray : public KxAEX<KxDataFEMGeometry*, KxAND<KxDataFEMGeometry*>,
                                               KxADP*, KxANP<KxDataFEMGeometry*, KxADP*>> {};
class KxDataFEMModelPtrArray : public KxAEX<KxDataFEMModel*, KxAND<KxDataFEMModel*>, KxADP*,
                                            KxANP<KxDataFEMModel*, KxADP*>> {};

// A set made or changed in the application, kept over a reload: its record and the users'
// IDs of the items it names.
struct KxDatabaseKeptSet {
  int m_iID = -1;
  KxString m_sName;
  KxString m_sDescription;
  int m_type = 0;
  int m_iNumItems = -1;
  std::vector<int> m_aiUserIDs;
};

class KxDatabase : public KxObject, public KxErrorBase {
 public:
  // Creates the metadata, the set manager and the state array with back pointers to the
  // database; when an allocation fails that pointer stays null (the constructor itself
  // does not fail).
  KxDatabase();
  ~KxDatabase() override;
  KxDatabase(const KxDatabase&) = delete;
  KxDatabase& operator=(const KxDatabase&) = delete;

  // ---- opening
  // The interface's open flag; false without an interface.
  virtual bool IsOpen() const;
  // Detects and creates the interface when there is none, opens it on the files and
  // fills the metadata. A failure leaves the interface in place.
  virtual bool Open(KxProgress* progress);
  // Closes the interface; the interface object and the loaded states stay.
  virtual void Close();
  // Closes, reopens and re-binds the loaded states to the new state records by name;
  // states whose name vanished are removed. A file written since it was opened has its
  // states' meshes and values read again as they are asked for: nothing loaded before
  // stays. A failed open clears the database (1101).
  virtual bool Reload(KxProgress* progress);
  // True when the last reload found a file written since it was opened before.
  bool WasRewritten() const { return m_bRewritten; }
  // The sets made or changed here that the last reload let go of, by name: after a rewrite
  // of the file they named elements it no longer holds at their places. The others stay.
  const KxStringArray& GetLetGoSets() const { return m_asLetGoSets; }
  // Empties and refills the metadata through the interface.
  virtual bool UpdateMetaData(KxProgress* progress);

  // ---- loading
  virtual bool AddState(int stateID, const KxStateLoadSpec* spec, bool force, KxProgress* progress);
  // AddState for each ID in order; stops at the first failure.
  virtual bool AddStates(const KxIntArray& stateIDs, const KxStateLoadSpec* spec, bool force,
                         KxProgress* progress);
  // The first state record that is not a group, with every model's geometry and no
  // result; false (no error of its own) without one.
  virtual bool AddFirstState();
  // Drops the states and results no view uses (as far as the data manager's two flags
  // allow); always true.
  virtual bool DeleteStates();
  // Loads the listed item sets over the loaded geometries; an ID without set record is
  // error 1007.
  virtual bool AddSets(const KxIntArray& setIDs);
  // Releases every state, empties the metadata and deletes every item set.
  virtual bool Clear();

  bool OpenFileOnDisk();
  bool CloseFileOnDisk();

  // ---- members
  // Takes ownership; the same pointer again changes nothing, another deletes the old one.
  void SetInterface(KxDataInterface* dataInterface);
  KxDataInterface* GetInterface() const { return m_pInterface; }
  void SetFileNames(const KxStringArray& names) { m_asFileNames = names; }
  void SetFileName(const KxString& name);
  const KxStringArray& GetFileNames() const { return m_asFileNames; }
  int GetID() const { return m_iID; }
  void SetID(int id) { m_iID = id; }
  KxString GetName() const { return m_sName; }
  void SetName(const KxString& name) { m_sName = name; }
  KxDataManager* GetDataManager() const { return m_pParent; }
  void SetDataManager(KxDataManager* manager) { m_pParent = manager; }
  // Set by the data manager's array.
  KxDataManager* m_pParent = nullptr;

  KxDatabaseMetaData* GetMetaData() { return m_pMetaData; }
  const KxDatabaseMetaData* GetMetaData() const { return m_pMetaData; }
  KxDataSetManager* GetDataSetManager() const { return m_pSetManager; }
  // The loaded states; the array holds one reference to each and points them back here.
  KxDataStateRCArray* GetStates() const { return m_paStates; }

  // Detail and information messages to the library's info handler (a detail only while
  // the handler shows details); nothing without a data manager. Wide printf rules.
  void Detail(const char16_t* format, ...) const;
  void Info(const char16_t* format, ...) const;

  // ---- loaded states
  int GetNumStates() const;
  KxDataState* GetStateAt(int index) const;
  KxDataState* GetState(int stateID) const;
  KxDataFEMModel* GetModel(int stateID, int modelID) const;
  void RemoveState(int index);

  // ---- displacement scale factors
  // FLT_MAX when none is stored for the ID.
  float GetDisplacementScaleFactor(int displacementID) const;
  void SetDisplacementScaleFactor(float factor, int displacementID, const KxIntCoord2D& vectorKey);
  void ClearDisplacementScaleFactors();
  // Stores each default factor of the metadata that is not 1.
  void ApplyMetaDataScaleFactors();

  // ---- conversion
  // Turns the displacement result into a vector result with key (ID, -1) in every loaded
  // model that holds it (models without it are passed over) and lists a copy of its
  // metadata record among the vector records, once; without keep the displacement result
  // and its record go. False with 1002 when a model's conversion fails (models done
  // before stay converted, the metadata is not changed).
  bool CreateVectorResult(int displacementID, bool keep, bool replace);

  // ---- questions across the loaded states
  KxDataFEMGeometry* GetFEMGeometry(int geometryID) const;
  // Appends each distinct geometry of the admitted models (null or empty filter: all).
  void GetFEMGeometries(KxDataFEMGeometryPtrArray& out, const KxIntArray* stateIDs = nullptr,
                        const KxIntArray* modelIDs = nullptr) const;
  int GetFirstFreeGeometryID() const;
  bool HasUniqueGeometryIDs() const;
  // Models whose geometry has the ID (negative: every model); null state IDs: all states,
  // an empty list: none; null model IDs: every model of each state.
  void GetFEMModels(int geometryID, KxDataFEMModelPtrArray& out, const KxIntArray* stateIDs,
                    const KxIntArray* modelIDs) const;
  int FindStateWithMostParts(const KxIntArray* stateIDs, const KxIntArray* modelIDs,
                             KxDataState** state) const;
  void GetPartItem(KxPartItem& item, int part, const KxIntArray* stateIDs,
                   const KxIntArray* modelIDs) const;
  // The box of every loaded state's models (displaced by the displacement result and
  // moved by the transformation with those IDs where a model holds them); the output is
  // reset first and false when no state is loaded.
  bool GetBoundingBox(KxBoundingBox& out, int displacementID, int transformationID) const;
  // The user ID of the node (item type 1) or element (4 to 7) of a part item; -1 when
  // anything on the way is missing or the index lies outside.
  int GetItemUserID(int itemType, const KxPartItem& item) const;
  // One byte per element of part `partIndex` of geometry `geometryID`: 1 when the element
  // is visible (bit 0) in the visibility result of every chosen state (null: all loaded
  // states) that has one for the part, else 0. The output stays untouched when no state
  // contributes; false when two contributing states disagree on the element count or the
  // output cannot be sized.
  bool GetCombinedElementVisibility(int visibilityID, const KxIntArray* stateIDs, int geometryID,
                                    int partIndex, KxUbyteArray& out) const;
  // Whether a walk over the loaded states with this filter takes the state: every state
  // without a filter; with one, a listed ID names the first loaded state that carries it.
  bool IsChosenState(const KxDataState* state, const KxIntArray* stateIDs) const;

 protected:
  // Installs another interface without deleting the current one, which is handed back:
  // the caller owns it from then on. A database that serves its data from a second
  // source (a cache) sets the first aside this way and brings it back later.
  KxDataInterface* ExchangeInterface(KxDataInterface* dataInterface);

 private:
  bool LoadModel(int stateID, const class KxDataStateInfo& stateInfo, KxDataState& state,
                 int modelID, const KxStateLoadSpec& spec, bool force, KxProgress* progress);
  // The section rule of scalar, vector and element results; false with the error set.
  bool CheckResultSection(const class KxDataResultInfo& info, int section, int code);

  int m_iID = -1;
  KxString m_sName;
  KxStringArray m_asFileNames;
  KxDataInterface* m_pInterface = nullptr;    // owned
  KxDatabaseMetaData* m_pMetaData = nullptr;  // owned
  KxDataSetManager* m_pSetManager = nullptr;  // owned
  KxDataStateRCArray* m_paStates = nullptr;   // owned
  KxIntArray m_aiScaleFactorIDs;
  KxFloatArray m_afScaleFactors;
  int m_iStateInfoHint = -2;
  // The stamps of the files as they were opened last (KxFile::GetFileStamp), one a file.
  KxStringArray m_asFileStamps;
  bool m_bRewritten = false;
  KxStringArray m_asLetGoSets;

  // Reload's two halves for the sets made here: what they name before, and, after the
  // files were read again, their records back or the sets let go of.
  bool KeepUserSets(std::vector<KxDatabaseKeptSet>& kept) const;
  bool RestoreUserSets(const std::vector<KxDatabaseKeptSet>& kept);
};

#endif
