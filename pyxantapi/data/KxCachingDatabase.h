// A database that can serve its data from a cache archive next to the source file. So
// far only the metadata document it stores in that archive: the whole metadata of a
// database as XML (root "MetaData"), also written as the side file of a KxFx export.
//
// Record fields are attributes in the order of the records' members; every ID list is a
// child element with one "Value<n>" child per value; every record is an element named
// after its list. Not stored: the owning database, the results' original names and the
// parts' display attributes.
#ifndef KXCACHINGDATABASE_H
#define KXCACHINGDATABASE_H

#include "KxDatabase.h"  // base class

class KxDataResultInfoINPArray;
class KxString;
class KxXmlDocument;
class TiXmlElement;

class KxCachingDatabase : public KxDatabase {
 public:
  KxCachingDatabase();
  ~KxCachingDatabase() override;

  // Empties the document and writes the metadata into it. False when an element cannot
  // be created or a list holds a null record; the document then holds what was written.
  // Numbers come out the same in every locale.
  static bool WriteMetaDataToXml(KxXmlDocument& document, const KxDatabaseMetaData& metaData);
  // One element of that name per record, appended to the parent.
  static bool WriteResultInfosToXml(TiXmlElement* parent, const KxString& name,
                                    const KxDataResultInfoINPArray& list);
  // Empties the metadata (Clear) and fills it from the document. False for a root other
  // than "MetaData" (the metadata stays empty) and when a record cannot be allocated
  // (what was read stays). Malformed values never fail: they keep the record defaults.
  static bool ReadMetaDataFromXml(KxDatabaseMetaData& metaData, const KxXmlDocument& document);
  // Appends one record per child element of that name; false only when a record cannot
  // be allocated.
  static bool ReadResultInfosFromXml(const TiXmlElement* parent, const KxString& name,
                                     KxDataResultInfoINPArray& list);
};

#endif
