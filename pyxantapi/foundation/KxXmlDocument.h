#pragma once
// An XML document of the system, loaded from and saved to a file named by a UTF-8 path.
// Saving never truncates the old file in place: the document goes to a temporary file
// beside it, which replaces the old one only when every byte was written.
#include <string>

#include <tinyxml.h>  // base class

class KxString;

class KxXmlDocument : public TiXmlDocument {
 public:
  // With the flag, the document starts with the declaration version "1.0", encoding
  // "UTF-8", standalone "yes".
  explicit KxXmlDocument(bool withDeclaration = true);
  ~KxXmlDocument() override;

  // Replaces the values of a leading declaration, or inserts one as the first child.
  bool SetDeclaration(const KxString& version, const KxString& encoding,
                      const KxString& standalone);
  // Replaces the whole content, declaration included. False when the file cannot be
  // opened (the error state stays as it was) or does not parse (TinyXML's error code
  // and description stay in the document).
  bool LoadFile(const KxString& fileName);
  // Replaces the whole content with what the text holds, up to its first zero byte; false
  // when it does not parse (TinyXML's error code and description stay in the document).
  bool ParseText(std::string text);
  // False when the file cannot be written; the old file is then left as it was.
  bool SaveFile(const KxString& fileName);
};
