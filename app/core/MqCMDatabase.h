#pragma once
// The "database" commands.
#include "KxArray.h"          // the file lists
#include "MqCommandModule.h"  // base class

class KxDatabase;
class KxDatabaseMetaData;
class KxDataStateInfo;

class MqCMDatabase : public MqCommandModule {
 public:
  MqCMDatabase();
  ~MqCMDatabase() override;

  // Interface type 0 detects the reader; database ID -1 takes the next free one. The
  // password is never logged.
  int Add(const KxString& fileName, const KxString& password, int interfaceType, int databaseID);
  // The files join the database as secondary files; its cases are generated again.
  int OpenSecondary(const KxString& name, const KxStringArray& files);
  // Refused while a case shows the database.
  int Delete(const KxString& name, bool bestMatch);
  // Rescans the database's files; a database that fails to reload is detached from its
  // cases and removed.
  int Reload(const KxString& name, bool bestMatch);

  // Writes the phase states of the current frequency state (the real displacement at
  // angles 2*pi*k/steps with its deformed nodes and component scalars) as a KxF file and,
  // with `autoLoad`, adds that file as a database and shows it. Never logged.
  int CreatePhaseResponse(int steps, bool allResults, bool overwrite, bool autoLoad,
                          const KxString& outputName);

  // Steps of the phase-response database of a frequency state.
  // The one vector description whose name holds "Displacement" and "(Real)" and the one
  // with "Displacement" and "(Imaginary)"; false after the errors that say why.
  bool FindComplexDisplacement(const KxDatabaseMetaData& meta, int* realID, int* imaginaryID);
  // Fills the new database's metadata from the source's: the state's models and
  // geometries, one phase state per step (angle 2*pi*k/steps), with all results the
  // state's scalar and vector descriptions, and the new displacement vector description
  // whose ID goes to `vectorID`. False when a record cannot be allocated.
  static bool InitPhaseMetaData(const KxDatabaseMetaData& source, const KxDataStateInfo& state,
                                int steps, bool allResults, KxDatabaseMetaData& target,
                                int* vectorID);
  // Loads the source state with the complex displacement (and with `allResults` every
  // result of the state); false after the errors.
  bool LoadPhaseSourceState(KxDatabase* database, const KxDataStateInfo& state, bool allResults,
                            int* realID, int* imaginaryID);
  // The new database's states: each model shares the source model's geometry and the
  // results the new metadata lists, and gets an empty phase vector result per part.
  static bool CreatePhaseStates(KxDatabase* source, int stateID, KxDatabase* target);
  static bool CreatePhaseVectorResults(KxDatabase* target, int vectorID);
  // Per state, model, part and node: cos(angle) * Re - sin(angle) * Im.
  static bool ComputePhaseVectors(KxDatabase* source, int stateID, KxDatabase* target, int vectorID,
                                  int realID, int imaginaryID);
  // The displacement and the X, Y, Z and length scalars of the phase vectors.
  bool CreatePhaseDisplacements(KxDatabase* target, int vectorID);

 private:
  // The one database the name selects, or null after the error that says why (no
  // databases to `action`, none or several matching).
  KxDatabase* FindSingleDatabase(const KxString& name, bool bestMatch, const char16_t* action);
  // The case's generator takes the database's new metadata and generates; false when the
  // generation failed (its error stays on the generator).
  bool RegenerateCase(MqViewCase* viewCase);
};

// A file list of "database opensecondary": names separated by blanks, a double-quoted
// name may hold blanks; quotes go, empty pieces are dropped.
KxStringArray MqSplitFileList(const KxString& text);
