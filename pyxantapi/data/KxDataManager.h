// The library's registry of open result databases. It owns every KxDatabase, the
// directory of data-interface prototypes and the image manager shared by the databases.
// A request to open files enters the data model here: the manager picks the interface
// that reads the files, creates the database through an overridable hook, gives it a
// unique display name and an ID, and keeps it.
//
// The frame sets, which live in a higher layer, tell the manager which results they
// show through a KxDataUsedResultSource that the layer holding them registers; the
// databases ask it before they drop results no view uses.
#ifndef KXDATAMANAGER_H
#define KXDATAMANAGER_H

#include "KxError.h"           // base class
#include "KxOTemplateArray.h"  // the databases are an owning pointer array
#include "KxObject.h"          // base class

#include <vector>  // the indices of a name lookup

class KxDataImageManager;
class KxDataInterface;
class KxDataInterfaceDirectory;
class KxDataManager;
class KxDatabase;
class KxIntPairArray;
class KxProgress;
class KxPyxantAPIInstance;
class KxString;
class KxStringArray;

// Answers which results the views of a database use.
class KxDataUsedResultSource {
 public:
  virtual ~KxDataUsedResultSource();
  // Appends, each key once, the (result ID, section ID) keys of the scalar and vector
  // results that the frame sets showing the database use.
  virtual void GetUsedResultKeys(const KxDatabase* database, KxIntPairArray& scalarKeys,
                                 KxIntPairArray& vectorKeys) = 0;
};

class KxDatabaseINPArray : public KxAINP<KxDatabase*, KxANRC<KxDatabase*>, KxDataManager*,
                                         KxAP<KxDatabase*, KxDataManager*>> {
 public:
  // The databases whose display name matches the text by the command language's rule
  // (KxFindNameMatches): the first one's index or -1; `indices` receives all.
  int FindByName(const KxString& name, bool bestMatch, std::vector<int>* indices) const;
};

class KxDataManager : public KxObject, public KxErrorBase {
 public:
  // Creates the image manager and the directory and registers the built-in interface
  // of type 1 when its layer has made it known. Never fails: a failed allocation leaves
  // that pointer null.
  explicit KxDataManager(KxPyxantAPIInstance* instance);
  ~KxDataManager() override;
  KxDataManager(const KxDataManager&) = delete;
  KxDataManager& operator=(const KxDataManager&) = delete;

  // The database object of a new entry; the application returns its own class.
  virtual KxDatabase* CreateDatabase();

  // Creates a database for the files and adds it without opening it. ID -1 assigns one,
  // interface type 0 detects it. Null on failure (1302, 1301 or 1002 recorded).
  KxDatabase* AddCreateDatabase(const KxStringArray& fileNames, int id, int interfaceType);
  KxDatabase* AddCreateDatabase(const KxString& fileName, int id, int interfaceType);
  // AddCreateDatabase, then Open. On a failed open the database's error becomes the
  // cause of the manager's and the database is deleted again.
  KxDatabase* OpenDatabase(int interfaceType, KxStringArray fileNames, KxProgress* progress);
  KxDatabase* OpenDatabase(int interfaceType, const KxString& fileName, KxProgress* progress);

  // The type of the first prototype that knows the files; 0 for none or an empty list,
  // and without asking any prototype when a name is no regular file (GetSpecialFileError).
  int DetectInterfaceType(const KxStringArray& fileNames) const;
  int DetectInterfaceType(const KxString& fileName) const;
  // Why the files cannot be read: the first name that exists and is neither a regular
  // file nor a folder ("... is a named pipe, not a regular file"), which no reader opens
  // since the open of a pipe waits for a writer; empty when there is none.
  static KxString GetSpecialFileError(const KxStringArray& fileNames);
  // What the files are when no prototype knows them, from the describer the program
  // installs (formats it recognises without reading them); empty without a describer or
  // for files it does not know either. The text of the refusal with 1302.
  using UnknownFileDescriber = KxString (*)(const KxStringArray& fileNames);
  static void SetUnknownFileDescriber(UnknownFileDescriber describer);
  static KxString DescribeUnknownFiles(const KxStringArray& fileNames);
  // A new interface of the type, owned by the caller; null when none could be made.
  KxDataInterface* CreateInterface(int interfaceType) const;

  // Points the database here and appends it; its index, or -1 when the list cannot grow
  // (the database stays with the caller).
  int AddDatabase(KxDatabase* database);
  // Removes and deletes the first database with the ID; false when none has it.
  bool DeleteDatabase(int id);
  KxDatabase* GetDatabase(int id) const;
  int GetDatabaseIndex(int id) const;
  int GetNumDatabases() const { return m_apDatabases.GetSize(); }
  KxDatabase* GetDatabaseAt(int index) const { return m_apDatabases.GetAt(index); }
  const KxDatabaseINPArray& GetDatabases() const { return m_apDatabases; }

  KxDataInterfaceDirectory* GetInterfaceDirectory() const { return m_pDirectory; }
  KxDataImageManager* GetDataImageManager() const { return m_pImageManager; }
  KxPyxantAPIInstance* GetAPIInstance() const { return m_pInstance; }
  bool GetDeleteUnusedStates() const { return m_bDeleteUnusedStates != 0; }
  bool GetDeleteUnusedResults() const { return m_bDeleteUnusedResults != 0; }
  void SetDeleteUnusedStates(bool on) { m_bDeleteUnusedStates = on ? 1 : 0; }
  void SetDeleteUnusedResults(bool on) { m_bDeleteUnusedResults = on ? 1 : 0; }
  int GetLastAssignedID() const { return m_iLastAssignedID; }

  // Not owned; null when no view layer is attached.
  void SetUsedResultSource(KxDataUsedResultSource* source) { m_pUsedResultSource = source; }
  KxDataUsedResultSource* GetUsedResultSource() const { return m_pUsedResultSource; }

  // The display name of a database for a file: the text after the last '/' or '\'
  // without double quotes, made unique among the databases with " (2)", " (3)", ...
  KxString MakeDatabaseName(const KxString& fileName) const;
  // The base, or the base numbered "%s (%d)" ("%s %d" without parentheses; from 1 with
  // numberFirst) with the first number no database's display name takes (exact case).
  KxString MakeUniqueDatabaseName(const KxString& base, bool numberFirst, bool parentheses) const;

 private:
  KxDataImageManager* m_pImageManager = nullptr;
  KxDatabaseINPArray m_apDatabases;
  KxDataInterfaceDirectory* m_pDirectory = nullptr;
  KxPyxantAPIInstance* m_pInstance;
  unsigned char m_bDeleteUnusedStates = 1;
  unsigned char m_bDeleteUnusedResults = 1;
  int m_iLastAssignedID = 0;
  KxDataUsedResultSource* m_pUsedResultSource = nullptr;
};

#endif
