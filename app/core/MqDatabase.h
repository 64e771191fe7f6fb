#pragma once
// The application's database: a caching database that moves the working folder to its
// files on request.
#include "KxCachingDatabase.h"  // base class

class KxDataResultInfo;

class MqDatabase : public KxCachingDatabase {
 public:
  MqDatabase();
  ~MqDatabase() override;

  // The base open; false with the base's recorded error.
  bool Open(KxProgress* progress) override;
  // The folder of the database's first file becomes the process's working folder; a
  // null database or one without files changes nothing.
  static void SetCurrentFolderToDatabase(MqDatabase* database);

  // The result of a kind (0 scalar, 1 vector, 2 displacement) named by the text, group
  // entries left out. With `partial` the names holding the text in any letter case at
  // the smallest position win, an exact name first, and the first winner is the answer;
  // without it the name must equal the text. Failing that, a result whose name as the
  // reader gave it equals the text. Null with a message when nothing or (without
  // `partial`) several fit; `count` receives how many fit.
  KxDataResultInfo* FindResult(int kind, const KxString& text, bool partial, KxString* message,
                               int* count) const;
};
