// One opened result source. So far its ownership of the metadata, of the item sets and of
// the loaded states; opening, state loading and the queries join it with the data
// interfaces.
#ifndef KXDATABASE_H
#define KXDATABASE_H

#include "KxError.h"   // base class
#include "KxObject.h"  // base class

class KxDataSetManager;
class KxDataStateRCArray;
class KxDatabaseMetaData;

class KxDatabase : public KxObject, public KxErrorBase {
 public:
  // Creates the metadata, the set manager and the state array with back pointers to the
  // database; when an allocation fails that pointer stays null (the constructor itself
  // does not fail).
  KxDatabase();
  ~KxDatabase() override;
  KxDatabase(const KxDatabase&) = delete;
  KxDatabase& operator=(const KxDatabase&) = delete;

  KxDatabaseMetaData* GetMetaData() { return m_pMetaData; }
  const KxDatabaseMetaData* GetMetaData() const { return m_pMetaData; }
  KxDataSetManager* GetSetManager() const { return m_pSetManager; }
  // The loaded states; the array holds one reference to each and points them back here.
  KxDataStateRCArray* GetStates() const { return m_paStates; }

 private:
  KxDatabaseMetaData* m_pMetaData = nullptr;  // owned
  KxDataSetManager* m_pSetManager = nullptr;  // owned
  KxDataStateRCArray* m_paStates = nullptr;   // owned
};

#endif
