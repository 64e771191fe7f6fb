#include "KxXmlDocument.h"

#include "KxString.h"
#include "KxUtf8_p.h"
#include "platform/FileSystem.h"

#include <cstdio>
#include <new>
#include <string>


KxXmlDocument::KxXmlDocument(bool withDeclaration) {
  if (withDeclaration) SetDeclaration(KxString("1.0"), KxString("UTF-8"), KxString("yes"));
}

KxXmlDocument::~KxXmlDocument() = default;

bool KxXmlDocument::SetDeclaration(const KxString& version, const KxString& encoding,
                                   const KxString& standalone) {
  TiXmlDeclaration declaration(KxUtf8(version), KxUtf8(encoding), KxUtf8(standalone));
  TiXmlNode* first = FirstChild();
  if (first && first->ToDeclaration()) {
    *first->ToDeclaration() = declaration;
    return true;
  }
  if (first)
    InsertBeforeChild(first, declaration);
  else
    InsertEndChild(declaration);
  return true;
}

bool KxXmlDocument::LoadFile(const KxString& fileName) {
  const std::string path = KxUtf8(fileName);
  if (path.empty()) return false;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  const bool parsed = TiXmlDocument::LoadFile(file, TIXML_DEFAULT_ENCODING);
  std::fclose(file);
  return parsed && !Error();
}

bool KxXmlDocument::SaveFile(const KxString& fileName) {
  const std::string path = KxUtf8(fileName);
  if (path.empty()) return false;
  // The printer lays the document out as TinyXML prints it to a file.
  TiXmlPrinter printer;
  if (!Accept(&printer)) return false;
  return platform::WriteFileAtomic(path, printer.Str());
}
