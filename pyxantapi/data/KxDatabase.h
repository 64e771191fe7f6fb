// One opened result source. So far only its ownership of the metadata; opening, state
// loading and the queries join it with the data interfaces.
#ifndef KXDATABASE_H
#define KXDATABASE_H

#include "KxError.h"   // base class
#include "KxObject.h"  // base class

class KxDatabaseMetaData;

class KxDatabase : public KxObject, public KxErrorBase {
 public:
  // Creates the metadata with a back pointer to the database; when that allocation
  // fails the pointer stays null (the constructor itself does not fail).
  KxDatabase();
  ~KxDatabase() override;
  KxDatabase(const KxDatabase&) = delete;
  KxDatabase& operator=(const KxDatabase&) = delete;

  KxDatabaseMetaData* GetMetaData() { return m_pMetaData; }
  const KxDatabaseMetaData* GetMetaData() const { return m_pMetaData; }

 private:
  KxDatabaseMetaData* m_pMetaData = nullptr;  // owned
};

#endif
