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
