#pragma once
// Helpers of the KxFx archive tests: memory archives, a small KxFx archive written through
// the access class, shell commands for the interoperability checks.
#include <cstdio>
#include <string>

#include "KxArray.h"
#include "KxOKxFxAccess.h"
#include "KxOZipArchive.h"
#include "KxXmlDocument.h"
#include "KxXmlElement.h"
#include "pyxantapi/FilesTestSupport.h"
#include "pyxantapi/render/ImageTestSupport.h"  // RunCommand

inline KxString Kx(const char* text)
{
  return KxString(text);
}

// A member's bytes as text, or "(missing)" when the archive has no such member.
inline std::string KxFxMemberText(KxFxAccess& access, const char* name)
{
  KxUbyteArray bytes;
  if (!access.ReadData(Kx(name), &bytes)) return "(missing)";
  return std::string(reinterpret_cast<const char*>(bytes.GetData()),
                     static_cast<size_t>(bytes.GetCount()));
}

inline bool KxFxHaveCommand(const std::string& probe)
{
  return RunCommand(probe + " >/dev/null");
}

// A reference held for the test's scope.
struct KxFxMemFile {
  KxZipMemFile* file = new KxZipMemFile;
  KxFxMemFile() { KxRefCountClass::AddRef(file); }
  ~KxFxMemFile() { KxRefCountClass::Release(file); }
  KxFxMemFile(const KxFxMemFile&) = delete;
  KxFxMemFile& operator=(const KxFxMemFile&) = delete;
  std::string Bytes() const
  {
    return std::string(reinterpret_cast<const char*>(file->GetBytes()),
                       static_cast<size_t>(file->GetLength()));
  }
};

// The main document as the writer creates it: FileInfo with its seven children, empty
// Cases and Databases.
inline void KxFxMakeMainDocument(KxXmlDocument& document)
{
  TiXmlElement* root =
      KxXmlElement::AddElement(&document, KxString("KxF"), -1, KxString(KX_KXFX_NAMESPACE));
  TiXmlElement* info = KxXmlElement::AddTextElement(root, KxString("FileInfo"), KxString(u""));
  KxXmlElement::AddTextElement(info, KxString("ExportDate"), KxString("2026-12-18"));
  KxXmlElement::AddTextElement(info, KxString("ExportTime"), KxString("04:05:06"));
  KxXmlElement::AddTextElement(info, KxString("ExportApplication"), KxString("PyxQuarn"));
  KxXmlElement::AddTextElement(info, KxString("VendorName"), KxString("Vendor"));
  KxXmlElement::AddTextElement(info, KxString("VendorID"), KxString("17"));
  KxXmlElement::AddTextElement(info, KxString("ExpressSignature"), KxString(u""));
  KxXmlElement::AddTextElement(info, KxString("DigitalSignature"), KxString(u""));
  KxXmlElement::AddTextElement(root, KxString("Cases"), KxString(u""));
  KxXmlElement::AddTextElement(root, KxString("Databases"), KxString(u""));
}

inline void KxFxMakeDatabaseDocument(KxXmlDocument& document, int id)
{
  KxXmlElement* root =
      KxXmlElement::AddElement(&document, KxString("Database"), id, KxString(KX_KXFX_NAMESPACE));
  root->SetAttribute(KxString("Name"), KxString::Formatted("Model %d", id));
  root->SetAttribute(KxString("Folder"), KxString::Formatted("Database%.3d", id));
  root->SetAttribute(KxString("SourceName"), KxString("model.pxfem"));
}

inline void KxFxMakeCaseDocument(KxXmlDocument& document, int id, int databaseID, bool snapshot)
{
  KxXmlElement* root =
      KxXmlElement::AddElement(&document, KxString("Case"), id, KxString(KX_KXFX_NAMESPACE));
  root->SetAttribute(KxString("Name"), KxString::Formatted("Case %d", id));
  root->SetAttribute(KxString("DatabaseID"), databaseID);
  root->SetAttribute(KxString("Folder"), KxString::Formatted("Case%.3d", id));
  root->SetAttribute(KxString("Properties"), KxString("Properties.xml"));
  if (snapshot) KxXmlElement::AddTextElement(root, KxString("Snapshot"), KxString("Snapshot.jpeg"));
}

// Creates a memory archive holding the fresh main document.
inline bool KxFxStartArchive(KxFxAccess& access, KxZipMemFile* file)
{
  KxXmlDocument main;
  KxFxMakeMainDocument(main);
  return access.Open(file, 2) && access.WriteMainDocument(main);
}

// A KxFx archive with one database (a block document and a float member) and one case.
inline bool KxFxWriteSmallArchive(KxFxAccess& access)
{
  KxXmlDocument main, database, caseDoc, block;
  KxFxMakeMainDocument(main);
  KxFxMakeDatabaseDocument(database, 1);
  KxFxMakeCaseDocument(caseDoc, 1, 1, false);
  KxXmlElement::AddElement(&block, KxString("Nodes"), 1, KxString(KX_KXFX_NAMESPACE));
  KxFloatArray values;
  for (int i = 0; i < 12; ++i) values.Add(i * 0.5f);
  return access.WriteMainDocument(main) && access.AddDatabase(&database, false) &&
         access.AddCase(&caseDoc, false) &&
         access.WriteXmlFile(KxString("Database001\\Nodes\\Nodes0001.xml"), block, false) &&
         access.WriteDataFloat(KxString("Database001\\Nodes\\Nodes0001.dat"), values);
}
