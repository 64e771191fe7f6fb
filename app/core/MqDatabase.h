#pragma once
// The application's database: a caching database that moves the working folder to its
// files on request.
#include "KxCachingDatabase.h"  // base class

class MqDatabase : public KxCachingDatabase {
 public:
  MqDatabase();
  ~MqDatabase() override;

  // The base open; false with the base's recorded error.
  bool Open(KxProgress* progress) override;
  // The folder of the database's first file becomes the process's working folder; a
  // null database or one without files changes nothing.
  static void SetCurrentFolderToDatabase(MqDatabase* database);
};
