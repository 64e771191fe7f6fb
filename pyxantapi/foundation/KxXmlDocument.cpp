#include "KxXmlDocument.h"

#include "KxString.h"
#include "KxUtf8_p.h"
#include "platform/FileSystem.h"

#include <new>
#include <string>

KxXmlDocument::KxXmlDocument(bool withDeclaration)
{
  if (withDeclaration) SetDeclaration(KxString("1.0"), KxString("UTF-8"), KxString("yes"));
}

KxXmlDocument::~KxXmlDocument() = default;

bool KxXmlDocument::SetDeclaration(const KxString& version, const KxString& encoding,
                                   const KxString& standalone)
{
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

bool KxXmlDocument::LoadFile(const KxString& fileName)
{
  const std::string path = KxUtf8(fileName);
  if (path.empty()) return false;
  std::string data;
  if (!platform::ReadWholeFile(path, data)) return false;
  Clear();
  location.Clear();
  if (data.empty()) {
    SetError(TIXML_ERROR_DOCUMENT_EMPTY, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
    return false;
  }
  // Line ends become LF (CR LF and a lone CR alike), up to the first zero byte, as the
  // parser's own file loading does.
  size_t out = 0;
  for (size_t in = 0; in < data.size() && data[in] != 0; ++in) {
    if (data[in] == '\r') {
      data[out++] = '\n';
      if (in + 1 < data.size() && data[in + 1] == '\n') ++in;
    } else {
      data[out++] = data[in];
    }
  }
  data.resize(out);
  return ParseText(std::move(data));
}

bool KxXmlDocument::ParseText(std::string text)
{
  Clear();
  ClearError();
  // The parser steps over a whole UTF-8 sequence from its lead byte, so text that ends
  // inside one would make it step past the terminator and read beyond the buffer. Zero
  // bytes after the end, as many as the longest sequence, keep every such step inside.
  text.append(8, '\0');
  Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
  return !Error();
}

bool KxXmlDocument::SaveFile(const KxString& fileName)
{
  const std::string path = KxUtf8(fileName);
  if (path.empty()) return false;
  // The printer lays the document out as TinyXML prints it to a file.
  TiXmlPrinter printer;
  if (!Accept(&printer)) return false;
  return platform::WriteFileAtomic(path, printer.Str());
}
