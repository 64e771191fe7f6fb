#pragma once
// KxFxDatabase: one database folder of a KxFx archive (DatabaseNNN): its description,
// its table of contents, the metadata documents of its blocks and their data members.
//
// Data members are bare little-endian arrays (".dat") or, with the text-data setting,
// text with one item per line (".txt"): integers "%d" (several to a line when asked),
// floats "%g", vectors "%g %g %g", tensors six numbers, and "UNDEF" for an undefined
// value (any component undefined for vectors and tensors). Numbers are written and read
// with '.' whatever the process locale. A reader tells the forms apart by the ending
// ".txt" (any letter case).
//
// The table of contents keeps one entry per block type and ID: a block written again
// replaces its entry (the last write wins), as it replaces its members. Parsing keeps
// the same rule: a type and ID listed twice gives one block, the last entry's.
#include <map>     // the table of contents' entries by type and ID
#include <string>  // text members in the private helpers
#include <vector>  // the block lists of the block table

#include "KxError.h"    // base class
#include "KxIntPair.h"  // KxResultID of the result look-up
#include "KxObject.h"   // base class

class KxFxAccess;
class KxFxBlock;
class KxFxGeometryBlock;
class KxFxGeometryInfoBlock_KxFx3;
class KxFxResultBlock;
class KxFxStateInfoBlock;
class KxFxTransformationResultsBlock;
class KxProgress;
class KxFloatArray;
class KxIntArray;
class KxVectorArray;
class KxXmlDocument;
class TiXmlElement;
class TiXmlNode;

// The blocks of a database, one list per block type in ascending block-ID order. The
// table holds one reference to each block.
class KxFxBlockDB {
 public:
  KxFxBlockDB() = default;
  ~KxFxBlockDB();
  KxFxBlockDB(const KxFxBlockDB&) = delete;
  KxFxBlockDB& operator=(const KxFxBlockDB&) = delete;

  // Takes a reference; a block of the same type and ID is released and replaced. False
  // for a type outside the table.
  bool AddBlock(KxFxBlock* block);
  int GetNumBlocks(int type) const;
  KxFxBlock* GetBlockByIndex(int type, int index) const;
  KxFxBlock* GetBlock(int type, int id) const;
  // The index of the block with that ID in the type's list: -1 for a negative ID or an
  // empty list; the index equal to the ID or one below is tried before a binary search.
  int FindBlockIndex(int type, int id) const;
  void Clear();

 private:
  std::vector<KxFxBlock*> m_aBlocks[19];
};

class KxFxDatabase : public KxObject, public KxErrorBase {
 public:
  // Reads and writes through the access object, which it does not own.
  explicit KxFxDatabase(KxFxAccess* access);
  ~KxFxDatabase() override;
  KxFxDatabase(const KxFxDatabase&) = delete;
  KxFxDatabase& operator=(const KxFxDatabase&) = delete;

  void SetTextData(bool on) { m_bTextData = on; }
  bool IsTextData() const { return m_bTextData; }
  int GetID() const { return m_iID; }
  const KxString& GetName() const { return m_sName; }
  const KxString& GetFolder() const { return m_sFolder; }
  const KxString& GetSourceName() const { return m_sSourceName; }

  // Registers the folder "Database%.3d" in the main document with its Database.xml and
  // starts an empty table of contents. 1007 when the ID is listed already.
  bool Create(const KxString& name, int id, const KxString& sourceName);
  // Reads Database.xml (the member name given in full) and lists the blocks of the
  // folder's Database-TOC.xml or, without one, of every block document below the folder.
  // Each block is created, given its member name and asked for its metadata. Errors:
  // the access object's as cause with "Database Xml file not found"; 1250 for a wrong
  // root, an unknown block type, a type without a block class, a table-of-contents entry
  // without a usable ID or file, or a table of contents of another database; 1251 for a
  // negative ID, a blank folder or failed block metadata.
  bool Parse(const KxString& databaseXml, KxProgress* progress = nullptr);
  // Writes Database-TOC.xml (replacing it); false without a table of contents, 1106 when
  // the write fails.
  bool WriteTOC();
  // Writes a block document as folder\memberName and lists the block in the table of
  // contents (one entry per type and ID).
  bool WriteBlock(const KxString& typeName, int blockID, const KxString& memberName,
                  const TiXmlNode& document);
  bool ReadBlockXml(const KxString& memberName, KxXmlDocument* document);

  // ---- the block table (empty before Parse) ----
  int GetNumBlocks(int type) const;
  KxFxBlock* GetBlockByIndex(int type, int index) const;
  KxFxBlock* GetBlock(int type, int id) const;
  KxFxBlockDB* GetBlockDB() const { return m_pBlocks; }
  // The first block of the type, or null.
  KxFxGeometryBlock* GetGeometryBlock() const;
  KxFxGeometryInfoBlock_KxFx3* GetGeometryInfoBlock() const;
  KxFxStateInfoBlock* GetStateInfoBlock() const;
  // One more than the largest parsed ID of the type; 1 when there is none.
  int GetNextBlockID(int type) const;
  // The first Results block with that result type and the same result and section ID,
  // from the metadata; null when none.
  KxFxResultBlock* FindResultBlock(int resultType, const KxResultID& resultID) const;
  // The TransformationResults block with that result ID, or null.
  KxFxTransformationResultsBlock* FindTransformationResultsBlock(int resultID) const;

  // Block type names; "INVALID_BLOCK" outside 0..18, 999999 for an unknown name.
  static KxString GetBlockTypeName(int code);
  static int GetBlockType(const KxString& name);

  // ---- data members; member names relative to the folder ----
  // `expected` is the item count of the metadata, -1 when it gives none; a member that
  // holds another count (so any member when the count is missing) records 1251, for
  // binary members before anything is allocated.
  bool ReadDataInt(const KxString& memberName, KxIntArray* data, int expected);
  bool ReadDataFloat(const KxString& memberName, KxFloatArray* data, int expected);
  bool ReadDataVector(const KxString& memberName, KxVectorArray* data, int expected);
  // Six floats per item.
  bool ReadDataTensor(const KxString& memberName, KxFloatArray* data, int expected);
  // The base name gets ".txt" or ".dat". Text integers: `perLine` values to a line
  // (1..20, else 1004).
  bool WriteDataInt(const KxString& baseName, const KxIntArray& data, int perLine = 1);
  bool WriteDataFloat(const KxString& baseName, const KxFloatArray& data);
  bool WriteDataVector(const KxString& baseName, const KxVectorArray& data);
  bool WriteDataTensor(const KxString& baseName, const KxFloatArray& data);

  // ---- "File" and file-info elements ----
  KxString GetDataExtension() const;  // ".txt" or ".dat"
  bool AddFile(TiXmlElement* parent, const KxString& baseName, int count,
               const KxString& idsBaseName);
  bool AddFileInfo(TiXmlElement* parent, const KxString& childName, const KxString& baseName,
                   int count);
  static bool GetFileInfo(TiXmlElement* element, KxString* memberName, int* count,
                          KxString* idsMemberName = nullptr);
  static bool GetNamedFileInfo(TiXmlElement* element, const KxString& childName,
                               KxString* memberName, int* count);

 private:
  KxString MemberPath(const KxString& memberName) const;
  // Reads a text member whole; false (recorded) when it cannot.
  bool ReadText(const KxString& path, std::string* text, const char* message);
  bool CheckCount(int expected, long long found, const KxString& path);
  bool WriteText(const KxString& baseName, const std::string& text, const char* message);
  bool WriteBinary(const KxString& baseName, bool ok, const char* message);
  template <class Array>
  bool ReadBinary(const KxString& path, Array* data, int expected, int itemBytes,
                  const char* message);

  bool ParseTOC(const KxString& loc, KxProgress* progress);
  bool ScanFolder(const KxString& loc, KxProgress* progress);
  bool ListBlock(const KxString& loc, const KxString& typeName, int id, const KxString& file);
  // Starts an empty table of contents for the database ID.
  bool StartTOC(const KxString& loc);
  // The table-of-contents entry of that type and ID, made when missing; null when it
  // cannot be made.
  TiXmlElement* TOCEntry(const KxString& typeName, int id);

  KxFxAccess* m_pAccess;
  KxXmlDocument* m_pTOC = nullptr;
  KxFxBlockDB* m_pBlocks = nullptr;
  // Databases hold tens of thousands of blocks: entries are found without a scan.
  std::map<std::pair<int, int>, TiXmlElement*> m_tocEntries;
  bool m_bTextData = false;
  int m_iID = -1;
  KxString m_sName;
  KxString m_sFolder;
  KxString m_sSourceName;
};
