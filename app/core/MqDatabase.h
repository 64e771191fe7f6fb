#pragma once
// The application's database: a caching database that shows its result names in the
// user's language, finds results by typed names, keeps its secondary files and moves the
// working folder to its files on request.
#include "KxArray.h"             // the secondary files are held by value
#include "KxOCachingDatabase.h"  // base class

class KxDataResultInfo;
class KxDataResultInfoINPArray;
class KxDataStateInfo;
class KxDatabaseMetaData;
class QTranslator;

class MqDatabase : public KxCachingDatabase {
 public:
  MqDatabase();
  ~MqDatabase() override;

  // The base open, then the names of each result list of two or more results are
  // translated; the untranslated names keep what the reader gave. False with the base's
  // recorded error.
  bool Open(KxProgress* progress) override;

  // The result of a kind (0 scalar, 1 vector, 2 displacement; group entries never match)
  // named by the text. Exact: the names equal to the text; with `partial` the best matches
  // (KxFindNameMatches). When nothing matches, the first result whose untranslated name
  // equals the text. Null when nothing or, without `partial`, several match; `message`
  // then says why. `count` receives the number of matches.
  KxDataResultInfo* FindResult(int kind, const KxString& text, bool partial,
                               KxString* message = nullptr, int* count = nullptr) const;

  // Opens the files as additional files of the data interface; on success the list is
  // kept. False without an interface or when the interface refuses them (list unchanged).
  bool SetSecondaryFiles(const KxStringArray& files);
  const KxStringArray& GetSecondaryFiles() const { return m_asSecondaryFiles; }

  // Serving a database or its display model waits for the client/server link; both
  // report false and hold no server until it exists.
  bool StartDatabaseServer(int port, bool flag);
  bool StartDisplayModelServer(void* view, int port, bool flag);

  // The folder of the database's first file becomes the process's working folder ('/'
  // separates, a '\' in a stored name counts as one); a null database or one without
  // files changes nothing.
  static void SetCurrentFolderToDatabase(MqDatabase* database);

  // The program-wide caching switch: off at start; every database made afterwards takes
  // it as its cache switch (databases already open keep theirs). A developer switch.
  static void SetProgramCaching(bool on);
  static bool GetProgramCaching();

 private:
  KxStringArray m_asSecondaryFiles;
};

// The metadata's results of a kind (0 scalar, 1 vector, 2 displacement); null for another
// kind or without metadata.
const KxDataResultInfoINPArray* MqResultList(const KxDatabaseMetaData* meta, int kind);

// The state's parent as the state lists of the program take it: -1 for a state at the top
// level, which is also one whose parent id names no state of the metadata (readers mark
// "no parent" differently, KxF per-step states name parent 0).
int MqStateParentID(const KxDatabaseMetaData* meta, const KxDataStateInfo* state);

// Translates result names in place through the application's result translator; nothing
// changes without one.
void MqTranslateResultNames(KxStringArray& names);
// The same through the given translator (null: nothing changes). The bracket text after
// " [" (a unit), and the head and tail around the first two '@' are looked up in the
// context "Template_Translations"; the middle stays; a blank translation is none.
void MqTranslateResultNames(KxStringArray& names, const QTranslator* translator);
