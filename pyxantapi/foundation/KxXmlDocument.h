#pragma once
// An XML document of the system, loaded from and saved to a file named by a UTF-8 path.
// Saving never truncates the old file in place: the document goes to a temporary file
// beside it, which replaces the old one only when every byte was written.
#include <cstddef>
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
  // opened or is a pipe or a device, which is not opened (the error state stays as it
  // was), or does not parse (TinyXML's error code and description stay in the document).
  bool LoadFile(const KxString& fileName);
  // Replaces the whole content with what the text holds, up to its first zero byte; false
  // when it does not parse (TinyXML's error code and description stay in the document),
  // when elements nest deeper than kMaxDepth, when an element holds more than
  // kMaxAttributes attributes or an attribute value longer than kMaxAttributeBytes, or
  // when memory runs out while parsing (AllocationFailed() then tells).
  bool ParseText(std::string text);
  // The same over `size` bytes at `text` that are followed by kTextPadding zero bytes,
  // parsed where they are: a large member read into one buffer is not held twice.
  bool ParseBuffer(const char* text, size_t size);
  // The parser steps over a whole UTF-8 sequence from its lead byte, so text that ends
  // inside one would make it step past the terminator: this many zero bytes after the end
  // keep every such step inside the buffer.
  static constexpr size_t kTextPadding = 8;
  // The parser recurses once per level of nesting; nothing this system writes comes near
  // this depth, while a file nested some ten thousand levels would exhaust the stack.
  static constexpr int kMaxDepth = 2000;
  // The parser looks for a repeated name among an element's earlier attributes for each
  // new one, so an element of a million attributes would take half an hour; the most any
  // file of ours puts on one element is some tens.
  static constexpr int kMaxAttributes = 2000;
  // An attribute value is converted whole to the program's text wherever it is read; the
  // longest this system writes (a path, a title, a property's list of numbers) stays far
  // below this, while one of hundreds of megabytes would exhaust memory after the parse.
  static constexpr size_t kMaxAttributeBytes = size_t(16) << 20;
  // The description of the last failure: TinyXML's own, or what refused a text before it
  // reached the parser.
  const char* ErrorDesc() const;
  // The byte of the text last parsed at which the parse failed: where the parser placed
  // the failure, or, where it gave no place (it ran out of text), where the text ends (its
  // first zero byte, or its size); for an empty document the first byte that is not white
  // space. -1 after a parse that did not fail, or one refused before the parser ran.
  long long ErrorOffset() const { return m_iErrorOffset; }
  // The byte of the text last parsed (`size` bytes at `text`) at a place the parser gives
  // (a node's Row() and Column(), from 1), counted as the parser counts lines and columns
  // (a tab to the next tab stop, CR LF as one line end, a UTF-8 sequence as one column
  // when the document is UTF-8); the end of the text when it holds no such place, -1 when
  // the parser counted no places.
  long long Offset(const char* text, size_t size, int row, int column) const;
  bool AllocationFailed() const { return m_bAllocationFailed; }
  // False when the file cannot be written; the old file is then left as it was.
  bool SaveFile(const KxString& fileName);

 private:
  // The deepest element nesting the parser would reach on the text, counted the way the
  // parser reads it (element tags, quoted values, comments, CDATA, declarations and the
  // encoding they select), without building anything; stops counting once beyond
  // `limit` or where the parser would stop. An element beyond kMaxAttributes or an
  // attribute value beyond kMaxAttributeBytes stops it too, with `refusal` saying which.
  static int NestingDepth(const char* text, const char* end, int limit, const char** refusal);
  static int NestingDepthFrom(const char* p, const char* end, int limit, TiXmlEncoding encoding,
                              bool encodingOpen, const char** refusal);

  const char* m_pRefusal = nullptr;
  long long m_iErrorOffset = -1;
  bool m_bAllocationFailed = false;
};
