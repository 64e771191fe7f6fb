#pragma once
// KxFxAccess: a KxZipArchive that knows the KxFx layout. It reads and edits the main
// document KxF.xml (file information, databases, cases, viewport and custom
// configuration), registers databases and cases, reads and writes properties documents
// and case snapshots, streams members written piece by piece, and makes the two
// integrity checks of an archive.
//
// Every operation on the main document reads it from the archive and, when it edits,
// writes it back at once (the rewritten KxF.xml becomes the last member).
//
// Integrity checks (the "express" and "digital" signatures of the main document). They
// tell whether covered members changed after writing; they are no proof of origin: the
// constant they are made with ships with every copy of the program.
// - express: HMAC-SHA-256 keyed with the signature constant and the express key, over
//   every member whose name holds "XML" (any letter case) except KxF.xml;
// - digital: SHA-256 over every member whose folder begins with "DATABASE" or "CASE" (any
//   letter case), followed by the signature constant.
// Members enter in the order of their case-folded names, each as the length and bytes
// of its case-folded name, then the length and bytes of its content (lengths as 8-byte
// little-endian numbers), so that moving bytes between members or renaming one changes
// the check. Both are cut to 16 bytes and stored as 32 uppercase hexadecimal digits.
// Close of an archive that was changed stores fresh checks for the enabled kinds and
// empties the others, so a stale check never stays behind.
#include "KxOZipArchive.h"  // base class
#include "KxArray.h"        // KxIntArray members of the viewport configuration
#include "KxXmlDocument.h"  // base class of KxFxXmlDocument

class KxPropertyGroupAPI;
class KxRGBImage;
class KxTime;
class TiXmlElement;

// The namespace URI on the root element of every KxFx document.
extern const char* const KX_KXFX_NAMESPACE;

// The main document with its two look-ups; null when the root "KxF" or the element is
// missing.
class KxFxXmlDocument : public KxXmlDocument {
 public:
  explicit KxFxXmlDocument(bool withDeclaration = true);
  ~KxFxXmlDocument() override;
  TiXmlElement* GetDatabasesElement();
  TiXmlElement* GetCasesElement();
};

struct KxFxDatabaseEntry {
  int ID = -1;
  KxString Name;
  KxString XmlFile;  // Folder + backslash + "Database.xml"
  KxString Folder;
};

struct KxFxCaseEntry {
  int ID = -1;
  KxString Name;
  KxString XmlFile;  // Folder + backslash + "Case.xml"
  KxString Folder;
  int DatabaseID = -1;
  bool FullDatabase = false;
};

struct KxFxViewportConfiguration {
  int VPCID = 0;
  int AssignedCase[4] = {-1, -1, -1, -1};
  KxIntArray Superimposed[4];
};

class KxFxAccess : public KxZipArchive {
 public:
  KxFxAccess();
  // Runs Close: an archive that was written gets its checks when the object goes.
  ~KxFxAccess() override;

  // Read-only: closes. Otherwise closes (writing the archive), opens it again, stores
  // the express check when the key is not blank and the digital check when the flag is
  // on, empties a check that is not stored when the archive was changed, and closes.
  // False when a check cannot be made or stored (the archive is closed all the same).
  bool Close() override;
  void SetCreateDigitalSignature(bool on) { m_bCreateDigitalSignature = on; }
  void SetExpressSignatureKey(const KxString& key) { m_sExpressKey = key; }

  // An existing zip file with a member named exactly "KxF.xml".
  static bool IsKxFxFile(const KxString& path);
  bool CheckMainDocument();
  bool ReadMainDocument(KxXmlDocument* document);
  bool WriteMainDocument(const TiXmlNode& document);

  // ---- file information ----
  bool GetVendorAppName(KxString* name);
  bool GetVendorName(KxString* name);
  int GetVendorID();
  bool SetVendorID(int id);
  bool GetExportDate(KxTime* time);
  bool GetFileDetails(bool* compressed, bool* digitallySigned, bool* passwordSet, bool* datFiles);

  // ---- databases and cases ----
  int GetNumDatabases();
  int GetNumCases();
  bool GetDatabase(int index, KxFxDatabaseEntry* entry);
  bool GetDatabaseByID(int id, KxFxDatabaseEntry* entry);
  bool GetCase(int index, KxFxCaseEntry* entry);
  bool GetCaseByID(int id, KxFxCaseEntry* entry);
  void GetCaseNames(KxStringArray* names);
  bool AddDatabase(const KxXmlDocument* databaseDocument, bool overwrite);
  bool AddCase(const KxXmlDocument* caseDocument, bool overwrite);

  // ---- properties documents and snapshots ----
  bool ReadDataProperties(const KxString& memberName, KxPropertyGroupAPI* group);
  bool WriteDataProperties(const KxString& memberName, const KxPropertyGroupAPI& group,
                           bool overwrite);
  bool GetCaseSnapshot(int caseID, KxRGBImage* image);

  // ---- configuration ----
  bool SetViewportConfiguration(const KxFxViewportConfiguration& configuration);
  bool GetViewportConfiguration(KxFxViewportConfiguration* configuration);
  bool SetCustomConfigurationItem(const KxString& name, const KxString& value);
  int GetCustomConfigurationItemNames(KxStringArray* names);
  KxString GetCustomConfigurationItem(const KxString& name);

  // ---- members written piece by piece (text as one byte per character) ----
  bool OpenNewFile(const KxString& memberName);
  bool WriteNewFile(const KxString& text);
  bool WriteNewFile(const char* bytes, size_t size);
  bool CloseNewFile();

  // ---- integrity checks ----
  bool CreateExpressSignature(KxString* signature);
  bool CreateDigitalSignature(KxString* signature);
  bool StoreExpressSignature(const KxString& signature);
  bool StoreDigitalSignature(const KxString& signature);
  bool GetExpressSignature(KxString* signature);
  bool GetDigitalSignature(KxString* signature);
  bool VerifyExpressSignature();
  bool VerifyDigitalSignature();

 private:
  bool ReadMain(KxFxXmlDocument& document, const KxString& location);
  TiXmlElement* FileInfoElement(KxFxXmlDocument& document, const KxString& location);
  bool AddEntry(const KxXmlDocument* document, bool isCase, bool overwrite);
  bool FindEntry(bool isCase, int index, int id, KxFxDatabaseEntry* database,
                 KxFxCaseEntry* caseEntry, const KxString& location);
  int CountEntries(bool isCase);
  bool CreateSignature(bool express, KxString* signature, const KxString& location);
  bool StoreSignature(bool express, const KxString& signature);
  bool GetSignature(bool express, KxString* signature);

  bool m_bCreateDigitalSignature = false;
  KxString m_sExpressKey;
};
